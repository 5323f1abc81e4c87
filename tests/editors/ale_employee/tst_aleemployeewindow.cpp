// The 1095-C employee window offscreen on a temporary company database:
// controls, loading, navigation, the commands, the grid and box steps,
// typing limits and the close prompt.
#include "app/AppDatabase.h"
#include "app/LengthLimit.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "editors/forms/AleEmployeeForm.h"
#include "platform/qt/FixedPitchFont.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/StateTyping.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace editortest;

namespace {

// A company database with one 1094-C employer, open in the test's own
// connection (the one a main window would hand the editor), and the editor's
// neighbours recorded.
struct World {
    // Declared first, so it is built before the other members and destroyed after them. The
    // constructor already asks it for the path of the company file.
    fw::test::TestEnv env;
    // A test queues its answer in answers before the click that asks. The boxes shown are kept in
    // boxes, so an empty list proves that nobody was asked anything.
    ScriptedBoxes boxes;
    RecordingMainWindow main;
    // Stays -1 until the constructor has stored the employer. Afterwards it is the key that the
    // openers, addEmployee and the list reads pass on.
    int employer = -1;

    // The order counts: the startup database first, then an empty company file, then opening that
    // file, then the employer row inside it. A failure ends the whole run through qFatal, so no
    // test goes on with half a fixture.
    World()
    {
        // This is process-wide state that outlives the struct, which is why the destructor calls
        // resetStartupGlobals.
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        fw::test::freshCompanyFile(env.path(QStringLiteral("Acme 2025.db")));
        if (!db().Init(env.path(QStringLiteral("Acme 2025.db")), false, false, true, QStringLiteral("Acme")))
            qFatal("fixture database");
        CompanyALEInfo c;
        c.setName(QStringLiteral("Acme Inc"));
        c.setEIN(QStringLiteral("12-3456789"));
        c.setStreet(QStringLiteral("9 Mill Rd"));
        c.setCity(QStringLiteral("Dayton"));
        c.setState(QStringLiteral("Ohio-OH"));
        c.setZip(QStringLiteral("45402"));
        c.setCountry(QStringLiteral("US"));
        c.setContactPhone(QStringLiteral("937-555-0100"));
        if (!db().insertCompanyALEInfo(c))
            qFatal("fixture employer");
        // The insert leaves the new key in c, so the key can be read only after it has succeeded.
        employer = c.getPK();
    }
    // Windows that a test holds in a unique_ptr are declared after its World and so are destroyed
    // before this runs. They still have an open database while they go down.
    ~World()
    {
        // db() is shared by the tests, so the file is closed here to let the next World open its
        // own.
        db().Close();
        resetStartupGlobals();
    }
    static CompanyDatabase& db()
    {
        // One object serves the whole process and is opened and closed again by successive Worlds.
        // Two Worlds alive at once would therefore work on the same connection.
        static CompanyDatabase file;
        return file;
    }

    // A valid stored employee.
    int addEmployee(const QString& first, const QString& last)
    {
        // Several tests compare against these values, such as Akron, 44301, start month 1 and code
        // 1E. Changing one here means changing what those tests expect.
        RecipientALEInfo r;
        r.setName(first);
        r.setLName(last);
        r.setSSN(QStringLiteral("123-45-6788"));
        r.setStreet(QStringLiteral("1 Main St"));
        r.setCity(QStringLiteral("Akron"));
        r.setState(QStringLiteral("Ohio-OH"));
        r.setZip(QStringLiteral("44301"));
        r.setCountry(QStringLiteral("US"));
        r.setStartMonth(1);
        r.setAllOffCov(QStringLiteral("1E"));
        // Amounts are stored in cents: 12345 shows in the window as "123.45". An empty amount is
        // stored as -1, which keeps it apart from zero.
        r.setAllEmpShare(12345);
        // Ties the employee to the fixture's employer. getALERecipients(employer) finds the row by
        // this key.
        r.setCompany_FK(employer);
        if (!db().insertALERecipientInfo(r))
            qFatal("fixture employee");
        return r.getPK();
    }

    // Hands back a bare pointer. A window that finishes is deleted by the next runDeferredDeletes,
    // so tests that run that while holding it use a QPointer. A unique_ptr suits a window that the
    // test destroys itself.
    RecipientAleInfoDetails* openNew()
    {
        // false asks for new mode, and -1 stands for the employee key that does not exist yet.
        return show(new RecipientAleInfoDetails(main.choice(false, employer, -1, db().opening())));
    }
    RecipientAleInfoDetails* openEdit(int key)
    {
        // The same call as in openNew with true for edit mode and the key of a stored employee.
        // The employee must be stored before the window is opened.
        return show(new RecipientAleInfoDetails(main.choice(true, employer, key, db().opening())));
    }
    static RecipientAleInfoDetails* show(RecipientAleInfoDetails* w)
    {
        w->show();
        return w;
    }
};

// These three give null when the name is missing or belongs to another kind of widget. Most
// callers use the result at once, so a misspelt name crashes the test instead of failing a check.
QLineEdit* field(QWidget* w, const QString& name) { return w->findChild<QLineEdit*>(name); }
QCheckBox* box(QWidget* w, const QString& name) { return w->findChild<QCheckBox*>(name); }
QPushButton* button(QWidget* w, const QString& name) { return w->findChild<QPushButton*>(name); }

// Replaces the whole text by key events, as a user would. setText would not do: it does not emit
// textEdited, so rules that hang on typing would not run.
void type(QWidget* w, const QString& name, const QString& text)
{
    QLineEdit* e = field(w, name);
    e->setFocus();
    e->selectAll();
    // An empty text has no keys to send. Backspace on the selected text empties the field and
    // still counts as typing.
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, text);
}

// Takes push buttons and check boxes alike, since both are QAbstractButtons.
void click(QWidget* w, const QString& name)
{
    QAbstractButton* b = w->findChild<QAbstractButton*>(name);
    // On a missing button this marks the test failed but returns only from this helper; the
    // calling test runs on.
    QVERIFY2(b, qPrintable(name));
    // Four pixels from the left edge, at half height, hits the indicator of a check box. The
    // centre of a box stretched wider than its caption can lie outside the area that takes clicks.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

// Fills a new employee that passes validation.
void fillValid(QWidget* w)
{
    // The start month is left at its new-mode "00". eighteenRowsTypedByKeyboard saves this filling
    // without a message box and finds the employee validated, so a new rule in the validation may
    // need a value here too.
    type(w, "FName", "Ann");
    type(w, "LName", "Lee");
    type(w, "SSN", "123-45-6788");
    type(w, "Addr", "1 Main St");
    type(w, "City", "Akron");
    auto* state = w->findChild<QComboBox*>("State");
    // Set by program and not by keys; stateBoxFindsByCode covers typing into this box.
    state->setCurrentText("Ohio-OH");
    type(w, "ZIP", "44301");
    type(w, "Country", "US");
    type(w, "Alll1", "1E");
    // Typed with the dollar sign on purpose: the amount field has to take it.
    type(w, "All2", "$112.50");
}

// Compares the five buttons both ways, so a button that is on by mistake fails as surely as one
// that is off. The arguments stand in the order Add, Update, Cancel, Previous, Next.
bool buttonsAre(QWidget* w, bool add, bool update, bool cancel, bool prev, bool next)
{
    return button(w, "AddBtn")->isEnabled() == add && button(w, "UpdateBtn")->isEnabled() == update
        && button(w, "Cancel")->isEnabled() == cancel && button(w, "PrevBtn")->isEnabled() == prev
        && button(w, "NextBtn")->isEnabled() == next;
}

} // namespace

