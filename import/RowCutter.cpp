#include "import/RowCutter.h"

#include "platform/JobProgress.h"
#include "platform/LargeBlocks.h"

#include <deque>
#include <utility>

namespace fw::import::rows {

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

namespace {

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Texts from this long on (a line or a cell of megabytes) grow in blocks of
// huge pages, doubling: a fresh page each 4 KB of a long text cost more
// faults than reading it.
constexpr qsizetype kLargeText = qsizetype(fw::kLargeBlockFrom / sizeof(char16_t));

// Room at the end of `text` for `more` characters, for a text that grows long.
void growLarge(QString& text, qsizetype need)
{
    QString grown(fw::largeArray<char16_t>(std::max(need, 2 * text.capacity())));
    grown.append(text);
    text = std::move(grown);
}

inline void makeRoom(QString& text, qsizetype more)
{
    const qsizetype need = text.size() + more;
    if (need >= kLargeText && need > text.capacity())
        growLarge(text, need);
}

// Cuts text fed in chunks at CR, LF or CR LF, in any mix, and hands each
// physical line on without its line end.
class PhysicalLines {
public:
    template <class F>
    bool feed(QStringView text, F&& line)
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
                makeRoom(m_carry, text.size() - at);
                m_carry += text.sliced(at);
                return true;
            }
            bool goOn;
            if (m_carry.isEmpty()) {
                goOn = line(text.sliced(at, end - at), true);
            } else {
                makeRoom(m_carry, end - at);
                m_carry += text.sliced(at, end - at);
                goOn = line(QStringView(m_carry), true);
                // The room a long line took is not kept.
                if (m_carry.capacity() >= kLargeText)
                    m_carry = QString();
                else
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
    // The last line, when the text does not end with a line end.
    template <class F>
    bool finish(F&& line)
    {
        if (m_carry.isEmpty())
            return true;
        const QString last = std::exchange(m_carry, QString());
        return line(QStringView(last), false);
    }

private:
    QString m_carry;        // a line's start, read in an earlier chunk
    bool m_afterCr = false; // the last chunk ended in a CR: an LF first in the next ends no line
};

// Turns physical lines into records as the spreadsheet reads them; see
// forEachImportLine for the rule. Every line is read once, but for those a
// quoted value ran over before a stray quote stopped it, which are read
// once more; nothing is searched again from a record's start, so the cost
// follows the text's length whatever one cell holds.
class LineCutter {
public:
    // Hands each record to the sink, or only its count of cells to the
    // counter (what reads the file's shape needs no more), whichever is given.
    LineCutter(QChar separator, const LineSink* sink, const CellCounter* counter)
        : m_separator(separator),
          m_breakInCell(separator == QLatin1Char('\t') ? QLatin1Char('\n') : QLatin1Char(' ')),
          m_countOnly(counter != nullptr), m_sink(sink), m_counter(counter)
    {
    }

    // Answers false once the sink asked to stop.
    bool feed(QStringView text)
    {
        return m_lines.feed(text, [this](QStringView line, bool ended) { return physicalLine(line, ended); });
    }

    bool finish()
    {
        if (!m_lines.finish([this](QStringView line, bool ended) { return physicalLine(line, ended); }))
            return false;
        if (m_rec.state == State::Quoted) {
            // Nothing closes the value: the rest of the text would be one cell.
            m_leftOpen.row = m_row + 1;
            m_leftOpen.lineEnded = m_lastEnded;
            m_pending.clear();
            m_rec = Record();
        }
        return true;
    }

    const QuoteLeftOpen& leftOpen() const { return m_leftOpen; }

private:
    enum class State { FieldStart, LeadingBlanks, Unquoted, Quoted, AfterClose };

    // Where the value that is open began, and what the record held before
    // its quote: enough to read the record again from there.
    struct Opening {
        qsizetype fields = 0; // the record's fields ended before it
        int cells = 0;
        bool anyText = false;
        int line = 0; // its physical line
        qsizetype at = 0; // where its quote stands in that line
    };

    // A record being read: its cells so far, the one being read and where
    // the reading stands.
    struct Record {
        QStringList fields;      // none when only counted
        int cells = 0;           // the cells ended so far
        QString field;
        bool anyText = false;    // a character other than a blank or a tab, in any field
        State state = State::FieldStart;
        bool lastQuoteStray = false; // the open value's last quote was neither doubled nor closing
        bool strayInLine = false;    // a quote neither doubled nor closing stood on the line being read
        Opening opening;
        int firstLine = 0;       // its first physical line
        int runsOnField = -1;    // the first value that ran past its line
    };

