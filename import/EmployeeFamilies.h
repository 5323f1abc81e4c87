/*
 * Gives the import template its two variants, as structs of static members with the same names
 * that are passed as the type F. dispatch picks one by the setup's kind, and Run, EmployeeLines
 * and EmployeeStore are built on it, so a member the templates call must exist in both structs
 * with a matching signature. Most members only forward to the mapping, rule or database function
 * of their form; no state is kept here.
 */
#pragma once
// What differs between the two employee imports: the record, its texts,
// its mapping, the editor's checks it must pass to be stored validated, and
// how it is stored, read back and written over.

#include "convert/WhitespacePasses.h"
#include "editors/forms/FormRules.h"
#include "import/EmployeeMapping.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "records/FormFamily.h"
#include "storage/company/CompanyDatabase.h"

namespace fw::import {

// The 1095-B employee. Its sponsor is a separate record that no column of the file fills, so the
// checks and the insert each make one that has only its country set.
struct GenEmployeeFamily {
    using Record = RecipientGENInfo;
    // Run takes its columns and words from kind, and the employees on file from family: the two
    // must name the same form, or lines would be matched to the other form's people.
    static constexpr ImportKind kind = ImportKind::GenEmployee;
    static constexpr fw::FormFamily family = fw::FormFamily::GEN;
    static QString middleCaption() { return QStringLiteral("Middle Name of responsible individual"); }
    static QString missingCaptionText(Separator sep)
    {
        const QString text = QStringLiteral("'First Name of responsible individual' is a required field. Please add "
                                            "'First Name of responsible individual' to the list of selected fields "
                                            "any position.");
        // Only the leading blank depends on the separator.
        return sep == Separator::Tab ? QStringLiteral(" ") + text : text;
    }
    // The question skipNameless asks: yes ends the whole run with nothing stored, no skips this
    // line and counts it as nameless.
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
    static bool abroad(const Record& r) { return r.getaddress_genrec_notus(); }
    // The checks of the 1095-B editor's save: the failing messages, none
    // when it would store the employee as validated.
    static QStringList editorFailures(const Record& r)
    {
        // The same sponsor is made in editorPasses and insert. Changed in one place alone, the
        // checks would judge another employee than the one stored.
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
    static bool insert(CompanyDatabase& db, Record& r)
    {
        // The key is read only once the first insert has succeeded, which the order around &&
        // ensures. Where the second insert fails, the first one's row is already written, so the
        // call belongs inside a transaction the caller rolls back.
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
    // Takes what encode made. Both families share the EncodedRecipient type, so the compiler would
    // not notice rows of the other form.
    static bool update(CompanyDatabase& db, const CompanyDatabase::EncodedRecipient& rows)
    {
        return db.updateGENRecipient(rows);
    }
    // Runs after the import's commit: on false the user is told the blanks were kept, and the
    // import stays stored.
    static bool afterImport(CompanyDatabase& db) { return fw::convert::RemoveSpace_GenRecipient(db); }
};

// The 1095-C employee: one record with no sponsor beside it, so the checks and the insert need
// nothing but the record.
struct AleEmployeeFamily {
    using Record = RecipientALEInfo;
    static constexpr ImportKind kind = ImportKind::AleEmployee;
    static constexpr fw::FormFamily family = fw::FormFamily::ALE;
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
    // Shown for either separator, where the other family shows it for comma files only.
    static bool noNameErrorIcon(Separator) { return true; }
    static void map(Record& r, int pos, const QString& text, const MappingContext& ctx, LineState& line)
    {
        mapAleEmployeeField(r, pos, text, ctx, line);
    }
    static void finish(Record& r, LineState& line) { finishAleEmployee(r, line); }
    static bool abroad(const Record& r) { return r.getaddress_alerec_notus(); }
    // The checks of the 1095-C editor's save.
    static QStringList editorFailures(const Record& r) { return fw::rules::check1095C(r); }
    static bool editorPasses(const Record& r) { return fw::rules::passes1095C(r); }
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
    // Nothing is left to do for this form; true keeps the message about blanks from being shown.
    static bool afterImport(CompanyDatabase&) { return true; }
};

} // namespace fw::import
