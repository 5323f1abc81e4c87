#include "efile/AirFiles.h"
#include "efile/AirText.h"
#include "efile/TextReport.h"
#include "platform/Clock.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/TestEnv.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace fw::efile;
using airtest::Doc;

namespace {

// A device that takes `room` bytes and then refuses every write.
class FailDevice : public QIODevice {
public:
    explicit FailDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* d, qint64 n) override
    {
        if (data.size() + n > m_room) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        data.append(d, n);
        return n;
    }

private:
    qint64 m_room;
};

struct Written {
    MessageOutcome message;
    QString manifest;
    QString manifestError;
};

} // namespace

class TestAirFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<fw::test::TestEnv> m_env;

    static QDateTime fixedTime() { return QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6, 789), Qt::UTC); }

    // Plans and writes one family's message file and manifest in dir.
    static Written writeBoth(Family family, airtest::World& w, const QString& dir, const QList<int>& keys,
                             bool goOn = true)
    {
        Written out;
        MessageJob job;
        job.db = w.db.get();
        job.companyKey = family == Family::GEN ? w.genKey : w.aleKey;
        job.recipientKeys = keys;
        const AirPlan plan = planMessageFile(family, job);
        if (!plan.blocking.isEmpty() || (!goOn && !plan.problems.isEmpty())) {
            out.message.error = (plan.blocking + plan.problems).join(QLatin1Char('\n'));
            return out;
        }
        const QString name = messageFileName(family, w.db->getEFileInfo(0).getTCC(), fw::Clock::now());
        out.message = saveMessageFile(family, dir + QLatin1Char('/') + name, job, plan.writable);
        if (!out.message.ok)
            return out;
        ManifestJob mj;
        mj.db = w.db.get();
        mj.companyKey = job.companyKey;
        mj.settings = airtest::settings();
        mj.message = out.message;
        mj.makeUuid = [] { return QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"); };
        out.manifest = dir + (family == Family::GEN ? QStringLiteral("/109495B_Manifest.xml")
                                                    : QStringLiteral("/109495C_Manifest.xml"));
        if (!saveManifest(family, out.manifest, mj, &out.manifestError))
            out.manifest.clear();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_env = std::make_unique<fw::test::TestEnv>();
        QVERIFY2(!airtest::schemaDir().isEmpty(), "AIR schemas not found");
        fw::Clock::setFixed(fixedTime());
    }
    void cleanupTestCase()
    {
        fw::Clock::setFixed(QDateTime());
        m_env.reset();
    }

    void goldenFiles_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << int(Family::GEN);
        QTest::newRow("1094-C") << int(Family::ALE);
    }
    void goldenFiles()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Golden 2025.db")));
        E_FileInfo t = w.db->getEFileInfo(0);
        if (f == Family::GEN)
            t.setReSubmit1(true);
        else
            t.setReSubmit(true);
        w.db->updateEFileInfo(t);
        const Written out = writeBoth(f, w, dir.path(), f == Family::GEN ? w.genRecipients : w.aleEmployees);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QVERIFY2(!out.manifest.isEmpty(), qPrintable(out.manifestError));
        QCOMPARE(airtest::validate(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path), QString());
        QCOMPARE(airtest::validate(Doc::Manifest, out.manifest), QString());
        const QString golden = QStringLiteral(FW_SOURCE_DIR "/tests/fixtures/efile/")
                               + (f == Family::GEN ? QStringLiteral("gen_") : QStringLiteral("ale_"));
        if (qEnvironmentVariableIsSet("FW_WRITE_GOLDEN")) {
            QFile::remove(golden + QStringLiteral("message.xml"));
            QFile::remove(golden + QStringLiteral("manifest.xml"));
            QFile::copy(out.message.path, golden + QStringLiteral("message.xml"));
            QFile::copy(out.manifest, golden + QStringLiteral("manifest.xml"));
        }
        for (const auto& [written, expected] : {std::pair{out.message.path, golden + QStringLiteral("message.xml")},
                                               std::pair{out.manifest, golden + QStringLiteral("manifest.xml")}}) {
            QFile a(written), b(expected);
            QVERIFY(a.open(QIODevice::ReadOnly));
            QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(expected));
            QCOMPARE(a.readAll(), b.readAll());
        }
    }
};

QTEST_GUILESS_MAIN(TestAirFiles)
#include "tst_airfiles.moc"
