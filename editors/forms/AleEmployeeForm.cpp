/*
 * Carries one employee's form between three shapes: the stored record, the plain slots of
 * EmployeeFields, and a FormSnapshot keyed by control name. Loading goes from record to
 * EmployeeFields to snapshot; saving goes from the snapshot straight into the record. The two ends
 * name the same value differently, so there is one set of name functions for controls and another
 * for record members. Names, member pointers and the state list are built on first use and only
 * read afterwards. gridModeOf and rowBoxesOf decide which columns of the offer grid and which
 * boxes of a covered row count.
 */
#include "editors/forms/AleEmployeeForm.h"

#include "records/FormFamily.h"
#include "records/OfferColumns.h"
#include "records/StateMatch.h"

#include "records/Utils.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ale {

namespace {

// Column 0 stands for the whole year and columns 1 to 12 for the months, so loops that look at
// months alone start at 1. The words are parts of control and member names: changing one here
// breaks the lookups by name.
const std::array<const char*, kColumns> kWords = {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char*, 5> kCoveredTexts = {"FName", "MName", "LName", "SSN", "DOB"};
// Matches kCoveredTexts index by index: field 0 is FName on the window and CName in the record.
// One field number picks from both lists, so their order must stay in step.
const std::array<const char*, 5> kCoveredRecordTexts = {"CName", "CMName", "CLName", "SSN", "DOB"};
const std::array<const char*, 5> kGridRecordStems = {"", "OffCov", "EmpShare", "Section", "Zip"};

} // namespace

// at() throws std::out_of_range for a column outside the list, a negative one included, since that
// becomes a huge unsigned index.
QString monthWord(int column) { return QString::fromLatin1(kWords.at(column)); }

namespace {

// The control and field names, made once: the transfers and checks ask for
// hundreds of them per employee, and an import runs them for every line.
struct NameTables {
    static constexpr int kLines = 4;
    static constexpr int kCoveredFields = 5;
    // The two grid tables are indexed by line minus one. gridRecord and the row tables below take
    // the line or row number itself, hence their one extra slot.
    QString grid[kLines][kColumns];
    QString spareGrid[kLines][kColumns];
    QString gridRecord[kLines + 1][kColumns]; // stem 0 is the bare month word
    QString box[kColumns][kWindowRows + 1];
    QString flag[kColumns][kWindowRows + 1];
    QString text[kCoveredFields][kWindowRows + 1];
    QString recordText[kCoveredFields][kWindowRows + 1];
};

const NameTables& names()
{
    // The lambda runs at the first call only. C++ makes simultaneous first calls wait for it, and
    // nothing writes to the tables later, so reading them needs no lock.
    static const NameTables tables = [] {
        NameTables t;
        for (int m = 0; m < kColumns; ++m) {
            const QString word = monthWord(m);
            for (int line = 1; line <= NameTables::kLines; ++line) {
                t.grid[line - 1][m] = (line == 1 || line == 3 ? word + word.back() : word) + QString::number(line);
                t.spareGrid[line - 1][m] = word + QString::number(line);
            }
            for (int stem = 0; stem <= NameTables::kLines; ++stem)
                t.gridRecord[stem][m] = word + QString::fromLatin1(kGridRecordStems.at(stem));
            for (int row = 0; row <= kWindowRows; ++row) {
                t.box[m][row] = word + QStringLiteral("CheckBox") + QString::number(row);
                t.flag[m][row] = word + QString::number(row);
            }
        }
        for (int f = 0; f < NameTables::kCoveredFields; ++f) {
            for (int row = 0; row <= kWindowRows; ++row) {
                t.text[f][row] = QString::fromLatin1(kCoveredTexts.at(f)) + QString::number(row);
                t.recordText[f][row] = QString::fromLatin1(kCoveredRecordTexts.at(f)) + QString::number(row);
            }
        }
        return t;
    }();
    return tables;
}

// The record's members behind those names, found once: reading a record for
// a window or a check then costs no lookup by name (print checks thousands).
using R = RecipientALEInfo;
// Slots without a member, such as code[0], code[2] and row 0, keep the null member pointers set by
// the empty braces. Reading a record through one is undefined behaviour, so callers must stay
// within the lines and rows noted here.
struct MemberTables {
    QString R::*code[NameTables::kLines + 1][kColumns] = {}; // lines 1, 3 and 4
    int R::*share[kColumns] = {};                            // line 2, in cents
    bool R::*flag[kColumns][kFormRows + 1] = {};             // rows 1..18
    QString R::*text[NameTables::kCoveredFields][kFormRows + 1] = {};
};

const MemberTables& members()
{
    static const MemberTables tables = [] {
        MemberTables t;
        const NameTables& n = names();
        for (int m = 0; m < kColumns; ++m) {
            for (int line : {1, 3, 4})
                t.code[line][m] = fw::memberOf<R, QString>(n.gridRecord[line][m]);
            t.share[m] = fw::memberOf<R, int>(n.gridRecord[2][m]);
            // The name tables are sized by kWindowRows and read here up to kFormRows, so
            // kWindowRows must not be the smaller of the two.
            for (int row = 1; row <= kFormRows; ++row)
                t.flag[m][row] = fw::memberOf<R, bool>(n.flag[m][row]);
        }
        for (int f = 0; f < NameTables::kCoveredFields; ++f)
            for (int row = 1; row <= kFormRows; ++row)
                t.text[f][row] = fw::memberOf<R, QString>(n.recordText[f][row]);
        return t;
    }();
    return tables;
}

bool inGrid(int line, int column)
{
    // Lines count from 1 and columns from 0, which is why the lower bounds differ.
    return line >= 1 && line <= NameTables::kLines && column >= 0 && column < kColumns;
}
bool inRows(int column, int row) { return column >= 0 && column < kColumns && row >= 0 && row <= kWindowRows; }
bool inTexts(int field, int row)
{
    return field >= 0 && field < NameTables::kCoveredFields && row >= 0 && row <= kWindowRows;
}

} // namespace

QString gridField(int line, int column)
{
    if (inGrid(line, column))
        return names().grid[line - 1][column];
    QString word = monthWord(column);
    if (line == 1 || line == 3)
        word += word.back();
    return word + QString::number(line);
}

QString spareGridField(int line, int column)
{
    if (inGrid(line, column))
        return names().spareGrid[line - 1][column];
    return monthWord(column) + QString::number(line);
}

QString gridRecordField(int line, int column)
{
    if (line >= 0 && line <= NameTables::kLines && column >= 0 && column < kColumns)
        return names().gridRecord[line][column];
    return monthWord(column) + QString::fromLatin1(kGridRecordStems.at(line));
}

// Column 1, row 3 is JanCheckBox3. A row past kWindowRows still gets a name in this pattern, made
// on the spot.
QString coveredBox(int column, int row)
{
    if (inRows(column, row))
        return names().box[column][row];
    return monthWord(column) + QStringLiteral("CheckBox") + QString::number(row);
}
QString coveredText(int field, int row)
{
    if (inTexts(field, row))
        return names().text[field][row];
    return QString::fromLatin1(kCoveredTexts.at(field)) + QString::number(row);
}
// Field 2 in row 4 is CLName4 here but LName4 in coveredText; fields 3 and 4, SSN and DOB, are
// named alike on both sides.
QString coveredRecordText(int field, int row)
{
    if (inTexts(field, row))
        return names().recordText[field][row];
    return QString::fromLatin1(kCoveredRecordTexts.at(field)) + QString::number(row);
}
QString coveredRecordFlag(int column, int row)
{
    if (inRows(column, row))
        return names().flag[column][row];
    return monthWord(column) + QString::number(row);
}

namespace {
const QStringList& stateEntries()
{
    // Held once and handed out by reference, because employeeFields consults it for each record it
    // converts.
    static const QStringList states = Utils().StateWithCode();
    return states;
}
} // namespace

QStringList stateList() { return stateEntries(); }

QString instructionsText()
{
    // The join puts a line feed before each entry but the first, so a paragraph that starts with
    // this begins with a line feed followed by a carriage return.
    const QString cr = QStringLiteral("\r");
    return QStringList{
        QStringLiteral("    1095-C"),
        QString(),
        QStringLiteral("    Instructions to enter the values in the Boxes from 14 to 17:"),
        QString(),
        cr + QStringLiteral("    Box 14 : Should enter any value between(1A, 1B, 1C, 1D, 1E, 1F, 1G, 1H, 1J, 1K, 1L, "
                            "1M, 1N, 1O, 1P, 1Q, 1R, 1S, 1T, 1U)."),
        QStringLiteral("                  1H : No offer of coverage."),
        QStringLiteral("                  1I, 1V, 1W, 1X, 1Y and 1Z : Reserved by IRS for future use."),
        QString(),
        cr + QStringLiteral("    Box 15 : The amounts will be filled for the offer codes of(1B, 1C, 1D, 1E, 1J, 1K, "
                            "1L, 1M, 1N, 1O, 1P, or 1Q) of box 14."),
        cr + QStringLiteral("                  The amount should be less than or equal to $3500.00; enter $0.00 "
                            "when the employee is not required to contribute."),
        QString(),
        cr + QStringLiteral("    Box 16 : Should enter applicable code(2A, 2B, 2C, 2D, 2E, 2F, 2G or 2H)."),
        QString(),
        cr + QStringLiteral("    Box 17 : Enter the Zip Code only for the Offer coverages of 1L, 1M, 1N, 1O, 1P or "
                            "1Q of the box 14."),
        QString(),
        cr + QStringLiteral("    For covered Individuals, First Name, Last Name, and SSN or DOB are Mandatory."),
    }
        .join(QLatin1Char('\n'));
}

// -1 is the stored mark of an empty amount and shows as empty, while 0 is a real amount. Other
// negative values show as INVALID so that they are not mistaken for a field left blank.
QString positiveValueToString(int cents)
{
    if (cents == -1)
        return QString();
    if (cents < 0)
        return QStringLiteral("INVALID");
    return Utils::centsText(cents);
}

int ConverInt(const QString& text) { return Utils::typedAmountCents(text); }

// 3 shows as 03 and 0 as 00. A month above 12 shows as its plain number, so a wrong stored value
// stays visible.
QString startMonthText(int month)
{
    if (month == -1)
        return QString();
    if (month < 0)
        return QStringLiteral("INVALID");
    // Every record's check shows its month: the texts of 0 to 12 are made once.
    static const QString kTwoDigits[13] = {
        QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
        QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    // Negative months have returned above, so this one test keeps the index within 0 to 12.
    if (month <= 12)
        return kTwoDigits[month];
    return QString::number(month);
}

// A stored number that was no number shows as such, so that the check names
// it and an Update cannot store it as left empty.
QString ageText(int age) { return age == -1 ? QString() : age < 0 ? QStringLiteral("INVALID") : QString::number(age); }

namespace {
// Whole digits as typed, blanks around allowed: the number, else -2 (kept
// as "no number", so that the check names it instead of it being lost).
int typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Nine digits is the limit because 999999999 fits an int, while ten digits can pass
    // 2147483647. A sign or a point is no digit: -5 and 3.5 give -2, and 07 with blanks around it
    // gives 7. The word INVALID gives -2 too, so such a field shows INVALID again after a save.
    if (t.isEmpty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](QChar c) { return Utils::isDigit(c); }))
        return -2;
    return t.toInt();
}
} // namespace

