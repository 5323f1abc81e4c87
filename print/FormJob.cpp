#include "print/FormJob.h"
#include "storage/sqlite/Sqlite.h"

#include "platform/JobProgress.h"
#include "platform/fonts/ProgramFonts.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "print/SubstitutePages.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/PaperStatements.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPdfWriter>

#include <algorithm>
#include <limits>
#include <functional>

namespace FormJob {

QString title(fw::FormKind form) { return fw::formTitle(form); }

namespace {

bool perRecipient(fw::FormKind form) { return fw::isStatement(form); }

// The pages of the job's i-th record (the transmittal for 0 and 1). A read
// that fails would compose a blank form, or a transmittal counting no
// statements, as if read: every read of the job is watched (failure()).
class Records {
public:
    Records(CompanyDatabase& db, const Request& r, FormRenderer& renderer)
        : m_db(db), m_request(r), m_watch(db.db())
    {
        m_instructions = renderer.instructionPages(r.form);
        const fw::FormFamily family = fw::familyOf(r.form);
        if (family == fw::FormFamily::GEN)
            m_gen = db.getCompanyInfo(r.employer);
        else
            m_ale = db.getCompanyALEInfo(r.employer);
        // The statements a paper filing of the choice holds: those the
        // statements' print prints, which a transmittal counts.
        m_paper = fw::storage::paperStatements(db, family, r.employer, r.recipients);
        m_unread = !m_paper;
    }
    int size() const { return perRecipient(m_request.form) ? int(keys().size()) : 1; }
    // The recipient of the i-th statement.
    int key(int i) const { return keys().at(i); }
    // What the choice puts on paper; none when it could not be read.
    const std::optional<fw::storage::PaperStatements>& paper() const { return m_paper; }
    // A 1094-C's line 19 ticked: it prints as the authoritative transmittal.
    bool authoritative() const { return m_request.form == fw::FormKind::Transmittal1094C && m_ale.getIsMember(); }
    QList<PageModel> pages(int i)
    {
        if (!m_paper) {
            m_unread = true;
            return {};
        }
        switch (m_request.form) {
        case fw::FormKind::Transmittal1094B: return FormPages::form1094B(m_gen, m_paper->counted());
        case fw::FormKind::Transmittal1094C: return FormPages::form1094C(m_ale, m_paper->counted());
        case fw::FormKind::Statement1095B: {
            const int k = key(i);
            const RecipientGENInfo r = m_db.getGENRecipientInfo(k);
            m_whose = FormValues::employeeName(r.getName(), r.getMName(), r.getLName());
            return FormPages::form1095B(m_gen, r, m_db.getGENRecipientInfo1(k), m_instructions);
        }
        case fw::FormKind::Statement1095C: {
            const RecipientALEInfo e = m_db.getALERecipientInfo(key(i));
            m_whose = FormValues::employeeName(e.getName(), e.getMName(), e.getLName());
            return FormPages::form1095C(m_ale, e, m_instructions);
        }
        }
        return {};
    }
    // The person of the statement pages() read last.
    const QString& whose() const { return m_whose; }
    // Why a read of the job so far failed, naming the file; none when all
    // were read.
    fw::Failure failure() const
    {
        if (!m_watch.failed() && !m_unread)
            return {};
        const QString path = m_db.GetPath();
        fw::Failure f = fw::storage::failureOf(path, m_watch, QString());
        f.words = QStringLiteral("The records of the forms could not be read from the company file \"%1\". %2")
                      .arg(QFileInfo(path).fileName(), f.words)
                      .trimmed();
        return f;
    }

private:
    const QList<int>& keys() const
    {
        static const QList<int> none;
        return m_paper ? m_paper->printed : none;
    }
    CompanyDatabase& m_db;
    const Request& m_request;
    const fw::sql::FailureWatch m_watch;
    bool m_unread = false;
    std::optional<fw::storage::PaperStatements> m_paper;
    int m_instructions = 1;
    QString m_whose;
    CompanyGENInfo m_gen;
    CompanyALEInfo m_ale;
};

// Notes each value of a page composed that the program's fonts cannot draw
// whole.
void noteUndrawable(const PageModel& page, int number, const QString& whose, Outcome& out)
{
    for (const PlacedText& t : page.texts) {
        if (t.text.isEmpty() || fw::fonts::sansDraws(t.text))
            continue;
        if (out.undrawable.size() < kMostUndrawableListed)
            out.undrawable << Undrawable{number, whose, SubstitutePages::caption(page, t.entry), t.text};
        ++out.undrawableCount;
    }
}

int lastNamed(const fw::PrintChoice& c)
{
    int last = 0;
    for (const auto& r : c.ranges)
        last = std::max({last, r.first, r.second});
    return last;
}

// The document's pages for `statements` recipients of a statement form, of whom
// `continuations` carry a continuation page. A 1095-B statement has its page
// and the instructions; a 1095-C one pages 1 and 3 and the instructions.
int pageCount(fw::FormKind form, int statements, int continuations, FormRenderer& renderer)
{
    const int own = (form == fw::FormKind::Statement1095B ? 1 : 2) + renderer.instructionPages(form);
    return statements * own + continuations;
}

} // namespace

int pageBound(const Request& request, FormRenderer& renderer)
{
    switch (request.form) {
    case fw::FormKind::Transmittal1094B: return 1;
    case fw::FormKind::Transmittal1094C: return 3;
    default: {
        const int n = int(request.recipients.size());
        return pageCount(request.form, n, request.continuations >= 0 ? request.continuations : n, renderer);
    }
    }
}

bool chosen(const fw::PrintChoice& c, int page)
{
    if (c.pageSet == fw::PrintChoice::PageSet::Odd && page % 2 == 0)
        return false;
    if (c.pageSet == fw::PrintChoice::PageSet::Even && page % 2 == 1)
        return false;
    if (c.ranges.isEmpty())
        return true;
    for (const auto& r : c.ranges)
        if (page >= std::min(r.first, r.second) && page <= std::max(r.first, r.second))
            return true;
    return false;
}

int pagesChosen(const fw::PrintChoice& c, int pages)
{
    int n = 0;
    for (int page = 1; page <= pages; ++page)
        n += chosen(c, page) ? 1 : 0;
    return n * (c.toFile ? std::max(1, c.copies) : 1);
}

QString noPageChosen(const fw::PrintChoice& c, int pages)
{
    const QString set = c.pageSet == fw::PrintChoice::PageSet::Even  ? QStringLiteral(" even")
                        : c.pageSet == fw::PrintChoice::PageSet::Odd ? QStringLiteral(" odd")
                                                                     : QString();
    const QString have = pages > 0 ? QStringLiteral(", which have %1").arg(fw::pagesText(pages)) : QString();
    return QStringLiteral("None of the%1 pages chosen is a page of these forms%2. Choose other pages, or All.")
        .arg(set, have);
}

namespace {

// Each kind of page a document of the form holds (every page, further and
// instruction pages included), without values.
QList<PageModel> emptyPageKinds(fw::FormKind form, FormRenderer& renderer)
{
    const int instructions = renderer.instructionPages(form);
    QList<PageModel> pages;
    switch (form) {
    case fw::FormKind::Transmittal1094B: pages = FormPages::form1094B(CompanyGENInfo(), 0); break;
    case fw::FormKind::Transmittal1094C: pages = FormPages::form1094C(CompanyALEInfo(), 0); break;
    case fw::FormKind::Statement1095B: {
        RecipientGENInfo r;
        r.setCName7(QStringLiteral("-")); // a continuation page
        pages = FormPages::form1095B(CompanyGENInfo(), r, RecipientGENInfo1(), instructions);
        break;
    }
    case fw::FormKind::Statement1095C: {
        RecipientALEInfo e;
        e.setCName14(QStringLiteral("-")); // a continuation page
        pages = FormPages::form1095C(CompanyALEInfo(), e, instructions);
        break;
    }
    }
    QList<PageModel> kinds;
    for (PageModel& page : pages) {
        page.texts.clear();
        const bool known = std::any_of(kinds.begin(), kinds.end(), [&](const PageModel& k) {
            return k.blankPage == page.blankPage && k.continuation == page.continuation && k.part == page.part;
        });
        if (!known)
            kinds << page;
    }
    return kinds;
}

// The bytes of a PDF of the pages as a job writes it (without its title),
// or -1 when they could not be painted.
qint64 documentSize(const QList<PageModel>& pages, FormRenderer& renderer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool ok = true;
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Fennowick"));
        writer.setResolution(72);
        PageWriter out(renderer, writer);
        for (const PageModel& page : pages)
            ok = ok && out.add(page, nullptr);
        ok = out.finish() && ok;
    }
    return ok ? buffer.size() : -1;
}

} // namespace

