#include "records/Utils.h"

#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "records/StateMatch.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isCSpace(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

// Reads an optionally signed run of digits after leading white space, clamped
// to [lo, hi].
qint64 parseLeadingInteger(const QString& text, qint64 lo, qint64 hi)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCSpace(text.at(i).unicode()))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulate the magnitude in unsigned 64 bits, stopping once past the limit.
    const quint64 limit = negative ? quint64(-(lo + 1)) + 1 : quint64(hi);
    quint64 mag = 0;
    bool over = false;
    for (; i < n && Utils::isDigit(text.at(i)); ++i) {
        if (over)
            continue;
        const quint64 d = quint64(text.at(i).unicode() - u'0');
        if (mag > (limit - d) / 10)
            over = true;
        else
            mag = mag * 10 + d;
    }
    if (over)
        return negative ? lo : hi;
    if (mag == 0)
        return 0;
    return negative ? -qint64(mag - 1) - 1 : qint64(mag);
}

// Shared procedure of the character-set checks.
template <class Allowed>
// Every character is read, also past max: a value longer than the field
// (imported, or kept from an earlier version) is filed whole, so a character
// the field refuses counts wherever it stands. The length alone is not
// refused here; callers that cap it test it apart.
bool cutFirstCheck(const QString& text, int min, int max, Allowed allowed)
{
    Q_UNUSED(max);
    for (QChar c : text)
        if (!allowed(c))
            return false;
    return text.size() >= min;
}

bool allDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), Utils::isDigit);
}

// text matches a pattern where 'N' is a digit and anything else is literal.
bool matchesShape(const QString& text, QLatin1StringView shape)
{
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shape.at(i) == QLatin1Char('N') ? !Utils::isDigit(text.at(i)) : text.at(i) != shape.at(i))
            return false;
    }
    return true;
}



struct StateKey {
    QString lowerName; // "None" kept as it is in the first place
    QString code;      // "" in the first place
};

const QList<StateKey>& stateKeys()
{
    static const QList<StateKey> keys = [] {
        QList<StateKey> k;
        k.append({QStringLiteral("None"), QString(QLatin1String(""))});
        const QStringList& table = fw::stateTable();
        for (qsizetype i = 1; i < table.size(); ++i) {
            const QString& e = table.at(i);
            const qsizetype dash = e.lastIndexOf(u'-');
            k.append({e.left(dash).toLower(), e.mid(dash + 1)});
        }
        return k;
    }();
    return keys;
}

// Cents of an amount text that isValidDollarString's character rules accept,
// or -2 when it leaves the 32-bit range.
int centsOf(const QString& text)
{
    QString s = text + QStringLiteral("00");
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0)
        s.truncate(dot + 3);
    qint64 sum = 0;
    for (QChar c : std::as_const(s)) {
        if (!Utils::isDigit(c))
            continue;
        sum = sum * 10 + (c.unicode() - u'0');
        if (sum > std::numeric_limits<qint32>::max())
            return -2;
    }
    return int(sum);
}

bool dollarCharsValid(const QString& text)
{
    qsizetype dots = 0;
    for (QChar c : text) {
        if (c == u'.')
            ++dots;
        else if (!Utils::isDigit(c) && c != u',')
            return false;
    }
    if (dots > 1)
        return false;
    const qsizetype dot = text.indexOf(u'.');
    return dot < 0 || text.size() - dot - 1 <= 2;
}

