// The 1094-C employer window's rules, messages and transfers, on plain
// snapshots.
#include "editors/forms/AleEmployerForm.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace aleemployer;

namespace {
// A snapshot that passes every rule.
Snapshot valid()
{
    // Cases below start from this snapshot and change what their rule reads, so a reported slot
    // comes from that change. The ticks are left clear, which keeps the designated entity, the
    // group members and the free-text state out of the checks until a test ticks their box.
    Snapshot s;
    s.setText("Firstname", "Acme Widgets");
    s.setText("EIN", "12-3456789");
    s.setText("Addr", "1 Main St");
    s.setText("City", "Springfield");
    s.setText("State", "Ohio-OH");
    s.setText("ZIP", "43004");
    s.setText("Country", "US");
    s.setText("Fname", "Ann");
    s.setText("Lname", "Lee");
    s.setText("Phone", "614-555-0100");
    s.setText("DEState", "None");
    return s;
}
QList<int> failing(const Flags& f)
{
    // Slots come out in ascending order, so an expected list has to be written that way too, as in
    // {5, 127}.
    QList<int> out;
    for (int i = 0; i < SlotCount; ++i)
        if (!f[i]) out << i;
    return out;
}
} // namespace

// The rule tests compare the full result of Validate() and not just the slot they aim at, so a
// change that trips a second rule shows up as well. QtTest pairs a slot with the one of the same
// name plus _data and runs it once per row, so the two must be renamed together.
class TestAleEmployerForm : public QObject {
    Q_OBJECT
private slots:
    void partOneRules_data();
    void partOneRules();
    void lineTwentyThree_data();
    void lineTwentyThree();
    void entityRules();
    void counts_data();
    void counts();
    void members();
    void messages();
    void transfers();
    void streetAndLineTwenty_data();
    void streetAndLineTwenty();
    void states_data();
    void states();
    void limitsAndCuts();
    void instruction();
};

