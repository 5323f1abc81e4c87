#include "app/AboutFennowick1095.h"
#include "app/BackgroundTask.h"
#include "app/CommonName.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/PrintPreview.h"
#include "app/SharedState.h"
#include "app/WelcomeDialog.h"
#include "platform/InstallSettings.h"
#include "tests/app/DialogTestHelpers.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QThread>
#include <QSemaphore>
#include <QTimer>
#include <atomic>
#include <optional>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>

using namespace fw::test;
using namespace dialogtest;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void formErrorsEndings_data();
    void formErrorsEndings();
    void formErrorsListAndHeading();

    void aboutTexts();
    void aboutCloseAndLink();
    void testFileCheckBox();

    void greetingEndings_data();
    void greetingEndings();
    void informationText();
    void informationCopyAndPrint();
    void welcomeTexts();
    void welcomeCopyAndPrint();

    void longJobReportsAndAsks();
    void longJobCancelled();
    void cancelAfterTheCommitReportsDone_data();
    void cancelAfterTheCommitReportsDone();
    void longJobDisablesTheWindowsThroughout();
    void progressStepsAsideForAQuestion_data();
    void progressStepsAsideForAQuestion();
    void progressDoesNotComeBackAfterTheLastQuestion();
    void jobStartedNowWaitedForLater_data();
    void jobStartedNowWaitedForLater();

    void windowGoneWhileShownReachesNoSlot();

    void namePromptLayouts_data();
    void namePromptLayouts();
    void namePromptLengthLimit();
    void namePromptBlanksAndTrim();
    void namePromptLongInitialText();
    void namePromptCancelAndEmptyOk();
    void namePromptReturnKey();
};

void TestDialogs::formErrorsEndings_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("selection");
    QTest::newRow("return") << "return" << 1234 << 1;
    QTest::newRow("continue") << "Continue Anyway" << 1234 << 1;
    QTest::newRow("cancel") << "Cancel" << 1000 << 0;
    QTest::newRow("title bar") << "close" << 1000 << 0;
    QTest::newRow("escape") << "escape" << 1000 << 0;
}

void TestDialogs::formErrorsEndings()
{
    QFETCH(QString, action);
    QFETCH(int, code);
    QFETCH(int, selection);
    TestEnv env;
    FormErrorDialog d;
    QCOMPARE(d.getbuttonSelection(), 0);
    d.geterrors({QStringLiteral("EIN is missing.")});
    if (action == QLatin1String("return"))
        env.platform().answerModal(pressReturn);
    else if (action == QLatin1String("close"))
        env.platform().answerModal([](QWidget* w) { w->close(); return 12345; });
    else if (action == QLatin1String("escape"))
        env.platform().answerModal([](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Escape);
            return 12345;
        });
    else
        env.platform().answerModalClick(action);
    QCOMPARE(d.run(), code);
    QCOMPARE(d.getbuttonSelection(), selection);
}

