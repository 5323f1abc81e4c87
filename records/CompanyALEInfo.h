#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define COMPANYALEINFO_FIELDS(F) \
    F(TEXT, Name, Name, "", STD) \
    F(TEXT, EIN, EIN, "", STD) \
    F(TEXT, Street, Street, "", STD) \
    F(TEXT, City, City, "", STD) \
    F(TEXT, State, State, "", STD) \
    F(TEXT, Zip, Zip, "", STD) \
    F(TEXT, Country1, Country1, "", OWN) \
    F(TEXT, CtName, CtName, "", OWN) \
    F(TEXT, CtName1, CtName1, "", OWN) \
    F(TEXT, CtPhone, CtPhone, "", OWN) \
    F(TEXT, DGName, DGName, "", STD) \
    F(TEXT, DGEIN, DGEIN, "", STD) \
    F(TEXT, DGStreet, DGStreet, "", STD) \
    F(TEXT, DGCity, DGCity, "", STD) \
    F(TEXT, DGState, DGState, "", STD) \
    F(TEXT, DGZip, DGZip, "", STD) \
    F(TEXT, DGCountry, DGCountry, "", STD) \
    F(TEXT, DGCtName, DGCtName, "", OWN) \
    F(TEXT, DGCtPhone, DGCtPhone, "", OWN) \
    F(TEXT, DesignName, DesignName, "", STD) \
    F(TEXT, DesignEIN, DesignEIN, "", STD) \
    F(TEXT, DesignStreet, DesignStreet, "", STD) \
    F(TEXT, DesignCity, DesignCity, "", STD) \
    F(TEXT, DesignState, DesignState, "", STD) \
    F(TEXT, DesignZip, DesignZip, "", STD) \
    F(TEXT, DesignCountry, DesignCountry, "", STD) \
    F(TEXT, DesignCtName, DesignCtName, "", STD) \
    F(TEXT, DesignCtLName, DesignCtLName, "", STD) \
    F(TEXT, DesignCtPhone, DesignCtPhone, "", STD) \
    F(FLAG, address_not_us_alecheckbox, Address_not_us_alecheckbox, false, OWN) \
    F(FLAG, IsMember, IsMember, false, STD) \
    F(FLAG, IsGroup, IsGroup, false, STD) \
    F(FLAG, IsGroupNo, IsGroupNo, false, STD) \
    F(FLAG, Qualify, Qualify, false, STD) \
    F(FLAG, QualifyMTR, QualifyMTR, false, STD) \
    F(FLAG, Section, Section, false, STD) \
    F(FLAG, Percentage, Percentage, false, STD) \
    F(FLAG, IsDesign, IsDesign, false, STD) \
    F(TEXT, AllCount, AllCount, "", STD) \
    F(TEXT, AllTotal, AllTotal, "", STD) \
    F(TEXT, All_Section, All_Section, "", OWN) \
    F(TEXT, JanCount, JanCount, "", STD) \
    F(TEXT, JanTotal, JanTotal, "", STD) \
    F(TEXT, Jan_Section, Jan_Section, "", OWN) \
    F(TEXT, FebCount, FebCount, "", STD) \
    F(TEXT, FebTotal, FebTotal, "", STD) \
    F(TEXT, Feb_Section, Feb_Section, "", OWN) \
    F(TEXT, MarCount, MarCount, "", STD) \
    F(TEXT, MarTotal, MarTotal, "", STD) \
    F(TEXT, Mar_Section, Mar_Section, "", OWN) \
    F(TEXT, AprCount, AprCount, "", STD) \
    F(TEXT, AprTotal, AprTotal, "", STD) \
    F(TEXT, Apr_Section, Apr_Section, "", OWN) \
    F(TEXT, MayCount, MayCount, "", STD) \
    F(TEXT, MayTotal, MayTotal, "", STD) \
    F(TEXT, May_Section, May_Section, "", OWN) \
    F(TEXT, JunCount, JunCount, "", STD) \
    F(TEXT, JunTotal, JunTotal, "", STD) \
    F(TEXT, Jun_Section, Jun_Section, "", OWN) \
    F(TEXT, JulCount, JulCount, "", STD) \
    F(TEXT, JulTotal, JulTotal, "", STD) \
    F(TEXT, Jul_Section, Jul_Section, "", OWN) \
    F(TEXT, AugCount, AugCount, "", STD) \
    F(TEXT, AugTotal, AugTotal, "", STD) \
    F(TEXT, Aug_Section, Aug_Section, "", OWN) \
    F(TEXT, SepCount, SepCount, "", STD) \
    F(TEXT, SepTotal, SepTotal, "", STD) \
    F(TEXT, Sep_Section, Sep_Section, "", OWN) \
    F(TEXT, OctCount, OctCount, "", STD) \
    F(TEXT, OctTotal, OctTotal, "", STD) \
    F(TEXT, Oct_Section, Oct_Section, "", OWN) \
    F(TEXT, NovCount, NovCount, "", STD) \
    F(TEXT, NovTotal, NovTotal, "", STD) \
    F(TEXT, Nov_Section, Nov_Section, "", OWN) \
    F(TEXT, DecCount, DecCount, "", STD) \
    F(TEXT, DecTotal, DecTotal, "", STD) \
    F(TEXT, Dec_Section, Dec_Section, "", OWN) \
    F(FLAG, AllCover, AllCover, false, STD) \
    F(FLAG, AllCoverNo, AllCoverNo, false, STD) \
    F(FLAG, AllAgg, AllAgg, false, STD) \
    F(FLAG, JanCover, JanCover, false, STD) \
    F(FLAG, JanCoverNo, JanCoverNo, false, STD) \
    F(FLAG, JanAgg, JanAgg, false, STD) \
    F(FLAG, FebCover, FebCover, false, STD) \
    F(FLAG, FebCoverNo, FebCoverNo, false, STD) \
    F(FLAG, FebAgg, FebAgg, false, STD) \
    F(FLAG, MarCover, MarCover, false, STD) \
    F(FLAG, MarCoverNo, MarCoverNo, false, STD) \
    F(FLAG, MarAgg, MarAgg, false, STD) \
    F(FLAG, AprCover, AprCover, false, STD) \
    F(FLAG, AprCoverNo, AprCoverNo, false, STD) \
    F(FLAG, AprAgg, AprAgg, false, STD) \
    F(FLAG, MayCover, MayCover, false, STD) \
    F(FLAG, MayCoverNo, MayCoverNo, false, STD) \
    F(FLAG, MayAgg, MayAgg, false, STD) \
    F(FLAG, JunCover, JunCover, false, STD) \
    F(FLAG, JunCoverNo, JunCoverNo, false, STD) \
    F(FLAG, JunAgg, JunAgg, false, STD) \
    F(FLAG, JulCover, JulCover, false, STD) \
    F(FLAG, JulCoverNo, JulCoverNo, false, STD) \
    F(FLAG, JulAgg, JulAgg, false, STD) \
    F(FLAG, AugCover, AugCover, false, STD) \
    F(FLAG, AugCoverNo, AugCoverNo, false, STD) \
    F(FLAG, AugAgg, AugAgg, false, STD) \
    F(FLAG, SepCover, SepCover, false, STD) \
    F(FLAG, SepCoverNo, SepCoverNo, false, STD) \
    F(FLAG, SepAgg, SepAgg, false, STD) \
    F(FLAG, OctCover, OctCover, false, STD) \
    F(FLAG, OctCoverNo, OctCoverNo, false, STD) \
    F(FLAG, OctAgg, OctAgg, false, STD) \
    F(FLAG, NovCover, NovCover, false, STD) \
    F(FLAG, NovCoverNo, NovCoverNo, false, STD) \
    F(FLAG, NovAgg, NovAgg, false, STD) \
    F(FLAG, DecCover, DecCover, false, STD) \
    F(FLAG, DecCoverNo, DecCoverNo, false, STD) \
    F(FLAG, DecAgg, DecAgg, false, STD) \
    F(TEXT, CName1, CName1, "", OWN) \
    F(TEXT, CName2, CName2, "", OWN) \
    F(TEXT, CName3, CName3, "", OWN) \
    F(TEXT, CName4, CName4, "", OWN) \
    F(TEXT, CName5, CName5, "", OWN) \
    F(TEXT, CName6, CName6, "", OWN) \
    F(TEXT, CName7, CName7, "", OWN) \
    F(TEXT, CName8, CName8, "", OWN) \
    F(TEXT, CName9, CName9, "", OWN) \
    F(TEXT, CName10, CName10, "", OWN) \
    F(TEXT, CName11, CName11, "", OWN) \
    F(TEXT, CName12, CName12, "", OWN) \
    F(TEXT, CName13, CName13, "", OWN) \
    F(TEXT, CName14, CName14, "", OWN) \
    F(TEXT, CName15, CName15, "", OWN) \
    F(TEXT, CName16, CName16, "", OWN) \
    F(TEXT, CName17, CName17, "", OWN) \
    F(TEXT, CName18, CName18, "", OWN) \
    F(TEXT, CName19, CName19, "", OWN) \
    F(TEXT, CName20, CName20, "", OWN) \
    F(TEXT, CName21, CName21, "", OWN) \
    F(TEXT, CName22, CName22, "", OWN) \
    F(TEXT, CName23, CName23, "", OWN) \
    F(TEXT, CName24, CName24, "", OWN) \
    F(TEXT, CName25, CName25, "", OWN) \
    F(TEXT, CName26, CName26, "", OWN) \
    F(TEXT, CName27, CName27, "", OWN) \
    F(TEXT, CName28, CName28, "", OWN) \
    F(TEXT, CName29, CName29, "", OWN) \
    F(TEXT, CName30, CName30, "", OWN) \
    F(TEXT, EIN1, EIN1, "", STD) \
    F(TEXT, EIN2, EIN2, "", STD) \
    F(TEXT, EIN3, EIN3, "", STD) \
    F(TEXT, EIN4, EIN4, "", STD) \
    F(TEXT, EIN5, EIN5, "", STD) \
    F(TEXT, EIN6, EIN6, "", STD) \
    F(TEXT, EIN7, EIN7, "", STD) \
    F(TEXT, EIN8, EIN8, "", STD) \
    F(TEXT, EIN9, EIN9, "", STD) \
    F(TEXT, EIN10, EIN10, "", STD) \
    F(TEXT, EIN11, EIN11, "", STD) \
    F(TEXT, EIN12, EIN12, "", STD) \
    F(TEXT, EIN13, EIN13, "", STD) \
    F(TEXT, EIN14, EIN14, "", STD) \
    F(TEXT, EIN15, EIN15, "", STD) \
    F(TEXT, EIN16, EIN16, "", STD) \
    F(TEXT, EIN17, EIN17, "", STD) \
    F(TEXT, EIN18, EIN18, "", STD) \
    F(TEXT, EIN19, EIN19, "", STD) \
    F(TEXT, EIN20, EIN20, "", STD) \
    F(TEXT, EIN21, EIN21, "", STD) \
    F(TEXT, EIN22, EIN22, "", STD) \
    F(TEXT, EIN23, EIN23, "", STD) \
    F(TEXT, EIN24, EIN24, "", STD) \
    F(TEXT, EIN25, EIN25, "", STD) \
    F(TEXT, EIN26, EIN26, "", STD) \
    F(TEXT, EIN27, EIN27, "", STD) \
    F(TEXT, EIN28, EIN28, "", STD) \
    F(TEXT, EIN29, EIN29, "", STD) \
    F(TEXT, EIN30, EIN30, "", STD) \
    F(INT, Identity, Identity, 0, OWN) \
    F(INT, noofadd, Noofadd, -1, OWN) \
    F(FLAG, finalFlag, FinalFlag, false, OWN) \
    F(INT, PK, PK, -1, STD) \
    F(FLAG, validated, Validated, false, STD) \
    F(FLAG, printed, Printed, false, STD) \
    F(FLAG, completed, Completed, false, STD) \
    F(FLAG, corrected, Corrected, false, OWN) \
    F(FLAG, Voided1, Voided1, false, OWN) \
    F(INT, Type, Type, 0, STD) \
    F(INT, SubmissionId, SubmissionId, 1, OWN) \
    F(INT, RecordId, RecordId, 1, OWN) \
    F(INT, OrigSubmissionID, OrigSubmissionID, 1, OWN)

