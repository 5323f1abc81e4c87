#pragma once
// Where the 1095-C asks for the employee's age on January 1: only with an
// offer of an individual coverage HRA (line 14 codes 1L to 1U). The printed
// statement and the filing both follow this.

#include "records/IdentityRules.h"
#include "records/OfferColumns.h"
#include "records/RecipientALEInfo.h"

#include <QString>

namespace fw {

// Whether a line 14 code offers an individual coverage HRA.
inline bool isIchraCode(const QString& stored)
{
    const QString code = stored.trimmed();
    return code.size() == 2 && code.at(0) == u'1' && code.at(1) >= u'L' && code.at(1) <= u'U';
}

// Whether line 14 offers one in the columns the form reads
// (fw::offerAllYear): the All 12 Months code when given, else any month's.
inline bool ageIsAsked(const RecipientALEInfo& r)
{
    if (fw::offerAllYear(r.getAllOffCov()))
        return isIchraCode(r.getAllOffCov());
    for (const QString* code : {&r.getJanOffCov(), &r.getFebOffCov(), &r.getMarOffCov(), &r.getAprOffCov(),
                                &r.getMayOffCov(), &r.getJunOffCov(), &r.getJulOffCov(), &r.getAugOffCov(),
                                &r.getSepOffCov(), &r.getOctOffCov(), &r.getNovOffCov(), &r.getDecOffCov()})
        if (isIchraCode(*code))
            return true;
    return false;
}

// Line 17's ZIP code as it is filed and printed, one function for both: the
// US ZIP as filed (fw::usZipAsFiled) cut to its first five characters, the
// digits among them; the line takes no ZIP+4 extension. padded says whether
// a leading zero was given back.
inline QString line17Zip(const QString& stored, bool* padded = nullptr)
{
    const QString zip = usZipAsFiled(stored, padded);
    QString five;
    for (QChar c : zip.size() >= 6 ? zip.left(5) : zip)
        if (c >= u'0' && c <= u'9')
            five.append(c);
    return five;
}

} // namespace fw
