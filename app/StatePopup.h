#pragma once
// The state pop-ups of every window: the state list, with the entry that
// matches a stored state selected (bare codes, names, other letter cases). A
// state no entry matches is kept as an entry of its own and selected, so a
// save stores it unchanged until the user picks another; the window's check
// still names it as no state of the list.

class QComboBox;
class QString;

namespace fw {

void showStoredState(QComboBox* popup, const QString& stored);

// Typing into the pop-up chooses a state by its postal code or by the start
// of its name ("TX", "tx", "Tex" and "Texas" all choose Texas-TX), as a
// click does (activated). showStoredState installs it.
void findStateByTyping(QComboBox* popup);

// True when the pop-up shows a state of the list (not "None", not a kept
// stored value the list does not know).
bool showsListedState(const QComboBox* popup);

} // namespace fw
