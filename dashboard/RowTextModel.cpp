#include "dashboard/RowTextModel.h"

RowTexts::RowTexts(const QStringList& rows)
{
    reserve(rows.size());
    for (const QString& r : rows)
        append(r);
}

void RowTexts::appendPiece(qsizetype from, qsizetype size)
{
    m_spans.append({from, size});
}

void RowTexts::append(QStringView row)
{
    m_spans.append({m_text.size(), row.size()});
    m_text.append(row);
}

QStringView RowTexts::view(qsizetype row) const
{
    const Span& s = m_spans.at(row);
    return QStringView(m_text).mid(s.from, s.size);
}

bool RowTexts::contains(QStringView row) const
{
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        if (view(i) == row)
            return true;
    }
    return false;
}

void RowTexts::clear()
{
    m_text.clear();
    m_spans.clear();
}

QStringList RowTexts::toList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out << at(i);
    return out;
}

RowTextModel::RowTextModel(const QString& caption, QObject* parent)
    : QAbstractTableModel(parent)
    , m_caption(caption)
{
}

void RowTextModel::setRows(const RowTexts& rows)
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
