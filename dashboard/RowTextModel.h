#pragma once
// A one-column list of row texts for the main window's employer and
// recipient lists. The texts are held in one list shared with the window
// (no item per cell), so filling tens of thousands of rows costs one
// notice to the view.

#include <QAbstractTableModel>
#include <QStringList>

class RowTextModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RowTextModel(const QString& caption, QObject* parent = nullptr);

    // Shows these texts. Rows that remain keep their selection and the
    // current row, as rows that go out lose theirs.
    void setRows(const QStringList& rows);
    const QStringList& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString m_caption;
    QStringList m_rows;
};
