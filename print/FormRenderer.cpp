#include "print/FormRenderer.h"

#include "platform/CheckedFile.h"

#include "print/SubstitutePages.h"
#include "print/WX_FMT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <cmath>

namespace {
constexpr int Raster = 3;      // background drawn at three times the blank page's size
constexpr int ShiftLeft = 18;  // blank page moved left and up under the view
constexpr int ShiftUp = 12;

QFont valueFont(qreal size)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(size);
    return f;
}


bool startsAsPdf(const QString& path)
{
    QFile head(path);
    return head.open(QIODevice::ReadOnly) && head.read(5).startsWith("%PDF-");
}

// The page's number within its form: "f1095c_3" is page 3, "f1094b" page 1.
int pageNumber(const QString& name)
{
    const int bar = name.lastIndexOf(QLatin1Char('_'));
    return bar < 0 ? 1 : name.mid(bar + 1).toInt();
}
QString formName(const QString& name)
{
    const int bar = name.lastIndexOf(QLatin1Char('_'));
    return bar < 0 ? name : name.left(bar);
}

void paintTexts(QPainter& p, const PageModel& page, const PageGeometry& g)
{
    p.setPen(Qt::black);
    qreal current = -1;
    for (const PlacedText& t : page.texts) {
        if (t.text.isEmpty() || t.box <= 0 || t.frame.height() <= 0)
            continue;
        const FormRenderer::FittedLines f =
            FormRenderer::fitLines(t.text, g.width(t.box) - 2 * FormRenderer::Inset, t.lines);
        if (f.lines.isEmpty())
            continue;
        if (f.size != current) {
            p.setFont(valueFont(f.size));
            current = f.size;
        }
        const QPointF at = g.map(t.frame.x(), t.frame.y());
        // Several lines stand centred on where one line of the normal size
        // would, so that a block of smaller ones keeps to the box's height.
        const qreal step = FormRenderer::lineStep(f.size);
        const qreal full = FormRenderer::lineStep(FormRenderer::TextSize);
        qreal y = f.lines.size() == 1 ? at.y() + 1 : at.y() + 1 + (full - f.lines.size() * step) / 2;
        for (const QString& line : f.lines) {
            p.drawText(QRectF(at.x() + FormRenderer::Inset, y, g.width(t.box), 20),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, line);
            y += step;
        }
    }
}
} // namespace

// Texts are measured on a device of 72 dots per inch, the resolution every
// page is painted at, so a point of the layout is a unit of the measure.
QPaintDevice* FormRenderer::measureDevice()
{
    thread_local QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return &device;
}

PageGeometry PageGeometry::upright()
{
    PageGeometry g;
    g.portrait = true;
    g.sx = qreal(FormRenderer::PageHeight) / FormRenderer::ViewWidth;
    g.sy = qreal(FormRenderer::PageWidth) / FormRenderer::ViewHeight;
    return g;
}

QSizeF PageGeometry::pageSize() const
{
    return portrait ? QSizeF(FormRenderer::PageHeight, FormRenderer::PageWidth)
                    : QSizeF(FormRenderer::PageWidth, FormRenderer::PageHeight);
}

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

FormRenderer::BlankSource FormRenderer::blankSource(const QString& name)
{
    const auto known = m_sources.constFind(name);
    if (known != m_sources.constEnd())
        return *known;
    BlankSource found;
    const int n = pageNumber(name);
    const QString form = formName(name);
    // The page's own file first; then the whole form put in place under its
    // name or under any of its pages' names.
    QStringList candidates{blankPagePath(m_folder, name), blankPagePath(m_folder, form)};
    for (const QString& other : BlankPages::names())
        if (other != name && formName(other) == form)
            candidates << blankPagePath(m_folder, other);
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        QPdfDocument doc;
        if (!startsAsPdf(path) || doc.load(path) != QPdfDocument::Error::None || doc.pageCount() < 1) {
            if (path == candidates.first()) { // the page's own file is there but unreadable: told
                found.path = path;
                found.index = -1;
                break;
            }
            continue;
        }
        int index = -1;
        if (doc.pageCount() >= n && (doc.pageCount() > 1 || n == 1))
            index = n - 1;
        else if (path == candidates.first() && doc.pageCount() == 1)
            index = 0;
        if (index < 0)
            continue;
        const QSizeF size = doc.pagePointSize(index);
        found.path = path;
        found.index = index;
        found.portrait = size.height() > size.width();
        break;
    }
    m_sources.insert(name, found);
    return found;
}

