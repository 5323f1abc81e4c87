#include "import/ui/ConflictRecipientDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

ConflictRecipientDlg::ConflictRecipientDlg(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("ConflictRecipientDlg"));
    setWindowTitle(QStringLiteral("Employees Already on File"));
    setWindowFlag(Qt::Window);

    auto* heading = new QLabel(QStringLiteral("These employees are already on file with the same SSN. Select the ones "
                                              "to overwrite with the imported data, then press OK. The others stay "
                                              "as they are."),
                               this);
    heading->setObjectName(QStringLiteral("ConflictHeading"));
    heading->setWordWrap(true);
    Conflict_Outlet = new QListWidget(this);
    Conflict_Outlet->setObjectName(QStringLiteral("Conflict_Outlet"));
    Conflict_Outlet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_selectAll = new QPushButton(QStringLiteral("Select All"), this);
    m_selectAll->setObjectName(QStringLiteral("SelectAll"));
    CANCEL_OUTLET = new QPushButton(QStringLiteral("Cancel"), this);
    CANCEL_OUTLET->setObjectName(QStringLiteral("CANCEL_OUTLET"));
    OK_OUTLET = new QPushButton(QStringLiteral("OK"), this);
    OK_OUTLET->setObjectName(QStringLiteral("OK_OUTLET"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addStretch();
    buttons->addWidget(CANCEL_OUTLET);
    buttons->addWidget(OK_OUTLET);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(Conflict_Outlet);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(Conflict_Outlet, &QListWidget::itemSelectionChanged, this, &ConflictRecipientDlg::Conflict_Action);
    connect(m_selectAll, &QPushButton::clicked, Conflict_Outlet, &QListWidget::selectAll);
    connect(OK_OUTLET, &QPushButton::clicked, this, &ConflictRecipientDlg::OK_ACTION);
    connect(CANCEL_OUTLET, &QPushButton::clicked, this, &ConflictRecipientDlg::CANCEL_ACTION);
}

void ConflictRecipientDlg::geterrors(const QStringList& lines)
{
    m_errorString = lines;
    LoadData();
}

void ConflictRecipientDlg::LoadData()
{
    const QSignalBlocker block(Conflict_Outlet);
    Conflict_Outlet->clear();
    Conflict_Outlet->addItems(m_errorString); // never sorted: a row is an index into the caller's list
}

int ConflictRecipientDlg::run()
{
    setReturnButton(OK_OUTLET);
    return runModal();
}

void ConflictRecipientDlg::Conflict_Action()
{
    QList<int> rows;
    for (const QModelIndex& i : Conflict_Outlet->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    m_selectedIndexes = rows;
}
