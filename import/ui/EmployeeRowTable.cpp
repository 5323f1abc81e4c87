#include "import/ui/EmployeeRowTable.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace fw::import {

namespace {

constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kNoteRole = Qt::UserRole + 2;

// Sorts the line column by number, the failures before the notes (which
// tell how values were read), and the others as text.
class RowItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return std::pair(data(0, kNoteRole).toBool(), data(0, kLineRole).toInt())
                < std::pair(other.data(0, kNoteRole).toBool(), other.data(0, kLineRole).toInt());
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

} // namespace

QTreeWidget* makeEmployeeRowTable(const QString& objectName, bool withField, QWidget* parent)
{
    auto* table = new QTreeWidget(parent);
    table->setObjectName(objectName);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSortingEnabled(true);
    QStringList heads = {QStringLiteral("Line"), QStringLiteral("Name"), QStringLiteral("SSN")};
    if (withField)
        heads << QStringLiteral("Field");
    heads << QStringLiteral("Reason");
    table->setHeaderLabels(heads);
    table->header()->setStretchLastSection(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    return table;
}

void fillEmployeeRowTable(QTreeWidget* table, const QList<EmployeeRow>& rows, bool withField)
{
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    table->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const EmployeeRow& r = rows.at(i);
        QStringList texts = {QString::number(r.line), r.name,
                             r.ssnLast4.isEmpty() ? QString() : QStringLiteral("xxx-xx-") + r.ssnLast4};
        if (withField)
            texts << r.field;
        texts << (r.note ? QStringLiteral("Note: ") + r.reason : r.reason);
        auto* item = new RowItem(texts);
        item->setData(0, Qt::UserRole, int(i));
        item->setData(0, kLineRole, r.line);
        item->setData(0, kNoteRole, r.note);
        item->setToolTip(texts.size() - 1, texts.constLast());
        items << item;
    }
    table->addTopLevelItems(items);
    // Room for the sort arrow beside each heading.
    for (int c = 0; c + 1 < table->columnCount(); ++c) {
        table->resizeColumnToContents(c);
        table->setColumnWidth(c, table->columnWidth(c) + 18);
    }
    table->setSortingEnabled(sorting);
}

void selectEmployeeRows(QTreeWidget* table, const QList<int>& rows)
{
    const QSignalBlocker block(table);
    table->clearSelection();
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table->topLevelItem(i);
        item->setSelected(rows.contains(item->data(0, Qt::UserRole).toInt()));
    }
}

QList<int> selectedEmployeeRows(const QTreeWidget* table)
{
    QList<int> rows;
    for (const QTreeWidgetItem* item : table->selectedItems())
        rows << item->data(0, Qt::UserRole).toInt();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace fw::import
