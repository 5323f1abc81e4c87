// The 1094-C/1095-C form data message file.

#include "efile/AirFiles.h"

#include "editors/forms/FieldRules.h"
#include "editors/forms/FormRules.h"

#include "efile/AirEmit.h"
#include "efile/BatchOverlap.h"
#include "efile/FieldAccess.h"
#include "efile/OlderEFiles.h"
#include "records/IchraOffer.h"
#include "records/KeptEFileKind.h"
#include "records/OfferColumns.h"
#include "records/TransmittalParts.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"

namespace fw::efile {

namespace detail {

void writeEIN(Emit& e, const QString& tag, const QString& stored, const QString& whose, bool required);
void writePhone(Emit& e, const QString& tag, const QString& stored, const QString& whose);
void writeIdentification(Emit& e, const QString& ssnTag, const QString& ssnStored, const QString& dobStored,
                         const Label& who);

namespace {

const QString kRootALE = QStringLiteral(
    "<p:Form109495CTransmittalUpstream "
    "xsi:schemaLocation=\"urn:us:gov:treasury:irs:msg:form1094-1095Ctransmitterupstreammessage "
    "IRS-Form1094-1095CTransmitterUpstreamMessage.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:p3=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\" "
    "xmlns:p2=\"urn:us:gov:treasury:irs:common\" xmlns:p1=\"urn:us:gov:treasury:irs:ext:aca:air:ty25\" "
    "xmlns:p=\"urn:us:gov:treasury:irs:msg:form1094-1095Ctransmitterupstreammessage\">");

const QString P1 = QStringLiteral("p1:");
const QString P2 = QStringLiteral("p2:");

const char* const kMonthGroup[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
const char* const kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The month elements of lines 14 to 17.
const char* const kOfferTag[12] = {"<p1:JanOfferCd>", "<p1:FebOfferCd>", "<p1:MarOfferCd>", "<p1:AprOfferCd>",
                                   "<p1:MayOfferCd>", "<p1:JunOfferCd>", "<p1:JulOfferCd>", "<p1:AugOfferCd>",
                                   "<p1:SepOfferCd>", "<p1:OctOfferCd>", "<p1:NovOfferCd>", "<p1:DecOfferCd>"};
const char* const kAmountTag[12] = {"<p1:JanuaryAmt>", "<p1:FebruaryAmt>", "<p1:MarchAmt>", "<p1:AprilAmt>",
                                    "<p1:MayAmt>", "<p1:JuneAmt>", "<p1:JulyAmt>", "<p1:AugustAmt>",
                                    "<p1:SeptemberAmt>", "<p1:OctoberAmt>", "<p1:NovemberAmt>", "<p1:DecemberAmt>"};
const char* const kHarborTag[12] = {
    "<p1:JanSafeHarborCd>", "<p1:FebSafeHarborCd>", "<p1:MarSafeHarborCd>", "<p1:AprSafeHarborCd>",
    "<p1:MaySafeHarborCd>", "<p1:JunSafeHarborCd>", "<p1:JulSafeHarborCd>", "<p1:AugSafeHarborCd>",
    "<p1:SepSafeHarborCd>", "<p1:OctSafeHarborCd>", "<p1:NovSafeHarborCd>", "<p1:DecSafeHarborCd>"};
const char* const kZipTag[12] = {
    "<p1:JanICHRAZipCd>", "<p1:FebICHRAZipCd>", "<p1:MarICHRAZipCd>", "<p1:AprICHRAZipCd>",
    "<p1:MayICHRAZipCd>", "<p1:JunICHRAZipCd>", "<p1:JulICHRAZipCd>", "<p1:AugICHRAZipCd>",
    "<p1:SepICHRAZipCd>", "<p1:OctICHRAZipCd>", "<p1:NovICHRAZipCd>", "<p1:DecICHRAZipCd>"};
const char* const kMonthLong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// Numbered fields of the two C records, looked up once.
struct EmployerColumns {
    std::array<bool CompanyALEInfo::*, 13> cover{}, coverNo{}, agg{};
    std::array<QString CompanyALEInfo::*, 13> count{}, total{}, sec{};
    std::array<QString CompanyALEInfo::*, 30> memberName{}, memberEIN{};
    static const EmployerColumns& get()
    {
        static const EmployerColumns c = [] {
            EmployerColumns x;
            for (int m = 0; m < 13; ++m) {
                const QString col = QLatin1String(monthColumns()[m]);
                x.cover[m] = memberOf<CompanyALEInfo, bool>(col + QStringLiteral("Cover"));
                x.coverNo[m] = memberOf<CompanyALEInfo, bool>(col + QStringLiteral("CoverNo"));
                x.agg[m] = memberOf<CompanyALEInfo, bool>(col + QStringLiteral("Agg"));
                x.count[m] = memberOf<CompanyALEInfo, QString>(col + QStringLiteral("Count"));
                x.total[m] = memberOf<CompanyALEInfo, QString>(col + QStringLiteral("Total"));
                x.sec[m] = memberOf<CompanyALEInfo, QString>(col + QStringLiteral("_Section"));
            }
            for (int k = 0; k < 30; ++k) {
                x.memberName[k] = memberOf<CompanyALEInfo, QString>(QStringLiteral("CName%1").arg(k + 1));
                x.memberEIN[k] = memberOf<CompanyALEInfo, QString>(QStringLiteral("EIN%1").arg(k + 1));
            }
            return x;
        }();
        return c;
    }
};

struct EmployeeColumns {
    std::array<QString RecipientALEInfo::*, 13> offer{}, section{}, zip{};
    std::array<int RecipientALEInfo::*, 13> share{};
    static const EmployeeColumns& get()
    {
        static const EmployeeColumns c = [] {
            EmployeeColumns x;
            for (int m = 0; m < 13; ++m) {
                const QString col = QLatin1String(monthColumns()[m]);
                x.offer[m] = memberOf<RecipientALEInfo, QString>(col + QStringLiteral("OffCov"));
                x.section[m] = memberOf<RecipientALEInfo, QString>(col + QStringLiteral("Section"));
                x.zip[m] = memberOf<RecipientALEInfo, QString>(col + QStringLiteral("Zip"));
                x.share[m] = memberOf<RecipientALEInfo, int>(col + QStringLiteral("EmpShare"));
            }
            return x;
        }();
        return c;
    }
};

// Offer codes whose line 15 (the employee required contribution) the form's
// instructions require, for all 12 months or for the month.
bool needsContribution(const QString& offer)
{
    static const QString codes = QStringLiteral("BCDEJKLMNOPQTU");
    return offer.size() == 2 && offer.at(0) == QLatin1Char('1') && codes.contains(offer.at(1).toUpper());
}

// An amount's text, written into the memory of the one before: a record
// has up to thirteen.
const QString& amountText(int cents)
{
    static const QString none;
    thread_local QString text;
    if (cents < 0)
        return none;
    Utils::centsText(cents, text);
    return text;
}

// A count of Part III: its digits; a text that holds other letters or digits
// than a number cannot be written.
QString countValue(Emit& e, const QString& stored, const QString& what)
{
    const QString digits = digitsOnly(stored);
    if (digits.size() != filterString(stored, 1000).remove(QLatin1Char(' ')).size())
        e.problem(QStringLiteral("%1 \"%2\" is not a number.").arg(what, stored));
    if (digits.size() > 10)
        e.problem(QStringLiteral("%1 \"%2\" has more than 10 digits.").arg(what, stored));
    return digits;
}

} // namespace

struct ALERun {
    CompanyDatabase& db;
    int companyKey;
    CompanyALEInfo employer;
    E_FileInfo transmitter;
    QString receipt;
    bool useTestName = false;
    QString testCompanyName;
    // What the run is (runKind); the check sizes the header by the 1094-C
    // and the boxes before it has met the forms.
    RunKind kind = RunKind::Original;
    // The Form 1094-C goes as a correction (settleRun): its mark, unless its
    // correction went already with forms; the rejected correction's, replaced.
    bool corrected1094 = false;
    // The earlier submission the run names (EarlierEFile); 0 while not told.
    int namedSubmission = 0;
    // The corrections of the rejected correction the run replaces, which
    // it carries again; null for none.
    const NamedCorrections* corrections = nullptr;
    int submission() const { return employer.getSubmissionID(); }
    QString earlierSubmission() const { return receipt + QLatin1Char('|') + QString::number(namedSubmission); }
    // What the corrected 1094-C names: a replacement of a correction names
    // what the rejected one named.
    QString correctedSubmission() const
    {
        if (corrections)
            return corrections->receipt + QLatin1Char('|') + QString::number(corrections->submission);
        return earlierSubmission();
    }
    CorrectionOfRecord correctionOf(const RecipientALEInfo& rec, int storedSubmission, int storedRecord) const
    {
        return correctionOfRecord(corrections, rec.getPK(), rec.getCorrected(), storedSubmission, storedRecord,
                                  receipt, namedSubmission);
    }
    bool testDatabase = false; // every run of the company file was a test
};

void writeALEHeader(Emit& e, const ALERun& r, int count)
{
    const CompanyALEInfo& c = r.employer;
    const EmployerColumns& cols = EmployerColumns::get();
    e.raw(QLatin1StringView("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"));
    e.raw(kRootALE);
    e.raw(QLatin1StringView("<p1:Form1094CUpstreamDetail  recordType=\"\" lineNum=\"0\">"));
    e.num(QLatin1StringView("<p1:SubmissionId>"), r.submission());
    // A replacement's; a correction that claims to replace is refused.
    if (replacesSubmission(r.kind, r.transmitter))
        e.el(QLatin1StringView("<p1:OriginalUniqueSubmissionId>"), r.earlierSubmission());
    e.el(QLatin1StringView("<p1:TaxYr>"), QString::number(kTaxYear));
    e.num(QLatin1StringView("<p1:CorrectedInd>"), r.corrected1094 ? 1 : 0);
    if (r.corrected1094) {
        e.raw(QLatin1StringView("<p1:CorrectedSubmissionInfoGrp>"));
        e.el(QLatin1StringView("<p1:CorrectedUniqueSubmissionId>"), r.correctedSubmission());
        e.raw(QLatin1StringView("<p1:CorrectedSubmissionPayerName>"));
        // Checked (and noted) with the employer's name below.
        e.el(QLatin1StringView("<p1:BusinessNameLine1Txt>"), fitText(c.getName(), TextKind::BusinessName));
        e.raw(QLatin1StringView("</p1:CorrectedSubmissionPayerName>"));
        e.el(QLatin1StringView("<p1:CorrectedSubmissionPayerTIN>"), digitsOnly(c.getEIN()));
        e.raw(QLatin1StringView("</p1:CorrectedSubmissionInfoGrp>"));
    }
    e.raw(QLatin1StringView("<p1:EmployerInformationGrp>"));
    if (r.useTestName)
        writeBusinessName(e, r.testCompanyName, QStringLiteral("the test company"), kTestNameRoom);
    else
        writeBusinessName(e, c.getName(), QStringLiteral("the employer's"));
    e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("BUSINESS_TIN"));
    writeEIN(e, QStringLiteral("<p2:EmployerEIN>"), c.getEIN(), QStringLiteral("the employer's"), true);
    e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
    writeAddress(e, {c.getStreet(), c.getCity(), c.getState(), c.getZip(), c.getCountry(), c.getaddress_Alecomp_notus(), {}},
                 P1, P2);
    e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
    if (!fitText(c.getContact(), TextKind::PersonName).isEmpty()
        || !fitText(c.getContact1(), TextKind::PersonName).isEmpty()) {
        e.raw(QLatin1StringView("<p1:ContactNameGrp>"));
        writePersonName(e, P1, c.getContact(), QString(), c.getContact1(), QStringLiteral("employer's contact"));
        e.raw(QLatin1StringView("</p1:ContactNameGrp>"));
    }
    writePhone(e, QStringLiteral("<p1:ContactPhoneNum>"), c.getContactPhone(), QStringLiteral("the contact's"));
    e.raw(QLatin1StringView("</p1:EmployerInformationGrp>"));

