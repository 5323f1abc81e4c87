#pragma once
// How a window reads the records it shows and stores the one it edits, so
// that a failure is told, never shown: a record that could not be read is
// not shown as empty fields (which the user would take for the stored data,
// and every check would call invalid), and a store that failed says why.

#include <QString>
#include <functional>

class CompanyDatabase;

namespace fw {

class CompanySession;

// What a window's read is called in its messages.
struct ReadText {
    QString caption;  // "The employee could not be read."
    QString what;     // "The employee", subject of "could not be read"
    QString title;    // the window's title
    QString cancelTo; // what Cancel does: "close the window"
};

// Runs read() on the window's connection until it reads without a failed
// statement, or the user gives up: each failure is told (a lock held by
// another program as "in use, try again"), with Try Again and Cancel.
// read() answers false for a failure it found itself. Answers whether the
// records were read; without a database nothing is read and it answers false.
// The question holds the menus of the main window whose session is given
// (the window reading works in that window's file), and of no other.
bool readForWindow(CompanyDatabase* db, const ReadText& text, const std::function<bool()>& read,
                   CompanySession* session);

// Runs write() (it answers whether the record was stored); when it failed,
// tells why in one box headed caption, naming what was not stored ("The
// employee"), and answers false. The window stays open with what the user typed.
bool storeOrTell(CompanyDatabase* db, const QString& caption, const QString& what, const QString& title,
                 const std::function<bool()>& write);

} // namespace fw
