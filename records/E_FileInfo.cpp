#include "records/E_FileInfo.h"

FW_RECORD_FIELDS_IMPL(E_FileInfo, E_FILEINFO_FIELDS)
