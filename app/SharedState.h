#pragma once
// Globals shared between the windows of the program.

#include <QString>

// The accepted text of the last name prompt (CommonName); "" until OK.
extern QString NameEntered;
// The last text within its limit of the field being edited; the name prompt
// and the editors' length limits share it.
extern QString PreviousValue;
// State of the test-file check box (checktestfile); nothing reads it.
extern bool checkoxtestfile;
