#pragma once
// Reading an import file: the file read whole once, its encoding found and
// checked, the text cut into lines and fields, and each field paired with the
// caption chosen for its column. Pure functions; the windows choose the file
// and the columns.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <functional>

namespace fw {
class JobProgress;
}

namespace fw::import {

enum class ReadProblem {
    None,
    Unreadable, // the file could not be opened or read
    NotUtf8,    // its bytes are not UTF-8 text (nor UTF-16 with a byte-order mark)
    Empty,      // no line holds anything
    Changed,    // the file changed while it was read or imported
    CutInCharacter, // it ends in the middle of a character: cut short or still being written
    OpenQuote,  // it ends inside a quoted value: cut short or still being written
    CutLastLine, // its last line has no line end and fewer values than the columns: cut short or being written
    TooLarge,   // larger than kMaxImportBytes
    OtherSeparator, // its values are separated by another character than the kind of file says
    FixedWidth,     // its values stand in columns of fixed width, with no separator
    Cancelled,  // the user cancelled the reading
};

// Larger files are refused before they are read: the bytes are held while
// the lines are cut, so this bounds the memory an import takes.
constexpr qint64 kMaxImportBytes = 256LL * 1024 * 1024;

// The file's bytes as read, with what decoding them needs. The text is never
// held whole: lines are decoded and cut a chunk at a time.
struct ImportText {
    QByteArray bytes;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype start = 0;  // past the byte-order mark
    ReadProblem problem = ReadProblem::None;
    // The file the bytes came from, as it was when read ("" for bytes
    // handed over): what the last look before storing compares.
    QString path;
    QDateTime modified;
};

// Finds the encoding (a byte-order mark for UTF-8 or UTF-16 LE/BE, otherwise
// UTF-8) and checks that every byte decodes; UTF-16 without a mark and other
// code pages are refused as NotUtf8.
ImportText decodeImportBytes(QByteArray bytes);
// Reads the file whole once, in chunks so that progress and Cancel work from
// the first byte, and compares its size and modification time before and
// after: a file that changed meanwhile is refused. betweenReads runs after
// each chunk (tests change the file there).
ImportText readImportFile(const QString& path, fw::JobProgress* progress = nullptr,
                          qint64 chunkBytes = 4 * 1024 * 1024, const std::function<void()>& betweenReads = {});
enum class Separator { Tab, Comma };

// Looks at the file once more, just before what was imported from it is
// stored: Changed when its size, modification time or any byte differs from
// what was read, None when it is as read (or the text came from no file).
ReadProblem recheckImportFile(const ImportText& text);

// The message that tells the user why nothing of the file was imported,
// opening with what happened: `fileName` as shown, `what` the things the
// file should have held ("employees"), the separator naming the format to
// save again in; `found` the separator the file holds (OtherSeparator).
// "" for None and Cancelled.
QString problemMessage(ReadProblem problem, const QString& fileName, Separator separator, const QString& what,
                       int line = 0, QChar found = QChar());

struct ImportLine {
    int number = 0; // physical line number in the file, from 1
    // The row of the sheet, from 1, as the spreadsheet numbers it: a blank
    // row counts, a quoted cell's line breaks do not. What messages name.
    int row = 0;
    QStringList fields;
    bool ended = true; // false for a last line the file ends in without a line end
    // A quote that opened a value and did not close it on the value's line.
    enum class Quote {
        None,
        RunsOn,    // the value runs on to lastLine, closing as a cell: one value with its line breaks
        NotClosed, // read as a character: the line is a record of its own
    };
    Quote quote = Quote::None;
    int quoteField = -1; // the cell where that quote stands
    int lastLine = 0;    // the line the record ends on
};

// Cuts the text into records as a spreadsheet reads it. A row ends at CR,
// LF or CR LF, in any mix, outside a quoted value. Lines whose fields hold
// nothing but blanks (empty lines, rows of separators as spreadsheets write
// them for empty rows) are skipped wherever they stand; the line numbers
// stay those of the file, a CR LF counting as one line end. Both
// separators follow the spreadsheet convention: a field that begins with a
// double quote (blanks before it skipped) runs to the closing quote, may
// hold separators and doubled quotes, loses its enclosing quotes and keeps
// blanks after them; when other text follows its closing quote, the field
// is read as written, quotes and all. A quote anywhere else is an ordinary
// character. A quoted value may run past the end of its line (a
// spreadsheet's line break in a cell, kept in tab text and turned into a
// blank in comma text) only when it closes as a cell does, right before a
// separator or a line end, within a cell's longest (32,767 characters),
// holding fewer separators than `columns` - 1 (more would be swallowed
// lines), and the record it closes has `columns` cells, the file's own
// count (any number when 0, which takes no separator count either);
// otherwise its quote is an ordinary character and each line is a record
// of its own. The record says which (ImportLine::quote). Fields are never
// trimmed.
using LineSink = std::function<bool(ImportLine&&)>;
// Hands the records one by one to the sink, which answers whether to go on.
// Answers false when the sink stopped or progress was cancelled; progress
// counts the bytes decoded. A text whose last line has no line end and
// opens a quoted value it never closes hands that line on all the same and
// sets openQuoteLine (when given) to its row, 0 otherwise: a file cut
// short or still being written ends so, and is not to be stored. (A quote
// that opened on an earlier line and runs to the end of the text is read
// as a character.)
bool forEachImportLine(const ImportText& text, Separator separator, const LineSink& sink,
                       fw::JobProgress* progress = nullptr, int* openQuoteLine = nullptr, int columns = 0);
QList<ImportLine> splitImportLines(const ImportText& text, Separator separator, int columns = 0);

// The file's own shape: how many cells its rows hold, blank rows left out,
// and a last line without its line end too unless it is the only one. A
// quoted value that runs past its line is taken as a cell wherever it
// closes, so the count is what a spreadsheet shows.
struct FileShape {
    int columns = 0; // what most rows hold; on a tie, the fewer
    int rows = 0;    // the rows that hold that many
};
// False when progress was cancelled.
bool readFileShape(const ImportText& text, Separator separator, FileShape& shape,
                   fw::JobProgress* progress = nullptr);

// How a file's rows are laid out when not as its kind says.
struct OtherLayout {
    QChar separator;         // the character between its values; null when none
    bool fixedWidth = false; // values padded with blanks into columns of fixed width
    bool found() const { return fixedWidth || !separator.isNull(); }
};
// For a file whose rows hold fewer cells by its kind's separator (`shape`)
// than the columns chosen: the layout its rows have instead. Rows of one
// cell: columns of fixed width, or another separator that parts them (a
// comma, a tab, a semicolon, a colon, "|" or a blank, as a spreadsheet's
// Save As offers them), in at least as many rows. Rows the kind's
// separator parts already: another separator (not a blank) that gives
// every column chosen. Nothing found when the file is as its kind says.
OtherLayout otherLayout(const ImportText& text, Separator separator, const FileShape& shape, int chosen);
// Only the first `count` rows that hold anything (a file's top).
QList<ImportLine> firstImportRows(const ImportText& text, Separator separator, int count,
                                  int* openQuoteLine = nullptr, int columns = 0);

// For each selected caption, its position in the caption list (the first
// equal one); a caption missing from the list keeps its own place.
QList<int> selectedPositions(const QStringList& selected, const QStringList& available);

// The (position, field) pairs of one line: field n goes to the caption at
// place n of the selection; the walk ends at the line's last field, and
// fields beyond the selection are ignored.
struct ColumnField {
    int position;
    QString text;
};
QList<ColumnField> columnFields(const QStringList& fields, const QList<int>& positions);

} // namespace fw::import
