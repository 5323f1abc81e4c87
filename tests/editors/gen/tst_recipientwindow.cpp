// The 1095-B recipient window driven offscreen on a temporary company database.

#include "editors/gen/RecipientGenInfoDetails.h"
#include "app/LengthLimit.h"
#include "platform/InstallSettings.h"
#include "tests/support/StateTyping.h"
#include "tests/editors/gen/GenWorld.h"
#include "tests/support/TestMain.h"

#include <QApplication>

using namespace genworld;
using editortest::checkFitsLaptopScreen;
using editortest::requestClose;
using namespace fw::gen::recipient;

namespace {

// Edit mode with a key; else new, with an employee still chosen in the list
// when chosen >= 0.
RecipientGenInfoDetails* openEditor(int company, int key, int chosen = -1)
{
    // A key of 0 or more opens the window in edit mode on that record. Otherwise the first
    // argument is false and chosen goes in the key's place, so openEditor(co, -1, other) opens an
    // empty new recipient although other exists. The window has no parent and the caller must see
    // it destroyed, by delete or by a close that is confirmed with gone(). QPointer does not own
    // it, but turns null once it is destroyed.
    auto* w = new RecipientGenInfoDetails(genworld::World::choice(key >= 0, company, key >= 0 ? key : chosen));
    w->show();
    return w;
}

QCheckBox* box(QWidget* w, const QString& name) { return child<QCheckBox>(w, name); }
QString textOf(QWidget* w, const QString& name) { return child<QLineEdit>(w, name)->text(); }

bool gone(const QPointer<RecipientGenInfoDetails>& w)
{
    // A widget that is deleted later lives on until its DeferredDelete event is delivered, and a
    // test body does not return to the event loop for that. Sending these events here, for all
    // receivers, finishes the deletion, after which the QPointer reads null. The call therefore
    // has an effect as well as a result: once it returns true, w must not be used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

// Makes a small change that a user could make, to enable Update.
void touch(QWidget* w)
{
    // The key clicks go through the field's own input handling, as a user's typing does.
    // end(false) first puts the cursor after the last character and drops any selection, so the Q
    // is added and Backspace removes just that Q. The middle name ends as it began, which lets
    // roundTripOfEighteenRows compare the stored fields before and after.
    auto* f = child<QLineEdit>(w, QStringLiteral("Mname"));
    f->setFocus();
    f->end(false);
    QTest::keyClicks(f, QStringLiteral("Q"));
    QTest::keyClick(f, Qt::Key_Backspace);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the test of the same name, which then runs once per row. Each test builds its own World first,
// so that records, queued answers and recorded boxes do not carry over from one test to the next.
// Answers are queued before the click or close that needs them, because the question is asked and
// answered inside that call.
class TestRecipientWindow : public QObject {
    Q_OBJECT
private slots:
    void stateBoxFindsByCode();
    void navigationOrderAndButtons();
    void navigationAsksBeforeDroppingChanges_data();
    void navigationAsksBeforeDroppingChanges();
    void addNewRecipientWithSponsorAndRows();
    void roundTripOfEighteenRows();
    void closeQuestion_data();
    void closeQuestion();
    void errorListCancelAfterYesKeepsWindow();
    void updateErrorListCancelRestoresNavigation();
    void missingFirstNameSavesNothing();
    void typingLimitFromTag();
    void newModeNeverEnablesUpdate();
    void siAndSponsorBoxes();
    void storedSiAndSponsorCheck();
    void monthAndAllYearBoxes_data();
    void monthAndAllYearBoxes();
    void notUsSwitch_data();
    void notUsSwitch();
    void storedStateMatchedOrKept();
    void instructionsLink();
    void saveKeepsFilingIds();
    void closeChangedRecord_data();
    void closeChangedRecord();
    void namelessIsNeverStored_data();
    void namelessIsNeverStored();
    void tabGoesAlongTheCoveredRow();
    void partOneInReadingOrder();
    void fitsLaptopScreen();
};

void TestRecipientWindow::navigationOrderAndButtons()
{
    World world;
    const int co = world.addEmployer();
    // The keys are made in the order Bo, Al, Cy, while the window must order by last name without
    // regard to case: Adams, baker, Cole. Bo is then at index 1. In order of creation he would be
    // at 0, and in plain character order the small b of baker would put him after Cole, at 2.
    const int b = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("baker"));
    const int a = world.addRecipient(co, QStringLiteral("Al"), QStringLiteral("Adams"));
    const int c = world.addRecipient(co, QStringLiteral("Cy"), QStringLiteral("Cole"));
    // Aaron sorts before Adams but belongs to another employer. If the list were not limited to
    // co, Bo would be at index 2 and Al would still have a Previous button.
    world.addRecipient(world.addEmployer(QStringLiteral("Else")), QStringLiteral("Zed"), QStringLiteral("Aaron"));
    Q_UNUSED(c);

    QPointer<RecipientGenInfoDetails> w = openEditor(co, b);
    QCOMPARE(w->currentIndex(), 1);
    QVERIFY(button(w, "PrevEmp_P")->isEnabled());
    QVERIFY(button(w, "NextEmp_P")->isEnabled());
    // Unchanged, a stored recipient can be updated: it is checked again.
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled());
    QVERIFY(!w->isModified());
    QVERIFY(!button(w, "Add_Emp_P")->isEnabled());
    button(w, "NextEmp_P")->click();
    QCOMPARE(textOf(w, QStringLiteral("Fname")), QStringLiteral("Cy"));
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled());
    QVERIFY(!button(w, "NextEmp_P")->isEnabled());
    button(w, "PrevEmp_P")->click();
    // The second click goes from Bo to Al, the first in the list. No question is queued or
    // expected on the way: moving between unchanged recipients must not ask, which the empty box
    // list below confirms.
    button(w, "PrevEmp_P")->click();
    QCOMPARE(textOf(w, QStringLiteral("Fname")), QStringLiteral("Al"));
    QCOMPARE(w->theRecipient().getPK(), a);
    QVERIFY(!button(w, "PrevEmp_P")->isEnabled());
    QVERIFY(button(w, "NextEmp_P")->isEnabled());
    QVERIFY(world.boxes.boxes.isEmpty());
    delete w;

