#include "platform/Platform.h"

#include <QtGlobal>

namespace fw {
namespace {
Platform* g_platform = nullptr;
}

Platform& platform()
{
    if (!g_platform)
        qFatal("no platform installed");
    return *g_platform;
}

void setPlatform(Platform* p) { g_platform = p; }
bool hasPlatform() { return g_platform != nullptr; }

} // namespace fw

namespace fw {

QList<QPair<QByteArray, QByteArray>> printSystemOptions(const PrintChoice& choice)
{
    QList<QPair<QByteArray, QByteArray>> out;
    for (const auto& o : choice.extraOptions)
        out << o;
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
