#include "editors/forms/AleEmployerForm.h"

#include "records/FormFamily.h"
#include "editors/forms/FieldRules.h"
#include "records/StateMatch.h"
#include "records/Utils.h"

namespace aleemployer {

const QStringList RowPrefixes = {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

// Text controls of the window and the record fields they stand for.
struct TextPair {
    const char* control;
    const char* field;
};
const TextPair kPartOne[] = {{"Firstname", "Name"}, {"EIN", "EIN"},       {"City", "City"},
                             {"ZIP", "Zip"},        {"Country", "Country1"}, {"Fname", "CtName"},
                             {"Lname", "CtName1"},  {"Phone", "CtPhone"}};
const TextPair kEntity[] = {{"DGEname", "DesignName"},       {"DGEEIN", "DesignEIN"},
                            {"DGEAddr", "DesignStreet"},     {"DGECity", "DesignCity"},
                            {"DGEZIP", "DesignZip"},         {"DGECountry", "DesignCountry"},
                            {"DGEFname", "DesignCtName"},    {"DGELname", "DesignCtLName"},
                            {"DGEPhone", "DesignCtPhone"}};

QString trimmed(const QString& s) { return Utils().removeSpace(s); }

bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (!Utils::isDigit(c)) return false;
    return true;
}

QString memberName(int k) { return QStringLiteral("Name%1").arg(k); }
QString memberEIN(int k) { return QStringLiteral("EIN%1").arg(k); }

const char* const kMonthNames[] = {"All", "January", "February", "March", "April", "May", "June",
                                   "July", "August", "September", "October", "November", "December"};

} // namespace

QStringList partOneTextFields()
{
    return {"Firstname", "EIN", "Addr", "City", "state_not_in_us_aleComp", "ZIP", "Country", "Fname", "Lname",
            "Phone"};
}

QStringList entityTextFields()
{
    QStringList l;
    for (const auto& p : kEntity) l << QLatin1String(p.control);
    return l;
}

QStringList countFields(int row)
{
    return {RowPrefixes[row] + "FTEmpCount", RowPrefixes[row] + "TotEmpCount"};
}

QStringList memberFields(int k) { return {memberName(k), memberEIN(k)}; }

QStringList plainCheckBoxes()
{
    QStringList l{"Corrected", "Eligible_A", "Eligible_D"};
    for (const QString& p : RowPrefixes) l << p + "EssCover" << p + "EssCoverNo" << p + "AggGrp";
    return l;
}

void ViewToCompanyInfo(const Snapshot& v, CompanyALEInfo& r)
{
    for (const auto& p : kPartOne) r.setFieldValue(QLatin1String(p.field), trimmed(v.text(QLatin1String(p.control))));
    const QString street = v.text("Addr");
    r.setStreet(!street.isEmpty() && street.endsWith(QLatin1Char(' ')) ? trimmed(street) : street);
    const bool notUs = v.tick("Address_notus_alecomp_check");
    r.setaddress_Alecomp_notus(notUs);
    r.setState(notUs ? v.text("state_not_in_us_aleComp") : v.text("State"));
    r.setCorrected(v.tick("Corrected"));

    r.setIsDesign(v.tick("DesignCB"));
    for (const auto& p : kEntity) r.setFieldValue(QLatin1String(p.field), trimmed(v.text(QLatin1String(p.control))));
    r.setDesignState(v.text("DEState"));

    r.setIsMember(v.tick("IsAuthorize"));
    r.setNoOFAdd(intValue(v.text("no_of_forms")));
    r.setIsGroup(v.tick("IsGroup"));
    r.setIsGroupNo(v.tick("IsGroupNo"));
    r.setQualify(v.tick("Eligible_A"));
    r.setPercentage(v.tick("Eligible_D"));

    for (const QString& p : RowPrefixes) {
        r.setFieldValue(p + "Cover", v.tick(p + "EssCover"));
        r.setFieldValue(p + "CoverNo", v.tick(p + "EssCoverNo"));
        r.setFieldValue(p + "Count", trimmed(v.text(p + "FTEmpCount")));
        r.setFieldValue(p + "Total", trimmed(v.text(p + "TotEmpCount")));
        r.setFieldValue(p + "Agg", v.tick(p + "AggGrp"));
        r.setFieldValue(p + "_Section", QString());
    }
    for (int k = 1; k <= Members; ++k) {
        r.setFieldValue(QStringLiteral("CName%1").arg(k), trimmed(v.text(memberName(k))));
        r.setFieldValue(QStringLiteral("EIN%1").arg(k), trimmed(v.text(memberEIN(k))));
    }
    r.setType(fw::employerType(fw::FormFamily::ALE));
    r.setVoided(false);
    r.setQualifyMTR(false);
    r.setSection(false);
}

