#pragma once
// The "Section Area Curve" window driven from a journey whose own headers cannot see the chart's
// (the network's plane types share names with the chart's point markers): opened from the ribbon
// on the selected entity, and its plotted series read back as plain points.
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace hulvane {
class TMainForm;
}

namespace hulvane::testing {

// Ribbon ▸ Hull Generation ▸ Section Area Curve, then its "Select" button pressed for the selected
// entity when the window does not show it already; the window, or nullptr when it did not show or
// shows no entity.
QWidget* OpenSectionAreaDockOnSelection(TMainForm& AMain);

// The (X, area) points of the open window's series of that name; empty when there is none.
std::vector<std::pair<double, double>> SectionAreaDockSeries(const std::string& AName);

} // namespace hulvane::testing
