/*
 * Draws the fixed matter of the 1094 and 1095 form pages (labels, captions, entry boxes and
 * instruction text) and reports where the values belong. A form page is looked up by name in a
 * table of sheets built once, and its boxes come from the entry table that the page names.
 * Painting and the box queries share boxOf, so what is drawn and what is reported agree.
 * Instruction pages have no sheet; their paragraphs are flowed into columns once and then picked
 * by part number. Coordinates stay in view points until PageGeometry maps them for drawing.
 */
#include "print/SubstitutePages.h"

#include "platform/fonts/ProgramFonts.h"

#include "print/FormRenderer.h"
#include "print/Instructions.h"
#include "print/WX_FMT.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QSet>
#include <QPainter>

namespace {

// Bits to be combined with |. drawLabel tests Right before Center, so Right wins when both are
// set, and a label with neither is left-aligned.
enum Style { Plain = 0, Bold = 1, Right = 2, Center = 4, Wrap = 8 };

// A text of the page at a view point, width w view points, in size points.
struct Label {
    // The point is the top left corner and w the width the text is aligned or wrapped in. A
    // right-aligned label at x 45 with w 410 therefore ends at 455.
    int x, y, w;
    qreal size;
    int style;
    // Not owned. The sheets live until the program ends, so their labels may point only at
    // literals or at static strings; a label built on a local string must be drawn before that
    // string goes.
    const char* text;
};
// The caption printed in the top of an entry's box.
struct Caption {
    int entry;
    const char* text;
};
// One page: its labels, the captions of its entries and how far the boxes
// of entries without a caption reach above and below their value.
struct Sheet {
    QList<Label> labels;
    QList<Caption> captions;
    // With these defaults a box without a caption runs from y - 3 to y + 13, 16 high. Captioned
    // boxes, check boxes and emptyBoxes do not use the two values; dollar boxes do.
    int cellTop = 3, cellBottom = 13;
    QList<QPoint> emptyBoxes;   // check boxes with no value of their own (reserved lines)
    QList<QLineF> rules;        // lines to write on
};

constexpr qreal CaptionSize = 5;
constexpr qreal SmallestCaption = 4;
// A captioned box: its caption, then room for two lines of a value at the
// smallest size the values print at.
constexpr qreal CaptionedBoxHeight = 22;

const char* const Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "June",
                                "July", "Aug", "Sept", "Oct", "Nov", "Dec"};

// The first page's head; a statement (a 1095) tells its recipient to keep it.
QList<Label> titleBlock(const char* form, const char* title, const char* omb, const char* site,
                        bool statement = true)
{
    // The head stands in three columns, 30 to 170, 180 to 540 and 650 to 760. The title wraps
    // downwards from y 16 and has to end above the centred lines at 44 and 52.
    QList<Label> l{
        {30, 16, 140, 14, Bold, form},
        {30, 36, 140, 5.5, Plain, "Department of the Treasury"},
        {30, 43, 140, 5.5, Plain, "Internal Revenue Service"},
        {180, 16, 360, 11, Bold | Center | Wrap, title},
        {180, 52, 360, 6, Center, site},
        {650, 16, 110, 6, Plain, omb},
        {650, 26, 110, 16, Bold, "2025"},
    };
    if (statement)
        l.append({180, 44, 360, 6, Center, "Do not attach to your tax return. Keep for your records."});
    return l;
}

// The declaration and the lines to sign, give the title and date on.
void addSignature(Sheet& s, int y)
{
    // Both lists are appended to, so this must come after the sheet's labels are assigned from
    // titleBlock, which would wipe them. Each rule lies 2 above its caption: with y 305 the rules
    // are at 343 and the captions at 345.
    s.labels += {
        {45, y, 700, 6, Wrap,
         "Under penalties of perjury, I declare that I have examined this return and accompanying documents, and "
         "to the best of my knowledge and belief, they are true, correct, and complete."},
        {45, y + 40, 300, 6, Bold, "Signature"},
        {360, y + 40, 200, 6, Bold, "Title"},
        {600, y + 40, 150, 6, Bold, "Date"},
    };
    s.rules += {QLineF(45, y + 38, 340, y + 38), QLineF(360, y + 38, 580, y + 38), QLineF(600, y + 38, 750, y + 38)};
}

// The head of a form's further pages: the form and year, the page number.
QList<Label> pageHead(const char* form, const char* page)
{
    // The labels keep the two pointers, so the caller's strings must outlive the returned list.
    return {{30, 16, 400, 9, Bold, form}, {660, 16, 100, 7, Right, page}};
}

QList<Label> footer(const char* left, const char* right)
{
    return {{30, 592, 400, 5.5, Plain, left}, {560, 592, 200, 6, Right | Bold, right}};
}

