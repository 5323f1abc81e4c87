#pragma once
// Payroll report routines kept from the payroll product: the company header,
// the employee-information page, amount and text helpers, the New York
// wage-report header records and the check-run preparation. They work on a
// line sink and on the payroll job and company records handed to them.

#include "legacy/PayrollFile.h"
#include "legacy/PayrollPay.h"
#include "legacy/PayrollTotals.h"
#include "records/WX_FORMAT.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace fw::legacy {

// Where the routines write: placed texts (column, alignment 0 left,
// 1 right ending before the column, 2 centred), line ends, and the two forms
// a sink may add of its own.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Put(const QString& text, int column, int alignment) = 0;
    virtual void EndLine() = 0;
    virtual void PutHeader() {}
    virtual void EmpInfoTable() {}
};

// The parts of a print or file job that the payroll routines read.
struct PayrollJob {
    qint32 Quarter = 0;       // 0..3
    qint64 StartDate = 0;     // negative: the job covers months
    qint64 EndDate = 0;
    qint32 StartMonth = 0;    // 0 = January .. 11, 12 = the January after
    qint32 EndMonth = 0;
    bool ssformat = false;
    int listEntries = 0;      // entries of the job's list box
};

// The payroll company records; either may be absent.
struct PayrollCompany {
    const INFO* info = nullptr;
    const INFO2* info2 = nullptr;
};

extern const QStringList MONTHABBREV; // "Jan".."Dec", "YTD"

QString NumCommaCorr(const QString& amount);
QString GetPrefix(const QString& text);
QString FixZip(const QString& zip, bool flag);
int LocalIndex(int index);

// The third header line for a header kind; a negative start month is first
// set to 0 (with the end month) on the job itself.
QString periodLine(int kind, PayrollJob& job, const QString& payYear);

// The three-line company header; nothing on a text-file sink.
void CoHdr(LineSink& sink, int kind, PayrollJob& job, const PayrollCompany& company,
           const QString& title, bool textFlag);
void EmpInfo(LineSink& sink, PayrollJob& job, const PayrollCompany& company,
             const QString& title, bool textFlag);

// A fixed-length record built by placing values at 1-based columns; a value
// is never cut and follows the previous one when its column has passed.
class FixedRecord {
public:
    static constexpr int Length = 512;
    explicit FixedRecord(const QString& type) : m_buf(type) {}
    void MoveStr(const QString& text, int column);
    QString text() const { return m_buf; }
    QByteArray bytes() const; // exactly 512 bytes, blank-filled or cut
private:
    QString m_buf;
};

// The "1A" and "1E" header records of the New York wage report.
QList<QByteArray> NYData(const PayrollCompany& company, const PayrollJob& job, const QDate& today);

// The report state that a check run resets.
struct CheckRunState {
    qint32 NumEmail = 0;
    bool needToWarnForTopCheck = false;
    bool needToWarnForBottomCheck = false;
    WX_FORMAT fmt;
};
void Checks(CheckRunState& state);

} // namespace fw::legacy