void CompanyInfoToView(const CompanyALEInfo& r, Snapshot& v)
{
    v.setTick("Address_notus_alecomp_check", r.getaddress_Alecomp_notus());
    v.setTick("Corrected", r.getcorrected());
    v.setText("Firstname", r.getName());
    v.setText("EIN", r.getEIN());
    v.setText("Addr", r.getStreet());
    v.setText("City", r.getCity());
    if (r.getaddress_Alecomp_notus()) {
        v.setText("state_not_in_us_aleComp", r.getState());
        v.setText("State", QStringLiteral("None"));
    } else {
        v.setText("State", r.getState());
        v.setText("state_not_in_us_aleComp", QString());
    }
    v.setText("ZIP", r.getZip());
    v.setText("Country", r.getCountry());
    v.setText("Fname", r.getContact());
    v.setText("Lname", r.getContact1());
    v.setText("Phone", r.getContactPhone());

    v.setTick("DesignCB", r.getIsDesign());
    if (r.getIsDesign()) {
        for (const auto& p : kEntity)
            v.setText(QLatin1String(p.control), r.fieldValue(QLatin1String(p.field)).toString());
        v.setText("DEState", r.getDesignState());
    }
    v.setTick("IsAuthorize", r.getIsMember());
    v.setTick("IsGroup", r.getIsGroup());
    v.setTick("IsGroupNo", r.getIsGroupNo());
    if (r.getIsMember()) {
        v.setText("no_of_forms", QString::number(r.getNoOFAdd()));
        v.setTick("Eligible_A", r.getQualify());
        v.setTick("Eligible_D", r.getPercentage());
        for (const QString& p : RowPrefixes) {
            v.setTick(p + "EssCover", r.fieldValue(p + "Cover").toBool());
            v.setTick(p + "EssCoverNo", r.fieldValue(p + "CoverNo").toBool());
            v.setText(p + "FTEmpCount", r.fieldValue(p + "Count").toString());
            v.setText(p + "TotEmpCount", r.fieldValue(p + "Total").toString());
        }
    }
    if (r.getIsGroup()) {
        for (const QString& p : RowPrefixes) v.setTick(p + "AggGrp", r.fieldValue(p + "Agg").toBool());
        for (int k = 1; k <= Members; ++k) {
            v.setText(memberName(k), r.fieldValue(QStringLiteral("CName%1").arg(k)).toString());
            v.setText(memberEIN(k), r.fieldValue(QStringLiteral("EIN%1").arg(k)).toString());
        }
    }
}

void copyValidatedFields(const Snapshot& v, CompanyALEInfo& r)
{
    const bool notUs = v.tick("Address_notus_alecomp_check");
    r.setaddress_Alecomp_notus(notUs);
    r.setName(v.text("Firstname"));
    r.setEIN(v.text("EIN"));
    r.setStreet(v.text("Addr"));
    r.setCity(v.text("City"));
    r.setState(notUs ? v.text("state_not_in_us_aleComp") : v.text("State"));
    r.setZip(v.text("ZIP"));
    r.setCountry(v.text("Country"));
    r.setContact(v.text("Fname"));
    r.setContactPhone(v.text("Phone"));
    r.setDesignCtLName(v.text("DGELname"));
    for (int k = 1; k <= Members; ++k) {
        r.setFieldValue(QStringLiteral("CName%1").arg(k), v.text(memberName(k)));
        r.setFieldValue(QStringLiteral("EIN%1").arg(k), v.text(memberEIN(k)));
    }
}


// A row of Part III in use: a tick or a count in it.
static bool rowInUse(const Snapshot& v, const QString& p)
{
    return v.tick(p + "EssCover") || v.tick(p + "EssCoverNo") || v.tick(p + "AggGrp")
        || !v.text(p + "FTEmpCount").trimmed().isEmpty() || !v.text(p + "TotEmpCount").trimmed().isEmpty();
}

