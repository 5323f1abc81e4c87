// The four editor windows over a company file another program holds: a
// window that cannot read its record says so and offers Try Again instead
// of showing empty fields, and an Update that cannot write says why.
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "storage/company/Integrity.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/editors/gen/GenWorld.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

enum class Editor { AleEmployee, AleEmployer, GenEmployer, GenRecipient };

// A 1094-C employer with two employees and a 1094-B employer with two
// recipients, each with a city of its own to find in the window.
struct LockWorld : genworld::World {
    int aleEmployer = -1, genEmployer = -1;
    QList<int> aleEmployees, genRecipients;

    LockWorld()
    {
        CompanyALEInfo c;
        c.setName(QStringLiteral("Acme Inc"));
        c.setEIN(QStringLiteral("12-3456789"));
        c.setStreet(QStringLiteral("9 Mill Rd"));
        c.setCity(QStringLiteral("Dayton"));
        c.setState(QStringLiteral("Ohio-OH"));
        c.setZip(QStringLiteral("45402"));
        c.setCountry(QStringLiteral("US"));
        c.setContact(QStringLiteral("Mary"));
        c.setContact1(QStringLiteral("Smith"));
        c.setContactPhone(QStringLiteral("9375550100"));
        if (!db().insertCompanyALEInfo(c))
            qFatal("1094-C employer");
        aleEmployer = c.getPK();
        for (const char* city : {"Akron", "Xenia"}) {
            RecipientALEInfo r;
            r.setName(QStringLiteral("Ann"));
            r.setLName(QStringLiteral("Lee"));
            r.setSSN(QStringLiteral("123-45-6788"));
            r.setStreet(QStringLiteral("1 Main St"));
            r.setCity(QString::fromLatin1(city));
            r.setState(QStringLiteral("Ohio-OH"));
            r.setZip(QStringLiteral("44301"));
            r.setCountry(QStringLiteral("US"));
            r.setStartMonth(1);
            r.setAllOffCov(QStringLiteral("1E"));
            r.setAllEmpShare(12345);
            r.setCompany_FK(aleEmployer);
            if (!db().insertALERecipientInfo(r))
                qFatal("1095-C employee");
            aleEmployees << r.getPK();
        }
        genEmployer = addEmployer();
        for (const char* city : {"Austin", "Waco"})
            genRecipients << addRecipient(genEmployer, QStringLiteral("Bo"), QStringLiteral("Ray"),
                                          [city](RecipientGENInfo& r) { r.setCity(QString::fromLatin1(city)); });
    }

    // Chooses the record the editor opens, in edit mode; answers the
    // window's hook.
    std::function<QWidget*()> choose(Editor e)
    {
        const bool ale = e == Editor::AleEmployee || e == Editor::AleEmployer;
        const bool employer = e == Editor::AleEmployer || e == Editor::GenEmployer;
        fw::EditorChoice choice = World::choice(true, -1, -1);
        choice.employer = ale ? aleEmployer : genEmployer;
        choice.record = employer ? choice.employer : (ale ? aleEmployees.first() : genRecipients.first());
        main.listed = ale ? aleEmployees : genRecipients;
        fw::EditorMaker make, other;
        switch (e) {
        case Editor::AleEmployee: installAleEmployeeEditor(make); break;
        case Editor::AleEmployer: installAleEmployerEditorHook(make); break;
        case Editor::GenEmployer: fw::gen::installGenEditorHooks(make, other); break;
        case Editor::GenRecipient: fw::gen::installGenEditorHooks(other, make); break;
        }
        return [make, choice] { return make(choice); };
    }

    // The city as stored, read after any lock is gone.
    QString storedCity(Editor e)
    {
        switch (e) {
        case Editor::AleEmployee: return db().getALERecipientInfo(aleEmployees.first()).getCity();
        case Editor::AleEmployer: return db().getCompanyALEInfo(aleEmployer).getCity();
        case Editor::GenEmployer: return db().getCompanyInfo(genEmployer).getCity();
        case Editor::GenRecipient: return db().getGENRecipientInfo(genRecipients.first()).getCity();
        }
        return {};
    }
};

