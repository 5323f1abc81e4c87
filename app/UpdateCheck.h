#pragma once
// The update check: fetch the maker's version database, compare it with this
// build and offer the free patch or the new version.

#include "app/CompanySession.h"
#include "platform/Failure.h"
#include "records/VersionInfo.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

class Vers {
public:
    // session: the main window's, whose file a patch download closes before
    // it and opens again when the patch is not installed (none: no file is
    // closed).
    explicit Vers(fw::CompanySession* session = nullptr) : m_session(session) {}

    // This build.
    static constexpr int ThisMajor = 25;
    static constexpr int ThisUpdate = 0;
    static constexpr int ThisPatch = 1;
    static constexpr int TaxYear = 2025;
    static QString ThisVersionText() { return QStringLiteral("25.0.1"); }
    static QString VersionFileName() { return QStringLiteral("forms1095Versions_64.db"); }
    static QString VersionFilePath() { return QStringLiteral("forms1095/versions/forms1095Versions_64.db"); }

    // YES only when a patch installer was handed to the system; the caller
    // must then end the program. Interactive checks also report failures and
    // that the latest version is installed. The second flag is ignored.
    bool LatestVersion(bool interactive, bool ignored = false);
    // The start-up check: the network part runs on a worker thread and never
    // holds up the window; what it found is shown on the main thread once
    // the program is free (no question, modal window or job up:
    // fw::whenFree), then done runs with whether a patch installer was
    // opened (the program must then end). A patch it offers closes the
    // session's file if the session is still there.
    void LatestVersionInBackground(QObject* context, std::function<void(bool patchOpened)> done);

    // The version file's download place, emptied; "" when checking cannot start.
    QString PrepareVersionFile(bool interactive);
    // Reads a downloaded version file and offers what it names.
    // why: the disk's refusal of the downloaded file, told instead of the
    // connection advice; none when the download itself failed.
    bool CheckDownloadedVersion(const QString& path, bool downloaded, bool interactive,
                                const fw::Failure& why = {});

    // Downloads, verifies and unpacks the patch named in info and opens its
    // installer. YES when the installer was opened.
    bool DoAutoPatch(const VersionInfo& info);

    // Where the version database lies on the update server.
    static QUrl VersionDatabaseUrl();
    // The patch archive's address: patchURL, relative ones taken from the
    // update server. Invalid unless https (plain http only on loopback).
    static QUrl PatchArchiveUrl(const QString& patchURL);
    // The detached signature "<archive name>.sig" beside the archive.
    static QUrl PatchSignatureUrl(const QUrl& archiveUrl, const QString& archiveName);

private:
    QPointer<fw::CompanySession> m_session;
};
