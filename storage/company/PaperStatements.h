#pragma once
// Which statements (Forms 1095-B, 1095-C) a print of a choice puts on paper,
// and how many of them the transmittal of that paper filing counts: one
// decision that the statements' print composes by and the 1094-B line 9 and
// 1094-C line 18 count by, so the envelope and its transmittal agree. It
// reads stored keys and their VOID, CORRECTED and printed marks alone: no
// record is read and no rule judged, so a statement printed past the rules'
// question, or one an e-file would refuse (a CORRECTED one never e-filed),
// is counted as it is mailed.

#include "records/FormFamily.h"
#include "records/PaperMailing.h"

#include <QList>

#include <optional>

class CompanyDatabase;

namespace fw::storage {

struct PaperStatements {
    // The statements printed: each key chosen once, in the order chosen,
    // that is stored as one of the employer's statements of the family;
    // with none chosen, every one of the employer's, in key order.
    QList<int> printed;
    // Of them, those marked VOID: printed with the box ticked, and not
    // counted on the transmittal (fw::statementFiled).
    int voided = 0;
    // Keys chosen that are not the employer's statements in the company
    // file (gone since, or another employer's): nothing prints for them.
    int notOnFile = 0;
    // What the transmittal counts.
    int counted() const { return int(printed.size()) - voided; }
    // The employer's statements of the family in the company file, and of
    // them those marked VOID: what a print with none chosen puts on paper.
    int employerStatements = 0;
    int employerVoided = 0;
    // What the transmittal would count with none chosen, or all of them.
    int employerCounted() const { return employerStatements - employerVoided; }
    // The choice leaves some of the employer's counted statements off the
    // transmittal: a paper filer who mails them all would send more than its
    // count says.
    bool partial() const { return counted() < employerCounted(); }
    // The statements counted, chosen and the employer's others, by their
    // CORRECTED and printed marks: which mailing the choice makes.
    fw::PaperChoice marks;
    fw::PaperMailing mailing() const { return fw::paperMailing(marks); }
};

// None when the keys or marks could not be read (the connection's failure
// tells why).
std::optional<PaperStatements> paperStatements(CompanyDatabase& db, fw::FormFamily family, int employer,
                                               const QList<int>& chosen);

} // namespace fw::storage
