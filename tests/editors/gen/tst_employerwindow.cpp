// The 1094-B employer window driven offscreen on a temporary company database.

#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "tests/support/StateTyping.h"
#include "tests/editors/gen/GenWorld.h"
#include "tests/support/TestMain.h"

using namespace genworld;
using editortest::checkFitsLaptopScreen;
using editortest::requestClose;

namespace {

// Caption expected on the question a changed window asks before it closes. Both close tests
// compare against it, so a change of wording in the editor has to be matched here.
const QString kClose = QStringLiteral("Save before closing?");

// Opens the window on a stored employer, or on a new one when key is negative. World::choice reads
// the current World, so one must be alive first. The window is on the heap and nothing here owns
// it: a test either sees it close and checks gone(), or deletes it itself before its World ends.
CompanyGenInfoDetails* openEditor(int key)
{
    auto* w = new CompanyGenInfoDetails(genworld::World::choice(key >= 0, key, key));
    w->show();
    return w;
}


// Tells whether a closed window has really been destroyed. Deferred deletes wait for an event loop
// the test never returns to, so they are flushed first; the QPointer then turns null. A window
// that refused to close has no delete pending and stays non-null. After a true result the pointer
// must not be followed.
bool gone(const QPointer<CompanyGenInfoDetails>& w)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

} // namespace

// Qt Test runs these slots in the order they are declared and feeds a slot from the one with the
// same name plus _data. Each test builds its own World first and opens windows after it, because
// the editors work on that World's database and main window.
class TestEmployerWindow : public QObject {
    Q_OBJECT
private slots:
    void stateBoxesFindByCode();
    void addNewEmployer();
    void updateStoresTrimmedAndReports();
    void closeQuestion_data();
    void closeQuestion();
    void errorListCancelKeepsWindow();
    void namelessIsNeverStored_data();
    void namelessIsNeverStored();
    void nameEditableInBothModes();
    void closeChangedRecord_data();
    void closeChangedRecord();
    void phoneTypedWithPunctuation();
    void fitsLaptopScreen();
    void typingLimitAndCut();
    void storedStateMatchedOrKept();
    void outsideUsBox();
    void validatesOnOpenAfterAnEditorClosed();
    void saveKeepsFilingCounters();
    void storageFailureKeepsWindowOpen();
    void hooksMakeBothEditors();
};

// Both state boxes, the employer's and the issuer's, go through the same typing helper and must
// give the same expected list, so a change to only one of them shows up here.
void TestEmployerWindow::stateBoxesFindByCode()
{
    World world;
    QPointer<CompanyGenInfoDetails> w = openEditor(-1);
    for (const char* name : {"State_Province_txt", "Issuer_State_txt"})
        QCOMPARE(fw::test::typedStates(w->findChild<QComboBox*>(name)), fw::test::allTexas());
    delete w;
}

void TestEmployerWindow::addNewEmployer()
{
    World world;
    // Another employer takes the first key, 0, so the one added through the window gets key 1. A
    // window that reported a default of 0 instead of the inserted key would fail below.
    world.addEmployer(QStringLiteral("Other"));
    QPointer<CompanyGenInfoDetails> w = openEditor(-1);
    QVERIFY(button(w, "AddEmpr_P")->isEnabled());
    QVERIFY(button(w, "AddEmpr_P")->isDefault());
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());

    // The blanks around the name are deliberate: the stored name read back below is "New Co", so
    // the save has to trim it.
    typeInto(w, QStringLiteral("EmprName_text"), QStringLiteral(" New Co "));
    typeInto(w, QStringLiteral("EIN_text"), QStringLiteral("123456789"));
    typeInto(w, QStringLiteral("Fname_txt"), QStringLiteral("Ann"));
    typeInto(w, QStringLiteral("Lname_txt"), QStringLiteral("Lee"));
    typeInto(w, QStringLiteral("Contact_Tel_no_txt"), QStringLiteral("555-123-4567"));
    typeInto(w, QStringLiteral("Street_txt"), QStringLiteral("2 Oak St"));
    typeInto(w, QStringLiteral("City_town_txt"), QStringLiteral("Reno"));
    child<QComboBox>(w, QStringLiteral("State_Province_txt"))->setCurrentText(QStringLiteral("Nevada-NV"));
    typeInto(w, QStringLiteral("Country_txt"), QStringLiteral("US"));
    typeInto(w, QStringLiteral("Zip_ForeignPostalCode_txt"), QStringLiteral("89501"));
    typeInto(w, QStringLiteral("Issuer_Name_txt"), QStringLiteral("Ins Co"));
    // The issuer's state is left alone on purpose. It is stored as "None", and the record still
    // counts as validated.
    typeInto(w, QStringLiteral("Issuer_EIN_txt"), QStringLiteral("98-7654321"));
    // Typing in new mode never enables Update.
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());

    QTest::keyClick(w, Qt::Key_Return); // Add is the Return-key button
    QVERIFY(gone(w));
    // Key 1, since "Other" already holds key 0.
    const CompanyGENInfo stored = world.db().getCompanyInfo(1);
    QCOMPARE(stored.getName(), QStringLiteral("New Co"));
    QCOMPARE(stored.getState(), QStringLiteral("Nevada-NV"));
    QCOMPARE(stored.getIssuerName(), QStringLiteral("Ins Co"));
    QCOMPARE(stored.getIssuerState(), QStringLiteral("None"));
    QVERIFY(stored.getValidated());
    QVERIFY(world.boxes.boxes.isEmpty());
    QVERIFY(world.main.calls.contains(QStringLiteral("FillCompanyList 1094-B")));
    // The main window is handed the key the insert gave, to list and choose it.
    QVERIFY(world.main.calls.contains(RecordingMainWindow::saved(fw::FormKind::Transmittal1094B, 1)));
    QVERIFY(world.main.calls.contains(QStringLiteral("FillCompanyList 1094-B")));
}

