#include "storage/company/StorageMaps.h"

namespace fw::storage {

namespace {
QString s(const char* text) { return QString::fromLatin1(text); }
}

const QList<Column<CompanyGENInfo>>& genCompanyColumns()
{
    using R = CompanyGENInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("name"), "name1"),
        col<R>(s("EIN"), "EIN", Conv::Cipher),
        col<R>(s("address"), "address"),
        col<R>(s("city"), "city"),
        col<R>(s("state"), "state"),
        col<R>(s("zip"), "zip"),
        col<R>(s("country"), "Country1"),
        col<R>(s("contact"), "contact"),
        col<R>(s("contact1"), "contact1"),
        col<R>(s("contactmiddle"), "contactmiddle"),
        col<R>(s("contactPhone"), "contactPhone"),
        col<R>(s("validated"), "validated", Conv::FlagOne),
        col<R>(s("GENC_NOTUS"), "address_not_us_checkbox", Conv::Flag),
    };
    return cols;
}

const QList<Column<CompanyGENInfo>>& genCompanyReadColumns()
{
    using R = CompanyGENInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("pk"), "PK", Conv::Int),
        col<R>(s("SubmissionID"), "SubmissionId", Conv::Int),
        col<R>(s("Record_Id"), "RecordId", Conv::Int),
        col<R>(s("Orig_SubmissionID"), "OriginalSubmissionId", Conv::Int),
    };
    return cols;
}

const QList<Column<CompanyGENInfo>>& genIssuerColumns()
{
    using R = CompanyGENInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("Issuer_name"), "IssuerName"),
        col<R>(s("Issuer_SSN"), "IssuerEIN", Conv::Cipher),
        col<R>(s("Issuer_address"), "IssuerStreet"),
        col<R>(s("Issuer_city"), "IssuerCity"),
        col<R>(s("Issuer_State"), "IssuerState"),
        col<R>(s("Issuer_zip"), "IssuerZip"),
        col<R>(s("Issuer_country"), "IssuerCountry"),
        col<R>(s("Issuer_Con_Phone"), "IssuerCtPhone"),
    };
    return cols;
}

const QList<Column<CompanyALEInfo>>& aleCompanyColumns()
{
    using R = CompanyALEInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("name"), "Name"),
        col<R>(s("EIN"), "EIN", Conv::Cipher),
        col<R>(s("address"), "Street"),
        col<R>(s("city"), "City"),
        col<R>(s("state"), "State"),
        col<R>(s("zip"), "Zip"),
        col<R>(s("country"), "Country1"),
        col<R>(s("contact"), "CtName"),
        col<R>(s("contact1"), "CtName1"),
        col<R>(s("contactPhone"), "CtPhone"),
        col<R>(s("validated"), "validated", Conv::Flag),
        col<R>(s("Is_ALE"), "IsMember", Conv::Flag),
        col<R>(s("Aggr_ALE"), "IsGroup", Conv::Flag),
        col<R>(s("Aggr_ALE_No"), "IsGroupNo", Conv::Flag),
        col<R>(s("Qua_Off_Meth"), "Qualify", Conv::Flag),
        col<R>(s("Qua_Off_MTR"), "QualifyMTR", Conv::Flag),
        col<R>(s("Sec_4980H"), "Section", Conv::Flag),
        col<R>(s("Off_Method"), "Percentage", Conv::Flag),
        col<R>(s("IsDesign"), "IsDesign", Conv::Flag),
        col<R>(s("corrected"), "corrected", Conv::Flag),
        col<R>(s("printed"), "printed", Conv::Flag),
        col<R>(s("void"), "Voided1", Conv::Flag),
        col<R>(s("completed"), "completed", Conv::Flag),
        col<R>(s("no_of_add"), "noofadd", Conv::Int),
        col<R>(s("ALEC_NOTUS"), "address_not_us_alecheckbox", Conv::Flag),
    };
    return cols;
}

