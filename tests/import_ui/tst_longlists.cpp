// The windows and boxes of an employee import read whole however many rows
// they hold: 300 e-filed people whose SSNs a sheet corrects are listed one
// by one in "SSNs Changed in the File" beside a list that keeps its room,
// and the completion box holds every sentence, each on its line, scrolling,
// its OK button below; a row's long reason is read whole in the pane under the list; a
// group of lines that give one another's SSNs is asked as one question.
#include "app/AppMessageBoxes.h"
#include "import/EmployeeImport.h"
#include "import/ImportCaptions.h"
#include "import/ui/ChangedSsnDlg.h"
#include "import/ui/ConflictRecipientDlg.h"
#include "import/ui/WindowQuestions.h"
#include "platform/MessageBoxService.h"
#include "records/KeptEFiles.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

using fw::import::ChangedSsnRow;
using fw::import::EmployeeRow;
using fw::import::ImportKind;

namespace longlists {

// A name of letters only for person i: "Bcd" for 123.
QString letters(int i)
{
    QString out;
    for (QChar c : QString::number(i))
        out += QChar(u'a' + (c.unicode() - u'0'));
    out[0] = out.at(0).toUpper();
    return out;
}

QString ssn(int area, int i)
{
    return QStringLiteral("%1-11-%2").arg(area).arg(i + 1, 4, 10, QLatin1Char('0'));
}

} // namespace longlists

class TestLongLists : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> m_env;
    AppMessageBoxes m_boxes; // the program's own boxes, run through the scripted platform
    CompanyDatabase m_db;

    fw::test::ScriptedPlatform& platform() { return m_env->platform(); }

