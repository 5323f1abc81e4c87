// The 1094-B and 1095-B windows' checks and transfers, without widgets.

#include "editors/forms/CompanyGenForm.h"
#include "editors/forms/FieldRules.h"
#include "editors/forms/RecipientGenForm.h"
#include "records/Utils.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::gen;

namespace {

using Overrides = QList<QPair<QString, QString>>; // name -> text; "tick:" prefix sets a box ("1"/"0")

// Pairs are applied in list order. Five characters are cut from a "tick:" name, so "tick:All3"
// sets the box "All3". A box is ticked only by the value "1": both "0" and "" untick it, which is
// how a row below clears All1 with an empty string.
void applyChanges(FormSnapshot& s, const Overrides& o)
{
    for (const auto& [name, value] : o) {
        if (name.startsWith(QLatin1String("tick:")))
            s.setTick(name.mid(5), value == QLatin1String("1"));
        else
            s.setText(name, value);
    }
}

// The baseline the table rows change. It passes each check, so the failures a row expects come
// from that row's own changes alone. The issuer's address and phone and the free-text state are
// left unset here; a row that ticks the abroad box must therefore fill Gen_Comp_NotUS_State itself
// unless it wants that check to fail.
FormSnapshot validEmployer()
{
    FormSnapshot s;
    s.setText(QStringLiteral("EmprName_text"), QStringLiteral("Acme Health & Co."));
    s.setText(QStringLiteral("EIN_text"), QStringLiteral("12-3456789"));
    s.setText(QStringLiteral("Fname_txt"), QStringLiteral("Mary-Ann"));
    s.setText(QStringLiteral("Lname_txt"), QStringLiteral("O. Smith"));
    s.setText(QStringLiteral("Contact_Tel_no_txt"), QStringLiteral("555-123-4567"));
    s.setText(QStringLiteral("Street_txt"), QStringLiteral("12 Main St #4/B"));
    s.setText(QStringLiteral("City_town_txt"), QStringLiteral("Springfield"));
    s.setText(QStringLiteral("State_Province_txt"), QStringLiteral("Illinois-IL"));
    s.setText(QStringLiteral("Country_txt"), QStringLiteral("US"));
    s.setText(QStringLiteral("Zip_ForeignPostalCode_txt"), QStringLiteral("62701"));
    // Unticked means an address in the US: the state is then judged from the State_Province_txt
    // entry and the postal code as a ZIP.
    s.setTick(QStringLiteral("AddressCheckbox_GenComp"), false);
    // The issuer's name and EIN have to be filled even in a minimal employer, since flags 11 and
    // 12 fail when they are empty. The rest of the issuer block may stay empty.
    s.setText(QStringLiteral("Issuer_Name_txt"), QStringLiteral("Prairie Mutual Insurance"));
    s.setText(QStringLiteral("Issuer_EIN_txt"), QStringLiteral("36-1234567"));
    return s;
}

// Indexed by flag number, not by the order in which messages are shown: 8 is the ZIP, 9 the phone
// and 10 the free-text state used abroad. These are the general texts; many faults get a more
// exact message, which the table rows spell out. The texts are compared whole, so a change of
// wording in the checks has to be made here too.
const char* const kEmployerMessages[11] = {
    "Emplyer's Name: Must be between 1 and 75 characters.",
    "Employer's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX.",
    "Contact Person First Name: Numerics and Special characters are not allowed.",
    "Contact Person Last Name: Numerics and Special characters are not allowed.",
    "Employer's Street address must be valid.",
    "Employer's City: Must be between 1 and 22 characters.",
    "Employer's State: Please select a State or Province.",
    "Employer's Country: Must be between 1 and 15 characters and it should not have any numerics.",
    "Employer's ZIP: Must be of form XXXXX or XXXXX-XXXX.",
    "Contact's Phone: Must have 10 to 15 digits, as XXX-XXX-XXXX or (XXX) XXX-XXXX.",
    "Employer's State: Must be 1 to 17 letters, blanks or dashes, as the file takes it.",
};

// The recipient counterpart of validEmployer. Names without a number belong to Part I, names
// ending in 1 to 18 to the rows of covered individuals. The SSN is given and the DOB left out on
// purpose, because giving both fails just as giving neither does.
FormSnapshot validRecipient()
{
    FormSnapshot s;
    s.setText(QStringLiteral("Fname"), QStringLiteral("John"));
    s.setText(QStringLiteral("Lname"), QStringLiteral("Doe"));
    s.setText(QStringLiteral("SSN"), QStringLiteral("123-45-6788"));
    s.setText(QStringLiteral("Street"), QStringLiteral("1 Elm Rd"));
    s.setText(QStringLiteral("City"), QStringLiteral("Austin"));
    s.setText(QStringLiteral("State"), QStringLiteral("Texas-TX"));
    s.setText(QStringLiteral("Country"), QStringLiteral("US"));
    s.setText(QStringLiteral("ZIP"), QStringLiteral("73301"));
    // The origin is one letter from A to G, in either case; "H" is refused in a row below.
    s.setText(QStringLiteral("ID_HealthCov"), QStringLiteral("B"));
    // The file record of a 1095-B carries at least one covered individual.
    s.setText(QStringLiteral("Fname1"), QStringLiteral("John"));
    s.setText(QStringLiteral("Lname1"), QStringLiteral("Doe"));
    s.setText(QStringLiteral("SSN1"), QStringLiteral("123-45-6788"));
    // A row with a person in it needs at least one month or the all-year box. Without this tick
    // the baseline would fail at noMonthSlot(1).
    s.setTick(QStringLiteral("All1"), true);
    return s;
}

// A flag is true when its check passed, so this gathers the indexes of the false ones. They come
// out in ascending order, and the expected lists must be written in that order too, whatever the
// order of the messages. The parameter is auto so that employer and recipient results can both be
// passed.
QList<int> failing(const auto& flags)
{
    QList<int> out;
    for (int i = 0; i < int(flags.size()); ++i)
        if (!flags[i])
            out << i;
    return out;
}

} // namespace

// Qt Test runs the private slots and takes each function ending in _data as the table for the slot
// of the same name, so the two names must stay in step. The tests share no members: each builds
// its own snapshot or record, and none relies on another having run first.
class TestGenForms : public QObject {
    Q_OBJECT
private slots:
    void employerChecks_data();
    void employerChecks();
    void employerMessageOrder();
    void employerTransfer();
    void stateEntries_data();
    void stateEntries();
    void recipientChecks_data();
    void recipientChecks();
    void recipientRowMessages();
    void recipientTransferRoundTrip();
    void recipientRowBoxes();
    void sponsorAndIssuer();
    void instructions();
};

