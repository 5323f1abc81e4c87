// The manifest that describes a message file: who transmits, what, and the
// file's name, size and SHA-256 checksum.

#include "efile/AirFiles.h"

#include "efile/AirEmit.h"
#include "platform/Clock.h"
#include "platform/Digest.h"
#include "records/IdentityRules.h"
#include "storage/company/CompanyDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace fw::efile {

namespace {

// Pairs of attribute name and value in the order the GEN root element carries them; rootTag walks
// the same table backwards for the other family. Both loop bounds and the reversed index count on
// seven rows. The prefixes p, p1, p2 and irs used by the tags in writeManifest are bound here, so
// renaming one here means renaming it there too.
const QString kRootAttributes[7][2] = {
    {QStringLiteral("xmlns:p"), QStringLiteral("urn:us:gov:treasury:irs:msg:acauibusinessheader")},
    {QStringLiteral("xmlns:p1"), QStringLiteral("urn:us:gov:treasury:irs:msg:acabusinessheader")},
    {QStringLiteral("xmlns"), QStringLiteral("urn:us:gov:treasury:irs:ext:aca:air:ty25")},
    {QStringLiteral("xmlns:irs"), QStringLiteral("urn:us:gov:treasury:irs:common")},
    {QStringLiteral("xmlns:p2"),
     QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd")},
    {QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")},
    {QStringLiteral("xsi:schemaLocation"),
     QStringLiteral("urn:us:gov:treasury:irs:msg:acauibusinessheader IRS-ACAUserInterfaceHeaderMessage.xsd")},
};

QString rootTag(Family family)
{
    QString tag = QStringLiteral("<p:ACAUIBusinessHeader");
    for (int i = 0; i < 7; ++i) {
        // For GEN, k runs from 0 to 6. For the other family i = 0 gives k = 6, so
        // xsi:schemaLocation comes first and xmlns:p last. XML gives attribute order no meaning,
        // so a prefix may be used before its declaration within the same tag.
        const int k = family == Family::GEN ? i : 6 - i;
        tag += QLatin1Char(' ') + kRootAttributes[k][0] + QStringLiteral("=\"") + kRootAttributes[k][1]
               + QLatin1Char('"');
    }
    tag += family == Family::GEN ? QStringLiteral(" >") : QStringLiteral(">");
    return tag;
}

// The receipt id a replacement of a whole transmission names: the one
// typed, which the run named its e-file by (the receipt kept when the box
// was first ticked may be of a transmission replaced since, the first of a
// chain, of which the tax authority kept nothing).
QString originalReceiptId(const E_FileInfo& t)
{
    // The receipt passes through filedReceiptId, as startALE does with the one the message file
    // names, so both files state it in the same form.
    return filedReceiptId(t.getRecipitId());
}

// WithoutBraces keeps the hyphens, giving 36 characters. Used when the job supplies no makeUuid of
// its own.
QString newUpperUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

// Empty when the path is no regular file, which writeManifest takes as a message file that cannot
// be read.
QString sha256OfRegularFile(const QString& path)
{
    return digestsOfRegularFile(path).sha256;
}

fw::FileDigests digestsOfRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo::isFile also answers true for a symbolic link that leads to a file, so links need
    // their own test to be turned away.
    if (path.isEmpty() || !info.isFile() || info.isSymLink())
        return fw::FileDigests();
    return fw::digestsOfFile(path);
}

// Returns the lines that refuse the transmitter; an empty list means it can be filed. The planning
// check passes notes to learn what is filed differently from what was typed, while writeManifest
// passes none and looks at the refusals alone. The names and the address go through the emitter's
// own steps, so they are judged as they would be filed, not as they are stored.
QStringList checkTransmitter(Family family, const E_FileInfo& t, QStringList* notes)
{
    QStringList out;
    const QString who = QStringLiteral("Transmitter: ");
    if (!fw::tccOk(t.getTCC()))
        out << who + QStringLiteral("the transmitter control code \"%1\" %2").arg(t.getTCC(), fw::tccProblem(t.getTCC()));
    // The TIN and the telephone are filed as their digits alone: a number
    // that loses more than its punctuation on the way is named with both.
    const fw::FiledDigits tin = fw::filedDigits(t.getTIN());
    // The count is taken after punctuation is dropped: "12-3456789" leaves nine digits and passes,
    // "12-345678" leaves eight and is refused.
    if (tin.digits.size() != 9)
        out << who + QStringLiteral("the TIN \"%1\" is not 9 digits.").arg(t.getTIN());
    else if (tin.changed && notes)
        *notes << who + QStringLiteral("the TIN \"%1\" is filed as \"%2\", its digits alone.").arg(t.getTIN(), tin.digits);
    // The names and the address as the manifest files them.
    QStringList problems, changed;
    // With no report behind it this emitter writes no text; it is run for the problems and changes
    // it collects.
    detail::Emit e(nullptr, &problems, &changed);
    e.setWho(QStringLiteral("Transmitter"));
    if (detail::filedText(e, QStringLiteral("the transmitter name"), t.getName(), TextKind::BusinessName).isEmpty())
        e.problem(detail::emptyReason(QStringLiteral("the transmitter name"), t.getName()));
    if (detail::filedText(e, QStringLiteral("the company name"), t.getCompany(), TextKind::BusinessName).isEmpty())
        e.problem(detail::emptyReason(QStringLiteral("the company name"), t.getCompany()));
    // Because an address marked as abroad is refused here, writeManifest can write the address
    // with the foreign flag false and no country. Lifting this refusal means changing that call as
    // well.
    if (t.getaddress_Tcomp_notus()) {
        e.problem(QStringLiteral("the address is marked as outside the US, but the transmitter information holds "
                                 "no country, which the manifest needs for an address abroad. Enter the "
                                 "transmitter's US mailing address (untick \"Address is outside the US\"), or "
                                 "file through a transmitter with a US address."));
    } else {
        detail::writeAddress(e, {t.getAddress(), t.getCity(), t.getState(), t.getZip(), QString(), false, {}},
                             QString(), QStringLiteral("irs:"));
    }
    // The contact's names must keep at least one letter, a stricter test than the business names
    // above, which need only be non-empty.
    if (!fw::nameHasLetter(detail::filedText(e, QStringLiteral("the contact's first name"), t.getContact(),
                                             TextKind::PersonName)))
        e.problem(detail::emptyReason(QStringLiteral("the contact's first name"), t.getContact()));
    if (!fw::nameHasLetter(detail::filedText(e, QStringLiteral("the contact's last name"), t.getContact1(),
                                             TextKind::PersonName)))
        e.problem(detail::emptyReason(QStringLiteral("the contact's last name"), t.getContact1()));
    out << problems;
    if (notes)
        *notes << changed;
    const fw::FiledDigits phone = fw::filedDigits(t.getPhone());
    if (!isValidPhoneDigits(phone.digits))
        out << who + QStringLiteral("the contact's telephone number \"%1\" does not have 10 to 30 digits.").arg(t.getPhone());
    else if (phone.changed && notes)
        *notes << who + QStringLiteral("the contact's telephone number \"%1\" is filed as \"%2\", its digits alone: "
                                       "the file takes no extension or letters apart from the number.")
                            .arg(t.getPhone(), phone.digits);
    // A replacement names the transmission it replaces by its receipt.
    if (t.getReSubmit() || t.getReSubmit1()) {
        // The receipt is judged only when a replacement box is ticked, so an original is not held
        // up by whatever the field contains.
        if (const QString why = receiptIdProblem(family, t.getRecipitId()); !why.isEmpty())
            out << why;
    }
    return out;
}

// Checks the transmitter, the message file and the vendor settings, stores a new transmission
// identifier, then writes the manifest. The message job must have succeeded first, since its name,
// size, record count, kind and checksum are restated here. No text is emitted until every check
// has passed; after that only closing the report can fail. On false, error says why if the caller
// gave one.
bool writeManifest(Family family, TextReport& out, const ManifestJob& job, QString* error)
{
    // Tolerates a null error and returns false, so each refusal can be a single return statement.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    CompanyDatabase& db = *job.db;
    const E_FileInfo t = db.getEFileInfo(0);
    const MessageOutcome& m = job.message;
    if (!m.ok || m.path.isEmpty())
        return fail(QStringLiteral("No message file was written in this run, so there is nothing to describe."));
    // The transmitter is read from the database again in this function, so it is checked again
    // rather than relying on the earlier planning check.
    const QStringList problems = checkTransmitter(family, t);
    if (!problems.isEmpty())
        return fail(problems.join(QLatin1Char('\n')));
    // A run still writing its pair states the checksum of the bytes it wrote
    // and compares the file under its name with it once in place; a file
    // written earlier is read, and must still be what was written.
    const QString source = m.pending.isEmpty() ? m.path : m.pending;
    const QFileInfo info(source);
    // The checksum the writer computed is used only while the file is still pending; otherwise the
    // file is read and hashed here.
    const QString checksum = !m.sha256.isEmpty() && !m.pending.isEmpty() ? m.sha256 : sha256OfRegularFile(source);
    // For a pending file with a known checksum the last comparison is met by construction, and the
    // size on disk is what ties the file to the run. For a file already in place, both size and
    // checksum must match what was recorded. A missing file has size 0 and no checksum.
    if (checksum.isEmpty() || info.size() != m.size || (!m.sha256.isEmpty() && checksum != m.sha256))
        return fail(QStringLiteral("The message file \"%1\" cannot be read, or it changed after it was written.")
                        .arg(m.path));
    if (!isValidMessageFileName(m.name))
        return fail(QStringLiteral("The message file's name \"%1\" is not the name the tax authority expects.").arg(m.name));

    const ManifestSettings& s = job.settings;
    const QString softwareId = family == Family::GEN ? s.softwareIdGEN : s.softwareIdALE;
    // The vendor's names and telephone are fitted before they are tested, so the test below judges
    // the very texts written further down.
    const QString vendorFirst = fitText(s.vendorContactFirstName, TextKind::PersonName);
    const QString vendorLast = fitText(s.vendorContactLastName, TextKind::PersonName);
    const QString vendorPhone = digitsOnly(s.vendorContactPhone);
    // The software ID must have 1 to 10 characters and no "#".
    if (softwareId.isEmpty() || softwareId.size() > 10 || softwareId.contains(QLatin1Char('#')) || vendorFirst.isEmpty()
        || vendorLast.isEmpty() || !isValidPhoneDigits(vendorPhone))
        return fail(QStringLiteral("The installation settings lack the software vendor's contact or software ID."));

    const QString uuid = job.makeUuid ? job.makeUuid() : newUpperUuid();
    db.UpdateUUID(0, uuid);
    // The identifier is read back because the store's result is not looked at; the manifest must
    // not go out under an identifier the company database does not hold.
    const QString stored = db.getUUID(0);
    if (stored != uuid)
        return fail(QStringLiteral("The transmission's identifier could not be stored in the company database."));

    // What the message job made the run (runKind): a correction with a
    // replacement box ticked was refused there.
    const QString type = transmissionType(m.kind);
    // An empty type means this kind of run has no transmission of its own, and runKindProblem
    // supplies the words.
    if (type.isEmpty())
        return fail(runKindProblem(family, m.kind, t, false, true));
    // No list of problems is given: checkTransmitter has already put the same names and address
    // through the same rules.
    detail::Emit e(&out, nullptr);
    e.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"));
    e.raw(rootTag(family));
    e.raw(QStringLiteral("<p1:ACABusinessHeader p2:Id=\"idvalue0\">"));
    // Five parts separated by colons, the fourth left empty: a control code ABCDE gives the
    // identifier followed by ":SYS12:ABCDE::T".
    e.el(QStringLiteral("<UniqueTransmissionId>"), stored + QStringLiteral(":SYS12:") + t.getTCC() + QStringLiteral("::T"));
    // The conversion to UTC must come before formatting, since the "Z" added states UTC: 09:05:07
    // at five hours behind is written as 14:05:07Z.
    e.el(QStringLiteral("<irs:Timestamp>"),
         fw::Clock::now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z'));
    e.raw(QStringLiteral("</p1:ACABusinessHeader>"));
    e.raw(QStringLiteral("<ACATransmitterManifestReqDtl p2:Id=\"idvalue1\">"));
    // The same constant fills TaxYr in the message file, so the two cannot name different years.
    e.el(QStringLiteral("<PaymentYr>"), QString::number(kTaxYear));
    e.el(QStringLiteral("<PriorYearDataInd>"), QStringLiteral("0"));
    e.el(QStringLiteral("<irs:EIN>"), digitsOnly(t.getTIN()));
    e.el(QStringLiteral("<TransmissionTypeCd>"), type);
    e.el(QStringLiteral("<TestFileCd>"), t.getTest() ? QStringLiteral("T") : QStringLiteral("P"));
    // Only the replacement of a whole transmission names its receipt here; a replaced submission
    // is named inside the message file instead.
    if (m.kind == RunKind::Replacement && t.getReSubmit())
        e.el(QStringLiteral("<OriginalReceiptId>"), originalReceiptId(t));
    if (family == Family::GEN)
        e.el(QStringLiteral("<TransmitterForeignEntityInd>"), QStringLiteral("0"));
    e.raw(QStringLiteral("<TransmitterNameGrp>"));
    e.el(QStringLiteral("<BusinessNameLine1Txt>"), fitText(t.getName(), TextKind::BusinessName));
    e.raw(QStringLiteral("</TransmitterNameGrp>"));
    e.raw(QStringLiteral("<CompanyInformationGrp>"));
    e.el(QStringLiteral("<CompanyNm>"), fitText(t.getCompany(), TextKind::BusinessName));
    e.raw(QStringLiteral("<MailingAddressGrp>"));
    detail::writeAddress(e, {t.getAddress(), t.getCity(), t.getState(), t.getZip(), QString(), false, {}}, QString(),
                         QStringLiteral("irs:"));
    e.raw(QStringLiteral("</MailingAddressGrp>"));
    e.raw(QStringLiteral("<ContactNameGrp>"));
    e.el(QStringLiteral("<PersonFirstNm>"), fitText(t.getContact(), TextKind::PersonName));
    e.el(QStringLiteral("<PersonLastNm>"), fitText(t.getContact1(), TextKind::PersonName));
    e.raw(QStringLiteral("</ContactNameGrp>"));
    e.el(QStringLiteral("<ContactPhoneNum>"), digitsOnly(t.getPhone()));
    e.raw(QStringLiteral("</CompanyInformationGrp>"));
    e.raw(QStringLiteral("<VendorInformationGrp>"));
    e.el(QStringLiteral("<VendorCd>"), QStringLiteral("V"));
    e.raw(QStringLiteral("<ContactNameGrp>"));
    e.el(QStringLiteral("<PersonFirstNm>"), vendorFirst);
    e.el(QStringLiteral("<PersonLastNm>"), vendorLast);
    e.raw(QStringLiteral("</ContactNameGrp>"));
    e.el(QStringLiteral("<ContactPhoneNum>"), vendorPhone);
    e.raw(QStringLiteral("</VendorInformationGrp>"));
    // The payee count is the number of records the message job really wrote, so a corrected Form
    // 1094-C sent alone gives 0. The payer count is fixed at 1 because a message file carries one
    // employer's transmittal.
    e.num(QStringLiteral("<TotalPayeeRecordCnt>"), m.records);
    e.num(QStringLiteral("<TotalPayerRecordCnt>"), 1);
    e.el(QStringLiteral("<SoftwareId>"), softwareId);
    e.el(QStringLiteral("<FormTypeCd>"), family == Family::GEN ? QStringLiteral("1094/1095B") : QStringLiteral("1094/1095C"));
    e.el(QStringLiteral("<irs:BinaryFormatCd>"), QStringLiteral("application/xml"));
    // Checksum, size and name must all describe the same bytes; the first two were compared with
    // the file above.
    e.el(QStringLiteral("<irs:ChecksumAugmentationNum>"), checksum);
    e.num(QStringLiteral("<AttachmentByteSizeNum>"), m.size);
    e.el(QStringLiteral("<DocumentSystemFileNm>"), m.name);
    e.raw(QStringLiteral("</ACATransmitterManifestReqDtl>"));
    e.raw(QStringLiteral("</p:ACAUIBusinessHeader>"));
    // A write error may surface only when the report is closed, so the manifest counts as written
    // only once this succeeds.
    if (!out.Close())
        return fail(out.errorString());
    return true;
}

} // namespace fw::efile
