#pragma once
// The fixed-width record builder of an earlier filing format: records of 750
// positions built field by field into one shared line. No command of the
// program makes one; it is kept whole so that the format stays documented.

#include "records/E_FileInfo.h"

#include <QList>
#include <QString>

// The record line the builder works on; EFile::init empties it.
extern QString showxmlfile;

class ERecord {
public:
    ERecord() = default;
    static ERecord init() { return ERecord(); }

    // Adds text at start (the field begins at position start + 1): filtered
    // (letters and blanks always; digits when filter >= 0; "-" and "&" when
    // filter >= 2; everything when filter == 3), zero-filled on the left when
    // right-justified, on the right otherwise; never cut. The whole line is
    // then upper case.
    bool AddField(int start, int width, const QString& text, int filter, bool capitalize, bool rightJustify,
                  bool zeroFill);
    bool AddField3(int start, int width, const QString& text, int, int, int, int);
    bool AddField2(int start, int width, const QString& text, int, int, int, int);
    bool AddField1(int start, int width, int value, int, int, int, int);
    // True for a position of the record (1 to 750); adds nothing.
    bool AddChar(int position, QChar c);
    bool AddCRLF() { return true; }
    QString ToString() const { return m_record; }

    const QString& record() const { return m_record; }
    void setRecord(const QString& v) { m_record = v; }
    int filter() const { return m_filter; }
    void setFilter(int v) { m_filter = v; }
    bool capitalize() const { return m_capitalize; }
    void setCapitalize(bool v) { m_capitalize = v; }
    bool rightJustify() const { return m_rightJustify; }
    void setRightJustify(bool v) { m_rightJustify = v; }
    bool zeroFill() const { return m_zeroFill; }
    void setZeroFill(bool v) { m_zeroFill = v; }

private:
    QString m_record;
    int m_filter = 2;
    bool m_capitalize = true;
    bool m_rightJustify = false;
    bool m_zeroFill = false;
};

// The record container of the same format.
class EFile {
public:
    // numPayers and numPayees: the counts of the main window's selections.
    static EFile init(int numPayers, quint64 numPayees);

    // Fills numPayees (when 0) from employeeCount, takes the combined-filing
    // flag, hands the transmitter to AddRecord; true.
    bool Populate(const E_FileInfo& transmitter, int employeeCount);
    bool AddRecord(const E_FileInfo&) { return true; }
    bool Put(const E_FileInfo&) { return true; }
    void ReportMethos(int, int) {}

    int RecSort = 0;
    QList<ERecord> records;
    int numPayers = 0;
    quint64 numPayees = 0;
    int numPayeesMisc = 0, numPayeesDiv = 0, numPayeesInt = 0, numPayeesR = 0, numPayeesS = 0;
    quint64 numARecords = 0;
    quint64 currentRecordNum = 1;
    bool combinedFedStateFlag = false;
    bool currentFedStateFlag = false;
};
