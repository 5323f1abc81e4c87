// Opening a record in any of the four editors, and an Update that changes
// nothing, leave the company file byte for byte as it was; an Update after
// one change stores that change alone. Records come as the editor stores
// them, as an import stores them and as an older file holds them; the file
// is read back with the sqlite3 program, apart from the program's own reads.
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/common/EditorBase.h"
#include "editors/forms/FormRules.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "import/ImportCaptions.h"
#include "tests/editors/gen/GenWorld.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include "tests/support/ChildProcess.h"
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

// Selects the record builder, the editor hook, the control names and the city column for a case. A
// new kind needs a branch in updateControlsOf, makeRecord, open and editedKindName, and a place in
// the list that cases() walks.
enum class EditedKind { AleEmployee, AleEmployer, GenEmployer, GenRecipient };
// Decides the form a record has before the baseline is read. Editor starts with a state such as
// Ohio-OH and is then stored once more through the window itself; an employer of Import origin
// gets the bare code, and OlderFile leaves the state empty.
enum class RecordOrigin { Editor, Import, OlderFile };

// Every value of every table but the file's own header row, as
// "table row column" -> the value as sqlite3 gives it (numbers and texts apart).
// Two runs of sqlite3 in all, the tables and then every table's rows: a run
// for each table made the test wait minutes on a busy machine.
QMap<QString, QString> fileValuesBySqlite(const QString& path)
{
    // Sorted by key, so differences are reported in a stable order: table, then row, then column.
    QMap<QString, QString> out;
    // Starts one sqlite3 process per call and hands it the SQL as input. It opens the file
    // read-only, so the reading cannot itself cause a difference. A failed run ends the test,
    // because an empty result would look like a file without values.
    const auto run = [&path](const QString& sql) {
        const fw::test::ProgramRun p = fw::test::runProgram(
            {QStringLiteral("sqlite3"), QStringLiteral("-readonly"), QStringLiteral("-json"), path}, sql.toUtf8());
        if (!p.ok())
            qFatal("sqlite3: %s", p.err.constData());
        return QString::fromUtf8(p.out);
    };
    const QJsonArray tables = QJsonDocument::fromJson(
        run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'database';\n")).toUtf8())
                                  .array();
    // Each table's rows follow a line of its own naming it (JSON lines start
    // with a bracket or a brace); a table without rows prints none.
    const QLatin1String mark("#table ");
    // The script puts a marker line before the rows of each table, as in "#table companies_B", so
    // one run can be taken apart again by table.
    QString script;
    for (const QJsonValue& t : tables) {
        const QString table = t.toObject().value(QStringLiteral("name")).toString();
        // The alias gives the row id a known name: where a table has an integer primary key,
        // SQLite may report a plain rowid under that key's column name. Both arguments go in at
        // once, and the second fills two places.
        script += QStringLiteral(".print '%1%2'\nSELECT rowid AS row_id_, * FROM \"%2\" ORDER BY rowid;\n").arg(mark, table);
    }
    // The newline after the last line leaves an empty item at the end, which the loop below steps
    // over.
    const QStringList lines = run(script).split(QLatin1Char('\n'));
    // The loop has no step of its own: i moves on past an empty line or past a table's whole
    // block.
    for (qsizetype i = 0; i < lines.size();) {
        if (lines.at(i).isEmpty()) {
            ++i;
            continue;
        }
        if (!lines.at(i).startsWith(mark))
            qFatal("sqlite3 printed rows of no table: %s", qPrintable(lines.at(i)));
        const QString table = lines.at(i).mid(mark.size());
        QString json;
        // Starts after the marker and stops on the next one without consuming it, so the outer
        // loop finds i standing on the following table.
        for (++i; i < lines.size() && !lines.at(i).startsWith(mark); ++i)
            json += lines.at(i) + QLatin1Char('\n');
        // Has to come before the parse: empty text is a JSON error to Qt and would end the test
        // for a table that merely has no rows.
        if (json.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8(), &error).array();
        if (error.error != QJsonParseError::NoError)
            qFatal("sqlite3 rows of %s: %s", qPrintable(table), qPrintable(error.errorString()));
        for (const QJsonValue& r : rows) {
            const QJsonObject row = r.toObject();
            // Read as a 64-bit integer, so a large row id does not pass through a double and lose
            // digits.
            const QString id = QString::number(row.value(QStringLiteral("row_id_")).toInteger());
            // The row id is already part of the key and is left out as a value. A value is wrapped
            // in an array because QJsonDocument is built from an array or an object here; text 5
            // then becomes ["5"], number 5 becomes [5] and null becomes [null], three different
            // strings.
            for (auto it = row.begin(); it != row.end(); ++it)
                if (it.key() != QLatin1String("row_id_"))
                    out.insert(table + QLatin1Char(' ') + id + QLatin1Char(' ') + it.key(),
                               QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)));
        }
    }
    return out;
}

