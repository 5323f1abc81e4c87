#pragma once
// Owner of the long-lived databases of a run; the one instance lives in DBH.
// It holds the main window's company database (the application database
// joins it with the start-up work).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/CompanyFile.h"

#include <memory>

class AppDatabase; // lives in the app layer, which owns it

class DatabaseHolder {
public:
    DatabaseHolder() : m_companyDatabase(std::make_unique<CompanyDatabase>()) {}

    CompanyDatabase* companyDatabase() const { return m_companyDatabase.get(); }
    void setCompanyDatabase(std::unique_ptr<CompanyDatabase> db) { m_companyDatabase = std::move(db); }

    // The application database of the year, owned by the start-up code.
    AppDatabase* appDatabase() const { return m_appDatabase; }
    void setAppDatabase(AppDatabase* db) { m_appDatabase = db; }

private:
    std::unique_ptr<CompanyDatabase> m_companyDatabase;
    AppDatabase* m_appDatabase = nullptr;
};

// Made once by the start-up code and kept for the whole run.
extern DatabaseHolder* DBH;

namespace fw {
// The opening of the main window's company file as it is now (empty when
// none): what a window made now takes and keeps (see CompanyFile).
CompanyFile mainWindowFile();
} // namespace fw
