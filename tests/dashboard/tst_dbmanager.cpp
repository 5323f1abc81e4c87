// The database manager, the Find Databases window and the add check, on a
// catalogue and database files made in a temporary folder tree.

#include "app/CommonName.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/FindDatabase.h"
#include "dashboard/OpenDatabase.h"
#include "tests/dashboard/ListCommandKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "storage/company/fwDatabase.h"
#include "tests/support/LogWatch.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestMain.h"

#include <algorithm>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using listkit::answerName;

namespace dbmanager {
// Shown by a move that had to make the program's folders in the target. The tests compare captions
// as whole strings in their exact order, so a changed word in the dialog fails here.
const QString kMadeFolders = QStringLiteral("Created Fennowick Configuration Directory. Please Do Not Modify!");
// The question asked before a file is changed. Queued answer 2 goes on and 16 is No. Where no
// answer is queued, the step goes on.
const QString kMayBeUnsafe = QStringLiteral("Warning! Modifying database file may be unsafe! Continue anyway?");
} // namespace dbmanager

// Each test drives the real dialogs against a throwaway World: it makes files and catalogue
// entries, queues the answers that panels, modals and boxes will need, calls the button's slot,
// then checks the window, the catalogue and the disk. Answers must be queued before the call that
// uses them, because that call does not return to the test until its questions are answered. The
// World records the boxes shown, so a test that cares about order or number often clears them
// first.
class TestDbManager : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kit::World> world;

    // The database the program has open, kept inside the World. The reference is good only between
    // init() and cleanup().
    CompanyDatabase& db() { return world->mainFile; }
    // Read from configDir at each call, so a test that sets another base folder gets the new year
    // folder from then on. The path ends with a slash, and callers append file names directly.
    QString yearDir() const { return configDir.GetDir(); }

    // Makes a database file and its catalogue entry together, and returns the entry. A folder
    // passed in must end with a slash, since the name is joined straight on to it.
    databaseInfo make(const QString& name, const QString& folder = QString(), int year = 2025)
    {
        // make("Alpha") gives "Alpha 2025.db" in the year folder, the same pattern that the rename
        // and move tests expect for the files they produce.
        const QString path = (folder.isEmpty() ? yearDir() : folder) + name + QStringLiteral(" ")
            + QString::number(year) + QStringLiteral(".db");
        kit::World::makeFile(path, name, year);
        return world->catalogue(path, name, year);
    }

    // An index into entries() is also the table's row number, which is why the result can go
    // straight to click() and be compared with selected(). The path must match exactly; -1 means
    // the file is not listed.
    int rowOf(DatabaseManagerDialog& m, const QString& path)
    {
        for (int i = 0; i < m.entries().size(); ++i)
            if (m.entries().at(i).path() == path)
                return i;
        return -1;
    }

    // Stands in for a mouse click by setting the table's selection and calling the slot itself. A
    // row of -1 leaves nothing selected, as a click beside the rows does. Clicking the row already
    // chosen drops the choice, so two equal calls cancel out.
    void click(DatabaseManagerDialog& m, int row)
    {
        m.DbList->clearSelection();
        if (row >= 0)
            m.DbList->selectRow(row);
        m.DBM_ListSel();
    }

    // Makes sure the entry with this path is the chosen one, whatever the window chose when it
    // opened.
    void choose(DatabaseManagerDialog& m, const QString& path)
    {
        const int row = rowOf(m, path);
        // A failed check here returns from this helper only. The failure is recorded, but the
        // calling test carries on with its next line.
        QVERIFY(row >= 0);
        // The window may open with this row already chosen, as it does for the open or the
        // last-used file. A click would then unselect it, so the click is left out.
        if (m.selected() != row)
            click(m, row);
        QCOMPARE(m.selected(), row);
    }

    QStringList captions() const { return world->boxes.captions(); }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // files, boxes or queued answers left by another.
    void init() { world = std::make_unique<kit::World>(); }

    void cleanup()
    {
        // The database has to be closed first: db() reaches into the World, which the next line
        // destroys together with its files. Qt Test runs this after a failed test too.
        db().Close();
        world.reset();
    }

    // --- list and selection -----------------------------------------------

    void listMarksOpenDatabaseAndFollowsClicks()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        const databaseInfo b = make(QStringLiteral("Beta"));
        // Opening Alpha before the dialog is built is what makes the dialog mark and pre-choose
        // its row.
        QVERIFY(db().Init(a.path(), true, true, true, a.name()));
        DatabaseManagerDialog m(db());
        const int ra = rowOf(m, a.path()), rb = rowOf(m, b.path());
        // The star marks the open database. Other rows get two blanks in its place, so "* 2025"
        // and "  2025" are equally long and the years line up.
        QCOMPARE(m.rows().at(ra).Year(), QStringLiteral("* 2025"));
        QCOMPARE(m.rows().at(rb).Year(), QStringLiteral("  2025"));
        QCOMPARE(m.rows().at(rb).Name(), QStringLiteral("Beta"));
        // The open database is pre-chosen; it cannot be opened again.
        QCOMPARE(m.selected(), ra);
        QVERIFY(!m.OpenDB_B->isEnabled());
        // Rename stays enabled for the open database; the refusal comes only when the button is
        // pressed, as changingTheOpenDatabaseIsRefused() checks.
        QVERIFY(m.Rename_DB->isEnabled());
        QCOMPARE(m.DBManger_TxtPath->text(), a.path());

        click(m, rb);
        QVERIFY(m.OpenDB_B->isEnabled());
        QCOMPARE(m.GetDatabaseInfo()->path(), b.path());
        click(m, -1); // beside the rows: the choice stays
        QCOMPARE(m.selected(), rb);
        // The same with a real mouse click below the last row.
        m.show();
        // The rows and the viewport have their real geometry only once the window is on screen,
        // and the click below is aimed by viewport height.
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        // Two rows do not fill the list, so a point 3 pixels above the viewport's lower edge lies
        // on no row.
        QTest::mouseClick(m.DbList->viewport(), Qt::LeftButton, {}, QPoint(5, m.DbList->viewport()->height() - 3));
        QCOMPARE(m.selected(), rb);
        // The table's own highlight must stay as well. If only selected() kept the row, the user
        // would see no row marked while the buttons still acted on one.
        QVERIFY(!m.DbList->selectedItems().isEmpty());
        QCOMPARE(m.DbList->selectedItems().first()->row(), rb);
        click(m, rb); // the chosen row again: no choice
        QCOMPARE(m.selected(), -1);
        QVERIFY(!m.GetDatabaseInfo());
        // These four act on the chosen entry, so they go off together when there is none.
        for (QPushButton* button : {m.Rename_DB, m.MoveDB_Button, m.RemoveDB_Button, m.OpenDB_B})
            QVERIFY(!button->isEnabled());
        QVERIFY(m.DBManger_TxtPath->text().isEmpty());
    }

    // A row reached from the keyboard is chosen as a click chooses it: path,
    // buttons, the Return key and the entry handed over; no key unselects,
    // a click on the row chosen by key still unselects it, once, and a drag
    // chooses the row it ends on.
    void keyboardChoosesAsAClickDoes()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        const databaseInfo b = make(QStringLiteral("Beta"));
        const databaseInfo c = make(QStringLiteral("Gamma"));
        QVERIFY(db().Init(a.path(), true, true, true, a.name()));
        DatabaseManagerDialog m(db());
        m.show();
        // Key events and hasFocus() need an active window; an exposed one is not enough.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        const int ra = rowOf(m, a.path()), rb = rowOf(m, b.path()), rc = rowOf(m, c.path());
        // The key steps below rely on this order: Home must reach Alpha, End must reach Gamma, and
        // one Down from Alpha must reach Beta.
        QCOMPARE(QList<int>({ra, rb, rc}), QList<int>({0, 1, 2}));
        QCOMPARE(m.selected(), ra);
        m.DbList->setFocus();

        // Checks that the table's highlight, the dialog's choice, the path field, the entry handed
        // over and the buttons agree on one row. openable is false only for the database already
        // open. A failure inside returns from the lambda alone, and the test goes on.
        const auto chosen = [&](int row, const databaseInfo& e, bool openable) {
            QCOMPARE(m.selected(), row);
            QCOMPARE(m.DbList->selectedItems().first()->row(), row);
            QCOMPARE(m.DBManger_TxtPath->text(), e.path());
            QCOMPARE(m.GetDatabaseInfo()->path(), e.path());
            QCOMPARE(m.OpenDB_B->isEnabled(), openable);
            QVERIFY(m.Rename_DB->isEnabled());
            // Open stays the Return button even on the open database's row, where it is disabled.
            QCOMPARE(m.returnButton(), m.OpenDB_B);
            // The list keeps the focus, so the next key moves on from here.
            QVERIFY(m.DbList->hasFocus());
        };
        QTest::keyClick(m.DbList, Qt::Key_Down);
        chosen(rb, b, true);
        QTest::keyClick(m.DbList, Qt::Key_End);
        chosen(rc, c, true);
        QTest::keyClick(m.DbList, Qt::Key_Home);
        chosen(ra, a, false); // the open database
        // Three rows fit on one page, so Page Down from the first row lands on the last.
        QTest::keyClick(m.DbList, Qt::Key_PageDown);
        chosen(rc, c, true);
        // Typing a letter uses the table's own search, which jumps to the row whose text starts
        // with it.
        QTest::keyClicks(m.DbList, QStringLiteral("B"));
        chosen(rb, b, true);
        // Keys that leave the chosen row where it is do not unselect it.
        QTest::keyClick(m.DbList, Qt::Key_Space);
        chosen(rb, b, true);
        // In Qt's item views Ctrl+Space can toggle the current item's selection, so this key could
        // clear the highlight where a plain Space would not.
        QTest::keyClick(m.DbList, Qt::Key_Space, Qt::ControlModifier);
        chosen(rb, b, true);

        // A real press and release on the row's first cell, unlike click(), which calls the slot
        // directly. Here the table changes its selection and sends its signals in their natural
        // order, which is where a click could be counted twice.
        const auto clickRow = [&](int row) {
            const QRect cell = m.DbList->visualRect(m.DbList->model()->index(row, 0));
            QTest::mouseClick(m.DbList->viewport(), Qt::LeftButton, {}, cell.center());
        };
        // Beta was chosen by key, so this click falls on the chosen row and drops the choice.
        // Counted twice, it would have chosen Beta again.
        clickRow(rb);
        QCOMPARE(m.selected(), -1);
        QVERIFY(!m.GetDatabaseInfo());
        QVERIFY(m.DBManger_TxtPath->text().isEmpty());
        QVERIFY(!m.OpenDB_B->isEnabled());
        clickRow(ra);
        QCOMPARE(m.selected(), ra);
        // A click leaves the focus in the list, Open on or not: the arrow
        // keys go on from the row clicked.
        for (int row : {rc, rb}) {
            clickRow(row);
            QCOMPARE(m.selected(), row);
            QVERIFY(m.DbList->hasFocus());
        }
        // Sent to whichever widget has the focus rather than to the list by name, so the key would
        // go astray if the click had moved the focus to a button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        chosen(rc, c, true);
        // Puts the choice on Alpha, so that neither the start nor the end of the drag is chosen
        // beforehand and the result can come only from the drag.
        clickRow(ra);
        QCOMPARE(m.selected(), ra);
        // A drag from one row to another chooses where it ends, with no click.
        const auto centre = [&](int row) { return m.DbList->visualRect(m.DbList->model()->index(row, 0)).center(); };
        QTest::mousePress(m.DbList->viewport(), Qt::LeftButton, {}, centre(rb));
        QTest::mouseMove(m.DbList->viewport(), centre(rc));
        QTest::mouseRelease(m.DbList->viewport(), Qt::LeftButton, {}, centre(rc));
        // Polls instead of checking once, so the choice may also arrive through the event loop
        // after the button is released.
        QTRY_COMPARE(m.selected(), rc);
        QCOMPARE(m.DBManger_TxtPath->text(), c.path());

        // Return after a key opens the row moved to.
        world->platform().answerModal([&](QWidget*) {
            m.DbList->setFocus();
            QTest::keyClick(m.DbList, Qt::Key_Up);
            QTest::keyClick(m.DbList, Qt::Key_Return);
            return -1;
        });
        // The queued lambda runs while the window is modal. It returns -1, yet the result is
        // OpenCode: the code comes from the Return key, not from the lambda. Up from Gamma leads
        // to Beta, which is not open and so can be opened.
        QCOMPARE(m.runModal(), int(DatabaseManagerDialog::OpenCode));
        QCOMPARE(m.GetDatabaseInfo()->path(), b.path());
    }

    // Tab leaves the list for its buttons, down the column, then the path;
    // in the list itself Tab does not move the choice.
    void tabGoesFromTheListToItsButtons()
    {
        make(QStringLiteral("Alpha"));
        make(QStringLiteral("Beta"));
        DatabaseManagerDialog m(db());
        m.show();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        m.DbList->setFocus();
        // A row has to be chosen first. Tab passes over disabled widgets, so without a choice
        // Open, Rename, Move and Remove would be missing from the chain. Neither file is open, so
        // Open is enabled on whichever row this reaches.
        QTest::keyClick(m.DbList, Qt::Key_Down);
        const int row = m.selected();
        QVERIFY(row >= 0);
        QStringList order{m.DbList->objectName()};
        // Ten presses give eleven names, the list included, and the eleventh press below closes
        // the circle back to the list.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"DbList", "Create_Button", "OpenDB_B", "AddDB_List", "FindDB", "Rename_DB",
                                     "MoveDB_Button", "RemoveDB_Button", "Help_Button", "CloseDB_Button",
                                     "DBManger_TxtPath"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m.DbList);
        // Going round the whole chain, including leaving and entering the list, must not change
        // the chosen row.
        QCOMPARE(m.selected(), row);
    }

    // The window opens with the keys in the list, on the open file's row (the
    // last-used file's when none is open), chosen; the arrows go on from
    // there and Return opens the row moved to.
    void opensWithTheListFocusedOnTheCurrentFile_data()
    {
        // Both rows expect Beta to be chosen. They differ in why it is the current file, and so in
        // whether Open may be pressed.
        QTest::addColumn<bool>("fileOpen");
        QTest::newRow("a file open") << true;
        QTest::newRow("none open, one used last") << false;
    }
    void opensWithTheListFocusedOnTheCurrentFile()
    {
        QFETCH(bool, fileOpen);
        // Alpha sorts before Beta, so a window that simply started on its first row would fail.
        make(QStringLiteral("Alpha"));
        const databaseInfo b = make(QStringLiteral("Beta"));
        const databaseInfo c = make(QStringLiteral("Gamma"));
        if (fileOpen)
            QVERIFY(db().Init(b.path(), true, true, true, b.name()));
        else
            QVERIFY(!fw::accountSettings().setRecentDatabase(b).failed());
        DatabaseManagerDialog m(db());
        m.show();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        const int rb = rowOf(m, b.path()), rc = rowOf(m, c.path());
        QCOMPARE(QApplication::focusWidget(), m.DbList);
        // currentRow() is where the arrow keys start from and selected() is the dialog's choice.
        // Both are checked because the highlight could be right while the keys went on from
        // another row.
        QCOMPARE(m.DbList->currentRow(), rb);
        QCOMPARE(m.selected(), rb);
        QCOMPARE(m.returnButton(), m.OpenDB_B);
        QCOMPARE(m.OpenDB_B->isEnabled(), !fileOpen);
        // No setFocus() here: the keys go to whatever the window focused by itself, which is the
        // point of the test. Down from Beta leads to Gamma.
        world->platform().answerModal([&](QWidget*) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return -1;
        });
        QCOMPARE(m.runModal(), int(DatabaseManagerDialog::OpenCode));
        QCOMPARE(m.selected(), rc);
        QCOMPARE(m.GetDatabaseInfo()->path(), c.path());
    }

    void missingFileCannotBeChosen()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        // Only the file goes. The catalogue still lists Alpha, so the row is there to be clicked.
        QVERIFY(QFile::remove(a.path()));
        DatabaseManagerDialog m(db());
        // Said, so the click is not taken for one that missed.
        world->boxes.boxes.clear();
        click(m, 0);
        QCOMPARE(captions(), QStringList{"Unable to access the selected database."});
        const QString told = world->boxes.boxes.first().details;
        QVERIFY2(told.contains(QStringLiteral("Alpha")) && told.contains(a.path())
                     && told.contains(QStringLiteral("cannot be found")),
                 qPrintable(told));
        QCOMPARE(world->boxes.boxes.first().title, QStringLiteral("Database Manager"));
        // The failed click leaves no choice, so no button can act on a file that is gone.
        QCOMPARE(m.selected(), -1);
        QVERIFY(!m.Rename_DB->isEnabled());
        QVERIFY(!m.OpenDB_B->isEnabled());
    }

    void openEndsWith1235AndHandsOverTheEntry()
    {
        make(QStringLiteral("Alpha"));
        const databaseInfo b = make(QStringLiteral("Beta"));
        DatabaseManagerDialog m(db());
        world->platform().answerModal([&](QWidget*) {
            choose(m, b.path());
            m.OpenDB_B->click();
            return -1;
        });
        // Spelled as a number on purpose to pin the value: the other tests compare with OpenCode
        // and would still pass if that constant changed.
        QCOMPARE(m.runModal(), 1235);
        // The entry must still be readable after the window has ended, because the caller fetches
        // it only then.
        QCOMPARE(m.GetDatabaseInfo()->path(), b.path());
    }

    // --- rename -------------------------------------------------------------

    void rename_data()
    {
        // Columns: the text typed in the name prompt, whether the underscore marker file exists,
        // and then either the resulting file or the refusal.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("underscores");
        QTest::addColumn<QString>("file");   // new file name, "" when nothing changes
        QTest::addColumn<QString>("refusal"); // start of the refusal's details, "" on success
        // One letter and 69 more make 70 characters. The expected name keeps the first 60, that is
        // "A" and 59 times "b".
        const QString longName = QStringLiteral("A") + QString(69, QLatin1Char('b'));
        QTest::newRow("blanks around the name") << "  Acme Inc  " << false << "Acme Inc 2025.db" << "";
        // The marker affects the file name alone: every blank becomes an underscore, including the
        // one before the year, while the name stored in the file and in the list stays "Acme Inc".
        QTest::newRow("underscore marker") << "Acme Inc" << true << "Acme_Inc_2025.db" << "";
        // The target file exists here because it is the file being renamed. The overwrite check
        // must not refuse it.
        QTest::newRow("same name") << "Alpha" << false << "Alpha 2025.db" << "";
        QTest::newRow("70 characters cut to 60")
            << longName << false << longName.left(60) + QStringLiteral(" 2025.db") << "";
        QTest::newRow("file name taken")
            << "Taken" << false << ""
            << "Renaming the database would overwrite another database file. Please choose a different name.";
        QTest::newRow("starts with a digit")
            << "1st" << false << "" << "Invalid Database Name. The Database Name must start with a letter.";
        // This name also fails to start with a letter, but the refusal expected is the one about
        // allowed characters, so that check comes first.
        QTest::newRow("a slash") << "../Up" << false << ""
                                 << "Invalid Database Name. The Database Name may contain only letters";
        // Trimmed first, the text is empty, and it gets the message for a missing name rather than
        // the one about the first letter.
        QTest::newRow("only blanks") << "   " << false << ""
                                     << "Please provide a name to rename the database. Fennowick Payroll is unable "
                                        "to rename a database without a name.";
    }

    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, underscores);
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        // A folder above the year folder that is itself named like the year:
        // the file must stay in its own folder.
        configDir.SetBaseDir(world->path(QStringLiteral("2025/my docs #1/")));
        // The base folder must be in place before make() runs, because make() puts the file in the
        // year folder that configDir gives at that moment.
        QVERIFY(configDir.Init());
        const databaseInfo a = make(QStringLiteral("Alpha"));
        // Makes Alpha the last-used database, so the test can see that record follow the file to
        // its new path.
        QVERIFY(!fw::accountSettings().setRecentDatabase(a).failed());
        // On disk only and not in the catalogue, with the stored name "Other". The clash is
        // therefore purely one of file names, and the list should hold a single entry throughout.
        kit::World::makeFile(yearDir() + QStringLiteral("Taken 2025.db"), QStringLiteral("Other"));
        // writeFile() takes a path relative to the test root, so the root and the slash after it
        // are cut off the marker's full path.
        if (underscores)
            world->env->writeFile(
                (ControlledTempDir + QStringLiteral("/") + fwDatabaseHelpers::UnderscoreMarkerName())
                    .mid(world->env->root().size() + 1),
                "");
        world->boxes.boxes.clear();
        DatabaseManagerDialog m(db());
        choose(m, a.path());
        // The rename asks for the new name in a modal prompt, so the reply has to be queued before
        // the slot is called.
        answerName(world->platform(), typed);
        m.DBManager_BtnRenameDB();

        QCOMPARE(captions().first(), QStringLiteral("Warning! Modifying database file may be unsafe! Continue anyway?"));
        QVERIFY(world->boxes.boxes.first().details.contains(QStringLiteral("        \"Alpha\"\n")));
        // After a refusal nothing may have changed: not the file, not the name stored in it, not
        // the list. The checks for a successful rename do not apply, so the row ends here.
        if (!refusal.isEmpty()) {
            QCOMPARE(captions().last(), QStringLiteral("Unable to rename database."));
            QVERIFY2(world->boxes.boxes.last().details.startsWith(refusal), qPrintable(world->boxes.boxes.last().details));
            QCOMPARE(world->boxes.boxes.last().title, QStringLiteral("Database Manager"));
            QVERIFY(QFile::exists(a.path()));
            QCOMPARE(kit::World::read(a.path()).name, QStringLiteral("Alpha"));
            QCOMPARE(world->cataloguePaths(), QStringList{a.path()});
            return;
        }
        const QString newPath = yearDir() + file;
        // Trimming comes before the cut to 60, so blanks around the name use up none of its
        // length.
        const QString newName = typed.trimmed().left(60);
        // Only the warning was shown; a rename that works adds no box of its own.
        QCOMPARE(captions().size(), 1);
        QVERIFY(QFile::exists(newPath));
        // With the same name the old and new paths are equal, and the file must of course still be
        // there.
        if (newPath != a.path())
            QVERIFY(!QFile::exists(a.path()));
        QCOMPARE(kit::World::read(newPath).name, newName);
        // The rename has to open the file to write the new name, and must not leave it marked as
        // in use.
        QCOMPARE(kit::World::read(newPath).inUse, 0);
        const QList<databaseInfo> list = world->app().SelectDatabaseList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().path(), newPath);
        QCOMPARE(list.first().name(), newName);
        QCOMPARE(fw::accountSettings().recentDatabase()->path(), newPath);
        // The dialog's own entry has to follow too, or the next button pressed would act on the
        // old path.
        QCOMPARE(m.GetDatabaseInfo()->path(), newPath);
    }

    void renameToAnotherCataloguedName()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        // Beta lies in another folder, so no file would be overwritten. What clashes is the name
        // in the list, which is a question and not a refusal.
        const databaseInfo b = make(QStringLiteral("Beta"), world->path(QStringLiteral("elsewhere/")));
        DatabaseManagerDialog m(db());
        choose(m, a.path());
        world->boxes.answers << 2 << 16; // continue at the warning, No at "name in use"
        answerName(world->platform(), QStringLiteral("Beta"));
        m.DBManager_BtnRenameDB();
        QCOMPARE(captions().last(), QStringLiteral("Warning! Database Name already in use! Continue anyway?"));
        QCOMPARE(kit::World::read(a.path()).name, QStringLiteral("Alpha"));
        QVERIFY(!QFile::exists(yearDir() + QStringLiteral("Beta 2025.db")));
        // Buttons come back as they were before the message.
        QVERIFY(m.Rename_DB->isEnabled());
        QVERIFY(m.CloseDB_Button->isEnabled());
    }

    void changingTheOpenDatabaseIsRefused()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        QVERIFY(db().Init(a.path(), true, true, true, a.name()));
        DatabaseManagerDialog m(db());
        // The open database is chosen on opening, so the buttons can be tried without a click.
        QCOMPARE(m.selected(), 0);
        m.DBManager_BtnRenameDB();
        m.DBManager_BtnMoveDB();
        QCOMPARE(captions(), (QStringList{QStringLiteral("Database must be closed before modifying."),
                                          QStringLiteral("Database must be closed before modifying.")}));
        // The refusal comes before any input is asked for: neither the name prompt nor the folder
        // panel was opened.
        QVERIFY(world->platform().modals.isEmpty());
        QVERIFY(world->platform().panels.isEmpty());
    }

    // --- move ---------------------------------------------------------------

    // The first move into a folder makes the program's folders there and
    // says so, once the file is let go: no other program waits on the
    // original or the copy while a box is open.
    void moveIntoAnotherFolder()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        // The "#", "%20" and "é" would be changed or cut if the path were handled as a URL on the
        // way from the panel to the copy.
        const QString target = world->path(QStringLiteral("shared #1 100%20 café"));
        const QString moved = target + QStringLiteral("/Alpha 2025.db");
        QDir().mkpath(target);
        world->platform().answerFolderPanel(target);
        world->boxes.boxes.clear();
        QStringList heldWhileShown;
        {
            // Watches both the original and the copy each time a box is shown. The inner scope
            // ends the dialog and the watch before the disk is checked, so the result is copied
            // out first.
            kit::HoldWatch watch(world->boxes, {a.path(), moved});
            DatabaseManagerDialog m(db());
            choose(m, a.path());
            m.DBManager_BtnMoveDB();
            heldWhileShown = watch.heldWhileShown;
        }
        QVERIFY(QFile::exists(moved));
        QVERIFY(!QFile::exists(a.path()));
        QVERIFY(QFileInfo(target + QStringLiteral("/Fennowick/1095/2025/_Backups")).isDir());
        QCOMPARE(world->cataloguePaths(), QStringList{moved});
        // The order matters: the warning, then the folders made, then the success. The later check
        // of box 1 relies on it.
        QCOMPARE(captions(), (QStringList{dbmanager::kMayBeUnsafe, dbmanager::kMadeFolders,
                                          QStringLiteral("Successfully moved database.")}));
        QVERIFY(world->boxes.boxes.at(1).details.contains(target + QStringLiteral("/Fennowick")));
        QVERIFY(world->boxes.boxes.last().details.isEmpty());
        QVERIFY2(heldWhileShown.isEmpty(), qPrintable(heldWhileShown.join(QLatin1Char('\n'))));
    }

    // A move the list cannot take stops after the folders were made: they
    // go with the copy, and no box speaks of them.
    void moveTellsTheFoldersItMadeOnlyWhereTheyStay()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        const QString target = world->path(QStringLiteral("target"));
        QDir().mkpath(target);
        const QByteArray before = fw::test::fileBytes(a.path());
        // Another program writes in the list just as the folders are made.
        fw::test::OtherProgram other(world->app().filePath(), "immediate", fw::test::OtherProgram::When::OnCue);
        bool listHeld = false;
        // A hook called as the move finishes each named step. It lets the lock fall exactly
        // between making the folders and updating the list.
        DatabaseManagerDialog::stepDone() = [&](const QString& step) {
            if (step == QLatin1String("folders"))
                listHeld = other.take();
        };
        world->platform().answerFolderPanel(target);
        world->boxes.boxes.clear();
        {
            DatabaseManagerDialog m(db());
            choose(m, a.path());
            m.DBManager_BtnMoveDB();
        }
        // The hook is static and its lambda refers to locals of this test, so it must be emptied
        // before they go out of scope, or a later move would call into dead variables.
        DatabaseManagerDialog::stepDone() = {};
        other.release();
        // Shows that the step was reached and the lock taken. Without this, a move that failed
        // earlier would pass the checks below for the wrong reason.
        QVERIFY(listHeld);
        QCOMPARE(captions(), (QStringList{dbmanager::kMayBeUnsafe, QStringLiteral("Unable to move database.")}));
        // Hidden entries are counted as well, so a temporary file left beside the copy would also
        // fail.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(fw::test::fileBytes(a.path()), before);
        QCOMPARE(world->cataloguePaths(), QStringList{a.path()});
    }

    // The manager's words send the user only to buttons it has: the warning
    // before a file is changed, the box for a file gone, and the help.
    void wordsNameOnlyItsButtons()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        DatabaseManagerDialog m(db());
        QStringList titles;
        // The "&" marks the keyboard shortcut in a button's text and never appears in messages, so
        // it is taken out before comparing.
        for (const QPushButton* b : m.findChildren<QPushButton*>())
            titles << b->text().remove(QLatin1Char('&'));
        choose(m, a.path());
        world->boxes.boxes.clear();
        world->boxes.answers << 16; // No at the warning
        m.DBManager_BtnRenameDB();
        // Removed while the row is still chosen, so that Move meets a missing file and shows its
        // own box.
        QVERIFY(QFile::remove(a.path()));
        m.DBManager_BtnMoveDB();
        QCOMPARE(captions(), (QStringList{dbmanager::kMayBeUnsafe, QStringLiteral("Unable to modify database file.")}));
        const QString help = fwDatabaseHelpers::DatabaseHelpText();
        QStringList named;
        for (const QString& text : {world->boxes.boxes.at(0).details, world->boxes.boxes.at(1).details, help}) {
            // Takes the quoted words before "button": "the 'X' button" gives X.
            static const QRegularExpression button(QStringLiteral("'([^']+)' button"));
            for (const QRegularExpressionMatch& hit : button.globalMatch(text))
                named << hit.captured(1);
        }
        // The help lists the manager's buttons, each on a line of its own.
        static const QRegularExpression listed(QStringLiteral("\n    '([^']+)'"));
        for (const QRegularExpressionMatch& hit : listed.globalMatch(help))
            named << hit.captured(1);
        // Guards the loop below. If the wording changed so that the patterns matched nothing, the
        // loop would pass with nothing checked.
        QVERIFY(named.count(QStringLiteral("Add Database to List")) >= 3);
        for (const QString& name : named)
            QVERIFY2(titles.contains(name), qPrintable(name));
    }

    // Whatever helper a step that holds a file calls, a box that only tells
    // waits until the file is let go, in order, answered OK meanwhile; a
    // question cannot wait and is asked at once, noted as a fault.
    void aBoxAHeldStepTellsWaitsUntilTheFileIsLetGo()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        world->boxes.boxes.clear();
        // A single answer for three boxes. Only the question may take it; if a box that merely
        // tells used it up, the answers compared below would differ.
        world->boxes.answers << 16;
        fw::test::LogWatch faults(QRegularExpression(QStringLiteral("a question is asked while a file is held")));
        QStringList shownInside;
        QList<int> answers;
        QStringList heldWhileShown;
        {
            kit::HoldWatch watch(world->boxes, {a.path()});
            // Runs the lambda with the file held and lets go before returning, so the boxes put
            // off are shown by the time whileHeld() returns.
            const fw::Failure step = fw::sql::FileSwap(a.path()).whileHeld(
                fw::sql::FileSwap::Hold::EveryoneOut, [&](fw::sql::FileSwap::Held& held) {
                    // Returned as a failure, so that a hold that was not obtained stops the test
                    // at the check below instead of passing as a step with nothing to wait for.
                    if (!held.held())
                        return fw::Failure::of(fw::Failure::Reason::Other, QStringLiteral("not held"), a.path());
                    // The operands of chained << are evaluated left to right since C++17, so the
                    // three boxes come up in the order written. The first two return 2 at once
                    // without being shown; the third is shown and returns the queued 16.
                    answers << fwDatabase::fwMessageBox(QStringLiteral("Told first"), QString(), 4, QString(), 0x100,
                                                        false)
                            << fwDatabase::NewMessageDialog(QStringLiteral("Told second"), QString(), 4, QString(),
                                                            false, false)
                            << fwDatabase::fwMessageBox(QStringLiteral("Asked"), QString(), 10, QString(), 0x400,
                                                        false);
                    // Taken while the file is still held, to tell a box shown now from one shown
                    // later.
                    shownInside = captions();
                    return fw::Failure();
                });
            QVERIFY2(!step.failed(), qPrintable(step.words));
            heldWhileShown = watch.heldWhileShown;
        }
        QCOMPARE(answers, (QList<int>{2, 2, 16}));
        QCOMPARE(shownInside, QStringList{QStringLiteral("Asked")});
        // The question comes first although it was called last, because the other two waited for
        // the file to be let go. Among themselves they keep their order.
        QCOMPARE(captions(), (QStringList{QStringLiteral("Asked"), QStringLiteral("Told first"),
                                          QStringLiteral("Told second")}));
        // Only the question met the hold (as this program's, and as the lock
        // another connection meets).
        QVERIFY(!heldWhileShown.isEmpty());
        for (const QString& held : std::as_const(heldWhileShown))
            QVERIFY2(held.startsWith(QStringLiteral("Asked: ")), qPrintable(held));
        QCOMPARE(faults.lines().size(), 1);
    }

    void moveIntoTheSameFolderChangesNothing()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        const QByteArray before = fw::test::fileBytes(a.path());
        // The folder comes with its closing slash, so the comparison with the file's own folder
        // has to work for that form too.
        world->platform().answerFolderPanel(yearDir());
        DatabaseManagerDialog m(db());
        choose(m, a.path());
        m.DBManager_BtnMoveDB();
        QCOMPARE(captions().last(), QStringLiteral("Database already in directory."));
        QCOMPARE(world->cataloguePaths(), QStringList{a.path()});
        QCOMPARE(kit::World::read(a.path()).name, QStringLiteral("Alpha"));
        QVERIFY(before.size() > 0);
    }

    void moveKeepsAStoredNameInsideTheFolder()
    {
        // A catalogue entry whose name would climb out of the chosen folder.
        const QString path = yearDir() + QStringLiteral("Alpha 2025.db");
        kit::World::makeFile(path, QStringLiteral("Alpha"));
        // The file holds "Alpha" but the list says "../../Escape". The move builds the new file
        // name from the listed name, so that is the one that has to be made harmless.
        world->catalogue(path, QStringLiteral("../../Escape"));
        // Two levels deep, so "../../" would lead exactly to the test root, where the check below
        // looks for a stray file.
        const QString target = world->path(QStringLiteral("target/inner"));
        QDir().mkpath(target);
        world->platform().answerFolderPanel(target);
        DatabaseManagerDialog m(db());
        choose(m, path);
        m.DBManager_BtnMoveDB();
        // Each of the six characters in "../../" becomes an underscore, giving "______Escape
        // 2025.db" inside the chosen folder.
        const QString moved = target + QStringLiteral("/______Escape 2025.db");
        QVERIFY(QFile::exists(moved));
        QVERIFY(!QFile::exists(world->path(QStringLiteral("Escape 2025.db"))));
        QCOMPARE(world->cataloguePaths(), QStringList{moved});
    }

    // --- remove -------------------------------------------------------------

    void remove_data()
    {
        // The answers are given to the questions in the order asked: 2 agrees, 16 is No and 8 is
        // Cancel.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("No at the first question") << QList<int>{16} << true << true;
        // Two questions: yes to removing, No to deleting the file as well. The entry goes and the
        // file stays.
        QTest::newRow("list only") << QList<int>{2, 16} << false << true;
        QTest::newRow("Cancel at delete file") << QList<int>{2, 8} << true << true;
        QTest::newRow("delete the file") << QList<int>{2, 2, 2} << false << false;
        // No at the last question calls off the whole removal, so the entry also stays, unlike No
        // at the question before it.
        QTest::newRow("No at permanently delete") << QList<int>{2, 2, 16} << true << true;
        // Cancelling the permanent deletion leads to a fourth question. Agreeing there removes the
        // entry but keeps the file.
        QTest::newRow("Cancel, then remove anyway") << QList<int>{2, 2, 8, 2} << false << true;
    }

    void remove()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, listed);
        QFETCH(bool, fileKept);
        const databaseInfo a = make(QStringLiteral("Alpha"));
        const databaseInfo b = make(QStringLiteral("Beta"));
        // Alpha is the last-used database, so removing it must also clear that record. It is
        // pre-chosen for the same reason, and choose() then leaves out the click.
        QVERIFY(!fw::accountSettings().setRecentDatabase(a).failed());
        for (int x : answers)
            world->boxes.answers << x;
        DatabaseManagerDialog m(db());
        choose(m, a.path());
        m.DBManager_BtnRemoveDB();
        // Every queued answer was used, so at least as many questions came up as the row lists.
        QVERIFY(world->boxes.answers.isEmpty());
        QCOMPARE(world->cataloguePaths().contains(a.path()), listed);
        QCOMPARE(QFile::exists(a.path()), fileKept);
        QVERIFY(world->cataloguePaths().contains(b.path()));
        if (!listed) {
            // It was the most recent database: the record is cleared.
            QVERIFY(!fw::accountSettings().recentDatabase());
            QCOMPARE(m.selected(), -1);
            QCOMPARE(m.rows().size(), 1);
        }
    }

    // --- add ----------------------------------------------------------------

    void add_data()
    {
        QTest::addColumn<int>("year");     // 0: not a company database
        QTest::addColumn<bool>("backup");
        QTest::addColumn<int>("alertAnswer"); // -1: no alert expected
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("text");  // part of the refusal's details
        QTest::newRow("current year") << 2025 << false << -1 << true << "";
        QTest::newRow("earlier year") << 2024 << false << -1 << false
                                      << "If you're trying to view prior year information, please use Fennowick 1095 "
                                         "2024 to open the following database:\n\n    ";
        QTest::newRow("later year") << 2026 << false << -1 << false
                                    << "Please use Fennowick 1095 2026 to open the following database:";
        // The backup question is an alert with its own codes: 1000 is Yes and 1001 is No. A No
        // adds nothing and shows no box.
        QTest::newRow("backup, No") << 2025 << true << 1001 << false << "";
        QTest::newRow("backup, Yes") << 2025 << true << 1000 << true << "";
        QTest::newRow("not a company database") << 0 << false << -1 << false
                                                << "Unable to initialize the following database:";
        // -1: a database whose tax year was never set; the message says so.
        QTest::newRow("a database with no tax year") << -1 << false << -1 << false << "holds no tax year";
    }

    void add()
    {
        QFETCH(int, year);
        QFETCH(bool, backup);
        QFETCH(int, alertAnswer);
        QFETCH(bool, added);
        QFETCH(QString, text);
        // Folder names that a hand-decoded URL would get wrong.
        const QString path = world->path(QStringLiteral("odd #1 50%25 100%20 é/Gamma file.db"));
        // Row 0 writes plain text that is no database at all. Row -1 becomes std::max(-1, 0) = 0,
        // a real company database whose tax year is 0, so the two get different refusals.
        if (year == 0)
            world->env->writeFile(QStringLiteral("odd #1 50%25 100%20 é/Gamma file.db"), "plain text, not SQLite");
        else
            kit::World::makeFile(path, QStringLiteral("Gamma"), std::max(year, 0), backup);
        const QByteArray before = fw::test::fileBytes(path);
        // Queued only where the alert is expected; the number of alerts is checked below in either
        // case.
        if (alertAnswer >= 0)
            world->platform().answerAlert(alertAnswer);
        world->platform().answerOpenPanel(path);
        DatabaseManagerDialog m(db());
        m.DBManager_BtnAddDb();

        QCOMPARE(world->platform().panels.first().title, QStringLiteral("Choose a database file to add in list."));
        QCOMPARE(world->platform().panels.first().directory, yearDir());
        QCOMPARE(fw::test::fileBytes(path), before); // the check never touches the file itself
        QCOMPARE(world->platform().alerts.size(), alertAnswer >= 0 ? 1 : 0);
        if (alertAnswer >= 0) {
            const fw::AlertRequest& a = world->platform().alerts.first();
            QCOMPARE(a.messageText, QStringLiteral("Warning! File appears to be a database backup! Continue anyway?"));
            QVERIFY(a.informativeText.contains(QStringLiteral("Original Database: Gamma")));
            QCOMPARE(a.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        }
        QCOMPARE(world->cataloguePaths().contains(path), added);
        if (added) {
            // The listed name is the one stored in the file, not one taken from the file name
            // "Gamma file.db".
            QCOMPARE(world->app().SelectDatabaseList().first().name(), QStringLiteral("Gamma"));
            QCOMPARE(m.GetDatabaseInfo()->path(), path);
            QVERIFY(world->boxes.boxes.isEmpty());
        }
        if (!text.isEmpty()) {
            QCOMPARE(world->boxes.boxes.size(), 1);
            QCOMPARE(world->boxes.boxes.first().caption, QStringLiteral("Unable to add database to list."));
            QVERIFY2(world->boxes.boxes.first().details.contains(text), qPrintable(world->boxes.boxes.first().details));
        }
        // Holds for 2024 and 2026 only. The rows 0 and -1 are refused for reasons other than a
        // different year.
        if (year > 0 && year != 2025)
            QVERIFY(world->boxes.boxes.first().details.endsWith(path));
        // The remembered place for adding is the chosen file, this
        // account's own: the office's configuration keeps none.
        QString remembered;
        // Checked for every row, so the place is remembered even when the file was refused or the
        // user said No.
        QVERIFY(fw::accountSettings().loadFolderPath(2, remembered));
        QCOMPARE(remembered, path);
        QVERIFY(!world->app().LoadFolderPath(2, remembered));
    }

    // The check of a file to add is a job on a copy, brought up to date
    // there; a file of a newer version is refused with the schema's verdict
    // in its own box, as opening it would be, and is not listed.
    void addNewerVersionTellsTheVerdict()
    {
        const QString path = world->path(QStringLiteral("other/Gamma 2025.db"));
        kit::World::makeFile(path, QStringLiteral("Gamma"), 2025, false);
        {
            // The inner scope closes this connection before the bytes are read, so the comparison
            // starts from a file that is completely written.
            fw::sql::Database newer;
            QVERIFY(newer.open(path));
            // One above the version this program knows, the smallest step that counts as newer.
            QVERIFY(newer.exec(QStringLiteral("update database set current_version = ?;"),
                               {CompanyDatabase::kCurrentVersion + 1}));
        }
        const QByteArray before = fw::test::fileBytes(path);
        world->platform().answerOpenPanel(path);
        DatabaseManagerDialog m(db());
        m.DBManager_BtnAddDb();
        QCOMPARE(world->boxes.boxes.size(), 1);
        // The title is not the manager's "Database Manager": the box comes from the check of the
        // schema, and it is the only one shown.
        QCOMPARE(world->boxes.boxes.first().title, QStringLiteral("Database Warning"));
        QVERIFY(world->boxes.boxes.first().details.endsWith(
            QStringLiteral("The database version does not match the code version.")));
        QVERIFY(world->boxes.boxes.first().details.contains(path));
        QVERIFY(!world->cataloguePaths().contains(path));
        QCOMPARE(fw::test::fileBytes(path), before);
    }

    void addAlreadyListedKeepsOneRow()
    {
        const databaseInfo a = make(QStringLiteral("Alpha"));
        make(QStringLiteral("Beta"));
        world->platform().answerOpenPanel(a.path());
        DatabaseManagerDialog m(db());
        m.DBManager_BtnAddDb();
        QCOMPARE(world->cataloguePaths().count(a.path()), 1);
        QCOMPARE(m.rows().size(), 2);
        // Adding a listed file is not an error. It selects the row that is already there.
        QCOMPARE(m.selected(), rowOf(m, a.path()));
    }

    // --- find ---------------------------------------------------------------

    void find_data()
    {
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<QStringList>("expected");
        // "b 2025/data.db" is expected although its file name has no year: the year in the
        // folder's name is enough.
        QTest::newRow("2025") << "2025"
                              << QStringList{QStringLiteral("a/Acme 2025.db"), QStringLiteral("b 2025/data.db")};
        QTest::newRow("edited to 2024") << "2024" << QStringList{QStringLiteral("a/Acme 2024.db")};
        // With no year the search finds nothing, rather than every database in the tree.
        QTest::newRow("empty") << "" << QStringList();
    }

    void find()
    {
        QFETCH(QString, yearText);
        QFETCH(QStringList, expected);
        const QString root = world->path(QStringLiteral("tree"));
        // The files hold only "x", so the search goes by names and does not open them. The text
        // file and the two hidden entries carry the year but must not be found.
        for (const char* f : {"a/Acme 2025.db", "a/Acme 2024.db", "b 2025/data.db", "b 2025/notes.txt",
                              ".hidden/Secret 2025.db", "a/.Hidden 2025.db"})
            world->env->writeFile(QStringLiteral("tree/") + QString::fromLatin1(f), "x");
        // A link to a folder inside the same tree. Followed, it would list the files of "a" a
        // second time.
        QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/c loop"));

        FindDatabase w;
        w.SetDbYear(2025);
        // Set after SetDbYear(), as a user would edit the field, so the search has to read the
        // text and not the year given at the start.
        w.Version_year->setText(yearText);
        world->platform().answerFolderPanel(root);
        w.FindDB_Find();
        QStringList want;
        for (const QString& e : expected)
            want << root + QStringLiteral("/") + e;
        // Compared as a list, so the order of the results counts as well.
        QCOMPARE(w.found(), want);
        QCOMPARE(w.DB_List->rowCount(), int(want.size()));
        QCOMPARE(world->boxes.boxes.last().details,
                 QStringLiteral("Fennowick 1095 has finished searching for 2025 databases in ") + root
                     + QStringLiteral("/"));
        // Found files are not chosen by themselves; Add stays off until a row is selected.
        QVERIFY(!w.Adddblist->isEnabled());
    }

    void findCancelKeepsEarlierResults()
    {
        world->env->writeFile(QStringLiteral("tree/Acme 2025.db"), "x");
        FindDatabase w;
        w.SetDbYear(2025);
        world->platform().answerFolderPanel(world->path(QStringLiteral("tree")));
        w.FindDB_Find();
        QCOMPARE(w.found().size(), 1);
        world->boxes.answers << 8; // Cancel at the warning
        w.FindDB_Find();
        QCOMPARE(w.found().size(), 1);
        // An empty path is how the panel reports Cancel. It must not clear the results or be
        // searched as a folder.
        world->platform().answerFolderPanel(QString()); // Cancel in the panel
        w.FindDB_Find();
        QCOMPARE(w.found().size(), 1);
    }

    // The keys choose found files as clicks do, the list keeps the focus
    // while Add takes the Return key, and Return adds the rows moved to.
    void findByKeyboard()
    {
        for (const char* f : {"tree/Acme 2025.db", "tree/Beta 2025.db", "tree/Gamma 2025.db"})
            world->env->writeFile(QString::fromLatin1(f), "x");
        FindDatabase w;
        w.SetDbYear(2025);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        world->platform().answerFolderPanel(world->path(QStringLiteral("tree")));
        w.FindDB_Find();
        QCOMPARE(w.found().size(), 3);
        w.DB_List->setFocus();
        QTest::keyClick(w.DB_List, Qt::Key_End);
        QVERIFY(w.Adddblist->isEnabled());
        QCOMPARE(w.returnButton(), w.Adddblist);
        QVERIFY(w.DB_List->hasFocus());
        // Shift+Up widens the selection from the last row to the one above, so rows 1 and 2 are
        // both chosen.
        QTest::keyClick(w.DB_List, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(w.DB_List->hasFocus());
        world->platform().answerModal([&](QWidget*) {
            QTest::keyClick(w.DB_List, Qt::Key_Return);
            return -1;
        });
        QCOMPARE(w.runModal(), int(FindDatabase::AddCode));
        // The picked files come in list order, although the last row was chosen first.
        QCOMPARE(w.picked(), (QStringList{w.found().at(1), w.found().at(2)}));
    }

    // The program's own settings file, found and added, is refused as not a
    // company database: no upgrade is tried and no upgrade error shown.
    void findingTheSettingsFileRefusesIt()
    {
        const QString folder = ControlledTempDir + QStringLiteral("/");
        const QString settings = folder + QStringLiteral("Fennowick_1095_2025.db");
        // The settings file comes with the World; were it missing, the search would find nothing
        // and the test would not reach the refusal.
        QVERIFY(QFile::exists(settings));
        DatabaseManagerDialog m(db());
        QStringList picked;
        world->platform().answerModal([&](QWidget* w) {
            // The window shown by DBManager_BtnFindDB() is the finder, but the hook passes it as a
            // plain QWidget, hence the cast.
            auto* finder = static_cast<FindDatabase*>(w);
            world->platform().answerFolderPanel(folder);
            finder->FindDB_Find();
            finder->DB_List->selectAll();
            finder->DBList_finddb();
            // click() does nothing on a disabled button, so the rows have to be selected and the
            // list's slot run before this.
            finder->Adddblist->click();
            // Copied out here, because the finder belongs to the manager's call and is not to be
            // used after it returns.
            picked = finder->picked();
            return -1;
        });
        m.DBManager_BtnFindDB();
        QCOMPARE(picked, QStringList{settings});
        QVERIFY2(!world->boxes.captions().contains(QStringLiteral("Database Upgrade Error!")),
                 qPrintable(world->boxes.captions().join(QLatin1Char('|'))));
        const kit::Box& refusal = world->boxes.boxes.last();
        QCOMPARE(refusal.caption, QStringLiteral("Unable to add database to list."));
        QVERIFY(refusal.details.contains(settings));
        QVERIFY(refusal.details.contains(QStringLiteral("not a Fennowick 1095 company database")));
        QVERIFY(world->cataloguePaths().isEmpty());
    }

    void findAndAddThreeOfWhichOneIsAnotherYear()
    {
        const QString root = world->path(QStringLiteral("search/"));
        kit::World::makeFile(root + QStringLiteral("One 2025.db"), QStringLiteral("One"));
        kit::World::makeFile(root + QStringLiteral("Two 2025.db"), QStringLiteral("Two"));
        // The file name says 2025 but the data is for 2024. The search goes by the name and offers
        // it, while the add check reads the file and refuses it.
        kit::World::makeFile(root + QStringLiteral("Old 2025.db"), QStringLiteral("Old"), 2024);
        DatabaseManagerDialog m(db());
        QStringList picked;
        world->platform().answerModal([&](QWidget* w) {
            auto* finder = static_cast<FindDatabase*>(w);
            world->platform().answerFolderPanel(root);
            finder->FindDB_Find();
            finder->DB_List->selectAll();
            finder->DBList_finddb();
            finder->Adddblist->click();
            picked = finder->picked();
            return -1;
        });
        m.DBManager_BtnFindDB();
        QCOMPARE(picked.size(), 3);
        // One refusal must not stop the others: all three were picked and the two of the right
        // year are listed.
        QCOMPARE(world->cataloguePaths().size(), 2);
        QVERIFY(world->cataloguePaths().contains(root + QStringLiteral("One 2025.db")));
        QVERIFY(world->cataloguePaths().contains(root + QStringLiteral("Two 2025.db")));
        int yearRefusals = 0;
        // Counted among all the boxes, since the search shows some of its own.
        for (const kit::Box& b : world->boxes.boxes)
            yearRefusals += b.details.startsWith(QStringLiteral("Invalid 1095 Year.")) ? 1 : 0;
        QCOMPARE(yearRefusals, 1);
        // The last file that passed is the one selected.
        QCOMPARE(m.GetDatabaseInfo()->path(), root + QStringLiteral("Two 2025.db"));
    }
};

// Supplies main() for this class. The .moc file has to be included after it because a class with
// Q_OBJECT is defined in this source file and not in a header.
FW_TEST_MAIN(TestDbManager)
#include "tst_dbmanager.moc"
