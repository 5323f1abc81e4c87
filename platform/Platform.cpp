/*
 * Keeps the process-wide state of the desktop layer (the installed platform, the count of modal
 * runs and the flag that they ended) and the helpers around alerts and printing. The header's
 * modal wrappers first check for the window's thread, then read the flag, and after a panel or
 * alert read it again, since the session may end while one is up. For printing, a typed page list
 * becomes ranges or a refusal, and a choice becomes options for the print system.
 */
#include "platform/Platform.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/ThreadCheck.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace fw {
namespace {
Platform* g_platform = nullptr;
// Modal runs up now; only the window's thread holds them.
int g_modalRuns = 0;
// The session ended: no modal run waits for anyone any more.
bool g_runsEnded = false;
} // namespace

// A count rather than a flag, because runs nest: an alert raised inside a window's run takes it
// from 1 to 2, and modalUp() stays true until the outer scope goes too.
ModalScope::ModalScope() { ++g_modalRuns; }
ModalScope::~ModalScope() { --g_modalRuns; }
bool modalUp() { return g_modalRuns > 0; }

void Platform::checkModal(const char* what)
{
    checkThread(windowThread(), what);
}

bool Platform::modalRunsEnded() { return g_runsEnded; }
// One way for the installed platform: only setPlatform clears the flag again.
void Platform::setModalRunsEnded() { g_runsEnded = true; }

int Platform::endedAlert(const AlertRequest& request)
{
    // With buttons OK and Cancel the escape button is 1, so the answer is 1001. An alert without
    // one gives -1, raised to 0 so that the answer is still a button's code, 1000.
    return AlertFirstButtonReturn + std::max(0, alertEscapeButton(request));
}

void Platform::openUrl(const QUrl& url)
{
    checkModal("Platform::openUrl");
    // The address is captured by value because the opener may report after openUrl has returned;
    // the platform itself must still exist then.
    doOpenUrl(url, [this, url](bool opened) {
        if (!opened)
            showUnopenedAddress(url);
    });
}

void Platform::showUnopenedAddress(const QUrl& url)
{
    qCWarning(fwLog) << "no browser took a web address";
    const QString address = url.toString();
    AlertRequest request;
    request.style = AlertStyle::Warning;
    request.windowTitle = InstallSettings::current().appTitle;
    request.messageText = QStringLiteral("Unable to open the web page.");
    request.informativeText = QStringLiteral("No web browser could be started for the following address:\n\n")
        + address + QStringLiteral("\n\nYou can copy the address and open it in a web browser yourself.");
    request.buttons = {QStringLiteral("OK"), QStringLiteral("Copy Address")};
    // OK answers 1000 and Copy Address 1001, so the clipboard is touched only on request, and the
    // second box comes only when copying failed. Once the modal runs have ended, alert answers
    // 1000 here and nothing is copied.
    if (alert(request) == AlertFirstButtonReturn + 1 && !setClipboardText(address)) {
        AlertRequest failed;
        failed.style = AlertStyle::Warning;
        failed.windowTitle = request.windowTitle;
        failed.messageText = QStringLiteral("Unable to copy the address.");
        failed.informativeText = QStringLiteral("The clipboard could not be used. The address is:\n\n") + address;
        alert(failed);
    }
}

Platform& platform()
{
    // qFatal ends the process, so callers never get a null reference; code that may run before the
    // installation asks hasPlatform() first.
    if (!g_platform)
        qFatal("no platform installed");
    return *g_platform;
}

void setPlatform(Platform* p)
{
    // A platform installed anew answers for a session of its own.
    g_platform = p;
    g_runsEnded = false;
}
bool hasPlatform() { return g_platform != nullptr; }

int alertEscapeButton(const AlertRequest& request)
{
    const QStringList titles = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    if (titles.size() == 1)
        return 0;
    // Cancel is looked for among all the buttons before No is tried, so No, Cancel answers 1 and
    // not 0. The match is exact in case once blanks are trimmed.
    for (const QString& quiet : {QStringLiteral("Cancel"), QStringLiteral("No")})
        for (qsizetype i = 0; i < titles.size(); ++i)
            if (titles.at(i).trimmed() == quiet)
                return int(i);
    return -1;
}

} // namespace fw

namespace fw {

QList<QPair<QByteArray, QByteArray>> printSystemOptions(const PrintChoice& choice)
{
    QList<QPair<QByteArray, QByteArray>> out;
    for (const auto& o : choice.extraOptions)
        out << o;
    // A count below 1 is sent as one copy.
    out << qMakePair(QByteArray("copies"), QByteArray::number(qMax(1, choice.copies)));
    // One-sided pages come in the order chosen; two-sided sheets are turned
    // by the print system, so each back stays behind its front.
    if (choice.reverse && choice.sides != PrintChoice::Sides::One)
        out << qMakePair(QByteArray("outputorder"), QByteArray("reverse"));
    out << qMakePair(QByteArray("collate"), QByteArray(choice.collate ? "true" : "false"));
    out << qMakePair(QByteArray("sides"), QByteArray(choice.sides == PrintChoice::Sides::LongEdge ? "two-sided-long-edge"
                                                     : choice.sides == PrintChoice::Sides::ShortEdge
                                                         ? "two-sided-short-edge"
                                                         : "one-sided"));
    // The document's pages already have the paper's size; the name makes the
    // queue take that paper rather than its default.
    out << qMakePair(QByteArray("media"), choice.paperName.toLatin1());
    return out;
}

} // namespace fw

