#pragma once
// Reading an import file: the file read whole once, its encoding found and
// checked, the text cut into lines and fields, and each field paired with the
// caption chosen for its column. Pure functions; the windows choose the file
// and the columns.

#include "import/ImportText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {
class JobProgress;
}

namespace fw::import {

// Finds the encoding (a byte-order mark for UTF-8 or UTF-16 LE/BE, otherwise
// UTF-8) and checks that every byte decodes: other code pages are refused as
// NotUtf8, UTF-16 without a mark as Utf16WithoutMark, and any other NUL
// byte as NulByte; a spreadsheet's own workbook as one of the Workbook
// problems (workbookKind).
ImportText decodeImportBytes(QByteArray bytes, const QString& fileName = QString());
// A spreadsheet workbook told by its bytes (a zip or an OLE compound file)
// and, where the zip's entries do not tell which, by the file's name (.xlsx,
// .xlsm, .ods): WorkbookXlsx, WorkbookXls or WorkbookOds; None for any other
// bytes, whatever the name (a program's "export to .xls" that is text is
// read as the text it is).
ReadProblem workbookKind(QByteArrayView bytes, const QString& fileName);
// Reads the file whole once, in chunks so that progress and Cancel work from
// the first byte, and compares its size and modification time before and
// after: a file that changed meanwhile is refused. betweenReads runs after
// each chunk (tests change the file there).
ImportText readImportFile(const QString& path, fw::JobProgress* progress = nullptr,
                          qint64 chunkBytes = 4 * 1024 * 1024, const std::function<void()>& betweenReads = {});

// Looks at the file once more, just before what was imported from it is
// stored: Changed when its size, modification time or any byte differs from
// what was read, None when it is as read (or the text came from no file);
// Unreadable, with the system's error number in systemErrno, when it could
// not be opened to look (which says nothing of a change).
ReadProblem recheckImportFile(const ImportText& text, int* systemErrno = nullptr);

// The message that tells the user why nothing of the file was imported,
// opening with what happened: `fileName` as shown, `what` the things the
// file should have held ("employees"), the separator naming the format to
// save again in; `found` the separator the file holds (OtherSeparator);
// systemErrno why the file could not be read (Unreadable: a want of
// descriptors or memory is told as such, in the program's one wording).
// "" for None and Cancelled.
QString problemMessage(ReadProblem problem, const QString& fileName, Separator separator, const QString& what,
                       int line = 0, QChar found = QChar(), int systemErrno = 0);

// The file's own shape: how many cells its rows hold, blank rows left out,
// and a last line without its line end too unless it is the only one. A
// quoted value that runs past its line is one cell, so the count is what a
// spreadsheet shows.
struct FileShape {
    int columns = 0; // what most rows hold; on a tie, the fewer
    int rows = 0;    // the rows that hold that many
    QuoteLeftOpen open; // a quote nothing closes: the file is not to be imported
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
// The layout a file's rows have when not as its kind says. Columns of fixed
// width, whatever their values hold and however long its rows are (the
// longest rows of one length, padded with blanks, the kind's separator,
// where their values hold it, standing elsewhere in each; a row whose last
// cells are empty, and a cell's line break, make shorter lines). Else, for
// a file whose rows hold fewer cells by its kind's separator (`shape`)
// than the columns chosen (two or more): rows of one cell parted by another separator (a
// comma, a tab, a semicolon, a colon, "|" or a blank, as a spreadsheet's
// Save As offers them) in at least as many rows; else, for rows the kind's
// separator parts already, another separator (not a blank) that gives
// every column chosen. Each separator is counted as the spreadsheet would
// read the file with it, outside quoted values. Nothing found when the
// file is as its kind says.
OtherLayout otherLayout(const ImportText& text, Separator separator, const FileShape& shape, int chosen);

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
