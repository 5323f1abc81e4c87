#pragma once
// The row texts of the main window's employer and recipient lists, and the
// one-column model that shows them with each row's record key. A list of tens
// of thousands of rows holds its texts in one shared text with a span per row
// (no string, and no item, per row); a row's string is made when it is shown
// or asked for.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "storage/company/TextSpan.h"

class RowTexts {
public:
    RowTexts() = default;
    RowTexts(const QStringList& rows);
    // Rows that are pieces of this text (text and pieces shared, not copied).
    explicit RowTexts(const QString& text, const QList<fw::TextSpan>& pieces = {}) : m_text(text), m_spans(pieces) {}

    void reserve(qsizetype rows) { m_spans.reserve(rows); }
    // A row that is a piece of the text given at construction.
    void appendPiece(fw::TextSpan piece) { m_spans.append(piece); }
    void append(QStringView row);

    qsizetype size() const { return m_spans.size(); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    QStringView view(qsizetype row) const;
    QString at(qsizetype row) const { return view(row).toString(); }
    QString first() const { return at(0); }
    bool contains(QStringView row) const;
    void removeAt(qsizetype row) { m_spans.removeAt(row); }
    void clear();
    QStringList toList() const;

private:
    QString m_text;
    QList<fw::TextSpan> m_spans;
};

class RowTextModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The record key of a row (an int).
    static constexpr int KeyRole = Qt::UserRole + 1;

    RowTextModel(const QString& caption, QObject* parent = nullptr);

    // Shows these rows, one key per row. The model is reset: views keep a
    // choice across it by key (see keepChoiceByKey).
    void setRows(const RowTexts& rows, const QList<int>& keys);
    const RowTexts& rows() const { return m_rows; }
    // The keys in row order (shared, not copied).
    const QList<int>& keys() const { return m_keys; }
    int keyAt(int row) const { return row >= 0 && row < m_keys.size() ? m_keys.at(row) : -1; }
    // The row of a key; -1 when it is not listed. The rows of the keys are
    // found once more than a few keys are asked for, not at every fill: a
    // list of tens of thousands refilled with nothing or one row chosen
    // never needs them.
    int rowOf(int key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString m_caption;
    RowTexts m_rows;
    QList<int> m_keys;
    mutable QHash<int, int> m_rowOfKey;
    mutable bool m_rowsOfKeysFound = false;
    // Keys found by a look along the list since the last fill; past a few,
    // the table of rows is built.
    static constexpr int kLooksBeforeTable = 8;
    mutable int m_looksAlong = 0;
};

class QAbstractItemView;

// Two key lists hold the same keys in the same order. (Qt 6.4's own QList
// comparison hands memcmp a null pointer for an empty list.)
bool sameKeys(const QList<int>& a, const QList<int>& b);

// The keys of the rows a view of a RowTextModel has chosen, in row order.
QList<int> chosenKeys(const QAbstractItemView* view);
// How many rows chosenKeys would answer, without copying their keys.
int chosenRowCount(const QAbstractItemView* view);
// Chooses the rows of these keys that the model lists (the others are left
// out) and makes the row of currentKey current; nothing else is chosen.
void chooseKeys(QAbstractItemView* view, const QList<int>& keys, int currentKey = -1);
// Refills a view's rows keeping the choice and the current row by key: a
// row whose key is no longer listed is no longer chosen.
void setRowsKeepingChoice(QAbstractItemView* view, const RowTexts& rows, const QList<int>& keys);
