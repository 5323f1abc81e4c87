/*
 * The platform layer is tested from two sides: a scripted platform, which answers modal runs from
 * a queue, and QtPlatform, which opens real Qt dialogs. A real dialog blocks its caller in an
 * event loop of its own, so a test first sets a timer, whose function then finds the active modal
 * widget, works its controls and closes it. Tests that install QtPlatform put the scripted one
 * back at their end. Limits on open files hold for a whole process, so they are tried in child
 * roles that report one line. The other tests call plain functions, mostly from tables of rows.
 */
#include "platform/Clock.h"
#include "platform/Digest.h"
#include "platform/Folders.h"
#include "platform/InstallSettings.h"
#include "platform/qt/BrowserOpener.h"
#include "platform/qt/FixedPitchFont.h"
#include "platform/qt/QtPlatform.h"
#include "platform/ThreadStart.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <QElapsedTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTcpServer>
#include <QVBoxLayout>
#include <QtTest>

#include <sys/resource.h>
#include <sys/select.h>

using namespace fw;
using namespace fw::test;

namespace {
// The application's save panel asked for with only spare descriptors left
// under a real limit on open files: "opened" when it opened (it is then
// closed at once), else what the platform told, on one line.
FW_CHILD_ROLE(platform_panel_few_descriptors)
{
    QApplication app(channel.argc, channel.argv);
    // What the program's start has made by then.
    keepSharedThreads();
    // Alerts are noted here instead of shown. A real box would wait for a press that nobody makes
    // in the child, while the first button's answer lets savePanel go on and return.
    struct Telling : QtPlatform {
        QStringList told;
        int doAlert(const AlertRequest& request) override
        {
            told << request.messageText + QLatin1Char(' ') + request.informativeText;
            return AlertFirstButtonReturn;
        }
    } qt;
    PanelRequest request;
    request.title = QStringLiteral("Save Report");
    request.directory = QDir::tempPath();
    bool opened = false;
    // Set before savePanel is called, because that call blocks: the function runs inside the
    // panel's own event loop. If no file dialog is up when it fires, opened stays false and the
    // alert texts are reported.
    QTimer::singleShot(0, [&opened] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            // Queued, so the panel is closed from its event loop after this function has returned,
            // not from within it.
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        }
    });
    {
        // The shortage is meant for the panel alone, so this object lives only in the block around
        // it. The first argument is the number of descriptors left spare.
        const FewDescriptors few(channel.args.value(0).toInt());
        if (!few.set())
            return 1;
        qt.savePanel(request);
    }
    QString told = qt.told.join(QLatin1Char(' '));
    channel.say(opened ? QStringLiteral("opened") : told.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return 0;
}

// The soft limit on open files raiseOpenFilesLimit leaves, from the soft
// and hard limits given (args).
FW_CHILD_ROLE(platform_raised_limit)
{
    // Done in a child because a process without privileges cannot raise its hard limit again once
    // it has lowered it. The test program itself would keep the low limit for the tests after this
    // one.
    rlimit r{rlim_t(channel.args.value(0).toULongLong()), rlim_t(channel.args.value(1).toULongLong())};
    if (::setrlimit(RLIMIT_NOFILE, &r) != 0)
        return 1;
    raiseOpenFilesLimit();
    // The limit is read back from the system into the same struct, so the answer is what really
    // holds now, not what was asked for.
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0)
        return 1;
    channel.say(QByteArray::number(qulonglong(r.rlim_cur)));
    return 0;
}

