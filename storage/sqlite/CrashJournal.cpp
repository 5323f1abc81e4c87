#include "storage/sqlite/DatabaseFile.h"

#include "platform/Log.h"
#include "storage/sqlite/DatabaseFileParts.h"
#include "storage/sqlite/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Whose a journal beside a database is: one that cannot be this file's by
// what the file itself records (looked at first, whatever note names the
// journal); the program's own, noted so; one that appeared beside a file
// this process has open; or no one's known, which is played back as SQLite
// plays it back. And what was undone, told once as the file opens.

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
// in the journal (and the journal synced), and only at the commit (SQLite
// keeps page 1 in its cache for the whole change), where it counts one
// more change at offset 24; until then the file's page 1 is that original.
// The file grows during the change (pages past its end reach it without
// the journal being synced), and is cut back (or, by a vacuum, given
// another page size) only at the commit, once page 1 was written. note:
// what the program noted as the journal began (the digest of the first
// page then, where known), and of the first page its commit wrote.
struct Ruling {
    QString mismatch;
    bool database = true; // the file is a SQLite database at all
    // Ruled out by a first page that may be the file's own, written in
    // part as the program stopped (JournalVerdict::mayBeTorn).
    bool mayBeTorn = false;
};

constexpr int kStampAt = 60; // the header's user version: a commit's stamp

// A first page the change's commit had begun to write (the note names it,
// noted before the write) that is neither the original nor that page: a
// write of it stopped half-way (its sectors partly the new page's, partly
// the original's), or another copy's page. Its header tells which, where it
// holds a stamp: the commit's own (written by nothing else: the file's
// own, torn), or the original's (either: the file's own torn within its
// header, or a copy whose commits since carry no stamp, another tool's).
// A stamp of its own is another copy's commit.
enum class Torn { No, Own, Unknown };
Torn tornFirstPage(const unsigned char* file, const JournalNote& note, const QByteArray& original)
{
    if (!note.tellsCommit || note.committedPage.isEmpty())
        return Torn::No; // the commit never began to write it
    const quint32 stamp = bigEndian32(file + kStampAt);
    if (note.committedStamp != 0 && stamp == note.committedStamp)
        return Torn::Own;
    if (original.size() >= kStampAt + 4
        && stamp == bigEndian32(reinterpret_cast<const unsigned char*>(original.constData()) + kStampAt))
        return Torn::Unknown;
    return Torn::No;
}

// A first page that matches neither the original nor the commit's: played
// where the commit's stamp shows it is the file's own, written in part
// (the journal puts the whole original back); refused otherwise, with
// words that say it may be that, where it may.
Ruling unlessTorn(const unsigned char* file, const JournalNote& note, const QByteArray& original,
                  const QString& mismatch)
{
    switch (tornFirstPage(file, note, original)) {
    case Torn::Own: return {};
    case Torn::Unknown: return {mismatch, true, true};
    case Torn::No: break;
    }
    return {mismatch};
}

// A file one change ahead of the journal, its first page written since: the
// change count alone never shows it is the one the change wrote (a copy of
// the same file given as many changes counts the same). Where a note of the
// program's names the journal, it says which first page the commit wrote,
// noted before it was written: the file's must be that one. Where none does
// (a SQLite tool's journal, a note removed), nothing more is known.
Ruling notTheCommittedPage(const QString& path, const QString& name, const QByteArray& head, quint32 pageSize,
                           const JournalNote& note, const QByteArray& original)
{
    if (!note.tellsCommit)
        return {};
    if (note.committedPage.isEmpty())
        return {QStringLiteral("the change never wrote the first page that counts it, and \"%1\" counts one change "
                               "more than its database did when the change began")
                    .arg(name)};
    // Read whole at the file's own page size (a vacuum's commit may set
    // another).
    QByteArray page = head;
    qint64 size = 0;
    if (page.size() < qsizetype(pageSize) && !Database::readHead(path, int(pageSize), &page, &size))
        page.clear();
    if (page.size() < qsizetype(pageSize) || firstPageDigest(page.left(pageSize)) != note.committedPage)
        return unlessTorn(reinterpret_cast<const unsigned char*>(head.constData()), note, original,
                          QStringLiteral("\"%1\" counts one change more than its database did when the change "
                                         "began, and its first page is not the one that change wrote")
                              .arg(name));
    return {};
}

