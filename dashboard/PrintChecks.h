#pragma once
// The error list before printing: the form's rule set on the records as
// stored, so that a form is called valid here exactly when the editors, the
// imports and the e-file check call it so.

#include "platform/Failure.h"
#include "records/FormFamily.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QSet>

class CompanyDatabase;
namespace fw {
class JobProgress;
}

namespace dashboard {

// Whether the employer's 1094 passes its form's rules.
bool employerPassesRules(CompanyDatabase& db, fw::FormFamily family, int key);
// What the employer's 1094 fails, one message a rule in the form's order,
// each naming its field ("Employer's ZIP: ..."); none when it passes.
QStringList employerProblems(CompanyDatabase& db, fw::FormFamily family, int key);
// What the check saw of the records it read, for the print panel's page
// count: how many were read, and how many carry a continuation page.
struct RecipientPages {
    int read = 0;
    int continuations = 0;
};

// What the check of the chosen recipients found.
struct RecipientsChecked {
    // The keys whose 1095 fails its form's rules, of the records read.
    QSet<int> failing;
    // The last four digits of the SSN of each failing record that has one,
    // by key: the list names people with them, so two of one name are told apart.
    QHash<int, QString> ssnEnding;
    RecipientPages pages;
    // Why some records could not be read (another program's lock, damage),
    // whole; none when every record was read. A record not read is not in
    // failing: the check then tells nothing of it.
    fw::Failure unread;
};

// The keys, of those given, whose 1095 fails its form's rules (read in
// batches, in key order, on several connections at once; a key given twice
// is read once). A batch another connection cannot read is read again on
// the one given; if that fails too, the check ends and says why. With
// progress, it counts the records checked and stops early once cancelled
// (the answer is then incomplete).
RecipientsChecked recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys,
                                         fw::JobProgress* progress = nullptr);

} // namespace dashboard
