#pragma once
// What the company file did not keep of an e-file an earlier version made
// (one kept before what each run was was stored): whether it was an
// original, a correction or a replacement, what it named, and its Form
// 1094-C's line 19 and CORRECTED, read from its message file and the
// manifest beside it where the program finds them.

#include "records/FormFamily.h"
#include "records/KeptEFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::efile {

// Fills in what the kept e-files an earlier version made lack from their
// message files: one of that name at its kept path or in one of the
// folders, or one of the files the user pointed at (any name), read as the
// e-file's only where its family, its employer's EIN (employerEin, the
// employer's as stored) and its submission are the e-file's. A file found
// and read whole enough to tell is told by fw::KeptEFile::toldByFile: its
// run (a replacement by its manifest, beside it or where the message file
// was looked for, or by the original receipt its message names), its
// 1094-C's marks, the submission and receipt its
// corrections named with its forms (each form's own record in filedRecord,
// its person not yet known), and the e-file a replacement replaced (which
// then reads as replaced, and keeps the receipt the replacement named).
// Files are tried until one tells what the e-file was; each found that did
// not is kept with why in fw::KeptEFile::fileProblems.
void learnFromMessageFiles(fw::FormFamily family, const QString& employerEin, QList<fw::KeptEFile>& kept,
                           const QStringList& folders, const QStringList& files = {});

// An e-file an earlier version made whose message file was not found or
// could not be read: whether it was a correction, and what it named, is not
// told.
bool olderUntold(const fw::KeptEFile& e);

// Where the message file of an earlier version's e-file was looked for,
// and each file found that was not read as its with why: the words of a
// note or refusal that rests on what that file would tell.
QString olderFileLookedFor(const fw::KeptEFile& e);

// The forms of a correction told by its message file, each given the key of
// the person whose last filing is its record (filedIn: record id to key, of
// the statements last filed in that e-file); -1 where no one's is (a person
// deleted, or filed again since).
QList<fw::KeptForm> olderFormsOf(const fw::KeptEFile& e, const QHash<int, int>& filedIn);

} // namespace fw::efile
