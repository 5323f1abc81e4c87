// Short of descriptors under a real limit on open files, stepped from none
// spare to enough, every command works whole or says that the limit stopped
// it, and leaves nothing behind.

#include "app/BackgroundTask.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DatabaseBackup.h"
#include "import/ImportCaptions.h"
#include "import/ui/ImportWindow.h"
#include "platform/Platform.h"
#include "platform/ScratchArea.h"
#include "platform/ThreadStart.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "tests/dashboard/FailureKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QPdfDocument>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using failkit::companyToFile;
using failkit::efileRun;
using failkit::leftIn;
using failkit::Told;

// What a command did with only a few descriptors left under a real limit on
// open files: the e-file check's list when it stopped the run, what it left
// where it writes, whether its work is whole (the file open, the people
// stored, both e-files valid, the forms' document, the backup sound), how
// many of its records it marked (stored, filed, printed) of how many, and
// whether the company file is byte for byte as before where the command
// writes nothing else into it (an open not made, print, backup; the import
// keeps its column choice and the e-file its transmitter's row whatever
// the run does, so their records count).
struct FewFacts {
    QString listed;
    QStringList left;
    bool whole = false;
    int marked = 0, markable = 0;
    bool same = true;
};

// Whether path holds a whole XML document.
bool wholeXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// The company file at path in the list of databases, for a main window to
// open; the page check after the open waits (but for the open's own row).
databaseInfo catalogued(kit::World& world, const QString& path, const QString& name)
{
    AppDelegate::integrityCheckDelayMs() = 1 << 30;
    return world.catalogue(path, name);
}

