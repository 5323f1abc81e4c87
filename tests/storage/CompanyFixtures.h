/*
 * One list of tables and columns, tagged with the version that brought them in, feeds two paths:
 * expectedLayout renders it as text for a given version, and makeFixture turns it into SQL that
 * builds a real file. actualLayout reads a file back into the same text form, so layoutDiff and
 * COMPARE_LAYOUT can compare plain strings. A schema change therefore has to be entered in the
 * list by hand with its step, or the comparison reports it. The helpers that take a path open
 * their own connection and drop it on return. RecordingBoxes registers itself as the message-box
 * service while it lives, so construct it before running code that may show a box.
 */
#pragma once
// Test helpers for the company database: a recording message-box service,
// the file format as the format description writes it (transcribed here on
// its own, not taken from the storage code), old-layout fixture files and a
// reader of a file's layout.

#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <QMap>
#include <QQueue>
#include <QStringList>
#include <QtTest>

namespace fwtest {

// The recorder fills this by position. The service calls pass style before the title, but here the
// title comes first, and three neighbouring fields are strings, so swapping them would still
// compile and mix up the records.
struct BoxCall {
    QString kind; // "fwMessageBox", "fwMessageBox_2" or "NewMessageDialog"
    QString caption, details, title;
    int style = 0;
    // Stays 0 for NewMessageDialog, which has no image argument.
    int image = 0;
    // The meaning depends on kind: flag1 is defNo for the two fwMessageBox calls and inField for
    // NewMessageDialog; flag2 is patch for fwMessageBox_2, ignored for NewMessageDialog and false
    // for fwMessageBox.
    bool flag1 = false, flag2 = false;
};

// Records every box and answers from a queue (2 when nothing is queued).
class RecordingBoxes : public fw::MessageBoxService {
public:
    // Registration is tied to the object's lifetime. The destructor sets nullptr and does not
    // restore an earlier service, so keep one recorder alive at a time: when a second one ends,
    // the first is no longer registered either.
    RecordingBoxes() { fw::setMessageBoxService(this); }
    ~RecordingBoxes() override { fw::setMessageBoxService(nullptr); }
    // Holds the boxes of the three kinds in the order they were shown. Nothing here clears it, so
    // a test that checks in stages has to clear it or count on from the last size.
    QList<BoxCall> calls;
    QQueue<int> answers;

    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool defNo) override
    {
        calls.append({QStringLiteral("fwMessageBox"), c, d, t, style, image, defNo, false});
        return next();
    }
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image, const QString&,
                       const QString&, bool defNo, bool patch) override
    {
        // The two unnamed string arguments are dropped, so a test cannot check them through calls.
        calls.append({QStringLiteral("fwMessageBox_2"), c, d, t, style, image, defNo, patch});
        return next();
    }
    int NewMessageDialog(const QString& c, const QString& d, int style, const QString& t, bool inField,
                         bool ignored) override
    {
        calls.append({QStringLiteral("NewMessageDialog"), c, d, t, style, 0, inField, ignored});
        return next();
    }

private:
    // The three kinds of box share one queue, first in, first out. With 1 and 3 queued, the first
    // box gets 1, the second 3 and the third 2, whatever their kinds.
    int next() { return answers.isEmpty() ? 2 : answers.dequeue(); }
};

// ---- the format, version by version -----------------------------------------

struct Col {
    QString name;
    // Goes into the create statement and the layout text exactly as written, so "int" and "INT"
    // count as different types in a comparison.
    QString type; // declared type; "INT PRIMARY KEY" for the keys
    int step;     // version that brought the column (1 = creation)
};
// A column exists in a file when both the table's step and its own step are at most the file's
// version. Columns that came with a later table can thus keep step 1: recipient_B_3 arrives in
// version 7 with its columns marked 1.
struct Table {
    QString name;
    int step;
    QList<Col> cols;
};

