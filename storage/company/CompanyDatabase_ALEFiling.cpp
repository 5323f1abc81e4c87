// The 1095-C filing read: whole employees, Part III read only where it holds
// something (see CompanyDatabase::readALEFilingRecords).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/CoveredRead.h"
#include "storage/company/StorageMaps.h"

using namespace fw::storage;
using namespace covered;

// On success out[i] belongs to keys[i], whatever order the database returns the rows in, and a key
// without an employee row leaves no employee data of an earlier use there. On false, out may be
// partly filled and must not be used.
bool CompanyDatabase::readALEFilingRecords(const QList<int>& keys, QList<RecipientALEInfo>& out, ALECovered covered)
{
    // The records already in out are filled again, their texts' memory kept:
    // every field is set by the read or set back here.
    const qsizetype n = keys.size();
    out.resize(n);
    // Because the records are reused, a field that none of the four maps reads would keep the
    // value of an earlier batch unless it is reset here.
    const auto& notRead = fieldsNotReadBy<RecipientALEInfo>(
        {&aleRecipientColumns(), &aleRecipientReadColumns(),
         &aleMonthlyColumns(), &aleCoveredColumns()});
    for (RecipientALEInfo& r : out)
        resetFields(r, notRead);
    if (keys.isEmpty())
        return true;
    // Maps a key to its position. A repeated key keeps its last position: for keys 5, 7, 5 the
    // entry for 5 is 2, and position 0 is filled by copyRepeatedKeys at the end.
    QHash<int, qsizetype> at;
    at.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        at.insert(keys.at(i), i);
    std::vector<bool> found(size_t(n), false);
    BatchStatement s(db(), QStringLiteral("select * from recipient_C_1 where pk in (%1);"), keys);
    if (!(*s).isValid())
        return false;
    {
        thread_local Plans<RecipientALEInfo> main, ids;
        const QList<Into<RecipientALEInfo>>* plan = nullptr;
        const QList<Into<RecipientALEInfo>>* readPlan = nullptr;
        int keyAt = -1;
        while ((*s).next()) {
            // The column plans need a live result, so they are looked up on the first row and used
            // for all rows after it.
            if (!plan) {
                plan = &planFor(main, *s, aleRecipientColumns());
                readPlan = &planFor(ids, *s, aleRecipientReadColumns());
                keyAt = columnNamed(*s, "pk");
            }
            const auto it = at.constFind((*s).toInt(keyAt));
            if (it == at.cend())
                continue;
            found[size_t(it.value())] = true;
            fillInto(out[it.value()], *s, *plan);
            fillInto(out[it.value()], *s, *readPlan);
        }
        if ((*s).failed())
            return false;
    }
    // Clears what a reused record still holds when its key had no row. The earlier positions of a
    // repeated key are cleared too, and get their copy later.
    for (qsizetype i = 0; i < n; ++i)
        if (!found[size_t(i)])
            out[i] = RecipientALEInfo();
    // From here on the flags mean "has a month row", no longer "has an employee row".
    found.assign(size_t(n), false);
    BatchStatement monthly(db(), QStringLiteral("select * from recipient_C_2 where Rec_C_1_FK in (%1);"), keys);
    if (!(*monthly).isValid())
        return false;
    {
        // An employee with two rows reads the lowest "pk", as the full read does.
        thread_local Plans<RecipientALEInfo> months;
        std::vector<int> filledFrom(static_cast<size_t>(n), 0);
        const QList<Into<RecipientALEInfo>>* plan = nullptr;
        int ownerAt = -1, keyAt = -1;
        while ((*monthly).next()) {
            if (!plan) {
                plan = &planFor(months, *monthly, aleMonthlyColumns());
                ownerAt = columnNamed(*monthly, "Rec_C_1_FK");
                keyAt = columnNamed(*monthly, "pk");
            }
            const auto it = at.constFind((*monthly).toInt(ownerAt));
            if (it == at.cend())
                continue;
            const size_t i = size_t(it.value());
            const int pk = (*monthly).toInt(keyAt);
            // Rows arriving with pk 9 and then 4 fill the record twice and 4 stays; arriving as 4
            // and then 9, the second is skipped. The starting 0 in filledFrom is not compared
            // until found is set.
            if (found[i] && filledFrom[i] <= pk)
                continue;
            found[i] = true;
            filledFrom[i] = pk;
            fillInto(out[it.value()], *monthly, *plan);
        }
        if ((*monthly).failed())
            return false;
    }
    // The month fields were not part of the reset above, so employees without a month row are
    // dealt with here, using the flags.
    settleChildRows(out, found, aleMonthlyColumns());
    clearCovered(out);
    if (covered != ALECovered::None && !readCovered(db(), keys, at, out, covered))
        return false;
    // Has to come last, so that the copies include the months and the covered individuals.
    copyRepeatedKeys(keys, at, out);
    return true;
}
