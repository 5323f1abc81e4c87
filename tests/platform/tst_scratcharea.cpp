/*
 * Plants an obstacle at the shared name inside a fresh TMPDIR, then follows one run through it:
 * the refusal text, the replacement folder, a killed child and the sweep. TMPDIR belongs to the
 * whole process, so it is set before the first fw call here, and the forked child works under the
 * same value. The checks build on each other: the area found for this run is where the child's
 * folder must appear, and the sweep must then tell the live run from the dead ones.
 */
#include "platform/ScratchArea.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed QVERIFY here returns only from this helper: the failure is recorded, but the calling
// test goes on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

} // namespace

// The temporary folder is the program's own or none: whoever holds the
// shared name, a run's files go to a folder only this account can open, and
// the sweep of the next start still finds what a killed run left.
class tst_scratcharea : public QObject {
    Q_OBJECT
private slots:
    void sharedNameHeldByAnotherIsRefused_data()
    {
        // The holder value picks the obstacle, the wording expected in the refusal and the final
        // check that the obstacle is untouched.
        QTest::addColumn<QString>("holder");
        QTest::newRow("another account's folder") << "account";
        QTest::newRow("a link to a folder") << "link";
    }
    void sharedNameHeldByAnotherIsRefused()
    {
        QFETCH(QString, holder);
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString shared = temp.filePath(QStringLiteral("fennowick1095-%1").arg(::geteuid()));
        if (holder == QLatin1String("account")) {
            if (::geteuid() != 0)
                QSKIP("making a folder of another account needs root");
            QVERIFY(QDir().mkdir(shared));
            put(shared + QStringLiteral("/theirs"), "planted");
            QCOMPARE(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
            // Mode 0777 leaves the folder open to everyone, so the refusal has to rest on its
            // owner and not on denied access.
            QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
        } else {
            QVERIFY(QDir().mkdir(temp.filePath(QStringLiteral("elsewhere"))));
            // The link leads to a real folder of this very account, so a check that followed it
            // would find nothing wrong.
            QVERIFY(QFile::link(temp.filePath(QStringLiteral("elsewhere")), shared));
        }

        const QString refusal = fw::temporaryFolderRefusal();
        const QString mine = fw::runFolder();
        QVERIFY(!mine.isEmpty());
        const QString area = QFileInfo(mine).absolutePath();
        // The replacement is a sibling of the shared name with a dash and a suffix, as in
        // name-1000-xyz for name-1000.
        QVERIFY2(QFileInfo(area).fileName().startsWith(QFileInfo(shared).fileName() + QLatin1Char('-')), qPrintable(mine));
        QCOMPARE(QFileInfo(area).absolutePath(), QFileInfo(shared).absolutePath());
        struct stat st {};
        // lstat does not follow links, so S_ISDIR below holds only for a real folder.
        QCOMPARE(::lstat(QFile::encodeName(area).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 0777, 0700u);
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(shared)) && refusal.contains(QDir::toNativeSeparators(area))
                     && refusal.contains(holder == QLatin1String("account") ? QStringLiteral("belongs to the account")
                                                                           : QStringLiteral("is not a folder")),
                 qPrintable(refusal));
        QVERIFY(fw::scratchTemplate().startsWith(mine));

        // A run killed with a document in its folder, and a private folder an
        // earlier start left with a dead run in it: both go at the next sweep.
        fw::test::ForkedChild child([](const fw::test::ForkedChild::Channel& c) {
            const QString folder = fw::runFolder();
            QFile f(folder + QStringLiteral("/forms.pdf"));
            if (folder.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write("123-45-6789") != 11)
                return 2;
            f.close();
            c.say(QFile::encodeName(folder) + '\n');
            // Waiting keeps the folder in use until the kill, so the child gets no chance to tidy
            // up.
            c.waitForGo();
            return 0;
        });
        const QString killed = QFile::decodeName(child.nextLine());
        QCOMPARE(QFileInfo(killed).absolutePath(), area);
        child.kill();
        // Death by signal is reported as -1 minus its number, so SIGKILL, 9, gives -10; an
        // ordinary exit with 0 or 2 would fail here.
        QCOMPARE(child.finish(), -1 - SIGKILL);
        QVERIFY(QFile::exists(killed + QStringLiteral("/forms.pdf")));
        const QString earlier = shared + QStringLiteral("-Earlie");
        QVERIFY(QDir().mkpath(earlier + QStringLiteral("/run-1-abcdef")));
        QVERIFY(QFile::setPermissions(earlier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The file is closed again at once, so no process holds it, unlike the one of the live
        // run.
        put(earlier + QStringLiteral("/run-1-abcdef/alive"), QByteArray());
        put(earlier + QStringLiteral("/run-1-abcdef/forms.pdf"), "123-45-6789");

        // The count is only a lower bound; the lines below check which folders went.
        QVERIFY(fw::sweepLeftovers() >= 3);
        QVERIFY(!QFileInfo::exists(killed));
        QVERIFY(!QFileInfo::exists(earlier));
        QVERIFY(QFileInfo::exists(mine + QStringLiteral("/alive")));
        // What stands under the shared name is left as it was.
        if (holder == QLatin1String("account")) {
            QCOMPARE(QFileInfo(shared).ownerId(), 65534u);
            QVERIFY(QFileInfo::exists(shared + QStringLiteral("/theirs")));
        } else {
            QVERIFY(QFileInfo(shared).isSymLink());
        }
        qputenv("TMPDIR", oldTemp);
        // With the old value back the refusal is empty, so the answer follows the current TMPDIR
        // and is not remembered from the first call.
        QCOMPARE(fw::temporaryFolderRefusal(), QString());
    }
};

FW_TEST_MAIN(tst_scratcharea)
#include "tst_scratcharea.moc"