void TestAleEmployerForm::partOneRules_data()
{
    // The column names and types have to match the QFETCH lines of partOneRules(). The last column
    // holds every slot that must fail, with an empty list for a value that passes.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("notUs");
    QTest::addColumn<QList<int>>("fails");
    QTest::newRow("plain everyday values") << "City" << "Columbus" << false << QList<int>{};
    // These rows stand on both sides of the limit of 75. In the next row the written part is 38
    // characters long, and 38 + 37 letters gives exactly 75.
    QTest::newRow("name 76") << "Firstname" << QString(76, 'a') << false << QList<int>{0};
    QTest::newRow("name 75, as the filing format takes")
        << "Firstname" << QStringLiteral("Lone Star Community Health Plan, Inc. ") + QString(37, 'a') << false
        << QList<int>{};
    // Length alone does not make a name: 30 signs are well within 75 and still fail, because there
    // is no letter or digit among them.
    QTest::newRow("name of signs only") << "Firstname" << QString(30, '#') << false << QList<int>{0};
    QTest::newRow("name accented") << "Firstname" << QString::fromUtf8("Caf\u00e9 Ni\u00f1o LLC") << false
                                   << QList<int>{};
    QTest::newRow("empty name") << "Firstname" << "" << false << QList<int>{0};
    QTest::newRow("EIN nine digits") << "EIN" << "123456789" << false << QList<int>{};
    // Two digits and six make eight, one short of the nine an EIN needs.
    QTest::newRow("EIN bad") << "EIN" << "12-345678" << false << QList<int>{1};
    // The file takes a street on two lines of 35, split at a blank.
    QTest::newRow("street of 40 on two lines") << "Addr" << "7700 Old Mill Creek Industrial Way Ste 9" << false
                                               << QList<int>{};
    // The street above has a blank after 34 characters, which leaves "Ste 9" for the second line.
    // Forty letters in a row have no place to split, so they fail at the same length.
    QTest::newRow("street of 40 without a blank") << "Addr" << QString(40, 'a') << false << QList<int>{2};
    QTest::newRow("street with . and accent") << "Addr" << QString::fromUtf8("12 Calle R\u00edo Apt. #3B") << false
                                              << QList<int>{};
    // The city's limit is 22: this value has exactly that many characters, and the next row adds
    // one more.
    QTest::newRow("city of 22") << "City" << "Port Saint Lucie Westi" << false << QList<int>{};
    QTest::newRow("city of 23") << "City" << "Port Saint Lucie Westsi" << false << QList<int>{3};
    QTest::newRow("zip nine digits") << "ZIP" << "430041234" << false << QList<int>{};
    QTest::newRow("4-digit zip of Ohio") << "ZIP" << "4300" << false << QList<int>{5};
    // "None" is an entry of the pop-up but stands for no choice, so inside the US it fails just as
    // a misspelt state does.
    QTest::newRow("state None") << "State" << "None" << false << QList<int>{4};
    QTest::newRow("state not listed") << "State" << "Texass" << false << QList<int>{4};
    // With the box ticked the pop-up is no longer judged, and slot 127, the free-text state, is
    // judged instead. The row leaves that text empty, so 127 fails in each not-in-US row of this
    // table.
    QTest::newRow("not-in-US: None passes") << "State" << "None" << true << QList<int>{127};
    QTest::newRow("country 16") << "Country" << QString(16, 'a') << false << QList<int>{6};
    QTest::newRow("country digit") << "Country" << "U5" << false << QList<int>{6};
    QTest::newRow("country empty") << "Country" << "" << false << QList<int>{6};
    QTest::newRow("zip 5-4") << "ZIP" << "43004-1234" << false << QList<int>{};
    QTest::newRow("zip bad") << "ZIP" << "430" << false << QList<int>{5};
    // Outside the US the field holds the country's postal code, as in the 1095-C window.
    QTest::newRow("not-in-US postal code") << "ZIP" << "M5V 3L9" << true << QList<int>{127};
    QTest::newRow("postal code in the US") << "ZIP" << "M5V 3L9" << false << QList<int>{5};
    // Thirteen characters are too many for a foreign postal code, so the ZIP slot fails beside the
    // empty free-text state.
    QTest::newRow("not-in-US postal code too long") << "ZIP" << "M5V 3L9 12345" << true << QList<int>{5, 127};
    QTest::newRow("phone short") << "Phone" << "555-0100" << false << QList<int>{9};
    QTest::newRow("contact 20") << "Fname" << QString(20, 'a') << false << QList<int>{};
    QTest::newRow("contact 21") << "Fname" << QString(21, 'a') << false << QList<int>{7};
    QTest::newRow("phone with punctuation") << "Phone" << "(512) 555-0142" << false << QList<int>{};
}

void TestAleEmployerForm::partOneRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, notUs);
    QFETCH(QList<int>, fails);
    Snapshot s = valid();
    s.setText(field, value);
    s.setTick("Address_notus_alecomp_check", notUs);
    // Comparing the whole list proves both that the expected slots fail and that the changed value
    // disturbs no other rule.
    QCOMPARE(failing(Validate(s)), fails);
}

void TestAleEmployerForm::lineTwentyThree_data()
{
    // Part III cells as "tick:<box>" or "<field>=<text>".
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("passes");
    QTest::newRow("line 23 alone") << QStringList{"tick:AllEssCover", "AllFTEmpCount=5", "AllTotEmpCount=9"} << true;
    QTest::newRow("months alone") << QStringList{"tick:JanEssCover", "DecTotEmpCount=9"} << true;
    // The conflict is between the line as a whole and the months as a whole, not between cells of
    // one column. The rows below show it for two counts, and for an aggregated box against a
    // month's No box.
    QTest::newRow("line 23 and January") << QStringList{"tick:AllEssCover", "tick:JanEssCover"} << false;
    QTest::newRow("line 23 count and a December count")
        << QStringList{"AllTotEmpCount=9", "DecTotEmpCount=9"} << false;
    QTest::newRow("line 23 aggregated and March No")
        << QStringList{"tick:AllAggGrp", "tick:MarEssCoverNo"} << false;
}

