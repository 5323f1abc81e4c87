#pragma once
// What reading an import file works with: its bytes as read, why a file
// cannot be read, its separator, its records (ImportLine), and the cutting
// of its text into records as a spreadsheet reads it (import/RowCutter.cpp).
// Every pass over a file's rows reads through these.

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
    Utf16WithoutMark, // UTF-16 text without the byte-order mark that tells how to read it
    NulByte,    // it holds a NUL byte, which no text does: not text, or damaged
    WorkbookXlsx, // a spreadsheet's own workbook, not text a spreadsheet saved: .xlsx (a zip)
    WorkbookXls,  // the older .xls workbook (an OLE compound file)
    WorkbookOds,  // an OpenDocument workbook, .ods (a zip)
    Empty,      // no line holds anything
    Changed,    // the file changed while it was read or imported
    CutInCharacter, // it ends in the middle of a character: cut short or still being written
    OpenQuote,  // it ends, without a line end, inside a quoted value: cut short or still being written
    UnclosedQuote, // a quote opens a value that nothing closes before the file's end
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
    int problemLine = 0;  // NulByte: the line the first one stands on
    int systemErrno = 0;  // Unreadable: the system's error number, when it gave one
    // The file the bytes came from, as it was when read ("" for bytes
    // handed over): what the last look before storing compares.
    QString path;
    QDateTime modified;
};

enum class Separator { Tab, Comma };

struct ImportLine {
    int number = 0; // physical line number in the file, from 1
    // The row of the sheet, from 1, as the spreadsheet numbers it: a blank
    // row counts, a quoted cell's line breaks do not. What messages name.
    int row = 0;
    QStringList fields;
    bool ended = true; // false for a last line the file ends in without a line end
    // A quoted value that did not close on the line it opened on.
    enum class Quote {
        None,
        RunsOn,    // it closes on lastLine: one value with its line breaks
        NotClosed, // a stray quote stopped it: its quote is a character, and the record ends with its line
    };
    Quote quote = Quote::None;
    int quoteField = -1; // the cell where that quote stands
    int lastLine = 0;    // the line the record ends on
};

// A quote that opened a value which nothing closed before the text ended.
struct QuoteLeftOpen {
    int row = 0;           // the sheet's row where it opened; 0 for none
    bool lineEnded = true; // the text ends with a line end (false: cut short, or still being written)
    ReadProblem problem() const
    {
        return row == 0 ? ReadProblem::None : lineEnded ? ReadProblem::UnclosedQuote : ReadProblem::OpenQuote;
    }
};

// Cuts the text into records as a spreadsheet reads it. A row ends at CR,
// LF or CR LF, in any mix, outside a quoted value. Lines whose fields hold
// nothing but blanks (empty lines, rows of separators as spreadsheets write
// them for empty rows) are skipped wherever they stand; the line numbers
// stay those of the file, a CR LF counting as one line end. Quotes are
// read as the spreadsheet reads them, by one rule whatever lies between
// them: a value that begins with a double quote (blanks before it skipped)
// runs to the quote that closes it, one followed by the separator or the
// end of a line (blanks between kept), past any separators and line breaks
// (a line break in a cell, kept in tab text and read as a blank in comma
// text); two quotes in it are one; any other quote in it is a character.
// A value that runs past its line is read as written, its quote a
// character, when the last quote on a line it runs over is a stray one
// (followed by other text): the record then ends with its opening line,
// and the lines after are read again. A value whose quote nothing closes
// before the end of the text stops the reading (QuoteLeftOpen), and the
// file is not to be imported. A quote anywhere but at a value's start is
// an ordinary character. The record says how its quote was read
// (ImportLine::quote). Fields are never trimmed.
using LineSink = std::function<bool(ImportLine&&)>;
// Hands the records one by one to the sink, which answers whether to go on.
// Answers false when the sink stopped or progress was cancelled; progress
// counts the bytes decoded. A quote left open sets `open` (when given).
bool forEachImportLine(const ImportText& text, Separator separator, const LineSink& sink,
                       fw::JobProgress* progress = nullptr, QuoteLeftOpen* open = nullptr);
QList<ImportLine> splitImportLines(const ImportText& text, Separator separator);

// Only the first `count` rows that hold anything (a file's top).
QList<ImportLine> firstImportRows(const ImportText& text, Separator separator, int count,
                                  QuoteLeftOpen* open = nullptr);

} // namespace fw::import
