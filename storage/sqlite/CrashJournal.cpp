#include "storage/sqlite/DatabaseFile.h"

#include "platform/Log.h"
#include "storage/sqlite/DatabaseFileParts.h"
#include "storage/sqlite/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Whose a journal beside a database is: the program's own, noted so; one
// that cannot be this file's by what the file itself records; one that
// appeared beside a file this process has open; or no one's known, which
// is played back as SQLite plays it back.

namespace fw::sql {

namespace {

quint32 bigEndian32(const unsigned char* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

bool powerOfTwoWithin(quint32 value, quint32 least, quint32 most)
{
    return value >= least && value <= most && (value & (value - 1)) == 0;
}

constexpr char kDatabaseHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// What a rollback journal holds, as SQLite reads it to play it back: a head
// per segment (its magic, the number of pages, a random number the pages'
// checksums start from, the database's size in pages, the sector and the
// page size) and, after each head, the pages' originals, each with its
// number and checksum.
struct Journal {
    bool playable = false;
    unsigned char print[kJournalPrintSize] = {};
    quint32 pageSize = 0;
    quint32 pagesBefore = 0;
    // The original of the database's first page, when the change wrote it
    // here (and its checksum holds, so SQLite would put it back).
    QByteArray firstPage;
};

Journal readJournal(const QString& path)
{
    Journal j;
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return j;
    struct stat st {};
    unsigned char head[28] = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)
        || std::memcmp(head, kJournalMagic, sizeof kJournalMagic) != 0) {
        ::close(fd);
        return j;
    }
    const quint32 sector = bigEndian32(head + 20);
    j.pageSize = bigEndian32(head + 24);
    j.pagesBefore = bigEndian32(head + 16);
    // SQLite refuses a head with sizes out of range and plays nothing.
    if (!powerOfTwoWithin(j.pageSize, 512, 65536) || !powerOfTwoWithin(sector, 32, 65536)) {
        ::close(fd);
        return j;
    }
    j.playable = true;
    std::memcpy(j.print, head + kJournalPrint, kJournalPrintSize);
    const qint64 size = st.st_size;
    const qint64 record = qint64(j.pageSize) + 8;
    // Segment by segment, each head on a sector's boundary, until a head
    // SQLite would not take: where the first page's original lies, if the
    // change wrote it.
    for (qint64 at = 0; at + sector <= size && j.firstPage.isEmpty();) {
        unsigned char segment[28] = {};
        if (::pread(fd, segment, sizeof segment, at) != ssize_t(sizeof segment)
            || std::memcmp(segment, kJournalMagic, sizeof kJournalMagic) != 0)
            break;
        const quint32 declared = bigEndian32(segment + 8);
        const qint64 first = at + sector;
        const qint64 pages = declared == 0xffffffffU ? (size - first) / record : qint64(declared);
        bool ended = false;
        qint64 next = first;
        for (qint64 i = 0; i < pages; ++i, next += record) {
            unsigned char number[4] = {};
            if (next + record > size || ::pread(fd, number, 4, next) != 4 || bigEndian32(number) == 0) {
                ended = true;
                break;
            }
            if (bigEndian32(number) != 1)
                continue;
            QByteArray page(qsizetype(j.pageSize) + 4, Qt::Uninitialized);
            if (::pread(fd, page.data(), size_t(page.size()), next + 4) != ssize_t(page.size())) {
                ended = true;
                break;
            }
            // SQLite stops at a page whose checksum does not hold.
            quint32 sum = bigEndian32(segment + 12);
            for (qint64 k = qint64(j.pageSize) - 200; k > 0; k -= 200)
                sum += quint32(static_cast<unsigned char>(page.at(k)));
            if (sum == bigEndian32(reinterpret_cast<const unsigned char*>(page.constData()) + j.pageSize))
                j.firstPage = page.left(j.pageSize);
            ended = true;
            break;
        }
        if (ended || declared == 0xffffffffU)
            break;
        at = (next + sector - 1) / sector * sector;
    }
    ::close(fd);
    return j;
}

// What of the database at path rules out that journal j was written for
// it, in words that follow a colon; "" when nothing does (it may be its
// own). Every rule holds for a journal SQLite writes for a file at any
// moment of the change: page 1 reaches the file only once its original is
// in the journal (and the journal synced), and each time it does SQLite
// counts one more change in it; until then the file's page 1 is that
// original. The file grows during the change (pages past its end reach it
// without the journal being synced), and is cut back (or, by a vacuum,
// given another page size) only at the commit, once page 1 was written.
QString fileRulesOut(const QString& path, const Journal& j)
{
    QByteArray page;
    qint64 size = 0;
    if (!Database::readHead(path, int(j.pageSize), &page, &size) || size == 0)
        return {}; // an empty file's journal SQLite deletes, playing nothing
    if (page.size() < 100 || std::memcmp(page.constData(), kDatabaseHeader, sizeof kDatabaseHeader) != 0)
        return {};
    const auto* file = reinterpret_cast<const unsigned char*>(page.constData());
    const quint32 pageField = quint32(file[16]) << 8 | file[17];
    const quint32 filePageSize = pageField == 1 ? 65536 : pageField;
    const QString name = QFileInfo(path).fileName();
    const QString otherPageSize =
        QStringLiteral("it was written for a database of pages of %1 bytes, and \"%2\" has pages of %3 bytes")
            .arg(j.pageSize)
            .arg(name)
            .arg(filePageSize);
    const QString otherFirstPage =
        QStringLiteral("what it holds of the first page of its database does not match \"%1\"").arg(name);
    const QString larger = QStringLiteral("its database held %1 pages when the change began, and \"%2\" holds fewer")
                               .arg(j.pagesBefore)
                               .arg(name);
    const qint64 pagesNow = (size + j.pageSize - 1) / j.pageSize;
    if (j.firstPage.isEmpty()) {
        // Page 1 never written: the file's is the original.
        if (filePageSize != j.pageSize)
            return otherPageSize;
        return pagesNow < qint64(j.pagesBefore) ? larger : QString();
    }
    const auto* before = reinterpret_cast<const unsigned char*>(j.firstPage.constData());
    if (std::memcmp(before, kDatabaseHeader, sizeof kDatabaseHeader) != 0)
        return otherFirstPage;
    const quint32 changes = bigEndian32(file + 24) - bigEndian32(before + 24);
    if (changes >= 0x80000000U)
        return otherFirstPage; // begun on a database changed more often than this one
    if (changes == 0) {
        // Page 1 not written yet: the file's is the original, byte for byte.
        if (filePageSize != j.pageSize)
            return otherPageSize;
        if (page.size() < qsizetype(j.pageSize) || page.left(j.pageSize) != j.firstPage)
            return otherFirstPage;
        return pagesNow < qint64(j.pagesBefore) ? larger : QString();
    }
    // Page 1 written since: what a database keeps for its life still holds
    // (how much of a page its cells may take, its text encoding).
    if (std::memcmp(before + 21, file + 21, 3) != 0 || std::memcmp(before + 56, file + 56, 4) != 0)
        return otherFirstPage;
    return {};
}

struct Registry {
    QMutex lock;
    QHash<QString, int> heldOpen;
    QHash<QString, bool> playing; // true: no one's noted
    QSet<QString> undone;
};

Registry& registry()
{
    static auto* r = new Registry;
    return *r;
}

bool heldOpen(const struct stat& st)
{
    QMutexLocker guard(&registry().lock);
    return registry().heldOpen.value(fileKey(st.st_dev, st.st_ino)) > 0;
}

} // namespace

