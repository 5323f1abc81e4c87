/*
 * Gathers what a check finds into a shortened report and reads it back line by line. addRecord
 * sorts findings into kinds, caps what is shown per kind and per person, and hands lines to keep,
 * which packs them as tagged UTF-8 into large blocks. blocks adds a line for each kind that has
 * people left out, and FindingLines indexes the blocks and makes a line's text when it is asked
 * for. The tags and line breaks are the format between the two classes, so both sides must change
 * together.
 */
#include "efile/CheckFindings.h"

#include "platform/DisplayText.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace fw::efile {

namespace {

// A finding with its values left out: what is quoted ("Area 51") or in
// parentheses (a covered individual's name), and every number (a row, a
// month, a digit of a ZIP). Findings of one rule share it.
QString kindKey(const QString& finding)
{
    // Written straight into the key's memory: a call per character cost a
    // check of 200,000 failing people a quarter of its time here.
    QString key(finding.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    qsizetype n = 0;
    int parens = 0;
    bool quoted = false, digits = false;
    for (QChar c : finding) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('(')) {
            ++parens;
            continue;
        }
        if (c == QLatin1Char(')') && parens > 0) {
            --parens;
            continue;
        }
        if (parens > 0)
            continue;
        if (c.isDigit()) {
            // A run of digits writes one mark, so rows 9 and 10 share a kind: 'Row 12 is "Area
            // 51"' gives 'Row # is '.
            if (!digits)
                out[n++] = u'#';
            digits = true;
            continue;
        }
        digits = false;
        out[n++] = c.unicode();
    }
    key.truncate(n);
    return key;
}

QString number(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

Findings::Findings(QString what, bool everyone, Caps caps)
    : m_what(std::move(what)), m_everyone(everyone), m_caps(caps)
{
}

QString Findings::cut(const QString& text) const
{
    // A stored value's line breaks would part a finding from the person it
    // names: each finding stays one line, its breaks marked.
    const QString line = fw::markLineBreaks(text);
    if (line.size() <= m_caps.lineChars)
        return line;
    qsizetype n = m_caps.lineChars;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // first half goes too. With lineChars 200, a line of 250 keeps 200 and tells of 50 more.
    if (line.at(n - 1).isHighSurrogate())
        --n;
    return line.left(n) + QStringLiteral("\u2026 (%1 more characters)").arg(number(line.size() - n));
}

int Findings::kindOf(const QString& finding)
{
    const QString key = kindKey(finding);
    const auto at = m_kindIndex.constFind(key);
    if (at != m_kindIndex.constEnd())
        return *at;
    // Past the kinds told apart, the last one holds every further kind.
    if (int(m_kinds.size()) > m_caps.kinds)
        return int(m_kinds.size()) - 1;
    // There can be one kind more than the cap: with caps.kinds 3, a fourth entry is still opened,
    // and it then takes every later new kind. Its example is the finding that opened it.
    m_kinds.push_back(Kind{cut(finding), 0, 0});
    const int index = int(m_kinds.size()) - 1;
    m_kindIndex.insert(key, index);
    return index;
}

void Findings::addRecord(const QString& person, const QStringList& findings)
{
    if (findings.isEmpty())
        return;
    ++m_persons;
    m_count += findings.size();
    QStringList kept;
    qint64 hidden = 0;
    QSet<int> met, shown; // the kinds of this record, and those it shows
    for (const QString& finding : findings) {
        const int k = kindOf(finding);
        // Taken after kindOf, which may grow m_kinds and move its entries; the reference holds for
        // this round only.
        Kind& kind = m_kinds[size_t(k)];
        if (!met.contains(k)) {
            met.insert(k);
            ++kind.people;
        }
        // perKind caps the persons shown, not the lines: a person already showing this kind goes
        // on showing it until perPerson is reached.
        const bool open = shown.contains(k) || kind.shown < m_caps.perKind;
        if (open && kept.size() < m_caps.perPerson) {
            if (!shown.contains(k)) {
                shown.insert(k);
                ++kind.shown;
            }
            kept << cut(finding);
        } else {
            ++hidden;
        }
    }
    // Without m_everyone, such a person is told of only through the "more" lines that blocks makes
    // from people and shown.
    if (kept.isEmpty() && !m_everyone)
        return;
    const QString who = cut(person);
    for (const QString& line : kept)
        keep('T', who + QStringLiteral(": ") + line);
    // The rest of these lines is made as they are read (FindingLines::at).
    if (hidden > 0)
        keep(kept.isEmpty() ? 'H' : 'A', QString::number(hidden) + QLatin1Char(' ') + who);
}

// A line as FindingLines reads it: its tag, its text, a line break.
void Findings::keep(char tag, const QString& line)
{
    constexpr qsizetype kBlock = 1 << 20;
    const QByteArray bytes = line.toUtf8();
    const qsizetype size = bytes.size() + 2;
    // A line is never split between blocks, and one larger than kBlock gets a block of its own
    // size. The line must hold no line break, so callers pass cut text.
    if (m_blocks.empty() || m_blocks.back().size() + size > kBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(qMax(kBlock, size));
    }
    QByteArray& block = m_blocks.back();
    block += tag;
    block += bytes;
    block += '\n';
}

void Findings::addLine(const QString& line)
{
    // Repeats are judged by the line as shown, and only among lines added here; the person and
    // finding counts do not move.
    const QString shown = cut(line);
    if (m_loose.contains(shown))
        return;
    m_loose.insert(shown);
    keep('T', shown);
}

void Findings::addLines(const QStringList& lines)
{
    for (const QString& line : lines)
        addLine(line);
}

QStringList Findings::lines() const
{
    const FindingLines all(*this);
    QStringList out;
    out.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        out << all.at(i);
    return out;
}

std::vector<QByteArray> Findings::blocks() const
{
    // The extra lines go into this copy alone, so records may still be added afterwards and a
    // later call counts anew.
    std::vector<QByteArray> out = m_blocks;
    QString kinds;
    for (const Kind& kind : m_kinds) {
        const qint64 more = kind.people - kind.shown;
        // The leading T is the tag, not part of the word. One arg call fills all three places, so
        // a "%1" inside an example stays as it is. With 12 people and 5 shown, the line tells of
        // 7.
        if (more > 0)
            kinds += QStringLiteral("Tand %1 more %2: %3\n")
                         .arg(number(more), more == 1 ? m_person : m_people, kind.example);
    }
    if (!kinds.isEmpty())
        out.push_back(kinds.toUtf8());
    return out;
}

QString Findings::text() const
{
    const FindingLines all(*this);
    QString out;
    for (qsizetype i = 0; i < all.size(); ++i)
        out += all.at(i) + QLatin1Char('\n');
    return out;
}

FindingLines::FindingLines(const Findings& findings) : FindingLines(findings.blocks(), true)
{
    // The singular is the plural less its last letter ("findings", "finding"), so m_what must not
    // be empty and must form its plural that way.
    m_one = findings.m_what.chopped(1);
    m_many = findings.m_what;
}

FindingLines::FindingLines(std::vector<QByteArray> blocks, bool tagged) : m_blocks(std::move(blocks))
{
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const QByteArray& block = m_blocks[b];
        qsizetype from = 0;
        while (from < block.size()) {
            qsizetype end = block.indexOf('\n', from);
            if (end < 0)
                end = block.size();
            Span span;
            span.block = quint32(b);
            if (tagged && from < end) {
                const char tag = block.at(from++);
                span.kind = tag == 'H' ? AllShownForOthers : tag == 'A' ? AndMore : Text;
            }
            span.from = quint32(from);
            span.length = quint32(end - from);
            m_lines.push_back(span);
            from = end + 1;
        }
    }
}

