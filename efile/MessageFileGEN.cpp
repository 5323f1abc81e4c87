// The 1094-B/1095-B form data message file.

#include "efile/AirFiles.h"

#include "editors/forms/FieldRules.h"
#include "editors/forms/FormRules.h"

#include "efile/AirEmit.h"
#include "efile/BatchOverlap.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/GENFilingRows.h"
#include "storage/company/Utf8Text.h"
#include "storage/company/fwDatabase.h"

#include <QBuffer>

#include <algorithm>

namespace fw::efile {

namespace detail {

namespace {

const QString kRootGEN = QStringLiteral(
    "<p:Form109495BTransmittalUpstream "
    "xmlns:p=\"urn:us:gov:treasury:irs:msg:form1094-1095Btransmitterupstreammessage\"  "
    "xmlns:p1=\"urn:us:gov:treasury:irs:ext:aca:air:ty25\" xmlns:p2=\"urn:us:gov:treasury:irs:common\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"urn:us:gov:treasury:irs:msg:form1094-1095Btransmitterupstreammessage "
    "IRS-Form1094-1095BTransmitterUpstreamMessage.xsd\" >");

const char* const kMonthInd[12] = {"<p1:JanuaryInd>", "<p1:FebruaryInd>", "<p1:MarchInd>",     "<p1:AprilInd>",
                                   "<p1:MayInd>",     "<p1:JuneInd>",     "<p1:JulyInd>",      "<p1:AugustInd>",
                                   "<p1:SeptemberInd>", "<p1:OctoberInd>", "<p1:NovemberInd>", "<p1:DecemberInd>"};

const QString kGenP1 = QStringLiteral("p1:");
const QString kGenP2 = QStringLiteral("p2:");

} // namespace

// What one B run holds from start to end.
struct GENRun {
    CompanyDatabase& db;
    int companyKey;
    CompanyGENInfo filer;
    E_FileInfo transmitter;
    QString receipt;
    int submission = 1; // S
    // The earlier submission a replacement names (EarlierEFile); 0 while not told.
    int namedSubmission = 0;
    // What the run is (runKind); the check sizes the header by the boxes
    // before it has met the forms.
    RunKind kind = RunKind::Original;
    bool useTestName = false;
    QString testCompanyName;
    // The groups every record repeats, written once: the issuer, and the
    // filer as sponsoring employer.
    QByteArray issuerLines, filerSponsorLines;
    // The corrections of the rejected correction the run replaces, which
    // it carries again; null for none.
    const NamedCorrections* corrections = nullptr;
    bool testDatabase = false; // every run of the company file was a test
};

void writeEIN(Emit& e, const QString& tag, const QString& stored, const QString& whose, bool required)
{
    const QString ein = digitsOnly(stored);
    if (ein.isEmpty() && !required)
        return;
    if (ein.size() != 9)
        e.problem(QStringLiteral("%1 EIN \"%2\" is not 9 digits.").arg(whose, stored));
    e.el(tag, ein);
}

void writePhone(Emit& e, const QString& tag, const QString& stored, const QString& whose)
{
    const fw::FiledDigits filed = fw::filedDigits(stored);
    const QString& phone = filed.digits;
    if (phone.isEmpty())
        return;
    if (!isValidPhoneDigits(phone))
        e.problem(QStringLiteral("%1 telephone number \"%2\" does not have 10 to 30 digits.").arg(whose, stored));
    else if (filed.changed)
        e.note(QStringLiteral("%1 telephone number \"%2\" is filed as \"%3\", its digits alone.").arg(whose, stored, phone));
    e.el(tag, phone);
}

// Writes the person's identification: the SSN when there is one, else the
// date of birth; the schema takes only one of them.
void writeIdentification(Emit& e, const QString& ssnTag, const QString& ssnStored, const QString& dobStored,
                         const Label& who)
{
    thread_local QString digits; // each person's into the memory of the one before
    const QString& ssn = digitsOnly(ssnStored, digits);
    if (!ssn.isEmpty()) {
        checkSsn(e, ssn, ssnStored, who);
        e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("INDIVIDUAL_TIN"));
        e.el(ssnTag, ssn);
        return;
    }
    const QString dob = dobStored.trimmed();
    if (dob.isEmpty()) {
        e.problem(QStringLiteral("%1 has no SSN and no date of birth.").arg(who.text()));
        return;
    }
    if (!isValidBirthDate(dob))
        e.problem(QStringLiteral("the date of birth %1 of %2 is not a real date.").arg(dob, who.text()));
    e.el(QLatin1StringView("<p1:BirthDt>"), dob);
}

void writeGENHeader(Emit& e, const GENRun& r, int count)
{
    const CompanyGENInfo& f = r.filer;
    e.raw(QLatin1StringView("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"));
    e.raw(kRootGEN);
    e.raw(QLatin1StringView("<p1:Form1094BUpstreamDetail  lineNum=\"0\" recordType=\"\">"));
    e.num(QLatin1StringView("<p1:SubmissionId>"), r.submission);
    // A replacement's; a correction that claims to replace is refused.
    if (replacesSubmission(r.kind, r.transmitter))
        e.el(QLatin1StringView("<p1:OriginalUniqueSubmissionId>"),
             r.receipt + QLatin1Char('|') + QString::number(r.namedSubmission));
    e.el(QLatin1StringView("<p1:TaxYr>"), QString::number(kTaxYear));
    if (r.useTestName)
        writeBusinessName(e, r.testCompanyName, QStringLiteral("the test company"), kTestNameRoom);
    else
        writeBusinessName(e, f.getName(), QStringLiteral("the employer's"));
    e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("BUSINESS_TIN"));
    writeEIN(e, QStringLiteral("<p2:EmployerEIN>"), f.getTaxID1(), QStringLiteral("the employer's"), true);
    const QString first = fitText(f.getContact(), TextKind::PersonName);
    const QString last = fitText(f.getContact1(), TextKind::PersonName);
    if (!first.isEmpty() || !last.isEmpty()) {
        e.raw(QLatin1StringView("<p1:ContactNameGrp>"));
        writePersonName(e, kGenP1, f.getContact(), f.getContactmiddle(), f.getContact1(),
                        QStringLiteral("employer's contact"));
        e.raw(QLatin1StringView("</p1:ContactNameGrp>"));
    }
    writePhone(e, QStringLiteral("<p1:ContactPhoneNum>"), f.getContactPhone(), QStringLiteral("the contact's"));
    e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
    writeAddress(e, {f.getAddress(), f.getCity(), f.getState(), f.getZip(), f.getCountry(), f.getaddress_gencomp_notus(), {}},
                 kGenP1, kGenP2);
    e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
    e.num(QLatin1StringView("<p1:Form1095BAttachedCnt>"), count);
}

