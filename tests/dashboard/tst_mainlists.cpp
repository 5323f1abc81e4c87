// The main window's recipient lists against the full-record list queries:
// the same rows, order, row texts, row maps and count line for every search
// text, status title and order of both families; and key releases that
// change none of the list's inputs leave the list standing.

#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "print/jobs/FormPrintJobs.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/RowTextModel.h"
#include "platform/MessageBoxService.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/HotJournal.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QtTest>

using fw::test::TestEnv;

namespace {

const QStringList kTitles = {"All Status",    "NOT Printed", "Printed",   "NOT Completed",
                             "Completed",     "NOT Validated", "Validated", "NOT Voided",
                             "Voided",        "NOT Corrected", "Corrected"};

// What a list row of the window is: its text and its record key.
struct Listed {
    QString text;
    int key = -1;
    bool operator==(const Listed&) const = default;
};

char* toString(const Listed& l)
{
    return qstrdup(qPrintable(QStringLiteral("%1 [key %2]").arg(l.text).arg(l.key)));
}

// The list as the full records give it: every flag read by the record
// readers, the five status words, the row text.
template <class R>
QList<Listed> expectedRows(const QList<R>& records, const QString& title)
{
    QList<Listed> out;
    for (int i = 0; i < records.size(); ++i) {
        const R& r = records.at(i);
        auto word = [](bool on, const char* w) { return (on ? QString() : QStringLiteral("NOT ")) + QLatin1String(w); };
        const QStringList words = {word(r.getVoided(), "Voided"), word(r.getPrinted(), "Printed"),
                                   word(r.getCompleted(), "Completed"), word(r.getValidated(), "Validated"),
                                   word(int(r.getCorrected()) == 1, "Corrected")};
        if (title != QLatin1String("All Status") && !words.contains(title))
            continue;
        const QString text = r.getName().isEmpty()
            ? r.getLName()
            : r.getLName() + QStringLiteral(", ") + r.getName() + QStringLiteral(" ") + r.getMName();
        out.append({text, r.getPK()});
    }
    return out;
}

void must(bool ok, const char* what)
{
    if (!ok)
        qFatal("fixture: %s", what);
}

} // namespace

// Row ranges, top and bottom.
using Ranges = QList<QPair<int, int>>;

class TestMainLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<AppMessageBoxes> boxes;

    // One employer with a mixed crowd of recipients: shared and case-folded
    // names (ties in the order), empty and missing name parts, names with
    // the search wildcards in them, every flag combination; and rows of
    // another employer key that the list never shows.
    databaseInfo makeDatabase(int family)
    {
        const QString path = env->path(QStringLiteral("dbs/Crowd 2025.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        CompanyDatabase db;
        if (!db.Init(path, false, false, true, QStringLiteral("Crowd")))
            qFatal("fixture database");
        db.SetName(QStringLiteral("Crowd"));
        db.SetYear(2025);
        const QStringList lasts = {"Smith", "smith", "SMITH", "Adams", "O'Brien", "de la Cruz", "Ng", "100%_Pure", "Zed"};
        const QStringList firsts = {"John", "john", "", "Ann", "Jo*n", "Ana_", "Émile"};
        const QStringList middles = {"", "Q", "q", "Lee"};
        QRandomGenerator rng(26);
        int companyKey = -1;
        auto fill = [&](auto& r, int i) {
            r.setLName(lasts.at(int(rng.bounded(lasts.size()))));
            r.setName(firsts.at(int(rng.bounded(firsts.size()))));
            r.setMName(middles.at(int(rng.bounded(middles.size()))));
            r.setVoided(i & 1);
            r.setPrinted(i & 2);
            r.setCompleted(i & 4);
            r.setValidated(i & 8);
            r.setCorrected(i & 16);
            r.setCompany_FK(companyKey);
        };
        const QString table = family == 0 ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        const QString first = family == 0 ? QStringLiteral("respo_name") : QStringLiteral("name");
        const QString company = family == 0 ? QStringLiteral("company_FK") : QStringLiteral("Company_FK");
        if (family == 0) {
            CompanyGENInfo c;
            c.setName1(QStringLiteral("Crowd Inc"));
            db.insertCompanyInfo(c);
            companyKey = c.getPK();
            for (int i = 0; i < 80; ++i) {
                RecipientGENInfo r;
                fill(r, i);
                must(db.insertGENRecipientInfo(r), "recipient");
            }
        } else {
            CompanyALEInfo c;
            c.setName(QStringLiteral("Crowd Inc"));
            db.insertCompanyALEInfo(c);
            companyKey = c.getPK();
            for (int i = 0; i < 80; ++i) {
                RecipientALEInfo r;
                fill(r, i);
                must(db.insertALERecipientInfo(r), "employee");
            }
        }
        // Values the program never writes but a file may hold: missing
        // names, flags other than 0 and 1, another employer's rows.
        fw::sql::Database& sql = db.db();
        must(sql.exec(QStringLiteral("update %1 set Mname = null where pk % 7 = 0").arg(table)), "fixture row");
        must(sql.exec(QStringLiteral("update %1 set %2 = null where pk % 11 = 0").arg(table, first)), "fixture row");
        must(sql.exec(QStringLiteral("update %1 set Lname = null, %2 = null, Mname = null where pk = 5").arg(table, first)), "fixture row");
        must(sql.exec(QStringLiteral("update %1 set corrected = 2, printed = -1 where pk % 9 = 0").arg(table)), "fixture row");
        must(sql.exec(QStringLiteral("update %1 set void = '1', validated = 'x' where pk % 13 = 0").arg(table)), "fixture row");
        must(sql.exec(QStringLiteral("insert into %1 (pk, %2, Lname, %3) values (500, ?, 'Smith', 'Other'), "
                                        "(501, ?, 'Adams', 'Other')").arg(table, company, first),
                         {companyKey + 7, companyKey + 7}), "fixture row");
        db.Close();
        databaseInfo e;
        e.setName(QStringLiteral("Crowd"));
        e.setPath(path);
        e.setYear(2025);
        dashboard::appDb().InsertDatabaseInfo(e);
        return e;
    }

    static QList<Listed> shownRows(AppDelegate& w)
    {
        QList<Listed> out;
        const QAbstractItemModel* model = w.Emp_Sel->model();
        for (int i = 0; i < model->rowCount(); ++i)
            out.append({fw::test::rowText(w.Emp_Sel, i), model->index(i, 0).data(RowTextModel::KeyRole).toInt()});
        return out;
    }

    void openAndSelect(AppDelegate& w, int family, const databaseInfo& e)
    {
        w.CompanyType->setCurrentIndex(family);
        w.CompanyTypeChanged();
        QVERIFY(w.OpenDatabase(e));
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
        QCOMPARE(w.chosenEmployers().size(), 1);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AppDelegate::hooks() = AppDelegate::Hooks();
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        boxes = std::make_unique<AppMessageBoxes>();
        fw::setMessageBoxService(boxes.get());
        ControlledTempDir = configDir.GetConfigDir();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        QVERIFY(dashboard::appDb().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false));
    }

    void cleanup()
    {
        resetStartupGlobals();
        fw::setMessageBoxService(nullptr);
        boxes.reset();
        AppDelegate::hooks() = AppDelegate::Hooks();
        env.reset();
    }

    void listsMatchTheFullRecordQueries_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1095-B") << 0;
        QTest::newRow("1095-C") << 1;
    }

    void listsMatchTheFullRecordQueries()
    {
        QFETCH(int, family);
        const databaseInfo e = makeDatabase(family);
        AppDelegate w;
        openAndSelect(w, family, e);
        CompanyDatabase& db = w.companyDatabase();
        const QList<int> employers = w.chosenEmployers();
        const QStringList searches = {"", "mi", "SMITH", "*th", "Jo*n", "%", "_", "100%", "O'B", "lee", "zzz", "é"};
        int listedSomewhere = 0;
        for (int sort : {0, 1}) {
            if (sort == 0)
                w.Sort_Emp_Ascen_A();
            else
                w.Sort_Emp_Desc_A();
            for (const QString& search : searches) {
                qsizetype all = 0;
                QList<RecipientGENInfo> gen;
                QList<RecipientALEInfo> ale;
                if (family == 0) {
                    gen = db.execRecipientGENListQuery(search, sort, 1, 0, employers);
                    all = db.execRecipientGENListQuery(QString(), sort, 1, 0, employers).size();
                } else {
                    ale = db.execRecipientALEListQuery(search, sort, 2, 0, employers);
                    all = db.execRecipientALEListQuery(QString(), sort, 2, 0, employers).size();
                }
                for (const QString& title : kTitles) {
                    w.FilterEmp_Text->setText(search);
                    w.AllStatus->setCurrentText(title);
                    w.EmpFilterBtn();
                    const QList<Listed> expected = family == 0 ? expectedRows(gen, title) : expectedRows(ale, title);
                    const QByteArray where = QStringLiteral("sort %1, search \"%2\", %3").arg(sort).arg(search, title).toUtf8();
                    QVERIFY2(shownRows(w) == expected, where.constData());
                    // The rows the list shows, after the search and the status filter.
                    QVERIFY2(w.EmployeeCount->text() == QStringLiteral(" Employee %1 of %2").arg(expected.size()).arg(all),
                             where.constData());
                    listedSomewhere += int(expected.size());
                }
            }
        }
        // The crowd has ties, so the order above was a real check; and the
        // rows of the other employer key and the nameless row never show.
        QVERIFY(listedSomewhere > 1000);
        w.FilterEmp_Text->clear();
        w.AllStatus->setCurrentIndex(0);
        w.EmpFilterBtn();
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 79 of 79"));
        for (int key : w.listedEmployees())
            QVERIFY(key < 80 && key != 5);
    }

    void keyReleasesThatChangeNothingKeepTheList()
    {
        const databaseInfo e = makeDatabase(1);
        AppDelegate w;
        openAndSelect(w, 1, e);
        const QList<Listed> before = shownRows(w);
        QCOMPARE(before.size(), 79);
        const QString countLine = w.EmployeeCount->text();

        // A recipient stored behind the window's back shows only when the
        // list is read again.
        RecipientALEInfo late;
        late.setLName(QStringLiteral("Aaron"));
        late.setName(QStringLiteral("Late"));
        late.setCompany_FK(w.chosenEmployers().at(0));
        QVERIFY(w.companyDatabase().insertALERecipientInfo(late));

        fw::test::setCurrentRow(w.Emp_Sel, 0);
        w.Emp_table();
        QTest::keyClick(w.Emp_Sel, Qt::Key_Down);
        QCOMPARE(shownRows(w), before);
        QCOMPARE(w.EmployeeCount->text(), countLine);
        // The selection still reaches the window and its buttons.
        QCOMPARE(w.chosenEmployees(), QList<int>{before.at(1).key});
        QCOMPARE(w.chosenEmployeeCount(), 1);
        QVERIFY(w.Del_Emp_B->isEnabled());

        QTest::keyClick(w.Emp_Sel, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(shownRows(w), before);
        QCOMPARE(w.chosenEmployees().size(), 79);
        QCOMPARE(w.chosenEmployeeCount(), 79);

        // A key release after the search text changed reads the list again.
        w.FilterEmp_Text->setText(QStringLiteral("a"));
        QTest::keyClick(w.Emp_Sel, Qt::Key_Shift);
        QVERIFY(w.empvec().contains(QStringLiteral("Aaron, Late ")));
        QVERIFY(w.EmployeeCount->text().endsWith(QStringLiteral(" of 80")));

        // After a window reports changed data, the next key release reads
        // the list again even though its inputs are the same.
        w.FilterEmp_Text->clear();
        QTest::keyClick(w.Emp_Sel, Qt::Key_Shift);
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" Employee 80 of 80"));
        late.setName(QStringLiteral("Later"));
        QVERIFY(w.companyDatabase().updateALERecipientInfo(late));
        QTest::keyClick(w.Emp_Sel, Qt::Key_Shift);
        QVERIFY(w.empvec().contains(QStringLiteral("Aaron, Late ")));
        w.Refresh();
        QTest::keyClick(w.Emp_Sel, Qt::Key_Shift);
        QVERIFY(w.empvec().contains(QStringLiteral("Aaron, Later ")));
        QVERIFY(!w.empvec().contains(QStringLiteral("Aaron, Late ")));
    }

    // What the window's session hands the other windows is the lists'
    // choice as it stands, whether a click, a key or Ctrl+A chose; a family
    // change empties the employers and names the family shown.
    void theSessionHandsOnTheListsChoice_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("1094-B") << 0;
        QTest::newRow("1094-C") << 1;
    }

    void theSessionHandsOnTheListsChoice()
    {
        QFETCH(int, family);
        const databaseInfo e = makeDatabase(family);
        AppDelegate w;
        openAndSelect(w, family, e);
        const fw::CompanySession& session = w.session();
        QCOMPARE(session.chosenEmployers(), QList<int>{w.Empr_Sel->model()->index(0, 0).data(RowTextModel::KeyRole).toInt()});
        QCOMPARE(session.shownFamily(), std::optional<fw::FormFamily>(fw::FormFamily(family)));

        fw::test::setCurrentRow(w.Emp_Sel, 0);
        w.Emp_table();
        QTest::keyClick(w.Emp_Sel, Qt::Key_Down);
        QTRY_COMPARE(w.chosenEmployeeCount(), 1);
        const int second = w.Emp_Sel->model()->index(1, 0).data(RowTextModel::KeyRole).toInt();
        QCOMPARE(session.chosenEmployees(), QList<int>{second});

        QTest::keyClick(w.Emp_Sel, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(w.chosenEmployeeCount(), int(w.chosenEmployees().size()));
        QVERIFY(session.chosenEmployees().size() > 1);
        // Every row chosen, in the list's order.
        QCOMPARE(session.chosenEmployees(), session.listedEmployees());

        w.CompanyType->setCurrentIndex(1 - family);
        w.CompanyTypeChanged();
        QVERIFY(session.chosenEmployers().isEmpty());
        QVERIFY(session.chosenEmployees().isEmpty());
        QCOMPARE(session.shownFamily(), std::optional<fw::FormFamily>(fw::FormFamily(1 - family)));
    }

    // The keys of the chosen rows come in row order, each once, however the
    // choice was made: ranges out of order, overlapping, or added one by one
    // (Ctrl+click), and whole-list ones (Ctrl+A).
    void chosenKeysTakeEachRowOnce_data()
    {
        QTest::addColumn<Ranges>("ranges"); // top, bottom, each selected in turn
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("none") << Ranges{} << QList<int>{};
        QTest::newRow("all") << Ranges{{0, 9}} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("out of order") << Ranges{{7, 8}, {1, 2}} << QList<int>{1, 2, 7, 8};
        QTest::newRow("overlapping") << Ranges{{2, 5}, {4, 7}, {0, 0}} << QList<int>{0, 2, 3, 4, 5, 6, 7};
        QTest::newRow("inside another") << Ranges{{1, 8}, {3, 4}} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("one by one") << Ranges{{9, 9}, {3, 3}, {4, 4}, {0, 0}} << QList<int>{0, 3, 4, 9};
    }

    void chosenKeysTakeEachRowOnce()
    {
        QFETCH(Ranges, ranges);
        QFETCH(QList<int>, rows);
        // Keys that are not the row numbers, so a row read for a key shows.
        const QList<int> keys = {50, 41, 32, 23, 14, 95, 86, 77, 68, 59};
        RowTexts texts;
        for (int k : keys)
            texts.append(QStringLiteral("Row %1").arg(k));
        RowTextModel model(QStringLiteral("Employee"));
        QTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        setRowsKeepingChoice(&view, texts, keys);
        for (const auto& [top, bottom] : ranges)
            view.selectionModel()->select(QItemSelection(model.index(top, 0), model.index(bottom, 0)),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QList<int> expected;
        for (int r : rows)
            expected << keys.at(r);
        QCOMPARE(chosenKeys(&view), expected);
        // The count the buttons use, read without the keys, agrees.
        QCOMPARE(chosenRowCount(&view), int(expected.size()));
    }

    // The list model under the model checker through refills that grow,
    // shrink, reorder and empty it; a view's choice follows the keys.
    void rowModelKeepsTheChoiceByKey_data()
    {
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QList<int>>("second");
        QTest::newRow("reordered") << QList<int>{10, 11, 12, 13} << QList<int>{11, 13} << QList<int>{13, 12, 11, 10};
        QTest::newRow("chosen one hidden") << QList<int>{10, 11, 12} << QList<int>{11} << QList<int>{10, 12};
        QTest::newRow("grown around it") << QList<int>{5} << QList<int>{5} << QList<int>{1, 2, 5, 7, 9};
        QTest::newRow("emptied") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << QList<int>{};
        QTest::newRow("another in its place") << QList<int>{1, 2} << QList<int>{2} << QList<int>{1, 3};
    }

    void rowModelKeepsTheChoiceByKey()
    {
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, chosen);
        QFETCH(QList<int>, second);
        auto texts = [](const QList<int>& keys) {
            RowTexts rows;
            for (int k : keys)
                rows.append(QStringLiteral("Row %1").arg(k));
            return rows;
        };
        RowTextModel model(QStringLiteral("Employee"));
        QAbstractItemModelTester checker(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        setRowsKeepingChoice(&view, texts(first), first);
        chooseKeys(&view, chosen, chosen.last());
        QCOMPARE(chosenKeys(&view), chosen);
        setRowsKeepingChoice(&view, texts(second), second);
        QList<int> expected;
        for (int k : second) {
            if (chosen.contains(k))
                expected << k;
        }
        QCOMPARE(chosenKeys(&view), expected);
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.index(row, 0).data(RowTextModel::KeyRole).toInt(), second.at(row));
            QCOMPARE(model.index(row, 0).data().toString(), QStringLiteral("Row %1").arg(second.at(row)));
            QCOMPARE(model.rowOf(second.at(row)), row);
        }
        // Rows found for the first list (the choice above asked) are not
        // answered for the second: a key it no longer lists has none.
        for (int k : first)
            if (!second.contains(k))
                QCOMPARE(model.rowOf(k), -1);
        QCOMPARE(model.rowOf(-1), -1);
        QCOMPARE(view.currentIndex().isValid(), second.contains(chosen.last()));
        if (view.currentIndex().isValid())
            QCOMPARE(model.keyAt(view.currentIndex().row()), chosen.last());
    }

    // Whatever a status filter, a search or a sort does to the list, the
    // employees chosen afterwards are those chosen before that are still
    // listed, and Print, E-File and Update act on exactly the rows shown
    // chosen; with none shown chosen, print and e-file say so and act on
    // nobody.
    void commandsActOnTheHighlightedRows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("descending");
        QTest::newRow("status Printed") << QList<int>{2} << "Printed" << "" << false;
        QTest::newRow("status NOT Printed") << QList<int>{2} << "NOT Printed" << "" << false;
        QTest::newRow("status of several") << QList<int>{1, 2, 3, 10, 40} << "Voided" << "" << false;
        QTest::newRow("status hiding all") << QList<int>{0, 1} << "Corrected" << "zzz" << false;
        QTest::newRow("search") << QList<int>{1, 30} << "All Status" << "mi" << false;
        QTest::newRow("sort") << QList<int>{0, 1, 2, 50} << "All Status" << "" << true;
        QTest::newRow("search and sort") << QList<int>{5, 6} << "All Status" << "a" << true;
    }

    void commandsActOnTheHighlightedRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(bool, descending);
        const databaseInfo e = makeDatabase(1);
        QList<int> filed, opened;
        bool fileCalled = false;
        AppDelegate::hooks().makeEFileFrame = [&](fw::CompanySession& session) {
            fileCalled = true;
            filed = session.chosenEmployees();
            return new QWidget;
        };
        AppDelegate::hooks().makeEditor[AppDelegate::RecipientALE] = [&](const fw::EditorChoice& choice) {
            opened = {choice.record};
            return new QWidget;
        };
        AppDelegate w;
        openAndSelect(w, 1, e);
        const QAbstractItemModelTester employers(w.Empr_Sel->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QAbstractItemModelTester employees(w.Emp_Sel->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelection chosen;
        QList<int> before;
        for (int r : rows) {
            chosen.select(w.Emp_Sel->model()->index(r, 0), w.Emp_Sel->model()->index(r, 0));
            before << shownRows(w).at(r).key;
        }
        w.Emp_Sel->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w.Emp_table();

        w.FilterEmp_Text->setText(search);
        w.AllStatus->setCurrentText(status);
        w.AllStatusChanged();
        w.EmpFilterBtn();
        if (descending)
            w.Sort_Emp_Desc_A();
        QCoreApplication::processEvents();

        QList<int> highlighted;
        for (const QModelIndex& i : w.Emp_Sel->selectionModel()->selectedRows())
            highlighted << i.data(RowTextModel::KeyRole).toInt();
        std::sort(highlighted.begin(), highlighted.end());
        QList<int> expected;
        for (int key : w.listedEmployees()) {
            if (before.contains(key))
                expected << key;
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(highlighted, expected);

        auto sorted = [](QList<int> keys) {
            std::sort(keys.begin(), keys.end());
            return keys;
        };
        if (highlighted.isEmpty()) {
            for (int i = 0; i < 3; ++i)
                env->platform().answerModalClick(QStringLiteral("OK"));
        } else {
            // The notice of the program's own pages, the print panel, then
            // the employees not validated are listed.
            FormPrintJobs::resetSubstituteNotice();
            env->platform().answerModalClick(QStringLiteral("OK"));
            env->platform().answerPrint(true);
            env->platform().answerModalClick(QStringLiteral("Continue Anyway"));
            // The marks the print leaves tell whom it printed.
            QVERIFY(w.companyDatabase().db().exec(QStringLiteral("update recipient_C_1 set printed = 0;"), {}));
        }
        w.PrintformsforEmployee();
        w.EFile();
        w.UpdateRecipient();
        if (highlighted.isEmpty()) {
            QVERIFY(env->platform().printSetups.isEmpty() && !fileCalled);
            QVERIFY(opened.isEmpty());
            QCOMPARE(env->platform().modals.size(), 3);
            for (const fw::test::ShownWindow& box : std::as_const(env->platform().modals))
                QVERIFY(box.texts.contains(QStringLiteral("No employee is chosen.")));
            return;
        }
        QList<int> printed;
        const CompanyDatabase::RecipientList list =
            w.companyDatabase().recipientListEntries(fw::FormFamily::ALE, QString(), 0, w.chosenEmployers());
        for (qsizetype row = 0; row < list.size(); ++row)
            if (list.has(row, CompanyDatabase::RecipientList::Printed))
                printed << list.keys.at(row);
        QCOMPARE(sorted(printed), highlighted);
        QCOMPARE(sorted(filed), highlighted);
        QVERIFY(!opened.isEmpty());
        QVERIFY(highlighted.contains(opened.first()));
    }

    // Clicking the employer again, or the employer window reporting a save,
    // leaves the chosen employees chosen (an e-file would otherwise carry
    // none of them).
    void employerClickAndSaveKeepTheEmployees()
    {
        const databaseInfo e = makeDatabase(1);
        AppDelegate w;
        openAndSelect(w, 1, e);
        w.Emp_Sel->selectionModel()->select(QItemSelection(w.Emp_Sel->model()->index(3, 0), w.Emp_Sel->model()->index(5, 0)),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w.Emp_table();
        const QList<int> chosen = w.chosenEmployees();
        QCOMPARE(chosen.size(), 3);
        const QRect cell = w.Empr_Sel->visualRect(w.Empr_Sel->model()->index(0, 0));
        QTest::mouseClick(w.Empr_Sel->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
        QCOMPARE(w.chosenEmployees(), chosen);
        // What the employer window does after saving.
        w.showSavedEmployer(fw::FormFamily::ALE, w.chosenEmployers().first());
        QCoreApplication::processEvents();
        QCOMPARE(w.chosenEmployers().size(), 1);
        QCOMPARE(w.chosenEmployees(), chosen);
        QCOMPARE(w.chosenEmployeeCount(), int(chosen.size()));
    }

    // Return on a chosen row opens it, as a double-click does.
    void returnOpensTheChosenRow()
    {
        const databaseInfo e = makeDatabase(1);
        QList<int> opened;
        int employerOpened = 0;
        AppDelegate::hooks().makeEditor[AppDelegate::RecipientALE] = [&](const fw::EditorChoice& choice) {
            opened = {choice.record};
            return new QWidget;
        };
        AppDelegate::hooks().makeEditor[AppDelegate::CompanyALE] = [&](const fw::EditorChoice&) {
            ++employerOpened;
            return new QWidget;
        };
        AppDelegate w;
        openAndSelect(w, 1, e);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Empr_Sel->setFocus();
        QTest::keyClick(w.Empr_Sel, Qt::Key_Return);
        QCOMPARE(employerOpened, 1);
        // The employer's window holds the list's commands off until it closes.
        w.Emp_Sel->setFocus();
        w.Emp_Sel->selectRow(2);
        QTest::keyClick(w.Emp_Sel, Qt::Key_Enter);
        QVERIFY(opened.isEmpty());
        QVERIFY(w.cmpyAleInfo()->close());
        const int key = shownRows(w).at(2).key;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Emp_Sel->setFocus();
        w.Emp_Sel->selectRow(2);
        QTest::keyClick(w.Emp_Sel, Qt::Key_Enter);
        QCOMPARE(opened, QList<int>{key});
    }

    // The employer chosen from the keyboard alone lists its people, as a
    // click does.
    void keyboardChoosesTheEmployer()
    {
        const databaseInfo e = makeDatabase(1);
        AppDelegate w;
        w.CompanyType->setCurrentIndex(1);
        w.CompanyTypeChanged();
        QVERIFY(w.OpenDatabase(e));
        // Opening chooses the employer and lists its people.
        QCOMPARE(fw::test::selectedRows(w.Empr_Sel), QList<int>{0});
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 79);
        w.Empr_Sel->clearSelection();
        // The window takes the change in: no employer, nobody listed.
        QTRY_COMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        // Focus puts the cursor on the first row without choosing it; Space
        // chooses it.
        w.Empr_Sel->setFocus();
        w.Empr_Sel->selectionModel()->setCurrentIndex(w.Empr_Sel->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        QTest::keyPress(w.Empr_Sel, Qt::Key_Space);
        QCOMPARE(fw::test::selectedRows(w.Empr_Sel), QList<int>{0});
        QTRY_COMPARE(fw::test::rowCount(w.Emp_Sel), 79);
        QVERIFY(!w.Update_Emp_B->isEnabled());
        // Down in the employees chooses the first of them.
        w.Emp_Sel->setFocus();
        QTest::keyPress(w.Emp_Sel, Qt::Key_Down);
        QCOMPARE(fw::test::selectedRows(w.Emp_Sel), QList<int>{0});
        QTRY_COMPARE(w.chosenEmployeeCount(), 1);
        QCOMPARE(w.chosenEmployees().size(), 1);
        // Tab leaves each list for the first control after it that is on,
        // the choice unchanged.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QList<std::pair<QAbstractItemView*, QList<QWidget*>>> lists = {
            {w.Empr_Sel, {w.New_Empr_B, w.Update_Empr_B, w.Del_Empr_B, w.AllStatus}},
            {w.Emp_Sel, {w.New_Emp_B, w.Update_Emp_B, w.Del_Emp_B, w.Context_B}}};
        for (const auto& [list, after] : lists) {
            const auto next = std::find_if(after.begin(), after.end(), [](QWidget* c) { return c->isEnabled(); });
            QVERIFY(next != after.end());
            list->setFocus();
            const QList<int> chosen = fw::test::selectedRows(list);
            // The release goes where the focus went, as from a keyboard.
            QTest::keyPress(list, Qt::Key_Tab);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), *next);
            QCOMPARE(fw::test::selectedRows(list), chosen);
        }
    }

    // The rows of buttons paint a copy of their group box behind them: where
    // no control sits, a row looks as the box does just above it, when first
    // shown, after the window grew, and after the buttons turned on (which
    // repaints the row alone).
    void buttonRowsShowTheirBoxBehindThem()
    {
        const databaseInfo e = makeDatabase(1);
        AppDelegate w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The first pixel that differs, or "" when none does.
        auto differs = [&] {
            QCoreApplication::processEvents();
            const QImage shot = w.grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            for (QPushButton* button : {w.New_Empr_B, w.Del_Emp_B}) {
                QWidget* row = button->parentWidget();
                if (!qobject_cast<QGroupBox*>(row->parentWidget()))
                    return QStringLiteral("%1 is not in a row of its box").arg(button->objectName());
                const QRect r(row->mapTo(&w, QPoint()), row->size());
                int compared = 0;
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb above = shot.pixel((QPointF(x, r.top() - 1) * ratio).toPoint());
                    for (int y = r.top(); y <= r.bottom(); ++y) {
                        if (row->childAt(row->mapFrom(&w, QPoint(x, y))))
                            continue;
                        const QRgb at = shot.pixel((QPointF(x, y) * ratio).toPoint());
                        if (at != above)
                            return QStringLiteral("%1 at (%2, %3), %4 above it")
                                .arg(QColor(at).name()).arg(x).arg(y).arg(QColor(above).name());
                        ++compared;
                    }
                }
                if (compared <= r.width())
                    return QStringLiteral("the row of %1 is all controls").arg(button->objectName());
            }
            return QString();
        };
        QString problem = differs();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        w.resize(w.size() + QSize(160, 90));
        problem = differs();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        openAndSelect(w, 1, e);
        w.Emp_Sel->selectAll();
        QTRY_VERIFY(w.Del_Emp_B->isEnabled());
        problem = differs();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Row texts are decoded from the stored bytes into one text for the
    // whole list: names far longer than usual, accents, other scripts and
    // characters outside the basic plane each come back whole, in their row.
    void longAndWideNamesComeBackWhole()
    {
        const QString path = env->path(QStringLiteral("dbs/Wide 2025.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString longLast = QStringLiteral("Ærø") + QString(600, QLatin1Char('x')) + QStringLiteral("\U0001F600");
        struct Name {
            QString last, first, middle;
        };
        const QList<Name> names = {{longLast, QStringLiteral("Zoë"), QStringLiteral("李")},
                                   {QStringLiteral("Bß"), QString(), QStringLiteral("ignored")},
                                   {QStringLiteral("Cárdenas"), QStringLiteral("\U0001D49C"), QString()}};
        {
            CompanyDatabase db;
            QVERIFY(db.Init(path, false, false, true, QStringLiteral("Wide")));
            db.SetName(QStringLiteral("Wide"));
            db.SetYear(2025);
            CompanyALEInfo c;
            c.setName(QStringLiteral("Wide Inc"));
            QVERIFY(db.insertCompanyALEInfo(c));
            for (const Name& n : names) {
                RecipientALEInfo r;
                r.setCompany_FK(c.getPK());
                r.setLName(n.last);
                r.setName(n.first);
                r.setMName(n.middle);
                QVERIFY(db.insertALERecipientInfo(r));
            }
            db.Close();
        }
        auto text = [](const Name& n) {
            return n.first.isEmpty() ? n.last : n.last + QStringLiteral(", ") + n.first + QLatin1Char(' ') + n.middle;
        };
        // The order folds case for ASCII only, and puts other letters after.
        const QStringList expected = {text(names.at(1)), text(names.at(2)), text(names.at(0))};
        databaseInfo e;
        e.setName(QStringLiteral("Wide"));
        e.setPath(path);
        e.setYear(2025);
        dashboard::appDb().InsertDatabaseInfo(e);
        AppDelegate w;
        openAndSelect(w, 1, e);
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), expected);
        QCOMPARE(w.empvec().toList(), expected);
        // A search keeps the matching rows' texts intact.
        w.FilterEmp_Text->setText(QStringLiteral("ß"));
        w.EmpFilterBtn();
        QCOMPARE(fw::test::rowTexts(w.Emp_Sel), QStringList{QStringLiteral("Bß")});
    }

    // A search shrinks the list and clearing it grows it back: every row
    // comes back with its own text, and the choice goes with the key, not
    // the row's place.
    // While another program keeps readers out of the file, a list refill
    // says the list cannot be read and offers Try Again, never showing an
    // empty list as the stored one; Cancel leaves the list empty with a
    // count line that says why, and a refill once the lock is gone or Try
    // Again after it shows the rows again.
    void lockedFileListIsToldNotShownEmpty()
    {
        const databaseInfo e = makeDatabase(1);
        AppDelegate w;
        openAndSelect(w, 1, e);
        const QList<Listed> before = shownRows(w);
        const QString countLine = w.EmployeeCount->text();
        QVERIFY(!before.isEmpty());
        w.companyDatabase().db().setBusyTimeout(50);
        fw::sql::Database other;
        QVERIFY(other.open(e.path()));
        QVERIFY(other.exec(QStringLiteral("begin exclusive transaction;")));
        auto told = [this](int i) { return env->platform().modals.at(i).texts.join(QLatin1Char('\n')); };
        env->platform().answerModalCode(8); // Cancel
        w.FilterEmp_Text->setText(QStringLiteral("mi"));
        w.EmpFilterBtn();
        QCOMPARE(env->platform().modals.size(), 1);
        QVERIFY2(told(0).contains(QStringLiteral(" list could not be read."))
                     && told(0).contains(QStringLiteral("in use by another program")),
                 qPrintable(told(0)));
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        QCOMPARE(w.EmployeeCount->text(), QStringLiteral(" The employees could not be read."));
        QCoreApplication::processEvents(); // the next action asks again

        env->platform().answerModal([&](QWidget*) {
            other.exec(QStringLiteral("rollback;"));
            return 2; // Try Again
        });
        w.FilterEmp_Text->clear();
        w.EmpFilterBtn();
        QCOMPARE(env->platform().modals.size(), 2);
        QCOMPARE(shownRows(w), before);
        QCOMPARE(w.EmployeeCount->text(), countLine);
        QVERIFY(env->platform().allAnswersUsed());
    }

    // Another file's journal put beside the open file: a list refill names
    // it and says what helps (Try Again alone reads into the same journal),
    // and once it is moved away Try Again shows the rows as they were.
    void foreignJournalListSaysWhatHelps()
    {
        const databaseInfo e = makeDatabase(1);
        const QString other = env->path(QStringLiteral("dbs/Other 2025.db"));
        QVERIFY(QFile::copy(e.path(), other));
        QVERIFY(fw::test::leaveOtherProgramsHotJournal(
            other, QStringLiteral("update recipient_C_1 set name = 'X'; create table filler (b);"
                                  "insert into filler values (randomblob(300000));")));
        AppDelegate w;
        openAndSelect(w, 1, e);
        const QList<Listed> before = shownRows(w);
        QVERIFY(!before.isEmpty());
        QVERIFY(QFile::copy(other + QStringLiteral("-journal"), e.path() + QStringLiteral("-journal")));
        QString told;
        bool moved = false;
        env->platform().answerModal([&](QWidget* box) {
            for (auto* label : box->findChildren<QLabel*>())
                told += label->text() + QLatin1Char('\n');
            for (auto* view : box->findChildren<QPlainTextEdit*>())
                told += view->toPlainText() + QLatin1Char('\n');
            moved = QFile::rename(e.path() + QStringLiteral("-journal"), other + QStringLiteral("-moved"));
            return 2; // Try Again
        });
        w.EmpFilterBtn();
        QVERIFY(env->platform().allAnswersUsed());
        QVERIFY(moved);
        QVERIFY2(told.contains(QStringLiteral("appeared while Fennowick 1095 had"))
                     && told.contains(QStringLiteral("-journal\" out of the folder")),
                 qPrintable(told));
        QCOMPARE(shownRows(w), before);
    }

    void searchThenClearGivesTheListBack()
    {
        const databaseInfo e = makeDatabase(0);
        AppDelegate w;
        openAndSelect(w, 0, e);
        const QList<Listed> before = shownRows(w);
        const QString countLine = w.EmployeeCount->text();
        auto selectedRows = [&w] { return fw::test::selectedRows(w.Emp_Sel); };

        w.FilterEmp_Text->setText(QStringLiteral("mi"));
        w.EmpFilterBtn();
        const QList<Listed> found = shownRows(w);
        QVERIFY(found.size() > 1 && found.size() < before.size());
        // An employee the search keeps stays chosen, wherever it moved.
        w.Emp_Sel->selectRow(1);
        w.Emp_table();
        const int kept = found.at(1).key;
        w.FilterEmp_Text->clear();
        w.EmpFilterBtn();
        QCOMPARE(shownRows(w), before);
        QCOMPARE(w.EmployeeCount->text(), countLine);
        QCOMPARE(w.chosenEmployees(), QList<int>{kept});
        QCOMPARE(selectedRows().size(), 1);
        QCOMPARE(before.at(selectedRows().first()).key, kept);
        QCOMPARE(w.chosenEmployeeCount(), 1);

        // A search that finds nothing, the status filter, and the other
        // family (which empties the list) on the way back.
        w.FilterEmp_Text->setText(QStringLiteral("zzz"));
        w.EmpFilterBtn();
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        QVERIFY(selectedRows().isEmpty());
        w.FilterEmp_Text->clear();
        w.AllStatus->setCurrentText(QStringLiteral("NOT Printed"));
        w.EmpFilterBtn();
        const qsizetype notPrinted = fw::test::rowCount(w.Emp_Sel);
        QVERIFY(notPrinted > 0 && notPrinted < before.size());
        w.AllStatus->setCurrentIndex(0);
        w.EmpFilterBtn();
        QCOMPARE(shownRows(w), before);
        w.CompanyType->setCurrentIndex(1);
        w.CompanyTypeChanged();
        QCOMPARE(fw::test::rowCount(w.Emp_Sel), 0);
        w.CompanyType->setCurrentIndex(0);
        w.CompanyTypeChanged();
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
        QCOMPARE(shownRows(w), before);
        QCOMPARE(w.EmployeeCount->text(), countLine);
    }
};

FW_TEST_MAIN(TestMainLists)
#include "tst_mainlists.moc"
