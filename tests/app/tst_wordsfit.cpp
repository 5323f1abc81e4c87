// Windows and boxes fit their words at every font the program offers, on a
// laptop screen and a desktop one: the message boxes grow with the font (as
// far as the screen has room), a window laid out by a layout opens at its
// layout's size and grows when the font does while it is open, list entries
// cut short show their whole text as a tooltip, and a window reopened on
// another screen or at another font is refitted.
#include "app/AccountSettings.h"
#include "app/MessageDialogNew.h"
#include "app/Preferences.h"
#include "app/ScreenFit.h"
#include "app/StartupGlobals.h"
#include "app/fwMessageDialog.h"
#include "tests/support/FitCheck.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("The employee's SSN could not be checked against the file.");

// About 450 characters: shown whole in the box at the desktop's font.
QString details()
{
    return QStringLiteral(
        "Fennowick 1095 could not read the company file \"Acme Payroll 2025.db\" because another program holds a "
        "lock on it. Close the other program, or wait until it has finished, then choose the command again. "
        "Nothing was changed in the company file. If the lock stays, restart the computer: a program that ended "
        "without letting go of the file leaves its lock behind until then. Your data stays as it was, and every "
        "record you saved before is still there.");
}

// A window of a few words and a list, laid out, at its smallest 300 x 120.
struct SmallWindow : QWidget {
    QLabel* words;
    SmallWindow()
    {
        auto* box = new QVBoxLayout(this);
        words = new QLabel(QStringLiteral("Choose the fields in the order the file gives them, then Import."), this);
        words->setObjectName(QStringLiteral("Words"));
        box->addWidget(words);
        box->addWidget(new QListWidget(this), 1);
        fw::keepFitted(this, {300, 120});
    }
};

} // namespace

class TestWordsFit : public QObject {
    Q_OBJECT
    QFont m_desktop;

public:
    static void initMain() { fitcheck::useTwoScreens(); }

private slots:
    void initTestCase()
    {
        m_desktop = fw::desktopFont();
        QVERIFY(fitcheck::screenNamed(QStringLiteral("laptop")));
        QVERIFY(fitcheck::screenNamed(QStringLiteral("desktop")));
    }
    void cleanup() { QApplication::setFont(m_desktop); }

    void wantedSize_data()
    {
        QTest::addColumn<QSize>("smallest");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("wanted");
        const QSize laptop(1358, 734), desktop(1912, 1046);
        QTest::newRow("desktop's font: as drawn") << QSize(900, 540) << 1.0 << QSize(600, 400) << desktop
                                                  << QSize(900, 540);
        QTest::newRow("a smaller font: never below") << QSize(900, 540) << 0.8 << QSize(600, 400) << desktop
                                                     << QSize(900, 540);
        QTest::newRow("larger font: grown with it") << QSize(900, 540) << 1.5 << QSize(600, 400) << desktop
                                                    << QSize(1350, 810);
        QTest::newRow("layout wants more: its hint") << QSize(900, 540) << 1.0 << QSize(1100, 300) << desktop
                                                     << QSize(1100, 540);
        QTest::newRow("capped by the laptop") << QSize(900, 540) << 1.8 << QSize(600, 400) << laptop
                                              << QSize(1358, 734);
        QTest::newRow("no screen: uncapped") << QSize(900, 540) << 2.0 << QSize() << QSize() << QSize(1800, 1080);
    }

    void wantedSize()
    {
        QFETCH(QSize, smallest);
        QFETCH(double, scale);
        QFETCH(QSize, hint);
        QFETCH(QSize, room);
        QFETCH(QSize, wanted);
        QCOMPARE(fw::wantedSize(smallest, scale, hint, room), wanted);
    }

