/*
 * Builds a PDF in memory and hands its bytes to the checked file writer. Drawing calls append
 * operators to the buffer of the latest page, while SetFont lists the fonts asked for and
 * escaped() notes whether the texts need WinAnsi. Document() then writes the numbered objects
 * around those buffers, records their byte offsets for the cross-reference table and clears the
 * pages for the next document. KeepPages and any reading of unprintable() therefore have to come
 * before Document() or PutDoc. EmbeddedWidth reads the same width table that goes into the
 * document.
 */
#include "print/PDF.h"

#include "platform/CheckedFile.h"
#include "platform/fonts/ProgramFonts.h"

#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QtEndian>

#include <array>
#include <vector>

namespace {
const QByteArray kHeader = QByteArrayLiteral("%PDF-1.7");

QByteArray num(qint64 v) { return QByteArray::number(v); }

// The WinAnsi code of a character outside ASCII; 0 when it has none.
uchar winAnsi(char32_t u)
{
    // From A0 to FF WinAnsi agrees with Unicode, so the code is the character itself: U+00E9 gives
    // E9. ASCII characters end up at 0 here, which is why callers deal with 32 to 126 before
    // asking.
    if (u >= 0xA0 && u <= 0xFF)
        return uchar(u);
    static const QHash<char32_t, uchar> extra{
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    return extra.value(u, 0);
}

// The font numbers past the base fonts' are the embedded fonts'.
constexpr int kEmbedded = 100;

// One of the program's fonts as a document embeds it.
struct EmbeddedFont {
    QString family;     // as SetFont names it
    QByteArray name;    // its BaseFont
    QByteArray file;    // the TrueType file, compressed for FontFile2
    qsizetype length = 0; // the file's own length
    bool fixed = false;
    std::array<int, 224> widths{}; // WinAnsi codes 32..255, thousandths of an em
    int bbox[4] = {};
    int ascent = 0, descent = 0, capHeight = 0;
};

const std::vector<EmbeddedFont>& embeddedFonts()
{
    static const std::vector<EmbeddedFont> fonts = [] {
        std::vector<EmbeddedFont> out;
        // The character of each WinAnsi code past ASCII.
        std::array<char32_t, 256> unicode{};
        // Inverts winAnsi() by trying the characters up to 21FF, past the highest one in its
        // table, 2122. Codes to which nothing maps, such as 81, stay 0 and are given the width of
        // "?" below.
        for (char32_t u = 32; u < 0x2200; ++u)
            if (u < 127)
                unicode[u] = u;
            else if (const uchar code = winAnsi(u))
                unicode[code] = u;
        const struct {
            QString family, file;
            QByteArray name;
            bool fixed;
        } wanted[] = {{fw::fonts::sansFamily(), QStringLiteral(":/fonts/FennowickSans.ttf"), "FennowickSans", false},
                      {fw::fonts::monoFamily(), QStringLiteral(":/fonts/FennowickMono.ttf"), "FennowickMono", true}};
        for (const auto& w : wanted) {
            QFile f(w.file);
            // A font that can't be read is left out of the list; its family then has no index, and
            // SetFont falls back to Courier through FindFont.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = f.readAll();
            // At 1000 pixels an em the design advances are in thousandths.
            const QRawFont raw(data, 1000, QFont::PreferNoHinting);
            const QByteArray head = raw.fontTable("head");
            if (!raw.isValid() || head.size() < 54)
                continue;
            EmbeddedFont e;
            e.family = w.family;
            e.name = w.name;
            e.fixed = w.fixed;
            e.length = data.size();
            // qCompress puts the length before a zlib stream: FlateDecode
            // takes the stream.
            e.file = qCompress(data, 9).mid(4);
            const auto advance = [&raw](char32_t u) {
                const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&u, 1));
                if (glyphs.isEmpty() || glyphs.first() == 0)
                    return -1;
                return qRound(raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).first().x());
            };
            const int question = advance(U'?');
            for (int code = 32; code < 256; ++code) {
                const int width = unicode[code] ? advance(unicode[code]) : -1;
                e.widths[code - 32] = width < 0 ? question : width;
            }
            const auto at = [&head](int offset) { return qFromBigEndian<qint16>(head.constData() + offset); };
            const double unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
            // The box is four signed 16-bit values in font units: with 2048 units to the em, 1024
            // becomes 500 thousandths. The divisor is a double, which keeps the fraction for
            // rounding.
            for (int i = 0; i < 4; ++i)
                e.bbox[i] = qRound(at(36 + 2 * i) * 1000 / unitsPerEm);
            e.ascent = qRound(raw.ascent());
            e.descent = -qRound(raw.descent());
            e.capHeight = qRound(raw.capHeight());
            out.push_back(e);
        }
        return out;
    }();
    return fonts;
}

