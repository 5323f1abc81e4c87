#pragma once
// One opening of a company file: what a window opened on it reads from and
// writes into. A window takes the opening current when it is made and keeps
// it; once the connection closes, or opens another file (even the same one
// again), database() answers nullptr, so a window left over from an earlier
// opening writes into no file, never into the one opened after it.

#include <QString>
#include <memory>

class CompanyDatabase;

namespace fw {

// Made by CompanyDatabase each time it opens a file, dropped when it closes.
struct CompanyOpening {
    CompanyDatabase* db = nullptr;
    QString path;
};

class CompanyFile {
public:
    CompanyFile() = default;
    explicit CompanyFile(std::weak_ptr<const CompanyOpening> opening)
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
    // The file of this opening, kept after it ended (for the messages).
    const QString& path() const { return m_path; }
    // The same opening (not merely the same path).
    bool sameOpening(const CompanyFile& other) const
    {
        return !m_opening.owner_before(other.m_opening) && !other.m_opening.owner_before(m_opening)
            && !m_opening.expired();
    }

private:
    std::weak_ptr<const CompanyOpening> m_opening;
    QString m_path;
};

} // namespace fw