    // The only recipient of an employer: neither button.
    World single;
    const int co2 = single.addEmployer();
    QPointer<RecipientGenInfoDetails> one = openEditor(co2, single.addRecipient(co2, "Al", "Adams"));
    QVERIFY(!button(one, "PrevEmp_P")->isEnabled());
    QVERIFY(!button(one, "NextEmp_P")->isEnabled());
    delete one;
}

void TestRecipientWindow::navigationAsksBeforeDroppingChanges_data()
{
    // The answers are the codes that the message box returns: 2 saves, 16 drops the changes and 8
    // cancels. storedCity is what the database must hold for Bo afterwards. Austin is the city he
    // has before the test types Waco over it.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("storedCity");
    QTest::newRow("yes saves and moves") << 2 << "Cy" << "Waco";
    QTest::newRow("no drops and moves") << 16 << "Cy" << "Austin";
    QTest::newRow("cancel stays") << 8 << "Bo" << "Austin";
}

void TestRecipientWindow::navigationAsksBeforeDroppingChanges()
{
    QFETCH(int, answer);
    QFETCH(QString, shownAfter);
    QFETCH(QString, storedCity);
    World world;
    const int co = world.addEmployer();
    const int b = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    world.addRecipient(co, QStringLiteral("Cy"), QStringLiteral("Cole"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, b);
    // Bo Baker is followed by Cy Cole, so Next has somewhere to go. Typing the city makes the
    // record modified, and that is what makes the click on Next ask.
    typeInto(w, QStringLiteral("City"), QStringLiteral("Waco"));
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
    world.boxes.answers.enqueue(answer);
    button(w, "NextEmp_P")->click();
    QCOMPARE(world.captions(), QStringList{QStringLiteral("Save changes?")});
    QCOMPARE(world.boxes.boxes.first().title, QStringLiteral("1095-B Recipient Details"));
    QCOMPARE(textOf(w, QStringLiteral("Fname")), shownAfter);
    // This reads Bo's record by his key rather than the window's fields, since after yes or no the
    // window already shows Cy. It tells a saved change from a dropped one, which the window alone
    // could not.
    QCOMPARE(world.db().getGENRecipientInfo(b).getCity(), storedCity);
    // Update stays on: unchanged, it checks the recipient again.
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled());
    // After cancel the typed city is still pending on Bo. After yes or no the window has loaded
    // Cy, who has no changes yet.
    QCOMPARE(w->isModified(), answer == 8);
    delete w;
}

void TestRecipientWindow::stateBoxFindsByCode()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    // A new recipient's country starts as US, as a new employee's does.
    QCOMPARE(w->findChild<QLineEdit*>("Country")->text(), QStringLiteral("US"));
    QCOMPARE(fw::test::typedStates(w->findChild<QComboBox*>("State")), fw::test::allTexas());
    delete w;
}

void TestRecipientWindow::addNewRecipientWithSponsorAndRows()
{
    World world;
    const int co = world.addEmployer();
    const int other = world.addRecipient(co, QStringLiteral("Al"), QStringLiteral("Adams"));
    // The third argument stands for an employee still selected in the main list. The window must
    // ignore that selection and open empty in new mode, with Add enabled and Previous disabled,
    // although Al Adams exists. The issuer's name is filled in even so, because it comes from the
    // employer and not from the recipient.
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1, other);
    QVERIFY(button(w, "Add_Emp_P")->isEnabled());
    QVERIFY(!button(w, "PrevEmp_P")->isEnabled());
    QCOMPARE(textOf(w, QStringLiteral("Isr_name")), QStringLiteral("Blue Health Ins"));

    typeInto(w, QStringLiteral("Fname"), QStringLiteral("Dana"));
    typeInto(w, QStringLiteral("Lname"), QStringLiteral("Diaz"));
    // The recipient and covered person 1 are given a date of birth and no SSN, while person 2
    // below gets an SSN and no date of birth. The save must accept both ways without showing the
    // error list, as the check on the modals after the click shows.
    typeInto(w, QStringLiteral("DOB"), QStringLiteral("1985-06-15"));
    typeInto(w, QStringLiteral("Street"), QStringLiteral("4 Pine Ct"));
    typeInto(w, QStringLiteral("City"), QStringLiteral("Tulsa"));
    child<QComboBox>(w, QStringLiteral("State"))->setCurrentText(QStringLiteral("Oklahoma-OK"));
    typeInto(w, QStringLiteral("Country"), QStringLiteral("US"));
    typeInto(w, QStringLiteral("ZIP"), QStringLiteral("74101"));
    // The code is typed as a small letter, and the save below must still pass without an error
    // list.
    typeInto(w, QStringLiteral("ID_HealthCov"), QStringLiteral("b"));
    clickBox(w, QStringLiteral("Empr_CheckBox"));
    QCOMPARE(textOf(w, QStringLiteral("EmprName")), QStringLiteral("Acme Health"));
    typeInto(w, QStringLiteral("Fname1"), QStringLiteral("Dana"));
    typeInto(w, QStringLiteral("Lname1"), QStringLiteral("Diaz"));
    typeInto(w, QStringLiteral("DOB1"), QStringLiteral("1985-06-15"));
    // Row 1 uses the all-year box and row 2 uses two single months, so the reopened window can be
    // checked for both kinds. All1 must lock Jan1 there, and Mar2 and Apr2 must lock All2, without
    // any click after loading.
    clickBox(w, QStringLiteral("All1"));
    typeInto(w, QStringLiteral("Fname2"), QStringLiteral("Kim"));
    typeInto(w, QStringLiteral("Lname2"), QStringLiteral("Diaz"));
    typeInto(w, QStringLiteral("SSN2"), QStringLiteral("387-65-4321"));
    clickBox(w, QStringLiteral("Mar2"));
    clickBox(w, QStringLiteral("Apr2"));
    QVERIFY(!button(w, "UpdateEmp_P")->isEnabled());

    button(w, "Add_Emp_P")->click();
    QVERIFY(gone(w));
    QVERIFY(world.boxes.boxes.isEmpty());
    QCOMPARE(world.platform().modals.size(), 0);
    // Al is already stored, so this has to give the key of the recipient just added and not simply
    // of any recipient. The reopened window below proves it by showing Diaz. With nothing stored
    // the same call gives -1, which missingFirstNameSavesNothing relies on.
    const int key = world.db().getGENRecipientPK();
    // The main window is asked to list and choose the new employee alone.
    QCOMPARE(world.main.count(RecordingMainWindow::saved(fw::FormKind::Statement1095B, key)), 1);
    QVERIFY(world.main.calls.contains(QStringLiteral("Refresh")));

    // Reopened, the window shows what was entered.
    QPointer<RecipientGenInfoDetails> again = openEditor(co, key);
    QCOMPARE(textOf(again, QStringLiteral("Lname")), QStringLiteral("Diaz"));
    QCOMPARE(child<QComboBox>(again, QStringLiteral("State"))->currentText(), QStringLiteral("Oklahoma-OK"));
    QVERIFY(box(again, QStringLiteral("Empr_CheckBox"))->isChecked());
    QCOMPARE(textOf(again, QStringLiteral("EmprEIN")), QStringLiteral("12-3456789"));
    QVERIFY(box(again, QStringLiteral("All1"))->isChecked());
    QVERIFY(!box(again, QStringLiteral("Jan1"))->isEnabled());
    QVERIFY(box(again, QStringLiteral("Mar2"))->isChecked());
    QVERIFY(!box(again, QStringLiteral("All2"))->isEnabled());
    QCOMPARE(textOf(again, QStringLiteral("SSN2")), QStringLiteral("387-65-4321"));
    QVERIFY(again->theRecipient().getValidated());
    delete again;
}

