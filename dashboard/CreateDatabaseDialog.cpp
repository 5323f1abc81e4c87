/*
 * Runs the dialog that names, places and creates a company database file for the tax year in
 * fwYears::ThisYear. The folder in dir, the name field and useUnderscores together give the path
 * in Comp_Path, and a change of name or folder goes through rebuildPath, so the path on display is
 * the one Create_DB uses. Create_DB checks before it writes: name, existing file, folder access
 * and directory tree, then a pending note in the list, the file itself and its list entry. A
 * failure is reported and leaves the dialog open; success fills dbInfo and ends the modal run with
 * CreatedCode.
 */
#include "dashboard/CreateDatabaseDialog.h"
#include "app/AccountSettings.h"

#include "app/AppDatabase.h"
#include "app/FennowickDir.h"
#include "app/FileAccess.h"
#include "app/LengthLimit.h"
#include "app/Teller.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "platform/Platform.h"
#include "platform/SharedFolder.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>

namespace {

// Holds no year, because databasePath appends the year to whatever name it is given.
const QString kDefaultName = QStringLiteral("Fennowick 1095 Database");
const QString kNotCreated = QStringLiteral("Unable to create the 1095 Company Database.");

// The Database Manager's steps, which tests stop a run at.
void listStep(const char* what)
{
    // The hook may be unset, so it is tested before the call. Create_DB reports "noted", "made"
    // and "listed" in that order, but only "made" when the list is not ready.
    if (DatabaseManagerDialog::stepDone())
        DatabaseManagerDialog::stepDone()(QLatin1String(what));
}

// Both the constructor and Choose_Dir get dir from here, so a remembered folder and a freshly
// chosen one are turned into a year folder in the same way.
QString yearFolderOf(const QString& base)
{
    FennowickDir d;
    d.SetBaseDir(base);
    d.SetYear(fwYears::ThisYear);
    return d.GetDir();
}

// Adapts the dialog to the interface the database helpers ask for. It owns the dialog by value, so
// GetDatabaseInfo still answers after runModal has returned, for as long as the Window lives.
class Window : public fwDatabaseHelpers::CreateDatabaseWindow {
public:
    int runModal() override { return dialog.runModal(); }
    databaseInfo GetDatabaseInfo() const override { return dialog.GetDatabaseInfo(); }
    CreateDatabaseDialog dialog;
};

} // namespace

