// The import windows driven offscreen: choosing columns, the saved choice,
// a spreadsheet's comma-separated file imported end to end through the
// panels, boxes, error list and conflict dialog answered by the script.
#include "app/AppDatabase.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "import/ImportCaptions.h"
#include "import/ui/ChangedSsnDlg.h"
#include "import/ui/ConflictRecipientDlg.h"
#include "import/ui/EmployeeRowTable.h"
#include "import/ui/ImportErrorDlg.h"
#include "import/ui/ImportEmployer.h"
#include "import/ui/ImportHooks.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/HelpLinks.h"
#include "storage/company/fwDatabase.h"
#include <QLabel>
#include <QRadioButton>
#include "import/ui/ImportWindow.h"
#include "import/ui/WindowQuestions.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/LogWatch.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <optional>

using fw::import::ImportKind;

namespace {

// Message box service that draws no window: a box is noted in the three lists and answered at
// once, so an import runs through its boxes without a user. The two fwMessageBox forms take their
// answer from the queue in answers; NewMessageDialog returns 2 and leaves that queue alone.
class Boxes : public fw::MessageBoxService {
public:
    // The three lists grow together, so one index stands for the same box in each. That holds
    // until a test clears titles alone: captions and details then still begin with older boxes,
    // and the newest text has to be read with last().
    QStringList titles;
    QStringList captions;
    QStringList details;
    // Answers are used up from the front. No test here fills the list, so the boxes in these tests
    // get the 2 that take() falls back on.
    QList<int> answers;
    // Called with each box's title once it is shown.
    std::function<void(const QString&)> shown;
    // With answers {1, 3} three boxes get 1, then 3, then 2. An empty queue is no error, so a box
    // that a test did not foresee shows up in titles and does not stop the run.
    int take() { return answers.isEmpty() ? 2 : answers.takeFirst(); }
    int fwMessageBox(const QString& c, const QString& d, int, const QString& t, int, bool) override
    {
        titles << t;
        captions << c;
        details << d;
        // The callback comes after the box's words are recorded and before its answer is taken. It
        // can therefore read the entry of its own box, or change the surroundings before the
        // import goes on, as employeesKeptWhenTheirColumnChoiceIsNot does with the file size
        // limit.
        if (shown)
            shown(t);
        return take();
    }
    int fwMessageBox_2(const QString& c, const QString& d, int, const QString& t, int, const QString&,
                       const QString&, bool, bool) override
    {
        titles << t;
        captions << c;
        details << d;
        if (shown)
            shown(t);
        return take();
    }
    // This form returns a fixed 2 and does not call take(), so an answer queued for a later
    // fwMessageBox is not used up here.
    int NewMessageDialog(const QString& c, const QString& d, int, const QString& t, bool, bool) override
    {
        titles << t;
        captions << c;
        details << d;
        if (shown)
            shown(t);
        return 2;
    }
};

// Finds a widget at any depth below w by its object name and its class; the right name on another
// class counts as missing. A missing widget ends the whole run with its name, which is easier to
// trace than a null pointer used later. QVERIFY would not fit here, because it leaves its function
// with a plain return and this one has to return a pointer.
template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Ann, Ben and Cal on file, whose lines (2, 3 and 5) give one another's
// SSNs: the three rows of "SSNs Changed in the File", one group.
QList<fw::import::ChangedSsnRow> threeMovedSsns()
{
    // All three lines get the same last four digits, 1111, whatever their SSN. The tests that use
    // these rows look at names, reasons and answers and not at that column.
    const auto line = [](int n, const char* name, const char* reason) {
        return fw::import::EmployeeRow{n, name, "1111", QString(), reason};
    };
    // Each row holds the line, the SSN in the file, the name on file and that person's SSN on
    // file. They form a ring: Ann's line gives 400-11-3333, which Cal holds, Ben's gives Ann's
    // 400-11-1111 and Cal's gives Ben's 400-11-2222. Taking one line alone would leave two people
    // with one SSN, for instance Ann and Cal both with 400-11-3333, which is why the three make
    // one question.
    QList<fw::import::ChangedSsnRow> rows = {
        {line(2, "Ann Lee", "Its SSN is Cal Roe's on file"), "400-11-3333", "Ann Lee", "400-11-1111"},
        {line(3, "Ben Fox", "Its SSN is Ann Lee's on file"), "400-11-1111", "Ben Fox", "400-11-2222"},
        {line(5, "Cal Roe", "Its SSN is Ben Fox's on file"), "400-11-2222", "Cal Roe", "400-11-3333"}};
    for (fw::import::ChangedSsnRow& r : rows) {
        // Group numbers start at 0, so 0 is a real group. A row whose group is left at its default
        // stands outside the groups, as Eve's does in changedSsnGroupIsAnsweredAsOne.
        r.group = 0;
        r.groupWords = QStringLiteral("These 3 lines give one another's SSNs on file");
    }
    return rows;
}

// Whether a row of "SSNs Changed in the File" took an answer.
bool answered(const QTreeWidgetItem* row)
{
    // Column 5 holds the answer and reads "Not imported" until one is given. A button's letter
    // takes effect a moment after the key, so this keeps the event loop running until the text
    // changes and returns false at the timeout. It sees that there is an answer, not which one; a
    // row already answered returns true at once.
    return QTest::qWaitFor([row] { return row->text(5) != QLatin1String("Not imported"); });
}

} // namespace

// Each test gets a fresh environment, a fresh set of recorded boxes and an open company file with
// employer 0. A click on an import button returns when the import has ended, so the answers to its
// file panel, alerts and dialogs are queued on platform() beforehand, in the order in which they
// will be asked. allAnswersUsed() afterwards shows that every expected question really came.
class TestImportWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> m_env;
    // The message box service is given the address of this member, so tests empty it by assigning
    // a new Boxes to it. The object stays where it is and the service keeps pointing at it.
    Boxes m_boxes;

    // The connection the main window would hold the file in, and its
    // session, which the windows are handed.
    CompanyDatabase m_file;
    CompanyDatabase& db() { return m_file; }
    // The session is made from m_file and must be declared after it: members are built in the
    // order of their declaration and destroyed in reverse.
    fw::CompanySession m_session{m_file};
    fw::test::ScriptedPlatform& platform() { return m_env->platform(); }

    // Switches the one connection to another company file under the test's folder, so the session
    // made from m_file goes with it. A QVERIFY that fails in here returns from this helper alone;
    // the calling test is marked failed but runs on.
    void openCompany(const QString& name)
    {
        db().Close();
        QVERIFY(db().Init(m_env->path(name), false, false, true, QString()));
        CompanyALEInfo employer;
        employer.setName(QStringLiteral("Acme"));
        // The windows are handed employer 0 in the tests, so a new file needs one. When "Acme
        // 2025.db" is opened a second time employer 0 is found and nothing is inserted, which lets
        // a test go back and forth between two files.
        if (db().getCompanyALEInfo(0).getPK() != 0)
            QVERIFY(db().insertCompanyALEInfo(employer));
    }

