#pragma once
// The window text report: collects a report as plain text, line by line, and
// prints it in a fixed-pitch font when closed with its print flag set.

#include "legacy/PayrollFile.h"
#include "legacy/PayrollReport.h"

#include <QString>

namespace fw::legacy {

class WinReport : public LineSink {
public:
    WinReport() = default;

    bool Open() { return true; }
    void Put(const QString& text, int column, int alignment) override;
    void AddSpace(int count);
    void EndLine() override;
    // Prints the ended lines when the print flag is set; answers whether
    // anything was handed to the print system.
    bool Close();

    const QString& LineBuffer() const { return m_LineBuffer; }
    const QString& TextData() const { return m_TextData; }

    // Fields of the report base that the window report sets at creation.
    QString title;
    qint32 alert = 0;
    bool ptint_flag = false;
    bool TextFlag = false;
    bool oe4flag = false;
    double DebTot = 0;
    double CredTot = 0;
    bool firstline = true;
    qint32 NumPeach = 0;
    qint32 PeachPass = 1;
    qint32 Peach3Count = 0;
    QString postDate, ss, postDoc, Range, ChkName;
    std::shared_ptr<EMPTAX> EmpTax = std::make_shared<EMPTAX>();
    std::shared_ptr<WAGEDATA> WageData = std::make_shared<WAGEDATA>();
    qint32 PageNum = 0;

private:
    QString m_LineBuffer;
    QString m_TextData;
};

} // namespace fw::legacy