bool FormRenderer::officialPagesFor(const QList<PageModel>& pages)
{
    for (const PageModel& p : pages)
        if (blankSource(p.blankPage).path.isEmpty())
            return false;
    return true;
}

qreal FormRenderer::textWidth(const QString& text, qreal size)
{
    return QFontMetricsF(valueFont(size), measureDevice()).horizontalAdvance(text);
}

FormRenderer::Fitted FormRenderer::fit(const QString& text, qreal width)
{
    if (width <= 0)
        return {};
    const qreal full = textWidth(text, TextSize);
    if (full <= width)
        return {text, TextSize};
    // Shrink in quarter points from the proportional guess.
    qreal size = qMax(MinTextSize, std::floor(TextSize * width / full * 4) / 4);
    while (size > MinTextSize && textWidth(text, size) > width)
        size = qMax(MinTextSize, size - 0.25);
    if (textWidth(text, size) <= width)
        return {text, size};
    // Even the smallest size is too wide: the longest beginning that fits
    // with the cut mark after it, so the reader sees that the value goes on.
    const QString mark = QStringLiteral("\u2026");
    int lo = 0, hi = int(text.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (textWidth(FormValues::cut(text, mid) + mark, MinTextSize) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (textWidth(mark, MinTextSize) > width)
        return {QString(), MinTextSize};
    return {FormValues::cut(text, lo) + mark, MinTextSize};
}

qreal FormRenderer::lineStep(qreal size)
{
    return QFontMetricsF(valueFont(size), measureDevice()).height();
}

namespace {

// Where a line may end: after a blank or a hyphen.
bool breakAfter(QChar c) { return c == u' ' || c == u'-'; }

// The longest beginning of text from `from` no wider than width.
QString longestFit(const QFontMetricsF& m, const QString& text, qsizetype from, qreal width)
{
    const QString rest = text.mid(from);
    qsizetype lo = 0, hi = rest.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(FormValues::cut(rest, int(mid))) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return FormValues::cut(rest, int(lo));
}

// The text in lines no wider than width at size: each line as long as fits,
// ending after a blank or a hyphen when one is in it (else inside a word);
// blanks at a break are dropped. Empty when more than most lines are needed.
QStringList wrap(const QString& text, qreal width, qreal size, int most)
{
    const QFontMetricsF m(valueFont(size), FormRenderer::measureDevice());
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        while (from < text.size() && text.at(from) == u' ')
            ++from;
        if (from >= text.size())
            break;
        if (lines.size() == most)
            return {};
        QString line = longestFit(m, text, from, width);
        if (line.isEmpty())
            return {};
        if (from + line.size() < text.size()) {
            qsizetype end = line.size();
            while (end > 0 && !breakAfter(line.at(end - 1)))
                --end;
            if (end > 0)
                line.truncate(end);
        }
        from += line.size();
        lines << line.trimmed();
    }
    return lines;
}

} // namespace

FormRenderer::FittedLines FormRenderer::fitLines(const QString& text, qreal width, int most)
{
    // One line, shrunk if need be; then more lines, the largest size first.
    const Fitted one = fit(text, width);
    if (one.text == text || most <= 1)
        return {one.text.isEmpty() ? QStringList() : QStringList{one.text}, one.size};
    for (int n = 2; n <= most; ++n)
        for (qreal size = TextSize; size >= MinTextSize; size -= 0.25) {
            const QStringList lines = wrap(text, width, size, n);
            if (!lines.isEmpty())
                return {lines, size};
        }
    // A narrow box (a middle name's) still has the height of its lines at
    // the normal size: smaller still, with as many lines as fill that
    // height, before anything is cut.
    const qreal height = most * lineStep(TextSize);
    for (qreal size = MinTextSize - 0.25; size >= SmallestTextSize; size -= 0.25) {
        const QStringList lines = wrap(text, width, size, int(height / lineStep(size)));
        if (!lines.isEmpty())
            return {lines, size};
    }
    // Even the most lines at the smallest size are too few: all but the last
    // line as full as they go, the last cut with the mark.
    QStringList lines;
    const QFontMetricsF m(valueFont(MinTextSize), measureDevice());
    qsizetype from = 0;
    for (int n = 1; n < most && from < text.size(); ++n) {
        const QString line = longestFit(m, text, from, width);
        if (line.isEmpty())
            break;
        lines << line;
        from += line.size();
    }
    const Fitted last = fit(text.mid(from), width);
    if (!last.text.isEmpty())
        lines << last.text;
    return {lines, MinTextSize};
}

FormRenderer::Background FormRenderer::background(const QString& name, QString* error)
{
    const auto it = m_cache.constFind(name);
    if (it != m_cache.constEnd())
        return *it;
    const BlankSource src = blankSource(name);
    if (src.path.isEmpty())
        return {};
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The blank form page \"%1\" %2 (%3).").arg(name, why, src.path);
        return Background();
    };
    QPdfDocument doc;
    if (src.index < 0 || doc.load(src.path) != QPdfDocument::Error::None || doc.pageCount() <= src.index)
        return fail(QStringLiteral("could not be read"));
    const QSizeF media = doc.pagePointSize(src.index);
    const QSize size(qRound(media.width() * Raster), qRound(media.height() * Raster));
    if (size.isEmpty())
        return fail(QStringLiteral("could not be read"));
    const QImage rendered = doc.render(src.index, size);
    if (rendered.isNull())
        return fail(QStringLiteral("could not be drawn"));
    Background bg{QImage(size, QImage::Format_RGB32), src.portrait};
    bg.image.fill(Qt::white);
    {
        QPainter p(&bg.image);
        p.drawImage(QPoint(-ShiftLeft * Raster, -ShiftUp * Raster), rendered);
    }
    m_cache.insert(name, bg);
    return bg;
}

