// Starting the new year from 2024 company databases made through the storage,
// and the prior-year list of the Start New Year dialog.

#include "app/AppDatabase.h"
#include "app/CompanySession.h"
#include "app/AccountSettings.h"
#include "app/FileAccess.h"
#include "app/Preferences.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/FindDatabaseFrame.h"
#include "dashboard/ImportPriorYearDialog.h"
#include "dashboard/NewYearCopy.h"
#include "records/FiledStatements.h"
#include "platform/JobProgress.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/storage/RandomRecipients.h"
#include "editors/forms/FormRules.h"
#include "tests/storage/RecordSamples.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "dashboard/UpgradeJob.h"
#include "platform/ScratchArea.h"
#include "platform/SideFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/HotJournal.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

using fw::test::TestEnv;
using namespace fwsample;

namespace {

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every table's definition and rows: a copy made through SQLite holds the
// same, though its header's counters may differ.
QStringList contentOf(const QString& path)
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return {};
    QStringList out;
    fw::sql::Statement tables =
        db.prepare(QStringLiteral("select name, sql from sqlite_master where type = 'table' order by name;"));
    while (tables.next()) {
        out << tables.text(1);
        // The name comes from the file's own schema, not from outside input.
        fw::sql::Statement rows = db.prepare(QStringLiteral("select * from \"%1\";").arg(tables.text(0)));
        while (rows.next()) {
            QStringList row;
            for (int c = 0; c < rows.columnCount(); ++c)
                row << rows.text(c);
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

// What the new year's copy of a record holds: no mark of last year's filing,
// and "validated" as the rules judge it (never, for these made-up values).
template <class R>
R startedClean(R r)
{
    for (const char* flag : {"corrected", "voided", "Voided1", "printed", "completed", "validated"})
        if (const auto* f = fw::findRecordField(R::fields(), QLatin1String(flag)))
            f->set(r, false);
    return r;
}

struct UserAccount {
    QString name;
    int type;
};

// Makes a failing write once the new file exists.
class BreakingCopy : public NewYearCopy {
public:
    using NewYearCopy::NewYearCopy;
    QString dropTable;

protected:
    void newFileCreated(CompanyDatabase& db) override { db.db().exec(QStringLiteral("drop table ") + dropTable); }
};

// Dies as kill -9 would once the new year's file is made and being written,
// its journal beside it.
class KillingCopy : public NewYearCopy {
public:
    using NewYearCopy::NewYearCopy;

protected:
    void newFileCreated(CompanyDatabase& db) override
    {
        db.db().begin();
        db.db().exec(QStringLiteral("create table half (x);"));
        ::raise(SIGKILL);
    }
};

// The child of killedStartLeavesNothingAfterNextStart: a Start New Year
// on the parent's data folder and list (base folder, list, the run's
// temporary folder, the prior year's file and its name), killed once the
// new year's file is made.
FW_CHILD_ROLE(newyear_killed_start)
{
    QApplication app(channel.argc, channel.argv);
    kit::World world;
    configDir.SetBaseDir(channel.args.value(0));
    if (!configDir.Init() || !dashboard::appDb().Init(channel.args.value(1), false))
        return 2;
    qputenv("TMPDIR", QFile::encodeName(channel.args.value(2)));
    databaseInfo entry;
    entry.setPath(channel.args.value(3));
    entry.setName(channel.args.value(4));
    entry.setYear(2024);
    KillingCopy({QStringLiteral("0")}, false).CloseYear(entry);
    return 3; // the kill never came
}

// Takes a step of the test when a box of this caption comes, before it is
// answered: the moment between the user's confirmation and the copy.
class BoxesWithAStep : public fwtest::RecordingBoxes {
public:
    QString caption;
    std::function<void()> step;

    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool defNo) override
    {
        if (c == caption && step)
            step();
        return RecordingBoxes::fwMessageBox(c, d, style, t, image, defNo);
    }
};

} // namespace

class TestNewYear : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // What a main window holds its company file in, and its session (with
    // no window).
    CompanyDatabase mainFile;
    fw::CompanySession mainSession{mainFile};
    std::unique_ptr<fwtest::RecordingBoxes> boxes;

    AppDatabase& app() { return dashboard::appDb(); }
    QString yearDir() const
    {
        FennowickDir d = configDir;
        d.SetYear(2025);
        return d.GetDir();
    }

    // A prior-year company database as the prior year's program left it.
    QString makePriorFile(const QString& file, int year, const std::function<void(CompanyDatabase&)>& fill,
                          const QList<UserAccount>& accounts = {}, bool withTransmitter = true, bool backup = false)
    {
        const QString path = env->path(QStringLiteral("prior/") + file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        CompanyDatabase db;
        if (!db.Init(path, false, false, true, file))
            qFatal("fixture database");
        // Named as the program names a database: the file's name without
        // its year ("Acme 2024.db" is "Acme").
        db.SetName(QFileInfo(file).completeBaseName().remove(QRegularExpression(QStringLiteral("[ _]\\d{4}$"))));
        db.SetYear(year);
        db.SetBackup(backup ? 1 : 0);
        fill(db);
        for (const UserAccount& a : accounts) {
            UserInfo u;
            u.setUserName(a.name);
            u.setPassword(a.name + QStringLiteral("-pw"));
            u.setUserType(a.type);
            db.insertUserInfo(u);
        }
        if (withTransmitter) {
            E_FileInfo t = filled<E_FileInfo>(1);
            db.updateEFileInfo(t);
        }
        db.Close();
        return path;
    }

    databaseInfo priorEntry(const QString& path, int year)
    {
        databaseInfo e;
        CompanyDatabase db;
        if (newyear::openReadOnly(db, path))
            e.setName(db.GetName());
        db.Close();
        e.setPath(path);
        e.setYear(year);
        return e;
    }

    QStringList captions() const
    {
        QStringList out;
        for (const auto& c : boxes->calls)
            out << c.caption;
        return out;
    }

    // "Acme 2024.db": a 1094-B employer with one recipient.
    QString acmeWithOneRecipient()
    {
        return makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
            RecipientGENInfo r = filled<RecipientGENInfo>(1);
            r.setCompany_FK(0);
            QVERIFY(db.insertGENRecipientInfo(r));
        });
    }

    static CompanyGENInfo genEmployer()
    {
        CompanyGENInfo c = filled<CompanyGENInfo>(1);
        c.setName1(QStringLiteral("  Acme Corp \t"));
        c.setCountry1(QString());
        c.setIssuerCountry(QString());
        return c;
    }

    // The world of one test: in the temporary folder, or where another
    // login account may reach it.
    void makeWorld(TestEnv::Reach reach)
    {
        env = std::make_unique<TestEnv>(reach);
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        boxes = std::make_unique<fwtest::RecordingBoxes>();
        ControlledTempDir = configDir.GetConfigDir();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        QVERIFY(app().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false));
        // This account's own settings (its last database, its folders).
        auto prefs = std::make_unique<Preferences>();
        if (!prefs->init(Preferences::defaultLocation()))
            QFAIL("preferences database");
        setStartupPrefs(std::move(prefs));
    }