// Column headings of a covered-individuals table: the name, SSN and birth
// columns at the given x, the twelve months over the boxes at boxX.
QList<Label> coveredHeadings(int y, const int (&nameX)[5], const int (&boxX)[13], const char* nameHeading)
{
    // Of nameX only slots 0, 3 and 4 are read: the start of the name, the SSN and the birth date
    // columns. Slot 0 of boxX is the box for all 12 months and slots 1 to 12 are January to
    // December. Each width is the distance to the next column less 2, so a name column from 40 to
    // 220 gets a heading 178 wide.
    QList<Label> l{
        {nameX[0], y, nameX[3] - nameX[0] - 2, 5.5, Wrap, nameHeading},
        {nameX[3], y, nameX[4] - nameX[3] - 2, 5.5, Wrap, "(b) SSN or other TIN"},
        {nameX[4], y, boxX[0] - nameX[4] - 2, 5.5, Wrap, "(c) DOB (if SSN or other TIN is not available)"},
        {boxX[0] - 4, y, boxX[1] - boxX[0] + 2, 5, Wrap | Center, "(d) Covered all 12 months"},
        {boxX[1], y, boxX[12] - boxX[1] + 12, 5.5, Center, "(e) Months of coverage"},
    };
    // A month's label is 26 wide and starts 8 left of its box: over a box at x 408 it spans 400 to
    // 426, with its middle at 413.
    for (int m = 0; m < 12; ++m)
        l.append({boxX[m + 1] - 8, y + 16, 26, 5, Center, Months[m]});
    return l;
}

QList<Label> rowNumbers(int x, const QList<int>& ys, int first)
{
    // Labels hold bare pointers, so the digits need storage that lasts as long as the sheets do.
    // The list covers 0 to 70; first plus the number of rows, less one, must not go past 70. The
    // highest row on page 3 of the 1094-C is 51 + 15 - 1 = 65.
    static QList<QByteArray> numbers = [] {
        QList<QByteArray> n;
        for (int i = 0; i <= 70; ++i)
            n << QByteArray::number(i);
        return n;
    }();
    QList<Label> l;
    for (int i = 0; i < ys.size(); ++i)
        l.append({x, ys.at(i), 12, 6, Bold, numbers.at(first + i).constData()});
    return l;
}

