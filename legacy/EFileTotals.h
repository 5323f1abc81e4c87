#pragma once
// Running totals of an information-return e-file: payee count, return type,
// sixteen amount totals keyed 1-9 and A-G, and four signed amounts.

#include <QString>
#include <array>
#include <optional>

namespace fw::legacy {

class EFileTotals {
public:
    static constexpr int TotalCount = 16;
    static constexpr const char* TotalKeys = "123456789ABCDEFG";

    const QString& stateCode() const { return m_stateCode; }
    const QString& getStateCode() const { return m_stateCode; }
    void setStateCode(const QString& v) { m_stateCode = v; }
    // No state until one is set.
    const std::optional<QString>& state() const { return m_state; }
    const std::optional<QString>& getState() const { return m_state; }
    void setState(const QString& v) { m_state = v; }

    quint64 numPayees() const { return m_numPayees; }
    quint64 getNumPayees() const { return m_numPayees; }
    void setNumPayees(quint64 v) { m_numPayees = v; }
    quint64 typeOfReturn() const { return m_typeOfReturn; }
    quint64 getTypeOfReturn() const { return m_typeOfReturn; }
    void setTypeOfReturn(quint64 v) { m_typeOfReturn = v; }

    // The totals by key ('1'..'9', 'A'..'G'); an unknown key reads 0 and
    // changes nothing.
    quint64 total(char key) const;
    void setTotal(char key, quint64 v);
    void addToTotal(char key, quint64 amount); // modulo 2^64

#define FWL_EFILE_TOTALS(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(A) X(B) X(C) X(D) X(E) X(F) X(G)
#define FWL_EFILE_TOTAL_ACCESS(k)                                   \
    quint64 total##k() const { return total(#k[0]); }              \
    quint64 getTotal##k() const { return total(#k[0]); }           \
    void setTotal##k(quint64 v) { setTotal(#k[0], v); }            \
    void addToTotal##k(quint64 amount) { addToTotal(#k[0], amount); }
    FWL_EFILE_TOTALS(FWL_EFILE_TOTAL_ACCESS)
#undef FWL_EFILE_TOTAL_ACCESS

    qint64 E_line7() const { return m_E_line7; }
    void setE_line7(qint64 v) { m_E_line7 = v; }
    qint64 E_nec() const { return m_E_nec; }
    void setE_nec(qint64 v) { m_E_nec = v; }
    qint64 add_line() const { return m_add_line; }
    void setAdd_line(qint64 v) { m_add_line = v; }
    qint64 add_nec() const { return m_add_nec; }
    void setAdd_nec(qint64 v) { m_add_nec = v; }

    void addPayee() { ++m_numPayees; }

    // Dollar text to cents: -1 for an empty text, -2 for a text that is not a
    // dollar amount or does not fit 32 bits.
    static qint32 dollarStringToInt3(const QString& text);
    // The leading whole number of the text; 0 for an empty text, a text with
    // "-" or one that does not start with a digit. Kept in add_line/add_nec.
    qint64 wxStringtolonglong(const QString& text);

private:
    static int keyIndex(char key);

    QString m_stateCode;
    quint64 m_numPayees = 0;
    quint64 m_typeOfReturn = 1;
    std::array<quint64, TotalCount> m_totals{};
    std::optional<QString> m_state;
    qint64 m_E_line7 = 0;
    qint64 m_E_nec = 0;
    qint64 m_add_line = 0;
    qint64 m_add_nec = 0;
};

} // namespace fw::legacy
