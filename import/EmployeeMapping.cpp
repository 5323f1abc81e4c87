#include "import/EmployeeMapping.h"

#include "import/ImportCaptions.h"
#include "import/RecordMembers.h"
#include "records/IdentityRules.h"
#include "records/Years.h"
#include "records/Utils.h"

#include <QDate>


namespace fw::import {

namespace {

constexpr int kGenCoveredStart = 11;
constexpr int kGenCoveredRows = 18;
constexpr int kAleCoveredStart = 63;
constexpr int kAleCoveredRows = 13;
// Individuals 14 to 18 of the 1095-C, after the country and not-in-US columns.
constexpr int kAleLateCoveredStart = 299;
constexpr int kAleLateCoveredRows = 5;
constexpr int kCoveredWidth = 18;

// The covered-individual fields of one row, reached by row number.
template <class R>
struct CoveredRow {
    QString R::*first;
    QString R::*middle;
    QString R::*last;
    QString R::*ssn;
    QString R::*dob;
    bool R::*boxes[13]; // All, Jan..Dec
};

template <class R>
const QList<CoveredRow<R>>& coveredRows()
{
    static const QList<CoveredRow<R>> rows = [] {
        QList<CoveredRow<R>> list;
        QStringList columns = {QStringLiteral("All")};
        columns += monthWords();
        for (int k = 1; k <= 18; ++k) {
            const QString n = QString::number(k);
            CoveredRow<R> row;
            row.first = textMember<R>(QStringLiteral("CName") + n);
            row.middle = textMember<R>(QStringLiteral("CMName") + n);
            row.last = textMember<R>(QStringLiteral("CLName") + n);
            row.ssn = textMember<R>(QStringLiteral("SSN") + n);
            row.dob = textMember<R>(QStringLiteral("DOB") + n);
            for (int c = 0; c < 13; ++c)
                row.boxes[c] = flagMember<R>(columns.at(c) + n);
            list << row;
        }
        return list;
    }();
    return rows;
}

// The 1095-C columns of lines 14 to 17, All first.
struct AleColumn {
    QString RecipientALEInfo::*offer;
    int RecipientALEInfo::*share;
    QString RecipientALEInfo::*section;
    QString RecipientALEInfo::*zip;
};

const QList<AleColumn>& aleColumns()
{
    static const QList<AleColumn> columns = [] {
        QList<AleColumn> list;
        QStringList words = {QStringLiteral("All")};
        words += monthWords();
        for (const QString& w : words)
            list << AleColumn{textMember<RecipientALEInfo>(w + QStringLiteral("OffCov")),
                              intMember<RecipientALEInfo>(w + QStringLiteral("EmpShare")),
                              textMember<RecipientALEInfo>(w + QStringLiteral("Section")),
                              textMember<RecipientALEInfo>(w + QStringLiteral("Zip"))};
        return list;
    }();
    return columns;
}

// Covered row k (from 0), column j; both records map them alike. A row
// whose cells are all empty is no covered individual.
template <class R>
void mapCovered(R& r, int k, int j, const QString& text, LineState& line, int position)
{
    const CoveredRow<R>& row = coveredRows<R>().at(k);
    // Names and SSNs are stored as written, never cut: the form's rule set
    // judges them (a dependant may have a birth date instead of an SSN), so
    // each fault has the one reason it gives.
    switch (j) {
    case 0:
        r.*row.first = text;
        return;
    case 1:
        r.*row.middle = text;
        return;
    case 2:
        r.*row.last = text;
        return;
    case 3:
        r.*row.ssn = ssnCellValue(text);
        return;
    case 4:
        r.*row.dob = storedDate(text);
        return;
    default:
        setBox(r, line, position, row.boxes[j - 5], text);
        return;
    }
}

// The first code of the list (from its second entry) that contains the text.
QString containingCode(const QStringList& codes, const QString& text)
{
    if (text.isEmpty())
        return QString();
    for (qsizetype i = 1; i < codes.size(); ++i)
        if (codes.at(i).contains(text))
            return codes.at(i);
    return QString();
}

// Whether a code column's text stands for no code: nothing, or the list's
// own first entry.
bool noCode(const QStringList& codes, const QString& text)
{
    return text.isEmpty() || text == codes.value(0);
}

QString codeReason(const QString& text, const QStringList& codes, const char* what)
{
    // The codes are capitals: a code in lower case is told so.
    if (text != text.toUpper() && codes.indexOf(text.toUpper()) > 0)
        return QStringLiteral("\"%1\" is written in lower case: the form's codes are capitals, so write \"%2\"")
            .arg(text, text.toUpper());
    return QStringLiteral("\"%1\" is not %2 (%3 to %4)").arg(text, QLatin1String(what), codes.value(1), codes.constLast());
}

// A code column of lines 14 and 16: the code the text stands for, `none`
// for no code; a text that stands for none is stored as given and fails, so
// that it is listed rather than lost or replaced.
template <class Member>
void setCode(RecipientALEInfo& r, Member member, const QString& written, const QStringList& codes, bool matched,
             const QString& none, LineState& line, int position, const char* what)
{
    const QString text = written.trimmed();
    if (noCode(codes, text)) {
        r.*member = none;
        return;
    }
    const QString code = matched ? containingCode(codes, text) : (codes.indexOf(text) > 0 ? text : QString());
    r.*member = code.isEmpty() ? text : code;
    check(r, line, position, !code.isEmpty(), [&] { return codeReason(text, codes, what); });
}

} // namespace

MappingContext MappingContext::make(const QStringList& selected, const QString& middleCaption, bool commaRun)
{
    const Utils u;
    MappingContext ctx;
    ctx.states = u.StateWithCode();
    // The same parts matchStateEntry compares, the first entry kept for each.
    for (qsizetype i = 1; i < ctx.states.size(); ++i) {
        const QString& entry = ctx.states.at(i);
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        for (const QString& part : {entry.mid(dash + 1, 2), entry.left(entry.size() - 3), entry}) {
            const QString key = part.toCaseFolded();
            if (!ctx.stateByFolded.contains(key))
                ctx.stateByFolded.insert(key, entry);
        }
    }
    ctx.coverage = u.CoverageCode();
    ctx.section = u.SectionCode();
    ctx.middleSelected = selected.contains(middleCaption);
    ctx.commaRun = commaRun;
    return ctx;
}

QString matchStateEntry(const QStringList& states, const QString& text)
{
    for (qsizetype i = 1; i < states.size(); ++i) {
        const QString& entry = states.at(i);
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        const QStringView code = QStringView(entry).mid(dash + 1, 2);
        const QStringView name = QStringView(entry).left(entry.size() - 3);
        if (code.compare(text, Qt::CaseInsensitive) == 0 || name.compare(text, Qt::CaseInsensitive) == 0
            || entry.compare(text, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return text.isEmpty() ? states.value(0) : text;
}

QString lineStateEntry(const MappingContext& ctx, const QString& text, LineState& line)
{
    line.stateText = text;
    line.hadState = true;
    // Blanks around a state's code or name are no part of it.
    const QString code = text.trimmed();
    const auto found = ctx.stateByFolded.constFind(code.toCaseFolded());
    if (found != ctx.stateByFolded.cend())
        return found.value();
    return code.isEmpty() ? ctx.states.value(0) : text;
}

BoxValue boxValue(const QString& text)
{
    // Called for every box of every line: a plain look at one character,
    // blanks around it no part of it.
    QStringView t(text);
    if (t.size() > 1)
        t = t.trimmed();
    if (t.isEmpty())
        return {false, true};
    if (t.size() == 1 && (t.front() == u'1' || t.front() == u'0'))
        return {t.front() == u'1', true};
    return {false, false};
}

QString groupedNumberDigits(QStringView text)
{
    text = text.trimmed();
    // Called for every SSN cell: most are over at the length or the fourth character.
    if (text.size() < 9 || text.size() > 11)
        return QString();
    const qsizetype first = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isDigit(); }) - text.begin();
    if (first < 1 || first > 3)
        return QString();
    const QChar separator = text.at(first);
    if (separator != u',' && separator != u'.' && separator != u' ' && separator != QChar(0x00A0)
        && separator != QChar(0x202F) && separator != u'\'')
        return QString();
    QString digits = text.first(first).toString();
    for (qsizetype at = first; at < text.size(); at += 4) {
        if (text.at(at) != separator || at + 4 > text.size())
            return QString();
        const QStringView group = text.sliced(at + 1, 3);
        if (!std::all_of(group.begin(), group.end(), [](QChar c) { return c.isDigit(); }))
            return QString();
        digits += group;
    }
    return digits.size() >= 7 ? digits : QString();
}

QString ssnCellValue(const QString& cell, bool* grouped)
{
    const QString digits = groupedNumberDigits(cell);
    if (grouped)
        *grouped = !digits.isEmpty();
    return digits.isEmpty() ? cell.trimmed() : digits;
}

QString ssnKey(const QString& ssn)
{
    QString key = ssnCellValue(ssn);
    key.removeIf([](QChar c) { return c == u'-' || c == u' '; });
    return key;
}

QString nameKey(const QString& name)
{
    QString key = name.trimmed().normalized(QString::NormalizationForm_D);
    key.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    for (QChar& c : key)
        if (c == u'\u2019' || c == u'\u2018' || c == u'\u02bc')
            c = u'\'';
    return key.toCaseFolded();
}

QString ssnMatchKey(const QString& ssn, bool* restored)
{
    QString key = ssnKey(ssn);
    const QString padded = key.size() == 7 || key.size() == 8 ? fw::ssnWithDroppedZero(key) : QString();
    if (restored)
        *restored = !padded.isEmpty();
    if (!padded.isEmpty())
        key = ssnKey(padded);
    if (key.size() != 9 || !fw::ssnCanBeIssued(key))
        return QString();
    return key;
}

bool spreadsheetError(QStringView text)
{
    // Called for every cell of every line: most are over at the first character.
    if (text.size() < 4)
        return false;
    const QChar first = text.front();
    if (first != u'#' && first != u'E' && first != u' ' && first != u'\t')
        return false;
    text = text.trimmed();
    if (text.startsWith(u'#')) {
        static const QStringList kErrors = {QStringLiteral("#N/A"),   QStringLiteral("#VALUE!"), QStringLiteral("#REF!"),
                                            QStringLiteral("#DIV/0!"), QStringLiteral("#NAME?"), QStringLiteral("#NUM!"),
                                            QStringLiteral("#NULL!")};
        return std::any_of(kErrors.cbegin(), kErrors.cend(),
                           [text](const QString& e) { return text.compare(e, Qt::CaseInsensitive) == 0; });
    }
    // "Err:502": three digits after the word.
    return text.size() == 7 && text.startsWith(QLatin1String("Err:"))
        && std::all_of(text.begin() + 4, text.end(), [](QChar c) { return c.isDigit(); });
}

bool continuesNumber(QStringView number, QStringView next)
{
    auto digits = [](QStringView t) {
        return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    };
    number = number.trimmed();
    next = next.trimmed();
    if (number.startsWith(u'-'))
        number = number.sliced(1);
    if (number.startsWith(u'$'))
        number = number.sliced(1).trimmed();
    if (!digits(number))
        return false;
    const qsizetype point = next.indexOf(u'.');
    const QStringView whole = point < 0 ? next : next.left(point);
    if (point >= 0) {
        const QStringView cents = next.sliced(point + 1);
        return number.size() <= 3 && whole.size() == 3 && digits(whole) && cents.size() <= 2
            && (cents.isEmpty() || digits(cents));
    }
    return digits(next) && (next.size() <= 2 || (next.size() == 3 && number.size() <= 3));
}

bool amountColumn(ImportKind kind, int position)
{
    switch (kind) {
    case ImportKind::AleEmployee:
        return position >= 10 && position <= 61 && (position - 10) % 4 == 1;
    case ImportKind::AleEmployer:
        return position == 20 || (position >= 25 && position <= 89 && ((position - 25) % 5 == 2 || (position - 25) % 5 == 3));
    default:
        return false;
    }
}

bool ssnShaped(QStringView text, bool inZipColumn)
{
    // Called for every cell of every line: most are too short to look at.
    if (text.size() < 9)
        return false;
    text = text.trimmed();
    if (text.size() != 9 && text.size() != 11)
        return false;
    auto digits = [&text](qsizetype from, qsizetype count) {
        for (qsizetype i = from; i < from + count; ++i)
            if (!text.at(i).isDigit())
                return false;
        return true;
    };
    if (text.size() == 9)
        return !inZipColumn && digits(0, 9); // nine digits in a ZIP column are a ZIP+4
    const QChar dash = text.at(3);
    return (dash == u'-' || dash == u' ') && text.at(6) == dash && digits(0, 3) && digits(4, 2) && digits(7, 4);
}

QDate importDate(const QString& written)
{
    const QString text = written.trimmed();
    if (text.size() < 6 || text.size() > 10)
        return QDate();
    const QChar sep = text.contains(u'/') ? u'/' : u'-';
    const QStringList parts = text.split(sep);
    if (parts.size() != 3)
        return QDate();
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return QDate();
        n[i] = part.toInt();
    }
    // Year first (2025-01-31, 2025/1/31), else the US month first (1/31/2025).
    if (parts.at(0).size() == 4 && parts.at(1).size() <= 2 && parts.at(2).size() <= 2)
        return QDate(n[0], n[1], n[2]);
    if (sep != u'/' || parts.at(0).size() > 2 || parts.at(1).size() > 2)
        return QDate();
    int year = n[2];
    if (parts.at(2).size() == 2)
        // A spreadsheet's two-digit year: a birth date is never after the tax year.
        year += year <= fwYears::ThisYear % 100 ? 2000 : 1900;
    else if (parts.at(2).size() != 4)
        return QDate();
    return QDate(year, n[0], n[1]);
}

QString storedDate(const QString& written)
{
    const QDate date = importDate(written);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : written.trimmed();
}

namespace {

// Commas stand only between groups of three digits of the dollars ("12,345",
// "1,234.56"): "9,50" and "12,34" are decimal commas, "1,2" no amount.
bool commasGroupThousands(QStringView t)
{
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QStringView dollars = point < 0 ? t : t.left(point);
    if (point >= 0 && t.sliced(point).contains(QLatin1Char(',')))
        return false;
    if (!dollars.contains(QLatin1Char(',')))
        return true;
    const QList<QStringView> groups = dollars.split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups.at(i);
        if (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3)
            return false;
    }
    return true;
}

} // namespace

