/*
 * Builds a fixed-position text line field by field in one global string that all ERecord objects
 * share, so EFile::init must run before a new line is begun. AddField1 to AddField3 pass down to
 * AddField, which filters, fills and appends. Fields go in by ascending start, since the line only
 * grows at its end.
 */
#include "efile/ERecord.h"

#include "records/Utils.h"

QString showxmlfile;

bool ERecord::AddField(int start, int width, const QString& text, int filter, bool /*capitalize*/,
                       bool rightJustify, bool zeroFill)
{
    QString field;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep = Utils::isLetter(c) || u == u' ' || (Utils::isDigit(c) && filter >= 0)
                          || ((u == u'-' || u == u'&') && filter >= 2) || filter == 3;
        if (keep)
            field.append(c);
    }
    // With width 5, "42" becomes "00042" right-justified, else "42000".
    if (zeroFill && field.size() < width) {
        const QString zeros(width - field.size(), QLatin1Char('0'));
        field = rightJustify ? zeros + field : field + zeros;
    }
    // A 4-character line and start 10 give six blanks; a line already past start gets none.
    if (showxmlfile.size() < start)
        showxmlfile.append(QString(start - showxmlfile.size(), QLatin1Char(' ')));
    showxmlfile.append(field);
    showxmlfile = showxmlfile.toUpper();
    return true;
}

bool ERecord::AddField3(int start, int width, const QString& text, int, int, int, int)
{
    return AddField(start, width, text, 2, true, false, false);
}

bool ERecord::AddField2(int start, int width, const QString& text, int a, int b, int c, int d)
{
    AddField3(start, width, text, a, b, c, d);
    showxmlfile.append(text);
    return true;
}

bool ERecord::AddField1(int start, int width, int value, int a, int b, int c, int d)
{
    return AddField2(start, width, Utils().convertIntToString(value), a, b, c, d);
}

bool ERecord::AddChar(int position, QChar)
{
    return position >= 1 && position <= 750;
}

EFile EFile::init(int payers, quint64 payees)
{
    EFile f;
    f.numPayers = payers;
    f.numPayees = payees;
    showxmlfile.clear();
    return f;
}

bool EFile::Populate(const E_FileInfo& transmitter, int employeeCount)
{
    // The clamp comes before the cast, as a negative count would wrap to a huge unsigned one.
    if (numPayees == 0)
        numPayees = quint64(qMax(0, employeeCount));
    combinedFedStateFlag = transmitter.getCombinedFedState();
    return AddRecord(transmitter);
}
