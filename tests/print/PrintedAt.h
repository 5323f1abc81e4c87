#pragma once
// The text printed at a layout entry of a document's first page, as
// pdftotext finds it there.

#include "print/FormRenderer.h"
#include "print/WX_FMT.h"
#include "tests/print/PdfTools.h"

namespace pdftools {

inline QString printedAt(const QString& pdf, int table, int entry)
{
    QList<WX_FMTVAL> dst;
    const WX_FMTVAL e = format().GetWXFmt(dst, table, true).at(entry);
    const QPointF at = PageGeometry::upright().map(e.pt().x(), e.pt().y());
    QString text;
    for (const Word& w : words(pdf))
        if (w.page == 1 && qAbs(w.xMin - at.x() - FormRenderer::Inset) < 2 && qAbs(w.yMin - at.y()) < 6)
            text = w.text;
    return text;
}

} // namespace pdftools
