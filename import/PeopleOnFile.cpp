#include "import/PeopleOnFile.h"

#include "import/EmployeeMapping.h"
#include "import/ImportColumns.h"
#include "import/ImportReport.h"

namespace fw::import {

namespace {

// First and last name as compared when no SSN tells two employees apart.
QString nameKey(const QString& first, const QString& last)
{
    return first.trimmed().toCaseFolded() + QChar(0x1f) + last.trimmed().toCaseFolded();
}

} // namespace

PeopleOnFile::PeopleOnFile(const QList<CompanyDatabase::RecipientOnFile>& stored)
{
    m_bySsn.reserve(stored.size());
    m_byName.reserve(stored.size());
    for (const CompanyDatabase::RecipientOnFile& s : stored) {
        // An SSN a spreadsheet cut short is matched with its zeros given back.
        const QString key = ssnMatchKey(s.ssn);
        // Birth dates compared as dates, however each is written.
        const OnFile entry{s.key, joinName(s.first, s.middle, s.last), storedDate(s.dob), s.ssn};
        const QString name = nameKey(s.first, s.last);
        if (!key.isEmpty())
            m_bySsn[key].append(entry);
        else
            m_withoutSsnByName[name].append(entry);
        m_byName[name].append(entry);
    }
}

const QList<OnFile>* PeopleOnFile::withSsn(const QString& key) const
{
    const auto it = m_bySsn.constFind(key);
    return it == m_bySsn.cend() ? nullptr : &it.value();
}

QList<OnFile> PeopleOnFile::named(const QHash<QString, QList<OnFile>>& byName, const QString& first,
                                  const QString& last, const QString& dob) const
{
    QList<OnFile> matches = byName.value(nameKey(first, last));
    const QString date = storedDate(dob);
    matches.removeIf([&](const OnFile& f) { return !date.isEmpty() && !f.dob.isEmpty() && f.dob != date; });
    return matches;
}

QList<OnFile> PeopleOnFile::withoutSsnNamed(const QString& first, const QString& last, const QString& dob) const
{
    // Asked of every line whose SSN no one on file holds: most companies have no one without one.
    if (m_withoutSsnByName.isEmpty())
        return {};
    return named(m_withoutSsnByName, first, last, dob);
}

Namesakes PeopleOnFile::namesakes(const QString& first, const QString& last, const QString& dob) const
{
    Namesakes n;
    n.all = m_byName.value(nameKey(first, last));
    if (n.all.isEmpty())
        return n;
    n.fitting = named(m_byName, first, last, dob);
    const QString date = storedDate(dob);
    n.certain = n.fitting.size() == 1
        && (n.all.size() == 1 || (!date.isEmpty() && n.fitting.first().dob == date));
    return n;
}

QList<OnFile> PeopleOnFile::fittingUnreadableSsn(const QString& first, const QString& last, const QString& dob,
                                                 const QString& cell) const
{
    if (first.trimmed().isEmpty())
        return {};
    QList<OnFile> matches = named(m_byName, first, last, dob);
    // What digits the number still shows must be the SSN's on file.
    if (scientificNumber(cell))
        matches.removeIf([&](const OnFile& f) { return !scientificShows(cell, f.ssn); });
    return matches;
}

QString PeopleOnFile::names(const QList<OnFile>& all)
{
    QStringList names;
    for (const OnFile& f : all)
        names << (f.dob.isEmpty() ? f.name : QStringLiteral("%1 (born %2)").arg(f.name, f.dob));
    return names.join(QStringLiteral(", "));
}

int SsnLines::earlierLine(const QString& key, int line)
{
    auto earlier = [line](auto& map, const auto& k) {
        const auto it = map.constFind(k);
        if (it != map.cend())
            return it.value();
        map.insert(k, line);
        return 0;
    };
    bool ok = false;
    const qint64 n = key.size() == 9 ? key.toLongLong(&ok) : 0;
    return ok ? earlier(m_digits, n) : earlier(m_other, key);
}

} // namespace fw::import
