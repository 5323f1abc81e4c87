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
    QString key;
    key.reserve(finding.size());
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
            if (!digits)
                key.append(QLatin1Char('#'));
            digits = true;
            continue;
        }
        digits = false;
        key.append(c);
    }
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
        Kind& kind = m_kinds[size_t(k)];
        if (!met.contains(k)) {
            met.insert(k);
            ++kind.people;
        }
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
    if (kept.isEmpty() && !m_everyone)
        return;
    const QString who = cut(person);
    const QString noun = hidden == 1 ? m_what.chopped(1) : m_what;
    QString lines;
    for (const QString& line : kept)
        lines += who + QStringLiteral(": ") + line + QLatin1Char('\n');
    if (hidden > 0 && kept.isEmpty())
        lines += QStringLiteral("%1: %2 %3, as shown for others above\n").arg(who, number(hidden), noun);
    else if (hidden > 0)
        lines += QStringLiteral("%1: and %2 more %3\n").arg(who, number(hidden), noun);
    keep(lines);
}

void Findings::keep(const QString& lines)
{
    constexpr qsizetype kBlock = 1 << 20;
    const QByteArray bytes = lines.toUtf8();
    if (m_blocks.empty() || m_blocks.back().size() + bytes.size() > kBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(qMax(kBlock, bytes.size()));
    }
    m_blocks.back() += bytes;
}

void Findings::addLine(const QString& line)
{
    const QString shown = cut(line);
    if (m_loose.contains(shown))
        return;
    m_loose.insert(shown);
    keep(shown + QLatin1Char('\n'));
}

void Findings::addLines(const QStringList& lines)
{
    for (const QString& line : lines)
        addLine(line);
}

QStringList Findings::lines() const
{
    QStringList out = text().split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

std::vector<QByteArray> Findings::textBlocks() const
{
    std::vector<QByteArray> out = m_blocks;
    QString kinds;
    for (const Kind& kind : m_kinds) {
        const qint64 more = kind.people - kind.shown;
        if (more > 0)
            kinds += QStringLiteral("and %1 more %2: %3\n")
                         .arg(number(more), more == 1 ? m_person : m_people, kind.example);
    }
    if (!kinds.isEmpty())
        out.push_back(kinds.toUtf8());
    return out;
}

QString Findings::text() const
{
    const std::vector<QByteArray> blocks = textBlocks();
    qsizetype size = 0;
    for (const QByteArray& block : blocks)
        size += block.size();
    QString out;
    out.reserve(size);
    for (const QByteArray& block : blocks)
        out += QString::fromUtf8(block);
    return out;
}

FindingLines::FindingLines(std::vector<QByteArray> blocks) : m_blocks(std::move(blocks))
{
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const QByteArray& block = m_blocks[b];
        qsizetype from = 0;
        while (from < block.size()) {
            qsizetype end = block.indexOf('\n', from);
            if (end < 0)
                end = block.size();
            m_lines.push_back(Span{quint32(b), quint32(from), quint32(end - from)});
            from = end + 1;
        }
    }
}

FindingLines FindingLines::ofText(const QString& text)
{
    if (text.isEmpty())
        return FindingLines();
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    return FindingLines({bytes});
}

void FindingLines::append(const FindingLines& more)
{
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
    return QString::fromUtf8(m_blocks[s.block].constData() + s.from, s.length);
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
    const size_t k = std::min(rows.size(), size_t(qMax(0, n)));
    std::partial_sort(rows.begin(), rows.begin() + qsizetype(k), rows.end(), [this](qsizetype a, qsizetype b) {
        return m_lines[size_t(a)].length > m_lines[size_t(b)].length;
    });
    rows.resize(k);
    return rows;
}

} // namespace fw::efile
