// Every text field the file carries, of the four forms (every covered row,
// every other member of the group, the issuer and the sponsor included), at
// its limit, one past it, and with the characters the file folds, cannot
// carry or would drop: through the real rules, the real check and writer
// (whose files must validate) and the printed pages. A value the rules
// accept is filed, changed only with a note naming both texts, and printed
// as stored; one they refuse is named by them, under the field's own label,
// and never reaches the file.

#include "editors/forms/FormRules.h"
#include "editors/forms/TransmitterRules.h"
#include "efile/AirFiles.h"
#include "platform/Clock.h"
#include "print/FormPages.h"
#include "records/FilingText.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fw::efile;
using airtest::Doc;
using fw::TextKind;
using fw::maxLength;

namespace {

// The order matters: caseName() casts a Form to an index into its table of form names, so a form
// added or moved here must be added or moved there too. The data tables also carry a Form as an
// int and cast it back.
enum class Form { B94, B95, C94, C95 };

// How the rules and the file must take a value.
enum class Verdict { Filed, Noted, Refused };

// The order here must match the table in variantName(), which is indexed by the value. Count is
// not a variant: it ends the loops over the variants and is the factor in the expected case
// totals, now 13. A new variant goes before Count and needs its name, its text in valueOf() and
// its verdict in expected().
enum class Variant {
    AtLimit,
    OnePast,
    SharpS,      // "ß", filed as "ss"
    SharpSPast,  // at the limit, past it once "ß" is "ss"
    Chinese,
    Half,        // "½"
    Omega,       // "Ω"
    Squared,     // "²"
    Ligature,    // "ﬁ", filed as "fi"
    Combining,   // "e" and a combining acute accent
    ZeroWidth,   // a zero-width space
    Control,     // a bell character
    Punctuation, // nothing but punctuation
    Count
};

// Used in failure messages alone, through caseName(). Count has no entry in the table, so it must
// not be passed.
const char* variantName(Variant v)
{
    static const char* const names[] = {"at limit", "one past", "sharp s",   "sharp s past the limit",
                                        "Chinese",  "half",     "omega",     "superscript two",
                                        "ligature", "combining accent", "zero width", "control", "punctuation"};
    return names[int(v)];
}

// One row of the table the first two tests run through. allFields() fills it by position, so
// members added or reordered here must follow the braces in its two lambdas. A field may have two
// rows under different contexts, as Country1 does: free text in a foreign address, and a name of
// the US in a domestic one.
struct Field {
    Form form;
    QString field;   // record field; "sponsor.<field>" is the 1095-B sponsoring employer's
    TextKind kind;
    // Counted in stored characters. For a street this is both address lines and the blank between
    // them, and for a country it is the 15 of the form's box, less than the 35 the file takes.
    int limit;       // the most characters the rules take
    QString label;   // how the rules' messages name it
    // Everything else the tested value needs to be judged on its own. A context that breaks a rule
    // itself would add messages and make accepted cases fail.
    QString context; // "Field=value;..." stored first: a foreign address, a sponsor, a covered row
    // The country of an address filed as one in the US, which has no place
    // for it: only a name of the US is taken (usAddressCountries).
    bool usOnly = false;
};

// A text of exactly n characters of the unit repeated, never ending in a blank.
QString fill(const QString& unit, int n)
{
    // One repeat more than the division gives always covers n, and left() cuts it to size. For
    // "Annabel Lee " and 20 that is two repeats, 24 characters, cut to "Annabel Lee Annabel ".
    QString s = unit.repeated(n / unit.size() + 1).left(n);
    // A closing blank would be lost to trimming and the value would then be one short of the
    // length under test. Replacing it keeps the length: the 20 characters above become "Annabel
    // Lee Annabelx".
    if (s.endsWith(QLatin1Char(' ')))
        s[s.size() - 1] = QLatin1Char('x');
    return s;
}

// A short value of the kind holding c.
QString around(TextKind kind, const QString& c)
{
    // The text around c is short and plain for its kind, so a refusal can be put down to c and not
    // to the length or the rest. c sits inside the text, never at an end, where trimming could
    // remove it before the rules see it.
    switch (kind) {
    case TextKind::PersonName: return QStringLiteral("Ma") + c + QStringLiteral("x");
    case TextKind::BusinessName: return QStringLiteral("Lakes") + c + QStringLiteral(" Mutual");
    case TextKind::Street: return QStringLiteral("12 Lake") + c + QStringLiteral(" Road");
    case TextKind::City: return QStringLiteral("Lake") + c + QStringLiteral("ville");
    case TextKind::Province: return QStringLiteral("Nord") + c + QStringLiteral(" Pas");
    case TextKind::CountryName: return QStringLiteral("Lake") + c + QStringLiteral("land");
    case TextKind::PostalCode: return QStringLiteral("AB") + c + QStringLiteral(" 12");
    }
    return c;
}

// Gives exactly n characters, so valueOf() can ask for the limit and for one more with the same
// code. The words suit the kind: digits appear in streets and postal codes but not in names or
// cities, where they could be refused for a reason other than length.
QString atLimit(TextKind kind, int n)
{
    switch (kind) {
    case TextKind::Street: {
        // Two address lines of the file's 35, parted by a blank.
        const int line = (n - 1) / 2;
        // At 71, line is 35 and the text is 35 + 1 + 35, which breaks at the blank into two full
        // lines. At 72, line is still 35 and the second part grows to 36, so the one character too
        // many falls on the second line. Without a blank at that place the text could not be split
        // into two lines of 35.
        return fill(QStringLiteral("Oak Ridge Parkway 12 "), line) + QLatin1Char(' ')
               + fill(QStringLiteral("Building 7A Loading Dock "), n - 1 - line);
    }
    case TextKind::PostalCode: return fill(QStringLiteral("SW1A 1AA "), n);
    case TextKind::BusinessName: return fill(QStringLiteral("Lakes Mutual Co "), n);
    default: return fill(QStringLiteral("Annabel Lee "), n);
    }
}

// Builds the text from the field's kind and limit alone, with no random part, so a case named in a
// failure can be rebuilt by hand from its field and variant.
QString valueOf(const Field& f, Variant v)
{
    switch (v) {
    case Variant::AtLimit: return atLimit(f.kind, f.limit);
    case Variant::OnePast: return atLimit(f.kind, f.limit + 1);
    case Variant::SharpS: return around(f.kind, QStringLiteral("\u00df"));
    case Variant::SharpSPast: {
        QString s = atLimit(f.kind, f.limit);
        // Swapping one character keeps the stored length at the limit, while the filed text is one
        // longer. A country of 15, "Annabel Lee Ann", becomes "Annabel Lee Aßn", still 15, and is
        // filed as the 16 of "Annabel Lee Assn". A name of 20 would be filed as 21, which
        // expected() wants refused.
        s[s.size() - 2] = QChar(0x00df); // in the last word: a street's second line
        return s;
    }
    case Variant::Chinese: return around(f.kind, QStringLiteral("\u5317"));
    case Variant::Half: return around(f.kind, QStringLiteral("\u00bd"));
    case Variant::Omega: return around(f.kind, QStringLiteral("\u03a9"));
    case Variant::Squared: return around(f.kind, QStringLiteral("\u00b2"));
    case Variant::Ligature: return around(f.kind, QStringLiteral("\ufb01"));
    case Variant::Combining: return around(f.kind, QStringLiteral("e\u0301"));
    case Variant::ZeroWidth: return around(f.kind, QStringLiteral("\u200b"));
    case Variant::Control: return around(f.kind, QStringLiteral("\u0007"));
    // The same text for every kind: it is well under each limit and has no letter or digit, so
    // nothing would be left to file once punctuation is dropped.
    case Variant::Punctuation: return QStringLiteral("-- .");
    case Variant::Count: break;
    }
    return QString();
}

// What the rules and the file make of a variant in a field of the kind.
Verdict expected(const Field& f, Variant v)
{
    // No variant names the United States.
    if (f.usOnly)
        return Verdict::Refused;
    // The folds that turn a letter into plain ones are accepted in names, streets, cities,
    // provinces and countries, but a postal code is refused rather than altered. At its limit a
    // postal code is filed like the rest.
    const bool postal = f.kind == TextKind::PostalCode;
    switch (v) {
    case Variant::AtLimit:
        // A street past one line goes on the second, which the notes tell.
        return f.kind == TextKind::Street && f.limit > maxLength(TextKind::Street) ? Verdict::Noted : Verdict::Filed;
    // These three have a plain spelling the file can carry, so the value is taken and the change
    // is told: "Maßx" goes in as "Massx", and both texts must stand in the note.
    case Variant::SharpS:
    case Variant::Ligature:
    case Variant::Combining: return postal ? Verdict::Refused : Verdict::Noted;
    case Variant::SharpSPast:
        // A country name the file takes at 35 is past its box's 15 only as stored.
        return f.kind == TextKind::CountryName ? Verdict::Noted : Verdict::Refused;
    // One past the limit, and the characters without an accepted plain spelling: Chinese, half,
    // omega, superscript two, zero width, control and bare punctuation. They are refused for every
    // kind, so none may be dropped or replaced quietly. A variant added without a case of its own
    // lands here too.
    default: return Verdict::Refused;
    }
}

// "Field=value;Field=value" onto a record.
template <class R>
bool assign(R& r, const QString& cells)
{
    // An empty text leaves the record as it is. The statements rely on this for a sponsor record
    // when the case has no "sponsor." cells.
    if (cells.isEmpty())
        return true;
    // Cells are applied from left to right and a later one replaces an earlier one for the same
    // field. The callers use this: a covered row's context sets CName3=Kid, and the tested value
    // for CName3 follows and takes its place. A value must not contain a semicolon, or it would be
    // split into two cells.
    for (const QString& cell : cells.split(QLatin1Char(';'))) {
        const QString name = cell.section(QLatin1Char('='), 0, 0);
        // Takes the rest after the first equals sign, so a value may hold further ones. "CMName1="
        // gives an empty value, which clears the field.
        const QString value = cell.section(QLatin1Char('='), 1);
        const QVariant now = r.fieldValue(name);
        // A field name the record does not know ends the work with false, so a misspelled name in
        // the table stops the test instead of leaving a case that tests nothing. Cells before it
        // have been set by then, so the record is to be thrown away on false.
        if (!now.isValid())
            return false;
        QVariant v(value);
        // The field's present type decides: a checkbox takes "1" as true and any other text as
        // false, so sponcheck=0 clears it. Other fields are handed the text as it is.
        if (now.typeId() == QMetaType::Bool)
            v = QVariant(value == QLatin1String("1"));
        // A value the record itself will not take also gives false, which the callers treat as a
        // broken test and not as a refusal by the rules.
        if (!r.setFieldValue(name, v))
            return false;
    }
    return true;
}

// Builds the table afresh on each call; statements() and transmittals() pick out the rows of their
// own form. Both check the number of cases at the end, so a row added or removed here needs those
// totals changed: 14 for the 1094-B, 15 + 30 for the 1094-C, 13 + 54 for the 1095-B and 9 + 54 for
// the 1095-C.
QList<Field> allFields()
{
    QList<Field> out;
    // State, country and postal code are free text only in a foreign address. Each of these
    // contexts ticks the form's own checkbox for one and fills in a whole Canadian address, so the
    // one field replaced afterwards is the only one in doubt. The four differ because the records
    // spell their field names differently.
    const QString b94Abroad = QStringLiteral("address_not_us_checkbox=1;state=Ontario;Country1=Canada;zip=K1A 0B1");
    const QString c94Abroad = QStringLiteral("address_not_us_alecheckbox=1;State=Ontario;Country1=Canada;Zip=K1A 0B1");
    const QString b95Abroad = QStringLiteral("address_not_us_greccheckbox=1;State=Ontario;Country1=Canada;Zip=K1A 0B1");
    const QString c95Abroad = QStringLiteral("check_ale_address_notus=1;State=Ontario;Country1=Canada;Zip=K1A 0B1");
    // Two lines and the blank between them: 2 * 35 + 1 = 71. It is more than one line's length,
    // which is how expected() knows that a street at its limit will be noted.
    const int street = 2 * maxLength(TextKind::Street) + 1;
    using K = TextKind;
    auto add = [&out](Form form, const QString& field, K kind, int limit, const QString& label,
                      const QString& context = QString()) { out.append({form, field, kind, limit, label, context}); };
    // Sets usOnly, so expected() wants every variant refused. These rows have no foreign address
    // in their context, which is what makes the country subject to the US rule.
    auto addUs = [&out](Form form, const QString& field, const QString& label, const QString& context = QString()) {
        out.append({form, field, K::CountryName, 15, label, context, true});
    };

    // 1094-B: the employer, its contact and the issuer every 1095-B names.
    add(Form::B94, "name1", K::BusinessName, 75, "Employer's Name");
    add(Form::B94, "contact", K::PersonName, 20, "Contact Person First Name");
    add(Form::B94, "contactmiddle", K::PersonName, 20, "Contact Person Middle Name");
    add(Form::B94, "contact1", K::PersonName, 20, "Contact Person Last Name");
    add(Form::B94, "address", K::Street, street, "Employer's Street address");
    add(Form::B94, "city", K::City, 22, "Employer's City");
    add(Form::B94, "state", K::Province, 17, "Employer's State", b94Abroad);
    add(Form::B94, "Country1", K::CountryName, 15, "Employer's Country", b94Abroad);
    add(Form::B94, "zip", K::PostalCode, 10, "Employer's Postal Code", b94Abroad);
    // The issuer is stored with the employer but printed on the 1095-B, which is why
    // transmittals() adds a 1095-B to the pages it searches.
    add(Form::B94, "IssuerName", K::BusinessName, 75, "Issuer's Name");
    add(Form::B94, "IssuerStreet", K::Street, street, "Issuer's Street Address");
    add(Form::B94, "IssuerCity", K::City, 22, "Issuer's City");
    addUs(Form::B94, "Country1", "Employer's Country");
    addUs(Form::B94, "IssuerCountry", "Issuer's Country");

    // 1094-C: the employer, its contact, the government entity and the
    // thirty other members of the group.
    add(Form::C94, "Name", K::BusinessName, 75, "Employer's Name");
    add(Form::C94, "CtName", K::PersonName, 20, "Contact Person First Name");
    add(Form::C94, "CtName1", K::PersonName, 20, "Contact Person Last Name");
    add(Form::C94, "Street", K::Street, street, "Employer's Street address");
    add(Form::C94, "City", K::City, 22, "Employer's City");
    add(Form::C94, "State", K::Province, 17, "Employer's State", c94Abroad);
    add(Form::C94, "Country1", K::CountryName, 15, "Employer's Country", c94Abroad);
    add(Form::C94, "Zip", K::PostalCode, 10, "Employer's Postal Code", c94Abroad);
    add(Form::C94, "DesignName", K::BusinessName, 75, "Name of Designated Government Entity");
    add(Form::C94, "DesignStreet", K::Street, street, "Address of Designated Government Entity");
    add(Form::C94, "DesignCity", K::City, 22, "City of Designated Government Entity");
    add(Form::C94, "DesignCtName", K::PersonName, 20, "Contact Person of Designated Government First Name");
    add(Form::C94, "DesignCtLName", K::PersonName, 20, "Contact Person of Designated Government Last Name");
    addUs(Form::C94, "Country1", "Employer's Country");
    addUs(Form::C94, "DesignCountry", "Country of Designated Government Entity");
    // The rules number the members by the form's lines, so k = 1 is "Aggregated ALE Name36" and k
    // = 30 is "Aggregated ALE Name65". The context gives the member an EIN to go with its name.
    // Its last digit is k % 10, so members 1, 11 and 21 share a number, which does no harm as a
    // case fills one member only.
    for (int k = 1; k <= 30; ++k)
        add(Form::C94, QStringLiteral("CName%1").arg(k), K::BusinessName, 75,
            QStringLiteral("Aggregated ALE Name%1").arg(35 + k), QStringLiteral("EIN%1=36-555555%2").arg(k).arg(k % 10));

    // 1095-B: the recipient, a sponsoring employer of its own, and every
    // covered row.
    add(Form::B95, "Name", K::PersonName, 20, "Recipient's First Name");
    add(Form::B95, "MName", K::PersonName, 20, "Recipient's Middle Name");
    add(Form::B95, "LName", K::PersonName, 20, "Recipient's Last Name");
    add(Form::B95, "Street", K::Street, street, "Recipient's Address");
    add(Form::B95, "City", K::City, 22, "Recipient's City");
    add(Form::B95, "State", K::Province, 17, "Recipient's State", b95Abroad);
    add(Form::B95, "Country1", K::CountryName, 15, "Recipient's Country", b95Abroad);
    add(Form::B95, "Zip", K::PostalCode, 10, "Recipient's Postal Code", b95Abroad);
    // A whole sponsoring employer, valid by itself, so that one tested field at a time can be
    // wrong. sponcheck=0 undoes the tick statements() puts on each new sponsor record; the cases
    // without this context keep it.
    const QString sponsor = QStringLiteral("sponsor.sponcheck=0;sponsor.SName=Lakeside Clinic Group;"
                                           "sponsor.SEIN=36-7777777;sponsor.SStreet=12 Shore Dr;sponsor.SCity=Toledo;"
                                           "sponsor.SState=Ohio-OH;sponsor.SZip=43604");
    add(Form::B95, "sponsor.SName", K::BusinessName, 75, "Employer Sponsoring Coverage's Name", sponsor);
    add(Form::B95, "sponsor.SStreet", K::Street, street, "Employer Sponsoring Coverage's Address", sponsor);
    add(Form::B95, "sponsor.SCity", K::City, 22, "Employer Sponsoring Coverage's City", sponsor);
    addUs(Form::B95, "Country1", "Recipient's Country");
    addUs(Form::B95, "sponsor.SCountry", "Employer Sponsoring Coverage's Country", sponsor);
    // 1095-C: the employee and every covered row.
    add(Form::C95, "Name", K::PersonName, 20, "Employee's First Name");
    add(Form::C95, "MName", K::PersonName, 20, "Employee's Middle Name");
    add(Form::C95, "LName", K::PersonName, 20, "Employee's Last Name");
    // The label has a typographic apostrophe, unlike its neighbours. checkRules() looks for the
    // label as literal text in the messages, so it must match the rules' wording to the character.
    add(Form::C95, "Street", K::Street, street, QStringLiteral("Employee\u2019s Address"));
    add(Form::C95, "City", K::City, 22, "Employee's City");
    add(Form::C95, "State", K::Province, 17, "Employee's State", c95Abroad);
    add(Form::C95, "Country1", K::CountryName, 15, "Employee's Country", c95Abroad);
    add(Form::C95, "Zip", K::PostalCode, 10, "Employee's Postal Code", c95Abroad);
    addUs(Form::C95, "Country1", "Employee's Country");
    // Both statements have 18 covered rows with the same field names, so one loop serves both. The
    // row is filled with a first and last name, a birth date in place of an SSN and coverage for
    // the year, as a name on an otherwise empty row would be judged as an incomplete row.
    for (int k = 1; k <= 18; ++k) {
        const QString row = QStringLiteral("CName%1=Kid;CMName%1=;CLName%1=Lee;SSN%1=;DOB%1=2015-05-05;All%1=1").arg(k);
        // Three names in 18 rows give the 54 cases counted for each form. The numbers in the
        // labels are the form's lines: row 1 is 23 on the 1095-B and 18 on the 1095-C, and row 18
        // is 40 and 35.
        for (const auto& [stem, part] : {std::pair{"CName", "First"}, {"CMName", "Middle"}, {"CLName", "Last"}}) {
            add(Form::B95, QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(k), K::PersonName, 20,
                QStringLiteral("Recipient's Covered Individual %1 Name%2").arg(QLatin1String(part)).arg(22 + k), row);
            add(Form::C95, QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(k), K::PersonName, 20,
                QStringLiteral("Employee's Covered Individual %1 Name%2").arg(QLatin1String(part)).arg(17 + k), row);
        }
    }
    return out;
}

// As the file escapes an element's text.
QString escaped(QString s)
{
    // The ampersand has to go first. Done later, it would escape the ampersands the other
    // replacements put in, and "<" would end as "&amp;lt;".
    return s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&apos;"));
}

// "" when each file validates against the schema; xmllint's words otherwise.
QString validateAll(airtest::Doc doc, const QStringList& paths)
{
    QString all;
    // Runs of up to 100 files keep the command line short and still save starting the program once
    // per file. The 1094-C cases give 170 files, so they take two runs, of 100 and 70. An empty
    // list starts no run and returns "".
    for (qsizetype from = 0; from < paths.size(); from += 100) {
        const QStringList some = paths.mid(from, 100);
        const QString dir = airtest::schemaDir();
        const QString xsd = dir + QLatin1String(doc == airtest::Doc::MessageB
                                                    ? "/MSG/IRS-Form1094-1095BTransmitterUpstreamMessage.xsd"
                                                    : "/MSG/IRS-Form1094-1095CTransmitterUpstreamMessage.xsd");
        // The schema and what it includes are read from disk, as --nonet forbids fetching, and
        // --noout keeps the documents themselves from being echoed.
        const fw::test::ProgramRun p = fw::test::runProgram(
            QStringList{QStringLiteral("xmllint"), QStringLiteral("--nonet"), QStringLiteral("--noout"),
                        QStringLiteral("--schema"), xsd}
            + some);
        // xmllint writes to its error stream even for a file that validates, so the words are kept
        // only when the run fails. The loop goes on after a failure, so the result covers every
        // batch.
        if (!p.ok())
            all += QString::fromUtf8(p.err);
    }
    return all;
}

} // namespace

