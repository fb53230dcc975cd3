// A record button of the command bar: runs its click handler, then its dataset action, and follows the state.
#include "frame/controls/DbNavButton.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "frame/Guard.h"
#include "frame/WidgetMessages.h"
#include "frame/controls/BoundControl.h"

namespace frame {

DbNavButton::DbNavButton(NavKind kind, const QString& objectName, QWidget* parent) : QToolButton(parent), m_kind(kind)
{
    setObjectName(objectName);
    connect(this, &QToolButton::clicked, this, [this] { runClick(); });
    updateEnabled();
}

void DbNavButton::setDataSource(data::DataSource* source)
{
    disconnect(m_state);
    disconnect(m_data);
    m_source = source;
    if (source) {
        m_state = connect(source, &data::DataSource::stateChanged, this, &DbNavButton::followSource);
        m_data = connect(source, &data::DataSource::dataChanged, this, [this] { followSource(); });
    }
    updateEnabled();
}

void DbNavButton::execute()
{
    if (m_handler)
        m_handler();
    data::Dataset* ds = m_source ? m_source->dataset() : nullptr;
    if (!ds || !ds->isActive())
        return;
    // A save or a move must see what was typed into the focused control; a cancel drops it.
    if (m_kind != NavKind::Cancel && !commitFocusedControl(window()))
        throw data::Abort();
    runNavAction(m_kind, *ds);
    // A move that finds no further row changes only the end flags, without a notification.
    for (DbNavButton* b : window()->findChildren<DbNavButton*>()) {
        if (b->dataSource() == m_source)
            b->updateEnabled();
    }
}

bool DbNavButton::runClick()
{
    return guarded(messagesFor(this), [this] { execute(); });
}

void DbNavButton::followSource()
{
    updateEnabled();
    // The dataset announces a move before it sets its end flags: look again once the move is complete.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_updateQueued = false;
        updateEnabled();
    }, Qt::QueuedConnection);
}

void DbNavButton::updateEnabled()
{
    setEnabled(navEnabled(m_kind, navState(m_source ? m_source->dataset() : nullptr)));
}

} // namespace frame
