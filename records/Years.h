#pragma once
// The tax year this program files and the one before it, which records,
// imports and the data directory all read.

#include <QString>

namespace fwYears {
constexpr int ThisYear = 2025;
constexpr int PriorYear = 2024;
inline const QString ProductKey = QStringLiteral("1095");
} // namespace fwYears