// Blank gives 0 here, where ageFromText gives -1. A record with month -1 therefore shows an empty
// field, is saved as 0 and shows 00 from then on.
int startMonthFromText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    return typedNumber(text);
}

// Blank gives -1, which ageText turns back into an empty field, so a missing age survives loading
// and saving and stays distinct from age 0.
int ageFromText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return -1;
    return typedNumber(text);
}

GridMode gridModeOf(const RecipientALEInfo& r)
{
    const MemberTables& t = members();
    if (fw::offerAllYear(r.*t.code[1][0]))
        return GridMode::AllYear;
    for (int m = 1; m < kColumns; ++m)
        if (fw::offerCodeGiven(r.*t.code[1][m]))
            return GridMode::ByMonth;
    return GridMode::Open;
}

GridMode gridModeOf(const EmployeeFields& f)
{
    if (fw::offerAllYear(f.grid[0][0]))
        return GridMode::AllYear;
    for (int m = 1; m < kColumns; ++m)
        if (fw::offerCodeGiven(f.grid[0][m]))
            return GridMode::ByMonth;
    return GridMode::Open;
}

GridMode gridModeOf(const fw::FormSnapshot& s)
{
    if (fw::offerAllYear(s.text(gridField(1, 0))))
        return GridMode::AllYear;
    for (int m = 1; m < kColumns; ++m)
        if (fw::offerCodeGiven(s.text(gridField(1, m))))
            return GridMode::ByMonth;
    return GridMode::Open;
}