void TestAleEmployerForm::lineTwentyThree()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, passes);
    Snapshot s = valid();
    // The prefix decides the kind of cell: "tick:JanEssCover" loses its first five characters and
    // ticks JanEssCover, while "DecTotEmpCount=9" is split at the equals sign and sets the text to
    // 9.
    for (const QString& c : cells) {
        if (c.startsWith("tick:"))
            s.setTick(c.mid(5), true);
        else
            s.setText(c.section('=', 0, 0), c.section('=', 1));
    }
    const Flags f = Validate(s);
    // Just the one slot is read here, so a row may leave its other Part III cells unfilled. The
    // message must then appear exactly when the slot fails.
    QCOMPARE(f[slot::AllAndMonths], passes);
    QCOMPARE(generateErrorStrings(f, false).join('\n').contains("Line 23 (All 12 Months)"), !passes);
}

void TestAleEmployerForm::entityRules()
{
    Snapshot s = valid();
    s.setText("DGEname", "???");
    QVERIFY(allPass(Validate(s))); // box clear: nothing looked at
    s.setTick("DesignCB", true);
    QCOMPARE(failing(Validate(s)), (QList<int>{10, 11, 12, 13, 14, 15, 16, 19, 20, 126}));
    for (const auto& [k, v] : QList<QPair<QString, QString>>{{"DGEname", "County Board"}, {"DGEEIN", "987654321"},
                                                             {"DGEAddr", "2 Elm St"}, {"DGECity", "Dayton"},
                                                             {"DEState", "Ohio-OH"}, {"DGEZIP", "45402"},
                                                             {"DGECountry", "US"}, {"DGEFname", "Bo"},
                                                             {"DGELname", "Ray"}, {"DGEPhone", "9375550100"}})
        s.setText(k, v);
    // Ten values have cleared the ten slots. "None" in the entity's state was among the failures,
    // so the pop-up needs a real choice once the box is ticked.
    QVERIFY(allPass(Validate(s)));
    // The free-text state: blanks or nothing fail; the file takes 17 characters.
    s.setTick("Address_notus_alecomp_check", true);
    for (const auto& [text, ok] : QList<QPair<QString, bool>>{{" ", false},
                                                              {"", false},
                                                              {"  ", false},
                                                              {"Ontario", true},
                                                              {"Nord Pas de Calai", true},
                                                              {"Nord Pas de Calais", false}}) {
        s.setText("state_not_in_us_aleComp", text);
        QCOMPARE(Validate(s)[slot::FreeState], ok);
    }
}

void TestAleEmployerForm::counts_data()
{
    QTest::addColumn<QString>("ft");
    QTest::addColumn<QString>("tot");
    QTest::addColumn<bool>("ok");
    QTest::newRow("both empty") << "" << "" << true;
    // The two counts are not treated alike: a full-time count without a total fails, while a total
    // without a full-time count passes.
    QTest::newRow("5 and empty") << "5" << "" << false;
    QTest::newRow("empty and 5") << "" << "5" << true;
    // A typed zero differs from an empty cell. Two empty cells pass, but 0 and 0 fail although the
    // total is not the smaller number.
    QTest::newRow("0 and 0") << "0" << "0" << false;
    QTest::newRow("3 and 2") << "3" << "2" << false;
    QTest::newRow("3 and 3") << "3" << "3" << true;
    QTest::newRow("everyday") << "120" << "145" << true;
    QTest::newRow("0 and empty") << "0" << "" << false;
    QTest::newRow("letters") << "abc" << "xyz" << false;
    QTest::newRow("minus") << "-5" << "10" << false;
    // The rule wants digits throughout. This is stricter than intValue(), which reads the leading
    // digits of such a text and drops the rest.
    QTest::newRow("digits then letters") << "12abc" << "20" << false;
    QTest::newRow("total with letters") << "2" << "20x" << false;
}

