#include "import/ImportFile.h"

#include <QFile>
#include <QStringDecoder>

namespace fw::import {

ImportText decodeImportBytes(const QByteArray& bytes)
{
    ImportText out;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        out.problem = ReadProblem::NotUtf8;
        return out;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    out.text = std::move(text);
    if (firstImportLine(out.text, Separator::Tab).isEmpty())
        out.problem = ReadProblem::Empty;
    return out;
}

ImportText readImportFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ImportText out;
        out.problem = ReadProblem::Unreadable;
        return out;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ImportText out;
        out.problem = ReadProblem::Unreadable;
        return out;
    }
    return decodeImportBytes(bytes);
}

QString problemText(ReadProblem problem)
{
    switch (problem) {
    case ReadProblem::None:
        return QString();
    case ReadProblem::Unreadable:
        return QStringLiteral("The file could not be read.");
    case ReadProblem::NotUtf8:
        return QStringLiteral("The file is not UTF-8 text. Save it again as UTF-8 text (in a spreadsheet: "
                              "\"CSV UTF-8\" or \"Unicode Text\") and import it again.");
    case ReadProblem::Empty:
        return QStringLiteral("The file holds no data lines.");
    }
    return QString();
}

namespace {

bool isBlank(QStringView line)
{
    for (QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Index just past the line break at i (CR LF counts as one).
qsizetype pastBreak(const QString& text, qsizetype i)
{
    if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        return i + 2;
    return i + 1;
}

// Tab files: plain lines cut at every tab.
void tabLines(const QString& text, const LineSink& sink)
{
    qsizetype start = 0;
    int number = 1;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && !isLineBreak(text.at(end)))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (!isBlank(line)) {
            ImportLine l;
            l.number = number;
            for (QStringView f : line.split(QLatin1Char('\t')))
                l.fields << f.toString();
            if (!sink(std::move(l)))
                return;
        }
        if (end >= n)
            break;
        start = pastBreak(text, end);
        ++number;
    }
}

// Comma files with spreadsheet quoting.
void commaLines(const QString& text, const LineSink& sink)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int number = 1;
    while (i < n) {
        const int startNumber = number;
        const qsizetype lineStart = i;
        QStringList fields;
        QString field;
        bool lineEnded = false;
        while (!lineEnded) {
            field.clear();
            if (i < n && text.at(i) == QLatin1Char('"')) {
                ++i;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (isLineBreak(c)) {
                        const qsizetype next = pastBreak(text, i);
                        field += QLatin1Char('\n');
                        i = next;
                        ++number;
                        continue;
                    }
                    field += c;
                    ++i;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the next comma.
            qsizetype j = i;
            while (j < n && text.at(j) != QLatin1Char(',') && !isLineBreak(text.at(j)))
                ++j;
            field += QStringView(text).mid(i, j - i);
            i = j;
            fields << field;
            if (i < n && text.at(i) == QLatin1Char(',')) {
                ++i;
                continue;
            }
            lineEnded = true;
        }
        const qsizetype lineEnd = i;
        if (i < n) {
            i = pastBreak(text, i);
            ++number;
        }
        if (isBlank(QStringView(text).mid(lineStart, lineEnd - lineStart)))
            continue;
        ImportLine l;
        l.number = startNumber;
        l.fields = std::move(fields);
        if (!sink(std::move(l)))
            return;
    }
}

} // namespace

void forEachImportLine(const QString& text, Separator separator, const LineSink& sink)
{
    if (separator == Separator::Tab)
        tabLines(text, sink);
    else
        commaLines(text, sink);
}

QList<ImportLine> splitImportLines(const QString& text, Separator separator)
{
    QList<ImportLine> lines;
    forEachImportLine(text, separator, [&lines](ImportLine&& l) {
        lines << std::move(l);
        return true;
    });
    return lines;
}

QList<ImportLine> firstImportLine(const QString& text, Separator separator)
{
    QList<ImportLine> lines;
    forEachImportLine(text, separator, [&lines](ImportLine&& l) {
        lines << std::move(l);
        return false;
    });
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
