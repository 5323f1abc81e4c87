#pragma once
// The e-file run's steps after the transmitter window's checks: which
// recipients it files, the listing of what cannot be written, and the two
// file jobs with their "Save Report" panels and boxes.

#include "efile/AirFiles.h"

#include <QList>

namespace efileui {

// The main window's selected recipients of the family, in selection order.
QList<int> selectedRecipientKeys(fw::efile::Family family);
bool anyCorrected(CompanyDatabase& db, fw::efile::Family family, const QList<int>& keys);
// Shows what cannot be filed: refused runs in a box, recipients that would be
// left out in the error list where the user may go on. True to go on.
bool confirmPlan(const fw::efile::AirPlan& plan);
// The message job, then (only after a written message file) the manifest job,
// each through the report driver with its own "Save Report" panel and box.
void runJobs(fw::efile::Family family, const fw::efile::MessageJob& job, const QList<int>& keys);

// Registers the AIR writers for reports 10 to 13 with the report driver.
void installWriters();

} // namespace efileui
