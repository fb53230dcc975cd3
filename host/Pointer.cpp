// Pointer input through the application's window-system entry, with a clock of its own.
#include "Pointer.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace host {

namespace {

// Where an event enters: the top-level window and the point in its and the screen's coordinates.
struct Spot {
    QPointer<QWindow> window;
    QPointF local;
    QPointF global;
};

bool spotOf(QWidget* widget, QPoint pos, Spot* spot)
{
    QWindow* window = widget->window()->windowHandle();
    if (!window)
        return false;
    const QPoint global = widget->mapToGlobal(pos);
    *spot = Spot{window, window->mapFromGlobal(global), global};
    return true;
}

// The clock shared with the test library's own mouse events. The application makes a double click only of two
// presses less than the double-click interval apart (and never at the same instant), so each user action moves the
// clock on past that interval first, and every event within an action takes a tick of its own.
int nextTimestamp(int gap = 1)
{
    QTest::lastMouseTimestamp += gap;
    return QTest::lastMouseTimestamp;
}

int actionGap()
{
    return std::max(QTest::mouseDoubleClickInterval, QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1;
}

// The window the pointer is over, as the window system last told the application.
QPointer<QWindow> g_entered;

void deliver(QWindow* window, QEvent* event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    QCoreApplication::sendEvent(window, event);
}

// The window system tells a window that the pointer has come in before its first move over it, and tells the one
// it left: the widgets under the pointer get their enter and leave events from these.
void enter(QWidget* widget, const Spot& spot)
{
    if (spot.window == g_entered || isBlockedByModal(widget))
        return;
    if (g_entered) {
        QEvent leave(QEvent::Leave);
        deliver(g_entered, &leave);
    }
    g_entered = spot.window;
    QEnterEvent event(spot.local, spot.local, spot.global);
    deliver(spot.window, &event);
}

void send(const Spot& spot, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type, int timestamp)
{
    // A window closed meanwhile: the application then finds the window at the point itself.
    qt_handleMouseEvent(spot.window.data(), spot.local, spot.global, buttons, button, type, Qt::NoModifier, timestamp);
}

} // namespace

bool isBlockedByModal(QWidget* widget)
{
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w = widget->window(); modal && w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return modal != nullptr;
}

bool movePointer(QWidget* widget, QPoint pos)
{
    Spot spot;
    if (!spotOf(widget, pos, &spot))
        return false;
    enter(widget, spot);
    send(spot, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, nextTimestamp());
    return true;
}

bool doubleClick(QWidget* widget, QPoint pos)
{
    Spot spot;
    if (!spotOf(widget, pos, &spot))
        return false;
    enter(widget, spot);
    const int start = nextTimestamp(actionGap());
    // Queued before the second press: if the double click opens a modal window, its loop delivers the release.
    QTimer::singleShot(0, qApp, [spot] {
        send(spot, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, nextTimestamp());
    });
    send(spot, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, start);
    send(spot, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, nextTimestamp());
    send(spot, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, nextTimestamp());
    return true;
}

} // namespace host
