#include "dashboard/RowTextModel.h"
#include "platform/DisplayText.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

RowTexts::RowTexts(const QStringList& rows)
{
    reserve(rows.size());
    for (const QString& r : rows)
        append(r);
}

void RowTexts::append(QStringView row)
{
    m_spans.append({m_text.size(), row.size()});
    m_text.append(row);
}

QStringView RowTexts::view(qsizetype row) const
{
    const fw::TextSpan& s = m_spans.at(row);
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

void RowTextModel::setRows(const RowTexts& rows, const QList<int>& keys)
{
    Q_ASSERT(rows.size() == keys.size());
    beginResetModel();
    m_rows = rows;
    m_keys = keys;
    m_rowOfKey.clear();
    m_rowsOfKeysFound = false;
    m_looksAlong = 0;
    endResetModel();
}

int RowTextModel::rowOf(int key) const
{
    if (!m_rowsOfKeysFound) {
        // "None" (-1) and the one or few rows chosen are asked at every
        // refill: a look along the keys answers each without finding every
        // row (a table of tens of thousands costs more to build than a few
        // looks). Of a key listed twice the last row answers, as the table
        // has it.
        if (key < 0 || m_looksAlong++ < kLooksBeforeTable) {
            const auto at = std::find(m_keys.crbegin(), m_keys.crend(), key);
            return at == m_keys.crend() ? -1 : int(m_keys.crend() - at) - 1;
        }
        m_rowOfKey.reserve(m_keys.size());
        for (int i = 0; i < m_keys.size(); ++i)
            m_rowOfKey.insert(m_keys.at(i), i);
        m_rowsOfKeysFound = true;
    }
    return m_rowOfKey.value(key, -1);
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
        return fw::shownLine(m_rows.at(index.row()));
    if (role == KeyRole)
        return keyAt(index.row());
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

namespace {

const RowTextModel* keyedModel(const QAbstractItemView* view)
{
    return qobject_cast<const RowTextModel*>(view->model());
}

} // namespace

bool sameKeys(const QList<int>& a, const QList<int>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

namespace {

// The chosen rows as sorted runs [top, bottom] that do not overlap: the cost
// follows the selection's ranges, not a step per row (Ctrl+A on a long list
// is one range).
QList<std::pair<int, int>> chosenRuns(const QAbstractItemView* view, const RowTextModel* model)
{
    QList<std::pair<int, int>> runs;
    const QItemSelectionModel* selection = view->selectionModel();
    if (!model || !selection)
        return runs;
    for (const QItemSelectionRange& range : selection->selection()) {
        const int top = std::max(range.top(), 0);
        const int bottom = std::min(range.bottom(), int(model->keys().size()) - 1);
        if (top <= bottom)
            runs.append({top, bottom});
    }
    std::sort(runs.begin(), runs.end());
    int next = 0; // the first row not yet taken
    qsizetype kept = 0;
    for (const auto& [top, bottom] : std::as_const(runs)) {
        const int from = std::max(top, next);
        if (from > bottom)
            continue;
        runs[kept++] = {from, bottom};
        next = bottom + 1;
    }
    runs.resize(kept);
    return runs;
}

} // namespace

QList<int> chosenKeys(const QAbstractItemView* view)
{
    const RowTextModel* model = keyedModel(view);
    const QList<std::pair<int, int>> runs = chosenRuns(view, model);
    QList<int> keys;
    qsizetype total = 0;
    for (const auto& [top, bottom] : runs)
        total += bottom - top + 1;
    if (total == 0)
        return keys;
    keys.resize(total);
    const int* all = model->keys().constData();
    int* out = keys.data();
    for (const auto& [top, bottom] : runs)
        out = std::copy(all + top, all + bottom + 1, out);
    return keys;
}

int chosenRowCount(const QAbstractItemView* view)
{
    int total = 0;
    for (const auto& [top, bottom] : chosenRuns(view, keyedModel(view)))
        total += bottom - top + 1;
    return total;
}

void chooseKeys(QAbstractItemView* view, const QList<int>& keys, int currentKey)
{
    const RowTextModel* model = keyedModel(view);
    QItemSelectionModel* selection = view->selectionModel();
    if (!model || !selection)
        return;
    QList<int> rows;
    rows.reserve(keys.size());
    for (int key : keys) {
        const int r = model->rowOf(key);
        if (r >= 0)
            rows.append(r);
    }
    std::sort(rows.begin(), rows.end());
    // Runs of rows go in as one range each.
    QItemSelection chosen;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) <= rows.at(j) + 1)
            ++j;
        chosen.append(QItemSelectionRange(model->index(rows.at(i), 0), model->index(rows.at(j), 0)));
        i = j + 1;
    }
    const int current = model->rowOf(currentKey);
    if (current >= 0)
        selection->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
    else if (selection->currentIndex().isValid())
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void setRowsKeepingChoice(QAbstractItemView* view, const RowTexts& rows, const QList<int>& keys)
{
    auto* model = qobject_cast<RowTextModel*>(view->model());
    if (!model)
        return;
    const QList<int> chosen = chosenKeys(view);
    const int current = model->keyAt(view->currentIndex().row());
    model->setRows(rows, keys);
    chooseKeys(view, chosen, current);
}
