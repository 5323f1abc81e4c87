/*
 * Builds the layout tables that say where each value of a form page goes: its frame, flags and box
 * width. format::GetWXFmt takes a table number, has a temporary WX_FMT build that table and
 * returns a copy. Each builder empties its own member list, appends the entries, corrects single
 * positions where needed and sets box widths by index. An entry is known only by its index, so the
 * append order, the index arithmetic and the counts in entryCount have to change together.
 */
#include "print/WX_FMT.h"

#include "records/Utils.h"

#include <array>

namespace {
using Table = QList<WX_FMTVAL>;

void add(Table& t, qint32 noprint, qint32 rjust, qint32 height, qint32 width, qint32 x, qint32 y)
{
    t.append(WX_FMT::InitParam(noprint, rjust, height, width, x, y));
}

// One entry a line: width, x, y (height 1, no flags).
struct Spot {
    int width, x, y;
};
// noprintAt is an index into spots; it equals the entry number because the builders call this on
// an empty table. The default -1 matches no index, so no entry gets the noprint flag.
template <size_t N>
void addSpots(Table& t, const std::array<Spot, N>& spots, int noprintAt = -1)
{
    for (size_t i = 0; i < N; ++i)
        add(t, int(i) == noprintAt ? 1 : 0, 0, 1, spots[i].width, spots[i].x, spots[i].y);
}

// Columns of a covered-individuals row: first, middle, last, SSN, birth,
// All, Jan..Dec.
constexpr int CoveredColumns = 18;
constexpr int NameColumns = 5;

// Box widths of the entries from `first` on, in entry order: the width of
// the box each value sits in on the form, which ends before the next box on
// its line begins.
void setBoxes(Table& t, int first, std::initializer_list<int> widths)
{
    // The entries must already be appended, since this indexes the list and does not grow it.
    // Fewer widths than entries leave the remaining boxes as they were.
    int i = first;
    for (int w : widths)
        t[i++].setBox(qint16(w));
}
// A covered-individuals row: names, SSN and birth date, then the 13 check
// boxes.
void setRowBoxes(Table& t, int first, const std::array<int, NameColumns>& names)
{
    for (int c = 0; c < CoveredColumns; ++c)
        t[first + c].setBox(qint16(c < NameColumns ? names[size_t(c)] : WX_FMT::CheckBox));
}
} // namespace

// The box width is not set here; the builders add it afterwards. Width, x and y are narrowed to 16
// bits.
WX_FMTVAL WX_FMT::InitParam(qint32 noprint, qint32 rjust, qint32 height, qint32 width, qint32 x, qint32 y)
{
    WX_FMTVAL v;
    v.setNoprint(noprint);
    v.setRjust(rjust);
    v.setHeight(height);
    v.setWidth(qint16(width));
    v.setPt(WX_XPOINT(qint16(x), qint16(y)));
    return v;
}

QList<WX_FMTVAL>& WX_FMT::Init1094BGEN()
{
    // Assigning an empty table first makes a second call on the same object rebuild the entries
    // instead of appending nine more.
    Table& t = WX_1094B_FMT = Table();
    add(t, 0, 0, 1, 150, 45, 120);
    add(t, 0, 0, 1, 150, 430, 120);
    add(t, 0, 1, 1, 500, 45, 155);
    add(t, 0, 1, 1, 150, 430, 155);
    add(t, 0, 1, 1, 150, 45, 190);
    // Entry 5 has noprint set but keeps its place, so that the later entries and the box widths
    // below still line up.
    add(t, 1, 0, 3, 150, 350, 190);
    add(t, 0, 0, 10, 150, 45, 230);
    add(t, 0, 0, 1, 150, 350, 230);
    add(t, 0, 0, 3, 150, 460, 250);
    // One width per entry, measured from its x: entry 0 starts at 45 and is 375 wide, so it ends
    // at 420, short of entry 1 at 430. A box may be narrower or wider than its entry's frame.
    setBoxes(t, 0, {375, 200, 375, 200, 295, 280, 295, 280, 80});
    return t;
}

QList<WX_FMTVAL>& WX_FMT::Init1094CALE()
{
    static constexpr std::array<Spot, 24> spots{{
        {150, 550, 37}, {150, 45, 110},  {150, 450, 110}, {150, 45, 133},  {150, 45, 157},  {150, 320, 157},
        {150, 450, 157}, {400, 45, 181}, {120, 450, 181}, {120, 45, 205},  {100, 475, 205}, {150, 45, 229},
        {150, 45, 253},  {150, 320, 253}, {150, 450, 253}, {400, 45, 278}, {150, 450, 278}, {150, 660, 323},
        {150, 725, 349}, {150, 680, 383}, {150, 668, 409}, {150, 718, 409}, {150, 28, 469}, {150, 535, 468},
    }};
    Table& t = WX_1094C_FMT = Table();
    // Index 6, the spot at x 450, y 157, is the one flagged noprint.
    addSpots(t, spots, 6);
    setBoxes(t, 0, {CheckBox, 400, 200, 600, 270, 125, 200, 400, 200, 425, 175, 600, 270, 125, 200, 400, 200,
                    80, CheckBox, 60, CheckBox, CheckBox, CheckBox, CheckBox});
    return t;
}

