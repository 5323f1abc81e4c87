#include "import/EmployeeImport.h"

#include "convert/WhitespacePasses.h"
#include "import/EmployeeMapping.h"
#include "platform/Log.h"
#include "storage/company/CompanyDatabase.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace fw::import {

namespace {

const QString kUnableTitle = QStringLiteral("Unable to Import");
const QString kCompleteText =
    QStringLiteral("All imported employees will be marked as 'NOT Validated'. Until you review the Employee's data "
                   "using the 'Update Employee' button. Some employees may still need more information before "
                   "filing.");

// What differs between the two families.
struct GenFamily {
    using Record = RecipientGENInfo;
    static constexpr ImportKind kind = ImportKind::GenEmployee;
    static QString middleCaption() { return QStringLiteral("Middle Name of responsible individual"); }
    static QString missingCaptionText(Separator sep)
    {
        const QString text = QStringLiteral("'Employee's First Name' is a required field. Please add 'Employee's First "
                                            "Name' to the list of selected fields any position.");
        return sep == Separator::Tab ? QStringLiteral(" ") + text : text;
    }
    static QString noNameText(int line)
    {
        return QStringLiteral("Unable to import General Employee information on line %1. Does not have an entry for "
                              "the required field 'Employee's First Name'. Must skip this Employee. Do you want to "
                              "cancel import instead?")
            .arg(line);
    }
    static bool noNameErrorIcon(Separator sep) { return sep == Separator::Comma; }
    static void map(Record& r, int pos, const QString& text, const MappingContext& ctx, LineState& line)
    {
        mapGenEmployeeField(r, pos, text, ctx, line);
    }
    static void finish(Record& r, const LineState& line) { finishGenEmployee(r, line); }
    static QList<Record> onFile(CompanyDatabase& db, const QList<int>& companies)
    {
        return db.execRecipientGENListQuery(QString(), 0, 1, 1, companies);
    }
    static bool insert(CompanyDatabase& db, Record& r)
    {
        RecipientGENInfo1 sponsor;
        sponsor.setSCountry(QStringLiteral("US"));
        return db.insertGENRecipientInfo(r) && db.insertGENRecipientInfo_2(r, sponsor, r.getPK());
    }
    static Record stored(CompanyDatabase& db, int key) { return db.getGENRecipientInfo(key); }
    // The sponsor part stays as it is: the file has no columns for it.
    static bool update(CompanyDatabase& db, const Record& r) { return db.updateGENRecipientInfo(r, nullptr); }
    static void afterImport(CompanyDatabase& db) { fw::convert::RemoveSpace_GenRecipient(db); }
};

struct AleFamily {
    using Record = RecipientALEInfo;
    static constexpr ImportKind kind = ImportKind::AleEmployee;
    static QString middleCaption() { return QStringLiteral("Middle Name of employee (Initial)"); }
    static QString missingCaptionText(Separator)
    {
        return QStringLiteral("'First Name of Employee' is a required field. Please add 'First Name of Employee' to "
                              "the list of selected fields any position.");
    }
    static QString noNameText(int line)
    {
        return QStringLiteral("Unable to import Employee information on line %1. Does not have an entry for the "
                              "required field 'Employee's First Name. Must skip this Employee. Do you want to cancel "
                              "import instead?")
            .arg(line);
    }
    static bool noNameErrorIcon(Separator) { return true; }
    static void map(Record& r, int pos, const QString& text, const MappingContext& ctx, LineState& line)
    {
        mapAleEmployeeField(r, pos, text, ctx, line);
    }
    static void finish(Record& r, const LineState& line) { finishAleEmployee(r, line); }
    static QList<Record> onFile(CompanyDatabase& db, const QList<int>& companies)
    {
        return db.execRecipientALEListQuery(QString(), 0, 2, 2, companies);
    }
    static bool insert(CompanyDatabase& db, Record& r) { return db.insertALERecipientInfo(r); }
    static Record stored(CompanyDatabase& db, int key) { return db.getALERecipientInfo(key); }
    static bool update(CompanyDatabase& db, const Record& r) { return db.updateALERecipientInfo(r); }
    static void afterImport(CompanyDatabase&) {}
};

QString storeFailedText()
{
    return QStringLiteral("The employees could not be stored in the company database, so nothing of this import was "
                          "kept. To resolve this issue, check that the database file can be written and that the "
                          "disk has free space, then import the file again.");
}

template <class F>
class Run {
public:
    using Record = typename F::Record;

