// A bound one-line edit: shows a field, stores what the user types.
#include "frame/controls/DbEdit.h"

#include "data/Field.h"
#include "frame/controls/FieldLink.h"
#include "frame/controls/TextRules.h"

#include <QKeyEvent>

namespace frame {

bool keyChangesText(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refresh, this, &DbEdit::refreshDisplay);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Text that arrived without a key press (the context menu's paste) still needs an edited record.
        if (!m_link->isEditing() && !m_link->startEditing()) {
            refreshDisplay();
            return;
        }
        m_dirty = true;
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

DbEdit::DbEdit(const QString& objectName, QWidget* parent) : DbEdit(parent)
{
    setObjectName(objectName);
}

data::DataSource* DbEdit::dataSource() const { return m_link->dataSource(); }
void DbEdit::setDataSource(data::DataSource* source)
{
    m_link->setDataSource(source);
    updateValidator();
}
QString DbEdit::fieldName() const { return m_link->fieldName(); }
void DbEdit::setFieldName(const QString& name)
{
    m_link->setFieldName(name);
    updateValidator();
}
void DbEdit::bind(data::DataSource* source, const QString& fieldName)
{
    m_link->setFieldName(fieldName);
    setDataSource(source);
}

void DbEdit::setUpperCase(bool upper)
{
    m_upperCase = upper;
    updateValidator();
}

void DbEdit::setMaxBytes(int bytes)
{
    m_maxBytes = bytes;
    updateValidator();
}

int DbEdit::effectiveMaxBytes() const
{
    if (m_maxBytes > 0)
        return m_maxBytes;
    return textFieldBytes(m_link->field());
}

void DbEdit::updateValidator()
{
    auto* rules = const_cast<TextRulesValidator*>(static_cast<const TextRulesValidator*>(validator()));
    if (!rules) {
        rules = new TextRulesValidator(this);
        setValidator(rules);
    }
    rules->setRules(m_upperCase, effectiveMaxBytes());
}

bool DbEdit::commit()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    const bool stored = m_link->assignText(text());
    // Stored: the field may have reshaped the text; refused: the old value comes back.
    refreshDisplay();
    return stored;
}

void DbEdit::refreshDisplay()
{
    m_dirty = false;
    data::Field* f = m_link->field();
    const QString shown = !f ? QString() : hasFocus() ? f->editText() : f->displayText();
    if (shown != text()) {
        setText(shown);
        // Setting a text scrolls to its end; a box read at a glance must show where its value starts.
        if (!hasFocus())
            setCursorPosition(0);
    }
    // The field size is known only once the dataset is open.
    if (m_maxBytes == 0)
        updateValidator();
}

void DbEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && keyChangesText(event) && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DbEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!m_dirty)
        refreshDisplay();
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);   // emits editingFinished: the text is stored first
    if (!m_dirty)
        refreshDisplay();
    if (event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
}

} // namespace frame
