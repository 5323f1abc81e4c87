#include "records/UserInfo.h"

FW_RECORD_FIELDS_IMPL(UserInfo, USERINFO_FIELDS)
