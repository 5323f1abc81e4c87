#pragma once
// A file a fixture makes many times, made once: the first time a key is
// asked for, make() makes the file in a folder of its own and its bytes are
// kept; every time after, the file is written from them. A new company file
// runs the whole upgrade chain, column by column, which costs far more than
// the copy, and the tests make thousands of them.

#include <QByteArray>
#include <QString>

#include <functional>

namespace fw::test {

// Puts at path, which must not exist, the file make(at) made for key,
// with the mode and group a file the program makes in path's folder gets.
// False, with nothing left at path, when make() failed or left a journal
// beside its file, or when the copy could not be written: the caller then
// makes the file itself.
bool copyOfMadeOnce(const QString& path, const QByteArray& key, const std::function<bool(const QString& at)>& make);

} // namespace fw::test