void TestRecipientWindow::roundTripOfEighteenRows()
{
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Pat"), QStringLiteral("Lee"), [](RecipientGENInfo& r) {
        r.setVoided(true);
        r.setShop(QStringLiteral("kept"));
        // Each row gets different data, so that rows or columns swapped in saving would show. Row
        // 1 becomes ChildB with SSN 123-45-1001 and month index 5, as 1 * 5 % 12 = 5. Row 2 gets
        // month 10, and row 4 gets month 8, from 20 % 12. Every third row takes the all-year box
        // instead, because the window does not allow that box together with single months.
        for (int k = 1; k <= kRows; ++k) {
            r.setFieldValue(rowName(QStringLiteral("CName"), k), QStringLiteral("Child") + QChar(u'A' + k));
            r.setFieldValue(rowName(QStringLiteral("CMName"), k), QStringLiteral("M"));
            r.setFieldValue(rowName(QStringLiteral("CLName"), k), QStringLiteral("Lee"));
            r.setFieldValue(rowName(QStringLiteral("SSN"), k), QStringLiteral("123-45-%1").arg(1000 + k));
            if (k % 3 == 0)
                r.setFieldValue(allYearBox(k), true);
            else
                r.setFieldValue(monthBox((k * 5) % 12, k), true);
        }
    });
    // The reference is read back from the database, not taken from the values set above. Both
    // sides of the comparison have then been through storage once, and a difference can only come
    // from loading, showing and saving in the window.
    const RecipientGENInfo before = world.db().getGENRecipientInfo(key);
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    touch(w);
    button(w, "UpdateEmp_P")->click();
    QVERIFY(gone(w));
    const RecipientGENInfo after = world.db().getGENRecipientInfo(key);
    // The loop goes through the record's own field table, so a field added to that table is
    // compared without a change here. The validated flag is left out because saving sets it from
    // the checks; it is tested by itself after the loop. A failure prints the name of the field.
    for (const auto& f : RecipientGENInfo::fields()) {
        if (QByteArray(f.name) == "validated" || QByteArray(f.name) == "Shop" || QByteArray(f.name) == "shop")
            continue;
        QVERIFY2(f.get(after) == f.get(before), f.name);
    }
    QVERIFY(after.getValidated());
}

void TestRecipientWindow::closeQuestion_data()
{
    // The close box and the CancelEmp_P button must ask the same question and obey it alike, so
    // each of the three answers is run through both routes. Only cancel leaves the window open,
    // and only yes changes the stored city.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("viaCancelButton");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedCity");
    QTest::newRow("close yes") << 2 << false << true << "Waco";
    QTest::newRow("close no") << 16 << false << true << "Austin";
    QTest::newRow("close cancel") << 8 << false << false << "Austin";
    QTest::newRow("button yes") << 2 << true << true << "Waco";
    QTest::newRow("button no") << 16 << true << true << "Austin";
    QTest::newRow("button cancel") << 8 << true << false << "Austin";
}

void TestRecipientWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, viaCancelButton);
    QFETCH(bool, closed);
    QFETCH(QString, storedCity);
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    typeInto(w, QStringLiteral("City"), QStringLiteral("Waco"));
    world.boxes.answers.enqueue(answer);
    if (viaCancelButton)
        button(w, "CancelEmp_P")->click();
    else
        w->close();
    QCOMPARE(world.boxes.boxes.size(), 1);
    const Box& b = world.boxes.boxes.first();
    QCOMPARE(b.caption, QStringLiteral("Save before closing?"));
    QCOMPARE(b.details, QStringLiteral("You may have unsaved changes. Would you like to save before closing?"));
    QCOMPARE(b.title, QStringLiteral("1095-B Recipient Details"));
    // The style 26 equals 2 + 8 + 16, the sum of the three answer codes used in this test's rows.
    QCOMPARE(b.style, 26);
    QCOMPARE(b.image, 1024);
    // gone() also carries out the pending deletion, so from here on w is null whenever the row
    // expects a close. That is why w is used only in the branch for a window that stayed open.
    QCOMPARE(gone(w), closed);
    QCOMPARE(world.db().getGENRecipientInfo(key).getCity(), storedCity);
    if (!closed) {
        QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
        QVERIFY(button(w, "UpdateEmp_P")->isDefault());
        delete w;
    } else {
        // The main window must be told to refresh after each close, even when the answer was no
        // and nothing was saved.
        QCOMPARE(world.main.calls.last(), QStringLiteral("Refresh"));
    }
}

void TestRecipientWindow::errorListCancelAfterYesKeepsWindow()
{
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    typeInto(w, QStringLiteral("ZIP"), QStringLiteral("733"));
    // Two things happen inside the one close() call, and both replies must be ready before it. The
    // answer 2 asks for a save, the save finds the short ZIP and shows the error list, and Cancel
    // in that list must stop the save and the close together. The window stays, and the stored ZIP
    // remains 73301.
    world.boxes.answers.enqueue(2);
    world.platform().answerModalClick(QStringLiteral("Cancel"));
    w->close();
    QVERIFY(!gone(w));
    QVERIFY(w->isVisible());
    QCOMPARE(world.db().getGENRecipientInfo(key).getZip(), QStringLiteral("73301"));
    QVERIFY(world.platform().modals.first().texts.join('\n').contains(
        QStringLiteral("Recipient's ZIP: \"733\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).")));
    // The changes are still pending: closing asks again.
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
    QVERIFY(button(w, "CancelEmp_P")->isEnabled());
    // The second attempt goes through the button and drops the changes. It is the second box in
    // the count below: a cancelled error list must not mark the record as saved, or this close
    // would pass without a question.
    world.boxes.answers.enqueue(16);
    button(w, "CancelEmp_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.boxes.boxes.size(), 2);
}

void TestRecipientWindow::updateErrorListCancelRestoresNavigation()
{
    World world;
    const int co = world.addEmployer();
    world.addRecipient(co, QStringLiteral("Al"), QStringLiteral("Adams"));
    // Baker sorts between Adams and Cole, so both navigation buttons are enabled before the save.
    // Only then does the test show that they are given back after the list is cancelled, and not
    // just left disabled.
    const int b = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    world.addRecipient(co, QStringLiteral("Cy"), QStringLiteral("Cole"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, b);
    typeInto(w, QStringLiteral("ID_HealthCov"), QStringLiteral("Z"));
    bool navigationOffDuringList = false;
    // The buttons are disabled only while the error list is open, so the reply is a function that
    // runs at that moment, looks at them and then clicks Cancel itself. It keeps the result in a
    // bool for later, because QVERIFY leaves its function with a plain return, which a lambda
    // returning int cannot contain.
    world.platform().answerModal([&](QWidget* dialog) {
        navigationOffDuringList = !button(w, "PrevEmp_P")->isEnabled() && !button(w, "NextEmp_P")->isEnabled() &&
                                  !button(w, "CancelEmp_P")->isEnabled();
        child<QPushButton>(dialog, QStringLiteral("Cancel"))->click();
        return -1;
    });
    button(w, "UpdateEmp_P")->click();
    QVERIFY(navigationOffDuringList);
    QVERIFY(!gone(w));
    QVERIFY(button(w, "PrevEmp_P")->isEnabled());
    QVERIFY(button(w, "NextEmp_P")->isEnabled());
    QVERIFY(button(w, "CancelEmp_P")->isEnabled());
    QVERIFY(!button(w, "Add_Emp_P")->isEnabled());
    // The change is still pending rather than silently dropped.
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
    QCOMPARE(world.db().getGENRecipientInfo(b).getPolicyOrigin(), QStringLiteral("B"));
    delete w;
}

void TestRecipientWindow::missingFirstNameSavesNothing()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    // With a last name alone the save must stop at the name message, before the error list: one
    // box and no modal. Nothing is stored, so the key lookup gives -1, and the buttons must be
    // usable again for another try.
    typeInto(w, QStringLiteral("Lname"), QStringLiteral("Diaz"));
    button(w, "Add_Emp_P")->click();
    QVERIFY(!gone(w));
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().details,
             QStringLiteral("You must enter a Recipient's Name between 1 and 23 characters to save this recipient."));
    QCOMPARE(world.platform().modals.size(), 0);
    QCOMPARE(world.db().getGENRecipientPK(), -1);
    QVERIFY(button(w, "Add_Emp_P")->isEnabled());
    QVERIFY(button(w, "CancelEmp_P")->isEnabled());
    delete w;
}

void TestRecipientWindow::typingLimitFromTag()
{
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    auto* zip = child<QLineEdit>(w, QStringLiteral("ZIP"));
    // Ten characters are just enough for the long form XXXXX-XXXX. The first ten digits below
    // replace the selected text and fill the field, and the eleventh key must have no effect. The
    // limit concerns length alone: 1234567890 is accepted while typing, though it is not a valid
    // ZIP.
    QCOMPARE(fw::lengthLimitOf(zip), 10);
    zip->setFocus();
    zip->selectAll();
    QTest::keyClicks(zip, QStringLiteral("1234567890"));
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
    QTest::keyClicks(zip, QStringLiteral("1"));
    QCOMPARE(zip->text(), QStringLiteral("1234567890"));
    // Every text field carries a limit.
    for (const auto& f : fw::gen::recipientTextFields())
        QVERIFY2(fw::lengthLimitOf(child<QLineEdit>(w, f.outlet)) == f.limit, qPrintable(f.outlet));
    delete w;
}

