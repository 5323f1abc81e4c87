#include "dashboard/PrintChecks.h"

#include "editors/forms/FormRules.h"
#include "platform/JobProgress.h"
#include "platform/OnEveryCore.h"
#include "print/FormPages.h"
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

// What the check found in one batch.
struct BatchResult {
    QList<int> failing;
    RecipientPages pages;
};

enum RecordMark : char { Fails = 1, Continues = 2, Read = 4 };

// The rules are pure functions of a record, so a batch is checked on every
// core: the user waits for this between the command and the print dialog.
// mark(i) answers the RecordMark bits of record i.
template <class Mark>
BatchResult checkBatch(const QList<int>& batch, const Mark& mark)
{
    const qsizetype n = batch.size();
    std::vector<char> marks(size_t(n), 0);
    fw::onEveryCore(n, [&](qsizetype first, qsizetype stride) {
        for (qsizetype i = first; i < n; i += stride)
            marks[size_t(i)] = mark(i);
    });
    BatchResult out;
    for (qsizetype i = 0; i < n; ++i) {
        const char m = marks[size_t(i)];
        if (m & Fails)
            out.failing << batch.at(i);
        out.pages.read += (m & Read) ? 1 : 0;
        out.pages.continuations += (m & Continues) ? 1 : 0;
    }
    return out;
}

} // namespace

QSet<int> recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys,
                                 fw::JobProgress* progress, RecipientPages* pages)
{
    constexpr qsizetype kBatch = 500;
    QSet<int> failing;
    RecipientPages seen;
    // One batch is checked while the next is read; reads stay on this
    // thread, which owns the connection.
    std::future<BatchResult> checking;
    qsizetype checked = 0;
    auto collect = [&] {
        if (!checking.valid())
            return;
        const BatchResult done = checking.get();
        for (int key : done.failing)
            failing.insert(key);
        seen.read += done.pages.read;
        seen.continuations += done.pages.continuations;
        if (progress)
            progress->setDone(checked);
    };
    if (progress)
        progress->setTotal(keys.size());
    for (qsizetype from = 0; from < keys.size(); from += kBatch) {
        if (progress && progress->cancelled())
            break;
        const QList<int> batch = keys.mid(from, kBatch);
        std::function<BatchResult()> check;
        if (family == fw::FormFamily::ALE) {
            auto records = std::make_shared<const QList<RecipientALEInfo>>(db.getALERecipientInfos(batch));
            check = [batch, records] {
                return checkBatch(batch, [&](qsizetype i) -> char {
                    if (i >= records->size())
                        return Fails;
                    const RecipientALEInfo& r = records->at(i);
                    return char(Read | (fw::rules::check1095C(r).isEmpty() ? 0 : Fails)
                                | (FormPages::hasContinuation(r) ? Continues : 0));
                });
            };
        } else {
            auto records = std::make_shared<QList<RecipientGENInfo>>();
            auto sponsors = std::make_shared<QList<RecipientGENInfo1>>();
            const bool read = db.getGENRecipientInfos(batch, *records, *sponsors);
            check = [batch, records, sponsors, read] {
                return checkBatch(batch, [&](qsizetype i) -> char {
                    if (!read || i >= records->size() || i >= sponsors->size())
                        return Fails;
                    const RecipientGENInfo& r = records->at(i);
                    return char(Read | (fw::rules::check1095B(r, sponsors->at(i)).isEmpty() ? 0 : Fails)
                                | (FormPages::needsContinuation(r) ? Continues : 0));
                });
            };
        }
        collect();
        checking = std::async(std::launch::async, std::move(check));
        checked = from + batch.size();
    }
    collect();
    if (pages)
        *pages = seen;
    return failing;
}

} // namespace dashboard
