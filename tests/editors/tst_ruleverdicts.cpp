// The rule set's two forms on stored records of the four forms: the verdict
// alone (passes*), which builds no message, and the full check (check*),
// which builds the messages shown. They must agree on every record: a
// verdict of pass exactly when the check has nothing to say, and a failing
// record's messages naming what fails.

#include "editors/forms/AleEmployeeValidation.h"
#include "editors/forms/FieldRules.h"
#include "editors/forms/FormRules.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"
#include "records/Utils.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace {

// Table rows drive most of the checks: a row names a form, the edits to make and the outcome
// expected. The test builds a sample record that passes, applies the edits through apply(), and
// runs both rule functions of that form on the result, so a failure comes from the row's own
// edits. Two further tests compare pairs of paths that must give one answer: 1095-C fields read
// straight from the record against those read through a snapshot, and the birth date rule against
// a real date parse. Records are built afresh for each row, so rows do not affect one another.
enum class Form { C1095, B1095, C1094, B1094 };

// Sets "Field=value;Other=value" on a record; "sponsor." names a field of the
// 1095-B's sponsoring employer.
template <typename Record>
void apply(Record& r, const QString& changes, RecipientGENInfo1* sponsor = nullptr)
{
    // Empty parts are skipped, so an empty change string leaves the record as made. The semicolon
    // is the separator, so a value cannot contain one.
    for (const QString& change : changes.split(u';', Qt::SkipEmptyParts)) {
        // The first equals sign splits the pair. "Name=" gives the field Name and an empty value,
        // which is how rows clear a field; "=x" is refused because the field name would be empty.
        const qsizetype eq = change.indexOf(u'=');
        QVERIFY2(eq > 0, qPrintable(change));
        QString field = change.left(eq);
        const QString value = change.mid(eq + 1);
        if (field.startsWith(QLatin1String("sponsor."))) {
            QVERIFY(sponsor);
            // Drops the eight characters of the prefix, so "sponsor.SName" sets SName on the
            // sponsor and leaves the recipient's record alone.
            field.remove(0, 8);
            QVERIFY2(sponsor->setFieldValue(field, value), qPrintable(field));
        } else {
            // The result is checked so that a misspelled field name in a row fails the test
            // instead of leaving the record unchanged and the row testing nothing.
            QVERIFY2(r.setFieldValue(field, value), qPrintable(field));
        }
    }
}

// Rows of the 1095-C table edit this record, so it must pass as it stands. Its offer code 1E needs
// the amount beside it, and its one covered individual has a name, an SSN and the all-year mark.
RecipientALEInfo employee()
{
    RecipientALEInfo r;
    apply(r, QStringLiteral("Name=Ann;LName=Lee;SSN=341-54-9876;Street=1 Elm St;City=Austin;State=Texas-TX;"
                            "Zip=75001;Country1=US;AllOffCov=1E;AllEmpShare=10000;AllSection=2C;"
                            "CName1=Kid;CLName1=Lee;SSN1=476-78-9012;All1=true"));
    return r;
}

// The covered individual is the recipient again, under the same SSN, and the record must still
// pass. That SSN is one below 123-45-6789, the example number the rules refuse. The hyphen in the
// last name must be accepted too.
RecipientGENInfo recipient()
{
    RecipientGENInfo r;
    apply(r, QStringLiteral("Name=Jane;LName=Smith-Jones;SSN=123-45-6788;Street=12 Elm St;City=Kettering;"
                            "State=Ohio-OH;Zip=45429;Country1=US;PolicyOrigin=B;"
                            "CName1=Jane;CLName1=Smith-Jones;SSN1=123-45-6788;All1=true"));
    return r;
}

// Group membership is left unset here; the rows that test member lines turn it on with
// IsGroup=true.
CompanyALEInfo aleEmployer()
{
    CompanyALEInfo c;
    apply(c, QStringLiteral("Name=Great Lakes Supply Co;EIN=36-1111111;Street=400 Industrial Pkwy;City=Gary;"
                            "State=Indiana-IN;Zip=46402;Country1=US;CtName=Robert;CtName1=Kowalski;"
                            "CtPhone=219-555-0142"));
    return c;
}

