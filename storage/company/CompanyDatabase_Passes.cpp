// Passes over the stored rows: the state, country and offer-code passes of
// the schema upgrade, and the name-migration and status-reset passes that no
// command runs. A pass started inside an open transaction joins it (the
// transactions nest); a failing statement is logged by the connection and the
// pass goes on.

#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

#include <functional>

using namespace fw::storage;

namespace {

// The state-list entry for a stored state: by name or whole entry, else by
// two-letter code, ignoring letter case; "None" when nothing matches. An
// empty state stays empty.
QString stateEntry(const QStringList& states, const QString& value)
{
    if (value.isEmpty())
        return value;
    for (qsizetype i = 1; i < states.size(); ++i) {
        const QString& entry = states.at(i);
        const QString name = entry.section(QLatin1Char('-'), 0, 0);
        if (name.compare(value, Qt::CaseInsensitive) == 0 || entry.compare(value, Qt::CaseInsensitive) == 0)
            return entry;
    }
    for (qsizetype i = 1; i < states.size(); ++i) {
        const QString& entry = states.at(i);
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        if (dash >= 0 && entry.mid(dash + 1, 2).compare(value, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return states.value(0);
}

QString countryOrUS(const QString& country)
{
    return country.isEmpty() ? QStringLiteral("US") : country;
}

// A full name split at its first blank: the part before it is the first name,
// everything after it the last name. No split for an empty name or one
// without an inner blank.
std::optional<std::pair<QString, QString>> splitName(const QString& name)
{
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return std::nullopt;
    return std::make_pair(name.left(blank), name.mid(blank + 1));
}

// First and last name to write for a stored first name and last name.
std::pair<QString, QString> migratedName(const QString& first, const QString& last)
{
    if (const auto split = splitName(first))
        return *split;
    return {first, last};
}

bool exec(fw::sql::Database& db, const QString& sql, std::initializer_list<QVariant> values)
{
    return db.exec(sql, values);
}

} // namespace

bool CompanyDatabase::recipientKeys(int family, int companyKey, QList<int>& keys)
{
    keys.clear();
    fw::sql::CachedStatement s(db(), family == 0
                                         ? QStringLiteral("select pk from recipient_B_1 where company_FK = ? order by pk;")
                                         : QStringLiteral("select pk from recipient_C_1 where Company_FK = ? order by pk;"));
    s->bind(1, companyKey);
    while (s->next())
        keys << s->toInt(0);
    return !s->failed();
}

// ---- state names ------------------------------------------------------------

void CompanyDatabase::StateName_GenCompany()
{
    const QStringList states = Utils().StateWithCode();
    for (const CompanyGENInfo& listed : execCompanyListQuery(QString(), 0, 0)) {
        const CompanyGENInfo info = getCompanyInfo(listed.getPK());
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_B set state = ? where pk = ?;"),
             {stateEntry(states, info.getState()), listed.getPK()});
        exec(db(), QStringLiteral("update companies_B_Issuer set Issuer_State = ? where Company_FK = ?;"),
             {stateEntry(states, info.getIssuerState()), listed.getPK()});
        t.commit();
    }
}

void CompanyDatabase::StateName_AleCompany()
{
    // The stored entity state is looked up whether or not the entity box is
    // set, so a hidden entity block is not wiped.
    const QStringList states = Utils().StateWithCode();
    for (const CompanyALEInfo& listed : execCompanyALEListQuery(QString(), 0, 0, 0)) {
        fw::sql::Statement s = db().prepare(QStringLiteral("select state, DesignState from companies_C_1 where pk = ?;"));
        s.bind(1, listed.getPK());
        if (!s.next())
            continue;
        const QString state = stateEntry(states, s.text(0));
        const QString design = stateEntry(states, s.text(1));
        s = fw::sql::Statement();
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_C_1 set  state = ?, DesignState = ? where pk = ?;"),
             {state, design, listed.getPK()});
        t.commit();
    }
}

void CompanyDatabase::StateName_GenRecipient()
{
    const QStringList states = Utils().StateWithCode();
    fw::sql::Transaction t(db());
    for (const CompanyGENInfo& employer : execCompanyListQuery(QString(), 0, 0)) {
        const int company = employer.getPK();
        for (const RecipientGENInfo& r : getGENRecipients(company)) {
            if (!r.getState().isEmpty())
                exec(db(), QStringLiteral("update recipient_B_1 set state = ? where pk = ? and company_FK = ?;"),
                     {stateEntry(states, r.getState()), r.getPK(), company});
            const RecipientGENInfo1 sponsor = getGENRecipientInfo1(r.getPK());
            exec(db(),
                 QStringLiteral("update recipient_B_3 set state = ? where %1;")
                     .arg(childRowWhere(QStringLiteral("recipient_B_1_FK"), QStringLiteral("company_FK"))),
                 {stateEntry(states, sponsor.getSState()), r.getPK(), company});
        }
    }
    t.commit();
}

void CompanyDatabase::StateName_ALERecipient()
{
    const QStringList states = Utils().StateWithCode();
    fw::sql::Transaction t(db());
    for (const CompanyALEInfo& employer : execCompanyALEListQuery(QString(), 0, 0, 0)) {
        const int company = employer.getPK();
        for (const RecipientALEInfo& r : getALERecipients(company))
            exec(db(), QStringLiteral("update recipient_C_1 set state = ? where pk = ? and company_FK = ?;"),
                 {stateEntry(states, r.getState()), r.getPK(), company});
    }
    t.commit();
}

void CompanyDatabase::StateName_Transmitter()
{
    fw::sql::Statement s = db().prepare(QStringLiteral("select state from transmitter where pk = ?;"));
    s.bind(1, 0);
    if (!s.next())
        return;
    const QString state = stateEntry(Utils().StateWithCode(), s.text(0));
    s = fw::sql::Statement();
    fw::sql::Transaction t(db());
    exec(db(), QStringLiteral("update transmitter set state = ? where pk = ?;"), {state, 0});
    t.commit();
}

// ---- country names ----------------------------------------------------------

void CompanyDatabase::countryName_GenCompany()
{
    for (const CompanyGENInfo& listed : execCompanyListQuery(QString(), 0, 0)) {
        const CompanyGENInfo info = getCompanyInfo(listed.getPK());
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_B set country = ? where pk = ?;"),
             {countryOrUS(info.getCountry()), listed.getPK()});
        exec(db(), QStringLiteral("update companies_B_Issuer set Issuer_country = ? where Company_FK = ?;"),
             {countryOrUS(info.getIssuerCountry()), listed.getPK()});
        t.commit();
    }
}

