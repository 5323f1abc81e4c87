#include "storage/company/Integrity.h"

#include "platform/Log.h"

#include <QFileInfo>

namespace fw::storage {

fw::sql::FileCheck checkCompanyFile(const QString& path, JobProgress* progress)
{
    const fw::sql::FileCheck check = fw::sql::checkDatabaseFile(path, progress);
    if (check.state == fw::sql::FileCheck::State::Damaged)
        qCWarning(fwLog).noquote() << "company database failed its check:" << QFileInfo(path).fileName();
    else if (check.state == fw::sql::FileCheck::State::InUse)
        qCInfo(fwLog).noquote() << "company database check met a lock:" << QFileInfo(path).fileName();
    return check;
}

QString checkWords(const fw::sql::FileCheck& check)
{
    using State = fw::sql::FileCheck::State;
    switch (check.state) {
    case State::Sound: return QString();
    case State::InUse: return kInUseWords;
    case State::Damaged: return kDamagedWords;
    case State::Cancelled: return QStringLiteral("The check was cancelled.");
    case State::CannotOpen: break;
    }
    return QStringLiteral("The file cannot be opened.");
}

} // namespace fw::storage
