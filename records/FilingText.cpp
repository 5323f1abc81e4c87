#include "records/FilingText.h"

#include "records/IdentityRules.h"
#include "records/StateMatch.h"
#include "records/Utils.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace fw {

namespace {

bool allowedByRule(QChar c, TextKind kind)
{
    const char16_t u = c.unicode();
    const bool letter = Utils::isLetter(c);
    const bool digit = Utils::isDigit(c);
    switch (kind) {
    case TextKind::PersonName: return letter || u == u'-';
    case TextKind::BusinessName:
        return letter || digit || u == u'-' || u == u'(' || u == u')' || u == u'&' || u == u'\'';
    case TextKind::Street: return letter || digit || u == u'-' || u == u'/';
    case TextKind::City: return letter;
    case TextKind::Province: return letter || digit || u == u'.' || u == u'-' || u == u'/';
    case TextKind::CountryName: return letter;
    case TextKind::PostalCode: return letter || digit || u == u'.' || u == u'-' || u == u'/';
    }
    return false;
}

// The rule above for every ASCII character, a bit per kind: every value of
// every record filed is looked at character by character. No other
// character is allowed (letters and digits are ASCII ones).
struct AllowedTable {
    quint8 kinds[128] = {};
    AllowedTable()
    {
        for (char16_t u = 0; u < 128; ++u)
            for (int k = 0; k <= int(TextKind::PostalCode); ++k)
                if (allowedByRule(QChar(u), TextKind(k)))
                    kinds[u] |= quint8(1u << k);
    }
};

const AllowedTable& allowedTable()
{
    static const AllowedTable table;
    return table;
}

bool allowed(QChar c, TextKind kind)
{
    const char16_t u = c.unicode();
    return u < 128 && (allowedTable().kinds[u] >> int(kind)) & 1u;
}

// Street, province and postal code must begin with a letter or digit.
bool needsAlnumStart(TextKind kind)
{
    return kind == TextKind::Street || kind == TextKind::Province || kind == TextKind::PostalCode;
}

// Typographic apostrophes are apostrophes.
QString straightQuotes(const QString& text)
{
    if (!text.contains(QChar(0x2019)) && !text.contains(QChar(0x2018)))
        return text;
    QString out = text;
    out.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x2018), QLatin1Char('\''));
    return out;
}

// Whether fitInto would answer the text itself: every character allowed,
// blanks single and inside, the first character right, the length within
// the limit. Most stored values are already clean, and answering the text
// itself spares building a copy.
bool alreadyFit(const QString& text, TextKind kind, int limit)
{
    if (text.size() > limit)
        return false;
    // The table and the kind's bit looked up once, not per character.
    const quint8* kinds = allowedTable().kinds;
    const quint8 bit = quint8(1u << int(kind));
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    char16_t previous = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u < 128 && (kinds[u] & bit)) {
            previous = u;
            continue;
        }
        // The table allows no blank: a plain blank is one only between
        // others, and any other character is not allowed.
        if (u != u' ' || i == 0 || i + 1 == n || previous == u' ')
            return false;
        previous = u;
    }
    return text.isEmpty() || !needsAlnumStart(kind) || Utils::isLetter(text.at(0)) || Utils::isDigit(text.at(0));
}

// Plain ASCII holds no typographic quote and nothing to fold.
bool plainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString fitFolded(const QString& folded, TextKind kind, int limit);

QString fitInto(const QString& text, TextKind kind, int limit)
{
    // The text itself, not a copy of it, when it is already fit: a copy
    // costs two atomic steps, on every value of every record. alreadyFit
    // takes no character beyond ASCII, so it is asked first, alone.
    if (alreadyFit(text, kind, limit))
        return text;
    if (plainAscii(text))
        return fitFolded(text, kind, limit);
    const QString folded = latinFold(straightQuotes(text));
    if (alreadyFit(folded, kind, limit))
        return folded;
    return fitFolded(folded, kind, limit);
}

// The folded text with what the kind does not take left out, blanks single
// and inside, cut at limit.
QString fitFolded(const QString& folded, TextKind kind, int limit)
{
    QString out;
    out.reserve(qMin<qsizetype>(folded.size(), limit));
    bool pendingBlank = false;
    for (QChar c : folded) {
        if (c.isSpace()) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (!allowed(c, kind))
            continue;
        if (out.isEmpty() && needsAlnumStart(kind) && !Utils::isLetter(c) && !Utils::isDigit(c))
            continue;
        if (pendingBlank) {
            if (out.size() + 2 > limit)
                break;
            out.append(QLatin1Char(' '));
            pendingBlank = false;
        }
        if (out.size() + 1 > limit)
            break;
        out.append(c);
    }
    return out;
}

