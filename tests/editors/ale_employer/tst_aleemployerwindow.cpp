// The 1094-C employer window offscreen on a temporary company database, with
// scripted answers: modes and buttons, Add and Update, the close prompt, the
// section boxes, typing limits and the report-back to the main window.
#include "app/AppDatabase.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "print/FormPages.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/StateTyping.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace editortest;

namespace {

// Gives a test its own folder, scripted answers, a recording main window and one stored employer.
// Members are destroyed in reverse order after the destructor body, so the database is closed
// before the folder it lies in goes away.
struct World {
    fw::test::TestEnv env;
    ScriptedBoxes boxes;
    RecordingMainWindow main;
    int employer = -1;

    World()
    {
        // The startup objects are global, so each World sets them here and the destructor resets
        // them; otherwise one test's state would reach the next.
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        // A failed fixture stops the whole run at once, since the tests would otherwise report
        // misleading failures against an empty database.
        if (!db().Init(env.path(QStringLiteral("Acme 2025.db")), false, false, true, QStringLiteral("Acme")))
            qFatal("fixture database");
        CompanyALEInfo c;
        c.setName(QStringLiteral("Acme Inc"));
        c.setEIN(QStringLiteral("12-3456789"));
        c.setStreet(QStringLiteral("9 Mill Rd"));
        c.setCity(QStringLiteral("Dayton"));
        // Stored as a bare code on purpose: the window has to find the entry "Texas-TX" for it.
        c.setState(QStringLiteral("TX"));
        c.setZip(QStringLiteral("45402"));
        c.setCountry(QStringLiteral("US"));
        c.setContact(QStringLiteral("Ann"));
        c.setContact1(QStringLiteral("Lee"));
        c.setContactPhone(QStringLiteral("937-555-0100"));
        // This flag opens the monthly cells and the number of forms, so the tests on them can type
        // without ticking a box first.
        c.setIsMember(true);
        c.setNoOFAdd(12);
        c.setFieldValue(QStringLiteral("MarCount"), QStringLiteral("10"));
        c.setFieldValue(QStringLiteral("MarTotal"), QStringLiteral("12"));
        if (!db().insertCompanyALEInfo(c))
            qFatal("fixture employer");
        // The insert puts the new key into the record, so it can be read only after the call.
        employer = c.getPK();
        choice = main.choice(false, -1, -1, db().opening());
    }
    ~World()
    {
        db().Close();
        resetStartupGlobals();
    }
    static CompanyDatabase& db()
    {
        // One database object serves all tests and outlives each World, which opens it on its own
        // file and closes it again. Two Worlds alive at once would therefore share it.
        static CompanyDatabase file;
        return file;
    }

