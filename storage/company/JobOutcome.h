#pragma once

#include "storage/company/CompanyDatabase.h"

#include <QString>

namespace fw {

// How a job over a company file ended: what fw::runJob answers, and what the
// conversions' job runners answer too.
struct JobOutcome {
    enum class State {
        Done,      // the work ran and was not cancelled before it kept its work
        Cancelled, // the user cancelled before the work was kept: nothing kept
        NotOpened, // the job's file could not be opened: the work did not run
    };
    State state = State::Done;
    // NotOpened: why, in words for the user and as a code to switch on, and
    // the schema's own verdict (app/CouldNotOpen.h tells them).
    QString openFailure;
    CompanyDatabase::OpenReason reason = CompanyDatabase::OpenReason::None;
    CompanyDatabase::SchemaProblem schemaProblem = CompanyDatabase::SchemaProblem::None;

    bool done() const { return state == State::Done; }
};

} // namespace fw