void CompanyDatabase::countryName_AleCompany()
{
    for (const CompanyALEInfo& listed : execCompanyALEListQuery(QString(), 0, 0, 0)) {
        fw::sql::Statement s =
            db().prepare(QStringLiteral("select country, DesignCountry from companies_C_1 where pk = ?;"));
        s.bind(1, listed.getPK());
        if (!s.next())
            continue;
        const QString country = countryOrUS(s.text(0));
        const QString design = countryOrUS(s.text(1));
        s = fw::sql::Statement();
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_C_1 set  country = ?, DesignCountry = ? where pk = ?;"),
             {country, design, listed.getPK()});
        t.commit();
    }
}

void CompanyDatabase::countryName_GenRecipient()
{
    fw::sql::Transaction t(db());
    for (const CompanyGENInfo& employer : execCompanyListQuery(QString(), 0, 0)) {
        const int company = employer.getPK();
        for (const RecipientGENInfo& r : getGENRecipients(company)) {
            exec(db(), QStringLiteral("update recipient_B_1 set country = ? where pk = ? and company_FK = ?;"),
                 {countryOrUS(r.getCountry()), r.getPK(), company});
            const RecipientGENInfo1 sponsor = getGENRecipientInfo1(r.getPK());
            exec(db(),
                 QStringLiteral("update recipient_B_3 set country = ? where %1;")
                     .arg(childRowWhere(QStringLiteral("recipient_B_1_FK"), QStringLiteral("company_FK"))),
                 {countryOrUS(sponsor.getSCountry()), r.getPK(), company});
        }
    }
    t.commit();
}

