#pragma once
// A text made of UTF-8 bytes read from the company database, into a string
// that may already hold memory: the readers that fill the same records or
// rows batch after batch make no heap text per value. A reader that makes
// records anew puts their texts into shared blocks instead (TextBlock).

#include "platform/LargeBlocks.h"

#include <QString>
#include <algorithm>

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

// Texts of many values made one after another in blocks of memory they
// share, for a reader that makes its records anew (every record of an
// employer): one allocation for thousands of values instead of one each.
// The blocks grow as the read goes on, and a large one is backed by huge
// pages where the kernel can: a page first touched costs a fault, and tens
// of megabytes of texts in small pages cost more than the read itself.
// Each text holds its block as a shared QString does (a change to it copies
// it first), so a block lives until the last of its texts goes; each ends
// with a terminating zero, as every QString's data does. A text with
// unshared memory of its own that is large enough is filled in place, as
// assignUtf8 does, and a long text is made on its own.
class TextBlock {
public:
    void assign(QString& s, const char* p, qsizetype n)
    {
        if (!p || n <= 0 || (s.isDetached() && s.capacity() >= n) || n >= kLongest) {
            assignUtf8(s, p, n);
            return;
        }
        if (!QtPrivate::isAscii(QLatin1StringView(p, n))) {
            assign(s, QString::fromUtf8(p, n));
            return;
        }
        char16_t* at = room(n);
        for (qsizetype i = 0; i < n; ++i)
            at[i] = char16_t(static_cast<unsigned char>(p[i]));
        share(s, at, n);
    }
    // A text made elsewhere (deciphered, or decoded from UTF-8), copied in:
    // the memory it had is reused at once for the next one.
    void assign(QString& s, const QString& made)
    {
        const qsizetype n = made.size();
        if (n == 0 || n >= kLongest) {
            s = made;
            return;
        }
        char16_t* at = room(n);
        std::copy_n(reinterpret_cast<const char16_t*>(made.constData()), n, at);
        share(s, at, n);
    }

private:
    static constexpr qsizetype kFirstBlock = 8 * 1024;          // UTF-16 units: 16 KB
    static constexpr qsizetype kLargestBlock = 4 * 1024 * 1024; // 8 MB
    static constexpr qsizetype kLongest = 256;                   // a longer text is made on its own

    // Where n units and their terminating zero go.
    char16_t* room(qsizetype n)
    {
        if (n + 1 > m_left) {
            // The last block stays with the texts made in it. Each block is
            // four times the last, up to 8 MB: few allocations, and few
            // blocks too small for huge pages where the kernel gives them. A
            // block's header is in its first bytes: asked for 8 bytes short
            // of the size, a large one is whole huge pages' worth.
            m_block = QString(fw::largeArray<char16_t>(m_size - 8));
            QString::DataPointer& block = m_block.data_ptr();
            m_next = block.data();
            m_left = block.constAllocatedCapacity();
            m_size = qMin(4 * m_size, kLargestBlock);
        }
        return m_next;
    }
    // s becomes the n units at `at` (from room), holding the block.
    void share(QString& s, char16_t* at, qsizetype n)
    {
        at[n] = u'\0';
        QString::DataPointer& block = m_block.data_ptr();
        block.d_ptr()->ref();
        s = QString(QString::DataPointer(block.d_ptr(), at, n));
        m_next += n + 1;
        m_left -= n + 1;
    }

    QString m_block; // empty, its room the texts': a reference of its own while texts are added
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
    qsizetype m_size = kFirstBlock;
};

} // namespace fw::storage
