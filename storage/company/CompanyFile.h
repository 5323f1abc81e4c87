#pragma once
// One opening of a company file: what a window opened on it reads from and
// writes into, the claim this process holds on the file, the user logged in
// to it with that user's settings kept in the file, and whether it is a test
// file. A window takes the
// opening current when it is made and keeps it; once the connection closes,
// or opens another file (even the same one again), database() answers
// nullptr and the login is gone with it, so a window left over from an
// earlier opening writes into no file, never into the one opened after it.

#include "records/Login_Info.h"

#include <QString>
#include <memory>

class CompanyDatabase;

namespace fw {

namespace sql {
class FileClaim;
}

// Made by CompanyDatabase each time it opens a file, dropped when it closes.
struct CompanyOpening {
    CompanyDatabase* db = nullptr;
    QString path;
    // This process's claim on the file, for as long as the opening lasts.
    std::shared_ptr<sql::FileClaim> claim;
    // The user logged in to this opening (none yet: a fresh Login_Info),
    // with the sort orders and other settings the file keeps for that user.
    Login_Info login;
    // The file is catalogued as a test file (the window that opened it
    // says so): its forms are not printed and it e-files test files only.
    bool testFile = false;
};

class CompanyFile {
public:
    CompanyFile() = default;
    explicit CompanyFile(std::weak_ptr<CompanyOpening> opening)
        : m_opening(std::move(opening))
    {
        if (const auto o = m_opening.lock())
            m_path = o->path;
    }

    // The connection while this opening lasts; nullptr after it ended.
    CompanyDatabase* database() const
    {
        const auto o = m_opening.lock();
        return o ? o->db : nullptr;
    }
    bool isOpen() const { return database() != nullptr; }
    // The claim while this opening lasts; nullptr after it ended.
    std::shared_ptr<sql::FileClaim> claim() const
    {
        const auto o = m_opening.lock();
        return o ? o->claim : nullptr;
    }
    // The user logged in to this opening; a fresh Login_Info (no one) once
    // it ended.
    Login_Info login() const
    {
        const auto o = m_opening.lock();
        return o ? o->login : Login_Info();
    }
    // Sets who is logged in, or that user's settings; false (nothing kept)
    // once the opening ended.
    bool setLogin(const Login_Info& login) const
    {
        const auto o = m_opening.lock();
        if (o)
            o->login = login;
        return o != nullptr;
    }
    // Whether the file is a test file (false once the opening ended), and
    // setting it; false (nothing kept) once the opening ended.
    bool isTestFile() const
    {
        const auto o = m_opening.lock();
        return o && o->testFile;
    }
    bool setTestFile(bool test) const
    {
        const auto o = m_opening.lock();
        if (o)
            o->testFile = test;
        return o != nullptr;
    }
    // The file of this opening, kept after it ended (for the messages).
    const QString& path() const { return m_path; }
    // The same opening (not merely the same path).
    bool sameOpening(const CompanyFile& other) const
    {
        return !m_opening.owner_before(other.m_opening) && !other.m_opening.owner_before(m_opening)
            && !m_opening.expired();
    }

private:
    std::weak_ptr<CompanyOpening> m_opening;
    QString m_path;
};

} // namespace fw
