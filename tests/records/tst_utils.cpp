/*
 * Exercises the Utils validators, converters, formatters and state lookups, along with
 * stateEntryForTyped, through QtTest. Larger groups are table-driven: a _data slot fills rows of
 * input and expected result, and QtTest runs the slot of the same name once per row, which fetches
 * the columns by name and compares. Apart from the state-typing and integerValue checks, the slots
 * build a TestEnv before the Utils object, so the environment also outlives it. The tables double
 * as the record of sentinels, limits and accepted characters, so a changed row means changed
 * behaviour for callers. The last check swaps in a real Qt platform and talks to a loopback
 * server, then puts the environment's own platform back.
 */
#include "records/StateMatch.h"
#include "records/Utils.h"

#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "platform/qt/QtPlatform.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>

namespace {
// A 45-character name whose character at 1-based position `at` is replaced.
QString nameWithAt(int at)
{
    // Eight groups of three letters with their blanks make 32 characters, "Yz " makes 35 and the
    // last word 45. Rows that rely on the length break if this text is edited.
    QString s = QStringLiteral("Abc Def Ghi Jkl Mno Pqr Stu Vwx Yz Abcdefghij");
    // `at` must lie between 1 and 45. Position 30 hits the "w" of "Vwx", position 40 the "e" of
    // the last word. Writing through the index detaches the string from its literal, so the next
    // call starts from the unchanged name.
    s[at - 1] = u'@';
    return s;
}
} // namespace

// QtTest finds its tests through the private slots and runs them in the order declared here; a
// slot whose name ends in _data is run as the table for its partner, not as a test. A new test has
// to be declared here to run at all.
class tst_utils : public QObject {
    Q_OBJECT
private slots:
    void stateForTyped_data();
    void stateForTyped();
    void cutFirstChecks_data();
    void cutFirstChecks();
    void lengthCheck();
    void singleTextChecks_data();
    void singleTextChecks();
    void monthAndUserId();
    void stateLookups_data();
    void stateLookups();
    void codeLists();
    void money_data();
    void money();
    void counts_data();
    void counts();
    void integerValue_data();
    void integerValue();
    void backToText();
    void trimming();
    void layoutCopy();
    void numberWriters();
    void uncalledHelpers();
    void checkInternet();
};

// ----------------------------------------------------------------------------

void tst_utils::cutFirstChecks_data()
{
    // Names and types here must match the QFETCH calls in cutFirstChecks, and the values streamed
    // into a row follow this column order: check, text, min, max, ok.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("ok");

    // A value longer than the field is read whole: not refused for its length, refused for a bad character anywhere.
    QTest::newRow("empr 45 chars, bad char past max") << "empr" << nameWithAt(40) << 1 << 30 << false;
    // With a max of 30 these 45 letters still pass, so a refusal of the row above can come from
    // the bad character alone and not from the length.
    QTest::newRow("empr 45 chars, clean") << "empr" << QString(45, QLatin1Char('A')) << 1 << 30 << true;
    // The bad character sits on the thirtieth position, the last one inside the max, which catches
    // a scan that stops one short.
    QTest::newRow("empr bad char at max") << "empr" << nameWithAt(30) << 1 << 30 << false;
    QTest::newRow("empr punctuation") << "empr" << "A&B (Co.) [x]! O'Hara/1,-" << 1 << 75 << true;
    // The minimum is enforced although the maximum does not refuse: two characters against a min
    // of 3 fail, three pass.
    QTest::newRow("empr under min") << "empr" << "AB" << 3 << 30 << false;
    QTest::newRow("empr at min") << "empr" << "ABC" << 3 << 30 << true;
    QTest::newRow("empr accented letter") << "empr" << QString::fromUtf8("Caf\u00e9") << 1 << 30 << true;
    // The accent is a separate combining mark, so the text holds five UTF-16 units against a max
    // of 4. It passes on both counts: the mark is no bad character and the extra unit no reason to
    // refuse.
    QTest::newRow("empr decomposed accent") << "empr" << QString::fromUtf8("Cafe\u0301") << 1 << 4 << true;
    // Being a letter in Unicode is not enough: accented Latin letters pass above, these do not.
    QTest::newRow("empr non-latin letters") << "empr" << QString::fromUtf8("\u738b\u82b3") << 1 << 30 << false;
    QTest::newRow("empr max 0 still reads the text") << "empr" << "@@@" << 0 << 0 << false;
    // Empty text is decided by the minimum alone in these five checks: accepted with 0, refused
    // with 1. The loop adds ten rows. The temporary behind qPrintable lasts only to the end of the
    // statement, which is enough because newRow copies the tag.
    for (const char* c : {"empr", "contact", "address", "address_notus", "city"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 empty min0").arg(QLatin1String(c)))) << c << "" << 0 << 10 << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 empty min1").arg(QLatin1String(c)))) << c << "" << 1 << 10 << false;
    }
    QTest::newRow("contact letters and .,-") << "contact" << "Mary-Ann O.Neil, Jr" << 1 << 40 << true;
    QTest::newRow("contact digit") << "contact" << "Mary2" << 1 << 40 << false;
    QTest::newRow("contact apostrophe") << "contact" << "O'Neil" << 1 << 40 << true;
    QTest::newRow("contact accented") << "contact" << QString::fromUtf8("Nu\u00f1ez") << 1 << 40 << true;
    // The backslash is doubled for C++, so the text holds a single one. The full stop is missing
    // from this set, as the next row shows, though the city and contact checks accept it.
    QTest::newRow("address allowed set") << "address" << "12 Main St #4; Unit 3: A/B\\C-D," << 1 << 40 << true;
    QTest::newRow("address full stop") << "address" << "12 Main St." << 1 << 40 << false;
    QTest::newRow("address_notus letters blank dash") << "address_notus" << "Nord-Rhein Westfalen" << 1 << 40 << true;
    QTest::newRow("address_notus digit") << "address_notus" << "Zone 5" << 1 << 40 << false;
    QTest::newRow("city punctuation ok") << "city" << "St. Paul's (North)" << 1 << 40 << true;
    QTest::newRow("city digit") << "city" << "Area 51" << 1 << 40 << false;
    // "Area " fills the max of 5, so both digits lie beyond it and still cause the refusal. The
    // whole text is scanned here too.
    QTest::newRow("city digit beyond max") << "city" << "Area 51" << 1 << 5 << false;
    // The curly apostrophe counts the same as the straight one in the "O'Neil" row, which matters
    // for names pasted from a word processor.
    QTest::newRow("contact typographic apostrophe") << "contact" << QString::fromUtf8("O\u2019Neil") << 1 << 40 << true;
}