JournalVerdict judgeJournal(const QString& database, const QString& journal, const QString& notesOf)
{
    JournalVerdict v;
    const Journal j = readJournal(journal);
    if (!j.playable)
        return v;
    std::memcpy(v.print, j.print, kJournalPrintSize);
    const Noted noted = journalNoted(notesOf, j.print);
    if (noted == Noted::AnyCopys || noted == Noted::InProcess) {
        v.kind = JournalVerdict::Kind::Own;
        return v;
    }
    struct stat st {};
    v.heldOpen = ::stat(encoded(notesOf).constData(), &st) == 0 && heldOpen(st);
    v.mismatch = fileRulesOut(database, j);
    if (!v.mismatch.isEmpty())
        v.kind = JournalVerdict::Kind::OtherFile;
    else if (noted == Noted::InClaim)
        v.kind = JournalVerdict::Kind::Own;
    else if (v.heldOpen)
        v.kind = JournalVerdict::Kind::BesideOpenFile;
    else if (noted == Noted::InClaimLeftBeside)
        v.kind = JournalVerdict::Kind::Own;
    else
        v.kind = JournalVerdict::Kind::Unnoted;
    return v;
}

Failure journalRefusal(const QString& database, const JournalVerdict& verdict)
{
    const QFileInfo info(database);
    const QString name = info.fileName();
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QString appeared =
        verdict.heldOpen ? QStringLiteral(" appeared while Fennowick 1095 had \"%1\" open. It").arg(name) : QString();
    if (verdict.kind == JournalVerdict::Kind::OtherFile)
        return Failure::of(Failure::Reason::Other,
                           QStringLiteral("Beside \"%1\" in the folder \"%2\", the file \"%1-journal\"%3 holds a change "
                                          "begun in another database, not in \"%1\": %4. It is another file's "
                                          "journal, copied or put there. It was not played into \"%1\", which holds "
                                          "what it held before, and it was left as it is.")
                               .arg(name, folder, appeared, verdict.mismatch),
                           database + QStringLiteral("-journal"), Failure::Remedy::MoveAway)
            .leftUnchanged();
    // Beside a file this process has open, nothing shows whose it is: a
    // program that changed the file meanwhile and stopped (its change may
    // be partly in the file), or another file's put there.
    return Failure::of(Failure::Reason::Other,
                       QStringLiteral("Beside \"%1\" in the folder \"%2\", the file \"%1-journal\"%3 holds a change "
                                      "that Fennowick 1095 was not making. It was not played into \"%1\" and it was "
                                      "left as it is. If another program (a SQLite tool, for instance) was changing "
                                      "\"%1\" and stopped in the middle, part of that change may be in \"%1\" now; "
                                      "if it is another file's journal, copied or put there, \"%1\" holds what it "
                                      "held before.")
                           .arg(name, folder, appeared),
                       database + QStringLiteral("-journal"), Failure::Remedy::OtherProgramsJournal)
        .leftUnchanged();
}

void noteHeldOpen(dev_t device, ino_t inode, int change)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&registry().lock);
    int& count = registry().heldOpen[key];
    count += change;
    if (count <= 0)
        registry().heldOpen.remove(key);
}

void notePlayback(dev_t device, ino_t inode, bool unnoted)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&registry().lock);
    if (unnoted)
        registry().playing.insert(key, true);
    else
        registry().playing.remove(key);
}

void playbackEnded(dev_t device, ino_t inode)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&registry().lock);
    if (registry().playing.take(key))
        registry().undone.insert(key);
}

bool takeUndoneChange(const QString& path)
{
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return false;
    QMutexLocker guard(&registry().lock);
    return registry().undone.remove(fileKey(st.st_dev, st.st_ino)) > 0;
}

} // namespace fw::sql
