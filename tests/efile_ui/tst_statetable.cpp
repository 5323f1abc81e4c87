// One table of states and territories: the pop-up list, the rules of every
// form (each address with a state, the issuer's and the 1095-B sponsor's
// included), the transmitter window's rules and the file give a stored
// state one verdict. The armed forces' AA, AE, AP and Palau's PW are states
// the file takes; a state is never read out of other text ("C9A", "T9X").

#include "app/StatePopup.h"
#include "editors/forms/FormRules.h"
#include "editors/forms/TransmitterRules.h"
#include "efile/AirFiles.h"
#include "platform/Clock.h"
#include "records/StateMatch.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace fw::efile;
using airtest::Doc;

namespace {

// Each stored value with the verdict it must get everywhere, the code the
// file writes and a ZIP of that state.
struct StoredState {
    const char* stored;
    const char* code; // "" when it is no state
    const char* zip;
};
const StoredState kStates[] = {
    {"AE", "AE", "09012"},     {"AP", "AP", "96601"},
    {"AA", "AA", "34001"},     {"PW", "PW", "96940"},
    {"Armed Forces Europe-AE", "AE", "09012"},
    {"palau", "PW", "96940"},  {"C9A", "", "90401"},
    {"T9X", "", "75001"},      {"Texas-XX", "", "75001"},
    {"Ca.", "", "90401"},
};

enum class Place { Employer94B, Issuer, Recipient95B, Sponsor, Employer94C, Entity, Employee95C, Transmitter };

const char* placeName(Place p)
{
    switch (p) {
    case Place::Employer94B: return "1094-B employer";
    case Place::Issuer: return "1094-B issuer";
    case Place::Recipient95B: return "1095-B recipient";
    case Place::Sponsor: return "1095-B sponsor";
    case Place::Employer94C: return "1094-C employer";
    case Place::Entity: return "1094-C government entity";
    case Place::Employee95C: return "1095-C employee";
    case Place::Transmitter: return "transmitter";
    }
    return "";
}

} // namespace

class TestStateTable : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> m_env;

