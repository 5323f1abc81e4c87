#include "import/ui/EmployeeRowTable.h"

#include "import/ImportReport.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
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

// The middle columns a table shows between the SSN and the reason.
enum class Middle { None, Field, OnFile };

QTreeWidget* makeTable(const QString& objectName, Middle middle, QWidget* parent)
{
    auto* table = new QTreeWidget(parent);
    table->setObjectName(objectName);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSortingEnabled(true);
    QStringList heads = {QStringLiteral("Line"), QStringLiteral("Name"), QStringLiteral("SSN")};
    if (middle == Middle::Field)
        heads << QStringLiteral("Field");
    if (middle == Middle::OnFile)
        heads << QStringLiteral("On File");
    heads << QStringLiteral("Reason");
    table->setHeaderLabels(heads);
    table->header()->setStretchLastSection(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    return table;
}

void fillTable(QTreeWidget* table, const QList<EmployeeRow>& rows, Middle middle, const QList<int>& indexes)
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
        if (middle == Middle::Field)
            texts << r.field;
        if (middle == Middle::OnFile)
            texts << r.onFile;
        texts << (r.note ? QStringLiteral("Note: ") + r.reason : r.reason);
        auto* item = new RowItem(texts);
        item->setData(0, Qt::UserRole, indexes.isEmpty() ? int(i) : indexes.at(i));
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

} // namespace

QTreeWidget* makeEmployeeRowTable(const QString& objectName, bool withField, QWidget* parent)
{
    return makeTable(objectName, withField ? Middle::Field : Middle::None, parent);
}

void fillEmployeeRowTable(QTreeWidget* table, const QList<EmployeeRow>& rows, bool withField, const QList<int>& indexes)
{
    fillTable(table, rows, withField ? Middle::Field : Middle::None, indexes);
}

namespace {
// Space on a row under a line ticks the line, whose box it belongs to.
class TickLineOfRow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* table = qobject_cast<QTreeWidget*>(watched);
        if (!table || event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return false;
        QTreeWidgetItem* line = table->currentItem() ? table->currentItem()->parent() : nullptr;
        if (!line)
            return false;
        line->setCheckState(0, line->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
};
} // namespace

QTreeWidget* makeTickedRowTable(const QString& objectName, QWidget* parent)
{
    QTreeWidget* table = makeTable(objectName, Middle::OnFile, parent);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->installEventFilter(new TickLineOfRow(table));
    return table;
}

void fillTickedRowTable(QTreeWidget* table, const QList<EmployeeRow>& rows, const QList<int>& indexes)
{
    fillTable(table, rows, Middle::OnFile, indexes);
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    bool anyCovered = false;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table->topLevelItem(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // Under the line, each covered individual it gives another's SSN
        // on file: the sheet's name beside the one on file. Ticked with it.
        const int at = item->data(0, Qt::UserRole).toInt();
        const qsizetype own = indexes.isEmpty() ? at : indexes.indexOf(at);
        for (const CoveredApart& a : rows.value(own).covered) {
            const QString where = a.onFileOf.isEmpty()
                ? QStringLiteral("covered row %1").arg(a.onFileRow)
                : QStringLiteral("covered row %1 of %2").arg(a.onFileRow).arg(a.onFileOf);
            const QString ssn = lastFour(a.ssn);
            auto* child = new RowItem(QStringList{QString(), a.name, ssn.isEmpty() ? QString() : "xxx-xx-" + ssn,
                                                  a.onFile,
                                                  QStringLiteral("Covered row %1 of the line: the SSN %2 beside this "
                                                                 "name is %3's on file, in %4")
                                                      .arg(a.row)
                                                      .arg(a.ssn, a.onFile, where)});
            child->setData(0, Qt::UserRole, at);
            child->setData(0, kLineRole, a.row);
            child->setToolTip(4, child->text(4));
            // Not ticked on its own: its line's box says.
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->addChild(child);
            anyCovered = true;
        }
    }
    if (anyCovered) {
        table->expandAll();
        // The names under the lines need their room too.
        for (int c = 0; c + 1 < table->columnCount(); ++c) {
            const int before = table->columnWidth(c);
            table->resizeColumnToContents(c);
            table->setColumnWidth(c, std::max(before, table->columnWidth(c) + 18));
        }
    }
    table->setSortingEnabled(sorting);
}

QList<int> tickedEmployeeRows(const QTreeWidget* table)
{
    QList<int> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        if (table->topLevelItem(i)->checkState(0) == Qt::Checked)
            rows << table->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    std::sort(rows.begin(), rows.end());
    return rows;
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

QPlainTextEdit* makeReasonPane(const QString& objectName, QWidget* parent)
{
    auto* pane = new QPlainTextEdit(parent);
    pane->setObjectName(objectName);
    pane->setReadOnly(true);
    pane->setTabChangesFocus(true);
    // About four lines: the list keeps the window's room.
    pane->setFixedHeight(pane->fontMetrics().lineSpacing() * 4 + 2 * pane->frameWidth() + 8);
    return pane;
}

void showReasonsIn(QPlainTextEdit* pane, QTreeWidget* table)
{
    QObject::connect(table, &QTreeWidget::currentItemChanged, pane, [pane, table](QTreeWidgetItem* current) {
        if (current)
            pane->setPlainText(current->toolTip(table->columnCount() - 1));
    });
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