// Read untagged, so a line's first character stays part of it. The final break ends the last line
// and opens no empty one after it.
FindingLines FindingLines::ofText(const QString& text)
{
    if (text.isEmpty())
        return FindingLines();
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    return FindingLines({bytes}, false);
}

void FindingLines::append(const FindingLines& more)
{
    if (m_one.isEmpty()) {
        m_one = more.m_one;
        m_many = more.m_many;
    }
    // Taken before the insert: with 2 blocks here, block 0 of more becomes block 2, and its spans
    // are moved to match.
    const quint32 shift = quint32(m_blocks.size());
    m_blocks.insert(m_blocks.end(), more.m_blocks.begin(), more.m_blocks.end());
    for (Span s : more.m_lines) {
        s.block += shift;
        m_lines.push_back(s);
    }
}

QString FindingLines::at(qsizetype i) const
{
    if (i < 0 || i >= size())
        return QString();
    const Span& s = m_lines[size_t(i)];
    const QByteArrayView kept(m_blocks[s.block].constData() + s.from, s.length);
    if (s.kind == Text)
        return QString::fromUtf8(kept);
    // "<count> <person>": the person's count of findings shown for others.
    const qsizetype space = kept.indexOf(' ');
    // The first blank ends the count, so "3 Ann Lee" gives 3 and "Ann Lee". The count is stored
    // without thousands separators, which toLongLong would not read.
    const qint64 hidden = kept.first(qMax<qsizetype>(0, space)).toLongLong();
    const QString who = QString::fromUtf8(kept.sliced(space + 1));
    const QString& noun = hidden == 1 ? m_one : m_many;
    if (s.kind == AllShownForOthers)
        return QStringLiteral("%1: %2 %3, as shown for others above").arg(who, number(hidden), noun);
    return QStringLiteral("%1: and %2 more %3").arg(who, number(hidden), noun);
}

QString FindingLines::text() const
{
    QString out;
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += at(i);
    }
    return out;
}

std::vector<qsizetype> FindingLines::longest(int n) const
{
    std::vector<qsizetype> rows;
    rows.reserve(m_lines.size());
    for (qsizetype i = 0; i < size(); ++i)
        rows.push_back(i);
    // Holds k between 0 and the number of rows, which partial_sort and resize rely on.
    const size_t k = std::min(rows.size(), size_t(qMax(0, n)));
    // A person's count line is some 40 characters longer than what is kept of it.
    auto length = [this](qsizetype row) {
        // Measured in stored UTF-8 bytes, an estimate that spares making each line's text.
        const Span& s = m_lines[size_t(row)];
        return qint64(s.length) + (s.kind == Text ? 0 : 40);
    };
    std::partial_sort(rows.begin(), rows.begin() + qsizetype(k), rows.end(),
                      [&length](qsizetype a, qsizetype b) { return length(a) > length(b); });
    rows.resize(k);
    return rows;
}

} // namespace fw::efile
