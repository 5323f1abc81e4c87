#include "storage/company/JobOutcome.h"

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

} // namespace fw
