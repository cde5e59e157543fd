#pragma once
// The question an export asks when some entities are selected: write only the selection or
// everything. The user interface installs its dialog; without one the question takes its
// default, "Export Everything", so batch runs never block.
#include <functional>

namespace hulvane {

enum TExportSelectionAnswer : int {
  esClosed = 0,     // the dialog was closed: the export stops
  esSelection = 1,  // "Export Selection"
  esEverything = 2  // "Export Everything", the default
};

using TExportSelectionQuestion = std::function<int()>;
// Installs the dialog (an empty one goes back to the default answer).
void SetExportSelectionQuestion(TExportSelectionQuestion AQuestion);
// Asks the installed dialog; an answer outside the three counts as closed.
TExportSelectionAnswer AskExportSelection();

} // namespace hulvane
