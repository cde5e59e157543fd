#include "controls/ui/ZtStartUp.h"

#include <functional>

#include "controls/Fileman.h"
#include "controls/ZtGroupBox.h"
#include "controls/ZtMinibar.h"
#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtDockPanel.h"

namespace hulvane {

namespace {

std::vector<std::string>& StartedControlUnits() {
  static std::vector<std::string> Units;
  return Units;
}

// Runs a unit's start-up once, guarded by its name (its start-up counter).
void StartControlUnit(const std::string& Unit, const std::function<void()>& Start) {
  std::vector<std::string>& Units = StartedControlUnits();
  for (const std::string& Started : Units)
    if (Started == Unit) return;
  Start();
  Units.push_back(Unit);
}

} // namespace

void StartControlLibrary() {
  StartControlUnit("ZtControls", [] { ControlStyles(); });
  // The shared tracking state starts with the hook off and no hook change under way.
  StartControlUnit("ZtMinibar", [] { (void)TZtMinibarBar::Tracking(); });
  StartControlUnit("ZtGroupBox", [] { GroupBoxFormStates(); });
  // The list of managers waiting for quiet input exists only while one waits.
  StartControlUnit("Fileman", [] { FileManagerServer(); });
  StartControlUnit("ZtDockPanel", [] { CreateDockingManager(); });
}

void FinishControlLibrary() { FreeDockingManager(); }

const std::vector<std::string>& ControlLibraryStartedUnits() { return StartedControlUnits(); }

} // namespace hulvane