void TestRecipientWindow::newModeNeverEnablesUpdate()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    // A text field, a box of the form and a month of a covered row are changed in turn, since each
    // could enable Update by its own route. In new mode there is no stored record to update, so
    // Add must remain the enabled and default button.
    typeInto(w, QStringLiteral("City"), QStringLiteral("Waco"));
    clickBox(w, QStringLiteral("VOID"));
    clickBox(w, QStringLiteral("Jan5"));
    QVERIFY(!button(w, "UpdateEmp_P")->isEnabled());
    QVERIFY(button(w, "Add_Emp_P")->isEnabled());
    QVERIFY(button(w, "Add_Emp_P")->isDefault());
    // What was typed is not dropped without the question.
    world.boxes.answers.enqueue(16);
    w->close();
    QVERIFY(gone(w));
    QCOMPARE(world.captions(), QStringList{QStringLiteral("Save before closing?")});
}

void TestRecipientWindow::siAndSponsorBoxes()
{
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    auto* name = child<QLineEdit>(w, QStringLiteral("EmprName"));

    clickBox(w, QStringLiteral("Empr_CheckBox"));
    QCOMPARE(name->text(), QStringLiteral("Acme Health"));
    QCOMPARE(textOf(w, QStringLiteral("EmprState")), QStringLiteral("Delaware-DE"));
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
    // Ticked, Part II is the employer's as print and the file take it: what
    // is typed there would be stored and never shown on the form.
    QVERIFY(name->isReadOnly());
    QVERIFY(!fw::EditorBase::hasInUseBackground(name));
    QTest::keyClicks(name, "Other Co");
    QCOMPARE(name->text(), QStringLiteral("Acme Health"));
    clickBox(w, QStringLiteral("Empr_CheckBox"));
    QVERIFY(!name->isReadOnly());
    QVERIFY(fw::EditorBase::hasInUseBackground(name));
    // The box is ticked again so that the SI box, clicked next, finds the employer's data in Part
    // II and has something to clear. SI must untick and lock the employer box and empty the
    // fields, except for the country, which goes back to US.
    clickBox(w, QStringLiteral("Empr_CheckBox"));

    clickBox(w, QStringLiteral("SI_CheckBox"));
    QVERIFY(!box(w, QStringLiteral("Empr_CheckBox"))->isChecked());
    QVERIFY(!box(w, QStringLiteral("Empr_CheckBox"))->isEnabled());
    QVERIFY(!name->isEnabled());
    QCOMPARE(name->text(), QString());
    QCOMPARE(textOf(w, QStringLiteral("EmprCountry")), QStringLiteral("US"));
    QVERIFY(!fw::EditorBase::hasInUseBackground(name));

    // Unticking SI gives the fields back, but does not bring back the employer tick that it
    // removed. Part II is therefore empty and open for typing.
    clickBox(w, QStringLiteral("SI_CheckBox"));
    QVERIFY(name->isEnabled());
    QVERIFY(box(w, QStringLiteral("Empr_CheckBox"))->isEnabled());
    QCOMPARE(name->text(), QString());
    QCOMPARE(textOf(w, QStringLiteral("EmprCountry")), QStringLiteral("US"));
    QVERIFY(fw::EditorBase::hasInUseBackground(name));

    // Ticking and unticking must take the employer's data out again, leaving an empty name and US
    // as at the start. The record behind the window has to follow the box too, so its sponsor
    // check is false at the end.
    clickBox(w, QStringLiteral("Empr_CheckBox"));
    clickBox(w, QStringLiteral("Empr_CheckBox"));
    QCOMPARE(name->text(), QString());
    QCOMPARE(textOf(w, QStringLiteral("EmprCountry")), QStringLiteral("US"));
    QVERIFY(!w->theRecipient1().getSponCheck());

    // Part III is the employer's issuer, read-only on the window colour.
    auto* issuer = child<QLineEdit>(w, QStringLiteral("Isr_City"));
    QCOMPARE(issuer->text(), QStringLiteral("Hartford"));
    QVERIFY(issuer->isReadOnly());
    QVERIFY(!fw::EditorBase::hasInUseBackground(issuer));
    QCOMPARE(issuer->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Window));
    delete w;
}

void TestRecipientWindow::storedSiAndSponsorCheck()
{
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"),
                                       [](RecipientGENInfo& r) { r.setSelf(true); });
    // This stores SI and the sponsor check together, a pair that cannot be made by ticking SI in
    // the window, because that unticks the employer box. Opening such a record must keep the tick
    // but lock it and show Part II empty. When SI is unticked, the kept tick takes effect and
    // fills in the employer's present name, Acme Health, and not the stored Old Name.
    RecipientGENInfo stored = world.db().getGENRecipientInfo(key);
    RecipientGENInfo1 sponsor;
    sponsor.setSponCheck(true);
    sponsor.setSName(QStringLiteral("Old Name"));
    QVERIFY(world.db().updateGENRecipientInfo(stored, &sponsor));

    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    QVERIFY(box(w, QStringLiteral("Empr_CheckBox"))->isChecked());
    QVERIFY(!box(w, QStringLiteral("Empr_CheckBox"))->isEnabled());
    QCOMPARE(textOf(w, QStringLiteral("EmprName")), QString());
    clickBox(w, QStringLiteral("SI_CheckBox"));
    QCOMPARE(textOf(w, QStringLiteral("EmprName")), QStringLiteral("Acme Health"));
    QCOMPARE(textOf(w, QStringLiteral("EmprCountry")), QStringLiteral("US"));
    QVERIFY(child<QLineEdit>(w, QStringLiteral("EmprName"))->isReadOnly());
    delete w;
}