void tst_utils::cutFirstChecks()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, ok);
    fw::test::TestEnv env;
    Utils u;
    bool got = false;
    // The chain ends in QFAIL, which leaves the slot at once. Without it a misspelt check name
    // would leave `got` false and pass unnoticed in rows that expect a refusal.
    if (check == QLatin1String("empr")) got = u.IsValidEmprName(text, min, max);
    else if (check == QLatin1String("contact")) got = u.isValidContactName(text, min, max);
    else if (check == QLatin1String("address")) got = u.isValidAddress(text, min, max);
    else if (check == QLatin1String("address_notus")) got = u.isValidAddress_notus(text, min, max);
    else if (check == QLatin1String("city")) got = u.isValidCity(text, min, max);
    else QFAIL("unknown check");
    QCOMPARE(got, ok);
}

void tst_utils::lengthCheck()
{
    fw::test::TestEnv env;
    Utils u;
    // Both bounds are inclusive: a length of 3 satisfies a min and a max of 3.
    QVERIFY(u.isValidLength(QStringLiteral("abc"), 3, 3));
    // A null string counts as length 0, so a minimum of 0 lets it through.
    QVERIFY(u.isValidLength(QString(), 0, 5));
    // Unlike the checks in cutFirstChecks, this one does refuse a text for being too long, as the
    // six characters against a max of 5 show.
    QVERIFY(!u.isValidLength(QStringLiteral("ab"), 3, 5));
    QVERIFY(!u.isValidLength(QStringLiteral("abcdef"), 3, 5));
    // A surrogate pair counts as two characters.
    QVERIFY(!u.isValidLength(QString::fromUtf8("\xF0\x9F\x98\x80"), 1, 1));
}

// One table for every validator that takes a single text.
void tst_utils::singleTextChecks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The tag joins check and text, for example "zip '12345'", because the same text turns up
    // under several checks with different answers. The text is decoded as UTF-8, the check name as
    // Latin-1.
    const auto row = [](const char* check, const char* text, bool ok) {
        QTest::addRow("%s '%s'", check, text) << QString::fromLatin1(check) << QString::fromUtf8(text) << ok;
    };
    // Phone
    row("phone", "555-123-4567", true);
    // Digits are what is counted, not characters: 9 are refused, 10 and 15 pass, 16 are refused.
    // Ten dashes therefore fail, and so does "512-555-014" with its nine digits, while a slash is
    // refused even with ten digits present.
    row("phone", "5551234567", true);
    row("phone", "123456789", false);
    row("phone", "123456789012345", true);
    row("phone", "1234567890123456", false);
    row("phone", "(555)123-4567", true);
    row("phone", "(512) 555-0142", true);
    row("phone", "----------", false);
    row("phone", "512-555-014", false);
    row("phone", "512/555/0142", false);
    // ZIP
    row("zip", "12345", true);
    // The dash is required in the long form: nine digits run together or split by a blank are
    // refused.
    row("zip", "12345-6789", true);
    row("zip", "123456789", false);
    row("zip", "12345 6789", false);
    row("zip", "1234", false);
    row("zip", "1234a", false);
    row("zip", "", false);
    // Country
    row("country", "", true);
    // An empty country passes, whereas an empty ZIP or state is refused. The digit is what fails
    // "Zone 9".
    row("country", "Canada", true);
    row("country", "Zone 9", false);
    // State
    row("state", "Texas-TX", true);
    // A known name or a known code is enough, whatever the letter case: this row passes through
    // its name, the next through its code. Without the dash neither "Texas" nor "TX" is
    // recognised. stateLookups shows which code comes out.
    row("state", "texas-XX", true);
    row("state", "Abc-tx", true);
    row("state", "Texas", false);
    row("state", "TX", false);
    row("state", "None", false);
    row("state", "", false);
    // TIN, EIN form
    row("taxid", "123456789", true);
    // The dash may stand only after the second digit. "1-23456789" has nine digits and still fails
    // because of where its dash is.
    row("taxid", "12-3456789", true);
    row("taxid", "123-45-6789", false);
    row("taxid", "12-34567890", false);
    row("taxid", "1234567890", false);
    row("taxid", "12345678", false);
    row("taxid", "12345678a", false);
    row("taxid", "1-23456789", false);
    // TIN, SSN form
    row("taxid1", "123456789", true);
    // Here the dashes must come as 3-2-4 or not at all; "123-456789" with one of the two is
    // refused, and so is the 2-7 form that isValidTaxID takes.
    row("taxid1", "123-45-6789", true);
    row("taxid1", "12-3456789", false);
    row("taxid1", "123-456789", false);
    row("taxid1", "123-45-678a", false);
    // isSocialSecurity insists on the dashes, so the nine bare digits that isValidTaxID1 accepts
    // fail here.
    row("ssn", "123-45-6789", true);
    row("ssn", "123456789", false);
    row("ssn", "12-3456789", false);
    // These three answers match those of isValidTaxID1: bare digits and 3-2-4 pass, 2-7 does not.
    row("taxidimport", "123456789", true);
    row("taxidimport", "123-45-6789", true);
    row("taxidimport", "12-3456789", false);
    // Origin of coverage
    row("policy", "", false);
    row("policy", "A", true);
    // Case does not matter, and the next row shows that what follows the first letter is not
    // looked at.
    row("policy", "g", true);
    row("policy", "Gxyz", true);
    row("policy", "H", false);
    row("policy", "1", false);
    // Dates
    row("dateformat", "2025-01-31", true);
    // The day is held to 1 through 31 without regard to the month, so 31 February passes. This is
    // a check of form, not of the calendar.
    row("dateformat", "2025-02-31", true);
    // The question marks are escaped because two of them followed by a dash form a trigraph, which
    // some compiler modes turn into a tilde. An unknown year is accepted in this form, while a
    // stray letter, as in "2o25", is not.
    row("dateformat", "\?\?\?\?-12-01", true);
    row("dateformat", "2025/01/01", false);
    row("dateformat", "01-01-2025", false);
    row("dateformat", "2025-13-01", false);
    row("dateformat", "2025-00-10", false);
    row("dateformat", "2025-01-32", false);
    row("dateformat", "2025-01-00", false);
    row("dateformat", "2o25-01-01", false);
    row("dateformat", "2025-1-01", false);
    row("date", "2025-01-01", false);
    row("date", "", false);
    // Employee share (line 15)
    row("empshare", "", true);
    // The limit of 3500 is itself allowed, and one cent more is refused. Zeros in front or in the
    // cents change nothing.
    row("empshare", "3500", true);
    row("empshare", "3500.00", true);
    row("empshare", "03500.0", true);
    row("empshare", "3500.01", false);
    row("empshare", "3501", false);
    row("empshare", "10000", false);
    row("empshare", "1,234", true);
    // A leading dollar sign is accepted in a share, and the limit still applies behind it: the
    // next row fails by one cent.
    row("empshare", "$112.50", true);
    row("empshare", "$3,500.01", false);
    // A comma does not act as a decimal point. Read as a separator, the text means 11250, which is
    // above 3500.
    row("empshare", "112,50", false);
    row("empshare", "INVALID", false);
    row("empshare", "12.5", true);
    row("empshare", "12.34", true);    // two places of cents, the second after a non-zero one
    row("empshare", ".5", true);
    row("empshare", "-5", false);
    row("empshare", "1.2.3", false);   // the conversion stores this as invalid
    row("empshare", "12.345", false);  // likewise: three places of cents
    // Everyday amounts: a non-zero digit of cents followed by another digit.
    row("empshare", "12.34", true);
    row("empshare", "99.99", true);
    row("empshare", "0.15", true);
    row("empshare", "0.05", true);
    row("empshare", "3499.99", true);
    row("empshare", "3500.10", false);
    row("empshare", "3500.05", false);
    row("empshare", "215.40", true);
    // Offer and safe-harbor codes
    row("coverage", "", true);
    row("coverage", "1A", true);
    // Codes run from 1A to 1U with 1I left out, and must match exactly: a small letter or a
    // trailing blank is enough for a refusal.
    row("coverage", "1H", true);
    row("coverage", "1J", true);
    row("coverage", "1U", true);
    row("coverage", "1I", false);
    row("coverage", "1V", false);
    row("coverage", "1a", false);
    // "None" is an entry of the list that CoverageCode returns but not a valid code; the value
    // that stands for no code here is the empty text.
    row("coverage", "None", false);
    row("coverage", "1A ", false);
    row("section1", "", true);
    // The range ends at 2H, and as with the offer codes the letter case counts and the empty text
    // passes.
    row("section1", "2A", true);
    row("section1", "2H", true);
    row("section1", "2I", false);
    row("section1", "2h", false);
    row("section1", "None", false);
    row("section", "anything", true);
    row("section", "", true);
    // E-mail
    row("email", "a@b.c", true);
    // Dots may separate words on either side of the "@". The refusals below cover a domain without
    // a dot, a dot at the edge of either part, two dots in a row, a blank, an angle bracket, a
    // second "@" and a missing one.
    row("email", "first.last@example.co.uk", true);
    row("email", "a@bc", false);
    row("email", "a.@b.c", false);
    row("email", "a@.b.c", false);
    row("email", "a..b@c.d", false);
    row("email", "a b@c.d", false);
    row("email", "a>b@c.d", false);
    row("email", "a@b@c.d", false);
    row("email", "ab.c", false);
    row("email", ".a@b.c", false);
    row("email", "a@b.c.", false);
    row("email", "@b.c", false);
    row("email", "a", false);
    // Empty
    row("empty", "", true);
    // A blank is content: the text is not trimmed before the test.
    row("empty", " ", false);
}

