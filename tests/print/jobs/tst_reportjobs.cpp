// The report driver: dispatch, the "Save Report" panel and the AIR file jobs.

#include "platform/Clock.h"
#include "print/Report.h"
#include "print/jobs/DisplayPDF.h"
#include "print/jobs/rept.h"
#include "tests/print/PrintWorld.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QtTest>

class TestReportJobs : public QObject {
    Q_OBJECT
private:
    // Records which writer ran, with what title; file writers write a line.
    struct Ran {
        QList<int> numbers;
        QStringList titles;
    };
    static void recordAll(Ran& ran, bool answer = true)
    {
        for (int n : {0, 1, 4, 7})
            ReportWriters::setFormWriter(n, [&ran, n, answer](PrtForm& out) {
                ran.numbers << n;
                ran.titles << out.title;
                return answer;
            });
        for (int n : {10, 11, 12, 13})
            ReportWriters::setFileWriter(n, [&ran, n, answer](TextReport& out) {
                ran.numbers << n;
                ran.titles << out.title;
                out.PutXML_string(QStringLiteral("<n>"), QString::number(n));
                return answer;
            });
    }
    static void setTcc(CompanyDatabase& db, const QString& tcc)
    {
        E_FileInfo info = db.getEFileInfo(0);
        info.setTCC(tcc);
        db.updateEFileInfo(info);
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void cleanup() { fw::Clock::setFixed(QDateTime()); }

    void dispatch_data()
    {
        QTest::addColumn<int>("reptnum");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("title");
        QTest::newRow("1094-B") << 0 << 7 << true << "Review Calculations";
        QTest::newRow("1094-C") << 1 << 7 << true << "Personal Information";
        QTest::newRow("1095-B") << 4 << 7 << true << "Income-Deduction Info";
        QTest::newRow("1095-C") << 7 << 7 << true << "Check Summary";
        QTest::newRow("B manifest") << 10 << 8 << true << "Posting Summary";
        QTest::newRow("B message") << 11 << 8 << true << "";
        QTest::newRow("C manifest") << 12 << 8 << true << "WEB DIRECT DEPOSIT";
        QTest::newRow("C message") << 13 << 8 << true << "";
        QTest::newRow("unknown print") << 2 << 7 << false << "";
        QTest::newRow("unknown file") << 14 << 8 << false << "";
        QTest::newRow("negative") << -1 << 8 << false << "";
        QTest::newRow("file job in print mode") << 11 << 7 << false << "";
        QTest::newRow("print job in file mode") << 7 << 8 << false << "";
        QTest::newRow("other mode") << 7 << 6 << false << "";
    }
    void dispatch()
    {
        QFETCH(int, reptnum);
        QFETCH(int, mode);
        QFETCH(bool, runs);
        QFETCH(QString, title);
        printkit::World world;
        Ran ran;
        recordAll(ran);
        if (runs && mode == 8)
            world.platform().answerSavePanel(world.path(QStringLiteral("out.xml")));
        Rept.reptnum = reptnum;
        QCOMPARE(rept().DoReport(mode), runs);
        QCOMPARE(ran.numbers, runs ? QList<int>{reptnum} : QList<int>{});
        if (runs)
            QCOMPARE(ran.titles.value(0), title);
        QVERIFY(world.platform().allAnswersUsed());
        if (!runs)
            QVERIFY(world.platform().panels.isEmpty());
    }

    void missingWriterRunsNothing()
    {
        printkit::World world;
        world.platform().answerSavePanel(world.path(QStringLiteral("out.xml")));
        Rept.reptnum = 12;
        QVERIFY(!rept().DoReport(8));
        QVERIFY(!QFileInfo::exists(world.path(QStringLiteral("out.xml"))));
        Rept.reptnum = 7;
        QVERIFY(!rept().DoReport(7));
    }

    void launchersChooseTheReport_data()
    {
        QTest::addColumn<bool>("employer");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("reptnum");
        QTest::newRow("1094-B employer") << true << 0 << 0;
        QTest::newRow("1094-C employer") << true << 1 << 1;
        QTest::newRow("other family prints 1094-C") << true << 3 << 1;
        QTest::newRow("1095-B recipients") << false << 0 << 4;
        QTest::newRow("1095-C recipients") << false << 1 << 7;
    }
    void launchersChooseTheReport()
    {
        QFETCH(bool, employer);
        QFETCH(int, family);
        QFETCH(int, reptnum);
        printkit::World world;
        Ran ran;
        recordAll(ran, false);
        Rept.reptnum = 99;
        if (employer) {
            comp_details.setSelectedCompanies(KeyArray({5}));
            comp_details.setSelectedType(KeyArray({family}));
            QVERIFY(!DisplayPDF().PrintEmployer()); // the writer answered "not printed"
        } else {
            QVERIFY(!DisplayPDF().PrintEmployee(family));
        }
        QCOMPARE(ran.numbers, QList<int>{reptnum});
    }

    void savePanelProposesNameInReportsFolder_data()
    {
        QTest::addColumn<int>("reptnum");
        QTest::addColumn<QString>("name");
        QTest::newRow("B message") << 11 << "1094B_Request_BB1X2_20260102T030405007Z.xml";
        QTest::newRow("C message") << 13 << "1094C_Request_BB1X2_20260102T030405007Z.xml";
        QTest::newRow("B manifest") << 10 << "109495B_Manifest.xml";
        QTest::newRow("C manifest") << 12 << "109495C_Manifest.xml";
    }
    void savePanelProposesNameInReportsFolder()
    {
        QFETCH(int, reptnum);
        QFETCH(QString, name);
        printkit::World world;
        setTcc(world.db(), QStringLiteral("BB1/../X2"));
        world.db().UpdateFileName(0, QStringLiteral("earlier.xml"));
        fw::Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 7), Qt::UTC).toLocalTime());
        Ran ran;
        recordAll(ran);
        world.platform().answerSavePanel(QString()); // cancelled
        Rept.reptnum = reptnum;
        QVERIFY(!rept().DoReport(8));
        QCOMPARE(world.platform().panels.size(), 1);
        const fw::PanelRequest& p = world.platform().panels.at(0);
        QCOMPARE(p.title, QStringLiteral("Save Report"));
        QCOMPARE(p.proposedName, name);
        QCOMPARE(p.directory, configDir.GetReportsDir());
        QCOMPARE(p.accessoryLabel, QStringLiteral("Format:"));
        QCOMPARE(p.accessoryChoices, QStringList{QStringLiteral("XML File (*.xml)")});
        QVERIFY(p.allowedTypes.isEmpty());
        // A cancelled job stores nothing and runs nothing.
        QVERIFY(ran.numbers.isEmpty());
        QCOMPARE(world.db().getFileName(0), QStringLiteral("earlier.xml"));
        QString remembered;
        world.app->LoadFolderPath(5, remembered);
        QVERIFY(remembered.isEmpty());
    }

    void panelOpensInConfigReportsFolderForOutsideDatabase()
    {
        printkit::World world(QStringLiteral("elsewhere/files"));
        world.platform().answerSavePanel(QString());
        Rept.reptnum = 13;
        QVERIFY(!rept().DoReport(8));
        QCOMPARE(world.platform().panels.at(0).directory, configDir.GetReportsDir());
        QVERIFY(QFileInfo(configDir.GetReportsDir()).isDir());
    }

    void typedNameIsWrittenAndStored_data()
    {
        QTest::addColumn<int>("reptnum");
        QTest::addColumn<bool>("stored");
        QTest::newRow("message file") << 13 << true;
        QTest::newRow("manifest") << 12 << false;
    }
    void typedNameIsWrittenAndStored()
    {
        QFETCH(int, reptnum);
        QFETCH(bool, stored);
        printkit::World world;
        setTcc(world.db(), QStringLiteral("TCC01"));
        Ran ran;
        recordAll(ran);
        const QString folder = world.path(QStringLiteral("My Fil\u00e9s %20 here"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/typed name.xml");
        world.platform().answerSavePanel(path);
        Rept.reptnum = reptnum;
        QVERIFY(rept().DoReport(8));
        QCOMPARE(readAll(path), QStringLiteral("<n>%1</n>\r\n").arg(reptnum).toUtf8());
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
        QCOMPARE(world.db().getFileName(0), stored ? QStringLiteral("typed name.xml") : QString());
        QCOMPARE(world.db().getFilePath(0), stored ? path : QString());
        QString remembered;
        QVERIFY(world.app->LoadFolderPath(5, remembered));
        QCOMPARE(remembered, folder);
        QVERIFY(world.boxes.boxes.isEmpty());
    }

    void unwritableFileEndsWithErrorBox()
    {
        printkit::World world;
        Ran ran;
        recordAll(ran);
        const QString blocker = world.env->writeFile(QStringLiteral("not-a-folder"), "x");
        world.platform().answerSavePanel(blocker + QStringLiteral("/msg.xml"));
        world.boxes.answers.enqueue(8);
        Rept.reptnum = 11;
        QVERIFY(!rept().DoReport(8));
        QVERIFY(ran.numbers.isEmpty());
        QCOMPARE(world.boxes.boxes.size(), 1);
        const printkit::Box& b = world.boxes.boxes.at(0);
        QCOMPARE(b.caption, QStringLiteral("Unable to save file."));
        QCOMPARE(b.details,
                 QStringLiteral("File could not be accessed. Possible permissions problem or in use by another program."));
        QCOMPARE(b.style, 20);
        QCOMPARE(b.image, 512);
        QVERIFY(b.title.isEmpty());
        QCOMPARE(world.db().getFileName(0), QString());
    }

    void failedWriteOrWriterLeavesNoFile()
    {
        printkit::World world;
        const QString path = world.path(QStringLiteral("msg.xml"));
        ReportWriters::setFileWriter(11, [](TextReport& out) {
            out.PutXML(QStringLiteral("<a>"));
            out.TextFile.Discard(); // the file goes away under the writer
            out.PutXML(QStringLiteral("</a>"));
            return true;
        });
        world.platform().answerSavePanel(path);
        Rept.reptnum = 11;
        QVERIFY(!rept().DoReport(8));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(world.boxes.boxes.size(), 1);
        QCOMPARE(world.boxes.boxes.at(0).caption, QStringLiteral("Unable to save file."));

        ReportWriters::setFileWriter(11, [](TextReport& out) {
            out.PutXML(QStringLiteral("<a>"));
            return false; // the writer could not finish and said why
        });
        world.platform().answerSavePanel(path);
        QVERIFY(!rept().DoReport(8));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(world.boxes.boxes.size(), 1);
    }

    void xmlLinesOfTheTextSink()
    {
        printkit::World world;
        const QString path = world.path(QStringLiteral("x.xml"));
        TextReport out;
        QVERIFY(out.TextFile.Open(path));
        QVERIFY(out.Open());
        out.PutXML(QStringLiteral("<?xml version=\"1.0\"?>"));
        out.PutXML_string(QStringLiteral("<irs:Name>"), QStringLiteral("A & B <\"O'Neil\">"));
        out.PutXML_string(QStringLiteral("<Empty>"), QString());
        out.PutXML_long(QStringLiteral("<N>"), -42);
        const qint32 size = out.GetSize();
        QVERIFY(out.Close());
        QCOMPARE(size, 116);
        QCOMPARE(readAll(path), QByteArrayLiteral("<?xml version=\"1.0\"?>\r\n"
                                                  "<irs:Name>A &amp; B &lt;&quot;O&apos;Neil&quot;&gt;</irs:Name>\r\n"
                                                  "<Empty></Empty>\r\n<N>-42</N>\r\n"));
        QCOMPARE(Report::filterString(QStringLiteral("Ab 1-2.\u00e9Z")), QStringLiteral("Ab 12Z"));
    }
};

FW_TEST_MAIN(TestReportJobs)
#include "tst_reportjobs.moc"
