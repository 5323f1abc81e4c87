#include "efile/ui/EFileJobs.h"

#include "app/FormErrorDialog.h"
#include "app/SharedState.h"
#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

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

QString askPath(const QString& proposed)
{
    fw::PanelRequest r;
    r.title = QStringLiteral("Save Report");
    r.directory = configDir.GetReportsDir();
    r.allowedTypes = {QStringLiteral("xml")};
    r.proposedName = proposed;
    return fw::platform().savePanel(r);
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

void runJobs(Family family, const fw::efile::MessageJob& job, const QList<int>& keys)
{
    const JobTexts m = messageJob(family);
    Rept = REPDATA();
    Rept.reptnum = m.report;
    const QString tcc = job.db->getEFileInfo(0).getTCC();
    const QString messagePath = askPath(fw::efile::messageFileName(family, tcc, fw::Clock::now()));
    if (messagePath.isEmpty())
        return;
    const fw::efile::MessageOutcome message = fw::efile::saveMessageFile(family, messagePath, job, keys);
    if (!message.ok) {
        unableToSave(message.error);
        return;
    }
    success(m);
    const QString oversize = fw::efile::oversizeMessage(message);
    if (!oversize.isEmpty())
        fwDatabase::fwMessageBox(QStringLiteral("The message file is too large to upload."), oversize, 4, QString(),
                                 0x200, false);

    const JobTexts mf = manifestJob(family);
    Rept.reptnum = mf.report;
    const QString manifestPath =
        askPath(family == Family::GEN ? QStringLiteral("109495B_Manifest.xml") : QStringLiteral("109495C_Manifest.xml"));
    if (manifestPath.isEmpty())
        return;
    const fw::InstallSettings& s = fw::InstallSettings::current();
    fw::efile::ManifestJob mj;
    mj.db = job.db;
    mj.companyKey = job.companyKey;
    mj.settings = {s.vendorContactFirstName, s.vendorContactLastName, s.vendorContactPhone, s.softwareIdGEN,
                   s.softwareIdALE};
    mj.message = message;
    QString error;
    if (!fw::efile::saveManifest(family, manifestPath, mj, &error)) {
        unableToSave(error);
        return;
    }
    success(mf);
}

} // namespace efileui