void tst_utils::singleTextChecks()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    fw::test::TestEnv env;
    // The object is const, so each validator called through the map has to stay a const member for
    // this slot to compile.
    const Utils u;
    // Maps the check column to the call it stands for. The lambdas hold `u` by reference, which is
    // fine while both live in this slot. A new check name in the table needs an entry here.
    const QHash<QString, std::function<bool(const QString&)>> checks = {
        {QStringLiteral("phone"), [&](const QString& t) { return u.isValidPhone(t); }},
        {QStringLiteral("zip"), [&](const QString& t) { return u.isValidZip(t); }},
        {QStringLiteral("country"), [&](const QString& t) { return u.isValidCountry(t); }},
        {QStringLiteral("state"), [&](const QString& t) { return u.isValidState(t); }},
        {QStringLiteral("taxid"), [&](const QString& t) { return u.isValidTaxID(t); }},
        {QStringLiteral("taxid1"), [&](const QString& t) { return u.isValidTaxID1(t); }},
        {QStringLiteral("ssn"), [&](const QString& t) { return u.isSocialSecurity(t); }},
        {QStringLiteral("taxidimport"), [&](const QString& t) { return u.isValidTaxIDIMPORT(t); }},
        {QStringLiteral("policy"), [&](const QString& t) { return u.isValidPolicy(t); }},
        {QStringLiteral("dateformat"), [&](const QString& t) { return u.isValidDateFormat(t); }},
        {QStringLiteral("date"), [&](const QString& t) { return u.isValidDate(t); }},
        {QStringLiteral("empshare"), [&](const QString& t) { return u.isValidEmpShare_23(t); }},
        {QStringLiteral("coverage"), [&](const QString& t) { return u.isValidCoverage(t); }},
        {QStringLiteral("section1"), [&](const QString& t) { return u.isValidSection1(t); }},
        {QStringLiteral("section"), [&](const QString& t) { return u.isValidSection(t); }},
        {QStringLiteral("email"), [&](const QString& t) { return u.ValidateEmail(t); }},
        {QStringLiteral("empty"), [&](const QString& t) { return u.isEmptyString(t); }},
    };
    // Must come before the call: for an unknown key value() returns an empty std::function, and
    // calling that throws. A failed QVERIFY leaves the slot first.
    QVERIFY(checks.contains(check));
    QCOMPARE(checks.value(check)(text), ok);
}

