// The forms' rule set and the e-file writer agree, for all four forms, at
// and past the filing's limits: a record the rules pass is filed (with a
// note where a value is filed changed), and one they refuse is listed and
// left out. Every case goes through the real rule check and the real plan.

#include "editors/forms/FormRules.h"
#include "efile/AirFiles.h"
#include "platform/Clock.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fw::efile;
using airtest::Doc;

namespace {

enum class AgreeForm { B1094, B1095, C1094, C1095 };

// "Field=value;Field=value" on a record, each value of its field's type.
template <class R>
bool assignCells(R& r, const QString& cells)
{
    for (const QString& cell : cells.split(QLatin1Char(';'))) {
        const QString name = cell.section(QLatin1Char('='), 0, 0);
        const QString value = cell.section(QLatin1Char('='), 1);
        const QVariant now = r.fieldValue(name);
        if (!now.isValid())
            return false;
        QVariant v(value);
        if (now.typeId() == QMetaType::Bool)
            v = QVariant(value == QLatin1String("1"));
        else if (now.typeId() == QMetaType::Int)
            v = QVariant(value.toInt());
        if (!r.setFieldValue(name, v))
            return false;
    }
    return true;
}

QString repeatedTo(const QString& unit, int n)
{
    return unit.repeated(n).left(n);
}

} // namespace

class TestRulesAgree : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> m_env;

