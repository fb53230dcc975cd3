// Enter moves the focus on and Esc moves it back: the key rule of the bill header's fields and of the price
// write-back dialog's boxes.
#pragma once

class QKeyEvent;
class QWidget;

namespace frame {

// For Enter (either key) the focus goes to the next control of window's tab order, for Esc to the previous one,
// as Tab and Shift+Tab take it; true when the key was one of them. Other keys change nothing.
bool moveFocusByEnterEsc(QWidget& window, const QKeyEvent& key);

} // namespace frame