void tst_utils::monthAndUserId()
{
    fw::test::TestEnv env;
    Utils u;
    // Month 0 is valid beside 1 through 12, so a caller that needs a real month has to exclude it
    // itself. The -1 that stringToPositive gives for empty text is not a month.
    QVERIFY(u.isValidMonth(0));
    QVERIFY(u.isValidMonth(12));
    QVERIFY(!u.isValidMonth(13));
    QVERIFY(!u.isValidMonth(-1));
    QVERIFY(!u.isValidMonth(-2));
    // The result is an int, 1 or 0, not a bool. An empty ID counts as valid; a letter or a minus
    // sign does not.
    QCOMPARE(u.isValidUserID(QString()), 1);
    QCOMPARE(u.isValidUserID(QStringLiteral("0123456")), 1);
    QCOMPARE(u.isValidUserID(QStringLiteral("12a")), 0);
    QCOMPARE(u.isValidUserID(QStringLiteral("-12")), 0);
    QVERIFY(!u.isValidEmpShare(QString(), QStringLiteral("12")));
    QVERIFY(u.isValidEmpShare(QStringLiteral("1A"), QStringLiteral("junk")));
    // Digits are counted across the whole text, not just the first run: 1 + 2 + 3 = 6.
    QCOMPARE(u.numNumericDigits(QStringLiteral("a1b22c333")), 6);
    QCOMPARE(u.numNumericDigits(QString::fromUtf8("\u0661\u0662")), 0); // Arabic-Indic digits do not count
    // Each prefix is tested with "123" behind it and is also the failure message, so a failing run
    // names the prefix at fault.
    for (const char* bad : {"07", "08", "09", "17", "18", "19", "28", "29", "49", "69", "70", "78", "79", "89"})
        QVERIFY2(!u.checkindelimiter(QString::fromLatin1(bad) + QStringLiteral("123"), false), bad);
    // The next lines show what the flag changes: with true, a text that starts with a zero or
    // blanks before further digits is refused, while a lone "0" and an ordinary "12" still pass.
    QVERIFY(u.checkindelimiter(QStringLiteral("00123"), false));
    QVERIFY(!u.checkindelimiter(QStringLiteral("00123"), true));
    QVERIFY(u.checkindelimiter(QStringLiteral("  1"), false));
    QVERIFY(!u.checkindelimiter(QStringLiteral("  1"), true));
    QVERIFY(u.checkindelimiter(QStringLiteral("0"), true));
    QVERIFY(u.checkindelimiter(QStringLiteral("12"), true));
}

// ----------------------------------------------------------------------------

void tst_utils::stateLookups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    // The name column needs the entry spelt exactly as in the list; the code column is more
    // forgiving, as the next rows show.
    QTest::newRow("entry") << "Alabama-AL" << "Alabama" << "AL";
    QTest::newRow("lower entry") << "alabama-AL" << "" << "AL";
    // The code comes from the name, since "XY" is not known. The caller gets "AL", not the two
    // letters that were typed.
    QTest::newRow("upper name, bad code") << "ALABAMA-XY" << "" << "AL";
    QTest::newRow("bare name") << "Alabama" << "" << "";
    QTest::newRow("bare code") << "AL" << "" << "";
    QTest::newRow("None") << "None" << "" << "";
    QTest::newRow("unknown") << "Foo-ZZ" << "" << "";
    QTest::newRow("dash last") << "Foo-" << "" << "";
    // A known name does not help when nothing follows the dash; compare "texas-xx", where
    // something does.
    QTest::newRow("known name, dash last") << "Texas-" << "" << "";
    QTest::newRow("texas-xx") << "texas-xx" << "" << "TX";
    QTest::newRow("Abc-tx") << "Abc-tx" << "" << "TX";
    // Two letters of the code part are enough: "txz" is matched as "tx" and the rest is ignored.
    QTest::newRow("long code part") << "Nowhere-txz" << "" << "TX";
    QTest::newRow("two words") << "District of Columbia-DC" << "District of Columbia" << "DC";
    QTest::newRow("Virgin Islands") << "Virgin Islands-VI" << "Virgin Islands" << "VI";
    QTest::newRow("last") << "Wyoming-WY" << "Wyoming" << "WY";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_utils::stateLookups()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, code);
    fw::test::TestEnv env;
    Utils u;
    QCOMPARE(u.getStateName(text), name);
    QCOMPARE(u.getStateCode(text, false), code);
    // Ties validator and lookup together: a state is valid exactly when a code can be found, so
    // the two must be changed together.
    QCOMPARE(u.isValidState(text), !code.isEmpty());
}

void tst_utils::codeLists()
{
    fw::test::TestEnv env;
    Utils u;
    const QStringList states = u.StateWithCode();
    // The states and territories the file takes as a US state: Palau in its
    // place, the armed forces' codes last.
    QCOMPARE(states.size(), 63);
    // "None" stands at index 0, the states and territories at 1 through 59 and the armed forces at
    // 60 through 62, which gives the 63. The positions are pinned because stateEntryForTyped
    // answers with an index into this list.
    QCOMPARE(states.first(), QStringLiteral("None"));
    QCOMPARE(states.at(24), QStringLiteral("Mariana Islands-MP"));
    QCOMPARE(states.at(44), QStringLiteral("Palau-PW"));
    // Virginia stands before Virgin Islands, which a plain sort would reverse because a blank
    // sorts before a letter. Sorting the list would break these positions.
    QCOMPARE(states.at(54), QStringLiteral("Virginia-VA"));
    QCOMPARE(states.at(55), QStringLiteral("Virgin Islands-VI"));
    QCOMPARE(states.at(59), QStringLiteral("Wyoming-WY"));
    QCOMPARE(states.mid(60), (QStringList{QStringLiteral("Armed Forces Americas-AA"),
                                          QStringLiteral("Armed Forces Europe-AE"),
                                          QStringLiteral("Armed Forces Pacific-AP")}));
    // Every entry but "None" round-trips through the lookups.
    for (qsizetype i = 1; i < states.size(); ++i) {
        const QString& e = states.at(i);
        // "Texas-TX" splits into "Texas" and "TX" and must join to the same text again. This
        // catches an entry whose name or code resolves to a different one.
        QCOMPARE(u.getStateName(e) + QLatin1Char('-') + u.getStateCode(e, false), e);
    }
    // A fresh list each time: changing one leaves the next untouched.
    QStringList mine = u.StateWithCode();
    mine.clear();
    QCOMPARE(u.StateWithCode().size(), 63);

    const QStringList offers = u.CoverageCode();
    // "None" plus the 21 codes from 1A to 1U. 1I is offered in the list although the validator
    // refuses it.
    QCOMPARE(offers.size(), 22);
    QCOMPARE(offers.first(), QStringLiteral("None"));
    QCOMPARE(offers.at(1), QStringLiteral("1A"));
    QCOMPARE(offers.last(), QStringLiteral("1U"));
    QVERIFY(offers.contains(QStringLiteral("1I")));
    // Everything offered is accepted except "None" and "1I".
    QStringList refused;
    // Gathering the refusals first lets one comparison show both that the two expected codes are
    // refused and that no other is.
    for (const QString& c : offers)
        if (!u.isValidCoverage(c))
            refused << c;
    QCOMPARE(refused, (QStringList{QStringLiteral("None"), QStringLiteral("1I")}));

    const QStringList harbors = u.SectionCode();
    QCOMPARE(harbors, (QStringList{QStringLiteral("None"), QStringLiteral("2A"), QStringLiteral("2B"), QStringLiteral("2C"),
                                   QStringLiteral("2D"), QStringLiteral("2E"), QStringLiteral("2F"), QStringLiteral("2G"),
                                   QStringLiteral("2H")}));
    // Starts at 1 to pass over "None", which isValidSection1 refuses.
    for (qsizetype i = 1; i < harbors.size(); ++i)
        QVERIFY(u.isValidSection1(harbors.at(i)));
}

