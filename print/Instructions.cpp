/*
 * Holds the printed explanations of two tax statements, the 1095-C and the 1095-B, as constant
 * tables and serves them as lists of paragraphs. paragraphs() picks one of two lists that load()
 * has copied from the tables Ale and Gen, turning each UTF-8 literal into a QString and carrying
 * its heading and page flags along unchanged. The order of a table is the order of reading;
 * nothing here wraps or measures the text, so layout is left to the caller. The lists are made on
 * the first call and then shared through a const reference.
 */
#include "print/Instructions.h"

namespace Instructions {
namespace {

// One table entry, in the same member order as Paragraph but with a bare pointer to a literal in
// place of a QString. That keeps the tables constant data with nothing to allocate at startup; the
// conversion waits until load() runs. Entries are filled by position, so moving a member here
// changes the meaning of both tables.
struct Text {
    // True for a title, false for the body text under it. A title is an entry of its own, tied to
    // its body only by standing directly before it in the table.
    bool heading;
    // UTF-8 from a string literal, so the pointer stays valid for the whole run and nobody frees
    // it. Line breaks in the source don't reach the text: adjacent literals are joined as they
    // stand, so a piece that is continued carries its own space at the end, as in "50 or "
    // followed by "more full-time".
    const char* text;
    bool newPage = false;
};

const Text Ale[] = {
    {true, "What this statement is"},
    {false,
     "Your employer sends you this statement because it is an applicable large employer (it had, on average, 50 or "
     "more full-time employees, counting full-time equivalents, in the previous year). It says which health "
     "coverage your employer offered you for each month of 2025 and, if the employer's plan is self-insured, who "
     "was covered by it. Keep it with your tax records; you do not attach it to your tax return. It helps you tell "
     "whether you can claim the premium tax credit for coverage bought through the Health Insurance Marketplace: "
     "for a month in which your employer offered you affordable coverage of minimum value, you generally cannot."},
    {true, "Part I: Employee and Employer"},
    {false, "Lines 1 to 6 name you, your social security number (SSN) and your address. For your protection only "
            "the last four digits of your SSN may be shown."},
    {false, "Lines 7 to 13 name your employer, its employer identification number (EIN) and its address. Line 10 "
            "is the telephone number of the person to call with any question about this statement."},
    {false, "Plan Start Month gives the month (01 to 12) in which your employer's plan year begins; it may be "
            "blank."},
    {false, "Employee's Age on January 1 is shown only when your employer offered you an individual coverage "
            "health reimbursement arrangement (ICHRA)."},
    {true, "Part II: Employee Offer of Coverage"},
    {false, "Line 14 shows, for each month, the code of the coverage your employer offered you, your spouse and "
            "your dependents. When the same code applies to every month it may appear once, in the column \"All "
            "12 Months\". The codes are explained on the next page of these instructions."},
    {false, "Line 15 shows, for each month, the amount you would have paid each month for the lowest-cost "
            "self-only coverage of minimum value your employer offered you (or, for an ICHRA, the amount that "
            "decides whether it is affordable). It is completed only for codes 1B, 1C, 1D, 1E, 1J, 1K, 1L, 1M, "
            "1N, 1O, 1P, 1Q, 1T and 1U. It is not the amount you paid if you chose other coverage."},
    {false, "Line 16 shows, for each month, a code that tells why your employer owes no payment for you under the "
            "employer shared responsibility rules, or that you were enrolled in its coverage. A blank box means "
            "no code applies. The codes are explained on the next page of these instructions."},
    {false, "Line 17 shows the ZIP code your employer used to decide whether an ICHRA offered to you was "
            "affordable: your home ZIP code or that of your main place of work."},
    {true, "Line 14 codes: the offer of coverage", true},
    {false, "Minimum essential coverage (MEC) is coverage that meets the law's basic requirement. Minimum value "
            "(MV) means the plan pays at least 60% of the total cost of covered benefits. An offer is affordable "
            "when your share for self-only coverage stays under the limit the law sets each year."},
    {false, "1A  Qualifying offer: MEC providing MV offered to you at a cost for self-only coverage of no more than "
            "the affordability limit figured from the federal poverty line, and at least MEC offered to your spouse "
            "and dependents."},
    {false, "1B  MEC providing MV offered to you only."},
    {false, "1C  MEC providing MV offered to you, and at least MEC offered to your dependents but not to your "
            "spouse."},
    {false, "1D  MEC providing MV offered to you, and at least MEC offered to your spouse but not to your "
            "dependents."},
    {false, "1E  MEC providing MV offered to you, and at least MEC offered to your spouse and dependents."},
    {false, "1F  MEC not providing MV offered to you, or to you and your spouse or dependents, or to you, your "
            "spouse and dependents."},
    {false, "1G  You were not a full-time employee (or not an employee) for any month of the year, and you were "
            "enrolled in self-insured coverage for one or more months."},
    {false, "1H  No offer of coverage: you were not offered any health coverage, or were offered coverage that is "
            "not MEC."},
    {false, "1I  Reserved."},
    {false, "1J  MEC providing MV offered to you, at least MEC offered to your spouse on a condition (for example, "
            "that the spouse has no other coverage), and no offer to your dependents."},
    {false, "1K  MEC providing MV offered to you, at least MEC offered to your dependents, and at least MEC "
            "offered to your spouse on a condition."},
    {false, "1L  ICHRA offered to you only, its affordability figured from the ZIP code of your home."},
    {false, "1M  ICHRA offered to you and your dependents (not your spouse), affordability figured from the ZIP "
            "code of your home."},
    {false, "1N  ICHRA offered to you, your spouse and dependents, affordability figured from the ZIP code of your "
            "home."},
    {false, "1O  ICHRA offered to you only, affordability figured from the ZIP code of your main place of work."},
    {false, "1P  ICHRA offered to you and your dependents (not your spouse), affordability figured from the ZIP "
            "code of your main place of work."},
    {false, "1Q  ICHRA offered to you, your spouse and dependents, affordability figured from the ZIP code of "
            "your main place of work."},
    {false, "1R  ICHRA that is not affordable offered to you, or to you and your spouse or dependents, or to you, "
            "your spouse and dependents."},
    {false, "1S  ICHRA offered to an individual who was not a full-time employee."},
    {false, "1T  ICHRA offered to you and your spouse (not your dependents), affordability figured from the ZIP "
            "code of your home."},
    {false, "1U  ICHRA offered to you and your spouse (not your dependents), affordability figured from the ZIP "
            "code of your main place of work."},
    {true, "Line 16 codes: relief and safe harbors"},
    {false, "2A  You were not employed on any day of the month."},
    {false, "2B  You were not a full-time employee for the month, or your coverage ended before the end of the "
            "month because your employment ended."},
    {false, "2C  You were enrolled in the coverage offered for each day of the month."},
    {false, "2D  You were in a limited non-assessment period for the month (for example, a waiting period or a "
            "first measurement period of a new employee)."},
    {false, "2E  Your employer contributed to a multiemployer plan for you under the interim relief for such "
            "plans."},
    {false, "2F  Your employer used the Form W-2 safe harbor to decide that the coverage was affordable for you."},
    {false, "2G  Your employer used the federal poverty line safe harbor to decide that the coverage was "
            "affordable for you."},
    {false, "2H  Your employer used the rate of pay safe harbor to decide that the coverage was affordable for "
            "you."},
    {false, "2I  Reserved."},
    {true, "Part III: Covered Individuals"},
    {false, "When your employer's plan is self-insured, the box at the top of Part III is checked and lines 18 on "
            "list each person covered under the plan: (a) the name, (b) the SSN or other taxpayer identification "
            "number, (c) the date of birth when no SSN is given, (d) a check when covered for at least one day of "
            "every month of the year, or (e) a check for each month covered for at least one day. A sheet that "
            "continues Part III names you again at its top."},
    {true, "Where to learn more"},
    {false, "The Internal Revenue Service explains this form and its codes at www.irs.gov/Form1095C and the "
            "premium tax credit at www.irs.gov/aca. The Health Insurance Marketplace answers at "
            "www.healthcare.gov. If anything on this statement is wrong, call the number on line 10."},
};

const Text Gen[] = {
    {true, "What this statement is"},
    {false,
     "You receive this statement because you, or you and members of your family, had health coverage during 2025 "
     "that counts as minimum essential coverage, the basic coverage the law requires. It comes from the insurer, "
     "government agency or employer that provided the coverage. Keep it with your tax records; you do not attach "
     "it to your tax return. It shows the months in which you and the people listed were covered, which may matter "
     "for the premium tax credit and for any state rule that requires coverage."},
    {true, "Part I: Responsible Individual"},
    {false, "Lines 1 to 7 name the responsible individual, the person in whose name the coverage was held (the "
            "policy holder, the employee, or the parent or guardian), with the social security number (SSN) or "
            "other taxpayer identification number, or the date of birth when no number is given, and the "
            "address. For your protection only the last four digits of a number may be shown."},
    {false, "Line 8 shows the letter of the origin of the coverage (the codes are listed below). Line 9 is "
            "reserved and left blank."},
    {true, "Line 8 codes: origin of the coverage"},
    {false, "A  Small Business Health Options Program (SHOP): coverage an employer bought through the "
            "Marketplace for small businesses."},
    {false, "B  Employer-sponsored coverage: a group health plan of an employer, including coverage for a former "
            "employee."},
    {false, "C  Government-sponsored program: for example Medicaid, the Children's Health Insurance Program "
            "(CHIP), Medicare, TRICARE or coverage for veterans."},
    {false, "D  Individual market insurance: a policy you bought yourself directly from an insurer, not through "
            "the Marketplace."},
    {false, "E  Multiemployer plan: coverage under a plan to which more than one employer contributes under a "
            "collective bargaining agreement."},
    {false, "F  Other designated minimum essential coverage: another kind of coverage the law treats as "
            "minimum essential coverage."},
    {false, "G  Individual coverage health reimbursement arrangement (ICHRA): an arrangement through which an "
            "employer repaid premiums of individual coverage."},
    {true, "Part II: Employer-Sponsored Coverage"},
    {false, "Lines 10 to 15 name the employer that sponsored the coverage, its employer identification number "
            "(EIN) and address, when the coverage came through an insured employer plan. They are blank for "
            "other coverage."},
    {true, "Part III: Issuer or Other Coverage Provider"},
    {false, "Lines 16 to 22 name the issuer of the policy or the other provider of the coverage, its EIN, its "
            "address and, on line 18, a telephone number to call with questions about this statement."},
    {true, "Part IV: Covered Individuals"},
    {false, "Lines 23 to 28 (and lines 29 to 40 on the continuation page) list each person covered: (a) the name, "
            "(b) the SSN or other taxpayer identification number, (c) the date of birth when no number is given, "
            "(d) a check when covered for at least one day of every month of the year, or (e) a check for each "
            "month covered for at least one day."},
    {true, "Where to learn more"},
    {false, "The Internal Revenue Service explains this form at www.irs.gov/Form1095B and health coverage and "
            "taxes at www.irs.gov/aca. If anything on this statement is wrong, contact the provider named in Part "
            "III at the number on line 18."},
};

// Takes the table by reference to an array, so N is deduced from the initializer and an entry can
// be added or removed with no count to keep up to date. A plain pointer would lose the length, and
// the range-based loop below would not compile.
template <size_t N>
QList<Paragraph> load(const Text (&texts)[N])
{
    QList<Paragraph> out;
    for (const Text& t : texts)
        out.append({t.heading, QString::fromUtf8(t.text), t.newPage});
    return out;
}

} // namespace

// The reference stays good until static objects are destroyed at exit, so a caller may hold it
// instead of copying the list. Neither list is empty, since both tables have entries.
const QList<Paragraph>& paragraphs(bool ale)
{
    // A static local is initialized when control first passes here, and C++ makes that happen once
    // even if several threads arrive together. Both lists are built on that first call, whichever
    // form is asked for, because the two declarations stand before the choice.
    static const QList<Paragraph> ale1095 = load(Ale);
    static const QList<Paragraph> gen1095 = load(Gen);
    // Both operands are lvalues of the same type, so the conditional yields a reference to a
    // static list and not a temporary copy that would die with the call.
    return ale ? ale1095 : gen1095;
}

} // namespace Instructions
