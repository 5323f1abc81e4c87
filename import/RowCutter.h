#pragma once
// What reading a file's rows shares between its passes: the decoding of its
// bytes a chunk at a time, and the cutting of the text into records, handed
// on whole or only counted.

#include "import/ImportText.h"

#include <QStringDecoder>
#include <QStringView>

namespace fw::import::rows {

// Bytes decoded per step while checking and cutting.
constexpr qsizetype kDecodeBytes = 1024 * 1024;

// The decoder keeps a sequence cut short at the very end waiting for more
// bytes instead of reporting it, so the end is checked here.
bool cutShortAtEnd(const ImportText& t);

// Decodes the bytes after the mark a chunk at a time; f sees each chunk of
// text with the byte it reaches, and answers whether to go on. Answers the
// problem of the bytes: NotUtf8 on a decoding error, CutInCharacter when
// they end inside one.
template <class F>
ReadProblem decodeChunks(const ImportText& t, F&& f)
{
    QStringDecoder decoder(t.encoding);
    for (qsizetype at = t.start; at < t.bytes.size(); at += kDecodeBytes) {
        const qsizetype n = std::min(kDecodeBytes, t.bytes.size() - at);
        const QString chunk = decoder.decode(QByteArrayView(t.bytes).sliced(at, n));
        if (decoder.hasError())
            return ReadProblem::NotUtf8;
        if (!f(QStringView(chunk), at + n))
            return ReadProblem::None;
    }
    return cutShortAtEnd(t) ? ReadProblem::CutInCharacter : ReadProblem::None;
}

// What reads a file's shape is handed of each record: its cells, and
// whether it ended with a line end.
using CellCounter = std::function<void(int cells, bool ended)>;

// Cuts the text into records by `separator`, as forEachImportLine tells,
// handing each to the sink or only its count of cells to the counter,
// whichever is given. False when the sink stopped or progress was cancelled.
bool cutText(const ImportText& text, QChar separator, const LineSink* sink, const CellCounter* counter,
             fw::JobProgress* progress, QuoteLeftOpen* open);

// Hands the physical lines of the text, without their line ends, to f
// until it answers false; quotes mean nothing here.
void forEachPhysicalLine(const ImportText& text, const std::function<bool(QStringView)>& f);

} // namespace fw::import::rows
