// A record button of the command bar: runs its click handler, then its dataset action, and follows the state.
#pragma once

#include "frame/NavRules.h"

#include <QMetaObject>
#include "data/DataSource.h"

#include <QPointer>
#include <QToolButton>
#include <functional>

namespace data {
class DataSource;
}

namespace frame {

class DbNavButton : public QToolButton {
    Q_OBJECT
public:
    DbNavButton(NavKind kind, const QString& objectName, QWidget* parent = nullptr);

    NavKind kind() const { return m_kind; }
    data::DataSource* dataSource() const { return m_source; }
    void setDataSource(data::DataSource* source);

    // Runs before the dataset action; throwing data::Abort (or any error) keeps the action from running.
    void setClickHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    // The click: handler, pending input of the focused control, dataset action (when the data source has an
    // open dataset). Throws what they throw.
    void execute();
    // The same inside the guard; the mouse and the function keys use it, the latter also while disabled.
    bool runClick();

public slots:
    void updateEnabled();

private:
    void followSource();
    NavKind m_kind;
    bool m_updateQueued = false;
    QPointer<data::DataSource> m_source;
    std::function<void()> m_handler;
    QMetaObject::Connection m_state, m_data;
};

} // namespace frame