// Follows one edit from opening to storage: Update is the default button, blanks are trimmed, the
// validated flag is set and the main window hears of the save under the same key.
void TestEmployerWindow::updateStoresTrimmedAndReports()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    QVERIFY(!button(w, "AddEmpr_P")->isEnabled());
    // Unchanged, Update is there to check the employer again.
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled());
    QVERIFY(!w->isModified());
    typeInto(w, QStringLiteral("City_town_txt"), QStringLiteral("  New Castle "));
    // The longest name the filing takes is stored whole.
    const QString longName =
        QStringLiteral("Great Lakes Regional Manufacturing and Logistics Cooperative Association Co");
    // This name is exactly 75 characters, the upper end of the range quoted by the box that
    // refuses a nameless employer. One lost character would fail the comparison after the save.
    typeInto(w, QStringLiteral("EmprName_text"), longName);
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled() && w->isModified());
    QVERIFY(button(w, "UpdateEmpr_P")->isDefault());
    QVERIFY(!button(w, "AddEmpr_P")->isDefault());

    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getCompanyInfo(key).getCity(), QStringLiteral("New Castle"));
    QCOMPARE(world.db().getCompanyInfo(key).getName(), longName);
    QVERIFY(world.db().getCompanyInfo(key).getValidated());
    // A count rather than a contains check, so a save reported twice fails as well.
    QCOMPARE(world.main.count(RecordingMainWindow::saved(fw::FormKind::Transmittal1094B, key)), 1);
    QVERIFY(world.boxes.boxes.isEmpty());
}

// The answers are 2 to save, 16 to close without saving and 8 to stay open. Each is tried through
// the close box and through the Cancel button, which must behave alike. "Dover" is the city
// addEmployer stores, so it stands for nothing written.
void TestEmployerWindow::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("viaCancelButton");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedCity");
    QTest::newRow("close yes") << 2 << false << true << "Lewes";
    QTest::newRow("close no") << 16 << false << true << "Dover";
    QTest::newRow("close cancel") << 8 << false << false << "Dover";
    QTest::newRow("button yes") << 2 << true << true << "Lewes";
    QTest::newRow("button no") << 16 << true << true << "Dover";
    QTest::newRow("button cancel") << 8 << true << false << "Dover";
}

void TestEmployerWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, viaCancelButton);
    QFETCH(bool, closed);
    QFETCH(QString, storedCity);
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    typeInto(w, QStringLiteral("City_town_txt"), QStringLiteral("Lewes"));
    // The answer has to be queued before the window is asked to close, because the box is answered
    // while that call is still running.
    world.boxes.answers.enqueue(answer);
    if (viaCancelButton)
        button(w, "Cancel_B")->click();
    else
        w->close();

    // Exactly one box: the close that follows a save or a refusal must not ask a second time.
    QCOMPARE(world.boxes.boxes.size(), 1);
    const Box& b = world.boxes.boxes.first();
    QCOMPARE(b.caption, kClose);
    QCOMPARE(b.details, QStringLiteral("You may have unsaved changes. Would you like to save before closing?"));
    QCOMPARE(b.title, QStringLiteral("1094-B Employer Details"));
    // 26 is the sum of the three answers in the table, 2 + 8 + 16.
    QCOMPARE(b.style, 26);
    QCOMPARE(b.image, 1024);
    QCOMPARE(gone(w), closed);
    QCOMPARE(world.db().getCompanyInfo(key).getCity(), storedCity);
    // Checked for every row, the cancelled ones too: asking the window to close is enough to set
    // this in the session, even when the window then stays open.
    QVERIFY(world.main.session.checksEmployerOnOpening());
    QVERIFY(world.main.calls.contains(QStringLiteral("EnableMenus 0")));
    // Only the cancel rows still have a window to look at; in the others the pointer is null by
    // now. The change must still be pending, and the window is deleted here so that it does not
    // outlive the database.
    if (!closed) {
        QVERIFY(w->isVisible());
        QVERIFY(button(w, "UpdateEmpr_P")->isEnabled() && w->isModified());
        QVERIFY(w->isModified());
        delete w;
    }
}

void TestEmployerWindow::errorListCancelKeepsWindow()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    // Eleven characters fit the field, so the typing limit lets this through and it is left to the
    // check on saving to reject the form.
    typeInto(w, QStringLiteral("EIN_text"), QStringLiteral("123-45-6789"));
    // Set before the click, since the error list is modal and the click does not return until it
    // is answered.
    world.platform().answerModalClick(QStringLiteral("Cancel"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(!gone(w));
    QCOMPARE(world.platform().modals.size(), 1);
    QVERIFY(world.platform().modals.first().texts.join('\n').contains(
        QStringLiteral("Employer's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX.")));
    // Cancel on the error list stops the save before anything is written, so the EIN from
    // addEmployer is still there.
    QCOMPARE(world.db().getCompanyInfo(key).getTaxID1(), QStringLiteral("12-3456789"));
    QVERIFY(button(w, "Cancel_B")->isEnabled());
    QVERIFY(!button(w, "AddEmpr_P")->isEnabled());

    // Continue Anyway stores the faulty record with its validated flag off.
    world.platform().answerModalClick(QStringLiteral("Continue Anyway"));
    // typeInto selects the old text first, so this replaces the faulty EIN with the same one
    // instead of adding to it.
    typeInto(w, QStringLiteral("EIN_text"), QStringLiteral("123-45-6789"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getCompanyInfo(key).getTaxID1(), QStringLiteral("123-45-6789"));
    QVERIFY(!world.db().getCompanyInfo(key).getValidated());
}

// A path ending in _P is the name of a button to click. The others are ways of closing that are
// answered with Save, except "blanks", which uses the Cancel button with three spaces as the name.
void TestEmployerWindow::namelessIsNeverStored_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("path");
    QTest::newRow("new, Add") << false << "AddEmpr_P";
    QTest::newRow("new, Cancel and Save") << false << "button";
    QTest::newRow("new, Esc and Save") << false << "esc";
    QTest::newRow("stored, Update") << true << "UpdateEmpr_P";
    QTest::newRow("stored, close box and Save") << true << "close";
    QTest::newRow("stored, blanks for a name") << true << "blanks";
}

void TestEmployerWindow::namelessIsNeverStored()
{
    QFETCH(bool, stored);
    QFETCH(QString, path);
    World world;
    const int key = stored ? world.addEmployer() : -1;
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    typeInto(w, QStringLiteral("City_town_txt"), QStringLiteral("Lewes"));
    // An empty text makes typeInto press Delete on the selected name, which clears it. Three
    // spaces are really typed, and must be refused just like an empty name.
    typeInto(w, QStringLiteral("EmprName_text"), path == QLatin1String("blanks") ? QStringLiteral("   ") : QString());
    // Add and Update save directly and ask no close question, so an answer is queued only on the
    // closing paths.
    if (path.endsWith(QLatin1String("_P"))) {
        button(w, qPrintable(path))->click();
    } else {
        world.boxes.answers.enqueue(2); // Save
        requestClose(w, path == QLatin1String("blanks") ? QStringLiteral("button") : path, QStringLiteral("Cancel_B"));
    }
    // The name box alone: no error list to go on from, nothing stored.
    QCOMPARE(world.boxes.boxes.last().details,
             QStringLiteral("You must enter an Employer's Name between 1 and 75 characters to save this employer."));
    // The last box is the one to read: on the closing paths the question about saving is recorded
    // before it.
    QCOMPARE(world.boxes.boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(world.platform().modals.size(), 0);
    QVERIFY(!gone(w));
    // A stored employer must keep its old name. For a new one, getGENCompanyPK gives -1 while the
    // file holds no employer, which shows that no row was inserted; after a first save it gives 0.
    if (stored)
        QCOMPARE(world.db().getCompanyInfo(key).getName(), QStringLiteral("Acme Health"));
    else
        QCOMPARE(world.db().getGENCompanyPK(), -1);
    QVERIFY(w->isModified());
    QVERIFY(button(w, "Cancel_B")->isEnabled());
    QCOMPARE(button(w, "AddEmpr_P")->isEnabled(), !stored);
    delete w;
}

// Renaming goes through the same record: the new name is read back under the old key. The second
// window shows that the field is open for a new employer too.
void TestEmployerWindow::nameEditableInBothModes()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> edit = openEditor(key);
    QVERIFY(child<QLineEdit>(edit, QStringLiteral("EmprName_text"))->isEnabled());
    QCOMPARE(child<QLineEdit>(edit, QStringLiteral("EmprName_text"))->text(), QStringLiteral("Acme Health"));
    // A stored employer can be renamed.
    typeInto(edit, QStringLiteral("EmprName_text"), QStringLiteral("Acme Health Plan"));
    button(edit, "UpdateEmpr_P")->click();
    QVERIFY(gone(edit));
    QCOMPARE(world.db().getCompanyInfo(key).getName(), QStringLiteral("Acme Health Plan"));
    QPointer<CompanyGenInfoDetails> added = openEditor(-1);
    QVERIFY(child<QLineEdit>(added, QStringLiteral("EmprName_text"))->isEnabled());
    delete added;
}

// Closing and saving are separate columns because Don't Save closes the window without storing,
// while Cancel does neither.
void TestEmployerWindow::closeChangedRecord_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("new, Cancel, Save") << false << "button" << 2 << true << true;
    QTest::newRow("new, close box, Don't Save") << false << "close" << 16 << true << false;
    QTest::newRow("new, Esc, Cancel") << false << "esc" << 8 << false << false;
    QTest::newRow("new, Esc, Save") << false << "esc" << 2 << true << true;
    QTest::newRow("stored, Esc, Save") << true << "esc" << 2 << true << true;
    QTest::newRow("stored, Esc, Don't Save") << true << "esc" << 16 << true << false;
    QTest::newRow("stored, Esc, Cancel") << true << "esc" << 8 << false << false;
}