void TestRecipientWindow::monthAndAllYearBoxes_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("row 1") << 1;
    QTest::newRow("row 6") << 6;
    QTest::newRow("row 18") << 18;
}

void TestRecipientWindow::monthAndAllYearBoxes()
{
    QFETCH(int, row);
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    // The neighbour used to show that other rows are untouched. It is an existing row in each
    // case: 2 for row 1, 5 for row 6 and 17 for row 18.
    const int other = row == 1 ? 2 : row - 1;
    QCheckBox* all = box(w, allYearBox(row));

    clickBox(w, monthBox(3, row));
    QVERIFY(!all->isEnabled());
    QVERIFY(!all->isChecked());
    QVERIFY(button(w, "UpdateEmp_P")->isEnabled() && w->isModified());
    QVERIFY(button(w, "UpdateEmp_P")->isDefault());
    // Two months are ticked and then one is unticked. The all-year box must stay locked while the
    // other month remains, so its state has to come from the whole row and not from the last
    // click. Unticking the second month frees it, still unticked.
    clickBox(w, monthBox(7, row));
    clickBox(w, monthBox(3, row));
    QVERIFY(!all->isEnabled());
    clickBox(w, monthBox(7, row));
    QVERIFY(all->isEnabled());
    QVERIFY(!all->isChecked());

    // The rule also works the other way: the all-year box locks all twelve months of its own row
    // and leaves them unticked, and unticking it releases them all.
    clickBox(w, allYearBox(row));
    for (int m = 0; m < 12; ++m) {
        QVERIFY(!box(w, monthBox(m, row))->isEnabled());
        QVERIFY(!box(w, monthBox(m, row))->isChecked());
    }
    // Other rows are untouched.
    QVERIFY(box(w, monthBox(0, other))->isEnabled());
    QVERIFY(box(w, allYearBox(other))->isEnabled());
    clickBox(w, allYearBox(row));
    for (int m = 0; m < 12; ++m)
        QVERIFY(box(w, monthBox(m, row))->isEnabled());

    // A mixed state counts as ticked.
    box(w, monthBox(0, row))->setTristate(true);
    // Setting the state in code does not send the clicked signal, so the window's month step is
    // called by hand on the next line. The mixed state is neither checked nor unchecked, and the
    // row must still count as having a month.
    box(w, monthBox(0, row))->setCheckState(Qt::PartiallyChecked);
    w->monthClicked(row);
    QVERIFY(!all->isEnabled());
    delete w;
}

void TestRecipientWindow::notUsSwitch_data()
{
    QTest::addColumn<bool>("editMode");
    QTest::newRow("edit") << true;
    QTest::newRow("new") << false;
}

void TestRecipientWindow::notUsSwitch()
{
    QFETCH(bool, editMode);
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, editMode ? key : -1);
    auto* popup = child<QComboBox>(w, QStringLiteral("State"));
    auto* free = child<QLineEdit>(w, QStringLiteral("state_not_inus_RecGen"));
    // A real state is chosen first so that the switch has something to clear. Ticking the box sets
    // the list to None and opens the free text. Unticking empties the free text and gives back the
    // list, still at None: neither Alabama nor, when the box is ticked again, Ontario may return.
    popup->setCurrentText(QStringLiteral("Alabama-AL"));
    clickBox(w, QStringLiteral("Address_not_inUS_GenRec_Checkbox"));
    QCOMPARE(popup->currentText(), QStringLiteral("None"));
    QVERIFY(!popup->isEnabled());
    QVERIFY(free->isEnabled());
    QCOMPARE(free->text(), QString());
    QCOMPARE(button(w, "UpdateEmp_P")->isEnabled(), editMode);
    QCOMPARE(button(w, "Add_Emp_P")->isEnabled(), !editMode);
    typeInto(w, QStringLiteral("state_not_inus_RecGen"), QStringLiteral("Ontario"));
    clickBox(w, QStringLiteral("Address_not_inUS_GenRec_Checkbox"));
    QVERIFY(popup->isEnabled());
    QCOMPARE(popup->currentText(), QStringLiteral("None"));
    QCOMPARE(free->text(), QString());
    QVERIFY(!free->isEnabled());
    clickBox(w, QStringLiteral("Address_not_inUS_GenRec_Checkbox"));
    QCOMPARE(free->text(), QString());

    if (editMode) {
        // Stored abroad, reopened: the province in the free text, "None" locked.
        typeInto(w, QStringLiteral("state_not_inus_RecGen"), QStringLiteral("Ontario"));
        typeInto(w, QStringLiteral("ZIP"), QStringLiteral("12345"));
        button(w, "UpdateEmp_P")->click();
        QVERIFY(gone(w));
        QCOMPARE(world.db().getGENRecipientInfo(key).getState(), QStringLiteral("Ontario"));
        QPointer<RecipientGenInfoDetails> again = openEditor(co, key);
        QVERIFY(box(again, QStringLiteral("Address_not_inUS_GenRec_Checkbox"))->isChecked());
        QCOMPARE(textOf(again, QStringLiteral("state_not_inus_RecGen")), QStringLiteral("Ontario"));
        QVERIFY(!child<QComboBox>(again, QStringLiteral("State"))->isEnabled());
        delete again;
    } else {
        delete w;
    }
}

