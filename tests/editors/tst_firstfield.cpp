// Each of the four editors opens with typing going into its first field,
// the name, for a new record and a stored one alike: a keyboard user types
// at once instead of having to find a field first.
#include "tests/editors/FourEditors.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

class TestFirstField : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fw::setMessageBoxService(nullptr); }

    void typingGoesIntoTheName_data()
    {
        QTest::addColumn<foureditors::Editor>("editor");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("nameField");
        using E = foureditors::Editor;
        QTest::newRow("1094-C employer, stored") << E::AleEmployer << true << QStringLiteral("Firstname");
        QTest::newRow("1094-C employer, new") << E::AleEmployer << false << QStringLiteral("Firstname");
        QTest::newRow("1094-B employer, stored") << E::GenEmployer << true << QStringLiteral("EmprName_text");
        QTest::newRow("1094-B employer, new") << E::GenEmployer << false << QStringLiteral("EmprName_text");
        QTest::newRow("1095-C employee, new") << E::AleEmployee << false << QStringLiteral("FName");
        QTest::newRow("1095-B recipient, new") << E::GenRecipient << false << QStringLiteral("Fname");
    }
    void typingGoesIntoTheName()
    {
        QFETCH(foureditors::Editor, editor);
        QFETCH(bool, edit);
        QFETCH(QString, nameField);
        genworld::World world;
        fw::setMessageBoxService(&world.boxes);
        std::unique_ptr<QWidget> w = foureditors::open(world, editor, edit);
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
