#include "records/COMPANYLISTSTRUCT.h"
#include "records/Company.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/E_FileInfo.h"
#include "records/FormKind.h"
#include "records/Login_Info.h"
#include "records/Recipient.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"
#include "records/UserInfo.h"
#include "records/VersionInfo.h"

#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QtTest>
#include <cstring>
#include <new>

namespace {

struct Census {
    int texts = 0, flags = 0, ints = 0;
    QStringList nonEmptyTexts, trueFlags;
    QMap<QString, int> ints_; // every integer field with its value
};

// Walks a record's fields and reports what a record holds, independently of
// the initial values the field table declares.
template <class R>
Census census(const R& r)
{
    Census c;
    for (const auto& f : R::fields()) {
        const QVariant v = f.get(r);
        switch (f.kind) {
        case fw::FieldKind::Text:
            ++c.texts;
            if (v.typeId() != QMetaType::QString || !v.toString().isEmpty())
                c.nonEmptyTexts << QLatin1String(f.name);
            break;
        case fw::FieldKind::Flag:
            ++c.flags;
            if (v.toBool())
                c.trueFlags << QLatin1String(f.name);
            break;
        case fw::FieldKind::Int:
            ++c.ints;
            c.ints_.insert(QLatin1String(f.name), v.toInt());
            break;
        }
    }
    return c;
}

QMap<QString, int> ints(std::initializer_list<std::pair<const char*, int>> l)
{
    QMap<QString, int> m;
    for (auto& [k, v] : l)
        m.insert(QLatin1String(k), v);
    return m;
}

const QStringList kMonths = {QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                             QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
                             QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
                             QStringLiteral("Dec")};

// A form family written as a number (a family parameter of type int, a
// literal handed to a call that takes a family, a family or record type
// compared with a literal, the Form Type pop-up read by position). Stored
// numbers are read and written by records/FormFamily.h and storage alone.
bool looksLikeFamilyNumber(const QString& line)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\bint\s+(family|fam|familyIndex|formFamily|typeIndex)\b)"
        R"(|\b(FillCompanyList|FillRecipientList|ShowEmployer|Open1095Dialog|runEmployeeImport|runEmployerImport)"
        R"(|recipientsOnFile|ConvertGENtoALE|ConvertALEtoGEN|openEditor|editorKind|showFamilyIn)\s*\(\s*-?\d)"
        R"(|\b(family|Family|fam)\w*\s*(==|!=)\s*-?\d)"
        R"(|getType\(\)\s*(==|!=)\s*\d|setType\(\s*\d|\.type\s*(==|!=)\s*\d)"
        R"(|\b(CompanyType|refferencefordropdown)->(setCurrentIndex|currentIndex)\b)"
        R"(|\b(employerType|recipientType|familyOfEmployerType|familyOfRecipientType)\(\s*-?\d)"
        // A number cast to a family, or a family to a number.
        R"(|static_cast<(fw::)?(efile::)?(FormFamily|Family)>|\b(FormFamily|Family)\s*[({]\s*-?\d)"
        R"(|(static_cast<int>|\bint)\s*\(\s*\*?(family|fam|formFamily|shownFamily\(\))\s*\))"));
    return pattern.match(line).hasMatch();
}

// Where a field of a record made on memory that held something else differs
// from the value the field table declares for a new record; empty when none.
// A record is made so by the bulk reads, which construct each record in the
// list's own memory without clearing it first.
template <class R>
QString onUsedMemory()
{
    alignas(R) unsigned char bytes[sizeof(R)];
    std::memset(bytes, 0xA5, sizeof bytes);
    R* r = new (bytes) R();
    QString differs;
    for (const auto& f : R::fields())
        if (f.get(*r) != f.initial) {
            differs = QLatin1String(f.name);
            break;
        }
    r->~R();
    return differs;
}

} // namespace

