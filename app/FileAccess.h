#pragma once
// The one place where the program asks the file system whether a path exists,
// may be read or written, and where it makes folders (and, where a refusal
// must be testable, renames files). Tests install their own
// answers so that refusals can be exercised even when the suite runs as root.

#include <QString>

namespace fw {

class FileAccess {
public:
    virtual ~FileAccess() = default;
    virtual bool exists(const QString& path) const;
    virtual bool isDir(const QString& path) const;
    // Permission for the running user (access(2)), not the mode bits alone.
    virtual bool isReadable(const QString& path) const;
    virtual bool isWritable(const QString& path) const;
    // Makes the folder with any missing intermediate folders, each shared
    // like a shared folder it stands in (fw::makeFolders); an existing
    // folder counts as success.
    virtual bool makePath(const QString& path);
    // Renames a file; NO when it could not be renamed.
    virtual bool rename(const QString& from, const QString& to);
};

FileAccess& fileAccess();
// Not owned; nullptr restores the real file system.
void setFileAccess(FileAccess* access);

} // namespace fw
