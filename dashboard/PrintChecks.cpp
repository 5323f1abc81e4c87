#include "dashboard/PrintChecks.h"

#include "editors/forms/FormRules.h"
#include "storage/company/CompanyDatabase.h"

namespace dashboard {

bool employerPassesRules(CompanyDatabase& db, fw::FormFamily family, int key)
{
    if (family == fw::FormFamily::ALE)
        return fw::rules::check1094C(db.getCompanyALEInfo(key)).isEmpty();
    return fw::rules::check1094B(db.getCompanyInfo(key)).isEmpty();
}

QSet<int> recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys)
{
    constexpr qsizetype kBatch = 500;
    QSet<int> failing;
    for (qsizetype from = 0; from < keys.size(); from += kBatch) {
        const QList<int> batch = keys.mid(from, kBatch);
        if (family == fw::FormFamily::ALE) {
            const QList<RecipientALEInfo> records = db.getALERecipientInfos(batch);
            for (qsizetype i = 0; i < batch.size(); ++i)
                if (i >= records.size() || !fw::rules::check1095C(records.at(i)).isEmpty())
                    failing.insert(batch.at(i));
        } else {
            QList<RecipientGENInfo> records;
            QList<RecipientGENInfo1> sponsors;
            const bool read = db.getGENRecipientInfos(batch, records, sponsors);
            for (qsizetype i = 0; i < batch.size(); ++i)
                if (!read || i >= records.size() || i >= sponsors.size()
                    || !fw::rules::check1095B(records.at(i), sponsors.at(i)).isEmpty())
                    failing.insert(batch.at(i));
        }
    }
    return failing;
}

} // namespace dashboard
