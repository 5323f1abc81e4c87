#pragma once
// The main window's help documents and small commands: the Help menu items,
// Check for Updates, the About window and the employer import road. They are
// attached to the main window once it exists.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include "records/FormFamily.h"

#include <functional>
#include <optional>

class AppDelegate;
class QWidget;
#include "app/AboutFennowick1095.h"

class HelpCommands : public QObject {
    Q_OBJECT
public:
    enum Document { Manual, QuickStart, CloudBackupInstructions, LicenseAgreement, EFileRequirements };

    // The document's address on the maker's download host (the host of the
    // help setting).
    static QUrl documentUrl(Document d);

    // The employer import windows of the import dialogs: the chooser answers
    // the family chosen (none: Cancel); the import runs the window of a
    // family modally, and calls closeOpenDatabase (with itself, the window
    // asking) only once it is about to make the new company file, so a
    // Cancel anywhere before that keeps the open database.
    struct ImportWindows {
        std::function<std::optional<fw::FormFamily>()> runChooser;
        std::function<void(fw::FormFamily family, const std::function<bool(QWidget* asker)>& closeOpenDatabase)>
            runEmployerImport;
    };
    static ImportWindows& importWindows();

    // Adds the Help menu items and Check for Updates to the main window and
    // connects its About item; the commands live as long as the window.
    static HelpCommands* install(AppDelegate& w);

    explicit HelpCommands(AppDelegate& w);

    void _1095_Manual();
    void Quick_StartGuid();
    void _1095_CloudBackup_Instr();
    void License_Agreement();
    void _1095Efile_requirement();

    void CheckforUpdates();
    // Answers YES when a patch installer was opened. The second flag is ignored.
    bool CheckFor_Updates(bool interactive, bool ignored);
    void AboutFennowick1095();
    void Import();
    // File > Import Employer: the chooser, then the import of the family chosen.
    static void importEmployer(AppDelegate& w);

    ::AboutFennowick1095* aboutWindow() const { return about1095; }

private:
    AppDelegate& m_w;
    QPointer<::AboutFennowick1095> about1095;
};