Flags Validate(const Snapshot& v)
{
    const Utils u;
    Flags f;
    f.fill(true);
    f[slot::Name] = fw::rules::businessNameOk(v.text("Firstname"));
    f[slot::EIN] = u.isValidTaxID(v.text("EIN"));
    f[slot::Street] = fw::rules::streetOk(v.text("Addr"));
    f[slot::City] = fw::rules::cityOk(v.text("City"));
    const bool notUs = v.tick("Address_notus_alecomp_check");
    if (notUs) {
        f[slot::FreeState] = fw::rules::provinceOk(v.text("state_not_in_us_aleComp"));
    } else {
        f[slot::State] = fw::rules::listedState(v.text("State"));
    }
    // An employer outside the US has a postal code of its country.
    f[slot::Zip] = notUs ? fw::rules::foreignPostalCodeOk(v.text("ZIP").trimmed())
                         : fw::rules::usZipOk(v.text("ZIP"), v.text("State"));
    // A US address is filed without its country, so it names the US.
    f[slot::Country] = notUs ? fw::rules::countryOk(v.text("Country")) : fw::rules::usCountryOk(v.text("Country"), v.text("State"), false);
    f[slot::CtFirst] = fw::rules::contactNameOk(v.text("Fname"));
    f[slot::CtLast] = fw::rules::contactNameOk(v.text("Lname"));
    f[slot::Phone] = u.isValidPhone(v.text("Phone"));

    if (v.tick("DesignCB")) {
        f[slot::DGEname] = fw::rules::businessNameOk(v.text("DGEname"));
        f[slot::DGEEIN] = u.isValidTaxID(v.text("DGEEIN"));
        f[slot::DGEAddr] = fw::rules::streetOk(v.text("DGEAddr"));
        f[slot::DGECity] = fw::rules::cityOk(v.text("DGECity"));
        f[slot::DEState] = fw::rules::listedState(v.text("DEState"));
        f[slot::DGEZIP] = fw::rules::usZipOk(v.text("DGEZIP"), v.text("DEState"));
        // The entity's address is filed as one in the US (its state from the
        // list, a US ZIP).
        f[slot::DGECountry] = fw::rules::usCountryOk(v.text("DGECountry"), v.text("DEState"), false);
        f[slot::DGEFname] = fw::rules::contactNameOk(v.text("DGEFname"));
        f[slot::DGELname] = fw::rules::contactNameOk(v.text("DGELname"));
        f[slot::DGEPhone] = u.isValidPhone(v.text("DGEPhone"));
    }

    for (int row = 0; row < Rows; ++row) {
        const QString ftText = v.text(RowPrefixes[row] + "FTEmpCount");
        const QString totText = v.text(RowPrefixes[row] + "TotEmpCount");
        const int ft = u.stringToPositive(ftText);
        const int tot = u.stringToPositive(totText);
        bool ok = ft <= tot;
        if (ft == 0 && tot == 0) ok = false;
        // A count is a whole number of digits; "-5" or "12abc" is not.
        if ((!ftText.isEmpty() && !allDigits(ftText)) || (!totText.isEmpty() && !allDigits(totText))) ok = false;
        f[slot::rowCounts(row)] = ok;
    }
    // Line 23 stands for all 12 months, so it goes with no monthly line.
    if (rowInUse(v, RowPrefixes[0])) {
        for (int row = 1; row < Rows; ++row)
            if (rowInUse(v, RowPrefixes[row]))
                f[slot::AllAndMonths] = false;
    }

    if (v.tick("IsGroup")) {
        // Blanks alone fill nothing: a member line that looks empty is empty,
        // as it is stored and filed.
        const auto filled = [](const QString& text) { return !text.trimmed().isEmpty(); };
        bool anyFilled = false;
        for (int k = 1; k <= Members && !anyFilled; ++k)
            anyFilled = filled(v.text(memberName(k))) || filled(v.text(memberEIN(k)));
        for (int k = 1; k <= Members; ++k) {
            const QString name = v.text(memberName(k));
            const QString ein = v.text(memberEIN(k));
            bool nameOk = true, einOk = true;
            if (!anyFilled) {
                nameOk = einOk = false;
            } else if (filled(name)) {
                nameOk = fw::rules::businessNameOk(name);
                einOk = filled(ein) && u.isValidTaxID(ein);
            } else if (filled(ein)) {
                nameOk = false;
                einOk = u.isValidTaxID(ein);
            }
            f[slot::memberName(k)] = nameOk;
            f[slot::memberEIN(k)] = einOk;
        }
    }
    return f;
}