// ----------------------------------------------------------------------------

void tst_utils::money_data()
{
    // The result is in cents, with two sentinels: -1 for empty text and -2 for text that is no
    // amount. Empty text therefore still counts as valid in isValidDollarString, which the money
    // slot compares against -2 only.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cents");
    QTest::newRow("empty") << "" << -1;
    // A single decimal stands for tens of cents, so the conversion fills up the missing place:
    // 12.5 becomes 1250, not 125.
    QTest::newRow("12.5") << "12.5" << 1250;
    QTest::newRow("12") << "12" << 1200;
    QTest::newRow("12.") << "12." << 1200;
    QTest::newRow("1,234.56") << "1,234.56" << 123456;
    QTest::newRow("0.5") << "0.5" << 50;
    QTest::newRow(".5") << ".5" << 50;
    QTest::newRow("lone dot") << "." << 0;
    QTest::newRow("lone comma") << "," << 0;
    // Commas before the decimal point are skipped wherever they stand; the digits 123 then become
    // 12300 cents.
    QTest::newRow("1,2,3") << "1,2,3" << 12300;
    QTest::newRow("comma among cents") << "12.3," << 123; // the comma takes a place of cents
    QTest::newRow("12.345") << "12.345" << -2;
    QTest::newRow("1.2.3") << "1.2.3" << -2;
    QTest::newRow("letters") << "12a" << -2;
    QTest::newRow("negative") << "-5" << -2;
    // Blanks are not skipped here, unlike in stringToPositive, which reads " 7" as 7.
    QTest::newRow("blank") << " 5" << -2;
    QTest::newRow("everyday 12.34") << "12.34" << 1234;
    QTest::newRow("everyday 99.99") << "99.99" << 9999;
    QTest::newRow("everyday 0.15") << "0.15" << 15;
    QTest::newRow("everyday 3499.99") << "3499.99" << 349999;
    QTest::newRow("everyday 215.40") << "215.40" << 21540;
    // The greatest amount whose cents fit an int. One cent more has to give -2; a wrapped value
    // would look like a real amount or a different sentinel.
    QTest::newRow("largest") << "21474836.47" << 2147483647;
    QTest::newRow("one cent over") << "21474836.48" << -2;
    QTest::newRow("far over") << "99999999999999999999999" << -2;
}

void tst_utils::money()
{
    QFETCH(QString, text);
    QFETCH(int, cents);
    fw::test::TestEnv env;
    Utils u;
    QCOMPARE(u.dollarStringToInt(text), cents);
    // The validator and the conversion agree on what is invalid.
    QCOMPARE(u.isValidDollarString(text), cents != -2);
}

void tst_utils::counts_data()
{
    QTest::addColumn<QString>("text");
    // stringToPositive returns -1 for empty text and -2 for a negative number; otherwise it reads
    // the leading digits and gives 0 when there are none.
    QTest::addColumn<int>("positive");
    QTest::addColumn<int>("startMonth");
    QTest::newRow("empty") << "" << -1 << -1;
    QTest::newRow("5") << "5" << 5 << -1;
    // The start-month reading gives a number here and -1 for "5". In these rows it takes a number
    // only when the first two characters are both digits, so a month needs its leading zero.
    QTest::newRow("05") << "05" << 5 << 5;
    QTest::newRow("12") << "12" << 12 << 12;
    QTest::newRow("5a") << "5a" << 5 << -1;
    QTest::newRow("-5") << "-5" << -2 << -1;
    QTest::newRow("abc") << "abc" << 0 << -1;
    QTest::newRow("12abc") << "12abc" << 12 << 12;
    QTest::newRow(" 7") << " 7" << 7 << -1;
    // Too large a number stops at the int maximum instead of wrapping. Neither function limits the
    // value to 12; isValidMonth does that.
    QTest::newRow("huge") << "99999999999" << 2147483647 << 2147483647;
    QTest::newRow("huge negative") << "-99999999999" << -2 << -1;
}

void tst_utils::counts()
{
    QFETCH(QString, text);
    QFETCH(int, positive);
    QFETCH(int, startMonth);
    fw::test::TestEnv env;
    Utils u;
    QCOMPARE(u.stringToPositive(text), positive);
    QCOMPARE(u.stringToPositiveforstartmonth(text), startMonth);
}

void tst_utils::integerValue_data()
{
    // Both readers skip leading white space, take one sign and stop at the first character that is
    // not a digit. They report no error: text without digits gives 0, the same as a real zero.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<qint64>("value64");
    QTest::newRow("plain") << "42" << 42 << qint64(42);
    QTest::newRow("white space and sign") << " \t\n+42x" << 42 << qint64(42);
    QTest::newRow("negative") << "-17" << -17 << qint64(-17);
    QTest::newRow("no digits") << "x1" << 0 << qint64(0);
    QTest::newRow("sign only") << "-" << 0 << qint64(0);
    QTest::newRow("int max") << "2147483647" << 2147483647 << qint64(2147483647);
    // The int reader stops at its maximum while the 64-bit reader still holds the true value,
    // which is why there are two expected columns.
    QTest::newRow("int over") << "2147483648" << 2147483647 << qint64(2147483648LL);
    // The int minimum is written as a subtraction because 2147483648 does not fit an int, so the
    // direct form would have a wider type.
    QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1) << qint64(-2147483648LL);
    QTest::newRow("int under") << "-2147483649" << int(-2147483647 - 1) << qint64(-2147483649LL);
    // Cutting this value down to its low 32 bits would give -1; the int reader has to clamp
    // instead.
    QTest::newRow("64 max") << "9223372036854775807" << 2147483647 << std::numeric_limits<qint64>::max();
    QTest::newRow("64 over") << "92233720368547758070" << 2147483647 << std::numeric_limits<qint64>::max();
    QTest::newRow("64 min") << "-9223372036854775808" << int(-2147483647 - 1) << std::numeric_limits<qint64>::min();
    QTest::newRow("64 under") << "-9223372036854775809" << int(-2147483647 - 1) << std::numeric_limits<qint64>::min();
    // A fullwidth digit is a digit in Unicode but not for this reader, the same rule that
    // numNumericDigits follows.
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uff11") << 0 << qint64(0);
}

