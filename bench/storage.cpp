// Company database throughput: N 1095-C employees and N 1095-B recipients of
// real shapes (bench/BenchShapes.h: one to six covered individuals, Part III
// where the 1095-C plan is self-insured) written and read back through
// the storage operations, against the same rows written by plain prepared
// statements in one transaction. With --reads only the reads are measured,
// on the rows written in one transaction (quick at 40,000). A single read
// is shown beside the per-record cost of reading all in one pass.
// With --read-all only the read-all pairs are measured (CPU time, the
// ratio taken within each pair), of one family with --read-all=B or =C
// (for a profiler: the read alone is bench::readAll*, its floor readAllFloor).
// The read-all is every record of the employer visited a batch at a time,
// as the passes over an employer read them; the read into one list made
// anew (getALERecipients) is timed once beside the other reads.
// Last, Delete of one employee in a file that keeps a correction run of
// 40,000 forms, with the forms' person-key index and without it.
// With --saves only the Saves are measured: the CPU time of a window's Save
// of one record and of 100 Saves in a row, each its own unit, the least of
// several runs (the commit's waits on the disk are left out).
// Usage: bench_storage [N] [--reads | --read-all[=B|=C] | --saves]
// FW_BENCH_LONG_SHAPE=1 runs on the long shape (bench/BenchShapes.h).

#include "bench/BenchShapes.h"
#include "bench/BenchSupport.h"
#include "records/KeptEFiles.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"
#include "platform/InstallSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <sqlite3.h>
#include <cstdio>

namespace bench {
// The read-all operations under names of their own, for --toggle-collect:
// how many records they visited, -1 when the read failed.
template <class R>
qsizetype visitAll(CompanyDatabase& db, bool (CompanyDatabase::*read)(int, const std::function<bool(const QList<R>&)>&))
{
    qsizetype visited = 0;
    volatile int sink = 0;
    const bool ok = (db.*read)(0, [&](const QList<R>& batch) {
        visited += batch.size();
        // Each record looked at, as a pass does.
        for (const R& r : batch)
            sink = sink + int(r.getName().size());
        return true;
    });
    return ok ? visited : -1;
}
Q_NEVER_INLINE qsizetype readAllALE(CompanyDatabase& db) { return visitAll(db, &CompanyDatabase::readALERecipients); }
Q_NEVER_INLINE qsizetype readAllGEN(CompanyDatabase& db) { return visitAll(db, &CompanyDatabase::readGENRecipients); }
} // namespace bench