void TestDialogs::formErrorsListAndHeading()
{
    TestEnv env;
    FormErrorDialog d;
    d.geterrors({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    const QString heading = d.findChild<QLabel*>("captionchange")->text();
    env.platform().answerModalClick(QStringLiteral("Cancel"));
    d.run();
    QCOMPARE(d.findChild<QPlainTextEdit*>("ErrorView_P")->toPlainText(), QStringLiteral("first\nsecond\nthird\n"));
    QVERIFY(env.platform().modals[0].texts.contains(heading));

    FormErrorDialog importer;
    importer.geterrors({});
    importer.caption();
    QCOMPARE(importer.findChild<QLabel*>("captionchange")->text(),
             QStringLiteral("Errors were discovered with the following Employees:"));
    QVERIFY(importer.findChild<QPlainTextEdit*>("ErrorView_P")->toPlainText().isEmpty());
    QVERIFY(heading != importer.findChild<QLabel*>("captionchange")->text());
}

void TestDialogs::aboutTexts()
{
    TestEnv env;
    for (int round = 0; round < 2; ++round) { // a fresh window after release shows the same
        AboutFennowick1095 about;
        QCOMPARE(about.Version()->text(), QStringLiteral("Version 25.0.1"));
        QCOMPARE(about.DBVersion()->text(), QStringLiteral("6"));
        QVERIFY(about.Years()->text().contains(QStringLiteral("2010 - 2025")));
    }
}

void TestDialogs::aboutCloseAndLink()
{
    TestEnv env;
    AboutFennowick1095 about;
    about.show();
    button(&about, "WebLink")->click();
    QCOMPARE(env.platform().urlsOpened, QList<QUrl>{QUrl(fw::InstallSettings::current().webSite)});
    button(&about, "Close")->click();
    QVERIFY(about.isHidden());
    // Inside a modal run Close ends it with 1000.
    env.platform().answerModalClick(QStringLiteral("Close"));
    QCOMPARE(about.runModal(), 1000);
}

void TestDialogs::testFileCheckBox()
{
    TestEnv env;
    checktestfile d;
    QVERIFY(!d.checked());
    env.platform().answerModal([](QWidget* w) {
        w->findChild<QCheckBox*>("checktestfile")->click();
        return 0;
    });
    QCOMPARE(d.runModal(), 1000);
    QVERIFY(d.checked());
}

void TestDialogs::greetingEndings_data()
{
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("code");
    QTest::newRow("information return") << false << "return" << 10000;
    QTest::newRow("information continue") << false << "Continue" << 10000;
    QTest::newRow("information title bar") << false << "close" << 10000;
    QTest::newRow("welcome return") << true << "return" << 1111;
    QTest::newRow("welcome continue") << true << "Continue" << 1111;
    QTest::newRow("welcome title bar") << true << "close" << 1111;
}

void TestDialogs::greetingEndings()
{
    QFETCH(bool, welcome);
    QFETCH(QString, action);
    QFETCH(int, code);
    TestEnv env;
    std::unique_ptr<ModalWindow> w;
    if (welcome)
        w = std::make_unique<WelcomeDialog>();
    else
        w = std::make_unique<InformationDialog>();
    if (action == QLatin1String("return"))
        env.platform().answerModal(pressReturn);
    else if (action == QLatin1String("close"))
        env.platform().answerModal([](QWidget* win) { win->close(); return 12345; });
    else
        env.platform().answerModalClick(action);
    QCOMPARE(w->runModal(), code);
}

void TestDialogs::informationText()
{
    TestEnv env;
    const QString tcc = QStringLiteral("https://tax.test/e-file-providers/air/apply");
    InformationDialog d(tcc);
    QCOMPARE(d.Info_Title()->text(), QStringLiteral("Important Information"));
    QVERIFY(d.Info_Heading()->text().isEmpty());
    const QString text = d.Info_Message()->toPlainText();
    QCOMPARE(text, InformationDialog::informationText(tcc));
    QVERIFY(text.startsWith(QStringLiteral("Thank you for purchasing Fennowick 1095 for 2025!\n\nAs of date, we are "
                                           "waiting for some of the updated forms for the 2025 tax year")));
    QVERIFY(text.contains(QStringLiteral("(TCC).\n\n") + tcc + QStringLiteral("\n\n\u2022 You will also need")));
    QVERIFY(text.endsWith(QStringLiteral("you can create your AIR system account.")));
    QVERIFY(InformationDialog::defaultTccPageUrl().endsWith(QStringLiteral(
        "/e-file-providers/air/apply-for-the-affordable-care-act-application-for-transmitter-control-code-tcc")));
}

void TestDialogs::informationCopyAndPrint()
{
    TestEnv env;
    InformationDialog d;
    const QString text = d.Info_Message()->toPlainText();
    QString previewText;
    env.platform().answerAlert(1000);
    env.platform().answerModal([&previewText](QWidget* w) {
        button(w, "Copy")->click();
        button(w, "Print")->click(); // runs the preview below
        return 0;
    });
    env.platform().answerModal([&previewText](QWidget* w) {
        previewText = qobject_cast<PrintPreview*>(w)->Print_Message()->toPlainText();
        button(w, "Close")->click();
        return 0;
    });
    QCOMPARE(d.runModal(), 0); // the window stays open under the preview
    QCOMPARE(env.platform().clipboardText(), text);
    QCOMPARE(env.platform().alerts.size(), 1);
    QCOMPARE(env.platform().alerts[0].messageText, QStringLiteral("Message successfully copied."));
    QCOMPARE(env.platform().alerts[0].windowTitle, QStringLiteral("Important Information"));
    QCOMPARE(previewText, text);

    // A refused clipboard is silent: no alert is asked for.
    env.platform().setClipboardRefuses(true);
    d.Information_Copy();
    QCOMPARE(env.platform().alerts.size(), 1);
}

void TestDialogs::welcomeTexts()
{
    TestEnv env;
    WelcomeDialog d(QStringLiteral("fennowick.test"), QStringLiteral("Fennowick Test Co"));
    QCOMPARE(d.Welcome_Title()->text(), QStringLiteral("Welcome to"));
    QCOMPARE(d.Welcome_Heading()->text(), QStringLiteral("Fennowick 1095 for 2025"));
    const QString text = d.Welcome_Message()->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Thank you for purchasing Fennowick 1095 for 2025!\n\nYou can start")));
    QVERIFY(text.contains(QStringLiteral("'Contact Us' link on the fennowick.test home page.\n\nWe hope")));
    QVERIFY(text.endsWith(QStringLiteral("software and services from Fennowick Test Co.")));

    WelcomeDialog byDefault;
    QVERIFY(byDefault.Welcome_Message()->toPlainText().contains(
        QStringLiteral(" link on the ") + QUrl(fw::InstallSettings::current().webSite).host() + QStringLiteral(" home page.")));
}

void TestDialogs::welcomeCopyAndPrint()
{
    TestEnv env;
    WelcomeDialog d(QStringLiteral("fennowick.test"), QStringLiteral("Co"));
    const QString text = d.Welcome_Message()->toPlainText();
    QString previewText;
    env.platform().answerAlert(1000);
    env.platform().answerModal([&previewText](QWidget* w) {
        previewText = qobject_cast<PrintPreview*>(w)->text_Content();
        button(w, "Close")->click();
        return 0;
    });
    d.Copy_Message();
    d.Print_Button();
    // Copy puts two blank lines more between heading and text than Print.
    QCOMPARE(env.platform().clipboardText(),
             QStringLiteral("Welcome to\nFennowick 1095 for 2025\n\n\n\n") + text);
    QCOMPARE(previewText, QStringLiteral("Welcome to\nFennowick 1095 for 2025\n\n") + text);
    QCOMPARE(env.platform().modals[0].result, 1234);
}

namespace {
// A window whose field ends its editing into a slot of the window's class,
// as the Create Database and New Employer windows' names do.
class EditingWindow : public ModalWindow {
public:
    static inline int ended = 0;
    EditingWindow() : ModalWindow(1000)
    {
        field = new QLineEdit(this);
        other = new QLineEdit(this);
        other->move(0, 40);
        connect(field, &QLineEdit::editingFinished, this, &EditingWindow::editingEnded);
        field->setFocus();
    }
    void editingEnded() { ++ended; }
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
};
} // namespace

// A window that goes while shown, its field focused (its parent closing, or
// one on the stack), loses the focus after its own class has gone: the
// field's end of editing reaches no slot of it then (a debug build stops
// at such a call).
void TestDialogs::windowGoneWhileShownReachesNoSlot()
{
    TestEnv env;
    EditingWindow::ended = 0;
    {
        EditingWindow w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.field);
        // While the window stands, leaving the field edited ends its editing.
        w.field->setText(QStringLiteral("Acme"));
        w.other->setFocus();
        QCOMPARE(EditingWindow::ended, 1);
        w.field->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.field);
        w.field->setText(QStringLiteral("Acme Payroll"));
    }
    QCOMPARE(EditingWindow::ended, 1);
}

