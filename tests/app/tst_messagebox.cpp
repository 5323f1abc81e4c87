/*
 * Runs the message windows fwMessageDialog, MessageDialogNew and PrintPreview, directly and
 * through AppMessageBoxes, and compares their sizes, buttons, texts and answer codes. Most tests
 * make a TestEnv, whose platform stands in for the window system: answers are queued first, the
 * box is run, then the recorded modals, alerts, links and printed files are read back. A box
 * opened from another one is recorded ahead of it. The two dialogs use different codes: Yes is 2
 * and No is 16 in fwMessageDialog, while Yes is 8 and No is 2 in MessageDialogNew. Some tests
 * replace the global platform or message box service and must put it back before they end.
 */
#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/MessageDialogNew.h"
#include "app/PrintPreview.h"
#include "app/fwMessageDialog.h"
#include "platform/InstallSettings.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "platform/ThreadCheck.h"
#include "storage/company/fwDatabase.h"
#include "platform/qt/QtPlatform.h"
#include "tests/app/DialogTestHelpers.h"
#include "tests/support/LogWatch.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace fw::test;
using namespace dialogtest;

namespace {
// The size rows depend on how many characters the details have, so one repeated letter is enough.
QString chars(int n) { return QString(n, QLatin1Char('d')); }
} // namespace

// Qt Test runs the private slots as tests, and calls a slot ending in _data first to fill the rows
// for the slot named without that ending. A test with rows therefore needs both declarations, and
// their names must match.
class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void sizesByDetailLength_data();
    void sizesByDetailLength();
    void stylesAndReturnKey_data();
    void stylesAndReturnKey();
    void buttonsAnswerTheirCodes_data();
    void buttonsAnswerTheirCodes();
    void customNoLabelKeepsYesDefault();
    void directUserOperations();
    void imageBitsChoosePictureAndTitle_data();
    void imageBitsChoosePictureAndTitle();
    void copyPutsCaptionAndDetailsOnClipboard();
    void copyRefusedShowsErrorBox();
    void printShowsPreviewAndPrintsPdf();
    void messageBox2OffersPatchLink();
    void messageBox2WithoutPatchLink();
    void serviceIsReachableThroughPlatformHook();
    void boxFromAWorkerIsReportedAndShownOnTheWindowsThread();
    void platformModalCallsAreThreadChecked_data();
    void platformModalCallsAreThreadChecked();
    void realPlatformRunsAndCloses();
    void yesAndNoKeysAnswer_data();
    void yesAndNoKeysAnswer();

    void newDialogButtonTitles_data();
    void newDialogButtonTitles();
    void newDialogStyles_data();
    void newDialogStyles();
    void newDialogMessagePlacement();
    void newDialogLongMessageFits();

    void previewEndsWith1234();
    void previewPrintsWhatTheViewHolds();
    void previewLongAndEmptyTexts();
};

// The rows sit next to the lengths at which the layout changes. With the plain labels, details of
// 300 characters give a height of 226, 301 give 300, and 500 give 400. At height 226 the caption
// sets the width: 592 for 65 characters, 645 for 66 and for 75, 675 for 76. Empty details give the
// small compact box.
void TestMessageBox::sizesByDetailLength_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("yesLabel");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("button3"); // from the lower left; null = not fixed
    QTest::addColumn<bool>("compact");

    const QString shortCap = QStringLiteral("Unable to open database.");
    QTest::newRow("empty") << shortCap << QString() << QString() << QSize(587, 170) << QRect(477, 48, 0, 0) << true;
    QTest::newRow("500") << shortCap << chars(500) << QString() << QSize(592, 400) << QRect() << false;
    // This label has a layout of its own: 700 wide instead of the 642 of the 301 row at the same
    // height, with a fixed size for Button3 as well as a position. The test also checks a wider
    // Button2 for it.
    QTest::newRow("499 exit") << shortCap << chars(499) << QStringLiteral("Exit Fennowick 1095") << QSize(700, 300)
                              << QRect(500, 7, 157, 21) << false;
    QTest::newRow("301") << shortCap << chars(301) << QString() << QSize(642, 300) << QRect(540, 7, 0, 0) << false;
    QTest::newRow("300 caption 65") << QString(65, 'c') << chars(300) << QString() << QSize(592, 226) << QRect()
                                    << false;
    QTest::newRow("300 caption 66") << QString(66, 'c') << chars(300) << QString() << QSize(645, 226)
                                    << QRect(520, 10, 0, 0) << false;
    QTest::newRow("1 caption 75") << QString(75, 'c') << chars(1) << QString() << QSize(645, 226)
                                  << QRect(520, 10, 0, 0) << false;
    QTest::newRow("1 caption 76") << QString(76, 'c') << chars(1) << QString() << QSize(675, 226)
                                  << QRect(520, 10, 0, 0) << false;
}

