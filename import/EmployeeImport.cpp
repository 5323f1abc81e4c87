#include "import/EmployeeImport.h"

#include "convert/WhitespacePasses.h"
#include "editors/forms/FormRules.h"
#include "import/EmployeeMapping.h"
#include "import/FirstLine.h"
#include "platform/JobProgress.h"
#include "platform/LargeBlocks.h"
#include "platform/Log.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <deque>
#include <vector>

namespace fw::import {

namespace {

const QString kUnableTitle = QStringLiteral("Unable to Import");

// The caption positions of the first name and the SSN, alike in both families.
constexpr int kFirstNamePosition = 0;
constexpr int kSsnPosition = 7;
constexpr int kZipPosition = 6;

// What differs between the two families.
struct GenFamily {
    using Record = RecipientGENInfo;
    static constexpr ImportKind kind = ImportKind::GenEmployee;
    static QString middleCaption() { return QStringLiteral("Middle Name of responsible individual"); }
    static QString missingCaptionText(Separator sep)
    {
        const QString text = QStringLiteral("'First Name of responsible individual' is a required field. Please add "
                                            "'First Name of responsible individual' to the list of selected fields "
                                            "any position.");
        return sep == Separator::Tab ? QStringLiteral(" ") + text : text;
    }
    static QString noNameText(int line)
    {
        return QStringLiteral("Unable to import recipient information on line %1. Does not have an entry for the "
                              "required field 'First Name of responsible individual'. Must skip this recipient. Do "
                              "you want to cancel import instead?")
            .arg(line);
    }
    static bool noNameErrorIcon(Separator sep) { return sep == Separator::Comma; }
    static void map(Record& r, int pos, const QString& text, const MappingContext& ctx, LineState& line)
    {
        mapGenEmployeeField(r, pos, text, ctx, line);
    }
    static void finish(Record& r, LineState& line) { finishGenEmployee(r, line); }
    // The checks of the 1095-B editor's save: the failing messages, none
    // when it would store the employee as validated.
    static QStringList editorFailures(const Record& r)
    {
        RecipientGENInfo1 sponsor;
        sponsor.setSCountry(QStringLiteral("US"));
        return fw::rules::check1095B(r, sponsor);
    }
    static bool editorPasses(const Record& r)
    {
        RecipientGENInfo1 sponsor;
        sponsor.setSCountry(QStringLiteral("US"));
        return fw::rules::passes1095B(r, sponsor);
    }
    static constexpr fw::FormFamily family = fw::FormFamily::GEN;
    static bool insert(CompanyDatabase& db, Record& r)
    {
        RecipientGENInfo1 sponsor;
        sponsor.setSCountry(QStringLiteral("US"));
        return db.insertGENRecipientInfo(r) && db.insertGENRecipientInfo_2(r, sponsor, r.getPK());
    }
    static bool readStored(CompanyDatabase& db, int key, const QStringList& leaveOut, Record& out)
    {
        return db.readGENRecipient(key, out, leaveOut);
    }
    // The sponsor part stays as it is: the file has no columns for it.
    static CompanyDatabase::EncodedRecipient encode(const Record& r) { return CompanyDatabase::encodeGENRecipient(r); }
    static bool update(CompanyDatabase& db, const CompanyDatabase::EncodedRecipient& rows)
    {
        return db.updateGENRecipient(rows);
    }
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
    static void finish(Record& r, LineState& line) { finishAleEmployee(r, line); }
    // The checks of the 1095-C editor's save.
    static QStringList editorFailures(const Record& r) { return fw::rules::check1095C(r); }
    static bool editorPasses(const Record& r) { return fw::rules::passes1095C(r); }
    static constexpr fw::FormFamily family = fw::FormFamily::ALE;
    static bool insert(CompanyDatabase& db, Record& r) { return db.insertALERecipientInfo(r); }
    static bool readStored(CompanyDatabase& db, int key, const QStringList& leaveOut, Record& out)
    {
        return db.readALERecipient(key, out, leaveOut);
    }
    static CompanyDatabase::EncodedRecipient encode(const Record& r) { return CompanyDatabase::encodeALERecipient(r); }
    static bool update(CompanyDatabase& db, const CompanyDatabase::EncodedRecipient& rows)
    {
        return db.updateALERecipient(rows);
    }
    static void afterImport(CompanyDatabase&) {}
};

ImportOutcome endedWith(ImportEnd end)
{
    ImportOutcome o;
    o.end = end;
    return o;
}

// What the store could not do; why is what the connection met (a lock, a
// full disk), storeFailure.
QString storeFailedText(const People& people)
{
    return QStringLiteral("The %1 could not be stored in the company database, so nothing of this import was kept.")
        .arg(people.many);
}

fw::Failure storeFailure(const QString& path, const fw::sql::FailureWatch& watch)
{
    return fw::storage::failureOf(path, watch, QString());
}

// The file's columns no caption was chosen for, each named once: by its
// heading where the file has one ("Column 9 (\"Notes\")").
QString unchosenText(const ImportOutcome& o)
{
    constexpr qsizetype kNamed = 10;
    QStringList named;
    for (qsizetype i = 0; i < o.unchosenColumns.size() && i < kNamed; ++i) {
        const int column = o.unchosenColumns.at(i);
        const QString heading = o.headingCells.value(column - 1).trimmed();
        named << (heading.isEmpty() ? QString::number(column)
                                    : QStringLiteral("%1 (\"%2\")").arg(column).arg(heading));
    }
    if (o.unchosenColumns.size() > kNamed)
        named << QStringLiteral("%1 more").arg(o.unchosenColumns.size() - kNamed);
    const QString last = named.takeLast();
    const QString list = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    const bool one = o.unchosenColumns.size() == 1;
    return QStringLiteral("%1 %2 of the file %3 not imported: no field was chosen for %4.")
        .arg(one ? QStringLiteral("Column") : QStringLiteral("Columns"), list,
             one ? QStringLiteral("was") : QStringLiteral("were"), one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString completeText(ImportKind kind, const ImportOutcome& o)
{
    const People people = peopleOf(kind);
    QString text = QStringLiteral("%1 new %2(s) imported, %3 %2(s) on file overwritten, %4 line(s) left out.")
                       .arg(o.stored)
                       .arg(people.one)
                       .arg(o.overwritten)
                       .arg(o.leftOut());
    QStringList why;
    auto add = [&why](int n, const QString& what) {
        if (n > 0)
            why << QString::number(n) + QLatin1Char(' ') + what;
    };
    add(o.notChosen, QStringLiteral("of %1 on file not chosen for overwriting").arg(people.many));
    add(o.duplicates, QStringLiteral("with the SSN of another line, which was chosen instead"));
    add(o.noLineOfSsn, QStringLiteral("with an SSN that other lines share, none of which was imported"));
    add(o.ambiguous, QStringLiteral("that fit more than one %1 on file, or one that another line fits too (see the "
                                    "list of errors)")
                         .arg(people.one));
    add(o.nameless, QStringLiteral("without a first name"));
    add(o.misplaced, QStringLiteral("whose values do not fit their columns: a value shaped as an SSN stands in "
                                    "another column (see the list of errors)"));
    if (!why.isEmpty())
        text += QStringLiteral(" Left out: %1.").arg(why.join(QStringLiteral("; ")));
    if (!o.unchosenColumns.isEmpty())
        text += QLatin1Char(' ') + unchosenText(o);
    if (!o.columnsPastTheFile.isEmpty()) {
        constexpr qsizetype kNamed = 10;
        QStringList named = o.columnsPastTheFile.first(std::min(kNamed, o.columnsPastTheFile.size()));
        if (o.columnsPastTheFile.size() > kNamed)
            named << QStringLiteral("%1 more").arg(o.columnsPastTheFile.size() - kNamed);
        text += QStringLiteral(" The file's rows have %1 cells, fewer than the %2 columns chosen: the last %3 (%4) "
                               "%5 empty for every %6.")
                    .arg(o.fileColumns)
                    .arg(o.fileColumns + o.columnsPastTheFile.size())
                    .arg(o.columnsPastTheFile.size())
                    .arg(named.join(QStringLiteral(", ")),
                         o.columnsPastTheFile.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         peopleOf(kind).one);
    }
    if (!o.skipped.isEmpty())
        text += QLatin1Char(' ') + skippedRowsText(o.skipped);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char(' ');
    // The main window's command is named for employees; its button reads "Update".
    text += QStringLiteral("%1 whose data failed a check are marked as 'NOT Validated' until you review them "
                           "using the %2 button; some %3 may still need more information before filing.")
                .arg(people.Many,
                     kind == ImportKind::GenEmployee ? QStringLiteral("list's 'Update'") : QStringLiteral("'Update Employee'"),
                     people.many);
    return text;
}

// The line of each SSN seen so far, held by number where the SSN is nine
// digits so that a file of many employees keeps its memory small.
class SsnLines {
public:
    // The earlier line of the SSN, or 0 when the SSN is new (it is then
    // noted with this line).
    int earlierLine(const QString& key, int line)
    {
        bool ok = false;
        const qint64 n = key.size() == 9 ? key.toLongLong(&ok) : 0;
        return ok ? earlier(m_digits, n, line) : earlier(m_other, key, line);
    }

private:
    template <class Map, class Key>
    static int earlier(Map& map, const Key& key, int line)
    {
        const auto it = map.constFind(key);
        if (it != map.cend())
            return it.value();
        map.insert(key, line);
        return 0;
    }

    QHash<qint64, int> m_digits;
    QHash<QString, int> m_other;
};

// The rows of the error list. A file can fail on every line; past a bound
// the lines that fail are counted in one closing row instead of held, and
// their messages are not made, so that neither memory nor time grows with
// what no one is shown.
class ErrorList {
public:
    static constexpr int kMaxRows = 10000;

    bool full() const { return m_rows.size() >= kMaxRows; }
    void add(const EmployeeRow& who, const QString& field, const QString& reason)
    {
        if (full()) {
            unlisted(who.line);
            return;
        }
        EmployeeRow& row = m_rows.emplace_back(who);
        row.field = field;
        row.reason = reason;
    }
    // A failing line whose messages are not listed.
    void unlisted(int line)
    {
        if (line != m_lastUnlisted)
            ++m_more;
        m_lastUnlisted = line;
    }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QList<EmployeeRow> rows() const
    {
        QList<EmployeeRow> out = m_rows;
        if (m_more > 0) {
            EmployeeRow last;
            last.line = out.constLast().line;
            last.reason = QStringLiteral("... and %1 more lines with failing values after these, not listed")
                              .arg(m_more);
            out << last;
        }
        return out;
    }

private:
    QList<EmployeeRow> m_rows;
    qint64 m_more = 0;
    int m_lastUnlisted = 0;
};

QString joinName(const QString& first, const QString& middle, const QString& last)
{
    QStringList parts;
    for (const QString& p : {first, middle, last})
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

// First and last name as compared when no SSN tells two employees apart.
QString nameKey(const QString& first, const QString& last)
{
    return first.trimmed().toCaseFolded() + QChar(0x1f) + last.trimmed().toCaseFolded();
}

template <class Record>
QString fullName(const Record& r)
{
    return joinName(r.getName(), r.getMName(), r.getLName());
}

QString lastFour(const QString& ssn)
{
    QString digits;
    for (QChar c : ssn)
        if (c.isDigit())
            digits += c;
    return digits.right(4);
}

template <class F>
class Run {
public:
    using Record = typename F::Record;

    Run(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask, fw::JobProgress* progress)
        : m_db(db), m_setup(setup), m_ask(ask), m_progress(progress),
          m_ctx(MappingContext::make(setup.selected, F::middleCaption(), setup.separator == Separator::Comma)),
          m_positions(selectedPositions(setup.selected, captions(F::kind))),
          m_nameColumn(m_positions.indexOf(kFirstNamePosition)), m_ssnColumn(m_positions.indexOf(kSsnPosition)),
          m_zipColumn(m_positions.indexOf(kZipPosition)), m_judge(setup.selected, m_ctx, m_ssnColumn),
          m_lastIsAmount(!m_positions.isEmpty() && amountColumn(F::kind, m_positions.constLast()))
    {
        // Which chosen columns hold an SSN, and which a ZIP (where nine digits are a ZIP+4).
        m_columnKinds.reserve(m_positions.size());
        for (int position : std::as_const(m_positions)) {
            const QStringList fields = fieldsSetByColumn(F::kind, position);
            const QString field = fields.value(0);
            m_columnKinds << (field.startsWith(QLatin1String("SSN")) ? kSsnColumn
                              : field.endsWith(QLatin1String("Zip")) ? kZipColumn
                                                                      : kOtherColumn);
        }
    }

    ImportOutcome fromText(const ImportText& text, const QString& fileName)
    {
        ImportOutcome out;
        if (text.problem == ReadProblem::Cancelled) {
            out.end = ImportEnd::Cancelled;
            return out;
        }
        if (text.problem != ReadProblem::None) {
            refuse(fileName, text.problem);
            out.end = ImportEnd::NoData;
            return out;
        }

        // The file's own shape and its first line, before anything is
        // stored: each row is read against the cells the file's rows hold,
        // whatever columns were chosen.
        setPhase(QStringLiteral("Reading the file's rows..."), text);
        FileShape shape;
        if (!readFileShape(text, m_setup.separator, shape, m_progress))
            return cancelled();
        m_fileColumns = shape.columns;
        // Fewer cells a row than columns chosen: the file may hold another
        // separator than its kind says, or none, and would be read as
        // people whose names hold whole rows.
        if (m_fileColumns < m_positions.size() && m_positions.size() > 1) {
            if (const OtherLayout other = otherLayout(text, m_setup.separator, shape, int(m_positions.size())); other.found()) {
                refuse(fileName, other.fixedWidth ? ReadProblem::FixedWidth : ReadProblem::OtherSeparator, 0,
                       other.separator);
                return ended(ImportEnd::NoData);
            }
        }
        switch (readFirstLine(text, out)) {
        case Choice::Made:
            break;
        case Choice::Cancelled:
            return cancelled();
        case Choice::Refused:
            return ended(ImportEnd::FirstLineCancelled);
        }
        if (!surveyRows(text, out))
            return cancelled();
        out.fileColumns = m_fileColumns;
        for (qsizetype c = m_positions.size(); c < m_rowCells; ++c)
            out.unchosenColumns << int(c + 1);
        for (qsizetype c = m_fileColumns; c > 0 && c < m_positions.size(); ++c)
            out.columnsPastTheFile << m_setup.selected.at(c);

        // The employees on file by SSN, dashes left out.
        struct OnFile {
            int key;
            QString name;
            QString dob;
            QString ssn; // as stored
        };
        QHash<QString, QList<OnFile>> onFile;
        // And by name, those without an SSN, for the lines without one: a
        // file imported again must not add them a second time. One with an
        // SSN of its own is not the person of a line without one.
        QHash<QString, QList<OnFile>> onFileByName;
        const QList<CompanyDatabase::RecipientOnFile> stored = m_db.recipientsOnFile(F::family, m_setup.selectedCompanies);
        onFile.reserve(stored.size());
        for (const CompanyDatabase::RecipientOnFile& s : stored) {
            // An SSN a spreadsheet cut short is matched with its zeros given back.
            const QString key = ssnMatchKey(s.ssn);
            // Birth dates compared as dates, however each is written.
            const OnFile entry{s.key, joinName(s.first, s.middle, s.last), storedDate(s.dob), s.ssn};
            if (!key.isEmpty())
                onFile[key].append(entry);
            else
                onFileByName[nameKey(s.first, s.last)].append(entry);
        }
        // The employees on file a line without an SSN names: same first and
        // last name, and the same birth date where both have one.
        auto byName = [&](const Record& r) {
            QList<OnFile> matches = onFileByName.value(nameKey(r.getName(), r.getLName()));
            const QString dob = storedDate(r.getDOB());
            matches.removeIf([&](const OnFile& f) { return !dob.isEmpty() && !f.dob.isEmpty() && f.dob != dob; });
            return matches;
        };

        // One pass over the file inside one transaction: each line checked
        // and its new employee stored at once, no record kept. Nothing is
        // committed before the duplicate test, the error list and the
        // conflict list have been passed, so every way out before the end
        // leaves the company file as it was. Only the employees on file that
        // the file's lines would overwrite are kept, as they would be stored,
        // encoded for the update.
        struct Conflict {
            int storedKey = -1;
            bool byName = false; // matched by name: the line has no SSN
            bool ambiguous = false; // another line fits its employee too: neither overwrites it
            EmployeeRow row; // its reason is made for the conflict list, from the name on file
            QString storedName;
            bool valid = false; // the overwritten employee passes every check
            // The employee on file with the line's values, as encoded rows
            // kept in `encodedRows`: their key and employer, where they are
            // and the size of each.
            int key = -1;
            int companyKey = -1;
            const char* at = nullptr;
            int sizes[3] = {0, 0, 0};
        };
        std::deque<Conflict> conflicts;
        // All conflicts' rows in a few large chunks: thousands of long-lived
        // pieces of a kilobyte or two would scatter the heap that each line's
        // checks allocate from, and one buffer that grows copies them all.
        fw::KeptBytes encodedRows;
        auto keep = [&encodedRows](Conflict& c, const CompanyDatabase::EncodedRecipient& rows) {
            c.key = rows.key;
            c.companyKey = rows.companyKey;
            const QByteArray* parts[] = {&rows.main, &rows.firstChild, &rows.secondChild};
            size_t size = 0;
            for (const QByteArray* part : parts)
                size += size_t(part->size());
            char* at = encodedRows.room(size);
            c.at = at;
            int i = 0;
            for (const QByteArray* part : parts) {
                c.sizes[i++] = int(part->size());
                std::copy_n(part->constData(), part->size(), at);
                at += part->size();
            }
        };
        auto kept = [](const Conflict& c) {
            const char* p = c.at;
            CompanyDatabase::EncodedRecipient rows{c.key, c.companyKey, QByteArray::fromRawData(p, c.sizes[0]),
                                                   QByteArray::fromRawData(p + c.sizes[0], c.sizes[1]),
                                                   QByteArray::fromRawData(p + c.sizes[0] + c.sizes[1], c.sizes[2])};
            return rows;
        };
        ErrorList failures;
        bool anyLine = false;
        bool cancelledAtLine = false;
        const fw::sql::FailureWatch watch(m_db.db());
        fw::sql::Transaction t(m_db.db());
        bool ok = t.ok();

        // Lines that share an SSN are found first, shown whole, and the user
        // chooses the one of each that is stored.
        QHash<int, bool> leftOut; // true: another line of its SSN is taken instead
        if (ok) {
            switch (chooseAmongDuplicates(text, leftOut)) {
            case Choice::Made:
                break;
            case Choice::Cancelled:
                t.rollback();
                return cancelled();
            case Choice::Refused:
                t.rollback();
                return ended(ImportEnd::DuplicatesCancelled);
            }
        }

        // Every line also meets the editor's own checks, and the list names
        // what they find besides the line's own failures: the employee is
        // stored validated only when neither finds anything. A new employee
        // is checked as the line has it, one on file as it would be
        // overwritten.
        // Once the list is full, only the verdict is made.
        auto editorPasses = [&](const EmployeeRow& who, const LineState& state, const Record& record) {
            if (failures.full()) {
                const bool pass = state.failures.isEmpty() && F::editorPasses(record);
                if (!pass)
                    failures.unlisted(who.line);
                return pass;
            }
            const QStringList editor = F::editorFailures(record);
            for (const QString& message : editor)
                failures.add(who, QString(), message);
            return state.failures.isEmpty() && editor.isEmpty();
        };
        auto listFieldFailures = [&](const EmployeeRow& who, const LineState& state) {
            for (const QList<FieldFailure>* list : {&state.failures, &state.notes})
                for (const FieldFailure& f : *list)
                    failures.add(who, captions(F::kind).value(f.position), f.reason);
        };
        // A line's own checks make their reasons only while the list has room.
        auto lineState = [&] {
            LineState state;
            state.wantReasons = !failures.full();
            return state;
        };
        // A line of an employee on file is applied over the stored record,
        // read without the fields of the chosen columns: those hold what a
        // fresh import of the line stores, also past the end of a short
        // line, and the columns not chosen keep their stored values. Its
        // failures and name are those of the employee as it would be
        // overwritten: a line overwrites one employee on file or none.
        auto holdOverwrite = [&](const ImportLine& line, const OnFile& match, bool matchedByName) {
            Record& over = m_over;
            if (!F::readStored(m_db, match.key, fieldsOfChosenColumns(), over))
                return false;
            LineState state = lineState();
            applyLine(over, line, state);
            keepZerosOnFile(over, line, match.key, match.ssn, match.name, state);
            const EmployeeRow who{line.row, fullName(over), lastFour(over.getSSN()), QString(), QString()};
            listFieldFailures(who, state);
            Conflict& c = conflicts.emplace_back();
            c.storedKey = match.key;
            c.byName = matchedByName;
            c.row = who;
            c.storedName = match.name;
            c.valid = editorPasses(who, state, over);
            over.setValidated(c.valid);
            keep(c, F::encode(over));
            return true;
        };
        // Lines that cannot be told which employee on file they are: listed
        // with the employees they fit, and neither imported nor overwriting.
        auto listAmbiguous = [&](const EmployeeRow& who, const QString& reason) {
            failures.add(who, QString(), reason);
            ++out.ambiguous;
        };
        auto onFileNames = [](const QList<OnFile>& all) {
            QStringList names;
            for (const OnFile& f : all)
                names << (f.dob.isEmpty() ? f.name : QStringLiteral("%1 (born %2)").arg(f.name, f.dob));
            return names.join(QStringLiteral(", "));
        };
        // The lines without an SSN that fit each employee on file: one line
        // fitting one employee overwrites it; any more fit none.
        QHash<int, QList<int>> linesFitting;

        setPhase(QStringLiteral("Importing the %1...").arg(peopleOf(F::kind).many), text);
        int openQuoteLine = 0;
        int cutLine = 0;
        const bool read = ok && forEachImportLine(
            text, m_setup.separator,
            [&](ImportLine&& line) {
                if (m_setup.whileImporting)
                    m_setup.whileImporting();
                if (m_progress && m_progress->cancelled())
                    return false;
                // A last line without its line end that is short of the
                // columns is a file cut short or still being written.
                if (!line.ended && line.fields.size() < m_fileColumns) {
                    cutLine = line.row;
                    return true; // the last line: the reading ends, and tells whether it is in a quote
                }
                if (m_skipped.contains(line.row))
                    return true;
                anyLine = true;
                // A value shaped as an SSN in another column: the line's
                // values do not fit their columns, and none of it is stored.
                if (const qsizetype column = misplacedSsnColumn(line); column >= 0) {
                    listMisplaced(failures, line, column);
                    ++out.misplaced;
                    return true;
                }
                if (const auto left = leftOut.constFind(line.row); left != leftOut.cend()) {
                    ++(left.value() ? out.duplicates : out.noLineOfSsn);
                    return true;
                }
                // A line without a first name is skipped, or ends the run.
                auto skipNameless = [&](bool nameless) {
                    if (!nameless)
                        return false;
                    if (m_ask.askToCancel(QStringLiteral("Import Error"), F::noNameText(line.row),
                                          F::noNameErrorIcon(m_setup.separator)))
                        cancelledAtLine = true;
                    else
                        ++out.nameless;
                    return true;
                };
                const QString key = lineSsnKey(line);
                const auto match = key.isEmpty() ? onFile.constEnd() : onFile.constFind(key);
                if (match != onFile.constEnd()) {
                    if (skipNameless(lineNameless(line)))
                        return !cancelledAtLine;
                    if (match->size() > 1) {
                        Record r;
                        LineState state = lineState();
                        applyLine(r, line, state);
                        listAmbiguous({line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()},
                                      QStringLiteral("%1 %2 on file have this SSN (%3): the line is not imported, "
                                                     "and none of them is changed")
                                          .arg(match->size())
                                          .arg(peopleOf(F::kind).many, onFileNames(*match)));
                        return true;
                    }
                    ok = holdOverwrite(line, match->first(), false);
                    return ok;
                }
                Record r;
                LineState state = lineState();
                applyLine(r, line, state);
                if (skipNameless(r.getName().isEmpty()))
                    return !cancelledAtLine;
                noteShortZip(line, state);
                if (key.isEmpty()) {
                    if (const QList<OnFile> named = byName(r); !named.isEmpty()) {
                        for (const OnFile& f : named)
                            linesFitting[f.key] << line.row;
                        if (named.size() > 1) {
                            listAmbiguous({line.row, fullName(r), QString(), QString(), QString()},
                                          QStringLiteral("no SSN, and %1 %2 on file without one fit this line (%3): "
                                                         "the line is not imported, and none of them is changed. "
                                                         "Give the line its SSN, then import it again")
                                              .arg(named.size())
                                              .arg(peopleOf(F::kind).many, onFileNames(named)));
                            return true;
                        }
                        ok = holdOverwrite(line, named.first(), true);
                        return ok;
                    }
                }
                const EmployeeRow who{line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()};
                listFieldFailures(who, state);
                const bool valid = editorPasses(who, state, r);
                r.setCompany_FK(m_setup.employerKey);
                r.setValidated(valid);
                ok = F::insert(m_db, r);
                if (ok) {
                    ++out.stored;
                    out.validated += valid ? 1 : 0;
                }
                return ok;
            },
            m_progress, &openQuoteLine, m_fileColumns);
        if (cancelledAtLine) {
            t.rollback();
            return ended(ImportEnd::CancelledAtLine);
        }
        if (ok && !read) {
            t.rollback();
            return cancelled();
        }
        if (ok && cutLine > 0 && openQuoteLine == 0) {
            t.rollback();
            refuse(fileName, ReadProblem::CutLastLine, cutLine);
            return ended(ImportEnd::NoData);
        }
        // A file cut short, or still being written, ends inside a quote:
        // its last line is not what the file will hold.
        if (ok && openQuoteLine > 0) {
            t.rollback();
            refuse(fileName, ReadProblem::OpenQuote, openQuoteLine);
            return ended(ImportEnd::NoData);
        }
        if (ok && !anyLine) {
            t.rollback();
            refuse(fileName, ReadProblem::Empty);
            return ended(ImportEnd::NoData);
        }
        // An employee on file that several lines without an SSN fit is
        // overwritten by none of them: which is the person cannot be told.
        for (Conflict& c : conflicts) {
            if (!c.byName)
                continue;
            const QList<int>& fitting = linesFitting.value(c.storedKey);
            if (fitting.size() < 2)
                continue;
            c.ambiguous = true;
            QStringList others;
            for (int number : fitting)
                if (number != c.row.line)
                    others << QString::number(number);
            listAmbiguous(c.row, QStringLiteral("no SSN, and line(s) %1 fit %2, on file without an SSN, too: none of "
                                                "these lines is imported, and %2 is not changed. Give the lines their "
                                                "SSNs, then import them again")
                                     .arg(others.join(QStringLiteral(", ")), c.storedName));
        }
        if (ok && !failures.isEmpty() && !m_ask.continueDespiteErrors(failures.rows())) {
            t.rollback();
            return ended(ImportEnd::ErrorListCancelled);
        }
        failures = ErrorList();

        // The conflict list: each line with the one employee on file it fits.
        QList<qsizetype> listed;
        for (qsizetype i = 0; i < qsizetype(conflicts.size()); ++i)
            if (!conflicts[i].ambiguous)
                listed << i;
        if (ok && !listed.isEmpty()) {
            QList<EmployeeRow> rows = fw::largeList<EmployeeRow>(listed.size());
            for (qsizetype i : std::as_const(listed)) {
                const Conflict& c = conflicts[i];
                // Made now, in the memory the lines read have freed.
                EmployeeRow& row = rows.emplace_back(c.row);
                row.reason = c.byName ? QStringLiteral("Same name as %1, already on file, and no SSN in the file: "
                                                       "not chosen, the line is not imported")
                                            .arg(c.storedName)
                                      : QStringLiteral("Same SSN as %1, already on file").arg(c.storedName);
            }
            const std::optional<QList<int>> chosen = m_ask.chooseConflicts(rows);
            QList<int> picked = chosen.value_or(QList<int>{});
            std::sort(picked.begin(), picked.end());
            picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
            if (m_progress) {
                m_progress->setLabel(QStringLiteral("Overwriting the %1 on file...").arg(peopleOf(F::kind).many));
                m_progress->setTotal(picked.size());
                m_progress->setDone(0);
            }
            for (int row : std::as_const(picked)) {
                if (!ok || row < 0 || row >= listed.size())
                    continue;
                if (m_progress && m_progress->cancelled()) {
                    t.rollback();
                    return cancelled();
                }
                // Only what the file has columns for was replaced; the read
                // and the update are in the same transaction, so the record
                // on file is still the one the line was applied to.
                Conflict& c = conflicts[listed.at(row)];
                if (c.key != c.storedKey)
                    continue;
                out.validated += c.valid ? 1 : 0;
                ok = F::update(m_db, kept(c));
                if (ok)
                    ++out.overwritten;
                if (m_progress)
                    m_progress->advance();
            }
        }
        out.notChosen = int(listed.size()) - out.overwritten;
        if (m_progress && m_progress->cancelled()) {
            t.rollback();
            return cancelled();
        }
        // The last look at the file, as close to the commit as can be: a
        // program that went on writing it meanwhile makes what was read a
        // part of the file only.
        if (ok && m_setup.whileImporting)
            m_setup.whileImporting();
        if (ok && recheckImportFile(text) != ReadProblem::None) {
            t.rollback();
            refuse(fileName, ReadProblem::Changed);
            return ended(ImportEnd::FileChanged);
        }
        if (!(ok && t.commit())) {
            t.rollback();
            qCWarning(fwLog) << "employee import: storing failed; the import was rolled back";
            m_ask.failed(QStringLiteral("Import Failed"), storeFailedText(peopleOf(F::kind)),
                         storeFailure(m_db.filePath(), watch));
            return ended(ImportEnd::StoreFailed);
        }

        if (m_progress)
            m_progress->setCommitted();
        F::afterImport(m_db);
        out.end = ImportEnd::Completed;
        m_ask.message(QStringLiteral("Import Complete"), completeText(F::kind, out));
        return out;
    }

private:
    enum class Choice { Made, Cancelled, Refused };

    // One read of every row before anything is stored: the rows of a
    // second export joined on (its title rows and headings) are skipped and
    // named; the cells a person's row holds are counted, a number cut in two
    // at a comma the file did not quote counting as one cell; and the rows
    // that share an SSN are found. False for the progress window's Cancel.
    bool surveyRows(const ImportText& text, ImportOutcome& out)
    {
        setPhase(QStringLiteral("Looking for lines with the same SSN..."), text);
        SsnLines seen;
        QHash<int, int> rowsByCells;
        int cutRows = 0;
        auto person = [&](const ImportLine& line) {
            const bool cut = cutAmountColumn(line) >= 0;
            cutRows += cut ? 1 : 0;
            ++rowsByCells[int(line.fields.size()) - (cut ? 1 : 0)];
            // A line that is not stored for its values' places has no person's SSN.
            if (m_ssnColumn < 0 || misplacedSsnColumn(line) >= 0)
                return;
            const QString key = lineSsnKey(line);
            const int earlier = key.isEmpty() ? 0 : seen.earlierLine(key, line.row);
            if (earlier > 0) {
                QList<int>& group = m_ssnGroups[key];
                if (group.isEmpty())
                    group << earlier;
                group << line.row;
                m_sharedRows << earlier << line.row;
            }
        };
        // Rows that may be titles, held until the row after them says.
        QList<ImportLine> titles;
        const bool read = forEachImportLine(
            text, m_setup.separator,
            [&](ImportLine&& line) {
                if (m_progress && m_progress->cancelled())
                    return false;
                if (m_skipped.contains(line.row))
                    return true;
                if (line.fields == m_headingCells || m_judge.judge(line.fields) == FirstLine::Headings) {
                    for (const ImportLine& t : std::as_const(titles)) {
                        if (titleOfHeadings(t.fields, line.fields))
                            skip({t.row, true, t.fields}, out);
                        else
                            person(t);
                    }
                    titles.clear();
                    skip({line.row, false, line.fields}, out);
                    return true;
                }
                if (titles.size() < kMaxTitleRows && m_judge.titleLike(line.fields)) {
                    titles << std::move(line);
                    return true;
                }
                for (const ImportLine& t : std::as_const(titles))
                    person(t);
                titles.clear();
                person(line);
                return true;
            },
            m_progress, nullptr, m_fileColumns);
        for (const ImportLine& t : std::as_const(titles))
            person(t);
        // Most rows a number cut in two: the file's rows are the cells they
        // hold without it (on a tie, the fewer).
        m_rowCells = m_fileColumns;
        if (cutRows > 0) {
            int most = 0;
            for (auto it = rowsByCells.cbegin(); it != rowsByCells.cend(); ++it)
                if (it.value() > most || (it.value() == most && it.key() < m_rowCells)) {
                    most = it.value();
                    m_rowCells = it.key();
                }
        }
        return read;
    }

    void skip(const SkippedRow& row, ImportOutcome& out)
    {
        m_skipped.insert(row.row);
        out.skipped.append(row);
    }

    // The last column chosen, when it holds an amount that the line's next
    // cell, in a column no field was chosen for, continues: "1" then
    // "234.56", "9" then "50", a comma the file did not quote having cut
    // the number in two. -1 otherwise.
    qsizetype cutAmountColumn(const ImportLine& line) const
    {
        const qsizetype last = m_positions.size() - 1;
        if (!m_lastIsAmount || line.fields.size() <= m_positions.size())
            return -1;
        return continuesNumber(line.fields.at(last), line.fields.at(last + 1)) ? last : -1;
    }

    // The lines that share an SSN with another line: found in the survey,
    // read again whole when there are any, and shown; `leftOut` gets
    // the lines not taken, each with whether another line of its SSN is
    // taken instead. The line preselected of each SSN is the last that can
    // be stored (one with a first name); when the user chooses one that
    // cannot, another that can is offered, or no line of that SSN is taken.
    // Refused when the user cancelled the list, Cancelled for the progress
    // window's Cancel.
    Choice chooseAmongDuplicates(const ImportText& text, QHash<int, bool>& leftOut)
    {
        const QHash<QString, QList<int>>& groups = m_ssnGroups; // by SSN, the lines that have it
        const QSet<int>& shared = m_sharedRows;
        const int columns = m_fileColumns;
        if (groups.isEmpty())
            return Choice::Made;
        if (m_progress && m_progress->cancelled())
            return Choice::Cancelled;
        QHash<int, ImportLine> lines;
        forEachImportLine(
            text, m_setup.separator,
            [&](ImportLine&& line) {
                if (shared.contains(line.row))
                    lines.insert(line.row, std::move(line));
                return true;
            },
            nullptr, nullptr, columns);
        QList<QList<int>> ordered = groups.values();
        std::sort(ordered.begin(), ordered.end(),
                  [](const QList<int>& a, const QList<int>& b) { return a.first() < b.first(); });
        QList<EmployeeRow> rows;
        QList<int> preselected;
        QList<int> groupOfRow;
        QList<bool> storable;
        for (qsizetype g = 0; g < ordered.size(); ++g) {
            int pick = -1;
            for (int number : std::as_const(ordered.at(g))) {
                const ImportLine& line = lines[number];
                Record r;
                LineState state;
                applyLine(r, line, state);
                const bool named = !lineNameless(line);
                if (named || pick < 0 || !storable.at(pick))
                    pick = int(rows.size());
                storable << named;
                rows.append({number, fullName(r), lastFour(r.getSSN()), QString(),
                             line.fields.join(QStringLiteral(" | "))});
                groupOfRow << int(g);
            }
            preselected << pick;
        }
        const std::optional<QList<int>> chosen = m_ask.chooseDuplicateLines(rows, preselected);
        if (!chosen)
            return Choice::Refused;
        // Of each group the last row chosen is stored, the others not.
        QList<int> storedRow(ordered.size(), -1);
        for (int row : *chosen)
            if (row >= 0 && row < rows.size())
                storedRow[groupOfRow.at(row)] = std::max(storedRow[groupOfRow.at(row)], row);
        for (qsizetype g = 0; g < ordered.size(); ++g) {
            const int row = storedRow.at(g);
            if (row < 0 || storable.at(row))
                continue;
            // The line chosen has no first name and cannot be stored.
            int other = -1;
            for (qsizetype r = 0; r < rows.size(); ++r)
                if (groupOfRow.at(r) == g && storable.at(r))
                    other = int(r);
            const EmployeeRow& bad = rows.at(row);
            if (other >= 0
                && m_ask.askYesNo(QStringLiteral("Lines with the Same SSN"),
                                  QStringLiteral("Line %1, chosen for the SSN ending in %2, has no first name and "
                                                 "cannot be imported. Import line %3 (%4) for that SSN instead? No "
                                                 "imports no line of that SSN.")
                                      .arg(bad.line)
                                      .arg(bad.ssnLast4)
                                      .arg(rows.at(other).line)
                                      .arg(rows.at(other).name),
                                  false))
                storedRow[g] = other;
            else
                storedRow[g] = other >= 0 ? -1 : row; // a lone nameless line meets the first-name question
        }
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const int taken = storedRow.at(groupOfRow.at(row));
            if (taken != row)
                leftOut.insert(rows.at(row).line, taken >= 0 && storable.at(taken));
        }
        return Choice::Made;
    }

    // A line's values into the record, the failing ones noted in state; the
    // record's validated flag tells whether every value passed.
    void applyLine(Record& r, const ImportLine& line, LineState& state) const
    {
        r.setValidated(true);
        const qsizetype count = std::min(line.fields.size(), m_positions.size());
        const qsizetype cut = cutAmountColumn(line);
        for (qsizetype c = 0; c < count; ++c) {
            const QString& cell = line.fields.at(c);
            if (c == cut) {
                // Never stored smaller than the file wrote it: not at all.
                r.setValidated(false);
                state.failures.append(
                    {m_positions.at(c), state.wantReasons ? cutReason(line, c) : QString()});
                F::map(r, m_positions.at(c), QString(), m_ctx, state);
                continue;
            }
            if (spreadsheetError(cell)) {
                // Refused, and the field left as an empty cell leaves it.
                r.setValidated(false);
                state.failures.append(
                    {m_positions.at(c),
                     state.wantReasons ? QStringLiteral("line %1: %2").arg(line.row).arg(spreadsheetErrorReason(cell))
                                       : QString()});
                F::map(r, m_positions.at(c), QString(), m_ctx, state);
                continue;
            }
            F::map(r, m_positions.at(c), cell, m_ctx, state);
        }
        F::finish(r, state);
        // More or fewer cells than the file's rows hold, empty ones at the
        // end counted too: a value held a separator, or one is missing, and
        // values may stand in other columns. Its cells past the chosen
        // columns are stored nowhere, and the employee is never validated.
        // (A quote not closed on its line, and a number cut in two, say why
        // themselves.)
        if (const qsizetype cells = line.fields.size() - (cut >= 0 ? 1 : 0);
            m_rowCells > 0 && cells != m_rowCells && line.quote != ImportLine::Quote::NotClosed) {
            r.setValidated(false);
            state.failures.append({-1, state.wantReasons ? shapeReason(line, cells) : QString()});
        }
        noteQuote(r, line, state);
    }

    // The first chosen column, other than an SSN's, whose value is shaped as
    // an SSN; -1 when there is none.
    qsizetype misplacedSsnColumn(const ImportLine& line) const
    {
        const qsizetype count = std::min(line.fields.size(), m_positions.size());
        for (qsizetype c = 0; c < count; ++c) {
            const char kind = m_columnKinds.at(c);
            if (kind != kSsnColumn && ssnShaped(line.fields.at(c), kind == kZipColumn))
                return c;
        }
        return -1;
    }

    // Lists a line left out for a value shaped as an SSN in another column,
    // naming the person with every such value masked.
    void listMisplaced(ErrorList& failures, const ImportLine& line, qsizetype column)
    {
        if (failures.full()) {
            failures.unlisted(line.row);
            return;
        }
        auto masked = [](const QString& value) { return QStringLiteral("***-**-") + lastFour(value); };
        ImportLine shown = line;
        const qsizetype count = std::min(shown.fields.size(), m_positions.size());
        for (qsizetype c = 0; c < count; ++c)
            if (m_columnKinds.at(c) != kSsnColumn && ssnShaped(shown.fields.at(c), m_columnKinds.at(c) == kZipColumn))
                shown.fields[c] = masked(shown.fields.at(c));
        Record r;
        LineState state;
        state.wantReasons = false;
        applyLine(r, shown, state);
        failures.add({line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()},
                     captions(F::kind).value(m_positions.at(column)),
                     QStringLiteral("line %1: the value here reads as an SSN (%2), which belongs in an SSN column "
                                    "only: the line's values do not fit their columns, so it is not imported. Check "
                                    "the line for a separator too many or too few, then import it again")
                         .arg(line.row)
                         .arg(masked(line.fields.at(column))));
    }

    // The rows before the people: titles and a row of headings are
    // skipped; a row that could be headings or a person is the user's to
    // say, shown whole. The headings' cells may count the file's columns.
    Choice readFirstLine(const ImportText& text, ImportOutcome& out)
    {
        const QList<ImportLine> first = firstImportRows(text, m_setup.separator, kMaxTitleRows + 2, nullptr, m_fileColumns);
        const std::optional<QList<SkippedRow>> skipped =
            rowsBeforeTheData(first, m_judge, int(m_positions.size()), [this](const ImportLine& row) {
                return m_ask.firstLineIsHeadings(headingsQuestion(row.row, peopleOf(F::kind).aOne),
                                                 row.fields.join(QStringLiteral(" | ")));
            });
        if (!skipped)
            return Choice::Refused;
        for (const SkippedRow& row : *skipped) {
            skip(row, out);
            if (row.title)
                continue;
            out.headingSkipped = true;
            out.heading = row.cells.join(QStringLiteral(" | "));
            out.headingCells = row.cells;
            m_headingCells = row.cells;
            m_fileColumns = std::max(m_fileColumns, int(row.cells.size()));
        }
        return Choice::Made;
    }

    // A quote that opened a value and did not close it on its line. Read
    // as a character, it may belong to the value or be a stray one: the
    // line is listed and not validated. A value that ran on as a
    // spreadsheet's cell with a line break is listed as such.
    void noteQuote(Record& r, const ImportLine& line, LineState& state) const
    {
        if (line.quote == ImportLine::Quote::None)
            return;
        const qsizetype at = line.quoteField;
        const int position = at >= 0 && at < m_positions.size() ? m_positions.at(at) : -1;
        auto where = [&] {
            return position >= 0 ? captions(F::kind).value(position) : QStringLiteral("cell %1").arg(at + 1);
        };
        if (line.quote == ImportLine::Quote::NotClosed) {
            r.setValidated(false);
            state.failures.append(
                {position, state.wantReasons ? QStringLiteral("line %1: the quote opened in %2 is not closed on that "
                                                              "line; it is read as a character, and the line as "
                                                              "one %3 of its own")
                                                   .arg(line.row)
                                                   .arg(where(), peopleOf(F::kind).one)
                                             : QString()});
            return;
        }
        if (state.wantReasons)
            state.notes.append({position, QStringLiteral("line %1: the quoted value in %2 holds a line break, as a "
                                                         "spreadsheet writes one in a cell: read as one value")
                                              .arg(line.row)
                                              .arg(where())});
    }

    QString shapeReason(const ImportLine& line, qsizetype cells) const
    {
        const QString lead = QStringLiteral("line %1 has %2 cells where the file's rows have %3: ")
                                 .arg(line.row)
                                 .arg(cells)
                                 .arg(m_rowCells);
        if (cells > m_rowCells)
            return lead + QStringLiteral("is there %1 in a value?")
                              .arg(m_setup.separator == Separator::Comma ? QStringLiteral("an unquoted comma")
                                                                         : QStringLiteral("an unquoted tab"));
        return lead + QStringLiteral("is a value or a separator missing? The cells it lacks are read as empty");
    }

    // A line whose amount a comma cut in two: its cells, then the amount.
    QString cutReason(const ImportLine& line, qsizetype column) const
    {
        const QString why = cutNumberReason(line.fields.at(column), line.fields.at(column + 1));
        if (line.fields.size() != m_rowCells)
            return shapeReason(line, line.fields.size()) + QLatin1Char(' ') + why;
        return QStringLiteral("line %1: %2").arg(line.row).arg(why);
    }

    // The line's SSN as the record would hold it, dashes left out: what
    // matches it with an employee on file.
    QString lineSsnKey(const ImportLine& line) const
    {
        const qsizetype c = m_ssnColumn;
        if (c < 0 || c >= line.fields.size() || spreadsheetError(line.fields.at(c)))
            return QString();
        return ssnMatchKey(line.fields.at(c));
    }

    // A ZIP of 3 or 4 digits, or a ZIP+4 of 8, all digits: what a
    // spreadsheet leaves of one that began with zeros. The digits with the
    // zeros given back, "" for any other text.
    static QString zipWithDroppedZeros(const QString& zip)
    {
        if ((zip.size() != 3 && zip.size() != 4 && zip.size() != 8)
            || !std::all_of(zip.begin(), zip.end(), [](QChar c) { return c.isDigit(); }))
            return QString();
        return QString((zip.size() == 8 ? 9 : 5) - zip.size(), QLatin1Char('0')) + zip;
    }

    // The list says what a ZIP cut short by a spreadsheet may have been,
    // where the form's rules do not (they tell four digits themselves).
    void noteShortZip(const ImportLine& line, LineState& state) const
    {
        if (!state.wantReasons || m_zipColumn < 0 || m_zipColumn >= line.fields.size())
            return;
        const QString zip = line.fields.at(m_zipColumn).trimmed();
        const QString padded = zipWithDroppedZeros(zip);
        if (padded.isEmpty() || zip.size() == 4)
            return;
        state.notes.append({kZipPosition, QStringLiteral("line %1: the ZIP %2 may have lost its leading zeros in a "
                                                         "spreadsheet: %3, if that is the ZIP")
                                              .arg(line.row)
                                              .arg(zip, padded.size() == 9 ? padded.left(5) + QLatin1Char('-')
                                                                                 + padded.mid(5)
                                                                           : padded)});
    }

    // An employee on file matched by an SSN a spreadsheet cut short, or
    // whose ZIP it cut short: the value on file, which the line's is with
    // its zeros given back, is kept rather than the shorter, and the list
    // says what was taken.
    void keepZerosOnFile(Record& over, const ImportLine& line, int key, const QString& storedSsn,
                         const QString& storedName, LineState& state)
    {
        auto cell = [&line](qsizetype c) { return c >= 0 && c < line.fields.size() ? line.fields.at(c) : QString(); };
        bool restored = false;
        const QString written = cell(m_ssnColumn).trimmed();
        ssnMatchKey(written, &restored);
        if (restored) {
            F::map(over, kSsnPosition, storedSsn, m_ctx, state);
            state.notes.append({kSsnPosition, QStringLiteral("line %1: the SSN %2 is taken as %3, the SSN of %4 on "
                                                             "file: a spreadsheet dropped its leading zeros")
                                                  .arg(line.row)
                                                  .arg(written, storedSsn.trimmed(), storedName)});
        }
        const QString zip = cell(m_zipColumn).trimmed();
        const QString padded = zipWithDroppedZeros(zip);
        if (padded.isEmpty())
            return;
        // Read whole only for such a ZIP, which few lines have.
        const QString storedZip = F::readStored(m_db, key, {}, m_stored) ? m_stored.getZip().trimmed() : QString();
        QString digits = storedZip;
        digits.remove(QLatin1Char('-'));
        if (digits != padded) {
            noteShortZip(line, state);
            return;
        }
        over.setZip(storedZip);
        state.notes.append({kZipPosition, QStringLiteral("line %1: the ZIP %2 is taken as %3, as on file: a "
                                                         "spreadsheet dropped its leading zeros")
                                              .arg(line.row)
                                              .arg(zip, storedZip)});
    }

    // Whether the line leaves the first name empty, as applying it would.
    bool lineNameless(const ImportLine& line)
    {
        const qsizetype c = m_nameColumn;
        if (c < 0 || c >= line.fields.size())
            return true;
        LineState state;
        const QString& cell = line.fields.at(c);
        F::map(m_nameScratch, kFirstNamePosition, spreadsheetError(cell) ? QString() : cell, m_ctx, state);
        return m_nameScratch.getName().isEmpty();
    }

    // The fields that the chosen columns set, sorted: an employee on file
    // is read without them, so that they hold a new record's values where a
    // short line ends before their column.
    const QStringList& fieldsOfChosenColumns()
    {
        if (m_setFields.isEmpty()) {
            for (int position : std::as_const(m_positions))
                m_setFields += fieldsSetByColumn(F::kind, position);
            m_setFields.sort();
            m_setFields.removeDuplicates();
        }
        return m_setFields;
    }

    void setPhase(const QString& label, const ImportText& text) const
    {
        if (!m_progress)
            return;
        m_progress->setLabel(label);
        m_progress->setTotal(text.bytes.size());
        m_progress->setDone(0);
    }

    static ImportOutcome ended(ImportEnd end) { return endedWith(end); }
    static ImportOutcome cancelled() { return ended(ImportEnd::Cancelled); }

    void refuse(const QString& fileName, ReadProblem problem, int line = 0, QChar found = QChar())
    {
        m_ask.message(kUnableTitle,
                      problemMessage(problem, fileName, m_setup.separator, peopleOf(F::kind).many, line, found));
    }

    CompanyDatabase& m_db;
    const EmployeeImportSetup& m_setup;
    ImportQuestions& m_ask;
    fw::JobProgress* m_progress;
    MappingContext m_ctx;
    QList<int> m_positions;
    qsizetype m_nameColumn = -1; // where the first name and the SSN stand in a line
    qsizetype m_ssnColumn = -1;
    qsizetype m_zipColumn = -1;
    RowJudge m_judge;
    bool m_lastIsAmount = false; // the last column chosen holds amounts
    static constexpr char kOtherColumn = 0, kSsnColumn = 1, kZipColumn = 2;
    QList<char> m_columnKinds; // of each chosen column
    int m_fileColumns = 0;     // the cells the file's rows hold
    QSet<int> m_skipped;       // the rows of titles and headings, by row
    QStringList m_headingCells; // the first row of headings skipped
    int m_rowCells = 0;        // the cells a person's row holds: the file's, less a number cut in two
    // The SSNs that rows share (by their match key), and those rows.
    QHash<QString, QList<int>> m_ssnGroups;
    QSet<int> m_sharedRows;
    Record m_over; // the employee on file being overwritten; its memory serves the next
    Record m_nameScratch;
    Record m_stored; // an employee on file read whole
    QStringList m_setFields;
};

template <class F>
bool familyCaptionChosen(const EmployeeImportSetup& setup, ImportQuestions& ask)
{
    if (setup.selected.contains(requiredCaption(F::kind)))
        return true;
    ask.message(kUnableTitle, F::missingCaptionText(setup.separator));
    return false;
}

template <class F>
ImportOutcome runFamily(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString* path,
                        const ImportText* given, ImportQuestions& ask, fw::JobProgress* progress)
{
    Run<F> run(db, setup, ask, progress);
    if (given)
        return run.fromText(*given, QString());
    if (progress)
        progress->setLabel(QStringLiteral("Reading the file..."));
    const ImportText text = readImportFile(*path, progress);
    return run.fromText(text, QFileInfo(*path).fileName());
}

ImportOutcome dispatch(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString* path,
                       const ImportText* given, ImportQuestions& ask, fw::JobProgress* progress)
{
    if (setup.kind == ImportKind::AleEmployee)
        return runFamily<AleFamily>(db, setup, path, given, ask, progress);
    return runFamily<GenFamily>(db, setup, path, given, ask, progress);
}

} // namespace

bool requiredCaptionChosen(const EmployeeImportSetup& setup, ImportQuestions& ask)
{
    if (setup.kind == ImportKind::AleEmployee)
        return familyCaptionChosen<AleFamily>(setup, ask);
    return familyCaptionChosen<GenFamily>(setup, ask);
}

ImportOutcome runEmployeeImport(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask,
                                fw::JobProgress* progress)
{
    if (!requiredCaptionChosen(setup, ask))
        return endedWith(ImportEnd::MissingCaption);
    const QString path = ask.chooseFile(setup.separator);
    if (path.isEmpty())
        return endedWith(ImportEnd::NoFile);
    return dispatch(db, setup, &path, nullptr, ask, progress);
}

ImportOutcome runEmployeeImportFile(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString& path,
                                    ImportQuestions& ask, fw::JobProgress* progress)
{
    return dispatch(db, setup, &path, nullptr, ask, progress);
}

ImportOutcome runEmployeeImportText(CompanyDatabase& db, const EmployeeImportSetup& setup, const ImportText& text,
                                    ImportQuestions& ask, fw::JobProgress* progress)
{
    return dispatch(db, setup, nullptr, &text, ask, progress);
}

} // namespace fw::import
