// The layers as CMakeLists.txt declares them: a folder includes only the
// folders its library links (directly or through what those link), and
// the widget-free folders include no header of Qt's widget, print-panel or
// PDF-view modules. Read from the sources and the build file, so a new
// include that crosses a layer fails here before a link error or a
// display-less build finds it. No program source reaches a main window
// through a global: each is handed its window's session. And the suite runs
// under the one time limit the build gives every test.
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {
namespace layers {

struct Library {
    QString folder;
    QStringList links; // as written: our libraries and imported targets
    int order = 0;     // its place among the declarations
};

// fw_folder_library(<name> <folder> <links...>) calls, in order.
QHash<QString, Library> declaredLibraries(const QString& cmakeText)
{
    QHash<QString, Library> out;
    static const QRegularExpression call(QStringLiteral("^\\s*fw_folder_library\\(([^)]*)\\)"),
                                         QRegularExpression::MultilineOption);
    for (auto m = call.globalMatch(cmakeText); m.hasNext();) {
        const QStringList words = m.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")),
                                                             Qt::SkipEmptyParts);
        if (words.size() >= 2)
            out.insert(words.at(0), Library{words.at(1), words.mid(2), int(out.size())});
    }
    return out;
}

// Everything a library links, through the libraries it links.
QSet<QString> linkedClosure(const QHash<QString, Library>& libs, const QString& name)
{
    QSet<QString> seen;
    QStringList todo = libs.value(name).links;
    while (!todo.isEmpty()) {
        const QString next = todo.takeLast();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        if (libs.contains(next))
            todo << libs.value(next).links;
    }
    return seen;
}

// The header names Qt installs for the modules that hold widgets.
QSet<QString> widgetHeaders()
{
    QSet<QString> out;
    const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    for (const char* module : {"QtWidgets", "QtPrintSupport", "QtPdfWidgets", "QtOpenGLWidgets"}) {
        const QDir dir(headers + QLatin1Char('/') + QLatin1String(module));
        for (const QString& f : dir.entryList(QDir::Files))
            if (f.startsWith(u'Q') && !f.endsWith(QLatin1String(".h")))
                out << f << QLatin1String(module) + QLatin1Char('/') + f;
        out << QLatin1String(module);
    }
    return out;
}

struct Found {
    QStringList crossings; // "file: includes x, whose library y is not linked", or a link to a later library
    QStringList widgets;   // "file: includes <QWidget>"
    int includesRead = 0;
};

Found readLayers(const QString& root, const QString& cmakeText, const QStringList& widgetFree,
                 const QSet<QString>& widgetHeaderNames)
{
    Found found;
    const QHash<QString, Library> libs = declaredLibraries(cmakeText);
    QHash<QString, QString> libraryOfFolder;
    for (auto it = libs.cbegin(); it != libs.cend(); ++it) {
        libraryOfFolder.insert(it.value().folder, it.key());
        // A folder library links only those declared before it: one named
        // later does not exist yet when it is made, and is left out.
        for (const QString& link : it.value().links) {
            const int linkOrder = libs.contains(link) ? libs.value(link).order : std::numeric_limits<int>::max();
            if (link.startsWith(QLatin1String("fw_")) && linkOrder > it.value().order)
                found.crossings << QStringLiteral("%1 links %2, declared after it").arg(it.key(), link);
        }
    }
    static const QRegularExpression quoted(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    static const QRegularExpression angled(QStringLiteral("^\\s*#\\s*include\\s*<([^>]+)>"));
    for (auto it = libs.cbegin(); it != libs.cend(); ++it) {
        const QString& name = it.key();
        const QString& folder = it.value().folder;
        const QSet<QString> linked = linkedClosure(libs, name);
        const QDir dir(root + QLatin1Char('/') + folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files)) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString shown = folder + QLatin1Char('/') + file;
            for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
                if (const auto m = quoted.match(line); m.hasMatch()) {
                    ++found.includesRead;
                    const QString included = m.captured(1);
                    const int slash = included.lastIndexOf(u'/');
                    if (slash < 0)
                        continue; // beside the file, in its own folder
                    const QString owner = libraryOfFolder.value(included.left(slash));
                    if (owner.isEmpty()) {
                        if (QFile::exists(root + QLatin1Char('/') + included))
                            found.crossings << QStringLiteral("%1: includes %2, from a folder with no library")
                                                   .arg(shown, included);
                        continue;
                    }
                    if (owner != name && !linked.contains(owner))
                        found.crossings << QStringLiteral("%1: includes %2, but %3 does not link %4")
                                               .arg(shown, included, name, owner);
                } else if (const auto a = angled.match(line); a.hasMatch()) {
                    if (widgetFree.contains(folder) && widgetHeaderNames.contains(a.captured(1)))
                        found.widgets << QStringLiteral("%1: includes <%2>").arg(shown, a.captured(1));
                }
            }
        }
    }
    return found;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each use of a global way back to a main window ("file:line: text"): what