namespace {

using bench::kMonths;

RecipientALEInfo employee(int i) { return bench::shape::employee(i); }
RecipientGENInfo recipient(int i) { return bench::shape::recipient(i); }

struct Figure {
    const char* what;
    double ms;
    int records;
};

void print(const Figure& f, double floorMs = -1)
{
    std::printf("%-34s %9.1f ms total %8.1f us/record", f.what, f.ms, 1000.0 * f.ms / qMax(1, f.records));
    if (floorMs > 0)
        std::printf("   %5.2fx floor", f.ms / floorMs);
    std::printf("\n");
}

// A record's 18 covered individuals as the tables store them.
template <class R>
void coveredValues(const R& r, QList<QVariant>& out)
{
    for (int n = 1; n <= 18; ++n) {
        out << r.fieldValue(QStringLiteral("CName%1").arg(n)).toString()
            << r.fieldValue(QStringLiteral("CMName%1").arg(n)).toString()
            << r.fieldValue(QStringLiteral("CLName%1").arg(n)).toString()
            << fwDatabase::Encrypt(r.fieldValue(QStringLiteral("SSN%1").arg(n)).toString())
            << r.fieldValue(QStringLiteral("DOB%1").arg(n)).toString();
        for (int m = 0; m < 13; ++m)
            out << (r.fieldValue(QLatin1String(kMonths[m]) + QString::number(n)).toBool() ? 1 : 0);
    }
}

// The same rows by plain prepared statements in one transaction: the floor.
double plainWrites(const QString& path, const QList<RecipientALEInfo>& emps, const QList<RecipientGENInfo>& recs)
{
    CompanyDatabase cdb;
    cdb.Init(path, false, true, true, QString());
    fw::sql::Database& db = cdb.db();
    QStringList c1 = {"pk", "Company_FK", "name", "Mname", "Lname", "SSN", "Address", "City", "State", "Zip",
                      "Country", "StartMonth", "SelfCoverage", "RecordID", "SubmissionID"};
    QStringList c2 = {"pk", "Rec_C_1_FK", "Company_FK"};
    for (int m = 0; m < 13; ++m) {
        const QString M = QLatin1String(kMonths[m]);
        c2 << (m == 0 ? QStringLiteral("All_Off_Cov") : M + QStringLiteral("_off_Cov")) << M + QStringLiteral("_Emp_Share")
           << M + QStringLiteral("_App") << M + QStringLiteral("Zip");
    }
    // The covered individuals' columns, the same in recipient_C_3 and recipient_B_2.
    QStringList covered;
    for (int n = 1; n <= 18; ++n) {
        covered << QStringLiteral("name%1").arg(n) << QStringLiteral("Mname%1").arg(n) << QStringLiteral("Lname%1").arg(n)
                << QStringLiteral("SSN%1").arg(n) << QStringLiteral("BirthDate%1").arg(n)
                << QStringLiteral("All_months%1").arg(n);
        for (int m = 1; m < 13; ++m)
            covered << QLatin1String(kMonths[m]) + QStringLiteral("_Flag%1").arg(n);
    }
    const QStringList c3 = QStringList{"pk", "Rec_C_1_FK", "Company_FK"} + covered;
    const QStringList b1 = {"pk", "company_FK", "respo_name", "Mname", "Lname", "taxID", "street", "city", "state",
                            "zip", "country", "Identity", "RecordID", "SubmissionID"};
    const QStringList b2 = QStringList{"pk", "recipient_B_1_FK", "company_FK"} + covered;
    auto sql = [](const char* t, const QStringList& cols) {
        return QStringLiteral("insert into %1(%2) values (%3);")
            .arg(QLatin1String(t), cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(','));
    };
    // The values are taken from the records before the clock starts, so the
    // floor holds SQLite's own work only.
    struct Row {
        QList<QVariant> c1, c2, c3, b1, b2;
    };
    QList<Row> rowsOf(qMax(emps.size(), recs.size()));
    for (int i = 0; i < emps.size(); ++i) {
        const RecipientALEInfo& r = emps.at(i);
        Row& row = rowsOf[i];
        row.c1 = {i, 0, r.getName(), r.getMName(), r.getLName(), fwDatabase::Encrypt(r.getSSN()), r.getStreet(),
                  r.getCity(), r.getState(), r.getZip(), r.getCountry(), r.getStartMonth(), r.getSelfCoverage() ? 1 : 0,
                  1, 1};
        row.c2 = {i, i, 0};
        for (int m = 0; m < 13; ++m) {
            const QString M = QLatin1String(kMonths[m]);
            row.c2 << r.fieldValue(M + QStringLiteral("OffCov")).toString()
                   << r.fieldValue(M + QStringLiteral("EmpShare")).toInt()
                   << r.fieldValue(M + QStringLiteral("Section")).toString()
                   << r.fieldValue(M + QStringLiteral("Zip")).toString();
        }
        row.c3 = {i, i, 0};
        coveredValues(r, row.c3);
    }
    for (int i = 0; i < recs.size(); ++i) {
        const RecipientGENInfo& r = recs.at(i);
        rowsOf[i].b1 = {i, 0, r.getName(), r.getMName(), r.getLName(), fwDatabase::Encrypt(r.getSSN()), r.getStreet(),
                        r.getCity(), r.getState(), r.getZip(), r.getCountry(), r.getPolicyOrigin(), 1, 1};
        rowsOf[i].b2 = {i, i, 0};
        coveredValues(r, rowsOf[i].b2);
    }
    auto run = [](fw::sql::Statement& s, const QList<QVariant>& values) {
        s.reset();
        for (int p = 0; p < values.size(); ++p)
            s.bindVariant(p + 1, values.at(p));
        s.exec();
    };
    QElapsedTimer timer;
    timer.start();
    db.begin();
    fw::sql::Statement s1 = db.prepare(sql("recipient_C_1", c1));
    fw::sql::Statement s2 = db.prepare(sql("recipient_C_2", c2));
    fw::sql::Statement s3 = db.prepare(sql("recipient_C_3", c3));
    for (int i = 0; i < emps.size(); ++i) {
        run(s1, rowsOf.at(i).c1);
        run(s2, rowsOf.at(i).c2);
        run(s3, rowsOf.at(i).c3);
    }
    fw::sql::Statement sb1 = db.prepare(sql("recipient_B_1", b1));
    fw::sql::Statement sb2 = db.prepare(sql("recipient_B_2", b2));
    for (int i = 0; i < recs.size(); ++i) {
        run(sb1, rowsOf.at(i).b1);
        run(sb2, rowsOf.at(i).b2);
    }
    db.commit();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The read-all SQL of one employer (as the storage reads it: one joined
// pass), through plain sqlite3 statements: every row stepped and every
// column read. The floor of read-all.
Q_NEVER_INLINE double readAllFloor(const QString& path, bool ale)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    const QByteArray all = ale
        ? "select m.*, c0.*, c1.* from recipient_C_1 m"
          " left join recipient_C_2 c0 on c0.rowid = (select rowid from recipient_C_2 where Rec_C_1_FK = m.pk order by pk limit 1)"
          " left join recipient_C_3 c1 on c1.rowid = (select rowid from recipient_C_3 where Rec_C_1_FK = m.pk order by pk limit 1)"
          " where m.Company_FK = ? order by m.pk;"
        : "select m.*, c0.* from recipient_B_1 m"
          " left join recipient_B_2 c0 on c0.rowid = (select rowid from recipient_B_2 where recipient_B_1_FK = m.pk order by pk limit 1)"
          " where m.company_FK = ? order by m.pk;";
    QElapsedTimer t;
    t.start();
    volatile qint64 sink = 0;
    for (const QByteArray& sql : {all}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor query failed: %s\n", sqlite3_errmsg(raw));
            sqlite3_close(raw);
            return -1;
        }
        sqlite3_bind_int(s, 1, 0);
        const int columns = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(s, c) == SQLITE_INTEGER)
                    sink = sink + sqlite3_column_int64(s, c);
                else
                    sink = sink + sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) ? 1 : 0);
            }
        }
        sqlite3_finalize(s);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(raw);
    return ms;
}