int embeddedIndex(const QString& family)
{
    // Any other name is a base font's (or stands for Courier) and needs no
    // font loaded: a document of base fonts is made without a GUI.
    if (!family.startsWith(QLatin1String("Fennowick")))
        return -1;
    const std::vector<EmbeddedFont>& fonts = embeddedFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].family == family)
            return int(i);
    return -1;
}
} // namespace

int PDF::EmbeddedWidth(const QString& family, QChar c)
{
    const int i = embeddedIndex(family);
    if (i < 0)
        return -1;
    const char16_t u = c.unicode();
    // Chooses the code as escaped() does, so that measured and drawn text agree: "A" is code 65
    // and reads widths[33], the euro sign is code 128 and reads widths[96], and a character
    // without a code reads the entry of "?".
    const int code = u >= 32 && u <= 126 ? u : winAnsi(u);
    return embeddedFonts()[size_t(i)].widths[size_t((code ? code : '?') - 32)];
}

QByteArray PDF::escaped(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char32_t u : text.toUcs4()) {
        if (u >= 32 && u <= 126) {
            // An unpaired parenthesis would end the PDF string early and a backslash would start
            // an escape.
            if (u == '(' || u == ')' || u == '\\')
                out += '\\';
            out += char(u);
        } else if (const uchar code = winAnsi(u)) {
            // Outside ASCII the fonts are declared in WinAnsi; the code goes
            // as an octal escape so the document stays ASCII.
            m_winAnsi = true;
            // Codes here are 128 or more, so the octal form has three digits and a digit that
            // follows in the text can't be taken for part of it. The euro sign becomes \200.
            out += '\\' + QByteArray::number(code, 8);
        } else {
            out += '?';
            const QString c = QString::fromUcs4(&u, 1);
            if (!m_unprintable.contains(c))
                m_unprintable += c;
        }
    }
    return out;
}

const QStringList& PDF::FONTS()
{
    static const QStringList fonts{QStringLiteral("Courier"), QStringLiteral("Helvetica"),
                                   QStringLiteral("Times-Roman"), QStringLiteral("Symbol"),
                                   QStringLiteral("ZapfDingbats")};
    return fonts;
}

void PDF::init()
{
    m_pageflag = false;
    m_Page = 0;
    // Objects 1 and 2 are set aside for the page tree and the resources; NewObj counts up before
    // use, so the first number it hands out is 3.
    m_NumObject = 2;
    m_NumFont = 0;
    m_FontSize = -1;
    m_Height = 792;
    m_Width = 612;
    m_LineWidth = 1;
    m_xRes = m_yRes = 72;
    m_LinePix = 12;
    m_CharWidth = 6;
    m_PageBuf.clear();
    m_FontFamily.clear();
    m_ObjOffset.clear();
    m_FontIndex.clear();
    m_FontObj.clear();
    m_Buffer.clear();
    m_Buffer1.clear();
    m_target = Target::Prologue;
    m_winAnsi = false;
    m_unprintable.clear();
}

void PDF::Put(const QByteArray& text)
{
    switch (m_target) {
    case Target::Prologue:
        // Anything drawn before the first page is dropped by AddPage.
        m_Buffer1 = text + '\n';
        break;
    case Target::Page:
        m_PageBuf.last() += text;
        m_PageBuf.last() += '\n';
        break;
    case Target::Document:
        m_Buffer += text;
        m_Buffer += '\n';
        break;
    }
}

void PDF::AddPage()
{
    if (m_Page == 0)
        m_Buffer1 = kHeader + '\n';
    m_Buffer.clear();
    // No page cap: every page asked for is a page of its own.
    ++m_Page;
    m_pageflag = true;
    m_PageBuf.append(QByteArray());
    m_target = Target::Page;
    // A page's content starts with no font and a line width of 1, whatever the page before it
    // used, so the current settings are repeated. The page count and target must be set first, or
    // nothing would reach the new page.
    if (!m_FontFamily.isEmpty())
        SetFont(m_FontFamily, m_FontSize);
    if (m_LineWidth != 1)
        SetLineWidth(m_LineWidth);
}

int PDF::FindFont(const QString& name) const
{
    const int i = FONTS().indexOf(name);
    return i < 0 ? 0 : i;
}

