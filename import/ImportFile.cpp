#include "import/ImportFile.h"

#include "platform/JobProgress.h"
#include "platform/LargeBlocks.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <deque>
#include <utility>

namespace fw::import {

namespace {

// Bytes decoded per step while checking and cutting.
constexpr qsizetype kDecodeBytes = 1024 * 1024;

QChar separatorChar(Separator separator)
{
    return separator == Separator::Comma ? QLatin1Char(',') : QLatin1Char('\t');
}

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

// What reads a file's shape is handed of each record: its cells, and
// whether it ended with a line end.
using CellCounter = std::function<void(int cells, bool ended)>;

// The longest value a spreadsheet cell holds: a quoted value that runs
// further past its line is no cell but a quote left open.
constexpr qsizetype kLongestCell = 32767;

// Turns text, fed in chunks, into records as a spreadsheet reads them. A
// row ends at CR, LF or CR LF, in any mix, outside a quoted value. A value
// that begins with a double quote (blanks before it are skipped) runs to
// its closing quote, holds separators and doubled quotes, and keeps blanks
// written after its closing quote; when other text follows that quote, the
// value is read as written, its quotes as characters. A quoted value that
// runs past the end of its line is taken as one value with a line break in
// it only when it closes as a cell does, right before a separator or a
// line end, holds fewer separators than a row of the file has, and the
// record it closes then has the file's columns (any number when none are
// given). Otherwise the quote that opened it is an ordinary character and
// every line is read as its own record. Either way the record says what
// happened, so the run can list it.
class LineCutter {
public:
    // Hands each record to the sink, or only its count of cells to the
    // counter (what reads the file's shape needs no more), whichever is given.
    LineCutter(QChar separator, int columns, const LineSink* sink, const CellCounter* counter = nullptr)
        : m_separator(separator),
          m_breakInCell(separator == QLatin1Char('\t') ? QLatin1Char('\n') : QLatin1Char(' ')), m_columns(columns),
          m_countOnly(counter != nullptr), m_sink(sink), m_counter(counter)
    {
    }

    // Answers false once the sink asked to stop.
    bool feed(QStringView text)
    {
        if (m_afterCr && !text.isEmpty()) {
            m_afterCr = false;
            if (text.front() == QLatin1Char('\n'))
                text = text.sliced(1); // the LF of a CR LF cut between chunks
        }
        // Where the next CR and LF stand, each looked for again only once passed.
        qsizetype cr = text.indexOf(QLatin1Char('\r'));
        qsizetype lf = text.indexOf(QLatin1Char('\n'));
        qsizetype at = 0;
        while (at < text.size()) {
            if (cr >= 0 && cr < at)
                cr = text.indexOf(QLatin1Char('\r'), at);
            if (lf >= 0 && lf < at)
                lf = text.indexOf(QLatin1Char('\n'), at);
            const qsizetype end = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
            if (end < 0) {
                m_carry += text.sliced(at);
                return true;
            }
            bool goOn;
            if (m_carry.isEmpty()) {
                goOn = physicalLine(text.sliced(at, end - at), true);
            } else {
                m_carry += text.sliced(at, end - at);
                goOn = physicalLine(m_carry, true);
                m_carry.resize(0);
            }
            if (!goOn)
                return false;
            at = end + 1;
            if (text.at(end) == QLatin1Char('\r')) {
                if (at == text.size())
                    m_afterCr = true;
                else if (text.at(at) == QLatin1Char('\n'))
                    ++at;
            }
        }
        return true;
    }

    bool finish()
    {
        if (!m_carry.isEmpty()) {
            const QString last = std::exchange(m_carry, QString());
            if (!physicalLine(last, false))
                return false;
        }
        return settle(true);
    }

    // The row where a quote opened that the text never closed, 0 for none.
    int openQuoteLine() const { return m_openQuoteLine; }

private:
    enum class State { FieldStart, LeadingBlanks, Unquoted, Quoted, QuoteInQuoted, BlanksAfterQuote };

