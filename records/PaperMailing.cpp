#include "records/PaperMailing.h"

namespace fw {

PaperMailing paperMailing(const PaperChoice& c)
{
    if (c.others() <= 0)
        return PaperMailing::Whole;
    // A correction presupposes an earlier filing, whichever side it is on.
    if (c.chosenCorrected > 0 && c.chosenOriginals <= 0)
        return PaperMailing::Corrections;
    if (c.chosenCorrected > 0 || c.otherCorrected > 0)
        return PaperMailing::Later;
    return c.otherPrinted > 0 ? PaperMailing::LaterOrShort : PaperMailing::FirstPart;
}

} // namespace fw
