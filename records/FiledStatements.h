#pragma once
// Which statements (Forms 1095-B, 1095-C) a filing carries: every one of
// the employer's but those marked VOID, which the message file has no place
// for and which would reach the tax authority as returns. The e-file's check
// (its plan), its writers and the run's questions all read this one rule,
// and so does a printed transmittal's count of the paper filing
// (fw::storage::paperStatements), which leaves those marked VOID out.
//
// And whether a statement was filed at all: its record and submission ids
// are those of the last e-file that carried it, but a statement never filed
// holds ids too (1 and 1, from the day it was stored), the same as the first
// record of an employer's first filing. What the last e-file that carried it
// was is kept beside them (the recipient row's "Filed"), so that a correction
// names only a record that was filed.

#include <QString>

namespace fw {

// Why a statement is never filed, whatever it holds, or "" when it may be.
inline QString neverFiledReason(bool voided)
{
    return voided ? QStringLiteral("marked VOID, not filed") : QString();
}

inline bool statementFiled(bool voided) { return neverFiledReason(voided).isEmpty(); }

// The last e-file that carried a statement, as its row keeps it.
enum class Filing : int {
    // A file from before this was kept: the statement holds the ids of the
    // employer's first record (1 of submission 1), which every statement
    // stored since holds too, after the employer had filed. Whether it was
    // filed cannot be told.
    Unsure = -2,
    // Carried by an e-file, whether a test not kept (a file from before this
    // was kept, its ids other than those a statement is stored with).
    Carried = -1,
    Never = 0,
    TestRun = 1, // a test transmission (TestFileCd T)
    RealRun = 2, // a transmission that was not a test
};

// A stored value read as a Filing; one no version writes counts as carried
// by a filing of a kind not kept.
inline Filing filingOf(int stored)
{
    return stored >= int(Filing::Unsure) && stored <= int(Filing::RealRun) ? Filing(stored) : Filing::Carried;
}

// What a run stores for the statements it carries.
inline int filingStored(bool testRun) { return int(testRun ? Filing::TestRun : Filing::RealRun); }

// Whether a run stores its ids and kind over those a statement holds. A
// test run does so only where no other run carried the statement: the ids
// of a filing that may have reached the tax authority are the record a
// later correction names, and a test's would name a record it never got.
inline bool runReplacesFiling(Filing held, bool testRun)
{
    return !testRun || held == Filing::Never || held == Filing::TestRun;
}

// The note for a statement marked CORRECTED whose filing a file from before
// this was kept cannot tell: its correction names the employer's first
// record.
inline QString unsureCorrectionNote()
{
    return QStringLiteral("is marked CORRECTED and holds the filing numbers of this employer's first record "
                          "(record 1 of submission 1), which a form added after that e-file holds too; this "
                          "company file, kept by an earlier version of the program, does not tell whether it was "
                          "filed. The correction names that first record: if this form was not filed in the "
                          "employer's first e-file, untick CORRECTED.");
}

// Whether a statement was carried by an e-file that may have been filed is
// fw::filedForReal (records/KeptEFileKind.h). Of those, one whose kind of run the company file does not tell.
inline bool filedUnknown(Filing f, bool testDatabase) { return f == Filing::Carried && !testDatabase; }
// Of those, one the company file cannot tell was filed at all.
inline bool filedUnsure(Filing f, bool testDatabase) { return f == Filing::Unsure && !testDatabase; }

} // namespace fw
