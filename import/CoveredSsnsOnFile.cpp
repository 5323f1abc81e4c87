#include "import/CoveredSsnsOnFile.h"

#include "import/CoveredMatching.h"
#include "import/EmployeeMapping.h"
#include "import/ImportReport.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecordFields.h"
#include "storage/company/CompanyDatabase.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace fw::import {

// Covered row k's texts of a record, as members (named outside the file's
// own namespace: the judging's lambdas, in a member function, hold them).
namespace coveredrows {

constexpr int kRows = 18;

template <class Record>
struct RowMembers {
    QString Record::*first = nullptr;
    QString Record::*middle = nullptr;
    QString Record::*last = nullptr;
    QString Record::*ssn = nullptr;
    QString Record::*dob = nullptr;
};

template <class Record>
const std::array<RowMembers<Record>, kRows>& rowMembers()
{
    static const auto made = [] {
        std::array<RowMembers<Record>, kRows> rows;
        const auto member = [](const char* stem, int k) -> QString Record::* {
            const auto* f = fw::findRecordField(Record::fields(), QLatin1String(stem) + QString::number(k));
            return f ? std::get<QString Record::*>(f->member) : nullptr;
        };
        for (int k = 1; k <= kRows; ++k)
            rows[size_t(k - 1)] = {member("CName", k), member("CMName", k), member("CLName", k), member("SSN", k),
                                   member("DOB", k)};
        return rows;
    }();
    return made;
}

} // namespace coveredrows

using coveredrows::RowMembers;
using coveredrows::rowMembers;