    Run(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask)
        : m_db(db), m_setup(setup), m_ask(ask),
          m_ctx(MappingContext::make(setup.selected, F::middleCaption(), setup.separator == Separator::Comma)),
          m_positions(selectedPositions(setup.selected, captions(F::kind)))
    {
    }

    ImportOutcome fromText(const ImportText& text, const QString& fileName)
    {
        ImportOutcome out;
        if (text.problem != ReadProblem::None) {
            noData(fileName, text.problem);
            out.end = ImportEnd::NoData;
            return out;
        }

        // The employees on file by SSN, dashes left out.
        QHash<QString, QList<int>> onFile;
        for (const Record& s : F::onFile(m_db, m_setup.selectedCompanies)) {
            const QString key = ssnKey(s.getSSN());
            if (!key.isEmpty())
                onFile[key] << s.getPK();
        }

        // One record per line, read one line at a time; only the lines of
        // employees on file are kept, for their overwrite.
        QList<Record> records;
        QHash<qsizetype, ImportLine> keptLines; // by record
        bool anyLine = false;
        bool cancelled = false;
        bool duplicate = false;
        QSet<QString> seen;
        forEachImportLine(text.text, m_setup.separator, [&](ImportLine&& line) {
            anyLine = true;
            Record r;
            r.setValidated(true);
            applyLine(r, line);
            if (r.getName().isEmpty()) {
                if (m_ask.askYesNo(QStringLiteral("Import Error"), F::noNameText(line.number),
                                   F::noNameErrorIcon(m_setup.separator))) {
                    cancelled = true;
                    return false;
                }
                return true;
            }
            const QString key = ssnKey(r.getSSN());
            if (!key.isEmpty()) {
                if (seen.contains(key))
                    duplicate = true;
                seen.insert(key);
                if (onFile.contains(key))
                    keptLines.insert(records.size(), std::move(line));
            }
            r.setCompany_FK(m_setup.employerKey);
            records << std::move(r);
            return true;
        });
        if (cancelled) {
            out.end = ImportEnd::CancelledAtLine;
            return out;
        }
        if (!anyLine) {
            noData(fileName, ReadProblem::Empty);
            out.end = ImportEnd::NoData;
            return out;
        }

        if (duplicate) {
            m_ask.message(QStringLiteral("Employee Import Error"),
                          QStringLiteral("The same Employee SSN appears more than once. Check before importing."));
            out.end = ImportEnd::DuplicateSsn;
            return out;
        }

        QStringList failed;
        for (Record& r : records) {
            if (!r.getValidated())
                failed << r.getName();
            r.setValidated(false);
        }
        if (!failed.isEmpty() && !m_ask.continueDespiteErrors(failed)) {
            out.end = ImportEnd::ErrorListCancelled;
            return out;
        }

        // New employees in one transaction; those on file come back as conflicts.
        struct Conflict {
            qsizetype record;
            int storedKey;
        };
        QList<Conflict> conflicts;
        {
            fw::sql::Transaction t(m_db.db());
            bool ok = t.ok();
            const int total = int(records.size());
            m_ask.progress(0, total);
            for (qsizetype i = 0; ok && i < records.size(); ++i) {
                const QString key = ssnKey(records.at(i).getSSN());
                const auto match = key.isEmpty() ? onFile.constEnd() : onFile.constFind(key);
                if (match != onFile.constEnd()) {
                    for (int storedKey : *match)
                        conflicts.append({i, storedKey});
                } else {
                    ok = F::insert(m_db, records[i]);
                    if (ok)
                        ++out.stored;
                }
                if ((i + 1) % kProgressStep == 0)
                    m_ask.progress(int(i + 1), total);
            }
            ok = ok && t.commit();
            m_ask.progress(total, total);
            if (!ok) {
                t.rollback();
                qCWarning(fwLog) << "employee import: storing failed; the import was rolled back";
                m_ask.message(QStringLiteral("Import Failed"), storeFailedText());
                out.stored = 0;
                out.end = ImportEnd::StoreFailed;
                return out;
            }
        }

        if (!conflicts.isEmpty()) {
            QStringList names;
            for (const Conflict& c : conflicts)
                names << records.at(c.record).getName();
            const std::optional<QList<int>> chosen = m_ask.chooseConflicts(names);
            if (chosen && !chosen->isEmpty()) {
                QList<int> rows = *chosen;
                std::sort(rows.begin(), rows.end());
                fw::sql::Transaction t(m_db.db());
                bool ok = t.ok();
                for (int row : rows) {
                    if (!ok || row < 0 || row >= conflicts.size())
                        continue;
                    const Conflict& c = conflicts.at(row);
                    Record r = F::stored(m_db, c.storedKey);
                    if (r.getPK() != c.storedKey)
                        continue;
                    // Only what the file has columns for is replaced.
                    applyLine(r, keptLines.value(c.record));
                    r.setValidated(false);
                    ok = F::update(m_db, r);
                    if (ok)
                        ++out.overwritten;
                }
                if (!(ok && t.commit())) {
                    t.rollback();
                    out.overwritten = 0;
                    m_ask.message(QStringLiteral("Import Failed"),
                                  QStringLiteral("The new employees were stored, but the employees on file could not "
                                                 "be overwritten; they are unchanged. To resolve this issue, check "
                                                 "that the database file can be written, then import the file again "
                                                 "and choose them once more."));
                }
            }
        }

        m_ask.message(QStringLiteral("Import Complete"), kCompleteText);
        F::afterImport(m_db);
        out.end = ImportEnd::Completed;
        return out;
    }

private:
    void applyLine(Record& r, const ImportLine& line) const
    {
        LineState state;
        const qsizetype count = std::min(line.fields.size(), m_positions.size());
        for (qsizetype c = 0; c < count; ++c)
            F::map(r, m_positions.at(c), line.fields.at(c), m_ctx, state);
        F::finish(r, state);
    }

