#include "records/Company.h"

#include "records/FormFamily.h"

QString Company::getTypeString() const
{
    const std::optional<fw::FormFamily> family = fw::familyOfEmployerType(getType());
    return family ? fw::familyTag(*family) : QString();
}