    // What the main window hands the editor it opens.
    fw::EditorChoice choice;
    // The window takes the choice in its constructor, so the mode has to be set before the window
    // is built. The constructor of World leaves new mode in place.
    void editMode() { choice = main.choice(true, employer, employer, db().opening()); }
    void newMode() { choice = main.choice(false, -1, -1, db().opening()); }
};

template <class T>
T* find(QWidget* w, const QString& name)
{
    // Controls are found by object name. A missing one ends the run, because QVERIFY returns
    // without a value and cannot be used in a function that returns a pointer.
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
}
QLineEdit* field(QWidget* w, const QString& n) { return find<QLineEdit>(w, n); }
QCheckBox* box(QWidget* w, const QString& n) { return find<QCheckBox>(w, n); }
QPushButton* button(QWidget* w, const QString& n) { return find<QPushButton>(w, n); }

void type(QWidget* w, const QString& name, const QString& text)
{
    // The text goes in as key presses, so typing limits and the reactions to a user's edit take
    // part. Selecting first makes the new text replace the old. An empty text sends no key and
    // leaves the field as it was.
    QLineEdit* e = field(w, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

void fillValidNew(QWidget* w)
{
    type(w, "Firstname", "Beta Foods");
    type(w, "EIN", "98-7654321");
    type(w, "Addr", "5 Oak Ave");
    type(w, "City", "Columbus");
    auto* state = find<QComboBox>(w, "State");
    // An entry that is not found gives index -1, which would leave the pop-up without a choice and
    // the employer failing its state rule.
    state->setCurrentIndex(state->findText("Ohio-OH"));
    type(w, "ZIP", "43004");
    type(w, "Country", "US");
    type(w, "Fname", "Bo");
    type(w, "Lname", "Ray");
    type(w, "Phone", "6145550100");
}

// Keys start at 0, so the highest key plus one is the number of employers as long as none has been
// deleted: after the fixture 0 + 1 = 1.
int employerCount() { return World::db().getCompanyALEPK() + 1; }

} // namespace

// Tests declare the World before the window, so a window on the stack is destroyed first and the
// database closes after it. Answers are queued before the click or close that needs them, because
// the question is asked and answered inside that call.
class TestAleEmployerWindow : public QObject {
    Q_OBJECT
private slots:
    void stateBoxesFindByCode();
    void controlsAndEditMode();
    void changesMoveUpdateAndReturn();
    void addStoresNewEmployer();
    void addWithoutNameStoresNothing();
    void updateAfterErrorListContinue();
    void storageFailureKeepsWindowOpen();
    void closePrompt_data();
    void closePrompt();
    void yesWithErrorsThenCancelKeepsWindow();
    void newModeTypedDataAsksBeforeClosing();
    void sectionBoxes();
    void typingLimits();
    void closeChangedRecord_data();
    void closeChangedRecord();
    void namelessStoredEmployerIsRefused_data();
    void namelessStoredEmployerIsRefused();
    void storedTextsCutOnLeaving_data();
    void storedTextsCutOnLeaving();
    void fitsLaptopScreen();
    void longNamesGoWhole();
};

void TestAleEmployerWindow::stateBoxesFindByCode()
{
    World world;
    CompanyAleInfoDetails w(world.choice);
    // The entity's pop-up is disabled until this box is ticked, and keys would not reach it.
    box(&w, "DesignCB")->click();
    for (const char* name : {"State", "DEState"})
        QCOMPARE(fw::test::typedStates(find<QComboBox>(&w, name)), fw::test::allTexas());
}

void TestAleEmployerWindow::controlsAndEditMode()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    QCOMPARE(find<QTabWidget>(&w, "ALE_FrameTab")->count(), 3);
    for (const char* n : {"General_Infromation", "ALE_Information", "Agg_Grp"}) QVERIFY(w.findChild<QWidget*>(n));
    // The names are built from a row prefix and a suffix, such as "Jan" and "EssCoverNo". Thirteen
    // rows with three boxes each make 39 to find.
    for (const QString& p : aleemployer::RowPrefixes)
        for (const char* s : {"EssCover", "EssCoverNo", "AggGrp"}) QVERIFY(w.findChild<QCheckBox*>(p + s));
    QVERIFY(w.findChild<QLineEdit*>("Name30") && w.findChild<QLineEdit*>("EIN30"));
    // The same length as in the test of the form's rules, so the instruction reaches the window
    // without a loss.
    QCOMPARE(find<QPlainTextEdit>(&w, "ale_instruc")->toPlainText().size(), 1978);

    QCOMPARE(field(&w, "Firstname")->text(), QString("Acme Inc"));
    QVERIFY(field(&w, "Firstname")->isEnabled()); // a stored employer can be renamed
    // A stored code is shown as its list entry, not as "None".
    QCOMPARE(find<QComboBox>(&w, "State")->currentText(), QString("Texas-TX"));
    // The two groups of cells follow the stored flags: the employer is a member, so the counts are
    // open, but not a group, so Name1 is closed.
    QCOMPARE(field(&w, "MarFTEmpCount")->text(), QString("10"));
    QVERIFY(field(&w, "MarFTEmpCount")->isEnabled());
    QCOMPARE(field(&w, "no_of_forms")->text(), QString("12"));
    QVERIFY(!field(&w, "Name1")->isEnabled());
    QVERIFY(!field(&w, "AllSectionTRI")->isEnabled());
    QVERIFY(!button(&w, "AddBtn")->isEnabled());
    // Unchanged, Update is there to check the employer again.
    QVERIFY(button(&w, "UpdateBtn")->isEnabled());
    // Filling the controls from the record must not count as an edit, or an untouched window would
    // ask before closing.
    QVERIFY(!w.isModified());
    QVERIFY(world.boxes.boxes.isEmpty());
}

void TestAleEmployerWindow::changesMoveUpdateAndReturn()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    // A state choice makes Update available without the Return key.
    auto* state = find<QComboBox>(&w, "State");
    state->setCurrentIndex(state->findText("Ohio-OH"));
    // Setting the index from code does not send activated(), the signal a user's choice sends, so
    // it is sent by hand.
    emit state->activated(state->currentIndex());
    QVERIFY(button(&w, "UpdateBtn")->isEnabled());
    QVERIFY(w.returnButton() != button(&w, "UpdateBtn"));
    // Typing gives it the Return key.
    type(&w, "City", "Kettering");
    QCOMPARE(w.returnButton(), button(&w, "UpdateBtn"));
    QVERIFY(w.isModified());