QString keepOnly(const QString& text, int max, const QString& extra, bool digits)
{
    const QString cut = text.left(std::max(max, 0));
    QString out;
    for (QChar c : cut)
        if (Utils::isLetter(c) || (digits && Utils::isDigit(c)) || extra.contains(c))
            out.append(c);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Integer parse

int Utils::integerValue(const QString& text)
{
    return int(parseLeadingInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 Utils::integerValue64(const QString& text)
{
    return parseLeadingInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

// ---------------------------------------------------------------------------
// Field validators

bool Utils::isValidLength(const QString& text, int SecondParam, int ThirdParam) const
{
    return text.size() >= SecondParam && text.size() <= ThirdParam;
}

bool Utils::IsValidEmprName(const QString& text, int secondParam, int ThirdParam) const
{
    return cutFirstCheck(text.normalized(QString::NormalizationForm_C), secondParam, ThirdParam, [](QChar c) {
        return isNameLetter(c) || isDigit(c) || QStringLiteral(" -,&()!.[]'/\u2019").contains(c);
    });
}

bool Utils::isValidContactName(const QString& text, int secondParam, int ThirdParam) const
{
    return cutFirstCheck(text.normalized(QString::NormalizationForm_C), secondParam, ThirdParam,
                         [](QChar c) { return isNameLetter(c) || QStringLiteral(" .,-'\u2019").contains(c); });
}

bool Utils::isNameLetter(QChar c)
{
    return isLetter(c) || (c.isLetter() && c.script() == QChar::Script_Latin);
}

bool Utils::isValidAddress(const QString& text, int secondParam, int ThirdParam) const
{
    return cutFirstCheck(text, secondParam, ThirdParam, [](QChar c) {
        return isLetter(c) || isDigit(c) || QStringLiteral(" :;,-#/\\").contains(c);
    });
}

bool Utils::isValidAddress_notus(const QString& text, int secondParam, int ThirdParam) const
{
    return cutFirstCheck(text.normalized(QString::NormalizationForm_C), secondParam, ThirdParam,
                         [](QChar c) { return isNameLetter(c) || c == u' ' || c == u'-'; });
}

bool Utils::isValidCity(const QString& text, int secondParam, int ThirdParam) const
{
    return cutFirstCheck(text, secondParam, ThirdParam, [](QChar c) { return !isDigit(c); });
}

bool Utils::isValidPhone(const QString& text) const
{
    // The usual punctuation of a written number is allowed; the digits count.
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return isDigit(c) || QStringLiteral(" ()-.+").contains(c); }))
        return false;
    const qsizetype digits = std::count_if(text.begin(), text.end(), isDigit);
    return digits >= 10 && digits <= 15;
}

bool Utils::isValidZip(const QString& text) const
{
    return matchesShape(text, QLatin1StringView("NNNNN")) || matchesShape(text, QLatin1StringView("NNNNN-NNNN"));
}

bool Utils::isValidCountry(const QString& text) const
{
    return std::none_of(text.begin(), text.end(), isDigit);
}

bool Utils::isValidState(const QString& text) const
{
    return !getStateCode(text, false).isEmpty();
}

bool Utils::isValidTaxID(const QString& text) const
{
    if (text.size() == 9)
        return allDigits(text);
    // Of the dashed forms only NN-NNNNNNN has nine digits; eleven characters never pass.
    return matchesShape(text, QLatin1StringView("NN-NNNNNNN"));
}

bool Utils::isValidTaxID1(const QString& text) const
{
    if (text.size() == 9)
        return allDigits(text);
    return matchesShape(text, QLatin1StringView("NNN-NN-NNNN"));
}

bool Utils::isSocialSecurity(const QString& text) const
{
    return matchesShape(text, QLatin1StringView("NNN-NN-NNNN"));
}

bool Utils::isValidMonth(int month) const
{
    return month >= 0 && month <= 12;
}

bool Utils::isValidPolicy(const QString& text) const
{
    return !text.isEmpty() && QStringLiteral("ABCDEFGabcdefg").contains(text.at(0));
}

bool Utils::isValidDateFormat(const QString& text) const
{
    if (text.size() != 10)
        return false;
    if (std::any_of(text.begin(), text.end(), isLetter))
        return false;
    const int month = integerValue(text.mid(5, 2));
    const int day = integerValue(text.mid(8, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    return text.at(4) == u'-' && text.at(7) == u'-';
}

bool Utils::isValidEmpShare_23(const QString& text) const
{
    // A blank text is -1: no amount, which passes.
    return isValidEmpShareCents(typedAmountCents(text));
}

bool Utils::isValidEmpShareCents(int cents)
{
    return cents == -1 || (cents >= 0 && cents <= 350000);
}

bool Utils::isValidCoverage(const QString& text) const
{
    if (text.isEmpty())
        return true;
    if (text.size() != 2 || text.at(0) != u'1')
        return false;
    const char16_t c = text.at(1).unicode();
    return c >= u'A' && c <= u'U' && c != u'I';
}

bool Utils::isValidSection1(const QString& text) const
{
    if (text.isEmpty())
        return true;
    return text.size() == 2 && text.at(0) == u'2' && text.at(1).unicode() >= u'A' && text.at(1).unicode() <= u'H';
}

bool Utils::isValidSection(const QString&) const
{
    return true;
}

bool Utils::ValidateEmail(const QString& text) const
{
    if (text.size() < 2)
        return false;
    if (text.contains(u' ') || text.contains(u'>'))
        return false;
    if (text.contains(QStringLiteral("..")))
        return false;
    if (text.count(u'@') != 1)
        return false;
    const QChar first = text.front();
    const QChar last = text.back();
    if (first == u'.' || first == u'@' || last == u'.' || last == u'@')
        return false;
    const qsizetype at = text.indexOf(u'@');
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (!domain.contains(u'.'))
        return false;
    if (local.endsWith(u'.') || domain.startsWith(u'.'))
        return false;
    return true;
}

int Utils::isValidUserID(const QString& text) const
{
    return allDigits(text) ? 1 : 0;
}

bool Utils::isEmptyString(const QString& text) const
{
    return text.isEmpty();
}

bool Utils::isValidTaxIDIMPORT(const QString& text) const
{
    if (text.size() == 9)
        return allDigits(text);
    return matchesShape(text, QLatin1StringView("NNN-NN-NNNN"));
}

bool Utils::isValidDate(const QString&) const
{
    return false;
}

bool Utils::isValidEmpShare(const QString& code, const QString&) const
{
    return !code.isEmpty();
}

bool Utils::checkindelimiter(const QString& text, bool SecondParam) const
{
    static const QStringList refused = {
        QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("17"),
        QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("28"), QStringLiteral("29"),
        QStringLiteral("49"), QStringLiteral("69"), QStringLiteral("70"), QStringLiteral("78"),
        QStringLiteral("79"), QStringLiteral("89")};
    const QString head = text.left(2);
    if (refused.contains(head))
        return false;
    if (SecondParam && (head == QLatin1String("  ") || head == QLatin1String("00")))
        return false;
    return true;
}

int Utils::numNumericDigits(const QString& text) const
{
    return int(std::count_if(text.begin(), text.end(), isDigit));
}

// ---------------------------------------------------------------------------
// Code lists

QStringList Utils::StateWithCode() const
{
    return fw::stateTable();
}

QStringList Utils::CoverageCode() const
{
    QStringList list{QStringLiteral("None")};
    for (char16_t c = u'A'; c <= u'U'; ++c)
        list.append(QStringLiteral("1") + QChar(c));
    return list;
}

QStringList Utils::SectionCode() const
{
    QStringList list{QStringLiteral("None")};
    for (char16_t c = u'A'; c <= u'H'; ++c)
        list.append(QStringLiteral("2") + QChar(c));
    return list;
}

QString Utils::getStateName(const QString& state) const
{
    const QStringList& table = fw::stateTable();
    for (qsizetype i = 1; i < table.size(); ++i) {
        const QString& entry = table.at(i);
        if (entry == state)
            return entry.left(entry.indexOf(u'-'));
    }
    return QString(QLatin1String(""));
}

QString Utils::getStateCode(const QString& state, bool) const
{
    // The flag changes nothing: every caller passes NO.
    QString nameKey;
    QString codeKey;
    const qsizetype dash = state.indexOf(u'-');
    if (state == QLatin1String("None") || dash < 0) {
        nameKey = state.toLower();
    } else {
        nameKey = state.left(dash).toLower();
        codeKey = state.mid(dash + 1, 2);
    }
    for (const StateKey& k : stateKeys()) {
        if (nameKey == k.lowerName || codeKey.compare(k.code, Qt::CaseInsensitive) == 0)
            return k.code.toUpper();
    }
    return QString(QLatin1String(""));
}

// ---------------------------------------------------------------------------
// Conversions

bool Utils::isValidDollarString(const QString& text) const
{
    if (text.isEmpty())
        return true;
    // Amounts beyond the 32-bit range of cents are refused like malformed ones.
    return dollarCharsValid(text) && centsOf(text) != -2;
}

int Utils::dollarStringToInt(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    if (!isValidDollarString(text))
        return -2;
    return centsOf(text);
}

QString Utils::centsText(int cents)
{
    QString text;
    centsText(cents, text);
    return text;
}

void Utils::centsText(int cents, QString& into)
{
    char text[16];
    char* const end = text + sizeof text;
    char* d = end;
    *--d = char('0' + cents % 10);
    *--d = char('0' + cents / 10 % 10);
    *--d = '.';
    int dollars = cents / 100;
    do {
        *--d = char('0' + dollars % 10);
        dollars /= 10;
    } while (dollars);
    into = QLatin1StringView(d, end - d);
}

int Utils::typedAmountCents(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    if (t.startsWith(u'$'))
        t = t.mid(1).trimmed();
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString cents = dot < 0 ? QString() : t.mid(dot + 1);
    // "12." and ".75" are amounts; "." alone is not.
    if ((whole.isEmpty() && cents.isEmpty()) || cents.size() > 2 || !allDigits(cents))
        return -2;
    if (whole.isEmpty())
        return cents.toInt() * (cents.size() == 1 ? 10 : 1);
    // Thousands separators: every group after the first has three digits.
    const QStringList groups = whole.split(u',');
    qint64 value = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups.at(i);
        if (g.isEmpty() || !allDigits(g) || (i > 0 && g.size() != 3) || (i == 0 && groups.size() > 1 && g.size() > 3))
            return -2;
        for (QChar c : g) {
            value = value * 10 + (c.unicode() - u'0');
            if (value > std::numeric_limits<qint32>::max() / 100)
                return -2;
        }
    }
    value = value * 100 + (cents.isEmpty() ? 0 : cents.toInt() * (cents.size() == 1 ? 10 : 1));
    return value > std::numeric_limits<qint32>::max() ? -2 : int(value);
}

int Utils::stringToPositive(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    const int v = integerValue(text);
    return v < 0 ? -2 : v;
}

int Utils::stringToPositiveforstartmonth(const QString& text) const
{
    if (text.size() >= 2 && isDigit(text.at(0)) && isDigit(text.at(1))) {
        const int v = integerValue(text);
        return v < 0 ? -2 : v;
    }
    return -1;
}

QString Utils::positiveToString(int value) const
{
    if (value == -2)
        return QStringLiteral("INVALID");
    if (value == -1)
        return QString(QLatin1String(""));
    return QString::number(value);
}

QString Utils::convertIntToString(int value) const
{
    return QString::number(value);
}

QString Utils::removeSpace(const QString& text) const
{
    return text.trimmed();
}

QString Utils::trimdbcomp(const QString& text) const
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text.at(b) == u' ' || text.at(b) == u'\t'))
        ++b;
    while (e > b && (text.at(e - 1) == u' ' || text.at(e - 1) == u'\t'))
        --e;
    QByteArray bytes = text.mid(b, e - b).toUtf8();
    for (char& c : bytes) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || c == ' ' || c == '-' || c == '_';
        if (!keep)
            c = '_';
    }
    if (!bytes.isEmpty() && bytes.at(0) >= '0' && bytes.at(0) <= '9')
        bytes.prepend('_');
    return QString::fromLatin1(bytes);
}

