#pragma once
// Where the 1095-C asks for the employee's age on January 1: only with an
// offer of an individual coverage HRA (line 14 codes 1L to 1U). The printed
// statement and the filing both follow this.

#include "records/FilingText.h"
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

// The state line 17's ZIP codes are read by: the employee's, for an address
// in the US.
inline QString line17State(const RecipientALEInfo& r)
{
    return r.getaddress_alerec_notus() ? QString() : r.getState();
}

// Line 17's ZIP code as it is filed and printed, one function for both: the
// five digits of the US ZIP (fw::usZip, by the employee's state), the line
// taking no ZIP+4 extension; a text that is no ZIP as stored (the rules name
// it, and the e-file leaves the employee out).
inline QString line17Zip(const QString& stored, const QString& state)
{
    const UsZip zip = usZip(stored, state);
    return zip.ok() ? zip.five : stored.trimmed();
}

} // namespace fw