// Field names differ from the other employer record's: name1, address and contactPhone here, Name,
// Street and CtPhone there. Rows must use the names of their own form. The apostrophe in O'Neil
// has to pass the name rule.
CompanyGENInfo genFiler()
{
    CompanyGENInfo c;
    apply(c, QStringLiteral("name1=Buckeye Health Inc;EIN=98-7654321;address=25 Harbor Road;city=Dayton;"
                            "state=Ohio-OH;zip=45402;Country1=US;contact=Maria;contact1=O'Neil;"
                            "contactPhone=937-555-0100;IssuerName=Buckeye Mutual;IssuerEIN=31-1234567"));
    return c;
}

} // namespace

// QtTest runs each private slot as a test, and a slot with a twin ending in _data runs once for
// each row the twin adds. The twin's name must therefore follow any renaming of its test.
class TestRuleVerdicts : public QObject {
    Q_OBJECT
private slots:
    void verdictAndMessagesAgree_data();
    void verdictAndMessagesAgree();
    void storedValuesJudgedAsTyped_data();
    void storedValuesJudgedAsTyped();
    void birthDateAsItsParse();
};

void TestRuleVerdicts::verdictAndMessagesAgree_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<bool>("passes");
    // Each fragment must be in the messages of a failing record.
    QTest::addColumn<QStringList>("said");

    // Short names for the first column of the rows below, whose type must match the Form column
    // and the QFETCH in the test.
    const Form c = Form::C1095, b = Form::B1095, e = Form::C1094, g = Form::B1094;
    QTest::newRow("1095-C as made") << c << QString() << true << QStringList();
    QTest::newRow("1095-C middle name and age") << c << QStringLiteral("MName=Q;EmployeeAge_n=47") << true
                                                << QStringList();
    QTest::newRow("1095-C no first name") << c << QStringLiteral("Name=") << false
                                          << QStringList{QStringLiteral("Employee's First Name")};
    QTest::newRow("1095-C SSN none can hold") << c << QStringLiteral("SSN=000-12-3456") << false
                                              << QStringList{QStringLiteral("cannot be an SSN")};
    // Numbers no one was given, or that were voided, though their shape is an SSN's.
    QTest::newRow("1095-C SSN the example number")
        << c << QStringLiteral("SSN=123-45-6789") << false
        << QStringList{QStringLiteral("Employee's SSN: 123-45-6789 cannot be an SSN: it is the example number")};
    // Typed without dashes, the nine digits are still read as 987-65-4325, which falls inside the
    // range the message gives.
    QTest::newRow("1095-C covered SSN of an advertisement")
        << c << QStringLiteral("SSN1=987654325") << false
        << QStringList{QStringLiteral("987-65-4320 to 987-65-4329 are kept for advertisements")};
    QTest::newRow("1095-B SSN voided") << b << QStringLiteral("SSN=078-05-1120") << false
                                       << QStringList{QStringLiteral("Recipient's SSN: 078-05-1120 cannot be an SSN: "
                                                                     "it was voided")};
    QTest::newRow("1095-B covered SSN voided") << b << QStringLiteral("SSN1=219-09-9999") << false
                                               << QStringList{QStringLiteral("it was voided")};
    // Eight digits: a spreadsheet took the SSN for a number and dropped its
    // leading zero; the message gives the nine digits it would be.
    QTest::newRow("1095-C SSN of eight digits")
        << c << QStringLiteral("SSN=12345678") << false
        << QStringList{QStringLiteral("Employee's SSN: 12345678 has 8 digits"), QStringLiteral("leading zero"),
                       QStringLiteral("(012-34-5678, if that is the SSN)")};
    // A zero in front of 98765432 gives 098765432, shown as 098-76-5432. The 18 in the label marks
    // the first covered row of the 1095-C.
    QTest::newRow("1095-C covered SSN of eight digits")
        << c << QStringLiteral("SSN1=98765432") << false
        << QStringList{QStringLiteral("Covered Individual SSN18: 98765432 has 8 digits"), QStringLiteral("098-76-5432")};
    // With a zero in front the digits would be 000-34-5678, and no SSN begins with 000. No number
    // can be suggested, so the message is the general one about the form.
    QTest::newRow("1095-C eight digits no zero makes an SSN")
        << c << QStringLiteral("SSN=00345678") << false << QStringList{QStringLiteral("Must be of form XXX-XX-XXXX")};
    // An amount of -1 means none was entered, which offer code 1E does not allow.
    QTest::newRow("1095-C 1E without its amount") << c << QStringLiteral("AllEmpShare=-1") << false
                                                  << QStringList{QStringLiteral("is required for offer code 1E")};
    QTest::newRow("1095-C state not chosen") << c << QStringLiteral("State=None") << false
                                             << QStringList{QStringLiteral("Please select a State")};
    // The row still has a name, so it counts as a person, and a person needs an SSN or a birth
    // date.
    QTest::newRow("1095-C covered row without SSN or birth date")
        << c << QStringLiteral("SSN1=") << false << QStringList{QStringLiteral("Covered Individual SSN18")};
    // The SSN is cleared first so that the birth date has to identify the person; February 30th
    // has the right shape but is no day.
    QTest::newRow("1095-C covered birth date no day") << c << QStringLiteral("SSN1=;DOB1=2021-02-30") << false
                                                      << QStringList{QStringLiteral("DOB18: Must be a real date")};
    // A blank typed into an empty row leaves it looking empty: it is not a
    // person to name, nor a reason to keep the statement from the file.
    QTest::newRow("1095-C covered row of blanks alone")
        << c << QStringLiteral("CMName2= ;CName3=  ;SSN3= ") << true << QStringList();
    // Three faults in different parts of the record: each must be named, so the check may not stop
    // at the first one it finds.
    QTest::newRow("1095-C several at once")
        << c << QStringLiteral("Name=;SSN=12;CLName1=") << false
        << QStringList{QStringLiteral("Employee's First Name"), QStringLiteral("Employee's SSN"),
                       QStringLiteral("Covered Individual Last Name18")};

    QTest::newRow("1095-B as made") << b << QString() << true << QStringList();
    // A birth date may stand in for a missing SSN. The next row gives both and must fail, so the
    // two are alternatives.
    QTest::newRow("1095-B birth date instead of SSN") << b << QStringLiteral("SSN=;DOB=1980-02-28") << true
                                                      << QStringList();
    QTest::newRow("1095-B birth date beside the SSN") << b << QStringLiteral("DOB=1980-02-28") << false
                                                      << QStringList{QStringLiteral("DOB is not required")};
    QTest::newRow("1095-B birth date no day") << b << QStringLiteral("SSN=;DOB=1980-02-30") << false
                                              << QStringList{QStringLiteral("Date of Birth: Must be a real date")};
    QTest::newRow("1095-B SSN of eight digits")
        << b << QStringLiteral("SSN=12345678") << false
        << QStringList{QStringLiteral("Recipient's SSN: 12345678 has 8 digits"), QStringLiteral("012-34-5678")};
    QTest::newRow("1095-B origin not a code") << b << QStringLiteral("PolicyOrigin=Z") << false
                                              << QStringList{QStringLiteral("Origin of the Policy")};
    QTest::newRow("1095-B name without a letter") << b << QStringLiteral("Name=--") << false
                                                  << QStringList{QStringLiteral("has no letter")};
    // One first name is enough to make the second covered row a person, and the parts still
    // missing are then reported. Row 2 appears in the messages as 24.
    QTest::newRow("1095-B covered row half filled")
        << b << QStringLiteral("CName2=Tim") << false
        << QStringList{QStringLiteral("Covered Individual Last Name24"), QStringLiteral("Covered Individual SSN24")};
    QTest::newRow("1095-B covered row of blanks alone")
        << b << QStringLiteral("CMName2= ;CLName3=  ;DOB3= ") << true << QStringList();
    QTest::newRow("1095-B sponsor's name") << b << QStringLiteral("sponsor.SName=Acme @ Co") << false
                                           << QStringList{QStringLiteral("Employer Sponsoring Coverage's Name")};
    QTest::newRow("1095-B sponsor's name fits") << b << QStringLiteral("sponsor.SName=Acme & Co") << true
                                                << QStringList();

    QTest::newRow("1094-C as made") << e << QString() << true << QStringList();
    QTest::newRow("1094-C no name") << e << QStringLiteral("Name=") << false
                                    << QStringList{QStringLiteral("Employer's Name")};
    QTest::newRow("1094-C EIN short") << e << QStringLiteral("EIN=36-111") << false
                                      << QStringList{QStringLiteral("EIN")};
    QTest::newRow("1094-C group member line of blanks alone")
        << e << QStringLiteral("IsGroup=true;CName1=Lakeshore Parts LLC;EIN1=36-2222222;CName2= ;EIN3=  ") << true
        << QStringList();
    QTest::newRow("1094-C group of blank member lines alone")
        << e << QStringLiteral("IsGroup=true;CName1= ;EIN2= ") << false
        << QStringList{QStringLiteral("Enter at least any one of the other ALE Member")};
    QTest::newRow("1094-C phone short") << e << QStringLiteral("CtPhone=12") << false
                                        << QStringList{QStringLiteral("Contact's Phone")};

    QTest::newRow("1094-B as made") << g << QString() << true << QStringList();
    QTest::newRow("1094-B EIN short") << g << QStringLiteral("EIN=1") << false << QStringList{QStringLiteral("EIN")};
    QTest::newRow("1094-B phone short") << g << QStringLiteral("contactPhone=5") << false
                                        << QStringList{QStringLiteral("Contact's Phone")};
    QTest::newRow("1094-B no street") << g << QStringLiteral("address=") << false
                                      << QStringList{QStringLiteral("Employer's Street address")};
}