CreateDatabaseDialog::CreateDatabaseDialog(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("CreateDatabaseDialog"));
    setWindowTitle(tr("Create Database"));

    Comp_Name = new QLineEdit(this);
    Comp_Name->setObjectName(QStringLiteral("Comp_Name"));
    Pay_Year = new QLineEdit(this);
    Pay_Year->setObjectName(QStringLiteral("Pay_Year"));
    Comp_Dir = new QLineEdit(this);
    Comp_Dir->setObjectName(QStringLiteral("Comp_Dir"));
    Comp_Path = new QLineEdit(this);
    Comp_Path->setObjectName(QStringLiteral("Comp_Path"));
    // These three only show derived values. They are line edits rather than labels, so a long path
    // can still be scrolled and copied.
    for (QLineEdit* display : {Pay_Year, Comp_Dir, Comp_Path}) {
        display->setReadOnly(true);
        display->setFrame(false);
        display->setStyleSheet(QStringLiteral("background: palette(window);"));
    }
    CreateDB = new QPushButton(tr("Create"), this);
    CreateDB->setObjectName(QStringLiteral("CreateDB"));
    Cancel = new QPushButton(tr("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    ChooseDir = new QPushButton(tr("Choose Folder..."), this);
    ChooseDir->setObjectName(QStringLiteral("Choose_Dir"));

    auto* form = new QFormLayout;
    form->addRow(tr("Database Name:"), Comp_Name);
    form->addRow(tr("Tax Year:"), Pay_Year);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Comp_Dir, 1);
    folderRow->addWidget(ChooseDir);
    form->addRow(tr("Folder:"), folderRow);
    form->addRow(tr("File:"), Comp_Path);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    buttons->addWidget(CreateDB);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons);
    setMinimumWidth(620);

    // For display only: databasePath and Create_DB take the year from fwYears::ThisYear, not from
    // this field.
    Pay_Year->setText(QString::number(fwYears::ThisYear));
    // Read once, before the first path is built. The default name, the displayed path and later
    // rebuilds then all follow the same setting while the dialog lives.
    useUnderscores = dashboard::useUnderscoresInDatabasePath();

    QString start = dashboard::configYearDir();
    QString remembered;
    // The remembered folder wins over the configured one only if it still exists; a folder since
    // removed or on an absent drive falls back to configYearDir().
    if (fw::accountSettings().loadFolderPath(FolderKind, remembered) && fw::fileAccess().exists(remembered))
        start = remembered;
    dir = yearFolderOf(start);

    const QString name = defaultName(dir, useUnderscores);
    {
        const QSignalBlocker block(Comp_Name);
        Comp_Name->setText(name);
    }
    fw::limitLength(Comp_Name, NameLimit);
    rebuildPath(dir, name);
    showFolder(dir);
    CreateDB->setEnabled(true);
    // The name is what the user came to type: it opens focused and selected,
    // so the first key replaces the proposed name and a space types a blank
    // instead of pressing Create.
    Comp_Name->setFocus();
    Comp_Name->selectAll();
    setReturnButton(CreateDB);

    // Connected after the fields are filled, so the set-up above runs none of these slots and has
    // to build the path and enable Create itself.
    connect(Comp_Name, &QLineEdit::textChanged, this, &CreateDatabaseDialog::nameChanged);
    connect(Comp_Name, &QLineEdit::editingFinished, this, &CreateDatabaseDialog::DBname);
    connect(CreateDB, &QPushButton::clicked, this, &CreateDatabaseDialog::Create_DB);
    connect(Cancel, &QPushButton::clicked, this, &CreateDatabaseDialog::Cancel_CreateDB);
    connect(ChooseDir, &QPushButton::clicked, this, &CreateDatabaseDialog::Choose_Dir);
}

// No separator is put between folder and file, so folder must already end in one. With the year
// 2024, folder "/my data/" and name "Acme Inc" give "/my data/Acme Inc 2024.db", or "/my
// data/Acme_Inc_2024.db" with underscores.
QString CreateDatabaseDialog::databasePath(const QString& folder, const QString& name, bool underscores)
{
    QString file = name + QStringLiteral(" ") + QString::number(fwYears::ThisYear) + QStringLiteral(".db");
    if (underscores)
        file.replace(QLatin1Char(' '), QLatin1Char('_'));
    return folder + file;
}

QString CreateDatabaseDialog::defaultName(const QString& folder, bool underscores)
{
    // A name is taken if its file exists or if the list already has an entry under it, perhaps for
    // a file in another folder. When the list is not ready, only the file counts.
    auto taken = [&](const QString& n) {
        if (fw::fileAccess().exists(databasePath(folder, n, underscores)))
            return true;
        databaseInfo e;
        return dashboard::appDb().IsReady() && dashboard::appDb().SelectDatabaseInfo(e, n);
    };
    QString name = kDefaultName;
    // Numbering starts at 2: the plain name is tried first, then "Fennowick 1095 Database 2", then
    // "Fennowick 1095 Database 3", until one is free both on disk and in the list.
    for (int k = 2; taken(name); ++k)
        name = kDefaultName + QStringLiteral(" ") + QString::number(k);
    return name;
}

void CreateDatabaseDialog::installFactory()
{
    // Each call makes a new Window, so the proposed name and folder are worked out afresh every
    // time the dialog is opened.
    fwDatabaseHelpers::createDatabaseFactory() = [] { return std::make_unique<Window>(); };
}

