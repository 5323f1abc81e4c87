#pragma once
// A small company database for the AIR writers: one 1094-B filer with three
// recipients and one 1094-C employer with three employees, a transmitter
// row, and the schema check of a written file.

#include "efile/AirFiles.h"
#include "storage/company/CompanyDatabase.h"

#include <QDir>
#include <QFileInfo>
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ChildProcess.h"
#include <QtTest>
#include <memory>
#include <tuple>

namespace airtest {

// The official AIR schemas: the folder FW_AIR_SCHEMAS names, else
// ../shared/air-schemas/ty25 beside the checkout; "" when neither holds them.
inline QString schemaDir()
{
    const QString named = qEnvironmentVariable("FW_AIR_SCHEMAS");
    const QString dir = !named.isEmpty()
        ? named
        : QDir::cleanPath(QStringLiteral(FW_SOURCE_DIR) + QStringLiteral("/../shared/air-schemas/ty25"));
    return QFileInfo::exists(dir + QStringLiteral("/MSG")) ? dir : QString();
}

// Why the schema checks cannot run here, or "" when they can.
inline QString missingSchemas()
{
    if (!schemaDir().isEmpty())
        return QString();
    const QString named = qEnvironmentVariable("FW_AIR_SCHEMAS");
    if (!named.isEmpty())
        return QStringLiteral("FW_AIR_SCHEMAS=%1 holds no MSG folder of the AIR schemas").arg(named);
    return QStringLiteral("AIR schemas not found: set FW_AIR_SCHEMAS to the folder of the schema package "
                          "(the one holding MSG, COMMON, EXT, SRV) or put it at ../shared/air-schemas/ty25 "
                          "beside the checkout");
}

// CI sets FW_REQUIRE_AIR_SCHEMAS=1 so that missing schemas fail the run
// instead of skipping the checks.
inline bool schemasRequired()
{
    return qEnvironmentVariableIntValue("FW_REQUIRE_AIR_SCHEMAS") != 0;
}

// The moment every AIR test writes at, so file names and stamps compare.
inline QDateTime fixedTime()
{
    return QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6, 789), Qt::UTC);
}

enum class Doc { MessageB, MessageC, Manifest };

// "" when the file validates against the official schema; xmllint's words otherwise.
inline QString validate(Doc doc, const QString& path)
{
    const QString dir = schemaDir();
    if (dir.isEmpty())
        return missingSchemas();
    const QString xsd = dir + QLatin1String(doc == Doc::MessageB   ? "/MSG/IRS-Form1094-1095BTransmitterUpstreamMessage.xsd"
                                            : doc == Doc::MessageC ? "/MSG/IRS-Form1094-1095CTransmitterUpstreamMessage.xsd"
                                                                   : "/MSG/IRS-ACAUserInterfaceHeaderMessage.xsd");
    const fw::test::ProgramRun p = fw::test::runProgram(
        {QStringLiteral("xmllint"), QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, path});
    return p.ok() ? QString() : QString::fromUtf8(p.err);
}

} // namespace airtest

// Checks a written file against its official schema. Without the schemas the
// rest of the test is skipped (failed when they are required), so the checks
// before it still count; callers put it after their other checks.
#define AIR_VALIDATE(doc, path)                                                                                        \
    do {                                                                                                               \
        const QString airMissing_ = airtest::missingSchemas();                                                         \
        if (!airMissing_.isEmpty()) {                                                                                  \
            if (airtest::schemasRequired())                                                                            \
                QFAIL(qPrintable(airMissing_));                                                                        \
            QSKIP(qPrintable(airMissing_));                                                                            \
        }                                                                                                              \
        QCOMPARE(airtest::validate(doc, path), QString());                                                             \
    } while (false)

