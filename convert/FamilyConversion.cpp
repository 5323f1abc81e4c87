/*
 * Turns a 1094-B employer and its people into a 1094-C employer with Forms 1095-C, or the reverse,
 * by storing new records and deleting the old ones in one transaction. Each menu command fills a
 * ConversionCommand and hands it to runConversionCommand, which runs two jobs: one that counts
 * what the other family has no place for, and, once the user agrees to that list, one that
 * converts. The convert functions return the new employer's key, or -1 from any point before the
 * commit. A JobProgress shared with the running job carries the count of people done and the wish
 * to cancel, looked at after each batch.
 */
#include "convert/FamilyConversion.h"

#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

namespace fw::convert {

namespace {

// Field names without their row number. copyCovered adds 1 to 18 to each, so 18 names over 18 rows
// make 324 fields to look for.
const QStringList& coveredColumns()
{
    static const QStringList columns = {QStringLiteral("CName"), QStringLiteral("CMName"), QStringLiteral("CLName"),
                                        QStringLiteral("SSN"),   QStringLiteral("DOB"),    QStringLiteral("All"),
                                        QStringLiteral("Jan"),   QStringLiteral("Feb"),    QStringLiteral("Mar"),
                                        QStringLiteral("Apr"),   QStringLiteral("May"),    QStringLiteral("Jun"),
                                        QStringLiteral("Jul"),   QStringLiteral("Aug"),    QStringLiteral("Sep"),
                                        QStringLiteral("Oct"),   QStringLiteral("Nov"),    QStringLiteral("Dec")};
    return columns;
}

// The 18 covered-individual rows, field by field (both records name them
// alike). The fields are found by name once, not for every person.
template <class From, class To>
void copyCovered(const From& from, To& to)
{
    using Pair = std::pair<const fw::RecordField<From>*, const fw::RecordField<To>*>;
    // Built on the first call for each pair of record types, so each direction has its own list.
    // The field pointers are kept for the life of the program, so the tables that fields() gives
    // must stay where they are.
    static const QList<Pair> fields = [] {
        QList<Pair> out;
        for (int n = 1; n <= 18; ++n)
            for (const QString& c : coveredColumns()) {
                // "Jan" with n = 3 gives "Jan3", the January field of the third covered person.
                const QString name = c + QString::number(n);
                const auto* f = fw::findRecordField(From::fields(), name);
                const auto* t = fw::findRecordField(To::fields(), name);
                // A name that either record lacks is passed over without a word, so a field
                // renamed in one record alone would stop being copied and nothing would report it.
                if (f && t)
                    out.append({f, t});
            }
        return out;
    }();
    for (const auto& [f, t] : fields)
        t->set(to, f->get(from));
}

// The dialog's answer is dropped, so this serves for notes; a question goes through confirmed().
void tell(const QString& title, const QString& text)
{
    fwDatabase::NewMessageDialog(QString(), text, 4, title, false, false);
}

// What a conversion asks before it runs, and whether it deletes anything.
struct Asked {
    QString text;
    // Set by question() from the same list that makes the text, so the buttons offered always
    // agree with the warning shown.
    bool deletes = false;
};

// Only the answer 8 counts as consent; whatever else the dialog returns is taken as a refusal.
bool confirmed(const Asked& q)
{
    // A conversion that deletes what converting back cannot restore asks
    // with Yes and Cancel and lets no Return key answer Yes for the user.
    return fwDatabase::NewMessageDialog(QString(), q.text, q.deletes ? 20 : 10, QStringLiteral("Confirmation"), false,
                                        false)
        == 8;
}

// People read, copied and deleted at a time: a few megabytes whatever the
// employer's size.
constexpr int kBatch = 300;

// The total is in people, the same unit that goOn advances by. A null progress is allowed and
// means that nobody watches the work.
void startProgress(fw::JobProgress* progress, qsizetype total)
{
    if (progress) {
        progress->setTotal(total);
        progress->setDone(0);
    }
}

// Counts a batch done; answers whether the job goes on.
bool goOn(fw::JobProgress* progress, qsizetype steps)
{
    // Without a progress there is nobody to cancel, so the work runs to its end.
    if (!progress)
        return true;
    // The batch just finished is counted before the cancel is looked at. The loops call this after
    // their last batch too, so a cancel made during that batch still stops a conversion before its
    // commit.
    progress->advance(steps);
    return !progress->cancelled();
}

} // namespace

// The source's key is not copied: the new employer gets its own when it is stored. The issuer and
// the contact's middle name are left behind, which is why lossesGENtoALE looks for them.
CompanyALEInfo aleEmployerFrom(const CompanyGENInfo& s)
{
    CompanyALEInfo r;
    r.setName(s.getName());
    r.setEIN(s.getTaxID1());
    r.setStreet(s.getAddress());
    r.setCity(s.getCity());
    r.setaddress_Alecomp_notus(s.getaddress_gencomp_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setContact(s.getContact());
    r.setContact1(s.getContact1());
    r.setContactPhone(s.getContactPhone());
    return r;
}

// The mirror of aleEmployerFrom: a field added to one of the two must be added to the other, or it
// is lost on the way back.
CompanyGENInfo genEmployerFrom(const CompanyALEInfo& s)
{
    CompanyGENInfo r;
    r.setName(s.getName());
    r.setTaxID1(s.getEIN());
    r.setAddress(s.getStreet());
    r.setCity(s.getCity());
    r.setaddress_gencomp_notus(s.getaddress_Alecomp_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setContact(s.getContact());
    r.setContact1(s.getContact1());
    r.setContactPhone(s.getContactPhone());
    // The source has no issuer to copy. lossesGENtoALE does not look at the issuer's state, so
    // this word alone does not make a later conversion back warn of a lost issuer.
    r.setIssuerState(QStringLiteral("None"));
    return r;
}

// companyKey is the key of the new employer, which must be stored first. The person's own date of
// birth and origin code are not copied, while the covered individuals' dates of birth go with
// copyCovered.
RecipientALEInfo aleEmployeeFrom(const RecipientGENInfo& s, int companyKey)
{
    RecipientALEInfo r;
    r.setName(s.getName());
    r.setMName(s.getMName());
    r.setLName(s.getLName());
    r.setSSN(s.getSSN());
    r.setStreet(s.getStreet());
    r.setCity(s.getCity());
    r.setaddress_alerec_notus(s.getaddress_genrec_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setCompany_FK(companyKey);
    copyCovered(s, r);
    return r;
}

// Part II and the CORRECTED and VOID marks stay behind. The sponsor's record, which a GEN person
// also needs, is not made here; convertALEtoGEN stores it.
RecipientGENInfo genRecipientFrom(const RecipientALEInfo& s, int companyKey)
{
    RecipientGENInfo r;
    r.setName(s.getName());
    r.setMName(s.getMName());
    r.setLName(s.getLName());
    r.setSSN(s.getSSN());
    r.setStreet(s.getStreet());
    r.setCity(s.getCity());
    r.setaddress_genrec_notus(s.getaddress_alerec_notus());
    r.setState(s.getState());
    r.setZip(s.getZip());
    r.setCountry(s.getCountry());
    r.setCompany_FK(companyKey);
    copyCovered(s, r);
    return r;
}

int convertGENtoALE(CompanyDatabase& db, int genKey, fw::JobProgress* progress)
{
    if (!db.IsReady())
        return -1;
    const CompanyGENInfo source = db.getCompanyInfo(genKey);
    // The record read must carry the key asked for; otherwise the employer was not found or not
    // read, and nothing may be stored or deleted.
    if (source.getPK() != genKey)
        return -1;
    fw::sql::Transaction t(db.db());
    QList<int> keys;
    if (!t.ok() || !db.recipientKeys(fw::FormFamily::GEN, genKey, keys))
        return -1;
    startProgress(progress, keys.size());
    CompanyALEInfo employer = aleEmployerFrom(source);
    if (!db.insertCompanyALEInfo(employer))
        return -1;
    // Read only after the insert, which gives the record its key; the people copied below are tied
    // to it.
    const int key = employer.getPK();
    QList<RecipientGENInfo> batch;
    QList<RecipientGENInfo1> sponsors;
    // The keys were all listed beforehand, so deleting people does not shift the batches. With 700
    // people, mid() gives 300, 300 and the last 100.
    for (qsizetype at = 0; at < keys.size(); at += kBatch) {
        if (!db.getGENRecipientInfos(keys.mid(at, kBatch), batch, sponsors))
            return -1;
        for (const RecipientGENInfo& from : std::as_const(batch)) {
            RecipientALEInfo copy = aleEmployeeFrom(from, key);
            // A source goes only once its copy is stored.
            if (!db.insertALERecipientInfo(copy) || !db.deleteGENRecipient(from))
                return -1;
        }
        // A cancel returns -1 just as a failure does; runConversionCommand tells them apart by the
        // job's state.
        if (!goOn(progress, batch.size()))
            return -1;
    }
    // The employer goes last, once its people are gone. Any outcome but Deleted returns before the
    // commit, so the copies are not kept beside a source that is still there.
    if (db.deleteCompany(source) != CompanyDatabase::EmployerDeletion::Deleted || !t.commit())
        return -1;
    // Said only after the commit has succeeded, since until then stopping still leaves the
    // database as it was.
    if (progress)
        progress->setCommitted();
    return key;
}

// Takes the same steps as convertGENtoALE, except that each person becomes two records: the
// recipient and its sponsor.
int convertALEtoGEN(CompanyDatabase& db, int aleKey, fw::JobProgress* progress)
{
    if (!db.IsReady())
        return -1;
    const CompanyALEInfo source = db.getCompanyALEInfo(aleKey);
    if (source.getPK() != aleKey)
        return -1;
    fw::sql::Transaction t(db.db());
    QList<int> keys;
    if (!t.ok() || !db.recipientKeys(fw::FormFamily::ALE, aleKey, keys))
        return -1;
    startProgress(progress, keys.size());
    CompanyGENInfo employer = genEmployerFrom(source);
    if (!db.insertCompanyInfo(employer))
        return -1;
    const int key = employer.getPK();
    QList<RecipientALEInfo> batch;
    for (qsizetype at = 0; at < keys.size(); at += kBatch) {
        const QList<int> part = keys.mid(at, kBatch);
        if (!db.getALERecipientInfos(part, batch))
            return -1;
        for (const RecipientALEInfo& from : std::as_const(batch)) {
            RecipientGENInfo copy = genRecipientFrom(from, key);
            RecipientGENInfo1 sponsor; // empty, not checked
            // The order matters: the sponsor's record needs the key that the first insert gives
            // the copy, and the source is deleted only if both inserts succeeded.
            if (!db.insertGENRecipientInfo(copy) || !db.insertGENRecipientInfo_2(copy, sponsor, copy.getPK())
                || !db.deleteALERecipient(from))
                return -1;
        }
        if (!goOn(progress, batch.size()))
            return -1;
    }
    if (db.deleteALECompany(source) != CompanyDatabase::EmployerDeletion::Deleted || !t.commit())
        return -1;
    if (progress)
        progress->setCommitted();
    return key;
}

namespace {

// Text made only of spaces counts as empty.
bool anyText(std::initializer_list<QString> texts)
{
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty())
            return true;
    return false;
}

// The word "None" stands for no code, and is compared exactly as stored.
bool codeEntered(const QString& code)
{
    return !code.trimmed().isEmpty() && code != QLatin1String("None");
}

QString people(int n)
{
    return n == 1 ? QStringLiteral("1 person") : QStringLiteral("%1 people").arg(n);
}

// The converted forms are new forms of the other family: no original of
// theirs was filed, so a CORRECTED or VOID mark cannot go with them.
QString markedText(int n)
{
    return QStringLiteral("the CORRECTED or VOID marks of %1 (the converted forms are new forms)").arg(people(n));
}

// With nothing dropped, the text holds no warning and deletes is false, so confirmed() asks the
// milder way.
Asked question(const QString& head, const QStringList& dropped)
{
    QString text = head;
    if (!dropped.isEmpty()) {
        text += QStringLiteral("\n\nThe conversion cannot carry over, and deletes:");
        for (const QString& d : dropped)
            text += QStringLiteral("\n    - ") + d;
        text += QStringLiteral("\n\nConverting back does not restore them.");
    }
    return {text + QStringLiteral("\n\nThe converted forms must be validated again."), !dropped.isEmpty()};
}

} // namespace

// Changes nothing in the database. A read that fails is not reported in the result: the
// FailureWatch in runWatched notices it, and the question is then never asked.
ConversionLosses lossesGENtoALE(CompanyDatabase& db, int genKey, fw::JobProgress* progress)
{
    ConversionLosses l;
    const CompanyGENInfo employer = db.getCompanyInfo(genKey);
    l.employer = employer.getName();
    l.issuer = anyText({employer.getIssuerName(), employer.getIssuerEIN(), employer.getIssuerCtPhone(),
                        employer.getIssuerStreet(), employer.getIssuerCity(), employer.getIssuerZip()});
    l.contactMiddle = !employer.getContactmiddle().trimmed().isEmpty();
    QList<int> keys;
    db.recipientKeys(fw::FormFamily::GEN, genKey, keys);
    l.people = int(keys.size());
    startProgress(progress, keys.size());
    QList<RecipientGENInfo> recipients;
    QList<RecipientGENInfo1> sponsors;
    for (qsizetype at = 0; at < keys.size(); at += kBatch) {
        if (db.getGENRecipientInfos(keys.mid(at, kBatch), recipients, sponsors)) {
            for (qsizetype i = 0; i < recipients.size(); ++i) {
                const RecipientGENInfo& r = recipients.at(i);
                // The two lists run side by side: the sponsor at i belongs to the recipient at i.
                const RecipientGENInfo1& s = sponsors.at(i);
                if (!r.getPolicyOrigin().trimmed().isEmpty())
                    ++l.originCodes;
                if (!r.getDOB().trimmed().isEmpty())
                    ++l.birthDates;
                // One mark or one filled field is enough, and a person counts once here however
                // many are filled. The same person may also be counted in the other groups.
                if (r.getSelf() || s.getSponCheck()
                    || anyText({s.getSName(), s.getSEIN(), s.getSStreet(), s.getSCity(), s.getSZip()}))
                    ++l.sponsors;
                if (r.getCorrected() || r.getVoided())
                    ++l.marked;
            }
        }
        // The counts are then incomplete, but the job ends as cancelled and runConversionCommand
        // drops them.
        if (!goOn(progress, recipients.size()))
            break;
    }
    return l;
}

ConversionLosses lossesALEtoGEN(CompanyDatabase& db, int aleKey, fw::JobProgress* progress)
{
    ConversionLosses l;
    const CompanyALEInfo employer = db.getCompanyALEInfo(aleKey);
    l.employer = employer.getName();
    l.employerMarked = employer.getcorrected() || employer.getVoided();
    // Prefixes of the Part II fields: "Jan" with "OffCov" gives "JanOffCov". Thirteen prefixes
    // with four endings make 52 fields for a person.
    static const char* const kColumns[] = {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QList<int> keys;
    db.recipientKeys(fw::FormFamily::ALE, aleKey, keys);
    startProgress(progress, keys.size());
    QList<RecipientALEInfo> batch;
    for (qsizetype at = 0; at < keys.size(); at += kBatch) {
        const QList<int> part = keys.mid(at, kBatch);
        // Emptied so that the people of the batch before are not counted a second time.
        if (!db.getALERecipientInfos(part, batch))
            batch.clear();
        for (const RecipientALEInfo& r : std::as_const(batch)) {
            ++l.people;
            // Zero is no start month, but an age or an employee share of 0 is a value entered;
            // only a negative one means empty. A share of 0 in "JanEmpShare" thus makes the person
            // count, and -1 does not.
            bool entered = r.getStartMonth() > 0 || r.getEmployeeAge_n() >= 0 || r.getSelfCoverage();
            for (const char* c : kColumns) {
                const QString m = QLatin1String(c);
                entered = entered || codeEntered(r.fieldValue(m + QStringLiteral("OffCov")).toString())
                          || codeEntered(r.fieldValue(m + QStringLiteral("Section")).toString())
                          || r.fieldValue(m + QStringLiteral("EmpShare")).toInt() >= 0
                          || !r.fieldValue(m + QStringLiteral("Zip")).toString().trimmed().isEmpty();
            }
            if (entered)
                ++l.offers;
            if (r.getCorrected() || r.getVoided())
                ++l.marked;
        }
        // Advances by the keys asked for, not the people read, so the progress stays right when a
        // failed read has emptied the batch.
        if (!goOn(progress, part.size()))
            break;
    }
    return l;
}

namespace {

// A count of zero adds no line, so an employer with nothing to lose gets the plain question.
Asked askGENtoALE(const ConversionLosses& l)
{
    QStringList dropped;
    if (l.birthDates > 0)
        dropped << QStringLiteral("the dates of birth (line 3) of %1, which Form 1095-C has no place for; one "
                                  "without an SSN cannot be filed until the SSN is entered")
                       .arg(people(l.birthDates));
    if (l.originCodes > 0)
        dropped << QStringLiteral("the origin-of-coverage codes of %1").arg(people(l.originCodes));
    if (l.sponsors > 0)
        dropped << QStringLiteral("the sponsoring employers (Part II) of %1").arg(people(l.sponsors));
    if (l.issuer)
        dropped << QStringLiteral("the issuer (name, EIN, address and phone)");
    if (l.contactMiddle)
        dropped << QStringLiteral("the contact person's middle name");
    if (l.marked > 0)
        dropped << markedText(l.marked);
    return question(QStringLiteral("Convert the 1094-B employer \"%1\" and the Forms 1095-B of its %2 to a 1094-C "
                                   "employer with Forms 1095-C?")
                        .arg(l.employer, people(l.people)),
                    dropped);
}

Asked askALEtoGEN(const ConversionLosses& l)
{
    QStringList dropped;
    if (l.offers > 0)
        dropped << QStringLiteral("Part II (the age, the plan start month, lines 14 to 17: offer of coverage, "
                                  "employee share, safe harbor, ZIP code) and the self-insured box of %1")
                       .arg(people(l.offers));
    if (l.marked > 0)
        dropped << markedText(l.marked);
    // Added whatever the counts are, so this direction always warns and always asks as a deletion.
    dropped << QStringLiteral("the 1094-C's member information, designated government entity and aggregated group");
    if (l.employerMarked)
        dropped << QStringLiteral("the 1094-C's CORRECTED mark (the 1094-B is a new form)");
    return question(QStringLiteral("Convert the 1094-C employer \"%1\" and the Forms 1095-C of its %2 to a 1094-B "
                                   "employer with Forms 1095-B?")
                        .arg(l.employer, people(l.people)),
                    dropped);
}

} // namespace

QString questionGENtoALE(const ConversionLosses& l) { return askGENtoALE(l).text; }
QString questionALEtoGEN(const ConversionLosses& l) { return askALEtoGEN(l).text; }

namespace {

// One direction of the menu command; the two differ only in these.
struct ConversionCommand {
    fw::FormFamily family; // the family the chosen employer must be in
    const char* wrongFamilyText;
    ConversionLosses (*losses)(CompanyDatabase&, int, fw::JobProgress*);
    Asked (*question)(const ConversionLosses&);
    // What the command returns when the user cancels the count or declines the question.
    bool refreshWhenDeclined;
    // Gives the new employer's key, or a negative number when nothing was converted.
    int (*convert)(CompanyDatabase&, int, fw::JobProgress*);
    const char* failureLog;
    const char* doneText;
};

const QString kJobTitle = QStringLiteral("Convert Employer");

// Runs work as a job of run: a statement of the work that failed makes the
// job's failure, so the opening and the work are told alike.
JobOutcome runWatched(const JobRunner& run, fw::JobProgress& progress,
                      const std::function<void(CompanyDatabase&)>& work)
{
    fw::Failure met;
    JobOutcome r = run(kJobTitle, progress, [&](CompanyDatabase& db) {
        // Made before the work starts, so that it sees the statements that fail during it.
        const fw::sql::FailureWatch watch(db.db());
        work(db);
        if (watch.failed())
            met = fw::storage::failureOf(db.filePath(), watch.failure());
    });
    // Only a job that ended as Done is turned into a failure: a cancelled one stays cancelled, and
    // one that could not open the database keeps its own reason.
    if (r.state == JobOutcome::State::Done && met.failed())
        r = JobOutcome::failedWith(met);
    return r;
}

// The employer was not converted: what the conversion says before the
// failure's own words.
const QString kNotConverted = QStringLiteral("The employer could not be converted, so the database was left as it was.");

// A return of true does not mean that the employer was converted, since failed and cancelled
// conversions give it too. The new key in *converted tells that; it stays -1 otherwise.
bool runConversionCommand(std::optional<fw::FormFamily> family, const QList<int>& selectedCompanies,
                          const ConversionCommand& c, int* converted, const JobRunner& run, const Teller& failed)
{
    if (converted)
        *converted = -1;
    // An empty family also differs from c.family, so having none chosen gets the same message.
    if (family != c.family) {
        tell(QStringLiteral("Conversion Failed"), QString::fromLatin1(c.wrongFamilyText));
        return false;
    }
    if (selectedCompanies.isEmpty())
        return false;
    // Only the first employer selected is converted.
    const int source = selectedCompanies.first();

    ConversionLosses losses;
    fw::JobProgress counting;
    counting.setLabel(QStringLiteral("Reading the employer's people..."));
    // The work writes to locals here by reference and they are read right after, so a JobRunner
    // must not return before the work has ended.
    const JobOutcome counted =
        runWatched(run, counting, [&](CompanyDatabase& db) { losses = c.losses(db, source, &counting); });
    if (counted.state == JobOutcome::State::Cancelled)
        return c.refreshWhenDeclined; // nothing was changed
    // A count that could not be read is never asked about as if it were
    // smaller than it is.
    if (!counted.done()) {
        failed(counted.failure, QStringLiteral("Conversion Failed"), kNotConverted);
        return true;
    }
    if (!confirmed(c.question(losses)))
        return c.refreshWhenDeclined;

    // Stays -1 if the work never ran, for instance when the database did not open, so that case
    // reaches the failure branch below.
    int key = -1;
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Converting the employer's people..."));
    JobOutcome done = runWatched(run, progress, [&](CompanyDatabase& db) { key = c.convert(db, source, &progress); });
    // Looked at before the key, because a cancelled conversion also leaves -1 and would otherwise
    // be told as a failure.
    if (done.state == JobOutcome::State::Cancelled) {
        tell(QStringLiteral("Conversion Cancelled"),
             QStringLiteral("The conversion was cancelled, so the database was left as it was."));
        return true;
    }
    if (key < 0) {
        qCWarning(fwLog) << c.failureLog;
        // A conversion that answered no without a failing statement.
        if (done.done())
            done = JobOutcome::failedWith(fw::Failure::of(
                fw::Failure::Reason::Other, QStringLiteral("The converted records could not be stored.")));
        failed(done.failure, QStringLiteral("Conversion Failed"), kNotConverted);
        return true;
    }
    if (converted)
        *converted = key;
    tell(QStringLiteral("Confirmation"), QString::fromLatin1(c.doneText));
    return true;
}

} // namespace

// Runs the work directly in the caller's call, on a database already open, and ignores the title.
// The runner holds db by reference, so db must outlive it.
JobRunner runAtOnce(CompanyDatabase& db)
{
    return [&db](const QString&, fw::JobProgress& progress, const std::function<void(CompanyDatabase&)>& work) {
        if (!db.IsReady())
            return JobOutcome::notOpened(db.failure());
        work(db);
        JobOutcome outcome;
        outcome.state = progress.stopped() ? JobOutcome::State::Cancelled : JobOutcome::State::Done;
        return outcome;
    };
}

bool ConvertGENtoALE(std::optional<fw::FormFamily> family, const QList<int>& selectedCompanies, const JobRunner& run,
                     const Teller& failed, int* converted)
{
    // The values follow the order of ConversionCommand's fields. The functions of both directions
    // have the same signatures, so the compiler would not notice one taken from the wrong
    // direction.
    static const ConversionCommand command{fw::FormFamily::GEN,
                                           "Please select a 1094-B employer to convert to 1094-C.",
                                           &lossesGENtoALE,
                                           &askGENtoALE,
                                           true,
                                           &convertGENtoALE,
                                           "conversion to the 1094-C family failed and was rolled back",
                                           "The 1094-B employer was converted to 1094-C."};
    return runConversionCommand(family, selectedCompanies, command, converted, run, failed);
}

// Unlike ConvertGENtoALE, this returns false when the user cancels the count or declines the
// question.
bool ConvertALEtoGEN(std::optional<fw::FormFamily> family, const QList<int>& selectedCompanies, const JobRunner& run,
                     const Teller& failed, int* converted)
{
    static const ConversionCommand command{fw::FormFamily::ALE,
                                           "Please select a 1094-C employer to convert to 1094-B.",
                                           &lossesALEtoGEN,
                                           &askALEtoGEN,
                                           false,
                                           &convertALEtoGEN,
                                           "conversion to the 1094-B family failed and was rolled back",
                                           "The 1094-C employer was converted to 1094-B."};
    return runConversionCommand(family, selectedCompanies, command, converted, run, failed);
}

} // namespace fw::convert
