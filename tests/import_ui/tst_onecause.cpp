// One cause is one reason and one sentence, whichever way it met the
// program: a file this account may not write (met by a system call, a
// statement, a job's open, a window's store and the employee import's
// store), a lock another program holds (met by a statement, a job, a
// window's read and store and the import's store) and a file that may not
// grow (met by a system call, print to a file, print on paper and the patch
// download). The causes are real: the permission is denied to another
// account this process takes on for the step, the lock is held by another
// process, and the files of a child process that runs the step cannot grow
// past a few kilobytes (RLIMIT_FSIZE).
#include "app/BackgroundTask.h"
#include "app/RecordAccess.h"
#include "app/Teller.h"
#include "app/UrlDownload.h"
#include "platform/CheckedFile.h"
#include "print/jobs/FormPrintJobs.h"
#include "import/ImportCaptions.h"
#include "platform/Failure.h"
#include "platform/JobProgress.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/LoginAccount.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Cause { Denied, Lock, TooLarge };
enum class Path { SystemCall, Statement, Job, WindowRead, WindowStore, Import, PrintToFile, PrintOnPaper, PatchDownload };

// How far a file of the child that meets TooLarge may grow: more than the
// company file's journal takes, less than any document or download here.
constexpr qint64 kFileSizeLimit = 16 * 1024;

// The account the denied steps run as: not the file's owner, not in its group.
constexpr uid_t kOther = 65534;

// Records the failure the import hands its window.
class FailureQuestions : public fw::import::ScriptedQuestions {
public:
    std::optional<fw::Failure> told;
    void failed(const QString&, const QString&, const fw::Failure& why) override { told = why; }
};

struct Met {
    fw::Failure::Reason reason = fw::Failure::Reason::None;
    bool reasonKnown = true; // a window's box shows words, not a reason
    QString text;
};

} // namespace

Q_DECLARE_METATYPE(Cause)
Q_DECLARE_METATYPE(fw::Failure)
Q_DECLARE_METATYPE(Path)