private slots:
    void initTestCase()
    {
        AIR_START(m_env);
    }

    void verdictAndFilingAgree_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("verdict"); // filed, noted or refused
        QTest::addColumn<QString>("says");    // part of the note or of the rules' message
        const int b94 = int(AgreeForm::B1094), b95 = int(AgreeForm::B1095), c94 = int(AgreeForm::C1094), c95 = int(AgreeForm::C1095);
        const QString filed = QStringLiteral("filed"), noted = QStringLiteral("noted"),
                      refused = QStringLiteral("refused");
        const QString city22 = QStringLiteral("Port Saint Lucie Westi"), city23 = QStringLiteral("Port Saint Lucie Westsi");
        const QString street35 = QStringLiteral("1234 Industrial Parkway Building 7A");
        const QString street70 = street35 + QLatin1Char(' ') + QStringLiteral("Suite 400 Loading Dock Entrance 1");
        const QString streetNoBlank = repeatedTo(QStringLiteral("A"), 36);
        const QString name75 = QStringLiteral("Great Lakes Regional Manufacturing and Logistics Cooperative Association Co");

        // Each form's address: streets, cities and ZIPs at and past the file's limits.
        struct Address {
            int form;
            const char* tag;
            QString street, city, state, zip;
        };
        const Address addresses[] = {
            {c95, "1095-C", "Street", "City", "State", "Zip"},
            {b95, "1095-B", "Street", "City", "State", "Zip"},
            {c94, "1094-C", "Street", "City", "State", "Zip"},
            {b94, "1094-B", "address", "city", "state", "zip"},
        };
        for (const Address& a : addresses) {
            const auto row = [&a](const char* what) -> QTestData& { return QTest::addRow("%s %s", a.tag, what); };
            const auto cell = [](const QString& field, const QString& value) { return field + QLatin1Char('=') + value; };
            row("street of 35") << a.form << cell(a.street, street35) << filed << QString();
            row("street on two lines") << a.form << cell(a.street, street70) << noted << "is filed on two";
            row("street past two lines") << a.form << cell(a.street, street70 + QStringLiteral(" Bay")) << refused
                                         << "two address lines";
            row("street of 36 without a blank") << a.form << cell(a.street, streetNoBlank) << refused
                                                << "two address lines";
            row("street with full stops") << a.form << cell(a.street, QStringLiteral("55 N. Main St.")) << noted
                                          << "\"55 N. Main St.\" is filed as \"55 N Main St\"";
            row("street with accent, . and #") << a.form << cell(a.street, QStringLiteral("12 Calle R\u00edo Apt. #3B"))
                                               << noted << "is filed as \"12 Calle Rio Apt 3B\"";
            row("street in Chinese letters") << a.form << cell(a.street, QStringLiteral("12 \u5317\u4eac Rd")) << refused
                                             << "cannot carry";
            row("city of 22") << a.form << cell(a.city, city22) << filed << QString();
            row("city of 23") << a.form << cell(a.city, city23) << refused << "at most 22 characters";
            row("city of 25") << a.form << cell(a.city, QStringLiteral("Port Saint Lucie Westside")) << refused
                              << "at most 22 characters";
            row("city with a full stop") << a.form << cell(a.city, QStringLiteral("St. Louis")) << noted
                                         << "is filed as \"St Louis\"";
            row("city accented") << a.form << cell(a.city, QStringLiteral("San Jos\u00e9")) << noted
                                 << "is filed as \"San Jose\"";
            row("city with digits") << a.form << cell(a.city, QStringLiteral("Area 51")) << refused << "\"51\"";
            row("ZIP+4") << a.form << cell(a.zip, QStringLiteral("43604-1234")) << filed << QString();
            row("ZIP+4 without its dash") << a.form << cell(a.zip, QStringLiteral("436041234")) << noted
                                          << "ZIP 436041234 is filed and printed as 43604-1234";
            row("ZIP of 8 digits") << a.form << cell(a.zip, QStringLiteral("43604123")) << refused << "is not a ZIP";
            row("4-digit ZIP in Massachusetts")
                << a.form << cell(a.state, QStringLiteral("Massachusetts-MA")) + ";" + cell(a.zip, QStringLiteral("2134"))
                << noted << "ZIP 2134 is filed and printed as 02134";
            row("4-digit ZIP in Texas")
                << a.form << cell(a.state, QStringLiteral("Texas-TX")) + ";" + cell(a.zip, QStringLiteral("7755"))
                << refused << "07755 is not a ZIP of TX";
            row("4-digit ZIP in New Jersey, out of its range")
                << a.form << cell(a.state, QStringLiteral("nj")) + ";" + cell(a.zip, QStringLiteral("2134")) << refused
                << "02134 is not a ZIP of NJ";
        }

        // Names.
        QTest::newRow("1095-C first name of 20") << c95 << "Name=" + repeatedTo("Ann", 20) << filed << QString();
        QTest::newRow("1095-C first name of 21") << c95 << "Name=" + repeatedTo("Ann", 21) << refused << "at most 20";
        QTest::newRow("1095-C last name whose sharp s makes 21")
            << c95 << "LName=" + repeatedTo("a", 19) + "\u00df" << refused << "at most 20";
        QTest::newRow("1095-C last name with an apostrophe") << c95 << "LName=O'Brien" << noted << "filed as \"OBrien\"";
        QTest::newRow("1095-B first name of 21") << b95 << "Name=" + repeatedTo("Bea", 21) << refused << "at most 20";
        QTest::newRow("1095-B covered first name of 21") << b95 << "CName1=" + repeatedTo("Cy", 21) << refused
                                                         << "at most 20";
        QTest::newRow("1094-C name of 75") << c94 << "Name=" + name75 << filed << QString();
        QTest::newRow("1094-C name of 76") << c94 << "Name=" + name75 + "x" << refused << "75";
        QTest::newRow("1094-C name with , and .") << c94 << "Name=Smith, Jones & Co., Inc." << noted
                                                  << "is filed as \"Smith Jones & Co Inc\"";
        QTest::newRow("1094-C contact of 21") << c94 << "CtName=" + repeatedTo("Rob", 21) << refused << QString();
        QTest::newRow("1094-C entity city of 23") << c94 << "DesignCity=" + city23 << refused << "at most 22";
        QTest::newRow("1094-C entity 4-digit ZIP in Indiana") << c94 << "DesignZip=4630" << refused
                                                               << "is not a ZIP of IN";
        QTest::newRow("1094-C member name of 76") << c94 << "CName1=" + name75 + "x" << refused << "75";
        // A member is named by its line on the form (Part IV: 36 to 65).
        QTest::newRow("1094-C first member's name with , and .")
            << c94 << "CName1=Lakeside, Inc." << noted
            << "the other group member on line 36's name \"Lakeside, Inc.\" is filed as \"Lakeside Inc\"";
        QTest::newRow("1094-C second member's name with , and .")
            << c94 << "CName2=Gulf Supply, Inc.;EIN2=36-4444444" << noted
            << "the other group member on line 37's name \"Gulf Supply, Inc.\" is filed as \"Gulf Supply Inc\"";
        QTest::newRow("1094-B name of 76") << b94 << "name1=" + name75 + "x" << refused << "75";
        QTest::newRow("1094-B contact of 21") << b94 << "contact=" + repeatedTo("May", 21) << refused << QString();

        // A 1095-B sponsoring employer of its own is filed with its address.
        const QString sponsor = QStringLiteral("sponsor:sponcheck=0;sponsor:SName=Lakeside Clinic Group;"
                                               "sponsor:SEIN=36-7777777;sponsor:SStreet=12 Shore Dr;sponsor:SState=Ohio-OH;");
        QTest::newRow("1095-B sponsor city of 22") << b95 << sponsor + "sponsor:SCity=" + city22 + ";sponsor:SZip=43604"
                                                   << filed << QString();
        QTest::newRow("1095-B sponsor city of 23") << b95 << sponsor + "sponsor:SCity=" + city23 + ";sponsor:SZip=43604"
                                                   << refused << "at most 22 characters";
        QTest::newRow("1095-B sponsor 4-digit ZIP in Ohio") << b95 << sponsor + "sponsor:SCity=Toledo;sponsor:SZip=4360"
                                                            << refused << "is not a ZIP of OH";
        QTest::newRow("1095-B sponsor ZIP+4 without its dash")
            << b95 << sponsor + "sponsor:SCity=Toledo;sponsor:SZip=436041234" << noted
            << "ZIP 436041234 is filed and printed as 43604-1234";
        // Without its name the file carries none of the sponsor, though the
        // statement would print its EIN and address.
        QTest::newRow("1095-B sponsor with an EIN and no name")
            << b95 << "sponsor:sponcheck=0;sponsor:SName=;sponsor:SEIN=36-7777777" << refused
            << "Employer Sponsoring Coverage's Name is empty";
        QTest::newRow("1095-B sponsor with a street and no name")
            << b95 << "sponsor:sponcheck=0;sponsor:SName=;sponsor:SStreet=12 Shore Dr" << refused
            << "Employer Sponsoring Coverage's Name is empty";
        QTest::newRow("1095-B sponsor with the country US alone")
            << b95 << "sponsor:sponcheck=0;sponsor:SName=;sponsor:SCountry=US" << filed << QString();
        QTest::newRow("1095-B sponsor street with full stops")
            << b95 << sponsor + "sponsor:SCity=Toledo;sponsor:SZip=43604;sponsor:SStreet=12 N. Shore Dr." << noted
            << "is filed as \"12 N Shore Dr\"";

        // Covered rows: All 12 Months beside months is filed by the months,
        // told; a named individual with no month at all is refused, named by
        // person and row, in both statements.
        QTest::newRow("1095-C covered row with All and months")
            << c95 << "All1=1;Mar1=1;Apr1=1" << noted
            << "Employee's Covered Individual 18 (Aaron Baker): All 12 Months is ticked together with months; the "
               "statement and the file give the months ticked (Mar, Apr) alone.";
        QTest::newRow("1095-C covered row with no month") << c95 << "All1=0" << refused
                                                          << "Employee's Covered Individual 18 (Aaron Baker): no month";
        QTest::newRow("1095-C last covered row with no month")
            << c95 << "CName18=Kim;CLName18=Lee;DOB18=2010-01-01" << refused
            << "Employee's Covered Individual 35 (Kim Lee): no month";
        QTest::newRow("1095-C last covered row with all months") << c95 << "CName18=Kim;CLName18=Lee;DOB18=2010-01-01;All18=1"
                                                                 << filed << QString();
        QTest::newRow("1095-B covered row with All and months")
            << b95 << "All1=1;Dec1=1" << noted
            << "Recipient's Covered Individual 23 (Jane Smith-Jones): All 12 Months is ticked together with months; "
               "the statement and the file give the months ticked (Dec) alone.";
        QTest::newRow("1095-B covered row with no month") << b95 << "All1=0" << refused
                                                          << "Recipient's Covered Individual 23 (Jane Smith-Jones): no month";
        QTest::newRow("1095-B last covered row with no month")
            << b95 << "CName18=Kim;CLName18=Lee;DOB18=2010-01-01" << refused
            << "Recipient's Covered Individual 40 (Kim Lee): no month";
        QTest::newRow("1095-B last covered row with a month") << b95 << "CName18=Kim;CLName18=Lee;DOB18=2010-01-01;Jul18=1"
                                                              << filed << QString();
        // The 1095-B's file record cannot be without a covered individual:
        // its rows emptied, it is not validated and not filed.
        QTest::newRow("1095-B without covered individual")
            << b95
            << "CName1=;CLName1=;SSN1=;All1=0;CName3=;CLName3=;DOB3=;Jan3=0;Feb3=0;Mar3=0;Apr3=0;May3=0;Jun3=0"
            << refused << "Recipient's Covered Individuals: none is entered";

        // Outside the US: the province's 17 characters.
        const QString abroad = QStringLiteral("check_ale_address_notus=1;Country1=France;Zip=62000;State=");
        QTest::newRow("1095-C province of 17") << c95 << abroad + "Nord Pas de Calai" << filed << QString();
        QTest::newRow("1095-C province of 18") << c95 << abroad + "Nord Pas de Calais" << refused << "17";

        // Line 15 and 17 of a 1095-C: nothing dropped, ZIPs read by the employee's state.
        const QString months = QStringLiteral("AllOffCov=None;AllEmpShare=-1;AllSection=;JanOffCov=1A;");
        QTest::newRow("1095-C July amount without July's code") << c95 << months + "JulEmpShare=500" << refused
                                                                << "has no offer code for that month";
        QTest::newRow("1095-C line 17 ZIP+4") << c95 << "AllOffCov=1L;AllZip=46320-1234" << noted
                                              << "line 17 takes the five digits only";
        QTest::newRow("1095-C line 17 4-digit ZIP in Indiana") << c95 << "AllOffCov=1L;AllZip=4632" << refused
                                                               << "is not a ZIP of IN";
        QTest::newRow("1095-C line 17 4-digit ZIP in Maine")
            << c95 << "State=Maine-ME;Zip=04101;AllOffCov=1L;AllZip=4101" << noted << "is filed and printed as 04101";
    }

    void verdictAndFilingAgree()
    {
        QFETCH(int, form);
        QFETCH(QString, cells);
        QFETCH(QString, verdict);
        QFETCH(QString, says);
        const AgreeForm f = AgreeForm(form);
        const Family family = f == AgreeForm::B1094 || f == AgreeForm::B1095 ? Family::GEN : Family::ALE;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Agree 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> keys = family == Family::GEN ? w.genRecipients : w.aleEmployees;
        const int employer = family == Family::GEN ? w.genKey : w.aleKey;

        // The record as stored, and the rules' verdict on it.
        QStringList rules;
        QString person;
        switch (f) {
        case AgreeForm::B1094: {
            CompanyGENInfo c = db.getCompanyInfo(employer);
            QVERIFY(assignCells(c, cells));
            QVERIFY(db.updateCompanyInfo(c));
            rules = fw::rules::check1094B(db.getCompanyInfo(employer));
            break;
        }
        case AgreeForm::C1094: {
            CompanyALEInfo c = db.getCompanyALEInfo(employer);
            QVERIFY(assignCells(c, cells));
            QVERIFY(db.updateCompanyALEInfo(c));
            rules = fw::rules::check1094C(db.getCompanyALEInfo(employer));
            break;
        }
        case AgreeForm::B1095: {
            RecipientGENInfo r = db.getGENRecipientInfo(keys.first());
            RecipientGENInfo1 sponsor = db.getGENRecipientInfo1(keys.first());
            // "sponsor:" cells go to the sponsoring employer's part.
            QStringList own, ofSponsor;
            for (const QString& cell : cells.split(QLatin1Char(';')))
                (cell.startsWith(QLatin1String("sponsor:")) ? ofSponsor : own) << cell.section(QLatin1Char(':'), -1);
            QVERIFY(own.isEmpty() || assignCells(r, own.join(QLatin1Char(';'))));
            QVERIFY(ofSponsor.isEmpty() || assignCells(sponsor, ofSponsor.join(QLatin1Char(';'))));
            QVERIFY(db.updateGENRecipientInfo(r, &sponsor));
            const RecipientGENInfo stored = db.getGENRecipientInfo(keys.first());
            rules = fw::rules::check1095B(stored, db.getGENRecipientInfo1(keys.first()));
            person = stored.getName() + QLatin1Char(' ') + stored.getLName();
            break;
        }
        case AgreeForm::C1095: {
            RecipientALEInfo r = db.getALERecipientInfo(keys.first());
            QVERIFY(assignCells(r, cells));
            QVERIFY(db.updateALERecipientInfo(r));
            const RecipientALEInfo stored = db.getALERecipientInfo(keys.first());
            rules = fw::rules::check1095C(stored);
            person = stored.getName() + QLatin1Char(' ') + stored.getLName();
            break;
        }
        }
        const bool employerForm = f == AgreeForm::B1094 || f == AgreeForm::C1094;

        MessageJob job{&db, employer, keys, false, QString()};
        const AirPlan plan = airtest::planRun(family, job);
        const QString listed = (plan.blocking + plan.problems.lines()).join(QLatin1Char('\n'));
        const QString notes = plan.notes.text();

        if (verdict == QLatin1String("refused")) {
            QVERIFY2(!rules.isEmpty(), "the rules pass a value the file cannot carry");
            QVERIFY2(rules.join(QLatin1Char('\n')).contains(says), qPrintable(rules.join(QLatin1Char('\n'))));
            if (employerForm) {
                QVERIFY2(!plan.blocking.isEmpty(), "the employer refused by the rules is filed");
            } else {
                QVERIFY2(!plan.writable.contains(keys.first()), "a record refused by the rules is filed");
                QVERIFY2(listed.contains(person), qPrintable(listed));
            }
            return;
        }
        QVERIFY2(rules.isEmpty(), qPrintable(rules.join(QLatin1Char('\n'))));
        QVERIFY2(listed.isEmpty(), qPrintable(listed));
        QCOMPARE(plan.writable, keys);
        if (verdict == QLatin1String("noted"))
            QVERIFY2(notes.contains(says), qPrintable(notes));

        // Filed whole and valid.
        const QString name = messageFileName(family, db.getEFileInfo(0).getTCC(), fw::Clock::now());
        const MessageOutcome out = saveMessageFile(family, dir.filePath(name), job, plan.writable);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.records, int(keys.size()));
        AIR_VALIDATE(family == Family::GEN ? Doc::MessageB : Doc::MessageC, out.path);
    }
};

FW_TEST_GUILESS_MAIN(TestRulesAgree)
#include "tst_rulesagree.moc"
