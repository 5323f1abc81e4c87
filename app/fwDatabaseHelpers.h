#pragma once
// The small operations the database windows share: the file access checks
// every file operation runs first, the underscore marker, the database help
// box, the create-database prompt and the employer-name search over the
// catalogue. Stateless; the message boxes and the field cipher live in
// fwDatabase.

#include "app/databaseInfo.h"
#include "platform/Failure.h"
#include "storage/company/CompanyDatabase.h"

#include <QString>
#include <functional>
#include <memory>

class AppDatabase;

class fwDatabaseHelpers {
public:
    // YES when the file can be read and written, or (when missing) created.
    // With report set and a headline, a refusal is explained in an error box.
    static bool CanAccessFile(const QString& path, bool report, const QString& headline,
                              const QString& explanation);
    // YES when a missing file may be created at the path, or an existing one
    // can be read and written.
    static bool CanCreateFile(const QString& path, bool report, const QString& headline,
                              const QString& explanation);
    // YES when an existing file can be read (a missing one is left to the
    // command to name): what a command that only reads a database needs, a
    // restore's backup or last year's file. One a crash left in the middle
    // of a change is read as last saved from a private copy where this
    // account may not write it, so no write access is asked for.
    static bool CanReadFile(const QString& path, bool report, const QString& headline,
                            const QString& explanation);

    // Why the database at path cannot be opened for work (no failure when it
    // can): the file or its folder cannot be read or written.
    static fw::Failure AccessProblem(const QString& path);

    static QString UnderscoreMarkerName() { return QStringLiteral("Use Underscores in Database Paths.txt"); }
    // YES when the marker file lies in the year's configuration folder.
    static bool UseUnderscoresInDatabasePath();

    static int ShowDatabaseHelp(const QString& leadText, const QString& title, const QString& caption);
    static QString DatabaseHelpText();

    // The create-database window as this layer sees it; the dashboard
    // installs the factory that makes the real one.
    class CreateDatabaseWindow {
    public:
        virtual ~CreateDatabaseWindow() = default;
        virtual int runModal() = 0; // 1234 created, 1001 cancelled, 2 run again
        virtual databaseInfo GetDatabaseInfo() const = 0;
    };
    using CreateDatabaseFactory = std::function<std::unique_ptr<CreateDatabaseWindow>()>;
    static CreateDatabaseFactory& createDatabaseFactory();
    // The new database's entry, or an empty entry.
    static databaseInfo CreateDatabaseBox();

    // YES when a catalogued company database that is not a test file holds
    // an employer of exactly that name; databaseName then names it, else "".
    static bool CompanyNameInUse(const QString& name, QString& databaseName);
    static bool CompanyNameInUse(AppDatabase& appDatabase, const QString& name, QString& databaseName);

    // Left over from the payroll product; nothing calls them.
    static void AutoLoadATTU() {}
    static void CheckFedVals() {}
    static bool HourVals() { return true; }
    static bool IncomeVals() { return true; }
    static bool DeductionVals() { return true; }
    static bool TableUsed() { return true; }

    // The folder that holds path (text before the last separator).
    static QString folderOf(const QString& path);
};
