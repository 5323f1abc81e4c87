/*
 * Downloads a version database, compares what it says with this build's constants and offers what
 * is newer. Both ways in first clear a place for the file, then fetch it and meet in
 * CheckDownloadedVersion: LatestVersion waits for the download, while LatestVersionInBackground
 * leaves it to a worker and has the result read once the program is free. The download reports
 * through shared values that outlive the call which started it. True comes back only after
 * DoAutoPatch succeeded, and the caller must then end the program.
 */
#include "app/UpdateCheck.h"

#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "app/StartupGlobals.h"
#include "app/Teller.h"
#include "app/UrlDownload.h"
#include "app/VersionDatabase.h"
#include "app/fwDatabaseHelpers.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <memory>

namespace {

const QString kCannotCheck = QStringLiteral("Unable to check for updates.");

// Accepts https to any host, and plain http only when the host is this machine itself. QUrl keeps
// scheme and host in lower case, so exact comparison is enough.
bool webAddressAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const bool loopback = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
    return url.scheme() == QLatin1String("http") && loopback;
}

QUrl updateServerBase()
{
    QUrl base(fw::InstallSettings::current().updateServer);
    QString path = base.path();
    // Resolving a relative address drops whatever follows the base's last slash. With a base path
    // of /updates, forms1095/x.db would become /forms1095/x.db; with the slash added it becomes
    // /updates/forms1095/x.db.
    if (!path.endsWith(QLatin1Char('/')))
        base.setPath(path + QLatin1Char('/'));
    return base;
}

QString patchDetails()
{
    return QStringLiteral(
               "A free patch is available for Fennowick 1095 for 2025.\n\n"
               "Upgrading to the most recent version is recommended for all users.\n\n"
               "Do you want to download and install this patch now?\n\n\n"
               "Additional Details:\n\n"
               "    Fennowick 1095 will automatically download the most recent patch. The download may take several "
               "minutes, and you will not be able to use Fennowick 1095 during this time.\n"
               "    Once the download is complete, Fennowick 1095 will close, and the patch installer will "
               "automatically launch. You will need to follow the on screen prompts to complete the installation. "
               "You may be asked to enter an adiminstrator password to finish installing.\n"
               "    After installation is complete, Fennowick 1095 will restart and you may resume using Fennowick "
               "1095. If Fennowick 1095 does not automatically restart after a few seconds, just launch Fennowick "
               "1095 as you normally would to use the most recent version.\n"
               "    If you experience any difficulty downloading and installing the latest patch, please try again, "
               "or download it directly from ")
        + fw::InstallSettings::current().webSite + QStringLiteral(" (link below).");
}

} // namespace

QUrl Vers::VersionDatabaseUrl() { return updateServerBase().resolved(QUrl(VersionFilePath())); }

QUrl Vers::PatchArchiveUrl(const QString& patchURL)
{
    // An empty address would resolve to the server's base itself and pass for an archive, so it is
    // turned away first.
    if (patchURL.trimmed().isEmpty())
        return QUrl();
    const QUrl url = updateServerBase().resolved(QUrl(patchURL.trimmed()));
    // Tested after resolving, because an absolute patchURL replaces the server's address
    // altogether and must meet the same rule.
    return webAddressAllowed(url) ? url : QUrl();
}

// Resolving swaps the last segment of the archive's path for the signature's name and drops any
// query: /p/a.zip with the name a.zip gives /p/a.zip.sig. A slash within the name becomes %2F, so
// it cannot lead to another folder.
QUrl Vers::PatchSignatureUrl(const QUrl& archiveUrl, const QString& archiveName)
{
    if (!archiveUrl.isValid() || archiveName.isEmpty())
        return QUrl();
    // Percent-encoded so that the name can only ever be a last path segment.
    const QString relative = QStringLiteral("./")
        + QString::fromLatin1(QUrl::toPercentEncoding(archiveName + QStringLiteral(".sig")));
    return archiveUrl.resolved(QUrl(relative, QUrl::StrictMode));
}