    // Update stores the stored employer under its key and closes.
    QPointer<CompanyAleInfoDetails> guard(&w);
    // Both edits travel in this one save. All rules pass, so no list of errors comes between, and
    // the record is marked as validated.
    button(&w, "UpdateBtn")->click();
    const CompanyALEInfo stored = World::db().getCompanyALEInfo(world.employer);
    QCOMPARE(stored.getCity(), QString("Kettering"));
    QCOMPARE(stored.getState(), QString("Ohio-OH"));
    QVERIFY(stored.getValidated());
    QVERIFY(world.main.calls.contains(RecordingMainWindow::saved(fw::FormKind::Transmittal1094C, world.employer)));
    QVERIFY(world.main.calls.contains("FillCompanyList 1094-C"));
    // The window lives on the stack, so its end is read from this flag and not from the object's
    // disappearance.
    QVERIFY(w.isFinished());
}

void TestAleEmployerWindow::addStoresNewEmployer()
{
    World world;
    world.newMode();
    // Made on the heap because this test also checks that the window deletes itself. That happens
    // in a deferred delete, so the pointer becomes null after runDeferredDeletes() and not at the
    // key press.
    auto* w = new CompanyAleInfoDetails(world.choice);
    QPointer<CompanyAleInfoDetails> guard(w);
    w->show();
    QVERIFY(field(w, "Firstname")->isEnabled());
    QCOMPARE(w->returnButton(), button(w, "AddBtn"));
    fillValidNew(w);
    QVERIFY(!button(w, "UpdateBtn")->isEnabled()); // new mode: buttons stay
    // The key goes to the window and not to a button, which proves that Return leads to Add.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(employerCount(), 2);
    const int key = World::db().getCompanyALEPK();
    const CompanyALEInfo stored = World::db().getCompanyALEInfo(key);
    QCOMPARE(stored.getName(), QString("Beta Foods"));
    QVERIFY(stored.getValidated());
    // The main window is handed the key the insert gave, to list and choose
    // it; as the window goes, the employers are listed again.
    QCOMPARE(world.main.calls,
             (QStringList{RecordingMainWindow::saved(fw::FormKind::Transmittal1094C, key), "FillCompanyList 1094-C",
                          "SelectCompany", "Refresh"}));
    runDeferredDeletes();
    QVERIFY(guard.isNull());
}

