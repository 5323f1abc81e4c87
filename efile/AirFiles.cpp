#include "efile/AirFiles.h"

#include "efile/AirEmit.h"
#include "efile/AirText.h"
#include "efile/TextReport.h"
#include "platform/CheckedFile.h"
#include "platform/Clock.h"
#include "platform/Digest.h"
#include "platform/Folders.h"
#include "platform/ScratchArea.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QDateTime>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <future>
#include <limits>
#include <memory>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Whether a statement watched failed because the company file could not be
// written (a full disk, a lock, a read-only file or folder, the disk's
// error), as opposed to a read of an older layout that was answered.
bool companyFileRefused(const fw::sql::FailureWatch& watch)
{
    if (!watch.failed())
        return false;
    const fw::sql::Database::Failure f = watch.failure();
    const int primary = f.code & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_BUSY
           || primary == SQLITE_LOCKED || primary == SQLITE_CANTOPEN || f.systemErrno == ENOSPC
           || f.systemErrno == EDQUOT || f.systemErrno == EROFS;
}

QString changedOnDisk(const QString& path)
{
    return writeFailureMessage(path, 0,
                               QStringLiteral("The file on the disk is not the file written (its checksum differs)."));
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
    const E_FileInfo transmitter = job.db->getEFileInfo(0);
    plan.testRun = transmitter.getTest();
    plan.receipt = filedReceiptId(transmitter.getRecipitId());
    // A correction that is also a replacement names its receipt once.
    plan.blocking.removeDuplicates();
    if (plan.neverFiledCorrections > 0 && plan.testRun) {
        // A test names no real mark: what a test run needs, never a change of them.
        const int n = plan.neverFiledCorrections;
        const bool gen = family == Family::GEN;
        plan.blocking << QStringLiteral("%1 marked CORRECTED %2 no record of a test e-file to correct (listed below). "
                                        "A test correction names only a record a test e-file gave. Leave %3 out of "
                                        "this test run; a form never e-filed may first go in a test original.")
                             .arg(n == 1 ? (gen ? QStringLiteral("A recipient") : QStringLiteral("An employee"))
                                         : QStringLiteral("%1 %2").arg(n).arg(gen ? QStringLiteral("recipients")
                                                                                  : QStringLiteral("employees")),
                                  n == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                                  n == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    } else if (plan.neverFiledCorrections > 0) {
        const bool gen = family == Family::GEN;
        plan.blocking << QStringLiteral("%1 marked CORRECTED %2 never e-filed, or e-filed only in a test, so there "
                                        "is no earlier record to correct (listed below): untick CORRECTED to file "
                                        "%3 as an original, or leave %3 out of this run and file %3 in an original "
                                        "run.")
                             .arg(plan.neverFiledCorrections == 1
                                      ? (gen ? QStringLiteral("A recipient") : QStringLiteral("An employee"))
                                      : QStringLiteral("%1 %2").arg(plan.neverFiledCorrections).arg(
                                            gen ? QStringLiteral("recipients") : QStringLiteral("employees")),
                                  plan.neverFiledCorrections == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                                  plan.neverFiledCorrections == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    return plan;
}

RunKind runKind(bool correcting, const E_FileInfo& transmitter)
{
    const bool replacing = transmitter.getReSubmit() || transmitter.getReSubmit1();
    if (correcting)
        return replacing ? RunKind::Both : RunKind::Correction;
    return replacing ? RunKind::Replacement : RunKind::Original;
}

QString runKindProblem(Family family, RunKind kind, const E_FileInfo& transmitter, bool corrected1094C,
                       bool correctedForms)
{
    if (kind != RunKind::Both)
        return QString();
    const bool submission = transmitter.getReSubmit1();
    const QString box = submission ? QStringLiteral("Replaces a rejected submission")
                                   : QStringLiteral("Replaces a rejected transmission");
    const QString part = submission ? QStringLiteral("submission") : QStringLiteral("transmission");
    // Only the 1094-C has a CORRECTED box of its own.
    const bool transmittal = family == Family::ALE && corrected1094C;
    const bool forms = correctedForms || !transmittal;
    const QString marked = transmittal && forms ? QStringLiteral("the Form 1094-C and forms it carries are marked CORRECTED")
                           : transmittal        ? QStringLiteral("the Form 1094-C is marked CORRECTED")
                                                : QStringLiteral("forms it carries are marked CORRECTED");
    // A test names no change of the marks, which are the filing's: what a
    // test replacement carrying corrections needs instead.
    if (transmitter.getTest())
        return QStringLiteral("\"%1\" is ticked, but this test e-file is a correction: %2. A test replacement of a "
                              "correction replaces a rejected test correction this company file keeps, named by its "
                              "receipt ID, and the receipt ID typed names none. Type the receipt ID of the rejected "
                              "test correction, or untick \"%1\" to file a test correction.")
            .arg(box, marked);
    const QString untick = transmittal && forms ? QStringLiteral("the Form 1094-C and on the forms (or leave the forms "
                                                                 "out of the run)")
                           : transmittal        ? QStringLiteral("the Form 1094-C")
                                                : QStringLiteral("the forms (or leave them out of the run)");
    return QStringLiteral("\"%1\" is ticked, but this e-file is a correction: %2. That box makes an e-file a "
                          "replacement, which sends again, in place of a %3 the tax authority rejected, what that "
                          "%3 should have held; a correction corrects forms the tax authority accepted. An e-file is "
                          "an original, a correction or a replacement, never two at once: to file the correction, "
                          "untick \"%1\"; to file the replacement, untick CORRECTED on %4.")
        .arg(box, marked, part, untick);
}

bool replacesSubmission(RunKind kind, const E_FileInfo& transmitter)
{
    return kind == RunKind::Replacement && transmitter.getReSubmit1();
}

QString transmissionType(RunKind kind)
{
    switch (kind) {
    case RunKind::Original: return QStringLiteral("O");
    case RunKind::Correction: return QStringLiteral("C");
    case RunKind::Replacement: return QStringLiteral("R");
    case RunKind::Both: break;
    }
    return QString();
}

namespace {
// "The Form 1095-C it carries was", "2 of the 3 Forms 1095-C it carries were".
QString formsCarried(int n, qsizetype all, const QString& form)
{
    if (n == all)
        return all == 1   ? QStringLiteral("The Form %1 it carries was").arg(form)
               : all == 2 ? QStringLiteral("Both Forms %1 it carries were").arg(form)
                          : QStringLiteral("All %1 Forms %2 it carries were").arg(all).arg(form);
    return QStringLiteral("%1 of the %2 Forms %3 it carries %4")
        .arg(n)
        .arg(all)
        .arg(form, n == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}
// How n forms were filed earlier where the company file cannot say it for
// certain: unknown of them by an e-file of an earlier version, which did not
// keep whether it was a test, unsure of them holding the employer's first
// record's numbers, which cannot tell whether they were filed at all.
QString doubtfulFilingWords(int n, int unknown, int unsure)
{
    const auto them = [n](int k, bool subject = false) {
        return k != n ? QStringLiteral("%1 of them").arg(k)
               : n == 1 ? QStringLiteral("it")
                        : subject ? QStringLiteral("they") : QStringLiteral("them");
    };
    if (unsure == 0)
        return QStringLiteral("carried already by an earlier e-file (for %1 this company file, kept then by an "
                              "earlier version of the program, does not say whether that e-file was a test)")
            .arg(them(unknown));
    QStringList unsaid;
    if (unknown > 0)
        unsaid << QStringLiteral("whether the e-file that carried %1 was a test").arg(them(unknown));
    unsaid << QStringLiteral("whether %1 %2 filed at all: %3 the numbers of the employer's first record, which every "
                             "form added after its first e-file holds too")
                  .arg(them(unsure, true), unsure == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                       unsure == 1 ? QStringLiteral("it holds") : QStringLiteral("they hold"));
    return QStringLiteral("filed already by an earlier e-file, or may have been (this company file, kept then by an "
                          "earlier version of the program, does not say %1)")
        .arg(unsaid.join(QStringLiteral(", nor ")));
}
} // namespace

QString originalRunQuestion(Family family, const AirPlan& plan)
{
    if (plan.testRun || (plan.kind != RunKind::Original && plan.kind != RunKind::Correction))
        return QString();
    const QString form = family == Family::GEN ? QStringLiteral("1095-B") : QStringLiteral("1095-C");
    if (plan.kind == RunKind::Correction) {
        // A correction carries every form chosen (all the employer's when
        // none is): one filed already and not marked CORRECTED goes in as an
        // original a second time.
        const int n = plan.filedNotCorrected;
        if (n == 0)
            return QString();
        QString which = formsCarried(n, plan.writable.size(), form);
        which[0] = which.at(0).toLower(); // mid-sentence
        const bool doubtful = plan.notCorrectedUnknown + plan.notCorrectedUnsure > 0;
        return QStringLiteral("This e-file is a correction, but %1 %2 and %3 not marked CORRECTED: %4 %5 go to the "
                              "tax authority again as %6, a second time. Choose only the forms to correct in the "
                              "main window's list, each marked CORRECTED.\n\nCreate the e-file anyway? No writes "
                              "nothing.")
            .arg(which,
                 doubtful ? doubtfulFilingWords(n, plan.notCorrectedUnknown, plan.notCorrectedUnsure)
                          : QStringLiteral("filed already by an earlier e-file"),
                 n == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 n == 1 ? QStringLiteral("it") : QStringLiteral("they"),
                 doubtful ? QStringLiteral("may") : QStringLiteral("would"),
                 n == 1 ? QStringLiteral("an original") : QStringLiteral("originals"));
    }
    QStringList why;
    if (plan.alreadyFiled > 0) {
        const int n = plan.alreadyFiled;
        const qsizetype all = plan.writable.size();
        const QString which = formsCarried(n, all, form);
        // An earlier version did not keep whether its e-files were tests,
        // nor whether a form holding the employer's first record's numbers
        // was filed at all: those are not said to have been filed for certain.
        const int doubtful = plan.filedUnknown + plan.filedUnsure;
        const QString earlier = doubtful == 0
            ? QStringLiteral("filed already by an earlier e-file that was not a test")
            : doubtfulFilingWords(n, plan.filedUnknown, plan.filedUnsure);
        why << QStringLiteral("%1 %2. Filed in another original, %3 reach the tax authority twice. A form that "
                              "changed since is filed again as a correction: tick CORRECTED on it, choose only the "
                              "forms to correct and type the receipt ID of the e-file that carried them.")
                   .arg(which, earlier,
                        QStringLiteral("%1 %2").arg(n == 1 ? QStringLiteral("it") : QStringLiteral("they"),
                                                    doubtful == 0 ? QStringLiteral("would") : QStringLiteral("may")));
    }
    if (!plan.receipt.isEmpty())
        why << QStringLiteral("The Original Receipt ID \"%1\" is typed, but no form it carries is marked "
                              "CORRECTED%2: an original names no earlier transmission, so the receipt ID goes in "
                              "neither file.")
                   .arg(plan.receipt, plan.voided > 0 ? QStringLiteral(" (a form marked VOID is not carried)")
                                                      : QString());
    if (why.isEmpty())
        return QString();
    return QStringLiteral("This e-file is an original transmission: no form in it is marked CORRECTED and no "
                          "replacement box is ticked.\n\n%1\n\nCreate the original e-file anyway? No writes "
                          "nothing.")
        .arg(why.join(QStringLiteral("\n\n")));
}

QString transmittalAloneQuestion(const QString& employerName)
{
    return QStringLiteral("No employee is chosen in the main window's Employees list, and the Form 1094-C of \"%1\" "
                          "is marked CORRECTED. The e-file can carry the corrected Form 1094-C alone, with no Form "
                          "1095-C: a correction of the 1094-C the tax authority holds, for an error on the "
                          "transmittal itself (line 20, a Part III box, a member of Part IV), naming the e-file that "
                          "carried it by the Original Receipt ID.\n\nTo correct Forms 1095-C as well, choose them in "
                          "the Employees list, each marked CORRECTED, and press Create again.\n\nFile the corrected "
                          "Form 1094-C alone? No writes nothing.")
        .arg(employerName);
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

// One line an entry: "+", the two paths, the company file and the run's
// transmission identifier when a run starts putting its files in place; "-"
// and the message path when it ended. Paths are percent-encoded, fields
// parted by a tab.
// Held while the journal is read and shortened or added to, so that two
// copies of the program never drop each other's entries (the journal is
// rewritten under a new inode, so the lock lives in a file beside it).
class JournalLock {
public:
    explicit JournalLock(const QString& journal)
    {
        const QByteArray name = QFile::encodeName(journal + QStringLiteral(".lock"));
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            m_errno = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_errno = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~JournalLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;
    bool held() const { return m_fd >= 0; }
    int error() const { return m_errno; }

private:
    int m_fd = -1;
    int m_errno = 0;
};

bool appendJournal(const QString& journal, const QByteArray& line, QString* failure = nullptr,
                   int* failureErrno = nullptr)
{
    if (journal.isEmpty())
        return false;
    auto fail = [&](int err) {
        if (failureErrno)
            *failureErrno = err;
        if (failure)
            *failure = writeFailureMessage(journal, err);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(journal).absolutePath()))
        return fail(errno ? errno : EACCES);
    const JournalLock lock(journal);
    if (!lock.held())
        return fail(lock.error());
    const QByteArray name = QFile::encodeName(journal);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(errno);
    struct stat st {};
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    qint64 done = 0;
    int err = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    // On the disk before the rename it precedes: a power cut must not lose it.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err != 0 && before >= 0)
        (void)!::ftruncate(fd, before); // no half line for the next entry to run into
    ::close(fd);
    return err == 0 || fail(err);
}

QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding();
}

QString decodedPath(const QByteArray& field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

// Whether the company file at path holds runId as its last transmission's
// identifier: the run stored its numbers (they are committed together), so it
// ended even if its end never reached the journal.
bool numbersStoredBy(const QString& companyFile, const QString& runId)
{
    if (companyFile.isEmpty() || runId.isEmpty())
        return false;
    CompanyDatabase db;
    if (!db.openReadOnly(companyFile))
        return false;
    const bool stored = db.getUUID(0) == runId;
    db.Close();
    return stored;
}

} // namespace

bool noteRunPuttingFilesInPlace(const QString& journal, const QString& messagePath, const QString& manifestPath,
                                const QString& companyFile, const QString& runId, QString* failure,
                                int* failureErrno)
{
    QByteArray line = "+\t" + encodedPath(messagePath) + '\t' + encodedPath(manifestPath);
    if (!companyFile.isEmpty()) {
        line += '\t' + encodedPath(companyFile) + '\t' + runId.toUtf8().toPercentEncoding();
        // While this lock is held the run goes on, whatever its files show.
        if (const QString lock = fw::runLockPath(); !lock.isEmpty())
            line += '\t' + encodedPath(lock);
    }
    return appendJournal(journal, line + '\n', failure, failureErrno);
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
    if (numbersUnsure)
        numbersUnsure->clear();
    if (journal.isEmpty() || !QFileInfo::exists(journal))
        return {};
    const JournalLock lock(journal);
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The unfinished runs, in the order they started: each its whole line
    // and its fields.
    QList<QPair<QByteArray, QList<QByteArray>>> open;
    const QByteArray before = f.readAll();
    for (const QByteArray& line : before.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if ((fields.size() == 3 || fields.size() == 5 || fields.size() == 6) && fields.at(0) == "+")
            open.append({line, fields});
        else if (fields.size() == 2 && fields.at(0) == "-")
            open.removeIf([&](const auto& run) { return run.second.at(1) == fields.at(1); });
    }
    f.close();
    QStringList left, unsure;
    QByteArray kept;
    for (const auto& [line, fields] : std::as_const(open)) {
        // A run still going (another copy's, paused anywhere in its run)
        // has left nothing yet: its entry stays, unjudged.
        if (fields.size() == 6 && fw::runIsAlive(decodedPath(fields.at(5)))) {
            kept += line + '\n';
            continue;
        }
        const QString path = decodedPath(fields.at(1));
        if (!QFileInfo(path).isFile() || left.contains(path) || unsure.contains(path))
            continue;
        if (QFileInfo::exists(decodedPath(fields.at(2)))) {
            // Both files in place: the run ended once its numbers were stored.
            if (fields.size() >= 5
                && numbersStoredBy(decodedPath(fields.at(3)), QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(4)))))
                continue;
            unsure << path;
        } else {
            left << path;
        }
        kept += line + '\n';
    }
    if (numbersUnsure)
        *numbersUnsure = unsure;
    if (kept == before || !lock.held())
        return left;
    // Failing to shorten it only means older entries are looked at again.
    CheckedFile rewritten(journal);
    if (rewritten.open() && rewritten.write(kept) == kept.size())
        rewritten.commit();
    return left;
}

namespace {
std::function<void()>& afterRunNotedHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setAfterRunNotedHook(std::function<void()> hook)
{
    afterRunNotedHook() = std::move(hook);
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
std::function<void(const QString&)>& beforeReadBackHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

void setBeforeReadBackHook(std::function<void(const QString&)> hook)
{
    beforeReadBackHook() = std::move(hook);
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

namespace {
std::function<void()>& afterNumbersKeptHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setAfterNumbersKeptHook(std::function<void()> hook)
{
    afterNumbersKeptHook() = std::move(hook);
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
    db.UpdateFile_Size(0, o.size);
    // The e-file is kept with its numbers, and the earlier one it named
    // keeps the receipt ID, for a later correction or replacement to name.
    o.kept.records = o.records;
    o.kept.fileName = o.name;
    o.kept.path = o.path;
    o.kept.made = fw::Clock::now().toUTC();
    if (!db.keepEFile(family, job.companyKey, o.kept)
        || (o.earlier.keepsReceipt && !db.nameEFileReceipt(o.earlier.named.key, o.receipt))) {
        o.ok = false;
        o.error = QStringLiteral("The e-file could not be kept in the company database with its numbers, so no file "
                                 "was kept.");
    }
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
        o.failure = file.asFailure();
        o.error = o.failure.words;
        return o;
    }
    // What earlier runs left is settled first, while the company file is
    // not locked: a run that stored its numbers leaves the journal before
    // this run's numbers replace its identifier there.
    if (manifest && !job.runsJournal.isEmpty())
        messageFilesLeftByStoppedRuns(job.runsJournal);
    CompanyDatabase& db = *job.db;
    const fw::sql::FailureWatch watch(db.db());
    const fw::sql::WorkUnderway filing(fw::sql::Work::EFile);
    fw::sql::Transaction t(db.db());
    if (!t.ok()) {
        // Another program writing in it, or a disk that takes no journal.
        o.failure = fw::storage::failureOf(db.GetPath(), watch,
                                           QStringLiteral("The company database could not be written."));
        o.error = o.failure.words;
        return o;
    }
    auto undo = [&](fw::Failure why) {
        file.cancel();
        t.rollback();
        o.ok = false;
        // A store the company file refused (a number, the identifier) says why.
        if (companyFileRefused(watch)) {
            const fw::Failure refused = fw::storage::failureOf(db.GetPath(), watch, QString());
            why.words += QLatin1Char(' ') + fw::storage::failureText(db.GetPath(), watch, QString());
            why.reason = refused.reason;
            why.path = refused.path;
            why.systemErrno = refused.systemErrno;
            why.sqliteCode = refused.sqliteCode;
        }
        o.failure = why;
        o.error = why.words;
        return o;
    };
    auto other = [](const QString& words) { return fw::Failure::of(fw::Failure::Reason::Other, words); };
    o = writeMessageFileAt(family, &file, path, job, keys);
    if (o.ok && o.size > job.sizeLimit) {
        // The estimate let it through, yet the tax authority would refuse it.
        o.ok = false;
        o.error = oversize(family, o.size, o.records, job.sizeLimit, false);
    }
    // The bytes are read back from the disk beside the sync, not after it:
    // the check costs the run little time.
    std::future<fw::FileDigests> readBack;
    const bool handedOver = o.ok && file.flush();
    if (handedOver && beforeReadBackHook())
        beforeReadBackHook()(file.temporaryPath());
    if (handedOver)
        readBack = std::async(std::launch::async,
                              [temporary = file.temporaryPath()] { return digestsOfRegularFile(temporary); });
    if (o.ok)
        file.finish();
    if (file.failed())
        return undo(file.asFailure());
    if (!o.ok)
        return undo(other(o.error));
    // The bytes on the disk are the ones written, and the manifest states
    // their checksum: read back before the manifest is written and either
    // file takes its name, so that the two renames follow each other at once.
    const fw::FileDigests onDisk = readBack.valid() ? readBack.get() : fw::FileDigests();
    if (!onDisk.read && fw::isResourceErrno(onDisk.systemErrno))
        return undo(fw::resourceFailure(onDisk.systemErrno, path,
                                        QStringLiteral("\"%1\" could not be read back to check it")
                                            .arg(QFileInfo(path).fileName())));
    if (!onDisk.read || onDisk.quick != file.quickDigest())
        return undo(fw::Failure::of(fw::Failure::Reason::Other, changedOnDisk(path), path,
                                    fw::Failure::Remedy::ChooseAnotherPlace));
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
            return undo(manifestFile->failed() ? manifestFile->asFailure() : other(why));
        }
    }
    // A store the company file refused on the way (SQLite may then have
    // ended the transaction by itself) keeps the files from their names.
    if (companyFileRefused(watch))
        return undo(other(QStringLiteral("The filing numbers could not be stored in the company database, so no "
                                         "file was kept.")));
    // The last moment a Cancel can be honoured: from here on the run
    // finishes, and the progress window says so.
    if (job.progress) {
        job.progress->setLabel(QStringLiteral("Finishing\u2026"));
        if (!job.progress->closeCancel()) {
            o.cancelled = true;
            return undo(other(QStringLiteral("The e-file was cancelled.")));
        }
    }
    // Until its end is noted, a start after a crash looks for what the run
    // left; the journal names the company file and the run's identifier, so a
    // start also knows the run ended once its numbers were stored. A run that
    // cannot note itself puts nothing in place.
    bool noted = false;
    if (manifest && !job.runsJournal.isEmpty()) {
        QString why;
        int err = 0;
        noted = noteRunPuttingFilesInPlace(job.runsJournal, path, manifestPath, db.GetPath(), db.getUUID(0), &why, &err);
        if (!noted) {
            // The journal's system error number decides the advice (a want
            // of descriptors is no folder's fault).
            fw::Failure unnoted = other(QStringLiteral("The e-file keeps a journal of its runs so that a file a crash "
                                             "leaves behind is found, and this run could not be noted in it, so no "
                                             "file was written and no filing number changed.\n\n")
                                     + why);
            unnoted.systemErrno = err;
            return undo(unnoted);
        }
    }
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
    if (noted && afterRunNotedHook())
        afterRunNotedHook()();
    if (!file.commit())
        return undo(file.asFailure());
    if (betweenRenamesHook())
        betweenRenamesHook()();
    if (manifestFile && !manifestFile->commit()) {
        QFile::remove(path);
        o.manifestFailed = true;
        return undo(manifestFile->asFailure());
    }
    if (beforeNumbersKeptHook())
        beforeNumbersKeptHook()();
    if (!t.commit()) {
        // The identifiers in the files were not kept: the files must not be sent.
        QFile::remove(path);
        if (manifestFile)
            QFile::remove(manifestPath);
        o.ok = false;
        o.failure = fw::storage::failureOf(db.GetPath(), watch, QString());
        o.failure.words = QStringLiteral("The filing numbers could not be stored in the company database, so no file "
                                         "was kept. %1")
                              .arg(fw::storage::failureText(db.GetPath(), watch, QString()))
                              .trimmed();
        o.error = o.failure.words;
        return o;
    }
    if (afterNumbersKeptHook())
        afterNumbersKeptHook()();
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

QString filedSummary(Family family, int filed, const QList<int>& chosen, const AirPlan& plan, const QString& message,
                     const QString& manifest)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const bool gen = family == Family::GEN;
    const QString form = gen ? QStringLiteral("1095-B") : QStringLiteral("1095-C");
    const QString people = gen ? QStringLiteral("recipient") : QStringLiteral("employee");
    // A corrected 1094-C filed alone: no form was chosen.
    if (!gen && chosen.isEmpty() && filed == 0)
        return QStringLiteral("The corrected Form 1094-C went into the message file alone, with no Form 1095-C:\n\n"
                              "    %1\n\nIts manifest file:\n\n    %2")
            .arg(message, manifest);
    QString text = QStringLiteral("%1 of %2 Forms %3 chosen went into the message file:\n\n    %4\n\nIts manifest "
                                  "file:\n\n    %5")
                       .arg(us.toString(filed), us.toString(chosen.size()), form, message, manifest);
    if (filed >= chosen.size())
        return text;
    const auto count = [&](qsizetype n) {
        return n == 1 ? QStringLiteral("1 %1").arg(people) : QStringLiteral("%1 %2s").arg(us.toString(n), people);
    };
    QStringList why;
    if (plan.voided > 0)
        why << QStringLiteral("%1 marked VOID, not filed.").arg(count(plan.voided));
    if (plan.leftOut > 0)
        why << QStringLiteral("%1 left out for the problems listed before the files were written.").arg(count(plan.leftOut));
    if (!plan.notFound.isEmpty())
        why << QStringLiteral("%1 chosen no longer in the company file (deleted after %2 chosen).")
                   .arg(count(plan.notFound.size()),
                        plan.notFound.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
    if (!plan.ofOtherEmployer.isEmpty())
        why << QStringLiteral("%1 chosen of another employer, filed with that employer only.")
                   .arg(count(plan.ofOtherEmployer.size()));
    // A form chosen again was filed once where it was filed at all; one
    // that was not is told above with why, and here only as chosen again.
    const QSet<int> filedKeys(plan.writable.cbegin(), plan.writable.cend());
    QSet<int> seen;
    qsizetype twiceFiled = 0, twiceNotFiled = 0;
    for (int key : chosen) {
        if (!seen.contains(key))
            seen.insert(key);
        else if (filedKeys.contains(key))
            ++twiceFiled;
        else
            ++twiceNotFiled;
    }
    if (twiceFiled > 0)
        why << QStringLiteral("%1 chosen twice, filed once.").arg(count(twiceFiled));
    if (twiceNotFiled > 0)
        why << QStringLiteral("%1 chosen twice, filed neither time.").arg(count(twiceNotFiled));
    if (!why.isEmpty())
        text += QStringLiteral("\n\nNot filed: ") + why.join(QLatin1Char(' '));
    return text;
}

} // namespace fw::efile