class tst_records : public QObject {
    Q_OBJECT
private slots:
    void companyALEDefaults();
    void companyALEPairs();
    void recipientALEDefaults();
    void recipientALEPairs();
    void recipientGENDefaults();
    void recipientGENPairs();
    void companyGENDefaultsAndPairs();
    void transmitter();
    void formKindsAndReportNumbers();
    void accounts();
    void versionAndList();
    void fieldTableAccess();
    void selectionHolders();
    void sharedSelectionLists();
    void noWidgetHeaders();
    void familyNumberFinder_data();
    void familyNumberFinder();
    void familyNumbersOnlyAtStorageEdge();
    void newRecordsOnUsedMemory();
};

void tst_records::companyALEDefaults()
{
    fw::test::TestEnv env;
    const CompanyALEInfo r = CompanyALEInfo::init();
    const Census c = census(r);
    QCOMPARE(c.texts, 128);
    QCOMPARE(c.flags, 54);
    QCOMPARE(c.ints, 7);
    QVERIFY2(c.nonEmptyTexts.isEmpty(), qPrintable(c.nonEmptyTexts.join(u',')));
    QVERIFY2(c.trueFlags.isEmpty(), qPrintable(c.trueFlags.join(u',')));
    QCOMPARE(c.ints_, ints({{"Identity", 0}, {"noofadd", -1}, {"PK", -1}, {"Type", 0}, {"SubmissionId", 1},
                            {"RecordId", 1}, {"OrigSubmissionID", 1}}));
    // Part III columns come in the order All, Jan .. Dec.
    QStringList sectionOrder;
    for (const auto& f : CompanyALEInfo::fields())
        if (QByteArray(f.name).endsWith("_Section"))
            sectionOrder << QString::fromLatin1(f.name).chopped(8);
    QCOMPARE(sectionOrder, kMonths);
    QCOMPARE(r.getNoOFAdd(), -1);
    QCOMPARE(r.getSubmissionID(), 1);
    QCOMPARE(r.getOrgSubmissionID(), 1);
    QCOMPARE(r.getRecordID(), 1);
}

void tst_records::companyALEPairs()
{
    fw::test::TestEnv env;
    CompanyALEInfo r;
    r.setTaxID1(QStringLiteral("12-3456789"));
    QCOMPARE(r.getEIN(), QStringLiteral("12-3456789"));
    QCOMPARE(r.EIN(), QStringLiteral("12-3456789"));
    r.setEIN(QStringLiteral("987654321"));
    QCOMPARE(r.getTaxID1(), QStringLiteral("987654321"));

    r.setName1(QStringLiteral("Member One"));
    QCOMPARE(r.CName1(), QStringLiteral("Member One"));
    QCOMPARE(r.getName(), QString());
    r.setName(QStringLiteral("Employer"));
    QCOMPARE(r.getName1(), QStringLiteral("Member One"));
    QCOMPARE(r.Name(), QStringLiteral("Employer"));
    r.setName30(QStringLiteral("Last"));
    QCOMPARE(r.CName30(), QStringLiteral("Last"));

    r.getFebTotal(QStringLiteral("42"));
    QCOMPARE(r.getFebTotal(), QStringLiteral("42"));
    r.setFebTotal(QStringLiteral("43"));
    QCOMPARE(r.FebTotal(), QStringLiteral("43"));

    r.setIsGroup(true);
    QVERIFY(!r.getIsGroupNo());
    r.setIsGroupNo(true);
    QVERIFY(r.getIsGroup() && r.getIsGroupNo());
    r.setJanCover(true);
    QVERIFY(!r.getJanCoverNo());

    r.setCountry(QStringLiteral("CA"));
    QCOMPARE(r.Country1(), QStringLiteral("CA"));
    r.setContact(QStringLiteral("Ann"));
    r.setContact1(QStringLiteral("Lee"));
    r.setContactPhone(QStringLiteral("555-123-4567"));
    QCOMPARE(r.CtName(), QStringLiteral("Ann"));
    QCOMPARE(r.CtName1(), QStringLiteral("Lee"));
    QCOMPARE(r.CtPhone(), QStringLiteral("555-123-4567"));
    r.setDGContact(QStringLiteral("Bo"));
    r.setDGContactPhone(QStringLiteral("555"));
    QCOMPARE(r.DGCtName(), QStringLiteral("Bo"));
    QCOMPARE(r.DGCtPhone(), QStringLiteral("555"));
    r.setAllSec(QStringLiteral("A"));
    r.setDecSec(QStringLiteral("D"));
    QCOMPARE(r.All_Section(), QStringLiteral("A"));
    QCOMPARE(r.getDecSec(), QStringLiteral("D"));
    r.setNoOFAdd(12);
    QCOMPARE(r.noofadd(), 12);
    r.setVoided(true);
    QVERIFY(r.Voided1());
    r.setaddress_Alecomp_notus(true);
    QVERIFY(r.address_not_us_alecheckbox());
    r.setCorrected(true);
    QVERIFY(r.getcorrected());
    r.setSubmissionID(7);
    r.setRecordID(8);
    r.setOrgSubmissionID(9);
    QCOMPARE(r.SubmissionId(), 7);
    QCOMPARE(r.RecordId(), 8);
    QCOMPARE(r.OrigSubmissionID(), 9);
    QCOMPARE(r.getDGEIN(), QString());
    // Setters store what they are given, nothing more.
    r.setStreet(QStringLiteral("  12 Main  "));
    QCOMPARE(r.getStreet(), QStringLiteral("  12 Main  "));
}

