// In each of the four editors a field the check coloured red turns black as
// soon as the user has corrected it, not only at the next Update, and red
// again should the user spoil it before then; the other marks stay as the
// check left them. Codes the form writes in capitals are taken so as typed,
// and a stored code in lower case is shown as stored and refused with the
// case named as why.
#include "editors/forms/FormRules.h"
#include "records/RecipientALEInfo.h"
#include "tests/editors/FourEditors.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace {

// The check as Add and Update run it.
void check(QWidget* w)
{
    if (auto* e = qobject_cast<RecipientAleInfoDetails*>(w))
        e->Validate();
    else if (auto* c = qobject_cast<CompanyAleInfoDetails*>(w))
        c->Validate(false);
    else if (auto* g = qobject_cast<CompanyGenInfoDetails*>(w))
        g->Validate(false);
    else if (auto* r = qobject_cast<RecipientGenInfoDetails*>(w))
        r->Validate(false);
    else
        QFAIL("not an editor");
}

} // namespace

class TestLiveMarks : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fw::setMessageBoxService(nullptr); }

    void correctedFieldLosesItsRedAtOnce_data()
    {
        QTest::addColumn<foureditors::Editor>("editor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored"); // as a record loads it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // what the field holds after the typing
        QTest::addColumn<QString>("other");  // a field that still fails
        using E = foureditors::Editor;
        QTest::newRow("1095-C offer code 1e") << E::AleEmployee << "Alll1" << "1e" << "1e" << "1E" << "City";
        QTest::newRow("1094-C EIN") << E::AleEmployer << "EIN" << "12-34" << "12-3456789" << "12-3456789"
                                    << "City";
        QTest::newRow("1094-B EIN") << E::GenEmployer << "EIN_text" << "12-34" << "12-3456789" << "12-3456789"
                                    << "City_town_txt";
        QTest::newRow("1095-B origin code") << E::GenRecipient << "ID_HealthCov" << "Z" << "b" << "B" << "City";
    }
    void correctedFieldLosesItsRedAtOnce()
    {
        QFETCH(foureditors::Editor, editor);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, other);
        genworld::World world;
        fw::setMessageBoxService(&world.boxes);
        std::unique_ptr<QWidget> w = foureditors::open(world, editor);
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* f = w->findChild<QLineEdit*>(field);
        auto* still = w->findChild<QLineEdit*>(other);
        QVERIFY(f && still);
        f->setText(stored);
        check(w.get());
        QVERIFY(fw::EditorBase::isShownFailed(f));
        QVERIFY(fw::EditorBase::isShownFailed(still));

        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, typed);
        QCOMPARE(f->text(), shown);
        QVERIFY2(!fw::EditorBase::isShownFailed(f), "corrected, yet red until the next check");
        QVERIFY(fw::EditorBase::isShownFailed(still));
        // Spoilt again before the next check: red again.
        QTest::keyClick(f, Qt::Key_Backspace);
        QVERIFY(fw::EditorBase::isShownFailed(f));
        QTest::keyClicks(f, typed.right(1));
        QVERIFY(!fw::EditorBase::isShownFailed(f));
        // The next check agrees.
        check(w.get());
        QVERIFY(!fw::EditorBase::isShownFailed(f));
        QVERIFY(fw::EditorBase::isShownFailed(still));
    }

    // Codes the form writes in capitals: typed or pasted in lower case, the
    // field holds them in capitals, in both families.
    void codesAreTakenInCapitals_data()
    {
        QTest::addColumn<foureditors::Editor>("editor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        using E = foureditors::Editor;
        QTest::newRow("line 14 all months") << E::AleEmployee << "Alll1" << "1h" << "1H";
        QTest::newRow("line 14 March") << E::AleEmployee << "Marr1" << "1a" << "1A";
        QTest::newRow("line 16 all months") << E::AleEmployee << "Alll3" << "2c" << "2C";
        QTest::newRow("origin of the policy") << E::GenRecipient << "ID_HealthCov" << "e" << "E";
    }
    void codesAreTakenInCapitals()
    {
        QFETCH(foureditors::Editor, editor);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        genworld::World world;
        fw::setMessageBoxService(&world.boxes);
        std::unique_ptr<QWidget> w = foureditors::open(world, editor);
        QVERIFY(w);
        w->show();
        auto* f = w->findChild<QLineEdit*>(field);
        QVERIFY(f && f->isEnabled());
        f->setFocus();
        QTest::keyClicks(f, typed);
        QCOMPARE(f->text(), shown);
        // A paste too.
        f->clear();
        f->insert(typed);
        QCOMPARE(f->text(), shown);
        // A stored value is shown as stored (the check then says why it fails).
        f->setText(typed);
        QCOMPARE(f->text(), typed);
    }

    // A code stored in lower case (an older file, another program) is
    // refused as before, and the message says that its case is why.
    void storedLowerCaseCodeSaysTheCase()
    {
        RecipientALEInfo r;
        for (const auto& [field, value] : QList<QPair<QString, QString>>{
                 {"Name", "Ann"}, {"LName", "Lee"}, {"SSN", "341-54-9876"}, {"Street", "1 Elm St"},
                 {"City", "Austin"}, {"State", "Texas-TX"}, {"Zip", "75001"}, {"Country1", "US"},
                 {"AllOffCov", "1h"}, {"AllSection", "2c"}})
            QVERIFY2(r.setFieldValue(field, value), qPrintable(field));
        const QStringList messages = fw::rules::check1095C(r);
        const QString all = messages.join(u'\n');
        QVERIFY2(all.contains(QStringLiteral("\"1h\" is written in lower case: the form's codes are capitals, so "
                                             "write \"1H\".")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("\"2c\" is written in lower case")), qPrintable(all));
        // A code wrong in any case says nothing of case.
        r.setFieldValue(QStringLiteral("AllOffCov"), QStringLiteral("1z"));
        QVERIFY(!fw::rules::check1095C(r).join(u'\n').contains(QStringLiteral("\"1z\" is written in lower case")));
    }
};

FW_TEST_MAIN(TestLiveMarks)
#include "tst_livemarks.moc"
