#pragma once
// Reading the company database and making a message file's text cost about
// the same, so a message job does both at once: the thread that owns the
// database connection reads one batch of records after another, and a second
// thread writes each batch read before. At most `ahead` batches wait between
// the two, so memory stays that of a few batches whatever the file's size.
// A batch written goes back to the reading thread to be freed: its many small
// texts were allocated there, and freeing them on the other thread makes the
// two contend for the allocator's lock, which slows the read both wait for.
// With `reuse`, a batch written is filled again instead, its memory kept: a
// batch's read must then set or empty everything the batch holds.
// Without `overlap`, the calling thread reads and writes each batch in turn,
// filling one batch again and again. The checks and writers of both families
// run so: overlapped, less time on the clock is spent when a core is free,
// but more CPU in all, since every record read on one core and written on
// another crosses between their caches (a few kilobytes a record), and a
// busy machine has no core to spare.

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace fw::efile::detail {

// read(i, batch) fills batch number i on the calling thread; write(batch)
// writes it on the second thread, batches in order. Either answers false to
// stop both: nothing more is read or written. Returns once both have stopped;
// everything either side stored is then visible to the caller.
template <class Batch>
void overlapBatches(qsizetype batches, const std::function<bool(qsizetype, Batch&)>& read,
                    const std::function<bool(Batch&)>& write, qsizetype ahead = 2, bool reuse = false,
                    bool overlap = true)
{
    if (!overlap) {
        Batch batch;
        for (qsizetype i = 0; i < batches; ++i)
            if (!read(i, batch) || !write(batch))
                return;
        return;
    }
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Batch> waiting;
    std::deque<Batch> done;
    bool allRead = false;
    bool stop = false;

    std::thread writer([&] {
        for (;;) {
            Batch batch;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return stop || !waiting.empty() || allRead; });
                if (stop || waiting.empty())
                    return;
                batch = std::move(waiting.front());
                waiting.pop_front();
            }
            changed.notify_all();
            const bool ok = write(batch);
            {
                std::lock_guard<std::mutex> held(lock);
                done.push_back(std::move(batch));
                stop = stop || !ok;
            }
            if (!ok) {
                changed.notify_all();
                return;
            }
        }
    });

    for (qsizetype i = 0; i < batches; ++i) {
        Batch batch;
        {
            std::deque<Batch> written; // freed here, outside the lock
            {
                std::lock_guard<std::mutex> held(lock);
                written.swap(done);
            }
            // Memory already touched: fresh memory costs a page fault every 4 KB.
            if (reuse && !written.empty())
                batch = std::move(written.front());
        }
        const bool ok = read(i, batch);
        std::unique_lock<std::mutex> held(lock);
        if (!ok) {
            stop = true;
            break;
        }
        changed.wait(held, [&] { return stop || qsizetype(waiting.size()) < ahead; });
        if (stop)
            break;
        waiting.push_back(std::move(batch));
        held.unlock();
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> held(lock);
        allRead = true;
    }
    changed.notify_all();
    writer.join();
}

} // namespace fw::efile::detail