// works in a window's file reaches that window through the session it was
// handed, never through a global. Read in the libraries' folders, the
// program's entry and the benchmarks.
QStringList backToTheMainWindow(const QString& root, const QString& cmakeText)
{
    QStringList folders{QString(), QStringLiteral("bench")};
    for (const Library& lib : declaredLibraries(cmakeText))
        folders << lib.folder;
    static const QRegularExpression global(QStringLiteral("\\b(appDelegate(Holding)?|setAppDelegate)\\s*\\(|"
                                                          "\\bAppDelegateLink\\b"));
    QStringList out;
    for (const QString& folder : folders) {
        const QDir dir(folder.isEmpty() ? root : root + QLatin1Char('/') + folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files)) {
            const QStringList lines = readText(dir.filePath(file)).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (global.match(lines.at(i)).hasMatch())
                    out << QStringLiteral("%1:%2: %3")
                               .arg(folder.isEmpty() ? file : folder + QLatin1Char('/') + file)
                               .arg(i + 1)
                               .arg(lines.at(i).trimmed());
        }
    }
    return out;
}

// The folders that build and test without a display.
const QStringList kWidgetFree = {QStringLiteral("platform"),       QStringLiteral("platform/fonts"),
                                 QStringLiteral("records"),        QStringLiteral("storage/sqlite"),
                                 QStringLiteral("storage/company"), QStringLiteral("convert"),
                                 QStringLiteral("editors/forms"),  QStringLiteral("import"),
                                 QStringLiteral("efile"),          QStringLiteral("print")};

} // namespace layers
} // namespace

class tst_layers : public QObject {
    Q_OBJECT
private slots:
    void includesFollowLinks();
    void widgetFreeFoldersIncludeNoWidget();
    void crossingsAreFound_data();
    void crossingsAreFound();
    void noGlobalLeadsBackToAMainWindow();
    void suiteRunsUnderOneTimeLimit();
    void runBuildsOnlyTheProgram_data();
    void runBuildsOnlyTheProgram();
};

void tst_layers::includesFollowLinks()
{
    using namespace layers;
    const QString root = QStringLiteral(FW_SOURCE_DIR);
    const QString cmake = readText(root + QStringLiteral("/CMakeLists.txt"));
    QVERIFY(declaredLibraries(cmake).size() >= 15);
    const Found found = readLayers(root, cmake, kWidgetFree, widgetHeaders());
    QVERIFY(found.includesRead > 500);
    QVERIFY2(found.crossings.isEmpty(), qPrintable(found.crossings.join(u'\n')));
}

void tst_layers::widgetFreeFoldersIncludeNoWidget()
{
    using namespace layers;
    const QString root = QStringLiteral(FW_SOURCE_DIR);
    const QSet<QString> widgets = widgetHeaders();
    // Qt's own headers are where this build found them.
    QVERIFY(widgets.contains(QStringLiteral("QWidget")));
    QVERIFY(widgets.contains(QStringLiteral("QPrinter")));
    QVERIFY(!widgets.contains(QStringLiteral("QPainter")));
    const Found found = readLayers(root, readText(root + QStringLiteral("/CMakeLists.txt")), kWidgetFree, widgets);
    QVERIFY2(found.widgets.isEmpty(), qPrintable(found.widgets.join(u'\n')));
}

