/*
 * Fills the hydrostatics grid and the section area graph with the parent hull and, after a change,
 * the derived hull, using the functions installed in HullTransformationAnalysisHooks.
 */
#include "transform/HullTransformationAnalyses.h"

#include "controls/ZtGraph.h"
#include "controls/ZtParameterGridModel.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

void ListHullTransformationHydrostatics(TZtParameterGridModel& AGrid, const THydrostaticsSummary& AParent,
                                        const THydrostaticsSummary* ADerived) {
  AGrid.Clear();
  const TZtParameterGridOptions Options = AGrid.Options();
  // Only the column header bit is switched; the grid's other options are kept.
  AGrid.SetOptions(ADerived != nullptr ? static_cast<TZtParameterGridOptions>(Options | GridOption(goShowColumnHeaders))
                                       : static_cast<TZtParameterGridOptions>(Options & ~GridOption(goShowColumnHeaders)));
  auto& List = HullTransformationAnalysisHooks().ListHydrostatics;
  // Without an installed function the grid stays empty, but its header option already fits the
  // state.
  if (!List) return;
  List(AParent, "Parent Hull", AGrid);
  if (ADerived != nullptr) List(*ADerived, "Derived Hull", AGrid);
}

void PlotHullTransformationSectionAreas(TZtGraphModel& AGraph, const TSectionsSummary* AParent, bool ADerived,
                                        const TSectionsSummary* ADerivedAreas) {
  AGraph.Series().Clear();
  // Set before the early return so that the legend fits the state even when nothing can be
  // plotted.
  AGraph.SetShowLegend(ADerived);
  auto& Plot = HullTransformationAnalysisHooks().PlotSectionArea;
  if (!Plot) return;
  if (AParent != nullptr) Plot(*AParent, "Parent Hull", clBlack, AGraph);
  if (ADerived && ADerivedAreas != nullptr) Plot(*ADerivedAreas, "Derived Hull", TColor(0xFF0000), AGraph);
  AGraph.SetShowLegend(ADerived);
}

} // namespace hulvane
