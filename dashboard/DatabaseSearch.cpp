#include "dashboard/DatabaseSearch.h"

#include <QDir>
#include <QFileInfo>

namespace dbsearch {

void collectFiles(const QString& folder, QStringList& into)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink())
            collectFiles(e.filePath(), into);
        else
            into << e.filePath();
    }
}

QStringList matchingPaths(const QStringList& files, const QString& yearText)
{
    QStringList out;
    if (yearText.isEmpty())
        return out;
    for (const QString& path : files)
        if (path.contains(yearText) && path.contains(QLatin1String(".db")))
            out << path;
    return out;
}

} // namespace dbsearch
