#pragma once
// One company database file (one employer's SQLite file): opening with schema
// creation and upgrade, the in-use flag, the single `database` row, the
// employer list, and the storage operations of every record kind. Every
// statement binds its values; table and column names come from code only.

#include "records/COMPANYLISTSTRUCT.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"
#include "records/E_FileInfo.h"
#include "records/FormFamily.h"
#include "records/FormKind.h"
#include "records/KeptEFiles.h"
#include "records/Login_Info.h"
#include "records/UserInfo.h"
#include "platform/Failure.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/company/TextSpan.h"
#include "storage/sqlite/Sqlite.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

namespace fw {
class JobProgress;
struct CompanyOpening;
class CompanyFile;
}

class CompanyDatabase {
public:
    static constexpr int kCurrentVersion = 25;
    // From this version on the transmitter's TIN is stored enciphered, as
    // every other taxpayer number is; before it, in clear.
    static constexpr int kTransmitterTinEnciphered = 20;
    // From this version on the file keeps the version of the form rules its
    // validated marks were set by (fw::kRulesVersion); before it, none.
    static constexpr int kRulesVersionKept = 21;
    // What a row of the table is, in words for the user ("the 1095-B
    // recipient"); the table's own name for one of no record.
    static QString recordWords(const QString& table);

    CompanyDatabase();
    ~CompanyDatabase();
    CompanyDatabase(const CompanyDatabase&) = delete;
    CompanyDatabase& operator=(const CompanyDatabase&) = delete;

    // --- properties
    bool isReady() const { return m_isReady; }
    void setIsReady(bool v) { m_isReady = v; }
    bool checkInUse() const { return m_checkInUse; }
    void setCheckInUse(bool v) { m_checkInUse = v; }
    bool dbIsOpen() const { return m_dbIsOpen; }
    void setDbIsOpen(bool v) { m_dbIsOpen = v; }
    fw::sql::Database& db() { return *m_db; }
    const QString& filePath() const { return m_filePath; }
    void setFilePath(const QString& p) { m_filePath = p; }

    // --- opening and closing
    // Opens the file at path. With upgrade YES a missing file is created and
    // an existing one brought to the current schema; with NO a missing file is
    // never created. Answers NO when the file cannot be opened, its version is
    // unknown to this program, or its schema could not be created or upgraded.
    // A file that holds tables but is not a company database, or that is
    // damaged, is refused untouched; with inUse YES a file that cannot be
    // written is refused too.
    bool Init(const QString& path, bool inUse, bool unused, bool upgrade, const QString& name);
    // Why the last Init answered NO, in words for the user; "" when it opened.
    // Opening shows no message itself (it may run in a job): the caller
    // tells the user.
    QString openFailure() const { return m_openFailure; }
    // Opens an existing company file to read only: it is never created,
    // upgraded, claimed, marked in use or otherwise written (a file a crash
    // left with its journal is first brought back to its last commit, as
    // any connection that may write it would: fw::sql::recoverHotJournal).
    // A file of a newer version is refused as Init refuses it; openFailure
    // says why.
    bool openReadOnly(const QString& path);
    // openReadOnly for a reader that promises to leave the file byte for
    // byte as it found it (the prior year's file Start New Year reads): a
    // journal a crash left is played back on a private copy only, the file
    // and its journal untouched.
    bool openUnchanged(const QString& path);
    // The schema's own verdicts, which are told in a message of their own.
    enum class SchemaProblem { None, UnknownVersion, UpgradeFailed, DiskFull };
    SchemaProblem schemaProblem() const { return m_schemaProblem; }
    // Why the last Init or openReadOnly answered NO, as a code a caller
    // switches on (openFailure gives the words): another program or copy
    // holds it, it is damaged or no database, it has gone, a newer version
    // made it, it (or its folder) may not be written or read, the disk is
    // full, or its upgrade failed.
    enum class OpenReason { None, InUse, Damaged, Missing, NewerVersion, ReadOnly, NoAccess, DiskFull, UpgradeFailed,
                            NotCompanyFile, Other };
    OpenReason openReason() const;
    // Why the last Init or openReadOnly answered NO, whole: the reason, the
    // words and the file. What a job and the window's own opens carry to
    // the command that tells it (fw::Failure::Reason::None when it opened).
    fw::Failure failure() const;
    // Init without the upgrade reads a file of any version. A job that works
    // in the file refuses one made by a newer version, whose tables this
    // program does not know: YES when it did (the file is then closed, and
    // openFailure and schemaProblem say why, as Init with the upgrade does).
    bool refuseUnknownVersion();
    void Close();
    bool IsReady() const { return m_isReady; }
    // This opening of the file (see fw::CompanyFile): a new one each time
    // Init or openReadOnly opens a file, ended by Close. Empty while closed.
    fw::CompanyFile opening() const;
    void verifySchema();
    // 1 creates the schema, 0 upgrades it. Answers NO when it failed
    // (openFailure and schemaProblem then say why).
    bool update(int create);
    // Brings the open file to the current schema with its read indexes and
    // then runs also (when given) on it, as one transaction: a step, also or
    // a Cancel of the job progress that fails keeps nothing, and the file is
    // byte for byte as it was (no journal left beside it). Answers NO then;
    // openFailure and schemaProblem say why a step failed, also's own
    // failure is its caller's to keep. A file of the current version that
    // has its read indexes runs also alone (what it writes is its own unit,
    // and it may read on other connections meanwhile); one of a version this
    // program does not know is refused untouched, as update refuses it.
    bool upgradeInOneUnit(const std::function<bool()>& also = {});

