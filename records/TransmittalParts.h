#pragma once
// Which parts of a 1094-C its own lines say are completed, read the same by
// the filed record and the printed form (the editor shows the same parts).
// Line 20 and Parts III and IV belong to the authoritative transmittal (line
// 19 ticked); Part IV and Part III's aggregated group column (d) to a member
// of an aggregated group (line 21 "Yes"). What a stored record holds beyond
// them (an import, boxes ticked before line 19 was cleared) is no part of
// the form: neither filed nor printed.

#include "records/CompanyALEInfo.h"

#include <optional>

namespace fw {

struct Transmittal1094CParts {
    // Line 20, the member's total of 1095-Cs: given only as a count above 0
    // (nothing entered is stored as -1).
    std::optional<int> line20;
    bool partIII = false;
    bool aggregatedColumn = false; // Part III column (d)
    bool partIV = false;
};

inline Transmittal1094CParts completedParts(const CompanyALEInfo& c)
{
    Transmittal1094CParts parts;
    const bool authoritative = c.getIsMember();
    if (authoritative && c.getNoOFAdd() > 0)
        parts.line20 = c.getNoOFAdd();
    parts.partIII = authoritative;
    parts.aggregatedColumn = authoritative && c.getIsGroup();
    parts.partIV = authoritative && c.getIsGroup();
    return parts;
}

// Whether a Form 1094-C goes alone, without Forms 1095-C: only as its own
// correction, marked CORRECTED (the E-File command and window ask then).
inline bool goesAlone(const CompanyALEInfo& c)
{
    return c.getPK() >= 0 && c.getcorrected();
}

} // namespace fw
