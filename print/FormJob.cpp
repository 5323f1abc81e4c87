#include "print/FormJob.h"

#include "platform/JobProgress.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/PrintedMarks.h"


namespace FormJob {

QString title(int form)
{
    switch (form) {
    case 0: return QStringLiteral("Form 1094-B");
    case 1: return QStringLiteral("Form 1094-C");
    case 4: return QStringLiteral("Form 1095-B");
    default: return QStringLiteral("Form 1095-C");
    }
}

bool paint(CompanyDatabase& db, const Request& request, FormRenderer& renderer, QPagedPaintDevice& device,
           fw::JobProgress& progress, QString* error)
{
    const bool perRecipient = request.form == 4 || request.form == 7;
    progress.setTotal(perRecipient ? request.recipients.size() : 1);
    PageWriter out(renderer, device);
    bool ok = true;
    auto add = [&](const QList<PageModel>& pages) {
        for (const PageModel& page : pages)
            if (!out.add(page, error))
                return false;
        return true;
    };
    switch (request.form) {
    case 0:
        ok = add(FormPages::form1094B(db.getCompanyInfo(request.employer),
                                      PrintedMarks::recipientCount(db, 0, request.employer)));
        break;
    case 1:
        ok = add(FormPages::form1094C(db.getCompanyALEInfo(request.employer),
                                      PrintedMarks::recipientCount(db, 1, request.employer)));
        break;
    case 4: {
        const CompanyGENInfo employer = db.getCompanyInfo(request.employer);
        for (int key : request.recipients) {
            if (progress.cancelled() || !ok)
                break;
            ok = add(FormPages::form1095B(employer, db.getGENRecipientInfo(key), db.getGENRecipientInfo1(key)));
            progress.advance();
        }
        break;
    }
    case 7: {
        const CompanyALEInfo employer = db.getCompanyALEInfo(request.employer);
        for (int key : request.recipients) {
            if (progress.cancelled() || !ok)
                break;
            ok = add(FormPages::form1095C(employer, db.getALERecipientInfo(key)));
            progress.advance();
        }
        break;
    }
    default:
        ok = false;
        if (error)
            *error = QStringLiteral("There is no printed form of that kind.");
    }
    if (!perRecipient && ok)
        progress.advance();
    const bool ended = out.finish();
    if (progress.cancelled()) {
        if (error)
            error->clear();
        return false;
    }
    if (ok && !ended) {
        ok = false;
        if (error)
            *error = QStringLiteral("The document of the forms could not be finished.");
    }
    if (ok && out.pages() == 0) {
        ok = false;
        if (error)
            *error = QStringLiteral("No form page was composed.");
    }
    return ok;
}

bool writePdf(CompanyDatabase& db, const Request& request, FormRenderer& renderer, const QString& pdfPath,
              fw::JobProgress& progress, QString* error)
{
    return FormRenderer::writePdfFile(pdfPath, title(request.form), [&](QPagedPaintDevice& device, QString* why) {
        return paint(db, request, renderer, device, progress, why);
    }, error);
}

} // namespace FormJob