private slots:
    void initTestCase()
    {
        AIR_START(m_env);
    }

    void popupList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        for (const StoredState& s : kStates)
            QTest::newRow(s.stored) << QString::fromLatin1(s.stored) << QString::fromLatin1(s.code);
    }
    void popupList()
    {
        QFETCH(QString, stored);
        QFETCH(QString, code);
        // A stored value is shown selected as a state only when it is one.
        QComboBox popup;
        fw::showStoredState(&popup, stored);
        QCOMPARE(fw::showsListedState(&popup), !code.isEmpty());
        if (!code.isEmpty())
            QVERIFY(popup.currentText().endsWith(QLatin1Char('-') + code));
        else
            QCOMPARE(popup.currentText(), stored); // kept as it is, and named by the rules
        // Typed into the pop-up, the code chooses its state; "C9A" chooses none.
        if (stored.size() <= 3) {
            QStringList items;
            for (int i = 0; i < popup.count(); ++i)
                items << popup.itemText(i);
            const int typed = stateEntryForTyped(stored, items);
            QCOMPARE(typed >= 0 && typed < fw::stateTable().size(), !code.isEmpty());
        }
        QCOMPARE(fw::stateCodeOf(stored), code);
    }

    void rulesAndFileAgree_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("zip");
        for (int p = int(Place::Employer94B); p <= int(Place::Transmitter); ++p)
            for (const StoredState& s : kStates)
                QTest::addRow("%s %s", placeName(Place(p)), s.stored)
                    << p << QString::fromLatin1(s.stored) << QString::fromLatin1(s.code) << QString::fromLatin1(s.zip);
    }
    void rulesAndFileAgree()
    {
        QFETCH(int, place);
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(QString, zip);
        const Place p = Place(place);
        const bool isState = !code.isEmpty();
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("States 2025.db")));
        CompanyDatabase& db = *w.db;
        const bool gen = p == Place::Employer94B || p == Place::Issuer || p == Place::Recipient95B || p == Place::Sponsor
                         || p == Place::Transmitter;
        const Family family = gen ? Family::GEN : Family::ALE;
        const int employer = gen ? w.genKey : w.aleKey;
        QList<int> keys = gen ? w.genRecipients : w.aleEmployees;

        // The value stored, and the form's own rules on it.
        bool rulesPass = false;
        switch (p) {
        case Place::Employer94B:
        case Place::Issuer: {
            CompanyGENInfo c = db.getCompanyInfo(employer);
            if (p == Place::Employer94B) {
                c.setState(stored);
                c.setZip(zip);
            } else {
                c.setIssuerState(stored);
                c.setIssuerZip(zip);
            }
            QVERIFY(db.updateCompanyInfo(c));
            rulesPass = fw::rules::passes1094B(db.getCompanyInfo(employer));
            QCOMPARE(fw::rules::check1094B(db.getCompanyInfo(employer)).isEmpty(), rulesPass);
            break;
        }
        case Place::Recipient95B:
        case Place::Sponsor: {
            // The recipient with a sponsoring employer of its own.
            const int key = keys.at(1);
            keys = {key};
            RecipientGENInfo r = db.getGENRecipientInfo(key);
            RecipientGENInfo1 s = db.getGENRecipientInfo1(key);
            if (p == Place::Recipient95B) {
                r.setaddress_genrec_notus(false);
                r.setState(stored);
                r.setZip(zip);
                r.setCountry(QStringLiteral("US"));
            } else {
                s.setSState(stored);
                s.setSZip(zip);
            }
            QVERIFY(db.updateGENRecipientInfo(r, &s));
            rulesPass = fw::rules::passes1095B(db.getGENRecipientInfo(key), db.getGENRecipientInfo1(key));
            break;
        }
        case Place::Employer94C:
        case Place::Entity: {
            CompanyALEInfo c = db.getCompanyALEInfo(employer);
            if (p == Place::Employer94C) {
                c.setState(stored);
                c.setZip(zip);
            } else {
                c.setDesignState(stored);
                c.setDesignZip(zip);
            }
            QVERIFY(db.updateCompanyALEInfo(c));
            rulesPass = fw::rules::passes1094C(db.getCompanyALEInfo(employer));
            break;
        }
        case Place::Employee95C: {
            const int key = keys.first();
            keys = {key};
            RecipientALEInfo r = db.getALERecipientInfo(key);
            r.setState(stored);
            r.setZip(zip);
            QVERIFY(db.updateALERecipientInfo(r));
            rulesPass = fw::rules::passes1095C(db.getALERecipientInfo(key));
            break;
        }
        case Place::Transmitter: {
            E_FileInfo t = db.getEFileInfo(0);
            t.setState(stored);
            t.setZip(zip);
            db.updateEFileInfo(t);
            const fw::rules::TransmitterCheck check = fw::rules::checkTransmitterFields(db.getEFileInfo(0));
            rulesPass = check.passed();
            QCOMPARE(check.state, isState);
            break;
        }
        }
        QCOMPARE(rulesPass, isState);

        // The file: filed with its code, or not at all.
        MessageJob job{&db, employer, keys, false, QString()};
        const AirPlan plan = airtest::planRun(family, job);
        const QString listed = (plan.blocking + plan.problems.lines()).join(QLatin1Char('\n'));
        if (!isState) {
            QVERIFY2(!plan.canGoOn() || !plan.writable.contains(keys.first()), qPrintable(listed));
            QVERIFY2(listed.contains(stored), qPrintable(listed));
            return;
        }
        QVERIFY2(plan.blocking.isEmpty() && plan.problems.isEmpty(), qPrintable(listed));
        const QString name = messageFileName(family, db.getEFileInfo(0).getTCC(), fw::Clock::now());
        const MessageOutcome out = saveMessageFile(family, dir.filePath(name), job, plan.writable);
        QVERIFY2(out.ok, qPrintable(out.error));
        ManifestJob mj;
        mj.db = &db;
        mj.companyKey = employer;
        mj.settings = airtest::settings();
        mj.message = out;
        QString error;
        const QString manifest = dir.filePath(manifestFileName(family, name));
        QVERIFY2(saveManifest(family, manifest, mj, &error), qPrintable(error));
        QFile written(p == Place::Transmitter ? manifest : out.path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(written.readAll().contains(QStringLiteral("USStateCd>%1</").arg(code).toLatin1()), qPrintable(code));
        AIR_VALIDATE(Doc::Manifest, manifest);
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.path);
    }
};

FW_TEST_MAIN(TestStateTable)
#include "tst_statetable.moc"