    // A record being read: its cells so far, the one being read and where
    // the reading stands.
    struct Cells {
        QStringList fields;      // none when only counted
        int cells = 0;           // the cells ended so far
        QString field;
        qsizetype fieldSize = 0; // the characters of the field being read
        bool anyText = false;    // a character other than a blank or a tab, in any field
        State state = State::FieldStart;
        qsizetype quoteAt = -1;    // in the line being read, where the quoted value being read opened
        qsizetype badQuoteAt = -1; // in that line, a quote whose value had text after its closing quote
        bool textAfterQuote = false; // such text after a quote that opened on an earlier line
        int quotedSeparators = 0;    // separators read inside quoted values
    };
    // A line of a record whose quoted value runs on: kept as written, to
    // read again on its own when the value proves to be no cell.
    struct Pending {
        QString text;
        int number;
        bool ended;
    };

    void add(Cells& c, QChar ch) const
    {
        if (!m_countOnly)
            c.field += ch;
        ++c.fieldSize;
        c.anyText = c.anyText || !isBlankChar(ch);
    }

    // A run of characters of one value, taken at once.
    void addRun(Cells& c, QStringView run) const
    {
        if (!m_countOnly)
            c.field += run;
        c.fieldSize += run.size();
        for (qsizetype i = 0; !c.anyText && i < run.size(); ++i)
            c.anyText = !isBlankChar(run.at(i));
    }

    static void clearField(Cells& c)
    {
        if (!c.field.isEmpty())
            c.field.resize(0);
        c.fieldSize = 0;
    }

    void endField(Cells& c) const
    {
        // A copy of its own size, so the field being read keeps its room
        // for the next one instead of growing again from nothing.
        if (!m_countOnly)
            c.fields << (c.field.isEmpty() ? QString() : QString(c.field.constData(), c.field.size()));
        ++c.cells;
        clearField(c);
        c.state = State::FieldStart;
    }

    // Text after a quoted value's closing quote: the value is read as
    // written instead, its quotes characters.
    void textAfterQuote(Cells& c, QChar ch) const
    {
        if (c.quoteAt >= 0) {
            if (c.badQuoteAt < 0)
                c.badQuoteAt = c.quoteAt;
        } else {
            c.textAfterQuote = true;
        }
        add(c, ch);
        c.state = State::Unquoted;
    }

    // Reads one line's characters into the record; a quote at one of the
    // offsets in `ordinary` opens nothing.
    void read(Cells& c, QStringView line, const QList<qsizetype>* ordinary = nullptr) const
    {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line.at(i);
            switch (c.state) {
            case State::FieldStart:
            case State::LeadingBlanks:
                if (ch == QLatin1Char('"') && !(ordinary && ordinary->contains(i))) {
                    clearField(c); // blanks before the quote are no part of the value
                    c.state = State::Quoted;
                    c.quoteAt = i;
                } else if (ch == m_separator) {
                    endField(c);
                } else {
                    add(c, ch);
                    c.state = ch == QLatin1Char(' ') ? State::LeadingBlanks : State::Unquoted;
                }
                break;
            case State::Unquoted: {
                // The rest of the value, up to its separator. (Values are
                // short: a plain loop beats a call to search.)
                qsizetype end = i;
                while (end < line.size() && line.at(end) != m_separator)
                    ++end;
                addRun(c, line.sliced(i, end - i));
                if (end < line.size())
                    endField(c);
                i = end;
                break;
            }
            case State::Quoted: {
                // Up to the next quote, which closes the value or doubles.
                qsizetype end = i;
                for (; end < line.size() && line.at(end) != QLatin1Char('"'); ++end)
                    c.quotedSeparators += line.at(end) == m_separator ? 1 : 0;
                addRun(c, line.sliced(i, end - i));
                if (end < line.size())
                    c.state = State::QuoteInQuoted;
                i = end;
                break;
            }
            case State::QuoteInQuoted:
                if (ch == QLatin1Char('"')) {
                    add(c, ch); // a doubled quote
                    c.state = State::Quoted;
                    break;
                }
                [[fallthrough]];
            case State::BlanksAfterQuote:
                if (ch == m_separator) {
                    endField(c);
                } else if (ch == QLatin1Char(' ')) {
                    add(c, ch); // kept, as spreadsheets keep them
                    c.state = State::BlanksAfterQuote;
                } else {
                    textAfterQuote(c, ch);
                }
                break;
            }
        }
    }