// The reading itself, on a small tree of its own: each crossing is named.
void tst_layers::crossingsAreFound_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("include");
    QTest::addColumn<QString>("expected"); // empty: no finding
    QTest::newRow("own folder") << "low" << "#include \"low/Other.h\"" << "";
    QTest::newRow("linked directly") << "mid" << "#include \"low/Other.h\"" << "";
    QTest::newRow("linked through another") << "top" << "#include \"low/Other.h\"" << "";
    QTest::newRow("a layer above") << "low" << "#include \"mid/Other.h\""
                                   << "low/A.cpp: includes mid/Other.h, but fw_low does not link fw_mid";
    QTest::newRow("a sibling not linked") << "side" << "#include \"mid/Other.h\""
                                          << "side/A.cpp: includes mid/Other.h, but fw_side does not link fw_mid";
    QTest::newRow("a widget below the windows") << "low" << "#include <QDialog>" << "low/A.cpp: includes <QDialog>";
    QTest::newRow("a widget by module path") << "low" << "#  include <QtWidgets/QLabel>"
                                             << "low/A.cpp: includes <QtWidgets/QLabel>";
    QTest::newRow("a link to a later library") << "later" << "#include \"top/Other.h\""
                                               << "fw_later links fw_top, declared after it";
    QTest::newRow("painting is no widget") << "low" << "#include <QPainter>" << "";
    QTest::newRow("a widget in a window folder") << "top" << "#include <QDialog>" << "";
}

