// A Qt table model over a cached dataset; further packets are fetched when a view scrolls to the end.
#include "DatasetModel.h"

#include "Dataset.h"

namespace data {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::rowsChanged, this, [this] {
        if (m_fetching)
            return;
        // A new row already taken in when the dataset's state changed to insert.
        if (m_dataset->insertedRow() >= 0 && m_dataset->recordCount() == m_rowCount
            && m_dataset->fieldCount() == m_fieldCount)
            return;
        followRows();
    });
    connect(dataset, &Dataset::dataChanged, this, [this](Field* field) {
        if (m_fetching)
            return;
        if (m_dataset->recordCount() != m_rowCount || m_dataset->fieldCount() != m_fieldCount) {
            followRows();
            return;
        }
        if (m_rowCount == 0 || m_fieldIndexes.isEmpty())
            return;
        if (field) {
            const int row = m_dataset->recNo() - 1;
            const int col = m_fieldIndexes.indexOf(field->index());
            if (row >= 0 && row < m_rowCount && col >= 0) {
                emit dataChanged(index(row, col), index(row, col));
                // Calculated columns of the record may follow the assigned one.
                emit dataChanged(index(row, 0), index(row, int(m_fieldIndexes.size()) - 1));
            }
            return;
        }
        // A view repaints what the range covers: one record's change repaints its row only.
        if (const int row = m_dataset->changedRow(); row >= 0 && row < m_rowCount) {
            emit dataChanged(index(row, 0), index(row, int(m_fieldIndexes.size()) - 1));
            return;
        }
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_fieldIndexes.size()) - 1));
    });
    connect(dataset, &Dataset::stateChanged, this, [this] {
        if (m_dataset->recordCount() != m_rowCount || m_dataset->fieldCount() != m_fieldCount)
            followRows();
    });
    reset();
}

void DatasetModel::setColumns(const QStringList& fieldNames)
{
    m_columns = fieldNames;
    reset();
}

QStringList DatasetModel::columns() const
{
    return m_columns;
}

int DatasetModel::fieldIndexOfColumn(int column) const
{
    return m_fieldIndexes.value(column, -1);
}

void DatasetModel::followRows()
{
    // A row appended or inserted is one more row for the views, which keep their cursor, their open editor and
    // what they drew of the other rows; a reset would drop all three and lay out and paint every row again.
    const int at = m_dataset->insertedRow();
    if (at < 0 || at > m_rowCount || m_dataset->recordCount() != m_rowCount + 1
        || m_dataset->fieldCount() != m_fieldCount) {
        reset();
        return;
    }
    // Until the views have been told, they see the rows as they knew them: the dataset holds the new one already.
    m_arriving = at;
    beginInsertRows({}, at, at);
    m_arriving = -1;
    m_rowCount = m_dataset->recordCount();
    endInsertRows();
    // The rows after an insertion moved down: a position column of theirs shows another number now.
    if (at + 1 < m_rowCount && !m_fieldIndexes.isEmpty())
        emit dataChanged(index(at + 1, 0), index(m_rowCount - 1, int(m_fieldIndexes.size()) - 1));
}

void DatasetModel::reset()
{
    beginResetModel();
    m_fieldIndexes.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i) {
            const Field& f = m_dataset->field(i);
            if (f.isVisible() && f.kind() != FieldKind::Aggregate)
                m_fieldIndexes << i;
        }
    } else {
        // The order of the names is the column order. A name without a field is skipped, so three
        // names with one unknown give two columns. Invisible and aggregate fields are accepted
        // here.
        for (const QString& name : m_columns)
            if (const Field* f = m_dataset->findField(name))
                m_fieldIndexes << f->index();
    }
    m_rowCount = m_dataset->recordCount();
    m_fieldCount = m_dataset->fieldCount();
    // Listeners of the reset must not grow the model inside it; views fetch again once it is over.
    m_resetting = true;
    endResetModel();
    m_resetting = false;
}

int DatasetModel::datasetRow(int row) const
{
    return m_arriving >= 0 && row >= m_arriving ? row + 1 : row;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndexes.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_fieldIndexes.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int fieldIndex = m_fieldIndexes.at(index.column());
    const int row = datasetRow(index.row());
    if (fieldIndex >= m_dataset->fieldCount() || row >= m_dataset->recordCount())
        return {};
    return m_dataset->textAt(row, fieldIndex,
                             role == Qt::DisplayRole ? Dataset::TextKind::Display : Dataset::TextKind::Edit);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int fieldIndex = m_fieldIndexes.value(section, -1);
    if (fieldIndex < 0 || fieldIndex >= m_dataset->fieldCount())
        return {};
    return m_dataset->field(fieldIndex).displayLabel();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int fieldIndex = m_fieldIndexes.value(index.column(), -1);
    if (fieldIndex < 0 || fieldIndex >= m_dataset->fieldCount())
        return f;
    const Field& field = m_dataset->field(fieldIndex);
    // Other fields stay selectable but get no editor.
    if (!field.isReadOnly() && field.kind() == FieldKind::Data && !m_dataset->isReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_resetting || !m_dataset->canFetchMore())
        return;
    m_fetching = true;
    try {
        m_dataset->fetchMore();
    } catch (...) {
        // Left set, the flag would make the model ignore every later row and data signal.
        m_fetching = false;
        throw;
    }
    m_fetching = false;
    const int now = m_dataset->recordCount();
    // A fetch that added nothing must not open an insert with an empty range.
    if (now <= m_rowCount)
        return;
    // With 100 rows known and 150 now present, rows 100 to 149 are announced; m_rowCount may
    // change only between the two calls.
    beginInsertRows({}, m_rowCount, now - 1);
    m_rowCount = now;
    endInsertRows();
}

} // namespace data
