#pragma once
// Records of the shapes real files hold, for the benchmarks: people with
// names and addresses of the lengths offices type, 1095-B recipients with one
// to six covered individuals (the responsible individual first, then spouse
// and children, a young child by birth date only), and 1095-C employees
// offered coverage for the whole year or from a month of hire, with the rows
// of Part III where the plan is self-insured. Record i is the same in every
// run; its shape is drawn from i by a fixed mix, so a file of N records
// holds the same mix of shapes at every N.
//
// The passing records are ones the form's rules accept; failingRecipient /
// failingEmployee make one fail as a file kept from an older program may
// (a digit in the first name, and a birth date beside each covered
// individual's SSN), each failing rule with a message of its own.

#include "records/CompanyALEInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>

namespace bench::shape {

// A well-mixed number from i and a salt (splitmix64's finaliser): the
// shapes of record i do not follow its neighbours'.
inline std::uint64_t mix(std::uint64_t i, std::uint64_t salt)
{
    std::uint64_t z = i * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

template <size_t N>
const char* pick(const char* const (&list)[N], int i, int salt)
{
    return list[mix(std::uint64_t(i), std::uint64_t(salt)) % N];
}

inline const char* const kFirst[] = {
    "James", "Mary", "Robert", "Patricia", "Michael", "Jennifer", "William", "Elizabeth", "David", "Guadalupe",
    "Christopher", "Jessica", "Daniel", "Margaret", "Matthew", "Stephanie", "Anthony", "Katherine", "Alexander",
    "Ana", "Jo", "Nguyen", "Maximiliano", "Francesca", "Li", "Bartholomew", "Evangeline", "Ty", "Oluwaseun",
    "Jacqueline", "Kenneth", "Dolores"};
inline const char* const kLast[] = {
    "Smith", "Johnson", "Williams", "Brown", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez", "Hernandez",
    "Lopez", "Gonzalez", "Wilson", "Anderson", "Thompson", "Moore", "Jackson", "Washington", "Nguyen", "Kowalczyk",
    "Vanderschoot-Okonkwo", "Fitzgerald", "Ng", "Castellanos-Rivera", "Abernathy", "Schwarzenegger", "Lee",
    "Christodoulopoulos", "Patel", "Mc Allister", "Oyelaran", "Keller"};
inline const char* const kMiddle[] = {"", "", "", "A", "J", "Marie", "Lynn", "R", "Alexander", "Q", "Elizabeth", ""};
inline const char* const kStreetName[] = {
    "Main", "Oak", "Meadowbrook", "Old Farm", "Martin Luther King Jr", "Elm", "Cedar Hollow", "Washington",
    "Saint Andrews", "Lakeview", "Industrial", "Pine Ridge", "Broad", "Rio Grande", "Chestnut Hill", "Park"};
inline const char* const kStreetKind[] = {"Street", "Avenue", "Drive", "Road", "Boulevard", "Lane", "Court",
                                          "Parkway", "Way", "Circle"};
inline const char* const kUnit[] = {"", "", "", "", "Apt 12", "Suite 400", "Unit 3B", "Apt 2107"};

// FW_BENCH_LONG_SHAPE set: every bench runs on the long shape instead, the
// dearest that real files hold in number: first and last names of 20
// letters, six covered individuals in every household and Part III on
// every 1095-C.
inline bool longShape()
{
    static const bool on = qEnvironmentVariableIsSet("FW_BENCH_LONG_SHAPE");
    return on;
}

// A name of the list made 20 letters long (in the long shape only).
inline QString nameOf(const char* listed, int i)
{
    QString s = QString::fromLatin1(listed);
    if (!longShape())
        return s;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    for (int k = 0; s.size() < 20; ++k)
        s += QLatin1Char(char('a' + (i + k * 7) % 26));
    return s.left(20);
}

struct Place {
    const char* city;
    const char* state;
    const char* zip;
};
inline const Place kPlaces[] = {
    {"Columbus", "Ohio-OH", "43215"},
    {"San Antonio", "Texas-TX", "78205-1234"},
    {"Springfield", "Illinois-IL", "62701"},
    {"Worcester", "Massachusetts-MA", "01608"},
    {"Albuquerque", "New Mexico-NM", "87102"},
    {"Philadelphia", "Pennsylvania-PA", "19103"},
    {"Kansas City", "Missouri-MO", "64106"},
    {"Saint Petersburg", "Florida-FL", "33701"},
    {"Winston Salem", "North Carolina-NC", "27101"},
    {"Salt Lake City", "Utah-UT", "84111"},
    {"Rancho Cucamonga", "California-CA", "91730"},
    {"Fort Wayne", "Indiana-IN", "46802"},
};

// A taxpayer number a person can hold, the i-th of area `area` (no 000,
// 666 or 9xx area, middle digits never 00, last four never 0000).
inline QString ssnOf(int area, int i)
{
    return QStringLiteral("%1-%2-%3")
        .arg(area, 3, 10, QLatin1Char('0'))
        .arg(10 + i / 9999 % 90, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 9999, 4, 10, QLatin1Char('0'));
}

struct Person {
    QString first, middle, last, street, city, state, zip;
};

inline Person person(int i)
{
    Person p;
    p.first = nameOf(pick(kFirst, i, 1), i);
    p.middle = QLatin1String(pick(kMiddle, i, 2));
    p.last = nameOf(pick(kLast, i, 3), i + 1);
    QString street = QStringLiteral("%1 %2 %3").arg(1 + mix(i, 4) % 9899).arg(QLatin1String(pick(kStreetName, i, 5)),
                                                                                 QLatin1String(pick(kStreetKind, i, 6)));
    const QString unit = QLatin1String(pick(kUnit, i, 7));
    if (!unit.isEmpty())
        street += QLatin1Char(' ') + unit;
    p.street = street;
    const Place& place = kPlaces[mix(i, 8) % (sizeof kPlaces / sizeof kPlaces[0])];
    p.city = QLatin1String(place.city);
    p.state = QLatin1String(place.state);
    p.zip = QLatin1String(place.zip);
    return p;
}

// How many individuals a recipient's coverage names: one to six, most one
// to four, as households are.
inline int coveredCount(int i)
{
    if (longShape())
        return 6;
    static const int kMix[20] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6};
    return kMix[mix(i, 9) % 20];
}

// Covered individual k (1-based) of a household: k = 1 is the person the
// form is for, k = 2 a spouse, the others children; the youngest child of a
// large household is given by birth date alone. Months: the whole year for
// most, else from a month of the year on.
template <class R>
void setCovered(R& r, int i, int k, const Person& p, const QString& ownSsn)
{
    const QString n = QString::number(k);
    const bool self = k == 1;
    r.setFieldValue(QStringLiteral("CName") + n, self ? p.first : nameOf(pick(kFirst, i * 7 + k, 11), i + k));
    r.setFieldValue(QStringLiteral("CMName") + n, self ? p.middle : QString::fromLatin1(pick(kMiddle, i * 7 + k, 12)));
    r.setFieldValue(QStringLiteral("CLName") + n, p.last);
    const bool byBirthDate = k >= 4 && k == coveredCount(i);
    if (byBirthDate) {
        r.setFieldValue(QStringLiteral("DOB") + n,
                        QStringLiteral("20%1-%2-%3")
                            .arg(10 + mix(i, 13) % 14, 2, 10, QLatin1Char('0'))
                            .arg(1 + mix(i, 14) % 12, 2, 10, QLatin1Char('0'))
                            .arg(1 + mix(i, 15) % 28, 2, 10, QLatin1Char('0')));
    } else {
        r.setFieldValue(QStringLiteral("SSN") + n, self ? ownSsn : ssnOf(400 + k, i));
    }
    const int from = mix(i, 16) % 8 == 0 ? 1 + int(mix(i, 17) % 11) : 0; // 0: all year
    if (from == 0) {
        r.setFieldValue(QStringLiteral("All") + n, true);
    } else {
        static const char* const kMonth[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (int m = from; m <= 12; ++m)
            r.setFieldValue(QLatin1String(kMonth[m - 1]) + n, true);
    }
}

// A 1095-B recipient of employer `company` and the sponsor row stored with it.
inline RecipientGENInfo recipient(int i, int company = 0)
{
    const Person p = person(i);
    RecipientGENInfo r;
    r.setCompany_FK(company);
    r.setName(p.first);
    r.setMName(p.middle);
    r.setLName(p.last);
    r.setSSN(ssnOf(300, i));
    r.setStreet(p.street);
    r.setCity(p.city);
    r.setState(p.state);
    r.setZip(p.zip);
    r.setCountry(QStringLiteral("US"));
    r.setPolicyOrigin(QStringLiteral("B"));
    for (int k = 1; k <= coveredCount(i); ++k)
        setCovered(r, i, k, p, r.getSSN());
    r.setValidated(true);
    return r;
}

// The sponsor of every recipient: the filer itself (the usual case).
inline RecipientGENInfo1 sponsor()
{
    RecipientGENInfo1 s;
    s.setSponCheck(true);
    return s;
}

// Whether employee i's plan is self-insured (Part III filled): half of them.
inline bool selfInsured(int i)
{
    return longShape() || mix(i, 20) % 2 == 0;
}

// A 1094-C employer the form's rules accept, marked validated: no error
// list stands between Print Forms and the print panel.
inline CompanyALEInfo aleEmployer()
{
    CompanyALEInfo employer;
    employer.setName(QStringLiteral("Bench ALE"));
    employer.setState(QStringLiteral("Texas-TX"));
    employer.setTaxID1(QStringLiteral("12-3456789"));
    employer.setStreet(QStringLiteral("1 Main Street"));
    employer.setCity(QStringLiteral("Dallas"));
    employer.setZip(QStringLiteral("75001"));
    employer.setCountry(QStringLiteral("US"));
    employer.setContact(QStringLiteral("Pat"));
    employer.setContact1(QStringLiteral("Lee"));
    employer.setContactPhone(QStringLiteral("512-555-0142"));
    employer.setValidated(true);
    return employer;
}

// A 1095-C employee of employer `company`: offered coverage all year (three
// in four) or from a month of hire, with Part III where self-insured.
inline RecipientALEInfo employee(int i, int company = 0)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const Person p = person(i + 7919);
    RecipientALEInfo r;
    r.setCompany_FK(company);
    r.setName(p.first);
    r.setMName(p.middle.left(1));
    r.setLName(p.last);
    r.setSSN(ssnOf(100, i));
    r.setStreet(p.street);
    r.setCity(p.city);
    r.setState(p.state);
    r.setZip(p.zip);
    r.setCountry(QStringLiteral("US"));
    r.setStartMonth(1);
    const int share = 4000 + int(mix(i, 21) % 30000); // cents
    const int hired = mix(i, 22) % 4 == 0 ? 2 + int(mix(i, 23) % 11) : 1;
    if (hired == 1) {
        r.setAllOffCov(QStringLiteral("1E"));
        r.setAllEmpShare(share);
        r.setAllSection(QStringLiteral("2C"));
    } else {
        for (int m = 1; m <= 12; ++m) {
            const QString month = QLatin1String(kMonths[m - 1]);
            const bool offered = m >= hired;
            r.setFieldValue(month + QStringLiteral("OffCov"), offered ? QStringLiteral("1E") : QStringLiteral("1H"));
            if (offered)
                r.setFieldValue(month + QStringLiteral("EmpShare"), share);
            r.setFieldValue(month + QStringLiteral("Section"), offered ? QStringLiteral("2C") : QStringLiteral("2A"));
        }
    }
    r.setSelfCoverage(selfInsured(i));
    if (selfInsured(i))
        for (int k = 1; k <= coveredCount(i); ++k)
            setCovered(r, i, k, p, r.getSSN());
    r.setValidated(true);
    return r;
}

// The record as the rules refuse it: a digit in the first name, and a birth
// date beside every covered individual's SSN.
template <class R>
R failing(R r, int i)
{
    r.setName(r.getName() + QString::number(i % 10));
    for (int k = 1; k <= 18; ++k) {
        const QString n = QString::number(k);
        if (!r.fieldValue(QStringLiteral("SSN") + n).toString().isEmpty())
            r.setFieldValue(QStringLiteral("DOB") + n, QStringLiteral("2010-01-01"));
    }
    r.setValidated(false);
    return r;
}

// Record i of a file in which `percent` of every hundred fail the rules.
inline RecipientGENInfo recipientOfShare(int i, int percent, int company = 0)
{
    return i % 100 < percent ? failing(recipient(i, company), i) : recipient(i, company);
}
inline RecipientALEInfo employeeOfShare(int i, int percent, int company = 0)
{
    return i % 100 < percent ? failing(employee(i, company), i) : employee(i, company);
}

} // namespace bench::shape
