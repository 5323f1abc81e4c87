#include "import/OverwriteRule.h"

#include "import/CoveredMatching.h"
#include "import/ImportReport.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/IdentityRules.h"
#include "records/RecordFields.h"

namespace fw::import {

namespace {

bool digitsOnly(QStringView t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

QString digitsOf(const QString& text)
{
    QString d = text;
    d.removeIf([](QChar c) { return !c.isDigit(); });
    return d;
}

// An SSN of 7 or 8 digits with its zeros given back, nine digits; "" for
// any other text.
QString ssnGivenBack(QStringView cell)
{
    return (cell.size() == 7 || cell.size() == 8) && digitsOnly(cell)
        ? QString(9 - cell.size(), QLatin1Char('0')) + cell.toString()
        : QString();
}

// A ZIP of 3 or 4 digits, or a ZIP+4 of 8, with its zeros given back; ""
// for any other text.
QString zipGivenBack(QStringView cell)
{
    return (cell.size() == 3 || cell.size() == 4 || cell.size() == 8) && digitsOnly(cell)
        ? QString((cell.size() == 8 ? 9 : 5) - cell.size(), QLatin1Char('0')) + cell.toString()
        : QString();
}

QString dashedSsn(const QString& nine)
{
    return nine.left(3) + QLatin1Char('-') + nine.mid(3, 2) + QLatin1Char('-') + nine.mid(5);
}

QString dashedZip(const QString& zip)
{
    return zip.size() == 9 ? zip.left(5) + QLatin1Char('-') + zip.mid(5) : zip;
}

template <class Record>
const fw::RecordField<Record>* fieldNamed(const QString& name)
{
    return fw::findRecordField(Record::fields(), name);
}

template <class Record>
QString textOf(const Record& r, const QString& name)
{
    const auto* f = fieldNamed<Record>(name);
    return f ? f->get(r).toString() : QString();
}

// `to`'s field `name` takes `from`'s field `fromName` (the same field of
// another covered row, or itself).
template <class Record>
void copyField(Record& to, const QString& name, const Record& from, const QString& fromName)
{
    const auto* f = fieldNamed<Record>(name);
    const auto* g = fieldNamed<Record>(fromName);
    if (f && g)
        f->set(to, g->get(from));
}

// The names of the covered individuals' SSN fields of the record.
template <class Record>
const QStringList& coveredSsnFields()
{
    static const QStringList names = [] {
        QStringList out;
        for (const auto& f : Record::fields()) {
            const QString name = QLatin1String(f.name);
            if (name.size() > 3 && name.startsWith(QLatin1String("SSN")) && digitsOnly(QStringView(name).sliced(3)))
                out << name;
        }
        return out;
    }();
    return names;
}

// The covered individual's row (1 to 18) a field belongs to ("SSN3",
// "DOB3", "Jan3"), 0 for the employee's own fields.
int coveredRowOf(const QString& field)
{
    qsizetype digits = field.size();
    while (digits > 0 && field.at(digits - 1).isDigit())
        --digits;
    return digits < field.size() && digits > 0 ? field.sliced(digits).toInt() : 0;
}

QString rowField(const QString& field, int row)
{
    qsizetype digits = field.size();
    while (digits > 0 && field.at(digits - 1).isDigit())
        --digits;
    return field.first(digits) + QString::number(row);
}

// The row on file of the person the line's covered row k names
// (coveredRowOnFile), of `over` (the line applied) and `stored`.
template <class Record>
int rowOnFileOf(const Record& over, const Record& stored, int k)
{
    const auto names = [](const Record& r, int row) {
        const QString n = QString::number(row);
        return CoveredNames{textOf(r, QStringLiteral("CName") + n), textOf(r, QStringLiteral("CLName") + n)};
    };
    return coveredRowOnFile(int(coveredSsnFields<Record>().size()), k, names(over, k),
                            [&](int row) { return names(stored, row); });
}

// Whether the line's covered row k names someone.
template <class Record>
bool coveredRowNamed(const Record& over, int k)
{
    const QString n = QString::number(k);
    return !textOf(over, QStringLiteral("CName") + n).trimmed().isEmpty()
        || !textOf(over, QStringLiteral("CLName") + n).trimmed().isEmpty();
}

} // namespace

bool holdsDroppedZeros(const ChosenColumns& columns, const QStringList& fields)
{
    const qsizetype count = std::min(columns.size(), fields.size());
    for (qsizetype c = 0; c < count; ++c) {
        const QStringView cell = QStringView(fields.at(c)).trimmed();
        if ((columns.ssnColumn(c) && (!ssnGivenBack(cell).isEmpty() || !groupedNumberDigits(cell).isEmpty()))
            || (columns.zipColumn(c) && !zipGivenBack(cell).isEmpty()))
            return true;
    }
    return false;
}

template <class Record>
void forgetUnnamedCoveredRows(const Record& over, const ChosenColumns& columns, const QStringList& fields,
                              LineState& state)
{
    const qsizetype count = std::min(columns.size(), fields.size());
    for (qsizetype c = 0; c < count; ++c) {
        const int position = columns.positions().at(c);
        if (position == kEmployeeSsnPosition || !columns.ssnColumn(c) || !state.keepOnFile.contains(position)
            || !ssnCellValue(fields.at(c)).isEmpty())
            continue;
        if (!coveredRowNamed(over, coveredRowOf(fieldsSetByColumn(columns.kind(), position).value(0))))
            state.keepOnFile.removeAll(position);
    }
}

template <class Record>
void keepWhatCellsCannotGive(Record& over, const Record& stored, const ChosenColumns& columns,
                             const QStringList& fields, int row, const QString& storedName, bool abroad,
                             LineState& state)
{
    const qsizetype count = std::min(columns.size(), fields.size());
    const ImportKind kind = columns.kind();
    // Where on file each covered row of the line is: the row on file that
    // holds the person it names, wherever the sheet's rows moved them; 0
    // where none does, and there the cell is read as for someone not on
    // file (a value that is none leaves the field empty, a placeholder
    // stays as written for the form's rules to name), so no one takes
    // another's SSN, birth date or months. Settled before anything on file
    // is copied into the line's names.
    QHash<int, int> rowOnFile;
    for (int position : columns.positions())
        if (const int k = coveredRowOf(fieldsSetByColumn(kind, position).value(0)); k > 0 && !rowOnFile.contains(k))
            rowOnFile.insert(k, rowOnFileOf(over, stored, k));
    // The field on file a field of the line keeps: the employee's own in its
    // place, a covered individual's in the row that holds the person; ""
    // for a covered row no row on file holds.
    const auto fieldOnFile = [&](const QString& field) {
        const int k = coveredRowOf(field);
        if (k == 0)
            return field;
        const int j = rowOnFile.value(k);
        return j > 0 ? rowField(field, j) : QString();
    };
    const auto drop = [&state](int position) {
        state.failures.removeIf([position](const FieldFailure& f) { return f.position == position; });
    };
    for (qsizetype c = 0; c < count; ++c) {
        const int position = columns.positions().at(c);
        if (!state.keepOnFile.contains(position) || !fieldOnFile(fieldsSetByColumn(kind, position).value(0)).isEmpty())
            continue;
        state.keepOnFile.removeAll(position);
        const NoValue why = columns.noValue(c, fields.at(c));
        for (FieldFailure& f : state.failures)
            if (f.position == position && state.wantReasons)
                f.reason = noValueReason(why, fields.at(c), row, false);
        if (why == NoValue::None)
            drop(position);
    }
    // An SSN cell that holds no SSN a person holds (a placeholder, words, an
    // apostrophe before the digits, nothing, or, the employee's own, a line
    // that ends before it), of the employee or of a covered individual the
    // row on file holds: an SSN on file, typed in the program since, stays,
    // noted, and a birth date the line gives beside it is not stored, since
    // the form takes one only where there is no SSN: the record stays one
    // the rules pass where they passed it on file. Where the value on file
    // is no SSN either, an empty cell empties it as the sheet does, and
    // another value keeps it, listed. A covered row the line leaves without
    // a name is no one, its SSN as empty as the sheet has it.
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const int position = columns.positions().at(c);
        if (!columns.ssnColumn(c) || !state.keepOnFile.contains(position))
            continue;
        const bool reached = c < fields.size();
        if (reached && columns.noValue(c, fields.at(c)) != NoValue::None)
            continue;
        const QString value = reached ? ssnCellValue(fields.at(c)) : QString();
        const QString field = fieldsSetByColumn(kind, position).value(0);
        const int k = coveredRowOf(field);
        const QString from = fieldOnFile(field);
        if ((value.isEmpty() && k > 0 && !coveredRowNamed(over, k)) || from.isEmpty()) {
            state.keepOnFile.removeAll(position);
            continue;
        }
        if (ssnMatchKey(textOf(stored, from)).isEmpty()) {
            if (value.isEmpty())
                state.keepOnFile.removeAll(position);
            continue;
        }
        drop(position);
        const int j = coveredRowOf(from);
        const QString who = k == 0 ? storedName
                                   : joinName(textOf(stored, rowField(QStringLiteral("CName"), j)),
                                              textOf(stored, rowField(QStringLiteral("CMName"), j)),
                                              textOf(stored, rowField(QStringLiteral("CLName"), j)));
        if (state.wantReasons) {
            const QString cell = !reached ? QStringLiteral("the line ends before its SSN column")
                : value.isEmpty()         ? QStringLiteral("the SSN cell is empty")
                                          : QStringLiteral("the SSN cell reads \"%1\", which is no SSN a person "
                                                           "holds (%2)")
                                        .arg(fields.at(c).trimmed(), fw::ssnUnissuedReason(value));
            state.notes.append({position,
                                QStringLiteral("line %1: %2: the SSN of %3 on file is kept").arg(row).arg(cell, who),
                                NoteCause::SsnKeptOnFile});
        }
        const QString dob = k == 0 ? QStringLiteral("DOB") : rowField(QStringLiteral("DOB"), k);
        const QString dobOnFile = k == 0 ? dob : rowField(dob, j);
        const QString given = textOf(over, dob).trimmed();
        if (!fieldNamed<Record>(dob) || given.isEmpty() || given == textOf(stored, dobOnFile).trimmed())
            continue;
        // None on file is stored as an empty cell leaves it.
        if (textOf(stored, dobOnFile).isEmpty())
            fieldNamed<Record>(dob)->set(over, QString());
        else
            copyField(over, dob, stored, dobOnFile);
        const qsizetype dobAt = std::find_if(columns.positions().cbegin(), columns.positions().cend(),
                                             [&](int p) { return fieldsSetByColumn(kind, p).value(0) == dob; })
            - columns.positions().cbegin();
        const int dobPosition = dobAt < columns.size() ? columns.positions().at(dobAt) : position;
        drop(dobPosition);
        if (state.wantReasons)
            state.notes.append({dobPosition,
                                QStringLiteral("line %1: the birth date %2 is not stored beside the SSN of %3 on "
                                               "file, kept: the form takes a birth date only where there is no SSN")
                                    .arg(row)
                                    .arg(given, who),
                                NoteCause::BirthDateBesideKeptSsn});
    }
    for (int position : std::as_const(state.keepOnFile))
        for (const QString& name : fieldsSetByColumn(kind, position))
            copyField(over, name, stored, fieldOnFile(name));