void TestMessageBox::sizesByDetailLength()
{
    QFETCH(QString, caption);
    QFETCH(QString, details);
    QFETCH(QString, yesLabel);
    QFETCH(QSize, size);
    QFETCH(QRect, button3);
    QFETCH(bool, compact);

    TestEnv env;
    fwMessageDialog d;
    // An empty label in the row means that the dialog keeps the one it has by itself.
    if (!yesLabel.isEmpty())
        d.setOkYesButtonLabel(yesLabel);
    d.setCaptionInfo(caption);
    d.setDetails(details);
    d.setstyle(10, false);
    QCOMPARE(d.size(), size);

    auto* b3 = button(&d, "Button3");
    // QRect::isNull looks at width and height alone, so a row such as QRect(477, 48, 0, 0) counts
    // as null too. The topLeft test keeps its position checked; only a plain QRect() skips the
    // block.
    if (!button3.isNull() || button3.topLeft() != QPoint()) {
        // Qt measures a widget's position from the top of its parent, the rows from the bottom, so
        // the button's rectangle is converted before it is compared.
        QCOMPARE(fromBottom(b3).topLeft(), button3.topLeft());
        if (button3.width() > 0)
            QCOMPARE(b3->size(), button3.size());
    }
    if (yesLabel == QLatin1String("Exit Fennowick 1095"))
        QCOMPARE(button(&d, "Button2")->width(), 210);
    // Every shown button stays inside the window.
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->isVisibleTo(&d))
            QVERIFY2(QRect(QPoint(), d.size()).contains(b->geometry()), qPrintable(b->objectName()));

    // The dialog is never shown in this test, so isVisible() would be false for each child.
    // isVisibleTo(&d) tells whether the child would appear if the dialog were shown.
    QCOMPARE(d.findChild<QWidget*>("Message_Scroll")->isVisibleTo(&d), !compact);
    QCOMPARE(button(&d, "Copy_btn")->isVisibleTo(&d), !compact);
    QCOMPARE(button(&d, "Print_btn")->isVisibleTo(&d), !compact);
    if (compact)
        QCOMPARE(fromBottom(d.findChild<QLabel*>("Caption")).topLeft(), QPoint(90, 95));

    // A later call with details brings the detail view back.
    if (compact) {
        // These 16 characters with the short caption belong to the smallest detail layout, so
        // setDetails alone must resize the box from 587 x 170 to 592 x 226, without another
        // setstyle call.
        d.setDetails(QStringLiteral("now with details"));
        QVERIFY(d.findChild<QWidget*>("Message_Scroll")->isVisibleTo(&d));
        QCOMPARE(d.size(), QSize(592, 226));
    }
}

// Adding 16 to a style adds Cancel: 4 is OK alone and 20 is OK with Cancel, 10 is Yes and No and
// 26 is all three. Return answers 2 for OK or Yes. With defaultNo it answers 16, but only in the
// styles that have a No button; 4 and 20 ignore the flag.
void TestMessageBox::stylesAndReturnKey_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("defaultNo");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer");

    // The test always passes details, so the box is not compact and shows Copy and Print after the
    // buttons of its style.
    const QStringList tail{"Copy", "Print"};
    QTest::newRow("4") << 4 << false << (QStringList{"OK"} + tail) << 2;
    QTest::newRow("4 default-No ignored") << 4 << true << (QStringList{"OK"} + tail) << 2;
    QTest::newRow("20") << 20 << false << (QStringList{"Cancel", "OK"} + tail) << 2;
    QTest::newRow("20 default-No ignored") << 20 << true << (QStringList{"Cancel", "OK"} + tail) << 2;
    QTest::newRow("10") << 10 << false << (QStringList{"No", "Yes"} + tail) << 2;
    QTest::newRow("10 default-No") << 10 << true << (QStringList{"No", "Yes"} + tail) << 16;
    QTest::newRow("26") << 26 << false << (QStringList{"Cancel", "No", "Yes"} + tail) << 2;
    QTest::newRow("26 default-No") << 26 << true << (QStringList{"Cancel", "No", "Yes"} + tail) << 16;
    QTest::newRow("other: bit 0x10 only") << 16 << false << (QStringList{"Cancel", "Yes"} + tail) << 2;
}

void TestMessageBox::stylesAndReturnKey()
{
    QFETCH(int, style);
    QFETCH(bool, defaultNo);
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);

    TestEnv env;
    AppMessageBoxes boxes;
    // The answer has to be queued before the call, because fwMessageBox returns only when the box
    // has ended.
    env.platform().answerModal(pressReturn);
    QCOMPARE(boxes.fwMessageBox(QStringLiteral("Save changes?"), QStringLiteral("Some details."), style,
                                QStringLiteral("Title"), 0x400, defaultNo),
             answer);
    QCOMPARE(env.platform().modals.size(), 1);
    const ShownWindow& shown = env.platform().modals.first();
    QCOMPARE(shown.className, QStringLiteral("fwMessageDialog"));
    QCOMPARE(shown.objectName, QStringLiteral("MsgWindow"));
    QCOMPARE(shown.buttons, buttons);
    QVERIFY(shown.texts.contains(QStringLiteral("Save changes?")));
    QVERIFY(shown.texts.contains(QStringLiteral("Some details.")));
}

void TestMessageBox::buttonsAnswerTheirCodes_data()
{
    // Closing the box from its title bar or by Esc is Cancel where there is
    // one, and No where the box asks Yes or No alone: never Yes.
    QTest::addColumn<QString>("click"); // empty: close from the title bar; "Esc": the key
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel") << "Cancel" << 26 << 8;
    QTest::newRow("No") << "No" << 26 << 16;
    QTest::newRow("Yes") << "Yes" << 26 << 2;
    QTest::newRow("title bar") << "" << 26 << 8;
    QTest::newRow("Esc") << "Esc" << 26 << 8;
    QTest::newRow("Yes/No: No") << "No" << 10 << 16;
    QTest::newRow("Yes/No: title bar") << "" << 10 << 16;
    QTest::newRow("Yes/No: Esc") << "Esc" << 10 << 16;
    QTest::newRow("OK/Cancel: Esc") << "Esc" << 20 << 8;
    // The box has no Cancel button, yet Esc still answers 8 and not the 2 of OK, so a caller can
    // tell that OK was not pressed.
    QTest::newRow("OK: Esc") << "Esc" << 4 << 8;
}

