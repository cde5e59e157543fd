#pragma once
// The console tool window: the program-wide message log, shown from the moment the window is
// made; while it lives the global console writes to it as well.
#include <QDockWidget>

namespace hulvane {

class TVCLConsole;

class TConsoleForm : public QDockWidget {
public:
  explicit TConsoleForm(QWidget* AParent = nullptr);
  // The global console stops writing here before the control goes.
  ~TConsoleForm() override;

  TVCLConsole* VCLConsole1() const { return FConsole; }

private:
  TVCLConsole* FConsole;
};

// The one console window, made on first call; closing it frees it.
TConsoleForm* GetConsoleForm();
// The window when it exists.
TConsoleForm* ConsoleFormInstance();

} // namespace hulvane
