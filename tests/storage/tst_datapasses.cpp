// Data passes over stored rows: the upgrade from old files (versions 14 and
// 17 made here) and the passes run on their own.

#include "platform/JobProgress.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/storage/RecordSamples.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QtTest>

using fw::test::TestEnv;
using namespace fwsample;
using fwtest::execOn;
using fwtest::valueOf;

namespace {
// Encrypts a plain number for a column that stores it encrypted. The check on taxID after the
// upgrade calls this again and compares the results, so it relies on the same plain text giving
// the same cipher text.
QString enc(const char* plain) { return fwDatabase::Encrypt(QLatin1String(plain)); }

// One employer and recipients of both families in an old file, with states
// and countries as users typed them before the state list existed.
void fillOldFile(const QString& path)
{
    // Each entry pairs an insert with the values bound to its question marks; an empty list means
    // the statement has none. Employers come before the rows that point at them, and the keys are
    // written out because the checks later select by them.
    const QList<QPair<QString, QList<QVariant>>> rows = {
        {QStringLiteral("insert into companies_B (pk, name, EIN, state, country) values (0, 'B Co', ?, 'texas', '')"),
         {enc("12-3456789")}},
        {QStringLiteral("insert into Companies_B_Issuer (pk, Issuer_name, Issuer_State, Issuer_country, Company_FK) "
                        "values (5, 'Issuer', 'ny', 'CA', 0)"),
         {}},
        {QStringLiteral("insert into companies_C_1 (pk, name, EIN, state, country, IsDesign, DesignState, "
                        "DesignCountry) values (0, 'C Co', ?, 'TX', '', 0, 'Texas-TX', '')"),
         {enc("98-7654321")}},
        {QStringLiteral("insert into companies_C_1 (pk, name, state, country) values (1, NULL, 'TX', '')"), {}},
        {QStringLiteral("insert into recipient_B_1 (pk, company_FK, respo_name, taxID, state, country) "
                        "values (0, 0, 'Ann', ?, 'TX', '')"),
         {enc("111-22-3333")}},
        {QStringLiteral("insert into recipient_B_1 (pk, company_FK, respo_name, state, country) "
                        "values (1, 0, 'Bob', 'al', 'Canada')"),
         {}},
        {QStringLiteral("insert into recipient_B_2 (pk, recipient_B_1_FK, company_FK, name1) values (0, 0, 0, 'Kid')"),
         {}},
        {QStringLiteral("insert into recipient_B_3 (pk, recipient_B_1_FK, company_FK, name, state, country) "
                        "values (0, 0, 0, 'Sponsor', 'Texas', '')"),
         {}},
        {QStringLiteral("insert into recipient_C_1 (pk, Company_FK, name, SSN, State, Country) "
                        "values (0, 0, 'Cy', ?, 'Virgin Islands', '')"),
         {enc("444-55-6666")}},
        {QStringLiteral("insert into recipient_C_1 (pk, Company_FK, name, State, Country) values (1, 1, 'Hid', 'TX', '')"),
         {}},
        {QStringLiteral("insert into recipient_C_3 (pk, Rec_C_1_FK, Company_FK) values (0, 0, 0)"), {}},
        {QStringLiteral("insert into transmitter (pk, state) values (0, 'district of columbia')"), {}},
    };
    for (const auto& [sql, values] : rows) {
        fw::sql::Database db;
        QVERIFY(db.open(path, fw::sql::Database::Mode::ReadWrite));
        fw::sql::Statement s = db.prepare(sql);
        // Statement parameters are numbered from 1 and the list from 0, so values.at(0) goes to
        // parameter 1.
        for (qsizetype i = 0; i < values.size(); ++i)
            s.bindVariant(int(i) + 1, values.at(i));
        QVERIFY2(s.exec(), qPrintable(sql));
    }
    // Line 14 and 16 codes: all empty but January's offer and the all-year
    // safe harbor written in lower case.
    QVERIFY(execOn(path, QStringLiteral("insert into recipient_C_2 (pk, Rec_C_1_FK, Company_FK, Jan_off_Cov, All_App) "
                                        "values (0, 0, 0, '1A', 'none')")));
    // The insert above names few columns, so the month columns hold whatever the table gives by
    // default. They are set to an empty string here, which is what the code passes look for.
    // January's offer is skipped to keep its '1A', but January's App column is emptied like the
    // others.
    for (const QString& m : fwtest::monthNames()) {
        if (m != QLatin1String("Jan"))
            QVERIFY(execOn(path, QStringLiteral("update recipient_C_2 set %1_off_Cov = ''").arg(m)));
        QVERIFY(execOn(path, QStringLiteral("update recipient_C_2 set %1_App = ''").arg(m)));
    }
    // The all-year offer column is not among the month names and needs its own update. All_App is
    // left alone and keeps 'none'.
    QVERIFY(execOn(path, QStringLiteral("update recipient_C_2 set All_Off_Cov = ''")));
}

// Reads one value as text. A NULL and an empty string both compare equal to QString(), so a check
// against QString() does not tell the two apart.
QString at(const QString& path, const QString& sql) { return valueOf(path, sql).toString(); }
} // namespace

