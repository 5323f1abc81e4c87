#include "records/RecipientALEInfo.h"

FW_RECORD_FIELDS_IMPL(RecipientALEInfo, RECIPIENTALEINFO_FIELDS)
