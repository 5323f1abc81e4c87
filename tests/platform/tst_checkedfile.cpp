#include "platform/CheckedFile.h"
#include "platform/Digest.h"
#include "platform/WholeFile.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

using namespace fw;
using namespace fw::test;

namespace {

QByteArray content(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The names in folder other than the expected ones: a temporary left behind.
QStringList strayFiles(const QString& folder, const QStringList& expected)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

// Writes the file (its path) with a content of the size given through the
// checked write: "written" or why not.
FW_CHILD_ROLE(checkedfile_write)
{
    QString error;
    channel.say(writeFileChecked(channel.args.value(0), content(channel.args.value(1).toLongLong()), &error)
                    ? QStringLiteral("written")
                    : error);
    return 0;
}

// Reads the whole file (its path), of at most 1000 bytes: the reason, the
// bytes read and the words, parted by "|".
FW_CHILD_ROLE(checkedfile_read)
{
    QByteArray got;
    const Failure f = readWholeFile(channel.args.value(0), 1000, &got);
    channel.say(QStringLiteral("%1|%2|%3").arg(int(f.reason)).arg(got.size()).arg(f.words));
    return 0;
}

} // namespace

class tst_checkedfile : public QObject {
    Q_OBJECT
private slots:
    void writesWholeOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.bin"));
        const QByteArray bytes = content(700 * 1024); // more than one buffer
        CheckedFile file(path);
        file.keepChecksum();
        QVERIFY(file.open());
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            QCOMPARE(file.write(bytes.mid(at, 1000)), qMin<qint64>(1000, bytes.size() - at));
        QVERIFY2(file.commit(), qPrintable(file.failure()));
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
        QCOMPARE(file.checksum(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(strayFiles(dir.path(), {QStringLiteral("out.bin")}), QStringList());
    }

    // The quick digest kept while writing is the one of the file read back,
    // however the bytes were cut into writes, and any one byte changed on
    // the disk (at the start, inside, in the last partial word) shows.
    void quickDigestTellsTheBytesReadBack_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("changedAt"); // -1: the file as written
        QTest::newRow("as written, odd pieces") << 700 * 1024 + 5 << 1001 << -1;
        QTest::newRow("as written, one byte at a time") << 4099 << 1 << -1;
        QTest::newRow("first byte") << 700 * 1024 + 5 << 7 << 0;
        QTest::newRow("inside") << 700 * 1024 + 5 << 4096 << 333333;
        QTest::newRow("last partial word") << 700 * 1024 + 5 << 65536 << 700 * 1024 + 4;
        QTest::newRow("empty") << 0 << 1 << -1;
    }
    void quickDigestTellsTheBytesReadBack()
    {
        QFETCH(int, size);
        QFETCH(int, piece);
        QFETCH(int, changedAt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("digest.bin"));
        const QByteArray bytes = content(size);
        CheckedFile file(path);
        file.keepQuickDigest();
        file.keepChecksum();
        QVERIFY(file.open());
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            QVERIFY(file.write(bytes.mid(at, piece)) >= 0);
        QVERIFY2(file.commit(), qPrintable(file.failure()));
        if (changedAt >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(changedAt));
            QVERIFY(f.putChar(char(bytes.at(changedAt) ^ 0x20)));
        }
        const FileDigests back = digestsOfFile(path);
        QVERIFY(back.read);
        QCOMPARE(back.quick == file.quickDigest(), changedAt < 0);
        QCOMPARE(back.sha256 == file.checksum(), changedAt < 0);
        // The same bytes in one piece digest alike.
        QuickDigest whole;
        whole.add(bytes.constData(), bytes.size());
        QCOMPARE(whole.value(), file.quickDigest());
    }