void TestMessageBox::buttonsAnswerTheirCodes()
{
    QFETCH(QString, click);
    QFETCH(int, style);
    QFETCH(int, answer);
    TestEnv env;
    AppMessageBoxes boxes;
    // 12345 is not a code of this dialog. The value a handler returns counts only when nothing
    // ended the box, so seeing it in the result would mean that the close or the key had no
    // effect.
    if (click.isEmpty())
        env.platform().answerModal([](QWidget* w) { w->close(); return 12345; });
    else if (click == QLatin1String("Esc"))
        env.platform().answerModal([](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Escape);
            return 12345;
        });
    else
        env.platform().answerModalClick(click);
    QCOMPARE(boxes.fwMessageBox(QStringLiteral("Caption"), QString(), style, QString(), 0x200, false), answer);
    // An answer left in the queue would mean that no box was run to use it.
    QVERIFY(env.platform().allAnswersUsed());
}

// In style 10 setCancelButtonLabel reaches Button2, which is the No button there. When the caller
// has given it a text of its own, Return stays on Yes even though setstyle is told to default to
// No, so the box answers 2 and not 16.
void TestMessageBox::customNoLabelKeepsYesDefault()
{
    TestEnv env;
    fwMessageDialog d;
    d.setCancelButtonLabel(QStringLiteral("Keep Both"));
    d.setCaptionInfo(QStringLiteral("Replace?"));
    d.setDetails(QString());
    d.setstyle(10, true);
    QCOMPARE(button(&d, "Button2")->text(), QStringLiteral("Keep Both"));
    QCOMPARE(d.returnButton(), button(&d, "Button3"));
    env.platform().answerModal(pressReturn);
    QCOMPARE(d.runModal(), 2);

    // "Cancel" is not a label of the caller's own: style 10 makes it "No".
    fwMessageDialog d2;
    d2.setCancelButtonLabel(QStringLiteral("Cancel"));
    d2.setstyle(10, true);
    QCOMPARE(button(&d2, "Button2")->text(), QStringLiteral("No"));
    QCOMPARE(d2.returnButton(), button(&d2, "Button2"));
}

// Calls the dialog's own methods in turn, without the service in between, and reads the effect
// after each one. The same object is used to the end, so every step starts from the state that the
// one before it left.
void TestMessageBox::directUserOperations()
{
    TestEnv env;
    fwMessageDialog d;
    d.setOkYesButtonLabel(QStringLiteral("Continue"));
    QCOMPARE(d.Button3_title(), QStringLiteral("Continue"));
    d.setCaptionInfo(QStringLiteral("Caption"));
    d.setDetails(QStringLiteral("Details"));
    d.setstyle(26, false);
    QCOMPARE(d.returnButton(), button(&d, "Button3"));
    d.setKeyEquivalent(7); // not a button: nothing changes
    QCOMPARE(d.returnButton(), button(&d, "Button3"));
    // Button1 is Cancel in style 26. Return now belongs to it, and that is why the run further
    // down answers 8.
    d.setKeyEquivalent(1);
    QCOMPARE(d.returnButton(), button(&d, "Button1"));
    QVERIFY(!button(&d, "Button3")->isDefault());

    auto* box = d.findChild<QCheckBox*>("DonotShowVal");
    auto* link = button(&d, "WebLink_Val");
    QVERIFY(!box->isVisibleTo(&d) && !link->isVisibleTo(&d));
    // The second flag decides whether the link appears. The check box comes up here with the first
    // flag false and again below with it true.
    d.setcheckboxesandURL(false, true);
    QVERIFY(box->isVisibleTo(&d) && link->isVisibleTo(&d));
    QCOMPARE(box->text(), QStringLiteral("Do not show this message again"));
    // The value is already true before the user does anything, so the single click made while the
    // box runs turns it off.
    QVERIFY(d.GetDoNotShowAgain());
    // Replaces both the text and the address of the link that was just made visible; accessURl
    // gives the address back.
    d.showWebLink(QStringLiteral("Read more"), QStringLiteral("https://example.test/more"));
    QCOMPARE(link->text(), QStringLiteral("Read more"));
    QCOMPARE(d.accessURl(), QStringLiteral("https://example.test/more"));

    // Neither the check box nor the link ends the box, so both can be clicked before Return closes
    // it. The 0 returned here is then not used.
    env.platform().answerModal([](QWidget* w) {
        w->findChild<QCheckBox*>("DonotShowVal")->click();
        button(w, "WebLink_Val")->click();
        QTest::keyClick(w, Qt::Key_Return);
        return 0;
    });
    QCOMPARE(d.runModal(), 8);
    QVERIFY(!d.GetDoNotShowAgain());
    QCOMPARE(env.platform().urlsOpened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/more"))});

    d.setcheckboxesandURL(true, false);
    QVERIFY(box->isVisibleTo(&d) && !link->isVisibleTo(&d));
    // Hides the check box and puts the link exactly where the check box was, with the link's text
    // replaced as well: "Read more" gives way to the patch page text.
    d.setcheckboxesandURL1();
    QVERIFY(!box->isVisibleTo(&d) && link->isVisibleTo(&d));
    QCOMPARE(link->text(), QStringLiteral("1095 Patch page"));
    QCOMPARE(link->geometry(), box->geometry());
}

// The bits are tried in a fixed order: 0x100, then 0x200, then 0x400, and without any of them the
// plain picture is used. So 0x300 shows the information picture although 0x200 is set too, and
// 0x600 shows the error one. The picture also chooses the title when the title is empty; a title
// given by the caller is kept.
void TestMessageBox::imageBitsChoosePictureAndTitle_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("picture");
    QTest::newRow("error") << 0x200 << "" << "Fennowick Error" << "Image_Icon1";
    QTest::newRow("information first") << 0x300 << "" << "Fennowick Message" << "Image_Icon";
    QTest::newRow("prompt") << 0x400 << "" << "Fennowick Prompt" << "Image_Icon3";
    QTest::newRow("error before prompt") << 0x600 << "" << "Fennowick Error" << "Image_Icon1";
    QTest::newRow("0x800 plain") << 0x800 << "" << "Fennowick Message" << "Image_Icon2";
    QTest::newRow("0 plain") << 0 << "" << "Fennowick Message" << "Image_Icon2";
    QTest::newRow("title kept") << 0x200 << "Restore" << "Restore" << "Image_Icon1";
}