// The command, run in a child of its own (open, import, e-file, print or
// backup: as the user starts it, its windows shown) with only spare
// descriptors left from just before it starts; its facts said a line each.
FW_CHILD_ROLE(failures_few_descriptors)
{
    QApplication app(channel.argc, channel.argv);
    const QString command = channel.args.value(0);
    const int spare = channel.args.value(1).toInt();
    kit::World world;
    std::optional<fw::test::FewDescriptors> few;
    // What the program's start has made by the time the user works.
    fw::runFolder();
    fw::keepSharedThreads();
    const auto limit = [&] { return few.emplace(spare).set(); };
    FewFacts f;
    const QString company = configDir.GetDir() + QStringLiteral("Air 2025.db");
    const auto [employer, employees] = companyToFile(company);
    QByteArray before = fw::test::fileBytes(company);
    const auto printedMarks = [&](CompanyDatabase& db) {
        return db.db().scalar(QStringLiteral("select count(*) from recipient_C_1 where Printed = 1")).toInt();
    };
    if (command == QLatin1String("open")) {
        // The window opens the file and, a moment later, checks its pages.
        const databaseInfo e = catalogued(world, company, QStringLiteral("Air"));
        AppDelegate::integrityCheckDelayMs() = 0;
        AppDelegate w;
        w.show();
        if (!limit())
            return 1;
        w.OpenDatabase(e);
        QCoreApplication::processEvents();
        fw::waitForBackgroundWork();
        QCoreApplication::processEvents();
        few.reset();
        f.whole = w.companyDatabase().IsReady() && w.companyDatabase().GetPath() == company;
        f.same = f.whole || fw::test::fileBytes(company) == before;
    } else if (command == QLatin1String("import")) {
        // Five new employees from a file, into the employer the main window chose.
        const QString file = world.path(QStringLiteral("people.csv"));
        QByteArray bytes;
        for (int i = 0; i < 5; ++i)
            bytes += QStringLiteral("F%1,L%1,%1 Elm St,%2\r\n").arg(i).arg(400110001 + i).toUtf8();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 1;
        out.close();
        AppDelegate w;
        w.show();
        if (!w.OpenDatabase(catalogued(world, company, QStringLiteral("Air"))))
            return 1;
        const auto people = [&] {
            return w.companyDatabase().db().scalar(QStringLiteral("select count(*) from recipient_C_1")).toInt();
        };
        const int onFile = people();
        ImportWindow import(fw::import::ImportKind::AleEmployee, &w.session());
        import.setEmployer(employer);
        for (int p : {0, 2, 3, 7}) {
            import.findChild<QListWidget*>(QStringLiteral("AvailableFields"))
                ->setCurrentRow(p, QItemSelectionModel::ClearAndSelect);
            import.AddField();
        }
        import.show();
        world.platform().answerOpenPanel(file);
        world.platform().answerModalClick(QStringLiteral("Continue Anyway")); // no city, state or ZIP
        if (!limit())
            return 1;
        QTest::mouseClick(import.findChild<QPushButton*>(QStringLiteral("ImportCSV")), Qt::LeftButton);
        few.reset();
        f.marked = people() - onFile;
        f.markable = 5;
        f.whole = f.marked == 5;
    } else if (command == QLatin1String("e-file")) {
        const QString reports = world.path(QStringLiteral("reports"));
        QDir().mkpath(reports);
        const Told t = efileRun(world, company, reports, limit, [&] { few.reset(); });
        if (t.said == QLatin1String("skip"))
            return 1;
        f.listed = t.said;
        f.left = t.left;
        f.markable = 1;
        f.marked = f.left.removeAll(QStringLiteral("the filing numbers moved"));
        const QStringList files = QDir(reports).entryList({QStringLiteral("*.xml")}, QDir::Files);
        f.whole = files.size() == 2;
        for (const QString& name : files) {
            const QString path = reports + QLatin1Char('/') + name;
            const bool manifest = name.contains(QLatin1String("Manifest"));
            f.whole = f.whole && wholeXml(path)
                && (!airtest::missingSchemas().isEmpty()
                    || airtest::validate(manifest ? airtest::Doc::Manifest : airtest::Doc::MessageC, path).isEmpty());
        }
    } else if (command == QLatin1String("print")) {
        const QString out = world.path(QStringLiteral("out"));
        QDir().mkpath(out);
        AppDelegate w;
        w.show();
        // The file holds employers of both families: the 1094-C's are shown.
        w.CompanyType->setCurrentIndex(1);
        if (!w.OpenDatabase(catalogued(world, company, QStringLiteral("Air"))))
            return 1;
        before = fw::test::fileBytes(company);
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
        fw::test::selectRows(w.Emp_Sel, {0, 1, 2});
        w.Emp_table();
        fw::PrintChoice choice;
        choice.toFile = true;
        choice.fileName = out + QStringLiteral("/Forms.pdf");
        world.platform().answerPrintChoice(choice);
        if (!limit())
            return 1;
        w.PrintformsforEmployee();
        few.reset();
        f.left = leftIn(out);
        f.marked = printedMarks(w.companyDatabase());
        f.markable = int(employees.size());
        QPdfDocument pdf;
        const QByteArray bytes = fw::test::fileBytes(choice.fileName);
        f.whole = bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF")
            && pdf.load(choice.fileName) == QPdfDocument::Error::None && pdf.pageCount() > 0;
        f.same = f.marked > 0 || fw::test::fileBytes(company) == before;
    } else if (command == QLatin1String("backup")) {
        const QString target = world.path(QStringLiteral("backups"));
        QDir().mkpath(target);
        const QString backup = target + QStringLiteral("/Air backup.db");
        AppDelegate w;
        w.show();
        if (!w.OpenDatabase(catalogued(world, company, QStringLiteral("Air"))))
            return 1;
        before = fw::test::fileBytes(company);
        world.platform().answerModalClick(QStringLiteral("Continue"));
        world.platform().answerSavePanel(backup);
        if (!limit())
            return 1;
        DatabaseBackup::OnBackup(w.session());
        few.reset();
        f.left = leftIn(target);
        if (QFileInfo::exists(backup)) {
            CompanyDatabase copy;
            f.whole = fw::storage::checkCompanyFile(backup).sound() && copy.openReadOnly(backup)
                && copy.db().scalar(QStringLiteral("select count(*) from recipient_C_1")).toInt()
                       == int(employees.size());
        }
        f.same = fw::test::fileBytes(company) == before;
    } else {
        return 1;
    }
    // What the command left in the run's own folder (but the run's mark of
    // life and its notes of the files made beside the user's).
    QStringList scratch;
    for (QDirIterator it(fw::runFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        if (const QString name = it.next().section(QLatin1Char('/'), -1);
            name != QLatin1String("alive") && name != QLatin1String("sidefiles"))
            scratch << name;
    // The box that says the work was done, apart (a command without one: -1).
    const QString success = command == QLatin1String("import") ? QStringLiteral("Import Complete")
        : command == QLatin1String("e-file")                   ? QStringLiteral("1094-1095C Message and Manifest Files Created")
        : command == QLatin1String("backup")                   ? QStringLiteral("Successfully created backup.")
                                                               : QString();
    int claimed = success.isEmpty() ? -1 : 0;
    QStringList told;
    for (const kit::Box& b : std::as_const(world.boxes.boxes)) {
        const QString head = b.caption.isEmpty() ? b.title : b.caption;
        // A question on the way (the e-file's before a correction) tells nothing.
        if (b.style != 4)
            continue;
        if (!success.isEmpty() && head == success)
            claimed = 1;
        else if (head != QLatin1String("The forms print on the program's own pages."))
            told << head + QStringLiteral(" | ") + b.details;
    }
    if (told.isEmpty() && claimed != 1 && !f.listed.isEmpty())
        told << f.listed;
    channel.say(told.join(QStringLiteral(" // ")).simplified());
    channel.say(f.left.join(QLatin1Char(',')));
    channel.say(scratch.join(QLatin1Char(',')));
    channel.say(QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(int(f.whole))
                    .arg(f.marked)
                    .arg(f.markable)
                    .arg(int(f.same))
                    .arg(claimed));
    return 0;
}

} // namespace

class TestFewDescriptors : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        // The page check after an open waits a moment; not in these cases.
        AppDelegate::integrityCheckDelayMs() = 1 << 30;
    }

    void cleanup()
    {
        world->mainFile.Close();
        resetStartupGlobals();
        world.reset();
    }

    // Short of descriptors (a real limit on open files, stepped from none
    // spare to enough while the command runs, its windows shown as the
    // user has them), every command either does its work whole (its output
    // sound and marked) or says that the limit stopped it, with what helps,
    // and leaves nothing where it writes, marks nothing and changes nothing;
    // none ends the program, whatever step its threads start at (Qt's own
    // too), and none says nothing, blames the data or the file. Forms saved
    // whose marks could not be stored are whole and marked nowhere, as told.
    void aCommandShortOfDescriptorsSaysSo_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"open", "import", "e-file", "print", "backup"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void aCommandShortOfDescriptorsSaysSo()
    {
        FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS();
        QFETCH(QString, command);
        // The children's temporary folders in this test's own.
        const QString temp = world->path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        // Each step runs in a child of its own, in its own world: a few run
        // at once, so the steps take a fraction of their time one by one.
        constexpr int kSteps = 21, kAtOnce = 7;
        std::vector<std::unique_ptr<fw::test::Child>> running;
        for (int spare = 0; spare < kSteps; ++spare) {
            if (spare % kAtOnce == 0) {
                running.clear();
                for (int s = spare; s < std::min(spare + kAtOnce, kSteps); ++s)
                    running.push_back(std::make_unique<fw::test::Child>(
                        "failures_few_descriptors", QStringList{command, QString::number(s)},
                        fw::test::ChildOptions{.environment = {QStringLiteral("TMPDIR=") + temp}}));
            }
            fw::test::Child& child = *running.at(spare % kAtOnce);
            const QStringList said = QString::fromUtf8(child.readAll()).split(QLatin1Char('\n'));
            const int code = child.finish();
            const QString at = QStringLiteral("%1 spare: ").arg(spare);
            QVERIFY2(code == 0 && said.size() >= 4,
                     qPrintable(at + QStringLiteral("the child ended with %1 after: %2").arg(code).arg(said.join('\n'))));
            const QString& told = said.at(0);
            const QString& left = said.at(1);
            QVERIFY2(said.at(2).isEmpty(), qPrintable(at + QStringLiteral("left in the run's folder: ") + said.at(2)));
            const QStringList facts = said.at(3).split(QLatin1Char(' '));
            const bool whole = facts.value(0) == QLatin1String("1"), same = facts.value(3) == QLatin1String("1");
            const int marked = facts.value(1).toInt(), markable = facts.value(2).toInt();
            const bool worked = whole && marked == markable;
            // Done is said exactly when the work is whole and marked.
            const int claimed = facts.value(4).toInt();
            QVERIFY2(claimed < 0 || (claimed == 1) == worked,
                     qPrintable(at + QStringLiteral("said done: %1, whole: %2, marked %3 of %4")
                                         .arg(claimed).arg(whole).arg(marked).arg(markable)));
            // Whatever was told names the limit on open files and what helps.
            if (!told.isEmpty() || !worked) {
                const QString mistold = fw::test::descriptorWantMistold(
                    told, {QStringLiteral("Correct the data"), QStringLiteral("in use"), QStringLiteral("disk is full"),
                           QStringLiteral("another folder")});
                QVERIFY2(mistold.isEmpty(), qPrintable(at + mistold));
            }
            if (!whole) {
                QVERIFY2(left.isEmpty(), qPrintable(at + QStringLiteral("left ") + left));
                QVERIFY2(marked == 0 && same, qPrintable(at + QStringLiteral("changed, %1 marked").arg(marked)));
            } else if (!worked) {
                // Forms saved, their marks not stored: none of them marked, as told.
                QVERIFY2(marked == 0 && told.contains(QLatin1String("not marked")), qPrintable(at + told));
            }
            // No descriptor at all stops every command; twenty let each work.
            if (spare == 0)
                QVERIFY2(!whole, qPrintable(at + QStringLiteral("worked")));
            if (spare == 20)
                QVERIFY2(worked && told.isEmpty(), qPrintable(at + told));
        }
    }
};

FW_TEST_MAIN(TestFewDescriptors)
#include "tst_fewdescriptors.moc"
