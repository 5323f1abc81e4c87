#include "records/StateMatch.h"

#include <QHash>

namespace fw {

const QStringList& stateTable()
{
    // Alphabetical by name, but "Virginia-VA" before "Virgin Islands-VI";
    // the armed forces' codes last, as the postal service lists them.
    static const QStringList table = {
        QStringLiteral("None"),
        QStringLiteral("Alabama-AL"), QStringLiteral("Alaska-AK"), QStringLiteral("American Samoa-AS"),
        QStringLiteral("Arizona-AZ"), QStringLiteral("Arkansas-AR"), QStringLiteral("California-CA"),
        QStringLiteral("Colorado-CO"), QStringLiteral("Connecticut-CT"), QStringLiteral("Delaware-DE"),
        QStringLiteral("District of Columbia-DC"), QStringLiteral("Federal States of Micronesia-FM"),
        QStringLiteral("Florida-FL"), QStringLiteral("Georgia-GA"), QStringLiteral("Guam-GU"),
        QStringLiteral("Hawaii-HI"), QStringLiteral("Idaho-ID"), QStringLiteral("Illinois-IL"),
        QStringLiteral("Indiana-IN"), QStringLiteral("Iowa-IA"), QStringLiteral("Kansas-KS"),
        QStringLiteral("Kentucky-KY"), QStringLiteral("Louisiana-LA"), QStringLiteral("Maine-ME"),
        QStringLiteral("Mariana Islands-MP"), QStringLiteral("Marshall Islands-MH"), QStringLiteral("Maryland-MD"),
        QStringLiteral("Massachusetts-MA"), QStringLiteral("Michigan-MI"), QStringLiteral("Minnesota-MN"),
        QStringLiteral("Mississippi-MS"), QStringLiteral("Missouri-MO"), QStringLiteral("Montana-MT"),
        QStringLiteral("Nebraska-NE"), QStringLiteral("Nevada-NV"), QStringLiteral("New Hampshire-NH"),
        QStringLiteral("New Jersey-NJ"), QStringLiteral("New Mexico-NM"), QStringLiteral("New York-NY"),
        QStringLiteral("North Carolina-NC"), QStringLiteral("North Dakota-ND"), QStringLiteral("Ohio-OH"),
        QStringLiteral("Oklahoma-OK"), QStringLiteral("Oregon-OR"), QStringLiteral("Palau-PW"),
        QStringLiteral("Pennsylvania-PA"), QStringLiteral("Puerto Rico-PR"), QStringLiteral("Rhode Island-RI"),
        QStringLiteral("South Carolina-SC"), QStringLiteral("South Dakota-SD"), QStringLiteral("Tennessee-TN"),
        QStringLiteral("Texas-TX"), QStringLiteral("Utah-UT"), QStringLiteral("Vermont-VT"),
        QStringLiteral("Virginia-VA"), QStringLiteral("Virgin Islands-VI"), QStringLiteral("Washington-WA"),
        QStringLiteral("West Virginia-WV"), QStringLiteral("Wisconsin-WI"), QStringLiteral("Wyoming-WY"),
        QStringLiteral("Armed Forces Americas-AA"), QStringLiteral("Armed Forces Europe-AE"),
        QStringLiteral("Armed Forces Pacific-AP"),
    };
    return table;
}

int stateTableIndex(const QString& stored)
{
    // A file holds a few dozen spellings of states at most, each met again
    // and again: the answers are kept (a bound keeps a crafted file's from
    // growing without end).
    thread_local QHash<QString, int> known;
    const auto found = known.constFind(stored);
    if (found != known.cend())
        return *found;
    const int i = stateEntryIndex(stored, stateTable());
    if (known.size() >= 256)
        known.clear();
    known.insert(stored, i > 0 ? i : -1);
    return i > 0 ? i : -1;
}

namespace {
// The code and the name of each entry of the table, made once.
struct StateParts {
    QStringList codes, names;
    StateParts()
    {
        for (const QString& e : stateTable()) {
            const qsizetype dash = e.lastIndexOf(u'-');
            codes << (dash < 0 ? QString() : e.mid(dash + 1));
            names << (dash < 0 ? QString() : e.left(dash));
        }
    }
};
const StateParts& stateParts()
{
    static const StateParts parts;
    return parts;
}
} // namespace

QString stateCodeOf(const QString& stored)
{
    const int i = stateTableIndex(stored);
    return i <= 0 ? QString() : stateParts().codes.at(i);
}

QString stateNameOf(const QString& stored)
{
    const int i = stateTableIndex(stored);
    return i <= 0 ? QString() : stateParts().names.at(i);
}

} // namespace fw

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
        if (dash >= 0 ? (nameHit && codeHit) : (nameHit || codeHit))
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
