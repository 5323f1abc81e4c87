#pragma once
// The rule set of each form, on a stored record: the same checks as the
// form's editor makes on its window, so that "validated" means one thing in
// the editors, the imports, print and the e-file check. Each answers the
// failing rules' messages in the form's order; none means the record passes.

#include <QStringList>

class CompanyALEInfo;
class CompanyGENInfo;
class RecipientALEInfo;
class RecipientGENInfo;
class RecipientGENInfo1;

namespace fw::rules {

QStringList check1095C(const RecipientALEInfo& employee);
QStringList check1095B(const RecipientGENInfo& recipient, const RecipientGENInfo1& sponsor);
QStringList check1094C(const CompanyALEInfo& employer);
QStringList check1094B(const CompanyGENInfo& employer);
// The verdicts alone, which build no message: true exactly when the check
// above answers none. Whatever shows no messages (the validated flags of
// Start New Year, the print check's pass or fail, the import past its list's
// cap) calls these; a message costs many times what its verdict does.
bool passes1095C(const RecipientALEInfo& employee);
bool passes1095B(const RecipientGENInfo& recipient, const RecipientGENInfo1& sponsor);
bool passes1094C(const CompanyALEInfo& employer);
bool passes1094B(const CompanyGENInfo& employer);

// What the check tells of a stored statement that passes, beside its
// verdict: each covered row (with a first and a last name) whose All 12
// Months box is ticked together with months, which the editors, print and
// the file read by its months alone (fw::coveredAllYear), so the stored All
// tick is named rather than dropped unsaid. None for most records.
QStringList notes1095C(const RecipientALEInfo& employee);
QStringList notes1095B(const RecipientGENInfo& recipient);

} // namespace fw::rules
