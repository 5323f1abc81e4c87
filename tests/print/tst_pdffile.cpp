// The forms' PDF on a disk that refuses it.

#include "print/FormRenderer.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// Two pages of a 1095-C on the program's own pages.
QList<PageModel> twoPages()
{
    QList<PageModel> models;
    for (const char* name : {"f1095c_1", "f1095c_2"}) {
        PageModel p;
        p.blankPage = QString::fromLatin1(name);
        p.texts.append({0, QStringLiteral("Ann Example 123-45-6789"), QRect(100, 100, 250, 20), 250});
        models << p;
    }
    return models;
}

// Writes the two pages to the path given (without official form pages, the
// folder given for them being empty): "written" or why not.
FW_CHILD_ROLE(pdffile_write)
{
    QApplication app(channel.argc, channel.argv);
    FormRenderer renderer(channel.args.value(1));
    fw::Failure why;
    channel.say(renderer.writePdf(twoPages(), channel.args.value(0), &why) ? QStringLiteral("written") : why.words);
    return 0;
}

} // namespace

class TestPdfFile : public QObject {
    Q_OBJECT
private slots:
    // A PDF the disk refuses at its first byte, in the middle or at its last
    // byte is not left under its name; an earlier one stays; the message
    // names the file, the folder and the reason.
    void pdfOnAFullDisk_data()
    {
        QTest::addColumn<int>("at"); // 0 first byte, 1 middle, 2 last byte
        QTest::newRow("first byte") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last byte") << 2;
    }
    void pdfOnAFullDisk()
    {
        QFETCH(int, at);
        fw::test::TestEnv env;
        FormRenderer renderer(env.path(QStringLiteral("no-forms")));
        const QList<PageModel> models = twoPages();
        const QString path = env.path(QStringLiteral("forms.pdf"));
        fw::Failure error;
        QVERIFY2(renderer.writePdf(models, path, &error), qPrintable(error.words));
        const qint64 size = QFileInfo(path).size();
        QVERIFY(size > 1000);
        const QByteArray earlier = fw::test::fileBytes(path);
        const qint64 limit = at == 0 ? 0 : at == 1 ? size / 2 : size - 1;
        // Painted in a process of its own, which only then meets its limit.
        const QString said = fw::test::inChild("pdffile_write", {path, env.path(QStringLiteral("no-forms"))},
                                               {.fileSizeLimit = limit});
        QVERIFY2(said.contains(QStringLiteral("The file \"forms.pdf\" could not be saved in the folder \"%1\"")
                                   .arg(env.root())),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The file is too large for this disk.")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("The earlier file of that name is unchanged.")));
        QCOMPARE(fw::test::fileBytes(path), earlier);
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("forms.pdf")});
    }
};

FW_TEST_MAIN(TestPdfFile)
#include "tst_pdffile.moc"