// The path of meetTooLarge (its number) on the company file, the test's
// folder and the employer given, in a process whose files cannot grow past
// kFileSizeLimit once its own world is made: the reason, whether the words
// are a reason's (1) or a box's (0) and the words, one a line.
FW_CHILD_ROLE(onecause_too_large)
{
    QApplication app(channel.argc, channel.argv);
    fw::test::TestEnv env;
    const Path how = Path(channel.args.value(0).toInt());
    const QString path = channel.args.value(1), root = channel.args.value(2);
    const int employer = channel.args.value(3).toInt();
    const auto run = [&]() -> QString {
        fw::test::FileSizeLimit limit(kFileSizeLimit);
        if (!limit.set())
            return QStringLiteral("child: no limit");
        Met met;
        editortest::ScriptedBoxes boxes;
        switch (how) {
        case Path::SystemCall: {
            const QString big = root + QStringLiteral("/big.bin");
            const int fd = ::open(QFile::encodeName(big).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const QByteArray bytes(2 * kFileSizeLimit, 'x');
            // Written until the system refuses: a short write is followed
            // by the one that says why.
            qsizetype sent = 0;
            int err = fd < 0 ? errno : 0;
            while (fd >= 0 && sent < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
                if (n < 0) {
                    err = errno;
                    break;
                }
                sent += n;
            }
            if (fd >= 0)
                ::close(fd);
            const fw::Failure f = fw::failureOfErrno(err, big);
            met = {f.reason, true, f.words};
            break;
        }
        case Path::PrintToFile:
        case Path::PrintOnPaper: {
            CompanyDatabase db;
            if (!db.Init(path, false, false, false, QStringLiteral("Acme")))
                return QStringLiteral("child: company file");
            fw::PrintChoice choice;
            choice.toFile = how == Path::PrintToFile;
            choice.printer = choice.toFile ? QString() : QStringLiteral("Scripted");
            choice.fileName = choice.toFile ? root + QStringLiteral("/forms.pdf") : QString();
            env.platform().answerPrintChoice(choice);
            if (FormPrintJobs::printForms(db.opening(), {fw::FormKind::Transmittal1094C, employer, {}}))
                return QStringLiteral("child: printed");
            met = {fw::Failure::Reason::None, false, boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().details};
            db.Close();
            break;
        }
        case Path::PatchDownload: {
            const QUrl address(QStringLiteral("https://patch.test/Fennowick1095_2502.zip"));
            env.platform().setHttpReply(address, fw::HttpReply{200, QByteArray(2 * kFileSizeLimit, 'z'), {}});
            data download;
            if (download.DownloadFile(address.toString(), root + QStringLiteral("/Fennowick1095_2502.zip")))
                return QStringLiteral("child: downloaded");
            met = {download.failure().reason, download.notWritten(), download.failure().words};
            break;
        }
        default:
            return QStringLiteral("child: no such path");
        }
        return QString::number(int(met.reason)) + QLatin1Char('\n') + (met.reasonKnown ? u'1' : u'0')
               + QLatin1Char('\n') + met.text;
    };
    channel.say(run());
    return 0;
}

class TestOneCause : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> env;
    QString path;
    int employer = -1;

    // Runs the path against the file with the cause in place.
    Met meet(Path how, Cause cause)
    {
        Met met;
        CompanyDatabase db;
        if (how != Path::Job && how != Path::SystemCall) {
            if (!db.Init(path, false, false, false, QStringLiteral("Acme")))
                qFatal("company file");
            db.db().setBusyTimeout(50);
        }
        std::unique_ptr<fw::test::OtherProgram> other;
        if (cause == Cause::Lock) {
            other = std::make_unique<fw::test::OtherProgram>(path, how == Path::WindowRead ? "exclusive" : "immediate");
            if (!other->holds())
                qFatal("the other program's lock");
        }
        std::unique_ptr<fw::test::ActingAsAccount> account;
        if (cause == Cause::Denied) {
            account = std::make_unique<fw::test::ActingAsAccount>(kOther, path);
            if (!account->ok())
                qFatal("%s", qPrintable(account->why()));
        }
        editortest::ScriptedBoxes boxes;
        const auto store = [&db, this] {
            CompanyALEInfo c = db.getCompanyALEInfo(employer);
            c.setCity(QStringLiteral("Kent"));
            return db.updateCompanyALEInfo(c);
        };
        switch (how) {
        case Path::SystemCall: {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
            const int err = errno;
            if (fd >= 0)
                ::close(fd);
            const fw::Failure f = fw::failureOfErrno(fd >= 0 ? 0 : err, path);
            met = {f.reason, true, f.words};
            break;
        }
        case Path::Statement: {
            const fw::sql::FailureWatch watch(db.db());
            store();
            const fw::Failure f = fw::storage::failureOf(path, watch, QStringLiteral("nothing failed"));
            met = {f.reason, true, f.words};
            break;
        }
        case Path::Job: {
            fw::JobProgress progress;
            const fw::JobOutcome out =
                fw::runJob(QStringLiteral("Job"), progress, fw::JobFile::company(path), [&](fw::JobContext& context) {
                    CompanyDatabase& own = context.company();
                    own.db().setBusyTimeout(50);
                    const fw::sql::FailureWatch watch(own.db());
                    CompanyALEInfo c = own.getCompanyALEInfo(employer);
                    c.setCity(QStringLiteral("Kent"));
                    if (!own.updateCompanyALEInfo(c))
                        context.fail(fw::storage::failureOf(path, watch, QStringLiteral("nothing failed")));
                });
            met = {out.failure.reason, true, out.failure.words};
            break;
        }
        case Path::WindowRead:
            boxes.answers << 8; // Cancel: the read is given up after the first box
            fw::readForWindow(&db, {QStringLiteral("Not read."), QStringLiteral("The employer"), QStringLiteral("W"),
                                    QStringLiteral("close the window")},
                              [&] {
                                  db.getCompanyALEInfo(employer);
                                  return true;
                              },
                              nullptr);
            met = {fw::Failure::Reason::None, false, boxes.boxes.value(0).details};
            break;
        case Path::WindowStore:
            fw::storeOrTell(&db, QStringLiteral("Not stored."), QStringLiteral("The employer"), QStringLiteral("W"),
                            store);
            met = {fw::Failure::Reason::None, false, boxes.boxes.value(0).details};
            break;
        case Path::Import: {
            using namespace fw::import;
            FailureQuestions ask;
            ask.file = env->path(QStringLiteral("people.csv"));
            EmployeeImportSetup setup;
            setup.kind = ImportKind::AleEmployee;
            setup.separator = Separator::Comma;
            for (int p : {0, 2, 3, 4, 5, 6, 7, 10})
                setup.selected << captions(ImportKind::AleEmployee).at(p);
            setup.employerKey = employer;
            setup.selectedCompanies = {employer};
            runEmployeeImport(db, setup, ask);
            if (ask.told)
                met = {ask.told->reason, true, ask.told->words};
            else
                met = {fw::Failure::Reason::None, true, ask.messages.join(u'\n')};
            break;
        }
        case Path::PrintToFile:
        case Path::PrintOnPaper:
        case Path::PatchDownload:
            qFatal("no denied or locked run of this path");
        }
        account.reset();
        if (other)
            other->release();
        db.Close();
        return met;
    }

    // Runs the path in a child whose files cannot grow past kFileSizeLimit.
    Met meetTooLarge(Path how)
    {
        const QString said = fw::test::inChild("onecause_too_large", {QString::number(int(how)), path, env->root(),
                                                                      QString::number(employer)});
        const QStringList parts = said.split(QLatin1Char('\n'));
        if (parts.size() < 3)
            return {fw::Failure::Reason::None, true, said};
        return {fw::Failure::Reason(parts.at(0).toInt()), parts.at(1) == QLatin1String("1"),
                parts.mid(2).join(QLatin1Char('\n'))};
    }

private slots:
    void init()
    {
        // The other account reaches the file and what is imported, whatever
        // TMPDIR is, but may not write the file or its folder.
        env = std::make_unique<fw::test::TestEnv>(fw::test::TestEnv::Reach::OtherAccounts);
        path = env->path(QStringLiteral("Acme 2025.db"));
        CompanyDatabase db;
        QVERIFY(db.Init(path, false, false, true, QStringLiteral("Acme")));
        db.SetYear(2025);
        CompanyALEInfo c;
        c.setName(QStringLiteral("Acme Inc"));
        c.setCity(QStringLiteral("Dayton"));
        QVERIFY(db.insertCompanyALEInfo(c));
        employer = c.getPK();
        db.Close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        env->writeFile(QStringLiteral("people.csv"), "Ann,Lee,1 Main St,Akron,OH,44301,123-45-6789,1A\r\n");
    }

    void cleanup() { env.reset(); }

    // Only a check that ran and found damage sends anyone to a backup, and
    // it names where Restore is; damage a statement met, and an upgrade
    // that failed, advise without one.
    void onlyACheckAdvisesABackup_data()
    {
        QTest::addColumn<fw::Failure>("failure");
        QTest::addColumn<bool>("backup");
        fw::Failure damaged = fw::Failure::of(fw::Failure::Reason::Damaged, fw::sql::kDamagedWords, QStringLiteral("/a.db"));
        QTest::newRow("damage a statement met") << damaged << false;
        damaged.checked = true;
        QTest::newRow("damage a check found") << damaged << true;
        QTest::newRow("an upgrade that failed")
            << fw::Failure::of(fw::Failure::Reason::UpgradeFailed,
                               QStringLiteral("The company database could not be brought up to the current version and "
                                              "was left as it was."),
                               QStringLiteral("/a.db"))
            << false;
    }

    void onlyACheckAdvisesABackup()
    {
        QFETCH(fw::Failure, failure);
        QFETCH(bool, backup);
        const QString told = fw::failureMessage(failure, QStringLiteral("Unable to open database."));
        QCOMPARE(told.contains(QStringLiteral("backup")), backup);
        if (backup)
            QVERIFY2(told.contains(QStringLiteral("Restore Database in the File menu")), qPrintable(told));
        QVERIFY2(told.contains(failure.words), qPrintable(told));
    }

    void oneCauseOneReasonOneSentence_data()
    {
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<Path>("how");
        const std::pair<Path, const char*> denied[] = {{Path::SystemCall, "system call"}, {Path::Statement, "statement"},
                                                       {Path::Job, "job"}, {Path::WindowStore, "window's store"},
                                                       {Path::Import, "import's store"}};
        for (const auto& [p, name] : denied)
            QTest::newRow(qPrintable(QStringLiteral("permission denied, ") + QLatin1String(name))) << Cause::Denied << p;
        const std::pair<Path, const char*> locked[] = {{Path::Statement, "statement"}, {Path::Job, "job"},
                                                       {Path::WindowRead, "window's read"},
                                                       {Path::WindowStore, "window's store"},
                                                       {Path::Import, "import's store"}};
        for (const auto& [p, name] : locked)
            QTest::newRow(qPrintable(QStringLiteral("lock, ") + QLatin1String(name))) << Cause::Lock << p;
        const std::pair<Path, const char*> large[] = {{Path::SystemCall, "system call"},
                                                      {Path::PrintToFile, "print to a file"},
                                                      {Path::PrintOnPaper, "print on paper"},
                                                      {Path::PatchDownload, "patch download"}};
        for (const auto& [p, name] : large)
            QTest::newRow(qPrintable(QStringLiteral("file size limit, ") + QLatin1String(name)))
                << Cause::TooLarge << p;
    }

    void oneCauseOneReasonOneSentence()
    {
        QFETCH(Cause, cause);
        QFETCH(Path, how);
        if (cause == Cause::Denied && ::geteuid() != 0)
            QSKIP("needs root to act as another account");
        if (cause == Cause::Denied && fw::test::reachableTempBase().isEmpty())
            QSKIP("no folder another account may enter (TMPDIR, /tmp, /var/tmp, /dev/shm)");
        QString sentence;
        fw::Failure::Reason reason = fw::Failure::Reason::None;
        switch (cause) {
        case Cause::Denied: {
            const fw::test::ActingAsAccount account(kOther, path);
            QVERIFY2(account.ok(), qPrintable(account.why()));
            sentence = fw::deniedWords(path);
            reason = fw::Failure::Reason::NoAccess;
            break;
        }
        case Cause::Lock:
            sentence = fw::sql::kInUseSentence;
            reason = fw::Failure::Reason::InUse;
            break;
        case Cause::TooLarge:
            sentence = fw::writeCause(EFBIG);
            reason = fw::Failure::Reason::TooLarge;
            break;
        }
        QVERIFY2(!sentence.isEmpty(), "the other account may not write the file");
        const Met met = cause == Cause::TooLarge ? meetTooLarge(how) : meet(how, cause);
        if (met.reasonKnown)
            QVERIFY2(met.reason == reason, qPrintable(met.text));
        QVERIFY2(met.text.contains(sentence), qPrintable(met.text + QStringLiteral("\n-- lacks --\n") + sentence));
        // A lock or a permission is never told as damage, nor sent to a backup.
        QVERIFY2(!met.text.contains(QStringLiteral("backup"), Qt::CaseInsensitive), qPrintable(met.text));
        if (met.reasonKnown) {
            // A failure's words say what happened, never what to do.
            QVERIFY2(!met.text.contains(QStringLiteral("try again"), Qt::CaseInsensitive)
                         && !met.text.contains(QStringLiteral("To resolve")),
                     qPrintable(met.text));
        } else if (how != Path::WindowRead) {
            // A box the teller worded advises once (the window's read offers
            // its own Try Again button instead).
            const QString advice = cause == Cause::Denied ? QStringLiteral("give your account access")
                                                          : QStringLiteral("try again");
            QVERIFY2(met.text.count(advice) == 1, qPrintable(met.text));
        }
    }

    // The teller alone advises, from the failure's fields: each reason (and
    // damage with and without a check that ran) gets its advice exactly
    // once, whatever the words a producer supplied say, and the words are
    // told once, as they stand.
    void tellerAdvisesOnceByReason_data()
    {
        using R = fw::Failure::Reason;
        QTest::addColumn<fw::Failure>("failure");
        QTest::addColumn<QString>("advice"); // a part only that advice has; "" for none
        const auto failure = [](R reason, int err = 0, bool checked = false) {
            fw::Failure f = fw::Failure::of(reason, QString(), QStringLiteral("/data/Acme 2025.db"));
            f.systemErrno = err;
            f.checked = checked;
            return f;
        };
        QTest::newRow("in use") << failure(R::InUse) << "try again once the other program";
        QTest::newRow("disk full") << failure(R::DiskFull, ENOSPC) << "Free some space on that disk";
        QTest::newRow("quota used up") << failure(R::DiskFull, EDQUOT) << "Delete some of your files";
        QTest::newRow("too large") << failure(R::TooLarge, EFBIG) << "a disk that takes larger files";
        QTest::newRow("read-only") << failure(R::ReadOnly, EROFS) << "Ask a system administrator for write access";
        QTest::newRow("no access") << failure(R::NoAccess, EACCES) << "give your account access to it";
        QTest::newRow("missing") << failure(R::Missing, ENOENT) << "in the Database Manager (File menu)";
        QTest::newRow("damaged, no check ran") << failure(R::Damaged) << "opening checks every page";
        QTest::newRow("damaged, a check ran") << failure(R::Damaged, 0, true) << "(Restore Database in the File menu)";
        QTest::newRow("not a company file") << failure(R::NotCompanyFile) << "Choose a company database";
        QTest::newRow("upgrade failed") << failure(R::UpgradeFailed) << "contact technical support";
        QTest::newRow("other") << failure(R::Other) << "can be read and written, then try again";
        // The schema's verdict is told as it stands.
        QTest::newRow("newer version") << failure(R::NewerVersion) << "";
    }

    void tellerAdvisesOnceByReason()
    {
        QFETCH(fw::Failure, failure);
        QFETCH(QString, advice);
        const QString what = QStringLiteral("Unable to open database.");
        // Words that look like advice are never read for it.
        const QStringList wordings = {
            QStringLiteral("The file \"Acme 2025.db\" could not be used."),
            QStringLiteral("Another program said: please try again later."),
            QStringLiteral("Nothing in the folder was touched. To resolve this issue, see above. Please wait."),
            QStringLiteral("It may have been moved, renamed or deleted (the folder \"/data\")."),
        };
        for (bool unchanged : {false, true}) {
            for (const QString& words : wordings) {
                fw::Failure f = failure;
                f.words = words;
                f.unchanged = unchanged;
                const QString told = fw::failureMessage(f, what);
                QVERIFY2(told.startsWith(what + QStringLiteral("\n\n") + words), qPrintable(told));
                QCOMPARE(told.count(words), 1);
                QCOMPARE(told.count(QStringLiteral("Nothing was changed.")), unchanged ? 1 : 0);
                const QString whole = fw::failureAdvice(f);
                if (advice.isEmpty()) {
                    QVERIFY2(whole.isEmpty(), qPrintable(whole));
                    QCOMPARE(told, what + QStringLiteral("\n\n") + words
                                       + (unchanged ? QStringLiteral(" Nothing was changed.") : QString()));
                    continue;
                }
                QVERIFY2(whole.contains(advice), qPrintable(whole));
                QVERIFY2(told.count(whole.trimmed()) == 1, qPrintable(told));
                QVERIFY2(told.count(advice) == 1, qPrintable(told));
                QVERIFY2(told.endsWith(whole.trimmed()), qPrintable(told));
                // Only a check that ran sends anyone to a backup.
                QCOMPARE(told.contains(QStringLiteral("backup")), failure.checked);
            }
        }
    }

    // A situation a producer names has its own advice, once, in place of
    // the reason's; a lock stays "try again" whoever met it.
    void tellerAdvisesForTheSituation_data()
    {
        using R = fw::Failure::Reason;
        using M = fw::Failure::Remedy;
        QTest::addColumn<fw::Failure>("failure");
        QTest::addColumn<QString>("advice");
        const auto failure = [](R reason, M remedy, int err = 0) {
            fw::Failure f = fw::Failure::of(reason, QStringLiteral("Said."), QStringLiteral("/data/forms.pdf"), remedy);
            f.systemErrno = err;
            return f;
        };
        QTest::newRow("chosen folder, disk full")
            << failure(R::DiskFull, M::ChooseAnotherPlace, ENOSPC) << "or choose a folder on another disk";
        QTest::newRow("chosen folder, no permission")
            << failure(R::NoAccess, M::ChooseAnotherPlace, EACCES) << "ask for permission to write in this one";
        QTest::newRow("chosen name, a folder in the way")
            << failure(R::Other, M::ChooseAnotherPlace, EISDIR) << "Choose another name";
        QTest::newRow("temporary folder full")
            << failure(R::DiskFull, M::TemporaryFolder, ENOSPC) << "set TMPDIR to a folder on a disk with room";
        QTest::newRow("print too large") << failure(R::TooLarge, M::PrintFewer, EFBIG) << "Print fewer forms";
        QTest::newRow("a name in the way") << failure(R::Other, M::MoveAway) << "move it away if it is not needed";
        QTest::newRow("another user's copy")
            << failure(R::InUse, M::WhenOtherUserCloses) << "When that user has closed it";
        QTest::newRow("a lock met in a chosen folder")
            << failure(R::InUse, M::ChooseAnotherPlace, EAGAIN) << "try again once the other program";
        QTest::newRow("a damaged backup")
            << failure(R::Damaged, M::ChooseAnotherBackup) << "Please choose another backup.";
        QTest::newRow("a cancel") << failure(R::Other, M::None) << "";
    }

    void tellerAdvisesForTheSituation()
    {
        QFETCH(fw::Failure, failure);
        QFETCH(QString, advice);
        const QString told = fw::failureMessage(failure, QStringLiteral("Not saved."));
        if (advice.isEmpty()) {
            QCOMPARE(told, QStringLiteral("Not saved.\n\nSaid."));
            return;
        }
        QVERIFY2(told.count(advice) == 1, qPrintable(told));
        QVERIFY2(told.count(QStringLiteral("try again"), Qt::CaseInsensitive) <= 1, qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("backup")) || failure.remedy == fw::Failure::Remedy::ChooseAnotherBackup,
                 qPrintable(told));
    }
};

FW_TEST_MAIN(TestOneCause)
#include "tst_onecause.moc"
