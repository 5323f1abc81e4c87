/*
 * Turns stored texts into values an e-file can carry, and tests codes, dates, receipt IDs and file
 * names against the shapes it takes. The functions share no state; the country table and the two
 * patterns are built on first use and then only read. countryValue folds and filters a text before
 * its lookup, and receiptIdProblem trims through filedReceiptId before testing. That last one
 * answers with a sentence for the user, empty when the ID passes, where the other tests answer
 * with a bool.
 */
#include "efile/AirText.h"

#include "platform/Clock.h"
#include "records/IdentityRules.h"
#include "records/Utils.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace fw::efile {

// Room counts characters kept, not characters read: with capacity 4, "AB-12" gives "AB1", the
// hyphen taking no room. A capacity of 1 or less gives an empty text.
QString filterString(const QString& source, int capacity)
{
    const int room = capacity - 1;
    const auto kept = [](QChar c) { return Utils::isLetter(c) || Utils::isDigit(c) || c == QLatin1Char(' '); };
    // Most stored codes are kept whole: the text itself, nothing copied.
    if (source.size() <= room && std::all_of(source.begin(), source.end(), kept))
        return source;
    QString out;
    for (QChar c : source) {
        if (out.size() >= room)
            break;
        if (Utils::isLetter(c) || Utils::isDigit(c) || c == QLatin1Char(' '))
            out.append(c);
    }
    return out;
}

QString asciiFold(const QString& text)
{
    return latinFold(text);
}

// The two-argument form may answer with a reference to the local out; returning by value copies it
// before out is gone.
QString digitsOnly(const QString& text)
{
    QString out;
    return digitsOnly(text, out);
}

// The answer refers to text or to scratch, so both must outlive it, and the next use of scratch
// may overwrite it. Read the returned reference and not scratch, which stays untouched when text
// is empty or all digits.
const QString& digitsOnly(const QString& text, QString& scratch)
{
    const auto firstOther = std::find_if_not(text.begin(), text.end(), Utils::isDigit);
    if (firstOther == text.end())
        return text;
    // Written into room made once: a taxpayer number of every record of a
    // file comes through here.
    scratch.resize(text.size());
    // The write pointer moves only on a digit and so never runs past the room made: "12-3456789"
    // takes 10 places, 9 are filled, and truncate drops the last.
    QChar* d = scratch.data();
    for (const QChar* p = text.constData(); p != text.constData() + text.size(); ++p)
        if (Utils::isDigit(*p))
            *d++ = *p;
    scratch.truncate(d - scratch.constData());
    return scratch;
}

// Counts characters without looking at them, so the text has to come through digitsOnly first.
bool isValidPhoneDigits(const QString& digits)
{
    return digits.size() >= 10 && digits.size() <= 30;
}