LeastSize leastSize(fw::FormKind form, FormRenderer& renderer)
{
    const QList<PageModel> kinds = emptyPageKinds(form, renderer);
    // The program's own pages depend on nothing but the program: measured
    // once a run. Official ones are measured each time (they may change).
    const bool own = std::all_of(kinds.begin(), kinds.end(),
                                 [&](const PageModel& k) { return renderer.blankSource(k.blankPage).path.isEmpty(); });
    static QMutex measuredLock;
    static QHash<int, LeastSize> measured;
    if (own) {
        const QMutexLocker locked(&measuredLock);
        if (const auto it = measured.constFind(int(form)); it != measured.constEnd())
            return *it;
    }
    LeastSize least{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    for (const PageModel& kind : kinds) {
        const qint64 one = documentSize({kind}, renderer);
        const qint64 two = documentSize({kind, kind}, renderer);
        if (one < 0 || two < 0)
            return {};
        least.page = std::min(least.page, std::max<qint64>(0, two - one));
        least.fixed = std::min(least.fixed, std::max<qint64>(0, one - (two - one)));
    }
    if (least.page == std::numeric_limits<qint64>::max())
        return {};
    if (own) {
        const QMutexLocker locked(&measuredLock);
        measured.insert(int(form), least);
    }
    return least;
}

qint64 LeastSize::of(int pages) const { return pages <= 0 ? 0 : fixed + qint64(pages) * page; }

fw::PrintChoice everyPage()
{
    fw::PrintChoice c;
    c.toFile = true;
    return c;
}

bool paint(CompanyDatabase& db, const Request& request, const fw::PrintChoice& asked, FormRenderer& renderer,
           QPagedPaintDevice& device, fw::JobProgress& progress, Outcome* outcome, fw::Failure* failure,
           const PartialCountQuestion& partialCount)
{
    // A choice the document cannot take: about no file, the words say what to choose.
    auto fail = [&](const QString& why) {
        if (failure)
            *failure = fw::Failure::of(fw::Failure::Reason::Other, why, QString(), fw::Failure::Remedy::None);
        return false;
    };
    if (!asked.refusal.isEmpty())
        return fail(asked.refusal);
    Outcome result;
    Records records(db, request, renderer);
    // A read that failed fails the job: nothing composed is kept, so no
    // form goes out blank or miscounted and no record is marked printed.
    auto unread = [&] {
        const fw::Failure why = records.failure();
        if (why && failure)
            *failure = why;
        return why.failed();
    };
    if (unread())
        return false;
    // Nothing of the choice is left to print: said as such, not as pages
    // the choice missed.
    if (records.size() == 0)
        return fail(QStringLiteral("None of the records chosen is one of the employer's in the company file."));
    result.paper = *records.paper();
    // A count line short of the employer's statements for a partial choice
    // is told before it is composed: stopping there is a Cancel.
    if (!perRecipient(request.form) && result.paper.partial() && partialCount
        && !partialCount({result.paper, records.authoritative()})) {
        progress.cancel();
        if (failure)
            *failure = {};
        return false;
    }
    // Two-sided paper is put in reverse order by the print system, sheet by
    // sheet, so each back stays behind its front.
    fw::PrintChoice choice = asked;
    const bool twoSided = !choice.toFile && choice.sides != fw::PrintChoice::Sides::One;
    if (twoSided)
        choice.reverse = false;
    const int n = records.size();
    // A printer makes its own copies; a file holds them.
    const int fileCopies = choice.toFile ? std::max(1, choice.copies) : 1;
    const int rounds = choice.collate ? fileCopies : 1;
    const int repeats = choice.collate ? 1 : fileCopies;
    const int last = lastNamed(choice);
    progress.setTotal(qint64(n) * (rounds + (choice.reverse ? 1 : 0)));

    // Backwards the document's page numbers are known only once every
    // record's pages were counted.
    QList<int> first(n + 1, 0);
    bool counted = false;
    if (choice.reverse) {
        for (int i = 0; i < n; ++i) {
            if (progress.cancelled())
                break;
            first[i + 1] = first[i] + int(records.pages(i).size());
            if (unread())
                return false;
            progress.advance();
        }
        counted = !progress.cancelled();
    }

    PageWriter out(renderer, device, QSizeF(choice.paperWidth, choice.paperHeight));
    QList<int> taken(n, 0), sizes(n, 0);
    bool ok = true;
    for (int round = 0; round < rounds && ok && !progress.cancelled(); ++round) {
        int page = 0; // pages of the document before record i, going forwards
        for (int step = 0; step < n && ok; ++step) {
            if (progress.cancelled())
                break;
            const int i = choice.reverse ? n - 1 - step : step;
            const QList<PageModel> pages = records.pages(i);
            if (unread()) {
                ok = false;
                break;
            }
            sizes[i] = int(pages.size());
            const int base = choice.reverse ? first[i] : page;
            int emitted = 0;
            for (int k = 0; k < pages.size() && ok; ++k) {
                const int at = choice.reverse ? int(pages.size()) - 1 - k : k;
                if (!chosen(choice, base + at + 1))
                    continue;
                if (round == 0)
                    noteUndrawable(pages.at(at), base + at + 1, records.whose(), result);
                for (int copy = 0; copy < repeats && ok; ++copy)
                    ok = out.add(pages.at(at), failure);
                ++emitted;
                if (round == 0)
                    ++taken[i];
            }
            // On two sides each statement starts a sheet of its own: no one
            // gets another person's page on the back of theirs.
            if (twoSided && emitted % 2 == 1 && ok)
                ok = out.add(PageModel(), failure);
            page += int(pages.size());
            progress.advance();
            if (!choice.reverse && step == n - 1) {
                counted = true;
                first[n] = page;
            }
            // Forwards, the walk ends once past the last page named.
            if (!choice.reverse && last > 0 && page >= last)
                break;
        }
    }
    const bool ended = out.finish();
    if (progress.cancelled()) {
        if (failure)
            *failure = {};
        return false;
    }
    if (!ok)
        return false;
    if (!ended)
        return fail(QStringLiteral("The document of the forms could not be finished."));
    if (counted)
        result.documentPages = first[n];
    // From and To stop at the document's end; a page typed past it is refused.
    if (counted && last > result.documentPages && !choice.pagesFromTo)
        return fail(QStringLiteral("The forms chosen have %1, so page %2 does not exist. %3")
                        .arg(fw::pagesText(result.documentPages))
                        .arg(last)
                        .arg(fw::choosePagesText(result.documentPages)));
    if (out.pages() == 0)
        return fail(noPageChosen(choice, counted ? result.documentPages : 0));
    result.composed = out.pages();
    for (int i = 0; i < n; ++i)
        if (sizes[i] > 0 && taken[i] == sizes[i]) {
            if (perRecipient(request.form))
                result.whole << records.key(i);
            else
                result.employerWhole = true;
        }
    if (outcome)
        *outcome = result;
    return true;
}

QString undrawableList(const Outcome& outcome)
{
    QStringList lines;
    for (const Undrawable& u : outcome.undrawable) {
        QString where = QStringLiteral("page %1").arg(u.page);
        if (!u.whose.trimmed().isEmpty())
            where += QStringLiteral(" (%1)").arg(u.whose.simplified());
        if (!u.box.isEmpty())
            where += QStringLiteral(", %1").arg(u.box);
        lines << QStringLiteral("%1: %2").arg(where, u.value);
    }
    if (outcome.undrawableCount > outcome.undrawable.size())
        lines << QStringLiteral("and %1 more.").arg(outcome.undrawableCount - outcome.undrawable.size());
    return lines.join(QLatin1Char('\n'));
}

bool writePdf(CompanyDatabase& db, const Request& request, const fw::PrintChoice& choice, FormRenderer& renderer,
              const QString& pdfPath, fw::JobProgress& progress, Outcome* outcome, fw::Failure* failure,
              const Questions& questions)
{
    Outcome own;
    if (!outcome)
        outcome = &own;
    // A value is read no further than any box could show of it: one of
    // hundreds of millions of characters (a crafted file's) costs what its
    // box shows, and the renderer cuts it with its mark all the same.
    const ShownTextOnly shown(db.db());
    return FormRenderer::writePdfFile(pdfPath, title(request.form), [&](QPagedPaintDevice& device, fw::Failure* why) {
        if (!paint(db, request, choice, renderer, device, progress, outcome, why, questions.partialCount))
            return false;
        // Values printed with "?" are named first: the user may stop here,
        // as with Cancel, and nothing is kept.
        if (outcome->undrawableCount > 0 && questions.undrawable && !questions.undrawable(*outcome)) {
            progress.cancel();
            if (why)
                *why = {};
            return false;
        }
        // The document takes its name next, which cannot be undone: a Cancel
        // comes in time before it (nothing is kept) or not at all.
        if (progress.closeCancel())
            return true;
        if (why)
            *why = {};
        return false;
    }, failure);
}

} // namespace FormJob
