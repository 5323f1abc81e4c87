#include "app/Preferences.h"

#include "app/FennowickDir.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/WholeFile.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QStringDecoder>
#include <tuple>

namespace {

struct PrefRow {
    const char* category;
    const char* name;
    const QString& (Preferences::*get)() const;
};

// Written in this order; read back by name (and category for colours).
const PrefRow prefRows[] = {
    {"General", "Open_Last_Database", &Preferences::openLastDatabase},
    {"General", "Font_Size", &Preferences::fontSize},
    {"General", "Frame_Positioning", &Preferences::framePositioning},
    {"General", "Remind_Backup", &Preferences::remindBackup},
    {"General", "Save_Command_Position_And_Size", &Preferences::saveCommandPosAndSize},
    {"General", "Save_Frame_Position", &Preferences::saveFramePosition},
    {"General", "Save_Frame_Size", &Preferences::saveFrameSize},
    {"Color_Cl", "Brightness", &Preferences::commandBrightness1},
    {"Color_Cl", "Hue", &Preferences::commandHue1},
    {"Color_Cl", "Saturation", &Preferences::commandSaturation1},
    {"Color_New", "Brightness", &Preferences::commandBrightness2},
    {"Color_New", "Hue", &Preferences::commandHue2},
    {"Color_New", "Saturation", &Preferences::commandSaturation2},
};

// More than any preferences file holds; a file past it is not read.
constexpr qint64 kLegacyFileLimit = qint64(256) * 1024 * 1024;

// A legacy file that could not be read: why, and what the start uses instead.
fw::Failure notTakenOver(fw::Failure read)
{
    read.words += QStringLiteral(
        " Nothing was taken over from it: the start goes on with the settings this program kept itself (its "
        "defaults, on a first start), and the data folders of earlier years that file lists are not known to it.");
    return read;
}

int leadingDigits(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QString Preferences::defaultLocation()
{
    return fw::Folders::configuration() + QStringLiteral("/Fennowick/Preferences.db");
}

QString Preferences::legacyFileLocation()
{
    return fw::Folders::configuration() + QStringLiteral("/Fennowick Preferences");
}

bool Preferences::init(const QString& location, bool)
{
    m_isReady = false;
    m_db.close();
    m_lastError.clear();
    m_madeFailure = {};
    m_location = location;

    QDir().mkpath(QFileInfo(location).absolutePath());
    // The account's copies write it under no claim: a journal a crash left
    // is any copy's.
    fw::sql::playAnyJournalOf(location);
    if (!m_db.open(location, fw::sql::Database::Mode::ReadWriteCreate)) {
        // Not fatal: every start then counts as the first run of the year.
        qCWarning(fwLog) << "preferences database not usable";
        m_isReady = true;
        return true;
    }
    const QVariant count =
        m_db.scalar(QStringLiteral("select count(*) from sqlite_master where name =?;"), {QStringLiteral("version")});
    if (count.toInt() == 0) {
        const fw::sql::FailureWatch watch(m_db);
        if (!update(true)) {
            qCWarning(fwLog) << "preferences database could not be created";
            // Every later write fails for want of its tables: this is why.
            m_madeFailure = fw::storage::failureOf(location, watch,
                                                   QStringLiteral("The preferences database could not be made."));
        }
    } else if (!update(false)) {
        m_lastError = QStringLiteral("Invalid database version.");
        m_db.close();
        return false;
    }
    m_isReady = true;
    return true;
}

fw::Failure Preferences::writeFailure() const
{
    if (m_madeFailure.failed())
        return m_madeFailure;
    if (!m_db.isOpen())
        return openFailure();
    return fw::storage::failureOf(m_location, m_db.lastFailure());
}

fw::Failure Preferences::openFailure() const
{
    if (!m_lastError.isEmpty())
        return fw::Failure::of(fw::Failure::Reason::Other, m_lastError, m_location);
    if (m_db.isOpen())
        return {};
    fw::Failure f = fw::sql::unreadableFile(m_location, m_db.openErrorCode());
    if (f.reason == fw::Failure::Reason::Damaged || f.reason == fw::Failure::Reason::Other)
        f.words = QStringLiteral("The preferences database could not be opened.");
    return f;
}

bool Preferences::initForJob(const QString& location)
{
    m_quiet = true;
    return init(location);
}

bool Preferences::update(bool create)
{
    if (create) {
        fw::sql::Transaction t(m_db);
        return t.ok() && m_db.exec(QStringLiteral("create table version (version INT);"))
            && m_db.exec(QStringLiteral("insert into version values (?);"), {0})
            && m_db.exec(QStringLiteral("create table App_Details (name TEXT, year INT, Config_path TEXT);"))
            && m_db.exec(QStringLiteral("create table Pref_val (Catgeory TEXT,name TEXT, val TEXT);"))
            && m_db.exec(QStringLiteral("update version set version = ?;"), {1}) && t.commit();
    }
    const QVariant v = m_db.scalar(QStringLiteral("select version from version;"));
    if (!v.isValid() || v.toInt() <= 0)
        return false;
    if (v.toInt() != 1 && !m_quiet)
        fwDatabase::NewMessageDialog(QStringLiteral(""), QStringLiteral("The database version does not match the code version."),
                                     4, QStringLiteral("Database Warning"), false, false);
    return true;
}

void Preferences::Close()
{
    m_db.close();
    m_isReady = false;
}

bool Preferences::InsertAppDetails(const QString& name, int year, const QString& path)
{
    fw::sql::Transaction t(m_db);
    if (!t.ok())
        return false;
    // Prepared once per connection: the legacy import writes thousands.
    fw::sql::CachedStatement count(m_db, QStringLiteral("select count(*) from App_Details where name=? and year = ?"));
    count->bind(1, name).bind(2, year);
    if (!count->next())
        return false;
    if (count->toInt(0) > 0) {
        fw::sql::CachedStatement del(m_db, QStringLiteral("delete from App_Details where name=? and year = ?;"));
        del->bind(1, name).bind(2, year);
        if (!del->exec())
            return false;
    }
    fw::sql::CachedStatement insert(m_db,
                                    QStringLiteral("Insert into App_details(name, Year, Config_Path) values(?, ?, ?);"));
    insert->bind(1, name).bind(2, year).bind(3, path);
    if (!insert->exec())
        return false;
    return t.commit();
}

QString Preferences::selectAppDetails(const QString& name, int year)
{
    m_App_name = name;
    m_App_year = year;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select Config_Path from App_Details where name = ? and year = ?;"));
    s.bind(1, name).bind(2, year);
    if (!s.next())
        return QStringLiteral("");
    m_App_Path = s.text(0);
    return m_App_Path;
}

bool Preferences::selectAppYear(const QString& name, int year)
{
    const QVariant count =
        m_db.scalar(QStringLiteral("select count(*) from App_Details where name = ? and year = ?;"), {name, year});
    return count.toInt() <= 0;
}

bool Preferences::InsertPreferences()
{
    fw::sql::Transaction t(m_db);
    if (!t.ok() || !m_db.exec(QStringLiteral("delete from Pref_val;")))
        return false;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("insert into Pref_val values(?,?,?);"));
    if (!s.isValid())
        return false;
    for (const PrefRow& row : prefRows) {
        s.reset();
        // A field without a value is stored as NULL.
        s.bind(1, QString::fromLatin1(row.category)).bind(2, QString::fromLatin1(row.name)).bind(3, (this->*row.get)());
        if (!s.exec())
            return false;
    }
    s = fw::sql::Statement();
    return t.commit();
}

bool Preferences::selectPreferences()
{
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from Pref_val"));
    const int valCol = s.columnIndex(QStringLiteral("val"));
    while (s.next()) {
        const QString name = s.text(QStringLiteral("name"));
        const QString category = s.text(QStringLiteral("Catgeory"));
        const QString val = s.isNull(valCol) ? QString() : s.text(valCol);
        if (name == QLatin1String("Open_Last_Database"))
            m_openLastDatabase = val;
        else if (name == QLatin1String("Font_Size"))
            m_fontSize = val;
        else if (name == QLatin1String("Frame_Positioning"))
            m_framePositioning = val;
        else if (name == QLatin1String("Remind_Backup"))
            m_remindBackup = val;
        else if (name == QLatin1String("Save_Command_Position_And_Size"))
            m_saveCommandPosAndSize = val;
        else if (name == QLatin1String("Save_Frame_Position"))
            m_saveFramePosition = val;
        else if (name == QLatin1String("Save_Frame_Size"))
            m_saveFrameSize = val;
        else if (category == QLatin1String("Color_Cl") || category == QLatin1String("Color_New")) {
            const bool first = category == QLatin1String("Color_Cl");
            if (name == QLatin1String("Brightness"))
                (first ? m_commandBrightness1 : m_commandBrightness2) = val;
            else if (name == QLatin1String("Hue"))
                (first ? m_commandHue1 : m_commandHue2) = val;
            else if (name == QLatin1String("Saturation"))
                (first ? m_commandSaturation1 : m_commandSaturation2) = val;
        }
    }
    return true;
}

void Preferences::copyValues(const Preferences& other)
{
    m_openLastDatabase = other.m_openLastDatabase;
    m_remindBackup = other.m_remindBackup;
    m_saveCommandPosAndSize = other.m_saveCommandPosAndSize;
    m_saveFrameSize = other.m_saveFrameSize;
    m_saveFramePosition = other.m_saveFramePosition;
    m_framePositioning = other.m_framePositioning;
    m_fontSize = other.m_fontSize;
}

void Preferences::defaultValues()
{
    const QString one = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    m_openLastCompany = m_attuAutoLoad = m_showCheckPrintWarning = m_showEmployerMatches = m_alternateRowColors = one;
    m_remindBackup = m_remindBackup1 = m_showPageSetup = m_promptMarkPrintedChecks = m_showCriticalNewsOnly = zero;
    m_hideOldNews = m_extraLineEndings = zero;
    m_fontSize = QStringLiteral("");
}

// ---- Legacy import ------------------------------------------------------

bool Preferences::legacyImportDue()
{
    return selectAppYear(fwYears::ProductKey, fwYears::ThisYear) && QFileInfo::exists(legacyFileLocation());
}

fw::Failure Preferences::CopySystemValues()
{
    fw::JobProgress progress;
    return CopySystemValues(progress);
}

fw::Failure Preferences::CopySystemValues(fw::JobProgress& progress)
{
    if (!selectAppYear(fwYears::ProductKey, fwYears::ThisYear))
        return {};
    const QString path = legacyFileLocation();
    QByteArray bytes;
    const fw::Failure read = fw::readWholeFile(path, kLegacyFileLimit, &bytes);
    if (read.reason == fw::Failure::Reason::Missing)
        return {};
    if (read) {
        qCWarning(fwLog) << "legacy preferences file not readable; skipped";
        return notTakenOver(read);
    }
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError() || text.contains(QChar(0))) {
        qCWarning(fwLog) << "legacy preferences file is damaged; skipped";
        return notTakenOver(fw::Failure::of(
            fw::Failure::Reason::Other,
            QStringLiteral("The file \"%1\" could not be read: it is not text.").arg(QDir::toNativeSeparators(path)),
            path));
    }
    // The file begins with a ten-character header before its entries.
    if (text.size() < 10) {
        qCInfo(fwLog) << "legacy preferences file is empty or too short; skipped";
        return {};
    }
    return importLegacyText(text, &progress);
}