namespace {

// A path display asks for the width of its whole text, so the window grows
// to show the file's name rather than cut it; past a screen's worth it
// scrolls, showing its start.
void widenToText(QLineEdit* display)
{
    constexpr int kMost = 1000;
    // Two average characters are added as a margin for the field's own edges. A text 400 pixels
    // wide with 8-pixel characters asks for 416; one of 1200 asks for 1216 and is held to 1000.
    const int wanted = display->fontMetrics().horizontalAdvance(display->text()) + 2 * display->fontMetrics().averageCharWidth();
    display->setMinimumWidth(std::min(wanted, kMost));
    display->setCursorPosition(0);
}

} // namespace

void CreateDatabaseDialog::rebuildPath(const QString& folder, const QString& name)
{
    Comp_Path->setText(databasePath(folder, name, useUnderscores));
    widenToText(Comp_Path);
}

void CreateDatabaseDialog::showFolder(const QString& folder)
{
    Comp_Dir->setText(folder);
    widenToText(Comp_Dir);
}

// Keeps Create in step with the name: off, and no longer the Return button, while the name is
// blank. It acts only when the state changes, so typing a second letter touches nothing.
void CreateDatabaseDialog::followName()
{
    const QString trimmed = Comp_Name->text().trimmed();
    const bool usable = !trimmed.isEmpty() && trimmed != QLatin1String(" ");
    if (usable && !CreateDB->isEnabled()) {
        CreateDB->setEnabled(true);
        setReturnButton(CreateDB);
    } else if (!usable && CreateDB->isEnabled()) {
        CreateDB->setEnabled(false);
        setReturnButton(nullptr);
    }
}

void CreateDatabaseDialog::nameChanged()
{
    // The path uses the trimmed name while the field keeps what was typed; trimming the field here
    // would take away a blank before the next word could follow it.
    rebuildPath(Comp_Dir->text(), Comp_Name->text().trimmed());
    followName();
}

void CreateDatabaseDialog::DBname()
{
    // Once editing is finished the field itself is tidied: outer blanks go and at most NameLimit
    // characters stay.
    const QString name = Comp_Name->text().trimmed().left(NameLimit);
    {
        // Without the blocker setText would run nameChanged, which does the same rebuilding as the
        // two calls below.
        const QSignalBlocker block(Comp_Name);
        Comp_Name->setText(name);
    }
    rebuildPath(dir, name);
    followName();
    if (CreateDB->isEnabled())
        setReturnButton(CreateDB);
}

void CreateDatabaseDialog::Choose_Dir()
{
    fw::PanelRequest request;
    request.title = QStringLiteral("Choose a Folder");
    request.directory = dir;
    request.prompt = QStringLiteral("Choose");
    const QString chosen = fw::platform().chooseFolder(request);
    // An empty answer means no folder was chosen; the folder, the path and the remembered setting
    // all stay as they were.
    if (chosen.isEmpty())
        return;
    // Every folder later derived from the data directory lies under this one.
    dashboard::setConfigBaseDir(chosen);
    dir = yearFolderOf(chosen);
    rebuildPath(dir, Comp_Name->text().trimmed());
    // The year folder may not exist before Create_DB has run, and the constructor ignores a
    // remembered folder that is missing, so the chosen folder is saved in its place until then.
    fw::tellNotRemembered(fw::accountSettings().saveFolderPath(FolderKind, fw::fileAccess().exists(dir) ? dir : chosen),
                          fw::Remembered::Folder);
    showFolder(dir);
}