void TestMessageBox::imageBitsChoosePictureAndTitle()
{
    QFETCH(int, bits);
    QFETCH(QString, title);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, picture);
    TestEnv env;
    fwMessageDialog d;
    d.setTitle(title);
    d.setImage(bits);
    QCOMPARE(d.windowTitle(), expectedTitle);
    QStringList shown;
    // Just one of the four labels may be both visible and enabled, but each of them must hold a
    // picture, the hidden ones included.
    for (const char* name : {"Image_Icon", "Image_Icon1", "Image_Icon2", "Image_Icon3"}) {
        auto* l = d.findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(l);
        if (l->isVisibleTo(&d) && l->isEnabled())
            shown << l->objectName();
        QVERIFY(!l->pixmap().isNull());
    }
    QCOMPARE(shown, QStringList{picture});
}

// Copy leaves the box open, so the handler still has to press Button3 to end it. The caption and
// the details reach the clipboard with a blank line between them.
void TestMessageBox::copyPutsCaptionAndDetailsOnClipboard()
{
    TestEnv env;
    AppMessageBoxes boxes;
    env.platform().answerModal([](QWidget* w) {
        button(w, "Copy_btn")->click();
        button(w, "Button3")->click();
        return 0;
    });
    // The note about the copy is an alert, not a modal window, and takes its answer from a queue
    // of its own. It comes up while the handler's Copy click is still running. 1000 is the code of
    // an alert's first button.
    env.platform().answerAlert(1000);
    QCOMPARE(boxes.fwMessageBox(QStringLiteral("Unable to open database."), QStringLiteral("Line one\nLine two"), 4,
                                QString(), 0x200, false),
             2);
    QCOMPARE(env.platform().clipboardText(), QStringLiteral("Unable to open database.\n\nLine one\nLine two"));
    QCOMPARE(env.platform().alerts.size(), 1);
    QCOMPARE(env.platform().alerts[0].messageText, QStringLiteral("Message successfully copied."));
    QCOMPARE(env.platform().alerts[0].buttons, QStringList{"OK"});
}

// When the clipboard refuses the text, an error box opens on top of the first one and no alert
// appears. Closing the error box does not end the box below, whose result is then the handler's
// own 7.
void TestMessageBox::copyRefusedShowsErrorBox()
{
    TestEnv env;
    env.platform().setClipboardRefuses(true);
    AppMessageBoxes boxes;
    env.platform().answerModal([](QWidget* w) {
        button(w, "Copy_btn")->click();
        return 7; // the answer stands only when nothing ended the box

    });
    env.platform().answerModalClick(QStringLiteral("OK"));
    QCOMPARE(boxes.fwMessageBox(QStringLiteral("Caption"), QStringLiteral("Details"), 10, QString(), 0, false), 7);
    QCOMPARE(env.platform().modals.size(), 2);
    // Answers are used in the order the boxes open, the outer box first, but the record lists the
    // inner box first. That is why the error box, answered by the second entry in the queue, is
    // found at index 0.
    const ShownWindow& failure = env.platform().modals[0];
    QCOMPARE(failure.title, fw::InstallSettings::current().appTitle);
    QVERIFY(failure.texts.contains(QStringLiteral("Unable to copy message.")));
    QVERIFY(failure.texts.join(QLatin1Char('|')).contains(
        QStringLiteral("Fennowick Payroll cannot use the clipboard if something other that text is currently on it.")));
    QCOMPARE(failure.buttons.first(), QStringLiteral("OK"));
    QVERIFY(env.platform().alerts.isEmpty());
}

// The first handler presses Print in the message box, which opens the preview inside that click,
// and the second handler then serves the preview. Once the preview has closed, the first handler
// goes on and ends the box with Button3.
void TestMessageBox::printShowsPreviewAndPrintsPdf()
{
    TestEnv env;
    AppMessageBoxes boxes;
    QString printed;
    env.platform().answerModal([](QWidget* w) {
        button(w, "Print_btn")->click();
        button(w, "Button3")->click();
        return 0;
    });
    env.platform().answerModal([&printed](QWidget* w) {
        auto* preview = qobject_cast<PrintPreview*>(w);
        if (!preview)
            return -1;
        button(w, "Print")->click();
        // The text is read while the preview is at hand; after fwMessageBox returns, the test has
        // no pointer to it any more.
        printed = pdfText(preview->lastPdfPath());
        button(w, "Close")->click();
        return 0;
    });
    QCOMPARE(boxes.fwMessageBox(QStringLiteral("Backup failed."), QStringLiteral("The disk is full."), 4, QString(),
                                0x200, false),
             2);
    QCOMPARE(env.platform().modals.size(), 2);
    QCOMPARE(env.platform().modals[0].className, QStringLiteral("PrintPreview"));
    // 1234 is the preview's own code for having ended. It does not reach the caller, who gets the
    // 2 of the message box.
    QCOMPARE(env.platform().modals[0].result, 1234);
    QVERIFY(env.platform().modals[0].texts.contains(QStringLiteral("Backup failed.\n\nThe disk is full.")));
    QCOMPARE(env.platform().printedFiles.size(), 1);
    QVERIFY2(printed.contains(QStringLiteral("Backup failed.")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("The disk is full.")));
}

