// The 1095-C employee window behind the real main window: New, Update and a
// double-click open it, and after Add the main window selects the new
// employee alone.
#include "app/AppDatabase.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

// Runs the real main window against a company file and a list of databases made in a test's own
// folder. init() builds the shared state the window reads (editor hooks, configDir,
// ControlledTempDir, the startup database), and makeDatabase() then writes the company file and
// enters it in the list. Each test opens that entry, selects the employer, opens the employee
// window through a control of the main window, and checks both the window and the list behind it.
// The order matters: the list of databases has to be initialised before makeDatabase() adds to it,
// and the entry has to exist before OpenDatabase().
class TestAleEmployeeDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> env;
    std::unique_ptr<editortest::ScriptedBoxes> boxes;

    // Needs init() to have run, as it takes its path from env and writes to dashboard::appDb().
    // The returned entry is what OpenDatabase() is given.
    databaseInfo makeDatabase()
    {
        const QString path = env->path(QStringLiteral("dbs/Acme 2025.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        CompanyDatabase db;
        if (!db.Init(path, false, false, true, QStringLiteral("Acme")))
            qFatal("fixture database");
        db.SetName(QStringLiteral("Acme"));
        db.SetYear(2025);
        CompanyALEInfo c;
        c.setName(QStringLiteral("Acme Inc"));
        db.insertCompanyALEInfo(c);
        // Brown goes in before Adams on purpose: the list shows Adams first, so a test that finds
        // Brown on row 1 (counting from 0) has seen sorting by name and not the order of
        // insertion.
        for (const char* last : {"Brown", "Adams"}) {
            RecipientALEInfo r;
            r.setName(QStringLiteral("Pat"));
            r.setLName(QString::fromLatin1(last));
            r.setCompany_FK(c.getPK());
            db.insertALERecipientInfo(r);
        }
        // Closed here so that the main window is the one that holds the file open during the test.
        db.Close();
        databaseInfo e;
        e.setName(QStringLiteral("Acme"));
        e.setPath(path);
        e.setYear(2025);
        dashboard::appDb().InsertDatabaseInfo(e);
        return e;
    }

private slots:
    void init()
    {
        env = std::make_unique<fw::test::TestEnv>();
        // The hooks are static and outlive a test, so they are emptied before the one maker these
        // tests need is installed.
        AppDelegate::hooks() = AppDelegate::Hooks();
        installAleEmployeeEditor(AppDelegate::hooks().makeEditor[AppDelegate::RecipientALE]);
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        boxes = std::make_unique<editortest::ScriptedBoxes>();
        ControlledTempDir = configDir.GetConfigDir();
        // The database object has to be set before appDb() is used on the next line, and its path
        // needs ControlledTempDir, which in turn needs configDir.Init().
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        QVERIFY(dashboard::appDb().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false));
    }

    // The environment goes last, because the paths held by the globals and used by the databases
    // lie inside it.
    void cleanup()
    {
        resetStartupGlobals();
        boxes.reset();
        AppDelegate::hooks() = AppDelegate::Hooks();
        env.reset();
    }

    void newAddAndReselect()
    {
        const databaseInfo e = makeDatabase();
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        w.CompanyTypeChanged();
        QVERIFY(w.OpenDatabase(e));
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
        QVERIFY(w.New_Emp_B->isEnabled());

        w.New_Emp_B->click();
        // A QPointer turns null when the window is deleted, which is what the check after
        // runDeferredDeletes() relies on.
        QPointer<RecipientAleInfoDetails> editor = qobject_cast<RecipientAleInfoDetails*>(w.recipAleInfo());
        QVERIFY(editor);
        QVERIFY(!editor->isEditMode());
        QVERIFY(w.editorOpen(AppDelegate::RecipientALE));

        const QList<QPair<const char*, const char*>> typed = {
            {"FName", "Cleo"}, {"LName", "Cole"}, {"SSN", "123456788"}, {"Addr", "1 Elm St"},
            {"City", "Akron"}, {"ZIP", "44301"},  {"Country", "US"},     {"Alll1", "1A"}};
        for (const auto& [name, text] : typed) {
            QLineEdit* f = editor->findChild<QLineEdit*>(QString::fromLatin1(name));
            f->setFocus();
            // Typed over what a new employee's window puts there (the country "US").
            f->selectAll();
            QTest::keyClicks(f, QString::fromLatin1(text));
        }
        editor->findChild<QComboBox*>("State")->setCurrentText("Ohio-OH");
        editor->findChild<QPushButton*>("AddBtn")->click();
        QVERIFY(boxes->boxes.isEmpty());
        // Add closes the editor for the main window at once; the object itself is expected gone
        // only after the deferred deletes have run below.
        QVERIFY(!w.editorOpen(AppDelegate::RecipientALE));
        // The two employees of makeDatabase() and the one just added.
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 3);
        QCOMPARE(fw::test::selectedRowTexts(w.Emp_Sel), QStringList{"Cole, Cleo "});
        QVERIFY(w.New_Emp_B->isEnabled());
        editortest::runDeferredDeletes();
        QVERIFY(editor.isNull());
        QVERIFY(!w.recipAleInfo());
    }

    void updateAndDoubleClickOpenTheSelectedEmployee_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Update") << false;
        QTest::newRow("double-click") << true;
    }

    void updateAndDoubleClickOpenTheSelectedEmployee()
    {
        QFETCH(bool, doubleClick);
        const databaseInfo e = makeDatabase();
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        w.CompanyTypeChanged();
        QVERIFY(w.OpenDatabase(e));
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
        // The list is ordered by last name: Brown is the second row.
        w.Emp_Sel->selectRow(1);
        if (doubleClick) {
            // The double-click path carries its own row in the index, so Emp_table() is not called
            // first as it is for Update.
            emit w.Emp_Sel->doubleClicked(w.Emp_Sel->model()->index(1, 0));
        } else {
            w.Emp_table();
            w.Update_Emp_B->click();
        }
        auto* editor = qobject_cast<RecipientAleInfoDetails*>(w.recipAleInfo());
        QVERIFY(editor);
        QVERIFY(editor->isEditMode());
        QCOMPARE(editor->findChild<QLineEdit*>("LName")->text(), QString("Brown"));
        // The index counts from 0, so 1 is Brown, and Previous is enabled because Adams comes
        // before.
        QCOMPARE(editor->currentIndex(), 1);
        QVERIFY(editor->findChild<QPushButton*>("PrevBtn")->isEnabled());
        editor->findChild<QPushButton*>("Cancel")->click();
        QVERIFY(!w.editorOpen(AppDelegate::RecipientALE));
        editortest::runDeferredDeletes();
        QVERIFY(!w.recipAleInfo());
    }
};

FW_TEST_MAIN(TestAleEmployeeDashboard)
#include "tst_aleemployeedashboard.moc"