void TestRecipientWindow::storedStateMatchedOrKept()
{
    World world;
    const int co = world.addEmployer();
    // Adams sorts before Baker, so the window opens on the record with the state tx and Next leads
    // to the one with Atlantis. The first must be matched by its code without regard to case, and
    // the second has no match in the list.
    const int coded = world.addRecipient(co, QStringLiteral("Al"), QStringLiteral("Adams"),
                                         [](RecipientGENInfo& r) { r.setState(QStringLiteral("tx")); });
    const int odd = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"),
                                       [](RecipientGENInfo& r) { r.setState(QStringLiteral("Atlantis")); });
    QPointer<RecipientGenInfoDetails> w = openEditor(co, coded);
    QCOMPARE(child<QComboBox>(w, QStringLiteral("State"))->currentText(), QStringLiteral("Texas-TX"));
    QCOMPARE(world.db().getGENRecipientInfo(coded).getState(), QStringLiteral("tx")); // opening stores nothing
    button(w, "NextEmp_P")->click();
    // Shown as stored; a state the list lacks still fails the check.
    QCOMPARE(child<QComboBox>(w, QStringLiteral("State"))->currentText(), QStringLiteral("Atlantis"));
    QVERIFY(!w->flags()[7]);
    typeInto(w, QStringLiteral("City"), QStringLiteral("Waco"));
    // The unknown state makes the save show the error list, and this reply saves in spite of it.
    // Afterwards both the new city and the unmatched state must be stored: the state may not be
    // replaced by None or emptied.
    world.platform().answerModalClick(QStringLiteral("Continue Anyway"));
    button(w, "UpdateEmp_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getGENRecipientInfo(odd).getState(), QStringLiteral("Atlantis"));
    QCOMPARE(world.db().getGENRecipientInfo(odd).getCity(), QStringLiteral("Waco"));
}

void TestRecipientWindow::instructionsLink()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    button(w, "Link1095B")->click();
    QCOMPARE(world.platform().urlsOpened.size(), 1);
    QCOMPARE(world.platform().urlsOpened.first(), QUrl(fw::InstallSettings::current().instructions1095B));
    QCOMPARE(world.platform().urlsOpened.first().scheme(), QStringLiteral("https"));
    QVERIFY(world.platform().alerts.isEmpty());
    // No browser took it: the address is shown to copy.
    world.platform().setOpenUrlResult(false);
    // The alert is answered inside the click, so the reply must be set before it. The first click
    // was made while opening still worked and must not have shown any alert, which is why the
    // count below is exactly one.
    world.platform().answerAlert(fw::AlertFirstButtonReturn);
    button(w, "Link1095B")->click();
    QCOMPARE(world.platform().alerts.size(), 1);
    QVERIFY(world.platform().alerts.first().informativeText.contains(fw::InstallSettings::current().instructions1095B));
    delete w;
}

void TestRecipientWindow::saveKeepsFilingIds()
{
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    // The order matters: both ids are written to the database after the window has loaded its copy
    // of the record. A save that wrote back that whole copy would put the old ids over 77 and 5.
    // The save must therefore store the edited city and leave the ids as they are in the database.
    QVERIFY(world.db().UpdateRec_RecordId_B(key, co, 77));
    QVERIFY(world.db().UpdateRec_SubmissionID_B(key, co, 5));
    typeInto(w, QStringLiteral("City"), QStringLiteral("Waco"));
    button(w, "UpdateEmp_P")->click();
    QVERIFY(gone(w));
    const RecipientGENInfo stored = world.db().getGENRecipientInfo(key);
    QCOMPARE(stored.getCity(), QStringLiteral("Waco"));
    QCOMPARE(stored.getRecordID(), 77);
    QCOMPARE(stored.getSubmissionID(), 5);
}

void TestRecipientWindow::closeChangedRecord_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // These rows cover new and stored recipients with three ways of closing: the Cancel button,
    // the close box and the Esc key. As in the other tables, 2 saves, 16 drops the changes and 8
    // keeps the window open.
    QTest::newRow("new, Cancel, Save") << false << "button" << 2 << true << true;
    QTest::newRow("new, close box, Don't Save") << false << "close" << 16 << true << false;
    QTest::newRow("new, Cancel, Cancel") << false << "button" << 8 << false << false;
    QTest::newRow("new, Esc, Save") << false << "esc" << 2 << true << true;
    QTest::newRow("stored, Esc, Save") << true << "esc" << 2 << true << true;
    QTest::newRow("stored, Esc, Don't Save") << true << "esc" << 16 << true << false;
    QTest::newRow("stored, Esc, Cancel") << true << "esc" << 8 << false << false;
}

void TestRecipientWindow::closeChangedRecord()
{
    QFETCH(bool, stored);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    World world;
    const int co = world.addEmployer();
    const int key = stored ? world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker")) : -1;
    QPointer<RecipientGenInfoDetails> w = openEditor(co, key);
    if (!stored) {
        typeInto(w, QStringLiteral("Fname"), QStringLiteral("Cy"));
        typeInto(w, QStringLiteral("SSN"), QStringLiteral("123-45-6788"));
        clickBox(w, QStringLiteral("Jan1"));
    }
    typeInto(w, QStringLiteral("City"), QStringLiteral("Waco"));
    world.boxes.answers.enqueue(answer);
    // This reply is needed for a new recipient alone. It has a name, an SSN, a month and a city
    // but no street or ZIP, so saving brings up the error list. The stored recipient has complete
    // data and saves without a list.
    if (saved && !stored) // a new recipient typed this far fails some checks
        world.platform().answerModalClick(QStringLiteral("Continue Anyway"));
    requestClose(w, how, QStringLiteral("CancelEmp_P"));

    QCOMPARE(world.captions(), QStringList{QStringLiteral("Save before closing?")});
    QCOMPARE(gone(w), closes);
    // The list of the employer's recipients shows whether a record was added. A new one must
    // appear only when saved. For a stored one the count must stay 1, so that saving on close
    // updates the record and does not add a second.
    const QList<RecipientGENInfo> all = world.db().getRecipientInfo1(0, {co});
    if (stored) {
        QCOMPARE(all.size(), 1);
        QCOMPARE(world.db().getGENRecipientInfo(key).getCity(), saved ? QStringLiteral("Waco") : QStringLiteral("Austin"));
    } else {
        QCOMPARE(all.size(), saved ? 1 : 0);
        if (saved) {
            const RecipientGENInfo added = world.db().getGENRecipientInfo(all.first().getPK());
            QCOMPARE(added.getName(), QStringLiteral("Cy"));
            QCOMPARE(added.getCity(), QStringLiteral("Waco"));
        }
    }
    if (!closes) {
        QVERIFY(w->isModified());
        QVERIFY(button(w, stored ? "UpdateEmp_P" : "Add_Emp_P")->isEnabled());
        QVERIFY(button(w, stored ? "UpdateEmp_P" : "Add_Emp_P")->isDefault());
        delete w;
    }
}

