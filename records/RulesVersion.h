#pragma once
// The version of the form rules (editors/forms) that a company file's
// validated marks were set by. Raise it with every change of a rule that can
// refuse what it passed before (a new rule, a narrower one): a file whose
// marks were set by an older version has them judged again, once, when the
// main window opens it (dashboard::upgradeAsJob), so that the
// lists' "Validated" is what print and E-File will do. A file made now takes
// this version, as everything stored in it is judged by these rules.

namespace fw {

// 1: the first version kept; files from before it hold 0.
// 2: an SSN of nine times the same digit (999-99-9999) is a placeholder.
// 3: a 1095-B needs a covered individual its file record carries.
// 4: SSNs never issued or voided (123-45-6789, 987-65-4320...4329,
//    078-05-1120, 219-09-9999) are placeholders.
inline constexpr int kRulesVersion = 4;

} // namespace fw
