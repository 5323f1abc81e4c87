#pragma once
// The one teller of a failure: every command that could not open, copy,
// check or write a file says so here, from the failure value that storage,
// the platform layer and the jobs carry up whole (fw::Failure). The words
// are the command's own sentence (what it could not do), the failure's
// words (what happened, naming the file or folder), that nothing was
// changed where the failure says so, and one piece of advice, chosen here
// alone from the failure's fields (its reason, remedy, error number and
// whether a check ran), never from its words: a lock is "in use, try
// again", never a question of access or damage; only a check that ran and
// failed advises a backup, and names where Restore is. Nothing below the
// windows shows a box.

#include "platform/Failure.h"
#include "storage/company/JobOutcome.h"

#include <QString>

class CompanyDatabase;

namespace fw {

// Tells a failure in a box headed caption and titled title (caption when
// none is given). A file made by a newer version and an upgrade that failed
// are the schema's verdicts: each is told in a box of its own kind.
void tellFailure(const Failure& failure, const QString& caption, const QString& what,
                 const QString& title = QString());

// Tells how a job ended when it did not end done: a file it could not open
// or a failure its work met (a Cancel tells nothing). True when it told.
bool tellFailure(const JobOutcome& outcome, const QString& caption, const QString& what);

// Tells why a company file the window opened itself was refused.
void tellFailure(const CompanyDatabase& file, const QString& caption, const QString& what);

} // namespace fw
