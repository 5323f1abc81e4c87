#pragma once
// Owner of the long-lived databases of a run: the year's application
// database (the start-up opens it and it stays open) and the one company
// database object the main window opens its files in, reused for every file
// and never replaced. The start-up makes the one instance and hands its
// company database to the main window it makes; from then on the window
// hands that connection to whatever acts on its file. Nothing reaches the
// company file through the holder: it owns the object, the window uses it.

#include "storage/company/CompanyDatabase.h"

#include <memory>

class AppDatabase; // lives in the app layer, which owns it

class DatabaseHolder {
public:
    DatabaseHolder() : m_companyDatabase(std::make_unique<CompanyDatabase>()) {}

    CompanyDatabase& companyDatabase() const { return *m_companyDatabase; }

    // The application database of the year, owned by the start-up code.
    AppDatabase* appDatabase() const { return m_appDatabase; }
    void setAppDatabase(AppDatabase* db) { m_appDatabase = db; }

private:
    std::unique_ptr<CompanyDatabase> m_companyDatabase;
    AppDatabase* m_appDatabase = nullptr;
};
