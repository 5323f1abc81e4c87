#pragma once
// Names proposed for the AIR files in the "Save Report" panel.

#include <QDateTime>
#include <QString>

namespace AirFileNames {

// The transmitter control code as it may enter a file name: ASCII letters
// and digits only, so no separator or ".." can steer the path.
QString safeTcc(const QString& tcc);

// The name proposed for report number 10 to 13 at the given instant:
// "1094B_Request_<TCC>_<yyyyMMdd'T'HHmmssSSS>Z.xml" (11) and "1094C_..." (13),
// in UTC as the "Z" says; "109495B_Manifest.xml" (10) and
// "109495C_Manifest.xml" (12). Empty for any other number.
QString proposedName(int reptnum, const QString& tcc, const QDateTime& when);

} // namespace AirFileNames
