// Closing every window of the program at once, as when the program is asked to end.
#pragma once

#include <functional>

namespace orvane::platform {

// One step of closing every window, innermost first: an open popup menu; then the active modal window (a dialog is
// rejected, which gives it no close event, so that nothing asks a question; any other is closed); once no modal
// window is left, every visible top-level window. Closing one window may open another (a box shown while a modal
// loop unwinds): a later step closes that in turn. True while a window is left.
bool closeWindowsStep();

// Repeats closeWindowsStep from the event loop until no window is left, then calls whenClosed. Windows that keep
// coming back for 10 s end the program at once with status 1.
void endAllWindows(std::function<void()> whenClosed);

} // namespace orvane::platform
