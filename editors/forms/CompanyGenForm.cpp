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
const QString kForeignPostalMessage =
    QStringLiteral("Employer's Postal Code: Must be at most 10 letters, digits, blanks or dashes.");

} // namespace

CompanyGenCheck validateCompanyGen(const FormSnapshot& s)
{
    auto t = [&s](const QString& name) { return s.text(name).trimmed(); };
    const bool notUs = s.tick(kNotUsBox);
    CompanyGenCheck r;
    auto& f = r.flags;
    f[0] = fw::rules::businessNameOk(t(kName));
    f[1] = Utils().isValidTaxID(t(QStringLiteral("EIN_text")));
    f[2] = fw::rules::contactNameOk(t(QStringLiteral("Fname_txt")));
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
    f[7] = fw::rules::countryOk(t(QStringLiteral("Country_txt")));
    f[9] = Utils().isValidPhone(t(QStringLiteral("Contact_Tel_no_txt")));
    const QString zip = t(QStringLiteral("Zip_ForeignPostalCode_txt"));
    f[8] = notUs ? fw::rules::foreignPostalCodeOk(zip) : fw::rules::usZipOk(zip, s.text(kStatePopup));

    for (int i : {0, 1, 2, 3, 9, 4, 5, 6, 10, 7, 8}) {
        if (f[i])
            continue;
        const QString message = (i == 8 && notUs) ? kForeignPostalMessage : QString::fromLatin1(kMessages[i]);
        using fw::rules::TextField;
        if (i == 4)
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
    };
    return list;
}

} // namespace fw::gen