int limitOf(TextKind kind, int room)
{
    const int limit = maxLength(kind);
    return room >= 0 && room < limit ? room : limit;
}

bool allDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), Utils::isDigit);
}

} // namespace

int maxLength(TextKind kind)
{
    switch (kind) {
    case TextKind::PersonName: return 20;
    case TextKind::BusinessName: return 75;
    case TextKind::Street: return 35;
    case TextKind::City: return 22;
    case TextKind::Province: return 17;
    case TextKind::CountryName: return 35;
    case TextKind::PostalCode: return 16;
    }
    return 0;
}

bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool filedAsStored(const QString& text, TextKind kind, int room)
{
    // alreadyFit takes no character beyond ASCII.
    return !text.isEmpty() && alreadyFit(text, kind, limitOf(kind, room));
}

QString fitText(const QString& text, TextKind kind, int room)
{
    return fitInto(text, kind, limitOf(kind, room));
}

FitReport fitReport(const QString& text, TextKind kind, int room)
{
    FitReport r;
    r.limit = limitOf(kind, room);
    // Most stored values are filed as they stand: nothing changed, nothing lost.
    if (alreadyFit(text, kind, std::numeric_limits<int>::max())) {
        r.whole = text;
        return r;
    }
    r.whole = fitInto(text, kind, std::numeric_limits<int>::max());
    r.changed = r.whole != text.trimmed();
    if (!r.changed)
        return r;
    // Letters and digits are the content: one the kind cannot carry, or with
    // no plain form, would be lost; punctuation and accents are not. A
    // number that is no digit ("\u00bd", "\u00b2") has no plain form either:
    // folded, "12\u00bd" would read "121 2".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate()) {
            // A character outside the first plane (an emoji, a rare letter).
            const char32_t u = i + 1 < text.size() && c.isHighSurrogate() && text.at(i + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(c, text.at(++i))
                : char32_t(c.unicode());
            if (QChar::isLetterOrNumber(u)) {
                const QString whole = QString::fromUcs4(&u, 1);
                if (!r.lost.contains(whole))
                    r.lost.append(whole);
            } else if (!QChar::isPrint(u) && !r.invisible.contains(QString::fromUcs4(&u, 1))) {
                r.invisible.append(QString::fromUcs4(&u, 1));
            }
            continue;
        }
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_NotAssigned
            || category == QChar::Other_PrivateUse) {
            // Invisible, or no character at all: nothing to show the user, and
            // never meant. Tabs and line breaks are blanks.
            if (!c.isSpace() && !r.invisible.contains(c))
                r.invisible.append(c);
            continue;
        }
        if (!c.isLetterOrNumber())
            continue;
        const QString plain = category == QChar::Number_Letter || category == QChar::Number_Other
            ? QString()
            : latinFold(QString(c));
        const bool carried = !plain.isEmpty() && std::all_of(plain.begin(), plain.end(), [kind](QChar p) {
            return (Utils::isLetter(p) || Utils::isDigit(p)) && allowed(p, kind);
        });
        if (!carried && !r.lost.contains(c))
            r.lost.append(c);
    }
    return r;
}

bool splitStreet(const QString& whole, QString& first, QString& second)
{
    const int limit = maxLength(TextKind::Street);
    if (whole.size() <= limit) {
        first = whole;
        second.clear();
        return true;
    }
    for (qsizetype at = qMin<qsizetype>(limit, whole.size() - 1); at > 0; --at) {
        if (whole.at(at) != QLatin1Char(' '))
            continue;
        const QString rest = whole.mid(at + 1);
        if (rest.size() > limit)
            return false;
        if (!rest.at(0).isLetterOrNumber())
            continue;
        first = whole.left(at);
        second = rest;
        return true;
    }
    return false;
}

QString kindTakes(TextKind kind)
{
    switch (kind) {
    case TextKind::PersonName: return QStringLiteral("the file takes plain letters A to Z, hyphens and single blanks");
    case TextKind::BusinessName:
        return QStringLiteral("the file takes plain letters A to Z, digits, single blanks and - ( ) & '");
    case TextKind::Street:
        return QStringLiteral("the file takes plain letters A to Z, digits, single blanks, \"-\" and \"/\"");
    case TextKind::City:
    case TextKind::CountryName: return QStringLiteral("the file takes plain letters A to Z and single blanks");
    case TextKind::Province:
    case TextKind::PostalCode:
        return QStringLiteral("the file takes plain letters A to Z, digits, single blanks, \".\", \"-\" and \"/\"");
    }
    return QString();
}

