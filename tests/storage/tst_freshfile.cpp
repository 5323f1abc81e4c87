// A fixture's new company file copied from the one the process made first
// is the file Init would have made: the same tables, rows and mode, under
// whichever installation settings are in force.

#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using fw::test::TestEnv;

namespace {

// Everything the file holds, as SQL.
QString dumpOf(const QString& path)
{
    const fw::test::ProgramRun p =
        fw::test::runProgram({QStringLiteral("sqlite3"), QStringLiteral("-readonly"), path, QStringLiteral(".dump")});
    return p.ok() ? QString::fromUtf8(p.out) : QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(p.err);
}

// The file at path as a fixture leaves it: opened by Init (made there by it,
// or copied first) and closed.
QString opened(const QString& path, bool inUse, bool copied)
{
    if (copied) {
        fw::test::freshCompanyFile(path);
        if (QFileInfo(path).size() == 0)
            return QStringLiteral("nothing copied");
    }
    CompanyDatabase db;
    if (!db.Init(path, inUse, false, true, QString()))
        return QStringLiteral("Init failed: ") + db.openFailure();
    db.Close();
    return dumpOf(path);
}

} // namespace

class TestFreshFile : public QObject {
    Q_OBJECT
private slots:
    void aCopyIsTheFileInitMakes_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("otherSettings");
        QTest::newRow("opened to read") << false << false;
        QTest::newRow("opened for work") << true << false;
        QTest::newRow("another installation's accounts and cipher") << true << true;
    }
    void aCopyIsTheFileInitMakes()
    {
        QFETCH(bool, inUse);
        QFETCH(bool, otherSettings);
        TestEnv env;
        // The process's first copy is made under the tests' own settings.
        const QString ours = opened(env.path(QStringLiteral("ours.db")), inUse, true);
        if (otherSettings) {
            QByteArray ini = fw::test::fileBytes(TestEnv::fixture(QStringLiteral("settings.ini")));
            ini.replace("key=TestKey-0123456", "key=OtherKey-987654");
            ini.replace("defaultPassword=Ambient", "defaultPassword=Breeze");
            QVERIFY(fw::InstallSettings::loadCurrent(env.writeFile(QStringLiteral("other.ini"), ini)));
        }
        const QString made = opened(env.path(QStringLiteral("made.db")), inUse, false);
        const QString copied = opened(env.path(QStringLiteral("copied.db")), inUse, true);
        QVERIFY2(made.startsWith(QLatin1String("PRAGMA")), qPrintable(made));
        QCOMPARE(copied, made);
        QCOMPARE(made == ours, !otherSettings);
        QCOMPARE(QFile::permissions(env.path(QStringLiteral("copied.db"))),
                 QFile::permissions(env.path(QStringLiteral("made.db"))));
        fw::test::useTestSettings();
    }
};

FW_TEST_MAIN(TestFreshFile)
#include "tst_freshfile.moc"