void TestEmployerWindow::closeChangedRecord()
{
    QFETCH(bool, stored);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    World world;
    const int key = stored ? world.addEmployer() : -1;
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    // A new employer needs a name here, as a nameless one is refused and the window would stay
    // open whatever the answer.
    if (!stored)
        typeInto(w, QStringLiteral("EmprName_text"), QStringLiteral("Lewes Mutual"));
    typeInto(w, QStringLiteral("City_town_txt"), QStringLiteral("Lewes"));
    world.boxes.answers.enqueue(answer);
    // The stored employer needs no such answer: addEmployer fills in enough to pass the checks,
    // and a changed city does not alter that.
    if (saved && !stored) // a new employer with only a name and a city fails the checks
        world.platform().answerModalClick(QStringLiteral("Continue Anyway"));
    requestClose(w, how, QStringLiteral("Cancel_B"));

    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().caption, kClose);
    QCOMPARE(world.boxes.boxes.first().title, QStringLiteral("1094-B Employer Details"));
    QCOMPARE(gone(w), closes);
    if (stored) {
        QCOMPARE(world.db().getCompanyInfo(key).getCity(), saved ? QStringLiteral("Lewes") : QStringLiteral("Dover"));
    } else {
        // The first employer in an empty file gets key 0, so 0 means saved and -1 means the file
        // is still empty.
        QCOMPARE(world.db().getGENCompanyPK(), saved ? 0 : -1);
        if (saved)
            QCOMPARE(world.db().getCompanyInfo(0).getName(), QStringLiteral("Lewes Mutual"));
    }
    if (!closes) {
        QVERIFY(w->isModified());
        QVERIFY(button(w, stored ? "UpdateEmpr_P" : "AddEmpr_P")->isEnabled());
        delete w;
    }
}