    // --- the database row
    bool SetName(const QString& name);
    QString GetName();
    QString GetPath() const;
    bool SetYear(int year);
    int GetYear();
    // Writes the file's in-use flag. A close clears it from several places:
    // a value this opening stored is not written again, and one it could not
    // store (another program's lock, a log beside the file) is tried once,
    // so a close neither writes the flag nor waits on a lock more than once.
    // False when the file does not hold count; takeInUseFailure() says why.
    bool SetInUse(int count);
    // Why the in-use flag could not be stored, answered once (to the first
    // caller after the failure, so it is told once); kept past Close().
    fw::Failure takeInUseFailure();
    int GetInUseCount();
    bool SetBackup(int flag);
    bool IsBackup();

    // --- the employer list
    int GetCompanyList(QList<COMPANYLISTSTRUCT>& list, bool reportFlag);

    // --- legacy payroll operations: their tables are not in a company
    // database, so each gives the result of a statement that found nothing.
    int GetVersion(bool flag);
    QString GetFedId();
    bool SetID(int id);
    int GetID();
    bool CheckInUse() { return false; }
    void SetFormatFields(int) {}
    int GetNextCompanyPK();
    int GetCompanyPKfromName(const QString& name);
    int GetCompanyPKfromID(const QString& id);
    bool SetRecentCompanyPK(int key);
    int GetRecentCompanyPK(int ignored);
    bool DeleteCompany(int key);
    bool PurgeCompanies();
    bool Log(int companyKey, int employeeKey, int kind, const QString& shortText,
             const QString& longText, int isError, int isWarning);
    bool PurgeLog();

    // --- key allocation: 0 for an empty table, else the largest key + 1.
    // The table name must be one of the schema's own names.
    int nextKey(const QString& table);

    // --- data passes of the upgrade chain (conversions subsystem)
    // The passes over every recipient read and write only the columns they
    // rewrite, a batch of rows at a time, and count the rows on the job
    // progress set below; they answer NO when a statement failed or the job
    // was cancelled (the upgrade chain, one transaction, then keeps nothing).
    void StateName_GenCompany();
    void StateName_AleCompany();
    bool StateName_GenRecipient();
    bool StateName_ALERecipient();
    void StateName_Transmitter();
    bool offercoverage_1095C();
    bool offer_covarage_prioryear();
    void countryName_GenCompany();
    void countryName_AleCompany();
    bool countryName_GenRecipient();
    bool countryName_AleRecipient();
    // The progress (and Cancel) of a job that opens this connection: the
    // upgrade chain and its passes report to it and stop on its Cancel.
    void setJobProgress(fw::JobProgress* progress) { m_jobProgress = progress; }