// The row test also keeps the null member pointers of row 0 from being used. All twelve months are
// looked at before the all-year flag is judged, because coveredAllYear takes both facts.
RowBoxes rowBoxesOf(const RecipientALEInfo& r, int row)
{
    // The record holds rows 1 to 18 only.
    if (row < 1 || row > kFormRows)
        return RowBoxes::Clear;
    const MemberTables& t = members();
    bool anyMonth = false;
    for (int m = 1; m < kColumns; ++m)
        anyMonth = anyMonth || r.*t.flag[m][row];
    if (fw::coveredAllYear(r.*t.flag[0][row], anyMonth))
        return RowBoxes::AllYear;
    return anyMonth ? RowBoxes::Months : RowBoxes::Clear;
}

namespace {
// A slot starts null: a null value is not copied in, and an empty one is
// the one empty text shared by no count (a record read holds "" in its many
// empty columns, each in memory of its own that a copy would count).
void take(QString& slot, const QString& value)
{
    static const QString empty = QStringLiteral("");
    if (!value.isEmpty())
        slot = value;
    else if (!value.isNull())
        slot = empty;
}
} // namespace

EmployeeFields employeeFields(const RecipientALEInfo& r)
{
    EmployeeFields f;
    const MemberTables& t = members();
    // Part II shows every stored value, also those of the columns not in
    // use (gridModeOf): the check names them and an Update keeps them.
    for (int m = 0; m < kColumns; ++m) {
        take(f.grid[0][m], r.*t.code[1][m]);
        f.grid[1][m] = positiveValueToString(r.*t.share[m]);
        // The raw cents are kept beside the text, since a stored value such as -7 shows only as
        // INVALID and its number could not be had back from that.
        f.shareCents[m] = r.*t.share[m];
        take(f.grid[2][m], r.*t.code[3][m]);
        take(f.grid[3][m], r.*t.code[4][m]);
    }
    f.voided = r.getVoided();
    f.corrected = r.getCorrected();
    f.notUs = r.getaddress_alerec_notus();
    take(f.first, r.getName());
    take(f.middle, r.getMName());
    take(f.last, r.getLName());
    take(f.ssn, r.getSSN());
    take(f.street, r.getStreet());
    take(f.city, r.getCity());
    if (f.notUs) {
        take(f.freeState, r.getState());
        // The record has one state member but the form has two state fields. The tick decides
        // which one is filled here, and snapshotToRecord uses the same tick to choose which one to
        // store.
        f.state = QStringLiteral("None");
    } else {
        // Older files, imports and conversions hold codes, names and other
        // spellings: the matching entry shows; a state no entry matches is
        // kept as it is rather than turned into "None".
        const QStringList& states = stateEntries();
        const int i = stateEntryIndex(r.getState(), states);
        // A match shows in the list's own spelling, a blank state shows the first entry, and other
        // text passes through as stored. value(0) answers an empty text if the list is empty,
        // where at(0) would not be allowed.
        f.state = i >= 0 ? states.at(i) : r.getState().trimmed().isEmpty() ? states.value(0) : r.getState();
    }
    take(f.zip, r.getZip());
    take(f.country, r.getCountry());
    f.startMonth = startMonthText(r.getStartMonth());
    f.selfCovered = r.getSelfCoverage();
    f.age = ageText(r.getEmployeeAge_n());
    for (int row = 1; row <= kFormRows; ++row) {
        // Most rows hold nothing: they show as the fields start, empty.
        bool held = false;
        // Both loops stop at the first thing found. Column 0 counts as well, so a row holding
        // nothing but the all-year flag is still carried over.
        for (int k = 0; k < NameTables::kCoveredFields && !held; ++k)
            held = !(r.*t.text[k][row]).isEmpty();
        for (int m = 0; m < kColumns && !held; ++m)
            held = r.*t.flag[m][row];
        if (!held)
            continue;
        for (int k = 0; k < NameTables::kCoveredFields; ++k)
            take(f.covered[k][row], r.*t.text[k][row]);
        // A row with months shows the months only; the all-year box stays
        // unticked even when the record has it too.
        const RowBoxes boxes = rowBoxesOf(r, row);
        // A save writes back what the boxes show, so a row stored with both the all-year flag and
        // some months keeps only the months afterwards.
        f.box[0][row] = boxes == RowBoxes::AllYear;
        for (int m = 1; m < kColumns; ++m)
            f.box[m][row] = boxes == RowBoxes::Months && r.*t.flag[m][row];
    }
    return f;
}

