#include "editors/forms/FormRules.h"

#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/AleEmployeeValidation.h"
#include "editors/forms/AleEmployerForm.h"
#include "editors/forms/CompanyGenForm.h"
#include "editors/forms/RecipientGenForm.h"

namespace fw::rules {

namespace {

// A failing check always has a message to show.
QStringList orGeneric(const QStringList& messages, bool passed)
{
    if (passed)
        return {};
    return messages.isEmpty() ? QStringList{QStringLiteral("does not pass the form's checks")} : messages;
}

} // namespace

QStringList check1095C(const RecipientALEInfo& r)
{
    const ale::EmployeeFields s = ale::employeeFields(r);
    const ale::Flags flags = ale::validateEmployee(s);
    const QStringList messages = ale::allPass(flags) ? QStringList() : ale::generateErrorStrings(flags, s);
    return orGeneric(messages, messages.isEmpty());
}

bool passes1095C(const RecipientALEInfo& r)
{
    return ale::allPass(ale::validateEmployee(ale::employeeFields(r)));
}

QStringList check1095B(const RecipientGENInfo& r, const RecipientGENInfo1& sponsor)
{
    const gen::RecipientFields s = gen::recipientFields(r, sponsor);
    const gen::RecipientGenFlags flags = gen::recipientGenFlags(s);
    const bool passed = gen::passed(flags);
    return orGeneric(passed ? QStringList() : gen::recipientGenMessages(flags, s), passed);
}

bool passes1095B(const RecipientGENInfo& r, const RecipientGENInfo1& sponsor)
{
    return gen::passed(gen::recipientGenFlags(gen::recipientFields(r, sponsor)));
}

QStringList check1094C(const CompanyALEInfo& c)
{
    aleemployer::Snapshot s;
    aleemployer::CompanyInfoToView(c, s);
    const aleemployer::Flags flags = aleemployer::Validate(s);
    const bool passed = aleemployer::allPass(flags);
    return orGeneric(passed ? QStringList() : aleemployer::generateErrorStrings(flags, c.getIsGroup(), &s), passed);
}

bool passes1094C(const CompanyALEInfo& c)
{
    aleemployer::Snapshot s;
    aleemployer::CompanyInfoToView(c, s);
    return aleemployer::allPass(aleemployer::Validate(s));
}

QStringList check1094B(const CompanyGENInfo& c)
{
    const gen::CompanyGenCheck check = gen::validateCompanyGen(gen::companyToSnapshot(c));
    return orGeneric(check.messages, check.passed());
}

bool passes1094B(const CompanyGENInfo& c)
{
    return gen::validateCompanyGen(gen::companyToSnapshot(c)).passed();
}

} // namespace fw::rules