void TestDialogs::namePromptLayouts_data()
{
    QTest::addColumn<int>("len");
    QTest::addColumn<QRect>("label");
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QSize>("size");
    QTest::newRow("30") << 30 << QRect(28, 56, 40, 17) << QRect(74, 54, 250, 22) << QSize(350, 100);
    QTest::newRow("60") << 60 << QRect(25, 57, 72, 17) << QRect(107, 52, 483, 22) << QSize(610, 120);
    QTest::newRow("8") << 8 << QRect(40, 57, 112, 17) << QRect(158, 52, 74, 22) << QSize(350, 100);
}

void TestDialogs::namePromptLayouts()
{
    QFETCH(int, len);
    QFETCH(QRect, label);
    QFETCH(QRect, field);
    QFETCH(QSize, size);
    TestEnv env;
    CommonName d;
    d.loadTitle(QStringLiteral("Rename Database"));
    d.setlabelName(QStringLiteral("Name:"));
    d.setLength_Txt(len);
    env.platform().answerModalClick(QStringLiteral("Cancel"));
    QCOMPARE(d.run(), 1234);
    QCOMPARE(d.size(), size);
    QCOMPARE(fromBottom(d.Label_display()), label);
    QCOMPARE(fromBottom(d.Name_textChange()), field);
    if (len == 60) {
        QCOMPARE(fromBottom(d.Cancel_Button()), QRect(234, 7, 82, 32));
        QCOMPARE(fromBottom(d.Ok_Button()), QRect(317, 7, 82, 32));
    }
    QCOMPARE(env.platform().modals[0].title, QStringLiteral("Rename Database"));
    QVERIFY(env.platform().modals[0].texts.contains(QStringLiteral("Name:")));
}

