#pragma once
// What the windows of the program share: the notice of a command with
// nothing chosen. No window's state lives here: what belongs to one main
// window lives in its session (fw::CompanySession).

#include <QString>

namespace fw {

// Whom a command acts on in the main window's lists: the employers, or
// the employees (recipients, in the 1095-B forms' word).
enum class NoneChosen { Employer, Employee, Recipient };
// The notice of a command that finds none of them chosen, whichever window
// it runs from (the main window's commands, the E-File window's Create):
// the caption names whom, details say what the command acts on and how to
// choose. A notice carries no window title of its own, so the message box
// titles it by its picture, the same from every window.
void sayNoneChosen(NoneChosen whom, const QString& details);
} // namespace fw