QList<WX_FMTVAL>& WX_FMT::Init1094CALE_1()
{
    static constexpr int x[5] = {155, 235, 350, 470, 564};
    Table& t = WX_1094C_FMT_1 = Table();
    // Entries run row by row, so an entry is 5 * row + col. The first two columns sit one point
    // lower, and the other three are right-justified. Row 2, column 3 is entry 13, at x 470 and y
    // 110 + 72 = 182.
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 5; ++col)
            add(t, 0, col >= 2 ? 1 : 0, 1, 150, x[col], (col < 2 ? 111 : 110) + 36 * row);
    for (int row = 0; row < 13; ++row)
        setBoxes(t, 5 * row, {CheckBox, CheckBox, 100, 85, CheckBox});
    return t;
}

QList<WX_FMTVAL>& WX_FMT::Init1094CALE_2()
{
    static constexpr int rowY[15] = {118, 142, 165, 190, 214, 236, 263, 286, 312, 335, 359, 384, 406, 432, 457};
    Table& t = WX_1094C_FMT_2 = Table();
    // Members 1 to 15 fill the left half and 16 to 30 the right, on the same 15 lines. Member 16
    // gives (16 - 1) % 15 = 0, so it returns to y 118, at x 415 and 650, as entries 30 and 31.
    for (int m = 1; m <= 30; ++m) {
        const bool left = m <= 15;
        const int y = rowY[(m - 1) % 15];
        add(t, 0, 0, 1, 150, left ? 60 : 415, y);
        add(t, 0, 0, 1, 150, left ? 290 : 650, y);
        setBoxes(t, 2 * m - 2, {left ? 220 : 225, left ? 95 : 110});
    }
    return t;
}

namespace {
// First, middle and last name, SSN and birth date of a 1095-B row. The form
// asks for the whole middle name, so column (a) is shared out evenly: each
// name of 20 letters takes at most three lines of its row.
constexpr std::array<int, NameColumns> GenRowBoxes{58, 58, 58, 78, 73};
// With the widths above, each name, SSN or birth box ends two points before the next column: 40 +
// 58 = 98, and the next starts at 100.
constexpr int kGenRowX[CoveredColumns] = {40, 100, 160, 220, 300, 375, 408, 436, 465,
                                          495, 523, 555, 580, 610, 640, 670, 695, 725};

// Text columns and check boxes take separate y values because they stand at different heights: 360
// and 350 in the first row of table 4. Passing the widths as a reference to an 18-element array
// lets the compiler reject any other size.
void addGenRow(Table& t, const int (&width)[CoveredColumns], int textY, int boxY)
{
    for (int c = 0; c < CoveredColumns; ++c)
        add(t, 0, 0, 1, width[c], kGenRowX[c], c < NameColumns ? textY : boxY);
}
} // namespace

QList<WX_FMTVAL>& WX_FMT::Init1095BGEN()
{
    static constexpr std::array<Spot, 26> head{{
        {150, 552, 39},  {160, 552, 63},  {190, 45, 110},  {190, 160, 110}, {190, 300, 110}, {150, 415, 110},
        {150, 575, 110}, {250, 45, 134},  {150, 290, 134}, {150, 422, 134}, {120, 575, 134}, {75, 395, 158},
        {100, 615, 158}, {150, 45, 193},  {150, 575, 193}, {150, 45, 217},  {150, 300, 217}, {150, 422, 217},
        {150, 575, 217}, {150, 45, 253},  {150, 415, 253}, {150, 575, 253}, {150, 45, 277},  {150, 300, 277},
        {150, 422, 277}, {150, 575, 277},
    }};
    static constexpr int firstRow[CoveredColumns] = {100, 100, 100, 150, 120, 120, 120, 120, 120,
                                                     120, 120, 120, 120, 120, 120, 120, 120, 120};
    static constexpr int otherRows[CoveredColumns] = {120, 120, 120, 120, 120, 120, 120, 120, 120,
                                                      120, 120, 120, 120, 120, 120, 120, 120, 120};
    static constexpr int textY[6] = {360, 395, 430, 470, 500, 540};
    static constexpr int boxY[6] = {350, 385, 420, 458, 494, 530};
    Table& t = WX_1095B_FMT = Table();
    addSpots(t, head);
    for (int r = 0; r < 6; ++r)
        addGenRow(t, r == 0 ? firstRow : otherRows, textY[r], boxY[r]);
    // The head takes entries 0 to 25 and June is column 11 of a row, so this is 26 + 11 = 37. The
    // box moves from the shared x of 555 to 553. Adding a head entry would make the index point at
    // another month.
    t[37].pt().setX(553); // covered individual 1, June
    setBoxes(t, 0, {CheckBox, CheckBox, 110, 135, 110, 155, 180, 240, 127, 148, 180, 30, 140,
                    525, 180, 250, 117, 148, 180, 365, 155, 180, 250, 117, 148, 180});
    for (int r = 0; r < 6; ++r)
        setRowBoxes(t, 26 + CoveredColumns * r, GenRowBoxes);
    return t;
}

