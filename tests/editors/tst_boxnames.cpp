// A check box that means the same in several windows reads the same in
// each: the address abroad in the four editors and the E-File window (the
// e-file check names it), the test file in New Employer and the E-File
// window.
#include "app/CompanySession.h"
#include "dashboard/NewCompanyFrame.h"
#include "efile/ui/EFileFrameController.h"
#include "tests/editors/FourEditors.h"
#include "tests/editors/gen/GenWorld.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {

QStringList boxTexts(const QWidget* w)
{
    QStringList out;
    for (const QCheckBox* b : w->findChildren<QCheckBox*>())
        out << b->text();
    return out;
}

enum class Shown { AleEmployee, AleEmployer, GenEmployer, GenRecipient, EFile };

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestBoxNames : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fw::setMessageBoxService(nullptr); }

    void addressAbroadReadsAlike_data()
    {
        QTest::addColumn<Shown>("window");
        QTest::newRow("1095-C employee") << Shown::AleEmployee;
        QTest::newRow("1094-C employer") << Shown::AleEmployer;
        QTest::newRow("1094-B employer") << Shown::GenEmployer;
        QTest::newRow("1095-B recipient") << Shown::GenRecipient;
        QTest::newRow("E-File") << Shown::EFile;
    }
    void addressAbroadReadsAlike()
    {
        QFETCH(Shown, window);
        genworld::World world;
        fw::setMessageBoxService(&world.boxes);
        fw::CompanySession session(world.db());
        using foureditors::Editor;
        std::unique_ptr<QWidget> w;
        switch (window) {
        case Shown::AleEmployee: w = foureditors::open(world, Editor::AleEmployee); break;
        case Shown::AleEmployer: w = foureditors::open(world, Editor::AleEmployer); break;
        case Shown::GenEmployer: w = foureditors::open(world, Editor::GenEmployer); break;
        case Shown::GenRecipient: w = foureditors::open(world, Editor::GenRecipient); break;
        case Shown::EFile: w = std::make_unique<EFileFrameController>(session); break;
        }
        QVERIFY(w);
        QVERIFY2(boxTexts(w.get()).contains(QStringLiteral("Address is outside the US")),
                 qPrintable(boxTexts(w.get()).join(QStringLiteral(" | "))));
    }

    void testFileReadsAlike()
    {
        genworld::World world;
        fw::setMessageBoxService(&world.boxes);
        NewCompanyFrame newEmployer;
        fw::CompanySession session(world.db());
        EFileFrameController efile(session);
        QVERIFY(boxTexts(&newEmployer).contains(QStringLiteral("Test File")));
        QVERIFY2(boxTexts(&efile).contains(QStringLiteral("Test File")),
                 qPrintable(boxTexts(&efile).join(QStringLiteral(" | "))));
    }
};

FW_TEST_MAIN(TestBoxNames)
#include "tst_boxnames.moc"