// A small real dialog of the kind the program uses: buttons end its modal
// run with their own result codes.
class SampleDialog : public QWidget {
public:
    SampleDialog()
    {
        setWindowTitle(QStringLiteral("Sample"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Proceed with the sample?"), this));
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        l->addWidget(ok);
        l->addWidget(cancel);
        // The platform is looked up at the click, not when the dialog is made. One dialog thus
        // works under whichever platform is installed, provided that the same one started its
        // modal run.
        connect(ok, &QPushButton::clicked, this, [this] { fw::platform().stopModal(this, 1234); });
        connect(cancel, &QPushButton::clicked, this, [this] { fw::platform().stopModal(this, 1000); });
    }
    int run() { return fw::platform().runModal(this); }
};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void scriptedModalDrivesRealDialog()
    {
        TestEnv env;
        // Answers are used up in the order they are queued. The first presses the real Cancel
        // button, whose handler ends the run with 1000; the second gives the run's result, 77, as
        // a code.
        env.platform().answerModalClick(QStringLiteral("Cancel"));
        env.platform().answerModalCode(77);
        SampleDialog d;
        QCOMPARE(d.run(), 1000);
        QCOMPARE(d.run(), 77);
        QCOMPARE(env.platform().modals.size(), 2);
        QCOMPARE(env.platform().modals[0].title, QStringLiteral("Sample"));
        QVERIFY(env.platform().modals[0].texts.contains(QStringLiteral("Proceed with the sample?")));
        QCOMPARE(env.platform().modals[0].buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(env.platform().modals[0].result, 1000);
        // An answer left over would mean that a modal run the script counted on never took place.
        QVERIFY(env.platform().allAnswersUsed());
    }

    void qtModalEndsWithButtonCode()
    {
        TestEnv env;
        QtPlatform qt;
        // SampleDialog's buttons reach stopModal through the installed platform. Without this line
        // the run would be started by one platform and its end told to another.
        setPlatform(&qt);
        SampleDialog d;
        // Children are found in the order they were made, so the first push button is OK and the
        // run ends with 1234.
        QTimer::singleShot(0, &d, [&d] { d.findChildren<QPushButton*>().first()->click(); });
        QCOMPARE(d.run(), 1234);
        // Closing from the title bar answers the close code.
        QTimer::singleShot(0, &d, [&d] { d.close(); });
        // The second argument is the code for a close without a button. 8 differs from both 1234
        // and 1000, so a button's result cannot pass for it.
        QCOMPARE(qt.runModal(&d, 8), 8);
        // qt is a local object and is destroyed before env, so the global platform must stop
        // pointing at it before the test returns.
        setPlatform(&env.platform());
    }

    void qtSavePanelShowsFormatAccessory()
    {
        TestEnv env;
        QtPlatform qt;
        // The name holds blanks, a letter outside ASCII and a literal %20. If the path went
        // through a URL and was decoded once too often, %20 would become a blank and the
        // comparison below would fail.
        const QString folder = env.path(QStringLiteral("Report files \u00e9 %20"));
        QDir().mkpath(folder);
        PanelRequest r;
        r.title = QStringLiteral("Save Report");
        r.directory = folder;
        r.proposedName = QStringLiteral("109495C_Manifest.xml");
        r.accessoryLabel = QStringLiteral("Format:");
        r.accessoryChoices = {QStringLiteral("XML File (*.xml)")};
        QStringList seen;
        // Runs once the panel is up and notes the texts it shows. They are compared after
        // savePanel has returned, outside the panel's event loop.
        QTimer::singleShot(0, [&seen] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen << d->windowTitle();
            for (QLabel* l : d->findChildren<QLabel*>())
                seen << l->text();
            for (QComboBox* c : d->findChildren<QComboBox*>())
                seen << c->itemText(0);
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                seen << e->text();
            if (!qEnvironmentVariableIsEmpty("FW_PANEL_SNAPSHOT"))
                d->grab().save(qEnvironmentVariable("FW_PANEL_SNAPSHOT"));
            // Called by name because QFileDialog makes accept() protected, and queued so that the
            // panel closes after this function is done.
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        const QString path = qt.savePanel(r);
        QCOMPARE(path, QDir(folder).filePath(QStringLiteral("109495C_Manifest.xml")));
        QVERIFY(seen.contains(QStringLiteral("Save Report")));
        QVERIFY(seen.contains(QStringLiteral("Format:")));
        QVERIFY(seen.contains(QStringLiteral("XML File (*.xml)")));
        QVERIFY(seen.contains(QStringLiteral("109495C_Manifest.xml")));
    }

    // At start a low soft limit on open files is raised as far as the hard
    // limit allows, no further than select() can watch; a higher one stays.
    void openFilesLimitIsRaisedAtStart_data()
    {
        QTest::addColumn<qulonglong>("soft");
        QTest::addColumn<qulonglong>("hard");
        QTest::addColumn<qulonglong>("raised");
        // The hard limit would allow 4096, but select() cannot watch descriptors from FD_SETSIZE
        // up, so the raise stops there.
        QTest::newRow("low, the hard limit high") << 64ull << 4096ull << qulonglong(FD_SETSIZE);
        // Here the hard limit is the lower bound of the two: 64 is raised to 100 and no further.
        QTest::newRow("low, the hard limit low") << 64ull << 100ull << 100ull;
        // 2048 is above FD_SETSIZE on Linux, which is 1024, yet it is kept: the cap limits the
        // raise and does not lower what was already set.
        QTest::newRow("higher already") << 2048ull << 4096ull << 2048ull;
    }
    void openFilesLimitIsRaisedAtStart()
    {
        QFETCH(qulonglong, soft);
        QFETCH(qulonglong, hard);
        QFETCH(qulonglong, raised);
        rlimit now{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &now) == 0);
        // The child inherits this process's hard limit and may not be able to go above it, so the
        // row is skipped where the machine allows less than it needs.
        if (now.rlim_max != RLIM_INFINITY && now.rlim_max < hard)
            QSKIP("the hard limit on open files is lower than this case needs");
        QCOMPARE(inChild("platform_raised_limit", {QString::number(soft), QString::number(hard)}),
                 QString::number(raised));
    }

    // A file panel starts a thread of Qt's own as it opens: short of
    // descriptors (a real limit on open files, stepped from none spare to
    // enough), the panel either opens or says that the limit kept it from
    // opening, and the program never ends for it.
    void qtPanelShortOfDescriptorsSaysSo()
    {
        FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS();
        // Each count gets a child process of its own, so threads or descriptors left by one panel
        // cannot help or hinder the next.
        for (int spare = 0; spare <= 10; ++spare) {
            const QString told = inChild("platform_panel_few_descriptors", {QString::number(spare)});
            const QString at = QStringLiteral("%1 spare: %2").arg(spare).arg(told);
            // Only the two ends are fixed: with none spare the panel cannot open, with ten it
            // must. Where it starts to open in between depends on the Qt build and the machine, so
            // both outcomes are accepted there.
            if (spare == 0)
                QVERIFY2(told != QLatin1String("opened"), qPrintable(at));
            if (spare == 10)
                QCOMPARE(told, QStringLiteral("opened"));
            // A panel that did not open must have given a fitting reason. The helper returns what
            // is wrong with the message, and an empty text when it fits.
            if (told != QLatin1String("opened"))
                QVERIFY2(descriptorWantMistold(told).isEmpty(), qPrintable(at));
        }
    }

    void qtPrintToFileKeepsTheDocument()
    {
        TestEnv env;
        QtPlatform qt;
        const QString source = env.path(QStringLiteral("forms.pdf"));
        {
            // The writer and its painter live in this block so that both are destroyed, the
            // painter first, and the PDF is complete on disk before printPdf reads it.
            QPdfWriter w(source);
            w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
            QPainter p(&w);
            p.drawText(100, 100, QStringLiteral("landscape"));
        }
        const QString target = env.path(QStringLiteral("saved.pdf"));
        QStringList seen;
        QTimer::singleShot(0, [&seen, target] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d)
                return;
            seen << d->windowTitle();
            // The printer list is recognised by its entry for printing to a file. Other boxes,
            // such as paper or page set, do not have that entry and are left alone.
            for (QComboBox* c : d->findChildren<QComboBox*>()) {
                const int i = c->findText(QStringLiteral("Print to File (PDF)"));
                if (i >= 0)
                    c->setCurrentIndex(i);
            }
            // The dialog has several text fields, so the one for the target file is picked by its
            // object name. Writing the path into another field would leave the default file name
            // in place.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->objectName() == QLatin1String("filename"))
                    e->setText(target);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        QVERIFY(qt.printPdf(source, QStringLiteral("Form 1095-C")));
        QVERIFY(seen.contains(QStringLiteral("Form 1095-C")));
        QFile a(source), b(target);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The two files must match byte for byte. Drawing the pages anew would give other bytes
        // even if they looked alike, and could lose the landscape layout.
        QCOMPARE(b.readAll(), a.readAll());
    }

    // The real print panel, before any document: what is typed and ticked
    // there comes back in the choice the job honours.
    void qtPrintPanelHandsBackEveryChoice_data()
    {
        QTest::addColumn<QString>("pages");  // the Pages field; empty: All
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QString>("ranges"); // as first-last pairs
        QTest::addColumn<int>("pageSet");    // the Page Set box: 0 all, 1 odd, 2 even
        QTest::addColumn<QString>("refused"); // what the refusal says; empty: none
        using Set = fw::PrintChoice::PageSet;
        QTest::newRow("all") << "" << false << 1 << true << "" << int(Set::All) << "";
        // A single page comes back as a pair with equal ends, so "3,7" gives 3-3 and 7-7.
        // Reversing is handed on as a flag and does not turn the ranges round.
        QTest::newRow("list, reversed") << "3,7" << true << 1 << true << "3-3 7-7" << int(Set::All) << "";
        QTest::newRow("ranges, copies not collated") << "2-4,9" << false << 3 << false << "2-4 9-9" << int(Set::All)
                                                     << "";
        QTest::newRow("odd pages") << "" << false << 1 << true << "" << int(Set::Odd) << "";
        QTest::newRow("even pages") << "" << false << 1 << true << "" << int(Set::Even) << "";
        // Qt swaps its own option for a range from an even page; the choice
        // stays the document's odd pages.
        QTest::newRow("odd pages of a range from 2") << "2-9" << false << 1 << true << "2-9" << int(Set::Odd) << "";
        // Texts Qt would take for every page are read and refused.
        QTest::newRow("backwards") << "13-9" << false << 1 << true << "" << int(Set::All)
                                   << "\"13-9\" name the range 13-9, which runs backwards";
        QTest::newRow("blank between pages") << "5 8" << false << 1 << true << "" << int(Set::All)
                                             << "\"5 8\" cannot be read";
        QTest::newRow("page 0") << "0-3" << false << 1 << true << "" << int(Set::All) << "\"0-3\" name page 0";
        QTest::newRow("words") << "abc" << false << 1 << true << "" << int(Set::All) << "\"abc\" cannot be read";
        // The setup below says 12 pages, so 11 and 12 exist and 13 does not. The whole text is
        // refused rather than cut to 11-12.
        QTest::newRow("past the end") << "11-13" << false << 1 << true << "" << int(Set::All)
                                      << "page 13, but the document has 12 pages";
        QTest::newRow("in the order typed") << "3,1" << false << 1 << true << "3-3 1-1" << int(Set::All) << "";
        // "from " is this table's own mark for the From and To boxes. The driver drops those five
        // characters, splits "3-5" at the hyphen and sets the boxes to 3 and 5.
        QTest::newRow("From and To") << "from 3-5" << false << 1 << true << "3-5" << int(Set::All) << "";
        QTest::newRow("From and To, even pages") << "from 4-9" << false << 1 << true << "4-9" << int(Set::Even) << "";
    }
    void qtPrintPanelHandsBackEveryChoice()
    {
        QFETCH(QString, pages);
        QFETCH(bool, reverse);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QString, ranges);
        QFETCH(int, pageSet);
        QFETCH(QString, refused);
        TestEnv env;
        QtPlatform qt;
        const QString target = env.path(QStringLiteral("chosen.pdf"));
        // The panel as a user drives it: Print to File chosen, then (once
        // the panel offers them, as it does a printer) the page choices.
        bool offered = false;
        QElapsedTimer waited;
        waited.start();
        QTimer driver;
        driver.setInterval(10);
        // The timer repeats because the first ticks may come before the panel is there, and
        // because the page controls may be enabled only some time after the printer is chosen.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d)
                return;
            auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
            auto* byNumber = d->findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"));
            auto* set = d->findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
            QVERIFY(byNumber && set);
            offered = byNumber->isEnabled() && set->isEnabled();
            // After two seconds the driver goes on even if the controls are still disabled. The
            // panel is then accepted, so the test ends with a failed check on offered instead of
            // waiting for ever.
            if (!offered && waited.elapsed() < 2000)
                return;
            // Stopped before the fields are filled, so that no later tick changes the choices
            // while the queued accept is still to come.
            driver.stop();
            d->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(target);
            if (pages.startsWith(QLatin1String("from "))) {
                // The From and To boxes.
                const QStringList fromTo = pages.mid(5).split(u'-');
                d->findChild<QAbstractButton*>(QStringLiteral("printRange"))->setChecked(true);
                d->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(fromTo.at(0).toInt());
                d->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(fromTo.at(1).toInt());
            } else if (!pages.isEmpty()) {
                // Pressed as a user would press it, because the panel itself has to react by
                // enabling the text field, which is checked before anything is typed there.
                byNumber->click();
                auto* text = d->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
                QVERIFY(text->isEnabled());
                text->setText(pages);
            }
            d->findChild<QAbstractButton*>(QStringLiteral("reverse"))->setChecked(reverse);
            d->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(copies);
            d->findChild<QAbstractButton*>(QStringLiteral("collate"))->setChecked(collate);
            // The box's index and the number of the PageSet value are the same: 0 all, 1 odd, 2
            // even. The check on c.pageSet below relies on this.
            set->setCurrentIndex(pageSet);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        driver.start();
        fw::PrintSetup setup;
        setup.jobTitle = QStringLiteral("Form 1095-C");
        setup.pageCount = 12;
        fw::PrintChoice c;
        // Blocks until the driver has accepted the panel. It returns true for a refused page text
        // as well, since the refusal is carried in the choice and not in this result.
        QVERIFY(qt.choosePrint(setup, &c));
        QVERIFY(offered);
        if (refused.isEmpty())
            QVERIFY2(c.refusal.isEmpty(), qPrintable(c.refusal));
        else
            QVERIFY2(c.refusal.contains(refused), qPrintable(c.refusal));
        // The page text is present for a typed list and for the From and To boxes alike, and
        // absent when all pages are chosen. pagesFromTo tells the first two apart.
        QCOMPARE(c.pageList.has_value(), !pages.isEmpty());
        // From and To are told from a typed text: they stop at the document's end.
        QCOMPARE(c.pagesFromTo, pages.startsWith(QLatin1String("from ")));
        QVERIFY(c.toFile);
        QCOMPARE(c.fileName, target);
        // The pairs are written out as in the table, in the order they were read: (2,4) and (9,9)
        // become "2-4 9-9".
        QStringList got;
        for (const auto& r : c.ranges)
            got << QStringLiteral("%1-%2").arg(r.first).arg(r.second);
        QCOMPARE(got.join(QLatin1Char(' ')), ranges);
        QCOMPARE(c.reverse, reverse);
        QCOMPARE(int(c.pageSet), pageSet);
        QCOMPARE(c.copies, copies);
        // Collating means nothing for a single copy, so the flag is compared only in the row with
        // three copies.
        if (copies > 1)
            QCOMPARE(c.collate, collate);
        // The paper is held to portrait shape and a least width, not to one format.
        QVERIFY(c.paperWidth > 500 && c.paperHeight > c.paperWidth);
        QVERIFY(!c.paperName.isEmpty());
    }

    // A page choice read against the document: a page typed past its end
    // is refused, a To of the From and To boxes past it stops at it (the
    // panel offered more pages than the document has), a From past it is
    // refused; the counts are told in words ("1 page").
    // The print panel's Pages field and page set are reached by the names
    // Qt's panel gives them (QtPlatform.h says why QPrinter cannot be asked):
    // a Qt that renames or drops them fails here, not silently in the panel.
    void printPanelKeepsItsPageControls()
    {
        // The dialog is built but never run: its controls exist as soon as it is constructed, and
        // looking them up needs no printer and no event loop.
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
        const PanelPageControls panel = panelPageControls(dialog);
        QVERIFY2(panel.byNumber, "pagesRadioButton is gone from QPrintDialog");
        QVERIFY2(panel.pagesText, "pagesLineEdit is gone from QPrintDialog");
        QVERIFY2(panel.pageSet, "pageSetCombo is gone from QPrintDialog");
        QCOMPARE(panel.pageSet->count(), 3); // All, Odd, Even, in that order
        // A click on a disabled button does nothing, and the panel may keep this one disabled for
        // the current printer, so it is enabled by hand first.
        panel.byNumber->setEnabled(true);
        panel.byNumber->click();
        QVERIFY(panel.byNumber->isChecked());
    }

    void pagesReadAgainstTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // Tells whether the count is the real number of pages or only an upper bound. With a bound
        // the message says "has at most 1 page" instead of "has 1 page".
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("fromTo");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<QString>("refusal"); // whole; empty: none
        // The end is pulled back from 40 to 34, the last page, and nothing is refused. The typed
        // row further down has the same text and count but is refused.
        QTest::newRow("From/To past the end") << "30-40" << 34 << true << true << "30-34" << "";
        QTest::newRow("From/To at the end") << "30-34" << 34 << true << true << "30-34" << "";
        QTest::newRow("From/To on the last page") << "34-34" << 34 << true << true << "34-34" << "";
        QTest::newRow("From/To within the bound") << "17-24" << 24 << false << true << "17-24" << "";
        // From 35 lies past page 34, so pulling the end back to 34 would leave an empty range
        // running backwards. That is why this one is refused.
        QTest::newRow("From past the end")
            << "35-40" << 34 << true << true << ""
            << "The pages from 35 to 40 begin past the end of the document, which has 34 pages. Choose pages from 1 "
               "to 34.";
        // With one page both the count and the advice change: "has 1 page" and "Choose page 1.",
        // not "pages from 1 to 1".
        QTest::newRow("From past a one-page end")
            << "2-3" << 1 << true << true << ""
            << "The pages from 2 to 3 begin past the end of the document, which has 1 page. Choose page 1.";
        // A typed text is quoted in the message as it was entered, while From and To are told as
        // numbers, since nobody typed "30-40" there.
        QTest::newRow("typed past the end")
            << "30-40" << 34 << true << false << ""
            << "The pages \"30-40\" name page 40, but the document has 34 pages. Choose pages from 1 to 34.";
        QTest::newRow("typed past a one-page end")
            << "2" << 1 << true << false << ""
            << "The pages \"2\" name page 2, but the document has 1 page. Choose page 1.";
        QTest::newRow("typed past a bound of one page")
            << "2" << 1 << false << false << ""
            << "The pages \"2\" name page 2, but the document has at most 1 page. Choose page 1.";
        QTest::newRow("typed at the end") << "1,34" << 34 << true << false << "1-1 34-34" << "";
    }
    void pagesReadAgainstTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(bool, exact);
        QFETCH(bool, fromTo);
        QFETCH(QString, ranges);
        QFETCH(QString, refusal);
        fw::PrintSetup setup;
        setup.pageCount = count;
        setup.pageCountExact = exact;
        fw::PrintChoice c;
        c.pageList = text;
        c.pagesFromTo = fromTo;
        // No panel is involved: the text, its kind and the page count go in, and the same choice
        // comes back with either its ranges or its refusal filled in. Refused rows expect the
        // ranges to be empty.
        fw::applyPageList(c, setup);
        QCOMPARE(c.refusal, refusal);
        QStringList got;
        for (const auto& r : c.ranges)
            got << QStringLiteral("%1-%2").arg(r.first).arg(r.second);
        QCOMPARE(got.join(QLatin1Char(' ')), ranges);
    }

    // A queue's default paper as the print system defines it: the paper set
    // for the queue, then its media-col-default, media-default and PPD page
    // size, and only then the system's paper (a queue whose default is
    // Letter on a system whose paper is A4 gets Letter).
    void queueDefaultPaperIsTheQueues_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QSize>("colSize");
        QTest::addColumn<QByteArray>("colName");
        QTest::addColumn<QByteArray>("mediaDefault");
        QTest::addColumn<QByteArray>("ppd");
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<int>("expected"); // QPageSize::PageSizeId, -1 none
        // The size is in hundredths of a millimetre, the unit of IPP media sizes: 8.5 inches times
        // 2540 is 21590, and 11 inches times 2540 is 27940.
        const QSize letter(21590, 27940);
        const QByteArray a4 = "iso_a4_210x297mm";
        QTest::newRow("media-col-default Letter, system A4")
            << QByteArray() << letter << QByteArray() << QByteArray() << QByteArray() << a4 << int(QPageSize::Letter);
        QTest::newRow("media-col-default named Letter")
            << QByteArray() << QSize() << QByteArray("na_letter_8.5x11in") << QByteArray() << QByteArray() << a4
            << int(QPageSize::Letter);
        QTest::newRow("PPD PageSize Letter, system A4")
            << QByteArray() << QSize() << QByteArray() << QByteArray() << QByteArray("Letter") << a4
            << int(QPageSize::Letter);
        QTest::newRow("PPD PageSize A4, system Letter")
            << QByteArray() << QSize() << QByteArray() << QByteArray() << QByteArray("A4")
            << QByteArray("na_letter_8.5x11in") << int(QPageSize::A4);
        // Three sources name three papers here. media-default's Legal wins over the PPD's Letter,
        // and both stand before the system's A4.
        QTest::newRow("media-default Legal")
            << QByteArray() << QSize() << QByteArray() << QByteArray("na_legal_8.5x14in") << QByteArray("Letter") << a4
            << int(QPageSize::Legal);
        // The paper set for the queue is A4 and wins, although the media-col-default size, the PPD
        // and the system all say Letter.
        QTest::newRow("paper set for the queue first")
            << QByteArray("iso_a4_210x297mm") << letter << QByteArray() << QByteArray() << QByteArray("Letter")
            << QByteArray("na_letter_8.5x11in") << int(QPageSize::A4);
        QTest::newRow("queue names none: the system's")
            << QByteArray() << QSize() << QByteArray() << QByteArray() << QByteArray() << a4 << int(QPageSize::A4);
        // A name that matches no paper counts as not given, so the search goes on: the first and
        // the fourth source are passed over, and the PPD's Letter is taken before the system's A4.
        QTest::newRow("unknown names skipped")
            << QByteArray("no-such-paper") << QSize() << QByteArray() << QByteArray("bogus") << QByteArray("Letter")
            << a4 << int(QPageSize::Letter);
        QTest::newRow("nothing known") << QByteArray() << QSize() << QByteArray() << QByteArray() << QByteArray()
                                       << QByteArray() << -1;
    }
    void queueDefaultPaperIsTheQueues()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QSize, colSize);
        QFETCH(QByteArray, colName);
        QFETCH(QByteArray, mediaDefault);
        QFETCH(QByteArray, ppd);
        QFETCH(QByteArray, system);
        QFETCH(int, expected);
        fw::QueueDefaults d;
        d.chosenMedia = chosen;
        d.mediaColSize = colSize;
        d.mediaColName = colName;
        d.mediaDefault = mediaDefault;
        d.ppdPageSize = ppd;
        d.systemMedia = system;
        const QPageSize paper = fw::queueDefaultPaper(d);
        // When no source names a paper the result is an invalid page size, not a guessed one. It
        // has no id worth comparing, so the row ends here.
        if (expected < 0) {
            QVERIFY(!paper.isValid());
            return;
        }
        QVERIFY(paper.isValid());
        QCOMPARE(int(paper.id()), expected);
    }

    // The print panel opens on the printer chosen last while the print system
    // still has it; otherwise on the system's default.
    void printPanelStartsOnTheLastPrinter_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QByteArray>("fallback");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none chosen yet") << QByteArray() << QByteArray("Office") << QByteArray("Office");
        QTest::newRow("chosen before") << QByteArray("Front_Desk") << QByteArray("Office") << QByteArray("Front_Desk");
        QTest::newRow("chosen one removed") << QByteArray("Gone") << QByteArray("Office") << QByteArray("Office");
        // The last printer is used on its own merit: with no default at all it is still the
        // answer, as long as it is among the queues.
        QTest::newRow("no default") << QByteArray("Front_Desk") << QByteArray() << QByteArray("Front_Desk");
    }
    void printPanelStartsOnTheLastPrinter()
    {
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, fallback);
        QFETCH(QByteArray, expected);
        // "Gone" is not in this list, which makes its row fall back to "Office". The other names
        // in the table are either listed or empty.
        const QList<QByteArray> queues = {"Office", "Front_Desk"};
        QCOMPARE(fw::startQueue(last, fallback, queues), expected);
    }

    void foldersFollowHome()
    {
        // The environment has to be in place before the folders are asked for: the first two must
        // then lie under its root and not in the real home of whoever runs the tests.
        TestEnv env;
        QVERIFY(Folders::documents().startsWith(env.root()));
        QVERIFY(Folders::configuration().startsWith(env.root()));
        QVERIFY(Folders::desktop().endsWith(QStringLiteral("/Desktop")));
    }

    // The FIPS 180-2 vectors, whole and fed in uneven pieces, and a file
    // read in several buffers: the digests the manifests carry.
    void sha256KnownVectors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // 56 bytes do not fit one 64-byte block once padded: the mark byte and the 8-byte length
        // make 65. The digest therefore needs a second block, which "abc" does not.
        QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                  << QStringLiteral("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        QTest::newRow("million a") << QByteArray(1000000, 'a')
                                   << QStringLiteral("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }

    void sha256KnownVectors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, digest);
        QCOMPARE(sha256Hex(bytes), digest);
        Sha256 pieces;
        // Pieces of 1, 4, 13, 40, 121 and more bytes start and end off the 64-byte block borders,
        // so bytes must be carried over between calls. The 56-byte row is fed as 1, 4, 13 and the
        // remaining 38. Empty input adds nothing and still has a digest.
        for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 + 1)
            pieces.add(bytes.constData() + at, std::min<qsizetype>(step, bytes.size() - at));
        QCOMPARE(pieces.hex(), digest);
        QCOMPARE(pieces.hex(), digest); // finished once, asked again
        TestEnv env;
        const QString p = env.writeFile(QStringLiteral("f.bin"), bytes);
        // The same bytes go through a file, where the read flag tells a digest of an empty file
        // from a file that could not be read.
        const FileDigests file = digestsOfFile(p);
        QVERIFY(file.read);
        QCOMPARE(file.sha256, digest);
        QCOMPARE(sha256HexOfFile(p), digest);
    }

    // What the desktop's opener answers is what counts: xdg-open without a
    // browser starts and ends with status 3 ("no method available").
    void openerStatusTells_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no opener at all
        QTest::addColumn<bool>("opened");
        QTest::newRow("browser took it") << QByteArray("exit 0") << true;
        QTest::newRow("no method available") << QByteArray("echo 'xdg-open: no method available' >&2; exit 3")
                                             << false;
        // $$ is the shell's own process number, so the script ends by a signal instead of an exit
        // status. That has to count as not opened.
        QTest::newRow("killed") << QByteArray("kill -9 $$") << false;
        // Thirty seconds are far longer than the grace of three, so the opener is still running
        // when the grace is over. That is taken as success, since some openers stay on as the
        // browser itself.
        QTest::newRow("runs the browser on") << QByteArray("exec sleep 30") << true;
        QTest::newRow("no opener installed") << QByteArray() << false;
    }

    void openerStatusTells()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, opened);
        TestEnv env;
        const QString opener = env.path(QStringLiteral("xdg-open"));
        if (!script.isEmpty()) {
            env.writeFile(QStringLiteral("xdg-open"), "#!/bin/sh\n" + script + "\n");
            // A written file is not executable by itself. Without this the opener could not be
            // started, and the rows with a script would test the same thing as the one without.
            QFile(opener).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The answers are collected in a list rather than in one flag, so that a second call would
        // show: a script that ends and a grace that runs out must not both report.
        QList<bool> answers;
        // A grace long enough for a failing script to end on a busy machine.
        constexpr int graceMs = 3000;
        runOpener(opener, {QStringLiteral("https://site.test/1095/2024/QuickStartGuide.pdf")}, graceMs,
                  [&answers](bool ok) { answers << ok; });
        // The answer for a running opener comes only when the grace of 3 seconds is over, so the
        // wait of 10 seconds has to be well above it.
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
        QCOMPARE(answers.first(), opened);
        QTest::qWait(graceMs + 200); // past the grace: still one answer
        QCOMPARE(answers.size(), 1);
    }

    // The Qt platform's browser opening with an xdg-open that finds no
    // browser: the address is shown in a box that copies it.
    void qtFailedOpenerShowsTheAddress()
    {
        TestEnv env;
        QtPlatform qt;
        setPlatform(&qt);
        const QString bin = env.path(QStringLiteral("bin"));
        QDir().mkpath(bin);
        env.writeFile(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nexit 3\n");
        QFile(bin + QStringLiteral("/xdg-open")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The folder is put in front, so the failing script is found before any real xdg-open, and
        // the rest of the search path stays usable.
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        const QString address = QStringLiteral("https://site.test/1095/2024/QuickStartGuide.pdf");
        QString shown;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks before the box is on screen are ignored; its texts are read and a button
            // pressed only once it is visible.
            if (!box || !box->isVisible())
                return;
            shown += box->text() + QLatin1Char('\n') + box->informativeText() + QLatin1Char('\n');
            // The first button is the fallback if there is no "Copy Address". The box is closed in
            // either case, so a changed label makes the checks below fail instead of leaving a box
            // open for ever.
            QAbstractButton* press = box->buttons().value(0);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("Copy Address"))
                    press = b;
            press->click();
        });
        driver.start();
        qt.openUrl(QUrl(address));
        // The opener runs as a process of its own and has to end with its status first, so the box
        // may come up only after openUrl has returned.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        // The search path belongs to the whole process. It is put back before the checks that
        // follow, because a failed check leaves the test at once.
        qputenv("PATH", path);
        QVERIFY2(shown.contains(QStringLiteral("Unable to open the web page.")), qPrintable(shown));
        QVERIFY2(shown.contains(address), qPrintable(shown));
        QTRY_COMPARE(qt.clipboardText(), address);
        setPlatform(&env.platform());
    }

    void digestsAndClock()
    {
        TestEnv env;
        // A file that cannot be read gives an empty text, not the digest of empty input, so a
        // missing file cannot pass for an empty one.
        QVERIFY(sha256HexOfFile(env.path(QStringLiteral("missing"))).isEmpty());
        const QString u = newUuid();
        // 32 hexadecimal digits and 4 hyphens make 36. With the braces that QUuid writes by
        // default it would be 38.
        QCOMPARE(u.size(), 36);
        QCOMPARE(u, u.toLower());
        // The clock is fixed so that today() can be compared with a constant, whatever day the
        // tests are run.
        Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(Clock::today(), QDate(2026, 1, 2));
    }

    // The fixed-pitch choice against a stubbed font list: a family counts as
    // fixed only when the stub says Qt confirms it.
    void fixedPitchFamilyIsTheFirstConfirmed_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("confirmed");
        QTest::addColumn<QString>("chosen");
        const QStringList usual{"Monospace", "DejaVu Sans Mono", "Liberation Mono"};
        QTest::newRow("system font confirmed") << usual << QStringList{"Monospace", "DejaVu Sans Mono"} << "Monospace";
        // The first name stands for the system's font. The stub does not confirm it, so the choice
        // moves on to the next one in the list.
        QTest::newRow("system font proportional") << usual << QStringList{"DejaVu Sans Mono", "Liberation Mono"}
                                                  << "DejaVu Sans Mono";
        QTest::newRow("only Liberation") << usual << QStringList{"Liberation Mono"} << "Liberation Mono";
        // There is always an answer: with no family confirmed, the first candidate is used after
        // all, even though it may be proportional.
        QTest::newRow("none confirmed keeps the system font") << usual << QStringList{} << "Monospace";
        // The stub would confirm the empty name, so this row shows that an empty family is passed
        // over for being empty. DejaVu is then not confirmed, and Liberation Mono is left.
        QTest::newRow("empty system family skipped") << QStringList{"", "DejaVu Sans Mono", "Liberation Mono"}
                                                     << QStringList{"", "Liberation Mono"} << "Liberation Mono";
    }
    void fixedPitchFamilyIsTheFirstConfirmed()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, confirmed);
        QFETCH(QString, chosen);
        // Notes each family the function asks about. When the chosen one was confirmed it must be
        // the last asked, which shows that the search stops at the first match.
        QStringList asked;
        const QString got = chooseFixedPitchFamily(candidates, [&](const QString& family) {
            asked << family;
            return confirmed.contains(family);
        });
        QCOMPARE(got, chosen);
        // Nothing after the chosen family is asked about.
        if (confirmed.contains(chosen))
            QCOMPARE(asked.last(), chosen);
    }

    void fixedPitchCandidatesInOrder()
    {
        const QStringList c = fixedPitchCandidates();
        QCOMPARE(c.size(), 4);
        QCOMPARE(c.at(0), QStringLiteral("Fennowick Mono"));
        // The second place depends on the machine, so it is compared with what Qt reports here and
        // not with a fixed name.
        QCOMPARE(c.at(1), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QCOMPARE(c.mid(2), (QStringList{"DejaVu Sans Mono", "Liberation Mono"}));
        // Whatever this machine has installed, the program's own font is
        // there, confirmed fixed-pitch, and handed out.
        QVERIFY(fontConfirmedFixedPitch(c.at(0)));
        QCOMPARE(fixedPitchFont().family(), c.at(0));
        // QFont only repeats the family that was asked for. QFontInfo names the font really used,
        // so this is what shows that no other was put in its place.
        QCOMPARE(QFontInfo(fixedPitchFont()).family(), c.at(0));
        QVERIFY(QFontInfo(fixedPitchFont()).fixedPitch());
    }

    void settingsAreChecked_data()
    {
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("ok");
        QTest::newRow("as shipped") << "" << "" << true;
        QTest::newRow("short key") << "key=TestKey-0123456" << "key=short" << false;
        // Plain http is refused for an ordinary host. The loopback row below is the exception, as
        // that traffic stays on the machine.
        QTest::newRow("http address") << "site=https://" << "site=http://" << false;
        QTest::newRow("http help pages") << "helpBase=https://" << "helpBase=http://" << false;
        QTest::newRow("http loopback") << "site=https://site.test/" << "site=http://127.0.0.1:8080/" << true;
        // The two equal codes are put in front of the table the fixture already has, so the load
        // must fail on the repeated code.
        QTest::newRow("duplicate code") << "codeTable=" << "codeTable=AA,AA," << false;
    }
    void settingsAreChecked()
    {
        QFETCH(QString, replace);
        QFETCH(QString, with);
        QFETCH(bool, ok);
        TestEnv env;
        QFile f(TestEnv::fixture(QStringLiteral("settings.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        // The text to replace has to stand in the fixture just as the row writes it. If it did
        // not, the settings would load unchanged and the rows that expect a refusal would fail.
        if (!replace.isEmpty())
            text.replace(replace, with);
        const QString p = env.writeFile(QStringLiteral("s.ini"), text.toUtf8());
        InstallSettings s;
        QString err;
        QCOMPARE(s.load(p, &err), ok);
        // The message is empty exactly when the load succeeded, so a refusal always comes with a
        // reason.
        QCOMPARE(err.isEmpty(), ok);
        if (ok) {
            QCOMPARE(s.codeTable.size(), 256);
            QCOMPARE(s.cipherKey.size(), 15);
            // The DER form puts 12 bytes in front of the 32 bytes of the key itself, which makes
            // 44.
            QCOMPARE(s.updatePublicKey.size(), 44); // Ed25519 public key in DER form
        }
    }

    // Alerts size themselves to their title and text: the title bar keeps
    // the whole title and a short line is not broken.
    void alertsFitTheirText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("informative");
        QTest::newRow("short text, longer title") << "Invalid Login" << "" << "Invalid Login, Please try again";
        QTest::newRow("one sentence") << "Passwords do not match!" << ""
                                      << "Passwords do not match. Please re-enter both passwords.";
        QTest::newRow("headline") << "Error" << "Please enter both a User Name and a Password." << "";
    }

    void alertsFitTheirText()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, informative);
        AlertRequest r;
        r.windowTitle = title;
        r.messageText = message;
        r.informativeText = informative;
        // makeAlertBox fills this list with the box's buttons. The request names none, and still
        // one is expected, since an alert without a button could not be answered.
        QList<QAbstractButton*> buttons;
        std::unique_ptr<QMessageBox> box = makeAlertBox(r, buttons);
        QCOMPARE(buttons.size(), 1);
        box->show();
        // The sizes are read only after the window is on screen, because the layout settles the
        // widths of the box and its labels when it is shown.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY(box->width() >= widthForTitle(title, box->font()));
        for (QLabel* label : box->findChildren<QLabel*>()) {
            // Labels that are empty or hidden, as for a request without a headline, have no lines
            // to measure.
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            // Not broken: at its width the label needs no more height than
            // its text laid out on unbounded lines.
            if (!label->wordWrap())
                continue;
            const int needed = label->heightForWidth(label->width());
            // At a width of 5000 these texts fit on one line, so this is the height of an unbroken
            // text. A label wrapped into two lines would need more than that.
            const int unbroken = label->heightForWidth(5000);
            QVERIFY2(needed <= unbroken, qPrintable(label->text()));
        }
    }

    // Esc answers the alert's button that does nothing, never one that goes
    // on: Cancel (the E-File check's "Cancel " with its blank too), else No.
    void alertEscapeDoesNothing_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("answered"); // empty: Esc answers nothing
        QTest::newRow("E-File errors") << QStringList{"Cancel ", "Continue Anyway"} << "Cancel ";
        // Cancel is last here and first in the row above, so the button for Esc has to be found by
        // its title and not by its place.
        QTest::newRow("import question")
            << QStringList{"Skip It: Headings", "Import It: Employee", "Cancel"} << "Cancel";
        QTest::newRow("yes or no") << QStringList{"Yes", "No"} << "No";
        QTest::newRow("lone OK") << QStringList{"OK"} << "OK";
        // Neither title is a way out and there is more than one button, so Esc must not pick
        // either of them.
        QTest::newRow("two that go on") << QStringList{"Open", "Copy Link"} << "";
    }

    void alertEscapeDoesNothing()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, answered);
        AlertRequest r;
        r.windowTitle = QStringLiteral("Error");
        r.messageText = QStringLiteral("The following errors were discovered:");
        r.buttons = titles;
        QList<QAbstractButton*> buttons;
        std::unique_ptr<QMessageBox> box = makeAlertBox(r, buttons);
        box->show();
        // The key is sent to a window that is really on screen, so it goes through the box's own
        // handling of Esc as a user's key press would.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), Qt::Key_Escape);
        // This is null as long as no button was pressed, and the comparison turns null into the
        // empty text that the table uses for "answers nothing".
        QAbstractButton* clicked = box->clickedButton();
        QCOMPARE(clicked ? clicked->text() : QString(), answered);
        // Return still answers the first button.
        if (titles.size() > 1) {
            // A fresh box is made from the same request, because the first may already have been
            // answered and closed by Esc. A lone button is left out, as it is both the first and
            // the one for Esc.
            std::unique_ptr<QMessageBox> again = makeAlertBox(r, buttons);
            again->show();
            QVERIFY(QTest::qWaitForWindowExposed(again.get()));
            QTest::keyClick(again.get(), Qt::Key_Return);
            QVERIFY(again->clickedButton());
            QCOMPARE(again->clickedButton()->text(), titles.first());
        }
    }

    void qtHttpAgainstLoopback()
    {
        TestEnv env;
        LoopbackHttp server;
        server.route(QStringLiteral("/"), 200);
        server.route(QStringLiteral("/file.db"), 200, "payload");
        QtPlatform qt;
        const QUrl base(server.baseUrl());
        QCOMPARE(qt.httpHead(base, 5000).status, 200);
        const HttpReply got = qt.httpGet(base.resolved(QUrl(QStringLiteral("file.db"))), 5000);
        QVERIFY(got.ok());
        QCOMPARE(got.body, QByteArray("payload"));
        // No route was set for this path, so the server answers 404. The exchange itself worked
        // and the status is kept, but ok() must still be false.
        const HttpReply missing = qt.httpGet(base.resolved(QUrl(QStringLiteral("none"))), 5000);
        QCOMPARE(missing.status, 404);
        QVERIFY(!missing.ok());
        // A closed port answers no status.
        QTcpServer probe;
        // Port 0 lets the system pick a free port. Closing the listener right after reading the
        // number gives an address where nothing is expected to answer.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        const HttpReply closed = qt.httpHead(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), 5000);
        // Status 0 together with an error text sets a failed connection apart from a server that
        // answered with an error status, like the 404 above.
        QCOMPARE(closed.status, 0);
        QVERIFY(!closed.error.isEmpty());
    }
};

FW_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