// The file carries an address only with its street: a city, state or ZIP
// without one would be left out.
void noStreet(Emit& e, const Address& a)
{
    const QString state = a.state.trimmed();
    if (!a.city.trimmed().isEmpty() || !a.zip.trimmed().isEmpty() || !(state.isEmpty() || state == QLatin1String("None")))
        e.problem(QStringLiteral("the street address of %1 is empty, so its city, state and ZIP would be left out of "
                                 "the file: enter the street, or empty them.")
                      .arg(a.owner));
}

// The sponsor's group; a name that leaves nothing to file leaves the
// business name out.
void writeSponsor(Emit& e, const QString& name, const QString& ein, const Address& a)
{
    e.raw(QLatin1StringView("<p1:SponsoringEmployerInfoGrp>"));
    if (!fitText(name, TextKind::BusinessName).isEmpty())
        writeBusinessName(e, name, QStringLiteral("the sponsoring employer's"));
    writeEIN(e, QStringLiteral("<p2:EIN>"), ein, QStringLiteral("the sponsoring employer's"), false);
    e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("BUSINESS_TIN"));
    if (!a.street.trimmed().isEmpty()) {
        e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
        writeAddress(e, a, kGenP1, kGenP2);
        e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
    } else {
        noStreet(e, a);
    }
    e.raw(QLatin1StringView("</p1:SponsoringEmployerInfoGrp>"));
}

