#include "import/ui/ImportWindow.h"
#include "app/StartupGlobals.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "app/Teller.h"
#include "storage/company/Integrity.h"
#include "app/ScreenFit.h"

#include "app/SharedState.h"
#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "import/EmployeeImport.h"
#include "import/EmployerImport.h"
#include "import/ui/WindowQuestions.h"
#include "storage/company/fwDatabase.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace fw::import;

namespace {

struct KindLook {
    const char* objectName;
    const char* title;
    const char* addAllName;
};

KindLook lookOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::GenEmployer:
        return {"ImportGeneralEmployer", "Import 1094-B Employer", "AddAllFields"};
    case ImportKind::AleEmployer:
        return {"ImportAleEmployer", "Import 1094-C Employer", "AddFields"};
    case ImportKind::GenEmployee:
        return {"ImportGENEmployee", "Import 1095-B Recipients", "AddAllFields"};
    case ImportKind::AleEmployee:
        return {"ImportALEEmployee", "Import 1095-C Employees", "AddAllFields"};
    }
    return {"ImportWindow", "Import", "AddAllFields"};
}

QPushButton* button(QWidget* parent, const QString& title, const char* name)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QList<int> selectedRows(QListWidget* list)
{
    QList<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

} // namespace

ImportWindow::ImportWindow(ImportKind kind, fw::CompanySession* session, QWidget* parent)
    : ModalWindow(CancelCode, parent ? parent : session ? session->window() : nullptr), m_selection(kind),
      m_file(session ? session->file() : fw::CompanyFile()), m_session(session)
{
    const KindLook look = lookOf(kind);
    setObjectName(QLatin1String(look.objectName));
    setWindowTitle(QLatin1String(look.title));
    setWindowFlag(Qt::Window);

    const bool employees = kind == ImportKind::GenEmployee || kind == ImportKind::AleEmployee;
    auto* intro = new QLabel(
        employees ? QStringLiteral("Add the fields your file holds, in the order of its columns. Each line of the file "
                                   "is one %1; column headings, and title rows above them, are skipped.")
                        .arg(peopleOf(kind).one)
                  : QStringLiteral("Add the fields your file holds, in the order of its columns. The first line of "
                                   "the file is the employer, or the line after its column headings (and any title "
                                   "rows above them)."),
        this);
    intro->setObjectName(QStringLiteral("IntroText"));
    intro->setWordWrap(true);

    auto* availableLabel = new QLabel(QStringLiteral("Available Fields"), this);
    auto* selectedLabel = new QLabel(QStringLiteral("Selected Fields (file column order)"), this);
    AvailableFields = new QListWidget(this);
    AvailableFields->setObjectName(QStringLiteral("AvailableFields"));
    AvailableFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AvailableFields->addItems(m_selection.available());
    SelectedFields = new QListWidget(this);
    SelectedFields->setObjectName(QStringLiteral("SelectedFields"));
    SelectedFields->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QListWidget* list : {AvailableFields, SelectedFields}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Captions cut short keep their ends, where the month or the part
        // that tells them apart stands; the tooltip gives them whole.
        list->setTextElideMode(Qt::ElideMiddle);
        list->setUniformItemSizes(true);
    }

    m_addField = button(this, QStringLiteral("Add >"), "AddField");
    m_addAll = button(this, QStringLiteral("Add All >>"), look.addAllName);
    m_removeField = button(this, QStringLiteral("< Remove"), "RemoveField");
    m_removeAll = button(this, QStringLiteral("<< Remove All"), "RemoveAllFields");
    m_importFromPayroll = button(this, QStringLiteral("Import from Payroll"), "ImportFromPayroll");
    m_importTxt = button(this, QStringLiteral("Import TXT..."), "ImportTXT");
    m_importCsv = button(this, QStringLiteral("Import CSV..."), "ImportCSV");
    m_cancel = button(this, QStringLiteral("Cancel"), "Cancel");
    m_importFromPayroll->setToolTip(
        QStringLiteral("Import a tab-delimited payroll export with the fixed payroll columns."));

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_addField);
    middle->addWidget(m_addAll);
    middle->addSpacing(12);
    middle->addWidget(m_removeField);
    middle->addWidget(m_removeAll);
    middle->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(selectedLabel, 0, 2);
    grid->addWidget(AvailableFields, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(SelectedFields, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_importFromPayroll);
    bottom->addStretch();
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_importCsv);
    bottom->addWidget(m_importTxt);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    fw::keepFitted(this, {900, 540});

    connect(m_addField, &QPushButton::clicked, this, &ImportWindow::AddField);
    connect(m_addAll, &QPushButton::clicked, this, &ImportWindow::AddAllFields);
    connect(m_removeField, &QPushButton::clicked, this, &ImportWindow::RemoveField);
    connect(m_removeAll, &QPushButton::clicked, this, &ImportWindow::RemoveAllFields);
    connect(m_importFromPayroll, &QPushButton::clicked, this, &ImportWindow::ImportFromPayroll);
    connect(m_importTxt, &QPushButton::clicked, this, &ImportWindow::ImportTXT);
    connect(m_importCsv, &QPushButton::clicked, this, &ImportWindow::ImportCSV);
    connect(m_cancel, &QPushButton::clicked, this, &ImportWindow::Cancel);
    connect(AvailableFields, &QListWidget::itemDoubleClicked, this, &ImportWindow::doubleClickInTable1);
    connect(SelectedFields, &QListWidget::itemDoubleClicked, this, &ImportWindow::doubleClickInTable2);
    connect(AvailableFields, &QListWidget::itemSelectionChanged, this, &ImportWindow::availableSelectionChanged);
    connect(SelectedFields, &QListWidget::itemClicked, this, &ImportWindow::selectedClicked);
    connect(SelectedFields, &QListWidget::itemSelectionChanged, this, &ImportWindow::EnableControls);

    if (employees)
        m_engine = [this](Separator sep, bool, const QStringList& selected, ImportQuestions& ask) {
            runEmployeeImport(sep, selected, ask);
        };
    else
        m_engine = [this](Separator sep, bool payroll, const QStringList& selected, ImportQuestions& ask) {
            runEmployerImport(sep, payroll, selected, ask);
        };

    LoadTblList();
    reloadSelected();
    EnableControls();
}

