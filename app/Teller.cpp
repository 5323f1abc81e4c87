/*
 * Turns a failure into one message box, picking the box by the failure's reason. The overloads for
 * a job's outcome and for a company file only extract the failure and pass it on, without a title.
 */
#include "app/Teller.h"

#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

namespace fw {

void tellFailure(const Failure& failure, const QString& caption, const QString& what, const QString& title)
{
    // A failed upgrade replaces the caller's caption, and both special cases ignore title; what
    // reaches the message in every case.
    switch (failure.reason) {
    case Failure::Reason::NewerVersion:
        fwDatabase::NewMessageDialog(caption, failureMessage(failure, what), 4, QStringLiteral("Database Warning"),
                                     false, false);
        return;
    case Failure::Reason::UpgradeFailed:
        fwDatabase::fwMessageBox(QStringLiteral("Database Upgrade Error!"), failureMessage(failure, what), 4,
                                 QStringLiteral("Fennowick Error"), 512, false);
        return;
    default:
        break;
    }
    fwDatabase::fwMessageBox(caption, failureMessage(failure, what), 4, title.isEmpty() ? caption : title, 0x200,
                             false);
}

bool tellFailure(const JobOutcome& outcome, const QString& caption, const QString& what)
{
    // Any other state returns false with no box shown, so the caller knows nothing was told.
    if (outcome.state != JobOutcome::State::NotOpened && outcome.state != JobOutcome::State::Failed)
        return false;
    tellFailure(outcome.failure, caption, what);
    return true;
}

void tellFailure(const CompanyDatabase& file, const QString& caption, const QString& what)
{
    tellFailure(file.failure(), caption, what);
}

} // namespace fw
