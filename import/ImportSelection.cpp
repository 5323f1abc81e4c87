#include "import/ImportSelection.h"

#include "storage/company/CompanyDatabase.h"

#include <algorithm>

namespace fw::import {

bool ImportSelection::add(const QList<int>& availableRows)
{
    QList<int> rows = availableRows;
    std::sort(rows.begin(), rows.end());
    bool added = false;
    for (int row : rows) {
        if (row < 0 || row >= available().size())
            continue;
        const QString& caption = available().at(row);
        if (!m_selected.contains(caption)) {
            m_selected << caption;
            added = true;
        }
    }
    return added;
}

void ImportSelection::addAll()
{
    if (!addAllAppends(m_kind)) {
        m_selected = available();
        return;
    }
    for (const QString& caption : available())
        if (!m_selected.contains(caption))
            m_selected << caption;
}

void ImportSelection::remove(int selectedRow)
{
    if (selectedRow >= 0 && selectedRow < m_selected.size())
        m_selected.removeAt(selectedRow);
}

void ImportSelection::usePayrollPreset()
{
    m_selected.clear();
    for (int p : payrollPreset(m_kind))
        m_selected << available().at(p);
}

void ImportSelection::setSelected(const QStringList& captionsInOrder)
{
    m_selected.clear();
    for (const QString& c : captionsInOrder)
        if (available().contains(c) && !m_selected.contains(c))
            m_selected << c;
}

QList<int> ImportSelection::positions() const
{
    QList<int> out;
    for (const QString& caption : m_selected) {
        const int p = int(available().indexOf(caption));
        if (p >= 0 && !out.contains(p))
            out << p;
    }
    return out;
}

void ImportSelection::restore(const QList<int>& saved)
{
    m_selected.clear();
    for (int p : saved)
        if (p >= 0 && p < available().size() && !m_selected.contains(available().at(p)))
            m_selected << available().at(p);
}

namespace {
// The saved positions of an employer window in their saved order (the
// storage read of those tables sorts them by position).
QList<int> savedInOrder(CompanyDatabase& db, const QString& table)
{
    QList<int> out;
    fw::sql::Statement s = db.db().prepare(QStringLiteral("select importField from %1 order by fieldIndex;").arg(table));
    while (s.next())
        if (!s.isNull(0) && s.toInt(0) >= 0)
            out << s.toInt(0);
    return out;
}
} // namespace

void ImportSelection::load(CompanyDatabase* db)
{
    m_selected.clear();
    if (!db || !db->IsReady())
        return;
    QList<int> saved;
    switch (m_kind) {
    case ImportKind::GenEmployer:
        saved = savedInOrder(*db, QStringLiteral("importFields"));
        break;
    case ImportKind::AleEmployer:
        saved = savedInOrder(*db, QStringLiteral("importFields1"));
        break;
    case ImportKind::GenEmployee:
        db->SelectCompImportList2(saved);
        break;
    case ImportKind::AleEmployee:
        db->SelectCompImportList3(saved);
        break;
    }
    restore(saved);
}

bool ImportSelection::save(CompanyDatabase* db) const
{
    if (!db || !db->IsReady())
        return false;
    const QList<int> p = positions();
    switch (m_kind) {
    case ImportKind::GenEmployer:
        return db->InsertCompImportList(p);
    case ImportKind::AleEmployer:
        return db->InsertCompImportList1(p);
    case ImportKind::GenEmployee:
        return db->InsertCompImportList2(p);
    case ImportKind::AleEmployee:
        return db->InsertCompImportList3(p);
    }
    return false;
}

} // namespace fw::import