QString filingProblem(const QString& stored, TextKind kind, int room)
{
    // A text filed as it stands is whole, visible and within its length
    // (a street on its first line): nothing to report, and no report made.
    if (filedAsStored(stored, kind, room))
        return QString();
    return filingProblem(fitReport(stored, kind, room), kind, room);
}

QString filingProblem(const FitReport& fit, TextKind kind, int room)
{
    if (!fit.lost.isEmpty())
        return QStringLiteral("holds \"%1\", which the tax authority's files cannot carry (%2). Correct it.")
            .arg(fit.lost, kindTakes(kind));
    if (!fit.invisible.isEmpty()) {
        QStringList codes;
        for (qsizetype i = 0; i < fit.invisible.size(); ++i) {
            const char32_t u = fit.invisible.at(i).isHighSurrogate() && i + 1 < fit.invisible.size()
                ? QChar::surrogateToUcs4(fit.invisible.at(i), fit.invisible.at(i + 1))
                : char32_t(fit.invisible.at(i).unicode());
            if (QChar::requiresSurrogates(u))
                ++i;
            codes << QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        }
        return QStringLiteral("holds an invisible character (%1), which the tax authority's files cannot carry. "
                              "Delete it, or type the value again.")
            .arg(codes.join(QStringLiteral(", ")));
    }
    if (fit.whole.isEmpty())
        return fit.changed ? QStringLiteral("holds nothing the tax authority's files can carry (%1): it would be "
                                            "left out. Correct it.")
                                 .arg(kindTakes(kind))
                           : QString();
    if (kind == TextKind::Street && room < 0) {
        QString first, second;
        if (splitStreet(fit.whole, first, second))
            return QString();
        return QStringLiteral("is too long for the file's two address lines of %1 characters each. Shorten it.")
            .arg(fit.limit);
    }
    if (fit.tooLong())
        return QStringLiteral("is too long for the file, which takes at most %1 characters: \"%2\" would be cut "
                              "off. Shorten it.")
            .arg(fit.limit)
            .arg(fit.whole.mid(fit.limit).trimmed());
    return QString();
}

namespace {

// The ZIPs that begin with 0, by the first three digits of each state's.
struct ZeroRange {
    const char* state;
    int low, high;
};
constexpr ZeroRange kZeroRanges[] = {
    {"CT", 60, 69}, {"MA", 10, 27}, {"ME", 39, 49}, {"NH", 30, 38}, {"NJ", 70, 89},
    {"RI", 28, 29}, {"VT", 50, 59}, {"PR", 6, 9},   {"VI", 8, 8},   {"AE", 90, 98},
};

} // namespace

QString usStateCode(const QString& stored)
{
    return stateCodeOf(stored);
}

namespace {

// A country's ASCII letters in capitals, blanks and full stops left out
// ("U.S.A." -> "USA"); "" when it holds anything else.
QString countryLetters(const QString& country)
{
    QString letters;
    letters.reserve(country.size());
    for (QChar c : country) {
        if (c == QLatin1Char('.') || c.isSpace())
            continue;
        if (c.unicode() > 0x7f || !c.isLetter())
            return QString();
        letters.append(c.toUpper());
    }
    return letters;
}

// The US territories of the table of states: their addresses are filed as
// US addresses, under their own state code.
constexpr const char* kTerritoryCodes[] = {"AS", "GU", "MP", "PR", "VI"};

} // namespace

QString territoryNamed(const QString& country)
{
    const QString letters = countryLetters(country);
    if (letters.isEmpty())
        return QString();
    for (const char* code : kTerritoryCodes) {
        const QString name = countryLetters(stateNameOf(QLatin1String(code)));
        if (!name.isEmpty() && name == letters)
            return QLatin1String(code);
    }
    return QString();
}

bool namesUnitedStates(const QString& country, const QString& state)
{
    if (country == QLatin1String("US"))
        return true;
    const QString letters = countryLetters(country);
    if (letters == QLatin1String("US") || letters == QLatin1String("USA") || letters == QLatin1String("UNITEDSTATES")
        || letters == QLatin1String("UNITEDSTATESOFAMERICA"))
        return true;
    const QString territory = territoryNamed(country);
    return !territory.isEmpty() && territory == stateCodeOf(state);
}

bool tccOk(const QString& tcc)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(tccPattern()));
    return re.match(tcc).hasMatch();
}