// Each block fills one sheet and stores it under the page name that PageModel::blankPage carries.
// A page whose name is not stored here, and which is no instruction page, is painted empty and
// reports no texts or boxes.
QHash<QString, Sheet> makeSheets()
{
    QHash<QString, Sheet> sheets;

    // --- Form 1094-B ------------------------------------------------------------
    {
        Sheet s;
        s.labels = titleBlock("Form 1094-B", "Transmittal of Health Coverage Information Returns",
                              "OMB No. 1545-2252", "Go to www.irs.gov/Form1094B for instructions.", false);
        s.labels += {
            {45, 95, 500, 7, Bold, "Filer's information"},
            {45, 251, 410, 6, Right, "9 Total number of Forms 1095-B submitted with this transmittal"},
        };
        addSignature(s, 305);
        s.labels += footer("For Privacy Act and Paperwork Reduction Act Notice, see separate instructions.",
                           "Form 1094-B (2025)");
        s.captions = {{0, "1 Name of filer"},
                      {1, "2 Employer identification number (EIN)"},
                      {2, "3 Name of person to contact"},
                      {3, "4 Contact telephone number"},
                      {4, "5 Street address (including room or suite no.)"},
                      {5, "6 City or town"},
                      {6, "7 State or province"},
                      {7, "8 Country and ZIP or foreign postal code"}};
        sheets.insert(QStringLiteral("f1094b"), s);
    }

    // --- Form 1094-C ------------------------------------------------------------
    {
        Sheet s;
        s.labels = titleBlock("Form 1094-C",
                              "Transmittal of Employer-Provided Health Insurance Offer and Coverage Information "
                              "Returns",
                              "OMB No. 1545-2251", "Go to www.irs.gov/Form1094C for instructions.", false);
        s.labels += {
            {562, 37, 80, 6.5, Bold, "CORRECTED"},
            {45, 90, 600, 7, Bold, "Part I    Applicable Large Employer Member (ALE Member)"},
            {45, 300, 600, 7, Bold, "Part II    ALE Member Information"},
            {45, 312, 300, 6, Plain, "17 Reserved"},
            {45, 324, 600, 6, Plain, "18 Total number of Forms 1095-C submitted with this transmittal"},
            {45, 350, 660, 6, Plain,
             "19 Is this the authoritative transmittal for this ALE Member? If \"Yes,\" check the box and continue. "
             "If \"No,\" see instructions"},
            {45, 384, 620, 6, Plain,
             "20 Total number of Forms 1095-C filed by and/or on behalf of ALE Member"},
            {45, 410, 600, 6, Plain,
             "21 Is ALE Member a member of an Aggregated ALE Group? If \"No,\" do not complete Part IV"},
            {680, 410, 30, 6, Plain, "Yes"},
            {730, 410, 30, 6, Plain, "No"},
            {45, 445, 600, 6, Plain, "22 Certifications of Eligibility (select all that apply):"},
            {40, 470, 160, 6, Plain, "A. Qualifying Offer Method"},
            {227, 470, 120, 6, Plain, "B. Reserved"},
            {387, 470, 120, 6, Plain, "C. Reserved"},
            {547, 469, 200, 6, Plain, "D. 98% Offer Method"},
        };
        // The boxes for B and C stand 12 left of their labels: 215 before 227 and 375 before 387.
        // They are kept apart from the entries because the entry table supplies no box for them
        // here.
        s.emptyBoxes = {QPoint(215, 469), QPoint(375, 469)};
        addSignature(s, 500);
        s.labels += footer("For Privacy Act and Paperwork Reduction Act Notice, see separate instructions.",
                           "Form 1094-C (2025)");
        // Here the index and the printed line number are the same, 1 to 16. Entry 0 has no
        // caption.
        s.captions = {{1, "1 Name of ALE Member (Employer)"},
                      {2, "2 Employer identification number (EIN)"},
                      {3, "3 Street address (including room or suite no.)"},
                      {4, "4 City or town"},
                      {5, "5 State or province"},
                      {6, "6 Country and ZIP or foreign postal code"},
                      {7, "7 Name of person to contact"},
                      {8, "8 Contact telephone number"},
                      {9, "9 Name of Designated Government Entity (only if applicable)"},
                      {10, "10 Employer identification number (EIN)"},
                      {11, "11 Street address (including room or suite no.)"},
                      {12, "12 City or town"},
                      {13, "13 State or province"},
                      {14, "14 Country and ZIP or foreign postal code"},
                      {15, "15 Name of person to contact"},
                      {16, "16 Contact telephone number"}};
        sheets.insert(QStringLiteral("f1094c_1"), s);
    }
    {
        Sheet s;
        // Uncaptioned boxes on this page are 6 + 16 = 22 high, which fits the 36 between one
        // month's row label and the next.
        s.cellTop = 6;
        s.cellBottom = 16;
        s.labels = pageHead("Form 1094-C (2025)", "Page 2");
        s.labels += {
            {30, 40, 600, 8, Bold, "Part III    ALE Member Information\u2014Monthly"},
            {145, 60, 110, 5.5, Wrap | Center, "(a) Minimum Essential Coverage Offer Indicator"},
            {148, 92, 30, 6, Bold, "Yes"},
            {230, 92, 30, 6, Bold, "No"},
            {345, 60, 110, 5.5, Wrap, "(b) Section 4980H Full-Time Employee Count for ALE Member"},
            {465, 60, 90, 5.5, Wrap, "(c) Total Employee Count for ALE Member"},
            {560, 60, 60, 5.5, Wrap, "(d) Aggregated Group Indicator"},
            {635, 60, 80, 5.5, Wrap, "(e) Reserved"},
            {30, 110, 100, 6, Bold, "23 All 12 Months"},
        };
        for (int m = 0; m < 12; ++m) {
            // The row labels "24 Jan" to "35 Dec" are built once, on the first pass of the loop,
            // and stay alive because the sheet's labels point into them. A temporary string here
            // would leave those pointers dangling.
            static QList<QByteArray> rows = [] {
                QList<QByteArray> r;
                for (int i = 0; i < 12; ++i)
                    r << QByteArray::number(24 + i) + ' ' + Months[i];
                return r;
            }();
            s.labels.append({30, 146 + 36 * m, 100, 6, Bold, rows.at(m).constData()});
        }
        s.labels += footer("", "Form 1094-C (2025)");
        sheets.insert(QStringLiteral("f1094c_2"), s);
    }
    {
        Sheet s;
        // A member's name of 75 letters takes three lines of its row.
        s.cellTop = 5;
        s.cellBottom = 16;
        s.labels = pageHead("Form 1094-C (2025)", "Page 3");
        s.labels += {
            {30, 60, 700, 8, Bold, "Part IV    Other ALE Members of Aggregated ALE Group"},
            {30, 75, 700, 5.5, Plain,
             "Enter the names and EINs of Other ALE Members of the Aggregated ALE Group (who were members at any "
             "time during the calendar year)."},
            {60, 100, 200, 6, Bold, "Name"},
            {290, 100, 100, 6, Bold, "EIN"},
            {415, 100, 200, 6, Bold, "Name"},
            {650, 100, 100, 6, Bold, "EIN"},
        };
        // The closest row numbers are 22 apart, as from 214 to 236, so a cell of 5 + 16 = 21
        // leaves next to nothing between neighbouring rows. Check this spacing before making the
        // cells taller.
        const QList<int> rowY{118, 142, 165, 190, 214, 236, 263, 286, 312, 335, 359, 384, 406, 432, 457};
        // The same fifteen heights serve both halves of the page: 36 to 50 on the left, 51 to 65
        // on the right.
        s.labels += rowNumbers(40, rowY, 36);
        s.labels += rowNumbers(395, rowY, 51);
        s.labels += footer("", "Form 1094-C (2025)");
        sheets.insert(QStringLiteral("f1094c_3"), s);
    }

    // --- Form 1095-B ------------------------------------------------------------
    static const int genNameX[5] = {40, 100, 160, 220, 300};
    static const int genBoxX[13] = {375, 408, 436, 465, 495, 523, 555, 580, 610, 640, 670, 695, 725};
    {
        Sheet s;
        // Uncaptioned boxes reach from y - 10 to y + 13. The captioned ones on the same sheet keep
        // their own height, since boxOf ignores cellTop for them.
        s.cellTop = 10;
        s.labels = titleBlock("Form 1095-B", "Health Coverage", "OMB No. 1545-2252",
                              "Go to www.irs.gov/Form1095B for instructions and the latest information.");
        s.labels += {
            {564, 39, 60, 6.5, Bold, "VOID"},
            {564, 63, 80, 6.5, Bold, "CORRECTED"},
            {40, 90, 600, 7, Bold, "Part I    Responsible Individual"},
            {40, 159, 350, 6, Right,
             "8 Enter letter identifying Origin of the Health Coverage (see instructions for codes):"},
            {430, 159, 180, 6, Right, "9 Reserved for Future Use"},
            {40, 175, 700, 7, Bold,
             "Part II    Information about Certain Employer-Sponsored Coverage (see instructions)"},
            {40, 235, 700, 7, Bold, "Part III    Issuer or Other Coverage Provider (see instructions)"},
            {40, 298, 700, 7, Bold, "Part IV    Covered Individuals (Enter the information for each covered individual.)"},
        };
        s.labels += coveredHeadings(312, genNameX, genBoxX,
                                    "(a) Name of covered individual(s) First name, middle name, last name");
        // The first number comes from FormPages, so the printed numbers follow its counting of
        // covered people. This page has six rows, which is why the continuation on page 3 starts
        // with person 7.
        s.labels += rowNumbers(26, {360, 395, 430, 470, 500, 540}, FormPages::coveredLine(false, 1));
        s.labels += footer("For Privacy Act and Paperwork Reduction Act Notice, see separate instructions.",
                           "Form 1095-B (2025)");
        s.captions = {{2, "1 Name of responsible individual\u2013First name"},
                      {3, "Middle name"},
                      {4, "Last name"},
                      {5, "2 Social security number (SSN) or other TIN"},
                      {6, "3 Date of birth (if SSN or other TIN is not available)"},
                      {7, "4 Street address (including apartment no.)"},
                      {8, "5 City or town"},
                      {9, "6 State or province"},
                      {10, "7 Country and ZIP or foreign postal code"},
                      {13, "10 Employer name"},
                      {14, "11 Employer identification number (EIN)"},
                      {15, "12 Street address (including room or suite no.)"},
                      {16, "13 City or town"},
                      {17, "14 State or province"},
                      {18, "15 Country and ZIP or foreign postal code"},
                      {19, "16 Name"},
                      {20, "17 Employer identification number (EIN)"},
                      {21, "18 Contact telephone number"},
                      {22, "19 Street address (including room or suite no.)"},
                      {23, "20 City or town"},
                      {24, "21 State or province"},
                      {25, "22 Country and ZIP or foreign postal code"}};
        sheets.insert(QStringLiteral("f1095b_1"), s);
    }
    {
        Sheet s;
        s.cellTop = 10;
        s.labels = pageHead("Form 1095-B (2025)", "Page 3");
        s.labels += {
            {40, 80, 700, 7, Bold, "Part IV    Covered Individuals (continued)"},
        };
        s.labels += coveredHeadings(95, genNameX, genBoxX,
                                    "(a) Name of covered individual(s) First name, middle name, last name");
        // Twelve rows, for persons 7 to 18.
        s.labels += rowNumbers(26, {143, 183, 219, 253, 290, 323, 353, 393, 433, 463, 503, 540},
                               FormPages::coveredLine(false, 7));
        s.labels += footer("", "Form 1095-B (2025)");
        s.captions = {{0, "Name of responsible individual\u2013First name"},
                      {1, "Middle name"},
                      {2, "Last name"},
                      {3, "SSN or other TIN"},
                      {4, "Date of birth (if SSN or other TIN is not available)"}};
        sheets.insert(QStringLiteral("f1095b_3"), s);
    }

    // --- Form 1095-C ------------------------------------------------------------
    {
        Sheet s;
        s.labels = titleBlock("Form 1095-C", "Employer-Provided Health Insurance Offer and Coverage",
                              "OMB No. 1545-2251",
                              "Go to www.irs.gov/Form1095C for instructions and the latest information.");
        s.labels += {
            {562, 51, 60, 6.5, Bold, "VOID"},
            {562, 75, 80, 6.5, Bold, "CORRECTED"},
            {30, 101, 370, 7, Bold, "Part I    Employee"},
            {410, 101, 350, 7, Bold, "Applicable Large Employer Member (Employer)"},
            {30, 183, 200, 7, Bold, "Part II    Employee Offer of Coverage"},
            {300, 183, 137, 5.5, Right, "Employee's Age on January 1"},
            {520, 183, 167, 5.5, Right, "Plan Start Month (enter 2-digit number):"},
            {100, 197, 46, 5, Center | Wrap, "All 12 Months"},
            {28, 212, 56, 5, Wrap | Bold, "14 Offer of Coverage (enter required code)"},
            {28, 244, 52, 5, Wrap | Bold, "15 Employee Required Contribution (see instructions)"},
            {28, 280, 56, 5, Wrap | Bold, "16 Section 4980H Safe Harbor and Other Relief (enter code, if applicable)"},
            {28, 318, 56, 5, Wrap | Bold, "17 ZIP Code"},
        };
        // The months are 50 apart with labels 46 wide, from January at 150 to December at 700. The
        // "All 12 Months" label at 100 takes the step before January.
        for (int m = 0; m < 12; ++m)
            s.labels.append({150 + 50 * m, 203, 46, 5.5, Center | Bold, Months[m]});
        s.labels += footer("For Privacy Act and Paperwork Reduction Act Notice, see separate instructions.",
                           "Form 1095-C (2025)");
        s.captions = {{2, "1 Name of employee (first name)"},
                      {3, "middle initial"},
                      {4, "last name"},
                      {5, "2 Social security number (SSN)"},
                      {6, "3 Street address (including apartment no.)"},
                      {7, "4 City or town"},
                      {8, "5 State or province"},
                      {9, "6 Country and ZIP or foreign postal code"},
                      {10, "7 Name of employer"},
                      {11, "8 Employer identification number (EIN)"},
                      {12, "9 Street address (including room or suite no.)"},
                      {16, "10 Contact telephone number"},
                      {13, "11 City or town"},
                      {14, "12 State or province"},
                      {15, "13 Country and ZIP or foreign postal code"}};
        sheets.insert(QStringLiteral("f1095c_1"), s);
    }
    static const int aleNameX[5] = {38, 110, 131, 200, 290};
    static const int aleBoxX[13] = {370, 407, 437, 465, 494, 522, 552, 582, 611, 640, 668, 697, 727};
    // Page 3 and its continuation share everything but their headings and the number of the first
    // row. The highest number, thirteen rows on from firstPerson's line, must stay within the 70
    // that rowNumbers holds.
    auto coveredSheet = [&](int firstPerson, bool more) {
        Sheet s;
        s.cellTop = 10;
        s.labels = pageHead(more ? "Form 1095-C (2025)  Continuation of Part III" : "Form 1095-C (2025)",
                            more ? "Page 3 (continued)" : "Page 3");
        s.labels += {
            {30, 38, 200, 7, Bold, more ? "Part III    Covered Individuals (continued)" : "Part III    Covered Individuals"},
            {230, 40, 446, 5.5, Right | Wrap,
             "If Employer provided self-insured coverage, check the box and enter the information for each "
             "individual enrolled in coverage, including the employee."},
        };
        s.labels += coveredHeadings(75, aleNameX, aleBoxX,
                                    "(a) Name of covered individual(s) First name, middle initial, last name");
        const QList<int> rows{107, 142, 177, 212, 247, 282, 317, 357, 392, 427, 467, 502, 537};
        // The continuation sheet numbers all its rows on from page 3's, as
        // the official sheet does, whether or not a row is filled.
        s.labels += rowNumbers(26, rows, FormPages::coveredLine(true, firstPerson));
        s.labels += footer("", "Form 1095-C (2025)");
        // Both sheets name the employee, so a loose sheet still tells whose
        // it is; the heading's entries follow table 7's 235.
        s.captions = {{235, "Name of employee"}, {236, "Social security number (SSN)"}};
        return s;
    };
    sheets.insert(QStringLiteral("f1095c_3"), coveredSheet(1, false));
    // The plus sign is the suffix sheetFor adds for a page marked as a continuation. The first
    // person here is the one after the last row of page 3.
    sheets.insert(QStringLiteral("f1095c_3+"), coveredSheet(FormPages::AleCoveredRows + 1, true));
    return sheets;
}