// The keys whose values differ, or that only one side has.
QStringList valuesChanged(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList out;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key(), QStringLiteral("<none>")) != it.value())
            out << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ")
                       + after.value(it.key(), QStringLiteral("<none>"));
    // Keys found on both sides were compared above, so this pass looks just at keys the earlier
    // state lacked.
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            out << it.key() + QStringLiteral(": <none> -> ") + it.value();
    return out;
}

// Object names by which the test finds the city field and the Update button. The pointers refer to
// string literals, so they stay valid when the struct is returned by value.
struct UpdateControls {
    const char* city;
    const char* update;
    const char* cityColumn; // "table column" of the city
};

// The spelling of the column matters, because keys are compared with case: the 1095-C table has
// City where the other three have city. The single space lets the test split table from column.
UpdateControls updateControlsOf(EditedKind k)
{
    switch (k) {
    case EditedKind::AleEmployee: return {"City", "UpdateBtn", "recipient_C_1 City"};
    case EditedKind::AleEmployer: return {"City", "UpdateBtn", "companies_C_1 city"};
    case EditedKind::GenEmployer: return {"City_town_txt", "UpdateEmpr_P", "companies_B city"};
    case EditedKind::GenRecipient: return {"City", "UpdateEmp_P", "recipient_B_1 city"};
    }
    return {};
}

// Holds one case's company file and the keys of its records, -1 until stored. The constructor
// stores both employers, makeRecord then sets key, and open needs that key; values reads the file
// at whatever point it is called.
struct UpdateWorld : genworld::World {
    int aleEmployer = -1, genEmployer = -1, key = -1;