fw::Failure Preferences::importLegacyText(const QString& text, fw::JobProgress* progress)
{
    struct Key {
        const char* key;
        int cut; // key plus its separator
    };
    enum { OpenLast, Remind, Cloud, CommandPos, FrameSize, FramePos, FramePositioning, Font, Hue, Saturation, Brightness };
    static const Key keys[] = {
        {"Open_Last_Database", 19}, {"Remind_Backup", 14}, {"Cloud_Backup", 13}, {"Save_Command_Position_And_Size", 31},
        {"Save_Frame_Size", 16},    {"Save_Frame_Position", 20}, {"Frame_Positioning", 18}, {"Font_Size", 10},
        {"Hue", 4},                 {"Saturation", 11},      {"Brightness", 11},
    };

    Preferences scratch;
    QString pendingKey = QStringLiteral("");
    QString pendingYear = QStringLiteral("");
    int colourSets = 0;

    // One unit: a file of many year sections is written in one go, not one
    // transaction per row.
    fw::sql::Transaction unit(m_db);
    const QStringList lines = text.mid(10).split(QLatin1Char('\n'));
    // The directory of each product and year, the last one the file gives:
    // what writing them row by row would leave, written once per year at
    // the end, so the import takes time in step with the file's size.
    QHash<QPair<QString, int>, qsizetype> yearAt;
    QList<std::tuple<QString, int, QString>> years;
    // Each year's row is looked up by product and year; older program
    // versions read and write the file unchanged with this index.
    if (!m_db.exec(QStringLiteral("create index if not exists App_DetailsNameYear on App_Details(name, year);")))
        qCWarning(fwLog) << "legacy preferences: year index not made";
    if (progress)
        progress->setTotal(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (progress && (i & 1023) == 0) {
            progress->setDone(i);
            if (progress->cancelled())
                return {}; // the unit rolls back
        }
        QString line = lines.at(i);
        // A file written with CR LF line ends.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line == QLatin1String("[Payroll/Preferences]")
            || line == QLatin1String("[Payroll/Preferences/Command_Color_Classic]"))
            continue;

        QString working = line;
        bool usable = true;
        for (int k = 0; k < int(std::size(keys)) && usable; ++k) {
            if (!working.contains(QLatin1String(keys[k].key)))
                continue;
            if (working.size() < keys[k].cut) {
                usable = false;
                break;
            }
            working = working.mid(keys[k].cut);
            switch (k) {
            case OpenLast: scratch.m_openLastDatabase = working; break;
            case Remind: scratch.m_remindBackup = working; break;
            case Cloud: scratch.m_remindBackup1 = working; break;
            case CommandPos: scratch.m_saveCommandPosAndSize = working; break;
            case FrameSize: scratch.m_saveFrameSize = working; break;
            case FramePos: scratch.m_saveFramePosition = working; break;
            case FramePositioning: scratch.m_framePositioning = working; break;
            case Font: scratch.m_fontSize = working; break;
            case Hue: (colourSets == 0 ? scratch.m_commandHue1 : scratch.m_commandHue2) = working; break;
            case Saturation: (colourSets == 0 ? scratch.m_commandSaturation1 : scratch.m_commandSaturation2) = working; break;
            case Brightness:
                (colourSets == 0 ? scratch.m_commandBrightness1 : scratch.m_commandBrightness2) = working;
                ++colourSets;
                break;
            }
        }

        if (usable && working.contains(QLatin1String("[1095/"))) {
            if (working.size() < 10) {
                usable = false;
            } else {
                pendingKey = fwYears::ProductKey;
                pendingYear = working.mid(6, 4);
            }
        }
        if (usable && working.contains(QLatin1String("Config_Directory"))) {
            if (working.size() < 17) {
                usable = false;
            } else {
                const QPair<QString, int> key(pendingKey, leadingDigits(pendingYear));
                const auto at = yearAt.constFind(key);
                if (at == yearAt.cend()) {
                    yearAt.insert(key, years.size());
                    years.append({key.first, key.second, working.mid(17)});
                } else {
                    std::get<2>(years[*at]) = working.mid(17);
                }
                pendingKey = QStringLiteral("");
                pendingYear = QStringLiteral("");
            }
        }
        if (!usable)
            qCInfo(fwLog) << "legacy preferences line" << i + 1 << "too short for its entry; skipped";

        if (i == lines.size() - 1) {
            copyValues(scratch);
            // A refused write keeps nothing of the file (the unit rolls
            // back): half a take-over would not be tried again.
            if (!InsertPreferences())
                return failedWrite(QStringLiteral("Its settings could not be written."));
        }
    }
    for (const auto& [name, year, path] : years) {
        if (!InsertAppDetails(name, year, path))
            return failedWrite(QStringLiteral("The data folder of %1 could not be recorded.").arg(year));
    }
    if (progress)
        progress->setDone(lines.size());
    if (!unit.ok() || !unit.commit())
        return failedWrite(QStringLiteral("The preferences database did not keep them."));
    // Kept: a Cancel from now on comes too late.
    if (progress)
        progress->setCommitted();
    return {};
}

fw::Failure Preferences::failedWrite(const QString& what) const
{
    qCWarning(fwLog) << "legacy preferences: import not written:" << what;
    // The statement's own failure (a full disk with its folder, a lock, a
    // read-only file) gives the reason.
    fw::Failure f = fw::storage::failureOf(m_db.path(), m_db.lastFailure());
    if (m_db.lastFailure().code == 0)
        f.reason = fw::Failure::Reason::Other;
    const QString why = m_db.lastFailure().code == 0 ? QString() : f.words + QLatin1Char(' ');
    f.words = QStringLiteral("The preferences of earlier years (%1) were not taken over into the preferences "
                             "database \"%2\". ")
                  .arg(legacyFileLocation(), QDir::toNativeSeparators(m_db.path()))
        + what + QLatin1Char(' ') + why
        + QStringLiteral("Nothing of them was kept; they are taken over at the next start.");
    f.path = m_db.path();
    return f;
}