namespace fw {

namespace {

// A page number as typed: its digits, and its value (past any page when it
// has too many digits to be one).
struct Number {
    QString digits;
    qint64 value = 0;
};

// Moves at past the number and the blanks around it, so in "12 - 15" the first call stops on the
// hyphen. Without a digit it answers false and leaves n unset.
bool readNumber(const QString& item, qsizetype& at, Number* n)
{
    while (at < item.size() && item.at(at) == u' ')
        ++at;
    const qsizetype start = at;
    while (at < item.size() && item.at(at) >= u'0' && item.at(at) <= u'9')
        ++at;
    if (at == start)
        return false;
    n->digits = item.mid(start, at - start);
    // toLongLong answers 0 on overflow, which would be reported as page 0; the largest value is
    // refused as past the end instead.
    n->value = n->digits.size() > 12 ? std::numeric_limits<qint64>::max() : n->digits.toLongLong();
    while (at < item.size() && item.at(at) == u' ')
        ++at;
    return true;
}

} // namespace

QString pagesText(qint64 pages)
{
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

QString choosePagesText(qint64 pages)
{
    return pages == 1 ? QStringLiteral("Choose page 1.") : QStringLiteral("Choose pages from 1 to %1.").arg(pages);
}

PageListReading readPageList(const QString& text, const PrintSetup& setup, bool toTheEnd)
{
    PageListReading out;
    const QString typed = text.trimmed();
    // Drops the ranges of earlier items too, so "1-3,x" gives none. Empty ranges otherwise mean
    // every page, so a caller must look at the refusal first.
    auto refuse = [&](const QString& why) {
        out.ranges.clear();
        out.refusal = why;
        return out;
    };
    if (typed.isEmpty())
        return refuse(QStringLiteral("No pages were typed under Pages. Type the pages to print, such as 1-3,7, or "
                                     "choose All."));
    const QString unreadable =
        QStringLiteral("The pages \"%1\" cannot be read. Type page numbers and ranges separated by commas, such as "
                       "1-3,7.")
            .arg(typed);
    // Tabs and other blanks count as spaces.
    QString plain = typed;
    for (QChar& c : plain)
        if (c.isSpace())
            c = u' ';
    const qint64 pages = std::max(1, setup.pageCount);
    // Empty parts are kept by split, so "1,,3" and "1," are refused as unreadable.
    for (const QString& item : plain.split(QLatin1Char(','))) {
        qsizetype at = 0;
        Number first, last;
        if (!readNumber(item, at, &first))
            return refuse(unreadable);
        last = first;
        if (at < item.size() && item.at(at) == u'-') {
            ++at;
            if (!readNumber(item, at, &last))
                return refuse(unreadable);
        }
        // Catches what follows a complete item, as in "1-3-5" or "2 4".
        if (at != item.size())
            return refuse(unreadable);
        const QString named = first.digits == last.digits && item.indexOf(u'-') < 0
                                  ? first.digits
                                  : first.digits + u'-' + last.digits;
        // Tested before the order of the range, so "5-0" is told as page 0 and not as running
        // backwards.
        if (first.value == 0 || last.value == 0)
            return refuse(QStringLiteral("The pages \"%1\" name page 0, which does not exist: pages are numbered "
                                         "from 1.")
                              .arg(typed));
        if (last.value < first.value)
            return refuse(QStringLiteral("The pages \"%1\" name the range %2, which runs backwards. Type the first "
                                         "page first, such as %3-%4.")
                              .arg(typed, named, last.digits, first.digits));
        const QString choose = choosePagesText(pages);
        // In a document of 10 pages the boxes' 12-15 is refused here, while 8-15 passes and is cut
        // to 8-10 below.
        if (toTheEnd && first.value > pages)
            return refuse(QStringLiteral("The pages from %1 to %2 begin past the end of the document, which has %3. %4")
                              .arg(first.digits, last.digits, pagesText(pages), choose));
        if (last.value > pages && !toTheEnd)
            return refuse((setup.pageCountExact
                               ? QStringLiteral("The pages \"%1\" name page %2, but the document has %3. %4")
                               : QStringLiteral("The pages \"%1\" name page %2, but the document has at most %3. "
                                                "%4"))
                              .arg(typed, last.digits, pagesText(pages), choose));
        // Both ends are now between 1 and the page count, so the casts to int lose nothing.
        // Overlaps stay as typed: "3,1-4" names page 3 twice.
        out.ranges << qMakePair(int(first.value), int(std::min(last.value, pages)));
    }
    return out;
}

void applyPageList(PrintChoice& choice, const PrintSetup& setup)
{
    // Without a page list the ranges and any refusal stay as they were. A list that reads well
    // also leaves an earlier refusal standing.
    if (!choice.pageList)
        return;
    const PageListReading pages = readPageList(*choice.pageList, setup, choice.pagesFromTo);
    choice.ranges = pages.ranges;
    if (!pages.refusal.isEmpty())
        choice.refusal = pages.refusal;
}

} // namespace fw
