#include "import/ImportFile.h"

#include "platform/JobProgress.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace fw::import {

namespace {

// Bytes decoded per step while checking and cutting.
constexpr qsizetype kDecodeBytes = 1024 * 1024;

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The decoder keeps a sequence cut short at the very end waiting for more
// bytes instead of reporting it, so the end is checked here.
bool cutShortAtEnd(const ImportText& t)
{
    const QByteArrayView b = QByteArrayView(t.bytes).sliced(t.start);
    if (t.encoding != QStringConverter::Utf8)
        return b.size() % 2 != 0;
    // Find the last lead byte and check that its sequence is whole.
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, b.size()); ++back) {
        const uchar c = uchar(b.at(b.size() - back));
        if ((c & 0xC0) == 0x80)
            continue;
        const int need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        return need > back;
    }
    return false;
}

// Decodes the bytes after the mark a chunk at a time; f sees each chunk of
// text and answers whether to go on. Answers the problem of the bytes:
// NotUtf8 on a decoding error, CutInCharacter when they end inside one.
template <class F>
ReadProblem decodeChunks(const ImportText& t, F&& f)
{
    QStringDecoder decoder(t.encoding);
    for (qsizetype at = t.start; at < t.bytes.size(); at += kDecodeBytes) {
        const qsizetype n = std::min(kDecodeBytes, t.bytes.size() - at);
        const QString chunk = decoder.decode(QByteArrayView(t.bytes).sliced(at, n));
        if (decoder.hasError())
            return ReadProblem::NotUtf8;
        if (!f(QStringView(chunk), at + n))
            return ReadProblem::None;
    }
    return cutShortAtEnd(t) ? ReadProblem::CutInCharacter : ReadProblem::None;
}

// The state machine that turns text, fed in chunks, into lines.
class LineCutter {
public:
    LineCutter(Separator separator, bool lfLines, const LineSink& sink)
        : m_comma(separator == Separator::Comma),
          m_separator(separator == Separator::Comma ? QLatin1Char(',') : QLatin1Char('\t')), m_lfLines(lfLines),
          m_sink(sink)
    {
    }

    // Answers false once the sink asked to stop.
    bool feed(QStringView text)
    {
        for (QChar c : text) {
            if (c == QLatin1Char('\r')) {
                if (m_lfLines)
                    continue; // dropped where it stands
                c = QLatin1Char('\n');
            }
            if (c == QLatin1Char('\n')) {
                if (m_state == State::Quoted) {
                    // A spreadsheet's tab text keeps a cell's line breaks;
                    // comma files have always had them as blanks.
                    m_field += m_comma ? QLatin1Char(' ') : QLatin1Char('\n');
                    ++m_number;
                    continue;
                }
                if (!endLine())
                    return false;
                ++m_number;
                m_lineNumber = m_number;
                continue;
            }
            switch (m_state) {
            case State::FieldStart:
                if (c == QLatin1Char('"')) {
                    m_state = State::Quoted;
                    m_quoteLine = m_number;
                }
                else if (c == m_separator)
                    endField();
                else {
                    m_field += c;
                    m_state = State::Unquoted;
                }
                break;
            case State::Unquoted:
                if (c == m_separator)
                    endField();
                else
                    m_field += c;
                break;
            case State::Quoted:
                if (c == QLatin1Char('"'))
                    m_state = State::QuoteInQuoted;
                else
                    m_field += c;
                break;
            case State::QuoteInQuoted:
                if (c == QLatin1Char('"')) {
                    m_field += c; // a doubled quote
                    m_state = State::Quoted;
                } else if (c == m_separator) {
                    endField();
                } else {
                    m_field += c; // text after the closing quote
                    m_state = State::Unquoted;
                }
                break;
            }
        }
        return true;
    }

    bool finish()
    {
        if (m_fields.isEmpty() && m_field.isEmpty() && m_state == State::FieldStart)
            return true;
        return endLine(false);
    }

    // The line where a quote opened that the text never closed, 0 for none.
    int openQuoteLine() const { return m_state == State::Quoted ? m_quoteLine : 0; }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    void endField()
    {
        // A copy of its own size, so the field being read keeps its room
        // for the next one instead of growing again from nothing.
        m_fields << (m_field.isEmpty() ? QString() : QString(m_field.constData(), m_field.size()));
        m_field.resize(0);
        m_state = State::FieldStart;
    }