namespace {

// The controls of Part I and the status boxes, with their slots.
using TextSlot = QString EmployeeFields::*;
using TickSlot = bool EmployeeFields::*;
// Serves both directions between snapshot and EmployeeFields, so a new entry is read and written
// there at once. Loading from the record and snapshotToRecord name their fields one by one and
// need their own lines.
const QList<QPair<QString, TextSlot>>& partOneTexts()
{
    static const QList<QPair<QString, TextSlot>> m = {
        {QStringLiteral("FName"), &EmployeeFields::first},
        {QStringLiteral("MName"), &EmployeeFields::middle},
        {QStringLiteral("LName"), &EmployeeFields::last},
        {QStringLiteral("SSN"), &EmployeeFields::ssn},
        {QStringLiteral("Addr"), &EmployeeFields::street},
        {QStringLiteral("City"), &EmployeeFields::city},
        {QStringLiteral("state_notus_alerec"), &EmployeeFields::freeState},
        {QStringLiteral("State"), &EmployeeFields::state},
        {QStringLiteral("ZIP"), &EmployeeFields::zip},
        {QStringLiteral("Country"), &EmployeeFields::country},
        {QStringLiteral("StartMnth"), &EmployeeFields::startMonth},
        {QStringLiteral("EmpAge"), &EmployeeFields::age},
    };
    return m;
}
// Kept apart from the texts because a pointer to a bool member and one to a QString member are
// different types.
const QList<QPair<QString, TickSlot>>& partOneTicks()
{
    static const QList<QPair<QString, TickSlot>> m = {
        {QStringLiteral("Void"), &EmployeeFields::voided},
        {QStringLiteral("Corrected"), &EmployeeFields::corrected},
        {QStringLiteral("checkbox_alerec_notus"), &EmployeeFields::notUs},
        {QStringLiteral("SelfCoveredCB"), &EmployeeFields::selfCovered},
    };
    return m;
}

} // namespace

