/*
 * Checks CompanyDatabase against real SQLite files: ones it creates, ones of older schema versions
 * it must bring up to date, and ones it must refuse. The usual path is makeFixture to write a file
 * of a given version, execOn to add rows, Init to open and upgrade it, then layoutOf against
 * expectedLayout and valueOf for the data. The speed tests keep the file open instead, catch the
 * SQL that CompanyDatabase runs through SQLite's trace hook, and ask the query planner which index
 * that SQL would use. Each run builds its own TestEnv and file, so no test depends on another or
 * on their order.
 */
#include "storage/company/CompanyDatabase.h"
#include "records/FiledStatements.h"
#include "records/KeptEFiles.h"
#include "records/RulesVersion.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <sqlite3.h>
#include <QtTest>
#include <algorithm>

using fw::test::TestEnv;
using namespace fwtest;

// Qt Test calls the private slots one by one. A slot whose name ends in _data supplies rows to the
// slot of the same name, which then runs once per row and takes its values with QFETCH; the column
// names and types in the two must agree.
class TestCompanySchema : public QObject {
    Q_OBJECT
private slots:
    // Creates a file with Init, closes it, and then judges it from outside: first the layout as a
    // whole, then a few spellings, then the rows a new file starts with. A schema change has to be
    // matched here and in the expected layout.
    void newFileHasTheFormatLayoutAndRows()
    {
        TestEnv env;
        // Stays in scope to the end of the test, so the last check, that no call was recorded,
        // covers the creation and the closing too.
        RecordingBoxes boxes;
        const QString path = env.path(QStringLiteral("New 2025.db"));
        CompanyDatabase cdb;
        // The name given here, "New", does not end up in the database table: the name column is
        // expected to be empty further down.
        QVERIFY(cdb.Init(path, false, true, true, QStringLiteral("New")));
        QVERIFY(cdb.IsReady());
        cdb.Close();

        // layoutOf gives one line per object: indexes start with "index ", tables with their name
        // and a colon. The counts and the loop over the tables below rely on that form.
        const QStringList layout = layoutOf(path);
        COMPARE_LAYOUT(layout, expectedLayout(CompanyDatabase::kCurrentVersion));
        // The counts the format names, as a second check on the transcription:
        // its nine indexes, the program's read indexes and its e-files' two
        // beside them, 26 tables and the e-files' two.
        const QStringList indexes = layout.filter(QRegularExpression(QStringLiteral("^index ")));
        // Nine indexes belong to the format, readIndexes() lists those added for the program's
        // reads, and the last two belong to the e-file tables. Adding an index of another kind
        // changes one of these three terms.
        QCOMPARE(indexes.size(), 9 + readIndexes().size() + 2);
        // The pattern can match eleven names: B or C, table 2 or 3, and Recipient or Company give
        // eight, the two list indexes make ten, and the e-file forms' index is the eleventh. The
        // space after "Index" ends the name, so a longer name does not slip in.
        QCOMPARE(indexes.filter(QRegularExpression(QStringLiteral(
                                    "^index (Rec[BC]([23](Recipient|Company)|1List)|EFileRunFormsRecipient)Index ")))
                     .size(),
                 readIndexes().size());
        // What is not an index is a table, so this is the 26 tables of the format plus the two for
        // e-files.
        QCOMPARE(layout.size() - indexes.size(), 28);
        auto columnCount = [&](const QString& table) {
            return int(valueOf(path, QStringLiteral("select count(*) from pragma_table_info(?)"), {table}).toInt());
        };
        // These widths are written out by hand instead of being computed from the expected layout,
        // so a column missing from both the schema and the expectation is still noticed.
        QCOMPARE(columnCount(QStringLiteral("companies_C_1")), 41);
        QCOMPARE(columnCount(QStringLiteral("recipient_B_2")), 327);
        QCOMPARE(columnCount(QStringLiteral("recipient_C_3")), 327);
        QCOMPARE(columnCount(QStringLiteral("companies_C_2")), 80);
        QCOMPARE(columnCount(QStringLiteral("transmitter")), 24);

        fw::sql::Database db;
        QVERIFY(db.open(path, fw::sql::Database::Mode::ReadOnly));
        // Declared spellings that the upper-cased layout cannot show.
        const QString transmitterSql =
            db.scalar(QStringLiteral("select sql from sqlite_master where name = 'transmitter'")).toString();
        // sqlite_master keeps the type as it was typed in the create statement, and contains() is
        // case-sensitive, so the pair of checks pins the lower-case "int".
        QVERIFY(transmitterSql.contains(QLatin1String("file_size int")));
        QVERIFY(!transmitterSql.contains(QLatin1String("file_size INT")));
        // The comma is part of the search, so "TEXT," would not match. The spelling matters to
        // SQLite: a declared type with none of the words it knows gets NUMERIC affinity, while
        // TEXT gets text affinity.
        QVERIFY(db.scalar(QStringLiteral("select sql from sqlite_master where name = 'companies_C_1'"))
                    .toString().contains(QLatin1String("DesignCountry TEX,")));
        // The table must hold exactly one row: this next() has to succeed and the one after the
        // column checks has to fail.
        fw::sql::Statement row = db.prepare(QStringLiteral("select * from database"));
        QVERIFY(row.next());
        QCOMPARE(row.toInt(QStringLiteral("pk")), 0);
        QCOMPARE(row.toInt(QStringLiteral("current_version")), CompanyDatabase::kCurrentVersion);
        QCOMPARE(row.toInt(QStringLiteral("in_use")), 0);
        QCOMPARE(row.toInt(QStringLiteral("year")), 0);
        // Qt treats a null QString and an empty one as equal, so this accepts an empty text in the
        // column.
        QCOMPARE(row.value(row.columnIndex(QStringLiteral("name"))), QVariant(QString()));
        QCOMPARE(row.toInt(QStringLiteral("isBackup")), 0);
        // NULL is asked for by itself, since SQLite hands out a NULL read as a number as 0 and the
        // two could not be told apart with toInt. Files upgraded from version 18 are expected to
        // have NULL here as well.
        QVERIFY(row.isNull(row.columnIndex(QStringLiteral("Test_File"))));
        // A file made now: its marks are set by these rules.
        QCOMPARE(row.toInt(QStringLiteral("rules_version")), fw::kRulesVersion);
        QVERIFY(!row.next());

        // Ordered by pk because the rows are compared as a list, and without the order SQLite may
        // return them in any sequence.
        fw::sql::Statement logins = db.prepare(QStringLiteral("select pk, userType, name, password, fontSize from logins order by pk"));
        QStringList rows;
        while (logins.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5").arg(logins.toInt(0)).arg(logins.toInt(1)).arg(logins.text(2),
                                                        fwDatabase::Decrypt(logins.text(3))).arg(logins.toInt(4));
        QCOMPARE(rows, (QStringList{QStringLiteral("0 1 kqt3862 kqt3862 14"), QStringLiteral("1 1 Ambient Ambient 14")}));
        // The check above decrypts the passwords, and would not by itself show how they are
        // stored. This one looks for the plain words in the column and must find none.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from logins where password in (?, ?)"),
                           {QStringLiteral("kqt3862"), QStringLiteral("Ambient")}).toInt(), 0);

        // Apart from database and logins, a new file's tables must be empty. The layout drives the
        // loop, so a table added to the schema is covered without a change here.
        for (const QString& line : layout) {
            if (line.startsWith(QLatin1String("index ")))
                continue;
            // A table's line begins "name:", so the part before the first colon is the name. It is
            // joined into the SQL below because a table name in a from clause cannot be bound.
            const QString table = line.left(line.indexOf(QLatin1Char(':')));
            if (table == QLatin1String("database") || table == QLatin1String("logins"))
                continue;
            QVERIFY2(db.scalar(QStringLiteral("select count(*) from ") + table).toInt() == 0, qPrintable(table));
        }
        // A key that exists already is refused.
        QVERIFY(!db.exec(QStringLiteral("insert into logins (pk, name) values (0, 'x')")));
        QVERIFY(boxes.calls.isEmpty());
    }

    // Init's second argument switches the in-use checking on. With it the file is marked while it
    // is open, and Close has to take the mark off again.
    void newFileWithInUseCheckingMarksItInUse()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("a.db"));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, true, true, true, QString()));
        // valueOf is given the path, not the open object, so the mark has to be in the file by the
        // time Init returns, where another user of it would see it.
        QCOMPARE(valueOf(path, QStringLiteral("select in_use from database")).toInt(), 1);
        cdb.Close();
        QCOMPARE(valueOf(path, QStringLiteral("select in_use from database")).toInt(), 0);
    }

    // Each row is a starting version and the columns to leave out of the fixture, written
    // "table.column". The version 5 rows cover files that have some, none or all of the four
    // columns, so the upgrade has to look at what is there and cannot go by the version number
    // alone.
    void upgradeEndsAtTheNewLayout_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("leaveOut");
        const QStringList none;
        QTest::newRow("v1") << 1 << none;
        QTest::newRow("v4") << 4 << none;
        QTest::newRow("v5 complete") << 5 << none;
        QTest::newRow("v5 no B Orig_SubmissionID") << 5 << QStringList{QStringLiteral("companies_B.Orig_SubmissionID")};
        QTest::newRow("v5 no C Orig_SubmissionID") << 5 << QStringList{QStringLiteral("companies_C_1.Orig_SubmissionID")};
        QTest::newRow("v5 no ReSubmit1") << 5 << QStringList{QStringLiteral("transmitter.ReSubmit1")};
        QTest::newRow("v5 no OrgRecipitId") << 5 << QStringList{QStringLiteral("transmitter.OrgRecipitId")};
        QTest::newRow("v5 none of them")
            << 5 << QStringList{QStringLiteral("companies_B.Orig_SubmissionID"), QStringLiteral("companies_C_1.Orig_SubmissionID"),
                                QStringLiteral("transmitter.ReSubmit1"), QStringLiteral("transmitter.OrgRecipitId")};
        QTest::newRow("v10") << 10 << none;
        QTest::newRow("v14") << 14 << none;
        QTest::newRow("v18") << 18 << none;
        QTest::newRow("v19") << 19 << none;
        QTest::newRow("v20") << 20 << none;
    }

    // Whatever version a file starts from, opening it must end at the same layout as a newly
    // created file, with the version recorded, the logins not doubled and no box shown.
    void upgradeEndsAtTheNewLayout()
    {
        QFETCH(int, version);
        QFETCH(QStringList, leaveOut);
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path(QStringLiteral("old.db"));
        // The fixture's layout is compared with the current one before Init. Below
        // kRulesVersionKept, or with columns left out, the two must differ; otherwise the check
        // after the upgrade could pass without a step having done anything.
        makeFixture(path, version, leaveOut);
        // The last step that adds a column keeps the rules' version.
        QCOMPARE(layoutOf(path) == expectedLayout(CompanyDatabase::kCurrentVersion, false),
                 version >= CompanyDatabase::kRulesVersionKept && leaveOut.isEmpty());

        CompanyDatabase cdb;
        // Opened with in-use checking on, as a user would, so the upgrade is tested together with
        // the marking.
        QVERIFY(cdb.Init(path, true, true, true, QString()));
        cdb.Close();
        // A transmitter that lacks only ReSubmit1 gets it after OrgRecipitId.
        if (leaveOut == QStringList{QStringLiteral("transmitter.ReSubmit1")})
            COMPARE_LAYOUT(unordered(layoutOf(path)), unordered(expectedLayout(CompanyDatabase::kCurrentVersion)));
        else
            COMPARE_LAYOUT(layoutOf(path), expectedLayout(CompanyDatabase::kCurrentVersion));
        QCOMPARE(valueOf(path, QStringLiteral("select current_version from database")).toInt(), CompanyDatabase::kCurrentVersion);
        // The steps must not add the logins again to a file that has them: two before, two after.
        QCOMPARE(valueOf(path, QStringLiteral("select count(*) from logins")).toInt(), 2);
        QVERIFY(boxes.calls.isEmpty());
    }

    // Pairs a statement with the index SQLite should pick for it: four reads of a person's child
    // rows by the person's key, and two deletes by the employer's key. The key columns are spelled
    // differently from table to table, which SQLite ignores.
    void childRowReadsUseTheReadIndexes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("1095-B covered") << "select * from recipient_B_2 where recipient_B_1_FK = ?" << "RecB2RecipientIndex";
        QTest::newRow("1095-B sponsor") << "select * from recipient_B_3 where recipient_B_1_FK = ?" << "RecB3RecipientIndex";
        QTest::newRow("1095-C monthly") << "select * from recipient_C_2 where Rec_C_1_FK = ?" << "RecC2RecipientIndex";
        QTest::newRow("1095-C covered") << "select * from recipient_C_3 where Rec_C_1_FK = ?" << "RecC3RecipientIndex";
        QTest::newRow("1095-B employer delete") << "delete from recipient_B_2 where company_FK = ?" << "RecB2CompanyIndex";
        QTest::newRow("1095-C employer delete") << "delete from recipient_C_3 where Company_FK = ?" << "RecC3CompanyIndex";
    }

    // Asks the planner on the connection Init opened, so it checks two things at once: that
    // opening added the index to a file without it, and that SQLite chooses that index for the
    // statement.
    void childRowReadsUseTheReadIndexes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        TestEnv env;
        // A current file written without the indexes (an older program's)
        // gets them when it is opened.
        const QString path = env.path(QStringLiteral("current.db"));
        makeFixture(path, CompanyDatabase::kCurrentVersion);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        // EXPLAIN QUERY PLAN only describes the statement. The deletes remove nothing, and the ?
        // can stay unbound.
        fw::sql::Statement plan = cdb.db().prepare(QStringLiteral("explain query plan ") + sql);
        QStringList details;
        while (plan.next())
            details << plan.text(QStringLiteral("detail"));
        // The plan's text reads "USING INDEX" followed by the index name, so both renaming an
        // index and the planner's choosing another one fail here. The whole plan is printed on
        // failure to show what was chosen instead.
        QVERIFY2(details.join(QLatin1Char(' ')).contains(QStringLiteral("USING INDEX ") + index), qPrintable(details.join(';')));
        cdb.Close();
    }

    // The main window's lists come out of their index in order (name, then
    // key) in both directions: no sorter, which spills a long list to a
    // temporary file, and people of one name in the same order every time.
    void listsReadAlongTheirIndex_data()
    {
        // The family is passed as a number and cast to fw::FormFamily in the test: 1 is the 1095-C
        // family (ALE) and 0 the 1095-B one. A sortOrder of 0 is ascending, 1 descending.
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<QString>("index");
        QTest::newRow("1095-B ascending") << 0 << 0 << "RecB1ListIndex";
        QTest::newRow("1095-B descending") << 0 << 1 << "RecB1ListIndex";
        QTest::newRow("1095-C ascending") << 1 << 0 << "RecC1ListIndex";
        QTest::newRow("1095-C descending") << 1 << 1 << "RecC1ListIndex";
    }
    // Stores four people, reads the list with the trace on, and checks both the order that came
    // back and the plan of the very query that produced it. Checking a copy of the SQL kept in the
    // test would miss a later change to the real query.
    void listsReadAlongTheirIndex()
    {
        QFETCH(int, family);
        QFETCH(int, sortOrder);
        QFETCH(QString, index);
        TestEnv env;
        // A file written without the index (an older program's) gets it when opened.
        const QString path = env.path(QStringLiteral("current.db"));
        makeFixture(path, CompanyDatabase::kCurrentVersion);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        QList<int> keys; // the same name three times, then one before it
        // "adams" is in lower case on purpose. Byte by byte, "a" sorts after "Z" and it would come
        // last; it is expected first, so the list's order must ignore case.
        for (const char* last : {"Zorn", "Zorn", "Zorn", "adams"}) {
            if (family == 1) {
                RecipientALEInfo r;
                r.setName(QStringLiteral("Ann"));
                r.setLName(QLatin1String(last));
                r.setCompany_FK(0);
                QVERIFY(cdb.insertALERecipientInfo(r));
                // The insert writes the new row's key back into the object, which is where the
                // expected order gets its keys from.
                keys << r.getPK();
            } else {
                RecipientGENInfo r;
                r.setName(QStringLiteral("Ann"));
                r.setLName(QLatin1String(last));
                r.setCompany_FK(0);
                RecipientGENInfo1 sponsor;
                // The sponsor is stored by a second call that needs the key the first one
                // assigned. The && keeps them in order: r.getPK() is not evaluated until the first
                // insert has succeeded.
                QVERIFY(cdb.insertGENRecipientInfo(r) && cdb.insertGENRecipientInfo_2(r, sponsor, r.getPK()));
                keys << r.getPK();
            }
        }
        QStringList run;
        // The hook is called as each statement starts, with the statement in its third argument.
        // The lambda has to be captureless to serve as a C callback, so the list travels through
        // the context pointer. sqlite3_sql returns the text with its placeholders unfilled, which
        // is what the explain below needs.
        sqlite3_trace_v2(
            cdb.db().handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* stmt, void*) {
                static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
                return 0;
            },
            &run);
        const CompanyDatabase::RecipientList list = cdb.recipientListEntries(fw::FormFamily(family), QString(), sortOrder, {0});
        // Switched off before anything else is prepared, so the explain query does not land in the
        // list, and before run goes out of scope, since the hook holds its address.
        sqlite3_trace_v2(cdb.db().handle(), 0, nullptr, nullptr);
        const QList<int> listed = list.keys;
        // The keys were collected as Zorn, Zorn, Zorn, adams. Ascending gives adams (3), then the
        // Zorns by rising key (0, 1, 2). Descending is the exact reverse, 2, 1, 0, 3, so people of
        // one name also come by falling key.
        QList<int> expected{keys.at(3), keys.at(0), keys.at(1), keys.at(2)};
        if (sortOrder == 1)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(listed, expected);
        // filter() is case-sensitive by default, so the list query is found by its lower-case
        // "order by". Exactly one is expected: the list must come from a single ordered query.
        const QStringList listQueries = run.filter(QStringLiteral("order by"));
        QCOMPARE(listQueries.size(), 1);
        fw::sql::Statement plan = cdb.db().prepare(QStringLiteral("explain query plan ") + listQueries.first());
        QStringList details;
        while (plan.next())
            details << plan.text(QStringLiteral("detail"));
        const QString detail = details.join(QLatin1Char(';'));
        // COVERING means that the list's columns are read from the index alone, without a visit to
        // the table for each row. A column added to the query but not to the index would lose
        // this.
        QVERIFY2(detail.contains(QStringLiteral("USING COVERING INDEX ") + index), qPrintable(detail));
        // SQLite reports a sort of its own as "USE TEMP B-TREE FOR ORDER BY". Its absence shows
        // that the index already delivers the rows in order.
        QVERIFY2(!detail.contains(QLatin1String("TEMP B-TREE")), qPrintable(detail));
        cdb.Close();
    }

    // A list row is "last, first middle" (or the last name alone) decoded
    // from the stored text whatever its letters: plain ASCII, letters with
    // marks after or before it, scripts of several bytes and characters
    // outside the BMP, in a list long enough to outgrow the room made first.
    void listRowTextsAreTheNamesAsStored()
    {
        // The three stored parts of a name and the text the list should show for them. The strings
        // are UTF-16 with escapes, so the test does not depend on the source file's encoding.
        struct Row {
            const char16_t *last, *first, *middle, *shown;
        };
        // The shown text is last, a comma and a space, first, a space, middle. Two edge cases
        // follow: without a first name the middle one is dropped too ("Adams", not "Adams X"), and
        // without a middle name the space after the first stays ("Jones, Ann "). The last rows mix
        // widths: U+5C71 takes three bytes in UTF-8, and U+1F600 takes four bytes there but two
        // units in UTF-16.
        const Row rows[] = {
            {u"Smith", u"John", u"Q", u"Smith, John Q"},
            {u"Adams", u"", u"X", u"Adams"},
            {u"Jones", u"Ann", u"", u"Jones, Ann "},
            {u"M\u00fcller", u"Zo\u00eb", u"\u00c9", u"M\u00fcller, Zo\u00eb \u00c9"},
            {u"\u00d8deg\u00e5rd", u"\u00c5sa", u"", u"\u00d8deg\u00e5rd, \u00c5sa "},
            {u"\u5c71\u7530", u"\u592a\u90ce", u"B", u"\u5c71\u7530, \u592a\u90ce B"},
            {u"Smith\U0001F600x", u"A\U0001D518", u"", u"Smith\U0001F600x, A\U0001D518 "},
            {u"O'Brien-\u00d1and\u00fa Jr", u"Mary Ann", u"de la", u"O'Brien-\u00d1and\u00fa Jr, Mary Ann de la"},
        };
        TestEnv env;
        const QString path = env.path(QStringLiteral("current.db"));
        makeFixture(path, CompanyDatabase::kCurrentVersion);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        // Keyed by the person's key because the list comes back sorted by name, not in the order
        // of insertion.
        QHash<int, QString> expected;
        // 400 copies of 8 rows are 3200 inserts. In one transaction they are written together;
        // without it each would be committed to disk by itself and the test would be slow.
        QVERIFY(cdb.db().begin());
        for (int copy = 0; copy < 400; ++copy) {
            for (const Row& row : rows) {
                RecipientALEInfo r;
                r.setLName(QString::fromUtf16(row.last));
                r.setName(QString::fromUtf16(row.first));
                r.setMName(QString::fromUtf16(row.middle));
                r.setCompany_FK(0);
                QVERIFY(cdb.insertALERecipientInfo(r));
                expected.insert(r.getPK(), QString::fromUtf16(row.shown));
            }
        }
        QVERIFY(cdb.db().commit());
        const CompanyDatabase::RecipientList list = cdb.recipientListEntries(fw::FormFamily::ALE, QString(), 0, {0});
        // The sizes are compared first, so a list that is too short cannot pass just because the
        // rows it does have are right.
        QCOMPARE(list.size(), expected.size());
        // text(i) and keys.at(i) must speak of the same person. A key that was not stored here has
        // no entry in expected and gives an empty text, which does not match a name.
        for (qsizetype i = 0; i < list.size(); ++i)
            QCOMPARE(list.text(i).toString(), expected.value(list.keys.at(i)));
        cdb.Close();
    }

    // Reading and writing one employee (the import's overwrite and the
    // editors' save) must find each child row through the recipient key's
    // index: with the employer's index SQLite reads every employee of the
    // employer per row, and re-importing a large file turns quadratic.
    void recipientUpdatesFindRowsByTheRecipientKey()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("current.db"));
        makeFixture(path, CompanyDatabase::kCurrentVersion);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        // One person of each family is stored before the trace starts, so the inserts are not
        // among the statements judged.
        RecipientALEInfo ale;
        ale.setName(QStringLiteral("Ann"));
        ale.setCompany_FK(0);
        QVERIFY(cdb.insertALERecipientInfo(ale));
        RecipientGENInfo gen;
        gen.setName(QStringLiteral("Bob"));
        gen.setCompany_FK(0);
        RecipientGENInfo1 sponsor;
        QVERIFY(cdb.insertGENRecipientInfo(gen) && cdb.insertGENRecipientInfo_2(gen, sponsor, gen.getPK()));

        // The statements exactly as the writes run them.
        QStringList run;
        // The same hook as in the list test: it gathers the text of each statement run between
        // here and the call that switches it off.
        sqlite3_trace_v2(
            cdb.db().handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* stmt, void*) {
                static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
                return 0;
            },
            &run);
        QVERIFY(cdb.updateALERecipientInfo(ale));
        QVERIFY(cdb.updateGENRecipientInfo(gen, &sponsor));
        const QStringList leaveOut{QStringLiteral("CName1"), QStringLiteral("Name")};
        QVERIFY(cdb.readALERecipient(ale.getPK(), ale, leaveOut));
        QVERIFY(cdb.readGENRecipient(gen.getPK(), gen, leaveOut));
        sqlite3_trace_v2(cdb.db().handle(), 0, nullptr, nullptr);

        // The traced statements are sorted by their first word. Others, such as those that begin
        // or end a transaction, fall into neither list and are not explained.
        QStringList updates, reads;
        for (const QString& sql : run) {
            if (sql.startsWith(QLatin1String("update"), Qt::CaseInsensitive))
                updates << sql;
            if (sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                reads << sql;
        }
        // Each of the six tables must be written by exactly one update. The space after the name
        // in the search text ends it, and the match is case-sensitive, so it relies on how the SQL
        // is written.
        for (const char* table : {"recipient_C_1", "recipient_C_2", "recipient_C_3", "recipient_B_1", "recipient_B_2",
                                  "recipient_B_3"})
            QVERIFY2(updates.filter(QStringLiteral("update %1 ").arg(QLatin1String(table))).size() == 1, table);
        // recipient_B_3 is not required among the reads. If it is read, that statement still goes
        // through the plan check below.
        for (const char* table : {"recipient_C_1", "recipient_C_2", "recipient_C_3", "recipient_B_1", "recipient_B_2"})
            QVERIFY2(reads.filter(QStringLiteral(" from %1 ").arg(QLatin1String(table))).size() == 1, table);
        // Each statement, read or write, finds its row through a key's index.
        for (const QString& sql : updates + reads) {
            // The traced text is explained on the same connection, with the indexes that were in
            // place when it ran.
            fw::sql::Statement plan = cdb.db().prepare(QStringLiteral("explain query plan ") + sql);
            QStringList details;
            while (plan.next())
                details << plan.text(QStringLiteral("detail"));
            const QString detail = details.join(QLatin1Char(';'));
            // The table is the word after "from" in a read and after "update" in a write: "update
            // recipient_C_2 set ..." gives recipient_C_2. This needs lower-case keywords with
            // single spaces around them.
            const QStringList words = sql.split(QLatin1Char(' '));
            const QString table = words.value(words.indexOf(reads.contains(sql) ? QStringLiteral("from")
                                                                                  : QStringLiteral("update")) + 1);
            // The _2 and _3 tables hold rows that belong to a person and are found by that
            // person's key, so they need a RecipientIndex. A _1 table holds the person's own row,
            // where the plan need not name such an index.
            const bool child = table.endsWith(QLatin1String("_2")) || table.endsWith(QLatin1String("_3"));
            // In a plan, SCAN means that a whole table or index is read and SEARCH that a key
            // leads to the rows.
            QVERIFY2(!detail.contains(QLatin1String("SCAN")), qPrintable(sql + QLatin1String(": ") + detail));
            // Matches the employer indexes of the child tables, such as RecB2CompanyIndex. The
            // planner can prefer one of them if a statement also has a condition on the employer,
            // and that is the slow case this test is there to catch.
            QVERIFY2(!detail.contains(QLatin1String("CompanyIndex")), qPrintable(sql + QLatin1String(": ") + detail));
            if (child)
                QVERIFY2(detail.contains(QLatin1String("RecipientIndex")), qPrintable(sql + QLatin1String(": ") + detail));
        }
        cdb.Close();
    }

    // Deleting a person tells that key's forms in the kept e-files as gone
    // (-1) through the index on the person's key, so each Delete costs that
    // key's few forms, not a visit to every form the family's runs kept;
    // the other family's forms of the same key stay.
    void deletingAPersonFindsItsKeptFormsByTheKey_data()
    {
        QTest::addColumn<fw::FormFamily>("family");
        QTest::newRow("1095-B") << fw::FormFamily::GEN;
        QTest::newRow("1095-C") << fw::FormFamily::ALE;
    }
    // Keeps one e-file per family whose forms hold the same three keys, deletes the second person
    // of one family, and checks the statement that marked the form as well as the forms of both
    // e-files afterwards.
    void deletingAPersonFindsItsKeptFormsByTheKey()
    {
        QFETCH(fw::FormFamily, family);
        const fw::FormFamily other = family == fw::FormFamily::ALE ? fw::FormFamily::GEN : fw::FormFamily::ALE;
        TestEnv env;
        // A current file an older program wrote, without the index: opening gains it.
        const QString path = env.path(QStringLiteral("current.db"));
        makeFixture(path, CompanyDatabase::kCurrentVersion);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        QList<int> people;
        // Three people, of whom the middle one is deleted, so that a form before it and one after
        // it can show they were left alone.
        for (int i = 0; i < 3; ++i) {
            if (family == fw::FormFamily::ALE) {
                RecipientALEInfo r;
                r.setCompany_FK(0);
                QVERIFY(cdb.insertALERecipientInfo(r));
                people << r.getPK();
            } else {
                RecipientGENInfo r;
                r.setCompany_FK(0);
                QVERIFY(cdb.insertGENRecipientInfo(r));
                people << r.getPK();
            }
        }
        // A kept correction of the three, and one of the other family whose
        // forms hold the same keys.
        const auto keep = [&](fw::FormFamily f) {
            // Both e-files get the same employer key, submission and person keys, so the family is
            // what tells them apart. That is the case in which a delete by the key alone would hit
            // the wrong forms.
            fw::KeptEFile e;
            e.submission = 2;
            e.kind = fw::Filing::RealRun;
            e.correctsSubmission = 1;
            for (int i = 0; i < people.size(); ++i)
                e.forms << fw::KeptForm{people.at(i), true, 1, i + 1};
            // keepEFile puts the key of the stored run into e. A failure is returned as -1, which
            // the check after the two calls tells from a real key of 0 or more.
            return cdb.keepEFile(f, 0, e) ? e.key : -1;
        };
        const int run = keep(family), otherRun = keep(other);
        QVERIFY(run >= 0 && otherRun >= 0);

        // Tracing starts after the e-files are kept, because keeping them writes to
        // efile_run_forms too and would spoil the count of statements below.
        QStringList ran;
        sqlite3_trace_v2(
            cdb.db().handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* stmt, void*) {
                static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
                return 0;
            },
            &ran);
        // The person is read first and then deleted, both under the trace. The read does no harm,
        // since only statements that mention efile_run_forms are looked at.
        QVERIFY(family == fw::FormFamily::ALE ? cdb.deleteALERecipient(cdb.getALERecipientInfo(people.at(1)))
                                              : cdb.deleteGENRecipient(cdb.getGENRecipientInfo(people.at(1))));
        sqlite3_trace_v2(cdb.db().handle(), 0, nullptr, nullptr);

        const QStringList forgets = ran.filter(QStringLiteral("efile_run_forms"));
        // One statement must deal with the person's forms in all kept runs; a loop of one
        // statement per run or per form would fail here.
        QCOMPARE(forgets.size(), 1);
        fw::sql::Statement plan = cdb.db().prepare(QStringLiteral("explain query plan ") + forgets.first());
        QStringList details;
        while (plan.next())
            details << plan.text(QStringLiteral("detail"));
        const QString detail = details.join(QLatin1Char(';'));
        // The table name is part of the search text, so the index must be the one used for
        // efile_run_forms itself, not merely appear somewhere in the plan.
        QVERIFY2(detail.contains(QLatin1String("efile_run_forms USING INDEX EFileRunFormsRecipientIndex")),
                 qPrintable(detail));
        // Applies to the whole plan, so another table the statement consults must be reached by a
        // key as well.
        QVERIFY2(!detail.contains(QLatin1String("SCAN")), qPrintable(detail));

        // Lists the person keys of a run's forms in the order they are read. A failed read gives
        // an empty list, which cannot equal the three keys expected below.
        const auto keys = [&](int of) {
            QList<fw::KeptForm> forms;
            QList<int> out;
            if (cdb.readKeptForms(of, forms))
                for (const fw::KeptForm& f : std::as_const(forms))
                    out << f.recipient;
            return out;
        };
        // The form keeps its place in the run and loses only its person: keys a, b, c become a,
        // -1, c. Removing the form would give two entries and fail.
        QCOMPARE(keys(run), (QList<int>{people.at(0), -1, people.at(2)}));
        QCOMPARE(keys(otherRun), people);
        cdb.Close();
    }

    // With the third and fourth arguments false, Init must open a version 4 file without changing
    // its schema: no step runs, no index is added, and the recorded version stays 4.
    void readPatternLeavesAnOldFileAtItsVersion()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("old.db"));
        makeFixture(path, 4);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, false, false, QString()));
        cdb.Close();
        COMPARE_LAYOUT(layoutOf(path), expectedLayout(4, false));
        QCOMPARE(valueOf(path, QStringLiteral("select current_version from database")).toInt(), 4);
    }

    // Puts rows into a version 1 file, runs the whole chain of steps over them and reads them
    // back, to show that the values a user entered survive and that the added columns hold their
    // starting values.
    void versionOneDataIsCarriedThrough()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v1.db"));
        makeFixture(path, 1);
        // The number is stored encrypted for the first employer and as plain digits for the
        // second. Both must come back exactly as stored: the upgrade neither encrypts nor
        // decrypts.
        const QString ein = fwDatabase::Encrypt(QStringLiteral("12-3456789"));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, name, EIN, validated, corrected) values (0, 'Acme', ?, 1, 1)"), {ein}));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, name, EIN) values (1, 'Beta', ?)"), {QStringLiteral("123456789")}));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_C_1 (pk, name) values (0, 'Gamma')")));
        QVERIFY(execOn(path, QStringLiteral("insert into transmitter (pk, controlCode) values (0, 'ABCDE')")));
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, name) values (0, 0, 'Dee')")));
        QVERIFY(execOn(path, QStringLiteral("insert into Companies_B_Issuer (pk, Company_FK, Issuer_country) values (0, 0, 'CA')")));

        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        cdb.Close();
        COMPARE_LAYOUT(layoutOf(path), expectedLayout(CompanyDatabase::kCurrentVersion));

        fw::sql::Database db;
        QVERIFY(db.open(path, fw::sql::Database::Mode::ReadOnly));
        fw::sql::Statement b = db.prepare(QStringLiteral("select * from companies_B order by pk"));
        QVERIFY(b.next());
        QCOMPARE(b.text(QStringLiteral("name")), QStringLiteral("Acme"));
        QCOMPARE(b.text(QStringLiteral("EIN")), ein);
        QCOMPARE(b.toInt(QStringLiteral("validated")), 1);
        QCOMPARE(b.toInt(QStringLiteral("corrected")), 1); // step 11 leaves companies_B alone
        // Submission and record ids begin at 1 in rows that are older than the columns.
        QCOMPARE(b.toInt(QStringLiteral("SubmissionID")), 1);
        QCOMPARE(b.toInt(QStringLiteral("Record_Id")), 1);
        QCOMPARE(b.toInt(QStringLiteral("Orig_SubmissionID")), 1);
        QCOMPARE(b.value(b.columnIndex(QStringLiteral("contact1"))), QVariant(QString()));
        QCOMPARE(b.value(b.columnIndex(QStringLiteral("contactmiddle"))), QVariant(QString()));
        QCOMPARE(b.value(b.columnIndex(QStringLiteral("GENC_NOTUS"))), QVariant(qint64(0)));
        QVERIFY(b.next());
        QCOMPARE(b.text(QStringLiteral("EIN")), QStringLiteral("123456789"));
        QVERIFY(!b.next());

        fw::sql::Statement t = db.prepare(QStringLiteral("select * from transmitter"));
        QVERIFY(t.next());
        QCOMPARE(t.text(QStringLiteral("controlCode")), QStringLiteral("ABCDE"));
        // These number columns get -1 in old rows instead of the 1 that the ids start with. The
        // text columns added to the same table start empty.
        QCOMPARE(t.toInt(QStringLiteral("file_size")), -1);
        QCOMPARE(t.toInt(QStringLiteral("ReSubmit")), -1);
        QCOMPARE(t.toInt(QStringLiteral("ReSubmit1")), -1);
        QCOMPARE(t.text(QStringLiteral("OrgRecipitId")), QString());
        QCOMPARE(t.value(t.columnIndex(QStringLiteral("EFILE_NOTUS"))), QVariant(qint64(0)));

        QCOMPARE(db.scalar(QStringLiteral("select Aggr_ALE_No from companies_C_1")).toInt(), -1);
        QCOMPARE(db.scalar(QStringLiteral("select SubmissionID from companies_C_1")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select EmployeeAge from recipient_C_1")).toInt(), -1);
        QCOMPARE(db.scalar(QStringLiteral("select RecordID from recipient_C_1")).toInt(), 1);
        // CA went in and US comes out. A version 14 file changes in the same way while a version
        // 18 one keeps CA, so the change is made by a step from 15 to 18.
        QCOMPARE(db.scalar(QStringLiteral("select Issuer_country from Companies_B_Issuer")).toString(), QStringLiteral("US"));
    }

    // Every column a step adds gets its value in the rows that exist then.
    void addedColumnsGetTheirValuesInOldRows()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v1rows.db"));
        makeFixture(path, 1);
        // Each of these tables gets one row with nothing but its key, so the values found later
        // come from the steps and not from the test. The database table is checked as well but
        // needs no insert, as it has its row already.
        const QStringList keyed = {QStringLiteral("companies_B"), QStringLiteral("companies_C_1"),
                                   QStringLiteral("companies_C_2"), QStringLiteral("recipient_B_1"),
                                   QStringLiteral("recipient_B_2"), QStringLiteral("recipient_C_1"),
                                   QStringLiteral("recipient_C_2"), QStringLiteral("recipient_C_3"),
                                   QStringLiteral("transmitter")};
        for (const QString& t : keyed)
            QVERIFY2(execOn(path, QStringLiteral("insert into %1 (pk) values (0)").arg(t)), qPrintable(t));

        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        cdb.Close();

        // The columns that start at 1. The remaining number columns not declared INTEGER are
        // expected to start at -1.
        const QStringList startAtOne = {QStringLiteral("SubmissionID"), QStringLiteral("Record_Id"),
                                        QStringLiteral("RecordID"), QStringLiteral("Orig_SubmissionID")};
        int checked = 0;
        // formatTables() records the step at which each table and column appeared. Tables added
        // after step 1 are skipped, because no old row could exist in them.
        for (const Table& t : formatTables()) {
            if (t.step > 1 || !(keyed.contains(t.name) || t.name == QLatin1String("database")))
                continue;
            for (const Col& c : t.cols) {
                if (c.step < 3) // step 2 only rebuilds companies_B
                    continue;
                // The order of these cases matters: Test_File, rules_version and Filed are settled
                // by name before the general rule for their type is reached. A new column with an
                // unusual starting value needs its own case above the type rules.
                QString expected;
                if (c.name == QLatin1String("Test_File"))
                    expected = QStringLiteral("null:");
                else if (c.name == QLatin1String("rules_version")) // marks set by older rules
                    expected = QStringLiteral("integer:0");
                else if (c.name == QLatin1String("Filed")) // its employer never filed: never filed
                    expected = QStringLiteral("integer:0");
                else if (c.type == QLatin1String("TEXT"))
                    expected = QStringLiteral("text:");
                else if (c.type == QLatin1String("INTEGER"))
                    expected = QStringLiteral("integer:0");
                else
                    expected = startAtOne.contains(c.name) ? QStringLiteral("integer:1") : QStringLiteral("integer:-1");
                // Gives the storage type and the value in one string, such as "integer:-1" or
                // "text:". Without the ifnull, joining a NULL would turn the whole result into
                // NULL; with it a NULL reads as "null:".
                const QString actual = valueOf(path, QStringLiteral("select typeof(%1) || ':' || ifnull(%1, '') from %2")
                                                         .arg(c.name, t.name)).toString();
                QVERIFY2(actual == expected, qPrintable(t.name + QLatin1Char('.') + c.name + QStringLiteral(": ") + actual));
                ++checked;
            }
        }
        QVERIFY(checked > 100); // the loop reached the tables (Lname and Mname alone are 72)
    }

    // An older file kept no word of whether a statement was filed: its ids
    // tell it, except those every statement was stored with (1 and 1) once
    // the employer has filed, which its first record holds too. An employer
    // has filed when its record counter moved on, or when another of its
    // statements holds a filing's ids though its counter reads 1 (an older
    // program saved the employer from a read made before the filing).
    void olderFilesTellWhichStatementsWereFiled()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v21 filed.db"));
        makeFixture(path, 21);
        // Three employers with the counters 1|1, 3|5 and 1|1. The first and the third look alike
        // here; the third is told apart only by its statement of ids 1|2.
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, SubmissionID, Record_Id) values (0, 1, 1), "
                                            "(1, 3, 5), (2, 1, 1)")));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_C_1 (pk, SubmissionID, Record_Id) values (0, 4, 12)")));
        // B: an employer that never filed; one that filed, its statement of
        // ids 1|1 and one the second file carried as record 4.
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_B_1 (pk, company_FK, SubmissionID, RecordID) "
                                            "values (0, 0, 1, 1), (1, 1, 1, 1), (2, 1, 2, 4), (3, 2, 1, 1), (4, 2, 1, 2)")));
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, SubmissionID, RecordID) "
                                            "values (0, 0, 1, 1), (1, 0, 3, 9)")));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        // Reads the stored number and lets filingOf turn it into a Filing, so the test does not
        // depend on how the states are numbered.
        const auto filing = [&](const QString& table, int key) {
            return fw::filingOf(valueOf(path, QStringLiteral("select Filed from %1 where pk = ?").arg(table), {key}).toInt());
        };
        // Employer 0 has its counter at 1|1 and no statement with other ids, so nothing points to
        // a filing.
        QCOMPARE(filing(QStringLiteral("recipient_B_1"), 0), fw::Filing::Never);
        // Employer 1's counter stands at 3|5, so it has filed. Ids of 1|1 may then be its first
        // filed record or just the starting values, hence the doubt.
        QCOMPARE(filing(QStringLiteral("recipient_B_1"), 1), fw::Filing::Unsure);
        // A statement does not start with ids 2|4, so a filing must have given them.
        QCOMPARE(filing(QStringLiteral("recipient_B_1"), 2), fw::Filing::Carried);
        QCOMPARE(filing(QStringLiteral("recipient_B_1"), 3), fw::Filing::Unsure); // its counter set back
        // The submission is still 1, but record 2 is not a starting value, so this one was
        // carried. It is also the proof that employer 2 filed.
        QCOMPARE(filing(QStringLiteral("recipient_B_1"), 4), fw::Filing::Carried);
        QCOMPARE(filing(QStringLiteral("recipient_C_1"), 0), fw::Filing::Unsure);
        QCOMPARE(filing(QStringLiteral("recipient_C_1"), 1), fw::Filing::Carried);
        // A statement stored now is never filed until a run carries it.
        RecipientALEInfo added;
        added.setCompany_FK(0);
        added.setName(QStringLiteral("Chen"));
        QVERIFY(cdb.insertALERecipientInfo(added));
        // A new statement starts with record 1, the same id that the first filed record has. The
        // ids alone could not tell the two apart, which is why Filed is checked next.
        QCOMPARE(cdb.getALERecipientInfo(added.getPK()).getRecordID(), 1);
        QCOMPARE(fw::filingOf(cdb.getALERecipientInfo(added.getPK()).getFiled()), fw::Filing::Never);

        // No statement carried a filing's ids: B's employer never filed, C's
        // counter moved on, so its 1|1 statements are in doubt.
        const QString none = env.path(QStringLiteral("v21 none carried.db"));
        makeFixture(none, 21);
        QVERIFY(execOn(none, QStringLiteral("insert into companies_B (pk, SubmissionID, Record_Id) values (0, 1, 1)")));
        QVERIFY(execOn(none, QStringLiteral("insert into companies_C_1 (pk, SubmissionID, Record_Id) values (0, 4, 12)")));
        QVERIFY(execOn(none, QStringLiteral("insert into recipient_B_1 (pk, company_FK, SubmissionID, RecordID) "
                                            "values (0, 0, 1, 1), (1, 0, 1, 1)")));
        QVERIFY(execOn(none, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, SubmissionID, RecordID) "
                                            "values (0, 0, 1, 1), (1, 0, 1, 1)")));
        CompanyDatabase upgraded;
        QVERIFY(upgraded.Init(none, false, true, true, QString()));
        // All four statements have ids 1|1, so the employer's counter alone decides: at 1|1 the
        // result is Never, at 4|12 it is Unsure.
        for (int key : {0, 1}) {
            QCOMPARE(fw::filingOf(valueOf(none, QStringLiteral("select Filed from recipient_B_1 where pk = ?"), {key}).toInt()),
                     fw::Filing::Never);
            QCOMPARE(fw::filingOf(valueOf(none, QStringLiteral("select Filed from recipient_C_1 where pk = ?"), {key}).toInt()),
                     fw::Filing::Unsure);
        }
    }

    // A file of the previous version kept no e-files: the upgrade keeps
    // what its statements tell of them (the submission each was last filed
    // in, the kind of run step 22 judged: not a test, a test, or not kept)
    // and, of the numbers the employer's counter used that no statement
    // holds, that an e-file was made whose kind nothing tells (at most the
    // last thousand). Statements of no employer tell nothing.
    void olderFilesKeepTheirEFilesAsTheirStatementsTell()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v22 efiles.db"));
        makeFixture(path, 22);
        // The states are bound as numbers. The inserts below use numbered placeholders, so one
        // bound value can serve several rows.
        const int real = int(fw::Filing::RealRun), test = int(fw::Filing::TestRun);
        const int carried = int(fw::Filing::Carried), unsure = int(fw::Filing::Unsure);
        // The counter holds the next number to use. Employer 0 at 1 has used none, employer 1 at 4
        // has used 1 to 3, and employer 2 at 5000 has used 1 to 4999.
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, SubmissionID, Record_Id) values (0, 1, 1), "
                                            "(1, 4, 6), (2, 5000, 9)")));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_C_1 (pk, SubmissionID, Record_Id) values (1, 3, 3)")));
        // B 1: submission 1 filed (and one statement in doubt), 3 a test, 2
        // held by none; a statement of an employer no longer there.
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_B_1 (pk, company_FK, SubmissionID, RecordID, Filed) "
                                            "values (0, 1, 1, 1, ?1), (1, 1, 1, 2, ?1), (2, 1, 3, 5, ?2), (3, 1, 1, 1, ?3), "
                                            "(4, 9, 7, 7, ?1), (5, 0, 1, 1, 0)"),
                           {real, test, unsure}));
        // C 1 (the same key as B 1): an older version's filing of both.
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, SubmissionID, RecordID, Filed) "
                                            "values (0, 1, 1, 1, ?1), (1, 1, 1, 2, ?1)"),
                           {carried}));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        // Writes each kept e-file as submission:kind:records. A failed read gives a marker instead
        // of an empty list, because an empty list is the right answer for some employers and would
        // hide the failure.
        const auto kept = [&](fw::FormFamily family, int employer) {
            QList<fw::KeptEFile> files;
            if (!cdb.readKeptEFiles(family, employer, files))
                return QStringList{QStringLiteral("<not read>")};
            QStringList out;
            for (const fw::KeptEFile& e : files)
                out << QStringLiteral("%1:%2:%3").arg(e.submission).arg(int(e.kind)).arg(e.records);
            return out;
        };
        // Employer 0's counter never moved, and its only statement is not marked as filed, so no
        // e-file is kept for it.
        QCOMPARE(kept(fw::FormFamily::GEN, 0), QStringList());
        // Three statements of employer 1 name submission 1, but the one in doubt is not counted,
        // which leaves 2 records. Submission 2 is held by no statement and is kept with 0 records,
        // and submission 3 is a test with 1.
        QCOMPARE(kept(fw::FormFamily::GEN, 1), (QStringList{QStringLiteral("1:%1:2").arg(real),
                                                            QStringLiteral("2:%1:0").arg(carried),
                                                            QStringLiteral("3:%1:1").arg(test)}));
        // A statement names employer 9, which has no row in companies_B, so nothing is kept for
        // it.
        QCOMPARE(kept(fw::FormFamily::GEN, 9), QStringList());
        // C's employer 1 shares its key with B's but has its own counter, 3, so the numbers used
        // are 1 and 2. The results of the two families must not mix.
        QCOMPARE(kept(fw::FormFamily::ALE, 1), (QStringList{QStringLiteral("1:%1:2").arg(carried),
                                                            QStringLiteral("2:%1:0").arg(carried)}));
        // Whether their 1094-C was the authoritative transmittal nothing tells.
        QList<fw::KeptEFile> older;
        QVERIFY(cdb.readKeptEFiles(fw::FormFamily::ALE, 1, older));
        QVERIFY(std::all_of(older.cbegin(), older.cend(), [](const fw::KeptEFile& e) { return e.authoritative == -1; }));
        const QStringList many = kept(fw::FormFamily::GEN, 2);
        // 4999 numbers were used and no statement holds any of them. The limit keeps the last
        // thousand, 4000 to 4999, in rising order.
        QCOMPARE(many.size(), 1000);
        QCOMPARE(many.first(), QStringLiteral("4000:%1:0").arg(carried));
        QCOMPARE(many.last(), QStringLiteral("4999:%1:0").arg(carried));
        // Kept as they were when the chain passes again.
        QVERIFY(execOn(path, QStringLiteral("update efile_runs set ReceiptId = 'kept' where SubmissionID = 1")));
        cdb.Close();
        // Setting the version back makes the next Init run the steps after 22 again over a file
        // that already has its e-files.
        QVERIFY(execOn(path, QStringLiteral("update database set current_version = 22")));
        CompanyDatabase again;
        QVERIFY(again.Init(path, false, true, true, QString()));
        // The mark was put on submission 1 of both families, so two rows must still have it. If
        // the step replaced the rows instead of leaving them, the marks would be gone.
        QCOMPARE(valueOf(path, QStringLiteral("select count(*) from efile_runs where ReceiptId = 'kept'")).toInt(), 2);
        // Three for B's employer 1, two for C's and a thousand for B's employer 2: the second pass
        // added nothing.
        QCOMPARE(valueOf(path, QStringLiteral("select count(*) from efile_runs")).toInt(), 3 + 2 + 1000);
    }

    void stepSixCopiesReceiptAndSubmissionIds_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("leaveOut");
        QTest::newRow("v4") << 4 << QStringList{};
        QTest::newRow("v5 complete") << 5 << QStringList{};
        QTest::newRow("v5 no ReSubmit1") << 5 << QStringList{QStringLiteral("transmitter.ReSubmit1")};
        QTest::newRow("v5 no OrgRecipitId") << 5 << QStringList{QStringLiteral("transmitter.OrgRecipitId")};
        QTest::newRow("v5 none")
            << 5 << QStringList{QStringLiteral("companies_B.Orig_SubmissionID"), QStringLiteral("companies_C_1.Orig_SubmissionID"),
                                QStringLiteral("transmitter.ReSubmit1"), QStringLiteral("transmitter.OrgRecipitId")};
    }

    // When the step adds the two "original" id columns it must fill them from the current ones:
    // OrgRecipitId from RecipitId and Orig_SubmissionID from SubmissionID. The version 5 rows also
    // cover files in which those columns are there already or are missing in part.
    void stepSixCopiesReceiptAndSubmissionIds()
    {
        QFETCH(int, version);
        QFETCH(QStringList, leaveOut);
        TestEnv env;
        const QString path = env.path(QStringLiteral("v.db"));
        makeFixture(path, version, leaveOut);
        QVERIFY(execOn(path, QStringLiteral("insert into transmitter (pk, RecipitId) values (0, '1094C-26-00000123')")));
        // The column is in a fixture from version 5 on, unless it was left out. Setting it in a
        // file without it would fail, so the insert above leaves it alone and the expected value
        // further down depends on this flag.
        const bool hadReSubmit1 = !leaveOut.contains(QStringLiteral("transmitter.ReSubmit1")) && version >= 5;
        if (hadReSubmit1)
            QVERIFY(execOn(path, QStringLiteral("update transmitter set ReSubmit1 = 1")));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, name, SubmissionID) values (0, 'B0', 7), (1, 'B1', 3)")));
        QVERIFY(execOn(path, QStringLiteral("insert into companies_C_1 (pk, name, SubmissionID) values (0, 'C0', 5)")));

        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        cdb.Close();
        // Compared without regard to order, because a column added by the repair may stand in
        // another place than in a new file.
        COMPARE_LAYOUT(unordered(layoutOf(path)), unordered(expectedLayout(CompanyDatabase::kCurrentVersion)));
        QCOMPARE(valueOf(path, QStringLiteral("select OrgRecipitId from transmitter where pk = 0")).toString(),
                 QStringLiteral("1094C-26-00000123"));
        // A value that was there before the repair is kept.
        QCOMPARE(valueOf(path, QStringLiteral("select ReSubmit1 from transmitter")).toInt(), hadReSubmit1 ? 1 : -1);
        // The inner select hands the rows over by pk, so the joined text shows which employer got
        // which number: 7 for B0 and 3 for B1.
        QCOMPARE(valueOf(path, QStringLiteral("select group_concat(Orig_SubmissionID) from (select Orig_SubmissionID from companies_B order by pk)")).toString(),
                 QStringLiteral("7,3"));
        QCOMPARE(valueOf(path, QStringLiteral("select Orig_SubmissionID from companies_C_1")).toInt(), 5);
    }

    // Step 11 runs on files at version 10. Two files are used because the step treats the void
    // column differently depending on whether some row is marked with 1.
    void stepElevenClearsCorrectedAndVoidMarks()
    {
        TestEnv env;
        const QString marked = env.path(QStringLiteral("marked.db"));
        makeFixture(marked, 10);
        QVERIFY(execOn(marked, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, void, corrected) values (0, 0, 1, 0), (1, 0, 0, 0), (2, 0, NULL, 0)")));
        // Both marks are set for the employer so the test can tell them apart: corrected must be
        // cleared and void must stay, giving "0/1".
        QVERIFY(execOn(marked, QStringLiteral("insert into companies_C_1 (pk, corrected, void) values (0, 1, 1)")));
        QVERIFY(execOn(marked, QStringLiteral("insert into recipient_B_1 (pk, company_FK, void, corrected) values (0, 0, 0, 1)")));
        const QString unmarked = env.path(QStringLiteral("unmarked.db"));
        makeFixture(unmarked, 10);
        // None of these values is a 1. The 2 is there to show that another number does not count
        // as a mark and is not cleared.
        QVERIFY(execOn(unmarked, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, void) values (0, 0, 0), (1, 0, NULL), (2, 0, 2)")));

        for (const QString& p : {marked, unmarked}) {
            CompanyDatabase cdb;
            QVERIFY(cdb.Init(p, false, true, true, QString()));
            cdb.Close();
        }
        // group_concat leaves out NULLs, so three zeros prove that the row with NULL was set to 0
        // too. Once one row is marked, the step clears the whole column.
        QCOMPARE(valueOf(marked, QStringLiteral("select group_concat(void) from recipient_C_1")).toString(), QStringLiteral("0,0,0"));
        QCOMPARE(valueOf(marked, QStringLiteral("select corrected || '/' || void from companies_C_1")).toString(), QStringLiteral("0/1"));
        QCOMPARE(valueOf(marked, QStringLiteral("select corrected from recipient_B_1")).toInt(), 0);
        // No row marked: the column keeps its values, NULL included.
        QCOMPARE(valueOf(unmarked, QStringLiteral("select group_concat(ifnull(void, 'null')) from (select void from recipient_C_1 order by pk)")).toString(),
                 QStringLiteral("0,null,2"));
    }

    // The file goes on to the current layout like the others. What is looked at here is that
    // Test_File arrives as NULL and that the steps after 18 leave the employer's submission number
    // and the issuer's country as they were.
    void versionEighteenGainsOnlyTestFile()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v18.db"));
        makeFixture(path, 18);
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, name, country, SubmissionID) values (0, 'Acme', '', 4)")));
        QVERIFY(execOn(path, QStringLiteral("insert into Companies_B_Issuer (pk, Company_FK, Issuer_country) values (0, 0, 'CA')")));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        cdb.Close();
        COMPARE_LAYOUT(layoutOf(path), expectedLayout(CompanyDatabase::kCurrentVersion));
        QVERIFY(valueOf(path, QStringLiteral("select Test_File from database")).isNull());
        QCOMPARE(valueOf(path, QStringLiteral("select SubmissionID from companies_B")).toInt(), 4);
        QCOMPARE(valueOf(path, QStringLiteral("select Issuer_country from Companies_B_Issuer")).toString(), QStringLiteral("CA"));
    }

    // A version 14 file is the one that still has steps 15 to 18 ahead of it, which change data
    // and not just columns. The rows are chosen to give those steps something to change.
    void versionFourteenRunsTheLaterSteps()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v14.db"));
        makeFixture(path, 14);
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, name, state) values (0, 'Acme', 'AL')")));
        QVERIFY(execOn(path, QStringLiteral("insert into Companies_B_Issuer (pk, Company_FK, Issuer_country, Issuer_State) values (0, 0, 'CA', '')")));
        QVERIFY(execOn(path, QStringLiteral("insert into recipient_C_1 (pk, Company_FK, name) values (0, 0, 'Dee')")));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        cdb.Close();
        COMPARE_LAYOUT(layoutOf(path), expectedLayout(CompanyDatabase::kCurrentVersion));
        QCOMPARE(valueOf(path, QStringLiteral("select Issuer_country from Companies_B_Issuer")).toString(), QStringLiteral("US"));
        QCOMPARE(valueOf(path, QStringLiteral("select Issuer_State from Companies_B_Issuer")).toString(), QString());
        // The data passes of steps 15 to 18: state codes become list entries,
        // empty countries become US.
        QCOMPARE(valueOf(path, QStringLiteral("select state from companies_B")).toString(), QStringLiteral("Alabama-AL"));
        QCOMPARE(valueOf(path, QStringLiteral("select country from companies_B")).toString(), QStringLiteral("US"));
        // Type and value joined: "integer0" means a real integer 0, not the text "0" and not NULL.
        QCOMPARE(valueOf(path, QStringLiteral("select typeof(ALE_NOTUS) || ALE_NOTUS from recipient_C_1")).toString(), QStringLiteral("integer0"));
        QCOMPARE(valueOf(path, QStringLiteral("select contactmiddle from companies_B")).toString(), QString());
    }

    // A recorded version of 0 sends the file through all steps, although its tables are there
    // already. The steps must cope with columns and rows that exist, without failing and without
    // adding them twice.
    void versionZeroRunsTheChainAgainWithoutDuplicates()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("v0.db"));
        makeFixture(path, 0, {}, 19); // full layout, but the creation never recorded its version
        // Values that differ from the starting ones, so that a step which filled the columns again
        // would be noticed.
        QVERIFY(execOn(path, QStringLiteral("insert into companies_B (pk, name, contact1, SubmissionID, Record_Id) values (0, 'Acme', 'Bob', 5, 9)")));
        const QString v0first = env.path(QStringLiteral("v0first.db"));
        makeFixture(v0first, 1); // version-1 layout recorded as 0
        QVERIFY(execOn(v0first, QStringLiteral("update database set current_version = 0")));

        for (const QString& p : {path, v0first}) {
            CompanyDatabase cdb;
            QVERIFY(cdb.Init(p, false, true, true, QString()));
            cdb.Close();
            COMPARE_LAYOUT(layoutOf(p), expectedLayout(CompanyDatabase::kCurrentVersion));
            // Two names, not four: the logins of the first creation must be recognised.
            QCOMPARE(valueOf(p, QStringLiteral("select group_concat(name) from (select name from logins order by pk)")).toString(),
                     QStringLiteral("kqt3862,Ambient"));
            QCOMPARE(valueOf(p, QStringLiteral("select count(*) from database")).toInt(), 1);
            QCOMPARE(valueOf(p, QStringLiteral("select current_version from database")).toInt(), CompanyDatabase::kCurrentVersion);
        }
        // The contact and both ids are as entered, so running the early steps again did not reset
        // them to an empty text and 1.
        QCOMPARE(valueOf(path, QStringLiteral("select contact1 || SubmissionID || '/' || Record_Id from companies_B")).toString(),
                 QStringLiteral("Bob5/9"));
    }

    // The upper case is computed from kCurrentVersion, so it stays one ahead when the schema gains
    // a step.
    void unknownVersionIsRefusedUnchanged_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("one past the current") << CompanyDatabase::kCurrentVersion + 1;
        QTest::newRow("-1") << -1;
    }

    // A file of a version the program does not know must be refused without a single byte being
    // changed, since a newer program may still need it.
    void unknownVersionIsRefusedUnchanged()
    {
        QFETCH(int, version);
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path(QStringLiteral("future.db"));
        makeFixture(path, version);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole file is compared, not just its version. In-use checking is switched on in the
        // Init below, so a mark written before the version was judged would show up as a
        // difference.
        const QByteArray before = f.readAll();
        f.close();

        CompanyDatabase cdb;
        QVERIFY(!cdb.Init(path, true, true, true, QString()));
        QVERIFY(!cdb.IsReady());
        // Close has to be harmless after a failed Init, and the verdict read below must outlast
        // it.
        cdb.Close();
        // Opening may run in a job: it shows nothing and gives its verdict,
        // which the caller tells in the schema's own words.
        QVERIFY(boxes.calls.isEmpty());
        QCOMPARE(cdb.schemaProblem(), CompanyDatabase::SchemaProblem::UnknownVersion);
        QCOMPARE(cdb.openFailure(), QStringLiteral("The database version does not match the code version."));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Each row picks a file on which one step will do part of its work and then fail. An entry in
    // leaveOut may name a whole table, as in the first row, or a column as "table.column", as in
    // the second.
    void failedStepIsRolledBackWhole_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("leaveOut");
        QTest::addColumn<QString>("untouched"); // a query whose answer the failed step must not change
        QTest::addColumn<QVariant>("expected");
        // Step 3 adds columns to several tables, then meets a missing one.
        QTest::newRow("step 3") << 2 << QStringList{QStringLiteral("recipient_C_3")}
                                << QStringLiteral("select count(*) from pragma_table_info('companies_B') where name = 'contact1'")
                                << QVariant(0);
        // Step 11 clears the employers' mark, then fails on a missing column.
        QTest::newRow("step 11") << 10 << QStringList{QStringLiteral("recipient_C_1.corrected")}
                                 << QStringLiteral("select corrected from companies_C_1") << QVariant(1);
    }

    // The steps run in transactions: when one fails, its earlier changes must be undone, the
    // recorded version must stay where it was and the file must not count as open.
    void failedStepIsRolledBackWhole()
    {
        QFETCH(int, version);
        QFETCH(QStringList, leaveOut);
        QFETCH(QString, untouched);
        QFETCH(QVariant, expected);
        TestEnv env;
        RecordingBoxes boxes;
        const QString path = env.path(QStringLiteral("broken.db"));
        makeFixture(path, version, leaveOut);
        // The mark that step 11 clears first. It has to be 1 again after the failure, which shows
        // the clearing was undone.
        QVERIFY(execOn(path, QStringLiteral("insert into companies_C_1 (pk, name, corrected) values (0, 'C', 1)")));

        CompanyDatabase cdb;
        QVERIFY(!cdb.Init(path, true, true, true, QString()));
        QVERIFY(!cdb.IsReady());
        // The version must not move ahead of the layout; if it did, the next opening would skip
        // the step that failed.
        QCOMPARE(valueOf(path, QStringLiteral("select current_version from database")).toInt(), version);
        QCOMPARE(valueOf(path, untouched).toInt(), expected.toInt());
        // In-use checking was asked for, but a file that could not be opened must not be left
        // marked, or it would look occupied to the next one who opens it.
        QCOMPARE(valueOf(path, QStringLiteral("select in_use from database")).toInt(), 0);
        QVERIFY(boxes.calls.isEmpty());
        QCOMPARE(cdb.schemaProblem(), CompanyDatabase::SchemaProblem::UpgradeFailed);
        // Storage says what happened; what to do is the teller's, and no
        // check ran that could send anyone to a backup.
        QVERIFY(cdb.openFailure().contains(QLatin1String("could not be brought up to the current version")));
        QVERIFY(!cdb.openFailure().contains(QLatin1String("backup")));
        // The same outcome in the form that callers can branch on, so they need not read the text.
        QCOMPARE(cdb.failure().reason, fw::Failure::Reason::UpgradeFailed);
    }
};

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header: moc's output has to be compiled together with it, or the class's meta-object would
// be missing at link time.
FW_TEST_MAIN(TestCompanySchema)
#include "tst_companyschema.moc"
