// A bound group of radio buttons: each item stores its value in the field.
#include "frame/controls/DbRadioGroup.h"

#include "data/Field.h"
#include "frame/controls/FieldLink.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace frame {

// Translates between a field's text and the position of a radio button. A click runs from
// idToggled to chooseItem, which asks the link for edit state, assigns the item's value and shows
// the field again. A refresh from the link comes in through refreshDisplay and showIndex. m_shown
// holds the index shown last, and m_showing mutes idToggled while the program sets the buttons.
DbRadioGroup::DbRadioGroup(const QString& objectName, const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_link(new FieldLink(this)), m_buttons(new QButtonGroup(this)),
      m_grid(new QGridLayout(this))
{
    setObjectName(objectName);
    m_grid->setContentsMargins(6, 4, 6, 4);
    m_grid->setVerticalSpacing(2);
    connect(m_link, &FieldLink::refresh, this, &DbRadioGroup::refreshDisplay);
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (m_showing || !checked || id == m_shown)
            return;
        // The button is already checked when the edit is refused, so the field's item has to be
        // checked again.
        if (!chooseItem(id))
            refreshDisplay();
    });
}

void DbRadioGroup::bind(data::DataSource* source, const QString& fieldName)
{
    m_link->setFieldName(fieldName);
    m_link->setDataSource(source);
}

void DbRadioGroup::setItems(const QStringList& captions, const QStringList& values)
{
    m_captions = captions;
    m_values = values;
    relayout();
    refreshDisplay();
}

QStringList DbRadioGroup::values() const
{
    return m_values.isEmpty() ? m_captions : m_values;
}

void DbRadioGroup::setColumns(int columns)
{
    // At least 1, because relayout divides by it.
    m_columns = qMax(1, columns);
    relayout();
}

void DbRadioGroup::relayout()
{
    for (QAbstractButton* b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    for (int i = 0; i < m_captions.size(); ++i) {
        auto* button = new QRadioButton(m_captions.at(i), this);
        button->setObjectName(QStringLiteral("%1_item%2").arg(objectName()).arg(i));
        m_buttons->addButton(button, i);
        // Filled row by row: with 2 columns, item 3 goes to row 1, column 1.
        m_grid->addWidget(button, i / m_columns, i % m_columns);
    }
    // The new buttons start unchecked, which is what -1 stands for.
    m_shown = -1;
}

int DbRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

bool DbRadioGroup::chooseItem(int index)
{
    if (index < 0 || index >= m_captions.size() || !m_link->startEditing())
        return false;
    // value() gives an empty text when there are fewer values than captions.
    const bool stored = m_link->assignText(values().value(index));
    refreshDisplay();
    return stored;
}

void DbRadioGroup::refreshDisplay()
{
    data::Field* f = m_link->field();
    showIndex(f ? values().indexOf(f->asString()) : -1);
}

void DbRadioGroup::showIndex(int index)
{
    // Both tests are needed: after a refused click m_shown still holds the old item while
    // checkedId() is the clicked one, and the buttons must be set back.
    if (index == m_shown && index == m_buttons->checkedId())
        return;
    m_showing = true;
    // An exclusive group cannot uncheck its last button; lift the rule for a moment.
    m_buttons->setExclusive(false);
    for (QAbstractButton* b : m_buttons->buttons())
        b->setChecked(m_buttons->id(b) == index);
    m_buttons->setExclusive(true);
    m_showing = false;
    const bool moved = index != m_shown;
    // Updated before the signal, so a slot that calls back into the group finds the new state.
    // Putting back a refused click leaves the index equal to m_shown and emits nothing.
    m_shown = index;
    if (moved)
        emit changed();
}

} // namespace frame
