// Enter moves the focus on and Esc moves it back: the key rule of the bill header's fields and of the price
// write-back dialog's boxes.
#include "frame/FocusKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace frame {

namespace {

// The toolkit's own tab-order walk is a protected member; a member pointer named through a subclass reaches it
// for any widget, with the window's own overrides.
struct FocusWalk : QWidget {
    static bool step(QWidget& window, bool next) { return (window.*(&FocusWalk::focusNextPrevChild))(next); }
};

} // namespace

bool moveFocusByEnterEsc(QWidget& window, const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FocusWalk::step(window, true);
        return true;
    case Qt::Key_Escape:
        FocusWalk::step(window, false);
        return true;
    default:
        return false;
    }
}

} // namespace frame
