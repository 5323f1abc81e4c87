#include "import/ui/ConflictRecipientDlg.h"

#include "app/ScreenFit.h"
#include "import/ui/EmployeeRowTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

ConflictRecipientDlg::ConflictRecipientDlg(QWidget* parent, const fw::import::People& people)
    : ModalWindow(CancelCode, parent), m_people(people)
{
    setObjectName(QStringLiteral("ConflictRecipientDlg"));
    setWindowTitle(QStringLiteral("%1 Already on File").arg(people.Many));
    setWindowFlag(Qt::Window);

    auto* heading = m_heading = new QLabel(QStringLiteral("These %1 are already on file: each line of the file has "
                                                          "the SSN of one, or the name of one where the line or the "
                                                          "one on file has no SSN a person holds. Select the ones to "
                                                          "overwrite with the imported data, then press OK. The "
                                                          "others stay as they are, and their lines are not "
                                                          "imported.")
                                                   .arg(people.many),
                                               this);
    heading->setObjectName(QStringLiteral("ConflictHeading"));
    heading->setWordWrap(true);
    m_filed = new QLabel(this);
    m_filed->setObjectName(QStringLiteral("ConflictFiled"));
    m_filed->setWordWrap(true);
    m_filed->hide();
    Conflict_Outlet = fw::import::makeEmployeeRowTable(QStringLiteral("Conflict_Outlet"), false, this);
    Conflict_Outlet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_apartWords = QStringLiteral("These lines have the SSN of %1 on file but name someone else: the names may "
                                  "have been sorted apart from their SSNs, or an SSN pasted into another's line. "
                                  "Tick a line only where it is the one on file under a new name: ticked, the one "
                                  "on file takes the line's name and values.")
                       .arg(people.aOne);
    m_apartHeading = new QLabel(this);
    m_apartHeading->setObjectName(QStringLiteral("ApartHeading"));
    m_apartHeading->setWordWrap(true);
    m_apart = fw::import::makeTickedRowTable(QStringLiteral("Apart_Outlet"), this);
    m_reason = fw::import::makeReasonPane(QStringLiteral("ConflictReason"), this);
    fw::import::showReasonsIn(m_reason, Conflict_Outlet);
    fw::import::showReasonsIn(m_reason, m_apart);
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
    layout->addWidget(m_filed);
    layout->addWidget(Conflict_Outlet, 2);
    layout->addWidget(m_apartHeading);
    layout->addWidget(m_apart, 1);
    layout->addWidget(m_reason);
    layout->addLayout(buttons);
    fw::keepFitted(this, {720, 500});
    m_apartHeading->hide();
    m_apart->hide();

    connect(Conflict_Outlet, &QTreeWidget::itemSelectionChanged, this, &ConflictRecipientDlg::Conflict_Action);
    connect(m_apart, &QTreeWidget::itemChanged, this, &ConflictRecipientDlg::Conflict_Action);
    connect(m_selectAll, &QPushButton::clicked, Conflict_Outlet, &QTreeWidget::selectAll);
    connect(OK_OUTLET, &QPushButton::clicked, this, &ConflictRecipientDlg::OK_ACTION);
    connect(CANCEL_OUTLET, &QPushButton::clicked, this, &ConflictRecipientDlg::CANCEL_ACTION);
}

void ConflictRecipientDlg::geterrors(const QList<fw::import::EmployeeRow>& rows)
{
    m_errorString = rows;
    LoadData();
}

void ConflictRecipientDlg::setPurpose(const QString& title, const QString& heading)
{
    setWindowTitle(title);
    m_heading->setText(heading);
}

void ConflictRecipientDlg::preselect(const QList<int>& rows)
{
    fw::import::selectEmployeeRows(Conflict_Outlet, rows);
    m_selectedIndexes = fw::import::selectedEmployeeRows(Conflict_Outlet);
}