void writeIssuer(Emit& e, const CompanyGENInfo& f)
{
    e.raw(QLatin1StringView("<p1:IssuerInfoGrp>"));
    writeBusinessName(e, f.getIssuerName(), QStringLiteral("the issuer's"));
    e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("BUSINESS_TIN"));
    writeEIN(e, QStringLiteral("<p2:EIN>"), f.getIssuerEIN(), QStringLiteral("the issuer's"), true);
    writePhone(e, QStringLiteral("<p1:ContactPhoneNum>"), f.getIssuerCtPhone(), QStringLiteral("the issuer's"));
    const Address a{f.getIssuerStreet(), f.getIssuerCity(), f.getIssuerState(), f.getIssuerZip(), f.getIssuerCountry(),
                    false, QStringLiteral("the issuer")};
    if (!a.street.trimmed().isEmpty()) {
        e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
        writeAddress(e, a, kGenP1, kGenP2);
        e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
    } else {
        noStreet(e, a);
    }
    e.raw(QLatin1StringView("</p1:IssuerInfoGrp>"));
}

// A recipient's texts are made again for every record, into the memory
// they already hold.
using fw::storage::assignUtf8;

// One 1095-B recipient as the file writes it, its texts made from the bytes
// read on the thread that writes.
struct GENRecipient {
    using Rows = fw::storage::GENFilingRows;
    struct Person {
        int row = 0;
        int months = 0; // 1: all twelve months; else bit m set for month m
        QString first, middle, last, ssn, dob;
    };
    int key = -1;
    int recordId = 0;
    int submissionId = 0;
    int filed = 0; // fw::Filing
    bool corrected = false;
    bool voided = false;
    bool self = false;
    bool foreignAddress = false;
    bool sponsorIsFiler = false;
    QString text[Rows::FieldCount];
    QList<Person> covered;
    QString enciphered; // a taxpayer number as stored, while it is deciphered

    const QString& operator[](Rows::Field f) const { return text[f]; }

    void load(const Rows& rows, const Rows::Recipient& r)
    {
        key = r.pk;
        recordId = r.recordId;
        submissionId = r.submissionId;
        filed = r.filed;
        corrected = r.corrected;
        voided = r.voided;
        self = r.self;
        foreignAddress = r.foreignAddress;
        sponsorIsFiler = r.sponsorIsFiler;
        const auto load = [&rows](QString& s, Rows::Text t) {
            assignUtf8(s, rows.bytes.constData() + t.at, t.size);
        };
        // The taxpayer numbers are stored enciphered: read into a text kept
        // for that, and deciphered into the memory the text already holds.
        const auto decipher = [&](QString& s, Rows::Text t) {
            load(enciphered, t);
            fwDatabase::Decrypt(enciphered, s);
        };
        for (int f = 0; f < Rows::FieldCount; ++f)
            if (f != Rows::SSN && f != Rows::SponsorEIN)
                load(text[f], r.text[f]);
        decipher(text[Rows::SSN], r.text[Rows::SSN]);
        decipher(text[Rows::SponsorEIN], r.text[Rows::SponsorEIN]);
        covered.resize(r.coveredCount);
        for (int i = 0; i < r.coveredCount; ++i) {
            const Rows::Covered& c = rows.covered[size_t(r.firstCovered + i)];
            Person& p = covered[i];
            p.row = c.row;
            p.months = c.months;
            load(p.first, c.text[Rows::First]);
            load(p.middle, c.text[Rows::Middle]);
            load(p.last, c.text[Rows::Last]);
            decipher(p.ssn, c.text[Rows::CoveredSSN]);
            load(p.dob, c.text[Rows::BirthDate]);
        }
    }
};

