// Form print jobs end to end: records read from a company database, pages
// rendered over the program's own pages or official ones, the print panel,
// the printed marks; the renderer's page sources, orientation and fitting.

#include "editors/forms/FieldRules.h"
#include "editors/forms/FormRules.h"
#include "platform/JobProgress.h"
#include "platform/SafeCopy.h"
#include "print/FormJob.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "print/SubstitutePages.h"
#include "print/WX_FMT.h"
#include "print/jobs/FormPrintJobs.h"
#include "platform/qt/QtPlatform.h"
#include "storage/company/PrintedMarks.h"
#include "tests/print/PdfTools.h"
#include "tests/print/PrintedAt.h"
#include "tests/print/PrintWorld.h"
#include "platform/ScratchArea.h"
#include "platform/ThreadStart.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTimer>
#include <QDialog>
#include <QComboBox>
#include <QAbstractButton>
#include <QLineEdit>
#include <QPageSize>
#include <QApplication>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QtTest>
#include <csignal>
#include <limits>
#include <thread>
#include <unistd.h>

using Ranges = QList<QPair<int, int>>;

class TestFormPrint : public QObject {
    Q_OBJECT
private:
    // The i-th person of a kind an e-file carries: a name of letters, an
    // SSN and a US address.
    template <class Recipient>
    static void fileable(Recipient& r, const QString& first, const QString& last, int i)
    {
        r.setName(first + QChar(u'A' + i));
        r.setLName(last);
        r.setSSN(QStringLiteral("123-45-678%1").arg(i));
        r.setStreet(QStringLiteral("2 Oak St"));
        r.setCity(QStringLiteral("Austin"));
        r.setState(QStringLiteral("Texas-TX"));
        r.setZip(QStringLiteral("78702"));
        r.setCountry(QStringLiteral("US"));
    }
    struct Fixture {
        printkit::World world;
        int employer = -1;
        QList<int> employees;
        Fixture()
        {
            qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
            CompanyALEInfo c;
            c.setName(QStringLiteral("Harbor Foods"));
            c.setTaxID1(QStringLiteral("12-3456789"));
            c.setState(QStringLiteral("Georgia-GA"));
            c.setCountry(QStringLiteral("US"));
            c.setZip(QStringLiteral("30301"));
            c.setDesignName(QStringLiteral("Entity kept"));
            world.db().insertCompanyALEInfo(c);
            employer = c.getPK();
            // Employees an e-file carries, which the transmittal counts.
            for (int i = 0; i < 3; ++i) {
                RecipientALEInfo e;
                e.setCompany_FK(employer);
                fileable(e, QStringLiteral("Emp"), QStringLiteral("Worker"), i);
                e.setJanOffCov(QStringLiteral("1E"));
                e.setJanEmpShare(12345 + i);
                e.setCName1(QStringLiteral("Kid") + QChar(u'A' + i));
                e.setCLName1(QStringLiteral("Worker"));
                e.setSSN1(QStringLiteral("234-56-789%1").arg(i));
                e.setAll1(true);
                if (i == 2) {
                    e.setCName15(QStringLiteral("Fifteenth"));
                    e.setCLName15(QStringLiteral("Worker"));
                    e.setSSN15(QStringLiteral("345-67-8901"));
                    e.setAll15(true);
                }
                world.db().insertALERecipientInfo(e);
                employees << e.getPK();
            }
        }
        bool printed(int key) { return world.db().getALERecipientInfo(key).getPrinted(); }
        bool printEmployees() { return FormPrintJobs::printForms(world.file(), {fw::FormKind::Statement1095C, employer, employees}); }
        bool printEmployer() { return FormPrintJobs::printForms(world.file(), {fw::FormKind::Transmittal1094C, employer, {}}); }
    };
    // Pages of a 1095-C statement on the program's own pages.
    static int alePages(bool continuation = false)
    {
        return 2 + SubstitutePages::instructionPageCount(true) + (continuation ? 1 : 0);
    }

    // The three employees' pages, every one on paper of that size (points,
    // upright), and the three marked printed.
    static void allThreeOnPaper(Fixture& fx, const QString& pdf, const QSize& page)
    {
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 3 * alePages() + 1);
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QSizeF size = doc.pagePointSize(i);
            QCOMPARE(QSize(qRound(std::min(size.width(), size.height())), qRound(std::max(size.width(), size.height()))),
                     page);
        }
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
    }

    // A stand-in official form file: one page per title, upright or not.
    static void writeFormFile(const QString& path, const QStringList& titles, bool portrait = false)
    {
        QPdfWriter w(path);
        w.setResolution(72);
        w.setPageLayout(QPageLayout(QPageSize(QSizeF(612, 792), QPageSize::Point),
                                    portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF()));
        QPainter p(&w);
        for (int i = 0; i < titles.size(); ++i) {
            if (i > 0)
                w.newPage();
            p.drawText(QPointF(100, 100), titles.at(i));
        }
    }

    static QString save(const QByteArray& bytes, const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Files under folder whose names hold part (a document being written,
    // or its hidden temporary), as paths.
    static QStringList filesHolding(const QString& folder, const QString& part)
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().contains(part))
                found << path;
        }
        return found;
    }

    // An employer's statements of every kind a paper filing holds, in this
    // order: 0 one an e-file carries, 1 one marked CORRECTED that was never
    // e-filed, 2 one marked VOID, then ones the rules refuse, which print
    // past the rules' question: 3 a hyphenated surname of 24 letters, 4 a
    // city of 25 characters, 5 no SSN, and for a 1095-B 6 no covered
    // individual; and one statement of another employer.
    struct EveryKind {
        int employer = -1;
        QList<int> keys;
        int stranger = -1;
    };
    static void statementsOfEveryKind(CompanyDatabase& db, fw::FormFamily family, EveryKind& made)
    {
        const bool ale = family == fw::FormFamily::ALE;
        const auto employer = [&](const QString& name) {
            if (ale) {
                CompanyALEInfo c;
                c.setName(name);
                db.insertCompanyALEInfo(c);
                return c.getPK();
            }
            CompanyGENInfo c;
            c.setName(name);
            db.insertCompanyInfo(c);
            return c.getPK();
        };
        made.employer = employer(QStringLiteral("Paper Filer"));
        const int kinds = ale ? 6 : 7;
        for (int i = 0; i < kinds; ++i) {
            const auto shape = [&](auto& r) {
                r.setCompany_FK(made.employer);
                fileable(r, QStringLiteral("Mailed"), QStringLiteral("Person"), i);
                r.setCName1(r.getName());
                r.setCLName1(r.getLName());
                r.setSSN1(r.getSSN());
                r.setAll1(true);
                r.setCorrected(i == 1);
                r.setVoided(i == 2);
                if (i == 3)
                    r.setLName(QStringLiteral("Vanderschoot-Okonkwo-Lee"));
                if (i == 4)
                    r.setCity(QStringLiteral("Rancho Palos Verdes Hills"));
                if (i == 5)
                    r.setSSN(QString());
                if (i == 6) {
                    r.setCName1(QString());
                    r.setCLName1(QString());
                    r.setSSN1(QString());
                    r.setAll1(false);
                }
            };
            if (ale) {
                RecipientALEInfo e;
                shape(e);
                e.setJanOffCov(QStringLiteral("1E"));
                e.setJanEmpShare(12345);
                QVERIFY(i < 3 || !fw::rules::passes1095C(e));
                db.insertALERecipientInfo(e);
                made.keys << e.getPK();
            } else {
                RecipientGENInfo r;
                shape(r);
                r.setPolicyOrigin(QStringLiteral("B"));
                QVERIFY(i < 3 || !fw::rules::passes1095B(r, RecipientGENInfo1()));
                db.insertGENRecipientInfo(r);
                made.keys << r.getPK();
            }
        }
        const int other = employer(QStringLiteral("Another"));
        if (ale) {
            RecipientALEInfo e;
            e.setCompany_FK(other);
            db.insertALERecipientInfo(e);
            made.stranger = e.getPK();
        } else {
            RecipientGENInfo r;
            r.setCompany_FK(other);
            db.insertGENRecipientInfo(r);
            made.stranger = r.getPK();
        }
    }

