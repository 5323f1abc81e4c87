#pragma once
// Direct access to a record's numbered fields (covered rows, month columns,
// group members) through the record's own field table, looked up once, so
// the writers do not search fields by name for every value they write.

#include "records/RecordFields.h"

#include <QString>
#include <array>
#include <variant>

namespace fw::efile {

using fw::memberOf;

// The 13 month columns in record order: All, Jan .. Dec.
inline const std::array<const char*, 13>& monthColumns()
{
    static const std::array<const char*, 13> m = {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return m;
}

// Rows 1 to 18 of covered individuals, as both recipient records hold them.
template <class R>
struct CoveredRows {
    std::array<QString R::*, 18> first{}, middle{}, last{}, ssn{}, dob{};
    std::array<bool R::*, 18> all{};
    std::array<std::array<bool R::*, 18>, 12> month{};

    static const CoveredRows& get()
    {
        static const CoveredRows rows = [] {
            CoveredRows c;
            for (int k = 0; k < 18; ++k) {
                const QString n = QString::number(k + 1);
                c.first[k] = memberOf<R, QString>(QStringLiteral("CName") + n);
                c.middle[k] = memberOf<R, QString>(QStringLiteral("CMName") + n);
                c.last[k] = memberOf<R, QString>(QStringLiteral("CLName") + n);
                c.ssn[k] = memberOf<R, QString>(QStringLiteral("SSN") + n);
                c.dob[k] = memberOf<R, QString>(QStringLiteral("DOB") + n);
                c.all[k] = memberOf<R, bool>(QStringLiteral("All") + n);
                for (int m = 0; m < 12; ++m)
                    c.month[m][k] = memberOf<R, bool>(QLatin1String(monthColumns()[m + 1]) + n);
            }
            return c;
        }();
        return rows;
    }
};

} // namespace fw::efile
