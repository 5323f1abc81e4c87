#pragma once
#include "records/FormFamily.h"
#include "records/KeyArray.h"

#include <QString>

// A selection of recipients with their families, and the mode a recipient
// editor opens in. Families: 1 = GEN (1095-B), 2 = ALE (1095-C), at the same
// positions as the keys; note that employers count from 0 instead. The main
// window keeps none: it reads its choice from its lists and hands it on.
class Recipient {
public:
    Recipient() = default;
    static Recipient init() { return Recipient(); }

    bool ModeIsNew() const { return m_editMode == 1; }
    bool ModeIsEdit() const { return m_editMode == 0; }
    void setModeToNew() { m_editMode = 1; }
    void setModeToEdit() { m_editMode = 0; }
    int getMode() const { return m_editMode; }
    int editMode() const { return m_editMode; }
    void setEditMode(int v) { m_editMode = v; }

    // The arrays themselves: callers mutate them in place.
    KeyArray selectedRecipients() const { return m_selectedRecipients; }
    void setSelectedRecipients(const KeyArray& a) { m_selectedRecipients = a; }
    KeyArray selectedType() const { return m_selectedType; }
    KeyArray getSelectedType() const { return m_selectedType; }
    void setSelectedType(const KeyArray& a) { m_selectedType = a; }

    int getFilingState() const { return m_filingState; }
    int filingState() const { return m_filingState; }
    void setFilingState(int v) { m_filingState = v; }

    // The family of the people listed, written and read through its number
    // (1 GEN, 2 ALE, as the keys' types).
    void setFamily(fw::FormFamily f) { m_type = fw::recipientType(f); }
    std::optional<fw::FormFamily> family() const { return fw::familyOfRecipientType(m_type); }
    // The people the list chose, all of one family, and that family.
    void choose(const QList<int>& keys, fw::FormFamily f)
    {
        m_selectedRecipients.assign(keys);
        m_selectedType.assign(QList<int>(keys.size(), fw::recipientType(f)));
        setFamily(f);
    }
    void setType(int v) { m_type = v; }
    int getType() const { return m_type; }
    int type() const { return m_type; }
    QString getTypeString() const;

private:
    int m_editMode = 1;
    KeyArray m_selectedRecipients;
    KeyArray m_selectedType;
    int m_filingState = 0;
    int m_type = 0;
};