void tst_records::recipientALEDefaults()
{
    fw::test::TestEnv env;
    const RecipientALEInfo r = RecipientALEInfo::init();
    const Census c = census(r);
    QCOMPARE(c.texts, 140);
    QCOMPARE(c.flags, 241);
    QCOMPARE(c.ints, 22);
    QVERIFY(c.nonEmptyTexts.isEmpty());
    QVERIFY(c.trueFlags.isEmpty());
    QMap<QString, int> expected = ints({{"temp", 0}, {"StartMonth", 0}, {"EmployeeAge_n", -1}, {"type", 2},
                                        {"PK", -1}, {"Company_FK", -1}, {"RecordID", 0}, {"SubmissionID", 0},
                                        {"Filed", 0}});
    for (const QString& m : kMonths)
        expected.insert(m + QStringLiteral("EmpShare"), -1);
    QCOMPARE(c.ints_, expected);
    QCOMPARE(r.getType(), 2);
}

void tst_records::newRecordsOnUsedMemory()
{
    fw::test::TestEnv env;
    QCOMPARE(onUsedMemory<RecipientGENInfo>(), QString());
    QCOMPARE(onUsedMemory<RecipientGENInfo1>(), QString());
    QCOMPARE(onUsedMemory<RecipientALEInfo>(), QString());
}

void tst_records::recipientALEPairs()
{
    fw::test::TestEnv env;
    RecipientALEInfo r;
    r.setEIN(QStringLiteral("123456789"));
    QCOMPARE(r.getSSN(), QStringLiteral("123456789"));
    QCOMPARE(r.getEIN(), QStringLiteral("123456789"));
    QCOMPARE(r.SSN(), QStringLiteral("123456789"));
    QCOMPARE(r.EIN(), QString());
    QCOMPARE(r.getTaxID(), QString());
    r.setSSN(QStringLiteral("123-45-6789"));
    QCOMPARE(r.getEIN(), QStringLiteral("123-45-6789"));
    r.setTaxID(QStringLiteral("999-88-7777"));
    QCOMPARE(r.getTaxID(), QStringLiteral("999-88-7777"));
    QCOMPARE(r.EIN(), QStringLiteral("999-88-7777"));
    QCOMPARE(r.getSSN(), QStringLiteral("123-45-6789"));

    r.setCountry(QStringLiteral("US"));
    QCOMPARE(r.Country1(), QStringLiteral("US"));
    r.setCountry1(QStringLiteral("MX"));
    QCOMPARE(r.getCountry(), QStringLiteral("MX"));
    r.setaddress_alerec_notus(true);
    QVERIFY(r.check_ale_address_notus());
    QVERIFY(r.getaddress_alerec_notus());
    r.setCheck_ale_address_notus(false);
    QVERIFY(!r.getaddress_alerec_notus());

    r.setStartMonth(13);
    QCOMPARE(r.getStartMonth(), 13);
    r.setJanEmpShare(-2);
    QCOMPARE(r.getJanEmpShare(), -2);
    r.setAllOffCov(QStringLiteral("1I"));
    QCOMPARE(r.getAllOffCov(), QStringLiteral("1I"));
    r.setType(1);
    QCOMPARE(r.getType(), 1);
    QCOMPARE(r.type(), 1);
    r.setDec18(true);
    QVERIFY(r.getDec18() && !r.getDec17() && !r.getNov18());
    r.setTemp(5);
    QCOMPARE(r.temp(), 5);
}