// Each row gives the changes to the valid employer, the flags that must then be false, and the
// first message. Rows that pass give an empty message, which employerChecks does not compare.
void TestGenForms::employerChecks_data()
{
    // The column names are looked up as text by QFETCH, so they must equal the variable names used
    // in employerChecks, and the types must match as well.
    QTest::addColumn<Overrides>("changes");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<QString>("firstMessage");

    QTest::newRow("valid") << Overrides{} << QList<int>{} << QString();
    QTest::newRow("empty name") << Overrides{{"EmprName_text", ""}} << QList<int>{0} << kEmployerMessages[0];
    // A single blank gives the same flag and message as no text at all, so blanks alone do not
    // count as a name.
    QTest::newRow("blank name is empty") << Overrides{{"EmprName_text", " "}} << QList<int>{0} << kEmployerMessages[0];
    // Nine digits are not enough when dashes are present: 3-2-4 grouping is refused although it
    // holds nine digits, while the plain run of nine in the next row passes.
    QTest::newRow("ein in ssn form") << Overrides{{"EIN_text", "123-45-6788"}} << QList<int>{1} << kEmployerMessages[1];
    QTest::newRow("ein nine digits") << Overrides{{"EIN_text", "123456789"}} << QList<int>{} << QString();
    QTest::newRow("first name blank") << Overrides{{"Fname_txt", " "}} << QList<int>{2} << kEmployerMessages[2];
    // A name with a forbidden character gets a message quoting that character; the general text of
    // entry 2 is kept for a name that is blank.
    QTest::newRow("first name digit") << Overrides{{"Fname_txt", "Ann2"}} << QList<int>{2}
                                      << "Contact Person First Name: \"2\" cannot be used in it: use letters, blanks "
                                         "and - . ' , only.";
    QTest::newRow("last name apostrophe") << Overrides{{"Lname_txt", "O'Neil"}} << QList<int>{} << QString();
    QTest::newRow("last name digits") << Overrides{{"Lname_txt", "Lee2"}} << QList<int>{3}
                                      << "Contact Person Last Name: \"2\" cannot be used in it: use letters, blanks "
                                         "and - . ' , only.";
    // Punctuation the file drops and accents it folds are filed with a note;
    // the message names what the file cannot carry.
    QTest::newRow("street period") << Overrides{{"Street_txt", "1 Main St."}} << QList<int>{} << QString();
    // Three things happen in one entry: the accented i is folded to a plain letter, and the full
    // stop and number sign are dropped. None of them fails the check, because what remains is
    // still a usable street.
    QTest::newRow("street accent") << Overrides{{"Street_txt", QString::fromUtf8("12 Calle R\u00edo Apt. #3B")}}
                                   << QList<int>{} << QString();
    // These letters can be neither folded nor dropped without losing the address, so the street
    // fails. The message quotes the whole entry first and then only the letters at fault.
    QTest::newRow("street in Chinese letters")
        << Overrides{{"Street_txt", QString::fromUtf8("12 \u5317\u4eac")}} << QList<int>{4}
        << QString::fromUtf8("Employer's Street address: \"12 \u5317\u4eac\" holds \"\u5317\u4eac\", which the tax "
                             "authority's files cannot carry (the file takes plain letters A to Z, digits, single "
                             "blanks, \"-\" and \"/\"). Correct it.");
    // A street may hold digits but a city may not, so the same kind of text passes flag 4 and
    // fails flag 5.
    QTest::newRow("city digit") << Overrides{{"City_town_txt", "Area 51"}} << QList<int>{5}
                                << QStringLiteral("Employer's City: \"Area 51\" holds \"51\", which the tax authority's "
                                                  "files cannot carry (the file takes plain letters A to Z and single "
                                                  "blanks). Correct it.");
    // 22 is the last length that passes. The next row has one letter more, and its message quotes
    // just the part beyond the limit: 23 - 22 = 1 letter.
    QTest::newRow("city 22 letters") << Overrides{{"City_town_txt", QString(22, 'a')}} << QList<int>{} << QString();
    QTest::newRow("city 23 letters")
        << Overrides{{"City_town_txt", QString(23, 'a')}} << QList<int>{5}
        << QStringLiteral("Employer's City: \"%1\" is too long for the file, which takes at most 22 characters: "
                          "\"a\" would be cut off. Shorten it.")
               .arg(QString(23, 'a'));
    // "None" is a real entry of the state list, as stateEntries shows, so finding a match in the
    // list is not enough: this entry must be refused separately.
    QTest::newRow("state none") << Overrides{{"State_Province_txt", "None"}} << QList<int>{6} << kEmployerMessages[6];
    // A stored state that matches no entry is treated like no choice and gets the same message as
    // "None".
    QTest::newRow("kept unmatched state") << Overrides{{"State_Province_txt", "Xanadu"}} << QList<int>{6}
                                          << kEmployerMessages[6];
    // 16 letters are one more than the 15 allowed. Unlike the city, the country keeps its general
    // message for a text that is too long.
    QTest::newRow("country 16") << Overrides{{"Country_txt", QString(16, 'a')}} << QList<int>{7} << kEmployerMessages[7];
    QTest::newRow("country digit") << Overrides{{"Country_txt", "U5"}} << QList<int>{7}
                                   << "Employer's Country: \"5\" cannot be used in it: use letters only.";
    // An empty country fails with the general message, whereas an empty street, city or ZIP has a
    // wording of its own (see employerMessageOrder).
    QTest::newRow("country empty") << Overrides{{"Country_txt", ""}} << QList<int>{7} << kEmployerMessages[7];
    // The dash between the five and the four digits is optional, so a plain run of nine passes; a
    // run of eight fits neither form.
    QTest::newRow("zip nine digits") << Overrides{{"Zip_ForeignPostalCode_txt", "123456789"}} << QList<int>{}
                                     << QString();
    QTest::newRow("zip eight digits") << Overrides{{"Zip_ForeignPostalCode_txt", "12345678"}} << QList<int>{8}
                                      << QStringLiteral("Employer's ZIP: \"12345678\" is not a ZIP: write 5 digits, or 5 "
                                                        "and 4 more (XXXXX or XXXXX-XXXX).");
    // Four digits are read as a ZIP that lost its leading zero: "6270" becomes 06270 and is tested
    // against the state. Illinois has no ZIPs beginning with 0, so the entry fails, and the
    // message explains why the zero could not be restored.
    QTest::newRow("zip four digits in IL") << Overrides{{"Zip_ForeignPostalCode_txt", "6270"}} << QList<int>{8}
                                           << QStringLiteral("Employer's ZIP: \"6270\" has 4 digits, and 06270 is not a ZIP "
                                                             "of IL (only ZIPs of CT, MA, ME, NH, NJ, RI, VT, PR, VI and "
                                                             "AE begin with 0): enter its 5 digits.");
    // The state has to change along with the ZIP, because the baseline is in Illinois. "6103"
    // becomes 06103, which fits Connecticut, so the four digits pass.
    QTest::newRow("zip four digits in CT")
        << Overrides{{"State_Province_txt", "Connecticut-CT"}, {"Zip_ForeignPostalCode_txt", "6103"}} << QList<int>{}
        << QString();
    QTest::newRow("zip plus four") << Overrides{{"Zip_ForeignPostalCode_txt", "12345-6789"}} << QList<int>{} << QString();
    // The digits are what count: 3 + 7 = 10 here, with the brackets allowed and no blank or dash
    // needed. The row after it has 3 + 3 + 3 = 9 and fails.
    QTest::newRow("phone parens") << Overrides{{"Contact_Tel_no_txt", "(555)1234567"}} << QList<int>{} << QString();
    QTest::newRow("phone nine digits") << Overrides{{"Contact_Tel_no_txt", "(555) 123-456"}} << QList<int>{9}
                                       << kEmployerMessages[9];
    // One digit over the upper limit of 15.
    QTest::newRow("phone sixteen") << Overrides{{"Contact_Tel_no_txt", QString(16, '5')}} << QList<int>{9}
                                   << kEmployerMessages[9];
    // The phone is trimmed before it is judged, so a blank picked up by pasting does not fail it.
    QTest::newRow("phone trailing blank is trimmed") << Overrides{{"Contact_Tel_no_txt", "5551234567 "}}
                                                     << QList<int>{} << QString();
    // Ticking the box moves the state check to the free text, so "None" in the pop-up no longer
    // fails flag 6. It also loosens the postal code, which may now hold letters: "B3H 1A1" would
    // fail as a ZIP.
    QTest::newRow("abroad province") << Overrides{{"tick:AddressCheckbox_GenComp", "1"},
                                                  {"Gen_Comp_NotUS_State", "Nova Scotia"},
                                                  {"State_Province_txt", "None"},
                                                  {"Zip_ForeignPostalCode_txt", "B3H 1A1"}}
                                     << QList<int>{} << QString();
    // The failing flag is 10, not 6: abroad, the state is judged by its own check with its own
    // message, even though the pop-up still holds the baseline's Illinois entry.
    QTest::newRow("abroad empty state") << Overrides{{"tick:AddressCheckbox_GenComp", "1"},
                                                     {"Gen_Comp_NotUS_State", ""}}
                                        << QList<int>{10} << kEmployerMessages[10];
    QTest::newRow("abroad blank state") << Overrides{{"tick:AddressCheckbox_GenComp", "1"},
                                                     {"Gen_Comp_NotUS_State", " "}}
                                        << QList<int>{10} << kEmployerMessages[10];
    // Folding applies to the free-text state as well, so an accented letter is accepted here just
    // as it is in a street.
    QTest::newRow("abroad accented state") << Overrides{{"tick:AddressCheckbox_GenComp", "1"},
                                                        {"Gen_Comp_NotUS_State", QString::fromUtf8("Québec")}}
                                           << QList<int>{} << QString();
    // Flag 10 again, but with the message that quotes the character: the digit is the fault here,
    // not a missing text.
    QTest::newRow("abroad state with digits") << Overrides{{"tick:AddressCheckbox_GenComp", "1"},
                                                           {"Gen_Comp_NotUS_State", "Zone 9"}}
                                              << QList<int>{10}
                                              << "Employer's State: \"9\" cannot be used in it: use letters, blanks and "
                                                 "- only.";
    // An empty postal code is accepted abroad. With the box unticked the same empty field fails
    // flag 8.
    QTest::newRow("abroad no postal code") << Overrides{{"tick:AddressCheckbox_GenComp", "1"},
                                                        {"Gen_Comp_NotUS_State", "Kent"},
                                                        {"Zip_ForeignPostalCode_txt", ""}}
                                           << QList<int>{} << QString();
    // The label in the message changes from ZIP to Postal Code once the box is ticked, while the
    // flag stays 8.
    QTest::newRow("abroad bad postal code")
        << Overrides{{"tick:AddressCheckbox_GenComp", "1"}, {"Gen_Comp_NotUS_State", "Kent"},
                     {"Zip_ForeignPostalCode_txt", "CT1*2AB"}}
        << QList<int>{8}
        << "Employer's Postal Code: \"*\" cannot be used in it: use letters A to Z, digits, blanks and . - / only.";
    // A dash is an allowed character, so "--" gets past the test on characters. It still fails
    // because no letter or digit is left to file, and an entry that would vanish from the file
    // must be refused.
    QTest::newRow("abroad postal code of punctuation only")
        << Overrides{{"tick:AddressCheckbox_GenComp", "1"}, {"Gen_Comp_NotUS_State", "Kent"},
                     {"Zip_ForeignPostalCode_txt", "--"}}
        << QList<int>{8}
        << "Employer's Postal Code: \"--\" holds nothing the tax authority's files can carry (the file takes plain "
           "letters A to Z, digits, single blanks, \".\", \"-\" and \"/\"): it would be left out. Correct it.";
    // The issuer every 1095-B names is judged as the file carries it.
    QTest::newRow("issuer name and EIN")
        << Overrides{{"Issuer_EIN_txt", "bad"}, {"Issuer_Name_txt", "!!"}} << QList<int>{11, 12}
        << "Issuer's Name: \"!!\" holds nothing the tax authority's files can carry (the file takes plain letters A "
           "to Z, digits, single blanks and - ( ) & '): it would be left out. Correct it.";
    // 76 letters against a limit of 75: one letter is over, and that one is quoted.
    QTest::newRow("issuer name of 76") << Overrides{{"Issuer_Name_txt", QString(76, 'a')}} << QList<int>{11}
                                       << QStringLiteral("Issuer's Name: \"%1\" is too long for the file, which takes "
                                                         "at most 75 characters: \"a\" would be cut off. Shorten it.")
                                              .arg(QString(76, 'a'));
    // The Greek capital letter is refused as a character, while the sharp s in the next row is
    // accepted. Being outside A to Z is therefore not a fault in itself; what matters is whether
    // the letter can be turned into plain ones.
    QTest::newRow("issuer name in Greek") << Overrides{{"Issuer_Name_txt", QString::fromUtf8("\u03a9mega Mutual")}}
                                          << QList<int>{11}
                                          << QString::fromUtf8("Issuer's Name: \"\u03a9\" cannot be used in it: use "
                                                               "letters, digits, blanks and - , & ( ) ! . [ ] ' / only.");
    QTest::newRow("issuer name with sharp s") << Overrides{{"Issuer_Name_txt", QString::fromUtf8("Gro\u00dfe Kasse")}}
                                              << QList<int>{} << QString();
    // The text is 36 + 1 + 35 = 72 characters, more than two lines of 35 can hold, and its first
    // word alone is longer than a line. City, state and ZIP are filled so that flag 14 is the only
    // failure.
    QTest::newRow("issuer street past two lines")
        << Overrides{{"Issuer_Street_txt", QString(36, 'a') + " " + QString(35, 'b')},
                     {"Issuer_CityTown", "Peoria"}, {"Issuer_State_txt", "Illinois-IL"},
                     {"Issuer_ZipForeignPostalCode_txt", "61602"}}
        << QList<int>{14}
        << QStringLiteral("Issuer's Street Address: \"%1\" is too long for the file's two address lines of 35 "
                          "characters each. Shorten it.")
               .arg(QString(36, 'a') + " " + QString(35, 'b'));
    // The issuer's city has the employer's limit of 22. The street, state and ZIP are given so
    // that the length of the city is the only fault.
    QTest::newRow("issuer city of 23")
        << Overrides{{"Issuer_Street_txt", "1 Main St"}, {"Issuer_CityTown", QString(23, 'c')},
                     {"Issuer_State_txt", "Illinois-IL"}, {"Issuer_ZipForeignPostalCode_txt", "61602"}}
        << QList<int>{15}
        << QStringLiteral("Issuer's City: \"%1\" is too long for the file, which takes at most 22 characters: \"c\" "
                          "would be cut off. Shorten it.")
               .arg(QString(23, 'c'));
    // The state may be a bare code here, and the four digits are completed to 09012, which is
    // accepted because AE is among the codes whose ZIPs begin with 0.
    QTest::newRow("issuer address whole") << Overrides{{"Issuer_Street_txt", "1 Main St"}, {"Issuer_CityTown", "Peoria"},
                                                       {"Issuer_State_txt", "AE"},
                                                       {"Issuer_ZipForeignPostalCode_txt", "9012"}}
                                          << QList<int>{} << QString();
    // An issuer address that is empty throughout passes, as the baseline shows. Once a city is
    // given, the street is demanded, because the file would leave out the rest without it. The
    // flag is therefore the street's, 14, not the city's.
    QTest::newRow("issuer city without street")
        << Overrides{{"Issuer_CityTown", "Peoria"}} << QList<int>{14}
        << "Issuer's Street Address is empty, so its city, state and ZIP would be left out of the file: enter the "
           "street, or empty them.";
    // The phone is optional for the issuer, but once given it must have its 10 digits: 3 + 3 + 3 =
    // 9 is one short. The employer's own phone fails when it is empty.
    QTest::newRow("issuer phone of 9 digits") << Overrides{{"Issuer_Contact_Telno_txt", "309-555-012"}}
                                              << QList<int>{13}
                                              << "Issuer's Contact Telephone: Must have 10 to 15 digits, as "
                                                 "XXX-XXX-XXXX or (XXX) XXX-XXXX.";
}