int amountCents(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    else if (t.startsWith(QLatin1String("-$")))
        t = QLatin1Char('-') + t.mid(2).trimmed();
    if (!commasGroupThousands(t))
        return -2;
    return Utils().dollarStringToInt(t);
}

namespace {

// The first-name column: with no middle-name column chosen, "Ann B" gives the
// first name "Ann" and the middle name "B". No middle name ("Ann", "Ann ")
// is no failure: the forms ask for none. Both are stored whole; the form's
// rule set judges them.
template <class R>
void mapFirstName(R& r, const QString& text, const MappingContext& ctx)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0 && !ctx.middleSelected) {
        r.setMName(text.mid(blank + 1));
        r.setName(text.left(blank));
    } else {
        // A first name alone says nothing of the middle name: without a
        // middle-name column an employee on file keeps the stored one.
        r.setName(text);
    }
}

QString numberReason(const QString& text, const char* what)
{
    return QStringLiteral("\"%1\" is not %2").arg(text, QLatin1String(what));
}

bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString lengthReason(const QString& text, int least, int most)
{
    if (text.isEmpty())
        return QStringLiteral("is empty");
    if (least == 1 && most == 1)
        return QStringLiteral("\"%1\" is more than one letter").arg(text);
    if (text.size() > most)
        return QStringLiteral("has %1 characters, more than the %2 allowed").arg(text.size()).arg(most);
    return QStringLiteral("has fewer than %1 characters").arg(least);
}

