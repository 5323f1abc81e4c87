#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/Preferences.h"
#include "app/StartupGlobals.h"
#include "app/SharedState.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/NewYearCopy.h"
#include "editors/forms/FormRules.h"
#include "efile/AirFiles.h"
#include "efile/AirText.h"
#include "efile/ERecord.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileJobs.h"
#include "efile/ui/EFileWindows.h"
#include "platform/Clock.h"
#include "platform/DisplayText.h"
#include "platform/InstallSettings.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/StateTyping.h"
#include "tests/app/CountingSession.h"
#include "tests/app/RecordingBoxes.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include "app/FormErrorDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QCheckBox>
#include <QScreen>
#include <QScopeGuard>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstring>

using fw::test::TestEnv;
using airtest::Doc;

namespace {
// What a list window of the run shows: the check's problems then its notes,
// or an error list's text.
QString listedText(QWidget* window)
{
    if (auto* check = qobject_cast<EFileCheckList*>(window))
        return check->shownText(QStringLiteral("ErrorView")) + QLatin1Char('\n') + check->shownText(QStringLiteral("NoteView"));
    QStringList texts;
    for (auto* view : window->findChildren<QPlainTextEdit*>())
        texts << view->toPlainText();
    return texts.join(QLatin1Char('\n'));
}
} // namespace

class TestEFileFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<fw::test::RecordingBoxes> m_boxes;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The main window's session, whose lists' choice the window reads.
    std::unique_ptr<fw::test::CountingSession> m_main;
    airtest::World m_world;

    // The connection the main window would hold the file in, whose opening
    // the window is handed.
    std::unique_ptr<CompanyDatabase> m_file;
    CompanyDatabase& db() { return *m_file; }

    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

    // A transmitter row every check accepts.
    void storeGoodTransmitter(std::function<void(E_FileInfo&)> change = {})
    {
        E_FileInfo t = airtest::transmitter();
        t.setPhone(QStringLiteral("217-555-1234"));
        t.setRecipitId(QString());
        if (change)
            change(t);
        db().updateEFileInfo(t);
    }

    void select(fw::efile::Family family, QList<int> keys)
    {
        const bool gen = family == fw::efile::Family::GEN;
        m_main->employers = {gen ? m_world.genKey : m_world.aleKey};
        m_main->family = family;
        m_main->employees = keys;
    }

    // Answers the check list that names a note (line 20 differs from a
    // file of some of the employees) by filing anyway.
    void fileDespiteNotes()
    {
        m_env->platform().answerModal([](QWidget* list) {
            list->findChild<QPushButton*>(QStringLiteral("ContinueAnyway"))->click();
            return 0;
        });
    }

    // Answers the question which earlier e-file the receipt ID is of by
    // naming the one of that submission; shown holds the question.
    void answerEarlierEFile(int submission, QString* shown = nullptr)
    {
        m_env->platform().answerModal([submission, shown](QWidget* window) {
            auto* choice = qobject_cast<EarlierEFileChoice*>(window);
            if (!choice)
                qFatal("the run asked no question of the earlier e-file");
            if (shown)
                *shown = choice->findChild<QLabel*>(QStringLiteral("question"))->text();
            auto* list = choice->findChild<QListWidget*>(QStringLiteral("EFiles"));
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->text().startsWith(QStringLiteral("Submission %1;").arg(submission)))
                    list->setCurrentRow(row);
            choice->findChild<QPushButton*>(QStringLiteral("NameEFile"))->click();
            return 0;
        });
    }

    // The world's forms were carried by an earlier e-file and only one is
    // marked CORRECTED: a correction run of several is asked about (Yes,
    // the recording boxes' answer) before it files the others again. Takes
    // that question out of the boxes shown.
    void takeCorrectionQuestion()
    {
        const auto asked = std::find_if(m_boxes->boxes.begin(), m_boxes->boxes.end(), [](const auto& b) {
            return b.caption == QLatin1String("Create the correction e-file?");
        });
        QVERIFY(asked != m_boxes->boxes.end());
        QVERIFY(asked->details.contains(QStringLiteral("not marked CORRECTED")));
        m_boxes->boxes.erase(asked);
    }

    // The real message boxes in place of the recording ones while it
    // lives, answered as the user would (through the scripted platform).
    struct RealBoxes {
        AppMessageBoxes boxes;
        explicit RealBoxes(std::unique_ptr<fw::test::RecordingBoxes>& recording)
        {
            recording.reset();
            fw::setMessageBoxService(&boxes);
        }
        ~RealBoxes() { fw::setMessageBoxService(nullptr); }
        RealBoxes(const RealBoxes&) = delete;
        RealBoxes& operator=(const RealBoxes&) = delete;
    };

    // Queues the answer to a Yes/No question of the run ("Yes", "No" or
    // "Esc") and, for Yes, what the run shows after it: then's windows (the
    // check's list), the two Save panels and the closing box. True for Yes.
    bool answerQuestion(const QString& answer, const std::function<void()>& then = {})
    {
        if (answer == QLatin1String("Esc"))
            m_env->platform().answerModal([](QWidget* box) {
                QTest::keyClick(box, Qt::Key_Escape);
                return -1;
            });
        else
            m_env->platform().answerModalClick(answer);
        if (answer != QLatin1String("Yes"))
            return false;
        if (then)
            then();
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerModalClick(QStringLiteral("OK"));
        return true;
    }

    QStringList boxCaptions() const
    {
        QStringList out;
        for (const auto& b : m_boxes->boxes)
            out << b.caption;
        return out;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_boxes = std::make_unique<fw::test::RecordingBoxes>();
        m_dir = std::make_unique<QTemporaryDir>();
        airtest::makeWorld(m_world, m_dir->filePath(QStringLiteral("Window 2025.db")));
        m_file = std::move(m_world.db);
        m_main = std::make_unique<fw::test::CountingSession>(db());
        storeGoodTransmitter();
        fw::Clock::setFixed(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6, 789), Qt::UTC));
    }
    void cleanup()
    {
        fw::Clock::setFixed(QDateTime());
        resetStartupGlobals(); // the data folder and application database a test made
        m_main.reset();
        m_file.reset();
        m_boxes.reset();
        m_env.reset();
        m_dir.reset();
    }

    // The question which earlier e-file a receipt is of names one only from
    // a row the user selected: the list's first row, made current as the
    // list takes focus, is not named by Return.
    void earlierEFileIsNamedOnlyFromAChosenRow()
    {
        QList<fw::KeptEFile> kept(2);
        kept[0].key = 7;
        kept[0].submission = 1;
        kept[1].key = 9;
        kept[1].submission = 2;
        EarlierEFileChoice choice(QStringLiteral("Which e-file?"), kept);
        choice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&choice));
        auto* list = choice.findChild<QListWidget*>(QStringLiteral("EFiles"));
        auto* name = choice.findChild<QPushButton*>(QStringLiteral("NameEFile"));
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(choice.chosen(), -1);
        QVERIFY(!name->isEnabled());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(choice.chosen(), 9);
    }

    // Each row of the question tells the e-file's submission, the day it
    // was made, its kind and the receipt ID kept with it.
    void earlierEFileRowsTellReceiptDateAndKind()
    {
        QList<fw::KeptEFile> kept(3);
        kept[0].key = 1;
        kept[0].submission = 1;
        kept[0].kind = fw::Filing::RealRun;
        kept[0].made = QDateTime(QDate(2026, 2, 3), QTime(14, 5), Qt::UTC);
        kept[0].receipt = QStringLiteral("1094C-26-00012345");
        kept[1].key = 2;
        kept[1].submission = 2;
        kept[1].kind = fw::Filing::TestRun;
        kept[1].made = QDateTime(QDate(2026, 2, 4), QTime(9, 0), Qt::UTC);
        kept[1].run = fw::KeptEFile::Run::Correction;
        kept[2].key = 3;
        kept[2].submission = 3;
        EarlierEFileChoice choice(QStringLiteral("Which e-file?"), kept);
        auto* list = choice.findChild<QListWidget*>(QStringLiteral("EFiles"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("Submission 1; made 2026-02-03; filed, not a test; receipt ID 1094C-26-00012345"));
        QCOMPARE(list->item(1)->text(),
                 QStringLiteral("Submission 2; made 2026-02-04; a test; a correction; no receipt ID kept"));
        QVERIFY2(list->item(2)->text().startsWith(QStringLiteral("Submission 3; date not kept; may have been a test")),
                 qPrintable(list->item(2)->text()));
    }

    // Opened while another program holds the company file, the window says
    // it cannot read the transmitter and offers to try again, instead of
    // showing empty fields (which every check would then call invalid).
    // Try Again once the lock is gone shows the stored data; Cancel shows
    // no window.
    void lockedFileIsToldNotShownEmpty_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("try again after the lock is gone") << true;
        QTest::newRow("cancel") << false;
    }

    void lockedFileIsToldNotShownEmpty()
    {
        QFETCH(bool, tryAgain);
        const QString path = db().filePath();
        db().db().setBusyTimeout(50);
        fw::test::OtherProgram other(path, "exclusive");
        QVERIFY(other.holds());

        struct Answering : fw::test::RecordingBoxes {
            std::function<int()> answer;
            int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image,
                               const QString& yes, const QString& no, bool defaultNo, bool link) override
            {
                RecordingBoxes::fwMessageBox_2(c, d, style, t, image, yes, no, defaultNo, link);
                return answer();
            }
        } boxes;
        boxes.answer = [&] {
            if (!tryAgain)
                return 8;
            other.release();
            return 2;
        };
        EFileFrameController w(m_main->session);
        fw::setMessageBoxService(m_boxes.get());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).caption, QStringLiteral("The E-File information could not be read."));
        QVERIFY2(boxes.boxes.at(0).details.contains(QStringLiteral("in use by another program")),
                 qPrintable(boxes.boxes.at(0).details));
        QCOMPARE(w.loaded(), tryAgain);
        if (tryAgain) {
            QCOMPARE(child<QLineEdit>(&w, "TCC")->text(), airtest::transmitter().getTCC());
            QCOMPARE(child<QLineEdit>(&w, "TName")->text(), airtest::transmitter().getName());
            QVERIFY(w.Validate());
        }
    }

    // A value of any length (a crafted file's 300-million-character name)
    // is shown cut in the check list, saying how much is not shown, and the
    // window lays it out at once instead of crashing; the lines around it
    // are whole.
    void checkListShowsValuesCut()
    {
        // Made in one allocation, its run of n's by doubling copies: filled
        // one character at a time and copied once more, the value alone took
        // minutes on a busy machine. Not advised for huge pages: a busy
        // machine's kernel may compact memory for each first touch then.
        const QString head = QStringLiteral("Employee \"Smith");
        const QString tail = QStringLiteral("\": the last name is longer than the form takes.");
        constexpr qsizetype kRun = 300'000'000;
        QString problem(head.size() + kRun + tail.size(), Qt::Uninitialized);
        QChar* run = std::copy(head.cbegin(), head.cend(), problem.data());
        run[0] = QLatin1Char('n');
        for (qsizetype done = 1; done < kRun; done *= 2)
            std::memcpy(run + done, run, size_t(std::min(done, kRun - done)) * sizeof(QChar));
        std::copy(tail.cbegin(), tail.cend(), run + kRun);
        const qsizetype length = problem.size();
        EFileCheckList list(EFileCheckList::Blocked, true);
        list.setLists({problem, QStringLiteral("Adams, Ann: the ZIP code is missing.")},
                      {QStringLiteral("Brown, Bea: the\nnote of two lines.")});
        problem.clear();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QString shown = list.shownText(QStringLiteral("ErrorView"));
        QVERIFY(shown.size() < 2 * fw::kShownLineChars);
        QVERIFY(shown.startsWith(QStringLiteral("Employee \"Smithnnn")));
        QVERIFY2(shown.contains(QStringLiteral("… (%1 more characters not shown)\nAdams, Ann: the ZIP code is missing.")
                                    .arg(length - fw::kShownLineChars)),
                 qPrintable(shown.right(200)));
        // A line break inside an entry stays inside its line, marked.
        QCOMPARE(list.shownText(QStringLiteral("NoteView")),
                 QStringLiteral("Brown, Bea: the\u00b6note of two lines."));
    }

    // A stored street of two lines: the check's note names the person on the
    // one line that shows both texts, the break marked.
    void findingWithALineBreakIsOneLine()
    {
        RecipientALEInfo r = db().getALERecipientInfo(m_world.aleEmployees.first());
        r.setStreet(QStringLiteral("12 Oak\nSt"));
        QVERIFY(db().updateALERecipientInfo(r));
        fw::efile::MessageJob job{&db(), m_world.aleKey, {m_world.aleEmployees.first()}, false, QString()};
        const fw::efile::AirPlan plan = fw::efile::planMessageFile(fw::efile::Family::ALE, job);
        EFileCheckList list(EFileCheckList::CanGoOn, true);
        list.setFindings(plan.blocking, plan.problems, plan.notes);
        const QStringList lines = list.shownText(QStringLiteral("NoteView")).split(QLatin1Char('\n'));
        const QStringList street = lines.filter(QStringLiteral("12 Oak"));
        QCOMPARE(street.size(), 1);
        QVERIFY2(street.first().startsWith(QStringLiteral("Employee Aaron Baker"))
                     && street.first().contains(QStringLiteral("\"12 Oak\u00b6St\" is filed as \"12 Oak St\"")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The check's bounded lists: the heading counts the people and their
    // problems, every person is named, the details capped.
    void checkListCountsPeopleAndProblems()
    {
        fw::efile::Findings problems;
        problems.setPeople(QStringLiteral("employee"), QStringLiteral("employees"));
        for (int i = 0; i < 30; ++i)
            problems.addRecord(QStringLiteral("Employee Ann Lee (SSN ending %1)").arg(4000 + i),
                               {QStringLiteral("the SSN of the employee is not 9 digits."),
                                QStringLiteral("the city \"Area 51\" holds \"51\".")});
        EFileCheckList list(EFileCheckList::CanGoOn, true);
        list.setFindings({}, problems, fw::efile::Findings(QStringLiteral("notes"), false));
        QVERIFY2(list.findChild<QLabel*>(QStringLiteral("ErrorViewHeading"))
                     ->text()
                     .startsWith(QStringLiteral("Problems (30 employees, 60 problems): the employees named")),
                 qPrintable(list.findChild<QLabel*>(QStringLiteral("ErrorViewHeading"))->text()));
        const QString shown = list.shownText(QStringLiteral("ErrorView"));
        for (int i = 0; i < 30; ++i)
            QVERIFY(shown.contains(QStringLiteral("(SSN ending %1)").arg(4000 + i)));
        QVERIFY(shown.endsWith(QStringLiteral("and 10 more employees: the city \"Area 51\" holds \"51\".")));
    }

    // A finding reads whole at once where the screen has room: the window
    // is as wide as its longest line, not cut at its first width.
    void checkListIsAsWideAsItsLines()
    {
        EFileCheckList list(EFileCheckList::Blocked, true);
        auto* view = list.findChild<QListView*>(QStringLiteral("ErrorView"));
        QVERIFY(view);
        // A finding longer than the window's first width, which the screen
        // has room for.
        QString longest = QStringLiteral("Employee Ann Lee (SSN ending 7891): the ZIP code \"1234\" has 4 digits");
        while (view->fontMetrics().horizontalAdvance(longest) < list.width())
            longest += QStringLiteral(" x");
        const int needed = view->fontMetrics().horizontalAdvance(longest);
        QVERIFY2(needed + 80 < list.screen()->availableGeometry().width() * 9 / 10, "the line fits the test's screen");
        list.setLists({longest, QStringLiteral("Adams, Ann: the ZIP code is missing.")}, {});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(view->viewport()->width() >= needed,
                 qPrintable(QStringLiteral("%1 px shown of %2").arg(view->viewport()->width()).arg(needed)));
    }

    // A finding longer than the screen is wide wraps in the list, on rows
    // of its own, instead of running on behind a sideways scroll bar; the
    // list copies it whole, and a window made narrower wraps it again.
    void checkListWrapsLongLines()
    {
        EFileCheckList list(EFileCheckList::Blocked, true);
        auto* view = list.findChild<QListView*>(QStringLiteral("ErrorView"));
        QVERIFY(view);
        QString longest = QStringLiteral("Employee Ann Lee (SSN ending 7891): the street");
        const int screen = list.screen()->availableGeometry().width();
        while (view->fontMetrics().horizontalAdvance(longest) < 2 * screen)
            longest += QStringLiteral(" and more words");
        longest += QStringLiteral(" end.");
        list.setLists({longest, QStringLiteral("Adams, Ann: the ZIP code is missing.")}, {});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // The rows a line takes, -1 when it is wider than the list.
        const auto rowsOf = [view](int row) {
            const QRect r = view->visualRect(view->model()->index(row, 0));
            return r.width() <= view->viewport()->width() ? r.height() / view->fontMetrics().lineSpacing() : -1;
        };
        const int wide = rowsOf(0);
        QVERIFY2(wide >= 2, qPrintable(QString::number(wide)));
        QCOMPARE(rowsOf(1), 1);
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        list.resize(list.width() / 2, list.height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QVERIFY2(rowsOf(0) > wide, qPrintable(QStringLiteral("%1 rows, %2 before").arg(rowsOf(0)).arg(wide)));
        QCOMPARE(rowsOf(1), 1);
        view->setFocus();
        view->selectAll();
        QTest::keySequence(view, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 longest + QStringLiteral("\nAdams, Ann: the ZIP code is missing.\n"));
    }

    void stateBoxFindsByCode()
    {
        EFileFrameController w(m_main->session);
        QCOMPARE(fw::test::typedStates(w.findChild<QComboBox*>(QStringLiteral("TState"))), fw::test::allTexas());
    }

    // A test database files tests only; any other shows the stored choice.
    void testBoxFollowsTheDatabase_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("testDatabase");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("stored test") << true << false << true << true;
        QTest::newRow("stored production") << false << false << false << true;
        QTest::newRow("test database, stored production") << false << true << true << false;
        QTest::newRow("test database, stored test") << true << true << true << false;
    }
    void testBoxFollowsTheDatabase()
    {
        QFETCH(bool, stored);
        QFETCH(bool, testDatabase);
        QFETCH(bool, ticked);
        QFETCH(bool, enabled);
        storeGoodTransmitter([&](E_FileInfo& t) { t.setTest(stored); });
        QVERIFY(db().opening().setTestFile(testDatabase));
        EFileFrameController w(m_main->session);
        QCOMPARE(child<QCheckBox>(&w, "Test")->isChecked(), ticked);
        QCOMPARE(child<QCheckBox>(&w, "Test")->isEnabled(), enabled);
    }

    // The window fits the screen with Create E-File and Cancel in sight, at
    // the desktop's font size and a larger one, and still when the font
    // grows while it is open (View > Increase Font Size).
    void windowAndButtonsStayOnScreen_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("desktop's size") << 0;
        QTest::newRow("four points larger") << 4;
    }
    void windowAndButtonsStayOnScreen()
    {
        QFETCH(int, step);
        const QFont desktop = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        auto grow = [&](int points) {
            QFont f = desktop;
            f.setPointSizeF(desktop.pointSizeF() + points);
            QApplication::setFont(f);
            QCoreApplication::sendPostedEvents();
        };
        grow(step);
        EFileFrameController w(m_main->session);
        w.show();
        auto offScreen = [&w] {
            const QRect screen = w.screen()->availableGeometry();
            QStringList off;
            if (!screen.contains(w.geometry()))
                off << QStringLiteral("the window");
            for (const char* name : {"Create_btn", "Cancel_btn"}) {
                const QPushButton* b = child<QPushButton>(&w, name);
                if (!b->isVisible() || !screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    off << QLatin1String(name);
            }
            return off.join(QStringLiteral(", "));
        };
        QVERIFY2(offScreen().isEmpty(), qPrintable(offScreen()));
        grow(step + 4);
        QVERIFY2(offScreen().isEmpty(), qPrintable(offScreen()));
    }

    void typingLimits()
    {
        EFileFrameController w(m_main->session);
        QLineEdit* tcc = child<QLineEdit>(&w, "TCC");
        tcc->clear();
        QTest::keyClicks(tcc, QStringLiteral("BB12CD"));
        QCOMPARE(tcc->text(), QStringLiteral("BB12C"));
        QLineEdit* name = child<QLineEdit>(&w, "TName");
        name->clear();
        // The boxes take what the manifest carries: a name of 75, a city of 22.
        name->insert(QString(76, QLatin1Char('x'))); // a paste of 76 characters
        QCOMPARE(name->text(), QString());
        name->insert(QString(75, QLatin1Char('x')));
        QCOMPARE(name->text().size(), 75);
        QLineEdit* receipt = child<QLineEdit>(&w, "Recipt");
        receipt->insert(QString(200, QLatin1Char('1')));
        QCOMPARE(receipt->text().size(), 200);

        // A longer text that came from the file can be shortened key by key
        // and is cut when the user leaves the field.
        QLineEdit* city = child<QLineEdit>(&w, "TCity");
        city->setText(QString(45, QLatin1Char('c')));
        QTest::keyClick(city, Qt::Key_Backspace);
        QCOMPARE(city->text().size(), 44);
        QTest::keyClick(city, Qt::Key_Return);
        QCOMPARE(city->text(), QString(22, QLatin1Char('c')));
    }

    void storedState_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("listed");
        QTest::newRow("exact") << "Ohio-OH" << "Ohio-OH" << true;
        QTest::newRow("code") << "oh" << "Ohio-OH" << true;
        QTest::newRow("name") << "OHIO" << "Ohio-OH" << true;
        // A value the list does not know is kept as it is, and still named
        // as no state of the list.
        QTest::newRow("unknown") << "Narnia" << "Narnia" << false;
        QTest::newRow("none") << "None" << "None" << false;
    }
    void storedState()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, listed);
        storeGoodTransmitter([&](E_FileInfo& t) { t.setState(stored); });
        EFileFrameController w(m_main->session);
        QCOMPARE(child<QComboBox>(&w, "TState")->currentText(), shown);
        QCOMPARE(w.theEFileInfo().getState(), shown);
        w.Validate();
        QCOMPARE(w.flags()[EFileFrameController::SlotState], listed);
        QCOMPARE(w.theEFileInfo().getState(), shown);
    }

    // Create with a state the list does not know: the user goes on despite the
    // error, the row is saved with the stored value untouched and the run is
    // stopped with the reason.
    void unknownStoredStateIsKeptBySaving()
    {
        storeGoodTransmitter([](E_FileInfo& t) { t.setState(QStringLiteral("Narnia")); });
        select(fw::efile::Family::ALE, {m_world.aleEmployees.first()});
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QString text;
        m_env->platform().answerAlert(1001); // Continue Anyway
        m_env->platform().answerModal([&](QWidget* list) -> int {
            text = listedText(list);
            list->findChild<QPushButton*>()->click();
            return 0;
        });
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        QVERIFY2(m_env->platform().alerts.first().informativeText.contains(QStringLiteral("Transmitter's State")),
                 qPrintable(m_env->platform().alerts.first().informativeText));
        QVERIFY2(text.contains(QStringLiteral("Transmitter: the state \"Narnia\" is not a US state.")), qPrintable(text));
        QCOMPARE(db().getEFileInfo(0).getState(), QStringLiteral("Narnia"));

        // Picking a state of the list replaces the kept one, which leaves the list.
        QComboBox* state = child<QComboBox>(w, "TState");
        const int entries = state->count();
        state->setCurrentIndex(state->findText(QStringLiteral("Ohio-OH")));
        emit state->activated(state->currentIndex());
        QCOMPARE(state->count(), entries - 1);
        QCOMPARE(state->findText(QStringLiteral("Narnia")), -1);
        QVERIFY(w->Validate());
        QCOMPARE(w->theEFileInfo().getState(), QStringLiteral("Ohio-OH"));
        delete w;
    }

    // Set FW_SCREENSHOT_DIR to look at the window as it shows a kept state.
    void screenshot()
    {
        const QString out = qEnvironmentVariable("FW_SCREENSHOT_DIR");
        if (out.isEmpty())
            QSKIP("set FW_SCREENSHOT_DIR to write the screenshot");
        storeGoodTransmitter([](E_FileInfo& t) { t.setState(QStringLiteral("Narnia")); });
        EFileFrameController w(m_main->session);
        w.show();
        w.Validate();
        QVERIFY(w.grab().save(out + QStringLiteral("/transmitter-window.png")));
    }

    void replacementBoxesExcludeEachOther()
    {
        storeGoodTransmitter([](E_FileInfo& t) {
            t.setReSubmit(true);
            t.setReSubmit1(true);
        });
        EFileFrameController w(m_main->session);
        QCheckBox* a = child<QCheckBox>(&w, "ReSubmit");
        QCheckBox* b = child<QCheckBox>(&w, "ReSubmit1");
        QVERIFY(a->isChecked() && b->isChecked() && a->isEnabled() && b->isEnabled());
        QTest::mouseClick(a, Qt::LeftButton); // unticks it: the other comes back
        QVERIFY(!a->isChecked());
        QVERIFY(!b->isChecked() && b->isEnabled());
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(a->isChecked());
        QVERIFY(!b->isChecked() && !b->isEnabled());
    }

    void validityFlags()
    {
        EFileFrameController w(m_main->session);
        child<QLineEdit>(&w, "CEmail")->clear();
        QVERIFY(w.Validate());
        child<QLineEdit>(&w, "CLName")->clear();
        QVERIFY(!w.Validate());
        QCOMPARE(w.generateErrorStrings(), QStringList{QStringLiteral("Contact LastName: Must be between 1 and 20 characters.")});
        QCOMPARE(child<QLineEdit>(&w, "CLName")->palette().color(QPalette::Text), QColor(Qt::red));
        child<QLineEdit>(&w, "CLName")->setText(QStringLiteral("Lee"));
        child<QComboBox>(&w, "TState")->setCurrentIndex(0);
        QVERIFY(!w.Validate());
        QVERIFY(!w.flags()[6] && w.flags()[15]);
        QTest::mouseClick(child<QCheckBox>(&w, "not_us_transmitter"), Qt::LeftButton);
        for (const QString& state : {QStringLiteral(" "), QString()}) {
            child<QLineEdit>(&w, "notus_state_transmitter")->setText(state);
            QVERIFY(!w.Validate());
            QVERIFY(w.flags()[6] && !w.flags()[15]);
        }
    }

    // The window judges the TCC as Create does: a code the window passes is
    // never refused by the run's check, and one it refuses is named there too.
    void tccJudgedAlikeInWindowAndAtCreate_data()
    {
        QTest::addColumn<QString>("tcc");
        QTest::addColumn<bool>("passes");
        QTest::newRow("as issued") << "BB12C" << true;
        QTest::newRow("letters only") << "ZZWQX" << true;
        QTest::newRow("small letters") << "zz9qx" << false;
        QTest::newRow("a vowel") << "ZZ9QA" << false;
        QTest::newRow("a blank first") << " ZZ9Q" << false;
        QTest::newRow("a digit first") << "9Z9QX" << false;
        QTest::newRow("a digit second") << "Z99QX" << false;
        QTest::newRow("four characters") << "BB12" << false;
        QTest::newRow("a dash") << "BB-2C" << false;
        QTest::newRow("empty") << "" << false;
    }
    void tccJudgedAlikeInWindowAndAtCreate()
    {
        QFETCH(QString, tcc);
        QFETCH(bool, passes);
        storeGoodTransmitter([&tcc](E_FileInfo& t) { t.setTCC(tcc); });
        EFileFrameController w(m_main->session);
        QCOMPARE(child<QLineEdit>(&w, "TCC")->text(), tcc);
        w.Validate();
        QCOMPARE(w.flags()[EFileFrameController::SlotTCC], passes);
        const QString shown = w.generateErrorStrings().join(QLatin1Char('\n'));
        QCOMPARE(shown.contains(QStringLiteral("Transmitter Control Code")), !passes);
        if (!passes && !tcc.isEmpty())
            QVERIFY2(shown.contains(QStringLiteral("\"%1\"").arg(tcc)), qPrintable(shown));
        QCOMPARE(child<QLineEdit>(&w, "TCC")->palette().color(QPalette::Text) == QColor(Qt::red), !passes);

        // Create's check, as the window's Create runs it.
        select(fw::efile::Family::ALE, m_world.aleEmployees);
        fw::efile::MessageJob job{&db(), m_world.aleKey, m_world.aleEmployees, false, QString()};
        const fw::efile::AirPlan plan = fw::efile::planMessageFile(fw::efile::Family::ALE, job);
        const QString blocking = plan.blocking.join(QLatin1Char('\n'));
        QCOMPARE(blocking.contains(QStringLiteral("transmitter control code")), !passes);
        if (!passes && !tcc.isEmpty())
            QVERIFY2(blocking.contains(QStringLiteral("\"%1\"").arg(tcc)), qPrintable(blocking));
    }

    void cancelAndCloseKeepTheRow()
    {
        const E_FileInfo before = db().getEFileInfo(0);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        child<QLineEdit>(w, "TName")->setText(QStringLiteral("Changed"));
        QTest::mouseClick(child<QPushButton>(w, "Cancel_btn"), Qt::LeftButton);
        QCOMPARE(db().getEFileInfo(0).getName(), before.getName());
        auto* w2 = new EFileFrameController(m_main->session);
        w2->show();
        child<QLineEdit>(w2, "TName")->setText(QStringLiteral("Changed"));
        w2->close();
        QCOMPARE(db().getEFileInfo(0).getName(), before.getName());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the run ------------------------------------------------------------

    void runStops_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("alert");
        QTest::newRow("corrected employee, no receipt id")
            << 0 << "Original Receipt ID is required while generating the Corrected forms. ";
        QTest::newRow("replacement, no receipt id")
            << 1 << "Original Receipt ID is required while generating the Replacement forms. ";
        QTest::newRow("state None after Continue Anyway") << 2 << "Additional Information Missing!!";
    }
    void runStops()
    {
        QFETCH(int, variant);
        QFETCH(QString, alert);
        select(fw::efile::Family::ALE, {m_world.aleEmployees.last()}); // corrected
        if (variant == 1) {
            select(fw::efile::Family::ALE, {m_world.aleEmployees.first()});
            storeGoodTransmitter([](E_FileInfo& t) { t.setReSubmit1(true); });
        }
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        if (variant == 2) {
            select(fw::efile::Family::ALE, {m_world.aleEmployees.first()});
            child<QComboBox>(w, "TState")->setCurrentIndex(0);
            m_env->platform().answerAlert(1001); // Continue Anyway
        }
        m_env->platform().answerAlert(1000); // OK
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QCOMPARE(m_env->platform().alerts.last().messageText, alert);
        QVERIFY(m_env->platform().panels.isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(m_env->platform().allAnswersUsed());
        delete w;
    }

    void emptySelectionIsRefused()
    {
        // The file holds an employer, but the window reads the main window's
        // lists, which choose none.
        EFileFrameController w(m_main->session);
        w.CreateEFile();
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("No employer is chosen.")});
        QVERIFY(m_env->platform().panels.isEmpty());
    }

    void originalReceiptId_data()
    {
        QTest::addColumn<bool>("storedTicked");
        QTest::addColumn<QString>("storedOriginal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("newly ticked") << false << "" << "1094C-26-00000077";
        QTest::newRow("ticked before, none kept") << true << "" << "1094C-26-00000077";
        QTest::newRow("ticked before, kept") << true << "1094C-24-00000001" << "1094C-24-00000001";
    }
    void originalReceiptId()
    {
        QFETCH(bool, storedTicked);
        QFETCH(QString, storedOriginal);
        QFETCH(QString, expected);
        select(fw::efile::Family::ALE, {m_world.aleEmployees.first()});
        airtest::uncorrect(db(), m_world);
        storeGoodTransmitter([&](E_FileInfo& t) { t.setReSubmit(storedTicked); });
        db().UpdateOrgRecipitId(storedOriginal, 0);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        if (!storedTicked)
            QTest::mouseClick(child<QCheckBox>(w, "ReSubmit"), Qt::LeftButton);
        child<QLineEdit>(w, "Recipt")->setText(QStringLiteral("1094C-26-00000077"));
        fileDespiteNotes();
        m_env->platform().answerSavePanel(QString()); // the message panel is cancelled
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QCOMPARE(db().getEFileInfo(0).getOrgRecipitId(), expected);
        // A cancelled message panel ends the run: no success box, no manifest panel.
        QCOMPARE(m_env->platform().panels.size(), 1);
        QVERIFY(m_boxes->boxes.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The receipt ID a newly ticked replacement keeps that cannot be stored
    // stops Create with the cause: the manifest would name another.
    void unstoredOriginalReceiptIdStopsCreate()
    {
        select(fw::efile::Family::ALE, {m_world.aleEmployees.first()});
        fw::sql::Database& sql = db().db();
        const QString made =
            sql.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = 'transmitter';"))
                .toString();
        QVERIFY(made.endsWith(u')'));
        QVERIFY(sql.exec(QStringLiteral("alter table transmitter rename to transmitter_was;"))
                && sql.exec(made.chopped(1) + QStringLiteral(", check (OrgRecipitId is not '1094C-26-00000077'))"))
                && sql.exec(QStringLiteral("insert into transmitter select * from transmitter_was;"))
                && sql.exec(QStringLiteral("drop table transmitter_was;")));
        const int submission = db().getCompanyALEInfo(m_world.aleKey).getSubmissionID();
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QTest::mouseClick(child<QCheckBox>(w, "ReSubmit"), Qt::LeftButton);
        child<QLineEdit>(w, "Recipt")->setText(QStringLiteral("1094C-26-00000077"));
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("Unable to save the transmitter information.")});
        const QString told = m_boxes->boxes.at(0).details;
        QVERIFY2(told.contains(QStringLiteral("The receipt ID the replacement names was not stored."))
                     && told.contains(QStringLiteral("CHECK constraint failed")),
                 qPrintable(told));
        QVERIFY(m_env->platform().panels.isEmpty());
        QVERIFY(db().getEFileInfo(0).getOrgRecipitId().isEmpty());
        QCOMPARE(db().getCompanyALEInfo(m_world.aleKey).getSubmissionID(), submission);
        QVERIFY(w->isVisible());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void testCompanyPromptCutsAt30()
    {
        TestFileComp prompt;
        QLineEdit* name = child<QLineEdit>(&prompt, "Testcomp");
        QPushButton* ok = child<QPushButton>(&prompt, "okbuttontest");
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(name, QString(31, QLatin1Char('a')));
        QCOMPARE(name->text().size(), 30);
        QVERIFY(ok->isEnabled());
        ok->click();
        QCOMPARE(prompt.name(), QString(30, QLatin1Char('a')));
    }

    // After a real original of an employer's three forms, one is marked
    // VOID, the receipt ID is typed and all are chosen again: Create says
    // what it would do (another original carrying the two filed already,
    // the receipt ID in neither file) and asks. No and Esc write nothing and
    // move no filing number; Yes files the original.
    void originalAfterOriginalAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("No") << "No";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Yes") << "Yes";
    }
    void originalAfterOriginalAsks()
    {
        QFETCH(QString, answer);
        const int employer = m_world.aleKey;
        const QList<int> keys = m_world.aleEmployees;
        CompanyALEInfo c = db().getCompanyALEInfo(employer);
        c.setCorrected(false);
        QVERIFY(db().updateCompanyALEInfo(c));
        for (int key : keys) {
            RecipientALEInfo r = db().getALERecipientInfo(key);
            r.setCorrected(false);
            QVERIFY(db().updateALERecipientInfo(r));
        }
        // The real original, by the program's own run.
        {
            fw::efile::MessageJob job{&db(), employer, keys, false, QString()};
            const fw::efile::AirPlan plan = fw::efile::planMessageFile(fw::efile::Family::ALE, job);
            QCOMPARE(plan.writable, keys);
            const fw::efile::MessageOutcome out = fw::efile::saveMessageFile(
                fw::efile::Family::ALE,
                m_dir->filePath(fw::efile::messageFileName(fw::efile::Family::ALE, QStringLiteral("BB12C"),
                                                           fw::Clock::now())),
                job, plan.writable);
            QVERIFY2(out.ok, qPrintable(out.error));
            QFile::remove(out.path);
        }
        RecipientALEInfo voided = db().getALERecipientInfo(keys.last());
        voided.setVoided(true);
        QVERIFY(db().updateALERecipientInfo(voided));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        select(fw::efile::Family::ALE, keys);
        const int before = db().getCompanyALEInfo(employer).getSubmissionID();

        const RealBoxes boxes(m_boxes);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes(); // the VOID form and the names filed otherwise
        const bool yes = answerQuestion(answer);
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());

        const QList<fw::test::ShownWindow>& shown = m_env->platform().modals;
        QVERIFY(shown.size() >= 2);
        const QString asked = shown.at(1).texts.join(u'\n');
        QVERIFY2(asked.contains(QStringLiteral("Create an original e-file?"))
                     && asked.contains(QStringLiteral("Both Forms 1095-C it carries were filed already by an earlier "
                                                      "e-file that was not a test"))
                     && asked.contains(QStringLiteral("The Original Receipt ID \"1094C-26-00000077\" is typed, but no "
                                                      "form it carries is marked CORRECTED (a form marked "
                                                      "VOID is not carried)")),
                 qPrintable(asked));
        QCOMPARE(m_env->platform().panels.size(), yes ? 2 : 0);
        QCOMPARE(db().getCompanyALEInfo(employer).getSubmissionID(), yes ? before + 1 : before);
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.xml")}).size(), yes ? 2 : 0);
        if (yes) {
            const QString manifest = m_dir->filePath(fw::efile::manifestFileName(
                fw::efile::Family::ALE, m_env->platform().panels.at(0).proposedName));
            QVERIFY(fw::test::fileBytes(manifest).contains("<TransmissionTypeCd>O<"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Whether the run asks for the receipt ID of a correction: a chosen form
    // marked CORRECTED, unless it is also VOID (never filed, it corrects
    // nothing).
    void anyCorrectedSkipsVoidForms_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("counted");
        for (int family : {int(fw::efile::Family::GEN), int(fw::efile::Family::ALE)}) {
            const char* form = family == int(fw::efile::Family::GEN) ? "1095-B" : "1095-C";
            QTest::addRow("%s corrected", form) << family << true << false << true;
            QTest::addRow("%s corrected and VOID", form) << family << true << true << false;
            QTest::addRow("%s neither", form) << family << false << false << false;
        }
    }
    void anyCorrectedSkipsVoidForms()
    {
        QFETCH(int, family);
        QFETCH(bool, corrected);
        QFETCH(bool, voided);
        QFETCH(bool, counted);
        const auto f = fw::efile::Family(family);
        // The first of the world's, which is not corrected there.
        const int key = (f == fw::efile::Family::GEN ? m_world.genRecipients : m_world.aleEmployees).first();
        if (f == fw::efile::Family::GEN) {
            RecipientGENInfo r = db().getGENRecipientInfo(key);
            r.setCorrected(corrected);
            r.setVoided(voided);
            QVERIFY(db().updateGENRecipientInfo(r));
        } else {
            RecipientALEInfo r = db().getALERecipientInfo(key);
            r.setCorrected(corrected);
            r.setVoided(voided);
            QVERIFY(db().updateALERecipientInfo(r));
        }
        bool stopped = true;
        QCOMPARE(efileui::anyCorrected(db().opening(), f, {key}, &stopped), counted);
        QVERIFY(!stopped);
    }

    // A read that fails after the file opened stops Create with the cause,
    // rather than answering "no correction" and asking on that guess.
    void anyCorrectedStopsWhenUnread_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("table");
        QTest::newRow("1095-B") << int(fw::efile::Family::GEN) << QStringLiteral("recipient_B_2");
        QTest::newRow("1095-C") << int(fw::efile::Family::ALE) << QStringLiteral("recipient_C_2");
    }
    void anyCorrectedStopsWhenUnread()
    {
        QFETCH(int, family);
        QFETCH(QString, table);
        const auto f = fw::efile::Family(family);
        const int key = (f == fw::efile::Family::GEN ? m_world.genRecipients : m_world.aleEmployees).first();
        QVERIFY(db().db().exec(QStringLiteral("alter table %1 rename to gone;").arg(table)));
        m_boxes->boxes.clear();
        bool stopped = false;
        const bool corrected = efileui::anyCorrected(db().opening(), f, {key}, &stopped);
        QVERIFY(db().db().exec(QStringLiteral("alter table gone rename to %1;").arg(table)));
        QVERIFY(!corrected);
        QVERIFY(stopped);
        QCOMPARE(m_boxes->boxes.size(), 1);
        // Told as Create's other failures are: under their caption, by the
        // teller, with the database's own reason.
        const fw::test::RecordedBox& told = m_boxes->boxes.at(0);
        QCOMPARE(told.caption, QStringLiteral("Unable to save file."));
        QVERIFY2(told.details.contains(QStringLiteral("nothing was filed"))
                     && told.details.contains(QStringLiteral("The database reported: SQL logic error")),
                 qPrintable(told.details));
    }

    // Opens the database's employer of a family, runs E-File with scripted
    // answers and checks both files.
    void endToEnd_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << int(fw::efile::Family::GEN);
        QTest::newRow("1094-C") << int(fw::efile::Family::ALE);
    }
    void endToEnd()
    {
        QFETCH(int, family);
        const auto f = fw::efile::Family(family);
        const bool gen = f == fw::efile::Family::GEN;
        select(f, gen ? m_world.genRecipients : m_world.aleEmployees);
        storeGoodTransmitter([&](E_FileInfo& t) { t.setRecipitId(airtest::receiptOf(f)); });
        QVERIFY(db().opening().setTestFile(true));
        // A test database's forms were never filed for real: they go with a
        // 1094-C as it stands, not corrected.
        CompanyALEInfo employer = db().getCompanyALEInfo(m_world.aleKey);
        employer.setCorrected(false);
        QVERIFY(db().updateCompanyALEInfo(employer));
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        m_env->platform().answerModal([](QWidget* prompt) {
            prompt->findChild<QLineEdit*>(QStringLiteral("Testcomp"))->setText(QStringLiteral("Test Scenario 1-0"));
            prompt->findChild<QPushButton*>(QStringLiteral("okbuttontest"))->click();
            return 0;
        });
        // Every record is filed; the names the file spells otherwise are
        // named as notes, apart from any problem.
        QString problems, notes, caption;
        // The main window's menus are held while the run's questions are up.
        int heldAtTheList = 0;
        m_env->platform().answerModal([&](QWidget* list) {
            heldAtTheList = m_main->menuHolds;
            problems = qobject_cast<EFileCheckList*>(list)->shownText(QStringLiteral("ErrorView"));
            notes = qobject_cast<EFileCheckList*>(list)->shownText(QStringLiteral("NoteView"));
            caption = list->findChild<QLabel*>(QStringLiteral("caption"))->text();
            list->findChild<QPushButton*>(QStringLiteral("ContinueAnyway"))->click();
            return 0;
        });
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->path());
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        QVERIFY(heldAtTheList >= 1);
        QCOMPARE(m_main->menuHolds, 0);
        QCOMPARE(problems, QString());
        QVERIFY2(notes.contains(gen ? QStringLiteral("the last name of the recipient \"Muñoz Ortíz\" is filed as \"Munoz Ortiz\"")
                                    : QStringLiteral("the first name of the employee \"Zoë\" is filed as \"Zoe\"")),
                 qPrintable(notes));
        QVERIFY2(caption.startsWith(gen ? QStringLiteral("Every recipient selected can be filed")
                                        : QStringLiteral("Every employee selected can be filed")),
                 qPrintable(caption));
        // Message job first, then the manifest, each with its own panel and box.
        QCOMPARE(m_env->platform().panels.size(), 2);
        QCOMPARE(m_env->platform().panels.at(0).title, QStringLiteral("Save Report"));
        const QString proposed = m_env->platform().panels.at(0).proposedName;
        QVERIFY2(fw::efile::isValidMessageFileName(proposed), qPrintable(proposed));
        QVERIFY(proposed.startsWith(gen ? QStringLiteral("1094B_Request_BB12C_2026020") : QStringLiteral("1094C_Request_BB12C_2026020")));
        QCOMPARE(m_env->platform().panels.at(1).proposedName, fw::efile::manifestFileName(f, proposed));
        const QString message = m_dir->filePath(proposed);
        const QString manifest = m_dir->filePath(fw::efile::manifestFileName(f, proposed));
        const QString b = gen ? QStringLiteral("B") : QStringLiteral("C");
        // One closing box names both files and the count filed.
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("1094-1095%1 Message and Manifest Files Created").arg(b)});
        const QString told = m_boxes->boxes.first().details;
        QVERIFY2(told.startsWith(QStringLiteral("3 of 3 Forms 1095-%1 chosen went into the message file").arg(b))
                     && told.contains(message) && told.contains(manifest) && !told.contains(QStringLiteral("not filed")),
                 qPrintable(told));
        QFile m(manifest), msg(message);
        QVERIFY(m.open(QIODevice::ReadOnly) && msg.open(QIODevice::ReadOnly));
        const QByteArray mtext = m.readAll();
        QVERIFY(mtext.contains("<irs:ChecksumAugmentationNum>" + airtest::sha256sum(message).toLatin1() + "<"));
        QVERIFY(mtext.contains("<DocumentSystemFileNm>" + QFileInfo(message).fileName().toUtf8() + "<"));
        QVERIFY(mtext.contains("<TestFileCd>T<"));
        QVERIFY(msg.readAll().contains("<p1:BusinessNameLine1Txt>Test Scenario 1-0<"));
        QVERIFY(!w->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, message);
        AIR_VALIDATE(Doc::Manifest, manifest);
    }

    void messageFileThatIsNotWrittenStopsTheRun()
    {
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        const int before = db().getCompanyALEInfo(m_world.aleKey).getSubmissionID();
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        const QString renamed = m_dir->filePath(QStringLiteral("my efile.xml"));
        fileDespiteNotes();
        m_env->platform().answerSavePanel(renamed);
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        QCOMPARE(m_env->platform().panels.size(), 1); // no manifest panel
        takeCorrectionQuestion();
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("Unable to save file.")});
        QVERIFY(m_boxes->boxes.first().details.contains(QStringLiteral("name")));
        QVERIFY(!QFile::exists(renamed));
        QCOMPARE(db().getCompanyALEInfo(m_world.aleKey).getSubmissionID(), before);
        QCOMPARE(db().getRec_RecordID1(m_world.aleEmployees.first(), m_world.aleKey), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The "Save Report" panel opens in the reports folder of the open
    // database's data tree when it has one, else in that of the data folder;
    // it offers the XML format alone, the manifest's panel opens where the
    // message file went, and that folder is remembered.
    void savePanelsOpenInTheReportsFolder_data()
    {
        QTest::addColumn<bool>("inOwnTree");
        QTest::newRow("database outside any data tree") << false;
        QTest::newRow("database in a data tree of its own") << true;
    }
    void savePanelsOpenInTheReportsFolder()
    {
        QFETCH(bool, inOwnTree);
        configDir.SetBaseDir(m_dir->filePath(QStringLiteral("data/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        QVERIFY(startupAppDatabase()->Init(configDir.GetConfigDir() + QStringLiteral("/Fennowick_1095_2025.db"), false));
        auto prefs = std::make_unique<Preferences>();
        QVERIFY(prefs->init(Preferences::defaultLocation()));
        setStartupPrefs(std::move(prefs));
        QString expected = configDir.GetReportsDir();
        if (inOwnTree) {
            FennowickDir own;
            own.SetBaseDir(m_dir->filePath(QStringLiteral("elsewhere/")));
            own.SetYear(2025);
            QVERIFY(QDir().mkpath(own.GetReportsDir()));
            airtest::World there;
            airtest::makeWorld(there, own.GetDir() + QStringLiteral("Own 2025.db"));
            m_main.reset();
            m_file = (std::move(there.db));
            m_main = std::make_unique<fw::test::CountingSession>(db());
            storeGoodTransmitter();
            expected = own.GetReportsDir();
            QVERIFY(QDir(expected) != QDir(configDir.GetReportsDir()));
        }
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        const QString chosen = m_dir->filePath(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(chosen));
        QString remembered;
        for (bool cancelFirst : {true, false}) {
            m_env->platform().panels.clear();
            QPointer<EFileFrameController> w = new EFileFrameController(m_main->session);
            w->show();
            fileDespiteNotes();
            if (cancelFirst) {
                m_env->platform().answerSavePanel(QString());
            } else {
                m_env->platform().answerSavePanelProposed(chosen);
                m_env->platform().answerSavePanel(QString());
            }
            QTest::mouseClick(child<QPushButton>(w.data(), "Create_btn"), Qt::LeftButton);
            QVERIFY(m_env->platform().allAnswersUsed());
            const QList<fw::PanelRequest> panels = m_env->platform().panels;
            QCOMPARE(panels.size(), cancelFirst ? 1 : 2);
            QCOMPARE(QDir(panels.at(0).directory), QDir(expected));
            for (const fw::PanelRequest& p : panels) {
                QCOMPARE(p.title, QStringLiteral("Save Report"));
                QCOMPARE(p.accessoryLabel, QStringLiteral("Format:"));
                QCOMPARE(p.accessoryChoices, QStringList{QStringLiteral("XML File (*.xml)")});
            }
            if (!cancelFirst)
                QCOMPARE(QDir(panels.at(1).directory), QDir(chosen));
            // A cancelled first panel remembers nothing; the folder chosen is
            // this account's, never the office's configuration's.
            remembered.clear();
            fw::accountSettings().loadFolderPath(5, remembered);
            QCOMPARE(remembered, cancelFirst ? QString() : chosen);
            QVERIFY(!startupAppDatabase()->LoadFolderPath(5, remembered));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete w;
        }
    }

    // Both panels come before anything is written: a cancelled manifest
    // panel leaves no message file and moves no filing number.
    void manifestPanelCancelledWritesNothing()
    {
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        const int before = db().getCompanyALEInfo(m_world.aleKey).getSubmissionID();
        const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes();
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanel(QString());
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        QCOMPARE(m_env->platform().panels.size(), 2);
        takeCorrectionQuestion();
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("The e-file was cancelled.")});
        QVERIFY(m_boxes->boxes.first().details.contains(QStringLiteral("No file was written")));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), filesBefore);
        QCOMPARE(db().getCompanyALEInfo(m_world.aleKey).getSubmissionID(), before);
        QCOMPARE(db().getRec_RecordID1(m_world.aleEmployees.first(), m_world.aleKey), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A message file an earlier run left without its manifest, as the
    // journal shows, is named before the run writes; one without a journal
    // entry (a finished run's, its manifest kept elsewhere) is not. A
    // manifest that cannot be written takes the message file with it, and
    // the box says so.
    void leftoverNamedAndManifestFailureDiscardsTheMessageFile()
    {
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        const int before = db().getCompanyALEInfo(m_world.aleKey).getSubmissionID();
        const auto name = [](int day) {
            return fw::efile::messageFileName(fw::efile::Family::ALE, QStringLiteral("BB12C"),
                                              QDateTime(QDate(2026, 1, day), QTime(9, 0), Qt::UTC));
        };
        const QString leftover = m_dir->filePath(name(5)), finished = m_dir->filePath(name(6));
        QVERIFY(fw::efile::noteRunPuttingFilesInPlace(
            fw::efile::runsJournalPath(), leftover,
            m_dir->filePath(fw::efile::manifestFileName(fw::efile::Family::ALE, name(5)))));
        for (const QString& path : {leftover, finished}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<left/>");
        }
        const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes();
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->filePath(QStringLiteral("no such folder")));
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        takeCorrectionQuestion();
        QCOMPARE(boxCaptions(), (QStringList{QStringLiteral("A message file has no manifest."),
                                             QStringLiteral("Unable to save file.")}));
        QVERIFY2(m_boxes->boxes.at(0).details.contains(QDir::toNativeSeparators(leftover))
                     && !m_boxes->boxes.at(0).details.contains(QDir::toNativeSeparators(finished)),
                 qPrintable(m_boxes->boxes.at(0).details));
        QVERIFY2(m_boxes->boxes.at(1).details.contains(QStringLiteral("The message file was discarded with it")),
                 qPrintable(m_boxes->boxes.at(1).details));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), filesBefore);
        QCOMPARE(db().getCompanyALEInfo(m_world.aleKey).getSubmissionID(), before);
        QFile::remove(leftover);
        QFile::remove(finished);
        fw::efile::messageFilesLeftByStoppedRuns(fw::efile::runsJournalPath());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A run notes itself in the user's journal while it puts its two files
    // in place; a start after a run stopped there (a crash, a power cut)
    // names the message file left without its manifest, at every start
    // until the file is gone. A run that finished leaves nothing to name.
    void runStoppedBetweenTheRenamesIsNamedAtStart()
    {
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        QStringList seenBetween;
        QByteArray journalBetween;
        fw::efile::setBetweenRenamesHook([&] {
            seenBetween = fw::efile::messageFilesLeftByStoppedRuns(fw::efile::runsJournalPath());
            journalBetween = fw::test::fileBytes(fw::efile::runsJournalPath());
        });
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes();
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->path());
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        fw::efile::setBetweenRenamesHook({});
        QVERIFY(m_env->platform().allAnswersUsed());
        const QStringList filed = QDir(m_dir->path()).entryList({QStringLiteral("1094C_Request_*.xml")}, QDir::Files);
        QCOMPARE(filed.size(), 1);
        // Between the renames the run is noted, and while it goes no start
        // names its file (a run killed there is named: tst_airfiles).
        QCOMPARE(seenBetween, QStringList());
        QCOMPARE(journalBetween.count(QFile::encodeName(m_dir->filePath(filed.first())).toPercentEncoding()), 1);
        installEFileHooks();
        m_boxes->boxes.clear();
        AppDelegate::hooks().tellLeftByStoppedRuns();
        QCOMPARE(boxCaptions(), QStringList());

        // A run stopped there: its message file in place, no manifest.
        const QString name = fw::efile::messageFileName(fw::efile::Family::ALE, QStringLiteral("BB12C"),
                                                        QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
        const QString leftover = m_dir->filePath(name);
        QVERIFY(fw::efile::noteRunPuttingFilesInPlace(fw::efile::runsJournalPath(), leftover,
                                                      m_dir->filePath(fw::efile::manifestFileName(fw::efile::Family::ALE, name))));
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<left/>");
        }
        for (int start = 0; start < 2; ++start) {
            m_boxes->boxes.clear();
            AppDelegate::hooks().tellLeftByStoppedRuns();
            QCOMPARE(boxCaptions(), QStringList{QStringLiteral("A message file has no manifest.")});
            const QString told = m_boxes->boxes.first().details;
            QVERIFY2(told.contains(QDir::toNativeSeparators(leftover)) && told.contains(QStringLiteral("do not send it")),
                     qPrintable(told));
        }
        QVERIFY(QFile::remove(leftover));
        m_boxes->boxes.clear();
        AppDelegate::hooks().tellLeftByStoppedRuns();
        QCOMPARE(boxCaptions(), QStringList());
        AppDelegate::hooks() = AppDelegate::Hooks();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Another program holding the database: nothing is asked or written, and the user is told why.
    void databaseInUseIsTold()
    {
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        const int before = db().getCompanyALEInfo(m_world.aleKey).getSubmissionID();
        fw::sql::Database other;
        QVERIFY(other.open(db().db().path()));
        QVERIFY(other.exec(QStringLiteral("begin immediate transaction;"))); // readers go on, writers wait
        db().db().setBusyTimeout(50);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes();
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        db().db().setBusyTimeout(fw::sql::Database::kBusyTimeoutMs);
        QVERIFY(other.exec(QStringLiteral("rollback;")));
        QVERIFY(m_env->platform().panels.isEmpty());
        takeCorrectionQuestion();
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("Unable to save file.")});
        QVERIFY(m_boxes->boxes.first().details.contains(QStringLiteral("in use by another program")));
        QCOMPARE(db().getCompanyALEInfo(m_world.aleKey).getSubmissionID(), before);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A changed transmitter that cannot be stored while another program
    // writes in the file stops the run there, saying the file is in use;
    // nothing is filed and the stored row is as it was.
    void transmitterNotStoredIsTold()
    {
        select(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        const QString storedName = db().getEFileInfo(0).getName();
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QLineEdit* name = child<QLineEdit>(w, "TName");
        name->setText(QStringLiteral("Other Name"));
        fw::sql::Database other;
        QVERIFY(other.open(db().db().path()));
        QVERIFY(other.exec(QStringLiteral("begin immediate transaction;"))); // readers go on, writers wait
        db().db().setBusyTimeout(50);
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        db().db().setBusyTimeout(fw::sql::Database::kBusyTimeoutMs);
        QVERIFY(other.exec(QStringLiteral("rollback;")));
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("Unable to save the transmitter information.")});
        QVERIFY2(m_boxes->boxes.first().details.contains(QStringLiteral("in use by another program")),
                 qPrintable(m_boxes->boxes.first().details));
        QVERIFY(m_env->platform().panels.isEmpty());
        QCOMPARE(db().getEFileInfo(0).getName(), storedName);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void recordsThatCannotBeFiledAreListedFirst()
    {
        select(fw::efile::Family::GEN, m_world.genRecipients);
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094B-26-00000077")); });
        RecipientGENInfo r = db().getGENRecipientInfo(m_world.genRecipients.last());
        r.setDOB(QStringLiteral("2019-02-30"));
        QVERIFY(db().updateGENRecipientInfo(r));
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QStringList listed;
        m_env->platform().answerModal([&listed](QWidget* list) -> int {
            listed << listedText(list);
            return FormErrorDialog::CancelCode;
        });
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        QVERIFY2(listed.join(QString()).contains(QStringLiteral("2019-02-30")), qPrintable(listed.join(QString())));
        QVERIFY(m_env->platform().panels.isEmpty()); // nothing written, no counter moved
        QCOMPARE(db().getSubmissionId(m_world.genKey), 3);
        QVERIFY(w->isVisible());
        delete w;
    }

    // Last year's file, every form printed and completed, one CORRECTED and
    // one VOID, the 1094-C corrected, and each "validated" mark the opposite
    // of what the rules say (one record broken), its last run a test: the
    // new year's copy keeps none of those marks, judges "validated" by the
    // rules, and files an original for real ("TestFileCd" P), in files the
    // authority's schemas pass.
    void newYearStartsCleanAndFiles_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << int(fw::efile::Family::GEN);
        QTest::newRow("1094-C") << int(fw::efile::Family::ALE);
    }
    void newYearStartsCleanAndFiles()
    {
        QFETCH(int, family);
        const bool gen = family == int(fw::efile::Family::GEN);
        CompanyDatabase& prior = db();
        const QString people = gen ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        if (gen) {
            RecipientGENInfo broken = prior.getGENRecipientInfo(m_world.genRecipients.last());
            broken.setDOB(QStringLiteral("2019-02-30"));
            QVERIFY(prior.updateGENRecipientInfo(broken));
        } else {
            // Both employers are the first of their tables; this file keeps the 1094-C one.
            QVERIFY(prior.db().exec(QStringLiteral("delete from companies_B; delete from Companies_B_Issuer;")));
            RecipientALEInfo broken = prior.getALERecipientInfo(m_world.aleEmployees.first());
            broken.setSSN(QStringLiteral("123-45"));
            QVERIFY(prior.updateALERecipientInfo(broken));
            QVERIFY(prior.db().exec(QStringLiteral("update companies_C_1 set corrected = 1, printed = 1, void = 1, "
                                                   "completed = 1;")));
        }
        QVERIFY(prior.db().exec(QStringLiteral("update %1 set printed = 1, completed = 1;").arg(people)));
        QVERIFY(prior.db().exec(QStringLiteral("update %1 set corrected = 1 where pk = (select min(pk) from %1);"
                                               "update %1 set void = 1 where pk = (select max(pk) from %1);")
                                    .arg(people)));
        QList<bool> rulesSay;
        if (gen) {
            for (int key : m_world.genRecipients) {
                RecipientGENInfo r = prior.getGENRecipientInfo(key);
                rulesSay << fw::rules::check1095B(r, prior.getGENRecipientInfo1(key)).isEmpty();
                r.setValidated(!rulesSay.last());
                QVERIFY(prior.updateGENRecipientInfo(r));
            }
        } else {
            for (int key : m_world.aleEmployees) {
                RecipientALEInfo r = prior.getALERecipientInfo(key);
                rulesSay << fw::rules::check1095C(r).isEmpty();
                QVERIFY(prior.db().exec(QStringLiteral("update recipient_C_1 set validated = %1 where pk = %2;")
                                            .arg(rulesSay.last() ? 0 : 1)
                                            .arg(key)));
            }
        }
        QVERIFY(rulesSay.contains(true) && rulesSay.contains(false));

        // Last year's filing replaced a rejected one: the box is ticked and
        // last year's receipt IDs are stored; its last run was a test.
        storeGoodTransmitter([](E_FileInfo& t) {
            t.setReSubmit(true);
            t.setRecipitId(QStringLiteral("1094C-24-00000042"));
            t.setTest(true);
        });
        prior.UpdateOrgRecipitId(QStringLiteral("1094C-24-00000041"), 0);
        const E_FileInfo last = prior.getEFileInfo(0);
        QVERIFY(last.getReSubmit() && !last.OrgRecipitId().isEmpty() && last.getTest());

        const QString newPath = m_dir->filePath(QStringLiteral("Next 2025.db"));
        auto made = std::make_unique<CompanyDatabase>();
        QVERIFY(made->Init(newPath, true, false, true, QStringLiteral("Next")));
        QVERIFY(newyear::fillNewYear(prior, *made, gen ? m_world.genKey : m_world.aleKey, {}, QStringLiteral("Next")));
        const E_FileInfo carried = made->getEFileInfo(0);
        QVERIFY(!carried.getReSubmit() && !carried.getReSubmit1() && !carried.getTest());
        QVERIFY(carried.RecipitId().isEmpty() && carried.OrgRecipitId().isEmpty());
        QCOMPARE(carried.getTCC(), last.getTCC());
        QCOMPARE(carried.getTIN(), last.getTIN());
        QCOMPARE(carried.getName(), last.getName());
        QCOMPARE(carried.getAddress(), last.getAddress());
        QCOMPARE(carried.getContact(), last.getContact());
        QCOMPARE(carried.getPhone(), last.getPhone());
        QList<int> keys;
        QList<bool> validated;
        if (gen) {
            for (const RecipientGENInfo& r : made->getGENRecipients(0)) {
                QVERIFY(!r.getCorrected() && !r.getVoided() && !r.getPrinted() && !r.getCompleted());
                validated << r.getValidated();
                keys << r.getPK();
            }
        } else {
            const CompanyALEInfo employer = made->getCompanyALEInfo(0);
            QVERIFY(!employer.getcorrected() && !employer.getVoided() && !employer.getPrinted());
            for (const RecipientALEInfo& r : made->getALERecipients(0)) {
                QVERIFY(!r.getCorrected() && !r.getVoided() && !r.getPrinted());
                validated << made->getALERecipientInfo(r.getPK()).getValidated();
                keys << r.getPK();
            }
        }
        // The copy's order is its own: the counts tell, each prior mark having been the opposite.
        QCOMPARE(validated.size(), rulesSay.size());
        QCOMPARE(validated.count(true), rulesSay.count(true));

        // E-File runs on the new year's file as it was made: nothing asks for
        // an original receipt, and the filing is an original.
        m_main.reset();
        m_file = (std::move(made));
        m_main = std::make_unique<fw::test::CountingSession>(db());
        m_world.genKey = m_world.aleKey = 0;
        select(fw::efile::Family(family), keys);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes();
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->path());
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        QVERIFY(m_env->platform().alerts.isEmpty());
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("1094-1095%1 Message and Manifest Files Created")
                                                .arg(gen ? QLatin1Char('B') : QLatin1Char('C'))});
        QVERIFY2(m_boxes->boxes.first().details.startsWith(QStringLiteral("%1 of 3 Forms").arg(rulesSay.count(true))),
                 qPrintable(m_boxes->boxes.first().details));
        const QStringList manifests = QDir(m_dir->path()).entryList({QStringLiteral("109495*_Manifest_*.xml")});
        QCOMPARE(manifests.size(), 1);
        QFile manifest(m_dir->filePath(manifests.first()));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QByteArray text = manifest.readAll();
        QVERIFY2(text.contains("<TransmissionTypeCd>O</TransmissionTypeCd>") && !text.contains("OriginalReceiptId")
                     && text.contains("<TestFileCd>P</TestFileCd>"),
                 text.constData());
        const QStringList messages = QDir(m_dir->path()).entryList({QStringLiteral("1094*_Request_*.xml")});
        QCOMPARE(messages.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AIR_VALIDATE(Doc::Manifest, manifest.fileName());
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, m_dir->filePath(messages.first()));
    }

    // The closing box says how many of those chosen went into the file, and
    // what happened to the others: left out for a problem the check listed,
    // no longer in the company file (no list was shown for it), chosen twice.
    void closingBoxCountsTheFormsFiled_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("filed");
        QTest::addColumn<QString>("notFiled");
        QTest::newRow("a record with a problem")
            << 0 << "2 of 3" << "Not filed: 1 recipient left out for the problems listed before the files were written.";
        QTest::newRow("a chosen key no longer on file")
            << 1 << "3 of 4" << "Not filed: 1 recipient chosen no longer in the company file (deleted after it was chosen).";
        QTest::newRow("a key chosen twice") << 2 << "3 of 4" << "Not filed: 1 recipient chosen twice, filed once.";
        QTest::newRow("a form marked VOID") << 3 << "2 of 3" << "Not filed: 1 recipient marked VOID, not filed.";
        QTest::newRow("a form marked VOID chosen twice")
            << 4 << "2 of 4" << "Not filed: 1 recipient marked VOID, not filed. 1 recipient chosen twice, filed neither time.";
    }
    void closingBoxCountsTheFormsFiled()
    {
        QFETCH(int, variant);
        QFETCH(QString, filed);
        QFETCH(QString, notFiled);
        QList<int> keys = m_world.genRecipients;
        if (variant == 1)
            keys << m_world.genRecipients.last() + 1000;
        if (variant == 2)
            keys << m_world.genRecipients.first();
        if (variant == 4)
            keys << m_world.genRecipients.last();
        select(fw::efile::Family::GEN, keys);
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094B-26-00000077")); });
        if (variant == 0 || variant == 3 || variant == 4) {
            RecipientGENInfo r = db().getGENRecipientInfo(m_world.genRecipients.last());
            if (variant == 0)
                r.setDOB(QStringLiteral("2019-02-30"));
            else
                r.setVoided(true);
            QVERIFY(db().updateGENRecipientInfo(r));
        }
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        fileDespiteNotes();
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->path());
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        takeCorrectionQuestion();
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("1094-1095B Message and Manifest Files Created")});
        const QString told = m_boxes->boxes.first().details;
        QVERIFY2(told.startsWith(filed + QStringLiteral(" Forms 1095-B chosen went into the message file"))
                     && told.endsWith(QStringLiteral("\n\n") + notFiled),
                 qPrintable(told));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Esc leaves the E-File window as Cancel does: nothing is stored.
    void escClosesTheWindow()
    {
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        child<QLineEdit>(w, "TCC")->setFocus();
        QTest::keyClick(child<QLineEdit>(w, "TCC"), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Return presses Create E-File, the button drawn as the default, from a
    // field or a box; on a button it presses that button. No employer is
    // chosen, so Create answers with its box.
    void returnPressesTheDefaultButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("created");
        QTest::newRow("field") << QStringLiteral("TCC") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << QStringLiteral("TZip") << int(Qt::Key_Enter) << true;
        QTest::newRow("check box") << QStringLiteral("Test") << int(Qt::Key_Return) << true;
        QTest::newRow("Cancel button") << QStringLiteral("Cancel_btn") << int(Qt::Key_Return) << false;
    }
    void returnPressesTheDefaultButton()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, created);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* target = w->findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(target, Qt::Key(key), mods);
        QCOMPARE(boxCaptions(), created ? QStringList{QStringLiteral("No employer is chosen.")} : QStringList());
        QCOMPARE(w->isVisible(), created);
        delete w;
    }

    // Runs one E-File with both panels answered in the test's folder; the
    // names the panels proposed.
    QStringList runOnce(fw::efile::Family f, const QList<int>& keys, int earlierSubmission = 0)
    {
        select(f, keys);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        const int before = int(m_env->platform().panels.size());
        fileDespiteNotes();
        if (earlierSubmission > 0)
            answerEarlierEFile(earlierSubmission);
        m_env->platform().answerSavePanelProposed(m_dir->path());
        m_env->platform().answerSavePanelProposed(m_dir->path());
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (qsizetype i = before; i < m_env->platform().panels.size(); ++i)
            names << m_env->platform().panels.at(i).proposedName;
        return names;
    }

    // A test filing stays a test: the stored choice is shown, saved by
    // Create, and the next run from the reopened window is a test again.
    void storedTestFlagSurvivesReopenAndRun()
    {
        storeGoodTransmitter([](E_FileInfo& t) {
            t.setTest(true);
            t.setRecipitId(QStringLiteral("1094C-26-00000077"));
        });
        for (int run = 0; run < 2; ++run) {
            m_boxes->boxes.clear();
            // The corrected 1094-C names a submission; a test names only a
            // test's e-file, so the window asks which of the world's two the
            // first time, and the receipt kept with it since names it unasked.
            const QStringList names = runOnce(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2), run == 0 ? 2 : 0);
            QCOMPARE(names.size(), 2);
            QVERIFY(db().getEFileInfo(0).getTest());
            QFile manifest(m_dir->filePath(names.at(1)));
            QVERIFY2(manifest.open(QIODevice::ReadOnly), qPrintable(names.join(QLatin1Char(' '))));
            QVERIFY(manifest.readAll().contains("<TestFileCd>T</TestFileCd>"));
            EFileFrameController reopened(m_main->session);
            QVERIFY(child<QCheckBox>(&reopened, "Test")->isChecked());
        }
    }

    // A season of e-files through the window with receipts of today's
    // shape: an original, a late employee's own original, a test run of a
    // fix, a correction (of the 1094-C too in the C family), a correction of
    // forms from two e-files, the replacement of the late e-file's rejected
    // submission. Each file names the submission and record of the e-file
    // whose receipt is typed, or the run is refused with the forms named;
    // where the program cannot tell which e-file a receipt is of, it asks.
    void seasonNamesTheRightSubmission_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << int(fw::efile::Family::GEN);
        QTest::newRow("1094-C") << int(fw::efile::Family::ALE);
    }
    void seasonNamesTheRightSubmission()
    {
        QFETCH(int, family);
        const auto f = fw::efile::Family(family);
        const bool gen = f == fw::efile::Family::GEN;
        const QString r1 = gen ? QStringLiteral("1094B-26-00000101") : QStringLiteral("1094C-26-00000101");
        const QString r2 = gen ? QStringLiteral("1094B-26-00000202") : QStringLiteral("1094C-26-00000202");
        // An employer of the program's making with three people, none filed.
        int employer = -1;
        QList<int> people;
        const QStringList names = {QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cal")};
        if (gen) {
            CompanyGENInfo c = airtest::genFiler();
            QVERIFY(db().insertCompanyInfo(c));
            employer = c.getPK();
            for (int i = 0; i < 3; ++i) {
                auto [r, sponsor] = airtest::genRecipients(employer).first();
                r.setName(names.at(i));
                r.setMName(QString());
                r.setSSN(QStringLiteral("40%1-1%1-%1%1%1%1").arg(i + 1));
                airtest::setCovered(r, 1, names.at(i), r.getLName(), r.getSSN(), QString(), true);
                QVERIFY(db().insertGENRecipientInfoImportPrioryears(r, sponsor));
                people << r.getPK();
            }
        } else {
            CompanyALEInfo c = airtest::aleEmployer();
            c.setCorrected(false);
            QVERIFY(db().insertCompanyALEInfo(c));
            employer = c.getPK();
            for (int i = 0; i < 3; ++i) {
                RecipientALEInfo r = airtest::aleEmployees(employer).first();
                r.setName(names.at(i));
                r.setSSN(QStringLiteral("40%1-1%1-%1%1%1%1").arg(i + 1));
                airtest::setCovered(r, 1, names.at(i), r.getLName(), r.getSSN(), QString(), true);
                QVERIFY(db().insertALERecipientInfo(r));
                people << r.getPK();
            }
        }
        m_main->employers = {employer};
        m_main->family = f;
        const auto setCorrected = [&](int key, bool corrected) {
            if (gen) {
                RecipientGENInfo r = db().getGENRecipientInfo(key);
                r.setCorrected(corrected);
                QVERIFY(db().updateGENRecipientInfo(r));
            } else {
                RecipientALEInfo r = db().getALERecipientInfo(key);
                r.setCorrected(corrected);
                QVERIFY(db().updateALERecipientInfo(r));
            }
        };
        const auto counter = [&] {
            return gen ? db().getSubmissionId(employer) : db().getCompanyALEInfo(employer).getSubmissionID();
        };
        // One press of Create with the chosen people and the transmitter's
        // receipt, test and replacement boxes; choose names the submission
        // the question of the earlier e-file is answered with (-1 Cancel,
        // 0 no question). Answers the check's list where it has lines; what
        // a refused run's list said goes to refused. The message file
        // written, "" when none.
        QStringList written;
        QString refused, asked, noted;
        bool answered = true;
        const auto create = [&](const QList<int>& chosen, const QString& receipt, bool test, bool replacement,
                                int choose = 0) -> QByteArray {
            storeGoodTransmitter([&](E_FileInfo& t) {
                t.setRecipitId(receipt);
                t.setTest(test);
                t.setReSubmit1(replacement);
            });
            m_main->employees = chosen;
            refused.clear();
            asked.clear();
            // What the check lists decides whether its list is shown.
            const fw::efile::AirPlan plan =
                fw::efile::planMessageFile(f, fw::efile::MessageJob{&db(), employer, chosen, false, QString()});
            const bool blocked = !plan.blocking.isEmpty();
            noted = plan.notes.text();
            if (blocked) {
                m_env->platform().answerModal([&](QWidget* list) {
                    refused = listedText(list);
                    list->findChild<QPushButton*>(QStringLiteral("Close"))->click();
                    return 0;
                });
            } else {
                if (!plan.problems.isEmpty() || !plan.notes.isEmpty())
                    fileDespiteNotes();
                if (choose < 0)
                    m_env->platform().answerModal([&](QWidget* window) {
                        asked = window->findChild<QLabel*>(QStringLiteral("question"))->text();
                        window->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
                        return 0;
                    });
                else if (choose > 0)
                    answerEarlierEFile(choose, &asked);
                if (choose >= 0) {
                    m_env->platform().answerSavePanelProposed(m_dir->path());
                    m_env->platform().answerSavePanelProposed(m_dir->path());
                }
            }
            const qsizetype panels = m_env->platform().panels.size();
            auto* w = new EFileFrameController(m_main->session);
            w->show();
            QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            answered = answered && m_env->platform().allAnswersUsed();
            if (m_env->platform().panels.size() == panels)
                return QByteArray();
            const QString message = m_dir->filePath(m_env->platform().panels.at(panels).proposedName);
            written << message << m_dir->filePath(fw::efile::manifestFileName(f, QFileInfo(message).fileName()));
            return fw::test::fileBytes(message);
        };
        const auto has = [](const QByteArray& xml, const QString& element, const QString& value) {
            return xml.contains(QStringLiteral("<p1:%1>%2</p1:%1>").arg(element, value).toUtf8());
        };

        // 1. The original of two, and 2. the late third's own: submissions
        // 1 and 2, records 1 to 3.
        QByteArray xml = create(people.mid(0, 2), QString(), false, false);
        QVERIFY(has(xml, QStringLiteral("SubmissionId"), QStringLiteral("1")));
        xml = create({people.at(2)}, QString(), false, false);
        QVERIFY(has(xml, QStringLiteral("SubmissionId"), QStringLiteral("2")));
        QVERIFY(has(xml, QStringLiteral("RecordId"), QStringLiteral("3")));
        // Its 1094-C, line 19 still ticked, would be a second authoritative
        // one: the check names the first e-file's, and files as told.
        QVERIFY2(noted.contains(QStringLiteral("carried an authoritative Form 1094-C of the employer already: "
                                               "submission 1 ("))
                     == !gen,
                 qPrintable(noted));

        // 3. A test of the first form's fix: a test never corrects the
        // record the real original gave (refused, nothing written, never
        // told to change the marks); a test of it as an original
        // (submission 3) leaves the real filing's record as it was.
        setCorrected(people.at(0), true);
        xml = create({people.at(0)}, QStringLiteral("%1-26-00007777").arg(gen ? "1094B" : "1094C"), true, false);
        QVERIFY(xml.isEmpty());
        QVERIFY2(refused.contains(QStringLiteral("A test correction names only a record a test e-file gave"))
                     && !refused.contains(QStringLiteral("untick")),
                 qPrintable(refused));
        QCOMPARE(counter(), 3);
        setCorrected(people.at(0), false);
        xml = create({people.at(0)}, QString(), true, false);
        QVERIFY(has(xml, QStringLiteral("SubmissionId"), QStringLiteral("3")));
        setCorrected(people.at(0), true);

        // 4. The correction for real (submission 4); the 1094-C corrected
        // with it names the first e-file's submission, not the test's.
        if (!gen) {
            CompanyALEInfo c = db().getCompanyALEInfo(employer);
            c.setCorrected(true);
            QVERIFY(db().updateCompanyALEInfo(c));
        }
        xml = create({people.at(0)}, r1, false, false);
        QVERIFY2(has(xml, QStringLiteral("CorrectedUniqueRecordId"), r1 + QStringLiteral("|1|1")), xml.constData());
        if (!gen)
            QVERIFY2(has(xml, QStringLiteral("CorrectedUniqueSubmissionId"), r1 + QStringLiteral("|1")), xml.constData());
        QVERIFY(has(xml, QStringLiteral("SubmissionId"), QStringLiteral("4")));
        setCorrected(people.at(0), false);
        if (!gen) {
            CompanyALEInfo c = db().getCompanyALEInfo(employer);
            c.setCorrected(false);
            QVERIFY(db().updateCompanyALEInfo(c));
        }

        // 5. Forms of two e-files corrected in one run: refused, the forms of
        // each named, nothing written or numbered.
        setCorrected(people.at(1), true);
        setCorrected(people.at(2), true);
        const int before = counter();
        QVERIFY(create(people.mid(1, 2), r2, false, false).isEmpty());
        const QString person = gen ? QStringLiteral("Recipient %1 Smith-Jones (SSN ending %2)")
                                   : QStringLiteral("Employee %1 Baker (SSN ending %2)");
        // What to do is a line of its own, which the list shows whole.
        QVERIFY2(refused.contains(QStringLiteral("The forms marked CORRECTED were filed in 2 different e-files"))
                     && refused.contains(QStringLiteral("\nCorrect them in one run per e-file"))
                     && refused.contains(QStringLiteral("Filed in submission 1 ("))
                     && refused.contains(QStringLiteral("receipt ID %1 as typed before): %2.").arg(r1,
                                         person.arg(QStringLiteral("Bea"), QStringLiteral("2222"))))
                     && refused.contains(QStringLiteral("Filed in submission 2 ("))
                     && refused.contains(person.arg(QStringLiteral("Cal"), QStringLiteral("3333"))),
                 qPrintable(refused));
        QCOMPARE(counter(), before);
        setCorrected(people.at(1), false);
        setCorrected(people.at(2), false);

        // 6. The late e-file's submission was rejected: its replacement. The
        // receipt typed is of none the program knows, so it asks among the
        // e-files that were not tests; Cancel writes nothing.
        QVERIFY(create({people.at(2)}, r2, false, true, -1).isEmpty());
        QVERIFY2(asked.contains(QStringLiteral("The employer has 3 e-files that were not tests")), qPrintable(asked));
        QCOMPARE(counter(), before);
        xml = create({people.at(2)}, r2, false, true, 2);
        QVERIFY2(has(xml, QStringLiteral("OriginalUniqueSubmissionId"), r2 + QStringLiteral("|2")), xml.constData());
        // 7. The receipt is kept with it now, and the replacement kept marks
        // it rejected: nothing names it again, the replacement's receipt is
        // asked for.
        const int afterFirstReplacement = counter();
        QVERIFY(create({people.at(2)}, r2, false, true).isEmpty());
        QVERIFY2(refused.contains(QStringLiteral("was typed before as the receipt of the employer's submission 2 ("))
                     && refused.contains(QStringLiteral("which the replacement filed in submission 5 ("))
                     && refused.contains(QStringLiteral("replaced as rejected: the tax authority keeps nothing of a "
                                                        "rejected transmission or submission")),
                 qPrintable(refused));
        QCOMPARE(counter(), afterFirstReplacement);

        // 8. The box left ticked rides on no correction: the run is one kind,
        // and the check says which box to untick; nothing is written.
        setCorrected(people.at(0), true);
        const int afterReplacement = counter();
        QVERIFY(create({people.at(0)}, r1, false, true).isEmpty());
        QVERIFY2(refused.contains(QStringLiteral("\"Replaces a rejected submission\" is ticked, but this e-file is a "
                                                 "correction: forms it carries are marked CORRECTED."))
                     && refused.contains(QStringLiteral("to file the correction, untick \"Replaces a rejected "
                                                        "submission\"")),
                 qPrintable(refused));
        QCOMPARE(counter(), afterReplacement);
        setCorrected(people.at(0), false);

        // 9. An error on the 1094-C alone: its correction, no employee
        // chosen, asked and filed without a 1095-C, naming the 1094-C's
        // latest correction (submission 4) by that e-file's receipt.
        if (!gen) {
            CompanyALEInfo c = db().getCompanyALEInfo(employer);
            c.setCorrected(true);
            QVERIFY(db().updateCompanyALEInfo(c));
            const QString r4 = QStringLiteral("1094C-26-00000404");
            xml = create({}, r4, false, false);
            QVERIFY2(has(xml, QStringLiteral("CorrectedUniqueSubmissionId"), r4 + QStringLiteral("|4")), xml.constData());
            QVERIFY(has(xml, QStringLiteral("Form1095CAttachedCnt"), QStringLiteral("0")));
            QVERIFY(!xml.contains("Form1095CUpstreamDetail"));
            QVERIFY(boxCaptions().contains(QStringLiteral("File the corrected Form 1094-C alone?")));
            QVERIFY(fw::test::fileBytes(written.last()).contains("<TransmissionTypeCd>C</TransmissionTypeCd>"));
        }

        QVERIFY(answered);
        QCOMPARE(written.size(), gen ? 10 : 12);
        for (int i = 0; i < written.size(); i += 2) {
            AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, written.at(i));
            AIR_VALIDATE(Doc::Manifest, written.at(i + 1));
        }
    }

    // With no employee chosen, a Form 1094-C marked CORRECTED may go alone:
    // Create asks, and only Yes files it (No and Esc write nothing); a
    // 1094-C not marked so is refused as before.
    void correctedTransmittalAloneIsAsked_data()
    {
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<QString>("answer"); // "" where nothing is asked
        QTest::newRow("not corrected") << false << "";
        QTest::newRow("No") << true << "No";
        QTest::newRow("Esc") << true << "Esc";
        QTest::newRow("Yes") << true << "Yes";
    }
    void correctedTransmittalAloneIsAsked()
    {
        QFETCH(bool, corrected);
        QFETCH(QString, answer);
        CompanyALEInfo c = db().getCompanyALEInfo(m_world.aleKey);
        c.setCorrected(corrected);
        QVERIFY(db().updateCompanyALEInfo(c));
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(airtest::receiptOf(fw::efile::Family::ALE)); });
        select(fw::efile::Family::ALE, {});
        const int before = db().getCompanyALEInfo(m_world.aleKey).getSubmissionID();
        const RealBoxes boxes(m_boxes);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        // Nothing is asked where nothing may go alone: the refusal's OK.
        // The e-file named by elimination and the names filed otherwise are
        // notes of the check's list.
        QString caption;
        const bool yes = answerQuestion(answer.isEmpty() ? QStringLiteral("OK") : answer, [this, &caption] {
            m_env->platform().answerModal([&caption](QWidget* list) {
                caption = list->findChild<QLabel*>(QStringLiteral("caption"))->text();
                list->findChild<QPushButton*>(QStringLiteral("ContinueAnyway"))->click();
                return 0;
            });
        });
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        // The check speaks of the 1094-C it files, not of employees selected.
        if (yes)
            QVERIFY2(caption.startsWith(QStringLiteral("The corrected Form 1094-C can be filed alone")),
                     qPrintable(caption));
        const QList<fw::test::ShownWindow>& shown = m_env->platform().modals;
        QVERIFY(!shown.isEmpty());
        const QString first = shown.first().texts.join(u'\n');
        if (answer.isEmpty())
            QVERIFY2(first.contains(QStringLiteral("No employee is chosen."))
                         && first.contains(QStringLiteral("Only a Form 1094-C marked CORRECTED is filed alone.")),
                     qPrintable(first));
        else
            QVERIFY2(first.contains(QStringLiteral("File the corrected Form 1094-C alone?"))
                         && first.contains(QStringLiteral("No employee is chosen in the main window's Employees list, "
                                                          "and the Form 1094-C of \"")),
                     qPrintable(first));
        QCOMPARE(m_env->platform().panels.size(), yes ? 2 : 0);
        QCOMPARE(db().getCompanyALEInfo(m_world.aleKey).getSubmissionID(), yes ? before + 1 : before);
        const QStringList files = QDir(m_dir->path()).entryList({QStringLiteral("*.xml")});
        QCOMPARE(files.size(), yes ? 2 : 0);
        if (yes) {
            const QString closing = shown.last().texts.join(u'\n');
            QVERIFY2(closing.contains(QStringLiteral("The corrected Form 1094-C went into the message file alone, with "
                                                     "no Form 1095-C")),
                     qPrintable(closing));
            const QString message = m_dir->filePath(m_env->platform().panels.at(0).proposedName);
            QVERIFY(!fw::test::fileBytes(message).contains("Form1095CUpstreamDetail"));
            AIR_VALIDATE(Doc::MessageC, message);
            AIR_VALIDATE(Doc::Manifest, m_dir->filePath(fw::efile::manifestFileName(fw::efile::Family::ALE,
                                                                                  QFileInfo(message).fileName())));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A correction the tax authority rejected, replaced from the window: the
    // check names it, one question asks (its caption naming it), Yes writes
    // the same correction as a replacement, No writes nothing. With its
    // marks unticked and a receipt ID the program does not know, the window
    // asks which e-file it is of; the correction chosen, the run is its
    // replacement all the same. A form of the original marked CORRECTED
    // with the box ticked names that original when asked: the run is a
    // correction and a replacement at once, refused by the check before
    // anything is asked for or written. A correction an earlier version
    // kept, its message file moved, is replaced once the window has asked
    // where that file is.
    void rejectedCorrectionReplacedIsAsked_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("how"); // "", "unticked", "original form", "older"
        for (int f : {int(fw::efile::Family::GEN), int(fw::efile::Family::ALE)})
            for (const char* answer : {"Yes", "No"})
                QTest::addRow("%s, %s", f == int(fw::efile::Family::GEN) ? "1094-B" : "1094-C", answer)
                    << f << QString::fromLatin1(answer) << QString();
        QTest::newRow("1094-C, marks unticked, asked which") << int(fw::efile::Family::ALE) << "Yes" << "unticked";
        for (int f : {int(fw::efile::Family::GEN), int(fw::efile::Family::ALE)})
            QTest::addRow("%s, a form of the original, its e-file chosen",
                          f == int(fw::efile::Family::GEN) ? "1094-B" : "1094-C")
                << f << "" << "original form";
        for (int f : {int(fw::efile::Family::GEN), int(fw::efile::Family::ALE)})
            QTest::addRow("%s, an earlier version's, its message file asked for",
                          f == int(fw::efile::Family::GEN) ? "1094-B" : "1094-C")
                << f << "Yes" << "older";
    }
    void rejectedCorrectionReplacedIsAsked()
    {
        QFETCH(int, family);
        QFETCH(QString, answer);
        QFETCH(QString, how);
        const bool unticked = how == QLatin1String("unticked");
        const bool originalForm = how == QLatin1String("original form");
        const bool older = how == QLatin1String("older");
        const auto f = fw::efile::Family(family);
        const bool gen = f == fw::efile::Family::GEN;
        const QString original = gen ? QStringLiteral("1094B-26-00000101") : QStringLiteral("1094C-26-00000101");
        const QString rejected = gen ? QStringLiteral("1094B-26-00000202") : QStringLiteral("1094C-26-00000202");
        int employer = -1;
        QList<int> people;
        if (gen) {
            CompanyGENInfo c = airtest::genFiler();
            QVERIFY(db().insertCompanyInfo(c));
            employer = c.getPK();
            for (auto [r, sponsor] : airtest::genRecipients(employer)) {
                r.setCorrected(false);
                QVERIFY(db().insertGENRecipientInfoImportPrioryears(r, sponsor));
                people << r.getPK();
            }
        } else {
            CompanyALEInfo c = airtest::aleEmployer();
            c.setCorrected(false);
            QVERIFY(db().insertCompanyALEInfo(c));
            employer = c.getPK();
            for (RecipientALEInfo r : airtest::aleEmployees(employer)) {
                r.setCorrected(false);
                QVERIFY(db().insertALERecipientInfo(r));
                people << r.getPK();
            }
        }
        const auto mark = [&](bool corrected, int who = 0) {
            if (gen) {
                RecipientGENInfo r = db().getGENRecipientInfo(people.at(who));
                r.setCorrected(corrected);
                QVERIFY(db().updateGENRecipientInfo(r));
                return;
            }
            RecipientALEInfo r = db().getALERecipientInfo(people.at(who));
            r.setCorrected(corrected);
            QVERIFY(db().updateALERecipientInfo(r));
            CompanyALEInfo c = db().getCompanyALEInfo(employer);
            c.setCorrected(corrected);
            QVERIFY(db().updateCompanyALEInfo(c));
        };
        // The original of all, then the correction of the first form (and
        // of the 1094-C), filed as the window files them.
        QString lastMessage;
        const auto file = [&](const QList<int>& keys) {
            fw::efile::MessageJob job{&db(), employer, keys, false, QString()};
            const fw::efile::AirPlan plan = fw::efile::planMessageFile(f, job);
            QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
            const QString name = fw::efile::messageFileName(f, QStringLiteral("BB12C"),
                                                            fw::Clock::now().addSecs(keys.size()));
            fw::efile::ManifestJob mj;
            mj.db = &db();
            mj.companyKey = employer;
            mj.settings = airtest::settings();
            QDir(m_dir->path()).mkpath(QStringLiteral("earlier"));
            const fw::efile::MessageOutcome o =
                fw::efile::saveEFile(f, m_dir->filePath(QStringLiteral("earlier/") + name),
                                     m_dir->filePath(QStringLiteral("earlier/") + fw::efile::manifestFileName(f, name)),
                                     job, plan.writable, mj);
            QVERIFY2(o.ok, qPrintable(o.error));
            lastMessage = o.path;
        };
        storeGoodTransmitter();
        file(people);
        mark(true);
        storeGoodTransmitter([&](E_FileInfo& t) { t.setRecipitId(original); });
        file({people.first()});
        // Kept by the version before, which kept not what its runs were;
        // its message file moved since.
        if (older) {
            QVERIFY(db().db().exec(QStringLiteral("update efile_runs set RunKind = NULL, Corrected1094 = NULL, "
                                                  "FilePath = NULL, Replaces = NULL, CorrectsSubmission = NULL, "
                                                  "Corrects = NULL, CorrectsReceipt = NULL where company_FK = ?;"),
                                   {employer}));
            QVERIFY(db().db().exec(QStringLiteral("delete from efile_run_forms;")));
            QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("moved")));
            const QString moved = m_dir->filePath(QStringLiteral("moved/") + QFileInfo(lastMessage).fileName());
            QVERIFY(QFile::rename(lastMessage, moved));
            m_env->platform().answerOpenPanel(moved);
        }
        // Rejected: its replacement, from the window.
        if (unticked || originalForm)
            mark(false);
        // A form last filed in the original, whose receipt ID was kept.
        if (originalForm)
            mark(true, 1);
        storeGoodTransmitter([&](E_FileInfo& t) {
            t.setRecipitId(rejected);
            t.setReSubmit1(true);
        });
        m_main->employers = {employer};
        m_main->family = f;
        m_main->employees = {people.at(originalForm ? 1 : 0)};
        const int before = gen ? db().getSubmissionId(employer) : db().getCompanyALEInfo(employer).getSubmissionID();
        const RealBoxes boxes(m_boxes);
        QString notes, asked;
        m_env->platform().answerModal([&notes](QWidget* list) {
            notes = listedText(list);
            list->findChild<QPushButton*>(QStringLiteral("ContinueAnyway"))->click();
            return 0;
        });
        if (unticked)
            answerEarlierEFile(2, &asked);
        if (originalForm) {
            answerEarlierEFile(1, &asked);
            QString refused;
            m_env->platform().answerModal([&refused](QWidget* list) {
                refused = listedText(list);
                list->findChild<QPushButton*>(QStringLiteral("Close"))->click();
                return 0;
            });
            auto* w = new EFileFrameController(m_main->session);
            w->show();
            QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
            QVERIFY(m_env->platform().allAnswersUsed());
            QVERIFY2(asked.contains(QStringLiteral("Its receipt ID was typed as \"%1\" before").arg(original)),
                     qPrintable(asked));
            QVERIFY2(refused.contains(QStringLiteral("\"Replaces a rejected submission\" is ticked, but this e-file "
                                                     "is a correction")),
                     qPrintable(refused));
            QVERIFY(m_env->platform().panels.isEmpty());
            QCOMPARE(gen ? db().getSubmissionId(employer) : db().getCompanyALEInfo(employer).getSubmissionID(), before);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return;
        }
        const bool yes = answerQuestion(answer);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        const QList<fw::test::ShownWindow>& shown = m_env->platform().modals;
        if (!unticked)
            QVERIFY2(notes.contains(QStringLiteral("Employer: this e-file replaces the rejected correction submission 2 (")),
                     qPrintable(notes));
        else
            QVERIFY2(asked.contains(QStringLiteral("The employer has 2 e-files that were not tests")), qPrintable(asked));
        const auto question = std::find_if(shown.cbegin(), shown.cend(), [](const fw::test::ShownWindow& b) {
            return b.texts.contains(QStringLiteral("Replace the rejected correction filed on 2026-02-03 (submission 2)?"));
        });
        QVERIFY(question != shown.cend());
        QVERIFY2(question->texts.join(u'\n').contains(QStringLiteral("untick the replacement box and create the e-file "
                                                                    "again: a new correction names the records that "
                                                                    "correction gave them")),
                 qPrintable(question->texts.join(u'\n')));
        QCOMPARE(std::count_if(shown.cbegin(), shown.cend(),
                               [](const fw::test::ShownWindow& b) {
                                   return b.texts.join(u'\n').contains(QStringLiteral("Replace the rejected correction"));
                               }),
                 1);
        // The message file asked for first, where it is.
        const int panelsBefore = older ? 1 : 0;
        if (older)
            QCOMPARE(m_env->platform().panels.first().title,
                     QStringLiteral("Where is the message file of submission 2 (%1)?")
                         .arg(QFileInfo(lastMessage).fileName()));
        QCOMPARE(m_env->platform().panels.size(), panelsBefore + (yes ? 2 : 0));
        QCOMPARE(gen ? db().getSubmissionId(employer) : db().getCompanyALEInfo(employer).getSubmissionID(),
                 yes ? before + 1 : before);
        if (yes) {
            const QString message = m_dir->filePath(m_env->platform().panels.at(panelsBefore).proposedName);
            const QByteArray xml = fw::test::fileBytes(message);
            QVERIFY2(xml.contains("<p1:CorrectedUniqueRecordId>" + original.toLatin1() + "|1|1</"), xml.constData());
            QVERIFY(xml.contains("<p1:OriginalUniqueSubmissionId>" + rejected.toLatin1() + "|2</"));
            const QString manifest =
                m_dir->filePath(fw::efile::manifestFileName(f, QFileInfo(message).fileName()));
            QVERIFY(fw::test::fileBytes(manifest).contains("<TransmissionTypeCd>R</TransmissionTypeCd>"));
            AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, message);
            AIR_VALIDATE(Doc::Manifest, manifest);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Two runs, even within the same millisecond, propose different pairs.
    void runsNeverProposeTheSameNames()
    {
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        const QStringList first = runOnce(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        const QStringList second = runOnce(fw::efile::Family::ALE, m_world.aleEmployees.mid(0, 2));
        QCOMPARE(first.size(), 2);
        QCOMPARE(second.size(), 2);
        QCOMPARE(first.at(1), fw::efile::manifestFileName(fw::efile::Family::ALE, first.at(0)));
        QCOMPARE(second.at(1), fw::efile::manifestFileName(fw::efile::Family::ALE, second.at(0)));
        QVERIFY(first.at(0) != second.at(0));
        QVERIFY(first.at(1) != second.at(1));
        for (const QString& name : first + second)
            QVERIFY2(QFile::exists(m_dir->filePath(name)), qPrintable(name));
    }

    // Nothing can be filed: every reason is listed, with one button that ends the run.
    void blockedRunListsEveryReason_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("1094-B issuer without name")
            << 0 << QStringList{QStringLiteral("Issuer: the issuer's name is empty.")};
        QTest::newRow("1095-B without covered individual")
            << 1 << QStringList{QStringLiteral("Recipient Li Wei: Recipient's Covered Individuals: none is entered")};
        QTest::newRow("one 1095-C with a bad field and 1E without line 15")
            << 2 << QStringList{QStringLiteral("Employee Aaron Baker (SSN ending 1234): the SSN of the employee is not 9 digits."),
                                QStringLiteral("needs the employee required contribution (line 15), which is empty")};
        QTest::newRow("every 1095-C chosen marked VOID")
            << 3 << QStringList{QStringLiteral("Every 1095-C employee chosen is marked VOID"),
                                QStringLiteral("Employee Aaron Baker (SSN ending 9876): marked VOID, not filed"),
                                QStringLiteral("Employee Olaf Ødegård (SSN ending 0123): marked VOID, not filed")};
    }
    void blockedRunListsEveryReason()
    {
        QFETCH(int, variant);
        QFETCH(QStringList, listed);
        storeGoodTransmitter([](E_FileInfo& t) { t.setRecipitId(QStringLiteral("1094C-26-00000077")); });
        if (variant == 0) {
            select(fw::efile::Family::GEN, m_world.genRecipients);
            CompanyGENInfo filer = db().getCompanyInfo(m_world.genKey);
            filer.setIssuerName(QString());
            QVERIFY(db().updateCompanyInfo(filer));
        } else if (variant == 1) {
            select(fw::efile::Family::GEN, {m_world.genRecipients.last()});
            RecipientGENInfo r = db().getGENRecipientInfo(m_world.genRecipients.last());
            r.setCName2(QString());
            QVERIFY(db().updateGENRecipientInfo(r));
        } else if (variant == 2) {
            select(fw::efile::Family::ALE, {m_world.aleEmployees.first()});
            RecipientALEInfo r = db().getALERecipientInfo(m_world.aleEmployees.first());
            r.setSSN(QStringLiteral("1234"));
            r.setAllEmpShare(-1);
            QVERIFY(db().updateALERecipientInfo(r));
        } else {
            select(fw::efile::Family::ALE, m_world.aleEmployees);
            for (int key : m_world.aleEmployees) {
                RecipientALEInfo r = db().getALERecipientInfo(key);
                r.setVoided(true);
                QVERIFY(db().updateALERecipientInfo(r));
            }
        }
        const bool ale = variant >= 2;
        const int submission = ale ? db().getCompanyALEInfo(m_world.aleKey).getSubmissionID()
                                   : db().getSubmissionId(m_world.genKey);
        auto* w = new EFileFrameController(m_main->session);
        w->show();
        QString text;
        QStringList buttons;
        m_env->platform().answerModal([&](QWidget* list) -> int {
            text = listedText(list);
            for (QPushButton* b : list->findChildren<QPushButton*>())
                buttons << b->text();
            list->findChild<QPushButton*>()->click();
            return 0;
        });
        QTest::mouseClick(child<QPushButton>(w, "Create_btn"), Qt::LeftButton);
        QVERIFY(m_env->platform().allAnswersUsed());
        for (const QString& reason : listed)
            QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(buttons, QStringList{QStringLiteral("Close")});
        QVERIFY(m_env->platform().panels.isEmpty());
        QCOMPARE(ale ? db().getCompanyALEInfo(m_world.aleKey).getSubmissionID() : db().getSubmissionId(m_world.genKey),
                 submission);
        QVERIFY(w->isVisible());
        delete w;
    }

    // A file the check finds too large: the user is told before any panel.
    void tooLargeIsToldFirst()
    {
        fw::efile::AirPlan plan;
        plan.writable = {1, 2, 3, 4};
        plan.estimatedSize = 491LL * 1000 * 1000;
        QVERIFY(!efileui::confirmPlan(plan));
        QCOMPARE(boxCaptions(), QStringList{QStringLiteral("The message file would be too large to upload.")});
        QVERIFY2(m_boxes->boxes.first().details.contains(QStringLiteral("Nothing was written")),
                 qPrintable(m_boxes->boxes.first().details));
        QVERIFY(m_env->platform().panels.isEmpty());
    }

    void howToLinks()
    {
        EFileFrameController w(m_main->session);
        int runs = 0;
        QPointer<QWidget> first;
        bool same = true;
        auto press = [&](QWidget* howTo) -> int {
            ++runs;
            if (!first)
                first = howTo;
            same = same && howTo == first.data();
            for (const char* name : {"Form_4419", "Create_FIRE", "Login_FIRE", "Send_TestFile"})
                howTo->findChild<QPushButton*>(QLatin1String(name))->click();
            howTo->findChild<QPushButton*>(QStringLiteral("HowEFile_Close"))->click();
            return 0;
        };
        m_env->platform().answerModal(press);
        m_env->platform().answerModal(press);
        QTest::mouseClick(child<QPushButton>(&w, "Howtoefile_btn"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&w, "Howtoefile_btn"), Qt::LeftButton);
        QCOMPARE(runs, 2);
        QVERIFY(same); // the second press shows the same window again
        // The window tells which manifest goes with which message file.
        const QString intro = w.findChild<QLabel*>(QStringLiteral("intro"))->text();
        QVERIFY(intro.contains(QStringLiteral("109495C_Manifest_<TCC>_<time>Z.xml")));
        QVERIFY(intro.contains(QStringLiteral("1094C_Request_<TCC>_<time>Z.xml")));
        QCOMPARE(m_env->platform().modals.last().result, HowToEFile::CloseCode);
        const fw::InstallSettings& s = fw::InstallSettings::current();
        QCOMPARE(m_env->platform().urlsOpened.mid(0, 4),
                 (QList<QUrl>{QUrl(s.tccPage), QUrl(s.efileRegistration), QUrl(s.efileLogin),
                              QUrl(s.efileDeveloperPage)}));
        // The TCC button leads to the AIR system's TCC application.
        QVERIFY(m_env->platform().urlsOpened.first().path().contains(QStringLiteral("/air/")));
        for (const QUrl& u : m_env->platform().urlsOpened)
            QCOMPARE(u.scheme(), QStringLiteral("https"));
    }

    void unopenedWindows()
    {
        EFileFrame small;
        m_env->platform().answerModal([](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("Cancel_A"))->click();
            return 0;
        });
        QCOMPARE(small.runModal(), 1010);
        InfoEfile info;
        m_env->platform().answerModal([](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("ContinueAnyway"))->click();
            return 0;
        });
        QCOMPARE(info.runModal(), 1234);
        QCOMPARE(info.getbuttonSelection(), 1);
    }

    void recordBuilder_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("line");
        QTest::newRow("start 10, upper case") << 10 << 5 << "abc" << 2 << false << false << (QString(10, QLatin1Char(' ')) + "ABC");
        QTest::newRow("right, zero-filled") << 0 << 4 << "123" << 2 << true << true << "0123";
        QTest::newRow("zero-filled behind") << 0 << 4 << "123" << 2 << false << true << "1230";
        QTest::newRow("filter 0") << 0 << 0 << "A-B&1" << 0 << false << false << "AB1";
        QTest::newRow("filter 2") << 0 << 0 << "A-B&1,." << 2 << false << false << "A-B&1";
        QTest::newRow("filter 3") << 0 << 0 << "a,.!" << 3 << false << false << "A,.!";
        QTest::newRow("negative filter") << 0 << 0 << "A1 B2" << -1 << false << false << "A B";
        QTest::newRow("never cut") << 0 << 2 << "ABCDE" << 2 << false << false << "ABCDE";
    }
    void recordBuilder()
    {
        QFETCH(int, start);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, filter);
        QFETCH(bool, right);
        QFETCH(bool, zero);
        QFETCH(QString, line);
        EFile::init(1, 0);
        ERecord r;
        QVERIFY(r.AddField(start, width, text, filter, true, right, zero));
        QCOMPARE(showxmlfile, line);
        QVERIFY(!r.AddChar(0, QLatin1Char('x')) && r.AddChar(1, QLatin1Char('x')) && r.AddChar(750, QLatin1Char('x'))
                && !r.AddChar(751, QLatin1Char('x')));
    }
};

FW_TEST_MAIN(TestEFileFrame)
#include "tst_efileframe.moc"