    // --- the validated marks and the rules that set them
    // The version of the form rules that set this file's validated marks
    // (fw::kRulesVersion); 0 for a file from before versions were kept, or
    // one whose header cannot be read.
    int rulesVersion();
    // The keys of the records of the form marked validated (the employers of
    // a transmittal, the recipients of a statement), in key order; false
    // when they could not be read.
    bool validatedKeys(fw::FormKind form, QList<int>& keys);
    // Clears the validated mark of each record named in refused (keys by
    // form) and records rules as the version that set the file's marks, as
    // one unit: all of it or nothing.
    bool storeMarksJudged(const QList<QPair<fw::FormKind, QList<int>>>& refused, int rules);

    // ==== employers and recipients of both families, import column maps,
    // conflict lists and the further data passes (CompanyDatabase_GENCompany,
    // _ALECompany, _GENRecipient, _ALERecipient, _Import, _Passes .cpp).
    // A writer stores a record with its child rows as one unit: it answers YES
    // when all of them were written and NO when nothing was. The list reads
    // take the main window's selected employer keys from the caller.

    // 1094-B employers
    int getGENCompanyPK(); // highest key of companies_B, -1 when empty
    int getIssuerPK();
    int getCompanyPK();
    bool insertCompanyInfo(CompanyGENInfo& info); // sets info's PK on success
    bool InsertIssuerDetails(const CompanyGENInfo& info, int companyKey);
    bool updateCompanyInfo(const CompanyGENInfo& info);
    CompanyGENInfo getCompanyInfo(int key);
    CompanyGENInfo getCompanyInfo1(int key);
    QList<CompanyGENInfo> execCompanyListQuery(const QString& search, int sortOrder, int unused);
    // What deleting an employer came to; nothing is shown here, the caller
    // tells it. An employer with employees is kept, as is one whose delete
    // or commit failed.
    enum class EmployerDeletion { Deleted, HasEmployees, Failed };
    EmployerDeletion deleteCompany(const CompanyGENInfo& info);

    // 1094-C employers
    int getCompanyALEPK();
    int getCompanyALEPK_1();
    int getCompanyALEPK_2();
    bool insertCompanyALEInfo(CompanyALEInfo& info); // sets info's PK on success
    bool insertCompanyALEInfo_1(const CompanyALEInfo& info, int companyKey);
    bool insertCompanyALEInfo_2(const CompanyALEInfo& info, int companyKey);
    bool updateCompanyALEInfo(const CompanyALEInfo& info);
    bool updateCompanyALEInfo_1(const CompanyALEInfo& info);
    bool updateCompanyALEInfo_2(const CompanyALEInfo& info);
    CompanyALEInfo getCompanyALEInfo(int key);
    bool getCompanyALEInfo_1(CompanyALEInfo& info, int key);
    bool getCompanyALEInfo_2(CompanyALEInfo& info, int key);
    CompanyALEInfo getCompanyALEInfo1(int key);
    CompanyALEInfo getCompanyALEInfo1import(int key);
    // statusFilter 1..10: printed, completed, validated, void, corrected at
    // 0 (odd) or 1 (even); any other value filters nothing.
    QList<CompanyALEInfo> execCompanyALEListQuery(const QString& search, int sortOrder, int unused,
                                                  int statusFilter);
    EmployerDeletion deleteALECompany(const CompanyALEInfo& info);

