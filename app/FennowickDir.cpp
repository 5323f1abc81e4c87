#include "app/FennowickDir.h"

#include "app/FileAccess.h"
#include "storage/company/fwDatabase.h"

namespace {
const QString MakerWord = QStringLiteral("Fennowick");
}

void FennowickDir::SetBaseDir(const QString& folder)
{
    m_dir = folder.isEmpty() ? QStringLiteral("/") : folder;
    const qsizetype at = m_dir.indexOf(QLatin1Char('/') + MakerWord + QLatin1Char('/'));
    if (at >= 0) {
        m_dir.truncate(at + 1);
        return;
    }
    // Every folder of the tree is joined onto the base as text; without the
    // separator the maker folder would be glued onto the folder's name.
    if (!m_dir.endsWith(QLatin1Char('/')) && !m_dir.contains(MakerWord))
        m_dir += QLatin1Char('/');
}

QString FennowickDir::GetFennowickDir() const { return m_dir + MakerWord; }

QString FennowickDir::AccessWords() const
{
    if (fw::fileAccess().isDir(GetFennowickDir()))
        return QStringLiteral("the following directory and all of its sub-directories and files:\n\n    ")
            + GetFennowickDir();
    return QStringLiteral("the following directory:\n\n    ") + GetBaseDir();
}

QString FennowickDir::GetAppDir() const { return GetFennowickDir() + QStringLiteral("/") + fwYears::ProductKey; }

QString FennowickDir::GetDir() const
{
    if (m_dir.contains(MakerWord))
        return m_dir;
    return GetAppDir() + QStringLiteral("/") + QString::number(m_year) + QStringLiteral("/");
}

QString FennowickDir::GetConfigDir() const { return GetDir() + QStringLiteral("__Configuration"); }

QString FennowickDir::GetBackupsDir() const { return GetDir() + QStringLiteral("/_Backups"); }

QString FennowickDir::GetAutoBackupsDir() const
{
    // Path-component joining: exactly one separator, no trailing one.
    QString base = GetBackupsDir() + QStringLiteral("/");
    while (base.endsWith(QLatin1Char('/')) && base.size() > 1)
        base.chop(1);
    return base + QStringLiteral("/_Auto_Backups");
}

QString FennowickDir::GetReportsDir() const { return GetDir() + QStringLiteral("/_Reports"); }

QStringList FennowickDir::folders() const
{
    const QString maker = GetFennowickDir();
    // The tree is always this program's own year, whatever the object holds.
    const QString product = maker + QStringLiteral("/") + fwYears::ProductKey;
    const QString yearDir = product + QStringLiteral("/") + QString::number(fwYears::ThisYear);
    const QString backups = yearDir + QStringLiteral("/_Backups");
    return {maker,   product, yearDir, yearDir + QStringLiteral("/__Configuration"), backups,
            backups + QStringLiteral("/_Auto_Backups"), yearDir + QStringLiteral("/_Reports")};
}

bool FennowickDir::Init(Announce announce)
{
    if (m_dir.isEmpty())
        m_dir = QStringLiteral("/");
    fw::FileAccess& fs = fw::fileAccess();

    m_madeMaker = false;
    const QString maker = GetFennowickDir();
    bool madeMaker = false;
    if (fs.isDir(m_dir) && !fs.isDir(maker)) {
        if (!fs.makePath(maker))
            return false;
        madeMaker = true;
    }

    const QStringList chain = folders().mid(1);
    for (const QString& folder : chain) {
        if (!fs.makePath(folder))
            return false;
    }

    m_madeMaker = madeMaker;
    if (madeMaker && announce == Announce::Now)
        announceMadeFolder();
    return true;
}

void FennowickDir::announceMadeFolder() const
{
    fwDatabase::fwMessageBox(
        QStringLiteral("Created Fennowick Configuration Directory. Please Do Not Modify!"),
        QStringLiteral("To help manage your important information, Fennowick 1095 has created the following "
                       "directory:\n\n    ")
            + GetFennowickDir()
            + QStringLiteral("\n\nPlease do not move or modify this directory or its contents. Doing so may "
                             "result in the loss of important information."),
        4, QString(), 0x800, false);
}