QList<WX_FMTVAL>& WX_FMT::Init1095BGEN_1()
{
    static constexpr std::array<Spot, 5> head{{
        {200, 45, 60}, {200, 170, 60}, {200, 320, 60}, {150, 450, 60}, {150, 575, 60},
    }};
    static constexpr int widths[CoveredColumns] = {120, 120, 225, 150, 120, 120, 120, 120, 120,
                                                   120, 120, 120, 120, 120, 120, 120, 120, 120};
    static constexpr int textY[12] = {143, 183, 219, 253, 290, 323, 353, 393, 433, 463, 503, 540};
    static constexpr int boxY[12] = {133, 171, 207, 243, 278, 312, 348, 385, 422, 457, 495, 531};
    Table& t = WX_1095B_FMT_1 = Table();
    addSpots(t, head);
    for (int r = 0; r < 12; ++r)
        addGenRow(t, widths, textY[r], boxY[r]);
    // Five head entries, two full rows of 18 and column 8 give 5 + 36 + 8 = 49. Only this box
    // moves, from y 207 to 209.
    t[49].pt().setY(209); // covered individual 9, March
    setBoxes(t, 0, {120, 145, 125, 120, 180});
    for (int r = 0; r < 12; ++r)
        setRowBoxes(t, 5 + CoveredColumns * r, GenRowBoxes);
    return t;
}

QList<WX_FMTVAL>& WX_FMT::Init1095CALE()
{
    static constexpr std::array<Spot, 19> head{{
        {155, 550, 50},  {155, 550, 74},  {150, 30, 122},  {150, 130, 122}, {150, 165, 122},
        {150, 260, 122}, {250, 30, 145},  {150, 30, 169},  {150, 155, 169}, {150, 280, 169},
        {200, 410, 122}, {75, 650, 122},  {200, 410, 145}, {150, 385, 169}, {150, 510, 169},
        {150, 650, 169}, {100, 650, 145}, {100, 440, 186}, {100, 690, 186},
    }};
    // x by box row (14 to 17) and month column (All, Jan..Dec); line 15's
    // amount stands after the "$" at the start of its box.
    static constexpr int x[4][13] = {
        {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700},
        {107, 157, 207, 257, 307, 357, 407, 457, 507, 557, 607, 657, 707},
        {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700},
        {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700},
    };
    static constexpr int y[4] = {215, 250, 285, 320};
    Table& t = WX_1095C_FMT = Table();
    addSpots(t, head);
    // The month column is the outer loop, so one month's four box rows are consecutive entries.
    // June (k = 6) in row j = 1 is 19 + 24 + 1 = 44, at x 407, y 250.
    for (int k = 0; k < 13; ++k)
        for (int j = 0; j < 4; ++j) {
            const int entry = 19 + 4 * k + j;
            // Entry 70, December's last row, is the only right-justified one. Entries 19 and 20,
            // the first two rows of the All column, have narrower frames.
            add(t, 0, entry == 70 ? 1 : 0, 1, entry == 19 || entry == 20 ? 100 : 120, x[j][k], y[j]);
            // Line 15's box begins with its printed "$".
            t[entry].setBox(qint16(j == 1 ? DollarBox : MonthBox));
        }
    setBoxes(t, 0, {CheckBox, CheckBox, 98, 33, 93, 145, 375, 123, 123, 100, 238, 110, 238, 120, 135, 110, 110, 30,
                    30});
    return t;
}

