#pragma once
// The section area graph of a loft generation: the designed section area curve, the nominal and
// the generated areas of the generation stations, and the hull's calculated section area, as
// series of a chart. The chart's point markers share names with the network's plane types, so
// this unit is the one place that sees the chart: the entity hands it plain data.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ZtColors.h"

namespace hulvane {

class TSectionAreaFunction;
class TSectionsSummary;
class TZtGraphModel;
class TZtSeries;

struct TSectionAreaGraphData {
  // The designed curve; nullptr before the generator has made one.
  const TSectionAreaFunction* Model = nullptr;
  // (X, area) of each generation station, in station order.
  std::vector<std::pair<double, double>> Nominal;
  std::vector<std::pair<double, double>> Generated;
  // The hull's own section area, asked for only when it is plotted.
  std::function<TSectionsSummary()> Calculated;
};

// Inside one update of the series list: "Section Area Model" ($FF0000) from the designed curve
// (deleted without one), "Nominal Section Area" (black squares), "Section Area Generated"
// ($0000FF circles) and "Calculated Section Area" ($008000); then the legend is shown and the
// chart repainted. The two plotted curves are left out while the plotting hooks are empty.
void FillSectionAreaGraph(const TSectionAreaGraphData& AData, TZtGraphModel& AGraph);

// Every series removed and the chart repainted: there is nothing to show.
void ClearSectionAreaGraph(TZtGraphModel& AGraph);

// Plotting of section areas belongs to the naval-architecture analyses, which install these.
// Each adds or replaces the named series (X, area) in the chart and returns it.
struct TSectionAreaPlotHooks {
  std::function<TZtSeries*(const TSectionsSummary&, const std::string&, TColor, TZtGraphModel&)> PlotSummary;
  std::function<TZtSeries*(const TSectionAreaFunction&, const std::string&, TColor, TZtGraphModel&)> PlotFunction;
};
TSectionAreaPlotHooks& SectionAreaPlotHooks();

} // namespace hulvane
