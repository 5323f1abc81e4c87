#pragma once
#include "platform/JobProgress.h"
// The per-account preferences database "Preferences.db": where each year's
// data directory lies, and the general preference values taken over once
// from the legacy preferences file.

#include "platform/Failure.h"
#include "storage/sqlite/Sqlite.h"

#include <QString>

// String preference fields; all start with no value (a null QString).
#define FW_PREFERENCE_FIELDS(F)                                                                          \
    F(openLastDatabase, OpenLastDatabase) F(remindBackup, RemindBackup)                                 \
    F(saveCommandPosAndSize, SaveCommandPosAndSize) F(saveFrameSize, SaveFrameSize)                     \
    F(saveFramePosition, SaveFramePosition) F(framePositioning, FramePositioning) F(fontSize, FontSize) \
    F(commandHue1, CommandHue1) F(commandSaturation1, CommandSaturation1)                               \
    F(commandBrightness1, CommandBrightness1) F(commandHue2, CommandHue2)                               \
    F(commandSaturation2, CommandSaturation2) F(commandBrightness2, CommandBrightness2)                  \
    F(remindBackup1, RemindBackup1) F(openLastCompany, OpenLastCompany) F(attuAutoLoad, AttuAutoLoad)   \
    F(showPageSetup, ShowPageSetup) F(showCheckPrintWarning, ShowCheckPrintWarning)                     \
    F(promptMarkPrintedChecks, PromptMarkPrintedChecks) F(showCriticalNewsOnly, ShowCriticalNewsOnly)   \
    F(hideOldNews, HideOldNews) F(showEmployerMatches, ShowEmployerMatches)                             \
    F(alternateRowColors, AlternateRowColors) F(extraLineEndings, ExtraLineEndings)                     \
    F(fontFaceName, FontFaceName) F(companyStyle, CompanyStyle) F(commandView, CommandView)             \
    F(saveTreeState, SaveTreeState) F(setupExpanded, SetupExpanded) F(payrollExpanded, PayrollExpanded) \
    F(reportsExpanded, ReportsExpanded) F(updateReminderMonth, UpdateReminderMonth)                     \
    F(updateReminderDay, UpdateReminderDay) F(updateReminderYear, UpdateReminderYear)

class Preferences {
public:
    Preferences() = default;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // "Preferences.db" in the "Fennowick" folder of the preferences folder.
    static QString defaultLocation();
    // The legacy text file "Fennowick Preferences" in the preferences folder.
    static QString legacyFileLocation();

    // Opens or creates the database. NO only when the file holds no valid
    // version (lastError() then says "Invalid database version."); a file
    // that cannot be opened leaves every later read empty.
    bool init(const QString& location, bool flag = false);
    // The same for a job's own connection (fw::JobFile::preferences): it
    // warns of nothing, since the window's opening has told the user already.
    bool initForJob(const QString& location);
    bool update(bool create);
    void Close();
    bool IsReady() const { return m_isReady; }
    bool isReady() const { return m_isReady; }
    QString lastError() const { return m_lastError; }
    // Why the last init did not open the file for use, whole.
    fw::Failure openFailure() const;
    fw::sql::Database& db() { return m_db; }
    // Where the last init put it, open or not.
    const QString& location() const { return m_location; }

    // Why the last write did not reach the file, whole (a full disk with
    // its folder, a file that may not be written): when the database could
    // not be made, why it could not.
    fw::Failure writeFailure() const;
    // Each answers NO when its write did not reach the file.
    bool InsertAppDetails(const QString& name, int year, const QString& path);
    QString selectAppDetails(const QString& name, int year);
    // YES when nothing is recorded for that product and year.
    bool selectAppYear(const QString& name, int year);
    bool InsertPreferences();
    bool selectPreferences();
    void copyValues(const Preferences& other);
    // Takes over the legacy preferences file on the first run of the year.
    // Answers why it could not read the file (it is then left as it is, and
    // the defaults stand), or could not write what it read (then it kept
    // nothing, and the next start takes the file over again); no failure
    // when it was taken over, or there was nothing to take.
    fw::Failure CopySystemValues();
    // The same, reporting its lines read to progress; cancelled, it keeps
    // nothing, so the next start imports again.
    fw::Failure CopySystemValues(fw::JobProgress& progress);
    // Whether the import would read the legacy file (the first run of the
    // year, and the file is there).
    bool legacyImportDue();
    // Whether the user was told in this run that a kind of the account's
    // settings (fw::Remembered) could not be kept: told once, not at every
    // command, while the file keeps failing.
    bool toldNotKept(int kind) const { return m_toldNotKept & (1u << kind); }
    void setToldNotKept(int kind, bool told)
    {
        m_toldNotKept = told ? (m_toldNotKept | (1u << kind)) : (m_toldNotKept & ~(1u << kind));
    }
    // Sets the built-in defaults; nothing calls it.
    void defaultValues();

    const QString& App_name() const { return m_App_name; }
    void setApp_name(const QString& v) { m_App_name = v; }
    int App_year() const { return m_App_year; }
    void setApp_year(int v) { m_App_year = v; }
    const QString& App_Path() const { return m_App_Path; }
    void setApp_Path(const QString& v) { m_App_Path = v; }

#define FW_PREF_ACCESSORS(field, Field)                       \
    const QString& field() const { return m_##field; }       \
    void set##Field(const QString& v) { m_##field = v; }
    FW_PREFERENCE_FIELDS(FW_PREF_ACCESSORS)
#undef FW_PREF_ACCESSORS

private:
    fw::Failure importLegacyText(const QString& text, fw::JobProgress* progress);
    // The words for a take-over that wrote nothing, what failed first.
    fw::Failure failedWrite(const QString& what) const;

    fw::sql::Database m_db;
    bool m_quiet = false;
    bool m_isReady = false;
    QString m_lastError;
    fw::Failure m_madeFailure; // why the new file's tables could not be made
    unsigned m_toldNotKept = 0;
    QString m_location;
    QString m_App_name;
    int m_App_year = 0;
    QString m_App_Path;
#define FW_PREF_MEMBER(field, Field) QString m_##field;
    FW_PREFERENCE_FIELDS(FW_PREF_MEMBER)
#undef FW_PREF_MEMBER
};
