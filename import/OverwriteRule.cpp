#include "import/OverwriteRule.h"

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

template <class Record>
void copyField(Record& to, const Record& from, const QString& name)
{
    if (const auto* f = fieldNamed<Record>(name))
        f->set(to, f->get(from));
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

// Whether row k of `over` (the line applied) and of `stored` hold one
// person: first and last name alike, blanks around and case aside, a name
// the line leaves empty (its cell gave no value) telling nothing.
template <class Record>
bool sameCoveredPerson(const Record& over, const Record& stored, int k)
{
    for (const char* name : {"CName", "CLName"}) {
        const QString field = QLatin1String(name) + QString::number(k);
        const QString line = textOf(over, field).trimmed();
        if (!line.isEmpty() && line.compare(textOf(stored, field).trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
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
void keepWhatCellsCannotGive(Record& over, const Record& stored, const ChosenColumns& columns,
                             const QStringList& fields, int row, const QString& storedName, bool abroad,
                             LineState& state)
{
    const qsizetype count = std::min(columns.size(), fields.size());
    // A covered individual's value is kept only where the row on file holds
    // the same person: where the sheet's rows moved, it is another's SSN,
    // birth date or months. There the cell is read as for someone not on
    // file: a value that is none leaves the field empty, a placeholder
    // stays as written for the form's rules to name.
    const auto anotherPerson = [&](int position) {
        const int k = coveredRowOf(fieldsSetByColumn(columns.kind(), position).value(0));
        return k > 0 && !sameCoveredPerson(over, stored, k);
    };
    for (qsizetype c = 0; c < count; ++c) {
        const int position = columns.positions().at(c);
        if (!state.keepOnFile.contains(position) || !anotherPerson(position))
            continue;
        state.keepOnFile.removeAll(position);
        const NoValue why = columns.noValue(c, fields.at(c));
        for (FieldFailure& f : state.failures)
            if (f.position == position && state.wantReasons)
                f.reason = noValueReason(why, fields.at(c), row, false);
        if (why == NoValue::None)
            state.failures.removeIf([position](const FieldFailure& f) { return f.position == position; });
    }
    // The employee's own SSN cell that holds no SSN a person holds (a
    // placeholder, words, an apostrophe before the digits, nothing, or a
    // line that ends before it): the line was matched by name, and an SSN
    // on file, typed in the program since, stays, noted. Where the value on
    // file is no SSN either, an empty cell empties it as the sheet does,
    // and another value keeps it, listed.
    if (state.keepOnFile.contains(kEmployeeSsnPosition)) {
        const qsizetype at = columns.columnOf(kEmployeeSsnPosition);
        const bool reached = at >= 0 && at < fields.size();
        if (!reached || columns.noValue(at, fields.at(at)) == NoValue::None) {
            const QString value = reached ? ssnCellValue(fields.at(at)) : QString();
            const QString field = fieldsSetByColumn(columns.kind(), kEmployeeSsnPosition).value(0);
            if (!ssnMatchKey(textOf(stored, field)).isEmpty()) {
                state.failures.removeIf([](const FieldFailure& f) { return f.position == kEmployeeSsnPosition; });
                if (state.wantReasons) {
                    const QString cell = !reached ? QStringLiteral("the line ends before its SSN column")
                        : value.isEmpty()         ? QStringLiteral("the SSN cell is empty")
                                                  : QStringLiteral("the SSN cell reads \"%1\", which is no SSN a "
                                                                   "person holds (%2)")
                                                .arg(fields.at(at).trimmed(), fw::ssnUnissuedReason(value));
                    state.notes.append({kEmployeeSsnPosition,
                                        QStringLiteral("line %1: %2: the SSN of %3 on file is kept")
                                            .arg(row)
                                            .arg(cell, storedName),
                                        NoteCause::SsnKeptOnFile});
                }
            } else if (value.isEmpty()) {
                state.keepOnFile.removeAll(kEmployeeSsnPosition);
            }
        }
    }
    for (int position : std::as_const(state.keepOnFile))
        for (const QString& name : fieldsSetByColumn(columns.kind(), position))
            copyField(over, stored, name);

    // An SSN cell that is no SSN a person holds and reads as the value on
    // file ("pending" again) changes nothing: the form's rules name that
    // value, once.
    for (qsizetype c = 0; c < count; ++c) {
        const int position = columns.positions().at(c);
        if (columns.ssnColumn(c) && state.keepOnFile.contains(position)
            && ssnKey(fields.at(c)) == ssnKey(textOf(stored, fieldsSetByColumn(columns.kind(), position).value(0))))
            state.failures.removeIf([position](const FieldFailure& f) { return f.position == position; });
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
        const QString field = fieldsSetByColumn(columns.kind(), position).value(0);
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
        // Another person's row on file: the value stays as the cell gives
        // it, for the form's rules to judge.
        if (anotherPerson(position))
            continue;
        copyField(over, stored, field);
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

template void keepWhatCellsCannotGive<RecipientGENInfo>(RecipientGENInfo&, const RecipientGENInfo&,
                                                        const ChosenColumns&, const QStringList&, int, const QString&,
                                                        bool, LineState&);
template void keepWhatCellsCannotGive<RecipientALEInfo>(RecipientALEInfo&, const RecipientALEInfo&,
                                                        const ChosenColumns&, const QStringList&, int, const QString&,
                                                        bool, LineState&);

} // namespace fw::import