    // 1095-B recipients
    int getGENRecipientPK();
    int getGENRecipientPK_1();
    int getGENRecipientPK_2();
    // recipient_B_1 and recipient_B_2; sets info's PK on success. The sponsor
    // row follows through insertGENRecipientInfo_2.
    bool insertGENRecipientInfo(RecipientGENInfo& info);
    bool insertGENRecipientInfo_1(const RecipientGENInfo& info, int recipientKey);
    bool insertGENRecipientInfo_2(const RecipientGENInfo& info, const RecipientGENInfo1& sponsor, int recipientKey);
    bool insertGENRecipientInfoImportPrioryears(RecipientGENInfo& info, const RecipientGENInfo1& sponsor);
    // Selects the stored recipient by PK and Company_FK. Without a sponsor the
    // recipient_B_3 row is left as it is.
    bool updateGENRecipientInfo(const RecipientGENInfo& info, const RecipientGENInfo1* sponsor = nullptr);
    bool updateGENRecipientInfo_1(const RecipientGENInfo& info);
    bool updateGENRecipientInfo_2(const RecipientGENInfo& info, const RecipientGENInfo1& sponsor);
    // A recipient's rows as an update writes them (the main row, then its
    // child rows), encoded from its record at once: far smaller than the
    // record, so an import holds thousands while the user chooses which
    // employees on file to overwrite. Here recipient_B_1 and recipient_B_2;
    // the update leaves the sponsor row as it is.
    struct EncodedRecipient {
        int key = -1;
        int companyKey = -1;
        QByteArray main, firstChild, secondChild;
    };
    static EncodedRecipient encodeGENRecipient(const RecipientGENInfo& info);
    bool updateGENRecipient(const EncodedRecipient& rows);
    RecipientGENInfo getGENRecipientInfo(int key);
    RecipientGENInfo1 getGENRecipientInfo1(int key);
    // As getALERecipients and readALERecipients (not the sponsors).
    QList<RecipientGENInfo> getGENRecipients(int companyKey);
    bool readGENRecipients(int companyKey, const std::function<bool(const QList<RecipientGENInfo>&)>& each);
    // The recipients and sponsors of a batch of keys (a few hundred at most),
    // in the keys' order, with one query per table; a key without a row gives
    // empty records, a key given twice its records in both places. Answers
    // NO when a read failed.
    bool getGENRecipientInfos(const QList<int>& keys, QList<RecipientGENInfo>& recipients,
                              QList<RecipientGENInfo1>& sponsors);
    // The same, but of the covered individuals only those in use (a text or
    // a ticked box: what the form's rules and print judge); the others read
    // as an empty row does (see ALECovered).
    bool readGENCheckedRecords(const QList<int>& keys, QList<RecipientGENInfo>& recipients,
                               QList<RecipientGENInfo1>& sponsors);
    // One recipient into `out` (not its sponsor), as readALERecipient.
    bool readGENRecipient(int key, RecipientGENInfo& out, const QStringList& leaveOut = {});
    // (The AIR message file reads less: fw::storage::readGENFilingRows.)
    // Keys "recipient_B_2_<pk>" (recipients) and "recipient_B_3_<pk>" (sponsors).
    struct GENPriorYearEntries {
        QMap<QString, RecipientGENInfo> recipients;
        QMap<QString, RecipientGENInfo1> sponsors;
    };
    GENPriorYearEntries getGENRecipientsImportPrioryear(int companyKey);
    QList<RecipientGENInfo> execRecipientGENListQuery(const QString& search, int sortOrder, int unused,
                                                      int status, const QList<int>& selectedCompanies);
    QList<RecipientGENInfo> execRecipientGENListQuerylistimport(const QString& search, int sortOrder, int unused,
                                                                int status, const QList<int>& selectedCompanies);
    QList<RecipientGENInfo> getRecipientInfo1(int sortOrder, const QList<int>& selectedCompanies);
    bool deleteGENRecipient(const RecipientGENInfo& info);