void TestAleEmployerWindow::addWithoutNameStoresNothing()
{
    World world;
    world.newMode();
    CompanyAleInfoDetails w(world.choice);
    fillValidNew(&w);
    type(&w, "Firstname", "");
    // Typing an empty text above sends no key, so it is this call that empties the field.
    field(&w, "Firstname")->clear();
    button(&w, "AddBtn")->click();
    QCOMPARE(employerCount(), 1);
    // One box and no list of errors: the missing name is dealt with before the other rules, and
    // there is no way to store the employer regardless.
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes[0].details,
             QString("You must enter an Employer's Name between 1 and 75 characters to save this employer."));
    QCOMPARE(world.boxes.boxes[0].title, QString("Error"));
    QVERIFY(!w.isFinished());
    QVERIFY(button(&w, "AddBtn")->isEnabled());
    QVERIFY(button(&w, "CancelBtn")->isEnabled());
    QVERIFY(fw::EditorBase::isShownFailed(field(&w, "Firstname")));
}

void TestAleEmployerWindow::updateAfterErrorListContinue()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    type(&w, "ZIP", "123");
    world.env.platform().answerModalClick("Cancel");
    button(&w, "UpdateBtn")->click();
    QCOMPARE(world.env.platform().modals.size(), 1);
    // The window's list goes further than the message of the rule: it quotes what was typed and
    // says how to write it.
    QVERIFY(world.env.platform().modals[0].texts.join('\n').contains("Employer's ZIP: \"123\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX)."));
    QCOMPARE(World::db().getCompanyALEInfo(world.employer).getZip(), QString("45402"));
    QVERIFY(!w.isFinished());
    QVERIFY(w.isModified());
    QVERIFY(button(&w, "UpdateBtn")->isEnabled()); // the changes are still there to save

    // The same window tries again without any new typing. This time the faulty ZIP is stored, but
    // the record is not marked as validated, which keeps it apart from one that passed.
    world.env.platform().answerModalClick("Continue Anyway");
    button(&w, "UpdateBtn")->click();
    const CompanyALEInfo stored = World::db().getCompanyALEInfo(world.employer);
    QCOMPARE(stored.getZip(), QString("123"));
    QVERIFY(!stored.getValidated());
    QVERIFY(w.isFinished());
}

void TestAleEmployerWindow::storageFailureKeepsWindowOpen()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    type(&w, "City", "Kettering");
    // Closing the database under the open window makes the save fail after the rules have passed.
    World::db().Close();
    button(&w, "UpdateBtn")->click();
    QCOMPARE(world.boxes.boxes.size(), 1);
    // value(0) gives an empty box when none was shown, so a missing message ends in a failed
    // comparison and not in an access beyond the list.
    QCOMPARE(world.boxes.boxes.value(0).caption, QString("The employer could not be saved."));
    QVERIFY(world.boxes.boxes.value(0).details.contains("is no longer open"));
    QCOMPARE(world.boxes.boxes.value(0).title, QString("1094-C Employer Details"));
    // The window and what was typed stay, with Update to try again, and
    // nothing is reported back to the main window.
    QVERIFY(!w.isFinished());
    QVERIFY(w.isModified());
    QCOMPARE(field(&w, "City")->text(), QString("Kettering"));
    QVERIFY(button(&w, "UpdateBtn")->isEnabled());
    QVERIFY(button(&w, "CancelBtn")->isEnabled());
    QVERIFY(!world.main.calls.join(' ').contains("Saved"));
}

void TestAleEmployerWindow::closePrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("city");
    // The answers are 2 for Yes, 16 for No and 8 for Cancel; the buttons on offer add up to the
    // style 26 checked below. The last column is the city in the database afterwards, so just Yes
    // changes it.
    QTest::newRow("yes saves") << 2 << false << "Kettering";
    QTest::newRow("no discards") << 16 << false << "Dayton";
    QTest::newRow("cancel stays") << 8 << true << "Dayton";
}