    void cancelKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.txt"));
        QVERIFY(writeFileChecked(path, "old", nullptr));
        {
            CheckedFile file(path);
            QVERIFY(file.open());
            file.write("new");
            QVERIFY(file.finish());
        } // dropped unfinished business: no commit
        QCOMPARE(fileBytes(path), QByteArrayLiteral("old"));
        QCOMPARE(strayFiles(dir.path(), {QStringLiteral("keep.txt")}), QStringList());
    }

    // Writes that the system refuses part-way: at the first byte, in the
    // middle and at the last byte; with and without an earlier file.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("earlier");
        const qint64 size = 600 * 1024;
        QTest::newRow("first byte") << qint64(0) << true;
        QTest::newRow("middle") << size / 2 << true;
        QTest::newRow("last byte") << size - 1 << true;
        QTest::newRow("middle, no earlier file") << size / 2 << false;
        QTest::newRow("last byte, no earlier file") << size - 1 << false;
    }
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(qint64, limit);
        QFETCH(bool, earlier);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        if (earlier)
            QVERIFY(writeFileChecked(path, "earlier", nullptr));
        const QString said =
            inChild("checkedfile_write", {path, QString::number(600 * 1024)}, {.fileSizeLimit = limit});
        QVERIFY2(said.contains(QStringLiteral("The file \"report.pdf\" could not be saved in the folder \"%1\"")
                                   .arg(QDir::toNativeSeparators(dir.path()))),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The file is too large for this disk.")), qPrintable(said));
        QCOMPARE(said.contains(QStringLiteral("The earlier file of that name is unchanged.")), earlier);
        QCOMPARE(QFile::exists(path), earlier);
        if (earlier)
            QCOMPARE(fileBytes(path), QByteArrayLiteral("earlier"));
        QCOMPARE(strayFiles(dir.path(), {QStringLiteral("report.pdf")}), QStringList());
    }

    void readOnlyFolder()
    {
        // Reached by the unprivileged child, so that the folder's own mode
        // is what refuses it.
        QTemporaryDir dir(reachableTempTemplate(QStringLiteral("checkedfile")));
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/out.xml");
        QVERIFY(writeFileChecked(path, "earlier", nullptr));
        openFolderToChild(folder, false);
        const QString said = inChild("checkedfile_write", {path, QStringLiteral("3")}, {.unprivileged = true});
        openFolderToChild(folder, true);
        // The folder is named with its owner and group.
        QVERIFY2(said.contains(QStringLiteral("belongs to the user \"")) && said.contains(QStringLiteral("(group \""))
                     && said.contains(QStringLiteral("may not make files in it")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("\"out.xml\"")) && said.contains(folder), qPrintable(said));
        QCOMPARE(fileBytes(path), QByteArrayLiteral("earlier"));
    }

    // Any name the disk takes is written, up to its longest (255 bytes
    // here, in letters of one byte or of two), with no temporary left; an
    // earlier file of that name is replaced. One byte more is refused by the
    // disk itself, and told as a name too long.
    void longestNamesAreWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("250 bytes") << QString(246, QLatin1Char('t')) + QStringLiteral(".pdf") << true;
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('t')) + QStringLiteral(".xml") << true;
        QTest::newRow("254 bytes of two-byte letters") << QString(127, QChar(0x00e9)) << true;
        QTest::newRow("256 bytes") << QString(252, QLatin1Char('t')) + QStringLiteral(".xml") << false;
    }
    void longestNamesAreWritten()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        if (!taken) {
            QVERIFY(!writeFileChecked(path, "new", &error));
            QVERIFY2(error.contains(QStringLiteral("The name is too long")), qPrintable(error));
            QCOMPARE(strayFiles(dir.path(), {}), QStringList());
            return;
        }
        QVERIFY2(writeFileChecked(path, "earlier", &error), qPrintable(error));
        QVERIFY2(writeFileChecked(path, "new", &error), qPrintable(error));
        QCOMPARE(fileBytes(path), QByteArrayLiteral("new"));
        QCOMPARE(strayFiles(dir.path(), {name}), QStringList());
    }

    void missingFolderAndFolderInTheWay()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeFileChecked(dir.filePath(QStringLiteral("none/out.xml")), "x", &error));
        QVERIFY2(error.contains(QStringLiteral("The folder does not exist.")), qPrintable(error));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("taken"))));
        QVERIFY(!writeFileChecked(dir.filePath(QStringLiteral("taken")), "x", &error));
        QVERIFY2(error.contains(QStringLiteral("A folder of that name")), qPrintable(error));
    }

    void reasonsInPlainWords_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no space") << ENOSPC << "The disk is full.";
        QTest::newRow("quota") << EDQUOT << "Your share of the disk is used up.";
        QTest::newRow("too big") << EFBIG << "The file is too large for this disk.";
        QTest::newRow("read-only disk") << EROFS << "The disk cannot be written";
        QTest::newRow("no permission") << EACCES << "The folder cannot be written.";
        QTest::newRow("not permitted") << EPERM << "The folder cannot be written.";
        QTest::newRow("disk error") << EIO << "The disk reported an error";
        QTest::newRow("other") << EXDEV << "The system said: ";
    }
    void reasonsInPlainWords()
    {
        QFETCH(int, err);
        QFETCH(QString, reason);
        const QString text = writeFailureMessage(QStringLiteral("/some/folder/a.xml"), err);
        QVERIFY2(text.startsWith(QStringLiteral("The file \"a.xml\" could not be saved in the folder \"/some/folder\".")),
                 qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        // What happened only: what to do is the teller's (tst_onecause).
        QVERIFY2(!text.contains(QStringLiteral("try again"), Qt::CaseInsensitive), qPrintable(text));
    }

    // A file read whole answers why it was not read: nothing there is
    // Missing, never an error; a file this account may not read names its
    // owner; a folder in its place or a file past the limit is named.
    void readWholeFileSaysWhy()
    {
        QTemporaryDir dir(reachableTempTemplate(QStringLiteral("wholefile")));
        const QString folder = dir.filePath(QStringLiteral("kept"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/choice.txt");
        QByteArray bytes = "left as it was";
        QCOMPARE(readWholeFile(path, 100, &bytes).reason, Failure::Reason::Missing);
        QVERIFY(bytes.isEmpty());

        QVERIFY(writeFileChecked(path, content(100), nullptr));
        QVERIFY(!readWholeFile(path, 100, &bytes).failed());
        QCOMPARE(bytes, content(100));
        const Failure large = readWholeFile(path, 99, &bytes);
        QCOMPARE(large.reason, Failure::Reason::Other);
        QVERIFY2(large.words.contains(path) && large.words.contains(QStringLiteral("100 bytes")),
                 qPrintable(large.words));
        QVERIFY(bytes.isEmpty());

        const QString folderInPlace = folder + QStringLiteral("/a folder.txt");
        QVERIFY(QDir().mkpath(folderInPlace));
        const Failure isFolder = readWholeFile(folderInPlace, 100, &bytes);
        QVERIFY(isFolder.failed());
        QCOMPARE(isFolder.systemErrno, EISDIR);
        QVERIFY2(isFolder.words.contains(folderInPlace), qPrintable(isFolder.words));

        // Read by an account that may enter the folder but not read the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        openFolderToChild(folder, true);
        const QString said = inChild("checkedfile_read", {path}, {.unprivileged = true});
        QVERIFY2(said.startsWith(QStringLiteral("%1|0|").arg(int(Failure::Reason::NoAccess))), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("belongs to the user \"")) && said.contains(QStringLiteral("may not read")),
                 qPrintable(said));
    }
};

FW_TEST_MAIN(tst_checkedfile)
#include "tst_checkedfile.moc"
