// Passes over the stored rows: the state, country and offer-code passes of
// the schema upgrade, and the name-migration and status-reset passes that no
// command runs. A pass started inside an open transaction joins it (the
// transactions nest). The passes over every recipient stop at a failing
// statement and at a Cancel; the employer passes log a failure and go on.

#include "platform/JobProgress.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

#include <functional>
#include <limits>

using namespace fw::storage;

namespace {

// The state-list entry for a stored state: by name or whole entry, else by
// two-letter code, ignoring letter case; "None" when nothing matches. An
// empty state stays empty.
QString stateEntry(const QStringList& states, const QString& value)
{
    if (value.isEmpty())
        return value;
    // Entry 0 is skipped because it is the fallback returned at the end. Names and whole entries
    // are tried over the entire list before any code is, so a name match far down beats a code
    // match near the top. A value that already is a whole entry finds itself, which makes a second
    // run harmless.
    for (qsizetype i = 1; i < states.size(); ++i) {
        const QString& entry = states.at(i);
        // With an entry such as "Ohio-OH", the part before the first dash is "Ohio", so a stored
        // "ohio" or "ohio-oh" both become "Ohio-OH" here, and a stored "oh" is left to the second
        // loop.
        const QString name = entry.section(QLatin1Char('-'), 0, 0);
        if (name.compare(value, Qt::CaseInsensitive) == 0 || entry.compare(value, Qt::CaseInsensitive) == 0)
            return entry;
    }
    for (qsizetype i = 1; i < states.size(); ++i) {
        const QString& entry = states.at(i);
        // An entry without a dash has no code and cannot match here. Just the two characters after
        // the first dash are compared.
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        if (dash >= 0 && entry.mid(dash + 1, 2).compare(value, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // value(0) instead of at(0): an empty state list gives an empty string and no out-of-range
    // access.
    return states.value(0);
}

// Null and empty both become "US". Any other text is kept as stored, with no lookup in a country
// list.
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
    // -1 means no blank and 0 a leading one; in both cases there is no first name to cut off.
    // "Mary Ann Smith" has its first blank at 4 and gives "Mary" and "Ann Smith".
    if (blank <= 0)
        return std::nullopt;
    return std::make_pair(name.left(blank), name.mid(blank + 1));
}

// First and last name to write for a stored first name and last name.
std::pair<QString, QString> migratedName(const QString& first, const QString& last)
{
    // A split supplies both halves, and `last` is used just when there is none. The first half
    // holds no blank, so running the migration again leaves an already split pair as it is.
    if (const auto split = splitName(first))
        return *split;
    return {first, last};
}

// Runs one statement with `values` bound to its placeholders in order. The employer passes drop
// the result so that one failing row does not end their loop; storeMarksJudged checks it before it
// commits.
bool exec(fw::sql::Database& db, const QString& sql, std::initializer_list<QVariant> values)
{
    return db.exec(sql, values);
}

} // namespace

// Fills `keys` with the recipient keys of one employer in ascending order. The old content is
// dropped first, and an employer without recipients gives an empty list and true. After false the
// list may hold just the keys read before the failure.
bool CompanyDatabase::recipientKeys(fw::FormFamily family, int companyKey, QList<int>& keys)
{
    keys.clear();
    fw::sql::CachedStatement s(db(), family == fw::FormFamily::GEN
                                         ? QStringLiteral("select pk from recipient_B_1 where company_FK = ? order by pk;")
                                         : QStringLiteral("select pk from recipient_C_1 where Company_FK = ? order by pk;"));
    s->bind(1, companyKey);
    while (s->next())
        keys << s->toInt(0);
    // next() ends the loop at the last row as well as at an error; failed() tells the two apart.
    return !s->failed();
}

namespace {
// Rows read at a time by the passes over every recipient.
constexpr int kPassBatch = 500;

// The recipients, sponsors and monthly rows of the employers the lists show
// (an employer without a name is not listed, and the passes have always
// left its rows alone).
const QString kGenRecipientRows = QStringLiteral("company_FK in (select pk from companies_B where name is not null)");
const QString kAleRecipientRows =
    QStringLiteral("Company_FK in (select pk from companies_C_1 where name is not null)");
// A sponsor row must agree with its recipient on the employer key too, or it is left alone. The
// subquery names recipient_B_3 in full to reach the row being tested, so this condition works just
// in a query that reads that table under its own name.
const QString kGenSponsorRows = QStringLiteral(
    "exists (select 1 from recipient_B_1 r join companies_B c on c.pk = r.company_FK and c.name is not null "
    "where r.pk = recipient_B_3.recipient_B_1_FK and r.company_FK = recipient_B_3.company_FK)");
// Built like the sponsor condition and tied in the same way to recipient_C_2 as the table being
// read.
const QString kAleMonthlyRows = QStringLiteral(
    "exists (select 1 from recipient_C_1 r join companies_C_1 c on c.pk = r.Company_FK and c.name is not null "
    "where r.pk = recipient_C_2.Rec_C_1_FK and r.Company_FK = recipient_C_2.Company_FK)");
} // namespace

// Runs `change` over the given columns of the rows of `table` that `scope` selects, and writes
// back the rows it altered. `change` gets one row's values in the order of `columns` and must keep
// their number. No transaction is opened here: false means a failed statement or a Cancel,
// possibly after earlier batches were written, so the caller must hold a transaction and leave it
// uncommitted in that case.
bool CompanyDatabase::rewriteColumns(const QString& label, const QString& table, const QString& scope,
                                     const QStringList& columns, const std::function<void(QStringList&)>& change)
{
    // Null when no job is there to report to; the pass then runs without progress or Cancel.
    fw::JobProgress* progress = m_jobProgress;
    if (progress) {
        progress->setLabel(label);
        progress->setTotal(intQuery(QStringLiteral("select count(*) from %1 where %2;").arg(table, scope), {}, 0));
        progress->setDone(0);
    }
    // Pages by rowid instead of by offset, so each batch starts right after the last row seen,
    // even if `change` makes rows look different. The parentheses keep the rowid condition applied
    // to the whole of `scope`, whatever operators it contains.
    const QString select = QStringLiteral("select rowid, %1 from %2 where (%3) and rowid > ? order by rowid limit %4;")
                               .arg(columns.join(QStringLiteral(", ")), table, scope)
                               .arg(kPassBatch);
    const QString update = updateSql(table, columns, QStringLiteral("rowid = ?"));
    const qsizetype n = columns.size();
    // Starting at the lowest value lets rows with a zero or negative rowid into the first batch.
    qint64 last = std::numeric_limits<qint64>::min();
    QList<qint64> rowids;
    QList<QStringList> rows;
    for (;;) {
        rowids.clear();
        rows.clear();
        {
            // The batch is copied out in a block of its own, so the reading statement goes out of
            // scope before the first update of the batch runs.
            fw::sql::CachedStatement s(db(), select);
            s->bind(1, last);
            while (s->next()) {
                rowids << s->toInt64(0);
                QStringList& values = rows.emplace_back();
                // Column 0 is the rowid, so value i sits in column i + 1. NULL is kept as a null
                // string, which the test for changes below relies on.
                for (qsizetype i = 0; i < n; ++i)
                    values << (s->isNull(int(i) + 1) ? QString() : s->text(int(i) + 1));
            }
            if (s->failed())
                return false;
        }
        // An empty batch marks the end. 1200 rows are read as 500, 500 and 200, and a fourth read
        // finds nothing. The check also guards the last() call further down.
        if (rows.isEmpty())
            return true;
        fw::sql::CachedStatement u(db(), update);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QStringList& before = rows.at(r);
            QStringList after = before;
            change(after);
            bool changed = false;
            // A null and an empty QString compare equal, so a stored NULL has to be tested for by
            // itself. It forces a write even if `change` left the value alone, and the column then
            // holds an empty text.
            for (qsizetype i = 0; i < n && !changed; ++i)
                changed = before.at(i).isNull() || before.at(i) != after.at(i);
            // Rows whose values stay the same cost no write, so repeating a finished pass mostly
            // just reads.
            if (!changed)
                continue;
            u->reset();
            // One altered value rewrites all the listed columns of the row. A null text is swapped
            // for a non-null empty one, so no NULL is put back.
            for (qsizetype i = 0; i < n; ++i)
                u->bind(int(i) + 1, after.at(i).isNull() ? QStringLiteral("") : after.at(i));
            // The rowid placeholder follows those of the columns: with 26 columns it is parameter
            // 27.
            u->bind(int(n) + 1, rowids.at(r));
            if (!u->exec())
                return false;
        }
        // The batch is ordered by rowid, so its last entry is the highest one and the next batch
        // begins beyond it.
        last = rowids.last();
        if (progress) {
            progress->advance(rows.size());
            // Cancel is looked at between batches, after up to 500 rows have been handled.
            // Returning false keeps the caller from its commit, which takes back these rows too.
            if (progress->cancelled())
                return false;
        }
    }
}

// ---- state names ------------------------------------------------------------

void CompanyDatabase::StateName_GenCompany()
{
    // Maps the employer's own state and its issuer's, which sit in two tables. Each employer gets
    // its own transaction, so trouble with one leaves the others' changes in place.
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
        // An employer whose row cannot be read is passed over and the loop goes on.
        if (!s.next())
            continue;
        const QString state = stateEntry(states, s.text(0));
        const QString design = stateEntry(states, s.text(1));
        // Assigning an empty statement lets go of the finished read before the transaction and its
        // update begin.
        s = fw::sql::Statement();
        fw::sql::Transaction t(db());
        exec(db(), QStringLiteral("update companies_C_1 set  state = ?, DesignState = ? where pk = ?;"),
             {state, design, listed.getPK()});
        t.commit();
    }
}

