#include "app/AccountSettings.h"

#include "app/AppDatabase.h"
#include "app/Preferences.h"
#include "app/ScreenFit.h"
#include "app/StartupGlobals.h"
#include "app/Teller.h"
#include "platform/Log.h"
#include "storage/company/Integrity.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace fw {

namespace {

const QString kTable = QStringLiteral("Account_Values");
// Rows of the account as a whole have no configuration database.
const QString kAccountWide = QStringLiteral("");

const QString kRecentPath = QStringLiteral("Recent_Path");
const QString kRecentName = QStringLiteral("Recent_Name");
const QString kRecentYear = QStringLiteral("Recent_Year");
const QString kTakenOver = QStringLiteral("Taken_Over");

QString folderName(int kind) { return QStringLiteral("Folder_%1").arg(kind); }

// The table is made by the first write: the preferences database's own
// version stays 1, and an earlier version of the program, which knows only
// its three tables, reads that file as before.
bool makeTable(fw::sql::Database& db)
{
    return db.exec(QStringLiteral("create table if not exists Account_Values (scope TEXT NOT NULL, name TEXT NOT NULL, "
                                  "val TEXT, primary key (scope, name));"));
}

// A null QString when no row is kept.
QString readRow(fw::sql::Database& db, const QString& scope, const QString& name)
{
    if (!db.tableExists(kTable))
        return QString();
    fw::sql::Statement s = db.prepare(QStringLiteral("select val from Account_Values where scope = ? and name = ?;"));
    s.bind(1, scope).bind(2, name);
    if (!s.next())
        return QString();
    return s.isNull(0) ? QStringLiteral("") : s.text(0);
}

bool writeRow(fw::sql::Database& db, const QString& scope, const QString& name, const QString& value)
{
    return makeTable(db)
        && db.exec(QStringLiteral("insert into Account_Values (scope, name, val) values (?, ?, ?) "
                                  "on conflict (scope, name) do update set val = excluded.val;"),
                   {scope, name, value.isNull() ? QStringLiteral("") : value});
}

} // namespace

AccountSettings::AccountSettings(Preferences* prefs, AppDatabase* shared)
    : m_file(prefs), m_prefs(prefs && prefs->db().isOpen() ? prefs : nullptr), m_shared(shared)
{
    if (shared && !shared->filePath().isEmpty())
        m_scope = QDir::cleanPath(QFileInfo(shared->filePath()).absoluteFilePath());
}

bool AccountSettings::takeOverShared()
{
    if (m_scope.isEmpty())
        return true;
    // Without the configuration database there is nothing to take over yet.
    if (!m_shared || !m_shared->IsReady())
        return true;
    // A preferences database that could not be opened (a full home folder
    // when it was to be made) keeps nothing: the shared one still speaks.
    if (!m_prefs)
        return false;
    fw::sql::Database& db = m_prefs->db();
    if (!readRow(db, m_scope, kTakenOver).isNull())
        return true;
    const std::optional<databaseInfo> recent = m_shared->GetRecentDatabaseInfo();
    const QList<QPair<int, QString>> folders = m_shared->SelectFolderPaths();
    const bool takesRecent = recent && !recent->path().isEmpty();
    fw::sql::Transaction t(db);
    bool ok = t.ok() && makeTable(db);
    if (ok && takesRecent)
        ok = writeRow(db, m_scope, kRecentPath, recent->path()) && writeRow(db, m_scope, kRecentName, recent->name())
            && writeRow(db, m_scope, kRecentYear, QString::number(recent->year()));
    for (const auto& [kind, folder] : folders)
        ok = ok && writeRow(db, m_scope, folderName(kind), folder);
    ok = ok && writeRow(db, m_scope, kTakenOver, QStringLiteral("1"));
    if (!ok || !t.commit()) {
        // Nothing kept (a full home folder): the shared settings are read
        // as they stand meanwhile, and the next start takes them over again.
        qCWarning(fwLog) << "the account's settings could not take over the shared ones";
        return false;
    }
    // Kept here first, then no longer offered to the next account that
    // starts; the other account's file is never opened at its start.
    if (takesRecent)
        m_shared->ReleaseRecentDatabaseInfo(recent->path());
    return true;
}