private slots:
    void init()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        fw::setMessageBoxService(&m_boxes);
        QVERIFY(m_db.Init(m_env->path(QStringLiteral("Acme 2025.db")), false, false, true, QString()));
        CompanyALEInfo employer;
        employer.setName(QStringLiteral("Acme"));
        QVERIFY(m_db.insertCompanyALEInfo(employer));
    }
    void cleanup()
    {
        m_db.Close();
        fw::setMessageBoxService(nullptr);
        m_env.reset();
    }

    // 300 employees e-filed, then a sheet, as Calc saves it, whose every
    // SSN is corrected: the window counts them above its list and lists
    // each with its e-file in a list of its own that scrolls, while the
    // rows keep the window's room; answered the same people, the
    // completion box holds every sentence whole, scrolling above its OK.
    // (A box shorter than that, in its label: tst_messagebox.)
    void manyEfiledSsnChangesAreReadWhole()
    {
        constexpr int n = 300;
        QList<int> keys;
        QList<QStringList> rows{{"First Name", "Last Name", "Street", "City", "State", "ZIP", "SSN"}};
        QStringList names;
        for (int i = 0; i < n; ++i) {
            RecipientALEInfo r;
            r.setName(QStringLiteral("Ann") + longlists::letters(i));
            r.setLName(QStringLiteral("Lee"));
            r.setStreet(QStringLiteral("%1 Elm St").arg(i + 1));
            r.setSSN(longlists::ssn(400, i));
            r.setCompany_FK(0);
            QVERIFY(m_db.insertALERecipientInfo(r));
            keys << r.getPK();
            names << r.getName() + QStringLiteral(" Lee");
            rows << QStringList{r.getName(), QStringLiteral("Lee"), r.getStreet(), QStringLiteral("Austin"),
                                QStringLiteral("TX"), QStringLiteral("78701"), longlists::ssn(401, i)};
        }
        QVERIFY(m_db.UpdateRecs_FilingIds_C(keys, 0, 1, 1, false));
        fw::KeptEFile e;
        e.submission = 1;
        e.kind = fw::Filing::RealRun;
        e.firstRecord = 1;
        e.records = n;
        e.fileName = QStringLiteral("1094C_Request_BB001_20260105T101500000Z.xml");
        QVERIFY(m_db.keepEFile(fw::FormFamily::ALE, 0, e));

        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::AleEmployee));
        platform().answerModalClick(QStringLiteral("Continue Anyway")); // the notes of the changed SSNs
        QStringList listed;
        int rowsInView = 0, filedHeight = 0, windowHeight = 0;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                return -2;
            auto* list = dlg->findChild<QListWidget*>(QStringLiteral("ChangedSsnFiledList"));
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            rowsInView = table->viewport()->height() / table->visualItemRect(table->topLevelItem(0)).height();
            filedHeight = dlg->findChild<QLabel*>(QStringLiteral("ChangedSsnFiled"))->height() + list->height();
            windowHeight = dlg->height();
            table->setFocus();
            QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
            dlg->findChild<QPushButton*>(QStringLiteral("SamePerson"))->click();
            return ChangedSsnDlg::OkCode;
        });
        // Too long for a label to lay out in good time: in the box's text
        // field, which scrolls.
        QString box;
        bool scrolls = false, okBelow = false;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                return -2;
            auto* field = dlg->findChild<QPlainTextEdit*>(QStringLiteral("Message_Field_P"));
            auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("Button5_P"));
            box = field->isVisible() ? field->toPlainText() : QString();
            scrolls = field->verticalScrollBar()->maximum() > 0;
            okBelow = ok->isVisible() && ok->geometry().top() >= field->geometry().bottom()
                && dlg->rect().contains(ok->geometry());
            return 2;
        });
        QList<QStringList> sheet = rows;
        const QString path = m_env->writeFile(QStringLiteral("Employees.csv"), fw::import::calcText(sheet, ','));
        const fw::import::ImportOutcome o = fw::import::runEmployeeImportFile(
            m_db,
            fw::import::employerZeroSetup(ImportKind::AleEmployee, fw::import::Separator::Comma,
                                          caps(ImportKind::AleEmployee, {0, 2, 3, 4, 5, 6, 7})),
            path, ask);
        QVERIFY(platform().allAnswersUsed());
        QCOMPARE(int(o.end), int(fw::import::ImportEnd::Completed));
        QCOMPARE(o.ssnChanged, n);

        // The window: each of them in the list of the e-filed, the rows in view.
        QCOMPARE(listed.size(), n);
        for (int i = 0; i < n; ++i)
            QVERIFY2(listed.at(i).startsWith(names.at(i) + QStringLiteral(" (line %1) was carried by e-file "
                                                                          "submission 1 (1094C_Request_BB001_")
                                                              .arg(i + 2)),
                     qPrintable(listed.at(i)));
        QVERIFY2(rowsInView >= 10, qPrintable(QString::number(rowsInView)));
        QVERIFY2(filedHeight < windowHeight / 3, qPrintable(QStringLiteral("%1 of %2").arg(filedHeight).arg(windowHeight)));

        // The box: every sentence, each on its line, and what follows them.
        for (const QString& name : std::as_const(names))
            QVERIFY2(box.contains(QStringLiteral("\n%1's SSN changed from ").arg(name))
                         && box.contains(QStringLiteral("a CORRECTED Form 1095-C is due for %1.\n").arg(name)),
                     qPrintable(name));
        QVERIFY2(box.endsWith(QLatin1String("some employees may still need more information before filing.")),
                 qPrintable(box.right(200)));
        QVERIFY(scrolls);
        QVERIFY(okBelow);
    }

    // A reason longer than its row (an e-filed person's, naming each value
    // that changes) is read whole in the pane under the list, for the row
    // made current in either list of "Employees Already on File".
    void longReasonIsReadWholeInThePane()
    {
        const QString longReason = QStringLiteral("Same SSN as Ann Lee, already on file. ")
            + QStringList(40, QStringLiteral("Employee Required Contribution Jan: 105.00 on file, 95.00 in the line"))
                  .join(QStringLiteral("; "));
        EmployeeRow ann{2, "Ann Lee", "1111", QString(), longReason};
        ann.filed = true;
        EmployeeRow bob{3, "Bob Ray", "2222", QString(), "Same SSN as Ray Bob, already on file, but the line names "
                                                         "Bob Ray"};
        bob.apart = true;
        EmployeeRow cal{4, "Cal Roe", "3333", QString(), "Same SSN as Cal Roe, already on file. Cal Roe's Form 1095-C "
                                                         "was printed"};
        cal.printed = true;
        ConflictRecipientDlg d(nullptr, fw::import::peopleOf(ImportKind::AleEmployee));
        d.geterrors({ann, bob, cal});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* pane = d.findChild<QPlainTextEdit*>(QStringLiteral("ConflictReason"));
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
        auto* apart = d.findChild<QTreeWidget*>(QStringLiteral("Apart_Outlet"));
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(pane->toPlainText(), longReason);
        apart->setCurrentItem(apart->topLevelItem(0));
        QCOMPARE(pane->toPlainText(), bob.reason);
        auto* filed = d.findChild<QLabel*>(QStringLiteral("ConflictFiled"));
        QVERIFY(filed->isVisible());
        QVERIFY2(filed->text().contains(QLatin1String("1 of these lines would change what an e-file")),
                 qPrintable(filed->text()));
        QVERIFY2(filed->text().contains(QLatin1String("<b>Already printed:</b> 1 of these lines would change what a "
                                                      "statement printed (or marked CORRECTED or VOID) showed of the "
                                                      "employee on file")),
                 qPrintable(filed->text()));
    }

    // Lines that give one another's SSNs on file are one question: one row
    // of the group with its lines under it, its words in the pane. A line
    // of it answers the whole group the same people; New is disabled on a
    // group and its lines (as new people none could be stored), the pane
    // saying why; a line of no group is answered on its own.
    void groupIsAskedAsOneQuestion()
    {
        const QString words = QStringLiteral("These 2 lines (lines 2 and 3) give one another's SSNs on file.");
        EmployeeRow ann{2, "Ann Lee", "2222", QString(), "Its SSN is Ben Fox's on file"};
        EmployeeRow ben{3, "Ben Fox", "1111", QString(), "Its SSN is Ann Lee's on file"};
        EmployeeRow cal{4, "Cal Roe", "3334", QString(), "Its SSN is no one's on file"};
        QList<ChangedSsnRow> rows = {{ann, "400-11-2222", "Ann Lee", "400-11-1111"},
                                     {cal, "400-11-3334", "Cal Roe", "400-11-3333"},
                                     {ben, "400-11-1111", "Ben Fox", "400-11-2222"}};
        rows[0].group = rows[2].group = 0;
        rows[0].groupWords = rows[2].groupWords = words;
        rows[1].printed = QStringLiteral("a printed Form 1095-C");
        fw::import::WindowQuestions ask(nullptr, fw::import::peopleOf(ImportKind::AleEmployee));
        QStringList shown, afterNew, printedList;
        QString printedLabel;
        QString pane, linePane, newTip;
        bool groupsTold = false, newOnGroup = true, newOnLine = true, newAlone = false;
        platform().answerModal([&](QWidget* dlg) {
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                return -2;
            auto* table = dlg->findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
            groupsTold = dlg->findChild<QLabel*>(QStringLiteral("ChangedSsnGroups"))->isVisible();
            auto* printed = dlg->findChild<QLabel*>(QStringLiteral("ChangedSsnFiled"));
            printedLabel = printed->isVisible() ? printed->text() : QString();
            auto* list = dlg->findChild<QListWidget*>(QStringLiteral("ChangedSsnFiledList"));
            for (int i = 0; list->isVisible() && i < list->count(); ++i)
                printedList << list->item(i)->text();
            for (int i = 0; i < table->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* top = table->topLevelItem(i);
                shown << top->text(0) + u'|' + top->text(1);
                for (int c = 0; c < top->childCount(); ++c)
                    shown << QStringLiteral("  ") + top->child(c)->text(0) + u'|' + top->child(c)->text(1);
            }
            QTreeWidgetItem* group = table->topLevelItem(0);
            table->setCurrentItem(group);
            auto* newPerson = dlg->findChild<QPushButton*>(QStringLiteral("NewPerson"));
            pane = dlg->findChild<QPlainTextEdit*>(QStringLiteral("ChangedSsnReason"))->toPlainText();
            newOnGroup = newPerson->isEnabled();
            table->setCurrentItem(group->child(1));
            linePane = dlg->findChild<QPlainTextEdit*>(QStringLiteral("ChangedSsnReason"))->toPlainText();
            newOnLine = newPerson->isEnabled();
            newTip = newPerson->toolTip();
            newPerson->click();
            for (int c = 0; c < group->childCount(); ++c)
                afterNew << group->child(c)->text(5);
            dlg->findChild<QPushButton*>(QStringLiteral("SamePerson"))->click();
            table->setCurrentItem(table->topLevelItem(1));
            newAlone = dlg->findChild<QPushButton*>(QStringLiteral("NewPerson"))->isEnabled();
            dlg->findChild<QPushButton*>(QStringLiteral("NewPerson"))->click();
            return ChangedSsnDlg::OkCode;
        });
        const std::optional<fw::import::ChangedSsnChoice> choice = ask.chooseChangedSsns(rows);
        QVERIFY(platform().allAnswersUsed());
        QVERIFY(groupsTold);
        QVERIFY2(printedLabel.startsWith(QLatin1String("<b>Already printed:</b> 1 of these employees on file has a "
                                                       "statement printed")),
                 qPrintable(printedLabel));
        QCOMPARE(printedList, QStringList{"Cal Roe (line 4) has a printed Form 1095-C"});
        QCOMPARE(shown, (QStringList{"2|2 lines, one question", "  2|Ann Lee", "  3|Ben Fox", "4|Cal Roe"}));
        const QString why = QStringLiteral("New Employee is not offered for a group: each of its lines gives the SSN "
                                           "that another of its employees holds on file, so none of them can be "
                                           "added as a new employee. Answer the group Same Person, SSN Changed, or "
                                           "leave it not imported.");
        QCOMPARE(pane, words + QStringLiteral("\n\n") + why);
        QVERIFY2(linePane.startsWith(ben.reason + QStringLiteral("\n\n") + words), qPrintable(linePane));
        QVERIFY2(linePane.endsWith(why), qPrintable(linePane));
        QVERIFY(!newOnGroup);
        QVERIFY(!newOnLine);
        QCOMPARE(newTip, why);
        QVERIFY(newAlone);
        QCOMPARE(afterNew, (QStringList{"Not imported", "Not imported"}));
        QVERIFY(choice.has_value());
        QCOMPARE(choice->samePerson, (QList<int>{0, 2}));
        QCOMPARE(choice->newPerson, QList<int>{1});
    }

    // One person or several an e-file carried, one of "these employees".
    void filedPeopleAreCountedAmongThem_data()
    {
        QTest::addColumn<int>("filed");
        QTest::addColumn<QString>("words");
        QTest::newRow("one") << 1 << QStringLiteral("1 of these employees on file was carried by an e-file");
        QTest::newRow("two") << 2 << QStringLiteral("2 of these employees on file were carried by an e-file");
    }
    void filedPeopleAreCountedAmongThem()
    {
        QFETCH(int, filed);
        QFETCH(QString, words);
        EmployeeRow ann{2, "Ann Lee", "2222", QString(), "Its SSN is no one's on file"};
        EmployeeRow ben{3, "Ben Fox", "1111", QString(), "Its SSN is no one's on file"};
        QList<ChangedSsnRow> rows = {{ann, "400-11-2222", "Ann Lee", "400-11-1112"},
                                     {ben, "400-11-1111", "Ben Fox", "400-11-2223"}};
        for (int i = 0; i < filed; ++i)
            rows[i].filedIn = QStringLiteral("e-file submission 1");
        ChangedSsnDlg d(nullptr, fw::import::peopleOf(ImportKind::AleEmployee));
        d.setRows(rows);
        auto* label = d.findChild<QLabel*>(QStringLiteral("ChangedSsnFiled"));
        QVERIFY2(label->text().startsWith(QStringLiteral("<b>Already e-filed:</b> ") + words), qPrintable(label->text()));
    }
};

FW_TEST_MAIN(TestLongLists)
#include "tst_longlists.moc"
