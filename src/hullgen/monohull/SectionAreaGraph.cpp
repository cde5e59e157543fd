/*
 * Draws the four section area series of one chart and clears them again. A fill works inside one
 * update of the series list: point series are refilled directly, while the two curves go through
 * hooks installed elsewhere. Legend and repaint follow once the update has ended.
 */
#include "hullgen/monohull/SectionAreaGraph.h"

#include "controls/ZtGraph.h"
#include "hydrostatics/SectionsSummary.h"

namespace hulvane {

namespace {

void SectionAreaGraphPoints(TZtSeriesList& AList, const char* AName, TColor AColor, TPointType AType,
                            const std::vector<std::pair<double, double>>& APoints) {
  TZtSeries* Series = AList.GetSeriesByName(AName);
  // A series of the same name is reused and emptied, so filling the chart again does not add a
  // second one.
  if (Series == nullptr) Series = AList.Add(AName);
  Series->Clear();
  for (const auto& [X, Area] : APoints) Series->Add(X, Area);
  Series->SetColor(AColor);
  Series->SetPointType(AType);
}

} // namespace

TSectionAreaPlotHooks& SectionAreaPlotHooks() {
  static TSectionAreaPlotHooks Hooks;
  return Hooks;
}

void FillSectionAreaGraph(const TSectionAreaGraphData& AData, TZtGraphModel& AGraph) {
  const TSectionAreaPlotHooks& Hooks = SectionAreaPlotHooks();
  TZtSeriesList& List = AGraph.Series();
  List.BeginUpdate();
  try {
    if (AData.Model != nullptr && Hooks.PlotFunction)
      Hooks.PlotFunction(*AData.Model, "Section Area Model", TColor(0xFF0000), AGraph);
    else
      List.Delete("Section Area Model");
    SectionAreaGraphPoints(List, "Nominal Section Area", clBlack, ptSquare, AData.Nominal);
    SectionAreaGraphPoints(List, "Section Area Generated", TColor(0x0000FF), ptCircle, AData.Generated);
    // Without a source or a hook the old curve is deleted, so no stale one stays on the chart.
    if (AData.Calculated && Hooks.PlotSummary)
      Hooks.PlotSummary(AData.Calculated(), "Calculated Section Area", TColor(0x008000), AGraph);
    else
      List.Delete("Calculated Section Area");
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too; the repaint is then skipped.
    List.EndUpdate();
    throw;
  }
  List.EndUpdate();
  AGraph.SetShowLegend(true);
  AGraph.Changed(true);
}

void ClearSectionAreaGraph(TZtGraphModel& AGraph) {
  AGraph.Series().Clear();
  AGraph.Changed(true);
}

} // namespace hulvane
