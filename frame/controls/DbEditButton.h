// A bound edit with a button at its right end (the project code with its search).
#pragma once

#include "frame/controls/DbEdit.h"

#include <functional>

class QAction;

namespace frame {

class DbEditButton : public DbEdit {
    Q_OBJECT
public:
    explicit DbEditButton(const QString& objectName = {}, QWidget* parent = nullptr);
    // Runs inside the guard when the button is clicked.
    void setButtonClick(std::function<void()> hook) { m_click = std::move(hook); }
    QAction* button() const { return m_button; }
    // The click, as the mouse gives it.
    bool clickButton();

protected:
    QAction* m_button;
    std::function<void()> m_click;
};

} // namespace frame
