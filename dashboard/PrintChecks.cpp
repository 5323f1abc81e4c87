#include "dashboard/PrintChecks.h"

#include "editors/forms/FormRules.h"
#include "platform/JobProgress.h"
#include "print/FormPages.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <algorithm>
#include <atomic>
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

// What a worker reads into, batch after batch, so that the records' memory
// is made once rather than for every batch.
struct Records {
    QList<RecipientALEInfo> employees;
    QList<RecipientGENInfo> recipients;
    QList<RecipientGENInfo1> sponsors;
};

// Reads one batch on the connection given and checks each record: the
// form's rules, and whether it needs a continuation page. A record that
// cannot be read fails.
BatchResult checkBatch(CompanyDatabase& db, fw::FormFamily family, const QList<int>& batch, Records& read)
{
    BatchResult out;
    const bool ale = family == fw::FormFamily::ALE;
    const bool ok = ale ? db.getALERecipientInfos(batch, read.employees)
                        : db.getGENRecipientInfos(batch, read.recipients, read.sponsors);
    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (!ok) {
            out.failing << batch.at(i);
            continue;
        }
        bool fails = false, continues = false;
        if (ale) {
            const RecipientALEInfo& r = read.employees.at(i);
            fails = !fw::rules::check1095C(r).isEmpty();
            continues = FormPages::hasContinuation(r);
        } else {
            const RecipientGENInfo& r = read.recipients.at(i);
            fails = !fw::rules::check1095B(r, read.sponsors.at(i)).isEmpty();
            continues = FormPages::needsContinuation(r);
        }
        if (fails)
            out.failing << batch.at(i);
        ++out.pages.read;
        out.pages.continuations += continues ? 1 : 0;
    }
    return out;
}

// Workers, the calling thread among them, beside which the others read.
int readerCount(qsizetype batches)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<qsizetype>(batches, 1, std::min(cores, 8)));
}

} // namespace

QSet<int> recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& chosen,
                                 fw::JobProgress* progress, RecipientPages* pages)
{
    // The read costs far more than the rules, and one connection reads on
    // one thread only: the batches are shared out among several read-only
    // connections, each on a thread of its own, the given connection (on
    // the calling thread) among them. A connection inside a transaction
    // reads alone, since no other sees what it has not committed.
    constexpr qsizetype kBatch = 250;
    // In key order, a batch's rows lie together in each table; each key
    // once, as a batch answers one record a key.
    QList<int> keys = chosen;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const qsizetype batches = (keys.size() + kBatch - 1) / kBatch;
    if (progress)
        progress->setTotal(keys.size());
    std::vector<BatchResult> results(static_cast<size_t>(batches));
    std::vector<char> finished(static_cast<size_t>(batches), 0);
    std::atomic<qsizetype> next{0};
    std::atomic<qint64> checked{0};
    auto work = [&](CompanyDatabase& c) {
        Records read;
        // No batch begins after a Cancel.
        while (!(progress && progress->cancelled())) {
            const qsizetype b = next.fetch_add(1);
            if (b >= batches)
                return;
            const QList<int> batch = keys.mid(b * kBatch, kBatch);
            results[size_t(b)] = checkBatch(c, family, batch, read);
            finished[size_t(b)] = 1;
            const qint64 now = checked.fetch_add(batch.size()) + batch.size();
            if (progress)
                progress->setDone(now);
        }
    };
    const bool alone = !db.db().isOpen() || db.db().inTransaction() || db.filePath().isEmpty();
    const int readers = alone ? 1 : readerCount(batches);
    const QString path = db.filePath();
    std::vector<std::thread> threads;
    for (int w = 1; w < readers; ++w)
        threads.emplace_back([&] {
            // A reader that cannot open leaves its share to the others.
            CompanyDatabase reader;
            reader.setCheckInUse(false);
            reader.setFilePath(path);
            if (reader.db().open(path, fw::sql::Database::Mode::ReadOnlyUnshared))
                work(reader);
        });
    work(db);
    for (auto& t : threads)
        t.join();

    QSet<int> failing;
    RecipientPages seen;
    for (size_t b = 0; b < results.size(); ++b) {
        if (!finished[b])
            continue;
        for (int key : results[b].failing)
            failing.insert(key);
        seen.read += results[b].pages.read;
        seen.continuations += results[b].pages.continuations;
    }
    if (progress)
        progress->setDone(checked.load());
    if (pages)
        *pages = seen;
    return failing;
}

} // namespace dashboard
