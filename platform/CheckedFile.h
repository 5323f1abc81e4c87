#pragma once
// The one way the program writes a file the user keeps. The bytes go to a
// private temporary file beside the target (following its folder unless
// told otherwise: owner-only, or shared with a shared folder's group); every write's count is checked and the system's reason kept,
// the data is flushed and synced, the size on disk is compared with the
// bytes written, and only then is the temporary renamed over the target.
// On any failure the temporary is removed and an earlier file of that name
// stays as it was. (QSaveFile is not enough: a short write leaves its error
// at NoError, and in Qt 6.4 its commit() answers true after a failed flush.)

#include "platform/Failure.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace fw {

class Sha256;
class QuickDigest;
class SideFile;

class CheckedFile : public QIODevice {
public:
    // The mode the file gets; kFolderMode: the one its folder gives
    // (fw::fileModeIn).
    static constexpr int kFolderMode = -1;
    explicit CheckedFile(const QString& target, int mode = kFolderMode);
    ~CheckedFile() override;

    // Creates the temporary beside the target; false (with failure()) when
    // the folder cannot take it.
    bool open();
    bool open(OpenMode) override { return open(); }
    bool isSequential() const override { return true; }

    // Hands every byte written so far to the system, without a sync: a
    // reader of the temporary then sees them all.
    bool flush();
    // Makes the bytes written durable in the temporary and checks its size,
    // without touching the target: a run that writes several files finishes
    // them all before it puts any in place.
    bool finish();
    // Puts the file in place (finishing it first); true only when every byte
    // written is on disk under the target's name.
    bool commit();
    // Removes the temporary; the target is untouched.
    void cancel();

    // The SHA-256 of the bytes written (lowercase hex) once finished, kept
    // only when asked for before the first write.
    void keepChecksum();
    QString checksum() const { return m_checksum; }
    // The quick digest (fw::QuickDigest) of every byte written, for a caller
    // that reads the file back: asked for before the first write.
    void keepQuickDigest();
    quint64 quickDigest() const;

    const QString& target() const { return m_target; }
    // The temporary's path while it exists.
    QString temporaryPath() const;
    qint64 written() const { return m_written; }
    bool failed() const { return m_failed; }
    // The system's error number of the failure (0 when the system gave none).
    int errorNumber() const { return m_errno; }
    // What happened, for the user: file, folder and the reason (what to do
    // is the teller's, from asFailure()).
    QString failure() const { return m_failure; }
    // The same whole: the reason by the system's error number, those words
    // and the file.
    Failure asFailure() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    bool drain();
    bool put(const char* data, qint64 size);
    bool fail(int err, const QString& reason = QString(),
              Failure::Remedy remedy = Failure::Remedy::ChooseAnotherPlace);
    void removeTemporary();

    QString m_target;
    std::unique_ptr<SideFile> m_side; // the temporary beside the target
    int m_mode;
    int m_fd = -1; // the temporary's descriptor, while open
    QByteArray m_buffer;
    qint64 m_written = 0;  // bytes accepted from the caller
    qint64 m_onDisk = 0;   // bytes the system took
    qint64 m_hinted = 0;   // bytes handed to the disk ahead of the sync
    bool m_failed = false;
    bool m_finished = false;
    bool m_committed = false;
    bool m_existed = false;
    int m_errno = 0;
    QString m_failure;
    // What the teller advises: another place, as the user chose this one.
    Failure::Remedy m_remedy = Failure::Remedy::ChooseAnotherPlace;
    // The folder refused this account, its owner and group named.
    bool m_noAccess = false;
    std::unique_ptr<Sha256> m_hash;
    std::unique_ptr<QuickDigest> m_quick;
    QString m_checksum;
};

// A whole file written through CheckedFile: no failure, or why it was not
// written (the reason by the system's error number, the file named).
Failure writeChecked(const QString& target, const QByteArray& bytes, int mode = CheckedFile::kFolderMode);
// The same, false with the failure's words in error.
bool writeFileChecked(const QString& target, const QByteArray& bytes, QString* error,
                      int mode = CheckedFile::kFolderMode);

// What a system error number met while writing means, in plain words (one
// sentence: "The disk is full."). What to do about it is the teller's.
QString writeCause(int err);
// "The file "x" could not be saved in the folder "y"." and the reason;
// reason replaces the error number's words when given. When kept is true,
// the user is told the earlier file of that name is unchanged.
QString writeFailureMessage(const QString& target, int err, const QString& reason = QString(), bool kept = false);

} // namespace fw
