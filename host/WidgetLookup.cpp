// Finding the live window's widgets, actions and datasets by object name.
#include "WidgetLookup.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace host {

namespace {

// The order in which windows are searched; no window twice.
QList<QWidget*> searchOrder()
{
    QList<QWidget*> order;
    auto add = [&order](QWidget* w) {
        if (w && !order.contains(w))
            order.append(w);
    };
    add(QApplication::activeModalWidget());
    add(QApplication::activeWindow());
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible())
            add(w);
    }
    for (QWidget* w : tops)
        add(w);
    return order;
}

template <typename T>
T* findIn(const QString& name)
{
    for (QWidget* top : searchOrder()) {
        if (auto* self = qobject_cast<T*>(top); self && top->objectName() == name)
            return self;
        if (T* found = top->findChild<T*>(name))
            return found;
    }
    return nullptr;
}

} // namespace

QWidget* activeWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it) {
        if ((*it)->isVisible() && (*it)->isWindow() && !((*it)->windowFlags() & Qt::Popup))
            return *it;
    }
    return nullptr;
}

void makeActive(QWidget* widget)
{
    // Function keys are window shortcuts: they fire only in the active window. The offscreen platform does not
    // activate a window when it is shown, nor give activation back when a message box over it closes.
    QWidget* window = widget ? widget->window() : nullptr;
    // An open popup menu takes the keys without being the active window.
    if (!window || QApplication::activeWindow() == window || (window->windowFlags() & Qt::Popup) == Qt::Popup)
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

QWidget* keyTarget()
{
    // While a popup menu is open the keyboard is its own, as the toolkit routes a user's keys.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* window = activeWindow();
    QWidget* focus = QApplication::focusWidget();
    if (focus && (!window || focus->window() == window))
        return focus;
    if (!window)
        return focus;
    if (QWidget* inner = window->focusWidget())
        return inner;
    return window;
}

QWidget* findWidget(const QString& name)
{
    return findIn<QWidget>(name);
}

QObject* findObject(const QString& name)
{
    return findIn<QObject>(name);
}

QAction* findAction(const QString& name)
{
    return findIn<QAction>(name);
}

QMessageBox* openMessageBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

QString displayText(const QWidget* widget)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    const QVariant text = widget->property("text");
    return text.isValid() ? text.toString() : QString();
}

} // namespace host
