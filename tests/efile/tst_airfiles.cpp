#include "efile/AirFiles.h"
#include "editors/forms/FormRules.h"
#include "efile/AirText.h"
#include "efile/TextReport.h"
#include "platform/Clock.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/GENFilingRows.h"
#include "storage/company/fwDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/efile/AirSeason.h"
#include "tests/storage/RecordSamples.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/HeapCount.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>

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

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

struct Written {
    MessageOutcome message;
    QString manifest;
    QString manifestError;
};

} // namespace

// Names of the most characters the filing takes.
static const QString kLongName =
    QStringLiteral("Great Lakes Regional Manufacturing and Logistics Cooperative Association Co");
static const QString kLongMember =
    QStringLiteral("Dunes Precision Tooling Machining and Fabrication Services of Northwest Ind");

class TestAirFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<fw::test::TestEnv> m_env;

    static QDateTime fixedTime() { return airtest::fixedTime(); }

    // Plans and writes one family's message file and manifest in dir.
    // planned false: every key is written as stored, past the form's rules,
    // to show that the writer makes a valid file of whatever it is given.
    static Written writeBoth(Family family, airtest::World& w, const QString& dir, const QList<int>& keys,
                             bool goOn = true, bool planned = true)
    {
        Written out;
        MessageJob job;
        job.db = w.db.get();
        job.companyKey = family == Family::GEN ? w.genKey : w.aleKey;
        job.recipientKeys = keys;
        const AirPlan plan = airtest::planRun(family, job);
        if (planned && (!plan.blocking.isEmpty() || (!goOn && !plan.problems.isEmpty()))) {
            out.message.error = (plan.blocking + plan.problems.lines()).join(QLatin1Char('\n'));
            return out;
        }
        const QString name = messageFileName(family, w.db->getEFileInfo(0).getTCC(), fw::Clock::now());
        out.message = saveMessageFile(family, dir + QLatin1Char('/') + name, job, planned ? plan.writable : keys);
        if (!out.message.ok)
            return out;
        ManifestJob mj;
        mj.db = w.db.get();
        mj.companyKey = job.companyKey;
        mj.settings = airtest::settings();
        mj.message = out.message;
        mj.makeUuid = [] { return QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"); };
        out.manifest = dir + QLatin1Char('/') + manifestFileName(family, name);
        if (!saveManifest(family, out.manifest, mj, &out.manifestError))
            out.manifest.clear();
        return out;
    }

    // Changes the recipient of that key of the family in the world's file;
    // edit takes either record type.
    template <class Edit>
    static bool editRecord(Family f, airtest::World& w, int key, const Edit& edit)
    {
        CompanyDatabase& db = *w.db;
        if (f == Family::GEN) {
            RecipientGENInfo r = db.getGENRecipientInfo(key);
            edit(r);
            return db.updateGENRecipientInfo(r);
        }
        RecipientALEInfo r = db.getALERecipientInfo(key);
        edit(r);
        return db.updateALERecipientInfo(r);
    }
    template <class Edit>
    static bool editFirst(Family f, airtest::World& w, const Edit& edit)
    {
        return editRecord(f, w, f == Family::GEN ? w.genRecipients.first() : w.aleEmployees.first(), edit);
    }

    // The employer's submission number and record counter.
    static QList<int> filingCounters(Family f, CompanyDatabase& db, int employer)
    {
        return f == Family::GEN
            ? QList<int>{db.getSubmissionId(employer), db.gettheRecordID(employer)}
            : QList<int>{db.getCompanyALEInfo(employer).getSubmissionID(), db.gettheRecordID1(employer)};
    }
    static QList<int> filingCounters(Family f, airtest::World& w)
    {
        return filingCounters(f, *w.db, f == Family::GEN ? w.genKey : w.aleKey);
    }
    // The submission and record ids a statement of the employer holds.
    static QList<int> heldIds(Family f, CompanyDatabase& db, int employer, int key)
    {
        return f == Family::GEN
            ? QList<int>{db.getRec_SubmissionID(key, employer), db.getRec_RecordID(key, employer)}
            : QList<int>{db.getRec_SubmissionID1(key, employer), db.getRec_RecordID1(key, employer)};
    }
    // Writes the message file of a job's records in dir, named as a run
    // names it now.
    static MessageOutcome saveIn(const QTemporaryDir& dir, Family f, const MessageJob& job, const QList<int>& records)
    {
        return saveMessageFile(f, dir.filePath(messageFileName(f, job.db->getEFileInfo(0).getTCC(), fw::Clock::now())),
                               job, records);
    }

    using Season = airtest::Season;
    static QList<int> newEmployer(Family f, CompanyDatabase& db) { return airtest::newEmployer(f, db); }
    static QString receipt(Family f, int n) { return airtest::receipt(f, n); }

    // Kept e-files as a test's rows give them, "submission:kind:receipt:marks",
    // originals this version kept unless marked otherwise:
    // kind R (not a test), T (a test) or C (an earlier version's, not told);
    // marks A (authoritative), a (not), C (a correction of the 1094-C), X
    // (replaced since). Each e-file's key is its submission plus 10.
    static QList<fw::KeptEFile> keptEFiles(const QStringList& rows)
    {
        QList<fw::KeptEFile> files;
        for (const QString& k : rows) {
            const QStringList parts = k.split(u':');
            fw::KeptEFile e;
            e.submission = parts.at(0).toInt();
            e.key = 10 + e.submission;
            e.kind = parts.at(1) == QLatin1String("R")   ? fw::Filing::RealRun
                     : parts.at(1) == QLatin1String("T") ? fw::Filing::TestRun
                                                         : fw::Filing::Carried;
            if (e.kind != fw::Filing::Carried)
                e.run = fw::KeptEFile::Run::Original;
            e.receipt = parts.value(2);
            const QString marks = parts.value(3);
            e.authoritative = marks.contains(u'A') ? 1 : marks.contains(u'a') ? 0 : -1;
            if (marks.contains(u'C')) {
                e.run = fw::KeptEFile::Run::Correction;
                e.corrected1094 = 1;
                e.correctsSubmission = 1;
            }
            if (marks.contains(u'X'))
                e.replacedBy = 99;
            files << e;
        }
        return files;
    }

    // The two families, as the rows of a test's data.
    static void familyRows()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << int(Family::GEN);
        QTest::newRow("1094-C") << int(Family::ALE);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AIR_START(m_env);
    }
    void cleanupTestCase()
    {
        fw::Clock::setFixed(QDateTime());
        m_env.reset();
    }


    // ---- the text sink -------------------------------------------------

    // Each value as the writing sink writes it, and the counting sink
    // counts the same bytes for it.
    void sinkEscapesOnce_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("ampersand") << QStringLiteral("A&B") << QByteArray("<x>A&amp;B</x>\r\n");
        QTest::newRow("less-than") << QStringLiteral("a<b") << QByteArray("<x>a&lt;b</x>\r\n");
        QTest::newRow("entity text") << QStringLiteral("&lt;") << QByteArray("<x>&amp;lt;</x>\r\n");
        QTest::newRow("quotes") << QStringLiteral("\"'>") << QByteArray("<x>&quot;&apos;&gt;</x>\r\n");
        QTest::newRow("empty") << QString() << QByteArray("<x></x>\r\n");
        QTest::newRow("accent") << QStringLiteral("Jos\u00e9") << QByteArray("<x>Jos\xc3\xa9</x>\r\n");
        QTest::newRow("forbidden controls") << QStringLiteral("a\u0001b\u000bc\uffffd") << QByteArray("<x>abcd</x>\r\n");
        QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                        << QByteArray("<x>ab</x>\r\n");
        QTest::newRow("lone low surrogate, pair after it")
            << (QChar(0xDE00) + QStringLiteral("x\U0001F600"))
            << QByteArray("<x>x\xf0\x9f\x98\x80</x>\r\n");
        QTest::newRow("high surrogate at the end") << (QStringLiteral("a") + QChar(0xD83D)) << QByteArray("<x>a</x>\r\n");
        QTest::newRow("two and three bytes") << QStringLiteral("\u00df\u0142\u20ac\u4e2d")
                                             << QByteArray("<x>\xc3\x9f\xc5\x82\xe2\x82\xac\xe4\xb8\xad</x>\r\n");
        QTest::newRow("U+FFFE beside U+FFFD") << QStringLiteral("\ufffe\ufffd")
                                              << QByteArray("<x>\xef\xbf\xbd</x>\r\n");
        QTest::newRow("tab, line feed, return kept") << QStringLiteral("a\tb\nc\rd")
                                                     << QByteArray("<x>a\tb\nc\rd</x>\r\n");
        QTest::newRow("every markup character with accents") << QStringLiteral("\u00c9&<>\"'\u00e9")
            << QByteArray("<x>\xc3\x89&amp;&lt;&gt;&quot;&apos;\xc3\xa9</x>\r\n");
    }
    void sinkEscapesOnce()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TextReport out(&buf);
        QVERIFY(out.Open());
        out.PutXML_string(QStringLiteral("<x>"), value);
        QVERIFY(out.Close());
        QCOMPARE(buf.data(), line);
        TextReport counted{TextReport::CountOnly{}};
        QVERIFY(counted.Open());
        counted.PutXML_string(QStringLiteral("<x>"), value);
        QCOMPARE(counted.GetSize(), qint64(line.size()));
        QVERIFY(counted.Close());
    }

    void sinkNumbersAndSize()
    {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TextReport out(&buf);
        QVERIFY(out.Open());
        QCOMPARE(out.GetSize(), qint64(0));
        out.PutXML_long(QStringLiteral("<p1:N>"), -1);
        out.PutXML_long(QStringLiteral("<p1:N>"), 0);
        out.PutXML(QStringLiteral("<g>"));
        const qint64 size = out.GetSize();
        QCOMPARE(size, qint64(buf.data().size()));
        QCOMPARE(buf.data(), QByteArray("<p1:N>-1</p1:N>\r\n<p1:N>0</p1:N>\r\n<g>\r\n"));
    }

    // Every kind of line, written and counted by the same calls.
    void sinkConstantTagsAndElements()
    {
        const auto lines = [](TextReport& out) {
            out.PutXML(QLatin1StringView("<g>"));
            out.PutXML(QStringLiteral("<\u00e9t\u00e9>"), false);
            out.PutXML(QStringLiteral("<h>"));
            out.PutXML_string(QLatin1StringView("<p1:A>"), QStringLiteral("R&D <\u00e9>"));
            out.PutXML_string(QStringLiteral("<p1:B>"), QStringLiteral("\U0001F600'"));
            out.PutXML_long(QLatin1StringView("<p1:N>"), std::numeric_limits<qint64>::min());
            out.PutXML_long(QLatin1StringView("<p1:N>"), 1234567890123);
            out.PutXML_long(QStringLiteral("<p1:M>"), 0);
            out.PutXML_element(QStringLiteral("p2:"), QLatin1StringView("CityNm"), QStringLiteral("a\u0001'b\""));
            out.PutXML_element(QString(), QLatin1StringView("Empty"), QString());
            out.PutXML_tag(QStringLiteral("p1:"), QLatin1StringView("Grp"), false);
            out.PutXML_tag(QStringLiteral("p1:"), QLatin1StringView("Grp"), true);
            out.PutBytes(QByteArray("<made>\r\n"));
        };
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TextReport out(&buf);
        QVERIFY(out.Open());
        lines(out);
        QVERIFY(out.Close());
        const QByteArray expected("<g>\r\n<\xc3\xa9t\xc3\xa9><h>\r\n<p1:A>R&amp;D &lt;\xc3\xa9&gt;</p1:A>\r\n"
                                  "<p1:B>\xf0\x9f\x98\x80&apos;</p1:B>\r\n"
                                  "<p1:N>-9223372036854775808</p1:N>\r\n<p1:N>1234567890123</p1:N>\r\n"
                                  "<p1:M>0</p1:M>\r\n"
                                  "<p2:CityNm>a&apos;b&quot;</p2:CityNm>\r\n<Empty></Empty>\r\n"
                                  "<p1:Grp>\r\n</p1:Grp>\r\n<made>\r\n");
        QCOMPARE(buf.data(), expected);
        TextReport counted{TextReport::CountOnly{}};
        QVERIFY(counted.Open());
        lines(counted);
        QCOMPARE(counted.GetSize(), qint64(expected.size()));
    }

    void sinkErrorIsSticky()
    {
        FailDevice dev(10);
        TextReport out(&dev);
        QVERIFY(out.Open());
        for (int i = 0; i < 20000; ++i) // more than one chunk
            out.PutXML_string(QStringLiteral("<a>"), QStringLiteral("value"));
        QVERIFY(!out.Close());
        QVERIFY(out.hasError());
        QCOMPARE(out.errorString(), QStringLiteral("disk full"));
        QVERIFY(dev.data.isEmpty());
        QBuffer closed;
        TextReport notOpen(&closed);
        QVERIFY(!notOpen.Open());
    }

    // ---- values as the schemas take them --------------------------------

    void filterString_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tin") << QStringLiteral("12-3456789") << 15 << QStringLiteral("123456789");
        QTest::newRow("phone") << QStringLiteral("(555) 123-4567") << 15 << QStringLiteral("555 1234567");
        QTest::newRow("accent dropped") << QStringLiteral("Ren\u00e9e") << 15 << QStringLiteral("Rene");
        QTest::newRow("capacity") << QStringLiteral("abcdefghijklmnopqrst") << 15 << QStringLiteral("abcdefghijklmn");
        QTest::newRow("nothing left") << QStringLiteral("-.-") << 15 << QString();
    }
    void filterString()
    {
        QFETCH(QString, source);
        QFETCH(int, capacity);
        QFETCH(QString, expected);
        QCOMPARE(fw::efile::filterString(source, capacity), expected);
    }

    void fitText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const int person = int(TextKind::PersonName), business = int(TextKind::BusinessName),
                  street = int(TextKind::Street), city = int(TextKind::City), province = int(TextKind::Province);
        QTest::newRow("accents folded") << person << QStringLiteral("Zo\u00eb \u00d8deg\u00e5rd") << QStringLiteral("Zoe Odegard");
        QTest::newRow("hyphen kept, apostrophe dropped") << person << QStringLiteral("O'Neil-Smith") << QStringLiteral("ONeil-Smith");
        QTest::newRow("blanks collapsed") << person << QStringLiteral("  Mary   Ann  ") << QStringLiteral("Mary Ann");
        QTest::newRow("person cut at 20") << person << QStringLiteral("Abcdefghij Klmnopqrstuv") << QStringLiteral("Abcdefghij Klmnopqrs");
        QTest::newRow("no trailing blank after a cut") << person << QStringLiteral("Abcdefghijklmnopqrs tu") << QStringLiteral("Abcdefghijklmnopqrs");
        QTest::newRow("business keeps & ' ( ) -") << business << QStringLiteral("A&B's (Ohio) - Co., Inc.") << QStringLiteral("A&B's (Ohio) - Co Inc");
        QTest::newRow("sharp s") << business << QStringLiteral("Stra\u00dfe GmbH") << QStringLiteral("Strasse GmbH");
        QTest::newRow("street starts with alnum") << street << QStringLiteral("#5 - 12 Main St.") << QStringLiteral("5 - 12 Main St");
        QTest::newRow("street cut at 35") << street << QStringLiteral("1234 West Very Long Boulevard Name Extension")
                                          << QStringLiteral("1234 West Very Long Boulevard Name");
        QTest::newRow("city letters only") << city << QStringLiteral("St. Paul 2") << QStringLiteral("St Paul");
        QTest::newRow("province") << province << QStringLiteral("Qu\u00e9bec (QC)") << QStringLiteral("Quebec QC");
        // Texts that are nearly clean: each must still be mended.
        QTest::newRow("clean at the limit") << person << QStringLiteral("Abcdefghij Klmnopqrs") << QStringLiteral("Abcdefghij Klmnopqrs");
        QTest::newRow("one past the limit") << person << QStringLiteral("Abcdefghij Klmnopqrst") << QStringLiteral("Abcdefghij Klmnopqrs");
        QTest::newRow("tab inside") << person << QStringLiteral("Mary\tAnn") << QStringLiteral("Mary Ann");
        QTest::newRow("trailing blank") << person << QStringLiteral("Mary ") << QStringLiteral("Mary");
        QTest::newRow("leading blank") << city << QStringLiteral(" Dayton") << QStringLiteral("Dayton");
        QTest::newRow("two blanks inside") << city << QStringLiteral("Fort  Wayne") << QStringLiteral("Fort Wayne");
        QTest::newRow("street starts with a hyphen") << street << QStringLiteral("-12 Main") << QStringLiteral("12 Main");
        QTest::newRow("blank only") << person << QStringLiteral(" ") << QString();
    }
    void fitText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(fw::efile::fitText(text, TextKind(kind)), expected);
    }

    // A birth date the file takes: yyyy-MM-dd of a real day from the year
    // 1000 on, nothing around it; read without the date parser, every
    // record's covered individuals having one, so each edge is pinned here.
    void birthDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        const QList<std::pair<const char*, bool>> cases = {
            {"2020-02-29", true},   {"2000-02-29", true},   {"1900-02-29", false},  {"2019-02-29", false},
            {"2019-02-30", false},  {"2019-04-31", false},  {"2019-04-30", true},   {"2019-12-31", true},
            {"2019-13-01", false},  {"2019-00-10", false},  {"2019-01-00", false},  {"2019-01-32", false},
            {"1000-01-01", true},   {"0999-01-01", false},  {"9999-12-31", true},   {"2019-1-01", false},
            {"2019-01-1", false},   {"2019/01/01", false},  {" 2019-01-01", false}, {"2019-01-01 ", false},
            {"2019-01-01\n", false}, {"20190101", false},  {"", false},            {"2019-01-01T00", false},
            {"+019-01-01", false},  {"2019-0a-01", false},  {"2019--1-01", false},
        };
        for (const auto& [text, taken] : cases)
            QTest::newRow(QByteArray(text).replace('\n', "\\n").constData()) << QString::fromLatin1(text) << taken;
        // Digits of other scripts are no date's.
        QTest::newRow("full-width digits") << QStringLiteral("\uFF12\uFF10\uFF11\uFF19-01-01") << false;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("2019-\u0660\u0661-01") << false;
    }

    void birthDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QCOMPARE(isValidBirthDate(text), taken);
    }

    void codesAndPatterns()
    {
        QCOMPARE(usStateCode(QStringLiteral("Alabama-AL")), QStringLiteral("AL"));
        QCOMPARE(usStateCode(QStringLiteral("tx")), QStringLiteral("TX"));
        QCOMPARE(usStateCode(QStringLiteral("texas")), QStringLiteral("TX"));
        QCOMPARE(usStateCode(QStringLiteral("Ca.")), QString()); // a state is one exactly, never read out of other text
        QCOMPARE(usStateCode(QStringLiteral("None")), QString());
        QCOMPARE(usStateCode(QStringLiteral("Narnia")), QString());
        QCOMPARE(usZip(QStringLiteral("12345-6789"), QStringLiteral("TX")).five, QStringLiteral("12345"));
        QVERIFY(!usZip(QStringLiteral("1234-5"), QStringLiteral("MA")).ok());
        QCOMPARE(countryValue(QStringLiteral("C.A.")).code, QStringLiteral("CA"));
        QCOMPARE(countryValue(QStringLiteral("Canada")).name, QStringLiteral("Canada"));
        QVERIFY(countryValue(QStringLiteral("")).isEmpty());
        QVERIFY(isValidTcc(QStringLiteral("BB12C")));
        QVERIFY(!isValidTcc(QStringLiteral("BA12C"))); // a vowel
        QVERIFY(!isValidTcc(QStringLiteral("bb12c"))); // lower case
        QVERIFY(!isValidTcc(QStringLiteral("12BBC"))); // digits first
        QVERIFY(isValidMessageFileName(QStringLiteral("1094C_Request_BB12C_20260203T140506789Z.xml")));
        QVERIFY(!isValidMessageFileName(QStringLiteral("my efile.xml")));
        QVERIFY(!isValidMessageFileName(QStringLiteral("1094C_Request_BB12C_20260203T140506789Z (1).xml")));
        QCOMPARE(messageFileName(Family::GEN, QStringLiteral("BB12C"), fixedTime()),
                 QStringLiteral("1094B_Request_BB12C_20260203T140506789Z.xml"));
    }


    // ---- a table of fixtures, plain to awkward --------------------------

    void fixturesValidate_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("records");
        QTest::newRow("B as made") << int(Family::GEN) << 0 << 3;
        QTest::newRow("B awkward names and streets") << int(Family::GEN) << 1 << 3;
        QTest::newRow("B 18 covered individuals") << int(Family::GEN) << 2 << 3;
        QTest::newRow("B filer abroad") << int(Family::GEN) << 3 << 3;
        QTest::newRow("B replaces a transmission") << int(Family::GEN) << 4 << 3;
        QTest::newRow("C no Part III, no entity, not corrected") << int(Family::ALE) << 5 << 3;
        QTest::newRow("C 18 covered individuals") << int(Family::ALE) << 2 << 3;
        QTest::newRow("C employer abroad") << int(Family::ALE) << 3 << 3;
        // An employee without a line 14 code is left out by the form's rules.
        QTest::newRow("C no offer code at all") << int(Family::ALE) << 6 << 2;
        QTest::newRow("C replaces a submission") << int(Family::ALE) << 7 << 3;
        QTest::newRow("B 75-character filer name") << int(Family::GEN) << 8 << 3;
        QTest::newRow("C 75-character employer and member names") << int(Family::ALE) << 8 << 3;
    }
    void fixturesValidate()
    {
        QFETCH(int, family);
        QFETCH(int, variant);
        QFETCH(int, records);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Table 2025.db")));
        CompanyDatabase& db = *w.db;
        E_FileInfo t = db.getEFileInfo(0);
        const int firstGen = w.genRecipients.first(), firstAle = w.aleEmployees.first();
        switch (variant) {
        case 1: {
            RecipientGENInfo r = db.getGENRecipientInfo(firstGen);
            r.setName(QStringLiteral("  Fran\u00e7ois   Ren\u00e9 "));
            r.setLName(QStringLiteral("L'\u00c9cuyer & Sons"));
            r.setStreet(QStringLiteral("Apt. #12, 4500 North Saint Lawrence Boulevard Extension West"));
            r.setCity(QStringLiteral("Coeur d'Alene"));
            r.setState(QStringLiteral("Idaho-ID"));
            r.setZip(QStringLiteral("83814-0000"));
            QVERIFY(db.updateGENRecipientInfo(r));
            CompanyGENInfo c = db.getCompanyInfo(w.genKey);
            c.setName(QStringLiteral("Smith & Wesson's \u00c9quipe (USA) - \"Benefits\" Trust #2, Inc."));
            QVERIFY(db.updateCompanyInfo(c));
            break;
        }
        case 2:
            if (f == Family::GEN) {
                RecipientGENInfo r = db.getGENRecipientInfo(firstGen);
                for (int k = 1; k <= 18; ++k)
                    airtest::setCovered(r, k, QStringLiteral("Kid"), QStringLiteral("Number %1").arg(QChar(u'A' + k)),
                                        k % 3 ? QString::number(100450000 + k) : QString(),
                                        k % 3 ? QString() : QStringLiteral("2010-01-%1").arg(k, 2, 10, QChar(u'0')),
                                        k % 2 == 0, {1, 2, 3});
                QVERIFY(db.updateGENRecipientInfo(r));
            } else {
                RecipientALEInfo r = db.getALERecipientInfo(firstAle);
                for (int k = 1; k <= 18; ++k)
                    airtest::setCovered(r, k, QStringLiteral("Kid"), QStringLiteral("Number %1").arg(QChar(u'A' + k)),
                                        k % 3 ? QString::number(100450000 + k) : QString(),
                                        k % 3 ? QString() : QStringLiteral("2010-01-%1").arg(k, 2, 10, QChar(u'0')),
                                        k % 2 == 0, {1, 2, 3});
                QVERIFY(db.updateALERecipientInfo(r));
            }
            break;
        case 3:
            if (f == Family::GEN) {
                CompanyGENInfo c = db.getCompanyInfo(w.genKey);
                c.setaddress_gencomp_notus(true);
                c.setState(QStringLiteral("Ontario"));
                c.setCountry(QStringLiteral("Canada"));
                c.setCity(QStringLiteral("Toronto"));
                QVERIFY(db.updateCompanyInfo(c));
            } else {
                // The postal code of a country abroad, which the employer window takes.
                CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
                c.setaddress_Alecomp_notus(true);
                c.setCity(QStringLiteral("Toronto"));
                c.setState(QStringLiteral("Ontario"));
                c.setCountry(QStringLiteral("CA"));
                c.setZip(QStringLiteral("M5V 3L9"));
                QVERIFY(db.updateCompanyALEInfo(c));
            }
            break;
        case 4:
            airtest::uncorrect(db, w);
            t.setReSubmit(true);
            db.updateEFileInfo(t);
            db.UpdateOrgRecipitId(QStringLiteral("1094B-26-00099999"), 0);
            break;
        case 5: {
            CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
            c.setIsMember(false);
            c.setIsDesign(false);
            c.setIsGroup(false);
            c.setIsGroupNo(true);
            c.setCorrected(false);
            QVERIFY(db.updateCompanyALEInfo(c));
            break;
        }
        case 6: {
            RecipientALEInfo r = db.getALERecipientInfo(firstAle);
            for (const char* m : {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}) {
                r.setFieldValue(QLatin1String(m) + QStringLiteral("OffCov"), QStringLiteral("None"));
                r.setFieldValue(QLatin1String(m) + QStringLiteral("Section"), QStringLiteral("2B"));
            }
            r.setStartMonth(-1);
            QVERIFY(db.updateALERecipientInfo(r));
            break;
        }
        case 7:
            airtest::uncorrect(db, w);
            t.setReSubmit1(true);
            db.updateEFileInfo(t);
            break;
        case 8:
            if (f == Family::GEN) {
                CompanyGENInfo c = db.getCompanyInfo(w.genKey);
                c.setName(kLongName);
                QVERIFY(db.updateCompanyInfo(c));
            } else {
                CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
                c.setName(kLongName);
                c.setName1(kLongMember);
                QVERIFY(db.updateCompanyALEInfo(c));
            }
            break;
        default:
            break;
        }
        const Written out = writeBoth(f, w, dir.path(), f == Family::GEN ? w.genRecipients : w.aleEmployees, true,
                                      variant != 1);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QVERIFY2(!out.manifest.isEmpty(), qPrintable(out.manifestError));
        QCOMPARE(out.message.records, records);
        if (variant == 8) {
            // Names are filed whole up to the 75 characters the file takes.
            QFile written(out.message.path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray text = written.readAll();
            QVERIFY(text.contains(">" + kLongName.toUtf8() + "<"));
            if (f == Family::ALE)
                QVERIFY(text.contains(">" + kLongMember.toUtf8() + "<"));
        }
        QFile manifest(out.manifest);
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QByteArray m = manifest.readAll();
        QVERIFY(m.contains("<irs:ChecksumAugmentationNum>" + airtest::sha256sum(out.message.path).toLatin1() + "<"));
        QVERIFY(m.contains("<AttachmentByteSizeNum>" + QByteArray::number(QFileInfo(out.message.path).size()) + "<"));
        if (variant == 3 && f == Family::ALE) {
            QFile message(out.message.path);
            QVERIFY(message.open(QIODevice::ReadOnly));
            const QByteArray text = message.readAll();
            QVERIFY(text.contains("<p1:ForeignAddressGrp>"));
            QVERIFY(text.contains("<p1:ForeignPostalCd>M5V 3L9</p1:ForeignPostalCd>"));
        }
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(out.message.path).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(out.manifest).permissions() & others, QFileDevice::Permissions());
        AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path);
        AIR_VALIDATE(Doc::Manifest, out.manifest);
    }

    // ---- identifiers --------------------------------------------------

    void countersAndStoredIds_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("B") << int(Family::GEN);
        QTest::newRow("C") << int(Family::ALE);
    }
    void countersAndStoredIds()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Ids 2025.db")));
        CompanyDatabase& db = *w.db;
        const bool gen = f == Family::GEN;
        const int key = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        auto submission = [&] { return filingCounters(f, db, key).at(0); };
        auto recordCounter = [&] { return filingCounters(f, db, key).at(1); };
        const int s0 = submission(), r0 = recordCounter();

        // A run the tax authority would refuse moves nothing.
        E_FileInfo t = db.getEFileInfo(0);
        t.setTCC(QStringLiteral("BA12C"));
        db.updateEFileInfo(t);
        QVERIFY(!writeBoth(f, w, dir.path(), keys).message.ok);
        QCOMPARE(submission(), s0);
        // So does a file that cannot be written.
        t.setTCC(QStringLiteral("BB12C"));
        db.updateEFileInfo(t);
        MessageJob job{&db, key, keys, false, QString()};
        const QString bad = dir.filePath(QStringLiteral("missing/") + messageFileName(f, t.getTCC(), fixedTime()));
        QVERIFY(!saveMessageFile(f, bad, job, keys).ok);
        QCOMPARE(submission(), s0);
        QCOMPARE(recordCounter(), r0);
        // A renamed file is refused with the reason.
        const MessageOutcome renamed = saveMessageFile(f, dir.filePath(QStringLiteral("efile.xml")), job, keys);
        QVERIFY(!renamed.ok);
        QVERIFY(renamed.error.contains(QStringLiteral("name")));
        QCOMPARE(submission(), s0);

        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QCOMPARE(submission(), s0 + 1);
        QCOMPARE(recordCounter(), r0 + int(keys.size()));
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(heldIds(f, db, key, keys[i]), (QList<int>{s0, r0 + i}));
        QCOMPARE(db.getFile_Size(0), out.message.size);
        QCOMPARE(db.getFilePath(0), out.message.path);
        QCOMPARE(db.getFileName(0), out.message.name);
        QCOMPARE(db.getUUID(0), QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"));
        // The next file continues both sequences.
        QFile::remove(out.message.path);
        const Written next = writeBoth(f, w, dir.path(), keys.mid(0, 1));
        QVERIFY2(next.message.ok, qPrintable(next.message.error));
        QCOMPARE(submission(), s0 + 2);
        QCOMPARE(recordCounter(), r0 + int(keys.size()) + 1);
    }

    // A correction names only a record that was filed. An employer of this
    // file whose statements the program stored and filed itself: in its
    // first filing a statement marked CORRECTED is refused and named (it
    // holds ids 1 and 1 like the first record it would name); after a real
    // original, one filed then is corrected by its own record, one added
    // since and marked CORRECTED is refused and named, and nothing moves.
    void correctionNamesOnlyAFiledRecord_data() { familyRows(); }
    void correctionNamesOnlyAFiledRecord()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Corrections 2025.db")));
        CompanyDatabase& db = *w.db;
        // Another employer of the file, made and filled by the program.
        int employer = -1;
        QList<int> keys;
        const auto setCorrected = [&](int key, bool corrected) {
            QVERIFY(editRecord(f, w, key, [corrected](auto& r) { r.setCorrected(corrected); }));
        };
        const auto insertPerson = [&](const QString& ssn, bool corrected) {
            if (gen) {
                auto [r, sponsor] = airtest::genRecipients(employer).first();
                r.setSSN(ssn);
                r.setCorrected(corrected);
                QVERIFY(db.insertGENRecipientInfoImportPrioryears(r, sponsor));
                keys << r.getPK();
            } else {
                RecipientALEInfo r = airtest::aleEmployees(employer).first();
                r.setSSN(ssn);
                r.setCorrected(corrected);
                QVERIFY(db.insertALERecipientInfo(r));
                keys << r.getPK();
            }
        };
        if (gen) {
            CompanyGENInfo c = airtest::genFiler();
            c.setName(QStringLiteral("Second Provider"));
            QVERIFY(db.insertCompanyInfo(c));
            employer = c.getPK();
        } else {
            CompanyALEInfo c = airtest::aleEmployer();
            c.setName(QStringLiteral("Second Employer"));
            c.setCorrected(false);
            QVERIFY(db.insertCompanyALEInfo(c));
            employer = c.getPK();
        }
        insertPerson(QStringLiteral("401-11-1111"), false);
        insertPerson(QStringLiteral("401-22-2222"), true);
        // Blanks around a pasted receipt ID are no part of it.
        E_FileInfo t = db.getEFileInfo(0);
        t.setRecipitId(QStringLiteral("  ") + airtest::receiptOf(f) + QStringLiteral(" "));
        db.updateEFileInfo(t);
        const auto submission = [&] { return filingCounters(f, db, employer).at(0); };
        const auto recordOf = [&](int key) { return heldIds(f, db, employer, key).at(1); };
        QCOMPARE(recordOf(keys.at(1)), 1);
        QCOMPARE(submission(), 1);

        // The employer's first filing: the corrected one was never filed.
        const QString person = gen ? QStringLiteral("Recipient Jane Smith-Jones (SSN ending 2222)")
                                   : QStringLiteral("Employee Aaron Baker (SSN ending 2222)");
        const auto refusedAsNeverFiled = [&](const QList<int>& chosen, int neverFiled) {
            MessageJob job{&db, employer, chosen, false, QString()};
            const AirPlan plan = planMessageFile(f, job);
            const QString all = (plan.blocking + plan.problems.lines()).join(u'\n');
            QVERIFY2(!plan.blocking.isEmpty(), qPrintable(all));
            QCOMPARE(plan.neverFiledCorrections, 1);
            QVERIFY2(plan.problems.lines().join(u'\n').contains(
                         QStringLiteral("%1: is marked CORRECTED but was never e-filed").arg(person)),
                     qPrintable(all));
            QVERIFY2(all.contains(QStringLiteral("untick CORRECTED to file it as an original")), qPrintable(all));
            QVERIFY(!plan.writable.contains(neverFiled));
        };
        refusedAsNeverFiled(keys, keys.at(1));
        QCOMPARE(submission(), 1);

        // Unticked, both go in a real original.
        setCorrected(keys.at(1), false);
        {
            MessageJob job{&db, employer, keys, false, QString()};
            const AirPlan plan = planMessageFile(f, job);
            QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
            QCOMPARE(plan.writable, keys);
            const MessageOutcome first = saveIn(dir, f, job, plan.writable);
            QVERIFY2(first.ok, qPrintable(first.error));
            QFile::remove(first.path);
        }
        QCOMPARE(submission(), 2);
        const int filedRecord = recordOf(keys.at(0));

        // Then one added, stored with the same ids 1 and 1, and marked
        // CORRECTED beside one that was filed.
        keys.removeLast();
        insertPerson(QStringLiteral("401-22-2222"), true);
        QCOMPARE(recordOf(keys.at(1)), 1);
        setCorrected(keys.at(0), true);
        refusedAsNeverFiled(keys, keys.at(1));
        QCOMPARE(submission(), 2);

        // The one filed is corrected by its own record, with the receipt ID
        // as typed but its blanks.
        MessageJob job{&db, employer, {keys.at(0)}, false, QString()};
        const AirPlan plan = planMessageFile(f, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
        QCOMPARE(int(plan.kind), int(RunKind::Correction));
        const MessageOutcome fix = saveIn(dir, f, job, plan.writable);
        QVERIFY2(fix.ok, qPrintable(fix.error));
        const QByteArray xml = fw::test::fileBytes(fix.path);
        QVERIFY2(xml.contains("<p1:CorrectedUniqueRecordId>" + airtest::receiptOf(f).toLatin1() + "|1|"
                              + QByteArray::number(filedRecord) + "</"),
                 xml.constData());

        // A file an earlier version kept cannot tell whether a statement
        // holding the first record's ids was filed: its correction is told
        // before anything is written, not refused.
        QVERIFY(db.db().exec(QStringLiteral("update %1 set Filed = ? where pk = ?;")
                                 .arg(gen ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1")),
                             {int(fw::Filing::Unsure), keys.at(1)}));
        const AirPlan unsure = planMessageFile(f, MessageJob{&db, employer, {keys.at(1)}, false, QString()});
        QVERIFY2(unsure.blocking.isEmpty(), qPrintable(unsure.blocking.join(u'\n')));
        QCOMPARE(unsure.writable, QList<int>{keys.at(1)});
        QVERIFY2(unsure.notes.text().contains(QStringLiteral("%1: is marked CORRECTED and holds the filing numbers of "
                                                              "this employer's first record").arg(person)),
                 qPrintable(unsure.notes.text()));
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, fix.path);
    }

    // A test files nothing. A test never corrects the record a real filing
    // gave (refused, named, never told to change the marks); a correction
    // made for real after a test run names the record the real filing
    // gave, not the test's; a form only tests carried is corrected in a test
    // and refused outside one, named.
    // The employer and its people are made and filed by the program.
    void testRunsCorrectNothingForReal_data() { familyRows(); }
    void testRunsCorrectNothingForReal()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Tests 2025.db")));
        CompanyDatabase& db = *w.db;
        QList<int> keys = newEmployer(f, db);
        QCOMPARE(keys.size(), 4);
        const int employer = keys.takeFirst();
        QString typed = airtest::receiptOf(f);
        const auto plan = [&](bool test, const QList<int>& chosen) {
            E_FileInfo t = db.getEFileInfo(0);
            t.setTest(test);
            t.setRecipitId(typed);
            db.updateEFileInfo(t);
            return planMessageFile(f, MessageJob{&db, employer, chosen, false, QString()});
        };
        // The message file of a run of the chosen, all of them filed; "" and
        // why when it is not written.
        QString why;
        const auto file = [&](bool test, const QList<int>& chosen) {
            const AirPlan p = plan(test, chosen);
            why = p.blocking.join(u'\n');
            if (!p.blocking.isEmpty() || p.writable != chosen)
                return QByteArray();
            const MessageOutcome out = saveIn(dir, f, MessageJob{&db, employer, chosen, false, QString()}, p.writable);
            why = out.error;
            const QByteArray xml = out.ok ? fw::test::fileBytes(out.path) : QByteArray();
            QFile::remove(out.path);
            return xml;
        };
        const auto storedIds = [&](int key) {
            const QList<int> ids = heldIds(f, db, employer, key);
            return QStringLiteral("%1|%2").arg(ids.at(0)).arg(ids.at(1));
        };
        const auto setCorrected = [&](int key) {
            QVERIFY(editRecord(f, w, key, [](auto& r) { r.setCorrected(true); }));
        };

        QVERIFY2(!file(false, keys.mid(0, 2)).isEmpty(), qPrintable(why));
        const QString filed = storedIds(keys.at(0));
        // A test of its correction: refused; a test original of the third.
        setCorrected(keys.at(0));
        const AirPlan testOfIt = plan(true, {keys.at(0)});
        QCOMPARE(testOfIt.neverFiledCorrections, 1);
        QVERIFY2(testOfIt.problems.text().contains(QStringLiteral("its last e-file was not a test")),
                 qPrintable(testOfIt.problems.text()));
        QVERIFY2(!testOfIt.blocking.join(u' ').contains(QStringLiteral("untick")),
                 qPrintable(testOfIt.blocking.join(u' ')));
        const QByteArray tested = file(true, {keys.at(2)});
        QVERIFY2(!tested.isEmpty(), qPrintable(why));
        QCOMPARE(storedIds(keys.at(0)), filed);
        QVERIFY(storedIds(keys.at(2)) != QStringLiteral("1|1"));
        // The real correction names what the real filing gave.
        const QByteArray fixed = file(false, {keys.at(0)});
        QVERIFY2(fixed.contains(QStringLiteral("<p1:CorrectedUniqueRecordId>%1|%2</")
                                    .arg(airtest::receiptOf(f), filed)
                                    .toLatin1()),
                 fixed.constData());

        // The third, only tested, has a record to correct in a test alone.
        setCorrected(keys.at(2));
        const AirPlan refused = plan(false, {keys.at(2)});
        QCOMPARE(refused.neverFiledCorrections, 1);
        QVERIFY(refused.writable.isEmpty());
        QVERIFY2(refused.problems.text().contains(QStringLiteral("is marked CORRECTED but was e-filed only in a test")),
                 qPrintable(refused.problems.text()));
        QVERIFY2(refused.blocking.join(u' ').contains(QStringLiteral("or e-filed only in a test")),
                 qPrintable(refused.blocking.join(u' ')));
        // In a test, by a test's receipt: the real one's is refused.
        const AirPlan byRealReceipt = plan(true, {keys.at(2)});
        QVERIFY2(byRealReceipt.blocking.join(u'\n').contains(QStringLiteral("A test e-file names only the receipt of a "
                                                                            "test e-file")),
                 qPrintable(byRealReceipt.blocking.join(u'\n')));
        typed = QStringLiteral("%1-26-00077777").arg(f == Family::GEN ? QStringLiteral("1094B") : QStringLiteral("1094C"));
        const AirPlan inTest = plan(true, {keys.at(2)});
        QVERIFY2(inTest.blocking.isEmpty(), qPrintable(inTest.blocking.join(u'\n')));
        QCOMPARE(inTest.writable, QList<int>{keys.at(2)});
    }

    // What an original run asks before it writes: the records an earlier
    // real run carried (a test run files nothing), and a receipt ID typed
    // that no corrected record names. A correction asks only about such
    // records it carries unmarked; a replacement or a test asks nothing.
    void originalRunQuestion_data()
    {
        QTest::addColumn<bool>("earlierTest"); // the earlier run of the employees was a test
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("change"); // "", "corrected", "replacement", "test", "then tested"
                                             // (a test run of all three after the earlier run), "older" (the
                                             // earlier run an earlier version's, which kept no kind of run)
        QTest::addColumn<QStringList>("asked"); // empty when nothing is asked
        const QString filed = QStringLiteral("2 of the 3 Forms 1095-C it carries were filed already by an earlier "
                                             "e-file that was not a test. Filed in another original, they would");
        const QString typed = QStringLiteral("The Original Receipt ID \"1094C-26-00000077\" is typed, but no form "
                                             "it carries is marked CORRECTED:");
        QTest::newRow("after a real run") << false << "" << "" << QStringList{filed};
        QTest::newRow("after a test run") << true << "" << "" << QStringList{};
        QTest::newRow("receipt typed, after a test run") << true << "1094C-26-00000077" << "" << QStringList{typed};
        QTest::newRow("both") << false << " 1094C-26-00000077 " << "" << QStringList{filed, typed};
        // A correction carries every form chosen: a filed one not marked
        // CORRECTED would go in as an original again.
        QTest::newRow("a correction carrying a filed form not corrected")
            << false << "1094C-26-00000077" << "corrected"
            << QStringList{QStringLiteral("This e-file is a correction, but 1 of the 3 Forms 1095-C it carries was "
                                          "filed already by an earlier e-file and is not marked CORRECTED: it would "
                                          "go to the tax authority again as an original")};
        QTest::newRow("a corrected 1094-C carrying a filed form not corrected")
            << false << "1094C-26-00000077" << "1094-C corrected"
            << QStringList{QStringLiteral("This e-file is a correction, but the Form 1095-C it carries was filed "
                                          "already by an earlier e-file and is not marked CORRECTED"),
                           QStringLiteral("Create the e-file anyway?")};
        QTest::newRow("a correction of the corrected form alone")
            << false << "1094C-26-00000077" << "corrected alone" << QStringList{};
        QTest::newRow("a replacement") << false << "1094C-26-00000077" << "replacement" << QStringList{};
        QTest::newRow("a test") << false << "1094C-26-00000077" << "test" << QStringList{};
        QTest::newRow("after a real run and a test") << false << "" << "then tested" << QStringList{filed};
        // A form filed, then marked VOID and CORRECTED, is not carried: it
        // makes no correction.
        QTest::newRow("receipt typed, a VOID form marked CORRECTED")
            << false << "1094C-26-00000077" << "void corrected"
            << QStringList{QStringLiteral("1 of the 2 Forms 1095-C it carries was filed already"),
                           QStringLiteral("is typed, but no form it carries is marked CORRECTED (a form marked VOID "
                                          "is not carried):")};
        QTest::newRow("after an earlier version's run")
            << false << "" << "older"
            << QStringList{QStringLiteral("2 of the 3 Forms 1095-C it carries were carried already by an earlier "
                                          "e-file (for them this company file, kept then by an earlier version of "
                                          "the program, does not say whether that e-file was a test). Filed in "
                                          "another original, they may")};
        // An earlier version's file: the two hold the employer's first
        // record's numbers after it filed, which cannot tell whether they
        // were filed; they are asked about as filed.
        QTest::newRow("in doubt after an upgrade")
            << false << "" << "unsure"
            << QStringList{QStringLiteral("2 of the 3 Forms 1095-C it carries were filed already by an earlier "
                                          "e-file, or may have been (this company file, kept then by an earlier "
                                          "version of the program, does not say whether they were filed at all"),
                           QStringLiteral("Filed in another original, they may reach the tax authority twice.")};
        // A correction carrying a form the file cannot say was filed says so
        // too, where it says what may reach the tax authority twice.
        QTest::newRow("a correction carrying a form in doubt")
            << false << "1094C-26-00000077" << "corrected unsure"
            << QStringList{QStringLiteral("This e-file is a correction, but 1 of the 3 Forms 1095-C it carries was "
                                          "filed already by an earlier e-file, or may have been (this company file, "
                                          "kept then by an earlier version of the program, does not say whether it "
                                          "was filed at all"),
                           QStringLiteral("is not marked CORRECTED: it may go to the tax authority again as an "
                                          "original")};
        QTest::newRow("one of a kind not kept, one in doubt")
            << false << "" << "older and unsure"
            << QStringList{QStringLiteral("does not say whether the e-file that carried 1 of them was a test, nor "
                                          "whether 1 of them was filed at all: it holds the numbers of the "
                                          "employer's first record")};
    }
    void originalRunQuestion()
    {
        QFETCH(bool, earlierTest);
        QFETCH(QString, receipt);
        QFETCH(QString, change);
        QFETCH(QStringList, asked);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Again 2025.db")));
        CompanyDatabase& db = *w.db;
        // An employer of the program's own making, nothing corrected; two of
        // its three employees were carried by an earlier run.
        QList<int> keys = newEmployer(Family::ALE, db);
        QCOMPARE(keys.size(), 4);
        const int employer = keys.takeFirst();
        E_FileInfo t = db.getEFileInfo(0);
        t.setTest(earlierTest);
        t.setRecipitId(QString());
        db.updateEFileInfo(t);
        {
            MessageJob earlier{&db, employer, keys.mid(0, 2), false, QString()};
            const MessageOutcome out = saveIn(dir, Family::ALE, earlier, keys.mid(0, 2));
            QVERIFY2(out.ok, qPrintable(out.error));
        }
        if (change == QLatin1String("then tested")) {
            t.setTest(true);
            db.updateEFileInfo(t);
            MessageJob tested{&db, employer, keys, false, QString()};
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tested")));
            const MessageOutcome out = saveMessageFile(
                Family::ALE,
                dir.filePath(QStringLiteral("tested/") + messageFileName(Family::ALE, t.getTCC(), fw::Clock::now())),
                tested, keys);
            QVERIFY2(out.ok, qPrintable(out.error));
        }
        if (change == QLatin1String("older"))
            QVERIFY(db.db().exec(QStringLiteral("update recipient_C_1 set Filed = ? where Filed = ?;"),
                                 {int(fw::Filing::Carried), int(fw::Filing::RealRun)}));
        if (change == QLatin1String("unsure") || change == QLatin1String("corrected unsure"))
            QVERIFY(db.db().exec(QStringLiteral("update recipient_C_1 set Filed = ? where Filed = ?;"),
                                 {int(fw::Filing::Unsure), int(fw::Filing::RealRun)}));
        if (change == QLatin1String("older and unsure"))
            QVERIFY(db.db().exec(QStringLiteral("update recipient_C_1 set Filed = case pk when ? then ? else ? end "
                                                "where Filed = ?;"),
                                 {keys.at(0), int(fw::Filing::Carried), int(fw::Filing::Unsure),
                                  int(fw::Filing::RealRun)}));
        t.setTest(change == QLatin1String("test"));
        t.setRecipitId(receipt);
        t.setReSubmit(change == QLatin1String("replacement"));
        db.updateEFileInfo(t);
        const bool voided = change == QLatin1String("void corrected");
        if (change == QLatin1String("corrected alone"))
            keys = keys.mid(0, 1);
        if (change == QLatin1String("1094-C corrected")) {
            CompanyALEInfo c = db.getCompanyALEInfo(employer);
            c.setCorrected(true);
            QVERIFY(db.updateCompanyALEInfo(c));
            keys = keys.mid(1, 1);
        }
        if (change.startsWith(QLatin1String("corrected")) || voided) {
            RecipientALEInfo r = db.getALERecipientInfo(keys.first());
            r.setCorrected(true);
            r.setVoided(voided);
            QVERIFY(db.updateALERecipientInfo(r));
        }
        const AirPlan plan = planMessageFile(Family::ALE, MessageJob{&db, employer, keys, false, QString()});
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
        QCOMPARE(plan.writable, voided ? keys.mid(1) : keys);
        const QString question = fw::efile::originalRunQuestion(Family::ALE, plan);
        QCOMPARE(question.isEmpty(), asked.isEmpty());
        for (const QString& part : asked)
            QVERIFY2(question.contains(part), qPrintable(question));
    }

    // The receipt ID a correction or a replacement names is the tax
    // authority's receipt of a transmission of the run's family: today's
    // 1094B-/1094C-, the first years' 1095B-/1095C-, processed from the tax
    // year to the year after today's.
    void receiptIds_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("thisYear");
        QTest::addColumn<QString>("reason"); // "" when taken
        const int b = int(Family::GEN), c = int(Family::ALE);
        QTest::newRow("C receipt") << c << "1094C-26-00012345" << 2026 << "";
        QTest::newRow("B receipt") << b << "1094B-26-00012345" << 2026 << "";
        QTest::newRow("C receipt of the first years' shape") << c << "1095C-26-00012345" << 2026 << "";
        QTest::newRow("B receipt of the first years' shape") << b << "1095B-25-00012345" << 2026 << "";
        QTest::newRow("blanks around it") << c << " \t1094C-26-00012345 " << 2026 << "";
        QTest::newRow("the tax year's own") << c << "1094C-25-00012345" << 2026 << "";
        QTest::newRow("sent late, processed in 2027") << c << "1094C-27-00012345" << 2027 << "";
        QTest::newRow("a correction in 2029") << b << "1094B-29-00012345" << 2029 << "";
        QTest::newRow("the year after today's") << c << "1094C-27-00012345" << 2026 << "";
        QTest::newRow("two years after today's")
            << c << "1094C-28-00012345" << 2026 << "carries the year 2028, which has not come yet";
        QTest::newRow("a clock before the tax year") << c << "1094C-26-00012345" << 2019 << "";
        QTest::newRow("a longer number") << b << "1094B-26-000123456" << 2026 << "is not a receipt ID";
        QTest::newRow("the other family's") << c << "1094B-26-00012345" << 2026
                                            << "is the receipt of a transmission of Forms 1094-B and 1095-B";
        QTest::newRow("B run, C receipt") << b << "1094C-26-00012345" << 2026 << "whose receipt IDs begin with 1094B";
        QTest::newRow("B run, C receipt of the first years")
            << b << "1095C-26-00012345" << 2026 << "whose receipt IDs begin with 1094B";
        QTest::newRow("a 1094-A receipt") << c << "1094A-26-00012345" << 2026
                                          << "is not the receipt of a transmission of Forms 1094-C and 1095-C";
        QTest::newRow("last year's") << c << "1094C-24-00012345" << 2026 << "of another year (2024)";
        QTest::newRow("lower case") << c << "1094c-26-00012345" << 2026 << "is in lower case";
        QTest::newRow("a non-breaking space inside") << c << "1094C-26-\u00a000012345" << 2026
                                                     << "holds a non-breaking space";
        QTest::newRow("a blank inside") << c << "1094C-26 00012345" << 2026 << "holds a blank";
        QTest::newRow("|4 appended") << c << "1094C-26-00012345|4" << 2026 << "holds \"|\": type the receipt ID alone";
        QTest::newRow("a number cut short") << c << "1094C-26-0012345" << 2026 << "is not a receipt ID";
        QTest::newRow("another form") << c << "1099C-26-00012345" << 2026 << "is not a receipt ID";
        QTest::newRow("empty") << c << "  " << 2026 << "is empty";
    }
    void receiptIds()
    {
        QFETCH(int, family);
        QFETCH(QString, typed);
        QFETCH(int, thisYear);
        QFETCH(QString, reason);
        fw::Clock::setFixed(QDateTime(QDate(thisYear, 6, 30), QTime(12, 0), Qt::UTC));
        const QString why = receiptIdProblem(Family(family), typed);
        fw::Clock::setFixed(fixedTime());
        if (reason.isEmpty())
            QCOMPARE(why, QString());
        else
            QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // Which earlier e-file a run names by the receipt ID typed: told by the
    // forms marked CORRECTED, by a receipt kept with an e-file, or by the
    // employer having one; else asked, never guessed. Rows: the family, the
    // employer's e-files ("submission:kind[:receipt]", kind R real, T test, C an older
    // file's), the receipt typed, a test run, whether the file names a
    // submission, where the corrections were filed (0 none), the key
    // chosen; then the verdict (N named, A ask, X refused, - none), the
    // submission named or the choices' count, whether it keeps the receipt,
    // and words the verdict holds.
    void earlierEFileIsToldOrAsked_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("testRun");
        QTest::addColumn<bool>("namesSubmission");
        QTest::addColumn<int>("correctedIn");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<QString>("words");
        const int c = int(Family::ALE);
        const QString r = QStringLiteral("1094C-26-00000101"), other = QStringLiteral("1094C-26-00000999");
        const QStringList two = {QStringLiteral("1:R"), QStringLiteral("2:R")};
        QTest::newRow("names nothing") << c << two << r << false << false << 0 << -1 << "-" << 0 << false << "";
        QTest::newRow("the one real e-file") << c << QStringList{QStringLiteral("1:T"), QStringLiteral("2:R")} << r << false
                                             << true << 0 << -1 << "N" << 2 << true
                                             << "is taken as the receipt of the employer's one e-file that was not a test";
        QTest::newRow("two real, the receipt of neither kept") << c
            << two << r << false << true << 0 << -1 << "A" << 2 << false << "The employer has 2 e-files that were not tests";
        QTest::newRow("two real, the receipt kept with the second") << c
            << QStringList{QStringLiteral("1:R"), QStringLiteral("2:R:") + r} << r << false << true << 0 << -1 << "N" << 2
            << false << "";
        QTest::newRow("two real, another receipt kept") << c
            << QStringList{QStringLiteral("1:R:") + other, QStringLiteral("2:R")} << r << false << true << 0 << -1 << "A"
            << 2 << false << "";
        QTest::newRow("the one real e-file has another receipt") << c
            << QStringList{QStringLiteral("1:R:") + other} << r << false << true << 0 << -1 << "A" << 1 << false
            << "Its receipt ID was typed as \"" + other + "\" before";
        QTest::newRow("tests only") << c << QStringList{QStringLiteral("1:T")} << r << false << true << 0 << -1 << "X" << 0
                                    << false << "no earlier e-file that was not a test";
        QTest::newRow("none at all") << c << QStringList{} << r << true << true << 0 << -1 << "X" << 0 << false
                                     << "no earlier test e-file for this e-file to name";
        QTest::newRow("a test names a test's") << c << QStringList{QStringLiteral("1:T")} << r << true << true << 0 << -1 << "N"
                                               << 1 << true << "";
        // A receipt is one e-file's: a test's is never filed in a real run,
        // nor a real one's in a test.
        QTest::newRow("a test's receipt is no filing's") << c
            << QStringList{QStringLiteral("1:T:") + r, QStringLiteral("2:R")} << r << false << true << 0 << -1 << "X" << 0
            << false << "is the receipt of the employer's submission 1 (a test, ";
        QTest::newRow("a filing's receipt is no test's") << c
            << QStringList{QStringLiteral("1:T"), QStringLiteral("2:R:") + r} << r << true << true << 0 << -1 << "X" << 0
            << false << "A test e-file names only the receipt of a test e-file";
        QTest::newRow("an older file's receipt is no test's") << c
            << QStringList{QStringLiteral("1:T"), QStringLiteral("2:C:") + r} << r << true << true << 0 << -1 << "X" << 0
            << false << "which may have been filed";
        QTest::newRow("corrections tell it") << c << two << r << false << false << 1 << -1 << "N" << 1 << true << "";
        QTest::newRow("corrections tell it to the 1094-C") << c << two << r << false << true << 2 << -1 << "N" << 2 << true << "";
        QTest::newRow("corrections of one, the receipt kept with another") << c
            << QStringList{QStringLiteral("1:R:") + r, QStringLiteral("2:R")} << r << false << true << 2 << -1 << "X" << 0
            << false << "The forms marked CORRECTED were filed in submission 2. Type the receipt ID the tax authority "
                        "gave that e-file, submission 2.";
        QTest::newRow("corrections of one none kept, the receipt kept with another") << c
            << QStringList{QStringLiteral("1:R:") + r} << r << false << false << 3 << -1 << "X" << 0 << false
            << "is the receipt of the employer's submission 1 (receipt ID " + r + " as typed before). The forms marked "
               "CORRECTED were filed in submission 3. Type the receipt ID the tax authority gave the e-file this one "
               "names.";
        QTest::newRow("corrections of one whose receipt was typed otherwise") << c
            << QStringList{QStringLiteral("1:R"), QStringLiteral("2:R:") + other} << r << false << false << 2 << -1 << "A"
            << 1 << false << "Its receipt ID was typed as";
        QTest::newRow("corrections of a number only the statements hold") << c
            << QStringList{QStringLiteral("1:C")} << r << false << true << 5 << -1 << "N" << 5 << false << "";
        QTest::newRow("asked and answered") << c << two << r << false << true << 0 << 12 << "N" << 2 << true << "";
        QTest::newRow("answered with one it may not be") << c
            << two << r << false << true << 0 << 99 << "X" << 0 << false << "is not one it may be the receipt of";
        // Typed again, the receipt kept with the employer's one real e-file
        // names it unasked.
        QTest::newRow("the one real e-file's receipt typed again")
            << c << QStringList{QStringLiteral("1:T"), QStringLiteral("2:R:") + r} << r << false << true << 0 << -1 << "N"
            << 2 << false << "";
        // An earlier version's e-files are not said to be no tests: the
        // question says what the rows do.
        QTest::newRow("an older file's numbers, asked")
            << c << QStringList{QStringLiteral("1:C"), QStringLiteral("2:C")} << r << false << true << 0 << -1 << "A" << 2
            << false
            << "The employer has 2 e-files made by an earlier version of the program, which did not keep whether they "
               "were tests, and the company file";
        QTest::newRow("a real one and an older one, asked")
            << c << QStringList{QStringLiteral("1:C"), QStringLiteral("2:R")} << r << false << true << 0 << -1 << "A" << 2
            << false
            << "The employer has 2 e-files that may have been filed (1 not a test, 1 made by an earlier version of the "
               "program, which did not keep whether it was a test), and the company file";
        QTest::newRow("an older file's one e-file, taken")
            << c << QStringList{QStringLiteral("1:C")} << r << false << true << 0 << -1 << "N" << 1 << true
            << "the employer's one e-file made by an earlier version of the program, which did not keep whether it "
               "was a test, submission 1";
        // The 1094-B has no corrected form of its own: only a replacement names a submission.
        QTest::newRow("B tests only")
            << int(Family::GEN) << QStringList{QStringLiteral("1:T")} << QStringLiteral("1094B-26-00000101") << false
            << true << 0 << -1 << "X" << 0 << false
            << "the replacement of a rejected submission names that submission, of an earlier e-file of the employer. "
               "To file an original, untick \"Replaces a rejected submission\".";
    }

    void earlierEFileIsToldOrAsked()
    {
        QFETCH(int, family);
        QFETCH(QStringList, kept);
        QFETCH(QString, receipt);
        QFETCH(bool, testRun);
        QFETCH(bool, namesSubmission);
        QFETCH(int, correctedIn);
        QFETCH(int, chosen);
        QFETCH(QString, verdict);
        QFETCH(int, number);
        QFETCH(bool, keeps);
        QFETCH(QString, words);
        const QList<fw::KeptEFile> files = keptEFiles(kept);
        const EarlierEFile e = earlierEFile(Family(family), files, receipt, testRun, namesSubmission,
                                            correctedIn > 0 ? std::optional<int>(correctedIn) : std::nullopt, chosen);
        using S = EarlierEFile::State;
        const QString got = e.state == S::Named ? QStringLiteral("N")
                            : e.state == S::Choose ? QStringLiteral("A")
                            : e.state == S::Refused ? QStringLiteral("X") : QStringLiteral("-");
        QVERIFY2(got == verdict, qPrintable(got + QLatin1Char(' ') + e.words));
        if (e.state == S::Named)
            QCOMPARE(e.named.submission, number);
        if (e.state == S::Choose)
            QCOMPARE(e.choices.size(), number);
        QCOMPARE(e.keepsReceipt, keeps);
        QVERIFY2(e.words.contains(words), qPrintable(e.words));
        // Every e-file of an earlier version is one whose kind is not known.
        if (std::any_of(files.cbegin(), files.cend(), [](const fw::KeptEFile& k) { return k.kind == fw::Filing::Carried; }))
            QVERIFY2(!e.words.contains(QStringLiteral("that were not tests")), qPrintable(e.words));
        if (Family(family) == Family::GEN)
            QVERIFY2(!e.words.contains(QStringLiteral("1094-B")), qPrintable(e.words));
    }

    // Where the rule picks the e-file: a corrected 1094-C alone the one
    // that carried the authoritative 1094-C as an original, a replacement
    // carrying a corrected 1094-C a correction of it; none that a kept
    // replacement replaced (kept e-files as keptEFiles reads them).
    void earlierEFilePicks_data()
    {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("pick"); // EarlierWanted::Pick
        QTest::addColumn<int>("correctedIn");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("words");
        const int any = int(EarlierWanted::Pick::Any), authoritative = int(EarlierWanted::Pick::AuthoritativeTransmittal),
                  corrections = int(EarlierWanted::Pick::TransmittalCorrections);
        QTest::newRow("two authoritative, asked") << QStringList{"1:R::A", "2:R::A", "3:R::a"} << authoritative << 0
                                                  << "A" << 2 << "2 of its e-files that were not tests carried one.";
        QTest::newRow("the authoritative one replaced, its replacement named")
            << QStringList{"1:R::AX", "2:R::A", "3:R::a"} << authoritative << 0 << "N" << 2
            << "is taken as the receipt of submission 2, the e-file that carried the employer's authoritative Form "
               "1094-C (line 19), which a corrected Form 1094-C names.";
        QTest::newRow("corrected before, through its correction") << QStringList{"1:R::A", "2:R::AC"} << authoritative << 0
            << "N" << 2
            << "is taken as the receipt of submission 2 (a correction), the latest correction of the employer's "
               "authoritative Form 1094-C";
        QTest::newRow("corrected twice, through the latest") << QStringList{"1:R::A", "2:R::AC", "3:R::a", "4:R::AC"}
            << authoritative << 0 << "N" << 4 << "submission 4 (a correction)";
        QTest::newRow("its correction replaced, the original") << QStringList{"1:R::A", "2:R::ACX"} << authoritative << 0
            << "N" << 1 << "is taken as the receipt of submission 1,";
        QTest::newRow("its correction's receipt kept, the original's typed")
            << QStringList{"1:R:1094C-26-00000555:A", "2:R::AC"} << authoritative << 0 << "X" << 0
            << "Type the receipt ID the tax authority gave that e-file, submission 2 (a correction). Should the tax "
               "authority have rejected that correction, replace it instead";
        QTest::newRow("none told authoritative, as any") << QStringList{"1:R", "2:R"} << authoritative << 0 << "A" << 2
                                                         << "the company file does not tell which one it is";
        QTest::newRow("a replacement of the 1094-C's correction") << QStringList{"1:R::A", "2:R::AC"} << corrections
                                                                  << 0 << "N" << 2 << "";
        QTest::newRow("no correction of it to replace") << QStringList{"1:R::A"} << corrections << 0 << "X" << 0
                                                        << "This employer has no correction of its Form 1094-C that "
                                                           "was not a test for this replacement to replace.";
        QTest::newRow("forms last filed in a replaced e-file") << QStringList{"1:R::X", "2:R"} << any << 1 << "X" << 0
            << "which a later replacement replaced as rejected without them, so the tax authority holds no record of "
               "them to correct: untick CORRECTED and file them as originals.";
    }
    void earlierEFilePicks()
    {
        QFETCH(QStringList, kept);
        QFETCH(int, pick);
        QFETCH(int, correctedIn);
        QFETCH(QString, verdict);
        QFETCH(int, number);
        QFETCH(QString, words);
        const QList<fw::KeptEFile> files = keptEFiles(kept);
        EarlierWanted wanted;
        wanted.what = pick == int(EarlierWanted::Pick::AuthoritativeTransmittal) ? EarlierWanted::For::Correction
                                                                                 : EarlierWanted::For::ReplaceSubmission;
        wanted.pick = EarlierWanted::Pick(pick);
        const EarlierEFile e = earlierEFile(Family::ALE, files, QStringLiteral("1094C-26-00000555"), false, true,
                                            correctedIn > 0 ? std::optional<int>(correctedIn) : std::nullopt, -1,
                                            wanted);
        using S = EarlierEFile::State;
        const QString got = e.state == S::Named ? QStringLiteral("N")
                            : e.state == S::Choose ? QStringLiteral("A")
                            : e.state == S::Refused ? QStringLiteral("X") : QStringLiteral("-");
        QVERIFY2(got == verdict, qPrintable(got + QLatin1Char(' ') + e.words));
        if (e.state == S::Named)
            QCOMPARE(e.named.submission, number);
        if (e.state == S::Choose)
            QCOMPARE(e.choices.size(), number);
        QVERIFY2(e.words.contains(words), qPrintable(e.words));
        // A replaced e-file is never named nor offered.
        for (const fw::KeptEFile& c : e.choices)
            QVERIFY(!c.rejected());
        QVERIFY(e.state != S::Named || !e.named.rejected());
    }

    // A replacement of a whole transmission names the receipt ID typed, in
    // both families, whatever receipt was kept when its box was first
    // ticked: that one may be of a transmission replaced since.
    void replacementReceiptNamedIsShown_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("kept");
        const int b = int(Family::GEN), c = int(Family::ALE);
        QTest::newRow("1094-B, another kept") << b << "1094B-26-00099999";
        QTest::newRow("1094-B, the one typed kept, blanks around") << b << " 1094B-26-00012345 ";
        QTest::newRow("1094-B, none kept") << b << "";
        QTest::newRow("1094-C, another kept") << c << "1094C-26-00099999";
    }
    void replacementReceiptNamedIsShown()
    {
        QFETCH(int, family);
        QFETCH(QString, kept);
        const Family f = Family(family);
        const QString named = airtest::receiptOf(f);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Replacement 2025.db")));
        CompanyDatabase& db = *w.db;
        airtest::uncorrect(db, w);
        E_FileInfo t = db.getEFileInfo(0);
        t.setRecipitId(airtest::receiptOf(f));
        t.setReSubmit(true);
        db.updateEFileInfo(t);
        db.UpdateOrgRecipitId(kept, 0);
        QCOMPARE(db.getEFileInfo(0).getOrgRecipitId(), kept);
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        const AirPlan plan = airtest::planRun(f, MessageJob{&db, f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()});
        QVERIFY2(!plan.notes.text().contains(QStringLiteral("kept when the replacement was first asked")),
                 qPrintable(plan.notes.text()));
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok && !out.manifest.isEmpty(), qPrintable(out.message.error + out.manifestError));
        QVERIFY2(fw::test::fileBytes(out.manifest).contains("<OriginalReceiptId>" + named.toLatin1() + "</"),
                 fw::test::fileBytes(out.manifest).constData());
    }

    // ---- what the plan lists before anything moves ------------------------

    void recordsThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("listed");
        const int b = int(Family::GEN), c = int(Family::ALE);
        QTest::newRow("B no SSN and no birth date") << b << "SSN+DOB" << "" << "no SSN and no date of birth";
        QTest::newRow("B impossible birth date") << b << "SSN+DOB" << "2019-02-30" << "not a real date";
        QTest::newRow("B state None") << b << "State" << "None" << "is not a US state";
        QTest::newRow("B empty origin code") << b << "PolicyOrigin" << "" << "origin-of-coverage";
        QTest::newRow("B ZIP of three digits") << b << "Zip" << "454" << "\"454\" is not a ZIP";
        QTest::newRow("C no SSN") << c << "SSN" << "" << "has no SSN";
        QTest::newRow("C state None") << c << "State" << "None" << "is not a US state";
        QTest::newRow("C covered without SSN or birth date") << c << "SSN1" << "" << "no SSN and no date of birth";
        QTest::newRow("C age 0") << c << "EmployeeAge_n" << "0" << "1 to 120";
        // Line 15 is required for 1B-1E, 1J-1Q, 1T and 1U.
        QTest::newRow("C all-12 1E, amount invalid")
            << c << "AllEmpShare" << "-2" << "All 12 Months offer-of-coverage code 1E needs the employee required "
                                             "contribution (line 15), which is not a valid amount";
        QTest::newRow("C all-12 1U, amount empty") << c << "AllOffCov=1U;AllEmpShare=-1" << "" << "code 1U needs";
        QTest::newRow("C monthly 1B, amount empty")
            << c << "AllOffCov=None;MarOffCov=1B;MarEmpShare=-1" << "" << "March offer-of-coverage code 1B needs";
        QTest::newRow("B name in Chinese letters") << b << "LName" << "王" << "\"王\" has no letter";
        // A month's amount without the month's code has no place in the file: the rules name it.
        QTest::newRow("C July amount without July's code")
            << c << "AllOffCov=None;AllEmpShare=-1;AllSection=;JanOffCov=1A;JulEmpShare=500" << ""
            << "Jul month 'Employee Required Contribution' 5.00 has no offer code for that month";
    }
    void recordsThatCannotBeWritten()
    {
        QFETCH(int, family);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, listed);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Problems 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        if (f == Family::GEN) {
            RecipientGENInfo r = db.getGENRecipientInfo(keys.first());
            if (field == QLatin1String("SSN+DOB")) {
                r.setSSN(QString());
                r.setDOB(value);
            } else {
                QVERIFY(r.setFieldValue(field, value));
            }
            QVERIFY(db.updateGENRecipientInfo(r));
        } else {
            RecipientALEInfo r = db.getALERecipientInfo(keys.first());
            if (field == QLatin1String("SSN1"))
                r.setDOB1(QString());
            if (field.contains(QLatin1Char('='))) {
                for (const QString& pair : field.split(QLatin1Char(';')))
                    QVERIFY(r.setFieldValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)));
            } else {
                QVERIFY(r.setFieldValue(field, value));
            }
            QVERIFY(db.updateALERecipientInfo(r));
        }
        MessageJob job{&db, f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(QLatin1Char('\n'))));
        QCOMPARE(plan.problems.lines().size(), 1);
        QVERIFY2(plan.problems.lines().first().contains(listed), qPrintable(plan.problems.text()));
        QCOMPARE(plan.writable, keys.mid(1));
        // Going on writes the others, whole and valid, and counts them.
        const Written out = writeBoth(f, w, dir.path(), keys, true);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QCOMPARE(out.message.records, int(keys.size()) - 1);
        AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // The check's two kinds: a problem leaves its person out unless
    // corrected; a note files the person with the change named. "" in kind
    // is neither (the value is filed as it is, with no word).
    void problemsAndNotes_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("listed");
        const int b = int(Family::GEN), c = int(Family::ALE);
        const QString problem = QStringLiteral("problem"), note = QStringLiteral("note");
        QTest::newRow("B last name a hyphen") << b << "LName" << "-" << problem << "last name of the recipient \"-\" has no letter";
        QTest::newRow("C last name two hyphens") << c << "LName" << "--" << problem << "last name of the employee \"--\" has no letter";
        QTest::newRow("C first name ?!") << c << "Name" << "?!" << problem << "first name of the employee \"?!\" has no letter";
        QTest::newRow("B SSN all zeros") << b << "SSN" << "000-00-0000" << problem << "(ending 0000) cannot be a person's: no number begins with 000.";
        QTest::newRow("C SSN area 666") << c << "SSN" << "666-12-3456" << problem << "the SSN of the employee (ending 3456) cannot be a person's: no number begins with 666.";
        QTest::newRow("C SSN 9xx group 00") << c << "SSN" << "900-00-0001" << problem << "(ending 0001) cannot be a person's: no number has 00 as its middle digits.";
        QTest::newRow("B SSN the example number") << b << "SSN" << "123-45-6789" << problem << "(ending 6789) cannot be a person's: it is the example number forms show";
        QTest::newRow("C covered SSN of an advertisement") << c << "SSN1" << "987-65-4320" << problem << "(ending 4320) cannot be a person's: 987-65-4320 to 987-65-4329 are kept for advertisements";
        QTest::newRow("C SSN voided") << c << "SSN" << "219099999" << problem << "(ending 9999) cannot be a person's: it was voided";
        QTest::newRow("C covered SSN group 00") << c << "SSN1" << "321-00-9876" << problem << "the SSN of covered individual 1 (";
        QTest::newRow("C covered SSN group 00, reason") << c << "SSN1" << "321-00-9876" << problem << "(ending 9876) cannot be a person's: no number has 00 as its middle digits.";
        // A middle name of punctuation alone would be left out of the file: refused, as by the rules.
        QTest::newRow("C covered middle name a hyphen") << c << "CMName1" << "-" << problem << "the middle name of the covered individual 1 (Aaron Baker) \"-\" has no letter, so the file would leave it out";
        QTest::newRow("C ITIN") << c << "SSN" << "900-70-1234" << QString() << "the SSN of the employee";
        QTest::newRow("C last name O'Brien") << c << "LName" << "O'Brien" << note << "the last name of the employee \"O'Brien\" is filed as \"OBrien\"";
        // An empty plan start month is filed as the schema's "00", and the list says so.
        QTest::newRow("C plan start month empty") << c << "StartMonth" << "-1" << note
                                                  << "the plan start month is empty: filed as 00 (no health plan) for 1 employee";
        QTest::newRow("C plan start month 00") << c << "StartMonth" << "0" << QString() << "plan start month";
        // The person is named with the SSN's last four digits, so two of one name are told apart.
        QTest::newRow("C note names the SSN's last four") << c << "LName" << "O'Brien" << note
                                                         << "Employee Aaron O'Brien (SSN ending 9876): the last name";
        QTest::newRow("B first name Zoë") << b << "Name" << "Zoë" << note << "the first name of the recipient \"Zoë\" is filed as \"Zoe\"";
        QTest::newRow("B middle name a hyphen") << b << "MName" << "-" << problem << "the middle name of the recipient \"-\" has no letter, so the file would leave it out";
        QTest::newRow("C padded ZIP") << c << "State=Vermont-VT;Zip=5401" << "" << note << "ZIP 5401 is filed and printed as 05401";
        QTest::newRow("C four-digit ZIP of Indiana") << c << "Zip" << "5401" << problem << "the ZIP code \"5401\" has 4 digits, and 05401 is not a ZIP of IN";
        QTest::newRow("C line 20 below the count") << c << "line 20" << "2" << note << "line 20 gives 2 Forms 1095-C filed for the employer in all, fewer than the 3 in this file";
        QTest::newRow("C line 20 above the count") << c << "line 20" << "5" << note << "line 20 gives 5 Forms 1095-C filed for the employer in all, more than the 3 in this file";
        QTest::newRow("C line 20 the count") << c << "line 20" << "3" << QString() << "line 20";
        // Addresses and names: filed as stored, or the change named in a note, or a problem when content would be lost.
        QTest::newRow("C street past one line") << c << "Street" << "7700 Old Mill Creek Industrial Way Ste 9" << note
                                                << "is filed on two, \"7700 Old Mill Creek Industrial Way\" and \"Ste 9\"";
        QTest::newRow("B street of 30, filed whole") << b << "Street" << "4500 Wisconsin Avenue Northwest" << QString() << "4500 Wisconsin";
        QTest::newRow("B city past its length") << b << "City" << "Port Saint Lucie Westside" << problem
                                                << "the city \"Port Saint Lucie Westside\" is too long for the file, which takes at most 22 characters: \"ide\" would be cut off";
        QTest::newRow("C city with digits") << c << "City" << "Area 51" << problem << "the city \"Area 51\" holds \"51\"";
        QTest::newRow("C street #") << c << "Street" << "100 Oak Ave #5" << note << "the street address \"100 Oak Ave #5\" is filed as \"100 Oak Ave 5\"";
        QTest::newRow("B street ,") << b << "Street" << "12 Main St, Apt 4" << note << "the street address \"12 Main St, Apt 4\" is filed as \"12 Main St Apt 4\"";
        QTest::newRow("C city .") << c << "City" << "St. Louis" << note << "the city \"St. Louis\" is filed as \"St Louis\"";
        QTest::newRow("B city '") << b << "City" << "Coeur d'Alene" << note << "the city \"Coeur d'Alene\" is filed as \"Coeur dAlene\"";
        QTest::newRow("C ZIP+4 filed whole") << c << "Zip" << "46320-1234" << QString() << "46320";
        QTest::newRow("B double blank") << b << "Name" << "Mary  Ann" << note << "the first name of the recipient \"Mary  Ann\" is filed as \"Mary Ann\"";
        QTest::newRow("C curly apostrophe") << c << "LName" << "O\u2019Brien" << note << "the last name of the employee \"O\u2019Brien\" is filed as \"OBrien\"";
        QTest::newRow("C employer name , .") << c << "employer name" << "Smith, Jones & Co., Inc." << note
                                             << "Employer: the employer's name \"Smith, Jones & Co., Inc.\" is filed as \"Smith Jones & Co Inc\"";
        QTest::newRow("B employer name accents") << b << "employer name" << "Caf\u00e9 Ol\u00e9 Benefits" << note
                                                 << "Employer: the employer's name \"Caf\u00e9 Ol\u00e9 Benefits\" is filed as \"Cafe Ole Benefits\"";
        QTest::newRow("transmitter street") << b << "transmitter" << "" << note
                                            << "Transmitter: the street address \"100 Main Street, Suite #4\" is filed as \"100 Main Street Suite 4\"";
        // Full stops and accents are filed plain, with a note.
        QTest::newRow("C street with full stops") << c << "Street" << "55 N. Main St." << note
                                                  << "the street address \"55 N. Main St.\" is filed as \"55 N Main St\"";
        QTest::newRow("C street with accent and full stop") << c << "Street" << "12 Calle R\u00edo Apt. #3B" << note
                                                            << "\"12 Calle R\u00edo Apt. #3B\" is filed as \"12 Calle Rio Apt 3B\"";
        // Each problem names its real cause; the rules' texts speak of recipients.
        QTest::newRow("B texts say recipient") << b << "LName" << "Smith (Jr)" << problem
                                               << "Recipient's Last Name: \"(\", \")\" cannot be used in it";
        QTest::newRow("C city in Chinese letters") << c << "City" << "\u5317\u4eac" << problem
                                                   << "the city \"\u5317\u4eac\" has no letter the tax authority's files accept";
        QTest::newRow("C line 16 None is no code") << c << "AllSection" << "None" << QString() << "Transition Relief";
    }
    void problemsAndNotes()
    {
        QFETCH(int, family);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, kind);
        QFETCH(QString, listed);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Check 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        if (field == QLatin1String("line 20")) {
            CompanyALEInfo employer = db.getCompanyALEInfo(w.aleKey);
            employer.setNoOFAdd(value.toInt());
            QVERIFY(db.updateCompanyALEInfo(employer));
        } else if (field == QLatin1String("transmitter")) {
            // The fixture's transmitter address holds "," and "#".
        } else if (field == QLatin1String("employer name") && f == Family::GEN) {
            CompanyGENInfo employer = db.getCompanyInfo(w.genKey);
            employer.setName(value);
            QVERIFY(db.updateCompanyInfo(employer));
        } else if (field == QLatin1String("employer name")) {
            CompanyALEInfo employer = db.getCompanyALEInfo(w.aleKey);
            employer.setName(value);
            QVERIFY(db.updateCompanyALEInfo(employer));
        } else if (f == Family::GEN) {
            RecipientGENInfo r = db.getGENRecipientInfo(keys.first());
            QVERIFY(r.setFieldValue(field, value));
            QVERIFY(db.updateGENRecipientInfo(r));
        } else {
            RecipientALEInfo r = db.getALERecipientInfo(keys.first());
            if (field.contains(QLatin1Char('='))) {
                for (const QString& pair : field.split(QLatin1Char(';')))
                    QVERIFY(r.setFieldValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)));
            } else {
                QVERIFY(r.setFieldValue(field, value));
            }
            QVERIFY(db.updateALERecipientInfo(r));
        }
        MessageJob job{&db, f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(QLatin1Char('\n'))));
        const QString problems = plan.problems.text(), notes = plan.notes.text();
        if (kind == QLatin1String("problem")) {
            QCOMPARE(plan.problems.lines().size(), 1);
            QVERIFY2(problems.contains(listed), qPrintable(problems));
            QVERIFY2(!notes.contains(listed), qPrintable(notes));
            QCOMPARE(plan.writable, keys.mid(1));
            return;
        }
        QVERIFY2(plan.problems.isEmpty(), qPrintable(problems));
        QCOMPARE(plan.writable, keys);
        QCOMPARE(notes.contains(listed), kind == QLatin1String("note"));
        // Filed as the note says, and valid.
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QCOMPARE(out.message.records, int(keys.size()));
        AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // The age on January 1 is filed only where the form asks for it, with
    // an individual coverage HRA offer in some column; else it is left out
    // with a note, as the statement leaves it out.
    void ageFiledOnlyWithAnIchraOffer_data()
    {
        QTest::addColumn<int>("employee"); // the fixture's first has an All 12 Months code, the second months
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("filed");
        QTest::newRow("1E all year") << 0 << "AllOffCov" << "1E" << false;
        QTest::newRow("1L all year") << 0 << "AllOffCov" << "1L" << true;
        QTest::newRow("1U in a month") << 1 << "MarOffCov" << "1U" << true;
        QTest::newRow("1A in every month") << 1 << "MarOffCov" << "1A" << false;
    }
    void ageFiledOnlyWithAnIchraOffer()
    {
        QFETCH(int, employee);
        QFETCH(QString, field);
        QFETCH(QString, code);
        QFETCH(bool, filed);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Age 2025.db")));
        RecipientALEInfo r = w.db->getALERecipientInfo(w.aleEmployees.at(employee));
        r.setEmployeeAge_n(47);
        QVERIFY(r.setFieldValue(field, code));
        QVERIFY(w.db->updateALERecipientInfo(r));
        MessageJob job{w.db.get(), w.aleKey, {r.getPK()}, false, QString()};
        const AirPlan plan = airtest::planRun(Family::ALE, job);
        QCOMPARE(plan.notes.lines().filter(QStringLiteral("age")), filed ? QStringList()
                                   : QStringList{QStringLiteral(
                                       "the age is filed only with codes 1L\u20131U: not filed for 1 employee")});
        const Written out = writeBoth(Family::ALE, w, dir.path(), {r.getPK()});
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QFile message(out.message.path);
        QVERIFY(message.open(QIODevice::ReadOnly));
        QCOMPARE(message.readAll().contains("<p1:AgeNum>47</p1:AgeNum>"), filed);
        AIR_VALIDATE(Doc::MessageC, out.message.path);
    }

    // The 1094-C files what its lines say is completed, as it prints:
    // line 20 and Parts III and IV only on the authoritative transmittal
    // (line 19), Part IV and column (d) only with line 21 "Yes".
    void transmittalFilesWhatItsLinesComplete_data()
    {
        QTest::addColumn<bool>("line19");
        QTest::addColumn<int>("line21"); // 0 empty, 1 Yes, 2 No
        QTest::addColumn<bool>("partIII"); // and line 20
        QTest::addColumn<bool>("partIV");  // and column (d)
        QTest::addColumn<QStringList>("notes"); // what is told of the parts the record holds besides
        const QString noPartIV = QStringLiteral("Employer: Part IV (the other members of the aggregated group) is not "
                                                "filed or printed: it belongs to the authoritative transmittal, and "
                                                "line 19 is not ticked.");
        const QString noColumnD = QStringLiteral("Employer: Part III's column (d) (aggregated group indicator) is not "
                                                 "filed or printed: line 21 does not say \"Yes\".");
        QTest::newRow("completed") << true << 1 << true << true << QStringList{};
        QTest::newRow("line 21 No") << true << 2 << true << false << QStringList{noColumnD};
        QTest::newRow("line 21 empty") << true << 0 << true << false << QStringList{noColumnD};
        QTest::newRow("line 19 off") << false << 1 << false << false << QStringList{noPartIV};
    }
    void transmittalFilesWhatItsLinesComplete()
    {
        QFETCH(bool, line19);
        QFETCH(int, line21);
        QFETCH(bool, partIII);
        QFETCH(bool, partIV);
        QFETCH(QStringList, notes);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Parts 2025.db")));
        CompanyALEInfo c = w.db->getCompanyALEInfo(w.aleKey);
        QVERIFY(c.getMarAgg());
        QVERIFY(!c.getName1().isEmpty());
        c.setIsMember(line19);
        c.setIsGroup(line21 == 1);
        c.setIsGroupNo(line21 == 2);
        QVERIFY(w.db->updateCompanyALEInfo(c));
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        const AirPlan plan = airtest::planRun(Family::ALE, job);
        QCOMPARE(plan.notes.lines().filter(QStringLiteral("is not filed or printed")), notes);
        const Written out = writeBoth(Family::ALE, w, dir.path(), w.aleEmployees);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QFile message(out.message.path);
        QVERIFY(message.open(QIODevice::ReadOnly));
        const QByteArray xml = message.readAll();
        QCOMPARE(xml.contains("<p1:AuthoritativeTransmittalInd>1</p1:AuthoritativeTransmittalInd>"), line19);
        QCOMPARE(xml.contains("<p1:TotalForm1095CALEMemberCnt>"), partIII);
        QCOMPARE(xml.contains("<p1:ALEMemberInformationGrp>"), partIII);
        QCOMPARE(xml.contains("<p1:AggregatedGroupInd>"), partIV);
        QCOMPARE(xml.contains("<p1:OtherALEMembersGrp>"), partIV);
        QVERIFY(xml.contains("<p1:AggregatedGroupMemberCd>" + QByteArray::number(line21)
                             + "</p1:AggregatedGroupMemberCd>"));
        AIR_VALIDATE(Doc::MessageC, out.message.path);
    }

    // An age the form does not ask for is counted, not noted once per
    // employee: thousands of such employees make one line, after the notes
    // of single employees, which stay in view; one left out is not counted.
    void ageLeftOutIsOneLineForManyEmployees()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Ages 2025.db")));
        const RecipientALEInfo model = w.db->getALERecipientInfo(w.aleEmployees.at(0));
        QCOMPARE(model.getAllOffCov(), QStringLiteral("1E"));
        QCOMPARE(model.getEmployeeAge_n(), 47);
        constexpr int kMany = 7000;
        QList<int> keys;
        {
            fw::sql::Transaction t(w.db->db());
            for (int i = 0; i <= kMany; ++i) {
                RecipientALEInfo r = model;
                r.setSSN(QStringLiteral("412-%1-%2").arg(10 + i / 9000).arg(1 + i % 9000, 4, 10, QLatin1Char('0')));
                if (i == kMany - 1)
                    r.setStreet(QStringLiteral("100 Oak Ave #5")); // filed changed: a note of its own
                if (i == kMany)
                    r.setSSN(QStringLiteral("000-12-3456")); // left out: not counted
                QVERIFY(w.db->insertALERecipientInfo(r));
                keys << r.getPK();
            }
            QVERIFY(t.commit());
        }
        MessageJob job{w.db.get(), w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(Family::ALE, job);
        QCOMPARE(plan.writable.size(), kMany);
        QCOMPARE(plan.problems.lines().size(), 1);
        const QString ageLine =
            QStringLiteral("the age is filed only with codes 1L\u20131U: not filed for 7,000 employees");
        QCOMPARE(plan.notes.lines().filter(QStringLiteral("age")), QStringList{ageLine});
        QCOMPARE(plan.notes.lines().last(), ageLine);
        QCOMPARE(plan.notes.lines().filter(QStringLiteral("100 Oak Ave 5")).size(), 1);
    }

    void runsThatAreRefused_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("listed");
        const int b = int(Family::GEN), c = int(Family::ALE);
        QTest::newRow("B no recipient") << b << 0 << "No 1095-B recipient";
        QTest::newRow("B replacement with no e-file but tests") << b << 1 << "This employer has no earlier e-file that was not a test";
        QTest::newRow("C correction whose ids name no filing") << c << 2 << "never e-filed";
        QTest::newRow("transmitter abroad") << c << 3 << "outside the US, but the transmitter information holds no country";
        QTest::newRow("TCC with a vowel") << b << 4 << "not a TCC";
        QTest::newRow("receipt id with a blank") << c << 5 << "receipt ID";
        QTest::newRow("C named member without EIN") << c << 6 << "EIN";
        // Nothing else can be filed: the reason is listed all the same.
        QTest::newRow("B issuer without name") << b << 7 << "Issuer: the issuer's name is empty.";
        QTest::newRow("B recipient without covered individual")
            << b << 8 << "Recipient Li Wei: Recipient's Covered Individuals: none is entered";
        QTest::newRow("C one employee with a bad field") << c << 9 << "Employee Aaron Baker (SSN ending 2345): the SSN of the employee";
        QTest::newRow("C employer named in Chinese") << c << 10 << "has no letter the tax authority's files accept";
        QTest::newRow("C employer named in Arabic") << c << 11 << "has no letter the tax authority's files accept";
        QTest::newRow("C employer named with hyphens") << c << 12 << "\"--\" has no letter";
        QTest::newRow("C count with a thousands comma") << c << 13 << "March 'Full time employee Count' \"1,250\" must be a whole number";
        QTest::newRow("C employer name past 75 characters") << c << 14 << "is too long for the file, which takes at most 75 characters: \"ision\" would be cut off";
        QTest::newRow("transmitter city of 25 characters") << b << 15 << "Transmitter: the city \"Port Saint Lucie Westside\" is too long";
        // A run is one kind: a replacement box left ticked does not ride on
        // a correction, which the writer refuses too.
        QTest::newRow("B correction with the replacement tick")
            << b << 16
            << "\"Replaces a rejected submission\" is ticked, but this e-file is a correction: forms it carries are "
               "marked CORRECTED. That box makes an e-file a replacement";
        QTest::newRow("C corrected 1094-C with the replacement tick")
            << c << 17
            << "\"Replaces a rejected transmission\" is ticked, but this e-file is a correction: the Form 1094-C is "
               "marked CORRECTED.";
        QTest::newRow("C correction of both with the replacement tick")
            << c << 18 << "to file the replacement, untick CORRECTED on the Form 1094-C and on the forms";
        // Only a corrected 1094-C goes without forms.
        QTest::newRow("C no employee, 1094-C not corrected") << c << 19 << "No 1095-C employee is chosen";
    }
    void runsThatAreRefused()
    {
        QFETCH(int, family);
        QFETCH(int, variant);
        QFETCH(QString, listed);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Refused 2025.db")));
        CompanyDatabase& db = *w.db;
        QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        E_FileInfo t = db.getEFileInfo(0);
        switch (variant) {
        case 0: keys.clear(); break;
        case 1:
            // Every e-file the employer made was a test, and the forms
            // chosen are not corrections.
            t.setReSubmit1(true);
            keys = {keys.first()};
            QVERIFY(db.db().exec(QStringLiteral("update efile_runs set Filed = ?;"), {int(fw::Filing::TestRun)}));
            break;
        case 2: QVERIFY(db.UpdateRec_SubmissionID_C_1(keys.last(), w.aleKey, 0)); break;
        case 3: t.setaddress_Tcomp_notus(true); break;
        case 4: t.setTCC(QStringLiteral("BE12C")); break;
        case 5: t.setRecipitId(QStringLiteral("1095C 25")); break;
        case 6: {
            CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
            c.setEIN3(QString());
            QVERIFY(db.updateCompanyALEInfo(c));
            break;
        }
        case 7: {
            CompanyGENInfo filer = db.getCompanyInfo(w.genKey);
            filer.setIssuerName(QString());
            QVERIFY(db.updateCompanyInfo(filer));
            break;
        }
        case 8: {
            keys = {keys.last()};
            RecipientGENInfo r = db.getGENRecipientInfo(keys.first());
            r.setCName2(QString());
            QVERIFY(db.updateGENRecipientInfo(r));
            break;
        }
        case 9: {
            keys = {keys.first()};
            RecipientALEInfo r = db.getALERecipientInfo(keys.first());
            r.setSSN(QStringLiteral("12345"));
            QVERIFY(db.updateALERecipientInfo(r));
            break;
        }
        case 10:
        case 11:
        case 12: {
            CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
            c.setCorrected(false);
            c.setName(variant == 10   ? QStringLiteral("北京制造有限公司")
                      : variant == 11 ? QStringLiteral("شركة الخليج")
                                      : QStringLiteral("--"));
            QVERIFY(db.updateCompanyALEInfo(c));
            break;
        }
        case 13:
        case 14: {
            CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
            if (variant == 13)
                c.setMarCount(QStringLiteral("1,250"));
            else
                c.setName(QStringLiteral("Great Lakes Manufacturing and Supply Company of Northwest Indiana Plant Division"));
            QVERIFY(db.updateCompanyALEInfo(c));
            break;
        }
        case 15: t.setCity(QStringLiteral("Port Saint Lucie Westside")); break;
        case 16: t.setReSubmit1(true); break;
        case 17:
            t.setReSubmit(true);
            keys = {keys.first()};
            break;
        case 18: t.setReSubmit1(true); break;
        case 19: {
            keys.clear();
            CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
            c.setCorrected(false);
            QVERIFY(db.updateCompanyALEInfo(c));
            break;
        }
        }
        db.updateEFileInfo(t);
        const int before = f == Family::GEN ? db.getSubmissionId(w.genKey) : db.getCompanyALEInfo(w.aleKey).getSubmissionID();
        MessageJob job{&db, f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY(!plan.blocking.isEmpty());
        const QString all = (plan.blocking + plan.problems.lines()).join(QLatin1Char('\n'));
        QVERIFY2(all.contains(listed), qPrintable(all));
        QVERIFY(!writeBoth(f, w, dir.path(), keys).message.ok);
        // What the run is, the writer judges for itself, in the same words.
        if (variant >= 16) {
            const MessageOutcome written = saveIn(dir, f, job, keys);
            QVERIFY(!written.ok);
            QVERIFY2(written.error.contains(listed), qPrintable(written.error));
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.xml")}), QStringList());
        }
        QCOMPARE(f == Family::GEN ? db.getSubmissionId(w.genKey) : db.getCompanyALEInfo(w.aleKey).getSubmissionID(), before);
    }

    // A correction of the Form 1094-C alone: no form chosen, the 1094-C
    // marked CORRECTED. The file carries the corrected 1094-C and no 1095-C,
    // naming the submission it corrects by the rules of any correction (here
    // the employer's one e-file that was not a test, said among the notes);
    // the manifest calls it a correction of no payee record.
    void correctedTransmittalGoesAlone()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Alone 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> before = filingCounters(Family::ALE, w);
        MessageJob job{&db, w.aleKey, {}, false, QString()};
        const AirPlan plan = airtest::planRun(Family::ALE, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
        QVERIFY(plan.writable.isEmpty());
        QCOMPARE(int(plan.kind), int(RunKind::Correction));
        QVERIFY2(plan.notes.text().contains(QStringLiteral("is taken as the receipt of the employer's one e-file that was "
                                                           "not a test, submission 3")),
                 qPrintable(plan.notes.text()));
        QVERIFY(fw::efile::originalRunQuestion(Family::ALE, plan).isEmpty());
        const Written out = writeBoth(Family::ALE, w, dir.path(), {});
        QVERIFY2(out.message.ok && !out.manifest.isEmpty(), qPrintable(out.message.error + out.manifestError));
        QCOMPARE(out.message.records, 0);
        const QByteArray xml = fw::test::fileBytes(out.message.path);
        QVERIFY(xml.contains("<p1:CorrectedInd>1</p1:CorrectedInd>"));
        QVERIFY2(xml.contains("<p1:CorrectedUniqueSubmissionId>" + airtest::receiptOf(Family::ALE).toLatin1() + "|3</"),
                 xml.constData());
        QVERIFY(xml.contains("<p1:Form1095CAttachedCnt>0</p1:Form1095CAttachedCnt>"));
        QVERIFY(!xml.contains("Form1095CUpstreamDetail"));
        QVERIFY(xml.endsWith("</p1:Form1094CUpstreamDetail>\r\n</p:Form109495CTransmittalUpstream>\r\n"));
        const QByteArray manifest = fw::test::fileBytes(out.manifest);
        QVERIFY(manifest.contains("<TransmissionTypeCd>C</TransmissionTypeCd>"));
        QVERIFY(manifest.contains("<TotalPayeeRecordCnt>0</TotalPayeeRecordCnt>"));
        // A submission used, no record; the e-file kept, the one it named
        // keeping the receipt.
        QCOMPARE(filingCounters(Family::ALE, w), (QList<int>{before.at(0) + 1, before.at(1)}));
        QList<fw::KeptEFile> kept;
        QVERIFY(db.readKeptEFiles(Family::ALE, w.aleKey, kept));
        QCOMPARE(kept.last().submission, before.at(0));
        QCOMPARE(kept.last().records, 0);
        QCOMPARE(kept.at(2).receipt, airtest::receiptOf(Family::ALE));
        AIR_VALIDATE(Doc::MessageC, out.message.path);
        AIR_VALIDATE(Doc::Manifest, out.manifest);
    }

    // Before an original whose 1094-C is authoritative (line 19), an e-file
    // of the employer that was not a test and carried an authoritative
    // 1094-C already is named among the notes, with what line 19 means; a
    // test, a 1094-C that was not authoritative, line 19 unticked now, a
    // correction (of the 1094-C alone) or a test run now say nothing. An
    // e-file kept before whether its 1094-C was authoritative was kept is
    // told by its message file where it lies (at no kept path, in a reports
    // folder), and said to may have been where it is gone.
    void secondAuthoritativeTransmittalIsNoted_data()
    {
        QTest::addColumn<bool>("earlierTest");
        QTest::addColumn<bool>("earlierAuthoritative");
        QTest::addColumn<QString>("now");   // "original", "not authoritative", "correction", "test"
        QTest::addColumn<QString>("older"); // "": kept with its mark; "file": kept before it, its file there; "gone", "cut"
        QTest::addColumn<QString>("noted"); // "", "filed", "maybe"
        QTest::newRow("after a real authoritative one") << false << true << "original" << "" << "filed";
        QTest::newRow("after a test") << true << true << "original" << "" << "";
        QTest::newRow("after a real one not authoritative") << false << false << "original" << "" << "";
        QTest::newRow("line 19 unticked now") << false << true << "not authoritative" << "" << "";
        QTest::newRow("a correction") << false << true << "correction" << "" << "";
        QTest::newRow("a test now") << false << true << "test" << "" << "";
        QTest::newRow("older, its file says authoritative") << false << true << "original" << "file" << "filed";
        QTest::newRow("older, its file says not") << false << false << "original" << "file" << "";
        QTest::newRow("older, its file gone") << false << true << "original" << "gone" << "maybe";
        QTest::newRow("older, its file cut short") << false << true << "original" << "cut" << "maybe";
        QTest::newRow("older test, its file gone") << true << true << "original" << "gone" << "";
    }
    void secondAuthoritativeTransmittalIsNoted()
    {
        QFETCH(bool, earlierTest);
        QFETCH(bool, earlierAuthoritative);
        QFETCH(QString, now);
        QFETCH(QString, older);
        QFETCH(QString, noted);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Authoritative 2025.db")));
        CompanyDatabase& db = *w.db;
        QList<int> keys = newEmployer(Family::ALE, db);
        QCOMPARE(keys.size(), 4);
        const int employer = keys.takeFirst();
        const auto set = [&](bool test, bool authoritative, bool corrected) {
            E_FileInfo t = db.getEFileInfo(0);
            t.setTest(test);
            t.setRecipitId(airtest::receiptOf(Family::ALE));
            db.updateEFileInfo(t);
            CompanyALEInfo c = db.getCompanyALEInfo(employer);
            c.setIsMember(authoritative);
            c.setCorrected(corrected);
            QVERIFY(db.updateCompanyALEInfo(c));
        };
        set(earlierTest, earlierAuthoritative, false);
        QTemporaryDir reports;
        {
            const MessageOutcome first = saveIn(reports, Family::ALE,
                                                MessageJob{&db, employer, keys.mid(0, 2), false, QString()},
                                                keys.mid(0, 2));
            QVERIFY2(first.ok, qPrintable(first.error));
        }
        // A file of the version before: no mark, no path kept; the last
        // message file's path the transmitter keeps is another's.
        if (!older.isEmpty()) {
            QVERIFY(db.db().exec(QStringLiteral("update efile_runs set Authoritative = NULL, FilePath = NULL, "
                                                "Corrected1094 = NULL, RunKind = NULL where company_FK = ?;"),
                                 {employer}));
            db.UpdateFilePath(0, dir.filePath(QStringLiteral("elsewhere.xml")));
        }
        if (older == QLatin1String("gone"))
            for (const QString& name : QDir(reports.path()).entryList({QStringLiteral("*.xml")}))
                QVERIFY(QFile::remove(reports.filePath(name)));
        // A copy that stopped before the transmittal's line 19 tells nothing.
        if (older == QLatin1String("cut"))
            for (const QString& name : QDir(reports.path()).entryList({QStringLiteral("*.xml")}))
                QVERIFY(QFile::resize(reports.filePath(name), 400));
        // The late hire's own e-file; a correction of the 1094-C goes alone.
        const bool correction = now == QLatin1String("correction");
        set(now == QLatin1String("test"), now != QLatin1String("not authoritative"), correction);
        MessageJob late{&db, employer, correction ? QList<int>() : keys.mid(2), false, QString()};
        late.messageFolders = {reports.path()};
        const AirPlan plan = planMessageFile(Family::ALE, late);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
        const QString notes = plan.notes.text();
        const QString told = QStringLiteral("Employer: line 19 is ticked, so this Form 1094-C goes as the employer's "
                                            "authoritative transmittal, but an e-file that was not a test carried an "
                                            "authoritative Form 1094-C of the employer already: submission 1 (1094C_Request_");
        const QString maybe = QStringLiteral("Employer: line 19 is ticked, so this Form 1094-C goes as the employer's "
                                             "authoritative transmittal, and an e-file that was not a test may have "
                                             "carried an authoritative Form 1094-C of the employer already: "
                                             "submission 1 (1094C_Request_");
        QVERIFY2(notes.contains(told) == (noted == QLatin1String("filed")), qPrintable(notes));
        QVERIFY2(notes.contains(maybe) == (noted == QLatin1String("maybe")), qPrintable(notes));
        if (noted == QLatin1String("filed"))
            QVERIFY2(notes.contains(QStringLiteral("(as its message file tells)")) == !older.isEmpty(), qPrintable(notes));
        if (noted == QLatin1String("maybe"))
            QVERIFY2(notes.contains(QStringLiteral("its message file, which would tell, was not found or could not be read")), qPrintable(notes));
        if (!noted.isEmpty())
            QVERIFY2(notes.contains(QStringLiteral("Employer: an ALE member files one authoritative transmittal"))
                         && notes.contains(QStringLiteral("untick line 19 on the Form 1094-C")),
                     qPrintable(notes));
    }

    // The 1094-C keeps its CORRECTED mark once its correction is filed: a
    // late hire's e-file after it, never filed, is an original whose 1094-C
    // is its own submission's, the correction not sent again and said so;
    // with the correction never filed, forms never filed are refused with
    // it, by the check and the writer alike, nothing numbered.
    void lateHireAfterATransmittalCorrection_data()
    {
        QTest::addColumn<QString>("before"); // "alone", "with a form", "" (no correction filed)
        QTest::newRow("after the 1094-C corrected alone") << "alone";
        QTest::newRow("after the 1094-C corrected with a form") << "with a form";
        QTest::newRow("its correction never filed") << "";
    }
    void lateHireAfterATransmittalCorrection()
    {
        QFETCH(QString, before);
        airtest::OwnSeason s(Family::ALE, QStringLiteral("Late 2025.db"));
        QCOMPARE(s.people.size(), 3);
        const QString r1 = receipt(Family::ALE, 101);
        QVERIFY2(s.run({0, 1}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        QVERIFY(s.mark1094(true));
        s.type(r1);
        if (!before.isEmpty()) {
            const bool form = before == QLatin1String("with a form");
            if (form)
                QVERIFY(s.correct(0, true));
            QVERIFY2(s.run(form ? QList<int>{0} : QList<int>{}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"), r1 + QStringLiteral("|1")), s.xml.constData());
            QVERIFY(s.manifest.contains("<TransmissionTypeCd>C</TransmissionTypeCd>"));
            if (form)
                QVERIFY(s.correct(0, false));
        }
        // The late hire, the receipt left in the window.
        const int counter = s.submissionCounter();
        const bool written = s.run({2});
        if (before.isEmpty()) {
            QVERIFY(!written);
            const QString refused = s.plan.blocking.join(u'\n');
            QVERIFY2(refused.contains(QStringLiteral("The Form 1094-C is marked CORRECTED and no e-file this company file "
                                                     "keeps carried its correction, and 1 form this e-file carries was "
                                                     "never filed"))
                         && refused.contains(QStringLiteral("File the corrected Form 1094-C alone first (no employee "
                                                            "chosen), then the forms; or untick CORRECTED")),
                     qPrintable(refused));
            // The writer refuses it in the same words, writing nothing.
            MessageJob job{&s.db, s.employer, {s.people.at(2)}, false, QString()};
            const MessageOutcome o = saveIn(s.dir, Family::ALE, job, job.recipientKeys);
            QVERIFY2(!o.ok && o.error.contains(QStringLiteral("File the corrected Form 1094-C alone first")),
                     qPrintable(o.error));
            QCOMPARE(s.submissionCounter(), counter);
            return;
        }
        QVERIFY2(written, qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        QCOMPARE(int(s.plan.kind), int(RunKind::Original));
        QVERIFY(!s.plan.corrected1094C);
        QVERIFY2(s.plan.notes.text().contains(QStringLiteral("Employer: the Form 1094-C is marked CORRECTED, and its "
                                                             "correction went already in submission 2 ("))
                     && s.plan.notes.text().contains(QStringLiteral("this e-file does not send it again")),
                 qPrintable(s.plan.notes.text()));
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>O</TransmissionTypeCd>"));
        QVERIFY(!s.xml.contains("CorrectedSubmissionInfoGrp") && !s.xml.contains("CorrectedRecordRecipientGrp"));
        QVERIFY(!s.xml.contains("<p1:CorrectedInd>1</p1:CorrectedInd>"));
        QVERIFY(s.has(QStringLiteral("SubmissionId"), QString::number(counter)));
        // Kept as an original whose 1094-C was no correction.
        QList<fw::KeptEFile> kept;
        QVERIFY(s.db.readKeptEFiles(Family::ALE, s.employer, kept));
        QCOMPARE(int(kept.last().run), int(fw::KeptEFile::Run::Original));
        QCOMPARE(kept.last().corrected1094, 0);
        AIR_VALIDATE(Doc::MessageC, s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(Family::ALE, s.out.name)));
    }

    // What the check says of a corrected 1094-C alone is only what is
    // true: an empty receipt is refused as such, and taken for none; with no
    // earlier e-file, the box to untick is the one ticked, CORRECTED.
    void transmittalAloneWordsAreTrue_data()
    {
        QTest::addColumn<QString>("before"); // "", "filed", "older": filed before line 19 was kept, its file gone
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("unsaid");
        QTest::newRow("the receipt empty") << "filed" << "" << "The Original Receipt ID is empty" << "is taken as the receipt";
        QTest::newRow("the receipt empty, one older e-file") << "older" << "" << "The Original Receipt ID is empty"
                                                             << "is taken as the receipt";
        QTest::newRow("no earlier e-file") << "" << "1094C-26-00000101"
                                           << "To file the Form 1094-C as an original, untick CORRECTED on it."
                                           << "Replaces a rejected";
    }
    void transmittalAloneWordsAreTrue()
    {
        QFETCH(QString, before);
        QFETCH(QString, receipt);
        QFETCH(QString, said);
        QFETCH(QString, unsaid);
        airtest::OwnSeason s(Family::ALE, QStringLiteral("Words 2025.db"));
        if (!before.isEmpty())
            QVERIFY(s.run({0, 1}));
        if (before == QLatin1String("older")) {
            QVERIFY(s.db.db().exec(QStringLiteral("update efile_runs set Authoritative = NULL, Corrected1094 = NULL, "
                                                  "FilePath = NULL;")));
            QVERIFY(QFile::remove(s.out.path));
        }
        QVERIFY(s.mark1094(true));
        s.type(receipt);
        QVERIFY(!s.run({}));
        const QString all = (s.plan.blocking + s.plan.notes.lines()).join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        QVERIFY2(!all.contains(unsaid), qPrintable(all));
    }

    // The replacement of a rejected transmission names what it replaces as
    // any replacement does, asked where the program cannot tell, so that
    // the e-file replaced is known as rejected once it is kept; where the
    // company file keeps no e-file it may replace, it goes all the same and
    // says so.
    void transmissionReplacementMarksWhatItReplaces_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("filedBefore");
        for (int f : {int(Family::GEN), int(Family::ALE)})
            for (bool filed : {false, true})
                QTest::addRow("%s, %s", f == int(Family::GEN) ? "1094-B" : "1094-C",
                              filed ? "two e-files kept" : "none kept")
                    << f << filed;
    }
    void transmissionReplacementMarksWhatItReplaces()
    {
        QFETCH(int, family);
        QFETCH(bool, filedBefore);
        const Family f = Family(family);
        airtest::OwnSeason s(f, QStringLiteral("Transmission 2025.db"));
        if (f == Family::ALE)
            QVERIFY(s.mark1094(false));
        if (filedBefore) {
            QVERIFY(s.run({0, 1}));
            QVERIFY(s.run({2}));
        }
        s.type(receipt(f, 303), QStringLiteral("transmission"));
        if (!filedBefore) {
            QVERIFY2(s.run({0, 1, 2}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
            QVERIFY2(s.plan.notes.text().contains(QStringLiteral("this company file keeps no earlier e-file of the "
                                                                 "employer that was not a test")),
                     qPrintable(s.plan.notes.text()));
            QVERIFY(s.manifest.contains("<OriginalReceiptId>" + receipt(f, 303).toLatin1() + "</"));
            return;
        }
        QVERIFY(!s.run({2}));
        QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Choose));
        QList<fw::KeptEFile> kept;
        QVERIFY(s.db.readKeptEFiles(f, s.employer, kept));
        QCOMPARE(kept.size(), 2);
        QVERIFY2(s.run({2}, kept.at(1).key), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>R</TransmissionTypeCd>"));
        QVERIFY(s.db.readKeptEFiles(f, s.employer, kept));
        QVERIFY(!kept.at(0).rejected() && kept.at(1).rejected() && !kept.at(2).rejected());
        QCOMPARE(kept.at(1).replacedBy, kept.at(2).key);
        QCOMPARE(kept.at(1).receipt, receipt(f, 303));
    }

    // A corrected 1094-C alone names the e-file that carried the employer's
    // authoritative 1094-C, never one a replacement replaced nor a late
    // e-file whose 1094-C was not authoritative; a receipt ID kept with
    // another is refused asking for the named one's own, as is one of a
    // replaced e-file.
    void transmittalAloneNamesTheAuthoritativeEFile_data()
    {
        QTest::addColumn<QString>("before"); // "replacement", "late"
        QTest::addColumn<int>("typed");      // the receipt typed for the 1094-C: 1, 2 or 3 (of the e-files)
        QTest::addColumn<QString>("verdict"); // "named <submission>", "kept with another", "refused"
        QTest::newRow("after a replacement, the replaced one's receipt") << "replacement" << 1 << "refused";
        QTest::newRow("after a replacement, its own") << "replacement" << 2 << "named 2";
        QTest::newRow("after a late e-file, its receipt left") << "late" << 2 << "kept with another";
        QTest::newRow("after a late e-file, the first's") << "late" << 1 << "named 1";
    }
    void transmittalAloneNamesTheAuthoritativeEFile()
    {
        QFETCH(QString, before);
        QFETCH(int, typed);
        QFETCH(QString, verdict);
        airtest::OwnSeason s(Family::ALE, QStringLiteral("Alone 2025.db"));
        const auto r = [](int n) { return receipt(Family::ALE, 100 + n); };
        QVERIFY(s.run({0, 1}));
        if (before == QLatin1String("replacement")) {
            // The first was rejected: its replacement names it by its receipt.
            s.type(r(1), QStringLiteral("submission"));
            QVERIFY2(s.run({0, 1}), qPrintable(s.plan.blocking.join(u'\n')));
            QVERIFY(s.has(QStringLiteral("OriginalUniqueSubmissionId"), r(1) + QStringLiteral("|1")));
        } else {
            // The late hire, line 19 unticked as the note advises, then its
            // form corrected, naming the late e-file by its receipt.
            QVERIFY(s.mark1094(false, false));
            s.type(QString());
            QVERIFY(s.run({2}));
            QVERIFY(s.correct(2, true));
            s.type(r(2));
            QVERIFY2(s.run({2}), qPrintable(s.plan.blocking.join(u'\n')));
            QVERIFY(s.has(QStringLiteral("CorrectedUniqueRecordId"), r(2) + QStringLiteral("|2|3")));
            QVERIFY(s.correct(2, false));
        }
        // An error on the 1094-C: its correction alone.
        QVERIFY(s.mark1094(true, true));
        s.type(r(typed));
        const int counter = s.submissionCounter();
        const bool written = s.run({});
        if (verdict == QLatin1String("refused")) {
            QVERIFY(!written);
            const QString refused = s.plan.blocking.join(u'\n');
            QVERIFY2(refused.contains(QStringLiteral("was typed before as the receipt of the employer's submission 1 ("))
                         && refused.contains(QStringLiteral("which the replacement filed in submission 2 ("))
                         && refused.contains(QStringLiteral("replaced as rejected")),
                     qPrintable(refused));
            QCOMPARE(s.submissionCounter(), counter);
            return;
        }
        if (verdict == QLatin1String("kept with another")) {
            QVERIFY(!written);
            QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Refused));
            QVERIFY(s.plan.earlier.choices.isEmpty());
            QVERIFY2(s.plan.earlier.words.contains(QStringLiteral("the e-file that carried the employer's "
                                                                  "authoritative Form 1094-C (line 19)"))
                         && s.plan.earlier.words.contains(QStringLiteral("is the receipt of the employer's "
                                                                         "submission 2 ("))
                         && s.plan.earlier.words.contains(QStringLiteral("Type the receipt ID the tax authority gave "
                                                                         "that e-file, submission 1 (")),
                     qPrintable(s.plan.earlier.words));
            // The writer names nothing it was not told.
            MessageJob job{&s.db, s.employer, {}, false, QString()};
            QVERIFY(!saveIn(s.dir, Family::ALE, job, {}).ok);
            QCOMPARE(s.submissionCounter(), counter);
            return;
        }
        const QString named = verdict.section(u' ', 1);
        QVERIFY2(written, qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"), r(typed) + QLatin1Char('|') + named),
                 s.xml.constData());
        QVERIFY(!s.xml.contains("Form1095CUpstreamDetail"));
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>C</TransmissionTypeCd>"));
        // A 1094-C alone carries no 1095-C: line 20 is no count of this file.
        QVERIFY2(!s.plan.notes.text().contains(QStringLiteral("line 20 gives")), qPrintable(s.plan.notes.text()));
        AIR_VALIDATE(Doc::MessageC, s.out.path);
        AIR_VALIDATE(Doc::Manifest, s.dir.filePath(manifestFileName(Family::ALE, s.out.name)));
    }

    // A rejected correction is replaced by the same corrections, each
    // naming its accepted original by the receipt kept with that original's
    // e-file, the replacement naming the rejected one by the box ticked;
    // forms it did not carry are refused by name; once kept, the rejected
    // one is named by nothing. A correction typed with the original's
    // receipt instead never names the original's records again: it is
    // refused, asking for the correction's own receipt, saying to replace
    // it where it was rejected.
    void rejectedCorrectionIsReplaced_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("box"); // "submission", "transmission"; "" a new correction instead
        for (int f : {int(Family::GEN), int(Family::ALE)})
            for (const char* box : {"submission", "transmission", ""})
                QTest::addRow("%s, %s", f == int(Family::GEN) ? "1094-B" : "1094-C",
                              *box ? box : "a correction by the original's receipt instead")
                    << f << QString::fromLatin1(box);
    }
    void rejectedCorrectionIsReplaced()
    {
        QFETCH(int, family);
        QFETCH(QString, box);
        const Family f = Family(family);
        const bool ale = f == Family::ALE;
        airtest::OwnSeason s(f, QStringLiteral("Replace 2025.db"));
        const QString original = receipt(f, 101), rejected = receipt(f, 202);
        QVERIFY2(s.run({0, 1, 2}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        // The correction of the first form (and of the 1094-C), submission 2.
        QVERIFY(s.correct(0, true));
        if (ale)
            QVERIFY(s.mark1094(true));
        s.type(original);
        QVERIFY2(s.run({0}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")), s.xml.constData());
        const int counter = s.submissionCounter();
        if (box.isEmpty()) {
            QVERIFY(!s.run({0}));
            QCOMPARE(int(s.plan.earlier.state), int(EarlierEFile::State::Refused));
            QVERIFY(s.plan.earlier.choices.isEmpty());
            QVERIFY2(s.plan.earlier.words.contains(QStringLiteral("were last filed in the correction submission 2 ("))
                         && s.plan.earlier.words.contains(QStringLiteral("Should the tax authority have rejected that "
                                                                         "correction, replace it instead")),
                     qPrintable(s.plan.earlier.words));
            QCOMPARE(s.submissionCounter(), counter);
            return;
        }
        // Rejected: its replacement, by its own receipt and a box.
        s.type(rejected, box);
        QVERIFY(!s.run({0, 1}));
        const QString refused = s.plan.blocking.join(u'\n');
        QVERIFY2(refused.contains(QStringLiteral("1 form chosen was not carried by the rejected correction this e-file "
                                                 "replaces (submission 2 ("))
                     && refused.contains(s.person(1)),
                 qPrintable(refused));
        QCOMPARE(s.submissionCounter(), counter);
        QVERIFY2(s.run({0}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        QCOMPARE(int(s.plan.kind), int(RunKind::Replacement));
        QVERIFY(s.plan.corrections);
        QCOMPARE(replacedCorrectionCaption(s.plan),
                 QStringLiteral("Replace the rejected correction filed on 2026-02-03 (submission 2)?"));
        const QString question = replacedCorrectionQuestion(f, s.plan);
        QVERIFY2(question.contains(QStringLiteral("untick the replacement box and create the e-file again: a new "
                                                  "correction names the records that correction gave them")),
                 qPrintable(question));
        QVERIFY(s.manifest.contains("<TransmissionTypeCd>R</TransmissionTypeCd>"));
        QVERIFY2(s.has(QStringLiteral("CorrectedUniqueRecordId"), original + QStringLiteral("|1|1")), s.xml.constData());
        QVERIFY(s.has(QStringLiteral("CorrectedInd"), QStringLiteral("1")));
        if (box == QLatin1String("submission")) {
            QVERIFY2(s.has(QStringLiteral("OriginalUniqueSubmissionId"), rejected + QStringLiteral("|2")),
                     s.xml.constData());
            QVERIFY(!s.manifest.contains("OriginalReceiptId"));
        } else {
            QVERIFY(s.manifest.contains("<OriginalReceiptId>" + rejected.toLatin1() + "</OriginalReceiptId>"));
            QVERIFY(!s.xml.contains("OriginalUniqueSubmissionId"));
        }
        if (ale)
            QVERIFY2(s.has(QStringLiteral("CorrectedUniqueSubmissionId"), original + QStringLiteral("|1")),
                     s.xml.constData());
        QList<fw::KeptEFile> kept;
        QVERIFY(s.db.readKeptEFiles(f, s.employer, kept));
        QCOMPARE(kept.size(), 3);
        QVERIFY(kept.at(1).rejected());
        QCOMPARE(kept.at(1).receipt, rejected);
        QVERIFY(kept.last().carriesCorrections() && !kept.last().rejected());
        const QString message = s.out.path, manifest = s.dir.filePath(manifestFileName(f, s.out.name));
        // Replaced, it is replaced no more: the box left ticked is refused in
        // its plain words, and the rejected one's receipt names nothing now.
        QVERIFY(!s.run({0}));
        QVERIFY2(s.plan.blocking.join(u'\n').contains(QStringLiteral("is ticked, but this e-file is a correction")),
                 qPrintable(s.plan.blocking.join(u'\n')));
        s.type(rejected);
        QVERIFY(!s.run({0}));
        QVERIFY2(s.plan.blocking.join(u'\n').contains(QStringLiteral("which the replacement filed in submission 3 ("))
                     && s.plan.blocking.join(u'\n').contains(QStringLiteral("replaced as rejected")),
                 qPrintable(s.plan.blocking.join(u'\n')));
        AIR_VALIDATE(ale ? Doc::MessageC : Doc::MessageB, message);
        AIR_VALIDATE(Doc::Manifest, manifest);
    }

    // A person deleted leaves the forms a kept correction carried told as
    // gone: the person given that key next, filed since, is not taken for
    // one of them, and the replacement of that rejected correction refuses
    // the newcomer rather than write it as a correction of the other's record.
    void aKeyGivenAgainIsNoFormAKeptCorrectionCarried_data() { familyRows(); }
    void aKeyGivenAgainIsNoFormAKeptCorrectionCarried()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        airtest::OwnSeason s(f, QStringLiteral("Again 2025.db"));
        CompanyDatabase& db = s.db;
        QVERIFY2(s.run({0, 1, 2}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        // The correction of the newest person, then rejected.
        QVERIFY(s.correct(2, true));
        s.type(receipt(f, 101));
        QVERIFY2(s.run({2}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        const int key = s.people.at(2);
        int again = -1;
        if (f == Family::GEN) {
            QVERIFY(db.deleteGENRecipient(db.getGENRecipientInfo(key)));
            auto [r, sponsor] = airtest::genRecipients(s.employer).first();
            r.setCorrected(false);
            r.setSSN(QStringLiteral("402-22-3333"));
            QVERIFY(db.insertGENRecipientInfoImportPrioryears(r, sponsor));
            again = r.getPK();
        } else {
            QVERIFY(db.deleteALERecipient(db.getALERecipientInfo(key)));
            RecipientALEInfo r = airtest::aleEmployees(s.employer).first();
            r.setCorrected(false);
            r.setSSN(QStringLiteral("402-22-3333"));
            QVERIFY(db.insertALERecipientInfo(r));
            again = r.getPK();
        }
        QCOMPARE(again, key);
        // The newcomer filed in an original of its own.
        s.type(QString());
        QVERIFY2(s.run({2}), qPrintable(s.out.error + s.plan.blocking.join(u'\n')));
        s.type(receipt(f, 202), QStringLiteral("submission"));
        const int counter = s.submissionCounter();
        // The receipt is new: the rejected correction is the one chosen.
        QList<fw::KeptEFile> kept;
        QVERIFY(db.readKeptEFiles(f, s.employer, kept));
        QCOMPARE(kept.size(), 3);
        QVERIFY(!s.run({2}, kept.at(1).key));
        const QString refused = s.plan.blocking.join(u'\n');
        QVERIFY2(refused.contains(QStringLiteral("1 form chosen was not carried by the rejected correction"))
                     && refused.contains(f == Family::GEN ? QStringLiteral("a recipient no longer in the company file")
                                                          : QStringLiteral("an employee no longer in the company file")),
                 qPrintable(refused));
        // The writer, given the newcomer all the same, writes nothing.
        MessageJob job{&db, s.employer, {again}, false, QString()};
        job.earlierChoice = kept.at(1).key;
        QVERIFY(!saveIn(s.dir, f, job, job.recipientKeys).ok);
        QCOMPARE(s.submissionCounter(), counter);
    }

    // A file of an earlier version, whose last run of the forms was a test
    // after their real filing: that version stored the test's numbers on
    // every form, and the upgrade keeps the test's submission as an e-file
    // of a kind not known. A correction naming it is told so before
    // anything is written, as a form whose filing the file cannot tell is;
    // the question which e-file a replacement names says what its rows say.
    void olderFileWhoseLastRunWasATest_data() { familyRows(); }
    void olderFileWhoseLastRunWasATest()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Older 2025.db")));
        QList<int> keys = newEmployer(f, *w.db);
        QCOMPARE(keys.size(), 4);
        const int employer = keys.takeFirst();
        {
            // The real filing, by the earlier version as by this one.
            E_FileInfo t = w.db->getEFileInfo(0);
            t.setRecipitId(QString());
            w.db->updateEFileInfo(t);
            const MessageOutcome real = saveIn(dir, f, MessageJob{w.db.get(), employer, keys, false, QString()}, keys);
            QVERIFY2(real.ok, qPrintable(real.error));
        }
        // Then its test of all three, submission 2, records 4 to 6, over the
        // filing's numbers; the upgrade to the kind of run judged them
        // carried by a run of a kind not kept; no e-file was kept.
        const QString recipients = gen ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        const QString employerKey = gen ? QStringLiteral("company_FK") : QStringLiteral("Company_FK");
        fw::sql::Database& sql = w.db->db();
        QVERIFY(sql.exec(QStringLiteral("update %1 set SubmissionID = 2, RecordID = RecordID + 3, Filed = ? where %2 = ?;")
                             .arg(recipients, employerKey),
                         {int(fw::Filing::Carried), employer}));
        QVERIFY(gen ? w.db->UpdateSubmissionID_B(employer, 3) && w.db->UpdateRecordId_B(employer, 7)
                    : w.db->UpdateSubmissionID_C_1(employer, 3) && w.db->UpdateRecordId_C(employer, 7));
        QVERIFY(sql.exec(QStringLiteral("drop table efile_runs;")));
        QVERIFY(sql.exec(QStringLiteral("update database set current_version = 22;")));
        const QString path = w.db->GetPath();
        w.db->Close();
        QVERIFY(w.db->Init(path, true, true, true, QString()));
        QList<fw::KeptEFile> kept;
        QVERIFY(w.db->readKeptEFiles(f, employer, kept));
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.last().kind, fw::Filing::Carried);

        // The first form corrected: its correction names the test's numbers.
        QVERIFY(editRecord(f, w, keys.first(), [](auto& r) { r.setCorrected(true); }));
        E_FileInfo t = w.db->getEFileInfo(0);
        t.setRecipitId(airtest::receiptOf(f));
        w.db->updateEFileInfo(t);
        const AirPlan plan = planMessageFile(f, MessageJob{w.db.get(), employer, {keys.first()}, false, QString()});
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(u'\n')));
        QCOMPARE(plan.earlier.named.submission, 2);
        const QString notes = plan.notes.text();
        QVERIFY2(notes.contains(QStringLiteral("Employer: this correction names submission 2 (made by an earlier version "
                                               "of the program, which did not keep its file, date or whether it was a "
                                               "test, 3 forms) as the e-file it corrects"))
                     && notes.contains(QStringLiteral("cannot say that e-file was not a test"))
                     && notes.contains(QStringLiteral("if its SubmissionId is not 2, or the RecordId of a form marked "
                                                      "CORRECTED is not the one this correction names for it")),
                 qPrintable(notes));

        // A replacement of a receipt no e-file keeps is asked about, in words
        // that match the rows.
        QVERIFY(editRecord(f, w, keys.first(), [](auto& r) { r.setCorrected(false); }));
        t.setReSubmit1(true);
        w.db->updateEFileInfo(t);
        const AirPlan replacement =
            planMessageFile(f, MessageJob{w.db.get(), employer, {keys.first()}, false, QString()});
        QCOMPARE(int(replacement.earlier.state), int(EarlierEFile::State::Choose));
        QVERIFY2(replacement.earlier.words.contains(QStringLiteral(
                     "The employer has 2 e-files made by an earlier version of the program, which did not keep whether "
                     "they were tests, and")),
                 qPrintable(replacement.earlier.words));
        QVERIFY(!replacement.earlier.words.contains(QStringLiteral("not tests")));
    }

    void onlyThisEmployersRecipientsOnce()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Foreign 2025.db")));
        // A C employee's key and a duplicate in a B selection.
        QList<int> keys = w.genRecipients;
        keys.prepend(w.genRecipients.first());
        keys.append(w.aleEmployees.last() + 100);
        MessageJob job{w.db.get(), w.genKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(Family::GEN, job);
        QCOMPARE(plan.writable, w.genRecipients);
        QCOMPARE(plan.foreignKeys, 1);
        const Written out = writeBoth(Family::GEN, w, dir.path(), keys);
        QVERIFY(out.message.ok);
        QFile f(out.message.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QCOMPARE(text.count("<p1:Form1095BUpstreamDetail "), qsizetype(3));
        QVERIFY(text.contains("<p1:Form1095BAttachedCnt>3<"));
    }

    void transmissionType_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("corrected"); // index of the one corrected record, -1 none
        QTest::addColumn<bool>("replacement");
        QTest::addColumn<QString>("type");
        for (int family : {int(Family::GEN), int(Family::ALE)}) {
            const char* name = family == int(Family::GEN) ? "B" : "C";
            QTest::addRow("%s first corrected", name) << family << 0 << false << "C";
            QTest::addRow("%s last corrected", name) << family << 2 << false << "C";
            QTest::addRow("%s replacement", name) << family << -1 << true << "R";
            QTest::addRow("%s original", name) << family << -1 << false << "O";
        }
    }
    void transmissionType()
    {
        QFETCH(int, family);
        QFETCH(int, corrected);
        QFETCH(bool, replacement);
        QFETCH(QString, type);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Type 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        for (int i = 0; i < keys.size(); ++i) {
            if (f == Family::GEN) {
                RecipientGENInfo r = db.getGENRecipientInfo(keys[i]);
                r.setCorrected(i == corrected);
                QVERIFY(db.updateGENRecipientInfo(r));
            } else {
                RecipientALEInfo r = db.getALERecipientInfo(keys[i]);
                r.setCorrected(i == corrected);
                QVERIFY(db.updateALERecipientInfo(r));
            }
        }
        if (f == Family::ALE) {
            CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
            c.setCorrected(false);
            QVERIFY(db.updateCompanyALEInfo(c));
        }
        E_FileInfo t = db.getEFileInfo(0);
        t.setReSubmit1(replacement);
        db.updateEFileInfo(t);
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(!out.manifest.isEmpty(), qPrintable(out.message.error + out.manifestError));
        QFile m(out.manifest);
        QVERIFY(m.open(QIODevice::ReadOnly));
        QVERIFY(m.readAll().contains("<TransmissionTypeCd>" + type.toLatin1() + "</TransmissionTypeCd>"));
        AIR_VALIDATE(Doc::Manifest, out.manifest);
    }

    // A form marked VOID is never filed, whatever the run: the check names
    // it with its reason, the file and both counts leave it out, and its
    // filing numbers stay as they were. The void form is also marked
    // corrected where noted: that makes no run a correction.
    void voidRecordIsLeftOut_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("kind"); // O original, T test, C correction, R replacement
        QTest::addColumn<bool>("voidCorrected");
        QTest::addColumn<QString>("type"); // the manifest's transmission type
        for (int family : {int(Family::GEN), int(Family::ALE)}) {
            const char* name = family == int(Family::GEN) ? "B" : "C";
            QTest::addRow("%s original", name) << family << "O" << false << "O";
            QTest::addRow("%s original, the void form corrected", name) << family << "O" << true << "O";
            QTest::addRow("%s test", name) << family << "T" << false << "O";
            QTest::addRow("%s correction", name) << family << "C" << true << "C";
            QTest::addRow("%s replacement", name) << family << "R" << false << "R";
        }
    }
    void voidRecordIsLeftOut()
    {
        QFETCH(int, family);
        QFETCH(QString, kind);
        QFETCH(bool, voidCorrected);
        QFETCH(QString, type);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Void 2025.db")));
        CompanyDatabase& db = *w.db;
        const int company = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        // The first form is void; in a correction run the last is corrected.
        QString voidLast;
        for (int i = 0; i < keys.size(); ++i) {
            const bool isVoid = i == 0;
            const bool corrected = isVoid ? voidCorrected : (kind == QLatin1String("C") && i == keys.size() - 1);
            QVERIFY(editRecord(f, w, keys[i], [&](auto& r) {
                r.setVoided(isVoid);
                r.setCorrected(corrected);
                if (isVoid)
                    voidLast = r.getLName();
            }));
        }
        if (!gen) {
            CompanyALEInfo c = db.getCompanyALEInfo(company);
            c.setCorrected(false);
            QVERIFY(db.updateCompanyALEInfo(c));
        }
        E_FileInfo t = db.getEFileInfo(0);
        t.setTest(kind == QLatin1String("T"));
        t.setReSubmit1(kind == QLatin1String("R"));
        db.updateEFileInfo(t);
        const QList<int> voidIds = heldIds(f, db, company, keys.first());

        MessageJob job{&db, company, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(QLatin1Char('\n'))));
        QCOMPARE(plan.writable, keys.mid(1));
        QCOMPARE(plan.voided, 1);
        QCOMPARE(plan.leftOut, 0);
        QCOMPARE(plan.neverFiledCorrections, 0);
        // Named once, with the reason alone.
        const QStringList lines = plan.problems.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(voidLast) && lines.first().endsWith(QStringLiteral(": marked VOID, not filed")),
                 qPrintable(lines.first()));
        QVERIFY(filedSummary(f, int(plan.writable.size()), keys, plan, QStringLiteral("m.xml"), QStringLiteral("n.xml"))
                    .contains(QStringLiteral("1 %1 marked VOID, not filed.")
                                  .arg(gen ? QStringLiteral("recipient") : QStringLiteral("employee"))));

        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QVERIFY2(!out.manifest.isEmpty(), qPrintable(out.manifestError));
        QCOMPARE(out.message.records, int(keys.size()) - 1);
        QFile m(out.message.path);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QByteArray text = m.readAll();
        const QByteArray form = gen ? "1095B" : "1095C";
        QCOMPARE(text.count("<p1:Form" + form + "UpstreamDetail "), keys.size() - 1);
        QVERIFY(text.contains("<p1:Form" + form + "AttachedCnt>" + QByteArray::number(keys.size() - 1) + "<"));
        QVERIFY(!text.contains(voidLast.toUtf8()));
        QFile mf(out.manifest);
        QVERIFY(mf.open(QIODevice::ReadOnly));
        const QByteArray manifest = mf.readAll();
        QVERIFY(manifest.contains("<TotalPayeeRecordCnt>" + QByteArray::number(keys.size() - 1) + "<"));
        QVERIFY(manifest.contains("<TransmissionTypeCd>" + type.toLatin1() + "<"));
        QVERIFY(manifest.contains(QByteArray("<TestFileCd>") + (kind == QLatin1String("T") ? "T" : "P") + "<"));
        // The void form's numbers are those of its last filing still.
        QCOMPARE(heldIds(f, db, company, keys.first()), voidIds);
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.message.path);
        AIR_VALIDATE(Doc::Manifest, out.manifest);
    }

    // Every form chosen is void: the run is refused with that reason, each
    // named, and nothing is written or numbered.
    void everyChosenFormVoidWritesNothing_data() { familyRows(); }
    void everyChosenFormVoidWritesNothing()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("All void 2025.db")));
        CompanyDatabase& db = *w.db;
        const int company = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        for (int key : keys)
            QVERIFY(editRecord(f, w, key, [](auto& r) { r.setVoided(true); }));
        const QList<int> before = filingCounters(f, w);
        MessageJob job{&db, company, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY(!plan.canGoOn());
        QVERIFY(plan.writable.isEmpty());
        QCOMPARE(plan.voided, int(keys.size()));
        QCOMPARE(plan.blocking.size(), 1);
        QVERIFY2(plan.blocking.first().startsWith(
                     QStringLiteral("Every %1 chosen is marked VOID")
                         .arg(gen ? QStringLiteral("1095-B recipient") : QStringLiteral("1095-C employee"))),
                 qPrintable(plan.blocking.first()));
        QCOMPARE(plan.problems.lines().size(), keys.size());
        for (const QString& line : plan.problems.lines())
            QVERIFY2(line.endsWith(QStringLiteral(": marked VOID, not filed")), qPrintable(line));
        // The run as the tests run it stops at the plan: nothing is written.
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY(!out.message.ok);
        QVERIFY(out.message.error.contains(QStringLiteral("is marked VOID")));
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.xml")}), QStringList());
        QCOMPARE(filingCounters(f, w), before);
    }

    void manifestOnlyForAWrittenFile()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Manifest 2025.db")));
        ManifestJob mj;
        mj.db = w.db.get();
        mj.companyKey = w.genKey;
        mj.settings = airtest::settings();
        QString error;
        const QString path = dir.filePath(QStringLiteral("109495B_Manifest.xml"));
        QVERIFY(!saveManifest(Family::GEN, path, mj, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
        // A message file changed after writing is not described.
        const Written out = writeBoth(Family::GEN, w, dir.path(), w.genRecipients);
        QVERIFY(out.message.ok);
        mj.message = out.message;
        QFile f(out.message.path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("x");
        f.close();
        const QString second = dir.filePath(QStringLiteral("second/") + manifestFileName(Family::GEN, out.message.name));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("second"))));
        QVERIFY(!saveManifest(Family::GEN, second, mj, &error));
        QVERIFY(error.contains(QStringLiteral("changed")));
        QVERIFY(!QFile::exists(second));
        QCOMPARE(sha256OfRegularFile(dir.path()), QString());
    }

    void oversizeIsReported()
    {
        MessageOutcome o;
        o.ok = true;
        o.records = 12000;
        o.size = 12000LL * 12000;
        const QString text = oversizeMessage(o);
        QVERIFY(text.contains(QStringLiteral("100 MB")));
        QVERIFY2(text.contains(QStringLiteral("7916")), qPrintable(text));
        o.size = kMaxMessageFileBytes;
        QCOMPARE(oversizeMessage(o), QString());
    }

    // Blanks around a stored ZIP are dropped before it is fitted, and a ZIP
    // that lost its leading zero (one of a state whose ZIPs begin with 0)
    // gets it back, with a note in the list.
    void zipTrimmedAndPadded_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("noted");
        for (int family : {int(Family::GEN), int(Family::ALE)}) {
            const char* name = family == int(Family::GEN) ? "B" : "C";
            QTest::addRow("%s blanks around", name) << family << " 33602 " << "Florida-FL" << "33602" << false;
            QTest::addRow("%s trailing blank", name) << family << "33602 " << "Florida-FL" << "33602" << false;
            QTest::addRow("%s four digits", name) << family << "5401" << "Vermont-VT" << "05401" << true;
            QTest::addRow("%s four digits and blanks", name) << family << " 5401" << "Vermont-VT" << "05401" << true;
            QTest::addRow("%s ZIP+4", name) << family << "33602-1234" << "Florida-FL" << "33602" << false;
            QTest::addRow("%s ZIP+4 without its dash", name) << family << "336021234" << "Florida-FL" << "33602" << true;
        }
    }
    void zipTrimmedAndPadded()
    {
        QFETCH(int, family);
        QFETCH(QString, stored);
        QFETCH(QString, state);
        QFETCH(QString, written);
        QFETCH(bool, noted);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Zip 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        QVERIFY(editFirst(f, w, [&](auto& r) {
            r.setZip(stored);
            r.setState(state);
        }));
        MessageJob job{&db, f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY2(plan.problems.isEmpty(), qPrintable(plan.problems.text()));
        QCOMPARE(plan.writable, keys);
        QCOMPARE(plan.notes.text().contains(QStringLiteral("printed as ") + written), noted);
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QFile m(out.message.path);
        QVERIFY(m.open(QIODevice::ReadOnly));
        QVERIFY(m.readAll().contains("<p2:USZIPCd>" + written.toLatin1() + "</p2:USZIPCd>"));
        AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // A covered row stored with its all-year box and months ticked (an import,
    // an earlier version) is filed by its months, as the editors show it; a
    // row with the all-year box alone stays annual.
    void coveredRowWithBothIsFiledByItsMonths_data()
    {
        familyRows();
    }
    void coveredRowWithBothIsFiledByItsMonths()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Both 2025.db")));
        const QList<int> keys{f == Family::GEN ? w.genRecipients.first() : w.aleEmployees.first()};
        QVERIFY(editFirst(f, w, [](auto& r) {
            for (int k = 1; k <= 18; ++k)
                airtest::setCovered(r, k, QString(), QString(), QString(), QString(), false);
            airtest::setCovered(r, 1, QStringLiteral("Ann"), QStringLiteral("Both"), QStringLiteral("234567891"),
                                QString(), true, {2, 3});
            airtest::setCovered(r, 2, QStringLiteral("Al"), QStringLiteral("Year"), QStringLiteral("234567892"),
                                QString(), true);
        }));
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QFile m(out.message.path);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QByteArray xml = m.readAll();
        const auto person = [&xml](const char* last) {
            const qsizetype at = xml.indexOf(QByteArray(">") + last + "<");
            return at < 0 ? QByteArray() : xml.mid(at, xml.indexOf("</p1:CoveredIndividualGrp>", at) - at);
        };
        const QByteArray both = person("Both");
        QVERIFY(!both.isEmpty());
        QVERIFY(!both.contains("CoveredIndividualAnnualInd"));
        QVERIFY(both.contains("<p1:FebruaryInd>1</p1:FebruaryInd>"));
        QVERIFY(both.contains("<p1:MarchInd>1</p1:MarchInd>"));
        QVERIFY(!both.contains("JanuaryInd"));
        const QByteArray year = person("Year");
        QVERIFY(year.contains("<p1:CoveredIndividualAnnualInd>1</p1:CoveredIndividualAnnualInd>"));
        QVERIFY(!year.contains("MonthlyIndGrp"));
        AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // The size the check announces is the size of the file written.
    void estimateIsTheFileSize_data()
    {
        familyRows();
    }
    void estimateIsTheFileSize()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Estimate 2025.db")));
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        MessageJob job{w.db.get(), f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY(plan.estimatedSize > 1000);
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QCOMPARE(plan.estimatedSize, out.message.size);
    }

    // The size the check counts, record by record, is the size of the file
    // written, whatever a record holds: markup characters, letters folded,
    // elements left out, none or all 18 covered individuals, a correction,
    // a street on two lines, a form left out (void, or without a covered
    // individual the 1095-B needs).
    void estimateIsTheFileSizeForEveryShape_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("filed"); // whether the changed record is filed
        for (int family : {int(Family::GEN), int(Family::ALE)}) {
            const bool gen = family == int(Family::GEN);
            const char* name = gen ? "B" : "C";
            QTest::addRow("%s markup characters", name) << family << "markup" << true;
            QTest::addRow("%s letters folded", name) << family << "folded" << true;
            QTest::addRow("%s nothing optional", name) << family << "bare" << true;
            QTest::addRow("%s 18 covered individuals", name) << family << "eighteen" << true;
            QTest::addRow("%s no covered individual", name) << family << "none" << !gen;
            QTest::addRow("%s corrected", name) << family << "corrected" << true;
            QTest::addRow("%s void", name) << family << "void" << false;
            QTest::addRow("%s street on two lines", name) << family << "twoLines" << true;
        }
    }
    void estimateIsTheFileSizeForEveryShape()
    {
        QFETCH(int, family);
        QFETCH(QString, shape);
        QFETCH(bool, filed);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Shapes 2025.db")));
        CompanyDatabase& db = *w.db;
        const int company = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        const int key = keys.first();
        const auto clearCovered = [](auto& r) {
            for (int k = 1; k <= 18; ++k) {
                airtest::setCovered(r, k, QString(), QString(), QString(), QString(), false);
                r.setFieldValue(QStringLiteral("CMName%1").arg(k), QString());
                for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
                    r.setFieldValue(QLatin1String(m) + QString::number(k), false);
            }
        };
        QVERIFY(editRecord(f, w, key, [&](auto& r) {
            r.setCorrected(false);
            if (shape == QLatin1String("markup")) {
                r.setLName(QStringLiteral("O'Hara"));
                r.setStreet(QStringLiteral("12 Smith & Sons <Mill> \"Row\" 'B'"));
            } else if (shape == QLatin1String("folded")) {
                r.setName(QStringLiteral("Zo\u00eb"));
                r.setLName(QStringLiteral("Mu\u00f1oz-\u00d8rsted"));
                r.setCity(QStringLiteral("S\u00e3o Jos\u00e9"));
                airtest::setCovered(r, 1, QStringLiteral("J\u00f6rg"), QStringLiteral("Fran\u00e7ois"),
                                    QStringLiteral("234560101"), QString(), true);
            } else if (shape == QLatin1String("bare")) {
                r.setMName(QString());
                for (int k = 1; k <= 18; ++k)
                    r.setFieldValue(QStringLiteral("CMName%1").arg(k), QString());
            } else if (shape == QLatin1String("eighteen")) {
                clearCovered(r);
                for (int k = 1; k <= 18; ++k) {
                    airtest::setCovered(r, k, QStringLiteral("Child"), QStringLiteral("Keller-Hall"),
                                        k % 3 ? QStringLiteral("2345601%1").arg(k, 2, 10, QLatin1Char('0')) : QString(),
                                        k % 3 ? QString() : QStringLiteral("2015-07-%1").arg(k, 2, 10, QLatin1Char('0')),
                                        k % 2 == 0, k % 2 ? QList<int>{1, 2, k % 12 + 1} : QList<int>{});
                    r.setFieldValue(QStringLiteral("CMName%1").arg(k), k % 4 ? QString() : QStringLiteral("Lee"));
                }
            } else if (shape == QLatin1String("none")) {
                clearCovered(r);
            } else if (shape == QLatin1String("corrected")) {
                r.setCorrected(true);
            } else if (shape == QLatin1String("void")) {
                r.setVoided(true);
            } else if (shape == QLatin1String("twoLines")) {
                r.setStreet(QStringLiteral("1234 West Meadowbrook Boulevard Building 7 Apt 5B"));
            }
        }));
        // A correction names the earlier filing of the record, the one that
        // filed the world's corrected form too.
        if (shape == QLatin1String("corrected"))
            QVERIFY(gen ? db.UpdateRecs_FilingIds_B({key}, company, 7, 2, false)
                        : db.UpdateRecs_FilingIds_C({key}, company, 7, 3, false));
        MessageJob job{&db, company, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY2(plan.blocking.isEmpty(), qPrintable(plan.blocking.join(QLatin1Char('\n'))));
        QVERIFY2(plan.writable.contains(key) == filed, qPrintable(plan.problems.lines().join(QLatin1Char('\n'))));
        const Written out = writeBoth(f, w, dir.path(), keys, true);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QCOMPARE(out.message.records, int(plan.writable.size()));
        QCOMPARE(plan.estimatedSize, out.message.size);
        QCOMPARE(QFileInfo(out.message.path).size(), out.message.size);
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // Values that grow in the file (markup characters escaped, non-Latin text
    // folded or dropped, names over their length, all 18 covered
    // individuals): the size the check announces is never below the file's.
    void estimateCoversHostileValues_data()
    {
        familyRows();
    }
    void estimateCoversHostileValues()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Hostile 2025.db")));
        CompanyDatabase& db = *w.db;
        const QString longName = QStringLiteral("Bartholomew-Maximilian-Alexander-Fitzgerald");
        const QString marks = QStringLiteral("O'Brien & <Sons> \"Ltd\"");
        QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        auto fill = [&](auto& r) {
            r.setName(longName);
            r.setLName(QStringLiteral("D'Arcy-Ñúñez ") + longName);
            r.setStreet(QStringLiteral("12 Rue & <Place> \"Été\" / Apt. 'B' ") + longName);
            r.setCity(QStringLiteral("Saint-Jean-sur-Richelieu & Environs"));
            for (int k = 1; k <= 18; ++k) {
                const QString first = k == 18 ? QStringLiteral("   ") : longName + QString::number(k);
                airtest::setCovered(r, k, first, QStringLiteral("Ó'Connor-") + longName,
                                    QStringLiteral("%1").arg(512340000 + k), QString(), k % 2 == 0, {1, 5, 12});
                r.setFieldValue(QStringLiteral("CMName%1").arg(k), QStringLiteral("Ł"));
            }
        };
        if (gen) {
            auto [r, s] = airtest::genRecipients(w.genKey).first();
            fill(r);
            s.setSponCheck(false);
            s.setSName(marks + QLatin1Char(' ') + longName + longName);
            QVERIFY(db.insertGENRecipientInfo(r));
            QVERIFY(db.insertGENRecipientInfo_2(r, s, r.getPK()));
            keys.append(r.getPK());
        } else {
            RecipientALEInfo r = airtest::aleEmployees(w.aleKey).first();
            fill(r);
            QVERIFY(db.insertALERecipientInfo(r));
            keys.append(r.getPK());
        }
        if (gen) {
            CompanyGENInfo filer = db.getCompanyInfo(w.genKey);
            filer.setName(marks + QStringLiteral(" Health Plan of the Greater Metropolitan Area"));
            QVERIFY(db.updateCompanyInfo(filer));
        } else {
            CompanyALEInfo employer = db.getCompanyALEInfo(w.aleKey);
            employer.setName(marks + QStringLiteral(" Manufacturing of the Greater Metropolitan Area"));
            // Forms never filed go with a 1094-C as it stands, not corrected.
            employer.setCorrected(false);
            QVERIFY(db.updateCompanyALEInfo(employer));
        }
        // The form's rules refuse such a record (and the employer): the file
        // the plan lets through is the size it announced.
        MessageJob job{&db, gen ? w.genKey : w.aleKey, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY(!plan.blocking.isEmpty());
        QVERIFY(!plan.writable.contains(keys.last()));
        // Written as stored, past the rules: the writer never files a value cut
        // short, and keeps nothing.
        const Written refused = writeBoth(f, w, dir.path(), keys, true, false);
        QVERIFY(!refused.message.ok);
        QVERIFY2(refused.message.error.contains(QStringLiteral("would be cut off")), qPrintable(refused.message.error));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.xml")}), QStringList());
        // Within their lengths, the same marks, accents and 18 individuals make a valid file.
        auto shorten = [&](auto& r) {
            r.setName(QStringLiteral("Bartholomew-Maxim"));
            r.setLName(QStringLiteral("D'Arcy-\u00d1\u00fa\u00f1ez"));
            r.setStreet(QStringLiteral("12 Rue & <Place> \"\u00c9t\u00e9\" / Apt. 'B' Bartholomew"));
            r.setCity(QStringLiteral("Saint-Jean & Environs"));
            for (int k = 1; k <= 17; ++k)
                airtest::setCovered(r, k, QStringLiteral("Kid%1").arg(QChar(u'A' + k)), QStringLiteral("\u00d3'Connor-Fitz"),
                                    QStringLiteral("%1").arg(512340000 + k), QString(), k % 2 == 0, {1, 5, 12});
        };
        if (gen) {
            RecipientGENInfo r = db.getGENRecipientInfo(keys.last());
            shorten(r);
            QVERIFY(db.updateGENRecipientInfo(r));
            RecipientGENInfo1 s = db.getGENRecipientInfo1(keys.last());
            s.setSName(marks + QStringLiteral(" Sponsor"));
            QVERIFY(db.updateGENRecipientInfo_2(r, s));
            CompanyGENInfo filer = db.getCompanyInfo(w.genKey);
            filer.setName(marks + QStringLiteral(" Health Plan"));
            QVERIFY(db.updateCompanyInfo(filer));
        } else {
            RecipientALEInfo r = db.getALERecipientInfo(keys.last());
            shorten(r);
            QVERIFY(db.updateALERecipientInfo(r));
            CompanyALEInfo employer = db.getCompanyALEInfo(w.aleKey);
            employer.setName(marks + QStringLiteral(" Manufacturing"));
            QVERIFY(db.updateCompanyALEInfo(employer));
        }
        const Written out = writeBoth(f, w, dir.path(), keys, true, false);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QFile file(out.message.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("&amp;"));
        // The individual whose first name is blanks only is not written.
        QVERIFY(text.contains("512340017"));
        QVERIFY(!text.contains("512340018"));
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // A recipient removed, spoiled or voided between the check and the file:
    // the run stops with the reason and keeps nothing.
    void changedAfterTheCheck_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("ssn");
        QTest::addColumn<QString>("reason");
        // Eight digits are told as the rules tell them: a leading zero lost.
        const QString lostZero = QStringLiteral("12345678 of the %1 has 8 digits, one short of an SSN: a spreadsheet may "
                                                "have dropped its leading zero. Enter all nine digits (012-34-5678, if "
                                                "that is the SSN).");
        QTest::newRow("B removed") << int(Family::GEN) << true << "1234" << "A recipient is no longer in the company database.";
        QTest::newRow("B spoiled") << int(Family::GEN) << false << "1234" << "the SSN of the recipient is not 9 digits.";
        QTest::newRow("B spoiled, 8 digits") << int(Family::GEN) << false << "12345678" << lostZero.arg("recipient");
        QTest::newRow("C removed") << int(Family::ALE) << true << "1234" << "An employee is no longer in the company database.";
        QTest::newRow("C spoiled") << int(Family::ALE) << false << "1234" << "the SSN of the employee is not 9 digits.";
        QTest::newRow("C spoiled, 8 digits") << int(Family::ALE) << false << "12345678" << lostZero.arg("employee");
        // "VOID": the form is marked void after the check.
        QTest::newRow("B marked VOID") << int(Family::GEN) << false << "VOID" << ": marked VOID, not filed";
        QTest::newRow("C marked VOID") << int(Family::ALE) << false << "VOID" << ": marked VOID, not filed";
    }
    void changedAfterTheCheck()
    {
        QFETCH(int, family);
        QFETCH(bool, removed);
        QFETCH(QString, ssn);
        QFETCH(QString, reason);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Changed 2025.db")));
        CompanyDatabase& db = *w.db;
        const int company = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        MessageJob job{&db, company, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY(plan.canGoOn());
        const int last = plan.writable.last();
        const bool voiding = ssn == QLatin1String("VOID");
        if (gen) {
            RecipientGENInfo r = db.getGENRecipientInfo(last);
            voiding ? r.setVoided(true) : r.setSSN(ssn);
            QVERIFY(removed ? db.deleteGENRecipient(r) : db.updateGENRecipientInfo(r));
        } else {
            RecipientALEInfo r = db.getALERecipientInfo(last);
            voiding ? r.setVoided(true) : r.setSSN(ssn);
            QVERIFY(removed ? db.deleteALERecipient(r) : db.updateALERecipientInfo(r));
        }
        const QList<int> before = filingCounters(f, w);
        const QString path = dir.filePath(messageFileName(f, QStringLiteral("BB12C"), fw::Clock::now()));
        const MessageOutcome o = saveMessageFile(f, path, job, plan.writable);
        QVERIFY(!o.ok);
        QVERIFY2(o.error.contains(reason), qPrintable(o.error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.xml")}), QStringList());
        QCOMPARE(filingCounters(f, w), before);
        QCOMPARE(db.getFileName(0), QString());
    }

    // More recipients than one read batch: the records are numbered in the
    // order selected across batches, the file is valid, and a Cancel in a
    // later batch keeps nothing.
    void manyBatches_data()
    {
        familyRows();
    }
    void manyBatches()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Batches 2025.db")));
        CompanyDatabase& db = *w.db;
        const int company = gen ? w.genKey : w.aleKey;
        // Forms never filed go with a 1094-C as it stands, not corrected.
        airtest::uncorrect(db, w);
        QList<int> keys;
        {
            fw::sql::Transaction t(db.db());
            for (int i = 0; i < 1100; ++i) {
                if (gen) {
                    auto [r, s] = airtest::genRecipients(company).first();
                    r.setLName(QStringLiteral("Batch%1").arg(QChar(u'A' + i % 26)));
                    QVERIFY(db.insertGENRecipientInfo(r));
                    QVERIFY(db.insertGENRecipientInfo_2(r, s, r.getPK()));
                    keys.prepend(r.getPK());
                } else {
                    RecipientALEInfo r = airtest::aleEmployees(company).first();
                    r.setLName(QStringLiteral("Batch%1").arg(QChar(u'A' + i % 26)));
                    QVERIFY(db.insertALERecipientInfo(r));
                    keys.prepend(r.getPK());
                }
            }
            QVERIFY(t.commit());
        }
        auto submission = [&] { return filingCounters(f, db, company).at(0); };
        auto recordCounter = [&] { return filingCounters(f, db, company).at(1); };
        auto recordOf = [&](int key) { return heldIds(f, db, company, key).at(1); };
        const int s0 = submission(), r0 = recordCounter(), lastRecord = recordOf(keys.last());

        MessageJob job{&db, company, keys, false, QString()};
        const AirPlan plan = airtest::planRun(f, job);
        QVERIFY2(plan.canGoOn() && plan.problems.isEmpty(), qPrintable((plan.blocking + plan.problems.lines()).join(QLatin1Char('\n'))));
        QCOMPARE(plan.writable, keys);

        fw::JobProgress progress;
        progress.cancelWhenDoneReaches(777);
        job.progress = &progress;
        const QString cancelled = dir.filePath(messageFileName(f, QStringLiteral("BB12C"), fw::Clock::now()));
        const MessageOutcome stopped = saveMessageFile(f, cancelled, job, plan.writable);
        QVERIFY(stopped.cancelled && !stopped.ok);
        QCOMPARE(progress.done(), qint64(777));
        QVERIFY(!QFile::exists(cancelled));
        QCOMPARE(submission(), s0);
        QCOMPARE(recordCounter(), r0);
        QCOMPARE(recordOf(keys.last()), lastRecord);

        job.progress = nullptr;
        const Written out = writeBoth(f, w, dir.path(), keys);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QCOMPARE(out.message.records, int(keys.size()));
        QCOMPARE(plan.estimatedSize, out.message.size);
        QCOMPARE(submission(), s0 + 1);
        QCOMPARE(recordCounter(), r0 + int(keys.size()));
        for (int i : {0, 499, 500, 501, 1099})
            QCOMPARE(recordOf(keys.at(i)), r0 + i);
        // The file holds the records in the order selected, each with its
        // number, however the batches were split to be made.
        const QString text = QString::fromUtf8(fw::test::fileBytes(out.message.path));
        static const QRegularExpression recordId(QStringLiteral("<p1:RecordId>(\\d+)</p1:RecordId>"));
        static const QRegularExpression lastName(QStringLiteral("PersonLastNm>Batch([A-Z])<"));
        QList<int> ids;
        for (const QRegularExpressionMatch& m : recordId.globalMatch(text))
            ids << m.captured(1).toInt();
        QString letters, expected;
        for (const QRegularExpressionMatch& m : lastName.globalMatch(text))
            letters += m.captured(1);
        for (qsizetype j = 0; j < keys.size(); ++j) {
            QCOMPARE(ids.value(j, -1), r0 + int(j));
            expected += QChar(char16_t(u'A' + (keys.size() - 1 - j) % 26)); // keys run from the last inserted
        }
        QCOMPARE(ids.size(), keys.size());
        QCOMPARE(letters, expected);
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.message.path);
    }

    // A check and a writer read their records a batch at a time into
    // records they fill again: past the first batch a record costs the heap
    // what checking it does, not a fresh record's texts besides (18 blocks
    // a 1095-B recipient when each batch's records were made anew, 3 filled
    // again, against 36 for one of the first batch), and writing it nearly
    // nothing of its own (5 or 6 blocks a record when its deciphered
    // numbers, the digits of its SSNs and its amounts were made anew for
    // each). Filled with records of other shapes before, each batch is
    // judged as it is judged alone.
    void batchesAreFilledAgain_data()
    {
        familyRows();
    }
    void batchesAreFilledAgain()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        const bool gen = f == Family::GEN;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Refilled 2025.db")));
        CompanyDatabase& db = *w.db;
        // Forms never filed go with a 1094-C as it stands, not corrected.
        airtest::uncorrect(db, w);
        const int company = gen ? w.genKey : w.aleKey;
        const qsizetype batch = gen ? 500 : CompanyDatabase::kALEFilingBatch;
        // Three batches of the first of the fixture's shapes, whose check
        // makes nothing for problems, and three of its shapes in turn, where
        // a place of a batch holds another shape than in the batch before.
        QList<int> same, mixed;
        {
            fw::sql::Transaction t(db.db());
            const auto recipients = airtest::genRecipients(company);
            const auto employees = airtest::aleEmployees(company);
            const qsizetype shapes = gen ? recipients.size() : employees.size();
            for (int i = 0; i < 6 * batch; ++i) {
                const qsizetype shape = i < 3 * batch ? 0 : i % shapes;
                if (gen) {
                    auto [r, s] = recipients.at(shape);
                    QVERIFY(db.insertGENRecipientInfo(r));
                    QVERIFY(db.insertGENRecipientInfo_2(r, s, r.getPK()));
                    (i < 3 * batch ? same : mixed).append(r.getPK());
                } else {
                    RecipientALEInfo r = employees.at(shape);
                    QVERIFY(db.insertALERecipientInfo(r));
                    (i < 3 * batch ? same : mixed).append(r.getPK());
                }
            }
            QVERIFY(t.commit());
        }
        auto plan = [&](const QList<int>& checked) {
            MessageJob job{&db, company, checked, false, QString()};
            return airtest::planRun(f, job);
        };
        const AirPlan all = plan(mixed);
        QList<int> writable;
        qsizetype people = 0, problems = 0;
        for (int b = 0; b < 3; ++b) {
            const AirPlan alone = plan(mixed.mid(b * batch, batch));
            writable += alone.writable;
            people += alone.problems.people();
            problems += alone.problems.count();
        }
        QVERIFY(people > 0 && writable.size() > 0);
        QCOMPARE(all.writable, writable);
        QCOMPARE(all.problems.people(), people);
        QCOMPARE(all.problems.count(), problems);

        if (!fw::test::HeapCount::available())
            QSKIP("the heap is not counted under AddressSanitizer");
        // Each run once before it is counted: the statements prepared, the
        // rules' tables made.
        auto blocks = [&](const std::function<void(const QList<int>&)>& run, const QList<int>& keys) {
            run(keys);
            fw::test::HeapCount count;
            run(keys);
            return count.blocks();
        };
        const auto check = [&](const QList<int>& keys) { plan(keys); };
        const auto write = [&](const QList<int>& keys) {
            MessageJob job{&db, company, keys, false, QString()};
            fw::sql::Transaction t(db.db()); // its numbers not kept
            QBuffer file;
            file.open(QIODevice::WriteOnly);
            TextReport out(&file);
            out.Open();
            QVERIFY(writeMessageFile(f, out, job, keys).ok);
        };
        const qint64 first = blocks(check, same.mid(0, batch));
        const qint64 later = blocks(check, same) - first;
        QVERIFY2(later * 4 < first * 2,
                 qPrintable(QStringLiteral("the check: %1 blocks a record of a later batch, %2 one of the first")
                                .arg(double(later) / double(2 * batch))
                                .arg(double(first) / double(batch))));
        // Beside the writer's own, the read of a batch and the store of its
        // record numbers (one block a key) make a few.
        const qint64 written = blocks(write, same) - blocks(write, same.mid(0, batch));
        QVERIFY2(written < 3 * 2 * batch,
                 qPrintable(QStringLiteral("the writer: %1 blocks a record of a later batch")
                                .arg(double(written) / double(2 * batch))));
    }

    // The record numbers of a batch are stored in the batch's order, with
    // the kind of run; a key that is no recipient of the employer fails the
    // store. A test run leaves the numbers of a statement another kind of
    // run carried as they are (a correction names them), and replaces those
    // of one never filed or only tested.
    void batchFilingIds()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Batch ids 2025.db")));
        CompanyDatabase& db = *w.db;
        const auto stored = [&](int key) {
            const RecipientGENInfo r = db.getGENRecipientInfo(key);
            return QStringLiteral("%1|%2 %3").arg(r.getSubmissionID()).arg(r.getRecordID()).arg(r.getFiled());
        };
        const QList<int> keys = {w.genRecipients.at(2), w.genRecipients.at(0)};
        QVERIFY(db.UpdateRecs_FilingIds_B(keys, w.genKey, 41, 7, false));
        const QString real = QStringLiteral(" %1").arg(int(fw::Filing::RealRun));
        QCOMPARE(stored(keys.at(0)), QStringLiteral("7|41") + real);
        QCOMPARE(stored(keys.at(1)), QStringLiteral("7|42") + real);
        // One an earlier version's filing carried (the world's own) and one
        // stored since, never filed.
        const int carried = w.genRecipients.at(1);
        const QString carriedIds = stored(carried);
        QCOMPARE(fw::filingOf(db.getGENRecipientInfo(carried).getFiled()), fw::Filing::Carried);
        RecipientGENInfo added = airtest::genRecipients(w.genKey).first().first;
        QVERIFY(db.insertGENRecipientInfo(added));
        const QString test = QStringLiteral(" %1").arg(int(fw::Filing::TestRun));
        QVERIFY(db.UpdateRecs_FilingIds_B({keys.at(0), carried, added.getPK()}, w.genKey, 43, 8, true));
        QCOMPARE(stored(keys.at(0)), QStringLiteral("7|41") + real);
        QCOMPARE(stored(carried), carriedIds);
        QCOMPARE(stored(added.getPK()), QStringLiteral("8|45") + test);
        QVERIFY(db.UpdateRecs_FilingIds_B({added.getPK()}, w.genKey, 46, 9, true));
        QCOMPARE(stored(added.getPK()), QStringLiteral("9|46") + test);
        QVERIFY(!db.UpdateRecs_FilingIds_B({w.genRecipients.at(1), 99999}, w.genKey, 50, 8, false));
        QVERIFY(!db.UpdateRecs_FilingIds_B({keys.at(0), 99999}, w.genKey, 50, 8, true));
        QVERIFY(!db.UpdateRecs_FilingIds_C(w.aleEmployees, w.aleKey + 1000, 50, 8, false));
        QVERIFY(db.UpdateRecs_FilingIds_C(w.aleEmployees, w.aleKey, 60, 9, false));
        for (int i = 0; i < w.aleEmployees.size(); ++i) {
            QCOMPARE(db.getRec_RecordID1(w.aleEmployees.at(i), w.aleKey), 60 + i);
            QCOMPARE(fw::filingOf(db.getALERecipientInfo(w.aleEmployees.at(i)).getFiled()), fw::Filing::RealRun);
        }
    }

    // Over the limit: the check says so before anything is written, and a
    // file that still comes out too large is removed with its numbers.
    void overTheLimitKeepsNothing()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Limit 2025.db")));
        CompanyDatabase& db = *w.db;
        MessageJob job{&db, w.aleKey, w.aleEmployees, false, QString()};
        job.sizeLimit = 4000;
        const AirPlan plan = airtest::planRun(Family::ALE, job);
        QVERIFY(plan.blocking.isEmpty());
        QVERIFY(plan.tooLarge());
        const QString told = oversizeMessage(plan);
        QVERIFY2(told.contains(QStringLiteral("would be about")) && told.contains(QStringLiteral("groups of at most")),
                 qPrintable(told));
        const int submission = db.getCompanyALEInfo(w.aleKey).getSubmissionID();
        const int records = db.gettheRecordID1(w.aleKey);
        const QString path = dir.filePath(messageFileName(Family::ALE, QStringLiteral("BB12C"), fw::Clock::now()));
        const MessageOutcome o = saveMessageFile(Family::ALE, path, job, plan.writable);
        QVERIFY(!o.ok);
        QVERIFY2(o.error.contains(QStringLiteral("over the tax authority's limit")), qPrintable(o.error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.xml")}), QStringList());
        QCOMPARE(db.getCompanyALEInfo(w.aleKey).getSubmissionID(), submission);
        QCOMPARE(db.gettheRecordID1(w.aleKey), records);
        QCOMPARE(db.getFileName(0), QString());
    }

    // Cancel at any record keeps no file and moves no number.
    void cancelKeepsNothing_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("at");
        QTest::newRow("B first record") << int(Family::GEN) << 1;
        QTest::newRow("B last record") << int(Family::GEN) << 3;
        QTest::newRow("C second record") << int(Family::ALE) << 2;
    }
    void cancelKeepsNothing()
    {
        QFETCH(int, family);
        QFETCH(int, at);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Cancel 2025.db")));
        CompanyDatabase& db = *w.db;
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        const int company = f == Family::GEN ? w.genKey : w.aleKey;
        auto counters = [&] { return filingCounters(f, db, company) + heldIds(f, db, company, keys.first()); };
        const QList<int> before = counters();
        fw::JobProgress progress;
        progress.cancelWhenDoneReaches(at);
        MessageJob job{&db, company, keys, false, QString()};
        job.progress = &progress;
        const QString path = dir.filePath(messageFileName(f, QStringLiteral("BB12C"), fw::Clock::now()));
        const MessageOutcome o = saveMessageFile(f, path, job, keys);
        QVERIFY(!o.ok);
        QVERIFY(o.cancelled);
        QCOMPARE(progress.done(), qint64(at));
        QCOMPARE(progress.total(), qint64(keys.size()));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.xml")}), QStringList());
        QCOMPARE(counters(), before);
        QCOMPARE(db.getFileName(0), QString());
    }

    void manifestNamesFollowTheMessageFile_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("manifest");
        QTest::newRow("B") << int(Family::GEN) << "1094B_Request_BB12C_20260203T140506789Z.xml"
                           << "109495B_Manifest_BB12C_20260203T140506789Z.xml";
        QTest::newRow("C") << int(Family::ALE) << "1094C_Request_BB12C_20260203T140506790Z.xml"
                           << "109495C_Manifest_BB12C_20260203T140506790Z.xml";
    }
    void manifestNamesFollowTheMessageFile()
    {
        QFETCH(int, family);
        QFETCH(QString, message);
        QFETCH(QString, manifest);
        QCOMPARE(manifestFileName(Family(family), message), manifest);
        QCOMPARE(manifestFileName(Family(family), QStringLiteral("/some/folder/") + message), manifest);
    }

    // ---- files the disk refuses ---------------------------------------------

    // What a run keeps in the database: the filing numbers, the file stored
    // and the transmission's identifier.
    static QStringList stored(Family f, airtest::World& w)
    {
        CompanyDatabase& db = *w.db;
        const bool gen = f == Family::GEN;
        const int key = gen ? w.genKey : w.aleKey;
        const int first = gen ? w.genRecipients.first() : w.aleEmployees.first();
        return {QString::number(gen ? db.getSubmissionId(key) : db.getCompanyALEInfo(key).getSubmissionID()),
                QString::number(gen ? db.gettheRecordID(key) : db.gettheRecordID1(key)),
                QString::number(gen ? db.getRec_RecordID(first, key) : db.getRec_RecordID1(first, key)),
                db.getFilePath(0), QString::number(db.getFile_Size(0)), db.getUUID(0)};
    }

    static ManifestJob manifestJob(Family f, airtest::World& w, const QString& uuid)
    {
        ManifestJob mj;
        mj.db = w.db.get();
        mj.companyKey = f == Family::GEN ? w.genKey : w.aleKey;
        mj.settings = airtest::settings();
        mj.makeUuid = [uuid] { return uuid; };
        return mj;
    }

private:
    // A run of another copy of the program on a world's company file, in a
    // process of its own: how it runs ("save"; "kill-between-renames",
    // "kill-before-numbers" or "kill-after-numbers", killed as kill -9 would
    // at that step; "pause", saying "noted" once noted in the journal and
    // "between" between its renames, each time until the parent's go;
    // "manifest", the manifest alone of the message file written), and
    // where. Its files may not grow past fileSizeLimit from the moment it
    // has opened the company file; with nobody it works as the account
    // "nobody" from then on.
    struct OtherRun {
        QString mode = {};
        QString message = {}, manifest = {}, journal = {}, uuid = {};
        qint64 fileSizeLimit = -1;
        bool nobody = false;
        MessageOutcome written = {}; // "manifest": the message file's
        // Descriptors left spare under a real limit on open files from the
        // moment it has opened the company file (fw::test::FewDescriptors);
        // -1: no limit.
        int spareDescriptors = -1;
    };
    static QStringList otherRunArgs(Family f, airtest::World& w, const QList<int>& keys, const OtherRun& r)
    {
        QStringList keyList;
        for (int k : keys)
            keyList << QString::number(k);
        return {r.mode, QString::number(int(f)), w.db->GetPath(), QString::number(f == Family::GEN ? w.genKey : w.aleKey),
                r.uuid, r.message, r.manifest, r.journal, keyList.join(QLatin1Char(',')),
                QString::number(r.fileSizeLimit), r.nobody ? QStringLiteral("nobody") : QString(),
                QString::number(r.written.records), QString::number(int(r.written.kind)),
                QString::number(r.spareDescriptors)};
    }
    // Runs it to its end, the world letting its file go meanwhile (one
    // copy works in a file at a time) and taking it again after: what the
    // run said, or a text starting "child " when it was killed.
    static QString runElsewhere(Family f, airtest::World& w, const QList<int>& keys, const OtherRun& r)
    {
        const QStringList args = otherRunArgs(f, w, keys, r);
        const QString path = w.db->GetPath();
        w.db->Close();
        const QString said = fw::test::inChild("airfiles_run", args);
        if (!w.db->Init(path, true, true, true, QString()))
            qFatal("company file taken again: %s", qPrintable(w.db->openFailure()));
        w.db->db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        return said;
    }

public:
    // The other copy's side of OtherRun (otherRunArgs in order).
    static int otherRun(const fw::test::Child::Channel& channel)
    {
        QCoreApplication app(channel.argc, channel.argv);
        fw::test::useTestSettings();
        const QStringList& a = channel.args;
        const QString mode = a.value(0);
        const Family f = Family(a.value(1).toInt());
        airtest::World w;
        w.db = std::make_unique<CompanyDatabase>();
        if (!w.db->Init(a.value(2), true, true, true, QString())) {
            channel.say(QStringLiteral("child: company file: ") + w.db->openFailure());
            return 1;
        }
        // The database's own writes come at the commit, after the files.
        w.db->db().exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        w.genKey = w.aleKey = a.value(3).toInt();
        QList<int> keys;
        for (const QString& k : a.value(8).split(QLatin1Char(','), Qt::SkipEmptyParts))
            keys << k.toInt();
        const QString message = a.value(5), manifest = a.value(6);
        MessageJob job{w.db.get(), w.aleKey, keys, false, QString()};
        job.runsJournal = a.value(7);
        ManifestJob mj = manifestJob(f, w, a.value(4));
        if (mode == QLatin1String("kill-between-renames"))
            setBetweenRenamesHook([] { ::raise(SIGKILL); });
        else if (mode == QLatin1String("kill-before-numbers"))
            setBeforeNumbersKeptHook([] { ::raise(SIGKILL); });
        else if (mode == QLatin1String("kill-after-numbers"))
            setAfterNumbersKeptHook([] { ::raise(SIGKILL); });
        else if (mode == QLatin1String("pause")) {
            setAfterRunNotedHook([&] {
                channel.say("noted");
                channel.waitForGo();
            });
            setBetweenRenamesHook([&] {
                channel.say("between");
                channel.waitForGo();
            });
        }
        if (a.value(10) == QLatin1String("nobody") && (::setegid(65534) != 0 || ::seteuid(65534) != 0)) {
            channel.say("child: not nobody");
            return 1;
        }
        fw::test::FileSizeLimit limit(a.value(9).toLongLong());
        if (a.value(9).toLongLong() >= 0 && !limit.set()) {
            channel.say("child: no limit");
            return 1;
        }
        if (mode == QLatin1String("manifest")) {
            // The identifier the manifest stores waits in the open transaction.
            w.db->db().exec(QStringLiteral("BEGIN"));
            mj.message.ok = true;
            mj.message.family = f;
            mj.message.path = message;
            mj.message.name = QFileInfo(message).fileName();
            mj.message.size = QFileInfo(message).size();
            mj.message.records = a.value(11).toInt();
            mj.message.kind = RunKind(a.value(12).toInt());
            QString error;
            channel.say(saveManifest(f, manifest, mj, &error) ? QStringLiteral("written") : error);
            return 0;
        }
        std::optional<fw::test::FewDescriptors> few;
        if (a.value(13).toInt() >= 0 && !few.emplace(a.value(13).toInt()).set()) {
            channel.say("child: no descriptor limit");
            return 1;
        }
        const MessageOutcome o = saveEFile(f, message, manifest, job, keys, mj);
        few.reset();
        if (mode == QLatin1String("told")) {
            // What the E-File window tells.
            QString told = o.ok ? QStringLiteral("written")
                           : o.failure ? fw::failureMessage(o.failure, QString())
                                       : o.error;
            channel.say(told.replace(QLatin1Char('\n'), QLatin1Char(' ')));
            return 0;
        }
        channel.say(o.ok ? QStringLiteral("written") : o.error);
        return o.ok ? 0 : 1;
    }

private slots:

    // Short of descriptors (a real limit on open files, stepped from none
    // spare to enough across the run's opens: the journal of runs, its lock,
    // both files beside their targets, the company file's journal), a
    // refusal names that want and what helps, never a folder that cannot be
    // written; neither file nor a temporary is left and no filing number
    // moved; with enough, both files are written whole.
    void wantOfDescriptorsIsToldAsSuch_data() { familyRows(); }
    void wantOfDescriptorsIsToldAsSuch()
    {
        FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS();
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Few 2025.db")));
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        const QString company = w.db->GetPath();
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        int refused = 0;
        bool written = false;
        for (int spare = 0; spare <= 24 && !written; ++spare) {
            const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime().addSecs(60 * spare));
            const QString message = out + QLatin1Char('/') + name;
            const QString manifest = out + QLatin1Char('/') + manifestFileName(f, name);
            const QStringList args = otherRunArgs(
                f, w, keys, {.mode = QStringLiteral("told"), .message = message, .manifest = manifest,
                             .journal = dir.filePath(QStringLiteral("config/runs")),
                             .uuid = QStringLiteral("77777777-7777-4777-8777-777777777777"), .spareDescriptors = spare});
            const QStringList before = stored(f, w);
            w.db->Close();
            const QString told = fw::test::inChild("airfiles_run", args);
            QVERIFY(w.db->Init(company, true, true, true, QString()));
            if (told == QLatin1String("written")) {
                written = true;
                for (const QString& path : {message, manifest}) {
                    QFile file(path);
                    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                    QXmlStreamReader xml(&file);
                    while (!xml.atEnd())
                        xml.readNext();
                    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
                }
                AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, message);
                AIR_VALIDATE(Doc::Manifest, manifest);
            } else {
                ++refused;
                const QString mistold = fw::test::descriptorWantMistold(told);
                QVERIFY2(mistold.isEmpty(), qPrintable(QStringLiteral("%1 spare: %2").arg(spare).arg(mistold)));
                QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                         QStringList());
                QCOMPARE(stored(f, w), before);
            }
        }
        QVERIFY(refused > 0);
        QVERIFY(written);
    }

    // The message file refused at its first byte, in the middle and at its
    // last byte (a child process whose files cannot grow past that size):
    // neither file is left, the earlier files of those names stay, nothing
    // stored moves, and the message names the file, the folder and why.
    void fullDiskKeepsNothing_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("at"); // 0 first byte, 1 middle, 2 last byte
        for (int f : {int(Family::GEN), int(Family::ALE)})
            for (int at : {0, 1, 2})
                QTest::addRow("%s %s", f == int(Family::GEN) ? "B" : "C",
                              at == 0 ? "first byte" : at == 1 ? "middle" : "last byte")
                    << f << at;
    }
    void fullDiskKeepsNothing()
    {
        QFETCH(int, family);
        QFETCH(int, at);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Full 2025.db")));
        // The two runs make files of one size: a 1094-C's correction would go
        // with the first only.
        CompanyALEInfo employer = w.db->getCompanyALEInfo(w.aleKey);
        employer.setCorrected(false);
        QVERIFY(w.db->updateCompanyALEInfo(employer));
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        MessageJob job{w.db.get(), f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString manifestName = manifestFileName(f, name);
        // A first run finds the size; it stores what the refused run must keep.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("first")));
        const MessageOutcome first = saveEFile(f, dir.filePath(QStringLiteral("first/") + name),
                                               dir.filePath(QStringLiteral("first/") + manifestName), job, keys,
                                               manifestJob(f, w, QStringLiteral("11111111-1111-4111-8111-111111111111")));
        QVERIFY2(first.ok, qPrintable(first.error));
        airtest::typeNextReceipt(*w.db);
        const QStringList before = stored(f, w);

        const QString folder = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
        const QString message = folder + QLatin1Char('/') + name, manifest = folder + QLatin1Char('/') + manifestName;
        put(message, "earlier message");
        put(manifest, "earlier manifest");
        const qint64 limit = at == 0 ? 0 : at == 1 ? first.size / 2 : first.size - 1;
        const QString said = runElsewhere(f, w, keys, {.mode = QStringLiteral("save"), .message = message,
                                                       .manifest = manifest, .uuid = QStringLiteral("22222222-2222-4222-8222-222222222222"),
                                                       .fileSizeLimit = limit});
        QVERIFY2(said.startsWith(QStringLiteral("The file \"%1\" could not be saved in the folder \"%2\".")
                                     .arg(name, folder)),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The file is too large for this disk.")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("The earlier file of that name is unchanged.")));
        QCOMPARE(fw::test::fileBytes(message), QByteArrayLiteral("earlier message"));
        QCOMPARE(fw::test::fileBytes(manifest), QByteArrayLiteral("earlier manifest"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(stored(f, w), before);
    }

    // The company file on a full disk: whatever store meets it (the first
    // number, the identifier, the commit), the run keeps no file, moves no
    // number, and says the disk is full with the company file's folder,
    // sending no one to a backup.
    void fullDiskUnderTheCompanyFileIsNamed_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<qint64>("leave");
        for (const qint64 leave : {qint64(0), qint64(8 * 1024), qint64(12 * 1024), qint64(16 * 1024)}) {
            QTest::addRow("B, %lld KB free", leave / 1024) << int(Family::GEN) << leave;
            QTest::addRow("C, %lld KB free", leave / 1024) << int(Family::ALE) << leave;
        }
    }
    void fullDiskUnderTheCompanyFileIsNamed()
    {
        QFETCH(int, family);
        QFETCH(qint64, leave);
        const Family f = Family(family);
        QTemporaryDir dir;
        fw::test::SmallDisk disk(dir.filePath(QStringLiteral("small")), 1024 * 1024);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        airtest::World w;
        airtest::makeWorld(w, disk.folder() + QStringLiteral("/Numbers 2025.db"));
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        MessageJob job{w.db.get(), f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        job.runsJournal = dir.filePath(QStringLiteral("config/runs"));
        const QStringList before = stored(f, w);
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString message = dir.filePath(name), manifest = dir.filePath(manifestFileName(f, name));
        QVERIFY(disk.fill(leave));
        const MessageOutcome o = saveEFile(f, message, manifest, job, keys,
                                           manifestJob(f, w, QStringLiteral("CCCCCCCC-CCCC-4CCC-8CCC-CCCCCCCCCCCC")));
        QVERIFY(!o.ok);
        QVERIFY2(o.error.contains(QStringLiteral("The disk is full (the folder \"%1\")")
                                      .arg(QDir::toNativeSeparators(disk.folder()))),
                 qPrintable(o.error));
        QVERIFY2(!o.error.contains(QStringLiteral("backup"), Qt::CaseInsensitive), qPrintable(o.error));
        QVERIFY(!QFile::exists(message));
        QVERIFY(!QFile::exists(manifest));
        QStringList unsure;
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
        QCOMPARE(unsure, QStringList());
        QCOMPARE(stored(f, w), before);
    }

    // A Cancel pressed after the last record, while the manifest is being
    // written, still stops the run: nothing is kept. Past that point the run
    // switches Cancel off and says it is finishing.
    void cancelIsHonouredUntilTheCommit_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("B") << int(Family::GEN);
        QTest::newRow("C") << int(Family::ALE);
    }
    void cancelIsHonouredUntilTheCommit()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Cancel late 2025.db")));
        const QList<int> keys = f == Family::GEN ? w.genRecipients : w.aleEmployees;
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QStringList before = stored(f, w);
        fw::JobProgress progress;
        MessageJob job{w.db.get(), f == Family::GEN ? w.genKey : w.aleKey, keys, false, QString()};
        job.progress = &progress;
        ManifestJob mj = manifestJob(f, w, QString());
        mj.makeUuid = [&progress] {
            progress.cancel(); // every record written, nothing in place yet
            return QStringLiteral("33333333-3333-4333-8333-333333333333");
        };
        const MessageOutcome o = saveEFile(f, dir.filePath(name), dir.filePath(manifestFileName(f, name)), job, keys, mj);
        QVERIFY(!o.ok);
        QVERIFY(o.cancelled);
        QCOMPARE(o.records, int(keys.size()));
        QVERIFY(progress.stopped());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(stored(f, w), before);

        fw::JobProgress finishing;
        job.progress = &finishing;
        const MessageOutcome kept = saveEFile(f, dir.filePath(name), dir.filePath(manifestFileName(f, name)), job, keys,
                                              manifestJob(f, w, QStringLiteral("44444444-4444-4444-8444-444444444444")));
        QVERIFY2(kept.ok, qPrintable(kept.error));
        QVERIFY(finishing.cancelClosed());
        QCOMPARE(finishing.label(), QStringLiteral("Finishing\u2026"));
        finishing.cancel();
        QVERIFY(!finishing.cancelled());
    }

    // A run killed between the two renames (the message file in place, its
    // manifest not): the numbers were not kept, and the leftover file is
    // found and named before the next run files the same numbers again.
    void crashBetweenTheRenamesIsFoundNextTime()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Crash 2025.db")));
        const Family f = Family::ALE;
        const QStringList before = stored(f, w);
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString message = dir.filePath(name), manifest = dir.filePath(manifestFileName(f, name));
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        job.runsJournal = dir.filePath(QStringLiteral("config/runs"));
        const ManifestJob mj = manifestJob(f, w, QStringLiteral("55555555-5555-4555-8555-555555555555"));
        const QString said = runElsewhere(f, w, w.aleEmployees, {.mode = QStringLiteral("kill-between-renames"),
                                                                  .message = message, .manifest = manifest,
                                                                  .journal = job.runsJournal, .uuid = mj.makeUuid()});
        QVERIFY2(said.startsWith(QStringLiteral("child ")), qPrintable(said));
        QVERIFY(QFile::exists(message));
        QVERIFY(!QFile::exists(manifest));
        QCOMPARE(stored(f, w), before);
        // The next start and the next run name it from the journal, with
        // its folder, and again at every start while it is there.
        for (int start = 0; start < 2; ++start)
            QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal), QStringList{QFileInfo(message).absoluteFilePath()});
        const QString told = unfinishedMessageFilesText({QFileInfo(message).absoluteFilePath()});
        QVERIFY2(told.contains(QDir::toNativeSeparators(QFileInfo(message).absoluteFilePath()))
                     && told.contains(QStringLiteral("do not send it")),
                 qPrintable(told));
        QVERIFY(QFile::rename(message, dir.filePath(QStringLiteral("keep.txt"))));
        const MessageOutcome o = saveEFile(f, message, manifest, job, w.aleEmployees, mj);
        QVERIFY2(o.ok, qPrintable(o.error));
        airtest::typeNextReceipt(*w.db);
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal), QStringList());
        // Runs that ended, kept or undone, leave nothing for a start to name:
        // here the manifest's folder goes away between the renames, and the
        // message file in place is taken back.
        const QString second = messageFileName(f, QStringLiteral("BB12C"), fixedTime().addSecs(60));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("m")));
        setBetweenRenamesHook([&] { QVERIFY(QDir(dir.path()).rename(QStringLiteral("m"), QStringLiteral("m-gone"))); });
        const MessageOutcome refused =
            saveEFile(f, dir.filePath(second), dir.filePath(QStringLiteral("m/")) + manifestFileName(f, second), job,
                      w.aleEmployees, mj);
        setBetweenRenamesHook({});
        QVERIFY(!refused.ok);
        QVERIFY(refused.manifestFailed);
        QVERIFY(!QFile::exists(dir.filePath(second)));
        // Its end is noted: a file of that name made later is no run's leftover.
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("keep.txt")), dir.filePath(second)));
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal), QStringList());
    }

    // Two copies of the program: while one is paused inside its run, noted
    // in the journal, the other's start names nothing of it and drops
    // nothing of it, before its first rename and between its two renames;
    // once it is killed between its renames, the next start names its
    // message file.
    void runStillGoingIsNotJudged()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Going 2025.db")));
        const Family f = Family::ALE;
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString message = dir.filePath(name), manifest = dir.filePath(manifestFileName(f, name));
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        job.runsJournal = dir.filePath(QStringLiteral("config/runs"));
        const QStringList args = otherRunArgs(f, w, w.aleEmployees, {.mode = QStringLiteral("pause"), .message = message,
                                                                     .manifest = manifest, .journal = job.runsJournal,
                                                                     .uuid = QStringLiteral("BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB")});
        w.db->Close(); // the other copy works in the file
        fw::test::Child other("airfiles_run", args);
        QCOMPARE(other.nextLine(), QByteArray("noted"));
        QStringList unsure{QStringLiteral("stale")};
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
        QCOMPARE(unsure, QStringList());
        other.go();
        QCOMPARE(other.nextLine(), QByteArray("between"));
        QVERIFY(QFile::exists(message) && !QFile::exists(manifest));
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
        QCOMPARE(unkeptNumbersFilesText(unsure), QString());
        other.kill();
        QCOMPARE(other.finish(), -1 - SIGKILL);
        for (int start = 0; start < 2; ++start)
            QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal), QStringList{QFileInfo(message).absoluteFilePath()});
    }

    // A run killed after both files took their names, before the numbers
    // were stored: the pair looks finished, yet the next run files its
    // numbers again. Every start names it until it is deleted.
    void crashBeforeTheNumbersAreKeptIsNamedAtStart()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Unkept 2025.db")));
        const Family f = Family::ALE;
        const QStringList before = stored(f, w);
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString message = dir.filePath(name), manifest = dir.filePath(manifestFileName(f, name));
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        job.runsJournal = dir.filePath(QStringLiteral("config/runs"));
        const ManifestJob mj = manifestJob(f, w, QStringLiteral("66666666-6666-4666-8666-666666666666"));
        const QString said = runElsewhere(f, w, w.aleEmployees, {.mode = QStringLiteral("kill-before-numbers"),
                                                                  .message = message, .manifest = manifest,
                                                                  .journal = job.runsJournal, .uuid = mj.makeUuid()});
        QVERIFY2(said.startsWith(QStringLiteral("child ")), qPrintable(said));
        QVERIFY(QFile::exists(message));
        QVERIFY(QFile::exists(manifest));
        QCOMPARE(stored(f, w), before);
        const QString messagePath = QFileInfo(message).absoluteFilePath();
        for (int start = 0; start < 2; ++start) {
            QStringList unsure{QStringLiteral("stale")};
            QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
            QCOMPARE(unsure, QStringList{messagePath});
        }
        const QString told = unkeptNumbersFilesText({messagePath});
        QVERIFY2(told.contains(QDir::toNativeSeparators(messagePath)) && told.contains(QStringLiteral("do not send it"))
                     && told.contains(QStringLiteral("create the e-file again")),
                 qPrintable(told));
        QCOMPARE(unkeptNumbersFilesText({}), QString());
        // Deleted, it is named no more.
        QVERIFY(QFile::remove(message) && QFile::remove(manifest));
        QStringList unsure;
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
        QCOMPARE(unsure, QStringList());
        // A run that stores its numbers leaves nothing for a start to name.
        const MessageOutcome o = saveEFile(f, message, manifest, job, w.aleEmployees, mj);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
        QCOMPARE(unsure, QStringList());
    }

    // The journal alone says which runs did not finish: a run killed once
    // its numbers were stored but before its end was noted, a run whose
    // manifest was saved in another folder, and a finished pair whose
    // manifest was moved afterwards are named by no start; a run killed
    // before its numbers were stored still is.
    void journalAloneJudgesLeftovers()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Judge 2025.db")));
        const Family f = Family::ALE;
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        job.runsJournal = dir.filePath(QStringLiteral("config/runs"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
        const auto names = [&](int minute) {
            const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime().addSecs(60 * minute));
            return std::pair{dir.filePath(name), dir.filePath(manifestFileName(f, name))};
        };
        const auto killedAt = [&](const QString& step, const QString& message, const QString& manifest,
                                  const QString& uuid) {
            return runElsewhere(f, w, w.aleEmployees, {.mode = step, .message = message, .manifest = manifest,
                                                       .journal = job.runsJournal, .uuid = uuid});
        };
        // Killed one step after its numbers were stored.
        const auto [kept, keptManifest] = names(0);
        QVERIFY(killedAt(QStringLiteral("kill-after-numbers"), kept, keptManifest, QStringLiteral("77777777-7777-4777-8777-777777777777"))
                    .startsWith(QStringLiteral("child ")));
        QVERIFY(QFile::exists(kept) && QFile::exists(keptManifest));
        QCOMPARE(w.db->getUUID(0), QStringLiteral("77777777-7777-4777-8777-777777777777"));
        airtest::typeNextReceipt(*w.db);
        // Finished, the manifest in another folder.
        const auto [apart, apartManifest] = names(1);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/")) + QFileInfo(apartManifest).fileName();
        QVERIFY2(saveEFile(f, apart, elsewhere, job, w.aleEmployees, manifestJob(f, w, QStringLiteral("88888888-8888-4888-8888-888888888888"))).ok,
                 "the run in two folders");
        airtest::typeNextReceipt(*w.db);
        // Finished, its manifest moved away after the upload.
        const auto [moved, movedManifest] = names(2);
        QVERIFY(saveEFile(f, moved, movedManifest, job, w.aleEmployees, manifestJob(f, w, QStringLiteral("99999999-9999-4999-8999-999999999999"))).ok);
        airtest::typeNextReceipt(*w.db);
        QVERIFY(QFile::rename(movedManifest, dir.filePath(QStringLiteral("elsewhere/uploaded.xml"))));
        // Killed before its numbers were stored: the one pair named.
        const auto [unkept, unkeptManifest] = names(3);
        QVERIFY(killedAt(QStringLiteral("kill-before-numbers"), unkept, unkeptManifest, QStringLiteral("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"))
                    .startsWith(QStringLiteral("child ")));
        QVERIFY(QFile::exists(unkept) && QFile::exists(unkeptManifest));
        for (int start = 0; start < 2; ++start) {
            QStringList unsure;
            QCOMPARE(messageFilesLeftByStoppedRuns(job.runsJournal, &unsure), QStringList());
            QCOMPARE(unsure, QStringList{QFileInfo(unkept).absoluteFilePath()});
        }
    }

    // A run that cannot note itself in the journal (its folder on a full
    // disk, or a file that may not grow) puts nothing in place: no file,
    // no number moved, and the message says why and names the folder.
    void unwritableJournalStopsTheRun_data()
    {
        QTest::addColumn<bool>("smallDisk");
        QTest::newRow("configuration folder on a full disk") << true;
        QTest::newRow("journal may not grow") << false;
    }
    void unwritableJournalStopsTheRun()
    {
        QFETCH(bool, smallDisk);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Journal 2025.db")));
        const Family f = Family::ALE;
        const QStringList before = stored(f, w);
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString message = dir.filePath(name), manifest = dir.filePath(manifestFileName(f, name));
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        const QString config = dir.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config));
        job.runsJournal = config + QStringLiteral("/runs");
        const ManifestJob mj = manifestJob(f, w, QStringLiteral("BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB"));
        QString said, reason;
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (smallDisk) {
            fw::test::SmallDisk disk(config, 256 * 1024);
            if (!disk.mounted())
                QSKIP("a small disk needs root");
            QVERIFY(disk.fill(0));
            const MessageOutcome o = saveEFile(f, message, manifest, job, w.aleEmployees, mj);
            said = o.ok ? QStringLiteral("written") : o.error;
            reason = QStringLiteral("The disk is full");
        } else {
            // The journal holds an earlier unfinished run (kept until its
            // file is dealt with) and is at the limit the child's files may reach.
            const QString left = dir.filePath(QStringLiteral("left.xml"));
            put(left, "<left/>");
            QVERIFY(noteRunPuttingFilesInPlace(job.runsJournal, left, QStringLiteral("/gone/") + QString(200000, QLatin1Char('m'))));
            const qint64 size = QFileInfo(job.runsJournal).size();
            said = runElsewhere(f, w, w.aleEmployees, {.mode = QStringLiteral("save"), .message = message,
                                                       .manifest = manifest, .journal = job.runsJournal,
                                                       .uuid = mj.makeUuid(), .fileSizeLimit = size});
            reason = QStringLiteral("too large");
            QCOMPARE(QFileInfo(job.runsJournal).size(), size);
            QVERIFY(QFile::remove(left));
        }
        QVERIFY2(said.contains(QStringLiteral("could not be noted")) && said.contains(reason)
                     && said.contains(QDir::toNativeSeparators(config)) && said.contains(QStringLiteral("no filing number changed")),
                 qPrintable(said));
        QVERIFY(!QFile::exists(message));
        QVERIFY(!QFile::exists(manifest));
        QCOMPARE(stored(f, w), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    // A manifest must carry the name that goes with its message file.
    void manifestNameIsTheFormats()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Names 2025.db")));
        const QString name = messageFileName(Family::GEN, QStringLiteral("BB12C"), fixedTime());
        MessageJob job{w.db.get(), w.genKey, w.genRecipients, false, QString()};
        for (const QString& manifest : {QStringLiteral("notes.txt"), manifestFileName(Family::ALE, name),
                                        QStringLiteral("109495B_Manifest_BB12C_20260203T140506788Z.xml")}) {
            const MessageOutcome o = saveEFile(Family::GEN, dir.filePath(name), dir.filePath(manifest), job,
                                               w.genRecipients, manifestJob(Family::GEN, w, QString()));
            QVERIFY(!o.ok);
            QVERIFY2(o.error.contains(QStringLiteral("must keep the name the Save panel proposed, \"%1\"")
                                          .arg(manifestFileName(Family::GEN, name))),
                     qPrintable(o.error));
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.xml"), QStringLiteral("*.txt")}), QStringList());
        }
    }

    // Once both files are in place and the numbers stored, a Cancel comes
    // too late: the job is done; before that it stops the run.
    void cancelAfterTheCommitIsTooLate()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Late 2025.db")));
        const QString name = messageFileName(Family::ALE, QStringLiteral("BB12C"), fixedTime());
        fw::JobProgress progress;
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        job.progress = &progress;
        const MessageOutcome o = saveEFile(Family::ALE, dir.filePath(name), dir.filePath(manifestFileName(Family::ALE, name)),
                                           job, w.aleEmployees,
                                           manifestJob(Family::ALE, w, QStringLiteral("66666666-6666-4666-8666-666666666666")));
        QVERIFY2(o.ok, qPrintable(o.error));
        progress.cancel();
        QVERIFY(!progress.stopped());
        // A run that kept nothing is stopped by the same Cancel.
        fw::JobProgress refused;
        job.progress = &refused;
        QVERIFY(!saveEFile(Family::ALE, dir.filePath(QStringLiteral("missing/") + name), dir.filePath(QStringLiteral("m.xml")),
                           job, w.aleEmployees, manifestJob(Family::ALE, w, QStringLiteral("77777777-7777-4777-8777-777777777777")))
                     .ok);
        refused.cancel();
        QVERIFY(refused.stopped());
    }

    // A manifest given the message file's own name would replace it.
    void manifestUnderTheMessageFilesName()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Same 2025.db")));
        const QStringList before = stored(Family::GEN, w);
        const QString path = dir.filePath(messageFileName(Family::GEN, QStringLiteral("BB12C"), fixedTime()));
        MessageJob job{w.db.get(), w.genKey, w.genRecipients, false, QString()};
        const MessageOutcome o = saveEFile(Family::GEN, path, path, job, w.genRecipients,
                                           manifestJob(Family::GEN, w, QStringLiteral("55555555-5555-4555-8555-555555555555")));
        QVERIFY(!o.ok);
        QVERIFY2(o.error.contains(QStringLiteral("cannot take the message file's name")), qPrintable(o.error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(stored(Family::GEN, w), before);
    }

    // The manifest refused: at its first byte, in the middle and at its last
    // byte, it is not left and an earlier one stays.
    void fullDiskKeepsNoManifest_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first byte") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last byte") << 2;
    }
    void fullDiskKeepsNoManifest()
    {
        QFETCH(int, at);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Manifest 2025.db")));
        const Written out = writeBoth(Family::GEN, w, dir.path(), w.genRecipients);
        QVERIFY2(!out.manifest.isEmpty(), qPrintable(out.message.error + out.manifestError));
        const qint64 size = QFileInfo(out.manifest).size();
        const QStringList before = stored(Family::GEN, w);
        put(out.manifest, "earlier manifest");
        const qint64 limit = at == 0 ? 0 : at == 1 ? size / 2 : size - 1;
        const QString said = runElsewhere(Family::GEN, w, w.genRecipients,
                                          {.mode = QStringLiteral("manifest"), .message = out.message.path,
                                           .manifest = out.manifest, .uuid = QStringLiteral("33333333-3333-4333-8333-333333333333"),
                                           .fileSizeLimit = limit, .written = out.message});
        QVERIFY2(said.startsWith(QStringLiteral("The file \"%1\" could not be saved in the folder \"%2\".")
                                     .arg(QFileInfo(out.manifest).fileName(), dir.path())),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The file is too large for this disk.")), qPrintable(said));
        QCOMPARE(fw::test::fileBytes(out.manifest), QByteArrayLiteral("earlier manifest"));
        QCOMPARE(stored(Family::GEN, w), before);
    }

    // The bytes read back from the disk must be the bytes written: one byte
    // changed there (a failing disk, another program) undoes the run, and
    // no file and no number is kept; unchanged, the manifest states the
    // SHA-256 of the file in place.
    void messageFileChangedOnTheDiskIsRefused_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("as written") << false;
        QTest::newRow("one byte changed") << true;
    }
    void messageFileChangedOnTheDiskIsRefused()
    {
        QFETCH(bool, changed);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Changed 2025.db")));
        const Family f = Family::GEN;
        const QStringList before = stored(f, w);
        const QString name = messageFileName(f, QStringLiteral("BB12C"), fixedTime());
        const QString message = dir.filePath(name), manifest = dir.filePath(manifestFileName(f, name));
        MessageJob job{w.db.get(), w.genKey, w.genRecipients, false, QString()};
        const ManifestJob mj = manifestJob(f, w, QStringLiteral("77777777-7777-4777-8777-777777777777"));
        setBeforeReadBackHook([changed](const QString& temporary) {
            if (!changed)
                return;
            QFile file(temporary);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() / 2));
            char c = 0;
            QVERIFY(file.getChar(&c));
            QVERIFY(file.seek(file.size() / 2));
            QVERIFY(file.putChar(char(c ^ 0x01)));
        });
        const MessageOutcome o = saveEFile(f, message, manifest, job, w.genRecipients, mj);
        setBeforeReadBackHook({});
        QCOMPARE(o.ok, !changed);
        QCOMPARE(QFile::exists(message), !changed);
        QCOMPARE(QFile::exists(manifest), !changed);
        if (changed) {
            QVERIFY2(o.error.contains(QStringLiteral("its checksum differs")), qPrintable(o.error));
            QCOMPARE(stored(f, w), before);
            return;
        }
        QCOMPARE(o.sha256, sha256OfRegularFile(message));
        QVERIFY(fw::test::fileBytes(manifest).contains(o.sha256.toLatin1()));
    }

    // A manifest folder that cannot be written undoes the run: the message
    // file written beside its target is removed and no number moves.
    void manifestFolderThatCannotBeWritten()
    {
        // The unprivileged child reaches the folders, whoever may enter
        // the temporary folder.
        QTemporaryDir dir(fw::test::reachableTempTemplate(QStringLiteral("airfiles")));
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Locked 2025.db")));
        const QStringList before = stored(Family::ALE, w);
        const QString open = dir.filePath(QStringLiteral("open")), locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(open) && QDir().mkpath(locked));
        fw::test::openFolderToChild(open, true);
        fw::test::openFolderToChild(locked, false);
        const QString name = messageFileName(Family::ALE, QStringLiteral("BB12C"), fixedTime());
        MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
        const ManifestJob mj = manifestJob(Family::ALE, w, QStringLiteral("44444444-4444-4444-8444-444444444444"));
        const QString said = runElsewhere(Family::ALE, w, w.aleEmployees,
                                          {.mode = QStringLiteral("save"), .message = open + QLatin1Char('/') + name,
                                           .manifest = locked + QLatin1Char('/') + manifestFileName(Family::ALE, name),
                                           .uuid = QStringLiteral("44444444-4444-4444-8444-444444444444"),
                                           .nobody = ::geteuid() == 0});
        fw::test::openFolderToChild(locked, true);
        QVERIFY2(said.startsWith(QStringLiteral("The file \"%1\" could not be saved in the folder \"%2\".")
                                     .arg(manifestFileName(Family::ALE, name), locked)),
                 qPrintable(said));
        // The folder is named with its owner and group.
        QVERIFY2(said.contains(QStringLiteral("belongs to the user \"")) && said.contains(QStringLiteral("(group \""))
                     && said.contains(QStringLiteral("may not make files in it")),
                 qPrintable(said));
        QCOMPARE(QDir(open).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(stored(Family::ALE, w), before);
    }

    // The message file's read of 1095-B recipients holds every value the file
    // writes, as the full read does, and reads no more of the covered rows.
    void filingReadHoldsWhatIsWritten()
    {
        using Rows = fw::storage::GENFilingRows;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Filing read 2025.db")));
        CompanyDatabase& db = *w.db;
        QList<RecipientGENInfo> full;
        QList<RecipientGENInfo1> sponsors;
        QList<int> keys = w.genRecipients;
        keys.append(w.genRecipients.last() + 100); // no such recipient
        {
            // Row 4: a name without a last name, all year, which the filing read
            // leaves out; and the form marked VOID.
            RecipientGENInfo first = db.getGENRecipientInfo(keys.first());
            airtest::setCovered(first, 4, QStringLiteral("Nobody"), QString(), QString(), QString(), true);
            first.setVoided(true);
            QVERIFY(db.updateGENRecipientInfo(first));
        }
        // A second covered row and sponsor row of the first recipient, with
        // higher keys: the rows the full read takes still count.
        QVERIFY(db.db().exec(QStringLiteral("insert into recipient_B_2(pk, recipient_B_1_FK, name1, Lname1, "
                                            "All_months1) values ((select max(pk) + 1 from recipient_B_2), ?, "
                                            "'Later', 'Row', 1);"),
                             {keys.first()}));
        QVERIFY(db.db().exec(QStringLiteral("insert into recipient_B_3(pk, recipient_B_1_FK, SponCheck, name) "
                                            "values ((select max(pk) + 1 from recipient_B_3), ?, 0, 'Later');"),
                             {keys.first()}));
        QVERIFY(db.getGENRecipientInfos(keys, full, sponsors));
        QVERIFY(full.first().getCName1() != QLatin1String("Later"));
        QVERIFY(sponsors.first().getSName() != QLatin1String("Later"));
        Rows rows;
        // The individuals read together with the query that tells which are
        // named are those of the batch before: a batch that names more reads
        // again (the first pass, after a batch of one recipient with only
        // individual 1), a batch like the one before does not (the second).
        QVERIFY(fw::storage::readGENFilingRows(db.db(), {keys.at(1)}, rows));
        QCOMPARE(rows.recipients.front().coveredNamed, 1);
        for (int pass = 0; pass < 2; ++pass) {
            rows.covered.emplace_back(); // a previous batch's rows do not stay
            QVERIFY(fw::storage::readGENFilingRows(db.db(), keys, rows));
            QCOMPARE(rows.recipients.size(), size_t(keys.size()));
            QCOMPARE(rows.recipients.back().pk, -1);
            QCOMPARE(rows.recipients.back().coveredCount, 0);
            static const char* const kMonths[13] = {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            const auto text = [&rows](Rows::Text t, bool enciphered = false) {
                return enciphered ? fwDatabase::Decrypt(rows.text(t)) : rows.text(t);
            };
            int skipped = 0;
            for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
                const Rows::Recipient& r = rows.recipients[size_t(i)];
                const RecipientGENInfo& f = full.at(i);
                const RecipientGENInfo1& s = sponsors.at(i);
                QCOMPARE(r.pk, keys.at(i));
                QCOMPARE(r.pk, f.getPK());
                QCOMPARE(r.companyKey, f.getCompany_FK());
                QCOMPARE(r.recordId, f.getRecordID());
                QCOMPARE(r.submissionId, f.getSubmissionID());
                QCOMPARE(r.corrected, f.getCorrected());
                QCOMPARE(r.voided, f.getVoided());
                QCOMPARE(r.self, f.getSelf());
                QCOMPARE(r.foreignAddress, f.getaddress_genrec_notus());
                QCOMPARE(r.sponsorIsFiler, s.getSponCheck());
                const QStringList stored{f.getName(), f.getMName(), f.getLName(), f.getSSN(), f.getDOB(),
                                         f.getStreet(), f.getCity(), f.getState(), f.getZip(), f.getCountry(),
                                         f.getPolicyOrigin(), s.getSName(), s.getSEIN(), s.getSStreet(),
                                         s.getSCity(), s.getSState(), s.getSZip()};
                for (int t = 0; t < Rows::FieldCount; ++t)
                    QCOMPARE(text(r.text[t], t == Rows::SSN || t == Rows::SponsorEIN), stored.at(t));
                // Exactly the individuals with a first and a last name, in their order.
                int c = 0;
                for (int k = 1; k <= 18; ++k) {
                    const auto value = [&f, k](const char* name) {
                        return f.fieldValue(QLatin1String(name) + QString::number(k));
                    };
                    if (value("CName").toString().isEmpty() || value("CLName").toString().isEmpty()) {
                        skipped += !value("CName").toString().isEmpty() || value("All").toBool();
                        continue;
                    }
                    QVERIFY(c < r.coveredCount);
                    const Rows::Covered& p = rows.covered[size_t(r.firstCovered + c++)];
                    QCOMPARE(p.row, k - 1);
                    QCOMPARE(text(p.text[Rows::First]), value("CName").toString());
                    QCOMPARE(text(p.text[Rows::Middle]), value("CMName").toString());
                    QCOMPARE(text(p.text[Rows::Last]), value("CLName").toString());
                    QCOMPARE(text(p.text[Rows::CoveredSSN], true), value("SSN").toString());
                    QCOMPARE(text(p.text[Rows::BirthDate]), value("DOB").toString());
                    // A row reads by its months when it has any, else by
                    // its all-year box.
                    bool anyMonth = false;
                    for (int m = 1; m < 13; ++m)
                        anyMonth = anyMonth || value(kMonths[m]).toBool();
                    QCOMPARE(bool(p.months & 1), fw::coveredAllYear(value(kMonths[0]).toBool(), anyMonth));
                    for (int m = 1; m < 13; ++m)
                        QCOMPARE(bool(p.months & (1 << m)), value(kMonths[m]).toBool());
                }
                QCOMPARE(r.coveredCount, c);
            }
            // Row 4 of the first recipient ("Nobody", no last name, all year) is not read.
            QVERIFY(skipped > 0);
            QVERIFY(full.first().fieldValue(QStringLiteral("All4")).toBool());
            for (int c = 0; c < rows.recipients.front().coveredCount; ++c)
                QVERIFY(rows.covered[size_t(rows.recipients.front().firstCovered + c)].row != 3);
        }

        // A table that lacks a column the file needs is a failed read, not empty recipients.
        QVERIFY(db.db().exec(QStringLiteral("alter table recipient_B_3 drop column zip;")));
        QVERIFY(!fw::storage::readGENFilingRows(db.db(), keys, rows));
    }

    // The 1095-C filing read gives every field as the full read does, but
    // of Part III only the individuals its mode names: with both names (the
    // file's), in use (the rules'), or none; the others read as empty.
    void aleFilingReadHoldsWhatIsFiledAndJudged_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("named") << int(CompanyDatabase::ALECovered::Named);
        QTest::newRow("in use") << int(CompanyDatabase::ALECovered::InUse);
        QTest::newRow("none") << int(CompanyDatabase::ALECovered::None);
    }
    void aleFilingReadHoldsWhatIsFiledAndJudged()
    {
        QFETCH(int, mode);
        const auto covered = CompanyDatabase::ALECovered(mode);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Lean read 2025.db")));
        CompanyDatabase& db = *w.db;
        QList<int> keys = w.aleEmployees;
        keys.append(w.aleEmployees.last() + 100); // no such employee
        {
            // Rows in use that the file does not carry: a first name alone,
            // months alone, an SSN alone; names of blanks; and row 18, the
            // table's last columns.
            RecipientALEInfo first = db.getALERecipientInfo(keys.first());
            airtest::setCovered(first, 4, QStringLiteral("Nobody"), QString(), QString(), QString(), true);
            airtest::setCovered(first, 5, QString(), QString(), QString(), QString(), false, {1, 2});
            airtest::setCovered(first, 6, QString(), QString(), QStringLiteral("123-45-6780"), QString(), false);
            airtest::setCovered(first, 17, QStringLiteral("  "), QStringLiteral(" "), QString(), QString(), true);
            airtest::setCovered(first, 18, QStringLiteral("Last"), QStringLiteral("Row"), QString(),
                                QStringLiteral("2019-03-04"), false, {12});
            first.setFieldValue(QStringLiteral("CMName18"), QStringLiteral("Q"));
            QVERIFY(db.updateALERecipientInfo(first));
        }
        // A second covered row of the first employee with a higher key, which
        // does not count; one of the second employee's with a lower key, met
        // after its own, which does: what its own row gave goes (its row 9
        // is in use by a month's flag of 2 alone, its row 3 not by an empty SSN).
        QVERIFY(db.db().exec(QStringLiteral("insert into recipient_C_3(pk, Rec_C_1_FK, name1, Lname1, All_months1) "
                                            "values ((select max(pk) + 1 from recipient_C_3), ?, 'Later', 'Row', 1);"),
                             {keys.first()}));
        QVERIFY(db.db().exec(QStringLiteral("insert into recipient_C_3(pk, Rec_C_1_FK, name1, Lname1, All_months1, "
                                            "SSN3, Jun_Flag9) values (-1, ?, 'Early', 'Row', 1, '', 2);"),
                             {keys.at(1)}));
        // Values not of their columns' kind, as another program may leave
        // them: flags of 0.5 and of a text read as unticked, a number in a
        // name column as its digits, an empty blob as "".
        QVERIFY(db.db().exec(QStringLiteral("update recipient_C_3 set Jul_Flag7 = 0.5, Aug_Flag8 = 'x', Mname10 = 5, "
                                            "name11 = x'' where pk = -1;")));
        QList<RecipientALEInfo> full;
        QVERIFY(db.getALERecipientInfos(keys, full));
        QCOMPARE(full.at(1).getCName1(), QStringLiteral("Early"));
        QCOMPARE(full.at(1).fieldValue(QStringLiteral("CMName10")).toString(), QStringLiteral("5"));
        QVERIFY(!full.at(1).fieldValue(QStringLiteral("Jul7")).toBool());
        QVERIFY(!full.at(1).fieldValue(QStringLiteral("Aug8")).toBool());
        QVERIFY(full.at(1).getCName2().isEmpty());
        QVERIFY(full.first().getCName1() != QLatin1String("Later"));

        const auto text = [](const RecipientALEInfo& r, const char* name, int k) {
            return r.fieldValue(QLatin1String(name) + QString::number(k)).toString();
        };
        const auto ticked = [](const RecipientALEInfo& r, int k) {
            for (const char* m : {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
                                  "Dec"})
                if (r.fieldValue(QLatin1String(m) + QString::number(k)).toBool())
                    return true;
            return false;
        };
        const auto wanted = [&](const RecipientALEInfo& r, int k) {
            const bool named = !text(r, "CName", k).isEmpty() && !text(r, "CLName", k).isEmpty();
            bool used = ticked(r, k);
            for (const char* t : {"CName", "CMName", "CLName", "SSN", "DOB"})
                used = used || !text(r, t, k).isEmpty();
            return covered == CompanyDatabase::ALECovered::Named ? named
                   : covered == CompanyDatabase::ALECovered::InUse ? used
                                                                   : false;
        };
        // The individual a field belongs to (1 to 18), 0 for Part I and II.
        static const QRegularExpression coveredField(
            QStringLiteral("^(CName|CMName|CLName|SSN|DOB|All|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
                           "([0-9]+)$"));
        QList<RecipientALEInfo> lean;
        // A batch of an employee without Part III first: the next batch names
        // individuals it did not, and reads them in a second query; then the
        // same batch again, read at once. The records are filled again each
        // time, in another order the second time, so that nothing of the
        // employee read before into a record stays in it. The last pass is
        // a batch of the read's own size (its queries of as many marks),
        // the keys past the employees' of no one.
        QVERIFY(db.readALEFilingRecords({keys.at(2)}, lean, covered));
        QCOMPARE(lean.size(), 1);
        QList<int> reversed(keys.crbegin(), keys.crend());
        QList<RecipientALEInfo> fullReversed(full.crbegin(), full.crend());
        QList<int> wholeBatch = keys;
        for (int missing = 1; wholeBatch.size() < CompanyDatabase::kALEFilingBatch; ++missing)
            wholeBatch.append(keys.last() + missing);
        for (int pass = 0; pass < 4; ++pass) {
            const QList<int>& order = pass == 1 ? reversed : pass == 3 ? wholeBatch : keys;
            const QList<RecipientALEInfo>& expected = pass == 1 ? fullReversed : full;
            QVERIFY(db.readALEFilingRecords(order, lean, covered));
            QCOMPARE(lean.size(), order.size());
            for (qsizetype i = keys.size(); i < order.size(); ++i)
                QVERIFY(fw::sameValues(lean.at(i), RecipientALEInfo()));
            int readRows = 0, leftRows = 0;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                for (const auto& f : RecipientALEInfo::fields()) {
                    const QString name = QLatin1String(f.name);
                    const QRegularExpressionMatch m = coveredField.match(name);
                    const int k = m.hasMatch() ? m.captured(2).toInt() : 0;
                    if (k >= 1 && k <= 18 && !wanted(expected.at(i), k)) {
                        QVERIFY2(f.get(lean.at(i)) == f.get(RecipientALEInfo()), qPrintable(name));
                        continue;
                    }
                    QVERIFY2(f.get(lean.at(i)) == f.get(expected.at(i)),
                             qPrintable(QStringLiteral("employee %1, %2").arg(i).arg(name)));
                }
                for (int k = 1; k <= 18; ++k)
                    (wanted(expected.at(i), k) ? readRows : leftRows) += 1;
                // Read for the rules, the record is judged as the full one.
                if (covered == CompanyDatabase::ALECovered::InUse) {
                    QCOMPARE(fw::rules::check1095C(lean.at(i)), fw::rules::check1095C(expected.at(i)));
                    QCOMPARE(fw::rules::passes1095C(lean.at(i)), fw::rules::passes1095C(expected.at(i)));
                }
            }
            QVERIFY(leftRows > 0);
            QCOMPARE(readRows > 0, covered != CompanyDatabase::ALECovered::None);
        }
        {
            // Under a window's read cap a longer text is cut and noted, as
            // the full read has it.
            const fw::sql::TextReadCap cap(db.db(), 3);
            QList<RecipientALEInfo> fullCut;
            QVERIFY(db.getALERecipientInfos(keys, fullCut));
            QVERIFY(db.readALEFilingRecords(keys, lean, covered));
            QCOMPARE(lean.first().getName().size(), 3);
            QCOMPARE(lean.first().getName(), fullCut.first().getName());
            QCOMPARE(lean.first().getStreet(), fullCut.first().getStreet());
            QVERIFY(!db.db().cutValues().isEmpty());
        }
        QVERIFY(db.readALEFilingRecords(keys, lean, covered));
        // The first employee's rows without both names fail the rules: the
        // check, reading what the rules judge, leaves it out of the file.
        if (covered == CompanyDatabase::ALECovered::InUse) {
            QVERIFY(!fw::rules::passes1095C(lean.first()));
            MessageJob job{w.db.get(), w.aleKey, w.aleEmployees, false, QString()};
            const AirPlan plan = airtest::planRun(Family::ALE, job);
            QVERIFY(!plan.writable.contains(keys.first()));
            QVERIFY(!plan.writable.contains(keys.at(1)));
            QVERIFY(plan.writable.contains(keys.at(2)));
        }

        // A table that lacks a column the file needs is a failed read.
        QVERIFY(db.db().exec(QStringLiteral("alter table recipient_C_3 drop column Dec_Flag18;")));
        QCOMPARE(db.readALEFilingRecords(keys, lean, covered), covered == CompanyDatabase::ALECovered::None);
    }

    // The 1095-B read for the rules (the check of the message file, print's
    // and the marks judged again) gives every field as the full read does,
    // but of the covered individuals only those in use; the others read as
    // empty, and the rules judge each recipient as the full one.
    void genCheckedReadHoldsWhatIsJudged()
    {
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Lean B read 2025.db")));
        CompanyDatabase& db = *w.db;
        QList<int> keys = w.genRecipients;
        QVERIFY(keys.size() >= 3);
        keys.append(keys.last() + 100); // no such recipient
        {
            // In use by a middle name alone, a month alone, an SSN alone in
            // the table's last columns; blanks count as text.
            RecipientGENInfo first = db.getGENRecipientInfo(keys.first());
            first.setFieldValue(QStringLiteral("CMName4"), QStringLiteral("Q"));
            airtest::setCovered(first, 5, QString(), QString(), QString(), QString(), false, {3});
            airtest::setCovered(first, 17, QStringLiteral("  "), QString(), QString(), QString(), false);
            airtest::setCovered(first, 18, QString(), QString(), QStringLiteral("123-45-6780"), QString(), false);
            QVERIFY(db.updateGENRecipientInfo(first));
        }
        // The second recipient's row of a lower key, met after its own,
        // counts, with values not of their columns' kind; the third has no
        // covered row at all.
        QVERIFY(db.db().exec(QStringLiteral("insert into recipient_B_2(pk, recipient_B_1_FK, name1, Lname1, "
                                            "All_months1, Jul_Flag7, Aug_Flag8, Mname10, name11, Sep_Flag12) values "
                                            "(-1, ?, 'Early', 'Row', 1, 0.5, 'x', 5, x'', 2);"),
                             {keys.at(1)}));
        QVERIFY(db.db().exec(QStringLiteral("delete from recipient_B_2 where recipient_B_1_FK = ?;"), {keys.at(2)}));
        QList<RecipientGENInfo> full;
        QList<RecipientGENInfo1> fullSponsors;
        QVERIFY(db.getGENRecipientInfos(keys, full, fullSponsors));
        QCOMPARE(full.at(1).getCName1(), QStringLiteral("Early"));
        QCOMPARE(full.at(1).fieldValue(QStringLiteral("CMName10")).toString(), QStringLiteral("5"));
        QVERIFY(!full.at(1).fieldValue(QStringLiteral("Jul7")).toBool());
        QVERIFY(full.at(1).fieldValue(QStringLiteral("Sep12")).toBool());

        static const QRegularExpression coveredField(
            QStringLiteral("^(CName|CMName|CLName|SSN|DOB|All|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
                           "([0-9]+)$"));
        const auto used = [](const RecipientGENInfo& r, int k) {
            for (const char* f : {"CName", "CMName", "CLName", "SSN", "DOB"})
                if (!r.fieldValue(QLatin1String(f) + QString::number(k)).toString().isEmpty())
                    return true;
            for (const char* m : {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
                                  "Dec"})
                if (r.fieldValue(QLatin1String(m) + QString::number(k)).toBool())
                    return true;
            return false;
        };
        // Records of other values; first a batch in which no one is in use,
        // so that the next reads its individuals in a second query; then
        // the same batch again, read at once.
        QList<RecipientGENInfo> lean(keys.size(), fwsample::filled<RecipientGENInfo>(77));
        QList<RecipientGENInfo1> sponsors(keys.size(), fwsample::filled<RecipientGENInfo1>(77));
        QVERIFY(db.readGENCheckedRecords({keys.at(2)}, lean, sponsors));
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(db.readGENCheckedRecords(keys, lean, sponsors));
            QCOMPARE(lean.size(), keys.size());
            int readRows = 0, leftRows = 0;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                QVERIFY(fw::sameValues(sponsors.at(i), fullSponsors.at(i)));
                for (const auto& f : RecipientGENInfo::fields()) {
                    const QString name = QLatin1String(f.name);
                    const QRegularExpressionMatch m = coveredField.match(name);
                    const int k = m.hasMatch() ? m.captured(2).toInt() : 0;
                    const bool left = k >= 1 && k <= 18 && !used(full.at(i), k);
                    QVERIFY2(f.get(lean.at(i)) == f.get(left ? RecipientGENInfo() : full.at(i)),
                             qPrintable(QStringLiteral("recipient %1, %2").arg(i).arg(name)));
                }
                for (int k = 1; k <= 18; ++k)
                    (used(full.at(i), k) ? readRows : leftRows) += 1;
                QCOMPARE(fw::rules::check1095B(lean.at(i), sponsors.at(i)),
                         fw::rules::check1095B(full.at(i), fullSponsors.at(i)));
                QCOMPARE(fw::rules::passes1095B(lean.at(i), sponsors.at(i)),
                         fw::rules::passes1095B(full.at(i), fullSponsors.at(i)));
            }
            QVERIFY(readRows > 0 && leftRows > 0);
        }
        // A table that lacks a column the rules read is a failed read.
        QVERIFY(db.db().exec(QStringLiteral("alter table recipient_B_2 drop column Dec_Flag18;")));
        QVERIFY(!db.readGENCheckedRecords(keys, lean, sponsors));
    }

    void goldenFiles_data()
    {
        familyRows();
    }
    void goldenFiles()
    {
        QFETCH(int, family);
        const Family f = Family(family);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Golden 2025.db")));
        const Written out = writeBoth(f, w, dir.path(), f == Family::GEN ? w.genRecipients : w.aleEmployees);
        QVERIFY2(out.message.ok, qPrintable(out.message.error));
        QVERIFY2(!out.manifest.isEmpty(), qPrintable(out.manifestError));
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
        AIR_VALIDATE(f == Family::GEN ? Doc::MessageB : Doc::MessageC, out.message.path);
        AIR_VALIDATE(Doc::Manifest, out.manifest);
    }
};

FW_CHILD_ROLE(airfiles_run)
{
    return TestAirFiles::otherRun(channel);
}

FW_TEST_GUILESS_MAIN(TestAirFiles)
#include "tst_airfiles.moc"
