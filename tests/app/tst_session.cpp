// A company session lets go of its file the one way: the windows it was
// given are asked in their order, one that stays open keeps the file open
// and the later ones unasked, and only then is the file closed, once.
#include "app/CompanySession.h"
#include "app/ModalWindow.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// A window holding changes: it records that it was asked, and closes when
// it may.
class AskedWindow : public QWidget, public fw::ClosesBeforeSwitch {
public:
    AskedWindow(QString name, QStringList& asked) : m_name(std::move(name)), m_asked(asked) {}
    bool staysOpen = false;
    bool closeBeforeSwitch() override
    {
        m_asked << m_name;
        if (staysOpen)
            return false;
        hide();
        return true;
    }

private:
    QString m_name;
    QStringList& m_asked;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void windowsAreAskedInTheirOrderBeforeTheFileCloses()
    {
        fw::test::TestEnv env;
        CompanyDatabase db;
        const QString path = env.path(QStringLiteral("Client 2025.db"));
        QVERIFY(db.Init(path, true, true, true, QStringLiteral("Client")));
        fw::CompanySession session(db);
        int closes = 0;
        connect(&session, &fw::CompanySession::closed, this, [&] { ++closes; });

        QStringList asked;
        AskedWindow efile(QStringLiteral("E-File"), asked), employee(QStringLiteral("1095-C"), asked),
            employer(QStringLiteral("1094-C"), asked), hidden(QStringLiteral("hidden"), asked);
        auto gone = std::make_unique<AskedWindow>(QStringLiteral("gone"), asked);
        for (QWidget* w : {static_cast<QWidget*>(&efile), static_cast<QWidget*>(&employee),
                           static_cast<QWidget*>(&employer), static_cast<QWidget*>(gone.get())})
            w->show();
        // Enlisted as they were opened, asked by their order; a window
        // enlisted again keeps one place, one closed meanwhile is not asked.
        session.enlist(&efile, 4);
        session.enlist(&employee, 3);
        session.enlist(gone.get(), 2);
        session.enlist(&hidden, 0);
        session.enlist(&employer, 1);
        session.enlist(&employee, 3);
        gone.reset();
        employee.staysOpen = true;

        QVERIFY(!session.requestClose());
        QCOMPARE(asked, (QStringList{"1094-C", "1095-C"}));
        QVERIFY(db.IsReady());
        QCOMPARE(db.GetInUseCount(), 1);
        QCOMPARE(closes, 0);

        asked.clear();
        employee.staysOpen = false;
        QVERIFY(session.requestClose());
        QCOMPARE(asked, (QStringList{"1095-C", "E-File"}));
        QVERIFY(!db.IsReady());
        QCOMPARE(closes, 1);
        CompanyDatabase reread;
        QVERIFY(reread.Init(path, false, false, false, QStringLiteral("Client")));
        QCOMPARE(reread.GetInUseCount(), 0);
    }

    // Code inside one of the window's dialogs that lets go of the file
    // passes that dialog: every dialog whose run it is inside goes on, its
    // parent or not (here one the main window owns, whose code ran the
    // asker), so no run ends under the code waiting on it. Asked from
    // outside every dialog, each ends as its close box ends it.
    void aCloseAskedInsideADialogEndsNoDialogItRunsIn_data()
    {
        QTest::addColumn<bool>("fromInside");
        QTest::newRow("asked by the inner dialog") << true;
        QTest::newRow("asked from outside") << false;
    }

    void aCloseAskedInsideADialogEndsNoDialogItRunsIn()
    {
        QFETCH(bool, fromInside);
        fw::test::TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(env.path(QStringLiteral("Client 2025.db")), true, true, true, QStringLiteral("Client")));
        QWidget window;
        fw::CompanySession session(db, &window);
        ModalWindow outer(1000, &window), inner(2000, &window);
        constexpr int kOuterDone = 5, kInnerDone = 7;
        std::optional<bool> closed;
        int innerCode = 0;
        env.platform().answerModal([&](QWidget*) {
            env.platform().answerModal([&](QWidget*) {
                closed = session.requestClose(fromInside ? &inner : nullptr);
                return kInnerDone;
            });
            innerCode = inner.runModal();
            return kOuterDone;
        });
        const int outerCode = outer.runModal();
        QCOMPARE(closed, std::optional<bool>(true));
        QVERIFY(!db.IsReady());
        QCOMPARE(innerCode, fromInside ? kInnerDone : 2000);
        QCOMPARE(outerCode, fromInside ? kOuterDone : 1000);
    }

    // A hold on the menus outliving its session gives nothing back.
    void aMenuHoldOutlivingItsSession()
    {
        CompanyDatabase db;
        auto session = std::make_unique<fw::CompanySession>(db);
        QList<bool> holds;
        connect(session.get(), &fw::CompanySession::menusHeld, this, [&](bool held) { holds << held; });
        {
            const fw::MenusHeld outer = session->holdMenus();
            {
                const fw::MenusHeld inner = session->holdMenus();
            }
            QCOMPARE(holds, (QList<bool>{true, true, false}));
            session.reset();
        }
        QCOMPARE(holds, (QList<bool>{true, true, false}));
    }
};

FW_TEST_MAIN(TestSession)
#include "tst_session.moc"
