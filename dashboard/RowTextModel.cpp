#include "dashboard/RowTextModel.h"

RowTextModel::RowTextModel(const QString& caption, QObject* parent)
    : QAbstractTableModel(parent)
    , m_caption(caption)
{
}

void RowTextModel::setRows(const QStringList& rows)
{
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    // Rows are taken out or added at the end, not reset: a reset would drop
    // the selection of the rows that stay.
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = rows;
        endInsertRows();
    } else {
        m_rows = rows;
    }
    const int kept = qMin(before, after);
    if (kept > 0)
        emit dataChanged(index(0, 0), index(kept - 1, 0), {Qt::DisplayRole});
}

int RowTextModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowTextModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant RowTextModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row());
    return {};
}

QVariant RowTextModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return m_caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowTextModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