    void screens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("step");
        for (const char* screen : {"laptop", "desktop"})
            for (int step : {0, 4, fitcheck::kLargestStep})
                QTest::addRow("%s, +%d", screen, step) << QString::fromLatin1(screen) << step;
    }

    // The message box: its caption and detail text whole (no scrolling for
    // a text that shows whole at the desktop's font), its buttons' titles
    // whole, within the screen's room.
    void messageBoxShowsItsTextWhole_data() { screens_data(); }
    void messageBoxShowsItsTextWhole()
    {
        QFETCH(QString, screen);
        QFETCH(int, step);
        fitcheck::setFontStep(m_desktop, step);
        fwMessageDialog box;
        fitcheck::onScreen(&box, screen);
        box.setTitle(QStringLiteral("Fennowick Error"));
        box.setCaptionInfo(kCaption);
        box.setDetails(details());
        box.setstyle(26, false);
        box.setImage(fwMessageDialog::ImageError);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const auto* text = box.findChild<QPlainTextEdit*>(QStringLiteral("Message_text"));
        QVERIFY(text);
        QCOMPARE(text->verticalScrollBar()->maximum(), 0);
        QVERIFY2(fitcheck::cutWords(&box).isEmpty(), qPrintable(fitcheck::cutWords(&box).join(QLatin1Char('\n'))));
        const QSize room = fw::roomOnScreen(&box);
        QVERIFY2(room.width() >= box.width() && room.height() >= box.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        if (step > 0) {
            QVERIFY(box.width() > 592);
            QVERIFY(box.findChild<QLabel*>(QStringLiteral("Caption"))->font().pointSizeF() > 14);
        }
        QVERIFY(!box.grab().isNull());
    }

    // The simple message dialog: a message of several paragraphs whole.
    void simpleMessageShowsItsTextWhole_data() { screens_data(); }
    void simpleMessageShowsItsTextWhole()
    {
        QFETCH(QString, screen);
        QFETCH(int, step);
        fitcheck::setFontStep(m_desktop, step);
        MessageDialogNew box;
        fitcheck::onScreen(&box, screen);
        box.setTitle(QStringLiteral("Restore"));
        box.setCaptionInfo(QStringLiteral("Restore failed"));
        box.setDetails(details() + QStringLiteral("\n\n") + details().left(200), false);
        box.setstyle(4);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* area = box.findChild<QScrollArea*>(QStringLiteral("MsgInLabelArea_P"));
        QVERIFY(area);
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QCOMPARE(fitcheck::cutWords(&box), QStringList());
        const QSize room = fw::roomOnScreen(&box);
        QVERIFY(room.width() >= box.width() && room.height() >= box.height());
    }

    // A message longer than the screen holds scrolls, whole, in a box no
    // larger than the screen.
    void longMessageScrollsWithinTheScreen()
    {
        fitcheck::setFontStep(m_desktop, fitcheck::kLargestStep);
        MessageDialogNew box;
        fitcheck::onScreen(&box, QStringLiteral("laptop"));
        box.setCaptionInfo(QStringLiteral("The backup could not be restored."));
        box.setDetails(details().repeated(6), false);
        box.setstyle(4);
        box.show();
        auto* area = box.findChild<QScrollArea*>(QStringLiteral("MsgInLabelArea_P"));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        const auto* label = box.findChild<QLabel*>(QStringLiteral("MsgInLabel_P"));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY2(fitcheck::cutWords(&box).isEmpty(), qPrintable(fitcheck::cutWords(&box).join(QLatin1Char('\n'))));
        const QSize room = fw::roomOnScreen(&box);
        QVERIFY(room.width() >= box.width() && room.height() >= box.height());
    }

    // A window with a layout opens at its layout's size (grown with the
    // font), and grows, whole on its screen, when the font does while open.
    void laidOutWindowGrowsWithTheFont()
    {
        SmallWindow w;
        fitcheck::onScreen(&w, QStringLiteral("laptop"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(fitcheck::cutWords(&w), QStringList());
        const QSize before = w.size();
        QVERIFY(before.width() >= 300 && before.height() >= 120);

        fitcheck::setFontStep(m_desktop, fitcheck::kLargestStep);
        QCoreApplication::sendPostedEvents(); // the refit queued for after the font
        QCoreApplication::processEvents();
        QVERIFY(w.width() > before.width());
        QVERIFY(w.width() >= w.sizeHint().width() && w.height() >= w.sizeHint().height());
        QCOMPARE(fitcheck::cutWords(&w), QStringList());
        QVERIFY(fitcheck::wholeOnScreen(&w));

        // A smaller font takes nothing from the window.
        const QSize large = w.size();
        QApplication::setFont(m_desktop);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.size(), large);
    }

    // An entry cut short by its list's width shows its whole text as a
    // tooltip; a whole one, or one with a tooltip of its own, does not.
    void cutEntriesShowTheirWholeText()
    {
        fw::showCutEntriesWhole(qApp);
        QListWidget list;
        const QString cut = QStringLiteral("Section 4980H Safe Harbor and Other Relief for March");
        list.addItems({cut, QStringLiteral("Name"), cut});
        list.item(2)->setToolTip(QStringLiteral("its own"));
        list.resize(160, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const auto at = [&](int row) { return list.visualItemRect(list.item(row)).center(); };
        QCOMPARE(fw::cutEntryText(&list, at(0)), cut);
        QCOMPARE(fw::cutEntryText(&list, at(1)), QString());
        QCOMPARE(fw::cutEntryText(&list, at(2)), QString());
        QCOMPARE(fw::cutEntryText(&list, QPoint(5, 190)), QString()); // below the entries

        QHelpEvent help(QEvent::ToolTip, at(0), list.viewport()->mapToGlobal(at(0)));
        QApplication::sendEvent(list.viewport(), &help);
        QCOMPARE(QToolTip::text(), cut);

        // Wide enough: whole, no tooltip of its words.
        list.resize(list.sizeHintForColumn(0) + 40, 200);
        QCOMPARE(fw::cutEntryText(&list, at(0)), QString());
    }

    // A window reopened at its kept size: kept as the user left it on the
    // same screen at the same font; grown to what its words need when it was
    // left on another screen or at a smaller font; shrunk onto a smaller
    // screen. A kept place written before screens and fonts were kept counts
    // as left elsewhere.
    void keptPlaceIsRefittedElsewhere()
    {
        fw::test::TestEnv env;
        const auto reset = qScopeGuard([] { resetStartupGlobals(); });
        auto prefs = std::make_unique<Preferences>();
        QVERIFY(prefs->init(env.path(QStringLiteral("alice/Preferences.db"))));
        setStartupPrefs(std::move(prefs));
        const QString name = QStringLiteral("Wide");
        const QSize wanted(1700, 950);
        {
            QWidget left;
            fitcheck::onScreen(&left, QStringLiteral("laptop"));
            left.setGeometry(40, 60, 1278, 700);
            fw::keepPlace(&left, name);
        }
        {
            // The same laptop, the same font: as the user left it.
            QWidget again;
            fitcheck::onScreen(&again, QStringLiteral("laptop"));
            fw::placeOrFit(&again, name, wanted.boundedTo(fw::roomOnScreen(&again)));
            QCOMPARE(again.geometry(), QRect(40, 60, 1278, 700));
        }
        const QRect desktop = fitcheck::screenNamed(QStringLiteral("desktop"))->availableGeometry();
        {
            // Kept on the laptop, reopened on the desktop: its words' size.
            fw::accountSettings().setValue(QStringLiteral("Place_") + name,
                                      QStringLiteral("%1,%2,1278,700|1358x734|17").arg(desktop.x() + 40).arg(60));
            QWidget there;
            fitcheck::onScreen(&there, QStringLiteral("desktop"));
            fw::placeOrFit(&there, name, wanted.boundedTo(fw::roomOnScreen(&there)));
            QCOMPARE(there.size(), wanted);
            QVERIFY(desktop.contains(there.geometry()));
        }
        {
            // Larger than the laptop (kept on the desktop): whole on it.
            fw::accountSettings().setValue(QStringLiteral("Place_") + name, QStringLiteral("0,0,1900,1040"));
            QWidget small;
            fitcheck::onScreen(&small, QStringLiteral("laptop"));
            fw::placeOrFit(&small, name, wanted.boundedTo(fw::roomOnScreen(&small)));
            const QSize room = fw::roomOnScreen(&small);
            QVERIFY(small.width() <= room.width() && small.height() <= room.height());
        }
    }
};

FW_TEST_MAIN(TestWordsFit)
#include "tst_wordsfit.moc"