public:
    // The run of killedPrintLeavesNothingAfterNextStart: prints the
    // employees (keys after the employer's) of the company file to a file
    // or the printer, and dies as kill -9 would the moment a document is
    // on the disk in the folder watched.
    static int killedPrint(const fw::test::Child::Channel& channel)
    {
        QApplication app(channel.argc, channel.argv);
        printkit::World world;
        const QString watched = channel.args.value(1), target = channel.args.value(2);
        std::thread([watched] {
            for (;;) {
                if (!filesHolding(watched, QStringLiteral(".pdf")).isEmpty())
                    ::raise(SIGKILL);
                ::usleep(200);
            }
        }).detach();
        CompanyDatabase db;
        if (!db.Init(channel.args.value(0), false, false, false, QString()))
            return 2;
        QList<int> employees;
        for (const QString& key : channel.args.mid(4))
            employees << key.toInt();
        fw::PrintChoice choice;
        choice.toFile = !target.isEmpty();
        choice.fileName = target;
        world.platform().answerPrintChoice(choice);
        FormPrintJobs::printForms(db.opening(), {fw::FormKind::Statement1095C, channel.args.value(3).toInt(), employees});
        return 3; // the document never appeared
    }

    // The run of wantOfDescriptorsIsToldAsSuch: the company file opened as
    // a window holds it, then the forms (kind, employer, records) saved to
    // target with only spare descriptors left under a real limit on open
    // files. Says on one line "written" when nothing was told, else what
    // the last message told, after "saved:" when the job reported the forms
    // saved all the same.
    static int fewDescriptorsPrint(const fw::test::Child::Channel& channel)
    {
        QApplication app(channel.argc, channel.argv);
        printkit::World world;
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
        CompanyDatabase db;
        if (!db.Init(channel.args.value(0), false, false, false, QString()))
            return 2;
        QList<int> keys;
        for (const QString& key : channel.args.mid(5))
            keys << key.toInt();
        fw::PrintChoice choice;
        choice.toFile = true;
        choice.fileName = channel.args.value(3);
        world.platform().answerPrintChoice(choice);
        // What the program's start and a window have made by the time the
        // user prints: Qt's shared threads, the run's folder, the fonts'
        // database.
        fw::keepSharedThreads();
        fw::runFolder();
        QFontDatabase::families();
        world.boxes.boxes.clear();
        bool saved;
        {
            const fw::test::FewDescriptors few(channel.args.value(4).toInt());
            if (!few.set())
                return 1;
            saved = FormPrintJobs::printForms(
                db.opening(), {fw::FormKind(channel.args.value(1).toInt()), channel.args.value(2).toInt(), keys});
        }
        QString told;
        for (const printkit::Box& b : std::as_const(world.boxes.boxes))
            if (b.caption != QLatin1String("The forms print on the program's own pages."))
                told = b.caption + QLatin1Char(' ') + b.details;
        if (saved && !told.isEmpty())
            told.prepend(QStringLiteral("saved:"));
        channel.say(told.isEmpty() ? (saved ? QStringLiteral("written") : QStringLiteral("refused, nothing told"))
                                   : told.replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return 0;
    }

private slots:
    void init() { FormPrintJobs::resetSubstituteNotice(); }
    void cleanup() { qunsetenv("FENNOWICK_FORMS"); }

    void printed1095CIsRenderedAndMarked()
    {
        Fixture fx;
        const RecipientALEInfo before = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        QCOMPARE(fx.world.platform().printTitles, QStringList{QStringLiteral("Form 1095-C")});
        // The temporary document went with its private folder.
        QVERIFY(!QFileInfo::exists(fx.world.platform().printedFiles.at(0)));
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
        RecipientALEInfo after = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        after.setPrinted(before.getPrinted());
        for (const auto& f : RecipientALEInfo::fields())
            QCOMPARE(f.get(after), f.get(before));
        // Without official pages the user is told once that the program's
        // own pages are used; a second job says nothing more.
        QCOMPARE(fx.world.boxes.boxes.size(), 1);
        QCOMPARE(fx.world.boxes.boxes.at(0).caption, QStringLiteral("The forms print on the program's own pages."));
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        QCOMPARE(fx.world.boxes.boxes.size(), 1);

        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const QString pdf = save(fx.world.platform().printedBytes.at(0), fx.world.path(QStringLiteral("c.pdf")));
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            save(fx.world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT"));
        // The same pages each, and the third employee's 15th covered
        // individual on a continuation page after that employee's page 3.
        QCOMPARE(pdftools::pages(pdf), 3 * alePages() + 1);
        // Employee 1's January amount sits inside its box (table 6 entry 24),
        // on that employee's first page.
        QList<WX_FMTVAL> dst;
        const QList<WX_FMTVAL> t6 = format().GetWXFmt(dst, 6, true);
        const WX_FMTVAL frame = t6.at(24);
        bool found = false, fifteenth = false, title = false;
        for (const pdftools::Word& w : pdftools::words(pdf)) {
            if (w.text == QLatin1String("Fifteenth")) {
                fifteenth = true;
                QCOMPARE(w.page, 2 * alePages() + 4);
            }
            if (w.text == QLatin1String("Employer-Provided") && w.page == 1)
                title = true;
            if (w.text != QLatin1String("123.46"))
                continue;
            found = true;
            QCOMPARE(w.page, alePages() + 1);
            QVERIFY(w.xMin >= frame.pt().x() && w.xMax <= frame.pt().x() + frame.box());
            QVERIFY(w.yMin >= frame.pt().y() && w.yMax <= frame.pt().y() + 20);
        }
        QVERIFY(found);
        QVERIFY(fifteenth);
        QVERIFY(title);
    }

    // Each page's words, page by page.
    static QStringList pageTexts(const QString& pdf)
    {
        QStringList texts(pdftools::pages(pdf));
        for (const pdftools::Word& w : pdftools::words(pdf))
            texts[w.page - 1] += w.text + QLatin1Char(' ');
        return texts;
    }

    // A print job reads and marks only the company file of the opening it
    // was handed, whatever the main window holds meanwhile (keys alike in
    // both files); an opening that has ended prints and marks nothing.
    void printActsOnItsOwnFileOnly_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::newRow("another file held by the main window") << false;
        QTest::newRow("its opening has ended") << true;
    }
    void printActsOnItsOwnFileOnly()
    {
        QFETCH(bool, ended);
        Fixture fx; // the main window holds Harbor Foods' file
        const QString otherPath = fx.world.path(QStringLiteral("other/Bravo.db"));
        QVERIFY(QDir().mkpath(QFileInfo(otherPath).absolutePath()));
        CompanyDatabase other;
        QVERIFY(other.Init(otherPath, false, false, true, QStringLiteral("Bravo")));
        CompanyALEInfo c;
        c.setName(QStringLiteral("Bravo Mills"));
        QVERIFY(other.insertCompanyALEInfo(c));
        RecipientALEInfo e;
        e.setCompany_FK(c.getPK());
        e.setName(QStringLiteral("Pat"));
        e.setLName(QStringLiteral("Young"));
        QVERIFY(other.insertALERecipientInfo(e));
        QCOMPARE(e.getPK(), fx.employees.at(0));
        const fw::CompanyFile file = other.opening();
        if (ended)
            other.Close();
        fw::PrintChoice choice;
        choice.toFile = true;
        choice.fileName = fx.world.path(QStringLiteral("bravo.pdf"));
        if (!ended)
            fx.world.platform().answerPrintChoice(choice);
        QCOMPARE(FormPrintJobs::printForms(file, {fw::FormKind::Statement1095C, c.getPK(), {e.getPK()}}), !ended);
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        if (ended) {
            QVERIFY(!QFileInfo::exists(choice.fileName));
            QVERIFY2(fx.world.boxes.boxes.last().details.contains(QStringLiteral("is no longer open")),
                     qPrintable(fx.world.boxes.boxes.last().details));
            QVERIFY(other.Init(otherPath, false, false, false, QStringLiteral("Bravo")));
            QVERIFY(!other.getALERecipientInfo(e.getPK()).getPrinted());
            return;
        }
        const QString text = pageTexts(choice.fileName).join(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("Bravo")) && text.contains(QStringLiteral("Young")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Harbor Foods")) && !text.contains(QStringLiteral("EmpA")),
                 qPrintable(text));
        QVERIFY(other.getALERecipientInfo(e.getPK()).getPrinted());
    }

    // A value far beyond every box (a crafted file's name or city of
    // millions of characters) is read for print no further than any box
    // could show of it, so that it costs what its box shows; it prints as it
    // would whole, cut at its box with the mark. Other readers of the
    // connection read it whole.
    void valueFarBeyondEveryBoxIsReadOnlyAsFarAsShown()
    {
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        const qsizetype huge = 3 * FormJob::kShownTextBytes;
        const auto give = [&](int key, qsizetype size) {
            RecipientALEInfo e = fx.world.db().getALERecipientInfo(key);
            e.setCity(QString(size, QLatin1Char('C')));
            e.setLName(QStringLiteral("Worker ") + QString(size, QLatin1Char('L')));
            QVERIFY(fx.world.db().updateALERecipientInfo(e));
        };
        give(fx.employees.at(0), huge);
        // Its twin, stored as far as a print reads it.
        int twin = -1;
        {
            const FormJob::ShownTextOnly shown(fx.world.db().db());
            RecipientALEInfo cut = fx.world.db().getALERecipientInfo(fx.employees.at(0));
            QCOMPARE(cut.getCity().size(), FormJob::kShownTextBytes);
            cut.setPK(-1);
            QVERIFY(fx.world.db().insertALERecipientInfo(cut));
            twin = cut.getPK();
        }
        QCOMPARE(fx.world.db().getALERecipientInfo(fx.employees.at(0)).getCity().size(), huge);

        FormRenderer renderer;
        fw::JobProgress progress;
        const QString pdf = fx.world.path(QStringLiteral("huge.pdf"));
        fw::Failure error;
        QVERIFY2(FormJob::writePdf(fx.world.db(), {fw::FormKind::Statement1095C, fx.employer, {fx.employees.at(0), twin}},
                                   FormJob::everyPage(), renderer, pdf, progress, nullptr, &error),
                 qPrintable(error.words));
        QCOMPARE(fx.world.db().db().textReadCap(), qsizetype(0));
        const QStringList pages = pageTexts(pdf);
        QCOMPARE(pages.size() % 2, 0);
        const qsizetype each = pages.size() / 2;
        QVERIFY(pages.first().contains(QStringLiteral("CCCC")));
        QVERIFY(pages.first().contains(QStringLiteral("\u2026")));
        QCOMPARE(pages.mid(0, each), pages.mid(each, each));
    }

    // The pages chosen in the panel, in the order chosen, and nothing else,    // The pages chosen in the panel, in the order chosen, and nothing else,
    // on paper (through the print system) and to a file; only the employees
    // every page of whom went out are marked. Employees 1 and 2 have pages
    // 1-4 and 5-8, employee 3 pages 9-13 (a continuation page).
    void chosenPagesInChosenOrder_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<Ranges>("ranges");
        QTest::addColumn<int>("pageSet"); // 0 all, 1 odd, 2 even
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("twoSided");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<int>>("marked"); // employee indexes
        using R = Ranges;
        for (bool file : {false, true}) {
            const char* to = file ? "file" : "paper";
            QTest::addRow("%s: 3,7 reversed", to) << file << R{{3, 3}, {7, 7}} << 0 << true << false
                                                   << QList<int>{7, 3} << QList<int>{};
            QTest::addRow("%s: 2,5-8 reversed", to) << file << R{{2, 2}, {5, 8}} << 0 << true << false
                                                     << QList<int>{8, 7, 6, 5, 2} << QList<int>{1};
            QTest::addRow("%s: 1-4,9-13 reversed", to) << file << R{{1, 4}, {9, 13}} << 0 << true << false
                                                        << QList<int>{13, 12, 11, 10, 9, 4, 3, 2, 1}
                                                        << QList<int>{0, 2};
            QTest::addRow("%s: 2-4,9", to) << file << R{{2, 4}, {9, 9}} << 0 << false << false
                                            << QList<int>{2, 3, 4, 9} << QList<int>{};
            QTest::addRow("%s: odd pages", to) << file << R{} << 1 << false << false
                                                << QList<int>{1, 3, 5, 7, 9, 11, 13} << QList<int>{};
            QTest::addRow("%s: even of 4-10, reversed", to) << file << R{{4, 10}} << 2 << true << false
                                                             << QList<int>{10, 8, 6, 4} << QList<int>{};
        }
        // Two-sided sheets are turned by the print system, which is told so.
        QTest::newRow("paper, two-sided, 5-8 reversed") << false << R{{5, 8}} << 0 << true << true
                                                        << QList<int>{5, 6, 7, 8} << QList<int>{1};
        // An employee's pages that end on a front get an empty back (0), so
        // the next employee's start a sheet of their own.
        QTest::newRow("paper, two-sided, 1-3 and 9-13") << false << R{{1, 3}, {9, 13}} << 0 << false << true
                                                        << QList<int>{1, 2, 3, 0, 9, 10, 11, 12, 13, 0}
                                                        << QList<int>{2};
    }
    void chosenPagesInChosenOrder()
    {
        QFETCH(bool, toFile);
        QFETCH(Ranges, ranges);
        QFETCH(int, pageSet);
        QFETCH(bool, reverse);
        QFETCH(bool, twoSided);
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, marked);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        // The whole document, to tell its pages apart.
        FormRenderer renderer;
        fw::JobProgress all;
        const QString whole = fx.world.path(QStringLiteral("whole.pdf"));
        fw::Failure error;
        QVERIFY(FormJob::writePdf(fx.world.db(), {fw::FormKind::Statement1095C, fx.employer, fx.employees}, FormJob::everyPage(), renderer,
                                  whole, all, nullptr, &error));
        const QStringList wholeTexts = pageTexts(whole);
        QCOMPARE(wholeTexts.size(), 13);

        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        c.fileName = toFile ? fx.world.path(QStringLiteral("chosen.pdf")) : QString();
        c.ranges = ranges;
        c.pageSet = fw::PrintChoice::PageSet(pageSet);
        c.reverse = reverse;
        c.sides = twoSided ? fw::PrintChoice::Sides::LongEdge : fw::PrintChoice::Sides::One;
        fx.world.platform().answerPrintChoice(c);
        QVERIFY(fx.printEmployees());
        QCOMPARE(fx.world.platform().printSetups.last().pageCount, FormJob::pageBound({fw::FormKind::Statement1095C, fx.employer, fx.employees},
                                                                                      renderer));
        const QString got = toFile ? c.fileName : save(fx.world.platform().printedBytes.last(),
                                                       fx.world.path(QStringLiteral("paper.pdf")));
        QCOMPARE(fx.world.platform().printedBytes.isEmpty(), toFile);
        QStringList want;
        for (int page : pages)
            want << (page == 0 ? QString() : wholeTexts.at(page - 1));
        QCOMPARE(pageTexts(got), want);
        for (int i = 0; i < fx.employees.size(); ++i)
            QCOMPARE(fx.printed(fx.employees.at(i)), marked.contains(i));
        if (!toFile)
            QCOMPARE(fw::printSystemOptions(fx.world.platform().printJobs.last())
                         .contains(qMakePair(QByteArray("outputorder"), QByteArray("reverse"))),
                     twoSided && reverse);
    }

    // The Pages text as typed in the panel: read by the program, a text it
    // cannot read (or a page that does not exist) refused with a message
    // naming it before anything is composed, sent or marked; any other
    // printed exactly, on paper and to a file. The three employees have
    // pages 1-4, 5-8 and 9-13 (a continuation page), 13 in all.
    void pageListIsHonouredOrRefused_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("pages");  // empty: refused
        QTest::addColumn<QString>("told");      // what the refusal says
        QTest::addColumn<QList<int>>("marked"); // employee indexes
        for (bool file : {false, true}) {
            const char* to = file ? "file" : "paper";
            QTest::addRow("%s: 13-9", to) << file << "13-9" << QList<int>{} << "range 13-9, which runs backwards"
                                          << QList<int>{};
            QTest::addRow("%s: 5 8", to) << file << "5 8" << QList<int>{} << "cannot be read" << QList<int>{};
            QTest::addRow("%s: 0-3", to) << file << "0-3" << QList<int>{} << "page 0, which does not exist"
                                         << QList<int>{};
            QTest::addRow("%s: abc", to) << file << "abc" << QList<int>{} << "cannot be read" << QList<int>{};
            QTest::addRow("%s: 9-13,x", to) << file << "9-13,x" << QList<int>{} << "cannot be read" << QList<int>{};
            QTest::addRow("%s: 12-14", to) << file << "12-14" << QList<int>{} << "page 14, but the document has 13"
                                           << QList<int>{};
            QTest::addRow("%s: nothing typed", to) << file << "" << QList<int>{} << "No pages were typed"
                                                   << QList<int>{};
            QTest::addRow("%s: 1-2,4", to) << file << "1-2,4" << QList<int>{1, 2, 4} << QString() << QList<int>{};
            QTest::addRow("%s: 3,1", to) << file << "3,1" << QList<int>{1, 3} << QString() << QList<int>{};
            QTest::addRow("%s: blanks around", to) << file << " 5 - 8 , 13 " << QList<int>{5, 6, 7, 8, 13}
                                                   << QString() << QList<int>{1};
            QTest::addRow("%s: 1-4,9-13", to) << file << "1-4,9-13" << QList<int>{1, 2, 3, 4, 9, 10, 11, 12, 13}
                                              << QString() << QList<int>{0, 2};
        }
    }
    void pageListIsHonouredOrRefused()
    {
        QFETCH(bool, toFile);
        QFETCH(QString, text);
        QFETCH(QList<int>, pages);
        QFETCH(QString, told);
        QFETCH(QList<int>, marked);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        // The main window hands over the count of continuation pages, so the
        // panel knows the document's page count.
        const FormJob::Request request{fw::FormKind::Statement1095C, fx.employer, fx.employees, 1};
        FormRenderer renderer;
        fw::JobProgress all;
        const QString whole = fx.world.path(QStringLiteral("whole.pdf"));
        fw::Failure error;
        QVERIFY(FormJob::writePdf(fx.world.db(), request, FormJob::everyPage(), renderer, whole, all, nullptr, &error));
        const QStringList wholeTexts = pageTexts(whole);
        QCOMPARE(wholeTexts.size(), 13);

        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        c.fileName = toFile ? fx.world.path(QStringLiteral("chosen.pdf")) : QString();
        c.pageList = text;
        fx.world.platform().answerPrintChoice(c);
        const bool printed = FormPrintJobs::printForms(fx.world.file(), request);
        QCOMPARE(fx.world.platform().printSetups.last().pageCount, 13);
        QVERIFY(fx.world.platform().printSetups.last().pageCountExact);
        if (pages.isEmpty()) {
            QVERIFY(!printed);
            QCOMPARE(fx.world.boxes.boxes.last().caption, toFile ? QStringLiteral("The forms were not saved.")
                                                                  : QStringLiteral("The forms were not printed."));
            const QString details = fx.world.boxes.boxes.last().details;
            QVERIFY2(details.contains(QStringLiteral("\"%1\"").arg(text.trimmed())) || text.trimmed().isEmpty(),
                     qPrintable(details));
            QVERIFY2(details.contains(told), qPrintable(details));
            QVERIFY(details.contains(QLatin1String("no record was marked printed")));
            QVERIFY(fx.world.platform().printedFiles.isEmpty());
            QVERIFY(!QFileInfo::exists(fx.world.path(QStringLiteral("chosen.pdf"))));
        } else {
            QVERIFY(printed);
            const QString got = toFile ? c.fileName : save(fx.world.platform().printedBytes.last(),
                                                           fx.world.path(QStringLiteral("paper.pdf")));
            QStringList want;
            for (int page : pages)
                want << wholeTexts.at(page - 1);
            QCOMPARE(pageTexts(got), want);
        }
        for (int i = 0; i < fx.employees.size(); ++i)
            QCOMPARE(fx.printed(fx.employees.at(i)), marked.contains(i));
    }

    // Copies to a file are in the file, collated or not; a printer is told
    // the number and makes them itself.
    void copies_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("file, collated") << true << true << QList<int>{1, 2, 1, 2};
        QTest::newRow("file, not collated") << true << false << QList<int>{1, 1, 2, 2};
        QTest::newRow("paper") << false << true << QList<int>{1, 2};
    }
    void copies()
    {
        QFETCH(bool, toFile);
        QFETCH(bool, collate);
        QFETCH(QList<int>, pages);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = QStringLiteral("Scripted");
        c.fileName = fx.world.path(QStringLiteral("copies.pdf"));
        c.ranges = {{1, 2}};
        c.copies = 2;
        c.collate = collate;
        fx.world.platform().answerPrintChoice(c);
        QVERIFY(fx.printEmployees());
        const QString got = toFile ? c.fileName : save(fx.world.platform().printedBytes.last(),
                                                       fx.world.path(QStringLiteral("paper.pdf")));
        const QStringList texts = pageTexts(got);
        QCOMPARE(texts.size(), pages.size());
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(texts.at(i).contains(QLatin1String("Instructions")), pages.at(i) == 2);
        if (!toFile)
            QVERIFY(fw::printSystemOptions(fx.world.platform().printJobs.last())
                        .contains(qMakePair(QByteArray("copies"), QByteArray("2"))));
    }

    // What cannot be honoured is refused with the reason, nothing printed or
    // marked: pages past the end, a choice the panel marked impossible, a
    // print system that refuses the job.
    void refusedChoices_data()
    {
        QTest::addColumn<Ranges>("ranges");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("printerRefuses");
        QTest::addColumn<QString>("told");
        using R = Ranges;
        QTest::newRow("page past the end") << R{{12, 14}} << QString() << false << "page 14 does not exist";
        QTest::newRow("refused in the panel") << R{} << "A PDF file has no two-sided pages." << false
                                              << "A PDF file has no two-sided pages.";
        QTest::newRow("print system refuses") << R{} << QString() << true << "refused the job";
    }
    void refusedChoices()
    {
        QFETCH(Ranges, ranges);
        QFETCH(QString, refusal);
        QFETCH(bool, printerRefuses);
        QFETCH(QString, told);
        Fixture fx;
        fw::PrintChoice c;
        c.printer = QStringLiteral("Scripted");
        c.ranges = ranges;
        c.refusal = refusal;
        fx.world.platform().answerPrintChoice(c);
        fx.world.platform().setPrinterRefuses(printerRefuses);
        QVERIFY(!fx.printEmployees());
        QCOMPARE(fx.world.platform().printedFiles.size(), printerRefuses ? 1 : 0);
        QVERIFY2(fx.world.boxes.boxes.last().details.contains(told), qPrintable(fx.world.boxes.boxes.last().details));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
    }

    // A value the program's fonts cannot draw whole (names in Chinese or
    // Arabic letters, which the rules refuse and Continue Anyway prints) is
    // named before anything is printed or saved, with its page, person and
    // box, and prints with "?" for each character the fonts lack, never
    // blank or in another font; Cancel there keeps and marks nothing. Every
    // form, on paper and to a file.
    void undrawableValuesAreNamedBeforePrinting_data()
    {
        QTest::addColumn<int>("form"); // 0: 1094-B, 1: 1094-C, 2: 1095-B, 3: 1095-C
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("goOn");
        for (int form = 0; form < 4; ++form)
            for (bool file : {false, true})
                for (bool goOn : {true, false})
                    QTest::addRow("%s, %s, %s", std::array{"1094-B", "1094-C", "1095-B", "1095-C"}[form],
                                  file ? "file" : "paper", goOn ? "go on" : "cancel")
                        << form << file << goOn;
    }
    void undrawableValuesAreNamedBeforePrinting()
    {
        QFETCH(int, form);
        QFETCH(bool, toFile);
        QFETCH(bool, goOn);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const QString chinese = QStringLiteral("\u5c71\u7530");           // two characters
        const QString arabic = QStringLiteral("\u0645\u062d\u0645\u062f"); // four
        Fixture fx;
        CompanyGENInfo gen;
        gen.setName(chinese + QStringLiteral(" Provider"));
        fx.world.db().insertCompanyInfo(gen);
        RecipientGENInfo r;
        r.setCompany_FK(gen.getPK());
        r.setName(chinese);
        r.setLName(arabic);
        fx.world.db().insertGENRecipientInfo(r);
        CompanyALEInfo ale = fx.world.db().getCompanyALEInfo(fx.employer);
        ale.setName(chinese + QStringLiteral(" Foods"));
        QVERIFY(fx.world.db().updateCompanyALEInfo(ale));
        RecipientALEInfo e = fx.world.db().getALERecipientInfo(fx.employees.at(1));
        e.setName(chinese);
        e.setLName(arabic);
        QVERIFY(fx.world.db().updateALERecipientInfo(e));

        // Where each form carries them: page, person, box and value.
        struct Where {
            FormJob::Request request;
            QStringList listed;
            int printedKey; // the record marked when printed; -1 none
        };
        const QString person = chinese + u' ' + arabic;
        const Where where = std::array{
            Where{{fw::FormKind::Transmittal1094B, gen.getPK(), {}},
                  {QStringLiteral("page 1, 1 Name of filer: %1 Provider").arg(chinese)}, -1},
            Where{{fw::FormKind::Transmittal1094C, fx.employer, {}},
                  {QStringLiteral("page 1, 1 Name of ALE Member (Employer): %1 Foods").arg(chinese)}, -1},
            Where{{fw::FormKind::Statement1095B, gen.getPK(), {r.getPK()}},
                  {QStringLiteral("page 1 (%1), 1 Name of responsible individual\u2013First name: %2").arg(person, chinese),
                   QStringLiteral("page 1 (%1), Last name: %2").arg(person, arabic)},
                  r.getPK()},
            Where{{fw::FormKind::Statement1095C, fx.employer, {fx.employees.at(1)}},
                  {QStringLiteral("page 1 (%1), 1 Name of employee (first name): %2").arg(person, chinese),
                   QStringLiteral("page 1 (%1), last name: %2").arg(person, arabic),
                   QStringLiteral("page 1 (%1), 7 Name of employer: %2 Foods").arg(person, chinese),
                   // Part III's sheet names the employee at its head.
                   QStringLiteral("page 3 (%1), Name of employee: %1").arg(person)},
                  fx.employees.at(1)},
        }[form];

        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        c.fileName = toFile ? fx.world.path(QStringLiteral("chosen.pdf")) : QString();
        fx.world.platform().answerPrintChoice(c);
        FormPrintJobs::resetSubstituteNotice();
        // The notice of the program's own pages, then the question.
        fx.world.boxes.answers.clear();
        fx.world.boxes.answers << 2 << (goOn ? 2 : 8);
        fx.world.boxes.boxes.clear();
        QCOMPARE(FormPrintJobs::printForms(fx.world.file(), where.request), goOn);
        QCOMPARE(fx.world.boxes.boxes.size(), 2);
        const printkit::Box asked = fx.world.boxes.boxes.last();
        QCOMPARE(asked.caption, QStringLiteral("Some values cannot be printed as they are."));
        QVERIFY2(asked.details.contains(QStringLiteral("\n\n") + where.listed.join(u'\n') + QStringLiteral("\n\n")),
                 qPrintable(asked.details));
        QVERIFY2(asked.details.contains(toFile ? QStringLiteral("Save Anyway") : QStringLiteral("Print Anyway")),
                 qPrintable(asked.details));
        const bool marked = where.printedKey >= 0
                                && (form == 2 ? fx.world.db().getGENRecipientInfo(where.printedKey).getPrinted()
                                              : fx.printed(where.printedKey));
        QCOMPARE(marked, goOn && where.printedKey >= 0);
        if (!goOn) {
            QVERIFY(fx.world.platform().printedFiles.isEmpty());
            if (toFile)
                QVERIFY(!QFileInfo::exists(c.fileName));
            return;
        }
        const QString got = toFile ? c.fileName : save(fx.world.platform().printedBytes.last(),
                                                       fx.world.path(QStringLiteral("paper.pdf")));
        QStringList words;
        for (const pdftools::Word& w : pdftools::words(got))
            words << w.text;
        // A "?" for each character the fonts lack, where the value stands.
        QVERIFY2(words.contains(QStringLiteral("??")), qPrintable(words.join(u' ')));
        if (form >= 2)
            QVERIFY2(words.contains(QStringLiteral("????")), qPrintable(words.join(u' ')));
        const QString all = words.join(u' ');
        QVERIFY(!all.contains(chinese.at(0)) && !all.contains(arabic.at(0)));
        const QStringList fonts = pdftools::fonts(got);
        for (const QString& font : fonts)
            QVERIFY2(font.startsWith(QLatin1String("Fennowick")), qPrintable(fonts.join(u',')));
    }

    // A choice that prints nothing says so as the user chose the forms'
    // way: a file "not saved", paper "not printed", and a count of pages in
    // words ("1 page"), for transmittals and statements alike.
    void refusalsSayWhatHappened_data()
    {
        QTest::addColumn<int>("form"); // 0: 1094-B, 1: 1094-C, 2: 1095-C
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("pageList"); // null: none typed
        QTest::addColumn<Ranges>("ranges");
        QTest::addColumn<int>("pageSet");
        QTest::addColumn<QString>("refusal"); // the panel's own
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("details");
        using Set = fw::PrintChoice::PageSet;
        const QString notSaved = QStringLiteral("The forms were not saved.");
        const QString notPrinted = QStringLiteral("The forms were not printed.");
        const QString savedNothing = QStringLiteral(" Nothing was saved, and no record was marked printed.");
        const QString printedNothing = QStringLiteral(" Nothing was printed, and no record was marked printed.");
        const QString noEven = QStringLiteral("None of the even pages chosen is a page of these forms, which have 1 "
                                              "page. Choose other pages, or All.");
        QTest::newRow("1094-B even pages, file") << 0 << true << QString() << Ranges{} << int(Set::Even) << QString()
                                                 << notSaved << noEven + savedNothing;
        QTest::newRow("1094-B even pages, paper") << 0 << false << QString() << Ranges{} << int(Set::Even)
                                                  << QString() << notPrinted << noEven + printedNothing;
        const QString page2 =
            QStringLiteral("The pages \"2\" name page 2, but the document has 1 page. Choose page 1.");
        QTest::newRow("1094-B page 2, file") << 0 << true << "2" << Ranges{} << int(Set::All) << QString() << notSaved
                                             << page2 + savedNothing;
        QTest::newRow("1094-B page 2, paper") << 0 << false << "2" << Ranges{} << int(Set::All) << QString()
                                              << notPrinted << page2 + printedNothing;
        QTest::newRow("1094-C page 4, file")
            << 1 << true << "4" << Ranges{} << int(Set::All) << QString() << notSaved
            << QStringLiteral("The pages \"4\" name page 4, but the document has 3 pages. Choose pages from 1 to "
                              "3.") + savedNothing;
        // Pages the panel let through that the composed document lacks.
        const QString page14 = QStringLiteral("The forms chosen have 13 pages, so page 14 does not exist. Choose "
                                              "pages from 1 to 13.");
        QTest::newRow("1095-C page 14, file") << 2 << true << QString() << Ranges{{12, 14}} << int(Set::All)
                                              << QString() << QStringLiteral("Unable to save the forms.")
                                              << page14 + savedNothing;
        QTest::newRow("1095-C page 14, paper") << 2 << false << QString() << Ranges{{12, 14}} << int(Set::All)
                                               << QString() << QStringLiteral("Unable to print the forms.")
                                               << page14 + printedNothing;
        const QString twoSided = QStringLiteral("A PDF file has no two-sided pages. Choose one-sided, or a printer.");
        QTest::newRow("1095-C refused in the panel, file") << 2 << true << QString() << Ranges{} << int(Set::All)
                                                           << twoSided << notSaved << twoSided + savedNothing;
    }
    void refusalsSayWhatHappened()
    {
        QFETCH(int, form);
        QFETCH(bool, toFile);
        QFETCH(QString, pageList);
        QFETCH(Ranges, ranges);
        QFETCH(int, pageSet);
        QFETCH(QString, refusal);
        QFETCH(QString, caption);
        QFETCH(QString, details);
        Fixture fx;
        CompanyGENInfo gen;
        gen.setName(QStringLiteral("Provider"));
        fx.world.db().insertCompanyInfo(gen);
        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        c.fileName = toFile ? fx.world.path(QStringLiteral("chosen.pdf")) : QString();
        if (!pageList.isNull())
            c.pageList = pageList;
        c.ranges = ranges;
        c.pageSet = fw::PrintChoice::PageSet(pageSet);
        c.refusal = refusal;
        fx.world.platform().answerPrintChoice(c);
        const FormJob::Request request = form == 0   ? FormJob::Request{fw::FormKind::Transmittal1094B, gen.getPK(), {}}
                                         : form == 1 ? FormJob::Request{fw::FormKind::Transmittal1094C, fx.employer, {}}
                                                     : FormJob::Request{fw::FormKind::Statement1095C, fx.employer,
                                                                        fx.employees};
        fx.world.boxes.boxes.clear();
        QVERIFY(!FormPrintJobs::printForms(fx.world.file(), request));
        QVERIFY(!fx.world.boxes.boxes.isEmpty());
        QCOMPARE(fx.world.boxes.boxes.last().caption, caption);
        QCOMPARE(fx.world.boxes.boxes.last().details, details);
        QVERIFY(fx.world.platform().printedFiles.isEmpty());
        QVERIFY(!QFileInfo::exists(fx.world.path(QStringLiteral("chosen.pdf"))));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        QVERIFY(!fx.world.db().getCompanyALEInfo(fx.employer).getPrinted());
    }

    // The printed 1094-C is the return of a paper filer: it holds what its
    // lines say is completed, as the filing does. Line 20, Part III and
    // Part IV only with line 19 ticked; Part IV and Part III's column (d)
    // only with line 21 "Yes"; line 20 left empty prints blank, not "0".
    void transmittal1094CPrintsWhatItsLinesComplete_data()
    {
        QTest::addColumn<bool>("line19");
        QTest::addColumn<int>("line21"); // 0 empty, 1 Yes, 2 No
        QTest::addColumn<int>("line20"); // -1: nothing entered
        QTest::addColumn<bool>("showsLine20");
        QTest::addColumn<bool>("partIII");
        QTest::addColumn<bool>("partIV"); // and column (d)
        QTest::newRow("completed") << true << 1 << 1250 << true << true << true;
        QTest::newRow("line 19 off") << false << 1 << 1250 << false << false << false;
        QTest::newRow("line 21 No") << true << 2 << 1250 << true << true << false;
        QTest::newRow("line 21 empty") << true << 0 << 1250 << true << true << false;
        QTest::newRow("line 20 empty") << true << 1 << -1 << false << true << true;
    }
    void transmittal1094CPrintsWhatItsLinesComplete()
    {
        QFETCH(bool, line19);
        QFETCH(int, line21);
        QFETCH(int, line20);
        QFETCH(bool, showsLine20);
        QFETCH(bool, partIII);
        QFETCH(bool, partIV);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        CompanyALEInfo c = fx.world.db().getCompanyALEInfo(fx.employer);
        c.setIsMember(line19);
        c.setIsGroup(line21 == 1);
        c.setIsGroupNo(line21 == 2);
        c.setNoOFAdd(line20);
        c.setAllCover(true);
        c.setAllCount(QStringLiteral("417"));
        c.setAllTotal(QStringLiteral("523"));
        c.setAllAgg(true);
        c.setCName1(QStringLiteral("Quillfeather Logistics"));
        c.setEIN1(QStringLiteral("98-7654321"));
        QVERIFY(fx.world.db().updateCompanyALEInfo(c));
        fw::PrintChoice choice;
        choice.toFile = true;
        choice.fileName = fx.world.path(QStringLiteral("1094c.pdf"));
        fx.world.platform().answerPrintChoice(choice);
        QVERIFY(fx.printEmployer());
        const QList<pdftools::Word> words = pdftools::words(choice.fileName);
        const auto on = [&](int page, const QString& text) {
            int n = 0;
            for (const pdftools::Word& w : words)
                n += w.page == page && w.text == text ? 1 : 0;
            return n;
        };
        QCOMPARE(pdftools::pages(choice.fileName), 3);
        QCOMPARE(on(1, QStringLiteral("1250")), showsLine20 ? 1 : 0);
        QCOMPARE(on(1, QStringLiteral("0")), 0);
        QCOMPARE(on(2, QStringLiteral("417")), partIII ? 1 : 0);
        QCOMPARE(on(2, QStringLiteral("523")), partIII ? 1 : 0);
        // Column (a)'s Yes and column (d)'s marks.
        QCOMPARE(on(2, QStringLiteral("X")), (partIII ? 1 : 0) + (partIV ? 1 : 0));
        QCOMPARE(on(3, QStringLiteral("Quillfeather")), partIV ? 1 : 0);
        QCOMPARE(on(3, QStringLiteral("98-7654321")), partIV ? 1 : 0);
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            QFile::copy(choice.fileName, qEnvironmentVariable("FW_PRINT_SNAPSHOT") + u'.'
                                             + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')
                                             + QStringLiteral(".1094c.pdf"));
    }

    // A queue's own paper on a computer whose paper is another, through the
    // real print panel and a print system of the test's own: the panel
    // opens on the queue's paper and the job carries it, every page of that
    // size (a Letter queue on an A4 computer prints Letter pages, an A4
    // queue on a Letter computer A4 ones), and the employees are marked.
    void queuePaperOnAnotherSystemPaper_data()
    {
        QTest::addColumn<QByteArray>("queuePaper");
        QTest::addColumn<QByteArray>("systemPaper");
        QTest::addColumn<QSize>("page"); // points, upright
        QTest::newRow("Letter queue, A4 computer") << QByteArray("Letter") << QByteArray("A4") << QSize(612, 792);
        QTest::newRow("A4 queue, Letter computer") << QByteArray("A4") << QByteArray("Letter") << QSize(595, 842);
    }
    void queuePaperOnAnotherSystemPaper()
    {
        QFETCH(QByteArray, queuePaper);
        QFETCH(QByteArray, systemPaper);
        QFETCH(QSize, page);
        Fixture fx;
        fw::test::PrivateCups cups(fx.world.path(QStringLiteral("cups")), systemPaper);
        if (!cups.running())
            QSKIP(qPrintable(cups.why()));
        QVERIFY(cups.addQueue("Office", queuePaper));
        QCOMPARE(fw::queueDefaultPaper(fw::readQueueDefaults("Office")).size(QPageSize::Point).toSize(), page);
        fw::QtPlatform qt;
        fw::setPlatform(&qt);
        // The panel: the queue chosen, Print.
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!panel)
                return;
            driver.stop();
            auto* printers = panel->findChild<QComboBox*>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(QStringLiteral("Office")));
            QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);
        });
        driver.start();
        const bool printed = fx.printEmployees();
        fw::setPlatform(&fx.world.platform());
        QVERIFY(printed);
        const QStringList jobs = cups.jobDocuments();
        QCOMPARE(jobs.size(), 1);
        allThreeOnPaper(fx, jobs.first(), page);
    }

    // "Print to File (PDF)" in the real panel, opened on an A4 default queue
    // of an A4 computer: the file gets US Letter pages, the paper the forms
    // are laid out on, unless another paper is chosen for it under
    // Properties; the employees are marked either way.
    void fileTakesLetterUnlessChosen_data()
    {
        QTest::addColumn<int>("chosenPaper"); // QPageSize::PageSizeId under Properties; -1: left as it opens
        QTest::addColumn<QSize>("page");      // points, upright
        QTest::newRow("paper left as it opens") << -1 << QSize(612, 792);
        QTest::newRow("A4 chosen under Properties") << int(QPageSize::A4) << QSize(595, 842);
        QTest::newRow("Letter chosen under Properties") << int(QPageSize::Letter) << QSize(612, 792);
    }
    void fileTakesLetterUnlessChosen()
    {
        QFETCH(int, chosenPaper);
        QFETCH(QSize, page);
        Fixture fx;
        fw::test::PrivateCups cups(fx.world.path(QStringLiteral("cups")), "A4");
        if (!cups.running())
            QSKIP(qPrintable(cups.why()));
        QVERIFY(cups.addQueue("Office", "A4"));
        QVERIFY(cups.makeDefault("Office"));
        fw::QtPlatform qt;
        fw::setPlatform(&qt);
        const QString target = fx.world.path(QStringLiteral("forms.pdf"));
        // The panel: the file chosen; then, if asked, a paper under Properties; then Print.
        bool propertiesDone = chosenPaper < 0;
        int shownForFile = -1;
        const auto paperAt = [](QComboBox* sizes, int i) {
            return int(qvariant_cast<QPageSize>(sizes->itemData(i)).id());
        };
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                sizes && dialog->findChild<QComboBox*>(QStringLiteral("printers")) == nullptr) {
                // Printer Properties, opened for the file.
                shownForFile = paperAt(sizes, sizes->currentIndex());
                for (int i = 0; i < sizes->count(); ++i)
                    if (paperAt(sizes, i) == chosenPaper)
                        sizes->setCurrentIndex(i);
                propertiesDone = true;
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return;
            }
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            if (!printers)
                return;
            if (printers->currentIndex() != printers->count() - 1) {
                QCOMPARE(printers->currentText(), QStringLiteral("Office"));
                printers->setCurrentIndex(printers->count() - 1); // Print to File (PDF)
                dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(target);
            }
            if (!propertiesDone) {
                driver.stop();
                // Properties runs its own modal loop: clicked from the queue, not here.
                QMetaObject::invokeMethod(dialog->findChild<QAbstractButton*>(QStringLiteral("properties")), "click",
                                          Qt::QueuedConnection);
                QTimer::singleShot(0, &driver, qOverload<>(&QTimer::start));
                return;
            }
            driver.stop();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        driver.start();
        const bool printed = fx.printEmployees();
        fw::setPlatform(&fx.world.platform());
        QVERIFY(printed);
        // Properties opened on the forms' paper for the file.
        if (chosenPaper >= 0)
            QCOMPARE(shownForFile, int(QPageSize::Letter));
        QVERIFY(cups.jobDocuments().isEmpty());
        allThreeOnPaper(fx, target, page);
    }

    // A queue whose paper is A4 gets A4 pages named A4, each Letter page
    // scaled whole onto it: the footer at the bottom of the page and the
    // right-most box still on the paper.
    void otherPaperIsScaledWhole_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("name");
        QTest::newRow("Letter") << 612.0 << 792.0 << "Letter";
        QTest::newRow("A4") << 595.28 << 841.89 << "A4";
    }
    void otherPaperIsScaledWhole()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, name);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        fw::PrintChoice c;
        c.printer = QStringLiteral("Scripted");
        c.paperWidth = width;
        c.paperHeight = height;
        c.paperName = name;
        c.ranges = {{1, 1}};
        fx.world.platform().answerPrintChoice(c);
        QVERIFY(fx.printEmployees());
        QVERIFY(fw::printSystemOptions(fx.world.platform().printJobs.last())
                    .contains(qMakePair(QByteArray("media"), name.toLatin1())));
        const QString pdf = save(fx.world.platform().printedBytes.last(), fx.world.path(QStringLiteral("p.pdf")));
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        const QSizeF page = doc.pagePointSize(0);
        QVERIFY(qAbs(page.width() - height) < 1 && qAbs(page.height() - width) < 1); // landscape
        bool footer = false, title = false;
        for (const pdftools::Word& w : pdftools::words(pdf)) {
            QVERIFY2(w.xMin >= 0 && w.yMin >= 0 && w.xMax <= page.width() && w.yMax <= page.height(),
                     qPrintable(w.text));
            footer = footer || w.text == QLatin1String("(2025)");
            title = title || w.text == QLatin1String("1095-C");
        }
        QVERIFY(footer);
        QVERIFY(title);
    }

    // Line 22 has A to D, each with its box; the 98% method's X stands in
    // D's box.
    void line22MarksD()
    {
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        CompanyALEInfo c = fx.world.db().getCompanyALEInfo(fx.employer);
        c.setPercentage(true);
        QVERIFY(fx.world.db().updateCompanyALEInfo(c));
        QVERIFY(fx.printEmployer());
        const QString pdf = save(fx.world.platform().printedBytes.last(), fx.world.path(QStringLiteral("k.pdf")));
        QList<pdftools::Word> letters, xs;
        for (const pdftools::Word& w : pdftools::words(pdf))
            if (w.page == 1 && (w.text == QLatin1String("A.") || w.text == QLatin1String("B.") ||
                                w.text == QLatin1String("C.") || w.text == QLatin1String("D.")))
                letters << w;
            else if (w.page == 1 && w.text == QLatin1String("X"))
                xs << w;
        QCOMPARE(letters.size(), 4);
        QCOMPARE(xs.size(), 1);
        const pdftools::Word* nearest = nullptr;
        for (const pdftools::Word& l : letters)
            if (l.xMin > xs.at(0).xMax && (!nearest || l.xMin < nearest->xMin))
                nearest = &l;
        QVERIFY(nearest);
        QCOMPARE(nearest->text, QStringLiteral("D."));
        QVERIFY(nearest->xMin - xs.at(0).xMax < 12);
        QVERIFY(SubstitutePages::texts(FormPages::form1094C(c, 0).at(0)).contains(QStringLiteral("D. 98% Offer Method")));
    }

    void cancelledPrintLeavesMarks()
    {
        Fixture fx;
        fx.world.platform().answerPrint(false);
        QVERIFY(!fx.printEmployees());
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        fx.world.platform().answerPrint(false);
        QVERIFY(!fx.printEmployer());
        QVERIFY(!fx.world.db().getCompanyALEInfo(fx.employer).getPrinted());
    }

    void printed1094CMarksOnlyThePrintedFlag()
    {
        Fixture fx;
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployer());
        QVERIFY(fx.world.db().getCompanyALEInfo(fx.employer).getPrinted());
        // The entity's box is clear, so a read does not carry its fields; the
        // stored name must survive the mark.
        QCOMPARE(fx.world.db().db().scalar(QStringLiteral("select DesignName from companies_C_1 where pk = ?;"),
                                           {fx.employer}).toString(),
                 QStringLiteral("Entity kept"));
        QCOMPARE(fx.world.platform().printTitles, QStringList{QStringLiteral("Form 1094-C")});
        if (pdftools::have(QStringLiteral("pdfinfo"))) {
            const QString pdf = save(fx.world.platform().printedBytes.at(0), fx.world.path(QStringLiteral("e.pdf")));
            QCOMPARE(pdftools::pages(pdf), 3);
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                save(fx.world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1094c.pdf");
        }
    }

    // The marks of a job are one transaction: a mark that cannot be stored
    // (here only the second employee's) leaves every record unmarked, and the
    // user is told, as the forms went: printed or saved.
    void marksAreOneTransaction_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("caption");
        QTest::newRow("paper") << false << "The forms were printed but not marked printed.";
        QTest::newRow("file") << true << "The forms were saved but not marked printed.";
    }
    void marksAreOneTransaction()
    {
        QFETCH(bool, toFile);
        QFETCH(QString, caption);
        Fixture fx;
        // The table itself refuses the second employee's mark (a check of its
        // own, which the job's connection meets: a file holding a trigger is
        // not opened at all).
        fw::sql::Database& db = fx.world.db().db();
        const QString made =
            db.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = 'recipient_C_1';"))
                .toString();
        const auto rebuild = [&](const QString& sql) {
            return db.exec(QStringLiteral("alter table recipient_C_1 rename to recipient_C_1_was;")) && db.exec(sql)
                && db.exec(QStringLiteral("insert into recipient_C_1 select * from recipient_C_1_was;"))
                && db.exec(QStringLiteral("drop table recipient_C_1_was;"));
        };
        QVERIFY(made.endsWith(u')'));
        QVERIFY(rebuild(made.chopped(1)
                        + QStringLiteral(", check (pk <> %1 or printed = 0))").arg(fx.employees.at(1))));
        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        c.fileName = toFile ? fx.world.path(QStringLiteral("marks.pdf")) : QString();
        fx.world.platform().answerPrintChoice(c);
        QVERIFY(fx.printEmployees());
        QCOMPARE(QFileInfo::exists(fx.world.path(QStringLiteral("marks.pdf"))), toFile);
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        QStringList captions;
        QString told;
        for (const printkit::Box& b : fx.world.boxes.boxes) {
            captions << b.caption;
            if (b.caption == caption)
                told = b.details;
        }
        QVERIFY2(captions.contains(caption), qPrintable(captions.join(u'|')));
        // The file's own rule is named, not the access to the file.
        QVERIFY2(told.contains(QLatin1String("A rule that \"Test Co.db\" holds refused the change"))
                     && told.contains(QLatin1String("CHECK constraint failed"))
                     && told.contains(QLatin1String("have the rule removed in the program that added it"))
                     && !told.contains(QLatin1String("read and written")) && !told.contains(QLatin1String("read-only")),
                 qPrintable(told));
        // Without the obstacle the same marks are stored together.
        QVERIFY(rebuild(made));
        QVERIFY(PrintedMarks::SetPrinted(fx.world.db(), fw::FormKind::Statement1095C, fx.employees));
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
    }

    // The company file moved or deleted while its forms print: the marks
    // cannot be stored, and the user is told the file was taken away and
    // where to look, never that its folder is read-only.
    void fileTakenAwayMidPrintIsToldAsSuch_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("moved") << false;
        QTest::newRow("deleted") << true;
    }
    void fileTakenAwayMidPrintIsToldAsSuch()
    {
        QFETCH(bool, deleted);
        Fixture fx;
        const QString path = fx.world.db().GetPath();
        const QString elsewhere = fx.world.path(QStringLiteral("moved/Test Co.db"));
        QDir().mkpath(QFileInfo(elsewhere).absolutePath());
        fw::PrintChoice c;
        c.printer = QStringLiteral("Scripted");
        fx.world.platform().answerPrintChoice(c);
        FormPrintJobs::afterDocumentKept() = [&](fw::JobProgress&) {
            if (deleted)
                QFile::remove(path);
            else
                QFile::rename(path, elsewhere);
        };
        const bool printed = fx.printEmployees();
        FormPrintJobs::afterDocumentKept() = nullptr;
        QVERIFY(printed);
        QCOMPARE(fx.world.platform().printedFiles.size(), 1);
        QString told;
        for (const printkit::Box& b : fx.world.boxes.boxes)
            told += b.caption + QStringLiteral(" | ") + b.details + u'\n';
        QVERIFY2(told.contains(QLatin1String("The forms were printed but not marked printed."))
                     && told.contains(QLatin1String("\"Test Co.db\" was moved, renamed or deleted while Fennowick "
                                                    "1095 worked in it"))
                     && told.contains(QLatin1String("find it, list it with 'Add Database to List' in the "
                                                    "Database Manager")),
                 qPrintable(told));
        for (const char* wrong : {"read-only", "system administrator", "damaged"})
            QVERIFY2(!told.contains(QLatin1String(wrong)), qPrintable(told));
        fx.world.db().Close();
        if (!deleted) {
            // The file where it went holds no mark the user was told of.
            CompanyDatabase moved;
            QVERIFY(moved.Init(elsewhere, false, false, false, QString()));
            for (int key : fx.employees)
                QVERIFY(!moved.getALERecipientInfo(key).getPrinted());
        }
    }

    // A print killed while its document is being written (kill -9, a crash)
    // leaves it, full SSNs and all, only until the program starts again: the
    // next start removes the dead run's temporary folder and the hidden file
    // it was writing beside a chosen file. A run still going keeps its own.
    void killedPrintLeavesNothingAfterNextStart_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("to the printer") << false;
        QTest::newRow("to a file") << true;
    }

    void killedPrintLeavesNothingAfterNextStart()
    {
        QFETCH(bool, toFile);
        Fixture fx;
        // Another run of the program prints the employees of this file.
        const QString company = fx.world.db().GetPath();
        fx.world.db().Close();
        const QString temp = fx.world.path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
        const QString area = temp + QStringLiteral("/fennowick1095-%1").arg(::geteuid());
        const QString own = fw::runFolder();
        QVERIFY(own.startsWith(area));
        const QString target = fx.world.path(QStringLiteral("out/Forms.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        const QString watched = toFile ? QFileInfo(target).absolutePath() : area;
        QStringList args{company, watched, toFile ? target : QString(), QString::number(fx.employer)};
        for (int key : fx.employees)
            args << QString::number(key);
        fw::test::Child child("formprint_killed_print", args);
        QCOMPARE(child.finish(), -1 - SIGKILL);
        QVERIFY(!filesHolding(watched, QStringLiteral(".pdf")).isEmpty());

        QVERIFY(fw::sweepLeftovers() > 0);
        QCOMPARE(filesHolding(toFile ? watched : area, QStringLiteral(".pdf")), QStringList());
        QCOMPARE(filesHolding(area, QString()), QStringList{own + QStringLiteral("/alive")});
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(fx.world.db().Init(company, false, false, false, QString()));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        qputenv("TMPDIR", oldTemp);
    }

    // Short of descriptors (a real limit on open files, stepped from none
    // spare to enough across the job's opens: its own connection and the
    // check of the file, the document beside its target, the journal of
    // the marks), with the company file open as a window holds it: a
    // refusal names that want and what helps, never access, damage or
    // another place to choose; no document or temporary is left and the
    // company file is as it was. Forms saved whose marks could not be
    // stored are whole and marked nowhere. With enough, the document is
    // whole and the records marked printed.
    void wantOfDescriptorsIsToldAsSuch_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("1095-C") << int(fw::FormKind::Statement1095C);
        QTest::newRow("1095-B") << int(fw::FormKind::Statement1095B);
    }
    void wantOfDescriptorsIsToldAsSuch()
    {
        FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS();
        QFETCH(int, form);
        const auto kind = fw::FormKind(form);
        Fixture fx;
        int employer = fx.employer;
        QList<int> keys = fx.employees;
        int pages = 3 * alePages() + 1; // the third employee's continuation page
        if (fw::familyOf(kind) == fw::FormFamily::GEN) {
            CompanyGENInfo provider;
            provider.setName(QStringLiteral("Provider"));
            QVERIFY(fx.world.db().insertCompanyInfo(provider));
            employer = provider.getPK();
            keys.clear();
            for (int i = 0; i < 3; ++i) {
                RecipientGENInfo r;
                r.setCompany_FK(employer);
                fileable(r, QStringLiteral("Rec"), QStringLiteral("Holder"), i);
                if (i == 1)
                    r.setSSN9(QStringLiteral("123-45-6789")); // a continuation page
                QVERIFY(fx.world.db().insertGENRecipientInfo(r));
                keys << r.getPK();
            }
            pages = 3 * (1 + SubstitutePages::instructionPageCount(false)) + 1;
        }
        const auto marks = [&] {
            QList<bool> printed;
            for (int key : keys)
                printed << (fw::familyOf(kind) == fw::FormFamily::GEN ? fx.world.db().getGENRecipientInfo(key).getPrinted()
                                                                     : fx.printed(key));
            return printed;
        };
        const QList<bool> unmarked = marks();
        QVERIFY(!unmarked.contains(true));
        const QString company = fx.world.db().GetPath();
        fx.world.db().Close();
        const QString out = fx.world.path(QStringLiteral("out"));
        const QString temp = fx.world.path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(temp));
        const QString target = out + QStringLiteral("/Forms.pdf");
        QStringList args{company, QString::number(form), QString::number(employer), target, QString()};
        for (int key : keys)
            args << QString::number(key);
        int refused = 0;
        bool written = false;
        for (int spare = 0; spare <= 40 && !written; ++spare) {
            const QByteArray before = fw::test::fileBytes(company);
            args[4] = QString::number(spare);
            const QString told = fw::test::inChild("formprint_few_descriptors", args,
                                                   {.environment = {QStringLiteral("TMPDIR=") + temp}});
            const QString at = QStringLiteral("%1 spare: %2").arg(spare).arg(told);
            QCOMPARE(filesHolding(temp, QStringLiteral(".pdf")), QStringList());
            QVERIFY(fx.world.db().Init(company, false, false, false, QString()));
            const QList<bool> printed = marks();
            fx.world.db().Close();
            if (told == QLatin1String("written")) {
                written = true;
                QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Forms.pdf"});
                const QByteArray pdf = fw::test::fileBytes(target);
                QVERIFY2(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"), qPrintable(at));
                QPdfDocument doc;
                QCOMPARE(doc.load(target), QPdfDocument::Error::None);
                QCOMPARE(doc.pageCount(), pages);
                QVERIFY2(!printed.contains(false), qPrintable(at));
                continue;
            }
            QCOMPARE(printed, unmarked);
            QCOMPARE(fw::test::fileBytes(company), before);
            const bool saved = told.startsWith(QLatin1String("saved:"));
            const QString mistold = fw::test::descriptorWantMistold(
                told, {QStringLiteral("another place"), QStringLiteral("another folder"),
                       QStringLiteral("free space"), QStringLiteral("disk is full")});
            QVERIFY2(mistold.isEmpty(), qPrintable(QStringLiteral("%1 spare: %2").arg(spare).arg(mistold)));
            if (saved) {
                // The forms went whole; only their marks are missing, as told.
                QVERIFY2(told.contains(QLatin1String("saved but not marked printed")), qPrintable(at));
                QVERIFY(fw::test::fileBytes(target).trimmed().endsWith("%%EOF"));
                QVERIFY(QFile::remove(target));
                continue;
            }
            ++refused;
            QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
        }
        QVERIFY(refused > 0);
        QVERIFY(written);
    }

    // A temporary folder too full for the document is told before anything
    // is composed, naming the folder; nothing is printed or marked.
    void fullTemporaryFolderIsToldBeforeComposing()
    {
        Fixture fx;
        fw::test::SmallDisk disk(fx.world.path(QStringLiteral("small")), 256 * 1024);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(disk.folder()));
        QVERIFY(fw::runFolder().startsWith(disk.folder()));
        QVERIFY(disk.fill(4096));
        fx.world.platform().answerPrint(true);
        QVERIFY(!fx.printEmployees());
        qputenv("TMPDIR", oldTemp);
        const printkit::Box& box = fx.world.boxes.boxes.last();
        QCOMPARE(box.caption, QStringLiteral("Unable to print the forms."));
        // The job's own document is made in the temporary folder, which the
        // message names as such (not the hidden folder inside it).
        QVERIFY2(box.details.startsWith(QStringLiteral("The disk of the temporary folder (%1), where the print "
                                                       "document is made before it goes to the printer, is full")
                                            .arg(disk.folder())),
                 qPrintable(box.details));
        QVERIFY2(!box.details.contains(QLatin1String("fennowick1095-")), qPrintable(box.details));
        QVERIFY(fx.world.platform().printedFiles.isEmpty());
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
    }

    // The free-space check's figure is what the pages chosen take at the
    // least: never more than the document written (a job that fits is
    // never refused), and on the program's own pages not less than half of
    // it (a disk too full is found before composing). Every form, all
    // pages and a choice of them, on the program's pages and official ones.
    // The pages are set in the program's own fonts, so this holds whatever
    // fonts the computer has (tst_programfonts compares the figures).
    void leastBytesBoundTheDocument_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("official");
        QTest::addColumn<Ranges>("ranges");
        using K = fw::FormKind;
        for (bool official : {false, true})
            for (K form : {K::Transmittal1094B, K::Transmittal1094C, K::Statement1095B, K::Statement1095C})
                for (const Ranges& r : {Ranges{}, Ranges{{3, 3}}, Ranges{{1, 1}}}) {
                    if (form == K::Transmittal1094B && !r.isEmpty())
                        continue;
                    QTest::addRow("%s, %s, %s", qPrintable(fw::formTitle(form)), official ? "official" : "own",
                                  r.isEmpty() ? "all pages" : r.first().first == 3 ? "page 3" : "page 1")
                        << int(form) << official << r;
                }
    }
    void leastBytesBoundTheDocument()
    {
        QFETCH(int, form);
        QFETCH(bool, official);
        QFETCH(Ranges, ranges);
        Fixture fx;
        CompanyGENInfo provider;
        provider.setName(QStringLiteral("Provider"));
        fx.world.db().insertCompanyInfo(provider);
        QList<int> recipients;
        for (int i = 0; i < 2; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(provider.getPK());
            r.setName(QStringLiteral("Ann%1").arg(i));
            r.setCName7(QStringLiteral("Seventh")); // a continuation page
            fx.world.db().insertGENRecipientInfo(r);
            recipients << r.getPK();
        }
        const auto kind = fw::FormKind(form);
        const bool gen = fw::familyOf(kind) == fw::FormFamily::GEN;
        const FormJob::Request request{kind, gen ? provider.getPK() : fx.employer,
                                       fw::isStatement(kind) ? (gen ? recipients : fx.employees) : QList<int>{}};
        QTemporaryDir forms;
        if (official)
            for (const QString& name : BlankPages::names())
                writeFormFile(FormRenderer::blankPagePath(forms.path(), name), {name}, BlankPages::portraitForm(name));
        FormRenderer renderer(official ? forms.path() : QStringLiteral("/nonexistent"));
        fw::JobProgress progress;
        FormJob::Outcome whole, outcome;
        fw::Failure error;
        const QString pdf = fx.world.path(QStringLiteral("least.pdf"));
        QVERIFY2(FormJob::writePdf(fx.world.db(), request, FormJob::everyPage(), renderer, pdf, progress, &whole,
                                   &error),
                 qPrintable(error.words));
        fw::PrintChoice choice = FormJob::everyPage();
        choice.ranges = ranges;
        QVERIFY2(FormJob::writePdf(fx.world.db(), request, choice, renderer, pdf, progress, &outcome, &error),
                 qPrintable(error.words));
        QCOMPARE(FormJob::pagesChosen(choice, whole.documentPages), outcome.composed);
        const qint64 least = FormJob::leastSize(kind, renderer).of(outcome.composed);
        const qint64 size = QFileInfo(pdf).size();
        QVERIFY2(least <= size, qPrintable(QStringLiteral("%1 > %2").arg(least).arg(size)));
        if (!official)
            QVERIFY2(2 * least >= size, qPrintable(QStringLiteral("%1 < half of %2").arg(least).arg(size)));
    }

    // Cancel at any record: no document is left, nothing is marked and the
    // print panel never shows.
    void cancelMarksNothing_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first record") << 1;
        QTest::newRow("last record") << 3;
    }
    void cancelMarksNothing()
    {
        QFETCH(int, at);
        Fixture fx;
        FormRenderer renderer;
        fw::JobProgress progress;
        progress.cancelWhenDoneReaches(at);
        const QString pdf = fx.world.path(QStringLiteral("job.pdf"));
        fw::Failure error = fw::Failure::of(fw::Failure::Reason::Other, QStringLiteral("untouched"));
        QVERIFY(!FormJob::writePdf(fx.world.db(), {fw::FormKind::Statement1095C, fx.employer, fx.employees}, FormJob::everyPage(), renderer,
                                   pdf, progress, nullptr, &error));
        QVERIFY(progress.cancelled());
        QVERIFY(!error.failed());
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(QDir(fx.world.path(QString())).entryList({QStringLiteral("job.pdf*")}, QDir::Files).isEmpty());
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        QVERIFY(fx.world.platform().printedFiles.isEmpty());

        // Run to the end, the document is whole and private.
        fw::JobProgress whole;
        QVERIFY(FormJob::writePdf(fx.world.db(), {fw::FormKind::Statement1095C, fx.employer, fx.employees}, FormJob::everyPage(), renderer,
                                  pdf, whole, nullptr, &error));
        QCOMPARE(whole.done(), 3);
        QCOMPARE(QFileInfo(pdf).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 3 * alePages() + 1);
    }

    // A Cancel that comes once the document is kept is too late: the job is
    // reported done, the forms go out (or stay in the chosen file) and are
    // marked printed.
    void cancelAfterTheDocumentIsKeptReportsDone_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("printer") << false;
        QTest::newRow("file") << true;
    }
    void cancelAfterTheDocumentIsKeptReportsDone()
    {
        QFETCH(bool, toFile);
        Fixture fx;
        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        c.fileName = toFile ? fx.world.path(QStringLiteral("chosen.pdf")) : QString();
        fx.world.platform().answerPrintChoice(c);
        bool cancelled = false;
        FormPrintJobs::afterDocumentKept() = [&](fw::JobProgress& progress) {
            progress.cancel();
            cancelled = progress.cancelled();
        };
        const bool printed = fx.printEmployees();
        FormPrintJobs::afterDocumentKept() = nullptr;
        QVERIFY(printed);
        QVERIFY(!cancelled); // the Cancel came after the commit
        QCOMPARE(fx.world.platform().printedFiles.size(), toFile ? 0 : 1);
        QCOMPARE(QFileInfo::exists(c.fileName), toFile);
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
    }

    // An official page that is there but unreadable stops the job and is
    // named; a page that is not there is drawn by the program.
    void unreadableOfficialPageStopsTheJob()
    {
        Fixture fx;
        const QString forms = fx.world.path(QStringLiteral("forms"));
        QDir().mkpath(forms);
        for (const QString& name : BlankPages::names())
            if (name != QLatin1String("f1095c_3"))
                writeFormFile(FormRenderer::blankPagePath(forms, name), {name});
        fx.world.env->writeFile(QStringLiteral("forms/f1095c_1.pdf"), "not a pdf");
        qputenv("FENNOWICK_FORMS", forms.toLocal8Bit());
        QVERIFY(!fx.printEmployees());
        QVERIFY(fx.world.platform().printedFiles.isEmpty());
        const QString last = fx.world.boxes.boxes.last().details;
        QVERIFY2(last.contains(QStringLiteral("\"f1095c_1\"")), qPrintable(last));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));

        writeFormFile(forms + QStringLiteral("/f1095c_1.pdf"), {QStringLiteral("f1095c_1")});
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
    }

    // A read of the company file that fails while the forms are composed
    // (here a table another connection renamed under the job) fails the
    // job: no form goes out blank or counting no statements, nothing is
    // saved, nothing is marked printed, and the message names the file. The
    // same job prints once the table is back.
    void failedReadStopsTheJob_data()
    {
        QTest::addColumn<fw::FormKind>("form");
        QTest::addColumn<QString>("table");
        QTest::newRow("1094-C, its employees counted") << fw::FormKind::Transmittal1094C << "recipient_C_1";
        QTest::newRow("1094-C, its employer") << fw::FormKind::Transmittal1094C << "companies_C_1";
        QTest::newRow("1095-C") << fw::FormKind::Statement1095C << "recipient_C_1";
        QTest::newRow("1094-B, its recipients counted") << fw::FormKind::Transmittal1094B << "recipient_B_1";
        QTest::newRow("1095-B") << fw::FormKind::Statement1095B << "recipient_B_1";
    }
    void failedReadStopsTheJob()
    {
        QFETCH(fw::FormKind, form);
        QFETCH(QString, table);
        Fixture fx;
        CompanyGENInfo gen;
        gen.setName(QStringLiteral("Provider"));
        QVERIFY(fx.world.db().insertCompanyInfo(gen));
        QList<int> genRecipients;
        for (int i = 0; i < 2; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(gen.getPK());
            r.setName(QStringLiteral("R%1").arg(i));
            QVERIFY(fx.world.db().insertGENRecipientInfo(r));
            genRecipients << r.getPK();
        }
        const bool ale = fw::familyOf(form) == fw::FormFamily::ALE;
        const FormJob::Request request{form, ale ? fx.employer : gen.getPK(),
                                       fw::isStatement(form) ? (ale ? fx.employees : genRecipients) : QList<int>()};
        const auto marks = [&] {
            int n = fx.world.db().getCompanyALEInfo(fx.employer).getPrinted() ? 1 : 0;
            for (int key : fx.employees)
                n += fx.printed(key) ? 1 : 0;
            for (int key : genRecipients)
                n += fx.world.db().getGENRecipientInfo(key).getPrinted() ? 1 : 0;
            return n;
        };
        const QString path = fx.world.db().GetPath();
        const auto rename = [&](const QString& from, const QString& to) {
            fw::sql::Database other;
            return other.open(path, fw::sql::Database::Mode::ReadWrite)
                && other.exec(QStringLiteral("alter table %1 rename to %2;").arg(from, to));
        };
        QVERIFY(rename(table, table + QStringLiteral("_away")));

        fw::PrintChoice choice;
        choice.toFile = true;
        choice.fileName = fx.world.path(QStringLiteral("unread.pdf"));
        fx.world.platform().answerPrintChoice(choice);
        QVERIFY(!FormPrintJobs::printForms(fx.world.file(), request));
        QVERIFY(!QFileInfo::exists(choice.fileName));
        const int told = fx.world.boxes.boxes.size();
        const printkit::Box& box = fx.world.boxes.boxes.last();
        QCOMPARE(box.caption, QStringLiteral("Unable to save the forms."));
        QVERIFY2(box.details.startsWith(QStringLiteral("The records of the forms could not be read from the company "
                                                       "file \"%1\".")
                                            .arg(QFileInfo(path).fileName())),
                 qPrintable(box.details));
        QVERIFY2(box.details.contains(QStringLiteral("Nothing was saved, and no record was marked printed.")),
                 qPrintable(box.details));
        // Told as the company file's, not as a blank form page's.
        QVERIFY2(!box.details.contains(QStringLiteral("forms folder")), qPrintable(box.details));
        QVERIFY(rename(table + QStringLiteral("_away"), table));
        QCOMPARE(marks(), 0);

        // Sound again: the same job's reads meet no failure.
        fx.world.platform().answerPrintChoice(choice);
        QVERIFY(FormPrintJobs::printForms(fx.world.file(), request));
        QVERIFY(QFileInfo::exists(choice.fileName));
        QCOMPARE(fx.world.boxes.boxes.size(), told);
        QCOMPARE(marks(), form == fw::FormKind::Transmittal1094B ? 0
                          : fw::isStatement(form)                 ? int(request.recipients.size())
                                                                  : 1);
    }

    // A file holding several pages is used page by page, whether it stands
    // under the form's name or under one page's name; a one-page file is
    // its own page; a page with no file is the program's own.
    void multiPageFormFile_data()
    {
        QTest::addColumn<QStringList>("files"); // name:pages
        QTest::addColumn<QStringList>("want");  // per page: file:index, or "-" for the program's own
        QTest::newRow("whole form under page 1's name")
            << QStringList{"f1095c_1:4"} << QStringList{"f1095c_1:0", "f1095c_1:1", "f1095c_1:2", "f1095c_1:3"};
        QTest::newRow("whole form under the form's name")
            << QStringList{"f1095c:4"} << QStringList{"f1095c:0", "f1095c:1", "f1095c:2", "f1095c:3"};
        QTest::newRow("whole form under every page's name")
            << QStringList{"f1095c_1:4", "f1095c_2:4", "f1095c_3:4", "f1095c_4:4"}
            << QStringList{"f1095c_1:0", "f1095c_2:1", "f1095c_3:2", "f1095c_4:3"};
        QTest::newRow("one page a file")
            << QStringList{"f1095c_1:1", "f1095c_2:1", "f1095c_3:1", "f1095c_4:1"}
            << QStringList{"f1095c_1:0", "f1095c_2:0", "f1095c_3:0", "f1095c_4:0"};
        QTest::newRow("only page 1") << QStringList{"f1095c_1:1"} << QStringList{"f1095c_1:0", "-", "-", "-"};
    }
    void multiPageFormFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, want);
        QTemporaryDir dir;
        for (const QString& f : files) {
            const QString name = f.section(QLatin1Char(':'), 0, 0);
            QStringList titles;
            for (int i = 0; i < f.section(QLatin1Char(':'), 1).toInt(); ++i)
                titles << QStringLiteral("%1 page %2").arg(name).arg(i + 1);
            writeFormFile(FormRenderer::blankPagePath(dir.path(), name), titles);
        }
        FormRenderer renderer(dir.path());
        const QStringList pages{"f1095c_1", "f1095c_2", "f1095c_3", "f1095c_4"};
        for (int i = 0; i < pages.size(); ++i) {
            const FormRenderer::BlankSource src = renderer.blankSource(pages.at(i));
            const QString got = src.path.isEmpty()
                                    ? QStringLiteral("-")
                                    : QFileInfo(src.path).completeBaseName() + QLatin1Char(':') + QString::number(src.index);
            QCOMPARE(got, want.at(i));
        }
    }

    // Portrait forms print portrait, over the program's own pages and over
    // upright official ones; the 1095 statements print landscape.
    void orientation_data()
    {
        QTest::addColumn<bool>("official");
        QTest::newRow("program's own pages") << false;
        QTest::newRow("official pages") << true;
    }
    void orientation()
    {
        QFETCH(bool, official);
        QTemporaryDir dir;
        if (official)
            for (const QString& name : BlankPages::names())
                writeFormFile(FormRenderer::blankPagePath(dir.path(), name), {name},
                              BlankPages::portraitForm(name));
        FormRenderer renderer(dir.path());
        QList<PageModel> pages;
        for (const char* name : {"f1094b", "f1094c_1", "f1095b_1", "f1095c_1"}) {
            PageModel p;
            p.blankPage = QString::fromLatin1(name);
            p.table = BlankPages::table(p.blankPage);
            p.texts.append({0, QStringLiteral("X"), QRect(100, 100, 150, 20), 150});
            pages << p;
        }
        const QString pdf = dir.filePath(QStringLiteral("o.pdf"));
        fw::Failure error;
        QVERIFY2(renderer.writePdf(pages, pdf, &error), qPrintable(error.words));
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 4);
        QCOMPARE(doc.pagePointSize(0).toSize(), QSize(612, 792));
        QCOMPARE(doc.pagePointSize(1).toSize(), QSize(612, 792));
        QCOMPARE(doc.pagePointSize(2).toSize(), QSize(792, 612));
        QCOMPARE(doc.pagePointSize(3).toSize(), QSize(792, 612));
    }

    // The printed 1094-B line 9 and 1094-C line 18 count what a paper
    // filing of the same choice holds: the statements their print prints
    // (each once, the employer's), whatever their rules or an e-file say of
    // them (a CORRECTED one never e-filed, ones printed past the rules'
    // question), less those marked VOID, which the print says it left out.
    // With none chosen, every one of the employer's. A choice that counts
    // fewer than the employer's (VOID ones left out of both) is asked about
    // first, with both numbers; one that counts them all is not.
    void countLinesCountThePrintedStatements_data()
    {
        QTest::addColumn<fw::FormFamily>("family");
        // Indexes into the employer's statements (see statementsOfEveryKind);
        // -1: another employer's.
        QTest::addColumn<QList<int>>("chosen");
        for (const auto& [family, name] : {std::pair{fw::FormFamily::ALE, "1094-C"}, std::pair{fw::FormFamily::GEN, "1094-B"}}) {
            const QList<int> pastQuestion =
                family == fw::FormFamily::ALE ? QList<int>{3, 4, 5} : QList<int>{3, 4, 5, 6};
            QTest::addRow("%s, none chosen", name) << family << QList<int>{};
            QTest::addRow("%s, a part", name) << family << QList<int>{0, 3};
            QTest::addRow("%s, CORRECTED never e-filed", name) << family << QList<int>{1};
            QTest::addRow("%s, one VOID", name) << family << QList<int>{0, 2};
            QTest::addRow("%s, printed past the rules' question", name) << family << pastQuestion;
            QTest::addRow("%s, one twice and another employer's", name) << family << QList<int>{0, 0, -1};
            QTest::addRow("%s, all", name) << family << QList<int>{0, 1, 2} + pastQuestion;
            QTest::addRow("%s, all but the VOID one", name) << family << QList<int>{0, 1} + pastQuestion;
        }
    }
    void countLinesCountThePrintedStatements()
    {
        QFETCH(fw::FormFamily, family);
        QFETCH(QList<int>, chosen);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const bool ale = family == fw::FormFamily::ALE;
        Fixture fx;
        EveryKind made;
        statementsOfEveryKind(fx.world.db(), family, made);
        if (QTest::currentTestFailed())
            return;
        QList<int> keys;
        for (int i : chosen)
            keys << (i < 0 ? made.stranger : made.keys.at(i));

        // What a print said it left out.
        const auto told = [&] {
            QStringList said;
            for (const printkit::Box& b : std::as_const(fx.world.boxes.boxes))
                if (b.caption == QLatin1String("The forms were printed."))
                    said << b.details;
            fx.world.boxes.boxes.clear();
            return said;
        };
        const QString people = ale ? QStringLiteral("employees") : QStringLiteral("recipients");
        const QString stranger = QStringLiteral("1 of the %1 chosen is not one of the employer's in the company "
                                                "file: %2.").arg(people);

        // The statements of the choice printed, as Print Forms for Employee
        // prints them (every one of the employer's when none is chosen).
        fx.world.boxes.boxes.clear();
        fx.world.platform().answerPrint(true);
        QVERIFY(FormPrintJobs::printForms(fx.world.file(), {fw::statementOf(family), made.employer,
                                                             keys.isEmpty() ? made.keys : keys}));
        QSet<int> printed;
        for (int key : made.keys + QList<int>{made.stranger})
            if (ale ? fx.world.db().getALERecipientInfo(key).getPrinted()
                    : fx.world.db().getGENRecipientInfo(key).getPrinted())
                printed << key;
        // Each of the employer's chosen prints, whatever it holds.
        QSet<int> expected;
        if (chosen.isEmpty())
            expected = QSet<int>(made.keys.begin(), made.keys.end());
        for (int i : chosen)
            if (i >= 0)
                expected << made.keys.at(i);
        QCOMPARE(printed, expected);
        QCOMPARE(told(), chosen.contains(-1) ? QStringList{stranger.arg(QStringLiteral("no form was printed for it"))}
                                             : QStringList());

        // The transmittal of the same choice counts them, VOID ones left out.
        fx.world.platform().answerPrint(true);
        QVERIFY(FormPrintJobs::printForms(fx.world.file(), {fw::transmittalOf(family), made.employer, keys}));
        const QString pdf = save(fx.world.platform().printedBytes.last(), fx.world.path(QStringLiteral("1094.pdf")));
        const int voided = printed.contains(made.keys.at(2)) ? 1 : 0;
        const int counted = int(printed.size()) - voided;
        QCOMPARE(pdftools::printedAt(pdf, ale ? 1 : 0, ale ? 17 : 8), QString::number(counted));

        // Asked (and gone on past) only where the count is short of the
        // employer's, which has one marked VOID.
        const int employers = int(made.keys.size()) - 1;
        const QString line = ale ? QStringLiteral("Line 18") : QStringLiteral("Line 9");
        QStringList asked;
        for (const printkit::Box& b : std::as_const(fx.world.boxes.boxes))
            if (b.caption.startsWith(line))
                asked << b.caption + u'\n' + b.details;
        QCOMPARE(asked.size(), counted < employers ? 1 : 0);
        if (!asked.isEmpty()) {
            QStringList words{QStringLiteral("%1 counts %2 of the employer's %3 Forms %4.")
                                  .arg(line).arg(counted).arg(employers).arg(ale ? "1095-C" : "1095-B"),
                              QStringLiteral("in the company file, besides 1 marked VOID."),
                              QStringLiteral("Print Anyway prints the form with %1 as %2").arg(line.toLower()).arg(counted)};
            if (voided)
                words << QStringLiteral("(of the %1 Forms %2 chosen, 1 is marked VOID and not counted)")
                             .arg(printed.size())
                             .arg(ale ? "1095-C" : "1095-B");
            // The employer has one marked CORRECTED, so its forms went out
            // before: whatever is chosen goes as a later mailing, counted
            // alone, and choosing every one would send them again.
            words << (chosen == QList<int>{1}
                          ? QStringLiteral("The form chosen is marked CORRECTED: corrected forms are mailed under a")
                          : QStringLiteral("The employer has 1 Form %1 marked CORRECTED, not chosen, so the "
                                           "employer's forms went out before")
                                .arg(ale ? "1095-C" : "1095-B"));
            for (const QString& w : std::as_const(words))
                QVERIFY2(asked.first().contains(w), qPrintable(w + QStringLiteral("\n---\n") + asked.first()));
            QVERIFY2(!asked.first().contains(QStringLiteral("too few")), qPrintable(asked.first()));
        }

        // The print says how many it left out for VOID, and of what.
        const QString form = ale ? QStringLiteral("1095-C") : QStringLiteral("1095-B");
        const auto forms = [&](qsizetype n) {
            return QStringLiteral("%1 Form%2 %3").arg(n).arg(n == 1 ? "" : "s", form);
        };
        const QString of = chosen.isEmpty()
                               ? QStringLiteral("the employer's %1").arg(forms(printed.size()))
                               : QStringLiteral("the %1 of the %2 chosen").arg(forms(printed.size()), people);
        QStringList note;
        if (voided)
            note << QStringLiteral("Line %1 of the Form %2 counts %3. Of %4, 1 is marked VOID and not counted: a "
                                   "form marked VOID is not filed.")
                        .arg(ale ? "18" : "9", ale ? "1094-C" : "1094-B")
                        .arg(forms(printed.size() - voided), of);
        if (chosen.contains(-1))
            note << stranger.arg(QStringLiteral("the count does not hold it"));
        QCOMPARE(told(), note.isEmpty() ? QStringList() : QStringList{note.join(QStringLiteral("\n\n"))});
    }

    // The question before a transmittal printed for some of the employer's
    // statements says what its count is right for, by the mailing the
    // choice makes: a plain part of a first mailing is short, with how to
    // choose every one; a form marked CORRECTED (chosen or not) makes a
    // later mailing, counted alone under a transmittal of its own (a 1094-C
    // with line 19 unticked), never advised to take every one again; a late
    // hire's after the others were printed is told both ways, since the
    // printed marks cannot tell an earlier mailing from the same envelope.
    // Cancel prints and marks nothing.
    void paperQuestionTellsWhatTheCountIsFor_data()
    {
        QTest::addColumn<fw::FormFamily>("family");
        // One a statement: n never printed, p printed, c CORRECTED and
        // printed; then the indexes chosen.
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<bool>("line19");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("unsaid");
        for (const fw::FormFamily family : {fw::FormFamily::ALE, fw::FormFamily::GEN}) {
            const bool ale = family == fw::FormFamily::ALE;
            const char* name = ale ? "1094-C" : "1094-B";
            const QString forms = ale ? QStringLiteral("Forms 1095-C") : QStringLiteral("Forms 1095-B");
            const QString form = ale ? QStringLiteral("Form 1095-C") : QStringLiteral("Form 1095-B");
            const QString own = ale ? QStringLiteral("under a Form 1094-C of its own, with line 19 (authoritative "
                                                     "transmittal) unticked, whose line 18 counts only the forms it "
                                                     "goes with")
                                    : QStringLiteral("under a Form 1094-B of its own, whose line 9 counts only the "
                                                     "forms it goes with");
            const QString counts = QStringLiteral("%1 counts 1 of the employer's 6 %2.")
                                       .arg(ale ? QStringLiteral("Line 18") : QStringLiteral("Line 9"), forms);
            const QString tooFew = QStringLiteral("this transmittal would count 5 too few");
            const QString everyOne = QStringLiteral("To count them all, choose Cancel, then in the main window's "
                                                    "Employees list choose every one (Ctrl+A");
            const QString line19 = QStringLiteral("line 19 ticked");
            QTest::addRow("%s, a plain part of a first mailing", name)
                << family << "nnnnnn" << QList<int>{0} << ale
                << QStringList{counts, QStringLiteral("Mailed with all 6 of them, ") + tooFew + QStringLiteral("."),
                               everyOne}
                << QStringList{QStringLiteral("of its own"), QStringLiteral("later mailing"), line19};
            for (const char* late : {"pppppn", "pppppp"})
                QTest::addRow("%s, a late hire, the others printed before (%s)", name, late)
                    << family << late << QList<int>{5} << false
                    << QStringList{counts, QStringLiteral("The employer's other 5 %1 were printed before.").arg(forms),
                                   QStringLiteral("If they went out before, the forms chosen are a later mailing (a "
                                                  "late hire's form, say), which goes %1: for a mailing of only "
                                                  "these, 1 is right.")
                                       .arg(own),
                                   QStringLiteral("If the others go in the same envelope, ") + tooFew, everyOne}
                    << QStringList{line19};
            QTest::addRow("%s, the one CORRECTED", name)
                << family << "pppppc" << QList<int>{5} << ale
                << QStringList{counts,
                               QStringLiteral("The form chosen is marked CORRECTED: corrected forms are mailed %1, "
                                              "so for a mailing of only these, 1 is right; the employer's other "
                                              "forms went out before and are not mailed again with them.")
                                   .arg(QString(own).replace(QStringLiteral("of its own"), QStringLiteral("of their own")))}
                       + (ale ? QStringList{QStringLiteral("This employer's Form 1094-C has line 19 ticked: for such "
                                                           "a mailing, untick it in the employer window before printing.")}
                              : QStringList())
                << QStringList{QStringLiteral("too few"), QStringLiteral("Ctrl+A")} + (ale ? QStringList() : QStringList{QStringLiteral("line 19")});
            QTest::addRow("%s, the one CORRECTED, the others never printed", name)
                << family << "nnnnnc" << QList<int>{5} << false
                << QStringList{QStringLiteral("The form chosen is marked CORRECTED")}
                << QStringList{QStringLiteral("too few"), QStringLiteral("Ctrl+A"), line19};
            QTest::addRow("%s, one of two CORRECTED", name)
                << family << "ppppcc" << QList<int>{5} << false
                << QStringList{QStringLiteral("The form chosen is marked CORRECTED"),
                               QStringLiteral("The employer has 1 %1 marked CORRECTED besides those chosen: to mail it "
                                              "in the same envelope, choose Cancel, then choose it too (the status "
                                              "filter on Corrected lists them)")
                                   .arg(form)}
                << QStringList{QStringLiteral("too few"), QStringLiteral("Ctrl+A")};
            QTest::addRow("%s, CORRECTED beside a new original", name)
                << family << "ppppcn" << QList<int>{4, 5} << false
                << QStringList{QStringLiteral("%1 counts 2 of the employer's 6 %2.")
                                   .arg(ale ? QStringLiteral("Line 18") : QStringLiteral("Line 9"), forms),
                               QStringLiteral("Of the forms chosen, 1 is marked CORRECTED, so the employer's forms "
                                              "went out before: the forms chosen are a later mailing, which goes %1: "
                                              "for a mailing of only these, 2 is right; the forms that went out "
                                              "before are not mailed again with it.")
                                   .arg(own)}
                << QStringList{QStringLiteral("too few"), QStringLiteral("Ctrl+A")};
            QTest::addRow("%s, a new original, a CORRECTED one not chosen", name)
                << family << "nnnncn" << QList<int>{5} << false
                << QStringList{counts, QStringLiteral("The employer has 1 %1 marked CORRECTED, not chosen, so the "
                                                      "employer's forms went out before: the forms chosen are a "
                                                      "later mailing")
                                           .arg(form)}
                << QStringList{QStringLiteral("too few"), QStringLiteral("Ctrl+A")};
        }
    }
    void paperQuestionTellsWhatTheCountIsFor()
    {
        QFETCH(fw::FormFamily, family);
        QFETCH(QString, marks);
        QFETCH(QList<int>, chosen);
        QFETCH(bool, line19);
        QFETCH(QStringList, said);
        QFETCH(QStringList, unsaid);
        const bool ale = family == fw::FormFamily::ALE;
        printkit::World world;
        CompanyDatabase& db = world.db();
        int employer = -1;
        if (ale) {
            CompanyALEInfo c;
            c.setName(QStringLiteral("Mailer"));
            c.setIsMember(line19);
            db.insertCompanyALEInfo(c);
            employer = c.getPK();
        } else {
            CompanyGENInfo c;
            c.setName(QStringLiteral("Mailer"));
            db.insertCompanyInfo(c);
            employer = c.getPK();
        }
        QList<int> keys, printed;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            const auto shape = [&](auto& r) {
                r.setCompany_FK(employer);
                fileable(r, QStringLiteral("Mailed"), QStringLiteral("Person"), int(i));
                r.setCorrected(marks.at(i) == u'c');
            };
            if (ale) {
                RecipientALEInfo e;
                shape(e);
                db.insertALERecipientInfo(e);
                keys << e.getPK();
            } else {
                RecipientGENInfo r;
                shape(r);
                db.insertGENRecipientInfo(r);
                keys << r.getPK();
            }
            if (marks.at(i) != u'n')
                printed << keys.last();
        }
        QVERIFY(PrintedMarks::SetPrinted(db, fw::statementOf(family), printed));
        QList<int> picked;
        for (int i : chosen)
            picked << keys.at(i);

        world.boxes.boxes.clear();
        // Cancel, after the note of the program's own pages where a run
        // shows it first.
        world.boxes.answers << 8 << 8;
        world.platform().answerPrint(true);
        QVERIFY(!FormPrintJobs::printForms(world.file(), {fw::transmittalOf(family), employer, picked}));
        QStringList questions;
        for (const printkit::Box& b : std::as_const(world.boxes.boxes))
            if (b.caption.startsWith(QLatin1String("Line ")))
                questions << b.caption + u'\n' + b.details;
        QCOMPARE(questions.size(), 1);
        const QString& asked = questions.first();
        for (const QString& words : std::as_const(said))
            QVERIFY2(asked.contains(words), qPrintable(words + QStringLiteral("\n---\n") + asked));
        for (const QString& words : std::as_const(unsaid))
            QVERIFY2(!asked.contains(words), qPrintable(words + QStringLiteral("\n---\n") + asked));
        QVERIFY(world.platform().printedBytes.isEmpty());
        if (ale)
            QVERIFY(!db.getCompanyALEInfo(employer).getPrinted());
    }

    // Every page of the program's own carries its words: the form's title
    // and tax year on the first pages, captions of its lines.
    void substitutePagesCarryTheirWords()
    {
        QStringList all;
        for (const QString& name : BlankPages::names()) {
            PageModel p;
            p.blankPage = name;
            p.table = BlankPages::table(name);
            const QStringList words = SubstitutePages::texts(p);
            QVERIFY2(words.size() >= 3, qPrintable(name));
            all += words;
        }
        for (const char* want : {"Form 1094-B", "Form 1094-C", "Form 1095-B", "Form 1095-C", "2025",
                                 "OMB No. 1545-2251", "OMB No. 1545-2252", "Employer-Provided Health Insurance Offer and Coverage",
                                 "Health Coverage", "Part III    Covered Individuals", "1 Name of employee (first name)",
                                 "15 Employee Required Contribution (see instructions)", "Instructions for Recipient",
                                 "18 Total number of Forms 1095-C submitted with this transmittal",
                                 "9 Total number of Forms 1095-B submitted with this transmittal", "VOID", "CORRECTED"})
            QVERIFY2(all.contains(QString::fromUtf8(want)), want);
        PageModel more;
        more.blankPage = QStringLiteral("f1095c_3");
        more.table = 7;
        more.continuation = true;
        QVERIFY(SubstitutePages::texts(more).contains(QStringLiteral("Name of employee")));
    }

    // On every page of the program's own that holds values, no box that
    // holds a value overprints another, and each value's line lies inside
    // its own box.
    void boxesDoNotOverprint_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("continuation");
        for (const QString& name : BlankPages::names())
            if (BlankPages::table(name) >= 0)
                QTest::newRow(qPrintable(name)) << name << false;
        QTest::newRow("f1095c_3 continued") << QStringLiteral("f1095c_3") << true;
    }
    void boxesDoNotOverprint()
    {
        QFETCH(QString, page);
        QFETCH(bool, continuation);
        PageModel p;
        p.blankPage = page;
        p.table = BlankPages::table(page);
        p.continuation = continuation;
        const QList<QRectF> boxes = SubstitutePages::valueBoxes(p);
        QVERIFY(!boxes.isEmpty());
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j) {
                const QRectF both = boxes.at(i) & boxes.at(j);
                QVERIFY2(both.width() <= 0.5 || both.height() <= 0.5,
                         qPrintable(QStringLiteral("boxes %1 and %2 overlap").arg(i).arg(j)));
            }
        QList<WX_FMTVAL> none;
        QList<WX_FMTVAL> entries = format().GetWXFmt(none, p.table, true);
        if (continuation)
            entries += WX_FMT::continuationHeading();
        for (int i = 0; i < entries.size(); ++i) {
            const WX_FMTVAL& e = entries.at(i);
            const QRectF value(e.pt().x() + FormRenderer::Inset, e.pt().y() + 1,
                               e.box() - 2 * FormRenderer::Inset, e.box() == WX_FMT::CheckBox ? 9 : 9);
            QVERIFY2(boxes.at(i).adjusted(-0.5, -0.5, 0.5, 0.5).contains(value),
                     qPrintable(QStringLiteral("value %1 leaves its box").arg(i)));
        }
    }

    // Covered individuals carry the line numbers of the form.
    void coveredRowNumbers_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("continuation");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("1095-C page 3") << "f1095c_3" << false << 18 << 30;
        QTest::newRow("1095-C continued") << "f1095c_3" << true << 31 << 43;
        QTest::newRow("1095-B page 1") << "f1095b_1" << false << 23 << 28;
        QTest::newRow("1095-B continuation") << "f1095b_3" << false << 29 << 40;
    }
    void coveredRowNumbers()
    {
        QFETCH(QString, page);
        QFETCH(bool, continuation);
        QFETCH(int, first);
        QFETCH(int, last);
        PageModel p;
        p.blankPage = page;
        p.table = BlankPages::table(page);
        p.continuation = continuation;
        QStringList numbers;
        for (const QString& t : SubstitutePages::texts(p))
            if (t.size() <= 2 && t.toInt() > 0)
                numbers << t;
        QStringList want;
        for (int n = first; n <= last; ++n)
            want << QString::number(n);
        QCOMPARE(numbers, want);
    }

    // The back of each statement explains every code the form can carry,
    // on as many pages as the text fills, none of them empty.
    void instructionsNameEveryCode_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<QStringList>("codes");
        QStringList ale;
        for (char c = 'A'; c <= 'U'; ++c)
            ale << QStringLiteral("1%1 ").arg(QLatin1Char(c));
        for (char c = 'A'; c <= 'H'; ++c)
            ale << QStringLiteral("2%1 ").arg(QLatin1Char(c));
        QStringList gen;
        for (char c = 'A'; c <= 'G'; ++c)
            gen << QStringLiteral("%1 ").arg(QLatin1Char(c));
        QTest::newRow("1095-C") << true << ale;
        QTest::newRow("1095-B") << false << gen;
    }
    void instructionsNameEveryCode()
    {
        QFETCH(bool, ale);
        QFETCH(QStringList, codes);
        const int count = SubstitutePages::instructionPageCount(ale);
        QVERIFY(count >= 1);
        QStringList paragraphs;
        for (int part = 0; part < count; ++part) {
            PageModel p;
            p.blankPage = QLatin1String(ale ? (part == 0 ? "f1095c_2" : "f1095c_4") : "f1095b_2");
            p.part = part;
            const QStringList texts = SubstitutePages::texts(p);
            QVERIFY2(texts.size() > 1, qPrintable(QString::number(part)));
            paragraphs += texts;
        }
        for (const QString& code : codes) {
            bool explained = false;
            for (const QString& t : paragraphs)
                explained = explained || (t.startsWith(code) && t.size() > code.size() + 5);
            QVERIFY2(explained, qPrintable(code));
        }
        bool more = false;
        for (const QString& t : paragraphs)
            more = more || t.contains(QLatin1String("www.irs.gov"));
        QVERIFY(more);
    }

    // A value wider than its box is shrunk, then cut, inside the box; one
    // that fits keeps the normal size.
    void valuesFitTheirBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Ana" << 98 << false << false;
        QTest::newRow("14 capitals in the last-name box") << "ADEBAYO-RICHAR" << 93 << false << false;
        QTest::newRow("long middle name") << "Alexandrina" << 33 << true << true;
        QTest::newRow("30-letter name") << "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD" << 98 << true << true;
        QTest::newRow("slightly long") << "Christopher-Jonathan" << 72 << true << false;
        // Covered names as long as the editors take them fit their boxes.
        QTest::newRow("20 letters, 1095-C covered first name") << "Maximiliana-Florence" << 70 << true << false;
        QTest::newRow("20 letters, 1095-C covered last name") << "Vanderbilt-Rosenthal" << 67 << true << false;
        QTest::newRow("20 letters, 1095-B covered first name") << "Maximiliana-Florence" << 68 << true << false;
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('W')) << 375 << true << true;
        QTest::newRow("surrogate pair at the cut") << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80") << 20 << true << true;
    }
    void valuesFitTheirBox()
    {
        QFETCH(QString, text);
        QFETCH(int, box);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        const qreal room = box - 2 * FormRenderer::Inset;
        const FormRenderer::Fitted f = FormRenderer::fit(text, room);
        QVERIFY(FormRenderer::textWidth(f.text, f.size) <= room);
        QVERIFY(f.size >= FormRenderer::MinTextSize && f.size <= FormRenderer::TextSize);
        QCOMPARE(f.size < FormRenderer::TextSize, shrunk);
        QCOMPARE(f.text != text, cut);
        // A cut value ends with the cut mark after the longest beginning that
        // fits with it at the smallest size.
        const QString mark = QStringLiteral("\u2026");
        QCOMPARE(f.text.endsWith(mark), cut);
        const QString kept = cut ? f.text.chopped(1) : f.text;
        QVERIFY(text.startsWith(kept));
        if (!kept.isEmpty())
            QVERIFY(!kept.back().isHighSurrogate());
        if (cut)
            QVERIFY(FormRenderer::textWidth(text.left(kept.size() + 2) + mark, FormRenderer::MinTextSize) > room);
    }