    // 1095-C employees
    int getALERecipientPK();
    int getALERecipientPK_1();
    int getALERecipientPK_2();
    bool insertALERecipientInfo(RecipientALEInfo& info); // sets info's PK on success
    bool insertALERecipientInfo_1(const RecipientALEInfo& info, int recipientKey);
    bool insertALERecipientInfo_2(const RecipientALEInfo& info, int recipientKey);
    bool updateALERecipientInfo(const RecipientALEInfo& info);
    bool updateALERecipientInfo_1(const RecipientALEInfo& info);
    bool updateALERecipientInfo_2(const RecipientALEInfo& info);
    // recipient_C_1 to recipient_C_3 encoded (see EncodedRecipient).
    static EncodedRecipient encodeALERecipient(const RecipientALEInfo& info);
    bool updateALERecipient(const EncodedRecipient& rows);
    RecipientALEInfo getALERecipientInfo(int key);
    // Every employee of an employer, in key order, in one list made anew
    // (empty when the read failed). A caller that goes through them once
    // reads them with readALERecipients instead.
    QList<RecipientALEInfo> getALERecipients(int companyKey);
    // Every employee of an employer, in key order, handed to `each` a batch
    // at a time (kEmployerBatch records), the batch's records filled again
    // in place for the next: the read touches no fresh memory per employee.
    // `each` stops the read by answering NO. NO when the read failed (the
    // batches handed on before were read whole).
    bool readALERecipients(int companyKey, const std::function<bool(const QList<RecipientALEInfo>&)>& each);
    // A batch of a few hundred kilobytes, filled again and again, stays in
    // memory the process has touched already: records made anew for every
    // employee (some 3.7 KB each) cost a first touch of fresh memory every
    // 4 KB, which in a virtual machine on a busy host costs more than the
    // reading itself.
    static constexpr qsizetype kEmployerBatch = 128;
    // The employees of a batch of keys (a few hundred at most), in the keys'
    // order, with one query per table; a key without a row gives an empty
    // record, a key given twice its record in both places. Empty when a read
    // failed.
    QList<RecipientALEInfo> getALERecipientInfos(const QList<int>& keys);
    // The same into out, in its own memory where it has room (a reader of
    // batch after batch); false when a read failed.
    bool getALERecipientInfos(const QList<int>& keys, QList<RecipientALEInfo>& out);
    // Which covered individuals (Part III) a filing read fills: none; those
    // with a first and a last name (what the message file carries); or every
    // one that holds a text or a ticked box (what the form's rules judge).
    // The 1095-B reads of the same kind take it too.
    enum class ALECovered { None, Named, InUse };
    // The employees of a batch of keys as getALERecipientInfos reads them,
    // but of Part III only the individuals `covered` names; the others read
    // as an empty row does. Part III's table holds a row of 327 columns for
    // every employee, most of them empty, and reading it whole costs more
    // than the rest of a filing. False when a read failed.
    bool readALEFilingRecords(const QList<int>& keys, QList<RecipientALEInfo>& out, ALECovered covered);
    // The batch readALEFilingRecords is made for: its queries hold this many
    // marks. Small, since the records of a batch are a few kilobytes each
    // and a reader's batches in flight are memory first touched.
    static constexpr qsizetype kALEFilingBatch = 128;
    // The keys of an employer's recipients of a family in key order, the
    // order of getGENRecipients / getALERecipients, for a caller that reads
    // them a batch at a time. Answers NO when the read failed.
    bool recipientKeys(fw::FormFamily family, int companyKey, QList<int>& keys);
    // One employee into `out`, in its memory (for a caller reading one after
    // another). Fields named in leaveOut are not read: they keep a new
    // record's values (for a caller that sets them anyway). Answers NO when
    // the read failed or no employee has the key.
    bool readALERecipient(int key, RecipientALEInfo& out, const QStringList& leaveOut = {});
    QList<RecipientALEInfo> execRecipientALEListQuery(const QString& search, int sortOrder, int unused,
                                                      int status, const QList<int>& selectedCompanies);
    QList<RecipientALEInfo> getRecipientInfo2(int sortOrder, const QList<int>& selectedCompanies);
    bool deleteALERecipient(const RecipientALEInfo& info);

    // The main window's recipient lists (family 0: 1095-B, 1: 1095-C): the
    // rows execRecipientGENListQuery / execRecipientALEListQuery give, in the
    // same order, with only what a list row shows and its status filter reads.
    //
    // Kept as columns (one list of keys, one of text spans, one of status
    // flags), not a record per row: a list window shows the keys and spans
    // as they are, sharing them, with no copy made row by row.
    struct RecipientList {
        // A row's status flags (set when the stored value is not 0).
        enum Status : quint8 { Voided = 1, Printed = 2, Completed = 4, Validated = 8, Corrected = 16 };
        // The row texts one after the other (one string for the whole list,
        // not one per row). A row text is the last name, or "last, first
        // middle" when the first name is not empty (an empty middle name
        // leaves the blank).
        QString texts;
        QList<int> keys;
        QList<fw::TextSpan> spans; // where each row's text is in texts
        QList<quint8> statuses;    // each row's Status flags
        qsizetype size() const { return keys.size(); }
        QStringView text(qsizetype row) const
        {
            const fw::TextSpan& s = spans.at(row);
            return QStringView(texts).mid(s.from, s.size);
        }
        bool has(qsizetype row, Status flag) const { return statuses.at(row) & flag; }
    };
    RecipientList recipientListEntries(fw::FormFamily family, const QString& search, int sortOrder,
                                       const QList<int>& selectedCompanies);
    // How many rows recipientListEntries would give, without reading them.
    int recipientListCount(fw::FormFamily family, const QString& search, const QList<int>& selectedCompanies);

