#include "editors/forms/RecipientGenForm.h"

#include "records/FormFamily.h"
#include "editors/forms/FieldRules.h"
#include "records/FilingText.h"
#include "records/Utils.h"

namespace fw::gen {

using namespace recipient;

namespace recipient {

const QStringList& rowTextPrefixes()
{
    static const QStringList p = {QStringLiteral("Fname"), QStringLiteral("Mname"), QStringLiteral("Lname"),
                                  QStringLiteral("SSN"), QStringLiteral("DOB")};
    return p;
}

const QStringList& monthNames()
{
    static const QStringList m = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                  QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                  QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                  QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return m;
}

QString rowName(const QString& prefix, int row) { return prefix + QString::number(row); }

namespace {

// The row names, made once: the transfers and checks ask for hundreds of
// them per recipient, and an import runs them for every line.
struct RowNames {
    QString boxes[13][kRows + 1]; // All, Jan..Dec
    QString texts[5][kRows + 1];  // rowTextPrefixes
};

const RowNames& rowNames()
{
    static const RowNames names = [] {
        RowNames n;
        for (int row = 0; row <= kRows; ++row) {
            n.boxes[0][row] = rowName(QStringLiteral("All"), row);
            for (int m = 0; m < 12; ++m)
                n.boxes[m + 1][row] = rowName(monthNames().at(m), row);
            for (int p = 0; p < 5; ++p)
                n.texts[p][row] = rowName(rowTextPrefixes().at(p), row);
        }
        return n;
    }();
    return names;
}

bool knownRow(int row) { return row >= 0 && row <= kRows; }

} // namespace

QString allYearBox(int row) { return knownRow(row) ? rowNames().boxes[0][row] : rowName(QStringLiteral("All"), row); }
QString monthBox(int month, int row)
{
    if (knownRow(row) && month >= 0 && month < 12)
        return rowNames().boxes[month + 1][row];
    return rowName(monthNames().at(month), row);
}

const QStringList& partOneFields()
{
    static const QStringList f = {QStringLiteral("Fname"), QStringLiteral("Mname"), QStringLiteral("Lname"),
                                  QStringLiteral("SSN"), QStringLiteral("DOB"), QStringLiteral("Street"),
                                  QStringLiteral("City"), kNotUsState, QStringLiteral("Country"),
                                  QStringLiteral("ZIP"), QStringLiteral("ID_HealthCov"), QStringLiteral("Shop")};
    return f;
}

const QStringList& sponsorFields()
{
    static const QStringList f = {QStringLiteral("EmprName"), QStringLiteral("EmprEIN"), QStringLiteral("EmprAddr"),
                                  QStringLiteral("EmprCity"), QStringLiteral("EmprState"),
                                  QStringLiteral("EmprCountry"), QStringLiteral("EmprZIP")};
    return f;
}

const QStringList& issuerFields()
{
    static const QStringList f = {QStringLiteral("Isr_name"), QStringLiteral("Isr_EIN"), QStringLiteral("Isr_Phone"),
                                  QStringLiteral("Isr_Street"), QStringLiteral("Isr_City"),
                                  QStringLiteral("Isr_State"), QStringLiteral("Isr_Country"),
                                  QStringLiteral("Isr_ZIP")};
    return f;
}

} // namespace recipient

namespace {

// Part I field -> RecipientGENInfo field (the state is handled apart).
const QList<QPair<QString, QString>>& partOneRecordFields()
{
    static const QList<QPair<QString, QString>> m = {
        {QStringLiteral("Fname"), QStringLiteral("Name")},   {QStringLiteral("Mname"), QStringLiteral("MName")},
        {QStringLiteral("Lname"), QStringLiteral("LName")},  {QStringLiteral("SSN"), QStringLiteral("SSN")},
        {QStringLiteral("DOB"), QStringLiteral("DOB")},      {QStringLiteral("Street"), QStringLiteral("Street")},
        {QStringLiteral("City"), QStringLiteral("City")},    {QStringLiteral("ZIP"), QStringLiteral("Zip")},
        {QStringLiteral("Country"), QStringLiteral("Country1")},
        {QStringLiteral("ID_HealthCov"), QStringLiteral("PolicyOrigin")},
        {QStringLiteral("Shop"), QStringLiteral("Shop")},
    };
    return m;
}

// Covered-row text prefix -> record field stem.
const QStringList& rowRecordStems()
{
    static const QStringList s = {QStringLiteral("CName"), QStringLiteral("CMName"), QStringLiteral("CLName"),
                                  QStringLiteral("SSN"), QStringLiteral("DOB")};
    return s;
}

// Covered row k's record field of a text column (made once, as the row names).
const QString& rowRecordField(int p, int k)
{
    static const auto fields = [] {
        std::array<std::array<QString, kRows + 1>, 5> f;
        for (int i = 0; i < 5; ++i)
            for (int row = 0; row <= kRows; ++row)
                f[i][row] = rowName(rowRecordStems().at(i), row);
        return f;
    }();
    return fields.at(p).at(k);
}

// Covered row k's text field of a column of rowTextPrefixes.
const QString& rowText(int p, int k) { return rowNames().texts[p][k]; }

// The record's members behind the row names, found once: reading a record
// for a window or a check then costs no lookup by name.
using R = RecipientGENInfo;
struct RowMembers {
    bool R::*box[13][kRows + 1] = {}; // All, Jan..Dec
    QString R::*text[5][kRows + 1] = {};
};

const RowMembers& rowMembers()
{
    static const RowMembers members = [] {
        RowMembers t;
        for (int k = 1; k <= kRows; ++k) {
            for (int b = 0; b < 13; ++b)
                t.box[b][k] = fw::memberOf<R, bool>(rowNames().boxes[b][k]);
            for (int p = 0; p < 5; ++p)
                t.text[p][k] = fw::memberOf<R, QString>(rowRecordField(p, k));
        }
        return t;
    }();
    return members;
}

bool knownRecordRow(int row) { return row >= 1 && row <= kRows; }

bool flagOf(const RecipientGENInfo& r, const QString& name) { return r.fieldValue(name).toBool(); }

} // namespace

const QList<RecipientTextField>& recipientTextFields()
{
    static const QList<RecipientTextField> fields = [] {
        QList<RecipientTextField> f = {
            {QStringLiteral("Fname"), 20},       {QStringLiteral("Mname"), 20},   {QStringLiteral("Lname"), 20},
            {QStringLiteral("SSN"), 11},         {QStringLiteral("DOB"), 10},     {QStringLiteral("Street"), fw::rules::streetBoxLength()},
            {QStringLiteral("City"), fw::rules::cityBoxLength()},        {kNotUsState, fw::rules::provinceBoxLength()},               {QStringLiteral("Country"), 15},
            {QStringLiteral("ZIP"), 10},         {QStringLiteral("ID_HealthCov"), 1},
            {QStringLiteral("Shop"), 20},
            {QStringLiteral("EmprName"), 75},    {QStringLiteral("EmprEIN"), 11}, {QStringLiteral("EmprAddr"), fw::rules::streetBoxLength()},
            {QStringLiteral("EmprCity"), fw::rules::cityBoxLength()},    {QStringLiteral("EmprState"), 30},
            {QStringLiteral("EmprCountry"), 15}, {QStringLiteral("EmprZIP"), 10},
            {QStringLiteral("Isr_name"), 75},    {QStringLiteral("Isr_EIN"), 11}, {QStringLiteral("Isr_Phone"), 12},
            {QStringLiteral("Isr_Street"), fw::rules::streetBoxLength()},  {QStringLiteral("Isr_City"), fw::rules::cityBoxLength()},
            {QStringLiteral("Isr_State"), 30},   {QStringLiteral("Isr_Country"), 15},
            {QStringLiteral("Isr_ZIP"), 10},
        };
        const int rowLimits[5] = {20, 20, 20, 11, 10};
        for (int p = 0; p < 5; ++p)
            for (int k = 1; k <= kRows; ++k)
                f.append({rowName(rowTextPrefixes().at(p), k), rowLimits[p]});
        return f;
    }();
    return fields;
}

const QStringList& recipientBoxes()
{
    static const QStringList boxes = [] {
        QStringList b = {kSIBox, kNotUsBox, kSponsorBox, kVoid, kCorrected};
        for (int k = 1; k <= kRows; ++k) {
            b << allYearBox(k);
            for (int m = 0; m < 12; ++m)
                b << monthBox(m, k);
        }
        return b;
    }();
    return boxes;
}

RowBoxes rowBoxesFor(const RecipientGENInfo& r, int row)
{
    bool anyMonth = false;
    if (knownRecordRow(row)) {
        const RowMembers& t = rowMembers();
        for (int m = 0; m < 12 && !anyMonth; ++m)
            anyMonth = r.*t.box[m + 1][row];
        if (fw::coveredAllYear(r.*t.box[0][row], anyMonth))
            return RowBoxes::AllYear;
        return anyMonth ? RowBoxes::Months : RowBoxes::Untouched;
    }
    for (int m = 0; m < 12 && !anyMonth; ++m)
        anyMonth = flagOf(r, monthBox(m, row));
    if (fw::coveredAllYear(flagOf(r, allYearBox(row)), anyMonth))
        return RowBoxes::AllYear;
    return anyMonth ? RowBoxes::Months : RowBoxes::Untouched;
}

FormSnapshot recipientToSnapshot(const RecipientGENInfo& r)
{
    FormSnapshot s;
    s.setTick(kSIBox, r.getSelf());
    s.setTick(kVoid, r.getVoided());
    s.setTick(kCorrected, r.getCorrected());
    const bool notUs = r.getaddress_genrec_notus();
    s.setTick(kNotUsBox, notUs);
    for (const auto& [outlet, field] : partOneRecordFields())
        s.setText(outlet, r.fieldValue(field).toString());
    s.setText(kNotUsState, notUs ? r.getState() : QString());
    s.setText(kStatePopup, notUs ? QStringLiteral("None") : r.getState());
    const RowMembers& t = rowMembers();
    for (int k = 1; k <= kRows; ++k) {
        for (int p = 0; p < 5; ++p)
            s.setText(rowText(p, k), r.*t.text[p][k]);
        const RowBoxes how = rowBoxesFor(r, k);
        s.setTick(allYearBox(k), how == RowBoxes::AllYear);
        for (int m = 0; m < 12; ++m)
            s.setTick(monthBox(m, k), how == RowBoxes::Months && r.*t.box[m + 1][k]);
    }
    return s;
}

void snapshotToRecipient(const FormSnapshot& s, RecipientGENInfo& r)
{
    r.setType(fw::recipientType(fw::FormFamily::GEN));
    r.setVoided(s.tick(kVoid));
    const bool notUs = s.tick(kNotUsBox);
    r.setaddress_genrec_notus(notUs);
    r.setCorrected(s.tick(kCorrected));
    for (const auto& [outlet, field] : partOneRecordFields())
        r.setFieldValue(field, s.text(outlet));
    r.setState(notUs ? s.text(kNotUsState) : s.text(kStatePopup));
    r.setSelf(s.tick(kSIBox));
    for (int k = 1; k <= kRows; ++k) {
        for (int p = 0; p < 5; ++p) {
            const QString t = s.text(rowName(rowTextPrefixes().at(p), k));
            r.setFieldValue(rowName(rowRecordStems().at(p), k), k == 1 ? Utils().removeSpace(t) : t);
        }
        r.setFieldValue(allYearBox(k), s.tick(allYearBox(k)));
        for (int m = 0; m < 12; ++m)
            r.setFieldValue(monthBox(m, k), s.tick(monthBox(m, k)));
    }
}

namespace {
const QStringList& sponsorRecordFields()
{
    static const QStringList f = {QStringLiteral("SName"),  QStringLiteral("SEIN"),     QStringLiteral("SStreet"),
                                  QStringLiteral("SCity"),  QStringLiteral("SState"),   QStringLiteral("SCountry"),
                                  QStringLiteral("SZip")};
    return f;
}
} // namespace

void sponsorToSnapshot(const RecipientGENInfo1& sponsor, FormSnapshot& s)
{
    s.setTick(kSponsorBox, sponsor.getSponCheck());
    for (int i = 0; i < sponsorFields().size(); ++i)
        s.setText(sponsorFields().at(i), sponsor.fieldValue(sponsorRecordFields().at(i)).toString());
}

void employerToSponsorSnapshot(const CompanyGENInfo& e, FormSnapshot& s)
{
    const QString values[7] = {e.getName(), e.getTaxID1(), e.getAddress(), e.getCity(),
                               e.getState(), e.getCountry(), e.getZip()};
    for (int i = 0; i < 7; ++i)
        s.setText(sponsorFields().at(i), values[i]);
}

void snapshotToSponsor(const FormSnapshot& s, RecipientGENInfo1& sponsor)
{
    sponsor.setSponCheck(s.tick(kSponsorBox));
    for (int i = 0; i < sponsorFields().size(); ++i)
        sponsor.setFieldValue(sponsorRecordFields().at(i), Utils().removeSpace(s.text(sponsorFields().at(i))));
}

void issuerToSnapshot(const CompanyGENInfo& e, FormSnapshot& s)
{
    const QString values[8] = {e.getIssuerName(),   e.getIssuerEIN(),  e.getIssuerCtPhone(),
                               e.getIssuerStreet(), e.getIssuerCity(), e.getIssuerState(),
                               e.getIssuerCountry(), e.getIssuerZip()};
    for (int i = 0; i < 8; ++i)
        s.setText(issuerFields().at(i), values[i]);
}

bool passed(const RecipientGenFlags& flags)
{
    for (bool f : flags)
        if (!f)
            return false;
    return true;
}

bool RecipientGenCheck::passed() const { return gen::passed(flags); }

void applyValidationRead(const FormSnapshot& s, RecipientGENInfo& r, RecipientGENInfo1& sponsor)
{
    auto trimmed = [&s](const char* name) { return Utils().removeSpace(s.text(QString::fromLatin1(name))); };
    const bool notUs = s.tick(kNotUsBox);
    r.setaddress_genrec_notus(notUs);
    r.setName(trimmed("Fname"));
    r.setMName(trimmed("Mname"));
    r.setLName(trimmed("Lname"));
    r.setSSN(s.text(QStringLiteral("SSN")));
    r.setDOB(s.text(QStringLiteral("DOB")));
    r.setStreet(trimmed("Street"));
    r.setCity(trimmed("City"));
    r.setState(notUs ? s.text(kNotUsState) : s.text(kStatePopup));
    r.setZip(s.text(QStringLiteral("ZIP")));
    r.setCountry(trimmed("Country"));
    r.setPolicyOrigin(s.text(QStringLiteral("ID_HealthCov")));
    snapshotToSponsor(s, sponsor);
    for (int k = 1; k <= kRows; ++k) {
        r.setFieldValue(rowName(QStringLiteral("CName"), k), s.text(rowName(QStringLiteral("Fname"), k)));
        r.setFieldValue(rowName(QStringLiteral("SSN"), k), s.text(rowName(QStringLiteral("SSN"), k)));
        r.setFieldValue(rowName(QStringLiteral("DOB"), k), s.text(rowName(QStringLiteral("DOB"), k)));
    }
    for (int k = 1; k <= kRows; ++k)
        r.setFieldValue(rowName(QStringLiteral("CLName"), k), s.text(rowName(QStringLiteral("Lname"), k)));
}

namespace {

QString rowMessage(const char* text, int row)
{
    QString m = QString::fromLatin1(text);
    return m.replace(QLatin1String("%L"), QString::number(22 + row));
}

} // namespace

RecipientFields recipientFields(const RecipientGENInfo& r, const RecipientGENInfo1& sponsor)
{
    RecipientFields f;
    f.notUs = r.getaddress_genrec_notus();
    f.first = r.getName();
    f.middle = r.getMName();
    f.last = r.getLName();
    f.ssn = r.getSSN();
    f.dob = r.getDOB();
    f.street = r.getStreet();
    f.city = r.getCity();
    f.freeState = f.notUs ? r.getState() : QString();
    f.state = f.notUs ? QStringLiteral("None") : r.getState();
    f.zip = r.getZip();
    f.country = r.getCountry1();
    f.origin = r.getPolicyOrigin();
    f.sponsorName = sponsor.getSName();
    f.selfInsured = r.getSelf();
    f.sponsorIsFiler = sponsor.getSponCheck();
    f.sponsorEin = sponsor.getSEIN();
    f.sponsorStreet = sponsor.getSStreet();
    f.sponsorCity = sponsor.getSCity();
    f.sponsorState = sponsor.getSState();
    f.sponsorZip = sponsor.getSZip();
    f.sponsorCountry = sponsor.getSCountry();
    const RowMembers& t = rowMembers();
    for (int k = 1; k <= kRows; ++k) {
        for (int p = 0; p < 5; ++p)
            f.row[p][k] = r.*t.text[p][k];
        for (int b = 0; b < 13; ++b)
            f.ticked[k] = f.ticked[k] || r.*t.box[b][k];
    }
    return f;
}

RecipientFields recipientFields(const FormSnapshot& s)
{
    RecipientFields f;
    f.notUs = s.tick(kNotUsBox);
    f.first = s.text(QStringLiteral("Fname"));
    f.middle = s.text(QStringLiteral("Mname"));
    f.last = s.text(QStringLiteral("Lname"));
    f.ssn = s.text(QStringLiteral("SSN"));
    f.dob = s.text(QStringLiteral("DOB"));
    f.street = s.text(QStringLiteral("Street"));
    f.city = s.text(QStringLiteral("City"));
    f.freeState = s.text(kNotUsState);
    f.state = s.text(kStatePopup);
    f.zip = s.text(QStringLiteral("ZIP"));
    f.country = s.text(QStringLiteral("Country"));
    f.origin = s.text(QStringLiteral("ID_HealthCov"));
    f.sponsorName = s.text(QStringLiteral("EmprName"));
    f.selfInsured = s.tick(kSIBox);
    f.sponsorIsFiler = s.tick(kSponsorBox);
    f.sponsorEin = s.text(QStringLiteral("EmprEIN"));
    f.sponsorStreet = s.text(QStringLiteral("EmprAddr"));
    f.sponsorCity = s.text(QStringLiteral("EmprCity"));
    f.sponsorState = s.text(QStringLiteral("EmprState"));
    f.sponsorZip = s.text(QStringLiteral("EmprZIP"));
    f.sponsorCountry = s.text(QStringLiteral("EmprCountry"));
    for (int k = 1; k <= kRows; ++k) {
        for (int p = 0; p < 5; ++p)
            f.row[p][k] = s.text(rowText(p, k));
        f.ticked[k] = s.tick(allYearBox(k));
        for (int m = 0; m < 12; ++m)
            f.ticked[k] = f.ticked[k] || s.tick(monthBox(m, k));
    }
    return f;
}

RecipientGenCheck validateRecipientGen(const FormSnapshot& s) { return validateRecipientGen(recipientFields(s)); }

namespace {
// A sponsor of its own with an EIN or an address but no name: the
// statement would print them, and the file carries the sponsor only with
// its name. (The country the window puts there, "US", alone is nothing.)
bool sponsorWithoutName(const RecipientFields& s)
{
    if (s.selfInsured || s.sponsorIsFiler)
        return false;
    const QString state = s.sponsorState.trimmed();
    return !s.sponsorEin.trimmed().isEmpty() || !s.sponsorStreet.trimmed().isEmpty()
        || !s.sponsorCity.trimmed().isEmpty() || !s.sponsorZip.trimmed().isEmpty()
        || !(state.isEmpty() || state == QLatin1String("None"));
}
} // namespace

RecipientGenFlags recipientGenFlags(const RecipientFields& s)
{
    const Utils u;
    const bool notUs = s.notUs;
    const QString first = u.removeSpace(s.first), middle = u.removeSpace(s.middle), last = u.removeSpace(s.last);
    const QString& ssn = s.ssn;
    const QString& dob = s.dob;

    RecipientGenFlags f;
    f.fill(true);
    using namespace fw::rules;
    if (!(first.isEmpty() && middle.isEmpty() && last.isEmpty())) {
        f[2] = personNameOk(last);
        if (ssn.isEmpty() && dob.isEmpty()) {
            f[3] = f[4] = false;
        } else if (dob.isEmpty()) {
            f[3] = ssnOk(ssn);
        } else if (ssn.isEmpty()) {
            f[4] = birthDateOk(dob);
        } else {
            f[3] = ssnOk(ssn);
            f[4] = false;
        }
    }
    f[0] = personNameOk(first);
    f[1] = middleNameOk(middle);
    const QString street = u.removeSpace(s.street), city = u.removeSpace(s.city);
    f[5] = streetOk(street);
    f[6] = cityOk(city);
    if (notUs)
        f[67] = provinceOk(s.freeState);
    else
        f[7] = listedState(s.state);
    const QString zip = u.removeSpace(s.zip);
    f[8] = notUs ? foreignPostalCodeOk(zip) : usZipOk(zip, s.state);
    const QString country = u.removeSpace(s.country);
    // A US address is filed without its country, so it names the US.
    f[9] = notUs ? countryOk(country) : usCountryOk(country, s.state, false);
    f[10] = u.isValidPolicy(s.origin);
    // Part II: a sponsor's name, when there is one, as the filing format takes it.
    const QString sponsor = u.removeSpace(s.sponsorName);
    f[11] = sponsor.isEmpty() ? !sponsorWithoutName(s) : businessNameOk(sponsor);
    // The sponsor of its own is filed with its EIN and, when it has a street,
    // its US address: the file's limits hold for them too.
    if (!s.selfInsured && !s.sponsorIsFiler && !fw::fitText(sponsor, fw::TextKind::BusinessName).isEmpty()) {
        const QString ein = u.removeSpace(s.sponsorEin);
        f[kSponsorEinSlot] = ein.isEmpty() || u.isValidTaxID(ein);
        if (!u.removeSpace(s.sponsorStreet).isEmpty()) {
            f[kSponsorStreetSlot] = streetOk(u.removeSpace(s.sponsorStreet));
            f[kSponsorCitySlot] = cityOk(u.removeSpace(s.sponsorCity));
            f[kSponsorStateSlot] = listedState(s.sponsorState);
            f[kSponsorZipSlot] = usZipOk(u.removeSpace(s.sponsorZip), s.sponsorState);
        } else {
            // The file carries the sponsor's address only with its street.
            f[kSponsorStreetSlot] = !addressHasMoreThanStreet(s.sponsorCity, s.sponsorState, s.sponsorZip);
        }
    }
    // The sponsor of its own is printed with its country; the file carries
    // its address as one in the US.
    if (!s.selfInsured && !s.sponsorIsFiler && !sponsor.isEmpty())
        f[kSponsorCountrySlot] = usCountryOk(s.sponsorCountry, s.sponsorState, true);

    bool anyCovered = false;
    for (int k = 1; k <= kRows && !anyCovered; ++k)
        anyCovered = coveredIndividualFiled(s.row[0][k], s.row[2][k]);
    f[kNoCoveredSlot] = anyCovered;
    for (int k = 1; k <= kRows; ++k) {
        const QString& cf = s.row[0][k];
        const QString& cm = s.row[1][k];
        const QString& cl = s.row[2][k];
        const QString& cs = s.row[3][k];
        const QString& cd = s.row[4][k];
        const int n = firstNameSlot(k), sl = ssnSlot(k), d = dobSlot(k);
        // Blanks alone fill nothing: a row that looks empty is not in use.
        if (cf.trimmed().isEmpty() && cm.trimmed().isEmpty() && cl.trimmed().isEmpty() && cs.trimmed().isEmpty()
            && cd.trimmed().isEmpty())
            continue;
        f[n] = personNameOk(cf);
        f[middleNameSlot(k)] = middleNameOk(cm);
        f[lastNameSlot(k)] = personNameOk(cl);
        // Without an SSN a named individual needs a date of birth instead.
        f[sl] = cs.isEmpty() ? !cd.isEmpty() : ssnOk(cs);
        f[d] = cd.isEmpty() ? true : (cs.isEmpty() ? birthDateOk(cd) : false);
        // A person covered in no month says nothing true on the statement
        // or in the file.
        f[noMonthSlot(k)] = s.ticked[k];
    }

    return f;
}

QStringList recipientGenMessages(const RecipientGenFlags& f, const RecipientFields& s)
{
    QStringList messages;
    if (passed(f))
        return messages;
    const Utils u;
    const QString first = u.removeSpace(s.first), middle = u.removeSpace(s.middle), last = u.removeSpace(s.last);
    const QString& ssn = s.ssn;
    const QString& dob = s.dob;
    const QString street = u.removeSpace(s.street), city = u.removeSpace(s.city);
    // Messages in the order of the form, each made only for a slot that failed.
    auto add = [&messages](bool ok, const auto& message) {
        if (!ok)
            messages << message();
    };
    auto fixed = [](const char* text) { return [text] { return QString::fromLatin1(text); }; };
    using fw::rules::TextField;
    using fw::rules::textFieldMessage;
    add(f[0], [&] {
        return textFieldMessage(TextField::PersonName, QStringLiteral("Recipient's First Name"), first,
                                QStringLiteral("Recipient's First Name: Must be between 1 and 20 characters."));
    });
    add(f[1], [&] {
        return textFieldMessage(TextField::MiddleName, QStringLiteral("Recipient's Middle Name"), middle,
                                QStringLiteral("Recipient's Middle Name: Must be letters, at most 20 characters."));
    });
    add(f[2], [&] {
        return textFieldMessage(TextField::PersonName, QStringLiteral("Recipient's Last Name"), last,
                                QStringLiteral("Recipient's Last Name: Must be between 1 and 20 characters."));
    });
    if (!f[3])
        messages << fw::rules::ssnMessage(QStringLiteral("Recipient's SSN"), ssn,
                                          QStringLiteral("Recipient's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX "
                                                         "and if DOB is blank then SSN is must."));
    // Neither an SSN nor a birth date is one fault, which the SSN's message
    // names; the birth date field is only coloured with it.
    if (!f[4]) {
        if (!ssn.isEmpty())
            messages << QStringLiteral("Recipient's DOB is not required if SSN is given.");
        else if (!dob.isEmpty() && !fw::rules::birthDateOk(dob))
            messages << QStringLiteral("Recipient's Date of Birth: Must be a real date of the form (YYYY-MM-DD)");
    }
    add(f[5], [&] {
        return textFieldMessage(TextField::Street, QStringLiteral("Recipient's Address"), street,
                                QStringLiteral("Recipient's Address: Must be between 1 and 35 characters."));
    });
    add(f[6], [&] {
        return textFieldMessage(TextField::City, QStringLiteral("Recipient's City"), city,
                                QStringLiteral("Recipient's City: Must be between 1 and 22 characters."));
    });
    add(f[7], fixed("Recipient's State: Please select a State or Province."));
    add(f[67], [&] {
        return fw::rules::givenFieldMessage(TextField::Province, QStringLiteral("Recipient's State"), s.freeState,
                                QStringLiteral("Recipient's State: Must be 1 to 17 letters, blanks or dashes, as the "
                                               "file takes it."));
    });
    add(f[9], [&] {
        const QString rule = QStringLiteral("Recipient's Country: Must be between 1 and 15 characters and it should "
                                            "not have any numerics.");
        return s.notUs ? fw::rules::givenFieldMessage(TextField::Country, QStringLiteral("Recipient's Country"),
                                                      u.removeSpace(s.country), rule)
                       : fw::rules::usCountryMessage(QStringLiteral("Recipient's Country"), u.removeSpace(s.country),
                                                     rule, true);
    });
    add(f[8], [&] {
        return s.notUs ? fw::rules::givenFieldMessage(TextField::PostalCode, QStringLiteral("Recipient's Postal Code"),
                                          u.removeSpace(s.zip),
                                          QStringLiteral("Recipient's Postal Code: Must be at most 10 characters."))
                       : fw::rules::usZipMessage(QStringLiteral("Recipient's ZIP"), u.removeSpace(s.zip), s.state);
    });
    add(f[10], fixed("Recipient's 'Origin of the Policy' must be of any value from 'A' to 'G' or 'a' to 'g'."));
    add(f[11], [&] {
        if (u.removeSpace(s.sponsorName).isEmpty())
            return QStringLiteral("Employer Sponsoring Coverage's Name is empty, so its EIN and address would be "
                                  "printed but left out of the file: enter the name, or empty them.");
        return fw::rules::givenFieldMessage(TextField::BusinessName, QStringLiteral("Employer Sponsoring Coverage's Name"),
                                u.removeSpace(s.sponsorName),
                                QStringLiteral("Employer Sponsoring Coverage's Name: Must be at most 75 characters of "
                                               "letters, digits and - ( ) & ' , ."));
    });
    add(f[kSponsorEinSlot], fixed("Employer Sponsoring Coverage's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX."));
    add(f[kSponsorStreetSlot], [&] {
        if (u.removeSpace(s.sponsorStreet).isEmpty())
            return QStringLiteral("Employer Sponsoring Coverage's Address is empty, so its city, state and ZIP "
                                  "would be left out of the file: enter the street, or empty them.");
        return textFieldMessage(TextField::Street, QStringLiteral("Employer Sponsoring Coverage's Address"),
                                u.removeSpace(s.sponsorStreet),
                                QStringLiteral("Employer Sponsoring Coverage's Address must be valid."));
    });
    add(f[kSponsorCitySlot], [&] {
        return textFieldMessage(TextField::City, QStringLiteral("Employer Sponsoring Coverage's City"),
                                u.removeSpace(s.sponsorCity),
                                QStringLiteral("Employer Sponsoring Coverage's City: Must be between 1 and 22 characters."));
    });
    add(f[kSponsorStateSlot], [&] {
        return QStringLiteral("Employer Sponsoring Coverage's State: \"%1\" is not a US state; write its code (TX) or "
                              "name.")
            .arg(s.sponsorState.trimmed());
    });
    add(f[kSponsorZipSlot], [&] {
        return fw::rules::usZipMessage(QStringLiteral("Employer Sponsoring Coverage's ZIP"), u.removeSpace(s.sponsorZip),
                                       s.sponsorState);
    });
    add(f[kSponsorCountrySlot], [&] {
        return fw::rules::usCountryMessage(QStringLiteral("Employer Sponsoring Coverage's Country"),
                                           u.removeSpace(s.sponsorCountry),
                                           QStringLiteral("Employer Sponsoring Coverage's Country: Must be between 1 "
                                                          "and 15 characters and it should not have any numerics."),
                                           false);
    });
    add(f[kNoCoveredSlot], [] { return fw::rules::noCoveredIndividualMessage(); });
    for (int k = 1; k <= kRows; ++k) {
        // Row 15's name messages have always been written without the full stop.
        const char* stop = k == 15 ? "" : ".";
        add(f[firstNameSlot(k)], [&] {
            return textFieldMessage(
                TextField::PersonName, rowMessage("Recipient's Covered Individual First Name%L", k), s.row[0][k],
                rowMessage("Recipient's Covered Individual First Name%L: Must be between 1 and 20 characters", k)
                    + QLatin1String(stop));
        });
        add(f[middleNameSlot(k)], [&] {
            return textFieldMessage(
                TextField::MiddleName, rowMessage("Recipient's Covered Individual Middle Name%L", k), s.row[1][k],
                rowMessage("Recipient's Covered Individual Middle Name%L: Must be letters, at most 20 characters.", k));
        });
        add(f[lastNameSlot(k)], [&] {
            return textFieldMessage(
                TextField::PersonName, rowMessage("Recipient's Covered Individual Last Name%L", k), s.row[2][k],
                rowMessage("Recipient's Covered Individual Last Name%L: Must be between 1 and 20 characters", k)
                    + QLatin1String(stop));
        });
        add(f[ssnSlot(k)], [&] {
            return fw::rules::ssnMessage(
                rowMessage("Recipient's Covered Individual SSN%L", k), s.row[3][k],
                rowMessage("Recipient's Covered Individual SSN%L: Must be of form XXX-XX-XXXX or XXXXXXXXX and if "
                           "DOB%L is blank then SSN%L is must.",
                           k));
        });
        add(f[dobSlot(k)], [&] {
            return s.row[3][k].isEmpty()
                ? rowMessage("Recipient's Covered Individual DOB%L: Must be a real date of the form (YYYY-MM-DD).", k)
                : rowMessage("Recipient's Covered Individual DOB%L is not required if SSN%L is given.", k);
        });
        add(f[noMonthSlot(k)], [&] {
            return fw::rules::noCoveredMonthMessage(rowMessage("Recipient's Covered Individual %L", k), s.row[0][k],
                                                    s.row[2][k]);
        });
    }
    return messages;
}

RecipientGenCheck validateRecipientGen(const RecipientFields& s)
{
    RecipientGenCheck r;
    r.flags = recipientGenFlags(s);
    r.messages = recipientGenMessages(r.flags, s);
    return r;
}

const QList<QPair<QString, int>>& recipientColouredFields()
{
    static const QList<QPair<QString, int>> list = [] {
        QList<QPair<QString, int>> l = {
            {QStringLiteral("Fname"), 0},  {QStringLiteral("Mname"), 1},  {QStringLiteral("Lname"), 2},
            {QStringLiteral("SSN"), 3},    {QStringLiteral("EmprName"), 11},
            {QStringLiteral("DOB"), 4},    {QStringLiteral("Street"), 5}, {QStringLiteral("City"), 6},
            {kNotUsState, 67},             {QStringLiteral("ZIP"), 8},    {QStringLiteral("Country"), 9},
            {QStringLiteral("ID_HealthCov"), 10},
            {QStringLiteral("EmprEIN"), kSponsorEinSlot},       {QStringLiteral("EmprAddr"), kSponsorStreetSlot},
            {QStringLiteral("EmprCity"), kSponsorCitySlot},     {QStringLiteral("EmprState"), kSponsorStateSlot},
            {QStringLiteral("EmprZIP"), kSponsorZipSlot},       {QStringLiteral("EmprCountry"), kSponsorCountrySlot},
        };
        for (int k = 1; k <= kRows; ++k) {
            l.append({rowName(QStringLiteral("Fname"), k), firstNameSlot(k)});
            l.append({rowName(QStringLiteral("SSN"), k), ssnSlot(k)});
            l.append({rowName(QStringLiteral("DOB"), k), dobSlot(k)});
        }
        for (int k = 1; k <= kRows; ++k)
            l.append({rowName(QStringLiteral("Lname"), k), lastNameSlot(k)});
        for (int k = 1; k <= kRows; ++k)
            l.append({rowName(QStringLiteral("Mname"), k), middleNameSlot(k)});
        for (int k = 1; k <= kRows; ++k)
            l.append({allYearBox(k), noMonthSlot(k)});
        // A statement with no covered individual: where the first one goes.
        l.append({rowName(QStringLiteral("Fname"), 1), kNoCoveredSlot});
        l.append({rowName(QStringLiteral("Lname"), 1), kNoCoveredSlot});
        return l;
    }();
    return list;
}

QString recipientInstructions()
{
    auto line = [](int blanks, const char* text) { return QString(blanks, u' ') + QString::fromLatin1(text); };
    QString t;
    t += line(3, "1095-B") + u'\n' + u'\n';
    // Each part of the form starts with a carriage return.
    t += u'\r' + line(4, "Lines 1-7:  Enter the Responsible Individual Name and address details where SSN "
                         "(111-11-1111) DOB in the format as YYYY/MM/DD if SSN is blank.") + u'\n';
    t += line(4, "Line 8: This is the code for the type of coverage in which you or other covered individuals "
                 "were enrolled.Only one letter will be entered on this line. (A - G / a - g)") + u'\n';
    for (const char* code : {"A.Small Business Health Options Program(SHOP)", "B.Employer - sponsored coverage",
                             "C.Government - sponsored program", "D.Individual market insurance",
                             "E.Multiemployer plan", "F.Other designated minimum essential coverage",
                             "G.Individual coverage health reimbursement arrangement(HRA)"})
        t += line(16, code) + u'\n';
    t += u'\r' + line(4, "Lines 10 - 15: If you had employer - sponsored health insurance, this section may provide "
                         "information on the employer that provided the coverage.") + u'\n';
    t += line(28, "Even if you have employer - sponsored health insurance, you may leave this section blank.") + u'\n';
    t += line(28, "If this section is left blank, you do not need to fill it out or submit it to your employer or "
                  "other coverage provider.") + u'\n';
    t += u'\r' + line(4, "Lines 16 - 22: This section contains information about the coverage provider(insurance "
                         "company, self - insured employer, government agency sponsoring") + u'\n';
    t += line(21, "coverage through a government programme such as Medicaid or Medicare, or other coverage "
                  "sponsor).") + u'\n';
    t += u'\r' + line(4, "Covered Individuals: This section includes each covered individual's name, SSN, or other "
                         "TIN, and coverage details.") + u'\r';
    t += line(39, "If no SSN or other TIN is supplied in column(b), a date of birth will be entered in column (c).") + u'\r';
    t += line(39, "If the individual was covered for at least one day in each month of the year, column (d) will "
                  "be checked.") + u'\r';
    t += line(39, "Individuals who were covered for some but not all months will have data entered in column (e) "
                  "showing the months for which they were covered.") + u'\r';
    t += line(39, "If there are more than six covered individuals, information regarding the extra covered "
                  "individuals can be found in Continuation Sheet(s).");
    return t;
}

} // namespace fw::gen