Ruling fileRulesOut(const QString& path, const Journal& j, const JournalNote& note)
{
    QByteArray page;
    qint64 size = 0;
    if (!Database::readHead(path, int(j.pageSize), &page, &size) || size == 0)
        return {}; // an empty file's journal SQLite deletes, playing nothing
    const QString name = QFileInfo(path).fileName();
    const auto* file = reinterpret_cast<const unsigned char*>(page.constData());
    if (page.size() < 100 || std::memcmp(file, kDatabaseHeader, sizeof kDatabaseHeader) != 0) {
        // A change that began on an empty file writes its first page last:
        // until then the file holds nothing there. Anything else there is
        // no database, which playing the journal would cut or overwrite.
        if (j.pagesBefore == 0 && std::all_of(page.cbegin(), page.cend(), [](char c) { return c == 0; }))
            return {};
        return {QStringLiteral("\"%1\" is no SQLite database (its first page is not a database's)").arg(name),
                false};
    }
    const quint32 pageField = quint32(file[16]) << 8 | file[17];
    const quint32 filePageSize = pageField == 1 ? 65536 : pageField;
    const quint32 fileChanges = bigEndian32(file + 24);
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
    if (j.pagesBefore == 0) {
        // Begun on an empty file: its one change writes the first page once.
        return fileChanges == 1
            ? notTheCommittedPage(path, name, page, filePageSize, note, QByteArray())
            : Ruling{QStringLiteral("its database was empty when the change began, and the header of \"%1\" counts "
                                    "%2 changes, more than that one change could have added")
                         .arg(name)
                         .arg(fileChanges)};
    }
    if (j.firstPage.isEmpty()) {
        // Page 1 never written: the file's is the original, as the note
        // saw it where it saw it, and says how many pages the file held.
        if (filePageSize != j.pageSize)
            return {otherPageSize};
        if (!note.firstPage.isEmpty()
            && (page.size() < qsizetype(j.pageSize) || firstPageDigest(page.left(j.pageSize)) != note.firstPage))
            return {QStringLiteral("the first page of \"%1\" is not the one its database had when the change began")
                        .arg(name)};
        const quint32 inHeader = bigEndian32(file + 28);
        if (inHeader != 0 && std::memcmp(file + 24, file + 92, 4) == 0 && inHeader > j.pagesBefore)
            return {QStringLiteral("its database held %1 pages when the change began, and \"%2\" says in its header "
                                   "that it holds %3")
                        .arg(j.pagesBefore)
                        .arg(name)
                        .arg(inHeader)};
        return {pagesNow < qint64(j.pagesBefore) ? larger : QString()};
    }
    const auto* before = reinterpret_cast<const unsigned char*>(j.firstPage.constData());
    if (std::memcmp(before, kDatabaseHeader, sizeof kDatabaseHeader) != 0)
        return {otherFirstPage};
    const quint32 changesBefore = bigEndian32(before + 24);
    const quint32 changes = fileChanges - changesBefore;
    if (changes == 0) {
        // Page 1 not written yet: the file's is the original, byte for byte.
        if (filePageSize != j.pageSize)
            return {otherPageSize};
        if (page.size() < qsizetype(j.pageSize) || page.left(j.pageSize) != j.firstPage)
            return unlessTorn(file, note, j.firstPage, otherFirstPage);
        return {pagesNow < qint64(j.pagesBefore) ? larger : QString()};
    }
    if (changes != 1) {
        // One change counts one more as its first page reaches the file.
        const bool behind = changes >= 0x80000000U;
        return {QStringLiteral("SQLite had counted %1 changes of its database when the change began, and the header of "
                               "\"%2\" counts %3, %4")
                    .arg(changesBefore)
                    .arg(name)
                    .arg(fileChanges)
                    .arg(behind ? QStringLiteral("fewer")
                                : QStringLiteral("more than that one change could have added"))};
    }
    // Page 1 written since: what a database keeps for its life still holds
    // (how much of a page its cells may take, its text encoding), and it is
    // the page the change wrote, where a note says which.
    if (std::memcmp(before + 21, file + 21, 3) != 0 || std::memcmp(before + 56, file + 56, 4) != 0)
        return {otherFirstPage};
    return notTheCommittedPage(path, name, page, filePageSize, note, j.firstPage);
}

