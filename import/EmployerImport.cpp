/*
 * Imports one employer from a delimited text file into a company database of its own.
 * runEmployerImport picks one of two family structs, and runFamily takes the work from there: it
 * asks for the file, finds the employer's row past titles and headings, and hands each cell to the
 * family's map function by caption position. The checks add to a shared LineState, whose failures
 * decide what the user is shown before anything is written. Only after the name, the target file
 * and the open database have been dealt with is the new file made, filled and entered in the
 * catalogue.
 */
#include "import/EmployerImport.h"

#include "editors/forms/FieldRules.h"
#include "import/ImportColumns.h"

#include "import/RecordMembers.h"
#include "platform/Log.h"
#include "platform/SharedFolder.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace fw::import {

namespace {

// An issuer's or government entity's state: the list entry, else the text as
// typed (a foreign province), else "None".
QString otherStateEntry(const QStringList& states, const QString& text)
{
    // Blanks around a code or name are no part of it; unmatched, it is kept as typed.
    const QString entry = matchStateEntry(states, text.trimmed());
    // What the matcher returns counts only if it is itself in the list. Otherwise the text comes
    // back untrimmed, just as the cell held it.
    return states.contains(entry) ? entry : text;
}

// The lengths the form's rules take (fw::rules), so that the list names a
// value the employer's editor and the e-file would refuse, and no other.
template <class R>
void checkBusinessName(R& r, LineState& line, int position, const QString& text)
{
    checkLength(r, line, position, text, 1, fw::rules::kBusinessName);
}
template <class R>
void checkContactName(R& r, LineState& line, int position, const QString& text)
{
    checkLength(r, line, position, text, 1, fw::rules::kPersonName);
}

// Takes off spaces and tabs only, where QString::trimmed would also take line breaks and other
// white space. Inner blanks stay.
QString trimBlanksAndTabs(const QString& text)
{
    // b and e close in on the text from both ends. For a text of blanks alone b reaches e, the
    // second loop has nothing left to do, and the result is empty, which is how runFamily
    // recognises a nameless employer.
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text.at(b) == u' ' || text.at(b) == u'\t'))
        ++b;
    while (e > b && (text.at(e - 1) == u' ' || text.at(e - 1) == u'\t'))
        --e;
    return text.mid(b, e - b);
}

// The employer's street: the third caption of both families' lists, which
// the employer's line needs whether or not the file has its column.
constexpr int kStreetPosition = 2;
// And the EIN, the second of both.
constexpr int kEinPosition = 1;

// The street as the file carries it, on at most two lines.
template <class R>
void checkStreet(R& r, LineState& line, const QString& street)
{
    checkLength(r, line, kStreetPosition, street, 1, fw::rules::streetBoxLength());
}

// The callers pass the trimmed cell, so a cell of blanks is told as empty and not quoted back as a
// wrong EIN.
QString einReason(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("is empty");
    return QStringLiteral("\"%1\" is not an EIN: use 9 digits, with or without the dash, as 12-3456789").arg(text);
}

// Pointers to the five fields of one group of the monthly columns, in the order the columns stand
// in. They let mapAleEmployerField work out the field from the position instead of having a case
// for each of 65 columns.
struct AleMonthGroup {
    bool CompanyALEInfo::*cover;
    bool CompanyALEInfo::*coverNo;
    QString CompanyALEInfo::*count;
    QString CompanyALEInfo::*total;
    bool CompanyALEInfo::*agg;
};

// The groups in column order, built at the first call and kept. Positions 25 to 89 are 65 columns
// of five to a group, so the list must hold 13 entries: "All" and one for each of twelve month
// words. With fewer, at() in mapAleEmployerField would run past the end.
const QList<AleMonthGroup>& aleMonthGroups()
{
    static const QList<AleMonthGroup> groups = [] {
        QList<AleMonthGroup> list;
        // "All" has to stay first, since positions 25 to 29 are taken as group 0. Each word is
        // also the start of a member's name, "AllCover" for one, so the words must be spelled as
        // the record's members are.
        QStringList words = {QStringLiteral("All")};
        words += monthWords();
        for (const QString& w : words)
            list << AleMonthGroup{flagMember<CompanyALEInfo>(w + QStringLiteral("Cover")),
                                  flagMember<CompanyALEInfo>(w + QStringLiteral("CoverNo")),
                                  textMember<CompanyALEInfo>(w + QStringLiteral("Count")),
                                  textMember<CompanyALEInfo>(w + QStringLiteral("Total")),
                                  flagMember<CompanyALEInfo>(w + QStringLiteral("Agg"))};
        return list;
    }();
    return groups;
}