private:
    // A placed value as read back from its page.
    struct ReadBack {
        QString text;      // as placed
        QStringList lines; // as printed, line by line
    };

    // Every value placed on the pages, written to a PDF and read back with
    // pdftotext -bbox: whole (a hyphen added at a line's end aside), never
    // cut, every word at least as tall as 6-point text and inside its box,
    // under the box's caption.
    static QList<ReadBack> readBackLegibly(const QList<PageModel>& pages)
    {
        QList<ReadBack> out;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("limits.pdf"));
        FormRenderer renderer;
        fw::Failure error;
        if (!renderer.writePdf(pages, pdf, &error)) {
            qWarning() << error.words;
            return {};
        }
        const QList<pdftools::Word> words = pdftools::words(pdf);
        const qreal smallest = FormRenderer::lineStep(FormRenderer::MinTextSize) - 0.05;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PageModel& page = pages.at(p);
            const PageGeometry g = renderer.geometry(page);
            const QList<QRectF> areas = SubstitutePages::valueAreas(page);
            for (const PlacedText& t : page.texts) {
                if (t.text.isEmpty())
                    continue;
                const QString where = page.blankPage + QStringLiteral(" entry ") + QString::number(t.entry) +
                                      QStringLiteral(": ") + t.text.left(80);
                if (t.entry >= areas.size()) {
                    QTest::qFail(qPrintable(where + QStringLiteral(" has no box")), __FILE__, __LINE__);
                    return {};
                }
                const QRectF view = areas.at(t.entry);
                const QRectF area(g.map(view.left(), view.top()), g.map(view.right(), view.bottom()));
                QList<pdftools::Word> inside;
                for (const pdftools::Word& w : words) {
                    const QPointF centre((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2);
                    if (w.page != p + 1 || !area.contains(centre))
                        continue;
                    const bool within = w.xMin >= area.left() - 0.5 && w.xMax <= area.right() + 0.5 &&
                                        w.yMin >= area.top() - 0.5 && w.yMax <= area.bottom() + 0.5;
                    if (!within || w.yMax - w.yMin < smallest) {
                        QTest::qFail(qPrintable(where + QStringLiteral(": \"%1\" at %2,%3-%4,%5 in %6,%7-%8,%9")
                                                            .arg(w.text)
                                                            .arg(w.xMin).arg(w.yMin).arg(w.xMax).arg(w.yMax)
                                                            .arg(area.left()).arg(area.top())
                                                            .arg(area.right()).arg(area.bottom())),
                                     __FILE__, __LINE__);
                        return {};
                    }
                    inside << w;
                }
                std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) {
                    return qAbs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
                });
                ReadBack back{t.text, {}};
                qreal lineY = -1;
                for (const pdftools::Word& w : inside) {
                    if (back.lines.isEmpty() || qAbs(w.yMin - lineY) > 1)
                        back.lines << QString();
                    lineY = w.yMin;
                    back.lines.last() += w.text;
                }
                // The value's characters in order; a hyphen that ends a line
                // and is not the value's own was added at the break.
                const QString wanted = QString(t.text).remove(u' ');
                qsizetype i = 0;
                bool same = true;
                for (const QString& line : back.lines)
                    for (qsizetype k = 0; k < line.size() && same; ++k) {
                        if (i < wanted.size() && wanted.at(i) == line.at(k))
                            ++i;
                        else
                            same = line.at(k) == u'-' && k == line.size() - 1;
                    }
                if (!same || i != wanted.size()) {
                    QTest::qFail(qPrintable(where + QStringLiteral(" read back as ") + back.lines.join(u'|')),
                                 __FILE__, __LINE__);
                    return {};
                }
                out << back;
            }
        }
        return out;
    }

