#pragma once
// One company database as the application database lists it, and the text
// pair the database lists show. The same entry carries the cloud-backup
// account between its window and the application database.

#include <QString>

class databaseInfo {
public:
    databaseInfo() = default;
    static databaseInfo init() { return databaseInfo(); }

    const QString& name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    const QString& path() const { return m_path; }
    void setPath(const QString& v) { m_path = v; }
    const QString& Fed_Id() const { return m_Fed_Id; }
    void setFed_Id(const QString& v) { m_Fed_Id = v; }
    const QString& Company_Name() const { return m_Company_Name; }
    void setCompany_Name(const QString& v) { m_Company_Name = v; }
    int testfile() const { return m_testfile; }
    void setTestfile(int v) { m_testfile = v; }
    int year() const { return m_year; }
    void setYear(int v) { m_year = v; }
    bool imported() const { return m_imported; }
    void setImported(bool v) { m_imported = v; }
    const QString& CustomerId() const { return m_CustomerId; }
    void setCustomerId(const QString& v) { m_CustomerId = v; }
    const QString& Emailaddress() const { return m_Emailaddress; }
    void setEmailaddress(const QString& v) { m_Emailaddress = v; }
    int CloudCheck() const { return m_CloudCheck; }
    void setCloudCheck(int v) { m_CloudCheck = v; }

    // Checks name as the name of a new database; on failure says why.
    bool ValidateName(QString& message) const;
    // Default file name of a backup of this database, dated today.
    QString GetBackupName(bool automatic) const;
    bool IsNull() const;
    // Empties the identifying fields; the employer and cloud fields stay.
    void Nullify();
    // The file the new year makes from this database: its own name as a
    // stem (newYearStem), " 2025.db". The prior-year list finds a year
    // already started by the same name.
    QString newYearFileName(bool useUnderScores) const;

private:
    QString m_name = QStringLiteral("");
    QString m_path = QStringLiteral("");
    QString m_Fed_Id = QStringLiteral("");
    QString m_Company_Name = QStringLiteral("");
    int m_testfile = 0;
    int m_year = 0;
    bool m_imported = false;
    QString m_CustomerId = QStringLiteral("");
    QString m_Emailaddress = QStringLiteral("");
    int m_CloudCheck = 0;
};

// A name made fit for a new year's file name: "/" and "\\" become "_", then
// the database names' characters (Utils::trimdbcomp).
QString newYearStem(const QString& name);
// stem + " 2025.db"; with the underscore marker every blank becomes "_".
QString newYearFileName(const QString& stem, bool useUnderScores);

// A row of the Open Database dialog's and the Database Manager's lists.
class DBList_Model {
public:
    const QString& Name() const { return m_Name; }
    void setName(const QString& v) { m_Name = v; }
    const QString& Year() const { return m_Year; }
    void setYear(const QString& v) { m_Year = v; }

private:
    QString m_Name = QStringLiteral("");
    QString m_Year = QStringLiteral("");
};