private slots:
    // Runs before each test, and before each row of a test with data. The environment comes first
    // because the company file lies under its paths, and the box service is in place before
    // anything is opened, so a box shown during opening is recorded too.
    void init()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        fw::setMessageBoxService(&m_boxes);
        // Besides the texts of the test before, this drops its shown callback. Such a callback may
        // capture local variables by reference, as in employeesKeptWhenTheirColumnChoiceIsNot, and
        // must not be called once that test has returned.
        m_boxes = Boxes();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        openCompany(QStringLiteral("Acme 2025.db"));
    }
    // Runs after a failed test as well. The company file is closed first and the environment goes
    // last, because the file lies under the environment's paths.
    void cleanup()
    {
        m_file.Close();
        resetStartupGlobals();
        fw::setMessageBoxService(nullptr);
        m_env.reset();
    }

    // Follows one window through its states: with no column chosen both import buttons are off,
    // with one they are on, and with the last one removed they are off again.
    void buttonsFollowTheChoice()
    {
        ImportWindow w(ImportKind::AleEmployee, &m_session);
        w.setEmployer(0);
        auto* available = child<QListWidget>(w, "AvailableFields");
        auto* selected = child<QListWidget>(w, "SelectedFields");
        auto* txt = child<QPushButton>(w, "ImportTXT");
        auto* csv = child<QPushButton>(w, "ImportCSV");
        auto* remove = child<QPushButton>(w, "RemoveField");
        // The number is pinned, so a column added to or dropped from the 1095-C list shows up
        // here. That matters to the tests below, which choose columns by their row number.
        QCOMPARE(available->count(), 389);
        QVERIFY(!txt->isEnabled() && !csv->isEnabled());

        available->setCurrentRow(4);
        QTest::mouseClick(child<QPushButton>(w, "AddField"), Qt::LeftButton);
        QVERIFY(txt->isEnabled() && csv->isEnabled());
        // A double click on a caption already chosen adds nothing.
        w.doubleClickInTable1();
        QCOMPARE(selected->count(), 1);

        // A second click on the chosen row of the selected list clears it.
        const QRect r = selected->visualItemRect(selected->item(0));
        // An item view takes its mouse events on its viewport, and visualItemRect gives
        // coordinates within it, so the click is sent there and not to the list widget.
        QTest::mouseClick(selected->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(selected->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(!remove->isEnabled());

        // The second click left no row selected and Remove disabled, so the row has to be selected
        // again before Remove can take it out.
        selected->setCurrentRow(0);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(selected->count(), 0);
        QVERIFY(!txt->isEnabled() && !csv->isEnabled());

        // Several available rows: added in position order.
        available->setCurrentRow(9, QItemSelectionModel::ClearAndSelect);
        available->item(2)->setSelected(true);
        // Row 9 was selected before row 2, yet one AddField appends the captions as 2, 9. Order by
        // choice needs a call for each column: adding row 2 and then row 0 gives 2, 0, as the next
        // test does.
        w.AddField();
        QCOMPARE(w.selectedCaptions(), (QStringList{fw::import::captions(ImportKind::AleEmployee).at(2),
                                                    fw::import::captions(ImportKind::AleEmployee).at(9)}));
    }

    // The choice of columns belongs to the company file and not to the program: two files are
    // opened in turn, each is given its own choice, and each has to give back its own.
    void eachDatabaseRestoresItsOwnChoiceInOrder()
    {
        const QStringList& caps = fw::import::captions(ImportKind::AleEmployee);
        {
            ImportWindow w(ImportKind::AleEmployee, &m_session);
            w.setEmployer(0);
            // Row 2 is added before row 0, against the order of the list, so a choice restored in
            // list order would come back as 0, 2 and be noticed.
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(2);
            w.AddField();
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(0);
            w.AddField();
            // Cancel saves the choice as well. Nothing is imported in this block, and the columns
            // are still there when the file is opened again.
            w.Cancel();
        }
        openCompany(QStringLiteral("Other 2025.db"));
        {
            ImportWindow w(ImportKind::AleEmployee, &m_session);
            w.setEmployer(0);
            QVERIFY(w.selectedCaptions().isEmpty());
            QVERIFY(!child<QPushButton>(w, "ImportTXT")->isEnabled());
            // An empty path stands for a panel closed without a file.
            platform().answerOpenPanel(QString());
            w.ImportFromPayroll(); // the preset becomes this file's choice; the panel is cancelled
        }
        QCOMPARE(platform().panels.size(), 1);
        QCOMPARE(platform().panels.first().allowedTypes, QStringList{"txt"});
        openCompany(QStringLiteral("Acme 2025.db"));
        ImportWindow back(ImportKind::AleEmployee, &m_session);
        back.setEmployer(0);
        QCOMPARE(back.selectedCaptions(), (QStringList{caps.at(2), caps.at(0)}));
        openCompany(QStringLiteral("Other 2025.db"));
        ImportWindow other(ImportKind::AleEmployee, &m_session);
        other.setEmployer(0);
        // The preset that ImportFromPayroll put in has seven columns, the SSN last. It was saved
        // although the panel was cancelled and nothing was imported.
        QCOMPARE(other.selectedCaptions().size(), 7);
        QCOMPARE(other.selectedCaptions().at(6), QStringLiteral("Social security number (SSN)"));
    }

    // Takes one file through the whole chain: file panel, error list, conflict dialog, completion
    // box. The employee already on file shares the SSN of the sheet's seventh line, so one line
    // must overwrite a record while the others are added.
    void spreadsheetCsvEndToEnd()
    {
        // Fifty employees as a spreadsheet writes them: quoted names with
        // commas, CR LF line ends, one blank line; one employee is on file.
        RecipientALEInfo onFile;
        onFile.setName(QStringLiteral("Emp7"));
        onFile.setLName(QStringLiteral("Old"));
        onFile.setSSN(QStringLiteral("123-45-0007"));
        onFile.setCompany_FK(0);
        QVERIFY(db().insertALERecipientInfo(onFile));

        QByteArray csv;
        for (int i = 1; i <= 50; ++i) {
            csv += "Emp" + QByteArray::number(i) + ",\"Smith, Jr.\"," + QByteArray::number(i) + " Elm St,Austin,TX," +
                   (i == 3 ? QByteArray("") : QByteArray("123-45-") + QByteArray::number(i).rightJustified(4, '0')) +
                   "\r\n";
            // The blank line after employee 25 must count neither as an employee nor as an error.
            // The 50 records expected at the end leave no room for it.
            if (i == 25)
                csv += "\r\n";
        }
        const QString path = m_env->writeFile(QStringLiteral("Employees.csv"), csv);

        ImportWindow w(ImportKind::AleEmployee, &m_session);

        w.setEmployer(0);
        const QStringList& caps = fw::import::captions(ImportKind::AleEmployee);
        // The columns must stand in the order of the sheet's cells: first name, last name, street,
        // city, state, SSN. Position 6 is left out because this sheet has no ZIP column. Each is
        // selected alone and added by its own call, so the order chosen is that of the loop.
        for (int p : {0, 2, 3, 4, 5, 7}) {
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(p, QItemSelectionModel::ClearAndSelect);
            w.AddField();
        }
        platform().answerOpenPanel(path);
        platform().answerModalClick(QStringLiteral("Continue Anyway")); // employee 3 has no SSN
        // The dialog lists the one conflict, the line of Emp7. Selecting it before OK is what lets
        // the line overwrite the record. The -1 returned leaves the result to the dialog's own
        // button, as chooserAnswers shows, where a script returning -1 still ends in AleCode.
        platform().answerModal([](QWidget* dlg) {
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            list->topLevelItem(0)->setSelected(true);
            dlg->findChild<QPushButton*>(QStringLiteral("OK_OUTLET"))->click();
            return -1;
        });
        {
            // The job runs on a worker with a connection of its own: the
            // window's connection is never used from the worker's thread.
            fw::test::LogWatch wrongThread(fw::test::wrongThreadLine());
            QTest::mouseClick(child<QPushButton>(w, "ImportCSV"), Qt::LeftButton);
            QCOMPARE(wrongThread.lines(), QStringList());
        }

        QVERIFY(platform().allAnswersUsed());
        QCOMPARE(platform().panels.first().allowedTypes, QStringList{"csv"});
        QCOMPARE(m_boxes.titles, QStringList{"Import Complete"});
        const QList<RecipientALEInfo> stored = db().getALERecipients(0);
        QCOMPARE(stored.size(), 50); // 49 new, one overwritten
        // Reading by the key that the first insert gave shows that the record was overwritten in
        // place and not deleted and added anew.
        const RecipientALEInfo over = db().getALERecipientInfo(onFile.getPK());
        QCOMPARE(over.getName(), QStringLiteral("Emp7"));
        QCOMPARE(over.getLName(), QStringLiteral("Smith, Jr."));
        // The sheet says TX; the import stores the state in the program's own form, "Texas-TX".
        QCOMPARE(over.getState(), QStringLiteral("Texas-TX"));
        QVERIFY(!w.isVisible());
        ImportWindow again(ImportKind::AleEmployee, &m_session);
        again.setEmployer(0);
        QCOMPARE(again.selectedCaptions().size(), 6);
        // The import saved its columns as well: six of them, and the last is position 7 of the
        // captions, not 5, because 1 and 6 were skipped.
        QCOMPARE(caps.indexOf(again.selectedCaptions().at(5)), 7);
    }

    // A first line that could be headings or an employee is asked through
    // the platform's question box, the line shown whole, and its answer
    // holds.
    void firstLineAskedThroughThePlatform_data()
    {
        QTest::addColumn<int>("button"); // from the first
        QTest::addColumn<int>("stored");
        // The file has two lines. Skipping the first as headings leaves Zoe, so 1 is stored;
        // taking it as an employee stores Ann too, which makes 2; Cancel stores 0.
        QTest::newRow("headings") << 0 << 1;
        QTest::newRow("an employee") << 1 << 2;
        QTest::newRow("cancel") << 2 << 0;
    }
    void firstLineAskedThroughThePlatform()
    {
        QFETCH(int, button);
        QFETCH(int, stored);
        // Ann's SSN cell reads "pending" and holds no digits, so her line can pass for headings or
        // for an employee. Zoe's line has a whole SSN and is imported in both cases that go on.
        const QString path = m_env->writeFile(QStringLiteral("First.csv"),
                                              "Ann,Lee,1 Main St,Toronto,ON,M5V 2T6,pending\r\n"
                                              "Zoe,Orr,9 Fir St,Ely,NV,89301,400-11-9999\r\n");
        ImportWindow w(ImportKind::AleEmployee, &m_session);
        w.setEmployer(0);
        for (int p : {0, 2, 3, 4, 5, 6, 7}) {
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(p, QItemSelectionModel::ClearAndSelect);
            w.AddField();
        }
        platform().answerOpenPanel(path);
        // The buttons are numbered in the order they are listed: + 0 is "Skip It: Headings", + 1
        // is "Import It: Employee" and + 2 is "Cancel".
        platform().answerAlert(fw::AlertFirstButtonReturn + button);
        // After Cancel the import ends before the error list. An answer queued for that list would
        // be left over and allAnswersUsed() would fail.
        if (button != 2)
            platform().answerModalClick(QStringLiteral("Continue Anyway")); // no line has all of a 1095-C
        QTest::mouseClick(child<QPushButton>(w, "ImportCSV"), Qt::LeftButton);
        QVERIFY(platform().allAnswersUsed());
        QCOMPARE(platform().alerts.size(), 1);
        const fw::AlertRequest& asked = platform().alerts.first();
        QCOMPARE(asked.windowTitle, QStringLiteral("First Line of the File"));
        QCOMPARE(asked.informativeText, QStringLiteral("Ann | Lee | 1 Main St | Toronto | ON | M5V 2T6 | pending"));
        QCOMPARE(asked.buttons,
                 (QStringList{"Skip It: Headings", "Import It: Employee", "Cancel"}));
        QCOMPARE(db().getALERecipients(0).size(), stored);
        QCOMPARE(m_boxes.titles, button == 2 ? QStringList{} : QStringList{"Import Complete"});
    }

    // Drives the dialog without running it, to pin what getselection() tells the caller: no value
    // before any selection was made, the indexes of the selected rows, and an empty list once a
    // selection was cleared.
    void conflictDialogSelection()
    {
        using fw::import::EmployeeRow;
        ConflictRecipientDlg d;
        d.geterrors({EmployeeRow{4, QStringLiteral("Ann Lee"), QStringLiteral("6789"), QString(),
                                 QStringLiteral("Same SSN as Ann Leigh, already on file")},
                     EmployeeRow{9, QStringLiteral("Bob Ray"), QStringLiteral("1111"), QString(), QStringLiteral("x")},
                     EmployeeRow{12, QStringLiteral("Cy Do"), QString(), QString(), QStringLiteral("y")}});
        QVERIFY(!d.getselection().has_value()); // never clicked
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Ann Lee"));
        // The dialog is given the last four digits and shows them behind a mask.
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("xxx-xx-6789"));
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("Same SSN as Ann Leigh, already on file"));
        // Sorted by name, last first: a row still stands for its own conflict.
        list->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Cy Do"));
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        // Sorted by name from the end the rows are Cy Do, Bob Ray, Ann Lee. Rows 0 and 2 of the
        // view are thus Cy and Ann, indexes 2 and 0 of the list passed to geterrors, and the
        // answer is given in those indexes, lowest first.
        QCOMPARE(*d.getselection(), (QList<int>{0, 2}));
        list->clearSelection();
        // An empty list is an answer, "none of them", and differs from the missing value at the
        // start, when nobody had touched the list.
        QCOMPARE(*d.getselection(), QList<int>{});
    }

    // The window opens in its list: Ctrl+A chooses every row and Return
    // presses OK, with no mouse.
    void conflictDialogByKeyboard()
    {
        using fw::import::EmployeeRow;
        ConflictRecipientDlg d;
        d.geterrors({EmployeeRow{4, QStringLiteral("Ann Lee"), QStringLiteral("6789"), QString(), QStringLiteral("x")},
                     EmployeeRow{9, QStringLiteral("Bob Ray"), QStringLiteral("1111"), QString(), QStringLiteral("y")}});
        // Scripts like this one write what they see into variables outside, and the checks come
        // after the dialog has closed. QVERIFY and QCOMPARE leave with a plain return, which does
        // not fit a lambda that returns an int.
        bool listHadFocus = false;
        platform().answerModal([&](QWidget* dlg) {
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            // This asks the dialog for its own focus widget and not the application, so the answer
            // does not depend on the dialog being the active window.
            listHadFocus = dlg->focusWidget() == list;
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_Return);
            return -1;
        });
        QCOMPARE(d.run(), int(ConflictRecipientDlg::OkCode));
        QVERIFY(listHadFocus);
        QCOMPARE(*d.getselection(), (QList<int>{0, 1}));
    }

    // Lines that have the SSN of someone on file but name someone else are
    // shown apart, the name on file beside the line's: Select All and
    // Ctrl+A leave them out, and each is chosen only by ticking it, Space
    // on its row; Esc chooses nothing.
    void conflictDialogKeepsLinesNamingAnotherApart()
    {
        using fw::import::EmployeeRow;
        QList<EmployeeRow> rows = {{2, "Ann Lee", "1111", QString(), "Same SSN as Ann Lee"},
                                   {3, "Ben Fox", "3333", QString(), "Same SSN as Cal Orr, but the line names Ben Fox"},
                                   {4, "Dee Orr", "4444", QString(), "Same SSN as Dee Orr"}};
        // The flag moves the row into the second list, and onFile fills that list's extra "On
        // File" column. The other two rows keep the defaults and stay in the first list.
        rows[1].apart = true;
        rows[1].onFile = QStringLiteral("Cal Orr");
        fw::import::WindowQuestions ask;
        QStringList apartShown;
        QList<int> afterSelectAll, afterTick;
        platform().answerModal([&](QWidget* dlg) {
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            auto* apart = dlg->findChild<QTreeWidget*>(QStringLiteral("Apart_Outlet"));
            // Heading and cell are joined for each column, so one comparison covers the order of
            // the columns, their headings and their values.
            for (int c = 0; c < apart->columnCount(); ++c)
                apartShown << apart->headerItem()->text(c) + u'=' + apart->topLevelItem(0)->text(c);
            dlg->findChild<QPushButton*>(QStringLiteral("SelectAll"))->click();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            // Both helpers give indexes into the rows passed to chooseConflicts, whichever list a
            // row stands in. Ben is the first item of his list and still index 1, so the two
            // results can simply be joined.
            afterSelectAll = fw::import::selectedEmployeeRows(list) + fw::import::tickedEmployeeRows(apart);
            apart->setFocus();
            apart->setCurrentItem(apart->topLevelItem(0));
            QTest::keyClick(apart, Qt::Key_Space);
            afterTick = fw::import::tickedEmployeeRows(apart);
            QTest::keyClick(apart, Qt::Key_Return);
            return -1;
        });
        // The answer gathers both lists in the order of the rows: 0 and 2 selected above, 1 ticked
        // below.
        QCOMPARE(ask.chooseConflicts(rows), std::optional<QList<int>>(QList<int>{0, 1, 2}));
        QCOMPARE(apartShown, (QStringList{"Line=3", "Name=Ben Fox", "SSN=xxx-xx-3333", "On File=Cal Orr",
                                          "Reason=Same SSN as Cal Orr, but the line names Ben Fox"}));
        QCOMPARE(afterSelectAll, (QList<int>{0, 2}));
        QCOMPARE(afterTick, QList<int>{1});
        // Ticked, then Esc: nothing is chosen.
        platform().answerModal([](QWidget* dlg) {
            auto* apart = dlg->findChild<QTreeWidget*>(QStringLiteral("Apart_Outlet"));
            apart->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QTest::keyClick(apart, Qt::Key_Escape);
            return -1;
        });
        // Esc gives no value at all rather than an empty list, so the caller can tell giving up
        // from choosing nothing; the tick made before it does not count.
        QCOMPARE(ask.chooseConflicts(rows), std::optional<QList<int>>());
        QVERIFY(platform().allAnswersUsed());
    }

    // A line that gives covered individuals another's SSN on file is shown
    // apart with each such individual under it, the sheet's name beside
    // the one on file and where that one stands: Select All and Ctrl+A
    // leave it; Space ticks it, on its own row or on one under it, and
    // again unticks it.
    void conflictDialogShowsCoveredIndividualsUnderTheirLine()
    {
        using fw::import::CoveredApart;
        using fw::import::EmployeeRow;
        QList<EmployeeRow> rows = {{2, "Joe Lee", "1000", QString(), "Same SSN as Joe Lee. The line gives"},
                                   {3, "Dan Roe", "2000", QString(), "Same SSN as Dan Roe"},
                                   {4, "Gus Kim", "3000", QString(), "Same SSN as Gus Kim. The line gives"}};
        // Each entry gives the covered row in the line, the name and SSN the line has there, the
        // name that holds this SSN on file, and that person's covered row. The last field names
        // the employee they are covered under and is empty when it is the same one: Gus's entry
        // ends in "Joe Lee", and its reason therefore ends in "in covered row 1 of Joe Lee".
        rows[0].covered = {{2, "Ben Lee", "500-11-3457", "Ann Lee", 1, QString()},
                           {3, "Cal Lee", "500-11-3458", "Ben Lee", 2, QString()}};
        rows[2].covered = {{1, "Gus Kim", "500-11-3457", "Ann Lee", 1, "Joe Lee"}};
        for (int i : {0, 2}) {
            rows[i].apart = true;
            // The name on file is set to the line's own name. These two lines stand apart because
            // of their covered individuals and not because the line names another employee.
            rows[i].onFile = rows[i].name;
        }
        fw::import::WindowQuestions ask;
        QStringList under, ticks;
        QString heading;
        QList<int> afterSelectAll;
        platform().answerModal([&](QWidget* dlg) {
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            auto* apart = dlg->findChild<QTreeWidget*>(QStringLiteral("Apart_Outlet"));
            heading = dlg->findChild<QLabel*>(QStringLiteral("ApartHeading"))->text();
            for (int i = 0; i < apart->topLevelItemCount(); ++i)
                for (int c = 0; c < apart->topLevelItem(i)->childCount(); ++c) {
                    const QTreeWidgetItem* child = apart->topLevelItem(i)->child(c);
                    under << apart->topLevelItem(i)->text(1) + u'>' + child->text(1) + u'|' + child->text(2) + u'|'
                            + child->text(3) + u'|' + child->text(4);
                }
            dlg->findChild<QPushButton*>(QStringLiteral("SelectAll"))->click();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            afterSelectAll = fw::import::selectedEmployeeRows(list) + fw::import::tickedEmployeeRows(apart);
            // Tab to the lines apart; Space on Joe's line, Down to the row
            // under it, Space unticks, Space ticks again; Down past Cal to
            // Gus's line, left as it is.
            QTest::keyClick(list, Qt::Key_Tab);
            // Sends one key and notes the current row's name with the indexes ticked after it. The
            // key goes to whatever widget has the focus, so if Tab had not moved from the upper
            // list to the lines apart, the notes would come out wrong.
            const auto step = [&](Qt::Key key) {
                QTest::keyClick(dlg->focusWidget(), key);
                QStringList t;
                for (int i : fw::import::tickedEmployeeRows(apart))
                    t << QString::number(i);
                ticks << (apart->currentItem() ? apart->currentItem()->text(1) : QString()) + u':' + t.join(u',');
            };
            apart->setCurrentItem(apart->topLevelItem(0));
            for (Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down})
                step(key);
            QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
            return -1;
        });
        // Dan, index 1, was selected in the upper list and Joe, index 0, ticked in the lower one.
        // Gus, index 2, was reached but not ticked, so his line is left out.
        QCOMPARE(ask.chooseConflicts(rows), std::optional<QList<int>>(QList<int>{0, 1}));
        QCOMPARE(under, (QStringList{"Joe Lee>Ben Lee|xxx-xx-3457|Ann Lee|Covered row 2 of the line: the SSN "
                                     "500-11-3457 beside this name is Ann Lee's on file, in covered row 1",
                                     "Joe Lee>Cal Lee|xxx-xx-3458|Ben Lee|Covered row 3 of the line: the SSN "
                                     "500-11-3458 beside this name is Ben Lee's on file, in covered row 2",
                                     "Gus Kim>Gus Kim|xxx-xx-3457|Ann Lee|Covered row 1 of the line: the SSN "
                                     "500-11-3457 beside this name is Ann Lee's on file, in covered row 1 of Joe Lee"}));
        QVERIFY2(heading.contains(QLatin1String("Under a line, each covered individual it gives the SSN of another "
                                                "covered individual on file"))
                     && heading.endsWith(QLatin1String("Select All leaves these lines as they are.")),
                 qPrintable(heading));
        QCOMPARE(afterSelectAll, QList<int>{1});
        // Ticks belong to the line and not to the row under it. Space on Joe gives "0", Down to
        // Ben keeps it, Space on Ben clears it ("Ben Lee:") and the next Space sets it again, with
        // index 0 each time. The last two steps only move.
        QCOMPARE(ticks, (QStringList{"Joe Lee:0", "Ben Lee:0", "Ben Lee:", "Ben Lee:0", "Cal Lee:0", "Gus Kim:0"}));
        QVERIFY(platform().allAnswersUsed());
    }

    // Lines of a changed SSN: each row shows both SSNs whole, and is
    // answered from the keyboard (the list holds the focus, Alt and a
    // button's letter answer the current rows, Return presses OK); a row
    // answered neither way, and every row after Esc, is answered nothing.
    void changedSsnWindowByKeyboard()
    {
        using fw::import::ChangedSsnRow;
        fw::import::EmployeeRow eve{5, "Eve Kim", "3469", QString(), "Its SSN is no one's on file"};
        fw::import::EmployeeRow gus{7, "Gus Poe", "8888", QString(), "Its SSN is no one's on file"};
        fw::import::EmployeeRow hal{8, "Hal Ito", "7890", QString(), "Its SSN is no one's on file"};
        // After the line itself come the SSN in the file, the name on file and the SSN on file.
        // Gus's row shows them as 400-11-8888, Gus Poe and 912-78-1234.
        const QList<ChangedSsnRow> rows = {{eve, "734-12-3469", "Eve Kim", "734-12-3459"},
                                           {gus, "400-11-8888", "Gus Poe", "912-78-1234"},
                                           {hal, "451-22-7890", "Hal Ito", "451-22-7980"}};
        // The second argument supplies the word for the people: a 1095-B import offers "New
        // Recipient" where a 1095-C import says "New employee".
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::GenEmployee));
        QStringList shown, buttons;
        bool tableHadFocus = false;
        platform().answerModal([&](QWidget* dlg) {
            // Alt and a letter work as a shortcut only in the active window, so the script shows
            // and activates the dialog before pressing keys. If that fails it returns -2 with its
            // notes still empty, and the checks after the dialog then fail instead of passing
            // unseen.
            dlg->show();
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                return -2;
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            tableHadFocus = dlg->focusWidget() == table;
            for (int c = 0; c < table->columnCount() - 1; ++c)
                shown << table->headerItem()->text(c) + u'=' + table->topLevelItem(1)->text(c);
            for (const QPushButton* b : dlg->findChildren<QPushButton*>())
                buttons << b->text();
            // A button's letter clicks it as a click shows, a moment later.
            const auto answered = [table](int row) {
                return QTest::qWaitFor(
                    [&] { return table->topLevelItem(row)->text(5) != QLatin1String("Not imported"); });
            };
            QTest::keyClick(table, Qt::Key_S, Qt::AltModifier); // Eve, the current row
            if (!answered(0))
                return -2;
            QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_N, Qt::AltModifier); // Gus
            if (!answered(1))
                return -2;
            QTest::keyClick(table, Qt::Key_Return);
            return -1;
        });
        std::optional<fw::import::ChangedSsnChoice> choice = ask.chooseChangedSsns(rows);
        QVERIFY(tableHadFocus);
        QCOMPARE(shown, (QStringList{"Line=7", "Name=Gus Poe", "SSN in the File=400-11-8888", "On File=Gus Poe",
                                     "SSN on File=912-78-1234", "Answer=Not imported"}));
        // The order in which findChildren returns the buttons is not what is being tested, so the
        // texts are sorted first; the ampersand sorts before the letters.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&Leave Out", "&New Recipient", "&Same Person, SSN Changed", "Cancel", "OK"}));
        QVERIFY(choice.has_value());
        // Eve is index 0 and Gus index 1. Hal, index 2, was given no answer and is in neither
        // list, which is how the caller learns that his line is not to be imported.
        QCOMPARE(choice->samePerson, QList<int>{0});
        QCOMPARE(choice->newPerson, QList<int>{1});
        platform().answerModal([](QWidget* dlg) {
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            // An answer is given before Esc, so the missing value checked below shows that Esc
            // throws away answers already made.
            dlg->findChild<QPushButton*>(QStringLiteral("SamePerson"))->click();
            QTest::keyClick(table, Qt::Key_Escape);
            return -1;
        });
        QVERIFY(!ask.chooseChangedSsns(rows).has_value());
        QVERIFY(platform().allAnswersUsed());
    }

    // A line of a changed SSN that would also give a covered individual
    // another's SSN on file is answered only on its own: Ctrl+A and Alt+S
    // answer every other row and leave it, said above the list; chosen
    // alone, it takes its answer.
    void changedSsnWithCoveredOfAnotherIsAnsweredAlone()
    {
        using fw::import::ChangedSsnRow;
        fw::import::EmployeeRow eve{5, "Eve Kim", "3469", QString(), "Its SSN is no one's on file"};
        fw::import::EmployeeRow joe{7, "Joe Lee", "1001", QString(), "Its SSN is no one's on file. Also its covered"};
        // This one entry sets Joe's row apart from the other two: his line would give Ida Lee the
        // SSN that Eve Roe holds on file.
        joe.covered = {{1, "Ida Lee", "500-22-4441", "Eve Roe", 1, "Dan Roe"}};
        fw::import::EmployeeRow gus{8, "Gus Poe", "8888", QString(), "Its SSN is no one's on file"};
        const QList<ChangedSsnRow> rows = {{eve, "734-12-3469", "Eve Kim", "734-12-3459"},
                                           {joe, "500-11-1001", "Joe Lee", "500-11-1000"},
                                           {gus, "400-11-8888", "Gus Poe", "912-78-1234"}};
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::GenEmployee));
        QStringList afterAll;
        bool told = false;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                return -2;
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            // isVisible() is true only when the window around the label is shown too, so this has
            // to come after the dialog is up.
            told = dlg->findChild<QLabel*>(QStringLiteral("ChangedSsnCoveredApart"))->isVisible();
            const auto answer = [table](int row) { return table->topLevelItem(row)->text(5); };
            QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
            // Waiting on the last row is enough, as one Alt+S answers the selected rows together.
            // Joe's row cannot be waited for, because it is expected to stay as it is.
            if (!QTest::qWaitFor([&] { return answer(2) != QLatin1String("Not imported"); }))
                return -2;
            for (int row = 0; row < table->topLevelItemCount(); ++row)
                afterAll << answer(row);
            // Down from Eve, the current row, to Joe alone, answered a new recipient.
            QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_N, Qt::AltModifier);
            if (!QTest::qWaitFor([&] { return answer(1) != QLatin1String("Not imported"); }))
                return -2;
            QTest::keyClick(table, Qt::Key_Return);
            return -1;
        });
        const std::optional<fw::import::ChangedSsnChoice> choice = ask.chooseChangedSsns(rows);
        QVERIFY(told);
        QCOMPARE(afterAll, (QStringList{"Same person, SSN changed", "Not imported", "Same person, SSN changed"}));
        QVERIFY(choice.has_value());
        // Rows 0 and 2 were answered together and row 1 on its own, so each index appears in
        // exactly one of the two lists.
        QCOMPARE(choice->samePerson, (QList<int>{0, 2}));
        QCOMPARE(choice->newPerson, QList<int>{1});
        QVERIFY(platform().allAnswersUsed());
    }

    // Lines that give one another's SSNs on file, answered from the
    // keyboard: a line of the group made current shows its own reason and
    // the group's words in the pane, a line of no group its reason alone;
    // Alt+S on one line of the group answers every line of it, and Alt+N
    // then answers the line of no group alone, each answer going to the
    // caller's index of its line however the group gathers them.
    void changedSsnGroupIsAnsweredAsOne()
    {
        QList<fw::import::ChangedSsnRow> rows = threeMovedSsns();
        const QString words = rows.first().groupWords;
        // Eve goes in between Ben and Cal, which moves Cal from index 2 to 3. The group now has
        // indexes 0, 1 and 3, and the answers must come back with these and not with the places
        // the lines have in the window.
        rows.insert(2, {{4, "Eve Kim", "1111", QString(), "Its SSN is no one's on file"}, "734-12-3469", "Eve Kim",
                        "734-12-3459"});
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::AleEmployee));
        QStringList said, answers;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                return -2;
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            // The shape is checked before items are used: a missing child would be a null pointer
            // in the steps below.
            auto* pane = dlg->findChild<QPlainTextEdit*>(QStringLiteral("ChangedSsnReason"));
            // The group's row (line 2) with Ann, Ben and Cal under it, then Eve.
            if (table->topLevelItemCount() != 2 || table->topLevelItem(0)->childCount() != 3)
                return -2;
            QTreeWidgetItem* group = table->topLevelItem(0);
            QTreeWidgetItem* eve = table->topLevelItem(1);
            for (QTreeWidgetItem* item : {group->child(1), eve}) {
                table->setCurrentItem(item);
                said << pane->toPlainText();
            }
            // Ben, of the group, answered the same person; Eve a new employee.
            table->setCurrentItem(group->child(1));
            // The loop above ended on Eve, so Ben was made current again first. The wait is on
            // Cal, a line nobody touched, which shows that the answer reached the rest of the
            // group.
            QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
            if (!answered(group->child(2)))
                return -2;
            table->setCurrentItem(eve);
            QTest::keyClick(table, Qt::Key_N, Qt::AltModifier);
            if (!answered(eve))
                return -2;
            // The group's own row must show the answer as well as the three lines under it.
            answers << group->text(5);
            for (int c = 0; c < group->childCount(); ++c)
                answers << group->child(c)->text(1) + u'|' + group->child(c)->text(5);
            answers << eve->text(1) + u'|' + eve->text(5);
            QTest::keyClick(table, Qt::Key_Return);
            return -1;
        });
        const std::optional<fw::import::ChangedSsnChoice> choice = ask.chooseChangedSsns(rows);
        // A line of the group: New is not offered, and the pane says why.
        QCOMPARE(said, (QStringList{QStringLiteral("Its SSN is Ann Lee's on file\n\n") + words
                                        + QStringLiteral("\n\nNew Employee is not offered for a group: each of its "
                                                         "lines gives the SSN that another of its employees holds on "
                                                         "file, so none of them can be added as a new employee. "
                                                         "Answer the group Same Person, SSN Changed, or leave it not "
                                                         "imported."),
                                    "Its SSN is no one's on file"}));
        QCOMPARE(answers, (QStringList{"Same person, SSN changed", "Ann Lee|Same person, SSN changed",
                                       "Ben Fox|Same person, SSN changed", "Cal Roe|Same person, SSN changed",
                                       "Eve Kim|New employee"}));
        QVERIFY(choice.has_value());
        QCOMPARE(choice->samePerson, (QList<int>{0, 1, 3}));
        QCOMPARE(choice->newPerson, QList<int>{2});
        QVERIFY(platform().allAnswersUsed());
    }

    // A line of a group that would also store a covered individual over
    // another's SSN on file is answered alone, as outside a group: the
    // group's answer leaves it, New never takes it, and chosen alone it
    // takes the same person.
    void changedSsnGroupLineOfCoveredIsAnsweredAlone()
    {
        QList<fw::import::ChangedSsnRow> rows = threeMovedSsns();
        // Cal's line would now also put Ida Roe over Eve Roe's SSN. It stays under the group in
        // the window but drops out of the group's common answer.
        rows[2].line.covered = {{1, "Ida Roe", "500-22-4441", "Eve Roe", 1, "Dan Roe"}};
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::AleEmployee));
        QStringList afterGroup, afterAlone;
        QString afterNew;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                return -2;
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            QTreeWidgetItem* group = table->topLevelItem(0);
            if (!group || group->childCount() != 3)
                return -2;
            const auto answers = [group] {
                QStringList out;
                for (int c = 0; c < group->childCount(); ++c)
                    out << group->child(c)->text(1) + u'|' + group->child(c)->text(5);
                return out;
            };
            // Ann is answered for the group. Ben must follow her and Cal must not, so the wait is
            // on Ann and Cal's text is read afterwards.
            table->setCurrentItem(group->child(0));
            QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
            if (!answered(group->child(0)))
                return -2;
            afterGroup = answers();
            table->setCurrentItem(group->child(2));
            QTest::keyClick(table, Qt::Key_N, Qt::AltModifier);
            // No change is expected here, so there is nothing to wait for. Pending events are run
            // once, to let a click started by the key take effect, before the text is read.
            QCoreApplication::processEvents();
            afterNew = group->child(2)->text(5);
            QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
            if (!answered(group->child(2)))
                return -2;
            afterAlone = answers();
            QTest::keyClick(table, Qt::Key_Return);
            return -1;
        });
        const std::optional<fw::import::ChangedSsnChoice> choice = ask.chooseChangedSsns(rows);
        QCOMPARE(afterGroup, (QStringList{"Ann Lee|Same person, SSN changed", "Ben Fox|Same person, SSN changed",
                                          "Cal Roe|Not imported"}));
        QCOMPARE(afterNew, QStringLiteral("Not imported"));
        QCOMPARE(afterAlone, (QStringList{"Ann Lee|Same person, SSN changed", "Ben Fox|Same person, SSN changed",
                                          "Cal Roe|Same person, SSN changed"}));
        QVERIFY(choice.has_value());
        // The three lines end in one list although Cal was answered by a separate key press; how a
        // line was answered leaves no trace in the result.
        QCOMPARE(choice->samePerson, (QList<int>{0, 1, 2}));
        QVERIFY(choice->newPerson.isEmpty());
        QVERIFY(platform().allAnswersUsed());
    }

    // Two employees e-filed with each other's SSN, then the Calc sheet
    // that puts them right imported through the window, answered from the
    // keyboard: the changed-SSN window counts the e-filed above its list
    // and names the e-file of each, asks the two as one group, Ctrl+A and
    // Alt+S answer it the same people, and the completion box says a
    // CORRECTED form is due for each; each keeps her own record.
    void efiledSsnChangeToldInTheWindowAndTheBox()
    {
        QList<int> keys;
        // Ann is stored with 400-11-2222 and Ben with 400-11-1111, the reverse of what the sheet
        // gives them. Cal has the same SSN in both, so her line is an ordinary conflict and not a
        // changed SSN.
        for (const auto& [first, last, ssn] : {std::tuple{"Ann", "Lee", "400-11-2222"},
                                               std::tuple{"Ben", "Fox", "400-11-1111"},
                                               std::tuple{"Cal", "Roe", "400-11-3333"}}) {
            RecipientALEInfo r;
            r.setName(QLatin1String(first));
            r.setLName(QLatin1String(last));
            r.setSSN(QLatin1String(ssn));
            r.setCompany_FK(0);
            QVERIFY(db().insertALERecipientInfo(r));
            keys << r.getPK();
        }
        // Marks the three records as filed. The keys are in the order Ann, Ben, Cal, and their
        // record numbers come out as 1, 2 and 3, which fits the kept e-file below: submission 1,
        // first record 1, three records.
        QVERIFY(db().UpdateRecs_FilingIds_C(keys, 0, 1, 1, false));
        fw::KeptEFile e;
        e.submission = 1;
        e.kind = fw::Filing::RealRun;
        e.firstRecord = 1;
        e.records = 3;
        // The changed-SSN window names this file in the line of each employee it carried, and the
        // test looks for it there.
        e.fileName = QStringLiteral("1094C_Request_BB001_20260105T101500000Z.xml");
        QVERIFY(db().keepEFile(fw::FormFamily::ALE, 0, e));

        ImportWindow w(ImportKind::AleEmployee, &m_session);
        w.setEmployer(0);
        for (int p : {0, 2, 3, 4, 5, 6, 7, 10, 11}) {
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(p, QItemSelectionModel::ClearAndSelect);
            w.AddField();
        }
        // The three dialogs are answered in the order they come: the error list with its notes,
        // the conflict list with Cal, and the changed-SSN window with Ann and Ben.
        platform().answerOpenPanel(fw::test::TestEnv::fixture(QStringLiteral("import/calc/exchanged-after-c.csv")));
        platform().answerModalClick(QStringLiteral("Continue Anyway")); // the notes of the changed SSNs
        platform().answerModal([](QWidget* dlg) { // Cal: Select All, OK
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_Return);
            return -1;
        });
        QString filed, shownRows;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                return -2;
            auto* label = dlg->findChild<QLabel*>(QStringLiteral("ChangedSsnFiled"));
            auto* list = dlg->findChild<QListWidget*>(QStringLiteral("ChangedSsnFiledList"));
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            // Text is taken only from a label that is visible. A hidden one leaves the string
            // empty, so words that are set but never shown to the user do not pass the checks
            // below.
            filed = label->isVisible() ? label->text() : QString();
            for (int i = 0; list->isVisible() && i < list->count(); ++i)
                filed += u'\n' + list->item(i)->text();
            // Both changed lines must come as one group under a single top row. Two separate rows
            // would allow one to be answered without the other, leaving one SSN with two people.
            if (table->topLevelItemCount() != 1)
                return -2;
            QTreeWidgetItem* group = table->topLevelItem(0);
            QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
            if (!answered(group->child(1)))
                return -2;
            shownRows = group->text(1) + u'|' + group->text(5) + u'\n';
            for (int i = 0; i < group->childCount(); ++i)
                shownRows += group->child(i)->text(1) + u'|' + group->child(i)->text(2) + u'|'
                    + group->child(i)->text(5) + u'\n';
            QTest::keyClick(table, Qt::Key_Return);
            return -1;
        });
        QTest::mouseClick(child<QPushButton>(w, "ImportCSV"), Qt::LeftButton);
        QVERIFY(platform().allAnswersUsed());
        QCOMPARE(shownRows, QStringLiteral("2 lines, one question|Same person, SSN changed\n"
                                           "Ann Lee|400-11-1111|Same person, SSN changed\n"
                                           "Ben Fox|400-11-2222|Same person, SSN changed\n"));
        // Pieces of the text are looked for and not the whole of it. The leading line breaks tie
        // each name to the start of its own entry in the list.
        for (const char* words : {"2 of these employees on file were carried by an e-file",
                                  "\nAnn Lee (line 2) was carried by e-file submission 1 "
                                  "(1094C_Request_BB001_20260105T101500000Z.xml",
                                  "\nBen Fox (line 3)", "a CORRECTED form is due"})
            QVERIFY2(filed.contains(QLatin1String(words)), qPrintable(filed));
        QCOMPARE(m_boxes.titles, QStringList{"Import Complete"});
        for (const char* words : {"a CORRECTED Form 1095-C is due for Ann Lee.",
                                  "a CORRECTED Form 1095-C is due for Ben Fox."})
            QVERIFY2(m_boxes.details.constLast().contains(QLatin1String(words)), qPrintable(m_boxes.details.constLast()));
        QStringList now;
        for (int key : std::as_const(keys)) {
            const RecipientALEInfo r = db().getALERecipientInfo(key);
            now << QStringLiteral("%1|%2|%3").arg(r.getName(), r.getSSN()).arg(r.getRecordID());
        }
        // Each record, read by its old key, has the SSN from the sheet and the record number it
        // was filed under. The two SSNs changed places while the records stayed with their people.
        QCOMPARE(now, (QStringList{"Ann|400-11-1111|1", "Ben|400-11-2222|2", "Cal|400-11-3333|3"}));
    }

    // The windows of an employee import name the people of its family: the
    // 1095-B forms are of recipients, the 1095-C forms of employees.
    void windowsNameThePeopleOfTheFamily_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("people");  // as a title has it
        QTest::addColumn<QString>("foreign"); // the other family's word
        // The foreign word is in the singular, so a search for it also finds its plural.
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << "Recipients" << "employee";
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee) << "Employees" << "recipient";
    }
    void windowsNameThePeopleOfTheFamily()
    {
        QFETCH(int, kind);
        QFETCH(QString, people);
        QFETCH(QString, foreign);
        const ImportKind k = ImportKind(kind);
        QStringList shown;
        // Collects the title and all label texts of a window; each of the four windows below adds
        // its own to the same list.
        const auto texts = [&shown](QWidget* w) {
            shown << w->windowTitle();
            for (const QLabel* label : w->findChildren<QLabel*>())
                shown << label->text();
        };
        ImportWindow w(k, &m_session);
        texts(&w);
        QVERIFY2(w.windowTitle().endsWith(people), qPrintable(w.windowTitle()));

        using fw::import::EmployeeRow;
        // The same row serves the error list, the conflict dialog and the lines that may be on
        // file, since what is tested is the wording around it and not the row.
        const QList<EmployeeRow> rows = {{1, "Ann Lee", "6789", QStringLiteral("SSN"), "not 9 digits"}};
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(k));
        platform().answerModal([&](QWidget* dlg) {
            texts(dlg);
            return -1;
        });
        ask.continueDespiteErrors(rows);
        QString conflictTitle;
        platform().answerModal([&](QWidget* dlg) {
            texts(dlg);
            conflictTitle = dlg->windowTitle();
            return -1;
        });
        ask.chooseConflicts(rows);
        QCOMPARE(conflictTitle, people + QStringLiteral(" Already on File"));
        platform().answerModal([&](QWidget* dlg) {
            texts(dlg);
            return -1;
        });
        ask.chooseLinesToAdd(rows);
        QVERIFY(shown.contains(people + QStringLiteral(" That May Be on File")));
        // Four windows give four titles, so more than four texts means that labels were collected
        // too. Without this the search for the foreign word could pass with hardly anything to
        // look at.
        QVERIFY(shown.size() > 4);
        QVERIFY2(shown.join(QLatin1Char('\n')).contains(people.toLower()), qPrintable(shown.join(QLatin1Char('\n'))));
        for (const QString& text : std::as_const(shown))
            QVERIFY2(!text.contains(foreign, Qt::CaseInsensitive), qPrintable(text));
    }

    // The error list tells a note (how a value was read) from a failure:
    // its reason is shown as a note, after every failure whatever its line,
    // and the heading does not say that a note leaves its employee not
    // validated.
    void errorListTellsNotesFromFailures()
    {
        using fw::import::EmployeeRow;
        QList<EmployeeRow> rows = {{4, "Ann Lee", "5601", QStringLiteral("ZIP"), "line 4: ZIP 4101 taken as 04101"},
                                   {5, "Ben Ray", "6702", QStringLiteral("ZIP"), "line 5: ZIP 4074 not on file"}};
        rows[0].note = true;
        QStringList reasons;
        QString heading;
        platform().answerModal([&](QWidget* dlg) {
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ErrorTable"));
            for (int i = 0; i < table->topLevelItemCount(); ++i)
                reasons << table->topLevelItem(i)->text(table->columnCount() - 1);
            heading = dlg->findChild<QLabel*>(QStringLiteral("captionchange"))->text();
            dlg->findChild<QPushButton*>(QStringLiteral("ContinueAnyway"))->click();
            return -1;
        });
        QVERIFY(fw::import::WindowQuestions().continueDespiteErrors(rows));
        QCOMPARE(reasons, (QStringList{"line 5: ZIP 4074 not on file", "Note: line 4: ZIP 4101 taken as 04101"}));
        QVERIFY2(heading.contains(QLatin1String("\"Note:\" is no error")), qPrintable(heading));
    }

    // Lines with one SSN: the window comes with the later line of each
    // preselected; OK stores what is selected then, Cancel nothing.
    void duplicateLinesWindow()
    {
        using fw::import::EmployeeRow;
        const QList<EmployeeRow> rows = {{1, "Ann Lee", "6788", QString(), "Ann | Lee | 1 Elm St | 123-45-6788"},
                                         {3, "Ann Lee", "6788", QString(), "Ann | Lee | 9 New Rd | 123456788"}};
        fw::import::WindowQuestions ask;
        QString title;
        QList<int> shownSelected;
        platform().answerModal([&](QWidget* dlg) {
            title = dlg->windowTitle();
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            shownSelected = fw::import::selectedEmployeeRows(list);
            dlg->findChild<QPushButton*>(QStringLiteral("OK_OUTLET"))->click();
            return -1;
        });
        QCOMPARE(ask.chooseDuplicateLines(rows, {1}), std::optional<QList<int>>(QList<int>{1}));
        QCOMPARE(title, QStringLiteral("Lines with the Same SSN"));
        QCOMPARE(shownSelected, QList<int>{1});
        platform().answerModal([](QWidget* dlg) {
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            fw::import::selectEmployeeRows(list, {0});
            // The test sends the list's signal itself, so that the dialog hears of a selection
            // made from code before OK is pressed.
            emit list->itemSelectionChanged();
            dlg->findChild<QPushButton*>(QStringLiteral("OK_OUTLET"))->click();
            return -1;
        });
        // The preselected later line is given up for the earlier one. The answer {0} is what was
        // selected at OK and does not fall back on the {1} passed in.
        QCOMPARE(ask.chooseDuplicateLines(rows, {1}), std::optional<QList<int>>(QList<int>{0}));
        platform().answerModalClick(QStringLiteral("Cancel"));
        QCOMPARE(ask.chooseDuplicateLines(rows, {1}), std::optional<QList<int>>());
        QVERIFY(platform().allAnswersUsed());
    }

    // Lines that may be someone on file: none is preselected, OK adds the
    // lines selected then, Cancel none.
    void linesToAddWindow()
    {
        using fw::import::EmployeeRow;
        const QList<EmployeeRow> rows = {
            {2, "Ann Lee", "", QString(), "the SSN cell reads \"pending\": its name fits 2 employees on file"},
            {5, "Bob Ray", "", QString(), "the line has no SSN: its name fits Bob Ray on file, and so do line(s) 6"}};
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::GenEmployee));
        QString title;
        // Starts with -1, which is no row, so the empty list expected below can only have come
        // from the dialog; a script that never ran would leave -1 here.
        QList<int> shownSelected{-1};
        platform().answerModal([&](QWidget* dlg) {
            title = dlg->windowTitle();
            auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
            shownSelected = fw::import::selectedEmployeeRows(list);
            fw::import::selectEmployeeRows(list, {1});
            emit list->itemSelectionChanged();
            dlg->findChild<QPushButton*>(QStringLiteral("OK_OUTLET"))->click();
            return -1;
        });
        QCOMPARE(ask.chooseLinesToAdd(rows), std::optional<QList<int>>(QList<int>{1}));
        QCOMPARE(title, QStringLiteral("Recipients That May Be on File"));
        QCOMPARE(shownSelected, QList<int>{});
        platform().answerModalClick(QStringLiteral("Cancel"));
        QCOMPARE(ask.chooseLinesToAdd(rows), std::optional<QList<int>>());
        QVERIFY(platform().allAnswersUsed());
    }

    // Three choosers are run, one for each result. The first is also tried with neither family
    // chosen, where Ok must not close it, and then shows that the last radio button clicked is the
    // one that counts.
    void chooserAnswers()
    {
        {
            ImportEmployer chooser;
            chooser.show();
            chooser.Ok(); // neither family chosen: stays open
            QVERIFY(chooser.isVisible());
            platform().answerModal([](QWidget* w) {
                auto* ok = w->findChild<QPushButton*>(QStringLiteral("Ok"));
                w->findChild<QRadioButton*>(QStringLiteral("GeneralBtn"))->click();
                w->findChild<QRadioButton*>(QStringLiteral("ALEBtn"))->click();
                ok->click();
                return -1;
            });
            QCOMPARE(chooser.runModal(), ImportEmployer::AleCode);
        }
        {
            ImportEmployer chooser;
            platform().answerModal([](QWidget* w) {
                w->findChild<QRadioButton*>(QStringLiteral("GeneralBtn"))->click();
                w->findChild<QPushButton*>(QStringLiteral("Ok"))->click();
                return -1;
            });
            QCOMPARE(chooser.runModal(), ImportEmployer::GeneralCode);
        }
        ImportEmployer chooser;
        platform().answerModalClick(QStringLiteral("Cancel"));
        QCOMPARE(chooser.runModal(), ImportEmployer::CancelCode);
    }

    void employerWindowCreatesACataloguedFile()
    {
        db().Close(); // the employer import runs with the company file closed
        // The folder settings are global, so the test starts from a new object and sets the base
        // folder and the year before Init(). The year folder and the list of files then lie under
        // the test's own paths.
        configDir = FennowickDir();
        configDir.SetBaseDir(m_env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        QVERIFY(startupAppDatabase()->Init(configDir.GetConfigDir() + QStringLiteral("/Fennowick_1095_2025.db"), false));
        m_boxes.titles.clear(); // the data folder's welcome box

        ImportWindow w(ImportKind::AleEmployer);
        QCOMPARE(w.objectName(), QStringLiteral("ImportAleEmployer"));
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("AddFields")));
        // Cells are separated by tabs and the line ends in a single CR with no LF, and the import
        // has to take that as a complete line.
        const QString file = m_env->writeFile(QStringLiteral("payroll.txt"),
                                              "Acme Payroll\t12-3456789\t1 Elm St\tTown\tOH\t43004\t555-1234\r");
        platform().answerOpenPanel(file);
        QTest::mouseClick(child<QPushButton>(w, "ImportFromPayroll"), Qt::LeftButton);
        QCOMPARE(m_boxes.titles, QStringList{"Import Complete"});
        // The file name is made from the employer's name in the payroll file and the year that was
        // set: "Acme Payroll" and 2025 give "Acme Payroll 2025.db".
        const QString path = configDir.GetDir() + QStringLiteral("Acme Payroll 2025.db");
        QVERIFY(QFileInfo::exists(path));
        bool listed = false;
        for (const databaseInfo& e : startupAppDatabase()->SelectDatabaseList())
            listed = listed || (e.path() == path && e.name() == QLatin1String("Acme Payroll"));
        QVERIFY(listed);

        // The same employer again: refused by the duplicate search, nothing added.
        ImportWindow again(ImportKind::AleEmployer);
        // The next employer window opens with the columns chosen last time.
        QVERIFY(!w.selectedCaptions().isEmpty());
        // The employer windows have no company file to keep the choice in, and still the second
        // opens with the columns of the first. The check before this one makes sure that two empty
        // lists are not taken for a match.
        QCOMPARE(again.selectedCaptions(), w.selectedCaptions());
        platform().answerOpenPanel(file);
        platform().answerAlert(1000);
        again.ImportFromPayroll();
        QCOMPARE(platform().alerts.size(), 1);
        QCOMPARE(platform().alerts.first().windowTitle, QStringLiteral("Duplicate Company Warning."));
        QCOMPARE(startupAppDatabase()->SelectDatabaseList().size(), 1);
    }

    // The employer window runs with the company file still open: a Cancel in
    // the window, in the file panel or at a question leaves it open as it
    // was; it is closed only just before the new file is made, and a close
    // that is refused makes no file.
    void employerWindowClosesTheOpenDatabaseOnlyToMakeItsFile_data()
    {
        // The columns give the case, whether the open file is asked to close, and whether the new
        // file is made. "close refused" is the one case where the first is true and the second
        // false.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closeAsked");
        QTest::addColumn<bool>("made");
        QTest::newRow("Cancel in the column window") << "cancel" << false << false;
        QTest::newRow("file panel cancelled") << "panel" << false << false;
        QTest::newRow("imported") << "import" << true << true;
        QTest::newRow("close refused") << "refused" << true << false;
    }
    void employerWindowClosesTheOpenDatabaseOnlyToMakeItsFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, closeAsked);
        QFETCH(bool, made);
        configDir = FennowickDir();
        configDir.SetBaseDir(m_env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        m_boxes.titles.clear();
        const QString open = db().GetPath();
        QVERIFY(db().IsReady());

        // fileThen starts as true, so it can only become false through a look at the disk at the
        // moment of closing.
        bool asked = false, fileThen = true;
        const QString path = configDir.GetDir() + QStringLiteral("Acme Payroll 2025.db");
        // Called at the moment the company file is being closed, either by the session's signal or
        // by the window that refuses. It notes whether the new employer's file exists by then,
        // which is how the order of the two steps is tested.
        const auto ask = [&] {
            asked = true;
            fileThen = QFileInfo::exists(path);
        };
        // A window of the main window's that stays open refuses the close.
        struct Stays : QWidget, fw::ClosesBeforeSwitch {
            std::function<void()> asked;
            // Notes the request and then answers false, which refuses the close.
            bool closeBeforeSwitch() override { return asked(), false; }
        } stays;
        stays.asked = ask;
        if (how == QLatin1String("refused")) {
            stays.show();
            m_session.enlist(&stays, 0);
        }
        const QMetaObject::Connection closed = connect(&m_session, &fw::CompanySession::closed, this, ask);
        ImportWindow w(ImportKind::GenEmployer, &m_session);
        const QString file = m_env->writeFile(QStringLiteral("payroll.txt"),
                                              "Acme Payroll\t12-3456789\t1 Elm St\tTown\tOH\t43004\t555-1234\r");
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(child<QPushButton>(w, "Cancel"), Qt::LeftButton);
        } else {
            platform().answerOpenPanel(how == QLatin1String("panel") ? QString() : file);
            QTest::mouseClick(child<QPushButton>(w, "ImportFromPayroll"), Qt::LeftButton);
        }
        QCOMPARE(asked, closeAsked);
        QCOMPARE(QFileInfo::exists(path), made);
        // A successful import leaves the old company file closed; in the three other cases it is
        // still open, and the check below finds it under the same path.
        QCOMPARE(db().IsReady(), !made);
        if (!made)
            QCOMPARE(db().GetPath(), open);
        if (asked)
            QVERIFY(!fileThen); // closed before the new file was made
        if (how == QLatin1String("refused"))
            QCOMPARE(m_boxes.titles, QStringList{"Unable to Import"});
        // The connection holds a lambda that refers to this function's local variables, while the
        // session lives on into cleanup and the following tests. A later close would write to
        // variables that are gone.
        disconnect(closed);
    }

    // A column choice the company file could not take is told after the
    // import, which keeps what it stored; the choice saved before stays.
    void employeesKeptWhenTheirColumnChoiceIsNot()
    {
        const QStringList& caps = fw::import::captions(ImportKind::AleEmployee);
        {
            ImportWindow w(ImportKind::AleEmployee, &m_session);
            // Saves a first choice of just row 2. This is the one that has to survive when storing
            // the second choice fails.
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(2);
            w.AddField();
            w.Cancel();
        }
        const QString path = m_env->writeFile(QStringLiteral("Employees.txt"),
                                               "Ann\tLee\t1 Elm St\tAustin\tTX\t100-00-0001\r\n"
                                               "Bob\tRay\t2 Oak St\tDallas\tTX\t100-00-0002\r\n");
        ImportWindow w(ImportKind::AleEmployee, &m_session);
        w.setEmployer(0);
        // The window opened with the saved row 2, so the list is emptied first. Otherwise that
        // column would stand before the six that match the file's cells.
        w.RemoveAllFields();
        for (int p : {0, 2, 3, 4, 5, 7}) {
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(p, QItemSelectionModel::ClearAndSelect);
            w.AddField();
        }
        platform().answerOpenPanel(path);
        platform().answerModalClick(QStringLiteral("Continue Anyway")); // no ZIP codes
        m_boxes = Boxes();
        // From the import's last word on, the file may not grow: the
        // choice's store fails as on a disk quota.
        std::optional<fw::test::FileSizeLimit> full;
        // The limit is put on while the completion box is up: the employees are stored by then and
        // the column choice is not. Set any earlier, it would make the import itself fail.
        m_boxes.shown = [&](const QString& title) {
            if (title == QLatin1String("Import Complete"))
                full.emplace(0);
        };
        QTest::mouseClick(child<QPushButton>(w, "ImportTXT"), Qt::LeftButton);
        // Passes if the completion box came and the limit really took hold. If not, the boxes that
        // did come are printed, since they say how the import ended.
        QVERIFY2(full && full->set(), qPrintable(m_boxes.titles.join(" | ") + " / " + m_boxes.details.join(" | ")));
        // The limit is lifted before the rest of the test, which goes on using the company file.
        full.reset();
        QVERIFY(platform().allAnswersUsed());

        QCOMPARE(m_boxes.titles, (QStringList{"Import Complete", "Import 1095-C Employees"}));
        QCOMPARE(m_boxes.captions.last(), QStringLiteral("The column choice could not be saved."));
        const QString told = m_boxes.details.last();
        QVERIFY2(told.contains(QStringLiteral("opens next time with the columns saved before"))
                     && told.contains(QStringLiteral("What the import did is not changed"))
                     && told.contains(QDir::toNativeSeparators(QFileInfo(db().GetPath()).absolutePath())),
                 qPrintable(told));
        QVERIFY(!w.isVisible());
        QCOMPARE(db().getALERecipients(0).size(), 2);
        ImportWindow again(ImportKind::AleEmployee, &m_session);
        // The old choice comes back whole, one column and not six, so the failed store left
        // nothing half written.
        QCOMPARE(again.selectedCaptions(), QStringList{caps.at(2)});
    }

    // An employer window's choice file that cannot be read is told as the
    // window opens (it starts with none chosen), and one that cannot be
    // written as it closes.
    void employerChoiceFileUnusableIsTold()
    {
        const QString file = m_env->path(QStringLiteral("home/.config/Fennowick/Employer Import Columns.txt"));
        // A folder is made where the file should be, so it can be neither read nor written as a
        // file. Unlike file permissions, this also works when the tests run as root.
        QVERIFY(QDir().mkpath(file));
        db().Close();
        m_boxes = Boxes();
        ImportWindow w(ImportKind::GenEmployer);
        QVERIFY(w.selectedCaptions().isEmpty());
        QCOMPARE(m_boxes.captions, QStringList{"The column choice could not be read."});
        QCOMPARE(m_boxes.titles, QStringList{"Import 1094-B Employer"});
        QVERIFY2(m_boxes.details.first().contains(QDir::toNativeSeparators(file)), qPrintable(m_boxes.details.first()));
        // Columns are added so that there is a choice to store when the window closes.
        w.AddAllFields();
        w.Cancel();
        QCOMPARE(m_boxes.captions.size(), 2);
        QCOMPARE(m_boxes.captions.last(), QStringLiteral("The column choice could not be saved."));
        // No import was run here, so the message must not speak of one. The same failure after an
        // import does, in employeesKeptWhenTheirColumnChoiceIsNot.
        QVERIFY2(!m_boxes.details.last().contains(QStringLiteral("What the import did")),
                 qPrintable(m_boxes.details.last()));
        // The program names the file: no advice to choose another.
        QVERIFY2(!m_boxes.details.last().contains(QStringLiteral("Choose another")), qPrintable(m_boxes.details.last()));
        QVERIFY(QFileInfo(file).isDir());
    }

    // The employees go to the employer the main window handed the window;
    // with none, the import says so before asking for a file.
    void employeeImportNeedsTheEmployerItWasHanded()
    {
        // setEmployer() is left out on purpose. A column is still chosen, because the import
        // button is disabled without one and the click would do nothing.
        ImportWindow w(ImportKind::AleEmployee, &m_session);
        child<QListWidget>(w, "AvailableFields")->setCurrentRow(0);
        w.AddField();
        m_boxes.titles.clear();
        QTest::mouseClick(child<QPushButton>(w, "ImportTXT"), Qt::LeftButton);
        QCOMPARE(m_boxes.titles, QStringList{"Unable to Import"});
        QVERIFY(m_boxes.details.last().contains(QStringLiteral("select the employer")));
        QVERIFY(platform().panels.isEmpty());
    }

    // The main program reaches the import windows through hooks, so the test installs them and
    // calls the employer hook with a session of its own that has a main window.
    void hooksInstalled()
    {
        installImportHooks();
        const AppDelegate::Hooks& hooks = AppDelegate::hooks();
        QVERIFY(hooks.runEmployeeImport && hooks.importEmployer);
        // The chooser is over the session's window; its Cancel imports
        // nothing, asks nothing and leaves the file open.
        QWidget main;
        fw::CompanySession session(db(), &main);
        platform().answerModal([&](QWidget* chooser) {
            // Gives the Cancel code only when the chooser's parent is this main window, and -1
            // otherwise. The result recorded for the modal, checked below, therefore proves the
            // parent as well.
            return chooser->parentWidget() == &main ? ImportEmployer::CancelCode : -1;
        });
        hooks.importEmployer(session);
        QCOMPARE(platform().modals.size(), 1);
        QCOMPARE(platform().modals.first().result, int(ImportEmployer::CancelCode));
        QVERIFY(m_boxes.titles.isEmpty());
        QVERIFY(db().IsReady());
    }

    // Writes four pictures, one for each window, and runs only when the variable names a folder.
    // The folder must exist already: save() does not create it and would return false.
    void screenshot()
    {
        const QString out = qEnvironmentVariable("FW_SCREENSHOT_DIR");
        if (out.isEmpty())
            QSKIP("set FW_SCREENSHOT_DIR to write the screenshots");
        ImportWindow w(ImportKind::GenEmployee, &m_session);
        w.setEmployer(0);
        for (int p : {0, 2, 3, 4, 5, 6, 7}) {
            child<QListWidget>(w, "AvailableFields")->setCurrentRow(p);
            w.AddField();
        }
        w.show();
        QVERIFY(w.grab().save(out + QStringLiteral("/import-window.png")));

        using fw::import::EmployeeRow;
        const QList<EmployeeRow> rows = {
            {3, QStringLiteral("Marcus T Whitfield"), QStringLiteral("4417"), QStringLiteral("Social security number (SSN)"),
             QStringLiteral("line 3 has 11 cells for 10 columns: is there an unquoted comma in a value?")},
            {7, QStringLiteral("Ann Lee"), QStringLiteral("6789"), QStringLiteral("Employee Required Contribution 12M"),
             QStringLiteral("\"9,50\" is not an amount (a comma only between groups of three digits: 1,234.56)")},
            {9, QStringLiteral("Bob Ray"), QString(), QString(),
             QStringLiteral("Employee's ZIP: Must be of form XXXXX or XXXXX-XXXX.")}};
        ImportErrorDlg errors;
        errors.geterrors(rows);
        errors.show();
        QVERIFY(errors.grab().save(out + QStringLiteral("/import-errors.png")));
        ConflictRecipientDlg conflicts;
        QList<EmployeeRow> conflictRows = {{2, QStringLiteral("Ann Lee"), QStringLiteral("6789"), QString(),
                                            QStringLiteral("Same SSN as Ann Leigh, already on file")},
                                           {5, QStringLiteral("Cy Do"), QStringLiteral("1111"), QString(),
                                            QStringLiteral("Same SSN as Cyrus Do, already on file")},
                                           {6, QStringLiteral("Ben Fox"), QStringLiteral("2222"), QString(),
                                            QStringLiteral("Same SSN as Ann Lee, already on file, but the line names "
                                                           "Ben Fox: ticked, Ann Lee is overwritten with this line, "
                                                           "name and all")}};
        conflictRows[2].apart = true;
        conflictRows[2].onFile = QStringLiteral("Ann Lee");
        conflicts.geterrors(conflictRows);
        conflicts.show();
        QVERIFY(conflicts.grab().save(out + QStringLiteral("/import-conflicts.png")));
        ChangedSsnDlg changed(nullptr, fw::import::peopleOf(ImportKind::GenEmployee));
        // Eve's row has a fifth value, the words about the e-file that carried her, and Gus's row
        // has none, so the picture shows both kinds of row.
        changed.setRows({{{7, QStringLiteral("Eve Kim"), QStringLiteral("3469"), QString(),
                           QStringLiteral("Its SSN is no one's on file, and Eve Kim on file has the same name and an SSN "
                                          "the file no longer gives")},
                          QStringLiteral("734-12-3469"), QStringLiteral("Eve Kim"), QStringLiteral("734-12-3459"),
                          QStringLiteral("e-file submission 1 (1094B_Request_BB001_20260105T101500000Z.xml, made "
                                         "2026-01-05, 8 forms) as record 5")},
                         {{8, QStringLiteral("Gus Poe"), QStringLiteral("8888"), QString(), QStringLiteral("...")},
                          QStringLiteral("400-11-8888"), QStringLiteral("Gus Poe"), QStringLiteral("912-78-1234")}});
        changed.show();
        // Answers Eve's row, the current one when the window opens, so that the picture has an
        // answered row beside one not imported.
        changed.chooseSamePerson();
        QVERIFY(changed.grab().save(out + QStringLiteral("/import-changed-ssns.png")));
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// class; without it the program would not link.
FW_TEST_MAIN(TestImportWindows)
#include "tst_importwindows.moc"
