#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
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
    QApplication app(argc, argv);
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

    QMainWindow w;
    w.setObjectName(QStringLiteral("MainWindow"));
    w.setWindowTitle(fw::InstallSettings::current().appTitle);
    auto* label = new QLabel(QStringLiteral("Fennowick 1095"), &w);
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(900, 600);
    w.show();
    const int rc = app.exec();
    fw::setPlatform(nullptr);
    return rc;
}
