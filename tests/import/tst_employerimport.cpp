// The employer imports' core: mappings with their state, count and box rules,
// the payroll state matching, the file-name stem, the read-only duplicate
// search, and whole runs into a temporary year folder.
#include "import/EmployerImport.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"
#include "tests/import/ImportCaps.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace fw::import;

namespace {

// Plays the user's side of an import. The fields set before a run decide what each question is
// answered, and what the run shows is kept in the fields for the test to check afterwards, so no
// window opens.
class Answers : public ImportQuestions {
public:
    QString file;
    // Messages, alerts and yes/no questions share this one list in the order they came, so first()
    // and last() give the first and the last box of a run.
    QStringList shown; // "title|text"
    // Answers are taken from the front, one per question. Once the list is empty the answer is No,
    // which is what the nameless employer case relies on.
    QList<bool> yesNo;
    // True lets a run with listed errors go on and store the employer. Tests that want the run to
    // stop at the list set it to false.
    bool continueErrors = true;
    // The lines of the last error list put to the user. It stays empty when no list came up, so an
    // empty list here also shows that a run had nothing to complain about.
    QStringList errorNames;
    QString chooseFile(Separator) override { return file; }
    // The answer is the same for every file, so where the tests below see a heading row skipped in
    // one file and an employer read from the first line in another, the difference cannot come
    // from here.
    std::optional<bool> firstLineIsHeadings(const QString&, const QString&) override { return std::nullopt; }
    void message(const QString& t, const QString& x) override { shown << t + QLatin1Char('|') + x; }
    // The prefix keeps alerts apart from plain messages in titles(): the duplicate name case
    // expects "alert Duplicate Company Warning." and would fail if the same text came as a
    // message.
    void alert(const QString& t, const QString& x) override { shown << QStringLiteral("alert ") + t + QLatin1Char('|') + x; }
    bool askYesNo(const QString& t, const QString& x, bool) override
    {
        shown << t + QLatin1Char('|') + x;
        return yesNo.isEmpty() ? false : yesNo.takeFirst();
    }
    bool continueDespiteErrors(const QList<EmployeeRow>&) override { return true; }
    bool continueEmployerErrors(const QStringList& names) override
    {
        errorNames = names;
        return continueErrors;
    }
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>&) override { return std::nullopt; }
    // Cuts each entry at its first bar. Bars further on, such as those between the headings quoted
    // in the completion text, therefore do not disturb the title.
    QStringList titles() const
    {
        QStringList t;
        for (const QString& s : shown)
            t << s.section(QLatin1Char('|'), 0, 0);
        return t;
    }
};

// Hashes the whole file, so that a change of a single byte shows. A file that cannot be opened
// gives an empty array instead of an error.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

// Most tests come as a pair: the _data function adds rows, and Qt Test calls the function of the
// same name once per row, where QFETCH reads the columns by name. The column names and types must
// therefore agree in both. Whole runs go through setup() for the input side and Answers for the
// user's side, then look at the outcome, the folder and the stored record.
class TestEmployerImport : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> m_env;
    // One "stem|path" entry for each call of the catalogue callback made by setup(). An empty list
    // after a refused run shows that the run never got as far as the catalogue.
    QStringList m_catalogued;

    // Builds the input of one run. The lambda holds this object's pointer, so the setup must not
    // be used after the test object is gone.
    EmployerImportSetup setup(ImportKind kind, Separator sep, const QStringList& selected, bool payroll = false)
    {
        EmployerImportSetup s;
        s.kind = kind;
        s.separator = sep;
        s.payroll = payroll;
        s.selected = selected;
        // The closing slash matters: file names are appended directly to this text, as the
        // existing file case below does. The folder's name matches the year expected in the file
        // names and from GetYear().
        s.yearFolder = m_env->path(QStringLiteral("2025/"));
        QDir().mkpath(s.yearFolder);
        s.addToCatalogue = [this](const QString& path, const QString& stem) {
            m_catalogued << stem + QLatin1Char('|') + path;
            // A default Failure stands for success here: the runs that get it back end as
            // Completed.
            return fw::Failure();
        };
        return s;
    }