// The median of runs of f.
template <class F>
double medianOf(int runs, F f)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i)
        ms << f();
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

// Opening for work, as the main window opens a file (in-use mark included,
// the close that clears it not counted).
double openMs(const QString& path)
{
    CompanyDatabase db;
    QElapsedTimer t;
    t.start();
    const bool ok = db.Init(path, true, true, true, QString());
    db.SetBackup(0);
    const double ms = t.nsecsElapsed() / 1e6;
    db.Close();
    return ok ? ms : -1;
}

// Delete of one employee (its own unit, as the main window's Delete runs
// it) in a file that keeps a correction run of 40,000 forms, with the index
// on the forms' person key and without it (as before it was made), beside
// the same Delete with no form kept.
void deleteFigures(const QString& folder)
{
    // Three batches of deletes, each of its own people.
    constexpr int kForms = 40000, kPeople = 1000, kBatch = 200;
    const QString path = QDir(folder).filePath(QStringLiteral("delete 2025.db"));
    CompanyDatabase db;
    CompanyALEInfo ale;
    ale.setName(QStringLiteral("Bench ALE"));
    if (!db.Init(path, false, true, true, QString()) || !db.insertCompanyALEInfo(ale))
        bench::cannotMeasure("bench_storage", QStringLiteral("the company database could not be made"));
    QList<int> people;
    db.db().begin();
    for (int i = 0; i < kPeople; ++i) {
        RecipientALEInfo r = employee(i);
        r.setCompany_FK(ale.getPK());
        db.insertALERecipientInfo(r);
        people << r.getPK();
    }
    fw::KeptEFile run;
    run.submission = 2;
    run.kind = fw::Filing::RealRun;
    run.correctsSubmission = 1;
    for (int i = 0; i < kForms; ++i)
        run.forms << fw::KeptForm{i < kPeople ? people.at(i) : kPeople + i, true, 1, i + 1};
    const bool kept = db.keepEFile(fw::FormFamily::ALE, ale.getPK(), run);
    db.db().commit();
    if (!kept)
        bench::cannotMeasure("bench_storage", QStringLiteral("the kept e-file could not be stored"));
    // Wall and CPU time a person: each Delete's commit waits on the disk,
    // which the CPU time leaves out.
    struct Spent {
        double wall, cpu;
    };
    const auto deleteMs = [&](int from) {
        QElapsedTimer t;
        const double cpu = bench::cpuMs();
        t.start();
        for (int i = from; i < from + kBatch; ++i)
            if (!db.deleteALERecipient(db.getALERecipientInfo(people.at(i))))
                bench::cannotMeasure("bench_storage", QStringLiteral("a delete failed"));
        return Spent{t.nsecsElapsed() / 1e6 / kBatch, (bench::cpuMs() - cpu) / kBatch};
    };
    const Spent indexed = deleteMs(0);
    if (!db.db().exec(QStringLiteral("drop index EFileRunFormsRecipientIndex;")))
        bench::cannotMeasure("bench_storage", QStringLiteral("the index was not there to drop"));
    const Spent scanned = deleteMs(kBatch);
    // The rest of a Delete (its rows, its commit), with no form kept.
    if (!db.db().exec(QStringLiteral("delete from efile_run_forms;")))
        bench::cannotMeasure("bench_storage", QStringLiteral("the kept forms could not be removed"));
    const Spent none = deleteMs(2 * kBatch);
    std::printf("delete 1095-C, a kept run of %d forms, a person: %.3f ms (CPU %.3f ms); without the person-key "
                "index %.3f ms (CPU %.3f ms); with no form kept %.3f ms (CPU %.3f ms)\n",
                kForms, indexed.wall, indexed.cpu, scanned.wall, scanned.cpu, none.wall, none.cpu);
    db.Close();
}

