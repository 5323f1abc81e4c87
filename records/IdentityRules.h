#pragma once
// Rules about who a person or business is that every check of a record
// shares: the editors' and imports' rule sets and the e-file check.

#include <QString>

namespace fw {

// An SSN the tax authority could have issued: nine digits (dashes allowed
// as 123-45-6789), area not 000, 666 or 900-999, group not 00, serial not 0000.
bool ssnCanBeIssued(const QString& ssn);

// The name holds at least one letter that the filing format can carry: a
// Latin letter, plain or accented (accents are filed as the plain letter).
bool nameHasLetter(const QString& name);

} // namespace fw
