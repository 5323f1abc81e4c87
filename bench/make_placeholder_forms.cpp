// Draws the eleven placeholder blank pages into a folder.

#include "print/FormRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

// Writes each named page to the path FormRenderer gives for it and prints that path, stopping with
// exit code 1 at the first failure.
int main(int argc, char** argv)
{
    // Must come before QGuiApplication, whose constructor loads the platform plugin; offscreen
    // needs no display, and a non-empty value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/forms");
    QDir().mkpath(folder);
    for (const QString& name : BlankPages::names()) {
        const QString path = FormRenderer::blankPagePath(folder, name);
        if (!BlankPages::writePlaceholder(name, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