void ConflictRecipientDlg::LoadData()
{
    const QSignalBlocker block(Conflict_Outlet);
    const QSignalBlocker blockApart(m_apart);
    QList<fw::import::EmployeeRow> rows, apart;
    QList<int> rowIndexes, apartIndexes;
    for (qsizetype i = 0; i < m_errorString.size(); ++i) {
        const bool own = m_errorString.at(i).apart;
        (own ? apart : rows) << m_errorString.at(i);
        (own ? apartIndexes : rowIndexes) << int(i);
    }
    fw::import::fillEmployeeRowTable(Conflict_Outlet, rows, false, rowIndexes);
    const qsizetype filed = std::count_if(m_errorString.cbegin(), m_errorString.cend(),
                                          [](const fw::import::EmployeeRow& r) { return r.filed; });
    const qsizetype printed = std::count_if(m_errorString.cbegin(), m_errorString.cend(),
                                            [](const fw::import::EmployeeRow& r) { return r.printed; });
    QStringList told;
    if (filed > 0)
        told << QStringLiteral("<b>Already e-filed:</b> %1 of these lines would change what an e-file that may have "
                               "reached the tax authority carried of the %2 on file: chosen, a CORRECTED form will be "
                               "due for each. Their reasons say what changes.")
                    .arg(filed)
                    .arg(filed == 1 ? m_people.one : m_people.many);
    // Statements that went out on paper: the same, if they went out.
    if (printed > 0)
        told << QStringLiteral("<b>Already printed:</b> %1 of these lines would change what a statement printed (or "
                               "marked CORRECTED or VOID) showed of the %2 on file: chosen, if it went out, a "
                               "CORRECTED form (and a Form 1094 counting it) will be due for each. Their reasons say "
                               "what changes.")
                    .arg(printed)
                    .arg(printed == 1 ? m_people.one : m_people.many);
    m_filed->setText(told.join(QStringLiteral("<br>")));
    m_filed->setVisible(!told.isEmpty());
    fw::import::fillTickedRowTable(m_apart, apart, apartIndexes);
    // Lines that give a covered individual another's SSN on file: each
    // such individual under its line, the name on file beside the sheet's.
    const bool covered = std::any_of(apart.cbegin(), apart.cend(),
                                     [](const fw::import::EmployeeRow& r) { return !r.covered.isEmpty(); });
    m_apartHeading->setText(m_apartWords
                            + (covered ? QStringLiteral(" Under a line, each covered individual it gives the SSN of "
                                                        "another covered individual on file, the name on file beside "
                                                        "the sheet's: a column of SSNs may have been sorted alone, or "
                                                        "an SSN pasted into another's row. Tick such a line only where "
                                                        "every covered individual under it holds the SSN beside the "
                                                        "name: ticked, each takes it.")
                                       : QString())
                            + QStringLiteral(" Select All leaves these lines as they are."));
    m_apartHeading->setVisible(!apart.isEmpty());
    m_apart->setVisible(!apart.isEmpty());
    // Room for the second list and the names beside each other; the rows
    // under its lines as much as the list above.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->setStretchFactor(m_apart, covered ? 2 : 1);
    if (!apart.isEmpty())
        resize(std::max(width(), 880), std::max(height(), covered ? 720 : 620));
}

int ConflictRecipientDlg::run()
{
    // The list is what the window asks about: its keys choose (arrows,
    // Space, Ctrl+A) and Return still presses OK; Tab goes on to the lines
    // shown apart, where Space ticks the current one.
    if (Conflict_Outlet->topLevelItemCount() == 0 && m_apart->topLevelItemCount() > 0)
        m_apart->setFocus();
    else
        Conflict_Outlet->setFocus();
    setReturnButton(OK_OUTLET);
    return runModal();
}

void ConflictRecipientDlg::Conflict_Action()
{
    QList<int> chosen = fw::import::selectedEmployeeRows(Conflict_Outlet) + fw::import::tickedEmployeeRows(m_apart);
    std::sort(chosen.begin(), chosen.end());
    m_selectedIndexes = chosen;
}
