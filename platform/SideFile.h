#pragma once
// A hidden file made beside a user's file, through which that file is
// written whole before it takes its name (a report, a backup, a new year's
// company file). In a folder an office shares, every member of its group
// may rename, remove and plant names there: so the file is made new and
// exclusive (O_CREAT | O_EXCL | O_NOFOLLOW, under a random name), checked to
// be the regular file just made (its descriptor's inode against its name's),
// noted for the start-up sweep before it exists, and written only through
// its own descriptor. An existing name is never opened as the file being
// made, no write follows a name another account may have replaced, and its
// name is checked to be still this file before and after it takes the
// target's name. It takes that name only with an operation that fails when
// the name holds another file than the one looked at when it was made (a
// file that appeared there since is never replaced).

#include <QString>
#include <functional>
#include <sys/types.h>

namespace fw {

class SideFile {
public:
    // The mode the file gets; kFolderMode: the one its folder gives
    // (fw::fileModeIn).
    static constexpr int kFolderMode = -1;
    // What the file may replace when it takes the target's name: nothing
    // (New), or only the file that stood there when this was made
    // (OverFound; nothing when none stood there).
    enum class Place { New, OverFound };
    explicit SideFile(const QString& target, Place place = Place::OverFound);
    // Removes the file (only while its name is still this file) unless it
    // took the target's name.
    ~SideFile();
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    // ".<target's name, cut so that it fits where the target's fits>.XXXXXX".
    // False with error() when the folder cannot take it.
    bool create(int mode = kFolderMode);
    int fd() const { return m_fd; }
    QString path() const { return m_path; }
    const QString& target() const { return m_target; }
    int error() const { return m_errno; }
    // The file's name was taken over by another file meanwhile (another
    // account renamed it away, or planted something in its place).
    bool replaced() const { return m_replaced; }
    // The target's name was taken by a file it may not replace (one that
    // appeared there, or replaced the one looked at, since): that file was
    // left as it was.
    bool taken() const { return m_taken; }

    // Writes every byte at the end; false with error().
    bool write(const char* data, qint64 size);
    // Syncs the bytes to the disk (a disk that cannot sync is no failure).
    bool sync();
    // Closes the descriptor; false with error().
    bool close();
    // Whether the name still holds the file made.
    bool stillNamed() const;
    // Gives the file the target's name, once its name is checked to hold
    // the file made, then checks that the target holds it and syncs the
    // folder: a new name without replacing anything, or an exchange with
    // the file looked at, which then goes. False with error(), replaced()
    // or taken(); when another file took the target's name in its stead,
    // that name is removed.
    bool putInPlace();
    // Removes the file while its name is still this file.
    void remove();

    // Tests: called with the file's path just before it takes its name.
    static std::function<void(const QString&)>& beforePuttingInPlace();
    // Tests: called with the target's path just before the file takes it.
    static std::function<void(const QString&)>& beforeTakingName();

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    int m_errno = 0;
    bool m_replaced = false;
    bool m_taken = false;
    bool m_placed = false;
    // The target as looked at when this was made.
    bool m_found = false;
    bool m_foundFolder = false; // never replaced, as rename() would not
    dev_t m_foundDev = 0;
    ino_t m_foundIno = 0;
};

// Gives the file at from the name to, failing with EEXIST when that name is
// taken (never replacing what stands there): 0, else the system's error
// number. Calls SideFile::beforeTakingName first.
int placeWithoutReplacing(const QString& from, const QString& to);


// Why a file being made beside target was taken over by another file, in
// words for the user.
QString replacedSideFileWords(const QString& target);
// Why a file was not put at target: another file took that name since it
// was looked at, and was left as it was. In words for the user.
QString takenTargetWords(const QString& target);

} // namespace fw