private slots:
    void init() { makeWorld(TestEnv::Reach::Owner); }

    void cleanup()
    {
        mainFile.Close();
        resetStartupGlobals();
        boxes.reset();
        env.reset();
    }

    void fileStems_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("underscores");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Acme Corp" << false << "Acme Corp 2025.db";
        QTest::newRow("marker") << "Acme Corp" << true << "Acme_Corp_2025.db";
        QTest::newRow("slash and digit") << "3M Co/West" << false << "_3M Co_West 2025.db";
        QTest::newRow("backslash") << "A\\B" << false << "A_B 2025.db";
        QTest::newRow("accented letter") << "Café" << false << "Caf__ 2025.db";
        QTest::newRow("outer blanks") << " \tLead Co  " << false << "Lead Co 2025.db";
    }

    void fileStems()
    {
        QFETCH(QString, company);
        QFETCH(bool, underscores);
        QFETCH(QString, fileName);
        QCOMPARE(newyear::newFileName(newyear::fileStem(company), underscores), fileName);
    }

    // A 1094-B employer with its recipients, accounts and transmitter row.
    void genFamilyIsCopiedFieldByField()
    {
        const CompanyGENInfo employer = genEmployer();
        RecipientGENInfo withSponsor = filled<RecipientGENInfo>(1);
        withSponsor.setCompany_FK(0);
        const RecipientGENInfo1 sponsor = filled<RecipientGENInfo1>(1);
        RecipientGENInfo noCountry = filled<RecipientGENInfo>(2);
        noCountry.setCompany_FK(0);
        noCountry.setCountry1(QString());
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = employer;
            QVERIFY(db.insertCompanyInfo(c));
            QVERIFY(db.insertGENRecipientInfoImportPrioryears(withSponsor, sponsor));
            QVERIFY(db.insertGENRecipientInfo(noCountry));
        }, {{QStringLiteral("Boss"), 1}, {QStringLiteral("clerk"), 0}, {QStringLiteral("ambient"), 0}});
        // Last year's filing was a replacement of a rejected one, with its
        // receipt IDs; the import windows' column choices were saved.
        const QList<int> employeeColumns{4, 0, 2, 1};
        const QList<int> employerColumns{0, 1, 2};
        {
            CompanyDatabase db;
            QVERIFY(db.Init(path, false, false, true, QString()));
            E_FileInfo t = db.getEFileInfo(0);
            t.setReSubmit(true);
            t.setReSubmit1(true);
            t.setRecipitId(QStringLiteral("1094B-24-00000042"));
            db.updateEFileInfo(t);
            db.UpdateOrgRecipitId(QStringLiteral("1094B-24-00000041"), 0);
            // Last year's run carried both statements.
            QVERIFY(db.UpdateRecs_FilingIds_B({0, 1}, 0, 7, 2, false));
            QVERIFY(db.InsertCompImportList2(employeeColumns));
            QVERIFY(db.InsertCompImportList(employerColumns));
        }
        const QByteArray before = digestOf(path);

        databaseInfo entry = priorEntry(path, 2024);
        NewYearCopy copy({QStringLiteral("0")}, false);
        QTest::ignoreMessage(QtInfoMsg, "Adding B2 record with PK 0");
        QTest::ignoreMessage(QtInfoMsg, "Adding B3 record with PK 0");
        QTest::ignoreMessage(QtInfoMsg, "Adding B2 record with PK 1");
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("B3.* 1$")));
        QVERIFY(copy.CloseYear(entry));

        // No year alert for a 2024 file; confirmation, then the completion.
        QVERIFY(env->platform().alerts.isEmpty());
        QCOMPARE(captions(), (QStringList{QStringLiteral("Start New Year?"), QStringLiteral("Successfully started new year.")}));
        QVERIFY(boxes->calls.at(0).details.contains(QStringLiteral("\n\n    Companies:\n          Acme Corp \t")));
        QVERIFY(!boxes->calls.at(0).details.contains(QStringLiteral("WARNING")));
        QVERIFY(boxes->calls.at(0).details.contains(QStringLiteral("The new year starts clean: no form or employer in "
                                                                   "the new database is marked corrected, void, "
                                                                   "printed or completed")));
        // The new file keeps the database's own name, not the employer's.
        const QString newPath = yearDir() + QStringLiteral("Acme 2025.db");
        QCOMPARE(copy.lastNewPath(), newPath);
        QVERIFY(boxes->calls.at(1).details.contains(newPath));

        // The prior-year file is untouched.
        QCOMPARE(digestOf(path), before);

        CompanyDatabase made;
        QVERIFY(made.Init(newPath, false, false, false, QString()));
        QCOMPARE(made.GetYear(), 2025);
        QCOMPARE(made.GetName(), QStringLiteral("Acme"));
        QVERIFY(!made.IsBackup());
        QCOMPARE(made.GetInUseCount(), 0);

        CompanyGENInfo expected = employer;
        expected.setName1(QStringLiteral("Acme Corp"));
        expected.setCountry1(QStringLiteral("US"));
        expected.setIssuerCountry(QStringLiteral("US"));
        QCOMPARE(firstDifference(made.getCompanyInfo(0), startedClean(expected), genCompanySkip()), QString());
        QVERIFY(made.getCompanyALEInfo(0).Name().isEmpty());

        const QList<RecipientGENInfo> recipients = made.getGENRecipients(0);
        QCOMPARE(recipients.size(), 2);
        RecipientGENInfo expectedNoCountry = noCountry;
        expectedNoCountry.setCountry1(QStringLiteral("US"));
        QCOMPARE(firstDifference(made.getGENRecipientInfo(0), startedClean(withSponsor), genRecipientSkip()), QString());
        // Last year's filings are not this year's: no statement was e-filed yet.
        QCOMPARE(fw::filingOf(made.getGENRecipientInfo(0).getFiled()), fw::Filing::Never);
        QCOMPARE(firstDifference(made.getGENRecipientInfo1(0), sponsor, {}), QString());
        QCOMPARE(firstDifference(made.getGENRecipientInfo(1), startedClean(expectedNoCountry), genRecipientSkip()),
                 QString());

        // Accounts keep their types; only the exact built-in names are left out.
        QMap<QString, int> types;
        for (const UserInfo& u : made.getUsers()) {
            types.insert(u.userName(), made.getUserInfo(u.PK()).userType());
            if (u.userName() == QLatin1String("Boss"))
                QCOMPARE(u.password(), QStringLiteral("Boss-pw"));
        }
        QCOMPARE(types.value(QStringLiteral("Boss"), -1), 1);
        QCOMPARE(types.value(QStringLiteral("clerk"), -1), 0);
        QCOMPARE(types.value(QStringLiteral("ambient"), -1), 0);
        QCOMPARE(types.size(), 5); // with the two built-in accounts of the new file

        // The transmitter goes on, its filing state does not: the new year's
        // first filing is an original.
        E_FileInfo carried = filled<E_FileInfo>(1);
        carried.setReSubmit(false);
        carried.setReSubmit1(false);
        carried.setRecipitId(QString());
        carried.setOrgRecipitId(QString());
        QCOMPARE(firstDifference(made.getEFileInfo(0), carried, {QStringLiteral("pk")}), QString());
        QList<int> columns;
        made.SelectCompImportList2(columns);
        QCOMPARE(columns, employeeColumns);
        QList<int> employerSlots{-1, -1, -1, -1};
        made.SelectCompImportList(employerSlots);
        QCOMPARE(employerSlots, (QList<int>{0, 1, 2, -1}));
        made.Close();

        const QList<databaseInfo> catalogue = app().SelectDatabaseList();
        QCOMPARE(catalogue.size(), 1);
        const databaseInfo listed = catalogue.first();
        QCOMPARE(listed.name(), QStringLiteral("Acme"));
        QCOMPARE(listed.path(), newPath);
        QCOMPARE(listed.year(), 2025);
        QCOMPARE(listed.Company_Name(), employer.name1());
        QVERIFY(entry.imported() == false);
    }

    // A 1094-C employer that is not the first of its file.
    void aleFamilyOfALaterEmployer()
    {
        CompanyALEInfo employer = filled<CompanyALEInfo>(1);
        employer.setIsDesign(true);
        employer.setName(QStringLiteral(" Widget Co "));
        employer.setCountry1(QString());
        employer.setDesignCountry(QString());
        RecipientALEInfo domestic = filled<RecipientALEInfo>(1);
        domestic.setCountry1(QString());
        RecipientALEInfo abroad = filled<RecipientALEInfo>(2);
        abroad.setCountry1(QStringLiteral("CA"));
        const QString path = makePriorFile(QStringLiteral("Group 2024.db"), 2024, [&](CompanyDatabase& db) {
            for (int i = 0; i < 2; ++i) {
                CompanyALEInfo other = filled<CompanyALEInfo>(5 + i);
                QVERIFY(db.insertCompanyALEInfo(other));
            }
            CompanyALEInfo c = employer;
            QVERIFY(db.insertCompanyALEInfo(c));
            QCOMPARE(c.getPK(), 2);
            // Another employer's employee first, so the copied ones get new keys.
            RecipientALEInfo elsewhere = filled<RecipientALEInfo>(3);
            elsewhere.setCompany_FK(0);
            QVERIFY(db.insertALERecipientInfo(elsewhere));
            for (RecipientALEInfo* r : {&domestic, &abroad}) {
                r->setCompany_FK(2);
                QVERIFY(db.insertALERecipientInfo(*r));
            }
            QCOMPARE(abroad.getPK(), 2);
        });
        databaseInfo entry = priorEntry(path, 2024);
        NewYearCopy copy({QStringLiteral("2")}, true);
        QVERIFY(copy.CloseYear(entry));
        const QString newPath = yearDir() + QStringLiteral("Group_2025.db");
        QCOMPARE(copy.lastNewPath(), newPath);

        CompanyDatabase made;
        QVERIFY(made.Init(newPath, false, false, false, QString()));
        CompanyALEInfo expected = employer;
        expected.setName(QStringLiteral("Widget Co"));
        expected.setCountry1(QStringLiteral("US"));
        expected.setDesignCountry(QStringLiteral("US"));
        QCOMPARE(firstDifference(made.getCompanyALEInfo(0), startedClean(expected), aleCompanySkip()), QString());
        QCOMPARE(made.getCompanyInfo(0).getPK(), -1);
        const QList<RecipientALEInfo> people = made.getALERecipients(0);
        QCOMPARE(people.size(), 2);
        RecipientALEInfo expectedDomestic = domestic;
        expectedDomestic.setCompany_FK(0);
        expectedDomestic.setCountry1(QStringLiteral("US"));
        RecipientALEInfo expectedAbroad = abroad;
        expectedAbroad.setCompany_FK(0);
        QCOMPARE(firstDifference(made.getALERecipientInfo(0), startedClean(expectedDomestic), aleRecipientSkip()),
                 QString());
        QCOMPARE(fw::filingOf(made.getALERecipientInfo(0).getFiled()), fw::Filing::Never);
        QCOMPARE(firstDifference(made.getALERecipientInfo(1), startedClean(expectedAbroad), aleRecipientSkip()),
                 QString());
        // The file's one transmitter row comes along although it is not kept
        // under this employer's key.
        QCOMPARE(made.getEFileInfo(0).TCC(), filled<E_FileInfo>(1).TCC());
        made.Close();
    }

    // A 1094-B employer whose name was left empty keeps its family and recipients.
    void genEmployerWithEmptyNameKeepsItsRecipients()
    {
        const QString path = makePriorFile(QStringLiteral("Blank 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = filled<CompanyGENInfo>(1);
            c.setName1(QString());
            QVERIFY(db.insertCompanyInfo(c));
            RecipientGENInfo r = filled<RecipientGENInfo>(1);
            r.setCompany_FK(0);
            QVERIFY(db.insertGENRecipientInfo(r));
        }, {}, false);
        databaseInfo entry = priorEntry(path, 2024);
        NewYearCopy copy({QStringLiteral("0")}, false);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("B[23]")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("B[23]")));
        QVERIFY(copy.CloseYear(entry));
        CompanyDatabase made;
        QVERIFY(made.Init(copy.lastNewPath(), false, false, false, QString()));
        QCOMPARE(made.getCompanyInfo(0).getPK(), 0);
        QCOMPARE(made.getGENRecipients(0).size(), 1);
        QCOMPARE(made.getCompanyALEInfo(0).getPK(), -1);
        // Without a transmitter row in the prior year an empty one is written.
        QCOMPARE(made.getEFileInfo(0).pk(), 0);
        QVERIFY(made.getEFileInfo(0).TCC().isEmpty());
        made.Close();
    }

    // The people are copied a batch at a time within one transaction: all of
    // them in their order, or, on a Cancel part-way, nothing at all.
    void batchedCopyIsWholeOrNothing_data()
    {
        QTest::addColumn<bool>("gen");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("1095-B, whole") << true << false;
        QTest::newRow("1095-C, whole") << false << false;
        QTest::newRow("1095-B, cancelled") << true << true;
        QTest::newRow("1095-C, cancelled") << false << true;
    }
    void batchedCopyIsWholeOrNothing()
    {
        QFETCH(bool, gen);
        QFETCH(bool, cancel);
        constexpr int kPeople = 650; // more than two batches
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QString path = makePriorFile(QStringLiteral("Big 2024.db"), 2024, [&](CompanyDatabase& db) {
            db.db().begin();
            CompanyGENInfo genFiler = genEmployer();
            CompanyALEInfo aleFiler = filled<CompanyALEInfo>(1);
            if (gen)
                db.insertCompanyInfo(genFiler);
            else
                db.insertCompanyALEInfo(aleFiler);
            for (int i = 0; i < kPeople; ++i) {
                const QString name = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
                if (gen) {
                    RecipientGENInfo r;
                    r.setCompany_FK(0);
                    r.setName(name);
                    db.insertGENRecipientInfo(r);
                } else {
                    RecipientALEInfo r;
                    r.setCompany_FK(0);
                    r.setName(name);
                    db.insertALERecipientInfo(r);
                }
            }
            db.db().commit();
        });
        const QByteArray before = digestOf(path);
        CompanyDatabase prior;
        QVERIFY(newyear::openReadOnly(prior, path));
        CompanyDatabase made;
        QVERIFY(made.Init(env->path(QStringLiteral("Big 2025.db")), true, false, true, QStringLiteral("Big")));
        fw::JobProgress progress;
        if (cancel)
            progress.cancelWhenDoneReaches(300);
        QLoggingCategory::setFilterRules(QStringLiteral("fennowick.info=false"));
        const bool kept = newyear::fillNewYear(prior, made, 0, {}, QStringLiteral("Big"), &progress);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(kept, !cancel);
        QCOMPARE(progress.committed(), !cancel);
        prior.Close();
        QCOMPARE(digestOf(path), before);
        const QString table = gen ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        const QString name = gen ? QStringLiteral("respo_name") : QStringLiteral("name");
        QString all;
        for (int i = 0; !cancel && i < kPeople; ++i)
            all += QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        QCOMPARE(made.db().scalar(QStringLiteral("select coalesce(group_concat(%1, ''), '') from (select %1 from %2 "
                                                 "order by pk)").arg(name, table)).toString(),
                 all);
        QCOMPARE(made.db().scalar(QStringLiteral("select count(*) from %1").arg(gen ? QStringLiteral("companies_B")
                                                                               : QStringLiteral("companies_C_1"))).toInt(),
                 cancel ? 0 : 1);
        QCOMPARE(made.GetYear() == newyear::kThisYear, !cancel);
    }

    // Random people of both families, more than two batches of them (child
    // rows missing or doubled, fewer covered individuals than the person
    // before, values of every kind), are each copied as the plain read of
    // that person gives them, only the marks started clean: every column of
    // the new file's rows, read back through SQLite alone.
    void eachPersonIsCopiedAsReadAlone_data()
    {
        QTest::addColumn<bool>("gen");
        QTest::newRow("1095-B") << true;
        QTest::newRow("1095-C") << false;
    }
    void eachPersonIsCopiedAsReadAlone()
    {
        QFETCH(bool, gen);
        QList<int> people;
        QList<RecipientGENInfo> recipients;
        QList<RecipientGENInfo1> sponsors;
        QList<RecipientALEInfo> employees;
        const QString path = makePriorFile(QStringLiteral("Random 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo genFiler = genEmployer();
            CompanyALEInfo aleFiler = filled<CompanyALEInfo>(1);
            if (!(gen ? db.insertCompanyInfo(genFiler) : db.insertCompanyALEInfo(aleFiler)))
                qFatal("fixture employer");
            fwrandom::RecipientMaker maker(db, 23);
            people = maker.add(!gen, 0, 650);
            // Another employer's people among them in key order.
            maker.add(!gen, 1, 30);
            people += maker.add(!gen, 0, 20);
            for (int key : std::as_const(people)) {
                if (gen) {
                    recipients << fwrandom::plainGEN(db, key);
                    sponsors << db.getGENRecipientInfo1(key);
                } else {
                    employees << fwrandom::plainALE(db, key);
                }
            }
        });
        CompanyDatabase prior;
        QVERIFY(newyear::openReadOnly(prior, path));
        CompanyDatabase made;
        QVERIFY(made.Init(env->path(QStringLiteral("Random 2025.db")), true, false, true, QStringLiteral("Random")));
        QLoggingCategory::setFilterRules(QStringLiteral("fennowick.info=false"));
        const bool kept = newyear::fillNewYear(prior, made, 0, {}, QStringLiteral("Random"), nullptr);
        QLoggingCategory::setFilterRules(QString());
        prior.Close();
        QVERIFY(kept);
        QList<int> copied;
        QVERIFY(made.recipientKeys(gen ? fw::FormFamily::GEN : fw::FormFamily::ALE, 0, copied));
        QCOMPARE(copied.size(), people.size());
        // Validated is judged on the record as the new year holds it.
        const auto clean = [](auto r, const auto& passes) {
            if (r.Country1().isEmpty())
                r.setCountry1(QStringLiteral("US"));
            r.setCorrected(false);
            r.setVoided(false);
            r.setPrinted(false);
            r.setCompleted(false);
            r.setValidated(passes(r));
            return r;
        };
        QString wrong;
        if (gen) {
            wrong = fwrandom::firstWrongStored<RecipientGENInfo>(made.db(), false, copied, [&](qsizetype i) {
                return clean(recipients.at(i), [&](const RecipientGENInfo& r) {
                    return fw::rules::passes1095B(r, sponsors.at(i));
                });
            });
            for (qsizetype i = 0; wrong.isEmpty() && i < copied.size(); ++i)
                if (const QString d = fwrandom::firstWrongColumn(
                        fwrandom::storedValues(made.db(), QStringLiteral("recipient_B_3"),
                                               QStringLiteral("recipient_B_1_FK"), copied.at(i),
                                               fw::storage::genSponsorColumns()),
                        fwrandom::valuesOf(sponsors.at(i), fw::storage::genSponsorColumns()),
                        fw::storage::genSponsorColumns());
                    !d.isEmpty())
                    wrong = QStringLiteral("sponsor of person %1: %2").arg(i).arg(d);
        } else {
            wrong = fwrandom::firstWrongStored<RecipientALEInfo>(made.db(), true, copied, [&](qsizetype i) {
                return clean(employees.at(i), [](const RecipientALEInfo& r) { return fw::rules::passes1095C(r); });
            });
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A program of the prior year still open may write the prior file while
    // its people are copied, a batch at a time: the copy is of one moment,
    // never a mix of the file before and after the change.
    void priorFileIsCopiedAsOfOneMoment()
    {
        constexpr int kPeople = 650; // more than two batches
        const QString path = makePriorFile(QStringLiteral("Big 2024.db"), 2024, [&](CompanyDatabase& db) {
            db.db().begin();
            CompanyALEInfo filer = filled<CompanyALEInfo>(1);
            db.insertCompanyALEInfo(filer);
            for (int i = 0; i < kPeople; ++i) {
                RecipientALEInfo r;
                r.setCompany_FK(0);
                r.setName(QStringLiteral("Before"));
                db.insertALERecipientInfo(r);
            }
            db.db().commit();
        });
        CompanyDatabase prior;
        QVERIFY(newyear::openReadOnly(prior, path));
        CompanyDatabase made;
        QVERIFY(made.Init(env->path(QStringLiteral("Big 2025.db")), true, false, true, QStringLiteral("Big")));
        fw::JobProgress progress;
        bool tried = false;
        bool written = true;
        progress.setDoneHook([&](qint64 done) {
            // Once the first batch is copied, the other program renames everyone.
            if (tried || done < 300)
                return;
            tried = true;
            fw::sql::Database other;
            written = other.open(path);
            other.setBusyTimeout(0);
            written = written && other.exec(QStringLiteral("update recipient_C_1 set name = 'After';"));
        });
        QLoggingCategory::setFilterRules(QStringLiteral("fennowick.*=false"));
        const bool kept = newyear::fillNewYear(prior, made, 0, {}, QStringLiteral("Big"), &progress);
        QLoggingCategory::setFilterRules(QString());
        prior.Close();
        QVERIFY(kept);
        QVERIFY(tried);
        QVERIFY(!written); // kept out until the copy had ended
        QCOMPARE(made.db().scalar(QStringLiteral("select group_concat(distinct name) from recipient_C_1;")).toString(),
                 QStringLiteral("Before"));
        QCOMPARE(made.db().scalar(QStringLiteral("select count(*) from recipient_C_1;")).toInt(), kPeople);
    }

    void failedWriteRemovesTheHalfMadeFile()
    {
        const QString path = acmeWithOneRecipient();
        databaseInfo entry = priorEntry(path, 2024);
        BreakingCopy copy({QStringLiteral("0")}, false);
        copy.dropTable = QStringLiteral("recipient_B_2");
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("B[23]")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("B[23]")));
        QVERIFY(!copy.CloseYear(entry));
        const QString newPath = yearDir() + QStringLiteral("Acme 2025.db");
        QVERIFY(!QFile::exists(newPath));
        QCOMPARE(captions(), (QStringList{QStringLiteral("Start New Year?"), QStringLiteral("Unable to start new year.")}));
        QVERIFY(boxes->calls.last().details.contains(newPath));
        QVERIFY(app().SelectDatabaseList().isEmpty());
        QVERIFY(copy.lastNewPath().isEmpty());
    }

    // The whole-file copies (the new year's scratch copy, Import Prior Year's
    // and the Database Manager's checks) run as a job: a Cancel keeps nothing,
    // neither the copy nor a side file beside it.
    void fileCopyIsAJobThatCancels_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("whole") << false;
        QTest::newRow("cancelled") << true;
    }

    void fileCopyIsAJobThatCancels()
    {
        QFETCH(bool, cancel);
        const QString source = env->path(QStringLiteral("big.db"));
        {
            fw::sql::Database db;
            QVERIFY(db.open(source, fw::sql::Database::Mode::ReadWriteCreate));
            QVERIFY(db.exec(QStringLiteral("create table t (b blob);")));
            QVERIFY(db.exec(QStringLiteral("insert into t values (randomblob(4000000));")));
        }
        const QByteArray before = digestOf(source);
        const QString folder = env->path(QStringLiteral("copies"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/copy.db");
        fw::JobProgress progress;
        if (cancel)
            progress.cancelWhenDoneReaches(256); // after the first step of many
        const fw::sql::FileCopy copied = dashboard::copyAsJob(QStringLiteral("Copy"), source, target, nullptr, &progress);
        QCOMPARE(copied.copied(), !cancel);
        QCOMPARE(copied.state == fw::sql::FileCopy::State::Cancelled, cancel);
        QVERIFY(progress.total() > 256);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 cancel ? QStringList() : QStringList{QStringLiteral("copy.db")});
        if (!cancel)
            QCOMPARE(contentOf(target), contentOf(source));
        QCOMPARE(digestOf(source), before);
    }

    // A Start New Year killed while it makes the new year's file leaves the
    // file and its journal (every employee's SSN) in the run's private
    // folder, none of it in the data folder: the next start removes them,
    // with the claim beside them.
    void killedStartLeavesNothingAfterNextStart()
    {
        const QString temp = env->path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
        QVERIFY(!fw::runFolder().isEmpty());
        const QString path = acmeWithOneRecipient();
        databaseInfo entry = priorEntry(path, 2024);
        const QString folder = yearDir();
        auto files = [folder] {
            return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        };
        const QStringList before = files();
        // A process of its own, as the program is: the copy paints its
        // progress while the kill comes. Its own world is made in the test's.
        const QString childTemp = env->path(QStringLiteral("child"));
        QVERIFY(QDir().mkpath(childTemp));
        fw::test::Child child("newyear_killed_start",
                              {configDir.GetBaseDir(), app().filePath(), temp, path, entry.name()},
                              {.environment = {QStringLiteral("TMPDIR=") + childTemp}});
        QCOMPARE(child.finish(), -1 - SIGKILL);
        QCOMPARE(files(), before);
        auto privateFiles = [temp] {
            QStringList found;
            QDirIterator it(temp, {QStringLiteral("copy.db*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << QFileInfo(it.next()).fileName();
            found.sort();
            return found;
        };
        QCOMPARE(privateFiles(), (QStringList{QStringLiteral("copy.db"), QStringLiteral("copy.db-journal")}));

        QVERIFY(fw::sweepLeftovers() > 0);
        QCOMPARE(privateFiles(), QStringList());
        QCOMPARE(files(), before);
        qputenv("TMPDIR", oldTemp);
    }

    // A data folder an office shares (setgid, its group may write): another
    // member of the group (another login account, a process of its own) plants
    // a link to a private company file of the user at the name the new
    // year's file was once made under, or takes over the hidden file the new
    // year's file is being written into, re-planting its name as such a
    // link. The private file is never written; the new year completes into
    // a file of its own, or stops saying why, with nothing of the other's
    // put in its place.
    void otherMemberOfTheOfficeCannotRedirectTheNewYear_data()
    {
        QTest::addColumn<bool>("takeOver");
        QTest::newRow("a link at the once fixed side name") << false;
        QTest::newRow("the side file re-planted as a link") << true;
    }

    void otherMemberOfTheOfficeCannotRedirectTheNewYear()
    {
        QFETCH(bool, takeOver);
        if (::geteuid() != 0)
            QSKIP("needs root to run another login account");
        if (fw::test::reachableTempBase().isEmpty())
            QSKIP("no folder another login account may enter (TMPDIR, /tmp, /var/tmp, /dev/shm)");
        // The other member reaches the data folder whoever may enter the
        // temporary folder.
        cleanup();
        makeWorld(TestEnv::Reach::OtherAccounts);
        const QString path = acmeWithOneRecipient();
        // The user's own company file, in a home only the user may enter.
        const QString privateFile = env->writeFile(QStringLiteral("home-user/Private 2025.db"), "the user's own work");
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(privateFile).absolutePath()).constData(), 0700), 0);
        // The year folder shared by the office group; the other member may
        // reach it.
        const QString folder = QDir::cleanPath(yearDir());
        fw::test::openFolderToChild(folder, true);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, 61000), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
        const auto asOtherMember = [](const QString& script, const QStringList& args) {
            // Not in the test's working folder: it may be closed to the member.
            const fw::test::ProgramRun member = fw::test::runProgram(
                QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh")} + args, {},
                fw::test::Child::kPatienceMs,
                {.uid = 61002, .gid = 61002, .groups = {61000}, .workingDirectory = QStringLiteral("/")});
            return member.exitCode;
        };
        const QString onceFixed = folder + QStringLiteral("/.Acme 2025.db.new");
        QCOMPARE(asOtherMember(QStringLiteral("ln -s \"$1\" \"$2\""), {privateFile, onceFixed}), 0);
        QStringList takenOver;
        if (takeOver)
            fw::SideFile::beforePuttingInPlace() = [&](const QString& side) {
                if (!side.startsWith(folder + QLatin1Char('/')))
                    return;
                if (asOtherMember(QStringLiteral("mv \"$1\" \"$1.moved\" && ln -s \"$2\" \"$1\""), {side, privateFile}) == 0)
                    takenOver << side;
            };
        databaseInfo entry = priorEntry(path, 2024);
        const bool started = NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry);
        fw::SideFile::beforePuttingInPlace() = {};

        QCOMPARE(fw::test::fileBytes(privateFile), QByteArray("the user's own work"));
        QVERIFY(QFileInfo(onceFixed).isSymLink());
        const QString made = folder + QStringLiteral("/Acme 2025.db");
        QVERIFY(!QFileInfo(made).isSymLink());
        if (!takeOver) {
            QVERIFY(started);
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(made).constData(), &st), 0);
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(st.st_uid, ::geteuid());
            CompanyDatabase db;
            QVERIFY(newyear::openReadOnly(db, made));
            QCOMPARE(db.getGENRecipients(0).size(), 1);
            return;
        }
        QCOMPARE(takenOver.size(), 1);
        QVERIFY(!started);
        QVERIFY(!QFileInfo::exists(made));
        QCOMPARE(captions().last(), QStringLiteral("Unable to start new year."));
        QVERIFY2(boxes->calls.last().details.contains(QStringLiteral("renamed or replaced by someone else")),
                 qPrintable(boxes->calls.last().details));
        QVERIFY(app().SelectDatabaseList().isEmpty());
    }

    // A full disk is told as a full disk, with the folder, whether it is met
    // making the new file or copying the people into it; the advice never
    // sends the user to a backup (nothing is wrong with any file, and a
    // restore would lose work). No new file is left, and the prior year's
    // file is as it was.
    void fullDiskSaysTheDiskIsFull_data()
    {
        QTest::addColumn<qint64>("leave");
        QTest::newRow("making the file") << qint64(0);
        QTest::newRow("the schema's first commit") << qint64(64 * 1024);
        QTest::newRow("copying the people") << qint64(600 * 1024);
    }
    void fullDiskSaysTheDiskIsFull()
    {
        QFETCH(qint64, leave);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyALEInfo c = filled<CompanyALEInfo>(1);
            c.setName(QStringLiteral("Acme Corp"));
            QVERIFY(db.insertCompanyALEInfo(c));
            QVERIFY(db.db().begin());
            for (int i = 0; i < 1500; ++i) {
                RecipientALEInfo r = filled<RecipientALEInfo>(1 + i % 7);
                r.setCompany_FK(c.getPK());
                QVERIFY(db.insertALERecipientInfo(r));
            }
            QVERIFY(db.db().commit());
        });
        const QByteArray before = digestOf(path);
        databaseInfo entry = priorEntry(path, 2024);
        const QString folder = QDir::cleanPath(yearDir());
        fw::test::SmallDisk disk(folder, 2 * 1024 * 1024);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        QVERIFY(disk.fill(leave));

        QVERIFY(!NewYearCopy({QStringLiteral("0")}, true).CloseYear(entry));
        QCOMPARE(captions().last(), QStringLiteral("Unable to start new year."));
        const QString said = boxes->calls.last().details;
        QVERIFY2(said.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive)
                     && said.contains(QDir::toNativeSeparators(folder)),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("backup"), Qt::CaseInsensitive)
                     && !said.contains(QStringLiteral("restore"), Qt::CaseInsensitive),
                 qPrintable(said));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".filler")});
        QCOMPARE(digestOf(path), before);
        QVERIFY(app().SelectDatabaseList().isEmpty());
    }

    // A restart builds the new file beside the current one: when the copy
    // fails, the current year's file, its work and its catalogue entry stay.
    void failedRestartKeepsTheCurrentYearsFile()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        databaseInfo entry = priorEntry(path, 2024);
        QVERIFY(NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        const QString newPath = yearDir() + QStringLiteral("Acme 2025.db");
        {
            CompanyDatabase db;
            QVERIFY(db.Init(newPath, false, false, true, QString()));
            RecipientGENInfo r = filled<RecipientGENInfo>(3);
            r.setCompany_FK(0);
            QVERIFY(db.insertGENRecipientInfo(r));
        }
        const QByteArray before = digestOf(newPath);
        boxes->calls.clear();
        databaseInfo again = priorEntry(path, 2024);
        boxes->answers << 2 << 2; // restart, and delete the current year's file
        BreakingCopy copy({QStringLiteral("0")}, false);
        copy.dropTable = QStringLiteral("companies_B");
        QVERIFY(!copy.CloseYear(again));
        // The database's 2025 file is there: a restart from the first question.
        QCOMPARE(captions(), (QStringList{QStringLiteral("Restart New Year?"), QStringLiteral("Delete current year database?"),
                                          QStringLiteral("Unable to start new year.")}));
        QVERIFY(boxes->calls.last().details.contains(QStringLiteral("left as it was")));
        QCOMPARE(digestOf(newPath), before);
        QCOMPARE(QDir(yearDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(newPath).fileName()});
        QCOMPARE(app().SelectDatabaseList().size(), 1);
    }

    // A restart replaces the current year's file only while no other
    // program reads it: a SQLite tool's open read transaction there is in
    // use, the file's bytes stay as they were, and the change the tool
    // commits afterwards lands in it.
    void restartLeavesAFileAnotherProgramReads()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        databaseInfo entry = priorEntry(path, 2024);
        QVERIFY(NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        const QString newPath = yearDir() + QStringLiteral("Acme 2025.db");
        fw::test::OtherProgram reader(newPath, "read");
        QVERIFY(reader.holds());
        const QByteArray before = digestOf(newPath);
        boxes->calls.clear();
        databaseInfo again = priorEntry(path, 2024);
        boxes->answers << 2 << 2; // restart, and delete the current year's file
        QVERIFY(!NewYearCopy({QStringLiteral("0")}, false).CloseYear(again));
        QCOMPARE(captions(), (QStringList{QStringLiteral("Restart New Year?"), QStringLiteral("Delete current year database?"),
                                          QStringLiteral("Unable to restart new year.")}));
        const QString told = boxes->calls.last().details;
        QVERIFY2(told.contains(fw::sql::kInUseSentence) && told.contains(QStringLiteral("try again")), qPrintable(told));
        QCOMPARE(digestOf(newPath), before);
        QCOMPARE(QDir(yearDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(newPath).fileName()});
        QCOMPARE(reader.changeAndCommit(), QByteArray("committed"));
        reader.release();
        CompanyDatabase probe;
        QVERIFY(newyear::openReadOnly(probe, newPath));
        QCOMPARE(probe.GetName(), QString::fromLatin1(fw::test::OtherProgram::kChangedName));
        probe.Close();
    }

    void restartDeletesAndRecreates()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        databaseInfo entry = priorEntry(path, 2024);
        QVERIFY(NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        const QString newPath = yearDir() + QStringLiteral("Acme 2025.db");
        // Work done in the new year, and the new file is the most recent one.
        {
            CompanyDatabase db;
            QVERIFY(db.Init(newPath, false, false, true, QString()));
            RecipientGENInfo r = filled<RecipientGENInfo>(3);
            r.setCompany_FK(0);
            QVERIFY(db.insertGENRecipientInfo(r));
            db.Close();
        }
        databaseInfo recent;
        recent.setPath(newPath);
        recent.setName(QStringLiteral("Acme"));
        recent.setYear(2025);
        QVERIFY(!fw::accountSettings().setRecentDatabase(recent).failed());

        // The database's 2025 file makes it a restart from the first question;
        // declining the deletion leaves the file as it is.
        boxes->calls.clear();
        databaseInfo again = priorEntry(path, 2024);
        boxes->answers << 2 << 16;
        QVERIFY(!NewYearCopy({QStringLiteral("0")}, false).CloseYear(again));
        QVERIFY(again.imported());
        QCOMPARE(captions(), (QStringList{QStringLiteral("Restart New Year?"), QStringLiteral("Delete current year database?")}));
        QVERIFY(boxes->calls.at(1).flag1); // Return answers No
        CompanyDatabase probe;
        QVERIFY(newyear::openReadOnly(probe, newPath));
        QCOMPARE(probe.getGENRecipients(0).size(), 1);
        probe.Close();

        boxes->calls.clear();
        databaseInfo third = priorEntry(path, 2024);
        third.setImported(true); // as the prior-year list keeps it
        QVERIFY(NewYearCopy({QStringLiteral("0")}, false).CloseYear(third));
        QVERIFY(third.imported());
        QCOMPARE(captions(), (QStringList{QStringLiteral("Restart New Year?"), QStringLiteral("Delete current year database?"),
                                          QStringLiteral("Successfully started new year.")}));
        QVERIFY(boxes->calls.at(0).details.contains(QStringLiteral("Restarting a new year will delete")));
        QVERIFY(newyear::openReadOnly(probe, newPath));
        QCOMPARE(probe.getGENRecipients(0).size(), 0);
        probe.Close();
        QCOMPARE(app().SelectDatabaseList().size(), 1);
        QVERIFY(!fw::accountSettings().recentDatabase());
    }

    void catalogueEntryOfTheSameCompanyGivesThePath()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        const QString elsewhere = env->path(QStringLiteral("other/Kept Here 2025.db"));
        QDir().mkpath(QFileInfo(elsewhere).absolutePath());
        databaseInfo listed;
        listed.setPath(elsewhere);
        listed.setName(QStringLiteral("Kept Here"));
        listed.setYear(2025);
        listed.setCompany_Name(genEmployer().name1());
        QVERIFY(app().InsertDatabaseInfo(listed));
        databaseInfo entry = priorEntry(path, 2024);
        NewYearCopy copy({QStringLiteral("0")}, false);
        QVERIFY(copy.CloseYear(entry));
        QCOMPARE(copy.lastNewPath(), elsewhere);
        QVERIFY(QFile::exists(elsewhere));
        // The catalogue entry is replaced by the new one, named by the stem.
        const QList<databaseInfo> list = app().SelectDatabaseList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().name(), QStringLiteral("Acme"));
    }

    // A database of another name that holds an employer of the same name is
    // found as that employer's new year: the question to delete it names the
    // file, and No leaves it whole.
    void deletionQuestionNamesTheFileFound()
    {
        const QString path = makePriorFile(QStringLiteral("Maple 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        const QString other = yearDir() + QStringLiteral("Cedar 2025.db");
        {
            CompanyDatabase db;
            QVERIFY(db.Init(other, false, false, true, QStringLiteral("Cedar")));
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
            RecipientGENInfo r = filled<RecipientGENInfo>(3);
            r.setCompany_FK(0);
            QVERIFY(db.insertGENRecipientInfo(r));
            db.Close();
        }
        databaseInfo listed;
        listed.setPath(other);
        listed.setName(QStringLiteral("Cedar"));
        listed.setYear(2025);
        listed.setCompany_Name(genEmployer().name1());
        QVERIFY(app().InsertDatabaseInfo(listed));
        const QByteArray before = digestOf(other);

        databaseInfo entry = priorEntry(path, 2024);
        boxes->answers << 2 << 16; // start, then No to the deletion
        QVERIFY(!NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        QCOMPARE(captions().value(1), QStringLiteral("Delete current year database?"));
        const QString asked = boxes->calls.at(1).details;
        QVERIFY2(asked.contains(QDir::toNativeSeparators(other)) && asked.contains(QStringLiteral("\"Cedar\"")),
                 qPrintable(asked));
        QCOMPARE(digestOf(other), before);
        QVERIFY(!QFile::exists(yearDir() + QStringLiteral("Maple 2025.db")));
    }

    void olderYearAsksFirst_data()
    {
        QTest::addColumn<int>("alertAnswer");
        QTest::newRow("No") << 1001;
        QTest::newRow("Yes") << 1000;
    }

    void olderYearAsksFirst()
    {
        QFETCH(int, alertAnswer);
        const QString path = makePriorFile(QStringLiteral("Old 2023.db"), 2023, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        databaseInfo entry = priorEntry(path, 2023);
        env->platform().answerAlert(alertAnswer);
        const bool done = NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry);
        QCOMPARE(env->platform().alerts.size(), 1);
        QCOMPARE(env->platform().alerts.first().messageText,
                 QStringLiteral("Import prior year information from a 2023 database"));
        if (alertAnswer == 1001) {
            QVERIFY(!done);
            QVERIFY(boxes->calls.isEmpty());
            QVERIFY(!QFile::exists(newyear::temporaryCopyPath()));
        } else {
            QVERIFY(done);
            QVERIFY(boxes->calls.first().details.contains(
                QStringLiteral("WARNING: The selected database is for 2023. Importing prior year information from a "
                               "2024 database is recommended.")));
        }
    }

    // Employers whose names give one file stem each get a file of their
    // own; nothing made earlier in the run is asked about or deleted.
    void collidingNamesGetTheirOwnFiles_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("underscores");
        QTest::addColumn<QString>("firstFile");
        QTest::addColumn<QString>("secondFile");
        // The database is named as its first employer, which keeps that name;
        // the second employer's own name gives the same stem.
        QTest::newRow("one name twice") << "Acme" << "Acme" << false << "Acme 2025.db" << "Acme 2025 (2).db";
        QTest::newRow("accents give one stem") << "Café" << "Cafè" << false << "Caf__ 2025.db" << "Caf__ 2025 (2).db";
        QTest::newRow("with the underscore marker") << "Acme" << "Acme" << true << "Acme_2025.db" << "Acme_2025_(2).db";
    }

    void collidingNamesGetTheirOwnFiles()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, underscores);
        QFETCH(QString, firstFile);
        QFETCH(QString, secondFile);
        const QString path = makePriorFile(first + QStringLiteral(" 2024.db"), 2024, [&](CompanyDatabase& db) {
            for (const QString& name : {first, second}) {
                CompanyGENInfo c = genEmployer();
                c.setName1(name);
                QVERIFY(db.insertCompanyInfo(c));
            }
        });
        databaseInfo entry = priorEntry(path, 2024);
        NewYearCopy copy({QStringLiteral("0"), QStringLiteral("1")}, underscores);
        QVERIFY(copy.CloseYear(entry));
        QCOMPARE(captions(), (QStringList{QStringLiteral("Start New Year?"), QStringLiteral("Successfully started new year.")}));
        QCOMPARE(copy.newPaths(), (QStringList{yearDir() + firstFile, yearDir() + secondFile}));
        const QStringList owners{first, second};
        for (int i = 0; i < 2; ++i) {
            CompanyDatabase made;
            QVERIFY(newyear::openReadOnly(made, copy.newPaths().at(i)));
            QList<COMPANYLISTSTRUCT> list;
            made.GetCompanyList(list, false);
            made.Close();
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().companyName(), owners.at(i));
        }
        QStringList listed;
        for (const databaseInfo& e : app().SelectDatabaseList())
            listed << e.path();
        listed.sort();
        QStringList expected = copy.newPaths();
        expected.sort();
        QCOMPARE(listed, expected);
    }

    // The scratch copy holds every account of last year's file: it lives in a
    // private folder and is gone when the command ends, whatever the ending.
    void scratchCopyNeverOutlivesTheCommand_data()
    {
        QTest::addColumn<int>("confirm"); // answer to "Start New Year?"
        QTest::addColumn<bool>("done");
        QTest::newRow("started") << 2 << true;
        QTest::newRow("declined") << 16 << false;
    }

    void scratchCopyNeverOutlivesTheCommand()
    {
        QFETCH(int, confirm);
        QFETCH(bool, done);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        }, {{QStringLiteral("Boss"), 1}});
        // A copy an earlier version left behind goes too.
        env->writeFile(QDir(env->root()).relativeFilePath(newyear::temporaryCopyPath()), "old scratch copy");
        databaseInfo entry = priorEntry(path, 2024);
        boxes->answers << confirm;
        QCOMPARE(NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry), done);
        QVERIFY(!QFile::exists(newyear::temporaryCopyPath()));
        QCOMPARE(QDir(ControlledTempDir).entryList({QStringLiteral("*temporary*")}, QDir::Files | QDir::Hidden),
                 QStringList());

        QString folder;
        {
            newyear::ScratchCopy scratch;
            QVERIFY(scratch.copyFrom(path));
            folder = QFileInfo(scratch.path()).absolutePath();
            QVERIFY(!folder.startsWith(ControlledTempDir));
            QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions{});
            QCOMPARE(QFile::permissions(scratch.path()) & 0x0077, QFileDevice::Permissions{});
            QCOMPARE(contentOf(scratch.path()), contentOf(path));
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The prior year's file was written by the prior year's program, whose
    // layout may be older: the copy opens it to read only, whatever its
    // earlier version, and leaves it as it was.
    void olderLayoutPriorFileIsCopied_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 10") << 10;
        QTest::newRow("version 18") << 18;
    }
    void olderLayoutPriorFileIsCopied()
    {
        QFETCH(int, version);
        const QString path = env->path(QStringLiteral("prior/Old 2024.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        fwtest::makeFixture(path, version);
        QVERIFY(fwtest::execOn(path, QStringLiteral("update database set year = 2024, name = 'Old';")));
        QVERIFY(fwtest::execOn(path, QStringLiteral("insert into companies_C_1 (pk, name, EIN) values (0, 'Old Co', "
                                                    "'12-3456789');")));
        QVERIFY(fwtest::execOn(path, QStringLiteral("insert into recipient_C_1 (PK, Company_FK, name) values (0, 0, "
                                                    "'Kept Person');")));
        const QByteArray before = digestOf(path);
        databaseInfo entry = priorEntry(path, 2024);
        QVERIFY(NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        QCOMPARE(digestOf(path), before);
        const QString made = yearDir() + QStringLiteral("Old 2025.db");
        QCOMPARE(fwtest::valueOf(made, QStringLiteral("select name from recipient_C_1;")).toString(),
                 QStringLiteral("Kept Person"));
        QCOMPARE(fwtest::valueOf(made, QStringLiteral("select current_version from database;")).toInt(),
                 CompanyDatabase::kCurrentVersion);
    }

    void noEmployerChosenWritesNothing()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        databaseInfo entry = priorEntry(path, 2024);
        QVERIFY(NewYearCopy({QStringLiteral("7")}, false).CloseYear(entry));
        QCOMPARE(captions(), QStringList{QStringLiteral("Start New Year?")});
        QVERIFY(boxes->calls.first().details.contains(QStringLiteral("Companies:    None")));
        QVERIFY(QDir(yearDir()).entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty());
    }

    // A prior-year file of a newer version is read by a job (thread checks
    // are fatal in the tests): it refuses the file untouched, and the
    // schema's warning and the refusal are told on the window's thread.
    void newerVersionFileIsRefusedUntouched_data()
    {
        QTest::addColumn<bool>("startNewYear"); // else Import Prior Year's check of the file
        QTest::addColumn<QString>("refusal");
        QTest::newRow("Start New Year") << true << "Unable to start new year.";
        QTest::newRow("Import Prior Year") << false << "Unable to add database to list.";
    }

    void newerVersionFileIsRefusedUntouched()
    {
        QFETCH(bool, startNewYear);
        QFETCH(QString, refusal);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
            QVERIFY(db.db().exec(QStringLiteral("update database set current_version = ?;"),
                                 {CompanyDatabase::kCurrentVersion + 1}));
        });
        const QByteArray before = digestOf(path);
        if (startNewYear) {
            databaseInfo entry;
            entry.setName(QStringLiteral("Acme"));
            entry.setPath(path);
            entry.setYear(2024);
            QVERIFY(!NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        } else {
            ImportPriorYearDialog dialog(mainSession);
            QVERIFY(!dialog.VerifyDatabaseToAdd(path, refusal).has_value());
        }
        // One box: the command's refusal, in the schema's verdict.
        QCOMPARE(captions(), (QStringList{refusal}));
        QVERIFY(boxes->calls.first().details.endsWith(
            QStringLiteral("The database version does not match the code version.")));
        QCOMPARE(boxes->calls.first().title, QStringLiteral("Database Warning"));
        QCOMPARE(digestOf(path), before);
        QVERIFY(QDir(yearDir()).entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(newyear::temporaryCopyPath()));
    }

    // The copy reads the prior-year file in a job that runJob opens to read
    // only. A file gone, or made newer by another version, since the
    // employers were listed ends the start with nothing made, told on the
    // window's thread: a newer file in the schema's verdict.
    void priorFileRefusedAtTheCopy_data()
    {
        QTest::addColumn<bool>("newer"); // else the file has gone
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("said");
        QTest::newRow("made newer") << true << "Unable to start new year."
                                    << "The database version does not match the code version.";
        QTest::newRow("gone") << false << "Unable to start new year." << "cannot be found";
    }

    void priorFileRefusedAtTheCopy()
    {
        QFETCH(bool, newer);
        QFETCH(QString, caption);
        QFETCH(QString, said);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        databaseInfo entry = priorEntry(path, 2024);
        boxes.reset();
        auto stepping = std::make_unique<BoxesWithAStep>();
        stepping->caption = QStringLiteral("Start New Year?");
        stepping->step = [&] {
            if (!newer) {
                QFile::remove(path);
                return;
            }
            fw::sql::Database other;
            if (!other.open(path) || !other.exec(QStringLiteral("update database set current_version = ?;"),
                                                 {CompanyDatabase::kCurrentVersion + 1}))
                qFatal("newer prior-year file");
        };
        boxes = std::move(stepping);
        QVERIFY(!NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        QCOMPARE(captions(), (QStringList{QStringLiteral("Start New Year?"), caption}));
        QVERIFY2(boxes->calls.last().details.contains(said), qPrintable(boxes->calls.last().details));
        if (newer)
            QCOMPARE(boxes->calls.last().title, QStringLiteral("Database Warning"));
        QCOMPARE(QDir(yearDir()).entryList({QStringLiteral("*.db*")}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(app().SelectDatabaseList().isEmpty());
    }

    void openDatabaseRefusesTheStart()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        QVERIFY(mainFile.Init(env->path(QStringLiteral("open 2025.db")), true, false, true, QString()));
        databaseInfo entry = priorEntry(path, 2024);
        QVERIFY(!NewYearCopy({QStringLiteral("0")}, false, &mainFile).CloseYear(entry));
        QCOMPARE(captions(), QStringList{QStringLiteral("Database must be closed before starting a new year.")});
        mainFile.Close();
    }

    // ---- the prior-year list -------------------------------------------------

    void checkOfAFile_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<int>("alertAnswer"); // -1: no alert
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("caption");
        QTest::newRow("2024") << 2024 << false << -1 << true << "";
        QTest::newRow("2023") << 2023 << false << -1 << true << "";
        QTest::newRow("2025") << 2025 << false << -1 << false << "Please use the Database Manager.";
        QTest::newRow("2026") << 2026 << false << -1 << false << "Unable to add database to list.";
        QTest::newRow("year 0") << 0 << false << -1 << false << "Unable to add database to list.";
        QTest::newRow("backup, Yes") << 2024 << true << 1000 << true << "";
        QTest::newRow("backup, No") << 2024 << true << 1001 << false << "";
    }

    void checkOfAFile()
    {
        QFETCH(int, year);
        QFETCH(bool, backup);
        QFETCH(int, alertAnswer);
        QFETCH(bool, accepted);
        QFETCH(QString, caption);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), year, [](CompanyDatabase&) {}, {}, false, backup);
        const QByteArray before = digestOf(path);
        if (alertAnswer >= 0)
            env->platform().answerAlert(alertAnswer);
        ImportPriorYearDialog dialog(mainSession);
        const auto result = dialog.VerifyDatabaseToAdd(path, QStringLiteral("Unable to add database to list."));
        QCOMPARE(result.has_value(), accepted);
        if (accepted) {
            QCOMPARE(result->name(), QStringLiteral("Acme"));
            QCOMPARE(result->path(), path);
            QCOMPARE(result->year(), year);
        }
        QCOMPARE(env->platform().alerts.size(), alertAnswer >= 0 ? 1 : 0);
        QCOMPARE(captions(), caption.isEmpty() ? QStringList() : QStringList{caption});
        if (year == 2026)
            QVERIFY(boxes->calls.first().details.startsWith(
                QStringLiteral("The selected database is already for 1095 year 2026Please use Fennowick 1095 2026")));
        QCOMPARE(digestOf(path), before);
        QVERIFY(!QFile::exists(newyear::temporaryCopyPath()));
    }

    void missingFileGivesAnEmptyEntry()
    {
        ImportPriorYearDialog dialog(mainSession);
        const QString path = env->path(QStringLiteral("prior/gone#1 2024.db"));
        const auto result = dialog.VerifyDatabaseToAdd(path, QStringLiteral("Unable to add database to list."));
        QVERIFY(result.has_value());
        QVERIFY(result->name().isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(captions().contains(QStringLiteral("Unable to add database to list.")));
    }

    void addLocateAndRemove()
    {
        const QString first = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        ImportPriorYearDialog dialog(mainSession);
        QCOMPARE(dialog.priorYearList().size(), 0);
        QVERIFY(!dialog.RemoveFromList_Btn->isEnabled());

        // Add, and the same file again: one entry.
        for (int i = 0; i < 2; ++i) {
            env->platform().answerOpenPanel(first);
            dialog.ImportPriorYearDialog_BtnAddDbToList();
        }
        QCOMPARE(dialog.priorYearList().size(), 1);
        QCOMPARE(dialog.PriorYear_List->item(0, 0)->text(), QStringLiteral(" 2024       Acme"));
        QCOMPARE(env->platform().panels.first().title, QStringLiteral("Add Prior Year Database to List"));
        QCOMPARE(env->platform().panels.last().directory, QFileInfo(first).absolutePath());

        // Selecting lists the employers and the path.
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        QCOMPARE(dialog.companies(), QStringList{genEmployer().name1()});
        QCOMPARE(dialog.companyKeys(), QStringList{QStringLiteral("0")});
        QCOMPARE(dialog.ImportPriorYearDialog_TxtPath->text(), first);
        QCOMPARE(dialog.StartNewYear_Btn->text(), QStringLiteral("Start New Year"));
        QCOMPARE(dialog.returnButton(), dialog.StartNewYear_Btn);
        // A second click deselects.
        dialog.TableSelMethod();
        QCOMPARE(dialog.selectedRow(), -1);
        QVERIFY(dialog.ImportPriorYearDialog_TxtPath->text().isEmpty());

        // The file moves: selecting reports it, Add then locates it.
        const QString moved = env->path(QStringLiteral("moved/Acme 2024.db"));
        QDir().mkpath(QFileInfo(moved).absolutePath());
        QVERIFY(QFile::rename(first, moved));
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        QVERIFY(!dialog.selectedExists());
        QVERIFY(dialog.companies().isEmpty());
        QCOMPARE(captions().last(), QStringLiteral("Unable to locate the selected database."));
        // ... and names the button that locates it.
        QVERIFY(boxes->calls.last().details.contains(QStringLiteral("use the '") + dialog.AddDBToList_Btn->text()
                                                     + QStringLiteral("' button to browse for the missing database.")));
        env->platform().answerOpenPanel(moved);
        dialog.ImportPriorYearDialog_BtnAddDbToList();
        QCOMPARE(dialog.priorYearList().size(), 1);
        QCOMPARE(dialog.priorYearList().first().path(), moved);

        // A locate whose file fails the check keeps the old entry.
        QVERIFY(QFile::rename(moved, first));
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        const QString current = makePriorFile(QStringLiteral("Now 2025.db"), 2025, [](CompanyDatabase&) {}, {}, false);
        env->platform().answerOpenPanel(current);
        dialog.ImportPriorYearDialog_BtnAddDbToList();
        QCOMPARE(dialog.priorYearList().size(), 1);
        QCOMPARE(dialog.priorYearList().first().path(), moved);

        // Remove: No keeps the entry, Yes removes it.
        QFile::rename(first, moved);
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        boxes->answers << 16;
        dialog.ImportPriorYearDialog_BtnRemoveFromList();
        QCOMPARE(dialog.priorYearList().size(), 1);
        QCOMPARE(dialog.selectedRow(), 0);
        dialog.ImportPriorYearDialog_BtnRemoveFromList();
        QVERIFY(dialog.priorYearList().isEmpty());
    }

    // A prior year's file that a program killed in the middle of a change
    // left with its journal (a crash of last year's program) is read as of
    // its last commit: chosen in the list it shows its employers, and the
    // new year starts from it with its people as they were before the
    // killed change; nothing calls it damaged.
    // Last year's file is only read, so one this account may only read (a
    // colleague's, in a folder it may not write) is listed and started too,
    // and one it may write is left as the crash left it, journal and all:
    // it is played back on a private copy.
    void priorFileACrashLeftIsReadAsLastSaved_data()
    {
        QTest::addColumn<bool>("start"); // Start New Year, else choose it in the list
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("chosen in the list") << false << false;
        QTest::newRow("new year started") << true << false;
        QTest::newRow("chosen in the list, read-only for this account") << false << true;
        QTest::newRow("new year started, read-only for this account") << true << true;
    }

    void priorFileACrashLeftIsReadAsLastSaved()
    {
        QFETCH(bool, start);
        QFETCH(bool, readOnly);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
            for (int i = 1; i <= 5; ++i) {
                RecipientGENInfo r = filled<RecipientGENInfo>(i);
                r.setCompany_FK(0);
                QVERIFY(db.insertGENRecipientInfo(r));
            }
        });
        const QString journal = path + QStringLiteral("-journal");
        const QString killedChange = QStringLiteral("delete from recipient_B_1; update companies_B set name = 'Half';"
                                                    "create table filler (b); insert into filler values "
                                                    "(randomblob(300000));");
        // The suite may run as root, where the file system refuses nothing.
        struct ReadOnlyFor : fw::FileAccess {
            QStringList paths;
            bool isWritable(const QString& p) const override
            {
                return !paths.contains(p) && fw::FileAccess::isWritable(p);
            }
        } access;
        if (readOnly) {
            access.paths << path << QFileInfo(path).absolutePath();
            fw::setFileAccess(&access);
        }
        const auto restore = qScopeGuard([] { fw::setFileAccess(nullptr); });
        if (!start) {
            ImportPriorYearDialog dialog(mainSession);
            env->platform().answerOpenPanel(path);
            dialog.ImportPriorYearDialog_BtnAddDbToList();
            QCOMPARE(dialog.priorYearList().size(), 1);
            QVERIFY(fw::test::leaveHotJournal(path, killedChange));
            const QByteArray fileBefore = fw::test::fileBytes(path);
            const QByteArray journalBefore = fw::test::fileBytes(journal);
            const qsizetype shown = boxes->calls.size();
            dialog.PriorYear_List->selectRow(0);
            dialog.TableSelMethod();
            QCOMPARE(dialog.companies(), QStringList{genEmployer().name1()});
            QCOMPARE(boxes->calls.size(), shown);
            // Only read: the file and its journal as the crash left them.
            QCOMPARE(fw::test::fileBytes(path), fileBefore);
            QCOMPARE(fw::test::fileBytes(journal), journalBefore);
            return;
        }
        QVERIFY(fw::test::leaveHotJournal(path, killedChange));
        const QByteArray fileBefore = fw::test::fileBytes(path);
        const QByteArray journalBefore = fw::test::fileBytes(journal);
        databaseInfo entry = priorEntry(path, 2024);
        QCOMPARE(entry.name(), QStringLiteral("Acme"));
        QVERIFY(NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry));
        QCOMPARE(captions(), (QStringList{QStringLiteral("Start New Year?"), QStringLiteral("Successfully started new year.")}));
        CompanyDatabase made;
        QVERIFY(newyear::openReadOnly(made, yearDir() + QStringLiteral("Acme 2025.db")));
        QCOMPARE(made.getCompanyInfo(0).name1(), genEmployer().name1().trimmed());
        QCOMPARE(made.getGENRecipients(0).size(), 5);
        QVERIFY(!made.db().tableExists(QStringLiteral("filler")));
        QCOMPARE(fw::test::fileBytes(path), fileBefore);
        QCOMPARE(fw::test::fileBytes(journal), journalBefore);
    }

    // A listed file that cannot be read when it is chosen lists no employers
    // (never those of the file chosen before, whose keys Start New Year would
    // take) and the user is told why.
    void chosenFileUnreadableListsNoEmployers_data()
    {
        QTest::addColumn<QString>("spoil"); // what happens to the second file once listed
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("said");
        QTest::newRow("made newer") << "newer" << "Database Warning"
                                    << "The database version does not match the code version.";
        QTest::newRow("in use by another program") << "locked" << "Start New Year (Import from Prior Year)" << "in use by another program";
    }

    void chosenFileUnreadableListsNoEmployers()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, title);
        QFETCH(QString, said);
        const QString acme = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        const QString beta = makePriorFile(QStringLiteral("Beta 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            c.setName1(QStringLiteral("Beta Corp"));
            QVERIFY(db.insertCompanyInfo(c));
        });
        ImportPriorYearDialog dialog(mainSession);
        for (const QString& path : {acme, beta}) {
            env->platform().answerOpenPanel(path);
            dialog.ImportPriorYearDialog_BtnAddDbToList();
        }
        QCOMPARE(dialog.priorYearList().size(), 2);
        const int acmeRow = dialog.priorYearList().at(0).path() == acme ? 0 : 1;
        dialog.PriorYear_List->selectRow(acmeRow);
        dialog.TableSelMethod();
        QCOMPARE(dialog.companies(), QStringList{genEmployer().name1()});

        std::unique_ptr<fw::test::OtherProgram> other;
        if (spoil == QStringLiteral("newer")) {
            fw::sql::Database db;
            QVERIFY(db.open(beta) && db.exec(QStringLiteral("update database set current_version = ?;"),
                                             {CompanyDatabase::kCurrentVersion + 1}));
        } else {
            other = std::make_unique<fw::test::OtherProgram>(beta, "exclusive");
            QVERIFY(other->holds());
        }
        const QByteArray before = digestOf(beta);
        const qsizetype shown = boxes->calls.size();
        dialog.PriorYear_List->selectRow(1 - acmeRow);
        dialog.TableSelMethod();
        QVERIFY(dialog.companies().isEmpty());
        QVERIFY(dialog.companyKeys().isEmpty());
        QCOMPARE(dialog.PriorComp_List->rowCount(), 0);
        QCOMPARE(boxes->calls.size(), shown + 1);
        QCOMPARE(boxes->calls.last().title, title);
        QVERIFY2(boxes->calls.last().details.contains(said), qPrintable(boxes->calls.last().details));
        if (other)
            other->release();
        QCOMPARE(digestOf(beta), before);
    }

    void findAddsThePickedFiles()
    {
        const QString a = makePriorFile(QStringLiteral("2024/Acme.db"), 2024, [](CompanyDatabase&) {}, {}, false);
        const QString b = makePriorFile(QStringLiteral("2024/Beta.db"), 2024, [](CompanyDatabase&) {}, {}, false);
        const QString c = makePriorFile(QStringLiteral("2024/Current.db"), 2025, [](CompanyDatabase&) {}, {}, false);
        env->writeFile(QStringLiteral("prior/2024/Backup.db.bak"), "x");
        env->writeFile(QStringLiteral("prior/2024/notes.txt"), "x");
        env->writeFile(QStringLiteral("prior/.hidden/2024.db"), "x");
        env->writeFile(QStringLiteral("prior/2023/Old.db"), "x");

        ImportPriorYearDialog dialog(mainSession);
        boxes->answers << 2 << 2;
        env->platform().answerFolderPanel(env->path(QStringLiteral("prior")));
        QStringList found, picked;
        env->platform().answerModal([&](QWidget* w) {
            auto* find = qobject_cast<FindDatabaseFrame*>(w);
            if (!find)
                return -1;
            find->Find_DB->click();
            found = find->found();
            if (find->AddList_P->isEnabled())
                return -2; // Add is enabled only after a row was clicked
            for (int row = 0; row < find->DB_List->rowCount(); ++row) {
                const QString p = find->DB_List->item(row, 0)->text();
                if (p.endsWith(QLatin1String("Acme.db")) || p.endsWith(QLatin1String("Beta.db"))
                    || p.endsWith(QLatin1String("Current.db"))) {
                    find->DB_List->selectionModel()->select(find->DB_List->model()->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    find->DbList_A();
                }
            }
            find->AddList_P->click();
            picked = find->picked();
            return -3;
        });
        dialog.ImportPriorYearDialog_BtnFindDB();
        found.sort();
        QStringList expected{a, b, env->path(QStringLiteral("prior/2024/Backup.db.bak")), c};
        expected.sort();
        QCOMPARE(found, expected);
        QCOMPARE(env->platform().modals.last().result, FindDatabaseFrame::AddCode);
        QCOMPARE(picked.size(), 3);
        QVERIFY(boxes->calls.at(1).details.startsWith(QStringLiteral("Fennowick 1095 has finished searching for 2024 databases in ")));
        QVERIFY(captions().contains(QStringLiteral("Please use the Database Manager.")));
        QStringList listed;
        for (const databaseInfo& e : dialog.priorYearList())
            listed << e.path();
        listed.sort();
        QCOMPARE(listed, (QStringList{a, b}));
    }

    void startFromTheDialog()
    {
        const QString path = makePriorFile(QStringLiteral("Two 2024.db"), 2024, [&](CompanyDatabase& db) {
            for (const QString& name : {QStringLiteral("First Co"), QStringLiteral("Second Co")}) {
                CompanyGENInfo c = genEmployer();
                c.setName1(name);
                QVERIFY(db.insertCompanyInfo(c));
            }
        });
        QVERIFY(app().InsertPriorYearInfo(priorEntry(path, 2024)));
        ImportPriorYearDialog dialog(mainSession);
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        QCOMPARE(dialog.companies(), (QStringList{QStringLiteral("First Co"), QStringLiteral("Second Co")}));
        dialog.PriorComp_List->selectRow(1);
        int code = 0;
        env->platform().answerModal([&](QWidget*) {
            dialog.StartNewYear_Btn->click();
            return -1;
        });
        code = dialog.runModal();
        QCOMPARE(code, int(ImportPriorYearDialog::StartCode));
        QCOMPARE(dialog.chosenKeys(), QStringList{QStringLiteral("1")});
        QVERIFY(QFile::exists(yearDir() + QStringLiteral("Two 2025.db")));
        QCOMPARE(QDir(yearDir()).entryList({QStringLiteral("*.db")}), QStringList{QStringLiteral("Two 2025.db")});
    }

    // "No" to the question stops the run and keeps the window for another
    // choice: nothing is made, and Close then ends it.
    void noToTheQuestionKeepsTheWindow()
    {
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        QVERIFY(app().InsertPriorYearInfo(priorEntry(path, 2024)));
        ImportPriorYearDialog dialog(mainSession);
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        boxes->answers << 16;
        env->platform().answerModal([&](QWidget*) {
            dialog.StartNewYear_Btn->click();
            dialog.Close_Btn->click();
            return -1;
        });
        QCOMPARE(dialog.runModal(), int(ImportPriorYearDialog::CloseCode));
        QCOMPARE(captions(), QStringList{QStringLiteral("Start New Year?")});
        QVERIFY(QDir(yearDir()).entryList({QStringLiteral("*.db")}).isEmpty());
    }

    // Started from a main window with a file open, the dialog closes that
    // file just before the copy and goes on itself: after a "No" the window
    // stays up for another choice, after Yes it ends with Start, and either
    // way the main window has its file open again.
    void startFromAMainWindowKeepsTheDialog_data()
    {
        QTest::addColumn<int>("confirm"); // answer to "Start New Year?"
        QTest::newRow("declined") << 16;
        QTest::newRow("started") << 2;
    }

    void startFromAMainWindowKeepsTheDialog()
    {
        QFETCH(int, confirm);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        QVERIFY(app().InsertPriorYearInfo(priorEntry(path, 2024)));
        databaseInfo current;
        current.setName(QStringLiteral("Other"));
        current.setPath(yearDir() + QStringLiteral("Other 2025.db"));
        current.setYear(2025);
        {
            CompanyDatabase db;
            QVERIFY(db.Init(current.path(), false, false, true, current.name()));
            db.SetYear(2025);
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
            db.Close();
        }
        QVERIFY(app().InsertDatabaseInfo(current));
        AppDelegate w;
        QVERIFY(w.OpenDatabase(current));

        ImportPriorYearDialog dialog(w.session());
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        boxes->answers << confirm;
        constexpr int kStillUp = 4321;
        env->platform().answerModal([&](QWidget*) {
            dialog.StartNewYear_Btn->click();
            return kStillUp;
        });
        const int code = dialog.runModal();
        QCOMPARE(captions().value(0), QStringLiteral("Start New Year?"));
        QCOMPARE(code, confirm == 16 ? kStillUp : int(ImportPriorYearDialog::StartCode));
        QCOMPARE(QFile::exists(yearDir() + QStringLiteral("Acme 2025.db")), confirm == 2);
        QVERIFY(w.companyDatabase().IsReady());
        QCOMPARE(w.companyDatabase().GetPath(), current.path());
    }

    // A client's database keeps its own name in the new year, whatever its
    // employer's legal name; the prior-year list then marks it started and
    // offers to restart it.
    void startedYearIsMarkedAndOffersRestart()
    {
        const QString path =
            makePriorFile(QStringLiteral("Cedar Hollow Orthopedic 2024.db"), 2024, [&](CompanyDatabase& db) {
                CompanyGENInfo c = genEmployer();
                c.setName1(QStringLiteral("Cedar Hollow Orthopedic & Sports Medicine Associates, PLLC"));
                QVERIFY(db.insertCompanyInfo(c));
            });
        QVERIFY(app().InsertPriorYearInfo(priorEntry(path, 2024)));
        {
            ImportPriorYearDialog dialog(mainSession);
            QCOMPARE(dialog.PriorYear_List->item(0, 0)->text(), QStringLiteral(" 2024       Cedar Hollow Orthopedic"));
            dialog.PriorYear_List->selectRow(0);
            dialog.TableSelMethod();
            QCOMPARE(dialog.StartNewYear_Btn->text(), QStringLiteral("Start New Year"));
            env->platform().answerModal([&](QWidget*) {
                dialog.StartNewYear_Btn->click();
                return -1;
            });
            QCOMPARE(dialog.runModal(), int(ImportPriorYearDialog::StartCode));
        }
        QCOMPARE(QDir(yearDir()).entryList({QStringLiteral("*.db")}),
                 QStringList{QStringLiteral("Cedar Hollow Orthopedic 2025.db")});

        ImportPriorYearDialog again(mainSession);
        QCOMPARE(again.PriorYear_List->item(0, 0)->text(), QStringLiteral("*2024       Cedar Hollow Orthopedic"));
        again.PriorYear_List->selectRow(0);
        again.TableSelMethod();
        QCOMPARE(again.StartNewYear_Btn->text(), QStringLiteral("Restart 2025"));
        QCOMPARE(again.returnButton(), again.Close_Btn);
    }

    // An entry reached from the keyboard is chosen as a click chooses it:
    // its employers, its path and the button Return presses; no key
    // unselects, a click on the entry chosen by key still does, once; and
    // Return starts the year from the entry moved to.
    void keyboardChoosesThePriorYearEntry()
    {
        const auto priorWith = [&](const QString& file, const QString& employer, bool imported) -> QString {
            const QString path = makePriorFile(file, 2024, [&](CompanyDatabase& db) {
                CompanyGENInfo c = genEmployer();
                c.setName1(employer);
                QVERIFY(db.insertCompanyInfo(c));
            });
            databaseInfo e = priorEntry(path, 2024);
            e.setImported(imported);
            return app().InsertPriorYearInfo(e) ? path : QString();
        };
        const QString one = priorWith(QStringLiteral("One 2024.db"), QStringLiteral("First Co"), false);
        const QString three = priorWith(QStringLiteral("Three 2024.db"), QStringLiteral("Third Co"), true);
        const QString two = priorWith(QStringLiteral("Two 2024.db"), QStringLiteral("Second Co"), false);
        QVERIFY(!one.isEmpty() && !three.isEmpty() && !two.isEmpty());
        ImportPriorYearDialog dialog(mainSession);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTableWidget* list = dialog.PriorYear_List;
        list->setFocus();

        struct Row {
            int row;
            QString path, employer;
            bool imported;
        };
        const auto chosen = [&](const Row& r) {
            QCOMPARE(dialog.selectedRow(), r.row);
            QCOMPARE(dialog.priorYearList().at(r.row).path(), r.path);
            QCOMPARE(dialog.ImportPriorYearDialog_TxtPath->text(), r.path);
            QCOMPARE(dialog.companies(), QStringList{r.employer});
            QCOMPARE(dialog.StartNewYear_Btn->text(),
                     r.imported ? QStringLiteral("Restart 2025") : QStringLiteral("Start New Year"));
            QCOMPARE(dialog.returnButton(), r.imported ? dialog.Close_Btn : dialog.StartNewYear_Btn);
            QVERIFY(list->hasFocus());
        };
        const Row first{0, one, QStringLiteral("First Co"), false};
        const Row third{1, three, QStringLiteral("Third Co"), true};
        const Row second{2, two, QStringLiteral("Second Co"), false};
        // With the cursor on the first entry, not chosen yet, Space chooses it.
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        QTest::keyClick(list, Qt::Key_Space);
        chosen(first);
        QTest::keyClick(list, Qt::Key_Down);
        chosen(third);
        QTest::keyClick(list, Qt::Key_End);
        chosen(second);
        QTest::keyClick(list, Qt::Key_Down); // already the last entry
        chosen(second);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        chosen(second);
        QTest::keyClick(list, Qt::Key_Home);
        chosen(first);
        QVERIFY(captions().isEmpty());

        const QRect cell = list->visualRect(list->model()->index(first.row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dialog.selectedRow(), -1);
        QVERIFY(dialog.ImportPriorYearDialog_TxtPath->text().isEmpty());

        env->platform().answerModal([&](QWidget*) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            chosen(third);
            QTest::keyClick(list, Qt::Key_Down);
            chosen(second);
            QTest::keyClick(list, Qt::Key_Return);
            return -1;
        });
        QCOMPARE(dialog.runModal(), int(ImportPriorYearDialog::StartCode));
        QCOMPARE(dialog.chosenKeys(), QStringList{QStringLiteral("0")});
        QVERIFY(QFile::exists(yearDir() + QStringLiteral("Two 2025.db")));
        QCOMPARE(QDir(yearDir()).entryList({QStringLiteral("*.db")}), QStringList{QStringLiteral("Two 2025.db")});
    }

    // In the find window the keys choose the found files as clicks do, Tab
    // goes on to Add, and Add takes the rows chosen by key.
    void keyboardPicksFoundFiles()
    {
        makePriorFile(QStringLiteral("2024/Acme.db"), 2024, [](CompanyDatabase&) {}, {}, false);
        makePriorFile(QStringLiteral("2024/Beta.db"), 2024, [](CompanyDatabase&) {}, {}, false);
        makePriorFile(QStringLiteral("2024/Gamma.db"), 2024, [](CompanyDatabase&) {}, {}, false);
        FindDatabaseFrame find;
        find.SetDbYear(2024);
        find.show();
        QVERIFY(QTest::qWaitForWindowActive(&find));
        boxes->answers << 2 << 2;
        env->platform().answerFolderPanel(env->path(QStringLiteral("prior")));
        find.Find_DB->click();
        QCOMPARE(find.found().size(), 3);
        QVERIFY(!find.AddList_P->isEnabled());

        find.DB_List->setFocus();
        QTest::keyClick(find.DB_List, Qt::Key_End);
        QVERIFY(find.AddList_P->isEnabled());
        QTest::keyClick(find.DB_List, Qt::Key_PageUp);
        QTest::keyClick(find.DB_List, Qt::Key_Down);
        QTest::keyClick(find.DB_List, Qt::Key_Down, Qt::ShiftModifier);
        // Choosing a row leaves Return to Find, as a click does.
        QCOMPARE(find.returnButton(), find.Find_DB);
        QTest::keyClick(find.DB_List, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), find.AddList_P);
        env->platform().answerModal([&](QWidget*) {
            QTest::keyClick(find.AddList_P, Qt::Key_Space);
            return -1;
        });
        QCOMPARE(find.runModal(), int(FindDatabaseFrame::AddCode));
        QCOMPARE(find.picked(), (QStringList{find.found().at(1), find.found().at(2)}));
    }

    void startWithoutAUsableEntry_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("no entry selected") << false << QStringList{};
        QTest::newRow("file gone") << true << QStringList{QStringLiteral("Unable to locate the selected database.")};
    }

    // Start copies nothing, yet ends the dialog with the start code.
    void startWithoutAUsableEntry()
    {
        QFETCH(bool, select);
        QFETCH(QStringList, captions);
        const QString path = makePriorFile(QStringLiteral("Acme 2024.db"), 2024, [&](CompanyDatabase& db) {
            CompanyGENInfo c = genEmployer();
            QVERIFY(db.insertCompanyInfo(c));
        });
        QVERIFY(app().InsertPriorYearInfo(priorEntry(path, 2024)));
        ImportPriorYearDialog dialog(mainSession);
        if (select) {
            QVERIFY(QFile::remove(path));
            dialog.PriorYear_List->selectRow(0);
            dialog.TableSelMethod();
        }
        env->platform().answerModal([&](QWidget*) {
            dialog.StartNewYear_Btn->click();
            return -1;
        });
        QCOMPARE(dialog.runModal(), int(ImportPriorYearDialog::StartCode));
        QCOMPARE(this->captions(), captions);
        QVERIFY(dialog.chosenKeys().isEmpty());
        QVERIFY(QDir(yearDir()).entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty());
    }

    void duplicateNamesStopTheStart()
    {
        const QString path = makePriorFile(QStringLiteral("Dup 2024.db"), 2024, [&](CompanyDatabase& db) {
            for (int i = 0; i < 2; ++i) {
                CompanyGENInfo c = genEmployer();
                QVERIFY(db.insertCompanyInfo(c));
            }
        });
        QVERIFY(app().InsertPriorYearInfo(priorEntry(path, 2024)));
        ImportPriorYearDialog dialog(mainSession);
        dialog.PriorYear_List->selectRow(0);
        dialog.TableSelMethod();
        env->platform().answerAlert(1000);
        dialog.ImportPriorYearDialog_BtnStartNewYear();
        QCOMPARE(env->platform().alerts.size(), 1);
        QCOMPARE(env->platform().alerts.first().windowTitle, QStringLiteral("Import Prior Year Duplicate check."));
        QVERIFY(boxes->calls.isEmpty());
        QVERIFY(QDir(yearDir()).entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty());
    }
};

FW_TEST_MAIN(TestNewYear)
#include "tst_newyear.moc"