    // Reads a line as a record of its own, every quote that is not closed
    // on it an ordinary character. Answers the cell where the first such
    // quote stands, -1 when every quote closed.
    int readAlone(Cells& c, QStringView line) const
    {
        QList<qsizetype> ordinary;
        int quoteField = -1;
        for (;;) {
            c = Cells();
            read(c, line, &ordinary);
            if (c.badQuoteAt >= 0) {
                ordinary << c.badQuoteAt;
                continue;
            }
            if (c.state != State::Quoted)
                return quoteField;
            ordinary << c.quoteAt;
            if (quoteField < 0)
                quoteField = c.cells;
        }
    }

    bool physicalLine(QStringView text, bool ended)
    {
        const int number = m_number++;
        if (m_pending.empty()) {
            // The usual line: read where it stands, nothing copied.
            if (startRecord(text, number, ended))
                return handOn(m_cells, number, number, ended, ImportLine::Quote::None, -1);
            return true;
        }
        m_pending.push_back({text.toString(), number, ended});
        readOn();
        return settle(false);
    }

    // Reads a line that begins a record; answers true when the record ends
    // with it, false when a quoted value runs on past it (the line is then
    // kept as the first of the pending record).
    bool startRecord(QStringView text, int number, bool ended)
    {
        QList<qsizetype> ordinary;
        for (;;) {
            m_cells.textAfterQuote = false;
            m_cells.quotedSeparators = 0;
            m_cells.badQuoteAt = -1;
            m_cells.quoteAt = -1;
            read(m_cells, text, ordinary.isEmpty() ? nullptr : &ordinary);
            if (m_cells.badQuoteAt < 0)
                break;
            // Read again with that quote a character, as a spreadsheet does.
            ordinary << m_cells.badQuoteAt;
            m_cells.fields.clear();
            m_cells.cells = 0;
            clearField(m_cells);
            m_cells.anyText = false;
            m_cells.state = State::FieldStart;
        }
        if (m_cells.state != State::Quoted)
            return true;
        m_quoteField = m_cells.cells;
        m_pending.push_back({text.toString(), number, ended});
        return false;
    }

    // A value running over lines that holds as many separators as a whole
    // row of the file has swallowed lines of the file: no cell.
    bool swallowsALine() const { return m_columns > 1 && m_cells.quotedSeparators >= m_columns - 1; }

    // The pending record takes in its latest line.
    void readOn()
    {
        if (m_cells.state == State::Quoted) {
            add(m_cells, m_breakInCell);
            m_cells.quoteAt = -1; // it opened on an earlier line
        }
        m_cells.badQuoteAt = -1;
        read(m_cells, m_pending.back().text);
    }

    // Decides the pending record once its latest line is read: it is a
    // record when its quoted value closed as a cell with the file's columns,
    // and no cell when it closed otherwise, grew past any cell, or the text
    // ended inside it. A record that is no cell has its first line read on
    // its own and the lines after read again in order, which may begin a
    // record that runs on in turn.
    bool settle(bool atEnd)
    {
        std::deque<Pending> again;
        for (;;) {
            if (!m_pending.empty()) {
                const bool open = m_cells.state == State::Quoted;
                if (atEnd && open && m_pending.size() == 1 && !m_pending.front().ended) {
                    // The quote opened on the last line, which has no line
                    // end: a file cut short or still being written.
                    const Pending p = std::move(m_pending.front());
                    m_pending.clear();
                    Cells asRead = std::exchange(m_cells, Cells());
                    const bool goOn = handOn(asRead, p.number, p.number, false, ImportLine::Quote::None, -1);
                    m_openQuoteLine = m_row;
                    return goOn;
                }
                const bool noCell = m_cells.textAfterQuote || m_cells.badQuoteAt >= 0
                    || m_cells.fieldSize > kLongestCell || swallowsALine() || (open && atEnd)
                    || (!open && m_columns > 0 && m_cells.cells + 1 != m_columns);
                if (noCell) {
                    while (m_pending.size() > 1) {
                        again.push_front(std::move(m_pending.back()));
                        m_pending.pop_back();
                    }
                    const Pending first = std::move(m_pending.front());
                    m_pending.clear();
                    m_cells = Cells();
                    Cells alone;
                    const int quoteField = readAlone(alone, first.text);
                    if (!handOn(alone, first.number, first.number, first.ended, ImportLine::Quote::NotClosed,
                                quoteField))
                        return false;
                } else if (!open) {
                    const int number = m_pending.front().number;
                    const int last = m_pending.back().number;
                    const bool ended = m_pending.back().ended;
                    m_pending.clear();
                    if (!handOn(m_cells, number, last, ended, ImportLine::Quote::RunsOn, m_quoteField))
                        return false;
                }
            }
            if (again.empty())
                return true;
            Pending p = std::move(again.front());
            again.pop_front();
            if (m_pending.empty()) {
                if (startRecord(p.text, p.number, p.ended)
                    && !handOn(m_cells, p.number, p.number, p.ended, ImportLine::Quote::None, -1))
                    return false;
            } else {
                m_pending.push_back(std::move(p));
                readOn();
            }
        }
    }

