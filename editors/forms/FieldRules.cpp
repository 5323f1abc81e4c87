#include "editors/forms/FieldRules.h"

#include "records/IdentityRules.h"
#include "records/StateMatch.h"
#include "records/Utils.h"

#include <QDate>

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

bool personNameOk(const QString& name, int most)
{
    const QString n = name.normalized(QString::NormalizationForm_C);
    if (n.isEmpty() || n.size() > most || !fw::nameHasLetter(n))
        return false;
    for (QChar c : n)
        if (!Utils::isNameLetter(c) && !QStringLiteral(" -.',").contains(c))
            return false;
    return true;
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
    for (QChar c : n)
        if (!Utils::isNameLetter(c) && !QStringLiteral(" -.',").contains(c))
            return false;
    return true;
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
