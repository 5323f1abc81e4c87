#include "records/CompanyALEInfo.h"

FW_RECORD_FIELDS_IMPL(CompanyALEInfo, COMPANYALEINFO_FIELDS)
