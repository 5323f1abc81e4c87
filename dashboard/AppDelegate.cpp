#include "dashboard/AppDelegate.h"

#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/UpdateCheck.h"
#include "app/fwDatabaseHelpers.h"
#include "convert/FamilyConversion.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DeleteDialogs.h"
#include "dashboard/RowLists.h"
#include "dashboard/LoginDialog.h"
#include "dashboard/NewCompanyFrame.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/RowTextModel.h"
#include "platform/InstallSettings.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

int no_ofSelections = 0;
int NoOfRecipients = 0;
int formtype = 0;
int testfileselected = 0;

namespace {

const QString kThisYearText = QStringLiteral("2025");

QString appTitle()
{
    return fw::InstallSettings::current().appTitle;
}

// The status pop-up's title as a test on a row. A row has five status
// words, each a flag's name with "NOT " before it when the flag is unset; a
// title lists the rows that have it as one of their words, "All Status"
// lists every row and any other title none.
class StatusFilter {
public:
    explicit StatusFilter(const QString& title)
    {
        if (title == QLatin1String("All Status")) {
            m_all = true;
            return;
        }
        const bool negated = title.startsWith(QLatin1String("NOT "));
        const QString word = negated ? title.mid(4) : title;
        static const char* const kWords[] = {"Voided", "Printed", "Completed", "Validated", "Corrected"};
        for (int i = 0; i < 5; ++i) {
            if (word == QLatin1String(kWords[i])) {
                m_flag = i;
                m_wanted = !negated;
            }
        }
    }
    bool accepts(const CompanyDatabase::RecipientListEntry& r) const
    {
        if (m_all)
            return true;
        switch (m_flag) {
        case 0: return r.voided == m_wanted;
        case 1: return r.printed == m_wanted;
        case 2: return r.completed == m_wanted;
        case 3: return r.validated == m_wanted;
        case 4: return r.corrected == m_wanted;
        }
        return false;
    }

private:
    bool m_all = false;
    int m_flag = -1;
    bool m_wanted = false;
};

bool* openFlag(int kind)
{
    switch (kind) {
    case AppDelegate::CompanyGEN: return &CompanyGENFrame;
    case AppDelegate::CompanyALE: return &CompanyALEFrame;
    case AppDelegate::RecipientGEN: return &RecipientGENFrame;
    case AppDelegate::RecipientALE: return &RecipientALEFrame;
    }
    return nullptr;
}

} // namespace

AppDelegate::Hooks& AppDelegate::hooks()
{
    static Hooks h;
    return h;
}

QList<QKeySequence> AppDelegate::standardKeys(QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty()) {
        switch (key) {
        case QKeySequence::Quit: keys << QKeySequence(Qt::CTRL | Qt::Key_Q); break;
        case QKeySequence::Open: keys << QKeySequence(Qt::CTRL | Qt::Key_O); break;
        case QKeySequence::Print: keys << QKeySequence(Qt::CTRL | Qt::Key_P); break;
        case QKeySequence::Find: keys << QKeySequence(Qt::CTRL | Qt::Key_F); break;
        default: break;
        }
    }
    return keys;
}