// How a recipient's record is written as to its correction (a kept
// correction's form as that correction tells).
CorrectionOfRecord correctionOf(const GENRun& r, const GENRecipient& rec)
{
    return correctionOfRecord(r.corrections, rec.key, rec.corrected, rec.submissionId, rec.recordId, r.receipt,
                              r.namedSubmission);
}

// One 1095-B record with id recordId.
void writeGENRecord(Emit& e, const GENRun& r, const GENRecipient& rec, int recordId)
{
    using F = GENRecipient::Rows;
    e.setPerson(QLatin1StringView("Recipient"), rec[F::Name], rec[F::LName], rec[F::SSN]);
    if (const QString why = neverFiledReason(rec.voided); !why.isEmpty())
        e.problem(why);
    const CorrectionOfRecord correction = correctionOf(r, rec);
    e.raw(QLatin1StringView("<p1:Form1095BUpstreamDetail lineNum=\"0\" recordType=\"\">"));
    e.num(QLatin1StringView("<p1:RecordId>"), recordId);
    e.num(QLatin1StringView("<p1:CorrectedInd>"), correction.corrected ? 1 : 0);
    if (correction.corrected)
        writeCorrectedGroup(e, kGenP1,
                            {correction.receipt, fw::filingOf(rec.filed), correction.submission, correction.record,
                             r.transmitter.getTest(), rec[F::Name], rec[F::MName], rec[F::LName],
                             digitsOnly(rec[F::SSN]), QStringLiteral("recipient"), correction.named, r.testDatabase});
    e.num(QLatin1StringView("<p1:TaxYr>"), kTaxYear);
    e.raw(QLatin1StringView("<p1:ResponsibleIndividualGrp>"));
    e.raw(QLatin1StringView("<p1:ResponsibleIndividualName>"));
    writePersonName(e, kGenP1, rec[F::Name], rec[F::MName], rec[F::LName], QStringLiteral("recipient"));
    e.raw(QLatin1StringView("</p1:ResponsibleIndividualName>"));
    writeIdentification(e, QStringLiteral("<p1:TIN>"), rec[F::SSN], rec[F::DOB], QStringLiteral("the recipient"));
    e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
    writeAddress(e, {rec[F::Street], rec[F::City], rec[F::State], rec[F::Zip], rec[F::Country], rec.foreignAddress, {}},
                 kGenP1, kGenP2);
    e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
    const QString origin = rec[F::Origin].trimmed().left(1);
    if (origin.isEmpty() || !QStringLiteral("ABCDEFGabcdefg").contains(origin))
        e.problem(QStringLiteral("the origin-of-coverage code \"%1\" is not a letter A to G.").arg(rec[F::Origin]));
    e.el(QLatin1StringView("<p1:HealthCoverageOriginCd>"), origin);
    e.raw(QLatin1StringView("</p1:ResponsibleIndividualGrp>"));

    if (!rec.self) {
        const CompanyGENInfo& f = r.filer;
        if (rec.sponsorIsFiler && !r.filerSponsorLines.isEmpty()) {
            e.bytes(r.filerSponsorLines);
        } else if (rec.sponsorIsFiler) {
            writeSponsor(e, f.getName(), f.getTaxID1(),
                         {f.getAddress(), f.getCity(), f.getState(), f.getZip(), f.getCountry(),
                          f.getaddress_gencomp_notus(), QStringLiteral("the sponsoring employer")});
        } else {
            if (!fitText(rec[F::SponsorName], TextKind::BusinessName).isEmpty())
                writeSponsor(e, rec[F::SponsorName], rec[F::SponsorEIN],
                             {rec[F::SponsorStreet], rec[F::SponsorCity], rec[F::SponsorState], rec[F::SponsorZip],
                              QString(), false, QStringLiteral("the sponsoring employer")});
        }
    }
    // Every record carries the same issuer; the plan checks it once.
    if (!r.issuerLines.isEmpty()) {
        e.bytes(r.issuerLines);
    } else {
        e.setMuted(true);
        writeIssuer(e, r.filer);
        e.setMuted(false);
    }

    // The read holds only the individuals with a first and a last name.
    int written = 0;
    for (const GENRecipient::Person& p : rec.covered) {
        if (!fw::rules::coveredIndividualFiled(p.first, p.last))
            continue;
        const Filed firstFiled = filedAs(p.first, TextKind::PersonName);
        const Filed lastFiled = filedAs(p.last, TextKind::PersonName);
        ++written;
        const auto person = [&] { return coveredLabel(p.row, p.first, p.last); };
        e.raw(QLatin1StringView("<p1:CoveredIndividualGrp>"));
        e.raw(QLatin1StringView("<p1:CoveredIndividualName>"));
        writePersonName(e, kGenP1, p.first, p.middle, p.last, person, firstFiled, lastFiled);
        e.raw(QLatin1StringView("</p1:CoveredIndividualName>"));
        writeIdentification(e, QStringLiteral("<p2:SSN>"), p.ssn, p.dob, person);
        if (p.months & 1) {
            e.num(QLatin1StringView("<p1:CoveredIndividualAnnualInd>"), 1);
        } else {
            e.raw(QLatin1StringView("<p1:CoveredIndividualMonthlyIndGrp>"));
            for (int m = 0; m < 12; ++m)
                if (p.months & (2 << m))
                    e.num(QLatin1String(kMonthInd[m]), 1);
            e.raw(QLatin1StringView("</p1:CoveredIndividualMonthlyIndGrp>"));
        }
        e.raw(QLatin1StringView("</p1:CoveredIndividualGrp>"));
    }
    if (written == 0)
        e.problem(fw::rules::noCoveredIndividualMessage());
    e.setWho(QString());
}

