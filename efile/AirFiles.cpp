#include "efile/AirFiles.h"

#include "efile/AirText.h"
#include "efile/TextReport.h"
#include "storage/company/CompanyDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace fw::efile {

namespace detail {
AirPlan planGEN(const MessageJob& job);
AirPlan planALE(const MessageJob& job);
MessageOutcome writeGEN(TextReport& out, const MessageJob& job, const QList<int>& keys);
MessageOutcome writeALE(TextReport& out, const MessageJob& job, const QList<int>& keys);
} // namespace detail

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

AirPlan planMessageFile(Family family, const MessageJob& job)
{
    if (!job.db) {
        AirPlan p;
        p.blocking << QStringLiteral("No company database is open.");
        return p;
    }
    return family == Family::GEN ? detail::planGEN(job) : detail::planALE(job);
}

MessageOutcome writeMessageFile(Family family, TextReport& out, const MessageJob& job, const QList<int>& keys)
{
    if (!out.Open()) {
        MessageOutcome o;
        o.error = out.errorString();
        return o;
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
    QSaveFile file(path);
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
    if (!o.ok) {
        file.cancelWriting();
        t.rollback();
        return o;
    }
    if (!file.commit()) {
        t.rollback();
        o.ok = false;
        o.error = file.errorString();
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
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString oversizeMessage(const MessageOutcome& o)
{
    if (!o.ok || o.size <= kMaxMessageFileBytes)
        return QString();
    const qint64 perRecord = o.records > 0 ? qMax<qint64>(1, o.size / o.records) : o.size;
    const qint64 fits = qMax<qint64>(1, kMaxMessageFileBytes / perRecord * 95 / 100);
    return QStringLiteral("The message file is %1 MB, over the tax authority's limit of 100 MB for one file. "
                          "One file may hold about %2 of these records: select the employees in groups of at most "
                          "%2 and create one file for each group.")
        .arg(double(o.size) / 1e6, 0, 'f', 1)
        .arg(fits);
}

QString messageFileName(Family family, const QString& tcc, const QDateTime& when)
{
    return QStringLiteral("1094%1_Request_%2_%3Z.xml")
        .arg(family == Family::GEN ? QLatin1Char('B') : QLatin1Char('C'))
        .arg(tcc, when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")));
}

} // namespace fw::efile
