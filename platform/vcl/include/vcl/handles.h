// Window handles. The suite hands windows around as 32-bit handles; here a handle is an entry
// in a process-wide table that maps it to the Qt widget behind the control.
#pragma once

#include <cstdint>

class QWidget;

using HWND = uint32_t;

namespace vcl {

// A new handle for the widget. The entry disappears by itself when the widget is destroyed.
HWND RegisterHandle(QWidget* widget);
void ReleaseHandle(HWND handle);
// Null for an unknown or released handle, and once the widget is gone.
QWidget* WidgetFromHandle(HWND handle);

}  // namespace vcl
