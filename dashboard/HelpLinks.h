#pragma once
// The main window's help documents and small commands: the Help menu items,
// Check for Updates and the About window. They are attached to the main
// window once it exists.

#include "app/AboutFennowick1095.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class AppDelegate;

class HelpCommands : public QObject {
    Q_OBJECT
public:
    enum Document { Manual, QuickStart, CloudBackupInstructions, LicenseAgreement, EFileRequirements };

    // The document's address on the maker's download host (the host of the
    // help setting).
    static QUrl documentUrl(Document d);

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

    ::AboutFennowick1095* aboutWindow() const { return about1095; }

private:
    AppDelegate& m_w;
    QPointer<::AboutFennowick1095> about1095;
};
