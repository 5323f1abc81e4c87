// Re-importing employees with accented names: N 1095-C employees (about one
// in seven with a name such as José, Zoë or Nuñez, a few with the faults a
// spreadsheet brings) imported into a fresh company file, then the same file
// imported again over them. Prints how many were stored validated each time,
// and checks the e-file check against the stored flag: no employee stored
// validated may be listed as a problem, and none stored not validated may be
// filed. Exits 1 when the two disagree.
// Usage: bench_revalidate [N]

#include "bench/BenchSupport.h"
#include "efile/AirFiles.h"
#include "import/EmployeeImport.h"
#include "import/ImportCaptions.h"
#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>

using namespace fw::import;

namespace {

// Answers the import's questions from fixed fields, so that it runs without a user. main makes a
// new one for each round, sets path and overwriteAll before the import and reads listed after it;
// a count from the first round therefore can't reach the second.
class ScriptAnswers : public ImportQuestions {
public:
    QString path;
    bool overwriteAll = false;
    int listed = 0;
    QString chooseFile(Separator) override { return path; }
    void message(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&, bool) override { return false; }
    // The bench files hold no headings: a question means the file was misread, and cancels.
    std::optional<bool> firstLineIsHeadings(const QString&, const QString&) override { return std::nullopt; }
    // Records how many rows the import listed as faulty, then says yes, so that the lines made
    // faulty on purpose don't stop the run. listed stays 0 when this is not asked.
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override
    {
        listed = int(rows.size());
        return true;
    }
    bool continueEmployerErrors(const QStringList&) override { return true; }
    // The answer holds positions in rows, not database keys: three conflicting rows give 0, 1, 2.
    // With overwriteAll off the answer is nullopt, which is distinct from an empty list of
    // choices.
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override
    {
        QList<int> all;
        for (int i = 0; i < rows.size(); ++i)
            all << i;
        return overwriteAll ? std::optional<QList<int>>(all) : std::nullopt;
    }
};

// UTF-8 bytes, which line() decodes with fromUtf8. Both arrays hold 14 names, and line() takes its
// indexes modulo a literal 14, so a change in length must be made there too.
const char* const kFirst[] = {"Ann", "José", "Bob", "Carla", "Zoë", "Dana", "Eli", "Renée", "Frank", "Gina",
                              "Hugo", "Iris", "Jon", "Kim"};
const char* const kLast[] = {"Lee", "Nuñez", "Miller", "Ortiz", "Müller", "Park", "Quinn", "Ruiz", "Shaw",
                             "Tran", "Ng", "Young", "Ángel", "Zhou"};

// One line: first, middle, last, street, city, state, ZIP, SSN, all-year
// offer, its amount, one covered individual (first, last, SSN or birth date,
// all year). Every fiftieth line misses its ZIP; every thirty-third has 1E
// without line 15 (both faults the rules refuse).
QByteArray line(int i)
{
    const QString first = QString::fromUtf8(kFirst[i % 14]);
    const QString last = QString::fromUtf8(kLast[(i / 14) % 14]);
    const QString zip = i % 50 == 7 ? QString() : QStringLiteral("7%1").arg(5000 + i % 4000, 4, 10, QLatin1Char('0'));
    const QString ssn = QStringLiteral("%1-%2-%3").arg(100 + i / 9000).arg(10 + i / 100 % 90).arg(1000 + i % 9000);
    const bool needsAmount = i % 3 == 0;
    const QString amount = needsAmount && i % 33 != 0 ? QStringLiteral("\"$1,%1.50\"").arg(100 + i % 800) : QString();
    const bool dependantBorn = i % 4 == 0;
    const QStringList cells = {first, i % 5 ? QStringLiteral("Q") : QString(), last, QStringLiteral("%1 Main St").arg(i),
                               QStringLiteral("Austin"), i % 2 ? QStringLiteral("TX") : QStringLiteral("Texas"), zip,
                               ssn, needsAmount ? QStringLiteral("1E") : QStringLiteral("1A"), amount,
                               QString::fromUtf8("Zoë"), last,
                               dependantBorn ? QString() : QStringLiteral("%1-55-%2").arg(200 + i / 9000).arg(1000 + i % 9000),
                               dependantBorn ? QStringLiteral("2016-05-0%1").arg(1 + i % 9) : QString(),
                               QStringLiteral("1")};
    // The cells are joined as they are, with no quoting here; a cell with a comma in it must bring
    // its own quotes or the later columns shift.
    return cells.join(u',').toUtf8() + "\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set-up failures return 2, which keeps them apart from the 1 that reports a disagreement.
    if (!bench::loadSettings())
        return 2;
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("employees.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    int accented = 0;
    for (int i = 0; i < n; ++i) {
        const QByteArray l = line(i);
        // Looks at the three name cells of the employee only. The covered individual is called Zoë
        // on each line, so a search of the whole line would count them all.
        accented += QString::fromUtf8(l).section(u',', 0, 2).contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7f]")));
        file.write(l);
    }
    // Writes out what is still buffered before the import opens the file by its path.
    file.close();

    CompanyDatabase db;
    if (!db.Init(dir.filePath(QStringLiteral("Revalidate 2025.db")), true, true, true, QString()))
        return 2;
    E_FileInfo t;
    t.setTCC(QStringLiteral("BB12C"));
    t.setTIN(QStringLiteral("12-3456789"));
    t.setName(QStringLiteral("Payroll Services"));
    t.setCompany(QStringLiteral("Payroll Services"));
    t.setAddress(QStringLiteral("100 Main Street"));
    t.setCity(QStringLiteral("Springfield"));
    t.setState(QStringLiteral("Illinois-IL"));
    t.setZip(QStringLiteral("62701"));
    t.setContact(QStringLiteral("Ann"));
    t.setContact1(QStringLiteral("Lee"));
    t.setPhone(QStringLiteral("(217) 555-1234"));
    t.setEmail(QStringLiteral("ann@example.test"));
    db.updateEFileInfo(t);
    CompanyALEInfo employer;
    employer.setName(QStringLiteral("Lone Star Community Health Plan, Inc."));
    employer.setEIN(QStringLiteral("74-1234567"));
    employer.setStreet(QStringLiteral("1 Congress Ave"));
    employer.setCity(QStringLiteral("Austin"));
    employer.setState(QStringLiteral("Texas-TX"));
    employer.setZip(QStringLiteral("78701"));
    employer.setCountry(QStringLiteral("US"));
    employer.setContact(QStringLiteral("José"));
    employer.setContact1(QStringLiteral("Nuñez"));
    employer.setContactPhone(QStringLiteral("(512) 555-0142"));
    if (!db.insertCompanyALEInfo(employer))
        return 2;

    EmployeeImportSetup setup;
    setup.kind = ImportKind::AleEmployee;
    setup.separator = Separator::Comma;
    // Fifteen captions for the fifteen cells of line(), in the same order. Adding, dropping or
    // moving a cell there needs the same change here.
    for (int p : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 63, 65, 66, 67, 68})
        setup.selected << captions(ImportKind::AleEmployee).at(p);
    setup.employerKey = employer.getPK();
    setup.selectedCompanies = {employer.getPK()};