    // A line read once more, or kept to be: its text, or, for a line the
    // open value took whole with no stray quote, where it stands in the
    // value being read (its quotes there single), so that a long cell is
    // not held twice.
    struct Pending {
        QString text;
        int number = 0;
        bool ended = true;
        qsizetype fieldAt = -1;
        qsizetype length = 0;
    };

    // A value this long moves into the record's fields instead of being
    // copied, and a line this long has room made for its value at once.
    static constexpr qsizetype kLongField = 4096;
    static constexpr qsizetype kLongLine = 65536;

    // While reading a line on its own: past `from`, no quote closes a value
    // on it, when no two quotes there stand together (a doubled quote reads
    // differently from another start).
    struct NoClose {
        qsizetype from = -1;
        bool doubled = false;
    };

    void add(Record& r, QChar ch) const
    {
        if (!m_countOnly)
            r.field += ch;
        r.anyText = r.anyText || !isBlankChar(ch);
    }

    // A run of characters of one value, taken at once.
    void addRun(Record& r, QStringView run) const
    {
        if (!m_countOnly) {
            makeRoom(r.field, run.size());
            r.field += run;
        }
        for (qsizetype i = 0; !r.anyText && i < run.size(); ++i)
            r.anyText = !isBlankChar(run.at(i));
    }

    static void clearField(Record& r)
    {
        if (!r.field.isEmpty())
            r.field.resize(0);
    }

    void endField(Record& r) const
    {
        // A copy of its own size, so the field being read keeps its room
        // for the next one instead of growing again from nothing; a long
        // one is moved, its room with it.
        if (!m_countOnly) {
            if (r.field.size() > kLongField)
                r.fields << std::exchange(r.field, QString());
            else
                r.fields << (r.field.isEmpty() ? QString() : QString(r.field.constData(), r.field.size()));
        }
        ++r.cells;
        clearField(r);
        r.state = State::FieldStart;
    }

    // Whether the quote at q, opening a value, is closed on the line: by a
    // quote followed by blanks and the separator or the line's end, two
    // quotes being one character.
    bool closesOnLine(QStringView line, qsizetype q, NoClose& known) const
    {
        if (known.from >= 0 && q > known.from && !known.doubled)
            return false;
        bool doubled = false;
        for (qsizetype at = q + 1;;) {
            const qsizetype quote = line.indexOf(QLatin1Char('"'), at);
            if (quote < 0)
                break;
            if (quote + 1 < line.size() && line.at(quote + 1) == QLatin1Char('"')) {
                doubled = true;
                at = quote + 2;
                continue;
            }
            qsizetype after = quote + 1;
            while (after < line.size() && line.at(after) == QLatin1Char(' '))
                ++after;
            if (after == line.size() || line.at(after) == m_separator)
                return true;
            at = quote + 1;
        }
        known = {q, doubled};
        return false;
    }