// A stored record is judged on its amounts as stored, a window on the texts
// it holds: the two must give the same slots and messages for every value.
void TestRuleVerdicts::storedValuesJudgedAsTyped_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<bool>("passes");
    QTest::newRow("amount as made") << QString() << true;
    // The values stand on both sides of the limit, 350000 passing and 350001 failing, and at the
    // two ends of a 32-bit integer, where a conversion between number and text is likeliest to go
    // wrong.
    for (const char* cents : {"0", "1", "99", "349999", "350000", "350001", "2147483647", "-1", "-2", "-5",
                              "-2147483647", "-2147483648"}) {
        // Offer code 1E needs its amount: none (-1) fails as well.
        const bool ok = cents[0] != '-' && QByteArray(cents).toLongLong() <= 350000;
        QTest::addRow("all year %s", cents) << QStringLiteral("AllEmpShare=%1").arg(QLatin1String(cents)) << ok;
        // By month: line 15 of months without their code, and of a month with one.
        QTest::addRow("by month %s", cents)
            << QStringLiteral("AllOffCov=;AllEmpShare=-1;AllSection=;JanOffCov=1E;JanEmpShare=%1;FebEmpShare=%1")
                   .arg(QLatin1String(cents))
            << false;
    }
}

void TestRuleVerdicts::storedValuesJudgedAsTyped()
{
    QFETCH(QString, changes);
    QFETCH(bool, passes);
    RecipientALEInfo r = employee();
    apply(r, changes);
    // One set of fields is read from the record itself, the other through its snapshot, and both
    // go to the same validator.
    const ale::EmployeeFields stored = ale::employeeFields(r);
    const ale::EmployeeFields typed = ale::employeeFields(ale::recordToSnapshot(r));
    const ale::Flags storedFlags = ale::validateEmployee(stored);
    QCOMPARE(storedFlags, ale::validateEmployee(typed));
    // Both calls get the same flags, already found equal, so a difference here can only come from
    // the field values quoted in the messages.
    QCOMPARE(ale::generateErrorStrings(storedFlags, stored), ale::generateErrorStrings(storedFlags, typed));
    // The two paths could agree and both be wrong; the expected outcome from the table rules that
    // out.
    QCOMPARE(fw::rules::check1095C(r).isEmpty(), passes);
}