// A test slot builds a World of its own, so no stored employee passes from one to the next. Qt
// Test runs a slot once for each row of the slot with the same name and _data at its end.
class TestAleEmployeeWindow : public QObject {
    Q_OBJECT
private slots:
    void eighteenRowsTypedByKeyboard();
    void stateBoxFindsByCode();
    void controlsByNameAndKind();
    void editModeShowsEmployeeAndEmployer();
    void navigationStates_data();
    void navigationStates();
    void navigationFollowsTheListAsShown();
    void newModeDefaults();
    void addStoresAndReportsBack();
    void addWithoutFirstNameStoresNothing();
    void updateWithBadZip_data();
    void updateWithBadZip();
    void failedWriteKeepsTheWindowOpen();
    void closePrompt_data();
    void closePrompt();
    void newEmployeeAsksBeforeClosing();
    void navigationAsksBeforeDroppingChanges();
    void nextAtTheEndKeepsTheEmployee();
    void namelessStoredEmployeeIsRefused_data();
    void namelessStoredEmployeeIsRefused();
    void storedStateSpellings_data();
    void storedStateSpellings();
    void fitsLaptopScreen();
    void gridSteps();
    void unchangedUpdateKeepsEveryStoredValue();
    void commitActionsMarkTheEmployeeChanged();
    void coveredBoxesAreExclusive_data();
    void coveredBoxesAreExclusive();
    void notUsSwitch();
    void typingLimits();
    void tabChain();
    void instructionsLink();
    void layoutIsTidy_data();
    void layoutIsTidy();
};

