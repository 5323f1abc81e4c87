// The printed transmittal counts the statements a paper filing holds, the
// e-file the ones it carries: the 1094-C's line 18 and the 1094-B's line 9
// against the message file written for the same employer and the same
// choice. Both leave out a statement marked VOID; one the check lists with a
// problem the user goes on past is printed and counted on paper, and left
// out of the e-file.

#include "efile/AirFiles.h"
#include "platform/Clock.h"
#include "platform/JobProgress.h"
#include "print/FormJob.h"
#include "print/FormRenderer.h"
#include "tests/efile/AirFixture.h"
#include "tests/print/PrintedAt.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace fw::efile;

class TestFiledCount : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> m_env;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        fw::Clock::setFixed(airtest::fixedTime());
    }
    void cleanup() { m_env.reset(); }

    // The choice: none (the print counts the employer's statements, the
    // filing carries all of them), a part of them, or the corrected ones
    // alone (a correction run); one of the employer's statements is VOID.
    // With a problem, the statement not corrected that is not VOID cannot
    // be filed as it is (a 1095-B without a covered individual, a 1095-C
    // the rules refuse): the filing leaves it out.
    void transmittalCountsWhatThePaperHolds_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("problem");
        for (const auto& [family, form] : {std::pair{Family::ALE, "1094-C line 18"}, std::pair{Family::GEN, "1094-B line 9"}}) {
            for (const char* choice : {"none", "part", "corrected"})
                QTest::addRow("%s, %s chosen", form, choice) << family << QString::fromLatin1(choice) << false;
            for (const char* choice : {"none", "all"})
                QTest::addRow("%s, %s chosen, one with a problem", form, choice)
                    << family << QString::fromLatin1(choice) << true;
        }
    }
    void transmittalCountsWhatThePaperHolds()
    {
        QFETCH(Family, family);
        QFETCH(QString, choice);
        QFETCH(bool, problem);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const bool gen = family == Family::GEN;
        airtest::World w;
        airtest::makeWorld(w, m_dir.filePath(QStringLiteral("%1 %2%3 2025.db")
                                                 .arg(gen ? "B" : "C", choice, problem ? " problem" : "")));
        QVERIFY(w.db);
        CompanyDatabase& db = *w.db;
        const int employer = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        const int voided = keys.first();
        if (gen) {
            RecipientGENInfo r = db.getGENRecipientInfo(voided);
            r.setVoided(true);
            QVERIFY(db.updateGENRecipientInfo(r));
        } else {
            RecipientALEInfo r = db.getALERecipientInfo(voided);
            r.setVoided(true);
            QVERIFY(db.updateALERecipientInfo(r));
        }
        // The one neither VOID nor corrected (the B family's third, the C
        // family's second).
        const int plain = keys.at(gen ? 2 : 1);
        if (problem && gen) {
            RecipientGENInfo r = db.getGENRecipientInfo(plain);
            for (int row = 1; row <= 18; ++row) {
                r.setFieldValue(QStringLiteral("CName%1").arg(row), QString());
                r.setFieldValue(QStringLiteral("CLName%1").arg(row), QString());
            }
            QVERIFY(db.updateGENRecipientInfo(r));
        } else if (problem) {
            RecipientALEInfo r = db.getALERecipientInfo(plain);
            r.setZip(QString());
            QVERIFY(db.updateALERecipientInfo(r));
        }
        // Of the three: the VOID one and the next (a part), the corrected
        // ones (the B family's second, the C family's third), or all.
        QList<int> chosen;
        if (choice == QLatin1String("part"))
            chosen = keys.mid(0, 2);
        else if (choice == QLatin1String("corrected"))
            chosen = {keys.at(gen ? 1 : 2)};
        else if (choice == QLatin1String("all"))
            chosen = keys;

        // The filing of the choice (every statement when none is chosen),
        // the one marked VOID left out.
        MessageJob job{&db, employer, chosen.isEmpty() ? keys : chosen, false, QString()};
        const AirPlan plan = airtest::planRun(family, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
        QCOMPARE(plan.leftOut, problem ? 1 : 0);
        const QString name = messageFileName(family, db.getEFileInfo(0).getTCC(), fw::Clock::now());
        const MessageOutcome written = saveMessageFile(family, m_dir.filePath(name), job, plan.writable);
        QVERIFY2(written.ok, qPrintable(written.error));
        const QString xml = QString::fromUtf8(fw::test::fileBytes(written.path));
        const QRegularExpression attached(gen ? QStringLiteral("<p1:Form1095BAttachedCnt>(\\d+)<")
                                              : QStringLiteral("<p1:Form1095CAttachedCnt>(\\d+)<"));
        const QString filed = attached.match(xml).captured(1);
        QCOMPARE(filed, QString::number((choice == QLatin1String("none") || choice == QLatin1String("all") ? 2 : 1)
                                        - (problem ? 1 : 0)));

        // The printed transmittal of the same employer and choice.
        const QString pdf = m_dir.filePath(gen ? QStringLiteral("1094b.pdf") : QStringLiteral("1094c.pdf"));
        FormRenderer renderer;
        fw::JobProgress progress;
        fw::Failure error;
        const FormJob::Request request{gen ? fw::FormKind::Transmittal1094B : fw::FormKind::Transmittal1094C,
                                       employer, chosen};
        QVERIFY2(FormJob::writePdf(db, request, FormJob::everyPage(), renderer, pdf, progress, nullptr, &error),
                 qPrintable(error.words));
        QCOMPARE(pdftools::printedAt(pdf, gen ? 0 : 1, gen ? 8 : 17), QString::number(filed.toInt() + (problem ? 1 : 0)));
    }
};

FW_TEST_MAIN(TestFiledCount)
#include "tst_filedcount.moc"
