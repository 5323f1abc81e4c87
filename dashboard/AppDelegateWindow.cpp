// The main window's layout, its menus, and which controls are on.

#include "dashboard/AppDelegate.h"
#include "app/AccountSettings.h"
#include "dashboard/AppDelegateShared.h"
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/ScreenFit.h"
#include "app/UpdateCheck.h"
#include "app/fwDatabaseHelpers.h"
#include "convert/FamilyConversion.h"
#include "dashboard/CommandState.h"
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
#include "platform/qt/ScaledFont.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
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
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <utility>

using dashboard::appTitle;
using dashboard::kThisYearText;

namespace {

// A row of controls inside a group box. A control in it that turns on or off,
// or a label whose text changes, would repaint the group box and the window
// under it (a control is not opaque), and the box's frame costs as much to
// draw as the rows of a list. The strip instead paints a copy of what the box
// shows behind it, taken again only when the strip or the box changes size,
// place, style, palette or screen.
class BoxStrip : public QWidget {
public:
    BoxStrip(QGroupBox* box, QLayout* row) : QWidget(box), m_box(box), m_watched(box)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        row->setContentsMargins(0, 0, 0, 0);
        setLayout(row);
        box->installEventFilter(this);
    }

protected:
    bool event(QEvent* e) override
    {
        if (changesBackdrop(e->type()))
            m_backdrop = QPixmap();
        return QWidget::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Compared by address alone: the box sends events while it is being
        // destroyed, when it is no longer a group box to cast to.
        if (watched == m_watched && changesBackdrop(e->type()))
            m_backdrop = QPixmap();
        return QWidget::eventFilter(watched, e);
    }

