/*
 * Builds the parts that the e-file's records share (names, addresses, SSN checks, the group naming
 * a corrected record) and decides which records can be filed. The write functions send elements
 * through an Emit and report to it as they go: a problem keeps the record out of the file, a note
 * only tells of a changed or doubtful value. RecordCheck runs the caller's writer over each record
 * against a sizing report, sorts the records into the plan's lists and adds up the bytes of those
 * kept. Its closing steps read what the batches gathered, so they come after the last batch. Once
 * the real file is written, finishMessage decides whether it stands and closes its elements.
 */
#include "efile/AirEmit.h"

#include "efile/AirFiles.h"
#include "records/IdentityRules.h"
#include "records/KeptEFileKind.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

namespace fw::efile::detail {

// The person's label is built here, from the pointers to the name and SSN, so a record without
// problems or notes never pays for it. With m_labelOut set, the label goes there once and the text
// comes back bare; otherwise the label is put before the text.
QString Emit::labelled(const QString& what) const
{
    const QString who = !m_kind.isEmpty() ? personLabel(QString(m_kind), *m_first, *m_last, *m_ssn) : m_who;
    if (m_labelOut) {
        if (m_labelOut->isEmpty())
            *m_labelOut = who;
        return what;
    }
    return who.isEmpty() ? what : who + QStringLiteral(": ") + what;
}

// Does nothing when no list was given or the Emit is muted, so the write functions can report
// without asking whether anyone listens.
void Emit::problem(const QString& what)
{
    if (m_problems && !m_muted)
        m_problems->append(labelled(what));
}

void Emit::note(const QString& what)
{
    if (m_notes && !m_muted)
        m_notes->append(labelled(what));
}

// Tells a blank field from one that holds text but nothing that can be filed. Callers also use it
// for names of punctuation alone, so the stored text is quoted to show the user what was entered.
QString emptyReason(const QString& what, const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return QStringLiteral("%1 is empty.").arg(what);
    return QStringLiteral("%1 \"%2\" has no letter the tax authority's files accept: they take plain Latin "
                          "letters (A to Z) only. Enter it in Latin letters.")
        .arg(what, stored.trimmed());
}

namespace {
// filedText's work: the text filed is the stored text itself when it is
// filed as it stands (answered without a copy), else made into `made`.
const QString& filedInto(Emit& e, const Label& what, const QString& stored, TextKind kind, int room, QString& made,
                         Filed known = Filed::Changed)
{
    // The caller has already classified this text with filedAs, so the check is not repeated. The
    // answer refers to stored or to made, and both must outlive its use.
    if (known == Filed::AsStored)
        return stored;
    // An empty text is not reported here: whether the field may be empty is known only to the
    // caller, which tests the result. The same holds for a text that fits to nothing, below.
    if (stored.isEmpty())
        return made;
    // What the report would find for a text filed as it stands: nothing. A
    // street's report is taken whole (its two lines are told apart below).
    if (kind != TextKind::Street && fw::filedAsStored(stored, kind, room))
        return stored;
    const FitReport fit = fitReport(stored, kind, room);
    if (fit.whole.isEmpty())
        return made;
    // A street's length is its two lines', which writeStreet tells. The
    // report holds for that room too: only its limit depends on the room,
    // and it is the same.
    if (const QString why = filingProblem(fit, kind, kind == TextKind::Street ? fit.limit : room); !why.isEmpty()) {
        // The text is cut to the limit and still handed back, so the rest of the record can be
        // written and its other problems found in the same pass.
        e.problem(QStringLiteral("%1 \"%2\" %3").arg(what.text(), stored.trimmed(), why));
        made = fit.whole.left(fit.limit);
        return made;
    }
    if (fit.changed)
        e.note(QStringLiteral("%1 \"%2\" is filed as \"%3\": %4.").arg(what.text(), stored.trimmed(), fit.whole, kindTakes(kind)));
    made = fit.whole;
    return made;
}
} // namespace

// The form for callers that keep the text: it returns a value, not a reference into the arguments.
QString filedText(Emit& e, const Label& what, const QString& stored, TextKind kind, int room)
{
    QString made;
    return filedInto(e, what, stored, kind, room, made);
}

// Sorts a text once, so that a caller writing the same name several times can pass the answer on
// to writePersonName. Only AsStored saves work there; Nothing and Changed take the full path.
Filed filedAs(const QString& stored, TextKind kind)
{
    if (fw::filedAsStored(stored, kind))
        return Filed::AsStored;
    return fitText(stored, kind).isEmpty() ? Filed::Nothing : Filed::Changed;
}

// Rows count from 0 and the label from 1, so row 0 reads "covered individual 1". Both names go in
// with one arg call, so that a "%3" within the first name would not be taken for the place of the
// last.
QString coveredLabel(int row, const QString& first, const QString& last)
{
    return QStringLiteral("covered individual %1 (%2 %3)")
        .arg(row + 1)
        .arg(fitText(first, TextKind::PersonName), fitText(last, TextKind::PersonName));
}

// An empty name is reported by the letter-or-digit test, since filedText says nothing of it. The
// elements are written even then, as the problem already keeps the record out.
void writeBusinessName(Emit& e, const QString& stored, const QString& whose, int room)
{
    const QString what = QStringLiteral("%1 name").arg(whose);
    const QString name = filedText(e, what, stored, TextKind::BusinessName, room);
    // Punctuation alone ("--", "&") names no one, though the file would take it.
    if (!std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        e.problem(emptyReason(what, stored));
    e.raw(QLatin1StringView("<p1:BusinessName>"));
    e.el(QLatin1StringView("<p1:BusinessNameLine1Txt>"), name);
    e.raw(QLatin1StringView("</p1:BusinessName>"));
}

namespace {

// Files a street on one line or two. The cases run from worst to mildest, and just one is told:
// nothing left to file, characters lost, too long even for two lines, split on two, or merely
// changed.
void writeStreet(Emit& e, const Address& a, const QString& ext)
{
    // A street filed as it stands fits its first line: nothing to tell.
    if (fw::filedAsStored(a.street, TextKind::Street)) {
        e.el(ext, QLatin1StringView("AddressLine1Txt"), a.street);
        return;
    }
    const QString of = a.owner.isEmpty() ? QString() : QStringLiteral(" of ") + a.owner;
    // Made only for a problem or a note.
    const auto what = [&of] { return QStringLiteral("the street address") + of; };
    const FitReport fit = fitReport(a.street, TextKind::Street);
    QString first, second;
    if (fit.whole.isEmpty()) {
        e.problem(emptyReason(what(), a.street));
    } else if (!fit.lost.isEmpty()) {
        // Called only for the problem it reports; its result is dropped because the cut text is
        // taken from the fit report on the next line.
        filedText(e, what, a.street, TextKind::Street); // names what would be lost
        first = fit.whole.left(fit.limit);
    } else if (!fw::splitStreet(fit.whole, first, second)) {
        e.problem(QStringLiteral("%1 \"%2\" %3").arg(what(), a.street.trimmed(), filingProblem(a.street, TextKind::Street)));
        first = fit.whole.left(fit.limit);
        // After a failed split only the cut first line is written, whatever splitStreet left in
        // second.
        second.clear();
    } else if (!second.isEmpty()) {
        e.note(QStringLiteral("%1 \"%2\" is longer than one address line (%3 characters): it is filed on two, "
                              "\"%4\" and \"%5\"%6.")
                   .arg(what(), a.street.trimmed())
                   .arg(fit.limit)
                   .arg(first, second, fit.changed ? QStringLiteral("; ") + kindTakes(TextKind::Street) : QString()));
    } else if (fit.changed) {
        e.note(QStringLiteral("%1 \"%2\" is filed as \"%3\": %4.")
                   .arg(what(), a.street.trimmed(), first, kindTakes(TextKind::Street)));
    }
    // The first line is written even when empty, the second only when the street was split.
    e.el(ext, QLatin1StringView("AddressLine1Txt"), first);
    if (!second.isEmpty())
        e.el(ext, QLatin1StringView("AddressLine2Txt"), second);
}

} // namespace

// Writes either the US or the foreign group, as a.foreign says; the two differ in which fields
// must be filled. The city and the ZIP elements are written with common, the others with ext. The
// elements go out in a fixed order, so keep it when adding one, even though the checks before them
// may run in any order.
void writeAddress(Emit& e, const Address& a, const QString& ext, const QString& common)
{
    const QString of = a.owner.isEmpty() ? QString() : QStringLiteral(" of ") + a.owner;
    if (!a.foreign) {
        e.open(ext, QLatin1StringView("USAddressGrp"));
        writeStreet(e, a, ext);
        const auto cityWhat = [&of] { return QStringLiteral("the city") + of; };
        const QString city = filedText(e, cityWhat, a.city, TextKind::City);
        const QString state = usStateCode(a.state);
        // The ZIP code is read together with the state, so a change of state can alter what is
        // reported for the same ZIP.
        const UsZip zip = usZip(a.zip, a.state);
        if (city.isEmpty())
            e.problem(emptyReason(QStringLiteral("the city") + of, a.city));
        // The US address has no place for a country: one of another land
        // would be lost.
        if (!fw::namesUnitedStates(a.country, a.state) && !a.country.trimmed().isEmpty())
            e.problem(fw::territoryNamed(a.country).isEmpty()
                          ? QStringLiteral("the country%1 \"%2\" is not the United States, and the file carries this "
                                           "address as one in the US, without a country.")
                                .arg(of, a.country.trimmed())
                          : QStringLiteral("the country%1 \"%2\" is a US territory, but the state \"%3\" is not it, "
                                           "and the file carries this address as one in the US, with its state's "
                                           "code and without a country.")
                                .arg(of, a.country.trimmed(), a.state));
        // The test is on the code that would be filed, while the message quotes the state as
        // stored, which is what the user can find and correct.
        if (state.isEmpty())
            e.problem(QStringLiteral("the state%1 \"%2\" is not a US state.").arg(of, a.state));
        // One report at most: an empty ZIP, then one that cannot be used, then a note for one that
        // is filed in another form than stored.
        if (a.zip.trimmed().isEmpty())
            e.problem(QStringLiteral("the ZIP code%1 is empty.").arg(of));
        else if (!zip.ok())
            e.problem(QStringLiteral("the ZIP code%1 %2").arg(of, fw::usZipProblem(a.zip, a.state)));
        else if (zip.changed())
            e.note(of.isEmpty() ? fw::usZipNote(a.zip, zip) + QLatin1Char('.')
                                : QStringLiteral("the ZIP code%1: %2.").arg(of, fw::usZipNote(a.zip, zip)));
        e.el(common, QLatin1StringView("CityNm"), city);
        e.el(ext, QLatin1StringView("USStateCd"), state);
        e.el(common, QLatin1StringView("USZIPCd"), zip.five);
        if (!zip.plus4.isEmpty())
            e.el(common, QLatin1StringView("USZIPExtensionCd"), zip.plus4);
        e.close(ext, QLatin1StringView("USAddressGrp"));
        return;
    }
    e.open(ext, QLatin1StringView("ForeignAddressGrp"));
    writeStreet(e, a, ext);
    const QString city = filedText(e, QStringLiteral("the city") + of, a.city, TextKind::City);
    // A country known by a code is filed as CountryCd; without a code its name is fitted and filed
    // as CountryNm. One of the two is always written.
    const CountryValue country = countryValue(a.country);
    if (country.isEmpty())
        e.problem(QStringLiteral("the country of the foreign address%1 is empty.").arg(of));
    const QString countryName =
        country.code.isEmpty() ? filedText(e, QStringLiteral("the country") + of, a.country, TextKind::CountryName)
                               : QString();
    const QString province = filedText(e, QStringLiteral("the province or state") + of, a.state, TextKind::Province);
    const QString postal = filedText(e, QStringLiteral("the postal code") + of, a.zip, TextKind::PostalCode);
    // A value that leaves nothing to file ("--") is never left out quietly.
    const auto dropped = [&](const QString& what, const QString& stored, const QString& filed, TextKind kind) {
        // A blank field passes without a word, since city, province and postal code may be left
        // out of a foreign address. Only text that was entered and came to nothing is a problem.
        if (filed.isEmpty() && !stored.trimmed().isEmpty())
            e.problem(QStringLiteral("%1%2 \"%3\" %4").arg(what, of, stored.trimmed(), filingProblem(stored, kind)));
    };
    dropped(QStringLiteral("the city"), a.city, city, TextKind::City);
    dropped(QStringLiteral("the province or state"), a.state, province, TextKind::Province);
    dropped(QStringLiteral("the postal code"), a.zip, postal, TextKind::PostalCode);
    if (!city.isEmpty())
        e.el(common, QLatin1StringView("CityNm"), city);
    if (!country.code.isEmpty())
        e.el(ext, QLatin1StringView("CountryCd"), country.code);
    else
        e.el(ext, QLatin1StringView("CountryNm"), countryName);
    if (!province.isEmpty())
        e.el(ext, QLatin1StringView("ForeignProvinceNm"), province);
    if (!postal.isEmpty())
        e.el(ext, QLatin1StringView("ForeignPostalCd"), postal);
    e.close(ext, QLatin1StringView("ForeignAddressGrp"));
}

// Writes the three name parts; first and last are required, the middle one is optional. firstFiled
// and lastFiled carry an earlier answer of filedAs for just those texts: passing AsStored for
// another text would file it unchecked.
void writePersonName(Emit& e, const QString& ext, const QString& first, const QString& middle, const QString& last,
                     const Label& what, Filed firstFiled, Filed lastFiled)
{
    // The texts that name the parts are made only for a problem or a note.
    const auto firstWhat = [&what] { return QStringLiteral("the first name of the %1").arg(what.text()); };
    const auto middleWhat = [&what] { return QStringLiteral("the middle name of the %1").arg(what.text()); };
    const auto lastWhat = [&what] { return QStringLiteral("the last name of the %1").arg(what.text()); };
    // Names filed as they stand (nearly all) are not copied.
    QString madeFirst, madeMiddle, madeLast;
    // f, m and l refer either to the arguments or to the three strings declared above, so those
    // strings must stay in scope until the elements are written.
    const QString& f = filedInto(e, firstWhat, first, TextKind::PersonName, -1, madeFirst, firstFiled);
    const QString& m = filedInto(e, middleWhat, middle, TextKind::PersonName, -1, madeMiddle);
    const QString& l = filedInto(e, lastWhat, last, TextKind::PersonName, -1, madeLast, lastFiled);
    // Punctuation alone ("-", "--") is no name, though the file would take it.
    if (!fw::nameHasLetter(f))
        e.problem(emptyReason(firstWhat(), first));
    // A middle name of punctuation alone would be left out: the record is
    // not filed without it.
    if (!fw::isBlank(middle) && !fw::nameHasLetter(m))
        e.problem(QStringLiteral("%1 \"%2\" has no letter, so the file would leave it out. Correct it, or empty it.")
                      .arg(middleWhat(), middle.trimmed()));
    if (!fw::nameHasLetter(l))
        e.problem(emptyReason(lastWhat(), last));
    e.el(ext, QLatin1StringView("PersonFirstNm"), f);
    if (!m.isEmpty())
        e.el(ext, QLatin1StringView("PersonMiddleNm"), m);
    e.el(ext, QLatin1StringView("PersonLastNm"), l);
}

// Takes both the bare digits, which are judged, and the stored text, which is quoted when the
// length is wrong. A nine-digit number that cannot be a person's is shown by its last four digits
// only.
void checkSsn(Emit& e, const QString& digits, const QString& stored, const Label& whose)
{
    if (digits.size() != 9) {
        // Seven or eight digits are told as the rules tell them.
        const QString why = fw::ssnDroppedZeroReason(stored);
        e.problem(why.isEmpty() ? QStringLiteral("the SSN of %1 is not 9 digits.").arg(whose.text())
                                : QStringLiteral("the SSN %1 of %2 %3").arg(stored.trimmed(), whose.text(), why));
    } else if (const QString why = fw::ssnUnissuedReason(digits); !why.isEmpty()) {
        e.problem(QStringLiteral("the SSN of %1 (ending %2) cannot be a person's: %3.").arg(whose.text(), digits.right(4), why));
    }
}

// Names a record in the reports. With kind "Employee", no name and the digits 123456789 it gives
// "Employee (no name) (SSN ending 6789)"; with fewer than four digits the SSN part is left out.
QString personLabel(const QString& kind, const QString& first, const QString& last, const QString& ssn)
{
    // The outer trim removes the joining space when the first or the last name is blank, so two
    // blank names leave an empty string.
    const QString name = (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
    const QString label = name.isEmpty() ? kind + QStringLiteral(" (no name)") : kind + QLatin1Char(' ') + name;
    const QString digits = digitsOnly(ssn);
    return digits.size() >= 4 ? label + QStringLiteral(" (SSN ending %1)").arg(digits.right(4)) : label;
}

// Ids count from 1, so 0 or a negative number means that none was stored. An empty list counts as
// usable.
bool idsUsable(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (id < 1)
            return false;
    return true;
}

// Gives the reason a record cannot be corrected, or an empty text when it can. The reason of its
// filing state comes first; a state that allows a correction still fails when the submission or
// record id is below 1, as the correction could not point to the earlier record, and it is then
// told as never filed.
QString notCorrectable(fw::Filing filing, int storedSubmission, int storedRecord, bool testRun, bool testDatabase)
{
    const QString why = fw::notCorrectableReason(filing, testRun, testDatabase);
    if (!why.isEmpty() || idsUsable({storedSubmission, storedRecord}))
        return why;
    return fw::notCorrectableReason(fw::Filing::Never, testRun);
}

bool correctable(fw::Filing filing, int storedSubmission, int storedRecord, bool testRun, bool testDatabase)
{
    return notCorrectable(filing, storedSubmission, storedRecord, testRun, testDatabase).isEmpty();
}

// Writes the group that points to the record being corrected. At most one finding is told: not
// correctable, filed in another submission than the one named (tested only when c.named is above
// 0), or, as a note, not surely filed.
void writeCorrectedGroup(Emit& e, const QString& ext, const CorrectedRecord& c)
{
    if (const QString why = notCorrectable(c.filing, c.submission, c.record, c.testRun, c.testDatabase); !why.isEmpty())
        e.problem(why);
    else if (c.named > 0 && c.submission != c.named)
        e.problem(QStringLiteral("is marked CORRECTED and was filed in submission %1, not in submission %2, which "
                                 "this correction names.")
                      .arg(c.submission)
                      .arg(c.named));
    else if (c.filing == fw::Filing::Unsure)
        e.note(fw::unsureCorrectionNote());
    e.raw(QLatin1StringView("<p1:CorrectedRecordRecipientGrp>"));
    // The id joins receipt, submission and record with bars: submission 2 and record 15 give the
    // receipt followed by "|2|15".
    e.el(QLatin1StringView("<p1:CorrectedUniqueRecordId>"), c.receipt + QLatin1Char('|') + QString::number(c.submission)
             + QLatin1Char('|') + QString::number(c.record));
    e.raw(QLatin1StringView("<p1:CorrectedRecRecipientPrsnName>"));
    writePersonName(e, ext, c.first, c.middle, c.last, c.who);
    e.raw(QLatin1StringView("</p1:CorrectedRecRecipientPrsnName>"));
    // The number is optional here: without a stored one the element is left out, and no problem is
    // raised.
    if (!c.ssn.isEmpty())
        e.el(QLatin1StringView("<p1:CorrectedRecRecipientTIN>"), c.ssn);
    e.raw(QLatin1StringView("</p1:CorrectedRecordRecipientGrp>"));
}

// Drops repeated keys and keeps the order of first appearance: 7, 3, 7, 5 becomes 7, 3, 5. The
// sorted copy only answers whether there is a repeat; it is never returned, because the order of
// the keys must hold.
QList<int> distinctKeys(const QList<int>& keys)
{
    // A selection seldom holds a key twice: sorted, a copy shows that in
    // less time than a set of every key is made.
    std::vector<int> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        return keys;
    QList<int> unique;
    QSet<int> seen;
    for (int key : keys)
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(key);
        }
    return unique;
}

// m_kept starts at what the sizing report already holds, so text written to it before the first
// record counts in the size.
RecordCheck::RecordCheck(AirPlan& plan, TextReport& sizing, fw::JobProgress* progress)
    : m_plan(plan), m_sizing(sizing), m_progress(progress), m_kept(sizing.GetSize())
{
}

namespace {
// The characters of a record id in the file.
qint64 decimalDigits(int id)
{
    // One character for the first digit and one more for a minus sign: 1234 gives 4, -45 gives 3.
    // The value is widened before it is negated, since the lowest int has no positive counterpart
    // in an int.
    qint64 n = id < 0 ? 2 : 1;
    for (qint64 v = id < 0 ? -qint64(id) : id; v >= 10; v /= 10)
        ++n;
    return n;
}
} // namespace

// Checks n records, calling info and then write for each index in turn. False means the job was
// cancelled; the plan then holds whatever was sorted so far. Totals run on from one batch to the
// next.
bool RecordCheck::batch(qsizetype n, const std::function<Record(qsizetype)>& info,
                        const std::function<void(qsizetype, Emit&)>& write)
{
    if (m_progress && m_progress->cancelled())
        return false;
    // The records are checked on the thread that read them: a record's
    // check costs about half its read, and more threads only contend for
    // the cores, the caches and the allocator (measured with bench_efile).
    Record record;
    QString person; // who the problems and notes are about
    QStringList problems, notes;
    for (qsizetype i = 0; i < n; ++i) {
        record = info(i);
        // Both a missing record and one of another employer add to foreignKeys, which
        // nothingToFile compares with the number chosen; only the key lists tell them apart.
        // Neither is written or sized.
        if (record.ofOtherEmployer) {
            ++m_plan.foreignKeys;
            (record.missing ? m_plan.notFound : m_plan.ofOtherEmployer) << record.key;
            continue;
        }
        person.clear();
        problems.clear();
        notes.clear();
        NoteCounts counts{};
        // The report keeps growing with records that are later left out, so a record's size is the
        // difference before and after it, and only m_kept tells the size of the file.
        const qint64 before = m_sizing.GetSize();
        {
            Emit e(&m_sizing, &problems, &notes);
            e.setCounts(&counts);
            e.keepLabelApart(&person);
            write(i, e);
        }
        const qint64 bytes = m_sizing.GetSize() - before;
        // A corrected record names its person twice.
        problems.removeDuplicates();
        notes.removeDuplicates();
        // Tested before the correction, so a void form marked CORRECTED neither asks for a receipt
        // ID nor counts as left out.
        if (const QString why = neverFiledReason(record.voided); !why.isEmpty()) {
            // What else the record holds does not matter: it is not filed.
            m_plan.problems.addRecord(person, {why});
            ++m_plan.voided;
            continue;
        }
        if (record.corrected) {
            m_needReceipt = true;
            // A correction of a record never filed cannot be left out quietly:
            // the user believes an earlier form is corrected.
            if (!correctable(record.filing, record.storedSubmission, record.storedRecord, m_testRun, m_testDatabase)) {
                m_plan.problems.addRecord(person, problems);
                ++m_plan.neverFiledCorrections;
                ++m_plan.leftOut;
                continue;
            }
        }
        if (problems.isEmpty()) {
            // Written with record id 0: the real id's digits replace its one.
            const int id = m_firstRecordId + int(m_plan.writable.size());
            // Ids follow the writable records without gaps, so this must run before the key is
            // appended. With first id 1 and 11 records kept, the id is 12: a record sized at 800
            // bytes adds 800 - 1 + 2 = 801.
            m_kept += bytes - 1 + decimalDigits(id);
            m_plan.writable.append(record.key);
            if (record.corrected) {
                // Corrections are grouped by the submission they were filed in, for correctedIn.
                // Only the first kCorrectedNamed people are kept by name, while count goes on.
                CorrectedIn& in = m_correctedIn[record.storedSubmission];
                if (in.people.size() < kCorrectedNamed)
                    in.people << record.person;
                ++in.count;
            }
            if (!record.corrected && !fw::filedForReal(record.filing, m_testDatabase))
                ++m_neverFiled;
            // These counters are independent, not a partition: a record is tested for each, and
            // the second count in each block leaves out those marked CORRECTED.
            if (fw::filedForReal(record.filing, m_testDatabase)) {
                ++m_plan.alreadyFiled;
                if (!record.corrected)
                    ++m_plan.filedNotCorrected;
            }
            if (fw::filedUnknown(record.filing, m_testDatabase)) {
                ++m_plan.filedUnknown;
                m_plan.notCorrectedUnknown += record.corrected ? 0 : 1;
            }
            if (fw::filedUnsure(record.filing, m_testDatabase)) {
                ++m_plan.filedUnsure;
                m_plan.notCorrectedUnsure += record.corrected ? 0 : 1;
            }
            m_plan.notes.addRecord(person, notes);
            // Counted notes are added only for records that will be filed, so the totals in the
            // notes match the file.
            for (size_t k = 0; k < m_counts.size(); ++k)
                m_counts[k] += counts[k];
        } else {
            m_plan.problems.addRecord(person, problems);
            ++m_plan.leftOut;
        }
    }
    if (m_progress) {
        // Advances by the whole batch, records skipped or left out included, so that the progress
        // reaches its end.
        m_progress->advance(n);
        if (m_progress->cancelled())
            return false;
    }
    return true;
}

// Gives the one submission that the corrections refer to. No value means either no corrections or
// several submissions, which *split tells apart; in the second case the blocking lines are added
// here. split must not be null.
std::optional<int> RecordCheck::correctedIn(const QList<fw::KeptEFile>& kept, bool* split)
{
    *split = m_correctedIn.size() > 1;
    if (m_correctedIn.isEmpty())
        return std::nullopt;
    if (!*split)
        return m_correctedIn.firstKey();
    // Lines the check list shows whole at the screen's width, what to do
    // last, on its own line.
    m_plan.blocking << QStringLiteral("The forms marked CORRECTED were filed in %1 different e-files:")
                           .arg(m_correctedIn.size());
    for (auto it = m_correctedIn.cbegin(); it != m_correctedIn.cend(); ++it) {
        // The bare number stands unless a kept e-file of that submission also counts for this kind
        // of run, test or real.
        QString which = QStringLiteral("submission %1").arg(it.key());
        for (const fw::KeptEFile& e : kept)
            if (e.submission == it.key() && fw::counts(e.kind, m_testRun)) {
                which = fw::keptEFileWords(e);
                break;
            }
        QString people = it->people.join(QStringLiteral("; "));
        // With 12 forms and 5 people kept by name, the line ends "; and 7 more".
        if (it->count > it->people.size())
            people += QStringLiteral("; and %1 more").arg(it->count - it->people.size());
        m_plan.blocking << QStringLiteral("Filed in %1: %2.").arg(which, people);
    }
    m_plan.blocking << QStringLiteral("A correction names the e-file it corrects by the receipt ID the tax authority "
                                      "gave it, one receipt ID to a run.")
                    << QStringLiteral("Correct them in one run per e-file: choose only the forms filed in one of "
                                      "them, type that e-file's receipt ID and create the e-file; then do the same "
                                      "for the %1.")
                           .arg(m_correctedIn.size() == 2 ? QStringLiteral("other") : QStringLiteral("others"));
    return std::nullopt;
}

// Turns the totals into one line for each kind that occurred. They are set back to zero, so a
// second call does not repeat the lines.
void RecordCheck::tellCounted()
{
    for (size_t k = 0; k < m_counts.size(); ++k)
        if (m_counts[k] > 0)
            m_plan.notes.addLine(countedNoteLine(CountedNote(k), m_counts[k]));
    m_counts = {};
}

QString countedNoteLine(CountedNote note, qint64 records)
{
    // The English locale groups the digits the same way on any computer: 1200 reads "1,200".
    const QString n = QLocale(QLocale::English).toString(records);
    switch (note) {
    case CountedNote::AgeNotAsked:
        return QStringLiteral("the age is filed only with codes 1L\u20131U: not filed for %1 %2")
            .arg(n, records == 1 ? QStringLiteral("employee") : QStringLiteral("employees"));
    case CountedNote::StartMonthEmpty:
        return QStringLiteral("the plan start month is empty: filed as 00 (no health plan) for %1 %2; enter it where "
                              "a plan is offered")
            .arg(n, records == 1 ? QStringLiteral("employee") : QStringLiteral("employees"));
    // Kinds is no note and gets an empty text. With no default case, a compiler can warn when a
    // new kind is added without its line.
    case CountedNote::Kinds: break;
    }
    return QString();
}

// The receipt ID matters only once a batch has met a form marked CORRECTED that is not void, so
// call this after the batches. A bad ID goes to blocking, not to one record's problems.
void RecordCheck::checkReceipt(fw::FormFamily family, const QString& receipt)
{
    if (!m_needReceipt)
        return;
    if (const QString why = receiptIdProblem(family, receipt); !why.isEmpty())
        m_plan.blocking << why;
}

// Picks the most exact reason that explains the whole selection. Of 5 chosen, 5 foreign gives the
// first message; 2 foreign and 3 void give the second; any other mix gets the general one.
QString nothingToFile(Family family, const AirPlan& plan, qsizetype chosen)
{
    const bool gen = family == Family::GEN;
    if (chosen == plan.foreignKeys)
        return gen ? QStringLiteral("No 1095-B recipient of this employer is selected.")
                   : QStringLiteral("No 1095-C employee of this employer is selected.");
    if (plan.voided > 0 && plan.voided + plan.foreignKeys == chosen)
        return QStringLiteral("Every %1 chosen is marked VOID (listed below), and a void form is not filed: there "
                              "is nothing to file. Untick VOID for a form that is to be filed.")
            .arg(gen ? QStringLiteral("1095-B recipient") : QStringLiteral("1095-C employee"));
    return gen ? QStringLiteral("No selected 1095-B recipient of this employer can be filed.")
               : QStringLiteral("No selected 1095-C employee of this employer can be filed.");
}

// Settles the outcome in order of weight: data that changed since the check, then a cancel, then
// an error already set, then the record count. Each of these returns before the closing elements
// are written and leaves o.ok as it was.
void finishMessage(MessageOutcome& o, Emit& e, TextReport& out, QStringList& problems, bool gone, const QString& who,
                   qsizetype expected, const std::function<bool()>& storeCounter, QLatin1StringView detailEnd,
                   QLatin1StringView messageEnd)
{
    if (gone)
        problems.prepend(who + QStringLiteral(" is no longer in the company database."));
    if (!problems.isEmpty()) {
        o.error = who + QStringLiteral(" changed while the file was written:\n") + problems.join(QLatin1Char('\n'));
        return;
    }
    if (o.cancelled) {
        o.error = QStringLiteral("The e-file was cancelled.");
        return;
    }
    if (!o.error.isEmpty())
        return;
    // The counter is stored only when the number of records written is the number expected; the
    // short circuit keeps storeCounter from running otherwise.
    if (o.records != expected || !storeCounter()) {
        o.error = QStringLiteral("The record numbers could not be stored in the company database.");
        return;
    }
    e.raw(detailEnd);
    e.raw(messageEnd);
    // The size is taken after the closing elements so that it covers them, and the report is asked
    // for errors last, so that a failure while writing them is seen too.
    o.size = out.GetSize();
    o.ok = !out.hasError();
    if (!o.ok)
        o.error = out.errorString();
}

} // namespace fw::efile::detail
