/*
 * Turns what the import found out about a line into the English sentences the user reads: notes
 * told before a choice, the words of the choice itself, and what is told once it is made. The
 * methods decide nothing about the line; they take facts already gathered (a Conflict, its
 * ConflictTexts, Namesakes, covered rows), pick the wording that fits and fill in names, SSNs and
 * line numbers. Small pieces such as formName, noSsn, asNewVerdict, covered and printedAs are set
 * into the longer sentences, so many return fragments that bring their own leading "; " or ". ",
 * or end without a full stop. The import kind and the nouns in m_people are the state they share,
 * and they only read it.
 */
#include "import/EmployeeWords.h"

#include "import/EmployeeMapping.h"
#include "import/ImportReport.h"

#include <algorithm>

namespace fw::import {

namespace {
// The names a line of names the other way round stores, beside those on
// file: here, or where the changes of a filed or printed record are told, there.
QString namesStored(const ConflictTexts& t, bool toldAsFiled)
{
    // Where the changes are told in full further on, this only points there, so the names are not
    // listed twice. The pointer says "went out" for a record with a printed state and "filed" for
    // the others.
    if (toldAsFiled)
        return t.printedRecord == PrintedRecord::None
            ? QStringLiteral(", told with what changes from what was filed")
            : QStringLiteral(", told with what changes from what went out");
    // No later sentence tells the changes here, so the name changes are picked out of t.changes
    // and given on the spot, in brackets.
    return QStringLiteral(" (%1)").arg(changesWords(namesAmong(t.changes)));
}
} // namespace


// Must test the kind the same way as transmittalName: 1095-C goes with 1094-C and 1095-B with
// 1094-B, and printedChanges names both forms in one sentence.
QString EmployeeWords::formName() const
{
    return m_kind == ImportKind::AleEmployee ? QStringLiteral("Form 1095-C") : QStringLiteral("Form 1095-B");
}

QString EmployeeWords::transmittalName() const
{
    return m_kind == ImportKind::AleEmployee ? QStringLiteral("Form 1094-C") : QStringLiteral("Form 1094-B");
}

QString EmployeeWords::ssnCaption() const
{
    // value() gives an empty string, not a failed index, should the caption list be shorter than
    // the position.
    return captions(m_kind).value(kEmployeeSsnPosition);
}

// Finds the caption by what a column sets, not by a fixed position, so it follows the mapping when
// columns move. For k = 2 it looks for the column whose first field is "SSN2" and returns the
// caption at that position. Where no column sets that field the result is an empty string.
QString EmployeeWords::coveredSsnCaption(int k) const
{
    const QStringList& all = captions(m_kind);
    const QString field = QStringLiteral("SSN") + QString::number(k);
    // value(0) reads as an empty string for a column that sets no field, which cannot equal "SSN"
    // and a number, so such columns are passed over.
    for (qsizetype position = 0; position < all.size(); ++position)
        if (fieldsSetByColumn(m_kind, int(position)).value(0) == field)
            return all.at(position);
    return QString();
}

// Gives the reason alone, without "line N:" before it, unlike unreadableSsn. An empty result means
// there are no words for this case here.
QString EmployeeWords::listed(FirstLook::Listed why, const QList<OnFile>& fits) const
{
    switch (why) {
    case FirstLook::Listed::SsnOfSeveral:
        // The count goes in first, then both texts in a single arg call. Such a call does not
        // search the texts it inserts, so a "%" in a person's name stays as it is.
        return QStringLiteral("%1 %2 on file have this SSN (%3): the line is not imported, and none of them is "
                              "changed")
            .arg(fits.size())
            .arg(m_people.many, PeopleOnFile::names(fits));
    case FirstLook::Listed::SeveralWithoutSsn:
        return QStringLiteral("an SSN no one on file holds, and %1 %2 on file without one fit this line (%3): the "
                              "line is not imported, and none of them is changed. Enter their SSNs on file, then "
                              "import it again")
            .arg(fits.size())
            .arg(m_people.many, PeopleOnFile::names(fits));
    // An unreadable SSN needs the row and the cell's text, which are not passed here;
    // unreadableSsn words it. Naming both values without a default lets the compiler point out a
    // new enumerator.
    case FirstLook::Listed::UnreadableSsn:
    case FirstLook::Listed::None:
        break;
    }
    return QString();
}

// Joins two findings: why the cell cannot be read (scientific notation or an error value) and whom
// on file the line fits. With no one fitting, the scientific case adds that an SSN the cell could
// show was looked for too; an error value shows no digits to compare, so there the name alone is
// mentioned.
QString EmployeeWords::unreadableSsn(int row, const QString& cell, bool scientific, const QList<OnFile>& fits) const
{
    const QString who = fits.isEmpty()
        ? QStringLiteral("no %1 on file has its name%2")
              .arg(m_people.one, scientific ? QStringLiteral(" and an SSN it could show") : QString())
        : QStringLiteral("%1 %2 on file fit it (%3)").arg(fits.size()).arg(m_people.many, PeopleOnFile::names(fits));
    return QStringLiteral("line %1: the SSN cell reads \"%2\", %3, from which no SSN can be read, and %4: the line "
                          "is not imported. Enter the SSN whole in the sheet (its column formatted as text), save "
                          "the file again and import it again")
        .arg(row)
        .arg(cell,
             scientific ? QStringLiteral("a number the spreadsheet showed in scientific notation")
                        : QStringLiteral("a spreadsheet's error value"),
             who);
}

// Gives the opening clause that uncertain and notChosenToAdd continue with ", and ...", so it must
// not end in a full stop. A cell reading "pending" gives: the SSN cell reads "pending", which is
// no SSN a person holds.
QString EmployeeWords::noSsn(const QString& cell)
{
    return cell.isEmpty() ? QStringLiteral("the line has no SSN")
                          : QStringLiteral("the SSN cell reads \"%1\", which is no SSN a person holds").arg(cell);
}

// The two Several cases return at once and use neither noSsnWords, dob nor otherRows, since there
// the line does give an SSN. The Namesakes case starts from noSsnWords and adds one of three
// reasons, depending on whether a fit is certain and whether anyone fits at all. The result has no
// line number and no full stop: uncertainListed and toAdd wrap a reason in their own sentence.
QString EmployeeWords::uncertain(Uncertain why, const Namesakes& n, const QString& noSsnWords, const QString& dob,
                                 const QList<int>& otherRows) const
{
    switch (why) {
    case Uncertain::SeveralAbsent:
        return QStringLiteral("its SSN is no one's on file, and its name fits %1 %2 on file whose SSNs the file no "
                              "longer gives (%3): which one it is, if any, cannot be told")
            .arg(n.all.size())
            .arg(m_people.many, PeopleOnFile::names(n.all));
    case Uncertain::SeveralOnOthersLines:
        return QStringLiteral("its SSN is no one's on file, and its name fits %1 %2 on file whose SSNs the file "
                              "gives only on other people's lines (%3): which one it is, if any, cannot be told")
            .arg(n.all.size())
            .arg(m_people.many, PeopleOnFile::names(n.all));
    case Uncertain::Namesakes:
        break;
    }
    QString reason;
    // A certain fit is still undecided when other lines fit the same person, so the words name
    // those lines. This is tested first because n.fitting is filled here too, and the last branch
    // would wrongly say that the person is in doubt.
    if (n.certain) {
        QStringList others;
        for (int row : otherRows)
            others << QString::number(row);
        reason = QStringLiteral("its name fits %1 on file, and so do line(s) %2: which line is %1 cannot be told")
                     .arg(PeopleOnFile::names(n.fitting), others.join(QStringLiteral(", ")));
    } else if (n.fitting.isEmpty()) {
        // No one is left in n.fitting although n.all has namesakes: the birth date ruled them out.
        // The words therefore count and name n.all. One namesake is told with m_people.aOne, two
        // or more as a number and the plural.
        reason = QStringLiteral("its name fits %1 on file (%2), born on another day than the line's %3")
                     .arg(n.all.size() == 1 ? m_people.aOne
                                            : QStringLiteral("%1 %2").arg(n.all.size()).arg(m_people.many),
                          PeopleOnFile::names(n.all), storedDate(dob));
    } else {
        reason = QStringLiteral("its name fits %1 %2 on file (%3): which one it is cannot be told")
                     .arg(n.all.size())
                     .arg(m_people.many, PeopleOnFile::names(n.all));
    }
    return noSsnWords + QStringLiteral(", and ") + reason;
}

// The listed form of a reason: it adds the line number and says that a choice follows. toAdd words
// the choice itself, so the two must go on promising the same outcomes, added as new or not
// imported.
QString EmployeeWords::uncertainListed(int row, const QString& reason) const
{
    return QStringLiteral("line %1: %2. You choose next whether it is added as a new %3 or not imported")
        .arg(row)
        .arg(reason, m_people.one);
}

QString EmployeeWords::toAdd(const QString& reason) const
{
    return QStringLiteral("%1: chosen, the line is added as a new %2; not chosen, it is not imported")
        .arg(reason, m_people.one);
}

// The verdict and the covered words are set in with nothing between them, so each must be empty or
// begin with its own "; ", as asNewVerdict's result does. With both empty the sentence simply ends
// after "whom you chose not to overwrite".
QString EmployeeWords::notChosenToAdd(const QString& noSsnWords, const QString& storedName, const QString& verdict,
                                      const QList<CoveredApart>& coveredApart) const
{
    // Told before as overwriting only where chosen; added, it is stored as
    // a new employee's line is.
    const QString coveredWords = coveredApart.isEmpty()
        ? QString()
        : QStringLiteral("; as a new %1, %2: stored as the line gives it").arg(m_people.one, covered(coveredApart));
    return QStringLiteral("%1, and its name fits %2 on file, whom you chose not to overwrite%3%4")
        .arg(noSsnWords, storedName, verdict, coveredWords);
}

// Returns a fragment beginning with "; " to hang on a reason, or an empty string when no rule
// fails. Only the first failure is quoted and the rest are counted: three failures give the first
// message and "(and 2 more)".
QString EmployeeWords::asNewVerdict(const QStringList& failing) const
{
    if (failing.isEmpty())
        return QString();
    // The rule's message sits inside a sentence the reason goes on with.
    QString first = failing.first();
    // Takes off all closing full stops, not just one. The loop also ends on a message made up of
    // nothing but full stops, as an empty string ends with none.
    while (first.endsWith(u'.'))
        first.chop(1);
    return QStringLiteral("; as a new %1 it is stored NOT validated: %2%3")
        .arg(m_people.one, first,
             failing.size() > 1 ? QStringLiteral(" (and %1 more)").arg(failing.size() - 1) : QString());
}

// Told for a line stored as a new employee, where the SSN is kept as given; coveredApartNote is
// the counterpart for a line that would overwrite someone, where a choice still lies ahead.
QString EmployeeWords::coveredOfOthersStored(int row, const CoveredApart& a) const
{
    return QStringLiteral("line %1: %2: as a new %3, stored as the line gives it; check the sheet")
        .arg(row)
        .arg(coveredApartWords(a), m_people.one);
}

// An empty list gives an empty string, which would leave a gap in the sentence around it;
// notChosenToAdd tests for that before it calls.
QString EmployeeWords::covered(const QList<CoveredApart>& covered)
{
    QStringList said;
    for (const CoveredApart& a : covered)
        said << coveredApartWords(a);
    return said.join(QStringLiteral("; "));
}

QString EmployeeWords::coveredApartNote(const Conflict& c, const ConflictTexts& t) const
{
    // A changed SSN answered a new person stores the line too.
    const QString where = c.by == FoundBy::ChangedSsn
        ? QStringLiteral("it is stored so only where you answer it on its own in the window that follows, as %1 or "
                         "as a new %2")
              .arg(t.storedName, m_people.one)
        : QStringLiteral("it overwrites %1 only where you choose its row itself in the list that follows")
              .arg(t.storedName);
    // The tail in `where` depends on how the person was found: a changed SSN is answered in a
    // window of its own and may also end as a new person, while any other conflict is a row to be
    // chosen in the list.
    return QStringLiteral("line %1: %2: %3").arg(c.line).arg(covered(t.covered), where);
}

// The person on file is named twice through the same marker, once as holder of the SSN and once as
// the one who would be overwritten; the line's own name stands between them.
QString EmployeeWords::ssnOfAnotherName(const Conflict& c, const ConflictTexts& t) const
{
    return QStringLiteral("line %1: its SSN is %2's on file, but the line names %3: it overwrites %2 only where you "
                          "choose its row itself in the list that follows")
        .arg(c.line)
        .arg(t.storedName, t.row.name);
}

// Builds the sentence in three steps: why the line is taken for a changed SSN, what of that
// person's was filed or printed, and how it will be answered. changedSsnReason words the same
// cases for the question itself, so a case added to one is likely needed in the other.
QString EmployeeWords::changedSsnNote(const Conflict& c, const ConflictTexts& t, bool grouped) const
{
    QString why;
    // The SSN's holder is tested first because the other three branches say the SSN is no one's on
    // file, which would be untrue when someone there holds it.
    if (!t.ssnHolder.isEmpty())
        why = QStringLiteral("its SSN %1 is %2's on file, whose own SSN changes in this file too, and its name is "
                             "%3's on file, whose SSN is %4")
                  .arg(t.lineSsn, t.ssnHolder, t.storedName, t.storedSsn);
    else if (c.namesSwapped)
        why = QStringLiteral("its SSN %1 is no one's on file, and its first and last names are %2's on file the "
                             "other way round, whose SSN is %3")
                  .arg(t.lineSsn, t.storedName, t.storedSsn.isEmpty() ? QStringLiteral("none") : t.storedSsn);
    else if (!t.storedDob.isEmpty())
        why = QStringLiteral("its SSN %1 is no one's on file, and its name fits %2 on file, who has no SSN and the "
                             "birth date %3, the line %4")
                  .arg(t.lineSsn, t.storedName, t.storedDob, t.lineDob);
    else
        why = QStringLiteral("its SSN %1 is no one's on file, and its name fits %2 on file, whose SSN %3 the file no "
                             "longer gives")
                  .arg(t.lineSsn, t.storedName, t.storedSsn);
    // The e-file goes before the paper: a person who has both is told of the e-file alone.
    // changedSsnReason keeps the same order.
    if (!t.filedIn.isEmpty())
        why += QStringLiteral(" (%1 was carried by %2)").arg(t.storedName, t.filedIn);
    else if (t.printedRecord != PrintedRecord::None)
        why += QStringLiteral(" (%1's statement went out on paper: %2)").arg(t.storedName, printedAs(t.printedRecord));
    // A line of a group cannot be answered alone, so the single question with its "or a new"
    // choice must not be announced for it.
    if (grouped)
        return QStringLiteral("line %1: %2; its SSN is one of lines that give one another's SSNs on file: you answer "
                              "them next as one group, whether %3 and the others are the same people with their SSNs "
                              "changed, or none of them changes")
            .arg(c.line)
            .arg(why, t.storedName);
    return QStringLiteral("line %1: %2: you choose next whether it is %3's SSN changed, or a new %4")
        .arg(c.line)
        .arg(why, t.storedName, m_people.one);
}

QString EmployeeWords::unreadableShared(const ConflictTexts& t, const QString& lines) const
{
    return QStringLiteral("the SSN cell reads \"%1\", from which no SSN can be read, and line(s) %2 fit %3 on file "
                          "too: none of these lines is imported for %3, and %3 is not changed. Enter the SSN whole "
                          "in the sheet, then import it again")
        .arg(t.ssnCell, lines, t.storedName);
}

// Here the SSN itself is readable and found, but several lines lead to one person. Overwriting
// with each in turn would leave the last line's values, so none is applied and the user is told
// how to tell the lines apart.
QString EmployeeWords::ssnShared(const ConflictTexts& t, const QString& lines) const
{
    return QStringLiteral("its SSN is %1's on file, and line(s) %2 fit %1 too: which line is %1 cannot be told, so "
                          "none of them overwrites %1, and %1 is not changed. Give each line its own SSN (or "
                          "\"pending\" where it is not known) in the sheet, then import it again")
        .arg(t.storedName, lines);
}

// Covers lines that reach one person by name. The remedy differs with the cause: for a changed SSN
// the sheet is to be corrected, while a person without an SSN can be given one on file, which lets
// the next import match by it.
QString EmployeeWords::nameShared(const Conflict& c, const ConflictTexts& t, const QString& lines) const
{
    const bool changed = c.by == FoundBy::ChangedSsn;
    // The opening clause depends on the line's SSN, the rest on the person its name fits. The
    // inner arg for "Enter %1's SSN on file" is complete before the outer call, which then inserts
    // it as plain text.
    return (t.ssnHolder.isEmpty() ? QStringLiteral("an SSN no one on file holds")
                                  : QStringLiteral("the SSN of %1 on file").arg(t.ssnHolder))
        + QStringLiteral(", and line(s) %1 fit %2, on file %3, too: none of these lines is imported, and %2 is not "
                         "changed. %4, then import them again")
              .arg(lines, t.storedName,
                   changed ? QStringLiteral("with an SSN the file no longer gives") : QStringLiteral("without an SSN"),
                   changed ? QStringLiteral("Correct the sheet") : QStringLiteral("Enter %1's SSN on file").arg(t.storedName));
}

// The sentence starts with how the person was found, then takes on up to three additions in a
// fixed order: covered individuals with another's SSN, changes to a filed record, changes to a
// printed one. Each addition brings its own ". " in front, so the parts above must not end in a
// full stop.
QString EmployeeWords::conflictReason(const Conflict& c, const ConflictTexts& t) const
{
    // Chooses between "ticked" and "chosen" throughout the text, so that it matches how the row is
    // picked. A row that names someone else or moves a covered SSN is ticked on its own.
    const bool oneByOne = c.apart || c.coveredApart; // ticked on its own
    QString reason;
    switch (c.by) {
    case FoundBy::Ssn:
        // Another name on the line outranks swapped names. This branch can say "ticked" outright,
        // as c.apart makes oneByOne true; in the next branch only c.coveredApart can do so.
        if (c.apart)
            reason = QStringLiteral("Same SSN as %1, already on file, but the line names %2: ticked, %1 is "
                                    "overwritten with this line, name and all")
                         .arg(t.storedName, t.row.name);
        else if (c.namesSwapped)
            reason = QStringLiteral("Same SSN as %1, already on file, whose first and last names the line gives the "
                                    "other way round: %2, the names are stored as the line gives them%3")
                         .arg(t.storedName, oneByOne ? QStringLiteral("ticked") : QStringLiteral("chosen"),
                              namesStored(t, c.filedChanged || c.printedChanged));
        else
            reason = QStringLiteral("Same SSN as %1, already on file").arg(t.storedName);
        break;
    case FoundBy::Name:
        reason = QStringLiteral("Same name as %1, already on file, and no SSN a person holds in the file, so an SSN "
                                "on file is kept: not chosen, you choose next whether the line is added as a new "
                                "person or not imported")
                     .arg(t.storedName);
        break;
    // Both cases share these words; the longer question about a changed SSN, with its choice of a
    // new person, comes from changedSsnReason.
    case FoundBy::ChangedSsn:
    case FoundBy::NameGivesSsn:
        reason = QStringLiteral("Same name as %1, already on file without an SSN a person holds: chosen, %1 takes the "
                                "line's SSN; not chosen, the line is not imported")
                     .arg(t.storedName);
        break;
    case FoundBy::UnreadableSsn:
        reason = QStringLiteral("Same name as %1, already on file, whose SSN is kept: the SSN cell reads \"%2\": not "
                                "chosen, the line is not imported")
                     .arg(t.storedName, t.ssnCell);
        break;
    }
    if (c.coveredApart) {
        // onFileOf is filled when the SSN stands on file in another employee's record. One such
        // row is enough to add the warning that the other record keeps the SSN until its own line
        // is ticked, so that for a while both may hold it.
        const bool elsewhere = std::any_of(t.covered.cbegin(), t.covered.cend(),
                                           [](const CoveredApart& a) { return !a.onFileOf.isEmpty(); });
        reason += QStringLiteral(". The line gives %1 the SSN of another covered individual on file (listed under "
                                 "it): ticked, %2 is overwritten with this line, each covered individual taking the "
                                 "SSN beside the name%3; not ticked, %2 stays as on file")
                      .arg(t.covered.size() == 1
                               ? QStringLiteral("a covered individual")
                               : QStringLiteral("%1 covered individuals").arg(t.covered.size()),
                           t.storedName,
                           elsewhere ? QStringLiteral(", while the one on file in another record keeps it there until "
                                                      "that record's line is ticked too")
                                     : QString());
    }
    if (c.filedChanged)
        reason += QStringLiteral(". ") + filedChanges(t, oneByOne ? QStringLiteral("ticked") : QStringLiteral("chosen"));
    if (c.printedChanged)
        reason += QStringLiteral(". ") + printedChanges(t, oneByOne ? QStringLiteral("ticked") : QStringLiteral("chosen"));
    return reason;
}

// `chosen` is the word that opens the condition: "ticked", "chosen" or "the same person", as the
// caller's question has it. The text needs t.filedIn and t.changes filled, as both stand in it
// unconditionally.
QString EmployeeWords::filedChanges(const ConflictTexts& t, const QString& chosen) const
{
    // The company file keeps no copy of a filed form: the values compared
    // are those on file, and the words say so.
    QString asFiled;
    switch (t.filedRecord) {
    case FiledRecord::Original:
    case FiledRecord::Correction:
        asFiled = QStringLiteral("the values on file, which that e-file filed unless they were changed since");
        break;
    // The values on file are then those of a newer correction, not of the e-file, so neither this
    // text nor `what` below may call them filed.
    case FiledRecord::CorrectionNotFiled:
        asFiled = QStringLiteral("those of a correction of %1's form not yet e-filed; what that e-file filed is not "
                                 "kept")
                      .arg(t.storedName);
        break;
    case FiledRecord::CorrectionUntold:
        asFiled = QStringLiteral("the values on file; %1's form is marked CORRECTED, and whether that e-file filed "
                                 "the correction this company file, kept then by an earlier version of the program, "
                                 "does not tell")
                      .arg(t.storedName);
        break;
    }
    const QString what = t.filedRecord == FiledRecord::CorrectionNotFiled ? QStringLiteral("the values on file")
                                                                           : QStringLiteral("what was filed");
    QString words = QStringLiteral("%1 was carried by %2: %3, the line changes %4 (%5): %6; a CORRECTED %7 will be "
                                   "due for %1")
                        .arg(t.storedName, t.filedIn, chosen, what, asFiled, changesWords(t.changes), formName());
    // Adds a warning for a filed correction: a line from an older sheet may bring back the values
    // it corrected, while the CORRECTED mark stays.
    if (t.filedRecord == FiledRecord::Correction)
        words += QStringLiteral(". That e-file filed %1's form as a correction: %2, the line takes back the values "
                                "that correction filed where it gives others, and %1 stays marked CORRECTED")
                     .arg(t.storedName, chosen);
    return words;
}

// A noun phrase with its article, to be set in brackets after a mention of the statement. None
// gives an empty string, so changedSsnNote and changedSsnReason check for it before they call.
QString EmployeeWords::printedAs(PrintedRecord p) const
{
    switch (p) {
    case PrintedRecord::Original:
        return QStringLiteral("a printed %1").arg(formName());
    case PrintedRecord::Correction:
        return QStringLiteral("a printed CORRECTED %1").arg(formName());
    case PrintedRecord::CorrectionNotPrinted:
        return QStringLiteral("a %1 marked CORRECTED, not yet printed").arg(formName());
    case PrintedRecord::Voided:
        return QStringLiteral("a %1 marked VOID").arg(formName());
    case PrintedRecord::None:
        break;
    }
    return QString();
}

// The paper counterpart of filedChanges. Printing does not prove that a statement reached anyone,
// so the correction is said to be due "if that statement went out", and the transmittal that
// counts it is named too.
QString EmployeeWords::printedChanges(const ConflictTexts& t, const QString& chosen) const
{
    // The company file keeps no copy of a printed statement: the values
    // compared are those on file, and the words say so.
    QString what;
    switch (t.printedRecord) {
    // None shares the plain printed wording so that `what` has its three markers in all cases; an
    // empty template would lose the name, the form and the condition.
    case PrintedRecord::Original:
    case PrintedRecord::None:
        what = QStringLiteral("%1's %2 was printed: %3, the line changes what was printed (the values on file, which "
                              "that statement showed unless they were changed since)");
        break;
    case PrintedRecord::Correction:
        what = QStringLiteral("%1's %2 was printed marked CORRECTED: %3, the line changes what that correction "
                              "showed (the values on file, which it showed unless they were changed since)");
        break;
    case PrintedRecord::CorrectionNotPrinted:
        what = QStringLiteral("%1's %2 is marked CORRECTED, a correction not yet printed, after a statement that "
                              "went out: %3, the line changes the values of that correction");
        break;
    case PrintedRecord::Voided:
        what = QStringLiteral("%1's %2 is marked VOID, after a statement that went out: %3, the line changes the "
                              "values on file");
        break;
    }
    QString words = what.arg(t.storedName, formName(), chosen)
        + QStringLiteral(": %1; if that statement went out, a CORRECTED %2 (and a %3 counting it) will be due for %4")
              .arg(changesWords(t.changes), formName(), transmittalName(), t.storedName);
    // A correction, printed or not, can be undone by the line's values, and a void form stays
    // void; the two are told apart because the mark on the form outlives the overwrite. The
    // condition now opens a sentence, so its first letter is raised: "ticked" becomes "Ticked".
    // `chosen` must therefore not be empty.
    if (t.printedRecord == PrintedRecord::Correction || t.printedRecord == PrintedRecord::CorrectionNotPrinted)
        words += QStringLiteral(". %1, the line takes back what that correction corrected where it gives other "
                                "values, and %2 stays marked CORRECTED")
                     .arg(chosen.at(0).toUpper() + chosen.mid(1), t.storedName);
    else if (t.printedRecord == PrintedRecord::Voided)
        words += QStringLiteral(". %1 stays marked VOID").arg(t.storedName);
    return words;
}

// Words the question whether the line is a known person with a new SSN. It gives the evidence,
// then what each answer does, then what follows for a form already filed or printed. `verdict`
// tells how the line would fare as a new person and goes unused for a group, which has no such
// answer.
QString EmployeeWords::changedSsnReason(const ConflictTexts& t, bool swapped, const QString& verdict,
                                        bool grouped) const
{
    // A line of a group gives the SSN another of the group holds on file:
    // never a new person, which the words do not offer.
    const QString asNew = grouped
        ? QStringLiteral("; a line of a group is never added as a new %1: its group is answered as one")
              .arg(m_people.one)
        : QStringLiteral("; a new %1, the line is added as one%2").arg(m_people.one, verdict);
    // False for anyone an e-file carried, even where a printed statement exists too, so that one
    // consequence is told and not two.
    const bool printed = t.filedIn.isEmpty() && t.printedRecord != PrintedRecord::None;
    QString why;
    if (!t.ssnHolder.isEmpty())
        why = QStringLiteral("Its SSN is %1's on file, whose own SSN changes in this file too, and its name is %2's "
                             "on file")
                  .arg(t.ssnHolder, t.storedName);
    else if (swapped)
        why = QStringLiteral("Its SSN is no one's on file, and its first and last names are %1's on file the other "
                             "way round: the same person, %1 takes the line's SSN%2 and values, the names stored as "
                             "the line gives them%3%4")
                  .arg(t.storedName, t.storedDob.isEmpty() ? QString() : QStringLiteral(", birth date"),
                       namesStored(t, (!t.filedIn.isEmpty() || printed) && !t.changes.isEmpty()), asNew);
    else if (!t.storedDob.isEmpty())
        why = QStringLiteral("Its SSN is no one's on file, and %1 on file has the same name, %2 and another "
                             "birth date (%3, the line %4)")
                  .arg(t.storedName,
                       t.storedSsn.trimmed().isEmpty()
                           ? QStringLiteral("no SSN")
                           : QStringLiteral("an SSN the file no longer gives as %1's").arg(t.storedName),
                       t.storedDob, t.lineDob);
    else
        why = QStringLiteral("Its SSN is no one's on file, and %1 on file has the same name and an SSN the file no "
                             "longer gives as %1's")
                  .arg(t.storedName);
    // The branch for swapped names already holds both answers, so they are added here for the
    // other branches. A line that is swapped but whose SSN has a holder took the first branch, and
    // so still needs them. A filled storedDob means the birth date changes along with the SSN.
    if (!swapped || !t.ssnHolder.isEmpty())
        why += QStringLiteral(": the same person, %1 takes the line's SSN%2 and values%3")
                   .arg(t.storedName, t.storedDob.isEmpty() ? QString() : QStringLiteral(", birth date"), asNew);
    // With no other changes a short sentence is enough, since the new SSN alone makes a correction
    // due; otherwise filedChanges or printedChanges lists them. The closing words on a new person
    // are left out for a group, which cannot give that answer.
    if (!t.filedIn.isEmpty())
        why += QStringLiteral(". ")
            + (t.changes.isEmpty() ? QStringLiteral("%1 was carried by %2: the same person, a CORRECTED %3 is due "
                                                    "for %1 with the new SSN")
                                         .arg(t.storedName, t.filedIn, formName())
                                   : filedChanges(t, QStringLiteral("the same person")))
            + (grouped ? QString()
                       : QStringLiteral("; a new %1, %2's filed record stays as filed").arg(m_people.one, t.storedName));
    else if (printed)
        why += QStringLiteral(". ")
            + (t.changes.isEmpty()
                   ? QStringLiteral("%1's statement went out on paper (%2): the same person, if it went out a "
                                    "CORRECTED %3 (and a %4 counting it) is due for %1 with the new SSN")
                         .arg(t.storedName, printedAs(t.printedRecord), formName(), transmittalName())
                   : printedChanges(t, QStringLiteral("the same person")))
            + (grouped ? QString()
                       : QStringLiteral("; a new %1, %2's statement stays as it went out").arg(m_people.one, t.storedName));
    return why;
}

// Begins with ". Also", to be put after a reason that has no full stop. For a group the new person
// is left out, in step with changedSsnReason.
QString EmployeeWords::changedSsnCovered(const QList<CoveredApart>& coveredApart, bool grouped) const
{
    if (grouped)
        return QStringLiteral(". Also %1: answered on its own the same person, the line's covered individuals are "
                              "stored as it gives them")
            .arg(covered(coveredApart));
    return QStringLiteral(". Also %1: answered on its own, the same person or a new %2, the line's covered "
                          "individuals are stored as it gives them")
        .arg(covered(coveredApart), m_people.one);
}

// `closed` says that the SSNs only change places among these lines; otherwise one line brings an
// SSN no one on file holds, as a shifted column does. The two give different readings of what went
// wrong, and the advice that follows is shared.
QString EmployeeWords::changedSsnGroup(const QList<int>& lines, const QStringList& people, bool closed) const
{
    // A group may hold every line of a large file: a few are named, the rest counted.
    constexpr qsizetype kNamed = 3;
    // Needs at least two entries: the last is taken off and joined with "and".
    const auto few = [&](QStringList all) {
        const qsizetype more = all.size() - kNamed;
        // Cuts only where two or more would be left over. Five rows give three and "and 2 more";
        // four are all named, since "and 1 more" would save nothing over the row itself.
        if (more > 1) {
            all.resize(kNamed);
            return all.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(more);
        }
        const QString last = all.takeLast();
        return all.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    };
    QStringList rows;
    for (int line : lines)
        rows << QString::number(line);
    const QString who = QStringLiteral("These %1 lines (lines %2) give one another's SSNs on file: each line's SSN is "
                                       "the one on file of another of them (%3)")
                            .arg(lines.size())
                            .arg(few(rows), few(people));
    const QString readings = closed
        ? QStringLiteral("The lines cannot tell which is right. Either the file has had their SSNs wrong (an earlier "
                         "import of a sheet sorted without its SSN column) and this sheet puts them right, or this "
                         "sheet was sorted without its SSN column (the names and the columns beside them sorted, the "
                         "SSNs left where they stood), so that each SSN now stands beside another %1's name, and the "
                         "file is right")
              .arg(m_people.one)
        : QStringLiteral(", and one of them an SSN no one on file holds, as when an SSN column moves a row. The lines "
                         "cannot tell which is right. Either the file has had their SSNs a row off (an earlier import "
                         "of a sheet whose SSN column was shifted) and this sheet puts them right, or this sheet's SSN "
                         "column was shifted (a cell deleted or inserted) or sorted without the names, and the file "
                         "is right");
    // The open reading continues the first sentence with a comma, so the full stop is put in for
    // the closed one alone. The arg at the end applies to the last literal only, which is why the
    // closed reading fills in its own noun above.
    return who + (closed ? QStringLiteral(". ") : QString()) + readings
        + QStringLiteral(". Before answering, check whether the sheet was sorted, or cells of its SSN column moved, "
                         "since the file last took its SSNs (an earlier copy of the sheet, or the payroll report it "
                         "was made from, shows the rows as they were), and compare the SSNs of two or three of them in "
                         "the sheet with their own papers (a W-4, a TIN notice or a Social Security card). The group "
                         "is one question. Where the sheet is right, answer it the same people: each %1 takes the SSN "
                         "and the values of the line that names them. Where the file is right, leave it unanswered: "
                         "none of them changes, and none of its lines is imported or added as a new %1; put the "
                         "sheet's SSN column right and import it again.")
              .arg(m_people.one);
}

// Starts with a space and "A third reading", as it follows the two that changedSsnGroup gives and
// its closing full stop. It makes no sense alone.
QString EmployeeWords::changedSsnGroupNamesSwapped() const
{
    return QStringLiteral(" A third reading: their names on file are one another's with first and last names the "
                          "other way round, and this sheet's name columns were chosen the wrong way round (the last "
                          "names taken as first names, or the first as last), so that each line gives the names "
                          "the other way round of the %1 on file who holds its SSN, beside that one's own street "
                          "and values. Then the file is right too: leave the group unanswered, choose the name "
                          "columns the other way round and import the sheet again.")
        .arg(m_people.one);
}

// Each arg call fills the lowest markers still open: the name and SSN take %1 and %2, so `line`
// becomes %3 and the last two follow. Changing the order of the calls would put values in the
// wrong places. The line number is passed in, not read from t.row.
QString EmployeeWords::filedTookSsn(const ConflictTexts& t, int line) const
{
    return QStringLiteral("%1 took the SSN %2 of line %3; %1 was carried by %4: a CORRECTED %5 is due for %1.")
        .arg(t.storedName, t.lineSsn)
        .arg(line)
        .arg(t.filedIn, formName());
}

// Tells the old SSN as well as the new one; someone who had none on file reads "changed from none
// to" and the line's SSN. Here the number comes from the line's own row.
QString EmployeeWords::filedSsnChanged(const ConflictTexts& t) const
{
    return QStringLiteral("%1's SSN changed from %2 to %3 (line %4); %1 was carried by %5: a CORRECTED %6 is due "
                          "for %1.")
        .arg(t.storedName, t.storedSsn.isEmpty() ? QStringLiteral("none") : t.storedSsn, t.lineSsn)
        .arg(t.row.line)
        .arg(t.filedIn, formName());
}

// Unlike filedTookSsn, the correction depends on whether the paper went out, and the transmittal
// is named with it.
QString EmployeeWords::printedTookSsn(const ConflictTexts& t, int line) const
{
    return QStringLiteral("%1 took the SSN %2 of line %3; %1's statement went out on paper (%4): if it went out, a "
                          "CORRECTED %5 (and a %6 counting it) is due for %1.")
        .arg(t.storedName, t.lineSsn)
        .arg(line)
        .arg(printedAs(t.printedRecord), formName(), transmittalName());
}

QString EmployeeWords::printedSsnChanged(const ConflictTexts& t) const
{
    return QStringLiteral("%1's SSN changed from %2 to %3 (line %4); %1's statement went out on paper (%5): if it "
                          "went out, a CORRECTED %6 (and a %7 counting it) is due for %1.")
        .arg(t.storedName, t.storedSsn.isEmpty() ? QStringLiteral("none") : t.storedSsn, t.lineSsn)
        .arg(t.row.line)
        .arg(printedAs(t.printedRecord), formName(), transmittalName());
}

// No correction is mentioned: added as a new person, the line leaves the one on file and the
// statement as they were. filedAddedAsNew says the same of an e-filed record.
QString EmployeeWords::printedAddedAsNew(const ConflictTexts& t) const
{
    return QStringLiteral("Line %1 was added as a new %2 rather than as %3's SSN changed; %3's statement (%4) stays "
                          "as it went out.")
        .arg(t.row.line)
        .arg(m_people.one, t.storedName, printedAs(t.printedRecord));
}

QString EmployeeWords::filedPerson(const ConflictTexts& t)
{
    // By the name now stored, where the list finds them.
    if (t.row.name == t.storedName)
        return QStringLiteral("%1 (line %2)").arg(t.row.name).arg(t.row.line);
    return QStringLiteral("%1 (line %2, %3 on file before)").arg(t.row.name).arg(t.row.line).arg(t.storedName);
}

QString EmployeeWords::filedAddedAsNew(const ConflictTexts& t) const
{
    return QStringLiteral("Line %1 was added as a new %2 rather than as %3's SSN changed; %3's filed record (%4) "
                          "stays as filed.")
        .arg(t.row.line)
        .arg(m_people.one, t.storedName, t.filedIn);
}

} // namespace fw::import
