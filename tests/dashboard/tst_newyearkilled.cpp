// Start New Year killed after each of its steps (in a process of its own,
// SIGKILL), then a start: the user's files are whole, the new year's file
// is listed exactly once at its path or, never put in place, not at all and
// nothing of it is left, and the prior year's file is as it was, byte for
// byte.

#include "app/SharedState.h"
#include "dashboard/LostDatabases.h"
#include "dashboard/NewYearCopy.h"
#include "platform/ScratchArea.h"
#include "tests/dashboard/KilledRun.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <memory>

namespace {

databaseInfo priorEntry(const QString& path)
{
    databaseInfo entry;
    entry.setName(QStringLiteral("Acme"));
    entry.setPath(path);
    entry.setYear(2024);
    return entry;
}

// Files left anywhere under folder.
QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestNewYearKilled : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

private slots:
    void init() { world = std::make_unique<kit::World>(); }
    void cleanup() { world.reset(); }

    void killedAfterEachStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("restart"); // a 2025 file of the employer is there and listed
        for (const char* step : {"copied", "staged", "noted", "placed", "listed", "marked"}) {
            QTest::addRow("start, killed once %s", step) << QString::fromLatin1(step) << false;
            QTest::addRow("restart, killed once %s", step) << QString::fromLatin1(step) << true;
        }
    }

    void killedAfterEachStep()
    {
        QFETCH(QString, step);
        QFETCH(bool, restart);
        const QString prior = world->path(QStringLiteral("prior/Acme 2024.db"));
        kit::World::makeFileWithPeople(prior, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")},
                                       2024);
        const QByteArray priorBefore = fw::test::fileBytes(prior);
        const QString target = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        if (restart) {
            kit::World::makeFileWithPeople(target, QStringLiteral("Acme"), {QStringLiteral("Cole")});
            world->catalogue(target, QStringLiteral("Acme"));
        }
        // The child's run folder, where it makes its copies, in a temporary
        // folder of the test's own.
        const QString temp = world->path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));

        QByteArray output;
        QVERIFY2(kit::runKilled(*world, "newyear_killed",
                                {{QStringLiteral("STEP"), step}, {QStringLiteral("PRIOR"), prior},
                                 {QStringLiteral("TMPDIR"), temp}},
                                &output),
                 output.constData());

        // The next start: the killed run's private folder and the files it
        // made beside the user's are swept, then a file the list lost is
        // offered back.
        {
            const QByteArray oldTemp = qgetenv("TMPDIR");
            qputenv("TMPDIR", QFile::encodeName(temp));
            const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });
            fw::sweepLeftovers();
        }
        world->boxes.boxes.clear();
        dashboard::offerLostDatabases();

        // The prior year only read.
        QCOMPARE(fw::test::fileBytes(prior), priorBefore);
        QVERIFY(!QFileInfo::exists(prior + QStringLiteral("-journal")));
        QCOMPARE(kit::soundPeople(prior), 2);
        // Nothing of the run left beside the files nor in its private folder.
        QCOMPARE(kit::sideFilesIn(configDir.GetDir()), QStringList());
        QCOMPARE(kit::sideFilesIn(QFileInfo(prior).absolutePath()), QStringList());
        QCOMPARE(filesUnder(temp), QStringList());

        const bool placed = step == QLatin1String("placed") || step == QLatin1String("listed")
            || step == QLatin1String("marked");
        const QStringList listed = world->cataloguePaths();
        if (placed || restart) {
            // Listed once, at its path, whole: the new year's people once
            // it was placed, the earlier 2025 file's before.
            QCOMPARE(listed, QStringList{target});
            QCOMPARE(kit::soundPeople(target), placed ? 2 : 1);
        } else {
            QCOMPARE(listed, QStringList());
            QVERIFY(!QFileInfo::exists(target));
        }
        // Offered back only where the list had lost it: a new file placed
        // and not yet listed.
        const bool lost = step == QLatin1String("placed") && !restart;
        QCOMPARE(world->boxes.boxes.size(), lost ? 1 : 0);
        if (lost)
            QVERIFY2(world->boxes.boxes.first().details.contains(target),
                     qPrintable(world->boxes.boxes.first().details));
        // Nothing is offered at the start after.
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 0);
        QCOMPARE(world->cataloguePaths(), listed);
    }
};

// The child of killedAfterEachStep: starts the new year from the parent's
// prior-year file, and kills itself once the step is done.
[[maybe_unused]] const bool kNewYearKilledRegistered =
    fw::test::registerTest("newyear_killed", [](int argc, char* argv[]) -> int {
        QApplication app(argc, argv);
        kit::World world;
        if (!kit::joinParentWorld())
            return 3;
        // The run's own folder goes where the parent looks (the world's own
        // files stay where they were made).
        qputenv("TMPDIR", QFile::encodeName(kit::killValue("TMPDIR")));
        const QString step = kit::killValue("STEP");
        NewYearCopy::stepDone() = [step](const QString& done) {
            if (done == step)
                ::raise(SIGKILL);
        };
        databaseInfo entry = priorEntry(kit::killValue("PRIOR"));
        NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry);
        return 4; // the step never came
    });

FW_TEST_MAIN(TestNewYearKilled)
#include "tst_newyearkilled.moc"
