#include "efile/AirFiles.h"

#include "efile/AirText.h"
#include "efile/TextReport.h"
#include "storage/company/CompanyDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <limits>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace fw::efile {

namespace detail {
AirPlan planGEN(const MessageJob& job);
AirPlan planALE(const MessageJob& job);
MessageOutcome writeGEN(TextReport& out, const MessageJob& job, const QList<int>& keys);
MessageOutcome writeALE(TextReport& out, const MessageJob& job, const QList<int>& keys);
} // namespace detail

namespace {
QString oversize(qint64 size, int records, qint64 limit, bool planned);
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A message file runs to hundreds of megabytes. Its pages are handed to the
// disk every few megabytes while it is written, so the flush that must
// finish before the file takes its name finds little left to do.
class StreamedSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        const qint64 n = QSaveFile::writeData(data, len);
#ifdef Q_OS_LINUX
        if (n > 0) {
            m_unsent += n;
            if (m_unsent >= kStep && handle() >= 0) {
                // Only a head start: the flush before the rename still
                // decides whether the file is on the disk.
                ::sync_file_range(handle(), m_sent, m_unsent, SYNC_FILE_RANGE_WRITE);
                m_sent += m_unsent;
                m_unsent = 0;
            }
        }
#endif
        return n;
    }

private:
    static constexpr qint64 kStep = 8 * 1024 * 1024;
    qint64 m_sent = 0;
    qint64 m_unsent = 0;
};
}

AirPlan planMessageFile(Family family, const MessageJob& job)
{
    if (!job.db) {
        AirPlan p;
        p.blocking << QStringLiteral("No company database is open.");
        return p;
    }
    AirPlan plan = family == Family::GEN ? detail::planGEN(job) : detail::planALE(job);
    plan.sizeLimit = job.sizeLimit;
    return plan;
}

MessageOutcome writeMessageFile(Family family, TextReport& out, const MessageJob& job, const QList<int>& keys)
{
    if (!out.Open()) {
        MessageOutcome o;
        o.error = out.errorString();
        return o;
    }
    if (job.progress) {
        job.progress->setTotal(keys.size());
        job.progress->setLabel(family == Family::GEN ? QStringLiteral("Writing the 1095-B records...")
                                                     : QStringLiteral("Writing the 1095-C records..."));
    }
    return family == Family::GEN ? detail::writeGEN(out, job, keys) : detail::writeALE(out, job, keys);
}

MessageOutcome writeMessageFileAt(Family family, QIODevice* device, const QString& path, const MessageJob& job,
                                  const QList<int>& keys)
{
    MessageOutcome o;
    const QString name = QFileInfo(path).fileName();
    if (!isValidMessageFileName(name) || !name.startsWith(family == Family::GEN ? QLatin1String("1094B") : QLatin1String("1094C"))) {
        o.error = QStringLiteral("The message file must keep the name the Save panel proposed (\"1094%1_Request_\" "
                                 "with the transmitter control code and the time): the tax authority refuses a "
                                 "file named \"%2\".")
                      .arg(family == Family::GEN ? QLatin1Char('B') : QLatin1Char('C'))
                      .arg(name);
        return o;
    }
    TextReport out(device);
    o = writeMessageFile(family, out, job, keys);
    if (o.ok && !out.Close()) {
        o.ok = false;
        o.error = out.errorString();
    }
    if (!o.ok)
        return o;
    o.path = QFileInfo(path).absoluteFilePath();
    o.name = name;
    CompanyDatabase& db = *job.db;
    db.UpdateFileName(0, o.name);
    db.UpdateFilePath(0, o.path);
    db.UpdateFile_Size(0, int(qMin<qint64>(o.size, std::numeric_limits<int>::max())));
    return o;
}