void TestRecipientWindow::namelessIsNeverStored_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("path");
    // The name check must hold on each route that can lead to a save: the Add and Update buttons,
    // the question on closing and the question on moving to the next recipient. A path ending in
    // _P is the name of a button to click; the others are ways to close the window.
    QTest::newRow("new, Add") << false << "Add_Emp_P";
    QTest::newRow("new, Esc and Save") << false << "esc";
    QTest::newRow("stored, Update") << true << "UpdateEmp_P";
    QTest::newRow("stored, close box and Save") << true << "close";
    QTest::newRow("stored, Next and Save") << true << "NextEmp_P";
}

void TestRecipientWindow::namelessIsNeverStored()
{
    QFETCH(bool, stored);
    QFETCH(QString, path);
    World world;
    const int co = world.addEmployer();
    const int key = world.addRecipient(co, QStringLiteral("Al"), QStringLiteral("Adams"));
    // Bo Baker comes after Al Adams, so that Next is enabled in the row that uses it.
    world.addRecipient(co, QStringLiteral("Bo"), QStringLiteral("Baker"));
    QPointer<RecipientGenInfoDetails> w = openEditor(co, stored ? key : -1);
    typeInto(w, QStringLiteral("Lname"), QStringLiteral("Cole"));
    typeInto(w, QStringLiteral("Fname"), QString());
    world.boxes.answers.enqueue(2); // Save, where the window asks
    if (path.endsWith(QLatin1String("_P")))
        button(w, qPrintable(path))->click();
    else
        requestClose(w, path, QStringLiteral("CancelEmp_P"));
    // The last box is read because some paths show two: the question whether to save, then the
    // message about the name. Add and Update go straight to the save and do not ask first.
    QCOMPARE(world.boxes.boxes.last().details,
             QStringLiteral("You must enter a Recipient's Name between 1 and 23 characters to save this recipient."));
    QVERIFY(world.platform().modals.isEmpty());
    QVERIFY(!gone(w));
    QCOMPARE(world.db().getRecipientInfo1(0, {co}).size(), 2);
    QCOMPARE(world.db().getGENRecipientInfo(key).getName(), QStringLiteral("Al"));
    QCOMPARE(w->theRecipient().getPK(), stored ? key : -1); // Next did not move on
    QVERIFY(w->isModified());
    delete w;
}

void TestRecipientWindow::tabGoesAlongTheCoveredRow()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    // Keyboard focus belongs to the active window. Without activating this one and waiting for it,
    // focusWidget() could be null and the key clicks below would have no target.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    child<QLineEdit>(w, QStringLiteral("Fname3"))->setFocus();
    QStringList reached;
    // Eighteen presses go once along row 3 and one step beyond: five controls from Mname3 to All3,
    // twelve months, then Fname4. A tab order that ran down the columns would fail at the first
    // press, by reaching Fname4 instead of Mname3.
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QStringList expected = {"Mname3", "Lname3", "SSN3", "DOB3", "All3"};
    for (const QString& m : monthNames())
        expected << m + QLatin1String("3");
    expected << "Fname4";
    QCOMPARE(reached, expected);

    // A person typed with Tab stays in one row, and the months tick by Space.
    child<QLineEdit>(w, QStringLiteral("Fname5"))->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dee"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Fox"));
    // From Lname5 the four steps are SSN5, DOB5, All5 and Jan5. Space then ticks the month as a
    // click would, which must also lock the all-year box of that row.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Jan5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(textOf(w, QStringLiteral("Fname5")), QStringLiteral("Dee"));
    QCOMPARE(textOf(w, QStringLiteral("Lname5")), QStringLiteral("Fox"));
    QVERIFY(box(w, QStringLiteral("Jan5"))->isChecked());
    QVERIFY(!box(w, QStringLiteral("All5"))->isEnabled()); // the month step ran
    delete w;
}

void TestRecipientWindow::partOneInReadingOrder()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    const QStringList order = {"Fname", "Mname", "Lname", "SSN", "DOB", "Street", "City", "State",
                               "Address_not_inUS_GenRec_Checkbox", "Country", "ZIP", "ID_HealthCov",
                               "Empr_CheckBox", "EmprName"};
    // Each name is checked with the one after it, so the loop stops one before the end. The test
    // follows Qt's focus chain and presses no keys, so unlike the Tab test it does not need an
    // active window.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = w->control(order.at(i))->nextInFocusChain();
        // Disabled fields (the free-text state, box 9) are passed over.
        while (next && (!next->isEnabled() || next->focusPolicy() == Qt::NoFocus))
            next = next->nextInFocusChain();
        QVERIFY2(next == w->control(order.at(i + 1)), qPrintable(order.at(i) + " -> " + order.at(i + 1)));
    }
    delete w;
}

void TestRecipientWindow::fitsLaptopScreen()
{
    World world;
    const int co = world.addEmployer();
    QPointer<RecipientGenInfoDetails> w = openEditor(co, -1);
    checkFitsLaptopScreen(w);
    delete w;
}

// The test class with Q_OBJECT is defined in a .cpp file, so the code that moc makes for it has to
// be included here, after the class is complete. Without that include the class's meta-object
// would be missing at link time.
FW_TEST_MAIN(TestRecipientWindow)
#include "tst_recipientwindow.moc"
