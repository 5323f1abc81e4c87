#pragma once

#include "platform/Failure.h"

namespace fw {

// How a job over a company file ended: what fw::runJob answers, and what the
// conversions' job runners answer too. The failure is carried whole to the
// command, which tells it (app/Teller.h).
struct JobOutcome {
    enum class State {
        Done,      // the work ran and was not cancelled before it kept its work
        Cancelled, // the user cancelled before the work was kept: nothing kept
        NotOpened, // the job's file could not be opened: the work did not run
        Failed,    // the work ran and met a failure (JobContext::fail): nothing kept
    };
    State state = State::Done;
    // NotOpened and Failed: why.
    Failure failure;

    bool done() const { return state == State::Done; }
    bool cancelled() const { return state == State::Cancelled; }

    static JobOutcome notOpened(const Failure& f) { return {State::NotOpened, f}; }
    static JobOutcome failedWith(const Failure& f) { return {State::Failed, f}; }
};

} // namespace fw