    bool handOn(Cells& c, int number, int lastLine, bool ended, ImportLine::Quote quote, int quoteField)
    {
        ++m_row; // a blank row is a row of the sheet too
        endField(c);
        c.quoteAt = -1;
        c.badQuoteAt = -1;
        c.textAfterQuote = false;
        const bool blank = !std::exchange(c.anyText, false);
        const int cells = std::exchange(c.cells, 0);
        if (m_countOnly) {
            if (!blank || quote != ImportLine::Quote::None)
                (*m_counter)(cells, ended);
            return true;
        }
        ImportLine line;
        line.number = number;
        line.row = m_row;
        line.lastLine = lastLine;
        line.ended = ended;
        line.quote = quote;
        line.quoteField = quoteField;
        line.fields.swap(c.fields);
        // Lines of a file have as many fields as one another.
        c.fields.reserve(line.fields.size());
        return (blank && quote == ImportLine::Quote::None) || (*m_sink)(std::move(line));
    }

    const QChar m_separator;
    const QChar m_breakInCell; // what a line break in a quoted cell is read as
    const int m_columns;
    const bool m_countOnly;
    const LineSink* m_sink;
    const CellCounter* m_counter;
    Cells m_cells;
    QString m_carry; // a line's start, read in an earlier chunk
    bool m_afterCr = false; // the last chunk ended in a CR: an LF first in the next ends no line
    std::deque<Pending> m_pending; // the lines of a record whose quoted value runs on
    int m_quoteField = -1;         // where that value stands
    int m_number = 1;              // the physical line read next
    int m_row = 0;                 // the sheet's rows handed on so far
    int m_openQuoteLine = 0;       // the row of a quote never closed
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
    bool anyText = false;
    const ReadProblem problem = decodeChunks(t, [&](QStringView chunk, qsizetype) {
        for (qsizetype i = 0; !anyText && i < chunk.size(); ++i) {
            const QChar c = chunk.at(i);
            anyText = c != QLatin1Char('\r') && c != QLatin1Char('\n') && !isBlankChar(c);
        }
        return true;
    });
    if (problem != ReadProblem::None) {
        t.problem = problem;
        t.bytes.clear();
        return t;
    }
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
    // Read straight into one block of the file's size and a byte more (a
    // file that grew shows in it): a chunk made fresh for each read cost
    // more page faults than the rest of a large import.
    QByteArray bytes(fw::largeArray<char>(size + 1));
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 room = std::min<qint64>(std::max<qint64>(1, chunkBytes), size + 1 - at);
        bytes.resize(at + room);
        const qint64 got = f.read(bytes.data() + at, room);
        if (got < 0 || f.error() != QFileDevice::NoError)
            return refused(ReadProblem::Unreadable);
        bytes.resize(at + got);
        if (got == 0)
            break;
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
    // One buffer for every piece, not a fresh one each.
    constexpr qint64 kCompareBytes = 4 * 1024 * 1024;
    QByteArray chunk(fw::largeArray<char>(kCompareBytes));
    chunk.resize(kCompareBytes);
    for (qint64 at = 0; at < text.bytes.size();) {
        const qint64 got = f.read(chunk.data(), std::min(kCompareBytes, text.bytes.size() - at));
        if (got <= 0 || QByteArrayView(text.bytes).sliced(at, got) != QByteArrayView(chunk).first(got))
            return ReadProblem::Changed;
        at += got;
    }
    char past = 0;
    return f.read(&past, 1) == 0 ? ReadProblem::None : ReadProblem::Changed;
}

namespace {

QString separatorName(QChar c)
{
    switch (c.unicode()) {
    case u',': return QStringLiteral("commas");
    case u'\t': return QStringLiteral("tabs");
    case u';': return QStringLiteral("semicolons");
    case u':': return QStringLiteral("colons");
    case u'|': return QStringLiteral("\"|\" characters");
    case u' ': return QStringLiteral("blanks");
    default: return QStringLiteral("\"%1\" characters").arg(c);
    }
}

} // namespace

QString problemMessage(ReadProblem problem, const QString& fileName, Separator separator, const QString& what,
                       int line, QChar found)
{
    const QString file = fileName.isEmpty() ? QStringLiteral("The file") : QStringLiteral("\"%1\"").arg(fileName);
    const QString saveAgain = QStringLiteral("Save it again from the spreadsheet as CSV with commas between its "
                                             "values, or as tab-delimited text (.txt), and import it again.");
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
    case ReadProblem::OtherSeparator: {
        const QString lead = QStringLiteral("%1 holds values separated by %2, not by %3, so nothing of it was "
                                            "imported. ")
                                 .arg(file, separatorName(found), separatorName(separatorChar(separator)));
        if (found == QLatin1Char(','))
            return lead + QStringLiteral("Import it with Import CSV, or save it again from the spreadsheet as "
                                         "tab-delimited text, and import it again.");
        if (found == QLatin1Char('\t'))
            return lead + QStringLiteral("Import it with Import TXT, or save it again from the spreadsheet as CSV "
                                         "(comma-separated), and import it again.");
        return lead + saveAgain;
    }
    case ReadProblem::FixedWidth:
        return QStringLiteral("%1 holds its values in columns of fixed width, padded with blanks, not separated by "
                              "%2, so nothing of it was imported. ")
                   .arg(file, separatorName(separatorChar(separator)))
            + saveAgain;
    case ReadProblem::TooLarge:
        return QStringLiteral("%1 is larger than %2 MB, the most an import reads, so nothing of it was imported. "
                              "Split it into smaller files and import each.")
            .arg(file, QString::number(kMaxImportBytes / (1024 * 1024)));
    }
    return QString();
}

