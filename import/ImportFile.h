#pragma once
// Reading an import file: strict UTF-8 decoding, cutting the text into lines
// and fields, and pairing each field with the caption chosen for its column.
// Pure functions; the windows choose the file and the columns.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace fw::import {

enum class ReadProblem {
    None,
    Unreadable, // the file could not be opened or read
    NotUtf8,    // its bytes are not UTF-8 text
    Empty,      // no line holds anything
};

struct ImportText {
    QString text;
    ReadProblem problem = ReadProblem::None;
};

// Decodes the bytes as UTF-8, refusing any malformed sequence; a leading
// byte-order mark is dropped.
ImportText decodeImportBytes(const QByteArray& bytes);
ImportText readImportFile(const QString& path);
// The words that tell the user why a file gave nothing ("" for None).
QString problemText(ReadProblem problem);

enum class Separator { Tab, Comma };

struct ImportLine {
    int number = 0; // line number in the file, from 1
    QStringList fields;
};

// Cuts the text into lines at LF, CR LF or a lone CR. Blank lines (nothing
// but blanks and tabs) are skipped wherever they stand; the line numbers stay
// those of the file. Tab lines are cut at every tab, no quoting. Comma lines
// follow the spreadsheet convention: a field that begins with a double quote
// runs to the closing quote, may hold commas, line breaks and doubled quotes,
// and loses its enclosing quotes; a quote anywhere else is an ordinary
// character. Fields are never trimmed.
QList<ImportLine> splitImportLines(const QString& text, Separator separator);
// The same lines one by one, without holding them all; the sink answers
// whether to go on.
using LineSink = std::function<bool(ImportLine&&)>;
void forEachImportLine(const QString& text, Separator separator, const LineSink& sink);
// Only the first non-blank line (employer files).
QList<ImportLine> firstImportLine(const QString& text, Separator separator);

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
