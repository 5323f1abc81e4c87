#pragma once
// The plain copy of an editor window that the B-family checks and transfers
// work on, and the state pop-up's lookup of a stored state.

#include "editors/common/FormSnapshot.h"

#include <QStringList>

namespace fw::gen {

using fw::FormSnapshot;

// The pop-up entry a stored state selects: the entry equal to it, else the
// entry whose two-letter code or name equals it (or its name and code parts)
// ignoring case. -1 when none does, so the caller can keep the stored text
// rather than lose it to "None".
int stateEntryIndex(const QString& stored, const QStringList& entries);

} // namespace fw::gen