void TestMessageBox::messageBox2OffersPatchLink()
{
    TestEnv env;
    AppMessageBoxes boxes;
    env.platform().answerModal([](QWidget* w) {
        auto* d = qobject_cast<fwMessageDialog*>(w);
        // The check macros of Qt Test return without a value and so do not fit in a handler that
        // returns int. Each failed check gives its own negative number instead. Nothing has ended
        // the box at that point, so the number comes out as the result, and the comparison with 2
        // shows which check it was.
        if (!d)
            return -1;
        if (fromBottom(button(w, "Button3")).topLeft() != QPoint(420, 7))
            return -2;
        auto* link = button(w, "WebLink_Val");
        if (!link->isVisibleTo(w) || link->text() != QLatin1String("1095 Patch Page"))
            return -3;
        if (w->findChild<QCheckBox*>("DonotShowVal")->isVisibleTo(w))
            return -4;
        link->click();
        QTest::keyClick(w, Qt::Key_Return);
        return 0;
    });
    const int code = boxes.fwMessageBox_2(QStringLiteral("A patch is available."), QStringLiteral("Details."), 10,
                                          QString(), 0x100, QStringLiteral("Download Patch"),
                                          QStringLiteral("Not Now"), false, true);
    // The code belongs to the button and not to its text: Return presses Button3, labelled
    // "Download Patch" here, and the answer is still the 2 of Yes.
    QCOMPARE(code, 2);
    // Only the first two entries are compared, because the buttons of the style come first and the
    // others follow them.
    QCOMPARE(env.platform().modals[0].buttons.mid(0, 2), (QStringList{"Not Now", "Download Patch"}));
    QCOMPARE(env.platform().modals[0].title, QStringLiteral("Fennowick Message"));
    // The one address opened comes from the click on the link; ending the box with Return opens
    // nothing more.
    QCOMPARE(env.platform().urlsOpened, QList<QUrl>{QUrl(fw::InstallSettings::current().downloadPage)});
}

// With the last argument false the link is left out. "Later" is the caller's text for the No
// button of style 10, so clicking it answers 16.
void TestMessageBox::messageBox2WithoutPatchLink()
{
    TestEnv env;
    AppMessageBoxes boxes;
    env.platform().answerModalClick(QStringLiteral("Later"));
    QCOMPARE(boxes.fwMessageBox_2(QStringLiteral("Update"), QString(), 10, QStringLiteral("T"), 0x100,
                                  QStringLiteral("Update Now"), QStringLiteral("Later"), false, false),
             16);
    QVERIFY(!env.platform().modals[0].buttons.contains(QStringLiteral("1095 Patch Page")));
}

void TestMessageBox::serviceIsReachableThroughPlatformHook()
{
    TestEnv env;
    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);
    // The two answers are used in the order of the two calls below. Both boxes have style 10 but
    // different codes: No in the first gives 16, and Yes in the second gives 8.
    env.platform().answerModalClick(QStringLiteral("No"));
    env.platform().answerModalClick(QStringLiteral("Yes"));
    QCOMPARE(fw::messageBoxService()->fwMessageBox(QStringLiteral("Q"), QString(), 10, QString(), 0x400, false), 16);
    QCOMPARE(fw::messageBoxService()->NewMessageDialog(QString(), QStringLiteral("Delete?"), 10, QStringLiteral("T"),
                                                       false, false),
             8);
    // The service pointer is global and boxes is a local of this test, so the pointer is cleared
    // before boxes is destroyed.
    fw::setMessageBoxService(nullptr);
}

// A box asked for off the windows' thread (a job that did not go through its
// progress) is a fault: it is reported, and the box is still made on the
// windows' thread, where the answer comes from.
void TestMessageBox::boxFromAWorkerIsReportedAndShownOnTheWindowsThread()
{
    // Declared first and so destroyed last. The test carries on after a call from the wrong thread
    // and counts the line that the call leaves in the log.
    const fw::ThreadChecksLogOnly logOnly;
    TestEnv env;
    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);
    QThread* shownOn = nullptr;
    // The handler notes the thread it runs on, which is the one that shows the box, for comparison
    // with the application's thread below.
    env.platform().answerModal([&](QWidget*) {
        shownOn = QThread::currentThread();
        return 2;
    });
    // The watch is set up before the job starts, so that the line written during the job is
    // counted.
    fw::test::LogWatch wrongThread(fw::test::wrongThreadLine());
    fw::JobProgress progress;
    int answer = 0;
    QVERIFY(fw::runJob(QStringLiteral("Job"), progress, [&] {
        // This call names no service; it reaches boxes through the global pointer set above. The
        // job writes the answer on its own thread, and the test reads it only after runJob has
        // returned.
        answer = fwDatabase::fwMessageBox(QStringLiteral("Q"), QString(), 4, QString(), 0x400, false);
    }));
    fw::setMessageBoxService(nullptr);
    QCOMPARE(shownOn, qApp->thread());
    QCOMPARE(answer, 2);
    QCOMPARE(wrongThread.lines().size(), 1);
}

// The platform's modal calls (panels, windows, the clipboard) belong to the
// windows' thread: a job that makes one from its own thread is reported.
void TestMessageBox::platformModalCallsAreThreadChecked_data()
{
    QTest::addColumn<QString>("call");
    // The name serves twice: it picks the branch in the test's make, and it must appear in the log
    // line after "Platform::". A new call needs a row here and a branch there, since a name
    // without a branch ends up in setClipboardText.
    for (const char* call : {"openPanel", "savePanel", "chooseFolder", "clipboardText", "setClipboardText"})
        QTest::newRow(call) << QString::fromLatin1(call);
}

