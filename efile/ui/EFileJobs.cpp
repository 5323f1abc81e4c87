#include "efile/ui/EFileJobs.h"
#include "app/StartupGlobals.h"
#include "app/AccountSettings.h"
#include "app/Teller.h"

#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "app/SharedState.h"
#include "efile/ui/EFileWindows.h"
#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "efile/TextReport.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/GENFilingRows.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <functional>

using fw::efile::Family;

namespace efileui {

namespace {

// The remembered folder of the "Save Report" panels.
constexpr int kReportsFolderKind = 5;

const QString kUnableToSave = QStringLiteral("Unable to save file.");

// A refusal of the run's own (a file name the tax authority would refuse,
// a file too large): its words say what to do.
void unableToSave(const QString& why)
{
    fwDatabase::fwMessageBox(kUnableToSave, why, 4, QString(), 0x200, false);
}

// A file or the company file that could not be opened or written: told by
// its reason (in use, a full disk with its folder, no access with its owner).
void unableToSave(const fw::Failure& why, const QString& what = QString())
{
    fw::tellFailure(why, kUnableToSave, what);
}

// The run's one closing box: both files, how many of the forms chosen went
// into the message file, and what happened to the others.
void filed(Family f, const QString& text)
{
    const QString family = f == Family::GEN ? QStringLiteral("1094-1095B") : QStringLiteral("1094-1095C");
    fwDatabase::fwMessageBox(family + QStringLiteral(" Message and Manifest Files Created"), text, 4, QString(), 0x800,
                             false);
}

// Runs work as a job on the open company database, which the job opens on
// its own thread (a connection is not shared between threads), behind the
// progress window. False when the command stops here: the user cancelled, or
// the job could not start or open the file, told here (the schema's verdict,
// a newer version or an upgrade that failed, in its own box; any other
// cause, a lock or the limit on open files, after notOpened): a file not
// opened is no data to correct, and no later step runs on a guess.
bool runWithOwnConnection(fw::JobProgress& progress, const fw::CompanyFile& file,
                          const std::function<void(CompanyDatabase&)>& work, const QString& notOpened,
                          QWidget* parent)
{
    const fw::JobOutcome outcome =
        fw::runJob(QStringLiteral("E-File"), progress, fw::JobFile::company(file),
                   [&](fw::JobContext& context) { work(context.company()); }, parent);
    if (outcome.state == fw::JobOutcome::State::Cancelled)
        return false;
    if (outcome.state == fw::JobOutcome::State::NotOpened) {
        const fw::Failure::Reason r = outcome.failure.reason;
        if (r == fw::Failure::Reason::NewerVersion || r == fw::Failure::Reason::UpgradeFailed)
            fw::tellFailure(outcome, QStringLiteral("E-File"), QString());
        else
            unableToSave(outcome.failure, notOpened);
        return false;
    }
    return true;
}

} // namespace

bool checkRun(const fw::CompanyFile& file, Family family, const fw::efile::MessageJob& job, fw::efile::AirPlan& plan,
              QWidget* parent)
{
    fw::JobProgress progress;
    return runWithOwnConnection(
        progress, file,
        [&](CompanyDatabase& own) {
            fw::efile::MessageJob check = job;
            check.db = &own;
            check.progress = &progress;
            plan = fw::efile::planMessageFile(family, check);
        },
        QStringLiteral("The company database could not be opened for the check, so nothing was filed."), parent);
}

bool anyCorrected(const fw::CompanyFile& file, Family family, const QList<int>& keys, bool* cancelled,
                  QWidget* parent)
{
    fw::JobProgress progress;
    progress.setTotal(keys.size());
    progress.setLabel(QStringLiteral("Reading the selected recipients..."));
    bool corrected = false, unread = false;
    fw::Failure readFailure;
    const bool finished = runWithOwnConnection(
        progress, file,
        [&](CompanyDatabase& own) {
            const fw::sql::FailureWatch watch(own.db());
            for (qsizetype from = 0; from < keys.size() && !corrected && !unread && !progress.cancelled();
                 from += 500) {
                const QList<int> batch = keys.mid(from, 500);
                if (family == Family::GEN) {
                    fw::storage::GENFilingRows rows;
                    unread = !fw::storage::readGENFilingRows(own.db(), batch, rows);
                    // A void form is not filed, so it corrects nothing.
                    for (const fw::storage::GENFilingRows::Recipient& r : rows.recipients)
                        corrected = corrected || (r.corrected && fw::efile::neverFiledReason(r.voided).isEmpty());
                } else {
                    // The flag is the employee row's: Part III is not read.
                    QList<RecipientALEInfo> records;
                    unread = !own.readALEFilingRecords(batch, records, CompanyDatabase::ALECovered::None);
                    for (const RecipientALEInfo& r : records)
                        corrected = corrected
                                    || (r.getCorrected() && fw::efile::neverFiledReason(r.getVoided()).isEmpty());
                }
                progress.advance(batch.size());
            }
            if (unread)
                readFailure = fw::storage::failureOf(own.GetPath(), watch,
                                                     QStringLiteral("The chosen forms could not be read."));
        },
        QStringLiteral("The company database could not be opened to read the chosen forms, so nothing was filed."),
        parent);
    // Without the flags every later step (the receipt's demand, the question
    // before an original run) would rest on a guess, so the run stops here.
    if (finished && unread) {
        unableToSave(readFailure, QStringLiteral("Whether any chosen form is a correction could not be read from the "
                                                 "company database, so nothing was filed."));
        if (cancelled)
            *cancelled = true;
        return false;
    }
    if (cancelled)
        *cancelled = !finished;
    return corrected;
}

bool confirmPlan(const fw::efile::AirPlan& plan)
{
    if (!plan.blocking.isEmpty()) {
        EFileCheckList list(EFileCheckList::Blocked, plan.family == Family::ALE);
        list.setFindings(plan.blocking, plan.problems, plan.notes);
        list.runModal();
        return false;
    }
    if (plan.tooLarge()) {
        fwDatabase::fwMessageBox(QStringLiteral("The message file would be too large to upload."),
                                 fw::efile::oversizeMessage(plan) + QStringLiteral("\n\nNothing was written."), 4,
                                 QString(), 0x200, false);
        return false;
    }
    if (plan.problems.isEmpty() && plan.notes.isEmpty())
        return true;
    EFileCheckList list(EFileCheckList::CanGoOn, plan.family == Family::ALE);
    list.setTransmittalAlone(plan.writable.isEmpty());
    list.setFindings({}, plan.problems, plan.notes);
    return list.runModal() == EFileCheckList::ContinueCode;
}

bool confirmOriginalRun(Family family, const fw::efile::AirPlan& plan)
{
    const QString question = fw::efile::originalRunQuestion(family, plan);
    if (question.isEmpty())
        return true;
    // Yes and No; No is the default and Esc's answer.
    return fwDatabase::fwMessageBox(plan.kind == fw::efile::RunKind::Correction ? QStringLiteral("Create the correction e-file?")
                                                    : QStringLiteral("Create an original e-file?"),
                                    question, 10,
                                    QStringLiteral("E-File"), 0x400, true)
        == 2;
}

bool confirmTransmittalAlone(const QString& employerName)
{
    // Yes and No; No is the default and Esc's answer.
    return fwDatabase::fwMessageBox(QStringLiteral("File the corrected Form 1094-C alone?"),
                                    fw::efile::transmittalAloneQuestion(employerName), 10, QStringLiteral("E-File"),
                                    0x400, true)
        == 2;
}

bool confirmReplacedCorrection(Family family, const fw::efile::AirPlan& plan)
{
    const QString question = fw::efile::replacedCorrectionQuestion(family, plan);
    if (question.isEmpty())
        return true;
    // Yes and No; No is the default and Esc's answer.
    return fwDatabase::fwMessageBox(fw::efile::replacedCorrectionCaption(plan), question, 10, QStringLiteral("E-File"),
                                    0x400, true)
        == 2;
}

bool choiceChangesTheRun(const fw::efile::AirPlan& plan, const fw::efile::MessageJob& job)
{
    // Both a correction and a replacement is no run: the e-file named
    // settles which, or refuses it.
    if (plan.kind == fw::efile::RunKind::Both)
        return true;
    for (const fw::KeptEFile& e : plan.earlier.choices)
        if (e.key == job.earlierChoice)
            return e.carriesCorrections();
    return false;
}

bool findOlderMessageFile(const fw::efile::AirPlan& plan, fw::efile::MessageJob& job)
{
    if (!plan.olderUntold)
        return false;
    const fw::KeptEFile& e = *plan.olderUntold;
    fw::PanelRequest panel;
    panel.title = e.fileName.isEmpty()
                      ? QStringLiteral("Where is the message file of submission %1?").arg(e.submission)
                      : QStringLiteral("Where is the message file of submission %1 (%2)?").arg(e.submission).arg(e.fileName);
    panel.directory = job.messageFolders.value(0);
    panel.allowedTypes = {QStringLiteral("xml")};
    panel.prompt = QStringLiteral("Read");
    const QString path = fw::platform().openPanel(panel);
    if (path.isEmpty())
        return false;
    job.messageFiles << path;
    return true;
}

bool chooseEarlierEFile(const fw::efile::AirPlan& plan, fw::efile::MessageJob& job)
{
    if (plan.earlier.state != fw::efile::EarlierEFile::State::Choose)
        return true;
    EarlierEFileChoice choice(plan.earlier.words, plan.earlier.choices);
    if (choice.runModal() != EarlierEFileChoice::NameCode || choice.chosen() < 0)
        return false;
    job.earlierChoice = choice.chosen();
    return true;
}

namespace {

// A name no file in the folder has yet: two runs in the same millisecond,
// or a clock set back, must not propose the same pair of names.
QString freeMessageName(Family family, const QString& folder, const QString& tcc)
{
    static QDateTime lastProposed;
    QDateTime when = fw::Clock::now();
    if (lastProposed.isValid() && when <= lastProposed)
        when = lastProposed.addMSecs(1);
    const QDir dir(folder);
    for (int i = 0; i < 1000; ++i, when = when.addMSecs(1)) {
        const QString name = fw::efile::messageFileName(family, tcc, when);
        if (!dir.exists(name) && !dir.exists(fw::efile::manifestFileName(family, name)))
            break;
    }
    lastProposed = when;
    return fw::efile::messageFileName(family, tcc, when);
}

// The folder the "Save Report" panel opens in: the reports folder of the
// run's company file's tree when it exists, else that of the data folder.
QString reportsFolder(const QString& dbPath);

} // namespace

QStringList messageFolders(const fw::CompanyFile& file)
{
    QStringList folders{reportsFolder(file.path())};
    QString chosen;
    if (fw::accountSettings().loadFolderPath(kReportsFolderKind, chosen) && !chosen.isEmpty())
        folders << chosen;
    folders.removeDuplicates();
    return folders;
}

namespace {

QString reportsFolder(const QString& dbPath)
{
    QString folder = configDir.GetReportsDir();
    if (!dbPath.isEmpty()) {
        FennowickDir tree;
        tree.SetYear(configDir.GetYear());
        tree.SetBaseDir(dbPath);
        const QString own = tree.GetReportsDir();
        if (QFileInfo(own).isDir())
            folder = own;
    }
    return folder;
}

QString askPath(const QString& folder, const QString& proposed)
{
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Save Report");
    panel.directory = folder;
    panel.proposedName = proposed;
    panel.accessoryLabel = QStringLiteral("Format:");
    panel.accessoryChoices = {QStringLiteral("XML File (*.xml)")};
    return fw::platform().savePanel(panel);
}

} // namespace

void runJobs(const fw::CompanyFile& file, Family family, const fw::efile::MessageJob& job,
             const fw::efile::AirPlan& plan, QWidget* parent)
{
    const QList<int>& keys = plan.writable;
    // The window's own opening of the file, never the one the main window
    // holds by now.
    CompanyDatabase* open = file.database();
    if (!open) {
        unableToSave(fw::Failure::of(fw::Failure::Reason::Other,
                                     QStringLiteral("The company file \"%1\" that this window was opened on is no "
                                                    "longer open. Nothing was written.")
                                         .arg(QFileInfo(file.path()).fileName()),
                                     file.path(), fw::Failure::Remedy::OpenAgain));
        return;
    }
    CompanyDatabase& db = *open;
    // A database another program holds is told before anything is asked.
    {
        const fw::sql::FailureWatch watch(db.db());
        fw::sql::Transaction probe(db.db());
        if (!probe.ok()) {
            unableToSave(fw::storage::failureOf(db.GetPath(), watch,
                                                QStringLiteral("The company database cannot be written.")),
                         QStringLiteral("The filing numbers cannot be stored in the company database, so no file "
                                        "was written."));
            return;
        }
        probe.rollback();
    }
    const QString folder = reportsFolder(file.path());
    const QString tcc = db.getEFileInfo(0).getTCC();
    const QString path = askPath(folder, freeMessageName(family, folder, tcc));
    if (path.isEmpty())
        return;
    fw::tellNotRemembered(fw::accountSettings().saveFolderPath(kReportsFolderKind, QFileInfo(path).absolutePath()),
                          fw::Remembered::Folder);
    const QString badName = fw::efile::messageFileNameProblem(family, path);
    if (!badName.isEmpty()) {
        unableToSave(badName);
        return;
    }
    // Both files are asked for before either is written: a message file is
    // only sent with its manifest, so a run whose manifest panel is
    // cancelled writes nothing and moves no filing number.
    const QString manifestPath = askPath(QFileInfo(path).absolutePath(),
                                         fw::efile::manifestFileName(family, QFileInfo(path).fileName()));
    if (manifestPath.isEmpty()) {
        fwDatabase::fwMessageBox(QStringLiteral("The e-file was cancelled."),
                                 QStringLiteral("No file was written and no filing number changed: a message file "
                                                "is only sent with its manifest."),
                                 4, QString(), 0x800, false);
        return;
    }

    const QString badManifest = fw::efile::manifestFileNameProblem(family, manifestPath, path);
    if (!badManifest.isEmpty()) {
        unableToSave(badManifest);
        return;
    }
    // Files an earlier run left unfinished carry the numbers this run files
    // again: the journal names them before anything is written.
    tellFilesLeftByStoppedRuns();

    const fw::InstallSettings& s = fw::InstallSettings::current();
    fw::efile::ManifestJob mj;
    mj.companyKey = job.companyKey;
    mj.settings = {s.vendorContactFirstName, s.vendorContactLastName, s.vendorContactPhone, s.softwareIdGEN,
                   s.softwareIdALE};
    // The two files and the identifiers they carry are kept together or not
    // at all.
    fw::JobProgress progress;
    fw::efile::MessageOutcome message;
    const bool ran = runWithOwnConnection(
        progress, file,
        [&](CompanyDatabase& own) {
            fw::efile::MessageJob run = job;
            run.db = &own;
            run.progress = &progress;
            run.runsJournal = fw::efile::runsJournalPath();
            message = fw::efile::saveEFile(family, path, manifestPath, run, keys, mj);
        },
        QStringLiteral("The company database could not be opened for the e-file, so no file was written and no "
                       "filing number changed."),
        parent);
    // A file not opened has been told; a Cancel is told from the outcome below.
    if (!ran && !progress.cancelled())
        return;
    // The outcome decides, not the button: a Cancel pressed while the files
    // were being put in place came too late, and the run is done.
    if (message.cancelled) {
        fwDatabase::fwMessageBox(QStringLiteral("The e-file was cancelled."),
                                 QStringLiteral("No file was written and no filing number changed."), 4, QString(),
                                 0x800, false);
        return;
    }
    if (!message.ok) {
        const QString discarded = message.manifestFailed
            ? QStringLiteral("\n\nThe message file was discarded with it: a message file is only sent with its "
                             "manifest. No filing number changed.")
            : QString();
        if (message.failure) {
            fw::Failure why = message.failure;
            why.words += discarded;
            unableToSave(why);
        } else {
            unableToSave(message.error + discarded);
        }
        return;
    }
    filed(family, fw::efile::filedSummary(family, message.records, job.recipientKeys, plan, path, manifestPath));
}

void tellFilesLeftByStoppedRuns()
{
    QStringList numbersUnsure;
    const QString leftovers = fw::efile::unfinishedMessageFilesText(
        fw::efile::messageFilesLeftByStoppedRuns(fw::efile::runsJournalPath(), &numbersUnsure));
    if (!leftovers.isEmpty())
        fwDatabase::fwMessageBox(QStringLiteral("A message file has no manifest."), leftovers, 4, QString(), 0x200,
                                 false);
    const QString unkept = fw::efile::unkeptNumbersFilesText(numbersUnsure);
    if (!unkept.isEmpty())
        fwDatabase::fwMessageBox(QStringLiteral("An e-file run did not finish."), unkept, 4, QString(), 0x200, false);
}

} // namespace efileui
