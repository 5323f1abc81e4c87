// The employer import makes a new company file in the year folder and then
// lists it: killed between the two, the next start offers the file back and
// lists it once; with the configuration's disk full the import says the
// file is not listed, and keeps it whole.

#include "dashboard/LostDatabases.h"
#include "import/ImportCaptions.h"
#include "import/ui/ImportWindow.h"
#include "tests/dashboard/KilledRun.h"
#include "tests/dashboard/ListCommandKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/TestMain.h"

#include <QPushButton>
#include <csignal>
#include <memory>

namespace importlisting {

const QByteArray kPayroll = "Acme Payroll\t12-3456789\t1 Elm St\tTown\tOH\t43004\t555-1234\r";

// Runs the 1094-B employer import from a payroll file, as its button does.
void importEmployer(kit::World& world, const QString& file)
{
    ImportWindow w(fw::import::ImportKind::GenEmployer);
    world.platform().answerOpenPanel(file);
    w.findChild<QPushButton*>(QStringLiteral("ImportFromPayroll"))->click();
}

} // namespace importlisting

class TestImportListing : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

    QString madePath() const { return configDir.GetDir() + QStringLiteral("Acme Payroll 2025.db"); }

private slots:
    void init() { world = std::make_unique<kit::World>(); }
    void cleanup()
    {
        DatabaseManagerDialog::stepDone() = {};
        world.reset();
    }

    void killedBeforeListingIsOfferedBackOnce()
    {
        const QString file = world->env->writeFile(QStringLiteral("payroll.txt"), importlisting::kPayroll);
        QByteArray output;
        QVERIFY2(kit::runKilled(*world, "import_killed", {{QStringLiteral("FILE"), file}}, &output),
                 output.constData());
        QVERIFY(QFileInfo::exists(madePath()));
        QCOMPARE(world->cataloguePaths(), QStringList());

        // The next start.
        QCOMPARE(dashboard::offerLostDatabases(), 1);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QCOMPARE(world->cataloguePaths(), QStringList{madePath()});
        QCOMPARE(kit::World::read(madePath()).name, QStringLiteral("Acme Payroll"));
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 0);
    }

    void fullConfigurationDiskIsTold()
    {
        listkit::ListOnSmallDisk disk(*world);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        QVERIFY(disk.open());
        const QString file = world->env->writeFile(QStringLiteral("payroll.txt"), importlisting::kPayroll);
        bool filled = false;
        DatabaseManagerDialog::stepDone() = [&](const QString& step) {
            if (step == QLatin1String("made"))
                filled = disk.fill();
        };
        importlisting::importEmployer(*world, file);
        QVERIFY(filled);
        const QString told = world->boxes.told();
        QVERIFY2(told.contains(QLatin1String("could not be entered in the list"))
                     && told.contains(QLatin1String("offered to the list at the next start"))
                     && disk.toldFull(told),
                 qPrintable(told));
        QCOMPARE(world->cataloguePaths(), QStringList());
        QCOMPARE(kit::World::read(madePath()).name, QStringLiteral("Acme Payroll"));
    }
};

// The child of killedBeforeListingIsOfferedBackOnce: imports the employer
// into the parent's year folder and list, killed once the file is made.
[[maybe_unused]] const bool kImportKilledRegistered =
    fw::test::registerTest("import_killed", [](int argc, char* argv[]) -> int {
        QApplication app(argc, argv);
        kit::World world;
        if (!kit::joinParentWorld())
            return 3;
        DatabaseManagerDialog::stepDone() = [](const QString& done) {
            if (done == QLatin1String("made"))
                ::raise(SIGKILL);
        };
        importlisting::importEmployer(world, kit::killValue("FILE"));
        return 4; // the step never came
    });

FW_TEST_MAIN(TestImportListing)
#include "tst_importlisting.moc"
