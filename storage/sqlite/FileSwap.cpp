/*
 * Changes a company file under its name while other programs are kept out. Work on the file itself
 * goes through whileHeld(), which gets a hold from take(), runs the caller's step on a Held and
 * lets go before it answers. replaceWithCopyOf() prepares and stages its copy first, so the hold
 * spans only the commit. claim() is separate: nothing here checks that it was called, so callers
 * make the claim themselves before they change the file.
 */
#include "storage/sqlite/FileSwap.h"

#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "platform/MessageBoxService.h"
#include "storage/sqlite/Sqlite.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace fw::sql {

namespace {

std::atomic<int>& liveHolds()
{
    static std::atomic<int> n{0};
    return n;
}

Failure inUse(const QString& path)
{
    return Failure::of(Failure::Reason::InUse, kInUseSentence, path).leftUnchanged();
}

} // namespace

FileSwap::FileSwap(QString path) : m_path(std::move(path)) {}

FileSwap::~FileSwap() = default;

Failure FileSwap::claim(FileClaim::Holder* holder)
{
    // A second call answers success at once and leaves holder untouched.
    if (m_claim)
        return {};
    Failure why;
    m_claim = FileClaim::take(m_path, holder, &why);
    return m_claim ? Failure() : why;
}

std::unique_ptr<WriteHold> FileSwap::take(const QString& path, Hold hold, Failure* why)
{
    *why = {};
    // No file, nothing to hold: a step that makes one, or meets its absence.
    if (hold != Hold::WritersOut && !QFileInfo::exists(path))
        return nullptr;
    // Another program's change not yet committed holds the writer's lock,
    // with its journal beside the file: told as that program's work now,
    // looked at before anything opens the file and meets the journal.
    if (Database::writerLockHeld(path)) {
        *why = inUse(path);
        return nullptr;
    }
    Failure notHeld;
    std::unique_ptr<WriteHold> taken;
    switch (hold) {
    case Hold::WritersOut:
        taken = WriteHold::take(path, &notHeld);
        // Any refusal counts here, a missing file's too, since the check for existence above lets
        // this hold through.
        if (!taken)
            *why = notHeld;
        return taken;
    case Hold::EveryoneOut:
        taken = WriteHold::holdOutUnlessInUse(path, why);
        return taken;
    case Hold::ForRemoval: {
        taken = WriteHold::take(path, &notHeld, 1000, WriteHold::Out::Everyone);
        // A refusal over another program's log stops the removal only while the -wal file is
        // there; without it, why stays empty and the step runs unheld.
        const bool othersLog = notHeld.remedy == Failure::Remedy::OtherProgramsLog
            && QFileInfo::exists(path + QStringLiteral("-wal"));
        if (!taken && (notHeld.reason == Failure::Reason::InUse || othersLog))
            *why = notHeld;
        return taken;
    }
    }
    return nullptr;
}

Failure FileSwap::inUseNow(Hold hold) const
{
    // The empty step never fails, so a failure here is a refusal from take(). A missing file under
    // EveryoneOut gives no hold and no reason, and so answers none.
    return whileHeld(hold, [](Held&) { return Failure(); });
}

Failure FileSwap::whileHeld(Hold hold, const std::function<Failure(Held&)>& step) const
{
    Held held;
    held.m_path = m_path;
    Failure refused;
    held.m_hold = take(m_path, hold, &refused);
    // The reason decides, not the null hold: null without a reason still runs the step.
    if (refused.failed())
        return refused;
    // A box a helper of the step tells waits until the hold is let go.
    const BoxesWait boxesWait;
    // Counted while it lives, however the step ends.
    struct Counted {
        const bool on;
        explicit Counted(bool held) : on(held)
        {
            if (on)
                ++liveHolds();
        }
        ~Counted()
        {
            if (on)
                --liveHolds();
        }
    };
    Failure answer;
    {
        const Counted counted(held.m_hold != nullptr);
        answer = step(held);
        // Let go by hand, because held is declared before boxesWait and would otherwise outlive
        // it, leaving the file held when the waiting boxes are released.
        held.m_hold.reset();
    }
    return answer;
}

Failure FileSwap::Held::lockOut()
{
    return m_hold ? m_hold->lockOut() : inUse(m_path);
}

Failure FileSwap::Held::remove() { return removeCompanyFile(m_path); }

FileCopy FileSwap::Held::putInPlace(SideCopy& copy) { return copy.commit(); }

FileCopy FileSwap::replaceWithCopyOf(const QString& source,
                                     const std::function<Failure(const QString& copyPath)>& prepare,
                                     JobProgress* progress, SideCopy::Place place) const
{
    SideCopy side(m_path, place);
    FileCopy copied = side.copyFrom(source, progress);
    if (!copied.copied())
        return copied;
    if (prepare) {
        const Failure refused = prepare(side.path());
        // Looked at before the refusal, so a prepare that fails because the user cancelled is told
        // as Cancelled.
        if (progress && progress->cancelled())
            return FileCopy{FileCopy::State::Cancelled, {}};
        if (refused.failed())
            return FileCopy{FileCopy::State::Refused, refused};
    }
    if (const FileCopy staged = side.stage(progress); !staged.copied())
        return staged;
    FileCopy put;
    // The step answers no failure even when the commit fails; that outcome travels in put, so
    // notHeld can only mean the file was not held.
    const Failure notHeld = whileHeld(Hold::EveryoneOut, [&](Held& held) {
        put = held.putInPlace(side);
        return Failure();
    });
    return notHeld.failed() ? FileCopy{FileCopy::State::Refused, notHeld} : put;
}

Failure FileSwap::removeCompanyFile(const QString& path, Journal journal)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0) {
        // Kept before logging, which may overwrite errno.
        const int err = errno;
        qCInfo(fwLog) << "a company file could not be removed";
        return failureOfErrno(err, QFileInfo(path).absolutePath());
    }
    // Only after the file is gone, so a failed removal keeps its journal. The result is ignored,
    // as there is often no journal.
    if (journal == Journal::Remove)
        ::unlink((name + "-journal").constData());
    // The name is already gone, so a failed sync is logged and the removal still answers success.
    if (!syncFolder()(QFileInfo(path).absolutePath()))
        qCWarning(fwLog) << "folder not synced after a removal";
    return {};
}

int FileSwap::holdsNow() { return liveHolds(); }

} // namespace fw::sql