void TestMessageBox::platformModalCallsAreThreadChecked()
{
    QFETCH(QString, call);
    const fw::ThreadChecksLogOnly logOnly;
    TestEnv env;
    // One lambda is run on both threads, so the thread is the only thing that differs between the
    // silent call and the reported one.
    auto make = [&] {
        fw::Platform& p = fw::platform();
        if (call == QLatin1String("openPanel"))
            p.openPanel({});
        else if (call == QLatin1String("savePanel"))
            p.savePanel({});
        else if (call == QLatin1String("chooseFolder"))
            p.chooseFolder({});
        else if (call == QLatin1String("clipboardText"))
            p.clipboardText();
        else
            p.setClipboardText(QStringLiteral("x"));
    };
    // Queues an answer for each kind of panel, whichever call the row makes, so that a panel
    // always finds one waiting. The clipboard rows simply leave them unused.
    auto answer = [&] {
        env.platform().answerOpenPanel(QString());
        env.platform().answerSavePanel(QString());
        env.platform().answerFolderPanel(QString());
    };
    fw::test::LogWatch wrongThread(fw::test::wrongThreadLine());
    answer();
    make();
    // On the windows' thread the same call must log nothing; without this check, a test on the
    // worker alone could pass with a message that is logged for every call.
    QCOMPARE(wrongThread.lines().size(), 0);
    answer();
    std::unique_ptr<QThread> worker(QThread::create(make));
    worker->start();
    // wait blocks this thread without running its event loop, so the call has to finish on the
    // worker by itself. The log is read only after the worker has ended.
    QVERIFY(worker->wait(10000));
    QCOMPARE(wrongThread.lines().size(), 1);
    QVERIFY(wrongThread.lines().first().contains(QStringLiteral("Platform::") + call));
}

// Runs the dialogs in the modal loop of the real QtPlatform instead of answering them from a
// queue. The same box is run three times, and each run must give the answer of its own ending and
// not the one before.
void TestMessageBox::realPlatformRunsAndCloses()
{
    TestEnv env;
    fw::QtPlatform qt;
    fw::setPlatform(&qt);
    fwMessageDialog box;
    box.setCaptionInfo(QStringLiteral("Go on?"));
    box.setDetails(QString());
    box.setstyle(26, false);
    // The timer is started before runModal, which blocks, and fires once the box's event loop is
    // running. The box is the timer's context object, so the call could not outlive it.
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
    const int byReturn = box.runModal();
    QTimer::singleShot(0, &box, [&box] { button(&box, "Button2")->click(); });
    const int byNo = box.runModal();
    QTimer::singleShot(0, &box, [&box] { box.close(); });
    const int byClose = box.runModal();

    MessageDialogNew simple;
    simple.setstyle(10);
    QTimer::singleShot(0, &simple, [&simple] { simple.close(); });
    const int simpleClose = simple.runModal();
    // The test platform goes back before the comparisons. A failing QCOMPARE leaves the function
    // at once, and the global platform would otherwise still point to the local qt.
    fw::setPlatform(&env.platform());

    QCOMPARE(byReturn, 2);
    QCOMPARE(byNo, 16);
    QCOMPARE(byClose, 8);
    // The simple dialog answers 2 when it is closed, its code for No. In fwMessageDialog that same
    // number means Yes.
    QCOMPARE(simpleClose, 2);
}

void TestMessageBox::yesAndNoKeysAnswer_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code"); // -1: the box stays open
    // The columns are declared as int, so the Qt enum values are converted before they go into the
    // rows.
    const int alt = int(Qt::AltModifier), none = int(Qt::NoModifier);
    QTest::newRow("message box, N") << "fw" << 10 << int(Qt::Key_N) << none << 16;
    QTest::newRow("message box, Alt+N") << "fw" << 10 << int(Qt::Key_N) << alt << 16;
    QTest::newRow("message box, Y") << "fw" << 10 << int(Qt::Key_Y) << none << 2;
    QTest::newRow("message box with Cancel, N") << "fw" << 26 << int(Qt::Key_N) << none << 16;
    QTest::newRow("OK box, N does nothing") << "fw" << 4 << int(Qt::Key_N) << none << -1;
    QTest::newRow("simple box, N") << "new" << 10 << int(Qt::Key_N) << none << 2;
    QTest::newRow("simple box, Alt+Y") << "new" << 10 << int(Qt::Key_Y) << alt << 8;
    // An alert numbers its buttons from 1000 in the order they are given: Yes is first and gets
    // 1000, No gets 1001. The style column is not used for these rows.
    QTest::newRow("alert, N") << "alert" << 0 << int(Qt::Key_N) << none << 1001;
    QTest::newRow("alert, Alt+N") << "alert" << 0 << int(Qt::Key_N) << alt << 1001;
    QTest::newRow("alert, Y") << "alert" << 0 << int(Qt::Key_Y) << none << 1000;
}