// A birth date in the stored form is judged without the format parse: the
// answer must be the parse's for every text.
void TestRuleVerdicts::birthDateAsItsParse()
{
    // The reference answer: the text must have the right format and also name a day that exists.
    const auto parsed = [](const QString& t) {
        return Utils().isValidDateFormat(t) && QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid();
    };
    // Near misses in shape: spaces at the ends, signs where a digit belongs, a missing zero, other
    // separators, trailing text, and digits of other scripts, which a test for any Unicode digit
    // would let through.
    QStringList texts = {QString(), QStringLiteral("2021-01-01"), QStringLiteral(" 2021-01-01"),
                         QStringLiteral("2021-01-01 "), QStringLiteral("2021-1-01"), QStringLiteral("2021/01/01"),
                         QStringLiteral("+021-01-01"), QStringLiteral("-021-01-01"), QStringLiteral("2021-+1-01"),
                         QStringLiteral("2021-01-+1"), QStringLiteral("2021-0a-01"), QStringLiteral("202a-01-01"),
                         QStringLiteral("\uFF12\uFF10\uFF12\uFF11-01-01"), QStringLiteral("2021-\u0660\u0661-01"),
                         QStringLiteral("20210101"), QStringLiteral("2021-01-01T00")};
    // Every month and day of years at the calendar's edges and leap rules.
    for (const char* year : {"0000", "0001", "1582", "1900", "2000", "2023", "2024", "9999"})
        for (int m = 0; m <= 13; ++m)
            for (int d = 0; d <= 32; ++d)
                texts << QStringLiteral("%1-%2-%3")
                             .arg(QLatin1String(year))
                             .arg(m, 2, 10, QLatin1Char('0'))
                             .arg(d, 2, 10, QLatin1Char('0'));
    int valid = 0;
    for (const QString& t : texts) {
        QCOMPARE(fw::rules::birthDateOk(t), parsed(t));
        valid += parsed(t) ? 1 : 0;
    }
    // The table holds real dates and others: 2024 and 2000 have February 29th.
    QVERIFY(valid > 7 * 365 && valid < texts.size());
    QVERIFY(fw::rules::birthDateOk(QStringLiteral("2024-02-29")));
    // 1900 divides by 100 but not by 400, so it has no leap day, though it divides by 4.
    QVERIFY(!fw::rules::birthDateOk(QStringLiteral("1900-02-29")));
}

