#pragma once
// Paints form page models: the official blank page as background when it is
// installed, else the program's own substitute page, then every placed text
// fitted into its box. One painter path serves PDF documents, printers and
// images.

#include "platform/Failure.h"
#include "print/FormPages.h"
#include "records/FormKind.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

// How page-view points (800 x 612, the layout tables' space) land on the
// printed page. Landscape pages take the view as it is (clipped at 792);
// portrait pages (the 1094 transmittals) spread it over 612 x 792, so the
// positions measured over the stretched blank page fall where the unstretched
// page has them. Texts keep their size either way.
struct PageGeometry {
    bool portrait = false;
    qreal sx = 1, sy = 1;

    static PageGeometry landscape() { return {}; }
    static PageGeometry upright();
    QSizeF pageSize() const;
    QPointF map(qreal x, qreal y) const { return {x * sx, y * sy}; }
    qreal width(qreal w) const { return w * sx; }
};

class FormRenderer {
public:
    // Looks blank pages up in formsFolder.
    explicit FormRenderer(const QString& formsFolder = defaultFormsFolder());

    // The forms folder of the installation (resources/forms beside the
    // program; FENNOWICK_FORMS overrides it).
    static QString defaultFormsFolder();
    static QString blankPagePath(const QString& folder, const QString& name);

    // Where a blank page comes from: "<name>.pdf" holding one page; a file
    // of several pages under any page's name ("f1095c_1.pdf" holding the
    // whole form) or under the form's name ("f1095c.pdf"), page by page.
    struct BlankSource {
        QString path;   // empty: not installed, the substitute page is drawn
        int index = 0;  // page of the file, from 0
        bool portrait = false;
    };
    BlankSource blankSource(const QString& name);
    // Whether every official page of the pages is installed.
    bool officialPagesFor(const QList<PageModel>& pages);

    // A value fitted into a box of width points: at the normal size when it
    // fits, else shrunk (not below MinTextSize), and cut only when even the
    // smallest size is too wide, ending then with a cut mark ("\u2026"). The
    // text's width at size never passes width.
    struct Fitted {
        QString text;
        qreal size = 0;
    };
    static Fitted fit(const QString& text, qreal width);
    // The same in a box of width x height points: one line at the normal
    // size, else shrunk; only then more lines (as many as the height holds
    // at their size), each as large as will do, broken after blanks and
    // hyphens; only then inside words, with a hyphen added. Never below
    // MinTextSize: a value the box cannot hold so is cut with the mark on
    // its last line (cut is then true). Time grows with the box, not with
    // the value.
    struct FittedLines {
        QStringList lines;
        qreal size = 0;
        bool cut = false;
    };
    static FittedLines fitLines(const QString& text, qreal width, qreal height);
    // Where the fitted lines stand in a box's area (its room under the
    // caption): one line at usualTop, the top of a line of the normal size,
    // kept inside the area; several centred in its height.
    static QList<QRectF> lineRects(const FittedLines& f, const QRectF& area, qreal usualTop);
    // The lines of the smallest size a height holds (at least one).
    static int mostLines(qreal height);
    // The distance from one line of values to the next at size.
    static qreal lineStep(qreal size);
    static qreal textWidth(const QString& text, qreal size);
    // The device texts are measured on: 72 dots per inch, as every page is
    // painted, so a point of the layout is a unit of the measure.
    static QPaintDevice* measureDevice();
    static constexpr qreal TextSize = 8;
    static constexpr qreal MinTextSize = 6;
    static constexpr qreal Inset = 1; // between a box's edge and its value

    // The printed page's geometry and layout, on US Letter or on another
    // paper (points, held upright) the page is scaled onto.
    PageGeometry geometry(const PageModel& page);
    QPageLayout pageLayout(const PageModel& page, const QSizeF& paper = QSizeF(PageHeight, PageWidth));
    // The instruction pages of a statement: the official
    // pages' when installed, else as many as the program's own text needs;
    // none for a transmittal.
    int instructionPages(fw::FormKind form);

    // Writes the pages as a PDF document (pages written as they are made).
    // False, with the failure, when a blank page cannot be read or the file
    // cannot be written; no file is then left at the path.
    bool writePdf(const QList<PageModel>& pages, const QString& path, fw::Failure* failure);
    // A PDF file, owner-only, written whole or not at all: paint draws into
    // the writer (72 dots per inch); when it answers false, or the file
    // cannot be written, no file is left at path. A failure of the file
    // itself is about path (Failure::path), with the system's reason; one
    // paint met is about what it names (a blank page's file) or nothing.
    static bool writePdfFile(const QString& path, const QString& title,
                             const std::function<bool(QPagedPaintDevice&, fw::Failure*)>& paint,
                             fw::Failure* failure);
    // The page painted into an image of the printed page's size x scale.
    QImage renderImage(const PageModel& page, double scale, fw::Failure* failure);
    // Paints one page onto a painter set up in points. A blank page that
    // cannot be read fails about its own file.
    bool paint(QPainter& p, const PageModel& page, fw::Failure* failure);

    // Paint official backgrounds (off only to measure the cost of the texts).
    void setDrawBackgrounds(bool on) { m_backgrounds = on; }

    static constexpr int PageWidth = 792;
    static constexpr int PageHeight = 612;
    static constexpr int ViewWidth = 800;
    static constexpr int ViewHeight = 612;

private:
    struct Background {
        QImage image;
        bool portrait = false;
    };
    // The official page prepared as background; a null image when it is not
    // installed, or with the failure set when it is there but cannot be read.
    Background background(const QString& name, fw::Failure* failure);

    QString m_folder;
    bool m_backgrounds = true;
    QHash<QString, Background> m_cache;
    QHash<QString, BlankSource> m_sources;
};

// Streams pages onto a paged device (a PDF writer or a printer) set to 72
// dots per inch: each page is painted as it comes and nothing is kept, so
// memory does not grow with the page count.
class PageWriter {
public:
    // paper: points, held upright; each page is scaled whole onto a paper
    // other than US Letter, and centred.
    PageWriter(FormRenderer& renderer, QPagedPaintDevice& device,
               const QSizeF& paper = QSizeF(FormRenderer::PageHeight, FormRenderer::PageWidth));
    ~PageWriter();
    bool add(const PageModel& page, fw::Failure* failure);
    // Ends the document; false when the device failed.
    bool finish();
    int pages() const { return m_pages; }

private:
    FormRenderer& m_renderer;
    QPagedPaintDevice& m_device;
    QSizeF m_paper;
    QPainter* m_painter = nullptr;
    int m_pages = 0;
};

namespace BlankPages {
// The eleven blank pages by name.
const QStringList& names();
// The layout table of a page, -1 for a page without values.
int table(const QString& name);
// Whether the form is printed upright (the 1094 transmittals).
bool portraitForm(const QString& name);
} // namespace BlankPages