    // A 1094-C employer and a 1094-B employer, both passing their rules.
    UpdateWorld()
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
        c.setContactPhone(QStringLiteral("937-555-0100"));
        // A fixture that cannot be stored ends the run at once, since the cases after it would
        // compare the wrong file. Inserting also puts the new key into c, which is why getPK is
        // read afterwards.
        if (!db().insertCompanyALEInfo(c))
            qFatal("1094-C employer");
        aleEmployer = c.getPK();
        genEmployer = addEmployer();
        // As after an employer window was closed once: the employer windows
        // check the employer as they open it.
        main.session.setChecksEmployerOnOpening(true);
    }

    // One employee or recipient stored by the employee import of a comma file.
    int imported(fw::import::ImportKind kind, int employer, const QList<int>& columns, const QByteArray& line)
    {
        using namespace fw::import;
        const QString file = env.path(QStringLiteral("import.csv"));
        QFile f(file);
        // The expected length is the line plus two bytes for the line end, so a line of 60 bytes
        // must report 62 written. Opening for writing empties an import.csv left from before.
        if (!f.open(QIODevice::WriteOnly) || f.write(line + "\r\n") != line.size() + 2)
            qFatal("import file");
        // Closed before the import starts, so buffered bytes have reached the file that the import
        // opens by its path.
        f.close();
        EmployeeImportSetup setup;
        setup.kind = kind;
        setup.separator = Separator::Comma;
        // The positions index the caption list of this kind, and their order must be that of the
        // fields in the line: eight positions go with the eight fields of both lines used below.
        for (int p : columns)
            setup.selected << fw::import::captions(kind).at(p);
        setup.employerKey = employer;
        setup.selectedCompanies = {employer};
        ScriptedQuestions q;
        q.file = file;
        // Exactly one stored record is accepted; a line that was skipped would leave the case
        // without the record it is about.
        if (runEmployeeImport(db(), setup, q).stored != 1)
            qFatal("import");
        // The key is looked up afterwards because the import returns a count. The last record in
        // the employer's list is taken, and an empty list gives -1, which the test refuses before
        // it opens a window.
        if (kind == ImportKind::AleEmployee) {
            const QList<RecipientALEInfo> all = db().getALERecipients(employer);
            return all.isEmpty() ? -1 : all.last().getPK();
        }
        const QList<RecipientGENInfo> all = db().getGENRecipients(employer);
        return all.isEmpty() ? -1 : all.last().getPK();
    }

    // The record the case edits, stored with the verdict the rules give it.
    void makeRecord(EditedKind kind, RecordOrigin origin)
    {
        // The employees and recipients an import made come from the import itself.
        if (origin == RecordOrigin::Import && kind == EditedKind::AleEmployee) {
            // The line carries the state in lower case and the zip as nine digits without a dash,
            // so the file holds whatever form the import gives them, and opening the editor must
            // leave that form alone.
            key = imported(fw::import::ImportKind::AleEmployee, aleEmployer, {0, 2, 3, 4, 5, 6, 7, 10},
                           "Ann,Lee,1 Main St,Akron,oh,443011234,123-45-6789,1A");
            main.listed = {key};
            return;
        }
        if (origin == RecordOrigin::Import && kind == EditedKind::GenRecipient) {
            key = imported(fw::import::ImportKind::GenEmployee, genEmployer, {0, 2, 3, 4, 5, 6, 7, 9},
                           "Bo,Ray,1 Elm Rd,Austin,tx,733011234,123-45-6789,B");
            main.listed = {key};
            return;
        }
        // Both are false for a record in the editor's own form. Employers do not come from a file
        // here: their imported form is made by writing a bare state code over the full one.
        const bool import = origin == RecordOrigin::Import, older = origin == RecordOrigin::OlderFile;
        switch (kind) {
        case EditedKind::AleEmployee: {
            RecipientALEInfo r;
            r.setCompany_FK(aleEmployer);
            r.setName(QStringLiteral("Ann"));
            r.setLName(QStringLiteral("Lee"));
            r.setSSN(QStringLiteral("123-45-6789"));
            r.setStreet(QStringLiteral("1 Main St"));
            r.setCity(QStringLiteral("Akron"));
            r.setState(older ? QStringLiteral("") : import ? QStringLiteral("oh") : QStringLiteral("Ohio-OH"));
            r.setZip(import ? QStringLiteral("443011234") : QStringLiteral("44301"));
            r.setCountry(QStringLiteral("US"));
            // An import without the column, and an older file, leave no start month.
            r.setStartMonth(origin == RecordOrigin::Editor ? 1 : -1);
            r.setEmployeeAge_n(-1);
            r.setAllOffCov(QStringLiteral("1E"));
            r.setAllEmpShare(12345);
            if (import)
                for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
                    r.setFieldValue(QLatin1String(m) + QStringLiteral("OffCov"), QStringLiteral("None"));
            // Asked after the last field is set, since the verdict depends on the fields. It is
            // true when the rules return no errors and is stored with the record, so the baseline
            // already holds it.
            r.setValidated(fw::rules::check1095C(r).isEmpty());
            if (!db().insertALERecipientInfo(r))
                qFatal("1095-C employee");
            key = r.getPK();
            main.listed = {key};
            break;
        }
        case EditedKind::AleEmployer: {
            // The constructor has stored this employer already, so it is read back, altered and
            // updated under the same key rather than inserted a second time.
            CompanyALEInfo c = db().getCompanyALEInfo(aleEmployer);
            if (import)
                c.setState(QStringLiteral("OH"));
            if (older)
                c.setState(QStringLiteral(""));
            c.setNoOFAdd(-1);
            c.setValidated(fw::rules::check1094C(c).isEmpty());
            if (!db().updateCompanyALEInfo(c))
                qFatal("1094-C employer");
            key = aleEmployer;
            break;
        }
        case EditedKind::GenEmployer: {
            // As with the other employer, the stored record is altered in place; its verdict is
            // worked out after the state has changed.
            CompanyGENInfo c = db().getCompanyInfo(genEmployer);
            if (import)
                c.setState(QStringLiteral("de"));
            if (older)
                c.setState(QStringLiteral(""));
            c.setValidated(fw::rules::check1094B(c).isEmpty());
            if (!db().updateCompanyInfo(c))
                qFatal("1094-B employer");
            key = genEmployer;
            break;
        }
        case EditedKind::GenRecipient: {
            RecipientGENInfo r;
            r.setCompany_FK(genEmployer);
            r.setName(QStringLiteral("Bo"));
            r.setLName(QStringLiteral("Ray"));
            r.setSSN(QStringLiteral("123-45-6789"));
            r.setStreet(QStringLiteral("1 Elm Rd"));
            r.setCity(QStringLiteral("Austin"));
            r.setState(older ? QStringLiteral("") : import ? QStringLiteral("tx") : QStringLiteral("Texas-TX"));
            r.setCountry(QStringLiteral("US"));
            r.setZip(import ? QStringLiteral("733011234") : QStringLiteral("73301"));
            r.setPolicyOrigin(QStringLiteral("B"));
            RecipientGENInfo1 sponsor;
            // The sponsor part as imports and older files keep it: no sponsor
            // named, the country US.
            sponsor.setSCountry(QStringLiteral("US"));
            // The rules look at recipient and sponsor together, so the sponsor's country has to be
            // set before they are asked.
            r.setValidated(fw::rules::check1095B(r, sponsor).isEmpty());
            // One call stores both parts, and the recipient's new key is read from r afterwards.
            if (!db().insertGENRecipientInfoImportPrioryears(r, sponsor))
                qFatal("1095-B recipient");
            key = r.getPK();
            main.listed = {key};
            break;
        }
        }
    }

    // Makes and shows the editor for the stored record. The caller owns the window and deletes it;
    // a null result is passed on for the caller to check.
    QWidget* open(EditedKind kind)
    {
        const bool ale = kind == EditedKind::AleEmployee || kind == EditedKind::AleEmployer;
        const bool employer = kind == EditedKind::AleEmployer || kind == EditedKind::GenEmployer;
        // The base supplies the remaining settings of the choice; employer and record are replaced
        // just below with this world's keys.
        fw::EditorChoice choice = World::choice(true, -1, -1);
        choice.employer = ale ? aleEmployer : genEmployer;
        // For an employer editor the record is the employer itself, so both keys are the same.
        choice.record = employer ? choice.employer : key;
        // The gen hook fills two makers in one call, the employer's first and the recipient's
        // second. Swapping the arguments puts the wanted maker into make and the unwanted one into
        // other.
        fw::EditorMaker make, other;
        switch (kind) {
        case EditedKind::AleEmployee: installAleEmployeeEditor(make); break;
        case EditedKind::AleEmployer: installAleEmployerEditorHook(make); break;
        case EditedKind::GenEmployer: fw::gen::installGenEditorHooks(make, other); break;
        case EditedKind::GenRecipient: fw::gen::installGenEditorHooks(other, make); break;
        }
        QWidget* w = make(choice);
        if (w)
            w->show();
        return w;
    }

    // Reads by path from a separate process while the world keeps its own connection, so it sees
    // what has been committed to the file.
    QMap<QString, QString> values() { return fileValuesBySqlite(db().filePath()); }
};