// Y and N answer Yes and No wherever the program asks, with or without Alt,
// typed where the focus is.
void TestMessageBox::yesAndNoKeysAnswer()
{
    QFETCH(QString, box);
    QFETCH(int, style);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    TestEnv env;
    // The key goes to the child that has the focus, or to the window when there is none. A focused
    // detail view therefore gets the letter first, as it would from a real keyboard.
    const auto press = [key, modifiers](QWidget* w) {
        QWidget* at = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(at, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    if (box == QLatin1String("alert")) {
        fw::QtPlatform qt;
        fw::setPlatform(&qt);
        fw::AlertRequest a;
        a.messageText = QStringLiteral("Go on?");
        a.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        // alert blocks until it is answered, so the key press is scheduled beforehand and runs
        // inside the alert's own event loop, where activeModalWidget finds the box.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget())
                press(m);
        });
        // A key that answers nothing would leave the box open: it is closed.
        QTimer::singleShot(500, [] {
            if (QWidget* m = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(m, "reject", Qt::QueuedConnection);
        });
        const int answer = qt.alert(a);
        fw::setPlatform(&env.platform());
        QCOMPARE(answer, code);
        return;
    }
    // Both dialogs are held through their common base ModalWindow, so the same handler and the
    // same final comparison serve them.
    std::unique_ptr<ModalWindow> w;
    if (box == QLatin1String("fw")) {
        auto* d = new fwMessageDialog;
        d->setCaptionInfo(QStringLiteral("Go on?"));
        d->setDetails(QStringLiteral("Details"));
        d->setstyle(style, false);
        w.reset(d);
    } else {
        auto* d = new MessageDialogNew;
        d->setstyle(style);
        w.reset(d);
    }
    // When the key ends the box, its code replaces this -1. When the key does nothing, as N does
    // in the OK box, the -1 comes back and matches the row.
    env.platform().answerModal([&](QWidget* shown) {
        press(shown);
        return -1;
    });
    QCOMPARE(w->runModal(), code);
}

// The whole title must be "Yes", in upper or lower case, to give 8; "Yesterday" and an empty title
// give 2. So OK, No and Cancel cannot be told apart by the code, and 8, which is Cancel in
// fwMessageDialog, means Yes here.
void TestMessageBox::newDialogButtonTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("code");
    QTest::newRow("Yes") << "Yes" << 8;
    QTest::newRow("YES") << "YES" << 8;
    QTest::newRow("yes") << "yes" << 8;
    QTest::newRow("OK") << "OK" << 2;
    QTest::newRow("No") << "No" << 2;
    QTest::newRow("Cancel") << "Cancel" << 2;
    QTest::newRow("Yesterday") << "Yesterday" << 2;
    QTest::newRow("empty") << "" << 2;
}

void TestMessageBox::newDialogButtonTitles()
{
    QFETCH(QString, title);
    QFETCH(int, code);
    QCOMPARE(MessageDialogNew::ButtonReturnVal(title), code);
}

// Return works only where the dialog has a default button: Yes in style 10, OK in style 4. Style
// 20 and the styles without a case of their own, such as 26, have none, so Return leaves the box
// open and 12345 remains as the result.
void TestMessageBox::newDialogStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("action"); // "return", "close" or a button title
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("10 return") << 10 << "return" << QStringList{"Yes", "No"} << 8;
    QTest::newRow("10 no") << 10 << "No" << QStringList{"Yes", "No"} << 2;
    QTest::newRow("4 return") << 4 << "return" << QStringList{"OK"} << 2;
    QTest::newRow("20 return does nothing") << 20 << "return" << QStringList{"Yes", "Cancel"} << 12345;
    QTest::newRow("20 yes") << 20 << "Yes" << QStringList{"Yes", "Cancel"} << 8;
    QTest::newRow("20 cancel") << 20 << "Cancel" << QStringList{"Yes", "Cancel"} << 2;
    QTest::newRow("other return does nothing") << 26 << "return" << QStringList{"Yes", "No"} << 12345;
    QTest::newRow("title bar") << 10 << "close" << QStringList{"Yes", "No"} << 2;
}

void TestMessageBox::newDialogStyles()
{
    QFETCH(int, style);
    QFETCH(QString, action);
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);
    TestEnv env;
    AppMessageBoxes boxes;
    if (action == QLatin1String("return"))
        env.platform().answerModal(pressReturn);
    else if (action == QLatin1String("close"))
        env.platform().answerModal([](QWidget* w) { w->close(); return 12345; });
    else
        env.platform().answerModalClick(action);
    QCOMPARE(boxes.NewMessageDialog(QString(), QStringLiteral("Restore complete."), style, QStringLiteral("Restore"),
                                    false, false),
             answer);
    const ShownWindow& shown = env.platform().modals.first();
    QCOMPARE(shown.className, QStringLiteral("MessageDialogNew"));
    QCOMPARE(shown.title, QStringLiteral("Restore"));
    QCOMPARE(shown.buttons, buttons);
    QVERIFY(shown.texts.contains(QStringLiteral("Restore complete.")));
}

// The second argument of setDetails chooses where the text goes: true puts it in the text field,
// false in the label. With the label the field is hidden and OK moves to a fixed place near the
// lower edge; with the field OK stays where it was.
void TestMessageBox::newDialogMessagePlacement()
{
    TestEnv env;
    MessageDialogNew inField;
    auto* ok = button(&inField, "Button5_P");
    // Taken before setDetails and setstyle, either of which could move the button.
    const QPoint before = ok->pos();
    inField.setDetails(QStringLiteral("in the field"), true);
    inField.setstyle(4);
    QCOMPARE(inField.findChild<QPlainTextEdit*>("Message_Field_P")->toPlainText(), QStringLiteral("in the field"));
    QVERIFY(!inField.findChild<QLabel*>("MsgInLabel_P")->isVisibleTo(&inField));
    QCOMPARE(ok->pos(), before);

    MessageDialogNew inLabel;
    inLabel.setDetails(QStringLiteral("in the label"), false);
    inLabel.setstyle(4);
    QVERIFY(!inLabel.findChild<QPlainTextEdit*>("Message_Field_P")->isVisibleTo(&inLabel));
    QCOMPARE(inLabel.findChild<QLabel*>("MsgInLabel_P")->text(), QStringLiteral("in the label"));
    QCOMPARE(fromBottom(button(&inLabel, "Button5_P")).topLeft(), QPoint(240, 20));
}