void tst_utils::integerValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(qint64, value64);
    // Both are static members, so no Utils object and no environment are needed.
    QCOMPARE(Utils::integerValue(text), value);
    QCOMPARE(Utils::integerValue64(text), value64);
}

void tst_utils::backToText()
{
    fw::test::TestEnv env;
    Utils u;
    // Turns the sentinels of the text-to-number conversions back into text: -2 becomes "INVALID"
    // and -1 an empty string. Other negatives, such as -3, are written as plain numbers.
    QCOMPARE(u.positiveToString(-2), QStringLiteral("INVALID"));
    QCOMPARE(u.positiveToString(-1), QString());
    QCOMPARE(u.positiveToString(-3), QStringLiteral("-3"));
    QCOMPARE(u.positiveToString(0), QStringLiteral("0"));
    QCOMPARE(u.positiveToString(1250), QStringLiteral("1250"));
    // convertIntToString gives -2 no special meaning, so it suits plain numbers but not fields
    // that carry the sentinels.
    QCOMPARE(u.convertIntToString(-2), QStringLiteral("-2"));
    // The minimum has no positive counterpart in an int, so a writer that first negates the value
    // would overflow here.
    QCOMPARE(u.convertIntToString(std::numeric_limits<int>::min()), QStringLiteral("-2147483648"));
    QCOMPARE(u.intToDollarString1(-2), QStringLiteral("INVALID"));
    // Apart from -2, a negative amount such as this one gives an empty string, not a minus sign.
    QCOMPARE(u.intToDollarString1(-7), QString());
    // The argument is in whole dollars: 1250 becomes "1250.00". The cents from dollarStringToInt
    // would come out a hundred times too large.
    QCOMPARE(u.intToDollarString1(1250), QStringLiteral("1250.00"));
    QCOMPARE(u.intToPositive(-4), 0);
    QCOMPARE(u.intToPositive(4), 4);
    QCOMPARE(u.stringWithUnichar(u'A'), QStringLiteral("A"));
    QCOMPARE(u.stringWithUnichar(0x00e9), QString(QChar(0x00e9)));
    QCOMPARE(u.StringToShort(QStringLiteral("123")), qint16(123));
    // The value wraps to 16 bits, 70000 - 65536 = 4464, in contrast to integerValue, which clamps.
    QCOMPARE(u.StringToShort(QStringLiteral("70000")), qint16(70000 - 65536));
    QCOMPARE(u.StringToShort(QStringLiteral("-1")), qint16(-1));
}

void tst_utils::trimming()
{
    fw::test::TestEnv env;
    Utils u;
    // The outer blanks go, a leading digit gets an underscore in front, and the comma and full
    // stop become underscores while inner blanks stay. The 13 characters left after trimming thus
    // become 14.
    const QString stem = u.trimdbcomp(QStringLiteral("  9 Lives, Inc.  "));
    QCOMPARE(stem, QStringLiteral("_9 Lives_ Inc_"));
    QCOMPARE(stem.size(), 14);
    QCOMPARE(u.trimdbcomp(QStringLiteral("\tAcme-Co_1\t ")), QStringLiteral("Acme-Co_1"));
    QCOMPARE(u.trimdbcomp(QString::fromUtf8("Caf\u00e9")), QStringLiteral("Caf__"));        // two UTF-8 bytes
    QCOMPARE(u.trimdbcomp(QString::fromUtf8("\u20ac1")), QStringLiteral("___1"));           // three bytes
    QCOMPARE(u.trimdbcomp(QStringLiteral("a/../b")), QStringLiteral("a____b"));             // no path parts survive
    QCOMPARE(u.trimdbcomp(QStringLiteral("\nX")), QStringLiteral("_X"));                   // only blanks and tabs are trimmed
    // Nothing but blanks leaves an empty result, so a caller that builds a name from it has to
    // cope with that.
    QCOMPARE(u.trimdbcomp(QStringLiteral("   ")), QString());

    // Only the two ends are trimmed; the double blank inside survives.
    QCOMPARE(u.removeSpace(QStringLiteral(" \t a  b \r\n")), QStringLiteral("a  b"));
    // The no-break space and the paragraph separator count as white space too, which is wider than
    // the blanks and tabs that trimdbcomp trims.
    QCOMPARE(u.removeSpace(QString::fromUtf8("\u00a0x\u2029")), QStringLiteral("x"));
    QCOMPARE(u.removeSpace(QString()), QString());
}

void tst_utils::layoutCopy()
{
    fw::test::TestEnv env;
    Utils u;
    QList<WX_FMTVAL> dst(3);
    // The result is the return value, and the second argument is emptied on the way. The count
    // plays no part in these calls: 99 with an empty source gives nothing, and 0 further down
    // still copies both entries.
    QList<WX_FMTVAL> copy = u.BlockMove_format({}, dst, 99);
    QVERIFY(copy.isEmpty());
    QVERIFY(dst.isEmpty());

    QList<WX_FMTVAL> src(2);
    src[0].setNoprint(1);
    src[0].setRjust(0);
    src[0].setHeight(3);
    src[0].setWidth(150);
    src[0].setPt(WX_XPOINT(350, 190));
    src[1].setRjust(1);
    src[1].setWidth(-5);
    // pt() hands out a reference on a non-const entry, so the coordinate is changed in place.
    src[1].pt().setY(-7);
    // Filled again with 32 entries, since the first call emptied it; otherwise the check that it
    // is emptied would prove nothing.
    dst = QList<WX_FMTVAL>(32);
    copy = u.BlockMove_format(src, dst, 0);
    QVERIFY(dst.isEmpty());
    QCOMPARE(copy, src);
    QCOMPARE(copy.at(0).pt().x(), qint16(350));
    QCOMPARE(copy.at(1).pt().y(), qint16(-7));
    // The returned entries must be independent of the source. Changing the nested point as well as
    // a plain field shows that neither is shared.
    copy[0].pt().setX(1);
    copy[0].setHeight(9);
    QCOMPARE(src.at(0).pt().x(), qint16(350));
    QCOMPARE(src.at(0).height(), 3);

    const WX_FORMAT fmt;
    // A fresh format already holds 32 default entries, so index 31 can be read without filling it
    // first.
    QCOMPARE(fmt.Val().size(), 32);
    QCOMPARE(fmt.Val().at(31), WX_FMTVAL());
    QCOMPARE(fmt.Val().at(0).pt(), WX_XPOINT(0, 0));
}

