#include "print/SubstitutePages.h"

#include "print/FormRenderer.h"
#include "print/WX_FMT.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

enum Style { Plain = 0, Bold = 1, Right = 2, Center = 4, Wrap = 8 };

// A text of the page at a view point, width w view points, in size points.
struct Label {
    int x, y, w;
    qreal size;
    int style;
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
    int cellTop = 3, cellBottom = 13;
};

constexpr qreal CaptionSize = 5;
constexpr qreal SmallestCaption = 4;

const char* const Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "June",
                                "July", "Aug", "Sept", "Oct", "Nov", "Dec"};

// The first page's head; a statement (a 1095) tells its recipient to keep it.
QList<Label> titleBlock(const char* form, const char* title, const char* omb, const char* site,
                        bool statement = true)
{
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

// The declaration and signature line of a transmittal.
QList<Label> signature(int y)
{
    return {
        {45, y, 700, 6, Wrap,
         "Under penalties of perjury, I declare that I have examined this return and accompanying documents, and "
         "to the best of my knowledge and belief, they are true, correct, and complete."},
        {45, y + 40, 300, 6, Bold, "Signature"},
        {360, y + 40, 200, 6, Bold, "Title"},
        {600, y + 40, 150, 6, Bold, "Date"},
    };
}

// The head of a form's further pages: the form and year, the page number.
QList<Label> pageHead(const char* form, const char* page)
{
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
    QList<Label> l{
        {nameX[0], y, nameX[3] - nameX[0] - 2, 5.5, Wrap, nameHeading},
        {nameX[3], y, nameX[4] - nameX[3] - 2, 5.5, Wrap, "(b) SSN or other TIN"},
        {nameX[4], y, boxX[0] - nameX[4] - 2, 5.5, Wrap, "(c) DOB (if SSN or other TIN is not available)"},
        {boxX[0] - 4, y, boxX[1] - boxX[0] + 2, 5, Wrap | Center, "(d) Covered all 12 months"},
        {boxX[1], y, boxX[12] - boxX[1] + 12, 5.5, Center, "(e) Months of coverage"},
    };
    for (int m = 0; m < 12; ++m)
        l.append({boxX[m + 1] - 8, y + 16, 26, 5, Center, Months[m]});
    return l;
}

QList<Label> rowNumbers(int x, const QList<int>& ys, int first)
{
    static QList<QByteArray> numbers = [] {
        QList<QByteArray> n;
        for (int i = 0; i <= 70; ++i)
            n << QByteArray::number(i);
        return n;
    }();
    QList<Label> l;
    for (int i = 0; i < ys.size(); ++i)
        l.append({x, ys.at(i), 10, 6, Bold, numbers.at(first + i).constData()});
    return l;
}

const char* const GenInstructions =
    "You are receiving this statement because you, or you and members of your family, had health coverage "
    "during 2025 that counts as minimum essential coverage. Keep it with your tax records; do not attach it to "
    "your return. Part I names the responsible individual, the person in whose name the coverage was held. Line "
    "8 shows the letter of the coverage's origin: A small-business plan bought through the Marketplace, B an "
    "employer-sponsored plan, C government-sponsored coverage, D individual coverage bought directly, E "
    "multiemployer plan, F other designated coverage, G individual coverage arrangement. Part II is completed "
    "for some employer-sponsored coverage. Part III names the issuer or other provider of the coverage and a "
    "telephone number for questions about this statement. Part IV lists each individual covered and the months "
    "of coverage: the box of column (d) when covered every month, otherwise the box of each month covered, if "
    "for at least one day of that month. If any information on this statement is wrong, contact the provider "
    "named in Part III.";

const char* const AleInstructions =
    "You are receiving this statement because your employer is an applicable large employer: it tells you "
    "about the health coverage your employer offered you and, if the employer's plan is self-insured, about the "
    "coverage you and your family had under it. Keep it with your tax records; do not attach it to your return. "
    "Part I names you and your employer; call the number on line 10 with any question about this statement. "
    "Part II, line 14 shows for each month the code of the coverage offered to you (the column \"All 12 "
    "Months\" when the same code applies all year); line 15 the monthly amount you would have paid for the "
    "lowest-cost self-only coverage offered to you; line 16 the code of any relief or safe harbor that applies; "
    "line 17 the ZIP code used for an individual coverage arrangement. Part III lists each individual covered "
    "under a self-insured plan and the months of coverage. The codes of lines 14 and 16 are explained in the "
    "instructions for this form.";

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
        s.labels += signature(305);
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
            {40, 470, 200, 6, Plain, "A. Qualifying Offer Method"},
            {290, 470, 200, 6, Plain, "B. Reserved"},
            {547, 469, 200, 6, Plain, "C. 98% Offer Method"},
        };
        s.labels += signature(500);
        s.labels += footer("For Privacy Act and Paperwork Reduction Act Notice, see separate instructions.",
                           "Form 1094-C (2025)");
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
        const QList<int> rowY{118, 142, 165, 190, 214, 236, 263, 286, 312, 335, 359, 384, 406, 432, 457};
        s.labels += rowNumbers(40, rowY, 36);
        s.labels += rowNumbers(395, rowY, 51);
        s.labels += footer("", "Form 1094-C (2025)");
        sheets.insert(QStringLiteral("f1094c_3"), s);
    }

    // --- Form 1095-B ------------------------------------------------------------
    static const int genNameX[5] = {40, 110, 133, 220, 300};
    static const int genBoxX[13] = {375, 408, 436, 465, 495, 523, 555, 580, 610, 640, 670, 695, 725};
    {
        Sheet s;
        s.cellTop = 10;
        s.labels = titleBlock("Form 1095-B", "Health Coverage", "OMB No. 1545-2252",
                              "Go to www.irs.gov/Form1095B for instructions and the latest information.");
        s.labels += {
            {564, 39, 60, 6.5, Bold, "VOID"},
            {564, 63, 80, 6.5, Bold, "CORRECTED"},
            {40, 90, 600, 7, Bold, "Part I    Responsible Individual"},
            {40, 156, 350, 6, Right,
             "8 Enter letter identifying Origin of the Health Coverage (see instructions for codes):"},
            {430, 156, 180, 6, Right, "9 Reserved for Future Use"},
            {40, 175, 700, 7, Bold,
             "Part II    Information about Certain Employer-Sponsored Coverage (see instructions)"},
            {40, 235, 700, 7, Bold, "Part III    Issuer or Other Coverage Provider (see instructions)"},
            {40, 298, 700, 7, Bold, "Part IV    Covered Individuals (Enter the information for each covered individual.)"},
        };
        s.labels += coveredHeadings(312, genNameX, genBoxX,
                                    "(a) Name of covered individual(s) First name, middle name, last name");
        s.labels += rowNumbers(28, {360, 395, 430, 470, 500, 540}, 1);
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
        s.labels = pageHead("Form 1095-B (2025)", "Page 2");
        s.labels += {
            {60, 60, 680, 11, Bold, "Instructions for Recipient"},
            {60, 85, 680, 8, Wrap, GenInstructions},
        };
        s.labels += footer("", "Form 1095-B (2025)");
        sheets.insert(QStringLiteral("f1095b_2"), s);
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
        s.labels += rowNumbers(28, {143, 183, 219, 253, 290, 323, 353, 393, 433, 463, 503, 540}, 7);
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
            {30, 183, 200, 7, Bold, "Part II    Employee Offer and Coverage"},
            {300, 183, 137, 5.5, Right, "Employee's Age on January 1"},
            {520, 183, 167, 5.5, Right, "Plan Start Month (enter 2-digit number):"},
            {100, 197, 46, 5, Center | Wrap, "All 12 Months"},
            {28, 212, 56, 5, Wrap | Bold, "14 Offer of Coverage (enter required code)"},
            {28, 244, 52, 5, Wrap | Bold, "15 Employee Required Contribution (see instructions)"},
            {28, 280, 56, 5, Wrap | Bold, "16 Section 4980H Safe Harbor and Other Relief (enter code, if applicable)"},
            {28, 318, 56, 5, Wrap | Bold, "17 ZIP Code"},
        };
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
        s.labels += coveredHeadings(more ? 75 : 72, aleNameX, aleBoxX,
                                    "(a) Name of covered individual(s) First name, middle initial, last name");
        const QList<int> rows{107, 142, 177, 212, 247, 282, 317, 357, 392, 427, 467, 502, 537};
        s.labels += rowNumbers(28, more ? rows.mid(0, 18 - FormPages::AleCoveredRows) : rows, firstPerson);
        s.labels += footer("", "Form 1095-C (2025)");
        return s;
    };
    sheets.insert(QStringLiteral("f1095c_3"), coveredSheet(1, false));
    {
        Sheet s = coveredSheet(FormPages::AleCoveredRows + 1, true);
        // The continuation heading's entries follow table 7's 235.
        s.captions = {{235, "Name of employee"}, {236, "Social security number (SSN)"}};
        sheets.insert(QStringLiteral("f1095c_3+"), s);
    }
    for (const char* name : {"f1095c_2", "f1095c_4"}) {
        Sheet s;
        const bool second = QByteArray(name).endsWith('2');
        s.labels = pageHead("Form 1095-C (2025)", second ? "Page 2" : "Page 4");
        s.labels += {
            {60, 60, 680, 11, Bold, second ? "Instructions for Recipient" : "Instructions for Recipient (continued)"},
        };
        if (second)
            s.labels.append({60, 85, 680, 8, Wrap, AleInstructions});
        else
            s.labels.append({60, 85, 680, 8, Wrap,
                             "Keep this statement with your tax records. If you bought coverage through the "
                             "Health Insurance Marketplace and claim the premium tax credit, the offer shown in "
                             "Part II helps you tell whether you may claim it. If any information on this "
                             "statement is wrong, call your employer at the number on line 10."});
        s.labels += footer("", "Form 1095-C (2025)");
        sheets.insert(QString::fromLatin1(name), s);
    }
    return sheets;
}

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
    QList<WX_FMTVAL> entries = format().GetWXFmt(none, page.table, true);
    if (page.continuation)
        entries += WX_FMT::continuationHeading();
    return entries;
}

