#include "app/LengthLimit.h"
#include "app/ScreenFit.h"
#include "records/Utils.h"
#include "editors/common/EditorBase.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace editortest;

namespace {

// The smallest editor: two fields, a box, a pop-up and two buttons.
class SampleEditor : public fw::EditorBase {
public:
    explicit SampleEditor(const fw::EditorChoice& choice = {}) : fw::EditorBase(choice)
    {
        auto* form = new QVBoxLayout(page());
        form->addWidget(addLineEdit(QStringLiteral("Name"), 5, page()));
        form->addWidget(addLineEdit(QStringLiteral("City"), 0, page()));
        form->addWidget(addCheckBox(QStringLiteral("Void"), QStringLiteral("VOID"), page()));
        QComboBox* state = addPopUp(QStringLiteral("State"), page());
        state->addItems({QStringLiteral("None"), QStringLiteral("Ohio-OH"), QStringLiteral("Utah-UT")});
        form->addWidget(state);
        saveBtn = addButton(QStringLiteral("SaveBtn"), QStringLiteral("Save"), this);
        otherBtn = addButton(QStringLiteral("OtherBtn"), QStringLiteral("Other"), this);
        buttonBar()->addWidget(otherBtn);
        buttonBar()->addWidget(saveBtn);
        connect(saveBtn, &QPushButton::clicked, this, [this] { ++saveClicks; });
        connect(otherBtn, &QPushButton::clicked, this, [this] { ++otherClicks; });
        setReturnButton(saveBtn);
        setPromptTitle(QStringLiteral("Sample Details"));
    }

    QPushButton* saveBtn;
    QPushButton* otherBtn;
    int saveClicks = 0, otherClicks = 0, saves = 0;
    bool saveSucceeds = true;
    QList<int> closedCodes;

protected:
    bool saveForClose() override
    {
        ++saves;
        return saveSucceeds;
    }
    void closed(int code) override { closedCodes << code; }
};

} // namespace

class TestEditorBase : public QObject {
    Q_OBJECT
private slots:
    void controlsAreMadeByNameAndKind();
    void onlyTheUsersChangesMarkModified();
    void snapshotRoundTrip();
    void returnKeyGoesToTheChosenButton();
    void errorColouring();
    void closePrompt_data();
    void closePrompt();
    void finishFromInsideAnActionReleasesLater();
    void reportBackHandsTheKeyToTheMainWindow();
    void escapeIsCancel_data();
    void escapeIsCancel();
    void moveQuestion_data();
    void moveQuestion();
    void nameRule_data();
    void nameRule();
    void stateLookup_data();
    void stateLookup();
    void cutOnLeaving();
    void tabChain();
    void fitWithin_data();
    void fitWithin();
};

void TestEditorBase::controlsAreMadeByNameAndKind()
{
    SampleEditor e;
    QCOMPARE(e.controlNames(),
             QStringList({"Name", "City", "Void", "State", "SaveBtn", "OtherBtn"}));
    QVERIFY(e.lineEdit("Name") && e.findChild<QLineEdit*>("Name") == e.lineEdit("Name"));
    QVERIFY(e.checkBox("Void"));
    QVERIFY(e.popUp("State"));
    QVERIFY(e.button("SaveBtn"));
    QVERIFY(!e.lineEdit("Void")); // wrong kind answers nothing
    QVERIFY(!e.control("Missing"));
    QCOMPARE(fw::lengthLimitOf(e.lineEdit("Name")), 5);
    QCOMPARE(fw::lengthLimitOf(e.lineEdit("City")), -1);
}

void TestEditorBase::onlyTheUsersChangesMarkModified()
{
    SampleEditor e;
    QSignalSpy marks(&e, &fw::EditorBase::modifiedChanged);
    QSignalSpy edits(&e, &fw::EditorBase::edited);
    e.lineEdit("Name")->setText("Ann");
    e.checkBox("Void")->setChecked(true);
    e.popUp("State")->setCurrentIndex(2);
    QVERIFY(!e.isModified());
    QCOMPARE(marks.count(), 0);

    // A keystroke the limit refuses is no change.
    e.show();
    e.lineEdit("Name")->setFocus();
    e.lineEdit("Name")->setText("Annie");
    e.lineEdit("Name")->end(false);
    QTest::keyClick(e.lineEdit("Name"), Qt::Key_X);
    QCOMPARE(e.lineEdit("Name")->text(), QString("Annie"));
    QVERIFY(!e.isModified());

    QTest::keyClick(e.lineEdit("City"), Qt::Key_A);
    QVERIFY(e.isModified());
    QCOMPARE(marks.count(), 1);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).value<QWidget*>(), e.lineEdit("City"));

    e.setModified(false);
    QTest::mouseClick(e.checkBox("Void"), Qt::LeftButton, {}, QPoint(5, e.checkBox("Void")->height() / 2));
    QVERIFY(e.isModified());
    QCOMPARE(edits.last().at(0).value<QWidget*>(), e.checkBox("Void"));

    e.setModified(false);
    emit e.popUp("State")->activated(1);
    QVERIFY(e.isModified());
}

