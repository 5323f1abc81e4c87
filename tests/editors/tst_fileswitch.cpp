// Every way the main window lets go of its company file asks each open
// editor and the E-File window with changes to save them first: Save writes
// into the file the window was opened on and no other, Discard drops the
// change, Cancel leaves the file, the window and the lists as they were. Two
// client files whose records share their keys; each file is read back with
// the sqlite3 program, apart from the program's own reads.
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/ModalWindow.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/UpdateCheck.h"
#include "dashboard/AdminDialog.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/FamilyPopup.h"
#include "dashboard/MaintenanceHooks.h"
#include "dashboard/UserDetailsDialog.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/common/EditorBase.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "efile/ui/EFileFrameController.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/DatabaseHolder.h"
#include "tests/editors/EveryWindow.h"
#include "tests/editors/OpenWindows.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include "tests/support/ChildProcess.h"
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

using editortest::Window;
using editortest::dumpOf;
using editortest::factsOf;
using editortest::makeCompanyFile;
using editortest::choose;
using editortest::openChanged;

enum class Switch { Open, Close, Create, Restore, Quit };
enum class Answer { Save = 2, Cancel = 8, Discard = 16 };

} // namespace

Q_DECLARE_METATYPE(Switch)
Q_DECLARE_METATYPE(Answer)

class TestFileSwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> env;
    std::unique_ptr<editortest::ScriptedBoxes> boxes;
    databaseInfo alpha, bravo;

    databaseInfo catalogued(const QString& name, const QString& city)
    {
        databaseInfo e;
        e.setName(name);
        e.setPath(env->path(QStringLiteral("dbs/%1 2025.db").arg(name)));
        e.setYear(2025);
        QDir().mkpath(QFileInfo(e.path()).absolutePath());
        makeCompanyFile(e.path(), city);
        dashboard::appDb().InsertDatabaseInfo(e);
        return e;
    }


    // Each window with a change, answered each way.
    static void windowsAndAnswers()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Answer>("answer");
        for (Window w : {Window::AleEmployee, Window::AleEmployer, Window::GenEmployer, Window::GenRecipient, Window::EFile})
            for (auto [a, name] : {std::pair{Answer::Save, "Save"}, std::pair{Answer::Discard, "Discard"},
                                   std::pair{Answer::Cancel, "Cancel"}})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(factsOf(w).name), QLatin1String(name))))
                    << w << a;
    }

    void switchAsks(Switch how)
    {
        QFETCH(Window, window);
        QFETCH(Answer, answer);
        auto w = std::make_unique<AppDelegate>();
        QVERIFY(w->OpenDatabase(alpha));
        QPointer<QWidget> shown = openChanged(*w, window);
        QVERIFY(shown && shown->isVisible());
        const QStringList alphaBefore = dumpOf(alpha.path());
        const QStringList bravoBefore = dumpOf(bravo.path());
        const int employersListed = w->Empr_Sel->model()->rowCount();
        boxes->boxes.clear();
        boxes->answers << int(answer);
        // The E-File window's Save keeps what its Create would: its check
        // lists the transmitter's errors first (the file holds none), and
        // Continue Anyway keeps the row.
        if (window == Window::EFile && answer == Answer::Save)
            env->platform().answerAlert(fw::AlertFirstButtonReturn + 1);
        bool quit = false;

        switch (how) {
        case Switch::Open: w->OpenDatabase(bravo); break;
        case Switch::Close: w->CloseDB_Fm(); break;
        case Switch::Create:
            if (answer != Answer::Cancel)
                env->platform().answerModalCode(1001); // the new file's window, cancelled
            w->CreateDatabase();
            break;
        case Switch::Restore:
            if (answer != Answer::Cancel) {
                boxes->answers << 16;                   // no backup first
                env->platform().answerOpenPanel({});   // no backup chosen
            }
            DatabaseBackup::Restore_DB(w->session());
            break;
        case Switch::Quit: quit = w->close(); break;
        }
        editortest::runDeferredDeletes();

        QVERIFY(!boxes->boxes.isEmpty());
        QCOMPARE(boxes->boxes.first().caption, QStringLiteral("Save before closing?"));
        // The question says why the window closes: the file is let go of.
        QVERIFY2(boxes->boxes.first().details.contains(QStringLiteral("before the company file is closed")),
                 qPrintable(boxes->boxes.first().details));
        // Whatever the answer, the other file gains nothing.
        QCOMPARE(dumpOf(bravo.path()), bravoBefore);
        const QStringList alphaAfter = dumpOf(alpha.path());
        if (answer == Answer::Cancel) {
            QVERIFY(shown && shown->isVisible());
            QCOMPARE(alphaAfter, alphaBefore);
            QCOMPARE(w->companyDatabase().GetPath(), alpha.path());
            QVERIFY(!quit);
            QCOMPARE(w->Empr_Sel->model()->rowCount(), employersListed);
            return;
        }
        QVERIFY(!shown || !shown->isVisible());
        if (answer == Answer::Discard) {
            QCOMPARE(alphaAfter, alphaBefore);
        } else {
            QVERIFY2(alphaAfter != alphaBefore && alphaAfter.join(u'\n').contains(QStringLiteral("Springfield")),
                     "the change was saved into its own file");
        }
        if (how == Switch::Open)
            QCOMPARE(w->companyDatabase().GetPath(), bravo.path());
        QCOMPARE(quit, how == Switch::Quit);
    }