void PDF::SetFont(const QString& name, int size)
{
    const int embedded = embeddedIndex(name);
    const int base = embedded >= 0 ? kEmbedded + embedded : FindFont(name);
    // A font's number is its position in m_FontIndex plus 1, in order of first use: Helvetica and
    // then Courier give the list 1, 0 and the names F1 and F2. Here 0 means the font is new.
    // Document() declares the same names, so the order must hold until then.
    int number = m_FontIndex.indexOf(base) + 1;
    if (number == 0) {
        m_FontIndex.append(base);
        ++m_NumFont;
        number = m_FontIndex.size();
    }
    m_FontFamily = name;
    m_FontSize = size;
    if (m_Page > 0)
        Put("/F" + num(number) + ' ' + num(size) + " Tf");
}

void PDF::SetLineWidth(int width)
{
    m_LineWidth = width;
    if (m_Page > 0)
        Put(num(width) + " w");
}

void PDF::TextOut(int x, int y, const QString& text)
{
    if (m_Page == 0)
        return;
    // PDF measures y up from the bottom edge, so a y of 72 on the 792-point page is written as
    // 720, the baseline of the text. Each line has its own BT and ET because Td moves relative to
    // the previous line within one text object.
    Put("BT " + num(x) + ' ' + num(m_Height - y) + " Td (" + escaped(text) + ") Tj ET");
}

void PDF::LineOut(int x1, int y1, int x2, int y2)
{
    if (m_Page == 0)
        return;
    Put(num(x1) + ' ' + num(m_Height - y1) + " m " + num(x2) + ' ' + num(m_Height - y2) + " l S");
}

void PDF::RectOut(int x, int y, int w, int h)
{
    if (m_Page == 0)
        return;
    // The height is negated because the given corner is the top one: y 100 and h 50 draw from 692
    // down to 642.
    Put(num(x) + ' ' + num(m_Height - y) + ' ' + num(w) + ' ' + num(-h) + " re S");
}

void PDF::NewObj()
{
    ++m_NumObject;
    while (m_ObjOffset.size() <= m_NumObject)
        m_ObjOffset.append(0);
    // Taken before the heading is written, since the cross-reference table needs the byte at which
    // the object begins. It counts from the start of m_Buffer, so the file header must already be
    // there.
    m_ObjOffset[m_NumObject] = m_Buffer.size();
    Put(num(m_NumObject) + " 0 obj");
}