QString editedKindName(EditedKind k)
{
    switch (k) {
    case EditedKind::AleEmployee: return QStringLiteral("1095-C");
    case EditedKind::AleEmployer: return QStringLiteral("1094-C");
    case EditedKind::GenEmployer: return QStringLiteral("1094-B");
    case EditedKind::GenRecipient: return QStringLiteral("1095-B");
    }
    return {};
}

} // namespace

// Lets the enums travel through QTest's data table, in addColumn and QFETCH. The macro must stand
// outside the unnamed namespace, as it specializes a Qt template.
Q_DECLARE_METATYPE(EditedKind)
Q_DECLARE_METATYPE(RecordOrigin)

class TestUnchangedUpdate : public QObject {
    Q_OBJECT

    static void cases()
    {
        QTest::addColumn<EditedKind>("kind");
        QTest::addColumn<RecordOrigin>("origin");
        // Four kinds with three origins make twelve rows. The values streamed into a row follow
        // the order of the columns: kind, then origin.
        for (EditedKind k : {EditedKind::AleEmployee, EditedKind::AleEmployer, EditedKind::GenEmployer, EditedKind::GenRecipient}) {
            QTest::newRow(qPrintable(editedKindName(k) + QStringLiteral(" made by the editor"))) << k << RecordOrigin::Editor;
            QTest::newRow(qPrintable(editedKindName(k) + QStringLiteral(" made by an import"))) << k << RecordOrigin::Import;
            QTest::newRow(qPrintable(editedKindName(k) + QStringLiteral(" of an older file"))) << k << RecordOrigin::OlderFile;
        }
    }