    bool endLine(bool ended = true)
    {
        endField();
        bool blank = true;
        for (const QString& f : std::as_const(m_fields))
            blank = blank && std::all_of(f.begin(), f.end(), isBlankChar);
        ImportLine line;
        line.number = m_lineNumber;
        line.ended = ended;
        line.fields.swap(m_fields);
        // Lines of a file have as many fields as one another.
        m_fields.reserve(line.fields.size());
        return blank || m_sink(std::move(line));
    }

    const bool m_comma;
    const QChar m_separator;
    const bool m_lfLines;
    const LineSink& m_sink;
    State m_state = State::FieldStart;
    QStringList m_fields;
    QString m_field;
    int m_number = 1;     // the physical line being read
    int m_lineNumber = 1; // where the current line began
    int m_quoteLine = 0;  // where the quoted field being read opened
};

} // namespace

ImportText decodeImportBytes(QByteArray bytes)
{
    ImportText t;
    t.bytes = std::move(bytes);
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(t.bytes);
    if (marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE) {
        t.encoding = *marked;
        t.start = 2;
    } else if (marked == QStringConverter::Utf8) {
        t.start = 3;
    } else if (marked) {
        t.problem = ReadProblem::NotUtf8; // UTF-32
    } else if (t.bytes.contains('\0')) {
        // No text file a spreadsheet writes holds a NUL byte in UTF-8: this is
        // UTF-16 (or another wide encoding) without its mark, which cannot be
        // told apart from other bytes safely.
        t.problem = ReadProblem::NotUtf8;
    }
    if (t.problem != ReadProblem::None) {
        t.bytes.clear();
        return t;
    }
    bool anyLf = false;
    bool anyText = false;
    const ReadProblem problem = decodeChunks(t, [&](QStringView chunk, qsizetype) {
        for (QChar c : chunk) {
            if (c == QLatin1Char('\n'))
                anyLf = true;
            else if (!anyText && c != QLatin1Char('\r') && !isBlankChar(c))
                anyText = true;
        }
        return true;
    });
    if (problem != ReadProblem::None) {
        t.problem = problem;
        t.bytes.clear();
        return t;
    }
    t.lfLines = anyLf;
    if (!anyText)
        t.problem = ReadProblem::Empty;
    return t;
}

ImportText readImportFile(const QString& path, fw::JobProgress* progress, qint64 chunkBytes,
                          const std::function<void()>& betweenReads)
{
    auto refused = [](ReadProblem p) {
        ImportText out;
        out.problem = p;
        return out;
    };
    QFileInfo before(path);
    QFile f(path);
    if (!before.isFile() || !f.open(QIODevice::ReadOnly))
        return refused(ReadProblem::Unreadable);
    const qint64 size = before.size();
    const QDateTime modified = before.lastModified();
    if (size > kMaxImportBytes)
        return refused(ReadProblem::TooLarge);
    if (progress) {
        progress->setTotal(size);
        progress->setDone(0);
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (;;) {
        const QByteArray chunk = f.read(std::max<qint64>(1, chunkBytes));
        if (f.error() != QFileDevice::NoError)
            return refused(ReadProblem::Unreadable);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > size)
            return refused(ReadProblem::Changed); // grew while read
        if (progress) {
            progress->setDone(bytes.size());
            if (progress->cancelled())
                return refused(ReadProblem::Cancelled);
        }
        if (betweenReads)
            betweenReads();
    }
    f.close();
    QFileInfo after(path);
    after.refresh();
    if (bytes.size() != size || !after.exists() || after.size() != size || after.lastModified() != modified)
        return refused(ReadProblem::Changed);
    ImportText text = decodeImportBytes(std::move(bytes));
    text.path = path;
    text.modified = modified;
    return text;
}

