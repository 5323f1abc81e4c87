#pragma once
// Which paper mailing a transmittal (Form 1094-B, 1094-C) printed for some of
// an employer's statements makes, told by the statements' own marks: what
// its count line, which counts only the statements chosen, is right for,
// and whether choosing every one would make it right. One rule for both
// families, read by the question a transmittal's print asks.
//
// The first mailing holds every statement under one transmittal (for a
// 1094-C the authoritative one, line 19 ticked). Corrected statements, and
// statements sent after the first mailing (a late hire's), go under a
// transmittal of their own that counts only them (for a 1094-C with line 19
// unticked). A statement marked CORRECTED shows that statements went out
// before; one printed before may have gone out, or may have been printed
// for the same envelope: its mark cannot tell which.

namespace fw {

// The statements a transmittal counts (those marked VOID left out), chosen
// and not, by their marks.
struct PaperChoice {
    int chosenCorrected = 0; // chosen, marked CORRECTED
    int chosenOriginals = 0; // chosen, not marked CORRECTED
    int otherCorrected = 0;  // not chosen, marked CORRECTED
    int otherPrinted = 0;    // not chosen, not marked CORRECTED, printed before
    int otherNew = 0;        // not chosen, not marked CORRECTED, never printed

    int others() const { return otherCorrected + otherPrinted + otherNew; }
};

enum class PaperMailing {
    // Every statement counted is chosen: the count is the employer's.
    Whole,
    // Originals, and none of the others printed before or marked CORRECTED:
    // nothing went out yet, so the others belong in the same envelope and
    // the count is short of it. Choosing every one makes it right.
    FirstPart,
    // Originals, and some of the others printed before, none marked
    // CORRECTED: either the others went out before (the chosen are a later
    // mailing, counted alone) or they were printed for the same envelope
    // (the count is short, and choosing every one makes it right).
    LaterOrShort,
    // Every one chosen marked CORRECTED: a mailing of corrections, counted
    // alone; the employer's other forms went out before.
    Corrections,
    // Some marked CORRECTED, chosen beside originals or among the others:
    // statements went out before, so the chosen are a later mailing,
    // counted alone. Choosing every one would send them again.
    Later,
};

PaperMailing paperMailing(const PaperChoice& choice);

} // namespace fw
