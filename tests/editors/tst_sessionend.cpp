// The desktop session's end and the session manager's request before it.
// The end (SIGTERM, SIGHUP, the session manager's quit) ends a real copy of
// the program within seconds whatever its windows hold: an editor or the
// E-File window with typing not saved goes without a word, the file is let
// go of (no claim, no in-use mark) and keeps nothing of the typing; a
// second signal, or a first the program cannot finish in its grace, ends
// it at once. The request to save work is no end: it asks about unsaved
// changes when the session manager gives the program its turn, with the
// buttons its words name, each answer doing what it says, and otherwise
// saves, closes and drops nothing (a checkpoint, a logout another program
// cancels).

#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "platform/JobProgress.h"
#include "platform/MessageBoxService.h"
#include "platform/SessionEnd.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/editors/EveryWindow.h"
#include "tests/editors/OpenWindows.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>
#include <utility>

namespace sessionend {

using editortest::Window;

const QList<Window> kWindows{Window::AleEmployee, Window::AleEmployer, Window::GenEmployer, Window::GenRecipient,
                             Window::EFile};

databaseInfo entryOf(const QString& path)
{
    databaseInfo e;
    e.setName(QStringLiteral("Client"));
    e.setPath(path);
    e.setYear(2025);
    return e;
}

QStringList claimsBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden);
}

// The in-use mark as the file holds it (-1: not readable).
int inUseIn(const QString& path)
{
    CompanyDatabase db;
    if (!db.Init(path, false, false, false, QString()))
        return -1;
    const int mark = db.GetInUseCount();
    db.Close();
    return mark;
}

// A request of the session manager, answered as the test says.
struct Request : fw::SaveWorkRequest {
    explicit Request(bool turn) : turn(turn) {}
    bool turn;
    int turnsAsked = 0;
    bool released = false;
    bool cancelled = false;
    bool allowsInteraction() override
    {
        ++turnsAsked;
        return turn;
    }
    void release() override { released = true; }
    void cancel() override { cancelled = true; }
};

} // namespace sessionend

// A copy of the program with the file at the first argument open in its
// main window, the program's own message boxes and every window installed,
// until its session ends. The second argument says what it holds: a
// window's number (that window opened with a change typed: says "typed"),
// "stuck" (a job writing in the file that never looks at Cancel: "working")
// or "frozen" (the window's thread in a call that does not return:
// "frozen"). With a third, "quit", the session manager ends it as Qt hands
// that on, a quit the program did not ask for; a fourth sets the grace.
FW_CHILD_ROLE(sessionend_program)
{
    QApplication app(channel.argc, channel.argv);
    fw::test::TestEnv env;
    if (!editortest::setUpEveryWindow(env)) {
        channel.say("no world");
        return 2;
    }
    // At the session's end a box answers as its close box, unseen, as on
    // the desktop; one shown before it has no answer and stops the run.
    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);
    const QString path = channel.args.value(0);
    const QString holding = channel.args.value(1);
    if (const int grace = channel.args.value(3).toInt(); grace > 0)
        fw::SessionEndWatch::graceSeconds() = grace;
    int code = 0;
    {
        AppDelegate w;
        w.show();
        if (!w.OpenDatabase(sessionend::entryOf(path))) {
            channel.say("not opened");
            return 2;
        }
        fw::JobProgress progress;
        if (holding == QLatin1String("stuck")) {
            QTimer::singleShot(0, &w, [&] {
                fw::runJob(QStringLiteral("Import"), progress, fw::JobFile::company(path), [&](fw::JobContext& job) {
                    CompanyDatabase& db = job.company();
                    fw::sql::Transaction unit(db.db());
                    RecipientGENInfo r;
                    r.setCompany_FK(0);
                    r.setLName(QStringLiteral("Half"));
                    if (!db.insertGENRecipientInfo(r))
                        return;
                    channel.say("working");
                    for (;;)
                        QThread::msleep(50);
                });
            });
        } else if (holding == QLatin1String("frozen")) {
            QTimer::singleShot(0, &w, [&] {
                channel.say("frozen");
                for (;;)
                    ::pause();
            });
        } else {
            const QPointer<QWidget> window = editortest::openChanged(w, editortest::Window(holding.toInt()));
            channel.say(window && window->isVisible() ? "typed" : "no window");
            if (channel.args.value(2) == QLatin1String("quit"))
                QTimer::singleShot(50, &w, [] {
                    QEvent quit(QEvent::Quit);
                    QCoreApplication::sendEvent(qApp, &quit);
                });
        }
        code = QApplication::exec();
    }
    fw::finishBackgroundWork();
    resetStartupGlobals();
    fw::setMessageBoxService(nullptr);
    return code;
}

class TestSessionEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> env;
    std::unique_ptr<editortest::ScriptedBoxes> boxes;

    QString companyFile()
    {
        const QString path = env->path(QStringLiteral("dbs/Client 2025.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        editortest::makeCompanyFile(path, QStringLiteral("Dayton"));
        return path;
    }

private slots:
    void init()
    {
        env = std::make_unique<fw::test::TestEnv>();
        QVERIFY(editortest::setUpEveryWindow(*env));
        boxes = std::make_unique<editortest::ScriptedBoxes>();
    }

    void cleanup()
    {
        editortest::runDeferredDeletes();
        resetStartupGlobals();
        boxes.reset();
        AppDelegate::hooks() = AppDelegate::Hooks();
        env.reset();
    }

    // SIGTERM, SIGHUP and the session manager's quit end the program within
    // seconds while a window holds typing not saved: nothing is asked, the
    // typing is not saved, and the file is let go of as Quit lets go of it.
    void theSessionsEndEndsTheProgramWhateverItsWindowsHold_data()
    {
        QTest::addColumn<editortest::Window>("window");
        QTest::addColumn<int>("signal");
        for (editortest::Window w : sessionend::kWindows)
            for (auto [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"},
                                        std::pair{0, "the session manager's quit"}})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(editortest::factsOf(w).name),
                                                                      QLatin1String(name))))
                    << w << signal;
    }

    void theSessionsEndEndsTheProgramWhateverItsWindowsHold()
    {
        using namespace sessionend;
        QFETCH(Window, window);
        QFETCH(int, signal);
        const QString path = companyFile();
        const QStringList before = editortest::dumpOf(path);
        fw::test::Child program("sessionend_program",
                                {path, QString::number(int(window)), signal ? QString() : QStringLiteral("quit")});
        QCOMPARE(program.nextLine(), QByteArray("typed"));
        if (signal)
            QCOMPARE(::kill(program.pid(), signal), 0);
        QCOMPARE(program.finish(5000), 0);
        QCOMPARE(claimsBeside(path), QStringList());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QCOMPARE(inUseIn(path), 0);
        QCOMPARE(editortest::dumpOf(path), before);
    }

    // Told again, the program ends at once, whatever it waits on: a job
    // that never looks at Cancel (a second signal, or the first past its
    // grace: the job's unfinished change is the next opening's to undo),
    // or a window's thread that never returns to its event loop (the
    // system ends it a few seconds after the second signal).
    void aSecondSignalIsNeverIgnored_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::addColumn<QList<int>>("signals_");
        QTest::addColumn<int>("grace");
        QTest::addColumn<int>("ending");
        QTest::newRow("a job deaf to Cancel, SIGTERM twice")
            << "stuck" << QList<int>{SIGTERM, SIGTERM} << 0 << 1;
        QTest::newRow("a job deaf to Cancel, SIGTERM then SIGHUP")
            << "stuck" << QList<int>{SIGTERM, SIGHUP} << 0 << 1;
        QTest::newRow("a job deaf to Cancel, SIGHUP alone past its grace")
            << "stuck" << QList<int>{SIGHUP} << 1 << 1;
        QTest::newRow("the window's thread frozen, SIGTERM twice")
            << "frozen" << QList<int>{SIGTERM, SIGTERM} << 0 << -1 - SIGALRM;
    }

    void aSecondSignalIsNeverIgnored()
    {
        using namespace sessionend;
        QFETCH(QString, holding);
        QFETCH(QList<int>, signals_);
        QFETCH(int, grace);
        QFETCH(int, ending);
        const QString path = companyFile();
        const QStringList before = editortest::dumpOf(path);
        fw::test::Child program("sessionend_program", {path, holding, QString(), QString::number(grace)});
        QCOMPARE(program.nextLine(), holding == QLatin1String("stuck") ? QByteArray("working") : QByteArray("frozen"));
        for (int i = 0; i < signals_.size(); ++i) {
            if (i > 0) {
                // The first alone did not end it: it waits on what holds it.
                QTest::qWait(300);
                QVERIFY(program.running());
            }
            QCOMPARE(::kill(program.pid(), signals_.at(i)), 0);
        }
        QCOMPARE(program.finish(5000 + grace * 1000), ending);
        // The next opening finds the file as it was before the job began.
        CompanyDatabase next;
        QVERIFY(next.Init(path, true, false, false, QString()));
        next.Close();
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
        QCOMPARE(editortest::dumpOf(path), before);
    }

    // The session manager asks to save work with a window holding changes
    // and gives the program its turn: the window asks, in the program's own
    // box, with the buttons its words name (Save, Don't Save, Cancel), Save
    // and Don't Save with access keys (Alt+S, Alt+D), and each, pressed by
    // its title, or Return (Save) and Esc (Cancel) pressed in the box, does
    // what it says. The program goes on running with its file open: the
    // session's end, if it comes, is another message.
    void aRequestToSaveAsksAndEachAnswerDoesWhatItSays_data()
    {
        QTest::addColumn<editortest::Window>("window");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("pressed");
        for (editortest::Window w : sessionend::kWindows) {
            for (const char* name : {"Save", "Don't Save", "Cancel"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(editortest::factsOf(w).name),
                                                                      QLatin1String(name))))
                    << w << QString::fromLatin1(name) << QString();
        }
        for (const auto& [key, answer] : {std::pair{"Return", "Save"}, std::pair{"Esc", "Cancel"}})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 pressed").arg(
                              QLatin1String(editortest::factsOf(editortest::Window::AleEmployee).name), QLatin1String(key))))
                << editortest::Window::AleEmployee << QString::fromLatin1(answer) << QString::fromLatin1(key);
    }

    void aRequestToSaveAsksAndEachAnswerDoesWhatItSays()
    {
        using namespace sessionend;
        QFETCH(Window, window);
        QFETCH(QString, answer);
        QFETCH(QString, pressed);
        const QString path = companyFile();
        const QStringList before = editortest::dumpOf(path);
        AppDelegate w;
        QVERIFY(w.OpenDatabase(entryOf(path)));
        const QPointer<QWidget> shown = editortest::openChanged(w, window);
        QVERIFY(shown && shown->isVisible());
        // The program's own box, answered by the button of that title (its
        // access key's "&" aside), or by the key pressed in it (a box
        // without the button, or where the key does nothing, is closed,
        // which answers Cancel). The buttons' access keys, as they are.
        AppMessageBoxes programsBoxes;
        fw::setMessageBoxService(&programsBoxes);
        env->platform().modals.clear();
        QList<std::pair<QString, QKeySequence>> accessKeys;
        env->platform().answerModal([answer, pressed, &accessKeys](QWidget* box) {
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->isVisibleTo(box) && b->isEnabled())
                    accessKeys.append({QString(b->text()).remove(u'&'), b->shortcut()});
            if (!pressed.isEmpty()) {
                QTest::keyClick(box, pressed == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_Return);
                return 8;
            }
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (QString(b->text()).remove(u'&') == answer && b->isVisibleTo(box) && b->isEnabled()) {
                    b->click();
                    return -1;
                }
            return 8;
        });
        // The E-File window's Save keeps what its Create would: the check
        // lists the transmitter's errors, and Continue Anyway keeps the row.
        if (window == Window::EFile && answer == QLatin1String("Save"))
            env->platform().answerAlert(fw::AlertFirstButtonReturn + 1);
        Request request(true);
        fw::SessionEndWatch::deliverSaveWork(request);
        editortest::runDeferredDeletes();
        fw::setMessageBoxService(boxes.get());

        QCOMPARE(env->platform().modals.size(), 1);
        const fw::test::ShownWindow asked = env->platform().modals.first();
        QVERIFY2(asked.texts.contains(QStringLiteral("Save your changes?")), qPrintable(asked.texts.join('|')));
        // Don't Save keeps the typing only while the session goes on.
        QVERIFY2(asked.texts.join(u'\n').contains(
                     QStringLiteral("Don't Save leaves them unsaved in the window: if the session then ends, they "
                                    "are lost. Cancel asks the session not to end.")),
                 qPrintable(asked.texts.join('|')));
        for (const char* button : {"&Save", "&Don't Save", "Cancel"})
            QVERIFY2(asked.buttons.contains(QLatin1String(button)), qPrintable(asked.buttons.join('|')));
        // Each key on its button alone.
        for (const auto& [button, key] : {std::pair{"Save", Qt::Key_S}, std::pair{"Don't Save", Qt::Key_D}}) {
            const QKeySequence alt(Qt::ALT | key);
            QStringList on;
            for (const auto& [text, shortcut] : std::as_const(accessKeys))
                if (shortcut == alt)
                    on << text;
            QCOMPARE(on, QStringList{QString::fromUtf8(button)});
        }
        for (const char* button : {"Yes", "No", "OK"})
            QVERIFY2(!asked.buttons.contains(QLatin1String(button)), qPrintable(asked.buttons.join('|')));
        const bool cancelled = answer == QLatin1String("Cancel");
        QCOMPARE(request.turnsAsked, 1);
        QCOMPARE(request.cancelled, cancelled);
        QCOMPARE(request.released, !cancelled);
        const QStringList after = editortest::dumpOf(path);
        if (answer == QLatin1String("Save")) {
            QVERIFY2(after != before && after.join(u'\n').contains(QStringLiteral("Springfield")),
                     "the change was saved");
            // An editor's save ends it as its close question's Save does;
            // the E-File window stays, its fields now stored.
            QCOMPARE(shown && shown->isVisible(), window == Window::EFile);
        } else {
            QCOMPARE(after, before);
            QVERIFY(shown && shown->isVisible());
            const auto* city = shown->findChild<QLineEdit*>(QLatin1String(editortest::factsOf(window).city));
            QCOMPARE(city->text(), QStringLiteral("Springfield"));
        }
        QVERIFY(w.companyDatabase().IsReady());
        QCOMPARE(w.companyDatabase().GetPath(), path);
        QVERIFY(!fw::Platform::modalRunsEnded());
    }

    // Without the turn to ask (a checkpoint, a logout the session manager
    // asks of every program at once), and with nothing unsaved, the request
    // saves, closes and drops nothing: the program goes on with its file
    // open and the window keeps its typing, whether the logout then comes
    // or another program cancels it.
    void aRequestWithoutATurnToAskChangesNothing_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("turn");
        QTest::newRow("a checkpoint, a change in the window") << true << false;
        QTest::newRow("nothing unsaved, the turn offered") << false << true;
    }

    void aRequestWithoutATurnToAskChangesNothing()
    {
        using namespace sessionend;
        QFETCH(bool, typed);
        QFETCH(bool, turn);
        const QString path = companyFile();
        const QStringList before = editortest::dumpOf(path);
        AppDelegate w;
        QVERIFY(w.OpenDatabase(entryOf(path)));
        QPointer<QWidget> shown;
        if (typed) {
            shown = editortest::openChanged(w, Window::AleEmployee);
        } else {
            editortest::choose(w, fw::FormFamily::ALE, true);
            w.openEditor(false, fw::FormFamily::ALE, true);
            shown = w.recipAleInfo();
        }
        QVERIFY(shown && shown->isVisible());
        boxes->boxes.clear();
        Request request(turn);
        fw::SessionEndWatch::deliverSaveWork(request);
        editortest::runDeferredDeletes();
        QCOMPARE(boxes->boxes.size(), 0);
        // The session manager is asked for a turn only when there is
        // something to ask about.
        QCOMPARE(request.turnsAsked, typed ? 1 : 0);
        QVERIFY(!request.cancelled);
        QVERIFY(!request.released);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->findChild<QLineEdit*>(QStringLiteral("City"))->text(),
                 typed ? QStringLiteral("Springfield") : QStringLiteral("Dayton"));
        QCOMPARE(editortest::dumpOf(path), before);
        QVERIFY(w.companyDatabase().IsReady());
        QCOMPARE(w.companyDatabase().GetPath(), path);
        QVERIFY(!fw::Platform::modalRunsEnded());
    }
};

FW_TEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