// Built on the first call and never changed, so the returned pointer stays valid. A page marked as
// a continuation finds a sheet only if one is stored with the plus sign; otherwise the result is
// null, and callers must test for it.
const Sheet* sheetFor(const PageModel& page)
{
    static const QHash<QString, Sheet> sheets = makeSheets();
    const QString key = page.continuation ? page.blankPage + QLatin1Char('+') : page.blankPage;
    const auto it = sheets.constFind(key);
    return it == sheets.constEnd() ? nullptr : &*it;
}

QList<WX_FMTVAL> entriesOf(const PageModel& page)
{
    QList<WX_FMTVAL> none;
    // The order of this list is what caption indexes refer to. The heading entries are added at
    // the end, so the indexes of table 7's own entries do not move; the captions 235 and 236 hold
    // only while that table has exactly 235 entries.
    QList<WX_FMTVAL> entries = format().GetWXFmt(none, page.table, true);
    if (page.table == 7)
        entries += WX_FMT::continuationHeading();
    return entries;
}

QFont font(qreal size, bool bold) { return fw::fonts::sans(size, bold); }


void drawLabel(QPainter& p, const PageGeometry& g, const Label& l)
{
    // Position and width go through the page geometry, while the type size is passed on in points
    // as it is. Text hangs from the top of the rectangle, so the height of 400 does not shift it.
    p.setFont(font(l.size, l.style & Bold));
    const QPointF at = g.map(l.x, l.y);
    int flags = Qt::AlignTop;
    flags |= (l.style & Right) ? Qt::AlignRight : (l.style & Center) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (l.style & Wrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    p.drawText(QRectF(at.x(), at.y(), g.width(l.w), 400), flags, QString::fromUtf8(l.text));
}

// A caption in the top of its box: shrunk, then cut with a mark, to the
// box's width.
void drawCaption(QPainter& p, const QRectF& box, const QString& text)
{
    // The box is already mapped here. The size drops from 5 in steps of 0.25, at most four times,
    // down to 4, and only a caption still too wide at 4 is cut. Widths are measured on the
    // painter's own device, because they depend on its resolution.
    qreal size = CaptionSize;
    QFont f = font(size, false);
    QString shown = text;
    const qreal room = box.width() - 2;
    while (size > SmallestCaption && QFontMetricsF(f, p.device()).horizontalAdvance(shown) > room) {
        size -= 0.25;
        f.setPointSizeF(size);
    }
    if (QFontMetricsF(f, p.device()).horizontalAdvance(shown) > room)
        shown = QFontMetricsF(f, p.device()).elidedText(shown, Qt::ElideRight, room);
    p.setFont(f);
    p.drawText(QRectF(box.x() + 1, box.y() + 0.5, room, 7), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               shown);
}

// --- instruction pages -----------------------------------------------------------

constexpr qreal InstructionTop = 62, InstructionBottom = 580;
// The columns span 40 to 385 and 410 to 755, with a gap of 25 between them.
constexpr qreal ColumnX[2] = {40, 410};
constexpr qreal ColumnWidth = 345;
constexpr qreal BodySize = 7, HeadingSize = 8, ParagraphGap = 3.5;

// Where one paragraph goes on its page: its index in Instructions::paragraphs for the same form,
// column 0 or 1, and its top in view points.
struct PlacedParagraph {
    int paragraph;
    int column;
    qreal y;
};
using InstructionPage = QList<PlacedParagraph>;

qreal paragraphHeight(const Instructions::Paragraph& para)
{
    // Font, width and wrapping must match those paintInstructions draws with; otherwise the
    // heights are wrong and paragraphs overlap or leave gaps. The height of 10000 is just room
    // enough for the text to wrap freely.
    const QFontMetricsF m(font(para.heading ? HeadingSize : BodySize, para.heading), FormRenderer::measureDevice());
    return m.boundingRect(QRectF(0, 0, ColumnWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, para.text).height();
}

// The instructions laid out in two columns a page, as many pages as they
// fill; a heading never ends a column.
QList<InstructionPage> layOut(bool ale)
{
    const QList<Instructions::Paragraph>& paras = Instructions::paragraphs(ale);
    QList<InstructionPage> pages(1);
    int column = 0;
    qreal y = InstructionTop + 18; // under the page's title
    for (int i = 0; i < paras.size(); ++i) {
        // A heading asks for room for itself, the gap and the whole next paragraph. At y 550, a
        // heading of 10 and a paragraph of 30 need 43.5 and would end at 593.5, past 580, so the
        // heading moves on together with its text.
        qreal need = paragraphHeight(paras.at(i));
        if (paras.at(i).heading && i + 1 < paras.size())
            need += ParagraphGap + paragraphHeight(paras.at(i + 1));
        // A paragraph that asks for a new page gets one only when the current page already holds
        // something, so no empty page comes out. The overflow test likewise needs y below the
        // column's start at 80: a paragraph taller than a column stays at the top of the one it is
        // in.
        if (paras.at(i).newPage && !pages.last().isEmpty()) {
            pages.append(InstructionPage());
            column = 0;
            y = InstructionTop + 18;
        } else if (y + need > InstructionBottom && y > InstructionTop + 18) {
            if (++column == 2) {
                pages.append(InstructionPage());
                column = 0;
            }
            y = InstructionTop + 18;
        }
        pages.last().append({i, column, y});
        // Only the paragraph's own height is added, not need, since the paragraph after a heading
        // is placed on its own turn.
        y += paragraphHeight(paras.at(i)) + ParagraphGap;
    }
    return pages;
}

const QList<InstructionPage>& instructionLayout(bool ale)
{
    // Both forms are laid out on the first call, whichever is asked for, and the result is kept.
    // The call measures text, so the application object and the program's fonts must be ready by
    // then.
    static const QList<InstructionPage> ale1095 = layOut(true);
    static const QList<InstructionPage> gen1095 = layOut(false);
    return ale ? ale1095 : gen1095;
}

bool isInstructionPage(const PageModel& page)
{
    // Both instruction pages of the 1095-C lead to the same flowed text; which stretch of it is
    // shown depends on the page's part, not on its name.
    return page.blankPage == QLatin1String("f1095c_2") || page.blankPage == QLatin1String("f1095c_4") ||
           page.blankPage == QLatin1String("f1095b_2");
}

void paintInstructions(QPainter& p, const PageModel& page, const PageGeometry& g)
{
    const bool ale = page.blankPage.startsWith(QLatin1String("f1095c"));
    const QList<InstructionPage>& pages = instructionLayout(ale);
    // Parts count from 0. A part beyond the layout draws nothing, and the check also guards the
    // pages.at call below.
    if (page.part < 0 || page.part >= pages.size())
        return;
    // These three strings own the characters the head labels point at, so they must stay in scope
    // until the labels are drawn.
    const QByteArray form = ale ? "Form 1095-C (2025)" : "Form 1095-B (2025)";
    const QByteArray number = "Instructions, page " + QByteArray::number(page.part + 1) + " of " +
                              QByteArray::number(pages.size());
    const QByteArray title = page.part == 0 ? "Instructions for Recipient" : "Instructions for Recipient (continued)";
    QList<Label> head = pageHead(form.constData(), number.constData());
    head.append({40, int(InstructionTop), 700, 11, Bold, title.constData()});
    head += footer("", form.constData());
    for (const Label& l : head)
        drawLabel(p, g, l);
    const QList<Instructions::Paragraph>& paras = Instructions::paragraphs(ale);
    for (const PlacedParagraph& placed : pages.at(page.part)) {
        const Instructions::Paragraph& para = paras.at(placed.paragraph);
        p.setFont(font(para.heading ? HeadingSize : BodySize, para.heading));
        const QPointF at = g.map(ColumnX[placed.column], placed.y);
        p.drawText(QRectF(at.x(), at.y(), g.width(ColumnWidth), 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   para.text);
    }
}

// The box drawn around entry i of a sheet (view points).
QRectF boxOf(const Sheet& sheet, const WX_FMTVAL& e, bool captioned)
{
    // The entry's box value is its width and also its kind: the CheckBox and DollarBox values are
    // tested first, so a caption does not change the shape of those. For an entry at (50, 100)
    // that is 90 wide, a captioned box runs from (49, 92) to (141, 114); a plain one with the
    // default cell runs from (49, 97) to (141, 113).
    const qreal x = e.pt().x(), y = e.pt().y(), w = e.box();
    if (e.box() == WX_FMT::CheckBox)
        return QRectF(x, y + 1, w, 10);
    if (e.box() == WX_FMT::DollarBox)
        return QRectF(x - WX_FMT::DollarSign, y - sheet.cellTop, w + WX_FMT::DollarSign + 1,
                      sheet.cellTop + sheet.cellBottom);
    return captioned ? QRectF(x - 1, y - 8, w + 2, CaptionedBoxHeight)
                     : QRectF(x - 1, y - sheet.cellTop, w + 2, sheet.cellTop + sheet.cellBottom);
}

// The band a caption takes at the top of its box.
qreal captionBand()
{
    // Takes in the 0.5 that drawCaption leaves above the text and a gap of 0.25 below it. It is
    // measured at the full caption size, so shrunken captions fit in it too.
    static const qreal band = 0.5 + QFontMetricsF(font(CaptionSize, false), FormRenderer::measureDevice()).height() + 0.25;
    return band;
}

// Where the value of an entry stands in its box: between its side edges
// (the renderer keeps its inset from them), under its caption, above its
// lower edge.
QRectF areaOf(const QRectF& box, const WX_FMTVAL& e, bool captioned)
{
    if (e.box() == WX_FMT::CheckBox)
        return box;
    // A plain box from 97 to 113 leaves 97.5 to 112.5 for its value. Sideways the area is the
    // entry's own x and width, which in a dollar box keeps the value to the right of the "$".
    const qreal top = captioned ? captionBand() : 0.5;
    return QRectF(e.pt().x(), box.y() + top, e.box(), box.height() - top - 0.5);
}

QRectF mapped(const PageGeometry& g, const QRectF& r)
{
    // Both corners are mapped, so the result follows whatever offset and scale the geometry
    // applies.
    const QPointF at = g.map(r.x(), r.y());
    const QPointF end = g.map(r.right(), r.bottom());
    return QRectF(at, end);
}

} // namespace

namespace SubstitutePages {

void paint(QPainter& p, const PageModel& page, const PageGeometry& g)
{
    // Every way out below restores the painter, so the caller gets its pen, brush and font back.
    p.save();
    p.setPen(Qt::black);
    // Tested before the sheet lookup, because these pages have no sheet and would otherwise come
    // out blank.
    if (isInstructionPage(page)) {
        paintInstructions(p, page, g);
        p.restore();
        return;
    }
    const Sheet* sheet = sheetFor(page);
    if (!sheet) {
        p.restore();
        return;
    }
    for (const Label& l : sheet->labels)
        drawLabel(p, g, l);

    QPen rule(QColor(90, 90, 90));
    rule.setWidthF(0.5);
    p.setPen(rule);
    p.setBrush(Qt::NoBrush);
    for (const QLineF& line : sheet->rules)
        p.drawLine(g.map(line.x1(), line.y1()), g.map(line.x2(), line.y2()));
    for (const QPoint& at : sheet->emptyBoxes)
        p.drawRect(mapped(g, QRectF(at.x(), at.y() + 1, WX_FMT::CheckBox, 10)));
    // A negative table number means the page has no entries: only its labels, rules and empty
    // boxes are drawn.
    if (page.table >= 0) {
        QHash<int, const char*> captions;
        for (const Caption& c : sheet->captions)
            captions.insert(c.entry, c.text);
        const QList<WX_FMTVAL> entries = entriesOf(page);
        for (int i = 0; i < entries.size(); ++i) {
            const WX_FMTVAL& e = entries.at(i);
            const char* caption = captions.value(i, nullptr);
            const QRectF box = mapped(g, boxOf(*sheet, e, caption));
            // Set again for each box, since drawing the "$" or a caption leaves the pen black.
            p.setPen(rule);
            p.drawRect(box);
            if (e.box() == WX_FMT::DollarBox) {
                // Line 15: the "$" stands in the box before the amount.
                p.setPen(Qt::black);
                p.setFont(font(7, false));
                // Only the height comes from the entry, 1 below its y; the left edge comes from
                // the box, which boxOf has widened by DollarSign for this.
                p.drawText(QRectF(box.x() + 1, g.map(0, e.pt().y() + 1).y(), g.width(WX_FMT::DollarSign), 12),
                           Qt::AlignLeft | Qt::AlignTop, QStringLiteral("$"));
            } else if (caption) {
                p.setPen(Qt::black);
                drawCaption(p, box, QString::fromUtf8(caption));
            }
        }
    }
    p.restore();
}

QStringList texts(const PageModel& page)
{
    QStringList out;
    if (isInstructionPage(page)) {
        const bool ale = page.blankPage.startsWith(QLatin1String("f1095c"));
        const QList<InstructionPage>& pages = instructionLayout(ale);
        // The plain title is listed for every part, even where the painted one adds "(continued)"
        // and even when the part is out of range.
        out << QStringLiteral("Instructions for Recipient");
        if (page.part >= 0 && page.part < pages.size())
            for (const PlacedParagraph& placed : pages.at(page.part))
                out << Instructions::paragraphs(ale).at(placed.paragraph).text;
        return out;
    }
    const Sheet* sheet = sheetFor(page);
    if (!sheet)
        return out;
    for (const Label& l : sheet->labels)
        out << QString::fromUtf8(l.text);
    // Captions are given whole, although drawCaption may cut them on paper.
    for (const Caption& c : sheet->captions)
        out << QString::fromUtf8(c.text);
    return out;
}

QList<QRectF> valueBoxes(const PageModel& page)
{
    QList<QRectF> out;
    const Sheet* sheet = sheetFor(page);
    if (!sheet || page.table < 0)
        return out;
    QSet<int> captioned;
    for (const Caption& c : sheet->captions)
        captioned.insert(c.entry);
    const QList<WX_FMTVAL> entries = entriesOf(page);
    // Result i belongs to entry i, in view points. The empty boxes come after all entries so that
    // this stays true.
    for (int i = 0; i < entries.size(); ++i)
        out << boxOf(*sheet, entries.at(i), captioned.contains(i));
    for (const QPoint& at : sheet->emptyBoxes)
        out << QRectF(at.x(), at.y() + 1, WX_FMT::CheckBox, 10);
    return out;
}

QString caption(const PageModel& page, int entry)
{
    // Gives an empty string both for a page with no sheet and for an entry with no caption.
    if (const Sheet* s = sheetFor(page))
        for (const Caption& c : s->captions)
            if (c.entry == entry)
                return QString::fromUtf8(c.text);
    return {};
}

QList<QRectF> valueAreas(const PageModel& page)
{
    QList<QRectF> out;
    const Sheet* sheet = sheetFor(page);
    if (!sheet || page.table < 0)
        return out;
    QSet<int> captioned;
    for (const Caption& c : sheet->captions)
        captioned.insert(c.entry);
    // Indexed like valueBoxes, but without the empty boxes, which take no value; for the first
    // 1094-C page this list is therefore two shorter.
    const QList<WX_FMTVAL> entries = entriesOf(page);
    for (int i = 0; i < entries.size(); ++i) {
        const bool caption = captioned.contains(i);
        out << areaOf(boxOf(*sheet, entries.at(i), caption), entries.at(i), caption);
    }
    return out;
}

// The valid parts of an instruction page run from 0 to this count less one.
int instructionPageCount(bool ale) { return int(instructionLayout(ale).size()); }

} // namespace SubstitutePages
