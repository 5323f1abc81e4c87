#include "storage/company/DatabaseHolder.h"

DatabaseHolder* DBH = nullptr;

fw::CompanyFile fw::mainWindowFile()
{
    CompanyDatabase* db = DBH ? DBH->companyDatabase() : nullptr;
    return db ? db->opening() : CompanyFile();
}