void TestAleEmployeeWindow::eighteenRowsTypedByKeyboard()
{
    // Row 1 to row 18 of Part III are filled through whatever widget has the focus, then stored
    // with Return, read back from the database and shown in a second window.
    World world;
    QPointer<RecipientAleInfoDetails> w = world.openNew();
    fillValid(w);
    // Without an active window QApplication::focusWidget() gives null, and the lambda below sends
    // its keys to that widget.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Types into the focused widget and not into a field by name. A wrong tab order therefore puts
    // text in the wrong column and is caught. Empty text just passes over a field.
    auto typeAndTab = [&](const QString& text) {
        if (!text.isEmpty())
            QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    // Each row as a clerk types it: name, Tab over the middle name, last
    // name, SSN, Tab over the birth date, and Space in the all-year box.
    field(w, "FName1")->setFocus();
    for (int row = 1; row <= 18; ++row) {
        // Checked at the start of a row: the last Tab of the row before must have landed on this
        // row's first name.
        QCOMPARE(QApplication::focusWidget(), w->control(ale::coveredText(0, row)));
        // The letter tells the rows apart: row 1 gives "KidB" and row 18 gives "KidS".
        typeAndTab(QStringLiteral("Kid") + QChar(u'A' + row));
        typeAndTab(QString());
        typeAndTab(QStringLiteral("Lee"));
        // Gives 567-12-3401 for row 1 up to 567-12-3418 for row 18, so no two rows share a number.
        typeAndTab(QStringLiteral("567-12-%1").arg(3400 + row));
        typeAndTab(QString());
        QCOMPARE(QApplication::focusWidget(), w->control(ale::coveredBox(0, row)));
        // Space ticks the all-year box, which locks the row's twelve month boxes. One Tab is then
        // enough to reach the next row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The months of a row covered all year are locked: Tab passes them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Return presses Add in new mode. City is a field of Part I, so the key is not tied to the row
    // typed last.
    QTest::keyClick(field(w, "City"), Qt::Key_Return);
    QVERIFY(world.boxes.boxes.isEmpty());
    // The fixture stores no employee of its own here, so the highest key is the one that Add has
    // just given.
    int key = -1;
    for (const RecipientALEInfo& r : world.db().getALERecipients(world.employer))
        key = std::max(key, r.getPK());
    const RecipientALEInfo stored = world.db().getALERecipientInfo(key);
    QVERIFY(stored.getValidated());
    for (int row = 1; row <= 18; ++row) {
        // In the covered rows column 0 is the first name, 1 the middle name, 2 the last name and 3
        // the SSN.
        QCOMPARE(stored.fieldValue(ale::coveredRecordText(0, row)).toString(), QStringLiteral("Kid") + QChar(u'A' + row));
        QCOMPARE(stored.fieldValue(ale::coveredRecordText(3, row)).toString(), QStringLiteral("567-12-%1").arg(3400 + row));
        QVERIFY(stored.fieldValue(ale::coveredRecordFlag(0, row)).toBool());
    }
    // Add has finished the first window, and this deletes it before the same employee is opened
    // again.
    runDeferredDeletes();
    // Opened again, rows 14 to 18 show below row 13 as typed.
    std::unique_ptr<RecipientAleInfoDetails> again(world.openEdit(key));
    for (int row = 13; row <= 18; ++row) {
        QCOMPARE(field(again.get(), ale::coveredText(0, row))->text(), QStringLiteral("Kid") + QChar(u'A' + row));
        QVERIFY(field(again.get(), ale::coveredText(0, row))->isVisible());
        QVERIFY(box(again.get(), ale::coveredBox(0, row))->isChecked());
    }
    QVERIFY(field(again.get(), "FName18")->y() > field(again.get(), "FName13")->y());
}

void TestAleEmployeeWindow::stateBoxFindsByCode()
{
    World world;
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    QComboBox* state = w->findChild<QComboBox*>("State");
    // A box shown red turns black as soon as a listed state is chosen.
    fw::EditorBase::setFailed(state, true);
    // The typing happens inside this comparison. The checks after it read the box as that typing
    // left it.
    QCOMPARE(fw::test::typedStates(state), fw::test::allTexas());
    QVERIFY(!fw::EditorBase::isShownFailed(state));
    // Chosen by typing as by a click: the window is changed.
    QVERIFY(w->isModified());
}

void TestAleEmployeeWindow::controlsByNameAndKind()
{
    // Walks the list of control names that the window itself gives out, sorts the controls by kind
    // and compares the totals. Adding or removing a control means changing the numbers below.
    World world;
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    int lines = 0, checks = 0, buttons = 0, popUps = 0, texts = 0, hidden = 0;
    for (const QString& name : w->controlNames()) {
        QWidget* c = w->control(name);
        QCOMPARE(c->objectName(), name);
        // The lookup by name and the search through the children must meet at the same widget,
        // because the other tests use both ways.
        QCOMPARE(w->findChild<QWidget*>(name), c);
        if (qobject_cast<QLineEdit*>(c)) {
            ++lines;
            hidden += c->isHidden() ? 1 : 0;
        } else if (qobject_cast<QCheckBox*>(c)) {
            ++checks;
        } else if (qobject_cast<QPushButton*>(c)) {
            ++buttons;
        } else if (qobject_cast<QComboBox*>(c)) {
            ++popUps;
        } else if (qobject_cast<QPlainTextEdit*>(c)) {
            ++texts;
        }
    }
    // 90 fields in the 18 covered rows, 52 in the grid, 26 hidden twins and 8 for the employer
    // make 176; 12 others bring it to 188.
    QCOMPARE(lines + texts, 188);
    // 18 covered rows of 13 boxes, one for the year and twelve for the months, make 234. Four
    // single boxes bring it to 238.
    QCOMPARE(checks, 238);
    QCOMPARE(buttons, 5);
    QCOMPARE(popUps, 1);
    // 188, 238, 5 and 1 add up to 432, so no control falls outside the kinds counted above.
    QCOMPARE(w->controlNames().size(), 432);
    // Only the 26 data-less grid twins are hidden; rows 14..18 are shown.
    QCOMPARE(hidden, 26);
    // The doubled letter matters: "Jann1" is the code field in use and "Jan1" its hidden twin. A
    // test that typed into "Jan1" would test nothing the user sees.
    QVERIFY(field(w.get(), "Jan1")->isHidden());
    QVERIFY(!field(w.get(), "Jann1")->isHidden());
    QVERIFY(!box(w.get(), "DecCheckBox18")->isHidden());
    QVERIFY(!field(w.get(), "FName18")->isHidden());
    QVERIFY(field(w.get(), "EmprName")->isReadOnly());

    // The limits fit the longest spelling allowed: ten for a ZIP such as 12345-6789, eleven for an
    // SSN with its two dashes.
    const QList<QPair<QString, int>> limits = {
        {"FName", 20}, {"LName", 20}, {"Addr", 71}, {"City", 22}, {"state_notus_alerec", 17}, {"Country", 15},
        {"ZIP", 10},   {"SSN", 11},   {"DOB1", 10}, {"StartMnth", 2}, {"EmpAge", 3}, {"Alll1", 2},
        {"Decc3", 2},  {"Jan2", 10},  {"Dec4", 10}, {"FName18", 20}, {"LName1", 20}, {"SSN13", 11}};
    for (const auto& [name, limit] : limits)
        QCOMPARE(fw::lengthLimitOf(field(w.get(), name)), limit);

    // The fixed-pitch font on the start month, the age and the 52 grid
    // fields, at the program's size.
    for (const char* name : {"StartMnth", "EmpAge", "Alll1", "Dec4", "Jun2"}) {
        QVERIFY2(QFontInfo(field(w.get(), name)->font()).fixedPitch(), name);
        QCOMPARE(field(w.get(), name)->font().family(), fw::fixedPitchFont().family());
        // The sizes are compared through QFontInfo because QFont::pixelSize() gives -1 for a font
        // that was set in points.
        QCOMPARE(QFontInfo(field(w.get(), name)->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
    }
    const QString instructions = w->findChild<QPlainTextEdit*>("instruc_1095c")->toPlainText();
    QVERIFY(instructions.startsWith("    1095-C\n"));
    QVERIFY(instructions.contains("less than or equal to $3500.00; enter $0.00 when the employee is not required"));
    // Guards against the amount losing its cents and running into the next one.
    QVERIFY(!instructions.contains("$3500.$"));
    QCOMPARE(w->findChild<QComboBox*>("State")->count(), 63);
}

void TestAleEmployeeWindow::editModeShowsEmployeeAndEmployer()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    // A stored employee with an error opens already coloured.
    RecipientALEInfo r = world.db().getALERecipientInfo(key);
    // Two errors are stored on purpose: a ZIP of one digit, and a covered person in row 1 with a
    // name but no SSN. They are the two fields expected in red further down.
    r.setZip("1");
    r.setCName1("Kid");
    r.setAll1(true);
    QVERIFY(world.db().updateALERecipientInfo(r));
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    QVERIFY(w->isEditMode());
    QCOMPARE(field(w.get(), "FName")->text(), QString("Ann"));
    // The stored 12345 cents, written with two decimals and without a dollar sign.
    QCOMPARE(field(w.get(), "All2")->text(), QString("123.45"));
    // The stored month 1 is shown with two digits.
    QCOMPARE(field(w.get(), "StartMnth")->text(), QString("01"));
    QCOMPARE(w->findChild<QComboBox*>("State")->currentText(), QString("Ohio-OH"));
    // The employee has the code 1E for all twelve months, and that locks the month fields of the
    // grid.
    QVERIFY(!field(w.get(), "Jan2")->isEnabled());
    QVERIFY(box(w.get(), "AllCheckBox1")->isChecked());
    // The same rule in the covered rows: the all-year box stored for row 1 locks its January box.
    QVERIFY(!box(w.get(), "JanCheckBox1")->isEnabled());
    const QList<QPair<QString, QString>> employer = {
        {"EmprName", "Acme Inc"}, {"EmprEIN", "12-3456789"}, {"EmprAddr", "9 Mill Rd"}, {"EmprCity", "Dayton"},
        {"EmprState", "Ohio-OH"}, {"EmprZIP", "45402"},      {"EmprCnty", "US"},        {"EmprTel", "937-555-0100"}};
    for (const auto& [name, text] : employer) {
        QCOMPARE(field(w.get(), name)->text(), text);
        // The employer's data is shown here but not entered, so its fields must not carry the
        // background of fields in use.
        QVERIFY(!fw::EditorBase::hasInUseBackground(field(w.get(), name)));
    }
    QVERIFY(fw::EditorBase::isShownFailed(field(w.get(), "ZIP")));
    QVERIFY(fw::EditorBase::isShownFailed(field(w.get(), "SSN1")));
    QVERIFY(!fw::EditorBase::isShownFailed(field(w.get(), "FName")));
    QVERIFY(!w->recipient().getValidated());
    QVERIFY(!w->isModified());
    // Unchanged, Update is there to check the employee again.
    QVERIFY(buttonsAre(w.get(), false, true, true, false, false));
    // Return answers nothing while a stored employee is unchanged. The first change makes Update
    // the return button.
    QCOMPARE(w->returnButton(), nullptr);
}

void TestAleEmployeeWindow::navigationStates_data()
{
    // count is the number of employees stored and open the position to start from, counted from 0
    // in the order shown and not in the order stored.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("open");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::newRow("only one") << 1 << 0 << false << false;
    QTest::newRow("first") << 3 << 0 << false << true;
    QTest::newRow("middle") << 3 << 1 << true << true;
    QTest::newRow("last") << 3 << 2 << true << false;
}

void TestAleEmployeeWindow::navigationStates()
{
    QFETCH(int, count);
    QFETCH(int, open);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    World world;
    // Stored out of order: the list is by last name, then first name.
    const QStringList lasts = {"Cole", "adams", "Baker"};
    QList<int> keys;
    for (int i = 0; i < count; ++i)
        keys << world.addEmployee("E" + QString::number(i), lasts.at(i));
    QList<int> ordered = keys;
    // By last name the list runs adams, Baker, Cole, which were stored as numbers 1, 2 and 0. The
    // small letter in "adams" shows that case is ignored: by character code it would come last.
    if (count == 3)
        ordered = {keys.at(1), keys.at(2), keys.at(0)};
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(ordered.at(open)));
    QCOMPARE(w->navigationKeys(), ordered);
    QCOMPARE(w->currentIndex(), open);
    QVERIFY(buttonsAre(w.get(), false, true, true, prev, next));
    // A single step forward from the opened position. From position 0 of three it lands on 1,
    // where Next stays on; from 1 it lands on 2, where Next must go off.
    if (next) {
        click(w.get(), "NextBtn");
        QCOMPARE(w->currentIndex(), open + 1);
        QCOMPARE(w->recipient().getPK(), ordered.at(open + 1));
        // Leads back from the shown order to the stored one. From position 0 the next key is
        // ordered.at(1), which was stored as number 2 and so must show "Baker".
        QCOMPARE(field(w.get(), "LName")->text(), lasts.at(keys.indexOf(ordered.at(open + 1))));
        QVERIFY(button(w.get(), "PrevBtn")->isEnabled());
        QCOMPARE(button(w.get(), "NextBtn")->isEnabled(), open + 1 < count - 1);
    }
    if (prev) {
        // A second window starts at the same position again, since the first may have moved on in
        // the block above.
        std::unique_ptr<RecipientAleInfoDetails> v(world.openEdit(ordered.at(open)));
        click(v.get(), "PrevBtn");
        QCOMPARE(v->currentIndex(), open - 1);
        QCOMPARE(v->recipient().getPK(), ordered.at(open - 1));
        // Previous goes off at position 0: from 1 the step lands there, from 2 it lands on 1 and
        // the button stays on.
        QCOMPARE(button(v.get(), "PrevBtn")->isEnabled(), open - 1 > 0);
        QVERIFY(button(v.get(), "NextBtn")->isEnabled());
        // Loading another employee fills the same fields, and that must not count as a change by
        // the user.
        QVERIFY(!v->isModified());
    }
}

// With the main window's list searched, filtered or sorted, Next and
// Previous walk its rows in its order and skip the employees it hides.
void TestAleEmployeeWindow::navigationFollowsTheListAsShown()
{
    World world;
    QList<int> keys;
    for (const char* last : {"Adams", "Baker", "Cole", "Dunn"})
        keys << world.addEmployee(QStringLiteral("E"), QString::fromLatin1(last));
    // Dunn, Baker and Adams, in neither stored nor alphabetical order and with Cole left out. It
    // is set before the window opens, because the window's keys are compared right after.
    // navigationStates leaves it unset and gets the order by name.
    world.main.listed = {keys.at(3), keys.at(1), keys.at(0)};
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(keys.at(3)));
    QCOMPARE(w->navigationKeys(), world.main.listed);
    QVERIFY(!button(w.get(), "PrevBtn")->isEnabled());
    click(w.get(), "NextBtn");
    QCOMPARE(w->recipient().getPK(), keys.at(1));
    click(w.get(), "NextBtn");
    QCOMPARE(w->recipient().getPK(), keys.at(0));
    QVERIFY(!button(w.get(), "NextBtn")->isEnabled());
    click(w.get(), "PrevBtn");
    QCOMPARE(w->recipient().getPK(), keys.at(1));
}

void TestAleEmployeeWindow::newModeDefaults()
{
    World world;
    world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    QVERIFY(!w->isEditMode());
    QCOMPARE(field(w.get(), "StartMnth")->text(), QString("00"));
    // The country starts as the employer's window starts it.
    QCOMPARE(field(w.get(), "Country")->text(), QString("US"));
    QCOMPARE(w->returnButton(), button(w.get(), "AddBtn"));
    QVERIFY(button(w.get(), "AddBtn")->isDefault());
    QVERIFY(buttonsAre(w.get(), true, false, true, false, false));
    // The stored employee is known to the window even in new mode, yet Previous and Next stay off.
    QCOMPARE(w->navigationKeys().size(), 1);
    // An untouched form must not open with its required fields already marked as failed.
    QVERIFY(!w->flags().contains(false));
    QCOMPARE(w->findChild<QComboBox*>("State")->currentText(), QString("None"));
    // Neither the all-year column nor the months hold a code yet, so neither locks the other.
    for (int m = 0; m < ale::kColumns; ++m)
        QVERIFY(field(w.get(), ale::gridField(2, m))->isEnabled());
    // Typing changes nothing of the buttons in new mode.
    type(w.get(), "FName", "A");
    QVERIFY(buttonsAre(w.get(), true, false, true, false, false));
}

void TestAleEmployeeWindow::addStoresAndReportsBack()
{
    World world;
    // Stored beforehand, so that the test must tell the added employee from one that was there
    // already.
    const int existing = world.addEmployee("Zed", "Young");
    QPointer<RecipientAleInfoDetails> w = world.openNew();
    fillValid(w);
    type(w, "Jann1", "");
    type(w, "All2", "12.5");
    type(w, "FName1", "Kid");
    type(w, "LName1", "Lee");
    type(w, "DOB1", "2010-05-06");
    click(w, "MarCheckBox1");
    // Return answers Add.
    QTest::keyClick(field(w, "City"), Qt::Key_Return);
    // The employee is valid, so there is nothing to ask or to report.
    QVERIFY(world.boxes.boxes.isEmpty());
    QVERIFY(w->isFinished());
    const QList<RecipientALEInfo> stored = world.db().getALERecipients(world.employer);
    QCOMPARE(stored.size(), 2);
    // Picks the row by its key and not by its place, so the test does not hang on the order of the
    // list.
    const RecipientALEInfo added = stored.at(0).getPK() == existing ? stored.at(1) : stored.at(0);
    const RecipientALEInfo full = world.db().getALERecipientInfo(added.getPK());
    QCOMPARE(full.getName(), QString("Ann"));
    QCOMPARE(full.getAllOffCov(), QString("1E"));
    // The "12.5" typed above is 12.50 dollars, thus 1250 cents.
    QCOMPARE(full.getAllEmpShare(), 1250);
    QCOMPARE(full.getCName1(), QString("Kid"));
    QVERIFY(full.getMar1());
    QVERIFY(full.getValidated());
    QCOMPARE(full.getCompany_FK(), world.employer);
    // The main window is handed the key the insert gave, to list and choose
    // it, and the window's commands follow its end.
    QCOMPARE(world.main.calls, (QStringList{RecordingMainWindow::saved(fw::FormKind::Statement1095C, added.getPK()),
                                            "Refresh"}));
    // The window is hidden at once but deleted later, by a deferred delete. That is why w can
    // still be asked here and is null only after runDeferredDeletes.
    QVERIFY(!w->isVisible());
    runDeferredDeletes();
    QVERIFY(w.isNull());

    // Opened again, the window shows what was typed.
    std::unique_ptr<RecipientAleInfoDetails> again(world.openEdit(added.getPK()));
    QCOMPARE(field(again.get(), "FName")->text(), QString("Ann"));
    QCOMPARE(field(again.get(), "Alll1")->text(), QString("1E"));
    QCOMPARE(field(again.get(), "All2")->text(), QString("12.50"));
    QCOMPARE(field(again.get(), "FName1")->text(), QString("Kid"));
    QCOMPARE(field(again.get(), "DOB1")->text(), QString("2010-05-06"));
    QVERIFY(box(again.get(), "MarCheckBox1")->isChecked());
    // March is ticked in row 1, so the all-year box of that row stays locked after loading too.
    QVERIFY(!box(again.get(), "AllCheckBox1")->isEnabled());
    QCOMPARE(again->findChild<QComboBox*>("State")->currentText(), QString("Ohio-OH"));
    QVERIFY(!again->flags().contains(false));
}

void TestAleEmployeeWindow::addWithoutFirstNameStoresNothing()
{
    // A missing first name stops the save outright with one message box. It differs from other
    // errors, which come in a list and can be saved anyway.
    World world;
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    type(w.get(), "LName", "Lee");
    click(w.get(), "AddBtn");
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().title, QString("Error"));
    QCOMPARE(world.boxes.boxes.first().details,
             QString("You must enter an Employee's Name between 1 and 20 characters to save this employee."));
    QVERIFY(world.env.platform().modals.isEmpty()); // no error list
    QVERIFY(world.db().getALERecipients(world.employer).isEmpty());
    QVERIFY(!w->isFinished());
    // After the refusal the buttons stand as before, so the user can fill in the name and press
    // Add again.
    QVERIFY(buttonsAre(w.get(), true, false, true, false, false));
    QVERIFY(fw::EditorBase::isShownFailed(field(w.get(), "FName")));
}