void tst_records::recipientGENDefaults()
{
    fw::test::TestEnv env;
    const RecipientGENInfo r = RecipientGENInfo::init();
    const Census c = census(r);
    QCOMPARE(c.texts, 110);
    QCOMPARE(c.flags, 241);
    QCOMPARE(c.ints, 7);
    QVERIFY(c.nonEmptyTexts.isEmpty());
    QVERIFY(c.trueFlags.isEmpty());
    QCOMPARE(c.ints_, ints({{"RecordID", 0}, {"SubmissionID", 0}, {"Filed", 0}, {"temp", 0}, {"PK", -1},
                            {"Company_FK", -1}, {"type", 1}}));
    QCOMPARE(r.getCountry(), QString()); // not "US"
    QCOMPARE(r.IssuerName(), QString());

    const RecipientGENInfo1 s = RecipientGENInfo1::init();
    const Census c1 = census(s);
    QCOMPARE(c1.texts, 7);
    QCOMPARE(c1.flags, 1);
    QVERIFY(c1.nonEmptyTexts.isEmpty());
    QVERIFY(!s.getSponCheck());
}

void tst_records::recipientGENPairs()
{
    fw::test::TestEnv env;
    RecipientGENInfo r;
    r.setEIN(QStringLiteral("111-22-3333"));
    QCOMPARE(r.getSSN(), QStringLiteral("111-22-3333"));
    r.setSSN(QStringLiteral("444556666"));
    QCOMPARE(r.getEIN(), QStringLiteral("444556666"));
    r.setCountry(QStringLiteral("US"));
    QCOMPARE(r.Country1(), QStringLiteral("US"));
    r.setSelf(true);
    QVERIFY(r.selfed());
    r.setaddress_genrec_notus(true);
    QVERIFY(r.address_not_us_greccheckbox());
    r.setCName12(QStringLiteral(" padded name that is longer than any form field allows "));
    QCOMPARE(r.getCName12(), QStringLiteral(" padded name that is longer than any form field allows "));
    r.setJan5(true);
    QVERIFY(r.getJan5() && !r.getJan6() && !r.getFeb5());
    r.setIssuerName(QStringLiteral("x"));
    QCOMPARE(r.IssuerName(), QStringLiteral("x"));

    RecipientGENInfo1 s;
    s.setSponCheck(true);
    QVERIFY(s.sponcheck());
    s.setSponcheck(false);
    QVERIFY(!s.getSponCheck());
    s.setSCountry(QStringLiteral("US"));
    QCOMPARE(s.SCountry(), QStringLiteral("US"));
}

