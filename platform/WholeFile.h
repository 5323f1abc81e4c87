#pragma once
// Reading a file of the program's own whole (a choice it keeps, an old
// preferences file), with why it could not be read: a read that failed is
// never taken for a file that is not there.

#include "platform/Failure.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fw {

// Puts the bytes of the file at path in bytes. Missing when nothing is at
// path (or a folder on the way is not a folder); otherwise a file that could
// not be opened or read, a folder in its place, or more than limit bytes
// answers why, naming the file (NoAccess with its owner and group when this
// account may not read it).
Failure readWholeFile(const QString& path, qint64 limit, QByteArray* bytes);

// Opens the file at path for reading into file, which then owns it: 0, or
// the system's error number when it could not be opened (QFile keeps only
// its words, and a want of descriptors must not be told as a file that
// cannot be read).
int openToRead(QFile& file, const QString& path, QIODevice::OpenMode also = {});

} // namespace fw