QString boxReason(const QString& text)
{
    return QStringLiteral("\"%1\" is not a check mark: use 1 for ticked, 0 or nothing for not ticked").arg(text);
}

QString ssnReason(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("is empty");
    return QStringLiteral("\"%1\" is not an SSN: use 9 digits, with or without dashes as 123-45-6789").arg(text);
}

void mapGenEmployeeField(RecipientGENInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line)
{
    if (position >= kGenCoveredStart && position < kGenCoveredStart + kGenCoveredRows * kCoveredWidth) {
        const int offset = position - kGenCoveredStart;
        mapCovered(r, offset / kCoveredWidth, offset % kCoveredWidth, text, line, position);
        return;
    }
    switch (position) {
    case 0:
        mapFirstName(r, text, ctx);
        return;
    case 1:
        r.setMName(text);
        return;
    case 2:
        r.setLName(text);
        return;
    case 3:
        r.setStreet(text);
        return;
    case 4:
        r.setCity(text);
        return;
    case 5:
        r.setState(lineStateEntry(ctx, text, line));
        return;
    case 6:
        r.setZip(text.trimmed());
        return;
    case 7:
        // Never cut to fit, only the blanks around it left out (a number
        // shown with thousands separators read as its digits): a value
        // longer than an SSN is no SSN and no match key. The form's rules
        // judge it (a recipient may have a date of birth instead).
        r.setSSN(ssnCellValue(text));
        return;
    case 8:
        r.setDOB(storedDate(text));
        return;
    case 9:
        r.setPolicyOrigin(text.trimmed());
        return;
    case 10: {
        const BoxValue b = boxValue(text);
        r.setSelf(b.on);
        check(r, line, position, b.ok, [&] { return boxReason(text); });
        return;
    }
    case 335:
        r.setCountry(text.trimmed());
        return;
    case 336: {
        const BoxValue b = boxValue(text);
        r.setaddress_genrec_notus(b.on);
        check(r, line, position, b.ok, [&] { return boxReason(text); });
        return;
    }
    default:
        return;
    }
}