bool allPass(const Flags& flags)
{
    for (bool b : flags)
        if (!b) return false;
    return true;
}

QStringList generateErrorStrings(const Flags& f, bool isGroupTicked, const Snapshot* view)
{
    static const QList<QPair<int, const char*>> fixed = {
        {slot::Name, "Employer's Name: Must be between 1 and 75 characters."},
        {slot::EIN, "Employer's  EIN  Must be of form XX-XXXXXXX or XXXXXXXXX."},
        {slot::Street, "Employer's Street address must be valid."},
        {slot::City, "Employer's City: Must be between 1 and 22 characters."},
        {slot::State, "Employer's State: Please select a State or Province."},
        {slot::FreeState, "Employer's State: Must be 1 to 17 letters, blanks or dashes, as the file takes it."},
        {slot::Country, "Employer's Country: Must be between 1 and 15 characters and it should not have any numerics."},
        {slot::Zip, "Employer's ZIP: Must be of form XXXXX or XXXXX-XXXX."},
        {slot::CtFirst, "Contact Person First Name: Contact person name must be upto 20 characters or less."},
        {slot::CtLast, "Contact Person Last Name: Contact person name must be upto 20 characters or less."},
        {slot::Phone, "Contact's Phone: Must have 10 to 15 digits, as XXX-XXX-XXXX or (XXX) XXX-XXXX."},
        {slot::DGEname, " Name of Designated Government Entity : Must be between 1 and 75 characters."},
        {slot::DGEEIN, "EIN of Designated Government Entity: Must be of form XX-XXXXXXX or XXXXXXXXX."},
        {slot::DGEAddr, "Address of Designated Government Entity must be valid."},
        {slot::DGECity, " City of Designated Government Entity: Must be between 1 and 22 characters."},
        {slot::DEState, "State of Designated Government Entity: Please select a State or Province."},
        {slot::DGEZIP, "ZIP of Designated Government Entity: Must be of form XXXXX or XXXXX-XXXX."},
        {slot::DGECountry,
         "Country of Designated Government Entity: Must be between 1 and 15 characters and it should not have any "
         "numerics."},
        {slot::DGEFname,
         "Contact Person of Designated Government First Name: Contact person name must be upto 20 characters or less."},
        {slot::DGELname,
         "Contact Person of Designated Government Last Name: Contact person name must be upto 20 characters or less."},
        {slot::DGEPhone, "Contact's Phone of Designated Government Entity: Must have 10 to 15 digits, as XXX-XXX-XXXX or "
                         "(XXX) XXX-XXXX."},
    };
    // With the window's values, a message names the real cause where the
    // rule's own words would not.
    auto named = [view](int s, const QString& text) {
        using fw::rules::TextField;
        if (!view) return text;
        if (s == slot::Street)
            return fw::rules::textFieldMessage(TextField::Street, QStringLiteral("Employer's Street address"),
                                               view->text("Addr"), text);
        if (s == slot::DGEAddr)
            return fw::rules::textFieldMessage(TextField::Street, QStringLiteral("Address of Designated Government Entity"),
                                               view->text("DGEAddr"), text);
        if (s == slot::City)
            return fw::rules::textFieldMessage(TextField::City, QStringLiteral("Employer's City"), view->text("City"), text);
        if (s == slot::DGECity)
            return fw::rules::textFieldMessage(TextField::City, QStringLiteral("City of Designated Government Entity"),
                                               view->text("DGECity"), text);
        if (s == slot::Zip && view->tick("Address_notus_alecomp_check"))
            return fw::rules::textFieldMessage(TextField::PostalCode, QStringLiteral("Employer's Postal Code"),
                                               view->text("ZIP").trimmed(),
                                               QStringLiteral("Employer's Postal Code: Must be at most 10 characters."));
        // A country beside a US address that names another land is told so.
        if (s == slot::Country && !view->tick("Address_notus_alecomp_check"))
            return fw::rules::usCountryMessage(QStringLiteral("Employer's Country"), view->text("Country"), text,
                                               true);
        if (s == slot::DGECountry)
            return fw::rules::usCountryMessage(QStringLiteral("Country of Designated Government Entity"),
                                               view->text("DGECountry"), text, false);
        // The names, the province and the countries name their cause too.
        const struct {
            int slot;
            TextField field;
            const char* control;
            const char* label;
        } texts[] = {
            {slot::Name, TextField::BusinessName, "Firstname", "Employer's Name"},
            {slot::FreeState, TextField::Province, "state_not_in_us_aleComp", "Employer's State"},
            {slot::Country, TextField::Country, "Country", "Employer's Country"},
            {slot::CtFirst, TextField::ContactName, "Fname", "Contact Person First Name"},
            {slot::CtLast, TextField::ContactName, "Lname", "Contact Person Last Name"},
            {slot::DGEname, TextField::BusinessName, "DGEname", "Name of Designated Government Entity"},
            {slot::DGECountry, TextField::Country, "DGECountry", "Country of Designated Government Entity"},
            {slot::DGEFname, TextField::ContactName, "DGEFname", "Contact Person of Designated Government First Name"},
            {slot::DGELname, TextField::ContactName, "DGELname", "Contact Person of Designated Government Last Name"},
        };
        for (const auto& f : texts)
            if (s == f.slot && !view->text(QLatin1String(f.control)).trimmed().isEmpty())
                return fw::rules::textFieldMessage(f.field, QLatin1String(f.label),
                                                   view->text(QLatin1String(f.control)), text);
        if (s == slot::Zip)
            return fw::rules::usZipMessage(QStringLiteral("Employer's ZIP"), view->text("ZIP"), view->text("State"));
        if (s == slot::DGEZIP)
            return fw::rules::usZipMessage(QStringLiteral("ZIP of Designated Government Entity"), view->text("DGEZIP"),
                                           view->text("DEState"));
        return text;
    };
    QStringList out;
    for (const auto& [s, text] : fixed)
        if (!f[s]) out << named(s, QString::fromUtf8(text));
    if (!f[slot::AllAndMonths])
        out << QStringLiteral("Line 23 (All 12 Months) and the monthly lines 24 to 35 cannot both be filled: use "
                              "line 23 when every month is the same, else the months.");
    for (int row = 0; row < Rows; ++row) {
        if (f[slot::rowCounts(row)])
            continue;
        const QString month = QString::fromLatin1(kMonthNames[row]);
        // A count that is not a number of digits ("1,250", "-5") is told as such.
        QStringList notNumbers;
        if (view) {
            const QString ft = view->text(RowPrefixes[row] + "FTEmpCount");
            const QString tot = view->text(RowPrefixes[row] + "TotEmpCount");
            if (!ft.isEmpty() && !allDigits(ft))
                notNumbers << QStringLiteral("'Full time employee Count' \"%1\"").arg(ft);
            if (!tot.isEmpty() && !allDigits(tot))
                notNumbers << QStringLiteral("'Total employee count' \"%1\"").arg(tot);
        }
        if (!notNumbers.isEmpty())
            out << month + QLatin1Char(' ') + notNumbers.join(QStringLiteral(" and "))
                       + QStringLiteral(" must be a whole number written with digits only (1250, not 1,250).");
        else
            out << month
                       + QStringLiteral(" 'Total employee count' must be greater than or equal to its 'Full time "
                                        "employee Count'.");
    }
    if (isGroupTicked) {
        bool allFail = true;
        for (int k = 1; k <= Members; ++k)
            allFail = allFail && !f[slot::memberName(k)] && !f[slot::memberEIN(k)];
        if (allFail) {
            out << QStringLiteral("Enter at least any one of the other ALE Member of Aggregated Group information.");
        } else {
            for (int k = 1; k <= Members; ++k) {
                const int line = 35 + k;
                if (!f[slot::memberName(k)]) {
                    const QString rule = QStringLiteral("Aggregated ALE Name%1: Must be between 1 and 75 characters.").arg(line);
                    const QString name = view ? view->text(memberName(k)) : QString();
                    out << (name.trimmed().isEmpty()
                                ? rule
                                : fw::rules::textFieldMessage(fw::rules::TextField::BusinessName,
                                                              QStringLiteral("Aggregated ALE Name%1").arg(line), name,
                                                              rule));
                }
                if (!f[slot::memberEIN(k)])
                    out << QStringLiteral("Aggregated ALE EIN No%1: Must be of form XX-XXXXXXX or XXXXXXXXX.").arg(line);
            }
        }
    }
    return out;
}