void TestEditorBase::snapshotRoundTrip()
{
    SampleEditor e;
    fw::FormSnapshot s;
    s.setText("Name", "Bo");
    s.setText("City", "Akron");
    s.setText("State", "Ohio-OH");
    s.setTick("Void", true);
    e.showSnapshot(s);
    QVERIFY(!e.isModified());
    QCOMPARE(e.snapshot(), s);

    // A title the pop-up lacks selects its first item.
    s.setText("State", "Nowhere");
    e.showSnapshot(s);
    QCOMPARE(e.popUp("State")->currentText(), QString("None"));
}

void TestEditorBase::returnKeyGoesToTheChosenButton()
{
    SampleEditor e;
    e.show();
    QVERIFY(e.saveBtn->isDefault());
    e.lineEdit("City")->setFocus();
    QTest::keyClick(e.lineEdit("City"), Qt::Key_Return);
    QCOMPARE(e.saveClicks, 1);
    // Even with the focus on another button.
    e.otherBtn->setFocus();
    QTest::keyClick(e.otherBtn, Qt::Key_Return);
    QCOMPARE(e.saveClicks, 2);
    QCOMPARE(e.otherClicks, 0);

    e.saveBtn->setEnabled(false);
    QTest::keyClick(e.lineEdit("City"), Qt::Key_Return);
    QCOMPARE(e.saveClicks, 2);

    // A field whose own Return action hands the key to another button does
    // not press that button with the same keystroke.
    e.saveBtn->setEnabled(true);
    e.setReturnButton(nullptr);
    auto once = connect(e.lineEdit("City"), &QLineEdit::returnPressed, &e, [&] { e.setReturnButton(e.saveBtn); });
    QTest::keyClick(e.lineEdit("City"), Qt::Key_Return);
    QCOMPARE(e.saveClicks, 2);
    QObject::disconnect(once);
    QTest::keyClick(e.lineEdit("City"), Qt::Key_Return);
    QCOMPARE(e.saveClicks, 3);
    e.saveBtn->setEnabled(false);

    e.setReturnButton(e.otherBtn);
    QVERIFY(!e.saveBtn->isDefault());
    QVERIFY(e.otherBtn->isDefault());
    QTest::keyClick(e.lineEdit("City"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(e.otherClicks, 1);
}

void TestEditorBase::errorColouring()
{
    SampleEditor e;
    for (QWidget* w : {static_cast<QWidget*>(e.lineEdit("Name")), static_cast<QWidget*>(e.checkBox("Void")),
                       static_cast<QWidget*>(e.popUp("State"))}) {
        fw::EditorBase::setFailed(w, true);
        QVERIFY(fw::EditorBase::isShownFailed(w));
        QCOMPARE(w->palette().color(QPalette::Text), fw::EditorBase::failedColour());
        fw::EditorBase::setFailed(w, false);
        QVERIFY(!fw::EditorBase::isShownFailed(w));
        QCOMPARE(w->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(w->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    fw::EditorBase::setInUseBackground(e.lineEdit("City"), false);
    QVERIFY(!fw::EditorBase::hasInUseBackground(e.lineEdit("City")));
    QVERIFY(e.lineEdit("City")->palette().color(QPalette::Base) != QColor(Qt::white));
    fw::EditorBase::setInUseBackground(e.lineEdit("City"), true);
    QCOMPARE(e.lineEdit("City")->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestEditorBase::closePrompt_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("code");

    QTest::newRow("unchanged closes at once") << false << 0 << true << false << 0 << true << 1000;
    QTest::newRow("Cancel stays open") << true << 8 << true << true << 0 << false << 0;
    QTest::newRow("No closes without saving") << true << 16 << true << true << 0 << true << 1000;
    QTest::newRow("Yes saves and closes") << true << 2 << true << true << 1 << true << 1234;
    QTest::newRow("Yes with a failed save stays") << true << 2 << false << true << 1 << false << 0;
}

void TestEditorBase::closePrompt()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, asked);
    QFETCH(int, saves);
    QFETCH(bool, closes);
    QFETCH(int, code);

    fw::test::TestEnv env;
    ScriptedBoxes boxes;
    RecordingMainWindow main;
    QPointer<SampleEditor> e = new SampleEditor(main.choice(false, -1, -1, {}));
    e->show();
    if (modified)
        QTest::keyClick(e->lineEdit("City"), Qt::Key_Q);
    QCOMPARE(e->isModified(), modified);
    if (asked)
        boxes.answers.enqueue(answer);
    e->saveSucceeds = saveSucceeds;

    e->close();

    QCOMPARE(boxes.boxes.size(), asked ? 1 : 0);
    if (asked) {
        const Box& b = boxes.boxes.first();
        QCOMPARE(b.caption, QString("Save before closing?"));
        QCOMPARE(b.details, QString("You may have unsaved changes. Would you like to save before closing?"));
        QCOMPARE(b.title, QString("Sample Details"));
        QCOMPARE(b.style, 26);
        QCOMPARE(b.image, 1024);
        // The menus are off only while the box is up.
        QCOMPARE(main.calls.mid(0, 2), QStringList({"EnableMenus 0", "EnableMenus 1"}));
    }
    QVERIFY(main.menusEnabled);
    QCOMPARE(e->saves, saves);
    QCOMPARE(e->isFinished(), closes);
    QCOMPARE(e->isVisible(), !closes);
    if (closes) {
        QCOMPARE(e->closedCodes, QList<int>{code});
        QCOMPARE(main.count("Refresh"), 1);
        runDeferredDeletes();
        QVERIFY(e.isNull());
    } else {
        QVERIFY(e->closedCodes.isEmpty());
        QVERIFY(e->isModified()); // a refused close keeps the changes marked
        delete e;
    }
}

void TestEditorBase::finishFromInsideAnActionReleasesLater()
{
    fw::test::TestEnv env;
    RecordingMainWindow main;
    QPointer<SampleEditor> e = new SampleEditor(main.choice(false, -1, -1, {}));
    e->show();
    QObject::connect(e->saveBtn, &QPushButton::clicked, e, [&] { e->finish(fw::EditorBase::SavedCode); });
    QTest::mouseClick(e->saveBtn, Qt::LeftButton);
    QVERIFY(!e.isNull()); // still alive inside the event that ended it
    QVERIFY(e->isFinished());
    QVERIFY(!e->isVisible());
    QCOMPARE(e->closedCodes, QList<int>{1234});
    e->finish(fw::EditorBase::CancelledCode); // a second end does nothing
    QCOMPARE(e->closedCodes, QList<int>{1234});
    runDeferredDeletes();
    QVERIFY(e.isNull());
}

void TestEditorBase::reportBackHandsTheKeyToTheMainWindow()
{
    struct Reporter : SampleEditor {
        using SampleEditor::SampleEditor;
        using fw::EditorBase::reportCompanySaved;
        using fw::EditorBase::reportRecipientSaved;
    };
    RecordingMainWindow main;
    Reporter e(main.choice(false, -1, -1, {}));
    // The main window is handed the family and key.
    e.reportRecipientSaved(7, fw::FormFamily::ALE);
    e.reportCompanySaved(3, fw::FormFamily::GEN);
    QCOMPARE(main.calls, QStringList({RecordingMainWindow::saved(fw::FormKind::Statement1095C, 7),
                                      RecordingMainWindow::saved(fw::FormKind::Transmittal1094B, 3)}));
}

void TestEditorBase::escapeIsCancel_data()
{
    QTest::addColumn<bool>("cancelButton");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("closes");
    QTest::newRow("unchanged closes at once") << false << false << 0 << 0 << true;
    QTest::newRow("changed, Don't Save") << false << true << 16 << 1 << true;
    QTest::newRow("changed, Cancel stays") << false << true << 8 << 1 << false;
    QTest::newRow("the window's Cancel button takes it") << true << true << 0 << 0 << false;
}

void TestEditorBase::escapeIsCancel()
{
    QFETCH(bool, cancelButton);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(int, boxes);
    QFETCH(bool, closes);
    fw::test::TestEnv env;
    ScriptedBoxes shown;
    RecordingMainWindow main;
    QPointer<SampleEditor> e = new SampleEditor(main.choice(false, -1, -1, {}));
    if (cancelButton)
        e->setCancelButton(e->otherBtn);
    e->show();
    if (modified)
        QTest::keyClick(e->lineEdit("City"), Qt::Key_Q);
    if (boxes)
        shown.answers.enqueue(answer);
    QTest::keyClick(e->lineEdit("City"), Qt::Key_Escape);
    QCOMPARE(shown.boxes.size(), boxes);
    QCOMPARE(e->otherClicks, cancelButton ? 1 : 0);
    QCOMPARE(e->isFinished(), closes);
    runDeferredDeletes();
    QCOMPARE(e.isNull(), closes);
    delete e;
}

void TestEditorBase::moveQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("saves");
    QTest::newRow("unchanged goes on") << false << 0 << true << true << 0;
    QTest::newRow("Cancel stays") << true << 8 << true << false << 0;
    QTest::newRow("Don't Save goes on") << true << 16 << true << true << 0;
    QTest::newRow("Save stores and goes on") << true << 2 << true << true << 1;
    QTest::newRow("a failed save stays") << true << 2 << false << false << 1;
}

void TestEditorBase::moveQuestion()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, goesOn);
    QFETCH(int, saves);
    fw::test::TestEnv env;
    ScriptedBoxes shown;
    RecordingMainWindow main;
    SampleEditor e(main.choice(false, -1, -1, {}));
    e.show();
    if (modified) {
        QTest::keyClick(e.lineEdit("City"), Qt::Key_Q);
        shown.answers.enqueue(answer);
    }
    e.saveSucceeds = saveSucceeds;
    QCOMPARE(e.confirmMove(), goesOn);
    QCOMPARE(e.saves, saves);
    QCOMPARE(shown.boxes.size(), modified ? 1 : 0);
    if (modified) {
        QCOMPARE(shown.boxes.first().caption, QString("Save changes?"));
        QCOMPARE(shown.boxes.first().title, QString("Sample Details"));
        QCOMPARE(shown.boxes.first().style, 26);
        QVERIFY(main.menusEnabled);
    }
    QVERIFY(!e.isFinished()); // moving never ends the window
}

void TestEditorBase::nameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks alone") << "   " << false;
    QTest::newRow("a name") << "Ann" << true;
    QTest::newRow("refused by the window's own check") << "Ann#" << false;
}

