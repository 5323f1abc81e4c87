#include "efile/AirText.h"

#include "records/IdentityRules.h"
#include "records/Utils.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace fw::efile {

QString filterString(const QString& source, int capacity)
{
    QString out;
    const int room = capacity - 1;
    for (QChar c : source) {
        if (out.size() >= room)
            break;
        if (Utils::isLetter(c) || Utils::isDigit(c) || c == QLatin1Char(' '))
            out.append(c);
    }
    return out;
}

namespace {

bool allowed(QChar c, TextKind kind)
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

namespace {
// Whether fitText would answer the text itself: every character allowed,
// blanks single and inside, the first character right, the length within
// the limit. Most stored values are already clean, and answering the text
// itself spares building a copy.
bool alreadyFit(const QString& text, TextKind kind, int limit)
{
    if (text.size() > limit)
        return false;
    QChar previous;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            if (c != QLatin1Char(' ') || i == 0 || i + 1 == text.size() || previous == QLatin1Char(' '))
                return false;
        } else if (!allowed(c, kind)) {
            return false;
        }
        previous = c;
    }
    return text.isEmpty() || !needsAlnumStart(kind) || Utils::isLetter(text.at(0)) || Utils::isDigit(text.at(0));
}
} // namespace

QString asciiFold(const QString& text)
{
    return latinFold(text);
}

