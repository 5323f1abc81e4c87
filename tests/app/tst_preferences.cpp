#include "app/Preferences.h"
#include "platform/Folders.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/app/RecordingBoxes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

using fw::test::RecordingBoxes;
using fw::test::TestEnv;

namespace {

// Flattens a result set so that a whole table can be compared with one string list: columns are
// joined by '|', one string per row, and no rows give an empty list. SQL NULL becomes the word
// NULL, which keeps it apart from an empty text; the row ('', 0, '/x/') reads "|0|/x/".
QStringList rows(Preferences& p, const QString& sql)
{
    QStringList out;
    fw::sql::Statement s = p.db().prepare(sql);
    while (s.next()) {
        QStringList cols;
        for (int i = 0; i < s.columnCount(); ++i)
            cols << (s.isNull(i) ? QStringLiteral("NULL") : s.text(i));
        out << cols.join('|');
    }
    return out;
}

// The order is part of what the tests compare, since QCOMPARE on lists is positional. Newest year
// comes first, so rows with year 0 end up last.
QStringList appDetails(Preferences& p)
{
    return rows(p, "select name, year, Config_path from App_Details order by year desc, name;");
}

// Call it after TestEnv exists and before CopySystemValues(). QVERIFY leaves only this helper when
// it fails; the calling test is marked failed but runs on.
void writeLegacy(const QByteArray& bytes)
{
    QDir().mkpath(fw::Folders::configuration());
    QFile f(Preferences::legacyFileLocation());
    // Opened without the Text flag, so the bytes reach the disk unchanged; the CR LF and binary
    // fixtures depend on that. The file is flushed and closed when f goes out of scope, before the
    // import reads it.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A preferences file written before this class: only the version differs.
void makePrefsFile(const QString& path, const QStringList& statements)
{
    // SQLite creates a missing database file but not missing folders, so the parent folder has to
    // be there before open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    fw::sql::Database db;
    QVERIFY(db.open(path));
    for (const QString& s : statements)
        QVERIFY(db.exec(s));
}

const QStringList generalNames = {"Open_Last_Database", "Font_Size", "Frame_Positioning", "Remind_Backup",
                                  "Save_Command_Position_And_Size", "Save_Frame_Position", "Save_Frame_Size"};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table for the slot of
// the same name, which then runs once per row. Every slot builds its own fixture, so none relies
// on what another left behind.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void newAccountCreatesVersion1()
    {
        TestEnv env;
        RecordingBoxes boxes;
        const QString location = Preferences::defaultLocation();
        QCOMPARE(location, fw::Folders::configuration() + "/Fennowick/Preferences.db");
        // Without this check, the later exists() could be satisfied by a file left from before
        // rather than by one init() made.
        QVERIFY(!QFile::exists(location));
        Preferences prefs;
        QVERIFY(!prefs.IsReady());
        QVERIFY(prefs.init(location));
        QVERIFY(prefs.IsReady());
        QVERIFY(QFile::exists(location));
        QCOMPARE(rows(prefs, "select version from version;"), QStringList({"1"}));
        // Catgeory is the spelling of the stored column. SQL in this document has to use it
        // exactly, and so do the hand-made fixture tables.
        QVERIFY(prefs.db().columnExists("Pref_val", "Catgeory"));
        QVERIFY(prefs.db().columnExists("App_Details", "Config_path"));
        QVERIFY(appDetails(prefs).isEmpty());
        QVERIFY(rows(prefs, "select * from Pref_val;").isEmpty());
        // True means that no row exists yet for this name and year; appDetailsKeepOneRowPerYear
        // sees the answer turn to false once one is inserted.
        QVERIFY(prefs.selectAppYear("1095", 2025));
        QVERIFY(boxes.boxes.isEmpty());

        prefs.Close();
        QVERIFY(!prefs.IsReady());
        // The second init() finds the file from the first. A single version row afterwards shows
        // that it was opened as it stood and not set up a second time.
        QVERIFY(prefs.init(location));
        QCOMPARE(rows(prefs, "select version from version;"), QStringList({"1"}));
    }

    // Separates two kinds of mismatch. Version 2 still opens but raises one box, while version 0
    // and an empty version table are refused without a box.
    void versionCheck_data()
    {
        QTest::addColumn<QStringList>("versionRows");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("warned");
        QTest::newRow("version 1") << QStringList{"insert into version values (1);"} << true << false;
        QTest::newRow("version 2") << QStringList{"insert into version values (2);"} << true << true;
        QTest::newRow("version 0") << QStringList{"insert into version values (0);"} << false << false;
        QTest::newRow("no version row") << QStringList{} << false << false;
    }

    void versionCheck()
    {
        QFETCH(QStringList, versionRows);
        QFETCH(bool, opens);
        QFETCH(bool, warned);
        TestEnv env;
        RecordingBoxes boxes;
        // The version row is left out here and appended per data row. The App_Details row is there
        // to show that opening a mismatched file does not recreate its tables.
        QStringList fixture{"create table version (version INT);",
                            "create table App_Details (name TEXT, year INT, Config_path TEXT);",
                            "create table Pref_val (Catgeory TEXT,name TEXT, val TEXT);",
                            "insert into App_Details values ('1095', 2025, '/kept/');"};
        makePrefsFile(Preferences::defaultLocation(), fixture + versionRows);

        Preferences prefs;
        QCOMPARE(prefs.init(Preferences::defaultLocation()), opens);
        // The version 2 case also expects an empty error text: its warning goes through the
        // message box alone, and lastError() is kept for a refused open.
        QCOMPARE(prefs.lastError(), opens ? QString() : QString("Invalid database version."));
        // The count is compared first because boxes[0] below would be out of range on an empty
        // list.
        QCOMPARE(boxes.boxes.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(boxes.boxes[0].kind, QString("NewMessageDialog"));
            QCOMPARE(boxes.boxes[0].caption, QString(""));
            QCOMPARE(boxes.boxes[0].details, QString("The database version does not match the code version."));
            QCOMPARE(boxes.boxes[0].style, 4);
            QCOMPARE(boxes.boxes[0].title, QString("Database Warning"));
        }
        if (opens) // used unchanged
            QCOMPARE(prefs.selectAppDetails("1095", 2025), QString("/kept/"));
    }

    // A file that is no database is handled differently from a database with a bad version row:
    // init() answers true here and false there. Reads then behave as on a first run, with the year
    // reported as new and an empty path.
    void unusableFileCountsAsFirstRun()
    {
        TestEnv env;
        const QString location = Preferences::defaultLocation();
        QDir().mkpath(QFileInfo(location).absolutePath());
        QFile f(location);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, just text that is long enough to be looked at");
        // Closing flushes the buffered text; without it init() might meet an empty file, which
        // SQLite accepts as a new database.
        f.close();

        Preferences prefs;
        QVERIFY(prefs.init(location));
        QVERIFY(prefs.IsReady());
        QVERIFY(prefs.selectAppYear("1095", 2025));
        QCOMPARE(prefs.selectAppDetails("1095", 2025), QString(""));
        // IsReady() was true just above, yet both writes answer false. Callers have to look at the
        // result of each write and cannot infer success from a ready object.
        QVERIFY(!prefs.InsertAppDetails("1095", 2025, "/x/"));
        QVERIFY(!prefs.InsertPreferences());
    }

    // Name and year together identify a row. The second insert for 2025 replaces "/first/..." with
    // "/second/...", while 2024 gets a row of its own, so three inserts leave two rows.
    void appDetailsKeepOneRowPerYear()
    {
        TestEnv env;
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        QVERIFY(prefs.InsertAppDetails("1095", 2025, "/first/Fennowick/1095/2025/"));
        QVERIFY(prefs.InsertAppDetails("1095", 2025, "/second/Fennowick/1095/2025/"));
        QVERIFY(prefs.InsertAppDetails("1095", 2024, "/old/Fennowick/1095/2024/"));
        QCOMPARE(appDetails(prefs), QStringList({"1095|2025|/second/Fennowick/1095/2025/",
                                                 "1095|2024|/old/Fennowick/1095/2024/"}));
        QVERIFY(!prefs.selectAppYear("1095", 2025));
        QVERIFY(prefs.selectAppYear("1095", 2023));

        QCOMPARE(prefs.selectAppDetails("1095", 2025), QString("/second/Fennowick/1095/2025/"));
        QCOMPARE(prefs.App_Path(), QString("/second/Fennowick/1095/2025/"));
        // A year without a row answers "" and keeps the path found before.
        QCOMPARE(prefs.selectAppDetails("1095", 2022), QString(""));
        // Name and year take the requested values even when nothing is found. After this miss
        // App_year() is 2022 while App_Path() still belongs to 2025, so the returned text, not
        // App_Path(), tells whether the year was found.
        QCOMPARE(prefs.App_name(), QString("1095"));
        QCOMPARE(prefs.App_year(), 2022);
        QCOMPARE(prefs.App_Path(), QString("/second/Fennowick/1095/2025/"));
    }

    void preferenceValuesRoundTrip()
    {
        TestEnv env;
        {
            // The inner block destroys this object before `again` is opened, so what `again`
            // returns can only have come from the file.
            Preferences prefs;
            QVERIFY(prefs.init(Preferences::defaultLocation()));
            QVERIFY(prefs.InsertPreferences());
            const QStringList empty = rows(prefs, "select Catgeory, name, val from Pref_val order by rowid;");
            // Seven general values plus hue, saturation and brightness for two colours: 7 + 2 * 3
            // = 13. A row is written for each of them even when nothing has been set, with NULL as
            // its value.
            QCOMPARE(empty.size(), 13);
            QCOMPARE(empty.first(), QString("General|Open_Last_Database|NULL"));
            QCOMPARE(empty.last(), QString("Color_New|Saturation|NULL"));
            for (const QString& r : empty)
                QVERIFY2(r.endsWith("|NULL"), qPrintable(r));
            QVERIFY(prefs.selectPreferences());
            // isNull() is stricter than isEmpty(): a stored NULL has to come back as a null
            // QString, distinct from a value set to "".
            QVERIFY(prefs.fontSize().isNull());
            QVERIFY(prefs.commandHue2().isNull());

            prefs.setOpenLastDatabase("1");
            prefs.setFontSize("12");
            prefs.setFramePositioning("2");
            prefs.setRemindBackup("0");
            prefs.setSaveCommandPosAndSize("1");
            prefs.setSaveFramePosition("0");
            prefs.setSaveFrameSize("1");
            // The six colour values all differ, so swapping the two colours, or hue with
            // brightness, would show in the comparisons below.
            prefs.setCommandHue1("10");
            prefs.setCommandSaturation1("20");
            prefs.setCommandBrightness1("30");
            prefs.setCommandHue2("40");
            prefs.setCommandSaturation2("50");
            prefs.setCommandBrightness2("60");
            prefs.setOpenLastCompany("1"); // not stored
            // The second write replaces the 13 NULL rows from the first one; appending would give
            // 26.
            QVERIFY(prefs.InsertPreferences());
            QCOMPARE(rows(prefs, "select count(*) from Pref_val;"), QStringList({"13"}));
            // A colour row of another category is ignored on reading.
            QVERIFY(prefs.db().exec("insert into Pref_val values ('Color_Other', 'Hue', '99');"));
        }
        Preferences again;
        QVERIFY(again.init(Preferences::defaultLocation()));
        QVERIFY(again.selectPreferences());
        QCOMPARE(again.openLastDatabase(), QString("1"));
        QCOMPARE(again.fontSize(), QString("12"));
        QCOMPARE(again.framePositioning(), QString("2"));
        QCOMPARE(again.remindBackup(), QString("0"));
        QCOMPARE(again.saveCommandPosAndSize(), QString("1"));
        QCOMPARE(again.saveFramePosition(), QString("0"));
        QCOMPARE(again.saveFrameSize(), QString("1"));
        QCOMPARE(again.commandHue1(), QString("10"));
        QCOMPARE(again.commandSaturation1(), QString("20"));
        QCOMPARE(again.commandBrightness1(), QString("30"));
        QCOMPARE(again.commandHue2(), QString("40"));
        QCOMPARE(again.commandSaturation2(), QString("50"));
        QCOMPARE(again.commandBrightness2(), QString("60"));
        QVERIFY(again.openLastCompany().isNull());
    }

    // Writes the file refuses answer no and leave the earlier rows as they
    // were; a delete that went before a failed insert is undone with it.
    void refusedWritesKeepTheOldRows_data()
    {
        QTest::addColumn<QStringList>("refusal");
        QTest::newRow("read-only connection") << QStringList{"PRAGMA query_only = 1;"};
        QTest::newRow("inserts refused") << QStringList{
            "create trigger refuse_app before insert on App_Details begin select raise(abort, 'no'); end;",
            "create trigger refuse_pref before insert on Pref_val begin select raise(abort, 'no'); end;"};
    }
    void refusedWritesKeepTheOldRows()
    {
        QFETCH(QStringList, refusal);
        TestEnv env;
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        QVERIFY(prefs.InsertAppDetails("1095", 2025, "/a/"));
        prefs.setFontSize("12");
        QVERIFY(prefs.InsertPreferences());
        // Applied after the first writes, which need to succeed so that there are old rows to
        // keep.
        for (const QString& sql : refusal)
            QVERIFY2(prefs.db().exec(sql), qPrintable(sql));
        prefs.setFontSize("14");
        QVERIFY(!prefs.InsertAppDetails("1095", 2025, "/b/"));
        QVERIFY(!prefs.InsertPreferences());
        // A transaction left open would swallow later writes into it and hold them uncommitted.
        QVERIFY(!prefs.db().inTransaction());
        // "/b/" and font size 14 were refused, so the file still answers "/a/" and 12, although
        // the object itself was set to 14.
        QCOMPARE(prefs.selectAppDetails("1095", 2025), QString("/a/"));
        QCOMPARE(rows(prefs, "select val from Pref_val where name = 'Font_Size';"), QStringList({"12"}));
        QCOMPARE(rows(prefs, "select count(*) from Pref_val;"), QStringList({"13"}));
    }

    // No database is opened, since copying works on the values in memory. The seven general values
    // pass over; the colour and the value set by setRemindBackup1() stay null in the target.
    void copyValuesTakesTheGeneralValuesOnly()
    {
        Preferences from;
        from.setOpenLastDatabase("1");
        from.setRemindBackup("0");
        from.setSaveCommandPosAndSize("1");
        from.setSaveFrameSize("1");
        from.setSaveFramePosition("0");
        from.setFramePositioning("2");
        from.setFontSize("13");
        from.setCommandHue1("10");
        from.setRemindBackup1("1");
        Preferences to;
        to.copyValues(from);
        QCOMPARE(to.openLastDatabase(), QString("1"));
        QCOMPARE(to.remindBackup(), QString("0"));
        QCOMPARE(to.saveCommandPosAndSize(), QString("1"));
        QCOMPARE(to.saveFrameSize(), QString("1"));
        QCOMPARE(to.saveFramePosition(), QString("0"));
        QCOMPARE(to.framePositioning(), QString("2"));
        QCOMPARE(to.fontSize(), QString("13"));
        QVERIFY(to.commandHue1().isNull());
        QVERIFY(to.remindBackup1().isNull());
    }

    // ---- legacy import ----------------------------------------------------

    void legacyImportTakesOverValuesAndYears()
    {
        TestEnv env;
        // A header such as [1095/2024] supplies name and year for the directory line after it.
        // Both colours sit under one header with the same keys, so only their order tells them
        // apart.
        writeLegacy("[General]\n"
                    "[Payroll/Preferences]\n"
                    "Open_Last_Database=1\n"
                    "Remind_Backup=0\n"
                    "Cloud_Backup=1\n"
                    "Save_Command_Position_And_Size=1\n"
                    "Save_Frame_Size=1\n"
                    "Save_Frame_Position=0\n"
                    "Frame_Positioning=2\n"
                    "Font_Size=12\n"
                    "[Payroll/Preferences/Command_Color_Classic]\n"
                    "Hue=10\nSaturation=20\nBrightness=30\n"
                    "Hue=40\nSaturation=50\nBrightness=60\n"
                    "[1095/2024]\n"
                    "Config_Directory=/Users/u/Documents/Fennowick/1095/2024/\n"
                    "Config_Directory=/Volumes/Spare/\n"
                    "[1095/2023]\n"
                    "Config_Directory=/Users/u/Old/Fennowick/1095/2023/\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.CopySystemValues();

        // The first directory under [1095/2024] uses up that header. The second therefore gets an
        // empty name and year 0, and a fresh header is needed before 2023 is recorded properly.
        QCOMPARE(appDetails(prefs), QStringList({"1095|2024|/Users/u/Documents/Fennowick/1095/2024/",
                                                 "1095|2023|/Users/u/Old/Fennowick/1095/2023/",
                                                 // a second directory without a new year header
                                                 "|0|/Volumes/Spare/"}));
        QCOMPARE(prefs.openLastDatabase(), QString("1"));
        QCOMPARE(prefs.remindBackup(), QString("0"));
        QCOMPARE(prefs.saveCommandPosAndSize(), QString("1"));
        QCOMPARE(prefs.saveFrameSize(), QString("1"));
        QCOMPARE(prefs.saveFramePosition(), QString("0"));
        QCOMPARE(prefs.framePositioning(), QString("2"));
        QCOMPARE(prefs.fontSize(), QString("12"));
        // The cloud choice and the colours are recognised, not taken over.
        QVERIFY(prefs.remindBackup1().isNull());
        QVERIFY(prefs.commandHue1().isNull());

        QStringList written = rows(prefs, "select name, val from Pref_val where Catgeory = 'General' order by rowid;");
        QCOMPARE(written, QStringList({"Open_Last_Database|1", "Font_Size|12", "Frame_Positioning|2", "Remind_Backup|0",
                                       "Save_Command_Position_And_Size|1", "Save_Frame_Position|0",
                                       "Save_Frame_Size|1"}));
        // The import writes the full set of 13 rows: seven hold values from the file and the six
        // colour rows stay NULL.
        QCOMPARE(rows(prefs, "select count(*) from Pref_val where val is null;"), QStringList({"6"}));

        // What the start-up reads next.
        Preferences later;
        // A second object on the same file, opened while the first is still open, sees the values
        // only if the import has committed them.
        QVERIFY(later.init(Preferences::defaultLocation()));
        QVERIFY(later.selectPreferences());
        QCOMPARE(later.fontSize(), QString("12"));
    }

    void legacyImportEdgeLines()
    {
        TestEnv env;
        // A directory before any year header; a last line that is a header.
        writeLegacy("[General]\n"
                    "Config_Directory=/Early/\n"
                    "Font_Size=14\n"
                    "[1095/2022]\n"
                    "Config_Directory=/Users/u/Fennowick/1095/2022/\n"
                    "[Payroll/Preferences]");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.CopySystemValues();
        // "/Early/" came before any year header and is stored with an empty name and year 0, which
        // sorts it last.
        QCOMPARE(appDetails(prefs), QStringList({"1095|2022|/Users/u/Fennowick/1095/2022/", "|0|/Early/"}));
        // The last line was skipped, so the general values were never written.
        QVERIFY(rows(prefs, "select * from Pref_val;").isEmpty());
        // Font_Size=14 stands in the file, but the object does not keep it either when the general
        // values are not written.
        QVERIFY(prefs.fontSize().isNull());
    }

    // A key without a value, or a header cut off inside its year, is passed over and the import
    // goes on. The bare Config_Directory adds no row, and the complete lines in between still
    // count.
    void legacyImportSkipsLinesTooShortToCut()
    {
        TestEnv env;
        writeLegacy("[General]\n"
                    "Font_Size\n"
                    "[1095/20\n"
                    "Config_Directory\n"
                    "Open_Last_Database=1\n"
                    "Hue\n"
                    "[1095/2021]\n"
                    "Config_Directory=/ok/\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.CopySystemValues();
        QCOMPARE(appDetails(prefs), QStringList({"1095|2021|/ok/"}));
        QCOMPARE(prefs.openLastDatabase(), QString("1"));
        QVERIFY(prefs.fontSize().isNull());
        QCOMPARE(rows(prefs, "select count(*) from Pref_val;"), QStringList({"13"}));
    }

    // A file written with CR LF line ends: no value keeps the CR.
    void legacyImportCrLfLineEnds()
    {
        TestEnv env;
        writeLegacy("[General]\r\n"
                    "[Payroll/Preferences]\r\n"
                    "Font_Size=12\r\n"
                    "[1095/2024]\r\n"
                    "Config_Directory=/Users/u/Documents/Fennowick/1095/2024/\r\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.CopySystemValues();
        QCOMPARE(appDetails(prefs), QStringList({"1095|2024|/Users/u/Documents/Fennowick/1095/2024/"}));
        QCOMPARE(prefs.fontSize(), QString("12"));
        // char(13) is the CR. The pattern finds it anywhere in a path, not just at its end.
        QCOMPARE(rows(prefs, "select count(*) from App_Details where Config_path like '%' || char(13) || '%';"),
                 QStringList({"0"}));
    }

    // Many year sections are written as one transaction: the file's change
    // counter (bytes 24-27 of its header) moves once, not once per row.
    void largeLegacyFileIsOneTransaction()
    {
        TestEnv env;
        QByteArray text("[General]\nFont_Size=12\n");
        const int sections = 3000;
        // Years run from 1000 to 3999, all different and all four digits long, so each section
        // must leave its own row.
        for (int i = 0; i < sections; ++i)
            text += "[1095/" + QByteArray::number(1000 + i) + "]\nConfig_Directory=/data/" + QByteArray::number(i)
                + "/\n";
        writeLegacy(text);
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        // The counter is stored big-endian. Zero stands for a file that could not be read, which
        // is why the value taken before the import is first checked to be above zero.
        auto counter = [] {
            QFile f(Preferences::defaultLocation());
            if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
                return quint32(0);
            const QByteArray b = f.read(4);
            return b.size() == 4 ? qFromBigEndian<quint32>(b.constData()) : quint32(0);
        };
        const quint32 before = counter();
        QVERIFY(before > 0);
        prefs.CopySystemValues();
        // A commit per section would move the counter by about 3000. The subtraction is unsigned,
        // so a failed second read fails too: with before at 3, 0 - 3 wraps to 4294967293.
        QVERIFY2(counter() - before <= 2, qPrintable(QString::number(counter() - before)));
        QCOMPARE(rows(prefs, "select count(*) from App_Details;"), QStringList({QString::number(sections)}));
        QCOMPARE(prefs.fontSize(), QString("12"));
    }

    // A legacy file of 50,000 year sections, years repeating, is taken over
    // whole: one row per year, the last directory the file gives for it.
    void legacyFileOfFiftyThousandSections()
    {
        TestEnv env;
        QByteArray text("[General]\nFont_Size=14\n");
        const int sections = 50000, years = 9000;
        // The remainder keeps years within 1000 to 9999. Since 49999 % 9000 is 4999, years 1000 to
        // 5999 occur six times and the later ones five times, and each must end as one row.
        for (int i = 0; i < sections; ++i)
            text += "[1095/" + QByteArray::number(1000 + i % years) + "]\nConfig_Directory=/data/"
                + QByteArray::number(i) + "/\n";
        writeLegacy(text);
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.CopySystemValues();
        QCOMPARE(rows(prefs, "select count(*) from App_Details;"), QStringList({QString::number(years)}));
        // Year 1000 came at sections 0, 9000, ..., 45000; year 9999 last at 44999.
        QCOMPARE(prefs.selectAppDetails(QStringLiteral("1095"), 1000), QStringLiteral("/data/45000/"));
        QCOMPARE(prefs.selectAppDetails(QStringLiteral("1095"), 1000 + years - 1), QStringLiteral("/data/44999/"));
        QCOMPARE(prefs.fontSize(), QString("14"));
    }

    // Cancelled part-way (the user pressed Cancel in its progress window),
    // the import keeps nothing, so the next start takes the file over again.
    void cancelledLegacyImportKeepsNothing()
    {
        TestEnv env;
        QByteArray text("[General]\nFont_Size=14\n");
        for (int i = 0; i < 5000; ++i)
            text += "[1095/" + QByteArray::number(1000 + i) + "]\nConfig_Directory=/data/" + QByteArray::number(i)
                + "/\n";
        writeLegacy(text);
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        QVERIFY(prefs.legacyImportDue());
        fw::JobProgress progress;
        // The cancel falls inside the run, after part of the 5000 sections has been handled, so
        // there is work to be undone.
        progress.cancelWhenDoneReaches(2048);
        prefs.CopySystemValues(progress);
        QVERIFY(progress.cancelled());
        QCOMPARE(rows(prefs, "select count(*) from App_Details;"), QStringList({"0"}));
        QCOMPARE(rows(prefs, "select count(*) from Pref_val;"), QStringList({"0"}));
        // Still due, because the cancelled run left no rows behind that would count as an import.
        QVERIFY(prefs.legacyImportDue());
        // The first progress object stays cancelled, so the retry gets a new one.
        fw::JobProgress again;
        prefs.CopySystemValues(again);
        QCOMPARE(rows(prefs, "select count(*) from App_Details;"), QStringList({"5000"}));
        QCOMPARE(again.done(), again.total());
    }

    // A Cancel pressed as the take-over is written comes too late: what was
    // kept is reported done, never as cancelled.
    void cancelAsTheTakeOverIsKeptReportsItDone()
    {
        TestEnv env;
        writeLegacy("[General]\nFont_Size=14\n[1095/2024]\nConfig_Directory=/data/2024/\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        fw::JobProgress progress;
        bool pressed = false;
        // The hook runs inside CopySystemValues() and presses Cancel at the last step. The done >
        // 0 part keeps it from firing on an early report in which done and total are both still 0.
        progress.setDoneHook([&](qint64 done) {
            if (done > 0 && done == progress.total()) {
                progress.cancel();
                pressed = true;
            }
        });
        QVERIFY(!prefs.CopySystemValues(progress).failed());
        // Proves that the cancel really happened; otherwise the checks after it would pass on an
        // ordinary run.
        QVERIFY(pressed);
        QVERIFY(!progress.stopped());
        QCOMPARE(rows(prefs, "select count(*) from App_Details;"), QStringList({"1"}));
        QCOMPARE(prefs.fontSize(), QString("14"));
    }

    // Nothing to take is no failure; a file that is there but could not be
    // read answers why, naming it and what the start goes on with.
    void legacyFileNotUsable_data()
    {
        QTest::addColumn<QString>("present"); // "", "file" or "folder"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");    // "" when nothing is told
        QTest::newRow("no file") << "" << QByteArray() << "";
        QTest::newRow("empty") << "file" << QByteArray() << "";
        QTest::newRow("shorter than its header") << "file" << QByteArray("[General]") << "";
        QTest::newRow("not UTF-8") << "file"
                                   << QByteArray("[General]\nFont_Size=12\n\xff\xfe\xc3(\n[1095/2024]\n"
                                                 "Config_Directory=/x/\n")
                                   << "it is not text";
        // The length is given because the text contains zero bytes, at which the plain constructor
        // would stop. The lines take 56 bytes, the written zeros 3, and the literal's own
        // terminator makes 60.
        QTest::newRow("binary") << "file"
                                << QByteArray("[General]\nFont_Size=12\n[1095/2024]\nConfig_Directory=/x/\n\0\0\0", 60)
                                << "it is not text";
        QTest::newRow("a folder in its place") << "folder" << QByteArray() << "could not be read";
    }

    void legacyFileNotUsable()
    {
        QFETCH(QString, present);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        TestEnv env;
        if (present == QLatin1String("file"))
            writeLegacy(bytes);
        else if (present == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(Preferences::legacyFileLocation()));
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        const fw::Failure failure = prefs.CopySystemValues();
        // An empty expected text stands for "no failure", so one column decides both whether a
        // failure is due and what it says.
        QCOMPARE(failure.failed(), !told.isEmpty());
        if (failure) {
            QVERIFY2(failure.words.contains(told) && failure.words.contains(Preferences::legacyFileLocation())
                         && failure.words.contains(QStringLiteral("settings this program kept")),
                     qPrintable(failure.words));
            QCOMPARE(failure.path, Preferences::legacyFileLocation());
        }
        // Holds for every row, including the two files with sound lines around the bad bytes:
        // Font_Size=12 and the 2024 folder are not taken from a file that is rejected.
        QVERIFY(appDetails(prefs).isEmpty());
        QVERIFY(rows(prefs, "select * from Pref_val;").isEmpty());
        QVERIFY(prefs.fontSize().isNull());
    }

    // The 2025 row already recorded is enough to make CopySystemValues() leave the file alone.
    // Neither its 2024 folder nor its font size is taken, although the table holds nothing for
    // 2024.
    void legacyImportOnlyOnFirstRunOfYear()
    {
        TestEnv env;
        writeLegacy("[General]\nFont_Size=12\n[1095/2024]\nConfig_Directory=/x/\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        QVERIFY(prefs.InsertAppDetails("1095", 2025, "/now/Fennowick/1095/2025/"));
        prefs.CopySystemValues();
        QCOMPARE(appDetails(prefs), QStringList({"1095|2025|/now/Fennowick/1095/2025/"}));
        QVERIFY(rows(prefs, "select * from Pref_val;").isEmpty());
        QVERIFY(prefs.fontSize().isNull());
    }

    // A write the preferences database refuses keeps nothing of the file
    // and says why, so the next start takes the whole file over again.
    void refusedWriteIsToldAndKeepsNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("words");
        QTest::newRow("settings") << "Pref_val" << "Its settings could not be written.";
        QTest::newRow("year folders") << "App_Details" << "The data folder of 2024 could not be recorded.";
    }

    void refusedWriteIsToldAndKeepsNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, words);
        TestEnv env;
        writeLegacy("[General]\nFont_Size=12\n[1095/2024]\nConfig_Directory=/x/\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        // The table name is placed in the text because SQL cannot bind an identifier as a
        // parameter.
        QVERIFY(prefs.db().exec(QStringLiteral("create trigger refuse before insert on %1 begin select "
                                               "raise(abort, 'disk full'); end;").arg(table)));
        const fw::Failure failure = prefs.CopySystemValues();
        QVERIFY(failure.failed());
        QVERIFY2(failure.words.contains(words), qPrintable(failure.words));
        QVERIFY(failure.words.contains(Preferences::legacyFileLocation()));
        QVERIFY(failure.words.contains(Preferences::defaultLocation()));
        QVERIFY(appDetails(prefs).isEmpty());
        QVERIFY(rows(prefs, "select * from Pref_val;").isEmpty());
        QVERIFY(prefs.legacyImportDue());

        // With the trigger gone, the same object can retry at once without another init(), and the
        // whole file is taken over.
        QVERIFY(prefs.db().exec(QStringLiteral("drop trigger refuse;")));
        QVERIFY(!prefs.CopySystemValues().failed());
        QCOMPARE(appDetails(prefs), QStringList({"1095|2024|/x/"}));
        QCOMPARE(rows(prefs, "select count(*) from Pref_val;"), QStringList({"13"}));
    }

    // Two calls on one file must still leave one year row and 13 settings, not two and 26.
    void repeatedImportLeavesNoDuplicates()
    {
        TestEnv env;
        writeLegacy("[General]\nFont_Size=12\n[1095/2024]\nConfig_Directory=/x/\n");
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.CopySystemValues();
        prefs.CopySystemValues();
        QCOMPARE(appDetails(prefs), QStringList({"1095|2024|/x/"}));
        QCOMPARE(rows(prefs, "select count(*) from Pref_val;"), QStringList({"13"}));
    }
};

// The moc output is included after this because a Q_OBJECT class declared in a .cpp has no header
// through which its generated code could be built.
FW_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