void TestGenForms::employerChecks()
{
    // The local names double as the column names, so renaming one means renaming its column in
    // employerChecks_data.
    QFETCH(Overrides, changes);
    QFETCH(QList<int>, failed);
    QFETCH(QString, firstMessage);
    FormSnapshot s = validEmployer();
    applyChanges(s, changes);
    const CompanyGenCheck r = validateCompanyGen(s);
    // The flags are compared first, as they show which check went wrong. The comparisons after it
    // tie the rest to them: passed() holds exactly when no flag fails, and each failing employer
    // flag yields one message. The recipient's checks do not keep that last rule.
    QCOMPARE(failing(r.flags), failed);
    QCOMPARE(r.passed(), failed.isEmpty());
    QCOMPARE(r.messages.size(), failed.size());
    if (!failed.isEmpty())
        QCOMPARE(r.messages.first(), firstMessage);
}

void TestGenForms::employerMessageOrder()
{
    // Everything empty in the US: every check but the free-text state fails,
    // listed name, EIN, contact names, phone, street, city, state, country, ZIP.
    FormSnapshot s;
    // The other fields are never set and read as empty. The state gets "None" to mimic a pop-up in
    // which nothing was chosen.
    s.setText(QStringLiteral("State_Province_txt"), QStringLiteral("None"));
    const CompanyGenCheck r = validateCompanyGen(s);
    // An empty street, city or ZIP is told as empty.
    const auto message = [](int i) {
        // Maps a flag number to the text expected for an empty form. Only 4, 5 and 8 have a
        // wording of their own for an empty field; the other flags fall back to the table.
        switch (i) {
        case 4: return QStringLiteral("Employer's Street address is empty: enter it.");
        case 5: return QStringLiteral("Employer's City is empty: enter it.");
        case 8:
            return QStringLiteral("Employer's ZIP: no ZIP is given: write 5 digits, or 5 and 4 more (XXXXX or "
                                  "XXXXX-XXXX).");
        default: return QString::fromLatin1(kEmployerMessages[i]);
        }
    };
    // The issuer's name and EIN, which every 1095-B carries, come last.
    const QStringList issuer = {QStringLiteral("Issuer's Name is empty: every 1095-B names its issuer; enter it."),
                                QStringLiteral("Issuer's EIN: Must be of form XX-XXXXXXX or XXXXXXXXX.")};
    QStringList expected;
    // This is the order on show, which differs from the flag order: the phone, flag 9, comes
    // straight after the contact's names and before the address.
    for (int i : {0, 1, 2, 3, 9, 4, 5, 6, 7, 8})
        expected << message(i);
    QCOMPARE(r.messages, expected + issuer);

    // The same snapshot is used again with the box ticked, so the fields are still empty and just
    // the rules for state and postal code change.
    s.setTick(QStringLiteral("AddressCheckbox_GenComp"), true);
    // An empty postal code would pass abroad, so a bad one is needed to make this check fail too.
    // The two question marks are quoted as one in the message.
    s.setText(QStringLiteral("Zip_ForeignPostalCode_txt"), QStringLiteral("??"));
    expected.clear();
    // Flag 10 takes the place of flag 6 between city and country. Flag 8 is left out of the loop
    // because its text abroad differs from the one the lambda returns; it is added after the
    // country, where the ZIP stood before.
    for (int i : {0, 1, 2, 3, 9, 4, 5, 10, 7})
        expected << message(i);
    expected << QStringLiteral("Employer's Postal Code: \"?\" cannot be used in it: use letters A to Z, digits, "
                               "blanks and . - / only.");
    QCOMPARE(validateCompanyGen(s).messages, expected + issuer);
}

