#pragma once
// Shared machinery of the form records. Each record lists its fields once, in
// declaration order, as an X-macro of entries
//     F(KIND, name, Cap, default, STYLE)
// KIND is TEXT, FLAG or INT; STYLE says which accessors the field gets:
//     RAW  the reader under the field's own name only
//     OWN  that reader and the writer set<Cap>
//     STD  both, plus the reader get<Cap> (the usual get/set pair)
// Pairs that reach a differently named field are written by hand in the
// record. The same list yields a field table, so storage, editors and
// importers can walk the fields by name.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <variant>

namespace fw {

enum class FieldKind { Text, Flag, Int };

template <class R>
struct RecordField {
    const char* name;
    FieldKind kind;
    std::variant<QString R::*, bool R::*, int R::*> member;
    QVariant initial;

    QVariant get(const R& r) const
    {
        return std::visit([&r](auto m) { return QVariant::fromValue(r.*m); }, member);
    }
    // Stores the value converted to the field's kind; false when it does not convert.
    bool set(R& r, const QVariant& v) const
    {
        switch (kind) {
        case FieldKind::Text:
            if (!v.canConvert<QString>()) return false;
            r.*std::get<QString R::*>(member) = v.toString();
            return true;
        case FieldKind::Flag:
            if (!v.canConvert<bool>()) return false;
            r.*std::get<bool R::*>(member) = v.toBool();
            return true;
        case FieldKind::Int: {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok) return false;
            r.*std::get<int R::*>(member) = n;
            return true;
        }
        }
        return false;
    }
};

template <class R>
RecordField<R> makeRecordField(const char* name, QString R::*m, const char* initial)
{
    return {name, FieldKind::Text, m, QVariant(QString::fromLatin1(initial))};
}
template <class R>
RecordField<R> makeRecordField(const char* name, bool R::*m, bool initial)
{
    return {name, FieldKind::Flag, m, QVariant(initial)};
}
template <class R>
RecordField<R> makeRecordField(const char* name, int R::*m, int initial)
{
    return {name, FieldKind::Int, m, QVariant(initial)};
}

// Lookup by name over a record's field list (names are case-sensitive, as
// several records hold fields that differ only in case).
template <class R>
const RecordField<R>* findRecordField(const QList<RecordField<R>>& fields, const QString& name)
{
    // A record's own table is searched through an index made once, since the
    // editors' transfers look up every field of a record by name (hundreds
    // per record, thousands of records in an import).
    if (&fields == &R::fields()) {
        static const QHash<QString, qsizetype> index = [&fields] {
            QHash<QString, qsizetype> byName;
            // From the end, so that of two equal names the first one wins.
            for (qsizetype i = fields.size() - 1; i >= 0; --i)
                byName.insert(QString::fromLatin1(fields.at(i).name), i);
            return byName;
        }();
        const auto at = index.constFind(name);
        return at == index.constEnd() ? nullptr : &fields.at(*at);
    }
    for (const auto& f : fields)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// An editor stores what its user changed and nothing else: every field of
// edited (the record made from the window) whose value is the one the window
// gave when the record was shown (asShown) takes back its value as stored,
// so that a spelling or an empty value the window cannot show as stored
// ("oh", -1, "") is never rewritten unasked.
template <class R>
void keepUnchanged(R& edited, const R& asShown, const R& stored)
{
    for (const auto& f : R::fields())
        if (f.get(edited) == f.get(asShown))
            f.set(edited, f.get(stored));
}

// Whether two records hold the same value in every field.
template <class R>
bool sameValues(const R& a, const R& b)
{
    for (const auto& f : R::fields())
        if (f.get(a) != f.get(b))
            return false;
    return true;
}

// The member behind a field name, for a reader that resolves its fields once
// and then reads them directly (covered rows, month columns, group members).
// The name must be a field of R of type T.
template <class R, class T>
T R::*memberOf(const QString& name)
{
    const auto* f = findRecordField(R::fields(), name);
    Q_ASSERT(f);
    return std::get<T R::*>(f->member);
}

} // namespace fw

#define FW_REC_TYPE_TEXT QString
#define FW_REC_TYPE_FLAG bool
#define FW_REC_TYPE_INT int
#define FW_REC_ARG_TEXT const QString&
#define FW_REC_ARG_FLAG bool
#define FW_REC_ARG_INT int
#define FW_REC_RET_TEXT const QString&
#define FW_REC_RET_FLAG bool
#define FW_REC_RET_INT int
#define FW_REC_INIT_TEXT(d) QStringLiteral(d)
#define FW_REC_INIT_FLAG(d) d
#define FW_REC_INIT_INT(d) d

#define FW_REC_ACC_RAW(K, n, C) \
    FW_REC_RET_##K n() const { return m_##n; }
#define FW_REC_ACC_OWN(K, n, C) \
    FW_REC_ACC_RAW(K, n, C)     \
    void set##C(FW_REC_ARG_##K v) { m_##n = v; }
#define FW_REC_ACC_STD(K, n, C) \
    FW_REC_ACC_OWN(K, n, C)     \
    FW_REC_RET_##K get##C() const { return m_##n; }

// Expanders for use inside a record class.
#define FW_REC_ACCESSORS(K, n, C, d, S) FW_REC_ACC_##S(K, n, C)
#define FW_REC_MEMBER(K, n, C, d, S) FW_REC_TYPE_##K m_##n = FW_REC_INIT_##K(d);

// Declares accessors, the field table and the members of record class R from
// its list macro LIST. Put it at the end of the public section; it leaves the
// class in its private section.
#define FW_RECORD_BODY(R, LIST)                                         \
    LIST(FW_REC_ACCESSORS)                                              \
    /* The record's fields in declaration order. */                     \
    static const QList<fw::RecordField<R>>& fields();                   \
    /* Generic access by field name; invalid QVariant / false when     \
       there is no such field. */                                       \
    QVariant fieldValue(const QString& name) const                      \
    {                                                                   \
        const auto* f = fw::findRecordField(fields(), name);            \
        return f ? f->get(*this) : QVariant();                          \
    }                                                                   \
    bool setFieldValue(const QString& name, const QVariant& v)          \
    {                                                                   \
        const auto* f = fw::findRecordField(fields(), name);            \
        return f && f->set(*this, v);                                   \
    }                                                                   \
                                                                        \
private:                                                                \
    LIST(FW_REC_MEMBER)

#define FW_REC_TABLE_ENTRY(K, n, C, d, S) fw::makeRecordField<FwRec>(#n, &FwRec::m_##n, d),

// Defines R::fields() in the record's source file.
#define FW_RECORD_FIELDS_IMPL(R, LIST)                                  \
    const QList<fw::RecordField<R>>& R::fields()                        \
    {                                                                   \
        using FwRec = R;                                                \
        static const QList<fw::RecordField<R>> table = {                \
            LIST(FW_REC_TABLE_ENTRY)};                                  \
        return table;                                                   \
    }
