// What each e-file of a season names along a chain of runs: a person
// corrected twice, tests beside the filing, an e-file an earlier version
// kept, a replacement of a rejected replacement; and what the check says of
// a 1094-C that goes as the authoritative transmittal again. Every file is
// written by the real run and checked against the official schemas.

#include "efile/AirFiles.h"
#include "efile/OlderEFiles.h"
#include "platform/Clock.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/efile/AirSeason.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <initializer_list>
#include <QtTest>

using namespace fw::efile;
using airtest::Doc;
using airtest::Season;
using airtest::receipt;

namespace {

Doc messageDoc(Family f)
{
    return f == Family::GEN ? Doc::MessageB : Doc::MessageC;
}

// The plan's refusal and the writer's, for a failed message.
QString why(const Season& s)
{
    return (s.plan.blocking + QStringList{s.out.error, s.plan.earlier.words}).join(u'\n');
}

const fw::KeptEFile* keptOf(const QList<fw::KeptEFile>& kept, int submission)
{
    for (const fw::KeptEFile& e : kept)
        if (e.submission == submission)
            return &e;
    return nullptr;
}

// The receipt IDs the company file keeps with the employer's e-files, in
// the order they were made, read with SQL.
QStringList receiptsKept(Season& s)
{
    QStringList receipts;
    fw::sql::Statement q = s.db.db().prepare(
        QStringLiteral("select ifnull(ReceiptId, '') from efile_runs where company_FK = ? and family = ? order by pk;"));
    q.bindAll({s.employer, fw::employerType(s.f)});
    while (q.next())
        receipts << q.text(0);
    return receipts;
}

// The company file as the version before kept it (schema 24): what each
// run was, what it named and the forms it carried were not kept.
bool keptByTheVersionBefore(CompanyDatabase& db)
{
    fw::sql::Database& sql = db.db();
    for (const char* column : {"RunKind", "Corrected1094", "FilePath", "Replaces", "CorrectsSubmission", "Corrects",
                               "CorrectsReceipt"})
        if (!sql.exec(QStringLiteral("alter table efile_runs drop column %1;").arg(QLatin1String(column))))
            return false;
    if (!sql.exec(QStringLiteral("drop table efile_run_forms;"))
        || !sql.exec(QStringLiteral("update database set current_version = 24;")))
        return false;
    const QString path = db.GetPath();
    db.Close();
    return db.Init(path, true, true, true, QString());
}

} // namespace

class TestEFileChain : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> m_env;

    static void familyRows()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << int(Family::GEN);
        QTest::newRow("1094-C") << int(Family::ALE);
    }
    // Both families with each replacement box; given a column, each of
    // those with it off and on, the rows named by off and on.
    static void familyAndBoxRows(const char* column = nullptr, const char* off = "", const char* on = "")
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("box");
        if (column)
            QTest::addColumn<bool>(column);
        for (int f : {int(Family::GEN), int(Family::ALE)})
            for (const char* box : {"submission", "transmission"}) {
                const QByteArray row = QByteArray(f == int(Family::GEN) ? "1094-B, " : "1094-C, ") + box;
                if (!column) {
                    QTest::newRow(row.constData()) << f << QString::fromLatin1(box);
                    continue;
                }
                QTest::newRow((row + ", " + off).constData()) << f << QString::fromLatin1(box) << false;
                QTest::newRow((row + ", " + on).constData()) << f << QString::fromLatin1(box) << true;
            }
    }

    // A row for each family and case: the family in an int column, the case
    // in a QString column named column; tag's %1 is the form, %2 the case.
    static void familyAndCaseRows(const char* column, const char* tag, std::initializer_list<const char*> cases)
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>(column);
        for (int f : {int(Family::GEN), int(Family::ALE)})
            for (const char* c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(tag).arg(
                    f == int(Family::GEN) ? QStringLiteral("1094-B") : QStringLiteral("1094-C"), QLatin1String(c))))
                    << f << QString::fromLatin1(c);
    }