bool CompanyDatabase::StateName_GenRecipient()
{
    const QStringList states = Utils().StateWithCode();
    auto toEntry = [&](QStringList& v) { v[0] = stateEntry(states, v.at(0)); };
    const QString label = QStringLiteral("Updating the stored states...");
    // Recipients and sponsors share one transaction, and the && chain reaches the commit just when
    // both tables went through. A Cancel during the sponsors therefore undoes the recipients as
    // well. Each rewriteColumns call sets total and done anew, so progress starts over for the
    // second table.
    fw::sql::Transaction t(db());
    return t.ok() && rewriteColumns(label, QStringLiteral("recipient_B_1"), kGenRecipientRows, {QStringLiteral("state")}, toEntry)
        && rewriteColumns(label, QStringLiteral("recipient_B_3"), kGenSponsorRows, {QStringLiteral("state")}, toEntry)
        && t.commit();
}

bool CompanyDatabase::StateName_ALERecipient()
{
    const QStringList states = Utils().StateWithCode();
    fw::sql::Transaction t(db());
    return t.ok()
        && rewriteColumns(QStringLiteral("Updating the stored states..."), QStringLiteral("recipient_C_1"),
                          kAleRecipientRows, {QStringLiteral("state")},
                          [&](QStringList& v) { v[0] = stateEntry(states, v.at(0)); })
        && t.commit();
}