// The lines a writer makes, for writing again and again as they are.
template <class Write>
QByteArray linesOf(Write write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TextReport sink(&buffer);
    sink.Open();
    Emit e(&sink, nullptr);
    write(e);
    sink.Close();
    return buffer.data();
}

GENRun startGEN(const MessageJob& job)
{
    GENRun r{*job.db, job.companyKey, job.db->getCompanyInfo(job.companyKey), job.db->getEFileInfo(0),
             filedReceiptId(job.db->getRecipitId(0)), 1, 0, RunKind::Original, false, job.testCompanyName, {}, {}};
    r.submission = job.db->getSubmissionId(job.companyKey);
    r.kind = runKind(false, r.transmitter);
    r.useTestName = r.transmitter.getTest() && job.testDatabase;
    r.testDatabase = job.testDatabase;
    const CompanyGENInfo& f = r.filer;
    r.issuerLines = linesOf([&f](Emit& e) { writeIssuer(e, f); });
    r.filerSponsorLines = linesOf([&f](Emit& e) {
        writeSponsor(e, f.getName(), f.getTaxID1(),
                     {f.getAddress(), f.getCity(), f.getState(), f.getZip(), f.getCountry(), f.getaddress_gencomp_notus(),
                      QStringLiteral("the sponsoring employer")});
    });
    return r;
}

namespace {
// One batch of recipients as read for the check or the file; the file gives the
// first of them the record id firstRecordId.
struct GENBatch {
    QList<int> keys;
    fw::storage::GENFilingRows rows;
    // The whole records, for the form's rule set.
    QList<RecipientGENInfo> records;
    QList<RecipientGENInfo1> sponsors;
    int firstRecordId = 0;
};
} // namespace