namespace {
// Plain ASCII holds no typographic quote and nothing to fold.
bool plainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString fitInto(const QString& text, TextKind kind, int limit)
{
    const QString folded = plainAscii(text) ? text : asciiFold(straightQuotes(text));
    if (alreadyFit(folded, kind, limit))
        return folded;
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
} // namespace

QString fitText(const QString& text, TextKind kind, int room)
{
    return fitInto(text, kind, limitOf(kind, room));
}

FitReport fitReport(const QString& text, TextKind kind, int room)
{
    FitReport r;
    r.limit = limitOf(kind, room);
    // Most stored values are filed as they stand: nothing changed, nothing lost.
    if (plainAscii(text) && alreadyFit(text, kind, std::numeric_limits<int>::max())) {
        r.whole = text;
        return r;
    }
    r.whole = fitInto(text, kind, std::numeric_limits<int>::max());
    r.changed = r.whole != text.trimmed();
    if (!r.changed)
        return r;
    // Letters and digits are the content: one the kind cannot carry, or with
    // no plain form, would be lost; punctuation and accents are not.
    for (QChar c : text) {
        if (!c.isLetterOrNumber())
            continue;
        const QString plain = asciiFold(QString(c));
        const bool carried = !plain.isEmpty() && std::all_of(plain.begin(), plain.end(), [kind](QChar p) {
            return (Utils::isLetter(p) || Utils::isDigit(p)) && allowed(p, kind);
        });
        if (!carried && !r.lost.contains(c))
            r.lost.append(c);
    }
    return r;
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

QString digitsOnly(const QString& text)
{
    if (std::all_of(text.begin(), text.end(), Utils::isDigit))
        return text;
    QString out;
    for (QChar c : text)
        if (Utils::isDigit(c))
            out.append(c);
    return out;
}

QString zipValue(const QString& stored, bool* padded)
{
    // The statement prints the same ZIP (fw::usZipAsFiled); the file takes
    // its first five digits.
    const QString zip = fw::usZipAsFiled(stored, padded);
    return digitsOnly(zip.size() >= 6 ? zip.left(5) : zip);
}

bool isValidZip5(const QString& value)
{
    return value.size() == 5 && digitsOnly(value) == value;
}

QString zipExtension(const QString& stored)
{
    const QString t = stored.trimmed();
    const bool dashed = t.size() == 10 && t.at(5) == QLatin1Char('-');
    if (!dashed && t.size() != 9)
        return QString();
    const QString digits = digitsOnly(t);
    return digits.size() == 9 && digits.size() + (dashed ? 1 : 0) == t.size() ? digits.right(4) : QString();
}

bool isValidPhoneDigits(const QString& digits)
{
    return digits.size() >= 10 && digits.size() <= 30;
}

namespace {
const QSet<QString>& stateCodes()
{
    static const QSet<QString> codes = [] {
        QSet<QString> s;
        for (const QString& c :
             QStringLiteral("AL AK AS AZ AR CA CO MP CT DE DC FM FL GA GU HI ID IL IN IA KS KY LA ME MH MD MA MI MN "
                            "MS MO MT NE NV NH NJ NM NY NC ND OH OK OR PW PA PR RI SC SD TN TX VI UT VT VA WA WV "
                            "WI WY AA AE AP")
                 .split(QLatin1Char(' ')))
            s.insert(c);
        return s;
    }();
    return codes;
}

const QSet<QString>& countryCodes()
{
    static const QSet<QString> codes = [] {
        QSet<QString> s;
        for (const QString& c :
             QStringLiteral(
                 "AF AX AL AG AQ AN AO AV AY AC AR AM AA AT AS AU AJ BF BA FQ BG BB BO BE BH BN BD BT BL BK BC BV "
                 "BR IO VI BX BU UV BM BY CB CM CA CV CJ CT CD CI CH KT IP CK CO CN CF CG CW CR CS IV HR CU UC CY EZ "
                 "DA DX DJ DO DR TT EC EG ES EK ER EN ET FK FO FM FJ FI FR FP FS GB GA GG GM GH GI GR GL GJ GQ GT GK "
                 "GV PU GY HA HM VT HO HK HQ HU IC IN ID IR IZ EI IS IT JM JN JA DQ JE JQ JO KZ KE KQ KR KN KS KV KU "
                 "KG LA LG LE LT LI LY LS LH LU MC MK MA MI MY MV ML MT IM RM MR MP MX MQ MD MN MG MJ MH MO MZ WA NR "
                 "BQ NP NL NC NZ NU NG NI NE NF CQ NO MU OC PK PS LQ PM PP PF PA PE RP PC PL PO RQ QA RO RS RW TB RN "
                 "WS SM TP SA SG RI SE SL SN NN LO SI BP SO SF SX OD SP PG CE SH SC ST SB VC SU NS SV WZ SW SZ SY TW "
                 "TI TZ TH TO TL TN TD TS TU TX TK TV UG UP AE UK UY UZ NH VE VM VQ WQ WF WI YM ZA ZI")
                 .split(QLatin1Char(' ')))
            s.insert(c);
        return s;
    }();
    return codes;
}
} // namespace

QString usStateCode(const QString& stored)
{
    // The records of one file mostly share a few states: the last answer is kept.
    thread_local QString lastStored, lastCode;
    thread_local bool known = false;
    if (known && stored == lastStored)
        return lastCode;
    const Utils u;
    const QString trimmed = stored.trimmed();
    QString code = u.getStateCode(trimmed, false);
    if (code.isEmpty()) {
        const QString letters = filterString(asciiFold(trimmed), 1000).remove(QLatin1Char(' ')).toUpper();
        if (letters.size() == 2) {
            code = letters;
        } else {
            // A bare state name, matched against the state list's names.
            for (const QString& entry : u.StateWithCode()) {
                const qsizetype dash = entry.lastIndexOf(QLatin1Char('-'));
                if (dash > 0 && entry.left(dash).compare(trimmed, Qt::CaseInsensitive) == 0) {
                    code = entry.mid(dash + 1);
                    break;
                }
            }
        }
    }
    code = code.toUpper();
    lastStored = stored;
    lastCode = stateCodes().contains(code) ? code : QString();
    known = true;
    return lastCode;
}

CountryValue countryValue(const QString& stored)
{
    CountryValue v;
    const QString letters = filterString(asciiFold(stored), 1000).remove(QLatin1Char(' ')).toUpper();
    if (letters.size() == 2 && countryCodes().contains(letters))
        v.code = letters;
    else
        v.name = fitText(stored, TextKind::CountryName);
    return v;
}

bool isValidBirthDate(const QString& stored)
{
    static const QRegularExpression shape(QStringLiteral("^[1-9][0-9]{3}-[0-9]{2}-[0-9]{2}$"));
    return shape.match(stored).hasMatch() && QDate::fromString(stored, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool isKnownOfferCode(const QString& code)
{
    return code.size() == 2 && code.at(0) == QLatin1Char('1') && Utils::isLetter(code.at(1));
}

bool isKnownSafeHarborCode(const QString& code)
{
    if (code.size() != 2 || code.at(0) != QLatin1Char('2'))
        return false;
    const char16_t c = code.at(1).toUpper().unicode();
    return c >= u'A' && c <= u'H';
}

bool isValidTcc(const QString& tcc)
{
    static const QRegularExpression re(QStringLiteral("^[B-DF-HJ-NP-TV-Z]{2}[B-DF-HJ-NP-TV-Z0-9]{3}$"));
    return re.match(tcc).hasMatch();
}

bool isValidReceiptId(const QString& receiptId)
{
    static const QRegularExpression re(QStringLiteral("^\\S\\S{2,81}$"));
    return re.match(receiptId).hasMatch();
}

bool isValidMessageFileName(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral(
        "^1094[BC]_Request_[B-DF-HJ-NP-TV-Z]{2}[B-DF-HJ-NP-TV-Z0-9]{3}_[1-9][0-9]{3}(0[1-9]|1[0-2])"
        "(0[1-9]|[1-2][0-9]|3[0-1])T(0[0-9]|1[0-9]|2[0-3])(0[0-9]|[1-5][0-9])(0[0-9]|[1-5][0-9])[0-9]{3}Z\\.xml$"));
    return re.match(fileName).hasMatch();
}

} // namespace fw::efile