private slots:
    // A value far past any field's length (a crafted file's) is cut for
    // its box in time that grows with the box, not the value: a record
    // whose city or name holds 2 MB prints in well under 2 seconds, the
    // box showing a beginning of the value and the cut mark.
    void hugeValuesPrintInTimeOfTheBox_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("unit");
        QTest::newRow("city of W's") << "City" << "W";
        QTest::newRow("city of narrow letters") << "City" << "il";
        QTest::newRow("city of short words") << "City" << "ab ";
        QTest::newRow("city of hyphens") << "City" << "a-";
        QTest::newRow("last name") << "LName" << "Wi";
    }
    void hugeValuesPrintInTimeOfTheBox()
    {
        QFETCH(QString, field);
        QFETCH(QString, unit);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        Fixture fx;
        const QString huge = unit.repeated(2 * 1024 * 1024 / unit.size());
        RecipientALEInfo e = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        QVERIFY(e.setFieldValue(field, huge));
        QVERIFY(fx.world.db().updateALERecipientInfo(e));
        fw::PrintChoice c;
        c.toFile = true;
        c.fileName = fx.world.path(QStringLiteral("huge.pdf"));
        fx.world.platform().answerPrintChoice(c);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(FormPrintJobs::printForms(fx.world.file(), {fw::FormKind::Statement1095C, fx.employer, {fx.employees.at(0)}, 0}));
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms < 2000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        // The box's last line: a piece of the value, then the mark.
        const QString start = huge.left(4000);
        bool marked = false;
        for (const pdftools::Word& w : pdftools::words(c.fileName))
            marked = marked || (w.page == 1 && w.text.size() > 2 && w.text.endsWith(QStringLiteral("\u2026")) &&
                                start.contains(w.text.chopped(1)));
        QVERIFY(marked);
    }

    // Lines break after blanks and hyphens, at whatever size down to 6
    // points lets them, before any word is broken; a word is broken only
    // when it is wider than the box, with a hyphen added. Every line fits
    // the width, the lines the height.
    void linesBreakBetweenWordsFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("lines"); // empty: a word broken, not known where
        QTest::newRow("at the hyphen, smaller") << "VANDERSCHOOT-OKONKWO" << 62.0 << 15.0
                                                << QStringList{"VANDERSCHOOT-", "OKONKWO"};
        QTest::newRow("at the blank") << "Christophe Emmanuel" << 40.0 << 15.0
                                      << QStringList{"Christophe", "Emmanuel"};
        QTest::newRow("three words, three lines") << "Anne Marie Louise" << 30.0 << 22.0
                                                  << QStringList{"Anne", "Marie", "Louise"};
        QTest::newRow("a word wider than the box") << "Bartholomew" << 24.0 << 22.0 << QStringList{};
        QTest::newRow("capitals wider than the box") << "CARMENCITA" << 22.0 << 22.0 << QStringList{};
    }
    void linesBreakBetweenWordsFirst()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QStringList, lines);
        const FormRenderer::FittedLines f = FormRenderer::fitLines(text, width, height);
        QVERIFY(!f.cut);
        QVERIFY(f.size >= FormRenderer::MinTextSize);
        QVERIFY(f.lines.size() * FormRenderer::lineStep(f.size) <= height);
        QString joined;
        for (qsizetype i = 0; i < f.lines.size(); ++i) {
            const QString& line = f.lines.at(i);
            QVERIFY2(FormRenderer::textWidth(line, f.size) <= width, qPrintable(line));
            // A line that ends inside a word of the value ends with a hyphen.
            const bool added = line.endsWith(u'-') && !text.contains(line);
            joined += added ? line.chopped(1) : line + (line.endsWith(u'-') ? QString() : QStringLiteral(" "));
            if (i + 1 < f.lines.size() && !added)
                QVERIFY2(line.endsWith(u'-') || text.contains(line + u' '), qPrintable(line));
        }
        QCOMPARE(joined.trimmed(), text);
        if (!lines.isEmpty())
            QCOMPARE(f.lines, lines);
        else
            QVERIFY(f.lines.size() > 1 && f.lines.first().endsWith(u'-'));
    }

    // Every name the rules take prints whole and legible on all four forms:
    // person names at 20 characters on both statements (their own and
    // their covered individuals', first, middle and last), business names
    // and aggregated group members at 75. Read back from the PDF, each box
    // holds its name whole, at 6 points or more, inside its edges and under
    // its caption; a box for a middle initial holds the initial.
    void namesAtTheRulesLimitsPrintWhole_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("member");
        QTest::newRow("capitals") << "FEATHERSTONEHAUGHSON"
                                  << "FEATHERSTONEHAUGH AND ADEBAYO-RICHARDSON WHOLESALE HOLDINGS OF NORTHAMERICA";
        QTest::newRow("hyphenated") << "ADEBAYO-RICHARDSONNE" << QString(37, u'M') + u'-' + QString(37, u'W');
        QTest::newRow("W's") << QString(20, u'W') << QString(75, u'W');
        QTest::newRow("M's") << QString(20, u'M') << QString(75, u'M');
        QTest::newRow("accents") << QString::fromUtf8("ÉÀÖÜÑÇÅØÆÊÉÀÖÜÑÇÅØÆÊ")
                                 << QString::fromUtf8("ÉÀÖÜÑÇÅØÆÊ ").repeated(7).left(75);
        QTest::newRow("widest accents") << QString::fromUtf8("ÆŒ").repeated(10) << QString::fromUtf8("Æ").repeated(75);
        QTest::newRow("mixed case") << "Maximiliana-Florence" << QString(75, u'w');
    }
    void namesAtTheRulesLimitsPrintWhole()
    {
        QFETCH(QString, person);
        QFETCH(QString, member);
        QCOMPARE(person.size(), fw::rules::kPersonName);
        QCOMPARE(member.size(), fw::rules::kBusinessName);
        CompanyALEInfo ale;
        // The authoritative transmittal of a group's member prints Part IV.
        ale.setIsMember(true);
        ale.setIsGroup(true);
        ale.setName(member);
        ale.setDesignName(member);
        ale.setCName1(member);
        ale.setCName30(member);
        RecipientALEInfo e;
        e.setName(person);
        e.setMName(person);
        e.setLName(person);
        e.setCName1(person);
        e.setCMName1(person);
        e.setCLName13(person);
        e.setCMName13(person);
        e.setCName18(person);
        e.setCMName18(person);
        CompanyGENInfo gen;
        gen.setName(member);
        gen.setIssuerName(member);
        gen.setContact(person);
        gen.setContactmiddle(person);
        gen.setContact1(person);
        RecipientGENInfo r;
        r.setName(person);
        r.setMName(person);
        r.setLName(person);
        r.setCName6(person);
        r.setCMName6(person);
        r.setCMName7(person);
        r.setCLName18(person);
        RecipientGENInfo1 sponsor;
        sponsor.setSName(member);
        QList<PageModel> pages = FormPages::form1094C(ale, 1);
        pages += FormPages::form1095C(ale, e);
        pages += FormPages::form1094B(gen, 1);
        pages += FormPages::form1095B(gen, r, sponsor);
        // The boxes the 1095-C labels for a middle initial (the employee's
        // and the covered rows') print the initial; every other name box
        // the name whole; Part III's sheets name the employee.
        const QString initial = person.left(1);
        const QString employee = person + u' ' + initial + u' ' + person;
        int wholeNames = 0, initials = 0, heads = 0;
        for (const PageModel& page : pages)
            for (const PlacedText& t : page.texts) {
                wholeNames += t.text == person || t.text == member;
                initials += t.text == initial;
                heads += t.text == employee;
            }
        // The 1094-C: employer, government entity, both members; the 1095-C:
        // first and last name, employer, covered rows' first and last names;
        // the 1094-B: employer; the 1095-B: the recipient, sponsor, issuer,
        // covered rows, the continuation page's recipient.
        QCOMPARE(wholeNames, 4 + (2 + 1 + 1 + 2) + 1 + (3 + 1 + 1 + 2 + 1 + 1 + 3));
        QCOMPARE(initials, 1 + 3);
        QCOMPARE(heads, 2);
        const QString contact = person + u' ' + person + u' ' + person;
        bool contactPlaced = false;
        for (const PageModel& page : pages)
            contactPlaced = contactPlaced || (page.blankPage == QLatin1String("f1094b") && page.at(2) == contact);
        QVERIFY(contactPlaced);

        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const QList<ReadBack> read = readBackLegibly(pages);
        QVERIFY(!read.isEmpty());
        // A hyphenated name whose parts fit their lines breaks at its hyphen
        // and nowhere else.
        if (person.contains(u'-'))
            for (const ReadBack& back : read)
                if (back.text == person && back.lines.size() > 1) {
                    QCOMPARE(back.lines.first(), person.left(person.indexOf(u'-') + 1));
                    QCOMPARE(back.lines.size(), 2);
                }
    }

    // Every other value the windows take prints whole at its longest, as
    // names do: streets, cities, states and provinces outside the US,
    // countries with postal codes, phones, EINs and SSNs, dates, counts,
    // codes and amounts, on all four forms and their further pages. Read
    // back from the PDF, every value placed on a page stands whole in its
    // box, never with the cut mark.
    void valuesAtTheRulesLimitsPrintWhole_data()
    {
        // The letters of the fields that take any letter (cities, states
        // and provinces, countries); streets and postal codes take plain
        // letters only and have W's.
        QTest::addColumn<QString>("letters");
        // Addresses outside the US (free states, foreign postal codes), or
        // in it (the longest state of the list, ZIP+4).
        QTest::addColumn<bool>("abroad");
        QTest::newRow("W's") << "W" << true;
        QTest::newRow("hyphenated") << "WWWWW-" << true;
        QTest::newRow("wide accents") << QString::fromUtf8("ÆŒ") << true;
        QTest::newRow("accents") << QString::fromUtf8("ÉÀÖÜÑ") << true;
        QTest::newRow("W's in the US") << "W" << false;
    }
    void valuesAtTheRulesLimitsPrintWhole()
    {
        QFETCH(QString, letters);
        QFETCH(bool, abroad);
        const auto text = [&letters](int n) { return letters.repeated(n).left(n); };
        const auto wide = [](int n) { return QString(n, u'W'); };
        const auto digits = [](int n) { return QString(n, u'0'); };
        // The longest each field's window takes (its typing limit: a street
        // 71, the file's two address lines); a phone
        // takes 15 digits and 8 more characters of punctuation.
        QString phone;
        for (int i = 0; i < 15; ++i)
            phone += i < 8 ? QStringLiteral("0-") : QStringLiteral("0");
        const QString listed = QStringLiteral("Federal States of Micronesia");
        const QString ein = digits(11), date = QStringLiteral("2000-02-02"), country = text(15),
                      zip = abroad ? wide(10) : QStringLiteral("00000-0000"), city = text(25),
                      state = abroad ? text(25) : listed + QStringLiteral("-FM"),
                      longState = abroad ? text(30) : listed + QStringLiteral("-FM");

        CompanyGENInfo gen;
        gen.setName(QStringLiteral("Provider"));
        gen.setTaxID1(ein);
        gen.setContact(QStringLiteral("Ann"));
        gen.setContactPhone(phone);
        gen.setAddress(wide(71));
        gen.setCity(city);
        gen.setState(state);
        gen.setaddress_gencomp_notus(abroad);
        gen.setCountry(country);
        gen.setZip(zip);
        gen.setIssuerName(QStringLiteral("Issuer"));
        gen.setIssuerEIN(ein);
        gen.setIssuerCtPhone(phone);
        gen.setIssuerStreet(wide(71));
        gen.setIssuerCity(city);
        gen.setIssuerState(longState);
        gen.setIssuerCountry(country);
        gen.setIssuerZip(zip);
        RecipientGENInfo r;
        r.setName(QStringLiteral("Ann"));
        r.setEIN(ein);
        r.setDOB(date);
        r.setStreet(wide(71));
        r.setCity(text(22));
        r.setState(state);
        r.setaddress_genrec_notus(abroad);
        r.setCountry(country);
        r.setZip(zip);
        r.setPolicyOrigin(QStringLiteral("W"));
        r.setSSN1(ein);
        r.setDOB1(date);
        r.setSSN6(ein);
        r.setDOB6(date);
        r.setSSN7(ein);
        r.setDOB18(date);
        RecipientGENInfo1 sponsor;
        sponsor.setSName(QStringLiteral("Sponsor"));
        sponsor.setSEIN(ein);
        sponsor.setSStreet(wide(71));
        sponsor.setSCity(city);
        sponsor.setSState(longState);
        sponsor.setSCountry(country);
        sponsor.setSZip(zip);
        RecipientGENInfo1 employerSponsors = sponsor;
        employerSponsors.setSponCheck(true);

        CompanyALEInfo ale;
        ale.setName(QStringLiteral("Employer"));
        ale.setTaxID1(ein);
        ale.setStreet(wide(71));
        ale.setCity(city);
        ale.setState(state);
        ale.setaddress_Alecomp_notus(abroad);
        ale.setCountry(country);
        ale.setZip(zip);
        ale.setContact(text(20));
        ale.setContact1(text(20));
        ale.setContactPhone(phone);
        ale.setIsDesign(true);
        ale.setDesignName(QStringLiteral("Entity"));
        ale.setDesignEIN(ein);
        ale.setDesignStreet(wide(71));
        ale.setDesignCity(city);
        ale.setDesignState(QStringLiteral("Federal States of Micronesia-FM"));
        ale.setDesignCountry(country);
        ale.setDesignZip(zip);
        ale.setDesignCtName(text(20));
        ale.setDesignCtLName(text(20));
        ale.setDesignCtPhone(phone);
        // The authoritative transmittal of a group's member prints lines 20
        // and Parts III and IV.
        ale.setIsMember(true);
        ale.setIsGroup(true);
        ale.setNoOFAdd(99999);
        ale.setAllCount(digits(6));
        ale.setAllTotal(digits(6));
        ale.setDecCount(digits(6));
        ale.setDecTotal(digits(6));
        ale.setCName1(QStringLiteral("Member"));
        ale.setEIN1(ein);
        ale.setEIN30(ein);
        RecipientALEInfo e;
        e.setName(QStringLiteral("Ann"));
        e.setEIN(ein);
        e.setStreet(wide(71));
        e.setCity(city);
        e.setState(state);
        e.setaddress_alerec_notus(abroad);
        e.setCountry(country);
        e.setZip(zip);
        e.setEmployeeAge_n(999);
        e.setStartMonth(12);
        e.setJanOffCov(QStringLiteral("1M"));
        e.setJanEmpShare(std::numeric_limits<int>::max());
        e.setJanSection(QStringLiteral("2W"));
        e.setJanZip(QStringLiteral("00000-0000"));
        e.setDecOffCov(QStringLiteral("1M"));
        e.setDecEmpShare(std::numeric_limits<int>::max());
        e.setDecSection(QStringLiteral("2W"));
        e.setDecZip(QStringLiteral("00000-0000"));
        e.setSSN1(ein);
        e.setDOB1(date);
        e.setSSN13(ein);
        e.setDOB13(date);
        e.setSSN18(ein);
        e.setDOB18(date);

        QList<PageModel> pages = FormPages::form1094B(gen, 99999);
        pages += FormPages::form1095B(gen, r, sponsor);
        pages += FormPages::form1095B(gen, r, employerSponsors);
        pages += FormPages::form1094C(ale, 99999);
        pages += FormPages::form1095C(ale, e);
        // Every stored value above is on the pages as it was stored (a
        // listed state as its name, line 17's ZIP+4 as its five filed digits).
        QStringList placed;
        for (const PageModel& page : pages)
            for (const PlacedText& t : page.texts)
                placed << t.text;
        for (const QString& value : {ein, phone, date, wide(71), city, text(22),
                                     abroad ? text(25) : listed, abroad ? text(30) : listed,
                                     country + u' ' + zip, text(20) + u' ' + text(20), digits(6),
                                     QStringLiteral("Federal States of Micronesia"), QStringLiteral("21474836.47"),
                                     QStringLiteral("00000"), QStringLiteral("99999"), QStringLiteral("999")})
            QVERIFY2(placed.contains(value), qPrintable(value));

        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        QVERIFY(!readBackLegibly(pages).isEmpty());
    }

    // Saving a PDF where the user chose: an earlier file of that name stays
    // when the copy fails, the new one is private when it succeeds.
    void pdfTargetKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("job.pdf"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-new");
        }
        // A disk that refuses the copy part-way (files cannot grow past 4
        // bytes in the child that copies).
        const QString target = dir.filePath(QStringLiteral("earlier.pdf"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-earlier");
        }
        QString error = fw::test::inChild("formprint_copy", {source, target}, {.fileSizeLimit = 4});
        QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("%PDF-earlier"));
        QVERIFY(!fw::copyFileSafely(dir.filePath(QStringLiteral("missing.pdf")), target, &error));
        QVERIFY(error.contains(QStringLiteral("could not be read")));

        const QString fine = dir.filePath(QStringLiteral("forms.pdf"));
        QVERIFY(fw::copyFileSafely(source, fine, &error));
        QFile done(fine);
        QVERIFY(done.open(QIODevice::ReadOnly));
        QCOMPARE(done.readAll(), QByteArray("%PDF-new"));
        QCOMPARE(done.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    void gen1095BJobCountsPages()
    {
        printkit::World world;
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
        CompanyGENInfo c;
        c.setName(QStringLiteral("Provider"));
        world.db().insertCompanyInfo(c);
        QList<int> keys;
        for (int i = 0; i < 3; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(c.getPK());
            r.setName(QStringLiteral("R%1").arg(i));
            if (i == 1)
                r.setSSN9(QStringLiteral("123-45-6789"));
            world.db().insertGENRecipientInfo(r);
            keys << r.getPK();
        }
        world.platform().answerPrint(true);
        QVERIFY(FormPrintJobs::printForms(world.file(), {fw::FormKind::Statement1095B, c.getPK(), keys}));
        for (int key : keys)
            QVERIFY(world.db().getGENRecipientInfo(key).getPrinted());
        if (pdftools::have(QStringLiteral("pdfinfo"))) {
            const QString pdf = save(world.platform().printedBytes.at(0), world.path(QStringLiteral("b.pdf")));
            QCOMPARE(pdftools::pages(pdf), 3 * (1 + SubstitutePages::instructionPageCount(false)) + 1);
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                save(world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1095b.pdf");
        }
        // The 1094-B marks nothing.
        world.platform().answerPrint(true);
        QVERIFY(FormPrintJobs::printForms(world.file(), {fw::FormKind::Transmittal1094B, c.getPK(), {}}));
        QCOMPARE(world.platform().printTitles.last(), QStringLiteral("Form 1094-B"));
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            save(world.platform().printedBytes.last(), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1094b.pdf");
    }
};

// Copies the first file to the second as a print to a file does, saying
// "copied" or why not.
FW_CHILD_ROLE(formprint_copy)
{
    QCoreApplication app(channel.argc, channel.argv);
    QString why;
    channel.say(fw::copyFileSafely(channel.args.value(0), channel.args.value(1), &why) ? QStringLiteral("copied") : why);
    return 0;
}

FW_CHILD_ROLE(formprint_killed_print)
{
    return TestFormPrint::killedPrint(channel);
}

FW_CHILD_ROLE(formprint_few_descriptors)
{
    return TestFormPrint::fewDescriptorsPrint(channel);
}

FW_TEST_MAIN(TestFormPrint)
#include "tst_formprint.moc"