void TestEditorBase::nameRule()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    fw::test::TestEnv env;
    ScriptedBoxes shown;
    SampleEditor e;
    QVERIFY(e.hasValidName()); // no rule, nothing to refuse
    e.setNameRule(QStringLiteral("Name"), [](const QString& n) { return !n.contains(u'#'); },
                  QStringLiteral("You must enter a name."));
    e.lineEdit("Name")->setText(name);
    QCOMPARE(e.hasValidName(), valid);
    QCOMPARE(e.nameAllowsStore(), valid);
    QCOMPARE(shown.boxes.size(), valid ? 0 : 1);
    if (!valid) {
        QCOMPARE(shown.boxes.first().details, QString("You must enter a name."));
        QCOMPARE(shown.boxes.first().title, QString("Error"));
    }
}

void TestEditorBase::stateLookup_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("kept");
    QTest::newRow("entry") << "Texas-TX" << "Texas-TX" << false;
    QTest::newRow("code") << "TX" << "Texas-TX" << false;
    QTest::newRow("name in small letters") << "texas" << "Texas-TX" << false;
    QTest::newRow("code after a blank") << " TX" << "Texas-TX" << false;
    QTest::newRow("unknown is kept as it is") << "Atlantis" << "Atlantis" << true;
    QTest::newRow("empty") << "" << "None" << false;
    QTest::newRow("None") << "None" << "None" << false;
}