void TestRuleVerdicts::verdictAndMessagesAgree()
{
    QFETCH(Form, form);
    QFETCH(QString, changes);
    QFETCH(bool, passes);
    QFETCH(QStringList, said);

    QStringList messages;
    bool verdict = false;
    switch (form) {
    case Form::C1095: {
        RecipientALEInfo r = employee();
        apply(r, changes);
        messages = fw::rules::check1095C(r);
        verdict = fw::rules::passes1095C(r);
        break;
    }
    case Form::B1095: {
        RecipientGENInfo r = recipient();
        // The sponsor starts empty, and the record must pass with it so; changes reach it only
        // through the "sponsor." prefix.
        RecipientGENInfo1 sponsor;
        apply(r, changes, &sponsor);
        messages = fw::rules::check1095B(r, sponsor);
        verdict = fw::rules::passes1095B(r, sponsor);
        break;
    }
    case Form::C1094: {
        CompanyALEInfo r = aleEmployer();
        apply(r, changes);
        messages = fw::rules::check1094C(r);
        verdict = fw::rules::passes1094C(r);
        break;
    }
    case Form::B1094: {
        CompanyGENInfo r = genFiler();
        apply(r, changes);
        messages = fw::rules::check1094B(r);
        verdict = fw::rules::passes1094B(r);
        break;
    }
    }
    // A failed check inside apply() returns from apply() alone, so control still arrives here.
    // Stopping now keeps a bad row from being reported as a fault of the rules.
    if (QTest::currentTestFailed())
        return;
    // The messages are joined so that a fragment may be found in whichever message holds it, and
    // so that a failure prints them all.
    const QString all = messages.join(u'\n');
    QVERIFY2(messages.isEmpty() == passes, qPrintable(all));
    // Messages and verdict are each held to the expected outcome, which also makes them agree with
    // each other.
    QCOMPARE(verdict, passes);
    for (const QString& fragment : said)
        QVERIFY2(all.contains(fragment), qPrintable(fragment + QStringLiteral(" not in: ") + all));
}

FW_TEST_MAIN(TestRuleVerdicts)
#include "tst_ruleverdicts.moc"
