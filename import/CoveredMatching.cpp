/*
 * Judges by names and birth dates, keeping no state between calls. The results of namesFit() and
 * birthDatesAgree() feed coveredIndividual(), while coveredRowOnFile() goes by names alone. Names
 * are compared by their nameKey, not as written.
 */
#include "import/CoveredMatching.h"

#include "import/EmployeeMapping.h"

namespace fw::import {

NamesFit namesFit(const QString& first, const QString& last, const QString& firstOnFile, const QString& lastOnFile)
{
    const QString f = nameKey(first), l = nameKey(last);
    const QString fOnFile = nameKey(firstOnFile), lOnFile = nameKey(lastOnFile);
    const bool firstSame = f == fOnFile, lastSame = l == lOnFile;
    if (firstSame && lastSame)
        return NamesFit::Same;
    // Ann Lee against Lee Ann on file is Swapped; against Ann Cole it is OneChanged.
    if (!firstSame && !lastSame && f == lOnFile && l == fOnFile)
        return NamesFit::Swapped;
    return firstSame != lastSame ? NamesFit::OneChanged : NamesFit::Other;
}

bool birthDatesAgree(const QString& a, const QString& b)
{
    return a.trimmed().isEmpty() || b.trimmed().isEmpty() || storedDate(a) == storedDate(b);
}

CoveredIs coveredIndividual(NamesFit fit, bool datesAgree, bool ownEmployee)
{
    switch (fit) {
    case NamesFit::Same:
        // Either one is enough here, while a changed name below needs both.
        return datesAgree || ownEmployee ? CoveredIs::Same : CoveredIs::Other;
    case NamesFit::Swapped:
        return datesAgree || ownEmployee ? CoveredIs::SameUnlessNamedElsewhere : CoveredIs::Other;
    case NamesFit::OneChanged:
        return datesAgree && ownEmployee ? CoveredIs::SameUnlessNamedElsewhere : CoveredIs::Other;
    case NamesFit::Other:
        break;
    }
    return CoveredIs::Other;
}

int coveredRowOnFile(int rows, int k, const CoveredNames& line, const std::function<CoveredNames(int row)>& onFile)
{
    const QString first = nameKey(line.first), last = nameKey(line.last);
    // A k beyond the rows on file goes straight to the search. Within them, a line with neither
    // name keeps row k.
    if (k >= 1 && k <= rows) {
        const CoveredNames own = onFile(k);
        if ((first.isEmpty() || first == nameKey(own.first)) && (last.isEmpty() || last == nameKey(own.last)))
            return k;
    }
    // Half a name is enough to confirm row k, but too little to pick out another row.
    if (first.isEmpty() || last.isEmpty())
        return 0;
    int found = 0;
    for (int j = 1; j <= rows; ++j) {
        // Row k has already failed the looser test above.
        if (j == k)
            continue;
        if (const CoveredNames other = onFile(j); nameKey(other.first) != first || nameKey(other.last) != last)
            continue;
        if (found > 0)
            return 0; // on file twice: which one cannot be told
        found = j;
    }
    return found;
}

} // namespace fw::import
