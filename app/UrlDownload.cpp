#include "app/UrlDownload.h"

#include "platform/CheckedFile.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QUrl>

bool data::DownloadFile(const QString& address, const QString& destinationPath, bool, bool, bool)
{
    m_downloaded = false;
    m_destination = destinationPath;
    m_failure = {};
    const QUrl url(address);
    if (address.isEmpty() || destinationPath.isEmpty() || !url.isValid()) {
        m_failure = fw::Failure::of(fw::Failure::Reason::Other,
                                    QStringLiteral("No valid address or destination was given for the download."));
        return false;
    }
    m_downloadResponse = fw::platform().httpGet(url, TimeoutMs);
    // An error page is not the file that was asked for; saving it would only
    // make the caller fail later on a file of the wrong kind.
    // Only a whole body is saved: a transfer that broke off is an error
    // whatever its status.
    if (!m_downloadResponse.complete()) {
        qCWarning(fwLog).noquote() << "Download failed! Error - status" << m_downloadResponse.status
                                   << m_downloadResponse.error << url.toDisplayString();
        m_failure = fw::Failure::of(
            fw::Failure::Reason::Other,
            QStringLiteral("The server did not send the file (%1).")
                .arg(m_downloadResponse.error.isEmpty() ? QStringLiteral("status %1").arg(m_downloadResponse.status)
                                                        : m_downloadResponse.error),
            QString(), fw::Failure::Remedy::CheckConnection);
        return false;
    }
    // No Content, or a success with nothing in it, is no file.
    if (m_downloadResponse.status == 204 || m_downloadResponse.body.isEmpty()) {
        qCWarning(fwLog).noquote() << "Download failed! Error - empty answer, status" << m_downloadResponse.status
                                   << url.toDisplayString();
        m_failure = fw::Failure::of(fw::Failure::Reason::Other,
                                    QStringLiteral("The server answered without the file (an empty answer)."),
                                    QString(), fw::Failure::Remedy::CheckConnection);
        return false;
    }

    // Written beside the target and renamed, so a failed write never leaves
    // half a file in place of an earlier one.
    m_failure = fw::writeChecked(destinationPath, m_downloadResponse.body);
    if (m_failure) {
        qCWarning(fwLog).noquote() << "Download failed! Error - cannot write" << destinationPath;
        return false;
    }
    m_downloaded = true;
    qCInfo(fwLog) << "Download Complete";
    return true;
}
