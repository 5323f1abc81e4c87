#include "editors/forms/CompanyGenForm.h"

#include "records/FormFamily.h"
#include "editors/forms/FieldRules.h"
#include "records/Utils.h"

namespace fw::gen {

using namespace employer;

const QList<EmployerTextField>& employerTextFields()
{
    static const QList<EmployerTextField> fields = {
        {kName, QStringLiteral("name1"), fw::rules::kBusinessName, fw::rules::kBusinessName, true},
        {QStringLiteral("EIN_text"), QStringLiteral("EIN"), 11, 11, true},
        {QStringLiteral("Fname_txt"), QStringLiteral("contact"), 20, 20, true},
        {kMiddleName, QStringLiteral("contactmiddle"), 20, 0, true},
        {QStringLiteral("Lname_txt"), QStringLiteral("contact1"), 20, 20, true},
        {QStringLiteral("Contact_Tel_no_txt"), QStringLiteral("contactPhone"), 15, 0, true},
        {QStringLiteral("Street_txt"), QStringLiteral("address"), fw::rules::streetBoxLength(), fw::rules::streetBoxLength(), true},
        {QStringLiteral("City_town_txt"), QStringLiteral("city"), fw::rules::cityBoxLength(), fw::rules::cityBoxLength(), true},
        {kNotUsState, QStringLiteral("state"), fw::rules::provinceBoxLength(), 0, false},
        {QStringLiteral("Country_txt"), QStringLiteral("Country1"), 15, 15, true},
        {QStringLiteral("Zip_ForeignPostalCode_txt"), QStringLiteral("zip"), 10, 10, true},
        {QStringLiteral("Issuer_Name_txt"), QStringLiteral("IssuerName"), fw::rules::kBusinessName, fw::rules::kBusinessName, true},
        {QStringLiteral("Issuer_EIN_txt"), QStringLiteral("IssuerEIN"), 11, 11, true},
        {QStringLiteral("Issuer_Contact_Telno_txt"), QStringLiteral("IssuerCtPhone"), 15, 0, true},
        {QStringLiteral("Issuer_Street_txt"), QStringLiteral("IssuerStreet"), fw::rules::streetBoxLength(), fw::rules::streetBoxLength(), true},
        {QStringLiteral("Issuer_CityTown"), QStringLiteral("IssuerCity"), fw::rules::cityBoxLength(), fw::rules::cityBoxLength(), true},
        {QStringLiteral("Issuer_Country_txt"), QStringLiteral("IssuerCountry"), 15, 15, true},
        {QStringLiteral("Issuer_ZipForeignPostalCode_txt"), QStringLiteral("IssuerZip"), 10, 10, true},
    };
    return fields;
}

FormSnapshot companyToSnapshot(const CompanyGENInfo& c)
{
    FormSnapshot s;
    const bool notUs = c.getaddress_gencomp_notus();
    s.setTick(kNotUsBox, notUs);
    for (const auto& f : employerTextFields())
        if (f.outlet != kNotUsState)
            s.setText(f.outlet, c.fieldValue(f.field).toString());
    s.setText(kNotUsState, notUs ? c.getState() : QString());
    s.setText(kStatePopup, notUs ? QStringLiteral("None") : c.getState());
    s.setText(kIssuerStatePopup, c.getIssuerState());
    return s;
}

void snapshotToCompany(const FormSnapshot& s, CompanyGENInfo& c)
{
    for (const auto& f : employerTextFields()) {
        if (f.outlet == kNotUsState)
            continue;
        const QString t = s.text(f.outlet);
        c.setFieldValue(f.field, f.trimmed ? Utils().removeSpace(t) : t);
    }
    const bool notUs = s.tick(kNotUsBox);
    c.setaddress_gencomp_notus(notUs);
    c.setState(notUs ? s.text(kNotUsState) : s.text(kStatePopup));
    c.setIssuerState(s.text(kIssuerStatePopup));
    c.setType(fw::employerType(fw::FormFamily::GEN));
}

bool CompanyGenCheck::passed() const
{
    for (bool f : flags)
        if (!f)
            return false;
    return true;
}

namespace {

const char* const kMessages[11] = {
    "Emplyer's Name: Must be between 1 and 75 characters.",
    "Employer's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX.",
    "Contact Person First Name: Numerics and Special characters are not allowed.",
    "Contact Person Last Name: Numerics and Special characters are not allowed.",
    "Employer's Street address must be valid.",
    "Employer's City: Must be between 1 and 22 characters.",
    "Employer's State: Please select a State or Province.",
    "Employer's Country: Must be between 1 and 15 characters and it should not have any numerics.",
    "Employer's ZIP: Must be of form XXXXX or XXXXX-XXXX.",
    "Contact's Phone: Must have 10 to 15 digits, as XXX-XXX-XXXX or (XXX) XXX-XXXX.",
    "Employer's State: Must be 1 to 17 letters, blanks or dashes, as the file takes it.",
};
const QString kForeignPostalMessage = QStringLiteral("Employer's Postal Code: Must be at most 10 characters.");

const QString kIssuerName = QStringLiteral("Issuer_Name_txt");
const QString kIssuerEIN = QStringLiteral("Issuer_EIN_txt");
const QString kIssuerPhone = QStringLiteral("Issuer_Contact_Telno_txt");
const QString kIssuerStreet = QStringLiteral("Issuer_Street_txt");
const QString kIssuerCity = QStringLiteral("Issuer_CityTown");
const QString kIssuerZip = QStringLiteral("Issuer_ZipForeignPostalCode_txt");
const QString kIssuerCountry = QStringLiteral("Issuer_Country_txt");

} // namespace

CompanyGenFlags companyGenFlags(const FormSnapshot& s)
{
    auto t = [&s](const QString& name) { return s.text(name).trimmed(); };
    const bool notUs = s.tick(kNotUsBox);
    CompanyGenFlags f{};
    f[0] = fw::rules::businessNameOk(t(kName));
    f[1] = Utils().isValidTaxID(t(QStringLiteral("EIN_text")));
    f[2] = fw::rules::contactNameOk(t(QStringLiteral("Fname_txt")));
    f[slot::ContactMiddle] = fw::rules::middleNameOk(t(kMiddleName));
    f[3] = fw::rules::contactNameOk(t(QStringLiteral("Lname_txt")));
    f[4] = fw::rules::streetOk(t(QStringLiteral("Street_txt")));
    f[5] = fw::rules::cityOk(t(QStringLiteral("City_town_txt")));
    f[6] = true;
    f[10] = true;
    if (notUs) {
        f[10] = fw::rules::provinceOk(t(kNotUsState));
    } else {
        // A kept state that no list entry matches fails like "None".
        const QString state = s.text(kStatePopup);
        f[6] = fw::rules::listedState(state);
    }
    // A US address is filed without its country, so it names the US.
    f[7] = notUs ? fw::rules::countryOk(t(QStringLiteral("Country_txt")))
                 : fw::rules::usCountryOk(t(QStringLiteral("Country_txt")), s.text(kStatePopup), false);
    f[9] = Utils().isValidPhone(t(QStringLiteral("Contact_Tel_no_txt")));
    const QString zip = t(QStringLiteral("Zip_ForeignPostalCode_txt"));
    f[8] = notUs ? fw::rules::foreignPostalCodeOk(zip) : fw::rules::usZipOk(zip, s.text(kStatePopup));

    // The issuer, filed with every 1095-B: a name and an EIN, a telephone
    // when given, and a US address when it has a street.
    f[slot::IssuerName] = fw::rules::businessNameOk(t(kIssuerName));
    f[slot::IssuerEIN] = Utils().isValidTaxID(t(kIssuerEIN));
    f[slot::IssuerPhone] = t(kIssuerPhone).isEmpty() || Utils().isValidPhone(t(kIssuerPhone));
    const QString issuerState = s.text(kIssuerStatePopup);
    f[slot::IssuerStreet] = f[slot::IssuerCity] = f[slot::IssuerState] = f[slot::IssuerZip] = true;
    if (!t(kIssuerStreet).isEmpty()) {
        f[slot::IssuerStreet] = fw::rules::streetOk(t(kIssuerStreet));
        f[slot::IssuerCity] = fw::rules::cityOk(t(kIssuerCity));
        f[slot::IssuerState] = fw::rules::listedState(issuerState);
        f[slot::IssuerZip] = fw::rules::usZipOk(t(kIssuerZip), issuerState);
    } else {
        // Without its street the file carries none of the address.
        f[slot::IssuerStreet] = !fw::rules::addressHasMoreThanStreet(t(kIssuerCity), issuerState, t(kIssuerZip));
    }
    f[slot::IssuerCountry] = fw::rules::usCountryOk(t(kIssuerCountry), issuerState, true);
    return f;
}

CompanyGenCheck validateCompanyGen(const FormSnapshot& s)
{
    auto t = [&s](const QString& name) { return s.text(name).trimmed(); };
    const bool notUs = s.tick(kNotUsBox);
    const QString zip = t(QStringLiteral("Zip_ForeignPostalCode_txt"));
    const QString issuerState = s.text(kIssuerStatePopup);
    CompanyGenCheck r;
    r.flags = companyGenFlags(s);
    const CompanyGenFlags& f = r.flags;

    using fw::rules::TextField;
    using fw::rules::textFieldMessage;
    for (int i : {0, 1, 2, slot::ContactMiddle, 3, 9, 4, 5, 6, 10, 7, 8}) {
        if (f[i])
            continue;
        const QString message = i == slot::ContactMiddle
            ? QStringLiteral("Contact Person Middle Name: Must be letters, at most 20 characters.")
            : (i == 8 && notUs) ? kForeignPostalMessage
                                : QString::fromLatin1(kMessages[i]);
        const auto named = [&](TextField field, const QString& label, const QString& control) {
            const QString text = t(control);
            return text.isEmpty() ? message : textFieldMessage(field, label, text, message);
        };
        if (i == 0)
            r.messages << named(TextField::BusinessName, QStringLiteral("Employer's Name"), kName);
        else if (i == 2)
            r.messages << named(TextField::ContactName, QStringLiteral("Contact Person First Name"),
                                QStringLiteral("Fname_txt"));
        else if (i == 3)
            r.messages << named(TextField::ContactName, QStringLiteral("Contact Person Last Name"),
                                QStringLiteral("Lname_txt"));
        else if (i == slot::ContactMiddle)
            r.messages << textFieldMessage(TextField::MiddleName, QStringLiteral("Contact Person Middle Name"),
                                           t(kMiddleName), message);
        else if (i == 10)
            r.messages << named(TextField::Province, QStringLiteral("Employer's State"), kNotUsState);
        else if (i == 7 && notUs)
            r.messages << named(TextField::Country, QStringLiteral("Employer's Country"), QStringLiteral("Country_txt"));
        else if (i == 7)
            r.messages << fw::rules::usCountryMessage(QStringLiteral("Employer's Country"), t(QStringLiteral("Country_txt")),
                                                      message, true);
        else if (i == 8 && notUs)
            r.messages << named(TextField::PostalCode, QStringLiteral("Employer's Postal Code"),
                                QStringLiteral("Zip_ForeignPostalCode_txt"));
        else if (i == 4)
            r.messages << fw::rules::textFieldMessage(TextField::Street, QStringLiteral("Employer's Street address"),
                                                      t(QStringLiteral("Street_txt")), message);
        else if (i == 5)
            r.messages << fw::rules::textFieldMessage(TextField::City, QStringLiteral("Employer's City"),
                                                      t(QStringLiteral("City_town_txt")), message);
        else if (i == 8 && !notUs)
            r.messages << fw::rules::usZipMessage(QStringLiteral("Employer's ZIP"), zip, s.text(kStatePopup));
        else
            r.messages << message;
    }
    if (!f[slot::IssuerName])
        r.messages << (t(kIssuerName).isEmpty()
                           ? QStringLiteral("Issuer's Name is empty: every 1095-B names its issuer; enter it.")
                           : textFieldMessage(TextField::BusinessName, QStringLiteral("Issuer's Name"), t(kIssuerName),
                                              QStringLiteral("Issuer's Name: Must be between 1 and 75 characters.")));
    if (!f[slot::IssuerEIN])
        r.messages << QStringLiteral("Issuer's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX.");
    if (!f[slot::IssuerPhone])
        r.messages << QStringLiteral("Issuer's Contact Telephone: Must have 10 to 15 digits, as XXX-XXX-XXXX or (XXX) "
                                     "XXX-XXXX.");
    if (!f[slot::IssuerStreet])
        r.messages << (t(kIssuerStreet).isEmpty()
                           ? QStringLiteral("Issuer's Street Address is empty, so its city, state and ZIP would be left "
                                            "out of the file: enter the street, or empty them.")
                           : textFieldMessage(TextField::Street, QStringLiteral("Issuer's Street Address"),
                                              t(kIssuerStreet), QStringLiteral("Issuer's Street Address must be valid.")));
    if (!f[slot::IssuerCity])
        r.messages << textFieldMessage(TextField::City, QStringLiteral("Issuer's City"), t(kIssuerCity),
                                       QStringLiteral("Issuer's City: Must be between 1 and 22 characters."));
    if (!f[slot::IssuerState])
        r.messages << QStringLiteral("Issuer's State: Please select a State.");
    if (!f[slot::IssuerZip])
        r.messages << fw::rules::usZipMessage(QStringLiteral("Issuer's ZIP"), t(kIssuerZip), issuerState);
    if (!f[slot::IssuerCountry])
        r.messages << fw::rules::usCountryMessage(
            QStringLiteral("Issuer's Country"), t(kIssuerCountry),
            QStringLiteral("Issuer's Country: Must be between 1 and 15 characters and it should not have any numerics."),
            false);
    return r;
}

const QList<QPair<QString, int>>& employerColouredFields()
{
    static const QList<QPair<QString, int>> list = {
        {kName, 0},
        {QStringLiteral("EIN_text"), 1},
        {QStringLiteral("Fname_txt"), 2},
        {QStringLiteral("Lname_txt"), 3},
        {QStringLiteral("Street_txt"), 4},
        {QStringLiteral("City_town_txt"), 5},
        {kNotUsState, 10},
        {QStringLiteral("Country_txt"), 7},
        {QStringLiteral("Zip_ForeignPostalCode_txt"), 8},
        {QStringLiteral("Contact_Tel_no_txt"), 9},
        {kMiddleName, slot::ContactMiddle},
        {kIssuerName, slot::IssuerName},
        {kIssuerEIN, slot::IssuerEIN},
        {kIssuerPhone, slot::IssuerPhone},
        {kIssuerStreet, slot::IssuerStreet},
        {kIssuerCity, slot::IssuerCity},
        {kIssuerZip, slot::IssuerZip},
        {kIssuerCountry, slot::IssuerCountry},
    };
    return list;
}

} // namespace fw::gen
