// A data source: forwards its dataset's notifications to bound controls and record buttons.
#include "DataSource.h"

namespace data {

DataSource::DataSource(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

void DataSource::setDataset(Dataset* dataset)
{
    if (m_dataset == dataset)
        return;
    for (auto* c : {&m_state, &m_data, &m_scroll, &m_rows})
        QObject::disconnect(*c);
    m_dataset = dataset;
    if (dataset) {
        m_state = connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
        m_data = connect(dataset, &Dataset::dataChanged, this, &DataSource::dataChanged);
        // A move or a changed list shows another record: controls refresh as for a changed record.
        m_scroll = connect(dataset, &Dataset::scrolled, this, [this] { emit dataChanged(nullptr); });
        m_rows = connect(dataset, &Dataset::rowsChanged, this, [this] { emit dataChanged(nullptr); });
    }
    emit datasetChanged();
    emit stateChanged();
    emit dataChanged(nullptr);
}

} // namespace data
