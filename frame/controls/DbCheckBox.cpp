// A bound check box storing one text for checked and another for unchecked.
#include "frame/controls/DbCheckBox.h"

#include "data/Field.h"
#include "frame/controls/FieldLink.h"

namespace frame {

// Keeps a check box and a text field in step through a FieldLink. A user's toggle puts the dataset
// in edit state and assigns the matching text; the box is then redrawn from the field, so a
// refused change flips back.
DbCheckBox::DbCheckBox(const QString& objectName, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this))
{
    setObjectName(objectName);
    connect(m_link, &FieldLink::refresh, this, &DbCheckBox::refreshDisplay);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        if (m_link->startEditing())
            m_link->assignText(on ? m_checked : m_unchecked);
        refreshDisplay();
    });
}

void DbCheckBox::bind(data::DataSource* source, const QString& fieldName)
{
    m_link->setFieldName(fieldName);
    m_link->setDataSource(source);
}

void DbCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    // The same stored text may now mean the other state.
    refreshDisplay();
}

void DbCheckBox::refreshDisplay()
{
    data::Field* f = m_link->field();
    // setChecked() emits toggled synchronously; without the flag, merely showing a record would
    // start an edit.
    m_showing = true;
    setChecked(f && f->asString() == m_checked);
    m_showing = false;
}

} // namespace frame
