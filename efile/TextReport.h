#pragma once
// The text sink of the AIR file jobs: one element or tag a line, CR LF line
// ends, element text escaped for XML. It writes to any QIODevice and keeps a
// sticky error: after the first failed write nothing more is written and
// hasError() stays true, so a writer can run to its end and be judged once.
// A sink made to count (CountOnly) makes no text: each call adds the bytes it
// would write, by the same steps as the writing sink, so the check learns a
// file's size exactly without making the file's text.

#include <QByteArray>
#include <QString>
#include <cstring>

class QIODevice;

namespace fw::efile {

class TextReport {
public:
    explicit TextReport(QIODevice* device);
    struct CountOnly {};
    explicit TextReport(CountOnly);
    ~TextReport();
    TextReport(const TextReport&) = delete;
    TextReport& operator=(const TextReport&) = delete;

    // Starts a file: the device must be open for writing.
    bool Open();
    // A raw line (declaration, group tags); nothing is escaped.
    void PutXML(const QString& text, bool lineEnd = true);
    // <tag>escaped value</tag> CR LF. The tag is a plain start tag. The value
    // has "&", "<", ">", '"' and "'" escaped and the characters XML 1.0 does
    // not allow dropped (controls other than TAB, CR, LF; lone surrogates;
    // U+FFFE and U+FFFF).
    void PutXML_string(const QString& startTag, const QString& value);
    void PutXML_long(const QString& startTag, qint64 value);
    // The same with a Latin-1 tag, so constant tags need no string built.
    void PutXML(QLatin1StringView text, bool lineEnd = true);
    void PutXML_string(QLatin1StringView startTag, const QString& value);
    void PutXML_long(QLatin1StringView startTag, qint64 value);
    // <prefix name>escaped value</prefix name> CR LF, and the start or end tag
    // alone on its line.
    void PutXML_element(QStringView prefix, QLatin1StringView name, const QString& value);
    void PutXML_tag(QStringView prefix, QLatin1StringView name, bool end);
    // Lines made by another sink (a group every record repeats, records made
    // on another thread), as they are.
    void PutBytes(const QByteArray& lines);
    // Bytes handed to the device so far (the file's size once flushed); when
    // counting, the bytes counted.
    qint64 GetSize();
    // Flushes what is pending; false when any write failed.
    bool Close();

    bool hasError() const { return m_failed; }
    QString errorString() const { return m_error; }

private:
    // Where a line's pieces go: into the pending text, or into the count.
    struct Bytes;
    struct Count;
    template <class Line> void send(const Line& line);

    // Room for n more bytes past the pending text. A file is millions of
    // small pieces, so this is inline and keeps the buffer's address.
    char* room(qsizetype n)
    {
        if (m_used + n > m_capacity)
            grow(m_used + n);
        return m_data + m_used;
    }
    void put(const char* text, qsizetype n)
    {
        memcpy(room(n), text, size_t(n));
        m_used += n;
    }
    void grow(qsizetype needed);
    void lineDone();
    void flush();
    void writeOut(const char* data, qsizetype size);

    QIODevice* m_device;
    QByteArray m_pending;
    char* m_data = nullptr; // m_pending's bytes
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    qint64 m_written = 0;
    bool m_failed = false;
    bool m_counting = false;
    QString m_error;
};

} // namespace fw::efile
