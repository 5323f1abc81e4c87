#pragma once
// The error list before printing: the form's rule set on the records as
// stored, so that a form is called valid here exactly when the editors, the
// imports and the e-file check call it so.

#include "records/FormFamily.h"

#include <QList>
#include <QSet>

class CompanyDatabase;
namespace fw {
class JobProgress;
}

namespace dashboard {

// Whether the employer's 1094 passes its form's rules.
bool employerPassesRules(CompanyDatabase& db, fw::FormFamily family, int key);
// What the check saw of the records it read, for the print panel's page
// count: how many were read, and how many carry a continuation page.
struct RecipientPages {
    int read = 0;
    int continuations = 0;
};

// The keys, of those given, whose 1095 fails its form's rules (read in
// batches, in key order, on several connections at once; a key given twice
// is read once; a record that cannot be read counts as failing). With progress,
// it counts the records checked and stops early once cancelled (the answer
// is then incomplete).
QSet<int> recipientsFailingRules(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys,
                                 fw::JobProgress* progress = nullptr, RecipientPages* pages = nullptr);

} // namespace dashboard