void TestAleEmployeeWindow::updateWithBadZip_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("save anyway") << true << false;
    QTest::newRow("cancel") << false << false;
    QTest::newRow("close box acts as cancel") << false << true;
}

void TestAleEmployeeWindow::updateWithBadZip()
{
    QFETCH(bool, goOn);
    QFETCH(bool, closeBox);
    // Bob Brown is stored between two others, so that Previous and Next are both on before the
    // save and must both come back after a cancel.
    World world;
    world.addEmployee("Ann", "Adams");
    const int key = world.addEmployee("Bob", "Brown");
    world.addEmployee("Cy", "Cole");
    QPointer<RecipientAleInfoDetails> w = world.openEdit(key);
    type(w, "ZIP", "123");
    QVERIFY(w->isModified());
    QCOMPARE(w->returnButton(), button(w, "UpdateBtn"));
    bool busyDuringList = false;
    auto& platform = world.env.platform();
    // The answer has to be queued before the click below: the click does not return until the
    // dialog has been closed.
    platform.answerModal([&](QWidget* dialog) {
        // While the error list is open the five buttons of the window must be off, or a second
        // command could start in the middle of the save. The result is kept in a variable and
        // checked after the dialog has gone.
        busyDuringList = buttonsAre(w, false, false, false, false, false);
        if (closeBox) {
            dialog->close();
            return 0;
        }
        click(dialog, goOn ? "ContinueAnyway" : "Cancel");
        return 0;
    });
    click(w, "UpdateBtn");
    // Proves that the list did appear. If it had not, the lambda would not have run and its checks
    // would be missing.
    QVERIFY(platform.allAnswersUsed());
    QVERIFY(busyDuringList);
    QCOMPARE(platform.modals.size(), 1);
    QVERIFY(platform.modals.first().texts.join('\n').contains("Employee's ZIP: \"123\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX)."));
    const RecipientALEInfo stored = world.db().getALERecipientInfo(key);
    if (goOn) {
        QVERIFY(w->isFinished());
        QCOMPARE(stored.getZip(), QString("123"));
        // Saving anyway stores the bad ZIP as typed and marks the employee as not validated.
        QVERIFY(!stored.getValidated());
        QVERIFY(world.main.calls.contains(RecordingMainWindow::saved(fw::FormKind::Statement1095C, key)));
    } else {
        QVERIFY(!w->isFinished());
        QCOMPARE(stored.getZip(), QString("44301"));
        // Previous and Next come back; the changes stay marked.
        QVERIFY(buttonsAre(w, false, true, true, true, true));
        QVERIFY(w->isModified());
        // The window is still open and a QPointer owns nothing, so the test deletes it before
        // World closes the database.
        delete w;
    }
}

