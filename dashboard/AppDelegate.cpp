// The main window's life: its hooks, launch and quit, and the editors and
// other windows it opens.

#include "dashboard/AppDelegate.h"
#include "dashboard/LostDatabases.h"
#include "app/AccountSettings.h"
#include "dashboard/AppDelegateShared.h"
#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/RecordAccess.h"
#include "app/StartupGlobals.h"
#include "app/Teller.h"
#include "app/UpdateCheck.h"
#include "app/fwDatabaseHelpers.h"
#include "convert/FamilyConversion.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DeleteDialogs.h"
#include "dashboard/FamilyPopup.h"
#include "dashboard/RowLists.h"
#include "dashboard/LoginDialog.h"
#include "dashboard/NewCompanyFrame.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/RowTextModel.h"
#include "platform/InstallSettings.h"
#include "platform/JobProgress.h"
#include "platform/Platform.h"
#include "records/TransmittalParts.h"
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
#include <unistd.h>

using dashboard::appTitle;
using dashboard::kThisYearText;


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

AppDelegate::AppDelegate(QWidget* parent, CompanyDatabase* file)
    : QMainWindow(parent), m_ownDb(file ? nullptr : std::make_unique<CompanyDatabase>()),
      m_companyDb(file ? file : m_ownDb.get())
{
    setObjectName(QStringLiteral("AppDelegate"));
    makeSession();
    buildWindow();
    buildMenus();
    CreateDatabaseDialog::installFactory();
    applicationWillFinishLaunching();
    restoreAccountChoices();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    fw::SessionEndWatch::Answers session;
    session.ended = [this] { endSession(); };
    session.endNow = [this] { endSessionNow(); };
    session.saveWork = [this](fw::SaveWorkRequest& request) { answerSaveWork(request); };
    // The program's own quits close this window first (Quit, the last
    // window's close); one that comes while it is up is the session
    // manager's.
    session.quitFromOutside = [this] { return isVisible(); };
    m_sessionEndWatch = std::make_unique<fw::SessionEndWatch>(std::move(session));
}

void AppDelegate::makeSession()
{
    m_session = new fw::CompanySession(*m_companyDb, this, this);
    using Session = fw::CompanySession;
    m_session->readChoiceFrom([this] {
        return Session::Choice{chosenEmployers(), shownFamily(), chosenEmployees(), listedEmployees()};
    });
    m_session->setOpener({[this](const databaseInfo& entry) { return OpenDatabaseAt(entry); },
                          [this] { return OpenRecentDatabase(); }});
    connect(m_session, &Session::employerSaved, this, &AppDelegate::showSavedEmployer);
    connect(m_session, &Session::employeeSaved, this, &AppDelegate::showSavedEmployee);
    connect(m_session, &Session::employersChanged, this, [this](fw::FormFamily family) {
        FillCompanyList(family);
        SelectCompany();
    });
    connect(m_session, &Session::employeesChanged, this, [this](fw::FormFamily family) {
        // The list keeps its choice by key as it is read again.
        FillRecipientList(family);
        SelectRecipient();
    });
    connect(m_session, &Session::changed, this, &AppDelegate::Refresh);
    connect(m_session, &Session::menusHeld, this, [this](bool held) { EnableMenus(!held); });
    connect(m_session, &Session::closed, this, &AppDelegate::fileClosed);
}

void AppDelegate::restoreAccountChoices()
{
    // This login account's own: where its window was, how it sorts.
    fw::AccountSettings account = fw::accountSettings();
    CompanySort = account.value(kEmployerSortSetting) == QLatin1String("1") ? 1 : 0;
    recipientSort_ = account.value(kEmployeeSortSetting) == QLatin1String("1") ? 1 : 0;
    Sort_Emp_Ascen->setChecked(recipientSort_ == 0);
    Sort_Emp_Desc->setChecked(recipientSort_ == 1);
    if (const int step = account.value(kFontStepSetting).toInt(); step != 0)
        setFontStep(step);
    fw::placeWindow(this, kMainWindowPlace);
}

AppDelegate::~AppDelegate()
{
    // The windows still holding the session find it gone rather than a
    // window half torn down.
    disconnect(m_session, nullptr, this, nullptr);
    m_session->readChoiceFrom({});
    m_session->setOpener({});
    for (QPointer<QWidget>* w : {&CmpyGenInfo, &CmpyAleInfo, &RecipGenInfo, &RecipAleInfo, &efileframe}) {
        if (*w)
            disconnect(w->data(), nullptr, this, nullptr);
        delete w->data();
    }
    delete mes_view;
    delete m_session;
    if (m_desktopFont)
        QApplication::setFont(*m_desktopFont);
    // A file opened in an object handed over ends with the window, as one in
    // its own object does.
    if (!m_ownDb)
        m_companyDb->Close();
}


