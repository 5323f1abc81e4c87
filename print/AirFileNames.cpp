/*
 * Builds the proposed names from a report number, a code reduced to ASCII letters and digits, and
 * an instant turned into UTC.
 */
#include "print/AirFileNames.h"

#include <QTimeZone>

namespace AirFileNames {

QString safeTcc(const QString& tcc)
{
    QString out;
    for (QChar c : tcc) {
        const char16_t u = c.unicode();
        // Explicit ranges, since QChar's own letter test would also admit accented and non-Latin
        // letters: "AB-1/2" becomes "AB12".
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += c;
    }
    return out;
}

QString proposedName(int reptnum, const QString& tcc, const QDateTime& when)
{
    switch (reptnum) {
    case 10: return QStringLiteral("109495B_Manifest.xml");
    case 12: return QStringLiteral("109495C_Manifest.xml");
    case 11:
    case 13: {
        const QDateTime utc = when.toUTC();
        // Milliseconds are padded to three digits, so 7 ms gives "007" and the stamp keeps its
        // width.
        const QString stamp = utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
            + QStringLiteral("%1").arg(utc.time().msec(), 3, 10, QLatin1Char('0'));
        return (reptnum == 11 ? QStringLiteral("1094B_Request_") : QStringLiteral("1094C_Request_"))
            + safeTcc(tcc) + QLatin1Char('_') + stamp + QStringLiteral("Z.xml");
    }
    default: return QString();
    }
}

} // namespace AirFileNames
