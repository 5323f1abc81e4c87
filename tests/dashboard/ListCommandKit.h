#pragma once
// The Database Manager's commands as its buttons run them, and a run of one
// in a process of its own that is killed (SIGKILL) once a chosen step is
// done (DatabaseManagerDialog::stepDone), on the parent's files and list.

#include "app/CommonName.h"
#include "app/SharedState.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "tests/dashboard/KilledRun.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <csignal>

namespace listkit {

// Chooses the entry of path in the Database Manager's list, as a click does.
inline void chooseIn(DatabaseManagerDialog& m, const QString& path)
{
    for (int i = 0; i < m.entries().size(); ++i) {
        if (m.entries().at(i).path() == path && m.selected() != i) {
            m.DbList->clearSelection();
            m.DbList->selectRow(i);
            m.DBM_ListSel();
        }
    }
}

// Answers the next name prompt (Rename's) with name, as typed and OK'd.
inline void answerName(fw::test::ScriptedPlatform& platform, const QString& name)
{
    platform.answerModal([name](QWidget* w) {
        auto* prompt = static_cast<CommonName*>(w);
        prompt->Name_textChange()->setText(name);
        prompt->Ok_Click();
        return -1;
    });
}

// Runs a command of the Database Manager on the file at source, every
// question answered yes:
// "rename": Rename to "Zenith"; "move": Move into folder; "add": Add
// Database to List of source; "unlist": Remove, keeping the file;
// "delete": Remove, deleting the file; "create": a new database named
// "Acme" in the year folder; "restore": the File menu's Restore of the
// file at source, opened, from the backup at folder, no backup made first.
inline void runListCommand(kit::World& world, const QString& command, const QString& source, const QString& folder)
{
    if (command == QLatin1String("restore")) {
        if (!world.mainFile.Init(source, true, true, true, QStringLiteral("Acme")))
            return;
        world.boxes.answers << 16; // No: no backup first
        world.platform().answerOpenPanel(folder);
        DatabaseBackup::Restore_DB(world.session);
        return;
    }
    if (command == QLatin1String("create")) {
        CreateDatabaseDialog d;
        d.Comp_Name->setText(QStringLiteral("Acme"));
        d.Create_DB();
        return;
    }
    if (command == QLatin1String("rename"))
        answerName(world.platform(), QStringLiteral("Zenith"));
    else if (command == QLatin1String("move"))
        world.platform().answerFolderPanel(folder);
    else if (command == QLatin1String("add"))
        world.platform().answerOpenPanel(source);
    else if (command == QLatin1String("unlist"))
        world.boxes.answers << 2 << 16; // remove it; the file stays
    DatabaseManagerDialog m(world.mainFile);
    if (command == QLatin1String("add")) {
        m.DBManager_BtnAddDb();
        return;
    }
    chooseIn(m, source);
    if (command == QLatin1String("rename"))
        m.DBManager_BtnRenameDB();
    else if (command == QLatin1String("move"))
        m.DBManager_BtnMoveDB();
    else
        m.DBManager_BtnRemoveDB();
}

// Runs command in a child process on this world's folders and list, killed
// once step is done. Empty when it was killed there; else what it said.
inline QString killedAfter(kit::World& world, const QString& command, const QString& step, const QString& source,
                           const QString& folder)
{
    QByteArray output;
    if (kit::runKilled(world, "placing_killed",
                       {{QStringLiteral("COMMAND"), command},
                        {QStringLiteral("STEP"), step},
                        {QStringLiteral("SOURCE"), source},
                        {QStringLiteral("FOLDER"), folder}},
                       &output))
        return QString();
    return QStringLiteral("the child was not killed at ") + step + QStringLiteral(": ")
        + QString::fromLocal8Bit(output);
}

// The list of databases on a small disk of its own (root only: mounted()
// says), closed again before the disk goes, however the test ends.
class ListOnSmallDisk {
public:
    explicit ListOnSmallDisk(kit::World& world)
        : m_disk(world.path(QStringLiteral("config")), 512 * 1024)
    {
        m_open = m_disk.mounted()
            && dashboard::appDb().Init(m_disk.folder() + QStringLiteral("/Fennowick_1095_2025.db"), false);
    }
    ~ListOnSmallDisk()
    {
        DatabaseManagerDialog::stepDone() = {};
        dashboard::appDb().Close();
    }
    ListOnSmallDisk(const ListOnSmallDisk&) = delete;
    ListOnSmallDisk& operator=(const ListOnSmallDisk&) = delete;

    bool mounted() const { return m_disk.mounted(); }
    bool open() const { return m_open; }
    // Leaves no room on the disk.
    bool fill() { return m_disk.fill(0); }

    // Runs command with the disk full from its start (fillAt "") or filled
    // once its step fillAt is done; false when the disk was not filled.
    bool runFull(kit::World& world, const QString& fillAt, const QString& command, const QString& source,
                 const QString& folder)
    {
        bool filled = false;
        if (fillAt.isEmpty())
            filled = m_disk.fill(0);
        else
            DatabaseManagerDialog::stepDone() = [&](const QString& step) {
                if (step == fillAt)
                    filled = m_disk.fill(0);
            };
        runListCommand(world, command, source, folder);
        DatabaseManagerDialog::stepDone() = {};
        return filled;
    }

    // What was told says the disk is full, with its folder, and no success.
    bool toldFull(const QString& told) const
    {
        return told.contains(QLatin1String("disk is full")) && told.contains(m_disk.folder())
            && !told.contains(QLatin1String("Success"));
    }

private:
    fw::test::SmallDisk m_disk;
    bool m_open = false;
};

// The child of killedAfter: runs the command on the parent's files and
// list, and kills itself once the step is done.
[[maybe_unused]] inline const bool kKilledRegistered =
    fw::test::registerTest("placing_killed", [](int argc, char* argv[]) -> int {
        QApplication app(argc, argv);
        kit::World world;
        if (!kit::joinParentWorld())
            return 3;
        const QString step = kit::killValue("STEP");
        DatabaseManagerDialog::stepDone() = [step](const QString& done) {
            if (done == step)
                ::raise(SIGKILL);
        };
        runListCommand(world, kit::killValue("COMMAND"), kit::killValue("SOURCE"), kit::killValue("FOLDER"));
        return 4; // the step never came
    });

} // namespace listkit
