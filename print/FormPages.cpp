/*
 * Turns an employer's record and a recipient's into page models: lists of texts, each with a frame
 * taken from a numbered layout table. A form function loads one table at a time into a shared
 * working layout, places the record's values by entry number, and copies the finished page out.
 * The value rules decide beforehand what a state, ZIP, amount or name looks like, or that nothing
 * is printed. A page must be fully placed before the next is constructed on the same working
 * layout, because that replaces the table under both. Covered individuals share one row routine,
 * and rows that do not fit the first page for them move to a further one.
 */
#include "print/FormPages.h"

#include "platform/Log.h"
#include "print/WX_FMT.h"
#include "records/FilingText.h"
#include "records/IchraOffer.h"
#include "records/IdentityRules.h"
#include "records/OfferColumns.h"
#include "records/StateMatch.h"
#include "records/TransmittalParts.h"
#include "records/Utils.h"

namespace {
const QString kNone = QStringLiteral("None");
const QString kX = QStringLiteral("X");
// These are parts of record field names as well as month labels: monthField and coveredMembers
// look members up by them, so the spelling must match the records.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <class R>
QString text(const R& r, const QString& field)
{
    return r.fieldValue(field).toString();
}
template <class R>
bool flag(const R& r, const QString& field)
{
    return r.fieldValue(field).toBool();
}
QString numbered(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }
// For example, month 0 with "OffCov" gives "AllOffCov", and month 3 with "Zip" gives "MarZip".
QString monthField(int month, const char* suffix) // month 0 = All
{
    return QLatin1String(month == 0 ? "All" : kMonths[month - 1]) + QLatin1String(suffix);
}

// The covered individuals' members of a recipient record (first, middle and
// last name, SSN, birth date; the All box and the twelve months), found by
// name once: the check before printing asks for them for every record.
constexpr int kCoveredPeople = 18;
template <class R>
struct CoveredMembers {
    // The second index is the person's number from 1, so column 0 stays null and must not be
    // dereferenced.
    QString R::*text[5][kCoveredPeople + 1] = {};
    // Row 0 is the All box, rows 1 to 12 the months.
    bool R::*box[13][kCoveredPeople + 1] = {};
};

template <class R>
const CoveredMembers<R>& coveredMembers()
{
    // Built on the first call for each record type and shared from then on. Readers dereference
    // the pointers directly, so a record type used here needs a member under each of these names
    // for persons 1 to 18.
    static const CoveredMembers<R> members = [] {
        CoveredMembers<R> t;
        const char* const stems[5] = {"CName", "CMName", "CLName", "SSN", "DOB"};
        for (int person = 1; person <= kCoveredPeople; ++person) {
            for (int k = 0; k < 5; ++k)
                t.text[k][person] = fw::memberOf<R, QString>(numbered(stems[k], person));
            t.box[0][person] = fw::memberOf<R, bool>(numbered("All", person));
            for (int m = 1; m <= 12; ++m)
                t.box[m][person] = fw::memberOf<R, bool>(numbered(kMonths[m - 1], person));
        }
        return t;
    }();
    return members;
}

// One covered-individuals row: names whole (the renderer fits them), or
// the middle name's initial where the form asks for one (the 1095-C), SSN,
// birth date, the All box and the twelve month boxes.
template <class R>
void placeCoveredRow(FormPage& page, const R& r, int person, int base, bool middleInitial)
{
    // A row takes 18 consecutive entries: five texts at base to base + 4, the All box at base + 5
    // and the months at base + 6 to base + 17. Callers step their base by 18 for that reason.
    const CoveredMembers<R>& t = coveredMembers<R>();
    page.place(base + 0, r.*t.text[0][person]);
    page.place(base + 1, middleInitial ? FormValues::initial(r.*t.text[1][person]) : r.*t.text[1][person]);
    page.place(base + 2, r.*t.text[2][person]);
    page.place(base + 3, r.*t.text[3][person]);
    page.place(base + 4, r.*t.text[4][person]);
    bool anyMonth = false;
    for (int m = 1; m <= 12; ++m) {
        const bool month = r.*t.box[m][person];
        anyMonth = anyMonth || month;
        page.placeBox(base + 5 + m, month);
    }
    // Placed after the months because the rule needs to know whether one of them is ticked, not
    // just the stored All box.
    page.placeBox(base + 5, fw::coveredAllYear(r.*t.box[0][person], anyMonth));
}

// The statement's instruction page `part`; the official form's page name
// for the first two, which the program's own pages continue.
PageModel instructionPage(const char* name, int part)
{
    // Without a layout table the page keeps table -1 and can carry no values; the part number
    // alone tells instruction pages of the same name apart.
    FormPage p(QString::fromLatin1(name));
    p.setPart(part);
    return p.page();
}

// One filled text or one ticked box is enough, so a row with only a month ticked still counts.
// Texts are not trimmed: a lone blank is data too.
template <class R>
bool coveredRowHasData(const R& r, int person)
{
    const CoveredMembers<R>& t = coveredMembers<R>();
    for (int k = 0; k < 5; ++k)
        if (!(r.*t.text[k][person]).isEmpty())
            return true;
    for (int m = 0; m < 13; ++m)
        if (r.*t.box[m][person])
            return true;
    return false;
}
} // namespace

