#pragma once
// The payroll form-fill writer: copies a blank payroll form next to the
// company database (or into its reports folder), writes a Forms Data Format
// 1.2 file beside it and opens the result through the platform. Also the
// position arithmetic of a value on such a form.

#include "records/WX_FORMAT.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

namespace fw::legacy {

constexpr int FormCount = 8;
extern const char* const FORMNAME[FormCount];
extern const char* const FORMNAMEPREFIX[FormCount];

// The path with its last three characters replaced by the letter and "df".
QString SetExtChar(const QString& path, QChar letter);

// The FDF file's opening and closing bytes. The file name in the closing is
// the path's last component, cut to 50 bytes on a character boundary, with
// "\", "(" and ")" escaped as the format's literal strings require.
QByteArray fdfOpening();
QByteArray fdfClosing(const QString& path);

struct FdfPlaces {
    QString companyDatabasePath; // the open company database's file
    QString reportsFolder;       // the year's reports folder; used when it exists
    QString resourceDir;         // where the blank payroll forms lie
    QDate today;
};

// Copies form formIndex (0..7) and creates its FDF file with the opening
// written. Answers the FDF path, or an empty text after telling the user why
// (a missing form, a failed copy, an index out of range, a file that cannot be
// written).
QString OpenFDF(const FdfPlaces& places, int formIndex);
// Writes the closing to the FDF file at path and opens it with the platform;
// false (and the user told) when the file could not be written.
bool CloseFDF(const QString& path);

// Where a value would end on a form: the report state the arithmetic reads
// and writes.
struct FormPosition {
    WX_FORMAT fmt;
    WX_FMTVAL fmtval;        // the current entry
    qint32 xRes = 72;        // printer resolution, dots per inch
    bool prterr = false;
    qint32 xOffset = 0;
    qint32 xEndPos = 0;
    bool stop = false;
    std::function<qint32(const QString&)> GetWidth;  // pixels
    std::function<qint16(const QString&)> InchWidth; // layout units

    void Put(const QString& text, int index);
    void Put_Str(int flag, const QString& text);
};

WX_FMTVAL AssignValue_Fmt(const WX_FMTVAL& entry);

} // namespace fw::legacy