void TestAleEmployeeWindow::failedWriteKeepsTheWindowOpen()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    type(w.get(), "City", "Kent");
    // Closing the database under the open window is what makes the coming write fail.
    world.db().Close();
    click(w.get(), "UpdateBtn");
    QVERIFY(!w->isFinished());
    QVERIFY(w->isVisible());
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().caption, QString("The employee could not be saved."));
    QVERIFY(world.boxes.boxes.first().details.contains("is no longer open"));
    // The main window must not be told of a save that did not happen.
    QVERIFY(!world.main.calls.contains(RecordingMainWindow::saved(fw::FormKind::Statement1095C, key)));
    // What was typed is still marked as changed, so the user can try again or will be asked on
    // closing.
    QVERIFY(w->isModified());
}

void TestAleEmployeeWindow::closePrompt_data()
{
    // The answers are the numbers the message box gives back: 2 for Yes, 16 for No and 8 for
    // Cancel. Three ways to close times three answers make the nine rows.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("storedCity");
    QTest::newRow("Yes saves") << "button" << 2 << true << "Kent";
    QTest::newRow("No drops") << "button" << 16 << true << "Akron";
    QTest::newRow("Cancel stays") << "button" << 8 << false << "Akron";
    QTest::newRow("close box, Yes") << "close" << 2 << true << "Kent";
    QTest::newRow("close box, No") << "close" << 16 << true << "Akron";
    QTest::newRow("close box, Cancel") << "close" << 8 << false << "Akron";
    QTest::newRow("Esc, Yes") << "esc" << 2 << true << "Kent";
    QTest::newRow("Esc, No") << "esc" << 16 << true << "Akron";
    QTest::newRow("Esc, Cancel") << "esc" << 8 << false << "Akron";
}

void TestAleEmployeeWindow::closePrompt()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QString, storedCity);
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    QPointer<RecipientAleInfoDetails> w = world.openEdit(key);
    type(w, "City", "Kent");
    type(w, "All2", ""); // an emptied amount is stored empty
    type(w, "ZIP", "1"); // invalid: the save without the list marks it so
    // Queued first, because the question is asked inside requestClose.
    world.boxes.answers.enqueue(answer);
    requestClose(w, how, QStringLiteral("Cancel"));
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().caption, QString("Save before closing?"));
    QCOMPARE(world.boxes.boxes.first().title, QString("1095-C Employee Details"));
    const RecipientALEInfo stored = world.db().getALERecipientInfo(key);
    QCOMPARE(stored.getCity(), storedCity);
    if (answer == 2) {
        // -1 is the stored form of an empty amount. A zero here would turn a field left blank into
        // an amount of 0.00.
        QCOMPARE(stored.getAllEmpShare(), -1);
        // On this way out no error list is shown; the bad ZIP is stored and the employee loses the
        // validated mark.
        QVERIFY(!stored.getValidated());
    } else {
        QCOMPARE(stored.getAllEmpShare(), 12345);
    }
    QCOMPARE(w->isFinished(), closes);
    QCOMPARE(w->isVisible(), !closes);
    if (closes) {
        // A window that closes ends with a refresh of the main window, whether the changes were
        // saved or dropped.
        QCOMPARE(world.main.calls.last(), QString("Refresh"));
        runDeferredDeletes();
        QVERIFY(w.isNull());
    } else {
        QVERIFY(w->isVisible());
        QVERIFY(w->isModified());
        delete w;
    }
}

void TestAleEmployeeWindow::newEmployeeAsksBeforeClosing()
{
    World world;
    QPointer<RecipientAleInfoDetails> w = world.openNew();
    fillValid(w);
    // Yes on a new employee has to insert a row, where in edit mode it updates one.
    world.boxes.answers.enqueue(2);
    click(w, "Cancel");
    QCOMPARE(world.boxes.boxes.size(), 1);
    const QList<RecipientALEInfo> stored = world.db().getALERecipients(world.employer);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().getName(), QString("Ann"));
    QVERIFY(w->isFinished());

    // Typed, then Esc and Don't Save: nothing more is stored.
    QPointer<RecipientAleInfoDetails> t = world.openNew();
    type(t, "FName", "Eve");
    world.boxes.answers.enqueue(16);
    QTest::keyClick(field(t, "FName"), Qt::Key_Escape);
    QCOMPARE(world.boxes.boxes.size(), 2);
    QVERIFY(t->isFinished());
    QCOMPARE(world.db().getALERecipients(world.employer).size(), 1);
    // Forgets the second question, so the count is back at 1 and the next part can check that it
    // does not grow.
    world.boxes.boxes.removeLast();

    // Untouched, it closes without asking.
    std::unique_ptr<RecipientAleInfoDetails> v(world.openNew());
    click(v.get(), "Cancel");
    QCOMPARE(world.boxes.boxes.size(), 1);
    QVERIFY(v->isFinished());

    // Without a first name the save is refused and the window stays.
    std::unique_ptr<RecipientAleInfoDetails> u(world.openNew());
    type(u.get(), "LName", "Lee");
    world.boxes.answers.enqueue(2);
    click(u.get(), "Cancel");
    // One box kept from the start, then the question answered with Yes, then the refusal make
    // three.
    QCOMPARE(world.boxes.boxes.size(), 3);
    QCOMPARE(world.boxes.boxes.last().title, QString("Error"));
    QVERIFY(!u->isFinished());
    QCOMPARE(world.db().getALERecipients(world.employer).size(), 1);
}

void TestAleEmployeeWindow::navigationAsksBeforeDroppingChanges()
{
    // One window goes through the three answers in turn: Cancel stays and keeps the typed text,
    // Yes stores it and moves on, No moves on without storing.
    World world;
    const int first = world.addEmployee("Ann", "Adams");
    const int second = world.addEmployee("Bob", "Brown");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(first));
    type(w.get(), "City", "Kent");
    world.boxes.answers.enqueue(8);
    click(w.get(), "NextBtn");
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().caption, QString("Save changes?"));
    QCOMPARE(world.boxes.boxes.first().title, QString("1095-C Employee Details"));
    QCOMPARE(w->recipient().getPK(), first);
    QCOMPARE(field(w.get(), "City")->text(), QString("Kent"));

    world.boxes.answers.enqueue(2);
    click(w.get(), "NextBtn");
    QCOMPARE(w->recipient().getPK(), second);
    QCOMPARE(world.db().getALERecipientInfo(first).getCity(), QString("Kent"));
    QVERIFY(!w->isModified());
    // Update is on although nothing has changed yet, as after opening a stored employee, so that
    // it can be checked again.
    QVERIFY(button(w.get(), "UpdateBtn")->isEnabled());

    type(w.get(), "City", "Lima");
    world.boxes.answers.enqueue(16);
    click(w.get(), "PrevBtn");
    QCOMPARE(w->recipient().getPK(), first);
    // "Lima" was dropped by the answer No, so Bob still has the fixture's city.
    QCOMPARE(world.db().getALERecipientInfo(second).getCity(), QString("Akron"));
}

void TestAleEmployeeWindow::namelessStoredEmployeeIsRefused_data()
{
    // A path that ends in "Btn" is the name of a button to click. The other two are ways to close
    // the window and go to requestClose.
    QTest::addColumn<QString>("path");
    QTest::newRow("Update") << "UpdateBtn";
    QTest::newRow("close box, Yes") << "close";
    QTest::newRow("Cancel, Yes") << "button";
    QTest::newRow("Next, Yes") << "NextBtn";
}

