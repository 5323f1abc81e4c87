// The windows that had fixed sizes, at the program's fonts on a laptop screen
// (1366 x 768) and a desktop one (1920 x 1080): the import windows show
// their words whole within the screen, and an editor reopened at a size kept
// on another screen or at another font takes the size its form wants there,
// as a new account's window does; on the same screen at the same font it
// stays as the user left it.
#include "app/AccountSettings.h"
#include "app/Preferences.h"
#include "app/ScreenFit.h"
#include "app/StartupGlobals.h"
#include "import/ImportCaptions.h"
#include "import/ui/ChangedSsnDlg.h"
#include "import/ui/ImportErrorDlg.h"
#include "import/ui/ImportWindow.h"
#include "tests/editors/FourEditors.h"
#include "tests/support/FitCheck.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <memory>

using fw::import::EmployeeRow;
using fw::import::ImportKind;

namespace {

QList<EmployeeRow> errorRows()
{
    return {{3, QStringLiteral("Marcus T Whitfield"), QStringLiteral("4417"),
             QStringLiteral("Social security number (SSN)"),
             QStringLiteral("line 3 has 11 cells for 10 columns: is there an unquoted comma in a value?")},
            {7, QStringLiteral("Ann Lee"), QStringLiteral("6789"), QStringLiteral("Employee Required Contribution 12M"),
             QStringLiteral("\"9,50\" is not an amount (a comma only between groups of three digits: 1,234.56)")}};
}

QList<fw::import::ChangedSsnRow> changedRows()
{
    return {{{7, QStringLiteral("Eve Kim"), QStringLiteral("3469"), QString(),
              QStringLiteral("Its SSN is no one's on file, and Eve Kim on file has the same name and an SSN the file "
                             "no longer gives")},
             QStringLiteral("734-12-3469"), QStringLiteral("Eve Kim"), QStringLiteral("734-12-3459"),
             QStringLiteral("e-file submission 1 (1094C_Request_BB001_20260105T101500000Z.xml, made 2026-01-05, 8 "
                            "forms) as record 5")}};
}

// Saves a grab of the window where FW_FIT_SHOTS names a folder (to look at).
void keepShot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("FW_FIT_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestWindowsFit : public QObject {
    Q_OBJECT
    QFont m_desktop;

public:
    static void initMain() { fitcheck::useTwoScreens(); }

private slots:
    void initTestCase()
    {
        m_desktop = fw::desktopFont();
        QVERIFY(fitcheck::screenNamed(QStringLiteral("laptop")));
    }
    void cleanup()
    {
        QApplication::setFont(m_desktop);
        resetStartupGlobals();
    }

    void importWindowsShowTheirWordsWhole_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("step");
        for (const char* screen : {"laptop", "desktop"})
            for (int step : {0, 4, fitcheck::kLargestStep})
                QTest::addRow("%s, +%d", screen, step) << QString::fromLatin1(screen) << step;
    }