namespace {

bool cutText(const ImportText& text, QChar separator, const LineSink* sink, const CellCounter* counter,
             fw::JobProgress* progress, int* openQuoteLine, int columns)
{
    if (openQuoteLine)
        *openQuoteLine = 0;
    if (text.problem != ReadProblem::None && text.problem != ReadProblem::Empty)
        return true;
    LineCutter cutter(separator, columns, sink, counter);
    bool goOn = true;
    decodeChunks(text, [&](QStringView chunk, qsizetype through) {
        goOn = cutter.feed(chunk);
        if (progress) {
            progress->setDone(through);
            goOn = goOn && !progress->cancelled();
        }
        return goOn;
    });
    goOn = goOn && cutter.finish();
    if (openQuoteLine)
        *openQuoteLine = cutter.openQuoteLine();
    return goOn;
}

} // namespace

bool forEachImportLine(const ImportText& text, Separator separator, const LineSink& sink, fw::JobProgress* progress,
                       int* openQuoteLine, int columns)
{
    return cutText(text, separatorChar(separator), &sink, nullptr, progress, openQuoteLine, columns);
}

QList<ImportLine> splitImportLines(const ImportText& text, Separator separator, int columns)
{
    QList<ImportLine> lines;
    forEachImportLine(
        text, separator,
        [&lines](ImportLine&& l) {
            lines << std::move(l);
            return true;
        },
        nullptr, nullptr, columns);
    return lines;
}

