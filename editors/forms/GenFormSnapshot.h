#pragma once
// The plain copy of an editor window that the B-family checks and transfers
// work on, and the state pop-up's lookup of a stored state.

#include "editors/forms/FormSnapshot.h"
#include "records/StateMatch.h"

#include <QStringList>

namespace fw::gen {

using fw::FormSnapshot;

// The pop-up entry a stored state selects (-1: none, so the caller can keep
// the stored text rather than lose it to "None").
using ::stateEntryIndex;

} // namespace fw::gen
