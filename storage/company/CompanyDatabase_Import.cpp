// Saved column choices of the import dialogs and the conflict lists that
// settle imported employees against those on file.

#include "storage/company/CompanyDatabase.h"
#include "platform/LargeBlocks.h"
#include "storage/company/StorageMaps.h"
#include "storage/company/Utf8Text.h"

using namespace fw::storage;

namespace {
// Saves one dialog's choice: position i holds the chosen field index.
bool saveChoice(fw::sql::Database& db, const QString& table, const QList<int>& fields)
{
    fw::sql::Transaction t(db);
    if (!t.ok() || !db.exec(QStringLiteral("delete from %1;").arg(table)))
        return false;
    fw::sql::Statement s =
        db.prepare(QStringLiteral("insert into %1(recipientType,fieldIndex,importField) values (?,?,?);").arg(table));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        s.reset();
        s.bindNull(1).bind(2, int(i)).bind(3, fields.at(i));
        if (!s.exec())
            return false;
    }
    return t.commit();
}

// The saved indexes in saved order; nullopt when the table cannot be read.
std::optional<QList<int>> loadChoice(fw::sql::Database& db, const QString& table)
{
    fw::sql::Statement s = db.prepare(QStringLiteral("select importField from %1 order by fieldIndex ASC;").arg(table));
    QList<int> values;
    while (s.next())
        values << s.toInt(0);
    if (s.failed())
        return std::nullopt;
    return values;
}

// Employer dialogs: entry v of the array becomes v; a negative or too large
// index ends the load.
void loadIntoSlots(fw::sql::Database& db, const QString& table, QList<int>& fields)
{
    const auto values = loadChoice(db, table);
    if (!values)
        return;
    for (int v : *values) {
        if (v < 0 || v >= fields.size())
            return;
        fields[v] = v;
    }
}

void loadInOrder(fw::sql::Database& db, const QString& table, QList<int>& fields)
{
    fields.clear();
    const auto values = loadChoice(db, table);
    if (!values)
        return;
    for (int v : *values)
        if (v >= 0)
            fields << v;
}

// Appends one copy of `given` per stored record with the same non-empty SSN,
// each carrying its stored key. Answers whether any matched.
template <class R>
bool collectMatches(const R& given, const QList<R>& stored, QList<R>& answer)
{
    const QString ssn = given.getSSN();
    if (ssn.isEmpty())
        return false;
    bool matched = false;
    for (const R& s : stored) {
        if (s.getSSN() == ssn) {
            R copy = given;
            copy.setPK(s.getPK());
            answer << copy;
            matched = true;
        }
    }
    return matched;
}
} // namespace

bool CompanyDatabase::InsertCompImportList(const QList<int>& f) { return saveChoice(db(), QStringLiteral("importFields"), f); }
bool CompanyDatabase::InsertCompImportList1(const QList<int>& f) { return saveChoice(db(), QStringLiteral("importFields1"), f); }
bool CompanyDatabase::InsertCompImportList2(const QList<int>& f) { return saveChoice(db(), QStringLiteral("importFields2"), f); }
bool CompanyDatabase::InsertCompImportList3(const QList<int>& f) { return saveChoice(db(), QStringLiteral("importFields3"), f); }

void CompanyDatabase::SelectCompImportList(QList<int>& f) { loadIntoSlots(db(), QStringLiteral("importFields"), f); }
void CompanyDatabase::SelectCompImportList1(QList<int>& f) { loadIntoSlots(db(), QStringLiteral("importFields1"), f); }
void CompanyDatabase::SelectCompImportList2(QList<int>& f) { loadInOrder(db(), QStringLiteral("importFields2"), f); }
void CompanyDatabase::SelectCompImportList3(QList<int>& f) { loadInOrder(db(), QStringLiteral("importFields3"), f); }

QList<RecipientGENInfo> CompanyDatabase::getRecipientConflicts(const QList<RecipientGENInfo>& records, int sortOrder,
                                                               const QList<int>& selectedCompanies)
{
    const QList<RecipientGENInfo> stored = execRecipientGENListQuery(QString(), sortOrder, 1, 1, selectedCompanies);
    QList<RecipientGENInfo> answer;
    // The whole import goes in as one unit: a failure stores none of it.
    fw::sql::Transaction t(db());
    if (!t.ok())
        return answer;
    for (const RecipientGENInfo& given : records) {
        if (collectMatches(given, stored, answer))
            continue;
        RecipientGENInfo r = given;
        RecipientGENInfo1 sponsor;
        sponsor.setSCountry(QStringLiteral("US"));
        if (!insertGENRecipientInfo(r) || !insertGENRecipientInfo_2(r, sponsor, r.getPK())) {
            qCWarning(fwLog) << "1095-B import: a recipient could not be stored; nothing of the import was kept";
            return {};
        }
    }
    if (!t.commit())
        return {};
    return answer;
}