QByteArray PDF::Document()
{
    const int pages = m_Page;
    const int fonts = m_FontIndex.size();
    // A base font is one object; an embedded one three (the font, its
    // descriptor and its file).
    int fontObjects = 0;
    for (int index : m_FontIndex)
        fontObjects += index >= kEmbedded ? 3 : 1;
    // The 4 are the page tree, resources, info and catalog. One page with one base font makes 2 +
    // 1 + 4 = 7: page 3, its content 4, font 5, info 6 and catalog 7. An object added below must
    // be counted here too.
    const int objects = 2 * pages + fontObjects + 4;
    const QList<QByteArray> content = m_PageBuf;

    m_pageflag = false;
    m_target = Target::Document;
    m_Buffer = kHeader + '\n';
    m_ObjOffset = QList<qint64>(objects + 1, 0);
    m_NumObject = 2;
    m_FontObj.clear();

    for (int i = 1; i <= pages; ++i) {
        NewObj();
        Put("<</Type /Page");
        Put("/Parent 1 0 R");
        Put("/Resources 2 0 R");
        Put("/Contents " + num(2 * i + 2) + " 0 R>>");
        Put("endobj");
        NewObj();
        const QByteArray& stream = content.at(i - 1);
        Put("<</Length " + num(stream.size()) + ">>");
        Put("stream");
        m_Buffer += stream;
        m_Buffer += '\n';
        Put("endstream");
        Put("endobj");
    }

    // Numbered by hand, as NewObj would give the next free number. The pages name object 1 as
    // their parent and inherit its MediaBox.
    m_ObjOffset[1] = m_Buffer.size();
    Put("1 0 obj");
    Put("<</Type /Pages");
    QByteArray kids = "/Kids [";
    for (int i = 1; i <= pages; ++i)
        kids += num(2 * i + 1) + " 0 R ";
    kids += ']';
    Put(kids);
    Put("/Count " + num(pages));
    Put("/MediaBox [0 0 " + num(m_Width) + ' ' + num(m_Height) + "]>>");
    Put("endobj");

    for (int k = 0; k < fonts; ++k) {
        NewObj();
        m_FontObj.append(m_NumObject);
        if (m_FontIndex.at(k) >= kEmbedded) {
            const EmbeddedFont& f = embeddedFonts()[size_t(m_FontIndex.at(k) - kEmbedded)];
            Put("<</Type /Font");
            Put("/Subtype /TrueType");
            Put("/BaseFont /" + f.name);
            Put("/FirstChar 32");
            Put("/LastChar 255");
            QByteArray widths = "/Widths [";
            for (size_t i = 0; i < f.widths.size(); ++i)
                widths += (i ? " " : "") + num(f.widths[i]);
            Put(widths + ']');
            // Points ahead to the object the next NewObj will make; the descriptor does the same
            // for the font file, so the three must stay consecutive.
            Put("/FontDescriptor " + num(m_NumObject + 1) + " 0 R");
            Put("/Encoding /WinAnsiEncoding>>");
            Put("endobj");
            NewObj();
            Put("<</Type /FontDescriptor");
            Put("/FontName /" + f.name);
            Put("/Flags " + num(f.fixed ? 33 : 32)); // nonsymbolic; fixed pitch
            Put("/FontBBox [" + num(f.bbox[0]) + ' ' + num(f.bbox[1]) + ' ' + num(f.bbox[2]) + ' ' + num(f.bbox[3]) + ']');
            Put("/ItalicAngle 0");
            Put("/Ascent " + num(f.ascent));
            Put("/Descent " + num(f.descent));
            Put("/CapHeight " + num(f.capHeight));
            Put("/StemV 80");
            Put("/FontFile2 " + num(m_NumObject + 1) + " 0 R>>");
            Put("endobj");
            NewObj();
            Put("<</Length " + num(f.file.size()) + " /Length1 " + num(f.length) + " /Filter /FlateDecode>>");
            Put("stream");
            m_Buffer += f.file;
            m_Buffer += '\n';
            Put("endstream");
            Put("endobj");
            continue;
        }
        Put("<</Type /Font");
        Put("/BaseFont /" + FONTS().at(m_FontIndex.at(k)).toLatin1());
        Put("/Subtype /Type1");
        // Known only once the texts have been escaped, which is why it is decided here. One
        // character with a code outside ASCII switches every base font of the document.
        Put(m_winAnsi ? "/Encoding /WinAnsiEncoding>>" : "/Encoding /StandardEncoding>>");
        Put("endobj");
    }

    // Comes after the fonts because it lists their object numbers.
    m_ObjOffset[2] = m_Buffer.size();
    Put("2 0 obj");
    Put("<</ProcSet [/PDF /Text]");
    Put("/Font <<");
    for (int k = 0; k < fonts; ++k)
        Put("/F" + num(k + 1) + ' ' + num(m_FontObj.at(k)) + " 0 R");
    Put(">>>>");
    Put("endobj");

    // Info and catalog must come last and in this order: the trailer finds them as objects - 1 and
    // objects.
    NewObj();
    Put("<</Producer (Fennowick)>>");
    Put("endobj");
    NewObj();
    Put("<</Type /Catalog/Pages 1 0 R>>");
    Put("endobj");

    const qint64 xref = m_Buffer.size();
    Put("xref");
    Put("0 " + num(objects + 1));
    Put("0000000000 65535 f ");
    // The format fixes each entry at 20 bytes: ten digits, a space, five digits, a space, the
    // letter, a space and the line end added by Put.
    for (int n = 1; n <= objects; ++n)
        Put(QByteArray::number(m_ObjOffset.at(n)).rightJustified(10, '0') + " 00000 n ");
    Put("trailer<<");
    Put("/Size " + num(objects + 1));
    Put("/Root " + num(objects) + " 0 R");
    Put("/Info " + num(objects - 1) + " 0 R");
    Put(">>");
    Put("startxref");
    Put(num(xref));
    Put("%%EOF");

    QByteArray doc = m_Buffer;
    m_Page = 0;
    m_NumFont = 0;
    m_NumObject = 2;
    m_Buffer.clear();
    m_FontFamily.clear();
    m_PageBuf.clear();
    m_FontIndex.clear();
    m_target = Target::Prologue;
    m_winAnsi = false;
    m_unprintable.clear();
    return doc;
}

void PDF::KeepPages(const QList<int>& pages)
{
    // Collected in a new list because pages may be repeated or reordered. Fonts set on dropped
    // pages stay in m_FontIndex and are still declared.
    QList<QByteArray> kept;
    for (int n : pages)
        if (n >= 1 && n <= m_PageBuf.size())
            kept << m_PageBuf.at(n - 1);
    m_PageBuf = kept;
    m_Page = int(kept.size());
}

bool PDF::PutDoc(const QString& path, QString* error)
{
    // Document() runs before the write and clears the pages, so after a failure the object holds
    // nothing to write a second time.
    return fw::writeFileChecked(path, Document(), error);
}