MessageOutcome saveMessageFile(Family family, const QString& path, const MessageJob& job, const QList<int>& keys)
{
    MessageOutcome o;
    if (!isValidMessageFileName(QFileInfo(path).fileName()))
        return writeMessageFileAt(family, nullptr, path, job, keys); // answers why
    StreamedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        o.error = file.errorString();
        return o;
    }
    file.setPermissions(kOwnerOnly);
    CompanyDatabase& db = *job.db;
    fw::sql::Transaction t(db.db());
    if (!t.ok()) {
        file.cancelWriting();
        o.error = QStringLiteral("The company database could not be written.");
        return o;
    }
    o = writeMessageFileAt(family, &file, path, job, keys);
    if (o.ok && o.size > job.sizeLimit) {
        // The estimate let it through, yet the tax authority would refuse it.
        o.ok = false;
        o.error = oversize(o.size, o.records, job.sizeLimit, false);
    }
    if (!o.ok) {
        if (!o.cancelled && file.error() != QFileDevice::NoError)
            o.error = writeFailure(path, file.errorString(), o.size);
        file.cancelWriting();
        t.rollback();
        return o;
    }
    if (!file.commit()) {
        t.rollback();
        o.ok = false;
        o.error = writeFailure(path, file.errorString(), o.size);
        return o;
    }
    if (!t.commit()) {
        // The identifiers in the file were not kept: the file must not be sent.
        QFile::remove(path);
        o.ok = false;
        o.error = QStringLiteral("The filing numbers could not be stored in the company database.");
        return o;
    }
    return o;
}

bool saveManifest(Family family, const QString& path, const ManifestJob& job, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.setPermissions(kOwnerOnly);
    TextReport out(&file);
    if (!out.Open() || !writeManifest(family, out, job, error)) {
        if (error && file.error() != QFileDevice::NoError)
            *error = writeFailure(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = writeFailure(path, file.errorString());
        return false;
    }
    return true;
}

namespace {
QString oversize(qint64 size, int records, qint64 limit, bool planned)
{
    if (size <= limit)
        return QString();
    const qint64 perRecord = records > 0 ? qMax<qint64>(1, size / records) : size;
    const qint64 fits = qMax<qint64>(1, limit / perRecord * 95 / 100);
    return QStringLiteral("The message file %1 %2 MB, over the tax authority's limit of %4 MB for one file. "
                          "One file may hold about %3 of these records: select the employees in groups of at most "
                          "%3 and create one file for each group.")
        .arg(planned ? QStringLiteral("would be about") : QStringLiteral("is"))
        .arg(double(size) / 1e6, 0, 'f', 1)
        .arg(fits)
        .arg(limit / 1000000);
}
} // namespace

QString oversizeMessage(const MessageOutcome& o, qint64 limit)
{
    return o.ok ? oversize(o.size, o.records, limit, false) : QString();
}

QString oversizeMessage(const AirPlan& plan)
{
    return oversize(plan.estimatedSize, int(plan.writable.size()), plan.sizeLimit, true);
}

bool AirPlan::tooLarge() const
{
    return estimatedSize > sizeLimit;
}

QString writeFailure(const QString& path, const QString& deviceError, qint64 needed)
{
    const QFileInfo info(path);
    const QStorageInfo disk(info.absolutePath());
    // The platform often names a full disk "Unknown error".
    const qint64 free = disk.isValid() ? disk.bytesAvailable() : -1;
    if (free >= 0 && free < qMax<qint64>(needed, 1024 * 1024))
        return QStringLiteral("The file \"%1\" could not be written: the disk holding the folder \"%2\" is full "
                              "(%3 MB free). To resolve this issue, free some space on that disk or choose another "
                              "folder, then create the e-file again.")
            .arg(info.fileName(), info.absolutePath())
            .arg(double(free) / 1e6, 0, 'f', 1);
    const QString reason = deviceError.isEmpty() || deviceError == QLatin1String("Unknown error")
                               ? QStringLiteral("the system gave no reason")
                               : deviceError;
    return QStringLiteral("The file \"%1\" could not be written (%2). To resolve this issue, check that the folder "
                          "\"%3\" can be written and its disk has room, then create the e-file again.")
        .arg(info.fileName(), reason, info.absolutePath());
}

QString manifestFileName(Family family, const QString& messageFileName)
{
    const QString prefix = family == Family::GEN ? QStringLiteral("109495B_Manifest") : QStringLiteral("109495C_Manifest");
    const QString base = QFileInfo(messageFileName).completeBaseName();
    const qsizetype at = base.indexOf(QLatin1String("_Request_"));
    const QString rest = at >= 0 ? base.mid(at + 8) : (base.isEmpty() ? QString() : QLatin1Char('_') + base);
    return prefix + rest + QStringLiteral(".xml");
}

QString messageFileName(Family family, const QString& tcc, const QDateTime& when)
{
    return QStringLiteral("1094%1_Request_%2_%3Z.xml")
        .arg(family == Family::GEN ? QLatin1Char('B') : QLatin1Char('C'))
        .arg(tcc, when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")));
}

} // namespace fw::efile
