#include "dashboard/HelpLinks.h"

#include "app/AboutFennowick1095.h"
#include "app/UpdateCheck.h"
#include "dashboard/AppDelegate.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {

QString documentPath(HelpCommands::Document d)
{
    switch (d) {
    case HelpCommands::Manual: return QStringLiteral("/1095/2024/1095Manual.pdf");
    case HelpCommands::QuickStart: return QStringLiteral("/1095/2024/QuickStartGuide.pdf");
    case HelpCommands::CloudBackupInstructions: return QStringLiteral("/1095/2024/1095CloudBackupInstructions.pdf");
    case HelpCommands::LicenseAgreement: return QStringLiteral("/1095/2024/License_Agreement.pdf");
    case HelpCommands::EFileRequirements: return QStringLiteral("/1095/2024/1095-E-File_Requirements.pdf");
    }
    return QString();
}

// Help items go in above About, which ends the menu.
QAction* addItem(AppDelegate& w, const char* name, const QString& title)
{
    auto* a = new QAction(title, w.Help_menu);
    a->setObjectName(QString::fromLatin1(name));
    w.Help_menu->insertAction(w.HelpItemsEnd, a);
    return a;
}

} // namespace

QUrl HelpCommands::documentUrl(Document d)
{
    const QUrl base(fw::InstallSettings::current().helpBase);
    QUrl url;
    url.setScheme(base.scheme());
    url.setAuthority(base.authority());
    url.setPath(documentPath(d));
    return url;
}

HelpCommands::HelpCommands(AppDelegate& w) : QObject(&w), m_w(w)
{
    setObjectName(QStringLiteral("HelpCommands"));
}

HelpCommands* HelpCommands::install(AppDelegate& w)
{
    auto* c = new HelpCommands(w);
    connect(addItem(w, "_1095_Manual", tr("Fennowick 1095 &Manual")), &QAction::triggered, c,
            &HelpCommands::_1095_Manual);
    connect(addItem(w, "Quick_StartGuid", tr("&Quick Start Guide")), &QAction::triggered, c,
            &HelpCommands::Quick_StartGuid);
    connect(addItem(w, "_1095_CloudBackup_Instr", tr("&Cloud Backup Instructions")), &QAction::triggered, c,
            &HelpCommands::_1095_CloudBackup_Instr);
    connect(addItem(w, "License_Agreement", tr("&License Agreement")), &QAction::triggered, c,
            &HelpCommands::License_Agreement);
    connect(addItem(w, "_1095Efile_requirement", tr("&E-File Requirements")), &QAction::triggered, c,
            &HelpCommands::_1095Efile_requirement);
    w.Help_menu->insertSeparator(w.HelpItemsEnd);
    connect(addItem(w, "CheckforUpdates", tr("Check for &Updates...")), &QAction::triggered, c,
            &HelpCommands::CheckforUpdates);
    connect(w.About_1095, &QAction::triggered, c, &HelpCommands::AboutFennowick1095);
    return c;
}

void HelpCommands::_1095_Manual() { fw::platform().openUrl(documentUrl(Manual)); }
void HelpCommands::Quick_StartGuid() { fw::platform().openUrl(documentUrl(QuickStart)); }
void HelpCommands::_1095_CloudBackup_Instr() { fw::platform().openUrl(documentUrl(CloudBackupInstructions)); }
void HelpCommands::License_Agreement() { fw::platform().openUrl(documentUrl(LicenseAgreement)); }
void HelpCommands::_1095Efile_requirement() { fw::platform().openUrl(documentUrl(EFileRequirements)); }

void HelpCommands::CheckforUpdates()
{
    // From the menu the answer is not used: the program goes on running.
    CheckFor_Updates(true, true);
}

bool HelpCommands::CheckFor_Updates(bool interactive, bool)
{
    // No separate reachability request first: it would hold the window up
    // on a slow network, and the download itself tells whether the server
    // answers (cancellable, with the busy cursor, when the user asked).
    if (AppDelegate::hooks().checkForUpdates)
        return AppDelegate::hooks().checkForUpdates(m_w.session(), interactive);
    return Vers(&m_w.session()).LatestVersion(interactive);
}

void HelpCommands::AboutFennowick1095()
{
    if (!about1095 || about1095->testAttribute(Qt::WA_DeleteOnClose))
        about1095 = new ::AboutFennowick1095(&m_w);
    about1095->show();
    about1095->raise();
    about1095->activateWindow();
}