void CompanyDatabase::countryName_AleRecipient()
{
    fw::sql::Transaction t(db());
    for (const CompanyALEInfo& employer : execCompanyALEListQuery(QString(), 0, 0, 0)) {
        const int company = employer.getPK();
        for (const RecipientALEInfo& r : getALERecipients(company))
            exec(db(), QStringLiteral("update recipient_C_1 set country = ? where pk = ? and company_FK = ?;"),
                 {countryOrUS(r.getCountry()), r.getPK(), company});
    }
    t.commit();
}

// ---- offer-of-coverage and safe-harbor codes ---------------------------------

namespace {
// The 26 code columns of recipient_C_2 with their record fields.
const QList<Column<RecipientALEInfo>>& codeColumns()
{
    static const QList<Column<RecipientALEInfo>> cols = [] {
        QList<Column<RecipientALEInfo>> offers, sections;
        for (const auto& c : aleMonthlyColumns()) {
            if (c.name.endsWith(QLatin1String("_Cov"), Qt::CaseInsensitive))
                offers << c;
            else if (c.name.endsWith(QLatin1String("_App")))
                sections << c;
        }
        return offers + sections;
    }();
    return cols;
}
} // namespace

// Rewrites the 26 codes of every 1095-C employee through `change`.
static void rewriteCodes(CompanyDatabase& cdb, const std::function<QString(const QString&, bool offer)>& change,
                         bool monthlyOffersOnly)
{
    QList<Column<RecipientALEInfo>> cols;
    for (const auto& c : codeColumns()) {
        const bool offer = c.name.endsWith(QLatin1String("_Cov"), Qt::CaseInsensitive);
        if (!monthlyOffersOnly || (offer && !c.name.startsWith(QLatin1String("All"))))
            cols << c;
    }
    const QString sql =
        updateSql(QStringLiteral("recipient_C_2"), columnNames(cols),
                  childRowWhere(QStringLiteral("Rec_C_1_FK"), QStringLiteral("Company_FK")));
    fw::sql::Transaction t(cdb.db());
    for (const CompanyALEInfo& employer : cdb.execCompanyALEListQuery(QString(), 0, 0, 0)) {
        const int company = employer.getPK();
        for (RecipientALEInfo r : cdb.getALERecipients(company)) {
            for (const auto& c : cols) {
                const bool offer = c.name.endsWith(QLatin1String("_Cov"), Qt::CaseInsensitive);
                c.field->set(r, change(c.field->get(r).toString(), offer));
            }
            fw::sql::Statement s = cdb.db().prepare(sql);
            const int next = bindColumns(s, 1, r, cols);
            s.bind(next, r.getPK()).bind(next + 1, company);
            execLogged(s, "offer code pass");
        }
    }
    t.commit();
}

void CompanyDatabase::offercoverage_1095C()
{
    const QString offerNone = Utils().CoverageCode().value(0);
    const QString sectionNone = Utils().SectionCode().value(0);
    rewriteCodes(
        *this,
        [&](const QString& v, bool offer) { return v.isEmpty() ? (offer ? offerNone : sectionNone) : v; }, false);
}

void CompanyDatabase::offer_covarage_prioryear()
{
    rewriteCodes(
        *this, [](const QString& v, bool) { return v == QLatin1String("None") ? QString(QLatin1String("")) : v; },
        false);
}

void CompanyDatabase::offercoverage14Box_1095c_import_prior()
{
    rewriteCodes(
        *this, [](const QString& v, bool) { return v.isEmpty() ? QStringLiteral("1H") : v; }, true);
}

// ---- name migration -----------------------------------------------------------

void CompanyDatabase::MigrateCName()
{
    for (const CompanyGENInfo& listed : execCompanyListQuery(QString(), 0, 0)) {
        const CompanyGENInfo info = getCompanyInfo1(listed.getPK());
        const auto [first, last] = migratedName(info.getContact(), info.getContact1());
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_B set contact = ?, contact1 = ? where pk = ?;"),
             {first, last, listed.getPK()});
        t.commit();
    }
}