// These are parts of column names, such as Jan_Flag1 or AprZip, so they must stay fixed English
// text and not come from the locale.
inline QStringList monthNames()
{
    return {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
            QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
            QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
}

// "name TYPE" items separated by ";" with an optional "@step".
inline QList<Col> parseCols(const QString& columnList)
{
    QList<Col> out;
    for (QString item : columnList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        // "Test_File INT @19" gives step 19 and leaves "Test_File INT"; an item without the sign
        // keeps step 1. The step has to be cut off before the split below, or it would end up in
        // the type.
        int step = 1;
        const int at = int(item.indexOf(QLatin1Char('@')));
        if (at >= 0) {
            step = item.mid(at + 1).trimmed().toInt();
            item = item.left(at).trimmed();
        }
        // Splits at the first space, so the type may hold spaces: "pk INT PRIMARY KEY" becomes the
        // name pk and the type "INT PRIMARY KEY", whose ending later marks the key.
        const int sp = int(item.indexOf(QLatin1Char(' ')));
        out.append({item.left(sp), item.mid(sp + 1).trimmed(), step});
    }
    return out;
}

// Builds the wide tables of 18 numbered groups. With a head of three columns, version 1 has 3 + 18
// * 16 = 291 columns, version 3 adds the 18 Lname columns for 309, and version 13 the 18 Mname
// columns for 327.
inline QList<Col> coveredGroups(const QString& head)
{
    QList<Col> c = parseCols(head);
    for (int n = 1; n <= 18; ++n) {
        const QString s = QString::number(n);
        c += parseCols(QStringLiteral("name%1 TEXT; SSN%1 TEXT; BirthDate%1 TEXT; All_months%1 INT").arg(s));
        for (const QString& m : monthNames())
            c.append({m + QStringLiteral("_Flag") + s, QStringLiteral("INT"), 1});
    }
    // Later columns get loops of their own after the groups, because ALTER TABLE adds a column at
    // the end of the table. Moving Lname into its group would change the expected order.
    for (int n = 1; n <= 18; ++n)
        c.append({QStringLiteral("Lname%1").arg(n), QStringLiteral("TEXT"), 3});
    for (int n = 1; n <= 18; ++n)
        c.append({QStringLiteral("Mname%1").arg(n), QStringLiteral("TEXT"), 13});
    return c;
}

// The order of columns within a table counts, since the layouts are compared in order; the order
// of the tables does not, as expectedLayout sorts them. Put a new column at the end of its table
// with its step, where ALTER TABLE would add it.
inline QList<Table> formatTables()
{
    QList<Table> t;
    // A version 20 file, for example, has Test_File (19) but not yet rules_version (21).
    t.append({QStringLiteral("database"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; current_version INT; in_use INTEGER; year INT; name TEXT; isBackup INT; Test_File INT @19; rules_version INT @21"))});
    t.append({QStringLiteral("logins"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; userType INT; name TEXT; password TEXT; fontSize INT"))});
    // EIN is listed as TEXT, which holds from version 2. A Col carries one type, so expectedLayout
    // and makeFixture both replace it with INT for version 1 and must stay in step.
    t.append({QStringLiteral("companies_B"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; name TEXT; contact TEXT; contactPhone TEXT; address TEXT; city TEXT; state TEXT; zip TEXT; "
        "country TEXT; validated INT; printed INT; EIN TEXT; completed INT; mode INT; corrected INT; void INT; "
        "contact1 TEXT @3; SubmissionID INT @3; Record_Id INT @3; Orig_SubmissionID INT @5; contactmiddle TEXT @16; "
        "GENC_NOTUS INTEGER @17"))});
    t.append({QStringLiteral("Companies_B_Issuer"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; Issuer_name TEXT; Issuer_SSN TEXT; Issuer_address TEXT; Issuer_city TEXT; "
        "Issuer_State TEXT; Issuer_zip TEXT; Issuer_country TEXT; Issuer_Con_Phone TEXT; Company_FK INT"))});
    t.append({QStringLiteral("companies_C_1"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; Is_ALE INT; name TEXT; EIN TEXT; address TEXT; city TEXT; state TEXT; zip TEXT; "
        "country TEXT; contact TEXT; contactPhone TEXT; IsDesign INT; DesignName TEXT; DesignEIN TEXT; "
        "DesignStreet TEXT; DesignCity TEXT; DesignState TEXT; DesignZip TEXT; DesignCountry TEX; "
        "DesignContact TEXT; DesignCtPhone TEXT; Autho_ALE INT; Aggr_ALE INT; Qua_Off_Meth INT; Qua_Off_MTR INT; "
        "Sec_4980H INT; Off_Method INT; validated INT; printed INT; completed INT; mode INT; corrected INT; "
        "void INT; no_of_add INT; contact1 TEXT @3; SubmissionID INT @3; Record_Id INT @3; "
        "Orig_SubmissionID INT @5; Aggr_ALE_No INT @7; DesignLContact TEXT @7; ALEC_NOTUS INTEGER @17"))});
    {
        QList<Col> c = parseCols(QStringLiteral(
            "Comp_C_1_FK INT; pk INT PRIMARY KEY; All_months_Cover INT; All_Emp_Count TEXT; "
            "All_Total_Emp_count TEXT; All_Aggr_Group_Ind INT; All_sec_Rel_Ind TEXT"));
        // One arg call replaces each %1 in the text, so a month yields five columns: 7 + 12 * 5 =
        // 67 in version 1. The 13 columns of version 7 then follow as a block, making 80.
        for (const QString& m : monthNames())
            c += parseCols(QStringLiteral("%1_Flag_Cover INT; %1_Emp_Count TEXT; %1_Total_Emp_count TEXT; "
                                          "%1_Aggr_Group_Ind INT; %1_sec_Rel_Ind TEXT").arg(m));
        c.append({QStringLiteral("All_months_Cover_No"), QStringLiteral("INT"), 7});
        for (const QString& m : monthNames())
            c.append({m + QStringLiteral("_Flag_Cover_No"), QStringLiteral("INT"), 7});
        t.append({QStringLiteral("companies_C_2"), 1, c});
    }
    {
        QList<Col> c = parseCols(QStringLiteral("Comp_C_1_FK INT; pk INT PRIMARY KEY"));
        for (int n = 1; n <= 30; ++n)
            c += parseCols(QStringLiteral("name%1 TEXT; EIN%1 TEXT").arg(n));
        t.append({QStringLiteral("companies_C_3"), 1, c});
    }
    t.append({QStringLiteral("recipient_B_1"), 1, parseCols(QStringLiteral(
        "company_FK INT; pk INT PRIMARY KEY; respo_name TEXT; taxID TEXT; DOB TEXT; street TEXT; city TEXT; "
        "state TEXT; zip TEXT; country TEXT; Identity INT; shop TEXT; validated INT; printed INT; completed INT; "
        "mode INT; corrected INT; void INT; self INT; Lname TEXT @3; SubmissionID INT @3; RecordID INT @3; "
        "Mname TEXT @13; GEN_NOTUS INTEGER @17; Filed INT DEFAULT 0 @22"))});
    t.append({QStringLiteral("recipient_B_2"), 1,
              coveredGroups(QStringLiteral("company_FK INT INT; recipient_B_1_FK INT; pk INT PRIMARY KEY"))});
    t.append({QStringLiteral("recipient_B_3"), 7, parseCols(QStringLiteral(
        "company_FK INT; recipient_B_1_FK INT; pk INT PRIMARY KEY; SponCheck INT; name TEXT; EIN TEXT; "
        "address TEXT; city TEXT; state TEXT; country TEXT; zip TEXT"))});
    t.append({QStringLiteral("recipient_C_1"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; Company_FK INT; name TEXT; SSN TEXT; Address TEXT; City TEXT; State TEXT; Zip TEXT; "
        "Country TEXT; StartMonth INT; SelfCoverage INT; validated INT; printed INT; completed INT; mode INT; "
        "corrected INT; void INT; Lname TEXT @3; SubmissionID INT @3; RecordID INT @3; Mname TEXT @13; "
        "EmployeeAge INT @14; ALE_NOTUS INTEGER @17; Filed INT DEFAULT 0 @22"))});
    {
        QList<Col> c = parseCols(QStringLiteral(
            "Company_FK INT; Rec_C_1_FK INT; pk INT PRIMARY KEY; All_Off_Cov TEXT; All_Emp_Share INT; All_App TEXT"));
        for (const QString& m : monthNames())
            c += parseCols(QStringLiteral("%1_off_Cov TEXT; %1_Emp_Share INT; %1_App TEXT").arg(m));
        // The zip columns of version 14 follow the 42 columns of version 1 (6 + 12 * 3) and bring
        // the table to 55.
        c.append({QStringLiteral("AllZip"), QStringLiteral("TEXT"), 14});
        for (const QString& m : monthNames())
            c.append({m + QStringLiteral("Zip"), QStringLiteral("TEXT"), 14});
        t.append({QStringLiteral("recipient_C_2"), 1, c});
    }
    t.append({QStringLiteral("recipient_C_3"), 1,
              coveredGroups(QStringLiteral("Company_FK INT; Rec_C_1_FK INT; pk INT PRIMARY KEY"))});
    t.append({QStringLiteral("transmitter"), 1, parseCols(QStringLiteral(
        "pk INT PRIMARY KEY; controlCode TEXT; tin TEXT; name TEXT; company TEXT; address TEXT; city TEXT; "
        "state TEXT; zip TEXT; contactName TEXT; contactPhone TEXT; contactEmail TEXT; testFile INT; "
        "combinedFilingProgram INT; contactName1 TEXT @3; RecipitId TEXT @3; file_size int @4; "
        "DocSysFileNumber TEXT @4; UUID TEXT @4; ReSubmit INT @5; ReSubmit1 INT @5; OrgRecipitId TEXT @5; "
        "DocSysFilePath TEXT @9; EFILE_NOTUS INTEGER @17"))});
    // The program's own: the e-files kept of each employer.
    t.append({QStringLiteral("efile_runs"), 23, parseCols(QStringLiteral(
        "pk INTEGER PRIMARY KEY; family INT; company_FK INT; SubmissionID INT; Filed INT; FirstRecordID INT; "
        "Records INT; FileName TEXT; Made TEXT; ReceiptId TEXT; Authoritative INT @24; RunKind INT @25; "
        "Corrected1094 INT @25; FilePath TEXT @25; Replaces INT @25; CorrectsSubmission INT @25; Corrects INT @25; "
        "CorrectsReceipt TEXT @25"))});
    t.append({QStringLiteral("efile_run_forms"), 25, parseCols(QStringLiteral(
        "run_FK INT; recipient_FK INT; Corrected INT; SubmissionID INT; RecordID INT"))});
    const QList<Col> imp = parseCols(QStringLiteral("recipientType INT; fieldIndex INT; importField INT"));
    t.append({QStringLiteral("importFields"), 1, imp});
    // These tables share the columns of importFields but came in version 8, so a version 7 file
    // has importFields alone.
    for (const char* n : {"importFields1", "importFields2", "importFields3"})
        t.append({QString::fromLatin1(n), 8, imp});
    const QList<Col> fmt = parseCols(QStringLiteral(
        "mappingID INT; noPrint INT; rJust INT; height INT; width INT; xCoord INT; yCoord INT"));
    for (const char* n : {"_1095BFormat", "_1095BFormat1", "_1094BFormat", "_1094CFormat", "_1094CFormat1",
                          "_1094CFormat2", "_1095CFormat", "_1095CFormat1"})
        t.append({QString::fromLatin1(n), 10, fmt});
    return t;
}

// index name -> "table(columns)"
inline QList<QPair<QString, QString>> formatIndexes(int version)
{
    QList<QPair<QString, QString>> out = {{QStringLiteral("loginsIndex"), QStringLiteral("logins(pk,userType)")}};
    // The version limits here repeat the steps of the indexed tables (10, 23 and 25). Change them
    // together, or makeFixture would try to index a table it has not created.
    if (version >= 10) {
        const QList<QPair<const char*, const char*>> f = {
            {"MiscFormatIndex", "_1095BFormat"},  {"MiscFormatIndex1", "_1095BFormat1"},
            {"SFormatIndex", "_1094BFormat"},     {"INTFormatIndex", "_1094CFormat"},
            {"INTFormatIndex1", "_1094CFormat1"}, {"INTFormatIndex2", "_1094CFormat2"},
            {"DIVFormatIndex", "_1095CFormat"},   {"DIVFormatIndex1", "_1095CFormat1"}};
        for (const auto& [i, t] : f)
            out.append({QString::fromLatin1(i), QString::fromLatin1(t) + QStringLiteral("(mappingID)")});
    }
    if (version >= 23)
        out.append({QStringLiteral("EFileRunsIndex"), QStringLiteral("efile_runs(family,company_FK,SubmissionID)")});
    if (version >= 25)
        out.append({QStringLiteral("EFileRunFormsIndex"), QStringLiteral("efile_run_forms(run_FK)")});
    return out;
}

// The indexes the program adds on the recipient child tables' keys, the
// lists' columns and the kept e-files' forms by person whenever it brings a
// file to the current schema (not part of the file format).
inline QList<QPair<QString, QString>> readIndexes()
{
    // Column order within the brackets is compared too. The list takes no version because it
    // describes files already brought to the current schema.
    return {{QStringLiteral("RecB2RecipientIndex"), QStringLiteral("recipient_B_2(recipient_B_1_FK)")},
            {QStringLiteral("RecB2CompanyIndex"), QStringLiteral("recipient_B_2(company_FK)")},
            {QStringLiteral("RecB3RecipientIndex"), QStringLiteral("recipient_B_3(recipient_B_1_FK)")},
            {QStringLiteral("RecB3CompanyIndex"), QStringLiteral("recipient_B_3(company_FK)")},
            {QStringLiteral("RecC2RecipientIndex"), QStringLiteral("recipient_C_2(Rec_C_1_FK)")},
            {QStringLiteral("RecC2CompanyIndex"), QStringLiteral("recipient_C_2(Company_FK)")},
            {QStringLiteral("RecC3RecipientIndex"), QStringLiteral("recipient_C_3(Rec_C_1_FK)")},
            {QStringLiteral("RecC3CompanyIndex"), QStringLiteral("recipient_C_3(Company_FK)")},
            {QStringLiteral("RecB1ListIndex"),
             QStringLiteral("recipient_B_1(Lname,respo_name,pk,Mname,company_FK,void,printed,completed,validated,"
                            "corrected)")},
            {QStringLiteral("RecC1ListIndex"),
             QStringLiteral("recipient_C_1(Lname,name,pk,Mname,Company_FK,void,printed,validated,corrected)")},
            {QStringLiteral("EFileRunFormsRecipientIndex"), QStringLiteral("efile_run_forms(recipient_FK)")}};
}

// The layout of a file at the given version, one line per table (sorted by
// name) listing "column declared-type[ pk]" in order, then one line per index:
// the format's own and, for a file the program opened, the read indexes.
inline QStringList expectedLayout(int version, bool withReadIndexes = true)
{
    // Leave withReadIndexes on for a file the program has opened; pass false for one fresh from
    // makeFixture, which creates the format's indexes alone.
    QStringList lines;
    for (const Table& t : formatTables()) {
        if (t.step > version)
            continue;
        QStringList cols;
        for (const Col& c : t.cols) {
            if (c.step > version)
                continue;
            QString type = c.type;
            if (t.name == QLatin1String("companies_B") && c.name == QLatin1String("EIN") && version < 2)
                type = QStringLiteral("INT");
            // The key gets the suffix on top of its type, giving "pk INT PRIMARY KEY pk".
            // actualLayout takes the type from the statement and the suffix from SQLite's own key
            // flag, so both are checked.
            const bool pk = type.endsWith(QLatin1String("PRIMARY KEY"));
            cols.append(c.name + QLatin1Char(' ') + type + (pk ? QStringLiteral(" pk") : QString()));
        }
        lines.append(t.name + QStringLiteral(": ") + cols.join(QStringLiteral(", ")));
    }
    // Must be the same sort as in actualLayout, since layoutDiff pairs lines by position.
    lines.sort(Qt::CaseInsensitive);
    QStringList idx;
    QList<QPair<QString, QString>> indexes = formatIndexes(version);
    if (withReadIndexes)
        indexes += readIndexes();
    for (const auto& [name, on] : indexes)
        idx.append(QStringLiteral("index ") + name + QStringLiteral(" on ") + on);
    // Index lines are sorted apart and put after the tables, again just as actualLayout does.
    idx.sort();
    return lines + idx;
}

// Column name (lower case) -> declared type exactly as written, read from the
// table's statement in sqlite_master (ALTER TABLE appends its column text
// there). PRAGMA table_info cannot serve: it reports "int" as "INT".
inline QMap<QString, QString> declaredTypes(fw::sql::Database& db, const QString& table)
{
    QMap<QString, QString> out;
    const QString sql =
        db.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"), {table}).toString();
    const qsizetype open = sql.indexOf(QLatin1Char('(')), close = sql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return out;
    // Splits at each comma, which works while no declared type or constraint contains one. A type
    // such as DECIMAL(10,2) would be cut in two.
    for (const QString& item : sql.mid(open + 1, close - open - 1).split(QLatin1Char(','))) {
        const QString def = item.simplified();
        const qsizetype sp = def.indexOf(QLatin1Char(' '));
        // SQLite ignores case in column names, so the keys are lower case and actualLayout lowers
        // the name before its lookup.
        out.insert((sp < 0 ? def : def.left(sp)).toLower(), sp < 0 ? QString() : def.mid(sp + 1));
    }
    return out;
}

inline QStringList actualLayout(fw::sql::Database& db)
{
    QStringList lines;
    QStringList tables;
    {
        // Names starting with sqlite_ belong to SQLite's internal tables and are not part of the
        // layout.
        fw::sql::Statement s = db.prepare(QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name"));
        while (s.next())
            tables.append(s.text(0));
    }
    for (const QString& t : tables) {
        QStringList cols;
        const QMap<QString, QString> declared = declaredTypes(db, t);
        // cid is the column's position in the table, so this keeps the real order, which the map
        // from declaredTypes does not.
        fw::sql::Statement s = db.prepare(QStringLiteral("select name, pk from pragma_table_info(?) order by cid"));
        s.bind(1, t);
        while (s.next())
            cols.append(s.text(0) + QLatin1Char(' ') + declared.value(s.text(0).toLower(), QStringLiteral("<none>"))
                        + (s.toInt(1) ? QStringLiteral(" pk") : QString()));
        lines.append(t + QStringLiteral(": ") + cols.join(QStringLiteral(", ")));
    }
    lines.sort(Qt::CaseInsensitive);
    QStringList idx;
    // Indexes that SQLite makes itself, such as the one behind an INT PRIMARY KEY, have no SQL
    // text and are left out here; expectedLayout does not list them either.
    fw::sql::Statement s = db.prepare(QStringLiteral(
        "select name, tbl_name from sqlite_master where type = 'index' and sql is not null"));
    while (s.next()) {
        QStringList cols;
        fw::sql::Statement c = db.prepare(QStringLiteral("select name from pragma_index_info(?) order by seqno"));
        c.bind(1, s.text(0));
        while (c.next())
            cols.append(c.text(0));
        idx.append(QStringLiteral("index %1 on %2(%3)").arg(s.text(0), s.text(1), cols.join(QLatin1Char(','))));
    }
    idx.sort();
    return lines + idx;
}

// "" when equal, else the first difference, column by column.
inline QString layoutDiff(const QStringList& actual, const QStringList& expected)
{
    for (int i = 0; i < qMax(actual.size(), expected.size()); ++i) {
        // value() gives an empty string past the end, so a missing or extra line counts as a
        // difference. An extra table shifts the lines after it, so the message shows two different
        // tables side by side at that point.
        const QString a = actual.value(i), e = expected.value(i);
        if (a == e)
            continue;
        // Item 0 holds the table name with the first column, as in "logins: pk INT PRIMARY KEY
        // pk"; item 1 is then the second column.
        const QStringList ai = a.split(QStringLiteral(", ")), ei = e.split(QStringLiteral(", "));
        for (int j = 0; j < qMax(ai.size(), ei.size()); ++j)
            if (ai.value(j) != ei.value(j))
                return QStringLiteral("line %1 item %2: actual '%3' expected '%4'").arg(i).arg(j).arg(ai.value(j), ei.value(j));
    }
    return QString();
}
// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that place; this way the test itself stops. The loop makes it a single statement, usable after
// an if without braces.
#define COMPARE_LAYOUT(actual, expected)                                   \
    do {                                                                   \
        const QString fwDiff_ = fwtest::layoutDiff((actual), (expected));  \
        QVERIFY2(fwDiff_.isEmpty(), qPrintable(fwDiff_));                  \
    } while (false)

// The layout with each table's columns sorted, for files whose repair had to
// append a column that a new file holds further up.
inline QStringList unordered(QStringList layout)
{
    // Works on a copy of the list. Apply it to both sides of a comparison, or the sorted columns
    // will not match the other side.
    for (QString& line : layout) {
        const int colon = int(line.indexOf(QStringLiteral(": ")));
        if (colon < 0 || line.startsWith(QLatin1String("index ")))
            continue;
        // The part up to ": " stays in front, so "t: b INT, a INT" becomes "t: a INT, b INT" and
        // the lines keep their order.
        QStringList items = line.mid(colon + 2).split(QStringLiteral(", "));
        items.sort();
        line = line.left(colon + 2) + items.join(QStringLiteral(", "));
    }
    return layout;
}

inline QStringList layoutOf(const QString& path)
{
    fw::sql::Database db;
    // Read-only, so that looking at a file cannot change it. A failed open gives a one-line
    // layout, which then shows up in the message of COMPARE_LAYOUT.
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return {QStringLiteral("<cannot open>")};
    return actualLayout(db);
}

// Writes a file with the layout of `version`, its database row and the two
// built-in accounts. `leaveOut` names "table.column" entries to omit and
// whole tables ("table") to leave out.
// The layout is that of `version` (clamped to 1..the current version) unless `layoutVersion`
// is given.
inline void makeFixture(const QString& path, int version, const QStringList& leaveOut = {}, int layoutVersion = -1)
{
    fw::sql::Database db;
    // A failed QVERIFY records the failure and returns from this helper, but the calling test runs
    // on. The path should name a new file, since create table fails where the table already
    // exists.
    QVERIFY(db.open(path));
    // Only the layout is clamped; the row below stores the version as given. Version 0 thus gives
    // the tables of version 1 with current_version 0, and a number above the current one gives the
    // newest tables under that number.
    if (layoutVersion < 0)
        layoutVersion = qBound(1, version, CompanyDatabase::kCurrentVersion);
    for (const Table& t : formatTables()) {
        if (t.step > layoutVersion || leaveOut.contains(t.name))
            continue;
        QStringList cols;
        for (const Col& c : t.cols) {
            // Entries must match the names here exactly, case included. Leaving out database,
            // logins or a column that an index or an insert below uses makes that statement, and
            // so the fixture, fail.
            if (c.step > layoutVersion || leaveOut.contains(t.name + QLatin1Char('.') + c.name))
                continue;
            QString type = c.type;
            if (t.name == QLatin1String("companies_B") && c.name == QLatin1String("EIN") && layoutVersion < 2)
                type = QStringLiteral("INT");
            cols.append(c.name + QLatin1Char(' ') + type);
        }
        QVERIFY2(db.exec(QStringLiteral("create table %1 (%2);").arg(t.name, cols.join(QStringLiteral(", ")))),
                 qPrintable(t.name));
    }
    for (const auto& [name, on] : formatIndexes(layoutVersion)) {
        // Cuts "logins(pk,userType)" at the bracket into the table and "(pk,userType)", giving
        // "create index loginsIndex ON logins(pk,userType);".
        QString cols = on.mid(on.indexOf(QLatin1Char('(')));
        QVERIFY(db.exec(QStringLiteral("create index %1 ON %2%3;").arg(name, on.left(on.indexOf(QLatin1Char('('))), cols)));
    }
    QVERIFY(db.exec(QStringLiteral("insert into database (pk, current_version, in_use, year, name, isBackup) "
                                   "values (0, ?, 0, 2025, 'Fixture', 0)"), {version}));
    // The values go in by position, so logins has to keep its five columns in order. The password
    // column gets the result of fwDatabase::Encrypt, not the plain text.
    QVERIFY(db.exec(QStringLiteral("insert into logins values (0, 1, 'kqt3862', ?, 14)"), {fwDatabase::Encrypt(QStringLiteral("kqt3862"))}));
    QVERIFY(db.exec(QStringLiteral("insert into logins values (1, 1, 'Ambient', ?, 14)"), {fwDatabase::Encrypt(QStringLiteral("Ambient"))}));
}

inline QVariant valueOf(const QString& path, const QString& sql, std::initializer_list<QVariant> values = {})
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return QStringLiteral("<cannot open>");
    // Gives the first column of the first row. No row gives an invalid QVariant, which a test can
    // tell from the text returned when the file does not open.
    fw::sql::Statement s = db.prepare(sql);
    s.bindAll(values);
    return s.next() ? s.value(0) : QVariant();
}

inline bool execOn(const QString& path, const QString& sql, std::initializer_list<QVariant> values = {})
{
    fw::sql::Database db;
    // The statement runs only after a successful open; false can mean that either step failed.
    return db.open(path, fw::sql::Database::Mode::ReadWrite) && db.exec(sql, values);
}

} // namespace fwtest
