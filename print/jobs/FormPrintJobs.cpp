#include "print/jobs/FormPrintJobs.h"
#include "app/Teller.h"
#include "storage/company/Integrity.h"
#include "platform/ScratchArea.h"

#include "app/BackgroundTask.h"
#include "platform/CheckedFile.h"
#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "print/FormJob.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "storage/company/CompanyDatabase.h"
#include "records/PaperMailing.h"
#include "storage/company/PrintedMarks.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> substituteNoticeShown{false};

void tell(const QString& caption, const QString& details)
{
    // OK alone: there is nothing left to choose.
    fwDatabase::fwMessageBox(caption, details, 4, QString(), 0x200, false);
}

// The blank pages a form's job prints on.
QList<PageModel> samplePages(fw::FormKind form)
{
    QList<PageModel> pages;
    const QString stem = form == fw::FormKind::Transmittal1094B   ? QStringLiteral("f1094b")
                         : form == fw::FormKind::Transmittal1094C ? QStringLiteral("f1094c")
                         : form == fw::FormKind::Statement1095B   ? QStringLiteral("f1095b")
                                                                  : QStringLiteral("f1095c");
    for (const QString& name : BlankPages::names())
        if (name.startsWith(stem)) {
            PageModel p;
            p.blankPage = name;
            pages << p;
        }
    return pages;
}

// Once a run: the user learns that the copies go out on the program's own
// pages before the first such job.
void noticeSubstitutePages(fw::FormKind form, FormRenderer& renderer)
{
    if (renderer.officialPagesFor(samplePages(form)) || substituteNoticeShown.exchange(true))
        return;
    fwDatabase::fwMessageBox(
        QStringLiteral("The forms print on the program's own pages."),
        QStringLiteral("The official blank form pages are not installed, so the forms print on complete pages "
                       "that the program draws itself, with every title, line and caption. To print on the "
                       "official pages, place them in the forms folder (%1).")
            .arg(FormRenderer::defaultFormsFolder()),
        4, QString(), 0x100, false);
}

// Values the program's fonts cannot draw whole print with "?" in their
// place: named before the document is kept, to go on or stop. Answers
// whether to go on. Return and Esc answer Cancel: going on marks the
// records printed, so only the button itself does it.
bool goOnDespiteUndrawable(const FormJob::Outcome& outcome, const fw::PrintChoice& choice)
{
    const int answer = fwDatabase::fwMessageBox_2(
        QStringLiteral("Some values cannot be printed as they are."),
        QStringLiteral("The program's fonts have no letters for some characters of these values, so each such "
                       "character prints as \"?\":\n\n%1\n\nTo print them whole, enter them in Latin letters, as "
                       "the e-file takes them. %2")
            .arg(FormJob::undrawableList(outcome),
                 choice.toFile ? QStringLiteral("Save Anyway saves the forms with \"?\"; Cancel saves nothing.")
                               : QStringLiteral("Print Anyway prints the forms with \"?\"; Cancel prints nothing.")),
        10, QString(), 0x400, choice.toFile ? QStringLiteral("Save Anyway") : QStringLiteral("Print Anyway"),
        QStringLiteral("Cancel"), true, false);
    return answer == 2;
}

// "1 Form 1095-C", "2,000 Forms 1095-C": the family's statements.
QString statementsText(fw::FormFamily family, int n)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 Form%2 %3")
        .arg(us.toString(n), n == 1 ? QString() : QStringLiteral("s"), fw::formTitle(fw::statementOf(family)).mid(5));
}

