#pragma once
// A look at a file found in a folder, to tell whether it is a company file
// the list could name, that changes nothing and costs a few pages: the file
// is opened read-only by SQLite alone, never while anything stands at its
// journal's name (a crash's journal is not rolled back here, in place or in
// a copy), and only the schema and the database row are read.

#include <QString>

namespace fw::storage {

struct CompanyFileLook {
    enum class Verdict {
        Company,    // a company file: name, year and backup mark read
        NotCompany, // not a database, another database, or no regular file
        Unjudged,   // could not be looked at now (a journal beside it, a lock, no access)
    };
    Verdict verdict = Verdict::NotCompany;
    QString name;
    int year = 0;
    bool backup = false;
    QString why; // for the log, when not a company file
};

CompanyFileLook lookAtCompanyFile(const QString& path);

} // namespace fw::storage
