// Page models of the four forms: which value lands at which entry, the value
// rules and the page counts.

#include "print/FormPages.h"
#include "print/WX_FMT.h"
#include "records/IdentityRules.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace {
using Opt = std::optional<QString>;
// Marks an entry at which no text is placed. It differs from S(""), an entry that has a placed but
// empty text, and the tests below depend on the two never comparing equal.
const Opt Nothing = std::nullopt;
// The result holds a value even for "", so it cannot stand in for Nothing. Bytes are read as
// UTF-8. Since Qt treats a null and an empty QString as equal, S("") also matches a null text that
// was placed.
Opt S(const char* s) { return QString::fromUtf8(s); }

// Gathers the background names in page order, so one comparison checks the number of pages, their
// order and the sheet under each.
QStringList blanks(const QList<PageModel>& pages)
{
    QStringList out;
    for (const PageModel& p : pages)
        out << p.blankPage;
    return out;
}
} // namespace

// Lets QTest carry the optional through addColumn and QFETCH, which store values by metatype. The
// macro specializes a Qt template, so it has to stand outside the anonymous namespace, and it
// names the type itself, which the alias Opt shares.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestFormPages : public QObject {
    Q_OBJECT
private slots:
    void valueRules()
    {
        using namespace FormValues;
        // Amounts are whole cents: 12345 becomes "123.45" and 150000 "1500.00", with no thousands
        // separator. Negative values give an empty text, while zero is a real amount and prints
        // "0.00".
        QCOMPARE(amount(-1), QString());
        QCOMPARE(amount(-2), QString());
        QCOMPARE(amount(0), QStringLiteral("0.00"));
        QCOMPARE(amount(1), QStringLiteral("0.01"));
        QCOMPARE(amount(12345), QStringLiteral("123.45"));
        QCOMPARE(amount(150000), QStringLiteral("1500.00"));
        // A start month is padded to two digits, and 0 is a valid value that prints "00". Only the
        // negative value, checked last, gives an empty text.
        QCOMPARE(startMonth(0), QStringLiteral("00"));
        QCOMPARE(startMonth(7), QStringLiteral("07"));
        QCOMPARE(startMonth(9), QStringLiteral("09"));
        QCOMPARE(startMonth(10), QStringLiteral("10"));
        QCOMPARE(startMonth(12), QStringLiteral("12"));
        QCOMPARE(startMonth(-1), QString());
        // Unlike the month, an age is not padded: 0 prints as the single digit "0", and -1 gives
        // an empty text.
        QCOMPARE(age(-1), QString());
        QCOMPARE(age(0), QStringLiteral("0"));
        QCOMPARE(age(63), QStringLiteral("63"));
        // Country and ZIP are joined by one space that stays when the country is empty, hence the
        // leading blank. Trimming the result would break the page checks that expect " 30301".
        QCOMPARE(countryZip(QString(), QStringLiteral("30301"), QStringLiteral("GA")), QStringLiteral(" 30301"));
        QCOMPARE(countryZip(QStringLiteral("US"), QStringLiteral("12345"), QString()), QStringLiteral("US 12345"));
        // Cuts never split a surrogate pair.
        const QString emoji = QStringLiteral("abcdefghijklm") + QString::fromUtf8("\xF0\x9F\x98\x80") + "z";
        // The text has 13 letters, an emoji of two UTF-16 units and a "z", 16 units in all. A cut
        // at 14 would fall between the emoji's halves, so it backs off to 13; a cut at 15 takes
        // the whole pair.
        QCOMPARE(cut(emoji, 14), QStringLiteral("abcdefghijklm"));
        QCOMPARE(cut(emoji, 15), emoji.left(15));
        QCOMPARE(cut(QStringLiteral("short"), 14), QStringLiteral("short"));
    }

    // Each row gives one stored state and the result of three rules. Only the first rule receives
    // the notUS flag, so the abroad rows differ from their home rows in the withFlag column alone,
    // if at all.
    void stateRules_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("notUS");
        QTest::addColumn<Opt>("withFlag");
        QTest::addColumn<Opt>("sponsor");
        QTest::addColumn<Opt>("plain");
        // A list entry loses its dash and code, "Texas-TX" to "Texas". With the flag set, the
        // first rule keeps the stored text whole.
        QTest::newRow("list entry") << "Texas-TX" << false << S("Texas") << S("Texas") << S("Texas");
        QTest::newRow("list entry abroad") << "Texas-TX" << true << S("Texas-TX") << S("Texas") << S("Texas");
        // The word None means that nothing is placed, not that an empty text is. Under the abroad
        // flag the first rule treats it like other text and prints it.
        QTest::newRow("None") << "None" << false << Nothing << Nothing << Nothing;
        QTest::newRow("None abroad") << "None" << true << S("None") << Nothing << Nothing;
        QTest::newRow("bare code") << "TX" << false << S("TX") << S("TX") << S("TX");
        // A text that names no state of the table prints as stored (the rules name it).
        QTest::newRow("dash not in list") << "Ile-de-France" << false << S("Ile-de-France") << S("Ile-de-France")
                                          << S("Ile-de-France");
        QTest::newRow("dash abroad") << "Ile-de-France" << true << S("Ile-de-France") << S("Ile-de-France")
                                     << S("Ile-de-France");
        // The match ignores case and the result has the table's spelling: "texas-tx" gives
        // "Texas", which cutting off the suffix alone would not do.
        QTest::newRow("entry in another case") << "texas-tx" << false << S("Texas") << S("Texas") << S("Texas");
        QTest::newRow("armed forces") << "Armed Forces Europe-AE" << false << S("Armed Forces Europe")
                                      << S("Armed Forces Europe") << S("Armed Forces Europe");
        // An empty state is still placed, as an empty text. Only None leads to Nothing.
        QTest::newRow("empty") << "" << false << S("") << S("") << S("");
    }
    void stateRules()
    {
        QFETCH(QString, state);
        QFETCH(bool, notUS);
        QFETCH(Opt, withFlag);
        QFETCH(Opt, sponsor);
        QFETCH(Opt, plain);
        QCOMPARE(FormValues::stateWithFlag(state, notUS), withFlag);
        QCOMPARE(FormValues::sponsorState(state), sponsor);
        QCOMPARE(FormValues::plainState(state), plain);
    }

    // The covered count is passed beside the company record and lands at entry 8. The country is
    // left unset here, which gives the ZIP entry its leading blank, and the state None leaves
    // entry 6 without a text.
    void form1094B()
    {
        CompanyGENInfo c;
        c.setName(QStringLiteral("Acme"));
        c.setTaxID1(QStringLiteral("12-3456789"));
        c.setContact(QStringLiteral("Ann"));
        c.setContact1(QStringLiteral("Lee"));
        c.setState(QStringLiteral("None"));
        c.setZip(QStringLiteral("30301"));
        const QList<PageModel> pages = FormPages::form1094B(c, 25);
        QCOMPARE(blanks(pages), QStringList{QStringLiteral("f1094b")});
        const PageModel& p = pages.at(0);
        QCOMPARE(p.at(0), S("Acme"));
        QCOMPARE(p.at(1), S("12-3456789"));
        // The two blanks between the contact names are part of the expected text; a join that
        // collapsed blanks would fail here.
        QCOMPARE(p.at(2), S("Ann  Lee"));
        QCOMPARE(p.at(6), Nothing);
        QCOMPARE(p.at(7), S(" 30301"));
        QCOMPARE(p.at(8), S("25"));
        QCOMPARE(FormPages::form1094B(c, 0).at(0).at(8), S("0"));
        // Frames come from table 0: entry 6 is 200 points high.
        for (const PlacedText& t : p.texts)
            if (t.entry == 5)
                QCOMPARE(t.frame, QRect(350, 190, 150, 60));
    }

    // Each row sets a single field in an otherwise empty record. Covered rows 1 to 6 need two
    // pages; one value in rows 7 to 18 adds the third, whether it is a name, an SSN, a birth date
    // or a month box.
    void form1095BPages_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("pages");
        QTest::newRow("six covered only") << "CName6" << QVariant(QStringLiteral("Six")) << 2;
        QTest::newRow("first name in row 7") << "CName7" << QVariant(QStringLiteral("Seven")) << 3;
        QTest::newRow("only row 18") << "CName18" << QVariant(QStringLiteral("Last")) << 3;
        QTest::newRow("SSN in row 10, no name") << "SSN10" << QVariant(QStringLiteral("123-45-6789")) << 3;
        QTest::newRow("month box in row 12") << "Mar12" << QVariant(true) << 3;
        QTest::newRow("birth date in row 9") << "DOB9" << QVariant(QStringLiteral("2001-01-01")) << 3;
    }
    void form1095BPages()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, pages);
        RecipientGENInfo r;
        // The field is set by its name, so the returned success is checked: a misspelled name
        // would otherwise leave the record empty and test nothing.
        QVERIFY(r.setFieldValue(field, value));
        const QList<PageModel> out = FormPages::form1095B(CompanyGENInfo(), r, RecipientGENInfo1());
        QCOMPARE(out.size(), pages);
        // The second page is part of the output in both cases but carries no placed text.
        QCOMPARE(out.at(1).texts.size(), 0);
        // The third page has 5 heading texts and 5 for each of its 12 rows, 65 in all, even if
        // just one row holds data. A ticked month adds one, because an unticked box places
        // nothing.
        if (pages == 3) {
            QCOMPARE(blanks(out), (QStringList{"f1095b_1", "f1095b_2", "f1095b_3"}));
            QCOMPARE(out.at(2).table, 5);
            // Every row 7 to 18 prints all its fields once the page is made.
            QCOMPARE(out.at(2).texts.size(), 5 + 12 * 5 + (field == "Mar12" ? 1 : 0));
        }
    }

    // Fills one record with cases that compete, such as a yearly box beside a month or an issuer
    // address without a name, then changes the sponsor flags step by step. Later checks rely on
    // the values set earlier, so the order matters.
    void form1095BValues()
    {
        CompanyGENInfo c;
        c.setName(QStringLiteral("Filer"));
        c.setState(QStringLiteral("Ohio-OH"));
        // Looks like a list entry but names no state of the table, so the suffix has to survive.
        // The issuer's name stays unset while country and ZIP are given, which is why entry 25 is
        // blank.
        c.setIssuerState(QStringLiteral("Bad-XX"));
        c.setIssuerCountry(QStringLiteral("US"));
        c.setIssuerZip(QStringLiteral("1"));
        RecipientGENInfo r;
        r.setName(QStringLiteral("Rita"));
        r.setState(QStringLiteral("Ohio-OH"));
        r.setZip(QStringLiteral("43004"));
        r.setPolicyOrigin(QStringLiteral("b"));
        r.setVoided(true);
        r.setCorrected(true);
        r.setCName1(QStringLiteral("Abcdefghijklmnop")); // 16
        r.setCLName1(QStringLiteral("Abcdefghijklmno")); // 15
        r.setCMName1(QString(30, QLatin1Char('m')));
        // The all-year box and January are ticked together for row 1, so the page has to choose:
        // entry 31 stays blank and entry 32 gets the X.
        r.setAll1(true);
        r.setJan1(true);
        r.setCName7(QStringLiteral("Gina"));
        RecipientGENInfo1 s;
        s.setSName(QString());
        s.setSState(QStringLiteral("Bad-XX"));
        s.setSCountry(QStringLiteral("CA"));
        const QList<PageModel> pages = FormPages::form1095B(c, r, s);
        // The reference points into pages, which stays alive and unchanged to the end of the
        // method; later calls build new lists and do not affect it.
        const PageModel& p = pages.at(0);
        QCOMPARE(p.at(0), S("X"));
        QCOMPARE(p.at(1), S("X"));
        QCOMPARE(p.at(9), S("Ohio"));
        QCOMPARE(p.at(10), S(" 43004"));
        QCOMPARE(p.at(11), S("b"));
        QCOMPARE(p.at(12), Nothing);
        QCOMPARE(p.at(13), S(""));       // sponsor fields as stored
        QCOMPARE(p.at(17), S("Bad-XX")); // rule B keeps unknown text
        QCOMPARE(p.at(18), Nothing);     // no sponsor name, no country line
        QCOMPARE(p.at(24), S("Bad-XX")); // no state of the table: printed as stored
        QCOMPARE(p.at(25), Nothing);     // no issuer name
        QCOMPARE(p.at(26), S("Abcdefghijklmnop")); // whole: the renderer fits names
        QCOMPARE(p.at(27), S(QString(30, QLatin1Char('m')).toUtf8().constData()));
        QCOMPARE(p.at(28), S("Abcdefghijklmno"));
        QCOMPARE(p.at(31), Nothing); // a row with a month reads by its months
        QCOMPARE(p.at(32), S("X"));
        QCOMPARE(p.at(33), Nothing);
        // The third page repeats the recipient's name in its heading. After the five heading
        // entries its rows begin, so entry 5 is the name of covered row 7.
        QCOMPARE(pages.at(2).at(0), S("Rita"));
        QCOMPARE(pages.at(2).at(5), S("Gina"));
        // Asking for an entry far beyond the layout returns an empty optional instead of failing,
        // so callers may test an entry without knowing the table's size.
        QCOMPARE(pages.at(2).at(0).has_value() && !pages.at(2).at(999), true);

        // Employer check: Part II from the employer record; self-insured: none.
        s.setSponCheck(true);
        // The sponsor gets a name of its own so that the source is visible: with the flag set,
        // entry 13 must read "Filer" from the employer record and not "Sponsor".
        s.setSName(QStringLiteral("Sponsor"));
        QCOMPARE(FormPages::form1095B(c, r, s).at(0).at(13), S("Filer"));
        // The employer's state goes through the table as well, so "Ohio-OH" becomes "Ohio" where
        // the sponsor's own state had printed "Bad-XX".
        QCOMPARE(FormPages::form1095B(c, r, s).at(0).at(17), S("Ohio"));
        // The sponsor flag is still set, so this also shows which one wins: with self-insured on,
        // entries 13 to 18 are all blank.
        r.setSelf(true);
        // A copy, not a reference: the list is a temporary that ends with this statement, and a
        // reference to its first page would dangle.
        const PageModel self = FormPages::form1095B(c, r, s).at(0);
        for (int e = 13; e <= 18; ++e)
            QCOMPARE(self.at(e), Nothing);
    }

    void form1094C()
    {
        CompanyALEInfo c;
        c.setState(QStringLiteral("TX"));
        c.setNoOFAdd(-1);
        c.setIsMember(true);
        c.setIsGroup(true);
        c.setIsGroupNo(true);
        c.setJanCover(true);
        // The count is text, so its leading blank and zeros must reach the page unchanged.
        // Converting it to a number would print "7".
        c.setJanCount(QStringLiteral(" 007"));
        c.setCName1(QStringLiteral("Member One"));
        // The EIN belongs to member 3 although only member 1 has a name. Members keep their
        // places: member 3's EIN is at 2 * (3 - 1) + 1 = 5 and does not move up to fill the gap.
        c.setEIN3(QStringLiteral("98-7654321"));
        const QList<PageModel> pages = FormPages::form1094C(c, 5);
        QCOMPARE(blanks(pages), (QStringList{"f1094c_1", "f1094c_2", "f1094c_3"}));
        const PageModel& p1 = pages.at(0);
        QCOMPARE(p1.at(5), S("TX"));
        QCOMPARE(p1.at(14), Nothing); // no entity: no country line
        // A single blank is a placed text; it is neither Nothing nor the empty text.
        QCOMPARE(p1.at(15), S(" "));
        QCOMPARE(p1.at(17), S("5"));
        QCOMPARE(p1.at(18), S("X"));
        QCOMPARE(p1.at(19), Nothing); // nothing entered: blank, not "0"
        QCOMPARE(p1.at(20), S("X"));
        QCOMPARE(p1.at(21), S("X"));
        QCOMPARE(p1.at(22), Nothing);
        const PageModel& p2 = pages.at(1);
        // January's five entries begin at 5, after the five of the All 12 Months row. Its "yes"
        // box prints, its other box stays blank and its count follows at 7.
        QCOMPARE(p2.at(5), S("X"));
        QCOMPARE(p2.at(6), Nothing);
        QCOMPARE(p2.at(7), S(" 007"));
        // In the untouched All 12 Months row the unticked box places nothing, but the missing
        // count is placed as an empty text.
        QCOMPARE(p2.at(0), Nothing);
        QCOMPARE(p2.at(2), S(""));
        const PageModel& p3 = pages.at(2);
        // All 30 members place both name and EIN, 60 texts, even when empty. Entry 59, the last
        // EIN, therefore holds "" and not Nothing.
        QCOMPARE(p3.texts.size(), 60);
        QCOMPARE(p3.at(0), S("Member One"));
        QCOMPARE(p3.at(5), S("98-7654321"));
        QCOMPARE(p3.at(59), S(""));
        c.setNoOFAdd(1250);
        c.setIsDesign(true);
        c.setDesignCountry(QStringLiteral("US"));
        c.setaddress_Alecomp_notus(true);
        // With the foreign flag set just above, the state keeps its whole stored text, although it
        // has the form of a list entry.
        c.setState(QStringLiteral("Baja-BC"));
        const PageModel again = FormPages::form1094C(c, 0).at(0);
        QCOMPARE(again.at(19), S("1250"));
        // Now that an entity is designated its country line appears. The ZIP is empty, so the
        // joining space ends the text.
        QCOMPARE(again.at(14), S("US "));
        QCOMPARE(again.at(5), S("Baja-BC"));
        QCOMPARE(again.at(17), S("0"));
    }

    // The 1094-C prints what its lines say is completed, as it is filed:
    // line 20 and Parts III and IV with line 19 ticked, Part IV and Part
    // III's column (d) with line 21 "Yes" besides. Whatever else the record
    // holds is left blank.
    void form1094CPrintsOnlyWhatIsCompleted_data()
    {
        QTest::addColumn<bool>("line19");
        QTest::addColumn<int>("line21");  // 0 neither box, 1 Yes, 2 No
        QTest::addColumn<int>("line20");  // as stored (-1: nothing entered)
        QTest::addColumn<QString>("shown20"); // empty: nothing placed
        QTest::addColumn<bool>("partIII");
        QTest::addColumn<bool>("partIV"); // and column (d)
        QTest::newRow("authoritative, in a group") << true << 1 << 40 << "40" << true << true;
        QTest::newRow("authoritative, line 21 No") << true << 2 << 40 << "40" << true << false;
        QTest::newRow("authoritative, line 21 empty") << true << 0 << 40 << "40" << true << false;
        QTest::newRow("authoritative, line 20 empty") << true << 1 << -1 << "" << true << true;
        QTest::newRow("authoritative, line 20 zero") << true << 1 << 0 << "" << true << true;
        QTest::newRow("line 19 off, line 21 Yes") << false << 1 << 40 << "" << false << false;
        QTest::newRow("line 19 off, line 21 No") << false << 2 << 40 << "" << false << false;
    }
    void form1094CPrintsOnlyWhatIsCompleted()
    {
        QFETCH(bool, line19);
        QFETCH(int, line21);
        QFETCH(int, line20);
        QFETCH(QString, shown20);
        QFETCH(bool, partIII);
        QFETCH(bool, partIV);
        CompanyALEInfo c;
        c.setIsMember(line19);
        c.setIsGroup(line21 == 1);
        c.setIsGroupNo(line21 == 2);
        c.setNoOFAdd(line20);
        c.setAllCover(true);
        c.setAllCount(QStringLiteral("12"));
        c.setAllTotal(QStringLiteral("30"));
        c.setAllAgg(true);
        // Set beside the all-year box on purpose: in column (d) both may print, unlike the covered
        // rows of the 1095 forms, where a ticked month replaces the yearly box.
        c.setMarAgg(true);
        c.setCName1(QStringLiteral("Member One"));
        c.setEIN1(QStringLiteral("98-7654321"));
        c.setCName30(QStringLiteral("Member Thirty"));
        const QList<PageModel> pages = FormPages::form1094C(c, 3);
        const PageModel& p1 = pages.at(0);
        QCOMPARE(p1.at(18), line19 ? S("X") : Nothing);
        // S takes a C string, so the QString from the data row is wrapped in an optional directly.
        QCOMPARE(p1.at(19), shown20.isEmpty() ? Nothing : std::optional<QString>(shown20));
        // Line 21 is filed as ticked, so it prints as ticked.
        QCOMPARE(p1.at(20), line21 == 1 ? S("X") : Nothing);
        QCOMPARE(p1.at(21), line21 == 2 ? S("X") : Nothing);
        const PageModel& p2 = pages.at(1);
        // Entries on this page run as 5 * row + column, with All 12 Months as row 0. Column (d) is
        // the last of the five: entry 4 for the year and 5 * 3 + 4 = 19 for March.
        QCOMPARE(p2.at(0), partIII ? S("X") : Nothing);
        QCOMPARE(p2.at(2), partIII ? S("12") : Nothing);
        QCOMPARE(p2.at(3), partIII ? S("30") : Nothing);
        QCOMPARE(p2.at(4), partIV ? S("X") : Nothing);
        QCOMPARE(p2.at(5 * 3 + 4), partIV ? S("X") : Nothing); // March
        if (!partIII)
            QVERIFY(p2.texts.isEmpty());
        const PageModel& p3 = pages.at(2);
        QCOMPARE(p3.at(0), partIV ? S("Member One") : Nothing);
        QCOMPARE(p3.at(1), partIV ? S("98-7654321") : Nothing);
        QCOMPARE(p3.at(58), partIV ? S("Member Thirty") : Nothing);
        // Checking three entries would miss a stray text elsewhere, so the whole page must be
        // empty exactly when Part IV is not completed.
        QCOMPARE(p3.texts.isEmpty(), !partIV);
    }

    // Lists which All 12 Months codes make that column count as filled. None, an empty text, bare
    // punctuation and "-N" do not; "n1" does, so the test for the letter N depends on case.
    void form1095CAllColumn_data()
    {
        QTest::addColumn<QString>("allCode");
        QTest::addColumn<bool>("filled");
        QTest::newRow("1A") << "1A" << true;
        QTest::newRow("None") << "None" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only punctuation") << "--" << false;
        QTest::newRow("filtered then N") << "-N" << false;
        QTest::newRow("lower n counts") << "n1" << true;
    }
    void form1095CAllColumn()
    {
        QFETCH(QString, allCode);
        QFETCH(bool, filled);
        RecipientALEInfo e;
        e.setAllOffCov(allCode);
        e.setAllEmpShare(5000);
        e.setAllZip(QStringLiteral("75001"));
        // January gets a code of None but a real amount and harbor code, so the unfilled rows can
        // show that each month entry is judged by itself. The filled rows must hide all of it.
        e.setJanOffCov(QStringLiteral("None"));
        e.setJanEmpShare(0);
        e.setJanSection(QStringLiteral("2C"));
        e.setFebSection(QStringLiteral("None"));
        const PageModel p = FormPages::form1095C(CompanyALEInfo(), e).at(0);
        // Code, amount, harbor code and ZIP of the yearly column are placed or left out together.
        // Only presence is compared here, because the harbor code is unset and would be placed as
        // an empty text.
        for (int entry = 19; entry <= 22; ++entry)
            QCOMPARE(p.at(entry).has_value(), filled);
        if (filled) {
            QCOMPARE(p.at(19), S(allCode.toUtf8().constData()));
            QCOMPARE(p.at(20), S("50.00"));
            QCOMPARE(p.at(22), S("75001"));
            // The months the record holds besides are no part of the form,
            // as the editor, the rule check and the filed record read it.
            for (int entry = 23; entry <= 70; ++entry)
                QCOMPARE(p.at(entry), Nothing);
            return;
        }
        // Columns take four entries each from 19 on, so January has 23 to 26 and February 27 to
        // 30. A None places nothing, whereas an unset value places an empty text.
        QCOMPARE(p.at(23), Nothing);   // Jan code None
        QCOMPARE(p.at(24), S("0.00"));
        QCOMPARE(p.at(25), S("2C"));
        QCOMPARE(p.at(26), S(""));
        QCOMPARE(p.at(29), Nothing);   // Feb harbor None
        QCOMPARE(p.at(27), S(""));     // empty code still placed
        QCOMPARE(p.at(28), S(""));     // amount -1
    }

    // Covers the employee's 1095-C from end to end: names, states, the box width of each placed
    // text, the covered rows of page 3 and the rule that adds a continuation sheet.
    void form1095CValues()
    {
        CompanyALEInfo c;
        c.setName(QStringLiteral("Employer"));
        c.setCountry(QStringLiteral("US"));
        c.setZip(QStringLiteral("30301"));
        c.setState(QStringLiteral("Georgia-GA"));
        RecipientALEInfo e;
        e.setName(QStringLiteral("Abcdefghijklmnopqrst")); // own names never cut
        e.setState(QStringLiteral("California-CA"));
        e.setVoided(true);
        e.setCorrected(true);
        e.setEmployeeAge_n(-1);
        e.setStartMonth(0);
        e.setCName1(QStringLiteral("Abcdefghijklmnopqrst"));
        e.setCLName1(QStringLiteral("Abcdefghijklmn"));
        e.setCMName1(QStringLiteral("Abcdefghijklmnopqrst"));
        // The last box of the last row on the sheet: 18 * (13 - 1) + 18 = 234, the final entry of
        // table 7.
        e.setDec13(true);
        e.setAll2(true);                // all year alone: the all-year box
        e.setAll3(true);                // with a month: the months only
        e.setMar3(true);
        // Covered person 14 no longer fits the 13 rows of page 3, which is why the same sheet
        // appears twice in the page list.
        e.setCName14(QStringLiteral("Fourteen"));
        const QList<PageModel> pages = FormPages::form1095C(c, e);
        QCOMPARE(blanks(pages), (QStringList{"f1095c_1", "f1095c_2", "f1095c_3", "f1095c_3", "f1095c_4"}));
        QCOMPARE(pages.at(1).texts.size() + pages.at(4).texts.size(), 0);
        const PageModel& p1 = pages.at(0);
        QCOMPARE(p1.at(0), S("X"));
        QCOMPARE(p1.at(1), S("X"));
        QCOMPARE(p1.at(2), S("Abcdefghijklmnopqrst"));
        QCOMPARE(p1.at(8), S("California"));
        QCOMPARE(p1.at(14), S("Georgia"));
        QCOMPARE(p1.at(15), S("US 30301"));
        // An age of -1 still places a text, an empty one, while a start month of 0 prints as "00".
        QCOMPARE(p1.at(17), S(""));
        QCOMPARE(p1.at(18), S("00"));
        // Each placed text carries the width of its box from the layout.
        QList<WX_FMTVAL> none;
        // Entry numbers on a page index the same table, so each placed text can be checked against
        // the layout entry it came from.
        const QList<WX_FMTVAL> t6 = format().GetWXFmt(none, 6, true);
        for (const PlacedText& t : p1.texts)
            QCOMPARE(t.box, int(t6.at(t.entry).box()));
        const PageModel& p3 = pages.at(2);
        // Self-coverage is not set in this record; the box is ticked in the 18-person test below.
        QCOMPARE(p3.at(0), Nothing);
        QCOMPARE(p3.at(1), S("Abcdefghijklmnopqrst")); // whole: the renderer fits names
        QCOMPARE(p3.at(2), S("A"));                    // the form's box is for the middle initial
        QCOMPARE(p3.at(3), S("Abcdefghijklmn"));
        QCOMPARE(p3.at(234), S("X"));
        // The yearly box of a row is at 18 * (row - 1) + 6: entry 24 for row 2 and 42 for row 3.
        // March lies three further on, at 45, and its tick is what leaves 42 blank.
        QCOMPARE(p3.at(24), S("X"));
        QCOMPARE(p3.at(42), Nothing);
        QCOMPARE(p3.at(45), S("X"));
        // All 13 rows place their five text fields even when empty, giving 65; three ticked boxes
        // and the two heading texts bring it to 70.
        QCOMPARE(p3.texts.size(), 13 * 5 + 3 + 2); // with the employee's name and SSN
        QVERIFY(!p3.continuation);
        for (const PlacedText& t : p3.texts)
            QVERIFY(t.text != QLatin1String("Fourteen"));
        QVERIFY(pages.at(3).continuation);
        // Person 14 moves to row 1 of the second sheet, so the name is at entry 1, where the first
        // sheet has person 1.
        QCOMPARE(pages.at(3).at(1), S("Fourteen"));
        QVERIFY(FormPages::hasContinuation(e));
        QVERIFY(!FormPages::hasContinuation(RecipientALEInfo()));
        // A single month box is enough to need the extra sheet; no name has to be present. The
        // answer must agree with the page list, which has four pages for an empty record and five
        // with a continuation.
        RecipientALEInfo month;
        month.setFeb16(true);
        QVERIFY(FormPages::hasContinuation(month));
        QCOMPARE(FormPages::form1095C(c, RecipientALEInfo()).size(), 4);
    }

    // Every one of 18 covered individuals is on the employee's copy: 1 to 13
    // on page 3, 14 to 18 on the continuation page in rows 1 to 5, under the
    // employee's name and SSN; the rows after them stay empty.
    void form1095CPrintsAll18Covered()
    {
        RecipientALEInfo e;
        e.setName(QStringLiteral("Ana"));
        // The accented first letter and the second given name show that exactly one character is
        // taken as the initial and that it survives unchanged.
        e.setMName(QStringLiteral("\u00c9milie Rose"));
        e.setLName(QStringLiteral("Silva"));
        e.setSSN(QStringLiteral("123-45-6789"));
        e.setSelfCoverage(true);
        for (int n = 1; n <= 18; ++n) {
            e.setFieldValue(QStringLiteral("CName%1").arg(n), QStringLiteral("Person%1").arg(n));
            // The number is padded to four digits, so person 7 gets 900-00-0007 and every SSN is
            // different.
            e.setFieldValue(QStringLiteral("SSN%1").arg(n), QStringLiteral("900-00-%1").arg(n, 4, 10, QLatin1Char('0')));
            e.setFieldValue(QStringLiteral("Dec%1").arg(n), true);
        }
        const QList<PageModel> pages = FormPages::form1095C(CompanyALEInfo(), e);
        QCOMPARE(pages.size(), 5);
        const PageModel& first = pages.at(2);
        const PageModel& more = pages.at(3);
        QCOMPARE(more.blankPage, QStringLiteral("f1095c_3"));
        QCOMPARE(more.table, 7);
        // Collects the names from both sheets. The count of 18 rules out a person printed twice,
        // which the position checks below would not notice.
        QStringList seen;
        for (const PageModel* p : {&first, &more})
            for (const PlacedText& t : p->texts)
                if (t.text.startsWith(QLatin1String("Person")))
                    seen << t.text;
        QCOMPARE(seen.size(), 18);
        for (int n = 1; n <= 18; ++n) {
            const PageModel& page = n <= 13 ? first : more;
            // Persons 14 to 18 start again at row 1. Person 18 has row 5, so the name is at 18 * 4
            // + 1 = 73, the SSN at 76 and the December box at 90.
            const int row = n <= 13 ? n : n - 13;
            QCOMPARE(page.at(18 * (row - 1) + 1), S(qPrintable(QStringLiteral("Person%1").arg(n))));
            QCOMPARE(page.at(18 * (row - 1) + 4), S(qPrintable(QStringLiteral("900-00-%1").arg(n, 4, 10, QLatin1Char('0')))));
            QCOMPARE(page.at(18 * (row - 1) + 18), S("X"));
        }
        // Unused rows of the continuation sheet place nothing at all, whereas the first sheet
        // places empty texts for its unused rows.
        for (int row = 6; row <= 13; ++row)
            QCOMPARE(more.at(18 * (row - 1) + 1), Nothing);
        // The self-coverage tick is repeated on the continuation sheet.
        QCOMPARE(more.at(0), S("X"));
        // Both sheets name the employee (first name, middle initial, last
        // name) in a heading that follows table 7's 235 entries; line 1's
        // middle-initial box has the initial too.
        for (const PageModel* p : {&first, &more}) {
            QCOMPARE(p->at(235), std::optional<QString>(QStringLiteral("Ana \u00c9 Silva")));
            QCOMPARE(p->at(236), S("123-45-6789"));
        }
        QCOMPARE(pages.at(0).at(3), std::optional<QString>(QStringLiteral("\u00c9")));
    }

    // The age on January 1 is printed only with the codes the instructions
    // name for it: an individual coverage HRA offer, 1L to 1U, in any column.
    void ageOnlyWithAnIchraOffer_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("printed");
        // Runs through the whole alphabet, so both edges are covered: 1K and 1V must leave the age
        // out, 1L and 1U must print it.
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString code = QStringLiteral("1%1").arg(QLatin1Char(c));
            QTest::addRow("All %s", qPrintable(code)) << "All" << code << (c >= 'L' && c <= 'U');
        }
        QTest::newRow("a month") << "Jul" << "1Q" << true;
        QTest::newRow("blanks around") << "Dec" << " 1S " << true;
        // Months under an All 12 Months code are not the form's.
        QTest::newRow("a month under 1E for all") << "Jul + All" << "1Q" << false;
        QTest::newRow("none") << "All" << "None" << false;
        // Codes are compared with case, so "1l" does not count, although blanks around a code are
        // tolerated in the row above.
        QTest::newRow("lower case") << "All" << "1l" << false;
        QTest::newRow("safe-harbor code") << "All" << "2C" << false;
    }
    // The column text steers the setup: its first three letters name the field that gets the code,
    // and an ending of "All" puts 1E into the yearly column first. For plain "All" the code then
    // overwrites that 1E.
    void ageOnlyWithAnIchraOffer()
    {
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(bool, printed);
        RecipientALEInfo e;
        e.setEmployeeAge_n(44);
        e.setAllOffCov(column.endsWith(QLatin1String("All")) ? QStringLiteral("1E") : QStringLiteral("None"));
        // January always has a code that does not call for the age, so a search that stopped at
        // the first filled month would miss July and December.
        e.setJanOffCov(QStringLiteral("1A"));
        QVERIFY(e.setFieldValue(column.left(3) + QStringLiteral("OffCov"), code));
        const PageModel p1 = FormPages::form1095C(CompanyALEInfo(), e).first();
        // Without such an offer the entry is still placed, but with an empty text.
        QCOMPARE(p1.at(17), printed ? S("44") : S(""));
    }

    // The statement shows a US ZIP as it is filed: a spreadsheet's four
    // digits with the zero back where the state's ZIPs begin with 0, ZIP+4
    // with its dash, blanks gone; line 17 its five digits; a foreign code as
    // it is; a text that is no ZIP as stored (the rules name it).
    void zipAsFiled_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("notUS");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("line17");
        // The zero is put back only because of the state: the same kind of four-digit text stays
        // as it is for Texas, two rows down.
        QTest::newRow("four digits in NJ") << "7124" << "New Jersey-NJ" << false << "US 07124" << "07124";
        QTest::newRow("four digits in MA") << "2134" << "Massachusetts-MA" << false << "US 02134" << "02134";
        QTest::newRow("four digits in TX") << "7755" << "Texas-TX" << false << "US 7755" << "7755";
        QTest::newRow("five") << "07124" << "New Jersey-NJ" << false << "US 07124" << "07124";
        QTest::newRow("blanks") << " 7124 " << "New Jersey-NJ" << false << "US 07124" << "07124";
        QTest::newRow("ZIP+4") << "07124-1234" << "New Jersey-NJ" << false << "US 07124-1234" << "07124";
        QTest::newRow("ZIP+4 without its dash") << "787011234" << "Texas-TX" << false << "US 78701-1234" << "78701";
        QTest::newRow("three digits") << "712" << "New Jersey-NJ" << false << "US 712" << "712";
        // The same digits as the first row, but the foreign flag keeps them from being padded.
        QTest::newRow("foreign") << "7124" << "" << true << "US 7124" << "7124";
    }
    void zipAsFiled()
    {
        QFETCH(QString, stored);
        QFETCH(QString, state);
        QFETCH(bool, notUS);
        QFETCH(QString, printed);
        QFETCH(QString, line17);
        // Checks the rule by itself first, then through the page, so a failure shows whether the
        // rule or its use on the form is at fault.
        QCOMPARE(FormValues::countryZip(QStringLiteral("US"), stored, state, notUS), printed);
        // The employee's line 6 and line 17 of a column.
        RecipientALEInfo e;
        e.setCountry(QStringLiteral("US"));
        e.setZip(stored);
        e.setState(state);
        e.setaddress_alerec_notus(notUS);
        e.setMarOffCov(QStringLiteral("1L"));
        e.setMarZip(stored);
        const PageModel p1 = FormPages::form1095C(CompanyALEInfo(), e).first();
        QCOMPARE(p1.at(9), S(qPrintable(printed)));
        // March is column 3 counted from the yearly column, and the ZIP is the fourth entry of a
        // column: 19 + 4 * 3 + 3 = 34.
        QCOMPARE(p1.at(19 + 4 * 3 + 3), S(qPrintable(line17.isEmpty() ? stored : line17)));
    }

    void placingOutsideTheLayoutPlacesNothing()
    {
        WX_FORMAT fmt;
        FormPage page(QStringLiteral("f1094b"), fmt, 0);
        // Table 0 has nine entries, 0 to 8, so 9 is the first index past the end and -1 the one
        // before the start. Both are ignored without an error.
        page.place(9, QStringLiteral("beyond"));
        page.place(-1, QStringLiteral("before"));
        QVERIFY(page.page().texts.isEmpty());
        // Built without a layout table, as a page that only shows its background; even entry 0 has
        // no place there.
        FormPage blank(QStringLiteral("f1095c_2"));
        blank.place(0, QStringLiteral("x"));
        QVERIFY(blank.page().texts.isEmpty());
    }
};

FW_TEST_GUILESS_MAIN(TestFormPages)
#include "tst_formpages.moc"
