#pragma once
#include "records/FormFamily.h"
#include "records/KeyArray.h"

#include <QString>

// A selection of employers with their families, and the mode an employer
// editor opens in. Families: 0 = GEN (1094-B), 1 = ALE (1094-C), at the same
// positions as the keys. The main window keeps none: it reads its choice
// from its lists and hands it on (fw::CompanySession, fw::EditorChoice).
class Company {
public:
    Company() = default;
    static Company init() { return Company(); }

    bool ModeIsNew() const { return m_mode == 1; }
    bool ModeIsEdit() const { return m_mode == 0; }
    void setModeToNew() { m_mode = 1; }
    void setModeToEdit() { m_mode = 0; }
    int getMode() const { return m_mode; }
    int mode() const { return m_mode; }
    void setMode(int v) { m_mode = v; }

    // The arrays themselves: callers mutate them in place.
    KeyArray selectedCompanies() const { return m_selectedCompanies; }
    KeyArray getSelectedCompanies() const { return m_selectedCompanies; }
    void setSelectedCompanies(const KeyArray& a) { m_selectedCompanies = a; }
    KeyArray selectedType() const { return m_selectedType; }
    KeyArray getSelectedType() const { return m_selectedType; }
    void setSelectedType(const KeyArray& a) { m_selectedType = a; }

    // The family chosen, written and read through its number (0 GEN, 1 ALE).
    void setFamily(fw::FormFamily f) { m_type = fw::employerType(f); }
    std::optional<fw::FormFamily> family() const { return fw::familyOfEmployerType(m_type); }
    // The employers the list chose, all of one family, and that family.
    void choose(const QList<int>& keys, fw::FormFamily f)
    {
        m_selectedCompanies.assign(keys);
        m_selectedType.assign(QList<int>(keys.size(), fw::employerType(f)));
        setFamily(f);
    }
    void setType(int v) { m_type = v; }
    int getType() const { return m_type; }
    int type() const { return m_type; }
    QString getTypeString() const;

    int street() const { return m_street; }
    void setStreet(int v) { m_street = v; }

private:
    int m_mode = 1;
    KeyArray m_selectedCompanies;
    KeyArray m_selectedType;
    int m_type = 0;
    int m_street = 0;
};