std::optional<databaseInfo> AccountSettings::recentDatabase()
{
    if (m_scope.isEmpty())
        return std::nullopt;
    // Not taken over: the last database an earlier version kept for
    // everyone opens as it did, so a start with a full home folder does not
    // quietly open nothing; remembering the next one fails in words.
    if (!takeOverShared()) {
        std::optional<databaseInfo> shared = m_shared->GetRecentDatabaseInfo();
        if (shared && shared->path().isEmpty())
            shared.reset();
        return shared;
    }
    if (!m_prefs)
        return std::nullopt;
    fw::sql::Database& db = m_prefs->db();
    const QString path = readRow(db, m_scope, kRecentPath);
    if (path.isEmpty())
        return std::nullopt;
    databaseInfo e;
    e.setPath(path);
    e.setName(readRow(db, m_scope, kRecentName));
    e.setYear(readRow(db, m_scope, kRecentYear).toInt());
    e.setImported(false);
    return e;
}

Failure AccountSettings::notKept(const Failure& statement) const
{
    const QString file = QDir::toNativeSeparators(m_file->location());
    if (statement.failed()) {
        Failure f = statement;
        f.words = QStringLiteral("The preferences database \"%1\" could not be written. ").arg(file) + f.words;
        return f;
    }
    // Never opened: why it could not be is why nothing is kept.
    Failure f = m_file->openFailure();
    if (f.failed() && f.reason != Failure::Reason::Missing) {
        if (!f.words.contains(file))
            f.words = QStringLiteral("The preferences database \"%1\" could not be opened. ").arg(file) + f.words;
        return f;
    }
    // Not there after the start tried to make it: what stands in the way
    // of its folder, else the folder would not hold it.
    QFileInfo up(QFileInfo(m_file->location()).absolutePath());
    while (!up.exists() && !up.isRoot() && up.absolutePath() != up.absoluteFilePath())
        up.setFile(up.absolutePath());
    if (up.exists() && !up.isDir())
        return Failure::of(Failure::Reason::Other,
                           QStringLiteral("The preferences database \"%1\" could not be made: \"%2\" is a file, where "
                                          "its folder goes.")
                               .arg(file, QDir::toNativeSeparators(up.absoluteFilePath())),
                           up.absoluteFilePath(), Failure::Remedy::MoveAway);
    return Failure::of(Failure::Reason::Other,
                       QStringLiteral("The preferences database \"%1\" could not be made or opened.").arg(file),
                       m_file->location());
}

Failure AccountSettings::setRecentDatabase(const databaseInfo& entry)
{
    if (!m_file || m_scope.isEmpty())
        return {};
    if (!m_prefs)
        return notKept({});
    takeOverShared();
    fw::sql::Database& db = m_prefs->db();
    const fw::sql::FailureWatch watch(db);
    fw::sql::Transaction t(db);
    const bool ok = t.ok() && writeRow(db, m_scope, kRecentPath, entry.path())
        && writeRow(db, m_scope, kRecentName, entry.name())
        && writeRow(db, m_scope, kRecentYear, QString::number(entry.year()));
    if (ok && t.commit())
        return {};
    return notKept(fw::storage::failureOf(db.path(), watch, QStringLiteral("It did not keep the database's name.")));
}

Failure AccountSettings::forgetRecentDatabase()
{
    return setRecentDatabase(databaseInfo());
}

bool AccountSettings::loadFolderPath(int kind, QString& folder)
{
    if (m_scope.isEmpty())
        return false;
    if (!takeOverShared())
        return m_shared->LoadFolderPath(kind, folder);
    if (!m_prefs)
        return false;
    const QString kept = readRow(m_prefs->db(), m_scope, folderName(kind));
    if (kept.isNull())
        return false;
    folder = kept;
    return true;
}

Failure AccountSettings::saveFolderPath(int kind, const QString& folder)
{
    if (!m_file || m_scope.isEmpty())
        return {};
    if (!m_prefs)
        return notKept({});
    takeOverShared();
    fw::sql::Database& db = m_prefs->db();
    const fw::sql::FailureWatch watch(db);
    if (writeRow(db, m_scope, folderName(kind), folder))
        return {};
    return notKept(fw::storage::failureOf(db.path(), watch, QStringLiteral("It did not keep the folder.")));
}