std::optional<QString> PageModel::at(int entry) const
{
    // The first match wins if an entry was placed twice. An empty text that was placed comes back
    // as an empty string, not as nothing.
    for (const PlacedText& t : texts)
        if (t.entry == entry)
            return t.text;
    return std::nullopt;
}

// Keeps a pointer to the caller's layout, which must outlive the placing of values.
FormPage::FormPage(const QString& blankPage, WX_FORMAT& fmt, int table) : m_fmt(&fmt)
{
    m_page.blankPage = blankPage;
    m_page.table = table;
    // Overwrites whatever table an earlier page loaded into the same layout. Texts already placed
    // are unaffected, since they hold their own frames, but placing more on the earlier page would
    // use this table's frames.
    fmt.setVal(format().GetWXFmt(fmt.Val(), table, true));
}

FormPage::FormPage(const QString& blankPage) { m_page.blankPage = blankPage; }

void FormPage::place(int entry, const QString& value)
{
    // The null test comes first: a page made without a table has no layout whose size could be
    // read.
    if (!m_fmt || entry < 0 || entry >= m_fmt->Val().size()) {
        qCWarning(fwLog) << "No layout entry" << entry << "on page" << m_page.blankPage;
        return;
    }
    const WX_FMTVAL& e = m_fmt->Val().at(entry);
    m_page.texts.append({entry, value, QRect(e.pt().x(), e.pt().y(), e.width(), e.height() * 20), e.box()});
}

void FormPage::placeExtra(const QList<WX_FMTVAL>& layout, int entry, const QString& value)
{
    const WX_FMTVAL& e = layout.at(entry);
    // Numbering starts after the loaded table so that the two layouts cannot collide: beside a
    // table of 200 entries, extra entry 1 becomes 201. The entry passed in must lie within the
    // extra layout.
    const int offset = m_fmt ? int(m_fmt->Val().size()) : 0;
    m_page.texts.append({offset + entry, value, QRect(e.pt().x(), e.pt().y(), e.width(), e.height() * 20), e.box()});
}

void FormPage::place(int entry, const std::optional<QString>& value)
{
    if (value)
        place(entry, *value);
}

void FormPage::placeBox(int entry, bool ticked)
{
    // An unticked box leaves no text at all, so at() finds nothing there.
    if (ticked)
        place(entry, kX);
}

// --- value rules ----------------------------------------------------------------

