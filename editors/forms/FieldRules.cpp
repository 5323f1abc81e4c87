#include "editors/forms/FieldRules.h"

#include "records/FilingText.h"
#include "records/IdentityRules.h"
#include "records/StateMatch.h"
#include "records/Utils.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace fw::rules {

bool employerNamePresent(const QString& name)
{
    const qsizetype n = name.trimmed().size();
    return n >= 1 && n <= kBusinessName;
}

QString employerNameRefusal()
{
    return QStringLiteral("You must enter an Employer's Name between 1 and %1 characters to save this employer.")
        .arg(kBusinessName);
}

bool personNameChar(QChar c)
{
    // A typographic apostrophe (O\u2019Brien) is the apostrophe word processors type.
    return Utils::isNameLetter(c) || QStringLiteral(" -.',\u2019").contains(c);
}

namespace {
// The file carries the text as the kind, changed or not.
bool filed(const QString& text, fw::TextKind kind)
{
    return fw::filingProblem(text, kind).isEmpty();
}
} // namespace

bool personNameOk(const QString& name, int most)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    if (n.isEmpty() || n.size() > most || !fw::nameHasLetter(n))
        return false;
    return std::all_of(n.begin(), n.end(), personNameChar) && filed(n, fw::TextKind::PersonName);
}

bool businessNameOk(const QString& name, int most)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    return n.size() <= most && Utils().IsValidEmprName(n, 1, most) && hasLetterOrDigit(n)
        && filed(n, fw::TextKind::BusinessName);
}

bool contactNameOk(const QString& name)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    return n.size() <= kPersonName && Utils().isValidContactName(n, 1, kPersonName) && fw::nameHasLetter(n)
        && filed(n, fw::TextKind::PersonName);
}

bool streetOk(const QString& street)
{
    return hasLetterOrDigit(street) && !fw::fitText(street, fw::TextKind::Street).isEmpty()
        && filed(street, fw::TextKind::Street);
}

int streetBoxLength() { return 2 * fw::maxLength(fw::TextKind::Street) + 1; }
int cityBoxLength() { return fw::maxLength(fw::TextKind::City); }
int provinceBoxLength() { return fw::maxLength(fw::TextKind::Province); }

bool cityOk(const QString& city)
{
    return !fw::fitText(city, fw::TextKind::City).isEmpty() && filed(city, fw::TextKind::City);
}

bool provinceOk(const QString& province)
{
    return Utils().isValidAddress_notus(province, 1, fw::maxLength(fw::TextKind::Province))
        && fw::nameHasLetter(province) && filed(province, fw::TextKind::Province);
}

bool countryOk(const QString& country)
{
    const Utils u;
    return u.isValidLength(country, 1, 15) && u.isValidCountry(country) && fw::nameHasLetter(country)
        && filed(country, fw::TextKind::CountryName);
}

bool listedState(const QString& title)
{
    static const QStringList states = Utils().StateWithCode();
    return stateEntryIndex(title, states) > 0;
}

bool birthDateOk(const QString& text)
{
    return Utils().isValidDateFormat(text) && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool ssnOk(const QString& text)
{
    return Utils().isValidTaxID1(text) && fw::ssnCanBeIssued(text);
}

namespace {

// Eight digits alone: a spreadsheet that took the SSN for a number dropped
// its leading zero (012-34-5678 shows as 12345678). The SSN it then was, or
// "" when even with the zero it could not be one.
QString withDroppedZero(const QString& ssn)
{
    const QString t = ssn.trimmed();
    if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    const QString padded = QLatin1Char('0') + t;
    const QString dashed = padded.left(3) + QLatin1Char('-') + padded.mid(3, 2) + QLatin1Char('-') + padded.mid(5);
    return ssnOk(dashed) ? dashed : QString();
}

} // namespace

QString ssnMessage(const QString& label, const QString& ssn, const QString& formText)
{
    if (const QString padded = withDroppedZero(ssn); !padded.isEmpty())
        return QStringLiteral("%1: %2 has 8 digits, one short of an SSN: a spreadsheet may have dropped its leading "
                              "zero. Enter all nine digits (%3, if that is the SSN).")
            .arg(label, ssn.trimmed(), padded);
    if (ssn.isEmpty() || !Utils().isValidTaxID1(ssn))
        return formText;
    const QString why = fw::ssnUnissuedReason(ssn);
    return why.isEmpty() ? formText : QStringLiteral("%1: %2 cannot be an SSN: %3.").arg(label, ssn, why);
}

bool usZipOk(const QString& zip, const QString& state)
{
    return fw::usZip(zip, state).ok();
}

QString usZipMessage(const QString& label, const QString& zip, const QString& state)
{
    return QStringLiteral("%1: %2").arg(label, fw::usZipProblem(zip, state));
}

bool middleNameOk(const QString& name)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    if (n.size() > kPersonName)
        return false;
    return std::all_of(n.begin(), n.end(), personNameChar) && filed(n, fw::TextKind::PersonName);
}

bool foreignPostalCodeOk(const QString& t)
{
    if (t.size() > 10)
        return false;
    for (QChar ch : t)
        if (!Utils::isLetter(ch) && !Utils::isDigit(ch) && ch != u' ' && ch != u'-')
            return false;
    return true;
}

bool hasLetterOrDigit(const QString& text)
{
    for (QChar c : text)
        if (Utils::isDigit(c))
            return true;
    return fw::nameHasLetter(text);
}

} // namespace fw::rules

namespace fw::rules {

QString textFieldMessage(TextField field, const QString& label, const QString& text, const QString& ruleMessage)
{
    const QString n = text.normalized(QString::NormalizationForm_C);
    if (n.trimmed().isEmpty())
        return QStringLiteral("%1 is empty: enter it.").arg(label);
    if (field != TextField::PersonName) {
        // What the file cannot carry; punctuation it drops is no fault.
        const QString why =
            fw::filingProblem(n, field == TextField::Street ? fw::TextKind::Street : fw::TextKind::City);
        if (!why.isEmpty())
            return QStringLiteral("%1: \"%2\" %3").arg(label, n.trimmed(), why);
        if (!hasLetterOrDigit(n))
            return QStringLiteral("%1: \"%2\" has no letter or digit.").arg(label, n.trimmed());
        return ruleMessage;
    }
    QStringList refused;
    for (QChar c : n) {
        const QString shown = c.isSpace() ? QStringLiteral("a tab or line break") : QStringLiteral("\"%1\"").arg(c);
        if (!personNameChar(c) && !refused.contains(shown))
            refused << shown;
    }
    if (!refused.isEmpty())
        return QStringLiteral("%1: %2 cannot be used in it: use letters, blanks and - . ' , only.")
            .arg(label, refused.join(QStringLiteral(", ")));
    if (!fw::nameHasLetter(n))
        return QStringLiteral("%1: \"%2\" has no letter.").arg(label, n.trimmed());
    if (const QString why = fw::filingProblem(n, fw::TextKind::PersonName); !why.isEmpty())
        return QStringLiteral("%1: \"%2\" %3").arg(label, n.trimmed(), why);
    return ruleMessage;
}

} // namespace fw::rules
