#pragma once
// The row texts of the main window's employer and recipient lists, and the
// one-column model that shows them. A list of tens of thousands of rows holds
// its texts in one shared text with a span per row (no string, and no item,
// per row); a row's string is made when it is shown or asked for.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class RowTexts {
public:
    RowTexts() = default;
    RowTexts(const QStringList& rows);
    // Rows that are pieces of this text (shared, not copied).
    explicit RowTexts(const QString& text) : m_text(text) {}

    void reserve(qsizetype rows) { m_spans.reserve(rows); }
    // A row that is a piece of the text given at construction.
    void appendPiece(qsizetype from, qsizetype size);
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
    struct Span {
        qsizetype from, size;
    };
    QString m_text;
    QList<Span> m_spans;
};

class RowTextModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RowTextModel(const QString& caption, QObject* parent = nullptr);

    // Shows these rows. Rows that remain keep their selection and the
    // current row, as rows that go out lose theirs.
    void setRows(const RowTexts& rows);
    const RowTexts& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString m_caption;
    RowTexts m_rows;
};
