#include "app/Configuration_Setup.h"

#include "app/FileAccess.h"
#include "app/fwDatabaseHelpers.h"
#include "app/fwMessageDialog.h"
#include "platform/Folders.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

namespace {
QPushButton* setupButton(QWidget* parent, const char* name, const QString& title)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

Configuration_Setup::Configuration_Setup(QWidget* parent)
    : ModalWindow(StayOpen, parent)
{
    setObjectName(QStringLiteral("Configuration_Setup"));
    setWindowTitle(QStringLiteral("Fennowick 1095 Setup"));
    setContentSize(560, 330);

    auto* heading = new QLabel(QStringLiteral("Data Directory Setup"), this);
    heading->setObjectName(QStringLiteral("Setup_Title"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);
    placeAt(heading, 20, 14, 520, 24);

    m_listOfFiles = new QPlainTextEdit(this);
    m_listOfFiles->setObjectName(QStringLiteral("ListOfFiles"));
    m_listOfFiles->setReadOnly(true);
    placeAt(m_listOfFiles, 20, 44, 520, 170);

    auto* pathLabel = new QLabel(QStringLiteral("Data files will be saved in:"), this);
    pathLabel->setObjectName(QStringLiteral("Dir_Path_Label"));
    placeAt(pathLabel, 20, 222, 520, 20);

    m_dirPath = new QLineEdit(this);
    m_dirPath->setObjectName(QStringLiteral("Dir_Path"));
    m_dirPath->setReadOnly(true);
    placeAt(m_dirPath, 20, 244, 520, 26);

    m_default = setupButton(this, "Default_btn", QStringLiteral("Use Default"));
    m_choose = setupButton(this, "Choose_btn", QStringLiteral("Choose..."));
    m_cancel = setupButton(this, "Cancel_btn", QStringLiteral("Cancel"));
    m_finish = setupButton(this, "Finish_btn", QStringLiteral("Finish"));
    placeAt(m_default, 20, 286, 110, 30);
    placeAt(m_choose, 138, 286, 110, 30);
    placeAt(m_cancel, 322, 286, 100, 30);
    placeAt(m_finish, 430, 286, 110, 30);

    connect(m_default, &QPushButton::clicked, this, &Configuration_Setup::Defult);
    connect(m_choose, &QPushButton::clicked, this, &Configuration_Setup::Choose_Dir);
    connect(m_finish, &QPushButton::clicked, this, &Configuration_Setup::Finish_sel);
    connect(m_cancel, &QPushButton::clicked, this, &Configuration_Setup::Cancel_Setup);
    setReturnButton(m_finish);

    windowDidLoad();
}

std::function<void(int)>& Configuration_Setup::exitProcess()
{
    static std::function<void(int)> fn = [](int status) { std::exit(status); };
    return fn;
}

QString Configuration_Setup::explanationText()
{
    return QStringLiteral(
        "In order to run, Fennowick 1095 needs a place to save 1095 information. Please choose a folder in your "
        "home folder (the default is your Documents folder) in which to save the necessary data files.\n\n    "
        "Using the default folder is recommended.\n\n    New databases can later be made in another folder with "
        "'Choose Folder...' in the Create Database window, and a database can be moved with 'Move Database' in the "
        "Database Manager (File menu), but it is recommended that you do not change this folder once set.");
}

QString Configuration_Setup::documentsFolder()
{
    return fw::Folders::documents() + QStringLiteral("/");
}

void Configuration_Setup::SetFennowickDir(FennowickDir* directory)
{
    if (!directory)
        return;
    m_defaultDir = FennowickDir();
    m_defaultDir.SetYear(directory->year());
    if (directory->dir().size() == 1)
        directory->setDir(QString());
    m_defaultDir.setDir(directory->dir());
    m_haveDefault = true;
    windowDidLoad();
}

void Configuration_Setup::windowDidLoad()
{
    m_listOfFiles->setPlainText(explanationText());
    m_selectdir = documentsFolder();
    if (m_haveDefault) {
        m_configDir1 = m_defaultDir;
    } else {
        m_configDir1 = FennowickDir();
        m_configDir1.SetBaseDir(m_selectdir);
        m_configDir1.SetYear(fwYears::ThisYear);
    }
    QString shown = m_configDir1.GetDir();
    if (!shown.startsWith(QLatin1Char('/')))
        shown.prepend(QLatin1Char('/'));
    m_dirPath->setText(shown);
}

void Configuration_Setup::Defult()
{
    m_selectdir = documentsFolder();
    FennowickDir d;
    d.SetBaseDir(m_selectdir);
    d.SetYear(fwYears::ThisYear);
    QString shown = d.GetDir();
    if (!shown.endsWith(QLatin1Char('/')))
        shown += QLatin1Char('/');
    m_dirPath->setText(shown);
    m_configDir1.SetBaseDir(d.GetBaseDir());
}

void Configuration_Setup::Choose_Dir()
{
    fw::PanelRequest request;
    request.title = QStringLiteral("Choose a local directory in which to save configuration information.");
    request.directory = m_dirPath->text();
    QString chosen = fw::platform().chooseFolder(request);
    if (chosen.isEmpty())
        return;
    while (chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    m_selectdir = chosen + QStringLiteral("/");
    m_configDir1.setDir(m_selectdir);
    if (!m_selectdir.isEmpty())
        m_dirPath->setText(m_configDir1.GetDir());
}

void Configuration_Setup::Finish_sel()
{
    // Answer the folder that was tested: after a refusal the window is shown
    // again on the refused folder while the default choice has not been made.
    QString base = m_configDir1.GetBaseDir();
    if (base.isEmpty())
        base = QStringLiteral("/");
    m_selectdir = base;
    const fw::FileAccess& fs = fw::fileAccess();
    // A folder that is not there yet (a new account's Documents folder) is
    // made with the tree; what counts then is the nearest folder that is.
    QString tested = base;
    while (!tested.isEmpty() && tested != QLatin1String("/") && !fs.exists(tested))
        tested = fwDatabaseHelpers::folderOf(tested);
    const int code = fs.isReadable(tested) && fs.isWritable(tested) ? Accepted : Refused;
    finish(code);
}

void Configuration_Setup::finish(int code)
{
    m_ending = true;
    endModal(code);
    m_ending = false;
}

void Configuration_Setup::Cancel_Setup()
{
    int answer = 0;
    {
        fwMessageDialog box;
        box.setCancelButtonLabel(QStringLiteral("No"));
        box.setCaptionInfo(QStringLiteral("Exit Fennowick 1095?"));
        box.setDetails(QStringLiteral("Fennowick 1095 is unable to run without the necessary configuration "
                                      "information. Do you want to exit Fennowick 1095 now?"));
        box.setstyle(10, false);
        box.setImage(0x200);
        answer = box.runModal();
    }
    if (answer == fwMessageDialog::OkYes) {
        exitProcess()(1);
        finish(ExitRequested);
    } else {
        finish(StayOpen);
    }
}

void Configuration_Setup::closeEvent(QCloseEvent* e)
{
    // Closing from the title bar asks the same question as Cancel.
    if (inModalRun() && !m_ending) {
        e->ignore();
        Cancel_Setup();
        return;
    }
    ModalWindow::closeEvent(e);
}