QList<WX_FMTVAL> Utils::BlockMove_format(const QList<WX_FMTVAL>& source, QList<WX_FMTVAL>& DstPtr, qint64) const
{
    QList<WX_FMTVAL> out;
    out.reserve(source.size());
    for (const WX_FMTVAL& s : source) {
        WX_FMTVAL v;
        v.setNoprint(s.noprint());
        v.setRjust(s.rjust());
        v.setWidth(s.width());
        v.setBox(s.storedBox());
        v.setHeight(s.height());
        v.setPt(WX_XPOINT(s.pt().x(), s.pt().y()));
        out.append(v);
    }
    DstPtr.clear();
    return out;
}

void Utils::NumToString(qint64 value, QByteArray* secondParam) const
{
    if (secondParam)
        *secondParam = QByteArray::number(value);
}

void Utils::LNumToString(qint64 value, QByteArray* secondParam) const
{
    if (secondParam)
        *secondParam = QByteArray::number(value);
}

void Utils::UNumToString(quint64 value, QByteArray* secondParam) const
{
    if (secondParam)
        *secondParam = QByteArray::number(value);
}

void Utils::Reverse(QByteArray* buffer) const
{
    if (buffer)
        std::reverse(buffer->begin(), buffer->end());
}

qint16 Utils::StringToShort(const QString& text) const
{
    return qint16(quint16(quint32(integerValue(text)) & 0xFFFFu));
}

