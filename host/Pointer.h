// Pointer input injected where the window system's own input enters the application, so that the application
// finds the widget under the pointer, sends it enter, leave and move events, wakes tool tips and makes double clicks
// out of presses exactly as for a user's mouse.
#pragma once

#include <QPoint>

class QWidget;

namespace host {

// A window under a modal one (not opened from it) gets no pointer input: the application drops it.
bool isBlockedByModal(QWidget* widget);

// Moves the pointer to pos (in the widget's own pixels). False when the widget has no window to deliver to.
bool movePointer(QWidget* widget, QPoint pos);

// Presses and releases the left button twice at pos, as a user's double click. The last release is delivered from
// the event loop a moment later, so that a modal window that the double click opens receives it inside its own loop,
// as it would receive a user's release. False when the widget has no window to deliver to.
bool doubleClick(QWidget* widget, QPoint pos);

} // namespace host
