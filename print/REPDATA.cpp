#include "print/REPDATA.h"

// The driver reads the report number only; the record must stay a plain value.
static_assert(sizeof(REPDATA) == sizeof(int));
