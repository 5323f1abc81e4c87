#include "app/LengthLimit.h"
#include "editors/common/EditorBase.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/TestEnv.h"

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
    SampleEditor()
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
    void reportBackAppendsAndReselects();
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
    QPointer<SampleEditor> e = new SampleEditor;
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
    QPointer<SampleEditor> e = new SampleEditor;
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

void TestEditorBase::reportBackAppendsAndReselects()
{
    struct Reporter : SampleEditor {
        using fw::EditorBase::reportCompanySaved;
        using fw::EditorBase::reportRecipientSaved;
    };
    resetSharedState();
    RecordingMainWindow main;
    Reporter::reportRecipientSaved(7, 2, 1);
    QCOMPARE(Recip_details.selectedRecipients().values(), QList<int>{7});
    QCOMPARE(Recip_details.selectedType().values(), QList<int>{2});
    QCOMPARE(main.calls, QStringList({"Refresh", "FillRecipientList 1", "ReselectRecipients"}));
    main.calls.clear();
    Reporter::reportCompanySaved(3, 1, 1);
    QCOMPARE(comp_details.selectedCompanies().values(), QList<int>{3});
    QCOMPARE(comp_details.selectedType().values(), QList<int>{1});
    QCOMPARE(main.calls, QStringList({"Refresh", "FillCompanyList 1", "ReselectCompanies"}));
    resetSharedState();
}

QTEST_MAIN(TestEditorBase)
#include "tst_editorbase.moc"