void tst_records::companyGENDefaultsAndPairs()
{
    fw::test::TestEnv env;
    CompanyGENInfo r = CompanyGENInfo::init();
    const Census c = census(r);
    QCOMPARE(c.texts, 21);
    QCOMPARE(c.flags, 3);
    QCOMPARE(c.ints, 6);
    QVERIFY(c.nonEmptyTexts.isEmpty());
    QVERIFY(c.trueFlags.isEmpty());
    QCOMPARE(c.ints_, ints({{"filingMode", 0}, {"PK", -1}, {"Type", 0}, {"SubmissionId", 1}, {"RecordId", 1},
                            {"OriginalSubmissionId", 1}}));

    r.setTaxID1(QStringLiteral("12-3456789"));
    QCOMPARE(r.EIN(), QStringLiteral("12-3456789"));
    r.setName(QStringLiteral("Filer"));
    QCOMPARE(r.name1(), QStringLiteral("Filer"));
    QCOMPARE(r.getName(), QStringLiteral("Filer"));
    r.setaddress_gencomp_notus(true);
    QVERIFY(r.address_not_us_checkbox());
    r.setCountry(QStringLiteral("CA"));
    QCOMPARE(r.Country1(), QStringLiteral("CA"));
    r.setSubmissionID(3);
    r.setRecordID(4);
    r.setOrgSubmissionID(5);
    QCOMPARE(r.SubmissionId(), 3);
    QCOMPARE(r.RecordId(), 4);
    QCOMPARE(r.OriginalSubmissionId(), 5);
    r.setAddress(QStringLiteral("1 Road"));
    QCOMPARE(r.getAddress(), QStringLiteral("1 Road"));
}

void tst_records::transmitter()
{
    fw::test::TestEnv env;
    E_FileInfo t = E_FileInfo::init();
    const Census c = census(t);
    QCOMPARE(c.texts, 14);
    QCOMPARE(c.flags, 5);
    QVERIFY(c.nonEmptyTexts.isEmpty());
    QVERIFY(c.trueFlags.isEmpty());
    QCOMPARE(c.ints_, ints({{"pk", -1}}));
    QCOMPARE(t.getPK(), -1);

    t.setaddress_Tcomp_notus(true);
    QVERIFY(t.state_not_us_check());
    QVERIFY(t.getaddress_Tcomp_notus());
    t.setTest(true);
    QVERIFY(t.isTest());
    t.setReSubmit(true);
    QVERIFY(t.isResubmit() && !t.isResubmit1());
    t.setReSubmit1(true);
    QVERIFY(t.getReSubmit1());
    t.setCombinedFedState(true);
    QVERIFY(t.isCombinedFedState());
    t.setPK(0);
    QCOMPARE(t.pk(), 0);
    t.setTCC(QStringLiteral("AB123"));
    QCOMPARE(t.TCC(), QStringLiteral("AB123"));
}

void tst_records::accounts()
{
    fw::test::TestEnv env;
    UserInfo u = UserInfo::init();
    QCOMPARE(u.getPK(), -1);
    QCOMPARE(u.getUserType(), -1);
    QCOMPARE(u.getUserName(), QString());
    QCOMPARE(u.getPassword(), QString());
    QCOMPARE(u.path(), QString());
    u.setUserName(QStringLiteral("amy"));
    QCOMPARE(u.userName(), QStringLiteral("amy"));

    Login_Info l = Login_Info::init();
    QCOMPARE(l.getPK(), -1);
    QCOMPARE(l.getUserType(), 0);
    QVERIFY(!l.isAdministrator());
    const Census c = census(l);
    QVERIFY(c.nonEmptyTexts.isEmpty());
    QVERIFY(c.trueFlags.isEmpty());
    QCOMPARE(c.ints_, ints({{"PK", -1}, {"userType", 0}, {"fontSize", 0}, {"companySort", 0}, {"recipientSort", 0}}));
    l.setUserType(1);
    QVERIFY(l.isAdministrator());
    l.setUserType(2);
    QVERIFY(!l.isAdministrator());
    l.setFontSize(14);
    l.setCompanySort(1);
    QCOMPARE(l.fontSize(), 14);
    QCOMPARE(l.companySort(), 1);
}

void tst_records::versionAndList()
{
    fw::test::TestEnv env;
    const VersionInfo v = VersionInfo::init();
    const Census c = census(v);
    QCOMPARE(c.texts, 4);
    QCOMPARE(c.ints, 7);
    QVERIFY(c.nonEmptyTexts.isEmpty());
    for (int n : c.ints_)
        QCOMPARE(n, 0);

    COMPANYLISTSTRUCT e;
    QCOMPARE(e.CompanyPK(), 0);
    QCOMPARE(e.locationInList(), 0);
    QCOMPARE(e.companyName(), QString());
    e.setFed_Id(QStringLiteral("12-3456789"));
    QCOMPARE(e.Fed_Id(), QStringLiteral("12-3456789"));
}