// Works on the single row with key 0. If it does not exist nothing is written, and no row is
// created.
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
    // Runs like StateName_GenCompany, with one transaction per employer, but a country that is not
    // empty is written back unchanged.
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

// Reads the two stored columns directly, as StateName_AleCompany does. An empty DesignCountry
// becomes "US" whether or not the employer uses the entity block.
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

bool CompanyDatabase::countryName_GenRecipient()
{
    auto orUS = [](QStringList& v) { v[0] = countryOrUS(v.at(0)); };
    const QString label = QStringLiteral("Updating the stored countries...");
    fw::sql::Transaction t(db());
    return t.ok()
        && rewriteColumns(label, QStringLiteral("recipient_B_1"), kGenRecipientRows, {QStringLiteral("country")}, orUS)
        && rewriteColumns(label, QStringLiteral("recipient_B_3"), kGenSponsorRows, {QStringLiteral("country")}, orUS)
        && t.commit();
}

bool CompanyDatabase::countryName_AleRecipient()
{
    fw::sql::Transaction t(db());
    return t.ok()
        && rewriteColumns(QStringLiteral("Updating the stored countries..."), QStringLiteral("recipient_C_1"),
                          kAleRecipientRows, {QStringLiteral("country")},
                          [](QStringList& v) { v[0] = countryOrUS(v.at(0)); })
        && t.commit();
}

