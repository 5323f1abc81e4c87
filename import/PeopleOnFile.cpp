#include "import/PeopleOnFile.h"

#include "import/EmployeeMapping.h"
#include "import/ImportColumns.h"
#include "import/ImportReport.h"

#include <algorithm>
#include <ranges>

namespace fw::import {

namespace {

// First and last name as compared when no SSN tells two employees apart.
QString fullNameKey(const QString& first, const QString& last)
{
    return nameKey(first) + QChar(0x1f) + nameKey(last);
}

} // namespace

PeopleOnFile::PeopleOnFile(QList<CompanyDatabase::RecipientOnFile> stored, const SsnLines& sheet)
    : m_stored(std::move(stored))
{
    m_bySsn.reserve(size_t(m_stored.size()));
    for (int i = 0; i < int(m_stored.size()); ++i) {
        const CompanyDatabase::RecipientOnFile& s = m_stored.at(i);
        // An SSN a spreadsheet cut short is matched with its zeros given back.
        const QString key = ssnMatchKey(s.ssn);
        if (!key.isEmpty())
            m_bySsn.emplace_back(key.toLongLong(), i);
        if (key.isEmpty() || !sheet.holds(key))
            m_absent.push_back(i);
    }
    // By number, and those of one number in the list's order.
    std::sort(m_bySsn.begin(), m_bySsn.end());
}

template <class Positions>
PeopleOnFile::ByName PeopleOnFile::index(const Positions& positions) const
{
    ByName byName;
    byName.reserve(size_t(std::ranges::size(positions)));
    for (int at : positions)
        byName.emplace_back(qHash(fullNameKey(m_stored.at(at).first, m_stored.at(at).last)), at);
    std::sort(byName.begin(), byName.end());
    return byName;
}

QList<int> PeopleOnFile::lookUp(const ByName& byName, const QString& first, const QString& last) const
{
    const QString key = fullNameKey(first, last);
    const size_t hash = qHash(key);
    QList<int> found;
    auto it = std::lower_bound(byName.cbegin(), byName.cend(), std::make_pair(hash, 0));
    for (; it != byName.cend() && it->first == hash; ++it)
        if (fullNameKey(m_stored.at(it->second).first, m_stored.at(it->second).last) == key)
            found << it->second;
    return found;
}

const PeopleOnFile::ByName& PeopleOnFile::byName() const
{
    if (!m_byName)
        m_byName = index(std::views::iota(0, int(m_stored.size())));
    return *m_byName;
}

OnFile PeopleOnFile::entry(int at) const
{
    const CompanyDatabase::RecipientOnFile& s = m_stored.at(at);
    // Birth dates compared as dates, however each is written.
    return {s.key, joinName(s.first, s.middle, s.last), s.first, s.last, storedDate(s.dob), s.ssn, at};
}

QList<OnFile> PeopleOnFile::withSsn(const QString& key) const
{
    bool number = false;
    const qint64 n = key.toLongLong(&number);
    QList<OnFile> found;
    if (!number)
        return found;
    auto it = std::lower_bound(m_bySsn.begin(), m_bySsn.end(), std::make_pair(n, 0));
    for (; it != m_bySsn.end() && it->first == n; ++it)
        found.append(entry(it->second));
    return found;
}

bool PeopleOnFile::holds(const QString& key) const
{
    bool number = false;
    const qint64 n = key.toLongLong(&number);
    const auto it = std::lower_bound(m_bySsn.begin(), m_bySsn.end(), std::make_pair(n, 0));
    return number && it != m_bySsn.end() && it->first == n;
}

QList<OnFile> PeopleOnFile::named(const ByName& byName, const QString& first, const QString& last,
                                  const QString& dob) const
{
    QList<OnFile> matches;
    const QString date = storedDate(dob);
    for (int at : lookUp(byName, first, last)) {
        OnFile f = entry(at);
        if (date.isEmpty() || f.dob.isEmpty() || f.dob == date)
            matches.append(std::move(f));
    }
    return matches;
}

QList<OnFile> PeopleOnFile::absentNamed(const QString& first, const QString& last, const QString& dob) const
{
    // Asked of every line whose SSN no one on file holds: over the people
    // it stored, a file gives most SSNs on file.
    if (m_absent.empty())
        return {};
    if (m_absent.size() == size_t(m_stored.size()))
        return named(byName(), first, last, dob);
    if (!m_absentByName)
        m_absentByName = index(m_absent);
    return named(*m_absentByName, first, last, dob);
}

Namesakes PeopleOnFile::namesakes(const QString& first, const QString& last, const QString& dob) const
{
    Namesakes n;
    for (int at : lookUp(byName(), first, last))
        n.all.append(entry(at));
    if (n.all.isEmpty())
        return n;
    n.fitting = named(byName(), first, last, dob);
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
    QList<OnFile> matches = named(byName(), first, last, dob);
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

bool SsnLines::holds(const QString& key) const
{
    bool ok = false;
    const qint64 n = key.size() == 9 ? key.toLongLong(&ok) : 0;
    return ok ? m_digits.contains(n) : m_other.contains(key);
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
