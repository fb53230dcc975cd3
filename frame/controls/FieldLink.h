// The tie between a bound control and one field of a data source's dataset.
#pragma once

#include <QObject>
#include "data/DataSource.h"

#include <QPointer>
#include <QString>

namespace data {
class DataSource;
class Dataset;
class Field;
}

namespace frame {

class Messages;

// Resolves the field by name whenever asked (fields exist only while the dataset is defined), tells the control
// when to show the value again, and performs the edits a control needs through the guard.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* control);

    data::DataSource* dataSource() const { return m_source; }
    void setDataSource(data::DataSource* source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

    data::Dataset* dataset() const;
    // The field in an open dataset; nullptr when unbound, closed or the dataset lacks it.
    data::Field* field() const;
    bool isEditing() const;
    // A field that typing may change: the dataset is open and not read-only, the field is not read-only.
    bool canModify() const;

    // Before a keystroke changes the control: the dataset is in edit state, or autoEdit put it there (its
    // beforeEdit may refuse). False when the keystroke must be dropped.
    bool startEditing();
    // Assigns the text (Field::setAsString) inside the guard; false when the field refused it.
    bool assignText(const QString& text);
    // Assigns a value (Field::setValue) inside the guard; false when refused.
    bool assignValue(const QVariant& value);

    Messages& messages() const;

signals:
    // The shown value may be stale: the field or the whole record changed, or the state or the dataset did.
    void refresh();

private:
    void onDataChanged(data::Field* field);
    QPointer<data::DataSource> m_source;
    QString m_fieldName;
    QMetaObject::Connection m_data, m_state, m_dataset;
};

} // namespace frame
