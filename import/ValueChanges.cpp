/*
 * Compares two records of one type, the one on file and the one a line would store, and puts the
 * differences into words. A list of comparable fields is built once for each record type from the
 * import's columns; both changedValues overloads walk it, reading each field from both records.
 * Their result can then be narrowed by namesAmong and joined by changesWords.
 */
#include "import/ValueChanges.h"

#include "editors/forms/AleEmployeeForm.h"
#include "import/EmployeeMapping.h"
#include "import/ImportCaptions.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"

#include <QSet>
#include <QStringList>

namespace fw::import {

namespace {

// Entries are made only for fields found in the record's table, so `field` is read through
// unchecked when records are compared.
template <class R>
struct FormField {
    QString caption;
    const fw::RecordField<R>* field = nullptr;
    bool name = false; // a first, middle or last name
};

// A stem counts alone or with a digit right after it: CName and CName12 are names, while
// NameSuffix would not be, as an S follows the stem.
bool isName(const QString& field)
{
    for (const char* stem : {"Name", "MName", "LName", "CName", "CMName", "CLName"}) {
        const QLatin1String s(stem);
        if (field == s || (field.startsWith(s) && field.size() > s.size() && field.at(s.size()).isDigit()))
            return true;
    }
    return false;
}

// Each field a column of the list sets, once, in the list's order: what
// an import can change. One list a record, whose kind is the one given.
template <class R>
const QList<FormField<R>>& formFields(ImportKind kind)
{
    // Built on the first call for R with that call's kind and then kept, so each R must be asked
    // with one kind only.
    static const QList<FormField<R>> all = [kind] {
        QList<FormField<R>> out;
        QStringList seen;
        const QStringList& list = captions(kind);
        for (qsizetype position = 0; position < list.size(); ++position)
            for (const QString& name : fieldsSetByColumn(kind, int(position))) {
                // A name R lacks is skipped, and a field that two columns set keeps the earlier
                // column's caption.
                const fw::RecordField<R>* f = fw::findRecordField(R::fields(), name);
                if (!f || seen.contains(name))
                    continue;
                seen << name;
                out.append({list.at(position), f, isName(name)});
            }
        return out;
    }();
    return all;
}

// A value as the editor shows it (amounts in dollars, the plan start month
// in two digits, a box ticked or not), a text in quotes, "empty" for none.
template <class R>
QString shown(const fw::RecordField<R>& f, const R& r)
{
    const QVariant v = f.get(r);
    QString text;
    switch (f.kind) {
    case fw::FieldKind::Flag:
        return v.toBool() ? QStringLiteral("ticked") : QStringLiteral("not ticked");
    case fw::FieldKind::Int: {
        const QLatin1String name(f.name);
        text = name.endsWith(QLatin1String("EmpShare")) ? ale::positiveValueToString(v.toInt())
            : name == QLatin1String("StartMonth")        ? ale::startMonthText(v.toInt())
            : name == QLatin1String("EmployeeAge_n")     ? ale::ageText(v.toInt())
                                                          : QString::number(v.toInt());
        return text.isEmpty() ? QStringLiteral("empty") : text;
    }
    case fw::FieldKind::Text:
        text = v.toString();
        break;
    }
    // The quotes tell a stored word from a missing value: a text that reads empty is shown in
    // quotes, no text without them.
    return text.isEmpty() ? QStringLiteral("empty") : QLatin1Char('"') + text + QLatin1Char('"');
}

template <class R>
QList<ValueChange> changed(ImportKind kind, const R& onFile, const R& line, Compared what)
{
    QList<ValueChange> out;
    for (const FormField<R>& f : formFields<R>(kind)) {
        if (what == Compared::Names && !f.name)
            continue;
        // The values themselves are compared; words are made only for those that differ.
        if (f.field->get(onFile) == f.field->get(line))
            continue;
        out.append({f.caption, shown(*f.field, onFile), shown(*f.field, line)});
    }
    return out;
}

} // namespace

QList<ValueChange> changedValues(const RecipientALEInfo& onFile, const RecipientALEInfo& line, Compared what)
{
    return changed(ImportKind::AleEmployee, onFile, line, what);
}

QList<ValueChange> changedValues(const RecipientGENInfo& onFile, const RecipientGENInfo& line, Compared what)
{
    return changed(ImportKind::GenEmployee, onFile, line, what);
}

// A change carries its caption but not its record, so captions of both lists are gathered once and
// either kind of change can be given.
QList<ValueChange> namesAmong(const QList<ValueChange>& changes)
{
    // The captions of names, of either list.
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const auto& f : formFields<RecipientALEInfo>(ImportKind::AleEmployee))
            if (f.name)
                out.insert(f.caption);
        for (const auto& f : formFields<RecipientGENInfo>(ImportKind::GenEmployee))
            if (f.name)
                out.insert(f.caption);
        return out;
    }();
    QList<ValueChange> out;
    for (const ValueChange& c : changes)
        if (names.contains(c.field))
            out << c;
    return out;
}

QString changesWords(const QList<ValueChange>& changes)
{
    QStringList said;
    // One arg call fills all three places in a single pass, so a %1 inside a value stays as it is.
    for (const ValueChange& c : changes)
        said << QStringLiteral("%1: %2 on file, %3 in the line").arg(c.field, c.onFile, c.line);
    return said.join(QStringLiteral("; "));
}

} // namespace fw::import