    if (c.getIsDesign() && !fitText(c.getDesignName(), TextKind::BusinessName).isEmpty()) {
        e.raw(QLatin1StringView("<p1:GovtEntityEmployerInfoGrp>"));
        writeBusinessName(e, c.getDesignName(), QStringLiteral("the designated government entity's"));
        e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("BUSINESS_TIN"));
        writeEIN(e, QStringLiteral("<p2:EmployerEIN>"), c.getDesignEIN(),
                 QStringLiteral("the designated government entity's"), true);
        if (!c.getDesignStreet().trimmed().isEmpty()) {
            e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
            writeAddress(e, {c.getDesignStreet(), c.getDesignCity(), c.getDesignState(), c.getDesignZip(), c.getDesignCountry(),
                             false, QStringLiteral("the designated government entity")},
                         P1, P2);
            e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
        }
        if (!fitText(c.getDesignCtName(), TextKind::PersonName).isEmpty()
            || !fitText(c.getDesignCtLName(), TextKind::PersonName).isEmpty()) {
            e.raw(QLatin1StringView("<p1:ContactNameGrp>"));
            writePersonName(e, P1, c.getDesignCtName(), QString(), c.getDesignCtLName(),
                            QStringLiteral("designated government entity's contact"));
            e.raw(QLatin1StringView("</p1:ContactNameGrp>"));
        }
        writePhone(e, QStringLiteral("<p1:ContactPhoneNum>"), c.getDesignCtPhone(),
                   QStringLiteral("the designated government entity's"));
        e.raw(QLatin1StringView("</p1:GovtEntityEmployerInfoGrp>"));
    }