// Takes a record to the form and back, then to the form once more. It pins down which texts are
// trimmed, where the state is kept in each case, and what the transfer must leave alone in the
// record.
void TestGenForms::employerTransfer()
{
    CompanyGENInfo c;
    c.setName(QStringLiteral("Acme"));
    c.setTaxID1(QStringLiteral("12-3456789"));
    c.setState(QStringLiteral("Ohio-OH"));
    c.setIssuerState(QStringLiteral("Iowa-IA"));
    c.setContactmiddle(QStringLiteral("Q"));
    c.setIssuerZip(QStringLiteral("50001"));
    // The key, the submission number and the validated flag are given values other than zero and
    // false, so that a transfer which reset them would be noticed at the end.
    c.setPK(7);
    c.setSubmissionID(9);
    c.setValidated(true);

    FormSnapshot s = companyToSnapshot(c);
    QCOMPARE(s.text(QStringLiteral("State_Province_txt")), QStringLiteral("Ohio-OH"));
    // In the US the state goes to the pop-up entry and the free text stays empty, so the form does
    // not hold the state twice.
    QCOMPARE(s.text(QStringLiteral("Gen_Comp_NotUS_State")), QString());
    QCOMPARE(s.text(QStringLiteral("Issuer_State_txt")), QStringLiteral("Iowa-IA"));

    // Trimmed on the way back, but not the free-text state; key, flag and
    // counters untouched.
    s.setText(QStringLiteral("Street_txt"), QStringLiteral("  1 Main  Rd \n"));
    s.setText(QStringLiteral("Issuer_Name_txt"), QStringLiteral(" Ins Co "));
    // With the box ticked, the state is taken back from the free text; the Ohio entry still in the
    // pop-up must be ignored.
    s.setTick(QStringLiteral("AddressCheckbox_GenComp"), true);
    s.setText(QStringLiteral("Gen_Comp_NotUS_State"), QStringLiteral(" Kent "));
    // The form is written over a copy of the stored record, not over an empty one. What the form
    // does not carry then keeps its stored value, which the comparisons of key and counters depend
    // on.
    CompanyGENInfo back = c;
    snapshotToCompany(s, back);
    QCOMPARE(back.getAddress(), QStringLiteral("1 Main  Rd"));
    QCOMPARE(back.getIssuerName(), QStringLiteral("Ins Co"));
    QCOMPARE(back.getState(), QStringLiteral(" Kent "));
    QVERIFY(back.getaddress_gencomp_notus());
    // The middle name and the issuer's ZIP were not edited. They must come back unchanged from the
    // snapshot rather than be lost on the way.
    QCOMPARE(back.getContactmiddle(), QStringLiteral("Q"));
    QCOMPARE(back.getIssuerZip(), QStringLiteral("50001"));
    QCOMPARE(back.getPK(), 7);
    QCOMPARE(back.getSubmissionID(), 9);
    QVERIFY(back.getValidated());

    // Abroad on the way in: the free text holds the state, the pop-up "None".
    const FormSnapshot abroad = companyToSnapshot(back);
    // The blanks around the state survive the second trip as well, so opening and saving again
    // does not alter it.
    QCOMPARE(abroad.text(QStringLiteral("Gen_Comp_NotUS_State")), QStringLiteral(" Kent "));
    QCOMPARE(abroad.text(QStringLiteral("State_Province_txt")), QStringLiteral("None"));
}