void TestDialogs::namePromptLengthLimit()
{
    TestEnv env;
    const QString sixty(60, QLatin1Char('n'));
    CommonName d;
    d.setLength_Txt(60);
    d.setName(sixty.left(59));
    env.platform().answerModal([&sixty](QWidget* w) {
        auto* f = w->findChild<QLineEdit*>("Name_textChange");
        f->end(false);
        QTest::keyClick(f, Qt::Key_N);
        if (f->text() != sixty)
            return -1;
        QTest::keyClick(f, Qt::Key_X); // one more than the maximum
        if (f->text() != sixty)
            return -2;
        // A paste longer than the maximum puts back the text from before it.
        f->selectAll();
        f->insert(QString(61, QLatin1Char('p')));
        if (f->text() != sixty)
            return -3;
        button(w, "Ok_Button")->click();
        return 0;
    });
    QCOMPARE(d.run(), 1000);
    QCOMPARE(d.entered(), sixty);
}

void TestDialogs::namePromptBlanksAndTrim()
{
    TestEnv env;
    CommonName d;
    d.setLength_Txt(30);
    env.platform().answerModal([](QWidget* w) {
        auto* f = w->findChild<QLineEdit*>("Name_textChange");
        auto* ok = button(w, "Ok_Button");
        if (!ok->isEnabled()) // enabled before any change, even when empty
            return -1;
        QTest::keyClicks(f, QStringLiteral("   "));
        if (ok->isEnabled())
            return -2;
        QTest::keyClicks(f, QStringLiteral("Acme  "));
        if (!ok->isEnabled())
            return -3;
        ok->click();
        return 0;
    });
    QCOMPARE(d.run(), 1000);
    QCOMPARE(d.entered(), QStringLiteral("Acme"));
    QVERIFY(d.Name_textChange()->text().isEmpty());
    QVERIFY(!d.setNameCalled());
}

void TestDialogs::namePromptLongInitialText()
{
    TestEnv env;
    const QString sixtyOne = QString(60, QLatin1Char('a')) + QLatin1Char('b');
    CommonName d;
    d.setLength_Txt(60);
    d.setName(sixtyOne);
    env.platform().answerModal([&sixtyOne](QWidget* w) {
        if (w->findChild<QLineEdit*>("Name_textChange")->text() != sixtyOne)
            return -1;
        button(w, "Ok_Button")->click();
        return 0;
    });
    QCOMPARE(d.run(), 1000);
    QCOMPARE(d.entered(), sixtyOne.left(60));
}