struct Controls {
    const char* city;
    const char* update;
    const char* next; // nullptr: the window has no Next
    const char* shownCity;
    const char* nextCity;
    const char* record; // how the window's boxes name its record: employees and recipients by their family's word
};

Controls controlsOf(Editor e)
{
    switch (e) {
    case Editor::AleEmployee: return {"City", "UpdateBtn", "NextBtn", "Akron", "Xenia", "employee"};
    case Editor::AleEmployer: return {"City", "UpdateBtn", nullptr, "Dayton", nullptr, "employer"};
    case Editor::GenEmployer: return {"City_town_txt", "UpdateEmpr_P", nullptr, "Dover", nullptr, "employer"};
    case Editor::GenRecipient: return {"City", "UpdateEmp_P", "NextEmp_P", "Austin", "Waco", "recipient"};
    }
    return {};
}

// Boxes answered by a function of the box's number (0 first).
struct AnsweringBoxes : editortest::ScriptedBoxes {
    std::function<int(int)> answer = [](int) { return 2; };
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image,
                       const QString& yes, const QString& no, bool defaultNo, bool link) override
    {
        ScriptedBoxes::fwMessageBox_2(c, d, style, t, image, yes, no, defaultNo, link);
        return answer(int(boxes.size()) - 1);
    }
};