namespace {
// The employer windows keep their column choice apart from any company
// database: they run while one may still be open, and make another.
CompanyDatabase* selectionStore(fw::import::ImportKind kind, const fw::CompanyFile& file)
{
    const bool employer = kind == fw::import::ImportKind::GenEmployer || kind == fw::import::ImportKind::AleEmployer;
    return employer ? nullptr : file.database();
}
} // namespace

void ImportWindow::LoadTblList()
{
    if (const fw::Failure read = m_selection.load(selectionStore(kind(), m_file)))
        fw::tellFailure(read, QStringLiteral("The column choice could not be read."),
                        QStringLiteral("The columns chosen in this window before could not be read, so it opens "
                                       "with none chosen."),
                        windowTitle());
}

void ImportWindow::InsertTblList()
{
    // A choice that could not be kept is told, after whatever the import
    // did: what it stored stays stored.
    if (const fw::Failure kept = m_selection.save(selectionStore(kind(), m_file)))
        fw::tellFailure(kept, QStringLiteral("The column choice could not be saved."),
                        QStringLiteral("The columns chosen in this window could not be saved; it opens next time "
                                       "with the columns saved before.")
                            + (m_engineRan ? QStringLiteral(" What the import did is not changed by this.")
                                           : QString()),
                        windowTitle());
    m_saved = true;
}

void ImportWindow::reloadSelected()
{
    const QSignalBlocker block(SelectedFields);
    SelectedFields->clear();
    SelectedFields->addItems(m_selection.selected());
    m_lastSelected = -1;
    // Captions already in the file's columns are shown dimmed.
    const QBrush normal = palette().brush(QPalette::Active, QPalette::Text);
    const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < AvailableFields->count(); ++i) {
        QListWidgetItem* item = AvailableFields->item(i);
        item->setForeground(m_selection.selected().contains(item->text()) ? dimmed : normal);
    }
}

void ImportWindow::EnableControls()
{
    const bool any = !m_selection.isEmpty();
    m_addField->setEnabled(!AvailableFields->selectionModel()->selectedRows().isEmpty());
    m_addAll->setEnabled(!m_selection.isComplete());
    m_removeField->setEnabled(any && !SelectedFields->selectionModel()->selectedRows().isEmpty());
    m_removeAll->setEnabled(any);
    m_importTxt->setEnabled(any);
    m_importCsv->setEnabled(any);
}

void ImportWindow::availableSelectionChanged()
{
    // A click on empty space keeps the row chosen last.
    const QList<int> rows = selectedRows(AvailableFields);
    if (rows.isEmpty() && m_lastAvailable >= 0 && m_lastAvailable < AvailableFields->count()) {
        const QSignalBlocker block(AvailableFields);
        AvailableFields->item(m_lastAvailable)->setSelected(true);
    } else if (!rows.isEmpty()) {
        m_lastAvailable = AvailableFields->currentRow() >= 0 ? AvailableFields->currentRow() : rows.first();
    }
    EnableControls();
}

void ImportWindow::selectedClicked()
{
    // A second click on the chosen row clears the choice.
    const int row = SelectedFields->currentRow();
    if (row >= 0 && row == m_lastSelected) {
        SelectedFields->clearSelection();
        m_lastSelected = -1;
    } else {
        m_lastSelected = row;
    }
    EnableControls();
}

void ImportWindow::AddField()
{
    const int before = int(m_selection.selected().size());
    if (m_selection.add(selectedRows(AvailableFields))) {
        reloadSelected();
        SelectedFields->scrollToItem(SelectedFields->item(std::max(0, before - 1)));
    }
    EnableControls();
}

void ImportWindow::AddAllFields()
{
    m_selection.addAll();
    reloadSelected();
    EnableControls();
}