    e.num(QLatin1StringView("<p1:Form1095CAttachedCnt>"), count);
    const fw::Transmittal1094CParts parts = fw::completedParts(c);
    e.num(QLatin1StringView("<p1:AuthoritativeTransmittalInd>"), c.getIsMember() ? 1 : 0);
    if (parts.line20)
        e.el(QLatin1StringView("<p1:TotalForm1095CALEMemberCnt>"), QString::number(*parts.line20));
    e.num(QLatin1StringView("<p1:AggregatedGroupMemberCd>"),
          (c.getIsGroup() ? 1 : 0) + (c.getIsGroupNo() ? 2 : 0));
    if (c.getQualify())
        e.num(QLatin1StringView("<p1:QualifyingOfferMethodInd>"), 1);
    if (c.getPercentage())
        e.num(QLatin1StringView("<p1:NinetyEightPctOfferMethodInd>"), 1);

    if (parts.partIII) {
        e.raw(QLatin1StringView("<p1:ALEMemberInformationGrp>"));
        for (int m = 0; m < 13; ++m) {
            const bool yes = c.*cols.cover[m];
            const bool no = c.*cols.coverNo[m];
            const QString column = m == 0 ? QStringLiteral("All 12 Months") : QLatin1String(kMonthLong[m - 1]);
            const QString fte = countValue(e, c.*cols.count[m], column + QStringLiteral(" full-time employee count"));
            const QString total = countValue(e, c.*cols.total[m], column + QStringLiteral(" total employee count"));
            const bool sec = !filterString(c.*cols.sec[m], 1000).isEmpty();
            const bool agg = parts.aggregatedColumn && c.*cols.agg[m];
            const bool open = sec || !total.isEmpty() || !fte.isEmpty() || yes || agg || (m == 0 && no);
            if (!open)
                continue;
            const QString group = m == 0 ? QStringLiteral("p1:YearlyALEMemberDetail")
                                         : QStringLiteral("p1:%1ALEMonthlyInfoGrp").arg(QLatin1String(kMonthGroup[m - 1]));
            e.raw(QLatin1Char('<') + group + QLatin1Char('>'));
            if (yes || no)
                e.num(QLatin1StringView("<p1:MinEssentialCvrOffrCd>"), (yes ? 1 : 0) + (no ? 2 : 0));
            if (!fte.isEmpty())
                e.el(QLatin1StringView("<p1:ALEMemberFTECnt>"), fte);
            if (!total.isEmpty())
                e.el(QLatin1StringView("<p1:TotalEmployeeCnt>"), total);
            if (agg)
                e.num(QLatin1StringView("<p1:AggregatedGroupInd>"), 1);
            e.raw(QLatin1StringView("</") + group + QLatin1Char('>'));
        }
        e.raw(QLatin1StringView("</p1:ALEMemberInformationGrp>"));
    }
    // What the record holds of parts its lines leave out is told, not
    // dropped unseen: the printed form leaves it out too.
    if (c.getIsGroup() && !parts.partIV) {
        bool named = false;
        for (int k = 0; k < 30 && !named; ++k)
            named = !fitText(c.*cols.memberName[k], TextKind::BusinessName).isEmpty();
        if (named)
            e.note(QStringLiteral("Part IV (the other members of the aggregated group) is not filed or printed: it "
                                  "belongs to the authoritative transmittal, and line 19 is not ticked."));
    }
    if (parts.partIII && !parts.aggregatedColumn) {
        bool marked = false;
        for (int m = 0; m < 13 && !marked; ++m)
            marked = c.*cols.agg[m];
        if (marked)
            e.note(QStringLiteral("Part III's column (d) (aggregated group indicator) is not filed or printed: line "
                                  "21 does not say \"Yes\"."));
    }
    if (parts.partIV) {
        for (int k = 0; k < 30; ++k) {
            const QString member = fitText(c.*cols.memberName[k], TextKind::BusinessName);
            if (member.isEmpty())
                continue;
            // Named as the form and the employer window number them: Part IV's
            // lines 36 to 65.
            const int line = 36 + k;
            e.raw(QLatin1StringView("<p1:OtherALEMembersGrp>"));
            writeBusinessName(e, c.*cols.memberName[k],
                              QStringLiteral("the other group member on line %1's").arg(line));
            e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("BUSINESS_TIN"));
            writeEIN(e, QStringLiteral("<p2:EIN>"), c.*cols.memberEIN[k],
                     QStringLiteral("the other group member on line %1 (%2)'s").arg(line).arg(member), true);
            e.raw(QLatin1StringView("</p1:OtherALEMembersGrp>"));
        }
    }
}

