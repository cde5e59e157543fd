#pragma once
// Mouse cursors by number, as the core names them: 0 and the negative numbers are the system's
// shapes (-2 arrow, -3 cross, -11 hourglass, ...), 11 to 63 the program's own cursors, drawn
// drawn here. A window turns the number its core asks for
// into a QCursor with ZtCursor.
#include <QCursor>

namespace hulvane {

// The cursor of the number; an unknown number gives the arrow.
QCursor ZtCursor(int Number);
// Whether the number is one of the program's own drawn cursors.
bool IsProgramCursor(int Number);

} // namespace hulvane
