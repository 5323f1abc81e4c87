#pragma once
// One output file of a report: created empty, written at a current position,
// and put in place only when closed whole. The report is composed in memory
// (reports are small) and written through the checked file writer, so a
// failed or short write is reported by Close and a job never calls a
// half-written file done. Files are created owner-only (0600): they hold
// taxpayer numbers.

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

class FileWrap {
public:
    FileWrap();
    ~FileWrap();
    FileWrap(const FileWrap&) = delete;
    FileWrap& operator=(const FileWrap&) = delete;

    // Starts the file (an existing one is replaced once Close succeeds) at
    // offset 0. False, with the reason in failure(), when its folder cannot
    // take it.
    bool Open(const QString& path, int mode = 0);
    // True when the whole length was written at the current position.
    bool Write(const char* bytes, qint64 length);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts the file in place. False when it was never opened, a write failed
    // or it could not be written whole; the target is then left as it was.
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
    // Why Open or Close failed, for the user: file, folder, reason, advice.
    const QString& failure() const { return m_failure; }

private:
    std::unique_ptr<QBuffer> theFile;
    QByteArray m_bytes;
    QString m_path;
    QString m_failure;
    bool m_failed = false;
};
