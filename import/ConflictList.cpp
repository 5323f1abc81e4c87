/*
 * Packs the bulky part of each conflict into bytes set aside, and unpacks it when asked. add()
 * leaves in the Conflict a few numbers and two pieces telling where its rows and texts lie;
 * texts() and encoded() read them back, and choose() rebuilds the texts one conflict at a time for
 * the list shown. The packed bytes name no fields, so writer and reader must walk the same order.
 * Flags such as `ambiguous` keep their defaults in add() and have to be set before choose() reads
 * them.
 */
#include "import/ConflictList.h"

#include "import/EmployeeWords.h"
#include "import/SetAsideText.h"
#include "platform/JobProgress.h"

#include <algorithm>
#include <array>

namespace fw::import {

namespace {
// A conflict's texts and a covered individual's, in the one order they are
// set aside and read back.
template <class Texts>
auto textsInOrder(Texts& t)
{
    // Pointers, so that add() can read through them and texts() write through them. A text left
    // out here comes back empty.
    return std::array{&t.row.name, &t.row.ssnLast4, &t.storedName, &t.ssnCell, &t.lineSsn,
                      &t.storedSsn, &t.ssnHolder, &t.lineDob, &t.storedDob, &t.filedIn};
}
template <class Covered>
auto coveredNumbersInOrder(Covered& a)
{
    return std::array{&a.row, &a.onFileRow};
}
template <class Covered>
auto coveredTextsInOrder(Covered& a)
{
    return std::array{&a.name, &a.ssn, &a.onFile, &a.onFileOf};
}
template <class Change>
auto changeTextsInOrder(Change& c)
{
    return std::array{&c.field, &c.onFile, &c.line};
}
} // namespace

Conflict& ConflictList::add(const CompanyDatabase::EncodedRecipient& rows, const ConflictTexts& texts)
{
    // A deque does not move its elements when it grows at the end, so this reference and the
    // pointers choose() answers outlast later calls.
    Conflict& c = m_all.emplace_back();
    c.key = rows.key;
    c.companyKey = rows.companyKey;
    c.line = texts.row.line;
    // The three rows side by side, as one piece.
    m_joined.resize(0);
    int i = 0;
    for (const QByteArray* part : {&rows.main, &rows.firstChild, &rows.secondChild}) {
        c.sizes[i++] = int(part->size());
        m_joined.append(*part);
    }
    c.rows = m_rows.put(m_joined.constData(), m_joined.size());
    m_joined.resize(0);
    for (const QString* text : textsInOrder(texts))
        appendText(m_joined, *text);
    // The count goes first: it tells texts() how many entries to read before the two record
    // numbers.
    appendNumber(m_joined, qint32(texts.covered.size()));
    for (const CoveredApart& a : texts.covered) {
        for (const int* n : coveredNumbersInOrder(a))
            appendNumber(m_joined, *n);
        for (const QString* text : coveredTextsInOrder(a))
            appendText(m_joined, *text);
    }
    appendNumber(m_joined, qint32(texts.filedRecord));
    appendNumber(m_joined, qint32(texts.printedRecord));
    appendNumber(m_joined, qint32(texts.changes.size()));
    for (const ValueChange& change : texts.changes)
        for (const QString* text : changeTextsInOrder(change))
            appendText(m_joined, *text);
    c.texts = m_texts.put(m_joined.constData(), m_joined.size());
    return c;
}

std::optional<ConflictTexts> ConflictList::texts(const Conflict& c)
{
    const char* p = m_texts.read(c.texts);
    if (!p)
        return std::nullopt;
    PieceReader r(p, p + c.texts.size);
    ConflictTexts t;
    t.row.line = c.line;
    for (QString* text : textsInOrder(t))
        *text = r.text();
    // A failed read ends the loop too, so a bad count does not go on adding entries.
    for (qint32 n = r.number(); n > 0 && r.ok(); --n) {
        CoveredApart& a = t.covered.emplace_back();
        for (int* number : coveredNumbersInOrder(a))
            *number = r.number();
        for (QString* text : coveredTextsInOrder(a))
            *text = r.text();
    }
    t.filedRecord = FiledRecord(r.number());
    t.printedRecord = PrintedRecord(r.number());
    for (qint32 n = r.number(); n > 0 && r.ok(); --n) {
        ValueChange& change = t.changes.emplace_back();
        for (QString* text : changeTextsInOrder(change))
            *text = r.text();
    }
    if (!r.ok())
        return std::nullopt;
    return t;
}

std::optional<CompanyDatabase::EncodedRecipient> ConflictList::encoded(const Conflict& c)
{
    const char* p = m_rows.read(c.rows);
    if (!p)
        return std::nullopt;
    // Views into the bytes read, not copies. With sizes of 300, 120 and 0, the second row starts
    // at 300 and the third, empty, at 420.
    return CompanyDatabase::EncodedRecipient{c.key, c.companyKey, QByteArray::fromRawData(p, c.sizes[0]),
                                             QByteArray::fromRawData(p + c.sizes[0], c.sizes[1]),
                                             QByteArray::fromRawData(p + c.sizes[0] + c.sizes[1], c.sizes[2])};
}

std::optional<QList<const Conflict*>> ConflictList::choose(ImportQuestions& ask, const EmployeeWords& words,
                                                          int* listed, fw::JobProgress* progress)
{
    // The user's answer comes back as positions in this list, so `rows` must gain one entry for
    // each of these, in the same order.
    QList<const Conflict*> shown;
    for (const Conflict& c : m_all)
        if (!c.ambiguous && c.by != Conflict::By::ChangedSsn)
            shown << &c;
    *listed = int(shown.size());
    if (shown.isEmpty())
        return QList<const Conflict*>();
    QList<EmployeeRow> rows = fw::largeList<EmployeeRow>(shown.size());
    if (progress) {
        progress->setLabel(QStringLiteral("Listing the lines that would overwrite someone on file..."));
        progress->setTotal(shown.size());
        progress->setDone(0);
    }
    for (const Conflict* c : std::as_const(shown)) {
        if (progress) {
            if (progress->cancelled())
                return QList<const Conflict*>();
            progress->advance();
        }
        // Made now, in the memory the lines read have freed.
        std::optional<ConflictTexts> t = texts(*c);
        if (!t)
            return std::nullopt;
        // Made before the row is moved out of the texts below, since the wording is given the
        // texts whole.
        const QString reason = words.conflictReason(*c, *t);
        EmployeeRow& row = rows.emplace_back(std::move(t->row));
        row.onFile = t->storedName;
        row.apart = c->apart || c->coveredApart;
        row.covered = t->covered;
        row.reason = reason;
        row.filed = c->filedChanged;
        row.printed = c->printedChanged;
    }
    // No answer counts as none chosen. Sorting brings back the list's order and puts repeats side
    // by side, as unique needs: with five shown, 4, 1, 4, 9 becomes 1, 4, 9, and 9 is then dropped
    // as out of range.
    QList<int> picked = ask.chooseConflicts(rows).value_or(QList<int>{});
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    QList<const Conflict*> chosen;
    for (int row : std::as_const(picked))
        if (row >= 0 && row < shown.size())
            chosen << shown.at(row);
    return chosen;
}

} // namespace fw::import
