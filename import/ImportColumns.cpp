#include "import/ImportColumns.h"

#include "import/EmployeeMapping.h"

namespace fw::import {

namespace {

// The employer imports' EINs and ZIPs, which a spreadsheet may show in
// scientific notation as it shows an SSN.
bool employerIdentifier(ImportKind kind, int position)
{
    if (kind == ImportKind::GenEmployer)
        return position == 1 || position == 11 || position == 5 || position == 16;
    if (kind == ImportKind::AleEmployer)
        return position == 1 || position == 11 || position == 5 || position == 15
            || (position >= 90 && position <= 149 && (position - 90) % 2 == 1);
    return false;
}

bool onlyDigitsIn(QStringView t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// The parts of a number in scientific notation: its digits, how many of
// them follow the decimal point, and the power of ten.
struct Scientific {
    QString digits;
    int decimals = 0;
    int exponent = 0;
};

bool readScientific(QStringView text, Scientific& out)
{
    text = text.trimmed();
    const qsizetype e = std::max(text.indexOf(u'E'), text.indexOf(u'e'));
    if (e <= 0 || e + 1 >= text.size())
        return false;
    QStringView mantissa = text.first(e);
    QStringView power = text.sliced(e + 1);
    if (mantissa.startsWith(u'+') || mantissa.startsWith(u'-'))
        mantissa = mantissa.sliced(1);
    const bool negative = power.startsWith(u'-');
    if (power.startsWith(u'+') || negative)
        power = power.sliced(1);
    // A decimal point, or the comma some spreadsheets show for one.
    qsizetype point = mantissa.indexOf(u'.');
    if (point < 0)
        point = mantissa.indexOf(u',');
    const QStringView whole = point < 0 ? mantissa : mantissa.first(point);
    const QStringView fraction = point < 0 ? QStringView() : mantissa.sliced(point + 1);
    if (!onlyDigitsIn(whole) || (point >= 0 && !onlyDigitsIn(fraction)) || !onlyDigitsIn(power) || power.size() > 2)
        return false;
    out.digits = whole.toString() + fraction.toString();
    out.decimals = int(fraction.size());
    out.exponent = negative ? -power.toInt() : power.toInt();
    return true;
}

} // namespace

bool scientificNumber(QStringView text)
{
    // Called for identifier cells only; most are over at the first look.
    if (!text.contains(u'E') && !text.contains(u'e'))
        return false;
    Scientific s;
    return readScientific(text, s);
}

bool scientificShows(QStringView shown, const QString& identifier)
{
    Scientific s;
    if (!readScientific(shown, s))
        return false;
    QString digits = identifier;
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    const int unitPower = s.exponent - s.decimals; // the shown number's last digit stands for 10^unitPower
    if (digits.isEmpty() || digits.size() > 15 || s.digits.size() > 15 || unitPower < 0 || s.exponent > 15)
        return false;
    qint64 unit = 1;
    for (int i = 0; i < unitPower; ++i)
        unit *= 10;
    const qint64 value = s.digits.toLongLong() * unit;
    const qint64 held = digits.toLongLong();
    // Rounded to the digits shown, either way at the half.
    return 2 * std::abs(held - value) <= unit;
}

ChosenColumns::ChosenColumns(ImportKind kind, const QStringList& selected)
    : m_kind(kind), m_positions(selectedPositions(selected, captions(kind)))
{
    m_kinds.reserve(m_positions.size());
    m_amounts.reserve(m_positions.size());
    for (int position : std::as_const(m_positions)) {
        const QString field = fieldsSetByColumn(kind, position).value(0);
        m_kinds << (field.startsWith(QLatin1String("SSN"))       ? Kind::Ssn
                    : field.endsWith(QLatin1String("Zip"))       ? Kind::Zip
                    : employerIdentifier(kind, position)          ? Kind::Identifier
                                                                  : Kind::Other);
        m_amounts << fw::import::amountColumn(kind, position);
    }
}

template <class OnCut>
int ChosenColumns::scanCuts(const QStringList& fields, int most, bool thousandsOnly, OnCut&& onCut) const
{
    int cuts = 0;
    // The employer's counts are whole numbers: a comma in one parts thousands only.
    thousandsOnly = thousandsOnly || m_kind == ImportKind::AleEmployer;
    // c: the chosen column; i: its cell, one further for each cut before it.
    for (qsizetype c = 0, i = 0; c < m_positions.size() && i + 1 < fields.size() && cuts < most; ++c, ++i) {
        if (!m_amounts.at(c) || !continuesNumber(fields.at(i), fields.at(i + 1))
            || (thousandsOnly && fields.at(i + 1).trimmed().size() < 3))
            continue;
        onCut(c, i);
        ++cuts;
        ++i;
    }
    return cuts;
}

int ChosenColumns::likelyCuts(const QStringList& fields) const
{
    bool lastTaken = false;
    const qsizetype last = m_positions.size() - 1;
    const int thousands = scanCuts(fields, int(fields.size()), true, [&](qsizetype c, qsizetype) {
        lastTaken = lastTaken || c == last;
    });
    const bool lastCut = !lastTaken && last >= 0 && m_amounts.at(last) && fields.size() > m_positions.size()
        && continuesNumber(fields.at(last), fields.at(last + 1));
    return thousands + (lastCut ? 1 : 0);
}

QList<CutAmount> ChosenColumns::joinCutAmounts(QStringList& fields, int rowCells) const
{
    QList<CutAmount> cuts;
    const int spare = int(fields.size()) - rowCells;
    if (spare <= 0 || rowCells <= 0)
        return cuts;
    QList<qsizetype> rests;
    auto take = [&](qsizetype c, qsizetype i) {
        cuts.append({c, fields.at(i), fields.at(i + 1)});
        rests << i + 1;
    };
    if (scanCuts(fields, spare, true, [](qsizetype, qsizetype) {}) == spare)
        scanCuts(fields, spare, true, take);
    else
        scanCuts(fields, spare, false, take);
    for (qsizetype k = rests.size() - 1; k >= 0; --k)
        fields.removeAt(rests.at(k));
    return cuts;
}

qsizetype ChosenColumns::misplacedSsnColumn(const QStringList& fields) const
{
    const qsizetype count = std::min(fields.size(), m_positions.size());
    for (qsizetype c = 0; c < count; ++c) {
        const Kind kind = m_kinds.at(c);
        if (kind != Kind::Ssn && ssnShaped(fields.at(c), kind == Kind::Zip))
            return c;
    }
    return -1;
}

NoValue ChosenColumns::noValue(qsizetype c, QStringView cell) const
{
    if (spreadsheetError(cell))
        return NoValue::ErrorValue;
    if (m_kinds.at(c) != Kind::Other && scientificNumber(cell))
        return NoValue::Scientific;
    return NoValue::None;
}

namespace {

QString onLine(int row, const QString& reason)
{
    return row > 0 ? QStringLiteral("line %1: %2").arg(row).arg(reason) : reason;
}

} // namespace

QString noValueReason(NoValue why, const QString& cell, int row, bool keptOnFile)
{
    const QString becomes = keptOnFile ? QStringLiteral("the value on file is kept")
                                       : QStringLiteral("the field is left empty");
    if (why == NoValue::Scientific)
        return onLine(row, QStringLiteral("\"%1\" is a number the spreadsheet showed in scientific notation, which "
                                          "has lost its digits past those shown, so %2. Format the column as text in "
                                          "the sheet, enter the value whole, save the file again and import it again")
                               .arg(cell.trimmed(), becomes));
    return onLine(row, QStringLiteral("\"%1\" is a spreadsheet's error value, not a value: the formula of this cell "
                                      "failed in the sheet, so %2. Mend the cell in the sheet, save the file again "
                                      "and import it again")
                           .arg(cell.trimmed(), becomes));
}

QString cutAmountReason(const CutAmount& cut, int row, bool keptOnFile)
{
    return onLine(row, QStringLiteral("the amount %1 and the cell after it, %2, read as %1,%2 written with a comma the "
                                      "file does not quote: the amount is not imported (%3), and the cells after it "
                                      "are read one column back. Put it in quotes or write it without the comma, "
                                      "then import the line again")
                           .arg(cut.amount.trimmed(), cut.rest.trimmed(),
                                keptOnFile ? QStringLiteral("the value on file is kept")
                                           : QStringLiteral("it is left empty")));
}

QString shapeReason(int row, qsizetype cells, int rowCells, Separator separator)
{
    const QString lead = QStringLiteral("line %1 has %2 cells where the file's rows have %3: ")
                             .arg(row)
                             .arg(cells)
                             .arg(rowCells);
    if (cells > rowCells)
        return lead + QStringLiteral("is there %1 in a value?")
                          .arg(separator == Separator::Comma ? QStringLiteral("an unquoted comma")
                                                             : QStringLiteral("an unquoted tab"));
    return lead + QStringLiteral("is a value or a separator missing? The cells it lacks are read as empty");
}

} // namespace fw::import
