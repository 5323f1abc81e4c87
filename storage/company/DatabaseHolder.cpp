#include "storage/company/DatabaseHolder.h"

DatabaseHolder* DBH = nullptr;