struct AleMember {
    QString CompanyALEInfo::*name;
    QString CompanyALEInfo::*ein;
};

// The 30 name and EIN pairs in column order, built once. They cover positions 90 to 149, two to a
// pair, so the upper limit of this loop and that range must change together.
const QList<AleMember>& aleMembers()
{
    static const QList<AleMember> members = [] {
        QList<AleMember> list;
        for (int k = 1; k <= 30; ++k)
            list << AleMember{textMember<CompanyALEInfo>(QStringLiteral("CName%1").arg(k)),
                              textMember<CompanyALEInfo>(QStringLiteral("EIN%1").arg(k))};
        return list;
    }();
    return members;
}

// ---- the two families ------------------------------------------------------

struct GenEmployerFamily {
    using Record = CompanyGENInfo;
    static QString missingCaptionText()
    {
        return QStringLiteral("'Employer's Name' is a required field. Please add 'Employer's Name' to the list of "
                              "selected fields any position.");
    }
    static QString namelessText(int line, Separator)
    {
        return QStringLiteral("Unable to import General Employer information on line %1. Does not have an entry for "
                              "the required field 'Employer's Name'. Must skip this employer. Do you want to cancel "
                              "import instead?")
            .arg(line);
    }
    static QString completeText()
    {
        return QStringLiteral("Imported General employer will be marked as 'NOT Validated'. Until you review the "
                              "Employer's data using the 'Update Employer' button. Some employers may still need "
                              "more information before filing.");
    }
    static void map(Record& r, int pos, const QString& text, const MappingContext& ctx, LineState& line, bool payroll)
    {
        mapGenEmployerField(r, pos, text, ctx, line, payroll);
    }
    static void finish(Record& r, LineState& line, bool payroll)
    {
        // The country column may be left out of the file or its cell may be empty. Both leave the
        // field empty here, and both then mean the United States.
        if (r.getCountry().isEmpty())
            r.setCountry(QStringLiteral("US"));
        if (r.getIssuerCountry().isEmpty())
            r.setIssuerCountry(QStringLiteral("US"));
        // Mapping position 2 only stores the street. The check waits until the row is done, so
        // that it is made once, and also for a file without that column.
        checkStreet(r, line, r.getAddress());
        // The box for an address outside the US may stand in a column after the state, so only now
        // is it known whether the state is to be the list's entry or the text the file gave.
        // Without a state column the field is emptied. The payroll mapping does not fill
        // LineState's state text, so it is left out of this.
        if (!payroll && r.getaddress_gencomp_notus())
            r.setState(line.hadState ? line.stateText : QString());
    }
    static void setName(Record& r, const QString& name) { r.setName(name); }
    static bool store(CompanyDatabase& db, Record& r) { return db.insertCompanyInfo(r); }
    // Every field the import checks is one the form needs.
    static bool optional(const Record&, int) { return false; }
};

