/*
 * Routes a report number either to the printer or to a file. DoReport reads the number from Rept
 * and picks printJob or fileJob; each opens its own output, has ReprtMethod fill it through the
 * writer installed for that number, then closes it. A file job asks for a path first, and returns
 * true only when both the writer and the closing succeed.
 */
#include "print/jobs/rept.h"

#include "app/AppDatabase.h"
#include "app/SharedState.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "print/AirFileNames.h"
#include "print/Report.h"
#include "print/ReportWriters.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int ReportsFolderKind = 5;

bool isFormReport(int n) { return n == 0 || n == 1 || n == 4 || n == 7; }
bool isFileReport(int n) { return n >= 10 && n <= 13; }
// A subset of the file reports: 11 and 13 have their chosen name and path stored in the company
// database, 10 and 12 do not.
bool isMessageFile(int n) { return n == 11 || n == 13; }

void unableToSave()
{
    fwDatabase::fwMessageBox(
        QStringLiteral("Unable to save file."),
        QStringLiteral("File could not be accessed. Possible permissions problem or in use by another program."),
        20, QString(), 512, false);
}
} // namespace

QString rept::reportsFolder()
{
    QString folder = configDir.GetReportsDir();
    CompanyDatabase* db = DBH ? DBH->companyDatabase() : nullptr;
    const QString dbPath = db ? db->GetPath() : QString();
    if (!dbPath.isEmpty()) {
        FennowickDir tree;
        tree.SetYear(configDir.GetYear());
        tree.SetBaseDir(dbPath);
        const QString own = tree.GetReportsDir();
        // The folder derived from the open company file's path wins only if it already exists;
        // otherwise the configured one stands.
        if (QFileInfo(own).isDir())
            folder = own;
    }
    return folder;
}

bool rept::DoReport(int mode)
{
    const int n = Rept.reptnum;
    // Number and mode must agree: 11 in PrintMode passes neither test, so it is logged and refused
    // before any output is opened.
    if (mode == REPDATA::PrintMode && isFormReport(n))
        return printJob(n);
    if (mode == REPDATA::FileMode && isFileReport(n))
        return fileJob(n);
    qCWarning(fwLog) << "No report" << n << "in mode" << mode;
    return false;
}

bool rept::ReprtMethod(int reptnum, Report& out)
{
    if (isFormReport(reptnum)) {
        // An output that is not a PrtForm gives null here, and the writer is then not called.
        auto* form = dynamic_cast<PrtForm*>(&out);
        const ReportWriters::FormWriter w = ReportWriters::formWriter(reptnum);
        return form && w ? w(*form) : false;
    }
    if (isFileReport(reptnum)) {
        auto* text = dynamic_cast<TextReport*>(&out);
        const ReportWriters::FileWriter w = ReportWriters::fileWriter(reptnum);
        if (!w)
            qCWarning(fwLog) << "No writer is installed for report" << reptnum;
        return text && w ? w(*text) : false;
    }
    return false;
}

bool rept::printJob(int n)
{
    PrtForm out;
    out.title = RTITLE(n);
    out.Open();
    // The result is held so that Close runs even when the writer failed.
    const bool printed = ReprtMethod(n, out);
    out.Close();
    return printed;
}

bool rept::fileJob(int n)
{
    CompanyDatabase* db = DBH ? DBH->companyDatabase() : nullptr;
    const QString tcc = db ? db->getEFileInfo(0).getTCC() : QString();
    QString proposed = AirFileNames::proposedName(n, tcc, fw::Clock::now());

    fw::PanelRequest panel;
    panel.title = QStringLiteral("Save Report");
    panel.directory = reportsFolder();
    panel.proposedName = proposed;
    panel.accessoryLabel = QStringLiteral("Format:");
    panel.accessoryChoices = {QStringLiteral("XML File (*.xml)")};
    const QString path = fw::platform().savePanel(panel);
    // An empty path ends the job before any folder is remembered or file opened.
    if (path.isEmpty())
        return false;

    const QFileInfo chosen(path);
    if (AppDatabase* app = appDatabaseOfDBH())
        app->SaveFolderPath(ReportsFolderKind, chosen.absolutePath());

    TextReport out;
    if (!out.TextFile.Open(path, 0)) {
        unableToSave();
        return false;
    }
    // Done before ReprtMethod, so the writer runs with the chosen name already stored.
    if (isMessageFile(n) && db) {
        // The manifest names the file the user really chose.
        db->UpdateFileName(0, chosen.fileName());
        db->UpdateFilePath(0, path);
    }
    out.title = RTITLE(n);
    out.Open();
    if (!ReprtMethod(n, out)) {
        out.TextFile.Discard();
        return false;
    }
    // Closing can fail as well, so success is reported only after it.
    if (!out.Close()) {
        unableToSave();
        return false;
    }
    return true;
}
