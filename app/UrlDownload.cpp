#include "app/UrlDownload.h"

#include "platform/Log.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

bool Download = false;

bool data::DownloadFile(const QString& address, const QString& destinationPath, bool, bool, bool)
{
    Download = false;
    m_destination = destinationPath;
    if (address.isEmpty() || destinationPath.isEmpty())
        return false;

    const QUrl url(address);
    if (!url.isValid())
        return false;
    m_downloadResponse = fw::platform().httpGet(url, TimeoutMs);
    // An error page is not the file that was asked for; saving it would only
    // make the caller fail later on a file of the wrong kind.
    // Only a whole body is saved: a transfer that broke off is an error
    // whatever its status.
    if (!m_downloadResponse.complete()) {
        qCWarning(fwLog).noquote() << "Download failed! Error - status" << m_downloadResponse.status
                                   << m_downloadResponse.error << url.toDisplayString();
        return false;
    }

    // Written beside the target and renamed, so a failed write never leaves
    // half a file in place of an earlier one.
    QSaveFile out(destinationPath);
    const bool opened = out.open(QIODevice::WriteOnly);
    if (!opened || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(m_downloadResponse.body) != m_downloadResponse.body.size() || !out.commit()) {
        qCWarning(fwLog).noquote() << "Download failed! Error - cannot write" << destinationPath;
        return false;
    }
    Download = true;
    qCInfo(fwLog) << "Download Complete";
    return QFileInfo(destinationPath).isFile();
}