QString tccPattern()
{
    return QStringLiteral("[B-DF-HJ-NP-TV-Z]{2}[B-DF-HJ-NP-TV-Z0-9]{3}");
}

QString tccProblem(const QString& tcc)
{
    if (tccOk(tcc))
        return QString();
    const QString rule = QStringLiteral("five capital letters and digits as the tax authority issues them, the "
                                        "first two letters, without vowels");
    if (tcc.isEmpty())
        return QStringLiteral("is empty: a TCC is %1.").arg(rule);
    if (tcc.trimmed() != tcc && tccOk(tcc.trimmed()))
        return QStringLiteral("has blanks around it: a TCC is %1 (\"%2\").").arg(rule, tcc.trimmed());
    if (tcc.toUpper() != tcc && tccOk(tcc.toUpper()))
        return QStringLiteral("is written in small letters: a TCC is %1 (\"%2\").").arg(rule, tcc.toUpper());
    return QStringLiteral("is not a TCC: %1.").arg(rule);
}

FiledDigits filedDigits(const QString& stored)
{
    FiledDigits f;
    f.digits.reserve(stored.size());
    for (QChar c : stored) {
        if (Utils::isDigit(c))
            f.digits.append(c);
        else if (!QStringView(u" -().+").contains(c))
            f.changed = true;
    }
    return f;
}

bool zipBelongsToState(const QString& five, const QString& state)
{
    if (five.size() != 5 || !allDigits(five))
        return false;
    const QString code = usStateCode(state);
    const int first3 = five.left(3).toInt();
    for (const ZeroRange& r : kZeroRanges)
        if (code == QLatin1String(r.state))
            return first3 >= r.low && first3 <= r.high;
    return false;
}

QString UsZip::printed() const
{
    return plus4.isEmpty() ? five : five + QLatin1Char('-') + plus4;
}

UsZip usZip(const QString& stored, const QString& state)
{
    UsZip z;
    const QString t = stored.trimmed();
    if (t.size() == 5 && allDigits(t)) {
        z.five = t;
    } else if (t.size() == 10 && t.at(5) == QLatin1Char('-') && allDigits(t.left(5)) && allDigits(t.mid(6))) {
        z.five = t.left(5);
        z.plus4 = t.mid(6);
    } else if (t.size() == 9 && allDigits(t)) {
        z.five = t.left(5);
        z.plus4 = t.mid(5);
        z.dashAdded = true;
    } else if (t.size() == 4 && allDigits(t) && zipBelongsToState(QLatin1Char('0') + t, state)) {
        z.five = QLatin1Char('0') + t;
        z.padded = true;
    }
    return z;
}

QString usZipPrinted(const QString& stored, const QString& state)
{
    const UsZip zip = usZip(stored, state);
    return zip.ok() ? zip.printed() : stored;
}

QString usZipNote(const QString& stored, const UsZip& zip)
{
    if (!zip.ok() || !zip.changed())
        return QString();
    return QStringLiteral("ZIP %1 is filed and printed as %2").arg(stored.trimmed(), zip.printed());
}

QString usZipProblem(const QString& stored, const QString& state)
{
    if (usZip(stored, state).ok())
        return QString();
    const QString t = stored.trimmed();
    if (t.size() == 4 && allDigits(t)) {
        const QString padded = QLatin1Char('0') + t;
        const QString code = usStateCode(state);
        if (code.isEmpty())
            return QStringLiteral("\"%1\" has 4 digits, and without a US state it cannot be told whether %2 is "
                                  "a ZIP: enter its 5 digits.")
                .arg(t, padded);
        for (const ZeroRange& r : kZeroRanges)
            if (code == QLatin1String(r.state))
                return QStringLiteral("\"%1\" has 4 digits, and %2 is not a ZIP of %3 (those begin with %4 to "
                                      "%5): enter its 5 digits.")
                    .arg(t, padded, code)
                    .arg(r.low, 3, 10, QLatin1Char('0'))
                    .arg(r.high, 3, 10, QLatin1Char('0'));
        return QStringLiteral("\"%1\" has 4 digits, and %2 is not a ZIP of %3 (only ZIPs of CT, MA, ME, NH, NJ, RI, "
                              "VT, PR, VI and AE begin with 0): enter its 5 digits.")
            .arg(t, padded, code);
    }
    if (t.isEmpty())
        return QStringLiteral("no ZIP is given: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).");
    return QStringLiteral("\"%1\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).").arg(t);
}

} // namespace fw