// The start of a test that writes AIR files: a home of its own in env, the
// schemas when the run requires them, and the fixed clock. The caller
// includes platform/Clock.h and tests/support/TestEnv.h.
#define AIR_START(env)                                                                                                 \
    do {                                                                                                               \
        env = std::make_unique<fw::test::TestEnv>();                                                                   \
        if (airtest::schemasRequired())                                                                                \
            QVERIFY2(airtest::missingSchemas().isEmpty(), qPrintable(airtest::missingSchemas()));                      \
        fw::Clock::setFixed(airtest::fixedTime());                                                                     \
    } while (false)

namespace airtest {

inline QString sha256sum(const QString& path)
{
    return QString::fromLatin1(fw::test::runProgram({QStringLiteral("sha256sum"), path}).out).section(QLatin1Char(' '), 0, 0);
}

// The receipt ID of an earlier transmission of the family, as the tax
// authority gives it; the world's one transmitter row holds the 1094-B one.
inline QString receiptOf(fw::efile::Family family)
{
    return family == fw::efile::Family::GEN ? QStringLiteral("1094B-26-00012345") : QStringLiteral("1094C-26-00012345");
}

inline E_FileInfo transmitter()
{
    E_FileInfo e;
    e.setTCC(QStringLiteral("BB12C"));
    e.setTIN(QStringLiteral("12-3456789"));
    e.setName(QStringLiteral("Fennwick Payroll Services"));
    e.setCompany(QStringLiteral("Fennwick Payroll & Co."));
    e.setAddress(QStringLiteral("100 Main Street, Suite #4"));
    e.setCity(QStringLiteral("Springfield"));
    e.setState(QStringLiteral("Illinois-IL"));
    e.setZip(QStringLiteral("62701-1234"));
    e.setContact(QStringLiteral("Ann"));
    e.setContact1(QStringLiteral("Lee"));
    e.setPhone(QStringLiteral("(217) 555-1234"));
    e.setEmail(QStringLiteral("ann@example.test"));
    e.setRecipitId(receiptOf(fw::efile::Family::GEN));
    return e;
}

// Both recipient kinds name their covered individuals' fields alike.
template <typename Recipient>
void setCovered(Recipient& r, int k, const QString& first, const QString& last, const QString& ssn,
                const QString& dob, bool all, QList<int> months = {})
{
    r.setFieldValue(QStringLiteral("CName%1").arg(k), first);
    r.setFieldValue(QStringLiteral("CLName%1").arg(k), last);
    r.setFieldValue(QStringLiteral("SSN%1").arg(k), ssn);
    r.setFieldValue(QStringLiteral("DOB%1").arg(k), dob);
    r.setFieldValue(QStringLiteral("All%1").arg(k), all);
    static const char* const m[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month : months)
        r.setFieldValue(QLatin1String(m[month - 1]) + QString::number(k), true);
}

inline CompanyGENInfo genFiler()
{
    CompanyGENInfo c;
    c.setName(QStringLiteral("A&B Health, Inc."));
    c.setTaxID1(QStringLiteral("98-7654321"));
    c.setAddress(QStringLiteral("25 Harbor Road"));
    c.setCity(QStringLiteral("Dayton"));
    c.setState(QStringLiteral("Ohio-OH"));
    c.setZip(QStringLiteral("45402"));
    c.setContact(QStringLiteral("Maria"));
    c.setContact1(QStringLiteral("O'Neil"));
    c.setContactPhone(QStringLiteral("937-555-0100"));
    c.setIssuerName(QStringLiteral("Buckeye Mutual Insurance"));
    c.setIssuerEIN(QStringLiteral("31-1234567"));
    c.setIssuerCtPhone(QStringLiteral("614-555-0199"));
    c.setIssuerStreet(QStringLiteral("9 Capitol Square"));
    c.setIssuerCity(QStringLiteral("Columbus"));
    c.setIssuerState(QStringLiteral("Ohio-OH"));
    c.setIssuerZip(QStringLiteral("43215-0001"));
    c.setCountry(QStringLiteral("US"));
    return c;
}

// Three recipients: sponsor taken from the filer; corrected, foreign, with
// its own sponsor and accented names; SI with a date of birth only.
inline QList<std::pair<RecipientGENInfo, RecipientGENInfo1>> genRecipients(int company)
{
    QList<std::pair<RecipientGENInfo, RecipientGENInfo1>> out;
    RecipientGENInfo a;
    a.setCompany_FK(company);
    a.setName(QStringLiteral("Jane"));
    a.setMName(QStringLiteral("Q"));
    a.setLName(QStringLiteral("Smith-Jones"));
    a.setSSN(QStringLiteral("123-45-6788"));
    a.setStreet(QStringLiteral("12 Elm St"));
    a.setCity(QStringLiteral("Kettering"));
    a.setState(QStringLiteral("Ohio-OH"));
    a.setZip(QStringLiteral("45429"));
    a.setCountry(QStringLiteral("US"));
    a.setPolicyOrigin(QStringLiteral("b"));
    setCovered(a, 1, QStringLiteral("Jane"), QStringLiteral("Smith-Jones"), QStringLiteral("123-45-6788"), QString(),
               true);
    setCovered(a, 3, QStringLiteral("Tim"), QStringLiteral("Smith-Jones"), QString(), QStringLiteral("2015-07-30"),
               false, {1, 2, 3, 4, 5, 6});
    RecipientGENInfo1 as;
    as.setSponCheck(true);
    as.setSName(QStringLiteral("Ignored Sponsor"));
    out.append({a, as});

    RecipientGENInfo b;
    b.setCompany_FK(company);
    b.setName(QStringLiteral("José"));
    b.setLName(QStringLiteral("Muñoz Ortíz"));
    b.setSSN(QStringLiteral("234567890"));
    b.setStreet(QStringLiteral("#5 - 1200 Rue Sainte-Catherine O"));
    b.setCity(QStringLiteral("Montréal"));
    b.setState(QStringLiteral("Québec"));
    b.setCountry(QStringLiteral("CA"));
    b.setaddress_genrec_notus(true);
    b.setPolicyOrigin(QStringLiteral("C"));
    b.setCorrected(true);
    b.setRecordID(4);
    b.setSubmissionID(2);
    setCovered(b, 1, QStringLiteral("José"), QStringLiteral("Muñoz Ortíz"), QStringLiteral("234567890"), QString(),
               false, {1, 12});
    RecipientGENInfo1 bs;
    bs.setSName(QStringLiteral("Maple & Oak (Canada) Ltd."));
    bs.setSEIN(QStringLiteral("55-5555555"));
    bs.setSStreet(QStringLiteral("500 Ocean Avenue"));
    bs.setSCity(QStringLiteral("Santa Monica"));
    bs.setSState(QStringLiteral("ca"));
    bs.setSZip(QStringLiteral("90401"));
    out.append({b, bs});

    RecipientGENInfo c;
    c.setCompany_FK(company);
    c.setName(QStringLiteral("Li"));
    c.setLName(QStringLiteral("Wei"));
    c.setDOB(QStringLiteral("1975-12-31"));
    c.setStreet(QStringLiteral("77 Lake Dr"));
    c.setCity(QStringLiteral("Toledo"));
    c.setState(QStringLiteral("ohio"));
    c.setZip(QStringLiteral("43604"));
    c.setCountry(QStringLiteral("US"));
    c.setPolicyOrigin(QStringLiteral("A"));
    c.setSelf(true);
    setCovered(c, 2, QStringLiteral("Li"), QStringLiteral("Wei"), QString(), QStringLiteral("1975-12-31"), false,
               {10, 11, 12});
    RecipientGENInfo1 cs;
    cs.setSName(QStringLiteral("Never Written"));
    out.append({c, cs});
    return out;
}

inline CompanyALEInfo aleEmployer()
{
    CompanyALEInfo c;
    c.setName(QStringLiteral("Great Lakes Manufacturing & Supply Co"));
    c.setEIN(QStringLiteral("36-1111111"));
    c.setStreet(QStringLiteral("400 Industrial Pkwy"));
    c.setCity(QStringLiteral("Gary"));
    c.setState(QStringLiteral("Indiana-IN"));
    c.setZip(QStringLiteral("46402"));
    c.setCountry(QStringLiteral("US"));
    c.setContact(QStringLiteral("Robert"));
    c.setContact1(QStringLiteral("Kowalski"));
    c.setContactPhone(QStringLiteral("219-555-0142"));
    c.setIsDesign(true);
    c.setDesignName(QStringLiteral("Lake County Benefits Office"));
    c.setDesignEIN(QStringLiteral("35-2222222"));
    c.setDesignStreet(QStringLiteral("2293 N Main St"));
    c.setDesignCity(QStringLiteral("Crown Point"));
    c.setDesignState(QStringLiteral("Indiana-IN"));
    c.setDesignZip(QStringLiteral("46307"));
    c.setDesignCountry(QStringLiteral("US"));
    c.setDesignCtName(QStringLiteral("Dana"));
    c.setDesignCtLName(QStringLiteral("Ruiz"));
    c.setDesignCtPhone(QStringLiteral("219-555-0177"));
    c.setIsMember(true);
    c.setNoOFAdd(3);
    c.setIsGroup(true);
    c.setQualify(true);
    c.setPercentage(true);
    // Month by month only: line 23 (all 12 months) goes with no monthly line.
    c.setJanCoverNo(true);                   // No box alone: no January group
    c.setFebSec(QStringLiteral("Section C")); // column (e) alone: an empty group
    c.setMarCover(true);
    c.setMarCount(QStringLiteral("1200"));
    c.setMarTotal(QStringLiteral("1400"));
    c.setMarAgg(true);
    c.setName1(QStringLiteral("Great Lakes Logistics LLC"));
    c.setEIN1(QStringLiteral("36-3333333"));
    c.setName3(QStringLiteral("Dunes Tooling Inc"));
    c.setEIN3(QStringLiteral("363444444"));
    c.setCorrected(true);
    return c;
}

// Annual offer; monthly offer with covered rows up to 14; corrected and
// abroad.
inline QList<RecipientALEInfo> aleEmployees(int company)
{
    QList<RecipientALEInfo> out;
    RecipientALEInfo a;
    a.setCompany_FK(company);
    a.setName(QStringLiteral("Aaron"));
    a.setLName(QStringLiteral("Baker"));
    a.setSSN(QStringLiteral("321-54-9876"));
    a.setStreet(QStringLiteral("8 Birch Lane"));
    a.setCity(QStringLiteral("Hammond"));
    a.setState(QStringLiteral("Indiana-IN"));
    a.setZip(QStringLiteral("46320"));
    a.setCountry(QStringLiteral("US"));
    a.setStartMonth(1);
    a.setEmployeeAge_n(7 + 40);
    a.setAllOffCov(QStringLiteral("1E"));
    a.setAllEmpShare(5);
    a.setAllSection(QStringLiteral("2C"));
    a.setSelfCoverage(true);
    setCovered(a, 1, QStringLiteral("Aaron"), QStringLiteral("Baker"), QStringLiteral("321549876"), QString(), true);
    out.append(a);

    RecipientALEInfo b;
    b.setCompany_FK(company);
    b.setName(QStringLiteral("Zoë"));
    b.setMName(QStringLiteral("K"));
    b.setLName(QStringLiteral("D'Angelo"));
    b.setSSN(QStringLiteral("456789012"));
    b.setStreet(QStringLiteral("1234 West Long Blvd Apt 56B"));
    b.setCity(QStringLiteral("East Chicago"));
    b.setState(QStringLiteral("IN"));
    b.setZip(QStringLiteral("46312-1234"));
    b.setCountry(QStringLiteral("US"));
    b.setStartMonth(0);
    b.setEmployeeAge_n(-1);
    b.setAllOffCov(QStringLiteral("None"));
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    for (const char* m : months) {
        b.setFieldValue(QLatin1String(m) + QStringLiteral("OffCov"), QStringLiteral("1A"));
        b.setFieldValue(QLatin1String(m) + QStringLiteral("EmpShare"), 0);
        b.setFieldValue(QLatin1String(m) + QStringLiteral("Section"), QStringLiteral("2A"));
    }
    b.setMarZip(QStringLiteral("46312"));
    setCovered(b, 2, QStringLiteral("Zoë"), QStringLiteral("D'Angelo"), QStringLiteral("456789012"), QString(), false,
               {1, 2});
    setCovered(b, 14, QStringLiteral("Mia"), QStringLiteral("D'Angelo"), QString(), QStringLiteral("2020-02-29"), true);
    out.append(b);

    RecipientALEInfo c;
    c.setCompany_FK(company);
    c.setName(QStringLiteral("Olaf"));
    c.setLName(QStringLiteral("Ødegård"));
    c.setSSN(QStringLiteral("567-89-0123"));
    c.setStreet(QStringLiteral("Storgata 1"));
    c.setCity(QStringLiteral("Oslo"));
    c.setState(QStringLiteral("Oslo kommune"));
    c.setCountry(QStringLiteral("Norway"));
    c.setaddress_alerec_notus(true);
    c.setStartMonth(12);
    c.setEmployeeAge_n(120);
    c.setAllOffCov(QStringLiteral("1H"));
    c.setAllEmpShare(-1);
    c.setCorrected(true);
    c.setRecordID(9);
    c.setSubmissionID(3);
    out.append(c);
    return out;
}

// Files of the family name the earlier transmission by its own receipt: the
// transmitter row's receipt ID made the family's, unless the test typed
// another.
inline void useReceiptOf(CompanyDatabase& db, fw::efile::Family family)
{
    E_FileInfo t = db.getEFileInfo(0);
    if (t.getRecipitId() == receiptOf(fw::efile::Family::GEN) || t.getRecipitId() == receiptOf(fw::efile::Family::ALE)) {
        t.setRecipitId(receiptOf(family));
        db.updateEFileInfo(t);
    }
}

// The acknowledgement of a run kept gives it a receipt of its own, which a
// later correction of what it carried names: typed here in place of the
// last one (its number one more).
inline void typeNextReceipt(CompanyDatabase& db)
{
    E_FileInfo t = db.getEFileInfo(0);
    const QString last = t.getRecipitId().trimmed();
    t.setRecipitId(last.left(last.size() - 8) + QString::number(last.right(8).toInt() + 1).rightJustified(8, u'0'));
    db.updateEFileInfo(t);
}

// The plan of a run of the family on a world, its corrections naming the
// earlier transmission by the family's receipt.
inline fw::efile::AirPlan planRun(fw::efile::Family family, const fw::efile::MessageJob& job)
{
    useReceiptOf(*job.db, family);
    return fw::efile::planMessageFile(family, job);
}

struct World {
    std::unique_ptr<CompanyDatabase> db;
    int genKey = -1, aleKey = -1;
    QList<int> genRecipients, aleEmployees;
};

// The fixture is made once per test program and copied for every test.
inline void buildWorld(World& w, const QString& path);

inline void makeWorld(World& w, const QString& path)
{
    static QTemporaryDir templateDir;
    static World made;
    const QString templ = templateDir.filePath(QStringLiteral("Template 2025.db"));
    if (!made.db) {
        World first;
        buildWorld(first, templ);
        first.db->Close();
        made.genKey = first.genKey;
        made.aleKey = first.aleKey;
        made.genRecipients = first.genRecipients;
        made.aleEmployees = first.aleEmployees;
        made.db = std::move(first.db);
    }
    QVERIFY(QFile::copy(templ, path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    w.db = std::make_unique<CompanyDatabase>();
    QVERIFY(w.db->Init(path, true, true, true, QString()));
    // Tests need no protection against power loss.
    w.db->db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
    w.genKey = made.genKey;
    w.aleKey = made.aleKey;
    w.genRecipients = made.genRecipients;
    w.aleEmployees = made.aleEmployees;
}

inline void buildWorld(World& w, const QString& path)
{
    fw::test::freshCompanyFile(path);
    w.db = std::make_unique<CompanyDatabase>();
    QVERIFY(w.db->Init(path, true, true, true, QString()));
    // One commit for the whole fixture keeps the tests quick.
    fw::sql::Transaction all(w.db->db());
    QVERIFY(all.ok());
    E_FileInfo t = transmitter();
    w.db->updateEFileInfo(t);
    CompanyGENInfo filer = genFiler();
    QVERIFY(w.db->insertCompanyInfo(filer));
    w.genKey = filer.getPK();
    for (auto [r, s] : genRecipients(w.genKey)) {
        QVERIFY(w.db->insertGENRecipientInfo(r));
        QVERIFY(w.db->insertGENRecipientInfo_2(r, s, r.getPK()));
        // The ids of the filing that last carried the recipient.
        QVERIFY(w.db->UpdateRec_RecordId_B(r.getPK(), w.genKey, r.getRecordID() > 0 ? r.getRecordID() : 1));
        QVERIFY(w.db->UpdateRec_SubmissionID_B(r.getPK(), w.genKey, r.getSubmissionID() > 0 ? r.getSubmissionID() : 1));
        w.genRecipients.append(r.getPK());
    }
    CompanyALEInfo employer = aleEmployer();
    QVERIFY(w.db->insertCompanyALEInfo(employer));
    w.aleKey = employer.getPK();
    for (RecipientALEInfo r : aleEmployees(w.aleKey)) {
        const int record = r.getRecordID() > 0 ? r.getRecordID() : 1;
        const int submission = r.getSubmissionID() > 0 ? r.getSubmissionID() : 1;
        QVERIFY(w.db->insertALERecipientInfo(r));
        QVERIFY(w.db->UpdateRec_RecordId_C(r.getPK(), w.aleKey, record));
        QVERIFY(w.db->UpdateRec_SubmissionID_C_1(r.getPK(), w.aleKey, submission));
        w.aleEmployees.append(r.getPK());
    }
    QVERIFY(w.db->UpdateSubmissionID_B(w.genKey, 3));
    QVERIFY(w.db->UpdateRecordId_B(w.genKey, 20));
    QVERIFY(w.db->UpdateSubmissionID_C_1(w.aleKey, 4));
    QVERIFY(w.db->UpdateRecordId_C(w.aleKey, 10));
    // The e-files those counters tell of, originals this version kept: the
    // last of each employer filed for real (its corrected form's), the ones
    // before it tests.
    for (const auto& [family, key, last] : {std::tuple{fw::FormFamily::GEN, w.genKey, 2},
                                            std::tuple{fw::FormFamily::ALE, w.aleKey, 3}})
        for (int s = 1; s <= last; ++s) {
            fw::KeptEFile e;
            e.submission = s;
            e.kind = s == last ? fw::Filing::RealRun : fw::Filing::TestRun;
            e.run = fw::KeptEFile::Run::Original;
            e.records = 3;
            QVERIFY(w.db->keepEFile(family, key, e));
        }
    QVERIFY(all.commit());
}

// Nothing of the world marked CORRECTED, neither a form nor the 1094-C: a
// run of it with a replacement box ticked is a replacement, which carries
// no correction.
inline void uncorrect(CompanyDatabase& db, const World& w)
{
    for (int key : w.genRecipients) {
        RecipientGENInfo r = db.getGENRecipientInfo(key);
        r.setCorrected(false);
        QVERIFY(db.updateGENRecipientInfo(r));
    }
    for (int key : w.aleEmployees) {
        RecipientALEInfo r = db.getALERecipientInfo(key);
        r.setCorrected(false);
        QVERIFY(db.updateALERecipientInfo(r));
    }
    CompanyALEInfo c = db.getCompanyALEInfo(w.aleKey);
    c.setCorrected(false);
    QVERIFY(db.updateCompanyALEInfo(c));
}

inline fw::efile::ManifestSettings settings()
{
    return {QStringLiteral("Vera"), QStringLiteral("Vendor"), QStringLiteral("800-555-0101"), QStringLiteral("25A0000001"),
            QStringLiteral("25A0000002")};
}

} // namespace airtest
