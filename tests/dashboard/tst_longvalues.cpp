// A company file holding a value far longer than any field takes (a
// crafted or damaged file's name of tens of millions of characters) opens
// at once: the window reads only a field's worth of it, says which record
// and field hold it, and the file keeps it whole.

#include "app/SharedState.h"
#include "dashboard/AppDelegate.h"
#include "platform/DisplayText.h"
#include "records/FilingText.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestMain.h"

#include <QTableView>

#include <memory>

class TestLongValues : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

    // The stored value's length, read on a connection of its own.
    static qint64 storedLength(const QString& path, const QString& table, const QString& column)
    {
        fw::sql::Database db;
        if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
            return -1;
        return db.scalar(QStringLiteral("select length(%1) from %2 where pk = 0;").arg(column, table)).toLongLong();
    }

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

    void hugeValueOpensAndIsTold_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("list"); // the list that shows it
        QTest::addColumn<QString>("record");
        QTest::newRow("a recipient's last name") << QStringLiteral("recipient_B_1") << QStringLiteral("Lname")
                                                 << QStringLiteral("Emp_Sel")
                                                 << QStringLiteral("the 1095-B recipient with key 0");
        QTest::newRow("the employer's name") << QStringLiteral("companies_B") << QStringLiteral("name")
                                             << QStringLiteral("Empr_Sel")
                                             << QStringLiteral("the 1094-B employer with key 0");
    }

    void hugeValueOpensAndIsTold()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, list);
        QFETCH(QString, record);
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        // Sixteen million characters, made by SQLite in one statement.
        constexpr qint64 kHuge = 16'000'000;
        {
            fw::sql::Database db;
            QVERIFY(db.open(path, fw::sql::Database::Mode::ReadWrite));
            QVERIFY(db.exec(QStringLiteral("update %1 set %2 = hex(zeroblob(?)) where pk = 0;").arg(table, column),
                            {kHuge / 2}));
        }
        const databaseInfo e = world->catalogue(path, QStringLiteral("Acme"));

        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        // Told once, naming the record and the field.
        QCOMPARE(world->boxes.boxes.size(), 1);
        const kit::Box told = world->boxes.boxes.first();
        QCOMPARE(told.caption, QStringLiteral("A value is longer than its field takes."));
        QVERIFY2(told.details.contains(QStringLiteral("%1, field \"%2\": 16,000,000 bytes").arg(record, column))
                     && told.details.contains(QLatin1String("nothing in it was changed")),
                 qPrintable(told.details));
        // Listed with the beginning of the value.
        const auto* shown = w.findChild<QTableView*>(list);
        QVERIFY(shown);
        const QStringList rows = fw::test::rowTexts(shown);
        const QStringList huge = rows.filter(QStringLiteral("0000000000"));
        QCOMPARE(huge.size(), 1);
        QVERIFY(huge.first().size() < 2 * fw::kShownLineChars);
        // A list filled again does not tell it again.
        w.FillRecipientList(std::nullopt);
        w.FillCompanyList(std::nullopt);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QVERIFY(w.CloseDatabase());
        // The file keeps the whole value.
        QCOMPARE(storedLength(path, table, column), kHuge);
    }
};

FW_TEST_MAIN(TestLongValues)
#include "tst_longvalues.moc"
