#pragma once
// How lines 14 to 17 of a 1095-C read everywhere (the editor, the rule check,
// the printed form, the filed record): by the All 12 Months column when its
// offer code is given, else by the twelve months. A stored record can hold
// values in both (an import, an earlier version); those of the other columns
// are no part of the form: the rule check names them, the editor shows them
// so that an Update keeps them, and print and e-file leave them out.

#include <QString>

namespace fw {

// Whether an offer or safe-harbor cell holds a code, read by its ASCII
// letters and digits: imports and older files store the list's "None" for a
// month without one, and blanks or punctuation alone are nothing.
inline bool offerCodeGiven(const QString& code)
{
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return u != u'N';
    }
    return false;
}

inline bool offerAllYear(const QString& allYearCode) { return offerCodeGiven(allYearCode); }

} // namespace fw
