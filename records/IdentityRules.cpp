#include "records/IdentityRules.h"

#include <algorithm>

namespace fw {

namespace {

// Latin letters whose decomposition holds no plain base letter.
QString specialFold(char16_t u)
{
    switch (u) {
    case u'ß': return QStringLiteral("ss");
    case u'\u1E9E': return QStringLiteral("SS"); // capital sharp s, of names typed in capitals
    case u'Æ': return QStringLiteral("AE");
    case u'æ': return QStringLiteral("ae");
    case u'Œ': return QStringLiteral("OE");
    case u'œ': return QStringLiteral("oe");
    case u'Ø': return QStringLiteral("O");
    case u'ø': return QStringLiteral("o");
    case u'Đ': case u'Ð': return QStringLiteral("D");
    case u'đ': case u'ð': return QStringLiteral("d");
    case u'Ł': return QStringLiteral("L");
    case u'ł': return QStringLiteral("l");
    case u'Þ': return QStringLiteral("TH");
    case u'þ': return QStringLiteral("th");
    case u'ı': return QStringLiteral("i");
    case u'Ħ': return QStringLiteral("H");
    case u'ħ': return QStringLiteral("h");
    case u'Ŧ': return QStringLiteral("T");
    case u'ŧ': return QStringLiteral("t");
    case u'‘': case u'’': case u'ʼ': return QStringLiteral("'");
    case u'‐': case u'‑': case u'‒': case u'–': case u'—': return QStringLiteral("-");
    case 0x00A0: case u'\t': case u'\r': case u'\n': return QStringLiteral(" ");
    default: return QString();
    }
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

int number(const char* digits, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + (digits[i] - '0');
    return n;
}

} // namespace

QString latinFold(const QString& text)
{
    if (isAscii(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(c);
            continue;
        }
        const QString special = specialFold(u);
        if (!special.isEmpty()) {
            out.append(special);
            continue;
        }
        // Canonical decomposition: keep the base letter, drop the marks. A
        // base of its own kind ("\u01FC" is "\u00C6" with an acute) folds as
        // that letter does.
        for (QChar d : QString(c).normalized(QString::NormalizationForm_KD)) {
            if (d.unicode() < 0x80)
                out.append(d);
            else
                out.append(specialFold(d.unicode()));
        }
    }
    return out;
}

bool nameHasLetter(const QString& name)
{
    // Folding only ever adds letters: a plain one already present answers.
    if (std::any_of(name.begin(), name.end(), isAsciiLetter))
        return true;
    for (QChar c : latinFold(name))
        if (isAsciiLetter(c))
            return true;
    return false;
}

QString ssnUnissuedReason(const QString& text)
{
    // Checked for every person of every record filed or printed: no allocation.
    char digits[9];
    int count = 0;
    for (QChar c : text) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            if (count < 9)
                digits[count] = char(c.unicode());
            ++count;
        } else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) {
            return QStringLiteral("it holds a character other than digits, dashes and blanks");
        }
    }
    if (count != 9)
        return QStringLiteral("it does not have 9 digits");
    const int area = number(digits, 0, 3);
    const int group = number(digits, 3, 2);
    const int serial = number(digits, 5, 4);
    // Numbers whose shape is an SSN's or an ITIN's but that no one holds:
    // typed where the number is not known yet, printed in advertisements,
    // or voided once thousands had used them.
    if (area == 123 && group == 45 && serial == 6789)
        return QStringLiteral("it is the example number forms show, typed where the number is not known yet, no "
                              "one's number");
    if (area == 987 && group == 65 && serial >= 4320 && serial <= 4329)
        return QStringLiteral("987-65-4320 to 987-65-4329 are kept for advertisements, no one's number");
    if ((area == 78 && group == 5 && serial == 1120) || (area == 219 && group == 9 && serial == 9999))
        return QStringLiteral("it was voided, no one's number");
    if (area == 0 || area == 666)
        return QStringLiteral("no number begins with %1").arg(QLatin1StringView(digits, 3));
    if (group == 0)
        return QStringLiteral("no number has 00 as its middle digits");
    if (serial == 0)
        return QStringLiteral("no number ends with 0000");
    // What is typed where the number is not known yet (999-99-9999), which
    // no one holds though its digits fit an ITIN's.
    if (std::all_of(digits + 1, digits + 9, [&digits](char d) { return d == digits[0]; }))
        return QStringLiteral("nine times the same digit is a placeholder, no one's number");
    if (area >= 900 && !((group >= 50 && group <= 65) || (group >= 70 && group <= 88) || (group >= 90 && group <= 99)))
        return QStringLiteral("a number beginning with 9 is an ITIN only with middle digits 50 to 65, 70 to 88 or "
                              "90 to 99");
    return QString();
}

bool ssnCanBeIssued(const QString& text)
{
    return ssnUnissuedReason(text).isEmpty();
}

QString ssnWithDroppedZero(const QString& stored)
{
    const QString t = stored.trimmed();
    if ((t.size() != 8 && t.size() != 7)
        || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    const QString padded = QString(9 - t.size(), QLatin1Char('0')) + t;
    const QString dashed = padded.left(3) + QLatin1Char('-') + padded.mid(3, 2) + QLatin1Char('-') + padded.mid(5);
    return ssnCanBeIssued(dashed) ? dashed : QString();
}

QString ssnDroppedZeroReason(const QString& stored)
{
    const QString padded = ssnWithDroppedZero(stored);
    if (padded.isEmpty())
        return QString();
    if (stored.trimmed().size() == 7)
        return QStringLiteral("has 7 digits, two short of an SSN: a spreadsheet may have dropped its leading zeros. "
                              "Enter all nine digits (%1, if that is the SSN).")
            .arg(padded);
    return QStringLiteral("has 8 digits, one short of an SSN: a spreadsheet may have dropped its leading zero. Enter "
                          "all nine digits (%1, if that is the SSN).")
        .arg(padded);
}

} // namespace fw