void writeALECovered(Emit& e, const RecipientALEInfo& rec)
{
    const auto& rows = CoveredRows<RecipientALEInfo>::get();
    static const char* const kInd[12] = {"<p1:JanuaryInd>", "<p1:FebruaryInd>", "<p1:MarchInd>",   "<p1:AprilInd>",
                                         "<p1:MayInd>",     "<p1:JuneInd>",     "<p1:JulyInd>",    "<p1:AugustInd>",
                                         "<p1:SeptemberInd>", "<p1:OctoberInd>", "<p1:NovemberInd>", "<p1:DecemberInd>"};
    bool first = true;
    for (int k = 0; k < 18; ++k) {
        // The rule the 1095-B's writer and editor read: a first and a last
        // name that file as something.
        if (!fw::rules::coveredIndividualFiled(rec.*rows.first[k], rec.*rows.last[k]))
            continue;
        const Filed firstFiled = filedAs(rec.*rows.first[k], TextKind::PersonName);
        const Filed lastFiled = filedAs(rec.*rows.last[k], TextKind::PersonName);
        // The self-insured indicator goes before the first individual written.
        if (first) {
            e.num(QLatin1StringView("<p1:CoveredIndividualInd>"), rec.getSelfCoverage() ? 1 : 0);
            first = false;
        }
        const auto person = [&] { return coveredLabel(k, rec.*rows.first[k], rec.*rows.last[k]); };
        e.raw(QLatin1StringView("<p1:CoveredIndividualGrp>"));
        e.raw(QLatin1StringView("<p1:CoveredIndividualName>"));
        writePersonName(e, P1, rec.*rows.first[k], rec.*rows.middle[k], rec.*rows.last[k], person, firstFiled, lastFiled);
        e.raw(QLatin1StringView("</p1:CoveredIndividualName>"));
        writeIdentification(e, QStringLiteral("<p2:SSN>"), rec.*rows.ssn[k], rec.*rows.dob[k], person);
        bool anyMonth = false;
        for (int m = 0; m < 12; ++m)
            anyMonth = anyMonth || rec.*rows.month[m][k];
        if (fw::coveredAllYear(rec.*rows.all[k], anyMonth)) {
            e.num(QLatin1StringView("<p1:CoveredIndividualAnnualInd>"), 1);
        } else {
            e.raw(QLatin1StringView("<p1:CoveredIndividualMonthlyIndGrp>"));
            for (int m = 0; m < 12; ++m)
                if (rec.*rows.month[m][k])
                    e.num(QLatin1String(kInd[m]), 1);
            e.raw(QLatin1StringView("</p1:CoveredIndividualMonthlyIndGrp>"));
        }
        e.raw(QLatin1StringView("</p1:CoveredIndividualGrp>"));
    }
}

void writeALEOffer(Emit& e, const RecipientALEInfo& rec)
{
    const EmployeeColumns& cols = EmployeeColumns::get();
    QString offer[13], harbor[13], zip[13];
    bool anyOffer = false;
    for (int m = 0; m < 13; ++m) {
        const auto column = [m] {
            return m == 0 ? QStringLiteral("All 12 Months") : QString(QLatin1StringView(kMonthLong[m - 1]));
        };
        // Most columns are empty: nothing is filtered for them.
        const QString& storedOffer = rec.*cols.offer[m];
        QString o = storedOffer.isEmpty() ? QString() : filterString(storedOffer, 10).trimmed();
        if (!o.isEmpty() && !o.startsWith(QLatin1Char('N'))) {
            if (!isKnownOfferCode(o))
                e.problem(QStringLiteral("the %1 offer-of-coverage code \"%2\" is not a known code.").arg(column(), o));
            offer[m] = std::move(o);
            anyOffer = true;
        }
        const QString& storedHarbor = rec.*cols.section[m];
        QString h = storedHarbor.isEmpty() ? QString() : filterString(storedHarbor, 10).trimmed();
        if (!h.isEmpty() && !h.startsWith(QLatin1Char('N'))) {
            if (!isKnownSafeHarborCode(h))
                e.problem(QStringLiteral("the %1 safe-harbor code \"%2\" is not a known code.").arg(column(), h));
            harbor[m] = std::move(h);
        }
        // Under an all-12-months code the months are not written.
        if (needsContribution(offer[m]) && rec.*cols.share[m] < 0 && (m == 0 || offer[0].isEmpty()))
            e.problem(QStringLiteral("the %1 offer-of-coverage code %2 needs the employee required contribution "
                                     "(line 15), which is %3.")
                          .arg(column(), offer[m],
                               rec.*cols.share[m] == -1 ? QStringLiteral("empty") : QStringLiteral("not a valid amount")));
        // Line 17's ZIP is the employee's, so a ZIP a spreadsheet cut short is
        // read by the employee's state.
        const QString& storedZip = rec.*cols.zip[m];
        if (!fw::isBlank(storedZip)) {
            const QString state = fw::line17State(rec);
            const UsZip z = usZip(storedZip, state);
            zip[m] = fw::line17Zip(storedZip, state);
            if (!z.ok())
                e.problem(QStringLiteral("the %1 ICHRA ZIP code %2").arg(column(), fw::usZipProblem(storedZip, state)));
            else if (!z.plus4.isEmpty())
                e.note(QStringLiteral("the %1 ICHRA ZIP code %2 is filed and printed as %3: line 17 takes the five "
                                      "digits only.")
                           .arg(column(), storedZip.trimmed(), z.five));
            else if (z.padded)
                e.note(QStringLiteral("the %1 ICHRA ZIP code: %2.").arg(column(), fw::usZipNote(storedZip, z)));
        }
    }
    e.raw(QLatin1StringView("<p1:EmployeeOfferAndCoverageGrp>"));
    if (fw::offerAllYear(rec.*cols.offer[0]) && !offer[0].isEmpty()) {
        e.el(QLatin1StringView("<p1:AnnualOfferOfCoverageCd>"), offer[0]);
        if (rec.*cols.share[0] >= 0)
            e.el(QLatin1StringView("<p1:AnnlEmployeeRequiredContriAmt>"), amountText(rec.*cols.share[0]));
        if (!harbor[0].isEmpty())
            e.el(QLatin1StringView("<p1:AnnualSafeHarborCd>"), harbor[0]);
        if (!zip[0].isEmpty())
            e.el(QLatin1StringView("<p1:AnnualICHRAZipCd>"), zip[0]);
    } else {
        e.raw(QLatin1StringView("<p1:MonthlyOfferCoverageGrp>"));
        for (int m = 1; m < 13; ++m)
            if (!offer[m].isEmpty())
                e.el(QLatin1StringView(kOfferTag[m - 1]), offer[m]);
        e.raw(QLatin1StringView("</p1:MonthlyOfferCoverageGrp>"));
        e.raw(QLatin1StringView("<p1:MonthlyEmployeeRequiredContriGrp>"));
        for (int m = 1; m < 13; ++m)
            if (rec.*cols.share[m] >= 0 && !offer[m].isEmpty())
                e.el(QLatin1StringView(kAmountTag[m - 1]), amountText(rec.*cols.share[m]));
        e.raw(QLatin1StringView("</p1:MonthlyEmployeeRequiredContriGrp>"));
        bool anyHarbor = false, anyZip = false;
        for (int m = 1; m < 13; ++m) {
            anyHarbor = anyHarbor || !harbor[m].isEmpty();
            anyZip = anyZip || !zip[m].isEmpty();
        }
        // Lines 16 and 17 go with an offer of coverage, never without one.
        if (anyHarbor && anyOffer) {
            e.raw(QLatin1StringView("<p1:MonthlySafeHarborGrp>"));
            for (int m = 1; m < 13; ++m)
                if (!harbor[m].isEmpty())
                    e.el(QLatin1StringView(kHarborTag[m - 1]), harbor[m]);
            e.raw(QLatin1StringView("</p1:MonthlySafeHarborGrp>"));
        }
        if (anyZip && anyOffer) {
            e.raw(QLatin1StringView("<p1:MonthlyICHRAZipCdGrp>"));
            for (int m = 1; m < 13; ++m)
                if (!zip[m].isEmpty())
                    e.el(QLatin1StringView(kZipTag[m - 1]), zip[m]);
            e.raw(QLatin1StringView("</p1:MonthlyICHRAZipCdGrp>"));
        }
    }
    e.raw(QLatin1StringView("</p1:EmployeeOfferAndCoverageGrp>"));
}

