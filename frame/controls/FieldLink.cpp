// The tie between a bound control and one field of a data source's dataset.
#include "frame/controls/FieldLink.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Field.h"
#include "frame/Guard.h"
#include "frame/WidgetMessages.h"

namespace frame {

// Gives a control access to a field without holding a pointer to it: each request goes from the
// data source to its dataset and looks the name up again. The data source's three signals are
// passed on as refresh, a change of a single field being filtered by name first. Edits go the
// other way: a control calls startEditing before the text changes, then assignText or assignValue
// to store it.
FieldLink::FieldLink(QObject* control) : QObject(control) {}

void FieldLink::setDataSource(data::DataSource* source)
{
    // Setting the same source again keeps the connections and sends no refresh.
    if (source == m_source)
        return;
    disconnect(m_data);
    disconnect(m_state);
    disconnect(m_dataset);
    m_source = source;
    if (source) {
        m_data = connect(source, &data::DataSource::dataChanged, this, &FieldLink::onDataChanged);
        m_state = connect(source, &data::DataSource::stateChanged, this, &FieldLink::refresh);
        m_dataset = connect(source, &data::DataSource::datasetChanged, this, &FieldLink::refresh);
    }
    // Also sent for a null source, so that the control can drop the old value.
    emit refresh();
}

void FieldLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    emit refresh();
}

data::Dataset* FieldLink::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

data::Field* FieldLink::field() const
{
    data::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

bool FieldLink::isEditing() const
{
    data::Dataset* ds = dataset();
    return ds && ds->isEditing();
}

bool FieldLink::canModify() const
{
    data::Field* f = field();
    // A field of a kind other than Data cannot be typed into either.
    return f && !f->isReadOnly() && !f->dataset()->isReadOnly() && f->kind() == data::FieldKind::Data;
}

bool FieldLink::startEditing()
{
    if (!canModify())
        return false;
    data::Dataset* ds = dataset();
    // A dataset already in edit state takes the key even with autoEdit off.
    if (ds->isEditing())
        return true;
    // No record to edit: the keystroke has nowhere to go.
    if (!m_source->autoEdit() || ds->isEmpty())
        return false;
    // The state is asked again after edit(), so true means that the dataset really is being
    // edited.
    return guarded(messages(), [ds] { ds->edit(); }) && ds->isEditing();
}

bool FieldLink::assignText(const QString& text)
{
    data::Field* f = field();
    if (!f)
        return false;
    return guarded(messages(), [f, &text] { f->setAsString(text); });
}

bool FieldLink::assignValue(const QVariant& value)
{
    data::Field* f = field();
    if (!f)
        return false;
    return guarded(messages(), [f, &value] { f->setValue(value); });
}

Messages& FieldLink::messages() const
{
    // The parent is the control given to the constructor, so messages are looked up from its place
    // in the window.
    return messagesFor(parent());
}

void FieldLink::onDataChanged(data::Field* changed)
{
    // A null field stands for the whole record and passes. Names match without regard to case, so
    // "name" follows "NAME".
    if (changed && changed->name().compare(m_fieldName, Qt::CaseInsensitive) != 0)
        return;
    emit refresh();
}

} // namespace frame