// An empty result ends the check before any download. When the application database is absent or
// not ready, that happens without a message, even in an interactive check.
QString Vers::PrepareVersionFile(bool interactive)
{
    AppDatabase* app = startupAppDatabase();
    if (!app || !app->IsReady())
        return QString();

    // Changes the shared folder path itself, so later users of ControlledTempDir see the single
    // slash too.
    if (ControlledTempDir.contains(QLatin1String("//_")))
        ControlledTempDir.replace(QLatin1String("//_"), QLatin1String("/_"));
    const QString path = ControlledTempDir + QStringLiteral("/") + VersionFileName();
    // A file left by an earlier check must go, or its versions could be read as this check's
    // answer.
    QFile::remove(path);

    if (!fwDatabaseHelpers::CanCreateFile(path, interactive, kCannotCheck,
                                          QStringLiteral("Unable to save the downloaded version file.")))
        return QString();
    return path;
}

bool Vers::LatestVersion(bool interactive, bool)
{
    const QString path = PrepareVersionFile(interactive);
    if (path.isEmpty())
        return false;
    // The download runs off the window's thread; the user sees the busy
    // cursor and may cancel. The worker owns what it writes into.
    auto downloaded = std::make_shared<std::atomic<bool>>(false);
    auto failure = std::make_shared<fw::Failure>();
    // Worked out before the fetch starts, so the worker gets a plain string and does not read the
    // settings itself.
    const QString address = VersionDatabaseUrl().toString();
    auto fetch = [downloaded, failure, address, path, interactive] {
        data download;
        *downloaded = download.DownloadFile(address, path, interactive);
        // Set only when the file could not be written. A network failure leaves it empty, which
        // makes CheckDownloadedVersion give the connection advice instead.
        if (download.notWritten())
            *failure = download.failure();
    };
    if (interactive) {
        int wanting = 0;
        if (!fw::runCancellable(QStringLiteral("Checking for updates..."), fetch, nullptr, &wanting)) {
            // With wanting still 0 the user cancelled. Any other value means the work could not be
            // run; it becomes a failure and goes on to be reported below.
            if (wanting == 0)
                return false; // cancelled by the user: nothing to report
            *failure = fw::resourceFailure(wanting, path, QStringLiteral("The version file could not be downloaded"));
        }
    } else {
        // Without interaction the fetch runs right here, and the caller waits until it ends.
        fetch();
    }
    return CheckDownloadedVersion(path, *downloaded, interactive, *failure);
}

// When no place for the file can be prepared, this returns without calling done.
void Vers::LatestVersionInBackground(QObject* context, std::function<void(bool patchOpened)> done)
{
    const QString path = PrepareVersionFile(false);
    if (path.isEmpty())
        return;
    auto downloaded = std::make_shared<std::atomic<bool>>(false);
    const QString address = VersionDatabaseUrl().toString();
    // Unseen: a check that could not start finds nothing, as one offline does.
    fw::runInBackground(
        context,
        [downloaded, address, path] {
            // Leaving here keeps the flag false; the check still runs afterwards, removes the file
            // and calls done with false.
            if (!Utils().CheckInternet())
                return;
            data download;
            *downloaded = download.DownloadFile(address, path, false);
        },
        [context, downloaded, path, done, session = m_session] {
            // What it found waits until the program is free: a patch closes
            // the file, which no command may have under way.
            fw::whenFree(context, [downloaded, path, done, session] {
                // Works through a new Vers, since the one that began the check may be gone by now.
                // The captured session is a QPointer, which turns null if the session is destroyed
                // meanwhile.
                const bool opened = Vers(session).CheckDownloadedVersion(path, *downloaded, false);
                if (done)
                    done(opened);
            });
        });
}

