#include "import/ConflictList.h"

namespace fw::import {

Conflict& ConflictList::add(const CompanyDatabase::EncodedRecipient& rows)
{
    Conflict& c = m_all.emplace_back();
    c.key = rows.key;
    c.companyKey = rows.companyKey;
    const QByteArray* parts[] = {&rows.main, &rows.firstChild, &rows.secondChild};
    size_t size = 0;
    for (const QByteArray* part : parts)
        size += size_t(part->size());
    char* at = m_bytes.room(size);
    c.at = at;
    int i = 0;
    for (const QByteArray* part : parts) {
        c.sizes[i++] = int(part->size());
        std::copy_n(part->constData(), part->size(), at);
        at += part->size();
    }
    return c;
}

CompanyDatabase::EncodedRecipient ConflictList::encoded(const Conflict& c)
{
    const char* p = c.at;
    return {c.key, c.companyKey, QByteArray::fromRawData(p, c.sizes[0]),
            QByteArray::fromRawData(p + c.sizes[0], c.sizes[1]),
            QByteArray::fromRawData(p + c.sizes[0] + c.sizes[1], c.sizes[2])};
}

QList<const Conflict*> ConflictList::choose(ImportQuestions& ask, int* listed) const
{
    QList<const Conflict*> shown;
    for (const Conflict& c : m_all)
        if (!c.ambiguous)
            shown << &c;
    *listed = int(shown.size());
    if (shown.isEmpty())
        return {};
    QList<EmployeeRow> rows = fw::largeList<EmployeeRow>(shown.size());
    for (const Conflict* c : std::as_const(shown)) {
        // Made now, in the memory the lines read have freed.
        EmployeeRow& row = rows.emplace_back(c->row);
        switch (c->by) {
        case Conflict::By::Ssn:
            row.reason = QStringLiteral("Same SSN as %1, already on file").arg(c->storedName);
            break;
        case Conflict::By::Name:
            row.reason = QStringLiteral("Same name as %1, already on file, and no SSN a person holds in the file, "
                                        "so an SSN on file is kept: not chosen, the line is not imported")
                             .arg(c->storedName);
            break;
        case Conflict::By::NameGivesSsn:
            row.reason = QStringLiteral("Same name as %1, already on file without an SSN a person holds: chosen, %1 "
                                        "takes the line's SSN; not chosen, the line is not imported")
                             .arg(c->storedName);
            break;
        case Conflict::By::UnreadableSsn:
            row.reason = QStringLiteral("Same name as %1, already on file, whose SSN is kept: the SSN cell reads "
                                        "\"%2\": not chosen, the line is not imported")
                             .arg(c->storedName, c->ssnCell);
            break;
        }
    }
    QList<int> picked = ask.chooseConflicts(rows).value_or(QList<int>{});
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    QList<const Conflict*> chosen;
    for (int row : std::as_const(picked))
        if (row >= 0 && row < shown.size())
            chosen << shown.at(row);
    return chosen;
}

} // namespace fw::import