QStringList stateEntries(const QString& stored)
{
    QStringList entries = Utils().StateWithCode();
    if (!stored.isEmpty() && stateIndex(entries, stored) < 0) entries << stored;
    return entries;
}

int stateIndex(const QStringList& entries, const QString& stored)
{
    if (stored.isEmpty() || stored == QLatin1String("None")) return 0;
    return stateEntryIndex(stored, entries);
}

bool isListedState(const QString& title)
{
    return fw::stateTable().indexOf(title) > 0;
}

int intValue(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && Utils::isDigit(text.at(i)); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > std::numeric_limits<int>::max()) {
            value = std::numeric_limits<int>::max();
            break;
        }
    }
    return int(negative ? -value : value);
}

int typingLimit(const QString& c)
{
    static const QHash<QString, int> limits = [] {
        QHash<QString, int> h{{"EIN", 11},      {"Addr", fw::rules::streetBoxLength()},     {"City", fw::rules::cityBoxLength()},    {"state_not_in_us_aleComp", fw::rules::provinceBoxLength()},
                              {"ZIP", 10},      {"Country", 15},  {"Fname", 20},   {"Lname", 20},
                              {"Phone", 15},    {"DGEname", fw::rules::kBusinessName},  {"DGEEIN", 11},  {"DGEAddr", fw::rules::streetBoxLength()},
                              {"DGECity", fw::rules::cityBoxLength()},  {"DGEZIP", 10},   {"DGECountry", 15}, {"DGEFname", 20},
                              {"DGELname", 20}, {"DGEPhone", 15}, {"no_of_forms", 5}, {"Firstname", fw::rules::kBusinessName}};
        for (const QString& p : RowPrefixes) {
            h.insert(p + "FTEmpCount", 6);
            h.insert(p + "TotEmpCount", 6);
        }
        for (int k = 1; k <= Members; ++k) {
            h.insert(memberName(k), fw::rules::kBusinessName);
            h.insert(memberEIN(k), 11);
        }
        return h;
    }();
    return limits.value(c, -1);
}