// Each test builds a database of its own, so the tests do not depend on each other's order.
// statements() and transmittals() collect a line per failing case and report them together,
// because a stop at the first would hide the rest of several hundred. The static check functions
// serve this: they return the fault as text, "" for none, instead of ending the test.
class TestEveryField : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> m_env;
    // Shared by statements() and transmittals(), which use the subfolders B, C, B94 and C94, so
    // databases and files of different rows do not meet. The other two tests make a directory per
    // row.
    QTemporaryDir m_dir;

    // A field, a variant and the text valueOf() made of them. The text is kept because the checks
    // compare the stored, filed and printed forms with it.
    struct Case {
        Field field;
        Variant variant;
        QString value;
        // Set by statements() after the insert. transmittals() leaves it at -1, as its cases
        // change the employer and not a recipient.
        int key = -1; // the recipient stored with it
    };

    // The rules' verdict on a case, said as a failure ("" when it holds).
    static QString checkRules(const Case& c, const QStringList& messages)
    {
        // A refusal needs both a message and the field's own label in one of them, so a message
        // about some other field does not pass for it. An accepted value needs no message at all,
        // which also holds the context to being valid.
        const Verdict v = expected(c.field, c.variant);
        if (v == Verdict::Refused) {
            if (messages.isEmpty())
                return QStringLiteral("the rules accept it");
            if (messages.filter(c.field.label).isEmpty())
                return QStringLiteral("no message names %1: %2").arg(c.field.label, messages.join(QLatin1Char('|')));
            return QString();
        }
        return messages.isEmpty() ? QString() : QStringLiteral("the rules refuse it: ") + messages.join(QLatin1Char('|'));
    }

    // The check's verdict on an accepted value: no problem, and a note naming
    // the stored text and every line it is filed as when they differ.
    static QString checkNotes(const Case& c, const AirPlan& plan)
    {
        // Blocking lines and problems are both failures here, whichever field they speak of, since
        // the rest of the fixture is meant to be without fault.
        if (!plan.blocking.isEmpty() || !plan.problems.isEmpty())
            return QStringLiteral("the check refuses it: ") + (plan.blocking + plan.problems.lines()).join(QLatin1Char('|'));
        const QString stored = c.value.trimmed();
        const QStringList filed = filedLines(c);
        // A value on two address lines is told as such.
        if (filed.size() == 1 && filed.first() == stored)
            return QString();
        const QString notes = plan.notes.text();
        // The quotes are part of the search, so the note must give the stored text whole. For
        // "Maßx" it must hold that and "Massx", each in quotes; for a street of 71 characters, the
        // full text and both lines of 35.
        if (!notes.contains(QLatin1Char('"') + stored + QLatin1Char('"')))
            return QStringLiteral("no note names the stored text: ") + notes;
        for (const QString& line : filed)
            if (!notes.contains(QLatin1Char('"') + line + QLatin1Char('"')))
                return QStringLiteral("no note names the filed text \"%1\": %2").arg(line, notes);
        return QString();
    }

    // The element texts an accepted value is filed as.
    static QStringList filedLines(const Case& c)
    {
        // The expected texts come from the program's own folding and splitting, so this says what
        // the value should become by those functions; whether the file and the notes really hold
        // it is for checkFiled() and checkNotes(). The street is folded first and split
        // afterwards, since folding can change its length.
        const QString whole = fw::fitReport(c.value, c.field.kind).whole;
        if (c.field.kind != TextKind::Street)
            return {whole};
        QString first, second;
        fw::splitStreet(whole, first, second);
        return second.isEmpty() ? QStringList{first} : QStringList{first, second};
    }

    // The text is looked for between ">" and "<", so it must be the whole content of an element. A
    // value cut short or with something added does not match. It is escaped and encoded as UTF-8
    // first, as the file has it.
    static QString checkFiled(const Case& c, const QByteArray& xml)
    {
        for (const QString& line : filedLines(c))
            if (!xml.contains('>' + escaped(line).toUtf8() + '<'))
                return QStringLiteral("\"%1\" is not in the file").arg(line);
        return QString();
    }

    // Printed as stored: some value on the pages holds it; a box the form
    // labels "middle initial" holds its initial.
    static QString checkPrinted(const Case& c, const QList<PageModel>& pages)
    {
        // The search for "MName" also finds the covered rows' CMName fields, whose boxes on the
        // 1095-C take an initial as well. On the 1095-B the middle names are expected in full.
        const bool initialOnly = c.field.form == Form::C95 && c.field.field.contains(QLatin1String("MName"));
        // Looked for as part of a printed text, not as the whole of it, so a box that joins
        // several fields will do. The comparison is with the stored spelling: "Maßx" must be
        // printed with its "ß", though it is filed as "Massx".
        const QString wanted = initialOnly ? FormValues::initial(c.value) : c.value.trimmed();
        for (const PageModel& page : pages)
            for (const PlacedText& t : page.texts)
                if (t.text.contains(wanted))
                    return QString();
        return QStringLiteral("\"%1\" is not printed").arg(wanted);
    }

    // The table of names follows the order of Form. A failure reads like "1095-C CLName4, sharp
    // s", and the callers add the value and the fault.
    static QString caseName(const Case& c)
    {
        static const char* const forms[] = {"1094-B", "1095-B", "1094-C", "1095-C"};
        return QStringLiteral("%1 %2, %3").arg(QLatin1String(forms[int(c.field.form)]), c.field.field,
                                               QLatin1String(variantName(c.variant)));
    }