// An opening that watches its file for a change undone (UndoneChangeWatch).
struct Watch {
    quint64 id = 0;
    QString key;
    UndoneChange playing;
    UndoneChange undone;
};

struct Registry {
    QMutex lock;
    QHash<QString, int> heldOpen;
    // Undoings are kept only for the openings that watch their file, and
    // only while they watch: none is left for a file made later at a freed
    // inode (a private copy's, a file deleted since).
    QList<Watch> watches;
    quint64 lastWatch = 0;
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

thread_local Work t_work = Work::Unnamed;

} // namespace

JournalVerdict judgeJournal(const QString& database, const QString& journal, const QString& notesOf)
{
    JournalVerdict v;
    const Journal j = readJournal(journal);
    if (!j.playable)
        return v;
    const NotedJournal noted = journalNoted(notesOf, j.print);
    v.note = noted.note;
    v.note.print = QByteArray(reinterpret_cast<const char*>(j.print), kJournalPrintSize);
    struct stat st {};
    v.heldOpen = ::stat(encoded(notesOf).constData(), &st) == 0 && heldOpen(st);
    // The file's own header first: a note names a journal, never the file
    // beside it, which may have been replaced since (copied over, keeping
    // its inode and so its claim, or renamed into place).
    const Ruling ruling = fileRulesOut(database, j, noted.note);
    v.mismatch = ruling.mismatch;
    v.fileIsDatabase = ruling.database;
    v.mayBeTorn = ruling.mayBeTorn;
    if (!v.mismatch.isEmpty())
        v.kind = JournalVerdict::Kind::OtherFile;
    else if (noted.where == Noted::AnyCopys || noted.where == Noted::InProcess || noted.where == Noted::InClaim)
        v.kind = JournalVerdict::Kind::Own;
    else if (v.heldOpen)
        v.kind = JournalVerdict::Kind::BesideOpenFile;
    else if (noted.where == Noted::InClaimLeftBeside)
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
    if (verdict.kind == JournalVerdict::Kind::OtherFile && verdict.mayBeTorn) {
        // Either the file itself, its first page written in part as the
        // program stopped, or a copy put there since whose changes carry no
        // stamp: nothing shows which, and playing the journal into a copy
        // would damage it.
        const QString words =
            QStringLiteral("Beside \"%1\" in the folder \"%2\", the file \"%1-journal\"%3 holds a change that a "
                           "program stopped in the middle of, and \"%1\" is not as that change left its file: %4. "
                           "Either \"%1\" is another copy of the file, copied over it or put there since, and "
                           "nothing of that change is in it; or it is that file, and the program stopped while it "
                           "wrote the file's first page (a power cut in the middle of that write): then \"%1\" may "
                           "be damaged, and \"%1-journal\" holds what undoes that change. Nothing shows which, so "
                           "the journal was not played into \"%1\", and both were left as they are.")
                .arg(name, folder, appeared, verdict.mismatch);
        return Failure::of(Failure::Reason::Other, words, database + QStringLiteral("-journal"),
                           Failure::Remedy::JournalMayUndo)
            .leftUnchanged();
    }
    if (verdict.kind == JournalVerdict::Kind::OtherFile) {
        // Whatever is at the name was not the journal's file when the change
        // began: another file's journal, or the journal of the file that
        // was at this name before this one was copied over it or put there.
        const QString words =
            QStringLiteral("Beside \"%1\" in the folder \"%2\", the file \"%1-journal\"%3 holds a change begun in "
                           "another database, not in \"%1\": %4. It is the journal of another file, or of the file "
                           "that was at this name before \"%1\" was copied over it or put there. It was not played "
                           "into \"%1\", and both were left as they are: nothing of that change is in \"%1\".")
                .arg(name, folder, appeared, verdict.mismatch);
        if (!verdict.fileIsDatabase)
            return Failure::of(Failure::Reason::NotCompanyFile,
                               words + QStringLiteral(" Moved away or not, the journal changes nothing in \"%1\", "
                                                      "which does not open as it is either: it is no database.")
                                           .arg(name),
                               database)
                .leftUnchanged();
        return Failure::of(Failure::Reason::Other, words, database + QStringLiteral("-journal"),
                           Failure::Remedy::AnotherFilesJournal)
            .leftUnchanged();
    }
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

void notePlayback(dev_t device, ino_t inode, const UndoneChange& change)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&registry().lock);
    for (Watch& w : registry().watches)
        if (w.key == key)
            w.playing = change.undone ? change : UndoneChange{};
}