// The counterpart of GenEmployerFamily for the other record type. runFamily calls both by the same
// names, so a function added to one for its use is needed in the other with a matching signature.
struct AleEmployerFamily {
    using Record = CompanyALEInfo;
    static QString missingCaptionText()
    {
        return QStringLiteral("'Name of ALE Member's(Employer)' is a required field. Please add 'Name of ALE "
                              "Member's(Employer)' to the list of selected fields any position.");
    }
    static QString namelessText(int line, Separator sep)
    {
        return QStringLiteral("Unable to import Employer information on line %1. Does not have an entry for the "
                              "required field 'Name of ALE Member's(Employer)'. Must skip this %2. Do you want to "
                              "cancel import instead?")
            .arg(line)
            .arg(sep == Separator::Comma ? QStringLiteral("Employer") : QStringLiteral("Company"));
    }
    static QString completeText()
    {
        return QStringLiteral("Imported ALE employer will be marked as 'NOT Validated'. Until you review the "
                              "Employer's data using the 'Update Employer' button. Some employers may still need "
                              "more information before filing.");
    }
    static void map(Record& r, int pos, const QString& text, const MappingContext& ctx, LineState& line, bool payroll)
    {
        mapAleEmployerField(r, pos, text, ctx, line, payroll);
    }
    static void finish(Record& r, LineState& line, bool payroll)
    {
        if (r.getCountry().isEmpty())
            r.setCountry(QStringLiteral("US"));
        if (r.getDesignCountry().isEmpty())
            r.setDesignCountry(QStringLiteral("US"));
        checkStreet(r, line, r.getStreet());
        if (!payroll && r.getaddress_Alecomp_notus())
            r.setState(line.hadState ? line.stateText : QString());
    }
    static void setName(Record& r, const QString& name) { r.setName(name); }
    static bool store(CompanyDatabase& db, Record& r)
    {
        r.setPK(0);
        return db.insertCompanyALEInfo(r);
    }
    // The fields the form needs only sometimes: each other member of an
    // aggregated group, its name and EIN together (and, the group's box
    // ticked, the first where none is given), and the designated
    // government entity's where its box is ticked.
    static bool optional(const Record& r, int position)
    {
        // The designated entity's positions whose mapping makes a check: its name, its EIN and the
        // two names of its contact. Its other fields are stored unchecked and so have no failure
        // to excuse.
        constexpr int kDesignFields[] = {10, 11, 16, 17};
        if (position >= 90 && position <= 149) {
            const auto filled = [](const QString& text) { return !text.trimmed().isEmpty(); };
            const AleMember& m = aleMembers().at((position - 90) / 2);
            // Looks at the other half of the pair. Position 93 is the EIN of the second member,
            // (93 - 90) / 2 = 1 with remainder 1, so its name is looked at: with a name given, the
            // empty EIN stays on the list.
            if (filled((position - 90) % 2 == 0 ? r.*m.ein : r.*m.name))
                return false;
            // Here both halves are empty. That is excused without the group's box, for any member
            // after the first, or once some member is filled in. What remains is a ticked box with
            // no member at all, which leaves only positions 90 and 91 as needed.
            return !r.getIsGroup() || position > 91
                || std::any_of(aleMembers().cbegin(), aleMembers().cend(),
                               [&](const AleMember& o) { return filled(r.*o.name) || filled(r.*o.ein); });
        }
        return !r.getIsDesign() && std::find(std::begin(kDesignFields), std::end(kDesignFields), position)
            != std::end(kDesignFields);
    }
};

QString creationFailedText(const QString& folder)
{
    return QStringLiteral("The company database could not be created in the folder \"%1\". Nothing was imported.")
        .arg(QDir::toNativeSeparators(folder));
}

// Makes the new file exclusively (never an existing one), following its
// folder (owner-only, or its shared group); why it could not, when not.
fw::Failure createExclusively(const QString& path)
{
    // O_EXCL makes the look and the creation one step, so a file that appeared after runFamily's
    // own test for one is still not overwritten. The mode keeps the file to its owner until
    // followFolder has adjusted it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        // errno is saved at once, because the calls that follow may change it.
        const int err = errno;
        const QString folder = QFileInfo(path).absolutePath();
        // A folder of another account is named with its owner and group.
        if (err == EACCES || err == EPERM) {
            // The folder's own explanation is used only when there is one. Otherwise a refused
            // permission is told from its error number like other errors.
            if (const QString denied = fw::folderAccessProblem(folder); !denied.isEmpty())
                return fw::Failure::of(fw::Failure::Reason::NoAccess, denied, folder);
        }
        return fw::failureOfErrno(err, path);
    }
    fw::followFolder(fd, QFileInfo(path).absolutePath());
    ::close(fd);
    // An empty Failure means success, which is what the caller tests with !why.
    return {};
}

