#pragma once
// Shared pieces of the AIR writers: the line emitter that either writes to
// the sink or, in check mode, only collects what cannot be written validly,
// and the address and name groups both families write the same way.

#include "efile/AirFiles.h"
#include "efile/AirText.h"
#include "efile/TextReport.h"

#include "platform/JobProgress.h"
#include "records/FiledStatements.h"
#include "records/KeptEFiles.h"
#include "records/E_FileInfo.h"
#include "records/FormFamily.h"

#include <QMap>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <type_traits>

class CompanyDatabase;

namespace fw::efile {
struct AirPlan;
struct MessageJob;
struct MessageOutcome;
}

namespace fw::efile::detail {

// Notes that may hold for most records of a file (an age the form does not
// ask for): each record is counted rather than given a line, and the plan
// tells the count in one line after the notes of single records, so that a
// note about one person is not buried and the plan's memory stays flat.
enum class CountedNote { AgeNotAsked, StartMonthEmpty, Kinds };
using NoteCounts = std::array<qint64, size_t(CountedNote::Kinds)>;
// The line that tells a counted note held for `records` records.
QString countedNoteLine(CountedNote note, qint64 records);

class Emit {
public:
    // out == nullptr: check mode, nothing is written. Notes are changes made
    // to a stored value that the user should know of (a ZIP given back its
    // leading zero); they do not keep a record out.
    Emit(TextReport* out, QStringList* problems, QStringList* notes = nullptr)
        : m_out(out), m_problems(problems), m_notes(notes)
    {
    }

    bool writing() const { return m_out != nullptr; }
    void setWho(const QString& who)
    {
        m_who = who;
        m_kind = {};
    }
    // The record's person, named in a problem or note as personLabel() does;
    // the texts must outlive the record's writing.
    void setPerson(QLatin1StringView kind, const QString& first, const QString& last, const QString& ssn)
    {
        m_who.clear();
        m_kind = kind;
        m_first = &first;
        m_last = &last;
        m_ssn = &ssn;
    }
    int problemCount() const { return m_problems ? int(m_problems->size()) : 0; }
    // Problems and notes are then kept without their person's label, which
    // goes to label (the check lists a person's lines under one name).
    void keepLabelApart(QString* label) { m_labelOut = label; }

    void raw(const QString& line)
    {
        if (m_out)
            m_out->PutXML(line, true);
    }
    void raw(QLatin1StringView line)
    {
        if (m_out)
            m_out->PutXML(line, true);
    }
    void el(const QString& tag, const QString& value)
    {
        if (m_out)
            m_out->PutXML_string(tag, value);
    }
    void el(QLatin1StringView tag, const QString& value)
    {
        if (m_out)
            m_out->PutXML_string(tag, value);
    }
    void num(const QString& tag, qint64 value)
    {
        if (m_out)
            m_out->PutXML_long(tag, value);
    }
    void num(QLatin1StringView tag, qint64 value)
    {
        if (m_out)
            m_out->PutXML_long(tag, value);
    }
    void bytes(const QByteArray& lines)
    {
        if (m_out)
            m_out->PutBytes(lines);
    }
    // <prefix name>value</prefix name>, and a group's start and end tags.
    void el(const QString& prefix, QLatin1StringView name, const QString& value)
    {
        if (m_out)
            m_out->PutXML_element(prefix, name, value);
    }
    void open(const QString& prefix, QLatin1StringView name)
    {
        if (m_out)
            m_out->PutXML_tag(prefix, name, false);
    }
    void close(const QString& prefix, QLatin1StringView name)
    {
        if (m_out)
            m_out->PutXML_tag(prefix, name, true);
    }
    void problem(const QString& what);
    void note(const QString& what);
    // A note counted, not written: dropped when no counts were given (the
    // writer) or while muted.
    void count(CountedNote note)
    {
        if (m_counts && !m_muted)
            ++(*m_counts)[size_t(note)];
    }
    void setCounts(NoteCounts* counts) { m_counts = counts; }
    // While muted, problems and notes are dropped: a part that every record
    // repeats (the issuer) is checked once for the whole file instead.
    void setMuted(bool muted) { m_muted = muted; }

private:
    QString labelled(const QString& what) const;

