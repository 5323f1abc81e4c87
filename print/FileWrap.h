#pragma once
// One output file of a report: created empty, written at a current position,
// and put in place only when closed whole. A failed or short write is
// remembered and reported by Close, so a job never calls a half-written file
// done. Files are created owner-only (0600): they hold taxpayer numbers.

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class QSaveFile;

class FileWrap {
public:
    FileWrap();
    ~FileWrap();
    FileWrap(const FileWrap&) = delete;
    FileWrap& operator=(const FileWrap&) = delete;

    // Creates the file (an existing one is replaced once Close succeeds) and
    // opens it for writing at offset 0. False, with a log line, when it
    // cannot be opened.
    bool Open(const QString& path, int mode = 0);
    // True when the whole length was written at the current position.
    bool Write(const char* bytes, qint64 length);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts the file in place. False when it was never opened, a write failed
    // or it could not be committed; the target is then left as it was.
    bool Close();
    // Drops everything written; the target is left as it was.
    void Discard();
    bool SetFilePos(qint64 offset, int unused = 0);
    qint64 GetFilePos() const;
    // Size in bytes; leaves the position at the end of the file.
    qint64 GetFileSize();

    bool isOpen() const;
    // The open file as a device, for a sink that writes to a QIODevice
    // (nullptr when not open). A failed write on it also fails Close.
    QIODevice* device() const;
    bool failed() const { return m_failed; }
    const QString& path() const { return m_path; }

private:
    std::unique_ptr<QSaveFile> theFile;
    QString m_path;
    bool m_failed = false;
};