    void noData(const QString& fileName, ReadProblem problem)
    {
        const QString which = fileName.isEmpty() ? QStringLiteral("the file") : QStringLiteral("\"%1\"").arg(fileName);
        m_ask.message(kUnableTitle, QStringLiteral("No employees found in %1. %2").arg(which, problemText(problem)));
    }

    CompanyDatabase& m_db;
    const EmployeeImportSetup& m_setup;
    ImportQuestions& m_ask;
    MappingContext m_ctx;
    QList<int> m_positions;
};

template <class F>
ImportOutcome runFamily(CompanyDatabase& db, const EmployeeImportSetup& setup, const ImportText* given,
                        ImportQuestions& ask)
{
    if (!setup.selected.contains(requiredCaption(F::kind))) {
        ask.message(kUnableTitle, F::missingCaptionText(setup.separator));
        return {ImportEnd::MissingCaption, 0, 0};
    }
    Run<F> run(db, setup, ask);
    if (given)
        return run.fromText(*given, QString());
    const QString path = ask.chooseFile(setup.separator);
    if (path.isEmpty())
        return {ImportEnd::NoFile, 0, 0};
    const ImportText text = readImportFile(path);
    return run.fromText(text, QFileInfo(path).fileName());
}

} // namespace

ImportOutcome runEmployeeImport(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask)
{
    if (setup.kind == ImportKind::AleEmployee)
        return runFamily<AleFamily>(db, setup, nullptr, ask);
    return runFamily<GenFamily>(db, setup, nullptr, ask);
}

ImportOutcome runEmployeeImportText(CompanyDatabase& db, const EmployeeImportSetup& setup, const ImportText& text,
                                    ImportQuestions& ask)
{
    if (setup.kind == ImportKind::AleEmployee)
        return runFamily<AleFamily>(db, setup, &text, ask);
    return runFamily<GenFamily>(db, setup, &text, ask);
}

} // namespace fw::import
