/*
 * Judges an employee's 1095-C fields against the form's rules and turns each failure into a
 * message and into the name of a control to mark. validateEmployee starts from a list of passing
 * flags indexed by slot number, and the checks for Parts I, II and III write only the slots that
 * apply to the data at hand. generateErrorStrings goes through the failed slots in form order and
 * gets the words from slotText, while colourMap pairs slots with controls. slotText works out the
 * reason again from the fields, so flags and fields must describe the same state of the record.
 * Window snapshots are first converted by employeeFields and then take the same path as stored
 * records.
 */
#include "editors/forms/AleEmployeeValidation.h"

#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/FieldRules.h"
#include "records/FilingText.h"
#include "records/OfferColumns.h"
#include "records/Utils.h"

#include <cstring>

namespace ale {

namespace {

// Slot numbers are the shared key of the checks, slotText, generateErrorStrings and colourMap, so
// the ranges must not overlap. A new slot needs all four: without words in slotText its message is
// an empty line, and without a place in generateErrorStrings a failure is not reported at all.
constexpr int kMiddleNameSlot = 1;
constexpr int kAgeSlot = 10;
constexpr int kStartMonthSlot = 9;
constexpr int kFreeStateSlot = 94;
// Rows 14..18 and the line 15 rule came after the first 121 slots.
constexpr int kLateRowSlot = 121;
// One slot per column, 141 to 153, directly followed by kOtherColumnsSlot at 154. The blocks are
// packed this tightly because they count on 13 columns and 18 rows; raising either number makes
// neighbouring blocks collide.
constexpr int kContributionSlot = 141;
// Values stored in the columns of lines 14 to 17 that are not in use.
constexpr int kOtherColumnsSlot = 154;
// A month's line 15 amount without the month's offer code, which the form
// has no place for.
constexpr int kAmountWithoutCodeSlot = 155;
// The covered individuals' middle names, rows 1 to 18.
constexpr int kCoveredMiddleSlot = 168;
// A covered row in use with no month ticked, rows 1 to 18.
constexpr int kNoMonthSlot = 186;

int codeSlot(int m) { return 11 + m; }
int amountSlot(int m) { return 24 + m; }
int sectionSlot(int m) { return 37 + m; }
int zipSlot(int m) { return 95 + m; }
int contributionSlot(int m) { return kContributionSlot + m; }
int amountWithoutCodeSlot(int m) { return kAmountWithoutCodeSlot + m; }
// Line 17's ZIPs are the employee's: a US address's state reads them.
QString zipState(const EmployeeFields& s) { return s.notUs ? QString() : s.state; }
// Rows 14 to 18 have four slots each, with k = 0 name, 1 SSN, 2 birth date, 3 last name. Row 16's
// SSN is 121 + 4 * 2 + 1 = 130, and row 18's last name is 140, just below the contribution slots.
int lateSlot(int row, int k) { return kLateRowSlot + 4 * (row - 14) + k; }
// Rows 1 to 13 keep name, SSN and birth date in threes from slot 50: row 1 has 50, 51 and 52, row
// 13 has 86, 87 and 88.
int nameSlot(int row) { return row <= 13 ? 47 + 3 * row : lateSlot(row, 0); }
int ssnSlot(int row) { return row <= 13 ? 48 + 3 * row : lateSlot(row, 1); }
int dobSlot(int row) { return row <= 13 ? 49 + 3 * row : lateSlot(row, 2); }
// The last names of rows 1 to 13 lie apart from the threes, at 108 to 120; from row 14 on they are
// the fourth member of the row's late block.
int lastNameSlot(int row) { return row <= 13 ? 107 + row : lateSlot(row, 3); }
int middleNameSlot(int row) { return kCoveredMiddleSlot + row - 1; }
int noMonthSlot(int row) { return kNoMonthSlot + row - 1; }
// Covered rows carry form line numbers 18..35 in the texts.
QString formLine(int row) { return QString::number(17 + row); }

// Takes the literal as UTF-8, which matters for the address texts, whose apostrophe is not ASCII.
QString t(const char* s) { return QString::fromUtf8(s); }

// Offer codes whose employee required contribution (line 15) must be given.
bool needsContribution(const QString& code)
{
    // The second characters of the codes concerned, after the leading 1: "1B" needs an amount,
    // "1A" does not. The search is case-sensitive, so "1b" asks for no amount here and is left to
    // the code check.
    static const QString codes = QStringLiteral("BCDEJKLMNOPQTU");
    return code.size() == 2 && code.at(0) == u'1' && codes.contains(code.at(1));
}

// The pop-ups of lines 14 and 16 offer "None" for no code, and an import
// fills the months it has no code for with it.
// The code itself, not a copy: every column of every record is looked at.
const QString& gridCode(const EmployeeFields& s, int line, int m)
{
    // Static so that a reference to it can be returned. Otherwise the result refers into s and
    // must not outlive it.
    static const QString none;
    const QString& code = s.grid[line - 1][m];
    return code == QLatin1String("None") ? none : code;
}

const QString& codeText(const EmployeeFields& s, int m) { return gridCode(s, 1, m); }

// Line 15's rule on column m: on the stored amount when the fields were made
// from a record, else on the text the window holds.
bool amountOk(const EmployeeFields& s, const Utils& u, int m)
{
    // The sentinel has to be tested before the value is used as cents: it is the smallest int and
    // stands for "read the text", not for an amount.
    const int cents = s.shareCents[size_t(m)];
    return cents == EmployeeFields::kTypedAmount ? u.isValidEmpShare_23(s.grid[1][m])
                                                 : Utils::isValidEmpShareCents(cents);
}

// Whether column m holds anything on lines 14 to 17.
bool columnHolds(const EmployeeFields& s, int m)
{
    return fw::offerCodeGiven(s.grid[0][m]) || !fw::isBlank(s.grid[1][m]) || fw::offerCodeGiven(s.grid[2][m])
        || !fw::isBlank(s.grid[3][m]);
}

// The columns of the other set that hold values, by their words.
QStringList otherColumnsHolding(const EmployeeFields& s)
{
    QStringList words;
    const GridMode mode = gridModeOf(s);
    if (mode == GridMode::AllYear) {
        for (int m = 1; m < kColumns; ++m)
            if (columnHolds(s, m))
                words << monthWord(m);
    } else if (mode == GridMode::ByMonth && columnHolds(s, 0)) {
        words << monthWord(0);
    }
    return words;
}


void checkPartOne(const EmployeeFields& s, const Utils& u, Flags& f)
{
    using namespace fw::rules;
    const QString& first = s.first;
    const QString& middle = s.middle;
    const QString& last = s.last;
    f[0] = personNameOk(first);
    f[kMiddleNameSlot] = middleNameOk(middle);
    // Last name and SSN are judged as soon as one of the three name parts holds text. With all
    // three empty only the first and middle name slots are written, so a nameless record does not
    // also get messages about last name and SSN.
    if (!(first.isEmpty() && middle.isEmpty() && last.isEmpty())) {
        f[2] = personNameOk(last);
        f[3] = ssnOk(s.ssn);
    }
    f[4] = streetOk(s.street);
    f[5] = cityOk(s.city);
    const bool notUs = s.notUs;
    // Only one of the two state slots is written: the free text for an address outside the US, the
    // pop-up for a US one. What the other control still holds is not judged.
    if (notUs)
        f[kFreeStateSlot] = provinceOk(s.freeState);
    else
        f[kStatePopUpSlot] = listedState(s.state);
    const QString zip = s.zip.trimmed();
    f[7] = notUs ? foreignPostalCodeOk(zip) : usZipOk(zip, s.state);
    // A US address is filed without its country, so it names the US.
    f[8] = notUs ? countryOk(s.country) : usCountryOk(s.country, s.state, false);
    const QString& start = s.startMonth;
    if (!start.isEmpty())
        f[kStartMonthSlot] = u.isValidMonth(u.stringToPositiveforstartmonth(start));
    const QString age = s.age.trimmed();
    if (!age.isEmpty()) {
        bool digits = true;
        for (QChar c : age)
            digits = digits && Utils::isDigit(c);
        // The length is tested before the conversion, so toInt sees at most three digits. "120"
        // and "007" pass; "0", "121" and "0045" fail.
        f[kAgeSlot] = digits && age.size() <= 3 && age.toInt() >= 1 && age.toInt() <= 120;
    }
}

void checkPartTwo(const EmployeeFields& s, const Utils& u, Flags& f)
{
    auto contribution = [&](int m) {
        if (needsContribution(codeText(s, m)))
            f[contributionSlot(m)] = !fw::isBlank(s.grid[1][m]);
    };
    switch (gridModeOf(s)) {
    case GridMode::Open:
        // All 13 code slots fail together on purpose: generateErrorStrings recognises this pattern
        // and gives one message instead of 13. The other modes cannot produce it, since AllYear
        // leaves the month slots passing and ByMonth leaves column 0 passing.
        for (int m = 0; m < kColumns; ++m)
            f[codeSlot(m)] = false;
        break;
    case GridMode::AllYear: {
        f[codeSlot(0)] = u.isValidCoverage(codeText(s, 0));
        f[amountSlot(0)] = amountOk(s, u, 0);
        f[sectionSlot(0)] = u.isValidSection1(gridCode(s, 3, 0));
        contribution(0);
        const QString& zip = s.grid[3][0];
        if (!zip.isEmpty())
            f[zipSlot(0)] = fw::rules::usZipOk(zip, zipState(s));
        break;
    }
    case GridMode::ByMonth:
        for (int m = 1; m < kColumns; ++m) {
            // codeText turns "None" into an empty code, so such a month has its code check skipped
            // but still counts as having no code for its amount. March with "None" and 95.00
            // clears slot 158.
            const QString& code = codeText(s, m);
            const QString& amount = s.grid[1][m];
            const QString& section = gridCode(s, 3, m);
            const QString& zip = s.grid[3][m];
            if (!code.isEmpty())
                f[codeSlot(m)] = u.isValidCoverage(code);
            if (!section.isEmpty())
                f[sectionSlot(m)] = u.isValidSection1(section);
            if (!zip.isEmpty())
                f[zipSlot(m)] = fw::rules::usZipOk(zip, zipState(s));
            if (!amount.isEmpty())
                f[amountSlot(m)] = amountOk(s, u, m);
            // The file and the form carry a month's amount only with its code.
            if (!fw::isBlank(amount) && code.isEmpty())
                f[amountWithoutCodeSlot(m)] = false;
            contribution(m);
        }
        break;
    }
    // Runs for each mode. In Open mode the list is empty and the slot passes, so the message about
    // the missing offer code stands alone.
    f[kOtherColumnsSlot] = otherColumnsHolding(s).isEmpty();
}

bool rowInUse(const EmployeeFields& s, int row)
{
    // Blanks alone fill nothing: a row that looks empty is not in use.
    for (int field = 0; field < 5; ++field)
        if (!s.covered[field][row].trimmed().isEmpty())
            return true;
    // A single tick puts the row in use even with empty texts, so a ticked row without a person is
    // checked and reported.
    for (int m = 0; m < kColumns; ++m)
        if (s.box[m][row])
            return true;
    return false;
}

// Rows not in use are skipped and their slots stay passing. For the others the name and month
// slots are always written, the SSN and birth date slots only as far as the two fields call for
// it.
void checkPartThree(const EmployeeFields& s, Flags& f)
{
    using namespace fw::rules;
    for (int row = 1; row <= kWindowRows; ++row) {
        if (!rowInUse(s, row))
            continue;
        const QString& ssn = s.covered[3][row];
        const QString& dob = s.covered[4][row];
        // A row in use needs a first and last name and exactly one of SSN and
        // birth date (a dependant without an SSN has a birth date).
        f[nameSlot(row)] = personNameOk(s.covered[0][row]);
        f[middleNameSlot(row)] = middleNameOk(s.covered[1][row]);
        f[lastNameSlot(row)] = personNameOk(s.covered[2][row]);
        // The four cases: SSN alone goes to ssnOk; a birth date alone goes to birthDateOk; neither
        // fails the SSN slot; both fail the birth date slot, while the SSN is still judged by
        // itself.
        if (!ssn.isEmpty())
            f[ssnSlot(row)] = ssnOk(ssn);
        else if (dob.isEmpty())
            f[ssnSlot(row)] = false;
        if (!dob.isEmpty())
            f[dobSlot(row)] = ssn.isEmpty() && birthDateOk(dob);
        // A person covered in no month says nothing true on the statement
        // or in the file.
        bool anyBox = false;
        // Column 0 counts too, so the All 12 Months tick is enough without any single month.
        for (int m = 0; m < kColumns && !anyBox; ++m)
            anyBox = s.box[m][row];
        f[noMonthSlot(row)] = anyBox;
    }
}

// The row a covered-row slot belongs to, 0 for none; field 0 name, 1 SSN,
// 2 date of birth, 3 last name, 4 middle name.
int rowOfSlot(int slot, int* field)
{
    // Undoes the slot functions by trying them all, because a row's slots lie in several separate
    // ranges. Slot 87 gives row 13 and field 1; slot 129 gives row 16 and field 0. When 0 is
    // returned, *field is left untouched.
    for (int row = 1; row <= kWindowRows; ++row) {
        // The order here is that of the field numbers slotText switches on. It differs from the
        // first index of EmployeeFields::covered: field 1 is the SSN here, while covered[1] holds
        // middle names.
        const int rowSlots[5] = {nameSlot(row), ssnSlot(row), dobSlot(row), lastNameSlot(row), middleNameSlot(row)};
        for (int k = 0; k < 5; ++k)
            if (rowSlots[k] == slot) {
                *field = k;
                return row;
            }
    }
    return 0;
}

// A code the list holds only in capitals, written in lower case: the
// message says that the case is why.
QString caseOnly(const QString& code, bool valid)
{
    // The caller passes whether the capital form is a listed code. "1b" therefore gets the hint to
    // write "1B", while an unlisted code gets none in either case. The text begins with a blank
    // because it is appended to a finished sentence.
    const QString upper = code.trimmed().toUpper();
    if (code.trimmed() == upper || !valid)
        return QString();
    return t(" \"%1\" is written in lower case: the form's codes are capitals, so write \"%2\".")
        .arg(code.trimmed(), upper);
}

// Gives the words for a slot that has failed. It does not check that the slot failed; it only
// reads the fields again to choose between reasons, using the same helpers as the checks. An
// unknown slot gives an empty string.
QString slotText(int slot, const EmployeeFields& s)
{
    const Utils u;
    if (slot >= codeSlot(0) && slot <= codeSlot(12)) {
        const QString& code = codeText(s, slot - codeSlot(0));
        return monthWord(slot - codeSlot(0))
            + t(" 'Offer of Coverage' must be of any value from '1A' to '1U', for more details refer instructions.")
            + caseOnly(code, u.isValidCoverage(code.trimmed().toUpper()));
    }
    if (slot >= amountSlot(0) && slot <= amountSlot(12)) {
        const QString amount = s.grid[1][slot - amountSlot(0)].trimmed();
        // Separates the two ways an amount can fail: text that is no amount, and an amount outside
        // the limit. "INVALID" is the display text for a bad stored value, so it is not quoted
        // back as if it had been typed.
        if (Utils::typedAmountCents(amount) == -2)
            return monthWord(slot - amountSlot(0)) + t(" month 'Employee Required Contribution': ")
                + (amount == QLatin1String("INVALID") ? t("the value stored is not an amount")
                                                      : t("\"%1\" is not an amount").arg(amount))
                + t("; write it as 95.00 or 1234.56, for more details refer instructions.");
        return monthWord(slot - amountSlot(0))
            + t(" month 'Employee Required Contribution' should be less than or equal to $3500, for more details "
                "refer instructions.");
    }
    if (slot == kOtherColumnsSlot) {
        const QStringList words = otherColumnsHolding(s);
        // The mode is worked out again, since the one slot stands for opposite situations: month
        // values beside an All code, or All values beside month codes. Only the first lists the
        // columns, as in "Jan, Mar".
        if (gridModeOf(s) == GridMode::AllYear)
            return t("Lines 14 to 17 hold values for %1 besides the All 12 Months offer code: the form has no place "
                     "for them beside it. Empty the month values, or the All 12 Months offer code to use the months.")
                .arg(words.join(QStringLiteral(", ")));
        return t("Lines 15 to 17 hold All 12 Months values although line 14 has month codes: the form has no place "
                 "for them beside the months. Empty the All 12 Months values.");
    }
    if (slot >= sectionSlot(0) && slot <= sectionSlot(12)) {
        const QString& code = gridCode(s, 3, slot - sectionSlot(0));
        return monthWord(slot - sectionSlot(0))
            + t(" 'Section 4980H Transition Relief Indicator' must be of any value from '2A' to '2H', for more "
                "details refer instructions.")
            + caseOnly(code, u.isValidSection1(code.trimmed().toUpper()));
    }
    if (slot >= zipSlot(0) && slot <= zipSlot(12))
        return monthWord(slot - zipSlot(0)) + t(" 'ZIP Code' ")
            + fw::usZipProblem(s.grid[3][slot - zipSlot(0)], zipState(s));
    if (slot >= amountWithoutCodeSlot(0) && slot <= amountWithoutCodeSlot(12)) {
        const int m = slot - amountWithoutCodeSlot(0);
        return monthWord(m)
            + t(" month 'Employee Required Contribution' %1 has no offer code for that month: line 15 is filed and "
                "printed only with line 14's code. Enter the month's offer code or empty the amount.")
                  .arg(s.grid[1][m].trimmed());
    }
    if (slot >= contributionSlot(0) && slot <= contributionSlot(12))
        return monthWord(slot - contributionSlot(0))
            + t(" 'Employee Required Contribution' (line 15) is required for offer code %1, for more details refer "
                "instructions.")
                  .arg(codeText(s, slot - contributionSlot(0)));
    if (slot >= noMonthSlot(1) && slot <= noMonthSlot(kWindowRows)) {
        const int row = slot - kNoMonthSlot + 1;
        return fw::rules::noCoveredMonthMessage(t("Employee's Covered Individual %1").arg(formLine(row)),
                                                s.covered[0][row], s.covered[2][row]);
    }
    int field = 0;
    if (const int row = rowOfSlot(slot, &field)) {
        const QString n = formLine(row);
        using fw::rules::TextField;
        switch (field) {
        case 0:
            return fw::rules::textFieldMessage(
                TextField::PersonName, t("Employee's Covered Individual First Name%1").arg(n), s.covered[0][row],
                t("Employee's Covered Individual First Name%1: Must be between 1 and 20 characters.").arg(n));
        case 3:
            return fw::rules::textFieldMessage(
                TextField::PersonName, t("Employee's Covered Individual Last Name%1").arg(n), s.covered[2][row],
                t("Employee's Covered Individual Last Name%1: Must be between 1 and 20 characters.").arg(n));
        case 4:
            return fw::rules::textFieldMessage(
                TextField::MiddleName, t("Employee's Covered Individual Middle Name%1").arg(n), s.covered[1][row],
                t("Employee's Covered Individual Middle Name%1: Must be letters, at most 20 characters.").arg(n));
        case 1:
            return fw::rules::ssnMessage(t("Employee's Covered Individual SSN%1").arg(n), s.covered[3][row],
                           t("Employee's Covered Individual SSN%1: Must be of form XXX-XX-XXXX or XXXXXXXXX and if "
                             "DOB%1 is blank then SSN%1 is must.")
                               .arg(n));
        default:
            // The birth date slot fails for two reasons, and the SSN tells them apart just as in
            // checkPartThree: without an SSN the date itself is wrong, with one the date should
            // not be there.
            if (s.covered[3][row].isEmpty())
                return t("Employee's Covered Individual DOB%1: Must be a real date of the form (YYYY-MM-DD).").arg(n);
            return t("Employee's Covered Individual DOB%1 is not required if SSN%1 is given.").arg(n);
        }
    }
    using fw::rules::TextField;
    using fw::rules::textFieldMessage;
    switch (slot) {
    case 0:
        return textFieldMessage(TextField::PersonName, t("Employee's First Name"), s.first,
                                t("Employee's First Name: Must be between 1 and 20 characters."));
    case kMiddleNameSlot:
        return textFieldMessage(TextField::MiddleName, t("Employee's Middle Name"), s.middle,
                                t("Employee's Middle Name: Must be letters, at most 20 characters."));
    case 2:
        return textFieldMessage(TextField::PersonName, t("Employee's Last Name"), s.last,
                                t("Employee's Last Name: Must be between 1 and 20 characters."));
    case 3:
        return fw::rules::ssnMessage(t("Employee's SSN"), s.ssn,
                       t("Employee's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX."));
    case 4:
        return textFieldMessage(TextField::Street, t("Employee\u2019s Address"), s.street,
                                t("Employee\u2019s Address: Must be between 1 and 30 characters."));
    case 5:
        return textFieldMessage(TextField::City, t("Employee's City"), s.city,
                                t("Employee's City: Must be between 1 and 22 characters."));
    case 6: return t("Employee's State: Please select a State or Province.");
    case 7:
        if (s.notUs)
            return fw::rules::givenFieldMessage(TextField::PostalCode, t("Employee's Postal Code"), s.zip.trimmed(),
                                    t("Employee's Postal Code: Must be at most 10 characters."));
        return fw::rules::usZipMessage(t("Employee's ZIP"), s.zip, s.state);
    case 8: {
        const QString rule = t("Employee's Country: Must be between 1 and 15 characters and it should not have any "
                               "numerics.");
        return s.notUs ? fw::rules::givenFieldMessage(TextField::Country, t("Employee's Country"), s.country, rule)
                       : fw::rules::usCountryMessage(t("Employee's Country"), s.country, rule, true);
    }
    case 9: return t("Employee's Plan Start Month: Must be between from 0 to 12.");
    case kAgeSlot: return t("Employee's Age : Must be between from 1 to 120");
    case kFreeStateSlot:
        return fw::rules::givenFieldMessage(TextField::Province, t("Employee's State"), s.freeState,
                                t("Employee's State: Must be 1 to 17 letters, blanks or dashes, as the file takes it."));
    default: return QString();
    }
}

} // namespace

// Amounts reach the rules as typed text on this path, so amountOk parses them; fields made from a
// stored record are judged by their cents.
Flags validateEmployee(const fw::FormSnapshot& s) { return validateEmployee(employeeFields(s)); }

Flags validateEmployee(const EmployeeFields& s)
{
    // Everything passes until a check says otherwise, so a check has to write false explicitly,
    // and a rule that does not apply needs no code.
    Flags f(kSlots, true);
    const Utils u;
    checkPartOne(s, u, f);
    checkPartTwo(s, u, f);
    checkPartThree(s, f);
    return f;
}

// Asked of every record checked: the flags are bytes, looked through at once.
bool allPass(const Flags& flags) { return std::memchr(flags.constData(), false, size_t(flags.size())) == nullptr; }

QStringList generateErrorStrings(const Flags& flags, const fw::FormSnapshot& s)
{
    return generateErrorStrings(flags, employeeFields(s));
}

// Gives one text per failed slot, in the order of the form rather than of the slot numbers, which
// are scattered. An empty list means that no slot listed here has failed.
QStringList generateErrorStrings(const Flags& flags, const EmployeeFields& s)
{
    QList<int> order = {0, kMiddleNameSlot, 2, 3, 4, 5, 6, kFreeStateSlot, 8, 7, kStartMonthSlot, kAgeSlot};
    QStringList out;
    auto add = [&](int slot) {
        // A slot beyond the end of the flags counts as passed, so a shorter list is read without
        // going out of range.
        if (!flags.value(slot, true))
            out << slotText(slot, s);
    };
    for (int slot : order)
        add(slot);
    bool noCode = true;
    for (int m = 0; m < kColumns; ++m)
        noCode = noCode && !flags.value(codeSlot(m), true);
    if (noCode) {
        out << t("Any of the 12 months or All months 'Offer of Coverage' must have value from '1A' to '1U', for "
                 "more details refer instructions.");
    } else {
        for (int m = 0; m < kColumns; ++m)
            add(codeSlot(m));
    }
    for (int m = 0; m < kColumns; ++m)
        add(amountSlot(m));
    for (int m = 0; m < kColumns; ++m)
        add(contributionSlot(m));
    // Starts at January because checkPartTwo sets this slot for months only; column 0 has a number
    // but stays passing.
    for (int m = 1; m < kColumns; ++m)
        add(amountWithoutCodeSlot(m));
    for (int m = 0; m < kColumns; ++m)
        add(sectionSlot(m));
    for (int m = 0; m < kColumns; ++m)
        add(zipSlot(m));
    add(kOtherColumnsSlot);
    for (int row = 1; row <= kWindowRows; ++row) {
        add(nameSlot(row));
        add(middleNameSlot(row));
        add(lastNameSlot(row));
        add(ssnSlot(row));
        add(dobSlot(row));
        add(noMonthSlot(row));
    }
    return out;
}

// Pairs slots with control names, so that a failed flag can be shown on the window. One control
// may stand under several slots, so a passing slot does not mean that its control has no fault.
const QList<QPair<int, QString>>& colourMap()
{
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const QList<QPair<int, QString>> map = [] {
        QList<QPair<int, QString>> m = {
            {0, QStringLiteral("FName")},   {kMiddleNameSlot, QStringLiteral("MName")},
            {2, QStringLiteral("LName")},   {3, QStringLiteral("SSN")},
            {4, QStringLiteral("Addr")},    {5, QStringLiteral("City")},      {kStatePopUpSlot, QStringLiteral("State")},
            {kFreeStateSlot, QStringLiteral("state_notus_alerec")},           {7, QStringLiteral("ZIP")},
            {8, QStringLiteral("Country")}, {kStartMonthSlot, QStringLiteral("StartMnth")},
            {kAgeSlot, QStringLiteral("EmpAge")},
        };
        for (int c = 0; c < kColumns; ++c) {
            m.append({codeSlot(c), gridField(1, c)});
            m.append({amountSlot(c), gridField(2, c)});
            m.append({contributionSlot(c), gridField(2, c)});
            m.append({amountWithoutCodeSlot(c), gridField(2, c)});
            m.append({sectionSlot(c), gridField(3, c)});
            m.append({zipSlot(c), gridField(4, c)});
        }
        m.append({kOtherColumnsSlot, gridField(1, 0)});

        for (int row = 1; row <= kWindowRows; ++row) {
            m.append({nameSlot(row), coveredText(0, row)});
            m.append({ssnSlot(row), coveredText(3, row)});
            m.append({dobSlot(row), coveredText(4, row)});
            m.append({lastNameSlot(row), coveredText(2, row)});
            m.append({middleNameSlot(row), coveredText(1, row)});
            // A row without a tick has no single box at fault; its All 12 Months box stands for
            // the whole row.
            m.append({noMonthSlot(row), coveredBox(0, row)});
        }
        return m;
    }();
    return map;
}

} // namespace ale