void TestAleEmployerWindow::closePrompt()
{
    QFETCH(int, answer);
    QFETCH(bool, stays);
    QFETCH(QString, city);
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    w.show();
    type(&w, "City", "Kettering");
    world.boxes.answers.enqueue(answer);
    w.close();
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes[0].caption, QString("Save before closing?"));
    QCOMPARE(world.boxes.boxes[0].title, QString("1094-C Employer Details")); // the window's own name
    QCOMPARE(world.boxes.boxes[0].style, 26);
    QCOMPARE(World::db().getCompanyALEInfo(world.employer).getCity(), city);
    QCOMPARE(w.isFinished(), !stays);
    // Holds for each of the three answers, so neither saving, discarding nor staying turns the
    // check on opening off.
    QVERIFY(world.main.session.checksEmployerOnOpening());
    if (stays) {
        QVERIFY(button(&w, "UpdateBtn")->isEnabled());
        // Typing had given Update the Return key. After Cancel it stays enabled but has lost that
        // key, so a stray Return does not save.
        QVERIFY(w.returnButton() != button(&w, "UpdateBtn"));
    } else {
        QVERIFY(world.main.calls.contains("FillCompanyList 1094-C"));
        QVERIFY(!w.isVisible());
    }
    // The list of employers is filled again after No as well, but a save is reported for Yes
    // alone.
    QCOMPARE(world.main.calls.contains(RecordingMainWindow::saved(fw::FormKind::Transmittal1094C, world.employer)),
             answer == 2);
}

void TestAleEmployerWindow::yesWithErrorsThenCancelKeepsWindow()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    w.show();
    type(&w, "Phone", "1");
    // Two questions follow each other: Yes to saving, then Cancel on the list of errors for the
    // phone number. The second calls off the close as well as the save, so what was typed is not
    // lost.
    world.boxes.answers.enqueue(2);
    world.env.platform().answerModalClick("Cancel");
    w.close();
    QVERIFY(!w.isFinished());
    QVERIFY(w.isVisible());
    QCOMPARE(World::db().getCompanyALEInfo(world.employer).getContactPhone(), QString("937-555-0100"));
}

void TestAleEmployerWindow::newModeTypedDataAsksBeforeClosing()
{
    World world;
    world.newMode();
    CompanyAleInfoDetails w(world.choice);
    w.show();
    w.close(); // nothing typed: no question
    QVERIFY(world.boxes.boxes.isEmpty());
    QVERIFY(w.isFinished());

    // A second window is needed because the first has finished. The same choice still means new
    // mode.
    CompanyAleInfoDetails w2(world.choice);
    w2.show();
    fillValidNew(&w2);
    world.boxes.answers.enqueue(2);
    w2.close();
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(employerCount(), 2); // Yes added the new employer
}

