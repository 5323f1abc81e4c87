#pragma once
// The e-files a company file keeps of each employer: every run whose message
// file and manifest were put in place and whose numbers were stored, a test
// run too (marked so). A correction of the 1094-C and the replacement of a
// rejected submission name an earlier submission of the employer by the
// receipt ID the tax authority gave its transmission and the submission id
// its message file carried; the receipt is learned when a run names it.

#include "records/FiledStatements.h"
#include "records/KeptEFileKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

// A form a run that carried corrections carried: whether as a correction,
// and the record (submission and record id) its correction named.
struct KeptForm {
    int recipient = -1;
    bool corrected = false;
    int submission = 0;
    int record = 0;
    // Its own RecordId in that e-file, where an earlier version's message
    // file told it (0 otherwise; never stored).
    int filedRecord = 0;
};

struct KeptEFile {
    int key = -1;        // its row
    int submission = 0;  // the SubmissionId its message file carried
    // RealRun or TestRun; Carried where a file of an earlier version, which
    // kept no e-files, does not tell what the e-file of that number was.
    Filing kind = Filing::Carried;
    int firstRecord = 0; // the RecordId of its first record; 0 where not told
    int records = 0;     // the records it carried (as far as an older file tells)
    QString fileName;    // its message file's name; "" where not told
    QDateTime made;      // when it was written (UTC); invalid where not told
    // The Original Receipt ID a later run named it by ("" until one did).
    QString receipt;
    // Its Form 1094-C was the employer's authoritative transmittal (line
    // 19): 1, not: 0; -1 where not told (a 1094-B, one an earlier version made).
    int authoritative = -1;

    // What the run was; Unknown for one kept before this was.
    enum class Run { Unknown = -1, Original = 0, Correction = 1, Replacement = 2 };
    Run run = Run::Unknown;
    // Its Form 1094-C went as a correction (CorrectedInd 1): 1, not: 0; -1
    // where not told.
    int corrected1094 = -1;
    // Its message file's full path ("" where not kept).
    QString path;
    // A replacement: the kept e-file it replaced (-1 none told). The tax
    // authority kept nothing of that one, which the read tells by replacedBy.
    int replaces = -1;
    int replacedBy = -1;
    // A run that carried corrections (a correction, or the replacement of a
    // rejected one): the submission its corrections named, the e-file of it
    // (-1 where none was kept) and the receipt ID they named it by.
    int correctsSubmission = 0;
    int corrects = -1;
    QString correctsReceipt;
    // Told by its message file, read where it still lies (an e-file an
    // earlier version kept, before run and what it named were).
    bool toldByFile = false;
    // Files found for it that were not read as its message file, each with
    // why ("path: why"; never stored).
    QStringList fileProblems;

    // Written with it: the forms of a run that carried corrections.
    QList<KeptForm> forms;

    bool carriesCorrections() const { return correctsSubmission > 0; }
    bool rejected() const { return replacedBy >= 0; }
};

// How an e-file is named to the user: its submission number, with its
// message file and the day it was made where known, and its receipt ID.
inline QString keptEFileWords(const KeptEFile& e)
{
    QString words = QStringLiteral("submission %1").arg(e.submission);
    QStringList told;
    if (!e.fileName.isEmpty())
        told << e.fileName;
    if (e.made.isValid())
        told << QStringLiteral("made %1").arg(e.made.toUTC().toString(QStringLiteral("yyyy-MM-dd")));
    if (e.kind == Filing::TestRun)
        told << QStringLiteral("a test");
    if (e.run == KeptEFile::Run::Correction)
        told << QStringLiteral("a correction");
    if (e.run == KeptEFile::Run::Replacement)
        told << (e.carriesCorrections() ? QStringLiteral("a replacement of a correction") : QStringLiteral("a replacement"));
    if (e.rejected())
        told << QStringLiteral("replaced since, as rejected");
    if (e.kind == Filing::Carried)
        told << QStringLiteral("made by an earlier version of the program, which did not keep its file, date or "
                               "whether it was a test");
    else if (e.run == KeptEFile::Run::Unknown || e.toldByFile)
        told << QStringLiteral("made by an earlier version of the program");
    if (e.records > 0)
        told << (e.records == 1 ? QStringLiteral("1 form") : QStringLiteral("%1 forms").arg(e.records));
    if (!e.receipt.isEmpty())
        told << QStringLiteral("receipt ID %1 as typed before").arg(e.receipt);
    if (!told.isEmpty())
        words += QStringLiteral(" (%1)").arg(told.join(QStringLiteral(", ")));
    return words;
}

// One e-file as a row of the "which e-file" window: its submission, the
// day it was made, its kind and the receipt ID kept with it.
inline QString keptEFileRow(const KeptEFile& e)
{
    QStringList parts{QStringLiteral("Submission %1").arg(e.submission),
                      e.made.isValid() ? QStringLiteral("made %1").arg(e.made.toUTC().toString(QStringLiteral("yyyy-MM-dd")))
                                       : QStringLiteral("date not kept"),
                      keptKindWords(e.kind)};
    if (e.run == KeptEFile::Run::Correction)
        parts << QStringLiteral("a correction");
    else if (e.run == KeptEFile::Run::Replacement)
        parts << QStringLiteral("a replacement");
    if (e.rejected())
        parts << QStringLiteral("replaced since, as rejected");
    parts << (e.receipt.isEmpty() ? QStringLiteral("no receipt ID kept") : QStringLiteral("receipt ID %1").arg(e.receipt));
    if (!e.fileName.isEmpty())
        parts << e.fileName;
    return parts.join(QStringLiteral("; "));
}

} // namespace fw