QString caseName(Editor e)
{
    switch (e) {
    case Editor::AleEmployee: return QStringLiteral("1095-C employee");
    case Editor::AleEmployer: return QStringLiteral("1094-C employer");
    case Editor::GenEmployer: return QStringLiteral("1094-B employer");
    case Editor::GenRecipient: return QStringLiteral("1095-B recipient");
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Editor)

class TestLockedEditors : public QObject {
    Q_OBJECT

    static void everyEditor(const QList<bool>& choices, const char* choice)
    {
        QTest::addColumn<Editor>("editor");
        if (choice)
            QTest::addColumn<bool>(choice);
        for (Editor e : {Editor::AleEmployee, Editor::AleEmployer, Editor::GenEmployer, Editor::GenRecipient}) {
            if (!choice) {
                QTest::newRow(qPrintable(caseName(e))) << e;
                continue;
            }
            for (bool c : choices)
                QTest::newRow(qPrintable(caseName(e) + (c ? QStringLiteral(", try again") : QStringLiteral(", cancel"))))
                    << e << c;
        }
    }

private slots:
    void cleanup()
    {
        fw::setMessageBoxService(nullptr);
    }

    // Opened while another program keeps readers out, a window shows no
    // empty record: it says the file is in use and offers Try Again. Try
    // Again once the lock is gone shows the stored record; Cancel shows no
    // window.
    void openingOverALockIsTold_data() { everyEditor({true, false}, "tryAgain"); }
    void openingOverALockIsTold()
    {
        QFETCH(Editor, editor);
        QFETCH(bool, tryAgain);
        LockWorld world;
        AnsweringBoxes boxes;
        const auto make = world.choose(editor);
        world.db().db().setBusyTimeout(50);
        fw::test::OtherProgram other(world.db().filePath(), "exclusive");
        QVERIFY(other.holds());
        boxes.answer = [&](int) {
            if (!tryAgain)
                return 8;
            other.release();
            return 2;
        };
        QPointer<QWidget> w = make();
        QCOMPARE(boxes.boxes.size(), 1);
        const editortest::Box box = boxes.boxes.first();
        QVERIFY2(box.caption.endsWith(QStringLiteral(" could not be read.")), qPrintable(box.caption));
        QVERIFY2(box.details.contains(QStringLiteral("in use by another program")) &&
                     box.details.contains(QStringLiteral("\"Acme 2025.db\"")) &&
                     box.details.contains(QStringLiteral("Try Again")),
                 qPrintable(box.details));
        QCOMPARE(bool(w), tryAgain);
        if (tryAgain) {
            QCOMPARE(w->findChild<QLineEdit*>(QLatin1String(controlsOf(editor).city))->text(),
                     QLatin1String(controlsOf(editor).shownCity));
            delete w;
        }
    }

    // Update while another program writes in the file stores nothing and
    // says the file is in use; the window keeps what was typed, and the
    // same Update stores it once the lock is gone.
    void updateOverALockSaysWhy_data() { everyEditor({}, nullptr); }
    void updateOverALockSaysWhy()
    {
        QFETCH(Editor, editor);
        const Controls c = controlsOf(editor);
        LockWorld world;
        AnsweringBoxes boxes;
        auto* w = qobject_cast<fw::EditorBase*>(world.choose(editor)());
        QVERIFY(w);
        w->show();
        QVERIFY(boxes.boxes.isEmpty());
        genworld::typeInto(w, QLatin1String(c.city), QStringLiteral("Kent"));
        world.db().db().setBusyTimeout(50);
        {
            fw::test::OtherProgram other(world.db().filePath(), "immediate");
            QVERIFY(other.holds());
            genworld::button(w, c.update)->click();
            other.release();
        }
        QCOMPARE(boxes.boxes.size(), 1);
        const editortest::Box box = boxes.boxes.first();
        QCOMPARE(box.caption, QStringLiteral("The %1 could not be saved.").arg(QLatin1String(c.record)));
        // The one text every check, copy, job and window tells a lock in.
        QVERIFY2(box.details.contains(fw::storage::kInUseSentence), qPrintable(box.details));
        QVERIFY(!w->isFinished());
        QCOMPARE(w->findChild<QLineEdit*>(QLatin1String(c.city))->text(), QStringLiteral("Kent"));
        QCOMPARE(world.storedCity(editor), QLatin1String(c.shownCity));

        QPointer<QWidget> guard = w;
        genworld::button(w, c.update)->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(world.storedCity(editor), QStringLiteral("Kent"));
        delete guard;
    }

    // Next over a lock keeps the record shown when the user gives up, and
    // shows the next one when Try Again comes after the lock is gone.
    void nextOverALockKeepsTheRecord_data()
    {
        QTest::addColumn<Editor>("editor");
        QTest::addColumn<bool>("tryAgain");
        for (Editor e : {Editor::AleEmployee, Editor::GenRecipient}) {
            QTest::newRow(qPrintable(caseName(e) + QStringLiteral(", try again"))) << e << true;
            QTest::newRow(qPrintable(caseName(e) + QStringLiteral(", cancel"))) << e << false;
        }
    }
    void nextOverALockKeepsTheRecord()
    {
        QFETCH(Editor, editor);
        QFETCH(bool, tryAgain);
        const Controls c = controlsOf(editor);
        LockWorld world;
        AnsweringBoxes boxes;
        std::unique_ptr<QWidget> w(world.choose(editor)());
        QVERIFY(w);
        world.db().db().setBusyTimeout(50);
        fw::test::OtherProgram other(world.db().filePath(), "exclusive");
        QVERIFY(other.holds());
        boxes.answer = [&](int) {
            if (!tryAgain)
                return 8;
            other.release();
            return 2;
        };
        genworld::button(w.get(), c.next)->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes.first().details.contains(QStringLiteral("keep the %1 shown").arg(QLatin1String(c.record))),
                 qPrintable(boxes.boxes.first().details));
        QCOMPARE(w->findChild<QLineEdit*>(QLatin1String(c.city))->text(),
                 QLatin1String(tryAgain ? c.nextCity : c.shownCity));
    }
};

FW_TEST_MAIN(TestLockedEditors)
#include "tst_lockededitors.moc"
