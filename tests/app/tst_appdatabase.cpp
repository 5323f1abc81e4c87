#include "app/AppDatabase.h"
#include "app/databaseInfo.h"
#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/app/RecordingBoxes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QtTest>

using fw::test::RecordingBoxes;
using fw::test::TestEnv;

namespace {

// The tables as version 1 made them.
const QStringList v1Tables = {
    "create table database (pk INT PRIMARY KEY, current_version INT, in_use INT, year INT, name TEXT, isPriorYear INT);",
    "create table recentDatabase (path TEXT, name TEXT, year INT);",
    "create table databaseList (path TEXT, name TEXT, year INT);",
    "create table folderPaths (folderType INT, pathString TEXT, vRefNum INT, parID INT);",
    "create table priorYearList(path TEXT, name TEXT, year INT, imported INT);",
    "create table preferences (name TEXT, fontSize INT, fontWidth INT, fontHeight INT, fontBaseWidth INT);",
    "create table frameInfo (title TEXT, xPos INT, yPos INT, width INT, height INT);",
};

// Version 3: version 1 with the cloud-backup columns in preferences.
QStringList v3Tables()
{
    QStringList t = v1Tables;
    t[5] = "create table preferences (name TEXT, fontSize INT, fontWidth INT, fontHeight INT, fontBaseWidth INT, "
           "Customer_ID TEXT, Email_ID TEXT, Cloud_Check INT);";
    return t;
}

void makeFile(const QString& path, const QStringList& statements)
{
    fw::sql::Database db;
    QVERIFY(db.open(path));
    for (const QString& s : statements)
        QVERIFY2(db.exec(s), qPrintable(s));
}

QVariant peek(const QString& path, const QString& sql)
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return {};
    return db.scalar(sql);
}

QStringList columnsOf(AppDatabase& app, const QString& table)
{
    QStringList cols;
    fw::sql::Statement s = app.db().prepare("select name, type from pragma_table_info(?);");
    s.bind(1, table);
    while (s.next())
        cols << s.text(0) + " " + s.text(1);
    return cols;
}

databaseInfo entry(const QString& name, const QString& path, int year)
{
    databaseInfo e;
    e.setName(name);
    e.setPath(path);
    e.setYear(year);
    return e;
}

QStringList names(const QList<databaseInfo>& list)
{
    QStringList n;
    for (const databaseInfo& e : list)
        n << QStringLiteral("%1/%2").arg(e.name()).arg(e.year());
    return n;
}

} // namespace

