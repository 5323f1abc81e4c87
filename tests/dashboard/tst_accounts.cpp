// The user accounts window and its details and delete dialogs on a company
// database made in a temporary folder.

#include "dashboard/AdminDialog.h"
#include "dashboard/UserDetailsDialog.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

struct Account {
    QString name;
    int type = 0;
};

QStringList shownRows(AdminDialog& d)
{
    QStringList out;
    for (int i = 0; i < d.UserListTable->rowCount(); ++i)
        out << d.UserListTable->item(i, 0)->text();
    return out;
}

QString selectedName(AdminDialog& d)
{
    const QList<QTableWidgetItem*> items = d.UserListTable->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void fill(QWidget* w, const QString& name, const QString& pw, const QString& again)
{
    auto* details = static_cast<UserDetailsDialog*>(w);
    details->UserName->setText(name);
    details->Password->setText(pw);
    details->RePasword->setText(again);
}
} // namespace

class TestAccounts : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kit::World> world;

    CompanyDatabase& db() { return world->mainFile; }

    void addAccounts(const QList<Account>& accounts)
    {
        for (const Account& a : accounts) {
            UserInfo u;
            u.setUserName(a.name);
            u.setPassword(QStringLiteral("pw-") + a.name);
            u.setUserType(a.type);
            db().insertUserInfo(u);
        }
    }

    int keyOf(const QString& name)
    {
        for (const UserInfo& u : db().getUsers())
            if (u.getUserName() == name)
                return u.getPK();
        return -1;
    }

    void selectName(AdminDialog& d, const QString& name)
    {
        const int row = int(shownRows(d).indexOf(name));
        QVERIFY(row >= 0);
        d.UserListTable->selectRow(row);
    }

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFile(path, QStringLiteral("Acme"));
        QVERIFY(db().Init(path, true, true, true, QStringLiteral("Acme")));
    }

    void cleanup()
    {
        db().Close();
        world.reset();
    }

    void onlyBuiltInAccountsListNothing()
    {
        AdminDialog d(world->session);
        QVERIFY(shownRows(d).isEmpty());
        QVERIFY(d.Add->isEnabled());
        QVERIFY(!d.Update->isEnabled());
        QVERIFY(!d.Delete->isEnabled());
    }

    void firstAccountIsForcedAdministratorAndSelected()
    {
        AdminDialog d(world->session);
        bool forcedBox = false;
        world->platform().answerModal([&](QWidget* w) {
            auto* details = static_cast<UserDetailsDialog*>(w);
            forcedBox = details->ADMINCheckbox->isChecked() && !details->ADMINCheckbox->isEnabled();
            fill(w, QStringLiteral("boss"), QStringLiteral("s3cret"), QStringLiteral("s3cret"));
            details->AddUser->click();
            return -1;
        });
        d.AddBtn();
        QVERIFY(forcedBox);
        QCOMPARE(world->platform().modals.last().result, UserDetailsDialog::AddedCode);
        QCOMPARE(shownRows(d), QStringList{QStringLiteral("boss")});
        QCOMPARE(selectedName(d), QStringLiteral("boss"));
        const UserInfo stored = db().getUserInfo(keyOf(QStringLiteral("boss")));
        QCOMPARE(stored.getUserType(), 1);
        QCOMPARE(stored.getPassword(), QStringLiteral("s3cret"));
        QVERIFY(d.Update->isEnabled());
    }

    void listHidesBuiltInsAndUpdateReselects()
    {
        // Names that sort before "Ambient" and after "kqt3862".
        addAccounts({{QStringLiteral("aaron"), 1}, {QStringLiteral("zed"), 0}});
        AdminDialog d(world->session);
        QCOMPARE(shownRows(d), (QStringList{QStringLiteral("aaron"), QStringLiteral("zed")}));
        selectName(d, QStringLiteral("zed"));
        world->platform().answerModal([](QWidget* w) {
            fill(w, QStringLiteral("mike"), QStringLiteral("p"), QStringLiteral("p"));
            static_cast<UserDetailsDialog*>(w)->UpdateUser->click();
            return -1;
        });
        d.UpdateBtn();
        QCOMPARE(world->platform().modals.last().result, UserDetailsDialog::UpdatedCode);
        QCOMPARE(shownRows(d), (QStringList{QStringLiteral("aaron"), QStringLiteral("mike")}));
        QCOMPARE(selectedName(d), QStringLiteral("mike"));
    }

    void cancelledAddReselectsPrevious()
    {
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        AdminDialog d(world->session);
        selectName(d, QStringLiteral("bob"));
        world->platform().answerModalClick(QStringLiteral("Cancel"));
        d.AddBtn();
        QCOMPARE(world->platform().modals.last().result, UserDetailsDialog::CancelCode);
        QCOMPARE(selectedName(d), QStringLiteral("bob"));
        QCOMPARE(db().getUsers().size(), 4);
    }

    void detailsChecks_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("informative");
        const QString both = QStringLiteral("Please enter both a User Name and a Password.");
        const QString taken =
            QStringLiteral("The desired User Name is already being used. Please use a different User Name.");
        const QString mismatch = QStringLiteral("Passwords do not match. Please re-enter both passwords.");
        const QString err = QStringLiteral("Error");
        const QString pwTitle = QStringLiteral("Passwords do not match!");
        QTest::newRow("add: empty name") << true << "" << "x" << "x" << err << both << "";
        QTest::newRow("add: empty password") << true << "new" << "" << "" << err << both << "";
        QTest::newRow("add: reserved name")
            << true << "kqt3862" << "x" << "x" << err
            << "'kqt3862' is a reserved User Name. Please use a different User Name." << "";
        QTest::newRow("add: default name")
            << true << "Ambient" << "x" << "x" << err
            << "'Ambient' is a reserved User Name. Please use a different User Name." << "";
        QTest::newRow("add: name in use") << true << "ann" << "x" << "x" << err << taken << "";
        QTest::newRow("add: passwords differ") << true << "new" << "x" << "y" << pwTitle << "" << mismatch;
        QTest::newRow("update: empty passwords") << false << "bob" << "" << "" << err << both << "";
        QTest::newRow("update: other's name") << false << "ann" << "x" << "x" << err << taken << "";
        QTest::newRow("update: passwords differ") << false << "bob" << "x" << "y" << pwTitle << mismatch << "";
    }

    void detailsChecks()
    {
        QFETCH(bool, adding);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, title);
        QFETCH(QString, headline);
        QFETCH(QString, informative);
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        const int key = adding ? 0 : keyOf(QStringLiteral("bob"));
        const int before = int(db().getUsers().size());
        UserDetailsDialog d(db(), adding ? 0 : 1, key);
        world->platform().answerAlert(1000);
        world->platform().answerModal([&](QWidget* w) {
            fill(w, name, password, again);
            (adding ? d.AddUser : d.UpdateUser)->click();
            return 777; // nothing ended the run
        });
        QCOMPARE(d.runModal(), 777);
        QCOMPARE(world->platform().alerts.size(), 1);
        const fw::AlertRequest& a = world->platform().alerts.first();
        QCOMPARE(a.windowTitle, title);
        QCOMPARE(a.messageText, headline);
        QCOMPARE(a.informativeText, informative);
        QCOMPARE(a.buttons, QStringList{QStringLiteral("OK")});
        // The fields stay as typed and nothing was stored.
        QCOMPARE(d.UserName->text(), name);
        QCOMPARE(int(db().getUsers().size()), before);
        QCOMPARE(db().getUserInfo(keyOf(QStringLiteral("bob"))).getPassword(), QStringLiteral("pw-bob"));
    }

    void namesPassingTheChecks_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("add: built-in name in other case") << true << "ambient" << 1234;
        QTest::newRow("update: own present name") << false << "bob" << 1010;
        QTest::newRow("update: new name") << false << "robert" << 1010;
    }

    void namesPassingTheChecks()
    {
        QFETCH(bool, adding);
        QFETCH(QString, name);
        QFETCH(int, code);
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        UserDetailsDialog d(db(), adding ? 0 : 1, adding ? 0 : keyOf(QStringLiteral("bob")));
        world->platform().answerModal([&](QWidget* w) {
            fill(w, name, QStringLiteral("new"), QStringLiteral("new"));
            (adding ? d.AddUser : d.UpdateUser)->click();
            return -1;
        });
        QCOMPARE(d.runModal(), code);
        QVERIFY(world->platform().alerts.isEmpty());
        const int key = keyOf(name);
        QVERIFY(key >= 0);
        QCOMPARE(db().getUserInfo(key).getPassword(), QStringLiteral("new"));
    }

    // A database that refuses writes (here: put in query-only mode, as a
    // read-only file would be) makes the change fail: the user is told and
    // the window stays open, instead of the change being dropped silently.
    void failedWriteIsReported_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("add") << true;
        QTest::newRow("update") << false;
    }

    void failedWriteIsReported()
    {
        QFETCH(bool, adding);
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        const int key = adding ? 0 : keyOf(QStringLiteral("bob"));
        QVERIFY(db().db().exec(QStringLiteral("pragma query_only = 1;")));
        UserDetailsDialog d(db(), adding ? 0 : 1, key);
        world->platform().answerAlert(1000);
        world->platform().answerModal([&](QWidget* w) {
            fill(w, QStringLiteral("carol"), QStringLiteral("new"), QStringLiteral("new"));
            (adding ? d.AddUser : d.UpdateUser)->click();
            return 77;
        });
        QCOMPARE(d.runModal(), 77);
        QCOMPARE(world->platform().alerts.size(), 1);
        QCOMPARE(world->platform().alerts.first().messageText,
                 adding ? QStringLiteral("Unable to add the user.") : QStringLiteral("Unable to update the user."));
        QVERIFY(world->platform().alerts.first().informativeText.contains(QStringLiteral("Acme 2025.db")));
        QVERIFY(db().db().exec(QStringLiteral("pragma query_only = 0;")));
        QCOMPARE(keyOf(QStringLiteral("carol")), -1);
    }

    void administratorBox_data()
    {
        QTest::addColumn<bool>("ownAccount");
        QTest::addColumn<int>("bobType");
        QTest::addColumn<int>("annType");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("own account") << true << 0 << 1 << true << true;
        QTest::newRow("the only administrator") << false << 1 << 0 << true << true;
        QTest::newRow("another administrator exists") << false << 1 << 1 << false << true;
        QTest::newRow("ordinary user") << false << 0 << 1 << false << false;
    }

    void administratorBox()
    {
        QFETCH(bool, ownAccount);
        QFETCH(int, bobType);
        QFETCH(int, annType);
        QFETCH(bool, forced);
        QFETCH(bool, ticked);
        addAccounts({{QStringLiteral("ann"), annType}, {QStringLiteral("bob"), bobType}});
        if (ownAccount) {
            const fw::CompanyFile file = db().opening();
            Login_Info login = file.login();
            login.setPK(keyOf(QStringLiteral("bob")));
            QVERIFY(file.setLogin(login));
        }
        UserDetailsDialog d(db(), 1, keyOf(QStringLiteral("bob")));
        QCOMPARE(d.ADMINCheckbox->isEnabled(), !forced);
        QCOMPARE(d.ADMINCheckbox->isChecked(), ticked);
        QCOMPARE(d.UserName->text(), QStringLiteral("bob"));
        QVERIFY(d.Password->text().isEmpty());
        QVERIFY(d.UpdateUser->isEnabled());
        QVERIFY(!d.AddUser->isEnabled());
    }

    void deleteRules_data()
    {
        QTest::addColumn<QList<int>>("types"); // of ann, bob
        QTest::addColumn<QString>("victim");
        QTest::addColumn<bool>("refused");
        QTest::newRow("two administrators: first") << QList<int>{1, 1} << "ann" << false;
        QTest::newRow("two administrators: second") << QList<int>{1, 1} << "bob" << false;
        QTest::newRow("last administrator with a user") << QList<int>{1, 0} << "ann" << true;
        QTest::newRow("the user beside an administrator") << QList<int>{1, 0} << "bob" << false;
        QTest::newRow("single administrator") << QList<int>{1} << "ann" << false;
    }

    void deleteRules()
    {
        QFETCH(QList<int>, types);
        QFETCH(QString, victim);
        QFETCH(bool, refused);
        const QStringList names = {QStringLiteral("ann"), QStringLiteral("bob")};
        for (int i = 0; i < types.size(); ++i)
            addAccounts({{names.at(i), types.at(i)}});
        AdminDialog d(world->session);
        QString confirmed;
        world->platform().answerModal([&](QWidget*) {
            selectName(d, victim);
            d.Delete->click();
            if (!refused)
                d.Close->click();
            return -1;
        });
        if (!refused) {
            world->platform().answerModal([&](QWidget* w) {
                confirmed = static_cast<UserDelete*>(w)->UserToDelete->text();
                static_cast<UserDelete*>(w)->DeleteUser->click();
                return -1;
            });
        }
        QCOMPARE(d.runModal(), AdminDialog::CloseCode);
        if (refused) {
            QCOMPARE(world->boxes.boxes.size(), 1);
            const kit::Box& b = world->boxes.boxes.first();
            QCOMPARE(b.kind, QStringLiteral("NewMessageDialog"));
            QCOMPARE(b.title, QStringLiteral("Error"));
            QCOMPARE(b.style, 4);
            QCOMPARE(b.details,
                     QStringLiteral("Unable to delete user. If User Accounts are used, at least one of them must have "
                                    "Admin privileges. To delete this account, assign another user Admin privileges "
                                    "or delete all non-Admin Users first."));
            QVERIFY(keyOf(victim) >= 0);
            return;
        }
        QCOMPARE(confirmed, victim);
        QCOMPARE(keyOf(victim), -1);
        QVERIFY(!shownRows(d).contains(victim));
        QCOMPARE(shownRows(d).size(), types.size() - 1);
        QVERIFY(d.UserListTable->selectedItems().isEmpty());
        QVERIFY(!d.Delete->isEnabled());
        QVERIFY(keyOf(QStringLiteral("kqt3862")) >= 0); // built-ins untouched
    }

    void everyWayOutRefreshesTheMainWindowOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Close button") << "button";
        QTest::newRow("close box") << "box";
        QTest::newRow("refused delete") << "refusal";
    }

    void everyWayOutRefreshesTheMainWindowOnce()
    {
        QFETCH(QString, way);
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        int refreshes = 0;
        const QMetaObject::Connection counted =
            connect(&world->session, &fw::CompanySession::changed, this, [&] { ++refreshes; });
        {
            AdminDialog d(world->session);
            world->platform().answerModal([&](QWidget*) {
                if (way == QLatin1String("button")) {
                    d.Close->click();
                } else if (way == QLatin1String("box")) {
                    d.close();
                } else {
                    selectName(d, QStringLiteral("ann"));
                    d.Delete->click();
                }
                return -1;
            });
            QCOMPARE(d.runModal(), AdminDialog::CloseCode);
        }
        disconnect(counted);
        QCOMPARE(refreshes, 1);
        QCOMPARE(db().getUsers().size(), 4); // nothing was deleted
    }

    // A delete the company file does not take says why, and the dialog
    // stays up as it was: the account is still there and still listed.
    void deleteThatFailsSaysWhyAndStays_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QString>("why");
        QTest::newRow("file size limit") << false << "grew larger than this system lets it";
        QTest::newRow("another program writing") << true << "in use";
    }
    void deleteThatFailsSaysWhyAndStays()
    {
        QFETCH(bool, inUse);
        QFETCH(QString, why);
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        AdminDialog d(world->session);
        selectName(d, QStringLiteral("bob"));
        world->platform().answerAlert(1000); // OK
        world->platform().answerModal([&](QWidget* w) {
            auto* confirm = static_cast<UserDelete*>(w);
            {
                std::unique_ptr<fw::test::OtherProgram> other;
                std::unique_ptr<fw::test::FileSizeLimit> limit;
                if (inUse)
                    other = std::make_unique<fw::test::OtherProgram>(db().GetPath(), "immediate");
                else
                    limit = std::make_unique<fw::test::FileSizeLimit>(0);
                if ((other && !other->holds()) || (limit && !limit->set()))
                    return -2;
                confirm->DeleteUser->click();
            }
            // Still up: the user may try again or cancel.
            confirm->Cancel->click();
            return -1;
        });
        d.DelBtn();
        QCOMPARE(world->platform().modals.last().result, UserDelete::CancelCode);
        QCOMPARE(world->platform().alerts.size(), 1);
        const fw::AlertRequest& told = world->platform().alerts.first();
        QCOMPARE(told.messageText, QStringLiteral("Unable to delete the user."));
        QVERIFY2(told.informativeText.contains(why) && told.informativeText.contains(db().GetPath()),
                 qPrintable(told.informativeText));
        QVERIFY(keyOf(QStringLiteral("bob")) >= 0);
        QCOMPARE(shownRows(d), (QStringList{QStringLiteral("ann"), QStringLiteral("bob")}));
    }

    void deleteCancelKeepsEverything()
    {
        addAccounts({{QStringLiteral("ann"), 1}, {QStringLiteral("bob"), 0}});
        AdminDialog d(world->session);
        selectName(d, QStringLiteral("bob"));
        world->platform().answerModalClick(QStringLiteral("Cancel"));
        d.DelBtn();
        QCOMPARE(world->platform().modals.last().result, UserDelete::CancelCode);
        QCOMPARE(shownRows(d), (QStringList{QStringLiteral("ann"), QStringLiteral("bob")}));
        QCOMPARE(selectedName(d), QStringLiteral("bob"));
    }
};

FW_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
