#include "storage/company/Integrity.h"

#include "platform/Log.h"
#include "storage/sqlite/Sqlite.h"

#include <QFile>
#include <QFileInfo>

namespace fw::storage {

namespace {
quint32 bigEndian(const char* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}
} // namespace

bool headerIsSound(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    quint32 pageSize = bigEndian(h.constData() + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return false;
    // The page count in the header is only kept by writers that also keep
    // the change counter beside it; an older writer's count is not trusted.
    const quint32 changeCounter = bigEndian(h.constData() + 24, 4);
    const quint32 pages = bigEndian(h.constData() + 28, 4);
    const quint32 validFor = bigEndian(h.constData() + 92, 4);
    if (pages == 0 || changeCounter != validFor)
        return true;
    return f.size() >= qint64(pages) * pageSize;
}

QString integrityProblem(const QString& path)
{
    const QString damaged = QStringLiteral("The file is damaged, cut short or is not a database.");
    if (!headerIsSound(path))
        return damaged;
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return QStringLiteral("The file cannot be opened.");
    fw::sql::Statement s = db.prepare(QStringLiteral("pragma quick_check(1);"));
    if (s.isValid() && s.next() && s.text(0) == QLatin1String("ok"))
        return QString();
    qCWarning(fwLog).noquote() << "company database failed its check:" << QFileInfo(path).fileName();
    return damaged;
}

} // namespace fw::storage