void TestEditorBase::stateLookup()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, kept);
    const int states = int(Utils().StateWithCode().size());
    QComboBox p;
    fw::EditorBase::showState(&p, stored);
    QCOMPARE(p.currentText(), shown);
    QCOMPARE(p.count(), states + (kept ? 1 : 0));
    // Showing another record starts from the list again.
    fw::EditorBase::showState(&p, QStringLiteral("Ohio-OH"));
    QCOMPARE(p.currentText(), QString("Ohio-OH"));
    QCOMPARE(p.count(), states);
    if (kept) {
        // A kept state goes once the user picks one of the list.
        fw::EditorBase::showState(&p, stored);
        p.setCurrentIndex(3);
        emit p.activated(3);
        QCOMPARE(p.count(), states);
        QCOMPARE(p.findText(stored), -1);
    }
}

void TestEditorBase::cutOnLeaving()
{
    SampleEditor e;
    QLineEdit* city = e.lineEdit("City");
    fw::limitLength(city, 25);
    fw::EditorBase::cutOnLeaving(city, 25);
    const QString stored = QStringLiteral("Llanfairpwllgwyngyll Village"); // 28, as an import stored it
    for (QEvent::Type leave : {QEvent::FocusOut, QEvent::KeyPress}) {
        e.setModified(false);
        city->setText(stored);
        QCOMPARE(city->text(), stored);
        if (leave == QEvent::FocusOut) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(city, &out);
        } else {
            QTest::keyClick(city, Qt::Key_Return);
        }
        QCOMPARE(city->text(), stored.left(25));
        QVERIFY(!e.isModified()); // the cut alone is no change
        // The shortened text can now be edited key by key.
        QTest::keyClick(city, Qt::Key_Backspace);
        QCOMPARE(city->text(), stored.left(24));
    }
    e.setModified(false);
    city->setEnabled(false);
    city->setText(stored);
    QTest::keyClick(city, Qt::Key_Return);
    QCOMPARE(city->text(), stored); // a disabled field is left alone
}

