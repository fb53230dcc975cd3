// What the header rules need of the window beyond the datasets: a few controls that are not bound to a column.
#pragma once

#include <QDate>
#include <QString>

namespace bill {

class HeaderView {
public:
    virtual ~HeaderView() = default;
    // The handheld-terminal read button "盤點機讀取".
    virtual void setTerminalReadEnabled(bool enabled) = 0;
    // The unbound project name box beside PROJ_ID.
    virtual void setProjectName(const QString& name) = 0;
    // The dates shown in the header's bill date edit and the footer's accounting date edit; invalid when an edit
    // shows no date.
    virtual QDate shownBillDate() const = 0;
    virtual QDate shownAccountDate() const = 0;
    // The hourglass while a bill is written.
    virtual void setBusy(bool busy) { Q_UNUSED(busy); }
};

} // namespace bill