void tst_utils::numberWriters()
{
    fw::test::TestEnv env;
    Utils u;
    // Starts with longer content to show that the writer replaces the buffer and leaves no tail
    // behind the shorter number.
    QByteArray b("stale contents that are longer");
    u.NumToString(-1234, &b);
    QCOMPARE(b, QByteArray("-1234"));
    u.LNumToString(std::numeric_limits<qint64>::min(), &b);
    QCOMPARE(b, QByteArray("-9223372036854775808"));
    u.NumToString(0, &b);
    QCOMPARE(b, QByteArray("0"));
    // This value is beyond the signed 64-bit range, hence the separate unsigned writer.
    u.UNumToString(std::numeric_limits<quint64>::max(), &b);
    QCOMPARE(b, QByteArray("18446744073709551615"));
    u.NumToString(5, nullptr); // no buffer: nothing happens
    // Works in place on the text left by UNumToString above, so the two calls must stay in this
    // order.
    u.Reverse(&b);
    QCOMPARE(b, QByteArray("51615590737044764481"));
    u.Reverse(nullptr);
    // Takes hundredths and writes two decimals: -123405 gives -1234.05. The zero in front of the 5
    // has to be kept.
    u.ValueToStr(-123405, &b);
    QCOMPARE(b, QByteArray("-1234.05"));
    // Below one unit the leading zero and both decimals are filled in.
    u.ValueToStr(7, &b);
    QCOMPARE(b, QByteArray("0.07"));
    // The magnitude of this value does not fit a signed 64-bit integer, so taking the absolute
    // value first would overflow.
    u.ValueToStr(std::numeric_limits<qint64>::min(), &b);
    QCOMPARE(b, QByteArray("-92233720368547758.08"));
    QByteArray a("ab");
    u.AddChar(&a, 'c');
    QCOMPARE(a, QByteArray("abc"));
}