// ---- offer-of-coverage and safe-harbor codes ---------------------------------

namespace {
// The 26 code columns of recipient_C_2 with their record fields.
const QList<Column<RecipientALEInfo>>& codeColumns()
{
    // Built once, on the first call. Offer columns come first and section columns after them, each
    // group in the order of aleMonthlyColumns(); columns with neither ending are left out. The
    // "_Cov" ending is matched in any letter case, "_App" exactly.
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
bool CompanyDatabase::rewriteCodes(const std::function<QString(const QString&, bool offer)>& change,
                                   bool monthlyOffersOnly)
{
    // `cols` and `offers` run in parallel: offers[i] says whether cols[i] is an offer column.
    // rewriteColumns hands over the values in the order of `cols`, so the same index serves for
    // both. The "_Cov" test must stay the same as in codeColumns(), or an offer column would be
    // treated as a section.
    QStringList cols;
    QList<bool> offers;
    for (const auto& c : codeColumns()) {
        const bool offer = c.name.endsWith(QLatin1String("_Cov"), Qt::CaseInsensitive);
        // With monthlyOffersOnly the section columns drop out, and so do the offer columns whose
        // name starts with "All".
        if (!monthlyOffersOnly || (offer && !c.name.startsWith(QLatin1String("All")))) {
            cols << c.name;
            offers << offer;
        }
    }
    fw::sql::Transaction t(db());
    return t.ok()
        && rewriteColumns(QStringLiteral("Updating the stored offer codes..."), QStringLiteral("recipient_C_2"),
                          kAleMonthlyRows, cols,
                          [&](QStringList& v) {
                              for (qsizetype i = 0; i < v.size(); ++i)
                                  v[i] = change(v.at(i), offers.at(i));
                          })
        && t.commit();
}

// Fills empty codes with the first entry of the matching list, one for offers and one for
// sections. Codes already present are kept.
bool CompanyDatabase::offercoverage_1095C()
{
    const QString offerNone = Utils().CoverageCode().value(0);
    const QString sectionNone = Utils().SectionCode().value(0);
    return rewriteCodes([&](const QString& v, bool offer) { return v.isEmpty() ? (offer ? offerNone : sectionNone) : v; },
                        false);
}

// Empties the codes that read exactly "None", in offer and section columns alike. The comparison
// heeds letter case, so "none" would stay.
bool CompanyDatabase::offer_covarage_prioryear()
{
    return rewriteCodes([](const QString& v, bool) { return v == QLatin1String("None") ? QString(QLatin1String("")) : v; },
                        false);
}

// Puts "1H" into monthly offers that are still empty. Any text already there is kept, "None"
// included, so what an earlier pass filled in is not replaced.
bool CompanyDatabase::offercoverage14Box_1095c_import_prior()
{
    return rewriteCodes([](const QString& v, bool) { return v.isEmpty() ? QStringLiteral("1H") : v; }, true);
}

// ---- name migration -----------------------------------------------------------

void CompanyDatabase::MigrateCName()
{
    // Splits the contact of each listed employer: "John Smith" in contact becomes "John" there and
    // "Smith" in contact1. A contact without a blank has both columns written back as read.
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
    // The columns alternate between first and last name, giving 36 placeholders before the one in
    // `where`. migrateRecipientNames binds by position, so a change of order or number here must
    // be made there too.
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
    // Person n takes positions 2n - 1 and 2n: 1 and 2 for the first, 35 and 36 for the eighteenth.
    // That leaves `at` at 37, the key's placeholder in the where clause.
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
    // Both statements are built once and used for all recipients. Each recipient has its own
    // transaction, so a run that stops midway keeps the names done so far, and a new run leaves
    // those as they are.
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
    // Table and column of each mark to reset. Neither can be bound as a parameter, so they are put
    // into the SQL text.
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
        // Looks for one row holding 1 first, so a column without any is not written at all. Once
        // one is found, the update sets the column to 0 in every row of the table.
        fw::sql::Statement s = db().prepare(QStringLiteral("select 1 from %1 where %2 = 1 limit 1;").arg(table, column));
        if (s.next())
            exec(db(), QStringLiteral("update %1 set %2 = ?;").arg(table, column), {0});
    }
    t.commit();
}

// ---- the validated marks and the rules that set them -------------------------

namespace {

// The table holding the form's records and their validated mark.
QString tableOfForm(fw::FormKind form)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added form kind.
    switch (form) {
    case fw::FormKind::Transmittal1094B: return QStringLiteral("companies_B");
    case fw::FormKind::Transmittal1094C: return QStringLiteral("companies_C_1");
    case fw::FormKind::Statement1095B: return QStringLiteral("recipient_B_1");
    case fw::FormKind::Statement1095C: return QStringLiteral("recipient_C_1");
    }
    return QString();
}

} // namespace

