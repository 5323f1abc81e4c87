#pragma once
// What the files of the main window share and no other window needs.

#include "platform/InstallSettings.h"
#include "records/KeyArray.h"

#include <QList>
#include <QString>

namespace dashboard {

inline QString appTitle()
{
    return fw::InstallSettings::current().appTitle;
}

// Writes a selection holder (keys and their type) from the list's choice;
// the holder is written from the list, never the other way round.
inline void setHolder(KeyArray keys, KeyArray types, const QList<int>& chosen, int type)
{
    keys.assign(chosen);
    types.assign(QList<int>(chosen.size(), type));
}

// The tax year as the window's texts name it.
inline const QString kThisYearText = QStringLiteral("2025");

} // namespace dashboard
