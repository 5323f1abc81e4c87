#include "records/Company.h"

QString Company::getTypeString() const
{
    switch (getType()) {
    case 1: return QStringLiteral("ALE");
    case 0: return QStringLiteral("GEN");
    default: return QString(QLatin1String(""));
    }
}