    // An SSN cell that is no SSN a person holds and reads as the value on
    // file ("pending" again) changes nothing: the form's rules name that
    // value, once.
    for (qsizetype c = 0; c < count; ++c) {
        const int position = columns.positions().at(c);
        if (columns.ssnColumn(c) && state.keepOnFile.contains(position)
            && ssnKey(fields.at(c)) == ssnKey(textOf(stored, fieldOnFile(fieldsSetByColumn(kind, position).value(0)))))
            drop(position);
    }
    for (qsizetype c = 0; c < count; ++c) {
        const int position = columns.positions().at(c);
        if (state.keepOnFile.contains(position))
            continue;
        const bool ssn = columns.ssnColumn(c);
        if (!ssn && !(columns.zipColumn(c) && !(position == kEmployeeZipPosition && abroad)))
            continue;
        const QString cell = fields.at(c).trimmed();
        // A number shown with thousands separators is its digits, nine of
        // them an SSN as the sheet shows it.
        bool grouped = false;
        const QString value = ssn ? ssnCellValue(cell, &grouped) : cell;
        const QString whole = !ssn ? zipGivenBack(cell) : grouped && value.size() == 9 ? value : ssnGivenBack(value);
        if (whole.isEmpty())
            continue;
        const QString shown = grouped ? QStringLiteral("cell reads \"%1\", a number the spreadsheet showed with "
                                                       "thousands separators%2,")
                                            .arg(cell, value.size() < 9 ? QStringLiteral(" and without its leading "
                                                                                          "zeros")
                                                                        : QString())
                                      : QString();
        const QString field = fieldsSetByColumn(kind, position).value(0);
        // The values on file this one may be: the employee's own SSN, or
        // any covered individual's; the field's own ZIP, or the address's.
        QStringList onFile;
        if (ssn)
            onFile = position == kEmployeeSsnPosition ? QStringList{textOf(stored, field)} : [&] {
                QStringList all;
                for (const QString& name : coveredSsnFields<Record>())
                    all << textOf(stored, name);
                return all;
            }();
        else
            onFile = {textOf(stored, field), textOf(stored, QStringLiteral("Zip"))};
        const auto found = std::find_if(onFile.cbegin(), onFile.cend(),
                                        [&](const QString& v) { return !v.isEmpty() && digitsOf(v) == whole; });
        if (found != onFile.cend()) {
            const QString taken = found->trimmed();
            if (const auto* f = fieldNamed<Record>(field))
                f->set(over, taken);
            const QString what = ssn ? QStringLiteral("SSN") : QStringLiteral("ZIP");
            if (grouped)
                state.notes.append({position,
                                    QStringLiteral("line %1: the SSN %2 is taken as %3, %4")
                                        .arg(row)
                                        .arg(shown, taken,
                                             position == kEmployeeSsnPosition
                                                 ? QStringLiteral("the SSN of %1 on file").arg(storedName)
                                                 : QStringLiteral("as on file")),
                                    NoteCause::GroupedSsnOnFile});
            else
                state.notes.append({position,
                                    position == kEmployeeSsnPosition
                                        ? QStringLiteral("line %1: the SSN %2 is taken as %3, the SSN of %4 on file: "
                                                         "a spreadsheet dropped its leading zeros")
                                              .arg(row)
                                              .arg(cell, taken, storedName)
                                        : QStringLiteral("line %1: the %2 %3 is taken as %4, as on file: a "
                                                         "spreadsheet dropped its leading zeros")
                                              .arg(row)
                                              .arg(what, cell, taken),
                                    ssn ? NoteCause::SsnZerosGivenBack : NoteCause::ZipZerosGivenBack});
            continue;
        }
        if (grouped && value.size() == 9) {
            // Another SSN than on file, as the sheet shows it.
            if (state.wantReasons)
                state.notes.append({position, QStringLiteral("line %1: the SSN %2 read as %3").arg(row).arg(shown, value),
                                    NoteCause::GroupedSsnRead});
            continue;
        }
        // No row on file holds the person: the value stays as the cell
        // gives it, for the form's rules to judge.
        const QString from = fieldOnFile(field);
        if (from.isEmpty())
            continue;
        copyField(over, field, stored, from);
        over.setValidated(false);
        if (!state.wantReasons) {
            state.failures.append({position, QString()});
            continue;
        }
        state.failures.append(
            {position, ssn ? QStringLiteral("line %1: the SSN %2 has lost its leading zeros in a spreadsheet, and "
                                            "given them back (%3) it is no SSN on file for %4, so the value on file "
                                            "is kept. Enter all nine digits in the sheet (its column formatted as "
                                            "text), save the file again and import it again")
                                 .arg(row)
                                 .arg(cell, dashedSsn(whole), storedName)
                           : QStringLiteral("line %1: the ZIP %2 may have lost its leading zeros in a spreadsheet "
                                            "(%3, if so), and is not %4's ZIP on file, so the value on file is "
                                            "kept. Enter the ZIP whole in the sheet (its column formatted as text), "
                                            "save the file again and import it again")
                                 .arg(row)
                                 .arg(cell, dashedZip(whole), storedName)});
    }
}

template void forgetUnnamedCoveredRows<RecipientGENInfo>(const RecipientGENInfo&, const ChosenColumns&,
                                                        const QStringList&, LineState&);
template void forgetUnnamedCoveredRows<RecipientALEInfo>(const RecipientALEInfo&, const ChosenColumns&,
                                                        const QStringList&, LineState&);
template void keepWhatCellsCannotGive<RecipientGENInfo>(RecipientGENInfo&, const RecipientGENInfo&,
                                                        const ChosenColumns&, const QStringList&, int, const QString&,
                                                        bool, LineState&);
template void keepWhatCellsCannotGive<RecipientALEInfo>(RecipientALEInfo&, const RecipientALEInfo&,
                                                        const ChosenColumns&, const QStringList&, int, const QString&,
                                                        bool, LineState&);

} // namespace fw::import