AirPlan planGEN(const MessageJob& job)
{
    AirPlan plan;
    CompanyDatabase& db = *job.db;
    GENRun r = startGEN(job);
    if (r.filer.getPK() < 0) {
        plan.blocking << QStringLiteral("The selected employer is not a 1094-B employer of this database.");
        return plan;
    }
    QStringList notes; // of the transmitter, the employer and the issuer
    plan.blocking << checkTransmitter(Family::GEN, r.transmitter, &notes);
    const QList<int> unique = distinctKeys(job.recipientKeys);
    // What the employer's kept e-files make the run, and how its records
    // are written where it carries a kept correction's again.
    RunStart start;
    {
        QString unreadKept;
        if (!startOfRun(start, unreadKept, db, Family::GEN, job, unique, r.transmitter, r.receipt, false)) {
            plan.blocking << unreadKept;
            return plan;
        }
    }
    r.corrections = start.corrections ? &*start.corrections : nullptr;
    // The file is counted as it is checked, by the writer's own steps, so
    // that its size is known before anything is written or stored.
    TextReport sizing{TextReport::CountOnly{}};
    {
        Emit e(&sizing, &plan.blocking, &notes);
        e.setWho(QStringLiteral("Employer"));
        const int before = e.problemCount();
        writeGENHeader(e, r, 0);
        // The employer's form rules, when the file itself found nothing.
        if (e.problemCount() == before)
            for (const QString& failed : fw::rules::check1094B(r.filer))
                e.problem(failed);
    }
    {
        Emit e(nullptr, &plan.blocking, &notes);
        e.setWho(QStringLiteral("Issuer"));
        writeIssuer(e, r.filer);
    }
    plan.notes.setPeople(QStringLiteral("recipient"), QStringLiteral("recipients"));
    plan.problems.setPeople(QStringLiteral("recipient"), QStringLiteral("recipients"));
    plan.notes.addLines(notes);
    if (r.useTestName && fitText(r.testCompanyName, TextKind::BusinessName, kTestNameRoom).isEmpty())
        plan.blocking << emptyReason(QStringLiteral("The test company name"), r.testCompanyName);

    RecordCheck check(plan, sizing, job.progress);
    check.setFirstRecordId(db.gettheRecordID(job.companyKey));
    check.setTestDatabase(job.testDatabase);
    check.setTestRun(r.transmitter.getTest());
    // The chosen forms the replacement of a correction does not carry.
    QStringList notCarried;
    qsizetype notCarriedCount = 0;
    if (job.progress) {
        job.progress->setTotal(unique.size());
        job.progress->setLabel(QStringLiteral("Checking the records..."));
    }
    // Each batch is read, then checked (and its text counted), on this one
    // thread, its records filled again batch after batch, as the 1095-C
    // check does (see overlapBatches).
    bool unread = false, stopped = false;
    GENRecipient rec; // its texts made into the memory the one before held
    overlapBatches<GENBatch>(
        (unique.size() + kBatch - 1) / kBatch,
        [&](qsizetype i, GENBatch& b) {
            b.keys = unique.mid(i * kBatch, kBatch);
            // The rules read the covered individuals in use only (the
            // others are empty to them all the same).
            unread = !fw::storage::readGENFilingRows(db.db(), b.keys, b.rows)
                || !db.readGENCheckedRecords(b.keys, b.records, b.sponsors) || b.records.size() != b.keys.size()
                || b.sponsors.size() != b.keys.size();
            return !unread;
        },
        [&](GENBatch& b) {
            const bool goOn = check.batch(
                b.keys.size(),
                [&](qsizetype i) {
                    const fw::storage::GENFilingRows::Recipient& row = b.rows.recipients[size_t(i)];
                    // As the file writes it: a kept correction's form as it tells.
                    const CorrectionOfRecord c = correctionOfRecord(r.corrections, row.pk, row.corrected,
                                                                    row.submissionId, row.recordId, r.receipt,
                                                                    r.namedSubmission);
                    const bool foreign = row.pk < 0 || row.companyKey != job.companyKey;
                    const auto person = [&] {
                        return personLabel(QStringLiteral("Recipient"), b.records.at(i).getName(),
                                           b.records.at(i).getLName(), b.records.at(i).getSSN());
                    };
                    if (!foreign && r.corrections && !r.corrections->forms.contains(b.keys.at(i))
                        && notCarriedCount++ < kCorrectedNamed)
                        notCarried << person();
                    return RecordCheck::Record{b.keys.at(i), foreign, c.corrected, c.submission, c.record,
                                               row.pk < 0, row.voided, fw::filingOf(row.filed),
                                               c.corrected ? person() : QString()};
                },
                [&](qsizetype i, Emit& e) {
                    rec.load(b.rows, b.rows.recipients[size_t(i)]);
                    writeGENRecord(e, r, rec, 0);
                    // A recipient the form's rules refuse is not filed either; what the
                    // file itself cannot carry is said in the file's own words.
                    if (e.problemCount() == 0) {
                        e.setPerson(QLatin1StringView("Recipient"), b.records.at(i).getName(),
                                    b.records.at(i).getLName(), rec[GENRecipient::Rows::SSN]);
                        for (const QString& failed : fw::rules::check1095B(b.records.at(i), b.sponsors.at(i)))
                            e.problem(failed);
                        for (const QString& note : fw::rules::notes1095B(b.records.at(i)))
                            e.note(note);
                    }
                    e.raw(QLatin1StringView("</p1:Form1095BUpstreamDetail>"));
                });
            stopped = !goOn; // the run stops here, nothing was touched
            return goOn;
        },
        2, true, false); // each batch's read sets all it holds; one thread
    if (unread) {
        plan.blocking << QStringLiteral("The recipients could not be read from the company database.");
        return plan;
    }
    if (stopped)
        return plan;
    const auto headerBytes = [&r] {
        TextReport counted{TextReport::CountOnly{}};
        Emit e(&counted, nullptr);
        writeGENHeader(e, r, 0);
        return counted.GetSize();
    };
    const qint64 headerBefore = headerBytes();
    check.settle(Family::GEN, start, r.transmitter, r.receipt, false, false, job.earlierChoice);
    r.kind = plan.kind;
    if (plan.earlier.state == EarlierEFile::State::Named)
        r.namedSubmission = plan.earlier.named.submission;
    plan.estimatedSize += headerBytes() - headerBefore;
    check.checkReceipt(Family::GEN, r.receipt);
    if (r.corrections)
        plan.blocking << formsOfReplacedCorrection(Family::GEN, *r.corrections, unique, plan.writable, notCarried,
                                                   notCarriedCount, [&db](int key) {
                                                       const RecipientGENInfo rec = db.getGENRecipientInfo(key);
                                                       return rec.getPK() < 0
                                                                  ? QString()
                                                                  : personLabel(QStringLiteral("Recipient"),
                                                                                rec.getName(), rec.getLName(),
                                                                                rec.getSSN());
                                                   });
    if (const QString why =
            leftOutChangeTheRun(db, Family::GEN, job, plan.writable, unique, start, r.transmitter, r.receipt, false);
        !why.isEmpty())
        plan.blocking << why;
    if (plan.writable.isEmpty())
        plan.blocking << nothingToFile(Family::GEN, plan, unique.size());
    plan.estimatedSize += check.kept() + QByteArrayView("</p1:Form1094BUpstreamDetail>\r\n</p:Form109495BTransmittalUpstream>\r\n").size()
                         + QByteArray::number(plan.writable.size()).size() - 1;
    return plan;
}

