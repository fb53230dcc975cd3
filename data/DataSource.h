// A data source: what bound controls and record buttons follow; forwards its dataset's state and data changes.
#pragma once

#include "Dataset.h"

#include <QObject>
#include <QPointer>

namespace data {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(const QString& name, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);   // emits stateChanged and dataChanged(nullptr)
    // Typing into a bound control puts a browsed dataset into edit state (through its beforeEdit).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    DatasetState state() const { return m_dataset ? m_dataset->state() : DatasetState::Inactive; }

signals:
    void stateChanged();
    void dataChanged(data::Field* field);
    void datasetChanged();

private:
    QPointer<Dataset> m_dataset;
    QMetaObject::Connection m_state, m_data, m_scroll, m_rows;
    bool m_autoEdit = true;
};

} // namespace data