const QList<Column<CompanyALEInfo>>& aleDesignColumns()
{
    using R = CompanyALEInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("DesignName"), "DesignName"),
        col<R>(s("DesignEIN"), "DesignEIN", Conv::Cipher),
        col<R>(s("DesignStreet"), "DesignStreet"),
        col<R>(s("DesignCity"), "DesignCity"),
        col<R>(s("DesignState"), "DesignState"),
        col<R>(s("DesignZip"), "DesignZip"),
        col<R>(s("DesignCountry"), "DesignCountry"),
        col<R>(s("DesignContact"), "DesignCtName"),
        col<R>(s("DesignLContact"), "DesignCtLName"),
        col<R>(s("DesignCtPhone"), "DesignCtPhone"),
    };
    return cols;
}

const QList<Column<CompanyALEInfo>>& aleCompanyReadColumns()
{
    using R = CompanyALEInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("pk"), "PK", Conv::Int),
        col<R>(s("SubmissionID"), "SubmissionId", Conv::Int),
        col<R>(s("Record_Id"), "RecordId", Conv::Int),
        col<R>(s("Orig_SubmissionID"), "OrigSubmissionID", Conv::Int),
    };
    return cols;
}

const QList<Column<CompanyALEInfo>>& aleMonthColumns()
{
    using R = CompanyALEInfo;
    static const QList<Column<R>> cols = [] {
        QList<Column<R>> c;
        for (const QString& m : monthNames()) {
            const bool all = m == QLatin1String("All");
            const QByteArray f = m.toLatin1();
            c << col<R>(all ? s("All_months_Cover") : m + s("_Flag_Cover"), QByteArray(f + "Cover").constData(),
                        Conv::Flag)
              << col<R>(all ? s("All_months_Cover_No") : m + s("_Flag_Cover_No"),
                        QByteArray(f + "CoverNo").constData(), Conv::Flag)
              << col<R>(m + s("_Emp_Count"), QByteArray(f + "Count").constData())
              << col<R>(m + s("_Total_Emp_count"), QByteArray(f + "Total").constData())
              << col<R>(m + s("_Aggr_Group_Ind"), QByteArray(f + "Agg").constData(), Conv::Flag)
              << col<R>(m + s("_sec_Rel_Ind"), QByteArray(f + "_Section").constData());
        }
        return c;
    }();
    return cols;
}

const QList<Column<CompanyALEInfo>>& aleMemberColumns()
{
    using R = CompanyALEInfo;
    static const QList<Column<R>> cols = [] {
        QList<Column<R>> c;
        for (int k = 1; k <= 30; ++k) {
            const QByteArray n = QByteArray::number(k);
            c << col<R>(s("name") + QString::number(k), QByteArray("CName" + n).constData())
              << col<R>(s("EIN") + QString::number(k), QByteArray("EIN" + n).constData(), Conv::Cipher);
        }
        return c;
    }();
    return cols;
}

const QList<Column<RecipientGENInfo>>& genRecipientColumns()
{
    using R = RecipientGENInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("respo_name"), "Name"),
        col<R>(s("Mname"), "MName"),
        col<R>(s("Lname"), "LName"),
        col<R>(s("taxID"), "SSN", Conv::Cipher),
        col<R>(s("DOB"), "DOB"),
        col<R>(s("street"), "Street"),
        col<R>(s("city"), "City"),
        col<R>(s("state"), "State"),
        col<R>(s("zip"), "Zip"),
        col<R>(s("country"), "Country1"),
        col<R>(s("Identity"), "PolicyOrigin"),
        col<R>(s("shop"), "Shop", Conv::WriteOnly),
        col<R>(s("validated"), "validated", Conv::FlagNZ),
        col<R>(s("completed"), "completed", Conv::FlagNZ),
        col<R>(s("printed"), "printed", Conv::FlagNZ),
        col<R>(s("corrected"), "corrected", Conv::FlagNZ),
        col<R>(s("void"), "voided", Conv::FlagNZ),
        col<R>(s("self"), "selfed", Conv::FlagNZ),
        col<R>(s("GEN_NOTUS"), "address_not_us_greccheckbox", Conv::Flag),
    };
    return cols;
}

const QList<Column<RecipientGENInfo>>& genRecipientReadColumns()
{
    using R = RecipientGENInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("pk"), "PK", Conv::Int),
        col<R>(s("company_FK"), "Company_FK", Conv::Int),
        col<R>(s("RecordID"), "RecordID", Conv::Int),
        col<R>(s("SubmissionID"), "SubmissionID", Conv::Int),
        // What the last e-file that carried it was (fw::Filing); only a run stores it.
        col<R>(s("Filed"), "Filed", Conv::Int),
    };
    return cols;
}

