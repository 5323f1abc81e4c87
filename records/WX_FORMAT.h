#pragma once
// Entry types of the print layouts: a point, one layout entry and a printer's
// working layout. Plain values: copying an entry copies its point, so copies
// never share state.

#include <QList>
#include <QtGlobal>

class WX_XPOINT {
public:
    WX_XPOINT() = default;
    WX_XPOINT(qint16 x, qint16 y) : m_x(x), m_y(y) {}

    qint16 x() const { return m_x; }
    void setX(qint16 v) { m_x = v; }
    qint16 y() const { return m_y; }
    void setY(qint16 v) { m_y = v; }

    bool operator==(const WX_XPOINT&) const = default;

private:
    qint16 m_x = 0;
    qint16 m_y = 0;
};

// The frame of one value on a form page: top-left corner, width in points,
// height in lines of 20 points, and two flags that travel with the entry.
// The frame is wider than the box the value sits in on the form; box() is
// that box's width, which a printed value never passes (0: the frame's).
class WX_FMTVAL {
public:
    WX_FMTVAL() = default;

    qint32 noprint() const { return m_noprint; }
    void setNoprint(qint32 v) { m_noprint = v; }
    qint32 rjust() const { return m_rjust; }
    void setRjust(qint32 v) { m_rjust = v; }
    qint32 height() const { return m_height; }
    void setHeight(qint32 v) { m_height = v; }
    qint16 width() const { return m_width; }
    void setWidth(qint16 v) { m_width = v; }
    const WX_XPOINT& pt() const { return m_pt; }
    WX_XPOINT& pt() { return m_pt; }
    void setPt(const WX_XPOINT& p) { m_pt = p; }
    qint16 box() const { return m_box > 0 ? m_box : m_width; }
    qint16 storedBox() const { return m_box; } // 0 when the entry has no box of its own
    void setBox(qint16 v) { m_box = v; }

    bool operator==(const WX_FMTVAL&) const = default;

private:
    qint32 m_noprint = 0;
    qint32 m_rjust = 0;
    qint32 m_height = 0;
    qint16 m_width = 0;
    qint16 m_box = 0;
    WX_XPOINT m_pt;
};

// A printer's working layout; a new one holds 32 blank entries.
class WX_FORMAT {
public:
    static constexpr int BlankEntries = 32;
    WX_FORMAT() : m_Val(BlankEntries) {}

    const QList<WX_FMTVAL>& Val() const { return m_Val; }
    QList<WX_FMTVAL>& Val() { return m_Val; }
    void setVal(const QList<WX_FMTVAL>& v) { m_Val = v; }

private:
    QList<WX_FMTVAL> m_Val;
};