void tst_records::fieldTableAccess()
{
    fw::test::TestEnv env;
    RecipientALEInfo r;
    QVERIFY(r.setFieldValue(QStringLiteral("JanOffCov"), QStringLiteral("1A")));
    QCOMPARE(r.getJanOffCov(), QStringLiteral("1A"));
    QVERIFY(r.setFieldValue(QStringLiteral("Dec13"), true));
    QVERIFY(r.getDec13());
    QVERIFY(r.setFieldValue(QStringLiteral("AllEmpShare"), 1250));
    QCOMPARE(r.getAllEmpShare(), 1250);
    QCOMPARE(r.fieldValue(QStringLiteral("AllEmpShare")).toInt(), 1250);
    // Unknown names and values of the wrong kind are refused and change nothing.
    QVERIFY(!r.setFieldValue(QStringLiteral("NoSuchField"), 1));
    QVERIFY(!r.fieldValue(QStringLiteral("NoSuchField")).isValid());
    QVERIFY(!r.setFieldValue(QStringLiteral("AllEmpShare"), QStringLiteral("12x")));
    QCOMPARE(r.getAllEmpShare(), 1250);
    // Names are exact: "ssn" is not "SSN".
    QVERIFY(!r.fieldValue(QStringLiteral("ssn")).isValid());

    // Declared order is kept: the covered-individual month flags run All1..All18, Jan1.. .
    const auto& f = RecipientALEInfo::fields();
    const auto at = [&f](const char* n) {
        for (qsizetype i = 0; i < f.size(); ++i)
            if (qstrcmp(f.at(i).name, n) == 0)
                return i;
        return qsizetype(-1);
    };
    QCOMPARE(at("All18") + 1, at("Jan1"));
    QCOMPARE(at("Nov18") + 1, at("Dec1"));
    QCOMPARE(at("Dec18"), f.size() - 1);
}

void tst_records::selectionHolders()
{
    fw::test::TestEnv env;
    Company comp = Company::init();
    QVERIFY(comp.ModeIsNew());
    QVERIFY(!comp.ModeIsEdit());
    QCOMPARE(comp.getTypeString(), QStringLiteral("GEN"));
    comp.setType(1);
    QCOMPARE(comp.getTypeString(), QStringLiteral("ALE"));
    comp.setType(2);
    QCOMPARE(comp.getTypeString(), QString());
    comp.setModeToEdit();
    QVERIFY(comp.ModeIsEdit() && !comp.ModeIsNew());
    comp.setMode(2);
    QVERIFY(!comp.ModeIsEdit() && !comp.ModeIsNew());
    QCOMPARE(comp.getMode(), 2);
    QVERIFY(comp.selectedCompanies().isEmpty());
    QCOMPARE(comp.street(), 0);

    Recipient rec = Recipient::init();
    QVERIFY(rec.ModeIsNew());
    QVERIFY(!rec.ModeIsEdit());
    QCOMPARE(rec.getTypeString(), QString());
    rec.setType(1);
    QCOMPARE(rec.getTypeString(), QStringLiteral("GEN"));
    rec.setType(2);
    QCOMPARE(rec.getTypeString(), QStringLiteral("ALE"));
    // Written through the family, each holder keeps its own numbers.
    for (fw::FormFamily f : {fw::FormFamily::GEN, fw::FormFamily::ALE}) {
        comp.choose({7}, f);
        rec.choose({3, 4}, f);
        QCOMPARE(comp.family(), std::optional<fw::FormFamily>(f));
        QCOMPARE(rec.family(), std::optional<fw::FormFamily>(f));
        QCOMPARE(comp.getTypeString(), fw::familyTag(f));
        QCOMPARE(rec.getTypeString(), fw::familyTag(f));
        QCOMPARE(comp.selectedType().values(), QList<int>{fw::employerType(f)});
        QCOMPARE(rec.selectedType().values(), QList<int>(2, fw::recipientType(f)));
        QCOMPARE(rec.selectedRecipients().values(), (QList<int>{3, 4}));
    }
    rec.setEditMode(2);
    QVERIFY(!rec.ModeIsEdit() && !rec.ModeIsNew());
    rec.setModeToEdit();
    QCOMPARE(rec.editMode(), 0);
    QCOMPARE(rec.getFilingState(), 0);
}

