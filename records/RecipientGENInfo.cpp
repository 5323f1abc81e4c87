#include "records/RecipientGENInfo.h"

FW_RECORD_FIELDS_IMPL(RecipientGENInfo, RECIPIENTGENINFO_FIELDS)
