#pragma once
// The built-in layout tables of the form pages (tables 0 to 7) and their
// lookup. Positions are whole points of the 800 x 612 page view, origin at
// its top-left corner; a value's frame is width points wide and height x 20
// points high.

#include "records/WX_FORMAT.h"

#include <QList>

class WX_FMT {
public:
    // Box widths: a check box, a month box of the 1095-C grid, and line 15's
    // amount, whose box holds the printed "$" before it.
    static constexpr qint16 CheckBox = 9;
    static constexpr qint16 MonthBox = 46;
    static constexpr qint16 DollarBox = 40;
    static constexpr qint16 DollarSign = 8; // room of the "$" left of line 15's value


    static WX_FMTVAL InitParam(qint32 noprint, qint32 rjust, qint32 height, qint32 width, qint32 x, qint32 y);

    QList<WX_FMTVAL>& Init1094BGEN();    // table 0, "f1094b"
    QList<WX_FMTVAL>& Init1094CALE();    // table 1, "f1094c_1"
    QList<WX_FMTVAL>& Init1094CALE_1();  // table 2, "f1094c_2"
    QList<WX_FMTVAL>& Init1094CALE_2();  // table 3, "f1094c_3"
    QList<WX_FMTVAL>& Init1095BGEN();    // table 4, "f1095b_1"
    QList<WX_FMTVAL>& Init1095BGEN_1();  // table 5, "f1095b_3"
    QList<WX_FMTVAL>& Init1095CALE();    // table 6, "f1095c_1"
    QList<WX_FMTVAL>& Init1095CALE_1();  // table 7, "f1095c_3"

    // The employee's name and SSN at the head of a 1095-C continuation page
    // (covered individuals 14 to 18 over table 7's rows).
    static QList<WX_FMTVAL> continuationHeading();

    const QList<WX_FMTVAL>& Get1094BGEN() const { return WX_1094B_FMT; }
    const QList<WX_FMTVAL>& Get1094CALE() const { return WX_1094C_FMT; }
    const QList<WX_FMTVAL>& Get1094CALE_1() const { return WX_1094C_FMT_1; }
    const QList<WX_FMTVAL>& Get1094CALE_2() const { return WX_1094C_FMT_2; }
    const QList<WX_FMTVAL>& Get1095BGEN() const { return WX_1095B_FMT; }
    const QList<WX_FMTVAL>& Get1095BGEN_1() const { return WX_1095B_FMT_1; }
    const QList<WX_FMTVAL>& Get1095CALE() const { return WX_1095C_FMT; }
    const QList<WX_FMTVAL>& Get1095CALE_1() const { return WX_1095C_FMT_1; }

    QList<WX_FMTVAL> WX_1094B_FMT, WX_1094C_FMT, WX_1094C_FMT_1, WX_1094C_FMT_2, WX_1095B_FMT, WX_1095B_FMT_1,
        WX_1095C_FMT, WX_1095C_FMT_1;
};

class format {
public:
    enum : int { TableCount = 8 };
    // A fresh copy of table `table` (entries of their own), or the
    // destination untouched for a table outside 0..7, or for tables 0..5
    // when load is false. A table that is copied leaves the destination
    // empty.
    QList<WX_FMTVAL> GetWXFmt(QList<WX_FMTVAL>& destination, qint32 table, bool load) const;

    // Entry count of a table; 0 outside 0..7.
    static int entryCount(int table);
};