void mapAleEmployeeField(RecipientALEInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line)
{
    if (position >= kAleCoveredStart && position < kAleCoveredStart + kAleCoveredRows * kCoveredWidth) {
        const int offset = position - kAleCoveredStart;
        mapCovered(r, offset / kCoveredWidth, offset % kCoveredWidth, text, line, position);
        return;
    }
    if (position >= kAleLateCoveredStart && position < kAleLateCoveredStart + kAleLateCoveredRows * kCoveredWidth) {
        const int offset = position - kAleLateCoveredStart;
        mapCovered(r, kAleCoveredRows + offset / kCoveredWidth, offset % kCoveredWidth, text, line, position);
        return;
    }
    if (position >= 10 && position <= 61) {
        const int group = (position - 10) / 4;
        const AleColumn& col = aleColumns().at(group);
        const bool allYear = group == 0;
        // The all-year codes are taken as written, the months' matched to
        // the code holding them ("E" is "1E"); the comma files match the
        // all-year safe harbor too.
        switch ((position - 10) % 4) {
        case 0:
            if (allYear && noCode(ctx.coverage, text))
                r.*col.offer = text;
            else
                setCode(r, col.offer, text, ctx.coverage, !allYear, ctx.coverage.value(0), line, position,
                        "an offer of coverage code");
            return;
        case 1: {
            const int cents = amountCents(text);
            r.*col.share = cents;
            check(r, line, position, cents != -2, [&] {
                return numberReason(text, text.contains(QLatin1Char(','))
                                              ? "an amount (a comma only between groups of three digits: 1,234.56)"
                                              : "an amount (write it as 95.00, 1234.56 or $1,234.56)");
            });
            return;
        }
        case 2:
            if (allYear && !ctx.commaRun && noCode(ctx.section, text))
                r.*col.section = text;
            else
                setCode(r, col.section, text, ctx.section, !allYear || ctx.commaRun, QString(), line, position,
                        "a safe harbor code");
            return;
        default:
            r.*col.zip = text.trimmed();
            return;
        }
    }
    const Utils u;
    switch (position) {
    case 0:
        mapFirstName(r, text, ctx);
        return;
    case 1:
        r.setMName(text);
        return;
    case 2:
        r.setLName(text);
        return;
    case 3:
        r.setStreet(text);
        return;
    case 4:
        r.setCity(text);
        return;
    case 5:
        r.setState(lineStateEntry(ctx, text, line));
        return;
    case 6:
        r.setZip(text.trimmed());
        return;
    case 7:
        // Never cut to fit, only the blanks around it left out (a number
        // shown with thousands separators read as its digits); the form's
        // rules judge it.
        r.setEIN(ssnCellValue(text));
        return;
    case 8: {
        const QString t = text.trimmed();
        r.setStartMonth(u.stringToPositive(t));
        check(r, line, position, t.isEmpty() || (allDigits(t) && t.toInt() <= 12),
              [&] { return numberReason(text, "a month number (00 to 12)"); });
        return;
    }
    case 9: {
        const QString t = text.trimmed();
        r.setEmployeeAge_n(u.stringToPositive(t));
        check(r, line, position, t.isEmpty() || allDigits(t),
              [&] { return numberReason(text, "an age in whole years"); });
        return;
    }
    case 62: {
        const BoxValue b = boxValue(text);
        r.setSelfCoverage(b.on);
        check(r, line, position, b.ok, [&] { return boxReason(text); });
        return;
    }
    case 297:
        r.setCountry(text.trimmed());
        return;
    case 298: {
        const BoxValue b = boxValue(text);
        r.setaddress_alerec_notus(b.on);
        check(r, line, position, b.ok, [&] { return boxReason(text); });
        return;
    }
    default:
        return;
    }
}

