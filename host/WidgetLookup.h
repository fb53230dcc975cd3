// Finding the live window's widgets, actions and datasets by object name, and reading what a widget shows.
#pragma once

#include <QString>

class QAction;
class QMessageBox;
class QObject;
class QWidget;

namespace host {

// The window the user works in: the active modal widget, else the active window, else the topmost visible window.
QWidget* activeWindow();

// The widget that receives keys: the focus widget, else the active window's focus widget, else that window.
QWidget* keyTarget();
// Makes the widget's window the active one, so that its shortcuts and focus work as for a user.
void makeActive(QWidget* widget);

// Searched in the active modal widget first, then the active window, then every top-level widget (visible first):
// a dialog opened over the bill window may reuse a name of the bill window.
QWidget* findWidget(const QString& name);
QObject* findObject(const QString& name);
QAction* findAction(const QString& name);

// The message box open over the windows, if one is.
QMessageBox* openMessageBox();

// The text a user reads on the widget; a null string when the widget shows no text.
QString displayText(const QWidget* widget);

} // namespace host