PageGeometry FormRenderer::geometry(const PageModel& page)
{
    const BlankSource src = blankSource(page.blankPage);
    const bool portrait = src.path.isEmpty() ? BlankPages::portraitForm(page.blankPage) : src.portrait;
    return portrait ? PageGeometry::upright() : PageGeometry::landscape();
}

QPageLayout FormRenderer::pageLayout(const PageModel& page, const QSizeF& paper)
{
    const PageGeometry g = geometry(page);
    // The size is given upright; the orientation turns it.
    return QPageLayout(QPageSize(paper, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       g.portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

int FormRenderer::instructionPages(fw::FormKind form)
{
    if (!fw::isStatement(form))
        return 0;
    const bool ale = fw::familyOf(form) == fw::FormFamily::ALE;
    const QStringList names = ale ? QStringList{QStringLiteral("f1095c_2"), QStringLiteral("f1095c_4")}
                                  : QStringList{QStringLiteral("f1095b_2")};
    QList<PageModel> official;
    for (const QString& name : names) {
        PageModel p;
        p.blankPage = name;
        official << p;
    }
    if (officialPagesFor(official))
        return int(official.size());
    return SubstitutePages::instructionPageCount(ale);
}

bool FormRenderer::paint(QPainter& p, const PageModel& page, QString* error)
{
    const PageGeometry g = geometry(page);
    QString why;
    const Background bg = m_backgrounds ? background(page.blankPage, &why) : Background();
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), g.pageSize()));
    if (!bg.image.isNull()) {
        // Landscape: stretched over the view as the positions were measured;
        // portrait: the page as it is, the positions spread to meet it.
        p.drawImage(g.portrait ? QRectF(QPointF(0, 0), g.pageSize()) : QRectF(0, 0, ViewWidth, ViewHeight),
                    bg.image);
    } else if (m_backgrounds) {
        SubstitutePages::paint(p, page, g);
    }
    paintTexts(p, page, g);
    p.restore();
    return true;
}