    // Update; the error list, when the record does not pass, is gone on from.
    static void update(UpdateWorld& world, QWidget* w, EditedKind kind)
    {
        // Queued before the click, because a modal window runs inside the click and would
        // otherwise find no answer waiting.
        world.platform().answerModal([](QWidget* dialog) {
            genworld::button(dialog, "ContinueAnyway")->click();
            return -1;
        });
        genworld::button(w, updateControlsOf(kind).update)->click();
    }

private slots:
    void cleanup()
    {
        // Runs after each row, also a failed one, so the next world does not start with a message
        // box service left over from this one.
        fw::setMessageBoxService(nullptr);
    }

    void openingAndAnUnchangedUpdateWriteNothing_data() { cases(); }
    void openingAndAnUnchangedUpdateWriteNothing()
    {
        QFETCH(EditedKind, kind);
        QFETCH(RecordOrigin, origin);
        UpdateWorld world;
        world.makeRecord(kind, origin);
        // Stops a case whose import stored a record that could not be found again, where the key
        // is still -1.
        QVERIFY(world.key >= 0);
        if (origin == RecordOrigin::Editor) {
            // Stored once by the editor itself, after a change.
            QPointer<QWidget> w = world.open(kind);
            QVERIFY(w);
            // Kent differs from the city the record was built with, so this Update has something
            // to store and the row takes the form the window writes.
            genworld::typeInto(w, QLatin1String(updateControlsOf(kind).city), QStringLiteral("Kent"));
            update(world, w, kind);
            // Carries out pending deleteLater calls first. If the window has disposed of itself,
            // the QPointer is null by then and the delete below does nothing; otherwise the delete
            // ends it.
            editortest::runDeferredDeletes();
            delete w;
        }
        // The one baseline for the three comparisons below. It stays valid through them because
        // the first two steps must leave the file equal to it.
        const QMap<QString, QString> before = world.values();

        // Opened and closed.
        {
            QPointer<QWidget> w = world.open(kind);
            QVERIFY(w);
            delete w;
        }
        // Compared after the window is deleted, so a write made while closing counts as well as
        // one made while opening.
        QStringList diff = valuesChanged(before, world.values());
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("opening wrote:\n") + diff.join(QLatin1Char('\n'))));

        // An Update with nothing changed.
        QPointer<QWidget> w = world.open(kind);
        QVERIFY(w);
        update(world, w, kind);
        editortest::runDeferredDeletes();
        delete w;
        diff = valuesChanged(before, world.values());
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("Update wrote:\n") + diff.join(QLatin1Char('\n'))));

        // One change stores that change alone.
        w = world.open(kind);
        QVERIFY(w);
        // Xenia is in none of the records, so typing it changes the city whatever the kind and
        // origin.
        genworld::typeInto(w, QLatin1String(updateControlsOf(kind).city), QStringLiteral("Xenia"));
        update(world, w, kind);
        editortest::runDeferredDeletes();
        delete w;
        diff = valuesChanged(before, world.values());
        // Exactly one value may differ. A state respelled, a zip reformatted or a verdict flipped
        // along with the city would make the list longer and fail the case.
        QVERIFY2(diff.size() == 1, qPrintable(QStringLiteral("one change stored:\n") + diff.join(QLatin1Char('\n'))));
        const QString column = QString::fromLatin1(updateControlsOf(kind).cityColumn);
        // For "recipient_C_1 City" the line must start with "recipient_C_1 ", contain " City: "
        // and end with ["Xenia"], as in: recipient_C_1 1 City: ["Akron"] -> ["Xenia"]. The row
        // number between table and column is left open.
        QVERIFY2(diff.first().startsWith(column.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' '))
                     && diff.first().contains(QLatin1Char(' ') + column.section(QLatin1Char(' '), 1) + QStringLiteral(": "))
                     && diff.first().endsWith(QStringLiteral("[\"Xenia\"]")),
                 qPrintable(diff.join(QLatin1Char('\n'))));
    }
};

// The moc file is included below because the test class is declared in this source file and not in
// a header.
FW_TEST_MAIN(TestUnchangedUpdate)
#include "tst_unchangedupdate.moc"