void TestAleEmployerWindow::sectionBoxes()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    // The designated entity: only a last name entered, the question comes.
    box(&w, "DesignCB")->click();
    // Ticking opens the section without a question; the question belongs to unticking, which would
    // clear what was entered.
    QVERIFY(field(&w, "DGEname")->isEnabled());
    type(&w, "DGELname", "Ray");
    // The click unticks the box, and No has to put the tick back and keep the text. With Yes,
    // further down, the box stays clear and the fields are emptied and closed.
    world.boxes.answers.enqueue(16);
    box(&w, "DesignCB")->click();
    QCOMPARE(world.boxes.boxes.last().details, QString("Designated Government Entity's Data will be lost!!"));
    QCOMPARE(world.boxes.boxes.last().title, QString("1095C Validation"));
    QVERIFY(box(&w, "DesignCB")->isChecked());
    QCOMPARE(field(&w, "DGELname")->text(), QString("Ray"));
    world.boxes.answers.enqueue(2);
    box(&w, "DesignCB")->click();
    QCOMPARE(field(&w, "DGELname")->text(), QString());
    QVERIFY(!field(&w, "DGELname")->isEnabled());
    // The number is kept so that the next step can prove that exactly one more question was asked.
    const int asked = world.boxes.boxes.size();

    // Line 19 with only counts entered still asks before clearing them.
    world.boxes.answers.enqueue(16);
    box(&w, "IsAuthorize")->click();
    QCOMPARE(world.boxes.boxes.size(), asked + 1);
    QCOMPARE(world.boxes.boxes.last().details, QString("ALE Member Information - Monthly Data will be lost!!"));
    QVERIFY(box(&w, "IsAuthorize")->isChecked());
    QCOMPARE(field(&w, "MarFTEmpCount")->text(), QString("10"));
    world.boxes.answers.enqueue(2);
    box(&w, "IsAuthorize")->click();
    // Yes clears more than the month that raised the question: the number of forms goes too, and
    // its field is closed.
    QCOMPARE(field(&w, "MarFTEmpCount")->text(), QString());
    QCOMPARE(field(&w, "no_of_forms")->text(), QString());
    QVERIFY(!field(&w, "no_of_forms")->isEnabled());

    // Line 21 opens Part IV; leaving it with a member entered asks.
    box(&w, "IsGroup")->click();
    QVERIFY(field(&w, "Name1")->isEnabled());
    QVERIFY(!box(&w, "JanAggGrp")->isEnabled()); // line 19 is clear
    // An EIN without a name is enough for the question, and so is a member in the middle of the
    // list.
    type(&w, "EIN7", "11-1111111");
    world.boxes.answers.enqueue(2);
    box(&w, "IsGroup")->click();
    QCOMPARE(world.boxes.boxes.last().details, QString("Aggregated ALE Group's Data will be lost!!"));
    QCOMPARE(field(&w, "EIN7")->text(), QString());
    QVERIFY(!field(&w, "Name1")->isEnabled());

    // The not-in-US box swaps the pop-up for the free text.
    box(&w, "Address_notus_alecomp_check")->click();
    QVERIFY(!find<QComboBox>(&w, "State")->isEnabled());
    // The pop-up goes back to "None", so a state chosen earlier is not left behind in the disabled
    // control.
    QCOMPARE(find<QComboBox>(&w, "State")->currentText(), QString("None"));
    QVERIFY(field(&w, "state_not_in_us_aleComp")->isEnabled());
    QVERIFY(button(&w, "UpdateBtn")->isEnabled());
}

void TestAleEmployerWindow::typingLimits()
{
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    // A 40-character street, which the file carries on two lines, is taken
    // whole; the box stops where the two lines end.
    const QString street = QStringLiteral("4400 Cedar Hollow Parkway Building B 210");
    // Guards the sample itself: a reworded street of 35 characters or fewer would no longer need
    // the second line.
    QCOMPARE(street.size(), 40);
    type(&w, "Addr", street);
    QCOMPARE(field(&w, "Addr")->text(), street);
    type(&w, "Addr", QString(71, 'a'));
    // The field already holds 71 characters, so this key must have no effect, not even on the last
    // letter.
    QTest::keyClicks(field(&w, "Addr"), "b");
    QCOMPARE(field(&w, "Addr")->text(), QString(71, 'a'));
    box(&w, "DesignCB")->click();
    type(&w, "DGEAddr", QString(72, 'c'));
    QCOMPARE(field(&w, "DGEAddr")->text(), QString(71, 'c'));
    box(&w, "IsGroup")->click();
    field(&w, "Name1")->setFocus();
    QGuiApplication::clipboard()->setText(QString(76, 'n'));
    // A pasted text that is too long is refused whole and the field stays empty. It is not cut to
    // 75, while typing simply stops at the limit.
    field(&w, "Name1")->paste();
    QCOMPARE(field(&w, "Name1")->text(), QString());
    type(&w, "JanFTEmpCount", "12345678");
    QCOMPARE(field(&w, "JanFTEmpCount")->text(), QString("123456"));
}

void TestAleEmployerWindow::closeChangedRecord_data()
{
    // The rows mix new and stored employers with the two ways of closing. Only the answer decides:
    // 8 keeps the window open, 16 closes it without saving, and 2 does both.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("new, Cancel, Don't Save") << false << "button" << 16 << true << false;
    QTest::newRow("new, Esc, Cancel") << false << "esc" << 8 << false << false;
    QTest::newRow("new, Esc, Save") << false << "esc" << 2 << true << true;
    QTest::newRow("stored, Cancel, Save") << true << "button" << 2 << true << true;
    QTest::newRow("stored, Esc, Don't Save") << true << "esc" << 16 << true << false;
    QTest::newRow("stored, Esc, Cancel") << true << "esc" << 8 << false << false;
}