// The version of the rules that the stored marks were last judged by, as storeMarksJudged wrote
// it. 0 stands for none recorded: the database is not ready, or its table does not have the column
// yet. Testing for the column first avoids a query that would fail.
int CompanyDatabase::rulesVersion()
{
    if (!m_isReady || !db().columnExists(QStringLiteral("database"), QStringLiteral("rules_version")))
        return 0;
    return intQuery(QStringLiteral("select rules_version from database;"), {}, 0);
}

// Lists the keys of the form's records marked as validated, in ascending order. As with
// recipientKeys, false means that `keys` may be incomplete and should not be taken for the full
// list.
bool CompanyDatabase::validatedKeys(fw::FormKind form, QList<int>& keys)
{
    keys.clear();
    fw::sql::Statement s =
        db().prepare(QStringLiteral("select pk from %1 where validated = 1 order by pk;").arg(tableOfForm(form)));
    while (s.next())
        keys << s.toInt(0);
    return !s.failed();
}

// Takes the validated mark off the refused records and notes the rules version, all in one
// transaction. The new version is thus not stored unless every mark was cleared first. With
// nothing refused just the version is written, and a key that matches no row does not count as a
// failure.
bool CompanyDatabase::storeMarksJudged(const QList<QPair<fw::FormKind, QList<int>>>& refused, int rules)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    for (const auto& [form, keys] : refused) {
        // Prepared once per form, since the table name is part of the text, and then run for each
        // of its keys.
        fw::sql::Statement clear =
            db().prepare(QStringLiteral("update %1 set validated = 0 where pk = ?;").arg(tableOfForm(form)));
        for (int key : keys) {
            clear.bind(1, key);
            if (!clear.exec())
                return false; // the transaction rolls back as it goes
            // The statement must be reset before the next key can be bound to it.
            clear.reset();
        }
    }
    // The commit is tried just when the version was stored; otherwise the cleared marks go back as
    // well.
    return exec(db(), QStringLiteral("update database set rules_version = ?;"), {rules}) && t.commit();
}
