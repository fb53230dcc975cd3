// What every bound control offers its window: storing the text the user has typed but not yet stored.
#pragma once

class QWidget;

namespace frame {

class BoundControl {
public:
    virtual ~BoundControl() = default;
    // Stores pending input into the field (through the guard). False when the field refused it.
    virtual bool commit() = 0;
};

// Stores the pending input of the control that holds the focus in the window, if it is a bound control (or inside
// one), so that a save by function key sees what was typed. False when the field refused the input.
bool commitFocusedControl(QWidget* window);

} // namespace frame
