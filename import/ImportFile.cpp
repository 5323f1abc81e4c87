#include "import/ImportFile.h"

#include "import/RowCutter.h"

#include "platform/Failure.h"
#include "platform/JobProgress.h"
#include "platform/LargeBlocks.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace fw::import {

namespace {

QChar separatorChar(Separator separator)
{
    return separator == Separator::Comma ? QLatin1Char(',') : QLatin1Char('\t');
}

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Why bytes holding a NUL are no text a spreadsheet saves: UTF-16 without
// its byte-order mark when the NULs stand every other byte of the first
// ones (ASCII letters so written), any other NUL a file that is not text or
// is damaged. `line` gets the line of the first NUL.
ReadProblem nulProblem(const QByteArray& bytes, int* line)
{
    const qsizetype first = bytes.indexOf('\0');
    *line = 1 + int(QByteArrayView(bytes).first(first).count('\n'));
    const qsizetype looked = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < looked; ++i)
        if (bytes.at(i) == '\0')
            ++((i % 2) ? odd : even);
    const qsizetype pairs = looked / 2;
    const bool everyOther = pairs > 0 && std::max(even, odd) * 10 >= pairs * 9 && std::min(even, odd) * 10 <= pairs;
    return everyOther ? ReadProblem::Utf16WithoutMark : ReadProblem::NulByte;
}

} // namespace

ReadProblem workbookKind(QByteArrayView bytes, const QString& fileName)
{
    static constexpr char kOle[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.startsWith(QByteArrayView(kOle, 8)))
        return ReadProblem::WorkbookXls;
    if (!bytes.startsWith("PK\x03\x04"))
        return ReadProblem::None;
    // An OpenDocument file names its kind in its first entry, "mimetype",
    // stored as it is; a workbook of the .xlsx kind keeps its sheets under
    // "xl/".
    if (bytes.first(std::min<qsizetype>(bytes.size(), 256)).contains("application/vnd.oasis.opendocument.spreadsheet"))
        return ReadProblem::WorkbookOds;
    if (bytes.contains("xl/workbook.xml"))
        return ReadProblem::WorkbookXlsx;
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".ods")))
        return ReadProblem::WorkbookOds;
    if (name.endsWith(QLatin1String(".xlsx")) || name.endsWith(QLatin1String(".xlsm")))
        return ReadProblem::WorkbookXlsx;
    return ReadProblem::None;
}