void tst_layers::crossingsAreFound()
{
    using namespace layers;
    QFETCH(QString, folder);
    QFETCH(QString, include);
    QFETCH(QString, expected);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    // fw_later, in the rows about it, names a library declared after it.
    const QString cmake = QStringLiteral("fw_folder_library(fw_low low Qt6::Core)\n")
        + (folder == QLatin1String("later") ? QStringLiteral("fw_folder_library(fw_later later fw_low fw_top)\n")
                                            : QString())
        + QStringLiteral("fw_folder_library(fw_side side fw_low)\n"
                         "fw_folder_library(fw_mid  mid  fw_low Qt6::Gui)\n"
                         "fw_folder_library(fw_top  top  fw_mid Qt6::Widgets)\n");
    for (const char* f : {"low", "later", "side", "mid", "top"}) {
        QVERIFY(QDir(tree.path()).mkpath(QLatin1String(f)));
        QFile other(tree.filePath(QLatin1String(f) + QStringLiteral("/Other.h")));
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
    QFile source(tree.filePath(folder + QStringLiteral("/A.cpp")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(include.toUtf8() + "\nint a;\n");
    source.close();
    const Found found = readLayers(tree.path(), cmake, {QStringLiteral("low"), QStringLiteral("side"),
                                                        QStringLiteral("mid")},
                                   widgetHeaders());
    QStringList all = found.crossings + found.widgets;
    QCOMPARE(all, expected.isEmpty() ? QStringList() : QStringList{expected});
}

void tst_layers::noGlobalLeadsBackToAMainWindow()
{
    using namespace layers;
    const QString root = QStringLiteral(FW_SOURCE_DIR);
    const QString cmake = readText(root + QStringLiteral("/CMakeLists.txt"));
    QVERIFY(!readText(root + QStringLiteral("/dashboard/AppDelegate.cpp")).isEmpty());
    const QStringList found = backToTheMainWindow(root, cmake);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));

    // The reading itself: a call through the global is named, a member of
    // that name or a session's window is not.
    QTemporaryDir tree;
    QVERIFY(tree.isValid() && QDir(tree.path()).mkpath(QStringLiteral("low")));
    QFile source(tree.filePath(QStringLiteral("low/A.cpp")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("QWidget* w = session.window();\n"
                 "if (auto* d = appDelegate()) d->Refresh();\n"
                 "int appDelegateCount = 0;\n"
                 "setAppDelegate (this);\n");
    source.close();
    QCOMPARE(backToTheMainWindow(tree.path(), QStringLiteral("fw_folder_library(fw_low low Qt6::Core)\n")),
             (QStringList{"low/A.cpp:2: if (auto* d = appDelegate()) d->Refresh();",
                          "low/A.cpp:4: setAppDelegate (this);"}));
}

// CTest's --timeout yields to a test's own TIMEOUT: a script that passes one
// of its own states a limit the suite does not run under. So every test
// carries the same limit, and the scripts the README and CI run pass none
// other than it.
void tst_layers::suiteRunsUnderOneTimeLimit()
{
    QProcess ctest;
    ctest.setWorkingDirectory(QStringLiteral(QT_TESTCASE_BUILDDIR));
    ctest.start(QStringLiteral("ctest"), {QStringLiteral("--show-only=json-v1")});
    if (!ctest.waitForStarted())
        QSKIP("ctest is not on the PATH");
    if (!ctest.waitForFinished(120000)) {
        ctest.kill();
        ctest.waitForFinished();
        QFAIL("ctest --show-only did not end within two minutes");
    }
    const QJsonArray tests =
        QJsonDocument::fromJson(ctest.readAllStandardOutput()).object().value(QStringLiteral("tests")).toArray();
    QVERIFY(tests.size() > 20);
    QSet<double> limits;
    for (const QJsonValue& test : tests) {
        double limit = 0;
        for (const QJsonValue& property : test.toObject().value(QStringLiteral("properties")).toArray())
            if (property.toObject().value(QStringLiteral("name")).toString() == QLatin1String("TIMEOUT"))
                limit = property.toObject().value(QStringLiteral("value")).toDouble();
        QVERIFY2(limit > 0, qPrintable(test.toObject().value(QStringLiteral("name")).toString()
                                       + QStringLiteral(" has no time limit of its own")));
        limits.insert(limit);
    }
    QCOMPARE(limits.size(), 1);
    const double limit = *limits.cbegin();

    const QString root = QStringLiteral(FW_SOURCE_DIR);
    static const QRegularExpression given(QStringLiteral("--timeout[ =]+([0-9.]+)"));
    for (const char* script : {"scripts/test.sh", "scripts/test-times.sh", "scripts/sanitize.sh", ".ci/run"}) {
        const QString text = layers::readText(root + QLatin1Char('/') + QLatin1String(script));
        QVERIFY2(!text.isEmpty(), script);
        for (auto m = given.globalMatch(text); m.hasNext();) {
            const QString seconds = m.next().captured(1);
            QVERIFY2(seconds.toDouble() == limit,
                     qPrintable(QStringLiteral("%1 runs the suite with --timeout %2, but each test stops at %3 s")
                                    .arg(QLatin1String(script), seconds)
                                    .arg(limit)));
        }
    }
}

// scripts/run.sh builds the program's own target and starts it; the tests
// and benchmarks are built by scripts/test.sh, which builds everything. The
// scripts run as they are, in a copy of the tree with cmake and the program
// replaced by stand-ins that write down how they were called.
void tst_layers::runBuildsOnlyTheProgram_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("builds");
    QTest::addColumn<bool>("started");
    QTest::newRow("run.sh") << QStringLiteral("scripts/run.sh")
                            << QStringList{QStringLiteral("--build build --parallel --target fennowick1095")} << true;
    QTest::newRow("test.sh") << QStringLiteral("scripts/test.sh")
                             << QStringList{QStringLiteral("--build build --parallel")} << false;
}

void tst_layers::runBuildsOnlyTheProgram()
{
    QFETCH(QString, script);
    QFETCH(QStringList, builds);
    QFETCH(bool, started);
    const QString root = QStringLiteral(FW_SOURCE_DIR);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir dir(tree.path());
    QVERIFY(dir.mkpath(QStringLiteral("scripts")) && dir.mkpath(QStringLiteral("build"))
            && dir.mkpath(QStringLiteral("stubs")));
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
    };
    for (const char* name : {"scripts/run.sh", "scripts/build.sh", "scripts/test.sh"})
        write(QLatin1String(name), layers::readText(root + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("calls.log")));
    write(QStringLiteral("scripts/setup.sh"), "#!/bin/sh\nexit 0\n");
    write(QStringLiteral("build/build.ninja"), "");
    write(QStringLiteral("stubs/cmake"), "#!/bin/sh\necho \"cmake $*\" >> '" + log + "'\n");
    write(QStringLiteral("stubs/ctest"), "#!/bin/sh\necho \"ctest\" >> '" + log + "'\n");
    write(QStringLiteral("build/fennowick1095"), "#!/bin/sh\necho \"program $*\" >> '" + log + "'\n");

    QProcess run;
    run.setWorkingDirectory(tree.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("BUILD_DIR"));
    env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("stubs")) + QLatin1Char(':') + env.value("PATH"));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("bash"), {dir.filePath(script), QStringLiteral("--example")});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAllStandardError().constData());

    const QStringList calls = layers::readText(QFile::decodeName(log)).split(u'\n', Qt::SkipEmptyParts);
    QStringList cmakeBuilds;
    for (const QString& call : calls)
        if (call.startsWith(QLatin1String("cmake ")))
            cmakeBuilds << call.mid(6);
    QCOMPARE(cmakeBuilds, builds);
    QCOMPARE(calls.contains(QStringLiteral("program --example")), started);
    if (started)
        QCOMPARE(calls.last(), QStringLiteral("program --example"));
    else // CI builds and runs everything through the test script.
        QVERIFY(layers::readText(root + QStringLiteral("/.ci/run")).contains(QStringLiteral("exec scripts/test.sh")));
}

FW_TEST_MAIN(tst_layers)
#include "tst_layers.moc"