    // Saved column choices of the four import dialogs.
    bool InsertCompImportList(const QList<int>& fields);
    bool InsertCompImportList1(const QList<int>& fields);
    bool InsertCompImportList2(const QList<int>& fields);
    bool InsertCompImportList3(const QList<int>& fields);
    void SelectCompImportList(QList<int>& fields);  // one entry per field, -1 each, set in place
    void SelectCompImportList1(QList<int>& fields);
    void SelectCompImportList2(QList<int>& fields); // emptied, then the saved order
    void SelectCompImportList3(QList<int>& fields);

    // Conflict lists of the employee imports: inserts every given record that
    // matches no stored one by SSN and answers one copy of a given record per
    // stored match, its PK the match's key.
    QList<RecipientGENInfo> getRecipientConflicts(const QList<RecipientGENInfo>& records, int sortOrder,
                                                  const QList<int>& selectedCompanies);
    QList<RecipientALEInfo> getRecipientALEConflicts(const QList<RecipientALEInfo>& records, int sortOrder,
                                                     int unused, const QList<int>& selectedCompanies);
    // The employees on file of the employers (their 1095-Bs or 1095-Cs),
    // in the order of execRecipientGENListQuery / execRecipientALEListQuery
    // with no search: only the key, the SSN and the name, which is what an
    // import settles its lines against.
    struct RecipientOnFile {
        int key = -1;
        QString ssn, first, middle, last;
        QString dob; // the 1095-B recipient's birth date; "" for a 1095-C employee
    };
    QList<RecipientOnFile> recipientsOnFile(fw::FormFamily family, const QList<int>& selectedCompanies);
    // The covered individuals on file of the same employees (their names
    // and SSNs), one call for each row of the covered table (of an employee's rows the lowest "pk"
    // counts, as the record's own read takes it: `table` tells it), in no
    // particular order: what an import holds a line's covered rows against.
    // The texts are valid only during the call. False when the read failed.
    struct CoveredOnFile {
        struct Individual {
            QByteArrayView first, last; // UTF-8, as stored
            QStringView ssn;            // deciphered
        };
        int owner = -1; // the employee's key
        int table = 0;  // the covered table's row ("pk")
        Individual rows[18];
    };
    bool readCoveredOnFile(fw::FormFamily family, const QList<int>& selectedCompanies,
                           const std::function<void(const CoveredOnFile&)>& each);
    QList<CompanyGENInfo> getCompanyConflicts(QList<CompanyGENInfo>& records, int sortOrder);
    QList<CompanyALEInfo> getCompanyALEConflicts(QList<CompanyALEInfo>& records, int sortOrder);

    // Passes that no path runs.
    bool offercoverage14Box_1095c_import_prior();
    void MigrateCName();
    void MigrateCName_C();
    void MigrateName();
    void MigrateName_C();
    void MigrateTransimitter() {}
    void MigrateCName_C_1() {}
    void VoidCorrectedCheckBox();
    // ==== end of employers, recipients, import maps and passes

    // --- accounts and log-in
    // Fills login from its account, found by its name and password; false
    // (login unchanged but for nothing) when none matches.
    bool getLoginInfo(Login_Info& login);
    // Whether login's name and password open an account (an administrator's
    // with adminRequired); reads only.
    bool validateLogin(const Login_Info& login, bool adminRequired);
    bool hasNonDefaultLogin(bool adminRequired, int SecondParam);
    bool isNameTaken(const QString& name);
    int getNewUserPK();
    void insertUserInfo(const UserInfo& user);
    void updateUserInfo(const UserInfo& user);
    // As the two above, answering whether the change was stored.
    bool insertUser(const UserInfo& user);
    bool updateUser(const UserInfo& user);
    QList<UserInfo> getUsers();
    UserInfo getUserInfo(int key);
    // False when the account was not deleted (nothing changed then).
    bool deleteUser(const UserInfo& user);

