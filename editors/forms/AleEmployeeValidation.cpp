#include "editors/forms/AleEmployeeValidation.h"

#include "editors/forms/AleEmployeeForm.h"
#include "records/Utils.h"

namespace ale {

namespace {

constexpr int kAgeSlot = 10;
constexpr int kStartMonthSlot = 9;
constexpr int kFreeStateSlot = 94;

int codeSlot(int m) { return 11 + m; }
int amountSlot(int m) { return 24 + m; }
int sectionSlot(int m) { return 37 + m; }
int zipSlot(int m) { return 95 + m; }
int nameSlot(int row) { return 47 + 3 * row; }
int ssnSlot(int row) { return 48 + 3 * row; }
int dobSlot(int row) { return 49 + 3 * row; }
int lastNameSlot(int row) { return 107 + row; }
// Covered rows carry form line numbers 18..30 in the texts.
QString formLine(int row) { return QString::number(17 + row); }

QString t(const char* s) { return QString::fromUtf8(s); }

void checkPartOne(const fw::FormSnapshot& s, const Utils& u, Flags& f)
{
    const QString first = s.text(QStringLiteral("FName"));
    const QString middle = s.text(QStringLiteral("MName"));
    const QString last = s.text(QStringLiteral("LName"));
    f[0] = u.IsValidEmprName(first, 1, 17);
    if (!(first.isEmpty() && middle.isEmpty() && last.isEmpty())) {
        f[2] = u.IsValidEmprName(last, 1, 17);
        f[3] = u.isValidTaxID1(s.text(QStringLiteral("SSN")));
    }
    f[4] = u.isValidAddress(s.text(QStringLiteral("Addr")), 1, 30);
    f[5] = u.isValidCity(s.text(QStringLiteral("City")), 1, 25);
    if (s.tick(QStringLiteral("checkbox_alerec_notus")))
        f[kFreeStateSlot] = u.isValidAddress_notus(s.text(QStringLiteral("state_notus_alerec")), 1, 25);
    else
        f[kStatePopUpSlot] = s.text(QStringLiteral("State")) != QLatin1String("None");
    f[7] = u.isValidZip(s.text(QStringLiteral("ZIP")));
    const QString country = s.text(QStringLiteral("Country"));
    f[8] = u.isValidLength(country, 1, 15) && u.isValidCountry(country);
    const QString start = s.text(QStringLiteral("StartMnth"));
    if (!start.isEmpty())
        f[kStartMonthSlot] = u.isValidMonth(u.stringToPositiveforstartmonth(start));
}

void checkPartTwo(const fw::FormSnapshot& s, const Utils& u, Flags& f)
{
    switch (gridModeOf(s)) {
    case GridMode::Open:
        for (int m = 0; m < kColumns; ++m)
            f[codeSlot(m)] = false;
        break;
    case GridMode::AllYear: {
        f[codeSlot(0)] = u.isValidCoverage(s.text(gridField(1, 0)));
        f[amountSlot(0)] = u.isValidEmpShare_23(s.text(gridField(2, 0)));
        f[sectionSlot(0)] = u.isValidSection1(s.text(gridField(3, 0)));
        const QString zip = s.text(gridField(4, 0));
        if (!zip.isEmpty())
            f[zipSlot(0)] = u.isValidZip(zip);
        break;
    }
    case GridMode::ByMonth:
        for (int m = 1; m < kColumns; ++m) {
            const QString code = s.text(gridField(1, m));
            const QString amount = s.text(gridField(2, m));
            const QString section = s.text(gridField(3, m));
            const QString zip = s.text(gridField(4, m));
            if (!code.isEmpty())
                f[codeSlot(m)] = u.isValidCoverage(code);
            if (!section.isEmpty())
                f[sectionSlot(m)] = u.isValidSection1(section);
            if (!zip.isEmpty())
                f[zipSlot(m)] = u.isValidZip(zip);
            if (!amount.isEmpty())
                f[amountSlot(m)] = u.isValidEmpShare_23(amount);
        }
        break;
    }
}

void checkPartThree(const fw::FormSnapshot& s, const Utils& u, Flags& f)
{
    for (int row = 1; row <= kFormRows; ++row) {
        const QString name = s.text(coveredText(0, row));
        const QString ssn = s.text(coveredText(3, row));
        const QString dob = s.text(coveredText(4, row));
        if (name.isEmpty() && ssn.isEmpty() && dob.isEmpty())
            continue;
        // A row in use needs a first name and exactly one of SSN and birth date.
        f[nameSlot(row)] = !name.isEmpty() && u.isValidLength(name, 1, 20);
        if (!ssn.isEmpty())
            f[ssnSlot(row)] = u.isValidTaxID1(ssn);
        else if (dob.isEmpty())
            f[ssnSlot(row)] = false;
        if (!dob.isEmpty())
            f[dobSlot(row)] = ssn.isEmpty() && u.isValidDateFormat(dob);
    }
}

QString slotText(int slot, const fw::FormSnapshot& s)
{
    if (slot >= codeSlot(0) && slot <= codeSlot(12))
        return monthWord(slot - codeSlot(0))
            + t(" 'Offer of Coverage' must be of any value from '1A' to '1U', for more details refer instructions.");
    if (slot >= amountSlot(0) && slot <= amountSlot(12))
        return monthWord(slot - amountSlot(0))
            + t(" month 'Employee Required Contribution' should be less than or equal to $3500, for more details "
                "refer instructions.");
    if (slot >= sectionSlot(0) && slot <= sectionSlot(12))
        return monthWord(slot - sectionSlot(0))
            + t(" 'Section 4980H Transition Relief Indicator' must be of any value from '2A' to '2H', for more "
                "details refer instructions.");
    if (slot >= zipSlot(0) && slot <= zipSlot(12))
        return monthWord(slot - zipSlot(0))
            + t(" 'ZIP Code' must be of form XXXXX or XXXXX-XXXX, for more details refer instructions.");
    if (slot >= nameSlot(1) && slot <= dobSlot(kFormRows)) {
        const int row = (slot - 47) / 3;
        const QString n = formLine(row);
        if (slot == nameSlot(row))
            return t("Employee's Covered Individual First Name%1: Must be between 1 and 20 characters.").arg(n);
        if (slot == ssnSlot(row))
            return t("Employee's Covered Individual SSN%1: Must be of form XXX-XX-XXXX or XXXXXXXXX and if DOB%1 "
                     "is blank then SSN%1 is must.")
                .arg(n);
        if (s.text(coveredText(3, row)).isEmpty())
            return t("Employee's Covered Individual DOB%1: Invalid format. Format must be (YYYY-MM-DD).").arg(n);
        return t("Employee's Covered Individual DOB%1 is not required if SSN%1 is given.").arg(n);
    }
    if (slot >= lastNameSlot(1) && slot <= lastNameSlot(kFormRows))
        return t("Employee's Covered Individual Last Name%1: Must be between 1 and 20 characters.")
            .arg(formLine(slot - 107));
    switch (slot) {
    case 0: return t("Employee's First Name: Must be between 1 and 17 characters.");
    case 2: return t("Employee's Last Name: Must be between 1 and 17 characters.");
    case 3: return t("Employee's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX.");
    case 4: return t("Employee\u2019s Address: Must be between 1 and 30 characters.");
    case 5: return t("Employee's City: Must be between 1 and 25 characters.");
    case 6: return t("Employee's State: Please select a State or Province.");
    case 7: return t("Employee's ZIP: Must be of form XXXXX or XXXXX-XXXX.");
    case 8: return t("Employee's Country: Must be between 1 and 15 characters and it should not have any numerics.");
    case 9: return t("Employee's Plan Start Month: Must be between from 0 to 12.");
    case kAgeSlot: return t("Employee's Age : Must be between from 0 to 120");
    case kFreeStateSlot: return t("Employee's State: Must be between 1 and 25 characters.");
    default: return QString();
    }
}

} // namespace

Flags validateEmployee(const fw::FormSnapshot& s)
{
    Flags f(kSlots, true);
    const Utils u;
    checkPartOne(s, u, f);
    checkPartTwo(s, u, f);
    checkPartThree(s, u, f);
    return f;
}

bool allPass(const Flags& flags) { return !flags.contains(false); }

QStringList generateErrorStrings(const Flags& flags, const fw::FormSnapshot& s)
{
    QList<int> order = {0, 2, 3, 4, 5, 6, kFreeStateSlot, 8, 7, kStartMonthSlot, kAgeSlot};
    QStringList out;
    auto add = [&](int slot) {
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
        add(sectionSlot(m));
    for (int m = 0; m < kColumns; ++m)
        add(zipSlot(m));
    for (int row = 1; row <= kFormRows; ++row) {
        add(nameSlot(row));
        add(lastNameSlot(row));
        add(ssnSlot(row));
        add(dobSlot(row));
    }
    return out;
}

const QList<QPair<int, QString>>& colourMap()
{
    static const QList<QPair<int, QString>> map = [] {
        QList<QPair<int, QString>> m = {
            {0, QStringLiteral("FName")},   {2, QStringLiteral("LName")},     {3, QStringLiteral("SSN")},
            {4, QStringLiteral("Addr")},    {5, QStringLiteral("City")},      {kStatePopUpSlot, QStringLiteral("State")},
            {kFreeStateSlot, QStringLiteral("state_notus_alerec")},           {7, QStringLiteral("ZIP")},
            {8, QStringLiteral("Country")}, {kStartMonthSlot, QStringLiteral("StartMnth")},
        };
        for (int c = 0; c < kColumns; ++c) {
            m.append({codeSlot(c), gridField(1, c)});
            m.append({amountSlot(c), gridField(2, c)});
            m.append({sectionSlot(c), gridField(3, c)});
            m.append({zipSlot(c), gridField(4, c)});
        }
        for (int row = 1; row <= kFormRows; ++row) {
            m.append({nameSlot(row), coveredText(0, row)});
            m.append({ssnSlot(row), coveredText(3, row)});
            m.append({dobSlot(row), coveredText(4, row)});
            m.append({lastNameSlot(row), coveredText(2, row)});
        }
        return m;
    }();
    return map;
}

} // namespace ale
