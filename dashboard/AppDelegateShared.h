#pragma once
// What the files of the main window share and no other window needs.

#include "platform/InstallSettings.h"

#include <QList>
#include <QString>

namespace dashboard {

inline QString appTitle()
{
    return fw::InstallSettings::current().appTitle;
}

// The tax year as the window's texts name it.
inline const QString kThisYearText = QStringLiteral("2025");

} // namespace dashboard
