// Which earlier e-file of the employer a correction or replacement names.

#include "efile/AirFiles.h"

#include "efile/AirEmit.h"
#include "storage/company/CompanyDatabase.h"

#include <algorithm>

namespace fw::efile {

namespace {

QString quotedReceipt(const QString& receipt)
{
    return QStringLiteral("the Original Receipt ID \"%1\"").arg(receipt);
}

bool named(EarlierEFile& out, const fw::KeptEFile& e, const QString& receipt, bool testRun)
{
    out.state = EarlierEFile::State::Named;
    out.named = e;
    // A test's receipt is no receipt of a filing, nor the other way round.
    out.keepsReceipt = e.key >= 0 && !receipt.isEmpty() && e.receipt != receipt
                       && (testRun ? e.kind == fw::Filing::TestRun : e.kind != fw::Filing::TestRun);
    return true;
}

// How e-files a run that is not a test may name are told: "that were not
// tests" only of those the company file says so of; an earlier version kept
// no mark of a test (fw::Filing::Carried).
QString notTestsWords(const QList<fw::KeptEFile>& files)
{
    const qsizetype n = files.size();
    const qsizetype unknown = std::count_if(files.cbegin(), files.cend(),
                                            [](const fw::KeptEFile& e) { return e.kind == fw::Filing::Carried; });
    const QString olderVersion = QStringLiteral("made by an earlier version of the program, which did not keep "
                                                "whether %1");
    if (unknown == 0)
        return n == 1 ? QStringLiteral(" that was not a test") : QStringLiteral(" that were not tests");
    if (unknown == n)
        return QLatin1Char(' ')
               + olderVersion.arg(n == 1 ? QStringLiteral("it was a test") : QStringLiteral("they were tests"));
    return QStringLiteral(" that may have been filed (%1 not a test, %2 %3)")
        .arg(n - unknown)
        .arg(unknown)
        .arg(olderVersion.arg(unknown == 1 ? QStringLiteral("it was a test") : QStringLiteral("they were tests")));
}

// The notes for a run that names an e-file an earlier version kept without
// saying whether it was a test: that version also stored a test's numbers
// over a filing's on every form the test carried, so the submission and the
// records named may be a test's, which the tax authority never received.
QStringList unvouchedEarlierNotes(RunKind kind, const fw::KeptEFile& e)
{
    const bool replacement = kind == RunKind::Replacement;
    const QString run = replacement ? QStringLiteral("replacement") : QStringLiteral("correction");
    return {QStringLiteral("Employer: this %1 names %2 as %3, and this company file, kept then by an earlier version "
                           "of the program, cannot say that e-file was not a test: that version kept no mark of one, "
                           "and stored a test's numbers over a filing's.")
                .arg(run, fw::keptEFileWords(e),
                     replacement ? QStringLiteral("the rejected submission it replaces")
                                 : QStringLiteral("the e-file it corrects (the forms marked CORRECTED by their records "
                                                  "in it)")),
            QStringLiteral("Employer: before sending, look in the message file of the e-file whose receipt ID is "
                           "typed: if its SubmissionId is not %1%2, the tax authority holds other numbers, and this %3 "
                           "names %4 it never received.")
                .arg(e.submission)
                .arg(replacement ? QString()
                                 : QStringLiteral(", or the RecordId of a form marked CORRECTED is not the one this "
                                                  "correction names for it"),
                     run, replacement ? QStringLiteral("a submission") : QStringLiteral("records"))};
}

QString listOf(const QList<fw::KeptEFile>& files)
{
    QStringList lines;
    for (const fw::KeptEFile& e : files)
        lines << QStringLiteral("\u2022 ") + fw::keptEFileWords(e);
    return lines.join(u'\n');
}

} // namespace

EarlierEFile earlierEFile(Family family, const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun,
                          bool namesSubmission, std::optional<int> correctedIn, int chosen)
{
    EarlierEFile out;
    if (!namesSubmission && !correctedIn)
        return out;
    // A test's receipts (of the tax authority's test system) and a
    // filing's are apart: a run goes by those of its own kind.
    QList<fw::KeptEFile> eligible, byReceipt;
    for (const fw::KeptEFile& e : kept) {
        if (!testRun && e.kind == fw::Filing::TestRun)
            continue;
        eligible << e;
        if (!receipt.isEmpty() && e.receipt == receipt && testRun == (e.kind == fw::Filing::TestRun))
            byReceipt << e;
    }
    const auto choose = [&](const QList<fw::KeptEFile>& choices, const QString& why) {
        out.state = EarlierEFile::State::Choose;
        out.choices = choices;
        out.words = QStringLiteral("Which e-file of this employer is %1 the receipt of? This e-file names that "
                                   "e-file's submission, and %2\n\n%3\n\nChoose the e-file whose acknowledgement gave "
                                   "that receipt ID (its message file names its submission in SubmissionId).")
                        .arg(quotedReceipt(receipt), why, listOf(choices));
    };

    if (correctedIn) {
        const int s = *correctedIn;
        QList<fw::KeptEFile> ofS, ofSWithReceipt;
        for (const fw::KeptEFile& e : eligible)
            if (e.submission == s) {
                ofS << e;
                if (e.receipt == receipt)
                    ofSWithReceipt << e;
            }
        // The receipt typed was kept with another e-file: the forms' own
        // e-file is named only when the user says the receipt is its.
        const bool keptWithAnother = !byReceipt.isEmpty()
                                     && std::none_of(byReceipt.cbegin(), byReceipt.cend(),
                                                     [s](const fw::KeptEFile& e) { return e.submission == s; });
        const QString elsewhere =
            keptWithAnother ? QStringLiteral("the forms marked CORRECTED were filed in submission %1, but %2 was typed "
                                             "before as the receipt of the employer's %3. A correction names the "
                                             "e-file its forms were filed in")
                                  .arg(s)
                                  .arg(quotedReceipt(receipt), fw::keptEFileWords(byReceipt.first()))
                            : QString();
        if (keptWithAnother && ofS.isEmpty()) {
            out.state = EarlierEFile::State::Refused;
            out.words = elsewhere + QStringLiteral(": type the receipt ID the tax authority gave that e-file.");
            out.words[0] = out.words[0].toUpper();
            return out;
        }
        if (keptWithAnother) {
            choose(ofS, elsewhere + QStringLiteral(": choose it only if %1 is its receipt ID after all; otherwise "
                                                   "Cancel and type the receipt ID the tax authority gave it.")
                                        .arg(quotedReceipt(receipt)));
        } else if (ofS.isEmpty()) {
            // Only the statements tell of it (kept before e-files were).
            fw::KeptEFile told;
            told.submission = s;
            named(out, told, receipt, testRun);
        } else if (ofSWithReceipt.size() == 1) {
            named(out, ofSWithReceipt.first(), receipt, testRun);
        } else if (ofS.size() == 1 && ofS.first().receipt.isEmpty()) {
            named(out, ofS.first(), receipt, testRun);
        } else if (ofS.size() == 1) {
            choose(ofS, QStringLiteral("the forms marked CORRECTED were filed in its submission %1, whose receipt ID "
                                       "was typed as \"%2\" before. Choose it if %3 is its receipt ID after all.")
                            .arg(s)
                            .arg(ofS.first().receipt, quotedReceipt(receipt)));
        } else {
            choose(ofS, QStringLiteral("the forms marked CORRECTED were filed in submission %1, a number %2 of its "
                                       "e-files carried (its counter was set back by an earlier version of the "
                                       "program):")
                            .arg(s)
                            .arg(ofS.size()));
        }
    } else if (byReceipt.size() == 1) {
        named(out, byReceipt.first(), receipt, testRun);
    } else if (byReceipt.size() > 1) {
        choose(byReceipt, QStringLiteral("%1 was typed before for %2 of its e-files:").arg(quotedReceipt(receipt)).arg(byReceipt.size()));
    } else if (eligible.isEmpty()) {
        // The 1094-B has no CORRECTED box: only its replacement names a submission.
        out.state = EarlierEFile::State::Refused;
        out.words = family == Family::ALE
            ? QStringLiteral("This employer has no earlier e-file%1 for this e-file to name: a corrected Form "
                             "1094-C and the replacement of a rejected submission name the submission of an earlier "
                             "e-file of the employer. To file an original, untick \"Replaces a rejected "
                             "submission\" and CORRECTED on the Form 1094-C.")
            : QStringLiteral("This employer has no earlier e-file%1 for this e-file to name: the replacement of a "
                             "rejected submission names that submission, of an earlier e-file of the employer. To "
                             "file an original, untick \"Replaces a rejected submission\".");
        out.words = out.words.arg(testRun ? QString() : QStringLiteral(" that was not a test"));
        return out;
    } else if (eligible.size() == 1 && eligible.first().receipt.isEmpty()) {
        named(out, eligible.first(), receipt, testRun);
        out.words = QStringLiteral("%1 is taken as the receipt of the employer's one e-file%2, %3.")
                        .arg(quotedReceipt(receipt), testRun ? QString() : notTestsWords(eligible),
                             fw::keptEFileWords(eligible.first()));
        out.words[0] = out.words[0].toUpper();
    } else if (eligible.size() == 1) {
        choose(eligible, QStringLiteral("the employer's one e-file%1 was given the receipt ID \"%2\" before. Choose it "
                                        "if %3 is its receipt ID after all.")
                             .arg(testRun ? QString() : notTestsWords(eligible), eligible.first().receipt,
                                  quotedReceipt(receipt)));
    } else {
        choose(eligible, QStringLiteral("the company file does not tell which one it is: the employer has %1 e-files%2:")
                             .arg(eligible.size())
                             .arg(testRun ? QString() : notTestsWords(eligible)));
    }
    if (out.state != EarlierEFile::State::Choose || chosen < 0)
        return out;
    for (const fw::KeptEFile& e : out.choices)
        if (e.key == chosen) {
            out.choices.clear();
            out.words.clear();
            named(out, e, receipt, testRun);
            return out;
        }
    out.state = EarlierEFile::State::Refused;
    out.words = QStringLiteral("The e-file chosen for %1 is not one it may be the receipt of (the company file changed "
                               "since): create the e-file again.")
                    .arg(quotedReceipt(receipt));
    return out;
}

namespace detail {

namespace {
const QString& keptEFilesUnread()
{
    static const QString words = QStringLiteral("The e-files this employer made before could not be read from the "
                                                "company database, so the e-file this one names cannot be told.");
    return words;
}
} // namespace

bool startRun(MessageOutcome& o, CompanyDatabase& db, fw::FormFamily family, const MessageJob& job,
              const QList<int>& keys, const E_FileInfo& transmitter, const QString& receipt, bool corrected1094C,
              int& namedSubmission)
{
    QList<int> correctedIn;
    if (!db.correctedSubmissions(family, job.companyKey, keys, correctedIn)) {
        o.error = keptEFilesUnread();
        return false;
    }
    o.kind = runKind(corrected1094C || !correctedIn.isEmpty(), transmitter);
    o.error = runKindProblem(family, o.kind, transmitter, corrected1094C, !correctedIn.isEmpty());
    if (!o.error.isEmpty())
        return false;
    const bool namesSubmission = namesEarlierSubmission(o.kind, transmitter, corrected1094C);
    QList<fw::KeptEFile> kept;
    if ((namesSubmission || !correctedIn.isEmpty()) && !db.readKeptEFiles(family, job.companyKey, kept)) {
        o.error = keptEFilesUnread();
        return false;
    }
    if (correctedIn.size() > 1) {
        // The check names the forms of each; the run stops all the same.
        QStringList numbers;
        for (int s : correctedIn)
            numbers << QString::number(s);
        o.error = QStringLiteral("The forms marked CORRECTED were filed in %1 different e-files (submissions %2): "
                                 "correct them in one run per e-file, each with its own receipt ID.")
                      .arg(correctedIn.size())
                      .arg(numbers.join(QStringLiteral(", ")));
        return false;
    }
    o.earlier = earlierEFile(family, kept, receipt, transmitter.getTest(), namesSubmission,
                             correctedIn.isEmpty() ? std::nullopt : std::optional<int>(correctedIn.first()),
                             job.earlierChoice);
    switch (o.earlier.state) {
    case EarlierEFile::State::None:
        return true;
    case EarlierEFile::State::Named:
        namedSubmission = o.earlier.named.submission;
        o.receipt = receipt;
        return true;
    case EarlierEFile::State::Choose:
        o.error = QStringLiteral("No e-file was chosen as the one the receipt ID is of, and the program does not "
                                 "guess:\n\n")
                  + o.earlier.words;
        return false;
    case EarlierEFile::State::Refused:
        o.error = o.earlier.words;
        return false;
    }
    return false;
}

void RecordCheck::nameEarlierEFile(CompanyDatabase& db, fw::FormFamily family, const MessageJob& job,
                                   const QString& receipt, bool namesSubmission, int& namedSubmission,
                                   const std::function<void(Emit&)>& header)
{
    QList<fw::KeptEFile> kept;
    if ((namesSubmission || !m_correctedIn.isEmpty()) && !db.readKeptEFiles(family, job.companyKey, kept)) {
        m_plan.blocking << keptEFilesUnread();
        return;
    }
    bool split = false;
    const std::optional<int> in = correctedIn(kept, &split);
    if (split)
        return;
    EarlierEFile& earlier = m_plan.earlier;
    earlier = earlierEFile(family, kept, receipt, m_testRun, namesSubmission, in, job.earlierChoice);
    if (earlier.state == EarlierEFile::State::Refused)
        m_plan.blocking << earlier.words;
    if (earlier.state == EarlierEFile::State::Named) {
        if (!earlier.words.isEmpty())
            m_plan.notes.addLine(QStringLiteral("Employer: ") + earlier.words);
        // As a form whose filing an older file cannot tell is told: the
        // e-file named may have been a test.
        if (!m_testRun && earlier.named.kind == fw::Filing::Carried)
            m_plan.notes.addLines(unvouchedEarlierNotes(m_plan.kind, earlier.named));
        const auto headerBytes = [&header] {
            TextReport counted{TextReport::CountOnly{}};
            Emit e(&counted, nullptr);
            header(e);
            return counted.GetSize();
        };
        const qint64 before = headerBytes();
        namedSubmission = earlier.named.submission;
        m_plan.estimatedSize += headerBytes() - before;
    }
}

} // namespace detail

} // namespace fw::efile
