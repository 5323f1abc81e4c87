#include "records/CompanyGENInfo.h"

FW_RECORD_FIELDS_IMPL(CompanyGENInfo, COMPANYGENINFO_FIELDS)
