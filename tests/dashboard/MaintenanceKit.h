#pragma once
// A private world for the maintenance windows' tests: the year's data
// directory and the application database in a temporary folder, the
// connection a main window would hold its file in (handed to the windows and
// commands as the main window hands its own), message boxes recorded and
// answered from a queue, and company database files made through the
// storage.

#include "app/AppDatabase.h"
#include "app/CompanySession.h"
#include "app/AccountSettings.h"
#include "app/Preferences.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/DashboardStore.h"
#include "platform/MessageBoxService.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/FileSwap.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QtTest>
#include <functional>
#include <memory>

namespace kit {

struct Box {
    QString kind, caption, details, title;
    int style = 0;
    int image = 0;
};

// Records every box; answers the queued code, else 2 (OK/Yes). shown, when
// set, sees each box while it is open (before it is answered).
class ScriptedBoxes : public fw::MessageBoxService {
public:
    QList<Box> boxes;
    QQueue<int> answers;
    std::function<void(const Box&)> shown;

    int next()
    {
        if (shown)
            shown(boxes.last());
        return answers.isEmpty() ? 2 : answers.dequeue();
    }
    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool) override
    {
        boxes.append({QStringLiteral("fwMessageBox"), c, d, t, style, image});
        return next();
    }
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image, const QString&,
                       const QString&, bool, bool) override
    {
        boxes.append({QStringLiteral("fwMessageBox_2"), c, d, t, style, image});
        return next();
    }
    int NewMessageDialog(const QString& c, const QString& d, int style, const QString& t, bool, bool) override
    {
        boxes.append({QStringLiteral("NewMessageDialog"), c, d, t, style, 0});
        return next();
    }
    // Every box's caption and details, one a line.
    QString told() const
    {
        QStringList all;
        for (const Box& b : boxes)
            all << b.caption + QStringLiteral(" | ") + b.details;
        return all.join(QStringLiteral("\n"));
    }
    QStringList captions() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << (b.caption.isEmpty() ? b.details : b.caption);
        return out;
    }
};

// Watches every box while it is open for a hold of this program on a file:
// one FileSwap keeps (holdsNow), or, for each of paths that exists, the
// lock that keeps everyone out, which another connection then cannot take.
// heldWhileShown: each box shown meanwhile, with what held.
class HoldWatch {
public:
    HoldWatch(ScriptedBoxes& boxes, QStringList paths = {}) : m_boxes(boxes), m_paths(std::move(paths))
    {
        m_boxes.shown = [this](const Box& b) {
            if (fw::sql::FileSwap::holdsNow() > 0)
                heldWhileShown << b.caption + QStringLiteral(": a hold of this program is kept");
            for (const QString& path : std::as_const(m_paths)) {
                fw::Failure why;
                if (QFileInfo::exists(path) && !fw::sql::WriteHold::take(path, &why, 0))
                    heldWhileShown << b.caption + QStringLiteral(": ") + why.words;
            }
        };
    }
    ~HoldWatch() { m_boxes.shown = nullptr; }
    HoldWatch(const HoldWatch&) = delete;
    HoldWatch& operator=(const HoldWatch&) = delete;
    QStringList heldWhileShown;

private:
    ScriptedBoxes& m_boxes;
    QStringList m_paths;
};

// Refuses chosen paths (the suite may run as root, where the file system
// refuses nothing).
class RefusingAccess : public fw::FileAccess {
public:
    QStringList notWritable;
    bool isWritable(const QString& path) const override
    {
        return !notWritable.contains(path) && fw::FileAccess::isWritable(path);
    }
};

class World {
public:
    std::unique_ptr<fw::test::TestEnv> env;
    ScriptedBoxes boxes;
    RefusingAccess access;
    // What a main window holds its company file in, and its session (with
    // no window).
    CompanyDatabase mainFile;
    fw::CompanySession session{mainFile};

    // In the temporary folder, or where another login account may reach it.
    explicit World(fw::test::TestEnv::Reach reach = fw::test::TestEnv::Reach::Owner)
    {
        env = std::make_unique<fw::test::TestEnv>(reach);
        fw::setFileAccess(&access);
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        fw::setMessageBoxService(&boxes);
        if (!configDir.Init())
            qFatal("data directory");
        boxes.boxes.clear();
        ControlledTempDir = configDir.GetConfigDir();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        if (!dashboard::appDb().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false))
            qFatal("application database");
        // This account's own settings (its last database, its folders).
        auto prefs = std::make_unique<Preferences>();
        if (!prefs->init(Preferences::defaultLocation()))
            qFatal("preferences database");
        setStartupPrefs(std::move(prefs));
    }
    ~World()
    {
        mainFile.Close();
        resetStartupGlobals();
        fw::setFileAccess(nullptr);
        fw::setMessageBoxService(nullptr);
        env.reset();
    }

    fw::test::ScriptedPlatform& platform() { return env->platform(); }
    AppDatabase& app() { return dashboard::appDb(); }
    QString path(const QString& rel) const { return env->path(rel); }

    // A company database file with the given stored name, year and flags.
    static void makeFile(const QString& path, const QString& name, int year = 2025, bool backup = false)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        fw::test::freshCompanyFile(path);
        CompanyDatabase db;
        if (!db.Init(path, false, false, true, name))
            qFatal("fixture database %s", qPrintable(path));
        db.SetName(name);
        db.SetYear(year);
        db.SetBackup(backup ? 1 : 0);
        db.SetInUse(0);
        db.Close();
    }

    // A company file with one 1094-B employer "<name> Inc" and a 1095-B
    // recipient "Al <last>" for each of people.
    static void makeFileWithPeople(const QString& path, const QString& name, const QStringList& people,
                                   int year = 2025)
    {
        makeFile(path, name, year);
        CompanyDatabase db;
        if (!db.Init(path, false, false, false, QString()))
            qFatal("fixture %s", qPrintable(path));
        CompanyGENInfo c;
        c.setName1(name + QStringLiteral(" Inc"));
        c.setTaxID1(QStringLiteral("12-3456789"));
        if (!db.insertCompanyInfo(c))
            qFatal("fixture employer");
        for (const QString& last : people) {
            RecipientGENInfo r;
            r.setLName(last);
            r.setName(QStringLiteral("Al"));
            r.setCompany_FK(c.getPK());
            if (!db.insertGENRecipientInfo(r))
                qFatal("fixture recipient");
        }
        db.Close();
    }

    databaseInfo catalogue(const QString& path, const QString& name, int year = 2025)
    {
        databaseInfo e;
        e.setName(name);
        e.setPath(path);
        e.setYear(year);
        app().InsertDatabaseInfo(e);
        return e;
    }

    // Name, year, backup and in-use flags as stored in a file.
    struct Stored {
        QString name;
        int year = -1;
        bool backup = false;
        int inUse = -1;
    };
    static Stored read(const QString& path)
    {
        Stored s;
        CompanyDatabase db;
        if (!db.Init(path, false, false, false, QString()))
            return s;
        s.name = db.GetName();
        s.year = db.GetYear();
        s.backup = db.IsBackup();
        s.inUse = db.GetInUseCount();
        db.Close();
        return s;
    }

    QStringList cataloguePaths()
    {
        QStringList out;
        for (const databaseInfo& e : app().SelectDatabaseList())
            out << e.path();
        return out;
    }
};

} // namespace kit
