#include "app/AppDatabase.h"
#include "platform/Failure.h"
#include "app/PatchArchive.h"
#include "app/SharedState.h"
#include "app/Teller.h"
#include "app/StartupGlobals.h"
#include "app/UpdateCheck.h"
#include "app/UrlDownload.h"
#include "app/fwDatabaseHelpers.h"
#include "platform/Folders.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ScratchArea.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCannotInstall = QStringLiteral("Unable to install patch.");

// The file the patch closed, by its own path: the account's last-used entry
// may name another file.
void reopenDatabase(fw::CompanySession* session, const std::optional<databaseInfo>& wasOpen)
{
    if (session && wasOpen)
        session->openAt(*wasOpen);
}

void downloadFailed(const fw::Failure& why = {})
{
    // A file the disk refused is about the archive and says so (file,
    // folder, reason); otherwise the connection is the cause.
    if (why.failed() && !why.path.isEmpty()) {
        fwDatabase::fwMessageBox(QStringLiteral("Unable to save the patch installer."),
                                 fw::failureMessage(why, QString()), 4, QString(), 0x200, false);
        return;
    }
    fw::Failure network = why;
    network.reason = fw::Failure::Reason::Other;
    network.remedy = fw::Failure::Remedy::CheckConnection;
    fwDatabase::fwMessageBox(QStringLiteral("Unable to download patch."), fw::failureMessage(network, QString()), 4,
                             QString(), 0x200, false);
}

void notVerified()
{
    fwDatabase::fwMessageBox(
        kCannotInstall,
        QStringLiteral("The downloaded patch could not be verified as a genuine Fennowick 1095 patch, so it was not "
                       "installed.\n\nTo resolve this issue, please try again in a few minutes, or download the "
                       "patch directly from ")
            + fw::InstallSettings::current().downloadPage + QStringLiteral("."),
        4, QString(), 0x200, false);
}