private slots:
    // Qt Test calls this before every data row, not just once per function, so files and catalogue
    // entries of one row cannot reach the next.
    void init()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        m_catalogued.clear();
    }
    // Runs after the test function has returned. Its local databases, and the small disk mounted
    // inside the environment's folder, are thus already gone when the folder itself goes.
    void cleanup() { m_env.reset(); }

    // List entries have the form "Name-CODE". A text matches by the name, the code or the whole
    // entry, in any letter case; anything else is handed back unchanged, and blank text becomes
    // "None".
    void payrollStates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("state");
        // "kansas" also stands inside "Arkansas", so a search for part of an entry could pick the
        // wrong state. The row holds the match to whole names.
        QTest::newRow("kansas is Kansas") << "kansas" << "Kansas-KS";
        QTest::newRow("code any case") << "ny" << "New York-NY";
        QTest::newRow("whole entry") << "virginia-va" << "Virginia-VA";
        // "Virgin" is only the beginning of "Virginia". It must not be completed to that state,
        // and comes back as it was typed.
        QTest::newRow("Virgin is no state") << "Virgin" << "Virgin";
        QTest::newRow("blank") << " " << "None";
        QTest::newRow("empty") << "" << "None";
    }
    void payrollStates()
    {
        QFETCH(QString, text);
        QFETCH(QString, state);
        const MappingContext ctx = MappingContext::make({}, QString(), false);
        QCOMPARE(payrollStateEntry(ctx.states, text), state);
    }

    // Each row maps one cell into a fresh record. The position is the column's place in its
    // family's list, counted from 0; the field is the name under which the value is read back; ok
    // tells whether the record is still valid afterwards.
    void employerRules_data()
    {
        QTest::addColumn<int>("family"); // 0 B, 1 C
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ok");
        // The three state rows show the rule for both families: a known code or name becomes the
        // list entry, an unknown text is kept as a foreign province, and an empty cell is stored
        // as "None". None of them makes the record invalid.
        QTest::newRow("B filer state code") << 0 << 4 << "ny" << "state" << "New York-NY" << true;
        QTest::newRow("B filer province kept") << 0 << 4 << "Ontario" << "state" << "Ontario" << true;
        QTest::newRow("B filer empty state") << 0 << 4 << "" << "state" << "None" << true;
        QTest::newRow("B issuer state name") << 0 << 15 << "new york" << "IssuerState" << "New York-NY" << true;
        QTest::newRow("B issuer province kept") << 0 << 15 << "Ontario" << "IssuerState" << "Ontario" << true;
        QTest::newRow("B issuer empty") << 0 << 15 << "" << "IssuerState" << "None" << true;
        // A refused number is stored as it was typed and only the flag reports it, so the user
        // still finds the value to correct.
        QTest::newRow("B EIN 8 digits") << 0 << 1 << "12345678" << "EIN" << "12345678" << false;
        QTest::newRow("B issuer EIN ok") << 0 << 11 << "12-3456789" << "IssuerEIN" << "12-3456789" << true;
        // Lengths are the form's rules' (a business name 75, a contact's 20),
        // stored whole either way.
        QTest::newRow("B name 75") << 0 << 0 << QString(75, 'n') << "name1" << QString(75, 'n') << true;
        QTest::newRow("B name 76") << 0 << 0 << QString(76, 'n') << "name1" << QString(76, 'n') << false;
        QTest::newRow("B contact 21") << 0 << 7 << QString(21, 'n') << "contact" << QString(21, 'n') << false;
        QTest::newRow("C name 75") << 1 << 0 << QString(75, 'n') << "Name" << QString(75, 'n') << true;
        QTest::newRow("C member 75") << 1 << 90 << QString(75, 'n') << "CName1" << QString(75, 'n') << true;
        QTest::newRow("C contact 20") << 1 << 8 << QString(20, 'n') << "CtName1" << QString(20, 'n') << true;
        QTest::newRow("C contact 21") << 1 << 7 << QString(21, 'n') << "CtName" << QString(21, 'n') << false;
        QTest::newRow("C DGE contact 21") << 1 << 17 << QString(21, 'n') << "DesignCtLName" << QString(21, 'n') << false;
        // Boxes work differently from text: a word that is no check mark is not kept. The box is
        // stored as "false" and the record loses its valid flag.
        QTest::newRow("B box word") << 0 << 19 << "yes" << "address_not_us_checkbox" << "false" << false;
        QTest::newRow("C DGE state") << 1 << 14 << "ny" << "DesignState" << "New York-NY" << true;
        QTest::newRow("C DGE province kept") << 1 << 14 << "Ontario" << "DesignState" << "Ontario" << true;
        QTest::newRow("C DGE empty") << 1 << 14 << "" << "DesignState" << "None" << true;
        // This has nine digits, but in groups of 3, 2 and 4. An EIN's dash stands after the second
        // digit, so counting digits alone would wrongly accept it.
        QTest::newRow("C SSN form is no EIN") << 1 << 1 << "123-45-6789" << "EIN" << "123-45-6789" << false;
        // Counts never clear the flag in these rows. Empty gives -1 and a negative number gives
        // -2, so both stay distinct from a real 0; otherwise the leading digits count, so "12abc"
        // gives 12 and "abc" gives 0.
        QTest::newRow("C count empty") << 1 << 20 << "" << "noofadd" << "-1" << true;
        QTest::newRow("C count negative") << 1 << 20 << "-5" << "noofadd" << "-2" << true;
        QTest::newRow("C count 12abc") << 1 << 20 << "12abc" << "noofadd" << "12" << true;
        QTest::newRow("C count abc") << 1 << 20 << "abc" << "noofadd" << "0" << true;
        QTest::newRow("C box Y") << 1 << 9 << "Y" << "IsDesign" << "false" << false;
        QTest::newRow("C box 1") << 1 << 24 << "1" << "Percentage" << "true" << true;
        QTest::newRow("C May no box") << 1 << 51 << "1" << "MayCoverNo" << "true" << true;
        // Blanks around a cell are removed before the value is judged. Without that, the EIN in
        // the next row would fail its check for the spaces alone.
        QTest::newRow("C Dec count, blanks around") << 1 << 87 << " 12 " << "DecCount" << "12" << true;
        QTest::newRow("C EIN, blanks around") << 1 << 1 << " 12-3456789 " << "EIN" << "12-3456789" << true;
        // The members stand in pairs from position 90, name then EIN. Member n has its name at 90
        // + 2(n - 1) and its EIN one further, so member 30's EIN is at 90 + 58 + 1 = 149.
        QTest::newRow("C member 30 EIN") << 1 << 149 << "bad" << "EIN30" << "bad" << false;
        QTest::newRow("C member 1 name") << 1 << 90 << "Sub Co" << "CName1" << "Sub Co" << true;
        // Columns go on after the last member pair, so a position above 149 must not be taken for
        // another member.
        QTest::newRow("C DGE country") << 1 << 151 << "CA" << "DesignCountry" << "CA" << true;
    }
    void employerRules()
    {
        QFETCH(int, family);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(bool, ok);
        const MappingContext ctx = MappingContext::make({}, QString(), false);
        LineState line;
        if (family == 0) {
            CompanyGENInfo r;
            // The record starts as valid, so that the flag read afterwards shows what mapping this
            // one cell did to it. The same holds for the other family below.
            r.setValidated(true);
            mapGenEmployerField(r, position, text, ctx, line, false);
            QCOMPARE(r.fieldValue(field).toString(), stored);
            QCOMPARE(r.getValidated(), ok);
        } else {
            CompanyALEInfo r;
            r.setValidated(true);
            mapAleEmployerField(r, position, text, ctx, line, false);
            QCOMPARE(r.fieldValue(field).toString(), stored);
            QCOMPARE(r.getValidated(), ok);
        }
    }

    // A stem is the employer's name made fit for a file name: blanks at the ends go, a slash
    // becomes an underscore, and a leading digit gets an underscore before it.
    void stems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stem");
        QTest::newRow("punctuation") << " Acme / West\t" << "Acme _ West";
        QTest::newRow("leading digit") << "1st Choice" << "_1st Choice";
        // The name is cut to 247 characters. With the 8 of " 2025.db" added, the whole file name
        // comes to 255.
        QTest::newRow("long") << QString(300, 'a') << QString(247, 'a');
    }
    void stems()
    {
        QFETCH(QString, name);
        QFETCH(QString, stem);
        QCOMPARE(databaseFileStem(name), stem);
    }

    // The search has to open other employers' databases to look for the name. Hashing the file
    // before and after shows that opening it there changes nothing in it.
    void duplicateSearchReadsOnly()
    {
        const QString path = m_env->path(QStringLiteral("Other 2025.db"));
        {
            // The inner block closes the database before the first hash is taken. Otherwise a late
            // write on closing could change the file between the two hashes and be blamed on the
            // search.
            CompanyDatabase db;
            // The fourth argument is true where a new file is made, as here, and false where the
            // tests open a file that an import has already written.
            QVERIFY(db.Init(path, false, false, true, QString()));
            CompanyALEInfo e;
            e.setName(QStringLiteral("Acme"));
            QVERIFY(db.insertCompanyALEInfo(e));
        }
        const QByteArray before = digest(path);
        // The missing file comes first on purpose: the search must pass over it and still reach
        // the next entry. What it returns is the catalogue's title, "Other", not the path.
        const QList<CatalogueFile> catalogue = {{m_env->path(QStringLiteral("missing.db")), QStringLiteral("Gone")},
                                                {path, QStringLiteral("Other")}};
        QCOMPARE(employerNameInUse(catalogue, QStringLiteral("Acme")), QStringLiteral("Other"));
        QCOMPARE(employerNameInUse(catalogue, QStringLiteral("acme")), QString()); // letter case counts
        QCOMPARE(digest(path), before);
    }

    // The numbers are cast to the enums in the test: separator 0 is the tab and 1 the comma, kind
    // 0 the B family and 1 the C family. The rows also vary the line ends.
    void eachRunCreatesOneFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("payroll");
        QTest::addColumn<QByteArray>("bytes");
        // The second line must be neither a second employer nor a second file. The checks on the
        // file count and on the single database row below would both catch it.
        QTest::newRow("B txt") << 0 << 0 << false << QByteArray("Acme Health\t12-3456789\t1 Elm St\t98-7654321\r\nignored\n");
        QTest::newRow("B csv") << 0 << 1 << false << QByteArray("Acme Health,12-3456789,1 Elm St,98-7654321\n");
        // "kansas" is the fifth cell and ends up in the state field, although the columns chosen
        // in the test include no state. A payroll file is thus read by its own order of cells, not
        // by the choice. The line ends in a bare CR.
        QTest::newRow("B payroll") << 0 << 0 << true << QByteArray("Acme Health\t12-3456789\t1 Elm St\tTown\tkansas\r");
        QTest::newRow("C txt") << 1 << 0 << false << QByteArray("Acme Health\t12-3456789\t1 Elm St\t98-7654321\n");
        QTest::newRow("C csv") << 1 << 1 << false << QByteArray("Acme Health,12-3456789,1 Elm St,98-7654321\n");
        QTest::newRow("C payroll") << 1 << 0 << true << QByteArray("Acme Health\t12-3456789\t1 Elm St\tTown\tkansas\r");
    }
    void eachRunCreatesOneFile()
    {
        QFETCH(int, kind);
        QFETCH(int, separator);
        QFETCH(bool, payroll);
        QFETCH(QByteArray, bytes);
        const ImportKind k = kind ? ImportKind::AleEmployer : ImportKind::GenEmployer;
        // Name, EIN, street and the second EIN column of each family.
        const QStringList selected = caps(k, {0, 1, 2, kind ? 11 : 11});
        Answers a;
        // The input is written beside the year folder, not into it, so that the file count below
        // sees only what the import made.
        a.file = m_env->writeFile(QStringLiteral("employer.") + (separator ? "csv" : "txt"), bytes);
        const EmployerOutcome o = runEmployerImport(setup(k, Separator(separator), selected, payroll), a);
        QCOMPARE(int(o.end), int(EmployerImportEnd::Completed));
        const QString path = m_env->path(QStringLiteral("2025/Acme Health 2025.db"));
        QCOMPARE(o.path, path);
        QCOMPARE(m_catalogued, QStringList{QStringLiteral("Acme Health|") + path});
        // Exactly one file also means that no temporary or journal file was left beside the
        // database.
        QCOMPARE(QDir(m_env->path(QStringLiteral("2025"))).entryList(QDir::Files).size(), 1);
        QCOMPARE(a.titles().last(), QStringLiteral("Import Complete"));
        // The database holds tax numbers, so neither the group nor other users of the machine may
        // read it. The expected value is the empty set of those permissions.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        CompanyDatabase db;
        QVERIFY(db.Init(path, false, false, false, QString()));
        QCOMPARE(db.GetName(), QStringLiteral("Acme Health"));
        QCOMPARE(db.GetYear(), 2025);
        // Plain SQL shows the text as it lies in the file, which the getters would not. The empty
        // second column in the B query keeps the column numbers the same for both families.
        fw::sql::Statement s = db.db().prepare(kind ? QStringLiteral("select EIN, DesignEIN, name, state from companies_C_1")
                                                    : QStringLiteral("select EIN, '', name, state from companies_B"));
        QVERIFY(s.next());
        QCOMPARE(s.text(0), fwDatabase::Encrypt(QStringLiteral("12-3456789")));
        // The check before this one would also pass if Encrypt handed its input back unchanged.
        // This one makes sure that the stored text differs from the plain number.
        QVERIFY(s.text(0) != QLatin1String("12-3456789"));
        QCOMPARE(s.text(2), QStringLiteral("Acme Health"));
        const QString designEin = s.text(1);
        if (payroll)
            QCOMPARE(s.text(3), QStringLiteral("Kansas-KS"));
        QVERIFY(!s.next()); // one employer
        if (kind && !payroll)
            QCOMPARE(designEin, fwDatabase::Encrypt(QStringLiteral("98-7654321")));
        // The B family's second EIN is read through the getter, which gives it back in plain form,
        // while the C family's is compared in its stored form above.
        if (!kind && !payroll)
            QCOMPARE(db.getCompanyInfo(0).getIssuerEIN(), QStringLiteral("98-7654321"));
        // The few columns given do not make a complete C employer. It is stored all the same, but
        // not marked as valid.
        if (kind)
            QVERIFY(!db.getCompanyALEInfo(0).getValidated());
    }

    // A sheet saved with its heading row: the employer is the line after it,
    // and the completion box names the headings. A first line whose number
    // cells hold numbers is the employer, as is a line of words alone.
    void headingLineIsSkipped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("separator");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("heading");
        // The quotes belong to the file format, not to the cells: the completion text must quote
        // the headings without them, and the name must not carry them into the file name.
        QTest::newRow("B headings as LibreOffice writes them")
            << 0 << 0 << QByteArray("\"Employer Name\"\t\"EIN\"\t\"Street\"\t\"ZIP\"\n\"Acme Health\"\t\"12-3456789\"\t\"1 Elm St\"\t78701\n")
            << "Acme Health" << "Employer Name | EIN | Street | ZIP";
        QTest::newRow("C the window's own captions, CR line ends")
            << 1 << 1
            << QByteArray("1.Name of ALE Member (Employer),2.Employer identification number (EIN),3.Street address "
                          "(including room or suite no.),6a.ZIP or foreign postal code\rAcme Health,12-3456789,1 Elm "
                          "St,78701\r")
            << "Acme Health"
            << "1.Name of ALE Member (Employer) | 2.Employer identification number (EIN) | 3.Street address "
               "(including room or suite no.) | 6a.ZIP or foreign postal code";
        QTest::newRow("C employer first, a second line ignored")
            << 1 << 0 << QByteArray("Acme Health\t12-3456789\t1 Elm St\t78701\nOther\t98-7654321\t2 Oak\t73301\n")
            << "Acme Health" << QString();
        // The hard case: the EIN cell holds words, as a heading would, and the ZIP is empty, so no
        // number cell speaks for an employer. The line must be imported nevertheless, or the
        // file's only employer would be lost.
        QTest::newRow("B an employer whose EIN is to come")
            << 0 << 1 << QByteArray("Acme Health,applied for,1 Elm St,\n") << "Acme Health" << QString();
    }
    void headingLineIsSkipped()
    {
        QFETCH(int, kind);
        QFETCH(int, separator);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, heading);
        const ImportKind k = kind ? ImportKind::AleEmployer : ImportKind::GenEmployer;
        const QStringList selected = caps(k, {0, 1, 2, kind ? 5 : 5});
        Answers a;
        a.file = m_env->writeFile(QStringLiteral("employer.") + (separator ? "csv" : "txt"), bytes);
        const EmployerOutcome o = runEmployerImport(setup(k, Separator(separator), selected), a);
        QCOMPARE(int(o.end), int(EmployerImportEnd::Completed));
        // The file is named after the employer, so a heading taken for one would show here as
        // "Employer Name 2025.db". The street checked below comes from the same line.
        QCOMPARE(o.path, m_env->path(QStringLiteral("2025/%1 2025.db").arg(name)));
        CompanyDatabase db;
        QVERIFY(db.Init(o.path, false, false, false, QString()));
        const QString street = kind ? db.getCompanyALEInfo(0).getStreet() : db.getCompanyInfo(0).getAddress();
        QCOMPARE(street, QStringLiteral("1 Elm St"));
        const QString done = a.shown.last();
        QVERIFY2(done.startsWith(QStringLiteral("Import Complete|")), qPrintable(done));
        // The line break after the headings pins the end of the quoted text, so a further cell
        // added to it would fail the check.
        QCOMPARE(done.contains(QStringLiteral("column headings and was not imported. It reads: ") + heading + "\n"),
                 !heading.isEmpty());
    }

    // The error list before an employer is stored names each failed value's
    // column and why, under the employer's name.
    void errorListNamesEachFault_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("errors");
        // The street is listed although its column was not chosen at all: a field the form needs
        // is missed whether its cell is empty or absent. The name stands first, and each fault
        // follows with an indent of four spaces.
        QTest::newRow("B EIN and a missing street")
            << 0 << QList<int>{0, 1} << QByteArray("Acme\t12-34\n")
            << QStringList{"Acme",
                           "    Employer identification number(EIN): \"12-34\" is not an EIN: use 9 digits, with or "
                           "without the dash, as 12-3456789",
                           "    Street address (including room or suite no.): is empty"};
        QTest::newRow("C a box and a monthly box")
            << 1 << QList<int>{0, 2, 19, 30} << QByteArray("Acme\t1 Elm St\tX\tyes\n")
            << QStringList{"Acme",
                           "    19.Authoritative Transmittal for ALE Member, check if yes: \"X\" is not a check mark: "
                           "use 1 for ticked, 0 or nothing for not ticked",
                           "    Essential Coverage Offer Jan If Yes: \"yes\" is not a check mark: use 1 for ticked, 0 "
                           "or nothing for not ticked"};
        // A spreadsheet's error value is refused with its one reason, the
        // field left empty.
        const QString errorValue = QStringLiteral(" is a spreadsheet's error value, not a value: the formula of this "
                                                  "cell failed in the sheet, so the field is left empty. Mend the "
                                                  "cell in the sheet, save the file again and import it again");
        QTest::newRow("B an error value in the city")
            << 0 << QList<int>{0, 2, 3} << QByteArray("Acme\t1 Elm St\t#N/A\n")
            << QStringList{"Acme", "    City or town: \"#N/A\"" + errorValue};
        // Each error value gets one line only. "#VALUE!" is not listed a second time as a
        // malformed EIN, nor the emptied field as missing.
        QTest::newRow("C error values in an EIN and a member's name")
            << 1 << QList<int>{0, 1, 2, 90} << QByteArray("Acme\t#VALUE!\t1 Elm St\t#REF!\n")
            << QStringList{"Acme", "    2.Employer identification number (EIN): \"#VALUE!\"" + errorValue,
                           "    Name1: \"#REF!\"" + errorValue};
        // Every column chosen (Add All), the optional ones left empty: only
        // what the form needs is listed, the designated government entity's
        // fields where its box is ticked, never the other members' (the box
        // "X" brings the list).
        QList<int> all;
        // All 153 positions are chosen in order, so the index of a cell in the list below is also
        // its column position.
        for (int p = 0; p < 153; ++p)
            all << p;
        QStringList cells(153);
        // The same list is changed step by step for the rows that follow. That is harmless to
        // earlier rows, because each one joins the cells into its own bytes when it is added; but
        // a cell set for one row must be cleared again before the next.
        cells[0] = "Acme", cells[1] = "12-3456789", cells[2] = "1 Elm St", cells[7] = "Ann", cells[8] = "Lee";
        cells[19] = "X";
        const QString box = QStringLiteral("    19.Authoritative Transmittal for ALE Member, check if yes: \"X\" is not a "
                                           "check mark: use 1 for ticked, 0 or nothing for not ticked");
        QTest::newRow("C every column, the optional ones empty")
            << 1 << all << (cells.join(u'\t') + u'\n').toUtf8() << QStringList{"Acme", box};
        // Position 9 is the box for the designated government entity. Ticking it makes four more
        // fields required, and they are listed in column order, ahead of the box at position 19.
        cells[9] = "1";
        QTest::newRow("C every column, a government entity ticked and left empty")
            << 1 << all << (cells.join(u'\t') + u'\n').toUtf8()
            << QStringList{"Acme",
                           "    9.Name of Designated Government Entity(only if applicable): is empty",
                           "    10.Employer identification number (EIN): is empty",
                           "    15a.First Name of person to contact: is empty",
                           "    15b.Last Name of person to contact: is empty", box};
        // A member's name without its EIN, or the group's box ticked with
        // no member: what the form needs of the members is listed.
        cells[9] = "";
        // Position 92 is 90 + 2, the name of member 2. Only that member's EIN is then missed; the
        // empty first member is not asked for.
        cells[92] = "Beta Co";
        QTest::newRow("C every column, a member named without an EIN")
            << 1 << all << (cells.join(u'\t') + u'\n').toUtf8() << QStringList{"Acme", box, "    EIN2: is empty"};
        cells[92] = "";
        // With the group's box ticked at least one member is needed, so the first pair is reported
        // as empty and the other 29 are not.
        cells[21] = "1";
        QTest::newRow("C every column, the group's box ticked and no member")
            << 1 << all << (cells.join(u'\t') + u'\n').toUtf8()
            << QStringList{"Acme", box, "    Name1: is empty", "    EIN1: is empty"};
        // A row of more cells than the headings above it: a value held a
        // separator, and the values after it stand in other columns.
        QTest::newRow("B a tab too many in the street")
            << 0 << QList<int>{0, 1, 2, 3, 4}
            << QByteArray("Name\tEIN\tStreet\tCity\tState\nAcme\t12-3456789\t12 Elm St\tSuite 4\tDayton\tOH\n")
            << QStringList{"Acme", "    line 2 has 6 cells where the file's rows have 5: is there an unquoted tab in a "
                                   "value?"};
    }
    void errorListNamesEachFault()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, positions);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, errors);
        const ImportKind k = kind ? ImportKind::AleEmployer : ImportKind::GenEmployer;
        Answers a;
        // The run stops at the list, before anything is stored. The lines are compared as a whole,
        // so their order and any line too many count as well.
        a.continueErrors = false;
        a.file = m_env->writeFile(QStringLiteral("employer.txt"), bytes);
        const EmployerOutcome o = runEmployerImport(setup(k, Separator::Tab, caps(k, positions)), a);
        QCOMPARE(int(o.end), int(EmployerImportEnd::ErrorListCancelled));
        QCOMPARE(a.errorNames, errors);
    }

    // The employee imports' one rule for cells that give no value holds
    // here too: a count cut in two at an unquoted comma in a middle column
    // is not stored, the cells after it read in their own columns; an EIN
    // the spreadsheet showed in scientific notation is no EIN. Each is
    // listed with its column.
    void cellsThatGiveNoValue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");  // the field that is left empty
        QTest::addColumn<QString>("after");  // "field=value" of the column after it, read where it belongs
        QTest::addColumn<QString>("listed"); // in the error list
        // Five columns are chosen but the line has six cells. 1 and 200 together read as 1,200, so
        // they count as one cut value and neither is stored; 150 then moves back into the total's
        // column. Without that shift the total would be 200.
        QTest::newRow("C full-time count cut, the total after it")
            << 1 << QList<int>{0, 1, 2, 27, 28} << QByteArray("Acme,12-3456789,1 Elm St,1,200,150\n") << "AllCount"
            << "AllTotal=150"
            << "    Full Time Employee Count All 12 Months: line 1: the amount 1 and the cell after it, 200, read as "
               "1,200 written with a comma the file does not quote";
        // The notation keeps six digits, 1.23457, of a nine-digit number. The rest cannot be
        // worked out again, so the field is left empty rather than filled with 123457000.
        QTest::newRow("C EIN in scientific notation")
            << 1 << QList<int>{0, 1, 2} << QByteArray("Acme,1.23457E+08,1 Elm St\n") << "EIN" << "Street=1 Elm St"
            << "    2.Employer identification number (EIN): \"1.23457E+08\" is a number the spreadsheet showed in "
               "scientific notation";
        QTest::newRow("B EIN in scientific notation")
            << 0 << QList<int>{0, 1, 2} << QByteArray("Acme,1.23457E+08,1 Elm St\n") << "EIN" << "address=1 Elm St"
            << "    Employer identification number(EIN): \"1.23457E+08\" is a number the spreadsheet showed in "
               "scientific notation";
    }
    void cellsThatGiveNoValue()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, positions);
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        QFETCH(QString, after);
        QFETCH(QString, listed);
        const ImportKind k = kind ? ImportKind::AleEmployer : ImportKind::GenEmployer;
        Answers a;
        a.file = m_env->writeFile(QStringLiteral("employer.csv"), line);
        const EmployerOutcome o = runEmployerImport(setup(k, Separator::Comma, caps(k, positions)), a);
        QCOMPARE(int(o.end), int(EmployerImportEnd::Completed));
        // Only the beginning of the line is compared, since more text may follow the reason. The
        // list also holds the employer's name, so any entry may be the one.
        QVERIFY2(std::any_of(a.errorNames.cbegin(), a.errorNames.cend(), [&](const QString& e) { return e.startsWith(listed); }),
                 qPrintable(a.errorNames.join(u'\n')));
        CompanyDatabase db;
        QVERIFY(db.Init(o.path, false, false, false, QString()));
        auto value = [&](const QString& name) {
            return kind ? db.getCompanyALEInfo(0).fieldValue(name).toString() : db.getCompanyInfo(0).fieldValue(name).toString();
        };
        // A null and an empty QString compare as equal, so this holds for a field that was never
        // set as well as for one set to empty text.
        QCOMPARE(value(field), QString());
        QCOMPARE(value(after.section(u'=', 0, 0)), after.section(u'=', 1));
    }

    // A count is a whole number: a comma in one parts thousands only, so two
    // counts side by side before a column not chosen ("45,50") are each
    // stored in its own column, never read as one count cut in two.
    void countsBesideAColumnNotChosen_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("stored"); // "field=value"
        // The line again has one cell more than the chosen columns, as in the cut count above. But
        // a thousands comma needs three digits after it and "50" has two, so 45 and 50 stay two
        // counts and the last 1 belongs to the column not chosen.
        QTest::newRow("full-time and total counts")
            << QList<int>{0, 1, 2, 27, 28} << QByteArray("Acme,12-3456789,1 Elm St,45,50,1\n")
            << QStringList{"AllCount=45", "AllTotal=50"};
        // The chosen count comes last here, so the 12 after it has no column to go to. It must be
        // left out, not joined to the 60.
        QTest::newRow("forms filed, last chosen")
            << QList<int>{0, 1, 2, 20} << QByteArray("Acme,12-3456789,1 Elm St,60,12\n")
            << QStringList{"noofadd=60"};
    }
    void countsBesideAColumnNotChosen()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QByteArray, line);
        QFETCH(QStringList, stored);
        Answers a;
        a.file = m_env->writeFile(QStringLiteral("employer.csv"), line);
        const EmployerOutcome o =
            runEmployerImport(setup(ImportKind::AleEmployer, Separator::Comma, caps(ImportKind::AleEmployer, positions)), a);
        QCOMPARE(int(o.end), int(EmployerImportEnd::Completed));
        QVERIFY2(a.errorNames.isEmpty(), qPrintable(a.errorNames.join(u'\n')));
        CompanyDatabase db;
        QVERIFY(db.Init(o.path, false, false, false, QString()));
        for (const QString& s : stored)
            QCOMPARE(db.getCompanyALEInfo(0).fieldValue(s.section(u'=', 0, 0)).toString(), s.section(u'=', 1));
    }

    // Each row names one way for a run to fail, the title of the one box it may show, and the end
    // it must report. The number in the first column selects the matching change in the test
    // below.
    void refusalsLeaveNoFileAndNoCatalogueRow_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("end");
        QTest::newRow("existing file") << 0 << "Unable to Import" << int(EmployerImportEnd::FileExists);
        QTest::newRow("unwritable folder") << 1 << "Import Failed" << int(EmployerImportEnd::CreateFailed);
        QTest::newRow("duplicate name") << 2 << "alert Duplicate Company Warning." << int(EmployerImportEnd::DuplicateName);
        QTest::newRow("nameless, No") << 3 << "Import Error" << int(EmployerImportEnd::NamelessSkipped);
        // No title is expected, because the error list is put as a question of its own. Answers
        // keeps that in errorNames, not among the boxes shown.
        QTest::newRow("error list cancelled") << 4 << "" << int(EmployerImportEnd::ErrorListCancelled);
        QTest::newRow("not UTF-8") << 5 << "Unable to Import" << int(EmployerImportEnd::NoData);
        QTest::newRow("no name column") << 6 << "Unable to Import" << int(EmployerImportEnd::MissingCaption);
        QTest::newRow("cut inside a quote") << 7 << "Unable to Import" << int(EmployerImportEnd::NoData);
        QTest::newRow("cut before its last column") << 8 << "Unable to Import" << int(EmployerImportEnd::NoData);
        QTest::newRow("full disk") << 9 << "Import Failed" << int(EmployerImportEnd::CreateFailed);
    }
    // Starts from a setup and a file that would import, then spoils one thing per case. The checks
    // after the run are shared, so a new case needs a row, its change and, where its text matters,
    // a check at the end.
    void refusalsLeaveNoFileAndNoCatalogueRow()
    {
        QFETCH(int, what);
        QFETCH(QString, title);
        QFETCH(int, end);
        EmployerImportSetup s = setup(ImportKind::GenEmployer, Separator::Tab, caps(ImportKind::GenEmployer, {0, 2}));
        Answers a;
        QByteArray bytes = "Acme\t1 Elm St\n";
        const QString existing = s.yearFolder + QStringLiteral("Acme 2025.db");
        QByteArray existingBytes = "not ours";
        if (what == 0)
            QVERIFY(QFile::copy(m_env->writeFile(QStringLiteral("x"), existingBytes), existing));
        // The path leads through a plain file, so nothing can be created below it, even by root. A
        // folder that is merely read-only would not stop root.
        if (what == 1) {
            m_env->writeFile(QStringLiteral("plainfile"), "x");
            s.yearFolder = m_env->path(QStringLiteral("plainfile/")); // a folder nothing can be written in
        }
        if (what == 2) {
            // This database lies outside the year folder, so it does not count among the files
            // checked after the run. It is closed at the end of the block, before the search opens
            // it.
            const QString other = m_env->path(QStringLiteral("Other 2025.db"));
            CompanyDatabase db;
            QVERIFY(db.Init(other, false, false, true, QString()));
            CompanyGENInfo e;
            e.setName(QStringLiteral("Acme"));
            QVERIFY(db.insertCompanyInfo(e));
            s.catalogue = {{other, QStringLiteral("Other DB")}};
            bytes = " Acme \t1 Elm St\n"; // trimmed before the search
        }
        // The name is a single blank, which trimming leaves empty. The run then asks whether to go
        // on, and with no prepared answers it gets No.
        if (what == 3)
            bytes = " \t1 Elm St\n";
        if (what == 4) {
            bytes = "Acme\t\n"; // no street
            a.continueErrors = false;
        }
        // In UTF-8 the byte E9 opens a sequence of three bytes, and a tab cannot continue it. The
        // file must be refused as a whole rather than stored with a damaged name.
        if (what == 5)
            bytes = "Acm\xe9\t1 Elm\n";
        if (what == 6)
            s.selected = caps(ImportKind::GenEmployer, {2});
        // The comma inside the quotes does not end the cell, and the closing quote never comes.
        // Taking the street as far as it goes would store half an address unnoticed.
        if (what == 7) {
            s.separator = Separator::Comma;
            bytes = "Acme,\"1 Elm St, Suite";
        }
        if (what == 8)
            bytes = "Acme"; // no line end, the street column not reached
        // Declared outside the case's block so that the disk stays mounted through the run and the
        // checks at the end.
        std::unique_ptr<fw::test::SmallDisk> disk;
        if (what == 9) {
            disk = std::make_unique<fw::test::SmallDisk>(m_env->path(QStringLiteral("small")), 1024 * 1024);
            // Mounting needs rights that an ordinary user lacks. QSKIP leaves the function here
            // and skips this row alone; the other cases still count.
            if (!disk->mounted() || !disk->fill(4096))
                QSKIP("needs root to mount a small disk");
            s.yearFolder = disk->folder() + QLatin1Char('/');
        }
        // Written to the environment's own folder even in the full disk case, so that only the
        // database, and not the input, meets the lack of space.
        a.file = m_env->writeFile(QStringLiteral("e.txt"), bytes);
        const EmployerOutcome o = runEmployerImport(s, a);
        QCOMPARE(int(o.end), end);
        // The whole list is compared, so a second box, such as a completion message after the
        // refusal, would fail too.
        QCOMPARE(a.titles(), title.isEmpty() ? QStringList() : QStringList{title});
        QVERIFY(m_catalogued.isEmpty());
        const QStringList files = QDir(m_env->path(QStringLiteral("2025"))).entryList(QDir::Files);
        QCOMPARE(files, what == 0 ? QStringList{"Acme 2025.db"} : QStringList());
        if (what == 0) {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), existingBytes); // never opened as a database
        }
        // The alert must name the catalogue entry that already holds the employer, on a line of
        // its own, so that the user can find it.
        if (what == 2)
            QVERIFY(a.shown.first().contains(QLatin1String("\n\n    Other DB\n\n")));
        if (what == 7)
            QVERIFY2(a.shown.first().contains(QLatin1String("\"e.txt\" ends inside a quoted value")),
                     qPrintable(a.shown.first()));
        if (what == 8)
            QVERIFY2(a.shown.first().contains(QLatin1String("\"e.txt\" ends without a line end in line 1")),
                     qPrintable(a.shown.first()));
        if (what == 9) {
            // The true reason, with the folder; nothing made there.
            QVERIFY2(a.shown.first().contains(QLatin1String("disk is full"))
                         && a.shown.first().contains(disk->folder()),
                     qPrintable(a.shown.first()));
            // The reason is also checked as a value, since callers can act on that without reading
            // the message text.
            QCOMPARE(o.failure.reason, fw::Failure::Reason::DiskFull);
            QCOMPARE(QDir(disk->folder()).entryList(QDir::Files), QStringList());
        }
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file:
// moc's output must be compiled where the class is visible.
FW_TEST_GUILESS_MAIN(TestEmployerImport)
#include "tst_employerimport.moc"
