// The hidden files a file is written through beside its place, in a folder
// others may write in: made new, written through their own handle, checked
// to be still theirs before and after they take the place, and found by the
// start-up sweep when a run dies with one.

#include "platform/CheckedFile.h"
#include "platform/ScratchArea.h"
#include "platform/SideFile.h"
#include "tests/support/ChildProcess.h"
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

using namespace fw;
using namespace fw::test;

namespace {

QStringList hiddenIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// A run that dies with a side file: makes one for the file named, writes
// half of it, says its path and waits to be killed.
FW_CHILD_ROLE(sidefile_half_written)
{
    QCoreApplication app(channel.argc, channel.argv);
    SideFile side(channel.args.value(0));
    if (!side.create() || !side.write("half", 4))
        return 1;
    channel.say(QFile::encodeName(side.path()));
    channel.waitForGo();
    return 0;
}

class tst_sidefile : public QObject {
    Q_OBJECT
private slots:
    // A side file is a new regular file of a random name after the target,
    // written through its descriptor; once in place its name is gone.
    void madeNewAndPutInPlace()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Acme 2025.db"));
        SideFile side(target);
        QVERIFY(side.create());
        QVERIFY(QFileInfo(side.path()).fileName().startsWith(QStringLiteral(".Acme 2025.db.")));
        QCOMPARE(QFileInfo(side.path()).fileName().size(), QStringLiteral(".Acme 2025.db.").size() + 6);
        QVERIFY(!QFileInfo(side.path()).isSymLink());
        QVERIFY(side.write("whole", 5) && side.sync() && side.close());
        QVERIFY(side.putInPlace());
        QCOMPARE(fileBytes(target), QByteArray("whole"));
        QCOMPARE(hiddenIn(dir.path()), QStringList());
    }

    // Another account renames the file being made away and plants a link to
    // a private file in its name: nothing takes the target's place, nothing
    // is written through the link, and the writer says why. The same for a
    // plain file of theirs planted there.
    void takenOverNameIsNeverPutInPlace_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to a private file") << true;
        QTest::newRow("a file of another") << false;
    }

    void takenOverNameIsNeverPutInPlace()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString privateFile = dir.filePath(QStringLiteral("home/private.db"));
        QVERIFY(QDir().mkpath(QFileInfo(privateFile).absolutePath()));
        {
            QFile f(privateFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("the user's own") == 14);
        }
        const QString target = dir.filePath(QStringLiteral("shared/report.xml"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QStringList planted;
        SideFile::beforePuttingInPlace() = [&](const QString& path) {
            QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
            if (link)
                QVERIFY(QFile::link(privateFile, path));
            else
                QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            planted << path;
        };
        CheckedFile file(target);
        QVERIFY(file.open());
        QCOMPARE(file.write("the report"), qint64(10));
        const bool committed = file.commit();
        SideFile::beforePuttingInPlace() = {};
        QVERIFY(!committed);
        QCOMPARE(planted.size(), 1);
        QVERIFY2(file.failure().contains(QStringLiteral("renamed or replaced by someone else")), qPrintable(file.failure()));
        QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        QCOMPARE(fileBytes(privateFile), QByteArray("the user's own"));
        // What the other planted is theirs: left as it is.
        QCOMPARE(QFileInfo(planted.first()).isSymLink(), link);
    }

    // A run killed while a side file exists leaves it noted: the next
    // start's sweep removes it, and nothing else of the folder.
    void sideFileOfAKilledRunIsSwept()
    {
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.txt"));
        QFile(kept).open(QIODevice::WriteOnly);
        Child child("sidefile_half_written", {dir.filePath(QStringLiteral("Acme 2025.db"))});
        const QString left = QFile::decodeName(child.nextLine());
        QVERIFY(!left.isEmpty());
        child.kill();
        QCOMPARE(child.finish(), -1 - SIGKILL);
        QVERIFY(QFileInfo::exists(left));
        QVERIFY(sweepLeftovers() > 0);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(kept));
        qputenv("TMPDIR", oldTemp);
    }
};

FW_TEST_MAIN(tst_sidefile)
#include "tst_sidefile.moc"
