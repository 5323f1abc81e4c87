#pragma once
// A small PDF 1.7 writer: text lines, straight lines and stroked rectangles
// in the five standard base fonts, page by page, held as text in memory and
// written at once. Positions are points from the page's top-left corner.
// The exact byte layout (object order, cross-reference table, trailer) is
// part of the program's output and is checked against a golden file. There
// is no cap on pages: every page asked for is a page of its own, so no
// drawing lands on another page's text. Texts are carried whole, however
// long. A document whose texts are ASCII declares its fonts in the standard
// encoding; one with other characters declares them in WinAnsi, which the
// base fonts draw, and a character they cannot draw prints as "?" and is
// listed in unprintable() for the owner to tell. The program's own fonts
// (fw::fonts: "Fennowick Sans", "Fennowick Mono") are taken by their family
// names too: they go into the document whole, as TrueType in WinAnsi with
// their own widths, so its pages print the same on every computer.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class PDF {
public:
    PDF() { init(); }
    void init();

    void AddPage();
    void SetFont(const QString& name, int size);
    void SetLineWidth(int width);
    void TextOut(int x, int y, const QString& text);
    void LineOut(int x1, int y1, int x2, int y2);
    void RectOut(int x, int y, int w, int h);
    int FindFont(const QString& name) const;
    void NewObj();
    void Put(const QByteArray& text);
    // Keeps only the pages given (numbers from 1, in the order given, a page
    // given twice kept twice) for the document to come; numbers outside the
    // document are passed over.
    void KeepPages(const QList<int>& pages);
    // Completes the document and writes it to the path through the checked
    // file writer, whole or not at all (an earlier file of that name stays as
    // it was). False, with the user's message in error, when it could not be.
    bool PutDoc(const QString& path, QString* error = nullptr);
    // The completed document's bytes (what PutDoc writes); ends the document
    // the same way.
    QByteArray Document();

    static const QStringList& FONTS();
    // The advance of a character in a font the document embeds (a family of
    // the program's own), in thousandths of the size, as the document
    // declares it and a viewer draws it: a character it prints as "?" has
    // the width of "?". -1 for a family it does not embed.
    static int EmbeddedWidth(const QString& family, QChar c);

    // The characters of this document's texts that printed as "?", each once.
    const QString& unprintable() const { return m_unprintable; }

    bool pageflag() const { return m_pageflag; }
    int Page() const { return m_Page; }
    int NumObject() const { return m_NumObject; }
    int NumFont() const { return m_NumFont; }
    int FontSize() const { return m_FontSize; }
    void setFontSize(int v) { m_FontSize = v; }
    int Height() const { return m_Height; }
    int Width() const { return m_Width; }
    int LineWidth() const { return m_LineWidth; }
    int xRes() const { return m_xRes; }
    void setXRes(int v) { m_xRes = v; }
    int yRes() const { return m_yRes; }
    void setYRes(int v) { m_yRes = v; }
    int LinePix() const { return m_LinePix; }
    void setLinePix(int v) { m_LinePix = v; }
    int CharWidth() const { return m_CharWidth; }
    void setCharWidth(int v) { m_CharWidth = v; }
    const QString& FontFamily() const { return m_FontFamily; }
    void setFontFamily(const QString& v) { m_FontFamily = v; }
    const QList<QByteArray>& PageBuf() const { return m_PageBuf; }
    const QList<int>& FontIndex() const { return m_FontIndex; }
    const QList<int>& FontObj() const { return m_FontObj; }
    const QList<qint64>& ObjOffset() const { return m_ObjOffset; }

private:
    enum class Target { Prologue, Page, Document };

    QByteArray escaped(const QString& text);

    bool m_pageflag = false; // a page is open for drawing
    int m_Page = 0;
    int m_NumObject = 2;
    int m_NumFont = 0;
    int m_FontSize = -1;
    int m_Height = 792;
    int m_Width = 612;
    int m_LineWidth = 1;
    int m_xRes = 72;
    int m_yRes = 72;
    int m_LinePix = 12;
    int m_CharWidth = 6;
    QList<QByteArray> m_PageBuf;
    QString m_FontFamily;
    QList<qint64> m_ObjOffset;
    QList<int> m_FontIndex;
    QList<int> m_FontObj;
    QByteArray m_Buffer;
    QByteArray m_Buffer1;
    Target m_target = Target::Prologue;
    bool m_winAnsi = false;
    QString m_unprintable;
};
