#include "editors/forms/FormRules.h"

#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/AleEmployeeValidation.h"
#include "editors/forms/AleEmployerForm.h"
#include "editors/forms/CompanyGenForm.h"
#include "editors/forms/RecipientGenForm.h"
#include "records/RecordFields.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"

#include <array>

namespace fw::rules {

namespace {

// A failing check always has a message to show.
QStringList orGeneric(const QStringList& messages, bool passed)
{
    if (passed)
        return {};
    return messages.isEmpty() ? QStringList{QStringLiteral("does not pass the form's checks")} : messages;
}

// The covered rows' names and boxes of a recipient record, found once.
template <class R>
struct RowMembers {
    std::array<QString R::*, 18> first{}, last{};
    std::array<bool R::*, 18> all{};
    std::array<std::array<bool R::*, 12>, 18> month{};
    static const RowMembers& get()
    {
        static const RowMembers m = [] {
            static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            RowMembers x;
            for (int k = 0; k < 18; ++k) {
                const QString n = QString::number(k + 1);
                x.first[k] = fw::memberOf<R, QString>(QStringLiteral("CName") + n);
                x.last[k] = fw::memberOf<R, QString>(QStringLiteral("CLName") + n);
                x.all[k] = fw::memberOf<R, bool>(QStringLiteral("All") + n);
                for (int m = 0; m < 12; ++m)
                    x.month[k][m] = fw::memberOf<R, bool>(QLatin1String(kMonths[m]) + n);
            }
            return x;
        }();
        return m;
    }
};

// label(k) names row k (0-based) as the form's rules do.
template <class R, class Label>
QStringList allYearBesideMonths(const R& r, const Label& label)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const RowMembers<R>& t = RowMembers<R>::get();
    QStringList out;
    for (int k = 0; k < 18; ++k) {
        if (!(r.*t.all[k]))
            continue;
        // Most rows ticked for the whole year have no month: nothing is made for them.
        bool anyMonth = false;
        for (int m = 0; m < 12 && !anyMonth; ++m)
            anyMonth = r.*t.month[k][m];
        if (!anyMonth)
            continue;
        QStringList months;
        for (int m = 0; m < 12; ++m)
            if (r.*t.month[k][m])
                months << QLatin1String(kMonths[m]);
        const QString first = (r.*t.first[k]).trimmed(), last = (r.*t.last[k]).trimmed();
        if (first.isEmpty() || last.isEmpty())
            continue;
        out << QStringLiteral("%1 (%2 %3): All 12 Months is ticked together with months; the statement and the "
                              "file give the months ticked (%4) alone.")
                   .arg(label(k), first, last, months.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace

QStringList notes1095C(const RecipientALEInfo& r)
{
    // The 1095-C's covered rows are the form's lines 18 to 35.
    return allYearBesideMonths(r, [](int k) { return QStringLiteral("Employee's Covered Individual %1").arg(18 + k); });
}

QStringList notes1095B(const RecipientGENInfo& r)
{
    // The 1095-B's covered rows are the form's lines 23 to 40.
    return allYearBesideMonths(r, [](int k) { return QStringLiteral("Recipient's Covered Individual %1").arg(23 + k); });
}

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
    return gen::CompanyGenCheck{gen::companyGenFlags(gen::companyToSnapshot(c)), {}}.passed();
}

} // namespace fw::rules
