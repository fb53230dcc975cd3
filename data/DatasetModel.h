// A Qt table model over a cached dataset, for grids: one row per record, one column per chosen field.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace data {

class Dataset;

// Follows the dataset's notifications; fetches further packets through canFetchMore()/fetchMore().
// DisplayRole gives Field::displayText, EditRole Field::editText; headers are display labels.
// setData() is not offered: editing goes through the grid's delegate, which assigns the field itself so that
// errors from validations reach the window's messages.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);
    void setColumns(const QStringList& fieldNames);   // empty: every visible field
    QStringList columns() const;
    int fieldIndexOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void followRows();   // the row count the dataset has now: an inserted row, else a reset
    void reset();
    int datasetRow(int row) const;   // the dataset's row behind a row the views know
    Dataset* m_dataset;
    QStringList m_columns;
    QVector<int> m_fieldIndexes;
    int m_rowCount = 0;     // rows the views know of; changes only through reset or inserted rows
    int m_fieldCount = 0;
    bool m_fetching = false;
    bool m_resetting = false;
    int m_arriving = -1;    // a row the dataset holds and the views are being told of (see followRows)
};

} // namespace data