void TestMessageBox::newDialogLongMessageFits()
{
    TestEnv env;
    const QString message = QStringLiteral(
        "Unable to copy the temporary restore database to the currently open database.\n\n            To resolve "
        "this issue, please try again, or have a system administrator provide you with Read & Write access for "
        "the following files:\n\n    /home/someone/Documents/Fennowick/1095/2025/__Configuration/Restore.db\n    "
        "/home/someone/Documents/Fennowick/1095/2025/Company Files/Acme.db");
    MessageDialogNew d;
    d.setCaptionInfo(QString());
    d.setDetails(message, false);
    d.setstyle(4);
    auto* label = d.findChild<QLabel*>("MsgInLabel_P");
    // heightForWidth gives the height that the wrapped text needs at the label's present width. A
    // smaller label would cut off its last lines.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    auto* ok = button(&d, "Button5_P");
    QCOMPARE(fromBottom(ok).topLeft(), QPoint(240, 20));
    QVERIFY(ok->geometry().top() >= d.findChild<QScrollArea*>("MsgInLabelArea_P")->geometry().bottom());
    QVERIFY(QRect(QPoint(), d.size()).contains(ok->geometry()));

    // Longer than the window can grow: the label scrolls, whole, above OK;
    // far longer (thousands of lines), the text field holds it.
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("Person %1's SSN changed: a CORRECTED Form 1095-C is due.").arg(i);
    // One copy is 60 lines and must go into the scrolling label. Forty copies make 2400 lines, and
    // for those the text field has to take over.
    for (const int copies : {1, 40}) {
        const QString text = QStringList(copies, lines.join(u'\n')).join(u'\n');
        MessageDialogNew tall;
        tall.setDetails(text, false);
        tall.setstyle(4);
        auto* area = tall.findChild<QScrollArea*>("MsgInLabelArea_P");
        auto* tallLabel = tall.findChild<QLabel*>("MsgInLabel_P");
        auto* field = tall.findChild<QPlainTextEdit*>("Message_Field_P");
        QWidget* shown = copies == 1 ? static_cast<QWidget*>(area) : field;
        QVERIFY(shown->isVisibleTo(&tall));
        QCOMPARE(copies == 1 ? tallLabel->text() : field->toPlainText(), text);
        // The first condition says that the label holds all of its text, the second that it is
        // taller than the area around it, so there is something to scroll.
        if (copies == 1)
            QVERIFY(tallLabel->height() >= tallLabel->heightForWidth(tallLabel->width())
                    && tallLabel->height() > area->height());
        auto* tallOk = button(&tall, "Button5_P");
        QVERIFY(tallOk->geometry().top() >= shown->geometry().bottom());
        QVERIFY(QRect(QPoint(), tall.size()).contains(tallOk->geometry()));
        // 150 is the window's own height, which the short message below must keep, so here the
        // window has to have grown.
        QVERIFY(tall.height() > 150);
    }

    // A short message keeps the window's own size.
    MessageDialogNew small;
    small.setDetails(QStringLiteral("Restore complete."), false);
    QCOMPARE(small.height(), 150);
}

// The preview gives 1234 whether the Close button or the title bar ends it, and the same object
// can be run again. Neither way prints anything.
void TestMessageBox::previewEndsWith1234()
{
    TestEnv env;
    PrintPreview p;
    p.setText_Content(QStringLiteral("hello"));
    QCOMPARE(p.Print_Message()->toPlainText(), QStringLiteral("hello"));
    env.platform().answerModalClick(QStringLiteral("Close"));
    QCOMPARE(p.runModal(), 1234);
    env.platform().answerModal([](QWidget* w) { w->close(); return 0; });
    QCOMPARE(p.runModal(), 1234);
    QVERIFY(env.platform().printedFiles.isEmpty());
}

// Printing takes the text from the view at the moment of the call, so the user's edits are printed
// and the text passed to setText_Content is not. Each print writes a new file, and a second one
// does not overwrite the first.
void TestMessageBox::previewPrintsWhatTheViewHolds()
{
    TestEnv env;
    PrintPreview p;
    p.setText_Content(QStringLiteral("handed in"));
    p.Print_Message()->setPlainText(QStringLiteral("edited by the user"));
    QVERIFY(p.Print_text());
    const QString first = p.lastPdfPath();
    QVERIFY(p.Print_text());
    QCOMPARE(env.platform().printedFiles.size(), 2);
    QVERIFY(env.platform().printedFiles[0] != env.platform().printedFiles[1]);
    for (const QString& path : env.platform().printedFiles) {
        const QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("edited by the user")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("handed in")));
    }
    // A cancelled print panel leaves the window as it was.
    env.platform().answerPrint(false);
    // With the print panel cancelled, Print_text returns false, and the file from the first print
    // is still there.
    QVERIFY(!p.Print_text());
    QVERIFY(QFile::exists(first));
}

void TestMessageBox::previewLongAndEmptyTexts()
{
    TestEnv env;
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("Line %1 of a long message").arg(i);
    // Adds a word of 600 letters without a space to break at, so the print also has to cope with a
    // line wider than the page.
    lines << QString(600, QLatin1Char('w')) + QStringLiteral(" end");

    PrintPreview p;
    p.setText_Content(lines.join(QLatin1Char('\n')));
    QVERIFY(p.Print_text());
    const QString text = pdfText(p.lastPdfPath());
    QVERIFY(text.contains(QStringLiteral("Line 1 of a long message")));
    QVERIFY(text.contains(QStringLiteral("Line 400 of a long message")));
    QVERIFY(pdfPages(p.lastPdfPath()) > 1);

    PrintPreview empty;
    // Nothing was set, yet printing succeeds and gives one page and not an empty document.
    QVERIFY(empty.Print_text());
    QCOMPARE(pdfPages(empty.lastPdfPath()), 1);
}

// The class has Q_OBJECT and is declared in a .cpp file, so the code that moc makes for it must be
// included below; without it the program would not link.
FW_TEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
