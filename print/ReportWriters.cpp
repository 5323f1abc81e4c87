/*
 * Holds two tables of callbacks, file writers and form writers, keyed by report number. Looking up
 * a number with no entry gives an empty function, which the caller must test before calling.
 */
#include "print/ReportWriters.h"

#include <QHash>

namespace {
// Made on the first call, so registration works even during static initialization.
QHash<int, ReportWriters::FileWriter>& files()
{
    static QHash<int, ReportWriters::FileWriter> table;
    return table;
}
QHash<int, ReportWriters::FormWriter>& forms()
{
    static QHash<int, ReportWriters::FormWriter> table;
    return table;
}
} // namespace

namespace ReportWriters {

void setFileWriter(int reptnum, FileWriter writer)
{
    if (writer)
        files().insert(reptnum, std::move(writer));
    else
        files().remove(reptnum);
}

void setFormWriter(int reptnum, FormWriter writer)
{
    if (writer)
        forms().insert(reptnum, std::move(writer));
    else
        forms().remove(reptnum);
}

FileWriter fileWriter(int reptnum) { return files().value(reptnum); }
FormWriter formWriter(int reptnum) { return forms().value(reptnum); }

void clear()
{
    files().clear();
    forms().clear();
}

} // namespace ReportWriters
