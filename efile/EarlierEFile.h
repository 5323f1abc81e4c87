#pragma once
// Which earlier e-file of the employer a correction or replacement names,
// and what the employer's kept e-files make a run: the rule of the earlier
// e-file (earlierEFile), and the two steps the check and the writers both
// take, before the records (startOfRun) and with the forms carried
// (settleRun).

#include "records/E_FileInfo.h"
#include "records/FormFamily.h"
#include "records/KeptEFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CompanyDatabase;

namespace fw::efile {

using Family = fw::FormFamily;
struct AirPlan;
struct MessageJob;
struct MessageOutcome;

// What a run is (runKind, efile/AirFiles.h).
enum class RunKind { Original, Correction, Replacement, Both };

// The earlier e-file of the employer a run names by the Original Receipt ID
// typed: the corrected 1094-C names its submission (CorrectedUniqueSubmissionId),
// the replacement of a rejected submission too (OriginalUniqueSubmissionId),
// and every corrected record must have been filed in it. Told by the
// forms marked CORRECTED (the submission they were filed in), by the
// receipt ID kept with an e-file a run named before, or by the employer
// having one e-file only; otherwise the run asks, never guesses.
struct EarlierEFile {
    enum class State {
        None,    // the run names no earlier submission
        Named,   // named: the e-file, or (key -1) a submission the statements alone tell
        Choose,  // the program cannot tell: the user chooses among choices
        Refused, // none can be named: words say why
    };
    State state = State::None;
    fw::KeptEFile named;
    // The named e-file keeps the receipt ID typed once the run is kept.
    bool keepsReceipt = false;
    QList<fw::KeptEFile> choices;
    // Choose: the question; Refused: why; Named: how the program told it
    // where it chose the employer's only e-file ("" otherwise).
    QString words;
};

// What a run names an earlier e-file for, which its words tell, and which
// of the employer's e-files the rule picks where it can.
struct EarlierWanted {
    enum class For { Correction, ReplaceSubmission, ReplaceTransmission };
    For what = For::ReplaceSubmission;
    enum class Pick {
        Any,
        // A corrected Form 1094-C alone names the e-file that carried the
        // employer's authoritative Form 1094-C (line 19) as an original.
        AuthoritativeTransmittal,
        // A replacement carrying a corrected Form 1094-C replaces a rejected
        // correction of it.
        TransmittalCorrections,
    };
    Pick pick = Pick::Any;
};

// The rule of EarlierEFile. kept: the employer's e-files (readKeptEFiles);
// receipt: the Original Receipt ID typed, blanks dropped; namesSubmission:
// the message file names an earlier submission (a corrected 1094-C, a
// replacement); correctedIn: the submission the forms marked CORRECTED
// were filed in, when any are; chosen: the key the user named
// (MessageJob::earlierChoice), which settles a Choose. A test run names
// only a test's e-file, no other run names one; no run names an e-file a
// kept replacement replaced (the tax authority kept nothing of it); forms a
// kept correction carried, and a 1094-C corrected before, are corrected
// again through that correction.
EarlierEFile earlierEFile(Family family, const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun,
                          bool namesSubmission, std::optional<int> correctedIn, int chosen = -1,
                          const EarlierWanted& wanted = {});

// The corrections of a rejected correction its replacement carries again,
// each form as that correction carried it, naming the records it named:
// the tax authority kept nothing of it. (A correction the authority
// accepted is corrected again through its own records, never these.)
struct NamedCorrections {
    fw::KeptEFile correction;           // the rejected correction the run replaces
    QHash<int, fw::KeptForm> forms;     // its forms, by recipient key
    QString receipt;                    // the receipt their records are named by
    int submission = 0;                 // the submission those records are of
    bool transmittal = false;           // it carried a corrected Form 1094-C
    QList<int> order;                   // its forms' keys, in its order
};

// The e-file the receipt typed is kept with that the run does not count
// (fw::vouchFor: a test's in a run that is not a test, any other in a test
// run), where no e-file the run counts keeps it; nullptr otherwise. Such a
// receipt is never filed in the run: receiptOfOtherKindWords says why.
const fw::KeptEFile* receiptOfOtherKind(const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun);
QString receiptOfOtherKindWords(const fw::KeptEFile& e, const QString& receipt, bool testRun);

// Whether the employer's corrected Form 1094-C went already in a kept
// e-file of the run's kind (a test's for a test run) that was not replaced:
// which, or nullptr.
const fw::KeptEFile* transmittalCorrectionFiled(const QList<fw::KeptEFile>& kept, bool testRun);

// Before the replacement of a rejected correction (the plan's corrections
// replace one): the question's caption and words (Yes goes on; No writes
// nothing and says how to file a new correction instead); "" for any other run.
QString replacedCorrectionCaption(const AirPlan& plan);
QString replacedCorrectionQuestion(Family family, const AirPlan& plan);

} // namespace fw::efile

