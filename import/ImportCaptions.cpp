#include "import/ImportCaptions.h"

namespace fw::import {

People peopleOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::GenEmployee:
        return {QStringLiteral("recipient"), QStringLiteral("recipients"), QStringLiteral("Recipient"),
                QStringLiteral("Recipients"), QStringLiteral("a recipient")};
    case ImportKind::GenEmployer:
    case ImportKind::AleEmployer:
        return {QStringLiteral("employer"), QStringLiteral("employers"), QStringLiteral("Employer"),
                QStringLiteral("Employers"), QStringLiteral("an employer")};
    case ImportKind::AleEmployee:
        break;
    }
    return {QStringLiteral("employee"), QStringLiteral("employees"), QStringLiteral("Employee"),
            QStringLiteral("Employees"), QStringLiteral("an employee")};
}

const QStringList& monthWords()
{
    static const QStringList words = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                      QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                      QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                      QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return words;
}

namespace {

// The eighteen captions of covered individual k.
void appendCovered(QStringList& list, int k)
{
    const QString n = QString::number(k);
    list << QStringLiteral("First Name of CoveredIndividual") + n << QStringLiteral("Middle Name of CoveredIndividual") + n
         << QStringLiteral("Last Name of CoveredIndividual") + n << QStringLiteral("SSN") + n
         << QStringLiteral("DOB") + n << QStringLiteral("Covered All 12M") + n;
    for (const QString& m : monthWords())
        list << m.toUpper() + n;
}

QStringList genEmployer()
{
    return {QStringLiteral("Employer's Name"),
            QStringLiteral("Employer identification number(EIN)"),
            QStringLiteral("Street address (including room or suite no.)"),
            QStringLiteral("City or town"),
            QStringLiteral("State or province"),
            QStringLiteral("ZIP or foreign postal code"),
            QStringLiteral("Contact telephone number"),
            QStringLiteral("First Name of person to contact"),
            QStringLiteral("Middle Name of person to contact"),
            QStringLiteral("Last Name of person to contact"),
            QStringLiteral("Name"),
            QStringLiteral("Employer identification number(EIN)."),
            QStringLiteral("Contact telephone number."),
            QStringLiteral("Street address (including room or suite no.)."),
            QStringLiteral("City or town."),
            QStringLiteral("State or province."),
            QStringLiteral("ZIP or foreign postal code."),
            QStringLiteral("8a.Country"),
            QStringLiteral("Country"),
            QStringLiteral("Address not in U.S. - Checkbox")};
}

QStringList aleEmployer()
{
    QStringList l = {QStringLiteral("1.Name of ALE Member (Employer)"),
                     QStringLiteral("2.Employer identification number (EIN)"),
                     QStringLiteral("3.Street address (including room or suite no.)"),
                     QStringLiteral("4.City or town"),
                     QStringLiteral("5.State or province"),
                     QStringLiteral("6a.ZIP or foreign postal code"),
                     QStringLiteral("8.Contact telephone number"),
                     QStringLiteral("7a.First Name of person to contact"),
                     QStringLiteral("7b.Last Name of person to contact"),
                     QStringLiteral("Designated Government Entity, check if yes"),
                     QStringLiteral("9.Name of Designated Government Entity(only if applicable)"),
                     QStringLiteral("10.Employer identification number (EIN)"),
                     QStringLiteral("11.Street address (including room or suite no.)"),
                     QStringLiteral("12.City or town"),
                     QStringLiteral("13.State or province"),
                     QStringLiteral("14b.ZIP or foreign postal code"),
                     QStringLiteral("15a.First Name of person to contact"),
                     QStringLiteral("15b.Last Name of person to contact"),
                     QStringLiteral("16.Contact telephone number"),
                     QStringLiteral("19.Authoritative Transmittal for ALE Member, check if yes"),
                     QStringLiteral("20.Total number of Forms 1095-C filed by and/or on behalf of ALE Member"),
                     QStringLiteral("Is ALE Member a member of an Aggregated ALE Group?, check If yes"),
                     QStringLiteral("If No"),
                     QStringLiteral("Qualifying Offer Method"),
                     QStringLiteral("98% Offer Method")};
    QStringList columns = {QStringLiteral("All 12 Months")};
    columns += monthWords();
    for (const QString& c : columns) {
        l << QStringLiteral("Essential Coverage Offer %1 If Yes").arg(c);
        if (c == QLatin1String("May"))
            l << QStringLiteral("Essential Coverage OfferMay  If No"); // as the saved files have it
        else
            l << QStringLiteral("Essential Coverage Offer %1 If No").arg(c);
        l << QStringLiteral("Full Time Employee Count %1").arg(c) << QStringLiteral("Total Employee Count %1").arg(c)
          << QStringLiteral("Aggregated Group %1").arg(c);
    }
    for (int k = 1; k <= 30; ++k)
        l << QStringLiteral("Name%1").arg(k) << QStringLiteral("EIN%1").arg(k);
    l << QStringLiteral("6b.Country") << QStringLiteral("14a.Country") << QStringLiteral("Address not in U.S. -Checkbox");
    return l;
}

QStringList genEmployee()
{
    QStringList l = {QStringLiteral("First Name of responsible individual"),
                     QStringLiteral("Middle Name of responsible individual"),
                     QStringLiteral("Last Name of responsible individual"),
                     QStringLiteral("Street address (including apartment no.)"),
                     QStringLiteral("City or town"),
                     QStringLiteral("State or province"),
                     QStringLiteral("ZIP or foreign postal code"),
                     QStringLiteral("Social security number(SSN or other TIN)"),
                     QStringLiteral("Date of birth(If SSN or other TIN is not available)"),
                     QStringLiteral("Enter letter identifying Origin of the Health Coverage.."),
                     QStringLiteral("Employer self-insured group health plan coverage")};
    for (int k = 1; k <= 18; ++k)
        appendCovered(l, k);
    l << QStringLiteral("7a.Country") << QStringLiteral("Address not in U.S. -Checkbox");
    return l;
}

QStringList aleEmployee()
{
    QStringList l = {QStringLiteral("First Name of employee"),
                     QStringLiteral("Middle Name of employee (Initial)"),
                     QStringLiteral("Last Name of employee"),
                     QStringLiteral("Street address (including apartment no.)"),
                     QStringLiteral("City or town"),
                     QStringLiteral("State or province"),
                     QStringLiteral("ZIP or foreign postal code"),
                     QStringLiteral("Social security number (SSN)"),
                     QStringLiteral("Plan Start Month(Enter 2-digit number):"),
                     QStringLiteral("Employee Age"),
                     QStringLiteral("Offer of Coverage ALL 12M"),
                     QStringLiteral("Employee Required Contribution 12M"),
                     QStringLiteral("Section 4980H Safe Harbor and Other Relief ALL12M"),
                     QStringLiteral("ALLZIP")};
    for (const QString& m : monthWords())
        l << QStringLiteral("Offer of Coverage ") + m << QStringLiteral("Employee Required Contribution ") + m
          << QStringLiteral("Section 4980H Safe Harbor and Other Relief ") + m << m.toUpper() + QStringLiteral("ZIP");
    l << QStringLiteral("Is Employee Provided Self Insured Coverage");
    for (int k = 1; k <= 13; ++k)
        appendCovered(l, k);
    l << QStringLiteral("6a.Country") << QStringLiteral("Address not in U.S. -Checkbox");
    // Individuals 14 to 18 came later: after the others, so that the column
    // choices a company file remembers keep their places.
    for (int k = 14; k <= 18; ++k)
        appendCovered(l, k);
    return l;
}

} // namespace

const QStringList& captions(ImportKind kind)
{
    static const QStringList lists[4] = {genEmployer(), aleEmployer(), genEmployee(), aleEmployee()};
    return lists[int(kind)];
}

QList<int> payrollPreset(ImportKind kind)
{
    if (kind == ImportKind::GenEmployer || kind == ImportKind::AleEmployer)
        return {0, 1, 2, 3, 4, 5, 6};
    return {0, 2, 3, 4, 5, 6, 7};
}

QString requiredCaption(ImportKind kind)
{
    return captions(kind).first();
}

bool addAllAppends(ImportKind kind)
{
    return kind == ImportKind::GenEmployee || kind == ImportKind::AleEmployee;
}

} // namespace fw::import
