/*
 * Applies the record implementation macro to the VersionInfo field list.
 */
#include "records/VersionInfo.h"

FW_RECORD_FIELDS_IMPL(VersionInfo, VERSIONINFO_FIELDS)
