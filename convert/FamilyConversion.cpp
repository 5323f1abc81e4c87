#include "convert/FamilyConversion.h"

#include "platform/Log.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

namespace fw::convert {

namespace {

const QStringList& coveredColumns()
{
    static const QStringList columns = {QStringLiteral("CName"), QStringLiteral("CMName"), QStringLiteral("CLName"),
                                        QStringLiteral("SSN"),   QStringLiteral("DOB"),    QStringLiteral("All"),
                                        QStringLiteral("Jan"),   QStringLiteral("Feb"),    QStringLiteral("Mar"),
                                        QStringLiteral("Apr"),   QStringLiteral("May"),    QStringLiteral("Jun"),
                                        QStringLiteral("Jul"),   QStringLiteral("Aug"),    QStringLiteral("Sep"),
                                        QStringLiteral("Oct"),   QStringLiteral("Nov"),    QStringLiteral("Dec")};
    return columns;
}

// The 18 covered-individual rows, field by field (both records name them alike).
template <class From, class To>
void copyCovered(const From& from, To& to)
{
    for (int n = 1; n <= 18; ++n)
        for (const QString& c : coveredColumns()) {
            const QString name = c + QString::number(n);
            to.setFieldValue(name, from.fieldValue(name));
        }
}

void tell(const QString& title, const QString& text)
{
    fwDatabase::NewMessageDialog(QString(), text, 4, title, false, false);
}

bool confirmed(const QString& text)
{
    return fwDatabase::NewMessageDialog(QString(), text, 10, QStringLiteral("Confirmation"), false, false) == 8;
}

QString failedText()
{
    return QStringLiteral("The employer could not be converted, so the database was left as it was. To resolve this "
                          "issue, check that the database file can be written and that the disk has free space, then "
                          "convert again.");
}

} // namespace

CompanyALEInfo aleEmployerFrom(const CompanyGENInfo& s)
{
    CompanyALEInfo r;
    r.setName(s.getName());
    r.setEIN(s.getTaxID1());
    r.setStreet(s.getAddress());
    r.setCity(s.getCity());
    r.setaddress_Alecomp_notus(s.getaddress_gencomp_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setContact(s.getContact());
    r.setContact1(s.getContact1());
    r.setContactPhone(s.getContactPhone());
    return r;
}

CompanyGENInfo genEmployerFrom(const CompanyALEInfo& s)
{
    CompanyGENInfo r;
    r.setName(s.getName());
    r.setTaxID1(s.getEIN());
    r.setAddress(s.getStreet());
    r.setCity(s.getCity());
    r.setaddress_gencomp_notus(s.getaddress_Alecomp_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setContact(s.getContact());
    r.setContact1(s.getContact1());
    r.setContactPhone(s.getContactPhone());
    r.setIssuerState(QStringLiteral("None"));
    return r;
}

RecipientALEInfo aleEmployeeFrom(const RecipientGENInfo& s, int companyKey)
{
    RecipientALEInfo r;
    r.setName(s.getName().left(17));
    r.setMName(s.getMName().left(1));
    r.setLName(s.getLName().left(17));
    r.setSSN(s.getSSN());
    r.setStreet(s.getStreet());
    r.setCity(s.getCity());
    r.setaddress_alerec_notus(s.getaddress_genrec_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setCompany_FK(companyKey);
    copyCovered(s, r);
    return r;
}

RecipientGENInfo genRecipientFrom(const RecipientALEInfo& s, int companyKey)
{
    RecipientGENInfo r;
    r.setName(s.getName());
    r.setMName(s.getMName());
    r.setLName(s.getLName());
    r.setSSN(s.getSSN());
    r.setStreet(s.getStreet());
    r.setCity(s.getCity());
    r.setaddress_genrec_notus(s.getaddress_alerec_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setCompany_FK(companyKey);
    copyCovered(s, r);
    return r;
}

int convertGENtoALE(CompanyDatabase& db, int genKey)
{
    if (!db.IsReady())
        return -1;
    const CompanyGENInfo source = db.getCompanyInfo(genKey);
    if (source.getPK() != genKey)
        return -1;
    fw::sql::Transaction t(db.db());
    if (!t.ok())
        return -1;
    CompanyALEInfo employer = aleEmployerFrom(source);
    if (!db.insertCompanyALEInfo(employer))
        return -1;
    const int key = employer.getPK();
    for (const RecipientGENInfo& from : db.getGENRecipients(genKey)) {
        RecipientALEInfo copy = aleEmployeeFrom(from, key);
        // A source goes only once its copy is stored.
        if (!db.insertALERecipientInfo(copy) || !db.deleteGENRecipient(from))
            return -1;
    }
    if (!db.deleteCompany(source) || !t.commit())
        return -1;
    return key;
}

int convertALEtoGEN(CompanyDatabase& db, int aleKey)
{
    if (!db.IsReady())
        return -1;
    const CompanyALEInfo source = db.getCompanyALEInfo(aleKey);
    if (source.getPK() != aleKey)
        return -1;
    fw::sql::Transaction t(db.db());
    if (!t.ok())
        return -1;
    CompanyGENInfo employer = genEmployerFrom(source);
    if (!db.insertCompanyInfo(employer))
        return -1;
    const int key = employer.getPK();
    for (const RecipientALEInfo& from : db.getALERecipients(aleKey)) {
        RecipientGENInfo copy = genRecipientFrom(from, key);
        RecipientGENInfo1 sponsor; // empty, not checked
        if (!db.insertGENRecipientInfo(copy) || !db.insertGENRecipientInfo_2(copy, sponsor, copy.getPK()) ||
            !db.deleteALERecipient(from))
            return -1;
    }
    if (!db.deleteALECompany(source) || !t.commit())
        return -1;
    return key;
}

namespace {

// One direction of the menu command; the two differ only in these.
struct ConversionCommand {
    int family; // the family the chosen employer must be in
    const char* wrongFamilyText;
    const char* confirmText;
    bool refreshWhenDeclined;
    int (*convert)(CompanyDatabase&, int);
    const char* failureLog;
    const char* doneText;
};

bool runConversionCommand(CompanyDatabase& db, int family, const QList<int>& selectedCompanies,
                          const ConversionCommand& c)
{
    if (family != c.family) {
        tell(QStringLiteral("Conversion Failed"), QString::fromLatin1(c.wrongFamilyText));
        return false;
    }
    if (selectedCompanies.isEmpty())
        return false;
    if (!confirmed(QString::fromLatin1(c.confirmText)))
        return c.refreshWhenDeclined;
    if (c.convert(db, selectedCompanies.first()) < 0) {
        qCWarning(fwLog) << c.failureLog;
        tell(QStringLiteral("Conversion Failed"), failedText());
        return true;
    }
    tell(QStringLiteral("Confirmation"), QString::fromLatin1(c.doneText));
    return true;
}

} // namespace

bool ConvertGENtoALE(CompanyDatabase& db, int family, const QList<int>& selectedCompanies)
{
    static const ConversionCommand command{0,
                                           "Please Select General Employer to Convert.",
                                           "Are you sure you want to convert General to ALE Employer.",
                                           true,
                                           &convertGENtoALE,
                                           "conversion to the 1094-C family failed and was rolled back",
                                           "General to ALE Conversion Successfully Completed"};
    return runConversionCommand(db, family, selectedCompanies, command);
}

bool ConvertALEtoGEN(CompanyDatabase& db, int family, const QList<int>& selectedCompanies)
{
    static const ConversionCommand command{1,
                                           "Please Select ALE Employer to Convert.",
                                           "Are you sure you want to convert ALE to General Employer.",
                                           false,
                                           &convertALEtoGEN,
                                           "conversion to the 1094-B family failed and was rolled back",
                                           "ALE to General Employer Conversion Successfully Completed"};
    return runConversionCommand(db, family, selectedCompanies, command);
}

} // namespace fw::convert