void tst_records::sharedSelectionLists()
{
    fw::test::TestEnv env;
    Company comp;
    KeyArray keys;
    KeyArray families;
    comp.setSelectedCompanies(keys);
    comp.setSelectedType(families);
    QVERIFY(comp.selectedCompanies().isSameArray(keys));
    QVERIFY(comp.getSelectedCompanies().isSameArray(keys));
    keys.append(7);
    families.append(1);
    QCOMPARE(comp.getSelectedCompanies().at(0), 7);
    QCOMPARE(comp.getSelectedType().at(0), 1);

    // Emptying the array taken from the getter empties the holder's array.
    KeyArray taken = comp.selectedCompanies();
    taken.removeAllObjects();
    QVERIFY(comp.selectedCompanies().isEmpty());
    QVERIFY(keys.isEmpty());

    // Replacing the array detaches the old one.
    KeyArray fresh;
    comp.setSelectedCompanies(fresh);
    keys.append(99);
    QVERIFY(comp.selectedCompanies().isEmpty());
    comp.getSelectedCompanies().append(3);
    QCOMPARE(fresh.values(), QList<int>{3});

    Recipient rec;
    KeyArray recKeys = rec.selectedRecipients();
    recKeys.append(4);
    recKeys.append(5);
    rec.selectedType().append(2);
    rec.selectedType().append(1);
    QCOMPARE(rec.selectedRecipients().values(), (QList<int>{4, 5}));
    QCOMPARE(rec.getSelectedType().values(), (QList<int>{2, 1}));
    // Copies of a holder share its arrays, as every reader of the global does.
    Recipient view = rec;
    view.selectedRecipients().append(6);
    QCOMPARE(rec.selectedRecipients().count(), 3);
}

// The records build and test without a display: no source of records/
// includes a header of the widget, GUI or print modules, nor a project header
// outside records/ and the display-free part of platform/.
void tst_records::noWidgetHeaders()
{
    const QString qtHeaders = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    const QStringList guiModules = {QStringLiteral("QtWidgets"), QStringLiteral("QtGui"),
                                    QStringLiteral("QtPrintSupport"), QStringLiteral("QtPdf")};
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    QStringList offending;
    int files = 0;
    QDirIterator it(QStringLiteral(FW_SOURCE_DIR "/records"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        ++files;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString inc = m.next().captured(1);
            bool bad = false;
            if (inc.contains(u'/')) {
                const QString top = inc.section(u'/', 0, 0);
                const bool projectHeader = inc.endsWith(QLatin1String(".h")) && !top.startsWith(u'Q');
                bad = guiModules.contains(top) || inc.startsWith(QLatin1String("platform/qt/"))
                      || (projectHeader && top != QLatin1String("records") && top != QLatin1String("platform"));
            } else {
                for (const QString& mod : guiModules)
                    bad = bad || QFileInfo::exists(qtHeaders + u'/' + mod + u'/' + inc);
            }
            if (bad)
                offending << QFileInfo(f.fileName()).fileName() + QStringLiteral(": ") + inc;
        }
    }
    QVERIFY(files > 20);
    QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QStringLiteral(", "))));
    // The check itself recognises a widget header.
    QVERIFY(QFileInfo::exists(qtHeaders + QStringLiteral("/QtWidgets/QWidget")));
}

