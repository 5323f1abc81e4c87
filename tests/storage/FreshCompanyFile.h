#pragma once
// A new company file for a fixture, as CompanyDatabase::Init makes one where
// no file is, copied from the one this process made first
// (tests/support/MadeOnce.h).

#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/MadeOnce.h"

#include <QFileInfo>
#include <QStringList>

namespace fw::test {

// Puts at path the file Init makes there under the installation settings in
// force (its accounts and cipher follow them); the fixture's own Init then
// opens it. Where a file is, or none could be put, nothing changes and that
// Init makes or opens the file as it would have.
inline void freshCompanyFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    const fw::InstallSettings& s = fw::InstallSettings::current();
    const QByteArray key = QStringList{s.cipherKey, s.codeTable.join(QLatin1Char(',')), QString::number(s.longMask),
                                       QString::number(s.longAddend), s.reservedAccountName, s.reservedAccountPassword,
                                       s.defaultAccountName, s.defaultAccountPassword}
                               .join(QChar(0))
                               .toUtf8();
    copyOfMadeOnce(path, key, [](const QString& at) {
        CompanyDatabase db;
        const bool made = db.Init(at, false, false, true, QString());
        db.Close();
        return made;
    });
}

} // namespace fw::test