QString Utils::stringWithUnichar(char16_t unit) const
{
    return QString(QChar(unit));
}

bool Utils::CheckInternet() const
{
    if (!fw::hasPlatform() || !fw::InstallSettings::isLoaded())
        return false;
    const QUrl site(fw::InstallSettings::current().webSite);
    if (!site.isValid() || site.isEmpty() || site.isRelative())
        return false;
    // Ask the site's root, whatever page the setting names.
    const QUrl root = site.resolved(QUrl(QStringLiteral("/")));
    constexpr int defaultTimeoutMs = 10000;
    return fw::platform().httpHead(root, defaultTimeoutMs).status == 200;
}

// ---------------------------------------------------------------------------
// Operations without a caller

int Utils::intToPositive(int value) const
{
    return value < 0 ? 0 : value;
}

QString Utils::intToDollarString1(int value) const
{
    if (value == -2)
        return QStringLiteral("INVALID");
    if (value < 0)
        return QString(QLatin1String(""));
    return QString::number(value) + QStringLiteral(".00");
}

qint64 Utils::FloatToValue(double value) const
{
    if (std::isnan(value))
        return 0;
    const double r = value >= 0 ? value + 0.501 : value - 0.501;
    // Out-of-range doubles would make the cast undefined; take the nearest limit.
    if (r >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (r <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

void Utils::ValueToStr(qint64 cents, QByteArray* secondParam) const
{
    if (!secondParam)
        return;
    const quint64 mag = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QByteArray out;
    if (cents < 0)
        out.append('-');
    out.append(QByteArray::number(mag / 100));
    out.append('.');
    const quint64 c = mag % 100;
    out.append(char('0' + c / 10));
    out.append(char('0' + c % 10));
    *secondParam = out;
}

qint64 Utils::ConvertStringToLong(const QString& text) const
{
    QString s = text;
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0)
        s.remove(dot, 1);
    else
        s.append(QStringLiteral("00"));
    return integerValue64(s);
}

qint64 Utils::StrToNum(const QString& text) const
{
    return qint64(integerValue(text));
}

int Utils::PixVal(int a, int secondParam) const
{
    const qint64 v = qint64(a) * qint64(secondParam) / 100;
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString Utils::DateStr(const QString&, const QString&, const QString&) const
{
    return QString();
}

int Utils::GetRec(const QString&) const { return 1; }
int Utils::GetState(const QString&) const { return -1; }
int Utils::StateIndex1(const QString&) const { return -2; }

QString Utils::DateTime(const QString&) const
{
    return fw::Clock::today().toString(QStringLiteral("MM/dd/yy"));
}

QString Utils::dateToString(const QString& text) const
{
    static const QRegularExpression separators(QStringLiteral("[-/]"));
    const QStringList parts = text.split(separators);
    // A text with fewer than three parts takes the missing ones as empty.
    const auto part = [&parts](qsizetype i) { return i < parts.size() ? parts.at(i) : QString(); };
    return part(2) + part(0) + part(1);
}

QString Utils::DigitStr(const QString& text) const
{
    QString out;
    for (QChar c : text)
        if (isDigit(c))
            out.append(c);
    return out;
}

QString Utils::GetLast_4(const QString& text) const
{
    if (text.isEmpty())
        return QStringLiteral("xxx-xx-    ");
    // A shorter text has no last four; the whole text stands in for them.
    return QStringLiteral("xxx-xx-") + text.right(4);
}

QString Utils::PadLeft(const QString& text, int SecondParem) const
{
    if (SecondParem > text.size())
        return QStringLiteral("  ").repeated(SecondParem - text.size());
    return QString(QLatin1String(""));
}

QString Utils::RJustWithZeros(int value, int SecondParam) const
{
    const QString digits = convertIntToString(value);
    if (SecondParam <= digits.size())
        return digits;
    return QString(SecondParam - digits.size(), u'0') + digits;
}

QString Utils::RJustWithBlank(const QString& text, int SecondParam) const
{
    if (SecondParam <= text.size())
        return text;
    return QString(SecondParam - text.size(), u' ') + text;
}

void Utils::AddChar(QByteArray* buffer, char secondParam) const
{
    if (buffer)
        buffer->append(secondParam);
}

QString Utils::EmpNameValidCharacters(const QString& text, int secondParam) const
{
    if (text.contains(u'-'))
        return QStringLiteral("0");
    return keepOnly(text, secondParam, QStringLiteral(" ,"), false);
}

QString Utils::EmprNameValidCharacters(const QString& text, int secondParam) const
{
    if (text.contains(u'-'))
        return QStringLiteral("0");
    return keepOnly(text, secondParam, QStringLiteral(" ./,-(&')"), true);
}

QString Utils::StreetValidCharacters(const QString& text, int secondParam) const
{
    return keepOnly(text, secondParam, QStringLiteral(" -,&()!.[]/"), true);
}

QString Utils::EraseChar(const QString& text, const QString& SecondParam) const
{
    if (!text.contains(SecondParam))
        return text;
    QString out;
    for (QChar c : text)
        if (!SecondParam.contains(c))
            out.append(c);
    return out;
}

QString Utils::EraseEndSpaceChar(const QString& text, const QString& SecondParam) const
{
    if (!text.contains(SecondParam))
        return text;
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && SecondParam.contains(text.at(b)))
        ++b;
    while (e > b && SecondParam.contains(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

QString Utils::EraseEndSpaces(const QString& text, const QString& SecondParam) const
{
    if (!text.contains(SecondParam))
        return text;
    qsizetype e = text.size();
    while (e > 0 && SecondParam.contains(text.at(e - 1)))
        --e;
    return text.left(e);
}