// A Form 1094-C transmittal of one applicable large employer member (the ALE
// family's employer): Part I with the designated government entity, Part II,
// 13 monthly columns of Part III (All, Jan..Dec), 30 other group members,
// status flags and filing identifiers. Paired Yes/No boxes (IsGroup and
// IsGroupNo, <M>Cover and <M>CoverNo) are independent flags here; keeping them
// exclusive is the editor's task. The DG* block is a scratch copy that only
// the editor's validation writes.
class CompanyALEInfo {
public:
    CompanyALEInfo() = default; // the defaults of a new record
    static CompanyALEInfo init() { return CompanyALEInfo(); }

    // Pairs that reach a differently named field, and further names.
    const QString& getTaxID1() const { return m_EIN; }
    void setTaxID1(const QString& v) { m_EIN = v; }
    const QString& getCountry() const { return m_Country1; }
    void setCountry(const QString& v) { m_Country1 = v; }
    const QString& getContact() const { return m_CtName; }
    void setContact(const QString& v) { m_CtName = v; }
    const QString& getContact1() const { return m_CtName1; }
    void setContact1(const QString& v) { m_CtName1 = v; }
    const QString& getContactPhone() const { return m_CtPhone; }
    void setContactPhone(const QString& v) { m_CtPhone = v; }
    const QString& getDGContact() const { return m_DGCtName; }
    void setDGContact(const QString& v) { m_DGCtName = v; }
    const QString& getDGContactPhone() const { return m_DGCtPhone; }
    void setDGContactPhone(const QString& v) { m_DGCtPhone = v; }
    const QString& getAllSec() const { return m_All_Section; }
    void setAllSec(const QString& v) { m_All_Section = v; }
    const QString& getJanSec() const { return m_Jan_Section; }
    void setJanSec(const QString& v) { m_Jan_Section = v; }
    const QString& getFebSec() const { return m_Feb_Section; }
    void setFebSec(const QString& v) { m_Feb_Section = v; }
    const QString& getMarSec() const { return m_Mar_Section; }
    void setMarSec(const QString& v) { m_Mar_Section = v; }
    const QString& getAprSec() const { return m_Apr_Section; }
    void setAprSec(const QString& v) { m_Apr_Section = v; }
    const QString& getMaySec() const { return m_May_Section; }
    void setMaySec(const QString& v) { m_May_Section = v; }
    const QString& getJunSec() const { return m_Jun_Section; }
    void setJunSec(const QString& v) { m_Jun_Section = v; }
    const QString& getJulSec() const { return m_Jul_Section; }
    void setJulSec(const QString& v) { m_Jul_Section = v; }
    const QString& getAugSec() const { return m_Aug_Section; }
    void setAugSec(const QString& v) { m_Aug_Section = v; }
    const QString& getSepSec() const { return m_Sep_Section; }
    void setSepSec(const QString& v) { m_Sep_Section = v; }
    const QString& getOctSec() const { return m_Oct_Section; }
    void setOctSec(const QString& v) { m_Oct_Section = v; }
    const QString& getNovSec() const { return m_Nov_Section; }
    void setNovSec(const QString& v) { m_Nov_Section = v; }
    const QString& getDecSec() const { return m_Dec_Section; }
    void setDecSec(const QString& v) { m_Dec_Section = v; }
    const QString& getName1() const { return m_CName1; }
    void setName1(const QString& v) { m_CName1 = v; }
    const QString& getName2() const { return m_CName2; }
    void setName2(const QString& v) { m_CName2 = v; }
    const QString& getName3() const { return m_CName3; }
    void setName3(const QString& v) { m_CName3 = v; }
    const QString& getName4() const { return m_CName4; }
    void setName4(const QString& v) { m_CName4 = v; }
    const QString& getName5() const { return m_CName5; }
    void setName5(const QString& v) { m_CName5 = v; }
    const QString& getName6() const { return m_CName6; }
    void setName6(const QString& v) { m_CName6 = v; }
    const QString& getName7() const { return m_CName7; }
    void setName7(const QString& v) { m_CName7 = v; }
    const QString& getName8() const { return m_CName8; }
    void setName8(const QString& v) { m_CName8 = v; }
    const QString& getName9() const { return m_CName9; }
    void setName9(const QString& v) { m_CName9 = v; }
    const QString& getName10() const { return m_CName10; }
    void setName10(const QString& v) { m_CName10 = v; }
    const QString& getName11() const { return m_CName11; }
    void setName11(const QString& v) { m_CName11 = v; }
    const QString& getName12() const { return m_CName12; }
    void setName12(const QString& v) { m_CName12 = v; }
    const QString& getName13() const { return m_CName13; }
    void setName13(const QString& v) { m_CName13 = v; }
    const QString& getName14() const { return m_CName14; }
    void setName14(const QString& v) { m_CName14 = v; }
    const QString& getName15() const { return m_CName15; }
    void setName15(const QString& v) { m_CName15 = v; }
    const QString& getName16() const { return m_CName16; }
    void setName16(const QString& v) { m_CName16 = v; }
    const QString& getName17() const { return m_CName17; }
    void setName17(const QString& v) { m_CName17 = v; }
    const QString& getName18() const { return m_CName18; }
    void setName18(const QString& v) { m_CName18 = v; }
    const QString& getName19() const { return m_CName19; }
    void setName19(const QString& v) { m_CName19 = v; }
    const QString& getName20() const { return m_CName20; }
    void setName20(const QString& v) { m_CName20 = v; }
    const QString& getName21() const { return m_CName21; }
    void setName21(const QString& v) { m_CName21 = v; }
    const QString& getName22() const { return m_CName22; }
    void setName22(const QString& v) { m_CName22 = v; }
    const QString& getName23() const { return m_CName23; }
    void setName23(const QString& v) { m_CName23 = v; }
    const QString& getName24() const { return m_CName24; }
    void setName24(const QString& v) { m_CName24 = v; }
    const QString& getName25() const { return m_CName25; }
    void setName25(const QString& v) { m_CName25 = v; }
    const QString& getName26() const { return m_CName26; }
    void setName26(const QString& v) { m_CName26 = v; }
    const QString& getName27() const { return m_CName27; }
    void setName27(const QString& v) { m_CName27 = v; }
    const QString& getName28() const { return m_CName28; }
    void setName28(const QString& v) { m_CName28 = v; }
    const QString& getName29() const { return m_CName29; }
    void setName29(const QString& v) { m_CName29 = v; }
    const QString& getName30() const { return m_CName30; }
    void setName30(const QString& v) { m_CName30 = v; }
    int getNoOFAdd() const { return m_noofadd; }
    void setNoOFAdd(int v) { m_noofadd = v; }
    int getSubmissionID() const { return m_SubmissionId; }
    void setSubmissionID(int v) { m_SubmissionId = v; }
    int getOrgSubmissionID() const { return m_OrigSubmissionID; }
    void setOrgSubmissionID(int v) { m_OrigSubmissionID = v; }
    int getRecordID() const { return m_RecordId; }
    void setRecordID(int v) { m_RecordId = v; }
    bool getVoided() const { return m_Voided1; }
    void setVoided(bool v) { m_Voided1 = v; }
    bool getaddress_Alecomp_notus() const { return m_address_not_us_alecheckbox; }
    void setaddress_Alecomp_notus(bool v) { m_address_not_us_alecheckbox = v; }
    bool getcorrected() const { return m_corrected; }
    // A second setter of FebTotal under a getter's name; kept for callers that use it.
    void getFebTotal(const QString& v) { m_FebTotal = v; }

    FW_RECORD_BODY(CompanyALEInfo, COMPANYALEINFO_FIELDS)
};
