#pragma once
// What the tests that run the employee import need: scripted answers to its
// questions and company databases to run it against.

#include "editors/forms/FormRules.h"
#include "import/EmployeeImport.h"
#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace fw::import {

// Answers the run's questions from queues and records what it was asked.
class ScriptedQuestions : public ImportQuestions {
public:
    QString file;
    QStringList messages;        // "title|text"
    QList<bool> yesNoAnswers;    // consumed in order
    QStringList yesNoAsked;
    bool continueAnswer = true;
    QStringList errorNames;
    QList<EmployeeRow> errorRows;
    std::optional<QList<int>> conflictAnswer;
    QStringList conflictNames;
    QList<EmployeeRow> conflictRows;

    // Whether the first line is headings: answered from the queue; asked
    // with none queued, the run is cancelled (and the test sees it).
    QList<bool> firstLineAnswers;
    QStringList firstLineShown; // each line shown with the question
    QStringList firstLineQuestions;
    std::optional<bool> firstLineIsHeadings(const QString& question, const QString& line) override
    {
        firstLineQuestions << question;
        firstLineShown << line;
        return firstLineAnswers.isEmpty() ? std::nullopt : std::optional<bool>(firstLineAnswers.takeFirst());
    }
    QString chooseFile(Separator) override { return file; }
    void message(const QString& title, const QString& text) override { messages << title + QLatin1Char('|') + text; }
    bool askYesNo(const QString&, const QString& text, bool) override
    {
        yesNoAsked << text;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }
    // A Yes/No question with a Cancel: the queue answers, or Cancel when
    // cancelYesNo is set (asked as the others, into yesNoAsked).
    bool cancelYesNo = false;
    std::optional<bool> askYesNoOrCancel(const QString& title, const QString& text, bool errorIcon) override
    {
        if (cancelYesNo) {
            yesNoAsked << text;
            return std::nullopt;
        }
        return askYesNo(title, text, errorIcon);
    }
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override
    {
        errorRows = rows;
        for (const EmployeeRow& r : rows)
            if (!errorNames.contains(r.name))
                errorNames << r.name;
        return continueAnswer;
    }
    bool continueEmployerErrors(const QStringList&) override { return true; }
    // Select All and OK in the conflict list: every row but those shown
    // apart, which the window lets the user choose only one by one
    // (conflictAnswer is then not read).
    bool selectAll = false;
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override
    {
        conflictRows = rows;
        conflictNames.clear();
        for (const EmployeeRow& r : rows)
            conflictNames << r.name;
        if (!selectAll)
            return conflictAnswer;
        QList<int> all;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!rows.at(i).apart)
                all << int(i);
        return all;
    }
    // Lines of a changed SSN: the answer (nothing: Cancel), and the rows asked.
    std::optional<ChangedSsnChoice> changedAnswer;
    QList<ChangedSsnRow> changedRows;
    std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows) override
    {
        changedRows = rows;
        return changedAnswer;
    }
    // Lines with one SSN: nothing set keeps the preselection (the later
    // line of each); a list answers with those rows; nullopt inside cancels.
    std::optional<std::optional<QList<int>>> duplicateAnswer;
    QList<EmployeeRow> duplicateRows;
    QList<int> duplicatePreselected;
    std::optional<QList<int>> chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                   const QList<int>& preselected) override
    {
        duplicateRows = rows;
        duplicatePreselected = preselected;
        return duplicateAnswer ? *duplicateAnswer : std::optional<QList<int>>(preselected);
    }
    // Lines that may be someone on file: the rows added as new (none
    // unless set), and the rows asked about.
    std::optional<QList<int>> addAnswer = QList<int>{};
    QList<EmployeeRow> addRows;
    std::optional<QList<int>> chooseLinesToAdd(const QList<EmployeeRow>& rows) override
    {
        addRows = rows;
        return addAnswer;
    }
    QStringList titles() const
    {
        QStringList t;
        for (const QString& m : messages)
            t << m.section(QLatin1Char('|'), 0, 0);
        return t;
    }
};

// A sheet as LibreOffice Calc saves it as text, with the separator chosen
// in its Save As: every row written to the last column in use (empty cells
// empty, an empty row as separators alone), a cell quoted only when it
// holds the separator, a quote or a line break (its quotes doubled), rows
// ended by LF unless told otherwise.
inline QByteArray calcText(const QList<QStringList>& rows, char sep, const QByteArray& rowEnd = "\n")
{
    qsizetype width = 0;
    for (const QStringList& r : rows)
        width = std::max(width, r.size());
    QByteArray out;
    for (const QStringList& r : rows) {
        QByteArrayList cells;
        for (qsizetype c = 0; c < width; ++c) {
            QByteArray cell = r.value(c).toUtf8();
            if (cell.contains(sep) || cell.contains('"') || cell.contains('\n') || cell.contains('\r'))
                cell = '"' + cell.replace("\"", "\"\"") + '"';
            cells << cell;
        }
        out += cells.join(sep) + rowEnd;
    }
    return out;
}

