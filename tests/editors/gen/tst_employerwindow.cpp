// The 1094-B employer window driven offscreen on a temporary company database.

#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "tests/editors/gen/GenWorld.h"

using namespace genworld;

namespace {

const QString kClose = QStringLiteral("Save before closing?");

CompanyGenInfoDetails* openEditor(int key)
{
    if (key < 0) {
        comp_details.setModeToNew();
    } else {
        comp_details.setModeToEdit();
        comp_details.selectedCompanies().append(key);
        comp_details.selectedType().append(0);
    }
    auto* w = new CompanyGenInfoDetails;
    w->show();
    CompanyGENFrame = true;
    return w;
}

QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }

bool gone(const QPointer<CompanyGenInfoDetails>& w)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

} // namespace

class TestEmployerWindow : public QObject {
    Q_OBJECT
private slots:
    void addNewEmployer();
    void updateStoresTrimmedAndReports();
    void closeQuestion_data();
    void closeQuestion();
    void errorListCancelKeepsWindow();
    void missingNameGivesBoxThenList();
    void nameEditableOnlyWhenNew();
    void typingLimitAndCut();
    void storedStateMatchedOrKept();
    void outsideUsBox();
    void validatesOnOpenAfterAnEditorClosed();
    void saveKeepsFilingCounters();
    void storageFailureKeepsWindowOpen();
    void hooksMakeBothEditors();
};

void TestEmployerWindow::addNewEmployer()
{
    World world;
    world.addEmployer(QStringLiteral("Other"));
    comp_details.selectedCompanies().append(0);
    comp_details.selectedType().append(0);
    QPointer<CompanyGenInfoDetails> w = openEditor(-1);
    QVERIFY(button(w, "AddEmpr_P")->isEnabled());
    QVERIFY(button(w, "AddEmpr_P")->isDefault());
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());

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
    // Typing in new mode never enables Update.
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());

    QTest::keyClick(w, Qt::Key_Return); // Add is the Return-key button
    QVERIFY(gone(w));
    QCOMPARE(comp_details.selectedCompanies().values(), QList<int>{1});
    QCOMPARE(comp_details.selectedType().values(), QList<int>{0});
    QVERIFY(!CompanyGENFrame);
    const CompanyGENInfo stored = world.db().getCompanyInfo(1);
    QCOMPARE(stored.getName(), QStringLiteral("New Co"));
    QCOMPARE(stored.getState(), QStringLiteral("Nevada-NV"));
    QCOMPARE(stored.getIssuerName(), QStringLiteral("Ins Co"));
    QCOMPARE(stored.getIssuerState(), QStringLiteral("None"));
    QVERIFY(stored.getValidated());
    QVERIFY(world.boxes.boxes.isEmpty());
    QVERIFY(world.main.calls.contains(QStringLiteral("setCmpyGenInfo 0")));
    QVERIFY(world.main.calls.contains(QStringLiteral("FillCompanyList 0")));
    QVERIFY(world.main.calls.contains(QStringLiteral("ReselectCompanies")));
}

void TestEmployerWindow::updateStoresTrimmedAndReports()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    QVERIFY(!button(w, "AddEmpr_P")->isEnabled());
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());
    typeInto(w, QStringLiteral("City_town_txt"), QStringLiteral("  New Castle "));
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled());
    QVERIFY(button(w, "UpdateEmpr_P")->isDefault());
    QVERIFY(!button(w, "AddEmpr_P")->isDefault());

    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getCompanyInfo(key).getCity(), QStringLiteral("New Castle"));
    QVERIFY(world.db().getCompanyInfo(key).getValidated());
    QCOMPARE(comp_details.selectedCompanies().values(), (QList<int>{key, key}));
    QVERIFY(!CompanyGENFrame);
    QVERIFY(world.boxes.boxes.isEmpty());
}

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
    world.boxes.answers.enqueue(answer);
    if (viaCancelButton)
        button(w, "Cancel_B")->click();
    else
        w->close();

    QCOMPARE(world.boxes.boxes.size(), 1);
    const Box& b = world.boxes.boxes.first();
    QCOMPARE(b.caption, kClose);
    QCOMPARE(b.details, QStringLiteral("You may have unsaved changes. Would you like to save before closing?"));
    QCOMPARE(b.title, QStringLiteral("General Employer Details"));
    QCOMPARE(b.style, 26);
    QCOMPARE(b.image, 1024);
    QCOMPARE(gone(w), closed);
    QCOMPARE(CompanyGENFrame, !closed);
    QCOMPARE(world.db().getCompanyInfo(key).getCity(), storedCity);
    QCOMPARE(companyedit, 1);
    QVERIFY(world.main.calls.contains(QStringLiteral("EnableMenus 0")));
    if (!closed) {
        QVERIFY(w->isVisible());
        QVERIFY(button(w, "UpdateEmpr_P")->isEnabled());
        QVERIFY(w->isModified());
        delete w;
    }
}

