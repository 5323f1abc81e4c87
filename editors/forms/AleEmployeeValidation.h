#pragma once
// Validation of a 1095-C employee as the window holds it: a pure function
// from a snapshot of the window to one pass/fail slot per tested field, the
// ordered error texts of the failing slots, and the control each slot colours.

#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/FormSnapshot.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVector>

namespace ale {

constexpr int kSlots = 204;
// Slot numbers the window itself needs.
constexpr int kFirstNameSlot = 0;
constexpr int kStatePopUpSlot = 6;

// true = the field passed. Always kSlots entries.
using Flags = QVector<bool>;

Flags validateEmployee(const fw::FormSnapshot& s);
Flags validateEmployee(const EmployeeFields& s);
bool allPass(const Flags& flags);
// The texts of the failing slots, in the order the error list shows them.
// The covered rows' date texts depend on the row's SSN in the snapshot.
QStringList generateErrorStrings(const Flags& flags, const fw::FormSnapshot& s);
QStringList generateErrorStrings(const Flags& flags, const EmployeeFields& s);
// Slot and the control it colours, for every coloured control.
const QList<QPair<int, QString>>& colourMap();

} // namespace ale