namespace {
const QSet<QString>& countryCodes()
{
    static const QSet<QString> codes = [] {
        QSet<QString> s;
        // Adjacent literals are joined into one text, so each piece but the last ends in a blank;
        // without it two codes would fuse into an entry such as "BVBR".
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

// The cleaned letters serve the lookup alone: "u. k." becomes "UK" and is filed as a code, while
// "Peru" or an unlisted pair goes to name, fitted from the text as stored. At most one of the two
// fields is set.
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
    // yyyy-MM-dd in ASCII digits, the year from 1000 on, and a day of the
    // calendar. Read by hand: every covered individual of a file may have one.
    if (stored.size() != 10 || stored.at(4) != u'-' || stored.at(7) != u'-')
        return false;
    int value[3] = {};
    const int from[3] = {0, 5, 8}, size[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part)
        for (int i = from[part]; i < from[part] + size[part]; ++i) {
            // Compared as code units, because QChar::isDigit would also take the digits of other
            // scripts.
            const char16_t u = stored.at(i).unicode();
            if (u < u'0' || u > u'9')
                return false;
            value[part] = value[part] * 10 + (u - u'0');
        }
    // The calendar test refuses 2023-02-29 but takes 2024-02-29.
    return value[0] >= 1000 && QDate::isValid(value[0], value[1], value[2]);
}

bool isKnownOfferCode(const QString& code)
{
    return code.size() == 2 && code.at(0) == QLatin1Char('1') && Utils::isLetter(code.at(1));
}

bool isKnownSafeHarborCode(const QString& code)
{
    if (code.size() != 2 || code.at(0) != QLatin1Char('2'))
        return false;
    // Raised to upper case for the comparison alone: "2h" passes as H, "2I" falls past the end.
    const char16_t c = code.at(1).toUpper().unicode();
    return c >= u'A' && c <= u'H';
}

QString filedReceiptId(const QString& typed)
{
    return typed.trimmed();
}

namespace {
// How a character no receipt ID holds is named.
QString characterName(QChar c)
{
    // Tested ahead of isSpace, which is true for this character too and would call it a plain
    // blank.
    if (c == QChar(0x00a0))
        return QStringLiteral("a non-breaking space");
    if (c.isSpace())
        return QStringLiteral("a blank");
    if (c.unicode() < 0x20 || c.category() == QChar::Other_Format)
        return QStringLiteral("an invisible character (U+%1)")
            .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return QStringLiteral("\u201c%1\u201d").arg(c);
}
} // namespace

// The first test that fails gives the answer, so moving one changes which sentence the user reads.
// The family and year tests also need the pattern to have matched, since they read its groups.
QString receiptIdProblem(fw::FormFamily family, const QString& typed)
{
    const bool gen = family == fw::FormFamily::GEN;
    const QChar letter = gen ? QLatin1Char('B') : QLatin1Char('C');
    // The receipts of the forms' first years began 1095B/1095C; those given
    // since, 1094B/1094C. The year is the one the transmission was
    // processed in: the tax year's own at the earliest, and corrections come
    // for years after it, up to the year after today (a clock set before the
    // tax year does not shut every receipt out).
    const QString example = QStringLiteral("1094%1-%2-00012345").arg(letter).arg((kTaxYear + 1) % 100, 2, 10, QLatin1Char('0'));
    const QString id = filedReceiptId(typed);
    if (id.isEmpty())
        return QStringLiteral("The Original Receipt ID is empty: a correction or a replacement names the earlier "
                              "transmission by the receipt ID the tax authority gave it (%1).")
            .arg(example);
    // Each message below calls arg on its own literal before joining it to this text, so a "%1"
    // typed inside the ID is left as typed.
    const QString quoted = QStringLiteral("The Original Receipt ID \"%1\"").arg(id);
    // "|" is printable ASCII and would pass the character test below, ending in the general shape
    // message instead of this one.
    if (id.contains(QLatin1Char('|')))
        return quoted + QStringLiteral(" holds \"|\": type the receipt ID alone, as the tax authority's "
                                       "acknowledgement gives it (%1); the e-file adds the submission and record "
                                       "numbers itself.")
                            .arg(example);
    // Lets through 0x21 to 0x7e. It runs before the pattern so that the user is told which
    // character is wrong, not just that the shape is.
    for (QChar c : id)
        if (c.unicode() > 0x7e || c.unicode() <= 0x20)
            return quoted + QStringLiteral(" holds %1, which no receipt ID holds: type it as the tax authority's "
                                           "acknowledgement gives it (%2).")
                                .arg(characterName(c), example);
    // The schemas' receipt: the form, the year's last two digits and an
    // 8-digit number (ReceiptIdWithPatternType).
    static const QRegularExpression shape(QStringLiteral("^(109[45])([A-Z])-([0-9]{2})-([0-9]{8})$"));
    const QRegularExpressionMatch m = shape.match(id);
    if (!m.hasMatch()) {
        // The capitals are tried only to choose the message: an ID in lower case is refused all
        // the same.
        if (shape.match(id.toUpper()).hasMatch())
            return quoted + QStringLiteral(" is in lower case: the tax authority's receipt IDs are in capitals "
                                           "(%1).")
                                .arg(example);
        return quoted + QStringLiteral(" is not a receipt ID of the tax authority, which reads like %1: the form "
                                       "(1094%2, or 1095%2 in the forms' first years), the year's last two digits "
                                       "and an 8-digit number.")
                            .arg(example, letter);
    }
    // The pattern takes any capital here, so that a wrong letter reaches these messages: B or C
    // points to the other family, another letter to neither.
    const QChar given = m.captured(2).at(0);
    if (given != letter) {
        if (given != QLatin1Char('B') && given != QLatin1Char('C'))
            return quoted + QStringLiteral(" is not the receipt of a transmission of Forms %1, whose receipt IDs "
                                           "begin with 1094%2 (1095%2 in the forms' first years).")
                                .arg(gen ? QStringLiteral("1094-B and 1095-B") : QStringLiteral("1094-C and 1095-C"),
                                     letter);
        return quoted + QStringLiteral(" is the receipt of a transmission of Forms %1: this e-file is of Forms %2, "
                                       "whose receipt IDs begin with 1094%3 (1095%3 in the forms' first years).")
                            .arg(gen ? QStringLiteral("1094-C and 1095-C") : QStringLiteral("1094-B and 1095-B"),
                                 gen ? QStringLiteral("1094-B and 1095-B") : QStringLiteral("1094-C and 1095-C"),
                                 letter);
    }
    const int year = 2000 + m.captured(3).toInt();
    if (year < kTaxYear)
        return quoted + QStringLiteral(" is of a transmission of another year (%1): the forms this e-file "
                                       "corrects or replaces are of tax year %2.")
                            .arg(year)
                            .arg(kTaxYear);
    // With tax year 2025, a clock at 2027 allows up to 2028, and a clock at 2023 still allows 2025
    // and 2026.
    const int latest = qMax(fw::Clock::today().year(), kTaxYear) + 1;
    if (year > latest)
        return quoted + QStringLiteral(" carries the year %1, which has not come yet: a receipt carries the year "
                                       "its transmission was processed in, %2 to %3.")
                            .arg(year)
                            .arg(kTaxYear)
                            .arg(latest);
    return QString();
}

// Each part of the stamp is held to its own range, not to the calendar: 20260131T235959123Z fits,
// month 13 or hour 24 does not. The leading anchor refuses a name with a folder in front.
bool isValidMessageFileName(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral(
        "^1094[BC]_Request_") + fw::tccPattern() + QStringLiteral("_[1-9][0-9]{3}(0[1-9]|1[0-2])"
        "(0[1-9]|[1-2][0-9]|3[0-1])T(0[0-9]|1[0-9]|2[0-3])(0[0-9]|[1-5][0-9])(0[0-9]|[1-5][0-9])[0-9]{3}Z\\.xml$"));
    return re.match(fileName).hasMatch();
}

} // namespace fw::efile