void tst_utils::uncalledHelpers()
{
    fw::test::TestEnv env;
    Utils u;
    QCOMPARE(u.FloatToValue(2.4), qint64(2));
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    QCOMPARE(u.FloatToValue(2.5), qint64(3));
    QCOMPARE(u.FloatToValue(-2.5), qint64(-3));
    // A value outside the 64-bit range stops at the maximum, because a plain cast would be
    // undefined.
    QCOMPARE(u.FloatToValue(1e300), std::numeric_limits<qint64>::max());
    QCOMPARE(u.ConvertStringToLong(QStringLiteral("12.34")), qint64(1234));
    QCOMPARE(u.ConvertStringToLong(QStringLiteral("12")), qint64(1200));
    QCOMPARE(u.ConvertStringToLong(QStringLiteral("12.5")), qint64(125));
    // 30000000000 times 100 does not fit 32 bits, which shows that the whole calculation is done
    // in 64.
    QCOMPARE(u.ConvertStringToLong(QStringLiteral("30000000000")), qint64(3000000000000LL));
    QCOMPARE(u.StrToNum(QStringLiteral("-9")), qint64(-9));
    // The second argument acts as a percentage: 150 * 50 / 100 = 75. In the next line ten times
    // the int maximum has to clamp to it.
    QCOMPARE(u.PixVal(150, 50), 75);
    QCOMPARE(u.PixVal(std::numeric_limits<int>::max(), 1000), std::numeric_limits<int>::max());
    QVERIFY(u.DateStr(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")).isEmpty());
    QCOMPARE(u.GetRec(QStringLiteral("x")), 1);
    QCOMPARE(u.GetState(QStringLiteral("x")), -1);
    QCOMPARE(u.StateIndex1(QStringLiteral("x")), -2);
    // DateTime takes the day from the clock, not from its argument, so the clock is fixed first to
    // make the expected text predictable.
    fw::Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    QCOMPARE(u.DateTime(QStringLiteral("ignored")), QStringLiteral("03/07/25"));
    // Month, day and year are reordered to year, month, day. Dashes and slashes may be mixed, and
    // a missing year simply leaves month and day.
    QCOMPARE(u.dateToString(QStringLiteral("12/31/2025")), QStringLiteral("20251231"));
    QCOMPARE(u.dateToString(QStringLiteral("12-31/2025")), QStringLiteral("20251231"));
    QCOMPARE(u.dateToString(QStringLiteral("12/31")), QStringLiteral("1231"));
    QCOMPARE(u.dateToString(QString()), QString());
    QCOMPARE(u.DigitStr(QStringLiteral("(555) 123-4567")), QStringLiteral("5551234567"));
    QCOMPARE(u.GetLast_4(QStringLiteral("123-45-6789")), QStringLiteral("xxx-xx-6789"));
    // Without input the last four places are filled with blanks, but a short text, as in the next
    // line, is used as it is and not padded.
    QCOMPARE(u.GetLast_4(QString()), QStringLiteral("xxx-xx-    "));
    QCOMPARE(u.GetLast_4(QStringLiteral("12")), QStringLiteral("xxx-xx-12"));
    QCOMPARE(u.PadLeft(QStringLiteral("ab"), 4), QStringLiteral("    "));
    QCOMPARE(u.PadLeft(QStringLiteral("abcd"), 4), QString());
    QCOMPARE(u.RJustWithZeros(42, 5), QStringLiteral("00042"));
    // The width is a minimum: a number with more digits than that is written whole.
    QCOMPARE(u.RJustWithZeros(123456, 3), QStringLiteral("123456"));
    QCOMPARE(u.RJustWithBlank(QStringLiteral("ab"), 4), QStringLiteral("  ab"));
    // A dash is not merely dropped: the whole result becomes "0". The employer filter does the
    // same further down, while the street filter keeps dashes.
    QCOMPARE(u.EmpNameValidCharacters(QStringLiteral("Smith-Jones"), 30), QStringLiteral("0"));
    // The limit counts characters read, not kept: the first eight are "O'Neil, ", and dropping the
    // apostrophe leaves seven. Counting kept characters would have let the J in.
    QCOMPARE(u.EmpNameValidCharacters(QStringLiteral("O'Neil, J2r"), 8), QStringLiteral("ONeil, "));
    QCOMPARE(u.EmprNameValidCharacters(QStringLiteral("A&B (Co.) #1"), 30), QStringLiteral("A&B (Co.) 1"));
    QCOMPARE(u.EmprNameValidCharacters(QStringLiteral("A-B"), 30), QStringLiteral("0"));
    QCOMPARE(u.StreetValidCharacters(QStringLiteral("12 Main-St #4 [rear]"), 100), QStringLiteral("12 Main-St 4 [rear]"));
    // A negative limit reads nothing and gives an empty string.
    QCOMPARE(u.StreetValidCharacters(QStringLiteral("abc"), -1), QString());
    QCOMPARE(u.EraseChar(QStringLiteral("a-b-c"), QStringLiteral("-")), QStringLiteral("abc"));
    QCOMPARE(u.EraseChar(QStringLiteral("a-b_c"), QStringLiteral("_-")), QStringLiteral("a-b_c")); // "_-" not contained
    // Strips both ends, whereas EraseEndSpaces in the next line strips the tail and leaves the
    // blanks in front.
    QCOMPARE(u.EraseEndSpaceChar(QStringLiteral("  a b  "), QStringLiteral(" ")), QStringLiteral("a b"));
    QCOMPARE(u.EraseEndSpaces(QStringLiteral("  a b  "), QStringLiteral(" ")), QStringLiteral("  a b"));
    QCOMPARE(u.EraseEndSpaces(QStringLiteral("   "), QStringLiteral(" ")), QString());
    QCOMPARE(u.EraseEndSpaceChar(QStringLiteral("xx"), QStringLiteral("x")), QString());
}

void tst_utils::checkInternet()
{
    fw::test::TestEnv env;
    fw::test::LoopbackHttp server;
    server.route(QStringLiteral("/"), 200);

    // Point the web site at the loopback server through a copy of the settings.
    const auto useSite = [&env](const QString& site) {
        // Settings come from a file, so a changed copy of the fixture is written and loaded as the
        // current settings. A failing check in this lambda returns from the lambda, not from the
        // slot.
        QFile in(fw::test::TestEnv::fixture(QStringLiteral("settings.ini")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray ini = in.readAll();
        // If the fixture no longer holds exactly this entry, replace() changes nothing; the
        // comparison at the end of the lambda then reports it.
        ini.replace("site=https://site.test/", "site=" + site.toUtf8());
        QString err;
        QVERIFY2(fw::InstallSettings::loadCurrent(env.writeFile(QStringLiteral("settings.ini"), ini), &err), qPrintable(err));
        QCOMPARE(fw::InstallSettings::current().webSite, site);
    };

    // The real Qt platform replaces the one from TestEnv so that the request goes over an actual
    // socket. Both `qt` and `server` are locals and have to live as long as requests are made.
    fw::QtPlatform qt;
    fw::setPlatform(&qt);
    Utils u;

    useSite(server.baseUrl());
    QVERIFY(u.CheckInternet());
    // Pins the request itself, not just the answer: a HEAD to the root, which fetches no page
    // body.
    QCOMPARE(server.requests.last(), QStringLiteral("HEAD /"));

    // A setting that names a page still has the site's root asked.
    server.route(QStringLiteral("/help/start.html"), 404);
    // The named page now answers 404, so a request sent there instead of to the root would turn
    // the result false.
    useSite(server.baseUrl() + QStringLiteral("help/start.html"));
    QVERIFY(u.CheckInternet());
    QCOMPARE(server.requests.last(), QStringLiteral("HEAD /"));

    // An answer from the server is not enough; with an error status at the root the check must say
    // no.
    server.route(QStringLiteral("/"), 404);
    QVERIFY(!u.CheckInternet());

    // A port nobody listens on.
    quint16 closedPort = 0;
    {
        // listen() without a port number lets the system pick a free one. The number is read while
        // the probe is open, and the end of the block closes the port, which leaves an address
        // that refuses the connection.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    useSite(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    QVERIFY(!u.CheckInternet());

    // `qt` is destroyed when the slot ends, so the platform owned by `env` has to be set again
    // before that.
    fw::setPlatform(&env.platform());
}

void tst_utils::stateForTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::newRow("code") << "TX" << "Texas-TX";
    QTest::newRow("code in small letters") << "tx" << "Texas-TX";
    QTest::newRow("start of the name") << "Tex" << "Texas-TX";
    QTest::newRow("name") << "texas" << "Texas-TX";
    QTest::newRow("entry whole") << "Texas-TX" << "Texas-TX";
    // With several names starting with the typed text, the first one in list order wins.
    QTest::newRow("one letter: the first name with it") << "T" << "Tennessee-TN";
    // A matching code goes before the start of a name; otherwise Maine, which stands earlier in
    // the list, would be taken.
    QTest::newRow("MA is Massachusetts, not Maine") << "MA" << "Massachusetts-MA";
    QTest::newRow("NJ is New Jersey, not Nebraska") << "nj" << "New Jersey-NJ";
    QTest::newRow("two words") << "new y" << "New York-NY";
    // The typed text has to fit entirely: one letter too many gives no match, not the nearest
    // state.
    QTest::newRow("nothing") << "Texass" << "";
    QTest::newRow("blank") << " " << "";
}

void tst_utils::stateForTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    // The list is kept in a variable because the answer is an index into it, and the same list is
    // needed to turn that index into an entry.
    const QStringList states = Utils().StateWithCode();
    const int i = stateEntryForTyped(typed, states);
    // A negative index means no match. It is turned into an empty string, which compares equal to
    // the "" in the table and keeps at() from being called out of range.
    QCOMPARE(i < 0 ? QString() : states.at(i), entry);
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file
// and not in a header; it has to come after the class.
FW_TEST_MAIN(tst_utils)
#include "tst_utils.moc"
