#pragma once
// Shared pieces of the AIR writers: the line emitter that either writes to
// the sink or, in check mode, only collects what cannot be written validly,
// and the address and name groups both families write the same way.

#include "efile/AirText.h"
#include "efile/TextReport.h"

#include <QStringList>

namespace fw::efile::detail {

class Emit {
public:
    // out == nullptr: check mode, nothing is written.
    Emit(TextReport* out, QStringList* problems) : m_out(out), m_problems(problems) {}

    bool writing() const { return m_out != nullptr; }
    void setWho(const QString& who) { m_who = who; }
    int problemCount() const { return m_problems ? int(m_problems->size()) : 0; }

    void raw(const QString& line)
    {
        if (m_out)
            m_out->PutXML(line, true);
    }
    void el(const QString& tag, const QString& value)
    {
        if (m_out)
            m_out->PutXML_string(tag, value);
    }
    void num(const QString& tag, qint64 value)
    {
        if (m_out)
            m_out->PutXML_long(tag, value);
    }
    void problem(const QString& what)
    {
        if (m_problems)
            m_problems->append(m_who.isEmpty() ? what : m_who + QStringLiteral(": ") + what);
    }

private:
    TextReport* m_out;
    QStringList* m_problems;
    QString m_who;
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
                     const QString& what);

// The people of a record are named in messages by their stored names.
QString personLabel(const QString& kind, const QString& first, const QString& last);

// Identifier of an earlier submission or record: every number must be 1 or more.
bool idsUsable(std::initializer_list<int> ids);

} // namespace fw::efile::detail