    std::printf("N = %d employees, %d with accented letters in their names\n", n, accented);
    int failures = 0;
    // Both rounds use the same database and the same file; only the answer about conflicts
    // differs. The clock covers the import alone, not the checks after it.
    for (int round = 1; round <= 2; ++round) {
        ScriptAnswers ask;
        ask.path = path;
        ask.overwriteAll = round == 2;
        QElapsedTimer clock;
        clock.start();
        const ImportOutcome o = runEmployeeImport(db, setup, ask);
        const qint64 ms = clock.elapsed();
        QList<int> keys, validated;
        // The flags are read back from the database, so the printed line can show them beside the
        // import's own count, o.validated.
        for (const RecipientALEInfo& r : db.getALERecipients(employer.getPK())) {
            keys << r.getPK();
            if (r.getValidated())
                validated << r.getPK();
        }
        fw::efile::MessageJob job{&db, employer.getPK(), keys, false, QString()};
        const fw::efile::AirPlan plan = fw::efile::planMessageFile(fw::efile::Family::ALE, job);
        const QSet<int> writable(plan.writable.begin(), plan.writable.end());
        int validatedListed = 0, notValidatedFiled = 0;
        for (int k : keys) {
            const bool v = validated.contains(k);
            // Each direction of disagreement has its own counter, so that one can't cancel the
            // other. A validated employee absent from plan.writable adds 1 here; one not validated
            // but present adds 1 below.
            validatedListed += v && !writable.contains(k);
            notValidatedFiled += !v && writable.contains(k);
        }
        std::printf("%-10s %5d ms  stored %d, overwritten %d, validated %d (flag on file %d), error list %d rows; "
                    "e-file check: %d filed, %d listed as problems, blocking %d; validated but listed %d, "
                    "not validated but filed %d\n",
                    round == 1 ? "import" : "re-import", int(ms), o.stored, o.overwritten, o.validated,
                    int(validated.size()), ask.listed, int(plan.writable.size()), int(plan.problems.people()),
                    int(plan.blocking.size()), validatedListed, notValidatedFiled);
        for (const QString& b : plan.blocking)
            std::printf("  blocking: %s\n", qPrintable(b));
        failures += validatedListed + notValidatedFiled;
    }
    return failures == 0 ? 0 : 1;
}