void CreateDatabaseDialog::Create_DB()
{
    const QString name = Comp_Name->text().trimmed();
    databaseInfo candidate;
    candidate.setName(name);
    QString message;
    if (!candidate.ValidateName(message)) {
        fwDatabase::NewMessageDialog(QString(), QStringLiteral("Unable to create the 1095 Database."), 4, message,
                                     false, false);
        Comp_Name->setFocus();
        return;
    }
    // Taken from the display, which rebuildPath keeps equal to databasePath for the current folder
    // and name.
    const QString path = Comp_Path->text();
    // The removals of path further down rely on this test: beyond it, the file at path is taken to
    // be the one made here, not an earlier database.
    if (fw::fileAccess().exists(path)) {
        fwDatabase::fwMessageBox(
            QString(),
            QStringLiteral("The database you are trying to create appears to already exist. If it's not in the "
                           "Database List, you can add it to the list with the 'Add Database to List' button in the "
                           "Database Manager."),
            4, QStringLiteral("Database already exists"), 0x200, false);
        return;
    }
    const QString notCreated = QStringLiteral("The company database was not created:\n\n    ") + path;
    // A folder this account may not write in is named with its owner and
    // group before anything is made there.
    if (const QString denied = fw::folderAccessProblem(dir); !denied.isEmpty()) {
        fw::tellFailure(fw::Failure::of(fw::Failure::Reason::NoAccess, denied, dir), kNotCreated, notCreated);
        return;
    }
    FennowickDir tree;
    tree.SetBaseDir(dir);
    tree.SetYear(fwYears::ThisYear);
    if (!tree.Init()) {
        // errno is copied at once, because building the message and asking for the access words
        // can overwrite it.
        const int err = errno;
        const QString details = QStringLiteral(
            "Unable to initialize the Fennowick Directory.\n\n        To resolve this issue, please choose a "
            "different directory or have a system administrator provide you with Read & Write access for ")
            + tree.AccessWords();
        fw::tellFailure(fw::failureOfErrno(err, dir), kNotCreated, details);
        return;
    }
    databaseInfo made;
    made.setName(name);
    made.setYear(fwYears::ThisYear);
    made.setPath(path);
    // The new file has no employer yet, so its list entry starts with an empty EIN and company
    // name.
    made.setFed_Id(QString());
    made.setCompany_Name(QString());
    made.setTestfile(0);
    // The list learns of the file before it is made, so that a run stopped
    // before the list names it is offered back at the next start; a list
    // that cannot note it (a full disk) stops here, nothing made.
    AppDatabase& app = dashboard::appDb();
    // Asked once, so that noting, dropping and listing agree. When the list is not ready the file
    // is still made, but no list entry is written.
    const bool listing = app.IsReady();
    if (listing) {
        if (const fw::Failure unnoted = app.NotePendingListing(QString(), made); unnoted.failed()) {
            fw::tellFailure(unnoted, kNotCreated, notCreated);
            return;
        }
        listStep("noted");
    }
    CompanyDatabase db;
    // The window stays up after a failure, so that another folder can be chosen.
    if (!db.Init(path, true, true, true, name)) {
        if (listing)
            app.DropPendingListing(path);
        fw::tellFailure(db, kNotCreated, notCreated);
        return;
    }
    {
        // A file that could not take its name and year is not kept.
        const fw::sql::FailureWatch watch(db.db());
        db.SetName(name);
        db.SetYear(fwYears::ThisYear);
        if (watch.failed()) {
            // The reason is gathered while the database is still open; closing and removing the
            // file come after it.
            const fw::Failure why = fw::storage::failureOf(path, watch, QString());
            db.Close();
            QFile::remove(path);
            if (listing)
                app.DropPendingListing(path);
            fw::tellFailure(why, kNotCreated, notCreated);
            return;
        }
        // Closed before the list step, which may have to remove the file again.
        db.Close();
    }
    listStep("made");
    // The list names the new file in one checked step; a list that cannot
    // take it (a full disk) keeps no file it does not name: the new file,
    // empty yet, goes.
    if (listing) {
        if (const fw::Failure unlisted = app.ReplaceDatabaseInfo(QString(), made); unlisted.failed()) {
            QFile::remove(path);
            app.DropPendingListing(path);
            fw::tellFailure(unlisted, kNotCreated, notCreated);
            return;
        }
        listStep("listed");
    }
    // Set before the modal run ends, so a caller that sees CreatedCode finds the new database in
    // GetDatabaseInfo().
    dbInfo = made;
    endModal(CreatedCode);
}

void CreateDatabaseDialog::Cancel_CreateDB()
{
    endModal(CancelCode);
}
