#pragma once
// The shell's own tool windows (console, calculator, macro editor, help, isophotes, curvature
// scaling): registered by name for the tool-window actions and the dock layout, bound to the
// main window that gives them the active document and applies their settings.
namespace hulvane {

class TMainForm;

void RegisterShellToolWindows(TMainForm& AMainForm);
// The windows that show settings fill themselves again (the main window's UpdateSettings).
void UpdateShellToolWindows();

} // namespace hulvane