ImportText decodeImportBytes(QByteArray bytes, const QString& fileName)
{
    ImportText t;
    t.bytes = std::move(bytes);
    // A spreadsheet's own file is named as such, not as text it is not.
    t.problem = workbookKind(t.bytes, fileName);
    const std::optional<QStringConverter::Encoding> marked =
        t.problem == ReadProblem::None ? QStringConverter::encodingForData(t.bytes) : std::nullopt;
    if (marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE) {
        t.encoding = *marked;
        t.start = 2;
    } else if (marked == QStringConverter::Utf8) {
        t.start = 3;
    } else if (marked) {
        t.problem = ReadProblem::NotUtf8; // UTF-32
    } else if (t.problem == ReadProblem::None && t.bytes.contains('\0')) {
        // No text file a spreadsheet writes holds a NUL byte in UTF-8: UTF-16
        // without its mark, or no text at all.
        t.problem = nulProblem(t.bytes, &t.problemLine);
    }
    if (t.problem != ReadProblem::None) {
        t.bytes.clear();
        return t;
    }
    bool anyText = false;
    const ReadProblem problem = rows::decodeChunks(t, [&](QStringView chunk, qsizetype) {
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
    auto refused = [](ReadProblem p, int err = 0) {
        ImportText out;
        out.problem = p;
        out.systemErrno = err;
        return out;
    };
    QFileInfo before(path);
    if (!before.isFile())
        return refused(ReadProblem::Unreadable);
    QFile f;
    if (const int err = fw::openToRead(f, path))
        return refused(ReadProblem::Unreadable, err);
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
    ImportText text = decodeImportBytes(std::move(bytes), QFileInfo(path).fileName());
    text.path = path;
    text.modified = modified;
    return text;
}

ReadProblem recheckImportFile(const ImportText& text, int* systemErrno)
{
    if (text.path.isEmpty())
        return ReadProblem::None;
    QFileInfo now(text.path);
    now.refresh();
    if (!now.exists() || now.size() != text.bytes.size() || now.lastModified() != text.modified)
        return ReadProblem::Changed;
    // A writer can keep the size and set the time back: the bytes decide.
    QFile f;
    if (const int err = fw::openToRead(f, text.path)) {
        if (systemErrno)
            *systemErrno = err;
        return ReadProblem::Unreadable;
    }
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
                       int line, QChar found, int systemErrno)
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
        if (fw::isResourceErrno(systemErrno))
            return fw::failureMessage(
                fw::resourceFailure(systemErrno, fileName, QStringLiteral("%1 could not be opened").arg(file)),
                QString());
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
    case ReadProblem::Utf16WithoutMark:
        return QStringLiteral("%1 is UTF-16 text without the byte-order mark that tells how its bytes are read, so "
                              "nothing of it was imported. Save it again from the spreadsheet as \"Unicode Text\" "
                              "(tab-delimited, .txt) or as \"CSV UTF-8\" (comma-separated), and import it again.")
            .arg(file);
    case ReadProblem::WorkbookXlsx:
    case ReadProblem::WorkbookXls:
    case ReadProblem::WorkbookOds: {
        const QString kind = problem == ReadProblem::WorkbookXlsx ? QStringLiteral("a spreadsheet workbook (.xlsx)")
                             : problem == ReadProblem::WorkbookXls
                                 ? QStringLiteral("a spreadsheet workbook in the older .xls format")
                                 : QStringLiteral("an OpenDocument spreadsheet workbook (.ods)");
        const QString csv = QStringLiteral("as CSV (\"CSV UTF-8 (Comma delimited)\" or \"Text CSV (.csv)\") and "
                                           "import that .csv file with Import CSV");
        const QString tab = QStringLiteral("as tab-separated text (\"Unicode Text\" or \"Text (Tab delimited)\", "
                                           ".txt) and import that file with Import TXT");
        return QStringLiteral("%1 is %2, not a text file, so nothing of it was imported. An import reads the text a "
                              "spreadsheet saves: open the workbook in the spreadsheet program, choose File > Save "
                              "As (or Save a Copy) and save the sheet that holds the %3 %4, or %5. Only the sheet "
                              "shown is saved, one line for each row.")
            .arg(file, kind, what, separator == Separator::Comma ? csv : tab,
                 separator == Separator::Comma ? tab : csv);
    }
    case ReadProblem::NulByte:
        return QStringLiteral("%1 holds a NUL byte on line %2, which no text file holds: it is not text a "
                              "spreadsheet saved (a spreadsheet's own file, say, or another program's, under a text "
                              "file's name), or it is damaged, so nothing of it was imported. Open the sheet in the "
                              "spreadsheet, save it as \"CSV UTF-8\" (comma-separated) or as tab-delimited text, and "
                              "import that file.")
            .arg(file, QString::number(line));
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
    case ReadProblem::UnclosedQuote:
        return QStringLiteral("%1 has a quote that opens a value on line %2 and is never closed: the rest of the "
                              "file would be that one value, so nothing of it was imported. Close that cell's quote "
                              "or take it out, save the file again and import it again.")
            .arg(file, QString::number(line));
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

bool shapeWith(const ImportText& text, QChar separator, FileShape& shape, fw::JobProgress* progress)
{
    shape = FileShape();
    QHash<int, int> rowsByCells;
    int unended = -1; // the cells of a last line without its line end
    const rows::CellCounter count = [&](int cells, bool ended) {
        if (ended)
            ++rowsByCells[cells];
        else
            unended = cells;
    };
    const bool read = rows::cutText(text, separator, nullptr, &count, progress, &shape.open);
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

// Whether the rows stand in columns of fixed width, as a spreadsheet saves
// them: each value padded with blanks to its column's width, no tab in any
// row. The full rows are the longest, two or more and at least half the
// file's lines (rows of blanks aside); no line is longer, and a shorter one
// is a row whose last cells are empty or the lines of a cell holding a line
// break. Where fewer rows are full and the kind's separator gives fewer
// cells than the columns chosen, most lines padded with blanks (a run of
// two, and one at the end) tell it. The kind's separator may stand in values ("12 Elm St, ",
// "$1,234.50"): where it stands elsewhere in some full rows than in others,
// it is a value's. Where it stands at the same places in every full row,
// the rows may be its cells, each of one length in every row: they are
// columns of fixed width only when every full row holds a run of blanks no
// such cell would; with no separator at all and every line full, so is a
// position blank in every row that parts text on both sides of it. Where
// shorter lines stand beside the full rows, or the kind's separator gives
// as many cells as the columns chosen (`cellsEnough`, then only with the
// separator standing elsewhere in some rows), every full row must hold
// such a run of blanks.
bool fixedWidthRows(const ImportText& text, QChar declared, bool cellsEnough)
{
    constexpr qsizetype kRowsLooked = 200;
    QList<QString> lines;
    bool tab = false;
    qsizetype width = 0;
    rows::forEachPhysicalLine(text, [&](QStringView line) {
        if (std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' '; }))
            return true;
        tab = line.contains(u'\t');
        width = std::max(width, line.size());
        lines << line.toString();
        return !tab && lines.size() < kRowsLooked;
    });
    if (tab)
        return false;
    QList<QString> rows;
    for (const QString& line : std::as_const(lines))
        if (line.size() == width)
            rows << line;
    const auto paddedRow = [](const QString& r) { return r.contains(QLatin1String("  ")); };
    if (rows.size() < 2 || 2 * rows.size() < lines.size()) {
        // Few rows full, as where the last column (a note) is filled in a
        // few rows only: where the kind's separator gives fewer cells than
        // the columns chosen, which no import of the file could fill, most
        // lines padded with blanks, to the end of their last value, are
        // columns of fixed width all the same.
        if (cellsEnough)
            return false;
        const qsizetype padded = std::count_if(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return paddedRow(line) && line.back() == u' ';
        });
        return padded >= 2 && 2 * padded >= lines.size();
    }
    const bool padded = std::all_of(rows.cbegin(), rows.cend(), paddedRow);
    auto places = [declared](const QString& row) {
        QList<qsizetype> at;
        for (qsizetype i = row.indexOf(declared); i >= 0; i = row.indexOf(declared, i + 1))
            at << i;
        return at;
    };
    const QList<qsizetype> first = places(rows.first());
    const bool elsewhere =
        std::any_of(rows.cbegin() + 1, rows.cend(), [&](const QString& r) { return places(r) != first; });
    // Where the kind's separator gives as many cells as the columns chosen,
    // or lines of other lengths stand beside the full rows, only the
    // padding tells (a run of blanks in every full row), where rows of
    // another separator of one length by chance hold none.
    if (cellsEnough)
        return padded && elsewhere;
    if (rows.size() < lines.size())
        return padded;
    if (elsewhere || padded)
        return true;
    if (!first.isEmpty())
        return false;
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
    if (shape.rows == 0)
        return out;
    const QChar declared = separatorChar(separator);
    // First: a fixed-width file's values may hold any separator, blanks
    // most of all, even as many as the columns chosen.
    if (fixedWidthRows(text, declared, shape.columns >= chosen)) {
        out.fixedWidth = true;
        return out;
    }
    if (shape.columns >= chosen || chosen < 2)
        return out;
    // Rows of one cell: the character that parts most rows in one count (a
    // blank last, since text holds blanks). Rows its kind's separator parts
    // already are another layout only where one gives every column chosen,
    // and never by blanks, which values hold. Each is read as the file
    // would be with it, so what stands in its quoted values does not count.
    FileShape best;
    for (QChar other : {QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(':'), QLatin1Char('|'),
                        QLatin1Char(' ')}) {
        if (other == declared || (shape.columns > 1 && other == QLatin1Char(' ')))
            continue;
        // Half the rows will do: a row empty but for its separators (as a
        // spreadsheet writes an empty row) is no row of the other's.
        FileShape s;
        if (!shapeWith(text, other, s, nullptr) || s.open.row > 0 || s.columns < (shape.columns > 1 ? chosen : 2)
            || 2 * s.rows < shape.rows)
            continue;
        if (out.separator.isNull() || s.rows > best.rows) {
            out.separator = other;
            best = s;
        }
    }
    return out;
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