MessageOutcome writeGEN(TextReport& out, const MessageJob& job, const QList<int>& keys)
{
    MessageOutcome o;
    CompanyDatabase& db = *job.db;
    GENRun r = startGEN(job);
    if (keys.isEmpty()) {
        o.error = QStringLiteral("No 1095-B recipient is selected.");
        return o;
    }
    RunSettled settled;
    RunStart start;
    if (!startRun(o, settled, start, db, Family::GEN, job, keys, r.transmitter, r.receipt, false))
        return o;
    r.kind = o.kind;
    r.corrections = start.corrections ? &*start.corrections : nullptr;
    if (o.earlier.state == EarlierEFile::State::Named)
        r.namedSubmission = o.earlier.named.submission;
    const bool keepsForms = o.kept.carriesCorrections();
    if (!db.UpdateSubmissionID_B(job.companyKey, r.submission + 1)) {
        o.error = QStringLiteral("The submission number of the employer could not be stored.");
        return o;
    }
    QStringList problems; // the writer's
    Emit e(&out, &problems);
    writeGENHeader(e, r, int(keys.size()));
    // The run holds one transaction, so the filer's record counter is read
    // once and stored once, past the last record written; the records are
    // numbered in file order.
    const int firstRecordId = db.gettheRecordID(job.companyKey);
    bool gone = false; // the reader's
    // Each recipient's texts are made into the memory the one before held.
    GENRecipient rec;
    // One thread reads a batch and writes it, as the check does.
    const qsizetype batches = (keys.size() + kBatch - 1) / kBatch;
    overlapBatches<GENBatch>(
        batches,
        [&](qsizetype i, GENBatch& b) {
            b.keys = keys.mid(i * kBatch, kBatch);
            b.firstRecordId = firstRecordId + int(i * kBatch);
            if (!fw::storage::readGENFilingRows(db.db(), b.keys, b.rows)) {
                o.error = QStringLiteral("The recipients could not be read from the company database.");
                return false;
            }
            for (qsizetype k = 0; k < b.keys.size(); ++k) {
                const fw::storage::GENFilingRows::Recipient& row = b.rows.recipients[size_t(k)];
                if (row.pk != b.keys.at(k) || row.companyKey != job.companyKey) {
                    gone = true;
                    return false;
                }
            }
            // The record numbers are stored once all is read.
            if (i + 1 < batches)
                return true;
            for (qsizetype from = 0; from < keys.size(); from += kBatch)
                if (!db.UpdateRecs_FilingIds_B(keys.mid(from, kBatch), job.companyKey, firstRecordId + int(from),
                                               r.submission, r.transmitter.getTest())) {
                    o.error = QStringLiteral("The record numbers could not be stored in the company database.");
                    return false;
                }
            return true;
        },
        [&](GENBatch& b) {
            for (qsizetype k = 0; k < b.keys.size(); ++k) {
                rec.load(b.rows, b.rows.recipients[size_t(k)]);
                writeGENRecord(e, r, rec, b.firstRecordId + int(k));
                if (!problems.isEmpty())
                    return false;
                if (keepsForms)
                    o.kept.forms << keptForm(correctionOf(r, rec), rec.key);
                e.raw(QLatin1StringView("</p1:Form1095BUpstreamDetail>"));
                ++o.records;
                if (stepDone(job.progress)) {
                    o.cancelled = true;
                    return false;
                }
            }
            return true;
        },
        2, true, false); // each batch's read sets all it holds; one thread
    o.kept.submission = r.submission;
    o.kept.kind = fw::Filing(fw::filingStored(r.transmitter.getTest()));
    o.kept.firstRecord = firstRecordId;
    finishMessage(o, e, out, problems, gone, QStringLiteral("A recipient"), keys.size(),
                  [&] { return db.UpdateRecordId_B(job.companyKey, firstRecordId + o.records); },
                  QLatin1StringView("</p1:Form1094BUpstreamDetail>"),
                  QLatin1StringView("</p:Form109495BTransmittalUpstream>"));
    return o;
}

} // namespace detail

} // namespace fw::efile
