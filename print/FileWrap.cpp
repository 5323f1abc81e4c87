/*
 * Collects a file's bytes in a memory buffer between Open and Close, and touches the target only
 * in Close. Open resets the failure state, a failed Write sets a flag that later good writes do
 * not clear, and Close then refuses to write. Discard drops the buffer without writing.
 */
#include "print/FileWrap.h"

#include "platform/CheckedFile.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <cerrno>

FileWrap::FileWrap() = default;
FileWrap::~FileWrap() = default;

bool FileWrap::Open(const QString& path, int)
{
    // Reopening without Close drops what the earlier file had collected.
    Discard();
    m_failed = false;
    m_failure.clear();
    m_path = path;
    // Refused at once when the folder cannot take the file at all.
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir() || !QFileInfo(info.absolutePath()).isDir()) {
        // A folder given as the path is reported as such; an empty path or a missing parent folder
        // counts as not found.
        m_failure = fw::writeFailureMessage(path, info.isDir() ? EISDIR : ENOENT);
        qCWarning(fwLog) << "A report file could not be started";
        return false;
    }
    m_bytes.clear();
    theFile = std::make_unique<QBuffer>(&m_bytes);
    theFile->open(QIODevice::ReadWrite);
    return true;
}

bool FileWrap::isOpen() const { return theFile && theFile->isOpen(); }

QIODevice* FileWrap::device() const { return isOpen() ? theFile.get() : nullptr; }

bool FileWrap::Write(const char* bytes, qint64 length)
{
    if (!isOpen()) {
        m_failed = true;
        return false;
    }
    if (length <= 0)
        return true;
    if (theFile->write(bytes, length) != length) {
        m_failed = true;
        return false;
    }
    return true;
}

bool FileWrap::Close()
{
    if (!theFile)
        return false;
    // The buffer works directly on m_bytes, so it goes before the bytes are written and cleared. A
    // second Close finds no buffer and returns false.
    theFile.reset();
    // After a failed write the && skips the file writer, leaving the target alone.
    bool ok = !m_failed && fw::writeFileChecked(m_path, m_bytes, &m_failure);
    if (!ok)
        qCWarning(fwLog) << "A report file could not be written whole";
    m_bytes.clear();
    return ok;
}

void FileWrap::Discard()
{
    theFile.reset();
    m_bytes.clear();
}

bool FileWrap::SetFilePos(qint64 offset, int)
{
    if (!isOpen())
        return false;
    return theFile->seek(offset);
}

qint64 FileWrap::GetFilePos() const { return isOpen() ? theFile->pos() : 0; }

qint64 FileWrap::GetFileSize()
{
    if (!isOpen())
        return 0;
    const qint64 size = theFile->size();
    theFile->seek(size);
    return size;
}
