#include "import/ImportReport.h"

#include "import/EmployeeMapping.h"
#include "import/FirstLine.h"
#include "import/ImportColumns.h"
#include "import/ImportOutcome.h"

namespace fw::import {

void ErrorList::add(const EmployeeRow& who, const QString& field, const QString& reason, bool note)
{
    if (full()) {
        if (!note)
            unlisted(who.line);
        return;
    }
    EmployeeRow& row = m_rows.emplace_back(who);
    row.field = field;
    row.reason = reason;
    row.note = note;
}

void ErrorList::unlisted(int line)
{
    if (line != m_lastUnlisted)
        ++m_more;
    m_lastUnlisted = line;
}

QList<EmployeeRow> ErrorList::rows() const
{
    QList<EmployeeRow> out = m_rows;
    if (m_more > 0) {
        EmployeeRow last;
        last.line = out.constLast().line;
        last.reason = QStringLiteral("... and %1 more lines with failing values after these, not listed").arg(m_more);
        out << last;
    }
    return out;
}

QString joinName(const QString& first, const QString& middle, const QString& last)
{
    QStringList parts;
    for (const QString& p : {first, middle, last})
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

QString lastFour(const QString& ssn)
{
    if (spreadsheetError(ssn) || scientificNumber(ssn))
        return QString();
    QString digits;
    for (QChar c : ssn)
        if (c.isDigit())
            digits += c;
    return digits.right(4);
}

QString storeFailedText(const People& people)
{
    return QStringLiteral("The %1 could not be stored in the company database, so nothing of this import was kept.")
        .arg(people.many);
}

namespace {

// The file's columns no caption was chosen for, each named once: by its
// heading where the file has one ("Column 9 (\"Notes\")").
QString unchosenText(const ImportOutcome& o)
{
    constexpr qsizetype kNamed = 10;
    QStringList named;
    for (qsizetype i = 0; i < o.unchosenColumns.size() && i < kNamed; ++i) {
        const int column = o.unchosenColumns.at(i);
        const QString heading = o.headingCells.value(column - 1).trimmed();
        named << (heading.isEmpty() ? QString::number(column)
                                    : QStringLiteral("%1 (\"%2\")").arg(column).arg(heading));
    }
    if (o.unchosenColumns.size() > kNamed)
        named << QStringLiteral("%1 more").arg(o.unchosenColumns.size() - kNamed);
    const QString last = named.takeLast();
    const QString list = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    const bool one = o.unchosenColumns.size() == 1;
    return QStringLiteral("%1 %2 of the file %3 not imported: no field was chosen for %4.")
        .arg(one ? QStringLiteral("Column") : QStringLiteral("Columns"), list,
             one ? QStringLiteral("was") : QStringLiteral("were"), one ? QStringLiteral("it") : QStringLiteral("them"));
}

} // namespace

QString completeText(ImportKind kind, const ImportOutcome& o)
{
    const People people = peopleOf(kind);
    QString text = QStringLiteral("%1 new %2(s) imported, %3 %2(s) on file overwritten, %4 line(s) left out.")
                       .arg(o.stored)
                       .arg(people.one)
                       .arg(o.overwritten)
                       .arg(o.leftOut());
    QStringList why;
    auto add = [&why](int n, const QString& what) {
        if (n > 0)
            why << QString::number(n) + QLatin1Char(' ') + what;
    };
    add(o.notChosen, QStringLiteral("of %1 on file not chosen for overwriting").arg(people.many));
    add(o.duplicates, QStringLiteral("with the SSN of another line, which was chosen instead"));
    add(o.noLineOfSsn, QStringLiteral("with an SSN that other lines share, none of which was imported"));
    add(o.ambiguous, QStringLiteral("that fit more than one %1 on file, or one that another line fits too (see the "
                                    "list of errors)")
                         .arg(people.one));
    add(o.unreadableSsn, QStringLiteral("whose SSN cell gives no SSN (a spreadsheet's error value, or a number it "
                                        "showed in scientific notation) and who are no one on file for certain (see "
                                        "the list of errors)"));
    add(o.nameless, QStringLiteral("without a first name"));
    add(o.misplaced, QStringLiteral("whose values do not fit their columns: a value shaped as an SSN stands in "
                                    "another column (see the list of errors)"));
    if (!why.isEmpty())
        text += QStringLiteral(" Left out: %1.").arg(why.join(QStringLiteral("; ")));
    if (!o.unchosenColumns.isEmpty())
        text += QLatin1Char(' ') + unchosenText(o);
    if (!o.columnsPastTheFile.isEmpty()) {
        constexpr qsizetype kNamed = 10;
        QStringList named = o.columnsPastTheFile.first(std::min(kNamed, o.columnsPastTheFile.size()));
        if (o.columnsPastTheFile.size() > kNamed)
            named << QStringLiteral("%1 more").arg(o.columnsPastTheFile.size() - kNamed);
        text += QStringLiteral(" The file's rows have %1 cells, fewer than the %2 columns chosen: the last %3 (%4) "
                               "%5 empty for every %6.")
                    .arg(o.fileColumns)
                    .arg(o.fileColumns + o.columnsPastTheFile.size())
                    .arg(o.columnsPastTheFile.size())
                    .arg(named.join(QStringLiteral(", ")),
                         o.columnsPastTheFile.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         people.one);
    }
    if (!o.skipped.isEmpty())
        text += QLatin1Char(' ') + skippedRowsText(o.skipped);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char(' ');
    // The main window's command is named for employees; its button reads "Update".
    text += QStringLiteral("%1 whose data as stored fail the form's checks are marked as 'NOT Validated' until you "
                           "review them using the %2 button; some %3 may still need more information before filing.")
                .arg(people.Many,
                     kind == ImportKind::GenEmployee ? QStringLiteral("list's 'Update'") : QStringLiteral("'Update Employee'"),
                     people.many);
    return text;
}

} // namespace fw::import