// Pairs a state as stored with the list entry it should select. An empty entry means that no match
// is expected.
void TestGenForms::stateEntries_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entry"); // "" = none

    QTest::newRow("exact") << "Alabama-AL" << "Alabama-AL";
    QTest::newRow("none") << "None" << "None";
    // A bare code is matched without regard to case. The two rows below show the same for a bare
    // name and for a whole entry.
    QTest::newRow("bare code") << "tx" << "Texas-TX";
    QTest::newRow("bare name any case") << "new york" << "New York-NY";
    QTest::newRow("entry in lower case") << "district of columbia-dc" << "District of Columbia-DC";
    // Both halves exist on their own, but name and code must belong to the same entry. The text is
    // not matched on its name alone, since that would hide the contradiction.
    QTest::newRow("name with wrong code") << "Texas-OK" << "";
    QTest::newRow("unknown") << "Xanadu" << "";
    QTest::newRow("empty") << "" << "";
}

void TestGenForms::stateEntries()
{
    QFETCH(QString, stored);
    QFETCH(QString, entry);
    // The real list is used and the text found is compared, not its position, so entries may be
    // added or moved without touching this test.
    const QStringList list = Utils().StateWithCode();
    const int i = stateEntryIndex(stored, list);
    // A negative index means no match. It is tested first because QList::at must not be called
    // with an index out of range.
    QCOMPARE(i < 0 ? QString() : list.at(i), entry);
}

