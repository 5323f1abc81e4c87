#include "import/ui/ImportErrorDlg.h"

#include "app/ScreenFit.h"
#include "import/ui/EmployeeRowTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

ImportErrorDlg::ImportErrorDlg(QWidget* parent, const fw::import::People& people) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("ImportErrorDlg"));
    setWindowTitle(QStringLiteral("Errors"));
    setWindowFlag(Qt::Window);
    auto* caption = new QLabel(QStringLiteral("Errors were discovered with the following %1. They are imported as "
                                              "'NOT Validated' if you continue, except the lines whose reason says "
                                              "they are not imported. A reason that begins with \"Note:\" is no "
                                              "error: it tells how a value was read, and marks nothing. Click a "
                                              "heading to sort.")
                                   .arg(people.Many),
                               this);
    caption->setObjectName(QStringLiteral("captionchange"));
    caption->setWordWrap(true);
    m_table = fw::import::makeEmployeeRowTable(QStringLiteral("ErrorTable"), true, this);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* reason = fw::import::makeReasonPane(QStringLiteral("ErrorReason"), this);
    fw::import::showReasonsIn(reason, m_table);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    m_continue = new QPushButton(QStringLiteral("Continue Anyway"), this);
    m_continue->setObjectName(QStringLiteral("ContinueAnyway"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_continue);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_table, 1);
    layout->addWidget(reason);
    layout->addLayout(buttons);
    fw::keepFitted(this, {1000, 520});
    connect(cancel, &QPushButton::clicked, this, [this] { endModal(CancelCode); });
    connect(m_continue, &QPushButton::clicked, this, [this] { endModal(ContinueCode); });
}

void ImportErrorDlg::geterrors(const QList<fw::import::EmployeeRow>& rows)
{
    fw::import::fillEmployeeRowTable(m_table, rows, true);
}

int ImportErrorDlg::run()
{
    setReturnButton(m_continue);
    return runModal();
}
