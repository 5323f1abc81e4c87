#pragma once
// The one way a company file is replaced, moved or removed under its name
// (Backup over a file the user chose, Restore, the Database Manager's Move,
// Rename and Delete, a new year's restart, the start's settling of a move
// that stopped). A command keeps its own questions, notes and boxes; the
// steps every such change shares live here, in the order they must come:
//
//   claim     this program's claim on the file (FileClaim), so no other
//             copy of the program works in it meanwhile; kept for the
//             swap's life;
//   look      whether another program (a SQLite tool) reads or writes the
//             file now, told at once as "in use", before anything is copied
//             or asked;
//   copy      the new file made whole beside its place (SideCopy: a private
//             copy, checked, then written into a hidden file made new and
//             exclusive), with progress and Cancel, in the caller's job;
//   hold      every other program kept out (WriteHold) while the file is
//             swapped or removed, and let go when that step returns;
//   swap      the copy takes the name (an exchange with the file looked at,
//             or a new name), the folder synced; or the file and the
//             journal beside it removed.
//
// A hold lives only inside whileHeld(): it is taken before the step runs
// and let go when the step returns, before the command tells anything, so
// no box is ever shown while another program waits on the file.

#include "platform/Failure.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QString>
#include <functional>
#include <memory>

namespace fw::sql {

class FileSwap {
public:
    // How other programs are kept out while a step runs.
    enum class Hold {
        // Everyone, from the first. A file another program reads (a
        // reader's open transaction) or writes is in use, and the step does
        // not run. A file that cannot be held for any other reason (gone,
        // one SQLite cannot read) runs the step unheld: the step meets it
        // and says so in its own words.
        EveryoneOut,
        // The same, and a file another program keeps in write-ahead log
        // mode with its log beside it is refused too: that program's last
        // changes may be in the log alone. For a removal.
        ForRemoval,
        // Other writers only, from the first, and any refusal stops the
        // step; readers read on (this program's own copy among them) until
        // the step calls Held::lockOut().
        WritersOut,
    };

    // What a step may do while the file is held.
    class Held {
    public:
        // Keeps readers out as well from now on (Hold::WritersOut): none
        // when done; else InUse, and the hold is let go.
        Failure lockOut();
        // Removes the file (removeCompanyFile) while it is held.
        Failure remove();
        // Puts a staged copy in the file's place (SideCopy::commit) while
        // the file is held.
        FileCopy putInPlace(SideCopy& copy);
        // Whether the file is held (false: it could not be held for a cause
        // the step meets itself).
        bool held() const { return m_hold != nullptr; }

    private:
        friend class FileSwap;
        QString m_path;
        std::unique_ptr<WriteHold> m_hold;
    };

    explicit FileSwap(QString path);
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    const QString& path() const { return m_path; }

    // Takes (or joins) this program's claim on the file, kept until the
    // swap goes. None when claimed; else why not (InUse: another copy works
    // in it, holder says which when it could be read; or why the claim
    // could not be made or checked).
    Failure claim(FileClaim::Holder* holder = nullptr);
    bool claimed() const { return m_claim != nullptr; }

    // Whether another program reads or writes the file now, looked at
    // before anything is copied or asked: a writer's lock is looked at
    // without taking it (so no journal beside the file is played back for
    // the look, and an unsaved change of another program is told as that
    // program's work, never as a journal left behind), then the hold is
    // taken as whileHeld takes it and let go at once. InUse, or none.
    Failure inUseNow(Hold hold = Hold::EveryoneOut) const;

    // Runs step while other programs are kept out as hold says, and lets
    // go when it returns. A file in use answers InUse without running
    // step; otherwise step's own answer.
    Failure whileHeld(Hold hold, const std::function<Failure(Held&)>& step) const;

    // A copy of source put in the file's place, whole or not at all (as
    // copyDatabaseFile puts it): prepare may change and check the private
    // copy first (it answers no failure to accept, else why not), and the
    // copy takes the name while the file there is held (Hold::EveryoneOut).
    // A file there another program uses is kept (Refused, in use).
    FileCopy replaceWithCopyOf(const QString& source, const std::function<Failure(const QString& copyPath)>& prepare,
                               JobProgress* progress, SideCopy::Place place) const;

    // The one removal of a company file under its name: the file, and a
    // journal left beside it, which would otherwise be played into a new
    // file of that name (Journal::Keep: a second name of a file that stays
    // under its first, whose journal is left as it is). None when removed;
    // else why not (the system's error number kept), and the file stays.
    // Callers hold the file (Held::remove) but for a copy no one else can
    // know yet and a second name.
    enum class Journal { Remove, Keep };
    static Failure removeCompanyFile(const QString& path, Journal journal = Journal::Remove);

    // Tests: the number of holds this process keeps on files now.
    static int holdsNow();

private:
    // The hold as whileHeld takes it: null with why (InUse, or a refusal
    // that keeps the step from running) or null with no why (the step runs
    // unheld).
    static std::unique_ptr<WriteHold> take(const QString& path, Hold hold, Failure* why);

    QString m_path;
    std::shared_ptr<FileClaim> m_claim;
};

} // namespace fw::sql