AppDelegate::AppDelegate(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AppDelegate"));
    buildWindow();
    buildMenus();
    setAppDelegate(this);
    CreateDatabaseDialog::installFactory();
    if (auto* boxes = dynamic_cast<AppMessageBoxes*>(fw::messageBoxService()))
        boxes->setMenuHooks([this](bool on) { EnableMenus(on); }, [this] { Refresh(); });
    applicationWillFinishLaunching();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate()
{
    if (appDelegate() == this)
        setAppDelegate(nullptr);
    if (auto* boxes = dynamic_cast<AppMessageBoxes*>(fw::messageBoxService()))
        boxes->setMenuHooks({}, {});
    for (QPointer<QWidget>* w : {&CmpyGenInfo, &CmpyAleInfo, &RecipGenInfo, &RecipAleInfo, &efileframe})
        delete w->data();
    delete mes_view;
}

// ---------------------------------------------------------------------------
// The window

void AppDelegate::buildWindow()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    auto button = [this](const char* name, const QString& title) {
        auto* b = new QPushButton(title, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto table = [this](const char* name, QAbstractItemView::SelectionMode mode, RowTextModel* rows) {
        auto* t = new QTableView(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setModel(rows);
        t->horizontalHeader()->setStretchLastSection(true);
        t->verticalHeader()->hide();
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(mode);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setAlternatingRowColors(true);
        return t;
    };

    Db_name = new QLabel(this);
    Db_name->setObjectName(QStringLiteral("Db_name"));
    QFont big = Db_name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Db_name->setFont(big);
    Db_name->setTextFormat(Qt::PlainText);
    Db_Path = new QLabel(this);
    Db_Path->setObjectName(QStringLiteral("Db_Path"));
    Db_Path->setTextFormat(Qt::PlainText);
    EmployeeCount = new QLabel(this);
    EmployeeCount->setObjectName(QStringLiteral("EmployeeCount"));
    Context_B = button("Context_B", QString());

    CompanyType = new QComboBox(this);
    CompanyType->setObjectName(QStringLiteral("CompanyType"));
    AllStatus = new QComboBox(this);
    AllStatus->setObjectName(QStringLiteral("AllStatus"));

    Filter_Text = new QLineEdit(this);
    Filter_Text->setObjectName(QStringLiteral("Filter_Text"));
    Filter_Text->setPlaceholderText(tr("Search employers"));
    Filter_B = button("Filter_B", tr("Search"));
    FilterEmp_Text = new QLineEdit(this);
    FilterEmp_Text->setObjectName(QStringLiteral("FilterEmp_Text"));
    FilterEmp_Text->setPlaceholderText(tr("Search employees"));
    Filter_Emp_B = button("Filter_Emp_B", tr("Search"));

    m_employerRows = new RowTextModel(tr("Employer"), this);
    Empr_Sel = table("Empr_Sel", QAbstractItemView::SingleSelection, m_employerRows);
    // Room for a few employers at least; both lists share any growth.
    Empr_Sel->setMinimumHeight(Empr_Sel->horizontalHeader()->sizeHint().height()
                               + 3 * Empr_Sel->verticalHeader()->defaultSectionSize() + 2 * Empr_Sel->frameWidth());
    m_recipientRows = new RowTextModel(tr("Employee"), this);
    Emp_Sel = table("Emp_Sel", QAbstractItemView::ExtendedSelection, m_recipientRows);

    New_Empr_B = button("New_Empr_B", tr("New"));
    Update_Empr_B = button("Update_Empr_B", tr("Update"));
    Del_Empr_B = button("Del_Empr_B", tr("Delete"));
    New_Emp_B = button("New_Emp_B", tr("New"));
    Update_Emp_B = button("Update_Emp_B", tr("Update"));
    Del_Emp_B = button("Del_Emp_B", tr("Delete"));
    // A company database holds its one employer from its creation; nothing
    // turns these two on.
    // The others wait for a database and a selection.
    for (QPushButton* b : {New_Empr_B, Update_Empr_B, Del_Empr_B, New_Emp_B, Update_Emp_B, Del_Emp_B})
        b->setEnabled(false);

    // Layout.
    auto* header = new QVBoxLayout;
    header->addWidget(Db_name);
    header->addWidget(Db_Path);

    auto* familyRow = new QHBoxLayout;
    familyRow->addWidget(new QLabel(tr("Form Type:"), this));
    familyRow->addWidget(CompanyType);
    familyRow->addStretch();

    auto* emprBox = new QGroupBox(tr("Employer"), this);
    auto* emprLay = new QVBoxLayout(emprBox);
    auto* emprFilter = new QHBoxLayout;
    emprFilter->addWidget(Filter_Text, 1);
    emprFilter->addWidget(Filter_B);
    emprLay->addLayout(emprFilter);
    emprLay->addWidget(Empr_Sel, 1);
    auto* emprButtons = new QHBoxLayout;
    emprButtons->addStretch();
    emprButtons->addWidget(New_Empr_B);
    emprButtons->addWidget(Update_Empr_B);
    emprButtons->addWidget(Del_Empr_B);
    emprLay->addLayout(emprButtons);

    auto* empBox = new QGroupBox(tr("Employees"), this);
    auto* empLay = new QVBoxLayout(empBox);
    auto* empFilter = new QHBoxLayout;
    empFilter->addWidget(AllStatus);
    empFilter->addWidget(FilterEmp_Text, 1);
    empFilter->addWidget(Filter_Emp_B);
    empLay->addLayout(empFilter);
    empLay->addWidget(Emp_Sel, 1);
    auto* empButtons = new QHBoxLayout;
    empButtons->addWidget(EmployeeCount);
    empButtons->addStretch();
    empButtons->addWidget(New_Emp_B);
    empButtons->addWidget(Update_Emp_B);
    empButtons->addWidget(Del_Emp_B);
    empLay->addLayout(empButtons);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Context_B);

    auto* main = new QVBoxLayout(central);
    main->addLayout(header);
    main->addLayout(familyRow);
    main->addWidget(emprBox, 1);
    main->addWidget(empBox, 2);
    main->addLayout(bottom);
    resize(820, 640);

    // Tab follows the window from top to bottom, each list after its search
    // and before its buttons, not the order the widgets were made in.
    dashboard::setTabChain({CompanyType, Filter_Text, Filter_B, Empr_Sel, New_Empr_B, Update_Empr_B, Del_Empr_B,
                            AllStatus, FilterEmp_Text, Filter_Emp_B, Emp_Sel, New_Emp_B, Update_Emp_B, Del_Emp_B,
                            Context_B});
    // Tab leaves a list instead of walking its cells (and choosing the rows
    // it passes).
    Empr_Sel->setTabKeyNavigation(false);
    Emp_Sel->setTabKeyNavigation(false);

    connect(New_Empr_B, &QPushButton::clicked, this, &AppDelegate::NewCompany);
    connect(Update_Empr_B, &QPushButton::clicked, this, &AppDelegate::UpdateCompany);
    connect(Del_Empr_B, &QPushButton::clicked, this, &AppDelegate::DeleteCompany);
    connect(New_Emp_B, &QPushButton::clicked, this, &AppDelegate::NewRecipient);
    connect(Update_Emp_B, &QPushButton::clicked, this, &AppDelegate::UpdateRecipient);
    connect(Del_Emp_B, &QPushButton::clicked, this, &AppDelegate::DeleteRecipient);
    connect(Filter_B, &QPushButton::clicked, this, &AppDelegate::EmprFilterBtn);
    connect(Filter_Emp_B, &QPushButton::clicked, this, &AppDelegate::EmpFilterBtn);
    connect(CompanyType, &QComboBox::activated, this, &AppDelegate::CompanyTypeChanged);
    connect(AllStatus, &QComboBox::activated, this, &AppDelegate::AllStatusChanged);
    connect(Empr_Sel, &QTableView::clicked, this, &AppDelegate::Empr_table);
    connect(Emp_Sel, &QTableView::clicked, this, &AppDelegate::Emp_table);
    // A selection moved from the keyboard (arrows, Space, Ctrl+A) reaches the
    // holders and the buttons as a click does. Queued, so that a selection
    // the window makes itself has been taken in first and is not read twice.
    connect(Empr_Sel->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = Empr_Sel->selectionModel()->selectedRows();
        const int r = rows.isEmpty() ? -1 : rows.first().row();
        QList<int> shown;
        for (const company_PK_Map& m : std::as_const(Company_PTL)) {
            if (m.locationInCompanyList() == r)
                shown.append(m.companyPK());
        }
        if (shown != comp_details.selectedCompanies().values())
            Empr_table();
    }, Qt::QueuedConnection);
    connect(Emp_Sel->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AppDelegate::Emp_table,
            Qt::QueuedConnection);
    // A double-click on a recipient opens it, as Update does while Update is on.
    connect(Emp_Sel, &QTableView::doubleClicked, this, [this] {
        Emp_table();
        if (isOn(Update_Emp_B))
            UpdateRecipient();
    });
    // And a double-click on the employer opens the employer.
    connect(Empr_Sel, &QTableView::doubleClicked, this, [this] {
        Empr_table();
        if (isOn(Update_Empr_B))
            UpdateCompany();
    });
    // Return in a search field searches, as its Search button does.
    connect(Filter_Text, &QLineEdit::returnPressed, this, &AppDelegate::EmprFilterBtn);
    connect(FilterEmp_Text, &QLineEdit::returnPressed, this, &AppDelegate::EmpFilterBtn);
    connect(Context_B, &QPushButton::clicked, this, &AppDelegate::Context_Btn);

    // The list buttons open editors that may not have come yet.
    m_available.insert(New_Empr_B, [this] { return employerEditorAvailable(companyTypeIndex()); });
    m_available.insert(Update_Empr_B, [this] { return employerEditorAvailable(companyTypeIndex()); });
    m_available.insert(New_Emp_B, [this] { return recipientEditorAvailable(companyTypeIndex()); });
    m_available.insert(Update_Emp_B, [this] { return recipientEditorAvailable(companyTypeIndex()); });
}

QAction* AppDelegate::item(QMenu* menu, const char* name, const QString& title, void (AppDelegate::*slot)())
{
    auto* a = menu->addAction(title);
    a->setObjectName(QString::fromLatin1(name));
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

void AppDelegate::buildMenus()
{
    auto menu = [this](const char* name, const QString& title) {
        QMenu* m = menuBar()->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // A menu item that runs a hook of a later subsystem when one is installed.
    auto hookItem = [this](QMenu* m, const char* name, const QString& title, std::function<void()> Hooks::*hook) {
        QAction* a = item(m, name, title, nullptr);
        connect(a, &QAction::triggered, this, [hook] {
            if (hooks().*hook)
                (hooks().*hook)();
        });
        return a;
    };
    // Menus as a Linux desktop lays them out: File first (ending in Quit),
    // Edit, the program's own menus, and Help (ending in About). Every title
    // and item carries a mnemonic of its own within its menu.
    FileMenu = menu("FileMenu", tr("&File"));
    Create_db = item(FileMenu, "Create_db", tr("&Create Database..."), &AppDelegate::CreateDatabaseCommand);
    FM_OpenDB = item(FileMenu, "FM_OpenDB", tr("&Open Database..."), &AppDelegate::Opendatabase);
    FM_OpenDB->setShortcuts(standardKeys(QKeySequence::Open));
    CloseDB_FM = item(FileMenu, "CloseDB_FM", tr("C&lose Database"), &AppDelegate::CloseDB_Fm);
    DB_Manager_P = item(FileMenu, "DB_Manager_P", tr("Database &Manager..."), &AppDelegate::DatabaseManager);
    FileMenu->addSeparator();
    ImportEmployer = hookItem(FileMenu, "ImportEmployer", tr("Import &Employer..."), &Hooks::importEmployer);
    ImportEmployeeItem = item(FileMenu, "ImportEmployee", tr("Import Employee&s..."), &AppDelegate::ImportEmployee);
    ImportPriorYear = item(FileMenu, "ImportPriorYear", tr("Start &New Year (Import Prior Year)..."), nullptr);
    connect(ImportPriorYear, &QAction::triggered, this, [this] {
        EnableMenus(false);
        if (hooks().importPriorYearBox)
            hooks().importPriorYearBox();
        setOn(Backup_DB, true);
        setOn(AdminItem, true);
        EnableMenus(true);
        Refresh();
    });
    FileMenu->addSeparator();
    Backup_DB = hookItem(FileMenu, "Backup_DB", tr("&Backup Database..."), &Hooks::backupDatabase);
    Restore_DB = hookItem(FileMenu, "Restore_DB", tr("&Restore Database..."), &Hooks::restoreDatabase);
    Download_Cloudbackup = hookItem(FileMenu, "Download_Cloudbackup", tr("Do&wnload Cloud Backup..."),
                                    &Hooks::downloadCloudBackup);
    FileMenu->addSeparator();
    PrintFormsForEmployer = item(FileMenu, "PrintFormsForEmployer", tr("&Print Forms for Employer..."),
                                 &AppDelegate::PrintformsforEmployer);
    PrintFormsForEmployee = item(FileMenu, "PrintFormsForEmployee", tr("Print Forms for Emplo&yee..."),
                                 &AppDelegate::PrintformsforEmployee);
    // The everyday print: the forms of the chosen people.
    PrintFormsForEmployee->setShortcuts(standardKeys(QKeySequence::Print));
    EFileItem = item(FileMenu, "EFile", tr("E-&File..."), &AppDelegate::EFile);
    FileMenu->addSeparator();
    Quit_1095 = item(FileMenu, "Quit_1095", tr("&Quit"), nullptr);
    Quit_1095->setShortcuts(standardKeys(QKeySequence::Quit));
    Quit_1095->setMenuRole(QAction::QuitRole);
    connect(Quit_1095, &QAction::triggered, this, [this] {
        if (close())
            qApp->quit();
    });

    Editmenu = menu("Editmenu", tr("&Edit"));
    // Copy and Paste act on the field that has the focus; its own keys
    // already do, the items make them reachable from the menu.
    auto onFocus = [](const char* slot) {
        return [slot] {
            QWidget* f = QApplication::focusWidget();
            if (f && f->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
                QMetaObject::invokeMethod(f, slot);
        };
    };
    auto* copy = Editmenu->addAction(tr("&Copy"));
    copy->setObjectName(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, onFocus("copy"));
    auto* paste = Editmenu->addAction(tr("&Paste"));
    paste->setObjectName(QStringLiteral("Paste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, onFocus("paste"));
    Editmenu->addSeparator();
    FindItem = item(Editmenu, "Find", tr("&Find..."), &AppDelegate::FindInLists);
    FindItem->setShortcuts(standardKeys(QKeySequence::Find));

    ViewMenu = menu("ViewMenu", tr("&View"));
    IncreaseFont = item(ViewMenu, "IncreaseFont", tr("&Increase Font Size"), nullptr);
    DecreaseFont = item(ViewMenu, "DecreaseFont", tr("&Decrease Font Size"), nullptr);

    Tools_P = menu("Tools_P", tr("&Tools"));
    AdminItem = item(Tools_P, "Admin", tr("&User Accounts..."), &AppDelegate::Admin);
    Tools_P->addSeparator();
    ConvertGENtoALE = item(Tools_P, "ConvertGENtoALE", tr("Convert 1094-&B to 1094-C..."), &AppDelegate::ConvertGENtoALECommand);
    ConvertALEtoGEN = item(Tools_P, "ConvertALEtoGEN", tr("Convert 1094-&C to 1094-B..."), &AppDelegate::ConvertALEtoGENCommand);

    Sort_P = menu("Sort_P", tr("&Sort"));
    Sort_Comp_Ascen = item(Sort_P, "Sort_Comp_Ascen", tr("Employers &Ascending"), &AppDelegate::Sort_Comp_Ascen_A);
    Sort_Comp_Desc = item(Sort_P, "Sort_Comp_Desc", tr("Employers &Descending"), &AppDelegate::Sort_Comp_Desc_A);
    Sort_Emp_Ascen = item(Sort_P, "Sort_Emp_Ascen", tr("Employees A&scending"), &AppDelegate::Sort_Emp_Ascen_A);
    Sort_Emp_Desc = item(Sort_P, "Sort_Emp_Desc", tr("Employees D&escending"), &AppDelegate::Sort_Emp_Desc_A);
    for (QAction* a : {Sort_Comp_Ascen, Sort_Comp_Desc, Sort_Emp_Ascen, Sort_Emp_Desc})
        a->setCheckable(true);

    // The help documents and the update check go in above this separator.
    Help_menu = menu("Help_menu", tr("&Help"));
    HelpItemsEnd = Help_menu->addSeparator();
    About_1095 = item(Help_menu, "About_1095", tr("&About"), nullptr);
    About_1095->setMenuRole(QAction::AboutRole);

    // Commands whose windows come with other parts of the program.
    auto hookOn = [this](QAction* a, auto member) {
        m_available.insert(a, [member] { return bool(hooks().*member); });
    };
    hookOn(ImportEmployer, &Hooks::importEmployer);
    hookOn(ImportEmployeeItem, &Hooks::runEmployeeImport);
    hookOn(ImportPriorYear, &Hooks::importPriorYearBox);
    hookOn(Backup_DB, &Hooks::backupDatabase);
    hookOn(Restore_DB, &Hooks::restoreDatabase);
    hookOn(Download_Cloudbackup, &Hooks::downloadCloudBackup);
    hookOn(PrintFormsForEmployer, &Hooks::printEmployer);
    hookOn(PrintFormsForEmployee, &Hooks::printEmployee);
    hookOn(EFileItem, &Hooks::makeEFileFrame);
    hookOn(AdminItem, &Hooks::runAdminDialog);
    hookOn(DB_Manager_P, &Hooks::runDatabaseManager);
}

AppDelegate::OnBatch::OnBatch(AppDelegate& w) : m_w(w), m_outer(!w.m_batchingOn)
{
    m_w.m_batchingOn = true;
}

AppDelegate::OnBatch::~OnBatch()
{
    if (!m_outer)
        return;
    m_w.m_batchingOn = false;
    const auto pending = std::exchange(m_w.m_pendingOn, {});
    for (const auto& [control, on] : pending) {
        if (control)
            m_w.applyOn(control, on);
    }
}

void AppDelegate::setOn(QObject* control, bool on)
{
    if (on) {
        auto it = m_available.constFind(control);
        if (it != m_available.constEnd() && !it.value()())
            on = false;
    }
    if (m_batchingOn) {
        for (auto& [c, state] : m_pendingOn) {
            if (c == control) {
                state = on;
                return;
            }
        }
        m_pendingOn.append({control, on});
        return;
    }
    applyOn(control, on);
}

void AppDelegate::applyOn(QObject* control, bool on)
{
    if (auto* a = qobject_cast<QAction*>(control))
        a->setEnabled(on);
    else if (auto* m = qobject_cast<QMenu*>(control)) {
        m->setEnabled(on);
        m->menuAction()->setEnabled(on);
    } else if (auto* w = qobject_cast<QWidget*>(control))
        w->setEnabled(on);
}

bool AppDelegate::isOn(QObject* control) const
{
    for (const auto& [c, on] : m_pendingOn) {
        if (c == control)
            return on;
    }
    if (auto* a = qobject_cast<QAction*>(control))
        return a->isEnabled();
    if (auto* w = qobject_cast<QWidget*>(control))
        return w->isEnabled();
    return false;
}

bool AppDelegate::employerEditorAvailable(int family) const
{
    return (family == 0 && hooks().makeEditor[CompanyGEN]) || (family == 1 && hooks().makeEditor[CompanyALE]);
}

bool AppDelegate::recipientEditorAvailable(int family) const
{
    return (family == 0 && hooks().makeEditor[RecipientGEN]) || (family == 1 && hooks().makeEditor[RecipientALE]);
}

QWidget* AppDelegate::editor(EditorKind kind) const
{
    switch (kind) {
    case CompanyGEN: return CmpyGenInfo;
    case CompanyALE: return CmpyAleInfo;
    case RecipientGEN: return RecipGenInfo;
    case RecipientALE: return RecipAleInfo;
    }
    return nullptr;
}

int AppDelegate::companyTypeIndex() const
{
    return CompanyType->currentIndex();
}

bool AppDelegate::hasOpenDatabase() const
{
    return dashboard::appDb().IsReady() && dashboard::companyDb().IsReady();
}

bool AppDelegate::employerRowSelected() const
{
    return Empr_Sel->selectionModel()->hasSelection();
}

bool AppDelegate::recipientRowSelected() const
{
    return Emp_Sel->selectionModel()->hasSelection();
}

int AppDelegate::selectedRecipientRowCount() const
{
    return int(Emp_Sel->selectionModel()->selectedRows().size());
}

RowTextModel* AppDelegate::rowsOf(QTableView* table) const
{
    return table == Emp_Sel ? m_recipientRows : m_employerRows;
}

void AppDelegate::reloadTable(QTableView* table, const RowTexts& rows)
{
    if (table == Emp_Sel)
        m_recipientFill.reset();
    // Rows that remain keep their selection, as a reload does.
    rowsOf(table)->setRows(rows);
}

void AppDelegate::selectOnlyRow(QTableView* table, int row)
{
    table->clearSelection();
    if (row >= 0 && row < rowsOf(table)->rowCount())
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------------------
// Launch, close, quit

void AppDelegate::applicationWillFinishLaunching()
{
    QString shortTitle = appTitle();
    shortTitle.replace(kThisYearText, QString());
    About_1095->setText(QStringLiteral("&About ") + shortTitle.trimmed());
    for (QAction* a : {IncreaseFont, DecreaseFont})
        a->setEnabled(true);
    setWindowTitle(appTitle());
    if (!mes_view)
        mes_view = new fwDatabase;
    comp_details = Company();
    Recip_details = Recipient();
    Company_PTL.clear();
    Recipient_PTL.clear();
    EmprVec.clear();
    Empvec.clear();
    Update_Empr_B->setEnabled(false);
    theCompanyPKMap = company_PK_Map();
    theRecipientPKMap = Recipient_PK_Map();
    CompanyGENFrame = CompanyALEFrame = RecipientGENFrame = RecipientALEFrame = false;

    // The pop-ups are filled again once launched; filling them now keeps the
    // lists usable for a window that is driven before that.
    CompanyType->clear();
    CompanyType->addItems({QStringLiteral("1094-B"), QStringLiteral("1094-C")});
    CompanyType->setCurrentIndex(0);
    AllStatus->clear();
    AllStatus->addItems({QStringLiteral("All Status"), QStringLiteral("NOT Printed"), QStringLiteral("Printed"),
                         QStringLiteral("NOT Completed"), QStringLiteral("Completed"),
                         QStringLiteral("NOT Validated"), QStringLiteral("Validated"),
                         QStringLiteral("NOT Voided"), QStringLiteral("Voided"), QStringLiteral("NOT Corrected"),
                         QStringLiteral("Corrected")});
    AllStatus->setCurrentIndex(0);
    Refresh();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    if (hooks().checkForUpdates) {
        if (Utils().CheckInternet() && hooks().checkForUpdates(false))
            return false;
    } else {
        // The start-up check never holds up the window: it starts once the
        // window is up with its lists (the network stack alone costs a
        // noticeable part of a start), its network part runs on a worker
        // thread, and only what it finds is shown, when it comes.
        QTimer::singleShot(0, this, [this] {
            Vers().LatestVersionInBackground(this, [](bool patchOpened) {
                if (patchOpened)
                    QCoreApplication::quit();
            });
        });
    }
    OpenRecentDatabase(-1, false, false);
    CompanyType->clear();
    CompanyType->addItems({QStringLiteral("1094-B"), QStringLiteral("1094-C")});
    CompanyType->setCurrentIndex(0);
    if (hasOpenDatabase())
        showFamilyOfEmployers();
    const int status = AllStatus->count();
    if (status != 11 || AllStatus->currentIndex() != 0)
        AllStatus->setCurrentIndex(0);
    FillCompanyList(companyTypeIndex());
    Refresh();
    EnableMenus(false);
    QWidget* info = hooks().makeInformationWindow ? hooks().makeInformationWindow() : new InformationDialog;
    if (info) {
        if (auto* modal = qobject_cast<ModalWindow*>(info))
            modal->runModal();
        else
            fw::platform().runModal(info, InformationDialog::ContinueCode);
        delete info;
    }
    EnableMenus(true);
    Refresh();
    return true;
}

bool AppDelegate::CloseFrames()
{
    CompanyDatabase& db = dashboard::companyDb();
    if (db.IsReady())
        db.SetInUse(0);
    if (ErrorDlg) {
        ErrorDlg->close();
        ErrorDlg = nullptr;
    }
    if (CmpyGenInfo) {
        // Through its own close, so unsaved changes are offered for saving.
        CmpyGenInfo->close();
        if (CmpyGenInfo && !CmpyGenInfo->isVisible())
            CmpyGenInfo = nullptr;
    }
    if (DBManager) {
        DBManager->close();
        DBManager = nullptr;
    }
    return true;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    CloseFrames();
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    CloseFrames();
}

bool AppDelegate::CloseEditors()
{
    for (QPointer<QWidget>* w : {&CmpyGenInfo, &CmpyAleInfo, &RecipGenInfo, &RecipAleInfo, &efileframe}) {
        if (*w && (*w)->isVisible()) {
            (*w)->close();
            if (*w && (*w)->isVisible())
                return false;
        }
    }
    return true;
}

void AppDelegate::closeEvent(QCloseEvent* e)
{
    // Open editors are asked to close first, each with its own save question;
    // one that stays open keeps the main window open too.
    if (!CloseEditors()) {
        e->ignore();
        return;
    }
    CloseFrames();
    e->accept();
}

void AppDelegate::keyReleaseEvent(QKeyEvent* e)
{
    QMainWindow::keyReleaseEvent(e);
    // An arrow key or Ctrl+A moves the selection only: the list stands.
    const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
    SelectCompany();
}

// ---------------------------------------------------------------------------
// Lists

void AppDelegate::FillCompanyList(int family)
{
    if (family != 0 && family != 1)
        return;
    EmprVec.clear();
    CompanyFilterString = Filter_Text->text();
    const QList<dashboard::EmployerRow> employers = dashboard::listEmployers(family, CompanyFilterString, CompanySort);
    Company_PTL.clear();
    if (!employers.isEmpty()) {
        // A company database holds one employer: only the first is listed.
        const dashboard::EmployerRow& first = employers.first();
        EmprVec << first.name;
        theCompanyPKMap = company_PK_Map();
        theCompanyPKMap.setCompanyPK(first.key);
        theCompanyPKMap.setCompanyType(first.type);
        theCompanyPKMap.setLocationInCompanyList(0);
        Company_PTL << theCompanyPKMap;
    }
    reloadTable(Empr_Sel, EmprVec);
}

void AppDelegate::FillCompanyListlicense(int family)
{
    if (family != 1) {
        FillCompanyList(family);
        return;
    }
    EmprVec.clear();
    CompanyFilterString = Filter_Text->text();
    const QList<dashboard::EmployerRow> employers = dashboard::listEmployers(family, CompanyFilterString, CompanySort);
    Company_PTL.clear();
    if (!employers.isEmpty()) {
        EmprVec << employers.first().name;
        // The new database's one employer has key 0.
        theCompanyPKMap = company_PK_Map();
        theCompanyPKMap.setCompanyPK(0);
        theCompanyPKMap.setCompanyType(1);
        theCompanyPKMap.setLocationInCompanyList(0);
        Company_PTL << theCompanyPKMap;
    }
}

AppDelegate::RecipientFill AppDelegate::recipientFillNow(int family) const
{
    RecipientFill f;
    f.family = family;
    f.employers = comp_details.selectedCompanies().values();
    f.search = FilterEmp_Text->text();
    f.status = AllStatus->currentText();
    f.sort = recipientSort_;
    f.filingState = Recip_details.getFilingState();
    CompanyDatabase& db = dashboard::companyDb();
    f.database = db.IsReady() ? db.GetPath() : QString();
    f.countLine = EmployeeCount->text();
    return f;
}

void AppDelegate::FillRecipientList(int family)
{
    const int n = comp_details.selectedCompanies().count();
    if (m_keepUnchangedRecipientList && m_recipientFill && *m_recipientFill == recipientFillNow(family)
        && m_recipientRows->rowCount() == Empvec.size()) {
        setOn(New_Emp_B, n == 1);
        return;
    }
    m_recipientFill.reset();
    EmployeeCount->setText(QStringLiteral(" Employee 0 of 0"));
    RecipientFilterString = FilterEmp_Text->text();
    if (family == 0 || family == 1) {
        const CompanyDatabase::RecipientList shown = dashboard::listRecipients(
            family, RecipientFilterString, recipientSort_, Recip_details.getFilingState());
        // Without a search text the list holds every recipient: one read
        // serves both numbers of the count line.
        const int all = RecipientFilterString.isEmpty() ? int(shown.size())
                                                        : dashboard::countRecipients(family, QString());
        // The shown rows of all the employer's recipients: "Employee 3 of 2,009".
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        EmployeeCount->setText(QStringLiteral(" Employee %1 of %2").arg(us.toString(shown.size()), us.toString(all)));
        // The rows are pieces of the one text the list was read into.
        Empvec = RowTexts(shown.texts);
        Recipient_PTL.clear();
        Empvec.reserve(shown.size());
        Recipient_PTL.reserve(shown.size());
        const StatusFilter status(AllStatus->currentText());
        for (int i = 0; i < shown.size(); ++i) {
            const CompanyDatabase::RecipientListEntry& r = shown.entries.at(i);
            if (!status.accepts(r))
                continue;
            Empvec.appendPiece(r.textFrom, r.textSize);
            theRecipientPKMap = Recipient_PK_Map();
            theRecipientPKMap.setRecipientPK(r.key);
            theRecipientPKMap.setRecipientType(family == 0 ? 1 : 2);
            theRecipientPKMap.setLocationInRecipientList(i);
            Recipient_PTL << theRecipientPKMap;
        }
        reloadTable(Emp_Sel, Empvec);
        m_recipientFill = recipientFillNow(family);
    }
    setOn(New_Emp_B, n == 1);
}

void AppDelegate::SelectCompany()
{
    const OnBatch once(*this);
    KeyArray keys = comp_details.selectedCompanies();
    KeyArray types = comp_details.selectedType();
    keys.clear();
    types.clear();
    const QModelIndexList rows = Empr_Sel->selectionModel()->selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first().row();
    const int c = int(rows.size());
    if (c > 0) {
        for (const company_PK_Map& m : std::as_const(Company_PTL)) {
            if (m.locationInCompanyList() == r) {
                keys.append(m.companyPK());
                types.append(m.CompanyType());
            }
        }
    }
    UpdateCompanyButtons(c);
    FillRecipientList(companyTypeIndex());
    SelectRecipient();
    UpdateRecipientButtons(no_ofSelections);
}

void AppDelegate::SelectRecipient()
{
    KeyArray keys = Recip_details.selectedRecipients();
    KeyArray types = Recip_details.selectedType();
    keys.clear();
    types.clear();
    no_ofSelections = NoOfRecipients = selectedRecipientRowCount();
    QItemSelectionModel* sel = Emp_Sel->selectionModel();
    for (int i = 0; i < m_recipientRows->rowCount(); ++i) {
        if (sel->isRowSelected(i, QModelIndex()) && i < Recipient_PTL.size()) {
            keys.append(Recipient_PTL.at(i).RecipientPK());
            types.append(Recipient_PTL.at(i).RecipientType());
        }
    }
    UpdateRecipientButtons(no_ofSelections);
}

void AppDelegate::ReselectCompanies()
{
    const QList<int> keys = comp_details.selectedCompanies().values();
    const QList<int> types = comp_details.selectedType().values();
    for (int p = 0; p < keys.size() && p < types.size(); ++p) {
        for (int j = 0; j < Company_PTL.size(); ++j) {
            const company_PK_Map& m = Company_PTL.at(j);
            if (m.companyPK() == keys.at(p) && m.CompanyType() == types.at(p))
                selectOnlyRow(Empr_Sel, j);
        }
    }
    SelectCompany();
}

void AppDelegate::ReselectRecipients()
{
    const QList<int> keys = Recip_details.selectedRecipients().values();
    const QList<int> types = Recip_details.selectedType().values();
    for (int p = 0; p < keys.size() && p < types.size(); ++p) {
        for (int j = 0; j < Recipient_PTL.size(); ++j) {
            const Recipient_PK_Map& m = Recipient_PTL.at(j);
            if (m.RecipientPK() == keys.at(p) && m.RecipientType() == types.at(p)) {
                selectOnlyRow(Emp_Sel, j);
                break;
            }
        }
    }
    SelectRecipient();
}

void AppDelegate::EmprFilterBtn()
{
    CompanyFilterString = Filter_Text->text();
    FillCompanyList(companyTypeIndex());
    SelectCompany();
    SelectRecipient();
    // The recipient list was just read; reselecting the same employer
    // leaves it standing.
    const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
    ReselectCompanies();
}

void AppDelegate::EmpFilterBtn()
{
    RecipientFilterString = FilterEmp_Text->text();
    FillRecipientList(companyTypeIndex());
    // The list was just read from these very inputs.
    const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::FindInLists()
{
    // The employee search while it can be used, else the employer search.
    QLineEdit* field = FilterEmp_Text->isEnabled() ? FilterEmp_Text : Filter_Text;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void AppDelegate::CompanyTypeChanged()
{
    const int index = companyTypeIndex();
    Empr_Sel->selectAll();
    Empr_Sel->clearSelection();
    Empvec.clear();
    Recipient_PTL.clear();
    reloadTable(Emp_Sel, Empvec);
    comp_details.selectedCompanies().clear();
    comp_details.selectedType().clear();
    Recip_details.setType(index == 1 ? 1 : 0);
    EmployeeCount->setText(QStringLiteral("Employee 0 of 0"));
    FillCompanyList(index);
    ReselectRecipients();
    UpdateCompanyButtons(int(Empr_Sel->selectionModel()->selectedRows().size()));
    UpdateRecipientButtons(selectedRecipientRowCount());
}

void AppDelegate::ConvertGENtoALECommand() { convertEmployer(true); }
void AppDelegate::ConvertALEtoGENCommand() { convertEmployer(false); }

void AppDelegate::convertEmployer(bool toAle)
{
    // An editor still holding the employer or one of its people would write
    // the old family back: each closes first, with its own save question.
    if (!hasOpenDatabase() || !CloseEditors())
        return;
    EnableMenus(false);
    const int family = companyTypeIndex();
    const QList<int> selected = comp_details.selectedCompanies().values();
    CompanyDatabase& db = dashboard::companyDb();
    int converted = -1;
    const bool refresh = toAle ? fw::convert::ConvertGENtoALE(db, family, selected, &converted)
                               : fw::convert::ConvertALEtoGEN(db, family, selected, &converted);
    EnableMenus(true);
    if (converted >= 0) {
        // The employer is shown where it went, selected, with its people.
        ShowEmployer(toAle ? 1 : 0, converted);
        return;
    }
    if (refresh) {
        FillCompanyList(family);
        ReselectCompanies();
        UpdateCompanyButtons(1);
        FillRecipientList(family);
        ReselectRecipients();
        UpdateRecipientButtons(NoOfRecipients);
    }
    Refresh();
}

void AppDelegate::ShowEmployer(int family, int key)
{
    if (family != 0 && family != 1)
        return;
    CompanyType->setCurrentIndex(family);
    CompanyTypeChanged();
    KeyArray keys = comp_details.selectedCompanies();
    KeyArray types = comp_details.selectedType();
    keys.clear();
    types.clear();
    keys.append(key);
    types.append(family);
    ReselectCompanies();
    Refresh();
}

void AppDelegate::EmprSelComboBox()
{
    const int index = companyTypeIndex();
    Empr_Sel->selectAll();
    Empr_Sel->clearSelection();
    Empvec.clear();
    Recipient_PTL.clear();
    reloadTable(Emp_Sel, Empvec);
    Recip_details.setType(index == 1 ? 1 : 0);
    FillCompanyList(index);
    ReselectRecipients();
    UpdateCompanyButtons(int(Empr_Sel->selectionModel()->selectedRows().size()));
    UpdateRecipientButtons(selectedRecipientRowCount());
}

void AppDelegate::AllStatusChanged()
{
    FillRecipientList(companyTypeIndex());
}

void AppDelegate::Empr_table()
{
    Emp_Sel->clearSelection();
    SelectCompany();
}

void AppDelegate::Emp_table()
{
    SelectRecipient();
}

void AppDelegate::Company_Sel()
{
    SelectCompany();
}

void AppDelegate::setSort(int which, int order)
{
    if (which == 0) {
        Sort_Comp_Ascen->setChecked(false);
        Sort_Comp_Desc->setChecked(false);
        CompanySort = order;
        loginInfo.setCompanySort(order);
        FillCompanyList(companyTypeIndex());
        ReselectCompanies();
        // Reselecting the employer has just read the recipient list.
        const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
        FillRecipientList(companyTypeIndex());
        ReselectRecipients();
    } else {
        Sort_Emp_Ascen->setChecked(order == 0);
        Sort_Emp_Desc->setChecked(order == 1);
        recipientSort_ = order;
        loginInfo.setRecipientSort(order);
        FillRecipientList(companyTypeIndex());
        ReselectRecipients();
    }
}

void AppDelegate::Sort_Comp_Ascen_A() { setSort(0, 0); }
void AppDelegate::Sort_Comp_Desc_A() { setSort(0, 1); }
void AppDelegate::Sort_Emp_Ascen_A() { setSort(1, 0); }
void AppDelegate::Sort_Emp_Desc_A() { setSort(1, 1); }

// ---------------------------------------------------------------------------
// Editors and the other windows opened from here

void AppDelegate::Open1095Dialog(int kind, int family)
{
    int which = -1;
    if (kind == 1) {
        if (family == 0)
            which = CompanyGEN;
        else if (family == 1)
            which = CompanyALE;
        else
            return;
    } else if (family == 1) {
        which = RecipientGEN;
    } else if (family == 2) {
        which = RecipientALE;
    }
    if (which >= 0 && hooks().makeEditor[which]) {
        QPointer<QWidget>* ref = nullptr;
        switch (which) {
        case CompanyGEN: ref = &CmpyGenInfo; break;
        case CompanyALE: ref = &CmpyAleInfo; break;
        case RecipientGEN: ref = &RecipGenInfo; break;
        default: ref = &RecipAleInfo; break;
        }
        // A window that was closed is made anew, so it reads its record again.
        if (*ref && !(*ref)->isVisible()) {
            (*ref)->deleteLater();
            *ref = nullptr;
        }
        if (!*ref)
            *ref = hooks().makeEditor[which]();
        if (*ref) {
            (*ref)->show();
            (*ref)->raise();
            (*ref)->activateWindow();
            *openFlag(which) = true;
            DashboardButtons();
        }
    }
    if (kind != 1)
        FillCompanyList(companyTypeIndex());
}

void AppDelegate::setTestFlagFromCatalogue()
{
    // The catalogue is keyed by path: two databases may share a name.
    itsatestfiledb = 0;
    CompanyDatabase& db = dashboard::companyDb();
    if (!db.IsReady() || !dashboard::appDb().IsReady())
        return;
    const QString path = db.GetPath();
    for (const databaseInfo& e : dashboard::appDb().SelectDatabaseList()) {
        if (e.path() == path) {
            itsatestfiledb = e.testfile() == 1 ? 1 : 0;
            return;
        }
    }
}

void AppDelegate::EFile()
{
    setTestFlagFromCatalogue();
    if (efileframe) {
        efileframe->show();
        efileframe->raise();
        return;
    }
    if (!hooks().makeEFileFrame)
        return;
    efileframe = hooks().makeEFileFrame();
    if (efileframe)
        efileframe->show();
}

void AppDelegate::ImportEmployee()
{
    const int index = companyTypeIndex();
    DisableMenuButtons();
    if ((index == 0 || index == 1) && hooks().runEmployeeImport)
        hooks().runEmployeeImport(index);
    FillCompanyList(index);
    reloadTable(Empr_Sel, EmprVec);
    reloadTable(Emp_Sel, Empvec);
    FillRecipientList(index);
    Refresh();
    ReselectCompanies();
    SelectRecipient();
}

void AppDelegate::Admin()
{
    if (loginInfo.getUserType() == 1) {
        if (!hooks().runAdminDialog)
            return;
        DisableMenuButtons();
        hooks().runAdminDialog();
        Refresh();
        return;
    }
    fwDatabase::fwMessageBox(QStringLiteral("Administrator Login Required"),
                             QStringLiteral("Please login as an Administrator to access Admin."), 4, appTitle(),
                             0x400, false);
}

// ---------------------------------------------------------------------------
// List buttons

void AppDelegate::NewCompany()
{
    const int index = companyTypeIndex();
    comp_details.setModeToNew();
    if (index == 0 || index == 1)
        Open1095Dialog(1, index);
    FillCompanyList(index);
    reloadTable(Empr_Sel, EmprVec);
    ReselectCompanies();
    FillRecipientList(index);
    Refresh();
    SelectRecipient();
}

void AppDelegate::UpdateCompany()
{
    const int index = companyTypeIndex();
    comp_details.setModeToEdit();
    // The editor opens the first selected employer; with none there is nothing to open.
    if (comp_details.selectedCompanies().isEmpty())
        return;
    if (index == 0 || index == 1)
        Open1095Dialog(1, index);
    FillCompanyList(index);
    reloadTable(Empr_Sel, EmprVec);
    FillRecipientList(index);
    Refresh();
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::DeleteCompany()
{
    const QModelIndexList rows = Empr_Sel->selectionModel()->selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first().row();
    if (r < 0 || r >= EmprVec.size() || comp_details.selectedCompanies().isEmpty())
        return;
    DeleteCompController dialog(this);
    dialog.Getstring({EmprVec.at(r)});
    DisableMenuButtons();
    const int code = dialog.runModal();
    Refresh();
    if (code != DeleteCompController::DeleteCode)
        return;
    const int index = companyTypeIndex();
    if (CompanyDeleted) {
        EmprVec.removeAt(r);
        UpdateCompanyButtons(0);
        reloadTable(Empr_Sel, EmprVec);
        FillCompanyList(index);
        Empr_Sel->clearSelection();
    } else {
        UpdateCompanyButtons(1);
    }
    ReselectCompanies();
    SelectCompany();
    SelectRecipient();
    FillRecipientList(index);
}

void AppDelegate::NewRecipient()
{
    Recip_details.setModeToNew();
    if (comp_details.selectedCompanies().isEmpty())
        return;
    const int index = companyTypeIndex();
    if (index == 0)
        Open1095Dialog(2, 1);
    else if (index == 1)
        Open1095Dialog(2, 2);
    FillRecipientList(index);
    ReselectRecipients();
}

void AppDelegate::UpdateRecipient()
{
    Recip_details.setModeToEdit();
    if (comp_details.selectedCompanies().isEmpty() || Recip_details.selectedRecipients().isEmpty())
        return;
    int family = 1;
    const int k = Recip_details.selectedRecipients().at(0);
    for (const Recipient_PK_Map& m : std::as_const(Recipient_PTL))
        if (m.RecipientPK() == k)
            family = m.RecipientType();
    Open1095Dialog(2, family);
    const int index = companyTypeIndex();
    FillRecipientList(index);
    ReselectRecipients();
}

void AppDelegate::DeleteRecipient()
{
    QStringList names;
    QList<int> selectedRows;
    QItemSelectionModel* sel = Emp_Sel->selectionModel();
    for (int i = 0; i < m_recipientRows->rowCount() && i < Empvec.size(); ++i) {
        if (sel->isRowSelected(i, QModelIndex())) {
            names << Empvec.at(i);
            selectedRows << i;
        }
    }
    if (selectedRows.isEmpty())
        return;
    DeleteEmployeesDialog dialog(this);
    dialog.Getstring(names);
    SelectRecipient();
    DisableMenuButtons();
    const int code = dialog.runModal();
    Refresh();
    if (code != DeleteEmployeesDialog::DeleteCode)
        return;
    if (selectedRows.size() > 1)
        Set = selectedRows;
    for (int i = int(selectedRows.size()) - 1; i >= 0; --i)
        Empvec.removeAt(selectedRows.at(i));
    Emp_Sel->selectAll();
    Emp_Sel->clearSelection();
    reloadTable(Emp_Sel, Empvec);
    FillRecipientList(companyTypeIndex());
    ReselectRecipients();
}

// ---------------------------------------------------------------------------
// Menu and button states

void AppDelegate::Refresh()
{
    // Data may have changed: the next key release reads the list again.
    m_recipientFill.reset();
    RefreshMenuAndButton();
    RefreshInfoText();
}

void AppDelegate::RefreshInfoText()
{
    const bool O = hasOpenDatabase();
    CompanyDatabase& db = dashboard::companyDb();
    if (O) {
        QString title = db.GetName();
        title.replace(QStringLiteral("&"), QStringLiteral("&&"));
        Db_name->setText(title + QStringLiteral(" - 1095 Year ") + QString::number(db.GetYear()));
        QString path = db.GetPath();
        if (path.size() > 128)
            path = path.left(128) + QStringLiteral("...");
        path.replace(QStringLiteral("&"), QStringLiteral("&&"));
        Db_Path->setText(path);
        setTestFlagFromCatalogue();
    } else {
        Db_name->setText(QStringLiteral("Not Open"));
        Db_Path->setText(QStringLiteral(" "));
    }
    setOn(FM_OpenDB, !O);
    setOn(DB_Manager_P, true);

    AppDatabase& app = dashboard::appDb();
    if (O) {
        m_context = 3;
    } else {
        m_context = app.IsReady() && !app.SelectPriorYearList().isEmpty() ? 1 : 2;
        if (app.IsReady() && !app.SelectDatabaseList().isEmpty())
            m_context = 3;
    }
    switch (m_context) {
    case 3: Context_B->setText(QStringLiteral("Open Database")); break;
    case 2: Context_B->setText(QStringLiteral("New Employer")); break;
    default:
        Context_B->setText(QStringLiteral("Start New Year ") + kThisYearText + QStringLiteral(" (Import Prior Year)"));
        break;
    }
    Context_B->show();
    Context_B->setDefault(true);
    Context_B->setEnabled(!O);
    if (itsatestfiledb) {
        setOn(PrintFormsForEmployer, false);
        setOn(PrintFormsForEmployee, false);
    }
}

void AppDelegate::RefreshMenuAndButton()
{
    const bool O = hasOpenDatabase();
    const bool E = employerRowSelected();
    const bool R = recipientRowSelected();
    const bool H = !Recip_details.selectedRecipients().isEmpty();

    bool cloud = false;
    if (O) {
        setTestFlagFromCatalogue();
        databaseInfo e;
        dashboard::appDb().GetCloudBackupInfo(e);
        cloud = e.CloudCheck() == 1;
    }
    const bool T = itsatestfiledb != 0;
    setOn(Download_Cloudbackup, O && cloud);
    for (QObject* c : {static_cast<QObject*>(ImportEmployeeItem), static_cast<QObject*>(EFileItem),
                       static_cast<QObject*>(ConvertGENtoALE), static_cast<QObject*>(ConvertALEtoGEN)})
        setOn(c, E);
    setOn(PrintFormsForEmployer, E && !T);
    for (QAction* a : {ImportEmployer, Create_db, ImportPriorYear})
        setOn(a, true);
    setOn(DB_Manager_P, O);
    setOn(CloseDB_FM, O);
    setOn(FM_OpenDB, !O);
    for (QAction* a : {Backup_DB, AdminItem, Restore_DB})
        setOn(a, true);
    setOn(Sort_Comp_Ascen, false);
    setOn(Sort_Comp_Desc, false);
    setOn(Sort_Emp_Ascen, O);
    setOn(Sort_Emp_Desc, O);
    if (E)
        setOn(Update_Empr_B, O);
    if (R) {
        setOn(Update_Emp_B, true);
        setOn(Del_Emp_B, true);
    }
    for (QWidget* w : {static_cast<QWidget*>(Filter_Emp_B), static_cast<QWidget*>(CompanyType),
                       static_cast<QWidget*>(AllStatus), static_cast<QWidget*>(FilterEmp_Text),
                       static_cast<QWidget*>(Emp_Sel), static_cast<QWidget*>(Empr_Sel)})
        setOn(w, O);
    setOn(PrintFormsForEmployee, H && O && !T);
}

void AppDelegate::UpdateCompanyButtons(int n)
{
    const KeyArray keys = comp_details.selectedCompanies();
    const int k = keys.count();
    const bool T = itsatestfiledb != 0;
    const bool mismatch = k > 0 && comp_details.selectedType().count() > 0
        && comp_details.selectedType().at(0) != companyTypeIndex();
    QList<QObject*> employerCommands = {ImportEmployeeItem, EFileItem, ConvertGENtoALE, ConvertALEtoGEN};
    if (k == 0 || mismatch) {
        setOn(Update_Empr_B, false);
        for (QObject* c : employerCommands)
            setOn(c, false);
        for (QObject* c : {static_cast<QObject*>(PrintFormsForEmployer), static_cast<QObject*>(PrintFormsForEmployee),
                           static_cast<QObject*>(New_Emp_B), static_cast<QObject*>(Update_Emp_B),
                           static_cast<QObject*>(Del_Emp_B), static_cast<QObject*>(Del_Empr_B)})
            setOn(c, false);
    } else if (n > 0) {
        setOn(Update_Empr_B, true);
        for (QObject* c : employerCommands)
            setOn(c, true);
        setOn(PrintFormsForEmployer, !T);
        setOn(PrintFormsForEmployee, false);
        setOn(Update_Emp_B, false);
        setOn(Del_Emp_B, false);
        setOn(FilterEmp_Text, true);
    } else {
        setOn(Update_Empr_B, false);
        for (QObject* c : employerCommands)
            setOn(c, true);
        for (QObject* c : {static_cast<QObject*>(PrintFormsForEmployer), static_cast<QObject*>(PrintFormsForEmployee),
                           static_cast<QObject*>(New_Emp_B), static_cast<QObject*>(Update_Emp_B),
                           static_cast<QObject*>(Del_Emp_B), static_cast<QObject*>(Del_Empr_B)})
            setOn(c, false);
        setOn(FilterEmp_Text, true);
    }
}

void AppDelegate::UpdateRecipientButtons(int n)
{
    if (n > 0) {
        setOn(Del_Emp_B, true);
        setOn(Update_Emp_B, true);
        setOn(EFileItem, true);
        setOn(PrintFormsForEmployee, true);
        if (itsatestfiledb)
            setOn(PrintFormsForEmployee, false);
    } else {
        setOn(Update_Emp_B, false);
        setOn(New_Emp_B, true);
        setOn(Del_Emp_B, false);
    }
    if (comp_details.selectedCompanies().count() != 1)
        setOn(New_Emp_B, false);
}

void AppDelegate::DashboardButtons()
{
    if (CompanyGENFrame || CompanyALEFrame || RecipientGENFrame || RecipientALEFrame) {
        for (QWidget* w : {static_cast<QWidget*>(New_Empr_B), static_cast<QWidget*>(Del_Empr_B),
                           static_cast<QWidget*>(Update_Empr_B), static_cast<QWidget*>(New_Emp_B),
                           static_cast<QWidget*>(Del_Emp_B), static_cast<QWidget*>(Update_Emp_B),
                           static_cast<QWidget*>(CompanyType), static_cast<QWidget*>(Filter_Emp_B),
                           static_cast<QWidget*>(FilterEmp_Text), static_cast<QWidget*>(AllStatus)})
            setOn(w, false);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(CompanyType), static_cast<QWidget*>(Filter_Emp_B),
                           static_cast<QWidget*>(FilterEmp_Text), static_cast<QWidget*>(AllStatus)})
            setOn(w, true);
    }
}

void AppDelegate::EnableMenus(bool flag)
{
    for (QMenu* m : {FileMenu, Editmenu, ViewMenu, Tools_P, Sort_P, Help_menu})
        setOn(m, flag);
    for (QAction* a : {Quit_1095, About_1095})
        setOn(a, flag);
}

void AppDelegate::DisableMenuButtons()
{
    for (QAction* a : {ImportPriorYear, Create_db, ImportEmployeeItem, ImportEmployer, EFileItem, DB_Manager_P,
                       CloseDB_FM, FM_OpenDB, Backup_DB, AdminItem, Restore_DB, ConvertGENtoALE, ConvertALEtoGEN,
                       Download_Cloudbackup, Sort_Comp_Ascen, Sort_Comp_Desc, Sort_Emp_Ascen, Sort_Emp_Desc,
                       PrintFormsForEmployer, PrintFormsForEmployee})
        setOn(a, false);
}

void AppDelegate::EnableMenuButtons()
{
    for (QAction* a : {ImportPriorYear, Create_db, ImportEmployeeItem, ImportEmployer, EFileItem, DB_Manager_P,
                       CloseDB_FM, FM_OpenDB, Backup_DB, AdminItem, Restore_DB, ConvertGENtoALE, ConvertALEtoGEN,
                       Download_Cloudbackup, Sort_Comp_Desc, Sort_Emp_Ascen, Sort_Emp_Desc, PrintFormsForEmployer,
                       PrintFormsForEmployee})
        setOn(a, true);
    setOn(Sort_Comp_Ascen, false);
    if (itsatestfiledb) {
        setOn(PrintFormsForEmployer, false);
        setOn(PrintFormsForEmployee, false);
    }
}

void AppDelegate::toolsandsort()
{
    for (QAction* a : {Backup_DB, AdminItem, Restore_DB})
        setOn(a, true);
    for (QAction* a : {Sort_Comp_Ascen, Sort_Comp_Desc, Sort_Emp_Ascen, Sort_Emp_Desc})
        setOn(a, false);
}

// ---------------------------------------------------------------------------
// Print commands

void AppDelegate::PrintformsforEmployer()
{
    EnableMenus(false);
    const KeyArray keys = comp_details.selectedCompanies();
    const int index = companyTypeIndex();
    if (!keys.isEmpty() && (index == 0 || index == 1)) {
        QStringList errors;
        const dashboard::EmployerRow employer = dashboard::readEmployer(index, keys.at(0));
        if (!employer.validated)
            errors << QStringLiteral("EMPLOYER WITH ERRORS:") << employer.name;
        bool print = errors.isEmpty();
        if (!print) {
            FormErrorDialog dialog(this);
            ErrorDlg = &dialog;
            dialog.geterrors(errors);
            print = dialog.run() == FormErrorDialog::ContinueCode;
            ErrorDlg = nullptr;
        }
        if (print) {
            EnableMenus(true);
            Refresh();
            if (hooks().printEmployer)
                hooks().printEmployer();
        }
    }
    EnableMenus(true);
    Refresh();
}

void AppDelegate::PrintformsforEmployee()
{
    EnableMenus(false);
    const KeyArray keys = comp_details.selectedCompanies();
    const QList<int> recipients = Recip_details.selectedRecipients().values();
    const int index = companyTypeIndex();
    if (!keys.isEmpty() && !recipients.isEmpty() && (index == 0 || index == 1)) {
        QStringList errors;
        const dashboard::EmployerRow employer = dashboard::readEmployer(index, keys.at(0));
        if (!employer.validated)
            errors << QStringLiteral("EMPLOYER WITH ERRORS:") << employer.name;
        bool headed = false;
        for (int key : recipients) {
            const dashboard::RecipientRow r = dashboard::readRecipient(index, key);
            if (r.validated)
                continue;
            if (!headed) {
                errors << QStringLiteral("EMPLOYEE WITH ERRORS:");
                headed = true;
            }
            errors << r.lastName + QStringLiteral(", ") + r.firstName + QStringLiteral(" ") + r.middleName;
        }
        bool print = errors.isEmpty();
        if (!print) {
            FormErrorDialog dialog(this);
            ErrorDlg = &dialog;
            dialog.geterrors(errors);
            print = dialog.run() == FormErrorDialog::ContinueCode;
            ErrorDlg = nullptr;
        }
        if (print && hooks().printEmployee)
            hooks().printEmployee(index);
    }
    EnableMenus(true);
    Refresh();
}

// ---------------------------------------------------------------------------
// Opening and closing a company database

bool AppDelegate::OpenDB()
{
    ::OpenDatabase dialog(this);
    std::optional<databaseInfo> entry;
    if (dialog.runModal() == ::OpenDatabase::OpenCode)
        entry = dialog.GetSelectedDatabase();
    return OpenDatabase(entry, -1, false);
}

void AppDelegate::Opendatabase()
{
    EnableMenus(false);
    OpenDB();
    EnableMenus(true);
    Refresh();
}

databaseInfo AppDelegate::DatabaseManagerBox()
{
    EnableMenus(false);
    databaseInfo result;
    if (hooks().runDatabaseManager) {
        for (;;) {
            databaseInfo chosen;
            const int code = hooks().runDatabaseManager(chosen);
            static const QList<int> again = {0, 2, 8, 16, 1000, 1001, 1221, 1234};
            if (again.contains(code))
                continue;
            if (code == 1235)
                result = chosen;
            break;
        }
    }
    EnableMenus(true);
    Refresh();
    return result;
}

void AppDelegate::DatabaseManager()
{
    OpenDatabase(std::nullopt, -1, false);
    Refresh();
}

bool AppDelegate::OpenDatabase(std::optional<databaseInfo> entry, int, bool)
{
    if (!entry)
        entry = DatabaseManagerBox();
    CompanyDatabase& db = dashboard::companyDb();
    databaseInfo previous;
    if (db.IsReady()) {
        previous.setName(db.GetName());
        previous.setPath(db.GetPath());
        previous.setYear(db.GetYear());
        if (db.GetPath() == entry->path())
            return true;
    }
    if (entry->IsNull())
        return false;
    const QString path = entry->path();
    if (!fw::fileAccess().exists(path))
        return false;
    const QString explanation = QStringLiteral("Unable to open the following 1095 Company Database:\n\n    ")
        + entry->name();
    if (!dashboard::canAccessFile(path, true, QStringLiteral("Unable to open database."), explanation)) {
        fwDatabase::fwMessageBox(
            QStringLiteral("Unable to open database."),
            explanation + QStringLiteral("\n\n")
                + QStringLiteral("To resolve this issue, please have a system administrator provide you with Read "
                                 "& Write access for the following directory and all of its contents:\n\n    ")
                + fwDatabaseHelpers::folderOf(path),
            4, QString(), 0x200, false);
        return false;
    }
    CloseDatabase(false, false);
    if (!db.Init(path, true, true, true, entry->name())) {
        const QString why = db.openFailure();
        if (!previous.IsNull() && fw::fileAccess().exists(previous.path()))
            db.Init(previous.path(), false, false, false, previous.name());
        Refresh();
        if (!why.isEmpty())
            fwDatabase::fwMessageBox(QStringLiteral("Unable to open database."),
                                     explanation + QStringLiteral("\n\n    ") + path + QStringLiteral("\n\n") + why,
                                     4, QString(), 0x200, false);
        return false;
    }
    itsatestfiledb = entry->testfile() == 1 ? 1 : 0;
    // A search typed for the last database means nothing in this one.
    for (QLineEdit* search : {Filter_Text, FilterEmp_Text})
        search->clear();
    CompanyFilterString.clear();
    RecipientFilterString.clear();
    // A backup copy opened as a database is a working database from now on.
    db.SetBackup(0);
    dashboard::appDb().SetRecentDatabaseInfo(*entry);
    resetLoginInfo();
    if (dashboard::hasOtherAccounts()) {
        LoginDialog login(this);
        const int code = login.runModal();
        if (!(code == LoginDialog::LoginCode && login.getValiDLogin())) {
            CloseDatabase(false, false);
            Context_B->setEnabled(true);
            return false;
        }
    } else {
        const fw::InstallSettings& s = fw::InstallSettings::current();
        loginInfo.setName(s.defaultAccountName);
        loginInfo.setPassWord(s.defaultAccountPassword);
        db.getLoginInfo();
    }
    Context_B->setEnabled(false);
    showFamilyOfEmployers();
    FillRecipientList(-1);
    ReselectRecipients();
    FillCompanyList(companyTypeIndex());
    ReselectCompanies();
    Refresh();
    for (QAction* a : {AdminItem, Backup_DB, Restore_DB})
        setOn(a, true);
    checkOpenedDatabase(path);
    return true;
}

void AppDelegate::checkOpenedDatabase(const QString& path)
{
    // Opening checks only the header, the schema and the version; the page
    // check of a large file takes a while, so it runs on its own connection
    // off the window's thread and speaks up only when the file fails it.
    // It waits a moment first, so it does not compete with the first list
    // fill and the user's first clicks.
    QTimer::singleShot(integrityCheckDelayMs(), this, [this, path] { runIntegrityCheck(path); });
}

int& AppDelegate::integrityCheckDelayMs()
{
    static int delay = 3000;
    return delay;
}

int& AppDelegate::integrityRetryDelayMs()
{
    static int delay = 60000;
    return delay;
}

void AppDelegate::runIntegrityCheck(const QString& path)
{
    // The file may have been closed or another opened meanwhile.
    if (!dashboard::companyDb().IsReady() || dashboard::companyDb().GetPath() != path)
        return;
    auto check = std::make_shared<fw::sql::FileCheck>();
    fw::runInBackground(
        this, [path, check] { *check = fw::storage::checkCompanyFile(path); },
        [this, path, check] {
            using State = fw::sql::FileCheck::State;
            if (check->state == State::Sound)
                return;
            // A lock (a long import, another program) is not damage: the
            // check tries again later without a word.
            if (check->state == State::InUse) {
                QTimer::singleShot(integrityRetryDelayMs(), this, [this, path] { runIntegrityCheck(path); });
                return;
            }
            const bool damaged = check->state == State::Damaged;
            fwDatabase::fwMessageBox(
                damaged ? QStringLiteral("The open database is damaged.")
                        : QStringLiteral("The open database could not be checked."),
                QStringLiteral("The following 1095 Company Database did not pass its check:\n\n    ") + path
                    + QStringLiteral("\n\n") + fw::storage::checkWords(*check)
                    + (damaged ? QStringLiteral("\n\nTo resolve this issue, restore the database from a backup "
                                                "(Restore Database in the File menu) before entering more data.")
                               : QString()),
                4, QString(), 0x200, false);
        });
}

void AppDelegate::showFamilyOfEmployers()
{
    // A database is made for one employer of one family: showing the other
    // family's empty list would look like lost data. With employers of both
    // families, or none, the pop-up stays as the user left it.
    const int family = dashboard::familyOfEmployers();
    if ((family == 0 || family == 1) && CompanyType->currentIndex() != family) {
        CompanyType->setCurrentIndex(family);
        Recip_details.setType(family);
    }
}

bool AppDelegate::OpenRecentDatabase(int unused, bool flag1, bool flag2)
{
    Q_UNUSED(flag1);
    Q_UNUSED(flag2);
    AppDatabase& app = dashboard::appDb();
    if (!app.IsReady())
        return false;
    const std::optional<databaseInfo> recent = app.GetRecentDatabaseInfo();
    if (!recent)
        return false;
    return OpenDatabase(recent, unused, false);
}

bool AppDelegate::CloseDatabase(bool backup, bool confirm)
{
    Q_UNUSED(backup);
    Q_UNUSED(confirm);
    CloseCompany();
    EmployeeCount->setText(QStringLiteral("Employee 0 of 0"));
    CompanyDatabase& db = dashboard::companyDb();
    if (db.IsReady()) {
        db.SetInUse(0);
        db.Close();
    }
    AllStatus->setCurrentIndex(0);
    setOn(CloseDB_FM, false);
    setOn(Context_B, true);
    for (QWidget* w : {static_cast<QWidget*>(CompanyType), static_cast<QWidget*>(AllStatus),
                       static_cast<QWidget*>(Filter_Emp_B), static_cast<QWidget*>(FilterEmp_Text)})
        setOn(w, false);
    setOn(FM_OpenDB, true);
    setOn(ImportEmployeeItem, false);
    setOn(ImportEmployer, true);
    setOn(ImportPriorYear, true);
    for (QAction* a : {EFileItem, ConvertGENtoALE, ConvertALEtoGEN, PrintFormsForEmployer, PrintFormsForEmployee,
                       AdminItem, Backup_DB, Download_Cloudbackup})
        setOn(a, false);
    return true;
}

bool AppDelegate::CloseCompany()
{
    CompanyDatabase& db = dashboard::companyDb();
    if (db.IsReady()) {
        db.SetInUse(0);
        CloseFrames();
    }
    Db_name->setText(QStringLiteral("Not Open"));
    Db_Path->setText(QStringLiteral(" "));
    EmprVec.clear();
    Company_PTL.clear();
    Empr_Sel->clearSelection();
    reloadTable(Empr_Sel, EmprVec);
    Empvec.clear();
    Recipient_PTL.clear();
    Emp_Sel->clearSelection();
    reloadTable(Emp_Sel, Empvec);
    for (QPushButton* b : {New_Empr_B, Update_Empr_B, Del_Empr_B, New_Emp_B, Update_Emp_B, Del_Emp_B})
        setOn(b, false);
    setOn(Context_B, true);
    Context_B->setDefault(true);
    for (QObject* c : {static_cast<QObject*>(CompanyType), static_cast<QObject*>(AllStatus),
                       static_cast<QObject*>(Filter_Emp_B), static_cast<QObject*>(ConvertGENtoALE),
                       static_cast<QObject*>(ConvertALEtoGEN), static_cast<QObject*>(EFileItem),
                       static_cast<QObject*>(PrintFormsForEmployee)})
        setOn(c, false);
    return true;
}

void AppDelegate::CloseDB_Fm()
{
    CloseDatabase(false, false);
}

// ---------------------------------------------------------------------------
// Creating a company database

void AppDelegate::CreateDatabaseCommand()
{
    EnableMenus(false);
    CreateDatabase();
    EnableMenus(true);
    Refresh();
}

bool AppDelegate::CreateCompany(QString& name, QString& ein)
{
    companyedit = 0;
    NewCompanyFrame dialog(this);
    if (dialog.runModal() != NewCompanyFrame::OkCode)
        return false;
    name = dialog.GetName();
    ein = dialog.GetFedId();
    return true;
}

bool AppDelegate::CreateDatabase()
{
    databaseInfo entry = fwDatabaseHelpers::CreateDatabaseBox();
    AllStatus->setCurrentIndex(0);
    if (entry.IsNull()) {
        Refresh();
        return false;
    }
    if (!OpenDatabase(entry, -2, false) || !dashboard::companyDb().IsReady()) {
        Refresh();
        return false;
    }
    Context_B->setEnabled(false);

    QString name, ein, holder;
    bool found = false;
    do {
        if (!CreateCompany(name, ein)) {
            Refresh();
            return false;
        }
        if (name.isEmpty()) {
            fwDatabase::fwMessageBox(QStringLiteral("Unable to create new company."),
                                     QStringLiteral("Please provide a Company Name. Fennowick 1095 is unable to "
                                                    "create a new company without a Company Name."),
                                     4, appTitle(), 0x200, false);
        } else {
            found = dashboard::companyNameInUse(name, holder);
        }
    } while (name.isEmpty());

    if (testfileselected == 0 && found) {
        const int answer = fwDatabase::fwMessageBox(
            QStringLiteral("Duplicate Company Warning"),
            QStringLiteral("A company with the same Company Name and Employer identification number(EIN) is already "
                           "created in the following database:\n\n    ")
                + holder
                + QStringLiteral("\n\nTo avoid duplication issues. we recommend not creating a new company with "
                                 "this name. Do you still wish to procced?"),
            10, appTitle(), 0x400, true);
        if (answer != 2)
            return false;
    }

    const QString trimmed = name.trimmed();
    dashboard::insertEmployer(formtype, trimmed, ein);
    entry.setFed_Id(QString());
    entry.setCompany_Name(trimmed);
    if (testfileselected == 1)
        entry.setTestfile(1);
    dashboard::appDb().UpdateDatabaseInfo(entry);

    // Show the family of the new employer, so that it is listed at once.
    if (CompanyType->currentIndex() != formtype && (formtype == 0 || formtype == 1)) {
        CompanyType->setCurrentIndex(formtype);
        Recip_details.setType(formtype);
    }
    FillCompanyListlicense(formtype);
    // The new file holds only the employer just made: it is chosen, so that
    // its people can be added straight away, and no choice left from the
    // database open before can stand. The 1094-C fill leaves the table to
    // its caller, so the row is shown first.
    comp_details.selectedCompanies().clear();
    comp_details.selectedType().clear();
    if (companyTypeIndex() == 1)
        reloadTable(Empr_Sel, EmprVec);
    if (Company_PTL.size() == 1)
        selectOnlyRow(Empr_Sel, 0);
    ReselectCompanies();
    FillRecipientList(formtype);
    Refresh();
    SelectRecipient();
    if (companyTypeIndex() == 1)
        reloadTable(Empr_Sel, EmprVec);
    return true;
}

void AppDelegate::Context_Btn()
{
    EnableMenus(false);
    switch (m_context) {
    case 3: OpenDB(); break;
    case 2: CreateDatabase(); break;
    case 1:
        if (hooks().importPriorYearBox)
            hooks().importPriorYearBox();
        Refresh();
        break;
    default: break;
    }
    EnableMenus(true);
}
