#pragma once
// Shared pieces of the AIR writers: the line emitter that either writes to
// the sink or, in check mode, only collects what cannot be written validly,
// and the address and name groups both families write the same way.

#include "efile/AirText.h"
#include "efile/TextReport.h"

#include <QStringList>
#include <type_traits>

namespace fw::efile::detail {

class Emit {
public:
    // out == nullptr: check mode, nothing is written.
    Emit(TextReport* out, QStringList* problems) : m_out(out), m_problems(problems) {}

    bool writing() const { return m_out != nullptr; }
    void setWho(const QString& who)
    {
        m_who = who;
        m_kind = {};
    }
    // The record's person, named in a problem as personLabel() does; the
    // texts must outlive the record's writing.
    void setPerson(QLatin1StringView kind, const QString& first, const QString& last)
    {
        m_who.clear();
        m_kind = kind;
        m_first = &first;
        m_last = &last;
    }
    int problemCount() const { return m_problems ? int(m_problems->size()) : 0; }

    void raw(const QString& line)
    {
        if (m_out)
            m_out->PutXML(line, true);
    }
    void raw(QLatin1StringView line)
    {
        if (m_out)
            m_out->PutXML(line, true);
    }
    void el(const QString& tag, const QString& value)
    {
        if (m_out)
            m_out->PutXML_string(tag, value);
    }
    void el(QLatin1StringView tag, const QString& value)
    {
        if (m_out)
            m_out->PutXML_string(tag, value);
    }
    void num(const QString& tag, qint64 value)
    {
        if (m_out)
            m_out->PutXML_long(tag, value);
    }
    void num(QLatin1StringView tag, qint64 value)
    {
        if (m_out)
            m_out->PutXML_long(tag, value);
    }
    // <prefix name>value</prefix name>, and a group's start and end tags.
    void el(const QString& prefix, QLatin1StringView name, const QString& value)
    {
        if (m_out)
            m_out->PutXML_element(prefix, name, value);
    }
    void open(const QString& prefix, QLatin1StringView name)
    {
        if (m_out)
            m_out->PutXML_tag(prefix, name, false);
    }
    void close(const QString& prefix, QLatin1StringView name)
    {
        if (m_out)
            m_out->PutXML_tag(prefix, name, true);
    }
    void problem(const QString& what);

private:
    TextReport* m_out;
    QStringList* m_problems;
    QString m_who;
    QLatin1StringView m_kind;
    const QString* m_first = nullptr;
    const QString* m_last = nullptr;
};

// Who a problem is about, made only when a problem is found: a text, or a
// function that makes it (which must outlive the call it is passed to).
class Label {
public:
    Label(const QString& text) : m_text(&text) {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<QString, const F&>>>
    Label(const F& make)
        : m_make(&make), m_call([](const void* f) { return (*static_cast<const F*>(f))(); })
    {
    }
    QString text() const { return m_text ? *m_text : m_call(m_make); }

private:
    const QString* m_text = nullptr;
    const void* m_make = nullptr;
    QString (*m_call)(const void*) = nullptr;
};

struct Address {
    QString street, city, state, zip, country;
    bool foreign = false;
};

// Writes USAddressGrp or ForeignAddressGrp (without the MailingAddressGrp
// around it), each element under the prefix of its vocabulary (ext, common).
void writeAddress(Emit& e, const Address& a, const QString& ext, const QString& common);

// First, middle (when any) and last name; first and last are required.
void writePersonName(Emit& e, const QString& ext, const QString& first, const QString& middle, const QString& last,
                     const Label& what);

// The people of a record are named in messages by their stored names.
QString personLabel(const QString& kind, const QString& first, const QString& last);

// Identifier of an earlier submission or record: every number must be 1 or more.
bool idsUsable(std::initializer_list<int> ids);

// Recipients are read from the company database this many at a time.
constexpr qsizetype kBatch = 500;

// The keys once each, in their first order: a key selected twice is planned
// and written once.
QList<int> distinctKeys(const QList<int>& keys);

} // namespace fw::efile::detail