void TestGenForms::recipientChecks_data()
{
    QTest::addColumn<Overrides>("changes");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<QStringList>("messages");

    const QString dobNotRequired = QStringLiteral("Recipient's DOB is not required if SSN is given.");
    const QString ssnMsg = QStringLiteral(
        "Recipient's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX and if DOB is blank then SSN is must.");
    const QString firstMsg = QStringLiteral("Recipient's First Name: Must be between 1 and 20 characters.");
    const QString lastMsg = QStringLiteral("Recipient's Last Name: Must be between 1 and 20 characters.");

    QTest::newRow("valid") << Overrides{} << QList<int>{} << QStringList{};
    // A birth date may stand in for the SSN. The date chosen is a leap day of a leap year, so it
    // also shows that real calendar days are accepted.
    QTest::newRow("dob instead of ssn") << Overrides{{"SSN", ""}, {"DOB", "1980-02-29"}} << QList<int>{}
                                        << QStringList{};
    const QString firstEmpty = QStringLiteral("Recipient's First Name is empty: enter it.");
    // With no name at all, only the first name is asked for: the missing last name and the missing
    // SSN and DOB raise no flags of their own.
    QTest::newRow("no names at all") << Overrides{{"Fname", " "}, {"Lname", ""}, {"SSN", ""}} << QList<int>{0}
                                     << QStringList{firstEmpty};
    // A middle name is enough to make the last name required too, so this time flags 0 and 2 both
    // fail.
    QTest::newRow("middle name alone")
        << Overrides{{"Fname", ""}, {"Lname", ""}, {"Mname", "Q"}} << QList<int>{0, 2}
        << QStringList{firstEmpty, QStringLiteral("Recipient's Last Name is empty: enter it.")};
    QTest::newRow("ssn and dob") << Overrides{{"DOB", "1980-01-01"}} << QList<int>{4} << QStringList{dobNotRequired};
    // A badly formed SSN still counts as given. The DOB is therefore refused as not required, and
    // both faults are reported at once.
    QTest::newRow("bad ssn and dob") << Overrides{{"SSN", "12-3456789"}, {"DOB", "1980-01-01"}} << QList<int>{3, 4}
                                     << QStringList{ssnMsg, dobNotRequired};
    // One fault, one reason: the SSN's message asks for either.
    QTest::newRow("neither ssn nor dob") << Overrides{{"SSN", ""}} << QList<int>{3, 4} << QStringList{ssnMsg};
    // The form XXX-XX-XXXX is right here, but the number itself is impossible. The message gives
    // that reason instead of the general one about the form.
    QTest::newRow("ssn no one is given")
        << Overrides{{"SSN", "900-00-0801"}} << QList<int>{3}
        << QStringList{QStringLiteral("Recipient's SSN: 900-00-0801 cannot be an SSN: no number has 00 as its middle "
                                      "digits.")};
    // 31 January 2025 is a real date, so it is the slashes alone that make this fail.
    QTest::newRow("dob with slashes")
        << Overrides{{"SSN", ""}, {"DOB", "2025/01/31"}} << QList<int>{4}
        << QStringList{QStringLiteral("Recipient's Date of Birth: Must be a real date of the form (YYYY-MM-DD)")};
    // 21 letters against a limit of 20, so the single letter over the limit is quoted.
    QTest::newRow("first name of 21") << Overrides{{"Fname", QString(21, 'a')}} << QList<int>{0} << QStringList{QStringLiteral(
               "Recipient's First Name: \"aaaaaaaaaaaaaaaaaaaaa\" is too long for the file, which takes at most 20 "
               "characters: \"a\" would be cut off. Shorten it.")};
    // Accents are accepted in all three name fields, since they can be folded to plain letters.
    QTest::newRow("accented names") << Overrides{{"Fname", QString::fromUtf8("José")}, {"Mname", QString::fromUtf8("Zoë")},
                                                 {"Lname", QString::fromUtf8("Nuñez")}}
                                    << QList<int>{} << QStringList{};
    QTest::newRow("state not on the list")
        << Overrides{{"State", "Texass"}} << QList<int>{7}
        << QStringList{QStringLiteral("Recipient's State: Please select a State or Province.")};
    // Several faults at once show that messages and flags run in different orders: the country,
    // flag 9, is reported before the ZIP, flag 8. The street's full stop is merely dropped, so
    // flag 5 stays true. The message for "Route 66" quotes "6" once, because a repeated character
    // is named a single time, while "Area 51" above quotes both digits.
    QTest::newRow("street city zip country origin")
        << Overrides{{"Street", "1 Elm St."}, {"City", "Route 66"}, {"ZIP", "123"}, {"Country", QString(16, 'a')},
                     {"ID_HealthCov", "H"}}
        << QList<int>{6, 8, 9, 10}
        << QStringList{QStringLiteral("Recipient's City: \"Route 66\" holds \"6\", which the tax authority's files "
                                      "cannot carry (the file takes plain letters A to Z and single blanks). Correct "
                                      "it."),
                       QStringLiteral("Recipient's Country: Must be between 1 and 15 characters and it should not "
                                      "have any numerics."),
                       QStringLiteral("Recipient's ZIP: \"123\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX "
                                      "or XXXXX-XXXX)."),
                       QStringLiteral("Recipient's 'Origin of the Policy' must be of any value from 'A' to 'G' or "
                                      "'a' to 'g'.")};
    QTest::newRow("origin lower case") << Overrides{{"ID_HealthCov", "b"}} << QList<int>{} << QStringList{};
    QTest::newRow("state none") << Overrides{{"State", "None"}} << QList<int>{7}
                                << QStringList{QStringLiteral("Recipient's State: Please select a State or Province.")};
    // Abroad the failing flag is 67 rather than 7, so "None" in the pop-up does no harm but the
    // empty free text does.
    QTest::newRow("abroad empty state")
        << Overrides{{"tick:Address_not_inUS_GenRec_Checkbox", "1"}, {"State", "None"}, {"state_not_inus_RecGen", ""}}
        << QList<int>{67}
        << QStringList{QStringLiteral("Recipient's State: Must be 1 to 17 letters, blanks or dashes, as the file takes "
                                      "it.")};
    // The baseline's ZIP with its last digit missing. It must not be taken for a lost leading
    // zero: 07330 cannot be in Texas, so the entry is refused instead of being filled up wrongly.
    QTest::newRow("4-digit ZIP of Texas") << Overrides{{"ZIP", "7330"}} << QList<int>{8}
                                          << QStringList{QStringLiteral(
                                                 "Recipient's ZIP: \"7330\" has 4 digits, and 07330 is not a ZIP of TX "
                                                 "(only ZIPs of CT, MA, ME, NH, NJ, RI, VT, PR, VI and AE begin with 0): "
                                                 "enter its 5 digits.")};
    // "2134" becomes 02134, which is a ZIP of Massachusetts, so the four digits pass. The next row
    // gives the same digits with another state.
    QTest::newRow("4-digit ZIP of Massachusetts")
        << Overrides{{"State", "Massachusetts-MA"}, {"ZIP", "2134"}} << QList<int>{} << QStringList{};
    // New Jersey does have ZIPs beginning with 0, but only from 070 to 089, and 02134 begins with
    // 021. The test therefore looks at the state's range of first digits and not just at the zero.
    QTest::newRow("4-digit ZIP of New Jersey outside its range")
        << Overrides{{"State", "New Jersey-NJ"}, {"ZIP", "2134"}} << QList<int>{8}
        << QStringList{QStringLiteral("Recipient's ZIP: \"2134\" has 4 digits, and 02134 is not a ZIP of NJ (those "
                                      "begin with 070 to 089): enter its 5 digits.")};
    QTest::newRow("abroad province")
        << Overrides{{"tick:Address_not_inUS_GenRec_Checkbox", "1"}, {"State", "None"},
                     {"state_not_inus_RecGen", "Nova Scotia"}}
        << QList<int>{} << QStringList{};
    QTest::newRow("row with only a dob")
        << Overrides{{"DOB3", "garbage"}, {"tick:All3", "1"}} << QList<int>{firstNameSlot(3), dobSlot(3), lastNameSlot(3)}
        << QStringList{QStringLiteral("Recipient's Covered Individual First Name25 is empty: enter it."),
                       QStringLiteral("Recipient's Covered Individual Last Name25 is empty: enter it."),
                       QStringLiteral("Recipient's Covered Individual DOB25: Must be a real date of the form (YYYY-MM-DD).")};
    // In a row too, a DOB replaces the SSN, and a single month is enough coverage.
    QTest::newRow("dependant with a birth date only")
        << Overrides{{"Fname3", QString::fromUtf8("Zoë")}, {"Lname3", "Lee"}, {"DOB3", "2019-07-04"}, {"tick:Mar3", "1"}}
        << QList<int>{} << QStringList{};
    // A person covered in no month: refused, named by row and person.
    QTest::newRow("dependant with no month")
        << Overrides{{"Fname3", QString::fromUtf8("Zoë")}, {"Lname3", "Lee"}, {"DOB3", "2019-07-04"}}
        << QList<int>{noMonthSlot(3)}
        << QStringList{QString::fromUtf8("Recipient's Covered Individual 25 (Zoë Lee): no month of coverage is "
                                         "ticked, so the statement and the file would show the individual covered in "
                                         "no month. Tick All 12 Months or each month covered, or empty the row.")};
    QTest::newRow("row 18 with no month")
        << Overrides{{"Fname18", "Kid"}, {"Lname18", "Lee"}, {"SSN18", "123-45-6788"}} << QList<int>{noMonthSlot(18)}
        << QStringList{QStringLiteral("Recipient's Covered Individual 40 (Kid Lee): no month of coverage is ticked, so "
                                      "the statement and the file would show the individual covered in no month. Tick "
                                      "All 12 Months or each month covered, or empty the row.")};
    // An SSN without dashes is accepted in a row, so just the two names are missing.
    QTest::newRow("row with ssn no name")
        << Overrides{{"SSN2", "123456788"}, {"tick:Feb2", "1"}} << QList<int>{firstNameSlot(2), lastNameSlot(2)}
        << QStringList{QStringLiteral("Recipient's Covered Individual First Name24 is empty: enter it."),
                       QStringLiteral("Recipient's Covered Individual Last Name24 is empty: enter it.")};
    QTest::newRow("row with name only")
        << Overrides{{"Fname18", "Kid"}, {"Lname18", "Lee"}, {"tick:All18", "1"}} << QList<int>{ssnSlot(18)}
        << QStringList{QStringLiteral("Recipient's Covered Individual SSN40: Must be of form XXX-XX-XXXX or XXXXXXXXX "
                                      "and if DOB40 is blank then SSN40 is must.")};
    // The rows use the name limit of Part I: 20 letters, with the one beyond it quoted.
    QTest::newRow("row name 21 chars")
        << Overrides{{"Fname4", QString(21, 'a')}, {"Lname4", "Lee"}, {"DOB4", "2010-05-05"}, {"tick:All4", "1"}}
        << QList<int>{firstNameSlot(4)}
        << QStringList{QStringLiteral("Recipient's Covered Individual First Name26: \"aaaaaaaaaaaaaaaaaaaaa\" is too long "
                                      "for the file, which takes at most 20 characters: \"a\" would be cut off. "
                                      "Shorten it.")};
    QTest::newRow("row 15 no full stop")
        << Overrides{{"SSN15", "123-45-6788"}, {"Lname15", "Lee"}, {"tick:Dec15", "1"}} << QList<int>{firstNameSlot(15)}
        << QStringList{QStringLiteral("Recipient's Covered Individual First Name37 is empty: enter it.")};
    // Row 1 already holds a person in the baseline, so this replaces the names and adds a DOB. The
    // SSN is valid, so it is the DOB slot that fails.
    QTest::newRow("row ssn and dob")
        << Overrides{{"Fname1", "Ann"}, {"Lname1", "Lee"}, {"SSN1", "123-45-6788"}, {"DOB1", "2001-01-01"}, {"tick:All1", "1"}}
        << QList<int>{dobSlot(1)}
        << QStringList{QStringLiteral("Recipient's Covered Individual DOB23 is not required if SSN23 is given.")};
    // A date in month/day/year form is refused. As there is no SSN, the message asks for the right
    // form instead of calling the DOB not required.
    QTest::newRow("row bad dob")
        << Overrides{{"Fname6", "Ann"}, {"Lname6", "Lee"}, {"DOB6", "01/01/2001"}, {"tick:All6", "1"}} << QList<int>{dobSlot(6)}
        << QStringList{QStringLiteral("Recipient's Covered Individual DOB28: Must be a real date of the form (YYYY-MM-DD).")};
    // The file record cannot be without a covered individual.
    QTest::newRow("no covered individual")
        << Overrides{{"Fname1", ""}, {"Lname1", ""}, {"SSN1", ""}, {"tick:All1", ""}} << QList<int>{kNoCoveredSlot}
        << QStringList{fw::rules::noCoveredIndividualMessage()};
    // 40 letters against a limit of 20: the quoted part is everything beyond the limit, 20
    // letters, not just the first one too many.
    QTest::newRow("row long last name")
        << Overrides{{"Fname2", "Ann"}, {"Lname2", QString(40, 'x')}, {"DOB2", "2001-01-01"}, {"tick:All2", "1"}}
        << QList<int>{lastNameSlot(2)}
        << QStringList{QStringLiteral("Recipient's Covered Individual Last Name24: \"%1\" is too long for the file, "
                                      "which takes at most 20 characters: \"%2\" would be cut off. Shorten it.")
                           .arg(QString(40, 'x'), QString(20, 'x'))};
}