void TestDialogs::namePromptCancelAndEmptyOk()
{
    TestEnv env;
    CommonName d;
    d.setLength_Txt(60);
    d.setName(QStringLiteral("Old Name"));
    env.platform().answerModalClick(QStringLiteral("OK"));
    QCOMPARE(d.run(), 1000);
    QCOMPARE(d.entered(), QStringLiteral("Old Name"));
    // Run again and cancelled: the name accepted before is no answer.
    d.setName(QStringLiteral("Old Name"));
    env.platform().answerModalClick(QStringLiteral("Cancel"));
    QCOMPARE(d.run(), 1234);
    QCOMPARE(d.entered(), QString());

    CommonName closed;
    closed.setLength_Txt(60);
    env.platform().answerModal([](QWidget* w) { w->close(); return 12345; });
    QCOMPARE(closed.run(), 1234);

    CommonName empty;
    empty.setLength_Txt(60);
    env.platform().answerModalClick(QStringLiteral("OK"));
    QCOMPARE(empty.run(), 1000);
    QCOMPARE(empty.entered(), QString());
}

void TestDialogs::namePromptReturnKey()
{
    TestEnv env;
    CommonName d;
    d.setLength_Txt(30);
    env.platform().answerModal([](QWidget* w) {
        auto* f = w->findChild<QLineEdit*>("Name_textChange");
        QTest::keyClicks(f, QStringLiteral("  "));
        QTest::keyClick(f, Qt::Key_Return); // OK is not available for blanks
        QTest::keyClicks(f, QStringLiteral("Acme Payroll  "));
        QTest::keyClick(f, Qt::Key_Return);
        return 12345;
    });
    QCOMPARE(d.run(), 1000);
    QCOMPARE(d.entered(), QStringLiteral("Acme Payroll"));
}

// A job on its worker thread asks a question on the window's thread and
// sees its answer; its progress reaches the window's side.
void TestDialogs::longJobReportsAndAsks()
{
    TestEnv env;
    fw::JobProgress progress;
    QThread* jobThread = nullptr;
    QThread* askedOn = nullptr;
    int answer = 0;
    const bool finished = fw::runJob(QStringLiteral("Printing"), progress, [&] {
        jobThread = QThread::currentThread();
        progress.setTotal(50);
        for (int i = 0; i < 50; ++i)
            progress.advance();
        answer = progress.ask([&] {
            askedOn = QThread::currentThread();
            return 7;
        });
    });
    QVERIFY(finished);
    QCOMPARE(answer, 7);
    QVERIFY(jobThread != qApp->thread());
    QCOMPARE(askedOn, qApp->thread());
    QCOMPARE(progress.done(), qint64(50));
    QVERIFY(!QApplication::overrideCursor());
}

// Cancel reaches the job between its steps and the run answers false only
// after the job has ended.
void TestDialogs::longJobCancelled()
{
    TestEnv env;
    fw::JobProgress progress;
    progress.cancelWhenDoneReaches(3);
    int steps = 0;
    bool undone = false;
    const bool finished = fw::runJob(QStringLiteral("Printing"), progress, [&] {
        progress.setTotal(100);
        for (; steps < 100 && !progress.cancelled(); ++steps)
            progress.advance();
        undone = progress.cancelled();
    });
    QVERIFY(!finished);
    QVERIFY(undone);
    QCOMPARE(steps, 3);
}

// A Cancel that comes once the job has kept its work (or too late for the
// job to see it before it commits) reports the job done; the job does not
// see it as a reason to undo.
void TestDialogs::cancelAfterTheCommitReportsDone_data()
{
    QTest::addColumn<int>("cancelAt"); // 0 before the last check, 1 between check and commit, 2 after
    QTest::addColumn<bool>("done");
    QTest::newRow("before the last check") << 0 << false;
    QTest::newRow("between the last check and the commit") << 1 << true;
    QTest::newRow("after the commit") << 2 << true;
}

