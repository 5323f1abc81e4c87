/*
 * Judges the transmitter's details and words a message for each one that fails.
 * checkTransmitterFields works in two passes over the same record: it first sets the verdicts from
 * the shared field rules, then adds one line to messages for each verdict that is false. The
 * second pass matters to callers, because passed() looks at messages and not at the verdicts, so a
 * new verdict needs its own message to count. transmitterBoxLength answers separately how much a
 * box may take while typing.
 */
#include "editors/forms/TransmitterRules.h"

#include "editors/forms/FieldRules.h"
#include "records/FilingText.h"
#include "records/Utils.h"

namespace fw::rules {

TransmitterCheck checkTransmitterFields(const E_FileInfo& t)
{
    const Utils u;
    TransmitterCheck c;
    // Code, TIN, phone and e-mail are judged as stored, while the names, street, city and ZIP are
    // trimmed first.
    c.tcc = tccOk(t.getTCC());
    c.tin = u.isValidTaxID(t.getTIN());
    c.name = businessNameOk(t.getName().trimmed());
    c.company = businessNameOk(t.getCompany().trimmed());
    c.street = streetOk(t.getAddress().trimmed());
    c.city = cityOk(t.getCity().trimmed());
    // One of the two verdicts is set and the other keeps its default of true, so a single address
    // never gets both the state and the province message. A province holding just one blank is
    // refused before provinceOk sees it.
    if (t.getaddress_Tcomp_notus())
        c.province = t.getState() != QLatin1String(" ") && provinceOk(t.getState());
    else
        c.state = listedState(t.getState());
    c.zip = usZipOk(t.getZip().trimmed(), t.getState());
    c.first = contactNameOk(t.getContact().trimmed());
    c.last = contactNameOk(t.getContact1().trimmed());
    c.phone = u.isValidPhone(t.getPhone());
    // The range starts at 0, so an e-mail address may be left out.
    c.email = u.isValidLength(t.getEmail(), 0, 50);

    // Text that is blank after trimming gets the plain range rule, since there is nothing to
    // quote; other text goes to textFieldMessage with that rule passed along.
    const auto named = [](TextField field, const char* label, const QString& text, const char* rule) {
        return text.trimmed().isEmpty() ? QString::fromLatin1(rule)
                                        : textFieldMessage(field, QLatin1String(label), text.trimmed(),
                                                           QString::fromLatin1(rule));
    };
    // Judged as the e-file judges it, so that a code passed here is never
    // refused at Create.
    if (!c.tcc)
        c.messages << (t.getTCC().isEmpty()
                           ? QStringLiteral("Transmitter Control Code: Must be 5 alpha/numeric characters.")
                           : QStringLiteral("Transmitter Control Code: \"%1\" %2").arg(t.getTCC(), tccProblem(t.getTCC())));
    if (!c.tin)
        c.messages << QStringLiteral("Transmitter's TIN: Must be 9 digits.");
    if (!c.name)
        c.messages << named(TextField::BusinessName, "Transmitter Name", t.getName(),
                            "Transmitter Name: Must be between 1 and 75 characters.");
    if (!c.company)
        c.messages << named(TextField::BusinessName, "Transmitter Company", t.getCompany(),
                            "Transmitter Company: Must be between 1 and 75 characters.");
    if (!c.street)
        c.messages << named(TextField::Street, "Transmitter's Mailing Address", t.getAddress(),
                            "Transmitter's Mailing Address: Must be between 1 and 71 characters.");
    if (!c.city)
        c.messages << named(TextField::City, "Transmitter's City", t.getCity(),
                            "Transmitter's City: Must be between 1 and 22 characters.");
    if (!c.state)
        c.messages << QStringLiteral("Transmitter's State: Please select a State or Province.");
    if (!c.province)
        c.messages << named(TextField::Province, "Transmitter's State", t.getState(),
                            "Transmitter's State: Must be between 1 and 17 characters.");
    if (!c.zip)
        c.messages << usZipMessage(QStringLiteral("Transmitter's Zip"), t.getZip().trimmed(), t.getState());
    if (!c.first)
        c.messages << named(TextField::ContactName, "Contact FirstName", t.getContact(),
                            "Contact FirstName: Must be between 1 and 20 characters.");
    if (!c.last)
        c.messages << named(TextField::ContactName, "Contact LastName", t.getContact1(),
                            "Contact LastName: Must be between 1 and 20 characters.");
    if (!c.phone)
        c.messages << QStringLiteral("Contact's Phone Number: Must have 10 to 15 digits, as XXX-XXX-XXXX or (XXX) "
                                     "XXX-XXXX.");
    if (!c.email)
        c.messages << QStringLiteral("Contact's E-mail Address: Must be 50 characters or less.");
    return c;
}

int transmitterBoxLength(const QString& field)
{
    if (field == QLatin1String("name") || field == QLatin1String("company"))
        return kBusinessName;
    if (field == QLatin1String("address"))
        return streetBoxLength();
    if (field == QLatin1String("city"))
        return cityBoxLength();
    if (field == QLatin1String("contact") || field == QLatin1String("contact1"))
        return kPersonName;
    // A name not listed above, such as "zip", has no length here; callers must test for -1 before
    // using the result as a limit.
    return -1;
}

} // namespace fw::rules