// A Save of one record and 100 Saves, as an editor's Save stores its record
// (its own unit each), in a file of 200 1095-B people: CPU time, user and
// system apart (the system's is mostly the commits' syncs, which a shared
// disk makes vary), the least of eleven runs.
void saveFigures(const QString& folder)
{
    const QString path = folder + QStringLiteral("/saves 2025.db");
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QStringLiteral("saves")))
        bench::cannotMeasure("bench_storage", QStringLiteral("the company database could not be made"));
    db.db().begin();
    for (int i = 0; i < 200; ++i) {
        RecipientGENInfo r = recipient(i);
        db.insertGENRecipientInfo(r);
    }
    db.db().commit();
    RecipientGENInfo saved = db.getGENRecipientInfo(7);
    int edit = 0;
    const auto saves = [&](int count) {
        const bench::CpuTimes before = bench::cpuTimes();
        for (int i = 0; i < count; ++i) {
            saved.setCity(QStringLiteral("City %1").arg(++edit));
            if (!db.updateGENRecipientInfo(saved))
                bench::cannotMeasure("bench_storage", QStringLiteral("a Save failed"));
        }
        return bench::cpuTimes() - before;
    };
    struct Least {
        double total = 1e9, user = 1e9, system = 1e9;
        void take(const bench::CpuTimes& t)
        {
            total = std::min(total, t.total());
            user = std::min(user, t.user);
            system = std::min(system, t.system);
        }
    } one, hundred;
    for (int run = 0; run < 11; ++run) {
        one.take(saves(1));
        hundred.take(saves(100));
    }
    std::printf("save one record: CPU %.3f ms (user %.3f, system %.3f); 100 saves: CPU %.2f ms (user %.2f, system "
                "%.2f) (least of 11 runs)\n",
                one.total, one.user, one.system, hundred.total, hundred.user, hundred.system);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The field cipher needs the installation's key and code table.
    if (!bench::loadSettings())
        return 2;
    int n = 10000;
    bool readsOnly = false, readAllOnly = false, readAleToo = true, readGenToo = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--reads")
            readsOnly = true;
        else if (QByteArray(argv[i]) == "--saves") {
            QTemporaryDir saves;
            saveFigures(saves.path());
            return 0;
        }
        else if (QByteArray(argv[i]).startsWith("--read-all")) {
            readsOnly = readAllOnly = true;
            if (QByteArray(argv[i]).endsWith("=B"))
                readAleToo = false;
            else if (QByteArray(argv[i]).endsWith("=C"))
                readGenToo = false;
        }
        else
            n = QByteArray(argv[i]).toInt();
    }
    QTemporaryDir dir;
    QList<RecipientALEInfo> emps;
    QList<RecipientGENInfo> recs;
    for (int i = 0; i < n; ++i) {
        emps << employee(i);
        recs << recipient(i);
    }

    QElapsedTimer t;
    std::printf("N = %d%s, %s shapes, load average %s\n", n, readsOnly ? " (reads only)" : "",
                bench::shape::longShape() ? "long" : "real", qPrintable(bench::loadAverage()));

    const QString path = dir.filePath(QStringLiteral("bench 2025.db"));
    CompanyDatabase db;
    Figure insC{"insert 1095-C (one unit each)", -1, n};
    Figure insB{"insert 1095-B + sponsor", -1, n};
    if (!readsOnly) {
        CompanyALEInfo ale;
        ale.setName(QStringLiteral("Bench ALE"));
        if (!db.Init(path, true, true, true, QStringLiteral("bench")) || !db.insertCompanyALEInfo(ale))
            bench::cannotMeasure("bench_storage", QStringLiteral("the company database could not be made"));
        // Storage operations, each record its own unit (as the editors and
        // the importers write them one by one).
        t.start();
        for (RecipientALEInfo& r : emps)
            db.insertALERecipientInfo(r);
        insC.ms = t.nsecsElapsed() / 1e6;
        t.start();
        for (RecipientGENInfo& r : recs) {
            db.insertGENRecipientInfo(r);
            db.insertGENRecipientInfo_2(r, RecipientGENInfo1(), r.getPK());
        }
        insB.ms = t.nsecsElapsed() / 1e6;
    }

    // The same inserts inside one caller transaction, as an import does.
    const QString path2 = dir.filePath(QStringLiteral("bench2 2025.db"));
    CompanyDatabase db2;
    if (!db2.Init(path2, false, true, true, QString()))
        bench::cannotMeasure("bench_storage", QStringLiteral("the company database could not be made"));
    t.start();
    db2.db().begin();
    for (RecipientALEInfo r : emps)
        db2.insertALERecipientInfo(r);
    for (RecipientGENInfo r : recs) {
        db2.insertGENRecipientInfo(r);
        // The reads below read the sponsor row too; the floor has none.
        if (readsOnly)
            db2.insertGENRecipientInfo_2(r, RecipientGENInfo1(), r.getPK());
    }
    db2.db().commit();
    const Figure insBatch{"insert both in one transaction", t.nsecsElapsed() / 1e6, 2 * n};

    // --read-all: the read-all pairs alone.
    int readC = n, readB = n, listedC = n, listedB = n, entriesC = n, entriesB = n;
    if (!readAllOnly) {
        CompanyDatabase& rd = readsOnly ? db2 : db;
        t.start();
        listedC = rd.execRecipientALEListQuery(QString(), 0, 2, 0, {0}).size();
        const Figure listC{"list 1095-C (full records)", t.nsecsElapsed() / 1e6, listedC};
        t.start();
        listedB = rd.execRecipientGENListQuery(QString(), 0, 1, 0, {0}).size();
        const Figure listB{"list 1095-B (full records)", t.nsecsElapsed() / 1e6, listedB};
        t.start();
        entriesC = rd.recipientListEntries(fw::FormFamily::ALE, QString(), 0, {0}).size();
        const Figure entC{"list 1095-C (list rows)", t.nsecsElapsed() / 1e6, entriesC};
        t.start();
        entriesB = rd.recipientListEntries(fw::FormFamily::GEN, QString(), 0, {0}).size();
        const Figure entB{"list 1095-B (list rows)", t.nsecsElapsed() / 1e6, entriesB};
        t.start();
        readC = rd.getALERecipients(0).size();
        const Figure allC{"read all 1095-C (getALERecipients)", t.nsecsElapsed() / 1e6, readC};
        t.start();
        readB = rd.getGENRecipients(0).size();
        const Figure allB{"read all 1095-B (getGENRecipients)", t.nsecsElapsed() / 1e6, readB};
        t.start();
        for (int i = 0; i < n; ++i)
            rd.getALERecipientInfo(i);
        const Figure oneC{"read 1095-C one by one", t.nsecsElapsed() / 1e6, n};
        t.start();
        for (int i = 0; i < n; ++i)
            rd.getGENRecipientInfo(i);
        const Figure oneB{"read 1095-B one by one", t.nsecsElapsed() / 1e6, n};
        // What the 1095-B window reads: the sponsor table too, which the read-all
        // pass does not touch, so it is shown apart from the ratio.
        t.start();
        for (int i = 0; i < n; ++i) {
            rd.getGENRecipientInfo(i);
            rd.getGENRecipientInfo1(i);
        }
        const Figure oneBS{"read 1095-B + sponsor one by one", t.nsecsElapsed() / 1e6, n};
        db.Close();
        db2.Close();

        double floorMs = -1;
        if (!readsOnly) {
            floorMs = plainWrites(dir.filePath(QStringLiteral("floor 2025.db")), emps, recs);
            print(insC);
            print(insB);
            print(insBatch, floorMs);
            print(Figure{"floor: plain statements, one txn", floorMs, 2 * n});
        } else {
            print(insBatch);
        }
        print(listC);
        print(listB);
        print(entC);
        print(entB);
        print(allC);
        print(allB);
        print(oneC);
        print(oneB);
        print(oneBS);
        // The goal: a single read within 2x the per-record cost of reading all
        // in one pass, whatever the file's size.
        std::printf("single read / per-record read-all: 1095-C %.2fx, 1095-B %.2fx\n",
                    (oneC.ms / qMax(1, oneC.records)) / (allC.ms / qMax(1, allC.records)),
                    (oneB.ms / qMax(1, oneB.records)) / (allB.ms / qMax(1, allB.records)));
        if (!readsOnly)
            std::printf("file size (storage ops): %lld bytes; one transaction: %lld; floor: %lld\n",
                        QFileInfo(path).size(), QFileInfo(path2).size(),
                        QFileInfo(dir.filePath(QStringLiteral("floor 2025.db"))).size());
        std::printf("rows read back: %d 1095-C, %d 1095-B\n", readC, readB);
    }
    db.Close();
    db2.Close();

    // Read-all against the same SQL through plain statements, in pairs (the
    // program's read, then the floor's), the ratio taken within each pair
    // so the machine's load moves both alike: the median and range of seven
    // pairs in CPU time (wall time beside it), the first (cold) pass apart.
    {
        CompanyDatabase r;
        if (!r.Init(readsOnly ? path2 : path, false, false, false, QString()))
            bench::cannotMeasure("bench_storage", QStringLiteral("the company database could not be opened to read"));
        struct Spent {
            double cpu = 0, wall = 0, user = 0, system = 0, faults = 0;
        };
        // What f() spends, and what it answers.
        auto spend = [](auto f) {
            QElapsedTimer c;
            const double cpu = bench::cpuMs();
            const bench::CpuTimes times = bench::cpuTimes();
            const long faults = bench::minorFaults();
            c.start();
            auto made = f();
            const bench::CpuTimes spentTimes = bench::cpuTimes() - times;
            const Spent spent{bench::cpuMs() - cpu, c.nsecsElapsed() / 1e6, spentTimes.user, spentTimes.system,
                              double(bench::minorFaults() - faults)};
            return std::make_pair(spent, std::move(made));
        };
        auto timed = [n, &spend](auto read) {
            const auto [spent, visited] = spend(read);
            if (visited != n)
                bench::cannotMeasure("bench_storage", QStringLiteral("a read-all visited %1 records of %2")
                                                          .arg(visited)
                                                          .arg(n));
            return spent;
        };
        const QString file = readsOnly ? path2 : path;
        auto floorOf = [&file, &spend](bool ale) {
            const auto [spent, ms] = spend([&] { return readAllFloor(file, ale); });
            if (ms <= 0)
                bench::cannotMeasure("bench_storage", QStringLiteral("the floor's read failed"));
            return spent;
        };
        const double coldC = readAleToo ? timed([&] { return bench::readAllALE(r); }).wall : 0;
        for (const bool ale : {true, false}) {
            if (!(ale ? readAleToo : readGenToo))
                continue;
            QList<double> cpu, floors, ratios, wallRatios, user, system, systemShare, floorUser, floorSystem, faults,
                floorFaults;
            for (int k = 0; k < 7; ++k) {
                const Spent read = ale ? timed([&] { return bench::readAllALE(r); })
                                       : timed([&] { return bench::readAllGEN(r); });
                const Spent floor = floorOf(ale);
                cpu << read.cpu;
                floors << floor.cpu;
                ratios << read.cpu / qMax(0.001, floor.cpu);
                wallRatios << read.wall / floor.wall;
                user << read.user;
                system << read.system;
                systemShare << 100.0 * read.system / qMax(0.001, read.user + read.system);
                floorUser << floor.user;
                floorSystem << floor.system;
                faults << read.faults;
                floorFaults << floor.faults;
            }
            for (QList<double>* list : {&cpu, &floors, &ratios, &wallRatios, &user, &system, &systemShare, &floorUser,
                                        &floorSystem, &faults, &floorFaults})
                std::sort(list->begin(), list->end());
            std::printf("read all %s: CPU %.1f ms%s, floor %.1f ms: median %.2fx (%.2f-%.2fx over 7 pairs); "
                        "wall median %.2fx\n"
                        "    user %.1f ms, system %.1f ms (%.0f%% of its CPU, %.0f-%.0f%%); floor user %.1f ms, "
                        "system %.1f ms; pages first touched %.0f, floor %.0f\n",
                        ale ? "1095-C" : "1095-B", cpu.at(3),
                        ale ? qPrintable(QStringLiteral(" (first, wall %1)").arg(coldC, 0, 'f', 1)) : "",
                        floors.at(3), ratios.at(3), ratios.first(), ratios.last(), wallRatios.at(3), user.at(3),
                        system.at(3), systemShare.at(3), systemShare.first(), systemShare.last(), floorUser.at(3),
                        floorSystem.at(3), faults.at(3), floorFaults.at(3));
        }
        r.Close();
    }

    // Opening for work at 1,000 employees and at N: the median of five.
    if (!readAllOnly) {
        const QString small = dir.filePath(QStringLiteral("small 2025.db"));
        CompanyDatabase s;
        s.Init(small, false, true, true, QString());
        s.db().begin();
        for (int i = 0; i < 1000; ++i) {
            RecipientALEInfo r = emps.at(i % emps.size());
            s.insertALERecipientInfo(r);
        }
        s.db().commit();
        s.Close();
        const QString big = readsOnly ? path2 : path;
        const double openSmall = medianOf(5, [&] { return openMs(small); });
        const double openBig = medianOf(5, [&] { return openMs(big); });
        std::printf("open for work: 1,000 employees %.2f ms (%.1f MB), %d employees %.2f ms (%.1f MB): %.2fx\n",
                    openSmall, QFileInfo(small).size() / 1e6, n, openBig, QFileInfo(big).size() / 1e6,
                    openBig / openSmall);
    }
    if (!readAllOnly)
        deleteFigures(dir.path());
    if (!(readC == n && readB == n && listedC == n && listedB == n && entriesC == n && entriesB == n))
        bench::cannotMeasure("bench_storage", QStringLiteral("the reads did not answer every record (see above)"));
    return 0;
}