bool hasEndOfEditingCut(const QString& c)
{
    // Telephone fields count digits and tidy their punctuation instead.
    static const QStringList cut = {"City", "Country", "ZIP", "DGEEIN", "DGECity", "DGECountry", "DGEZIP"};
    return cut.contains(c);
}

QString endOfEditingCut(const QString& c, const QString& text)
{
    const int limit = typingLimit(c);
    if (!hasEndOfEditingCut(c) || limit < 0 || text.size() <= limit) return text;
    QString cut = text.left(limit);
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1); // never split a pair
    return cut;
}

QString instructionText()
{
    return QStringLiteral(
        "1094-C\n\n"
        "    Lines 1–6: Enter the complete details of the ALE(Applicable Large Employer) member, including the ALE Member's name, address, and EIN (Employer Identification Number).\n"
        "                     This address should match the ALE Member’s address used on Form 1095-C.\n\n\n"
        "    Lines 7 and 8 : Provide the contact information for the person on 1094 - C or 1095 - C.    This may be different than the contact information on line 10 of Form 1095 - C.\n\n\n"
        "    Lines 9 - 16 : If a DGE is filing on behalf of the ALE Member, select the check box and enter the details of the Designated Government Entity.\n\n\n"
        "    Line 19 : Check If this Form 1094 - C transmittal is the Authoritative Transmittal that reports aggregate employer - level data for the ALE Member, check the box on line 19 and\n"
        "                    complete to the extent applicable; Otherwise, leave blank.\n\n\n"
        "    Line 20: Enter the total number of Forms 1095 - C that the ALE Member will file for and/or on behalf of.This includes all Forms 1095 - C filed with this transmittal, including\n"
        "                   those for persons who registered in the employer - sponsored, self - insured plan, if any, as well as any Forms 1095 - C filed with a separate transmittal filed by or\n"
        "                   on behalf of the ALE Member.\n\n\n"
        "    Line 21 : If during any month of the calendar year the ALE Member was a member of an Aggregated ALE Group, check “Yes.” If you check “Yes, ” also complete the “Aggregated\n"
        "                   Group Indicator” in column(d), and then complete to list the other members of the Aggregated ALE Group.If, for all 12 months of the calendar year, the employer was not\n"
        "                    a member of an Aggregated ALE Group, check “No, ” and do not complete column(d).\n\n\n"
        "    Line 22 : If the ALE Member meets the eligibility requirements and is using one of the Offer Methods, it must check the applicable box.See the descriptions of Qualifying Offer\n"
        "                  Method and 98 % Offer Method, later.");
}

} // namespace aleemployer