void TestDialogs::cancelAfterTheCommitReportsDone()
{
    QFETCH(int, cancelAt);
    QFETCH(bool, done);
    TestEnv env;
    fw::JobProgress progress;
    bool kept = false, undoneAfterCommit = false;
    const bool finished = fw::runJob(QStringLiteral("Converting"), progress, [&] {
        if (cancelAt == 0)
            progress.cancel();
        if (progress.cancelled())
            return;
        if (cancelAt == 1)
            progress.cancel();
        kept = true;
        progress.setCommitted();
        if (cancelAt == 2)
            progress.cancel();
        undoneAfterCommit = cancelAt == 2 && progress.cancelled();
    });
    QCOMPARE(finished, done);
    QCOMPARE(kept, done);
    QCOMPARE(progress.stopped(), !done);
    QVERIFY(!undoneAfterCommit);
}

// The windows are disabled from the job's first moment to its end, across
// its questions and the moments after them, while a question's own window
// takes clicks; each window is as it was afterwards.
void TestDialogs::longJobDisablesTheWindowsThroughout()
{
    TestEnv env;
    QWidget main, other, off;
    off.setEnabled(false);
    for (QWidget* w : {&main, &other, &off})
        w->show();
    std::atomic<bool> running{false}, liveWhileRunning{false};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (running && (main.isEnabled() || other.isEnabled()))
            liveWhileRunning = true;
    });
    watch.start(5);
    fw::JobProgress progress;
    bool disabledAtOnce = false, questionTakesClicks = false;
    QVERIFY(fw::runJob(QStringLiteral("Importing"), progress, [&] {
        running = true;
        disabledAtOnce = progress.ask([&] { return main.isEnabled() || other.isEnabled() ? 0 : 1; }) == 1;
        progress.ask([&] {
            QDialog question(&main);
            question.show();
            questionTakesClicks = question.isEnabled();
            return 0;
        });
        QThread::msleep(600); // past the moments the progress window shows and comes back
        running = false;
    }, &main));
    QVERIFY(disabledAtOnce);
    QVERIFY(questionTakesClicks);
    QVERIFY(!liveWhileRunning);
    QVERIFY(main.isEnabled());
    QVERIFY(other.isEnabled());
    QVERIFY(!off.isEnabled());
}

// A question of a running job comes in front of its progress window, which
// is modal and on top: the window is hidden while the question is open and
// back once the job goes on.
void TestDialogs::progressStepsAsideForAQuestion_data()
{
    QTest::addColumn<bool>("askAtOnce");
    QTest::newRow("once shown") << false;
    QTest::newRow("at once") << true;
}

void TestDialogs::progressStepsAsideForAQuestion()
{
    TestEnv env;
    auto progressWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("JobProgress"))
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    // Sampled on the window's thread while the job runs.
    std::atomic<bool> shown{false};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QWidget* w = progressWindow();
        shown = w && w->isVisible();
    });
    watch.start(10);
    auto waitUntilShown = [&] {
        QDeadlineTimer deadline(10000);
        while (!shown && !deadline.hasExpired())
            QThread::msleep(5);
        return shown.load();
    };

    QFETCH(bool, askAtOnce);
    fw::JobProgress progress;
    bool firstShown = false, hiddenWhileAsked = false, backAfter = false;
    QVERIFY(fw::runJob(QStringLiteral("Importing"), progress, [&] {
        progress.setTotal(10);
        progress.advance();
        // Asked before the progress window has come up, or once it shows.
        firstShown = askAtOnce || waitUntilShown();
        progress.ask([&] {
            // As a question's window does: its own event loop, past the
            // times a progress dialog would show itself (four seconds from
            // its making), while the job's progress moves on.
            progress.advance();
            QTest::qWait(askAtOnce ? 4500 : 800);
            const QWidget* w = progressWindow();
            hiddenWhileAsked = w && !w->isVisible();
            return 0;
        });
        shown = false;
        backAfter = waitUntilShown();
    }));
    QVERIFY(firstShown);
    QVERIFY(hiddenWhileAsked);
    QVERIFY(backAfter);
}

