// A bound combo box: a drop-down list the user may type into, or a fixed list.
#include "frame/controls/DbComboBox.h"

#include "data/Field.h"
#include "frame/controls/DbEdit.h"
#include "frame/controls/FieldLink.h"
#include "frame/controls/TextRules.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace frame {

DbComboBox::DbComboBox(const QString& objectName, Style style, QWidget* parent)
    : QComboBox(parent), m_link(new FieldLink(this))
{
    setObjectName(objectName);
    setEditable(style == Style::DropDown);
    setInsertPolicy(QComboBox::NoInsert);
    connect(m_link, &FieldLink::refresh, this, &DbComboBox::refreshDisplay);
    connect(this, &QComboBox::activated, this, &DbComboBox::onActivated);
    if (QLineEdit* edit = lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            if (m_upperCase) {
                const int pos = edit->cursorPosition();
                edit->setText(edit->text().toUpper());
                edit->setCursorPosition(pos);
            }
            m_dirty = true;
        });
        connect(edit, &QLineEdit::returnPressed, this, [this] { commit(); });
        m_rules = new TextRulesValidator(edit);
        edit->setValidator(m_rules);
    }
}

void DbComboBox::bind(data::DataSource* source, const QString& fieldName)
{
    m_link->setFieldName(fieldName);
    m_link->setDataSource(source);
}

QString DbComboBox::valueOfItem(int index) const
{
    return itemText(index);
}

int DbComboBox::indexOfValue(const QString& value) const
{
    return findText(value, Qt::MatchExactly);
}

bool DbComboBox::commit()
{
    if (!m_dirty || !isEditable())
        return true;
    m_dirty = false;
    const QString typed = currentText();
    const bool stored = m_link->assignText(typed);
    refreshDisplay();
    if (!stored)
        keepRefused(typed);
    return stored;
}

void DbComboBox::keepRefused(const QString& typed)
{
    // The clerk corrects a refused text rather than typing it again: it stays, selected, and still to be stored.
    m_showing = true;
    setEditText(typed);
    m_showing = false;
    m_dirty = true;
    m_refused = true;
    if (QLineEdit* edit = lineEdit())
        edit->selectAll();
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
}

void DbComboBox::onActivated(int index)
{
    if (m_showing)
        return;
    if (!m_link->startEditing()) {
        refreshDisplay();
        return;
    }
    m_dirty = false;
    m_link->assignText(valueOfItem(index));
    refreshDisplay();
}

void DbComboBox::refreshDisplay()
{
    m_dirty = false;
    m_refused = false;
    data::Field* f = m_link->field();
    const QString value = f ? f->displayText() : QString();
    // The field size is known only once the dataset is open.
    if (m_rules)
        m_rules->setRules(false, textFieldBytes(f));
    m_showing = true;
    const int index = indexOfValue(value);
    setCurrentIndex(index);
    if (isEditable()) {
        const bool changed = currentText() != value;
        setEditText(value);
        if (changed && !hasFocus() && lineEdit())
            lineEdit()->setCursorPosition(0);
    }
    m_showing = false;
}

void DbComboBox::keyPressEvent(QKeyEvent* event)
{
    // Moving through a fixed list with the arrow keys chooses an item too.
    const bool listMove = !isEditable()
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_Home
            || event->key() == Qt::Key_End || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    const bool typing = isEditable() && keyChangesText(event);
    if ((listMove || typing) && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DbComboBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (isEditable() && !event->commitString().isEmpty() && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QComboBox::inputMethodEvent(event);
}

void DbComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The drop-down list takes the focus for a moment; the text is stored only when it really leaves.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // A refused text waits for the clerk's correction: a message box or another window taking the focus for a
    // while does not store it once more (storing it again repeats what the refused assignment did before it
    // was refused, an order's import for one).
    if (event->reason() == Qt::ActiveWindowFocusReason && m_refused)
        return;
    commit();
}

} // namespace frame
