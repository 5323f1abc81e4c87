#include "records/Login_Info.h"

FW_RECORD_FIELDS_IMPL(Login_Info, LOGIN_INFO_FIELDS)
