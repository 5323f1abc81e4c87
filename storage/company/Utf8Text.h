#pragma once
// A text made of UTF-8 bytes read from the company database, into a string
// that may already hold memory: the readers that fill the same records or
// rows batch after batch make no heap text per value.

#include <QString>

namespace fw::storage {

// Plain ASCII (nearly every stored value) goes into the memory s already
// holds when nothing else shares it. An empty or missing value reads as "",
// never as a null text.
inline void assignUtf8(QString& s, const char* p, qsizetype n)
{
    static const char* const kEmpty = "";
    if (!p || n <= 0)
        s = QLatin1StringView(kEmpty, qsizetype(0));
    else if (QtPrivate::isAscii(QLatin1StringView(p, n)))
        s = QLatin1StringView(p, n);
    else
        s = QString::fromUtf8(p, n);
}

} // namespace fw::storage
