#include "dashboard/ImportPriorYearDialog.h"
#include "app/AccountSettings.h"
#include "app/Teller.h"
#include "app/ScreenFit.h"

#include "app/AppDatabase.h"
#include "app/CompanySession.h"
#include "app/FennowickDir.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/fwDatabaseHelpers.h"
#include "app/fwStartup.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/FindDatabaseFrame.h"
#include "dashboard/NewYearCopy.h"
#include "dashboard/UpgradeJob.h"
#include "dashboard/RowLists.h"
#include "platform/Platform.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/JobOutcome.h"
#include "storage/company/fwDatabase.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kImportPriorTitle = QStringLiteral("Start New Year (Import from Prior Year)");
constexpr int kPriorYearFolderKind = 17;

QTableWidget* makeTable(QWidget* parent, const char* name, const QString& header,
                        QAbstractItemView::SelectionMode mode)
{
    auto* t = new QTableWidget(0, 1, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels({header});
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(mode);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

void fillTable(QTableWidget* t, const QStringList& rows)
{
    const QSignalBlocker quiet(t);
    t->clearSelection();
    t->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTableWidgetItem(rows.at(i));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        t->setItem(i, 0, item);
    }
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& title)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ImportPriorYearDialog::ImportPriorYearDialog(fw::CompanySession& session)
    : ModalWindow(CloseCode, session.window()), m_session(session), m_db(session.database())
{
    setObjectName(QStringLiteral("ImportPriorYearDialog"));
    setWindowTitle(kImportPriorTitle);

    PriorYear_List = makeTable(this, "PriorYear_List", tr("Prior Year Databases"), QAbstractItemView::SingleSelection);
    PriorComp_List = makeTable(this, "PriorComp_List", tr("Companies"), QAbstractItemView::MultiSelection);
    AddDBToList_Btn = makeButton(this, "AddDBToList_Btn", QStringLiteral("Add Database to List"));
    FindDatabase_Btn = makeButton(this, "FindDatabase_Btn", tr("Find Databases..."));
    RemoveFromList_Btn = makeButton(this, "RemoveFromList_Btn", tr("Remove from List"));
    StartNewYear_Btn = makeButton(this, "StartNewYear_Btn", QStringLiteral("Start New Year"));
    Close_Btn = makeButton(this, "Close_Btn", tr("Close"));
    ImportPriorYearDialog_TxtPath = new QLineEdit(this);
    ImportPriorYearDialog_TxtPath->setObjectName(QStringLiteral("ImportPriorYearDialog_TxtPath"));
    ImportPriorYearDialog_TxtPath->setReadOnly(true);

    auto* lists = new QHBoxLayout;
    lists->addWidget(PriorYear_List, 3);
    lists->addWidget(PriorComp_List, 2);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(AddDBToList_Btn);
    listButtons->addWidget(FindDatabase_Btn);
    listButtons->addWidget(RemoveFromList_Btn);
    listButtons->addStretch();
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(tr("Path:"), this));
    pathRow->addWidget(ImportPriorYearDialog_TxtPath, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Close_Btn);
    buttons->addWidget(StartNewYear_Btn);
    auto* box = new QVBoxLayout(this);
    box->addLayout(lists, 1);
    box->addLayout(listButtons);
    box->addLayout(pathRow);
    box->addLayout(buttons);
    fw::keepFitted(this, {720, 440});

    connect(PriorYear_List, &QTableWidget::cellClicked, this, &ImportPriorYearDialog::PriorYear_ListSel);
    connect(PriorComp_List, &QTableWidget::cellClicked, this, &ImportPriorYearDialog::PrioyrComp_ListSel);
    // A key or a drag that moves to another entry chooses it; only a second
    // click on the chosen entry unselects it.
    dashboard::rowList(PriorYear_List, [this] {
        if (tableRow() != selection)
            TableSelMethod();
    });
    dashboard::rowList(PriorComp_List);
    // Tab follows the window: the two lists, the list's buttons, the path,
    // then Close and Start as they stand at the bottom.
    dashboard::setTabChain({PriorYear_List, PriorComp_List, AddDBToList_Btn, FindDatabase_Btn, RemoveFromList_Btn,
                            ImportPriorYearDialog_TxtPath, Close_Btn, StartNewYear_Btn});
    connect(AddDBToList_Btn, &QPushButton::clicked, this, &ImportPriorYearDialog::ImportPriorYearDialog_BtnAddDbToList);
    connect(FindDatabase_Btn, &QPushButton::clicked, this, &ImportPriorYearDialog::ImportPriorYearDialog_BtnFindDB);
    connect(RemoveFromList_Btn, &QPushButton::clicked, this,
            &ImportPriorYearDialog::ImportPriorYearDialog_BtnRemoveFromList);
    connect(StartNewYear_Btn, &QPushButton::clicked, this, &ImportPriorYearDialog::ImportPriorYearDialog_BtnStartNewYear);
    connect(Close_Btn, &QPushButton::clicked, this, &ImportPriorYearDialog::ImportPriorYearDialog_BtnClose);

    windowDidLoad();
}