    void paintEvent(QPaintEvent* e) override
    {
        const qreal ratio = devicePixelRatioF();
        if (m_backdrop.isNull() || m_backdrop.devicePixelRatio() != ratio)
            takeBackdrop(ratio);
        QPainter p(this);
        for (const QRect& r : e->region())
            p.drawPixmap(r, m_backdrop, QRectF(r.topLeft() * ratio, r.size() * ratio));
    }

private:
    static bool changesBackdrop(QEvent::Type t)
    {
        switch (t) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::ParentChange:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::EnabledChange:
        case QEvent::ScreenChangeInternal:
            return true;
        default:
            return false;
        }
    }

    // The box as it is drawn under this strip: its background and its own
    // painting, without its controls.
    void takeBackdrop(qreal ratio)
    {
        m_backdrop = QPixmap(size() * ratio);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(Qt::transparent);
        if (m_box)
            m_box->render(&m_backdrop, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }

    QPointer<QWidget> m_box;
    const QObject* m_watched;
    QPixmap m_backdrop;
};

} // namespace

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
        // The scroll bar moves at every row the keys pass: filled first, it
        // is repainted alone, not with the frames and the group box under it.
        t->verticalScrollBar()->setAutoFillBackground(true);
        return t;
    };

    Db_name = new QLabel(this);
    Db_name->setObjectName(QStringLiteral("Db_name"));
    QFont big = Db_name->font();
    big.setBold(true);
    Db_name->setFont(big);
    fw::keepFontScaled(Db_name, 1.3);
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
    m_recipientRows = new RowTextModel(tr("Employee"), this);
    Emp_Sel = table("Emp_Sel", QAbstractItemView::ExtendedSelection, m_recipientRows);
    keepListRoom();

    New_Empr_B = button("New_Empr_B", tr("New"));
    Update_Empr_B = button("Update_Empr_B", tr("Update"));
    Del_Empr_B = button("Del_Empr_B", tr("Delete"));
    New_Emp_B = button("New_Emp_B", tr("New"));
    Update_Emp_B = button("Update_Emp_B", tr("Update"));
    Del_Emp_B = button("Del_Emp_B", tr("Delete"));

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
    emprLay->addWidget(new BoxStrip(emprBox, emprButtons));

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
    empLay->addWidget(new BoxStrip(empBox, empButtons));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Context_B);

    auto* main = new QVBoxLayout(central);
    main->addLayout(header);
    main->addLayout(familyRow);
    // The employer list shows a few rows at the window's first size; past the
    // lists' least room, both share any growth.
    main->addWidget(emprBox, 2);
    main->addWidget(empBox, 3);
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
    // buttons as a click does. Queued, so that a selection the window makes
    // itself has been taken in first and is not read twice.
    connect(Empr_Sel->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!sameKeys(chosenEmployers(), m_takenEmployers))
            Empr_table();
    }, Qt::QueuedConnection);
    // One take-in is queued per change not yet taken in; a choice the window
    // took in itself (or a key release took in) leaves it nothing to do.
    connect(Emp_Sel->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (std::exchange(m_employeeChoiceUntaken, true))
            return;
        QMetaObject::invokeMethod(this, [this] {
            if (m_employeeChoiceUntaken)
                Emp_table();
        }, Qt::QueuedConnection);
    });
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
    // Return (or Enter) on a chosen row opens it, as a double-click does.
    for (QTableView* list : {Empr_Sel, Emp_Sel}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* open = new QShortcut(QKeySequence(key), list, nullptr, nullptr, Qt::WidgetShortcut);
            connect(open, &QShortcut::activated, this, [this, list] {
                if (list == Emp_Sel) {
                    SelectRecipient();
                    if (isOn(Update_Emp_B))
                        UpdateRecipient();
                } else {
                    SelectCompany();
                    if (isOn(Update_Empr_B))
                        UpdateCompany();
                }
            });
        }
    }
    // Return in a search field searches, as its Search button does.
    connect(Filter_Text, &QLineEdit::returnPressed, this, &AppDelegate::EmprFilterBtn);
    connect(FilterEmp_Text, &QLineEdit::returnPressed, this, &AppDelegate::EmpFilterBtn);
    connect(Context_B, &QPushButton::clicked, this, &AppDelegate::Context_Btn);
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
    // A menu item that runs a hook of a later subsystem when one is
    // installed, with the menus held while its questions and jobs run.
    auto hookItem = [this](QMenu* m, const char* name, const QString& title, std::function<void()> Hooks::*hook) {
        QAction* a = item(m, name, title, nullptr);
        connect(a, &QAction::triggered, this, [this, hook] {
            const fw::MenusHeld held = m_session->holdMenus();
            if (hooks().*hook)
                (hooks().*hook)();
        });
        return a;
    };
    // The same for a hook that acts on the window's company file.
    auto fileHookItem = [this](QMenu* m, const char* name, const QString& title,
                               std::function<void(fw::CompanySession&)> Hooks::*hook) {
        QAction* a = item(m, name, title, nullptr);
        connect(a, &QAction::triggered, this, [this, hook] {
            const fw::MenusHeld held = m_session->holdMenus();
            if (hooks().*hook)
                (hooks().*hook)(*m_session);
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
    ImportEmployer = item(FileMenu, "ImportEmployer", tr("&Import Employer..."), &AppDelegate::ImportEmployerCommand);
    ImportEmployeeItem = item(FileMenu, "ImportEmployee", tr("Import Employee&s..."), &AppDelegate::ImportEmployee);
    ImportPriorYear = item(FileMenu, "ImportPriorYear", tr("Start &New Year (Import Prior Year)..."), nullptr);
    connect(ImportPriorYear, &QAction::triggered, this, [this] {
        {
            const fw::MenusHeld held = m_session->holdMenus();
            if (hooks().importPriorYearBox)
                hooks().importPriorYearBox(*m_session);
        }
        Refresh();
    });
    FileMenu->addSeparator();
    Backup_DB = fileHookItem(FileMenu, "Backup_DB", tr("&Backup Database..."), &Hooks::backupDatabase);
    Restore_DB = fileHookItem(FileMenu, "Restore_DB", tr("&Restore Database..."), &Hooks::restoreDatabase);
    Download_Cloudbackup = hookItem(FileMenu, "Download_Cloudbackup", tr("Do&wnload Cloud Backup..."),
                                    &Hooks::downloadCloudBackup);
    FileMenu->addSeparator();
    PrintFormsForEmployer = item(FileMenu, "PrintFormsForEmployer", tr("&Print Forms for Employer..."),
                                 &AppDelegate::PrintformsforEmployer);
    PrintFormsForEmployee = item(FileMenu, "PrintFormsForEmployee", tr("Print Forms for Emplo&yee..."),
                                 &AppDelegate::PrintformsforEmployee);
    // The everyday print: the forms of the chosen people.
    PrintFormsForEmployee->setShortcuts(standardKeys(QKeySequence::Print));
    EFileItem = item(FileMenu, "EFile", tr("&E-File..."), &AppDelegate::EFile);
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
    CopyItem = Editmenu->addAction(tr("&Copy"));
    CopyItem->setObjectName(QStringLiteral("Copy"));
    CopyItem->setShortcut(QKeySequence::Copy);
    connect(CopyItem, &QAction::triggered, this, onFocus("copy"));
    PasteItem = Editmenu->addAction(tr("&Paste"));
    PasteItem->setObjectName(QStringLiteral("Paste"));
    PasteItem->setShortcut(QKeySequence::Paste);
    connect(PasteItem, &QAction::triggered, this, onFocus("paste"));
    Editmenu->addSeparator();
    FindItem = item(Editmenu, "Find", tr("&Find..."), &AppDelegate::FindInLists);
    FindItem->setShortcuts(standardKeys(QKeySequence::Find));

    ViewMenu = menu("ViewMenu", tr("&View"));
    IncreaseFont = item(ViewMenu, "IncreaseFont", tr("&Increase Font Size"), &AppDelegate::IncreaseFontSize);
    // Ctrl+= too: the key that carries "+" without Shift on most keyboards.
    IncreaseFont->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    DecreaseFont = item(ViewMenu, "DecreaseFont", tr("&Decrease Font Size"), &AppDelegate::DecreaseFontSize);
    DecreaseFont->setShortcuts({QKeySequence::ZoomOut});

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

    // Every command has its control; the window sets them all in one place.
    for (std::size_t i = 0; i < dashboard::kCommandCount; ++i) {
        const char* name = dashboard::controlName(dashboard::Command(i));
        m_commandControls[i] = findChild<QObject*>(QString::fromLatin1(name));
        if (!m_commandControls[i])
            qFatal("The main window has no control %s", name);
    }
}

void AppDelegate::setOn(QObject* control, bool on)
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
    if (auto* a = qobject_cast<QAction*>(control))
        return a->isEnabled();
    if (auto* w = qobject_cast<QWidget*>(control))
        return w->isEnabled();
    return false;
}


// ---------------------------------------------------------------------------
// Menu and button states

void AppDelegate::Refresh()
{
    // Data may have changed: the next key release reads the list again.
    m_recipientFill.reset();
    RefreshInfoText();
    applyCommandState();
}

void AppDelegate::RefreshInfoText()
{
    const bool O = hasOpenDatabase();
    CompanyDatabase& db = companyDatabase();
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
}

dashboard::WindowFacts AppDelegate::windowFacts() const
{
    dashboard::WindowFacts f;
    f.databaseOpen = hasOpenDatabase();
    // Only the flag: the stored account and address are not decrypted at
    // every key that moves the choice.
    if (f.databaseOpen) {
        f.cloudBackup = dashboard::appDb().SelectCloudBackup();
        // The file is read only when the list shows no employer, so a job
        // writing the file (which acts on a listed employer) is never waited for.
        f.noEmployerInFile = m_employerRows->rowCount() == 0 && dashboard::holdsNoEmployer(companyDatabase());
    }
    f.shownFamily = shownFamily();
    f.chosenEmployers = int(m_takenEmployers.size());
    f.chosenEmployersFamily = m_takenEmployersFamily;
    f.chosenEmployees = m_chosenEmployeeCount;
    f.editorOpen = anEditorOpen();
    f.commandRunning = m_commandsHeld > 0;
    f.menusHeld = m_menuHolds > 0;
    f.fontStep = m_fontStep;
    // The windows the commands open, as installed.
    const Hooks& h = hooks();
    dashboard::Installed& has = f.installed;
    has.employerEditor = f.shownFamily && employerEditorAvailable(*f.shownFamily);
    has.employeeEditor = f.shownFamily && recipientEditorAvailable(*f.shownFamily);
    has.eFile = bool(h.makeEFileFrame);
    has.employeeImport = bool(h.runEmployeeImport);
    has.employerImport = bool(h.importEmployer);
    has.userAccounts = bool(h.runAdminDialog);
    has.databaseManager = bool(h.runDatabaseManager);
    has.startNewYear = bool(h.importPriorYearBox);
    has.backup = bool(h.backupDatabase);
    has.restore = bool(h.restoreDatabase);
    has.cloudDownload = bool(h.downloadCloudBackup);
    return f;
}

void AppDelegate::applyCommandState()
{
    const dashboard::CommandStates states = dashboard::commandStates(windowFacts());
    const QScopedValueRollback applying(m_applying, true);
    for (std::size_t i = 0; i < dashboard::kCommandCount; ++i) {
        if (QObject* c = m_commandControls[i])
            setOn(c, states.on[i]);
    }
}

void AppDelegate::EnableMenus(bool flag)
{
    // One hold per question up; an answer releases its own hold only.
    if (!flag)
        ++m_menuHolds;
    else if (m_menuHolds > 0)
        --m_menuHolds;
    applyCommandState();
}

AppDelegate::CommandsHeld::CommandsHeld(AppDelegate& w) : m_w(w)
{
    ++m_w.m_commandsHeld;
    m_w.applyCommandState();
}

AppDelegate::CommandsHeld::~CommandsHeld()
{
    --m_w.m_commandsHeld;
    m_w.applyCommandState();
}

// ---------------------------------------------------------------------------
// The font size: every window's text (the lists, the editors, the other
// windows) follows the program's font, a point at a time from the desktop's,
// and this login account's size comes back at its next start.

void AppDelegate::IncreaseFontSize() { setFontStep(m_fontStep + 1); }

void AppDelegate::DecreaseFontSize() { setFontStep(m_fontStep - 1); }

void AppDelegate::setFontStep(int step)
{
    step = std::clamp(step, dashboard::kSmallestFontStep, dashboard::kLargestFontStep);
    if (!m_desktopFont)
        m_desktopFont = fw::desktopFont();
    QFont font = *m_desktopFont;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + step);
    else
        font.setPixelSize(font.pixelSize() + step);
    QApplication::setFont(font);
    // Once every window has taken the font in: the lists keep their rows.
    if (!std::exchange(m_roomQueued, true))
        QMetaObject::invokeMethod(this, &AppDelegate::fitToFont, Qt::QueuedConnection);
    if (step != m_fontStep) {
        m_fontStep = step;
        fw::accountSettings().setValue(kFontStepSetting, QString::number(step));
    }
    applyCommandState();
}

