/*
 * Decides whether database files may be read, changed or created, explains refusals, and runs the
 * help box, the new-database window and the employer-name search. The access checks ask
 * fw::fileAccess() about the file and the folder that folderOf finds, and on a refusal ask the
 * platform layer for a more exact reason. CanAccessFile and CanCreateFile pass a path to each
 * other according to whether the file exists. AccessProblem hands its finding back as a Failure
 * instead of showing a box. CreateDatabaseBox needs a factory to have been set, or it returns an
 * empty entry.
 */
#include "app/fwDatabaseHelpers.h"

#include "app/AppDatabase.h"
#include "app/FileAccess.h"
#include "app/StartupGlobals.h"
#include "app/Teller.h"
#include "platform/Log.h"
#include "platform/SharedFolder.h"
#include "records/COMPANYLISTSTRUCT.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

namespace {
// Ends in the middle of a sentence: the callers go on with "directory and all of its contents" and
// the path.
const QString Remedy = QStringLiteral(
    "To resolve this issue, please have a system administrator provide you with Read & Write access for the "
    "following ");

void errorBox(const QString& headline, const QString& details)
{
    fwDatabase::fwMessageBox(headline, details, 4, QString(), 0x200, false);
}

// The blank line comes only with an explanation, so a box without one does not start with empty
// space.
QString lead(const QString& explanation)
{
    return explanation.isEmpty() ? QString() : explanation + QStringLiteral("\n\n");
}

// Whose file or folder it is, with what to do about it.
QString deniedText(const QString& whose, const QString& path)
{
    return fw::failureMessage(fw::Failure::of(fw::Failure::Reason::NoAccess, whose, path), QString());
}

bool readWrite(const QString& path)
{
    const fw::FileAccess& fs = fw::fileAccess();
    return fs.isReadable(path) && fs.isWritable(path);
}
} // namespace