// Runs the whole import for family F, which supplies the record type, the mapping, the wording and
// the store call. Every way to cancel comes before the file is created, so an import given up by
// the user leaves nothing on disk. Each early return sets out.end first, since that is how the
// caller learns where it stopped.
template <class F>
EmployerOutcome runFamily(const EmployerImportSetup& setup, ImportQuestions& ask, const MappingContext& ctx)
{
    using Record = typename F::Record;
    EmployerOutcome out;
    const ImportKind kind = setup.kind;
    // The payroll layout ignores the user's selection. Its preset positions are turned into
    // captions so that ChosenColumns serves both cases alike.
    QStringList selected = setup.payroll ? QStringList() : setup.selected;
    if (setup.payroll)
        for (int p : payrollPreset(kind))
            selected << captions(kind).at(p);
    else if (!selected.contains(requiredCaption(kind))) {
        ask.message(QStringLiteral("Unable to Import"), F::missingCaptionText());
        out.end = EmployerImportEnd::MissingCaption;
        return out;
    }

    const QString path = ask.chooseFile(setup.separator);
    if (path.isEmpty()) {
        out.end = EmployerImportEnd::NoFile;
        return out;
    }
    const ImportText text = readImportFile(path);
    const ChosenColumns columns(kind, selected);
    const QList<int>& positions = columns.positions();
    QList<ImportLine> lines;
    ReadProblem problem = text.problem;
    int problemLine = text.problemLine;
    QList<SkippedRow> skipped; // titles and column headings above the employer
    QChar found; // the separator the file holds instead of its kind's
    int rowCells = int(positions.size()); // the cells the file's rows hold, as far as its rows tell
    bool headed = false; // a row of headings tells them
    if (problem == ReadProblem::None) {
        // Its first rows as a spreadsheet reads them, against the cells the
        // file's rows hold.
        FileShape shape;
        readFileShape(text, setup.separator, shape);
        // Enough rows for the most titles allowed, one row of headings and the employer's row
        // after them.
        const QList<ImportLine> first = firstImportRows(text, setup.separator, kMaxTitleRows + 2);
        OtherLayout other;
        // Another separator is looked for only when the shape reports no open row. An open row has
        // its own problem, told further down.
        if (shape.open.row == 0)
            other = otherLayout(text, setup.separator, shape, int(positions.size()));
        found = other.separator;
        // Titles and a row of headings are skipped, as the employee imports
        // skip them, when a row follows: the employer is the first row after
        // them. A file of one row is the employer.
        if (!other.found() && shape.open.row == 0 && first.size() > 1) {
            const RowJudge judge(selected, ctx, positions.indexOf(kEinPosition));
            // No value at all means that the user cancelled at the question about headings. An
            // empty list is a normal answer: nothing stands above the employer.
            const std::optional<QList<SkippedRow>> before =
                rowsBeforeTheData(first, judge, int(positions.size()), [&](const ImportLine& row) {
                    return ask.firstLineIsHeadings(headingsQuestion(row.row, peopleOf(kind).aOne),
                                                   row.fields.join(QStringLiteral(" | ")));
                });
            if (!before) {
                out.end = EmployerImportEnd::FirstLineCancelled;
                return out;
            }
            skipped = *before;
        }
        // Takes the first row that was not skipped and no other, so rows after the employer are
        // not imported. If none is left, lines stays empty and the file is reported as empty
        // below.
        for (const ImportLine& row : std::as_const(first)) {
            if (std::none_of(skipped.cbegin(), skipped.cend(), [&row](const SkippedRow& s) { return s.row == row.row; })) {
                lines = {row};
                break;
            }
        }
        // The rows tell the cells a row holds where more than one holds as
        // many; a headings row, or else the columns chosen, where not.
        const auto heading = std::find_if(skipped.cbegin(), skipped.cend(), [](const SkippedRow& s) { return !s.title; });
        // A row of headings is the best witness of how many cells a row holds, then the shape when
        // it counted more than one row. Failing both, the number of chosen columns set above
        // stands.
        if (heading != skipped.cend())
            rowCells = int(heading->cells.size());
        else if (shape.rows > 1)
            rowCells = shape.columns;
        headed = heading != skipped.cend();
        // The order decides which problem is told when several hold. A wrong layout or separator
        // comes first, since a file split the wrong way would also seem short of columns, and that
        // message would mislead.
        if (other.fixedWidth) {
            problem = ReadProblem::FixedWidth;
        } else if (!found.isNull()) {
            problem = ReadProblem::OtherSeparator;
        } else if (shape.open.row > 0) {
            problem = shape.open.problem();
            problemLine = shape.open.row;
        } else if (lines.isEmpty()) {
            problem = ReadProblem::Empty;
        } else if (!setup.payroll && !lines.first().ended && lines.first().fields.size() < positions.size()) {
            // The file ends in its line, short of the columns: cut short or
            // still being written (the payroll layout may leave columns out).
            problem = ReadProblem::CutLastLine;
            problemLine = lines.first().row;
        }
    }
    if (problem != ReadProblem::None) {
        ask.message(QStringLiteral("Unable to Import"),
                    problemMessage(problem, QFileInfo(path).fileName(), setup.separator, QStringLiteral("employer"),
                                   problemLine, found, text.systemErrno));
        out.end = EmployerImportEnd::NoData;
        return out;
    }

    const ImportLine& line = lines.first();
    Record r;
    r.setValidated(true);
    LineState state;
    // A copy, because cut amounts are joined in it and payroll rows are padded, while the line as
    // read stays unchanged.
    QStringList fields = line.fields;
    // A count cut in two at a comma the file did not quote is never stored
    // smaller, in any column: not at all, the cells after it read where
    // they belong.
    const QList<CutAmount> cuts = setup.payroll ? QList<CutAmount>() : columns.joinCutAmounts(fields, rowCells);
    // The empty cells added here go through the mapping like real ones, so the checks of columns
    // the row left out are still made.
    if (setup.payroll)
        while (fields.size() < positions.size())
            fields << QString(); // the payroll layout has all seven columns
    // Cells beyond the chosen columns are not mapped. Where the row is the shorter one, the fields
    // of the missing cells keep what a new record holds.
    const qsizetype count = std::min(fields.size(), positions.size());
    qsizetype nextCut = 0;
    for (qsizetype c = 0; c < count; ++c) {
        QString reason;
        // nextCut moves on only when its column is reached, so this counts on the cuts being
        // listed in ascending order of column.
        if (nextCut < cuts.size() && cuts.at(nextCut).column == c) {
            reason = cutAmountReason(cuts.at(nextCut++), line.row, false);
        } else if (const NoValue why = columns.noValue(c, fields.at(c)); why != NoValue::None) {
            // A spreadsheet's error value, or an EIN or ZIP it showed in
            // scientific notation, is refused, the field left as an empty
            // cell leaves it.
            reason = noValueReason(why, fields.at(c), 0, false);
        } else {
            F::map(r, positions.at(c), fields.at(c), ctx, state, setup.payroll);
            continue;
        }
        // Its one reason: what the empty field's own check says is left out.
        const qsizetype failures = state.failures.size();
        // Mapping an empty text leaves the field as an empty cell would, but may add a failure
        // that it is empty. With two failures before, that makes three. The list is cut back to
        // two and the real reason is appended as the third.
        F::map(r, positions.at(c), QString(), ctx, state, setup.payroll);
        state.failures.resize(failures);
        r.setValidated(false);
        state.failures.append({positions.at(c), reason});
    }
    F::finish(r, state, setup.payroll);
    // More or fewer cells than the headings above it: a value held a
    // separator, or one is missing, and values may stand in other columns.
    if (!setup.payroll && headed && fields.size() != rowCells && line.quote != ImportLine::Quote::NotClosed) {
        // Position -1 stands for the row as a whole. It matches no column, so the filter below
        // keeps the entry and the error list prints it without a caption. With 6 headings, a row
        // of 7 cells is reported here.
        r.setValidated(false);
        state.failures.append({-1, shapeReason(line.row, fields.size(), rowCells, setup.separator)});
    }
    // An empty cell is listed only where the form needs its field.
    state.failures.removeIf([&](const FieldFailure& f) {
        // A failure whose column is not in the file, such as a street that was never given, has c
        // of -1 and is kept. A refused value is kept too, as its cell in the file is not empty
        // even though the record's field now is.
        const qsizetype c = positions.indexOf(f.position);
        return c >= 0 && c < fields.size() && fields.at(c).trimmed().isEmpty() && F::optional(r, f.position);
    });
    // Set afresh from what is left, because the checks may have cleared the flag for failures that
    // have just been removed.
    r.setValidated(state.failures.isEmpty());
    // A quote read as a character because a stray quote stopped its value
    // may be a stray one itself: the employer is not validated.
    if (line.quote == ImportLine::Quote::NotClosed)
        r.setValidated(false);

    const QString name = trimBlanksAndTabs(r.getName());
    // The file gives one employer, so both answers end the import here. They differ only in the
    // outcome returned.
    if (name.isEmpty()) {
        const bool cancel =
            ask.askToCancel(QStringLiteral("Import Error"), F::namelessText(line.row, setup.separator), true);
        out.end = cancel ? EmployerImportEnd::NamelessCancelled : EmployerImportEnd::NamelessSkipped;
        return out;
    }
    // The error list names the employer, then each value that failed, its
    // column and why.
    QStringList errors{r.getName()};
    for (const FieldFailure& f : state.failures)
        errors << (f.position < 0 ? QStringLiteral("    ") + f.reason
                                  : QStringLiteral("    %1: %2").arg(captions(kind).value(f.position), f.reason));
    if (!r.getValidated() && !ask.continueEmployerErrors(errors)) {
        out.end = EmployerImportEnd::ErrorListCancelled;
        return out;
    }
    // Up to here the flag only told whether the row passed its checks. What is stored is not
    // validated even for a faultless row, as the completion text tells the user.
    r.setValidated(false);
    F::setName(r, name);

    const QString inUse = employerNameInUse(setup.catalogue, name);
    if (!inUse.isEmpty()) {
        ask.alert(QStringLiteral("Duplicate Company Warning."),
                  QStringLiteral("A company with the same Name is already created in the following database:\n\n    "
                                 "%1\n\nTo avoid duplication issues. we recommend not importing a new company with "
                                 "this name.")
                      .arg(inUse));
        out.end = EmployerImportEnd::DuplicateName;
        return out;
    }

    // The path is put together without a separator, so yearFolder must end in one. A stem of
    // Bakery gives the file "Bakery 2025.db". Different names can share a stem, for instance when
    // long ones are cut, so the file is looked for even though the name is not in use.
    const QString stem = databaseFileStem(name);
    const QString file = stem + QStringLiteral(" 2025.db");
    const QString target = setup.yearFolder + file;
    if (QFileInfo::exists(target)) {
        ask.message(QStringLiteral("Unable to Import"),
                    QStringLiteral("A company database named \"%1\" already exists in the year folder, so the employer "
                                   "was not imported. To resolve this issue, open that database, or rename the "
                                   "employer in the file (or the existing database) and import again.")
                        .arg(file));
        out.end = EmployerImportEnd::FileExists;
        return out;
    }

    // Left until the last refusal above has passed, so that an import stopped earlier does not
    // close the database the user is working in. Without a callback there is nothing to close.
    if (setup.closeOpenDatabase && !setup.closeOpenDatabase()) {
        ask.message(QStringLiteral("Unable to Import"),
                    QStringLiteral("The employer was not imported, because the open database could not be closed: a "
                                   "window on it stayed open. Close that window and import again."));
        out.end = EmployerImportEnd::OpenDatabaseKept;
        return out;
    }
    // The file is made empty first and then opened as a database by its path. When this fails, the
    // block below is skipped and with it the removal, so a file that was there before is not
    // deleted.
    fw::Failure why = createExclusively(target);
    if (!why) {
        CompanyDatabase db;
        if (!db.Init(target, true, true, true, name) || !db.IsReady()) {
            why = db.failure();
        } else {
            // SetName and its siblings answer yes whatever befell them: the
            // watch sees every statement.
            const fw::sql::FailureWatch watch(db.db());
            const bool stored = F::store(db, r);
            db.SetYear(2025);
            db.SetBackup(0);
            db.SetName(stem);
            if (!stored || watch.failed())
                why = fw::storage::failureOf(target, watch,
                                             QStringLiteral("The employer could not be stored in the new company "
                                                            "database."));
        }
        // The database is closed before its file may be removed. The watch on its statements has
        // ended by then, with the block it was declared in.
        db.Close();
        if (why)
            QFile::remove(target);
    }
    if (why) {
        qCWarning(fwLog) << "employer import: the new company database could not be created";
        ask.failed(QStringLiteral("Import Failed"), creationFailedText(setup.yearFolder), why);
        out.end = EmployerImportEnd::CreateFailed;
        out.failure = why;
        return out;
    }
    // A failure here is told but undoes nothing. The database exists and is complete, so the
    // import still ends as completed and returns its path.
    if (setup.addToCatalogue)
        if (const Failure unlisted = setup.addToCatalogue(target, stem); unlisted.failed())
            ask.failed(QStringLiteral("Import Complete"),
                       QStringLiteral("The company database \"%1\" was created, but it could not be entered in the "
                                      "list of databases. It is offered to the list at the next start, or add it with "
                                      "'Add Database to List' in the Database Manager.")
                           .arg(file),
                       unlisted);
    ask.message(QStringLiteral("Import Complete"), skippedRowsText(skipped) + F::completeText());
    out.end = EmployerImportEnd::Completed;
    out.path = target;
    return out;
}

} // namespace

