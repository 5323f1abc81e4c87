#pragma once
// Paints form page models: the blank page as background (rendered at three
// times its size, moved 18 points left and 12 up, stretched over the 800 x
// 612 page view) and every placed text as plain text in its frame. One
// painter path serves the PDF document and images.

#include "print/FormPages.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

class FormRenderer {
public:
    // Looks blank pages up as <formsFolder>/<name>.pdf.
    explicit FormRenderer(const QString& formsFolder = defaultFormsFolder());

    // The forms folder of the installation (resources/forms beside the
    // program; FENNOWICK_FORMS overrides it).
    static QString defaultFormsFolder();
    static QString blankPagePath(const QString& folder, const QString& name);

    // Writes the pages as a PDF document of 792 x 612-point landscape pages.
    // False, with error naming the blank page or the file, when a blank page
    // cannot be found or read or the file cannot be written; no file is then
    // left at the path.
    bool writePdf(const QList<PageModel>& pages, const QString& path, QString* error);
    // The page painted into an image of the printed page's size x scale.
    QImage renderImage(const PageModel& page, double scale, QString* error);

    // Paint backgrounds (off only to measure the cost of the texts alone).
    void setDrawBackgrounds(bool on) { m_backgrounds = on; }

    // The blank page prepared as background, or a null image with error.
    QImage background(const QString& name, QString* error);

    static constexpr int PageWidth = 792;
    static constexpr int PageHeight = 612;
    static constexpr int ViewWidth = 800;
    static constexpr int ViewHeight = 612;

private:
    bool paint(QPainter& p, const PageModel& page, QString* error);

    QString m_folder;
    bool m_backgrounds = true;
    QHash<QString, QImage> m_cache;
};

// Placeholder blank pages the program draws itself: the page's title and a
// thin box at every layout entry, mapped back through the background
// transform so a printed page shows whether each value sits in its box.
namespace BlankPages {
// The eleven blank pages by name.
const QStringList& names();
// Title shown on a placeholder page.
QString title(const QString& name);
// The layout table of a page, -1 for a page without values.
int table(const QString& name);
// Writes the placeholder page as a one-page PDF; false when it cannot.
bool writePlaceholder(const QString& name, const QString& path);
} // namespace BlankPages