void playbackEnded(dev_t device, ino_t inode)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&registry().lock);
    for (Watch& w : registry().watches)
        if (w.key == key && w.playing)
            w.undone = std::exchange(w.playing, UndoneChange{});
}

UndoneChangeWatch::UndoneChangeWatch(const QString& path)
{
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return;
    QMutexLocker guard(&registry().lock);
    m_id = ++registry().lastWatch;
    registry().watches.append(Watch{m_id, fileKey(st.st_dev, st.st_ino), {}, {}});
}

UndoneChangeWatch::~UndoneChangeWatch()
{
    QMutexLocker guard(&registry().lock);
    registry().watches.removeIf([this](const Watch& w) { return w.id == m_id; });
}

UndoneChange UndoneChangeWatch::take()
{
    QMutexLocker guard(&registry().lock);
    for (Watch& w : registry().watches)
        if (w.id == m_id)
            return std::exchange(w.undone, UndoneChange{});
    return {};
}

QString undoneChangeWords(const QString& path, const UndoneChange& change)
{
    const QString name = QFileInfo(path).fileName();
    if (!change.own)
        // No note named the record: nothing shows it was this file's, so
        // what the file holds now is not known to be what it held before.
        return QStringLiteral("Beside \"%1\" was the record SQLite keeps of a change that a program stopped in the "
                              "middle of (\"%1-journal\"), and nothing noted whose it was: Fennowick 1095's with its "
                              "note beside the file removed, another program's such as a SQLite tool's, or the "
                              "record of another file copied or put there. Fennowick 1095 played it back into the "
                              "file, as SQLite does. If it was this file's own record, that change is undone; if it "
                              "was another file's, parts of that file are in \"%1\" now, and the check of every page "
                              "that runs once the file is open tells you if it finds the file damaged. Look at what "
                              "the file holds now; if the change was work of yours in Fennowick 1095 (an import, a "
                              "save, an upgrade), make again only what is not in it.")
            .arg(name);
    // What the work was, what was undone, since when the file holds what
    // it holds, and what to do again.
    struct Told {
        QString was;
        QString undid;
        QString before;
        QString again;
    };
    Told told;
    switch (change.work) {
    case Work::Import:
        told = {QStringLiteral("an import into \"%1\"").arg(name), QStringLiteral("the import"),
                QStringLiteral("the import began, and nothing of that import is in it"),
                QStringLiteral("Run the import again.")};
        break;
    case Work::Save:
        told = {QStringLiteral("saving a record of one of its windows into \"%1\"").arg(name),
                QStringLiteral("the save"), QStringLiteral("that save"),
                QStringLiteral("Make that change again in its window and save it.")};
        break;
    case Work::EFile:
        told = {QStringLiteral("creating an e-file of \"%1\", as it stored the e-file's filing numbers and marks")
                    .arg(name),
                QStringLiteral("what the e-file had stored"),
                QStringLiteral("that e-file was created, and its numbers and marks are not kept"),
                QStringLiteral("Create the e-file again.")};
        break;
    case Work::Upgrade:
        told = {QStringLiteral("upgrading \"%1\" to this version").arg(name), QStringLiteral("the upgrade"),
                QStringLiteral("the upgrade began"), QStringLiteral("Opening it upgrades it again.")};
        break;
    case Work::Unnamed:
        told = {QStringLiteral("a change to \"%1\"").arg(name), QStringLiteral("the change"),
                QStringLiteral("that change began"),
                QStringLiteral("If you were changing the file then, look at what it holds now and make again only "
                               "what is not in it.")};
        break;
    }
    return QStringLiteral("Fennowick 1095 stopped in the middle of %1 (a crash, a power cut or the process ended "
                          "before it finished), and left the record SQLite keeps of that change beside the file "
                          "(\"%2-journal\"). Fennowick 1095 undid %3 from that record: the file holds what it held "
                          "before %4. %5")
        .arg(told.was, name, told.undid, told.before, told.again);
}

WorkUnderway::WorkUnderway(Work work) : m_before(t_work) { t_work = work; }

WorkUnderway::~WorkUnderway() { t_work = m_before; }

Work workUnderway() { return t_work; }

} // namespace fw::sql
