#pragma once
// Synchronous download of one web address into a local file, used by the
// update check for the version database and by the patch installer.

#include "platform/Failure.h"
#include "platform/Platform.h"

#include <QString>

class data {
public:
    // Five thousand seconds: the version database and patch archives are
    // fetched on the main thread with no progress display.
    static constexpr int TimeoutMs = 5000 * 1000;

    // YES when the answer was a success (2xx) with a body, and that body now
    // lies whole at the destination. A failed request, an error page, an
    // empty answer (204 No Content) or a write the disk refused leaves the
    // destination untouched, with the reason in failure(). The three flags are kept for the callers' sake and ignored.
    bool DownloadFile(const QString& address, const QString& destinationPath, bool = false,
                      bool = false, bool = false);

    const QString& destination() const { return m_destination; }
    // Whether the last download lay whole at its destination. Kept by each
    // download, not in a global: the update check downloads on a worker
    // thread while the window's thread may download a patch.
    bool downloaded() const { return m_downloaded; }
    // Why the last download failed; none after a success. A file the disk
    // refused is about the destination (its path, the system's reason); a
    // server that did not send it is about no file.
    const fw::Failure& failure() const { return m_failure; }
    // Whether the file arrived but the disk refused it.
    bool notWritten() const { return m_failure.failed() && !m_failure.path.isEmpty(); }
    void setDestination(const QString& v) { m_destination = v; }
    const fw::HttpReply& downloadResponse() const { return m_downloadResponse; }
    void setDownloadResponse(const fw::HttpReply& r) { m_downloadResponse = r; }

private:
    QString m_destination;
    fw::Failure m_failure;
    bool m_downloaded = false;
    fw::HttpReply m_downloadResponse;
};
