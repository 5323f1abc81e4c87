/*
 * Reads and sets rows through the view's model and selection model, using column 0, so what comes
 * back is what the view holds and not a copy kept by the test.
 */
#include "tests/support/ListRows.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

namespace fw::test {

int rowCount(const QAbstractItemView* list)
{
    return list->model()->rowCount();
}

QString rowText(const QAbstractItemView* list, int row)
{
    return list->model()->index(row, 0).data(Qt::DisplayRole).toString();
}

QStringList rowTexts(const QAbstractItemView* list)
{
    QStringList out;
    for (int i = 0; i < rowCount(list); ++i)
        out << rowText(list, i);
    return out;
}

QList<int> selectedRows(const QAbstractItemView* list)
{
    QList<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model gives rows in the order its ranges were made: picking 3 and then 1 still
    // gives 1, 3.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList selectedRowTexts(const QAbstractItemView* list)
{
    QStringList out;
    for (int r : selectedRows(list))
        out << rowText(list, r);
    return out;
}

void selectRows(QAbstractItemView* list, const QList<int>& rows)
{
    // Each select() below adds to the selection, so the old one has to go first.
    list->clearSelection();
    for (int r : rows)
        list->selectionModel()->select(list->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void setCurrentRow(QAbstractItemView* list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}

int currentRow(const QAbstractItemView* list)
{
    // An invalid index has row -1, so that means no current row.
    return list->currentIndex().row();
}

} // namespace fw::test