// The typed number has 14 characters but only 10 digits, so a limit on characters could cut it
// short. Once tidied it reads 512-555-0142, and that form is both stored and accepted as valid.
void TestEmployerWindow::phoneTypedWithPunctuation()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    auto* phone = child<QLineEdit>(w, QStringLiteral("Contact_Tel_no_txt"));
    typeInto(w, QStringLiteral("Contact_Tel_no_txt"), QStringLiteral("(512) 555-0142"));
    QCOMPARE(phone->text(), QStringLiteral("(512) 555-0142")); // the limit counts digits
    QTest::keyClick(phone, Qt::Key_Return);                    // leaving the field tidies it
    QCOMPARE(phone->text(), QStringLiteral("512-555-0142"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getCompanyInfo(key).getContactPhone(), QStringLiteral("512-555-0142"));
    QVERIFY(world.db().getCompanyInfo(key).getValidated());
}

void TestEmployerWindow::fitsLaptopScreen()
{
    World world;
    QPointer<CompanyGenInfoDetails> w = openEditor(-1);
    checkFitsLaptopScreen(w);
    delete w;
}

void TestEmployerWindow::typingLimitAndCut()
{
    World world;
    CompanyGENInfo c = world.db().getCompanyInfo(world.addEmployer());
    // Fifteen digits are written straight to the database, because the field would not let that
    // many be typed.
    c.setTaxID1(QStringLiteral("123456789012345"));
    QVERIFY(world.db().updateCompanyInfo(c));
    QPointer<CompanyGenInfoDetails> w = openEditor(c.getPK());
    auto* ein = child<QLineEdit>(w, QStringLiteral("EIN_text"));
    // Opening shows the stored text whole; it is cut only when the edit of the field ends.
    QCOMPARE(ein->text().size(), 15);
    // Ending the edit of the EIN field cuts the stored text to 11; the cut
    // alone is no change.
    QTest::keyClick(ein, Qt::Key_Return);
    QCOMPARE(ein->text(), QStringLiteral("12345678901"));
    QVERIFY(!w->isModified());
    auto* city = child<QLineEdit>(w, QStringLiteral("City_town_txt"));
    city->setFocus();
    city->selectAll();
    // 23 letters are typed and 22 stay: the extra one is dropped as it is typed, unlike the EIN
    // above.
    QTest::keyClicks(city, QString(23, 'a'));
    QCOMPARE(city->text(), QString(22, 'a'));
    delete w;
}

// The boxes may show something other than what is stored. "de" is matched to its list entry
// regardless of case, while "Atlantis" has no entry and is shown as it stands.
void TestEmployerWindow::storedStateMatchedOrKept()
{
    World world;
    CompanyGENInfo c = world.db().getCompanyInfo(world.addEmployer());
    c.setState(QStringLiteral("de"));
    c.setIssuerState(QStringLiteral("Atlantis"));
    QVERIFY(world.db().updateCompanyInfo(c));
    QPointer<CompanyGenInfoDetails> w = openEditor(c.getPK());
    QCOMPARE(child<QComboBox>(w, QStringLiteral("State_Province_txt"))->currentText(), QStringLiteral("Delaware-DE"));
    QCOMPARE(child<QComboBox>(w, QStringLiteral("Issuer_State_txt"))->currentText(), QStringLiteral("Atlantis"));
    // Only the first name is changed, so that the save can be seen to leave both states as they
    // were stored.
    typeInto(w, QStringLiteral("Fname_txt"), QStringLiteral("Meg"));
    // The issuer's address is filed with its state: one the list does not
    // know is named, and may be kept all the same.
    world.platform().answerModalClick(QStringLiteral("Continue Anyway"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.platform().modals.size(), 1);
    QVERIFY(world.platform().modals.first().texts.join('\n').contains(QStringLiteral("Issuer's State")));
    const CompanyGENInfo stored = world.db().getCompanyInfo(c.getPK());
    // Only the change typed is stored: the state keeps its stored spelling.
    QCOMPARE(stored.getState(), QStringLiteral("de"));
    QCOMPARE(stored.getIssuerState(), QStringLiteral("Atlantis"));
}

// Ticking the box swaps the state list for a free text field, and unticking swaps them back.
// Neither way keeps the old value: "Delaware-DE" becomes "None" on ticking, "Kent" is cleared on
// unticking, and the list then stays at "None".
void TestEmployerWindow::outsideUsBox()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    auto* popup = child<QComboBox>(w, QStringLiteral("State_Province_txt"));
    auto* free = child<QLineEdit>(w, QStringLiteral("Gen_Comp_NotUS_State"));
    QVERIFY(!free->isEnabled());
    clickBox(w, QStringLiteral("AddressCheckbox_GenComp"));
    QCOMPARE(popup->currentText(), QStringLiteral("None"));
    QVERIFY(!popup->isEnabled());
    QVERIFY(free->isEnabled());
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled() && w->isModified());
    typeInto(w, QStringLiteral("Gen_Comp_NotUS_State"), QStringLiteral("Kent"));
    clickBox(w, QStringLiteral("AddressCheckbox_GenComp"));
    QCOMPARE(free->text(), QString());
    QVERIFY(popup->isEnabled());
    QCOMPARE(popup->currentText(), QStringLiteral("None"));
    delete w;
}

