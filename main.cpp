#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/ScreenFit.h"
#include "app/StartupGlobals.h"
#include "app/fwStartup.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStartup.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "efile/ui/EFileFrameController.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "import/ui/ImportHooks.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/MessageBoxService.h"
#include "platform/ThreadStart.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
bool haveDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "Fennowick 1095 needs a graphical desktop: no display was found.\n"
                     "Start it from a desktop session, or under Xvfb (xvfb-run ./fennowick1095).\n");
        return EXIT_FAILURE;
    }
    // A low soft limit on open files is raised where the hard limit allows,
    // and Qt's shared pool gets its threads while descriptors are free.
    fw::raiseOpenFilesLimit();
    QApplication app(argc, argv);
    fw::keepSharedThreads();
    // Windows grow from their sizes at the desktop's font; list entries cut
    // short show their whole text as a tooltip.
    fw::desktopFont();
    fw::showCutEntriesWhole(&app);
    QApplication::setApplicationName(QStringLiteral("Fennowick 1095"));
    QApplication::setOrganizationName(QStringLiteral("Fennowick"));
    fw::installSystemLog("fennowick1095");

    QString err;
    if (!fw::InstallSettings::loadCurrent(fw::InstallSettings::defaultPath(), &err)) {
        std::fprintf(stderr, "Fennowick 1095 cannot start: %s\n", qPrintable(err));
        return EXIT_FAILURE;
    }
    fw::QtPlatform platform;
    fw::setPlatform(&platform);
    // A logout or shutdown asks the main window's session first.
    fw::forwardSessionRequests();

    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);

    installDashboard();
    installAleEmployerEditorHook(AppDelegate::hooks().makeEditor[AppDelegate::CompanyALE]);
    installEFileHooks();
    installAleEmployeeEditor(AppDelegate::hooks().makeEditor[AppDelegate::RecipientALE]);
    fw::gen::installGenEditorHooks(AppDelegate::hooks().makeEditor[AppDelegate::CompanyGEN],
                                   AppDelegate::hooks().makeEditor[AppDelegate::RecipientGEN]);
    installImportHooks();
    // The start-up benchmark: once launching has ended, with the most recent
    // database opened and listed, say so on stdout with the rows listed, and
    // end. A start that shows its welcome or information window first is
    // no start the benchmark measures: it waits for those as a user would.
    if (qEnvironmentVariableIsSet("FENNOWICK_STARTUP_PROBE")) {
        AppDelegate::hooks().launched = [](const AppDelegate& window) {
            std::printf("main window shown, %lld employees listed\n", qlonglong(window.listedEmployees().size()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
    }
    const int rc = fwStartup::main(argc, argv);
    // The update check may still be waiting on the network.
    fw::finishBackgroundWork();
    removeDashboard();

    // Windows and databases go before the application object they need.
    fwStartup::resetHooks();
    resetStartupGlobals();
    fw::setMessageBoxService(nullptr);
    fw::setPlatform(nullptr);
    return rc;
}