// Qt Test runs the private slots in order of declaration, using stateLookup_data as the table for
// stateLookup and not as a test. Each test builds its own TestEnv and its own file, so none
// depends on rows left by another.
class TestDataPasses : public QObject {
    Q_OBJECT

private slots:
    // Runs the whole chain from 14: one Init call upgrades the filled file, then the columns are
    // read back with plain SQL so that the checks see what is stored and not what the class makes
    // of it.
    void upgradeFromVersion14()
    {
        TestEnv env;
        const QString path = newFile(env.root());
        fwtest::makeFixture(path, 14);
        fillOldFile(path);
        {
            // The block closes the database object before the file is read through other
            // connections.
            CompanyDatabase db;
            QVERIFY(db.Init(path, true, true, true, QString()));
        }
        QCOMPARE(valueOf(path, QStringLiteral("select current_version from database")).toInt(), CompanyDatabase::kCurrentVersion);
        // Both ways of typing a state lead to the full list entry, whatever the case: 'texas' is
        // found by name and becomes Texas-TX, the issuer's 'ny' is found by code and becomes New
        // York-NY.
        QCOMPARE(at(path, QStringLiteral("select state from companies_B")), QStringLiteral("Texas-TX"));
        QCOMPARE(at(path, QStringLiteral("select Issuer_State from Companies_B_Issuer")), QStringLiteral("New York-NY"));
        QCOMPARE(at(path, QStringLiteral("select country from companies_B")), QStringLiteral("US"));
        // The issuer was stored with 'CA' as its country and still ends as US on this path, while
        // Bob's 'Canada' further down stays. The upgrade from 17 leaves the same 'CA' alone, so
        // the two tests together pin down which step changes it.
        QCOMPARE(at(path, QStringLiteral("select Issuer_country from Companies_B_Issuer")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select state from companies_C_1 where pk = 0")), QStringLiteral("Texas-TX"));
        QCOMPARE(at(path, QStringLiteral("select DesignState from companies_C_1 where pk = 0")),
                 QStringLiteral("Texas-TX"));
        QCOMPARE(at(path, QStringLiteral("select country from companies_C_1 where pk = 0")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select DesignCountry from companies_C_1 where pk = 0")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select state from recipient_B_1 where pk = 0")), QStringLiteral("Texas-TX"));
        QCOMPARE(at(path, QStringLiteral("select state from recipient_B_1 where pk = 1")), QStringLiteral("Alabama-AL"));
        QCOMPARE(at(path, QStringLiteral("select country from recipient_B_1 where pk = 0")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select country from recipient_B_1 where pk = 1")), QStringLiteral("Canada"));
        QCOMPARE(at(path, QStringLiteral("select state from recipient_B_3")), QStringLiteral("Texas-TX"));
        QCOMPARE(at(path, QStringLiteral("select country from recipient_B_3")), QStringLiteral("US"));
        // The pass must rewrite the row in place: one sponsor row went in and one must come out.
        QCOMPARE(valueOf(path, QStringLiteral("select count(*) from recipient_B_3")).toInt(), 1);
        QCOMPARE(at(path, QStringLiteral("select State from recipient_C_1 where pk = 0")),
                 QStringLiteral("Virgin Islands-VI"));
        QCOMPARE(at(path, QStringLiteral("select Country from recipient_C_1 where pk = 0")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select state from transmitter")), QStringLiteral("District of Columbia-DC"));
        // Empty codes went to "None" at 16 and back to empty at 17.
        QCOMPARE(at(path, QStringLiteral("select All_Off_Cov from recipient_C_2")), QString());
        QCOMPARE(at(path, QStringLiteral("select Dec_off_Cov from recipient_C_2")), QString());
        QCOMPARE(at(path, QStringLiteral("select Dec_App from recipient_C_2")), QString());
        // Codes that were filled in must survive both steps. '1A' is not empty, so the first step
        // passes over it, and the lower-case 'none' in All_App shows that the step back to empty
        // matches "None" with its exact case.
        QCOMPARE(at(path, QStringLiteral("select Jan_off_Cov from recipient_C_2")), QStringLiteral("1A"));
        QCOMPARE(at(path, QStringLiteral("select All_App from recipient_C_2")), QStringLiteral("none"));
        // An employer without a name is not listed, so nothing of it is visited.
        QCOMPARE(at(path, QStringLiteral("select state from companies_C_1 where pk = 1")), QStringLiteral("TX"));
        QCOMPARE(at(path, QStringLiteral("select State from recipient_C_1 where pk = 1")), QStringLiteral("TX"));
        // The passes rewrite places only: identifying numbers stay as they were.
        QCOMPARE(at(path, QStringLiteral("select taxID from recipient_B_1 where pk = 0")), enc("111-22-3333"));

        // Opens the upgraded file again and reads through the class. The tax number comes back as
        // plain 12-3456789 although the column holds the encrypted form.
        CompanyDatabase db;
        QVERIFY(db.Init(path, false, false, false, QString()));
        QCOMPARE(db.getALERecipientInfo(0).getJanOffCov(), QStringLiteral("1A"));
        QCOMPARE(db.getCompanyInfo(0).getTaxID1(), QStringLiteral("12-3456789"));
    }

    void upgradeFromVersion17()
    {
        TestEnv env;
        const QString path = newFile(env.root());
        fwtest::makeFixture(path, 17);
        fillOldFile(path);
        // Plants the exact value that the step to 17 turns back to empty. It must still be there
        // afterwards, since a file already at 17 is past that step.
        QVERIFY(execOn(path, QStringLiteral("update recipient_C_2 set Feb_off_Cov = 'None'")));
        // A single blank is not an empty country, so the country pass must leave it and not write
        // US.
        QVERIFY(execOn(path, QStringLiteral("update recipient_B_3 set country = ' '")));
        {
            CompanyDatabase db;
            QVERIFY(db.Init(path, true, true, true, QString()));
        }
        QCOMPARE(valueOf(path, QStringLiteral("select current_version from database")).toInt(), CompanyDatabase::kCurrentVersion);
        // Only the country passes run again: the issuer keeps "CA".
        QCOMPARE(at(path, QStringLiteral("select country from companies_B")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select Issuer_country from Companies_B_Issuer")), QStringLiteral("CA"));
        QCOMPARE(at(path, QStringLiteral("select DesignCountry from companies_C_1 where pk = 0")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select country from recipient_B_1 where pk = 0")), QStringLiteral("US"));
        QCOMPARE(at(path, QStringLiteral("select country from recipient_B_3")), QStringLiteral(" "));
        QCOMPARE(at(path, QStringLiteral("select Country from recipient_C_1 where pk = 0")), QStringLiteral("US"));
        // The state passes belong to earlier steps, so the state stays as typed, in lower case.
        QCOMPARE(at(path, QStringLiteral("select state from companies_B")), QStringLiteral("texas"));
        QCOMPARE(at(path, QStringLiteral("select Feb_off_Cov from recipient_C_2")), QStringLiteral("None"));
        // This recipient belongs to the employer without a name, so its empty country is not
        // filled with US.
        QCOMPARE(at(path, QStringLiteral("select Country from recipient_C_1 where pk = 1")), QString());
    }

    // The upgrade chain is one transaction, the read indexes made for it
    // included: a Cancel during a data pass leaves the file byte for byte
    // as it was, with no journal beside it, and it opens and upgrades later
    // as if nothing had happened.
    void cancelledUpgradeLeavesTheRows()
    {
        TestEnv env;
        const QString path = newFile(env.root());
        fwtest::makeFixture(path, 14);
        fillOldFile(path);
        // More monthly rows than one batch of a pass: the offer-code pass of
        // the second upgrade step is cancelled, after the first step's
        // passes went through.
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_C_2 (pk, Rec_C_1_FK, Company_FK, Jan_off_Cov) "
                                            "with recursive n(i) as (select 100 union all select i + 1 from n "
                                            "where i < 1300) select i, 0, 0, '' from n")));
        // Takes a snapshot of the tables as lines of text, sorted by table name and then rowid so
        // that two snapshots can be compared directly. A table without rows adds no line; a change
        // of that kind shows up in the byte comparison instead.
        auto rows = [&] {
            QStringList out;
            fw::sql::Database db;
            if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
                return out;
            QStringList tables;
            fw::sql::Statement t = db.prepare(QStringLiteral("select name from sqlite_master where type = 'table' "
                                                             "order by name"));
            while (t.next())
                tables << t.text(0);
            for (const QString& table : tables) {
                fw::sql::Statement s = db.prepare(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
                while (s.next()) {
                    QStringList row{table};
                    // NULL is written out as a word, so a column changed from NULL to an empty
                    // string counts as a difference.
                    for (int c = 0; c < s.columnCount(); ++c)
                        row << (s.isNull(c) ? QStringLiteral("NULL") : s.text(c));
                    out << row.join(QLatin1Char('|'));
                }
            }
            return out;
        };
        const QStringList before = rows();
        const auto bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray file = bytes();
        // bytes() returns an empty array when the file can't be opened. Without this check two
        // failed reads would compare as equal.
        QVERIFY(!file.isEmpty());
        {
            fw::JobProgress progress;
            // The stop is armed and handed to the database before Init, because the upgrade runs
            // inside that call. The progress object is declared first, so it outlives the database
            // that holds its address.
            progress.cancelWhenDoneReaches(500);
            CompanyDatabase db;
            db.setJobProgress(&progress);
            QVERIFY(!db.Init(path, true, true, true, QString()));
            // Init also returns false for other failures; this makes sure that the cancel was what
            // ended it.
            QVERIFY(progress.stopped());
        }
        // The row comparison comes before the byte comparison because a mismatch in it names the
        // differing line, while the bytes can only be reported as unequal.
        QCOMPARE(rows(), before);
        QVERIFY(bytes() == file);
        for (const char* beside : {"-journal", "-wal"})
            QVERIFY2(!QFile::exists(path + QLatin1String(beside)), beside);
        {
            // A new object without a progress object attached, so nothing stops this run and the
            // upgrade goes through to the end.
            CompanyDatabase db;
            QVERIFY(db.Init(path, true, true, true, QString()));
        }
        QCOMPARE(valueOf(path, QStringLiteral("select current_version from database")).toInt(), CompanyDatabase::kCurrentVersion);
        QCOMPARE(at(path, QStringLiteral("select State from recipient_C_1 where pk = 0")),
                 QStringLiteral("Virgin Islands-VI"));
    }

    void stateLookup_data()
    {
        // The column names must match the variable names in the QFETCH lines of stateLookup, which
        // runs once for each row below.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entry");
        QTest::newRow("name") << "alabama" << "Alabama-AL";
        QTest::newRow("capitals") << "ALABAMA" << "Alabama-AL";
        QTest::newRow("code") << "AL" << "Alabama-AL";
        QTest::newRow("code lower") << "al" << "Alabama-AL";
        QTest::newRow("entry stays") << "Alabama-AL" << "Alabama-AL";
        // Virgin Islands and Virginia begin with the same letters, so a lookup by prefix would mix
        // them up.
        QTest::newRow("Virgin Islands") << "Virgin Islands" << "Virgin Islands-VI";
        QTest::newRow("Virginia") << "Virginia" << "Virginia-VA";
        QTest::newRow("District") << "District of Columbia" << "District of Columbia-DC";
        // Text that matches no list entry becomes "None". The text is not trimmed, so " Texas"
        // fails, and a full entry must match as a whole, so "Texas-CA" fails though both halves
        // exist.
        QTest::newRow("province") << "Ontario" << "None";
        QTest::newRow("leading blank") << " Texas" << "None";
        QTest::newRow("wrong code") << "Texas-CA" << "None";
        QTest::newRow("None") << "None" << "None";
        // Empty is not treated as unknown: it stays empty and does not become "None".
        QTest::newRow("empty stays") << "" << "";
    }
    void stateLookup()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entry);
        TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(newFile(env.root()), false, true, true, QString()));
        CompanyGENInfo gen;
        gen.setName(QStringLiteral("B"));
        gen.setState(stored);
        gen.setIssuerState(stored);
        QVERIFY(db.insertCompanyInfo(gen));
        CompanyALEInfo ale;
        // The employer needs a name here. Recipients are reached through the listed employers, and
        // one without a name is not listed.
        ale.setName(QStringLiteral("C"));
        ale.setDesignState(stored);
        QVERIFY(db.insertCompanyALEInfo(ale));
        RecipientALEInfo emp;
        emp.setCompany_FK(ale.getPK());
        emp.setState(stored);
        QVERIFY(db.insertALERecipientInfo(emp));
        db.StateName_GenCompany();
        db.StateName_AleCompany();
        db.StateName_ALERecipient();
        QCOMPARE(db.getCompanyInfo(0).getState(), entry);
        QCOMPARE(db.getCompanyInfo(0).getIssuerState(), entry);
        QCOMPARE(text(db, QStringLiteral("select DesignState from companies_C_1")), entry);
        QCOMPARE(db.getALERecipientInfo(0).getState(), entry);
        // The passes are called on their own here, outside the upgrade's transaction, and must
        // leave none of their own open.
        QVERIFY(!db.db().inTransaction());
    }

    // Runs three passes one after the other on a single row, each starting from what the one
    // before left. The record is a copy, so it is fetched again after each pass.
    void offerPasses()
    {
        TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(newFile(env.root()), false, true, true, QString()));
        CompanyALEInfo ale;
        ale.setName(QStringLiteral("C"));
        QVERIFY(db.insertCompanyALEInfo(ale));
        RecipientALEInfo emp;
        emp.setCompany_FK(0);
        emp.setAllOffCov(QStringLiteral("1A"));
        emp.setFebOffCov(QStringLiteral("none"));
        emp.setMarSection(QStringLiteral("2Z"));
        // An empty ZIP gives the first pass the chance to write "None" in the wrong column, which
        // is checked below.
        emp.setJanZip(QStringLiteral(""));
        QVERIFY(db.insertALERecipientInfo(emp));

        db.offercoverage_1095C();
        RecipientALEInfo r = db.getALERecipientInfo(0);
        QCOMPARE(r.getAllOffCov(), QStringLiteral("1A"));
        QCOMPARE(r.getJanOffCov(), QStringLiteral("None"));
        QCOMPARE(r.getFebOffCov(), QStringLiteral("none"));
        QCOMPARE(r.getAllSection(), QStringLiteral("None"));
        QCOMPARE(r.getMarSection(), QStringLiteral("2Z"));
        QCOMPARE(r.getJanZip(), QString()); // ZIP codes are not codes
        // A second run must change nothing, as the columns it looks for are no longer empty.
        db.offercoverage_1095C();
        QCOMPARE(firstDifference(db.getALERecipientInfo(0), r, {}), QString());

        // Undoes the filling: "None" goes back to empty, while '1A' and the lower-case 'none'
        // stay.
        db.offer_covarage_prioryear();
        r = db.getALERecipientInfo(0);
        QCOMPARE(r.getJanOffCov(), QString());
        QCOMPARE(r.getDecSection(), QString());
        QCOMPARE(r.getAllOffCov(), QStringLiteral("1A"));
        QCOMPARE(r.getFebOffCov(), QStringLiteral("none"));

        // Empty offers become 1H. January is filled even though the all-year column holds 1A, so
        // the columns are judged one by one, and the section column stays empty because this pass
        // deals with offers.
        db.offercoverage14Box_1095c_import_prior();
        r = db.getALERecipientInfo(0);
        QCOMPARE(r.getJanOffCov(), QStringLiteral("1H"));
        QCOMPARE(r.getAllOffCov(), QStringLiteral("1A"));
        QCOMPARE(r.getAllSection(), QString());
    }

    void nameMigrationAndStatusReset()
    {
        TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(newFile(env.root()), false, true, true, QString()));
        CompanyGENInfo gen;
        gen.setName(QStringLiteral("B"));
        // Names are split at the first blank: "Mary Ann Smith" gives "Mary" and "Ann Smith", so a
        // middle name ends up in the second part.
        gen.setContact(QStringLiteral("Mary Ann Smith"));
        QVERIFY(db.insertCompanyInfo(gen));
        CompanyALEInfo ale;
        ale.setName(QStringLiteral("C"));
        // The second part is filled while the first is empty. The pass must not overwrite it with
        // the result of splitting nothing.
        ale.setContact1(QStringLiteral("Keep"));
        QVERIFY(db.insertCompanyALEInfo(ale));
        RecipientALEInfo emp;
        emp.setCompany_FK(0);
        emp.setName(QStringLiteral("John Doe"));
        emp.setCName17(QStringLiteral("Amy Lee"));
        // There is no blank to split at and the last name is already stored, so both parts must
        // stay as they are.
        emp.setCName18(QStringLiteral("Solo"));
        emp.setCLName18(QStringLiteral("Stored"));
        emp.setPrinted(true);
        QVERIFY(db.insertALERecipientInfo(emp));
        RecipientALEInfo other;
        other.setCompany_FK(0);
        // One row is marked printed and the other validated, so the count at the end reaches 0
        // only if both flags are cleared, and on both rows.
        other.setValidated(true);
        QVERIFY(db.insertALERecipientInfo(other));

        db.MigrateCName();
        db.MigrateCName_C();
        db.MigrateName_C();
        QCOMPARE(db.getCompanyInfo(0).getContact(), QStringLiteral("Mary"));
        QCOMPARE(db.getCompanyInfo(0).getContact1(), QStringLiteral("Ann Smith"));
        QCOMPARE(db.getCompanyALEInfo(0).getContact(), QString());
        QCOMPARE(db.getCompanyALEInfo(0).getContact1(), QStringLiteral("Keep"));
        const RecipientALEInfo r = db.getALERecipientInfo(0);
        QCOMPARE(r.getName(), QStringLiteral("John"));
        QCOMPARE(r.getLName(), QStringLiteral("Doe"));
        QCOMPARE(r.getCName17(), QStringLiteral("Amy"));
        QCOMPARE(r.getCLName17(), QStringLiteral("Lee"));
        QCOMPARE(r.getCName18(), QStringLiteral("Solo"));
        QCOMPARE(r.getCLName18(), QStringLiteral("Stored"));

        db.VoidCorrectedCheckBox();
        QCOMPARE(count(db, QStringLiteral("select count(*) from recipient_C_1 where printed <> 0 or validated <> 0")), 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file;
// without it the class has no meta-object code to link with.
FW_TEST_MAIN(TestDataPasses)
#include "tst_datapasses.moc"
