#include "import/FirstLine.h"

#include "import/ImportCaptions.h"

#include <algorithm>

namespace fw::import {

namespace {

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

// Whether a caption's column holds numbers: ZIP codes, SSNs, dates,
// amounts, ages and months.
bool numberColumn(const QString& caption)
{
    const QString c = squeezed(caption);
    return c.startsWith(QLatin1String("ssn")) || c.startsWith(QLatin1String("dob"))
        || c.contains(QLatin1String("zip")) || c.contains(QLatin1String("socialsecurity"))
        || c.contains(QLatin1String("dateofbirth")) || c.contains(QLatin1String("contribution"))
        || c == QLatin1String("employeeage") || c.startsWith(QLatin1String("planstartmonth"));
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

bool headingsOfTheirOwn(const QStringList& fields, const QStringList& selected, qsizetype count, qsizetype ssnColumn)
{
    if (ssnColumn < 0 || ssnColumn >= count)
        return false;
    const QString ssn = fields.at(ssnColumn).trimmed();
    if (ssn.isEmpty() || std::any_of(ssn.begin(), ssn.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    qsizetype filled = 0, words = 0;
    bool longDigitRun = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView f = QStringView(fields.at(i)).trimmed();
        if (f.isEmpty())
            continue;
        // A value of its column's kind makes the line a record.
        if (numberColumn(selected.at(i)) && numberValue(f))
            return false;
        ++filled;
        words += isWords(f, &longDigitRun) ? 1 : 0;
    }
    return !longDigitRun && 2 * words > filled;
}


// What a column holds, from its caption.
enum class Column { Other, FirstName, Middle, LastName, Street, City, State, Zip, Ssn, Date, Origin, Box, Country,
                    Offer, Amount, SafeHarbor, Month, Age };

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
    const QString c = squeezed(caption);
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

bool allDigits(QStringView t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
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
        return allDigits(t);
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
    default:
        return false;
    }
}

} // namespace

FirstLine judgeFirstLine(const QStringList& fields, const QStringList& selected, const MappingContext& ctx,
                         qsizetype ssnColumn)
{
    const qsizetype count = std::min(fields.size(), selected.size());
    int filled = 0, named = 0, headings = 0, values = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& cell = fields.at(i);
        if (cell.trimmed().isEmpty())
            continue;
        ++filled;
        const Column column = columnOf(selected.at(i));
        const bool names = fieldNamesCaption(cell, selected.at(i));
        named += names ? 1 : 0;
        if (names || headingOfColumn(cell, column))
            ++headings;
        else if (valueOfColumn(cell, column, ctx))
            ++values;
    }
    if (filled == 0)
        return FirstLine::Person;
    const bool ownWords = headingsOfTheirOwn(fields, selected, count, ssnColumn);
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

} // namespace fw::import