    TextReport* m_out;
    QStringList* m_problems;
    QStringList* m_notes = nullptr;
    NoteCounts* m_counts = nullptr;
    QString* m_labelOut = nullptr;
    bool m_muted = false;
    QString m_who;
    QLatin1StringView m_kind;
    const QString* m_first = nullptr;
    const QString* m_last = nullptr;
    const QString* m_ssn = nullptr;
};

// Who a problem is about, made only when a problem is found: a text, or a
// function that makes it (which must outlive the call it is passed to).
class Label {
public:
    Label(const QString& text) : m_text(&text) {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<QString, const F&>>>
    Label(const F& make)
        : m_make(&make), m_call([](const void* f) { return (*static_cast<const F*>(f))(); })
    {
    }
    QString text() const { return m_text ? *m_text : m_call(m_make); }

private:
    const QString* m_text = nullptr;
    const void* m_make = nullptr;
    QString (*m_call)(const void*) = nullptr;
};

struct Address {
    QString street, city, state, zip, country;
    bool foreign = false;
    // Whose address it is when the record has several ("the designated
    // government entity"); "" for the record's own.
    QString owner;
};

// Writes USAddressGrp or ForeignAddressGrp (without the MailingAddressGrp
// around it), each element under the prefix of its vocabulary (ext, common).
// A street longer than one line goes on to the second; the ZIP's four more
// digits and a postal code abroad are filed in their own elements.
void writeAddress(Emit& e, const Address& a, const QString& ext, const QString& common);

// The element text of a stored value of the kind. Letters or digits the
// file cannot carry, or a value too long for the element, are a problem (the
// record is not filed cut); a value filed otherwise than stored (punctuation
// dropped, accents plain, blanks single) is a note naming both. Nothing is
// said of an empty result: the caller knows whether the value is needed.
QString filedText(Emit& e, const Label& what, const QString& stored, TextKind kind, int room = -1);

// What of a stored value is filed: nothing (its fitText is empty), the
// value as it stands (fw::filedAsStored), or a value changed. Asked once
// for a name that decides whether its person is written at all, and handed
// to writePersonName, which then need not ask again.
enum class Filed { Nothing, AsStored, Changed };
Filed filedAs(const QString& stored, TextKind kind);

// Who a covered individual's problems are about: "covered individual 3
// (Ann Lee)", row 0-based, the names as filed.
QString coveredLabel(int row, const QString& first, const QString& last);

// <BusinessName> with its first line, the stored name filed as filedText
// does; a name with no letter or digit left is a problem. whose reads "the
// employer's".
void writeBusinessName(Emit& e, const QString& stored, const QString& whose, int room = -1);

// First, middle (when any) and last name; first and last are required.
void writePersonName(Emit& e, const QString& ext, const QString& first, const QString& middle, const QString& last,
                     const Label& what, Filed firstFiled = Filed::Changed, Filed lastFiled = Filed::Changed);
// The problem with a person's SSN (digits only, as stored), if any: not
// nine digits (eight told as the rules tell them: a leading zero a
// spreadsheet may have dropped), or a number no person can hold. whose
// reads "the employee".
void checkSsn(Emit& e, const QString& digits, const QString& stored, const Label& whose);

// Why a value the file needs came out empty: "<what> is empty." when
// nothing is stored, else that the stored text has no character the tax
// authority's files accept (a name in Chinese or Arabic letters).
QString emptyReason(const QString& what, const QString& stored);

// The people of a record are named in messages by their stored names and
// the last four digits of their SSN, so that two of one name are told apart
// ("Employee David Anderson (SSN ending 6789)").
QString personLabel(const QString& kind, const QString& first, const QString& last, const QString& ssn);

// Identifier of an earlier submission or record: every number must be 1 or more.
bool idsUsable(std::initializer_list<int> ids);
// Why a record marked CORRECTED has no earlier record to name in a run, a
// test run or not (never filed, filed only in tests, or ids no filing
// gives), "" when it has one.
QString notCorrectable(fw::Filing filing, int storedSubmission, int storedRecord, bool testRun);
bool correctable(fw::Filing filing, int storedSubmission, int storedRecord, bool testRun, bool testDatabase);

// A record marked CORRECTED: the earlier record it names (the receipt of
// the transmission that carried it, its submission and record ids), how
// that was filed, and the person as the record names them.
struct CorrectedRecord {
    QString receipt;
    fw::Filing filing = fw::Filing::Never;
    int submission = 0, record = 0;
    bool testRun = false;
    QString first, middle, last;
    QString ssn; // digits alone; "" for none
    QString who; // "recipient", "employee"
    // The submission the run names as the one its corrections were filed
    // in; 0 while not known (the check). A record filed in another is a
    // problem: it changed since the check.
    int named = 0;
    bool testDatabase = false; // every run of the company file was a test
};
// <CorrectedRecordRecipientGrp>, with the problem of a record that has no
// earlier record to name (notCorrectable), or the note of one whose filing
// the company file cannot tell (fw::unsureCorrectionNote).
void writeCorrectedGroup(Emit& e, const QString& ext, const CorrectedRecord& c);

// One step of a run's progress; true when the user asked to stop.
inline bool stepDone(fw::JobProgress* progress)
{
    if (!progress)
        return false;
    progress->advance();
    return progress->cancelled();
}

// The test company name a test transmission names has room for this many characters.
constexpr int kTestNameRoom = 39;

// Recipients are read from the company database this many at a time.
constexpr qsizetype kBatch = 500;

// Where corrected forms were filed in several e-files, this many of each
// e-file's are named.
constexpr qsizetype kCorrectedNamed = 10;

// How a record is written as to its correction: corrected or not, the
// record it names (submission, record) and the receipt it names it by, and
// the submission the run names for its corrections (a record filed
// elsewhere is a problem). A record the rejected correction a replacement
// replaces carried is written as that correction carried it
// (NamedCorrections).
struct CorrectionOfRecord {
    bool corrected = false;
    int submission = 0, record = 0;
    QString receipt;
    int named = 0;
};
inline CorrectionOfRecord correctionOfRecord(const NamedCorrections* n, int key, bool corrected, int storedSubmission,
                                             int storedRecord, const QString& receipt, int namedSubmission)
{
    CorrectionOfRecord c{corrected, storedSubmission, storedRecord, receipt, namedSubmission};
    if (!n)
        return c;
    const auto it = n->forms.constFind(key);
    if (it == n->forms.cend())
        return c;
    c.corrected = it->corrected;
    if (c.corrected) {
        c.submission = it->submission;
        c.record = it->record;
        c.receipt = n->receipt;
        c.named = n->submission;
    }
    return c;
}
// The form as the run's own e-file keeps it.
inline fw::KeptForm keptForm(const CorrectionOfRecord& c, int key)
{
    return {key, c.corrected, c.corrected ? c.submission : 0, c.corrected ? c.record : 0};
}

// The keys once each, in their first order: a key selected twice is planned
// and written once.
QList<int> distinctKeys(const QList<int>& keys);

// Why a plan files no record of the chosen ones: none of the employer's
// chosen, every one marked VOID, or none that can be filed.
QString nothingToFile(fw::FormFamily family, const AirPlan& plan, qsizetype chosen);

// The end of a message file after its records were written: a fault met on
// the way (a record changed or gone, a cancel, a failed read or store) ends
// the run with its reason; otherwise the employer's record counter is stored
// past the last record and the file closed with its two end tags. who names one record's person
// ("An employee", "A recipient").
void finishMessage(MessageOutcome& o, Emit& e, TextReport& out, QStringList& problems, bool gone, const QString& who,
                   qsizetype expected, const std::function<bool()>& storeCounter, QLatin1StringView detailEnd,
                   QLatin1StringView messageEnd);

// The plan's check of the records: each is counted (a report that counts,
// TextReport::CountOnly) as the message file will hold it, and sorted into the plan by what that finds
// (filed, or listed with its problems), in their order.
class RecordCheck {
public:
    // The records are counted on sizing (a report that counts) after what
    // it holds.
    RecordCheck(AirPlan& plan, TextReport& sizing, fw::JobProgress* progress);