bool FormRenderer::writePdfFile(const QString& path, const QString& title,
                                const std::function<bool(QPagedPaintDevice&, QString*)>& paint, QString* error)
{
    fw::CheckedFile file(path);
    if (!file.open()) {
        if (error)
            *error = file.failure();
        return false;
    }
    bool ok;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Fennowick"));
        writer.setTitle(title);
        writer.setResolution(72);
        ok = paint(writer, error);
    }
    // A write the disk refused is the reason, whatever the painter made of it.
    if (file.failed() || (ok && !file.commit())) {
        if (error)
            *error = file.failure();
        return false;
    }
    if (!ok) {
        file.cancel();
        return false;
    }
    return true;
}

bool FormRenderer::writePdf(const QList<PageModel>& pages, const QString& path, QString* error)
{
    return writePdfFile(path, QString(), [&](QPagedPaintDevice& device, QString* why) {
        PageWriter out(*this, device);
        for (const PageModel& page : pages)
            if (!out.add(page, why))
                return false;
        if (!out.finish()) {
            if (why)
                *why = QStringLiteral("The document could not be finished (%1).").arg(path);
            return false;
        }
        return true;
    }, error);
}

QImage FormRenderer::renderImage(const PageModel& page, double scale, QString* error)
{
    const QSizeF size = geometry(page).pageSize();
    QImage img(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_RGB32);
    // 72 dots per inch, as every page is painted, scaled by the painter.
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    if (!paint(p, page, error))
        return QImage();
    return img;
}

// --- streaming ------------------------------------------------------------------

PageWriter::PageWriter(FormRenderer& renderer, QPagedPaintDevice& device, const QSizeF& paper)
    : m_renderer(renderer), m_device(device), m_paper(paper)
{
}

PageWriter::~PageWriter() { finish(); }

bool PageWriter::add(const PageModel& page, QString* error)
{
    const QPageLayout layout = m_renderer.pageLayout(page, m_paper);
    if (!m_painter) {
        m_device.setPageLayout(layout);
        m_painter = new QPainter;
        if (!m_painter->begin(&m_device)) {
            if (error)
                *error = QStringLiteral("The document could not be started.");
            delete m_painter;
            m_painter = nullptr;
            return false;
        }
    } else {
        if (!m_device.pageLayout().isEquivalentTo(layout))
            m_device.setPageLayout(layout);
        if (!m_device.newPage()) {
            if (error)
                *error = QStringLiteral("A further page could not be started.");
            return false;
        }
    }
    // The page as composed on US Letter, scaled whole onto the paper and
    // centred; still vectors.
    const QSizeF letter = m_renderer.geometry(page).pageSize();
    const QSizeF sheet = layout.fullRect(QPageLayout::Point).size();
    const qreal scale = std::min(sheet.width() / letter.width(), sheet.height() / letter.height());
    const bool scaled = std::abs(scale - 1) > 0.002;
    if (scaled) {
        m_painter->save();
        m_painter->translate((sheet.width() - letter.width() * scale) / 2,
                             (sheet.height() - letter.height() * scale) / 2);
        m_painter->scale(scale, scale);
    }
    const bool painted = m_renderer.paint(*m_painter, page, error);
    if (scaled)
        m_painter->restore();
    if (!painted)
        return false;
    ++m_pages;
    return true;
}

bool PageWriter::finish()
{
    if (!m_painter)
        return true;
    const bool ok = m_painter->end();
    delete m_painter;
    m_painter = nullptr;
    return ok;
}

// --- the blank pages -------------------------------------------------------------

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

bool portraitForm(const QString& name) { return name.startsWith(QLatin1String("f1094")); }

} // namespace BlankPages