void TestAleEmployerForm::counts()
{
    QFETCH(QString, ft);
    QFETCH(QString, tot);
    QFETCH(bool, ok);
    // The first, second and last of the thirteen rows are tried, because the slot numbers do not
    // rise by one from row to row. January is 90 and December 112, so eleven steps cover 22 slots.
    for (int row : {0, 1, 12}) {
        Snapshot s = valid();
        s.setText(RowPrefixes[row] + "FTEmpCount", ft);
        s.setText(RowPrefixes[row] + "TotEmpCount", tot);
        const Flags f = Validate(s);
        QCOMPARE(f[slot::rowCounts(row)], ok);
        // A bad pair costs exactly one slot. It also shows that counts in the first row alone do
        // not set off the conflict with the months.
        QCOMPARE(failing(f).size(), ok ? 0 : 1);
    }
    QCOMPARE(slot::rowCounts(1), 90);
    QCOMPARE(slot::rowCounts(12), 112);
}

void TestAleEmployerForm::members()
{
    Snapshot s = valid();
    s.setText("Name3", "x");
    QVERIFY(allPass(Validate(s))); // line 21 clear
    s.setText("Name3", "");
    s.setTick("IsGroup", true);
    // Thirty members with a name and an EIN each make 60 slots, and with nothing entered all of
    // them fail. The message list folds that case into a single line instead of sixty.
    QCOMPARE(failing(Validate(s)).size(), 60);
    QCOMPARE(generateErrorStrings(Validate(s), true),
             QStringList{"Enter at least any one of the other ALE Member of Aggregated Group information."});
    s.setText("EIN7", "12-3456789");
    // Once one member is begun, the 29 empty ones pass and just the missing half of the begun one
    // fails. Here the EIN is there, so slot 39 stands for the name of member 7; below, slot 32 is
    // the missing EIN of member 3.
    QCOMPARE(failing(Validate(s)), QList<int>{39});
    s.setText("EIN7", "");
    s.setText("Name3", "Sister Co");
    QCOMPARE(failing(Validate(s)), QList<int>{32});
    // The messages number members by their line on the form, which is the member's number plus 35,
    // so member 3 is called 38.
    QCOMPARE(generateErrorStrings(Validate(s), true),
             QStringList{"Aggregated ALE EIN No38: Must be of form XX-XXXXXXX or XXXXXXXXX."});
    s.setText("Name3", "");
    s.setText("EIN3", "bad");
    QCOMPARE(generateErrorStrings(Validate(s), true),
             (QStringList{"Aggregated ALE Name38: Must be between 1 and 75 characters.",
                          "Aggregated ALE EIN No38: Must be of form XX-XXXXXXX or XXXXXXXXX."}));
    // The second argument chooses between two separate lists: true gives the members' messages and
    // false the others. Failures in Part IV leave the second list empty.
    QVERIFY(generateErrorStrings(Validate(s), false).isEmpty());
}

void TestAleEmployerForm::messages()
{
    Snapshot s = valid();
    s.setText("Firstname", "");
    s.setText("ZIP", "1");
    s.setText("Country", "");
    s.setText("State", "None");
    s.setText("JanFTEmpCount", "5");
    // The messages do not follow the slot numbers: the country, slot 6, comes before the ZIP, slot
    // 5. January fails because its count of 5 has no total beside it.
    QCOMPARE(generateErrorStrings(Validate(s), false),
             (QStringList{"Employer's Name: Must be between 1 and 75 characters.",
                          "Employer's State: Please select a State or Province.",
                          "Employer's Country: Must be between 1 and 15 characters and it should not have any numerics.",
                          "Employer's ZIP: Must be of form XXXXX or XXXXX-XXXX.",
                          "January 'Total employee count' must be greater than or equal to its 'Full time employee "
                          "Count'."}));
    Flags all;
    // Failing everything at once lists even messages that one snapshot could not produce together,
    // such as those for the pop-up state and the free-text state.
    all.fill(false);
    const QStringList every = generateErrorStrings(all, false);
    QCOMPARE(every.size(), 22 + 13);
    QCOMPARE(every.at(1), QString("Employer's  EIN  Must be of form XX-XXXXXXX or XXXXXXXXX."));
    // The entity's name is slot 10 but message 11, so a position in this list must not be used as
    // a slot. The odd blanks are part of the compared text.
    QCOMPARE(every.at(11), QString(" Name of Designated Government Entity : Must be between 1 and 75 characters."));
    QVERIFY(every.at(21).startsWith("Line 23 (All 12 Months) and the monthly lines"));
    QCOMPARE(every.at(22), QString("All 'Total employee count' must be greater than or equal to its 'Full time employee Count'."));
    QVERIFY(every.last().startsWith("December "));
}