    // --- transmitter row and filing identifiers
    E_FileInfo getEFileInfo(int key);
    // Reads the transmitter as getEFileInfo does; false when the file could
    // not be read (a lock held by another program, a read error), so that a
    // window never shows an unread record as empty fields.
    bool readEFileInfo(int key, E_FileInfo& info);
    // Answers whether the transmitter row was stored.
    bool updateEFileInfo(E_FileInfo& info);
    void UpdateOrgRecipitId(const QString& recipitId, int key);
    QString getRecipitId(int key);
    void UpdateFileName(int key, const QString& name);
    QString getFileName(int key);
    void UpdateFilePath(int key, const QString& path);
    QString getFilePath(int key);
    // The message file's size in bytes, whole: a large file passes what an int holds.
    void UpdateFile_Size(int key, qint64 size);
    qint64 getFile_Size(int key);
    void UpdateUUID(int key, const QString& uuid);
    QString getUUID(int key);

    int getSubmissionId(int company);
    bool UpdateSubmissionID_B(int company, int value);
    bool UpdateSubmissionID_C_1(int company, int value);
    int gettheRecordID(int company);
    int gettheRecordID1(int company);
    bool UpdateRecordId_B(int company, int value);
    bool UpdateRecordId_C(int company, int value);
    // A statement's ids set one by one (the single setters below) mark it
    // as carried by a filing of a kind they do not say (fw::Filing).
    bool UpdateRec_RecordId_B(int recipient, int company, int value);
    bool UpdateRec_RecordId_C(int recipient, int company, int value);
    bool UpdateRec_SubmissionID_B(int recipient, int company, int value);
    bool UpdateRec_SubmissionID_C_1(int recipient, int company, int value);
    // Both filing identifiers of one recipient in one statement, prepared once
    // per connection: the file writers store them for every record written.
    bool UpdateRec_FilingIds_B(int recipient, int company, int recordId, int submissionId);
    bool UpdateRec_FilingIds_C(int recipient, int company, int recordId, int submissionId);
    // The same for a batch of recipients numbered in their order from
    // firstRecordId on, in one statement, with the kind of the run that
    // carried them (fw::Filing); a test run leaves the ids and kind of one
    // another kind of run carried as they are (fw::runReplacesFiling). False
    // unless every one of them is a recipient of the company (the caller's
    // transaction then undoes it).
    bool UpdateRecs_FilingIds_B(const QList<int>& recipients, int company, int firstRecordId, int submissionId,
                                bool testRun);
    bool UpdateRecs_FilingIds_C(const QList<int>& recipients, int company, int firstRecordId, int submissionId,
                                bool testRun);
    // The e-files kept of an employer (records/KeptEFiles.h), in the order
    // of their submission numbers: each run kept adds one, in the run's own
    // transaction; a later run that names one by its receipt ID keeps that
    // receipt with it.
    bool keepEFile(fw::FormFamily family, int employer, fw::KeptEFile& e);
    bool nameEFileReceipt(int key, const QString& receipt);
    bool readKeptEFiles(fw::FormFamily family, int employer, QList<fw::KeptEFile>& out);
    // The submissions that the chosen statements of the employer marked
    // CORRECTED (and not VOID) were last filed in, each once, in order.
    bool correctedSubmissions(fw::FormFamily family, int employer, const QList<int>& recipients, QList<int>& out);
    // How many of the chosen statements of the employer, neither CORRECTED
    // nor VOID, no e-file filed for real (fw::filedForReal).
    bool chosenNeverFiled(fw::FormFamily family, int employer, const QList<int>& recipients, bool testDatabase,
                          int& out);
    // The forms a kept e-file that carried corrections carried, in its order.
    bool readKeptForms(int run, QList<fw::KeptForm>& out);
    // The statements of the employer last filed in that submission: each
    // one's record id there, to its key.
    bool recipientsFiledIn(fw::FormFamily family, int employer, int submission, QHash<int, int>& out);
    int getRec_RecordID(int recipient, int company);
    int getRec_RecordID1(int recipient, int company);
    int getRec_SubmissionID(int recipient, int company);
    int getRec_SubmissionID1(int recipient, int company);
    int NumberOfEmployees(int key);

private:
    // getGENRecipientInfos, or with coveredInUse readGENCheckedRecords.
    bool readGENRecipientBatch(const QList<int>& keys, QList<RecipientGENInfo>& recipients,
                               QList<RecipientGENInfo1>& sponsors, bool coveredInUse);
    // Schema work (CompanySchema.cpp).
    bool createSchema();
    // created: a file made just now, whose marks the current rules set.
    bool runUpgradeChain(int fromVersion, bool created = false);
    bool runStep(int version, int entry);
    bool upgradeStep(int version, int entry);
    bool createMissingTable(const QString& name);
    bool createMissingIndex(const QString& index, const QString& table, const QString& columns);
    // Indexes on the recipient child tables' keys, which the file format
    // lacks; made when missing whenever a file is brought to the current schema.
    void createReadIndexes();
    // Whether the file has every one of them (one read).
    bool readIndexesMade();
    bool addColumn(const QString& table, const QString& column, const QString& type,
                   const QVariant& value, bool setValue = true);
    bool rebuildCompaniesB();
    bool addFilingColumns();
    // The e-files table, with what an older file's statements and counters
    // tell of the e-files made before it (CompanyEFiles.cpp).
    bool addKeptEFiles();
    // What each kept run was and named, and the forms of one that carried corrections.
    bool addKeptEFileRuns();
    // The e-files of an employer being deleted.
    bool forgetKeptEFiles(fw::FormFamily family, int employer);
    // A person being deleted: the kept e-files' forms of that key are gone.
    bool forgetKeptForms(fw::FormFamily family, int recipient);
    // Rewrites the named text columns of the rows of table that scope (an
    // SQL condition from code) selects, a batch at a time (see the passes).
    bool rewriteColumns(const QString& label, const QString& table, const QString& scope, const QStringList& columns,
                        const std::function<void(QStringList&)>& change);
    bool rewriteCodes(const std::function<QString(const QString&, bool offer)>& change, bool monthlyOffersOnly);
    bool clearMark(const QString& table, const QString& column);
    // code: SQLite's result of the statement that failed (a full disk is told as such).
    void reportUpgradeFailure(int version, const fw::sql::Database::Failure& failure);
    // Whether this file keeps the transmitter's TIN enciphered (its version
    // says; a file opened without the upgrade keeps its own way).
    bool transmitterTinEnciphered();
    bool encipherTransmitterTins();