namespace fw::efile::detail {

// What a run stands on before its records are checked or written: the
// employer's kept e-files (what the company file did not keep of older ones
// learned from their message files), the submissions the chosen forms
// marked CORRECTED were last filed in (the company file's), and, told by
// those, a rejected correction the run replaces (corrections;
// earlier then names the e-file the run names, earlierTold, as it does for
// any replacement).
struct RunStart {
    QList<fw::KeptEFile> kept;
    QList<int> correctedIn;
    std::optional<NamedCorrections> corrections;
    EarlierEFile earlier;
    bool earlierTold = false;
    // A replacement carrying corrections names an e-file an earlier version
    // made whose message file was not found (olderUntold): whether it is a
    // rejected correction, and what its corrections named, is not told.
    std::optional<fw::KeptEFile> olderUntold;
};
// keys: the forms chosen (the writer's: those it writes); marked1094C: the
// Form 1094-C is marked CORRECTED. False when the company file could not be
// read, error saying so.
bool startOfRun(RunStart& s, QString& error, CompanyDatabase& db, fw::FormFamily family, const MessageJob& job,
                const QList<int>& keys, const E_FileInfo& transmitter, const QString& receipt, bool marked1094C);

// What a run is, settled from its start and the forms it carries: its kind
// (runKind of the forms marked CORRECTED and the 1094-C as it goes), whether
// its Form 1094-C goes corrected (not where its correction went already with
// forms, the late submission's own 1094-C then), the earlier e-file it
// names; the lines that refuse it and the notes. noForms: a Form 1094-C
// alone; correctedIn: the submissions its corrected forms were last filed
// in; neverFiled: the forms it carries neither CORRECTED nor filed for real.
struct RunSettled {
    RunKind kind = RunKind::Original;
    bool corrected1094C = false;
    EarlierEFile earlier;
    QStringList blocking, notes;
};
RunSettled settleRun(fw::FormFamily family, const RunStart& s, const E_FileInfo& transmitter, const QString& receipt,
                     bool marked1094C, bool noForms, const QList<int>& correctedIn, int neverFiled, int chosen);

// The writer's start, before anything is written or numbered: the run's
// start and settlement (startOfRun, settleRun) of the keys it writes, o.kind
// and o.earlier set, and what its own e-file is kept as (keepRunAs). False
// when the run writes nothing, o.error saying why: a run the check refuses,
// an e-file it cannot tell (never guessed).
bool startRun(MessageOutcome& o, RunSettled& settled, RunStart& start, CompanyDatabase& db, fw::FormFamily family,
              const MessageJob& job, const QList<int>& keys, const E_FileInfo& transmitter, const QString& receipt,
              bool marked1094C);

// The writer's words where the forms it is given are not those of the
// rejected correction it replaces; "" where they are (or it replaces none).
QString replacedFormsMismatch(const NamedCorrections& n, const QList<int>& keys);
// The check's lines for the same (replaces only): forms chosen it did not
// carry (notCarried, the first of them named by the check, notCarriedCount
// in all), forms it carried not chosen, and forms it carried the check
// leaves out; person names a form by its key ("" for one no longer there).
QStringList formsOfReplacedCorrection(fw::FormFamily family, const NamedCorrections& n, const QList<int>& chosen,
                                      const QList<int>& writable, const QStringList& notCarried,
                                      qsizetype notCarriedCount, const std::function<QString(int)>& person);
// Where the forms the check files (writable) would not start the run as
// the forms chosen did (the rejected correction they carry again):
// forms left out for their problems change it, and the run is refused with
// the line this answers (or that the company file could not be read, where
// it could not); "" where they start it alike, or the run carries no kept
// correction's forms.
QString leftOutChangeTheRun(CompanyDatabase& db, fw::FormFamily family, const MessageJob& job,
                            const QList<int>& writable, const QList<int>& chosen, const RunStart& start,
                            const E_FileInfo& transmitter, const QString& receipt, bool marked1094C);

// What the run's own e-file is kept as: its kind, what it replaced, the
// submission and e-file its corrections named (settled and started as the
// writer's run was).
void keepRunAs(MessageOutcome& o, const RunSettled& settled, const RunStart& start, const QString& receipt);

} // namespace fw::efile::detail
