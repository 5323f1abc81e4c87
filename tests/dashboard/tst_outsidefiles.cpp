// A company file comes from outside (a client, a colleague, a backup): what
// its schema holds never acts on the program. A file holding a trigger, a
// view, a view or a virtual table in a table's place, and one kept in
// write-ahead log mode by another program, is refused by name at every way
// in (Open, Add, Restore, Import Prior Year, Start New Year): nothing runs,
// nothing hangs, the file stays byte for byte as it was, and nothing is
// listed, made or replaced from it.

#include "app/SharedState.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/ImportPriorYearDialog.h"
#include "dashboard/NewYearCopy.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/dashboard/ListCommandKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <sqlite3.h>

namespace outside {

enum class Way { Open, Add, Restore, ImportPriorYear, StartNewYear };

// What a file from elsewhere holds, the words its refusal names it by, and
// the advice that helps ("": the reason's own).
struct Craft {
    const char* row;
    const char* sql;
    const char* named;
    const char* advice = "";
};

// An endless count: reading it never ends.
#define FW_ENDLESS "with recursive n(x) as (select 1 union all select x + 1 from n) select x"

const Craft kCrafts[] = {
    {"a trigger that deletes everyone", "create trigger wipe after update on recipient_B_1 begin delete from "
                                        "recipient_B_1; end;",
     "a trigger (\"wipe\", on \"recipient_B_1\")"},
    {"a trigger that never ends", "create trigger again after update on database begin insert into logins (pk) "
                                  FW_ENDLESS " + 1000 from n; end;",
     "a trigger (\"again\", on \"database\")"},
    {"a view that never ends", "create view forever as " FW_ENDLESS " from n;", "a view (\"forever\")"},
    {"a view in a table's place", "drop table recipient_B_1; create view recipient_B_1 as " FW_ENDLESS
                                  " as pk, 0 as Company_FK, '' as name, '' as LName from n;",
     "a view (\"recipient_B_1\")"},
    {"a virtual table in a table's place", "drop table recipient_B_1; create virtual table recipient_B_1 using "
                                           "fts5(pk, name);",
     "a virtual table (\"recipient_B_1\")"},
    // SQLite keeps the text a table was made with as written: the kind of a
    // table is not in its words.
    {"a virtual table whose text hides its kind", "drop table recipient_B_1; create virtual table recipient_B_1 using "
                                                  "fts5(pk, name); pragma writable_schema = on; update sqlite_master "
                                                  "set sql = 'CREATE /* a */ VIRTUAL TABLE recipient_B_1 USING "
                                                  "fts5(pk, name)' where name = 'recipient_B_1';",
     "a virtual table (\"recipient_B_1\")"},
    {"kept in write-ahead log mode", "pragma journal_mode = wal;", "is kept in write-ahead log mode",
     "set its journal mode back to DELETE"},
};

#undef FW_ENDLESS

} // namespace outside

class TestOutsideFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

    QString said() const { return world->boxes.told(); }

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        AppDelegate::integrityCheckDelayMs() = 1 << 30;
    }

    void cleanup()
    {
        world->mainFile.Close();
        world.reset();
    }

    void refusedByNameAtEveryWayIn_data()
    {
        using outside::Way;
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("craft");
        const QList<QPair<const char*, Way>> ways = {{"Open", Way::Open},
                                                     {"Add", Way::Add},
                                                     {"Restore", Way::Restore},
                                                     {"Import Prior Year", Way::ImportPriorYear},
                                                     {"Start New Year", Way::StartNewYear}};
        for (const auto& [w, way] : ways)
            for (int c = 0; c < int(std::size(outside::kCrafts)); ++c)
                QTest::addRow("%s, %s", w, outside::kCrafts[c].row) << int(way) << c;
    }

    void refusedByNameAtEveryWayIn()
    {
        using outside::Way;
        QFETCH(int, way);
        QFETCH(int, craft);
        const Way w = Way(way);
        const outside::Craft& k = outside::kCrafts[craft];
        const bool prior = w == Way::ImportPriorYear || w == Way::StartNewYear;
        const QStringList two = {QStringLiteral("Adams"), QStringLiteral("Brown")};
        const QString acme = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        // The file from elsewhere, made by the program, then changed by
        // another one.
        const QString path = w == Way::Open ? acme
            : prior                         ? world->path(QStringLiteral("prior/Acme 2024.db"))
                                            : world->path(QStringLiteral("elsewhere/Acme from a client.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), two, prior ? 2024 : 2025);
        {
            fw::sql::Database db;
            QVERIFY(db.open(path, fw::sql::Database::Mode::ReadWrite));
            // Another program's connection, which may write the schema.
            sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
            QVERIFY2(sqlite3_exec(db.handle(), k.sql, nullptr, nullptr, nullptr) == SQLITE_OK,
                     qPrintable(db.lastError()));
        }
        const QByteArray bytes = fw::test::fileBytes(path);
        if (w == Way::Restore) {
            kit::World::makeFileWithPeople(acme, QStringLiteral("Acme"), two + QStringList{QStringLiteral("Clay")});
            world->catalogue(acme, QStringLiteral("Acme"));
            QVERIFY(world->mainFile.Init(acme, true, true, true, QStringLiteral("Acme")));
        }
        const databaseInfo entry = w == Way::Open ? world->catalogue(acme, QStringLiteral("Acme")) : databaseInfo();
        const QStringList listed = world->cataloguePaths();

        bool taken = false; // the way in said yes
        switch (w) {
        case Way::Open: {
            AppDelegate main;
            taken = main.OpenDatabase(entry) || main.companyDatabase().IsReady();
            break;
        }
        case Way::Add:
            listkit::runListCommand(*world, QStringLiteral("add"), path, QString());
            break;
        case Way::Restore:
            world->boxes.answers << 16; // No: no backup first
            world->platform().answerOpenPanel(path);
            DatabaseBackup::Restore_DB(world->session);
            break;
        case Way::ImportPriorYear: {
            ImportPriorYearDialog dialog(world->session);
            const std::optional<databaseInfo> checked =
                dialog.VerifyDatabaseToAdd(path, QStringLiteral("Unable to add database to list."));
            taken = checked && !checked->name().isEmpty();
            break;
        }
        case Way::StartNewYear: {
            databaseInfo e;
            e.setName(QStringLiteral("Acme"));
            e.setPath(path);
            e.setYear(2024);
            taken = NewYearCopy({QStringLiteral("0")}, false, &world->mainFile).CloseYear(e);
            break;
        }
        }
        const QString told = said();

        // Refused, naming what the file holds, and no success.
        QVERIFY2(!taken, qPrintable(told));
        QVERIFY2(told.contains(QLatin1String(k.named)), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String(k.advice)), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Success")), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("read and written")), qPrintable(told));
        // Nothing ran in it or was made beside it.
        QCOMPARE(fw::test::fileBytes(path), bytes);
        for (const char* side : {"-journal", "-wal", "-shm"})
            QVERIFY2(!QFileInfo::exists(path + QLatin1String(side)), side);
        // Nothing listed, made or replaced from it.
        QCOMPARE(world->cataloguePaths(), listed);
        if (w == Way::Restore) {
            world->mainFile.Close();
            QCOMPARE(kit::soundPeople(acme), 3);
        }
        if (w == Way::StartNewYear)
            QVERIFY(!QFileInfo::exists(acme));
    }
};

FW_TEST_MAIN(TestOutsideFiles)
#include "tst_outsidefiles.moc"
