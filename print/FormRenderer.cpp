#include "print/FormRenderer.h"

#include "platform/CheckedFile.h"
#include "platform/fonts/ProgramFonts.h"

#include "print/SubstitutePages.h"
#include "print/FormPages.h"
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

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int Raster = 3;      // background drawn at three times the blank page's size
constexpr int ShiftLeft = 18;  // blank page moved left and up under the view
constexpr int ShiftUp = 12;

// Values are set in the program's own sans, so that they fit their boxes
// alike on every computer.
QFont valueFont(qreal size) { return fw::fonts::sans(size); }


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
    const QList<QRectF> areas = SubstitutePages::valueAreas(page);
    qreal current = -1;
    for (const PlacedText& t : page.texts) {
        if (t.text.isEmpty() || t.box <= 0 || t.frame.height() <= 0)
            continue;
        // The value's room: its box's area (the frame's width and one line
        // for an entry no page draws a box for).
        QRectF area = t.entry >= 0 && t.entry < areas.size()
                          ? areas.at(t.entry)
                          : QRectF(t.frame.x(), t.frame.y(), t.box, FormRenderer::lineStep(FormRenderer::TextSize) + 1);
        const QPointF topLeft = g.map(area.left(), area.top());
        const QPointF bottomRight = g.map(area.right(), area.bottom());
        area = QRectF(topLeft, bottomRight);
        // Only the program's sans: a character it lacks prints as "?" (the
        // job names such values before the document is kept).
        const FormRenderer::FittedLines f = FormRenderer::fitLines(fw::fonts::sansDrawable(t.text),
                                                                   area.width() - 2 * FormRenderer::Inset, area.height());
        if (f.lines.isEmpty())
            continue;
        if (f.size != current) {
            p.setFont(valueFont(f.size));
            current = f.size;
        }
        const QList<QRectF> rects = FormRenderer::lineRects(f, area, g.map(t.frame.x(), t.frame.y()).y() + 1);
        for (qsizetype i = 0; i < f.lines.size(); ++i)
            p.drawText(rects.at(i), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                       f.lines.at(i));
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

namespace {

// The most characters lines of width points can show at the smallest size:
// no glyph the values print is narrower than a point there. A longer value
// is cut to this before it is measured, so fitting takes time in proportion
// to the box, not to the value.
qsizetype showable(qreal width, int lines)
{
    return qsizetype(std::ceil(qMax<qreal>(width, 0))) * qMax(1, lines) + 2 * qMax(1, lines) + 2;
}

// The cut mark after the longest beginning of text that fits width at size.
QString cutWithMark(const QString& text, qreal width, qreal size)
{
    const QString mark = QStringLiteral("\u2026");
    const QFontMetricsF m(valueFont(size), FormRenderer::measureDevice());
    if (m.horizontalAdvance(mark) > width)
        return {};
    int lo = 0, hi = int(qMin(text.size(), showable(width, 1)));
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(FormValues::cut(text, mid) + mark) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return FormValues::cut(text, lo) + mark;
}

} // namespace

FormRenderer::Fitted FormRenderer::fit(const QString& whole, qreal width)
{
    if (width <= 0)
        return {};
    const qsizetype most = showable(width, 1);
    if (whole.size() > most)
        return {cutWithMark(whole, width, MinTextSize), MinTextSize};
    const QString& text = whole;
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
    return {cutWithMark(text, width, MinTextSize), MinTextSize};
}

qreal FormRenderer::lineStep(qreal size)
{
    return QFontMetricsF(valueFont(size), measureDevice()).height();
}

int FormRenderer::mostLines(qreal height)
{
    return qMax(1, int(std::floor(height / lineStep(MinTextSize) + 1e-6)));
}

namespace {

// Where a line may end: after a blank or a hyphen.
bool breakAfter(QChar c) { return c == u' ' || c == u'-'; }

// The longest beginning of text from `from` no wider than width (with
// `tail` after it, when given).
qsizetype longestFit(const QFontMetricsF& m, const QString& text, qsizetype from, qreal width,
                     const QString& tail = QString())
{
    qsizetype lo = 0, hi = qMin(text.size() - from, showable(width, 1));
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(FormValues::cut(text.mid(from, mid), int(mid)) + tail) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return FormValues::cut(text.mid(from, lo), int(lo)).size();
}

// The next line of text from `from` (blanks before it skipped), no wider
// than width: ending after a blank or a hyphen; only where a word is wider
// than the line, and only when `inWord` allows it, inside the word with a
// hyphen added. Answers where the text goes on, or -1 when no line can be
// made.
qsizetype nextLine(const QFontMetricsF& m, const QString& text, qsizetype from, qreal width, bool inWord,
                   QString* line)
{
    while (from < text.size() && text.at(from) == u' ')
        ++from;
    const qsizetype fits = longestFit(m, text, from, width);
    if (fits == 0)
        return -1;
    if (from + fits >= text.size()) {
        *line = text.mid(from).trimmed();
        return text.size();
    }
    // The last break in what fits, or a blank right after it. Once words
    // must be broken anyway, a break that would leave most of the line
    // empty gives way to one inside the word.
    qsizetype end = text.at(from + fits) == u' ' ? fits : 0;
    for (qsizetype k = fits; end == 0 && k > 0; --k)
        if (breakAfter(text.at(from + k - 1)))
            end = k;
    if (end > 0 && (!inWord || 2 * end >= fits)) {
        *line = text.mid(from, end).trimmed();
        return from + end;
    }
    if (!inWord)
        return -1;
    const qsizetype part = longestFit(m, text, from, width, QStringLiteral("-"));
    if (part == 0)
        return -1;
    *line = text.mid(from, part) + u'-';
    return from + part;
}

bool onlyBlanks(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (text.at(i) != u' ')
            return false;
    return true;
}

// The text in at most `most` lines at size, as nextLine makes them; empty
// when the lines are too few.
QStringList wrap(const QString& text, qreal width, qreal size, int most, bool inWord)
{
    const QFontMetricsF m(valueFont(size), FormRenderer::measureDevice());
    QStringList lines;
    qsizetype from = 0;
    while (!onlyBlanks(text, from)) {
        QString line;
        if (lines.size() == most || (from = nextLine(m, text, from, width, inWord, &line)) < 0)
            return {};
        lines << line;
    }
    return lines;
}

} // namespace

FormRenderer::FittedLines FormRenderer::fitLines(const QString& whole, qreal width, qreal height)
{
    if (width <= 0 || whole.isEmpty())
        return {};
    const int most = mostLines(height);
    // Only what the lines could ever show is measured.
    const bool tooLong = whole.size() > showable(width, most);
    const QString text = tooLong ? whole.left(showable(width, most)) : whole;
    if (!tooLong) {
        // One line, shrunk if need be; then more lines, the largest size
        // first, broken between words; only then inside words.
        const Fitted one = fit(text, width);
        if (one.text == text)
            return {{one.text}, one.size, false};
        for (bool inWord : {false, true})
            for (int n = 2; n <= most; ++n)
                for (qreal size = TextSize; size >= MinTextSize; size -= 0.25) {
                    if (n * lineStep(size) > height + 1e-6)
                        continue;
                    const QStringList lines = wrap(text, width, size, n, inWord);
                    if (!lines.isEmpty())
                        return {lines, size, false};
                }
    }
    // More than the box can hold legibly: as many full lines as it has at
    // the smallest size, the last cut with the mark.
    const QFontMetricsF m(valueFont(MinTextSize), measureDevice());
    QStringList lines;
    qsizetype from = 0;
    for (int n = 1; n < most && !onlyBlanks(text, from); ++n) {
        QString line;
        const qsizetype next = nextLine(m, text, from, width, true, &line);
        if (next < 0)
            break;
        lines << line;
        from = next;
    }
    const QString last = cutWithMark(text.mid(from).trimmed(), width, MinTextSize);
    if (!last.isEmpty())
        lines << last;
    return {lines, MinTextSize, true};
}

QList<QRectF> FormRenderer::lineRects(const FittedLines& f, const QRectF& area, qreal usualTop)
{
    QList<QRectF> out;
    const qreal step = lineStep(f.size);
    const qreal block = f.lines.size() * step;
    // One line where a value of the normal size stands, kept inside the
    // box; several centred in the box's height, under its caption.
    qreal top = f.lines.size() == 1 ? qBound(area.top(), usualTop, qMax(area.top(), area.bottom() - step))
                                    : area.top() + qMax<qreal>(0, (area.height() - block) / 2);
    for (qsizetype i = 0; i < f.lines.size(); ++i) {
        out << QRectF(area.left() + Inset, top, area.width() - 2 * Inset, step);
        top += step;
    }
    return out;
}

FormRenderer::Background FormRenderer::background(const QString& name, fw::Failure* failure)
{
    const auto it = m_cache.constFind(name);
    if (it != m_cache.constEnd())
        return *it;
    const BlankSource src = blankSource(name);
    if (src.path.isEmpty())
        return {};
    // About the blank page's own file: one the system would not open is
    // told by its reason, one that opened but is no page as damaged.
    auto fail = [&](const QString& why, int err = 0) {
        if (failure) {
            *failure = fw::Failure::of(err ? fw::reasonOfErrno(err) : fw::Failure::Reason::Damaged,
                                       QStringLiteral("The blank form page \"%1\" %2 (%3).").arg(name, why, src.path),
                                       src.path);
            failure->systemErrno = err;
        }
        return Background();
    };
    if (const int fd = ::open(QFile::encodeName(src.path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0)
        ::close(fd);
    else
        return fail(QStringLiteral("could not be read"), errno);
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

bool FormRenderer::paint(QPainter& p, const PageModel& page, fw::Failure* failure)
{
    const PageGeometry g = geometry(page);
    fw::Failure why;
    const Background bg = m_backgrounds ? background(page.blankPage, &why) : Background();
    if (why) {
        if (failure)
            *failure = why;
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
                                const std::function<bool(QPagedPaintDevice&, fw::Failure*)>& paint,
                                fw::Failure* failure)
{
    fw::CheckedFile file(path);
    if (!file.open()) {
        if (failure)
            *failure = file.asFailure();
        return false;
    }
    bool ok;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Fennowick"));
        writer.setTitle(title);
        writer.setResolution(72);
        ok = paint(writer, failure);
    }
    // A write the disk refused is the reason, whatever the painter made of it.
    if (file.failed() || (ok && !file.commit())) {
        if (failure)
            *failure = file.asFailure();
        return false;
    }
    if (!ok) {
        file.cancel();
        return false;
    }
    return true;
}

bool FormRenderer::writePdf(const QList<PageModel>& pages, const QString& path, fw::Failure* failure)
{
    return writePdfFile(path, QString(), [&](QPagedPaintDevice& device, fw::Failure* why) {
        PageWriter out(*this, device);
        for (const PageModel& page : pages)
            if (!out.add(page, why))
                return false;
        if (!out.finish()) {
            if (why)
                *why = fw::Failure::of(fw::Failure::Reason::Other,
                                       QStringLiteral("The document could not be finished (%1).").arg(path));
            return false;
        }
        return true;
    }, failure);
}

QImage FormRenderer::renderImage(const PageModel& page, double scale, fw::Failure* failure)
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
    if (!paint(p, page, failure))
        return QImage();
    return img;
}

// --- streaming ------------------------------------------------------------------

PageWriter::PageWriter(FormRenderer& renderer, QPagedPaintDevice& device, const QSizeF& paper)
    : m_renderer(renderer), m_device(device), m_paper(paper)
{
}

PageWriter::~PageWriter() { finish(); }

bool PageWriter::add(const PageModel& page, fw::Failure* failure)
{
    const QPageLayout layout = m_renderer.pageLayout(page, m_paper);
    if (!m_painter) {
        m_device.setPageLayout(layout);
        m_painter = new QPainter;
        if (!m_painter->begin(&m_device)) {
            if (failure)
                *failure = fw::Failure::of(fw::Failure::Reason::Other, QStringLiteral("The document could not be started."));
            delete m_painter;
            m_painter = nullptr;
            return false;
        }
    } else {
        if (!m_device.pageLayout().isEquivalentTo(layout))
            m_device.setPageLayout(layout);
        if (!m_device.newPage()) {
            if (failure)
                *failure = fw::Failure::of(fw::Failure::Reason::Other,
                                           QStringLiteral("A further page could not be started."));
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
    const bool painted = m_renderer.paint(*m_painter, page, failure);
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
