// A bound multi-line memo (the bill's note).
#include "frame/controls/DbMemo.h"

#include "data/Codepage950.h"
#include "data/Field.h"
#include "frame/controls/DbEdit.h"
#include "frame/controls/FieldLink.h"
#include "frame/controls/TextRules.h"

#include <QKeyEvent>
#include <QTextCursor>

#include <algorithm>

namespace frame {

// Keeps a multi-line text box in step with one field through its FieldLink. The link's refresh
// signal puts the field's text into the box. In the other direction a key or an input-method
// commit first asks the link for edit state and is swallowed when that is refused; textChanged
// then marks the text dirty and trims it to the column. Leaving the box, or calling commit(),
// stores the text. m_showing is raised around setPlainText so that text set by the program is not
// taken for typing.
DbMemo::DbMemo(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    setObjectName(objectName);
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::refresh, this, &DbMemo::refreshDisplay);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        m_dirty = true;
        keepWithinColumn();
    });
}

void DbMemo::bind(data::DataSource* source, const QString& fieldName)
{
    m_link->setFieldName(fieldName);
    m_link->setDataSource(source);
}

bool DbMemo::commit()
{
    // Passing through the box without typing assigns nothing to the field.
    if (!m_dirty)
        return true;
    m_dirty = false;
    const bool stored = m_link->assignText(toPlainText());
    // After a refusal this puts the field's old text back into the box.
    refreshDisplay();
    return stored;
}

void DbMemo::keepWithinColumn()
{
    // Typing or pasting past the column's size is taken back to what the column holds, as a one-line box refuses it.
    const int bytes = textFieldBytes(m_link->field());
    const QString text = toPlainText();
    if (bytes <= 0 || data::cp950::byteLength(text) <= bytes)
        return;
    // Read before setPlainText, which sends the cursor to the start. Capped afterwards: position 9
    // with 8 characters kept becomes 8.
    const int position = textCursor().position();
    const QString kept = data::cp950::truncateToBytes(text, bytes);
    m_showing = true;
    setPlainText(kept);
    m_showing = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min<int>(position, int(kept.size())));
    setTextCursor(cursor);
}

void DbMemo::refreshDisplay()
{
    m_dirty = false;
    data::Field* f = m_link->field();
    const QString shown = f ? f->asString() : QString();
    // Setting equal text again would lose the cursor position and the undo history.
    if (shown == toPlainText())
        return;
    m_showing = true;
    setPlainText(shown);
    m_showing = false;
}

void DbMemo::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter break the line in a memo, so they need edit state like a letter.
    const bool changes = keyChangesText(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReadOnly() && changes && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::inputMethodEvent(QInputMethodEvent* event)
{
    // Text still being composed has an empty commit string and passes without starting an edit.
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

} // namespace frame
