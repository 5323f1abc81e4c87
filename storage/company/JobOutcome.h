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
    // NotOpened: why, in words for the user, and the schema's own verdict
    // (tellSchemaProblem below tells it).
    QString openFailure;
    CompanyDatabase::SchemaProblem schemaProblem = CompanyDatabase::SchemaProblem::None;

    bool done() const { return state == State::Done; }
};

// Tells the schema's verdict on a file that was refused (a version this
// program does not know, an upgrade that failed, a full disk) in a box of its
// own, with the words the opening gave; true when there was one to tell.
// Called on the window's thread, never by the opening itself (it may run in a
// job): every command that opens a file, in the window or through a job, tells
// the verdict here and the same way.
bool tellSchemaProblem(CompanyDatabase::SchemaProblem problem, const QString& words);
// The same for a job whose file was not opened. When it answers false the
// caller says why in its own words (outcome.openFailure); when true, the box
// shown has said it.
bool tellSchemaProblem(const JobOutcome& outcome);

} // namespace fw