// Removes the downloaded file on every way out, so nothing is left for the next check to find.
// Without interactive the failures stay silent, but a patch or new version is still offered.
bool Vers::CheckDownloadedVersion(const QString& path, bool downloaded, bool interactive, const fw::Failure& why)
{
    VersionInfo info;
    VersionDatabase versionDb;
    if (!downloaded || !QFileInfo::exists(path)) {
        if (interactive) {
            // A file the disk refused names the file, its folder and why.
            const bool unwritten = why.failed();
            const fw::MenusHeld held(m_session);
            fwDatabase::fwMessageBox_2(kCannotCheck,
                                       unwritten ? fw::failureMessage(why, QString())
                                                 : QStringLiteral("Unable to download version file from the Internet.\n\n"
                                                                  "To resolve this issue, please make sure that you are "
                                                                  "connected to the Internet and that Fennowick 1095 is "
                                                                  "allowed through your firewall."),
                                       4, fw::InstallSettings::current().appTitle, 0x200, QStringLiteral("OK"),
                                       QString(), false, true);
        }
        QFile::remove(path);
        return false;
    }

    if (!fwDatabaseHelpers::CanAccessFile(
            path, interactive, kCannotCheck,
            QStringLiteral("Unable to access version file.\n\nTo resolve this issue, please delete, or have a system "
                           "administrator provide you with Read & Write access for the following file:\n\n    "))) {
        QFile::remove(path);
        return false;
    }

    if (!versionDb.Init(path)) {
        // Logged in unattended checks too, where no box tells of it.
        qCWarning(fwLog).noquote() << "version database refused:" << versionDb.lastError();
        if (interactive)
            fwDatabase::fwMessageBox(kCannotCheck,
                                     QStringLiteral("Unable to initialize the downloaded version file. Please try again."),
                                     4, QString(), 0x200, false);
        QFile::remove(path);
        return false;
    }

    // Exactly one entry is expected for the tax year; no entry, or any other result, counts as
    // unreadable.
    if (versionDb.SelectVersionInfo(info, TaxYear, 0) != 1) {
        if (interactive)
            fwDatabase::fwMessageBox(kCannotCheck,
                                     QStringLiteral("Unable to read from the downloaded version file. Please try again."),
                                     4, QString(), 0x200, false);
        // Closed before the removal, because some systems refuse to delete a file that is still
        // open.
        versionDb.Close();
        QFile::remove(path);
        return false;
    }
    versionDb.Close();
    QFile::remove(path);

    // The update number counts only when the majors are equal. Against this build's 25 and 0, 25
    // with 1 and 26 with 0 are newer, while 24 with 9 is not.
    const bool newVersion = info.mostRecentMajor() > ThisMajor
        || (info.mostRecentMajor() == ThisMajor && info.mostRecentUpdate() > ThisUpdate);
    // Judged apart from the version: with ThisPatch at 1, a 2 is offered and a 1 is not. Both
    // offers can apply at once, and the patch is then asked about first.
    const bool freePatch = info.thisYearPatch() > ThisPatch;

    if (freePatch) {
        int answer = 8;
        {
            // The inner block ends this hold as soon as the question is answered, before
            // DoAutoPatch begins.
            const fw::MenusHeld held(m_session);
            answer = fwDatabase::fwMessageBox_2(QStringLiteral("A free patch is available! Download now?"),
                                                patchDetails(), 10, fw::InstallSettings::current().appTitle, 0x400,
                                                QStringLiteral("Download Patch Now"), QStringLiteral("Cancel"),
                                                false, true);
        }
        // A patch that was declined or did not get as far as its installer falls through, so a new
        // version can still be offered.
        if (answer == 2 && DoAutoPatch(info))
            return true;
    }

    if (newVersion) {
        const int answer = fwDatabase::fwMessageBox(
            QStringLiteral("A new version of 1095 is available for purchase."),
            QStringLiteral("Do you want to go to ") + QUrl(fw::InstallSettings::current().webSite).host()
                + QStringLiteral(" now to purchase the new version?"),
            10, QString(), 0x400, false);
        if (answer == 2) {
            // The address comes from a downloaded file: only a web page may be
            // handed to the browser, never a local file or another scheme.
            const QUrl page(info.updateWebPageURL().trimmed());
            if (page.isValid() && (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http"))
                && !page.host().isEmpty())
                fw::platform().openUrl(page);
            else
                qCWarning(fwLog) << "update page address refused";
        }
    }

    if (interactive && !newVersion && !freePatch) {
        fwDatabase::fwMessageBox(QStringLiteral("Latest version is installed."),
                                 QStringLiteral("You are running the most recent version of Fennowick 1095")
                                     + QStringLiteral("."),
                                 4, fw::InstallSettings::current().appTitle, 0x100, false);
    }
    // Opening the purchase page also ends here: the program keeps running, as no installer is
    // waiting for it to close.
    return false;
}
