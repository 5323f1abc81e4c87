#include "print/FileWrap.h"

#include "platform/Log.h"

#include <QSaveFile>

FileWrap::FileWrap() = default;
FileWrap::~FileWrap() = default;

bool FileWrap::Open(const QString& path, int)
{
    Discard();
    m_failed = false;
    m_path = path;
    auto f = std::make_unique<QSaveFile>(path);
    // Never fall back to writing the target in place: a failed job must not
    // leave a truncated file under the chosen name.
    f->setDirectWriteFallback(false);
    if (path.isEmpty() || !f->open(QIODevice::WriteOnly)) {
        qCWarning(fwLog) << "Failed to opent he file";
        return false;
    }
    f->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    theFile = std::move(f);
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
    const qint64 n = theFile->write(bytes, length);
    if (n != length) {
        m_failed = true;
        return false;
    }
    return true;
}

bool FileWrap::Close()
{
    if (!theFile)
        return false;
    bool ok = !m_failed;
    if (ok) {
        theFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = theFile->commit();
    } else {
        theFile->cancelWriting();
        theFile->commit();
    }
    if (!ok)
        qCWarning(fwLog) << "A report file could not be written whole";
    theFile.reset();
    return ok;
}

void FileWrap::Discard()
{
    if (theFile) {
        theFile->cancelWriting();
        theFile->commit();
        theFile.reset();
    }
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