QList<WX_FMTVAL>& WX_FMT::Init1095CALE_1()
{
    static constexpr int nameX[NameColumns] = {38, 110, 131, 200, 290};
    static constexpr std::array<int, NameColumns> AleRowBoxes{70, 19, 67, 88, 78};
    static constexpr int boxX[13] = {370, 407, 437, 465, 494, 522, 552, 582, 611, 640, 668, 697, 727};
    static constexpr int textY[13] = {107, 142, 177, 212, 247, 282, 317, 357, 392, 427, 467, 502, 537};
    static constexpr int boxY[13] = {98, 133, 170, 205, 241, 277, 313, 349, 385, 422, 457, 493, 529};
    enum Box { All = 0, Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec };
    // Boxes that stand off their column or row on the blank page.
    struct Shift {
        int firstRow, lastRow;
        int box;
        int dx, dy;
    };
    // Offsets from the regular boxX and boxY grid. Rows count from 1 and both ends of a range are
    // included.
    static constexpr Shift shifts[] = {
        {3, 3, Feb, -1, 0},   {9, 9, Apr, 1, 0},    {10, 13, Jun, -1, 0}, {3, 3, Jul, -1, 0},
        {1, 1, Aug, -1, 0},   {10, 13, Aug, 1, 0},  {3, 3, Sep, -1, 0},
        {1, 1, Mar, 0, 1},    {1, 1, Jun, 0, 1},    {1, 1, Jul, 0, 1},    {1, 1, Nov, 0, 1},   {1, 1, Dec, 0, 1},
        {3, 3, All, 0, -1},   {6, 6, All, 0, 1},    {11, 11, All, 0, 2},
    };
    // Rows whose All, Mar, Jun, Jul, Nov and Dec boxes lie one point lower.
    static constexpr int lowRows[] = {2, 4, 5, 12};
    static constexpr int lowBoxes[] = {All, Mar, Jun, Jul, Nov, Dec};

    Table& t = WX_1095C_FMT_1 = Table();
    add(t, 0, 0, 1, 150, 679, 45);
    for (int row = 1; row <= 13; ++row) {
        for (int c = 0; c < NameColumns; ++c)
            add(t, 0, 0, 1, 150, nameX[c], textY[row - 1]);
        for (int b = 0; b < 13; ++b)
            add(t, 0, 0, 1, 150, boxX[b], boxY[row - 1]);
    }
    // Entry 0 is the single value above the rows, hence the + 1; row 1's All box is entry 6. The
    // result refers into t, so nothing may be appended while it is held.
    auto entry = [&t](int row, int box) -> WX_FMTVAL& { return t[18 * (row - 1) + 1 + NameColumns + box]; };
    for (const Shift& s : shifts)
        for (int row = s.firstRow; row <= s.lastRow; ++row) {
            WX_XPOINT& p = entry(row, s.box).pt();
            p.setX(qint16(p.x() + s.dx));
            p.setY(qint16(p.y() + s.dy));
        }
    // These moves add to the shifts above. Row 12's June box, entry 210, is in both lists and goes
    // from 552, 493 to 551, 494.
    for (int row : lowRows)
        for (int box : lowBoxes) {
            WX_XPOINT& p = entry(row, box).pt();
            p.setY(qint16(p.y() + 1));
        }
    t[0].setBox(CheckBox);
    for (int row = 1; row <= 13; ++row)
        setRowBoxes(t, 18 * (row - 1) + 1, AleRowBoxes);
    return t;
}

// This table has no number, so entryCount and GetWXFmt do not cover it.
QList<WX_FMTVAL> WX_FMT::continuationHeading()
{
    Table t;
    add(t, 0, 0, 1, 300, 38, 60);
    add(t, 0, 0, 1, 150, 360, 60);
    setBoxes(t, 0, {300, 150});
    return t;
}

int format::entryCount(int table)
{
    // Kept by hand to match the builders: table 4 is 26 + 6 * 18 = 134, and table 7 is 1 + 13 * 18
    // = 235.
    static constexpr int counts[TableCount] = {9, 24, 65, 60, 134, 221, 71, 235};
    return table >= 0 && table < TableCount ? counts[table] : 0;
}

QList<WX_FMTVAL> format::GetWXFmt(QList<WX_FMTVAL>& destination, qint32 table, bool load) const
{
    // load matters only for tables 0 to 5; tables 6 and 7 are built either way.
    if (table < 0 || table >= TableCount || (table <= 5 && !load))
        return destination;
    // source points into holder, so the copy must be made before this function returns.
    WX_FMT holder;
    QList<WX_FMTVAL>* source = nullptr;
    switch (table) {
    case 0: source = &holder.Init1094BGEN(); break;
    case 1: source = &holder.Init1094CALE(); break;
    case 2: source = &holder.Init1094CALE_1(); break;
    case 3: source = &holder.Init1094CALE_2(); break;
    case 4: source = &holder.Init1095BGEN(); break;
    case 5: source = &holder.Init1095BGEN_1(); break;
    case 6: source = &holder.Init1095CALE(); break;
    // Only table 7 gets here, because the range was checked above.
    default: source = &holder.Init1095CALE_1(); break;
    }
    return Utils().BlockMove_format(*source, destination, 0);
}
