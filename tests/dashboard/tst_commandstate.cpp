// The main window's command rules, as a table: for each situation, exactly
// the commands that are on.

#include "dashboard/CommandState.h"
#include "tests/support/TestMain.h"

#include <QStringList>
#include <QTest>

using dashboard::Command;
using dashboard::WindowFacts;

// Runs commandStates() on a table of WindowFacts and compares the names of the commands it leaves
// on with an expected list. rules_data() grows one WindowFacts step by step and copies it for side
// cases, while the expected lists are built by adding to or taking from earlier ones. rules() then
// runs once per row and compares whole lists, so a command wrongly on fails as surely as one
// wrongly off. A separate test checks the control names that this comparison rests on. The
// metatype declaration lets a test column carry WindowFacts.
Q_DECLARE_METATYPE(dashboard::WindowFacts)

namespace {

// The index into the on array doubles as the Command value. Sorting frees the comparison from the
// order of the enum.
QStringList onNames(const dashboard::CommandStates& states)
{
    QStringList names;
    for (std::size_t i = 0; i < dashboard::kCommandCount; ++i) {
        if (states.on[i])
            names << QString::fromLatin1(dashboard::controlName(Command(i)));
    }
    names.sort();
    return names;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// A name that is not in the list is passed over silently, so one list of removals can serve
// several starting lists.
QStringList without(QStringList l, const QStringList& gone)
{
    for (const QString& g : gone)
        l.removeAll(g);
    return l;
}

} // namespace

class TestCommandState : public QObject {
    Q_OBJECT
private slots:
    void everyCommandHasItsControl()
    {
        QStringList names;
        for (std::size_t i = 0; i < dashboard::kCommandCount; ++i)
            names << QString::fromLatin1(dashboard::controlName(Command(i)));
        // QString() equals both a null and an empty string, so a command with either kind of
        // missing name fails here.
        QVERIFY(!names.contains(QString()));
        // removeDuplicates() returns how many entries it dropped. Two commands sharing a name
        // could not be told apart in the rows below.
        QCOMPARE(names.removeDuplicates(), 0);
    }

