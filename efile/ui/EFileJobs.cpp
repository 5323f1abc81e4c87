#include "efile/ui/EFileJobs.h"

#include "app/FormErrorDialog.h"
#include "app/SharedState.h"
#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "efile/TextReport.h"
#include "print/Report.h"
#include "print/ReportWriters.h"
#include "print/jobs/rept.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QFile>

using fw::efile::Family;

namespace efileui {

namespace {

struct JobTexts {
    int report;
    const char* caption;
    const char* details;
};

JobTexts messageJob(Family f)
{
    return f == Family::GEN ? JobTexts{11, "1094-1095B Message File", "1094-1095B Message File Created Successfully."}
                            : JobTexts{13, "1094-1095C Message File", "1094-1095C Message File Created Successfully."};
}

JobTexts manifestJob(Family f)
{
    return f == Family::GEN ? JobTexts{10, "1094-1095B Manifest File", "1094-1095B Manifest File Created Successfully."}
                            : JobTexts{12, "1094-1095C Manifest File", "1094-1095C Manifest File Created Successfully."};
}

void unableToSave(const QString& why)
{
    fwDatabase::fwMessageBox(QStringLiteral("Unable to save file."), why, 4, QString(), 0x200, false);
}

void success(const JobTexts& t)
{
    fwDatabase::fwMessageBox(QLatin1String(t.caption), QLatin1String(t.details), 4, QString(), 0x800, false);
}

} // namespace

QList<int> selectedRecipientKeys(Family family)
{
    const KeyArray keys = Recip_details.selectedRecipients();
    const KeyArray kinds = Recip_details.selectedType();
    const int wanted = family == Family::GEN ? 1 : 2;
    QList<int> out;
    for (int i = 0; i < keys.count(); ++i)
        if (i >= kinds.count() || kinds.at(i) == wanted)
            out.append(keys.at(i));
    return out;
}

bool anyCorrected(CompanyDatabase& db, Family family, const QList<int>& keys)
{
    for (qsizetype from = 0; from < keys.size(); from += 200) {
        const QList<int> batch = keys.mid(from, 200);
        if (family == Family::GEN) {
            QList<RecipientGENInfo> recs;
            QList<RecipientGENInfo1> sponsors;
            db.getGENRecipientInfos(batch, recs, sponsors);
            for (const RecipientGENInfo& r : recs)
                if (r.getCorrected())
                    return true;
        } else {
            for (const RecipientALEInfo& r : db.getALERecipientInfos(batch))
                if (r.getCorrected())
                    return true;
        }
    }
    return false;
}

bool confirmPlan(const fw::efile::AirPlan& plan)
{
    if (!plan.blocking.isEmpty()) {
        fwDatabase::fwMessageBox(QStringLiteral("The e-file cannot be created."),
                                 plan.blocking.join(QLatin1Char('\n'))
                                     + QStringLiteral("\n\nTo resolve this issue, correct the data above and press "
                                                      "Create again. Nothing was written."),
                                 4, QString(), 0x200, false);
        return false;
    }
    if (plan.problems.isEmpty())
        return true;
    FormErrorDialog list;
    list.geterrors(QStringList{QStringLiteral("These recipients cannot be filed as they are stored. Continue Anyway "
                                              "leaves them out of the file; Cancel lets you correct them first.")}
                   + plan.problems);
    return list.run() == FormErrorDialog::ContinueCode && list.getbuttonSelection() == 1;
}

namespace {

// What the current run hands its two jobs: the message job's inputs and,
// once written, the message file it wrote. The report driver calls the
// writers by report number only.
struct RunContext {
    fw::efile::MessageJob job;
    QList<int> keys;
    fw::efile::MessageOutcome message;
};
RunContext* g_run = nullptr;

bool writeMessage(Family family, TextReport& out)
{
    if (!g_run) {
        unableToSave(QStringLiteral("The message file is written by the E-File command of the transmitter window."));
        return false;
    }
    g_run->message = fw::efile::writeMessageFileAt(family, out.TextFile.device(), out.TextFile.path(), g_run->job,
                                                  g_run->keys);
    if (!g_run->message.ok)
        unableToSave(g_run->message.error);
    return g_run->message.ok;
}

bool writeManifest(Family family, TextReport& out)
{
    if (!g_run || !g_run->message.ok) {
        unableToSave(QStringLiteral("A manifest describes the message file written just before it in the same "
                                    "E-File run; none was written."));
        return false;
    }
    const fw::InstallSettings& s = fw::InstallSettings::current();
    fw::efile::ManifestJob mj;
    mj.db = g_run->job.db;
    mj.companyKey = g_run->job.companyKey;
    mj.settings = {s.vendorContactFirstName, s.vendorContactLastName, s.vendorContactPhone, s.softwareIdGEN,
                   s.softwareIdALE};
    mj.message = g_run->message;
    fw::efile::TextReport sink(out.TextFile.device());
    QString error;
    if (!sink.Open() || !fw::efile::writeManifest(family, sink, mj, &error)) {
        unableToSave(error.isEmpty() ? sink.errorString() : error);
        return false;
    }
    return true;
}

} // namespace

void installWriters()
{
    ReportWriters::setFileWriter(11, [](TextReport& out) { return writeMessage(Family::GEN, out); });
    ReportWriters::setFileWriter(13, [](TextReport& out) { return writeMessage(Family::ALE, out); });
    ReportWriters::setFileWriter(10, [](TextReport& out) { return writeManifest(Family::GEN, out); });
    ReportWriters::setFileWriter(12, [](TextReport& out) { return writeManifest(Family::ALE, out); });
}

void runJobs(Family family, const fw::efile::MessageJob& job, const QList<int>& keys)
{
    RunContext run{job, keys, {}};
    g_run = &run;
    struct Reset {
        ~Reset() { g_run = nullptr; }
    } reset;

    // The identifiers the message file carries are kept only with the file.
    CompanyDatabase& db = *job.db;
    const JobTexts m = messageJob(family);
    {
        fw::sql::Transaction t(db.db());
        if (!t.ok()) {
            unableToSave(QStringLiteral("The company database is in use by another program, so the filing numbers "
                                        "could not be stored. To resolve this issue, close the other program and "
                                        "create the e-file again."));
            return;
        }
        Rept = REPDATA();
        Rept.reptnum = m.report;
        if (!rept().DoReport(REPDATA::FileMode) || !run.message.ok) {
            t.rollback();
            return;
        }
        if (!t.commit()) {
            QFile::remove(run.message.path);
            unableToSave(QStringLiteral("The filing numbers could not be stored in the company database, so the "
                                        "message file was removed. To resolve this issue, check that the database "
                                        "file can be written and create the e-file again."));
            return;
        }
    }
    success(m);
    const QString oversize = fw::efile::oversizeMessage(run.message);
    if (!oversize.isEmpty())
        fwDatabase::fwMessageBox(QStringLiteral("The message file is too large to upload."), oversize, 4, QString(),
                                 0x200, false);

    const JobTexts mf = manifestJob(family);
    Rept.reptnum = mf.report;
    if (rept().DoReport(REPDATA::FileMode))
        success(mf);
}

} // namespace efileui
