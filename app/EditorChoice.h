#pragma once
// What the main window hands an editor it opens. The editor reads the record
// it shows from these keys alone, never from the main window's lists.

#include "app/CompanySession.h"
#include "storage/company/CompanyFile.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace fw {

struct EditorChoice {
    // Edit the stored record, or make a new one.
    bool edit = false;
    // The employer chosen in the main window (-1: none).
    int employer = -1;
    // The record edited: the employer itself, or the first employee chosen
    // (-1: none, as in a new record).
    int record = -1;
    // The company file the editor reads and writes: the opening the main
    // window held when the choice was made. It writes into no other file
    // (none, when none is given).
    CompanyFile file;
    // The main window's session: what the editor reports a stored record
    // to, the list its Next and Previous walk, the menus its questions hold
    // (none: the editor reports to no one).
    QPointer<CompanySession> session;
};

// Makes an editor for a choice: a top-level window, not yet shown.
using EditorMaker = std::function<QWidget*(const EditorChoice&)>;

} // namespace fw
