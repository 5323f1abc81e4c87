#include "dashboard/PrintChecks.h"
#include "print/FormJob.h"

#include "editors/forms/FormRules.h"
#include "platform/JobProgress.h"
#include "print/FormPages.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/Sqlite.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace dashboard {

bool employerPassesRules(CompanyDatabase& db, fw::FormFamily family, int key)
{
    if (family == fw::FormFamily::ALE)
        return fw::rules::passes1094C(db.getCompanyALEInfo(key));
    return fw::rules::passes1094B(db.getCompanyInfo(key));
}

QStringList employerProblems(CompanyDatabase& db, fw::FormFamily family, int key)
{
    if (family == fw::FormFamily::ALE)
        return fw::rules::check1094C(db.getCompanyALEInfo(key));
    return fw::rules::check1094B(db.getCompanyInfo(key));
}

namespace {

// What the check found in one batch.
struct BatchResult {
    bool read = false; // false: the connection could not read the batch
    QList<int> failing;
    QList<QString> ssnEndings; // beside failing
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
// form's rules, and whether it needs a continuation page. A batch that
// cannot be read tells nothing of its records.
BatchResult checkBatch(CompanyDatabase& db, fw::FormFamily family, const QList<int>& batch, Records& read)
{
    BatchResult out;
    const bool ale = family == fw::FormFamily::ALE;
    // The verdicts of a value far beyond every field's limit are the same
    // on what any box could show of it: a crafted value of hundreds of
    // millions of characters costs no more than that.
    const FormJob::ShownTextOnly shown(db.db());
    // Of the covered individuals, those that hold something: the rules and
    // the page count see the others as empty all the same, and their rows of
    // 327 columns are most of the read.
    out.read = ale ? db.readALEFilingRecords(batch, read.employees, CompanyDatabase::ALECovered::InUse)
                   : db.readGENCheckedRecords(batch, read.recipients, read.sponsors);
    if (!out.read)
        return out;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        bool fails = false, continues = false;
        const QString* ssn = nullptr;
        if (ale) {
            const RecipientALEInfo& r = read.employees.at(i);
            fails = !fw::rules::passes1095C(r);
            continues = FormPages::hasContinuation(r);
            ssn = &r.getSSN();
        } else {
            const RecipientGENInfo& r = read.recipients.at(i);
            fails = !fw::rules::passes1095B(r, read.sponsors.at(i));
            continues = FormPages::needsContinuation(r);
            ssn = &r.getSSN();
        }
        if (fails) {
            out.failing << batch.at(i);
            QString digits;
            for (QChar c : *ssn)
                if (c.isDigit())
                    digits.append(c);
            out.ssnEndings << (digits.size() >= 4 ? digits.right(4) : QString());
        }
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

RecipientsChecked recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& chosen,
                                         fw::JobProgress* progress)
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
    std::atomic<qsizetype> next{0};
    std::atomic<qint64> checked{0};
    // Set once the given connection cannot read: no batch begins after it.
    std::atomic<bool> failed{false};
    fw::sql::Database::Failure failure;
    // Batches another connection could not read (another program took the
    // file meanwhile, say), to be read again on the given one.
    std::mutex handedBackLock;
    std::vector<qsizetype> handedBack;
    auto stopped = [&] { return failed.load() || (progress && progress->cancelled()); };
    auto check = [&](CompanyDatabase& c, qsizetype b, Records& read) {
        const QList<int> batch = keys.mid(b * kBatch, kBatch);
        results[size_t(b)] = checkBatch(c, family, batch, read);
        if (!results[size_t(b)].read)
            return false;
        const qint64 now = checked.fetch_add(batch.size()) + batch.size();
        if (progress)
            progress->setDone(now);
        return true;
    };
    auto work = [&](CompanyDatabase& c, bool given) {
        Records read;
        // No batch begins after a Cancel.
        while (!stopped()) {
            const qsizetype b = next.fetch_add(1);
            if (b >= batches)
                return;
            if (check(c, b, read))
                continue;
            if (given) {
                failure = c.db().lastFailure();
                failed.store(true);
            } else {
                // This connection is likely shut out for good: it stops,
                // and leaves the rest to the others.
                std::lock_guard<std::mutex> hold(handedBackLock);
                handedBack.push_back(b);
            }
            return;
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
            if (reader.db().open(path, fw::sql::Database::Mode::ReadOnly))
                work(reader, false);
        });
    work(db, true);
    for (auto& t : threads)
        t.join();
    std::sort(handedBack.begin(), handedBack.end());
    Records read;
    for (qsizetype b : handedBack) {
        if (stopped())
            break;
        if (!check(db, b, read)) {
            failure = db.db().lastFailure();
            failed.store(true);
        }
    }

    RecipientsChecked out;
    for (const BatchResult& r : results) {
        if (!r.read)
            continue;
        for (qsizetype k = 0; k < r.failing.size(); ++k) {
            out.failing.insert(r.failing.at(k));
            if (!r.ssnEndings.at(k).isEmpty())
                out.ssnEnding.insert(r.failing.at(k), r.ssnEndings.at(k));
        }
        out.pages.read += r.pages.read;
        out.pages.continuations += r.pages.continuations;
    }
    if (failed.load())
        out.unread = fw::storage::failureOf(path, failure);
    if (progress)
        progress->setDone(checked.load());
    return out;
}

} // namespace dashboard
