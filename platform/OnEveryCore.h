#pragma once
// Runs a pure per-item task over n items on every core. The user waits for
// these (the e-file's plan and its message file), and the tasks share nothing
// but the items they are given. (The rule check before printing keeps its
// own threads, each with a connection of its own.)

#include <QtGlobal>
#include <algorithm>
#include <thread>
#include <vector>

namespace fw {

// slice(first, stride) is called once on each worker and handles items
// first, first + stride, ...; the calling thread takes slice 0. Fewer
// workers than cores when there are fewer than minPerWorker items each;
// reserved cores are left to threads the caller keeps busy meanwhile (the
// reader whose batches the workers check).
template <class Slice>
void onEveryCore(qsizetype n, const Slice& slice, qsizetype minPerWorker = 32, qsizetype reserved = 0)
{
    const qsizetype cores = qsizetype(std::thread::hardware_concurrency()) - reserved;
    const qsizetype workers = std::clamp<qsizetype>(cores, 1, std::max<qsizetype>(1, n / minPerWorker));
    std::vector<std::thread> threads;
    for (qsizetype w = 1; w < workers; ++w)
        threads.emplace_back([&slice, w, workers] { slice(w, workers); });
    slice(0, workers);
    for (auto& t : threads)
        t.join();
}

} // namespace fw
