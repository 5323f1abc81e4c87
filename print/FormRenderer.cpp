#include "print/FormRenderer.h"

#include "print/WX_FMT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
constexpr int Raster = 3;      // background drawn at three times the blank page's size
constexpr int ShiftLeft = 18;  // blank page moved left and up under the view
constexpr int ShiftUp = 12;
constexpr double TextSize = 8;

QFont valueFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(TextSize);
    return f;
}

void paintTexts(QPainter& p, const PageModel& page)
{
    p.setFont(valueFont());
    p.setPen(Qt::black);
    for (const PlacedText& t : page.texts) {
        if (t.text.isEmpty() || t.frame.width() <= 0 || t.frame.height() <= 0)
            continue;
        // A text field's inset; the value is cut at its frame's edge.
        const QRectF r = QRectF(t.frame).adjusted(2, 1, -2, 0);
        p.save();
        p.setClipRect(t.frame);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.text);
        p.restore();
    }
}
} // namespace

FormRenderer::FormRenderer(const QString& formsFolder) : m_folder(formsFolder) {}

QString FormRenderer::defaultFormsFolder()
{
    const QByteArray env = qgetenv("FENNOWICK_FORMS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/forms"));
}

QString FormRenderer::blankPagePath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

QImage FormRenderer::background(const QString& name, QString* error)
{
    const auto it = m_cache.constFind(name);
    if (it != m_cache.constEnd())
        return *it;
    const QString path = blankPagePath(m_folder, name);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The blank form page \"%1\" %2 (%3).").arg(name, why, path);
        return QImage();
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("was not found"));
    {
        // Only a file that starts as a PDF is handed to the PDF reader.
        QFile head(path);
        if (!head.open(QIODevice::ReadOnly) || !head.read(5).startsWith("%PDF-"))
            return fail(QStringLiteral("could not be read"));
    }
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None || doc.pageCount() < 1)
        return fail(QStringLiteral("could not be read"));
    const QSizeF media = doc.pagePointSize(0);
    const QSize size(qRound(media.width() * Raster), qRound(media.height() * Raster));
    if (size.isEmpty())
        return fail(QStringLiteral("could not be read"));
    const QImage rendered = doc.render(0, size);
    if (rendered.isNull())
        return fail(QStringLiteral("could not be drawn"));
    QImage bg(size, QImage::Format_RGB32);
    bg.fill(Qt::white);
    {
        QPainter p(&bg);
        p.drawImage(QPoint(-ShiftLeft * Raster, -ShiftUp * Raster), rendered);
    }
    m_cache.insert(name, bg);
    return bg;
}

bool FormRenderer::paint(QPainter& p, const PageModel& page, QString* error)
{
    if (m_backgrounds) {
        const QImage bg = background(page.blankPage, error);
        if (bg.isNull())
            return false;
        p.drawImage(QRectF(0, 0, ViewWidth, ViewHeight), bg);
    }
    paintTexts(p, page);
    return true;
}

bool FormRenderer::writePdf(const QList<PageModel>& pages, const QString& path, QString* error)
{
    // Every background first: a missing page stops the job before any file.
    if (m_backgrounds)
        for (const PageModel& page : pages)
            if (background(page.blankPage, error).isNull())
                return false;

    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The document could not be written (%1).").arg(path);
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Fennowick"));
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(PageHeight, PageWidth), QPageSize::Point),
                                         QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("The document could not be started (%1).").arg(path);
            file.cancelWriting();
            return false;
        }
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.setClipRect(QRect(0, 0, PageWidth, PageHeight));
            paint(painter, pages.at(i), error);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("The document could not be written (%1).").arg(path);
        return false;
    }
    return true;
}