private slots:
    void initTestCase() { AIR_START(m_env); }
    void cleanupTestCase()
    {
        fw::Clock::setFixed(QDateTime());
        m_env.reset();
    }

    // The tax authority accepts one correction of a record: a record
    // corrected again is corrected through its latest correction, by that
    // correction's receipt. Typed, the correction's receipt names its
    // records (and the next correction names the second's); the original's
    // receipt typed is refused, nothing written, no row offered and no kept
    // receipt moved, the words asking for the correction's own receipt by
    // its submission and date; never the original's record again. The
    // 1094-C corrected twice likewise names its first correction's submission.
    void correctedTwiceNamesTheLatestCorrection_data()
    {
        // typed: whose receipt.
        familyAndCaseRows("typed", "%1, the %2's receipt", {"correction", "original"});
    }
    void correctedTwiceNamesTheLatestCorrection()
    {
        QFETCH(int, family);
        QFETCH(QString, typed);
        const Family f = Family(family);
        const bool ale = f == Family::ALE;
        const bool byOriginal = typed == QLatin1String("original");
        airtest::OwnSeason s(f, QStringLiteral("Twice 2025.db"));
        const QString original = receipt(f, 101), first = receipt(f, 202), second = receipt(f, 303);
        // The record a kept e-file gave its first form.
        const auto recordOf = [](const QString& receipt, const fw::KeptEFile& e) {
            return receipt + QStringLiteral("|%1|%2").arg(e.submission).arg(e.firstRecord);
        };
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QVERIFY(s.correct(0, true));
        s.type(original);
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")), s.xml.constData());
        const fw::KeptEFile correction = s.kept().last();
        // The 1094-C corrected alone names the original, its authoritative one.
        fw::KeptEFile transmittal;
        if (ale) {
            QVERIFY(s.mark1094(true));
            QVERIFY2(s.run({}), qPrintable(why(s)));
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"), original + QStringLiteral("|1")),
                     s.xml.constData());
            transmittal = s.kept().last();
            QVERIFY(s.mark1094(false));
        }

        // The form corrected again, its mark left on: through the correction's record.
        const auto keptReceipts = [&s] { return receiptsKept(s); };
        s.type(byOriginal ? original : first);
        if (byOriginal) {
            const QStringList before = keptReceipts();
            const int counter = s.submissionCounter();
            QVERIFY(!s.run({0}));
            QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Refused));
            QVERIFY(s.plan.earlier.choices.isEmpty());
            const QString made = correction.made.toUTC().toString(QStringLiteral("yyyy-MM-dd"));
            QVERIFY2(s.plan.earlier.words.contains(QStringLiteral("is the receipt of the employer's submission 1 ("))
                         && s.plan.earlier.words.contains(QStringLiteral("Type the receipt ID the tax authority gave "
                                                                         "that e-file, submission 2 ("))
                         && s.plan.earlier.words.contains(QStringLiteral("made ") + made),
                     qPrintable(s.plan.earlier.words));
            // Chosen anyway (a stale answer), it is refused all the same.
            QVERIFY(!s.run({0}, correction.key));
            QVERIFY(s.out.path.isEmpty());
            QCOMPARE(keptReceipts(), before);
            QCOMPARE(keptReceipts().first(), original);
            QCOMPARE(s.submissionCounter(), counter);
            s.type(first);
            QVERIFY2(s.run({0}), qPrintable(why(s)));
            QCOMPARE(keptReceipts().first(), original);
        } else {
            QVERIFY2(s.run({0}), qPrintable(why(s)));
            QVERIFY2(s.plan.notes.text().contains(QStringLiteral("is taken as the receipt of submission 2 ("))
                         && s.plan.notes.text().contains(QStringLiteral("the correction that last filed the forms "
                                                                        "marked CORRECTED")),
                     qPrintable(s.plan.notes.text()));
        }
        QCOMPARE(int(s.plan.kind), int(RunKind::Correction));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), recordOf(first, correction)), s.xml.constData());
        QVERIFY2(!s.xml.contains("|1|1</p1:CorrectedUniqueRecordId>"), s.xml.constData());
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>C</TransmissionTypeCd>"));
        AIR_VALIDATE(messageDoc(f), s.out.path);
        // The receipt is the correction's now, and the next correction
        // names the second one's record by its receipt.
        const fw::KeptEFile again = s.kept().last();
        QCOMPARE(keptOf(s.kept(), correction.submission)->receipt, first);
        QCOMPARE(keptOf(s.kept(), 1)->receipt, original);
        QCOMPARE(again.correctsSubmission, correction.submission);
        s.type(second);
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), recordOf(second, again)), s.xml.constData());
        AIR_VALIDATE(messageDoc(f), s.out.path);
        if (!ale)
            return;

        // The 1094-C corrected again: through its correction, by its
        // receipt typed; the original's is refused, asking for that one.
        QVERIFY(s.correct(0, false));
        QVERIFY(s.mark1094(true));
        const QString transmittalReceipt = receipt(f, 505);
        s.type(byOriginal ? original : transmittalReceipt);
        if (byOriginal) {
            const QStringList before = keptReceipts();
            QVERIFY(!s.run({}));
            QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Refused));
            QVERIFY2(s.plan.earlier.words.contains(QStringLiteral("Form 1094-C corrected again is corrected through "
                                                                  "its latest correction"))
                         && s.plan.earlier.words.contains(QStringLiteral("Type the receipt ID the tax authority gave "
                                                                         "that e-file, submission %1 (")
                                                              .arg(transmittal.submission)),
                     qPrintable(s.plan.earlier.words));
            QCOMPARE(keptReceipts(), before);
            s.type(transmittalReceipt);
        }
        QVERIFY2(s.run({}), qPrintable(why(s)));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"),
                       transmittalReceipt + QLatin1Char('|') + QString::number(transmittal.submission)),
                 s.xml.constData());
        AIR_VALIDATE(Doc::MessageC, s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));
    }

    // A test run goes by tests alone: a test replacement after the real
    // original names no real e-file and leaves it as it was (an earlier
    // version's file that marked it replaced by a test is read as it was),
    // and every real run after it is made as if no test had been run: the
    // correction, the 1094-C alone and the replacement of that correction.
    void testRunsLeaveTheFilingAlone_data() { familyAndBoxRows(); }
    void testRunsLeaveTheFilingAlone()
    {
        QFETCH(int, family);
        QFETCH(QString, box);
        const Family f = Family(family);
        const bool ale = f == Family::ALE;
        airtest::OwnSeason s(f, QStringLiteral("Tests 2025.db"));
        const QString original = receipt(f, 101), correction = receipt(f, 202);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        const int real = s.kept().first().key;

        // A test replacement of nothing a test kept: the submission's is
        // refused, the transmission's goes naming none.
        s.test(true);
        s.type(receipt(f, 901), box);
        if (box == QLatin1String("submission")) {
            QVERIFY(!s.run({0, 1, 2}));
            QVERIFY2(why(s).contains(QStringLiteral("This employer has no earlier test e-file for this e-file to name")),
                     qPrintable(why(s)));
        } else {
            QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
            QVERIFY2(s.plan.notes.text().contains(QStringLiteral("keeps no earlier test e-file of the employer")),
                     qPrintable(s.plan.notes.text()));
            QCOMPARE(s.kept().last().replaces, -1);
            // The version before kept such a test as the real one's
            // replacement: read, the real one is no less filed.
            QVERIFY(s.db.db().exec(QStringLiteral("update efile_runs set Replaces = ? where pk = ?;"),
                                    {real, s.kept().last().key}));
        }
        // A test original, then its test replacement: named, the test's
        // (chosen where the other test is kept too).
        s.type(QString());
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        const fw::KeptEFile testOriginal = s.kept().last();
        const int testSubmission = testOriginal.submission;
        s.type(receipt(f, 902), box);
        QVERIFY2(s.run({0, 1, 2}, testOriginal.key), qPrintable(why(s)));
        QCOMPARE(s.plan.earlier.named.submission, testSubmission);
        QVERIFY(s.manifest.contains("<TestFileCd>T</TestFileCd>"));
        if (box == QLatin1String("submission"))
            QVERIFY2(s.has(QStringLiteral("OriginalUniqueSubmissionId"),
                           receipt(f, 902) + QLatin1Char('|') + QString::number(testSubmission)),
                     s.xml.constData());
        QVERIFY(keptOf(s.kept(), testSubmission)->rejected());
        QVERIFY(!keptOf(s.kept(), 1)->rejected());

        // The real correction of the first person names the real original.
        s.test(false);
        QVERIFY(s.correct(0, true));
        s.type(original);
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Correction));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")), s.xml.constData());
        QVERIFY(s.manifest.contains("<TestFileCd>P</TestFileCd>"));
        const int corrected = s.kept().last().submission;
        AIR_VALIDATE(messageDoc(f), s.out.path);
        // The corrected 1094-C alone names the real original, its
        // authoritative transmittal.
        if (ale) {
            QVERIFY(s.mark1094(true));
            QVERIFY2(s.run({}), qPrintable(why(s)));
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"), original + QStringLiteral("|1")),
                     s.xml.constData());
            AIR_VALIDATE(Doc::MessageC, s.out.path);
            QVERIFY(s.mark1094(false));
        }
        // The correction rejected, replaced by the real replacement.
        s.type(correction, box);
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        QCOMPARE(s.plan.earlier.named.submission, corrected);
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")), s.xml.constData());
        if (box == QLatin1String("submission"))
            QVERIFY2(s.has(QStringLiteral("OriginalUniqueSubmissionId"),
                           correction + QLatin1Char('|') + QString::number(corrected)),
                     s.xml.constData());
        else
            QVERIFY(s.manifest.contains("<OriginalReceiptId>" + correction.toLatin1() + "</OriginalReceiptId>"));
        QVERIFY(!keptOf(s.kept(), 1)->rejected());
        QVERIFY(keptOf(s.kept(), corrected)->rejected());
        AIR_VALIDATE(messageDoc(f), s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));
    }

    // A correction an earlier version made (schema 24: what each run was
    // not kept), rejected, is replaced after the upgrade as a new one is:
    // its message file, found where it was written or pointed at when the
    // run asks for it, tells it was a correction and what it named. Not
    // found, the run is refused saying an earlier version made it.
    void olderCorrectionIsReplaced_data()
    {
        // moved: its message file no longer where it was written.
        familyAndBoxRows("moved", "its file found", "its file asked for");
    }
    void olderCorrectionIsReplaced()
    {
        QFETCH(int, family);
        QFETCH(QString, box);
        QFETCH(bool, moved);
        const Family f = Family(family);
        const bool ale = f == Family::ALE;
        airtest::OwnSeason s(f, QStringLiteral("Older 2025.db"));
        const QString original = receipt(f, 101), rejected = receipt(f, 202);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        // The correction of the first form (and of the 1094-C), made by the
        // version before, which kept neither what its runs were nor their forms.
        QVERIFY(s.correct(0, true));
        if (ale)
            QVERIFY(s.mark1094(true));
        s.type(original);
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        const QString message = s.out.path, manifest = s.dir.filePath(manifestFileName(f, s.out.name));
        QVERIFY(keptByTheVersionBefore(s.db));
        QCOMPARE(int(s.kept().last().run), int(fw::KeptEFile::Run::Unknown));
        QTemporaryDir elsewhere;
        if (moved) {
            QVERIFY(QFile::rename(message, elsewhere.filePath(QStringLiteral("rejected.xml"))));
            QVERIFY(QFile::rename(manifest, elsewhere.filePath(manifestFileName(f, QStringLiteral("rejected.xml")))));
        }

        // Rejected: replaced by its receipt and a box.
        s.type(rejected, box);
        if (moved) {
            QVERIFY(!s.run({0}));
            const QString refused = s.plan.blocking.join(u'\n');
            QVERIFY2(refused.contains(QStringLiteral("This replacement names submission 2 ("))
                         && refused.contains(QStringLiteral("made by an earlier version of the program, which did not "
                                                            "keep whether an e-file was a correction"))
                         && !refused.contains(QStringLiteral("untick")),
                     qPrintable(refused));
            QVERIFY(s.plan.olderUntold);
            QCOMPARE(s.plan.olderUntold->submission, 2);
            s.messageFiles = {elsewhere.filePath(QStringLiteral("rejected.xml"))};
        }
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        QVERIFY(s.plan.corrections);
        QVERIFY2(s.plan.notes.text().contains(QStringLiteral("this e-file replaces the rejected correction submission 2 "))
                     && s.plan.notes.text().contains(QStringLiteral("made by an earlier version of the program")),
                 qPrintable(s.plan.notes.text()));
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>R</TransmissionTypeCd>"));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")), s.xml.constData());
        if (ale)
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"), original + QStringLiteral("|1")),
                     s.xml.constData());
        if (box == QLatin1String("submission"))
            QVERIFY2(s.has(QStringLiteral("OriginalUniqueSubmissionId"), rejected + QStringLiteral("|2")),
                     s.xml.constData());
        else
            QVERIFY(s.manifest.contains("<OriginalReceiptId>" + rejected.toLatin1() + "</OriginalReceiptId>"));
        const QList<fw::KeptEFile> kept = s.kept();
        QVERIFY(keptOf(kept, 2)->rejected());
        QCOMPARE(kept.last().correctsSubmission, 1);
        // Kept with the forms it carried, as any correction's replacement.
        QList<fw::KeptForm> forms;
        QVERIFY(s.db.readKeptForms(kept.last().key, forms));
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms.first().recipient, s.people.at(0));
        QVERIFY(forms.first().corrected);
        QCOMPARE(QList<int>({forms.first().submission, forms.first().record}), QList<int>({1, 1}));
        AIR_VALIDATE(messageDoc(f), s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));
    }

    // A file found or pointed at that is not read as the message file of
    // the earlier version's correction is named in the refusal with why;
    // a whole copy pointed at then is read, even where a cut one still lies
    // where it was written.
    void olderMessageFileNotReadIsTold_data()
    {
        QTest::addColumn<QString>("file"); // what the run finds or is pointed at
        QTest::addColumn<QString>("reason");
        QTest::newRow("found, cut short") << "cut" << "it could not be read past its line";
        QTest::newRow("pointed at, another submission's")
            << "original" << "it is the message file of submission 1, not 2";
        QTest::newRow("pointed at, not XML") << "text" << "it could not be read past its line 1 (";
        QTest::newRow("pointed at, its manifest") << "manifest" << "it is a manifest, not a message file";
    }
    void olderMessageFileNotReadIsTold()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const Family f = Family::ALE;
        airtest::OwnSeason s(f, QStringLiteral("Unread 2025.db"));
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        const QString originalFile = s.out.path;
        QVERIFY(s.correct(0, true));
        s.type(receipt(f, 101));
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        const QString message = s.out.path;
        QVERIFY(keptByTheVersionBefore(s.db));
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("copy.xml"));
        QVERIFY(QFile::copy(message, copy));
        QString unread = message;
        if (file == QLatin1String("cut")) {
            const QByteArray whole = fw::test::fileBytes(message);
            const qsizetype cut = whole.indexOf("CorrectedUniqueRecordId");
            QVERIFY(cut > 0);
            QFile cutShort(message);
            QVERIFY(cutShort.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(cutShort.write(whole.left(cut)), cut);
        } else {
            QVERIFY(QFile::remove(message));
            unread = originalFile;
            if (file == QLatin1String("manifest"))
                unread = s.dir.filePath(manifestFileName(f, QFileInfo(message).fileName()));
            if (file == QLatin1String("text")) {
                unread = elsewhere.filePath(QStringLiteral("notes.xml"));
                QFile text(unread);
                QVERIFY(text.open(QIODevice::WriteOnly));
                QVERIFY(text.write("Submission 2, rejected\n") > 0);
            }
            s.messageFiles = {unread};
        }

        s.type(receipt(f, 202), QStringLiteral("submission"));
        QVERIFY(!s.run({0}));
        const QString refused = s.plan.blocking.join(u'\n');
        QVERIFY2(refused.contains(QStringLiteral("This replacement names submission 2 ("))
                     && refused.contains(QStringLiteral("not read as its: %1: %2")
                                             .arg(QDir::toNativeSeparators(unread), reason)),
                 qPrintable(refused));
        s.messageFiles << copy;
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), receipt(f, 101) + QStringLiteral("|1|1")),
                 s.xml.constData());
        AIR_VALIDATE(Doc::MessageC, s.out.path);
    }

    // A message file found or picked for an earlier version's correction is
    // read as its only where its family and its employer are the e-file's:
    // another employer's, numbered alike, would name other people's records.
    // It is named in the refusal with why, and nothing is written; the
    // e-file's own file then goes.
    void olderMessageFileOfAnotherIsRefused_data()
    {
        familyAndCaseRows("whose", "%1, another %2", {"employer found", "employer picked", "family picked"});
    }
    void olderMessageFileOfAnotherIsRefused()
    {
        QFETCH(int, family);
        QFETCH(QString, whose);
        const Family f = Family(family);
        const bool otherFamily = whose.startsWith(QLatin1String("family"));
        airtest::OwnSeason s(f, QStringLiteral("Mine 2025.db"));
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QVERIFY(s.correct(0, true));
        s.type(receipt(f, 101));
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        const QString mine = s.out.path;
        // Another employer in the same company file, filed alike but for
        // its second person: its correction is numbered as this one's.
        QTemporaryDir theirs;
        const Family of = otherFamily ? (f == Family::GEN ? Family::ALE : Family::GEN) : f;
        Season other(of, s.db, theirs);
        QVERIFY(other.employer >= 0);
        if (of == Family::GEN) {
            CompanyGENInfo c = s.db.getCompanyInfo(other.employer);
            c.setTaxID1(QStringLiteral("45-6789012"));
            QVERIFY(s.db.updateCompanyInfo(c));
        } else {
            CompanyALEInfo c = s.db.getCompanyALEInfo(other.employer);
            c.setTaxID1(QStringLiteral("45-6789012"));
            QVERIFY(s.db.updateCompanyALEInfo(c));
        }
        other.type(QString());
        QVERIFY2(other.run({0, 1, 2}), qPrintable(why(other)));
        QVERIFY(other.correct(1, true));
        other.type(receipt(of, 909));
        QVERIFY2(other.run({1}), qPrintable(why(other)));
        QVERIFY2(other.xml.contains("EmployerEIN>456789012<"), other.xml.constData());
        QVERIFY(keptByTheVersionBefore(s.db));
        QTemporaryDir elsewhere;
        const QString own = elsewhere.filePath(QStringLiteral("own.xml"));
        QVERIFY(QFile::rename(mine, own));
        QString unread = other.out.path;
        if (whose == QLatin1String("employer found")) {
            // The other's file has the name this e-file keeps, in the
            // folder the last e-file was written to.
            QCOMPARE(QFileInfo(unread).fileName(), QFileInfo(mine).fileName());
        } else {
            unread = elsewhere.filePath(QStringLiteral("picked.xml"));
            QVERIFY(QFile::rename(other.out.path, unread));
            s.messageFiles = {unread};
        }
        const QString reason =
            otherFamily ? (f == Family::GEN ? QStringLiteral("it is a Form 1094-C message file, not a Form 1094-B one")
                                            : QStringLiteral("it is a Form 1094-B message file, not a Form 1094-C one"))
                        : QStringLiteral("it is the message file of another employer: it carries the employer EIN "
                                         "45-6789012 (");
        const qsizetype keptBefore = s.kept().size();

        s.type(receipt(f, 202), QStringLiteral("submission"));
        QVERIFY(!s.run({0}));
        const QString refused = s.plan.blocking.join(u'\n');
        QVERIFY2(refused.contains(QStringLiteral("This replacement names submission 2 ("))
                     && refused.contains(QStringLiteral("not read as its: %1: %2")
                                             .arg(QDir::toNativeSeparators(unread), reason)),
                 qPrintable(refused));
        QVERIFY(s.out.path.isEmpty());
        QCOMPARE(s.kept().size(), keptBefore);
        // Its own file picked: the replacement names its own person's record.
        s.messageFiles << own;
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), receipt(f, 101) + QStringLiteral("|1|1")),
                 s.xml.constData());
        QVERIFY2(!s.xml.contains("|1|2</p1:CorrectedUniqueRecordId>"), s.xml.constData());
        AIR_VALIDATE(messageDoc(f), s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));
    }

    // An earlier version kept the receipt a replacement of a whole
    // transmission named with no e-file. Its manifest (beside it, or left
    // where it was written when the message file was moved), or the
    // original receipt its message names, tells it was a replacement, and the one
    // e-file it could have replaced reads as replaced, keeping that
    // receipt: typed again, it is refused, never asked about, and no
    // second replacement of it is written; the replacement itself is
    // replaced by its own receipt.
    void olderTransmissionReplacementIsRead_data()
    {
        // "none": its message names the receipt.
        familyAndCaseRows("manifest", "%1, its manifest %2", {"beside", "left behind", "none"});
    }
    void olderTransmissionReplacementIsRead()
    {
        QFETCH(int, family);
        QFETCH(QString, manifest);
        const Family f = Family(family);
        airtest::OwnSeason s(f, QStringLiteral("Whole 2025.db"));
        const QString rejected = receipt(f, 101), again = receipt(f, 303);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        s.type(rejected, QStringLiteral("transmission"));
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        const QString message = s.out.path, manifestPath = s.dir.filePath(manifestFileName(f, s.out.name));
        QVERIFY(!s.xml.contains("OriginalUniqueSubmissionId"));
        QVERIFY(keptByTheVersionBefore(s.db));
        QVERIFY(s.db.db().exec(QStringLiteral("update efile_runs set ReceiptId = '';")));
        QTemporaryDir elsewhere;
        if (manifest == QLatin1String("left behind")) {
            // The message file moved alone, and picked where it lies now.
            s.messageFiles = {elsewhere.filePath(QStringLiteral("moved.xml"))};
            QVERIFY(QFile::rename(message, s.messageFiles.first()));
        }
        if (manifest == QLatin1String("none")) {
            QVERIFY(QFile::remove(manifestPath));
            // As a version that wrote the receipt in the message too.
            QByteArray xml = fw::test::fileBytes(message);
            const QByteArray line = "<p1:SubmissionId>2</p1:SubmissionId>\r\n";
            const qsizetype at = xml.indexOf(line);
            QVERIFY(at > 0);
            xml.insert(at + line.size(), "<p1:OriginalUniqueSubmissionId>" + rejected.toLatin1()
                                             + "|1</p1:OriginalUniqueSubmissionId>\r\n");
            QFile rewritten(message);
            QVERIFY(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(rewritten.write(xml), xml.size());
            rewritten.close();
            AIR_VALIDATE(messageDoc(f), message);
        }
        const QString ein = f == Family::GEN ? s.db.getCompanyInfo(s.employer).getTaxID1()
                                             : s.db.getCompanyALEInfo(s.employer).getTaxID1();
        QList<fw::KeptEFile> kept = s.kept();
        QCOMPARE(kept.size(), 2);
        fw::efile::learnFromMessageFiles(f, ein, kept, {s.dir.path()}, s.messageFiles);
        QVERIFY2(kept.last().toldByFile, qPrintable(fw::efile::olderFileLookedFor(kept.last())));
        QCOMPARE(int(kept.last().run), int(fw::KeptEFile::Run::Replacement));
        QCOMPARE(kept.last().replaces, kept.first().key);
        QVERIFY2(kept.first().rejected(), qPrintable(fw::keptEFileWords(kept.first())));
        QVERIFY2(fw::keptEFileWords(kept.first()).contains(QStringLiteral("replaced since, as rejected")),
                 qPrintable(fw::keptEFileWords(kept.first())));
        QCOMPARE(kept.first().receipt, rejected);
        const int original = kept.first().key, replacement = kept.last().key;

        // The rejected one's receipt typed again: refused, and chosen all
        // the same, not written.
        for (const char* box : {"transmission", "submission"}) {
            s.type(rejected, QString::fromLatin1(box));
            QVERIFY(!s.run({0, 1, 2}));
            QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Refused));
            QVERIFY2(why(s).contains(QStringLiteral("replaced as rejected")), qPrintable(why(s)));
            QVERIFY(!s.run({0, 1, 2}, original));
            QCOMPARE(s.kept().size(), 2);
        }
        // The replacement rejected in turn: replaced by its own receipt.
        s.type(again, QStringLiteral("transmission"));
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QCOMPARE(s.plan.earlier.named.key, replacement);
        QVERIFY2(s.manifest.contains("<OriginalReceiptId>" + again.toLatin1() + "</OriginalReceiptId>"),
                 s.manifest.constData());
        AIR_VALIDATE(messageDoc(f), s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));
    }

    // What an earlier version's replacement replaced is read from its
    // message file by the submission and receipt it names: of two kept
    // e-files numbered alike (a counter set back), the one that receipt was
    // kept with; where no receipt tells them apart, neither is marked.
    void olderReplacementOfOneOfTwoNumberedAlike_data()
    {
        QTest::addColumn<bool>("receiptKept");
        QTest::newRow("the receipt kept with the one replaced") << true;
        QTest::newRow("no receipt kept") << false;
    }
    void olderReplacementOfOneOfTwoNumberedAlike()
    {
        QFETCH(bool, receiptKept);
        const Family f = Family::GEN;
        airtest::OwnSeason s(f, QStringLiteral("Alike 2025.db"));
        QVERIFY2(s.run({0, 1}), qPrintable(why(s)));
        QVERIFY2(s.run({2}), qPrintable(why(s)));
        const int first = keptOf(s.kept(), 1)->key, replaced = keptOf(s.kept(), 2)->key;
        s.type(receipt(f, 202), QStringLiteral("submission"));
        QVERIFY2(s.run({2}, replaced), qPrintable(why(s)));
        QVERIFY(s.has(QStringLiteral("OriginalUniqueSubmissionId"), receipt(f, 202) + QStringLiteral("|2")));
        QVERIFY(keptByTheVersionBefore(s.db));
        // The first numbered 2 as well; its own file, which says 1, tells nothing of it.
        QVERIFY(s.db.db().exec(QStringLiteral("update efile_runs set SubmissionID = 2 where pk = ?;"), {first}));
        if (!receiptKept)
            QVERIFY(s.db.db().exec(QStringLiteral("update efile_runs set ReceiptId = NULL;")));
        QList<fw::KeptEFile> kept = s.kept();
        QCOMPARE(kept.size(), 3);
        fw::efile::learnFromMessageFiles(f, s.db.getCompanyInfo(s.employer).getTaxID1(), kept, {s.dir.path()});
        QCOMPARE(int(kept.last().run), int(fw::KeptEFile::Run::Replacement));
        for (const fw::KeptEFile& e : std::as_const(kept))
            if (e.key != kept.last().key)
                QVERIFY2(e.rejected() == (receiptKept && e.key == replaced), qPrintable(fw::keptEFileWords(e)));
    }

    // A replacement names the rejected e-file it replaces, also when that
    // one was itself a replacement: the latest of the chain, by the receipt
    // typed (the 1094-B's manifest too, whatever receipt was kept when its
    // box was first ticked), never one replaced already. Of originals, and
    // of a rejected correction, whose replacements carry its corrections.
    void replacedReplacementNamesTheLatest_data() { familyAndBoxRows("correction", "of originals", "of a correction"); }
    void replacedReplacementNamesTheLatest()
    {
        QFETCH(int, family);
        QFETCH(QString, box);
        QFETCH(bool, correction);
        const Family f = Family(family);
        const bool transmission = box == QLatin1String("transmission");
        airtest::OwnSeason s(f, QStringLiteral("Chain 2025.db"));
        const QString original = receipt(f, 101), rejected = receipt(f, 202), again = receipt(f, 303);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QList<int> carried{0, 1, 2};
        if (correction) {
            QVERIFY(s.correct(0, true));
            s.type(original);
            QVERIFY2(s.run({0}), qPrintable(why(s)));
            carried = {0};
        }
        const fw::KeptEFile first = s.kept().last();
        // Rejected, replaced; the replacement rejected too.
        s.type(rejected, box);
        QVERIFY2(s.run(carried), qPrintable(why(s)));
        QCOMPARE(s.plan.earlier.named.key, first.key);
        const fw::KeptEFile replacement = s.kept().last();
        // The window keeps the receipt the box was first ticked with.
        s.type(again, box);
        if (transmission)
            s.db.UpdateOrgRecipitId(rejected, 0);
        QVERIFY2(s.run(carried), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        QCOMPARE(s.plan.earlier.named.key, replacement.key);
        if (transmission) {
            QVERIFY2(s.manifest.contains("<OriginalReceiptId>" + again.toLatin1() + "</OriginalReceiptId>"),
                     s.manifest.constData());
            QVERIFY(!s.xml.contains("OriginalUniqueSubmissionId"));
        } else {
            QVERIFY2(s.has(QStringLiteral("OriginalUniqueSubmissionId"),
                           again + QLatin1Char('|') + QString::number(replacement.submission)),
                     s.xml.constData());
            QVERIFY(!s.manifest.contains("OriginalReceiptId"));
        }
        if (correction) {
            QVERIFY(s.plan.corrections);
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")),
                     s.xml.constData());
        }
        QVERIFY(keptOf(s.kept(), first.submission)->rejected());
        QVERIFY(keptOf(s.kept(), replacement.submission)->rejected());
        QCOMPARE(keptOf(s.kept(), replacement.submission)->replacedBy, s.kept().last().key);
        AIR_VALIDATE(messageDoc(f), s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));
        // The first rejected one's receipt names nothing now.
        s.type(rejected, box);
        QVERIFY(!s.run(carried));
        QVERIFY2(why(s).contains(QStringLiteral("replaced as rejected")), qPrintable(why(s)));
    }

    // A 1094-C that goes with corrected forms or a replacement, line 19
    // ticked, after the original carried the authoritative one is noted as
    // a late original's is, and filed as it stands, nothing stored changed;
    // the 1094-C's own correction, a replacement of the authoritative
    // e-file itself, line 19 unticked and a test are not noted.
    void authoritativeAgainIsNoted_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("authoritative"); // line 19 ticked
        QTest::addColumn<QString>("noted");      // the note's start, "" for none
        const QString correction = QStringLiteral("the Form 1094-C this correction carries goes");
        const QString replacement = QStringLiteral("the Form 1094-C this replacement carries goes");
        QTest::newRow("a correction") << "correction" << true << correction;
        QTest::newRow("a correction, line 19 unticked") << "correction" << false << "";
        QTest::newRow("a test") << "test" << true << "";
        QTest::newRow("the 1094-C corrected alone") << "1094-C alone" << true << "";
        QTest::newRow("the correction replaced") << "correction replaced" << true << replacement;
        QTest::newRow("the original replaced") << "original replaced" << true << "";
    }
    void authoritativeAgainIsNoted()
    {
        QFETCH(QString, run);
        QFETCH(bool, authoritative);
        QFETCH(QString, noted);
        airtest::OwnSeason s(Family::ALE, QStringLiteral("Line 19 2025.db"));
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QVERIFY(s.correct(0, true));
        s.type(receipt(Family::ALE, 101));
        if (run == QLatin1String("correction replaced")) {
            QVERIFY2(s.run({0}), qPrintable(why(s)));
            s.type(receipt(Family::ALE, 202), QStringLiteral("submission"));
        }
        if (run == QLatin1String("original replaced")) {
            QVERIFY(s.correct(0, false));
            s.type(receipt(Family::ALE, 101), QStringLiteral("submission"));
        }
        QVERIFY(s.mark1094(run == QLatin1String("1094-C alone"), authoritative));
        if (run == QLatin1String("test"))
            QVERIFY(s.correct(0, false));
        s.test(run == QLatin1String("test"));
        const QList<int> chosen = run == QLatin1String("1094-C alone") ? QList<int>{}
                                  : run == QLatin1String("original replaced") || run == QLatin1String("test")
                                      ? QList<int>{0, 1, 2}
                                      : QList<int>{0};
        QVERIFY2(s.run(chosen), qPrintable(why(s)));
        const QString notes = s.plan.notes.text();
        const QString said = QStringLiteral("Employer: line 19 is ticked, so %1 as the employer's authoritative "
                                            "transmittal, but an e-file that was not a test carried an authoritative "
                                            "Form 1094-C of the employer already: submission 1 (")
                                 .arg(noted);
        QVERIFY2(notes.contains(QStringLiteral("carried an authoritative Form 1094-C")) == !noted.isEmpty(),
                 qPrintable(notes));
        if (!noted.isEmpty())
            QVERIFY2(notes.contains(said) && notes.contains(QStringLiteral("corrected ones, a late hire's"))
                         && notes.contains(QStringLiteral("untick line 19 on the Form 1094-C")),
                     qPrintable(notes));
        // Filed as it stands; the mark stays the user's.
        QVERIFY(s.has(QStringLiteral("AuthoritativeTransmittalInd"), authoritative ? QStringLiteral("1")
                                                                                   : QStringLiteral("0")));
        QCOMPARE(s.db.getCompanyALEInfo(s.employer).getIsMember(), authoritative);
        AIR_VALIDATE(Doc::MessageC, s.out.path);
    }

    // A correction practised on the test system first: the test original
    // and its test correction name the test e-file by the test receipt;
    // the real correction then never files that receipt (refused, naming
    // the test e-file, nothing written) and names the real original by its
    // own receipt once typed. The corrected 1094-C alone goes the same way.
    void practisedCorrectionNamesNoTestReceipt_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("alone"); // the corrected 1094-C alone, not a form
        QTest::newRow("1094-B, a form") << int(Family::GEN) << false;
        QTest::newRow("1094-C, a form") << int(Family::ALE) << false;
        QTest::newRow("1094-C, the 1094-C alone") << int(Family::ALE) << true;
    }
    void practisedCorrectionNamesNoTestReceipt()
    {
        QFETCH(int, family);
        QFETCH(bool, alone);
        const Family f = Family(family);
        airtest::OwnSeason s(f, QStringLiteral("Practised 2025.db"));
        const QString tested = receipt(f, 7777), real = receipt(f, 3333);
        // The correction of the first form, or the 1094-C, marked or not.
        const auto mark = [&s, alone](bool on) { return alone ? s.mark1094(on) : s.correct(0, on); };
        const QList<int> corrected = alone ? QList<int>{} : QList<int>{0};
        const QString element = alone ? QStringLiteral("CorrectedUniqueSubmissionId")
                                      : QStringLiteral("CorrectedUniqueRecordId");

        s.test(true);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QVERIFY(mark(true));
        s.type(tested);
        QVERIFY2(s.run(corrected), qPrintable(why(s)));
        QVERIFY2(s.has(element, tested + (alone ? QStringLiteral("|1") : QStringLiteral("|1|1"))), s.xml.constData());
        QVERIFY(s.manifest.contains("<TestFileCd>T</TestFileCd>"));
        AIR_VALIDATE(messageDoc(f), s.out.path);

        // The real original, then its correction with the test receipt left.
        s.test(false);
        QVERIFY(mark(false));
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        const fw::KeptEFile original = s.kept().last();
        QCOMPARE(original.submission, 3);
        QVERIFY(mark(true));
        const QStringList before = receiptsKept(s);
        QCOMPARE(before, QStringList({tested, QString(), QString()}));
        QVERIFY(!s.run(corrected));
        const QString refused = why(s);
        QVERIFY2(refused.contains(QStringLiteral("The Original Receipt ID \"%1\" is the receipt of the employer's "
                                                 "submission 1 (").arg(tested))
                     && refused.contains(QStringLiteral("which was a test"))
                     && !refused.contains(QStringLiteral("untick")),
                 qPrintable(refused));
        QVERIFY(s.out.path.isEmpty());
        QCOMPARE(receiptsKept(s), before);
        QCOMPARE(s.kept().size(), 3);

        // Its own receipt typed: the real original's record, by it.
        s.type(real);
        QVERIFY2(s.run(corrected), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Correction));
        QVERIFY2(s.has(element, real + (alone ? QStringLiteral("|3")
                                              : QStringLiteral("|3|%1").arg(original.firstRecord))),
                 s.xml.constData());
        QVERIFY2(!s.xml.contains(tested.toLatin1()), s.xml.constData());
        QVERIFY(s.manifest.contains("<TestFileCd>P</TestFileCd>"));
        QCOMPARE(receiptsKept(s), QStringList({tested, QString(), real, QString()}));
        AIR_VALIDATE(messageDoc(f), s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(f, s.out.name)));

        // A test run never files the real receipt either (nor names the
        // form's real record).
        s.test(true);
        QVERIFY(!s.run(corrected));
        QVERIFY2(why(s).contains(alone ? QStringLiteral("A test e-file names only the receipt of a test e-file")
                                       : QStringLiteral("A test correction names only a record a test e-file gave")),
                 qPrintable(why(s)));
        QCOMPARE(receiptsKept(s), QStringList({tested, QString(), real, QString()}));
    }

    // A test correction names only a record a test e-file gave: a form
    // last filed in a test is corrected through that test's record; one
    // last filed for real, with or without a test kept, is refused with
    // what a test run needs, never told to change its marks, nothing written.
    void testCorrectionNamesOnlyATest_data()
    {
        familyAndCaseRows("before", "%1, last filed: %2", {"test", "real", "real then test"});
    }
    void testCorrectionNamesOnlyATest()
    {
        QFETCH(int, family);
        QFETCH(QString, before);
        const Family f = Family(family);
        const bool ale = f == Family::ALE;
        airtest::OwnSeason s(f, QStringLiteral("Test correction 2025.db"));
        const QString tested = receipt(f, 7777);
        if (before == QLatin1String("test")) {
            // The others filed for real, the first form only in a test.
            QVERIFY2(s.run({1, 2}), qPrintable(why(s)));
            s.test(true);
            QVERIFY2(s.run({0}), qPrintable(why(s)));
        } else {
            QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
            s.test(true);
            if (before == QLatin1String("real then test"))
                QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        }
        QVERIFY(s.correct(0, true));
        s.type(tested);
        const QStringList kept = receiptsKept(s);
        const int counter = s.submissionCounter();
        if (before == QLatin1String("test")) {
            QVERIFY2(s.run({0}), qPrintable(why(s)));
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), tested + QStringLiteral("|2|3")),
                     s.xml.constData());
            QVERIFY(s.manifest.contains("<TestFileCd>T</TestFileCd>"));
            QCOMPARE(receiptsKept(s), QStringList({QString(), tested, QString()}));
            AIR_VALIDATE(messageDoc(f), s.out.path);
            return;
        }
        QVERIFY(!s.run({0}));
        const QString refused = why(s);
        QVERIFY2(refused.contains(QStringLiteral("A test correction names only a record a test e-file gave"))
                     && !refused.contains(QStringLiteral("untick")),
                 qPrintable(refused));
        QVERIFY(s.out.path.isEmpty());
        QCOMPARE(receiptsKept(s), kept);
        QCOMPARE(s.submissionCounter(), counter);
        if (!ale || before != QLatin1String("real"))
            return;
        // The test 1094-C alone with no test e-file kept: what a test needs.
        QVERIFY(s.correct(0, false));
        QVERIFY(s.mark1094(true));
        QVERIFY(!s.run({}));
        QVERIFY2(why(s).contains(QStringLiteral("File a test original of the Form 1094-C first"))
                     && !why(s).contains(QStringLiteral("untick")),
                 qPrintable(why(s)));
        QCOMPARE(receiptsKept(s), kept);
    }

    // A test replacement carrying corrections that names no rejected test
    // correction is refused with what a test run needs, never told to
    // untick CORRECTED on the forms.
    void testReplacementOfACorrectionIsToldWhatATestNeeds()
    {
        const Family f = Family::ALE;
        airtest::OwnSeason s(f, QStringLiteral("Test replacement 2025.db"));
        s.test(true);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(why(s)));
        QVERIFY(s.correct(0, true));
        s.type(receipt(f, 7777), QStringLiteral("submission"));
        QVERIFY(!s.run({0}));
        const QString refused = why(s);
        QVERIFY2(refused.contains(QStringLiteral("A test replacement of a correction replaces a rejected test "
                                                 "correction"))
                     && !refused.contains(QStringLiteral("untick CORRECTED")),
                 qPrintable(refused));
    }

    // A company file of an earlier release whose corrected 1094-C went
    // alone, kept without its kind: a late hire's forms then go with the
    // submission's own 1094-C, noted as "may have", never refused as if
    // the correction were still to file (which would file it twice).
    void olderTransmittalCorrectionThenLateHire()
    {
        airtest::OwnSeason s(Family::ALE, QStringLiteral("Late hire 2025.db"));
        QVERIFY2(s.run({0, 1}), qPrintable(why(s)));
        QVERIFY(s.mark1094(true));
        s.type(receipt(Family::ALE, 101));
        QVERIFY2(s.run({}), qPrintable(why(s)));
        QVERIFY(s.has(QStringLiteral("CorrectedInd"), QStringLiteral("1")));
        const int alone = s.kept().last().key;
        QVERIFY(s.db.db().exec(QStringLiteral("update efile_runs set Filed = ? where pk = ?;"),
                               {int(fw::Filing::Carried), alone}));
        QCOMPARE(int(s.kept().last().kind), int(fw::Filing::Carried));

        s.type(QString());
        QVERIFY2(s.run({2}), qPrintable(why(s)));
        QCOMPARE(int(s.plan.kind), int(RunKind::Original));
        QVERIFY(!s.plan.corrected1094C);
        QVERIFY2(s.plan.notes.text().contains(QStringLiteral("its correction went already in submission 2 ("))
                     && s.plan.notes.text().contains(QStringLiteral("unless that e-file was a test")),
                 qPrintable(s.plan.notes.text()));
        QVERIFY(s.has(QStringLiteral("CorrectedInd"), QStringLiteral("0")));
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>O</TransmissionTypeCd>"));
        AIR_VALIDATE(Doc::MessageC, s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(Family::ALE, s.out.name)));
    }

    // The "which e-file" question: short sentences before the list.
    void whichEFileWordsAreShort()
    {
        const Family f = Family::GEN;
        airtest::OwnSeason s(f, QStringLiteral("Which 2025.db"));
        QVERIFY2(s.run({0}), qPrintable(why(s)));
        QVERIFY2(s.run({1, 2}), qPrintable(why(s)));
        s.type(receipt(f, 404), QStringLiteral("submission"));
        QVERIFY(!s.run({1, 2}));
        QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Choose));
        const QString question = s.plan.earlier.words.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY2(question.size() < 400, qPrintable(question));
        for (const QString& sentence : question.split(QRegularExpression(QStringLiteral("[.?] "))))
            QVERIFY2(sentence.size() < 120, qPrintable(sentence));
    }
};

FW_TEST_GUILESS_MAIN(TestEFileChain)
#include "tst_efilechain.moc"