// A blank cell takes the first entry of the list, or an empty text if the list is empty. Text that
// matches no entry is kept as given. Unlike lineStateEntry, this is not handed the LineState and
// so leaves nothing there for finish.
QString payrollStateEntry(const QStringList& states, const QString& text)
{
    if (text.trimmed().isEmpty())
        return states.value(0);
    const QString entry = matchStateEntry(states, text.trimmed());
    return states.contains(entry) ? entry : text;
}

// The position is the field's place in the family's caption list, not its column in the file, so
// the cases must follow that list. EINs, ZIPs, phones and countries are stored trimmed, while
// names, streets and cities keep their blanks. A value is stored even when its check fails, so
// that the user can correct it later.
void mapGenEmployerField(CompanyGENInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line, bool payroll)
{
    const Utils u;
    switch (position) {
    case 0:
        r.setName(text);
        checkBusinessName(r, line, position, text);
        return;
    case 1:
        r.setTaxID1(text.trimmed());
        check(r, line, position, u.isValidTaxID(text.trimmed()), [&] { return einReason(text.trimmed()); });
        return;
    case 2:
        r.setAddress(text);
        return;
    case 3:
        r.setCity(text);
        return;
    case 4:
        r.setState(payroll ? payrollStateEntry(ctx.states, text) : lineStateEntry(ctx, text, line));
        return;
    case 5:
        r.setZip(text.trimmed());
        return;
    case 6:
        r.setContactPhone(text.trimmed());
        return;
    case 7:
        r.setContact(text);
        checkContactName(r, line, position, text);
        return;
    case 8:
        r.setContactmiddle(text);
        return;
    case 9:
        r.setContact1(text);
        checkContactName(r, line, position, text);
        return;
    case 10:
        r.setIssuerName(text);
        return;
    case 11:
        r.setIssuerEIN(text.trimmed());
        check(r, line, position, u.isValidTaxID(text.trimmed()), [&] { return einReason(text.trimmed()); });
        return;
    case 12:
        r.setIssuerCtPhone(text.trimmed());
        return;
    case 13:
        r.setIssuerStreet(text);
        return;
    case 14:
        r.setIssuerCity(text);
        return;
    case 15:
        // The issuer's state does not go through LineState, which holds the employer's own state
        // for finish. The same holds for the designated entity's state in the other mapping.
        r.setIssuerState(otherStateEntry(ctx.states, text));
        return;
    case 16:
        r.setIssuerZip(text.trimmed());
        return;
    case 17:
        r.setCountry(text.trimmed());
        return;
    case 18:
        r.setIssuerCountry(text.trimmed());
        return;
    case 19: {
        const BoxValue b = boxValue(text);
        r.setaddress_gencomp_notus(b.on);
        check(r, line, position, b.ok, [&] { return boxReason(text); });
        return;
    }
    default:
        return;
    }
}

