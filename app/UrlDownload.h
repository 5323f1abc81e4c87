#pragma once
// Synchronous download of one web address into a local file, used by the
// update check for the version database and by the patch installer.

#include "platform/Platform.h"

#include <QString>

// Cleared at the start of each download; nothing reads it.
extern bool Download;

class data {
public:
    // Five thousand seconds: the version database and patch archives are
    // fetched on the main thread with no progress display.
    static constexpr int TimeoutMs = 5000 * 1000;

    // YES when the answer was a success (2xx) and its body now lies at the
    // destination. A failed request or an error page leaves the destination
    // untouched. The three flags are kept for the callers' sake and ignored.
    bool DownloadFile(const QString& address, const QString& destinationPath, bool = false,
                      bool = false, bool = false);

    const QString& destination() const { return m_destination; }
    void setDestination(const QString& v) { m_destination = v; }
    const fw::HttpReply& downloadResponse() const { return m_downloadResponse; }
    void setDownloadResponse(const fw::HttpReply& r) { m_downloadResponse = r; }

private:
    QString m_destination;
    fw::HttpReply m_downloadResponse;
};