fw::CompanyFile AppDelegate::openFile() const
{
    return m_companyDb->opening();
}

bool AppDelegate::employerEditorAvailable(fw::FormFamily family) const
{
    return bool(hooks().makeEditor[editorKind(true, family)]);
}

bool AppDelegate::recipientEditorAvailable(fw::FormFamily family) const
{
    return bool(hooks().makeEditor[editorKind(false, family)]);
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

std::optional<fw::FormFamily> AppDelegate::shownFamily() const
{
    return dashboard::familyShownIn(CompanyType);
}

bool AppDelegate::hasOpenDatabase() const
{
    return dashboard::appDb().IsReady() && companyDatabase().IsReady();
}


// ---------------------------------------------------------------------------
// Launch, close, quit

void AppDelegate::applicationWillFinishLaunching()
{
    QString shortTitle = appTitle();
    shortTitle.replace(kThisYearText, QString());
    About_1095->setText(QStringLiteral("&About ") + shortTitle.trimmed());
    setWindowTitle(appTitle());
    if (!mes_view)
        mes_view = new fwDatabase;
    m_takenEmployers.clear();
    reloadTable(Empr_Sel, {}, {});
    reloadTable(Emp_Sel, {}, {});

    // The pop-ups are filled again once launched; filling them now keeps the
    // lists usable for a window that is driven before that.
    dashboard::fillFamilyPopup(CompanyType);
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
        if (Utils().CheckInternet() && hooks().checkForUpdates(*m_session, false))
            return false;
    } else {
        // The start-up check never holds up the window: it starts once the
        // window is up with its lists (the network stack alone costs a
        // noticeable part of a start), its network part runs on a worker
        // thread, and only what it finds is shown, when it comes.
        QTimer::singleShot(0, this, [this] {
            Vers(m_session).LatestVersionInBackground(this, [this](bool patchOpened) {
                // Closed as Quit closes it, each window asking about its
                // changes; a quit with this window up is the session's end.
                if (patchOpened && close())
                    QCoreApplication::quit();
            });
        });
    }
    // The pop-ups (filled when the window was made) start over before the
    // recent file opens; opening it shows its family and fills the lists,
    // once: at tens of thousands of employees a second fill was most of the
    // start.
    dashboard::showFamilyIn(CompanyType, fw::FormFamily::GEN);
    AllStatus->setCurrentIndex(0);
    // A company file a stopped run put in place and never listed is offered
    // back before the last database opens (it may be that one, renamed).
    dashboard::offerLostDatabases();
    m_launching = true;
    m_heldAtLaunch = {};
    const bool opened = OpenRecentDatabase() && hasOpenDatabase();
    m_launching = false;
    if (!opened)
        FillCompanyList(shownFamily());
    Refresh();
    EnableMenus(false);
    // The state of the year's forms and how to register for e-filing: told
    // on the year's first start, not at every start.
    QWidget* info = !FirstRunOfTheYear          ? nullptr
        : hooks().makeInformationWindow ? hooks().makeInformationWindow()
                                        : new InformationDialog;
    if (info) {
        if (auto* modal = qobject_cast<ModalWindow*>(info))
            modal->runModal();
        else
            fw::platform().runModal(info, InformationDialog::ContinueCode);
        delete info;
    }
    if (hooks().tellLeftByStoppedRuns)
        hooks().tellLeftByStoppedRuns();
    if (m_heldAtLaunch) {
        // Once, over the window, which works without it meanwhile.
        const std::optional<databaseInfo> recent = fw::accountSettings().recentDatabase();
        const QString name = recent && !recent->name().isEmpty() ? recent->name() : QStringLiteral("(no name)");
        if (m_heldAtLaunch.reason == fw::Failure::Reason::InUse)
            fwDatabase::fwMessageBox(
                QStringLiteral("Your last database was not opened."),
                QStringLiteral("The database you worked in last, %1, was not opened. %2\n\nFennowick 1095 starts "
                               "without a database open. Open it from Open Database in the File menu once it is "
                               "free, or open another one.")
                    .arg(name, m_heldAtLaunch.words),
                4, appTitle(), 0x100, false);
        else
            fw::tellFailure(m_heldAtLaunch, QStringLiteral("Your last database was not opened."),
                            QStringLiteral("The database you worked in last, %1, was not opened; Fennowick 1095 "
                                           "starts without a database open.")
                                .arg(name),
                            appTitle());
        m_heldAtLaunch = {};
    }
    EnableMenus(true);
    Refresh();
    if (hooks().launched)
        hooks().launched(*this);
    return true;
}