const QList<Column<RecipientGENInfo>>& genCoveredColumns()
{
    static const QList<Column<RecipientGENInfo>> cols = coveredIndividualColumns<RecipientGENInfo>();
    return cols;
}

const QList<Column<RecipientGENInfo1>>& genSponsorColumns()
{
    using R = RecipientGENInfo1;
    static const QList<Column<R>> cols = {
        col<R>(s("SponCheck"), "sponcheck", Conv::Flag),
        col<R>(s("name"), "SName"),
        col<R>(s("EIN"), "SEIN", Conv::Cipher),
        col<R>(s("address"), "SStreet"),
        col<R>(s("city"), "SCity"),
        col<R>(s("state"), "SState"),
        col<R>(s("country"), "SCountry"),
        col<R>(s("zip"), "SZip"),
    };
    return cols;
}

const QList<Column<RecipientALEInfo>>& aleRecipientColumns()
{
    using R = RecipientALEInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("name"), "Name"),
        col<R>(s("Mname"), "MName"),
        col<R>(s("Lname"), "LName"),
        col<R>(s("SSN"), "SSN", Conv::Cipher),
        col<R>(s("Address"), "Street"),
        col<R>(s("City"), "City"),
        col<R>(s("State"), "State"),
        col<R>(s("Zip"), "Zip"),
        col<R>(s("Country"), "Country1"),
        col<R>(s("StartMonth"), "StartMonth", Conv::Int),
        col<R>(s("SelfCoverage"), "SelfCoverage", Conv::FlagNZ),
        col<R>(s("validated"), "validated", Conv::FlagNZ),
        // No reader restores completed: a record read back holds NO.
        col<R>(s("completed"), "completed", Conv::FlagWriteOnly),
        col<R>(s("corrected"), "corrected", Conv::FlagNZ),
        col<R>(s("printed"), "printed", Conv::FlagNZ),
        col<R>(s("void"), "voided", Conv::FlagNZ),
        col<R>(s("EmployeeAge"), "EmployeeAge_n", Conv::Int),
        col<R>(s("ALE_NOTUS"), "check_ale_address_notus", Conv::Flag),
    };
    return cols;
}

const QList<Column<RecipientALEInfo>>& aleRecipientReadColumns()
{
    using R = RecipientALEInfo;
    static const QList<Column<R>> cols = {
        col<R>(s("pk"), "PK", Conv::Int),
        col<R>(s("Company_FK"), "Company_FK", Conv::Int),
        col<R>(s("RecordID"), "RecordID", Conv::Int),
        col<R>(s("SubmissionID"), "SubmissionID", Conv::Int),
        // What the last e-file that carried it was (fw::Filing); only a run stores it.
        col<R>(s("Filed"), "Filed", Conv::Int),
    };
    return cols;
}

const QList<Column<RecipientALEInfo>>& aleMonthlyColumns()
{
    using R = RecipientALEInfo;
    static const QList<Column<R>> cols = [] {
        QList<Column<R>> c;
        for (const QString& m : monthNames()) {
            const QByteArray f = m.toLatin1();
            c << col<R>(m == QLatin1String("All") ? s("All_Off_Cov") : m + s("_off_Cov"),
                        QByteArray(f + "OffCov").constData())
              << col<R>(m + s("_Emp_Share"), QByteArray(f + "EmpShare").constData(), Conv::Int)
              << col<R>(m + s("_App"), QByteArray(f + "Section").constData());
        }
        for (const QString& m : monthNames())
            c << col<R>(m + s("Zip"), QByteArray(m.toLatin1() + "Zip").constData());
        return c;
    }();
    return cols;
}

const QList<Column<RecipientALEInfo>>& aleCoveredColumns()
{
    static const QList<Column<RecipientALEInfo>> cols = coveredIndividualColumns<RecipientALEInfo>();
    return cols;
}

bool execLogged(fw::sql::Statement& st, const char* what)
{
    if (st.exec())
        return true;
    qCWarning(fwLog) << "company database:" << what << "failed";
    return false;
}

} // namespace fw::storage
