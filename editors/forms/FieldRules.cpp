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

bool postalCodeChar(QChar c)
{
    // What the file takes of a postal code: a code is never filed with a
    // character of it dropped.
    return Utils::isLetter(c) || Utils::isDigit(c) || QStringLiteral(" .-/").contains(c);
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
    // A name filed as it stands is plain ASCII (its own normal form) of
    // letters, "-" and single blanks, all of them name characters, and the
    // file takes it: only its length and a letter are left to look at.
    if (fw::filedAsStored(name, fw::TextKind::PersonName))
        return name.size() <= most && fw::nameHasLetter(name);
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

bool usCountryOk(const QString& country, const QString& state, bool mayBeEmpty)
{
    const QString t = country.trimmed();
    if (t.isEmpty())
        return mayBeEmpty;
    return countryOk(t) && fw::namesUnitedStates(t, state);
}

QString usCountryMessage(const QString& label, const QString& country, const QString& ruleMessage,
                         bool canBeAbroad)
{
    const QString t = country.trimmed();
    if (t.isEmpty() || !countryOk(t))
        return givenFieldMessage(TextField::Country, label, t, ruleMessage);
    const QString abroad = canBeAbroad ? QStringLiteral(", or mark the address as outside the US") : QString();
    if (const QString territory = fw::territoryNamed(t); !territory.isEmpty())
        return QStringLiteral("%1: \"%2\" is a US territory, but the address's state is not %3, and the file "
                              "carries this address as one in the US, with its state's code and without a country: "
                              "choose %3 as the state, or write US%4.")
            .arg(label, t, fw::stateNameOf(territory), abroad);
    return QStringLiteral("%1: \"%2\" is not the United States, and the file carries this address as one in the US, "
                          "without a country: write US%3.")
        .arg(label, t, abroad);
}

QString noCoveredMonthMessage(const QString& label, const QString& first, const QString& last)
{
    const QString name = (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
    return QStringLiteral("%1%2: no month of coverage is ticked, so the statement and the file would show the "
                          "individual covered in no month. Tick All 12 Months or each month covered, or empty the row.")
        .arg(label, name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
}

bool coveredIndividualFiled(const QString& first, const QString& last)
{
    // Most rows are empty: nothing is fitted for them.
    if (first.isEmpty() || last.isEmpty())
        return false;
    const auto filed = [](const QString& name) {
        return fw::filedAsStored(name, fw::TextKind::PersonName)
            || !fw::fitText(name, fw::TextKind::PersonName).isEmpty();
    };
    return filed(first) && filed(last);
}

QString noCoveredIndividualMessage()
{
    return QStringLiteral("Recipient's Covered Individuals: none is entered with a first and a last name, and the "
                          "statement's file record cannot be without one. Enter each person the coverage covered "
                          "(the responsible individual too, when covered) in Part IV.");
}

bool listedState(const QString& title)
{
    return fw::stateTableIndex(title) > 0;
}

bool birthDateOk(const QString& text)
{
    // The form every date is stored in, all digits, is judged without a
    // format parse (a record's check meets one a covered row); the answer is
    // the one the parse gives.
    const auto digit = [&text](int i) { return text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9'; };
    const auto number = [&text](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + (text.at(i).unicode() - u'0');
        return v;
    };
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && digit(0) && digit(1) && digit(2) && digit(3)
        && digit(5) && digit(6) && digit(8) && digit(9))
        return QDate(number(0, 4), number(5, 2), number(8, 2)).isValid();
    return Utils().isValidDateFormat(text) && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool ssnOk(const QString& text)
{
    return Utils().isValidTaxID1(text) && fw::ssnCanBeIssued(text);
}


QString ssnMessage(const QString& label, const QString& ssn, const QString& formText)
{
    if (const QString why = fw::ssnDroppedZeroReason(ssn); !why.isEmpty())
        return QStringLiteral("%1: %2 %3").arg(label, ssn.trimmed(), why);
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
    return fw::isBlank(name) || personNameOk(name);
}

bool foreignPostalCodeOk(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return true;
    return t.size() <= kForeignPostalCode && std::all_of(t.begin(), t.end(), postalCodeChar) && hasLetterOrDigit(t)
        && filed(t, fw::TextKind::PostalCode);
}

bool addressHasMoreThanStreet(const QString& city, const QString& state, const QString& zip)
{
    const QString st = state.trimmed();
    return !city.trimmed().isEmpty() || !zip.trimmed().isEmpty() || !(st.isEmpty() || st == QLatin1String("None"));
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

QString codeOf(QChar c)
{
    return QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// How a character a field refuses is named in a message: invisible ones and
// accents by their code, the others as themselves.
QString shownChar(QChar c)
{
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return QStringLiteral("a tab or line break");
    const QChar::Category k = c.category();
    if (k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Other_NotAssigned
        || k == QChar::Other_PrivateUse || c.isSurrogate())
        return QStringLiteral("an invisible character (U+%1)").arg(codeOf(c));
    if (c.isMark())
        return QStringLiteral("a combining accent (U+%1)").arg(codeOf(c));
    return QStringLiteral("\"%1\"").arg(c);
}

// The characters of n that allowed refuses, each named once.
template <class Allowed>
QStringList refusedChars(const QString& n, Allowed allowed)
{
    QStringList refused;
    for (QChar c : n) {
        if (allowed(c))
            continue;
        const QString shown = shownChar(c);
        if (!refused.contains(shown))
            refused << shown;
    }
    return refused;
}

struct FieldShape {
    fw::TextKind kind;
    bool (*allowed)(QChar); // the characters the field's own rule takes; null: the file decides
    const char* uses;       // what it takes, for the message
    bool needsLetter;       // a name: a letter (else a letter or digit)
};

bool anyChar(QChar) { return true; }
bool contactChar(QChar c) { return Utils::isNameLetter(c) || QStringLiteral(" .,-'\u2019").contains(c); }
bool businessChar(QChar c)
{
    return Utils::isNameLetter(c) || Utils::isDigit(c) || QStringLiteral(" -,&()!.[]'/\u2019").contains(c);
}
bool provinceChar(QChar c) { return Utils::isNameLetter(c) || c == u' ' || c == u'-'; }
bool countryChar(QChar c) { return !Utils::isDigit(c); }

FieldShape shapeOf(TextField field)
{
    switch (field) {
    case TextField::Street: return {fw::TextKind::Street, anyChar, "", false};
    case TextField::City: return {fw::TextKind::City, anyChar, "", true};
    case TextField::PersonName:
    case TextField::MiddleName:
        return {fw::TextKind::PersonName, personNameChar, "use letters, blanks and - . ' , only", true};
    case TextField::ContactName:
        return {fw::TextKind::PersonName, contactChar, "use letters, blanks and - . ' , only", true};
    case TextField::BusinessName:
        return {fw::TextKind::BusinessName, businessChar,
                "use letters, digits, blanks and - , & ( ) ! . [ ] ' / only", false};
    case TextField::Province:
        return {fw::TextKind::Province, provinceChar, "use letters, blanks and - only", true};
    case TextField::Country: return {fw::TextKind::CountryName, countryChar, "use letters only", true};
    case TextField::PostalCode:
        return {fw::TextKind::PostalCode, postalCodeChar, "use letters A to Z, digits, blanks and . - / only", false};
    }
    return {fw::TextKind::Street, anyChar, "", false};
}

} // namespace

QString textFieldMessage(TextField field, const QString& label, const QString& text, const QString& ruleMessage)
{
    const QString n = text.normalized(QString::NormalizationForm_C);
    if (n.trimmed().isEmpty())
        return QStringLiteral("%1 is empty: enter it.").arg(label);
    const FieldShape shape = shapeOf(field);
    // What the field's own rule refuses comes first, in its words.
    const QStringList refused = refusedChars(n, shape.allowed);
    if (!refused.isEmpty())
        return QStringLiteral("%1: %2 cannot be used in it: %3.")
            .arg(label, refused.join(QStringLiteral(", ")), QLatin1String(shape.uses));
    // Then what the file cannot carry: letters it has no place for, a length
    // past its own, invisible characters, nothing left to file.
    if (const QString why = fw::filingProblem(n, shape.kind); !why.isEmpty())
        return QStringLiteral("%1: \"%2\" %3").arg(label, n.trimmed(), why);
    if (shape.needsLetter ? !fw::nameHasLetter(n) : !hasLetterOrDigit(n))
        return QStringLiteral("%1: \"%2\" has no letter%3.")
            .arg(label, n.trimmed(), shape.needsLetter ? QString() : QStringLiteral(" or digit"));
    return ruleMessage;
}

QString givenFieldMessage(TextField field, const QString& label, const QString& text, const QString& ruleMessage)
{
    return text.trimmed().isEmpty() ? ruleMessage : textFieldMessage(field, label, text, ruleMessage);
}

} // namespace fw::rules