void TestAleEmployerForm::transfers()
{
    Snapshot s = valid();
    s.setText("Firstname", "  Acme  ");
    s.setText("EIN", " 12-3456789");
    s.setTick("IsAuthorize", true);
    s.setText("no_of_forms", "250");
    s.setTick("Eligible_A", true);
    s.setTick("Eligible_B", true);
    s.setText("MarFTEmpCount", " 40 ");
    s.setText("MarTotEmpCount", "55");
    s.setTick("MarEssCover", true);
    s.setText("MarSectionTRI", "typed");
    s.setTick("IsGroup", true);
    s.setTick("AllAggGrp", true);
    s.setText("Name30", "Last Member");
    s.setText("EIN30", "98-7654321");
    s.setTick("DesignCB", false);
    s.setText("DEState", "None");

    CompanyALEInfo r;
    // Set beforehand to prove that the transfer writes the flag itself and does not just leave a
    // fresh record's value.
    r.setVoided(true);
    ViewToCompanyInfo(s, r);
    QCOMPARE(r.getName(), QString("Acme"));
    QCOMPARE(r.getEIN(), QString("12-3456789"));
    QCOMPARE(r.getNoOFAdd(), 250);
    QVERIFY(r.getQualify());
    // Eligible_B was ticked above, yet this flag stays clear in the record. The text typed into
    // MarSectionTRI is likewise not taken over, as the check of getMarSec() shows.
    QVERIFY(!r.getQualifyMTR());
    QVERIFY(!r.getVoided());
    QCOMPARE(r.getType(), 1);
    QCOMPARE(r.fieldValue("MarCount").toString(), QString("40"));
    QCOMPARE(r.getMarSec(), QString());
    QCOMPARE(r.getDesignState(), QString("None"));
    QCOMPARE(r.getName30(), QString("Last Member"));

    // Round trip: the record shown again gives the same record.
    Snapshot back;
    // The entity's box is clear, so its section is not written to the view. Without this preset
    // the second record would get an empty entity state where the first has "None", and the
    // comparison would fail.
    back.setText("DEState", "None");
    CompanyInfoToView(r, back);
    QCOMPARE(back.text("MarFTEmpCount"), QString("40"));
    QCOMPARE(back.text("no_of_forms"), QString("250"));
    QVERIFY(back.tick("AllAggGrp"));
    CompanyALEInfo again;
    ViewToCompanyInfo(back, again);
    // The key is copied by hand, so the loop below judges what the two transfers carry. It walks
    // the record's own field list, which brings in fields added later without a change here.
    again.setPK(r.getPK());
    for (const auto& field : CompanyALEInfo::fields())
        QVERIFY2(field.get(again) == field.get(r), field.name);

    // Sections whose flag is clear are not shown.
    r.setIsMember(false);
    r.setIsGroup(false);
    Snapshot hidden;
    CompanyInfoToView(r, hidden);
    QCOMPARE(hidden.text("no_of_forms"), QString());
    QCOMPARE(hidden.text("Name30"), QString());
}

void TestAleEmployerForm::streetAndLineTwenty_data()
{
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("stored");
    // A blank at the end gets the street trimmed on both sides, whereas a blank at the front alone
    // is left as typed.
    QTest::newRow("ends in blank") << " 1 Main St " << "1 Main St";
    QTest::newRow("leading blank kept") << " 1 Main St" << " 1 Main St";
    QTest::newRow("plain") << "1 Main St" << "1 Main St";
}