void damaged()
{
    fwDatabase::fwMessageBox(
        kCannotInstall,
        QStringLiteral("The downloaded patch is damaged and was not installed.\n\nTo resolve this issue, please try "
                       "again in a few minutes, or download the patch directly from ")
            + fw::InstallSettings::current().downloadPage + QStringLiteral("."),
        4, QString(), 0x200, false);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

bool Vers::DoAutoPatch(const VersionInfo& info)
{
    AppDatabase* app = startupAppDatabase();
    if (!app || !app->IsReady())
        return false;
    // The session's file is let go of first, through its one close: its
    // dialogs, then its editors asked; one kept open keeps the file and
    // downloads nothing.
    const std::optional<databaseInfo> wasOpen = m_session ? m_session->openEntry() : std::nullopt;
    if (m_session && !m_session->requestClose())
        return false;

    const QString desktop = fw::Folders::desktop();
    const QString archiveName = fw::patch::archiveName(info.patchFileName());
    const QString installerName = fw::patch::installerName(info.patchFileName());
    const QUrl archiveUrl = PatchArchiveUrl(info.patchURL());
    if (archiveName.isEmpty() || installerName.isEmpty() || !archiveUrl.isValid()) {
        qCWarning(fwLog) << "patch name or address refused";
        downloadFailed();
        reopenDatabase(m_session, wasOpen);
        return false;
    }
    const QString archivePath = desktop + QStringLiteral("/") + archiveName;
    QFile::remove(archivePath);

    while (!fwDatabaseHelpers::CanCreateFile(archivePath, false, QString(), QString())) {
        const int answer = fwDatabase::fwMessageBox(
            QStringLiteral("Unable to save the patch installer."),
            QStringLiteral("Fennowick Payroll was unable to save the patch installer to the default/selected "
                           "location. To resolve this issue, please click 'OK', then choose a location with Read & "
                           "Write privileges to save the patch installer."),
            20, QString(), 0x200, false);
        if (answer != 2 || archivePath.isEmpty())
            return false;
    }

    data download;
    if (!download.DownloadFile(archiveUrl.toString(), archivePath) || !QFileInfo::exists(archivePath)) {
        downloadFailed(download.failure());
        QFile::remove(archivePath);
        reopenDatabase(m_session, wasOpen);
        return false;
    }

    if (!fwDatabaseHelpers::CanAccessFile(archivePath, true, kCannotInstall,
                                          QStringLiteral("Unable to access the patch installer."))) {
        QFile::remove(archivePath);
        reopenDatabase(m_session, wasOpen);
        return false;
    }

    // Nothing downloaded is unpacked or opened unless the maker signed it,
    // for the version offered and under the installer's name. The bytes
    // verified are the bytes unpacked.
    const QByteArray archiveBytes = readAll(archivePath);
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(info.thisYearMajor())
                                .arg(info.thisYearUpdate())
                                .arg(info.thisYearPatch());
    const fw::HttpReply sig =
        fw::platform().httpGet(PatchSignatureUrl(archiveUrl, archiveName), data::TimeoutMs);
    if (!sig.complete()
        || !fw::patch::verifySignature(fw::patch::signedStatement(archiveBytes, version, installerName), sig.body,
                                       fw::InstallSettings::current().updatePublicKey)) {
        qCWarning(fwLog) << "patch signature check failed; status" << sig.status;
        QFile::remove(archivePath);
        notVerified();
        reopenDatabase(m_session, wasOpen);
        return false;
    }

    fw::patch::Archive archive(archiveBytes);
    if (!archive.open() || archive.firstEntry().isEmpty()) {
        fwDatabase::fwMessageBox(
            kCannotInstall,
            QStringLiteral("Unable to unzip the patch installer.\n\nTo resolve this issue, please close Fennowick "
                           "1095 and double-click the following file to unzip it:\n\n    ")
                + archivePath
                + QStringLiteral("\n\nYou can then double-click the unzipped installer to manually install the "
                                 "downloaded patch."),
            4, QString(), 0x200, false);
        reopenDatabase(m_session, wasOpen);
        return false;
    }

    // A fresh folder of our own (owner-only), so no earlier file or link
    // can be in the way. It outlives the run once whole (the installer
    // starts after we quit); until then a crash leaves it to the next
    // start's sweep, and any failure removes it.
    const QString stem = archiveName.endsWith(QLatin1String(".zip")) ? archiveName.chopped(4) : archiveName;
    QString folderProblem;
    const QString unpackPath = fw::makeSideFolder(desktop + QStringLiteral("/") + stem + QLatin1Char('-'),
                                                  &folderProblem);
    struct Unpacked {
        QString path;
        bool keep = false;
        ~Unpacked()
        {
            if (path.isEmpty() || keep)
                return;
            QDir(path).removeRecursively();
            fw::forgetSideFolder(path);
        }
    } unpack{unpackPath};
    fw::Failure why;
    if (unpackPath.isEmpty() || !archive.unpackTo(unpackPath, &why)) {
        qCWarning(fwLog).noquote() << "patch not unpacked:" << why.words;
        // A disk that refused the files is told as it is (file, folder,
        // reason); only an archive that is wrong is "damaged".
        if (unpackPath.isEmpty())
            fwDatabase::fwMessageBox(kCannotInstall,
                                     QStringLiteral("Unable to unpack the patch installer: no folder could be made "
                                                    "in \"%1\" (%2). Nothing was installed.")
                                             .arg(QDir::toNativeSeparators(desktop), folderProblem)
                                         + QStringLiteral("\n\nTo resolve this issue, free some space on that disk "
                                                          "or make the folder writable, then try again."),
                                     4, QString(), 0x200, false);
        else if (why.reason == fw::Failure::Reason::Damaged)
            damaged();
        else
            fwDatabase::fwMessageBox(
                kCannotInstall,
                fw::failureMessage(why, QStringLiteral("Unable to unpack the patch installer. Nothing was installed.")),
                4, QString(), 0x200, false);
        reopenDatabase(m_session, wasOpen);
        return false;
    }
    // Only the named installer is ever opened, whatever comes first.
    const QString installerPath = QDir(unpackPath).filePath(installerName);
    if (!archive.entryNames().contains(installerName) || !QFileInfo(installerPath).isFile()) {
        qCWarning(fwLog) << "the archive holds no entry of the installer's name";
        damaged();
        reopenDatabase(m_session, wasOpen);
        return false;
    }
    unpack.keep = true;
    fw::forgetSideFolder(unpackPath);

    fwDatabase::fwMessageBox(QStringLiteral("Fennowick 1095 needs to close."),
                             QStringLiteral("Fennowick 1095 needs to close to finish installing the patch."), 4,
                             QString(), 0x800, false);
    // The desktop opener gets the path as one argument; no shell reads it.
    if (!fw::platform().openFile(installerPath)) {
        fwDatabase::fwMessageBox(kCannotInstall,
                                 QStringLiteral("Unable to start the patch installer.\n\nTo resolve this issue, "
                                                "please double-click the following file to install the patch:\n\n    ")
                                     + installerPath,
                                 4, QString(), 0x200, false);
        reopenDatabase(m_session, wasOpen);
        return false;
    }
    return true;
}
