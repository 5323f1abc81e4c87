/*
 * Builds, in one constructor, the surroundings a print job runs in, and takes them down in the
 * destructor. The steps depend on each other: the environment gives the paths, the configured
 * directory places the application database, and the company file is created before it is opened.
 * Message boxes raised meanwhile land in a recorder that tests read and feed with answers.
 */
#pragma once
// A private world for the print job tests: the year's data directory, the
// application database and an open company database (the connection a main
// window would hand the jobs the opening of), message boxes recorded and
// answered from a queue.

#include "app/AppDatabase.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QQueue>
#include <memory>

namespace printkit {

struct Box {
    // Field order matters: the recorder fills this by position, title before style, unlike the
    // parameters it gets.
    QString caption, details, title;
    int style = 0;
    int image = 0;
};

class ScriptedBoxes : public fw::MessageBoxService {
public:
    QList<Box> boxes;
    QQueue<int> answers;
    // With no answer queued a box gets 2, which lets a job go on; after answers 2 and 8, the third
    // box gets 2 again.
    int next() { return answers.isEmpty() ? 2 : answers.dequeue(); }
    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool) override
    {
        boxes.append({c, d, t, style, image});
        return next();
    }
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image, const QString&,
                       const QString&, bool, bool) override
    {
        boxes.append({c, d, t, style, image});
        return next();
    }
    int NewMessageDialog(const QString& c, const QString& d, int style, const QString& t, bool, bool) override
    {
        // This call has no image parameter, so 0 is recorded.
        boxes.append({c, d, t, style, 0});
        return next();
    }
};

class World {
public:
    std::unique_ptr<fw::test::TestEnv> env;
    ScriptedBoxes boxes;
    // Borrowed: the constructor gives ownership to setStartupAppDatabase and reads the pointer
    // back.
    AppDatabase* app = nullptr;
    CompanyDatabase company;

    explicit World(const QString& companyFolder = QStringLiteral("home/Documents/Fennowick/1095/2025"))
    {
        env = std::make_unique<fw::test::TestEnv>();
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        // Installed before Init, so that a box it raises is answered here.
        fw::setMessageBoxService(&boxes);
        if (!configDir.Init())
            qFatal("data directory");
        // Drops what Init raised; boxes from the later steps stay recorded.
        boxes.boxes.clear();
        ControlledTempDir = configDir.GetConfigDir();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        app = startupAppDatabase();
        if (!app->Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false))
            qFatal("application database");
        const QString folder = env->path(companyFolder);
        QDir().mkpath(folder);
        fw::test::freshCompanyFile(folder + QStringLiteral("/Test Co.db"));
        if (!company.Init(folder + QStringLiteral("/Test Co.db"), false, false, true, QStringLiteral("Test Co")))
            qFatal("company database");
    }
    ~World()
    {
        company.Close();
        resetStartupGlobals();
        // The service holds a plain pointer to the member boxes, so it is unset before that member
        // dies.
        fw::setMessageBoxService(nullptr);
        env.reset();
    }

    fw::test::ScriptedPlatform& platform() { return env->platform(); }
    CompanyDatabase& db() { return company; }
    // The opening of the company file the print jobs are handed.
    fw::CompanyFile file() { return company.opening(); }
    QString path(const QString& rel) const { return env->path(rel); }
};

} // namespace printkit