QStringList fieldsSetByColumn(ImportKind kind, int position)
{
    const bool ale = kind == ImportKind::AleEmployee;
    // The employee row's fields. The first-name column sets the middle name
    // only for some values, so it names the first name alone.
    static const QHash<int, QString> kAleOwn = {
        {0, "Name"}, {1, "MName"},       {2, "LName"},          {3, "Street"},        {4, "City"},
        {5, "State"}, {6, "Zip"},        {7, "SSN"},            {8, "StartMonth"},    {9, "EmployeeAge_n"},
        {62, "SelfCoverage"}, {297, "Country1"}, {298, "check_ale_address_notus"}};
    static const QHash<int, QString> kGenOwn = {
        {0, "Name"}, {1, "MName"}, {2, "LName"},         {3, "Street"}, {4, "City"},   {5, "State"},
        {6, "Zip"},  {7, "SSN"},   {8, "DOB"},           {9, "PolicyOrigin"},          {10, "selfed"},
        {335, "Country1"}, {336, "address_not_us_greccheckbox"}};
    const QHash<int, QString>& own = ale ? kAleOwn : kGenOwn;
    if (const auto it = own.constFind(position); it != own.cend())
        return {it.value()};
    int coveredStart = ale ? kAleCoveredStart : kGenCoveredStart;
    int coveredRows = ale ? kAleCoveredRows : kGenCoveredRows;
    int firstRow = 1;
    if (ale && position >= kAleLateCoveredStart) {
        coveredStart = kAleLateCoveredStart;
        coveredRows = kAleLateCoveredRows;
        firstRow = kAleCoveredRows + 1;
    }
    if (position >= coveredStart && position < coveredStart + coveredRows * kCoveredWidth) {
        const int offset = position - coveredStart;
        const QString n = QString::number(offset / kCoveredWidth + firstRow);
        switch (offset % kCoveredWidth) {
        case 0: return {QStringLiteral("CName") + n};
        case 1: return {QStringLiteral("CMName") + n};
        case 2: return {QStringLiteral("CLName") + n};
        case 3: return {QStringLiteral("SSN") + n};
        case 4: return {QStringLiteral("DOB") + n};
        default: {
            const int box = offset % kCoveredWidth - 5; // All, Jan..Dec
            return {(box == 0 ? QStringLiteral("All") : monthWords().at(box - 1)) + n};
        }
        }
    }
    if (!ale || position < 10 || position > 61)
        return {};
    const int group = (position - 10) / 4;
    const QString word = group == 0 ? QStringLiteral("All") : monthWords().at(group - 1);
    switch ((position - 10) % 4) {
    case 0: return {word + QStringLiteral("OffCov")};
    case 1: return {word + QStringLiteral("EmpShare")};
    case 2: return {word + QStringLiteral("Section")};
    default: return {word + QStringLiteral("Zip")};
    }
}

