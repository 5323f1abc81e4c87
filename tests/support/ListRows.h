#pragma once
// Reading and driving one-column lists shown through a model (the main
// window's employer and recipient lists) the way a user sees them.

#include <QList>
#include <QStringList>

class QAbstractItemView;

namespace fw::test {

int rowCount(const QAbstractItemView* list);
// The text of every row, in the order shown.
QStringList rowTexts(const QAbstractItemView* list);
QString rowText(const QAbstractItemView* list, int row);
// The selected rows, in the order shown.
QList<int> selectedRows(const QAbstractItemView* list);
QStringList selectedRowTexts(const QAbstractItemView* list);
// Selects exactly these rows, as Ctrl+clicks would.
void selectRows(QAbstractItemView* list, const QList<int>& rows);
// Puts the keyboard cursor on a row, which selects it alone, as a click does.
void setCurrentRow(QAbstractItemView* list, int row);
int currentRow(const QAbstractItemView* list);

} // namespace fw::test
