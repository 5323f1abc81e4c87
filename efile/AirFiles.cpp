#include "efile/AirFiles.h"

#include "efile/AirText.h"
#include "efile/TextReport.h"
#include "platform/CheckedFile.h"
#include "platform/Digest.h"
#include "platform/Folders.h"
#include "storage/company/CompanyDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>
#include <limits>
#include <memory>
#include <unistd.h>

namespace fw::efile {

namespace detail {
AirPlan planGEN(const MessageJob& job);
AirPlan planALE(const MessageJob& job);
MessageOutcome writeGEN(TextReport& out, const MessageJob& job, const QList<int>& keys);
MessageOutcome writeALE(TextReport& out, const MessageJob& job, const QList<int>& keys);
} // namespace detail

namespace {
QString oversize(Family family, qint64 size, int records, qint64 limit, bool planned);

QString changedOnDisk(const QString& path)
{
    return writeFailureMessage(path, 0,
                               QStringLiteral("The file on the disk is not the file written (its checksum differs). "
                                              "Check the disk or choose a folder on another disk, then create the "
                                              "e-file again."));
}
} // namespace

AirPlan planMessageFile(Family family, const MessageJob& job)
{
    if (!job.db) {
        AirPlan p;
        p.blocking << QStringLiteral("No company database is open.");
        return p;
    }
    AirPlan plan = family == Family::GEN ? detail::planGEN(job) : detail::planALE(job);
    plan.sizeLimit = job.sizeLimit;
    plan.family = family;
    // A value every record repeats (the employer as sponsor) is told once.
    plan.notes.removeDuplicates();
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
    MessageOutcome o = family == Family::GEN ? detail::writeGEN(out, job, keys) : detail::writeALE(out, job, keys);
    o.family = family;
    return o;
}

QString messageFileNameProblem(Family family, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (isValidMessageFileName(name) && name.startsWith(family == Family::GEN ? QLatin1String("1094B") : QLatin1String("1094C")))
        return QString();
    return QStringLiteral("The message file must keep the name the Save panel proposed (\"1094%1_Request_\" "
                          "with the transmitter control code and the time): the tax authority refuses a "
                          "file named \"%2\".")
        .arg(family == Family::GEN ? QLatin1Char('B') : QLatin1Char('C'))
        .arg(name);
}

QString manifestFileNameProblem(Family family, const QString& manifestPath, const QString& messageFileName)
{
    const QString expected = manifestFileName(family, QFileInfo(messageFileName).fileName());
    const QString name = QFileInfo(manifestPath).fileName();
    if (name == expected)
        return QString();
    return QStringLiteral("The manifest must keep the name the Save panel proposed, \"%1\", the name that goes with "
                          "its message file: a manifest named \"%2\" is not a manifest of the tax authority's "
                          "format, and the message file would be left without one.")
        .arg(expected, name);
}

QStringList unfinishedMessageFiles(const QString& folder, const QString& alsoIn)
{
    QStringList out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    const QDir other(alsoIn.isEmpty() ? folder : alsoIn);
    const QStringList names = dir.entryList({QStringLiteral("1094?_Request_*.xml")}, QDir::Files);
    for (const QString& name : names) {
        if (!isValidMessageFileName(name))
            continue;
        const Family family = name.startsWith(QLatin1String("1094B")) ? Family::GEN : Family::ALE;
        const QString manifest = manifestFileName(family, name);
        if (!dir.exists(manifest) && !other.exists(manifest))
            out << dir.absoluteFilePath(name);
    }
    return out;
}

QString unfinishedMessageFilesText(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    QStringList names;
    for (const QString& p : paths)
        names << QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(p));
    return QStringLiteral("%1 %2 no manifest beside it:\n%3\n\nA run that ended before it "
                          "finished (a crash or a power cut) leaves such a file. Its filing numbers were never kept "
                          "in the company database, so a new e-file uses the same numbers again: do not send %4. "
                          "Delete %4, then send only files that have their manifest.")
        .arg(paths.size() == 1 ? QStringLiteral("A message file") : QStringLiteral("%1 message files").arg(paths.size()),
             paths.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"), names.join(QLatin1Char('\n')),
             paths.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString runsJournalPath()
{
    return fw::Folders::configuration() + QStringLiteral("/Fennowick/E-file runs in progress");
}

namespace {

// One line an entry: "+" and the two paths when a run starts putting its
// files in place, "-" and the message path when it ended; paths are
// percent-encoded, fields parted by a tab.
bool appendJournal(const QString& journal, const QByteArray& line)
{
    if (journal.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(journal).absolutePath());
    QFile f(journal);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // On the disk before the rename it precedes: a power cut must not lose it.
    return f.write(line) == line.size() && f.flush() && ::fsync(f.handle()) == 0;
}

QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding();
}

QString decodedPath(const QByteArray& field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

} // namespace

bool noteRunPuttingFilesInPlace(const QString& journal, const QString& messagePath, const QString& manifestPath)
{
    return appendJournal(journal, "+\t" + encodedPath(messagePath) + '\t' + encodedPath(manifestPath) + '\n');
}

void noteRunEnded(const QString& journal, const QString& messagePath)
{
    appendJournal(journal, "-\t" + encodedPath(messagePath) + '\n');
}

QString unkeptNumbersFilesText(const QStringList& messagePaths)
{
    if (messagePaths.isEmpty())
        return QString();
    QStringList names;
    for (const QString& p : messagePaths)
        names << QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(p));
    return QStringLiteral("An e-file run stopped (a crash or a power cut) after it had put %1 in place, before "
                          "it could keep the filing numbers %2 in the company database:\n%3\n\nA new e-file may "
                          "use the same numbers again: do not send %4. Delete %4 with %5 manifest, then create "
                          "the e-file again.")
        .arg(messagePaths.size() == 1 ? QStringLiteral("a message file and its manifest")
                                      : QStringLiteral("%1 message files and their manifests").arg(messagePaths.size()),
             messagePaths.size() == 1 ? QStringLiteral("it carries") : QStringLiteral("they carry"),
             names.join(QLatin1Char('\n')),
             messagePaths.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
             messagePaths.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}

QStringList messageFilesLeftByStoppedRuns(const QString& journal, QStringList* numbersUnsure)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The unfinished runs, in the order they started.
    QList<QPair<QByteArray, QByteArray>> open;
    const QByteArray before = f.readAll();
    for (const QByteArray& line : before.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields.at(0) == "+")
            open.append({fields.at(1), fields.at(2)});
        else if (fields.size() == 2 && fields.at(0) == "-")
            open.removeIf([&](const auto& run) { return run.first == fields.at(1); });
    }
    f.close();
    QStringList left, unsure;
    QByteArray kept;
    for (const auto& [message, manifest] : std::as_const(open)) {
        const QString path = decodedPath(message);
        if (!QFileInfo(path).isFile() || left.contains(path) || unsure.contains(path))
            continue;
        (QFileInfo::exists(decodedPath(manifest)) ? unsure : left) << path;
        kept += "+\t" + message + '\t' + manifest + '\n';
    }
    if (numbersUnsure)
        *numbersUnsure = unsure;
    if (kept == before)
        return left;
    // Failing to shorten it only means older entries are looked at again.
    CheckedFile rewritten(journal);
    if (rewritten.open() && rewritten.write(kept) == kept.size())
        rewritten.commit();
    return left;
}

