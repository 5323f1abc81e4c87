#include "records/Recipient.h"

#include "records/FormFamily.h"

QString Recipient::getTypeString() const
{
    const std::optional<fw::FormFamily> family = fw::familyOfRecipientType(getType());
    return family ? fw::familyTag(*family) : QString();
}