void TestGenForms::recipientChecks()
{
    QFETCH(Overrides, changes);
    QFETCH(QList<int>, failed);
    QFETCH(QStringList, messages);
    FormSnapshot s = validRecipient();
    applyChanges(s, changes);
    const RecipientGenCheck r = validateRecipientGen(s);
    // The flags and the full list of messages are compared separately, because their numbers may
    // differ: one message can stand for two failing flags.
    QCOMPARE(failing(r.flags), failed);
    QCOMPARE(r.messages, messages);
    QCOMPARE(r.passed(), failed.isEmpty());
}

void TestGenForms::recipientRowMessages()
{
    // Every row failing at once: rows in order, each row's first name then
    // SSN message, with its own line number; the Part I messages first.
    FormSnapshot s = validRecipient();
    s.setText(QStringLiteral("Fname"), QString());
    // Each row is built to fail in three ways: no first name, a bad SSN, and a DOB beside that
    // SSN. The last name and the all-year box are filled in so that neither of them adds a fourth
    // message.
    for (int k = 1; k <= 18; ++k) {
        s.setText(recipient::rowName(QStringLiteral("Fname"), k), QString());
        s.setText(recipient::rowName(QStringLiteral("SSN"), k), QStringLiteral("bad"));
        s.setText(recipient::rowName(QStringLiteral("DOB"), k), QStringLiteral("1999-01-01"));
        s.setText(recipient::rowName(QStringLiteral("Lname"), k), QStringLiteral("Lee"));
        s.setTick(recipient::allYearBox(k), true);
    }
    const RecipientGenCheck r = validateRecipientGen(s);
    // No row has a first name, so none is a covered individual the file carries.
    QCOMPARE(r.messages.size(), 2 + 18 * 3);
    QCOMPARE(r.messages.at(0), QStringLiteral("Recipient's First Name is empty: enter it."));
    QCOMPARE(r.messages.at(1), fw::rules::noCoveredIndividualMessage());
    QCOMPARE(r.messages.at(2), QStringLiteral("Recipient's Covered Individual First Name23 is empty: enter it."));
    QCOMPARE(r.messages.at(3), QStringLiteral("Recipient's Covered Individual SSN23: Must be of form XXX-XX-XXXX or "
                                              "XXXXXXXXX and if DOB23 is blank then SSN23 is must."));
    QCOMPARE(r.messages.at(4), QStringLiteral("Recipient's Covered Individual DOB23 is not required if SSN23 is given."));
    QCOMPARE(r.messages.last(), QStringLiteral("Recipient's Covered Individual DOB40 is not required if SSN40 is given."));
    // Fourteen rows of three messages and the two at the front come before row 15, so its first
    // message is at index 2 + 42 = 44. Its line number is 15 + 22 = 37.
    QCOMPARE(r.messages.at(2 + 14 * 3),
             QStringLiteral("Recipient's Covered Individual First Name37 is empty: enter it."));
    // The fields these rules judge are coloured by them.
    QVERIFY(recipientColouredFields().contains(qMakePair(QStringLiteral("Mname"), 1)));
    // Each pair joins a field name to the flag that decides its colour. Flag 11 here is the
    // sponsor's name, unlike flag 11 of the employer's checks, which is the issuer's name.
    QVERIFY(recipientColouredFields().contains(qMakePair(QStringLiteral("EmprName"), 11)));
    QVERIFY(recipientColouredFields().contains(qMakePair(QStringLiteral("Lname18"), lastNameSlot(18))));
}

// Copies a record filled in all 18 rows through a snapshot into an empty one and compares the two
// field by field. Each value differs from row to row, so a transfer that mixed up two rows or two
// columns would show.
void TestGenForms::recipientTransferRoundTrip()
{
    RecipientGENInfo r;
    r.setName(QStringLiteral("Jane"));
    r.setLName(QStringLiteral("Roe"));
    r.setSSN(QStringLiteral("123-45-6788"));
    r.setState(QStringLiteral("Utah-UT"));
    r.setPolicyOrigin(QStringLiteral("C"));
    r.setShop(QStringLiteral("shop"));
    r.setSelf(true);
    r.setCorrected(true);
    for (int k = 1; k <= 18; ++k) {
        r.setFieldValue(recipient::rowName(QStringLiteral("CName"), k), QStringLiteral("Kid%1").arg(k));
        r.setFieldValue(recipient::rowName(QStringLiteral("CMName"), k), QStringLiteral("M%1").arg(k));
        r.setFieldValue(recipient::rowName(QStringLiteral("CLName"), k), QStringLiteral("Roe%1").arg(k));
        // The row number is padded to four digits after five zeros, giving nine in all: row 7
        // becomes 000000007. The transfer does not judge its values, so it does not matter that
        // this would fail as an SSN.
        r.setFieldValue(recipient::rowName(QStringLiteral("SSN"), k), QStringLiteral("00000%1").arg(k, 4, 10, QChar('0')));
        r.setFieldValue(recipient::rowName(QStringLiteral("DOB"), k), QStringLiteral("2010-01-%1").arg(k, 2, 10, QChar('0')));
        // A row gets either the all-year box or a month, never both, because months win and the
        // all-year flag would be lost on the trip. Odd rows take the all-year box. Even rows take
        // month k % 12, an index from 0 to 11: row 2 uses 2, row 12 uses 0 and row 18 uses 6.
        if (k % 2)
            r.setFieldValue(recipient::allYearBox(k), true);
        else
            r.setFieldValue(recipient::monthBox(k % 12, k), true);
    }
    r.setPK(4);
    r.setCompany_FK(2);
    r.setRecordID(11);

    RecipientGENInfo back;
    // The keys are set alike in both records, so the comparison of fields does not depend on the
    // snapshot carrying them.
    back.setPK(4);
    back.setCompany_FK(2);
    back.setRecordID(11);
    snapshotToRecipient(recipientToSnapshot(r), back);
    // Walks the record's own table of fields, so a new field is compared without a change here. It
    // proves something only if the field was given a value above: left at its default, it would be
    // equal even if the transfer forgot it. The field's name is printed on failure.
    for (const auto& f : RecipientGENInfo::fields())
        QVERIFY2(f.get(back) == f.get(r), f.name);

    // Row 1 is trimmed, later rows are kept as typed.
    FormSnapshot s = recipientToSnapshot(r);
    s.setText(QStringLiteral("Fname1"), QStringLiteral("  Ann "));
    // The same text as in row 1, so the two results differ only by the rule for the row.
    s.setText(QStringLiteral("Fname2"), QStringLiteral("  Ann "));
    snapshotToRecipient(s, back);
    QCOMPARE(back.getCName1(), QStringLiteral("Ann"));
    QCOMPARE(back.getCName2(), QStringLiteral("  Ann "));
}

