#pragma once
// A running hull transformation as the hydrostatics and section area windows show it: the parent
// hull alone until a change was made, then the parent and the derived hull side by side. Both
// the section-based and the Crossnet transformation offer it. Kept free of the grid's and the
// graph's declarations, which clash with the network's.
#include <functional>
#include <string>

#include "foundation/ZtColors.h"

namespace hulvane {

class TSectionsSummary;
class TZtGraphModel;
class TZtParameterGridModel;
struct THydrostaticsSummary;

class IHullTransformationAnalyses {
public:
  virtual ~IHullTransformationAnalyses() = default;
  // The grid cleared; "Parent Hull" without column headers on the initial state, otherwise
  // "Parent Hull" and "Derived Hull" with them.
  virtual void UpdateHydrostaticParameters(TZtParameterGridModel& AParameterGrid) = 0;
  // The series cleared; "Parent Hull" in black without legend on the initial state, otherwise
  // with the legend and "Derived Hull" in blue beside it.
  virtual void UpdateSectionAreaCurve(TZtGraphModel& AGraph) = 0;
  // The current state's draught.
  virtual double AnalysisDraught() = 0;
};

// What the analyses lend the operation for its tool windows: the hydrostatics listing of a
// dataset and the plot of a section area curve. Empty until the analyses install them; then
// nothing is listed or plotted.
struct THullTransformationAnalysisHooks {
  std::function<void(const THydrostaticsSummary&, const std::string&, TZtParameterGridModel&)> ListHydrostatics;
  std::function<void(const TSectionsSummary&, const std::string&, TColor, TZtGraphModel&)> PlotSectionArea;
};
THullTransformationAnalysisHooks& HullTransformationAnalysisHooks();

// The grid as UpdateHydrostaticParameters leaves it; ADerived nullptr on the initial state.
void ListHullTransformationHydrostatics(TZtParameterGridModel& AGrid, const THydrostaticsSummary& AParent,
                                        const THydrostaticsSummary* ADerived);
// The graph as UpdateSectionAreaCurve leaves it; ADerived false on the initial state, a missing
// summary is not plotted.
void PlotHullTransformationSectionAreas(TZtGraphModel& AGraph, const TSectionsSummary* AParent, bool ADerived,
                                        const TSectionsSummary* ADerivedAreas);

} // namespace hulvane