// Amounts arrive as text only; shareCents is filled by the record overload and not here. Rows are
// read up to kWindowRows, so the covered and box slots must reach that far.
EmployeeFields employeeFields(const fw::FormSnapshot& s)
{
    EmployeeFields f;
    const NameTables& n = names();
    for (const auto& [name, slot] : partOneTexts())
        f.*slot = s.text(name);
    for (const auto& [name, slot] : partOneTicks())
        f.*slot = s.tick(name);
    for (int line = 0; line < NameTables::kLines; ++line)
        for (int m = 0; m < kColumns; ++m)
            f.grid[line][m] = s.text(n.grid[line][m]);
    for (int row = 1; row <= kWindowRows; ++row) {
        for (int k = 0; k < NameTables::kCoveredFields; ++k)
            f.covered[k][row] = s.text(n.text[k][row]);
        for (int m = 0; m < kColumns; ++m)
            f.box[m][row] = s.tick(n.box[m][row]);
    }
    return f;
}

// Covered rows past kFormRows are not entered, and showSnapshot leaves controls alone whose names
// a snapshot lacks.
fw::FormSnapshot toSnapshot(const EmployeeFields& f)
{
    fw::FormSnapshot s;
    // Room for every control at once rather than growing on the way.
    s.texts.reserve(4 * kColumns + 16 + 5 * kFormRows);
    s.ticks.reserve(3 + 1 + kColumns * kFormRows);
    const NameTables& n = names();
    for (int line = 0; line < NameTables::kLines; ++line)
        for (int m = 0; m < kColumns; ++m)
            s.setText(n.grid[line][m], f.grid[line][m]);
    for (const auto& [name, slot] : partOneTexts())
        s.setText(name, f.*slot);
    for (const auto& [name, slot] : partOneTicks())
        s.setTick(name, f.*slot);
    for (int row = 1; row <= kFormRows; ++row) {
        for (int k = 0; k < NameTables::kCoveredFields; ++k)
            s.setText(n.text[k][row], f.covered[k][row]);
        for (int m = 0; m < kColumns; ++m)
            s.setTick(n.box[m][row], f.box[m][row]);
    }
    return s;
}

