#include "app/fwStartup.h"
#include "app/Teller.h"
#include "platform/ScratchArea.h"

#include "app/BackgroundTask.h"

#include "app/AppDatabase.h"
#include "app/Configuration_Setup.h"
#include "app/FileAccess.h"
#include "app/Preferences.h"
#include "app/StartupGlobals.h"
#include "app/WelcomeDialog.h"
#include "app/databaseInfo.h"
#include "app/fwDatabaseHelpers.h"
#include "app/fwMessageDialog.h"
#include "platform/Folders.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/SharedFolder.h"
#include "platform/fonts/ProgramFonts.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

namespace {
int g_exitStatus = 0;
std::unique_ptr<QMainWindow> g_standIn;
// This copy's mark that it uses this year's configuration database, held
// for the run: no other copy moves the file aside under it.
std::unique_ptr<fw::sql::SharedUse> g_configUse;
// The configuration database could not be used because this account may not
// read or write it: it is not set aside, whatever the user answers.
bool g_configNotAccessible = false;

const QString ProductKey = fwYears::ProductKey;
constexpr int ThisYear = fwYears::ThisYear;
constexpr int PriorYear = fwYears::PriorYear;

struct BoxRequest {
    QString caption;
    QString details;
    int style = 4;
    int image = -1; // -1: no picture chosen
    QString yesTitle;
    QString noTitle;
};

// The start-up's own boxes title their buttons before the style is set, so
// they drive the message window directly.
int showBox(const BoxRequest& request)
{
    fwMessageDialog box;
    if (!request.yesTitle.isEmpty())
        box.setOkYesButtonLabel(request.yesTitle);
    if (!request.noTitle.isEmpty())
        box.setCancelButtonLabel(request.noTitle);
    box.setCaptionInfo(request.caption);
    box.setDetails(request.details);
    box.setstyle(request.style, false);
    if (request.image >= 0)
        box.setImage(request.image);
    return box.runModal();
}

// The start-up's failures all show the error picture.
void showError(const QString& caption, const QString& details, int style = 4)
{
    BoxRequest s;
    s.caption = caption;
    s.details = details;
    s.style = style;
    s.image = 0x200;
    showBox(s);
}

const QString GrantAccess = QStringLiteral(
    "To resolve this issue, please have a system administrator provide you with Read & Write access for ");

void showFolderRefused(const QString& chosen)
{
    showError(QStringLiteral("Unable to use selected directory."),
              QStringLiteral("You do not have Read & Write permissions for the selected directory. ")
                  + QStringLiteral("Please choose a different directory or have a system administrator provide you "
                                   "with Read & Write access for ")
                  + QStringLiteral("the following directory:\n\n    ") + chosen);
}

void showTreeFailed()
{
    showError(QStringLiteral("Unable to initialize the Fennowick Configuration Directory."),
              GrantAccess + configDir.AccessWords());
}

// Whose file it is and what this account may not do: another account's
// configuration, not a damaged one; or what stands at its journal's name.
void showAppDatabaseNotAccessible(const fw::Failure& problem)
{
    showError(QStringLiteral("Unable to initialize the Configuration Database."), fw::failureMessage(problem, QString()));
}

void showAppDatabaseUnreadable()
{
    showError(QStringLiteral("Unable to initialize the Configuration Database."),
              GrantAccess + configDir.AccessWords(), 10);
}

// The data directory is settled but the preferences database refused to
// remember it: the next start would ask for it again without saying why.
void showFolderNotRecorded(const QString& folder, const fw::Failure& why)
{
    // Access is asked for only where access is what is missing: a full
    // disk is named with its folder.
    // A store that answered no by itself is told as one that could not
    // write the file.
    const fw::Failure told =
        why.failed() ? why
                     : fw::Failure::of(fw::Failure::Reason::Other,
                                       QStringLiteral("The preferences database did not keep it."),
                                       Preferences::defaultLocation());
    showError(QStringLiteral("Unable to record the data directory."),
              fw::failureMessage(told,
                                 QStringLiteral("Fennowick 1095 could not save the location of its data directory:"
                                                "\n\n    ")
                                     + folder + QStringLiteral("\n\nin the preferences database:\n\n    ")
                                     + Preferences::defaultLocation())
                  + QStringLiteral("\n\nFennowick 1095 will run, but it will ask for the data directory again at "
                                   "the next start."));
}

// A new year's application database could not be given its year or emptied
// of the prior year's catalogue; using it would list the wrong databases.
void showNewYearNotWritten(const QString& path)
{
    showError(QStringLiteral("Unable to initialize the Configuration Database."),
              QStringLiteral("The configuration database of this year could not be written:\n\n    ") + path
                  + QStringLiteral("\n\n") + GrantAccess + configDir.AccessWords());
}

// Last year's configuration database could not be copied in as this
// year's: the start goes on with an empty list of company files, and since
// this year's file is there from now on, no later start copies it again.
// unread: the failure to read the Start New Year list too, when it failed.
void showPriorYearListNotCopied(const QString& priorPath, const fw::Failure& why, const fw::Failure& unread)
{
    // The way on is this box's own: the reason's "try again" would not
    // bring the list over.
    fw::Failure told = why;
    told.remedy = fw::Failure::Remedy::None;
    QString details = fw::failureMessage(
        told, QStringLiteral("Fennowick 1095 could not copy last year's configuration database, which holds last "
                             "year's list of company files:\n\n    ")
                  + priorPath);
    details += QStringLiteral(
        "\n\nThis year starts with an empty list of company files, and Fennowick 1095 will not try to copy last "
        "year's list again. Your company files themselves are untouched: add them to this year's list with "
        "'Add Database to List' in the Database Manager.");
    if (unread.failed())
        details += QStringLiteral(
            " Last year's company files are not listed in the Start New Year window either: once the cause is "
            "mended, they are listed there when the window is opened, or add them there with 'Add Database to "
            "List'.");
    showError(QStringLiteral("Last year's list of company files was not brought into this year."), details);
}

// Answers true for "Create New Configuration Files".
bool askCreateNewConfiguration()
{
    BoxRequest s;
    s.caption = QStringLiteral("Create new configuration files?");
    s.details = QStringLiteral(
        "If you are unable to resolve this issue, Fennowick 1095 can create new configuration files for the 2025 "
        "tax year, in this or a different location. Creating new files may help resolve this issue, but will also "
        "result in the loss of the database list in the Database Manager, and reset some application preferences "
        "to their default values. Nothing is deleted: a configuration file found damaged is kept aside under "
        "another name, and one you may not use is left as it is. You may "
        "also be prompted to re-install any Automatic Tax Table Updates. Do you want to exit Fennowick 1095 now to "
        "resolve this issue, or create new configuration files?");
    s.style = 10;
    s.yesTitle = QStringLiteral("Exit Fennowick 1095");
    s.noTitle = QStringLiteral("Create New Configuration Files");
    return showBox(s) == fwMessageDialog::No;
}

void showNotSetAside(const QString& path, const QString& why)
{
    showError(QStringLiteral("The Configuration Database was not set aside."),
              QStringLiteral("The configuration database that could not be used was left as it is:\n\n    ") + path
                  + QStringLiteral("\n\n") + why
                  + QStringLiteral("\n\nTo use new configuration files, choose another data folder."));
}

// Moves an application database that could not be used out of the way, so
// that new configuration files can be made in its place; the file is kept,
// renamed, for support or for recovering its database list. Only a file that
// was checked and found damaged, or that is no configuration database at
// all, is moved, and only while no other copy of the program (of any
// account) uses it: a file in use, one of a newer version, or one this
// account may not read is left as it is. Answers the new path, "" when there
// was nothing to move or it was not moved.
QString keepAside(const QString& path, bool newerVersion)
{
    if (!QFileInfo::exists(path))
        return QString();
    QString notAlone;
    const std::unique_ptr<fw::sql::SharedUse> alone = fw::sql::SharedUse::alone(path, &notAlone);
    if (!alone) {
        showNotSetAside(path, notAlone);
        return QString();
    }
    const fw::sql::FileCheck check = fw::sql::checkDatabaseFile(path);
    using State = fw::sql::FileCheck::State;
    if (check.state == State::InUse) {
        showNotSetAside(path, fw::sql::kInUseSentence);
        return QString();
    }
    if (check.state == State::CannotOpen) {
        // Not opened, or not read whole (a read error of the disk): not
        // known to be damaged, so it stays.
        const QString denied = fw::accessProblem(path, fw::Need::ReadWrite);
        showNotSetAside(path, !denied.isEmpty()               ? denied
                                  : !check.failure.words.isEmpty() ? check.failure.words
                                                                   : QStringLiteral("It cannot be opened."));
        return QString();
    }
    if (check.state == State::Sound && newerVersion) {
        showNotSetAside(path, QStringLiteral("It was made by a newer version of Fennowick 1095, which still uses it."));
        return QString();
    }
    const QString kind = check.state == State::Damaged ? QStringLiteral(".damaged-") : QStringLiteral(".unusable-");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + kind + stamp;
    for (int k = 2; QFileInfo::exists(aside); ++k)
        aside = path + kind + stamp + QLatin1Char('-') + QString::number(k);
    if (!fw::fileAccess().rename(path, aside)) {
        // Left in place it would be found again and the question would return.
        showError(QStringLiteral("Unable to set aside the Configuration Database."),
                  QStringLiteral("The configuration database that could not be used could not be renamed:\n\n    ")
                      + path + QStringLiteral("\n\n") + GrantAccess + configDir.AccessWords());
        return QString();
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    qCInfo(fwLog).noquote() << "unusable configuration database kept as" << QFileInfo(aside).fileName();
    return aside;
}

// A copy through SQLite (the prior year's program may have the file open)
// that lands whole or not at all; its failure says why.
fw::Failure copyWhole(const QString& from, const QString& to)
{
    const fw::sql::FileCopy copy = fw::sql::copyDatabaseFile(from, to);
    if (copy.copied())
        return {};
    return copy.failure.failed()
        ? copy.failure
        : fw::Failure::of(fw::Failure::Reason::Other,
                          QStringLiteral("The file \"%1\" could not be copied.").arg(QDir::toNativeSeparators(from)),
                          from);
}
} // namespace

std::function<void()>& fwStartup::showMainWindow()
{
    static std::function<void()> fn;
    return fn;
}

std::function<int(int, char**)>& fwStartup::runEventLoop()
{
    static std::function<int(int, char**)> fn;
    return fn;
}

void fwStartup::resetHooks()
{
    showMainWindow() = nullptr;
    runEventLoop() = nullptr;
    g_standIn.reset();
    g_configUse.reset();
}

int fwStartup::exitStatus() { return g_exitStatus; }

FennowickDir fwStartup::GetConfigDir()
{
    FennowickDir d;
    d.SetBaseDir(configDir.GetBaseDir());
    d.SetYear(configDir.GetYear());
    return d;
}

QString fwStartup::GetAppDbPath(const FennowickDir* directory)
{
    const FennowickDir& d = directory ? *directory : configDir;
    QString path = d.GetDir();
    if (d.GetYear() > 2012)
        path += QStringLiteral("__Configuration");
    return path + QStringLiteral("/Fennowick_1095_") + QString::number(d.GetYear()) + QStringLiteral(".db");
}

bool fwStartup::GetPriorConfigDir(FennowickDir& directory)
{
    if (Prefs) {
        for (int year = PriorYear; year >= 2013; --year) {
            const QString recorded = Prefs->selectAppDetails(ProductKey, year);
            if (!recorded.isEmpty()) {
                directory.SetBaseDir(recorded);
                directory.SetYear(year);
                return true;
            }
        }
    }
    for (int year = PriorYear; year >= 2011; --year) {
        FennowickDir relative;
        relative.SetYear(year);
        const QString path = configDir.GetBaseDir() + GetAppDbPath(&relative);
        if (fw::fileAccess().exists(path)) {
            directory.SetBaseDir(path);
            directory.SetYear(year);
            return true;
        }
    }
    return false;
}

bool fwStartup::InitConfigInfo()
{
    g_exitStatus = 0;
    g_configUse.reset();
    const QString recorded = Prefs ? Prefs->selectAppDetails(ProductKey, ThisYear) : QString();
    QString base = recorded.isEmpty() ? fw::Folders::documents() + QStringLiteral("/") : recorded;
    const qsizetype at = base.indexOf(QStringLiteral("/Fennowick"));
    if (at >= 0) {
        base.truncate(at);
        if (!base.isEmpty())
            base += QLatin1Char('/');
    }

    configDir.SetBaseDir(base);
    configDir.SetYear(ThisYear);
    FennowickDir prior;
    prior.SetBaseDir(base);
    prior.SetYear(ThisYear);

    const bool havePrior = GetPriorConfigDir(prior);
    if (havePrior && recorded.isEmpty())
        base = prior.GetBaseDir();
    bool needSetup = recorded.isEmpty() && !havePrior;

    for (;;) {
        while (needSetup) {
            Configuration_Setup setup;
            setup.SetFennowickDir(&configDir);
            const int code = setup.runModal();
            if (code == Configuration_Setup::ExitRequested) {
                g_exitStatus = 1;
                return false;
            }
            if (code == Configuration_Setup::Accepted) {
                base = setup.getFennowickDir();
                needSetup = false;
            } else if (code == Configuration_Setup::Refused) {
                configDir.setDir(setup.getFennowickDir());
                showFolderRefused(setup.getFennowickDir());
            }
        }

        configDir.SetBaseDir(base);
        bool appDbFailed = false;
        if (configDir.Init()) {
            if (InitAppDatabase(havePrior ? &prior : nullptr)) {
                // Recorded already on every start but the first: rewriting the
                // same row would cost a commit before the window shows.
                if (Prefs && Prefs->selectAppDetails(ProductKey, ThisYear) != configDir.GetDir()
                    && !Prefs->InsertAppDetails(ProductKey, ThisYear, configDir.GetDir()))
                    showFolderNotRecorded(configDir.GetDir(), Prefs->writeFailure());
                return true;
            }
            appDbFailed = true;
        } else {
            showTreeFailed();
        }

        if (!askCreateNewConfiguration())
            return false;
        // Without this the same unusable file would be found again wherever
        // the user points the set-up window, and the question would return.
        // Another account's file is never moved: that account still uses it.
        if (appDbFailed && !g_configNotAccessible) {
            bool newerVersion = false;
            if (AppDatabase* app = startupAppDatabase()) {
                newerVersion = app->newerVersion();
                app->Close();
            }
            keepAside(GetAppDbPath(), newerVersion);
        }
        needSetup = true;
    }
}

bool fwStartup::InitAppDatabase(const FennowickDir* priorYear)
{
    AppDatabase* app = startupAppDatabase();
    if (!app)
        return false;
    fw::FileAccess& fs = fw::fileAccess();
    const QString path = GetAppDbPath();
    QDir::setCurrent(configDir.GetDir());
    const bool existed = fs.exists(path);
    g_configNotAccessible = false;

    if (existed) {
        if (const QString denied = fw::accessProblem(path, fw::Need::ReadWrite); !denied.isEmpty()) {
            g_configNotAccessible = true;
            showAppDatabaseNotAccessible(fw::Failure::of(fw::Failure::Reason::NoAccess, denied, path));
            return false;
        }
    }
    // A pipe or link at its journal's name, or anything where a write-ahead
    // log would be, is told as it is, never waited on or played in, and the
    // file is not set aside for it: it is not damaged.
    fw::sql::playAnyJournalOf(path);
    if (const fw::Failure odd = fw::sql::strangerBeside(path); odd.failed()) {
        g_configNotAccessible = true;
        showAppDatabaseNotAccessible(odd);
        return false;
    }
    if (existed && !fs.isReadable(path)) {
        g_configNotAccessible = true;
        showAppDatabaseUnreadable();
        return false;
    }

    // Why last year's list of company files was not copied in ("" when it
    // was, or when there is none).
    fw::Failure notCopied;
    QString priorPath;
    if (!existed && priorYear) {
        priorPath = GetAppDbPath(priorYear);
        if (fs.exists(priorPath) && fwDatabaseHelpers::CanAccessFile(priorPath, false, QString(), QString())) {
            AppDatabase old;
            old.Init(priorPath, false);
            // Closed for the copy so that the file on disk is complete.
            old.Close();
            notCopied = copyWhole(priorPath, path);
            if (notCopied.failed())
                qCWarning(fwLog).noquote() << "last year's configuration database not copied:" << notCopied.words;
            if (old.fileOpen(false))
                old.SetPriorYear(true);
            old.Close();
        } else if (fs.exists(priorPath)) {
            notCopied = fwDatabaseHelpers::AccessProblem(priorPath);
            if (!notCopied.failed())
                notCopied = fw::Failure::of(fw::Failure::Reason::NoAccess,
                                            QStringLiteral("You may not read and write the file \"%1\".")
                                                .arg(QDir::toNativeSeparators(priorPath)),
                                            priorPath);
        }
    }

    if (!app->Init(path, false))
        return false;
    g_configUse = fw::sql::SharedUse::share(path);

    if (!existed) {
        databaseInfo none;
        none.Nullify();
        const bool prepared = app->SetYear(ThisYear) && app->PurgeDatabaseList(ThisYear, false)
            && app->SetRecentDatabaseInfo(none) && app->PurgePriorYearList();
        if (!prepared) {
            // Dropped, so that the next attempt starts the year afresh rather
            // than taking a half-prepared copy for this year's own file.
            app->Close();
            QFile::remove(path);
            showNewYearNotWritten(path);
            return false;
        }
    }
    // The Start New Year list is read again at every start; a read that
    // fails is told on the year's first, where the list starts empty, and
    // in the Start New Year window, where it is shown.
    fw::Failure unread;
    LoadPriorYearDatabaseList(&unread);
    if (notCopied.failed())
        showPriorYearListNotCopied(priorPath, notCopied, unread);
    else if (!existed && unread.failed())
        tellPriorYearListUnread(unread);
    return true;
}

void fwStartup::tellPriorYearListUnread(const fw::Failure& unread)
{
    // Access, room and the temporary folder have advice that fits; a file
    // found damaged or in the way has its cause in the words, and the
    // generic advice would send the user to open or write it.
    fw::Failure told = unread;
    if (told.remedy == fw::Failure::Remedy::ByReason
        && (told.reason == fw::Failure::Reason::Damaged || told.reason == fw::Failure::Reason::Other))
        told.remedy = fw::Failure::Remedy::None;
    showError(QStringLiteral("Last year's company files are not listed for Start New Year."),
              fw::failureMessage(told,
                                 QStringLiteral("Fennowick 1095 could not read last year's list of company files:"
                                                "\n\n    ")
                                     + unread.path)
                  + QStringLiteral("\n\nYour company files themselves are untouched. The list is read again when "
                                   "the Start New Year window is opened; you can also add last year's files there "
                                   "with 'Add Database to List'."));
}

int fwStartup::LoadPriorYearDatabaseList(fw::Failure* unread)
{
    if (unread)
        *unread = {};
    AppDatabase* app = startupAppDatabase();
    if (!app || !app->IsReady())
        return -1;
    FennowickDir prior = GetConfigDir();
    if (!GetPriorConfigDir(prior))
        return 0;

    // The prior year's own file is never opened here: its catalogue is read
    // from a private scratch copy.
    QList<databaseInfo> entries;
    const QString priorPath = GetAppDbPath(&prior);
    fw::FileAccess& fs = fw::fileAccess();
    fw::Failure failed;
    if (fs.exists(priorPath) && !fs.isReadable(priorPath)) {
        const QString denied = fw::accessProblem(priorPath, fw::Need::Read);
        failed = fw::Failure::of(fw::Failure::Reason::NoAccess,
                                 denied.isEmpty() ? QStringLiteral("You may not read the file \"%1\".")
                                                        .arg(QDir::toNativeSeparators(priorPath))
                                                  : denied,
                                 priorPath);
    } else if (fs.exists(priorPath)) {
        QTemporaryDir scratch(fw::scratchTemplate());
        const QString copy = scratch.filePath(QStringLiteral("temporaryRestoreDatabase.db"));
        if (!scratch.isValid()) {
            failed = fw::Failure::of(fw::Failure::Reason::Other,
                                     QStringLiteral("A private folder to read it in could not be made (%1).")
                                         .arg(scratch.errorString()),
                                     priorPath, fw::Failure::Remedy::TemporaryFolder);
        } else if (failed = copyWhole(priorPath, copy); !failed.failed()) {
            AppDatabase old;
            if (old.Init(copy, false))
                entries = old.SelectDatabaseList();
            else
                failed = fw::Failure::of(fw::Failure::Reason::Damaged, old.lastInitError(), priorPath);
            old.Close();
        }
    }
    if (failed.failed()) {
        // The words name the prior year's file, not the private copy.
        failed.path = priorPath;
        qCWarning(fwLog).noquote() << "last year's list of company files not read:" << failed.words;
        if (unread)
            *unread = failed;
        else
            tellPriorYearListUnread(failed);
    }

    const bool underscores = fwDatabaseHelpers::UseUnderscoresInDatabasePath();
    for (databaseInfo entry : entries) {
        if (entry.testfile() == 1 || entry.year() != PriorYear)
            continue;
        // Start New Year makes the file under the database's own name in
        // this year's folder, which is the one beside the prior year's in
        // the usual tree.
        FennowickDir next;
        next.SetBaseDir(entry.path());
        next.SetYear(ThisYear);
        const QString file = entry.newYearFileName(underscores);
        if (fs.exists(next.GetDir() + file) || fs.exists(configDir.GetDir() + file))
            entry.setImported(true);
        app->InsertPriorYearInfo(entry);
        // Listed before the year was started: marked now.
        if (entry.imported())
            app->SetPriorYearImported(entry.path(), true);
    }
    return int(entries.size());
}

void fwStartup::InitGlobals()
{
    ControlledTempDir = GetConfigDir().GetConfigDir();
}

int fwStartup::OpenCommandFrame(int argc, char** argv)
{
    if (showMainWindow()) {
        showMainWindow()();
    } else {
        // Stand-in until the dashboard takes over as the main window.
        g_standIn = std::make_unique<QMainWindow>();
        g_standIn->setObjectName(QStringLiteral("MainWindow"));
        g_standIn->setWindowTitle(fw::InstallSettings::current().appTitle);
        auto* label = new QLabel(fw::InstallSettings::current().appTitle, g_standIn.get());
        label->setAlignment(Qt::AlignCenter);
        g_standIn->setCentralWidget(label);
        g_standIn->resize(900, 600);
        g_standIn->show();
    }
    if (runEventLoop())
        return runEventLoop()(argc, argv);
    return QApplication::exec();
}

int fwStartup::main(int argc, char** argv)
{
    g_exitStatus = 0;
    // The process holds taxpayer numbers: no core file, and nothing a run
    // that crashed or was killed left in temporary files stays.
    fw::switchOffCoreDumps();
    // Another account's folder under the shared temporary name is not
    // used: the run keeps a private one, and the user learns why.
    const QString refusedTemporary = fw::temporaryFolderRefusal();
    fw::sweepLeftovers();
    if (!refusedTemporary.isEmpty())
        showError(QStringLiteral("The temporary folder belongs to another account."), refusedTemporary);
    // The fonts every printed page and window print use, before any is made.
    const QString fontProblem = fw::fonts::registerProgramFonts();
    if (!fontProblem.isEmpty())
        showError(QStringLiteral("The program's fonts could not be loaded."), fontProblem);
    configDir = FennowickDir();
    setStartupPrefs(std::make_unique<Preferences>());

    const QString prefsFile = Preferences::defaultLocation();
    QDir().mkpath(QFileInfo(prefsFile).absolutePath());
    if (!Prefs->init(prefsFile, true)) {
        // A preferences file without a valid version cannot be trusted with
        // the data directory; nothing can start without it.
        showError(Prefs->lastError(),
                  QStringLiteral("To resolve this issue, remove or repair the preferences database:\n\n    ")
                      + prefsFile);
        return 1;
    }
    if (Prefs->legacyImportDue()) {
        // A large legacy file shows its progress instead of a frozen start.
        fw::JobProgress progress;
        progress.setLabel(QStringLiteral("Taking over the preferences of earlier years..."));
        // On a connection of the job's own: the window's connection belongs
        // to the window's thread.
        const fw::JobOutcome job =
            fw::runJob(QStringLiteral("Fennowick 1095"), progress, fw::JobFile::preferences(prefsFile),
                       [&](fw::JobContext& context) {
                           context.fail(context.preferences().CopySystemValues(context.progress()));
                       });
        // Told here, on the window's thread, from the job's outcome.
        fw::tellFailure(job, QStringLiteral("The preferences of earlier years were not taken over."),
                        job.state == fw::JobOutcome::State::NotOpened
                            ? QStringLiteral("The preferences of earlier years were not taken over; they are taken "
                                             "over at the next start.")
                            : QString());
    }
    Prefs->selectPreferences();
    const bool firstRunOfYear = Prefs->selectAppYear(ProductKey, ThisYear);
    FirstRunOfTheYear = firstRunOfYear;

    if (firstRunOfYear) {
        WelcomeDialog welcome;
        welcome.runModal();
    }

    configDir = FennowickDir();
    setStartupAppDatabase(std::make_unique<AppDatabase>());

    if (!InitConfigInfo())
        return g_exitStatus;
    InitGlobals();
    return OpenCommandFrame(argc, argv);
}
