#pragma once
// Which kept e-files (and statements' last filings) a run may count and
// name, by their kind: a run that is not a test counts the e-files that
// were not tests, and those an earlier version kept without saying whether
// they were (which it says as "may have"); a test run counts only tests,
// since the tax authority's test system and its filing system hold nothing
// of each other's. Every check, refusal, note and writer asks this.

#include "records/FiledStatements.h"

#include <QString>

namespace fw {

enum class Vouch {
    No,    // the run never counts nor names it
    Yes,   // of the run's own kind
    Maybe, // kept without its kind: counted, said as "may have"
};

// How a run (a test or not) counts an e-file or filing of that kind. In a
// test database every run was a test, those an earlier version kept too.
Vouch vouchFor(Filing kept, bool testRun, bool testDatabase = false);

inline bool counts(Filing kept, bool testRun, bool testDatabase = false)
{
    return vouchFor(kept, testRun, testDatabase) != Vouch::No;
}

// Whether a statement was carried by an e-file that may have been filed,
// so that filing it in another original may file it twice: what a run that
// is not a test counts (one that was not a test, one of a kind not kept,
// one the file cannot tell was carried at all; none in a test database).
inline bool filedForReal(Filing f, bool testDatabase) { return counts(f, false, testDatabase); }

// Whether an e-file of that kind was a test run: what a run of it counted.
inline bool byTestRun(Filing kept) { return kept == Filing::TestRun; }

// Whether a run counts another kept e-file as one of its own kind: the
// kind its replacement, its correction or its message file may name.
inline bool sameRunKind(Filing one, Filing other) { return counts(other, byTestRun(one)); }

// Why a statement marked CORRECTED has no earlier record to name in a run
// (a test run or not), "" when it has one (Unsure is told apart: see
// unsureCorrectionNote): a run names only a record of a filing it counts.
// What to do is said once for all of them, above the list.
QString notCorrectableReason(Filing f, bool testRun, bool testDatabase = false);

// The kind of an e-file as its row in the "which e-file" window says it.
QString keptKindWords(Filing kept);

} // namespace fw
