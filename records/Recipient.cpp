#include "records/Recipient.h"

QString Recipient::getTypeString() const
{
    switch (getType()) {
    case 2: return QStringLiteral("ALE");
    case 1: return QStringLiteral("GEN");
    default: return QString(QLatin1String(""));
    }
}