namespace {

// A 1095-B covered row with months ticked and no name, SSN or birth date
// names no one, and the form's rule set passes such a row by: the import
// names it. (The 1095-C's rule set judges such a row itself.)
void settleGenCoveredRows(RecipientGENInfo& r, LineState& line)
{
    for (int k = 0; k < 18; ++k) {
        const CoveredRow<RecipientGENInfo>& row = coveredRows<RecipientGENInfo>().at(k);
        if (!(r.*row.first).isEmpty() || !(r.*row.middle).isEmpty() || !(r.*row.last).isEmpty()
            || !(r.*row.ssn).isEmpty() || !(r.*row.dob).isEmpty())
            continue;
        if (std::any_of(std::begin(row.boxes), std::end(row.boxes), [&r](bool RecipientGENInfo::*b) { return r.*b; }))
            check(r, line, kGenCoveredStart + kCoveredWidth * k, false,
                  [] { return QStringLiteral("months are ticked for a covered individual with no name"); });
    }
}

// An address in the US has the country "US" when the file gives none; one
// outside the US keeps what the file gives, and the form's rules ask for
// its country.
template <class R>
void settleCountry(R& r, bool notUs)
{
    if (r.getCountry().isEmpty() && !notUs)
        r.setCountry(QStringLiteral("US"));
}

} // namespace

// The street, like every value the form's rule set checks, is judged there.
void finishGenEmployee(RecipientGENInfo& r, LineState& line)
{
    settleGenCoveredRows(r, line);
    settleCountry(r, r.getaddress_genrec_notus());
    // A new record has no state until its state column; a stored one being
    // overwritten keeps its own when the file has no state column.
    if (r.getaddress_genrec_notus() && line.hadState)
        r.setState(line.stateText);
}

void finishAleEmployee(RecipientALEInfo& r, LineState& line)
{
    settleCountry(r, r.getaddress_alerec_notus());
    if (r.getaddress_alerec_notus() && line.hadState)
        r.setState(line.stateText);
}

} // namespace fw::import