QList<RecipientALEInfo> CompanyDatabase::getRecipientALEConflicts(const QList<RecipientALEInfo>& records,
                                                                  int sortOrder, int /*unused*/,
                                                                  const QList<int>& selectedCompanies)
{
    const QList<RecipientALEInfo> stored = execRecipientALEListQuery(QString(), sortOrder, 2, 2, selectedCompanies);
    QList<RecipientALEInfo> answer;
    fw::sql::Transaction t(db());
    if (!t.ok())
        return answer;
    for (const RecipientALEInfo& given : records) {
        if (collectMatches(given, stored, answer) || given.getName().isEmpty())
            continue;
        RecipientALEInfo r = given;
        if (!insertALERecipientInfo(r)) {
            qCWarning(fwLog) << "1095-C import: an employee could not be stored; nothing of the import was kept";
            return {};
        }
    }
    if (!t.commit())
        return {};
    return answer;
}

QList<CompanyGENInfo> CompanyDatabase::getCompanyConflicts(QList<CompanyGENInfo>& records, int /*sortOrder*/)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return {};
    for (CompanyGENInfo& r : records)
        if (!insertCompanyInfo(r))
            return {};
    t.commit();
    return {};
}

QList<CompanyALEInfo> CompanyDatabase::getCompanyALEConflicts(QList<CompanyALEInfo>& records, int /*sortOrder*/)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return {};
    for (CompanyALEInfo& r : records)
        if (!insertCompanyALEInfo(r))
            return {};
    t.commit();
    return {};
}

QList<CompanyDatabase::RecipientOnFile> CompanyDatabase::recipientsOnFile(fw::FormFamily family,
                                                                          const QList<int>& selectedCompanies)
{
    if (selectedCompanies.isEmpty())
        return {};
    // The same rows and order as the list queries, without the hundreds of
    // columns a whole record reads.
    const bool ale = family == fw::FormFamily::ALE;
    const QString sql =
        ale ? QStringLiteral("select pk, name, Mname, Lname, SSN, '' from recipient_C_1 where (Lname like ?1 or name like "
                             "?1 or Mname like ?1) and Company_FK in (%1) order by Lname collate nocase%2, name "
                             "collate nocase%2, pk%2;")
            : QStringLiteral("select pk, respo_name, Mname, Lname, taxID, DOB from recipient_B_1 where (Lname like ?1 or "
                             "respo_name like ?1 or Mname like ?1) and company_FK in (%1) order by Lname collate "
                             "nocase%2, respo_name collate nocase%2, pk%2;");
    fw::sql::Statement s = db().prepare(sql.arg(placeholders(selectedCompanies.size()), sortDirection(0)));
    s.bind(1, searchPattern(QString()));
    for (qsizetype i = 0; i < selectedCompanies.size(); ++i)
        s.bind(int(i) + 2, selectedCompanies.at(i));
    // Sized once, in a block of its own: grown row by row, the list of tens
    // of thousands was copied into fresh memory at every doubling.
    QList<RecipientOnFile> out = fw::largeList<RecipientOnFile>(recipientListCount(family, QString(), selectedCompanies));
    while (s.next())
        out.append({s.toInt(0), fwDatabase::Decrypt(s.text(4)), s.text(1), s.text(2), s.text(3), s.text(5)});
    return out;
}

bool CompanyDatabase::readCoveredOnFile(fw::FormFamily family, const QList<int>& selectedCompanies,
                                        const std::function<void(const CoveredOnFile&)>& each)
{
    if (selectedCompanies.isEmpty())
        return true;
    const bool ale = family == fw::FormFamily::ALE;
    // First name, last name and SSN of each individual: the few columns of
    // the row's hundreds that tell who holds which SSN.
    constexpr int kRows = 18;
    QStringList columns;
    for (int k = 1; k <= kRows; ++k)
        for (const char* stem : {"name", "Lname", "SSN"})
            columns << QLatin1String(stem) + QString::number(k);
    const QString sql =
        ale ? QStringLiteral("select Rec_C_1_FK, pk, %1 from recipient_C_3 where Rec_C_1_FK in (select pk from "
                             "recipient_C_1 where Company_FK in (%2));")
            : QStringLiteral("select recipient_B_1_FK, pk, %1 from recipient_B_2 where recipient_B_1_FK in (select pk "
                             "from recipient_B_1 where company_FK in (%2));");
    fw::sql::Statement s =
        db().prepare(sql.arg(columns.join(QStringLiteral(", ")), placeholders(selectedCompanies.size())));
    for (qsizetype i = 0; i < selectedCompanies.size(); ++i)
        s.bind(int(i) + 1, selectedCompanies.at(i));
    // The ciphers and the texts they decipher to keep their memory from one
    // row to the next.
    QString cipher, ssns[kRows];
    CoveredOnFile c;
    while (s.next()) {
        c.owner = s.toInt(0);
        c.table = s.toInt(1);
        for (int k = 0; k < kRows; ++k) {
            const int at = 2 + 3 * k;
            CoveredOnFile::Individual& x = c.rows[k];
            x.first = s.utf8(at);
            x.last = s.utf8(at + 1);
            const QByteArrayView stored = s.utf8(at + 2);
            if (stored.isEmpty()) {
                ssns[k].resize(0);
            } else {
                assignUtf8(cipher, stored.data(), stored.size());
                fwDatabase::Decrypt(cipher, ssns[k]);
            }
            x.ssn = ssns[k];
        }
        each(c);
    }
    return !s.failed();
}