    // Statement helpers.
    bool run(const QString& sql, std::initializer_list<QVariant> values = {});
    // First column of the first row; fallback when there is no row or it failed.
    int intQuery(const QString& sql, std::initializer_list<QVariant> values, int fallback);
    QString textQuery(const QString& sql, std::initializer_list<QVariant> values, const QString& fallback);
    void databaseError(int code, const QString& message, bool flag);

    bool m_isReady = false;
    bool m_checkInUse = false;
    // The in-use flag as this opening stored it, and the value it could not
    // store (-1: none), with why.
    int m_inUseStored = -1;
    int m_inUseRefused = -1;
    fw::Failure m_inUseFailure;
    bool m_dbIsOpen = false;
    std::unique_ptr<fw::sql::Database> m_db;
    QString m_filePath;
    QString m_openFailure;
    OpenReason m_openReason = OpenReason::None;
    // The advice the open's failure needs beyond its reason, and the
    // system's error number it met.
    fw::Failure::Remedy m_openRemedy = fw::Failure::Remedy::ByReason;
    // Keeps why an open was refused: words, reason and remedy.
    void takeOpenFailure(const fw::Failure& why);
    int m_openErrno = 0;
    SchemaProblem m_schemaProblem = SchemaProblem::None;
    // The statement an upgrade step failed on (its code and the system's errno).
    fw::sql::Database::Failure m_stepFailure;
    // This process's claim on the file while it is open (see FileClaim).
    std::shared_ptr<fw::sql::FileClaim> m_claim;
    fw::JobProgress* m_jobProgress = nullptr;
    std::shared_ptr<fw::CompanyOpening> m_opening;
    void markOpened();
    bool openToRead(const QString& path, bool unchanged);
};
