#pragma once

// The toolkit's windows as Qt's, for the platform code that works on them: the frame's
// resize bands, which see a window's events before its widgets do, and the dialogs
// that belong to a window.

#include "kit/core/geometry.hpp"
#include "kit/core/id.hpp"
#include "kit/cursor.hpp"

class QWindow;

namespace kit {

// What the widgets of one of the toolkit's windows ask of the pointer at a point of
// it; None on any other window.
Interaction interaction_at(QWindow&, Point);

// The open window of that id; none once it is closed.
QWindow* qt_window(WindowId);

}
