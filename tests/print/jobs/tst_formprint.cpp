// Form print jobs end to end: records read from a company database, pages
// rendered over the placeholder blank pages, the print panel, the printed
// marks.

#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "print/WX_FMT.h"
#include "print/jobs/DisplayPDF.h"
#include "print/jobs/FormPrintJobs.h"
#include "tests/print/PdfTools.h"
#include "tests/print/PrintWorld.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestFormPrint : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        printkit::World world;
        int employer = -1;
        QList<int> employees;
        Fixture()
        {
            qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
            FormPrintJobs::install();
            CompanyALEInfo c;
            c.setName(QStringLiteral("Harbor Foods"));
            c.setTaxID1(QStringLiteral("12-3456789"));
            c.setState(QStringLiteral("Georgia-GA"));
            c.setCountry(QStringLiteral("US"));
            c.setZip(QStringLiteral("30301"));
            c.setDesignName(QStringLiteral("Entity kept"));
            world.db().insertCompanyALEInfo(c);
            employer = c.getPK();
            for (int i = 0; i < 3; ++i) {
                RecipientALEInfo e;
                e.setCompany_FK(employer);
                e.setName(QStringLiteral("Emp%1").arg(i));
                e.setLName(QStringLiteral("Worker"));
                e.setState(QStringLiteral("Texas-TX"));
                e.setJanOffCov(QStringLiteral("1E"));
                e.setJanEmpShare(12345 + i);
                e.setCName1(QStringLiteral("Kid%1").arg(i));
                e.setAll1(true);
                if (i == 2)
                    e.setCName15(QStringLiteral("Fifteenth"));
                world.db().insertALERecipientInfo(e);
                employees << e.getPK();
            }
            comp_details.setSelectedCompanies(KeyArray({employer}));
            comp_details.setSelectedType(KeyArray({1}));
            Recip_details.setSelectedRecipients(KeyArray(employees));
        }
        bool printed(int key) { return world.db().getALERecipientInfo(key).getPrinted(); }
    };

    static QString save(const QByteArray& bytes, const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void cleanup() { qunsetenv("FENNOWICK_FORMS"); }

    void printed1095CIsRenderedAndMarked()
    {
        Fixture fx;
        const RecipientALEInfo before = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        fx.world.platform().answerPrint(true);
        QVERIFY(DisplayPDF().PrintEmployee(1));
        QCOMPARE(fx.world.platform().printTitles, QStringList{QStringLiteral("Form 1095-C")});
        // The temporary document went with its private folder.
        QVERIFY(!QFileInfo::exists(fx.world.platform().printedFiles.at(0)));
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
        RecipientALEInfo after = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        after.setPrinted(before.getPrinted());
        for (const auto& f : RecipientALEInfo::fields())
            QCOMPARE(f.get(after), f.get(before));
        // The third employee's 15th covered individual is not on the form: told.
        QCOMPARE(fx.world.boxes.boxes.size(), 1);
        QVERIFY(fx.world.boxes.boxes.at(0).details.contains(QStringLiteral("Worker, Emp2")));

        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const QString pdf = save(fx.world.platform().printedBytes.at(0), fx.world.path(QStringLiteral("c.pdf")));
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            save(fx.world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT"));
        QCOMPARE(pdftools::pages(pdf), 12);
        // Employee 1's January amount sits inside its layout entry's frame
        // (table 6 entry 24), on the fifth page.
        QList<WX_FMTVAL> dst;
        const WX_FMTVAL frame = format().GetWXFmt(dst, 6, true).at(24);
        bool found = false;
        for (const pdftools::Word& w : pdftools::words(pdf)) {
            if (w.text != QLatin1String("123.46"))
                continue;
            found = true;
            QCOMPARE(w.page, 5);
            QVERIFY(w.xMin >= frame.pt().x() && w.xMax <= frame.pt().x() + frame.width());
            QVERIFY(w.yMin >= frame.pt().y() && w.yMax <= frame.pt().y() + 20);
        }
        QVERIFY(found);
    }

    void cancelledPrintLeavesMarks()
    {
        Fixture fx;
        fx.world.platform().answerPrint(false);
        QVERIFY(!DisplayPDF().PrintEmployee(1));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        fx.world.platform().answerPrint(false);
        QVERIFY(!DisplayPDF().PrintEmployer());
        QVERIFY(!fx.world.db().getCompanyALEInfo(fx.employer).getPrinted());
    }

    void printed1094CMarksOnlyThePrintedFlag()
    {
        Fixture fx;
        fx.world.platform().answerPrint(true);
        QVERIFY(DisplayPDF().PrintEmployer());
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

    void unmarkedPrintedRecordsAreTold()
    {
        Fixture fx;
        QVERIFY(fx.world.db().db().exec(QStringLiteral("create trigger nomark before update on recipient_C_1 "
                                                       "begin select raise(abort, 'read-only'); end;"),
                                        {}));
        fx.world.platform().answerPrint(true);
        QVERIFY(DisplayPDF().PrintEmployee(1));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        bool told = false;
        for (const printkit::Box& b : fx.world.boxes.boxes)
            told = told || b.caption == QStringLiteral("The forms were printed but not all were marked printed.");
        QVERIFY(told);
    }

    void missingBlankPageStopsTheJob()
    {
        Fixture fx;
        const QString forms = fx.world.path(QStringLiteral("forms"));
        QDir().mkpath(forms);
        for (const QString& name : BlankPages::names())
            if (name != QLatin1String("f1095c_3"))
                QFile::copy(FormRenderer::blankPagePath(QStringLiteral(FW_SOURCE_DIR "/resources/forms"), name),
                            FormRenderer::blankPagePath(forms, name));
        fx.world.env->writeFile(QStringLiteral("forms/f1095c_1.pdf"), "not a pdf");
        qputenv("FENNOWICK_FORMS", forms.toLocal8Bit());
        QVERIFY(!DisplayPDF().PrintEmployee(1));
        QVERIFY(fx.world.platform().printedFiles.isEmpty());
        const QString last = fx.world.boxes.boxes.last().details;
        QVERIFY2(last.contains(QStringLiteral("\"f1095c_1\"")), qPrintable(last));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));

        QFile::copy(FormRenderer::blankPagePath(QStringLiteral(FW_SOURCE_DIR "/resources/forms"), "f1095c_1"),
                    forms + QStringLiteral("/f1095c_1.pdf.tmp"));
        QFile::remove(forms + QStringLiteral("/f1095c_1.pdf"));
        QFile::rename(forms + QStringLiteral("/f1095c_1.pdf.tmp"), forms + QStringLiteral("/f1095c_1.pdf"));
        QVERIFY(!DisplayPDF().PrintEmployee(1));
        QVERIFY(fx.world.boxes.boxes.last().details.contains(QStringLiteral("\"f1095c_3\" was not found")));
    }

    void gen1095BJobCountsPages()
    {
        printkit::World world;
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
        FormPrintJobs::install();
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
        comp_details.setSelectedCompanies(KeyArray({c.getPK()}));
        Recip_details.setSelectedRecipients(KeyArray(keys));
        world.platform().answerPrint(true);
        QVERIFY(DisplayPDF().PrintEmployee(0));
        for (int key : keys)
            QVERIFY(world.db().getGENRecipientInfo(key).getPrinted());
        if (pdftools::have(QStringLiteral("pdfinfo"))) {
            const QString pdf = save(world.platform().printedBytes.at(0), world.path(QStringLiteral("b.pdf")));
            QCOMPARE(pdftools::pages(pdf), 2 * 3 + 1);
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                save(world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1095b.pdf");
        }
        // The 1094-B counts the selected recipients and marks nothing.
        world.platform().answerPrint(true);
        comp_details.setSelectedType(KeyArray({0}));
        QVERIFY(DisplayPDF().PrintEmployer());
        QCOMPARE(world.platform().printTitles.last(), QStringLiteral("Form 1094-B"));
    }
};

QTEST_MAIN(TestFormPrint)
#include "tst_formprint.moc"