    // Reads a line's characters into the record. Alone (given `noClose`),
    // a quote opens a value only when the value closes on the line; else
    // it is a character.
    void read(Record& r, QStringView line, int number, NoClose* noClose) const
    {
        const qsizetype size = line.size();
        if (!m_countOnly && size > kLongLine)
            makeRoom(r.field, size); // the line may be one value
        for (qsizetype i = 0; i < size; ++i) {
            const QChar ch = line.at(i);
            switch (r.state) {
            case State::FieldStart:
            case State::LeadingBlanks:
                if (ch == QLatin1Char('"') && (!noClose || closesOnLine(line, i, *noClose))) {
                    clearField(r); // blanks before the quote are no part of the value
                    r.state = State::Quoted;
                    r.lastQuoteStray = false;
                    r.opening = {m_countOnly ? 0 : r.fields.size(), r.cells, r.anyText, number, i};
                } else if (ch == m_separator) {
                    endField(r);
                } else {
                    add(r, ch);
                    r.state = ch == QLatin1Char(' ') ? State::LeadingBlanks : State::Unquoted;
                }
                break;
            case State::Unquoted: {
                // The rest of the value, up to its separator. (Values are
                // short: a plain loop beats a call to search.)
                qsizetype end = i;
                while (end < size && line.at(end) != m_separator)
                    ++end;
                addRun(r, line.sliced(i, end - i));
                if (end < size)
                    endField(r);
                i = end;
                break;
            }
            case State::Quoted: {
                // Up to the next quote, which is doubled, closes the value,
                // or is a character of it.
                const qsizetype quote = line.indexOf(QLatin1Char('"'), i);
                const qsizetype end = quote < 0 ? size : quote;
                addRun(r, line.sliced(i, end - i));
                i = end;
                if (quote < 0)
                    break;
                if (quote + 1 < size && line.at(quote + 1) == QLatin1Char('"')) {
                    add(r, QLatin1Char('"'));
                    r.lastQuoteStray = false;
                    i = quote + 1;
                    break;
                }
                qsizetype after = quote + 1;
                while (after < size && line.at(after) == QLatin1Char(' '))
                    ++after;
                if (after == size || line.at(after) == m_separator) {
                    r.state = State::AfterClose;
                } else {
                    add(r, QLatin1Char('"'));
                    r.lastQuoteStray = r.strayInLine = true;
                }
                break;
            }
            case State::AfterClose:
                // Blanks up to the separator, kept as the spreadsheet keeps them.
                if (ch == m_separator)
                    endField(r);
                else
                    add(r, ch);
                break;
            }
        }
    }

    bool physicalLine(QStringView text, bool ended)
    {
        const int number = m_number++;
        m_lastEnded = ended;
        if (!readLine(text, number, ended, nullptr))
            return false;
        // Lines a stray quote gave back, read again in order.
        while (!m_again.empty()) {
            Pending p = std::move(m_again.front());
            m_again.pop_front();
            if (!readLine(QStringView(p.text), p.number, p.ended, &p.text))
                return false;
        }
        return true;
    }

    // Reads a line into the record begun or running on; `owned`, when
    // given, is the line's own copy, to keep without copying again.
    bool readLine(QStringView text, int number, bool ended, QString* owned)
    {
        m_rec.strayInLine = false;
        const bool runsOn = m_rec.state == State::Quoted;
        if (runsOn) {
            // The open value runs onto this line: a line break in the cell.
            add(m_rec, m_breakInCell);
            Pending& p = m_pending.emplace_back();
            p.number = number;
            p.ended = ended;
            if (owned) {
                p.text = std::move(*owned);
                text = QStringView(p.text);
            } else if (m_countOnly) {
                p.text = text.toString();
                text = QStringView(p.text);
            } else {
                p.fieldAt = m_rec.field.size();
            }
        } else {
            m_rec.firstLine = number;
        }
        read(m_rec, text, number, nullptr);
        if (m_rec.state != State::Quoted) {
            m_pending.clear();
            const ImportLine::Quote quote = m_rec.runsOnField >= 0 ? ImportLine::Quote::RunsOn : ImportLine::Quote::None;
            return handOn(m_rec, m_rec.firstLine, number, ended, quote, m_rec.runsOnField);
        }
        if (runsOn && m_rec.opening.line != number && m_pending.back().text.isNull()) {
            // Where the value holds the line as written, unless a stray
            // quote stood on it, which the value holds as it holds a doubled one.
            Pending& p = m_pending.back();
            if (m_rec.strayInLine) {
                p.text = text.toString();
                p.fieldAt = -1;
            } else {
                p.length = m_rec.field.size() - p.fieldAt;
            }
        }
        if (m_rec.lastQuoteStray)
            return readAgainFromOpening(text, number, ended);
        // The value runs on past this line.
        if (m_rec.runsOnField < 0)
            m_rec.runsOnField = m_rec.opening.cells;
        if (m_rec.opening.line == number) {
            // It opened on this line: the lines before it are settled.
            m_opening = {text.sliced(m_rec.opening.at).toString(), number, ended};
            m_pending.clear();
        }
        return true;
    }

