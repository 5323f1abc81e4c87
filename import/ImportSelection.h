#pragma once
// The chosen columns of an import window: the captions the user picked, in
// the file's column order, each at most once, and their saved form (caption
// positions in column order).

#include "import/ImportCaptions.h"
#include "platform/Failure.h"

#include <QList>
#include <QStringList>
#include <optional>

class CompanyDatabase;

namespace fw::import {

class ImportSelection {
public:
    explicit ImportSelection(ImportKind kind) : m_kind(kind) {}

    ImportKind kind() const { return m_kind; }
    const QStringList& available() const { return captions(m_kind); }
    const QStringList& selected() const { return m_selected; }
    bool isEmpty() const { return m_selected.isEmpty(); }
    bool isComplete() const { return m_selected.size() == available().size(); }

    // Appends the captions of the given available rows in position order,
    // leaving out those chosen already. Answers whether anything was added.
    bool add(const QList<int>& availableRows);
    // Employee windows append every missing caption after those chosen;
    // employer windows take the whole list in position order.
    void addAll();
    void remove(int selectedRow);
    void removeAll() { m_selected.clear(); }
    void usePayrollPreset();
    void setSelected(const QStringList& captionsInOrder);

    // The positions to save, in column order.
    QList<int> positions() const;
    // Restores from saved positions in their saved order; positions outside
    // the caption list and repeats are skipped.
    void restore(const QList<int>& saved);

    // The saved choice of this window in a company database. With none open,
    // the employer windows keep theirs in the user's configuration folder and
    // the employee windows keep none. Each answers why the choice could not
    // be read (the window then starts with none chosen) or kept (the one
    // kept before stays); nothing saved yet, or nowhere to keep it, is no
    // failure. A choice saved as it was loaded (or last saved) writes
    // nothing: a window opened and closed unchanged leaves its file alone.
    fw::Failure load(CompanyDatabase* db);
    fw::Failure save(CompanyDatabase* db);

private:
    fw::Failure write(CompanyDatabase* db) const;
    ImportKind m_kind;
    QStringList m_selected;
    std::optional<QList<int>> m_kept; // as loaded or last saved; none when not known
};

} // namespace fw::import