// Employer 0's employees of a family as stored, in the order of their first names.
template <class R>
QList<R> storedEmployees(CompanyDatabase& db)
{
    QList<R> all;
    if constexpr (std::is_same_v<R, RecipientALEInfo>) {
        for (const RecipientALEInfo& r : db.getALERecipients(0))
            all << db.getALERecipientInfo(r.getPK());
    } else {
        for (const RecipientGENInfo& r : db.getGENRecipients(0))
            all << db.getGENRecipientInfo(r.getPK());
    }
    std::sort(all.begin(), all.end(), [](const R& a, const R& b) { return a.getName() < b.getName(); });
    return all;
}

// Employer 0's people as stored whose validated mark is not what the form's
// rules say of the stored record ("Ann marked 1"); `passing` counts those
// the rules pass.
inline QStringList marksUnlikeRules(CompanyDatabase& db, ImportKind kind, int* passing = nullptr)
{
    QStringList wrong;
    int pass = 0;
    auto mark = [&](const QString& name, bool validated, bool passes) {
        pass += passes ? 1 : 0;
        if (validated != passes)
            wrong << QStringLiteral("%1 marked %2").arg(name).arg(validated);
    };
    if (kind == ImportKind::AleEmployee) {
        for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(db))
            mark(r.getName(), r.getValidated(), fw::rules::passes1095C(r));
    } else {
        for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(db))
            mark(r.getName(), r.getValidated(), fw::rules::passes1095B(r, db.getGENRecipientInfo1(r.getPK())));
    }
    if (passing)
        *passing = pass;
    return wrong;
}

// A run into employer 0 that counts employer 0's employees as on file.
inline EmployeeImportSetup employerZeroSetup(ImportKind kind, Separator sep, const QStringList& selected)
{
    EmployeeImportSetup s;
    s.kind = kind;
    s.separator = sep;
    s.selected = selected;
    s.employerKey = 0;
    s.selectedCompanies = {0};
    return s;
}

// The rows of a table of the company file, -1 when it cannot be counted.
inline int rowCount(CompanyDatabase& db, const char* table)
{
    fw::sql::Statement s = db.db().prepare(QStringLiteral("select count(*) from %1;").arg(QLatin1String(table)));
    return s.next() ? s.toInt(0) : -1;
}

// One empty company file made once (making a schema costs time); each test
// opens copies of it.
class CompanyTemplate {
public:
    bool make()
    {
        CompanyDatabase db;
        const bool ok = m_dir.isValid() && db.Init(m_dir.filePath(QStringLiteral("t.db")), false, false, true, QString());
        db.Close();
        return ok;
    }
    // A fresh company file at the path given, opened.
    bool openCopy(CompanyDatabase& db, const QString& path) const
    {
        return QFile::copy(m_dir.filePath(QStringLiteral("t.db")), path)
            && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && db.Init(path, false, false, true, QString());
    }

private:
    QTemporaryDir m_dir;
};

// A test's world and company file, made afresh for each test function from
// a company file made once: make() in initTestCase, open() in init,
// close() in cleanup.
class ImportWorld {
public:
    bool make()
    {
        fw::test::TestEnv env;
        return m_template.make();
    }
    bool open()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        m_db = std::make_unique<CompanyDatabase>();
        return m_template.openCopy(*m_db, m_env->path(QStringLiteral("Company 2025.db")));
    }
    void close()
    {
        m_db.reset();
        m_env.reset();
    }
    fw::test::TestEnv& env() { return *m_env; }
    CompanyDatabase& db() { return *m_db; }
    // Imports the bytes, as a .txt or .csv file by the separator, with the
    // captions chosen, into employer 0.
    ImportOutcome run(ImportKind kind, Separator sep, const QStringList& selected, const QByteArray& bytes,
                      ScriptedQuestions& q)
    {
        q.file = m_env->writeFile(sep == Separator::Tab ? QStringLiteral("f.txt") : QStringLiteral("f.csv"), bytes);
        return runEmployeeImport(*m_db, employerZeroSetup(kind, sep, selected), q);
    }

private:
    CompanyTemplate m_template;
    std::unique_ptr<fw::test::TestEnv> m_env;
    std::unique_ptr<CompanyDatabase> m_db;
};

} // namespace fw::import