void CompanyDatabase::MigrateCName_C()
{
    for (const CompanyALEInfo& listed : execCompanyALEListQuery(QString(), 0, 0, 0)) {
        const CompanyALEInfo info = getCompanyALEInfo1(listed.getPK());
        const auto [first, last] = migratedName(info.getContact(), info.getContact1());
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_C_1 set contact = ?, contact1 = ? where pk = ?;"),
             {first, last, listed.getPK()});
        t.commit();
    }
}

namespace {
// "name1 = ?, Lname1 = ?, ... Lname18 = ?" over `table`, selected by `where`.
QString coveredNamesSql(const QString& table, const QString& where)
{
    QStringList cols;
    for (int n = 1; n <= 18; ++n)
        cols << QStringLiteral("name%1").arg(n) << QStringLiteral("Lname%1").arg(n);
    return updateSql(table, cols, where);
}

// Splits one recipient's own and covered individuals' names, in one
// transaction: `recipientSql` sets name and last name by key, `coveredSql`
// (see coveredNamesSql) the 18 covered rows.
template <class R>
void migrateRecipientNames(fw::sql::Database& db, const R& r, const QString& recipientSql, const QString& coveredSql)
{
    const auto [first, last] = migratedName(r.getName(), r.getLName());
    fw::sql::Transaction t(db);
    exec(db, recipientSql, {first, last, r.getPK()});
    fw::sql::Statement s = db.prepare(coveredSql);
    int at = 1;
    for (int n = 1; n <= 18; ++n) {
        const QString coveredFirst = r.fieldValue(QStringLiteral("CName%1").arg(n)).toString();
        const QString coveredLast = r.fieldValue(QStringLiteral("CLName%1").arg(n)).toString();
        const auto [f, l] = migratedName(coveredFirst, coveredLast);
        s.bind(at, f);
        s.bind(at + 1, l);
        at += 2;
    }
    s.bind(at, r.getPK());
    execLogged(s, "name migration");
    t.commit();
}
} // namespace

void CompanyDatabase::MigrateName()
{
    const QString recipientSql = QStringLiteral("update recipient_B_1 set respo_name = ?, LName = ? where pk = ?;");
    const QString coveredSql = coveredNamesSql(QStringLiteral("recipient_B_2"), QStringLiteral("recipient_B_1_FK = ?"));
    for (const CompanyGENInfo& employer : execCompanyListQuery(QString(), 0, 0)) {
        for (const RecipientGENInfo& r : getGENRecipients(employer.getPK()))
            migrateRecipientNames(db(), r, recipientSql, coveredSql);
    }
}

void CompanyDatabase::MigrateName_C()
{
    const QString recipientSql = QStringLiteral("update recipient_C_1 set name = ?, LName = ? where pk = ?;");
    const QString coveredSql = coveredNamesSql(QStringLiteral("recipient_C_3"), QStringLiteral("Rec_C_1_FK = ?"));
    for (const CompanyALEInfo& employer : execCompanyALEListQuery(QString(), 0, 0, 0)) {
        for (const RecipientALEInfo& r : getALERecipients(employer.getPK()))
            migrateRecipientNames(db(), r, recipientSql, coveredSql);
    }
}

// ---- status reset ---------------------------------------------------------------

void CompanyDatabase::VoidCorrectedCheckBox()
{
    static const char* const pairs[][2] = {
        {"recipient_C_1", "corrected"}, {"recipient_B_1", "void"},      {"recipient_B_1", "corrected"},
        {"recipient_C_1", "void"},      {"recipient_C_1", "validated"}, {"recipient_B_1", "validated"},
        {"recipient_C_1", "printed"},   {"recipient_B_1", "printed"},   {"recipient_C_1", "completed"},
        {"recipient_B_1", "completed"}, {"companies_C_1", "corrected"},
    };
    fw::sql::Transaction t(db());
    for (const auto& p : pairs) {
        const QString table = QLatin1String(p[0]);
        const QString column = QLatin1String(p[1]);
        fw::sql::Statement s = db().prepare(QStringLiteral("select 1 from %1 where %2 = 1 limit 1;").arg(table, column));
        if (s.next())
            exec(db(), QStringLiteral("update %1 set %2 = ?;").arg(table, column), {0});
    }
    t.commit();
}
