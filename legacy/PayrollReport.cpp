/*
 * Writes payroll headings to a line sink and builds fixed-length wage-report records. EmpInfo goes
 * through CoHdr, which asks periodLine for its third line, while NYData fills two FixedRecord
 * buffers from the company data. An absent company record yields empty text.
 */
#include "legacy/PayrollReport.h"

namespace fw::legacy {

// Positions 0 to 11 are the months and 12 is "YTD". The list is built at start-up, so static
// initialisers in other source files must not rely on it.
const QStringList MONTHABBREV = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                 "Aug", "Sep", "Oct", "Nov", "Dec", "YTD"};

// The sign is set aside so that only the characters before the point are counted: "-1234.50" has
// four, giving "-1,234.50". Input should carry no commas yet.
QString NumCommaCorr(const QString& amount)
{
    if (amount.isEmpty()) return amount;
    QString text = amount;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    const int point = text.indexOf(QLatin1Char('.'));
    const int intLen = point < 0 ? text.size() : point;
    if (intLen >= 4 && intLen <= 6) text.insert(intLen - 3, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}

QString GetPrefix(const QString& text)
{
    const int dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? text : text.left(dash);
}

QString FixZip(const QString& zip, bool) { return zip; }

int LocalIndex(int) { return -1; }

static QString payYearOf(const PayrollCompany& c) { return c.info ? c.info->PayYear() : QString(); }

static QString monthText(int m)
{
    return (m >= 0 && m < MONTHABBREV.size()) ? MONTHABBREV.at(m) : QString();
}

// Kind 1 gives a quarter and kind 0 a month span; other kinds give the year alone. StartDate
// defaults to 0, so a month span needs it set negative.
QString periodLine(int kind, PayrollJob& job, const QString& payYear)
{
    static const char* quarters[] = {"1st Qtr ", "2nd Qtr ", "3rd Qtr ", "4th Qtr "};
    if (kind == 1) {
        if (job.Quarter >= 0 && job.Quarter <= 3) return QLatin1String(quarters[job.Quarter]) + payYear;
        return payYear;
    }
    if (kind != 0) return payYear;
    if (job.StartDate >= 0) return QString(); // the date-text operation gives no text
    if (job.StartMonth < 0) {
        job.EndMonth = 0;
        job.StartMonth = 0;
    }
    const QString yy = payYear.mid(2);
    const QString next = QString::number(yy.toLongLong() + 1);
    const QString s = monthText(job.StartMonth);
    const QString e = monthText(job.EndMonth);
    if (job.StartMonth == job.EndMonth)
        return job.EndMonth == 12 ? QStringLiteral("Jan ") + next : s + QLatin1Char(' ') + yy;
    // For "2024", months 10 to 12 give "Nov 24-Jan 25". Handling 12 here keeps "YTD" out of the
    // end month.
    if (job.EndMonth == 12) return s + QLatin1Char(' ') + yy + QStringLiteral("-Jan ") + next;
    return s + QLatin1Char('-') + e + QLatin1Char(' ') + yy;
}

void CoHdr(LineSink& sink, int kind, PayrollJob& job, const PayrollCompany& company,
           const QString& title, bool textFlag)
{
    // Leaving here also leaves the job's months unchanged, since periodLine is not reached.
    if (textFlag) return;
    QString name;
    if (company.info) {
        name = company.info->TradeFlag() != 0 ? (company.info2 ? company.info2->trade() : QString())
                                              : company.info->Name();
    }
    sink.Put(name, 42, 2);
    sink.EndLine();
    sink.Put(title, 42, 2);
    sink.EndLine();
    sink.Put(periodLine(kind, job, payYearOf(company)), 42, 2);
    sink.EndLine();
    sink.EndLine();
    sink.PutHeader();
}

void EmpInfo(LineSink& sink, PayrollJob& job, const PayrollCompany& company,
             const QString& title, bool textFlag)
{
    // This form replaces the heading and ignores textFlag.
    if (job.ssformat) {
        sink.EmpInfoTable();
        return;
    }
    CoHdr(sink, 2, job, company, title, textFlag);
    for (int i = 0; i < job.listEntries; ++i) sink.EndLine();
}

// Columns must be placed in ascending order. A negative column means the same position but keeps
// the letter case: -20 pads to 19 characters, then appends the text unchanged.
void FixedRecord::MoveStr(const QString& text, int column)
{
    const int upTo = qAbs(column) - 1;
    if (m_buf.size() < upTo) m_buf += QString(upTo - m_buf.size(), QLatin1Char(' '));
    m_buf += column >= 0 ? text.toUpper() : text;
}

QByteArray FixedRecord::bytes() const
{
    QByteArray b = m_buf.toUtf8();
    if (b.size() > Length) b.truncate(Length);
    return b + QByteArray(Length - b.size(), ' ');
}

QList<QByteArray> NYData(const PayrollCompany& company, const PayrollJob& job, const QDate& today)
{
    // Must be declared before the reference below, which may refer to it until the function
    // returns.
    const INFO empty;
    const INFO& info = company.info ? *company.info : empty;
    const W2TOTAL totals; // made as the report always made it; not used further
    Q_UNUSED(totals);
    const QString ein = info.FedID();

    FixedRecord a(QStringLiteral("1A"));
    a.MoveStr(today.toString(QStringLiteral("MM/dd/yy")), 3);
    a.MoveStr(ein, 9);
    a.MoveStr(info.Name(), 20);
    a.MoveStr(info.Addr1(), 60);
    a.MoveStr(info.City(), 90);
    // A two-letter state fills columns 115 and 116; a longer one pushes the zip to the right.
    a.MoveStr(info.State(), 115);
    a.MoveStr(info.Zip(), 117);

    FixedRecord e(QStringLiteral("1E"));
    e.MoveStr(QString::number(qint64(job.Quarter) * 3 + 103) + info.PayYear(), 3);
    e.MoveStr(ein, 7);
    e.MoveStr(info.Name(), 19);
    e.MoveStr(info.Addr1(), 60);
    e.MoveStr(info.City(), 90);
    e.MoveStr(info.State(), 115);
    e.MoveStr(info.Zip(), 117);
    e.MoveStr(QStringLiteral("O"), 127);
    return {a.bytes(), e.bytes()};
}

// Assigning a new WX_FORMAT discards settings left from the previous run.
void Checks(CheckRunState& state)
{
    state.NumEmail = 0;
    state.needToWarnForTopCheck = false;
    state.needToWarnForBottomCheck = false;
    state.fmt = WX_FORMAT();
}

} // namespace fw::legacy
