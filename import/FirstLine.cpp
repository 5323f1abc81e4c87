#include "import/FirstLine.h"

#include "import/ImportCaptions.h"
#include "import/ImportColumns.h"

#include <algorithm>
#include <cstring>

namespace fw::import {

// What a column holds, from its caption.
enum class FirstLineColumn { Other, FirstName, Middle, LastName, Street, City, State, Zip, Ssn, Date, Origin, Box,
                             Country, Offer, Amount, SafeHarbor, Month, Age, Name, Ein, Phone, Count };

namespace {

using Column = FirstLineColumn;

QString squeezed(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// Short forms spreadsheets use for a caption that starts with the key.
struct ShortForms {
    const char* captionStart;
    const char* forms; // squeezed, separated by '|'
};
const ShortForms kShortForms[] = {
    {"firstname", "first|fname|firstname|givenname"},
    {"middlename", "middle|mi|mname|middleinitial|initial"},
    {"lastname", "last|lname|surname|familyname"},
    {"streetaddress", "street|address|address1|streetaddress"},
    {"cityortown", "city|town"},
    {"stateorprovince", "state|st|province"},
    {"ziporforeignpostalcode", "zip|zipcode|postalcode|postcode"},
    {"socialsecuritynumber", "ssn|tin|socialsecuritynumber|socialsecurityno"},
    {"dateofbirth", "dob|birthdate|dateofbirth"},
    {"employeeage", "age"},
    {"6acountry", "country"},
    {"7acountry", "country"},
    {"enterletteridentifyingorigin", "policyorigin|origincode|coverageorigin|originofpolicy"},
    {"employerselfinsured", "si"},
};

bool fieldNamesCaption(const QString& field, const QString& caption)
{
    const QString f = squeezed(field);
    if (f.isEmpty())
        return false;
    const QString c = squeezed(caption);
    if (f == c)
        return true;
    // The caption before its qualifier: "First Name of employee", "City or town".
    for (const char* cut : {" of ", " or ", "(", " -"}) {
        const qsizetype at = caption.indexOf(QLatin1String(cut), 0, Qt::CaseInsensitive);
        if (at > 0 && squeezed(caption.left(at)) == f)
            return true;
    }
    for (const ShortForms& s : kShortForms)
        if (c.startsWith(QLatin1String(s.captionStart))
            && QString::fromLatin1(s.forms).split(QLatin1Char('|')).contains(f))
            return true;
    // A run of the caption's own words: "Origin", "Offer of Coverage",
    // "Required Contribution". Short runs ("Name", "No") say too little.
    constexpr qsizetype kLeastWords = 5;
    return f.size() >= kLeastWords && c.contains(f);
}

// A field of words: three letters or more, and more letters than digits
// ("Safe Harbor 12M"), where a value is a number, a code or a box ("1E", "0").
bool isWords(QStringView field, bool* longDigitRun)
{
    int letters = 0, digits = 0, run = 0;
    for (QChar c : field) {
        if (c.isDigit()) {
            ++digits;
            if (++run >= 5)
                *longDigitRun = true;
            continue;
        }
        run = 0;
        if (c.isLetter())
            ++letters;
    }
    return letters >= 3 && letters > digits;
}

// A cell of a number column that reads as such a value: a digit and fewer
// than three letters ("2134", "1980-02-03", "$95.00", "9,50"), where a
// heading has words ("ZIP 5", "Contribution 12M").
bool numberValue(QStringView cell)
{
    int letters = 0;
    bool digit = false;
    for (QChar c : cell) {
        digit = digit || c.isDigit();
        letters += c.isLetter() ? 1 : 0;
    }
    return digit && letters < 3;
}


// A caption without the number of the form's line it is for ("6a.ZIP or
// foreign postal code", "20.Total number of Forms ...").
QStringView captionWords(const QString& caption)
{
    qsizetype i = 0;
    while (i < caption.size() && caption.at(i).isDigit())
        ++i;
    if (i == 0)
        return caption;
    if (i + 1 < caption.size() && caption.at(i).isLetter() && caption.at(i + 1) == u'.')
        ++i;
    return i < caption.size() && caption.at(i) == u'.' ? QStringView(caption).sliced(i + 1) : QStringView(caption);
}

bool digitsAfter(const QString& squeezedCaption, qsizetype from)
{
    return squeezedCaption.size() > from
        && std::all_of(squeezedCaption.begin() + from, squeezedCaption.end(), [](QChar c) { return c.isDigit(); });
}

bool monthBox(const QString& squeezedCaption)
{
    // "JAN1" ... "DEC18": a covered individual's month.
    if (squeezedCaption.size() < 4)
        return false;
    for (const QString& m : monthWords())
        if (squeezedCaption.startsWith(m.toLower()))
            return std::all_of(squeezedCaption.begin() + 3, squeezedCaption.end(), [](QChar c) { return c.isDigit(); });
    return false;
}

Column columnOf(const QString& caption)
{
    const QString c = squeezed(captionWords(caption).toString());
    auto starts = [&c](const char* s) { return c.startsWith(QLatin1String(s)); };
    if (starts("firstname"))
        return Column::FirstName;
    if (starts("middlename"))
        return Column::Middle;
    if (starts("lastname"))
        return Column::LastName;
    if (starts("streetaddress"))
        return Column::Street;
    if (starts("cityortown"))
        return Column::City;
    if (starts("stateorprovince"))
        return Column::State;
    if (starts("ziporforeign") || c.endsWith(QLatin1String("zip")))
        return Column::Zip;
    if (starts("socialsecurity") || starts("ssn"))
        return Column::Ssn;
    if (starts("dateofbirth") || starts("dob"))
        return Column::Date;
    if (starts("enterletter"))
        return Column::Origin;
    // The employers' own.
    if (starts("employersname") || starts("nameof") || c == QLatin1String("name")
        || (starts("name") && digitsAfter(c, 4)))
        return Column::Name;
    if (starts("employeridentificationnumber") || (starts("ein") && digitsAfter(c, 3)))
        return Column::Ein;
    if (c.contains(QLatin1String("telephone")))
        return Column::Phone;
    if (starts("fulltimeemployeecount") || starts("totalemployeecount") || starts("totalnumberofforms"))
        return Column::Count;
    if (c.contains(QLatin1String("checkif")) || starts("essentialcoverageoffer") || starts("aggregatedgroup")
        || c == QLatin1String("ifno") || c.contains(QLatin1String("offermethod")))
        return Column::Box;
    if (starts("offerofcoverage"))
        return Column::Offer;
    if (starts("employeerequiredcontribution"))
        return Column::Amount;
    if (starts("section4980h"))
        return Column::SafeHarbor;
    if (starts("planstartmonth"))
        return Column::Month;
    if (c == QLatin1String("employeeage"))
        return Column::Age;
    if (c.contains(QLatin1String("country")))
        return Column::Country;
    if (starts("employerselfinsured") || starts("isemployeeprovided") || starts("addressnotinus") || starts("covered")
        || monthBox(c))
        return Column::Box;
    return Column::Other;
}

// Words a heading of the column holds: `contains` anywhere in the cell's
// letters and digits, `exact` as the whole of them.
struct HeadingWords {
    const char* contains;
    const char* exact;
};

HeadingWords headingWords(Column column)
{
    switch (column) {
    case Column::FirstName: return {"firstname|givenname|forename|fname", "first|given|name"};
    case Column::Middle: return {"middle|initial|mname", "mi|m"};
    case Column::LastName: return {"lastname|surname|familyname|lname", "last|family|name"};
    case Column::Street: return {"street|address|addr|road", ""};
    case Column::City: return {"", "city|town|cityortown|citytown|municipality"};
    case Column::State: return {"state|province|region", "st"};
    case Column::Zip: return {"zip|postal|postcode|post", ""};
    case Column::Ssn: return {"ssn|social|security|taxpayer|taxid|number", "tin|id"};
    case Column::Date: return {"birth|born|dob|date", ""};
    case Column::Origin: return {"origin|code|letter|source", ""};
    case Column::Box:
        return {"cover|self|insured|check|foreign|outside|notus|january|february|march|april|june|july|august|"
                "september|october|november|december|all12",
                "si|all|jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec"};
    case Column::Country: return {"country|nation", ""};
    case Column::Offer: return {"offer|coverage|code|line14", ""};
    case Column::Amount: return {"contribution|share|amount|premium|cost|required|line15", ""};
    case Column::SafeHarbor: return {"safe|harbor|harbour|relief|section|code|line16|4980", ""};
    case Column::Month: return {"month|plan|start", ""};
    case Column::Age: return {"age", ""};
    case Column::Name:
        return {"", "name|employer|employername|employersname|company|companyname|business|businessname|"
                    "organization|organisation|legalname|membername|alemember|entity|entityname"};
    case Column::Ein: return {"ein|identification|taxid|employerid|taxpayer", "id|tin|number|no|idnumber"};
    case Column::Phone: return {"phone|tel|contact", ""};
    case Column::Count: return {"count|total|number|employees|fulltime|forms", ""};
    case Column::Other: break;
    }
    return {"", ""};
}

bool wordOf(const QString& squeezedCell, const char* list, bool exact)
{
    for (const QString& word : QString::fromLatin1(list).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (exact ? squeezedCell == word : squeezedCell.contains(word))
            return true;
    return false;
}

// Whether a cell reads as a heading of its column. A street with its house
// number ("12 Elm Street") is a value.
bool headingOfColumn(const QString& cell, Column column)
{
    const QString c = squeezed(cell);
    if (c.isEmpty())
        return false;
    if (column == Column::Street && cell.trimmed().front().isDigit())
        return false;
    const HeadingWords words = headingWords(column);
    if (wordOf(c, words.contains, false) || wordOf(c, words.exact, true))
        return true;
    // The cell's words without the digits a numbered heading carries ("DOB 1",
    // "Zip5"); a name with digits ("Last0") is no heading of a name column.
    if (column == Column::FirstName || column == Column::Middle || column == Column::LastName)
        return false;
    QString letters = c;
    letters.removeIf([](QChar ch) { return ch.isDigit(); });
    return wordOf(letters, words.exact, true);
}

// Whether a cell reads as a value of its column.
bool valueOfColumn(const QString& cell, Column column, const MappingContext& ctx)
{
    const QString t = cell.trimmed();
    int digits = 0, letters = 0;
    for (QChar c : t) {
        digits += c.isDigit() ? 1 : 0;
        letters += c.isLetter() ? 1 : 0;
    }
    switch (column) {
    case Column::Ssn:
        return letters == 0 && digits >= 4;
    case Column::Zip:
        return letters == 0 && digits >= 3;
    case Column::Date:
        return importDate(t).isValid();
    case Column::Amount:
        return digits > 0 && amountCents(t) >= 0;
    case Column::Month:
    case Column::Age:
        return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    case Column::Box:
        return t == QLatin1String("0") || t == QLatin1String("1");
    case Column::Offer:
        return ctx.coverage.indexOf(t.toUpper()) > 0;
    case Column::SafeHarbor:
        return ctx.section.indexOf(t.toUpper()) > 0;
    case Column::Origin:
        return t.size() == 1 && t.front().toUpper() >= u'A' && t.front().toUpper() <= u'G';
    case Column::State:
        return ctx.stateByFolded.contains(t.toCaseFolded());
    case Column::Country:
        return t == QLatin1String("US") || t == QLatin1String("USA");
    case Column::Ein:
    case Column::Phone:
        return letters == 0 && digits >= 4;
    case Column::Count:
        return letters == 0 && digits > 0;
    default:
        return false;
    }
}

bool onlyOf(QStringView t, const char* others)
{
    return std::all_of(t.begin(), t.end(), [others](QChar c) {
        return c.isDigit() || (c.unicode() < 0x80 && std::strchr(others, char(c.unicode())) != nullptr);
    });
}

// Whether a cell reads as a value no heading of its column ever is: an SSN
// or EIN of seven to nine digits (a spreadsheet may have dropped leading
// zeros), a ZIP or ZIP+4 (three or four digits where zeros were dropped), a
// date, an amount, a telephone number, a count, a code of the column's list.
bool strongValueOfColumn(const QString& cell, Column column, const MappingContext& ctx)
{
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return false;
    int digits = 0;
    for (QChar c : t)
        digits += c.isDigit() ? 1 : 0;
    switch (column) {
    case Column::Ssn:
        return (digits >= 7 && digits <= 9 && onlyOf(t, "- ")) || !groupedNumberDigits(t).isEmpty();
    case Column::Ein:
        return digits >= 7 && digits <= 9 && onlyOf(t, "- ");
    case Column::Zip:
        return (digits == 3 || digits == 4 || digits == 5 || digits == 8 || digits == 9) && onlyOf(t, "-")
            && t.count(u'-') <= 1;
    case Column::Date:
        return digits > 0 && importDate(t).isValid();
    case Column::Amount:
        return digits > 0 && amountCents(t) >= 0;
    case Column::Phone:
        return digits >= 7 && onlyOf(t, " -()+.");
    case Column::Count:
        return digits > 0 && onlyOf(t, ",");
    case Column::Offer:
        return ctx.coverage.indexOf(t.toUpper()) > 0;
    case Column::SafeHarbor:
        return ctx.section.indexOf(t.toUpper()) > 0;
    default:
        return false;
    }
}

// Whether a column holds numbers: ZIP codes, SSNs, EINs, dates, amounts,
// telephone numbers, counts, ages and months.
bool numberColumn(Column column)
{
    switch (column) {
    case Column::Ssn:
    case Column::Ein:
    case Column::Zip:
    case Column::Date:
    case Column::Amount:
    case Column::Phone:
    case Column::Count:
    case Column::Age:
    case Column::Month:
        return true;
    default:
        return false;
    }
}

qsizetype filledCells(const QStringList& fields)
{
    return std::count_if(fields.cbegin(), fields.cend(), [](const QString& f) { return !f.trimmed().isEmpty(); });
}

} // namespace

struct RowJudge::Columns {
    QStringList captions;
    QList<Column> kinds;
    // Where a person's name is told: the last name, or the first where no
    // last name was chosen; -1 for neither.
    qsizetype nameColumn = -1;
    qsizetype firstName = -1, lastName = -1; // the first of each kind; -1 for none
};

RowJudge::RowJudge(const QStringList& selected, const MappingContext& ctx, qsizetype idColumn)
    : m_ctx(ctx), m_columns(new Columns), m_idColumn(idColumn)
{
    m_columns->captions = selected;
    for (const QString& caption : selected)
        m_columns->kinds << columnOf(caption);
    const QList<Column>& kinds = m_columns->kinds;
    m_columns->firstName = kinds.indexOf(Column::FirstName);
    m_columns->lastName = kinds.indexOf(Column::LastName);
    m_columns->nameColumn = m_columns->lastName >= 0 ? m_columns->lastName : m_columns->firstName;
}

RowJudge::~RowJudge()
{
    delete m_columns;
}

FirstLine RowJudge::judge(const QStringList& fields) const
{
    const QList<Column>& kinds = m_columns->kinds;
    const QStringList& selected = m_columns->captions;
    const qsizetype count = std::min(fields.size(), kinds.size());
    // A value no heading is makes the row data: the SSN or EIN first, which
    // most rows hold.
    const qsizetype id = m_idColumn >= 0 && m_idColumn < count ? m_idColumn : -1;
    if (id >= 0 && strongValueOfColumn(fields.at(id), kinds.at(id), m_ctx))
        return FirstLine::Person;
    for (qsizetype i = 0; i < count; ++i)
        if (i != id && strongValueOfColumn(fields.at(i), kinds.at(i), m_ctx))
            return FirstLine::Person;
    int filled = 0, named = 0, headings = 0, values = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& cell = fields.at(i);
        if (cell.trimmed().isEmpty())
            continue;
        ++filled;
        const Column column = kinds.at(i);
        const bool names = fieldNamesCaption(cell, selected.at(i));
        named += names ? 1 : 0;
        if (names || headingOfColumn(cell, column))
            ++headings;
        else if (valueOfColumn(cell, column, m_ctx))
            ++values;
    }
    if (filled == 0)
        return FirstLine::Person;
    const bool ownWords = headingsOfTheirOwn(fields, count, id);
    if (values == 0) {
        if (headings == filled || (ownWords && 2 * headings > filled))
            return FirstLine::Headings;
        if (headings == 0 && !ownWords)
            return FirstLine::Person;
        return FirstLine::Either;
    }
    if (headings == 0 || (named < 2 && headings <= 1 && headings < values))
        return FirstLine::Person;
    return FirstLine::Either;
}

// Mostly words of their own, the SSN or EIN cell words without a digit,
// and no value of a number column: a heading row as people write one.
bool RowJudge::headingsOfTheirOwn(const QStringList& fields, qsizetype count, qsizetype id) const
{
    if (id < 0)
        return false;
    const QString idCell = fields.at(id).trimmed();
    if (idCell.isEmpty() || std::any_of(idCell.begin(), idCell.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    qsizetype filled = 0, words = 0;
    bool longDigitRun = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView f = QStringView(fields.at(i)).trimmed();
        if (f.isEmpty())
            continue;
        // A value of its column's kind makes the line a record.
        if (numberColumn(m_columns->kinds.at(i)) && numberValue(f))
            return false;
        ++filled;
        words += isWords(f, &longDigitRun) ? 1 : 0;
    }
    return !longDigitRun && 2 * words > filled;
}

bool RowJudge::titleLike(const QStringList& fields) const
{
    const QList<Column>& kinds = m_columns->kinds;
    const qsizetype count = std::min(fields.size(), kinds.size());
    qsizetype filled = 0;
    bool words = true;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& cell = fields.at(i);
        if (cell.trimmed().isEmpty())
            continue;
        ++filled;
        if (strongValueOfColumn(cell, kinds.at(i), m_ctx))
            return false;
        words = words && std::any_of(cell.begin(), cell.end(), [](QChar c) { return c.isLetter(); })
            && !valueOfColumn(cell, kinds.at(i), m_ctx);
    }
    // Cells past the columns chosen hold nothing a title would.
    for (qsizetype i = count; i < fields.size(); ++i)
        if (!fields.at(i).trimmed().isEmpty())
            return false;
    if (filled > 1 && namesSomeone(fields, count, filled))
        return false;
    return filled == 1 || (filled > 1 && words);
}

// A first and a last name beside an SSN cell that holds anything (a word
// where the number is not known yet: "pending") or beside two more cells:
// a person, whose row a sort may have put above the headings. A title
// ("Prepared by | J. Clerk", "Employees | 2025 - payroll export") fills
// the name columns alone.
bool RowJudge::namesSomeone(const QStringList& fields, qsizetype count, qsizetype filled) const
{
    const qsizetype first = m_columns->firstName, last = m_columns->lastName;
    const auto letters = [&](qsizetype at) {
        return at >= 0 && at < count && std::any_of(fields.at(at).begin(), fields.at(at).end(), [](QChar c) {
                   return c.isLetter();
               });
    };
    if (!letters(first) || !letters(last))
        return false;
    const bool id = m_idColumn >= 0 && m_idColumn < count && !fields.at(m_idColumn).trimmed().isEmpty();
    return id || filled >= 4;
}

bool RowJudge::holdsNoOne(const QStringList& fields) const
{
    const QList<Column>& kinds = m_columns->kinds;
    const qsizetype count = std::min(fields.size(), kinds.size());
    if (m_idColumn >= 0 && m_idColumn < count) {
        const QString& id = fields.at(m_idColumn);
        if (strongValueOfColumn(id, kinds.at(m_idColumn), m_ctx) || scientificNumber(id))
            return false;
    }
    // Everyone has a last name; a total or a count has its label in the
    // first column.
    const qsizetype at = m_columns->nameColumn;
    const QStringView name = at >= 0 && at < count ? QStringView(fields.at(at)) : QStringView();
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
}

FirstLine judgeFirstLine(const QStringList& fields, const QStringList& selected, const MappingContext& ctx,
                         qsizetype idColumn)
{
    return RowJudge(selected, ctx, idColumn).judge(fields);
}

std::optional<QList<SkippedRow>> rowsBeforeTheData(const QList<ImportLine>& first, const RowJudge& judge,
                                                   int columnsChosen, const AskHeadings& ask,
                                                   const std::function<bool()>& headingsBelow)
{
    QList<const ImportLine*> titles;
    // The titles above a row of headings, and the headings.
    auto skipTo = [&titles](const ImportLine& headings) {
        QList<SkippedRow> out;
        for (const ImportLine* t : std::as_const(titles))
            out.append({t->row, true, t->fields});
        out.append({headings.row, false, headings.fields});
        return out;
    };
    // A row of headings near the top: a row above it is a title, or holds
    // no one, unless it holds a person (a value no heading or title is, a
    // name beside values): a sort that took a title for the column labels
    // puts the headings among the people.
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (judge.judge(first.at(i).fields) != FirstLine::Headings)
            continue;
        QList<SkippedRow> out;
        for (qsizetype t = 0; t < i; ++t) {
            const QStringList& fields = first.at(t).fields;
            if (judge.titleLike(fields) || judge.holdsNoOne(fields))
                out.append({first.at(t).row, true, fields});
        }
        out.append({first.at(i).row, false, first.at(i).fields});
        return out;
    }
    const ImportLine* data = nullptr; // the row the titles end at
    for (qsizetype i = 0; i < first.size(); ++i) {
        const ImportLine& row = first.at(i);
        data = &row;
        const FirstLine verdict = judge.judge(row.fields);
        if (verdict == FirstLine::Headings)
            return skipTo(row);
        if (i + 1 < first.size() && titles.size() < kMaxTitleRows && judge.titleLike(row.fields)) {
            titles << &row;
            continue;
        }
        if (verdict == FirstLine::Either) {
            const std::optional<bool> headings = ask(row);
            if (!headings)
                return std::nullopt;
            if (*headings)
                return skipTo(row);
        }
        break;
    }
    if (titles.isEmpty())
        return QList<SkippedRow>{};
    // No row of headings below them; the last may be one in words of its own.
    if (titles.size() > 1 && judge.judge(titles.constLast()->fields) == FirstLine::Either) {
        const ImportLine* last = titles.takeLast();
        const std::optional<bool> headings = ask(*last);
        if (!headings)
            return std::nullopt;
        if (*headings)
            return skipTo(*last);
        titles << last;
    }
    // The first row alone, as any first row is judged; one filled cell where
    // more columns were chosen, above rows of more, may be a title or a person.
    const ImportLine& top = *titles.constFirst();
    const bool oneCell = filledCells(top.fields) == 1 && columnsChosen > 1 && data != &top
        && filledCells(data->fields) > 1;
    // With a row of headings further down the file, one cell above rows of
    // more is the file's title.
    if (oneCell && headingsBelow && headingsBelow())
        return QList<SkippedRow>{{top.row, true, top.fields}};
    if (oneCell || judge.judge(top.fields) == FirstLine::Either) {
        const std::optional<bool> headings = ask(top);
        if (!headings)
            return std::nullopt;
        if (*headings)
            return QList<SkippedRow>{{top.row, oneCell, top.fields}};
    }
    return QList<SkippedRow>{};
}

QString headingsQuestion(int row, const QString& aPerson)
{
    const QString which = row == 1 ? QStringLiteral("the first line") : QStringLiteral("line %1").arg(row);
    return QStringLiteral("Is %1 of the file a line of column headings, or %2? Headings are skipped; %2 is "
                          "imported. The line reads:")
        .arg(which, aPerson);
}

QString skippedRowsText(const QList<SkippedRow>& skipped)
{
    constexpr qsizetype kNamed = 10;
    QString text;
    for (qsizetype i = 0; i < skipped.size() && i < kNamed; ++i) {
        const SkippedRow& s = skipped.at(i);
        // Each on a line of its own: its last cell would otherwise run into the next sentence.
        text += QStringLiteral("%1 of the file holds %2 and was not imported. It reads: %3\n")
                    .arg(s.row == 1 ? QStringLiteral("The first line") : QStringLiteral("Line %1").arg(s.row),
                         s.noOne   ? QStringLiteral("no one's name or SSN (a total, a count or a note)")
                         : s.title ? QStringLiteral("a title")
                                   : QStringLiteral("column headings"),
                         s.cells.join(QStringLiteral(" | ")));
    }
    if (skipped.size() > kNamed)
        text += QStringLiteral("%1 more lines of titles, column headings or no one's name or SSN were not imported.\n")
                    .arg(skipped.size() - kNamed);
    return text;
}

} // namespace fw::import
