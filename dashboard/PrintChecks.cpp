#include "dashboard/PrintChecks.h"

#include "editors/forms/FormRules.h"
#include "platform/JobProgress.h"
#include "storage/company/CompanyDatabase.h"

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace dashboard {

bool employerPassesRules(CompanyDatabase& db, fw::FormFamily family, int key)
{
    if (family == fw::FormFamily::ALE)
        return fw::rules::check1094C(db.getCompanyALEInfo(key)).isEmpty();
    return fw::rules::check1094B(db.getCompanyInfo(key)).isEmpty();
}

namespace {

// The rules are pure functions of a record, so a batch is checked on every
// core: the user waits for this between the command and the print dialog.
template <class Fails>
QList<int> failingOf(const QList<int>& batch, const Fails& fails)
{
    const qsizetype n = batch.size();
    const qsizetype workers =
        std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, std::max<qsizetype>(1, n / 32));
    std::vector<char> failed(size_t(n), 0);
    auto slice = [&](qsizetype first) {
        for (qsizetype i = first; i < n; i += workers)
            failed[size_t(i)] = fails(i) ? 1 : 0;
    };
    std::vector<std::thread> threads;
    for (qsizetype w = 1; w < workers; ++w)
        threads.emplace_back(slice, w);
    slice(0);
    for (auto& t : threads)
        t.join();
    QList<int> keys;
    for (qsizetype i = 0; i < n; ++i)
        if (failed[size_t(i)])
            keys << batch.at(i);
    return keys;
}

} // namespace

QSet<int> recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys,
                                 fw::JobProgress* progress)
{
    constexpr qsizetype kBatch = 500;
    QSet<int> failing;
    // One batch is checked while the next is read; reads stay on this
    // thread, which owns the connection.
    std::future<QList<int>> checking;
    qsizetype checked = 0;
    auto collect = [&] {
        if (!checking.valid())
            return;
        for (int key : checking.get())
            failing.insert(key);
        if (progress)
            progress->setDone(checked);
    };
    if (progress)
        progress->setTotal(keys.size());
    for (qsizetype from = 0; from < keys.size(); from += kBatch) {
        if (progress && progress->cancelled())
            break;
        const QList<int> batch = keys.mid(from, kBatch);
        std::function<QList<int>()> check;
        if (family == fw::FormFamily::ALE) {
            auto records = std::make_shared<const QList<RecipientALEInfo>>(db.getALERecipientInfos(batch));
            check = [batch, records] {
                return failingOf(batch, [&](qsizetype i) {
                    return i >= records->size() || !fw::rules::check1095C(records->at(i)).isEmpty();
                });
            };
        } else {
            auto records = std::make_shared<QList<RecipientGENInfo>>();
            auto sponsors = std::make_shared<QList<RecipientGENInfo1>>();
            const bool read = db.getGENRecipientInfos(batch, *records, *sponsors);
            check = [batch, records, sponsors, read] {
                return failingOf(batch, [&](qsizetype i) {
                    return !read || i >= records->size() || i >= sponsors->size()
                        || !fw::rules::check1095B(records->at(i), sponsors->at(i)).isEmpty();
                });
            };
        }
        collect();
        checking = std::async(std::launch::async, std::move(check));
        checked = from + batch.size();
    }
    collect();
    return failing;
}

} // namespace dashboard