void TestEditorBase::tabChain()
{
    struct Chained : SampleEditor {
        using fw::EditorBase::setTabChain;
    } e;
    e.setTabChain({"State", "Void", "Name", "City"});
    QCOMPARE(e.popUp("State")->nextInFocusChain(), e.checkBox("Void"));
    QCOMPARE(e.checkBox("Void")->nextInFocusChain(), e.lineEdit("Name"));
    QCOMPARE(e.lineEdit("Name")->nextInFocusChain(), e.lineEdit("City"));
}

void TestEditorBase::fitWithin_data()
{
    QTest::addColumn<QRect>("content");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeft"); // (-1, -1): centred
    QTest::newRow("too large: shrinks to the screen") << QRect(0, 0, 1474, 1000) << QSize() << false
                                                     << QSize(1358, 734) << QPoint(4, 30);
    QTest::newRow("fits: centred") << QRect(0, 0, 520, 640) << QSize() << false << QSize(520, 640) << QPoint(-1, -1);
    QTest::newRow("placed below the bottom: moves up") << QRect(100, 500, 520, 640) << QSize() << true
                                                       << QSize(520, 640) << QPoint(100, 124);
    QTest::newRow("placed off the left: moves right") << QRect(-300, 40, 520, 300) << QSize() << true
                                                      << QSize(520, 300) << QPoint(4, 40);
    QTest::newRow("minimum wins, title bar kept") << QRect(0, 0, 800, 900) << QSize(800, 800) << true
                                                  << QSize(800, 800) << QPoint(4, 30);
}

void TestEditorBase::fitWithin()
{
    QFETCH(QRect, content);
    QFETCH(QSize, minimum);
    QFETCH(bool, placed);
    QFETCH(QSize, size);
    QFETCH(QPoint, topLeft);
    const QRect laptop(0, 0, 1366, 768);
    const QMargins frame(4, 30, 4, 4);
    const QRect r = fw::fitWithin(content, laptop, frame, minimum, placed);
    QCOMPARE(r.size(), size);
    const QRect inner = laptop.marginsRemoved(frame);
    if (topLeft == QPoint(-1, -1)) {
        QVERIFY(inner.contains(r));
        QVERIFY(qAbs(r.center().x() - inner.center().x()) <= 1);
        QVERIFY(qAbs(r.center().y() - inner.center().y()) <= 1);
    } else {
        QCOMPARE(r.topLeft(), topLeft);
    }
    if (minimum.isEmpty())
        QVERIFY(inner.contains(r));
}

FW_TEST_MAIN(TestEditorBase)
#include "tst_editorbase.moc"