bool AppDelegate::CloseFrames()
{
    // The in-use mark (told when it cannot be cleared), the window's dialogs
    // (the print's error list, the database manager), then every editor and
    // the E-File window through their own close, so unsaved changes are
    // offered for saving.
    m_session->clearInUse();
    return m_session->closeModalDialogs() && CloseEditors();
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    CloseFrames();
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    fw::keepPlace(this, kMainWindowPlace);
    CloseFrames();
}

void AppDelegate::endSession()
{
    if (m_sessionEnding)
        return;
    m_sessionEnding = true;
    fw::JobProgress::cancelEvery();
    fw::platform().endModalRuns();
    // Once every run has ended and every job has undone its work (their
    // waits are modal runs of their own), from the window's own event loop.
    // The windows go asking nothing, and the program ends whatever any other
    // window would say to a quit.
    fw::whenFree(this, [this] {
        m_session->closeWindowsAtSessionEnd();
        m_session->clearInUse();
        if (companyDatabase().IsReady())
            companyDatabase().Close();
        fw::keepPlace(this, kMainWindowPlace);
        QCoreApplication::exit(0);
    });
}

void AppDelegate::endSessionNow()
{
    // Runs from the window's event loop, never inside a statement of the
    // window's connection. A job may still work in the file on a connection
    // of its own: the window's mark is not waited for, and the job's
    // unfinished change is the next opening's to undo, as after a crash.
    m_sessionEnding = true;
    const bool jobUp = fw::modalUp();
    if (companyDatabase().IsReady())
        companyDatabase().db().setBusyTimeout(0);
    fw::JobProgress::cancelEvery();
    fw::platform().endModalRuns();
    m_session->closeWindowsAtSessionEnd();
    if (companyDatabase().IsReady()) {
        m_session->clearInUse();
        companyDatabase().Close();
    }
    ::_exit(jobUp ? 1 : 0);
}

void AppDelegate::answerSaveWork(fw::SaveWorkRequest& request)
{
    // Nothing to ask about: the session goes on without a question.
    if (m_sessionEnding || !m_session->holdsUnsavedChanges())
        return;
    // No question may be shown: nothing is saved unasked, and nothing is
    // closed or dropped by the request itself; the windows keep their
    // changes until the session's end, which may never come (a logout
    // cancelled, a checkpoint).
    if (!request.allowsInteraction())
        return;
    if (m_session->askBeforeSessionEnds())
        request.release();
    else
        request.cancel();
}

bool AppDelegate::CloseEditors()
{
    return m_session->closeWindows();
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
    fw::keepPlace(this, kMainWindowPlace);
    e->accept();
}

void AppDelegate::keyReleaseEvent(QKeyEvent* e)
{
    QMainWindow::keyReleaseEvent(e);
    // A key no control took: the window catches up with what keys changed.
    // Typing in the employee search, or data reported changed, reads the list
    // again; a key that only moved the choice (an arrow, Ctrl+A) takes the
    // choice in and leaves the list standing.
    const bool employerMoved = !sameKeys(chosenEmployers(), m_takenEmployers)
        || (!m_takenEmployers.isEmpty() && m_takenEmployersFamily != shownFamily());
    if (employerMoved || !m_recipientFill || !(*m_recipientFill == recipientFillNow(shownFamily()))) {
        const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
        SelectCompany();
    } else if (m_employeeChoiceUntaken) {
        SelectRecipient();
    }
}


// ---------------------------------------------------------------------------
// Editors and the other windows opened from here

AppDelegate::EditorKind AppDelegate::editorKind(bool employer, fw::FormFamily family)
{
    if (employer)
        return family == fw::FormFamily::ALE ? CompanyALE : CompanyGEN;
    return family == fw::FormFamily::ALE ? RecipientALE : RecipientGEN;
}

bool AppDelegate::editorOpen(EditorKind kind) const
{
    // An editor is hidden as it ends, before it tells this window; one the
    // window no longer holds, or that was closed, is not open.
    const QWidget* w = editor(kind);
    return w && w->isVisible();
}

bool AppDelegate::anEditorOpen() const
{
    for (EditorKind kind : {CompanyGEN, CompanyALE, RecipientGEN, RecipientALE}) {
        if (editorOpen(kind))
            return true;
    }
    return false;
}

