#pragma once
// The form-print launcher the main window's Print commands call.

class DisplayPDF {
public:
    // Prints the transmittal form of the first selected employer (1094-B for
    // family 0, 1094-C otherwise). Answers whether it was printed or saved.
    bool PrintEmployer();
    // Prints the statements of the selected recipients: family 0 the
    // 1095-Bs, 1 the 1095-Cs.
    bool PrintEmployee(int family);
};