// A transmittal whose count line counts only the statements chosen, fewer
// than the employer has: said with both numbers before anything is
// composed, and what that count is right for by the mailing the choice
// makes (fw::paperMailing). A later mailing, or one of corrections, counts
// them alone under a transmittal of its own (a 1094-C with line 19
// unticked); choosing every one is advised only where the others may go in
// the same envelope, never where it would send forms again. Answers
// whether to go on. Return and Esc answer Cancel: going on may print a
// count short of what a paper filer mails, so only the button itself does it.
bool goOnWithPartialCount(fw::FormKind form, const FormJob::PartialCount& asked, const fw::PrintChoice& choice)
{
    const fw::storage::PaperStatements& paper = asked.paper;
    const fw::PaperChoice& marks = paper.marks;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const fw::FormFamily family = fw::familyOf(form);
    const bool ale = family == fw::FormFamily::ALE;
    const QString line = ale ? QStringLiteral("Line 18") : QStringLiteral("Line 9");
    const QString people = ale ? QStringLiteral("employees") : QStringLiteral("recipients");
    const auto forms = [&](int n) { return statementsText(family, n); };
    const auto areMarked = [&](int n) {
        return n == 1 ? QStringLiteral("1 is") : QStringLiteral("%1 are").arg(us.toString(n));
    };
    const int counted = paper.counted();
    const int all = paper.employerCounted();
    // Chosen ones marked VOID are never counted; the employer's likewise.
    const QString chosenVoid =
        paper.voided == 0 ? QString()
                          : QStringLiteral(" (of the %1 chosen, %2 marked VOID and not counted)")
                                .arg(forms(int(paper.printed.size())), areMarked(paper.voided));
    const QString employerVoid =
        paper.employerVoided == 0 ? QString()
                                  : QStringLiteral(", besides %1 marked VOID").arg(us.toString(paper.employerVoided));
    const QString caption =
        QStringLiteral("%1 counts %2 of the employer's %3.").arg(line, us.toString(counted), forms(all));
    QString details =
        QStringLiteral("%1 of the %2, the total of %3 submitted with this transmittal, counts only the forms of "
                       "the %4 chosen in the main window: %5%6. The employer has %7 in the company file%8.")
            .arg(line, fw::formTitle(form), QStringLiteral("Forms ") + fw::formTitle(fw::statementOf(family)).mid(5),
                 people, forms(counted), chosenVoid, forms(all), employerVoid);

    // What a later mailing goes under ("its" or "their" own), and what its
    // count is right for.
    const auto ownTransmittal = [ale](const char* whose) {
        return (ale ? QStringLiteral("under a Form 1094-C of %1 own, with line 19 (authoritative transmittal) "
                                     "unticked, whose line 18 counts only the forms it goes with")
                    : QStringLiteral("under a Form 1094-B of %1 own, whose line 9 counts only the forms it goes with"))
            .arg(QLatin1String(whose));
    };
    const QString right = QStringLiteral("for a mailing of only these, %1 is right").arg(us.toString(counted));
    const QString line19 =
        asked.authoritative ? QStringLiteral(" This employer's Form 1094-C has line 19 ticked: for such a mailing, "
                                             "untick it in the employer window before printing.")
                            : QString();
    const QString tooFew = QStringLiteral("this transmittal would count %1 too few").arg(us.toString(all - counted));
    const QString everyOne = QStringLiteral(
        "To count them all, choose Cancel, then in the main window's Employees list choose every one (Ctrl+A, with "
        "the search cleared and the status filter on All Status) or none (Ctrl+click each one chosen), and choose "
        "Print Forms for Employer again.");
    switch (paper.mailing()) {
    case fw::PaperMailing::Whole:
    case fw::PaperMailing::FirstPart:
        details += QStringLiteral(" Mailed with all %1 of them, %2.\n\n%3").arg(us.toString(all), tooFew, everyOne);
        break;
    case fw::PaperMailing::LaterOrShort: {
        const int others = marks.others();
        const QString before =
            marks.otherPrinted == others
                ? QStringLiteral("The employer's other %1 were printed before.").arg(forms(others))
                : QStringLiteral("Of the employer's other %1, %2 printed before.")
                      .arg(forms(others), marks.otherPrinted == 1 ? QStringLiteral("1 was")
                                                                  : QStringLiteral("%1 were").arg(us.toString(marks.otherPrinted)));
        details += QStringLiteral("\n\n%1 If they went out before, the forms chosen are a later mailing (a late "
                                  "hire's form, say), which goes %2: %3.%4\n\nIf the others go in the same "
                                  "envelope, %5. %6")
                       .arg(before, ownTransmittal("its"), right, line19, tooFew, everyOne);
        break;
    }
    case fw::PaperMailing::Corrections:
        details += QStringLiteral("\n\n%1 marked CORRECTED: corrected forms are mailed %2, so %3; the employer's "
                                  "other forms went out before and are not mailed again with them.%4")
                       .arg(counted == 1 ? QStringLiteral("The form chosen is")
                                         : QStringLiteral("The %1 forms chosen are").arg(us.toString(counted)),
                            ownTransmittal("their"), right, line19);
        if (marks.otherCorrected > 0)
            details += QStringLiteral("\n\nThe employer has %1 marked CORRECTED besides those chosen: to mail %2 in "
                                      "the same envelope, choose Cancel, then choose %2 too (the status filter on "
                                      "Corrected lists them), and choose Print Forms for Employer again.")
                           .arg(forms(marks.otherCorrected),
                                marks.otherCorrected == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        break;
    case fw::PaperMailing::Later:
        details += QStringLiteral("\n\n%1, so the employer's forms went out before: the forms chosen are a later "
                                  "mailing, which goes %2: %3; the forms that went out before are not mailed again "
                                  "with it.%4")
                       .arg(marks.chosenCorrected > 0
                                ? QStringLiteral("Of the forms chosen, %1 marked CORRECTED").arg(areMarked(marks.chosenCorrected))
                                : QStringLiteral("The employer has %1 marked CORRECTED, not chosen")
                                      .arg(forms(marks.otherCorrected)),
                            ownTransmittal("its"), right, line19);
        break;
    }
    details += QStringLiteral("\n\n")
               + (choice.toFile ? QStringLiteral("Save Anyway saves the form with %1 as %2; Cancel saves nothing.")
                                : QStringLiteral("Print Anyway prints the form with %1 as %2; Cancel prints nothing."))
                     .arg(line.toLower(), us.toString(counted));
    const int answer = fwDatabase::fwMessageBox_2(
        caption, details, 10, QString(), 0x400, choice.toFile ? QStringLiteral("Save Anyway") : QStringLiteral("Print Anyway"),
        QStringLiteral("Cancel"), true, false);
    return answer == 2;
}

// A paper job's document is the program's own, in the temporary folder: a
// disk that refused it is told as that folder's, never as a folder the user
// should choose. The cause is worded as every write words it; the teller
// advises for the temporary folder (or fewer forms, for a file too large).
fw::Failure paperWriteFailure(const fw::Failure& failure, const QString& folder)
{
    fw::Failure f = failure;
    f.words = QStringLiteral("The print document could not be written in the temporary folder (%1).")
                  .arg(QDir::toNativeSeparators(folder));
    if (failure.systemErrno != 0)
        f.words += QLatin1Char(' ') + fw::writeCause(failure.systemErrno);
    f.words += QStringLiteral(" Nothing was printed, and no record was marked printed.");
    f.remedy = failure.reason == fw::Failure::Reason::TooLarge ? fw::Failure::Remedy::PrintFewer
                                                               : fw::Failure::Remedy::TemporaryFolder;
    return f;
}

// What a job stopped before its end left undone, by where the forms were
// going: a file is not saved, paper not printed.
QString nothingDone(const fw::PrintChoice& choice)
{
    return choice.toFile ? QStringLiteral(" Nothing was saved, and no record was marked printed.")
                         : QStringLiteral(" Nothing was printed, and no record was marked printed.");
}

// A choice the job does not take, told before anything is composed.
void tellRefused(const fw::PrintChoice& choice, const QString& why)
{
    tell(choice.toFile ? QStringLiteral("The forms were not saved.") : QStringLiteral("The forms were not printed."),
         why + nothingDone(choice));
}

// The message of a job that did not finish, by what the failure is about;
// the teller advises.
QString failureMessage(const fw::Failure& failure, const fw::PrintChoice& choice, const QString& document,
                       const QString& tempFolder, const QString& companyFile)
{
    // The document the disk refused: a kept file is told as it is (file,
    // folder, reason); the paper job's own document as the temporary folder's.
    if (failure.path == document)
        return fw::failureMessage(choice.toFile ? failure : paperWriteFailure(failure, tempFolder), QString());
    fw::Failure f = failure;
    // The company file the records could not be read from: its reason's
    // advice, and what the job left undone said once.
    if (!failure.path.isEmpty() && failure.path == companyFile) {
        f.unchanged = false;
        f.words += nothingDone(choice);
        return fw::failureMessage(f, QString());
    }
    // Any other file is a blank form page that could not be read.
    if (!failure.path.isEmpty()) {
        f.remedy = fw::Failure::Remedy::ReadableForms;
        return fw::failureMessage(f, QString());
    }
    // The pages chosen, the kind of form.
    f.words += nothingDone(choice);
    return fw::failureMessage(f, QString());
}

// What a print of the choice left out on paper, told once it printed or was
// saved: on a transmittal the statements marked VOID its count line leaves
// out; on either, records chosen that are not in the company file. Empty
// when nothing was left out.
QString paperNote(const FormJob::Request& request, const fw::storage::PaperStatements& paper)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const fw::FormFamily family = fw::familyOf(request.form);
    const auto forms = [&](int n) { return statementsText(family, n); };
    const QString people = family == fw::FormFamily::ALE ? QStringLiteral("employees") : QStringLiteral("recipients");
    QStringList said;
    if (!fw::isStatement(request.form) && paper.voided > 0) {
        const int all = int(paper.printed.size());
        said << QStringLiteral("Line %1 of the %2 counts %3. Of %4, %5 marked VOID and not counted: a form marked "
                               "VOID is not filed.")
                    .arg(family == fw::FormFamily::ALE ? QStringLiteral("18") : QStringLiteral("9"),
                         fw::formTitle(request.form), forms(paper.counted()),
                         request.recipients.isEmpty() ? QStringLiteral("the employer's %1").arg(forms(all))
                                                      : QStringLiteral("the %1 of the %2 chosen").arg(forms(all), people),
                         paper.voided == 1 ? QStringLiteral("1 is") : QStringLiteral("%1 are").arg(us.toString(paper.voided)));
    }
    if (paper.notOnFile > 0) {
        const bool one = paper.notOnFile == 1;
        said << QStringLiteral("%1 of the %2 chosen %3 not one of the employer's in the company file: %4.")
                    .arg(us.toString(paper.notOnFile), people, one ? QStringLiteral("is") : QStringLiteral("are"),
                         (fw::isStatement(request.form) ? QStringLiteral("no form was printed for %1")
                                                        : QStringLiteral("the count does not hold %1"))
                             .arg(one ? QStringLiteral("it") : QStringLiteral("them")));
    }
    return said.join(QStringLiteral("\n\n"));
}

} // namespace