QImage FormRenderer::renderImage(const PageModel& page, double scale, QString* error)
{
    QImage img(QSize(qRound(PageWidth * scale), qRound(PageHeight * scale)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    if (!paint(p, page, error))
        return QImage();
    return img;
}

// --- placeholder blank pages ----------------------------------------------------

namespace BlankPages {

const QStringList& names()
{
    static const QStringList n{QStringLiteral("f1094b"),   QStringLiteral("f1094c_1"), QStringLiteral("f1094c_2"),
                               QStringLiteral("f1094c_3"), QStringLiteral("f1095b_1"), QStringLiteral("f1095b_2"),
                               QStringLiteral("f1095b_3"), QStringLiteral("f1095c_1"), QStringLiteral("f1095c_2"),
                               QStringLiteral("f1095c_3"), QStringLiteral("f1095c_4")};
    return n;
}

int table(const QString& name)
{
    static const QHash<QString, int> t{{QStringLiteral("f1094b"), 0},   {QStringLiteral("f1094c_1"), 1},
                                       {QStringLiteral("f1094c_2"), 2}, {QStringLiteral("f1094c_3"), 3},
                                       {QStringLiteral("f1095b_1"), 4}, {QStringLiteral("f1095b_3"), 5},
                                       {QStringLiteral("f1095c_1"), 6}, {QStringLiteral("f1095c_3"), 7}};
    return t.value(name, -1);
}

QString title(const QString& name)
{
    static const QHash<QString, QString> t{
        {QStringLiteral("f1094b"), QStringLiteral("Form 1094-B")},
        {QStringLiteral("f1094c_1"), QStringLiteral("Form 1094-C, page 1")},
        {QStringLiteral("f1094c_2"), QStringLiteral("Form 1094-C, page 2")},
        {QStringLiteral("f1094c_3"), QStringLiteral("Form 1094-C, page 3")},
        {QStringLiteral("f1095b_1"), QStringLiteral("Form 1095-B, page 1")},
        {QStringLiteral("f1095b_2"), QStringLiteral("Form 1095-B, page 2 (instructions)")},
        {QStringLiteral("f1095b_3"), QStringLiteral("Form 1095-B, continuation sheet")},
        {QStringLiteral("f1095c_1"), QStringLiteral("Form 1095-C, page 1")},
        {QStringLiteral("f1095c_2"), QStringLiteral("Form 1095-C, page 2 (instructions)")},
        {QStringLiteral("f1095c_3"), QStringLiteral("Form 1095-C, page 3 (covered individuals)")},
        {QStringLiteral("f1095c_4"), QStringLiteral("Form 1095-C, page 4 (instructions)")}};
    return t.value(name);
}

bool writePlaceholder(const QString& name, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Fennowick"));
        writer.setTitle(title(name));
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(FormRenderer::PageHeight, FormRenderer::PageWidth),
                                                   QPageSize::Point),
                                         QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter p;
        if (!p.begin(&writer))
            return false;
        QFont f(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(14);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(ShiftLeft + 18, ShiftUp + 8, 500, 22), Qt::AlignLeft | Qt::AlignVCenter, title(name));
        f.setPointSizeF(7);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRectF(ShiftLeft + 18, 590, 740, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Placeholder page drawn by Fennowick 1095: place the official page \"%1.pdf\" in "
                                  "the forms folder to print on it.").arg(name));
        const int t = table(name);
        if (t >= 0) {
            QList<WX_FMTVAL> none;
            const QList<WX_FMTVAL> entries = format().GetWXFmt(none, t, true);
            // A view point (x, y) lies on the blank page at (x * 792 / 800 + 18, y + 12).
            const double sx = double(FormRenderer::PageWidth) / FormRenderer::ViewWidth;
            QPen pen(QColor(120, 120, 120));
            pen.setWidthF(0.4);
            p.setPen(pen);
            QFont small = f;
            small.setPointSizeF(4);
            p.setFont(small);
            for (int i = 0; i < entries.size(); ++i) {
                const WX_FMTVAL& e = entries.at(i);
                // Frames are wider than the form's boxes and overlap; each box
                // ends where the next value on its line begins.
                int width = e.width();
                for (const WX_FMTVAL& o : entries)
                    if (qAbs(o.pt().y() - e.pt().y()) < 12 && o.pt().x() > e.pt().x())
                        width = qMin(width, o.pt().x() - e.pt().x() - 2);
                const QRectF box(e.pt().x() * sx + ShiftLeft, e.pt().y() + ShiftUp, width * sx,
                                 e.height() * 20);
                p.drawRect(box);
                p.drawText(box.adjusted(1, 0, -1, -1), Qt::AlignRight | Qt::AlignBottom, QString::number(i));
            }
        }
        p.end();
    }
    return file.commit();
}

} // namespace BlankPages