void TestAleEmployerWindow::closeChangedRecord()
{
    QFETCH(bool, stored);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    World world;
    if (stored)
        world.editMode();
    else
        world.newMode();
    // The window may delete itself in this test, so it is on the heap and the pointer turns null
    // when that happens.
    QPointer<CompanyAleInfoDetails> w = new CompanyAleInfoDetails(world.choice);
    w->show();
    // A new employer has to pass all rules, or Save would bring up the list of errors, for which
    // no answer is prepared.
    if (!stored)
        fillValidNew(w);
    type(w, "City", "Kettering");
    world.boxes.answers.enqueue(answer);
    requestClose(w, how, QStringLiteral("CancelBtn"));
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes[0].caption, QString("Save before closing?"));
    QCOMPARE(world.boxes.boxes[0].title, QString("1094-C Employer Details"));
    QCOMPARE(w->isFinished(), closes);
    if (stored) {
        QCOMPARE(World::db().getCompanyALEInfo(world.employer).getCity(),
                 saved ? QString("Kettering") : QString("Dayton"));
    } else {
        // The fixture's employer has key 0, so one that is added gets key 1 and the count goes
        // from 1 to 2.
        QCOMPARE(employerCount(), saved ? 2 : 1);
        if (saved)
            QCOMPARE(World::db().getCompanyALEInfo(1).getCity(), QString("Kettering"));
    }
    runDeferredDeletes();
    // A finished window is still there until the deferred deletes have run, which is why
    // isFinished() could be read above.
    QCOMPARE(w.isNull(), closes);
    // Removes a window that stayed open, while the database is still there. For one that has gone
    // the pointer is null and this does nothing.
    delete w;
}

void TestAleEmployerWindow::namelessStoredEmployerIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Update") << "UpdateBtn";
    QTest::newRow("close box, Save") << "close";
    QTest::newRow("Esc, Save") << "esc";
}

void TestAleEmployerWindow::namelessStoredEmployerIsRefused()
{
    QFETCH(QString, path);
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    w.show();
    QVERIFY(field(&w, "Firstname")->isEnabled());
    // Three blanks are within the length limit but count as no name, because the name is judged
    // without its outer blanks.
    type(&w, "Firstname", "   ");
    // On the two closing paths this answers the prompt with Yes, so they reach the same save as
    // the button does.
    world.boxes.answers.enqueue(2);
    if (path == QLatin1String("UpdateBtn"))
        button(&w, path)->click();
    else
        requestClose(&w, path, QStringLiteral("CancelBtn"));
    // The last box is taken because the closing paths show their prompt first. The list of errors
    // must not appear at all, since its Continue Anyway would offer to store the employer without
    // a name.
    QCOMPARE(world.boxes.boxes.last().details,
             QString("You must enter an Employer's Name between 1 and 75 characters to save this employer."));
    QVERIFY(world.env.platform().modals.isEmpty());
    QCOMPARE(World::db().getCompanyALEInfo(world.employer).getName(), QString("Acme Inc"));
    QVERIFY(!w.isFinished());
    QVERIFY(w.isModified());
}

void TestAleEmployerWindow::storedTextsCutOnLeaving_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A row gives the text in the database and what the field shows once it has been left. For the
    // phone that is a new format and not a cut: "(937) 555-0100" becomes "937-555-0100".
    QTest::newRow("city of 32") << "City" << QString(32, 'c') << QString(22, 'c');
    QTest::newRow("city of 22 stays") << "City" << QString(22, 'c') << QString(22, 'c');
    QTest::newRow("phone with punctuation") << "Phone" << "(937) 555-0100" << "937-555-0100";
    QTest::newRow("street is not cut") << "Addr" << QString(40, 's') << QString(40, 's');
}

