// The main window's recipient lists read only the columns a row shows, so a
// list of tens of thousands of employees never builds full records.

#include "storage/company/CompanyDatabase.h"
#include "platform/LargeBlocks.h"
#include "storage/company/StorageMaps.h"

#include <QStringDecoder>

using namespace fw::storage;

namespace {

// The list's table and columns of a family. The WHERE and ORDER BY clauses
// are those of the full-record list queries, so rows and order match them.
struct ListTable {
    const char* table;
    const char* first;   // first-name column
    const char* company; // employer key column
    bool readsCompleted; // a 1095-C record read back never holds completed
};

const ListTable* listTable(fw::FormFamily family)
{
    static const ListTable gen{"recipient_B_1", "respo_name", "company_FK", true};
    static const ListTable ale{"recipient_C_1", "name", "Company_FK", false};
    return family == fw::FormFamily::GEN ? &gen : &ale;
}

QString listWhere(const ListTable& t, qsizetype companies)
{
    return QStringLiteral("(Lname like ?1 or %1 like ?1 or Mname like ?1) and %2 in (%3)")
        .arg(QLatin1String(t.first), QLatin1String(t.company), placeholders(companies));
}

void bindList(fw::sql::Statement& s, const QString& search, const QList<int>& companies)
{
    s.bind(1, searchPattern(search));
    for (qsizetype i = 0; i < companies.size(); ++i)
        s.bind(int(i) + 2, companies.at(i));
}

} // namespace

CompanyDatabase::RecipientList CompanyDatabase::recipientListEntries(fw::FormFamily family, const QString& search, int sortOrder,
                                                                    const QList<int>& selectedCompanies)
{
    const ListTable* t = listTable(family);
    if (!t || selectedCompanies.isEmpty())
        return {};
    const QString dir = sortDirection(sortOrder);
    const QString sql = QStringLiteral("select pk, Lname, %1, Mname, void, printed, %2, validated, corrected "
                                       "from %3 where %4 order by Lname collate nocase%5, %1 collate nocase%5, pk%5;")
                            .arg(QLatin1String(t->first),
                                 t->readsCompleted ? QStringLiteral("completed") : QStringLiteral("0"),
                                 QLatin1String(t->table), listWhere(*t, selectedCompanies.size()), dir);
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    bindList(s, search, selectedCompanies);
    RecipientList list;
    // Sized up front, not regrown row by row: the table's largest row id
    // bounds the rows and costs one index step to find.
    qsizetype bound = 0;
    {
        fw::sql::CachedStatement rows(db(), QStringLiteral("select max(rowid) from %1;").arg(QLatin1String(t->table)));
        if (rows->next())
            bound = qBound(0, rows->toInt(0), 1 << 20);
    }
    // Sized once, in blocks of their own (fw::largeList), which a kernel
    // that gives huge pages unasked backs with them from the first byte.
    list.keys = fw::largeList<int>(bound);
    list.spans = fw::largeList<fw::TextSpan>(bound);
    list.statuses = fw::largeList<quint8>(bound);
    // Every text is decoded straight into the one string of the list; a
    // string per row made tens of thousands of small allocations on fresh
    // memory, the largest cost of a first fill. UTF-8 never decodes to more
    // UTF-16 units than it has bytes, which bounds the room a piece needs.
    QString& texts = list.texts;
    texts = QString(fw::largeArray<char16_t>(bound * 24));
    texts.resize(bound * 24);
    QChar* out = texts.data();
    qsizetype used = 0;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    auto room = [&](qsizetype more) {
        if (used + more > texts.size()) {
            texts.resize(qMax(texts.size() * 2, used + more + 256));
            out = texts.data();
        }
    };
    // Names are mostly plain ASCII, which widens byte by byte; the decoder
    // takes over at the first byte that is not (a split at an ASCII byte
    // decodes as the whole would).
    auto put = [&](QByteArrayView bytes) {
        room(bytes.size());
        const char* b = bytes.data();
        const qsizetype n = bytes.size();
        qsizetype i = 0;
        for (; i < n && uchar(b[i]) < 0x80; ++i)
            out[used + i] = QChar(uchar(b[i]));
        if (i == n)
            used += n;
        else
            used = utf8.appendToBuffer(out + used + i, bytes.sliced(i)) - out;
    };
    auto putChar = [&](char16_t c) {
        room(1);
        out[used++] = QChar(c);
    };
    while (s.next()) {
        list.keys.append(s.toInt(0));
        const qsizetype from = used;
        put(s.utf8(1));
        const QByteArrayView first = s.utf8(2);
        if (!first.isEmpty()) {
            putChar(u',');
            putChar(u' ');
            put(first);
            putChar(u' ');
            put(s.utf8(3));
        }
        list.spans.append({from, used - from});
        // Flags read as set when not 0, as the record readers read them.
        list.statuses.append(quint8((s.toInt(4) != 0 ? RecipientList::Voided : 0)
                                    | (s.toInt(5) != 0 ? RecipientList::Printed : 0)
                                    | (s.toInt(6) != 0 ? RecipientList::Completed : 0)
                                    | (s.toInt(7) != 0 ? RecipientList::Validated : 0)
                                    | (s.toInt(8) != 0 ? RecipientList::Corrected : 0)));
    }
    texts.truncate(used);
    // A search that kept few rows gives back the room made for all of them.
    if (texts.capacity() > 2 * used + 1024)
        texts.squeeze();
    if (list.keys.capacity() > 2 * list.keys.size() + 1024) {
        list.keys.squeeze();
        list.spans.squeeze();
        list.statuses.squeeze();
    }
    if (s.failed())
        qCWarning(fwLog) << "recipient list read failed";
    return list;
}

int CompanyDatabase::recipientListCount(fw::FormFamily family, const QString& search, const QList<int>& selectedCompanies)
{
    const ListTable* t = listTable(family);
    if (!t || selectedCompanies.isEmpty())
        return 0;
    const QString sql = QStringLiteral("select count(*) from %1 where %2;")
                            .arg(QLatin1String(t->table), listWhere(*t, selectedCompanies.size()));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    bindList(s, search, selectedCompanies);
    return s.next() ? s.toInt(0) : 0;
}
