#pragma once
// The AIR files of one e-file run: the form data message file of a family
// (1094-B with its 1095-Bs, or 1094-C with its 1095-Cs) and the manifest that
// describes it. The writers work on the open company database and a text
// sink; they hold no widgets and show nothing. A run first plans the file
// (what cannot be written validly is listed before anything moves), then
// writes the message file, then the manifest from what the message job
// handed over.

#include "efile/AirText.h"
#include "efile/CheckFindings.h"
#include "efile/EarlierEFile.h"
#include "platform/Digest.h"
#include "platform/Failure.h"
#include "platform/JobProgress.h"
#include "records/E_FileInfo.h"
#include "records/FiledStatements.h"
#include "records/KeptEFiles.h"

#include <QList>
#include <QString>
#include "records/FormFamily.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

class CompanyDatabase;
class QIODevice;

namespace fw::efile {

class TextReport;

using Family = fw::FormFamily;

// The tax authority accepts message files up to this size.
inline constexpr qint64 kMaxMessageFileBytes = 100LL * 1000 * 1000;

struct MessageJob {
    CompanyDatabase* db = nullptr;
    int companyKey = -1;      // the first selected employer
    QList<int> recipientKeys; // the selected recipients, in selection order
    bool testDatabase = false;  // the open database is a test file
    QString testCompanyName;    // typed in the test-company prompt
    // The run's progress (records written of total) and Cancel; may be null.
    fw::JobProgress* progress = nullptr;
    // The largest message file the tax authority takes.
    qint64 sizeLimit = kMaxMessageFileBytes;
    // The journal in which the run notes itself while it puts its files in
    // place (runsJournalPath()), so that a start after a crash names a
    // message file left without its manifest; "" for none.
    QString runsJournal = QString();
    // The kept e-file (its key) the user named where the run asked which
    // e-file the receipt ID typed is of (EarlierEFile::State::Choose); -1
    // for none.
    int earlierChoice = -1;
    // Folders the message files of earlier e-files may lie in (the reports
    // folders), looked in beside the path each kept e-file names: what the
    // company file did not keep of an e-file kept by an earlier version
    // (what it was and named, its Form 1094-C's marks) is read from its
    // message file where it still lies (learnFromMessageFiles).
    QStringList messageFolders = {};
    // Message files the user pointed at when asked for one of them
    // (AirPlan::olderUntold), whatever their names.
    QStringList messageFiles = {};
};

// What a run is, decided by one rule (runKind) that the check, the writers
// and the manifest all read: a correction where the Form 1094-C or a form it
// carries is marked CORRECTED, a replacement where a replacement box is
// ticked, else an original. A correction with a replacement box ticked is
// no kind at all: the run is refused (runKindProblem).
RunKind runKind(bool correcting, const E_FileInfo& transmitter);
// Why a run of that kind cannot be made ("" but for Both): the box ticked,
// what it means and what to untick. corrected1094C: the Form 1094-C is
// marked CORRECTED; correctedForms: a form the run carries is.
QString runKindProblem(Family family, RunKind kind, const E_FileInfo& transmitter, bool corrected1094C,
                       bool correctedForms);
// Whether the 1094 names the rejected submission it replaces
// (OriginalUniqueSubmissionId).
bool replacesSubmission(RunKind kind, const E_FileInfo& transmitter);

struct AirPlan {
    // The run cannot write a valid file: the user must correct these first.
    QStringList blocking;
    // Recipients whose stored values cannot be written validly; the user may
    // correct them or go on, and they are then left out whole. Each is
    // named and counted, their lines kept bounded (Findings).
    Findings problems{QStringLiteral("problems"), true};
    // Values filed changed (a ZIP given back its leading zero): the user is
    // told, nothing is left out. Bounded the same way, per kind.
    Findings notes{QStringLiteral("notes"), false};
    // Records marked corrected that were never filed: listed with the
    // problems, they stop the run.
    int neverFiledCorrections = 0;
    // Bytes the message file of the writable recipients will take, and the
    // most the tax authority takes.
    qint64 estimatedSize = 0;
    qint64 sizeLimit = kMaxMessageFileBytes;
    Family family = Family::ALE;
    // Keys of the recipients the message file will carry, in order, each once.
    QList<int> writable;
    // Keys of the selection that are not recipients of the employer being filed.
    int foreignKeys = 0;
    // Of those, the keys no longer in the company file, and those of another
    // employer's recipients; and how many recipients were listed with
    // problems and are left out. The closing box tells each.
    QList<int> notFound, ofOtherEmployer;
    int leftOut = 0;
    // Recipients marked VOID: named with the problems (neverFiledReason),
    // left out of every run and of every count the files carry.
    int voided = 0;
    // What the run is, as the writers and the manifest will make it
    // (runKind, read against the kept e-files: settleRun); and the Test
    // File box.
    RunKind kind = RunKind::Original;
    bool testRun = false;
    // The Form 1094-C goes as a correction (CorrectedInd 1): marked
    // CORRECTED with its correction not filed already, or carried so by the
    // rejected correction the run replaces.
    bool corrected1094C = false;
    // The earlier e-file the run names: Choose is asked before the run
    // writes (its answer goes in MessageJob::earlierChoice); Refused is
    // among the blocking lines.
    EarlierEFile earlier;
    // The corrections of the rejected correction the run replaces, which
    // it carries again (NamedCorrections); asked before it goes.
    std::optional<NamedCorrections> corrections;
    // An earlier version's e-file the run would replace as a rejected
    // correction, its message file not found: the window asks where it is
    // (MessageJob::messageFiles) and checks the run again.
    std::optional<fw::KeptEFile> olderUntold;
    // The Original Receipt ID typed, blanks around it left out ("" for none).
    QString receipt;
    // Records the file carries that an earlier e-file that was not a test
    // carried already (fw::filedForReal), and of those, how many an e-file
    // of an earlier version carried, which did not keep whether it was a
    // test (fw::filedUnknown), and how many hold the employer's first
    // record's numbers in a file of an earlier version, which cannot tell
    // whether they were filed at all (fw::filedUnsure).
    int alreadyFiled = 0;
    int filedUnknown = 0;
    int filedUnsure = 0;
    // Records a correction carries that are not marked CORRECTED although an
    // earlier e-file that was not a test filed them: they go in as originals
    // again; and of those, how many the company file cannot say for certain
    // were filed (as filedUnknown and filedUnsure).
    int filedNotCorrected = 0;
    int notCorrectedUnknown = 0;
    int notCorrectedUnsure = 0;
    bool canGoOn() const { return blocking.isEmpty() && !writable.isEmpty(); }
    bool tooLarge() const;
};

// Why a record chosen for a run is never filed (records/FiledStatements.h,
// the rule the printed transmittals count by too).
using fw::neverFiledReason;

// The run's closing words: how many of the forms chosen went into the
// message file, the two files, and for those not filed only what happened
// to them (marked VOID, left out for the problems the check listed, no
// longer in the company file, another employer's, chosen twice).
QString filedSummary(Family family, int filed, const QList<int>& chosen, const AirPlan& plan, const QString& message,
                     const QString& manifest);

// Checks the transmitter row, the employer and every selected recipient.
AirPlan planMessageFile(Family family, const MessageJob& job);

// The transmission's type as the manifest names it: "C" for a correction,
// "R" for a replacement, "O" for an original ("" for Both, which no file is).
QString transmissionType(RunKind kind);

// Before an original run, what it will do where the user may mean something
// else: an Original Receipt ID is typed, which an original names nowhere,
// or records it carries were filed already by an earlier e-file that was
// not a test, which another original files twice; before a correction,
// records it carries that were filed so and are not marked CORRECTED, which
// it would file twice as well. The question to ask (Yes goes on), "" when
// there is nothing to ask (a test run files nothing twice, a replacement
// re-sends what was rejected).
QString originalRunQuestion(Family family, const AirPlan& plan);

// Before a run of no form chosen whose Form 1094-C is marked CORRECTED: the
// question whether to file that corrected 1094-C alone, a correction that
// carries no Form 1095-C (Yes goes on; any other run carries forms).
QString transmittalAloneQuestion(const QString& employerName);

struct MessageOutcome {
    bool ok = false;
    QString error;       // why nothing was written
    // Why, whole, when a file or the company file refused the run: its
    // reason, the file or folder, and error's words (reason None otherwise).
    fw::Failure failure;
    QString path;        // full path of the file written
    QString name;        // its file name
    qint64 size = 0;     // its size in bytes
    int records = 0;     // the 1095 records it carries
    RunKind kind = RunKind::Original; // what the run is (runKind), as the manifest names it
    bool cancelled = false;    // the user pressed Cancel: nothing was kept
    bool manifestFailed = false; // the manifest could not be written: the message file was discarded with it
    Family family = Family::ALE;
    QString sha256;            // checksum of the bytes written
    // Where the bytes are while the run has not yet put the file in place
    // (the manifest is written before either file takes its name).
    QString pending;
    // The run's own e-file, kept with the numbers once its file is in
    // place, and the earlier one it named (which may learn the receipt ID).
    fw::KeptEFile kept;
    EarlierEFile earlier;
    QString receipt;
};

// Writes the message file of the given recipients (a plan's writable keys)
// on the sink, storing the filing identifiers as it goes. The caller owns the
// transaction that makes those stores count only for a file that was kept.
MessageOutcome writeMessageFile(Family family, TextReport& out, const MessageJob& job, const QList<int>& keys);

// Why the tax authority would refuse a message file of that path's name;
// "" for a good name.
QString messageFileNameProblem(Family family, const QString& path);

// Why a manifest may not be saved under that path's name: it must be the
// name that goes with the message file (manifestFileName), so that every
// message file has its manifest beside it; "" for that name.
QString manifestFileNameProblem(Family family, const QString& manifestPath, const QString& messageFileName);

// The box text that names message files left without their manifest by
// runs the journal shows unfinished ("" for none).
QString unfinishedMessageFilesText(const QStringList& paths);

// The user's journal of e-file runs putting their files in place, the one
// judge of what a run left: a run notes its two paths, its company file, its
// transmission identifier and the lock its run holds for its life
// (fw::runLockPath) before the first rename (a run that cannot note itself
// puts nothing in place, failure saying why) and its end after the filing
// numbers are kept or the files removed. An entry without its end whose run
// still holds its lock belongs to a run still going (another copy of the
// program): it is neither judged nor dropped. Otherwise it is a run that a
// crash or a power cut stopped, unless its company file holds its
// identifier: that is stored with its numbers, in one commit.
QString runsJournalPath();
bool noteRunPuttingFilesInPlace(const QString& journal, const QString& messagePath, const QString& manifestPath,
                                const QString& companyFile = QString(), const QString& runId = QString(),
                                QString* failure = nullptr, int* failureErrno = nullptr);
void noteRunEnded(const QString& journal, const QString& messagePath);
// The message files that runs the journal shows unfinished left without
// their manifest, found at start. The journal then keeps those entries only,
// so every start names them until the files are deleted (or their manifest
// is beside them); an unfinished run that left no message file is dropped.
// A run stopped after both files took their names but before its numbers
// were stored (its company file does not hold its identifier) left a whole pair whose numbers the next run files again:
// those message files go to numbersUnsure, named at every start likewise.
QStringList messageFilesLeftByStoppedRuns(const QString& journal, QStringList* numbersUnsure = nullptr);
// The box text for those pairs ("" for none).
QString unkeptNumbersFilesText(const QStringList& messagePaths);

// Tests: called once a run has noted itself in the journal, before its
// first rename.
void setAfterRunNotedHook(std::function<void()> hook);
// Tests: called between the two renames of a run, where a crash leaves a
// message file without its manifest.
void setBetweenRenamesHook(std::function<void()> hook);
// Tests: called with the message file's temporary once its bytes were
// handed to the system, before they are read back.
void setBeforeReadBackHook(std::function<void(const QString&)> hook);
// Tests stop a run here: both files have their names, the numbers are not stored.
void setBeforeNumbersKeptHook(std::function<void()> hook);
// Tests stop a run here: the numbers are stored, the journal has not noted the end.
void setAfterNumbersKeptHook(std::function<void()> hook);

// The message job on an open device whose file is to be called path: the
// name is checked against the tax authority's pattern, the file written and
// its name, path and size stored. The caller keeps the file and the
// identifiers together (one transaction, committed only with the file).
MessageOutcome writeMessageFileAt(Family family, QIODevice* device, const QString& path, const MessageJob& job,
                                  const QList<int>& keys);

// The whole message job on a file: written beside the target and renamed
// into place with owner-only permissions, the identifiers, the file's name,
// path and size stored in one transaction that is kept only with the file.
MessageOutcome saveMessageFile(Family family, const QString& path, const MessageJob& job, const QList<int>& keys);

// When a written file is over the tax authority's limit: what to tell the
// user (how many records one file may hold); "" otherwise.
QString oversizeMessage(const MessageOutcome& outcome, qint64 limit = kMaxMessageFileBytes);
// The same for a planned file, before anything is written.
QString oversizeMessage(const AirPlan& plan);

struct ManifestSettings {
    QString vendorContactFirstName;
    QString vendorContactLastName;
    QString vendorContactPhone;
    QString softwareIdGEN;
    QString softwareIdALE;
};

struct ManifestJob {
    CompanyDatabase* db = nullptr;
    int companyKey = -1;
    ManifestSettings settings;
    MessageOutcome message;           // handed over by the message job of this run
    std::function<QString()> makeUuid; // upper-case UUID text; a random one when empty
};

bool writeManifest(Family family, TextReport& out, const ManifestJob& job, QString* error);
bool saveManifest(Family family, const QString& path, const ManifestJob& job, QString* error);

// The message job and the manifest job of one run as one: both files beside
// their targets first, then both put in place, then the filing numbers and
// the transmission's identifier committed. On any failure neither file is
// left, earlier files of those names stay and no number moves. The
// manifest's message is filled in by the run.
MessageOutcome saveEFile(Family family, const QString& messagePath, const QString& manifestPath,
                         const MessageJob& job, const QList<int>& keys, const ManifestJob& manifest);

// Lowercase hexadecimal SHA-256 of a regular file; "" when it is not one or
// cannot be read.
QString sha256OfRegularFile(const QString& path);
// Its SHA-256 and quick digest in one read (read false when it is not a
// regular file or cannot be read).
fw::FileDigests digestsOfRegularFile(const QString& path);

// The transmitter data that a valid manifest cannot do without; notes (when
// given) gets the values the manifest files otherwise than stored.
QStringList checkTransmitter(Family family, const E_FileInfo& transmitter, QStringList* notes = nullptr);

// "1094B_Request_<TCC>_<UTC yyyyMMdd'T'hhmmsszzz>Z.xml".
QString messageFileName(Family family, const QString& tcc, const QDateTime& when);
// The manifest that goes with a message file, named after it so that every
// run's pair stays together: "109495B_Manifest_<TCC>_<time>Z.xml".
QString manifestFileName(Family family, const QString& messageFileName);

} // namespace fw::efile