void TestEmployerWindow::errorListCancelKeepsWindow()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    typeInto(w, QStringLiteral("EIN_text"), QStringLiteral("123-45-6789"));
    world.platform().answerModalClick(QStringLiteral("Cancel"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(!gone(w));
    QCOMPARE(world.platform().modals.size(), 1);
    QVERIFY(world.platform().modals.first().texts.join('\n').contains(
        QStringLiteral("Employer's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX.")));
    QCOMPARE(world.db().getCompanyInfo(key).getTaxID1(), QStringLiteral("12-3456789"));
    QVERIFY(button(w, "Cancel_B")->isEnabled());
    QVERIFY(!button(w, "AddEmpr_P")->isEnabled());

    // Continue Anyway stores the faulty record with its validated flag off.
    world.platform().answerModalClick(QStringLiteral("Continue Anyway"));
    typeInto(w, QStringLiteral("EIN_text"), QStringLiteral("123-45-6789"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    QCOMPARE(world.db().getCompanyInfo(key).getTaxID1(), QStringLiteral("123-45-6789"));
    QVERIFY(!world.db().getCompanyInfo(key).getValidated());
}

void TestEmployerWindow::missingNameGivesBoxThenList()
{
    World world;
    QPointer<CompanyGenInfoDetails> w = openEditor(-1);
    world.platform().answerModalClick(QStringLiteral("Cancel"));
    button(w, "AddEmpr_P")->click();
    QCOMPARE(world.boxes.boxes.size(), 1);
    QCOMPARE(world.boxes.boxes.first().kind, QStringLiteral("NewMessageDialog"));
    QCOMPARE(world.boxes.boxes.first().details,
             QStringLiteral("You must enter a Employer's Name between 1 and 30 characters to save this employer."));
    QCOMPARE(world.boxes.boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(world.platform().modals.size(), 1);
    QVERIFY(world.platform().modals.first().texts.join('\n').contains(
        QStringLiteral("Emplyer's Name: Must be between 1 and 30 characters.\nEmployer's EIN")));
    QVERIFY(button(w, "AddEmpr_P")->isEnabled());
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());
    QCOMPARE(world.db().getGENCompanyPK(), -1);
    delete w;
}

void TestEmployerWindow::nameEditableOnlyWhenNew()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> edit = openEditor(key);
    QVERIFY(!child<QLineEdit>(edit, QStringLiteral("EmprName_text"))->isEnabled());
    QCOMPARE(child<QLineEdit>(edit, QStringLiteral("EmprName_text"))->text(), QStringLiteral("Acme Health"));
    delete edit;
    resetSharedState();
    QPointer<CompanyGenInfoDetails> added = openEditor(-1);
    QVERIFY(child<QLineEdit>(added, QStringLiteral("EmprName_text"))->isEnabled());
    delete added;
}

void TestEmployerWindow::typingLimitAndCut()
{
    World world;
    CompanyGENInfo c = world.db().getCompanyInfo(world.addEmployer());
    c.setTaxID1(QStringLiteral("123456789012345"));
    QVERIFY(world.db().updateCompanyInfo(c));
    QPointer<CompanyGenInfoDetails> w = openEditor(c.getPK());
    auto* ein = child<QLineEdit>(w, QStringLiteral("EIN_text"));
    QCOMPARE(ein->text().size(), 15);
    // Ending the edit of the EIN field cuts the stored text to 11; the cut
    // alone is no change.
    QTest::keyClick(ein, Qt::Key_Return);
    QCOMPARE(ein->text(), QStringLiteral("12345678901"));
    QVERIFY(!button(w, "UpdateEmpr_P")->isEnabled());
    auto* city = child<QLineEdit>(w, QStringLiteral("City_town_txt"));
    city->setFocus();
    city->selectAll();
    QTest::keyClicks(city, QString(26, 'a'));
    QCOMPARE(city->text(), QString(25, 'a'));
    delete w;
}

void TestEmployerWindow::storedStateMatchedOrKept()
{
    World world;
    CompanyGENInfo c = world.db().getCompanyInfo(world.addEmployer());
    c.setState(QStringLiteral("de"));
    c.setIssuerState(QStringLiteral("Atlantis"));
    QVERIFY(world.db().updateCompanyInfo(c));
    QPointer<CompanyGenInfoDetails> w = openEditor(c.getPK());
    QCOMPARE(child<QComboBox>(w, QStringLiteral("State_Province_txt"))->currentText(), QStringLiteral("Delaware-DE"));
    QCOMPARE(child<QComboBox>(w, QStringLiteral("Issuer_State_txt"))->currentText(), QStringLiteral("None"));
    typeInto(w, QStringLiteral("Fname_txt"), QStringLiteral("Meg"));
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(gone(w));
    const CompanyGENInfo stored = world.db().getCompanyInfo(c.getPK());
    QCOMPARE(stored.getState(), QStringLiteral("Delaware-DE"));
    QCOMPARE(stored.getIssuerState(), QStringLiteral("Atlantis"));
}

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
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled());
    typeInto(w, QStringLiteral("Gen_Comp_NotUS_State"), QStringLiteral("Kent"));
    clickBox(w, QStringLiteral("AddressCheckbox_GenComp"));
    QCOMPARE(free->text(), QString());
    QVERIFY(popup->isEnabled());
    QCOMPARE(popup->currentText(), QStringLiteral("None"));
    delete w;
}