void TestAleEmployerWindow::storedTextsCutOnLeaving()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    World world;
    // The long text is put straight into the database, as typing could not get it past the field's
    // limit. The name picks the one value that is replaced, and the others are written back
    // unchanged.
    CompanyALEInfo c = World::db().getCompanyALEInfo(world.employer);
    c.setCity(name == QLatin1String("City") ? stored : c.getCity());
    c.setContactPhone(name == QLatin1String("Phone") ? stored : c.getContactPhone());
    c.setStreet(name == QLatin1String("Addr") ? stored : c.getStreet());
    QVERIFY(World::db().updateCompanyALEInfo(c));
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    w.show();
    QLineEdit* f = field(&w, name);
    // On opening the stored text is shown in full, even beyond the typing limit; the cut waits
    // until the field is left.
    QCOMPARE(f->text(), stored);
    QApplication::setActiveWindow(&w);
    // Leaving a field is noticed through the focus, and that moves properly only in an active
    // window, so the Tab key has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Tab); // leave the field
    QCOMPARE(f->text(), shown);
    if (shown.size() < 26 && name == QLatin1String("City")) {
        // The shortened text can now be edited key by key.
        f->setFocus();
        f->end(false);
        QTest::keyClick(f, Qt::Key_Backspace);
        // One key takes one character: 22 becomes 21.
        QCOMPARE(f->text(), shown.chopped(1));
    }
}

void TestAleEmployerWindow::fitsLaptopScreen()
{
    World world;
    world.newMode();
    CompanyAleInfoDetails w(world.choice);
    // Tried in new mode, with no employer loaded, so the measured size does not depend on stored
    // texts.
    checkFitsLaptopScreen(&w);
}

// An employer name and a Part IV member name of 75 characters, the most the
// filing takes, are typed, stored and printed whole.
void TestAleEmployerWindow::longNamesGoWhole()
{
    const QString name = QStringLiteral("Great Lakes Regional Manufacturing and Logistics Cooperative Association Co");
    const QString member = QStringLiteral("Dunes Precision Tooling, Machining & Fabrication Services of Northwest Ind.");
    // The samples must sit exactly on the limit of 75; a shorter one would pass even if something
    // cut the names.
    QCOMPARE(name.size(), 75);
    QCOMPARE(member.size(), 75);
    World world;
    world.editMode();
    CompanyAleInfoDetails w(world.choice);
    type(&w, "Firstname", name);
    // Part IV belongs to the authoritative transmittal of a group's member.
    if (!box(&w, "IsAuthorize")->isChecked())
        box(&w, "IsAuthorize")->click();
    box(&w, "IsGroup")->click();
    type(&w, "Name1", member);
    // A member with a name and no EIN fails its rule, and the list of errors would then hold up
    // the save.
    type(&w, "EIN1", "36-3333333");
    QCOMPARE(field(&w, "Firstname")->text(), name);
    QCOMPARE(field(&w, "Name1")->text(), member);
    button(&w, "UpdateBtn")->click();
    QVERIFY(world.boxes.boxes.isEmpty() || !world.boxes.boxes.first().details.contains(QStringLiteral("Name")));
    const CompanyALEInfo stored = World::db().getCompanyALEInfo(world.employer);
    QCOMPARE(stored.getName(), name);
    // The field called Name1 in the window is CName1 in the record.
    QCOMPARE(stored.fieldValue(QStringLiteral("CName1")).toString(), member);
    QStringList printed;
    // The pages are made from the record read back from the database, so this covers typing,
    // storing and printing in one go. Texts of all pages are gathered, so it does not matter on
    // which page the member is printed.
    for (const PageModel& page : FormPages::form1094C(stored, 1))
        for (const PlacedText& t : page.texts)
            printed << t.text;
    // The list must hold an entry equal to the full name, so a name that is cut or spread over two
    // texts fails. The message then shows everything that was printed.
    QVERIFY2(printed.contains(name), qPrintable(printed.join(QLatin1Char('|'))));
    QVERIFY2(printed.contains(member), qPrintable(printed.join(QLatin1Char('|'))));
}

FW_TEST_MAIN(TestAleEmployerWindow)
#include "tst_aleemployerwindow.moc"