void mapAleEmployerField(CompanyALEInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line, bool payroll)
{
    const Utils u;
    if (position >= 25 && position <= 89) {
        // Position 37 gives (37 - 25) / 5 = 2 with remainder 2: the count of the third group,
        // which is the second month word because "All" is group 0.
        const AleMonthGroup& g = aleMonthGroups().at((position - 25) / 5);
        switch ((position - 25) % 5) {
        case 0:
            setBox(r, line, position, g.cover, text);
            return;
        case 1:
            setBox(r, line, position, g.coverNo, text);
            return;
        case 2:
            r.*g.count = text.trimmed();
            return;
        case 3:
            r.*g.total = text.trimmed();
            return;
        default:
            setBox(r, line, position, g.agg, text);
            return;
        }
    }
    if (position >= 90 && position <= 149) {
        // Position 95 gives (95 - 90) / 2 = 2 with remainder 1, the EIN of the third member. Even
        // offsets are names and odd ones are EINs.
        const AleMember& m = aleMembers().at((position - 90) / 2);
        if ((position - 90) % 2 == 0) {
            r.*m.name = text;
            checkBusinessName(r, line, position, text);
        } else {
            r.*m.ein = text.trimmed();
            check(r, line, position, u.isValidTaxID(text.trimmed()), [&] { return einReason(text.trimmed()); });
        }
        return;
    }
    // Text fields return from their own case. Positions that only hold a box drop out of this
    // switch to the code below, which reads and checks them in one place.
    switch (position) {
    case 0:
        r.setName(text);
        checkBusinessName(r, line, position, text);
        return;
    case 1:
        r.setEIN(text.trimmed());
        check(r, line, position, u.isValidTaxID(text.trimmed()), [&] { return einReason(text.trimmed()); });
        return;
    case 2:
        r.setStreet(text);
        return;
    case 3:
        r.setCity(text);
        return;
    case 4:
        r.setState(payroll ? payrollStateEntry(ctx.states, text) : lineStateEntry(ctx, text, line));
        return;
    case 5:
        r.setZip(text.trimmed());
        return;
    case 6:
        r.setContactPhone(text.trimmed());
        return;
    case 7:
        r.setContact(text);
        checkContactName(r, line, position, text);
        return;
    case 8:
        r.setContact1(text);
        checkContactName(r, line, position, text);
        return;
    case 10:
        r.setDesignName(text);
        checkBusinessName(r, line, position, text);
        return;
    case 11:
        r.setDesignEIN(text.trimmed());
        check(r, line, position, u.isValidTaxID(text.trimmed()), [&] { return einReason(text.trimmed()); });
        return;
    case 12:
        r.setDesignStreet(text);
        return;
    case 13:
        r.setDesignCity(text);
        return;
    case 14:
        r.setDesignState(otherStateEntry(ctx.states, text));
        return;
    case 15:
        r.setDesignZip(text.trimmed());
        return;
    case 16:
        r.setDesignCtName(text);
        checkContactName(r, line, position, text);
        return;
    case 17:
        r.setDesignCtLName(text);
        checkContactName(r, line, position, text);
        return;
    case 18:
        r.setDesignCtPhone(text.trimmed());
        return;
    case 20:
        r.setNoOFAdd(u.stringToPositive(text.trimmed()));
        return;
    case 150:
        r.setCountry(text.trimmed());
        return;
    case 151:
        r.setDesignCountry(text.trimmed());
        return;
    default:
        break;
    }
    // The boxes.
    const BoxValue b = boxValue(text);
    switch (position) {
    case 9:
        // optional reads this flag once the whole row is mapped, so the box may stand before or
        // after the entity's columns.
        r.setIsDesign(b.on);
        break;
    case 19:
        r.setIsMember(b.on);
        break;
    case 21:
        r.setIsGroup(b.on);
        break;
    case 22:
        r.setIsGroupNo(b.on);
        break;
    case 23:
        r.setQualify(b.on);
        break;
    case 24:
        r.setPercentage(b.on);
        break;
    case 152:
        r.setaddress_Alecomp_notus(b.on);
        break;
    default:
        // Leaves before the check, so a position that belongs to no field adds no failure.
        return;
    }
    check(r, line, position, b.ok, [&] { return boxReason(text); });
}

