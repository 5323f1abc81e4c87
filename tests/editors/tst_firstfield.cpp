// Each of the four editors opens with typing going into its first field,
// the name, for a new record and a stored one alike: a keyboard user types
// at once instead of having to find a field first.
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "records/CompanyALEInfo.h"
#include "tests/editors/gen/GenWorld.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {

enum class Typed { AleEmployee, AleEmployer, GenEmployer, GenRecipient };

} // namespace

Q_DECLARE_METATYPE(Typed)

class TestFirstField : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fw::setMessageBoxService(nullptr); }

    void typingGoesIntoTheName_data()
    {
        QTest::addColumn<Typed>("editor");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("nameField");
        QTest::newRow("1094-C employer, stored") << Typed::AleEmployer << true << QStringLiteral("Firstname");
        QTest::newRow("1094-C employer, new") << Typed::AleEmployer << false << QStringLiteral("Firstname");
        QTest::newRow("1094-B employer, stored") << Typed::GenEmployer << true << QStringLiteral("EmprName_text");
        QTest::newRow("1094-B employer, new") << Typed::GenEmployer << false << QStringLiteral("EmprName_text");
        QTest::newRow("1095-C employee, new") << Typed::AleEmployee << false << QStringLiteral("FName");
        QTest::newRow("1095-B recipient, new") << Typed::GenRecipient << false << QStringLiteral("Fname");
    }
    void typingGoesIntoTheName()
    {
        QFETCH(Typed, editor);
        QFETCH(bool, edit);
        QFETCH(QString, nameField);
        genworld::World world;
        fw::setMessageBoxService(&world.boxes);
        CompanyALEInfo ale;
        ale.setName(QStringLiteral("Acme Inc"));
        ale.setEIN(QStringLiteral("12-3456789"));
        QVERIFY(world.db().insertCompanyALEInfo(ale));
        const int gen = world.addEmployer();
        fw::EditorMaker make, other;
        int employer = gen;
        switch (editor) {
        case Typed::AleEmployee: installAleEmployeeEditor(make); employer = ale.getPK(); break;
        case Typed::AleEmployer: installAleEmployerEditorHook(make); employer = ale.getPK(); break;
        case Typed::GenEmployer: fw::gen::installGenEditorHooks(make, other); break;
        case Typed::GenRecipient: fw::gen::installGenEditorHooks(other, make); break;
        }
        std::unique_ptr<QWidget> w(make(genworld::World::choice(edit, employer, edit ? employer : -1)));
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->window() == w.get() && focus->objectName() == nameField,
                 qPrintable(focus ? focus->objectName() : QStringLiteral("no field")));
        // What is typed goes into the name at its end.
        auto* name = qobject_cast<QLineEdit*>(focus);
        QVERIFY(name);
        const QString before = name->text();
        name->end(false);
        QTest::keyClicks(focus, "x");
        QCOMPARE(name->text(), before + u'x');
    }
};

FW_TEST_MAIN(TestFirstField)
#include "tst_firstfield.moc"