// A job that ends on a question (the closing message) does not bring its
// progress window back for the moment before the run ends.
void TestDialogs::progressDoesNotComeBackAfterTheLastQuestion()
{
    TestEnv env;
    struct ShowCounter : QObject {
        int shown = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            shown += e->type() == QEvent::Show ? 1 : 0;
            return false;
        }
    } counter;
    fw::JobProgress progress;
    bool found = false;
    QVERIFY(fw::runJob(QStringLiteral("Importing"), progress, [&] {
        progress.setTotal(10);
        progress.advance();
        QThread::msleep(800); // the progress window comes up
        progress.ask([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("JobProgress")) {
                    found = true;
                    w->installEventFilter(&counter);
                }
            return 0;
        });
    }));
    QVERIFY(found);
    QCOMPARE(counter.shown, 0);
}

// A job started before a command asks something runs meanwhile with the
// windows as they were; waiting for it is runJob's window side from then on
// (nothing when it has ended by then), and one never waited for is
// cancelled and has ended once it is gone.
void TestDialogs::jobStartedNowWaitedForLater_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ended by then") << "ended";
    QTest::newRow("still running") << "running";
    QTest::newRow("cancelled while waited for") << "cancelled";
    QTest::newRow("never waited for") << "dropped";
}

void TestDialogs::jobStartedNowWaitedForLater()
{
    QFETCH(QString, how);
    TestEnv env;
    QWidget main;
    main.show();
    fw::JobProgress progress;
    if (how == QLatin1String("cancelled"))
        progress.cancelWhenDoneReaches(1);
    QSemaphore go;
    std::atomic<bool> ended{false}, sawCancel{false};
    QThread* ranOn = nullptr;
    bool enabledMeanwhile = false, disabledWhileWaited = false;
    std::optional<fw::JobOutcome> outcome;
    {
        fw::BackgroundJob job(progress, fw::JobFile::none(), [&](fw::JobContext& context) {
            ranOn = QThread::currentThread();
            go.acquire();
            // Steps until cancelled, for the rows that cancel.
            for (int step = 0; step < 100000 && !context.cancelled(); ++step) {
                if (how != QLatin1String("cancelled") && how != QLatin1String("dropped"))
                    break;
                context.progress().advance();
                QThread::msleep(1);
            }
            sawCancel = context.cancelled();
            ended = true;
        });
        // The window still takes clicks while the job runs and the command asks.
        enabledMeanwhile = main.isEnabled();
        if (how == QLatin1String("ended")) {
            go.release();
            QDeadlineTimer deadline(10000);
            while (!ended && !deadline.hasExpired())
                QThread::msleep(1);
            QVERIFY(ended);
        } else if (how != QLatin1String("dropped")) {
            // Let the job go on once its waiting has begun.
            QTimer::singleShot(0, &main, [&] {
                disabledWhileWaited = !main.isEnabled();
                go.release();
            });
        } else {
            go.release();
        }
        if (how != QLatin1String("dropped"))
            outcome = job.finish(QStringLiteral("Checking"), &main);
    }
    QVERIFY(ended);
    QVERIFY(ranOn && ranOn != qApp->thread());
    QVERIFY(enabledMeanwhile);
    QVERIFY(main.isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    if (how == QLatin1String("dropped")) {
        QVERIFY(sawCancel);
        return;
    }
    QVERIFY(outcome);
    QCOMPARE(disabledWhileWaited, how != QLatin1String("ended"));
    QCOMPARE(outcome->state == fw::JobOutcome::State::Cancelled, how == QLatin1String("cancelled"));
    QCOMPARE(sawCancel.load(), how == QLatin1String("cancelled"));
}

FW_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
