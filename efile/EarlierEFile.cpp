// Which earlier e-file of the employer a correction or replacement names,
// and what the employer's kept e-files make a run.

#include "efile/EarlierEFile.h"

#include "efile/AirEmit.h"
#include "efile/AirFiles.h"
#include "efile/OlderEFiles.h"
#include "records/KeptEFileKind.h"
#include "storage/company/CompanyDatabase.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace fw::efile {

namespace {

QString quotedReceipt(const QString& receipt)
{
    return QStringLiteral("the Original Receipt ID \"%1\"").arg(receipt);
}

// Whether the run counts the e-file (fw::vouchFor): a test never names, nor
// changes what the company file says of, an e-file that was filed.
bool ofRunKind(const fw::KeptEFile& e, bool testRun)
{
    return fw::counts(e.kind, testRun);
}

bool named(EarlierEFile& out, const fw::KeptEFile& e, const QString& receipt, bool testRun)
{
    out.state = EarlierEFile::State::Named;
    out.named = e;
    // A test's receipt is no receipt of a filing, nor the other way round.
    out.keepsReceipt = e.key >= 0 && !receipt.isEmpty() && e.receipt != receipt && ofRunKind(e, testRun);
    return true;
}

// How e-files a run that is not a test may name are told: "that were not
// tests" only of those the company file says so of; an earlier version kept
// no mark of a test (fw::Filing::Carried).
QString notTestsWords(const QList<fw::KeptEFile>& files)
{
    const qsizetype n = files.size();
    const qsizetype unknown = std::count_if(files.cbegin(), files.cend(), [](const fw::KeptEFile& e) {
        return fw::vouchFor(e.kind, false) == fw::Vouch::Maybe;
    });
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

const fw::KeptEFile* keptOf(const QList<fw::KeptEFile>& kept, int key)
{
    if (key < 0)
        return nullptr;
    for (const fw::KeptEFile& e : kept)
        if (e.key == key)
            return &e;
    return nullptr;
}

// A run may name an e-file of its own kind that no kept replacement replaced.
bool nameable(const fw::KeptEFile& e, bool testRun)
{
    return ofRunKind(e, testRun) && !e.rejected();
}

// The first letter of words that begin a sentence.
QString sentence(QString words)
{
    if (!words.isEmpty())
        words[0] = words.at(0).toUpper();
    return words;
}

// The rule of earlierEFile, step by step: first the e-files a run may name
// and those the receipt typed is kept with, then each way of telling the
// one, each giving the answer whole.
class EarlierRule {
public:
    EarlierRule(const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun);

    // The receipt typed is kept only with e-files a kept replacement replaced.
    bool receiptOfReplacedOnly() const { return m_byReceipt.isEmpty() && !m_replacedByReceipt.isEmpty(); }
    EarlierEFile receiptOfReplaced() const;
    // The submission the forms marked CORRECTED were filed in tells.
    EarlierEFile byCorrectedForms(int submission, const EarlierWanted& wanted) const;
    // The e-files the wanted pick takes, where any is kept (nullopt where none is).
    std::optional<EarlierEFile> byPick(const EarlierWanted& wanted) const;
    // The receipt typed, else the employer's one e-file, else asked.
    EarlierEFile byReceipt(Family family, const EarlierWanted& wanted) const;

private:
    // The e-files a step tells (the rule may pick them): named when the
    // receipt typed is one of theirs or new to the company file and only
    // one is told; asked otherwise, or refused where the receipt is kept
    // with another and none is told.
    struct Told {
        QList<fw::KeptEFile> files;
        QString whatNames;  // "the forms marked CORRECTED were filed in submission 3"
        QString manyWords;  // why several are told
        // Where one is named by a receipt new to it: why it is the one,
        // said among the notes ("" for no note).
        QString takenWhy;
        // Where the run is asked or refused: what else the user may mean.
        QString otherwise;
    };
    EarlierEFile fromTold(const Told& t) const;

    EarlierEFile name(const fw::KeptEFile& e, const QString& words = QString()) const;
    EarlierEFile choose(const QList<fw::KeptEFile>& choices, const QString& why) const;
    static EarlierEFile refuse(const QString& why);
    // How the e-files are told as of the run's kind: tests in a test run,
    // else as not tests (notTestsWords).
    QString ofKind(const QList<fw::KeptEFile>& files) const
    {
        if (!m_testRun)
            return notTestsWords(files);
        return files.size() == 1 ? QStringLiteral(" that was a test") : QStringLiteral(" that were tests");
    }
    // The e-file that replaced one, named where the run meets the one it replaced.
    QString replacementOf(const fw::KeptEFile& e) const;

    const QList<fw::KeptEFile>& m_kept;
    const QString& m_receipt;
    const bool m_testRun;
    // The e-files of the run's kind (ofRunKind), and a test's receipts
    // apart from a filing's. An e-file a kept replacement replaced is named
    // by none.
    QList<fw::KeptEFile> m_eligible, m_byReceipt, m_replacedByReceipt;
};

EarlierRule::EarlierRule(const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun)
    : m_kept(kept), m_receipt(receipt), m_testRun(testRun)
{
    for (const fw::KeptEFile& e : kept) {
        if (!ofRunKind(e, testRun))
            continue;
        const bool sameReceipt = !receipt.isEmpty() && e.receipt == receipt;
        if (e.rejected()) {
            if (sameReceipt)
                m_replacedByReceipt << e;
            continue;
        }
        m_eligible << e;
        if (sameReceipt)
            m_byReceipt << e;
    }
}

EarlierEFile EarlierRule::name(const fw::KeptEFile& e, const QString& words) const
{
    EarlierEFile out;
    named(out, e, m_receipt, m_testRun);
    out.words = words;
    return out;
}

EarlierEFile EarlierRule::choose(const QList<fw::KeptEFile>& choices, const QString& why) const
{
    EarlierEFile out;
    out.state = EarlierEFile::State::Choose;
    out.choices = choices;
    out.words = QStringLiteral("Which e-file of this employer is %1 the receipt of? %2 This e-file names the one "
                               "chosen.\n\n%3\n\nChoose the e-file whose acknowledgement gave that receipt ID (its "
                               "message file names its submission in SubmissionId).")
                    .arg(quotedReceipt(m_receipt), sentence(why), listOf(choices));
    return out;
}

EarlierEFile EarlierRule::refuse(const QString& why)
{
    EarlierEFile out;
    out.state = EarlierEFile::State::Refused;
    out.words = sentence(why);
    return out;
}

QString EarlierRule::replacementOf(const fw::KeptEFile& e) const
{
    const fw::KeptEFile* by = keptOf(m_kept, e.replacedBy);
    return by ? QStringLiteral("the replacement filed in %1").arg(fw::keptEFileWords(*by))
              : QStringLiteral("a later replacement");
}

EarlierEFile EarlierRule::receiptOfReplaced() const
{
    // The tax authority kept nothing of an e-file the user replaced.
    return refuse(QStringLiteral("%1 was typed before as the receipt of the employer's %2, which %3 replaced as "
                                 "rejected: the tax authority keeps nothing of a rejected transmission or "
                                 "submission, so no e-file names it. Type the receipt ID the tax authority gave "
                                 "the e-file this one names (that of the replacement, where it is the one).")
                      .arg(quotedReceipt(m_receipt), fw::keptEFileWords(m_replacedByReceipt.first()),
                           replacementOf(m_replacedByReceipt.first())));
}

EarlierEFile EarlierRule::fromTold(const Told& t) const
{
    QList<fw::KeptEFile> withReceipt;
    for (const fw::KeptEFile& e : t.files)
        if (!m_receipt.isEmpty() && e.receipt == m_receipt)
            withReceipt << e;
    // The receipt typed is kept with another e-file: a receipt is one
    // transmission's, so it names none of those told, nor moves to one.
    if (!m_byReceipt.isEmpty() && withReceipt.isEmpty()) {
        QString words = QStringLiteral("%1 is the receipt of the employer's %2. %3.")
                            .arg(quotedReceipt(m_receipt), fw::keptEFileWords(m_byReceipt.first()),
                                 sentence(t.whatNames));
        if (t.files.size() == 1)
            words += QStringLiteral(" Type the receipt ID the tax authority gave that e-file, %1.")
                         .arg(fw::keptEFileWords(t.files.first()));
        else
            words += QStringLiteral(" Type the receipt ID the tax authority gave the e-file this one names.");
        return refuse(words + t.otherwise);
    }
    if (withReceipt.size() == 1)
        return name(withReceipt.first());
    if (t.files.size() == 1 && t.files.first().receipt.isEmpty())
        return name(t.files.first(), !t.takenWhy.isEmpty() && !m_receipt.isEmpty()
                                         ? sentence(QStringLiteral("%1 is taken as the receipt of %2, %3.")
                                                        .arg(quotedReceipt(m_receipt),
                                                             fw::keptEFileWords(t.files.first()), t.takenWhy))
                                         : QString());
    if (t.files.size() == 1)
        return choose(t.files, QStringLiteral("%1. Its receipt ID was typed as \"%2\" before. Choose it only if %3 "
                                              "is its receipt ID after all.%4")
                                   .arg(sentence(t.whatNames), t.files.first().receipt, quotedReceipt(m_receipt),
                                        t.otherwise));
    return choose(t.files, t.manyWords);
}

EarlierEFile EarlierRule::byCorrectedForms(int s, const EarlierWanted& wanted) const
{
    Told t;
    for (const fw::KeptEFile& e : m_eligible)
        if (e.submission == s)
            t.files << e;
    t.whatNames = QStringLiteral("the forms marked CORRECTED were filed in submission %1").arg(s);
    // The tax authority corrects a record through its latest accepted
    // correction: forms a kept correction carried are corrected again
    // through its records, by its receipt, never the original's again.
    if (t.files.size() == 1 && t.files.first().carriesCorrections()
        && wanted.what == EarlierWanted::For::Correction) {
        t.whatNames = QStringLiteral("the forms marked CORRECTED were last filed in the correction %1. A record "
                                     "corrected again is corrected through its latest correction, by that "
                                     "correction's receipt ID")
                          .arg(fw::keptEFileWords(t.files.first()));
        t.takenWhy = QStringLiteral("the correction that last filed the forms marked CORRECTED: a record corrected "
                                    "again is corrected through its latest correction");
        t.otherwise = QStringLiteral(" Should the tax authority have rejected that correction, replace it instead: "
                                     "tick a replacement box and type its receipt ID.");
    }
    t.manyWords = QStringLiteral("The forms marked CORRECTED were filed in submission %1, a number %2 of its "
                                 "e-files carried. An earlier version of the program set its counter back.")
                      .arg(s)
                      .arg(t.files.size());
    if (!t.files.isEmpty() || !m_byReceipt.isEmpty())
        return fromTold(t);
    // The forms' e-file was replaced: the tax authority never kept them.
    for (const fw::KeptEFile& e : m_kept)
        if (e.submission == s && e.rejected() && ofRunKind(e, m_testRun))
            return refuse(QStringLiteral("the forms marked CORRECTED were last filed in %1, which %2 replaced as "
                                         "rejected without them, so the tax authority holds no record of them to "
                                         "correct: %3")
                              .arg(fw::keptEFileWords(e), replacementOf(e),
                                   m_testRun ? QStringLiteral("leave them out of this test run.")
                                             : QStringLiteral("untick CORRECTED and file them as originals.")));
    // Only the statements tell of it (kept before e-files were).
    fw::KeptEFile told;
    told.submission = s;
    return name(told);
}

std::optional<EarlierEFile> EarlierRule::byPick(const EarlierWanted& wanted) const
{
    const bool authoritative = wanted.pick == EarlierWanted::Pick::AuthoritativeTransmittal;
    Told t;
    for (const fw::KeptEFile& e : m_eligible)
        if (authoritative ? e.authoritative == 1 && e.corrected1094 != 1 && !e.carriesCorrections()
                          : e.corrected1094 == 1 && e.carriesCorrections())
            t.files << e;
    // A Form 1094-C corrected again is corrected through its latest accepted
    // correction, which carried it as the authoritative one.
    const fw::KeptEFile* latest = nullptr;
    for (const fw::KeptEFile& e : m_eligible)
        if (authoritative && e.corrected1094 == 1 && e.authoritative != 0)
            latest = &e;
    if (latest) {
        t.files = {*latest};
        t.whatNames = QStringLiteral("a Form 1094-C corrected again is corrected through its latest correction, %1")
                          .arg(fw::keptEFileWords(*latest));
        t.takenWhy = QStringLiteral("the latest correction of the employer's authoritative Form 1094-C, through which "
                                    "a Form 1094-C corrected again is corrected");
        t.otherwise = QStringLiteral(" Should the tax authority have rejected that correction, replace it instead: "
                                     "tick a replacement box and type its receipt ID.");
        return fromTold(t);
    }
    if (t.files.isEmpty()) {
        if (authoritative)
            return std::nullopt;
        // Nothing a replacement carrying a corrected 1094-C may replace; the
        // run is told why it is refused.
        return refuse(QStringLiteral("this employer has no correction of its Form 1094-C%1 for this replacement to "
                                     "replace.")
                          .arg(m_testRun ? QStringLiteral(" that was a test") : QStringLiteral(" that was not a test")));
    }
    if (authoritative) {
        t.whatNames = QStringLiteral("a corrected Form 1094-C names the e-file that carried the employer's "
                                     "authoritative Form 1094-C (line 19)%1")
                          .arg(t.files.size() == 1 ? QStringLiteral(", %1").arg(fw::keptEFileWords(t.files.first()))
                                                   : QString());
        t.manyWords = QStringLiteral("A corrected Form 1094-C names the e-file that carried the employer's "
                                     "authoritative Form 1094-C (line 19 ticked). %1 of its e-files%2 carried one.")
                          .arg(t.files.size())
                          .arg(ofKind(t.files));
        t.takenWhy = QStringLiteral("the e-file that carried the employer's authoritative Form 1094-C (line 19), "
                                    "which a corrected Form 1094-C names");
    } else {
        t.whatNames = QStringLiteral("this replacement carries a corrected Form 1094-C, so it replaces a rejected "
                                     "correction of the Form 1094-C");
        t.manyWords = QStringLiteral("This replacement carries a corrected Form 1094-C, so it replaces a rejected "
                                     "correction of it. %1 e-files of the employer%2 carried one.")
                          .arg(t.files.size())
                          .arg(ofKind(t.files));
    }
    return fromTold(t);
}

EarlierEFile EarlierRule::byReceipt(Family family, const EarlierWanted& wanted) const
{
    if (m_byReceipt.size() == 1)
        return name(m_byReceipt.first());
    if (m_byReceipt.size() > 1)
        return choose(m_byReceipt, QStringLiteral("It was typed before for %1 of its e-files.").arg(m_byReceipt.size()));
    if (m_eligible.isEmpty()) {
        const QString none = QStringLiteral("This employer has no earlier %1 for this e-file to name: ")
                                 .arg(m_testRun ? QStringLiteral("test e-file")
                                                : QStringLiteral("e-file that was not a test"));
        // Only the 1094-C has a CORRECTED box of its own.
        switch (family == Family::GEN && wanted.what == EarlierWanted::For::Correction
                    ? EarlierWanted::For::ReplaceSubmission
                    : wanted.what) {
        case EarlierWanted::For::Correction:
            if (m_testRun)
                return refuse(none + QStringLiteral("a test correction of the Form 1094-C names a test e-file that "
                                                    "carried it. File a test original of the Form 1094-C first."));
            return refuse(none + QStringLiteral("a corrected Form 1094-C names the submission of the employer's "
                                                "e-file that carried the Form 1094-C it corrects. To file the Form "
                                                "1094-C as an original, untick CORRECTED on it."));
        case EarlierWanted::For::ReplaceSubmission:
            return refuse(none + QStringLiteral("the replacement of a rejected submission names that submission, of "
                                                "an earlier e-file of the employer. To file an original, untick "
                                                "\"Replaces a rejected submission\"."));
        case EarlierWanted::For::ReplaceTransmission:
            break;
        }
        return refuse(none + QStringLiteral("the replacement of a rejected transmission replaces one of the "
                                            "employer's earlier e-files. To file an original, untick \"Replaces a "
                                            "rejected transmission\"."));
    }
    if (m_eligible.size() == 1 && m_eligible.first().receipt.isEmpty())
        // An empty receipt is refused as such; nothing is taken for it.
        return name(m_eligible.first(),
                    m_receipt.isEmpty()
                        ? QString()
                        : sentence(QStringLiteral("%1 is taken as the receipt of the employer's one e-file%2, %3.")
                                       .arg(quotedReceipt(m_receipt), ofKind(m_eligible),
                                            fw::keptEFileWords(m_eligible.first()))));
    if (m_eligible.size() == 1)
        return choose(m_eligible, QStringLiteral("The employer has one e-file%1. Its receipt ID was typed as \"%2\" "
                                                 "before. Choose it only if %3 is its receipt ID after all.")
                                      .arg(ofKind(m_eligible), m_eligible.first().receipt,
                                           quotedReceipt(m_receipt)));
    return choose(m_eligible, QStringLiteral("The employer has %1 e-files%2, and the company file does not tell which "
                                             "one it is.")
                                  .arg(m_eligible.size())
                                  .arg(ofKind(m_eligible)));
}

// A Choose the user answered (chosen, a key): named when it is one of the
// choices, refused when the company file changed since it was asked.
EarlierEFile answered(EarlierEFile out, int chosen, const QString& receipt, bool testRun)
{
    if (out.state != EarlierEFile::State::Choose || chosen < 0)
        return out;
    for (const fw::KeptEFile& e : std::as_const(out.choices))
        if (e.key == chosen) {
            EarlierEFile taken;
            named(taken, e, receipt, testRun);
            return taken;
        }
    out.state = EarlierEFile::State::Refused;
    out.words = QStringLiteral("The e-file chosen for %1 is not one it may be the receipt of (the company file changed "
                               "since): create the e-file again.")
                    .arg(quotedReceipt(receipt));
    return out;
}

} // namespace

EarlierEFile earlierEFile(Family family, const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun,
                          bool namesSubmission, std::optional<int> correctedIn, int chosen,
                          const EarlierWanted& wanted)
{
    if (!namesSubmission && !correctedIn)
        return EarlierEFile();
    const EarlierRule rule(kept, receipt, testRun);
    if (rule.receiptOfReplacedOnly())
        return rule.receiptOfReplaced();
    if (const fw::KeptEFile* apart = receiptOfOtherKind(kept, receipt, testRun)) {
        EarlierEFile out;
        out.state = EarlierEFile::State::Refused;
        out.words = receiptOfOtherKindWords(*apart, receipt, testRun);
        return out;
    }
    if (correctedIn)
        return answered(rule.byCorrectedForms(*correctedIn, wanted), chosen, receipt, testRun);
    if (wanted.pick != EarlierWanted::Pick::Any)
        if (std::optional<EarlierEFile> picked = rule.byPick(wanted))
            return answered(*picked, chosen, receipt, testRun);
    return answered(rule.byReceipt(family, wanted), chosen, receipt, testRun);
}

const fw::KeptEFile* receiptOfOtherKind(const QList<fw::KeptEFile>& kept, const QString& receipt, bool testRun)
{
    if (receipt.isEmpty())
        return nullptr;
    const fw::KeptEFile* apart = nullptr;
    for (const fw::KeptEFile& e : kept) {
        if (e.receipt != receipt)
            continue;
        if (ofRunKind(e, testRun))
            return nullptr;
        if (!apart)
            apart = &e;
    }
    return apart;
}

QString receiptOfOtherKindWords(const fw::KeptEFile& e, const QString& receipt, bool testRun)
{
    if (testRun)
        return QStringLiteral("%1 is the receipt of the employer's %2, which %3. A test e-file names only the receipt "
                              "of a test e-file, which the tax authority's test system gave. Type that receipt ID.")
            .arg(sentence(quotedReceipt(receipt)), fw::keptEFileWords(e),
                 fw::vouchFor(e.kind, false) == fw::Vouch::Maybe ? QStringLiteral("may have been filed")
                                                                 : QStringLiteral("was filed, not a test"));
    return QStringLiteral("%1 is the receipt of the employer's %2, which was a test. The tax authority keeps nothing "
                          "of a test, so an e-file that is not a test never names its receipt. Type the receipt ID "
                          "the tax authority gave the e-file this one names.")
        .arg(sentence(quotedReceipt(receipt)), fw::keptEFileWords(e));
}

const fw::KeptEFile* transmittalCorrectionFiled(const QList<fw::KeptEFile>& kept, bool testRun)
{
    const fw::KeptEFile* last = nullptr;
    for (const fw::KeptEFile& e : kept)
        if (e.corrected1094 == 1 && !e.rejected() && fw::counts(e.kind, testRun))
            last = &e;
    return last;
}

QString replacedCorrectionCaption(const AirPlan& plan)
{
    if (!plan.corrections)
        return QString();
    const fw::KeptEFile& c = plan.corrections->correction;
    return c.made.isValid() ? QStringLiteral("Replace the rejected correction filed on %1 (submission %2)?")
                                  .arg(c.made.toUTC().toString(QStringLiteral("yyyy-MM-dd")))
                                  .arg(c.submission)
                            : QStringLiteral("Replace the rejected correction (submission %1)?").arg(c.submission);
}

QString replacedCorrectionQuestion(Family family, const AirPlan& plan)
{
    if (!plan.corrections)
        return QString();
    const NamedCorrections& n = *plan.corrections;
    const bool gen = family == Family::GEN;
    const QString form = gen ? QStringLiteral("1095-B") : QStringLiteral("1095-C");
    qsizetype corrected = 0;
    for (const fw::KeptForm& f : n.forms)
        corrected += f.corrected ? 1 : 0;
    QStringList carries;
    if (n.transmittal)
        carries << QStringLiteral("the Form 1094-C corrected, naming submission %1").arg(n.submission);
    if (corrected > 0)
        carries << (corrected == 1 ? QStringLiteral("1 Form %1 corrected").arg(form)
                                   : QStringLiteral("%1 Forms %2 corrected").arg(corrected).arg(form))
                       + (corrected == 1 ? QStringLiteral(", naming its record in submission %1")
                                         : QStringLiteral(", each naming its record in submission %1"))
                             .arg(n.submission);
    if (n.forms.size() > corrected)
        carries << QStringLiteral("%1 more as %2").arg(n.forms.size() - corrected)
                       .arg(n.forms.size() - corrected == 1 ? QStringLiteral("an original, as it carried it")
                                                            : QStringLiteral("originals, as it carried them"));
    const QString by = QStringLiteral("by the receipt ID \"%1\" kept with that e-file").arg(n.receipt);
    return QStringLiteral("%1 is the receipt of the correction %2, and a replacement box is ticked: this e-file "
                          "replaces that correction, which the tax authority rejected and of which it kept nothing. "
                          "It carries the same corrections again (%3), %4, as a replacement (TransmissionTypeCd R) "
                          "naming the rejected correction by its receipt ID.\n\nReplace the rejected correction? No writes "
                          "nothing. Should the tax authority have accepted that correction, and its forms be "
                          "corrected again, untick the replacement box and create the e-file again: a new correction "
                          "names the records that correction gave them, by its receipt ID.")
        .arg(sentence(quotedReceipt(plan.receipt)), fw::keptEFileWords(n.correction), carries.join(QStringLiteral("; ")),
             by);
}

namespace detail {

namespace {
const QString& keptEFilesUnread()
{
    static const QString words = QStringLiteral("The e-files this employer made before could not be read from the "
                                                "company database, so the e-file this one names cannot be told.");
    return words;
}

// The receipt a kept correction's records are named by: the one kept with
// the e-file it corrected, else the one it named it by.
QString receiptOfCorrected(const QList<fw::KeptEFile>& kept, const fw::KeptEFile& correction)
{
    const fw::KeptEFile* original = keptOf(kept, correction.corrects);
    return original && !original->receipt.isEmpty() ? original->receipt : correction.correctsReceipt;
}

// Why a replacement carrying corrections that names an earlier version's
// e-file whose message file was not found is not written: what that version
// did not keep, where the file was looked for, and how to let it be read.
QString olderUntoldWords(const fw::KeptEFile& e, bool correctedForms)
{
    return QStringLiteral("This replacement names %1 and carries %2, so it would replace a rejected correction. That "
                          "e-file was made by an earlier version of the program, which did not keep whether an e-file "
                          "was a correction nor which records its corrections named; its message file tells, and was "
                          "not found or could not be read (%3). A replacement of a rejected correction carries the "
                          "same corrections again, naming the records they named, so it is not written without that "
                          "file: show E-File where it is when asked (or put it back in the reports folder), and create "
                          "the e-file again.")
        .arg(fw::keptEFileWords(e),
             correctedForms ? QStringLiteral("forms marked CORRECTED") : QStringLiteral("a corrected Form 1094-C"),
             olderFileLookedFor(e));
}

bool loadCorrections(NamedCorrections& n, CompanyDatabase& db, fw::FormFamily family, int employer,
                     const QList<fw::KeptEFile>& kept, const fw::KeptEFile& correction)
{
    // An earlier version's correction is told by its message file, each
    // form by its record there; the company file keeps the forms of others.
    QList<fw::KeptForm> forms;
    QHash<int, int> filedIn;
    if (correction.toldByFile) {
        if (!db.recipientsFiledIn(family, employer, correction.submission, filedIn))
            return false;
        forms = olderFormsOf(correction, filedIn);
    } else if (!db.readKeptForms(correction.key, forms)) {
        return false;
    }
    n.correction = correction;
    n.receipt = receiptOfCorrected(kept, correction);
    n.submission = correction.correctsSubmission;
    n.transmittal = correction.corrected1094 == 1;
    for (const fw::KeptForm& f : std::as_const(forms)) {
        n.forms.insert(f.recipient, f);
        n.order << f.recipient;
    }
    return true;
}
} // namespace

bool startOfRun(RunStart& s, QString& error, CompanyDatabase& db, fw::FormFamily family, const MessageJob& job,
                const QList<int>& keys, const E_FileInfo& transmitter, const QString& receipt, bool marked1094C)
{
    s = RunStart();
    if (!db.correctedSubmissions(family, job.companyKey, keys, s.correctedIn)
        || !db.readKeptEFiles(family, job.companyKey, s.kept)) {
        error = keptEFilesUnread();
        return false;
    }
    QStringList folders = job.messageFolders;
    if (const QString last = db.getFilePath(0); !last.isEmpty())
        folders << QFileInfo(last).absolutePath();
    learnFromMessageFiles(family,
                          family == fw::FormFamily::GEN ? db.getCompanyInfo(job.companyKey).getTaxID1()
                                                        : db.getCompanyALEInfo(job.companyKey).getTaxID1(),
                          s.kept, folders, job.messageFiles);
    if (s.correctedIn.size() > 1)
        return true;
    const bool testRun = transmitter.getTest();
    const std::optional<int> in =
        s.correctedIn.isEmpty() ? std::nullopt : std::optional<int>(s.correctedIn.first());
    if (transmitter.getReSubmit() || transmitter.getReSubmit1()) {
        // A replacement names what it replaces; one carrying a corrected
        // Form 1094-C alone looks among the corrections of it.
        const bool corrected1094 = family == fw::FormFamily::ALE && marked1094C
                                   && (keys.isEmpty() || !transmittalCorrectionFiled(s.kept, testRun));
        EarlierWanted wanted;
        wanted.what = transmitter.getReSubmit1() ? EarlierWanted::For::ReplaceSubmission
                                                 : EarlierWanted::For::ReplaceTransmission;
        if (corrected1094 && !in)
            wanted.pick = EarlierWanted::Pick::TransmittalCorrections;
        s.earlierTold = true;
        // Carrying corrections, it may replace only a rejected correction:
        // a receipt kept with an e-file that is none names nothing it may
        // replace (a box left ticked from an earlier replacement, say). Of
        // an earlier version's e-file whose message file was not found,
        // that is not told.
        const bool correcting = corrected1094 || in;
        if (correcting)
            for (const fw::KeptEFile& e : s.kept)
                if (!receipt.isEmpty() && e.receipt == receipt && nameable(e, testRun) && !e.carriesCorrections()) {
                    if (olderUntold(e))
                        s.olderUntold = e;
                    return true;
                }
        s.earlier = earlierEFile(family, s.kept, receipt, testRun, true, in, job.earlierChoice, wanted);
        if (s.earlier.state != EarlierEFile::State::Named)
            return true;
        if (s.earlier.named.carriesCorrections()) {
            s.corrections.emplace();
            if (!loadCorrections(*s.corrections, db, family, job.companyKey, s.kept, s.earlier.named)) {
                error = keptEFilesUnread();
                return false;
            }
        } else if (correcting && s.earlier.named.key >= 0 && olderUntold(s.earlier.named)) {
            s.olderUntold = s.earlier.named;
        }
        return true;
    }
    // A correction of forms a kept correction carried names that
    // correction's records, as any correction names the forms' last e-file
    // (earlierEFile): the tax authority corrects a record through its
    // latest accepted correction.
    return true;
}

RunSettled settleRun(fw::FormFamily family, const RunStart& s, const E_FileInfo& transmitter, const QString& receipt,
                     bool marked1094C, bool noForms, const QList<int>& correctedIn, int neverFiled, int chosen)
{
    RunSettled out;
    const bool ale = family == fw::FormFamily::ALE;
    const bool testRun = transmitter.getTest();
    if (s.corrections) {
        // The rejected correction again, as it was: its kind, its 1094-C.
        out.kind = RunKind::Replacement;
        out.corrected1094C = ale && s.corrections->transmittal;
        out.earlier = s.earlier;
        out.notes << QStringLiteral("Employer: this e-file replaces the rejected correction %1 and carries its "
                                    "corrections again, naming submission %2 by the receipt ID \"%3\".")
                         .arg(fw::keptEFileWords(s.corrections->correction))
                         .arg(s.corrections->submission)
                         .arg(s.corrections->receipt);
        return out;
    }
    // The 1094-C's CORRECTED mark outlives its run: a correction already in
    // a kept e-file is not sent again with forms, whose 1094-C is then their
    // submission's own.
    const fw::KeptEFile* filed = ale && marked1094C ? transmittalCorrectionFiled(s.kept, testRun) : nullptr;
    out.corrected1094C = ale && marked1094C && (noForms || !filed);
    if (ale && marked1094C && !noForms && filed)
        out.notes << QStringLiteral("Employer: the Form 1094-C is marked CORRECTED, and its correction went already "
                                    "in %1%2: this e-file does not send it again. Its Form 1094-C goes as this "
                                    "submission's own, not corrected (CorrectedInd 0). Should the Form 1094-C have "
                                    "changed since, file its new correction alone, with no employee chosen.")
                         .arg(fw::keptEFileWords(*filed),
                              fw::vouchFor(filed->kind, testRun) == fw::Vouch::Maybe
                                  ? QStringLiteral(" (unless that e-file was a test, which this company file cannot say)")
                                  : QString());
    if (out.corrected1094C && !noForms && neverFiled > 0) {
        qsizetype unknown = 0;
        for (const fw::KeptEFile& e : s.kept)
            unknown += e.corrected1094 < 0 && fw::counts(e.kind, testRun) ? 1 : 0;
        out.blocking << QStringLiteral("The Form 1094-C is marked CORRECTED and no e-file this company file keeps "
                                       "carried its correction%1, and %2 this e-file carries %3 never filed: an "
                                       "e-file is an original or a correction, never both. File the corrected Form "
                                       "1094-C alone first (no employee chosen), then the forms; or untick CORRECTED "
                                       "on the Form 1094-C to file the forms with it as an original.")
                            .arg(unknown > 0 ? QStringLiteral(" (%1 %2 made before the program kept that may have)")
                                                   .arg(unknown)
                                                   .arg(unknown == 1 ? QStringLiteral("e-file") : QStringLiteral("e-files"))
                                             : QString())
                            .arg(neverFiled == 1 ? QStringLiteral("1 form") : QStringLiteral("%1 forms").arg(neverFiled),
                                 neverFiled == 1 ? QStringLiteral("was") : QStringLiteral("were"));
        return out;
    }
    out.kind = runKind(!correctedIn.isEmpty() || out.corrected1094C, transmitter);
    if (out.kind == RunKind::Both) {
        // Asked which rejected correction it replaces: refused only once
        // what is named is none.
        if (s.earlierTold && s.earlier.state == EarlierEFile::State::Choose) {
            out.earlier = s.earlier;
            return out;
        }
        // The e-file it names may be a rejected correction, which only its
        // message file can tell: the run is asked for it, and refused.
        if (s.olderUntold) {
            out.blocking << olderUntoldWords(*s.olderUntold, !correctedIn.isEmpty());
            return out;
        }
        out.blocking << runKindProblem(family, out.kind, transmitter, out.corrected1094C, !correctedIn.isEmpty());
        // Why no rejected correction could be named (its receipt replaced
        // already, say): unticking the box alone would not do.
        if (s.earlierTold && s.earlier.state == EarlierEFile::State::Refused)
            out.blocking << s.earlier.words;
        return out;
    }
    if (correctedIn.size() > 1)
        return out; // forms of several e-files: the check names them, the writer refuses
    if (out.kind == RunKind::Replacement) {
        out.earlier = s.earlier;
        // A whole transmission's replacement names no submission: where the
        // company file keeps no e-file it may replace, it says so and goes on.
        if (transmitter.getReSubmit() && out.earlier.state == EarlierEFile::State::Refused
            && !receiptOfOtherKind(s.kept, receipt, testRun)
            && std::none_of(s.kept.cbegin(), s.kept.cend(),
                            [testRun](const fw::KeptEFile& e) { return nameable(e, testRun); })) {
            out.notes << QStringLiteral("Employer: this company file keeps no earlier %1 that this replacement of a "
                                        "rejected transmission may replace. It goes all the same, naming the "
                                        "transmission by its receipt ID; no e-file here is marked as replaced by it.")
                             .arg(testRun ? QStringLiteral("test e-file of the employer")
                                          : QStringLiteral("e-file of the employer that was not a test"));
            out.earlier = EarlierEFile();
        }
    } else if (out.kind == RunKind::Correction) {
        EarlierWanted wanted;
        wanted.what = EarlierWanted::For::Correction;
        if (out.corrected1094C && correctedIn.isEmpty())
            wanted.pick = EarlierWanted::Pick::AuthoritativeTransmittal;
        out.earlier = earlierEFile(family, s.kept, receipt, testRun, out.corrected1094C,
                                   correctedIn.isEmpty() ? std::nullopt : std::optional<int>(correctedIn.first()),
                                   chosen, wanted);
    }
    if (out.earlier.state == EarlierEFile::State::Refused)
        out.blocking << out.earlier.words;
    if (out.earlier.state == EarlierEFile::State::Named) {
        if (!out.earlier.words.isEmpty())
            out.notes << QStringLiteral("Employer: ") + sentence(out.earlier.words);
        // As a form whose filing an older file cannot tell is told: the
        // e-file named may have been a test.
        if (fw::vouchFor(out.earlier.named.kind, testRun) == fw::Vouch::Maybe)
            out.notes << unvouchedEarlierNotes(out.kind, out.earlier.named);
    }
    return out;
}

bool startRun(MessageOutcome& o, RunSettled& settled, RunStart& start, CompanyDatabase& db, fw::FormFamily family,
              const MessageJob& job, const QList<int>& keys, const E_FileInfo& transmitter, const QString& receipt,
              bool marked1094C)
{
    if (!startOfRun(start, o.error, db, family, job, keys, transmitter, receipt, marked1094C))
        return false;
    int neverFiled = 0;
    if (family == fw::FormFamily::ALE && marked1094C && !keys.isEmpty()
        && !db.chosenNeverFiled(family, job.companyKey, keys, job.testDatabase, neverFiled)) {
        o.error = QStringLiteral("The chosen forms could not be read from the company database.");
        return false;
    }
    settled = settleRun(family, start, transmitter, receipt, marked1094C, keys.isEmpty(), start.correctedIn,
                        neverFiled, job.earlierChoice);
    o.kind = settled.kind;
    o.earlier = settled.earlier;
    if (!settled.blocking.isEmpty()) {
        o.error = settled.blocking.join(QStringLiteral("\n\n"));
        return false;
    }
    if (start.correctedIn.size() > 1) {
        // The check names the forms of each; the run stops all the same.
        QStringList numbers;
        for (int s : std::as_const(start.correctedIn))
            numbers << QString::number(s);
        o.error = QStringLiteral("The forms marked CORRECTED were filed in %1 different e-files (submissions %2): "
                                 "correct them in one run per e-file, each with its own receipt ID.")
                      .arg(start.correctedIn.size())
                      .arg(numbers.join(QStringLiteral(", ")));
        return false;
    }
    // A replacement of a correction carries its forms, no other.
    if (start.corrections) {
        o.error = replacedFormsMismatch(*start.corrections, keys);
        if (!o.error.isEmpty())
            return false;
    }
    keepRunAs(o, settled, start, receipt);
    switch (o.earlier.state) {
    case EarlierEFile::State::None:
        return o.kind != RunKind::Both;
    case EarlierEFile::State::Named:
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

QString replacedFormsMismatch(const NamedCorrections& n, const QList<int>& keys)
{
    // A form whose person is gone is kept as -1, which no run is given.
    const QSet<int> given(keys.cbegin(), keys.cend());
    const QSet<int> carried(n.order.cbegin(), n.order.cend());
    if (given == carried)
        return QString();
    return QStringLiteral("This e-file replaces the rejected correction %1, which carried %2, and the forms given are "
                          "not those: a replacement carries what the rejected e-file carried, all of it and nothing "
                          "else. Create the e-file again, choosing the forms it carried.")
        .arg(fw::keptEFileWords(n.correction))
        .arg(n.order.size() == 1 ? QStringLiteral("1 form") : QStringLiteral("%1 forms").arg(n.order.size()));
}

QStringList formsOfReplacedCorrection(fw::FormFamily family, const NamedCorrections& n, const QList<int>& chosen,
                                      const QList<int>& writable, const QStringList& notCarried,
                                      qsizetype notCarriedCount, const std::function<QString(int)>& person)
{
    QStringList out;
    const bool gen = family == fw::FormFamily::GEN;
    const QString which = QStringLiteral("the rejected correction this e-file replaces (%1)")
                              .arg(fw::keptEFileWords(n.correction));
    const auto forms = [](qsizetype count) {
        return count == 1 ? QStringLiteral("1 form") : QStringLiteral("%1 forms").arg(count);
    };
    // The first names of a count, and how many more.
    const auto listed = [](QStringList names, qsizetype count) {
        if (count > names.size())
            names << QStringLiteral("and %1 more").arg(count - names.size());
        return names.join(QStringLiteral("; "));
    };
    if (notCarriedCount > 0)
        out << QStringLiteral("%1 chosen %2 not carried by %3: a replacement carries what the rejected e-file carried "
                              "and nothing else. Leave %4 out of the choice, and file %4 in a run of %5 own: %6.")
                   .arg(forms(notCarriedCount), notCarriedCount == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                        which, notCarriedCount == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                        notCarriedCount == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                        listed(notCarried, notCarriedCount));
    const QSet<int> chosenSet(chosen.cbegin(), chosen.cend());
    const QSet<int> filed(writable.cbegin(), writable.cend());
    QStringList notChosen, leftOut;
    qsizetype notChosenCount = 0, leftOutCount = 0;
    // A form an earlier version's message file told is known by its record
    // there: no one's last filing now, its person was deleted or filed again.
    const QString gone = n.correction.toldByFile
                             ? QStringLiteral("a form whose record there is no one's last filing now (its person "
                                              "deleted, or filed again since)")
                         : gen ? QStringLiteral("a recipient no longer in the company file")
                               : QStringLiteral("an employee no longer in the company file");
    for (int key : n.order) {
        if (!chosenSet.contains(key)) {
            if (notChosenCount++ < kCorrectedNamed) {
                const QString who = person(key);
                notChosen << (who.isEmpty() ? gone : who);
            }
        } else if (!filed.contains(key)) {
            if (leftOutCount++ < kCorrectedNamed)
                leftOut << person(key);
        }
    }
    if (notChosenCount > 0)
        out << QStringLiteral("%1 carried %2 that %3 not chosen: a replacement carries all the rejected e-file "
                              "carried. Choose %4 too: %5.")
                   .arg(sentence(which), forms(notChosenCount),
                        notChosenCount == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                        notChosenCount == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                        listed(notChosen, notChosenCount));
    if (leftOutCount > 0)
        out << QStringLiteral("%1 carried %2 that cannot be filed now (listed below): a replacement carries all the "
                              "rejected e-file carried. Correct %3 first: %4.")
                   .arg(sentence(which), forms(leftOutCount), leftOutCount == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                        listed(leftOut, leftOutCount));
    return out;
}

QString leftOutChangeTheRun(CompanyDatabase& db, fw::FormFamily family, const MessageJob& job,
                            const QList<int>& writable, const QList<int>& chosen, const RunStart& start,
                            const E_FileInfo& transmitter, const QString& receipt, bool marked1094C)
{
    if (!start.corrections || writable == chosen)
        return QString();
    RunStart filed;
    QString unread;
    if (!startOfRun(filed, unread, db, family, job, writable, transmitter, receipt, marked1094C))
        return unread;
    if (filed.corrections && filed.corrections->correction.key == start.corrections->correction.key)
        return QString();
    return QStringLiteral("Forms left out of this e-file for their problems (listed below) change what it corrects: "
                          "correct them first, or leave them out of the choice.");
}

void keepRunAs(MessageOutcome& o, const RunSettled& settled, const RunStart& start, const QString& receipt)
{
    fw::KeptEFile& k = o.kept;
    k.run = settled.kind == RunKind::Correction    ? fw::KeptEFile::Run::Correction
            : settled.kind == RunKind::Replacement ? fw::KeptEFile::Run::Replacement
                                                   : fw::KeptEFile::Run::Original;
    const bool named = settled.earlier.state == EarlierEFile::State::Named;
    if (settled.kind == RunKind::Replacement && named)
        k.replaces = settled.earlier.named.key;
    if (start.corrections) {
        k.correctsSubmission = start.corrections->submission;
        k.corrects = start.corrections->correction.corrects;
        k.correctsReceipt = start.corrections->receipt;
    } else if (settled.kind == RunKind::Correction && named) {
        k.correctsSubmission = settled.earlier.named.submission;
        k.corrects = settled.earlier.named.key;
        k.correctsReceipt = receipt;
    }
}

void RecordCheck::settle(fw::FormFamily family, const RunStart& start, const E_FileInfo& transmitter,
                         const QString& receipt, bool marked1094C, bool noForms, int chosen)
{
    bool split = false;
    const std::optional<int> in = correctedIn(start.kept, &split);
    // Of the forms filed: where the corrected ones were filed, as the
    // writer reads them from the company file.
    QList<int> submissions = m_correctedIn.keys();
    if (start.corrections)
        submissions.clear();
    else if (in)
        submissions = {*in};
    const RunSettled s = settleRun(family, start, transmitter, receipt, marked1094C, noForms, submissions,
                                   m_neverFiled, chosen);
    m_plan.kind = s.kind;
    m_plan.corrected1094C = s.corrected1094C;
    m_plan.blocking << s.blocking;
    m_plan.notes.addLines(s.notes);
    if (!split)
        m_plan.earlier = s.earlier;
    if (start.corrections)
        m_plan.corrections = start.corrections;
    m_plan.olderUntold = start.olderUntold;
}

} // namespace detail

} // namespace fw::efile