// The same faulty ZIP is opened twice in one session. The first window does not check it; closing
// that window sets the session's flag, and the second window then checks on opening.
void TestEmployerWindow::validatesOnOpenAfterAnEditorClosed()
{
    World world;
    CompanyGENInfo c = world.db().getCompanyInfo(world.addEmployer());
    c.setZip(QStringLiteral("199"));
    QVERIFY(world.db().updateCompanyInfo(c));
    QPointer<CompanyGenInfoDetails> first = openEditor(c.getPK());
    QCOMPARE(first->flags()[8], true); // no employer window closed yet: not validated on opening
    // Nothing was changed, so the window closes without a question and no answer is queued.
    first->close();
    QVERIFY(gone(first));
    QVERIFY(world.main.session.checksEmployerOnOpening());
    QPointer<CompanyGenInfoDetails> second = openEditor(c.getPK());
    // The flag turns false once the check has run and found the ZIP faulty, and the field's text
    // turns red with it.
    QCOMPARE(second->flags()[8], false);
    QCOMPARE(child<QLineEdit>(second, QStringLiteral("Zip_ForeignPostalCode_txt"))->palette().color(QPalette::Text),
             QColor(255, 59, 48));
    delete second;
}

// The window read its record before the counters moved to 7 and 41. Saving the street must not
// write back the older values it loaded, or the numbers already used by the filing would be lost.
void TestEmployerWindow::saveKeepsFilingCounters()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    // An e-file run advances the counters while the window is open.
    QVERIFY(world.db().UpdateSubmissionID_B(key, 7));
    QVERIFY(world.db().UpdateRecordId_B(key, 41));
    typeInto(w, QStringLiteral("Street_txt"), QStringLiteral("5 New Rd"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getSubmissionId(key), 7);
    QCOMPARE(world.db().gettheRecordID(key), 41);
    QCOMPARE(world.db().getCompanyInfo(key).getAddress(), QStringLiteral("5 New Rd"));
}

// Closing the database under an open window makes the update fail. The user must be told and must
// keep both the window and the typed change. World closes the same connection again at the end.
void TestEmployerWindow::storageFailureKeepsWindowOpen()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    typeInto(w, QStringLiteral("Street_txt"), QStringLiteral("5 New Rd"));
    world.db().Close();
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(!gone(w));
    // captions() gives a box's details when its caption is empty, so the text matches in either
    // place. Comparing the whole list also proves that only one box appeared.
    QCOMPARE(world.captions(), QStringList{QStringLiteral("The employer could not be saved.")});
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled() && w->isModified());
    QVERIFY(w->isVisible());
    delete w;
}

void TestEmployerWindow::hooksMakeBothEditors()
{
    World world;
    const int co = world.addEmployer();
    // Both makers start empty, and installGenEditorHooks fills them in by reference.
    fw::EditorMaker employer, recipient;
    fw::gen::installGenEditorHooks(employer, recipient);
    QVERIFY(employer && recipient);
    // Each window is made for the choice handed to the hook.
    std::unique_ptr<QWidget> e(employer(World::choice(true, co, co)));
    // These windows are never closed, so nothing else deletes them. The unique_ptrs are declared
    // after the World and so destroy both windows before the database closes.
    std::unique_ptr<QWidget> r(recipient(World::choice(false, co, -1)));
    QVERIFY(qobject_cast<CompanyGenInfoDetails*>(e.get()));
    QVERIFY(qobject_cast<RecipientGenInfoDetails*>(r.get()));
    // The name in the field shows that the key in the choice reached the window, not just that a
    // window of the right type was made.
    QCOMPARE(child<QLineEdit>(e.get(), QStringLiteral("EmprName_text"))->text(), world.db().getCompanyInfo(co).getName());
    QCOMPARE(r->windowTitle(), QStringLiteral("1095-B Recipient Details"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here as well, after the class.
FW_TEST_MAIN(TestEmployerWindow)
#include "tst_employerwindow.moc"