void TestEmployerWindow::validatesOnOpenAfterAnEditorClosed()
{
    World world;
    CompanyGENInfo c = world.db().getCompanyInfo(world.addEmployer());
    c.setZip(QStringLiteral("1990"));
    QVERIFY(world.db().updateCompanyInfo(c));
    QPointer<CompanyGenInfoDetails> first = openEditor(c.getPK());
    QCOMPARE(first->flags()[8], true); // companyedit clear: not validated on opening
    first->close();
    QVERIFY(gone(first));
    QCOMPARE(companyedit, 1);
    comp_details.selectedCompanies().clear();
    QPointer<CompanyGenInfoDetails> second = openEditor(c.getPK());
    QCOMPARE(second->flags()[8], false);
    QCOMPARE(child<QLineEdit>(second, QStringLiteral("Zip_ForeignPostalCode_txt"))->palette().color(QPalette::Text),
             QColor(255, 59, 48));
    delete second;
}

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

void TestEmployerWindow::storageFailureKeepsWindowOpen()
{
    World world;
    const int key = world.addEmployer();
    QPointer<CompanyGenInfoDetails> w = openEditor(key);
    typeInto(w, QStringLiteral("Street_txt"), QStringLiteral("5 New Rd"));
    world.db().Close();
    button(w, "UpdateEmpr_P")->click();
    QVERIFY(!gone(w));
    QCOMPARE(world.captions(), QStringList{QStringLiteral("Unable to save the employer.")});
    QVERIFY(button(w, "UpdateEmpr_P")->isEnabled());
    QVERIFY(CompanyGENFrame);
    delete w;
}

void TestEmployerWindow::hooksMakeBothEditors()
{
    World world;
    const int co = world.addEmployer();
    comp_details.selectedCompanies().append(co);
    std::function<QWidget*()> employer, recipient;
    fw::gen::installGenEditorHooks(employer, recipient);
    QVERIFY(employer && recipient);
    std::unique_ptr<QWidget> e(employer());
    std::unique_ptr<QWidget> r(recipient());
    QVERIFY(qobject_cast<CompanyGenInfoDetails*>(e.get()));
    QVERIFY(qobject_cast<RecipientGenInfoDetails*>(r.get()));
    QCOMPARE(r->windowTitle(), QStringLiteral("Employee General Details"));
}

QTEST_MAIN(TestEmployerWindow)
#include "tst_employerwindow.moc"
