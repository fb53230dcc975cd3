// A bound multi-line memo (the bill's note).
#include "frame/controls/DbMemo.h"

#include "data/Field.h"
#include "frame/controls/DbEdit.h"
#include "frame/controls/FieldLink.h"

#include <QKeyEvent>

namespace frame {

DbMemo::DbMemo(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    setObjectName(objectName);
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::refresh, this, &DbMemo::refreshDisplay);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_dirty = true;
    });
}

void DbMemo::bind(data::DataSource* source, const QString& fieldName)
{
    m_link->setFieldName(fieldName);
    m_link->setDataSource(source);
}

bool DbMemo::commit()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    const bool stored = m_link->assignText(toPlainText());
    refreshDisplay();
    return stored;
}

void DbMemo::refreshDisplay()
{
    m_dirty = false;
    data::Field* f = m_link->field();
    const QString shown = f ? f->asString() : QString();
    if (shown == toPlainText())
        return;
    m_showing = true;
    setPlainText(shown);
    m_showing = false;
}

void DbMemo::keyPressEvent(QKeyEvent* event)
{
    const bool changes = keyChangesText(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReadOnly() && changes && !m_link->startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::inputMethodEvent(QInputMethodEvent* event)
{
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
