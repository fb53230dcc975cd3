// What every bound control offers its window: storing the text the user has typed but not yet stored.
#include "frame/controls/BoundControl.h"

#include <QApplication>
#include <QWidget>

namespace frame {

bool commitFocusedControl(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window || (focus != window && !window->isAncestorOf(focus)))
        return true;
    // The focus may sit in a part of the control (a grid's cell editor, a combo's line edit).
    for (QWidget* w = focus; w && w != window; w = w->parentWidget()) {
        if (auto* bound = dynamic_cast<BoundControl*>(w))
            return bound->commit();
    }
    return true;
}

} // namespace frame