QFont font(qreal size, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

void drawLabel(QPainter& p, const PageGeometry& g, const Label& l)
{
    p.setFont(font(l.size, l.style & Bold));
    const QPointF at = g.map(l.x, l.y);
    int flags = Qt::AlignTop;
    flags |= (l.style & Right) ? Qt::AlignRight : (l.style & Center) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (l.style & Wrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    p.drawText(QRectF(at.x(), at.y(), g.width(l.w), 400), flags, QString::fromUtf8(l.text));
}

// A caption in the top of its box: shrunk, then cut, to the box's width.
void drawCaption(QPainter& p, const QRectF& box, const QString& text)
{
    qreal size = CaptionSize;
    QFont f = font(size, false);
    QString shown = text;
    const qreal room = box.width() - 2;
    while (size > SmallestCaption && QFontMetricsF(f, p.device()).horizontalAdvance(shown) > room) {
        size -= 0.25;
        f.setPointSizeF(size);
    }
    while (!shown.isEmpty() && QFontMetricsF(f, p.device()).horizontalAdvance(shown) > room)
        shown.chop(1);
    p.setFont(f);
    p.drawText(QRectF(box.x() + 1, box.y() + 0.5, room, 7), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               shown);
}

} // namespace

namespace SubstitutePages {

void paint(QPainter& p, const PageModel& page, const PageGeometry& g)
{
    const Sheet* sheet = sheetFor(page);
    if (!sheet)
        return;
    p.save();
    p.setPen(Qt::black);
    for (const Label& l : sheet->labels)
        drawLabel(p, g, l);

    QPen rule(QColor(90, 90, 90));
    rule.setWidthF(0.5);
    if (page.table >= 0) {
        QHash<int, const char*> captions;
        for (const Caption& c : sheet->captions)
            captions.insert(c.entry, c.text);
        const QList<WX_FMTVAL> entries = entriesOf(page);
        for (int i = 0; i < entries.size(); ++i) {
            const WX_FMTVAL& e = entries.at(i);
            const QPointF at = g.map(e.pt().x(), e.pt().y());
            const qreal w = g.width(e.box());
            p.setPen(rule);
            p.setBrush(Qt::NoBrush);
            if (e.box() == WX_FMT::CheckBox) {
                p.drawRect(QRectF(at.x(), at.y() + 1, w, 10));
                continue;
            }
            const char* caption = captions.value(i, nullptr);
            if (e.box() == WX_FMT::DollarBox) {
                // Line 15: the "$" stands in the box before the amount.
                const qreal sign = g.width(WX_FMT::DollarSign);
                p.drawRect(QRectF(at.x() - sign, at.y() - sheet->cellTop, w + sign + 1,
                                  sheet->cellTop + sheet->cellBottom));
                p.setPen(Qt::black);
                p.setFont(font(7, false));
                p.drawText(QRectF(at.x() - sign + 1, at.y() + 1, sign, 12), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("$"));
                continue;
            }
            const QRectF box = caption ? QRectF(at.x() - 1, at.y() - 8, w + 2, 20)
                                       : QRectF(at.x() - 1, at.y() - sheet->cellTop, w + 2,
                                                sheet->cellTop + sheet->cellBottom);
            p.drawRect(box);
            if (caption) {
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
    const Sheet* sheet = sheetFor(page);
    if (!sheet)
        return out;
    for (const Label& l : sheet->labels)
        out << QString::fromUtf8(l.text);
    for (const Caption& c : sheet->captions)
        out << QString::fromUtf8(c.text);
    return out;
}

} // namespace SubstitutePages