namespace {

bool shapeWith(const ImportText& text, QChar separator, FileShape& shape, fw::JobProgress* progress)
{
    shape = FileShape();
    QHash<int, int> rowsByCells;
    int unended = -1; // the cells of a last line without its line end
    const CellCounter count = [&](int cells, bool ended) {
        if (ended)
            ++rowsByCells[cells];
        else
            unended = cells;
    };
    const bool read = cutText(text, separator, nullptr, &count, progress, nullptr, 0);
    // A last line without its line end may be cut short, or still being
    // written: it counts only when it is the file's one line.
    if (rowsByCells.isEmpty() && unended >= 0)
        rowsByCells[unended] = 1;
    // On a tie the fewer cells: a row with a cell too many (a separator in
    // a value) is then the one listed, never the one whose values stand in
    // their columns.
    for (auto it = rowsByCells.cbegin(); it != rowsByCells.cend(); ++it) {
        if (it.value() > shape.rows || (it.value() == shape.rows && it.key() < shape.columns)) {
            shape.rows = it.value();
            shape.columns = it.key();
        }
    }
    return read;
}

// Whether the rows stand in columns of fixed width: two rows or more, each
// as long as the others, with a position blank in every row that parts
// text on both sides of it, as a spreadsheet writes each cell padded to
// its column's width.
bool fixedWidthRows(const ImportText& text)
{
    QList<QString> rows;
    constexpr qsizetype kRowsLooked = 200;
    bool sameLength = true;
    const LineSink collect = [&](ImportLine&& line) {
        const QString row = line.fields.value(0);
        if (!rows.isEmpty() && row.size() != rows.first().size())
            sameLength = false;
        rows << row;
        return sameLength && rows.size() < kRowsLooked;
    };
    // A character no text holds as its separator: each row one cell.
    cutText(text, QChar(0xFFFF), &collect, nullptr, nullptr, nullptr, 0);
    if (!sameLength || rows.size() < 2)
        return false;
    const qsizetype width = rows.first().size();
    auto blankInEvery = [&rows](qsizetype at) {
        return std::all_of(rows.cbegin(), rows.cend(), [at](const QString& r) { return r.at(at) == u' '; });
    };
    bool textBefore = false;
    for (qsizetype at = 0; at < width; ++at) {
        if (!blankInEvery(at)) {
            textBefore = true;
            continue;
        }
        if (!textBefore)
            continue;
        for (qsizetype after = at + 1; after < width; ++after)
            if (!blankInEvery(after))
                return true;
        return false;
    }
    return false;
}

} // namespace

bool readFileShape(const ImportText& text, Separator separator, FileShape& shape, fw::JobProgress* progress)
{
    return shapeWith(text, separatorChar(separator), shape, progress);
}

OtherLayout otherLayout(const ImportText& text, Separator separator, const FileShape& shape, int chosen)
{
    OtherLayout out;
    if (shape.rows == 0 || shape.columns >= chosen)
        return out;
    if (shape.columns <= 1 && fixedWidthRows(text)) {
        out.fixedWidth = true;
        return out;
    }
    // Rows of one cell: the character that parts most rows in one count (a
    // blank last, since text holds blanks). Rows its kind's separator parts
    // already are another layout only where one gives every column chosen,
    // and never by blanks, which values hold.
    const QChar declared = separatorChar(separator);
    FileShape best;
    for (QChar other : {QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(':'), QLatin1Char('|'),
                        QLatin1Char(' ')}) {
        if (other == declared || (shape.columns > 1 && other == QLatin1Char(' ')))
            continue;
        // Half the rows will do: a row empty but for its separators (as a
        // spreadsheet writes an empty row) is no row of the other's.
        FileShape s;
        if (!shapeWith(text, other, s, nullptr) || s.columns < (shape.columns > 1 ? chosen : 2)
            || 2 * s.rows < shape.rows)
            continue;
        if (out.separator.isNull() || s.rows > best.rows) {
            out.separator = other;
            best = s;
        }
    }
    return out;
}

QList<ImportLine> firstImportRows(const ImportText& text, Separator separator, int count, int* openQuoteLine,
                                  int columns)
{
    QList<ImportLine> lines;
    forEachImportLine(
        text, separator,
        [&lines, count](ImportLine&& l) {
            lines << std::move(l);
            return lines.size() < count;
        },
        nullptr, openQuoteLine, columns);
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
