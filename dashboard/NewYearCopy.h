#pragma once
// Starting the new year: one prior-year company database becomes one 2025
// company database per chosen employer, holding that employer with its
// recipients, the transmitter data and the user accounts, each registered in
// the catalogue. The prior-year file is only ever read.

#include "app/databaseInfo.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class CompanyDatabase;
class QWidget;
class UserInfo;
namespace fw {
class JobProgress;
}
namespace fw::sql {
class FileSwap;
class SideCopy;
}

namespace newyear {

constexpr int kThisYear = 2025;
constexpr int kPriorYear = 2024;

// Where earlier versions left their scratch copy, in the configuration
// folder; removed whenever found.
QString temporaryCopyPath();

// A scratch copy of a database in a private folder of its own (owner-only),
// removed with the object, so no copy outlives the command that made it.
class ScratchCopy {
public:
    ScratchCopy();
    // Copies source into the private folder; NO when that failed.
    bool copyFrom(const QString& source);
    QString path() const { return m_path; }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
// File-name stem of an employer: "/" and "\" become "_", then the name rules
// of database files (Utils::trimdbcomp).
QString fileStem(const QString& companyName);
// stem + " 2025.db"; with the underscore marker every blank becomes "_".
QString newFileName(const QString& stem, bool useUnderScores);
// Opens an existing company database for reading only: the file is never
// created, upgraded, marked in use or otherwise written (a journal a crash
// left is played back on a private copy), and one of a newer version is
// refused (CompanyDatabase::openUnchanged).
bool openReadOnly(CompanyDatabase& db, const QString& path);
// Fills a new year's file from the prior year's employer `key`: the
// accounts (the built-in ones aside), the employer, its people a batch at a
// time (memory does not grow with their number), the transmitter row, the
// year and the name, in one transaction. The prior file is read in one
// read transaction, as of one moment. A Cancel of progress rolls it all
// back; progress is marked committed once the file is filled. Answers NO
// when nothing was kept.
bool fillNewYear(CompanyDatabase& prior, CompanyDatabase& made, int key, const QList<UserInfo>& accounts,
                 const QString& stem, fw::JobProgress* progress = nullptr);

} // namespace newyear

class NewYearCopy {
public:
    // compksel: keys (decimal text) of the chosen employers, in list order.
    // mainFile: the connection the main window holds its file in (none: no
    // window); a run refuses to start while a file is open there.
    NewYearCopy(const QStringList& compksel, bool useUnderScores, const CompanyDatabase* mainFile = nullptr);
    virtual ~NewYearCopy() = default;

    // The window the run's progress and jobs belong to (the Start New Year
    // window); none: no window.
    void setOwner(QWidget* owner) { m_owner = owner; }

    // Runs the copy for the prior-year entry. YES when it went through to its
    // end (also with no employer chosen), NO when it stopped.
    bool CloseYear(databaseInfo& entry);

    // The last new file made ("" when none).
    const QString& lastNewPath() const { return m_lastNewPath; }
    // Every file made by the last run, in order.
    const QStringList& newPaths() const { return m_newPaths; }
    // The last run stopped on the user's "No" (to the year warning, the
    // confirmation or the deletion of a 2025 file), nothing done for it.
    bool declined() const { return m_declined; }

    // Tests: called after each step that leaves a file or a list changed
    // ("copied": the private copy of the prior year; then for each employer
    // "staged": the new file made, filled and written beside its place;
    // "noted", "placed", "listed", "marked": the prior-year list), to stop
    // the run there.
    static std::function<void(const QString& step)>& stepDone();

protected:
    // Called once the new file exists with its schema, before it is filled.
    virtual void newFileCreated(CompanyDatabase&) {}

private:
    // Where an employer's new year goes: the file's path and stem, the list
    // entry that gave the path, and whether a file is there (a restart).
    struct Target {
        QString path;
        QString stem;
        QString matchedName;
        bool exists = false;
    };
    Target targetOf(databaseInfo& entry, const QString& companyName) const;
    // A restart's file claimed, looked at, asked about and found free of
    // other programs; false (told) when the run stops.
    bool replaceAsked(const Target& target, const QString& companyName, fw::sql::FileSwap& swap);
    bool copyEmployer(databaseInfo& entry, int key, const QString& companyName, const QString& fedId,
                      const QList<class UserInfo>& accounts);
    // The new file made, filled and written beside its place in a job;
    // false (told) when it was not.
    bool makeNewFile(const databaseInfo& entry, const Target& target, int key, const QString& companyName,
                     const QList<UserInfo>& accounts, fw::sql::SideCopy& side);
    // The new file noted, put in its place (the old one held out of every
    // other program's reach meanwhile) and listed; false (told) when not.
    bool putInPlace(databaseInfo& entry, const Target& target, const QString& companyName, const QString& fedId,
                    const fw::sql::FileSwap& swap, fw::sql::SideCopy& side);
    static QString leftAsItWas(bool exists);
    // A name of the stem not used by a file on disk nor by this run:
    // "stem 2025 (2).db", "stem 2025 (3).db", ...
    QString freePath(const QString& stem) const;

    QStringList m_compksel;
    bool m_useUnderScores = false;
    QString m_lastNewPath;
    QStringList m_newPaths;
    bool m_declined = false;
    const CompanyDatabase* m_mainFile = nullptr;
    QWidget* m_owner = nullptr;
};
