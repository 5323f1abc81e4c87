#include "storage/sqlite/DatabaseFile.h"

#include "platform/Log.h"
#include "platform/ScratchArea.h"
#include "platform/SharedFolder.h"
#include "storage/sqlite/DatabaseFileParts.h"
#include "storage/sqlite/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

// A file a program killed in the middle of a change left with its journal,
// brought back to its last commit before anything reads it.

namespace fw::sql {

// ---- recovery ---------------------------------------------------------------

namespace {

// SQLite's lock bytes on a database file: a reader holds a read lock in the
// shared range, and a connection rolling a journal back needs all of it, so
// while a reader holds one the journal stays as it is.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

enum class Copied { Done, Busy, NoJournal, Failed };

bool lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return ::fcntl(fd, F_SETLK, &range) == 0;
}

// In the child: only calls that are safe after fork() in a threaded process.
bool copyBytes(int from, const char* to)
{
    const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = errno;
            ::close(out);
            errno = e;
            return n == 0;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                const int e = w < 0 ? errno : ENOSPC;
                ::close(out);
                errno = e;
                return false;
            }
            done += w;
        }
        at += n;
    }
}

[[noreturn]] void copyInChild(int report, const char* file, const char* journal, const char* toFile,
                              const char* toJournal)
{
    int result[2] = {int(Copied::Failed), 0};
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result[1] = errno;
    } else if (!lockRange(fd, F_RDLCK, kPendingByte, 1) || !lockRange(fd, F_RDLCK, kSharedFirst, kSharedSize)) {
        result[0] = int(Copied::Busy);
    } else {
        lockRange(fd, F_UNLCK, kPendingByte, 1);
        struct flock reserved {};
        reserved.l_type = F_WRLCK;
        reserved.l_whence = SEEK_SET;
        reserved.l_start = kReservedByte;
        reserved.l_len = 1;
        const int jfd = ::open(journal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const int journalErrno = errno;
        char first = 0;
        if (::fcntl(fd, F_GETLK, &reserved) != 0)
            result[1] = errno;
        else if (reserved.l_type != F_UNLCK)
            result[0] = int(Copied::Busy); // a writer at work: its journal is no crash's
        else if (jfd < 0 && journalErrno == ENOENT)
            result[0] = int(Copied::NoJournal);
        else if (jfd < 0)
            result[1] = journalErrno;
        else if (::pread(jfd, &first, 1, 0) != 1 || first == 0)
            result[0] = int(Copied::NoJournal);
        else if (!copyBytes(fd, toFile) || !copyBytes(jfd, toJournal))
            result[1] = errno;
        else
            result[0] = int(Copied::Done);
    }
    (void)!::write(report, result, sizeof result);
    ::_exit(0);
}

// The file and its journal copied as of one moment, under a reader's lock
// as SQLite takes it, by a child process: a descriptor of this process on
// the file would drop, when closed, every lock this process holds on it.
Copied copyWithJournal(const QString& file, const QString& journal, const QString& toFile, int* err)
{
    const QByteArray from = encoded(file);
    const QByteArray fromJournal = encoded(journal);
    const QByteArray to = encoded(toFile);
    const QByteArray toJournal = encoded(toFile + QStringLiteral("-journal"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *err = errno;
        return Copied::Failed;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        *err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return Copied::Failed;
    }
    if (pid == 0) {
        ::close(fds[0]);
        copyInChild(fds[1], from.constData(), fromJournal.constData(), to.constData(), toJournal.constData());
    }
    ::close(fds[1]);
    int result[2] = {int(Copied::Failed), EIO};
    ssize_t n = 0;
    do {
        n = ::read(fds[0], result, sizeof result);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n != ssize_t(sizeof result)) {
        *err = EIO;
        return Copied::Failed;
    }
    *err = result[1];
    return Copied(result[0]);
}

// A journal copied beside a private copy of file is played into the copy
// as it would be into file: judged by the copy, which is the file as of
// that moment, and by what this process and the claims beside file know.
JournalVerdict judgedForCopy(const QString& file, const QString& copy)
{
    const JournalVerdict verdict = judgeJournal(copy, copy + QStringLiteral("-journal"), file);
    if (verdict.played() && verdict.kind != JournalVerdict::Kind::Nothing)
        expectJournalOf(copy, verdict.note);
    return verdict;
}

QString notRecovered(const QString& path, const QString& why)
{
    return QStringLiteral("\"%1\" was left unfinished by a program that stopped in the middle of a change (the file "
                          "\"%2\" beside it holds what that change replaced), and Fennowick 1095 could not bring it "
                          "back to its last saved state: %3.")
        .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path + QStringLiteral("-journal")), why);
}

} // namespace

