#include "app/CouldNotOpen.h"

#include "storage/company/fwDatabase.h"

namespace fw {

bool tellSchemaProblem(CompanyDatabase::SchemaProblem problem, const QString& words)
{
    switch (problem) {
    case CompanyDatabase::SchemaProblem::None:
        return false;
    case CompanyDatabase::SchemaProblem::UnknownVersion:
        fwDatabase::NewMessageDialog(QString(), words, 4, QStringLiteral("Database Warning"), false, false);
        return true;
    case CompanyDatabase::SchemaProblem::UpgradeFailed:
        fwDatabase::fwMessageBox(QStringLiteral("Database Upgrade Error!"), words, 4, QStringLiteral("Fennowick Error"),
                                 512, false);
        return true;
    case CompanyDatabase::SchemaProblem::DiskFull:
        fwDatabase::fwMessageBox(QStringLiteral("The database could not be brought up to date: the disk is full."),
                                 words, 4, QStringLiteral("Fennowick Error"), 512, false);
        return true;
    }
    return false;
}

bool tellSchemaProblem(const JobOutcome& outcome)
{
    return outcome.state == JobOutcome::State::NotOpened
        && tellSchemaProblem(outcome.schemaProblem, outcome.openFailure);
}

QString couldNotOpenWords(CompanyDatabase::OpenReason reason, const QString& words, const QString& what)
{
    using R = CompanyDatabase::OpenReason;
    QString text = what;
    if (!words.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words;
    switch (reason) {
    case R::InUse:       // says to try again in a moment, or who has it
    case R::ReadOnly:    // names the folder and what to do
    case R::NoAccess:    // names the owner and the access missing
    case R::DiskFull:    // names the folder
    case R::NewerVersion:
        return text;
    case R::Missing:
        return text + QStringLiteral(" It may have been moved, renamed or deleted: open it again from the Open "
                                     "Database window.");
    case R::Damaged:
    case R::NotCompanyFile:
        // Only a check that ran and failed advises a backup.
        return text + QStringLiteral(" Nothing in the file was changed.");
    case R::None:
    case R::UpgradeFailed:
    case R::Other:
        break;
    }
    return text + QStringLiteral(" To resolve this issue, make sure the company database can be read and written, "
                                 "then try again.");
}

bool tellCouldNotOpen(const JobOutcome& outcome, const QString& caption, const QString& what)
{
    if (outcome.state != JobOutcome::State::NotOpened)
        return false;
    if (tellSchemaProblem(outcome))
        return true;
    fwDatabase::fwMessageBox(caption, couldNotOpenWords(outcome.reason, outcome.openFailure, what), 4, caption, 0x200,
                             false);
    return true;
}

void tellCouldNotOpen(const CompanyDatabase& file, const QString& caption, const QString& what)
{
    if (tellSchemaProblem(file.schemaProblem(), file.openFailure()))
        return;
    fwDatabase::fwMessageBox(caption, couldNotOpenWords(file.openReason(), file.openFailure(), what), 4, caption,
                             0x200, false);
}

} // namespace fw