ReadProblem recheckImportFile(const ImportText& text)
{
    if (text.path.isEmpty())
        return ReadProblem::None;
    QFileInfo now(text.path);
    now.refresh();
    if (!now.exists() || now.size() != text.bytes.size() || now.lastModified() != text.modified)
        return ReadProblem::Changed;
    // A writer can keep the size and set the time back: the bytes decide.
    QFile f(text.path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadProblem::Changed;
    constexpr qint64 kCompareBytes = 4 * 1024 * 1024;
    QByteArray chunk;
    for (qint64 at = 0; at < text.bytes.size(); at += chunk.size()) {
        chunk = f.read(std::min(kCompareBytes, text.bytes.size() - at));
        if (chunk.isEmpty() || QByteArrayView(text.bytes).sliced(at, chunk.size()) != QByteArrayView(chunk))
            return ReadProblem::Changed;
    }
    return f.read(1).isEmpty() ? ReadProblem::None : ReadProblem::Changed;
}

QString problemMessage(ReadProblem problem, const QString& fileName, Separator separator, const QString& what,
                       int line)
{
    const QString file = fileName.isEmpty() ? QStringLiteral("The file") : QStringLiteral("\"%1\"").arg(fileName);
    const QString stillWritten = QStringLiteral("as a file does that was cut short or is still being written, so "
                                                "nothing of it was imported. Wait until the program that writes it "
                                                "has finished, or save the whole file again, then import it again.");
    switch (problem) {
    case ReadProblem::None:
    case ReadProblem::Cancelled:
        return QString();
    case ReadProblem::Unreadable:
        return QStringLiteral("%1 could not be read, so nothing of it was imported. Check that the file is there and "
                              "that you may read it, then import it again.")
            .arg(file);
    case ReadProblem::NotUtf8:
        return QStringLiteral("%1 is not UTF-8 text, so nothing of it was imported. %2")
            .arg(file, separator == Separator::Tab
                           ? QStringLiteral("Save it again from the spreadsheet as \"Unicode Text\" "
                                            "(tab-delimited, .txt), or as UTF-8 tab-delimited text, and import it "
                                            "again.")
                           : QStringLiteral("Save it again from the spreadsheet as \"CSV UTF-8\" "
                                            "(comma-separated), or as UTF-8 text, and import it again."));
    case ReadProblem::Empty:
        return QStringLiteral("No %1 found in %2: the file holds no data lines.")
            .arg(what, fileName.isEmpty() ? QStringLiteral("the file") : file);
    case ReadProblem::Changed:
        return QStringLiteral("%1 changed while it was being imported, so nothing of it was stored. A program may "
                              "still be writing it: wait until it has finished, then import the file again.")
            .arg(file);
    case ReadProblem::CutInCharacter:
        return QStringLiteral("%1 ends in the middle of a character, %2").arg(file, stillWritten);
    case ReadProblem::OpenQuote:
        return QStringLiteral("%1 ends inside a quoted value: the quote that opens on line %2 is never closed, %3")
            .arg(file, QString::number(line), stillWritten);
    case ReadProblem::CutLastLine:
        return QStringLiteral("%1 ends without a line end in line %2, which holds fewer values than the columns "
                              "chosen, %3")
            .arg(file, QString::number(line), stillWritten);
    case ReadProblem::TooLarge:
        return QStringLiteral("%1 is larger than %2 MB, the most an import reads, so nothing of it was imported. "
                              "Split it into smaller files and import each.")
            .arg(file, QString::number(kMaxImportBytes / (1024 * 1024)));
    }
    return QString();
}

bool forEachImportLine(const ImportText& text, Separator separator, const LineSink& sink, fw::JobProgress* progress,
                       int* openQuoteLine)
{
    if (openQuoteLine)
        *openQuoteLine = 0;
    if (text.problem != ReadProblem::None && text.problem != ReadProblem::Empty)
        return true;
    LineCutter cutter(separator, text.lfLines, sink);
    bool goOn = true;
    decodeChunks(text, [&](QStringView chunk, qsizetype through) {
        goOn = cutter.feed(chunk);
        if (progress) {
            progress->setDone(through);
            goOn = goOn && !progress->cancelled();
        }
        return goOn;
    });
    if (goOn && openQuoteLine)
        *openQuoteLine = cutter.openQuoteLine();
    return goOn && cutter.finish();
}

QList<ImportLine> splitImportLines(const ImportText& text, Separator separator)
{
    QList<ImportLine> lines;
    forEachImportLine(text, separator, [&lines](ImportLine&& l) {
        lines << std::move(l);
        return true;
    });
    return lines;
}

QList<ImportLine> firstImportLine(const ImportText& text, Separator separator, int* openQuoteLine)
{
    QList<ImportLine> lines;
    forEachImportLine(
        text, separator,
        [&lines](ImportLine&& l) {
            lines << std::move(l);
            return false;
        },
        nullptr, openQuoteLine);
    return lines;
}

QList<int> selectedPositions(const QStringList& selected, const QStringList& available)
{
    QList<int> positions;
    positions.reserve(selected.size());
    for (qsizetype i = 0; i < selected.size(); ++i) {
        const qsizetype at = available.indexOf(selected.at(i));
        positions << int(at >= 0 ? at : i);
    }
    return positions;
}

QList<ColumnField> columnFields(const QStringList& fields, const QList<int>& positions)
{
    QList<ColumnField> out;
    const qsizetype count = std::min(fields.size(), positions.size());
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append({positions.at(i), fields.at(i)});
    return out;
}

} // namespace fw::import