    // Import Employees, the error list and "SSNs Changed in the File": the
    // window at least as large as its layout wants (as far as the screen
    // has room), whole on the screen, every title and button whole.
    void importWindowsShowTheirWordsWhole()
    {
        QFETCH(QString, screen);
        QFETCH(int, step);
        genworld::World world;
        fitcheck::setFontStep(m_desktop, step);
        const auto look = [&](QWidget& w, const QString& name) {
            fitcheck::onScreen(&w, screen);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QSize room = fw::roomOnScreen(&w);
            const QSize hint = w.sizeHint().boundedTo(room);
            QVERIFY2(w.width() >= hint.width() && w.height() >= hint.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 for %4x%5")
                                    .arg(name)
                                    .arg(w.width())
                                    .arg(w.height())
                                    .arg(hint.width())
                                    .arg(hint.height())));
            QVERIFY2(w.width() <= room.width() && w.height() <= room.height(), qPrintable(name));
            QVERIFY2(fitcheck::wholeOnScreen(&w), qPrintable(name));
            QCOMPARE(fitcheck::cutWords(&w), QStringList());
            keepShot(&w, QStringLiteral("%1-%2-plus%3").arg(name, screen).arg(step));
        };
        {
            ImportWindow w(ImportKind::AleEmployee);
            look(w, QStringLiteral("import-employees"));
            if (step == fitcheck::kLargestStep) {
                // The fields that read alike when cut are told apart.
                auto* available = w.findChild<QListWidget*>(QStringLiteral("AvailableFields"));
                const QList<QListWidgetItem*> alike = available->findItems(
                    QStringLiteral("Section 4980H Safe Harbor and Other"), Qt::MatchStartsWith);
                QVERIFY(alike.size() >= 13);
                QSet<QString> told;
                for (QListWidgetItem* item : alike) {
                    available->scrollToItem(item);
                    const QPoint at = available->visualItemRect(item).center();
                    const QString tip = fw::cutEntryText(available, at);
                    told.insert(tip.isEmpty() ? item->text() : tip);
                    if (!tip.isEmpty())
                        QCOMPARE(tip, item->text());
                }
                QCOMPARE(told.size(), alike.size());
            }
        }
        {
            ImportErrorDlg w;
            w.geterrors(errorRows());
            look(w, QStringLiteral("import-errors"));
        }
        {
            ChangedSsnDlg w;
            w.setRows(changedRows());
            look(w, QStringLiteral("changed-ssns"));
        }
    }

    void editorsKeptElsewhereAreRefitted_data()
    {
        QTest::addColumn<foureditors::Editor>("kind");
        QTest::newRow("1095-C") << foureditors::Editor::AleEmployee;
        QTest::newRow("1094-C") << foureditors::Editor::AleEmployer;
        QTest::newRow("1094-B") << foureditors::Editor::GenEmployer;
        QTest::newRow("1095-B") << foureditors::Editor::GenRecipient;
    }

    void editorsKeptElsewhereAreRefitted()
    {
        QFETCH(foureditors::Editor, kind);
        genworld::World world;
        auto prefs = std::make_unique<Preferences>();
        QVERIFY(prefs->init(world.env.path(QStringLiteral("alice/Preferences.db"))));
        setStartupPrefs(std::move(prefs));
        const auto open = [&](const QString& screen) {
            std::unique_ptr<QWidget> w = foureditors::open(world, kind);
            if (w) {
                fitcheck::onScreen(w.get(), screen);
                w->show();
            }
            return w;
        };
        // What a new account's window takes on the desktop.
        QSize fresh;
        {
            auto w = open(QStringLiteral("desktop"));
            QVERIFY(w);
            fresh = w->size();
            w->hide(); // keeps its place
        }
        // Left smaller on the laptop.
        QSize left;
        QString place;
        {
            auto w = open(QStringLiteral("laptop"));
            QVERIFY(w);
            const QRect laptop = fitcheck::screenNamed(QStringLiteral("laptop"))->availableGeometry();
            w->setGeometry(laptop.x() + 40, laptop.y() + 40, 800, 450);
            left = w->size();
            w->hide();
            place = QStringLiteral("Place_") + QLatin1String(w->metaObject()->className());
        }
        {
            // The same laptop at the same font: as the user left it.
            auto w = open(QStringLiteral("laptop"));
            QCOMPARE(w->size(), left);
            w->hide();
        }
        {
            // The laptop's place, its screen now a desktop one: as large as
            // a new account's window there, and whole.
            const QString kept = fw::accountSettings().value(place);
            const QRect desktop = fitcheck::screenNamed(QStringLiteral("desktop"))->availableGeometry();
            fw::accountSettings().setValue(
                place, QStringLiteral("%1,%2").arg(desktop.x() + 40).arg(desktop.y() + 40)
                           + kept.mid(kept.indexOf(QLatin1Char(','), kept.indexOf(QLatin1Char(',')) + 1)));
            auto w = open(QStringLiteral("desktop"));
            QCOMPARE(w->size(), fresh);
            QVERIFY(fitcheck::wholeOnScreen(w.get()));
            auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("editorScrollArea"));
            if (scroll->widget()->sizeHint().width() + 40 < fw::roomOnScreen(w.get()).width())
                QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
            w->resize(1900, 1040);
            w->hide();
        }
        {
            // Larger than the laptop: whole on it.
            auto w = open(QStringLiteral("laptop"));
            const QSize room = fw::roomOnScreen(w.get());
            QVERIFY(w->width() <= room.width() && w->height() <= room.height());
            QVERIFY(fitcheck::wholeOnScreen(w.get()));
            w->setGeometry(w->x(), w->y(), 800, 450);
            w->hide();
        }
        {
            // The same laptop at the largest font: grown with it.
            fitcheck::setFontStep(m_desktop, fitcheck::kLargestStep);
            auto w = open(QStringLiteral("laptop"));
            QVERIFY(w->width() > left.width() && w->height() > left.height());
            QVERIFY(fitcheck::wholeOnScreen(w.get()));
            keepShot(w.get(), QStringLiteral("editor-%1-laptop-plus8").arg(QTest::currentDataTag()));
        }
    }

    // The 1094-C's narrow EIN columns (Part IV) show an EIN whole at the
    // largest font, on both screens.
    void einColumnsShowAnEinWhole_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("laptop") << QStringLiteral("laptop");
        QTest::newRow("desktop") << QStringLiteral("desktop");
    }
    void einColumnsShowAnEinWhole()
    {
        QFETCH(QString, screen);
        genworld::World world;
        fitcheck::setFontStep(m_desktop, fitcheck::kLargestStep);
        std::unique_ptr<QWidget> w = foureditors::open(world, foureditors::Editor::AleEmployer);
        QVERIFY(w);
        fitcheck::onScreen(w.get(), screen);
        auto* tabs = w->findChild<QTabWidget*>();
        QVERIFY(tabs);
        tabs->setCurrentIndex(tabs->count() - 1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString ein = QStringLiteral("12-3456789");
        for (int k : {1, 16, 30}) {
            auto* field = w->findChild<QLineEdit*>(QStringLiteral("EIN%1").arg(k));
            QVERIFY(field && field->isVisible());
            field->setText(ein);
            const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
            QVERIFY2(field->width() >= field->fontMetrics().horizontalAdvance(ein) + 2 * 2 + 2 * frame,
                     qPrintable(QString::number(field->width())));
        }
    }

    // An editor open while the font grows grows with it, whole on its screen.
    void openEditorGrowsWithTheFont()
    {
        genworld::World world;
        std::unique_ptr<QWidget> w = foureditors::open(world, foureditors::Editor::GenEmployer);
        QVERIFY(w);
        fitcheck::onScreen(w.get(), QStringLiteral("desktop"));
        w->show();
        const QSize before = w->size();
        fitcheck::setFontStep(m_desktop, fitcheck::kLargestStep);
        QCoreApplication::sendPostedEvents(); // the refit queued for after the font
        QCoreApplication::processEvents();
        QVERIFY(w->width() > before.width() || w->height() > before.height());
        QVERIFY(fitcheck::wholeOnScreen(w.get()));
    }
};

FW_TEST_MAIN(TestWindowsFit)
#include "tst_windowsfit.moc"