// One 1095-C record; the correction names the submission and record that
// last carried the employee (storedSubmission, storedRecord).
void writeALERecord(Emit& e, const ALERun& r, const RecipientALEInfo& rec, int recordId, int storedSubmission,
                    int storedRecord)
{
    e.setPerson(QLatin1StringView("Employee"), rec.getName(), rec.getLName(), rec.getSSN());
    if (const QString why = neverFiledReason(rec.getVoided()); !why.isEmpty())
        e.problem(why);
    const CorrectionOfRecord correction = r.correctionOf(rec, storedSubmission, storedRecord);
    e.raw(QLatin1StringView("<p1:Form1095CUpstreamDetail  recordType=\"\" lineNum=\"0\">"));
    e.num(QLatin1StringView("<p1:RecordId>"), recordId);
    e.num(QLatin1StringView("<p1:CorrectedInd>"), correction.corrected ? 1 : 0);
    thread_local QString ssnDigits, phoneDigits; // every record's into the same memory
    const QString& ssn = digitsOnly(rec.getSSN(), ssnDigits);
    if (correction.corrected)
        writeCorrectedGroup(e, P1,
                            {correction.receipt, fw::filingOf(rec.getFiled()), correction.submission,
                             correction.record, r.transmitter.getTest(), rec.getName(), rec.getMName(),
                             rec.getLName(), ssn, QStringLiteral("employee"), correction.named, r.testDatabase});
    e.num(QLatin1StringView("<p1:TaxYr>"), kTaxYear);
    e.raw(QLatin1StringView("<p1:EmployeeInfoGrp>"));
    e.raw(QLatin1StringView("<p1:OtherCompletePersonName>"));
    writePersonName(e, P1, rec.getName(), rec.getMName(), rec.getLName(), QStringLiteral("employee"));
    e.raw(QLatin1StringView("</p1:OtherCompletePersonName>"));
    e.el(QLatin1StringView("<p2:TINRequestTypeCd>"), QStringLiteral("INDIVIDUAL_TIN"));
    if (ssn.isEmpty())
        e.problem(QStringLiteral("the employee has no SSN."));
    else
        checkSsn(e, ssn, rec.getSSN(), QStringLiteral("the employee"));
    if (!ssn.isEmpty())
        e.el(QLatin1StringView("<p2:SSN>"), ssn);
    e.raw(QLatin1StringView("<p1:MailingAddressGrp>"));
    writeAddress(e, {rec.getStreet(), rec.getCity(), rec.getState(), rec.getZip(), rec.getCountry(),
                     rec.getaddress_alerec_notus(), {}},
                 P1, P2);
    e.raw(QLatin1StringView("</p1:MailingAddressGrp>"));
    e.raw(QLatin1StringView("</p1:EmployeeInfoGrp>"));
    const QString& phone = digitsOnly(r.employer.getContactPhone(), phoneDigits);
    if (isValidPhoneDigits(phone))
        e.el(QLatin1StringView("<p1:ALEContactPhoneNum>"), phone);
    const int start = rec.getStartMonth();
    if (start < -1 || start > 12)
        e.problem(QStringLiteral("the plan start month is not 0 to 12."));
    // The schema always wants a start month; "00" stands for none, which an
    // empty one is filed as, with a note.
    if (start == -1)
        e.count(CountedNote::StartMonthEmpty);
    static const QString kStartMonths[13] = {
        QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
        QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    e.el(QLatin1StringView("<p1:StartMonthNumberCd>"), kStartMonths[qBound(0, start, 12)]);
    const int age = rec.getEmployeeAge_n();
    if (age != -1) {
        if (age < 1 || age > 120)
            e.problem(QStringLiteral("the age on January 1 is not 1 to 120."));
        // The form asks for the age only with an individual coverage HRA
        // offer; the statement leaves it out the same way.
        if (fw::ageIsAsked(rec))
            e.num(QLatin1StringView("<p1:AgeNum>"), age);
        else
            e.count(CountedNote::AgeNotAsked);
    }
    writeALEOffer(e, rec);
    writeALECovered(e, rec);
    // The person's texts go with the record.
    e.setWho(QString());
}

ALERun startALE(const MessageJob& job)
{
    ALERun r{*job.db, job.companyKey, job.db->getCompanyALEInfo(job.companyKey), job.db->getEFileInfo(0),
             filedReceiptId(job.db->getRecipitId(0)), false, job.testCompanyName};
    r.useTestName = r.transmitter.getTest() && job.testDatabase;
    r.testDatabase = job.testDatabase;
    r.kind = runKind(r.employer.getcorrected(), r.transmitter);
    r.corrected1094 = r.employer.getcorrected();
    return r;
}

namespace {
// Words of a run of no employee that is no corrected 1094-C alone.
QString noEmployeeChosen()
{
    return QStringLiteral("No 1095-C employee is chosen: a Form 1094-C goes without Forms 1095-C only as a "
                          "correction, marked CORRECTED.");
}

// Before a run whose 1094-C goes as the employer's authoritative
// transmittal (line 19) without correcting it (an original, or the 1094-C
// that goes with corrected forms or a replacement): an e-file that was not
// a test and carried one already is named, with what line 19 means and
// how to untick it. A note: the user may know better (that e-file
// rejected, say), and nothing is left out or changed. replaced: the kept
// e-file the run replaces (-1 none), whose 1094-C the tax authority never
// kept.
void noteAuthoritativeFiled(AirPlan& plan, const QList<fw::KeptEFile>& kept, RunKind kind, int replaced)
{
    // Of the e-files the tax authority kept (none a replacement replaced,
    // nor a correction of the 1094-C one carried): those whose 1094-C was
    // authoritative, and those kept before that was stored whose message
    // file could not be found to tell.
    QList<fw::KeptEFile> filed, maybe;
    for (const fw::KeptEFile& e : kept) {
        if (!fw::counts(e.kind, false) || e.rejected() || e.corrected1094 == 1 || e.key == replaced)
            continue;
        if (e.authoritative == 1)
            filed << e;
        else if (e.authoritative < 0 && !e.fileName.isEmpty())
            maybe << e;
    }
    if (filed.isEmpty() && maybe.isEmpty())
        return;
    const auto more = [](const QList<fw::KeptEFile>& files) {
        return files.size() == 1 ? QString()
                                 : QStringLiteral(", and %1 later %2 too")
                                       .arg(files.size() - 1)
                                       .arg(files.size() == 2 ? QStringLiteral("e-file") : QStringLiteral("e-files"));
    };
    const QString goes = kind == RunKind::Correction    ? QStringLiteral("the Form 1094-C this correction carries goes")
                         : kind == RunKind::Replacement ? QStringLiteral("the Form 1094-C this replacement carries goes")
                                                        : QStringLiteral("this Form 1094-C goes");
    const QString first =
        !filed.isEmpty()
            ? QStringLiteral("Employer: line 19 is ticked, so %4 as the employer's authoritative transmittal, but an "
                             "e-file that was not a test carried an authoritative Form 1094-C of the employer "
                             "already: %1%2%3.")
                  .arg(fw::keptEFileWords(filed.first()), more(filed),
                       filed.first().toldByFile ? QStringLiteral(" (as its message file tells)") : QString(), goes)
            : QStringLiteral("Employer: line 19 is ticked, so %4 as the employer's authoritative transmittal, and an "
                             "e-file that was not a test may have carried an authoritative Form 1094-C of the employer "
                             "already: %1%2, kept before this program stored whether an e-file's Form 1094-C was "
                             "authoritative, and its message file, which would tell, was not found or could not be "
                             "read (%3). Look in it for AuthoritativeTransmittalInd: 1 means it was.")
                  .arg(fw::keptEFileWords(maybe.first()), more(maybe), olderFileLookedFor(maybe.first()), goes);
    const QString later = kind == RunKind::Original
                              ? QStringLiteral("a 1094-C sent with other forms later (a late hire's, say)")
                              : QStringLiteral("a 1094-C sent with other forms later (corrected ones, a late hire's, "
                                               "a replacement of a rejected correction)");
    plan.notes.addLines(
        {first,
         QStringLiteral("Employer: an ALE member files one authoritative transmittal, whose line 20 and Parts III and "
                        "IV report for all its Forms 1095-C; %1 leaves line 19 unticked, and with it line 20 and "
                        "Parts III and IV. This one is filed as it stands: untick line 19 on the Form 1094-C unless it "
                        "is to be the authoritative one (a change to the one filed goes as its correction, the Form "
                        "1094-C marked CORRECTED).")
             .arg(later)});
}

// Employees are read in the filing read's batches: the two or three
// batches in flight are memory first touched (a page fault every 4 KB).
constexpr qsizetype kALEBatch = CompanyDatabase::kALEFilingBatch;

// One batch of employees as read for the check or the file; the file gives the
// first of them the record id firstRecordId.
struct ALEBatch {
    QList<int> keys;
    QList<RecipientALEInfo> recs;
    int firstRecordId = 0;
};
} // namespace

AirPlan planALE(const MessageJob& job)
{
    AirPlan plan;
    CompanyDatabase& db = *job.db;
    ALERun r = startALE(job);
    if (r.employer.getPK() < 0) {
        plan.blocking << QStringLiteral("The selected employer is not a 1094-C employer of this database.");
        return plan;
    }
    QStringList notes; // of the transmitter, the employer and the issuer
    plan.blocking << checkTransmitter(Family::ALE, r.transmitter, &notes);
    const QList<int> unique = distinctKeys(job.recipientKeys);
    // What the employer's kept e-files make the run, and how its records
    // are written where it carries a kept correction's again.
    RunStart start;
    {
        QString unreadKept;
        if (!startOfRun(start, unreadKept, db, Family::ALE, job, unique, r.transmitter, r.receipt,
                        r.employer.getcorrected())) {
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
        writeALEHeader(e, r, 0);
        // The employer's form rules, when the file itself found nothing.
        if (e.problemCount() == before)
            for (const QString& failed : fw::rules::check1094C(r.employer))
                e.problem(failed);
    }
    plan.notes.setPeople(QStringLiteral("employee"), QStringLiteral("employees"));
    plan.problems.setPeople(QStringLiteral("employee"), QStringLiteral("employees"));
    plan.notes.addLines(notes);
    if (r.useTestName && fitText(r.testCompanyName, TextKind::BusinessName, kTestNameRoom).isEmpty())
        plan.blocking << emptyReason(QStringLiteral("The test company name"), r.testCompanyName);
    RecordCheck check(plan, sizing, job.progress);
    check.setFirstRecordId(db.gettheRecordID1(job.companyKey));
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
    // thread: a second thread beside the reader saved time on the clock but
    // cost more CPU in all (see overlapBatches).
    bool unread = false, stopped = false;
    overlapBatches<ALEBatch>(
        (unique.size() + kALEBatch - 1) / kALEBatch,
        [&](qsizetype i, ALEBatch& b) {
            b.keys = unique.mid(i * kALEBatch, kALEBatch);
            // Every covered individual the rules judge; nothing more of Part III.
            unread = !db.readALEFilingRecords(b.keys, b.recs, CompanyDatabase::ALECovered::InUse);
            return !unread;
        },
        [&](ALEBatch& b) {
            const bool goOn = check.batch(
                b.keys.size(),
                [&](qsizetype i) {
                    const RecipientALEInfo& rec = b.recs.at(i);
                    // As the file writes it: a kept correction's form as it tells.
                    const CorrectionOfRecord c = r.correctionOf(rec, rec.getSubmissionID(), rec.getRecordID());
                    const bool foreign = rec.getPK() < 0 || rec.getCompany_FK() != job.companyKey;
                    const auto person = [&] {
                        return personLabel(QStringLiteral("Employee"), rec.getName(), rec.getLName(), rec.getSSN());
                    };
                    if (!foreign && r.corrections && !r.corrections->forms.contains(b.keys.at(i))
                        && notCarriedCount++ < kCorrectedNamed)
                        notCarried << person();
                    return RecordCheck::Record{b.keys.at(i), foreign, c.corrected, c.submission, c.record,
                                               rec.getPK() < 0, rec.getVoided(), fw::filingOf(rec.getFiled()),
                                               c.corrected ? person() : QString()};
                },
                [&](qsizetype i, Emit& e) {
                    const RecipientALEInfo& rec = b.recs.at(i);
                    writeALERecord(e, r, rec, 0, rec.getSubmissionID(), rec.getRecordID());
                    e.raw(QLatin1StringView("</p1:Form1095CUpstreamDetail>"));
                    // An employee the form's rules refuse is not filed either; what the
                    // file itself cannot carry is said in the file's own words.
                    if (e.problemCount() == 0) {
                        e.setPerson(QLatin1StringView("Employee"), rec.getName(), rec.getLName(), rec.getSSN());
                        for (const QString& failed : fw::rules::check1095C(rec))
                            e.problem(failed);
                        for (const QString& note : fw::rules::notes1095C(rec))
                            e.note(note);
                    }
                });
            stopped = !goOn; // the run stops here, nothing was touched
            return goOn;
        },
        2, true, false); // each batch's read sets all it holds; one thread
    if (unread) {
        plan.blocking << QStringLiteral("The employees could not be read from the company database.");
        return plan;
    }
    if (stopped)
        return plan;
    const auto headerBytes = [&r] {
        TextReport counted{TextReport::CountOnly{}};
        Emit e(&counted, nullptr);
        writeALEHeader(e, r, 0);
        return counted.GetSize();
    };
    const qint64 headerBefore = headerBytes();
    check.settle(Family::ALE, start, r.transmitter, r.receipt, r.employer.getcorrected(), unique.isEmpty(),
                 job.earlierChoice);
    r.kind = plan.kind;
    r.corrected1094 = plan.corrected1094C;
    if (plan.earlier.state == EarlierEFile::State::Named)
        r.namedSubmission = plan.earlier.named.submission;
    plan.estimatedSize += headerBytes() - headerBefore;
    if (plan.kind == RunKind::Correction || plan.kind == RunKind::Both)
        check.requireReceipt();
    check.checkReceipt(Family::ALE, r.receipt);
    if (r.corrections)
        plan.blocking << formsOfReplacedCorrection(Family::ALE, *r.corrections, unique, plan.writable, notCarried,
                                                   notCarriedCount, [&db](int key) {
                                                       const RecipientALEInfo rec = db.getALERecipientInfo(key);
                                                       return rec.getPK() < 0
                                                                  ? QString()
                                                                  : personLabel(QStringLiteral("Employee"),
                                                                                rec.getName(), rec.getLName(),
                                                                                rec.getSSN());
                                                   });
    if (const QString why = leftOutChangeTheRun(db, Family::ALE, job, plan.writable, unique, start, r.transmitter,
                                                r.receipt, r.employer.getcorrected());
        !why.isEmpty())
        plan.blocking << why;
    // A replacement whose replaced e-file is still asked about is not noted:
    // that one may be the e-file the note would name.
    const bool replacedTold = plan.kind != RunKind::Replacement || plan.earlier.state == EarlierEFile::State::Named
                              || plan.earlier.state == EarlierEFile::State::None;
    if (plan.kind != RunKind::Both && !plan.corrected1094C && replacedTold && !r.transmitter.getTest()
        && r.employer.getIsMember())
        noteAuthoritativeFiled(plan, start.kept, plan.kind,
                               plan.kind == RunKind::Replacement && plan.earlier.state == EarlierEFile::State::Named
                                   ? plan.earlier.named.key
                                   : -1);
    // Line 20 counts every 1095-C of the employer, over all its
    // transmissions; it is filed as entered, but a count other than this
    // file's is worth a look (not for a 1094-C alone, which carries none).
    const int line20 = r.employer.getNoOFAdd();
    if (r.employer.getIsMember() && line20 > 0 && line20 != plan.writable.size() && !unique.isEmpty())
        plan.notes.addLine(QStringLiteral("Employer: line 20 gives %1 Forms 1095-C filed for the employer in all, %2 "
                                     "the %3 in this file. It is filed as entered; %4")
                          .arg(line20)
                          .arg(line20 < plan.writable.size() ? QStringLiteral("fewer than") : QStringLiteral("more than"))
                          .arg(plan.writable.size())
                          .arg(line20 < plan.writable.size()
                                   ? QStringLiteral("the count cannot be smaller than this file's: correct line 20 "
                                                    "if it is wrong.")
                                   : QStringLiteral("that is right when the other forms go in other transmissions.")));
    check.tellCounted();
    // A corrected 1094-C goes alone; any other run carries forms.
    if (unique.isEmpty() && !r.employer.getcorrected())
        plan.blocking << noEmployeeChosen();
    if (!unique.isEmpty() && plan.writable.isEmpty())
        plan.blocking << nothingToFile(Family::ALE, plan, unique.size());
    plan.estimatedSize += check.kept() + QByteArrayView("</p1:Form1094CUpstreamDetail>\r\n</p:Form109495CTransmittalUpstream>\r\n").size()
                          + QByteArray::number(plan.writable.size()).size() - 1;
    return plan;
}

MessageOutcome writeALE(TextReport& out, const MessageJob& job, const QList<int>& keys)
{
    MessageOutcome o;
    CompanyDatabase& db = *job.db;
    ALERun r = startALE(job);
    if (keys.isEmpty() && !r.employer.getcorrected()) {
        o.error = noEmployeeChosen();
        return o;
    }
    RunSettled settled;
    RunStart start;
    if (!startRun(o, settled, start, db, Family::ALE, job, keys, r.transmitter, r.receipt, r.employer.getcorrected()))
        return o;
    r.kind = o.kind;
    r.corrected1094 = settled.corrected1094C;
    r.corrections = start.corrections ? &*start.corrections : nullptr;
    if (o.earlier.state == EarlierEFile::State::Named)
        r.namedSubmission = o.earlier.named.submission;
    const bool keepsForms = o.kept.carriesCorrections();
    if (!db.UpdateSubmissionID_C_1(job.companyKey, r.submission() + 1)) {
        o.error = QStringLiteral("The submission number of the employer could not be stored.");
        return o;
    }
    QStringList problems; // the writer's
    Emit e(&out, &problems);
    writeALEHeader(e, r, int(keys.size()));
    // The run holds one transaction, so the employer's record counter is read
    // once and stored once, past the last record written; the records are
    // numbered in file order.
    const int firstRecordId = db.gettheRecordID1(job.companyKey);
    bool gone = false; // the reader's
    // One thread reads a batch and writes it, as the check does.
    overlapBatches<ALEBatch>(
        (keys.size() + kALEBatch - 1) / kALEBatch,
        [&](qsizetype i, ALEBatch& b) {
            b.keys = keys.mid(i * kALEBatch, kALEBatch);
            b.firstRecordId = firstRecordId + int(i * kALEBatch);
            // The individuals the file carries, those with both names.
            if (!db.readALEFilingRecords(b.keys, b.recs, CompanyDatabase::ALECovered::Named)) {
                o.error = QStringLiteral("The employees could not be read from the company database.");
                return false;
            }
            for (qsizetype k = 0; k < b.keys.size(); ++k) {
                const RecipientALEInfo& rec = b.recs.at(k);
                if (rec.getPK() != b.keys.at(k) || rec.getCompany_FK() != job.companyKey) {
                    gone = true;
                    return false;
                }
            }
            // The records keep the identifiers read before this store: a
            // correction names the filing it corrects.
            if (!db.UpdateRecs_FilingIds_C(b.keys, job.companyKey, b.firstRecordId, r.submission(),
                                           r.transmitter.getTest())) {
                o.error = QStringLiteral("The record numbers could not be stored in the company database.");
                return false;
            }
            return true;
        },
        [&](ALEBatch& b) {
            for (qsizetype k = 0; k < b.keys.size(); ++k) {
                const RecipientALEInfo& rec = b.recs.at(k);
                writeALERecord(e, r, rec, b.firstRecordId + int(k), rec.getSubmissionID(), rec.getRecordID());
                if (!problems.isEmpty())
                    return false;
                if (keepsForms)
                    o.kept.forms << keptForm(r.correctionOf(rec, rec.getSubmissionID(), rec.getRecordID()), rec.getPK());
                e.raw(QLatin1StringView("</p1:Form1095CUpstreamDetail>"));
                ++o.records;
                if (stepDone(job.progress)) {
                    o.cancelled = true;
                    return false;
                }
            }
            return true;
        },
        2, true, false); // each batch's read sets all it holds; one thread
    o.kept.submission = r.submission();
    o.kept.kind = fw::Filing(fw::filingStored(r.transmitter.getTest()));
    o.kept.firstRecord = firstRecordId;
    o.kept.authoritative = r.employer.getIsMember();
    o.kept.corrected1094 = r.corrected1094 ? 1 : 0;
    finishMessage(o, e, out, problems, gone, QStringLiteral("An employee"), keys.size(),
                  [&] { return db.UpdateRecordId_C(job.companyKey, firstRecordId + o.records); },
                  QLatin1StringView("</p1:Form1094CUpstreamDetail>"),
                  QLatin1StringView("</p:Form109495CTransmittalUpstream>"));
    return o;
}

} // namespace detail

} // namespace fw::efile