void TestAleEmployeeWindow::namelessStoredEmployeeIsRefused()
{
    QFETCH(QString, path);
    World world;
    const int first = world.addEmployee("Ann", "Adams");
    world.addEmployee("Bob", "Brown");
    QPointer<RecipientAleInfoDetails> w = world.openEdit(first);
    type(w, "FName", "");
    if (path.endsWith(QLatin1String("Btn"))) {
        world.boxes.answers.enqueue(2); // Yes, where the window asks
        click(w, path);
    } else {
        world.boxes.answers.enqueue(2);
        requestClose(w, path, QStringLiteral("Cancel"));
    }
    // The last box and not the first: where the window asks whether to save, that question comes
    // before the refusal.
    QCOMPARE(world.boxes.boxes.last().details,
             QString("You must enter an Employee's Name between 1 and 20 characters to save this employee."));
    QVERIFY(world.env.platform().modals.isEmpty());
    // The emptied name has not reached the database by any of the four ways.
    QCOMPARE(world.db().getALERecipientInfo(first).getName(), QString("Ann"));
    QVERIFY(!w->isFinished());
    QCOMPARE(w->recipient().getPK(), first); // Next did not move on
    QVERIFY(w->isModified());
    delete w;
}

void TestAleEmployeeWindow::storedStateSpellings_data()
{
    // stored is what the database holds and shown is what the state box makes of it. The save
    // later in the test must write back the first and not the second.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("code") << "TX" << "Texas-TX";
    QTest::newRow("name in small letters") << "texas" << "Texas-TX";
    QTest::newRow("code after a blank") << " TX" << "Texas-TX";
    QTest::newRow("not a state of the list") << "Atlantis" << "Atlantis";
}

void TestAleEmployeeWindow::storedStateSpellings()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    RecipientALEInfo r = world.db().getALERecipientInfo(key);
    r.setState(stored);
    QVERIFY(world.db().updateALERecipientInfo(r));
    QPointer<RecipientAleInfoDetails> w = world.openEdit(key);
    QCOMPARE(w->findChild<QComboBox*>("State")->currentText(), shown);
    // A save of another change keeps the state as it was stored: never
    // "None", nor rewritten as the list's entry.
    type(w, "City", "Kent");
    // Nothing checks that this answer was used, because a state that passes the check brings up no
    // list.
    world.env.platform().answerModalClick(QStringLiteral("Continue Anyway")); // the list lacks Atlantis
    click(w, "UpdateBtn");
    QVERIFY(w->isFinished());
    const RecipientALEInfo saved = world.db().getALERecipientInfo(key);
    QCOMPARE(saved.getCity(), QString("Kent"));
    // For " TX" the leading blank must survive as well, although the window showed "Texas-TX".
    QCOMPARE(saved.getState(), stored);
    runDeferredDeletes();
}

void TestAleEmployeeWindow::fitsLaptopScreen()
{
    World world;
    world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    checkFitsLaptopScreen(w.get());
}

void TestAleEmployeeWindow::nextAtTheEndKeepsTheEmployee()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    // An unsaved change that would be lost if the command reloaded or cleared the form.
    box(w.get(), "JanCheckBox2")->setChecked(true);
    // Called directly because a click on a disabled button does nothing. With a single employee
    // there is no next one to go to.
    w->NextBtn(); // the button is off; the command still must not clear anything
    QCOMPARE(field(w.get(), "FName")->text(), QString("Ann"));
    QVERIFY(box(w.get(), "JanCheckBox2")->isChecked());
    QCOMPARE(field(w.get(), "StartMnth")->text(), QString("01"));
}

void TestAleEmployeeWindow::gridSteps()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    RecipientALEInfo r = world.db().getALERecipientInfo(key);
    // The starting state has the all-year column empty and a code, an amount and a ZIP in March.
    // The March code is what keeps the all-year column locked.
    r.setAllOffCov(QString());
    r.setAllEmpShare(-1);
    r.setAllSection(QString());
    r.setAllZip(QString());
    r.setMarOffCov("1E");
    r.setMarEmpShare(500);
    r.setMarZip("44301");
    QVERIFY(world.db().updateALERecipientInfo(r));
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    for (int line = 1; line <= 4; ++line)
        QVERIFY(!field(w.get(), ale::gridField(line, 0))->isEnabled());
    // 500 cents, shown as dollars.
    QCOMPARE(field(w.get(), "Mar2")->text(), QString("5.00"));

    // The last month code emptied: the All column opens, still empty.
    type(w.get(), "Marr1", "");
    for (int line = 1; line <= 4; ++line) {
        QVERIFY(field(w.get(), ale::gridField(line, 0))->isEnabled());
        QVERIFY(fw::EditorBase::hasInUseBackground(field(w.get(), ale::gridField(line, 0))));
    }
    QCOMPARE(field(w.get(), "Mar2")->text(), QString("5.00"));

    // One character in Alll1 empties and locks the 48 month fields.
    type(w.get(), "Alll1", "1");
    QVERIFY(w->isModified());
    // Four lines by twelve months make the 48 fields. Column 0 is the all-year column and is left
    // out.
    for (int line = 1; line <= 4; ++line) {
        for (int m = 1; m < ale::kColumns; ++m) {
            QLineEdit* e = field(w.get(), ale::gridField(line, m));
            QVERIFY(!e->isEnabled());
            QVERIFY(e->text().isEmpty());
            // A locked field loses the background of a field in use, so the colour tells the user
            // where typing is possible.
            QVERIFY(!fw::EditorBase::hasInUseBackground(e));
        }
    }
    QCOMPARE(field(w.get(), "Alll1")->text(), QString("1"));
    // Deleting it reopens them, empty.
    QTest::keyClick(field(w.get(), "Alll1"), Qt::Key_Backspace);
    for (int line = 1; line <= 4; ++line)
        for (int m = 1; m < ale::kColumns; ++m)
            QVERIFY(field(w.get(), ale::gridField(line, m))->isEnabled());

    // A month code locks and empties the All column; amounts alone do not.
    type(w.get(), "All2", "7");
    type(w.get(), "Jun2", "8");
    QVERIFY(field(w.get(), "All2")->isEnabled());
    type(w.get(), "Junn1", "1A");
    QVERIFY(!field(w.get(), "All2")->isEnabled());
    // The code typed in June has emptied the 7, while June's own amount stays.
    QVERIFY(field(w.get(), "All2")->text().isEmpty());
    QCOMPARE(field(w.get(), "Jun2")->text(), QString("8"));
}

// A stored employee with values in both column sets of lines 14 to 17, and
// an age that was no number: the window shows them, the check names them,
// and an unchanged Update stores every value as it was.
void TestAleEmployeeWindow::unchangedUpdateKeepsEveryStoredValue()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    RecipientALEInfo r = world.db().getALERecipientInfo(key);
    // The record mixes what the window does not let a user mix by typing: a code for the whole
    // year next to a January amount and a February code. The age of -2 lies outside the range of 1
    // to 120.
    r.setAllOffCov("1A");
    r.setJanEmpShare(500000);
    r.setFebOffCov("1B");
    r.setEmployeeAge_n(-2);
    QVERIFY(world.db().updateALERecipientInfo(r));
    // Read back after the update, so that two stored records are compared and not a stored one
    // with the one built here.
    const RecipientALEInfo before = world.db().getALERecipientInfo(key);
    QPointer<RecipientAleInfoDetails> w = world.openEdit(key);
    QCOMPARE(field(w, "Jan2")->text(), QString("5000.00"));
    QVERIFY(field(w, "Febb1")->isEnabled()); // a value of the other set can be emptied
    auto& platform = world.env.platform();
    platform.answerModal([&](QWidget* dialog) {
        click(dialog, "ContinueAnyway");
        return 0;
    });
    click(w, "UpdateBtn");
    QVERIFY(platform.allAnswersUsed());
    const QString listed = platform.modals.first().texts.join('\n');
    QVERIFY2(listed.contains("Lines 14 to 17 hold values for Jan, Feb besides the All 12 Months offer code"),
             qPrintable(listed));
    QVERIFY2(listed.contains("Employee's Age : Must be between from 1 to 120"), qPrintable(listed));
    const RecipientALEInfo after = world.db().getALERecipientInfo(key);
    // Runs through the record's own list of fields, so a field added later is covered without a
    // change here. The validated mark is left out, since the save sets it from the check, and it
    // is tested on its own below.
    for (const auto& f : RecipientALEInfo::fields())
        if (QLatin1String(f.name) != QLatin1String("validated"))
            QVERIFY2(f.get(after) == f.get(before), f.name);
    QVERIFY(!after.getValidated());
}

