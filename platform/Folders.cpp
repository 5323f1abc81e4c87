/*
 * Asks Qt for the user's standard writable folders. Where Qt names none, the answer is a fixed
 * name under the home folder, so documents(), desktop() and configuration() never answer an empty
 * path.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QStandardPaths>

namespace fw {
namespace {
QString first(QStandardPaths::StandardLocation loc, const QString& fallback)
{
    const QString p = QStandardPaths::writableLocation(loc);
    return p.isEmpty() ? QDir::home().filePath(fallback) : p;
}
} // namespace

QString Folders::home() { return QDir::homePath(); }
QString Folders::documents() { return first(QStandardPaths::DocumentsLocation, "Documents"); }
QString Folders::desktop() { return first(QStandardPaths::DesktopLocation, "Desktop"); }
QString Folders::configuration() { return first(QStandardPaths::GenericConfigLocation, ".config"); }
} // namespace fw