    // The last quote on a line the open value ran over is a stray one: the
    // value is no cell. The record is read as far as the value's opening
    // line, its quote there a character, and the lines after are read again
    // before any line not yet read.
    bool readAgainFromOpening(QStringView text, int number, bool ended)
    {
        Pending opening;
        std::deque<Pending> after;
        if (m_rec.opening.line == number) {
            opening = {text.sliced(m_rec.opening.at).toString(), number, ended};
            m_pending.clear();
        } else {
            opening = std::move(m_opening);
            after = std::exchange(m_pending, {});
            // The lines the value held whole, as written: its doubled quotes.
            for (Pending& p : after) {
                if (p.fieldAt < 0)
                    continue;
                p.text = m_rec.field.mid(p.fieldAt, p.length).replace(QLatin1Char('"'), QLatin1String("\"\""));
                p.fieldAt = -1;
            }
        }
        Record& r = m_rec;
        if (!m_countOnly)
            r.fields.resize(r.opening.fields);
        r.cells = r.opening.cells;
        r.anyText = r.opening.anyText;
        clearField(r);
        r.state = State::FieldStart;
        const int quoteField = r.opening.cells;
        NoClose noClose;
        read(r, QStringView(opening.text), opening.number, &noClose);
        const bool goOn = handOn(r, r.firstLine, opening.number, opening.ended, ImportLine::Quote::NotClosed, quoteField);
        while (!after.empty()) {
            m_again.push_front(std::move(after.back()));
            after.pop_back();
        }
        return goOn;
    }

    bool handOn(Record& r, int number, int lastLine, bool ended, ImportLine::Quote quote, int quoteField)
    {
        ++m_row; // a blank row is a row of the sheet too
        endField(r);
        if (r.field.capacity() > kLongLine)
            r.field = QString(); // room made for a long line is not kept
        const bool blank = !std::exchange(r.anyText, false);
        const int cells = std::exchange(r.cells, 0);
        r.runsOnField = -1;
        r.lastQuoteStray = false;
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
        line.fields.swap(r.fields);
        // Lines of a file have as many fields as one another.
        r.fields.reserve(line.fields.size());
        return (blank && quote == ImportLine::Quote::None) || (*m_sink)(std::move(line));
    }

    const QChar m_separator;
    const QChar m_breakInCell; // what a line break in a quoted cell is read as
    const bool m_countOnly;
    const LineSink* m_sink;
    const CellCounter* m_counter;
    PhysicalLines m_lines;
    Record m_rec;
    Pending m_opening;             // the line where the open value began, from its quote
    std::deque<Pending> m_pending; // the lines it ran over since
    std::deque<Pending> m_again;   // lines to read again, before the next
    int m_number = 1;              // the physical line read next
    int m_row = 0;                 // the sheet's rows handed on so far
    bool m_lastEnded = true;       // the last line read had its line end
    QuoteLeftOpen m_leftOpen;
};

} // namespace

bool cutText(const ImportText& text, QChar separator, const LineSink* sink, const CellCounter* counter,
             fw::JobProgress* progress, QuoteLeftOpen* open)
{
    if (open)
        *open = QuoteLeftOpen();
    if (text.problem != ReadProblem::None && text.problem != ReadProblem::Empty)
        return true;
    LineCutter cutter(separator, sink, counter);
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
    if (open)
        *open = cutter.leftOpen();
    return goOn;
}

void forEachPhysicalLine(const ImportText& text, const std::function<bool(QStringView)>& f)
{
    if (text.problem != ReadProblem::None && text.problem != ReadProblem::Empty)
        return;
    PhysicalLines lines;
    bool goOn = true;
    auto each = [&](QStringView line, bool) { return goOn = f(line); };
    decodeChunks(text, [&](QStringView chunk, qsizetype) { return lines.feed(chunk, each); });
    if (goOn)
        lines.finish(each);
}

} // namespace fw::import::rows

namespace fw::import {

bool forEachImportLine(const ImportText& text, Separator separator, const LineSink& sink, fw::JobProgress* progress,
                       QuoteLeftOpen* open)
{
    return rows::cutText(text, separator == Separator::Comma ? QLatin1Char(',') : QLatin1Char('\t'), &sink, nullptr,
                         progress, open);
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

QList<ImportLine> firstImportRows(const ImportText& text, Separator separator, int count, QuoteLeftOpen* open)
{
    QList<ImportLine> lines;
    forEachImportLine(
        text, separator,
        [&lines, count](ImportLine&& l) {
            lines << std::move(l);
            return lines.size() < count;
        },
        nullptr, open);
    return lines;
}

} // namespace fw::import
