#include "dashboard/FindWindowLayout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dbsearch {

FindWindowControls buildFindWindow(QWidget* window, const QString& addObjectName)
{
    FindWindowControls c;
    c.year = new QLineEdit(window);
    c.year->setObjectName(QStringLiteral("Version_year"));
    c.find = new QPushButton(QObject::tr("Find"), window);
    c.find->setObjectName(QStringLiteral("Find_DB"));
    c.list = new QTableWidget(0, 1, window);
    c.list->setObjectName(QStringLiteral("DB_List"));
    c.list->setHorizontalHeaderLabels({QObject::tr("Database")});
    c.list->horizontalHeader()->setStretchLastSection(true);
    c.list->verticalHeader()->hide();
    c.list->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    c.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.add = new QPushButton(QObject::tr("Add"), window);
    c.add->setObjectName(addObjectName);
    c.cancel = new QPushButton(QObject::tr("Cancel"), window);
    c.cancel->setObjectName(QStringLiteral("Cancel_FindDB"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QObject::tr("Year:"), window));
    top->addWidget(c.year);
    top->addStretch();
    top->addWidget(c.find);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(c.cancel);
    buttons->addWidget(c.add);
    auto* box = new QVBoxLayout(window);
    box->addLayout(top);
    box->addWidget(c.list, 1);
    box->addLayout(buttons);
    window->resize(600, 400);
    return c;
}

} // namespace dbsearch
