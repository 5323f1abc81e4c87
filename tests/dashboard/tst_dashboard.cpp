// The main window with fixture company databases made through the storage:
// lists, states, editors, opening, closing, creating and deleting.

#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/Preferences.h"
#include "app/BackgroundTask.h"
#include "app/Teller.h"
#include "app/AppMessageBoxes.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "print/jobs/FormPrintJobs.h"
#include "app/Configuration_Setup.h"
#include "app/LengthLimit.h"
#include "dashboard/CloudBackupDialog.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/FindDatabase.h"
#include "dashboard/FindDatabaseFrame.h"
#include "dashboard/HelpLinks.h"
#include "dashboard/ImportPriorYearDialog.h"
#include "dashboard/DeleteDialogs.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/LoginDialog.h"
#include "dashboard/NewCompanyFrame.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/PrintChecks.h"
#include "dashboard/UpgradeJob.h"
#include "editors/forms/FormRules.h"
#include "efile/ui/EFileFrameController.h"
#include "platform/InstallSettings.h"
#include "platform/JobProgress.h"
#include "platform/MessageBoxService.h"
#include "print/FormPages.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RulesVersion.h"
#include "records/UserInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ListRows.h"
#include "tests/support/LogWatch.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/OtherCopy.h"
#include "tests/print/PrintedAt.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ReadFault.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QThread>
#include <atomic>
#include <QBuffer>
#include <QPdfDocument>
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <mutex>

using fw::test::TestEnv;

namespace {

struct Person {
    QString last, first, middle;
    bool validated = true;
    bool printed = false;
};

// What a record needs besides its names to pass its form's rules, which
// the print command's error list applies: a validated fixture passes them,
// one marked not validated fails them.
void completeForTheRules(CompanyGENInfo& c, bool valid)
{
    c.setTaxID1(QStringLiteral("12-3456789"));
    c.setContact(QStringLiteral("Ann"));
    c.setContact1(QStringLiteral("Lee"));
    c.setContactPhone(QStringLiteral("512-555-0142"));
    c.setAddress(QStringLiteral("1 Main St"));
    c.setCity(QStringLiteral("Austin"));
    c.setState(QStringLiteral("Texas-TX"));
    c.setCountry(QStringLiteral("US"));
    c.setZip(valid ? QStringLiteral("78701") : QString());
    c.setIssuerName(QStringLiteral("Lone Star Mutual"));
    c.setIssuerEIN(QStringLiteral("74-1234567"));
}
void completeForTheRules(CompanyALEInfo& c, bool valid)
{
    c.setEIN(QStringLiteral("12-3456789"));
    c.setContact(QStringLiteral("Ann"));
    c.setContact1(QStringLiteral("Lee"));
    c.setContactPhone(QStringLiteral("512-555-0142"));
    c.setStreet(QStringLiteral("1 Main St"));
    c.setCity(QStringLiteral("Austin"));
    c.setState(QStringLiteral("Texas-TX"));
    c.setCountry(QStringLiteral("US"));
    c.setZip(valid ? QStringLiteral("78701") : QString());
}
void completeForTheRules(RecipientGENInfo& r, bool valid)
{
    r.setSSN(QStringLiteral("123-45-6788"));
    r.setStreet(QStringLiteral("2 Oak St"));
    r.setCity(QStringLiteral("Austin"));
    r.setState(QStringLiteral("Texas-TX"));
    r.setCountry(QStringLiteral("US"));
    r.setPolicyOrigin(QStringLiteral("B"));
    r.setZip(valid ? QStringLiteral("78702") : QString());
    // The file record carries at least one covered individual.
    r.setCName6(QStringLiteral("Pat"));
    r.setCLName6(QStringLiteral("Doe"));
    r.setSSN6(QStringLiteral("123-45-6780"));
    r.setAll6(true);
}
void completeForTheRules(RecipientALEInfo& r, bool valid)
{
    r.setSSN(QStringLiteral("123-45-6788"));
    r.setStreet(QStringLiteral("2 Oak St"));
    r.setCity(QStringLiteral("Austin"));
    r.setState(QStringLiteral("Texas-TX"));
    r.setCountry(QStringLiteral("US"));
    r.setAllOffCov(QStringLiteral("1A"));
    r.setZip(valid ? QStringLiteral("78702") : QString());
}

// Refuses write access to chosen paths (the suite may run as root).
class ReadOnlyPaths : public fw::FileAccess {
public:
    QStringList readOnly;
    bool isWritable(const QString& path) const override
    {
        return !readOnly.contains(path) && fw::FileAccess::isWritable(path);
    }
};

// An editor stand-in: a plain window; it may refuse to close, as an editor
// whose save question was answered Cancel does.
class TestEditor : public QWidget {
public:
    bool refuseClose = false;
    int closeAsked = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closeAsked;
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
};

// Watches every control of the main window's commands and notes one that
// is turned on or off (by itself, not with its window) while the window is
// not applying its command state.
class ApplierWatch : public QObject {
public:
    explicit ApplierWatch(AppDelegate& w) : m_w(w)
    {
        for (std::size_t i = 0; i < dashboard::kCommandCount; ++i) {
            const QString name = QString::fromLatin1(dashboard::controlName(dashboard::Command(i)));
            if (auto* a = w.findChild<QAction*>(name)) {
                watchAction(a, name);
            } else if (auto* m = w.findChild<QMenu*>(name)) {
                watchWidget(m);
                watchAction(m->menuAction(), name);
            } else if (auto* c = w.findChild<QWidget*>(name)) {
                watchWidget(c);
            }
        }
    }
    QStringList outside;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) {
            auto* c = static_cast<QWidget*>(o);
            // Its own switch, not its window's (a job disables every window).
            const bool off = c->testAttribute(Qt::WA_ForceDisabled);
            if (off != m_off.value(c) && !m_w.applyingCommandState())
                outside << c->objectName();
            m_off[c] = off;
        }
        return QObject::eventFilter(o, e);
    }

private:
    void watchWidget(QWidget* c)
    {
        m_off[c] = c->testAttribute(Qt::WA_ForceDisabled);
        c->installEventFilter(this);
    }
    void watchAction(QAction* a, const QString& name)
    {
        m_on[a] = a->isEnabled();
        connect(a, &QAction::changed, this, [this, a, name] {
            if (a->isEnabled() != m_on.value(a) && !m_w.applyingCommandState())
                outside << name;
            m_on[a] = a->isEnabled();
        });
    }
    AppDelegate& m_w;
    QHash<QObject*, bool> m_off;
    QHash<QAction*, bool> m_on;
};

} // namespace

// The line of the print's error list for an employer stored without a ZIP.
const char* const kNoZip = "    Employer's ZIP: no ZIP is given: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).";