    struct Record {
        int key = -1;
        bool ofOtherEmployer = false; // not a recipient of the employer filed: counted, not checked
        bool corrected = false;
        int storedSubmission = 0, storedRecord = 0;
        bool missing = false; // no longer in the company file: counted, not checked
        bool voided = false;  // marked VOID: named with its reason alone, never filed
        fw::Filing filing = fw::Filing::Never; // the last e-file that carried it
        QString person; // a corrected record's person (personLabel), named where corrections part
    };
    // Checks records 0..n-1 of a batch: info(i) describes record i, write(i,
    // e) emits it whole with record id 0 (its digits are counted apart).
    // False when the user stopped the run (nothing was touched).
    bool batch(qsizetype n, const std::function<Record(qsizetype)>& info,
               const std::function<void(qsizetype, Emit&)>& write);
    // Blocks the run when a correction names an earlier transmission whose
    // receipt is not the tax authority's receipt of the family and year
    // (receiptIdProblem).
    void checkReceipt(fw::FormFamily family, const QString& receipt);
    // The run names an earlier transmission whatever its records: its
    // Form 1094-C goes corrected.
    void requireReceipt() { m_needReceipt = true; }
    // A test database's runs are all tests: what they carried was not filed.
    void setTestDatabase(bool test) { m_testDatabase = test; }
    // A test run corrects what only tests carried; no other run does.
    void setTestRun(bool test) { m_testRun = test; }
    // The bytes of the header and of the records that can be filed.
    qint64 kept() const { return m_kept; }
    // Adds the lines of the counted notes of the records filed to the
    // plan's notes, after those of single records; once, after the last batch.
    void tellCounted();
    // What the run is (settleRun), once every batch was checked, into the
    // plan: its kind, its 1094-C, the earlier e-file it names (asked where
    // the program cannot tell), lines that refuse it, notes.
    // marked1094C: the Form 1094-C is marked CORRECTED; noForms: it goes alone.
    void settle(fw::FormFamily family, const RunStart& start, const E_FileInfo& transmitter, const QString& receipt,
                bool marked1094C, bool noForms, int chosen);
    // The submission the corrected records filed were filed in, when they
    // were all filed in one; none without corrected records. Filed in
    // several, the run is refused, the forms of each e-file named (kept
    // names the e-files), and split is set.
    std::optional<int> correctedIn(const QList<fw::KeptEFile>& kept, bool* split);

private:
    AirPlan& m_plan;
    TextReport& m_sizing;
    fw::JobProgress* m_progress;
    // A record filed is a correction, or requireReceipt was called.
    bool m_needReceipt = false;
    qint64 m_kept;
    int m_firstRecordId = 0;
    // Records filed that are neither CORRECTED nor filed for real.
    int m_neverFiled = 0;
    bool m_testDatabase = false;
    bool m_testRun = false;
    NoteCounts m_counts{};
    // The corrected records filed, by the submission they were filed in:
    // how many, and the first of their people.
    struct CorrectedIn {
        qsizetype count = 0;
        QStringList people;
    };
    QMap<int, CorrectedIn> m_correctedIn;

public:
    // The record id the file gives the first record filed.
    void setFirstRecordId(int id) { m_firstRecordId = id; }
};

} // namespace fw::efile::detail