void ImportWindow::RemoveField()
{
    const QList<int> rows = selectedRows(SelectedFields);
    if (rows.isEmpty())
        return;
    m_selection.remove(rows.first());
    reloadSelected();
    EnableControls();
}

void ImportWindow::RemoveAllFields()
{
    m_selection.removeAll();
    reloadSelected();
    EnableControls();
}

void ImportWindow::doubleClickInTable1()
{
    const int row = AvailableFields->currentRow();
    if (row < 0)
        return;
    const int before = int(m_selection.selected().size());
    if (m_selection.add({row})) {
        reloadSelected();
        SelectedFields->scrollToItem(SelectedFields->item(std::max(0, before - 1)));
    }
    EnableControls();
}

void ImportWindow::doubleClickInTable2()
{
    const int row = SelectedFields->currentRow();
    if (row < 0)
        return;
    m_selection.remove(row);
    reloadSelected();
    EnableControls();
}

void ImportWindow::runEngine(Separator separator, bool payroll)
{
    // Nothing may close or re-enter the window while the engine asks its questions.
    setEnabled(false);
    fw::import::WindowQuestions ask(this, peopleOf(kind()));
    if (m_engine)
        m_engine(separator, payroll, m_selection.selected(), ask);
    m_engineRan = true;
    setEnabled(true);
    InsertTblList();
    endModal(ImportCode);
}

void ImportWindow::ImportFromPayroll()
{
    m_selection.usePayrollPreset();
    reloadSelected();
    EnableControls();
    runEngine(Separator::Tab, true);
}

void ImportWindow::ImportTXT()
{
    runEngine(Separator::Tab, false);
}

void ImportWindow::ImportCSV()
{
    runEngine(Separator::Comma, false);
}

void ImportWindow::Cancel()
{
    InsertTblList();
    endModal(CancelCode);
}

void ImportWindow::closeEvent(QCloseEvent* e)
{
    if (!m_saved) {
        InsertTblList();
        if (m_session)
            m_session->reportChanged();
    }
    ModalWindow::closeEvent(e);
}

void ImportWindow::runEmployeeImport(Separator separator, const QStringList& selected, ImportQuestions& ask)
{
    CompanyDatabase* db = m_file.database();
    if (!db || !db->IsReady() || m_employer < 0) {
        ask.message(QStringLiteral("Unable to Import"),
                    QStringLiteral("Open a company database and select the employer that receives the %1, "
                                   "then import again.")
                        .arg(peopleOf(kind()).many));
        return;
    }
    EmployeeImportSetup setup;
    setup.kind = kind();
    setup.separator = separator;
    setup.selected = selected;
    setup.employerKey = m_employer;
    setup.selectedCompanies = {m_employer};
    // The caption and the panel here; the reading, checking and storing off
    // this thread, with progress and Cancel, questions handed back here.
    if (!fw::import::requiredCaptionChosen(setup, ask))
        return;
    const QString path = ask.chooseFile(separator);
    if (path.isEmpty())
        return;
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Reading the file..."));
    fw::import::JobQuestions jobAsk(ask, progress);
    // The job opens the file on its own thread: the window's connection
    // stays with the window's thread.
    const fw::JobOutcome job = fw::runJob(
        QStringLiteral("Importing %1").arg(peopleOf(kind()).Many), progress, fw::JobFile::company(m_file),
        [&](fw::JobContext& context) {
            fw::import::runEmployeeImportFile(context.company(), setup, path, jobAsk, &context.progress());
        },
        this);
    // A lock of another program is "in use, try again", not a question of
    // access: the reason's code decides the words.
    fw::tellFailure(job, QStringLiteral("Unable to Import"),
                    QStringLiteral("The company database could not be opened for the import, so nothing was "
                                   "imported."));
}

void ImportWindow::runEmployerImport(Separator separator, bool payroll, const QStringList& selected,
                                     ImportQuestions& ask)
{
    EmployerImportSetup setup;
    setup.kind = kind();
    setup.separator = separator;
    setup.payroll = payroll;
    setup.selected = selected;
    setup.yearFolder = configDir.GetDir();
    // The session's file is closed just before the new one is made (the
    // window asking goes on); without a session none is open.
    if (m_session)
        setup.closeOpenDatabase = [this] { return m_session && m_session->requestClose(this); };
    AppDatabase* app = startupAppDatabase();
    if (app && app->IsReady()) {
        for (const databaseInfo& entry : app->SelectDatabaseList_nontestfiledbs())
            setup.catalogue.append({entry.path(), entry.name()});
        setup.addToCatalogue = [app](const QString& path, const QString& stem) {
            databaseInfo entry;
            entry.setPath(path);
            entry.setName(stem);
            entry.setYear(2025);
            entry.setFed_Id(QString());
            // One checked step, read back: a full configuration disk is
            // told, and the start offers the file back (it lies in the year
            // folder), as it does after a run stopped here.
            if (DatabaseManagerDialog::stepDone())
                DatabaseManagerDialog::stepDone()(QStringLiteral("made"));
            return app->ReplaceDatabaseInfo(QString(), entry);
        };
    }
    fw::import::runEmployerImport(setup, ask);
}