void AppDelegate::openEditor(bool employer, fw::FormFamily family, bool edit)
{
    const EditorKind which = editorKind(employer, family);
    if (hooks().makeEditor[which]) {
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
        if (!*ref) {
            fw::EditorChoice choice;
            choice.edit = edit;
            choice.employer = chosenEmployers().value(0, -1);
            choice.record = employer ? choice.employer : chosenEmployees().value(0, -1);
            choice.file = openFile();
            choice.session = m_session;
            *ref = hooks().makeEditor[which](choice);
        }
        if (*ref) {
            // Asked before the file is let go of, in the order of the kinds.
            m_session->enlist(*ref, which);
            watchEditor(*ref);
            (*ref)->show();
            (*ref)->raise();
            (*ref)->activateWindow();
            applyCommandState();
        }
    }
    if (!employer)
        FillCompanyList(shownFamily());
}

bool AppDelegate::raiseOpenEditor()
{
    for (EditorKind kind : {CompanyGEN, CompanyALE, RecipientGEN, RecipientALE}) {
        if (editorOpen(kind)) {
            QWidget* w = editor(kind);
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

void AppDelegate::watchEditor(QWidget* w)
{
    // Installing twice would filter twice; removing first keeps one.
    w->removeEventFilter(this);
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, &AppDelegate::applyCommandState, Qt::UniqueConnection);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
        for (EditorKind kind : {CompanyGEN, CompanyALE, RecipientGEN, RecipientALE}) {
            if (editor(kind) == watched) {
                applyCommandState();
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void AppDelegate::setTestFlagFromCatalogue()
{
    // The catalogue is keyed by path: two databases may share a name.
    const fw::CompanyFile file = openFile();
    if (!file.isOpen() || !dashboard::appDb().IsReady())
        return;
    bool test = false;
    for (const databaseInfo& e : dashboard::appDb().SelectDatabaseList()) {
        if (e.path() == file.path()) {
            test = e.testfile() == 1;
            break;
        }
    }
    file.setTestFile(test);
}

void AppDelegate::EFile()
{
    // An e-file carries the chosen employees' forms: with none there is
    // nothing to file, and an empty transmittal is never written; only a
    // Form 1094-C marked CORRECTED goes alone (the window's Create asks).
    bool unread = false;
    if (!takeChosenEmployer() || (!takeChosenEmployees() && !transmittalGoesAlone(unread))) {
        // A read that failed was told.
        if (!unread)
            sayNoEmployeeChosen(QStringLiteral("E-File"));
        return;
    }
    setTestFlagFromCatalogue();
    if (efileframe && efileframe->isVisible()) {
        efileframe->raise();
        return;
    }
    if (!hooks().makeEFileFrame)
        return;
    // A window that was closed is made anew, so it reads its row again.
    if (efileframe)
        efileframe->deleteLater();
    efileframe = hooks().makeEFileFrame(*m_session);
    if (efileframe) {
        // Asked after the editors.
        m_session->enlist(efileframe, RecipientALE + 1);
        efileframe->show();
    }
}

bool AppDelegate::transmittalGoesAlone(bool& unread)
{
    unread = false;
    if (shownFamily() != fw::FormFamily::ALE || m_takenEmployers.isEmpty() || !m_companyDb || !m_companyDb->IsReady())
        return false;
    CompanyALEInfo employer;
    CompanyDatabase& db = *m_companyDb;
    // A read that fails is told, and the command does nothing more.
    unread = !fw::readForWindow(&db,
                                {QStringLiteral("The employer could not be read."), QStringLiteral("The employer"),
                                 QStringLiteral("E-File"), QStringLiteral("stop; nothing is filed")},
                                [&] {
                                    employer = db.getCompanyALEInfo(m_takenEmployers.first());
                                    return true;
                                },
                                m_session);
    return !unread && fw::goesAlone(employer);
}

void AppDelegate::ImportEmployee()
{
    if (raiseOpenEditor())
        return;
    const std::optional<fw::FormFamily> family = shownFamily();
    {
        const CommandsHeld held(*this);
        if (family && hooks().runEmployeeImport)
            hooks().runEmployeeImport(*m_session, *family, chosenEmployers().value(0, -1));
    }
    FillCompanyList(family);
    FillRecipientList(family);
    Refresh();
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::ImportEmployerCommand()
{
    {
        const fw::MenusHeld menus = m_session->holdMenus();
        const CommandsHeld held(*this);
        if (hooks().importEmployer)
            hooks().importEmployer(*m_session);
    }
    FillCompanyList(shownFamily());
    Refresh();
}

void AppDelegate::Admin()
{
    if (openFile().login().getUserType() == 1) {
        if (!hooks().runAdminDialog)
            return;
        {
            const CommandsHeld held(*this);
            hooks().runAdminDialog(*m_session);
        }
        Refresh();
        return;
    }
    fwDatabase::fwMessageBox(QStringLiteral("Administrator Login Required"),
                             QStringLiteral("Please login as an Administrator to access Admin."), 4, appTitle(),
                             0x400, false);
}