void TestAleEmployeeWindow::commitActionsMarkTheEmployeeChanged()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    // Return on a line 16 code commits it: Update comes on and takes Return,
    // but the same keystroke saves nothing.
    field(w.get(), "Alll3")->setFocus();
    // At this moment the window is unchanged and has no return button. The key only commits the
    // code; Update takes Return from the next press on.
    QTest::keyClick(field(w.get(), "Alll3"), Qt::Key_Return);
    QVERIFY(w->isModified());
    QVERIFY(!w->isFinished());
    QCOMPARE(w->returnButton(), button(w.get(), "UpdateBtn"));
    QVERIFY(!button(w.get(), "AddBtn")->isEnabled());
    // Picking a state marks the employee changed too.
    std::unique_ptr<RecipientAleInfoDetails> v(world.openEdit(key));
    // Emitted by hand because QComboBox sends activated for a choice by the user but not for a
    // change of index by program.
    emit v->findChild<QComboBox*>("State")->activated(3);
    QVERIFY(button(v.get(), "UpdateBtn")->isEnabled());
    // The next Return saves.
    QTest::keyClick(field(w.get(), "Alll3"), Qt::Key_Return);
    // Same field, same key as before, but Update is now the return button and the window saves and
    // closes.
    QVERIFY(w->isFinished());
}

void TestAleEmployeeWindow::coveredBoxesAreExclusive_data()
{
    // The rows are the first, the last above the added rows 14 to 18, and the last of those.
    QTest::addColumn<int>("row");
    QTest::newRow("row 1") << 1;
    QTest::newRow("row 13") << 13;
    QTest::newRow("row 18") << 18;
}

void TestAleEmployeeWindow::coveredBoxesAreExclusive()
{
    QFETCH(int, row);
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    w->show();
    // Column 0 is the all-year box, and columns 1 to 12 are the months, so 4 is April and 6 is
    // June.
    QCheckBox* all = box(w.get(), ale::coveredBox(0, row));
    QCheckBox* april = box(w.get(), ale::coveredBox(4, row));
    QCheckBox* june = box(w.get(), ale::coveredBox(6, row));
    april->setVisible(true); // rows 14..18 are hidden but keep their rules
    june->setVisible(true);
    all->setVisible(true);
    // Ticked by program, the year box leaves April open, and the click on it can still get
    // through; click() does nothing on a disabled box. April must then untick the year.
    all->setChecked(true);
    april->click();
    QVERIFY(april->isChecked());
    QVERIFY(!all->isChecked());
    QVERIFY(!all->isEnabled());
    QVERIFY(w->isModified());
    QVERIFY(button(w.get(), "UpdateBtn")->isEnabled());
    june->click();
    april->click(); // June still ticked
    QVERIFY(!all->isEnabled());
    // June was the last month still ticked, so the all-year box opens again. It comes back empty:
    // the tick it lost to April is not restored.
    june->click();
    QVERIFY(all->isEnabled());
    QVERIFY(!all->isChecked());

    // The other direction: with the year ticked the twelve months are locked and empty, and
    // unticking it opens them again.
    all->click();
    for (int m = 1; m < ale::kColumns; ++m) {
        QVERIFY(!box(w.get(), ale::coveredBox(m, row))->isEnabled());
        QVERIFY(!box(w.get(), ale::coveredBox(m, row))->isChecked());
    }
    all->click();
    for (int m = 1; m < ale::kColumns; ++m)
        QVERIFY(box(w.get(), ale::coveredBox(m, row))->isEnabled());
    // Other rows are untouched.
    QVERIFY(box(w.get(), ale::coveredBox(0, row == 1 ? 2 : 1))->isEnabled());
}

void TestAleEmployeeWindow::notUsSwitch()
{
    World world;
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    auto* state = w->findChild<QComboBox*>("State");
    // A real state is chosen first, so that the reset to "None" below can be seen.
    state->setCurrentText("Ohio-OH");
    QVERIFY(!field(w.get(), "state_notus_alerec")->isEnabled());
    click(w.get(), "checkbox_alerec_notus");
    QCOMPARE(state->currentText(), QString("None"));
    QVERIFY(!state->isEnabled());
    QVERIFY(field(w.get(), "state_notus_alerec")->isEnabled());
    type(w.get(), "state_notus_alerec", "Ontario");
    // The second click takes the box off again. The province is emptied with it, so no foreign
    // province stays behind in a locked field.
    click(w.get(), "checkbox_alerec_notus");
    QVERIFY(field(w.get(), "state_notus_alerec")->text().isEmpty());
    QVERIFY(!field(w.get(), "state_notus_alerec")->isEnabled());
    QVERIFY(state->isEnabled());
    // The state box is open again, but Ohio is not brought back; the user has to choose anew.
    QCOMPARE(state->currentText(), QString("None"));
}

void TestAleEmployeeWindow::typingLimits()
{
    World world;
    const int key = world.addEmployee("Ann", "Lee");
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    QLineEdit* zip = field(w.get(), "ZIP");
    zip->setFocus();
    zip->selectAll();
    // An over-long paste is refused whole, and refused changes mark nothing.
    QGuiApplication::clipboard()->setText("12345-678901");
    // The pasted text has 12 characters and the limit is 10. It is not cut to the first ten, which
    // would leave a wrong ZIP that looks right.
    zip->paste();
    QCOMPARE(zip->text(), QString("44301"));
    QVERIFY(!w->isModified());
    QGuiApplication::clipboard()->setText("12345-6789");
    // Ten characters just fit. The old text is still selected after the refused paste, so this one
    // replaces it.
    zip->paste();
    QCOMPARE(zip->text(), QString("12345-6789"));
    QVERIFY(w->isModified());
    // An astral character counts two.
    QLineEdit* code = field(w.get(), "Alll1");
    code->setFocus();
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, "1");
    // A QString holds this character as two UTF-16 units. With the "1" already there that makes 3,
    // more than the limit of 2, so the insert is refused.
    code->insert(QString::fromUcs4(U"\U0001F600"));
    QCOMPARE(code->text(), QString("1"));
    code->clear();
    code->insert(QString::fromUcs4(U"\U0001F600"));
    // On its own the character fills the limit exactly and is accepted.
    QCOMPARE(code->text().size(), 2);
}

