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
// target's name.

#include <QString>
#include <functional>
#include <sys/types.h>

namespace fw {

class SideFile {
public:
    // The mode the file gets; kFolderMode: the one its folder gives
    // (fw::fileModeIn).
    static constexpr int kFolderMode = -1;
    explicit SideFile(const QString& target);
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

    // Writes every byte at the end; false with error().
    bool write(const char* data, qint64 size);
    // Syncs the bytes to the disk (a disk that cannot sync is no failure).
    bool sync();
    // Closes the descriptor; false with error().
    bool close();
    // Whether the name still holds the file made.
    bool stillNamed() const;
    // Renames the file over the target, once its name is checked to hold
    // the file made, then checks that the target holds it and syncs the
    // folder. False with error() or replaced(); when another file took the
    // target's name in its stead, that name is removed.
    bool putInPlace();
    // Removes the file while its name is still this file.
    void remove();

    // Tests: called with the file's path just before it takes its name.
    static std::function<void(const QString&)>& beforePuttingInPlace();

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    int m_errno = 0;
    bool m_replaced = false;
    bool m_placed = false;
};

// Why a file being made beside target was taken over by another file, in
// words for the user.
QString replacedSideFileWords(const QString& target);

} // namespace fw