void TestAleEmployerForm::streetAndLineTwenty()
{
    QFETCH(QString, street);
    QFETCH(QString, stored);
    Snapshot s = valid();
    s.setText("Addr", street);
    CompanyALEInfo r;
    ViewToCompanyInfo(s, r);
    QCOMPARE(r.getStreet(), stored);

    // The number is read from the front: leading blanks are skipped, reading stops at the first
    // letter, no digits give 0, and a value too large for an int stays at its maximum of
    // 2147483647.
    for (const auto& [text, n] : QList<QPair<QString, int>>{{"", 0}, {"abc", 0}, {"42", 42}, {"42abc", 42},
                                                            {"-7", -7}, {"  12", 12}, {"99999999999", 2147483647}})
        QCOMPARE(intValue(text), n);
}

void TestAleEmployerForm::states_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A stored state may be a full entry, a code or a name, in upper or lower case, and each finds
    // the same entry. An unknown text is not replaced by "None", so opening an employer does not
    // lose it.
    QTest::newRow("entry") << "Ohio-OH" << "Ohio-OH";
    QTest::newRow("code") << "TX" << "Texas-TX";
    QTest::newRow("name lower case") << "texas" << "Texas-TX";
    QTest::newRow("entry lower case") << "ohio-oh" << "Ohio-OH";
    QTest::newRow("empty") << "" << "None";
    QTest::newRow("unknown kept") << "Texass" << "Texass";
}

void TestAleEmployerForm::states()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // The list is built for the stored text, which is how an unknown one gets an entry of its own
    // and the index is never negative here.
    const QStringList entries = stateEntries(stored);
    const int i = stateIndex(entries, stored);
    QVERIFY(i >= 0);
    QCOMPARE(entries.at(i), shown);
    QCOMPARE(entries.first(), QString("None"));
    QVERIFY(!isListedState("None"));
    QVERIFY(isListedState("Ohio-OH"));
}

void TestAleEmployerForm::limitsAndCuts()
{
    // A street takes what the file's two address lines carry.
    QCOMPARE(typingLimit("Addr"), 71);
    // 71 is two lines of 35 and the blank between them at which the street is split.
    QCOMPARE(typingLimit("DGEAddr"), 71);
    QCOMPARE(typingLimit("DecTotEmpCount"), 6);
    QCOMPARE(typingLimit("no_of_forms"), 5);
    QCOMPARE(typingLimit("EIN30"), 11);
    QCOMPARE(typingLimit("AllSectionTRI"), -1);
    // A city takes what the file takes of one.
    QCOMPARE(typingLimit("City"), 22);
    QCOMPARE(typingLimit("state_not_in_us_aleComp"), 17);
    QCOMPARE(endOfEditingCut("DGECity", QString(22, 'c')), QString(22, 'c'));
    QCOMPARE(endOfEditingCut("DGECity", QString(23, 'c')), QString(22, 'c'));
    QCOMPARE(endOfEditingCut("Addr", QString(40, 'c')), QString(40, 'c')); // no cut on the street
    // The emoji takes two UTF-16 units, so the text is 23 long. A plain cut at 22 would keep half
    // of the pair; the cut drops it whole and leaves 21.
    const QString astral = QString(21, 'c') + QString::fromUcs4(U"\U0001F600");
    QCOMPARE(endOfEditingCut("City", astral), QString(21, 'c'));
}

void TestAleEmployerForm::instruction()
{
    const QString t = instructionText();
    // The size counts UTF-16 units. A change to the wording has to be matched here and in the
    // window's test, which checks the same number.
    QCOMPARE(t.size(), 1978);
    QVERIFY(t.startsWith("1094-C\n\n    Lines 1–6:"));
    QVERIFY(t.endsWith("Method and 98 % Offer Method, later."));
}

FW_TEST_GUILESS_MAIN(TestAleEmployerForm)
#include "tst_aleemployerform.moc"