// Gives the catalogue's name for the first database that holds an employer of exactly this name,
// upper and lower case counted as different, or an empty text if there is none. Entries whose file
// is gone or does not open are passed over, so one stale entry does not stop an import. The
// databases are opened for reading only.
QString employerNameInUse(const QList<CatalogueFile>& catalogue, const QString& name)
{
    for (const CatalogueFile& entry : catalogue) {
        if (!QFileInfo::exists(entry.path))
            continue;
        fw::sql::Database db;
        if (!db.open(entry.path, fw::sql::Database::Mode::ReadOnly))
            continue;
        QStringList names;
        for (const QString& table : {QStringLiteral("companies_B"), QStringLiteral("companies_C_1")}) {
            // The second table is read only if the first gave no names.
            if (!names.isEmpty() || !db.tableExists(table))
                continue;
            fw::sql::Statement s = db.prepare(QStringLiteral("select name from %1 where name is not null;").arg(table));
            while (s.next())
                names << s.text(0);
        }
        if (names.contains(name))
            return entry.name;
    }
    return QString();
}

// Turns the employer's name into the part of the file name before the year. A stem of 300
// characters is cut to 247, which with the 8 of the ending makes 255. The 8 belongs to the ending
// runFamily adds, so the two must change together.
QString databaseFileStem(const QString& employerName)
{
    QString stem = Utils().trimdbcomp(employerName);
    // The stem is ASCII; " 2025.db" takes 8 of the 255 bytes a file name may have.
    constexpr int kMaxStem = 255 - 8;
    if (stem.size() > kMaxStem)
        stem.truncate(kMaxStem);
    return stem;
}

// Builds the mapping context once and chooses the family by kind. Any kind other than AleEmployer
// is run as a general employer, so the caller must pass one of these two.
EmployerOutcome runEmployerImport(const EmployerImportSetup& setup, ImportQuestions& ask)
{
    const MappingContext ctx = MappingContext::make(setup.selected, QString(), setup.separator == Separator::Comma);
    if (setup.kind == ImportKind::AleEmployer)
        return runFamily<AleEmployerFamily>(setup, ask, ctx);
    return runFamily<GenEmployerFamily>(setup, ask, ctx);
}

} // namespace fw::import