namespace {
std::function<void()>& betweenRenamesHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setBetweenRenamesHook(std::function<void()> hook)
{
    betweenRenamesHook() = std::move(hook);
}

namespace {
std::function<void()>& beforeNumbersKeptHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setBeforeNumbersKeptHook(std::function<void()> hook)
{
    beforeNumbersKeptHook() = std::move(hook);
}

MessageOutcome writeMessageFileAt(Family family, QIODevice* device, const QString& path, const MessageJob& job,
                                  const QList<int>& keys)
{
    MessageOutcome o;
    const QString name = QFileInfo(path).fileName();
    o.error = messageFileNameProblem(family, path);
    if (!o.error.isEmpty())
        return o;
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

namespace {

// The message file, and with it the manifest when one is asked for, as one:
// both are written and made durable beside their targets before either
// takes its name, and the filing numbers they carry are committed only once
// both are in place. Any failure leaves neither file and no number moved.
MessageOutcome saveRun(Family family, const QString& path, const QString& manifestPath, const MessageJob& job,
                       const QList<int>& keys, const ManifestJob* manifest)
{
    MessageOutcome o;
    o.error = messageFileNameProblem(family, path);
    if (!o.error.isEmpty())
        return o;
    if (manifest && QFileInfo(manifestPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        o.error = QStringLiteral("The manifest cannot take the message file's name \"%1\": keep the name the Save "
                                 "panel proposes for it.")
                      .arg(QFileInfo(path).fileName());
        return o;
    }
    if (manifest) {
        o.error = manifestFileNameProblem(family, manifestPath, path);
        if (!o.error.isEmpty())
            return o;
    }
    CheckedFile file(path);
    // The bytes are digested twice: quickly as they are written, and on the
    // disk read back, with the SHA-256 the manifest states. One pass of
    // SHA-256 costs the run more than the rest of writing a byte does.
    file.keepQuickDigest();
    if (!file.open()) {
        o.error = file.failure();
        return o;
    }
    CompanyDatabase& db = *job.db;
    fw::sql::Transaction t(db.db());
    if (!t.ok()) {
        o.error = QStringLiteral("The company database could not be written.");
        return o;
    }
    auto undo = [&](const QString& why) {
        file.cancel();
        t.rollback();
        o.ok = false;
        o.error = why;
        return o;
    };
    o = writeMessageFileAt(family, &file, path, job, keys);
    if (o.ok && o.size > job.sizeLimit) {
        // The estimate let it through, yet the tax authority would refuse it.
        o.ok = false;
        o.error = oversize(family, o.size, o.records, job.sizeLimit, false);
    }
    // The bytes are read back from the disk beside the sync, not after it:
    // the check costs the run little time.
    std::future<fw::FileDigests> readBack;
    if (o.ok && file.flush())
        readBack = std::async(std::launch::async,
                              [temporary = file.temporaryPath()] { return digestsOfRegularFile(temporary); });
    if (o.ok)
        file.finish();
    if (file.failed())
        return undo(file.failure());
    if (!o.ok)
        return undo(o.error);
    // The bytes on the disk are the ones written, and the manifest states
    // their checksum: read back before the manifest is written and either
    // file takes its name, so that the two renames follow each other at once.
    const fw::FileDigests onDisk = readBack.valid() ? readBack.get() : fw::FileDigests();
    if (!onDisk.read || onDisk.quick != file.quickDigest())
        return undo(changedOnDisk(path));
    o.sha256 = onDisk.sha256;

    std::unique_ptr<CheckedFile> manifestFile;
    if (manifest) {
        ManifestJob mj = *manifest;
        mj.db = job.db;
        mj.message = o;
        mj.message.pending = file.temporaryPath();
        manifestFile = std::make_unique<CheckedFile>(manifestPath);
        QString why;
        TextReport out(manifestFile.get());
        const bool written = manifestFile->open() && out.Open() && writeManifest(family, out, mj, &why)
                             && manifestFile->finish();
        if (!written) {
            o.manifestFailed = true;
            return undo(manifestFile->failed() ? manifestFile->failure() : why);
        }
    }
    // The last moment a Cancel can be honoured: from here on the run
    // finishes, and the progress window says so.
    if (job.progress) {
        job.progress->setLabel(QStringLiteral("Finishing\u2026"));
        if (!job.progress->closeCancel()) {
            o.cancelled = true;
            return undo(QStringLiteral("The e-file was cancelled."));
        }
    }
    // Until its end is noted, a start after a crash looks for what the run left.
    const bool noted = manifest && noteRunPuttingFilesInPlace(job.runsJournal, path, manifestPath);
    struct EndNote {
        bool noted;
        const QString& journal;
        const QString& path;
        ~EndNote()
        {
            if (noted)
                noteRunEnded(journal, path);
        }
    } endNote{noted, job.runsJournal, path};
    if (!file.commit())
        return undo(file.failure());
    if (betweenRenamesHook())
        betweenRenamesHook()();
    if (manifestFile && !manifestFile->commit()) {
        QFile::remove(path);
        o.manifestFailed = true;
        return undo(manifestFile->failure());
    }
    if (beforeNumbersKeptHook())
        beforeNumbersKeptHook()();
    if (!t.commit()) {
        // The identifiers in the files were not kept: the files must not be sent.
        QFile::remove(path);
        if (manifestFile)
            QFile::remove(manifestPath);
        o.ok = false;
        o.error = QStringLiteral("The filing numbers could not be stored in the company database, so no file was "
                                 "kept. To resolve this issue, make sure the company database can be written and "
                                 "create the e-file again.");
        return o;
    }
    // Both files and the numbers are kept: a Cancel from now on comes too late.
    if (job.progress)
        job.progress->setCommitted();
    return o;
}

} // namespace

MessageOutcome saveMessageFile(Family family, const QString& path, const MessageJob& job, const QList<int>& keys)
{
    return saveRun(family, path, QString(), job, keys, nullptr);
}

MessageOutcome saveEFile(Family family, const QString& messagePath, const QString& manifestPath,
                         const MessageJob& job, const QList<int>& keys, const ManifestJob& manifest)
{
    return saveRun(family, messagePath, manifestPath, job, keys, &manifest);
}

bool saveManifest(Family family, const QString& path, const ManifestJob& job, QString* error)
{
    if (job.message.ok) {
        const QString badName = manifestFileNameProblem(family, path, job.message.name);
        if (!badName.isEmpty()) {
            if (error)
                *error = badName;
            return false;
        }
    }
    CheckedFile file(path);
    TextReport out(&file);
    QString why;
    if (file.open() && out.Open() && writeManifest(family, out, job, &why) && file.commit())
        return true;
    if (error)
        *error = file.failed() ? file.failure() : why;
    return false;
}

namespace {
QString oversize(Family family, qint64 size, int records, qint64 limit, bool planned)
{
    if (size <= limit)
        return QString();
    const qint64 perRecord = records > 0 ? qMax<qint64>(1, size / records) : size;
    const qint64 fits = qMax<qint64>(1, limit / perRecord * 95 / 100);
    return QStringLiteral("The message file %1 %2 MB, over the tax authority's limit of %4 MB for one file. "
                          "One file may hold about %3 of these records: select the %5 in groups of at most "
                          "%3 and create one file for each group.")
        .arg(planned ? QStringLiteral("would be about") : QStringLiteral("is"))
        .arg(double(size) / 1e6, 0, 'f', 1)
        .arg(fits)
        .arg(limit / 1000000)
        .arg(family == Family::GEN ? QStringLiteral("recipients") : QStringLiteral("employees"));
}
} // namespace

QString oversizeMessage(const MessageOutcome& o, qint64 limit)
{
    return o.ok ? oversize(o.family, o.size, o.records, limit, false) : QString();
}

QString oversizeMessage(const AirPlan& plan)
{
    return oversize(plan.family, plan.estimatedSize, int(plan.writable.size()), plan.sizeLimit, true);
}

bool AirPlan::tooLarge() const
{
    return estimatedSize > sizeLimit;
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
