// The look shared by the maintenance windows and their dialogs.
#pragma once

#include <QString>

namespace frame {

// A style sheet for a window and everything in it: calm panels, flat command buttons, a framed status line.
QString frameStyleSheet();

} // namespace frame