QString AccountSettings::value(const QString& name)
{
    return m_prefs ? readRow(m_prefs->db(), kAccountWide, name) : QString();
}

bool AccountSettings::setValue(const QString& name, const QString& value)
{
    return m_prefs && writeRow(m_prefs->db(), kAccountWide, name, value);
}

AccountSettings accountSettings()
{
    return AccountSettings(Prefs, startupAppDatabase());
}

void tellNotRemembered(const Failure& failure, Remembered what)
{
    const int kind = int(what);
    if (!failure.failed()) {
        // Kept: a later failure of this kind is news again.
        if (Prefs)
            Prefs->setToldNotKept(kind, false);
        return;
    }
    if (Prefs && Prefs->toldNotKept(kind))
        return;
    if (Prefs)
        Prefs->setToldNotKept(kind, true);
    const bool database = what == Remembered::NextDatabase;
    // The command itself changed what it was asked to: only the note of it
    // for next time is missing, so "nothing was changed" is not said.
    Failure told = failure;
    told.unchanged = false;
    fw::tellFailure(told,
                    database ? QStringLiteral("Unable to remember the database.")
                             : QStringLiteral("Unable to remember the folder."),
                    (database ? QStringLiteral("Fennowick 1095 did what you asked, but it could not remember which "
                                               "database to open at the next start.")
                              : QStringLiteral("Fennowick 1095 did what you asked, but it could not remember the "
                                               "folder you chose, to offer it next time."))
                        + QStringLiteral(" This is told once, not at every command, until it can remember again."));
}

namespace {

QString placeName(const QString& name) { return QStringLiteral("Place_") + name; }

// What a kept size was made for: the room on the window's screen and the
// height of the program's font then ("1366x734|17").
QString placeContext(const QWidget* window)
{
    const QSize room = roomOnScreen(window);
    return QStringLiteral("%1x%2|%3").arg(room.width()).arg(room.height()).arg(window->fontMetrics().height());
}

} // namespace

bool placeWindow(QWidget* window, const QString& name, bool* keptHere)
{
    if (keptHere)
        *keptHere = false;
    if (!window)
        return false;
    // "x,y,width,height" of the window's content, ",max" when it was left
    // maximized, then "|" and the screen's room and font it was left at.
    const QString kept = accountSettings().value(placeName(name));
    const qsizetype bar = kept.indexOf(QLatin1Char('|'));
    const QStringList f = kept.left(bar).split(QLatin1Char(','));
    if (f.size() < 4)
        return false;
    bool ok[4] = {};
    const QRect r(f[0].toInt(&ok[0]), f[1].toInt(&ok[1]), f[2].toInt(&ok[2]), f[3].toInt(&ok[3]));
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || r.width() <= 0 || r.height() <= 0)
        return false;
    window->setGeometry(r);
    // Another screen, or a smaller one, since: whole on this one.
    fitOnScreen(window);
    if (f.size() > 4 && f[4] == QLatin1String("max"))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (keptHere)
        *keptHere = bar >= 0 && kept.mid(bar + 1) == placeContext(window);
    return true;
}

void placeOrFit(QWidget* window, const QString& name, const QSize& wanted)
{
    bool keptHere = false;
    if (!placeWindow(window, name, &keptHere)) {
        window->resize(wanted);
        fitOnScreen(window);
    } else if (!keptHere && !window->isMaximized()) {
        // Left on another screen or at another font: what the user made it
        // stays unless the window's words need more.
        fitOnScreen(window, wanted);
    }
}

void keepPlace(const QWidget* window, const QString& name)
{
    if (!window)
        return;
    const bool max = window->isMaximized();
    const QRect r = max ? window->normalGeometry() : window->geometry();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    accountSettings().setValue(placeName(name), QStringLiteral("%1,%2,%3,%4%5|%6")
                                                    .arg(r.x())
                                                    .arg(r.y())
                                                    .arg(r.width())
                                                    .arg(r.height())
                                                    .arg(max ? QStringLiteral(",max") : QString(), placeContext(window)));
}

} // namespace fw