class TestDashboard : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<AppMessageBoxes> boxes;
    ReadOnlyPaths files;

    AppDatabase& app() { return dashboard::appDb(); }

    // One employer "<name> Inc" with the people as its recipients, through
    // the storage calls of its family.
    template <class Company, class Recipient>
    static void addEmployer(CompanyDatabase& db, const QString& name, bool validated, const QList<Person>& people,
                            bool (CompanyDatabase::*insertCompany)(Company&),
                            bool (CompanyDatabase::*insertRecipient)(Recipient&))
    {
        Company c;
        c.setName(name + QStringLiteral(" Inc"));
        completeForTheRules(c, validated);
        c.setValidated(validated);
        (db.*insertCompany)(c);
        for (const Person& p : people) {
            Recipient r;
            r.setLName(p.last);
            r.setName(p.first);
            r.setMName(p.middle);
            completeForTheRules(r, p.validated);
            r.setValidated(p.validated);
            r.setPrinted(p.printed);
            r.setCompany_FK(c.getPK());
            (db.*insertRecipient)(r);
        }
    }

    // A company database of one employer (family 0: 1094-B, 1: 1094-C) with
    // recipients, catalogued under its name.
    databaseInfo makeDatabase(const QString& name, int family, const QList<Person>& people,
                              bool catalogue = true, int testfile = 0, bool employerValidated = true)
    {
        const QString path = env->path(QStringLiteral("dbs/") + name + QStringLiteral(" 2025.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        fw::test::freshCompanyFile(path);
        CompanyDatabase db;
        if (!db.Init(path, false, false, true, name))
            qFatal("fixture database");
        db.SetName(name);
        db.SetYear(2025);
        // One commit: a thousand people each committed on their own waited
        // on the disk for most of a minute on a busy machine.
        fw::sql::Transaction all(db.db());
        if (family == 0)
            addEmployer(db, name, employerValidated, people, &CompanyDatabase::insertCompanyInfo,
                        &CompanyDatabase::insertGENRecipientInfo);
        else
            addEmployer(db, name, employerValidated, people, &CompanyDatabase::insertCompanyALEInfo,
                        &CompanyDatabase::insertALERecipientInfo);
        if (!all.commit())
            qFatal("fixture database");
        db.Close();
        databaseInfo e;
        e.setName(name);
        e.setPath(path);
        e.setYear(2025);
        e.setTestfile(testfile);
        if (catalogue)
            app().InsertDatabaseInfo(e);
        return e;
    }

    // An account "pat" (password "secret") in the file: its opening asks for
    // a login.
    static bool addAccount(const QString& path)
    {
        CompanyDatabase db;
        if (!db.Init(path, false, false, false, QString()))
            return false;
        UserInfo u;
        u.setUserName(QStringLiteral("pat"));
        u.setPassword(QStringLiteral("secret"));
        u.setUserType(0);
        db.insertUserInfo(u);
        db.Close();
        return true;
    }

    // Changes the stored recipient of that last name (family 0: 1095-B, 1:
    // 1095-C) in a company file; edit takes either record type. False when
    // no such recipient was written.
    template <class Edit>
    static bool editRecipient(const QString& path, int family, const QString& last, const Edit& edit)
    {
        CompanyDatabase db;
        if (!db.Init(path, false, false, false, QString()))
            return false;
        bool written = false;
        if (family == 0) {
            for (const RecipientGENInfo& listed : db.getGENRecipients(0)) {
                RecipientGENInfo r = db.getGENRecipientInfo(listed.getPK());
                if (r.getLName() == last) {
                    edit(r);
                    written = db.updateGENRecipientInfo(r);
                }
            }
        } else {
            for (const RecipientALEInfo& listed : db.getALERecipients(0)) {
                RecipientALEInfo r = db.getALERecipientInfo(listed.getPK());
                if (r.getLName() == last) {
                    edit(r);
                    written = db.updateALERecipientInfo(r);
                }
            }
        }
        db.Close();
        return written;
    }

    // Gives the recipient of that last name one covered person more than
    // the statement's own page holds: a continuation page.
    static bool giveContinuationPage(const QString& path, int family, const QString& last)
    {
        const int row = family == 0 ? 7 : 14;
        return editRecipient(path, family, last, [row, &last](auto& r) {
            r.setFieldValue(QStringLiteral("CName%1").arg(row), QStringLiteral("Kit"));
            r.setFieldValue(QStringLiteral("CLName%1").arg(row), last);
            r.setFieldValue(QStringLiteral("SSN%1").arg(row), QStringLiteral("234-56-7890"));
            r.setFieldValue(QStringLiteral("Jan%1").arg(row), true);
        });
    }

    int inUseOnDisk(const QString& path)
    {
        CompanyDatabase probe;
        if (!probe.Init(path, false, false, false, QString()))
            return -99;
        const int v = probe.GetInUseCount();
        probe.Close();
        return v;
    }

    // The print job's notice that the program's own pages are used, then
    // its panel, cancelled.
    void expectPrintPanel()
    {
        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(false);
    }

    int errorDialogs()
    {
        int n = 0;
        for (const auto& m : env->platform().modals)
            n += m.className == QLatin1String("FormErrorDialog");
        return n;
    }

    void selectEmployer(AppDelegate& w)
    {
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
    }

    void selectRecipients(AppDelegate& w, const QList<int>& rows)
    {
        fw::test::selectRows(w.Emp_Sel, rows);
        w.Emp_table();
    }

    bool on(AppDelegate& w, const char* name)
    {
        if (auto* a = w.findChild<QAction*>(QString::fromLatin1(name)))
            return a->isEnabled();
        auto* c = w.findChild<QWidget*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c->isEnabled();
    }

    static void installAllHooks()
    {
        auto& h = AppDelegate::hooks();
        for (auto& f : h.makeEditor)
            f = [](const fw::EditorChoice&) { return new TestEditor; };
        h.makeEFileFrame = [](fw::CompanySession&) { return new QWidget; };
        h.runEmployeeImport = [](fw::CompanySession&, fw::FormFamily, int) {};
        h.runAdminDialog = [](fw::CompanySession&) {};
        h.importEmployer = [](fw::CompanySession&) {};
        h.importPriorYearBox = [](fw::CompanySession&) {};
        h.backupDatabase = [](fw::CompanySession&) {};
        h.restoreDatabase = [](fw::CompanySession&) {};
        h.downloadCloudBackup = [] {};
        h.runDatabaseManager = [](fw::CompanySession&, databaseInfo&) { return 1010; };
    }

    // A shown, active main window, so that its shortcuts and mnemonics work.
    static bool activate(QWidget& w)
    {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

    static QKeySequence fallbackOf(QKeySequence::StandardKey key)
    {
        return AppDelegate::standardKeys(key).value(0);
    }

    // The letter after the one "&" of a menu text, or a null char.
    static QChar mnemonicOf(const QString& text)
    {
        const int at = int(text.indexOf(QLatin1Char('&')));
        if (at < 0 || at + 1 >= text.size() || text.indexOf(QLatin1Char('&'), at + 1) >= 0)
            return QChar();
        return text.at(at + 1).toLower();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        files.readOnly.clear();
        fw::setFileAccess(&files);
        AppDelegate::hooks() = AppDelegate::Hooks();
        installAllHooks();
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init()); // before the boxes: it announces the new folder
        boxes = std::make_unique<AppMessageBoxes>();
        fw::setMessageBoxService(boxes.get());
        ControlledTempDir = configDir.GetConfigDir();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        QVERIFY(app().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false));
        // This account's own settings (its last database, sort orders).
        auto prefs = std::make_unique<Preferences>();
        QVERIFY(prefs->init(Preferences::defaultLocation()));
        setStartupPrefs(std::move(prefs));
    }

    void cleanup()
    {
        resetStartupGlobals();
        fw::setFileAccess(nullptr);
        fw::setMessageBoxService(nullptr);
        boxes.reset();
        AppDelegate::hooks() = AppDelegate::Hooks();
        dashboard::upgradeJobStarting() = nullptr;
        env.reset();
    }

    // View > Increase/Decrease Font Size: the lists and every other window
    // that keeps the program's font grow and shrink a point at a time, each
    // command is off at its end, and the login account's size comes back.
    void fontSizeCommandsResizeTheWindowsAndAreKept()
    {
        const qreal desktop = QApplication::font().pointSizeF();
        QVERIFY(desktop > 0);
        {
            AppDelegate w;
            QWidget window; // as an editor made meanwhile
            QCOMPARE(w.fontStep(), 0);
            w.IncreaseFont->trigger();
            w.IncreaseFont->trigger();
            // The windows take the program's font as the event loop runs.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(w.Emp_Sel->font().pointSizeF(), desktop + 2);
            QCOMPARE(w.Empr_Sel->font().pointSizeF(), desktop + 2);
            QCOMPARE(window.font().pointSizeF(), desktop + 2);
            w.DecreaseFont->trigger();
            QCoreApplication::sendPostedEvents();
            QCOMPARE(w.Emp_Sel->font().pointSizeF(), desktop + 1);
            for (int i = 0; i < 3 * dashboard::kLargestFontStep && w.IncreaseFont->isEnabled(); ++i)
                w.IncreaseFont->trigger();
            QCOMPARE(w.fontStep(), dashboard::kLargestFontStep);
            QVERIFY(!w.IncreaseFont->isEnabled());
            QVERIFY(w.DecreaseFont->isEnabled());
            w.DecreaseFont->trigger();
        }
        // The window gone, the program's font is the desktop's again.
        QCOMPARE(QApplication::font().pointSizeF(), desktop);
        AppDelegate again;
        QCoreApplication::sendPostedEvents();
        QCOMPARE(again.fontStep(), dashboard::kLargestFontStep - 1);
        QCOMPARE(again.Emp_Sel->font().pointSizeF(), desktop + dashboard::kLargestFontStep - 1);
        for (int i = 0; i < 3 * dashboard::kLargestFontStep && again.DecreaseFont->isEnabled(); ++i)
            again.DecreaseFont->trigger();
        QCOMPARE(again.fontStep(), dashboard::kSmallestFontStep);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(again.Emp_Sel->font().pointSizeF(), desktop + dashboard::kSmallestFontStep);
    }

    void launch_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("patchOpened");
        QTest::newRow("offline") << false << false;
        QTest::newRow("online, nothing new") << true << false;
        QTest::newRow("patch installer opened") << true << true;
    }

    void launch()
    {
        QFETCH(bool, online);
        QFETCH(bool, patchOpened);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        QVERIFY(!fw::accountSettings().setRecentDatabase(e).failed());
        if (online)
            env->platform().setHttpReply(QUrl(QStringLiteral("https://site.test/")), fw::HttpReply{200, {}, {}});
        int checks = 0;
        AppDelegate::hooks().checkForUpdates = [&](fw::CompanySession&, bool interactive) {
            ++checks;
            return !interactive && patchOpened;
        };
        // What runs stopped by a crash left is told once, after the information window.
        QList<qsizetype> toldAfterModals;
        AppDelegate::hooks().tellLeftByStoppedRuns = [&] { toldAfterModals << env->platform().modals.size(); };
        AppDelegate w;
        if (!patchOpened)
            env->platform().answerModalCode(10000);
        QCOMPARE(w.applicationDidFinishLaunching(), !patchOpened);
        QCOMPARE(checks, online ? 1 : 0);
        if (patchOpened) {
            QVERIFY(!w.companyDatabase().IsReady());
            QVERIFY(env->platform().modals.isEmpty());
            QCOMPARE(toldAfterModals, QList<qsizetype>());
            return;
        }
        QCOMPARE(toldAfterModals, QList<qsizetype>{1});
        QCOMPARE(w.companyDatabase().GetPath(), e.path());
        QCOMPARE(env->platform().modals.size(), 1);
        QCOMPARE(env->platform().modals.first().className, QStringLiteral("InformationDialog"));
        // The recent database holds a 1094-C employer: its family is shown.
        QCOMPARE(w.CompanyType->currentText(), QStringLiteral("1094-C"));
        QCOMPARE(w.AllStatus->currentText(), QStringLiteral("All Status"));
        QCOMPARE(w.AllStatus->count(), 11);
        QVERIFY(on(w, "FileMenu"));
        QVERIFY(on(w, "Quit_1095"));
    }


    // Start New Year leaves the open database open, and shown, while its
    // window is up; closing the window leaves it so.
    void startNewYearKeepsTheDatabaseOpen()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QString shown;
        bool open = false;
        env->platform().answerModal([&](QWidget* window) {
            shown = w.Db_name->text();
            open = w.companyDatabase().IsReady();
            window->findChild<QPushButton*>(QStringLiteral("Close_Btn"))->click();
            return -1;
        });
        ImportPriorYearBox(w.session());
        QVERIFY(env->platform().allAnswersUsed());
        QVERIFY(open);
        QVERIFY2(shown.startsWith(QStringLiteral("Acme")), qPrintable(shown));
        QCOMPARE(w.companyDatabase().GetPath(), e.path());
    }

    // The state of the year's forms is told on the year's first start, not
    // at every start.
    void informationOnTheYearsFirstStartOnly()
    {
        AppDelegate::hooks().checkForUpdates = [](fw::CompanySession&, bool) { return false; };
        for (bool first : {true, false}) {
            FirstRunOfTheYear = first;
            const qsizetype before = env->platform().modals.size();
            AppDelegate w;
            if (first)
                env->platform().answerModalCode(10000);
            QVERIFY(w.applicationDidFinishLaunching());
            QCOMPARE(env->platform().modals.size() - before, first ? 1 : 0);
            QVERIFY(env->platform().allAnswersUsed());
        }
    }

    // --- menus and keys ------------------------------------------------------

    // Tab goes down the window: the family, each list's search before the
    // list and the list before its buttons, the employers before the
    // employees.
    void tabFollowsTheWindow()
    {
        AppDelegate w;
        const QStringList expected = {"CompanyType", "Filter_Text", "Filter_B", "Empr_Sel", "New_Empr_B",
                                      "Update_Empr_B", "Del_Empr_B", "AllStatus", "FilterEmp_Text", "Filter_Emp_B",
                                      "Emp_Sel", "New_Emp_B", "Update_Emp_B", "Del_Emp_B", "Context_B"};
        QStringList chain;
        QWidget* at = w.CompanyType;
        do {
            if (expected.contains(at->objectName()) && !chain.contains(at->objectName()))
                chain.append(at->objectName());
            at = at->nextInFocusChain();
        } while (at != w.CompanyType);
        QCOMPARE(chain, expected);
    }

    // File first and Help last, every title and item with a mnemonic of its
    // own within its menu, Quit ending File and About ending Help, and none
    // of another desktop's items.
    void menusSpeakLinux()
    {
        AppDelegate w;
        HelpCommands::install(w);
        QStringList titles;
        QList<QChar> tops;
        for (QAction* top : w.menuBar()->actions()) {
            titles << top->text().remove(QLatin1Char('&'));
            const QChar m = mnemonicOf(top->text());
            QVERIFY2(!m.isNull() && !tops.contains(m), qPrintable(top->text()));
            tops << m;
            QList<QChar> inMenu;
            QMenu* menu = top->menu();
            QVERIFY(menu);
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const QChar k = mnemonicOf(a->text());
                QVERIFY2(!k.isNull() && !inMenu.contains(k), qPrintable(top->text() + QLatin1String(" > ") + a->text()));
                inMenu << k;
                QVERIFY2(!a->text().startsWith(QLatin1String("Hide")) && !a->text().contains(QLatin1String("Zoom")),
                         qPrintable(a->text()));
            }
        }
        QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Tools", "Sort", "Help"}));
        QCOMPARE(w.FileMenu->actions().last(), w.Quit_1095);
        // E in the File menu is E-File's, as its name begins.
        QCOMPARE(mnemonicOf(w.EFileItem->text()), QLatin1Char('e'));
        QCOMPARE(w.Help_menu->actions().last(), w.About_1095);
        QCOMPARE(w.Quit_1095->text(), QStringLiteral("&Quit"));
        for (const char* help : {"_1095_Manual", "Quick_StartGuid", "CheckforUpdates"})
            QVERIFY2(w.Help_menu->actions().contains(w.findChild<QAction*>(QLatin1String(help))), help);
    }

    void altLetterOpensItsMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << "FileMenu";
        QTest::newRow("Alt+H") << int(Qt::Key_H) << "Help_menu";
    }
    void altLetterOpensItsMenu()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        AppDelegate w;
        QVERIFY(activate(w));
        auto* m = w.findChild<QMenu*>(menu);
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(m->isVisible());
        QTest::keyClick(m, Qt::Key_Escape);
        QTRY_VERIFY(!m->isVisible());
    }

    void standardShortcuts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        QTest::newRow("open") << "FM_OpenDB" << int(QKeySequence::Open);
        QTest::newRow("print") << "PrintFormsForEmployee" << int(QKeySequence::Print);
        QTest::newRow("quit") << "Quit_1095" << int(QKeySequence::Quit);
        QTest::newRow("find") << "Find" << int(QKeySequence::Find);
    }
    void standardShortcuts()
    {
        QFETCH(QString, item);
        QFETCH(int, key);
        AppDelegate w;
        auto* a = w.findChild<QAction*>(item);
        QVERIFY(a);
        // The desktop's own binding; where the desktop names none, the usual
        // Linux key.
        const QList<QKeySequence> standard = QKeySequence::keyBindings(QKeySequence::StandardKey(key));
        if (standard.isEmpty())
            QCOMPARE(a->shortcuts(), QList<QKeySequence>{fallbackOf(QKeySequence::StandardKey(key))});
        else
            QCOMPARE(a->shortcuts(), standard);
    }

    // The keys themselves, pressed on the shown window: Ctrl+F puts the
    // focus in the employee search with its text selected, Ctrl+O asks for
    // a database.
    void shortcutKeysAct()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 0, {{"Smith", "John", ""}});
        AppDelegate w;
        QVERIFY(activate(w));
        // Open Database is offered while no database is open.
        env->platform().answerModal([&e](QWidget* win) {
            auto* d = qobject_cast<::OpenDatabase*>(win);
            for (int i = 0; d && i < d->rows().size(); ++i)
                if (d->rows().at(i).Name().endsWith(e.name()))
                    d->DBListTable->selectRow(i);
            return ::OpenDatabase::OpenCode;
        });
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(env->platform().modals.size(), 1);
        QCOMPARE(env->platform().modals.first().className, QStringLiteral("OpenDatabase"));
        QCOMPARE(w.companyDatabase().GetPath(), e.path());
        // ... and while one is open: the other takes its place once chosen.
        const databaseInfo other = makeDatabase(QStringLiteral("Zenith"), 0, {});
        env->platform().answerModal([&other](QWidget* win) {
            auto* d = qobject_cast<::OpenDatabase*>(win);
            for (int i = 0; d && i < d->rows().size(); ++i)
                if (d->rows().at(i).Name().endsWith(other.name()))
                    d->DBListTable->selectRow(i);
            return ::OpenDatabase::OpenCode;
        });
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(env->platform().modals.size(), 2);
        QCOMPARE(w.companyDatabase().GetPath(), other.path());
        QVERIFY(w.OpenDatabase(e));

        selectEmployer(w);
        w.FilterEmp_Text->setText(QStringLiteral("Smi"));
        w.Empr_Sel->setFocus();
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), w.FilterEmp_Text);
        QCOMPARE(w.FilterEmp_Text->selectedText(), QStringLiteral("Smi"));
        // Ctrl+P prints the chosen people's forms: the print panel asks first.
        expectPrintPanel();
        selectRecipients(w, {0});
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(env->platform().printSetups.size(), 1);
        QCOMPARE(env->platform().printSetups.at(0).jobTitle, QStringLiteral("Form 1095-B"));
    }

    void returnInSearchSearches_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("employers");
        QTest::addColumn<QStringList>("employees");
        QTest::newRow("employees") << "FilterEmp_Text" << "Jon" << QStringList{"Acme Inc"} << QStringList{"Jones, Ann "};
        QTest::newRow("employers") << "Filter_Text" << "Zeta" << QStringList{} << QStringList{};
    }
    void returnInSearchSearches()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, employers);
        QFETCH(QStringList, employees);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}, {"Jones", "Ann", ""}});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 2);
        auto* search = w.findChild<QLineEdit*>(field);
        QTest::keyClicks(search, text);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), employers);
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), employees);
    }

    // A double-click on the employer opens it in its editor, as one on a
    // person opens that person.
    void doubleClickOpensEmployer_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << 0;
        QTest::newRow("1094-C") << 1;
    }
    void doubleClickOpensEmployer()
    {
        QFETCH(int, family);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QVERIFY(activate(w));
        const QRect row = w.Empr_Sel->visualRect(w.Empr_Sel->model()->index(0, 0));
        // A double-click as a person makes it: a click, then the second press.
        QTest::mouseClick(w.Empr_Sel->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(!w.editor(family == 0 ? AppDelegate::CompanyGEN : AppDelegate::CompanyALE));
        QTest::mouseDClick(w.Empr_Sel->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(w.editor(family == 0 ? AppDelegate::CompanyGEN : AppDelegate::CompanyALE));
        QCOMPARE(w.chosenEmployers().size(), 1);
    }

    // A file of an earlier version is brought up to date by a job on a
    // connection of its own before the window opens it.
    void olderFileIsUpgradedByAJob()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}});
        {
            fw::sql::Database raw;
            QVERIFY(raw.open(e.path(), fw::sql::Database::Mode::ReadWrite));
            QVERIFY(raw.exec(QStringLiteral("update database set current_version = 17")));
            QVERIFY(raw.exec(QStringLiteral("update recipient_C_1 set Country = ''")));
        }
        AppDelegate w;
        fw::test::LogWatch wrongThread(fw::test::wrongThreadLine());
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(wrongThread.lines(), QStringList());
        CompanyDatabase& db = w.companyDatabase();
        QCOMPARE(db.db().scalar(QStringLiteral("select current_version from database")).toInt(),
                 CompanyDatabase::kCurrentVersion);
        QCOMPARE(db.db().scalar(QStringLiteral("select Country from recipient_C_1")).toString(), QStringLiteral("US"));
    }

    // A file of the previous version whose marks older rules set: a covered
    // person named with no month ticked was stored validated. Opened, the
    // file's marks are judged again by today's rules, once: the list shows
    // that person not validated, as print's check and E-File treat him; a
    // record today's rules pass keeps its mark; and a second open judges
    // nothing again.
    // The same for a 1095-B stored validated with no covered individual,
    // which its file record cannot be without, by the rules before that; and
    // for an SSN no one holds (the example number), by the rules before it
    // was a placeholder.
    void marksOlderRulesSetAreJudgedAgainOnce_data()
    {
        QTest::addColumn<int>("family");
        // What the older rules let through: "month" a covered person with no
        // month, "covered" no covered individual, "ssn" the example SSN.
        QTest::addColumn<QString>("fault");
        // The file has an account and its login is cancelled: the marks
        // went all the same, so that is told, without what the file holds.
        QTest::addColumn<bool>("loginCancelled");
        QTest::newRow("1095-B") << 0 << "month" << false;
        QTest::newRow("1095-C") << 1 << "month" << false;
        QTest::newRow("1095-B without covered individual") << 0 << "covered" << false;
        QTest::newRow("1095-C with the example SSN") << 1 << "ssn" << false;
        QTest::newRow("1095-B with the example SSN") << 0 << "ssn" << false;
        QTest::newRow("1095-C, login cancelled") << 1 << "month" << true;
    }
    void marksOlderRulesSetAreJudgedAgainOnce()
    {
        QFETCH(int, family);
        QFETCH(QString, fault);
        QFETCH(bool, loginCancelled);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {{"Adams", "Al", ""}, {"Burr", "Bo", ""}});
        if (loginCancelled)
            QVERIFY(addAccount(e.path()));
        QVERIFY(editRecipient(e.path(), family, QStringLiteral("Adams"), [fault](auto& r) {
            if (fault == QLatin1String("covered")) {
                r.setCName6(QString());
                r.setCLName6(QString());
                r.setSSN6(QString());
                r.setAll6(false);
            } else if (fault == QLatin1String("ssn")) {
                r.setSSN(QStringLiteral("123-45-6789"));
            } else {
                r.setCName1(QStringLiteral("Robin"));
                r.setCLName1(QStringLiteral("Adams"));
                r.setSSN1(QStringLiteral("123-45-6780"));
            }
            r.setValidated(true);
        }));
        {
            // As the previous version left it: no rules version kept, or
            // the version before the rule.
            fw::sql::Database raw;
            QVERIFY(raw.open(e.path(), fw::sql::Database::Mode::ReadWrite));
            if (fault == QLatin1String("month")) {
                QVERIFY(raw.exec(QStringLiteral("alter table database drop column rules_version;")));
                QVERIFY(raw.exec(QStringLiteral("update database set current_version = ?;"),
                                 {CompanyDatabase::kRulesVersionKept - 1}));
            } else {
                QVERIFY(raw.exec(QStringLiteral("update database set rules_version = ?;"),
                                 {fault == QLatin1String("covered") ? 2 : 3}));
            }
        }
        const QString table = family == 0 ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        const auto validated = [&](CompanyDatabase& db, const char* last) {
            return db.db()
                .scalar(QStringLiteral("select validated from %1 where Lname = ?;").arg(table), {QLatin1String(last)})
                .toInt();
        };
        {
            CompanyDatabase db;
            QVERIFY(db.Init(e.path(), false, false, false, QString()));
            QCOMPARE(validated(db, "Adams"), 1);
            QList<int> keys;
            for (fw::sql::Statement all = db.db().prepare(QStringLiteral("select pk from %1;").arg(table)); all.next();)
                keys << all.toInt(0);
            // Today's print check refuses him, and only him.
            const dashboard::RecipientsChecked checked = dashboard::recipientsFailingRules(
                db, family == 0 ? fw::FormFamily::GEN : fw::FormFamily::ALE, keys);
            QCOMPARE(checked.failing.size(), 1);
            db.Close();
        }

        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        // The file is listed only once its marks are judged: no list ever
        // shows the marks older rules set.
        int listedBeforeJudged = -1;
        dashboard::upgradeJobStarting() = [&](fw::JobProgress&) {
            listedBeforeJudged = fw::test::rowCount(w.Emp_Sel);
        };
        if (loginCancelled) {
            env->platform().answerModal([](QWidget* win) {
                qobject_cast<LoginDialog*>(win)->Cancel_Login->click();
                return -1;
            });
            env->platform().answerModalClick(QStringLiteral("OK"));
            QVERIFY(!w.OpenDatabase(e));
            dashboard::upgradeJobStarting() = nullptr;
            QCOMPARE(env->platform().modals.size(), 2);
            QCOMPARE(env->platform().modals.first().className, QStringLiteral("LoginDialog"));
            const QString told = env->platform().modals.last().texts.join(QLatin1Char('\n'));
            QVERIFY2(told.contains(QLatin1String("no longer marked validated"))
                         && told.contains(QLatin1String("\"Acme")) && told.contains(QLatin1String("Once logged in"))
                         && !told.contains(QLatin1String("1095-C employee")),
                     qPrintable(told));
            QVERIFY(!w.companyDatabase().IsReady());
            CompanyDatabase db;
            QVERIFY(db.Init(e.path(), false, false, false, QString()));
            QCOMPARE(validated(db, "Adams"), 0);
            QCOMPARE(validated(db, "Burr"), 1);
            return;
        }
        // The mark taken away is told once, with how many and why.
        env->platform().answerModalClick(QStringLiteral("OK"));
        QVERIFY(w.OpenDatabase(e));
        dashboard::upgradeJobStarting() = nullptr;
        QCOMPARE(listedBeforeJudged, 0);
        w.AllStatus->setCurrentText(QStringLiteral("NOT Validated"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Adams, Al ")});
        QCOMPARE(env->platform().modals.size(), 1);
        const QString told = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QLatin1String("no longer marked validated"))
                     && told.contains(family == 0 ? QLatin1String("1 1095-B recipient\n")
                                                  : QLatin1String("1 1095-C employee\n"))
                     && told.contains(QLatin1String("The rules have changed since"))
                     && told.contains(QLatin1String("\"Acme")),
                 qPrintable(told));
        CompanyDatabase& db = w.companyDatabase();
        QCOMPARE(validated(db, "Adams"), 0);
        QCOMPARE(validated(db, "Burr"), 1);
        QCOMPARE(db.rulesVersion(), fw::kRulesVersion);
        w.AllStatus->setCurrentText(QStringLiteral("NOT Validated"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Adams, Al ")});
        w.AllStatus->setCurrentText(QStringLiteral("Validated"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Burr, Bo ")});

        // Judged once: a mark set by hand afterwards stands at the next open.
        w.CloseDB_Fm();
        {
            fw::sql::Database raw;
            QVERIFY(raw.open(e.path(), fw::sql::Database::Mode::ReadWrite));
            QVERIFY(raw.exec(QStringLiteral("update %1 set validated = 1;").arg(table)));
        }
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(validated(w.companyDatabase(), "Adams"), 1);
        QCOMPARE(env->platform().modals.size(), 1);
    }

    // The marks taken away are counted as the main window counts its
    // employees, each form on its line, one of a kind without a plural.
    void marksClearedAreCountedAsTheListCounts()
    {
        dashboard::MarksCleared cleared;
        cleared.byForm = {{fw::FormKind::Statement1095B, 12345}, {fw::FormKind::Transmittal1094C, 1}};
        env->platform().answerModalClick(QStringLiteral("OK"));
        dashboard::tellMarksCleared(QStringLiteral("/nowhere/Acme 2025.db"), cleared);
        QCOMPARE(env->platform().modals.size(), 1);
        const QString told = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QLatin1String("    12,345 1095-B recipients\n    1 1094-C employer\n"))
                     && told.contains(QLatin1String("\"Acme 2025.db\"")),
                 qPrintable(told));
    }

    // A file whose marks older rules set (of this schema, or of the
    // previous one, which a colleague's earlier version still opens) is
    // brought up to date and judged in one job before the window shows it:
    // at the job's steps the window lists nothing and takes no click. A
    // Cancel at the check, or a judging that fails, keeps nothing: the file
    // is not opened and a Cancel leaves it byte for byte as it was, no
    // journal beside it, and says so; the next open judges it.
    void olderFileIsJudgedBeforeItShows_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("olderSchema");
        QTest::addColumn<bool>("cancel"); // else the judging cannot read the file
        for (int family : {0, 1}) {
            const char* form = family == 0 ? "1095-B" : "1095-C";
            QTest::addRow("%s, previous schema, cancelled", form) << family << true << true;
            QTest::addRow("%s, older rules, cancelled", form) << family << false << true;
            QTest::addRow("%s, older rules, failed", form) << family << false << false;
        }
    }
    void olderFileIsJudgedBeforeItShows()
    {
        QFETCH(int, family);
        QFETCH(bool, olderSchema);
        QFETCH(bool, cancel);
        const databaseInfo e =
            makeDatabase(QStringLiteral("Acme"), family, {{"Adams", "Al", ""}, {"Burr", "Bo", ""}});
        QVERIFY(editRecipient(e.path(), family, QStringLiteral("Adams"), [](auto& r) {
            r.setCName1(QStringLiteral("Robin")); // a covered person with no month: refused today
            r.setCLName1(QStringLiteral("Adams"));
            r.setSSN1(QStringLiteral("123-45-6780"));
            r.setValidated(true);
        }));
        const auto raw = [&](const QString& sql) {
            fw::sql::Database other;
            return other.open(e.path(), fw::sql::Database::Mode::ReadWrite) && other.exec(sql);
        };
        // As the previous schema left it: no rules version kept, no word of
        // which statements were filed.
        if (olderSchema)
            for (const QString& sql : {QStringLiteral("alter table database drop column rules_version;"),
                                       QStringLiteral("alter table recipient_B_1 drop column Filed;"),
                                       QStringLiteral("alter table recipient_C_1 drop column Filed;"),
                                       QStringLiteral("update database set current_version = %1;")
                                           .arg(CompanyDatabase::kRulesVersionKept - 1)})
                QVERIFY2(raw(sql), qPrintable(sql));
        else
            QVERIFY(raw(QStringLiteral("update database set rules_version = %1;").arg(fw::kRulesVersion - 1)));
        // Another program renames a table of the employer's record.
        const QString part = family == 0 ? QStringLiteral("companies_B_Issuer") : QStringLiteral("companies_C_2");
        if (!cancel)
            QVERIFY(raw(QStringLiteral("alter table %1 rename to %1_away;").arg(part)));
        const auto bytes = [&] {
            QFile f(e.path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();

        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        w.show();
        int listedAtTheCheck = -1;
        bool heldAtTheCheck = false;
        std::once_flag atTheCheck;
        dashboard::upgradeJobStarting() = [&](fw::JobProgress& progress) {
            progress.setDoneHook([&](qint64 done) {
                if (done > 0 && cancel && progress.label().startsWith(QLatin1String("Checking the records")))
                    std::call_once(atTheCheck, [&] {
                        QMetaObject::invokeMethod(
                            qApp,
                            [&] {
                                listedAtTheCheck = fw::test::rowCount(w.Emp_Sel);
                                heldAtTheCheck = !w.isEnabled();
                            },
                            Qt::BlockingQueuedConnection);
                        progress.cancel();
                    });
            });
        };
        env->platform().answerModalClick(QStringLiteral("OK"));
        QVERIFY(!w.OpenDatabase(e));
        dashboard::upgradeJobStarting() = nullptr;
        if (cancel) {
            QCOMPARE(listedAtTheCheck, 0);
            QVERIFY(heldAtTheCheck);
            QVERIFY(bytes() == before);
            for (const char* beside : {"-journal", "-wal"})
                QVERIFY2(!QFile::exists(e.path() + QLatin1String(beside)), beside);
        }
        QVERIFY(!w.companyDatabase().IsReady());
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        QVERIFY(w.isEnabled());
        QCOMPARE(env->platform().modals.size(), 1);
        const QString told = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(!told.contains(QLatin1String("no longer marked validated"))
                     && (cancel ? told.contains(QLatin1String("Opening the database was cancelled"))
                                      && told.contains(QLatin1String("Nothing in the database was changed"))
                                : told.contains(QLatin1String("Unable to open"))),
                 qPrintable(told));
        const auto stored = [&](const QString& sql) {
            fw::sql::Database other;
            return other.open(e.path(), fw::sql::Database::Mode::ReadOnly) ? other.scalar(sql).toInt() : -1;
        };
        if (!olderSchema)
            QCOMPARE(stored(QStringLiteral("select rules_version from database;")), fw::kRulesVersion - 1);
        const QString table = family == 0 ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        QCOMPARE(stored(QStringLiteral("select validated from %1 where Lname = 'Adams';").arg(table)), 1);

        // Opened again, readable, the file is brought up to date, judged,
        // and says so once.
        if (!cancel)
            QVERIFY(raw(QStringLiteral("alter table %1_away rename to %1;").arg(part)));
        env->platform().modals.clear();
        env->platform().answerModalClick(QStringLiteral("OK"));
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(env->platform().modals.size(), 1);
        QVERIFY(env->platform().modals.first().texts.join(QLatin1Char('\n')).contains(
            family == 0 ? QLatin1String("1 1095-B recipient\n") : QLatin1String("1 1095-C employee\n")));
        QCOMPARE(w.companyDatabase().rulesVersion(), fw::kRulesVersion);
        QCOMPARE(w.companyDatabase().db().scalar(QStringLiteral("select current_version from database")).toInt(),
                 CompanyDatabase::kCurrentVersion);
        w.AllStatus->setCurrentText(QStringLiteral("NOT Validated"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Adams, Al ")});
    }

    // An employer whose record cannot be read while the marks are judged
    // again is not judged on what a failed read left blank (which the
    // rules may refuse): the judging fails about the file, its validated
    // mark and the file's rules version stay, and it is judged once
    // readable. The read fails here on a table of the employer's record
    // (its issuer, its months) that another connection renamed while the
    // file is open; the keys of the validated employers and their marks'
    // table are read and written all the same.
    void employerMarkStandsWhenItsReadFails_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << 0;
        QTest::newRow("1094-C") << 1;
    }
    void employerMarkStandsWhenItsReadFails()
    {
        QFETCH(int, family);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {{"Adams", "Al", ""}});
        const QString table = family == 0 ? QStringLiteral("companies_B") : QStringLiteral("companies_C_1");
        const QString part = family == 0 ? QStringLiteral("companies_B_Issuer") : QStringLiteral("companies_C_2");
        const int older = fw::kRulesVersion - 1;
        const auto raw = [&](const QString& sql) {
            fw::sql::Database other;
            return other.open(e.path(), fw::sql::Database::Mode::ReadWrite) && other.exec(sql);
        };
        QVERIFY(raw(QStringLiteral("update database set rules_version = %1;").arg(older)));
        CompanyDatabase db;
        QVERIFY(db.Init(e.path(), false, false, false, QString()));
        const auto validated = [&] {
            return db.db().scalar(QStringLiteral("select validated from %1;").arg(table)).toInt();
        };
        QCOMPARE(validated(), 1);
        QVERIFY(raw(QStringLiteral("alter table %1 rename to %1_away;").arg(part)));

        const fw::Failure failed = dashboard::judgeMarksAgain(db, nullptr);
        QVERIFY(failed.failed());
        QCOMPARE(failed.path, e.path());
        QVERIFY2(!failed.words.isEmpty(), qPrintable(failed.words));
        QCOMPARE(validated(), 1);
        QCOMPARE(db.rulesVersion(), older);

        // Readable again, the same employer passes and keeps its mark.
        QVERIFY(raw(QStringLiteral("alter table %1_away rename to %1;").arg(part)));
        QVERIFY(!dashboard::judgeMarksAgain(db, nullptr).failed());
        QCOMPARE(validated(), 1);
        QCOMPARE(db.rulesVersion(), fw::kRulesVersion);
    }

    // --- the window after an action ----------------------------------------

    void searchClearedWhenAnotherDatabaseOpens()
    {
        const databaseInfo a = makeDatabase(QStringLiteral("Acme"), 0, {{"Smith", "John", ""}});
        const databaseInfo b = makeDatabase(QStringLiteral("Beta"), 0, {{"Jones", "Ann", ""}});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(a));
        w.Filter_Text->setText(QStringLiteral("Acme"));
        w.EmprFilterBtn();
        w.FilterEmp_Text->setText(QStringLiteral("Smi"));
        w.EmpFilterBtn();
        QVERIFY(w.OpenDatabase(b));
        QVERIFY(w.Filter_Text->text().isEmpty());
        QVERIFY(w.FilterEmp_Text->text().isEmpty());
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Beta Inc")});
        selectEmployer(w);
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Jones, Ann ")});
    }

    // After Yes to the conversion the window shows the family converted to,
    // with the employer selected and its people listed. Both of its jobs run
    // through runJob, where a touch of the window's connection is fatal.
    void conversionShowsTheConvertedEmployer_data()
    {
        QTest::addColumn<int>("from");
        QTest::newRow("1094-B to 1094-C") << 0;
        QTest::newRow("1094-C to 1094-B") << 1;
    }
    void conversionShowsTheConvertedEmployer()
    {
        QFETCH(int, from);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), from, {{"Smith", "John", ""}, {"Jones", "Ann", ""}});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(w.CompanyType->currentIndex(), from);
        selectEmployer(w);
        env->platform().answerModalClick(QStringLiteral("Yes"));
        env->platform().answerModalCode(2);
        (from == 0 ? w.ConvertGENtoALE : w.ConvertALEtoGEN)->trigger();
        QCOMPARE(env->platform().modals.size(), 2);
        const QString question = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(question.contains(QStringLiteral("1094-B")) && question.contains(QStringLiteral("1094-C"))
                     && question.contains(QStringLiteral("2 people")),
                 qPrintable(question));
        QCOMPARE(w.CompanyType->currentIndex(), 1 - from);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Inc")});
        QCOMPARE(w.Empr_Sel->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(w.chosenEmployers().size(), 1);
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel).size(), 2);
        QVERIFY(on(w, from == 0 ? "ConvertALEtoGEN" : "ConvertGENtoALE"));
    }

    // The conversion's jobs work in the file runJob opens for them. Another
    // program holding the file, keeping readers out (the count cannot open
    // it) or writers (the conversion cannot write), is told as in use, and
    // the file is left as it was.
    void conversionOnALockedFileSaysItIsInUse_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("1094-B, readers kept out") << 0 << QByteArray("exclusive");
        QTest::newRow("1094-C, readers kept out") << 1 << QByteArray("exclusive");
        QTest::newRow("1094-B, writers kept out") << 0 << QByteArray("immediate");
        QTest::newRow("1094-C, writers kept out") << 1 << QByteArray("immediate");
    }
    void conversionOnALockedFileSaysItIsInUse()
    {
        QFETCH(int, from);
        QFETCH(QByteArray, lock);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), from, {{"Smith", "John", ""}, {"Jones", "Ann", ""}});
        const auto rows = [&] {
            fw::sql::Database probe;
            QStringList out;
            if (!probe.open(e.path()))
                return out;
            for (const char* t : {"companies_B", "recipient_B_1", "recipient_B_2", "companies_C_1", "recipient_C_1"}) {
                fw::sql::Statement s = probe.prepare(QStringLiteral("select * from %1 order by rowid;").arg(QLatin1String(t)));
                while (s.next()) {
                    QStringList row{QLatin1String(t)};
                    for (int c = 0; c < s.columnCount(); ++c)
                        row << (s.isNull(c) ? QStringLiteral("NULL") : s.text(c));
                    out << row.join(QLatin1Char('|'));
                }
            }
            return out;
        };
        const QStringList before = rows();
        QVERIFY(before.size() >= 3);
        AppDelegate w;
        w.CompanyType->setCurrentIndex(from);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        fw::test::OtherProgram other(e.path(), lock.constData());
        QVERIFY(other.holds());
        const bool readersOut = lock == "exclusive";
        if (!readersOut)
            env->platform().answerModalClick(QStringLiteral("Yes"));
        // Let go once the failure is told: the window's own reads afterwards
        // need not wait for the lock.
        env->platform().answerModal([&](QWidget*) {
            other.release();
            return 2;
        });
        (from == 0 ? w.ConvertGENtoALE : w.ConvertALEtoGEN)->trigger();
        QCOMPARE(env->platform().modals.size(), readersOut ? 1 : 2);
        const fw::test::ShownWindow& told = env->platform().modals.last();
        QCOMPARE(told.title, QStringLiteral("Conversion Failed"));
        const QString said = told.texts.join(QLatin1Char(' '));
        QVERIFY2(said.contains(QStringLiteral("in use by another program")) && !said.contains(QStringLiteral("can be written")),
                 qPrintable(said));
        QCOMPARE(rows(), before);
        QCOMPARE(w.CompanyType->currentIndex(), from);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Inc")});
        QVERIFY(env->platform().allAnswersUsed());
    }

    // A file another version has made newer while it is open here: each job
    // that works in it refuses it untouched, and the window tells the
    // schema's verdict in its own box, as opening such a file does, in place
    // of the command's failure box.
    void jobOnANewerFileTellsTheSchemasVerdict_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("deleting"); // else the conversion of the employer
        QTest::newRow("Convert 1094-B to 1094-C") << 0 << false;
        QTest::newRow("Convert 1094-C to 1094-B") << 1 << false;
        QTest::newRow("Delete Employees") << 1 << true;
    }
    void jobOnANewerFileTellsTheSchemasVerdict()
    {
        QFETCH(int, family);
        QFETCH(bool, deleting);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {{"Adams", "Al", ""}, {"Burr", "Bo", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        CompanyDatabase& db = w.companyDatabase();
        QVERIFY(db.db().exec(QStringLiteral("update database set current_version = ?;"),
                             {CompanyDatabase::kCurrentVersion + 1}));
        const auto records = [&db] {
            return db.db().scalar(QStringLiteral("select (select count(*) from companies_B) + (select count(*) from "
                                                 "companies_C_1) + (select count(*) from recipient_B_1) + (select "
                                                 "count(*) from recipient_C_1);")).toInt();
        };
        const int before = records();
        QCOMPARE(before, 3);
        env->platform().modals.clear();
        if (deleting) {
            selectRecipients(w, {0, 1});
            env->platform().answerModalClick(QStringLiteral("Delete"));
        }
        env->platform().answerModalClick(QStringLiteral("OK"));
        fw::test::LogWatch wrongThread(fw::test::wrongThreadLine());
        if (deleting)
            w.DeleteRecipient();
        else
            (family == 0 ? w.ConvertGENtoALE : w.ConvertALEtoGEN)->trigger();
        QCOMPARE(wrongThread.lines(), QStringList());
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().modals.size(), deleting ? 2 : 1);
        const fw::test::ShownWindow& told = env->platform().modals.last();
        QCOMPARE(told.title, QStringLiteral("Database Warning"));
        QVERIFY2(told.texts.join(QLatin1Char('|')).contains(
                     QStringLiteral("The database version does not match the code version.")),
                 qPrintable(told.texts.join(QLatin1Char('|'))));
        QCOMPARE(records(), before);
        QCOMPARE(db.db().scalar(QStringLiteral("select current_version from database;")).toInt(),
                 CompanyDatabase::kCurrentVersion + 1);
        QCOMPARE(w.CompanyType->currentIndex(), family);
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel).size(), 2);
    }

    // Opening Start New Year and closing it without a start leaves the
    // database that was open, open and listed.
    void cancelledNewYearKeepsTheDatabase()
    {
        installNewYearHooks();
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        env->platform().answerModalClick(QStringLiteral("Close"));
        w.ImportPriorYear->trigger();
        QCOMPARE(env->platform().modals.size(), 1);
        QCOMPARE(env->platform().modals.first().className, QStringLiteral("ImportPriorYearDialog"));
        QVERIFY(w.companyDatabase().IsReady());
        QCOMPARE(w.companyDatabase().GetPath(), e.path());
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Inc")});
        QVERIFY(on(w, "CloseDB_FM"));
    }

    // --- lists -------------------------------------------------------------

    void lists_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << 0;
        QTest::newRow("1094-C") << 1;
    }

    void lists()
    {
        QFETCH(int, family);
        const QList<Person> people = {{"Smith", "John", "", true, true},
                                      {"Adams", "", "", true, false},
                                      {"Brown", "Ann", "Q", false, false}};
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, people);
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        w.CompanyTypeChanged();
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Inc")});
        selectEmployer(w);
        QCOMPARE(w.chosenEmployers().size(), 1);
        QCOMPARE(w.shownFamily(), fw::familyOfEmployerType(family));
        // Ordered by last name; no first name lists the last name alone; an
        // empty middle name leaves the trailing blank.
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), (QList<QString>{QStringLiteral("Adams"), QStringLiteral("Brown, Ann Q"),
                                                   QStringLiteral("Smith, John ")}));
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 3 of 3"));
        QVERIFY(on(w, "New_Emp_B"));

        // The search text narrows the first number only: the rows shown of all.
        w.FilterEmp_Text->setText(QStringLiteral("Smi"));
        w.EmpFilterBtn();
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 1 of 3"));
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Smith, John ")});

        // The status filter narrows the first number as the search does:
        // the count is of the rows the list shows.
        w.FilterEmp_Text->clear();
        w.AllStatus->setCurrentText(QStringLiteral("NOT Printed"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), (QList<QString>{QStringLiteral("Adams"), QStringLiteral("Brown, Ann Q")}));
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 2 of 3"));
        w.AllStatus->setCurrentText(QStringLiteral("NOT Validated"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Brown, Ann Q")});
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 1 of 3"));
        w.AllStatus->setCurrentText(QStringLiteral("Voided"));
        w.AllStatusChanged();
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 0 of 3"));
        // The search and the filter together.
        w.FilterEmp_Text->setText(QStringLiteral("Adams"));
        w.AllStatus->setCurrentText(QStringLiteral("NOT Printed"));
        w.AllStatusChanged();
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 1 of 3"));
        w.FilterEmp_Text->clear();
        w.EmpFilterBtn();

        // Descending order reverses the rows and is kept for the user.
        w.AllStatus->setCurrentIndex(0);
        w.Sort_Emp_Desc_A();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), (QList<QString>{QStringLiteral("Smith, John "), QStringLiteral("Brown, Ann Q"),
                                                   QStringLiteral("Adams")}));
        QVERIFY(w.Sort_Emp_Desc->isChecked());
        QVERIFY(!w.Sort_Emp_Ascen->isChecked());
        QCOMPARE(w.openFile().login().recipientSort(), 1);
        w.Sort_Emp_Ascen_A();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel).first(), QStringLiteral("Adams"));
        w.AllStatus->setCurrentText(QStringLiteral("NOT Validated"));
        w.AllStatusChanged();

        // No family resets the count line and keeps the rows.
        w.FillRecipientList(std::nullopt);
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 0 of 0"));
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 1);

        // Switching the family empties the recipient list and the selection.
        w.CompanyType->setCurrentIndex(1 - family);
        w.CompanyTypeChanged();
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral("Employee 0 of 0"));
        QVERIFY(w.chosenEmployers().isEmpty());
        QCOMPARE(fw::test::rowCount(w.Empr_Sel), 0);
    }

    void employerSearchWithoutMatch()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        w.Filter_Text->setText(QStringLiteral("zzz"));
        w.EmprFilterBtn();
        QCOMPARE(fw::test::rowCount(w.Empr_Sel), 0);
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        QVERIFY(!on(w, "New_Emp_B"));
    }

    // --- states ------------------------------------------------------------

    void contextButton_data()
    {
        QTest::addColumn<bool>("priorYear");
        QTest::addColumn<bool>("catalogued");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing known") << false << false << false << "New Employer" << true;
        QTest::newRow("prior year") << true << false << false << "Start New Year 2025 (Import Prior Year)" << true;
        QTest::newRow("catalogued") << true << true << false << "Open Database" << true;
        QTest::newRow("open") << false << true << true << "Open Database" << false;
    }

    void contextButton()
    {
        QFETCH(bool, priorYear);
        QFETCH(bool, catalogued);
        QFETCH(bool, open);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        if (priorYear) {
            databaseInfo p;
            p.setName(QStringLiteral("Old"));
            p.setPath(env->path(QStringLiteral("old/Old 2024.db")));
            p.setYear(2024);
            app().InsertPriorYearInfo(p);
        }
        databaseInfo e;
        if (catalogued)
            e = makeDatabase(QStringLiteral("Acme"), 1, {});
        AppDelegate w;
        if (open)
            QVERIFY(w.OpenDatabase(e));
        w.Refresh();
        QCOMPARE(w.Context_B->text(), title);
        QCOMPARE(w.Context_B->isEnabled(), enabled);
        QVERIFY(on(w, "FM_OpenDB")); // another database may be opened at any time
        QCOMPARE(on(w, "CloseDB_FM"), open);
        if (!open)
            QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
    }

    void menuStates_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("closed") << "closed" << QStringList{"FM_OpenDB", "Create_db", "ImportEmployer"}
                                << QStringList{"CloseDB_FM", "EFile", "ImportEmployee", "PrintFormsForEmployer",
                                               "PrintFormsForEmployee", "Sort_Emp_Ascen", "CompanyType",
                                               "AllStatus", "Emp_Sel", "Update_Empr_B", "New_Emp_B"};
        QTest::newRow("open, nothing selected")
            << "open" << QStringList{"CloseDB_FM", "FM_OpenDB", "Sort_Emp_Ascen", "CompanyType", "AllStatus", "Empr_Sel"}
            << QStringList{"EFile", "PrintFormsForEmployer", "PrintFormsForEmployee", "Update_Empr_B",
                           "New_Emp_B", "Sort_Comp_Ascen", "New_Empr_B", "Del_Empr_B"};
        QTest::newRow("employer selected")
            << "employer" << QStringList{"Update_Empr_B", "EFile", "ImportEmployee", "ConvertGENtoALE",
                                         "PrintFormsForEmployer", "New_Emp_B", "FilterEmp_Text"}
            << QStringList{"PrintFormsForEmployee", "Update_Emp_B", "Del_Emp_B", "Del_Empr_B"};
        QTest::newRow("employees selected")
            << "employees" << QStringList{"Update_Emp_B", "Del_Emp_B", "PrintFormsForEmployee", "EFile"}
            << QStringList{"New_Empr_B"};
        // Print stays on in a test database and says why it prints nothing.
        QTest::newRow("test file") << "testfile"
                                   << QStringList{"Update_Emp_B", "EFile", "PrintFormsForEmployer",
                                                  "PrintFormsForEmployee"}
                                   << QStringList{};
        QTest::newRow("family mismatch")
            << "mismatch" << QStringList{}
            << QStringList{"Update_Empr_B", "EFile", "ImportEmployee", "ConvertGENtoALE", "ConvertALEtoGEN",
                           "PrintFormsForEmployer", "PrintFormsForEmployee", "New_Emp_B", "Update_Emp_B",
                           "Del_Emp_B"};
        QTest::newRow("hooks missing") << "nohooks" << QStringList{"Update_Empr_B", "FilterEmp_Text"}
                                       << QStringList{"EFile", "ImportEmployee",
                                                      "New_Emp_B", "Admin", "Backup_DB"};
    }

    void menuStates()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        if (situation == QLatin1String("nohooks")) {
            AppDelegate::hooks() = AppDelegate::Hooks();
            AppDelegate::hooks().makeEditor[AppDelegate::CompanyALE] = [](const fw::EditorChoice&) {
                return new TestEditor;
            };
        }
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}, {"Jones", "Al", ""}},
                                            true, situation == QLatin1String("testfile") ? 1 : 0);
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        if (situation != QLatin1String("closed"))
            QVERIFY(w.OpenDatabase(e));
        if (situation == QLatin1String("open")) {
            // Opening chose the employer; the user unchose it.
            w.Empr_Sel->clearSelection();
            w.Empr_table();
        } else if (situation != QLatin1String("closed")) {
            selectEmployer(w);
        }
        if (situation == QLatin1String("employees") || situation == QLatin1String("testfile"))
            selectRecipients(w, {0, 1});
        // The pop-up shows another family than the choice was taken under.
        if (situation == QLatin1String("mismatch"))
            w.CompanyType->setCurrentIndex(0);
        w.Refresh();
        for (const QString& n : enabled)
            QVERIFY2(on(w, qPrintable(n)), qPrintable(n + QStringLiteral(" should be enabled")));
        for (const QString& n : disabled)
            QVERIFY2(!on(w, qPrintable(n)), qPrintable(n + QStringLiteral(" should be disabled")));
    }

    void titleLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cut");
        QTest::newRow("ampersand") << "A & B" << 10 << "A && B - 1095 Year 2025" << false;
        QTest::newRow("long path") << "Acme" << 200 << "Acme - 1095 Year 2025" << true;
    }

    void titleLines()
    {
        QFETCH(QString, name);
        QFETCH(int, folderLength);
        QFETCH(QString, title);
        QFETCH(bool, cut);
        // The catalogued name and the name stored in the file may differ.
        const QString folder = env->path(QStringLiteral("x"));
        const QString dir = folder + QString(qMax(1, folderLength - int(folder.size())), QLatin1Char('d'));
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/f.db");
        CompanyDatabase db;
        QVERIFY(db.Init(path, false, false, true, name));
        db.SetName(name);
        db.SetYear(2025);
        db.Close();
        databaseInfo e;
        e.setName(QStringLiteral("F"));
        e.setPath(path);
        e.setYear(2025);
        app().InsertDatabaseInfo(e);
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(w.Db_name->text(), title);
        if (cut)
            QCOMPARE(w.Db_Path->text(), path.left(128) + QStringLiteral("..."));
        else
            QCOMPARE(w.Db_Path->text(), path);
        QCOMPARE(QString(w.windowTitle()), QStringLiteral("Fennowick 1095 Professional 2025"));
        QCOMPARE(w.About_1095->text(), QStringLiteral("&About Fennowick 1095 Professional"));
    }

    // Company jobs run on threads of their own: none of them touches what
    // the window keeps, not even the employer delete and the log-in check.
    void companyJobsLeaveTheWindowsGlobals()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}, {"Jones", "Al", ""}});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {1});
        QVERIFY(w.openFile().setTestFile(true));
        w.session().setChecksEmployerOnOpening(true);
        Login_Info pat;
        pat.setName(QStringLiteral("pat"));
        pat.setPassWord(QStringLiteral("secret"));
        pat.setUserType(1);
        pat.setPK(7);
        QVERIFY(w.openFile().setLogin(pat));
        auto globals = [&] {
            const Login_Info loginInfo = w.openFile().login();
            return QStringList{QString::number(w.openFile().isTestFile()), QString::number(w.session().checksEmployerOnOpening()),
                               loginInfo.getName(), loginInfo.passWord(), QString::number(loginInfo.getUserType()),
                               QString::number(loginInfo.getPK()),
                               QString::number(w.chosenEmployers().value(0, -9)),
                               QString::number(w.chosenEmployees().value(0, -9))};
        };
        const QStringList before = globals();

        std::atomic<int> deleted{0}, offTheWindowThread{0};
        auto job = [&](fw::JobContext& context) {
            offTheWindowThread += QThread::currentThread() != qApp->thread();
            CompanyDatabase& db = context.company();
            // An employer of its own, made and deleted by this job.
            CompanyALEInfo other;
            other.setName(QStringLiteral("Other %1").arg(quintptr(QThread::currentThreadId())));
            if (db.insertCompanyALEInfo(other) && db.deleteALECompany(other) == CompanyDatabase::EmployerDeletion::Deleted)
                ++deleted;
            // A log-in checked and filled on a login of its own.
            Login_Info typed;
            typed.setName(QStringLiteral("nobody"));
            db.validateLogin(typed, true);
            db.getLoginInfo(typed);
            // Another connection made and closed on the job's thread.
            CompanyDatabase reader;
            reader.Close();
        };
        for (int i = 0; i < 3; ++i) {
            fw::JobProgress progress;
            const fw::JobOutcome outcome =
                fw::runJob(QStringLiteral("Job"), progress, fw::JobFile::company(e.path()), job, &w);
            QCOMPARE(outcome.state, fw::JobOutcome::State::Done);
        }
        QCOMPARE(deleted.load(), 3);
        QCOMPARE(offTheWindowThread.load(), 3);
        QCOMPARE(globals(), before);
        // And the window's commands are as they were: the choice stands.
        QVERIFY(on(w, "Update_Emp_B"));
    }

    // A job's file that could not be opened ends with the reason's code, and
    // the one teller words it by that code: a lock is "in use, try again",
    // never a question of access.
    void jobsTellWhyTheFileWasNotOpened_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("says");
        QTest::newRow("held by another program") << "held" << int(fw::Failure::Reason::InUse)
                                                 << "in use by another program";
        QTest::newRow("gone") << "gone" << int(fw::Failure::Reason::Missing) << "moved, renamed or deleted";
        QTest::newRow("damaged") << "junk" << int(fw::Failure::Reason::Damaged) << "damaged";
    }

    void jobsTellWhyTheFileWasNotOpened()
    {
        QFETCH(QString, file);
        QFETCH(int, reason);
        QFETCH(QString, says);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}});
        std::unique_ptr<fw::test::OtherProgram> other;
        if (file == QLatin1String("held")) {
            other = std::make_unique<fw::test::OtherProgram>(e.path(), "exclusive");
            QVERIFY(other->holds());
        } else {
            QVERIFY(QFile::remove(e.path()));
            if (file == QLatin1String("junk")) {
                QFile junk(e.path());
                QVERIFY(junk.open(QIODevice::WriteOnly));
                QCOMPARE(junk.write(QByteArray(4096, 'j')), qint64(4096));
            }
        }
        bool ran = false;
        fw::JobProgress progress;
        const fw::JobOutcome job = fw::runJob(QStringLiteral("Job"), progress, fw::JobFile::company(e.path()),
                                              [&](fw::JobContext&) { ran = true; });
        QVERIFY(!ran);
        QCOMPARE(job.state, fw::JobOutcome::State::NotOpened);
        QCOMPARE(int(job.failure.reason), reason);
        QCOMPARE(job.failure.path, e.path());
        const qsizetype before = env->platform().modals.size();
        env->platform().answerModalCode(2);
        QVERIFY(fw::tellFailure(job, QStringLiteral("Unable to Import"),
                                QStringLiteral("The company database could not be opened for the import.")));
        QCOMPARE(env->platform().modals.size(), before + 1);
        const fw::test::ShownWindow& told = env->platform().modals.last();
        QCOMPARE(told.title, QStringLiteral("Unable to Import"));
        const QString said = told.texts.join(QLatin1Char(' '));
        QVERIFY2(said.contains(says) && said.contains(QStringLiteral("could not be opened for the import"))
                     && !said.contains(QStringLiteral("read and written")),
                 qPrintable(said));
        // Nothing else to tell for a job that ran.
        fw::JobOutcome done;
        QVERIFY(!fw::tellFailure(done, QStringLiteral("x"), QStringLiteral("y")));
        QCOMPARE(env->platform().modals.size(), before + 1);
    }

    void adminNeedsAdministrator()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        int ran = 0;
        AppDelegate::hooks().runAdminDialog = [&ran](fw::CompanySession&) { ++ran; };
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        const fw::CompanyFile file = w.openFile();
        Login_Info login = file.login();
        login.setUserType(0);
        QVERIFY(file.setLogin(login));
        env->platform().answerModalCode(2);
        w.Admin();
        QCOMPARE(ran, 0);
        QCOMPARE(env->platform().modals.size(), 1);
        QVERIFY(env->platform().modals.last().texts.contains(QStringLiteral("Administrator Login Required")));
        QVERIFY(env->platform().modals.last().texts.contains(
            QStringLiteral("Please login as an Administrator to access Admin.")));
        login.setUserType(1);
        QVERIFY(file.setLogin(login));
        w.Admin();
        QCOMPARE(ran, 1);
    }

    // --- editors -----------------------------------------------------------

    void oneEditorPerKind_data()
    {
        QTest::addColumn<bool>("employer");
        QTest::addColumn<fw::FormFamily>("family");
        QTest::addColumn<int>("which");
        QTest::newRow("1094-B") << true << fw::FormFamily::GEN << int(AppDelegate::CompanyGEN);
        QTest::newRow("1094-C") << true << fw::FormFamily::ALE << int(AppDelegate::CompanyALE);
        QTest::newRow("1095-B") << false << fw::FormFamily::GEN << int(AppDelegate::RecipientGEN);
        QTest::newRow("1095-C") << false << fw::FormFamily::ALE << int(AppDelegate::RecipientALE);
    }

    void oneEditorPerKind()
    {
        QFETCH(bool, employer);
        QFETCH(fw::FormFamily, family);
        QFETCH(int, which);
        QList<fw::EditorChoice> made;
        AppDelegate::hooks().makeEditor[which] = [&made](const fw::EditorChoice& choice) {
            made << choice;
            return new TestEditor;
        };
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}, {"Jones", "Al", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {1});
        QVERIFY(on(w, "Update_Emp_B"));
        const int employerKey = w.chosenEmployers().value(0);
        const int employeeKey = w.chosenEmployees().value(0);
        QVERIFY(employerKey >= 0 && employeeKey >= 0);
        for (AppDelegate::EditorKind kind :
             {AppDelegate::CompanyGEN, AppDelegate::CompanyALE, AppDelegate::RecipientGEN, AppDelegate::RecipientALE})
            QVERIFY(!w.editorOpen(kind));

        w.openEditor(employer, family, true);
        QPointer<QWidget> first = w.editor(AppDelegate::EditorKind(which));
        QVERIFY(first && first->isVisible());
        QVERIFY(w.editorOpen(AppDelegate::EditorKind(which)));
        // The editor is handed what the lists chose.
        QCOMPARE(made.size(), 1);
        QVERIFY(made.at(0).edit);
        QCOMPARE(made.at(0).employer, employerKey);
        QCOMPARE(made.at(0).record, employer ? employerKey : employeeKey);
        for (const char* n : {"New_Emp_B", "Update_Emp_B", "Del_Emp_B", "CompanyType", "AllStatus",
                              "FilterEmp_Text", "Filter_Emp_B", "Update_Empr_B"})
            QVERIFY2(!on(w, n), n);

        // A second request brings the same window forward.
        w.openEditor(employer, family, true);
        QCOMPARE(made.size(), 1);
        QCOMPARE(w.editor(AppDelegate::EditorKind(which)), first.data());

        // The editor closes: with no word from it, it no longer counts as
        // open, and the buttons it held off come back.
        first->close();
        QVERIFY(!w.editorOpen(AppDelegate::EditorKind(which)));
        QVERIFY(on(w, "CompanyType"));
        QVERIFY(on(w, "FilterEmp_Text"));
        // Gone altogether, it is not open either.
        delete first.data();
        QVERIFY(!w.editorOpen(AppDelegate::EditorKind(which)));
        w.openEditor(employer, family, false);
        QCOMPARE(made.size(), 2);
        QVERIFY(!made.at(1).edit);
        QVERIFY(w.editor(AppDelegate::EditorKind(which))->isVisible());
    }

    // An open window of a record holds off every command that would open,
    // change or delete records under it, whatever the lists choose meanwhile,
    // until it closes.
    void editorHoldsRecordCommandsOff_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("employer");
        QTest::newRow("1095-C employee window") << 1 << false;
        QTest::newRow("1094-C employer window") << 1 << true;
        QTest::newRow("1095-B recipient window") << 0 << false;
        QTest::newRow("1094-B employer window") << 0 << true;
    }

    void editorHoldsRecordCommandsOff()
    {
        QFETCH(int, family);
        QFETCH(bool, employer);
        QList<fw::EditorChoice> made;
        for (auto& f : AppDelegate::hooks().makeEditor)
            f = [&made](const fw::EditorChoice& choice) {
                made << choice;
                return new TestEditor;
            };
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family,
                                            {{"Brown", "Bo", ""}, {"Adams", "Al", ""}, {"Cole", "Cy", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0});
        const int first = w.chosenEmployees().value(0);
        (employer ? w.Update_Empr_B : w.Update_Emp_B)->click();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).record, employer ? w.chosenEmployers().value(0) : first);

        // What would change records, and what would reorder or refill the
        // lists the window's Next and Previous follow.
        const QStringList held = {"Update_Emp_B",   "Del_Emp_B",     "New_Emp_B",      "Update_Empr_B",
                                  "ImportEmployee", "ImportEmployer", "ImportPriorYear", "ConvertGENtoALE",
                                  "ConvertALEtoGEN", "CompanyType",   "AllStatus",       "FilterEmp_Text",
                                  "Filter_Emp_B",   "Filter_Text",    "Filter_B",        "Sort_Emp_Ascen",
                                  "Sort_Emp_Desc",  "Empr_Sel",       "Find"};
        auto allOff = [&] {
            for (const QString& n : held) {
                if (on(w, qPrintable(n)))
                    return n;
            }
            return QString();
        };
        QCOMPARE(allOff(), QString());
        // Another row chosen by click, by keyboard and by a refresh: still off.
        selectRecipients(w, {1});
        QCOMPARE(allOff(), QString());
        w.Emp_Sel->selectRow(2);
        QTest::keyRelease(&w, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(allOff(), QString());
        w.Refresh();
        w.SelectCompany();
        QCOMPARE(allOff(), QString());
        // The commands reached another way open nothing, ask nothing and
        // delete nothing: the open window comes forward instead.
        const qsizetype modals = env->platform().modals.size();
        w.UpdateRecipient();
        w.UpdateCompany();
        w.NewRecipient();
        w.DeleteRecipient();
        w.Update_Emp_B->click();
        w.Del_Emp_B->click();
        QCOMPARE(made.size(), 1);
        QCOMPARE(env->platform().modals.size(), modals);
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 3);
        // Sort, reached by its keys or the menu, leaves the order the
        // window walks as it is.
        const QStringList order = fw::test::rowTexts(w.Emp_Sel);
        w.Sort_Emp_Desc->trigger();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), order);
        // Reading, printing and filing stay on: they change nothing.
        QVERIFY(on(w, "EFile"));
        QVERIFY(on(w, "PrintFormsForEmployee"));
        QVERIFY(on(w, "Emp_Sel"));

        // The window closes (no word from it): the commands come back at once.
        QWidget* editor = w.editor(AppDelegate::editorKind(employer, fw::FormFamily(family)));
        QVERIFY(editor && editor->close());
        for (const char* n : {"Update_Emp_B", "Del_Emp_B", "New_Emp_B", "Update_Empr_B", "CompanyType", "AllStatus",
                              "Sort_Emp_Desc", "Empr_Sel", "Find"})
            QVERIFY2(on(w, n), n);
        // A window that goes (released after a save) holds nothing either.
        w.openEditor(employer, fw::FormFamily(family), true);
        QVERIFY(!on(w, "Update_Emp_B"));
        delete w.editor(AppDelegate::editorKind(employer, fw::FormFamily(family)));
        QVERIFY(on(w, "Update_Emp_B"));
    }

    // No control is turned on or off but by the one applier: opening,
    // choosing, the four editors, commands that hold the window, questions
    // and jobs all go through it. The watch itself sees a control switched
    // anywhere else.
    void onlyTheApplierSwitchesControls()
    {
        installAllHooks();
        AppDelegate::hooks().backupDatabase = [](fw::CompanySession&) {
            fwDatabase::fwMessageBox(QStringLiteral("Backup"), QStringLiteral("asked"), 4, QString(), 0x100, false);
        };
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Brown", "Bo", ""}, {"Adams", "Al", ""}});
        AppDelegate w;
        ApplierWatch watch(w);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 1});
        for (bool employer : {true, false}) {
            for (fw::FormFamily family : fw::kFormFamilies) {
                w.ShowEmployer(family, w.chosenEmployers().value(0, -1));
                w.openEditor(employer, family, false);
                QWidget* editor = w.editor(AppDelegate::editorKind(employer, family));
                QVERIFY(editor && editor->isVisible());
                QVERIFY(editor->close());
            }
        }
        w.ShowEmployer(fw::FormFamily::ALE, w.chosenEmployers().value(0, -1));
        w.Admin();
        env->platform().answerModalCode(2);
        w.Backup_DB->trigger();
        w.Sort_Emp_Desc->trigger();
        w.CompanyType->setCurrentIndex(0);
        w.CompanyTypeChanged();
        w.CloseDatabase();
        w.Refresh();
        QCOMPARE(watch.outside, QStringList());
        QCOMPARE(w.menuHolds(), 0);
        // A control switched by itself is seen.
        w.Update_Emp_B->setEnabled(!w.Update_Emp_B->isEnabled());
        w.Sort_Emp_Ascen->setEnabled(!w.Sort_Emp_Ascen->isEnabled());
        QCOMPARE(watch.outside, (QStringList{"Update_Emp_B", "Sort_Emp_Ascen"}));
    }

    // The menus are held by a count: Backup, Restore and Download Cloud
    // Backup hold them while their questions run, and a question inside
    // releases only its own hold.
    void commandsHoldTheMenusWhileTheirQuestionsRun_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Backup") << "Backup_DB";
        QTest::newRow("Restore") << "Restore_DB";
        QTest::newRow("Download Cloud Backup") << "Download_Cloudbackup";
    }

    void commandsHoldTheMenusWhileTheirQuestionsRun()
    {
        QFETCH(QString, item);
        installAllHooks();
        AppDelegate w;
        QStringList seen;
        const auto run = [&w, &seen] {
            seen << QStringLiteral("held %1").arg(w.FileMenu->isEnabled() ? 0 : w.menuHolds());
            {
                const fw::MenusHeld inner = w.session().holdMenus(); // a question inside the command
                seen << QStringLiteral("inner %1").arg(w.menuHolds());
            }
            seen << QStringLiteral("after inner %1 %2").arg(w.menuHolds()).arg(w.FileMenu->isEnabled() ? "on" : "off");
        };
        AppDelegate::hooks().backupDatabase = [&run](fw::CompanySession&) { run(); };
        AppDelegate::hooks().restoreDatabase = [&run](fw::CompanySession&) { run(); };
        AppDelegate::hooks().downloadCloudBackup = run;
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        databaseInfo cloud = e;
        cloud.setCloudCheck(1);
        QVERIFY(dashboard::appDb().InsertCloudBackupInfo(cloud));
        QVERIFY(w.OpenDatabase(e));
        QAction* a = w.findChild<QAction*>(item);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QCOMPARE(seen, (QStringList{"held 1", "inner 2", "after inner 1 off"}));
        QCOMPARE(w.menuHolds(), 0);
        QVERIFY(w.FileMenu->isEnabled());
    }

    void refreshAfterSaveSelectsNewRow()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 0, {{"Smith", "John", ""}, {"Zed", "Ann", ""}});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {1});
        std::optional<fw::EditorChoice> handed;
        AppDelegate::hooks().makeEditor[AppDelegate::RecipientGEN] = [&handed](const fw::EditorChoice& choice) {
            handed = choice;
            return new TestEditor;
        };
        w.NewRecipient();
        QVERIFY(w.editorOpen(AppDelegate::RecipientGEN));
        QVERIFY(handed && !handed->edit);

        // What the 1095-B editor does after Add.
        RecipientGENInfo r;
        r.setLName(QStringLiteral("Miller"));
        r.setName(QStringLiteral("Kim"));
        r.setCompany_FK(handed->employer);
        QVERIFY(w.companyDatabase().insertGENRecipientInfo(r));
        w.showSavedEmployee(fw::FormFamily::GEN, r.getPK());
        delete w.editor(AppDelegate::RecipientGEN); // the editor closes and releases itself

        // The new row alone is chosen, in place of the one chosen before.
        QCOMPARE(w.chosenEmployees(), QList<int>{r.getPK()});
        QCOMPARE(w.Emp_Sel->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(w.Emp_Sel->selectionModel()->selectedRows().first().row(), 0);
        QCOMPARE(w.empvec().first(), QStringLiteral("Miller, Kim "));
        QCOMPARE(w.chosenEmployeeCount(), 1);
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 3 of 3"));
    }

    // With no employee chosen, E-File opens the transmitter window where the
    // chosen employer's Form 1094-C goes alone (marked CORRECTED), and its
    // Create asks whether to file it so (No writes nothing); a 1094-C not so
    // marked and a 1094-B say no employee is chosen, as before.
    void eFileOfATransmittalAloneReachesItsQuestion_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("corrected");
        QTest::newRow("1094-C marked CORRECTED") << 1 << true;
        QTest::newRow("1094-C not marked") << 1 << false;
        QTest::newRow("1094-B") << 0 << false;
    }
    void eFileOfATransmittalAloneReachesItsQuestion()
    {
        QFETCH(int, type);
        QFETCH(bool, corrected);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), type, {{"Smith", "John", ""}});
        installEFileHooks();
        AppDelegate w;
        w.CompanyType->setCurrentIndex(type);
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(w.chosenEmployers().size(), 1);
        QVERIFY(w.chosenEmployees().isEmpty());
        CompanyDatabase& db = w.companyDatabase();
        if (corrected) {
            CompanyALEInfo c = db.getCompanyALEInfo(w.chosenEmployers().first());
            c.setCorrected(true);
            QVERIFY(db.updateCompanyALEInfo(c));
        }
        E_FileInfo t = airtest::transmitter();
        t.setPhone(QStringLiteral("217-555-1234"));
        t.setRecipitId(QStringLiteral("1094C-26-00000101"));
        QVERIFY(db.updateEFileInfo(t));
        env->platform().modals.clear();
        if (!corrected)
            env->platform().answerModalClick(QStringLiteral("OK"));
        w.EFile();
        QWidget* window = w.getEfileframe();
        QCOMPARE(window != nullptr && window->isVisible(), corrected);
        if (!corrected) {
            QCOMPARE(env->platform().modals.size(), 1);
            QVERIFY(env->platform().modals.first().texts.contains(type == 0 ? QStringLiteral("No recipient is chosen.")
                                                                            : QStringLiteral("No employee is chosen.")));
            return;
        }
        QVERIFY(env->platform().modals.isEmpty());
        env->platform().answerModalClick(QStringLiteral("No"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Create_btn")), Qt::LeftButton);
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().modals.size(), 1);
        QVERIFY2(env->platform().modals.first().texts.contains(QStringLiteral("File the corrected Form 1094-C alone?")),
                 qPrintable(env->platform().modals.first().texts.join(u'\n')));
        QVERIFY(env->platform().panels.isEmpty());
        QCOMPARE(db.getCompanyALEInfo(w.chosenEmployers().first()).getSubmissionID(), 1);
        window->close();
    }

    // With nothing chosen no command acts, and each says so, naming itself
    // and how to choose, and whom in the family's word: the 1095-B forms are
    // of recipients, the 1095-C forms of employees.
    void emptySelectionCommandsSaySo_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("noEmployee");
        QTest::newRow("1094-B") << 0 << "No recipient is chosen.";
        QTest::newRow("1094-C") << 1 << "No employee is chosen.";
    }
    void emptySelectionCommandsSaySo()
    {
        QFETCH(int, type);
        QFETCH(QString, noEmployee);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), type, {{"Smith", "John", ""}});
        int filed = 0;
        AppDelegate::hooks().makeEFileFrame = [&filed](fw::CompanySession&) { return ++filed, new QWidget; };
        AppDelegate w;
        w.CompanyType->setCurrentIndex(type);
        QVERIFY(w.OpenDatabase(e));
        // Opening chose the employer; no employee is chosen yet.
        QCOMPARE(w.chosenEmployers().size(), 1);
        QVERIFY(w.chosenEmployees().isEmpty());
        struct Command {
            std::function<void()> run;
            QString name;
            QString caption;
        };
        const QString noEmployer = QStringLiteral("No employer is chosen.");
        const QList<Command> employeeCommands = {
            {[&] { w.UpdateRecipient(); }, QStringLiteral("Update Employee"), noEmployee},
            {[&] { w.DeleteRecipient(); }, QStringLiteral("Delete Employees"), noEmployee},
            {[&] { w.PrintformsforEmployee(); }, QStringLiteral("Print Forms for Employee"), noEmployee},
            {[&] { w.EFile(); }, QStringLiteral("E-File"), noEmployee},
        };
        const QList<Command> employerCommands = {
            {[&] { w.UpdateCompany(); }, QStringLiteral("Update Employer"), noEmployer},
            {[&] { w.DeleteCompany(); }, QStringLiteral("Delete Employer"), noEmployer},
            {[&] { w.PrintformsforEmployer(); }, QStringLiteral("Print Forms for Employer"), noEmployer},
            {[&] { w.NewRecipient(); }, QStringLiteral("New Employee"), noEmployer},
            {[&] { w.ConvertGENtoALECommand(); }, QStringLiteral("Convert 1094-B to 1094-C"), noEmployer},
            {[&] { w.ConvertALEtoGENCommand(); }, QStringLiteral("Convert 1094-C to 1094-B"), noEmployer},
        };
        auto check = [&](const QList<Command>& commands) {
            for (const Command& c : commands) {
                env->platform().modals.clear();
                // A notice: the information picture, not the question's.
                QString picture;
                env->platform().answerModal([&picture](QWidget* box) {
                    for (const char* name : {"Image_Icon", "Image_Icon1", "Image_Icon2", "Image_Icon3"})
                        if (auto* p = box->findChild<QWidget*>(QLatin1String(name)); p && p->isVisibleTo(box) && p->isEnabled())
                            picture = QLatin1String(name);
                    for (auto* b : box->findChildren<QPushButton*>())
                        if (b->isVisibleTo(box) && b->text() == QLatin1String("OK"))
                            b->click();
                    return -1;
                });
                c.run();
                QCOMPARE(picture, QStringLiteral("Image_Icon"));
                QCOMPARE(env->platform().modals.size(), 1);
                const QStringList texts = env->platform().modals.first().texts;
                QVERIFY2(texts.contains(c.caption), qPrintable(c.name));
                QVERIFY2(texts.join(QLatin1Char(' ')).contains(c.name + QStringLiteral(" again.")), qPrintable(c.name));
            }
        };
        check(employeeCommands);
        QVERIFY(env->platform().modals.first().texts.join(QLatin1Char(' ')).contains(QStringLiteral("Ctrl+A")));
        // The E-File window's Create finds the same none chosen: the same
        // notice, titled as from the main window.
        {
            const QString fromMain = env->platform().modals.first().title;
            E_FileInfo t = airtest::transmitter();
            t.setPhone(QStringLiteral("217-555-1234"));
            QVERIFY(w.companyDatabase().updateEFileInfo(t));
            EFileFrameController efile(w.session());
            env->platform().modals.clear();
            env->platform().answerModalClick(QStringLiteral("OK"));
            efile.CreateEFile();
            QCOMPARE(env->platform().modals.size(), 1);
            QVERIFY(env->platform().modals.first().texts.contains(noEmployee));
            QCOMPARE(env->platform().modals.first().title, fromMain);
            QCOMPARE(fromMain, QStringLiteral("Fennowick Message"));
        }
        // And with the employer unchosen.
        w.Empr_Sel->clearSelection();
        w.Empr_table();
        check(employerCommands);
        QVERIFY(env->platform().printSetups.isEmpty());
        QCOMPARE(filed, 0);
        QCOMPARE(fw::test::rowCount(w.Empr_Sel), 1);
        for (int k = 0; k < 4; ++k)
            QVERIFY(!w.editor(AppDelegate::EditorKind(k)));
        QVERIFY(on(w, "FileMenu"));
    }

    // --- print checks ------------------------------------------------------

    // A new employer, only its name given: Print Forms for Employer lists,
    // under the employer's name, each field to fill in, not the name alone.
    void printEmployerListsWhatToFillIn_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("named"); // some of the lines, each as its line begins
        QTest::newRow("1094-B") << 0
                                << QStringList{"    Employer's EIN", "    Employer's City", "    Employer's ZIP",
                                               "    Contact Person"};
        QTest::newRow("1094-C") << 1
                                << QStringList{"    Employer's  EIN", "    Employer's City", "    Employer's ZIP",
                                               "    Contact Person First Name"};
    }
    void printEmployerListsWhatToFillIn()
    {
        QFETCH(int, family);
        QFETCH(QStringList, named);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {}, true, 0, false);
        {
            CompanyDatabase db;
            QVERIFY(db.Init(e.path(), false, false, false, QString()));
            if (family == 0) {
                CompanyGENInfo bare;
                bare.setPK(db.getCompanyPK());
                bare.setName(QStringLiteral("Acme Inc"));
                QVERIFY(db.updateCompanyInfo(bare));
            } else {
                CompanyALEInfo bare;
                bare.setPK(db.getCompanyALEPK());
                bare.setName(QStringLiteral("Acme Inc"));
                QVERIFY(db.updateCompanyALEInfo(bare));
            }
            db.Close();
        }
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        env->platform().answerModalClick(QStringLiteral("Cancel"));
        w.PrintformsforEmployer();
        QVERIFY(env->platform().allAnswersUsed());
        QVERIFY(env->platform().printSetups.isEmpty());
        QCOMPARE(errorDialogs(), 1);
        const QStringList texts = env->platform().modals.first().texts;
        const QString list = texts.value(texts.size() - 1);
        const QStringList lines = list.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 4, qPrintable(list));
        QCOMPARE(lines.mid(0, 2), (QStringList{"EMPLOYER WITH ERRORS:", "Acme Inc"}));
        for (const QString& line : lines.mid(2))
            QVERIFY2(line.startsWith(QLatin1String("    ")) && line.size() > 12, qPrintable(line));
        for (const QString& start : named) {
            bool found = false;
            for (const QString& line : lines)
                found = found || line.startsWith(start);
            QVERIFY2(found, qPrintable(start + QStringLiteral(" is not listed in:\n") + list));
        }
    }

    // Print in a test database says why it prints nothing.
    void printInATestDatabaseSaysWhy()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Trial"), 1, {{"Smith", "John", ""}}, true, 1);
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        selectRecipients(w, {0});
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerModalClick(QStringLiteral("OK"));
        w.PrintformsforEmployer();
        w.PrintformsforEmployee();
        QVERIFY(env->platform().printSetups.isEmpty());
        QCOMPARE(env->platform().modals.size(), 2);
        for (const fw::test::ShownWindow& box : std::as_const(env->platform().modals))
            QVERIFY(box.texts.contains(QStringLiteral("Forms are not printed from a test database.")));
    }

    void printChecks_data()
    {
        QTest::addColumn<bool>("employerValid");
        QTest::addColumn<QList<bool>>("valid");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("all valid") << true << QList<bool>{true, true, true} << QStringList{};
        QTest::newRow("two not validated")
            << true << QList<bool>{false, true, false}
            << QStringList{"EMPLOYEE WITH ERRORS:", "Adams, Al B (SSN ending 6788)", "Cole, Cy (SSN ending 6788)"};
        QTest::newRow("employer not validated") << false << QList<bool>{true, true, true}
                                                << QStringList{"EMPLOYER WITH ERRORS:", "Acme Inc", kNoZip};
        // Stored as validated by an earlier version, yet failing the form's
        // rules now: listed, as the e-file check would list it.
        QTest::newRow("a stale validated flag") << true << QList<bool>{true, true, true}
                                                << QStringList{"EMPLOYEE WITH ERRORS:", "Burr, Bo (SSN ending 6788)"};
        // The number forms show as the example is no one's: print judges it
        // by the one SSN rule, as the editors and E-File do.
        QTest::newRow("the example SSN stored validated")
            << true << QList<bool>{true, true, true}
            << QStringList{"EMPLOYEE WITH ERRORS:", "Burr, Bo (SSN ending 6789)"};
    }

    void printChecks()
    {
        QFETCH(bool, employerValid);
        QFETCH(QList<bool>, valid);
        QFETCH(QStringList, errors);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1,
                                            {{"Adams", "Al", "B", valid[0]}, {"Burr", "Bo", "", valid[1]},
                                             {"Cole", "Cy", "", valid[2]}},
                                            true, 0, employerValid);
        const QByteArray tag(QTest::currentDataTag());
        if (tag == "a stale validated flag" || tag == "the example SSN stored validated")
            QVERIFY(editRecipient(e.path(), 1, QStringLiteral("Burr"), [&tag](auto& r) {
                QVERIFY(r.getValidated());
                if (tag == "a stale validated flag")
                    r.setState(QStringLiteral("Texass"));
                else
                    r.setSSN(QStringLiteral("123-45-6789"));
            }));
        const auto printed = [this] {
            QStringList titles;
            for (const fw::PrintSetup& s : env->platform().printSetups)
                titles << s.jobTitle;
            return titles;
        };
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 1, 2});
        const auto markedPrinted = [&w] {
            return w.companyDatabase()
                .db()
                .scalar(QStringLiteral("select count(*) from recipient_C_1 where Printed = 1"))
                .toInt();
        };
        // The check runs while the print panel is up: a Cancel there ends
        // the print before any list; the list comes once the panel is
        // answered, before anything is composed.
        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(false);
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(printed(), QStringList{QStringLiteral("Form 1095-C")});
        QCOMPARE(errorDialogs(), 0);
        QVERIFY(env->platform().printedBytes.isEmpty());
        QCOMPARE(markedPrinted(), 0);
        env->platform().printSetups.clear();
        env->platform().answerPrint(true);
        if (!errors.isEmpty())
            env->platform().answerModalClick(QStringLiteral("Cancel"));
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(printed(), QStringList{QStringLiteral("Form 1095-C")});
        if (errors.isEmpty()) {
            QCOMPARE(errorDialogs(), 0);
            QCOMPARE(env->platform().printedBytes.size(), 1);
            QCOMPARE(markedPrinted(), 3);
            return;
        }
        // Cancel at the list: nothing composed, printed or marked.
        QVERIFY(env->platform().printedBytes.isEmpty());
        QCOMPARE(markedPrinted(), 0);
        QCOMPARE(errorDialogs(), 1);
        QCOMPARE(env->platform().modals.last().className, QStringLiteral("FormErrorDialog"));
        QVERIFY(env->platform().modals.last().texts.contains(errors.join(QLatin1Char('\n')) + QLatin1Char('\n')));
        QVERIFY(on(w, "FileMenu"));
        // Going on prints.
        env->platform().answerPrint(true);
        env->platform().answerModalClick(QStringLiteral("Continue Anyway"));
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().printedBytes.size(), 1);
        QCOMPARE(markedPrinted(), 3);
    }

    // The rule check before printing opens the file in its job; a file
    // another program keeps locked is told, in use, and nothing prints.
    void printCheckOnALockedFileSaysWhy()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Adams", "Al", ""}, {"Burr", "Bo", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 1});
        fw::test::OtherProgram other(e.path(), "exclusive");
        QVERIFY(other.holds());
        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(true);
        // Let go once the job has told its failure: the window's own reads
        // afterwards need not wait for the lock.
        env->platform().answerModal([&](QWidget*) {
            other.release();
            return 2;
        });
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        // The panel came while the check ran; its failure is told once the
        // panel is answered, and nothing is composed or printed.
        QCOMPARE(env->platform().printSetups.size(), 1);
        QVERIFY(env->platform().printedBytes.isEmpty());
        QCOMPARE(env->platform().modals.size(), 2);
        const QStringList told = env->platform().modals.last().texts;
        QVERIFY(told.contains(QStringLiteral("Unable to print the forms.")));
        QVERIFY2(told.join(' ').contains(fw::storage::kInUseSentence), qPrintable(told.join(' ')));
    }

    // The print panel comes before the check has read the records, so it
    // offers the most pages the document can have; once the check has read
    // every chosen record, continuation pages included, the pages typed are
    // read against the document's own count: one past its end is refused
    // before anything is composed, and every page prints that document.
    void printPagesReadAgainstTheDocumentsCount_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("continuation");
        QTest::newRow("1095-B") << 0 << false;
        QTest::newRow("1095-B, 7 covered") << 0 << true;
        QTest::newRow("1095-C") << 1 << false;
        QTest::newRow("1095-C, 14 covered") << 1 << true;
    }
    void printPagesReadAgainstTheDocumentsCount()
    {
        QFETCH(int, family);
        QFETCH(bool, continuation);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family,
                                            {{"Adams", "Al", "B"}, {"Burr", "Bo", ""}, {"Cole", "Cy", ""}});
        if (continuation)
            QVERIFY(giveContinuationPage(e.path(), family, QStringLiteral("Burr")));
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 1, 2});
        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(true);
        w.PrintformsforEmployee();
        QCOMPARE(errorDialogs(), 0);
        QCOMPARE(env->platform().printSetups.size(), 1);
        const fw::PrintSetup offered = env->platform().printSetups.last();
        QCOMPARE(env->platform().printedBytes.size(), 1);
        QBuffer printed(&env->platform().printedBytes.last());
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QPdfDocument doc;
        doc.load(&printed);
        QCOMPARE(doc.error(), QPdfDocument::Error::None);
        const int pages = doc.pageCount();
        // Statements of the same length, but for the one continuation page.
        QCOMPARE((pages - (continuation ? 1 : 0)) % 3, 0);
        QVERIFY(!offered.pageCountExact);
        QVERIFY2(offered.pageCount > pages, qPrintable(QStringLiteral("%1 of %2").arg(offered.pageCount).arg(pages)));

        // A page the panel allows, past the document's end.
        fw::PrintChoice pastTheEnd;
        pastTheEnd.printer = QStringLiteral("Scripted");
        pastTheEnd.pageList = QString::number(pages + 1);
        env->platform().answerPrintChoice(pastTheEnd);
        env->platform().answerModalClick(QStringLiteral("OK"));
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().printedBytes.size(), 1);
        const QString told = env->platform().modals.last().texts.join(QLatin1Char(' '));
        QVERIFY2(told.contains(QStringLiteral("The pages \"%1\" name page %1, but the document has %2 pages.")
                                   .arg(pages + 1)
                                   .arg(pages)),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("no record was marked printed")));
    }

    // The print panel comes before the check has read the records, so its
    // From and To offer more pages than the document turns out to have: a
    // To past the end (or at it) prints to the end, exactly those pages,
    // and marks only the statements all of whose pages went out; a From past
    // the end prints nothing. Adams, Burr (a continuation page) and Cole.
    void printFromToStopsAtTheDocumentsEnd_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("from"); // "Cole": Cole's first page; "Burr+1": Burr's second; "past": the end's next
        QTest::addColumn<QString>("to");   // "end": the document's last page; "bound": the panel's last
        QTest::addColumn<QStringList>("marked");
        for (int family : {0, 1}) {
            const char* form = family == 0 ? "1095-B" : "1095-C";
            QTest::addRow("%s: Cole's to the end", form) << family << "Cole" << "end" << QStringList{"Cole"};
            QTest::addRow("%s: Cole's to past the end", form) << family << "Cole" << "bound" << QStringList{"Cole"};
            QTest::addRow("%s: part of Burr's to past the end", form)
                << family << "Burr+1" << "bound" << QStringList{"Cole"};
            QTest::addRow("%s: from past the end", form) << family << "past" << "bound" << QStringList{};
        }
    }
    void printFromToStopsAtTheDocumentsEnd()
    {
        QFETCH(int, family);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, marked);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family,
                                            {{"Adams", "Al", "B"}, {"Burr", "Bo", ""}, {"Cole", "Cy", ""}});
        QVERIFY(giveContinuationPage(e.path(), family, QStringLiteral("Burr")));
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 1, 2});
        const auto pagesOf = [](QByteArray& bytes) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument doc;
            doc.load(&buffer);
            QStringList texts;
            for (int i = 0; i < doc.pageCount(); ++i)
                texts << doc.getAllText(i).text();
            return texts;
        };
        const QString table = family == 0 ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        const auto markedPrinted = [&] {
            QStringList names;
            fw::sql::Statement q(w.companyDatabase().db(),
                                 QStringLiteral("select Lname from %1 where printed = 1 order by Lname").arg(table));
            while (q.next())
                names << q.text(0);
            return names;
        };
        // The whole document, for its pages; then no mark is left.
        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(true);
        w.PrintformsforEmployee();
        QCOMPARE(env->platform().printedBytes.size(), 1);
        const QStringList whole = pagesOf(env->platform().printedBytes.last());
        const int pages = int(whole.size());
        QCOMPARE((pages - 1) % 3, 0);
        const int own = (pages - 1) / 3;
        const fw::PrintSetup offered = env->platform().printSetups.last();
        QVERIFY(!offered.pageCountExact);
        QVERIFY(offered.pageCount > pages);
        QVERIFY(w.companyDatabase().db().exec(QStringLiteral("update %1 set printed = 0").arg(table)));

        const int first = from == QLatin1String("Cole") ? 2 * own + 2 : from == QLatin1String("Burr+1") ? own + 2 : pages + 1;
        const int last = to == QLatin1String("end") ? pages : offered.pageCount;
        fw::PrintChoice c;
        c.printer = QStringLiteral("Scripted");
        c.pageList = QStringLiteral("%1-%2").arg(first).arg(last);
        c.pagesFromTo = true;
        env->platform().answerPrintChoice(c);
        if (first > pages)
            env->platform().answerModalClick(QStringLiteral("OK"));
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(markedPrinted(), marked);
        if (first > pages) {
            QCOMPARE(env->platform().printedBytes.size(), 1);
            const QString told = env->platform().modals.last().texts.join(QLatin1Char(' '));
            QVERIFY2(told.contains(QStringLiteral("The forms were not printed.")), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("The pages from %1 to %2 begin past the end of the document, "
                                                  "which has %3 pages.")
                                       .arg(first)
                                       .arg(last)
                                       .arg(pages)),
                     qPrintable(told));
            return;
        }
        QCOMPARE(env->platform().printedBytes.size(), 2);
        QCOMPARE(pagesOf(env->platform().printedBytes.last()), whole.mid(first - 1));
    }

    // A name the program's fonts cannot draw (Chinese letters, which the
    // rules refuse) prints only after Continue Anyway and then the print's
    // own question, which names it with its page and box: Cancel there
    // prints and marks nothing, and so do the Return and Esc keys; Print
    // Anyway prints it with "?" and marks.
    void printNamesWhatTheFontsCannotDraw_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("answer");
        for (int family : {0, 1})
            for (const char* answer : {"Cancel", "Print Anyway", "Return key", "Esc key"})
                QTest::addRow("%s, %s", family == 0 ? "1095-B" : "1095-C", answer) << family << answer;
    }
    void printNamesWhatTheFontsCannotDraw()
    {
        QFETCH(int, family);
        QFETCH(QString, answer);
        const QString chinese = QStringLiteral("\u5c71\u7530");
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {{"Adams", "Al", ""}});
        QVERIFY(editRecipient(e.path(), family, QStringLiteral("Adams"), [&](auto& r) { r.setName(chinese); }));
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0});
        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(true);
        env->platform().answerModalClick(QStringLiteral("Continue Anyway"));
        if (answer.endsWith(QLatin1String(" key"))) {
            const Qt::Key key = answer.startsWith(QLatin1String("Return")) ? Qt::Key_Return : Qt::Key_Escape;
            env->platform().answerModal([key](QWidget* box) {
                QTest::keyClick(box, key);
                return -1;
            });
        } else {
            env->platform().answerModalClick(answer);
        }
        w.PrintformsforEmployee();
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(errorDialogs(), 1);
        const QString asked = env->platform().modals.last().texts.join(QLatin1Char(' '));
        QVERIFY2(asked.contains(QStringLiteral("Some values cannot be printed as they are.")), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("page 1 (%1 Adams), %2: %1")
                                    .arg(chinese, family == 0 ? QStringLiteral("1 Name of responsible "
                                                                               "individual\u2013First name")
                                                              : QStringLiteral("1 Name of employee (first name)"))),
                 qPrintable(asked));
        const bool printed = answer == QLatin1String("Print Anyway");
        QCOMPARE(env->platform().printedBytes.size(), printed ? 1 : 0);
        QCOMPARE(w.companyDatabase()
                     .db()
                     .scalar(QStringLiteral("select count(*) from %1 where printed = 1")
                                 .arg(family == 0 ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1")))
                     .toInt(),
                 printed ? 1 : 0);
    }

    // Many records are read and checked in batches on several connections
    // at once: the failing keys and the continuation pages are exactly those
    // of the records read one by one, wherever they fall (first and last
    // record, batch edges), and a key with no record fails. A connection
    // inside a transaction reads alone, so what it has not committed counts.
    void printChecksAcrossBatches_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1095-B") << 0;
        QTest::newRow("1095-C") << 1;
    }

    void printChecksAcrossBatches()
    {
        QFETCH(int, family);
        const QSet<int> bad{0, 1, 33, 249, 250, 499, 500, 501, 777, 1000, 1200};
        QList<Person> people;
        auto lastName = [](int i) {
            QString last = QStringLiteral("Last");
            for (QChar digit : QString::number(i)) // names hold no digits
                last += QChar(u'a' + digit.unicode() - u'0');
            return last;
        };
        for (int i = 0; i <= 1200; ++i)
            people << Person{lastName(i), QStringLiteral("First"), QString(), !bad.contains(i)};
        const databaseInfo e = makeDatabase(QStringLiteral("Many"), family, people);
        // Covered individual 18 on two records (one failing, one not): a
        // continuation page each.
        for (int i : {500, 901})
            QVERIFY(editRecipient(e.path(), family, lastName(i), [](auto& r) {
                r.setCName18(QStringLiteral("Robin"));
                r.setCLName18(QStringLiteral("Covered"));
                r.setDOB18(QStringLiteral("01/15/2010"));
                r.setAll18(true);
            }));
        CompanyDatabase db;
        QVERIFY(db.Init(e.path(), false, false, false, QString()));
        QList<int> keys;
        QSet<int> expected;
        int continuations = 0;
        auto oneByOne = [&](int key) {
            if (family == 0) {
                const RecipientGENInfo r = db.getGENRecipientInfo(key);
                continuations += FormPages::needsContinuation(r) ? 1 : 0;
                return !fw::rules::check1095B(r, db.getGENRecipientInfo1(key)).isEmpty();
            }
            const RecipientALEInfo r = db.getALERecipientInfo(key);
            continuations += FormPages::hasContinuation(r) ? 1 : 0;
            return !fw::rules::check1095C(r).isEmpty();
        };
        const CompanyDatabase::RecipientList list = db.recipientListEntries(family == 0 ? fw::FormFamily::GEN : fw::FormFamily::ALE, QString(), 0, {0});
        QCOMPARE(list.size(), people.size());
        for (int key : list.keys) {
            keys << key;
            if (oneByOne(key))
                expected.insert(key);
        }
        QVERIFY(expected.size() >= bad.size());
        QCOMPARE(continuations, 2);
        keys << 999999;
        expected.insert(999999);
        const fw::FormFamily f = family == 0 ? fw::FormFamily::GEN : fw::FormFamily::ALE;
        fw::JobProgress progress;
        const dashboard::RecipientsChecked all = dashboard::recipientsFailingRules(db, f, keys, &progress);
        QCOMPARE(all.failing, expected);
        QVERIFY(!all.unread.failed());
        QCOMPARE(all.pages.read, keys.size()); // the missing key reads as an empty record, as print has it
        QCOMPARE(all.pages.continuations, continuations);
        QCOMPARE(progress.total(), keys.size());
        QCOMPARE(progress.done(), keys.size());

        // A key given twice is one record, read once.
        const int changed = list.keys.at(700);
        QVERIFY(!expected.contains(changed));
        const dashboard::RecipientsChecked twice = dashboard::recipientsFailingRules(db, f, {changed, changed});
        QVERIFY(twice.failing.isEmpty());
        QCOMPARE(twice.pages.read, 1);

        // Inside a transaction: a record made to fail and not yet committed.
        QVERIFY(db.db().begin(false)); // other connections may still read
        QVERIFY(db.db().exec(family == 0 ? QStringLiteral("update recipient_B_1 set Lname = ? where pk = ?;")
                                         : QStringLiteral("update recipient_C_1 set Lname = ? where pk = ?;"),
                             {QStringLiteral("Last7"), changed}));
        QVERIFY(oneByOne(changed));
        QCOMPARE(dashboard::recipientsFailingRules(db, f, keys).failing, expected + QSet<int>{changed});
        db.db().rollback();

        // A Cancel stops the check: no batch begins after it. Asked for many
        // more keys (those past the file's read as empty records), it ends
        // far short of them all.
        QList<int> many = keys;
        for (int key = 200000; key < 220000; ++key)
            many << key;
        fw::JobProgress cancelling;
        cancelling.cancelWhenDoneReaches(500);
        dashboard::recipientsFailingRules(db, f, many, &cancelling);
        QVERIFY(cancelling.cancelled());
        QVERIFY(cancelling.done() >= 500);
        QVERIFY(cancelling.done() < many.size() / 2);
        fw::JobProgress cancelled;
        cancelled.cancel();
        QVERIFY(dashboard::recipientsFailingRules(db, f, keys, &cancelled).failing.isEmpty());
        QCOMPARE(cancelled.done(), 0);

        // Another program takes the file once the first batch is read (each
        // connection's next report waits until it holds its lock). The keys
        // without records (which fail) come first in key order, the passing
        // records last, so that the batches no connection can read any more
        // are those of passing records: none is listed as failing, and the
        // check says the file is in use.
        QList<int> lockedOut;
        for (int key = -20000; key < 0; ++key)
            lockedOut << key;
        for (int key : keys)
            if (!expected.contains(key))
                lockedOut << key;
        fw::test::OtherProgram other(e.path(), "exclusive", fw::test::OtherProgram::When::OnCue);
        std::once_flag cue;
        bool held = false;
        fw::JobProgress locking;
        locking.setDoneHook([&](qint64 done) {
            if (done > 0)
                std::call_once(cue, [&] { held = other.take(); });
        });
        const dashboard::RecipientsChecked cut = dashboard::recipientsFailingRules(db, f, lockedOut, &locking);
        other.release();
        QVERIFY(held);
        QCOMPARE(cut.unread.reason, fw::Failure::Reason::InUse);
        QVERIFY(cut.pages.read >= 250);
        QVERIFY(cut.pages.read < 20000);
        QCOMPARE(locking.done(), cut.pages.read);
        // Only keys without records fail, and only those read.
        QCOMPARE(cut.failing.size(), cut.pages.read);
        for (int key : cut.failing)
            QVERIFY2(key < 0, qPrintable(QString::number(key)));
        // Once the other program has let go, the same check reads them all.
        const dashboard::RecipientsChecked whole = dashboard::recipientsFailingRules(db, f, lockedOut);
        QVERIFY(!whole.unread.failed());
        QCOMPARE(whole.pages.read, lockedOut.size());
        QCOMPARE(whole.failing.size(), 20000);
        db.Close();
    }

    void printEmployerCheck_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("1094-B validated") << 0 << true << QString() << true;
        QTest::newRow("1094-C not validated, cancelled") << 1 << false << "Cancel" << false;
        QTest::newRow("1094-B not validated, go on") << 0 << false << "Continue Anyway" << true;
    }

    void printEmployerCheck()
    {
        QFETCH(int, family);
        QFETCH(bool, validated);
        QFETCH(QString, answer);
        QFETCH(bool, printed);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {}, true, 0, validated);
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        QVERIFY(on(w, "PrintFormsForEmployer"));
        if (!answer.isEmpty())
            env->platform().answerModalClick(answer);
        if (printed)
            expectPrintPanel();
        w.PrintformsforEmployer();
        QCOMPARE(env->platform().printSetups.size(), printed ? 1 : 0);
        if (printed)
            QCOMPARE(env->platform().printSetups.at(0).jobTitle,
                     family == 0 ? QStringLiteral("Form 1094-B") : QStringLiteral("Form 1094-C"));
        QCOMPARE(errorDialogs(), validated ? 0 : 1);
        if (!validated) // the list says what to fill in
            QVERIFY(env->platform().modals.first().texts.contains(
                QStringLiteral("EMPLOYER WITH ERRORS:\nAcme Inc\n%1\n").arg(QLatin1String(kNoZip))));
        QVERIFY(on(w, "FileMenu"));
    }

    // Print Forms for Employer counts on line 18 (line 9) the employees
    // chosen in the list, as Print Forms for Employee prints them; with none
    // chosen, every one of the employer's. One row left chosen by a click or
    // by a Save in the employee window counts fewer than the employer has:
    // the print says so with both numbers and the remedy before anything is
    // printed, and prints that count or nothing. All or none prints unasked.
    void printEmployerAsksOfAPartialCount_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("how"); // "click", "saved" (one row), "all", "none"
        QTest::addColumn<QString>("answer"); // the question's button; empty: no question
        QTest::addColumn<QString>("count");  // line 18 / line 9 as printed; empty: nothing printed
        for (int family : {0, 1}) {
            const char* form = family == 0 ? "1094-B" : "1094-C";
            QTest::addRow("%s, one clicked, go on", form) << family << "click" << "Print Anyway" << "1";
            QTest::addRow("%s, one clicked, stop", form) << family << "click" << "Cancel" << "";
            QTest::addRow("%s, one saved in its window, go on", form) << family << "saved" << "Print Anyway" << "1";
            QTest::addRow("%s, all chosen", form) << family << "all" << "" << "3";
            QTest::addRow("%s, none chosen", form) << family << "none" << "" << "3";
        }
    }
    void printEmployerAsksOfAPartialCount()
    {
        QFETCH(int, family);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(QString, count);
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const databaseInfo e =
            makeDatabase(QStringLiteral("Acme"), family, {{"Adams", "Al", ""}, {"Burr", "Bo", ""}, {"Cole", "Cy", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        if (how == QLatin1String("click"))
            selectRecipients(w, {1});
        else if (how == QLatin1String("saved"))
            w.showSavedEmployee(fw::FormFamily(family == 0 ? fw::FormFamily::GEN : fw::FormFamily::ALE),
                                w.listedEmployees().at(1));
        else if (how == QLatin1String("all"))
            selectRecipients(w, {0, 1, 2});
        QCOMPARE(w.chosenEmployees().size(), how == QLatin1String("all") ? 3 : how == QLatin1String("none") ? 0 : 1);
        QCOMPARE(w.EmployeeCount->text().trimmed(), QStringLiteral("Employee 3 of 3"));

        FormPrintJobs::resetSubstituteNotice();
        env->platform().answerModalClick(QStringLiteral("OK"));
        env->platform().answerPrint(true);
        const QString form = family == 0 ? QStringLiteral("Form 1095-B") : QStringLiteral("Form 1095-C");
        const QString statements = QStringLiteral("Forms ") + form.mid(5);
        const QString line = family == 0 ? QStringLiteral("Line 9") : QStringLiteral("Line 18");
        qsizetype printedWhenAsked = -1;
        if (!answer.isEmpty())
            env->platform().answerModal([&](QWidget* box) {
                printedWhenAsked = env->platform().printedBytes.size();
                for (QPushButton* b : box->findChildren<QPushButton*>())
                    if (b->text() == answer && b->isVisibleTo(box)) {
                        b->click();
                        break;
                    }
                return -1;
            });
        const int modalsBefore = int(env->platform().modals.size());
        w.PrintformsforEmployer();

        QCOMPARE(int(env->platform().modals.size()) - modalsBefore, answer.isEmpty() ? 1 : 2);
        if (!answer.isEmpty()) {
            // Asked before anything went to the printer, with both numbers
            // and how to count them all.
            QCOMPARE(printedWhenAsked, 0);
            const fw::test::ShownWindow asked = env->platform().modals.last();
            const QString said = asked.texts.join(u'\n');
            for (const QString& words :
                 {QStringLiteral("%1 counts 1 of the employer's 3 %2.").arg(line, statements),
                  QStringLiteral("counts only the forms of the %1 chosen in the main window: 1 %2.")
                      .arg(family == 0 ? QStringLiteral("recipients") : QStringLiteral("employees"), form),
                  QStringLiteral("The employer has 3 %1 in the company file.").arg(statements),
                  QStringLiteral("would count 2 too few"), QStringLiteral("Ctrl+A"),
                  QStringLiteral("choose Print Forms for Employer again")})
                QVERIFY2(said.contains(words), qPrintable(words + QStringLiteral("\n---\n") + said));
            QVERIFY2(asked.buttons.contains(QStringLiteral("Print Anyway")) && asked.buttons.contains(QStringLiteral("Cancel")),
                     qPrintable(asked.buttons.join(u',')));
        }
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().printedBytes.size(), count.isEmpty() ? 0 : 1);
        if (family == 1)
            QCOMPARE(w.companyDatabase().getCompanyALEInfo(w.chosenEmployers().at(0)).getPrinted(), !count.isEmpty());
        if (count.isEmpty())
            return;
        const QString pdf = env->path(QStringLiteral("transmittal.pdf"));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(env->platform().printedBytes.last()) > 0);
        out.close();
        QCOMPARE(pdftools::printedAt(pdf, family == 0 ? 0 : 1, family == 0 ? 8 : 17), count);
    }

    // --- opening and closing -----------------------------------------------

    void openWithoutAccounts()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QVERIFY(env->platform().modals.isEmpty());
        // The login and the claim are the opening's, and go with it.
        const fw::CompanyFile file = w.openFile();
        QCOMPARE(file.login().getName(), QStringLiteral("Ambient"));
        QVERIFY(file.claim());
        QCOMPARE(inUseOnDisk(e.path()), 1);
        QCOMPARE(fw::accountSettings().recentDatabase()->path(), e.path());
        QVERIFY(!w.Context_B->isEnabled());
        // The same path again: nothing closes or reopens.
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(inUseOnDisk(e.path()), 1);

        w.CloseDatabase();
        QCOMPARE(inUseOnDisk(e.path()), 0);
        QCOMPARE(file.login().getName(), QString());
        QVERIFY(!file.claim());
        QVERIFY(!file.setLogin(Login_Info()));
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral("Employee 0 of 0"));
        QCOMPARE(fw::test::rowCount(w.Empr_Sel), 0);
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
        QCOMPARE(w.AllStatus->currentIndex(), 0);
        QVERIFY(w.Context_B->isEnabled());
        // The user accounts live in the file; Backup stays on and says why
        // it cannot act without one.
        for (const char* n : {"CloseDB_FM", "CompanyType", "AllStatus", "EFile", "Admin"})
            QVERIFY2(!on(w, n), n);
        QVERIFY(on(w, "FM_OpenDB"));
        QVERIFY(on(w, "Backup_DB"));
    }

    void openWithLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opened");
        QTest::newRow("right password") << "secret" << true;
        QTest::newRow("wrong password") << "guess" << false;
    }

    void openWithLogin()
    {
        QFETCH(QString, password);
        QFETCH(bool, opened);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        QVERIFY(addAccount(e.path()));
        AppDelegate w;
        env->platform().answerAlert(1000);
        env->platform().answerModal([password](QWidget* win) {
            auto* d = qobject_cast<LoginDialog*>(win);
            d->UserName_P->setText(QStringLiteral("pat"));
            d->Password_P->setText(password);
            d->Execute_Login->click();
            if (!d->getValiDLogin()) {
                // Both fields are emptied for another attempt; then give up.
                if (!d->UserName_P->text().isEmpty() || !d->Password_P->text().isEmpty())
                    qFatal("fields not emptied");
                d->Cancel_Login->click();
            }
            return -1;
        });
        QCOMPARE(w.OpenDatabase(e), opened);
        QCOMPARE(env->platform().modals.first().className, QStringLiteral("LoginDialog"));
        QCOMPARE(w.companyDatabase().IsReady(), opened);
        QCOMPARE(inUseOnDisk(e.path()), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(w.openFile().login().getName(), QStringLiteral("pat"));
            QVERIFY(env->platform().alerts.isEmpty());
            env->platform().answerAlert(1000); // unused
        } else {
            QCOMPARE(env->platform().alerts.size(), 1);
            QCOMPARE(env->platform().alerts.first().windowTitle, QStringLiteral("Invalid Login"));
            QCOMPARE(env->platform().alerts.first().informativeText, QStringLiteral("Invalid Login, Please try again"));
            QVERIFY(w.Context_B->isEnabled());
            // Still the most recent database: the next launch asks again.
            QCOMPARE(fw::accountSettings().recentDatabase()->path(), e.path());
        }
    }

    void defaultAccountCannotLogIn()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        CompanyDatabase db;
        QVERIFY(db.Init(e.path(), false, false, false, QString()));
        env->platform().answerAlert(1000);
        // The built-in accounts are those of the installation settings.
        const fw::InstallSettings& s = fw::InstallSettings::current();
        QVERIFY(!s.reservedAccountPassword.isEmpty());
        env->platform().answerModal([&s](QWidget* win) {
            auto* d = qobject_cast<LoginDialog*>(win);
            d->UserName_P->setText(s.defaultAccountName);
            d->Password_P->setText(s.defaultAccountPassword);
            d->Execute_Login->click();
            d->UserName_P->setText(s.reservedAccountName);
            d->Password_P->setText(s.reservedAccountPassword);
            d->Execute_Login->click();
            return -1;
        });
        LoginDialog d(db);
        QCOMPARE(d.runModal(), int(LoginDialog::LoginCode));
        QVERIFY(d.getValiDLogin());
        QCOMPARE(env->platform().alerts.size(), 1);
        QCOMPARE(db.opening().login().getName(), s.reservedAccountName);
        QCOMPARE(db.opening().login().getUserType(), 1);
        db.Close();
    }

    void openFailures()
    {
        const databaseInfo first = makeDatabase(QStringLiteral("Acme"), 1, {});
        const databaseInfo missing = makeDatabase(QStringLiteral("Gone"), 1, {});
        const databaseInfo locked = makeDatabase(QStringLiteral("Locked"), 1, {});
        QVERIFY(QFile::remove(missing.path()));
        files.readOnly << locked.path();
        AppDelegate w;
        QVERIFY(w.OpenDatabase(first));

        // Listed, but not at its path: said, and the open file stays open.
        env->platform().answerModalCode(2);
        QVERIFY(!w.OpenDatabase(missing));
        QCOMPARE(env->platform().modals.size(), 1);
        QVERIFY(env->platform().modals.at(0).texts.contains(QStringLiteral("Unable to open database.")));
        const QString gone = env->platform().modals.at(0).texts.join(QLatin1Char('\n'));
        QVERIFY2(gone.contains(QStringLiteral("cannot be found")) && gone.contains(missing.path())
                     && gone.contains(missing.name()),
                 qPrintable(gone));
        QCOMPARE(w.companyDatabase().GetPath(), first.path());
        QCOMPARE(inUseOnDisk(first.path()), 1);
        env->platform().modals.clear();

        // One box, saying why.
        env->platform().answerModalCode(2);
        QVERIFY(!w.OpenDatabase(locked));
        QCOMPARE(env->platform().modals.size(), 1);
        QVERIFY(env->platform().modals.at(0).texts.contains(QStringLiteral("Unable to open database.")));
        const QString shown = env->platform().modals.at(0).texts.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("is read-only for you")) && shown.contains(locked.path()),
                 qPrintable(shown));
        QCOMPARE(w.companyDatabase().GetPath(), first.path());
        QCOMPARE(inUseOnDisk(first.path()), 1);

        // The Open Database dialog cancelled, then the manager closed.
        env->platform().answerModalClick(QStringLiteral("Cancel"));
        QVERIFY(!w.OpenDB());
        QCOMPARE(w.companyDatabase().GetPath(), first.path());
    }

    // An open refused for any reason changes nothing in the window: the
    // file open before stays open, its lists, choice and search as they
    // were, and the box says why the other was not opened.
    void refusedOpenKeepsTheOpenFile_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("told");
        QTest::newRow("another copy works in it") << "held" << "is open in another window of Fennowick 1095";
        QTest::newRow("damaged") << "damaged" << "The file is damaged, cut short or is not a database.";
        QTest::newRow("a newer version's") << "newer" << "The database version does not match the code version.";
    }

    void refusedOpenKeepsTheOpenFile()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, told);
        const databaseInfo cedar =
            makeDatabase(QStringLiteral("Cedar"), 1, {{"Smith", "John", ""}, {"Adams", "Ann", ""}, {"Brown", "Bea", ""}});
        const databaseInfo gulf = makeDatabase(QStringLiteral("Gulf"), 1, {{"Gray", "Gus", ""}});
        std::unique_ptr<fw::test::OtherCopy> holder;
        if (refusal == QLatin1String("held")) {
            holder = std::make_unique<fw::test::OtherCopy>(gulf.path());
            QCOMPARE(holder->answer(), QStringLiteral("open"));
        } else if (refusal == QLatin1String("damaged")) {
            QFile f(gulf.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(8192, 'x'));
        } else {
            fw::sql::Database raw;
            QVERIFY(raw.open(gulf.path(), fw::sql::Database::Mode::ReadWrite));
            QVERIFY(raw.exec(QStringLiteral("update database set current_version = ?;"),
                             {CompanyDatabase::kCurrentVersion + 1}));
        }
        const QByteArray gulfBefore = fw::test::fileBytes(gulf.path());

        AppDelegate w;
        QVERIFY(w.OpenDatabase(cedar));
        w.FilterEmp_Text->setText(QStringLiteral("s"));
        w.EmpFilterBtn();
        selectRecipients(w, {1});
        QVERIFY(on(w, "Update_Emp_B"));
        const QString title = w.Db_name->text(), path = w.Db_Path->text(), count = w.EmployeeCount->text();
        const QStringList employers = fw::test::rowTexts(w.Empr_Sel), employees = fw::test::rowTexts(w.Emp_Sel);
        const QStringList chosen = fw::test::selectedRowTexts(w.Emp_Sel);
        QCOMPARE(employees.size(), 2);
        QCOMPARE(chosen.size(), 1);

        env->platform().answerModalCode(2);
        QVERIFY(!w.OpenDatabase(gulf));
        QCOMPARE(env->platform().modals.size(), 1);
        const QString shown = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        // Read back from the window: nothing moved.
        QCOMPARE(w.Db_name->text(), title);
        QCOMPARE(w.Db_Path->text(), path);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), employers);
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), employees);
        QCOMPARE(fw::test::selectedRowTexts(w.Emp_Sel), chosen);
        QCOMPARE(w.EmployeeCount->text(), count);
        QCOMPARE(w.FilterEmp_Text->text(), QStringLiteral("s"));
        QCOMPARE(w.companyDatabase().GetPath(), cedar.path());
        QCOMPARE(inUseOnDisk(cedar.path()), 1);
        QCOMPARE(fw::accountSettings().recentDatabase()->path(), cedar.path());
        QVERIFY(on(w, "Update_Emp_B"));
        QCOMPARE(fw::test::fileBytes(gulf.path()), gulfBefore);
        if (holder)
            QCOMPARE(holder->release(), 0);
    }

    // The last database held by another copy, or gone from its path, at the
    // start: the window comes up without it, working, and says so once,
    // after the information window; it stays this account's last database.
    void lastDatabaseNotOpenedAtStartIsToldOnce_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("says");
        QTest::newRow("held by another copy") << true << "is open in another window of Fennowick 1095";
        QTest::newRow("gone from its path") << false << "cannot be found";
    }

    void lastDatabaseNotOpenedAtStartIsToldOnce()
    {
        QFETCH(bool, held);
        QFETCH(QString, says);
        AppDelegate::hooks().checkForUpdates = [](fw::CompanySession&, bool) { return false; };
        const databaseInfo gulf = makeDatabase(QStringLiteral("Gulf"), 1, {{"Gray", "Gus", ""}});
        QVERIFY(!fw::accountSettings().setRecentDatabase(gulf).failed());
        std::unique_ptr<fw::test::OtherCopy> holder;
        if (held) {
            holder = std::make_unique<fw::test::OtherCopy>(gulf.path());
            QCOMPARE(holder->answer(), QStringLiteral("open"));
        } else {
            QVERIFY(QFile::remove(gulf.path()));
        }
        FirstRunOfTheYear = true;
        AppDelegate w;
        env->platform().answerModalCode(10000);
        env->platform().answerModalCode(2);
        QVERIFY(w.applicationDidFinishLaunching());
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().modals.size(), 2);
        QCOMPARE(env->platform().modals.first().className, QStringLiteral("InformationDialog"));
        const QString shown = env->platform().modals.last().texts.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("Your last database was not opened."))
                     && shown.contains(QStringLiteral("Gulf")) && shown.contains(says)
                     && !shown.contains(QStringLiteral("Unable to open database."))
                     && (held || shown.contains(gulf.path())),
                 qPrintable(shown));
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
        QVERIFY(on(w, "FM_OpenDB"));
        QCOMPARE(fw::accountSettings().recentDatabase()->path(), gulf.path());
        if (!held)
            return;
        QCOMPARE(holder->release(), 0);
        // Free again: the next start opens it, with no word.
        AppDelegate again;
        FirstRunOfTheYear = false;
        QVERIFY(again.applicationDidFinishLaunching());
        QCOMPARE(env->platform().modals.size(), 2);
        QCOMPARE(again.companyDatabase().GetPath(), gulf.path());
    }

    // The sort orders and the main window's place are this account's: a
    // window made later starts with them.
    void sortAndPlaceAreTheAccounts()
    {
        const QRect place(60, 70, 700, 500);
        {
            AppDelegate w;
            QCOMPARE(w.recipientSort(), 0);
            w.Sort_Emp_Desc_A();
            w.Sort_Comp_Desc_A();
            w.setGeometry(place);
            w.close();
        }
        AppDelegate again;
        QCOMPARE(again.recipientSort(), 1);
        QCOMPARE(again.companySort(), 1);
        QVERIFY(again.Sort_Emp_Desc->isChecked() && !again.Sort_Emp_Ascen->isChecked());
        QCOMPARE(again.geometry(), place);
        again.Sort_Emp_Ascen_A();
        AppDelegate third;
        QCOMPARE(third.recipientSort(), 0);
    }

    // A listed file that is damaged, cut short or not a company database is
    // refused with a message naming it and why, left untouched, and the
    // window says "Not Open".
    void openBadFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << "damaged" << "The file is damaged, cut short or is not a database.";
        QTest::newRow("cut short") << "cut short" << "The file is damaged, cut short or is not a database.";
        QTest::newRow("settings file") << "settings" << "The file is not a Fennowick 1095 company database.";
    }

    void openBadFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1,
                                      {{"Smith", "John", ""}, {"Adams", "Ann", ""}, {"Brown", "Bea", ""}});
        QFile file(e.path());
        if (kind == QLatin1String("damaged")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
            file.close();
        } else if (kind == QLatin1String("cut short")) {
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QVERIFY(file.remove());
            QVERIFY(QFile::copy(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), e.path()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        AppDelegate w;
        env->platform().answerModalCode(2);
        QVERIFY(!w.OpenDatabase(e));
        QCOMPARE(env->platform().modals.size(), 1);
        const QString shown = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("Unable to open database.")), qPrintable(shown));
        QVERIFY2(shown.contains(e.path()), qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("Upgrade")));
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
        QVERIFY(!w.companyDatabase().IsReady());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Opening checks only what it relies on; the full check of the file
    // runs after the window opened it, off the window's thread, and a file
    // that fails it is named in a message while the window stays usable. A
    // check that meets a lock (a long import's transaction) says nothing
    // and tries again later. One that could not run (the disk could not
    // read the file at the moment) says so, never that the file did not
    // pass it.
    void openedDatabaseIsCheckedAfterwards_data()
    {
        QTest::addColumn<bool>("scribbled");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("unread");
        QTest::newRow("sound file: nothing shown") << false << false << false;
        QTest::newRow("damaged page: told") << true << false << false;
        QTest::newRow("locked while checked: nothing shown") << false << true << false;
        QTest::newRow("the check could not read the file: told it could not run") << false << false << true;
    }

    void openedDatabaseIsCheckedAfterwards()
    {
        QFETCH(bool, scribbled);
        QFETCH(bool, locked);
        QFETCH(bool, unread);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}, {"Adams", "Ann", ""}});
        if (scribbled) {
            fw::sql::Database raw;
            QVERIFY(raw.open(e.path(), fw::sql::Database::Mode::ReadOnly));
            const int root = raw.scalar(QStringLiteral("select rootpage from sqlite_master where name = "
                                                       "'recipient_C_3';")).toInt();
            const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size;")).toInt();
            raw.close();
            QVERIFY(root > 1);
            QFile f(e.path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(root - 1) * pageSize));
            QCOMPARE(f.write(QByteArray(pageSize, '\x5a')), qint64(pageSize));
        }
        const QScopedValueRollback<int> noDelay(AppDelegate::integrityCheckDelayMs(), 0);
        const QScopedValueRollback<int> noRetryDelay(AppDelegate::integrityRetryDelayMs(), 0);
        AppDelegate w;
        env->platform().answerModalCode(2);
        QVERIFY(w.OpenDatabase(e));
        QVERIFY(w.companyDatabase().IsReady());
        CompanyDatabase import;
        if (locked) {
            QVERIFY(import.Init(e.path(), false, false, false, QString()));
            QVERIFY(import.db().begin());
        }
        std::optional<fw::test::ReadFault> disk;
        if (unread) {
            disk.emplace(e.path());
            QVERIFY(disk->armed());
        }
        QCoreApplication::processEvents(); // the zero-delay timer starts the check
        fw::waitForBackgroundWork();
        disk.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (locked) {
            QVERIFY(import.db().commit());
            import.Close();
            QCoreApplication::processEvents(); // the retry
            fw::waitForBackgroundWork();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(env->platform().modals.size(), scribbled || unread ? 1 : 0);
        if (unread) {
            const QString shown = env->platform().modals.first().texts.join(QLatin1Char('\n'));
            QVERIFY2(shown.contains(QStringLiteral("The open database could not be checked."))
                         && shown.contains(QStringLiteral("could not be checked:")) && shown.contains(e.path())
                         && shown.contains(QStringLiteral("The disk could not read")),
                     qPrintable(shown));
            for (const char* wrong : {"did not pass", "damaged", "restore", "read-only", "writable", "access"})
                QVERIFY2(!shown.contains(QLatin1String(wrong), Qt::CaseInsensitive), qPrintable(shown));
        }
        if (scribbled) {
            const QString shown = env->platform().modals.first().texts.join(QLatin1Char('\n'));
            QVERIFY2(shown.contains(QStringLiteral("The open database is damaged.")), qPrintable(shown));
            QVERIFY2(shown.contains(e.path()), qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("To resolve this issue, restore the database from a backup")),
                     qPrintable(shown));
        }
        QVERIFY(w.companyDatabase().IsReady());
    }

    // A database in a folder that cannot be written is refused in one box
    // that says why, instead of opening and losing every change.
    void openInReadOnlyFolder()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        files.readOnly << QFileInfo(e.path()).absolutePath();
        AppDelegate w;
        env->platform().answerModalCode(2);
        QVERIFY(!w.OpenDatabase(e));
        QVERIFY(!w.companyDatabase().IsReady());
        QCOMPARE(env->platform().modals.size(), 1);
        const QString shown = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("The folder \"%1\" is read-only for you")
                                    .arg(QFileInfo(e.path()).absolutePath())),
                 qPrintable(shown));
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
    }

    // Growing the window grows both lists; the employer list always shows
    // a few rows.
    void listsGrowWithTheWindow()
    {
        AppDelegate w;
        w.resize(820, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int rowHeight = w.Empr_Sel->verticalHeader()->defaultSectionSize();
        QVERIFY(w.Empr_Sel->height() >= 3 * rowHeight);
        const int employers = w.Empr_Sel->height();
        const int employees = w.Emp_Sel->height();
        w.resize(820, 1040);
        QTRY_VERIFY(w.Emp_Sel->height() > employees);
        QVERIFY(w.Empr_Sel->height() > employers);
        QVERIFY2(w.Empr_Sel->height() >= 6 * rowHeight, qPrintable(QString::number(w.Empr_Sel->height())));
        QVERIFY(w.Emp_Sel->height() > w.Empr_Sel->height());
    }

    void closeShowsNotOpen()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QVERIFY(w.Db_name->text().startsWith(QStringLiteral("Acme")));
        w.CloseDB_Fm();
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
    }

    // Opening a database shows the family that holds its employer, whatever
    // the Form Type pop-up showed before.
    void openShowsFamilyOfEmployer_data()
    {
        QTest::addColumn<int>("shownBefore");
        QTest::addColumn<int>("family");
        QTest::newRow("1094-C file, 1094-B shown") << 0 << 1;
        QTest::newRow("1094-B file, 1094-C shown") << 1 << 0;
        QTest::newRow("1094-C file, 1094-C shown") << 1 << 1;
    }

    void openShowsFamilyOfEmployer()
    {
        QFETCH(int, shownBefore);
        QFETCH(int, family);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family, {{"Smith", "John", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(shownBefore);
        w.CompanyTypeChanged();
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(w.CompanyType->currentIndex(), family);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Inc")});
    }

    void openRecentWithoutEntry()
    {
        AppDelegate w;
        // Nothing recorded.
        QVERIFY(!fw::accountSettings().forgetRecentDatabase().failed());
        QVERIFY(!w.OpenRecentDatabase());
        // A recorded entry without a path.
        databaseInfo e;
        e.setName(QStringLiteral("Acme"));
        e.setYear(2025);
        QVERIFY(!fw::accountSettings().setRecentDatabase(e).failed());
        QVERIFY(!w.OpenRecentDatabase());
        QVERIFY(!w.companyDatabase().IsReady());
        QVERIFY(env->platform().modals.isEmpty());
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
    }

    void backupCopyBecomesWorkingDatabase()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        {
            CompanyDatabase db;
            QVERIFY(db.Init(e.path(), false, false, false, QString()));
            db.SetBackup(1);
            db.Close();
        }
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        QVERIFY(!w.companyDatabase().IsBackup());
    }

    void testFlagFollowsPath()
    {
        // Two catalogue entries share a name; only the other file is a test file.
        const databaseInfo real = makeDatabase(QStringLiteral("Acme"), 1, {});
        const QString otherPath = env->path(QStringLiteral("other/Acme 2025.db"));
        QDir().mkpath(QFileInfo(otherPath).absolutePath());
        QVERIFY(QFile::copy(real.path(), otherPath));
        databaseInfo other = real;
        other.setPath(otherPath);
        other.setTestfile(1);
        // The test entry comes first in the catalogue's rows.
        app().DeleteDatabaseInfo(real);
        app().InsertDatabaseInfo(other);
        app().InsertDatabaseInfo(real);

        AppDelegate w;
        QVERIFY(w.OpenDatabase(real));
        w.Refresh();
        QVERIFY(!w.openFile().isTestFile());
        QVERIFY(w.OpenDatabase(other));
        w.Refresh();
        const fw::CompanyFile testOpening = w.openFile();
        QVERIFY(testOpening.isTestFile());
        QVERIFY(w.OpenDatabase(real));
        QVERIFY(!w.openFile().isTestFile());
        // The mark went with the opening it belonged to.
        QVERIFY(!testOpening.isTestFile());
    }

    void quitAndCloseClearInUse()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {});
        {
            AppDelegate w;
            QVERIFY(w.OpenDatabase(e));
            QCOMPARE(inUseOnDisk(e.path()), 1);
            w.applicationWillTerminate();
            QCOMPARE(inUseOnDisk(e.path()), 0);
            QVERIFY(w.applicationShouldTerminateAfterLastWindowClosed());
            QCOMPARE(inUseOnDisk(e.path()), 0);
        }
        AppDelegate w;
        QVERIFY(w.OpenDatabase(e));
        w.show();
        QVERIFY(w.close());
        QCOMPARE(inUseOnDisk(e.path()), 0);
    }

    void closingAsksOpenEditors()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Smith", "John", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        w.NewRecipient();
        auto* editor = static_cast<TestEditor*>(w.recipAleInfo());
        QVERIFY(editor);
        editor->refuseClose = true;
        w.show();
        // The editor keeps its unsaved record open, so the main window stays.
        QVERIFY(!w.close());
        QCOMPARE(editor->closeAsked, 1);
        QVERIFY(editor->isVisible());
        QCOMPARE(inUseOnDisk(e.path()), 1);
        editor->refuseClose = false;
        QVERIFY(w.close());
        QCOMPARE(editor->closeAsked, 2);
        QCOMPARE(inUseOnDisk(e.path()), 0);
    }

    void openDatabaseDialog()
    {
        const databaseInfo a = makeDatabase(QStringLiteral("Acme"), 1, {});
        const databaseInfo b = makeDatabase(QStringLiteral("Beta"), 1, {});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(a));
        OpenDatabase d(w.companyDatabase());
        QCOMPARE(d.rows().size(), 2);
        QCOMPARE(d.rows().at(0).Name(), QStringLiteral("* Acme"));
        QCOMPARE(d.rows().at(1).Name(), QStringLiteral("  Beta"));
        QCOMPARE(d.selected(), 0);
        QCOMPARE(d.DB_Manager_Txt->text(), a.path());
        QCOMPARE(d.DB_Manager_Txt->cursorPosition(), 0);
        // The pre-chosen row is highlighted and Return opens it.
        const QModelIndexList highlighted = d.DBListTable->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().row(), 0);
        QCOMPARE(d.returnButton(), d.OpenBtn);
        // A click on the pre-chosen row keeps it chosen.
        const QRect first = d.DBListTable->visualRect(d.DBListTable->model()->index(0, 0));
        QTest::mouseClick(d.DBListTable->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(d.selected(), 0);
        QCOMPARE(d.GetSelectedDatabase()->path(), a.path());
        QCOMPARE(d.DBListTable->selectionModel()->selectedRows().size(), 1);
        // Another row, by click or by arrow key, becomes the choice.
        const QRect second = d.DBListTable->visualRect(d.DBListTable->model()->index(1, 0));
        QTest::mouseClick(d.DBListTable->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(d.GetSelectedDatabase()->path(), b.path());
        QCOMPARE(d.DB_Manager_Txt->text(), b.path());
        QTest::keyClick(d.DBListTable, Qt::Key_Up);
        QCOMPARE(d.GetSelectedDatabase()->path(), a.path());

        // No database open and none recent (a new year's first start): the
        // first listed one that can be opened is highlighted, and Return
        // opens it.
        w.CloseDatabase();
        QVERIFY(!fw::accountSettings().forgetRecentDatabase().failed());
        QVERIFY(QFile::remove(a.path()));
        OpenDatabase none(w.companyDatabase());
        QCOMPARE(none.selected(), 1);
        QCOMPARE(none.DBListTable->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(none.DBListTable->selectionModel()->selectedRows().first().row(), 1);
        QCOMPARE(none.returnButton(), none.OpenBtn);
        env->platform().answerModal([](QWidget* win) {
            QTest::keyClick(win->focusWidget() ? win->focusWidget() : win, Qt::Key_Return);
            return -1;
        });
        QCOMPARE(none.runModal(), int(OpenDatabase::OpenCode));
        QCOMPARE(none.GetSelectedDatabase()->path(), b.path());
    }

    // A listed database whose file is gone is said when chosen; the row
    // stays chosen with the path it was looked for at, and Open hands it on
    // to be told as not opened.
    void openDatabaseDialogSaysAFileIsGone()
    {
        const databaseInfo a = makeDatabase(QStringLiteral("Acme"), 1, {});
        const databaseInfo b = makeDatabase(QStringLiteral("Beta"), 1, {});
        AppDelegate w;
        QVERIFY(w.OpenDatabase(a));
        QVERIFY(QFile::remove(b.path()));
        OpenDatabase d(w.companyDatabase());
        QCOMPARE(d.selected(), 0);
        env->platform().answerModalCode(2);
        const QRect second = d.DBListTable->visualRect(d.DBListTable->model()->index(1, 0));
        QTest::mouseClick(d.DBListTable->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().modals.size(), 1);
        const QString told = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("Unable to access the selected database."))
                     && told.contains(QStringLiteral("Beta")) && told.contains(b.path()),
                 qPrintable(told));
        QCOMPARE(d.selected(), 1);
        QCOMPARE(d.DBListTable->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(d.DBListTable->selectionModel()->selectedRows().first().row(), 1);
        QCOMPARE(d.DB_Manager_Txt->text(), b.path());
        QCOMPARE(d.GetSelectedDatabase()->path(), b.path());
        // Open: told as not opened, and the open file stays open.
        env->platform().modals.clear();
        env->platform().answerModal([](QWidget* win) {
            auto* dialog = qobject_cast<OpenDatabase*>(win);
            dialog->DBListTable->selectRow(1);
            dialog->OpenBtn->click();
            return -1;
        });
        env->platform().answerModalCode(2); // the row chosen
        env->platform().answerModalCode(2); // Open
        QVERIFY(!w.OpenDB());
        QVERIFY(env->platform().allAnswersUsed());
        QCOMPARE(env->platform().modals.size(), 3);
        QVERIFY(env->platform().modals.last().texts.contains(QStringLiteral("Unable to open database.")));
        QVERIFY(env->platform().modals.last().texts.join(QLatin1Char('\n')).contains(b.path()));
        QCOMPARE(w.companyDatabase().GetPath(), a.path());
    }

    // --- creating ----------------------------------------------------------

    void createDatabase_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("testFile");
        QTest::addColumn<bool>("underscores");
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("1094-C test file") << 1 << true << false << false;
        QTest::newRow("1094-B, underscores") << 0 << false << true << false;
        QTest::newRow("default name taken") << 1 << false << false << true;
    }

    void createDatabase()
    {
        QFETCH(int, family);
        QFETCH(bool, testFile);
        QFETCH(bool, underscores);
        QFETCH(bool, nameTaken);
        if (underscores)
            env->writeFile(QDir(env->root()).relativeFilePath(ControlledTempDir)
                               + QStringLiteral("/Use Underscores in Database Paths.txt"),
                           "");
        if (nameTaken) {
            databaseInfo e;
            e.setName(QStringLiteral("Fennowick 1095 Database"));
            e.setPath(env->path(QStringLiteral("elsewhere.db")));
            e.setYear(2025);
            app().InsertDatabaseInfo(e);
        }
        AppDelegate w;
        env->platform().answerModalClick(QStringLiteral("Create"));
        env->platform().answerModal([family, testFile](QWidget* win) {
            auto* d = qobject_cast<NewCompanyFrame*>(win);
            d->Comp_Name->setText(QStringLiteral("  Acme Widgets "));
            d->Fed_Id->setText(QStringLiteral(" 12-3456789 "));
            d->refferencefordropdown->setCurrentIndex(family);
            d->TestFileButton->setChecked(testFile);
            d->CompName_OK->click();
            return -1;
        });
        QVERIFY(w.CreateDatabase());

        const QString stem = nameTaken ? QStringLiteral("Fennowick 1095 Database 2") : QStringLiteral("Fennowick 1095 Database");
        QString file = stem + QStringLiteral(" 2025.db");
        if (underscores)
            file.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString path = configDir.GetDir() + file;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(w.companyDatabase().GetPath(), path);
        QCOMPARE(inUseOnDisk(path), 1);

        databaseInfo row;
        QVERIFY(app().SelectDatabaseInfo_testfile_enable(row, stem));
        QCOMPARE(row.path(), path);
        QCOMPARE(row.Company_Name(), QStringLiteral("Acme Widgets"));
        QCOMPARE(row.testfile(), testFile ? 1 : 0);

        CompanyDatabase& db = w.companyDatabase();
        if (family == 1) {
            const CompanyALEInfo c = db.getCompanyALEInfo(0);
            QCOMPARE(c.getName(), QStringLiteral("Acme Widgets"));
            QCOMPARE(c.getEIN(), QStringLiteral("12-3456789"));
            QCOMPARE(c.Country1(), QStringLiteral("US"));
            // The designated entity's block is read back only once it is in use.
            fw::sql::Statement q = db.db().prepare(QStringLiteral("select DesignCountry from companies_C_1 where pk = 0;"));
            QVERIFY(q.next());
            QCOMPARE(q.text(0), QStringLiteral("US"));
        } else {
            const CompanyGENInfo c = db.getCompanyInfo(0);
            QCOMPARE(c.name1(), QStringLiteral("Acme Widgets"));
            QCOMPARE(c.getCountry(), QStringLiteral("US"));
            QCOMPARE(c.getIssuerCountry(), QStringLiteral("US"));
        }
        QCOMPARE(w.openFile().isTestFile(), testFile);
        QCOMPARE(w.emprVec(), QStringList{QStringLiteral("Acme Widgets")});
        // The window shows the new employer's family with the employer listed.
        QCOMPARE(w.CompanyType->currentIndex(), family);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Widgets")});
        // ... and chosen, ready for its first employee.
        QCOMPARE(fw::test::selectedRows(w.Empr_Sel), QList<int>{0});
        QCOMPARE(w.chosenEmployers(), QList<int>{0});
        QCOMPARE(w.shownFamily(), fw::familyOfEmployerType(family));
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 0 of 0"));
    }

    void createDatabaseDialogName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("digit first") << "2025 Acme" << "Invalid Database Name. The Database Name must start with a letter.";
        QTest::newRow("exclamation") << "Acme!" << "Invalid Database Name. The Database Name may contain only letters, numbers, spaces, dashes, and underscores.";
        QTest::newRow("path separator") << "a/../../x" << "Invalid Database Name. The Database Name may contain only letters, numbers, spaces, dashes, and underscores.";
    }

    void createDatabaseDialogName()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        CreateDatabaseDialog d;
        QCOMPARE(d.Comp_Name->text(), QStringLiteral("Fennowick 1095 Database"));
        d.Comp_Name->setText(QStringLiteral("   "));
        QVERIFY(!d.CreateDB->isEnabled());
        d.Comp_Name->setText(QStringLiteral("A"));
        QVERIFY(d.CreateDB->isEnabled());
        d.Comp_Name->setText(QString(60, QLatin1Char('b')));
        d.Comp_Name->insert(QStringLiteral("c"));
        QCOMPARE(d.Comp_Name->text().size(), 60);
        QCOMPARE(d.Comp_Path->text(), configDir.GetDir() + QString(60, QLatin1Char('b')) + QStringLiteral(" 2025.db"));

        d.Comp_Name->setText(name);
        env->platform().answerModalCode(2);
        d.Create_DB();
        QCOMPARE(env->platform().modals.size(), 1);
        QCOMPARE(env->platform().modals.first().title, refusal);
        QVERIFY(d.GetDatabaseInfo().IsNull());
        QCOMPARE(QDir(configDir.GetDir()).entryList({QStringLiteral("*.db")}), QStringList{});
    }

    // A file already at the path is not overwritten; the box sends the user
    // to the button the Database Manager has for listing it.
    void createDatabaseOverAFileSaysHowToListIt()
    {
        CreateDatabaseDialog d;
        QVERIFY(QDir().mkpath(configDir.GetDir()));
        const QString path = d.Comp_Path->text();
        env->writeFile(QDir(env->root()).relativeFilePath(path), "kept");
        env->platform().answerModalCode(2);
        d.Create_DB();
        QCOMPARE(env->platform().modals.size(), 1);
        const QString said = env->platform().modals.first().texts.join(QLatin1Char('\n'));
        QVERIFY2(said.contains(QStringLiteral("with the 'Add Database to List' button in the Database Manager.")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Locate")), qPrintable(said));
        QVERIFY(d.GetDatabaseInfo().IsNull());
        QCOMPARE(fw::test::fileBytes(path), QByteArray("kept"));
    }

    // The file the window will make is shown whole, not cut at the window's
    // edge: the window grows with the name typed.
    void createDatabaseShowsTheWholePath()
    {
        CreateDatabaseDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.Comp_Name->setText(QStringLiteral("Great Lakes Supply Company Payroll"));
        // The layout takes the wider display at its next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(d.Comp_Path->width() >= d.Comp_Path->fontMetrics().horizontalAdvance(d.Comp_Path->text()),
                 qPrintable(QStringLiteral("%1 px for %2").arg(d.Comp_Path->width()).arg(d.Comp_Path->text())));
        QVERIFY(d.Comp_Path->text().endsWith(QStringLiteral("Great Lakes Supply Company Payroll 2025.db")));
    }

    // The window opens with the proposed name focused and selected: typing
    // straight away, without a click, replaces it (a key goes wherever the
    // window's focus is, and the space must not press Create), then Return
    // creates.
    void createDatabaseTypingKeepsFocus()
    {
        CreateDatabaseDialog d;
        env->platform().answerModal([](QWidget* win) {
            auto* d = qobject_cast<CreateDatabaseDialog*>(win);
            win->show();
            win->activateWindow();
            if (!QTest::qWaitForWindowActive(win) || QApplication::focusWidget() != d->Comp_Name
                || d->Comp_Name->selectedText() != QStringLiteral("Fennowick 1095 Database"))
                return -1;
            for (const QChar c : QStringLiteral("Acme Payroll"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            if (d->Comp_Name->text() != QStringLiteral("Acme Payroll") || QApplication::focusWidget() != d->Comp_Name
                || !d->GetDatabaseInfo().IsNull())
                return -3;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return -2;
        });
        QCOMPARE(d.runModal(), CreateDatabaseDialog::CreatedCode);
        QCOMPARE(d.GetDatabaseInfo().name(), QStringLiteral("Acme Payroll"));
        QVERIFY(QFile::exists(configDir.GetDir() + QStringLiteral("Acme Payroll 2025.db")));
    }

    // Esc closes the Create Database window as Cancel does, wherever its focus
    // is: the command ends with nothing made, catalogued or asked next.
    void createDatabaseEscapeCancels_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::newRow("in the name") << 0;
        QTest::newRow("on a button") << 1;
    }

    void createDatabaseEscapeCancels()
    {
        QFETCH(int, tabs);
        AppDelegate w;
        const QStringList before = QDir(configDir.GetDir()).entryList(QDir::Files);
        env->platform().answerModal([tabs](QWidget* win) {
            win->show();
            win->activateWindow();
            if (!QTest::qWaitForWindowActive(win))
                return -1;
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (tabs > 0 && !qobject_cast<QPushButton*>(QApplication::focusWidget()))
                return -3;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            return -2;
        });
        w.Create_db->trigger();
        QCOMPARE(env->platform().modals.size(), 1);
        QCOMPARE(env->platform().modals.first().result, int(CreateDatabaseDialog::CancelCode));
        QCOMPARE(QDir(configDir.GetDir()).entryList(QDir::Files), before);
        databaseInfo entry;
        QVERIFY(!dashboard::appDb().SelectDatabaseInfo(entry, QStringLiteral("Fennowick 1095 Database")));
        QVERIFY(!w.companyDatabase().IsReady());
        QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
    }

    // The database windows' fields stop at their limits through the shared
    // validator: typing past the limit and an over-long paste change nothing.
    void windowFieldLimits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("limit");
        QTest::newRow("create database name") << "create" << 60;
        QTest::newRow("find databases year") << "find" << 4;
        QTest::newRow("find prior year databases year") << "findPrior" << 4;
        QTest::newRow("cloud backup e-mail") << "cloudEmail" << 100;
        QTest::newRow("cloud backup customer number") << "cloudCustomer" << 20;
    }

    void windowFieldLimits()
    {
        QFETCH(QString, window);
        QFETCH(int, limit);
        std::unique_ptr<QWidget> owner;
        QLineEdit* field = nullptr;
        if (window == QLatin1String("create")) {
            auto* d = new CreateDatabaseDialog;
            owner.reset(d);
            field = d->Comp_Name;
        } else if (window == QLatin1String("find")) {
            auto* d = new FindDatabase;
            owner.reset(d);
            field = d->Version_year;
        } else if (window == QLatin1String("findPrior")) {
            auto* d = new FindDatabaseFrame;
            owner.reset(d);
            field = d->Version_year;
        } else {
            auto* d = new CloudBackupDialog;
            owner.reset(d);
            d->CloudBackupCB->click();
            field = window == QLatin1String("cloudEmail") ? d->EmailAdress : d->CustID;
        }
        QCOMPARE(fw::lengthLimitOf(field), limit);
        field->clear();
        QTest::keyClicks(field, QString(limit - 1, QLatin1Char('1')));
        QTest::keyClicks(field, QStringLiteral("23"));
        QCOMPARE(field->text(), QString(limit - 1, QLatin1Char('1')) + QLatin1Char('2'));
        field->selectAll();
        field->insert(QString(limit + 1, QLatin1Char('9')));
        QCOMPARE(field->text(), QString(limit - 1, QLatin1Char('1')) + QLatin1Char('2'));
    }

    // The set-up window's text sends the user to commands that exist.
    void setupTextNamesRealCommands()
    {
        const QString text = Configuration_Setup::explanationText();
        CreateDatabaseDialog create;
        CompanyDatabase none;
        DatabaseManagerDialog manager(none);
        QList<QPushButton*> buttons = create.findChildren<QPushButton*>();
        buttons += manager.findChildren<QPushButton*>();
        for (const QString& command : {QStringLiteral("Choose Folder..."), QStringLiteral("Move Database")}) {
            QVERIFY2(text.contains(QLatin1Char('\'') + command + QLatin1Char('\'')), qPrintable(command));
            QVERIFY2(std::any_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->text() == command; }),
                     qPrintable(command));
        }
        QVERIFY(text.contains(QStringLiteral("Database Manager")));
        AppDelegate w;
        auto* item = w.findChild<QAction*>(QStringLiteral("DB_Manager_P"));
        // As the menu shows it, without the mnemonic mark.
        QVERIFY(item && item->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Database Manager")));
    }

    void createDatabaseDialogFolder()
    {
        const QString chosen = env->path(QStringLiteral("elsewhere"));
        QDir().mkpath(chosen);
        CreateDatabaseDialog d;
        env->platform().answerFolderPanel(chosen);
        d.Choose_Dir();
        const QString year = chosen + QStringLiteral("/Fennowick/1095/2025/");
        QCOMPARE(d.Comp_Dir->text(), year);
        QCOMPARE(d.Comp_Path->text(), year + QStringLiteral("Fennowick 1095 Database 2025.db"));
        // The long path shows from its start.
        QCOMPARE(d.Comp_Path->cursorPosition(), 0);
        QCOMPARE(configDir.GetBaseDir(), chosen);
        // The next window starts in the remembered folder.
        CreateDatabaseDialog next;
        QCOMPARE(next.getDir(), year);
    }

    void createDuplicateEmployerAsks()
    {
        makeDatabase(QStringLiteral("Other"), 1, {});
        AppDelegate w;
        env->platform().answerModalClick(QStringLiteral("Create"));
        // An empty name is refused and asked again.
        env->platform().answerModal([](QWidget* win) {
            auto* d = qobject_cast<NewCompanyFrame*>(win);
            d->Comp_Name->setText(QStringLiteral("x"));
            d->Comp_Name->setText(QString());
            if (d->CompName_OK->isEnabled())
                qFatal("OK enabled without a name");
            d->OK_Click();
            return -1;
        });
        env->platform().answerModalCode(2);
        env->platform().answerModal([](QWidget* win) {
            auto* d = qobject_cast<NewCompanyFrame*>(win);
            d->Comp_Name->setText(QStringLiteral("Other Inc"));
            d->refferencefordropdown->setCurrentIndex(1);
            d->CompName_OK->click();
            return -1;
        });
        env->platform().answerModalCode(16); // No to the duplicate question
        QVERIFY(!w.CreateDatabase());
        const auto& m = env->platform().modals;
        QCOMPARE(m.size(), 5);
        QVERIFY(m.at(2).texts.contains(QStringLiteral("Unable to create new company.")));
        QVERIFY(m.at(4).texts.contains(QStringLiteral("Duplicate Company Warning")));
        // The new database stays open and catalogued, without an employer.
        QVERIFY(w.companyDatabase().IsReady());
        QVERIFY(dashboard::listEmployers(w.companyDatabase(), fw::FormFamily::ALE, QString(), 0).isEmpty());
        databaseInfo row;
        QVERIFY(app().SelectDatabaseInfo_testfile_enable(row, QStringLiteral("Fennowick 1095 Database")));
        QCOMPARE(row.Company_Name(), QString());
        // ... and New gives it one later.
        QVERIFY(w.New_Empr_B->isEnabled());
    }

    // A new file whose New Employer window was cancelled is not a dead end:
    // New asks for its employer, in this run or a later one, until it has one.
    void cancelledEmployerComesWithNew()
    {
        auto cancel = [](QWidget* win) {
            qobject_cast<NewCompanyFrame*>(win)->CompName_Cancel->click();
            return -1;
        };
        QString path;
        {
            AppDelegate w;
            QVERIFY(!w.New_Empr_B->isEnabled());
            env->platform().answerModalClick(QStringLiteral("Create"));
            env->platform().answerModal(cancel);
            w.findChild<QAction*>(QStringLiteral("Create_db"))->trigger();
            QCOMPARE(env->platform().modals.size(), 2);
            QVERIFY(w.companyDatabase().IsReady());
            path = w.companyDatabase().GetPath();
            QVERIFY(w.New_Empr_B->isEnabled());
            QVERIFY(!on(w, "Update_Empr_B"));
        }
        // A later run opens the file as it was left.
        databaseInfo entry;
        QVERIFY(app().SelectDatabaseInfo_testfile_enable(entry, QStringLiteral("Fennowick 1095 Database")));
        QCOMPARE(entry.path(), path);
        QCOMPARE(entry.Company_Name(), QString());
        AppDelegate w;
        QVERIFY(w.OpenDatabase(entry));
        QVERIFY(w.New_Empr_B->isEnabled());

        // Cancelled again: still nothing stored, New still on.
        env->platform().answerModal(cancel);
        QTest::mouseClick(w.New_Empr_B, Qt::LeftButton);
        QVERIFY(!dashboard::familyOfEmployers(w.companyDatabase()));
        QVERIFY(w.New_Empr_B->isEnabled());

        auto fill = [](QWidget* win) {
            auto* d = qobject_cast<NewCompanyFrame*>(win);
            d->Comp_Name->setText(QStringLiteral(" Acme Widgets "));
            d->Fed_Id->setText(QStringLiteral("12-3456789"));
            d->refferencefordropdown->setCurrentIndex(1);
            d->CompName_OK->click();
            return -1;
        };
        {
            // Another program holds the file: the employer is not stored,
            // which is told, and New stays on for another try.
            fw::test::OtherProgram other(path, "immediate");
            QVERIFY(other.holds());
            env->platform().answerModal(fill);
            env->platform().answerModal([&](QWidget*) {
                other.release();
                return 2;
            });
            const qsizetype shown = env->platform().modals.size();
            QTest::mouseClick(w.New_Empr_B, Qt::LeftButton);
            QCOMPARE(env->platform().modals.size(), shown + 2);
            const QString said = env->platform().modals.last().texts.join(QLatin1Char(' '));
            QVERIFY2(said.contains(QStringLiteral("Unable to create new company."))
                         && said.contains(QStringLiteral("in use by another program")),
                     qPrintable(said));
            QVERIFY(!dashboard::familyOfEmployers(w.companyDatabase()));
            QVERIFY(app().SelectDatabaseInfo_testfile_enable(entry, QStringLiteral("Fennowick 1095 Database")));
            QCOMPARE(entry.Company_Name(), QString());
            QVERIFY(w.New_Empr_B->isEnabled());
        }

        env->platform().answerModal(fill);
        QTest::mouseClick(w.New_Empr_B, Qt::LeftButton);
        const CompanyALEInfo c = w.companyDatabase().getCompanyALEInfo(0);
        QCOMPARE(c.getName(), QStringLiteral("Acme Widgets"));
        QCOMPARE(c.getEIN(), QStringLiteral("12-3456789"));
        QCOMPARE(c.Country1(), QStringLiteral("US"));
        QVERIFY(app().SelectDatabaseInfo_testfile_enable(entry, QStringLiteral("Fennowick 1095 Database")));
        QCOMPARE(entry.Company_Name(), QStringLiteral("Acme Widgets"));
        // The file has its one employer, shown and chosen; New is off again.
        QCOMPARE(w.CompanyType->currentIndex(), 1);
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Widgets")});
        QCOMPARE(w.chosenEmployers(), QList<int>{0});
        QVERIFY(!w.New_Empr_B->isEnabled());
        QVERIFY(on(w, "New_Emp_B"));
    }

    // The list of databases keeps whether a file is a test one: a list that
    // cannot take the new employer is told, never passed over.
    void employerUnlistedIsTold()
    {
        AppDelegate w;
        env->platform().answerModalClick(QStringLiteral("Create"));
        env->platform().answerModal([](QWidget* win) {
            qobject_cast<NewCompanyFrame*>(win)->CompName_Cancel->click();
            return -1;
        });
        w.findChild<QAction*>(QStringLiteral("Create_db"))->trigger();
        QVERIFY(w.New_Empr_B->isEnabled());
        fw::test::OtherProgram other(app().filePath(), "immediate");
        QVERIFY(other.holds());
        env->platform().answerModal([](QWidget* win) {
            auto* d = qobject_cast<NewCompanyFrame*>(win);
            d->Comp_Name->setText(QStringLiteral("Test Widgets"));
            d->Fed_Id->setText(QStringLiteral("12-3456789"));
            d->refferencefordropdown->setCurrentIndex(1);
            d->TestFileButton->setChecked(true);
            d->CompName_OK->click();
            return -1;
        });
        env->platform().answerModal([&](QWidget*) {
            other.release();
            return 2;
        });
        const qsizetype shown = env->platform().modals.size();
        QTest::mouseClick(w.New_Empr_B, Qt::LeftButton);
        QCOMPARE(env->platform().modals.size(), shown + 2);
        const QString said = env->platform().modals.last().texts.join(QLatin1Char(' '));
        QVERIFY2(said.contains(QStringLiteral("Unable to update database listing."))
                     && said.contains(QStringLiteral("as a test file")),
                 qPrintable(said));
        // The employer itself is stored in the file.
        QCOMPARE(w.companyDatabase().getCompanyALEInfo(0).getName(), QStringLiteral("Test Widgets"));
    }

    void newCompanyFrameFields()
    {
        NewCompanyFrame d;
        QVERIFY(!d.CompName_OK->isEnabled());
        d.Comp_Name->setText(QStringLiteral("   "));
        QVERIFY(!d.CompName_OK->isEnabled());
        // A business name takes 75 characters, as the e-file does.
        d.Comp_Name->setText(QString(75, QLatin1Char('a')));
        QVERIFY(d.CompName_OK->isEnabled());
        d.Comp_Name->setCursorPosition(75);
        d.Comp_Name->insert(QStringLiteral("b"));
        QCOMPARE(d.Comp_Name->text(), QString(75, QLatin1Char('a')));
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("TestFileNote"))->text().contains(QStringLiteral("not printed")));
        d.TestFileButton->click();
        d.TestFileButton->click();
        QVERIFY(!d.TestFileButton->isChecked());
        d.Comp_Name->setText(QStringLiteral("  Acme  "));
        d.Name_Text();
        QCOMPARE(d.Comp_Name->text(), QStringLiteral("Acme"));
        d.Fed_Id->setText(QString(45, QLatin1Char('E')));
        // A pasted name beyond the limit is cut when OK takes it.
        d.Comp_Name->setText(QString(80, QLatin1Char('n')));
        env->platform().answerModal([](QWidget* win) {
            static_cast<NewCompanyFrame*>(win)->CompName_OK->click();
            return -1;
        });
        QCOMPARE(d.runModal(), int(NewCompanyFrame::OkCode));
        QCOMPARE(d.GetFedId(), QString(40, QLatin1Char('E')));
        QCOMPARE(d.GetName(), QString(75, QLatin1Char('n')));
        QCOMPARE(d.family(), fw::FormFamily::GEN);
    }

    // The note tells the truth: the employer windows rename a stored
    // employer, so it warns about what a rename cannot reach.
    void newCompanyFrameNote()
    {
        NewCompanyFrame d;
        const QString note = d.Newcompanynote->text();
        QCOMPARE(note, QStringLiteral("Warning: Please ensure that the entered Employer's Name is correct. It goes on "
                                      "every form printed or filed for this employer. You can change it later in the "
                                      "employer's window, but forms already printed or filed keep the name they were "
                                      "made with."));
        QVERIFY(!note.contains(QStringLiteral("cannot be modified")));
        QVERIFY(d.Newcompanynote->wordWrap());
    }

    // --- deleting ----------------------------------------------------------

    // The recipient list asks storage for the selected employer's key, not
    // for its row: the one listed row here is the employer with key 1.
    void recipientsFollowTheSelectedEmployerKey()
    {
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1, {{"Adams", "Al", ""}, {"Burr", "Bo", ""}});
        {
            CompanyDatabase db;
            QVERIFY(db.Init(e.path(), false, false, false, QString()));
            CompanyALEInfo second;
            second.setName(QStringLiteral("Aardvark Co"));
            QVERIFY(db.insertCompanyALEInfo(second));
            QCOMPARE(second.getPK(), 1);
            RecipientALEInfo r;
            r.setLName(QStringLiteral("Zed"));
            r.setName(QStringLiteral("Zoe"));
            r.setCompany_FK(1);
            QVERIFY(db.insertALERecipientInfo(r));
            db.Close();
        }
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Aardvark Co")});
        selectEmployer(w);
        QCOMPARE(w.chosenEmployers(), QList<int>{1});
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Zed, Zoe ")});
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 1 of 1"));
    }

    // The window asks in the family's word: the 1095-B forms are of recipients.
    void deleteRecipients_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("1094-B") << 0 << "Delete Recipients";
        QTest::newRow("1094-C") << 1 << "Delete Employees";
    }
    void deleteRecipients()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), type,
                                            {{"Adams", "Al", ""}, {"Burr", "Bo", ""}, {"Cole", "Cy", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(type);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 2});

        QString asked;
        env->platform().answerModal([&asked](QWidget* win) {
            asked = win->windowTitle();
            auto* t = win->findChild<QTableWidget*>(QStringLiteral("Delete_Emp_List"));
            if (t->rowCount() != 2 || t->item(0, 0)->text() != QStringLiteral("Adams, Al ")
                || t->item(1, 0)->text() != QStringLiteral("Cole, Cy "))
                qFatal("delete list");
            win->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
            return -1;
        });
        w.DeleteRecipient();
        QCOMPARE(asked, title);
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 3);

        env->platform().answerModalClick(QStringLiteral("Delete"));
        w.DeleteRecipient();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QList<QString>{QStringLiteral("Burr, Bo ")});
        QVERIFY(w.Emp_Sel->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 1 of 1"));
        QCOMPARE(dashboard::listRecipients(w.companyDatabase(), type == 0 ? fw::FormFamily::GEN : fw::FormFamily::ALE, w.chosenEmployers(),
                                           QString(), 0)
                     .size(),
                 1);
    }

    // Delete Employees runs as a job on a connection of its own (thread
    // checks are fatal in the tests), one transaction for all the chosen:
    // they go with their monthly and covered rows, or, when a delete fails,
    // none goes and the user is told.
    void deleteEmployeesIsOneJob_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("a delete fails") << true;
    }

    void deleteEmployeesIsOneJob()
    {
        QFETCH(bool, fails);
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1,
                                            {{"Adams", "Al", ""}, {"Burr", "Bo", ""}, {"Cole", "Cy", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        CompanyDatabase& db = w.companyDatabase();
        auto children = [&db] {
            return db.db().scalar(QStringLiteral("select (select count(*) from recipient_C_2) + "
                                                 "(select count(*) from recipient_C_3);")).toInt();
        };
        const int childrenBefore = children();
        QVERIFY(childrenBefore > 0);
        if (fails)
            QVERIFY(db.db().exec(QStringLiteral("create trigger keepCole before delete on recipient_C_1 when "
                                                "old.LName = 'Cole' begin select raise(abort, 'kept'); end;")));
        selectEmployer(w);
        selectRecipients(w, {0, 2});
        env->platform().answerModalClick(QStringLiteral("Delete"));
        if (fails)
            env->platform().answerModalClick(QStringLiteral("OK"));
        fw::test::LogWatch wrongThread(fw::test::wrongThreadLine());
        w.DeleteRecipient();
        QCOMPARE(wrongThread.lines(), QStringList());
        QVERIFY(env->platform().allAnswersUsed());
        const QList<QString> left = fails ? QList<QString>{QStringLiteral("Adams, Al "), QStringLiteral("Burr, Bo "),
                                                           QStringLiteral("Cole, Cy ")}
                                          : QList<QString>{QStringLiteral("Burr, Bo ")};
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), left);
        QCOMPARE(dashboard::listRecipients(w.companyDatabase(), fw::FormFamily::ALE, w.chosenEmployers(), QString(), 0).size(), left.size());
        if (fails) {
            QCOMPARE(children(), childrenBefore);
            QVERIFY(env->platform().modals.last().texts.contains(QStringLiteral("The employees were not deleted.")));
        } else {
            // Burr's rows stay; none is left of the two deleted.
            QVERIFY(children() > 0 && children() < childrenBefore);
            QCOMPARE(db.db().scalar(QStringLiteral(
                         "select (select count(*) from recipient_C_2 where Rec_C_1_FK not in (select PK from "
                         "recipient_C_1)) + (select count(*) from recipient_C_3 where Rec_C_1_FK not in (select PK "
                         "from recipient_C_1));")).toInt(), 0);
        }
        QVERIFY(!db.db().inTransaction());
    }

    // The company file on a full disk: Delete Employees and the printed
    // marks say the disk is full and name its folder, and send no one to a
    // backup; nothing is deleted or marked. (Start New Year's steps and the
    // e-file's filing numbers meet the same disk in their own tests.)
    void fullDiskIsNamed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Delete Employees") << "delete" << "The employees were not deleted.";
        QTest::newRow("printed marks") << "print" << "The forms were printed but not marked printed.";
    }
    void fullDiskIsNamed()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        fw::test::SmallDisk disk(env->path(QStringLiteral("dbs")), 1024 * 1024);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), 1,
                                            {{"Adams", "Al", ""}, {"Burr", "Bo", ""}, {"Cole", "Cy", ""}});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        selectRecipients(w, {0, 2});
        QVERIFY(disk.fill(0));
        if (command == QLatin1String("delete")) {
            env->platform().answerModalClick(QStringLiteral("Delete"));
            env->platform().answerModalClick(QStringLiteral("OK"));
            w.DeleteRecipient();
        } else {
            FormPrintJobs::resetSubstituteNotice();
            env->platform().answerModalClick(QStringLiteral("OK"));
            env->platform().answerPrint(true);
            env->platform().answerModalClick(QStringLiteral("OK"));
            w.PrintformsforEmployee();
            QCOMPARE(env->platform().printedFiles.size(), 1);
        }
        QVERIFY(env->platform().allAnswersUsed());
        const fw::test::ShownWindow& box = env->platform().modals.last();
        QVERIFY2(box.texts.contains(caption), qPrintable(box.texts.join(QLatin1Char('|'))));
        const QString said = box.texts.join(QLatin1Char('\n'));
        QVERIFY2(said.contains(QStringLiteral("The disk is full (the folder \"%1\")")
                                   .arg(QDir::toNativeSeparators(disk.folder()))),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("backup"), Qt::CaseInsensitive), qPrintable(said));
        CompanyDatabase& db = w.companyDatabase();
        QCOMPARE(db.db().scalar(QStringLiteral("select count(*) from recipient_C_1 where Printed = 1")).toInt(), 0);
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 3);
    }

    void deleteEmployer_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("withRecipients");
        QTest::addColumn<bool>("fails");
        QTest::newRow("1094-C refused") << 1 << true << false;
        QTest::newRow("1094-B refused") << 0 << true << false;
        QTest::newRow("deleted") << 1 << false << false;
        QTest::newRow("1094-C delete fails") << 1 << false << true;
        QTest::newRow("1094-B delete fails") << 0 << false << true;
    }

    void deleteEmployer()
    {
        QFETCH(int, family);
        QFETCH(bool, withRecipients);
        QFETCH(bool, fails);
        const fw::FormFamily shown = family == 0 ? fw::FormFamily::GEN : fw::FormFamily::ALE;
        const databaseInfo e = makeDatabase(QStringLiteral("Acme"), family,
                                            withRecipients ? QList<Person>{{"Adams", "Al", ""}} : QList<Person>{});
        AppDelegate w;
        w.CompanyType->setCurrentIndex(family);
        QVERIFY(w.OpenDatabase(e));
        selectEmployer(w);
        if (fails) {
            // The file refuses the delete itself.
            QVERIFY(w.companyDatabase().db().exec(
                QStringLiteral("create trigger keep before delete on %1 begin select raise(abort, 'kept'); end;")
                    .arg(family == 0 ? QStringLiteral("companies_B") : QStringLiteral("companies_C_1")),
                {}));
        }
        env->platform().answerModalClick(QStringLiteral("Delete"));
        if (withRecipients || fails)
            env->platform().answerModalCode(2);
        w.DeleteCompany();
        if (withRecipients || fails) {
            QCOMPARE(env->platform().modals.size(), 2);
            // The window tells the refusal, after the confirmation.
            QCOMPARE(env->platform().modals.at(0).result, 1234);
            const QStringList told = env->platform().modals.at(1).texts;
            QVERIFY(told.contains(fails ? QStringLiteral("The employer was not deleted.")
                                        : QStringLiteral("Employer Delete Error!")));
            if (!fails) // a 1094-B employer's people are recipients
                QVERIFY(told.join(' ').contains(family == 0 ? QStringLiteral("there are recipients still")
                                                            : QStringLiteral("there are employee's still")));
            QCOMPARE(fw::test::rowTexts(w.Empr_Sel), QList<QString>{QStringLiteral("Acme Inc")});
            QCOMPARE(w.Empr_Sel->selectionModel()->selectedRows().size(), 1);
            QCOMPARE(dashboard::listEmployers(w.companyDatabase(), shown, QString(), 0).size(), 1);
        } else {
            QCOMPARE(env->platform().modals.size(), 1);
            QCOMPARE(fw::test::rowCount(w.Empr_Sel), 0);
            QVERIFY(dashboard::listEmployers(w.companyDatabase(), shown, QString(), 0).isEmpty());
            QVERIFY(w.chosenEmployers().isEmpty());
        }
    }
};

FW_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
