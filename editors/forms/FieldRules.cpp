#include "editors/forms/FieldRules.h"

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

bool personNameOk(const QString& name, int most)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    if (n.isEmpty() || n.size() > most || !fw::nameHasLetter(n))
        return false;
    return std::all_of(n.begin(), n.end(), personNameChar);
}

bool businessNameOk(const QString& name, int most)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    return n.size() <= most && Utils().IsValidEmprName(n, 1, most) && hasLetterOrDigit(n);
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

QString ssnMessage(const QString& label, const QString& ssn, const QString& formText)
{
    if (ssn.isEmpty() || !Utils().isValidTaxID1(ssn))
        return formText;
    const QString why = fw::ssnUnissuedReason(ssn);
    return why.isEmpty() ? formText : QStringLiteral("%1: %2 cannot be an SSN: %3.").arg(label, ssn, why);
}

bool usZipOk(const QString& zip)
{
    const QString z = zip.trimmed();
    if (Utils().isValidZip(z))
        return true;
    if (z.size() != 4)
        return false;
    for (QChar c : z)
        if (!Utils::isDigit(c))
            return false;
    return true;
}

bool middleNameOk(const QString& name)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    if (n.size() > kPersonName)
        return false;
    return std::all_of(n.begin(), n.end(), personNameChar);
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

namespace {

bool fieldTakes(TextField field, QChar c)
{
    static const Utils u;
    switch (field) {
    case TextField::Street: return u.isValidAddress(QString(c), 1, 1);
    case TextField::City: return u.isValidCity(QString(c), 1, 1);
    case TextField::PersonName: return personNameChar(c);
    }
    return true;
}

QString fieldTakesText(TextField field)
{
    switch (field) {
    case TextField::Street: return QStringLiteral("use plain letters A to Z, digits, blanks and : ; , - # / \\ only");
    case TextField::City: return QStringLiteral("a city has no digits");
    case TextField::PersonName: return QStringLiteral("use letters, blanks and - . ' , only");
    }
    return QString();
}

} // namespace

QString textFieldMessage(TextField field, const QString& label, const QString& text, const QString& ruleMessage)
{
    const QString n = text.normalized(QString::NormalizationForm_C);
    QStringList refused;
    for (QChar c : n) {
        const QString shown = c.isSpace() ? QStringLiteral("a tab or line break") : QStringLiteral("\"%1\"").arg(c);
        if (!fieldTakes(field, c) && !refused.contains(shown))
            refused << shown;
    }
    if (!refused.isEmpty())
        return QStringLiteral("%1: %2 cannot be used in it: %3.")
            .arg(label, refused.join(QStringLiteral(", ")), fieldTakesText(field));
    if (field == TextField::PersonName && !n.trimmed().isEmpty() && !fw::nameHasLetter(n))
        return QStringLiteral("%1: \"%2\" has no letter.").arg(label, n.trimmed());
    if (field != TextField::PersonName && !n.trimmed().isEmpty() && !hasLetterOrDigit(n))
        return QStringLiteral("%1: \"%2\" has no letter or digit.").arg(label, n.trimmed());
    return ruleMessage;
}

} // namespace fw::rules