Recovery recoverHotJournal(const QString& path, bool inPlace)
{
    Recovery r;
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty()) {
        r.why = notRecovered(path, QStringLiteral("the file cannot be found"));
        return r;
    }
    const QString name = QFileInfo(path).fileName();
    // In place, where this account may write the file and its folder: under
    // the program's claim, so that no copy of it works in the file meanwhile.
    if (inPlace && fw::accessProblem(file, fw::Need::ReadWrite).isEmpty()) {
        FileClaim::Holder holder;
        Failure refused;
        const std::shared_ptr<FileClaim> claim = FileClaim::take(file, &holder, &refused);
        if (!claim && refused.reason == Failure::Reason::InUse) {
            r.state = Recovery::State::InUse;
            r.why = refused.words;
            return r;
        }
        if (claim) {
            Database writer;
            if (writer.open(file, Database::Mode::ReadWrite)) {
                writer.close();
                qCInfo(fwLog).noquote() << "rolled back the journal a stopped program left:" << name;
                r.state = Recovery::State::InPlace;
                r.readPath = path;
                return r;
            }
            if (isLockCode(writer.openErrorCode())) {
                r.state = Recovery::State::InUse;
                r.why = kInUseSentence;
                return r;
            }
        }
    }
    // Otherwise on a private copy of the file with its journal.
    QString noFolder;
    std::shared_ptr<QTemporaryDir> folder = fw::scratchDir(&noFolder);
    if (!folder) {
        r.why = notRecovered(path, noFolder);
        return r;
    }
    const QString copy = folder->filePath(QStringLiteral("recovered.db"));
    int err = 0;
    switch (copyWithJournal(file, file + QStringLiteral("-journal"), copy, &err)) {
    case Copied::Busy:
        r.state = Recovery::State::InUse;
        r.why = kInUseSentence;
        return r;
    case Copied::NoJournal:
        // Rolled back meanwhile by a program that may write it.
        r.state = Recovery::State::InPlace;
        r.readPath = path;
        return r;
    case Copied::Failed:
        r.systemErrno = err;
        r.why = notRecovered(path, isResourceErrno(err) ? resourceWords(err)
                                                        : QStringLiteral("it could not be copied (%1)")
                                                              .arg(QString::fromLocal8Bit(std::strerror(err))));
        return r;
    case Copied::Done:
        break;
    }
    if (const JournalVerdict verdict = judgedForCopy(file, copy); !verdict.played()) {
        r.why = journalRefusal(path, verdict).words;
        return r;
    }
    Database writer;
    const bool rolledBack = writer.open(copy, Database::Mode::ReadWrite);
    writer.close();
    if (!rolledBack || QFileInfo::exists(copy + QStringLiteral("-journal"))) {
        r.systemErrno = writer.openSystemErrno();
        r.why = notRecovered(path, QStringLiteral("its journal could not be played back (%1)")
                                       .arg(QString::fromUtf8(sqlite3_errstr(writer.openErrorCode()))));
        return r;
    }
    qCInfo(fwLog).noquote() << "read a private copy of a file a stopped program left, rolled back:" << name;
    r.state = Recovery::State::PrivateCopy;
    r.readPath = copy;
    r.copyFolder = std::move(folder);
    return r;
}

} // namespace fw::sql