void ImportPriorYearDialog::windowDidLoad()
{
    selection = -1;
    useUnderScores = fwDatabaseHelpers::UseUnderscoresInDatabasePath();
    fwStartup::LoadPriorYearDatabaseList();
    RefreshListAndSelect();
    RemoveFromList_Btn->setEnabled(false);
}

int ImportPriorYearDialog::tableRow() const
{
    const QModelIndexList rows = PriorYear_List->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ImportPriorYearDialog::RefreshListAndSelect(const databaseInfo&)
{
    selection = -1;
    AppDatabase& app = dashboard::appDb();
    dbVec = app.IsReady() ? app.SelectPriorYearList() : QList<databaseInfo>();
    QStringList rows;
    for (const databaseInfo& e : dbVec)
        rows << (e.imported() ? QStringLiteral("*") : QStringLiteral(" ")) + QString::number(e.year())
                    + QStringLiteral("       ") + e.name();
    fillTable(PriorYear_List, rows);
    RefreshButtonsAndText();
}

void ImportPriorYearDialog::RefreshButtonsAndText()
{
    dbExists = dbAccess = false;
    const bool haveEntry = selection >= 0 && selection < dbVec.size();
    if (haveEntry) {
        const QString path = dbVec.at(selection).path();
        dbExists = fw::fileAccess().exists(path);
        if (!dbExists) {
            fwDatabase::fwMessageBox(
                QStringLiteral("Unable to locate the selected database."),
                QStringLiteral("The file may have been moved, renamed, or deleted. \n\n To resolve this issue, use the "
                               "'Add Database to List' button to browse for the missing database."),
                4, kImportPriorTitle, 0x200, false);
            return;
        }
        dbAccess = fwDatabaseHelpers::CanReadFile(path, true, QStringLiteral("Unable to access the selected database."),
                                                  QString());
    }
    if (haveEntry && dbVec.at(selection).imported()) {
        StartNewYear_Btn->setText(QStringLiteral("Restart 2025"));
        setReturnButton(Close_Btn);
    } else {
        StartNewYear_Btn->setText(QStringLiteral("Start New Year"));
        setReturnButton(StartNewYear_Btn);
    }
    ImportPriorYearDialog_TxtPath->setText(haveEntry ? dbVec.at(selection).path() : QString());
    AddDBToList_Btn->setText(QStringLiteral("Add Database to List"));
}

void ImportPriorYearDialog::reloadCompanies()
{
    fillTable(PriorComp_List, compVec);
}

void ImportPriorYearDialog::TableSelMethod()
{
    const int row = tableRow();
    if (row == -1 || row == selection) {
        if (!(row == -1 && selection >= 0))
            setReturnButton(nullptr);
    } else {
        const databaseInfo& e = dbVec.at(row);
        if (e.imported())
            setReturnButton(Close_Btn);
        // The list never shows employers of another file than the one chosen:
        // a file that cannot be read now lists none, and the user is told why.
        compVec.clear();
        comppk.clear();
        CompanyDatabase prior;
        bool unreadable = false;
        if (fw::fileAccess().exists(e.path())) {
            if (newyear::openReadOnly(prior, e.path())) {
                QList<COMPANYLISTSTRUCT> list;
                prior.GetCompanyList(list, true);
                for (const COMPANYLISTSTRUCT& c : list) {
                    compVec << c.companyName();
                    comppk << QString::number(c.CompanyPK());
                }
            } else {
                unreadable = true;
            }
            prior.Close();
        }
        reloadCompanies();
        if (unreadable)
            fw::tellFailure(prior.failure(), QStringLiteral("Unable to read the employers of the selected database."),
                            QStringLiteral("None of its employers is listed:\n\n    ") + e.path(), kImportPriorTitle);
    }

    if (row == selection) {
        selection = -1;
        PriorYear_List->clearSelection();
        RefreshButtonsAndText();
    } else if (row >= 0 || selection < 0) {
        selection = row;
        RefreshButtonsAndText();
    } else {
        const QSignalBlocker quiet(PriorYear_List);
        PriorYear_List->selectRow(selection);
    }
}

void ImportPriorYearDialog::keyReleaseEvent(QKeyEvent* e)
{
    ModalWindow::keyReleaseEvent(e);
    if (tableRow() != selection)
        TableSelMethod();
}

void ImportPriorYearDialog::ImportPriorYearDialog_BtnStartNewYear()
{
    if (selection >= 0 && selection < dbVec.size() && dbExists && dbAccess) {
        compsel.clear();
        compksel.clear();
        const QModelIndexList picked = PriorComp_List->selectionModel()->selectedRows();
        for (int i = 0; i < compVec.size(); ++i) {
            bool chosen = false;
            for (const QModelIndex& m : picked)
                chosen = chosen || m.row() == i;
            if (chosen) {
                compsel << compVec.at(i);
                compksel << comppk.value(i);
            }
        }
        if (compsel.isEmpty()) {
            compsel = compVec;
            compksel = comppk;
        }
        if (compsel.removeDuplicates() > 0) {
            fw::AlertRequest a;
            a.windowTitle = QStringLiteral("Import Prior Year Duplicate check.");
            a.messageText = QStringLiteral("Duplicate company is available in the selected company list. Please "
                                           "avoid duplicate companies for the import.");
            a.buttons = {QStringLiteral("OK")};
            a.style = fw::AlertStyle::Critical;
            fw::platform().alert(a);
            compsel.clear();
            compksel.clear();
            return;
        }
        // The database the main window shows stays open while the user
        // looks and chooses; it is closed only now, since a restart may
        // replace it.
        const std::optional<databaseInfo> wasOpen = m_session.openEntry();
        if (m_db.IsReady() && !m_session.requestClose(this))
            return;
        CloseYear(dbVec[selection]);
        compsel.clear();
        if (m_declined) {
            // "No" to a question of the run: nothing was done, the window
            // stays for another choice, and the database is open again.
            if (wasOpen)
                m_session.openAt(*wasOpen);
            m_session.reportChanged();
            return;
        }
    }
    // The menus stay held by the command that runs this window, until it ends.
    m_session.openRecent();
    m_session.reportChanged();
    m_closing = true;
    endModal(StartCode);
}

bool ImportPriorYearDialog::CloseYear(databaseInfo& entry)
{
    NewYearCopy copy(compksel, useUnderScores, &m_db);
    copy.setOwner(this);
    const bool done = copy.CloseYear(entry);
    m_declined = copy.declined();
    return done;
}

void ImportPriorYearDialog::ImportPriorYearDialog_BtnClose()
{
    m_session.reportChanged();
    m_closing = true;
    endModal(CloseCode);
}

void ImportPriorYearDialog::closeEvent(QCloseEvent* e)
{
    // The close box does what Close does.
    if (!m_closing && inModalRun())
        m_session.reportChanged();
    ModalWindow::closeEvent(e);
}

bool ImportPriorYearDialog::markImported(databaseInfo& entry) const
{
    // Where the start-up looks for the new year's file of a listed database:
    // beside it in the usual tree, or in this year's folder.
    FennowickDir next;
    next.SetBaseDir(entry.path());
    next.SetYear(newyear::kThisYear);
    const QString file = entry.newYearFileName(useUnderScores);
    const bool made = fw::fileAccess().exists(next.GetDir() + file) || fw::fileAccess().exists(configDir.GetDir() + file);
    entry.setImported(made);
    return made;
}

void ImportPriorYearDialog::ImportPriorYearDialog_BtnAddDbToList()
{
    const bool locating = selection >= 0 && !dbExists;
    const QString caption =
        locating ? QStringLiteral("Unable to locate database.") : QStringLiteral("Unable to add database to list.");
    AppDatabase& app = dashboard::appDb();

    fw::PanelRequest panel;
    panel.title = QStringLiteral("Add Prior Year Database to List");
    panel.allowedTypes = {QStringLiteral("db")};
    QString folder;
    fw::AccountSettings account = fw::accountSettings();
    if (account.loadFolderPath(kPriorYearFolderKind, folder))
        panel.directory = folder;
    const QString path = fw::platform().openPanel(panel);
    if (path.isEmpty())
        return;
    if (!locating)
        fw::tellNotRemembered(account.saveFolderPath(kPriorYearFolderKind, fwDatabaseHelpers::folderOf(path)),
                              fw::Remembered::Folder);

    std::optional<databaseInfo> checked = VerifyDatabaseToAdd(path, caption);
    if (!checked || checked->name().isEmpty()) {
        RefreshListAndSelect();
        return;
    }
    if (locating)
        app.DeletePriorYearInfo(dbVec.at(selection));
    markImported(*checked);
    app.InsertPriorYearInfo(*checked);
    RefreshListAndSelect(*checked);
}

std::optional<databaseInfo> ImportPriorYearDialog::VerifyDatabaseToAdd(const QString& path, const QString& caption)
{
    databaseInfo entry;
    if (!fwDatabaseHelpers::CanReadFile(path, true, caption, QStringLiteral("Unable to access the database file.")))
        return entry;
    QFile::remove(newyear::temporaryCopyPath()); // left by an earlier version
    newyear::ScratchCopy scratch;
    const QString temp = scratch.path();
    if (!scratch.isValid()
        || !fwDatabaseHelpers::CanAccessFile(temp, true, caption,
                                             QStringLiteral("Unable to create/access the temporary database file.")))
        return entry;

    const fw::sql::FileCopy copied =
        dashboard::copyAsJob(QStringLiteral("Start New Year (Import Prior Year)"), path, temp, this);
    if (copied.state == fw::sql::FileCopy::State::Cancelled)
        return entry;
    const QString notInitialized = QStringLiteral("Unable to initialize the following database:\n\n    ") + path;
    if (!copied.copied()) {
        fw::tellFailure(copied.failure, caption, notInitialized);
        return entry;
    }

    bool backup = false;
    const fw::JobOutcome read = dashboard::withUpgradedFile(
        QStringLiteral("Start New Year (Import Prior Year)"), temp,
        [&](CompanyDatabase& copy) {
            entry.setName(copy.GetName());
            entry.setPath(path);
            entry.setYear(copy.GetYear());
            backup = copy.IsBackup();
        },
        this);
    if (read.cancelled())
        return std::nullopt;
    if (fw::tellFailure(read, caption, notInitialized))
        return std::nullopt;

    const QString year = QString::number(entry.year());
    if (entry.year() == 0) {
        fw::tellFailure(
            fw::Failure::of(fw::Failure::Reason::NotCompanyFile, fw::storage::kNoYearWords, path).leftUnchanged(),
            caption, notInitialized, QStringLiteral("Start New Year (Import Prior Year)"));
        return std::nullopt;
    }
    if (entry.year() == newyear::kThisYear) {
        fwDatabase::fwMessageBox(
            QStringLiteral("Please use the Database Manager."),
            QStringLiteral("The selected database is already for 1095 year ") + QString::number(newyear::kThisYear)
                + QStringLiteral(". Please use the 'Add Database to List' button in the Database Manager (available "
                                 "under the 'File' menu) to access this database."),
            4, QStringLiteral("Start New Year(Import from Prior Year)"), 0x100, false);
        return std::nullopt;
    }
    if (entry.year() > newyear::kThisYear) {
        fwDatabase::fwMessageBox(caption,
                                 QStringLiteral("The selected database is already for 1095 year ") + year
                                     + QStringLiteral("Please use Fennowick 1095 ") + year
                                     + QStringLiteral(" to access the following database:\n\n    .") + path,
                                 4, QString(), 0x200, false);
        return std::nullopt;
    }
    if (backup) {
        fw::AlertRequest a;
        a.windowTitle = kImportPriorTitle;
        a.messageText = QStringLiteral("Warning! File appears to be a database backup! Continue anyway?");
        a.informativeText =
            QStringLiteral("The following database to add appears to be a backup of another database:\n\n    ") + path
            + QStringLiteral("\n\nAdding a backup into the Prior Year Database is not recommended, only the original "
                             "database file should be added to the list.\n\n        Original Database: ")
            + entry.name()
            + QStringLiteral("\n\nDo you want to add this database to the Prior Year Database List anyway?");
        a.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        a.style = fw::AlertStyle::Warning;
        if (fw::platform().alert(a) != fw::AlertFirstButtonReturn)
            return std::nullopt;
    }
    return entry;
}

void ImportPriorYearDialog::ImportPriorYearDialog_BtnFindDB()
{
    int code = 2;
    QStringList picked;
    while (code == 2) {
        FindDatabaseFrame find(this);
        find.SetDbYear(newyear::kPriorYear);
        code = find.runModal();
        picked = find.picked();
    }
    if (code != FindDatabaseFrame::AddCode || picked.isEmpty())
        return;
    AppDatabase& app = dashboard::appDb();
    int inserted = 0;
    for (const QString& path : picked) {
        std::optional<databaseInfo> checked = VerifyDatabaseToAdd(path, QStringLiteral("Unable to add database to list."));
        if (!checked || checked->name().isEmpty())
            continue;
        markImported(*checked);
        if (app.InsertPriorYearInfo(*checked))
            ++inserted;
    }
    if (inserted > 0)
        RefreshListAndSelect();
}

void ImportPriorYearDialog::ImportPriorYearDialog_BtnRemoveFromList()
{
    if (selection < 0 || selection >= dbVec.size())
        return;
    const int answer = fwDatabase::fwMessageBox(
        QStringLiteral("Remove database from list?"),
        QStringLiteral("Are you sure you want to remove the selected database from the list?\n\n\nNOTE: This list is "
                       "automatically populated with the list of databases from the prior year version of Fennowick "
                       "1095. This means that if you remove a database from this list, it may be automatically added "
                       "back into the list the next time you open the 'Start New Year (Import Prior Year)' screen."),
        10, QStringLiteral("Start New Year(Import from Prior Year)"), 0x400, false);
    if (answer == 16)
        return;
    dashboard::appDb().DeletePriorYearInfo(dbVec.at(selection));
    PriorYear_List->clearSelection();
    selection = -1;
    RefreshListAndSelect();
}

void ImportPriorYearBox(fw::CompanySession& session)
{
    // The open database stays open (and shown) while the window is up: Start
    // closes it just before a copy, and Close leaves it as it was.
    int code = ImportPriorYearDialog::CloseCode;
    {
        ImportPriorYearDialog dialog(session);
        code = dialog.runModal();
    }
    if (code == ImportPriorYearDialog::StartCode) {
        if (!session.requestClose())
            return;
        session.openRecent();
        session.reportChanged();
    }
}

void installNewYearHooks()
{
    AppDelegate::hooks().importPriorYearBox = [](fw::CompanySession& session) { ImportPriorYearBox(session); };
}