// Shows how a row's thirteen stored flags become one of three states, and that showing and saving
// a row follows the same choice.
void TestGenForms::recipientRowBoxes()
{
    RecipientGENInfo r;
    r.setAll1(true);
    // Row 6 gets both kinds of flag, which the form does not show together. This is the case in
    // which one of them has to give way.
    r.setAll6(true);
    r.setMar6(true);
    r.setDec18(true);
    QCOMPARE(rowBoxesFor(r, 1), RowBoxes::AllYear);
    QCOMPARE(rowBoxesFor(r, 6), RowBoxes::Months);
    QCOMPARE(rowBoxesFor(r, 18), RowBoxes::Months);
    // A row with no flag at all has a state of its own, apart from all year and months.
    QCOMPARE(rowBoxesFor(r, 2), RowBoxes::Untouched);

    // Months win: the row 6 all-year flag is not shown, so a save clears it.
    const FormSnapshot s = recipientToSnapshot(r);
    QVERIFY(s.tick(QStringLiteral("All1")));
    QVERIFY(!s.tick(QStringLiteral("All6")));
    QVERIFY(s.tick(QStringLiteral("Mar6")));
    RecipientGENInfo back;
    snapshotToRecipient(s, back);
    QVERIFY(!back.getAll6());
    QVERIFY(back.getMar6());
    QVERIFY(back.getDec18());
    // The rows account for 18 * 13 = 234 boxes, twelve months and one for all year in each, which
    // leaves 5 outside them. Adding a box to the form means raising this number.
    QCOMPARE(recipientBoxes().size(), 239);
    // Each row has five texts, the three parts of the name, the SSN and the DOB: 18 * 5 = 90,
    // which leaves 27 outside the rows.
    QCOMPARE(recipientTextFields().size(), 117);
}

// Follows the employer's record into the sponsor and issuer parts of the recipient's form, then
// the sponsor part into a sponsor record and back.
void TestGenForms::sponsorAndIssuer()
{
    CompanyGENInfo e;
    e.setName(QStringLiteral("Acme"));
    e.setTaxID1(QStringLiteral("12-3456789"));
    e.setAddress(QStringLiteral("1 Main"));
    e.setCity(QStringLiteral("Dover"));
    e.setState(QStringLiteral("Delaware-DE"));
    e.setZip(QStringLiteral("19901"));
    e.setCountry(QStringLiteral("US"));
    e.setIssuerName(QStringLiteral("Ins"));
    e.setIssuerCtPhone(QStringLiteral("5551234567"));
    e.setIssuerZip(QStringLiteral("10001"));

    // Both calls fill the same snapshot under different names, Empr... and Isr_..., so the second
    // must not clear what the first has written.
    FormSnapshot s;
    employerToSponsorSnapshot(e, s);
    issuerToSnapshot(e, s);
    QCOMPARE(s.text(QStringLiteral("EmprName")), QStringLiteral("Acme"));
    QCOMPARE(s.text(QStringLiteral("EmprState")), QStringLiteral("Delaware-DE"));
    QCOMPARE(s.text(QStringLiteral("EmprZIP")), QStringLiteral("19901"));
    QCOMPARE(s.text(QStringLiteral("Isr_Phone")), QStringLiteral("5551234567"));
    QCOMPARE(s.text(QStringLiteral("Isr_ZIP")), QStringLiteral("10001"));

    // Edited as a user might leave it; the blanks at both ends must be gone once the sponsor
    // record is filled.
    s.setText(QStringLiteral("EmprCity"), QStringLiteral("  Dover  "));
    // The box is ticked by hand so that the value found in the record cannot be a default.
    s.setTick(QStringLiteral("Empr_CheckBox"), true);
    RecipientGENInfo1 sp;
    snapshotToSponsor(s, sp);
    QVERIFY(sp.getSponCheck());
    QCOMPARE(sp.getSCity(), QStringLiteral("Dover"));
    // The fields not edited since must reach the sponsor record just as the employer's record gave
    // them.
    QCOMPARE(sp.getSEIN(), QStringLiteral("12-3456789"));
    QCOMPARE(sp.getSCountry(), QStringLiteral("US"));

    // A fresh snapshot, so what is read from it can only have come from the sponsor record.
    FormSnapshot again;
    sponsorToSnapshot(sp, again);
    QVERIFY(again.tick(QStringLiteral("Empr_CheckBox")));
    QCOMPARE(again.text(QStringLiteral("EmprCity")), QStringLiteral("Dover"));
}

// Pins down the fixed text by its length, its beginning, its end and its line breaks, so that a
// slip in the layout is noticed without the whole text being repeated here.
void TestGenForms::instructions()
{
    const QString t = recipientInstructions();
    // The length counts QString's 16-bit units, blanks and line breaks included. Any change of
    // wording, even by one blank, needs a new number.
    QCOMPARE(t.size(), 2161);
    QVERIFY(t.startsWith(QStringLiteral("   1095-B\n\n\r    Lines 1-7:  Enter")));
    // Carriage returns are counted apart because they follow line feeds here, as "\n\r", the
    // reverse of the usual order. An editor or tool that tidies line ends would change the count.
    QCOMPARE(t.count(u'\r'), 4 + 4);
    QVERIFY(t.contains(QStringLiteral("\n                G.Individual coverage health reimbursement arrangement(HRA)\n\r")));
    // The text stops at the full stop, with no line break after it.
    QVERIFY(t.endsWith(QStringLiteral("can be found in Continuation Sheet(s).")));
}

// The class is declared in this source file, so the moc output has to be included below it.
// Without that include the code behind Q_OBJECT would be missing at link time.
FW_TEST_GUILESS_MAIN(TestGenForms)
#include "tst_genforms.moc"