namespace {

// FNV-1a over UTF-16 units (an ASCII text's bytes are its units), carried
// on from `h`.
constexpr quint32 kHashStart = 2166136261u;
quint32 hashOn(quint32 h, QStringView text)
{
    for (QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}
quint32 hashOn(quint32 h, QByteArrayView ascii)
{
    for (char c : ascii) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}
constexpr char16_t kNameParter = 0x1f;

bool ascii(QByteArrayView utf8)
{
    return QtPrivate::isAscii(QLatin1StringView(utf8.data(), utf8.size()));
}

// A stored name's hash, its UTF-8 decoded only where it is not ASCII.
quint32 storedNameHash(QByteArrayView first, QByteArrayView last)
{
    if (ascii(first) && ascii(last)) {
        const char parter = char(kNameParter);
        return hashOn(hashOn(hashOn(kHashStart, first), QByteArrayView(&parter, 1)), last);
    }
    return coveredNameHash(QString::fromUtf8(first), QString::fromUtf8(last));
}

// The nine digits of an SSN written as nine digits or 3-2-4 with dashes,
// the way nearly every one is stored, as a number: 0 for any other
// writing, which ssnMatchKey reads.
quint32 plainSsnNumber(QStringView ssn)
{
    const qsizetype n = ssn.size();
    if (n != 9 && n != 11)
        return 0;
    quint32 number = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = ssn.at(i).unicode();
        if (n == 11 && (i == 3 || i == 6)) {
            if (c != u'-')
                return 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + quint32(c - u'0');
    }
    return number;
}

// The number an SSN is held by: its match key's (a value that is no SSN a
// person holds has none, 0), read at once where it is written plainly.
// Whether a plain number can be issued is asked only of a line's SSN that
// another holds (`issuable`), since such a holder's is the same number.
quint32 ssnNumber(QStringView ssn)
{
    if (const quint32 plain = plainSsnNumber(ssn))
        return plain;
    const QString key = ssnMatchKey(ssn.toString());
    return key.isEmpty() ? 0 : quint32(key.toUInt());
}
bool issuable(const QString& ssn)
{
    return !ssnMatchKey(ssn).isEmpty();
}

} // namespace

quint32 coveredNameHash(QStringView first, QStringView last)
{
    const QChar parter(kNameParter);
    return hashOn(hashOn(hashOn(kHashStart, first), QStringView(&parter, 1)), last);
}

bool CoveredSsnsOnFile::read(CompanyDatabase& db, fw::FormFamily family, const QList<int>& companies)
{
    m_holders.clear();
    m_bySsn.clear();
    // Room for every individual of one covered row an employee: memory
    // reserved, touched only as it fills, so nothing is copied as it grows.
    m_holders.reserve(size_t(std::max(0, db.recipientListCount(family, QString(), companies))) * coveredrows::kRows);
    // Each row of the covered table: its employee, its place in the table
    // and where its individuals start among the holders.
    struct Row {
        int owner, table;
        size_t from, to;
    };
    std::vector<Row> rows;
    const bool ok = db.readCoveredOnFile(family, companies, [&](const CompanyDatabase::CoveredOnFile& c) {
        if (!rows.empty())
            rows.back().to = m_holders.size();
        rows.push_back({c.owner, c.table, m_holders.size(), 0});
        for (int k = 0; k < coveredrows::kRows; ++k) {
            const CompanyDatabase::CoveredOnFile::Individual& x = c.rows[k];
            if (x.ssn.isEmpty())
                continue;
            const quint32 number = ssnNumber(x.ssn);
            if (number == 0)
                continue;
            m_holders.push_back({number, storedNameHash(x.first, x.last), c.owner, k + 1});
        }
    });
    if (!ok) {
        m_holders.clear();
        return false;
    }
    if (!rows.empty())
        rows.back().to = m_holders.size();
    // An employee with several rows in the covered table: its record reads
    // the lowest, and so do these.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.owner, a.table) < std::tie(b.owner, b.table);
    });
    std::vector<bool> unread;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].owner != rows[i - 1].owner)
            continue;
        if (unread.empty())
            unread.resize(m_holders.size(), false);
        for (size_t at = rows[i].from; at < rows[i].to; ++at)
            unread[at] = true;
    }
    if (!unread.empty()) {
        const Holder* first = m_holders.data();
        std::erase_if(m_holders, [&](const Holder& h) { return unread[size_t(&h - first)]; });
    }
    // By employee, a line finds its own employee's at once. The table is
    // read by its index of employees, so this is mostly sorted already;
    // each employee and row is one holder, so any sort keeps the order.
    const auto byOwner = [](const Holder& a, const Holder& b) {
        return std::tie(a.owner, a.row) < std::tie(b.owner, b.row);
    };
    if (!std::is_sorted(m_holders.begin(), m_holders.end(), byOwner))
        std::sort(m_holders.begin(), m_holders.end(), byOwner);
    return true;
}

std::pair<const CoveredSsnsOnFile::Holder*, const CoveredSsnsOnFile::Holder*>
CoveredSsnsOnFile::ofOwner(int owner) const
{
    const auto [from, to] = std::equal_range(m_holders.data(), m_holders.data() + m_holders.size(), Holder{0, 0, owner},
                                             [](const Holder& a, const Holder& b) { return a.owner < b.owner; });
    return {from, to};
}

std::pair<const quint32*, const quint32*> CoveredSsnsOnFile::ofSsn(quint32 ssn) const
{
    if (m_bySsn.empty()) {
        m_bySsn.resize(m_holders.size());
        for (size_t i = 0; i < m_holders.size(); ++i)
            m_bySsn[i] = quint32(i);
        std::sort(m_bySsn.begin(), m_bySsn.end(),
                  [this](quint32 a, quint32 b) { return m_holders[a].ssn < m_holders[b].ssn; });
    }
    const quint32* begin = m_bySsn.data();
    const quint32* end = begin + m_bySsn.size();
    const quint32* from =
        std::lower_bound(begin, end, ssn, [this](quint32 i, quint32 value) { return m_holders[i].ssn < value; });
    const quint32* to =
        std::upper_bound(from, end, ssn, [this](quint32 value, quint32 i) { return value < m_holders[i].ssn; });
    return {from, to};
}

