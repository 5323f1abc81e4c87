#pragma once
// The e-files a company file keeps of each employer: every run whose message
// file and manifest were put in place and whose numbers were stored, a test
// run too (marked so). A correction of the 1094-C and the replacement of a
// rejected submission name an earlier submission of the employer by the
// receipt ID the tax authority gave its transmission and the submission id
// its message file carried; the receipt is learned when a run names it.

#include "records/FiledStatements.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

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
    if (e.kind == Filing::Carried)
        told << QStringLiteral("made by an earlier version of the program, which did not keep its file, date or "
                               "whether it was a test");
    if (e.records > 0)
        told << (e.records == 1 ? QStringLiteral("1 form") : QStringLiteral("%1 forms").arg(e.records));
    if (!e.receipt.isEmpty())
        told << QStringLiteral("receipt ID %1 as typed before").arg(e.receipt);
    if (!told.isEmpty())
        words += QStringLiteral(" (%1)").arg(told.join(QStringLiteral(", ")));
    return words;
}

} // namespace fw
