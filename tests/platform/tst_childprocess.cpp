// The tests' second process: the test executable started again in a role.
// Whatever happens to a test, no child is left behind: every wait ends at
// its limit with the child killed, a child goes with its Child and with the
// process that started it; and it runs with the account and limits asked
// for, holding none of the test's open files.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Waits for the parent's go (which never comes in these tests).
FW_CHILD_ROLE(childprocess_silent)
{
    channel.waitForGo();
    return 0;
}

// Starts a grandchild that waits, says its pid, and waits itself.
FW_CHILD_ROLE(childprocess_middle)
{
    fw::test::Child grandchild("childprocess_silent");
    channel.say(QByteArray::number(grandchild.pid()));
    channel.waitForGo();
    return 0;
}

// Says what it runs as: effective uid and gid, its groups, its file-size
// limit, whether SIGXFSZ is ignored, and its open descriptors past the
// standard three.
FW_CHILD_ROLE(childprocess_report)
{
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    struct sigaction xfsz {};
    ::sigaction(SIGXFSZ, nullptr, &xfsz);
    QByteArrayList fds;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d)) {
            const int fd = std::atoi(e->d_name);
            if (e->d_name[0] != '.' && fd > 2 && fd != ::dirfd(d))
                fds << QByteArray::number(fd);
        }
        ::closedir(d);
    }
    channel.say("uid " + QByteArray::number(::geteuid()) + " gid " + QByteArray::number(::getegid()) + " groups "
                + QByteArray::number(::getgroups(0, nullptr)) + " fsize "
                + (r.rlim_cur == RLIM_INFINITY ? QByteArray("none") : QByteArray::number(qulonglong(r.rlim_cur)))
                + " xfsz " + (xfsz.sa_handler == SIG_IGN ? "ignored" : "default") + " fds " + fds.join(','));
    return 0;
}

// Whether process pid is gone, waiting as long as the system takes to
// end a killed process.
bool goneInTime(pid_t pid)
{
    for (int i = 0; i < 60000; ++i) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        QTest::qWait(1);
    }
    return false;
}

} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT
private slots:
    // A child that says nothing and never ends: each wait ends at its
    // limit, the child is killed then, and the wait says it ran out.
    void waitsEndAtTheirLimit_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("a line") << "line";
        QTest::newRow("everything") << "all";
        QTest::newRow("the end") << "end";
    }
    void waitsEndAtTheirLimit()
    {
        QFETCH(QString, wait);
        fw::test::Child child("childprocess_silent");
        QVERIFY2(child.started(), qPrintable(child.startFailure()));
        const pid_t pid = child.pid();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^child \\d+ (said nothing|did not end) "
                                                                             "within 100 ms; killed$")));
        if (wait == QLatin1String("line"))
            QCOMPARE(child.nextLine(100), QByteArray());
        else if (wait == QLatin1String("all"))
            QCOMPARE(child.readAll(100), QByteArray());
        QCOMPARE(child.finish(100), fw::test::Child::TimedOut);
        QVERIFY(child.timedOut());
        QVERIFY(goneInTime(pid));
    }

    // Gone with its Child; gone with the process that started it, were
    // that one killed; a role this executable lacks never starts.
    void noChildOutlivesItsTest()
    {
        pid_t first = -1;
        {
            fw::test::Child child("childprocess_silent");
            QVERIFY2(child.started(), qPrintable(child.startFailure()));
            first = child.pid();
        }
        QVERIFY(goneInTime(first));

        fw::test::Child middle("childprocess_middle");
        const pid_t grandchild = middle.nextLine().toInt();
        QVERIFY(grandchild > 0);
        QCOMPARE(::kill(grandchild, 0), 0);
        middle.kill();
        QCOMPARE(middle.finish(), -1 - SIGKILL);
        QVERIFY(goneInTime(grandchild));

        fw::test::Child none("childprocess_no_such_role");
        QVERIFY(!none.started());
        QCOMPARE(none.finish(), fw::test::Child::NotStarted);
    }

    // The account and the limit asked for, and nothing of the test's open
    // files (a file the test holds open, and locks, stay the test's).
    void childRunsAsAskedWithNoneOfTheTestsFiles_data()
    {
        QTest::addColumn<qint64>("fileSizeLimit");
        QTest::addColumn<bool>("unprivileged");
        QTest::addColumn<uint>("uid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as the test") << qint64(-1) << false << uint(-1) << "uid %1 gid %2 groups %3 fsize none xfsz default fds 3";
        QTest::newRow("files of at most 4096 bytes") << qint64(4096) << false << uint(-1)
                                                     << "uid %1 gid %2 groups %3 fsize 4096 xfsz ignored fds 3";
        QTest::newRow("nobody") << qint64(-1) << true << uint(-1) << "uid 65534 gid 65534 groups 0 fsize none xfsz default fds 3";
        QTest::newRow("another account of a group") << qint64(-1) << false << 61003u
                                                     << "uid 61003 gid 61000 groups 1 fsize none xfsz default fds 3";
    }
    void childRunsAsAskedWithNoneOfTheTestsFiles()
    {
        QFETCH(qint64, fileSizeLimit);
        QFETCH(bool, unprivileged);
        QFETCH(uint, uid);
        QFETCH(QString, expected);
        if ((unprivileged || uid != uint(-1)) && ::geteuid() != 0)
            QSKIP("needs root to run a child as another account");
        QTemporaryDir dir;
        const int held = ::open(QFile::encodeName(dir.filePath(QStringLiteral("held"))).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(held >= 0);
        fw::test::ChildOptions options{.fileSizeLimit = fileSizeLimit, .unprivileged = unprivileged};
        if (uid != uint(-1)) {
            options.uid = uid;
            options.gid = 61000;
            options.groups = {61000};
        }
        fw::test::Child child("childprocess_report", {}, options);
        QVERIFY2(child.started(), qPrintable(child.startFailure()));
        const QString said = QString::fromUtf8(child.nextLine());
        QCOMPARE(child.finish(), 0);
        ::close(held);
        if (expected.contains(QLatin1Char('%')))
            expected = expected.arg(::geteuid()).arg(::getegid()).arg(::getgroups(0, nullptr));
        QCOMPARE(said, expected);
    }
};

FW_TEST_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