template <class Record>
QList<CoveredSsnsOnFile::Found> CoveredSsnsOnFile::apart(const Record& record, int owner,
                                                         const std::function<const Record*(int owner)>& stored) const
{
    QList<Found> found;
    if (m_holders.empty())
        return found;
    const auto& rows = rowMembers<Record>();
    const auto [ownFrom, ownTo] = owner >= 0 ? ofOwner(owner) : std::pair<const Holder*, const Holder*>{};
    for (int k = 1; k <= coveredrows::kRows; ++k) {
        const RowMembers<Record>& m = rows[size_t(k - 1)];
        if (!m.first || !m.last || !m.ssn || !m.dob)
            continue;
        const QString& first = record.*m.first;
        const QString& last = record.*m.last;
        const QString& ssn = record.*m.ssn;
        if (ssn.isEmpty() || (first.trimmed().isEmpty() && last.trimmed().isEmpty()))
            continue;
        const quint32 number = ssnNumber(ssn);
        if (number == 0)
            continue;
        const QString& dob = record.*m.dob;
        const quint32 name = coveredNameHash(first, last);
        const bool born = !dob.trimmed().isEmpty();
        // The same texts as on file, the line's row without a birth date:
        // the same person, in her own employee first, however many hold
        // the SSN.
        const auto plainlySame = [&](const Holder& h) { return h.ssn == number && h.name == name && !born; };
        if (std::any_of(ownFrom, ownTo, plainlySame))
            continue;
        const auto [from, to] = ofSsn(number);
        if (from == to || std::any_of(from, to, [&](quint32 i) { return plainlySame(m_holders[i]); })
            || !issuable(ssn))
            continue;
        // Otherwise judged on the texts on file (coveredIndividual).
        const QString firstKey = nameKey(first), lastKey = nameKey(last);
        const Holder* other = nullptr;
        bool same = false;
        for (auto i = from; i != to && !same; ++i) {
            const Holder& h = m_holders[*i];
            const Record* onFile = stored(h.owner);
            if (!onFile)
                continue;
            const RowMembers<Record>& j = rows[size_t(h.row - 1)];
            const CoveredIs is = coveredIndividual(namesFit(first, last, onFile->*j.first, onFile->*j.last),
                                                   birthDatesAgree(dob, onFile->*j.dob), h.owner == owner);
            const auto namedElsewhere = [&] {
                return std::any_of(rows.cbegin(), rows.cend(), [&](const RowMembers<Record>& i) {
                    return &i != &j && nameKey(onFile->*i.first) == firstKey && nameKey(onFile->*i.last) == lastKey;
                });
            };
            if (is == CoveredIs::Same || (is == CoveredIs::SameUnlessNamedElsewhere && !namedElsewhere())) {
                same = true;
                continue;
            }
            // Of those who are not, one in the employee the line is first.
            if (!other || (h.owner == owner && other->owner != owner))
                other = &h;
        }
        if (same || !other)
            continue;
        const Record* onFile = stored(other->owner);
        const RowMembers<Record>& j = rows[size_t(other->row - 1)];
        Found f;
        f.what.row = k;
        f.what.name = joinName(first, m.middle ? record.*m.middle : QString(), last);
        f.what.ssn = ssn.trimmed();
        f.what.onFile = onFile ? joinName(onFile->*j.first, onFile->*j.middle, onFile->*j.last) : QString();
        f.what.onFileRow = other->row;
        f.holderOwner = other->owner == owner ? -1 : other->owner;
        found << f;
    }
    return found;
}

template QList<CoveredSsnsOnFile::Found>
CoveredSsnsOnFile::apart<RecipientGENInfo>(const RecipientGENInfo&, int,
                                           const std::function<const RecipientGENInfo*(int)>&) const;
template QList<CoveredSsnsOnFile::Found>
CoveredSsnsOnFile::apart<RecipientALEInfo>(const RecipientALEInfo&, int,
                                           const std::function<const RecipientALEInfo*(int)>&) const;

} // namespace fw::import