fw::FormSnapshot recordToSnapshot(const RecipientALEInfo& r) { return toSnapshot(employeeFields(r)); }

// Fills a record the caller owns: members not named here keep what they held. Nothing is validated
// on the way, so checks have to run on the snapshot beforehand or on the record afterwards.
void snapshotToRecord(const fw::FormSnapshot& s, RecipientALEInfo& r)
{
    r.setType(fw::recipientType(fw::FormFamily::ALE));
    r.setVoided(s.tick(QStringLiteral("Void")));
    r.setCorrected(s.tick(QStringLiteral("Corrected")));
    const bool notUs = s.tick(QStringLiteral("checkbox_alerec_notus"));
    r.setaddress_alerec_notus(notUs);
    r.setName(s.text(QStringLiteral("FName")));
    r.setMName(s.text(QStringLiteral("MName")));
    r.setLName(s.text(QStringLiteral("LName")));
    r.setSSN(s.text(QStringLiteral("SSN")));
    r.setDOB(QString());
    r.setStreet(s.text(QStringLiteral("Addr")));
    r.setCity(s.text(QStringLiteral("City")));
    // Only the state field in use is stored; text left in the other one is dropped.
    r.setState(notUs ? s.text(QStringLiteral("state_notus_alerec")) : s.text(QStringLiteral("State")));
    r.setZip(s.text(QStringLiteral("ZIP")));
    r.setCountry(s.text(QStringLiteral("Country")));
    r.setStartMonth(startMonthFromText(s.text(QStringLiteral("StartMnth"))));
    r.setEmployeeAge_n(ageFromText(s.text(QStringLiteral("EmpAge"))));
    r.setSelfCoverage(s.tick(QStringLiteral("SelfCoveredCB")));
    for (int m = 0; m < kColumns; ++m) {
        for (int line = 1; line <= 4; ++line) {
            const QString text = s.text(gridField(line, m));
            // An emptied amount is stored as empty (-1), like any other field.
            if (line == 2)
                r.setFieldValue(gridRecordField(line, m), ConverInt(text));
            else
                r.setFieldValue(gridRecordField(line, m), text);
        }
    }
    // In row 2, FName2 goes to CName2 and JanCheckBox2 to Jan2. Blank rows are written too, so a
    // person cleared on the form is also cleared in the record.
    for (int row = 1; row <= kFormRows; ++row) {
        for (int f = 0; f < 5; ++f)
            r.setFieldValue(coveredRecordText(f, row), s.text(coveredText(f, row)));
        for (int m = 0; m < kColumns; ++m)
            r.setFieldValue(coveredRecordFlag(m, row), s.tick(coveredBox(m, row)));
    }
}

} // namespace ale
