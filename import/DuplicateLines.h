#pragma once
// Lines of one file that share an SSN: shown whole, grouped, and the user
// chooses the one of each that is stored.

#include "import/ImportFile.h"
#include "import/ImportQuestions.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>

namespace fw {
class JobProgress;
}

namespace fw::import {

enum class Choice { Made, Cancelled, Refused };

// The rows that share an SSN (`groups`, by its match key; `shared`, all of
// them) are read again whole and shown. The row preselected of each SSN is
// the last that can be stored (`storable`: it has a first name); when the
// user chooses one that cannot, another that can is offered, or no row of
// that SSN is taken. `leftOut` gets the rows not taken, each with whether
// another row of its SSN is taken instead. `describe` names a row's person
// ("First Middle Last" and the last four SSN digits). Refused when the user
// cancelled the list or the question about a nameless line chosen,
// Cancelled for the progress window's Cancel.
Choice chooseAmongDuplicates(const ImportText& text, Separator separator, const QHash<QString, QList<int>>& groups,
                             const QSet<int>& shared, const std::function<EmployeeRow(const ImportLine&)>& describe,
                             const std::function<bool(const ImportLine&)>& storable, ImportQuestions& ask,
                             fw::JobProgress* progress, QHash<int, bool>& leftOut);

} // namespace fw::import
