#pragma once
// Tool windows by name, for the dock layout that names the windows it held: each subsystem that
// owns a tool window registers its accessor (which makes the single window on first call).
#include <functional>
#include <string>

class QWidget;

namespace hulvane {

using TToolWindowAccessor = std::function<QWidget*()>;

void RegisterToolWindow(const std::string& AName, TToolWindowAccessor AAccessor);
// A subsystem registered the window of that name.
bool ToolWindowRegistered(const std::string& AName);
// Forgets every accessor (tests).
void ClearToolWindows();
// The window of that name (names compared exactly); AControl stays as it was for a name nobody
// registered.
void ReloadDockedControl(const std::string& AControlName, QWidget*& AControl);

} // namespace hulvane