// Room for the lists at the program's font: rows as tall as the font needs,
// the employer's row (a company file holds one employer) and five people,
// fewer (not under three) only where the screen has no room for five.
// Answers the window's least content height with that room.
int AppDelegate::keepListRoom()
{
    const auto rowHeight = [](QTableView* list) {
        QHeaderView* side = list->verticalHeader();
        side->setDefaultSectionSize(
            std::max(side->style()->pixelMetric(QStyle::PM_HeaderDefaultSectionSizeVertical, nullptr, side),
                     list->fontMetrics().height() + 6));
        return side->defaultSectionSize();
    };
    const auto least = [](QTableView* list, int rows, int row) {
        return list->horizontalHeader()->sizeHint().height() + rows * row + 2 * list->frameWidth();
    };
    const auto leastNow = [](QTableView* list) {
        return list->minimumHeight() > 0 ? list->minimumHeight() : list->minimumSizeHint().height();
    };
    const int emprRow = rowHeight(Empr_Sel), empRow = rowHeight(Emp_Sel);
    // What the window needs besides the two lists, as it is laid out now.
    const int others = minimumSizeHint().height() - leastNow(Empr_Sel) - leastNow(Emp_Sel);
    const int room = fw::roomOnScreen(this).height();
    int rows = kEmployeeRowsKept;
    while (rows > kEmployeeRowsAtLeast && room > 0
           && others + least(Empr_Sel, 1, emprRow) + least(Emp_Sel, rows, empRow) > room)
        --rows;
    Empr_Sel->setMinimumHeight(least(Empr_Sel, 1, emprRow));
    Emp_Sel->setMinimumHeight(least(Emp_Sel, rows, empRow));
    return others + Empr_Sel->minimumHeight() + Emp_Sel->minimumHeight();
}

// After a font change the window grows as far as its lists need, within the
// screen's free area, and moves to stay whole on it.
void AppDelegate::fitToFont()
{
    m_roomQueued = false;
    // Every widget has the new font, and the layouts their sizes, before
    // anything is measured.
    QCoreApplication::sendPostedEvents();
    const QSize needed(minimumSizeHint().width(), keepListRoom());
    if (isMaximized() || isFullScreen())
        return;
    fw::fitOnScreen(this, needed);
}