namespace FormValues {

QString cut(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    // The test on n keeps the index from going below zero. For "ab" followed by a surrogate pair,
    // a cut at 3 would end on the high half, so n drops to 2 and "ab" is returned.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

std::optional<QString> stateWithFlag(const QString& state, bool notUS)
{
    // Returned before the other rules are reached, so outside the US even "None" prints as stored.
    if (notUS)
        return state;
    return plainState(state);
}

std::optional<QString> plainState(const QString& state)
{
    if (state == kNone)
        return std::nullopt;
    // An entry of the table prints as its state's name; a bare code or name
    // as stored, and so does a text that names no state (the rules name it).
    if (state.contains(QLatin1Char('-'))) {
        // A hyphen only suggests a table entry. When the lookup finds no name, the stored text is
        // used after all, so nothing the user typed disappears.
        const QString name = fw::stateNameOf(state);
        if (!name.isEmpty())
            return name;
    }
    return state;
}

std::optional<QString> sponsorState(const QString& state)
{
    return plainState(state);
}

QString countryZip(const QString& country, const QString& zip, const QString& state, bool notUS)
{
    // The blank is added even when both parts are empty, so the result is never an empty string.
    // Callers that want the entry left out must decide that themselves.
    return country + QLatin1Char(' ') + (notUS ? zip : fw::usZipPrinted(zip, state));
}

QString amount(int cents)
{
    if (cents < 0)
        return QString();
    // Whole dollars and leftover cents are split by integer division: 12345 gives 123 + 45 * 0.01,
    // printed as 123.45. Zero is a real amount and prints 0.00; any negative value prints nothing.
    const double dollars = cents / 100 + (cents % 100) * 0.01;
    return QString::asprintf("%0.2f", dollars);
}

QString startMonth(int month)
{
    // Only a negative month means nothing to print; 0 goes through the one-digit branch below.
    if (month < 0)
        return QString();
    if (month <= 9)
        return QStringLiteral("0") + Utils().positiveToString(month);
    return Utils().convertIntToString(month);
}

QString age(int age) { return age < 0 ? QString() : QString::number(age); }

QString initial(const QString& middleName)
{
    for (qsizetype i = 0; i < middleName.size(); ++i) {
        const QChar c = middleName.at(i);
        if (c.isHighSurrogate() && i + 1 < middleName.size()) {
            if (QChar::isLetter(QChar::surrogateToUcs4(c, middleName.at(i + 1))))
                return middleName.mid(i, 2);
            // Steps over the low half of a pair that is not a letter, so it is not examined as a
            // character of its own.
            ++i;
        } else if (c.isLetter()) {
            return QString(c);
        }
    }
    return QString();
}

QString employeeName(const QString& first, const QString& middle, const QString& last)
{
    // Empty parts are dropped before joining, so a missing middle name leaves no double blank:
    // "Ann", "marie", "Lee" gives "Ann m Lee". The initial keeps its stored case.
    QStringList parts;
    for (const QString& part : {first.trimmed(), initial(middle), last.trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(u' ');
}

} // namespace FormValues

// --- the four forms -------------------------------------------------------------

namespace FormPages {

using namespace FormValues;

QList<PageModel> form1094B(const CompanyGENInfo& c, int statementCount)
{
    WX_FORMAT fmt;
    FormPage p(QStringLiteral("f1094b"), fmt, 0);
    // Names (the contact's three of 20 letters, a business name of 75) take
    // a second line where one is too narrow.
    p.place(0, c.getName());
    p.place(1, c.getTaxID1());
    p.place(2, c.getContact() + QLatin1Char(' ') + c.getContactmiddle() + QLatin1Char(' ') + c.getContact1());
    p.place(3, c.getContactPhone());
    p.place(4, c.getAddress());
    p.place(5, c.getCity());
    p.place(6, stateWithFlag(c.getState(), c.getaddress_gencomp_notus()));
    p.place(7, countryZip(c.getCountry(), c.getZip(), c.getState(), c.getaddress_gencomp_notus()));
    p.place(8, QString::number(statementCount));
    return {p.page()};
}

bool needsContinuation(const RecipientGENInfo& r)
{
    // The first page has rows for persons 1 to 6. This range must match the one form1095B places
    // on its further page, or data would be dropped or an empty page added.
    for (int person = 7; person <= 18; ++person)
        if (coveredRowHasData(r, person))
            return true;
    return false;
}

QList<PageModel> form1095B(const CompanyGENInfo& c, const RecipientGENInfo& r, const RecipientGENInfo1& s,
                           int instructionPages)
{
    QList<PageModel> pages;
    WX_FORMAT fmt;
    FormPage p1(QStringLiteral("f1095b_1"), fmt, 4);
    p1.placeBox(0, r.getVoided());
    p1.placeBox(1, r.getCorrected());
    p1.place(2, r.getName());
    p1.place(3, r.getMName());
    p1.place(4, r.getLName());
    p1.place(5, r.getEIN());
    p1.place(6, r.getDOB());
    p1.place(7, r.getStreet());
    p1.place(8, r.getCity());
    p1.place(9, stateWithFlag(r.getState(), r.getaddress_genrec_notus()));
    p1.place(10, countryZip(r.getCountry(), r.getZip(), r.getState(), r.getaddress_genrec_notus()));
    p1.place(11, r.getPolicyOrigin());
    // The sponsor's entries are filled only when the record is not marked Self. With SponCheck set
    // they come from the employer's own record, otherwise from the separate sponsor record.
    if (!r.getSelf()) {
        if (s.getSponCheck()) {
            p1.place(13, c.getName());
            p1.place(14, c.getTaxID1());
            p1.place(15, c.getAddress());
            p1.place(16, c.getCity());
            p1.place(17, stateWithFlag(c.getState(), c.getaddress_gencomp_notus()));
            p1.place(18, countryZip(c.getCountry(), c.getZip(), c.getState(), c.getaddress_gencomp_notus()));
        } else {
            p1.place(13, s.getSName());
            p1.place(14, s.getSEIN());
            p1.place(15, s.getSStreet());
            p1.place(16, s.getSCity());
            p1.place(17, sponsorState(s.getSState()));
            // countryZip yields at least a blank, so the name decides whether this entry is
            // placed. The issuer's entry 25 follows the same rule.
            if (!s.getSName().isEmpty())
                p1.place(18, countryZip(s.getSCountry(), s.getSZip(), s.getSState()));
        }
    }
    p1.place(19, c.getIssuerName());
    p1.place(20, c.getIssuerEIN());
    p1.place(21, c.getIssuerCtPhone());
    p1.place(22, c.getIssuerStreet());
    p1.place(23, c.getIssuerCity());
    p1.place(24, plainState(c.getIssuerState()));
    if (!c.getIssuerName().isEmpty())
        p1.place(25, countryZip(c.getIssuerCountry(), c.getIssuerZip(), c.getIssuerState()));
    // Person 1 takes entries 26 to 43, person 6 entries 116 to 133.
    for (int person = 1; person <= 6; ++person)
        placeCoveredRow(p1, r, person, 26 + 18 * (person - 1), false);
    // The first page is copied out here, before a further page can reload the layout.
    pages << p1.page() << instructionPage("f1095b_2", 0);

    if (needsContinuation(r)) {
        FormPage p3(QStringLiteral("f1095b_3"), fmt, 5);
        p3.place(0, r.getName());
        p3.place(1, r.getMName());
        p3.place(2, r.getLName());
        p3.place(3, r.getEIN());
        p3.place(4, r.getDOB());
        // Numbering restarts after the five identifying entries: person 7 begins at 5 and person
        // 18 at 203.
        for (int person = 7; person <= 18; ++person)
            placeCoveredRow(p3, r, person, 5 + 18 * (person - 7), false);
        pages << p3.page();
    }
    // Part 0 is already in the list, so one instruction page adds nothing here. With three, parts
    // 1 and 2 follow the form pages.
    for (int part = 1; part < instructionPages; ++part)
        pages << instructionPage("f1095b_2", part);
    return pages;
}

QList<PageModel> form1094C(const CompanyALEInfo& c, int statementCount)
{
    WX_FORMAT fmt;
    FormPage p1(QStringLiteral("f1094c_1"), fmt, 1);
    p1.placeBox(0, c.getcorrected());
    p1.place(1, c.getName());
    p1.place(2, c.getTaxID1());
    p1.place(3, c.getStreet());
    p1.place(4, c.getCity());
    p1.place(5, stateWithFlag(c.getState(), c.getaddress_Alecomp_notus()));
    p1.place(6, countryZip(c.getCountry(), c.getZip(), c.getState(), c.getaddress_Alecomp_notus()));
    p1.place(7, c.getContact() + QLatin1Char(' ') + c.getContact1());
    p1.place(8, c.getContactPhone());
    p1.place(9, c.getDesignName());
    p1.place(10, c.getDesignEIN());
    p1.place(11, c.getDesignStreet());
    p1.place(12, c.getDesignCity());
    p1.place(13, plainState(c.getDesignState()));
    if (c.getIsDesign())
        p1.place(14, countryZip(c.getDesignCountry(), c.getDesignZip(), c.getDesignState()));
    p1.place(15, c.getDesignCtName() + QLatin1Char(' ') + c.getDesignCtLName());
    p1.place(16, c.getDesignCtPhone());
    p1.place(17, QString::number(statementCount));
    // The form prints what its lines say is completed, as it is filed.
    const fw::Transmittal1094CParts parts = fw::completedParts(c);
    p1.placeBox(18, c.getIsMember());
    // Tests whether a count is present, not its value, so a count of 0 still prints.
    if (parts.line20)
        p1.place(19, QString::number(*parts.line20));
    p1.placeBox(20, c.getIsGroup());
    p1.placeBox(21, c.getIsGroupNo());
    p1.placeBox(22, c.getQualify());
    p1.placeBox(23, c.getPercentage());

    FormPage p2(QStringLiteral("f1094c_2"), fmt, 2);
    // Row 0 is the All row and rows 1 to 12 the months, five entries each, ending at entry 64.
    // When Part III is not completed the loop never runs, yet the page stays in the document
    // without values.
    for (int row = 0; parts.partIII && row < 13; ++row) {
        p2.placeBox(5 * row + 0, flag(c, monthField(row, "Cover")));
        p2.placeBox(5 * row + 1, flag(c, monthField(row, "CoverNo")));
        p2.place(5 * row + 2, text(c, monthField(row, "Count")));
        p2.place(5 * row + 3, text(c, monthField(row, "Total")));
        p2.placeBox(5 * row + 4, parts.aggregatedColumn && flag(c, monthField(row, "Agg")));
    }

    FormPage p3(QStringLiteral("f1094c_3"), fmt, 3);
    // Each member takes two entries, name then EIN: k = 1 fills 0 and 1, k = 30 fills 58 and 59.
    // The page is returned even when Part IV is not completed.
    for (int k = 1; parts.partIV && k <= 30; ++k) {
        p3.place(2 * k - 2, text(c, numbered("CName", k)));
        p3.place(2 * k - 1, text(c, numbered("EIN", k)));
    }
    return {p1.page(), p2.page(), p3.page()};
}

bool hasContinuation(const RecipientALEInfo& e)
{
    for (int person = AleCoveredRows + 1; person <= 18; ++person)
        if (coveredRowHasData(e, person))
            return true;
    return false;
}

QList<PageModel> form1095C(const CompanyALEInfo& c, const RecipientALEInfo& e, int instructionPages)
{
    WX_FORMAT fmt;
    FormPage p1(QStringLiteral("f1095c_1"), fmt, 6);
    p1.placeBox(0, e.getVoided());
    p1.placeBox(1, e.getCorrected());
    p1.place(2, e.getName());
    // The form's box is for the middle initial; the filing keeps the name.
    p1.place(3, initial(e.getMName()));
    p1.place(4, e.getLName());
    p1.place(5, e.getEIN());
    p1.place(6, e.getStreet());
    p1.place(7, e.getCity());
    p1.place(8, stateWithFlag(e.getState(), e.getaddress_alerec_notus()));
    p1.place(9, countryZip(e.getCountry(), e.getZip(), e.getState(), e.getaddress_alerec_notus()));
    p1.place(10, c.getName());
    p1.place(11, c.getTaxID1());
    p1.place(12, c.getStreet());
    p1.place(13, c.getCity());
    p1.place(14, stateWithFlag(c.getState(), c.getaddress_Alecomp_notus()));
    p1.place(15, countryZip(c.getCountry(), c.getZip(), c.getState(), c.getaddress_Alecomp_notus()));
    p1.place(16, c.getContactPhone());
    // The form asks for the age only with an individual coverage HRA offer.
    p1.place(17, fw::ageIsAsked(e) ? age(e.getEmployeeAge_n()) : QString());
    p1.place(18, startMonth(e.getStartMonth()));

    // One column set, as everywhere: values stored in the other are no
    // part of the form.
    const bool allColumn = fw::offerAllYear(e.getAllOffCov());
    // Runs once for column 0 when the All column applies, otherwise over months 1 to 12. Column 0
    // uses entries 19 to 22 and December 67 to 70.
    for (int col = allColumn ? 0 : 1; col <= (allColumn ? 0 : 12); ++col) {
        const int base = 19 + 4 * col;
        const QString offer = text(e, monthField(col, "OffCov"));
        // "None" is the stored choice for no code and must not reach the paper; the harbor code
        // below is treated likewise.
        if (offer != kNone)
            p1.place(base, offer);
        p1.place(base + 1, amount(e.fieldValue(monthField(col, "EmpShare")).toInt()));
        const QString harbor = text(e, monthField(col, "Section"));
        if (harbor != kNone)
            p1.place(base + 2, harbor);
        // As filed: five digits, the extension left off (e-file notes it).
        p1.place(base + 3, fw::line17Zip(text(e, monthField(col, "Zip")), fw::line17State(e)));
    }

    // Part III's sheets name the employee, so a loose sheet still tells
    // whose it is.
    const QList<WX_FMTVAL> heading = WX_FMT::continuationHeading();
    const QString employee = employeeName(e.getName(), e.getMName(), e.getLName());
    FormPage p3(QStringLiteral("f1095c_3"), fmt, 7);
    p3.placeExtra(heading, 0, employee);
    p3.placeExtra(heading, 1, e.getEIN());
    p3.placeBox(0, e.getSelfCoverage());
    // Entry 0 is the self-coverage box, so person 1 starts at entry 1 and person 13 at 217.
    for (int person = 1; person <= AleCoveredRows; ++person)
        placeCoveredRow(p3, e, person, 18 * person - 17, true);

    QList<PageModel> pages{p1.page(), instructionPage("f1095c_2", 0), p3.page()};
    if (hasContinuation(e)) {
        // The rows past page 3's go on a further page 3.
        FormPage more(QStringLiteral("f1095c_3"), fmt, 7);
        // Both sheets use the same blank page and table; this mark is what distinguishes the
        // second.
        more.setContinuation();
        more.placeExtra(heading, 0, employee);
        more.placeExtra(heading, 1, e.getEIN());
        more.placeBox(0, e.getSelfCoverage());
        // Persons are renumbered from the top of the sheet: 14 starts at entry 1, 18 at entry 73.
        for (int person = AleCoveredRows + 1; person <= 18; ++person)
            placeCoveredRow(more, e, person, 18 * (person - AleCoveredRows) - 17, true);
        pages << more.page();
    }
    // Part 0 went out as the back of the first sheet under its own page name, so the remaining
    // parts start at 1.
    for (int part = 1; part < instructionPages; ++part)
        pages << instructionPage("f1095c_4", part);
    return pages;
}

} // namespace FormPages
