#include "records/StateMatch.h"

int stateEntryIndex(const QString& stored, const QStringList& entries)
{
    const int exact = int(entries.indexOf(stored));
    if (exact >= 0)
        return exact;
    const QString s = stored.trimmed();
    if (s.isEmpty())
        return -1;
    // Older files and imports hold bare codes ("AL"), bare names or entries
    // in another letter case; "None" itself never stands for a state.
    const qsizetype dash = s.lastIndexOf(u'-');
    const QStringView namePart = dash >= 0 ? QStringView(s).left(dash).trimmed() : QStringView(s);
    const QStringView codePart = dash >= 0 ? QStringView(s).mid(dash + 1).trimmed() : QStringView();
    // Views, not copies: every record a check reads comes through here.
    for (int i = 0; i < entries.size(); ++i) {
        const QString& e = entries.at(i);
        const qsizetype d = e.lastIndexOf(u'-');
        if (d < 0)
            continue;
        const QStringView name = QStringView(e).left(d);
        const QStringView code = QStringView(e).mid(d + 1);
        const bool nameHit = namePart.compare(name, Qt::CaseInsensitive) == 0;
        const bool codeHit = (dash < 0 ? QStringView(s) : codePart).compare(code, Qt::CaseInsensitive) == 0;
        if (dash >= 0 ? (nameHit && (codePart.isEmpty() || codeHit)) : (nameHit || codeHit))
            return i;
    }
    return -1;
}

int stateEntryForTyped(const QString& typed, const QStringList& entries)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return -1;
    // A postal code first: "TX" is Texas, though "T" alone starts Tennessee.
    if (t.size() == 2) {
        for (int i = 0; i < entries.size(); ++i) {
            const QString& e = entries.at(i);
            const qsizetype d = e.lastIndexOf(u'-');
            if (d >= 0 && QStringView(e).mid(d + 1).compare(t, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString& e = entries.at(i);
        const qsizetype d = e.lastIndexOf(u'-');
        if (d >= 0 && QStringView(e).left(d).startsWith(t, Qt::CaseInsensitive))
            return i;
    }
    // The entry typed whole ("Texas-TX").
    for (int i = 1; i < entries.size(); ++i)
        if (entries.at(i).startsWith(t, Qt::CaseInsensitive))
            return i;
    return -1;
}