private slots:
    // Qt Test calls this once before the first test. The environment is held in a member so that
    // it lasts until the test object goes.
    void initTestCase()
    {
        AIR_START(m_env);
    }

    // The statements' fields: every case is a recipient of its own, checked
    // alone; those accepted go into one file together.
    void statements_data()
    {
        // The form travels as an int, which the test tables can hold without registering Form as a
        // type.
        QTest::addColumn<int>("form");
        QTest::newRow("1095-B") << int(Form::B95);
        QTest::newRow("1095-C") << int(Form::C95);
    }
    void statements()
    {
        QFETCH(int, form);
        const Form f = Form(form);
        const bool gen = f == Form::B95;
        const Family family = gen ? Family::GEN : Family::ALE;
        airtest::World w;
        const QString folder = m_dir.filePath(gen ? QStringLiteral("B") : QStringLiteral("C"));
        QVERIFY(QDir().mkpath(folder));
        airtest::makeWorld(w, folder + QStringLiteral("/Every 2025.db"));
        CompanyDatabase& db = *w.db;
        const int employer = gen ? w.genKey : w.aleKey;
        // Forms never filed go with a 1094-C as it stands, not corrected.
        airtest::uncorrect(db, w);
        // Needed only to print the statements, which carry the employer's details. They are read
        // once because this test does not change the employer.
        const CompanyGENInfo filer = db.getCompanyInfo(w.genKey);
        const CompanyALEInfo aleEmployer = db.getCompanyALEInfo(w.aleKey);

        // One recipient per case, made from the fixture's first.
        QList<Case> cases;
        {
            // Several hundred inserts go into one transaction, which spares a commit for each. The
            // inner block ends it before the cases are read back and checked.
            fw::sql::Transaction t(db.db());
            const RecipientGENInfo genModel = db.getGENRecipientInfo(w.genRecipients.first());
            const RecipientALEInfo aleModel = db.getALERecipientInfo(w.aleEmployees.first());
            // Counts up before use, so the first is 321-54-1001. The 871 cases of the 1095-B end
            // at 321-54-1871, and four digits are enough up to 8999 cases.
            int serial = 1000;
            for (const Field& field : allFields()) {
                if (field.form != f)
                    continue;
                for (int v = 0; v < int(Variant::Count); ++v) {
                    Case c{field, Variant(v), valueOf(field, Variant(v))};
                    // Each its own SSN, so that the check names each apart.
                    const QString ssn = QStringLiteral("321-54-%1").arg(++serial);
                    QStringList own, ofSponsor;
                    // The tested value comes last, so it replaces what the context gave the same
                    // field. Rows without a context begin with a semicolon here, and skipping
                    // empty parts removes the nameless cell it would make.
                    for (const QString& cell : (field.context + QLatin1Char(';') + field.field + QLatin1Char('=') + c.value)
                                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                        // Cells marked "sponsor." belong to the second record; 8 is the length of
                        // that mark, so "sponsor.SCity=Toledo" becomes "SCity=Toledo".
                        if (cell.startsWith(QLatin1String("sponsor.")))
                            ofSponsor << cell.mid(8);
                        else
                            own << cell;
                    }
                    if (gen) {
                        RecipientGENInfo r = genModel;
                        RecipientGENInfo1 s;
                        s.setSponCheck(true);
                        // The copy still has the model's key. With -1 it goes in as a new record,
                        // and insertGENRecipientInfo() leaves the new key in r, so the sponsor,
                        // which is stored under that key, has to be inserted second.
                        r.setPK(-1);
                        r.setCorrected(false);
                        r.setSSN(ssn);
                        QVERIFY(assign(r, own.join(QLatin1Char(';'))));
                        QVERIFY(assign(s, ofSponsor.join(QLatin1Char(';'))));
                        QVERIFY(db.insertGENRecipientInfo(r));
                        QVERIFY(db.insertGENRecipientInfo_2(r, s, r.getPK()));
                        c.key = r.getPK();
                    } else {
                        RecipientALEInfo r = aleModel;
                        r.setPK(-1);
                        r.setCorrected(false);
                        r.setSSN(ssn);
                        QVERIFY(assign(r, own.join(QLatin1Char(';'))));
                        QVERIFY(db.insertALERecipientInfo(r));
                        c.key = r.getPK();
                    }
                    cases << c;
                }
            }
            QVERIFY(t.commit());
        }

        // Gathered over all cases and looked at after the loop. Each case adds one line at most,
        // as the later checks are passed over once one has failed.
        QStringList faults;
        QList<int> filedKeys;
        for (const Case& c : cases) {
            QStringList messages;
            QList<PageModel> pages;
            if (gen) {
                // Read back from the database, so the rules and the pages judge what was really
                // stored and not the record built above.
                const RecipientGENInfo r = db.getGENRecipientInfo(c.key);
                const RecipientGENInfo1 s = db.getGENRecipientInfo1(c.key);
                messages = fw::rules::check1095B(r, s);
                pages = FormPages::form1095B(filer, r, s);
            } else {
                const RecipientALEInfo r = db.getALERecipientInfo(c.key);
                messages = fw::rules::check1095C(r);
                pages = FormPages::form1095C(aleEmployer, r);
            }
            QString fault = checkRules(c, messages);
            // A run with this one recipient, so that the notes and problems that come back can
            // only be about this case or what all cases share.
            const AirPlan plan = airtest::planRun(family, MessageJob{&db, employer, {c.key}, false, QString()});
            if (fault.isEmpty() && expected(c.field, c.variant) == Verdict::Refused) {
                // A bad statement does not stop the run; its recipient is left out of the keys
                // that may be written. The value must be kept out here as well as refused by the
                // rules.
                if (plan.writable.contains(c.key))
                    fault = QStringLiteral("the check files it");
            } else if (fault.isEmpty()) {
                fault = checkNotes(c, plan);
                if (fault.isEmpty())
                    fault = checkPrinted(c, pages);
                filedKeys << c.key;
            }
            if (!fault.isEmpty())
                faults << caseName(c) + QStringLiteral(" (\"") + c.value + QStringLiteral("\"): ") + fault;
        }
        // Ends the test before the common file is made, since one bad case could spoil that file
        // and blur which value is at fault.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Guards against rows lost from allFields(), which would otherwise go unnoticed. For the
        // 1095-B it is 67 * 13 = 871 cases, for the 1095-C 63 * 13 = 819.
        QCOMPARE(cases.size(), (gen ? 13 + 54 : 9 + 54) * int(Variant::Count));

        // Every value accepted, filed together in one file.
        MessageJob job{&db, employer, filedKeys, false, QString()};
        const AirPlan plan = airtest::planRun(family, job);
        QVERIFY2(plan.canGoOn() && plan.problems.isEmpty(), qPrintable((plan.blocking + plan.problems.lines()).join('\n')));
        // The same keys in the same order, with none left out: accepted values must not get in
        // each other's way when filed together. There are 258 for the 1095-B and 246 for the
        // 1095-C.
        QCOMPARE(plan.writable, filedKeys);
        const QString name = messageFileName(family, db.getEFileInfo(0).getTCC(), fw::Clock::now());
        const MessageOutcome out = saveMessageFile(family, folder + QLatin1Char('/') + name, job, plan.writable);
        QVERIFY2(out.ok, qPrintable(out.error));
        QFile file(out.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        // Looks for each accepted value in the finished file, which is the one place where a
        // change made in writing and not announced in the check would show.
        for (const Case& c : cases)
            if (filedKeys.contains(c.key))
                if (const QString fault = checkFiled(c, xml); !fault.isEmpty())
                    faults << caseName(c) + QStringLiteral(": ") + fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.path);
    }

    // The transmittals' fields: each case is the employer as stored, checked
    // with its recipients; each accepted one written to a file of its own.
    void transmittals_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("1094-B") << int(Form::B94);
        QTest::newRow("1094-C") << int(Form::C94);
    }
    void transmittals()
    {
        QFETCH(int, form);
        const Form f = Form(form);
        const bool gen = f == Form::B94;
        const Family family = gen ? Family::GEN : Family::ALE;
        const QString folder = m_dir.filePath(gen ? QStringLiteral("B94") : QStringLiteral("C94"));
        QVERIFY(QDir().mkpath(folder));
        airtest::World w;
        airtest::makeWorld(w, folder + QStringLiteral("/Every 2025.db"));
        CompanyDatabase& db = *w.db;
        const int employer = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        // Every case starts from a copy of these and writes the whole employer back, so the value
        // of the case before it is gone and does not need to be undone.
        const CompanyGENInfo genModel = db.getCompanyInfo(w.genKey);
        const CompanyALEInfo aleModel = db.getCompanyALEInfo(w.aleKey);
        const RecipientGENInfo recipient = db.getGENRecipientInfo(keys.first());
        const RecipientGENInfo1 sponsor = db.getGENRecipientInfo1(keys.first());

        QStringList faults, written;
        // count covers all cases and is checked at the end; n counts only the files written and
        // names their folders.
        int count = 0, n = 0;
        for (const Field& field : allFields()) {
            if (field.form != f)
                continue;
            for (int v = 0; v < int(Variant::Count); ++v, ++count) {
                const Case c{field, Variant(v), valueOf(field, Variant(v))};
                const QString cells = field.context + QLatin1Char(';') + field.field + QLatin1Char('=') + c.value;
                QStringList messages;
                QList<PageModel> pages;
                if (gen) {
                    CompanyGENInfo e = genModel;
                    // A row without a context gives a leading semicolon, which assign() would read
                    // as a field without a name and refuse, so it is cut off.
                    QVERIFY(assign(e, cells.mid(cells.startsWith(QLatin1Char(';')) ? 1 : 0)));
                    QVERIFY(db.updateCompanyInfo(e));
                    const CompanyGENInfo stored = db.getCompanyInfo(employer);
                    messages = fw::rules::check1094B(stored);
                    // A 1094-B does not show the issuer, so a statement is printed from the same
                    // employer for checkPrinted() to search as well.
                    pages = FormPages::form1094B(stored, int(keys.size())) + FormPages::form1095B(stored, recipient, sponsor);
                } else {
                    CompanyALEInfo e = aleModel;
                    QVERIFY(assign(e, cells.mid(cells.startsWith(QLatin1Char(';')) ? 1 : 0)));
                    QVERIFY(db.updateCompanyALEInfo(e));
                    const CompanyALEInfo stored = db.getCompanyALEInfo(employer);
                    messages = fw::rules::check1094C(stored);
                    pages = FormPages::form1094C(stored, int(keys.size()));
                }
                QString fault = checkRules(c, messages);
                MessageJob job{&db, employer, keys, false, QString()};
                const AirPlan plan = airtest::planRun(family, job);
                // The employer is part of the whole file, so a value refused here must block the
                // run, unlike a statement's, which keeps only its own recipient out.
                if (fault.isEmpty() && expected(field, c.variant) == Verdict::Refused) {
                    if (plan.blocking.isEmpty())
                        fault = QStringLiteral("the check files it");
                } else if (fault.isEmpty()) {
                    fault = checkNotes(c, plan);
                    if (fault.isEmpty())
                        fault = checkPrinted(c, pages);
                    if (fault.isEmpty()) {
                        // The file name is made from the family, the TCC and the time, and cases
                        // that follow closely could get the same one. A numbered folder for each
                        // keeps every file for the validation at the end.
                        const QString sub = folder + QStringLiteral("/%1").arg(++n);
                        QDir().mkpath(sub);
                        const QString name = messageFileName(family, db.getEFileInfo(0).getTCC(), fw::Clock::now());
                        const MessageOutcome out = saveMessageFile(family, sub + QLatin1Char('/') + name, job, plan.writable);
                        QFile file(out.path);
                        if (!out.ok || !file.open(QIODevice::ReadOnly))
                            fault = QStringLiteral("not written: ") + out.error;
                        else
                            fault = checkFiled(c, file.readAll());
                        // The path is added even if writing failed. That does no harm, as the
                        // faults end the test before the list is used.
                        written << out.path;
                        // The next run corrects what this one carried.
                        if (out.ok)
                            airtest::typeNextReceipt(db);
                    }
                }
                if (!fault.isEmpty())
                    faults << caseName(c) + QStringLiteral(" (\"") + c.value + QStringLiteral("\"): ") + fault;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // 14 * 13 = 182 cases for the 1094-B and 45 * 13 = 585 for the 1094-C.
        QCOMPARE(count, (gen ? 14 : 15 + 30) * int(Variant::Count));
        // Left until last, so that a machine without the schemas still runs every other check.
        // There the test ends as skipped, or as failed where the schemas are required.
        const QString missing = airtest::missingSchemas();
        if (!missing.isEmpty()) {
            if (airtest::schemasRequired())
                QFAIL(qPrintable(missing));
            QSKIP(qPrintable(missing));
        }
        // Comparing with an empty text makes a failure show xmllint's own words.
        QCOMPARE(validateAll(gen ? Doc::MessageB : Doc::MessageC, written), QString());
    }

    // The transmitter's values, as the window judges them and as Create files
    // them after Continue Anyway: a value the window passes is never refused
    // at Create; one filed otherwise than stored (more than a number's
    // punctuation dropped, accents folded) is noted with both texts; one the
    // file cannot carry stops the run, named. The manifest validates.
    void transmitterValues_data()
    {
        // The window and the run's check are given separate answers, as they may differ: a phone
        // with an extension fails in the window, yet after Continue Anyway it is filed with a
        // note. The combination not allowed is a value the window passes and the run stops, so
        // every stopped row has false before it.
        QTest::addColumn<QString>("field"); // the transmitter row's field
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("windowPasses");
        QTest::addColumn<QString>("outcome"); // filed, noted or stopped
        QTest::addColumn<QString>("says");    // in the note or the stop; for filed, the manifest's element text
        const QString filed = QStringLiteral("filed"), noted = QStringLiteral("noted"), stopped = QStringLiteral("stopped");
        QTest::newRow("phone with an extension")
            << "phone" << "217-555-0100 x12" << false << noted
            << "\"217-555-0100 x12\" is filed as \"217555010012\"";
        QTest::newRow("phone with letters") << "phone" << "217-555-0100 ext. 3" << false << noted
                                            << "\"217-555-0100 ext. 3\" is filed as \"21755501003\"";
        // Dropping a number's usual punctuation is not worth a note, so this row and the next are
        // plain "filed" and name the digits expected in the manifest.
        QTest::newRow("phone as written") << "phone" << "(217) 555-0100" << true << filed << ">2175550100<";
        QTest::newRow("phone with the country's code") << "phone" << "+1 217.555.0100" << true << filed
                                                       << ">12175550100<";
        QTest::newRow("phone of 7 digits") << "phone" << "555-0100" << false << stopped << "\"555-0100\"";
        QTest::newRow("TIN with a word") << "TIN" << "EIN 12-3456789" << false << noted
                                         << "\"EIN 12-3456789\" is filed as \"123456789\"";
        QTest::newRow("TIN dashed") << "TIN" << "12-3456789" << true << filed << ">123456789<";
        QTest::newRow("TIN of 8 digits") << "TIN" << "12-345678" << false << stopped << "\"12-345678\"";
        QTest::newRow("name with a comma") << "name" << "Fennwick Payroll, Inc." << true << noted
                                           << "\"Fennwick Payroll, Inc.\" is filed as \"Fennwick Payroll Inc\"";
        // 76 is one past the limit, and "75" is looked for in the stop, so the message has to tell
        // the limit. The contact's first name of 21 does the same with 20.
        QTest::newRow("name of 76") << "name" << fill(QStringLiteral("Lakes Mutual Co "), 76) << false << stopped
                                    << "75";
        QTest::newRow("company accented") << "company" << "Caf\u00e9 Payroll" << true << noted
                                          << "is filed as \"Cafe Payroll\"";
        QTest::newRow("street with a full stop") << "address" << "12 N. Main St" << true << noted
                                                 << "\"12 N. Main St\" is filed as \"12 N Main St\"";
        QTest::newRow("city with a full stop") << "city" << "St. Louis" << true << noted
                                               << "\"St. Louis\" is filed as \"St Louis\"";
        QTest::newRow("city with digits") << "city" << "Area 51" << false << stopped << "\"51\"";
        QTest::newRow("ZIP+4 without its dash") << "zip" << "627011234" << true << noted
                                                << "is filed and printed as 62701-1234";
        QTest::newRow("contact's last name with an apostrophe") << "contact1" << "O'Neil" << true << noted
                                                                << "\"O'Neil\" is filed as \"ONeil\"";
        QTest::newRow("contact's first name of 21") << "contact" << fill(QStringLiteral("Annabel "), 21) << false
                                                    << stopped << "20";
        QTest::newRow("TCC") << "TCC" << "BB12C" << true << filed << ":BB12C::T<";
        // The stop quotes the code in capitals, not as typed, so the text looked for differs from
        // the value in this row.
        QTest::newRow("TCC in small letters") << "TCC" << "bb12c" << false << stopped << "\"BB12C\"";
        QTest::newRow("TCC with a vowel") << "TCC" << "ZZ9QA" << false << stopped << "\"ZZ9QA\" is not a TCC";
    }
    void transmitterValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, windowPasses);
        QFETCH(QString, outcome);
        QFETCH(QString, says);
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Transmitter 2025.db")));
        CompanyDatabase& db = *w.db;
        E_FileInfo t = db.getEFileInfo(0);
        QVERIFY(t.setFieldValue(field, value));
        db.updateEFileInfo(t);
        const E_FileInfo stored = db.getEFileInfo(0);
        // Storage must keep the text exactly as typed. If it tidied the value, the window and the
        // run would be judging something else than this row says.
        QCOMPARE(stored.fieldValue(field).toString(), value);

        const fw::rules::TransmitterCheck window = fw::rules::checkTransmitterFields(stored);
        // Holds in both directions: a value that should pass and one that should not both fail the
        // test when the window says otherwise.
        QVERIFY2(window.passed() == windowPasses, qPrintable(window.messages.join(QLatin1Char('\n'))));
        // Create after Continue Anyway: the run's check, then its files.
        MessageJob job{&db, w.aleKey, w.aleEmployees, false, QString()};
        const AirPlan plan = airtest::planRun(Family::ALE, job);
        const QString blocking = plan.blocking.join(QLatin1Char('\n'));
        if (outcome == QLatin1String("stopped")) {
            QVERIFY2(!windowPasses, "the window passes a value Create refuses");
            // The stop has to say that the transmitter is at fault as well as name the value,
            // since the same list can hold the employer's faults. Nothing is written after a stop,
            // so the row ends here.
            QVERIFY2(blocking.contains(QStringLiteral("Transmitter")) && blocking.contains(says), qPrintable(blocking));
            return;
        }
        QVERIFY2(blocking.isEmpty(), qPrintable(blocking));
        const QString notes = plan.notes.text();
        if (outcome == QLatin1String("noted"))
            QVERIFY2(notes.contains(QStringLiteral("Transmitter")) && notes.contains(says), qPrintable(notes));
        else
            QVERIFY2(!notes.contains(QLatin1Char('"') + value + QLatin1Char('"')), qPrintable(notes));
        // The manifest's name is derived from the message file's, so this one is made first and
        // used for both.
        const QString name = messageFileName(Family::ALE, stored.getTCC(), fw::Clock::now());
        ManifestJob mj;
        mj.db = &db;
        mj.companyKey = w.aleKey;
        mj.settings = airtest::settings();
        const QString manifest = dir.filePath(manifestFileName(Family::ALE, name));
        const MessageOutcome out = saveEFile(Family::ALE, dir.filePath(name), manifest, job, plan.writable, mj);
        QVERIFY2(out.ok, qPrintable(out.error));
        QFile file(manifest);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Only the filed rows look into the manifest, as their last column is an element's text.
        // In the noted rows it is the wording of the note, already found above.
        if (outcome == QLatin1String("filed"))
            QVERIFY2(text.contains(says), qPrintable(text));
        AIR_VALIDATE(Doc::Manifest, manifest);
    }

    // A US address is filed without its country: one that names the US (or
    // none, where the address may go without) is taken, filed as a US
    // address and printed as stored; any other is refused by the rules,
    // named, and never filed.
    void usAddressCountries_data()
    {
        // Seven places, each with 6 country texts, 5 territories under their own state and 2 under
        // a wrong one: 91 rows. The cells are written here and taken apart again by
        // usAddressCountries().
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("cells"); // "Field=value;...", "sponsor." for the sponsoring employer's
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("says"); // in the rules' message of a country refused
        const QString sponsor = QStringLiteral("sponsor.sponcheck=0;sponsor.SName=Lakeside Clinic Group;"
                                               "sponsor.SEIN=36-7777777;sponsor.SStreet=12 Shore Dr;sponsor.SCity=Toledo;"
                                               "sponsor.SState=Ohio-OH;sponsor.SZip=43604;");
        const struct {
            Form form;
            const char* tag;
            QString field, context, state, zip; // the country's, state's and ZIP's fields
            bool mayBeEmpty;
        } places[] = {
            {Form::B94, "1094-B employer", "Country1", "", "state", "zip", false},
            {Form::B94, "1094-B issuer", "IssuerCountry", "", "IssuerState", "IssuerZip", true},
            {Form::C94, "1094-C employer", "Country1", "", "State", "Zip", false},
            {Form::C94, "1094-C government entity", "DesignCountry", "IsDesign=1;", "DesignState", "DesignZip", false},
            {Form::B95, "1095-B recipient", "Country1", "", "State", "Zip", false},
            {Form::B95, "1095-B sponsor", "sponsor.SCountry", sponsor, "sponsor.SState", "sponsor.SZip", true},
            {Form::C95, "1095-C employee", "Country1", "", "State", "Zip", false},
        };
        const QString notUs = QStringLiteral("is not the United States");
        for (const auto& p : places) {
            // "USSR" begins with "US" and must still be refused, so a match on the beginning is
            // not enough. The empty text is accepted only where the place may go without a
            // country, which are the issuer and the sponsor.
            for (const auto& [value, ok] : {std::pair{"US", true}, {"U.S.A.", true}, {"united states", true},
                                            {"", p.mayBeEmpty}, {"Canada", false}, {"USSR", false}})
                QTest::addRow("%s \"%s\"", p.tag, value)
                    << int(p.form) << p.context + p.field + QLatin1Char('=') + QLatin1String(value)
                    << QString::fromLatin1(value) << ok << notUs;
            // A territory's address is a US one under the territory's own
            // state code: its name is taken as the country there, and only there.
            const struct {
                const char* country;
                const char* state;
                const char* zip;
            } territories[] = {{"Puerto Rico", "Puerto Rico-PR", "00901"},
                               {"Guam", "GU", "96910"},
                               {"American Samoa", "american samoa", "96799"},
                               {"Virgin Islands", "Virgin Islands-VI", "00802"},
                               {"Mariana Islands", "MP", "96950"}};
            // The states are given in the forms a user may have stored: name and code, code alone,
            // or the name in small letters. Each must lead to the same territory as the country's
            // name. State and ZIP are set together so that the ZIP fits the state.
            for (const auto& t : territories)
                QTest::addRow("%s \"%s\" in %s", p.tag, t.country, t.state)
                    << int(p.form)
                    << p.context + p.state + QLatin1Char('=') + QLatin1String(t.state) + QLatin1Char(';') + p.zip
                           + QLatin1Char('=') + QLatin1String(t.zip) + QLatin1Char(';') + p.field + QLatin1Char('=')
                           + QLatin1String(t.country)
                    << QString::fromLatin1(t.country) << true << QString();
            // The same name that passes under Guam's own state is refused under Ohio's, and with
            // another message than a foreign country gets.
            QTest::addRow("%s \"Guam\" in Ohio", p.tag)
                << int(p.form)
                << p.context + p.state + QStringLiteral("=Ohio-OH;") + p.zip + QStringLiteral("=43604;") + p.field
                       + QStringLiteral("=Guam")
                << QStringLiteral("Guam") << false << QStringLiteral("is a US territory, but the address's state is not Guam");
            // Being a territory is not enough: the state must be that of the territory named, so
            // one territory's name under another's code is refused too.
            QTest::addRow("%s \"Puerto Rico\" in the Virgin Islands", p.tag)
                << int(p.form)
                << p.context + p.state + QStringLiteral("=VI;") + p.zip + QStringLiteral("=00802;") + p.field
                       + QStringLiteral("=Puerto Rico")
                << QStringLiteral("Puerto Rico") << false
                << QStringLiteral("is a US territory, but the address's state is not Puerto Rico");
        }
    }
    void usAddressCountries()
    {
        QFETCH(int, form);
        QFETCH(QString, cells);
        QFETCH(QString, country);
        QFETCH(bool, accepted);
        QFETCH(QString, says);
        const Form f = Form(form);
        const bool gen = f == Form::B94 || f == Form::B95;
        const Family family = gen ? Family::GEN : Family::ALE;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Countries 2025.db")));
        CompanyDatabase& db = *w.db;
        const int employer = gen ? w.genKey : w.aleKey;
        const QList<int> keys = gen ? w.genRecipients : w.aleEmployees;
        QStringList own, ofSponsor;
        for (const QString& cell : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (cell.startsWith(QLatin1String("sponsor.")))
                ofSponsor << cell.mid(8);
            else
                own << cell;
        }
        QStringList messages;
        QList<PageModel> pages;
        // Each branch does the same for its own record: sets the cells, stores it, reads it back,
        // and takes the rules' messages and the printed pages from what was read.
        switch (f) {
        case Form::B94: {
            CompanyGENInfo c = db.getCompanyInfo(employer);
            QVERIFY(assign(c, own.join(QLatin1Char(';'))));
            QVERIFY(db.updateCompanyInfo(c));
            const CompanyGENInfo stored = db.getCompanyInfo(employer);
            messages = fw::rules::check1094B(stored);
            pages = FormPages::form1094B(stored, int(keys.size()))
                    + FormPages::form1095B(stored, db.getGENRecipientInfo(keys.first()),
                                           db.getGENRecipientInfo1(keys.first()));
            break;
        }
        case Form::C94: {
            CompanyALEInfo c = db.getCompanyALEInfo(employer);
            QVERIFY(assign(c, own.join(QLatin1Char(';'))));
            QVERIFY(db.updateCompanyALEInfo(c));
            const CompanyALEInfo stored = db.getCompanyALEInfo(employer);
            messages = fw::rules::check1094C(stored);
            pages = FormPages::form1094C(stored, int(keys.size()));
            break;
        }
        case Form::B95: {
            RecipientGENInfo r = db.getGENRecipientInfo(keys.first());
            RecipientGENInfo1 s = db.getGENRecipientInfo1(keys.first());
            QVERIFY(assign(r, own.join(QLatin1Char(';'))));
            QVERIFY(assign(s, ofSponsor.join(QLatin1Char(';'))));
            // Recipient and sponsor are stored by the one call, so the sponsor's cells reach the
            // database here too.
            QVERIFY(db.updateGENRecipientInfo(r, &s));
            const RecipientGENInfo stored = db.getGENRecipientInfo(keys.first());
            const RecipientGENInfo1 storedSponsor = db.getGENRecipientInfo1(keys.first());
            messages = fw::rules::check1095B(stored, storedSponsor);
            pages = FormPages::form1095B(db.getCompanyInfo(employer), stored, storedSponsor);
            break;
        }
        case Form::C95: {
            RecipientALEInfo r = db.getALERecipientInfo(keys.first());
            QVERIFY(assign(r, own.join(QLatin1Char(';'))));
            QVERIFY(db.updateALERecipientInfo(r));
            const RecipientALEInfo stored = db.getALERecipientInfo(keys.first());
            messages = fw::rules::check1095C(stored);
            pages = FormPages::form1095C(db.getCompanyALEInfo(employer), stored);
            break;
        }
        }
        MessageJob job{&db, employer, keys, false, QString()};
        const AirPlan plan = airtest::planRun(family, job);
        // Decides where a refusal shows: a fault of the employer blocks the run, one of a
        // statement leaves its first recipient out of the writable keys.
        const bool employerForm = f == Form::B94 || f == Form::C94;
        if (!accepted) {
            QVERIFY2(!messages.isEmpty(), "the rules take a country a US address cannot carry");
            // An empty country has no text to quote, so for it any message will do. Otherwise the
            // message must hold the name in quotes followed by the reason, as in "Canada" is not
            // the United States.
            if (!country.isEmpty())
                QVERIFY2(messages.join(QLatin1Char('\n')).contains(QStringLiteral("\"%1\" %2").arg(country, says)),
                         qPrintable(messages.join(QLatin1Char('\n'))));
            QVERIFY2(employerForm ? !plan.blocking.isEmpty() : !plan.writable.contains(keys.first()),
                     "a country the rules refuse is filed");
            return;
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QVERIFY2(plan.blocking.isEmpty() && plan.problems.isEmpty(),
                 qPrintable((plan.blocking + plan.problems.lines()).join(QLatin1Char('\n'))));
        // Only the first recipient or the employer was changed, and all of the fixture's
        // recipients must still be written.
        QCOMPARE(plan.writable, keys);
        if (!country.isEmpty()) {
            // The printed text must begin with the country and go on after a blank. A plain search
            // would be met by a state's name or by letters inside a word, as "US" could be.
            bool printed = false;
            for (const PageModel& page : pages)
                for (const PlacedText& t : page.texts)
                    printed = printed || t.text.startsWith(country + QLatin1Char(' '));
            QVERIFY2(printed, "the country is not printed as stored");
        }
        const QString name = messageFileName(family, db.getEFileInfo(0).getTCC(), fw::Clock::now());
        const MessageOutcome out = saveMessageFile(family, dir.filePath(name), job, plan.writable);
        QVERIFY2(out.ok, qPrintable(out.error));
        // The schema has the last word on the address: it must be valid as a US one though the
        // stored country was not filed.
        AIR_VALIDATE(gen ? Doc::MessageB : Doc::MessageC, out.path);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// is included at the very end, after the class.
FW_TEST_MAIN(TestEveryField)
#include "tst_everyfield.moc"