namespace FormPrintJobs {

void resetSubstituteNotice() { substituteNoticeShown = false; }

std::function<void(fw::JobProgress&)>& afterDocumentKept()
{
    static std::function<void(fw::JobProgress&)> hook;
    return hook;
}

// The panel before anything is composed; then the job off the window's
// thread; then the print system, and the marks once printed or saved.
bool printForms(const fw::CompanyFile& file, const FormJob::Request& asked, const std::function<Verdict()>& verdict)
{
    FormJob::Request request = asked;
    const QString jobTitle = FormJob::title(request.form);
    const bool perRecipient = fw::isStatement(request.form);
    if (!file.isOpen()) {
        tell(QStringLiteral("Unable to print the forms."),
             QStringLiteral("The company file \"%1\" the forms were chosen in is no longer open, so nothing was "
                            "printed and no record was marked printed.")
                 .arg(QFileInfo(file.path()).fileName()));
        return false;
    }
    if (request.employer < 0 || (perRecipient && request.recipients.isEmpty())) {
        tell(QStringLiteral("There is nothing to print."),
             QStringLiteral("No form page was composed. To resolve this issue, select the records to print and "
                            "try again."));
        return false;
    }
    FormRenderer renderer;
    noticeSubstitutePages(request.form, renderer);

    fw::PrintSetup setup;
    setup.jobTitle = jobTitle;
    setup.pageCount = FormJob::pageBound(request, renderer);
    setup.pageCountExact = !perRecipient || request.continuations >= 0;
    setup.landscape = perRecipient;
    fw::PrintChoice choice;
    if (!fw::platform().choosePrint(setup, &choice))
        return false;
    if (!choice.refusal.isEmpty()) {
        tellRefused(choice, choice.refusal);
        return false;
    }
    if (verdict) {
        const Verdict v = verdict();
        if (!v.goOn)
            return false;
        if (perRecipient && v.continuations >= 0 && request.continuations < 0) {
            // The document's own page count is known now: pages typed past
            // its end are refused as the panel refuses them.
            request.continuations = v.continuations;
            setup.pageCount = FormJob::pageBound(request, renderer);
            setup.pageCountExact = true;
            fw::applyPageList(choice, setup);
            if (!choice.refusal.isEmpty()) {
                tellRefused(choice, choice.refusal);
                return false;
            }
        }
    }

    QTemporaryDir dir(fw::scratchTemplate());
    if (!choice.toFile && !dir.isValid()) {
        tell(QStringLiteral("Unable to print the forms."),
             QStringLiteral("No temporary folder could be made. To resolve this issue, make sure the temporary "
                            "folder has free space and try again."));
        return false;
    }
    const QString path =
        choice.toFile ? choice.fileName : QDir(dir.path()).filePath(jobTitle + QStringLiteral(".pdf"));
    // A disk too full for the document is found before composing it, not
    // after: the least the pages chosen take.
    const QString folder = QFileInfo(path).absolutePath();
    const int pages = FormJob::pagesChosen(choice, setup.pageCount);
    // Odd or even pages of a document that has none of them.
    if (pages == 0 && setup.pageCountExact) {
        tellRefused(choice, FormJob::noPageChosen(choice, setup.pageCount));
        return false;
    }
    const qint64 needed = FormJob::leastSize(request.form, renderer).of(pages);
    const qint64 free = fw::freeBytes(folder);
    if (free >= 0 && free < needed) {
        const QLocale c = QLocale::c();
        // A paper job's document is the program's own, in the temporary
        // folder, which the message names as such.
        const QString full =
            choice.toFile
                ? QStringLiteral("The disk is full: the folder \"%1\" has %2 free, and the pages chosen (%3) need "
                                 "at least %4.")
                      .arg(QDir::toNativeSeparators(folder))
                : QStringLiteral("The disk of the temporary folder (%1), where the print document is made before it "
                                 "goes to the printer, is full: it has %2 free, and the pages chosen (%3) need at "
                                 "least %4.")
                      .arg(QDir::toNativeSeparators(QDir::tempPath()));
        tell(choice.toFile ? QStringLiteral("Unable to save the forms.") : QStringLiteral("Unable to print the forms."),
             full.arg(c.formattedDataSize(free), fw::pagesText(pages), c.formattedDataSize(needed)) + nothingDone(choice)
                 + QStringLiteral(" To resolve this issue, free some space on that disk, then try again."));
        return false;
    }
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Preparing %1...").arg(jobTitle));
    fw::Failure failure;
    bool written = false;
    FormJob::Outcome outcome;
    // The job reads its own file, on a connection of its own, whatever the
    // main window holds.
    const fw::JobOutcome job = fw::runJob(jobTitle, progress, fw::JobFile::company(file),
                                          [&](fw::JobContext& context) {
        FormJob::Questions questions;
        questions.partialCount = [&](const FormJob::PartialCount& asked) {
            return context.progress().ask([&] { return goOnWithPartialCount(request.form, asked, choice) ? 1 : 0; })
                   == 1;
        };
        questions.undrawable = [&](const FormJob::Outcome& composed) {
            return context.progress().ask([&] { return goOnDespiteUndrawable(composed, choice) ? 1 : 0; }) == 1;
        };
        written = FormJob::writePdf(context.company(), request, choice, renderer, path, context.progress(), &outcome,
                                    &failure, questions);
        // The document is whole under its name: a Cancel from now on is too late.
        if (written) {
            context.setCommitted();
            if (afterDocumentKept())
                afterDocumentKept()(context.progress());
        }
    });
    if (job.state == fw::JobOutcome::State::Cancelled)
        return false;
    if (fw::tellFailure(job,
                        choice.toFile ? QStringLiteral("Unable to save the forms.")
                                      : QStringLiteral("Unable to print the forms."),
                        choice.toFile ? QStringLiteral("The company database could not be opened for printing, so "
                                                       "nothing was saved.")
                                      : QStringLiteral("The company database could not be opened for printing, so "
                                                       "nothing was printed.")))
        return false;
    if (!written) {
        tell(choice.toFile ? QStringLiteral("Unable to save the forms.") : QStringLiteral("Unable to print the forms."),
             failureMessage(failure, choice, path, QDir::tempPath(), file.path()));
        return false;
    }
    QString error;
    if (!choice.toFile && !fw::platform().sendToPrinter(choice, path, jobTitle, &error)) {
        tell(QStringLiteral("Unable to print the forms."),
             error + QStringLiteral(" No record was marked printed. To resolve this issue, make sure the printer is "
                                    "ready and try again."));
        return false;
    }

    // Only the records every page of which went out are marked.
    QList<int> marked = perRecipient ? outcome.whole : QList<int>();
    if (request.form == fw::FormKind::Transmittal1094C && outcome.employerWhole)
        marked = {request.employer};
    // Marked through the same opening of the file, never another file's.
    CompanyDatabase* db = file.database();
    if (!marked.isEmpty() && !db) {
        tell(choice.toFile ? QStringLiteral("The forms were saved but not marked printed.")
                           : QStringLiteral("The forms were printed but not marked printed."),
             QStringLiteral("The company file \"%1\" is no longer open, so the printed records could not be marked "
                            "printed.")
                 .arg(QFileInfo(file.path()).fileName()));
        return true;
    }
    const fw::sql::FailureWatch watch(db->db());
    if (!marked.isEmpty() && !PrintedMarks::SetPrinted(*db, request.form, marked)) {
        qCWarning(fwLog) << "The printed records could not be marked";
        // Otherwise the user would take them for not yet printed.
        tell(choice.toFile ? QStringLiteral("The forms were saved but not marked printed.")
                           : QStringLiteral("The forms were printed but not marked printed."),
             fw::failureMessage(fw::storage::failureOf(db->GetPath(), watch, QString()),
                                QStringLiteral("The company database could not store the printed mark of the printed "
                                               "records.")));
    }
    if (const QString note = paperNote(request, outcome.paper); !note.isEmpty())
        fwDatabase::fwMessageBox(choice.toFile ? QStringLiteral("The forms were saved.")
                                               : QStringLiteral("The forms were printed."),
                                 note, 4, QString(), 0x100, false);
    return true;
}

} // namespace FormPrintJobs