// Works on the text alone and never looks at the disk. "/data/a.db" gives "/data", "/data/" loses
// its end slash first and gives "/", and "a.db" gives an empty string.
QString fwDatabaseHelpers::folderOf(const QString& path)
{
    QString p = path;
    // The size test keeps "/" itself from being chopped down to nothing.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

bool fwDatabaseHelpers::CanAccessFile(const QString& path, bool report, const QString& headline,
                                      const QString& explanation)
{
    // A file that is not there yet is judged by its folder. CanCreateFile hands back only paths
    // that exist, so the two do not call each other in circles while the file's presence stays the
    // same.
    if (!fw::fileAccess().exists(path))
        return CanCreateFile(path, report, headline, explanation);
    // SQLite writes its journal beside the file, so a file in a folder that
    // cannot be written cannot be changed either.
    const bool ok = readWrite(path) && readWrite(folderOf(path));
    // The box needs both the report flag and a headline; without either the refusal is told by the
    // return value alone.
    if (!ok && report && !headline.isEmpty()) {
        // Whose file it is and what this account may not do, where the
        // system can say.
        const QString whose = fw::accessProblem(path, fw::Need::ReadWrite);
        // With no exact reason from the system, the general advice names both folder and file,
        // since lacking rights to either one causes the refusal.
        errorBox(headline, lead(explanation)
                     + (whose.isEmpty() ? Remedy + QStringLiteral("directory and all of its contents:\n\n    ")
                                              + folderOf(path) + QStringLiteral("\n\nand the following file:\n\n    ")
                                              + path
                                        : deniedText(whose, path)));
    }
    return ok;
}

bool fwDatabaseHelpers::CanReadFile(const QString& path, bool report, const QString& headline,
                                    const QString& explanation)
{
    const fw::FileAccess& fs = fw::fileAccess();
    // A file behind a folder this account may not enter is named by it.
    const QString whose = fw::accessProblem(path, fw::Need::Read);
    // A missing file counts as readable here unless the system names an obstacle on the way to it,
    // so true does not mean that the file exists.
    if (whose.isEmpty() && (!fs.exists(path) || fs.isReadable(path)))
        return true;
    if (report && !headline.isEmpty()) {
        errorBox(headline, lead(explanation)
                     + (whose.isEmpty() ? QStringLiteral("You may not read the file:\n\n    ") + path
                                              + QStringLiteral("\n\nAsk a system administrator for access to it.")
                                        : deniedText(whose, path)));
    }
    return false;
}

fw::Failure fwDatabaseHelpers::AccessProblem(const QString& path)
{
    using R = fw::Failure::Reason;
    const fw::FileAccess& fs = fw::fileAccess();
    const QString folder = folderOf(path);
    // The system's own explanation comes first because it is the most exact. When it has none, the
    // tests below go from file to folder and the first that fails gives the reason.
    if (!readWrite(path) || !readWrite(folder)) {
        const QString whose = fw::accessProblem(path, fw::Need::ReadWrite);
        if (!whose.isEmpty())
            return fw::Failure::of(R::NoAccess, whose, path).leftUnchanged();
    }
    if (!fs.isReadable(path))
        return fw::Failure::of(R::NoAccess, QStringLiteral("You may not read the file \"%1\".").arg(path), path);
    // Reached only when the file can be read, so the reason is ReadOnly and not NoAccess.
    if (!fs.isWritable(path))
        return fw::Failure::of(R::ReadOnly,
                               QStringLiteral("The file \"%1\" is read-only for you, and Fennowick 1095 writes in the "
                                              "database it works in.")
                                   .arg(path),
                               path)
            .leftUnchanged();
    // SQLite writes its journal beside the file, and the program notes there
    // which copy works in it.
    if (!readWrite(folder))
        return fw::Failure::of(R::ReadOnly,
                               QStringLiteral("The folder \"%1\" is read-only for you, and Fennowick 1095 must write "
                                              "beside the database it works in.")
                                   .arg(folder),
                               folder)
            .leftUnchanged();
    // An empty Failure means that no problem was found.
    return {};
}

bool fwDatabaseHelpers::CanCreateFile(const QString& path, bool report, const QString& headline,
                                      const QString& explanation)
{
    const fw::FileAccess& fs = fw::fileAccess();
    if (fs.exists(path))
        return CanAccessFile(path, report, headline, explanation);
    const QString folder = folderOf(path);
    // A folder that does not exist yet is no refusal, so true does not promise that the folder is
    // there. An existing one must be both readable and writable.
    const bool ok = !fs.exists(folder) || readWrite(folder);
    if (!ok && report && !headline.isEmpty()) {
        // Whose folder it is, where the system can say.
        const QString whose = fw::folderAccessProblem(folder);
        errorBox(headline, lead(explanation)
                     + (whose.isEmpty()
                            ? Remedy + QStringLiteral("directory and all of its contents:\n\n    ") + folder
                            : deniedText(whose, folder)));
    }
    return ok;
}

bool fwDatabaseHelpers::UseUnderscoresInDatabasePath()
{
    // Only the marker's presence counts; its content is not read.
    return fw::fileAccess().exists(ControlledTempDir + QStringLiteral("/") + UnderscoreMarkerName());
}

int fwDatabaseHelpers::ShowDatabaseHelp(const QString& leadText, const QString& title, const QString& caption)
{
    // The default replaces only an empty caption; the title is passed on as given.
    const QString shownCaption = caption.isEmpty() ? QStringLiteral("Important Database Information") : caption;
    return fwDatabase::fwMessageBox(shownCaption, lead(leadText) + DatabaseHelpText(), 4, title, 0x100, true);
}

QString fwDatabaseHelpers::DatabaseHelpText()
{
    return QStringLiteral(
        "FENNOWICK 1095 COMPANY DATABASES:\n\n"
        "A company database is a single, self-contained file that holds your company information: the employer, "
        "its employees and their 1095 forms, the transmitter information for electronic filing and the user "
        "accounts that may open it.\n\n"
        "You choose where each database is stored: on this computer's local drive, on an external drive or in a "
        "shared network folder. Never use one database from several users or computers at the same time; doing "
        "so may corrupt the database.\n\n"
        "Each database holds one company: the employer it was created for. Each further company gets a database "
        "of its own.\n\n"
        "FENNOWICK  DIRECTORY:\n\n"
        "Wherever a database is saved, a folder named 'Fennowick' is created beside it. It organises the "
        "database files by year, with sub-folders for backups and reports. Please do not move, rename or modify "
        "this folder or its contents outside of Fennowick 1095; doing so may result in the loss of important "
        "information.\n\n"
        " DATABASE MANAGER:\n\n"
        "The Database Manager lists every database that Fennowick 1095 knows about and lets you manage them:\n\n"
        "    'Add Database to List' adds a database file that is not yet listed, also one that was moved or "
        "renamed outside of Fennowick 1095: choose the file at its new place.\n\n"
        "    'Find Databases' searches a folder and its sub-folders for databases and lists the ones you pick.\n\n"
        "    'Rename Database' renames both the list entry and the database file.\n\n"
        "    'Move Database' moves a database into the 'Fennowick' folder of another location, creating that "
        "folder when it is missing.\n\n"
        "To start a new year for an existing database, close the Database Manager and select 'Import Prior "
        "Year' from the 'File' menu.");
}

// Returned by reference so that the window's maker can be stored here from elsewhere. As a local
// static it is built on the first call, so it can be set even while other static objects are being
// initialised.
fwDatabaseHelpers::CreateDatabaseFactory& fwDatabaseHelpers::createDatabaseFactory()
{
    static CreateDatabaseFactory factory;
    return factory;
}

databaseInfo fwDatabaseHelpers::CreateDatabaseBox()
{
    std::unique_ptr<CreateDatabaseWindow> window;
    if (createDatabaseFactory())
        window = createDatabaseFactory()();
    if (!window)
        return databaseInfo();
    int code = 0;
    // Code 2 runs the same window again, so whatever the object holds is kept between rounds. Any
    // other code ends the loop.
    do {
        code = window->runModal();
    } while (code == 2);
    // Only 1234 hands over the window's entry. Otherwise the caller gets a default one, for which
    // IsNull() is true, just as when no window could be made.
    return code == 1234 ? window->GetDatabaseInfo() : databaseInfo();
}

bool fwDatabaseHelpers::CompanyNameInUse(AppDatabase& appDatabase, const QString& name, QString& databaseName)
{
    // Leaves databaseName as it was, unlike a finished search without a match, which empties it.
    if (!appDatabase.IsReady())
        return false;
    const QList<databaseInfo> entries = appDatabase.SelectDatabaseList_nontestfiledbs();
    for (const databaseInfo& entry : entries) {
        // Listed files that are gone are passed over before any attempt to open them.
        if (!fw::fileAccess().exists(entry.path()))
            continue;
        QList<COMPANYLISTSTRUCT> list;
        // Stays at -1 when Init fails, so an unreadable file is told apart from one with no
        // companies, whose count would be 0.
        int count = -1;
        {
            // Read as it is, whatever its version: the search never brings a
            // file the user did not open up to date, nor tells about one.
            CompanyDatabase db;
            if (db.Init(entry.path(), false, false, false, entry.name()))
                count = db.GetCompanyList(list, false);
            db.Close();
        }
        if (count < 0) {
            qCInfo(fwLog) << "employer-name search skipped an unreadable database";
            continue;
        }
        for (const COMPANYLISTSTRUCT& company : list) {
            // The match is exact, including upper and lower case: "Acme" does not find "ACME". The
            // first hit in list order ends the search, so later databases with the same employer
            // are not reported.
            if (company.companyName() == name) {
                databaseName = entry.name();
                return true;
            }
        }
    }
    databaseName = QString();
    return false;
}

bool fwDatabaseHelpers::CompanyNameInUse(const QString& name, QString& databaseName)
{
    AppDatabase* app = startupAppDatabase();
    // Without an application database the answer is false and databaseName is not touched.
    return app && CompanyNameInUse(*app, name, databaseName);
}