// The finder below recognises a family written as a number, and lets the
// family's own names through.
void tst_records::familyNumberFinder_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("number");
    QTest::newRow("int parameter") << "void FillCompanyList(int family);" << true;
    QTest::newRow("literal to a fill") << "d->FillRecipientList(1);" << true;
    QTest::newRow("literal to a conversion") << "ConvertGENtoALE(0, keys, run);" << true;
    QTest::newRow("family compared") << "if (family == 1)" << true;
    QTest::newRow("record type compared") << "if (e.getType() != 1)" << true;
    QTest::newRow("record type set") << "r.setType(2);" << true;
    QTest::newRow("navigation type") << "if (m_nav.at(i).type == 2)" << true;
    QTest::newRow("pop-up by position") << "CompanyType->setCurrentIndex(family);" << true;
    QTest::newRow("conversion of a literal") << "fw::familyOfEmployerType(1)" << true;
    QTest::newRow("number cast to a family") << "const auto f = static_cast<fw::FormFamily>(index);" << true;
    QTest::newRow("family made of a number") << "fw::efile::Family(1)" << true;
    QTest::newRow("family cast to a number") << "settings.setValue(key, int(family));" << true;
    QTest::newRow("typed fill") << "d->FillCompanyList(fw::FormFamily::GEN);" << false;
    QTest::newRow("typed compare") << "if (family == fw::FormFamily::ALE)" << false;
    QTest::newRow("stored type by family") << "r.setType(fw::recipientType(fw::FormFamily::ALE));" << false;
    QTest::newRow("other numbers") << "const int count = 12; row == 1;" << false;
    QTest::newRow("other casts") << "int(rows.size()); static_cast<int>(kind); fw::FormFamily family;" << false;
}

void tst_records::familyNumberFinder()
{
    QFETCH(QString, line);
    QFETCH(bool, number);
    QCOMPARE(looksLikeFamilyNumber(line), number);
}

// A family is fw::FormFamily everywhere but at the storage edge: the
// numbers the files keep are read and written by records/FormFamily.h and
// storage/ only, never written out in the windows, commands, imports,
// conversions, print or e-file.
void tst_records::familyNumbersOnlyAtStorageEdge()
{
    const QDir root(QStringLiteral(FW_SOURCE_DIR));
    // The program's start, which wires the windows of both families, and
    // every folder but storage/.
    QStringList paths = {root.filePath(QStringLiteral("main.cpp"))};
    for (const char* folder : {"app", "dashboard", "editors", "efile", "import", "convert", "print", "records",
                               "platform", "legacy"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String("/records/FormFamily.h")))
                paths << path;
        }
    }
    QStringList found;
    for (const QString& path : paths) {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (looksLikeFamilyNumber(lines.at(i)))
                found << QStringLiteral("%1:%2: %3").arg(root.relativeFilePath(path)).arg(i + 1).arg(lines.at(i).trimmed());
        }
    }
    QVERIFY(paths.size() > 200);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// Each printed form has one report number, and only these four numbers name
// a form.
void tst_records::formKindsAndReportNumbers()
{
    using fw::FormFamily;
    using fw::FormKind;
    struct Row {
        FormKind kind;
        int number;
        FormFamily family;
        bool statement;
        const char* title;
    };
    const Row rows[] = {{FormKind::Transmittal1094B, 0, FormFamily::GEN, false, "Form 1094-B"},
                        {FormKind::Transmittal1094C, 1, FormFamily::ALE, false, "Form 1094-C"},
                        {FormKind::Statement1095B, 4, FormFamily::GEN, true, "Form 1095-B"},
                        {FormKind::Statement1095C, 7, FormFamily::ALE, true, "Form 1095-C"}};
    for (const Row& r : rows) {
        QCOMPARE(fw::reportNumber(r.kind), r.number);
        QCOMPARE(fw::formKindOfReportNumber(r.number), std::optional<FormKind>(r.kind));
        QCOMPARE(fw::familyOf(r.kind), r.family);
        QCOMPARE(fw::isStatement(r.kind), r.statement);
        QCOMPARE(fw::formTitle(r.kind), QString::fromLatin1(r.title));
        QCOMPARE(r.statement ? fw::statementOf(r.family) : fw::transmittalOf(r.family), r.kind);
    }
    for (int other : {-1, 2, 3, 5, 6, 8, 10, 13})
        QVERIFY(!fw::formKindOfReportNumber(other));
}

FW_TEST_MAIN(tst_records)
#include "tst_records.moc"
