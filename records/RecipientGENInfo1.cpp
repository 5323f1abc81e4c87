#include "records/RecipientGENInfo1.h"

FW_RECORD_FIELDS_IMPL(RecipientGENInfo1, RECIPIENTGENINFO1_FIELDS)
