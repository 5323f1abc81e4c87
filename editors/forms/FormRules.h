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
// The verdicts alone, for a caller that shows no more messages.
bool passes1095C(const RecipientALEInfo& employee);
bool passes1095B(const RecipientGENInfo& recipient, const RecipientGENInfo1& sponsor);

} // namespace fw::rules
