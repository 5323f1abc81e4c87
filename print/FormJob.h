#pragma once
// The core of a form print job, without windows: reads one record at a time,
// builds its pages and paints them at once onto a PDF writer or a printer,
// so memory does not grow with the page count. One progress step per
// record; Cancel is checked between records.

#include <QList>
#include <QString>

class CompanyDatabase;
class FormRenderer;
class QPagedPaintDevice;
namespace fw {
class JobProgress;
}

namespace FormJob {

// What one job prints: form 0 (1094-B), 1 (1094-C), 4 (1095-B) or 7
// (1095-C) of the employer and, for 4 and 7, of the recipients.
struct Request {
    int form = -1;
    int employer = -1;
    QList<int> recipients;
};

QString title(int form);

// Paints the job's pages onto a device set to 72 dots per inch. False when
// cancelled (error left empty) or failed (error says why).
bool paint(CompanyDatabase& db, const Request& request, FormRenderer& renderer, QPagedPaintDevice& device,
           fw::JobProgress& progress, QString* error);

// The same into a PDF file, owner-only, written whole or not at all: on
// Cancel or failure no file is left at pdfPath.
bool writePdf(CompanyDatabase& db, const Request& request, FormRenderer& renderer, const QString& pdfPath,
              fw::JobProgress& progress, QString* error);

} // namespace FormJob
