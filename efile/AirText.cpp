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

QString digitsOnly(const QString& text)
{
    const auto firstOther = std::find_if_not(text.begin(), text.end(), Utils::isDigit);
    if (firstOther == text.end())
        return text;
    // Written into room made once: a taxpayer number of every record of a
    // file comes through here.
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const QChar* p = text.constData(); p != text.constData() + text.size(); ++p)
        if (Utils::isDigit(*p))
            *d++ = *p;
    out.truncate(d - out.constData());
    return out;
}

bool isValidPhoneDigits(const QString& digits)
{
    return digits.size() >= 10 && digits.size() <= 30;
}

namespace {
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
            const char16_t u = stored.at(i).unicode();
            if (u < u'0' || u > u'9')
                return false;
            value[part] = value[part] * 10 + (u - u'0');
        }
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
    const char16_t c = code.at(1).toUpper().unicode();
    return c >= u'A' && c <= u'H';
}

bool isValidReceiptId(const QString& receiptId)
{
    static const QRegularExpression re(QStringLiteral("^\\S\\S{2,81}$"));
    return re.match(receiptId).hasMatch();
}

bool isValidMessageFileName(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral(
        "^1094[BC]_Request_") + fw::tccPattern() + QStringLiteral("_[1-9][0-9]{3}(0[1-9]|1[0-2])"
        "(0[1-9]|[1-2][0-9]|3[0-1])T(0[0-9]|1[0-9]|2[0-3])(0[0-9]|[1-5][0-9])(0[0-9]|[1-5][0-9])[0-9]{3}Z\\.xml$"));
    return re.match(fileName).hasMatch();
}

} // namespace fw::efile