class TestAppDatabase : public QObject {
    Q_OBJECT
private slots:
    void newFileIsCurrentSchema()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2025.db");
        AppDatabase app;
        QVERIFY(!app.IsReady());
        QVERIFY(app.Init(path, true));
        QVERIFY(app.IsReady());
        QCOMPARE(app.filePath(), path);
        QCOMPARE(app.GetVersion(false), 7);
        QVERIFY(app.verifySchema());
        QVERIFY(boxes.boxes.isEmpty());
        const QFileDevice::Permissions perms = QFile::permissions(path);
        QVERIFY(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));

        fw::sql::Statement row = app.db().prepare("select * from database;");
        QVERIFY(row.next());
        QCOMPARE(row.toInt("pk"), 0);
        QCOMPARE(row.toInt("current_version"), 7);
        QCOMPARE(row.toInt("year"), 0);
        QCOMPARE(row.text("name"), QString(""));
        QCOMPARE(row.toInt("isPriorYear"), 0);
        QVERIFY(!row.next());

        QCOMPARE(columnsOf(app, "databaseList"),
                 QStringList({"path TEXT", "name TEXT", "year INT", "Fed_Id TEXT", "Company_Name TEXT", "Test_File INT"}));
        QCOMPARE(columnsOf(app, "priorYearList"),
                 QStringList({"path TEXT", "name TEXT", "year INT", "imported INT", "TESTFILEFLAG INT"}));
        QCOMPARE(columnsOf(app, "preferences").mid(5),
                 QStringList({"Customer_ID TEXT", "Email_ID TEXT", "Cloud_Check INT"}));

        // Opening it again changes nothing.
        app.Close();
        QVERIFY(!app.IsReady());
        QVERIFY(app.Init(path, true));
        QCOMPARE(app.GetVersion(true), 7);
    }

    // The employers' EINs in the list are kept enciphered, as in the company
    // files: written so, read back in clear, and a list of the version that
    // kept them in clear enciphers them once opened.
    void einsAreEncipheredAndOlderListsUpgraded()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2025.db");
        const QString ein = QStringLiteral("12-3456789");
        {
            AppDatabase app;
            QVERIFY(app.Init(path, true));
            databaseInfo e;
            e.setPath(QStringLiteral("/d/Acme 2025.db"));
            e.setName(QStringLiteral("Acme"));
            e.setYear(2025);
            e.setFed_Id(ein);
            QVERIFY(app.InsertDatabaseInfo(e));
            const QString stored = app.db().scalar("select Fed_Id from databaseList;").toString();
            QVERIFY(!stored.isEmpty() && !stored.contains(QStringLiteral("3456789")));
            QCOMPARE(app.SelectDatabaseList().value(0).Fed_Id(), ein);
            // As the earlier version left it: in clear.
            QVERIFY(app.db().exec("update databaseList set Fed_Id = ?;", {ein}));
            QVERIFY(app.db().exec("update database set current_version = 6;"));
        }
        AppDatabase app;
        QVERIFY(app.Init(path, true));
        QCOMPARE(app.GetVersion(true), AppDatabase::CurrentVersion);
        const QString stored = app.db().scalar("select Fed_Id from databaseList;").toString();
        QVERIFY(!stored.isEmpty() && !stored.contains(QStringLiteral("3456789")));
        QCOMPARE(app.SelectDatabaseList().value(0).Fed_Id(), ein);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void upgradesVersion1()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2024.db");
        QStringList fixture = v1Tables;
        fixture << "insert into database values (0, 1, 0, 2024, '', 0);"
                << "insert into databaseList values ('/d/Acme 2024.db', 'Acme', 2024);"
                << "insert into databaseList values ('/d/Brill 2024.db', 'Brill', 2024);"
                << "insert into preferences values ('old', 12, 1, 1, 1);";
        makeFile(path, fixture);

        AppDatabase app;
        QVERIFY(app.Init(path, true));
        QCOMPARE(app.GetVersion(true), 7);
        QVERIFY(boxes.boxes.isEmpty());

        const QList<databaseInfo> list = app.SelectDatabaseList();
        QCOMPARE(names(list), QStringList({"Acme/2024", "Brill/2024"}));
        QCOMPARE(list[0].path(), QString("/d/Acme 2024.db"));
        QCOMPARE(list[0].Fed_Id(), QString(""));
        QCOMPARE(list[0].Company_Name(), QString(""));
        QCOMPARE(list[0].testfile(), 0);
        QVERIFY(app.db().scalar("select Test_File from databaseList limit 1;").toString().isNull());
        // Rows listed before the test flag existed hold no value and are not
        // listed as non-test databases.
        QVERIFY(app.SelectDatabaseList_nontestfiledbs().isEmpty());
        // The old preferences rows are not carried over.
        QCOMPARE(app.db().scalar("select count(*) from preferences;").toInt(), 0);
        QVERIFY(app.db().columnExists("preferences", "Cloud_Check"));
        QVERIFY(app.db().columnExists("priorYearList", "TESTFILEFLAG"));
        QVERIFY(!app.db().tableExists("modf_preferences"));
    }

    void upgradesVersion3()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2023.db");
        QStringList fixture = v3Tables();
        fixture << "insert into database values (0, 3, 0, 2023, '', 0);"
                << "insert into preferences (Customer_ID, Email_ID, Cloud_Check) values ('c', 'e', 1);"
                << "insert into priorYearList values ('/d/Old.db', 'Old', 2022, 1);"
                << "create table leftover (x INT);"; // extra tables do not matter
        makeFile(path, fixture);

        AppDatabase app;
        QVERIFY(app.Init(path, true));
        QCOMPARE(app.GetVersion(true), 7);
        // The step that removed switched-on accounts lies before version 3.
        QCOMPARE(app.db().scalar("select count(*) from preferences where Cloud_Check = 1;").toInt(), 1);
        QVERIFY(app.SelectCloudBackup());
        QCOMPARE(columnsOf(app, "databaseList"),
                 QStringList({"path TEXT", "name TEXT", "year INT", "Fed_Id TEXT", "Company_Name TEXT", "Test_File INT"}));
        const QList<databaseInfo> prior = app.SelectPriorYearList();
        QCOMPARE(prior.size(), 1);
        QVERIFY(prior[0].imported());
        QCOMPARE(prior[0].testfile(), 0);
    }

    void refusesInvalidFiles_data()
    {
        QTest::addColumn<QStringList>("fixture");
        QTest::addColumn<QString>("reason");
        const QString title = fw::InstallSettings::current().appTitle;
        QTest::newRow("version 8") << (QStringList(v3Tables()) << "insert into database values (0, 8, 0, 2030, '', 0);")
                                   << "Invalid database version. Database is for a newer version of Fennowick 1095.\n\n"
                                      "            To resolve this issue, please make sure you are running the most "
                                      "recent version of "
                + title + ".\n\nNOTE: You are currently running " + title + " version 25.0.1.";
        const QString invalid = "Invalid database version. Database does not appear to be a valid Fennowick 1095 "
                                "Configuration Database.";
        QTest::newRow("version 0") << (QStringList(v3Tables()) << "insert into database values (0, 0, 0, 0, '', 0);")
                                   << invalid;
        QTest::newRow("no version row") << v3Tables() << invalid;
        QStringList noFrame = v3Tables();
        noFrame.removeLast();
        noFrame << "insert into database values (0, 6, 0, 2025, '', 0);";
        QTest::newRow("frameInfo missing")
            << noFrame << "Invalid database schema. The following tables are missing:\n    frameInfo";
        QStringList twoMissing = v3Tables().mid(0, 1);
        twoMissing << "insert into database values (0, 2, 0, 2025, '', 0);";
        QTest::newRow("most missing")
            << twoMissing
            << "Invalid database schema. The following tables are missing:\n    folderPaths\n    databaseList\n"
               "    recentDatabase\n    priorYearList\n    preferences\n    frameInfo";
    }

    void refusesInvalidFiles()
    {
        QFETCH(QStringList, fixture);
        QFETCH(QString, reason);
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2025.db");
        makeFile(path, fixture);
        const QVariant before = peek(path, "select count(*) from sqlite_master;");

        AppDatabase app;
        QVERIFY(!app.Init(path, false));
        QVERIFY(!app.IsReady());
        QCOMPARE(app.lastInitError(), reason);
        QVERIFY(boxes.boxes.isEmpty());
        // Not touched: no table added, no version written.
        QCOMPARE(peek(path, "select count(*) from sqlite_master;"), before);

        QVERIFY(!app.Init(path, true));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QString("Unable to initialize the Configuration Database."));
        QCOMPARE(boxes.boxes[0].details, reason);
        QCOMPARE(boxes.boxes[0].style, 4);
        QCOMPARE(boxes.boxes[0].image, 0x200);
    }

    void fileThatIsNoDatabaseIsRefused()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.writeFile("Fennowick_1095_2025.db", QByteArray("this is not a database file at all"));
        AppDatabase app;
        QVERIFY(!app.Init(path, false));
        QVERIFY(!app.IsReady());
        QVERIFY(!app.lastInitError().isEmpty());
    }

    void failedUpgradeStepIsNotRecorded()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2024.db");
        // A priorYearList that cannot be altered makes the last step fail.
        QStringList fixture = v3Tables();
        fixture.removeAt(4);
        fixture << "create view priorYearList as select '' as path, '' as name, 0 as year, 0 as imported;"
                << "insert into database values (0, 3, 0, 2024, '', 0);";
        makeFile(path, fixture);

        AppDatabase app;
        QVERIFY(!app.Init(path, false));
        QVERIFY(!app.IsReady());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QString("Unable to update/create the application database."));
        QCOMPARE(boxes.boxes[0].title, QString("Database Error"));
        QVERIFY(!boxes.boxes[0].details.isEmpty());
        // The steps before it stay committed; the failed one is not recorded.
        QCOMPARE(peek(path, "select current_version from database;").toInt(), 5);
        QCOMPARE(peek(path, "select count(*) from pragma_table_info('databaseList') where name = 'Test_File';").toInt(), 1);
    }

    void columnAlreadyPresentStillUpgrades()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path("Fennowick_1095_2024.db");
        QStringList fixture = v3Tables();
        fixture << "alter table databaseList add column Fed_Id TEXT;"
                << "insert into database values (0, 3, 0, 2024, '', 0);";
        makeFile(path, fixture);
        AppDatabase app;
        QVERIFY(app.Init(path, true));
        QCOMPARE(app.GetVersion(true), 7);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void fileOpenNeedsAPath()
    {
        TestEnv env;
        AppDatabase app;
        QVERIFY(!app.fileOpen());
        QVERIFY(!app.dbIsOpen());
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        app.Close();
        QVERIFY(app.fileOpen());
        QVERIFY(app.dbIsOpen());
        QVERIFY(app.SetYear(2025));
        QCOMPARE(app.db().scalar("select year from database;").toInt(), 2025);
    }

    void catalogueRoundTrip()
    {
        TestEnv env;
        RecordingBoxes boxes;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        QVERIFY(app.SelectDatabaseList().isEmpty());

        QVERIFY(app.InsertDatabaseInfo(entry("Zeta", "/d/Zeta 2025.db", 2025)));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/d/Acme 2024.db", 2024)));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/d/Acme 2025.db", 2025)));
        QVERIFY(app.InsertDatabaseInfo(entry("Beta", "/e/Beta 2025.db", 2025)));
        // The path alone decides whether an entry is listed.
        QVERIFY(!app.InsertDatabaseInfo(entry("Other", "/d/Zeta 2025.db", 2025)));
        QVERIFY(!app.db().inTransaction());

        const QList<databaseInfo> list = app.SelectDatabaseList();
        QCOMPARE(names(list), QStringList({"Acme/2025", "Beta/2025", "Zeta/2025", "Acme/2024"}));
        QCOMPARE(list[0].Fed_Id(), QString(""));
        QCOMPARE(list[0].testfile(), 0);
        QVERIFY(!list[0].imported());

        databaseInfo upd = entry("Beta", "/e/Beta 2025.db", 2025);
        upd.setFed_Id("12-3456789");
        upd.setCompany_Name("Beta Works");
        upd.setTestfile(1);
        QVERIFY(app.UpdateDatabaseInfo(upd));
        databaseInfo found;
        QVERIFY(app.SelectDatabaseInfo_testfile_enable(found, "Beta"));
        QCOMPARE(found.path(), QString("/e/Beta 2025.db"));
        QCOMPARE(found.Fed_Id(), QString("12-3456789"));
        QCOMPARE(found.Company_Name(), QString("Beta Works"));
        QCOMPARE(found.testfile(), 1);
        QCOMPARE(names(app.SelectDatabaseList_nontestfiledbs()), QStringList({"Acme/2025", "Zeta/2025", "Acme/2024"}));

        databaseInfo untouched = entry("keep", "/keep", 7);
        QVERIFY(!app.SelectDatabaseInfo_testfile_enable(untouched, "Nobody"));
        QCOMPARE(untouched.path(), QString("/keep"));

        QVERIFY(app.DeleteDatabaseInfo(entry("", "/d/Zeta 2025.db", 0)));
        QCOMPARE(names(app.SelectDatabaseList()), QStringList({"Acme/2025", "Beta/2025", "Acme/2024"}));

        QVERIFY(app.PurgeDatabaseList(2025, false));
        QCOMPARE(names(app.SelectDatabaseList()), QStringList({"Acme/2025", "Beta/2025"}));
        QVERIFY(app.PurgeDatabaseList(2025, true));
        QVERIFY(app.SelectDatabaseList().isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void selectDatabaseInfoTakesLastRowOfNonNegativeYear()
    {
        TestEnv env;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/first/Acme.db", 2024)));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/second/Acme.db", 2025)));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/negative/Acme.db", -1)));

        databaseInfo e;
        e.setFed_Id("kept");
        e.setImported(true);
        QVERIFY(app.SelectDatabaseInfo(e, "Acme"));
        QCOMPARE(e.path(), QString("/second/Acme.db"));
        QCOMPARE(e.year(), 2025);
        QVERIFY(!e.imported());
        QCOMPARE(e.Fed_Id(), QString("kept"));

        databaseInfo none = entry("x", "/x", 1);
        QVERIFY(!app.SelectDatabaseInfo(none, "Nobody"));
        QCOMPARE(none.path(), QString("/x"));
    }

    void recentDatabase()
    {
        TestEnv env;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        QVERIFY(!app.GetRecentDatabaseInfo().has_value());
        databaseInfo filled = entry("keep", "/keep", 3);
        QVERIFY(app.GetRecentDatabaseInfo(filled));
        QCOMPARE(filled.path(), QString("/keep"));

        QVERIFY(app.SetRecentDatabaseInfo(entry("Acme", "/d/Acme 2025.db", 2025)));
        QVERIFY(app.SetRecentDatabaseInfo(entry("Beta", "/d/Beta 2025.db", 2025)));
        QCOMPARE(app.db().scalar("select count(*) from recentDatabase;").toInt(), 1);
        const auto recent = app.GetRecentDatabaseInfo();
        QVERIFY(recent.has_value());
        QCOMPARE(recent->name(), QString("Beta"));
        QCOMPARE(recent->path(), QString("/d/Beta 2025.db"));
        QCOMPARE(recent->year(), 2025);
        QVERIFY(app.GetRecentDatabaseInfo(filled));
        QCOMPARE(filled.name(), QString("Beta"));

        // Recording none leaves an empty entry, not a missing one.
        QVERIFY(app.SetRecentDatabaseInfo());
        const auto empty = app.GetRecentDatabaseInfo();
        QVERIFY(empty.has_value());
        QVERIFY(empty->IsNull());
        QCOMPARE(app.db().scalar("select count(*) from recentDatabase;").toInt(), 1);
    }

    void priorYearListAndMark()
    {
        TestEnv env;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        databaseInfo a = entry("Acme", "/d/Acme 2024.db", 2024);
        a.setImported(true);
        databaseInfo t = entry("Test", "/d/Test 2024.db", 2024);
        t.setTestfile(1);
        QVERIFY(app.InsertPriorYearInfo(t));
        QVERIFY(app.InsertPriorYearInfo(a));
        QVERIFY(app.InsertPriorYearInfo(entry("Old", "/d/Old 2023.db", 2023)));
        // A path already listed is skipped, still with YES.
        QVERIFY(app.InsertPriorYearInfo(entry("Again", "/d/Acme 2024.db", 2024)));

        const QList<databaseInfo> list = app.SelectPriorYearList();
        QCOMPARE(names(list), QStringList({"Acme/2024", "Test/2024", "Old/2023"}));
        QVERIFY(list[0].imported());
        QCOMPARE(list[0].testfile(), 0);
        QVERIFY(!list[1].imported());
        QCOMPARE(list[1].testfile(), 1);

        QVERIFY(app.DeletePriorYearInfo(entry("", "/d/Test 2024.db", 0)));
        QCOMPARE(names(app.SelectPriorYearList()), QStringList({"Acme/2024", "Old/2023"}));
        QVERIFY(app.PurgePriorYearList());
        QVERIFY(app.SelectPriorYearList().isEmpty());

        QVERIFY(app.SetPriorYear(true));
        QCOMPARE(app.db().scalar("select isPriorYear from database;").toInt(), 1);
        QVERIFY(app.SetPriorYear(false));
        QCOMPARE(app.db().scalar("select isPriorYear from database;").toInt(), 0);
        QVERIFY(app.SetYear(2025));
        QCOMPARE(app.db().scalar("select year from database;").toInt(), 2025);
    }

    void folderPaths()
    {
        TestEnv env;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        QString folder = "/default/";
        QVERIFY(!app.LoadFolderPath(0, folder));
        QCOMPARE(folder, QString("/default/"));

        QVERIFY(app.SaveFolderPath(3, "/Users/u/New DBs/"));
        QVERIFY(app.SaveFolderPath(3, "/Users/u/Newer/"));
        QVERIFY(app.SaveFolderPath(17, "/Users/u/Prior/"));
        QCOMPARE(app.db().scalar("select count(*) from folderPaths where folderType = 3;").toInt(), 1);
        QVERIFY(app.LoadFolderPath(3, folder));
        QCOMPARE(folder, QString("/Users/u/Newer/"));
        QVERIFY(app.LoadFolderPath(17, folder));
        QCOMPARE(folder, QString("/Users/u/Prior/"));
    }

    void cloudBackupAccount()
    {
        TestEnv env;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));

        databaseInfo e = entry("keep", "/keep", 1);
        e.setCustomerId("old-id");
        QCOMPARE(app.GetCloudBackupInfo(e), 0);
        QCOMPARE(e.CustomerId(), QString("old-id"));
        QVERIFY(!app.SelectCloudBackup());

        databaseInfo on;
        on.setCustomerId("C-10042");
        on.setEmailaddress("pay@example.test");
        on.setCloudCheck(1);
        QVERIFY(app.InsertCloudBackupInfo(on));
        // Stored only through the field cipher.
        const QString storedId = app.db().scalar("select Customer_ID from preferences;").toString();
        const QString storedMail = app.db().scalar("select Email_ID from preferences;").toString();
        QVERIFY(storedId != "C-10042");
        QCOMPARE(storedId, fwDatabase::Encrypt("C-10042"));
        QCOMPARE(storedMail, fwDatabase::Encrypt("pay@example.test"));

        databaseInfo read;
        QCOMPARE(app.GetCloudBackupInfo(read), -1);
        QCOMPARE(read.CustomerId(), QString("C-10042"));
        QCOMPARE(read.Emailaddress(), QString("pay@example.test"));
        QCOMPARE(read.CloudCheck(), 1);
        QVERIFY(app.SelectCloudBackup());

        // Same flag: the row is updated, not doubled.
        on.setEmailaddress("new@example.test");
        QVERIFY(app.InsertCloudBackupInfo(on));
        QCOMPARE(app.db().scalar("select count(*) from preferences;").toInt(), 1);

        // Another flag adds a second row; the readers keep reading the first.
        databaseInfo off;
        off.setCustomerId("C-2");
        off.setCloudCheck(0);
        QVERIFY(app.InsertCloudBackupInfo(off));
        QCOMPARE(app.db().scalar("select count(*) from preferences;").toInt(), 2);
        QVERIFY(app.SelectCloudBackup());
        QCOMPARE(app.GetCloudBackupInfo(read), -1);
        QCOMPARE(read.Emailaddress(), QString("new@example.test"));

        QVERIFY(app.DeleteCloudBackupInfo(on));
        QCOMPARE(app.db().scalar("select count(*) from preferences;").toInt(), 1);
        QVERIFY(!app.SelectCloudBackup());
    }

    void failedWritesAnswerNo()
    {
        TestEnv env;
        RecordingBoxes boxes;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(app.InsertPriorYearInfo(entry("Old", "/d/Old.db", 2024)));
        QVERIFY(app.SetRecentDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(app.SaveFolderPath(3, "/a/"));
        databaseInfo cloud;
        cloud.setCloudCheck(1);
        QVERIFY(app.InsertCloudBackupInfo(cloud));

        // The connection refuses every write from here on.
        QVERIFY(app.db().exec("PRAGMA query_only = 1;"));
        QVERIFY(!app.InsertDatabaseInfo(entry("Beta", "/d/Beta.db", 2025)));
        QVERIFY(!app.UpdateDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(!app.DeleteDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(!app.PurgeDatabaseList(2025, true));
        QVERIFY(!app.SetRecentDatabaseInfo(entry("Beta", "/d/Beta.db", 2025)));
        QVERIFY(!app.InsertPriorYearInfo(entry("New", "/d/New.db", 2024)));
        QVERIFY(!app.DeletePriorYearInfo(entry("Old", "/d/Old.db", 2024)));
        QVERIFY(!app.PurgePriorYearList());
        QVERIFY(!app.SetPriorYear(true));
        QVERIFY(!app.SetYear(2030));
        QVERIFY(!app.SaveFolderPath(3, "/b/"));
        QVERIFY(!app.SaveFolderPath(5, "/c/"));
        QVERIFY(!app.InsertCloudBackupInfo(cloud));
        QVERIFY(!app.DeleteCloudBackupInfo(cloud));
        QVERIFY(!app.db().inTransaction());

        QVERIFY(app.db().exec("PRAGMA query_only = 0;"));
        QCOMPARE(names(app.SelectDatabaseList()), QStringList({"Acme/2025"}));
        QCOMPARE(app.GetRecentDatabaseInfo()->name(), QString("Acme"));
        QCOMPARE(app.SelectPriorYearList().size(), 1);
        QString folder;
        QVERIFY(app.LoadFolderPath(3, folder));
        QCOMPARE(folder, QString("/a/"));
        QVERIFY(app.SelectCloudBackup());
        // The caller tells the user; the operations show nothing themselves.
        QVERIFY(boxes.boxes.isEmpty());
        // After the failures the file works normally again.
        QVERIFY(app.InsertDatabaseInfo(entry("Beta", "/d/Beta.db", 2025)));
    }

    void writeRefusedInsideTransactionRollsBack()
    {
        TestEnv env;
        RecordingBoxes boxes;
        AppDatabase app;
        QVERIFY(app.Init(env.path("Fennowick_1095_2025.db"), false));
        QVERIFY(app.InsertDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(app.SetRecentDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(app.SaveFolderPath(3, "/a/"));
        // The transaction begins, then a statement inside it fails.
        for (const char* table : {"databaseList", "recentDatabase", "folderPaths", "priorYearList", "preferences", "database"}) {
            for (const char* op : {"insert", "update", "delete"}) {
                const QString sql = QStringLiteral("create trigger refuse_%1_%2 before %2 on %1 begin select raise(abort, 'refused'); end;")
                                        .arg(QString::fromLatin1(table), QString::fromLatin1(op));
                QVERIFY2(app.db().exec(sql), qPrintable(sql));
            }
        }
        databaseInfo cloud;
        cloud.setCloudCheck(1);
        QVERIFY(!app.InsertDatabaseInfo(entry("Beta", "/d/Beta.db", 2025)));
        QVERIFY(!app.UpdateDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(!app.PurgeDatabaseList(2025, true));
        QVERIFY(!app.SetRecentDatabaseInfo(entry("Beta", "/d/Beta.db", 2025)));
        QVERIFY(!app.SaveFolderPath(3, "/b/"));
        QVERIFY(!app.SaveFolderPath(5, "/c/"));
        QVERIFY(!app.InsertPriorYearInfo(entry("New", "/d/New.db", 2024)));
        QVERIFY(!app.SetPriorYear(true));
        QVERIFY(!app.InsertCloudBackupInfo(cloud));
        QVERIFY(!app.db().inTransaction());
        QCOMPARE(names(app.SelectDatabaseList()), QStringList({"Acme/2025"}));
        QCOMPARE(app.GetRecentDatabaseInfo()->name(), QString("Acme"));
        QString folder;
        QVERIFY(!app.LoadFolderPath(5, folder));
        QVERIFY(app.LoadFolderPath(3, folder));
        QCOMPARE(folder, QString("/a/"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void closedDatabaseIsReported()
    {
        TestEnv env;
        RecordingBoxes boxes;
        AppDatabase app;
        QVERIFY(!app.InsertDatabaseInfo(entry("Acme", "/d/Acme.db", 2025)));
        QVERIFY(app.SelectDatabaseList().isEmpty());
        QVERIFY(!app.SetYear(2025));
        QCOMPARE(boxes.boxes.size(), 3);
        QCOMPARE(boxes.boxes[0].caption, QString("Configuration Database Error!"));
        QVERIFY(boxes.boxes[0].details.startsWith("Unable to insert database listing. \n"));
        QCOMPARE(boxes.boxes[0].title, fw::InstallSettings::current().appTitle);
        QCOMPARE(boxes.boxes[0].image, 0x200);
        QVERIFY(boxes.boxes[1].details.startsWith("Unable to select database list. \n"));
        QCOMPARE(boxes.boxes[1].title, QString(""));
        QCOMPARE(boxes.boxes[2].caption, QString("Database Error"));
        QVERIFY(boxes.boxes[2].details.startsWith("Unable to set year. \n"));
    }

    // ---- catalogue entry --------------------------------------------------

    void validateName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString only = "Invalid Database Name. The Database Name may contain only letters, numbers, spaces, "
                             "dashes, and underscores.";
        const QString letter = "Invalid Database Name. The Database Name must start with a letter.";
        QTest::newRow("plain") << "Acme 2025" << "";
        QTest::newRow("dash underscore") << "A-1_b" << "";
        QTest::newRow("single letter") << "Z" << "";
        QTest::newRow("digit first") << "2025 Acme" << letter;
        QTest::newRow("blank first") << " Acme" << letter;
        QTest::newRow("ampersand") << "Acme & Co" << only;
        QTest::newRow("accent") << QString::fromUtf8("Caf\xc3\xa9") << only;
        QTest::newRow("empty") << "" << letter;
        QTest::newRow("forbidden before digit test") << "9 Acme/Co" << only;
    }

    void validateName()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        databaseInfo e;
        e.setName(name);
        QString out = "untouched";
        QCOMPARE(e.ValidateName(out), message.isEmpty());
        QCOMPARE(out, message.isEmpty() ? QString("untouched") : message);
    }

    void nullAndNullify()
    {
        databaseInfo e;
        QVERIFY(e.IsNull());
        QCOMPARE(e.name(), QString(""));
        QVERIFY(!e.name().isNull());
        e.setPath("/x.db");
        QVERIFY(!e.IsNull());

        databaseInfo withEin;
        withEin.setFed_Id("12-3456789");
        QVERIFY(!withEin.IsNull());
        withEin.setName("Acme");
        withEin.setYear(2024);
        withEin.setImported(true);
        withEin.setTestfile(1);
        withEin.setCompany_Name("Acme Inc");
        withEin.setCloudCheck(1);
        withEin.Nullify();
        QVERIFY(!withEin.IsNull()); // the EIN stays
        QCOMPARE(withEin.name(), QString(""));
        QCOMPARE(withEin.year(), 0);
        QVERIFY(!withEin.imported());
        QCOMPARE(withEin.testfile(), 0);
        QCOMPARE(withEin.Company_Name(), QString("Acme Inc"));
        QCOMPARE(withEin.CloudCheck(), 1);
        withEin.setFed_Id("");
        QVERIFY(withEin.IsNull());
    }

    void backupName_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("expected");
        QTest::newRow("manual") << QDate(2026, 2, 3) << 2025 << false << "Acme 2025 Backup 2-3-2026.db";
        QTest::newRow("automatic") << QDate(2026, 2, 3) << 2025 << true << "Acme 2025 Auto-Backup 2-3-2026.db";
        QTest::newRow("year end, prior year") << QDate(2025, 12, 31) << 2024 << false << "Acme 2024 Backup 12-31-2025.db";
    }

    void backupName()
    {
        QFETCH(QDate, today);
        QFETCH(int, year);
        QFETCH(bool, automatic);
        QFETCH(QString, expected);
        TestEnv env;
        fw::Clock::setFixed(QDateTime(today, QTime(10, 0)));
        databaseInfo e = entry("Acme", "/d/Acme.db", year);
        const QString name = e.GetBackupName(automatic);
        fw::Clock::setFixed(QDateTime());
        QCOMPARE(name, expected);
    }
};

FW_TEST_MAIN(TestAppDatabase)
#include "tst_appdatabase.moc"