private slots:
    void openAsksEachWindowWithChanges_data() { windowsAndAnswers(); }
    void openAsksEachWindowWithChanges() { switchAsks(Switch::Open); }
    void closeAsksEachWindowWithChanges_data() { windowsAndAnswers(); }
    void closeAsksEachWindowWithChanges() { switchAsks(Switch::Close); }
    void createAsksEachWindowWithChanges_data() { windowsAndAnswers(); }
    void createAsksEachWindowWithChanges() { switchAsks(Switch::Create); }
    void restoreAsksEachWindowWithChanges_data() { windowsAndAnswers(); }
    void restoreAsksEachWindowWithChanges() { switchAsks(Switch::Restore); }
    void quitAsksEachWindowWithChanges_data() { windowsAndAnswers(); }
    void quitAsksEachWindowWithChanges() { switchAsks(Switch::Quit); }

    // A close asked while one of the window's own dialogs is up (from the
    // event loop, or by the dialog itself): the
    // dialog ends as its close box ends it, then the editor is asked, then
    // the file closes. The dialog that asks keeps running, and so does a
    // dialog of another main window.
    void aCloseFirstEndsTheWindowsDialogs_data()
    {
        QTest::addColumn<bool>("dialogAsks");
        QTest::newRow("asked from elsewhere") << false;
        QTest::newRow("asked by the dialog") << true;
    }

    void aCloseFirstEndsTheWindowsDialogs()
    {
        QFETCH(bool, dialogAsks);
        AppDelegate other;
        auto w = std::make_unique<AppDelegate>();
        QVERIFY(w->OpenDatabase(alpha));
        QPointer<QWidget> editor = openChanged(*w, Window::AleEmployee);
        QVERIFY(editor && editor->isVisible());
        boxes->boxes.clear();
        boxes->answers << int(Answer::Discard);
        bool closed = false;
        constexpr int kOtherGoesOn = 1234;
        // The other window's dialog is up throughout; inside it, this
        // window's Database Manager.
        env->platform().answerModal([&](QWidget*) {
            env->platform().answerModal([&](QWidget* manager) {
                closed = w->session().requestClose(dialogAsks ? manager : nullptr);
                return int(DatabaseManagerDialog::OpenCode);
            });
            w->DatabaseManager();
            return kOtherGoesOn;
        });
        ModalWindow otherDialog(1000, &other);
        QCOMPARE(otherDialog.runModal(), kOtherGoesOn);
        editortest::runDeferredDeletes();

        QVERIFY(closed);
        QVERIFY(!editor || !editor->isVisible());
        if (dialogAsks) {
            // Its Open went on after the close: the file it had chosen (the
            // one open before) is opened again.
            QCOMPARE(w->companyDatabase().GetPath(), alpha.path());
        } else {
            QVERIFY(!w->companyDatabase().IsReady());
            QCOMPARE(w->Db_name->text(), QStringLiteral("Not Open"));
        }
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes.first().caption, QStringLiteral("Save before closing?"));
        const QList<fw::test::ShownWindow>& runs = env->platform().modals;
        const auto manager = std::find_if(runs.begin(), runs.end(), [](const fw::test::ShownWindow& s) {
            return s.className == QLatin1String("DatabaseManagerDialog");
        });
        QVERIFY(manager != runs.end());
        QCOMPARE(manager->result,
                 dialogAsks ? int(DatabaseManagerDialog::OpenCode) : int(DatabaseManagerDialog::CloseCode));
        QVERIFY(env->platform().allAnswersUsed());
    }

    // A second close asked while the first one's question is up (from the
    // event loop, as a queued command would) asks nothing and is refused;
    // the first goes on as the answer says.
    void aSecondCloseDuringTheFirstsQuestionIsRefused_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Discard") << Answer::Discard;
        QTest::newRow("Cancel") << Answer::Cancel;
    }

    void aSecondCloseDuringTheFirstsQuestionIsRefused()
    {
        QFETCH(Answer, answer);
        auto w = std::make_unique<AppDelegate>();
        QVERIFY(w->OpenDatabase(alpha));
        QPointer<QWidget> editor = openChanged(*w, Window::AleEmployee);
        QVERIFY(editor && editor->isVisible());
        int closes = 0;
        connect(&w->session(), &fw::CompanySession::closed, w.get(), [&] { ++closes; });
        std::optional<bool> second;
        boxes->boxes.clear();
        boxes->answers << int(answer);
        boxes->whileUp = [&](const editortest::Box&) {
            if (!second)
                second = w->session().requestClose();
        };
        w->CloseDB_FM->trigger();
        boxes->whileUp = {};
        editortest::runDeferredDeletes();

        QCOMPARE(second, std::optional<bool>(false));
        QCOMPARE(boxes->boxes.size(), 1);
        const bool kept = answer == Answer::Cancel;
        QCOMPARE(closes, kept ? 0 : 1);
        QCOMPARE(w->companyDatabase().IsReady(), kept);
        QCOMPARE(bool(editor && editor->isVisible()), kept);
        // A close asked once the first has ended is asked as any other.
        if (kept) {
            boxes->answers << int(Answer::Discard);
            QVERIFY(w->session().requestClose());
            QVERIFY(!w->companyDatabase().IsReady());
        }
    }

    // A box with two named buttons holds the menus of the main window whose
    // work asks it, and no other's: with a second window made after the
    // first (so the last one made), the first window's update check that
    // cannot reach the server holds the first's menus alone while its box
    // is up, and gives them back.
    void aTwoButtonBoxHoldsItsOwnWindowsMenus()
    {
        // The program's own boxes from the start, as each window is made.
        AppMessageBoxes real;
        fw::setMessageBoxService(&real);
        const auto scripted = qScopeGuard([&] { fw::setMessageBoxService(boxes.get()); });
        auto first = std::make_unique<AppDelegate>();
        QVERIFY(first->OpenDatabase(alpha));
        auto second = std::make_unique<AppDelegate>();
        QVERIFY(second->OpenDatabase(bravo));
        const auto fileMenus = [&] { return std::pair{first->FileMenu->isEnabled(), second->FileMenu->isEnabled()}; };
        std::optional<std::pair<bool, bool>> whileUp;
        env->platform().answerModal([&](QWidget* box) {
            whileUp = fileMenus();
            return qobject_cast<ModalWindow*>(box) ? qobject_cast<ModalWindow*>(box)->closeCode() : -1;
        });
        QVERIFY(!Vers(&first->session()).CheckDownloadedVersion(env->path(QStringLiteral("none.db")), false, true));
        QVERIFY(env->platform().allAnswersUsed());
        QVERIFY(env->platform().modals.value(0).texts.join(u'\n').contains(QStringLiteral("Unable to check for updates.")));
        QCOMPARE(whileUp, (std::optional{std::pair{false, true}}));
        QCOMPARE(fileMenus(), (std::pair{true, true}));
    }

    // Whether an employer window colours its employer's faults as it opens
    // is its own main window's: one closed in another main window leaves the
    // first one's employer window opening as before, uncoloured, until an
    // employer window of its own has closed.
    void theEmployerCheckOnOpeningIsTheWindowsOwn()
    {
        {
            CompanyDatabase db;
            QVERIFY(db.Init(alpha.path(), false, false, false, QString()));
            CompanyGENInfo c = db.getCompanyInfo(dashboard::listEmployers(db, fw::FormFamily::GEN, QString(), 0).value(0).key);
            c.setZip(QStringLiteral("199"));
            QVERIFY(db.updateCompanyInfo(c));
            db.Close();
        }
        auto first = std::make_unique<AppDelegate>();
        QVERIFY(first->OpenDatabase(alpha));
        auto second = std::make_unique<AppDelegate>();
        QVERIFY(second->OpenDatabase(bravo));
        const auto openEmployer = [](AppDelegate& w) -> QPointer<QWidget> {
            choose(w, fw::FormFamily::GEN, false);
            w.openEditor(true, fw::FormFamily::GEN, true);
            return w.cmpyGenInfo();
        };
        const auto zipShownFailed = [](QWidget* editor) {
            return fw::EditorBase::isShownFailed(editor->findChild<QLineEdit*>(QStringLiteral("Zip_ForeignPostalCode_txt")));
        };
        QPointer<QWidget> other = openEmployer(*second);
        QVERIFY(other);
        other->close();
        editortest::runDeferredDeletes();
        QVERIFY(second->session().checksEmployerOnOpening());

        QPointer<QWidget> editor = openEmployer(*first);
        QVERIFY(editor);
        QVERIFY(!zipShownFailed(editor));
        editor->close();
        editortest::runDeferredDeletes();
        editor = openEmployer(*first);
        QVERIFY(editor);
        QVERIFY(zipShownFailed(editor));
        editor->close();
    }

    void init()
    {
        env = std::make_unique<fw::test::TestEnv>();
        QVERIFY(editortest::setUpEveryWindow(*env));
        boxes = std::make_unique<editortest::ScriptedBoxes>();
        alpha = catalogued(QStringLiteral("Alpha"), QStringLiteral("Dayton"));
        bravo = catalogued(QStringLiteral("Bravo"), QStringLiteral("Dayton"));
    }

    void cleanup()
    {
        editortest::runDeferredDeletes();
        resetStartupGlobals();
        boxes.reset();
        AppDelegate::hooks() = AppDelegate::Hooks();
        env.reset();
    }

    // View > Increase/Decrease Font Size reach every control of a window
    // left open meanwhile: the fixed-pitch grids, the headings drawn larger
    // or smaller than the rest and the instruction links included, and a
    // grid column still takes its longest entry.
    void everyControlFollowsTheFontSize_data()
    {
        QTest::addColumn<Window>("window");
        for (Window w : {Window::AleEmployee, Window::AleEmployer, Window::GenEmployer, Window::GenRecipient, Window::EFile})
            QTest::newRow(factsOf(w).name) << w;
    }

    void everyControlFollowsTheFontSize()
    {
        QFETCH(Window, window);
        auto w = std::make_unique<AppDelegate>();
        QVERIFY(w->OpenDatabase(alpha));
        QPointer<QWidget> shown = openChanged(*w, window);
        QVERIFY(shown);
        auto sizes = [&] {
            QCoreApplication::sendPostedEvents();
            QHash<QWidget*, int> px;
            for (QWidget* top : {shown.data(), static_cast<QWidget*>(w.get())})
                for (QWidget* c : top->findChildren<QWidget*>())
                    if (c->isVisibleTo(top) && !c->inherits("QTableCornerButton")) // a corner with no text
                        px.insert(c, QFontInfo(c->font()).pixelSize());
            return px;
        };
        const QHash<QWidget*, int> before = sizes();
        w->IncreaseFont->trigger();
        w->IncreaseFont->trigger();
        w->IncreaseFont->trigger();
        const QHash<QWidget*, int> larger = sizes();
        for (QWidget* c : before.keys())
            QVERIFY2(larger.value(c) > before.value(c),
                     qPrintable(QStringLiteral("%1 \"%2\" stays at %3 px")
                                    .arg(QLatin1String(c->metaObject()->className()), c->objectName())
                                    .arg(before.value(c))));
        if (window == Window::AleEmployee) {
            auto* amount = shown->findChild<QLineEdit*>(QStringLiteral("All2"));
            QVERIFY(amount);
            QVERIFY(amount->minimumWidth() > amount->fontMetrics().horizontalAdvance(QStringLiteral("3500.00")));
        }
        for (int i = 0; i < 3; ++i)
            w->DecreaseFont->trigger();
        const QHash<QWidget*, int> back = sizes();
        for (QWidget* c : before.keys())
            QVERIFY2(back.value(c) == before.value(c),
                     qPrintable(QStringLiteral("%1 \"%2\" at %3 px, not %4")
                                    .arg(QLatin1String(c->metaObject()->className()), c->objectName())
                                    .arg(back.value(c))
                                    .arg(before.value(c))));
        boxes->answers << int(Answer::Discard);
        shown->close();
    }

    // A window that outlived its file (the file closed and another opened
    // on the same connection without asking it) writes into neither.
    void aWindowLeftOverFromAnotherFileStoresNothing_data()
    {
        QTest::addColumn<Window>("window");
        for (Window w : {Window::AleEmployee, Window::AleEmployer, Window::GenEmployer, Window::GenRecipient})
            QTest::newRow(factsOf(w).name) << w;
    }

    void aWindowLeftOverFromAnotherFileStoresNothing()
    {
        QFETCH(Window, window);
        auto w = std::make_unique<AppDelegate>();
        QVERIFY(w->OpenDatabase(alpha));
        QPointer<QWidget> shown = openChanged(*w, window);
        QVERIFY(shown);
        CompanyDatabase& db = w->companyDatabase();
        db.Close();
        QVERIFY(db.Init(bravo.path(), true, true, true, bravo.name()));
        const QStringList alphaBefore = dumpOf(alpha.path());
        const QStringList bravoBefore = dumpOf(bravo.path());
        boxes->boxes.clear();
        env->platform().answerModal([](QWidget* dialog) {
            if (auto* go = dialog->findChild<QPushButton*>(QStringLiteral("ContinueAnyway")))
                go->click();
            return -1;
        });
        shown->findChild<QPushButton*>(QLatin1String(factsOf(window).update))->click();
        QCOMPARE(dumpOf(bravo.path()), bravoBefore);
        QCOMPARE(dumpOf(alpha.path()), alphaBefore);
        QVERIFY(!boxes->boxes.isEmpty());
        QVERIFY2(boxes->boxes.last().details.contains(QStringLiteral("is no longer open")),
                 qPrintable(boxes->boxes.last().details));
        QVERIFY(shown && shown->isVisible());
        // Closing it now drops the change without a file to save into.
        boxes->answers << int(Answer::Discard);
        shown->close();
        db.Close();
    }

    // The run keeps one holder of its long-lived databases, made once and
    // never replaced: the start-up's main window opens its files in the
    // holder's company database object, the holder keeps the application
    // database, and the file ends with the window.
    void theRunsHolderKeepsTheWindowsDatabases()
    {
        DatabaseHolder* holder = startupHolder();
        QVERIFY(holder);
        QCOMPARE(holder->appDatabase(), startupAppDatabase());
        CompanyDatabase& runs = holder->companyDatabase();
        {
            AppDelegate w(nullptr, &runs);
            QCOMPARE(&w.companyDatabase(), &runs);
            QVERIFY(w.OpenDatabase(alpha));
            QVERIFY(runs.IsReady());
            QCOMPARE(runs.GetPath(), alpha.path());
            QVERIFY(&w.session().database() == &runs);
            QVERIFY(w.OpenDatabase(bravo));
            QCOMPARE(&w.companyDatabase(), &runs);
            QCOMPARE(runs.GetPath(), bravo.path());
            // A new application database goes to the same holder.
            setStartupAppDatabase(std::make_unique<AppDatabase>());
            QCOMPARE(startupHolder(), holder);
            QCOMPARE(holder->appDatabase(), startupAppDatabase());
        }
        QVERIFY(!runs.IsReady());
        // A window made without one keeps its own.
        AppDelegate own;
        QVERIFY(&own.companyDatabase() != &runs);
        QVERIFY(&own.session().database() != &runs);
    }

    // Each main window reads and writes the file it opened and no other:
    // with a second window open on another file (made after the first, so
    // the last one made), the first one's list, backup, Delete Employees,
    // user accounts and restore all act on its own file, and the other file
    // does not change in any row.
    void aMainWindowActsOnItsOwnFileAlone()
    {
        {
            CompanyDatabase other;
            QVERIFY(other.Init(bravo.path(), false, false, false, QString()));
            RecipientALEInfo young = other.getALERecipientInfo(0);
            QCOMPARE(young.getLName(), QStringLiteral("Adams"));
            young.setName(QStringLiteral("Pat"));
            young.setLName(QStringLiteral("Young"));
            young.setSSN(QStringLiteral("123-45-6780"));
            QVERIFY(other.insertALERecipientInfo(young));
            other.Close();
        }
        auto first = std::make_unique<AppDelegate>();
        QVERIFY(first->OpenDatabase(alpha));
        auto second = std::make_unique<AppDelegate>();
        QVERIFY(second->OpenDatabase(bravo));
        QCOMPARE(first->companyDatabase().GetPath(), alpha.path());
        QCOMPARE(second->companyDatabase().GetPath(), bravo.path());
        const QStringList bravoBefore = dumpOf(bravo.path());
        const QStringList alphaBefore = dumpOf(alpha.path());
        QVERIFY(bravoBefore != alphaBefore);

        // The list: alpha's one employee, not bravo's two.
        choose(*first, fw::FormFamily::ALE, true);
        choose(*second, fw::FormFamily::ALE, false);
        QCOMPARE(first->listedEmployees().size(), 1);
        QCOMPARE(second->listedEmployees().size(), 2);
        QCOMPARE(first->chosenEmployees().size(), 1);

        // A backup of the first window's file: a copy of alpha.
        const QString backup = env->path(QStringLiteral("backups/Alpha backup.db"));
        QVERIFY(QDir().mkpath(QFileInfo(backup).absolutePath()));
        env->platform().answerModalClick(QStringLiteral("Continue"));
        env->platform().answerSavePanel(backup);
        first->Backup_DB->trigger();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(dumpOf(backup), alphaBefore);

        // Delete Employees: from alpha alone.
        env->platform().answerModalClick(QStringLiteral("Delete"));
        first->DeleteRecipient();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(first->companyDatabase().db().scalar(QStringLiteral("select count(*) from recipient_C_1;")).toInt(),
                 0);
        QCOMPARE(first->listedEmployees().size(), 0);
        QCOMPARE(dumpOf(bravo.path()), bravoBefore);

        // A user account added through the first window's Admin.
        Login_Info admin = first->openFile().login();
        admin.setUserType(1);
        QVERIFY(first->openFile().setLogin(admin));
        env->platform().answerModal([this](QWidget* window) {
            auto* accounts = qobject_cast<AdminDialog*>(window);
            if (!accounts)
                return -1;
            env->platform().answerModal([](QWidget* details) {
                if (auto* d = qobject_cast<UserDetailsDialog*>(details)) {
                    d->UserName->setText(QStringLiteral("kim"));
                    d->Password->setText(QStringLiteral("pw-kim"));
                    d->RePasword->setText(QStringLiteral("pw-kim"));
                    d->AddUser->click();
                }
                return -1;
            });
            accounts->Add->click();
            accounts->Close->click();
            return -1;
        });
        first->Admin();
        QVERIFY(env->platform().allAnswersUsed());
        QVERIFY(first->companyDatabase().isNameTaken(QStringLiteral("kim")));
        QVERIFY(!second->companyDatabase().isNameTaken(QStringLiteral("kim")));
        QCOMPARE(dumpOf(bravo.path()), bravoBefore);

        // Restore of the first window's file from its backup: alpha as it
        // was, open again in the first window, listed there.
        boxes->boxes.clear();
        boxes->answers << int(Answer::Discard); // no backup first
        env->platform().answerOpenPanel(backup);
        first->Restore_DB->trigger();
        QVERIFY(env->platform().allAnswersUsed());
        QVERIFY2(!boxes->boxes.isEmpty() && boxes->boxes.last().details.contains(QStringLiteral("Successfully restored")),
                 qPrintable(boxes->boxes.isEmpty() ? QString() : boxes->boxes.last().details));
        QCOMPARE(dumpOf(alpha.path()), alphaBefore);
        QCOMPARE(first->companyDatabase().GetPath(), alpha.path());
        // Opened again by the first window itself, which lists it at once.
        QCOMPARE(first->listedEmployees().size(), 1);

        QCOMPARE(dumpOf(bravo.path()), bravoBefore);
        QCOMPARE(second->companyDatabase().GetPath(), bravo.path());
        choose(*second, fw::FormFamily::ALE, false);
        QCOMPARE(second->listedEmployees().size(), 2);
    }
};

FW_TEST_MAIN(TestFileSwitch)
#include "tst_fileswitch.moc"