void TestAleEmployeeWindow::tabChain()
{
    World world;
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    // The form's reading order: Part I, Age then Plan Start Month, the grid
    // column by column, the self-insured box, then each covered row across
    // its names, SSN, birth date and boxes, rows 14 to 18 below row 13.
    const QList<QPair<QString, QString>> pairs = {
        {"FName", "MName"},       {"City", "State"},              {"State", "checkbox_alerec_notus"},
        {"checkbox_alerec_notus", "state_notus_alerec"},          {"state_notus_alerec", "Country"},
        {"ZIP", "EmpAge"},        {"EmpAge", "StartMnth"},        {"StartMnth", "Alll1"},
        {"Alll1", "All2"},        {"All4", "Jann1"},              {"Jan4", "Febb1"},
        {"Nov4", "Decc1"},        {"Dec4", "SelfCoveredCB"},      {"SelfCoveredCB", "FName1"},
        {"FName1", "MName1"},     {"DOB1", "AllCheckBox1"},       {"AllCheckBox1", "JanCheckBox1"},
        {"DecCheckBox1", "FName2"}, {"DecCheckBox13", "FName14"}, {"DecCheckBox18", "UpdateBtn"},
        {"UpdateBtn", "AddBtn"},  {"AddBtn", "Cancel"},           {"Cancel", "Void"},
        {"Corrected", "PrevBtn"}, {"PrevBtn", "NextBtn"}};
    // This part follows the focus chain as it was built, without sending keys. The part after it
    // presses Tab, because locked fields are passed over only then.
    for (const auto& [from, to] : pairs) {
        // Captions stand in the chain too; Tab passes over what takes no focus.
        QWidget* next = w->control(from)->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QVERIFY2(next == w->control(to), qPrintable(from + " -> " + to));
    }
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // A new window starts in the first name, ready for typing.
    QCOMPARE(QApplication::focusWidget(), w->control("FName"));
    // The outside-the-US box is reached by Tab, between the state and the
    // province it opens.
    w->control("State")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("checkbox_alerec_notus"));
    // Space ticks the box and so opens the province. Without it the next Tab would pass over the
    // locked field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("state_notus_alerec"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("Country"));
    field(w.get(), "ZIP")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("EmpAge"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("StartMnth"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("Alll1"));
    // With All 12 Months in use the month fields are locked: Tab from line
    // 17 goes to the self-insured box and on into Part III, not to a button.
    QTest::keyClicks(field(w.get(), "Alll1"), "1A");
    // Focus is set by hand to the last of the four all-year lines, since the Tabs in between are
    // not what is tested here.
    field(w.get(), "All4")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("SelfCoveredCB"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->control("FName1"));
}

void TestAleEmployeeWindow::instructionsLink()
{
    World world;
    std::unique_ptr<RecipientAleInfoDetails> w(world.openNew());
    click(w.get(), "instructionsLink");
    // The test platform records the address, so the test can look at what would have been opened.
    QCOMPARE(world.env.platform().urlsOpened.size(), 1);
    const QUrl url = world.env.platform().urlsOpened.first();
    QCOMPARE(url.scheme(), QString("https"));
    QCOMPARE(url.path(), QString("/pub/irs-pdf/i109495c.pdf"));
    QVERIFY(!url.host().isEmpty());
    // Opening the instructions is no edit and must not lead to a question on closing.
    QVERIFY(!w->isModified());
}

void TestAleEmployeeWindow::layoutIsTidy_data()
{
    QTest::addColumn<bool>("withErrors");
    QTest::newRow("filled employee") << false;
    QTest::newRow("errors in red") << true;
}

void TestAleEmployeeWindow::layoutIsTidy()
{
    QFETCH(bool, withErrors);
    World world;
    // A long name on purpose: the check on field widths below means little with short entries.
    const int key = world.addEmployee("Margaret", "Whitfield-Jones");
    RecipientALEInfo r = world.db().getALERecipientInfo(key);
    // Without the code for the whole year the months are the side in use, and the loop below fills
    // them.
    r.setAllOffCov(QString());
    for (int m = 1; m < ale::kColumns; ++m) {
        r.setFieldValue(ale::gridRecordField(1, m), QStringLiteral("1E"));
        // 350000 cents show as "3500.00".
        r.setFieldValue(ale::gridRecordField(2, m), 350000);
        r.setFieldValue(ale::gridRecordField(3, m), QStringLiteral("2C"));
        r.setFieldValue(ale::gridRecordField(4, m), QStringLiteral("44301-1234"));
    }
    for (int row = 1; row <= ale::kFormRows; ++row) {
        r.setFieldValue(ale::coveredRecordText(0, row), QStringLiteral("Christopher"));
        r.setFieldValue(ale::coveredRecordText(2, row), QStringLiteral("Whitfield-Jones"));
        r.setFieldValue(ale::coveredRecordText(3, row), QStringLiteral("123-45-6788"));
        // Ticks one month in each row: row 1 gives February, row 12 gives January and row 13
        // February again. The result lies between 1 and 12, so the all-year box in column 0 is not
        // touched.
        r.setFieldValue(ale::coveredRecordFlag(row % 12 + 1, row), true);
    }
    if (withErrors) {
        // A ZIP of three digits and a birth date in month 13 are among the errors. The ZIP and the
        // March code are the two that are checked for red below.
        r.setZip(QStringLiteral("443"));
        r.setMarOffCov(QStringLiteral("1I"));
        r.setState(QStringLiteral("None"));
        r.setDOB3(QStringLiteral("2001-13-01"));
    }
    QVERIFY(world.db().updateALERecipientInfo(r));
    std::unique_ptr<RecipientAleInfoDetails> w(world.openEdit(key));
    w->resize(1500, 960);
    // Lets the layout take up the new size before positions and widths are read.
    QCoreApplication::processEvents();
    auto* scroll = w->findChild<QScrollArea*>("editorScrollArea");
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // Compared with withErrors, so the filled employee must show no red just as the faulty one
    // must show it.
    QCOMPARE(fw::EditorBase::isShownFailed(field(w.get(), "ZIP")), withErrors);
    QCOMPARE(fw::EditorBase::isShownFailed(field(w.get(), "Marr1")), withErrors);

    // No visible control overlaps a sibling or sticks out of its parent, and
    // no label or button is cut short.
    QList<QWidget*> leaves;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const bool leaf = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c)
            || qobject_cast<QComboBox*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QPlainTextEdit*>(c);
        // Leaves out the inner parts of line edits, combo boxes and scroll areas, which lie inside
        // their owner by design. isVisibleTo also counts controls that are scrolled out of view.
        if (leaf && c->isVisibleTo(w.get()) && !qobject_cast<QLineEdit*>(c->parentWidget())
            && !qobject_cast<QComboBox*>(c->parentWidget()) && !qobject_cast<QAbstractScrollArea*>(c->parentWidget()))
            leaves << c;
    }
    // A search that found nothing would let the loops below pass without checking anything.
    QVERIFY2(leaves.size() > 350, qPrintable(QString::number(leaves.size())));
    for (QWidget* c : leaves) {
        // geometry() is given in the parent's coordinates, so it can be held directly against the
        // parent's own rectangle.
        QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(c->objectName()));
        // A label that wraps its words may be narrower than its text and is not measured.
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap())
            QVERIFY2(l->width() >= l->minimumSizeHint().width(), qPrintable(l->text()));
        if (auto* b = qobject_cast<QPushButton*>(c))
            QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(b->text()));
        // A shown entry fits its field.
        if (auto* e = qobject_cast<QLineEdit*>(c))
            QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) + 8 <= e->width(), qPrintable(e->objectName()));
    }
    // Compares the pairs with a common parent, as positions under different parents have no common
    // origin. Starting j at i + 1 takes each pair once.
    for (int i = 0; i < leaves.size(); ++i)
        for (int j = i + 1; j < leaves.size(); ++j)
            if (leaves.at(i)->parentWidget() == leaves.at(j)->parentWidget())
                QVERIFY2(!leaves.at(i)->geometry().intersects(leaves.at(j)->geometry()),
                         qPrintable(leaves.at(i)->objectName() + " / " + leaves.at(j)->objectName()));

    // Pictures are written only when this variable names a directory. An ordinary run leaves no
    // files, and no check depends on the result of the saving.
    const QString shots = qEnvironmentVariable("FW_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // The whole form, not only the part the scroll area shows.
        QWidget* page = w->findChild<QWidget*>("editorPage");
        page->grab().save(shots + (withErrors ? "/ale_employee_errors.png" : "/ale_employee_filled.png"));
        w->grab().save(shots + (withErrors ? "/ale_employee_errors_window.png" : "/ale_employee_window.png"));
    }
}

// The class is declared in a source file and has Q_OBJECT, so the generated code for its slots is
// included right below. Without that include the test would not link.
FW_TEST_MAIN(TestAleEmployeeWindow)
#include "tst_aleemployeewindow.moc"