    void rules_data()
    {
        // The column names and types must match the QFETCH calls in rules(), and their order must
        // match the values streamed into each row.
        QTest::addColumn<WindowFacts>("facts");
        QTest::addColumn<QStringList>("on");

        const QStringList menus = {"FileMenu", "Editmenu", "ViewMenu", "Tools_P", "Sort_P", "Help_menu",
                                   "Quit_1095", "About_1095"};
        const QStringList always = {"Create_db", "FM_OpenDB", "DB_Manager_P", "Backup_DB", "Restore_DB",
                                    "Copy",      "Paste",     "IncreaseFont", "DecreaseFont"};
        // The lists from here to employees build on one another, so a name added to one reaches
        // the later ones too. Context_B is the exception: it is on only while no database is open.
        const QStringList closed = menus + always + QStringList{"ImportEmployer", "ImportPriorYear", "Context_B"};
        const QStringList open = without(closed, {"Context_B"})
            + QStringList{"CloseDB_FM", "Admin", "Sort_Emp_Ascen", "Sort_Emp_Desc", "CompanyType", "AllStatus",
                          "Filter_Text", "Filter_B", "FilterEmp_Text", "Filter_Emp_B", "Empr_Sel", "Emp_Sel", "Find"};
        const QStringList employer = open
            + QStringList{"ImportEmployee", "PrintFormsForEmployer", "EFile", "ConvertGENtoALE", "ConvertALEtoGEN",
                          "Update_Empr_B", "New_Emp_B"};
        const QStringList employees = employer + QStringList{"PrintFormsForEmployee", "Update_Emp_B", "Del_Emp_B"};
        // What an open editor holds off: whatever opens, changes or deletes
        // records, and whatever would reorder or refill the lists under it
        // (the sort, the family, the status filter, the searches, the
        // employer list whose choice refills the employees).
        const QStringList editorHolds = {"ImportEmployer", "ImportEmployee", "ImportPriorYear", "ConvertGENtoALE",
                                         "ConvertALEtoGEN", "Update_Empr_B", "New_Emp_B", "Update_Emp_B",
                                         "Del_Emp_B", "CompanyType", "AllStatus", "Filter_Text", "Filter_B",
                                         "FilterEmp_Text", "Filter_Emp_B", "Sort_Emp_Ascen", "Sort_Emp_Desc",
                                         "Empr_Sel", "Find"};

        for (fw::FormFamily family : {fw::FormFamily::GEN, fw::FormFamily::ALE}) {
            const char* tag = family == fw::FormFamily::GEN ? "B" : "C";
            const fw::FormFamily other = family == fw::FormFamily::GEN ? fw::FormFamily::ALE : fw::FormFamily::GEN;
            // The facts are copied into the row when streamed, so f can go on changing afterwards.
            auto row = [&](const char* name, const WindowFacts& f, const QStringList& on) {
                QTest::addRow("%s: %s", tag, name) << f << sorted(on);
            };
            WindowFacts f;
            f.shownFamily = family;
            row("closed", f, closed);
            f.databaseOpen = true;
            row("open, nothing chosen", f, open);
            // A file left without its employer gets it with New, and only
            // while no command holds the window.
            WindowFacts empty = f;
            empty.noEmployerInFile = true;
            row("open, file without employer", empty, open + QStringList{"New_Empr_B"});
            WindowFacts emptyHeld = empty;
            emptyHeld.commandRunning = true;
            row("file without employer, modal command running", emptyHeld,
                menus
                    + QStringList{"CompanyType", "AllStatus", "Filter_Text", "Filter_B", "FilterEmp_Text",
                                  "Filter_Emp_B", "Empr_Sel", "Emp_Sel", "Find", "Copy", "Paste", "IncreaseFont",
                                  "DecreaseFont"});
            WindowFacts emptyClosed = empty;
            // noEmployerInFile stays true here, yet New_Empr_B is not expected: the fact counts
            // only with a database open.
            emptyClosed.databaseOpen = false;
            row("closed, fact left from a file without employer", emptyClosed, closed);
            f.chosenEmployers = 1;
            f.chosenEmployersFamily = family;
            row("employer chosen", f, employer);
            WindowFacts twoEmployers = f;
            // New_Emp_B needs exactly one chosen employer; the other employer commands stay on
            // with two.
            twoEmployers.chosenEmployers = 2;
            row("two employers chosen", twoEmployers, without(employer, {"New_Emp_B"}));
            WindowFacts otherFamily = f;
            // One employer and three employees are still counted, but under the other family they
            // must switch on nothing beyond the plain open state.
            otherFamily.chosenEmployersFamily = other;
            otherFamily.chosenEmployees = 3;
            row("choice taken under the other family", otherFamily, open);
            // From here f holds one employer and two employees in an open database, and the copies
            // below start from that.
            f.chosenEmployees = 2;
            row("employees chosen", f, employees);
            WindowFacts cloud = f;
            cloud.cloudBackup = true;
            row("cloud backup set up", cloud, employees + QStringList{"Download_Cloudbackup"});
            WindowFacts closedCloud = cloud;
            // cloudBackup stays set, which shows that Download_Cloudbackup needs an open database
            // as well.
            closedCloud.databaseOpen = false;
            closedCloud.chosenEmployers = 0;
            closedCloud.chosenEmployees = 0;
            row("closed, cloud backup set up", closedCloud, closed);
            // Each font size command is off at its end of the range, and only it.
            WindowFacts largest = f;
            largest.fontStep = dashboard::kLargestFontStep;
            row("font at its largest", largest, without(employees, {"IncreaseFont"}));
            WindowFacts smallest = f;
            smallest.fontStep = dashboard::kSmallestFontStep;
            row("font at its smallest", smallest, without(employees, {"DecreaseFont"}));
            WindowFacts editor = f;
            // Emp_Sel stays on although Empr_Sel goes off, as do the print, EFile and close
            // commands.
            editor.editorOpen = true;
            row("editor open", editor, without(employees, editorHolds));
            WindowFacts editorNothingChosen = editor;
            editorNothingChosen.chosenEmployers = 0;
            editorNothingChosen.chosenEmployees = 0;
            row("editor open, nothing chosen", editorNothingChosen, without(open, editorHolds));
            WindowFacts command = f;
            // The choices in f make no difference: the expected list is the same as for the file
            // without an employer. The filters and lists that an open editor holds off stay on
            // here.
            command.commandRunning = true;
            row("modal command running", command,
                menus
                    + QStringList{"CompanyType", "AllStatus", "Filter_Text", "Filter_B", "FilterEmp_Text",
                                  "Filter_Emp_B", "Empr_Sel", "Emp_Sel", "Find", "Copy", "Paste", "IncreaseFont",
                                  "DecreaseFont"});
            WindowFacts question = f;
            // Only the eight names in menus go off; the other commands keep their state.
            question.menusHeld = true;
            row("question up", question, without(employees, menus));
            WindowFacts editorAndQuestion = editor;
            editorAndQuestion.menusHeld = true;
            row("editor open, question up", editorAndQuestion, without(without(employees, editorHolds), menus));

            // A window that is not installed keeps its command off, and
            // nothing else.
            const struct {
                // A pointer to member lets one loop clear a different flag in each row.
                bool dashboard::Installed::*window;
                QStringList commands;
            } windows[] = {{&dashboard::Installed::employerEditor, {"Update_Empr_B"}},
                           {&dashboard::Installed::employeeEditor, {"New_Emp_B", "Update_Emp_B"}},
                           {&dashboard::Installed::eFile, {"EFile"}},
                           {&dashboard::Installed::employeeImport, {"ImportEmployee"}},
                           {&dashboard::Installed::employerImport, {"ImportEmployer"}},
                           {&dashboard::Installed::userAccounts, {"Admin"}},
                           {&dashboard::Installed::databaseManager, {"DB_Manager_P"}},
                           {&dashboard::Installed::startNewYear, {"ImportPriorYear"}},
                           {&dashboard::Installed::backup, {"Backup_DB"}},
                           {&dashboard::Installed::restore, {"Restore_DB"}},
                           {&dashboard::Installed::cloudDownload, {"Download_Cloudbackup"}}};
            for (const auto& w : windows) {
                // Starts from cloud because each command listed above is on there,
                // Download_Cloudbackup included, so every removal shows in the result.
                WindowFacts missing = cloud;
                missing.installed.*w.window = false;
                // The row is named after the first command only, so the employeeEditor row reads
                // "New_Emp_B missing" though it also expects Update_Emp_B off.
                QTest::addRow("%s: %s missing", tag, qPrintable(w.commands.first()))
                    << missing << sorted(without(employees + QStringList{"Download_Cloudbackup"}, w.commands));
            }
        }
    }

    void rules()
    {
        QFETCH(WindowFacts, facts);
        QFETCH(QStringList, on);
        // Both sides are already sorted, by onNames() and by the row lambda, so only the contents
        // can differ.
        QCOMPARE(onNames(dashboard::commandStates(facts)), on);
    }
};

FW_TEST_GUILESS_MAIN(TestCommandState)
#include "tst_commandstate.moc"
