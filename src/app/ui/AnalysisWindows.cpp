#include "app/ui/AnalysisWindows.h"

#include "analysis/GHoltropMennen.h"
#include "analysis/GeoDataAssociation.h"
#include "analysis/ui/ContentReportForms.h"
#include "analysis/ui/CrossCurvesForm.h"
#include "analysis/ui/DelftSeriesForm.h"
#include "analysis/ui/HoltropMennenForm.h"
#include "analysis/ui/HydroTableForm.h"
#include "analysis/ui/IntactStabilityForm.h"
#include "analysis/ui/IsherwoodForm.h"
#include "analysis/ui/WeightForm.h"
#include "analysis/GWeight.h"
#include "app/ui/TreeSelectionDialog.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "analysis/ui/SACurveForm.h"
#include "app/ActionTable.h"
#include "controls/ui/ZtGridToHTML.h"
#include "app/DocumentRoutines.h"
#include "app/HulvaneSettings.h"
#include "drawings/GeometryPlotter.h"
#include "drawings/ui/LinesPlanForm.h"
#include "drawings/ui/OffsetTableForm.h"
#include "drawings/ui/PlotterUnit.h"
#include "model/document/GeometryInterface.h"
#include "spaces/ui/CompartmentForms.h"

namespace hulvane {

void RegisterAnalysisWindows() {
  // The analysis windows' "Output to HTML" opens the report window on their tables; without it
  // the button would do nothing.
  RegisterGridToHTMLWindow();
  // The windows the document window opens itself; each action is offered while exactly one
  // entity with hydrostatics is selected.
  RegisterDocumentRoutine("HydrostaticCurves", [](TGeometryInterface& ADocument) { ShowHydrostaticCurves(ADocument); });
  RegisterDocumentTest("HydrostaticsCurvesEnabled",
                       [](TGeometryInterface& ADocument) { return HydrostaticCurvesEnabled(ADocument); });
  ProvideActionNeed("HydrostaticCurves");
  RegisterDocumentRoutine("CrossCurves", [](TGeometryInterface& ADocument) { ShowCrossCurves(&ADocument); });
  RegisterDocumentTest("CrossCurvesEnabled", [](TGeometryInterface& ADocument) { return CrossCurvesEnabled(&ADocument); });
  ProvideActionNeed("CrossCurves");
  RegisterDocumentRoutine("SectionAreaCurves",
                          [](TGeometryInterface& ADocument) { ShowSectionAreaCurves(&ADocument); });
  RegisterDocumentTest("SectionAreaCurvesEnabled",
                       [](TGeometryInterface& ADocument) { return SectionAreaCurvesEnabled(&ADocument); });
  ProvideActionNeed("SectionAreaCurves");
  RegisterDocumentRoutine("FreeFloatandGZHydrostatics",
                          [](TGeometryInterface& ADocument) { ShowFreeFloatandGZHydrostatics(&ADocument); });
  RegisterDocumentTest("FreeFloatandGZHydrostaticsEnabled", [](TGeometryInterface& ADocument) {
    return FreeFloatandGZHydrostaticsEnabled(&ADocument);
  });
  ProvideActionNeed("FreeFloatandGZHydrostatics");
  // The reports of volumes, areas and extents, open on any document.
  RegisterDocumentRoutine("VolumeAndCentres", [](TGeometryInterface& ADocument) { ShowVolumesAndCentres(ADocument); });
  ProvideActionNeed("VolumeAndCentres");
  RegisterDocumentRoutine("AreaAndCentres", [](TGeometryInterface& ADocument) { ShowAreasAndCentres(ADocument); });
  ProvideActionNeed("AreaAndCentres");
  RegisterDocumentRoutine("EntityExtents", [](TGeometryInterface& ADocument) { ShowEntityExtents(ADocument); });
  ProvideActionNeed("EntityExtents");
  // The compartment arrangement's plot, on any document.
  RegisterDocumentRoutine("PermeabilityPlot", [](TGeometryInterface& ADocument) { ShowPermeabilityPlot(ADocument); });
  ProvideActionNeed("PermeabilityPlot");
  // The resistance analysis is reached through its class command, which makes the settings
  // entity; the entity then opens its window.
  RegisterDocumentTest("HoltropAndMennenEnabled",
                       [](TGeometryInterface& ADocument) { return HasSingleHydrostaticsSelection(&ADocument); });
  TGeoHoltropMennen::FormHook() = [](TGeoHoltropMennen& AEntity) { ShowHoltropMennenForm(AEntity); };
  // The yacht resistance analysis likewise.
  RegisterDocumentTest("DelftSeriesEnabled",
                       [](TGeometryInterface& ADocument) { return HasSingleHydrostaticsSelection(&ADocument); });
  RegisterDelftSeriesForm();
  // Likewise the windage analysis: its class command makes the entity, which opens the window.
  RegisterIsherwoodForm();
  // The weight estimate's window, and the entity tree in which its items' entities are ticked.
  RegisterWeightForm();
  TGeoWeightEstimate::SelectGeometryHook() = [](TGeoWeightEstimate& AEstimate, TGeoWeightItems& AItems,
                                                std::vector<std::pair<std::string, bool>>& AOffered) {
    if (AEstimate.Owner() == nullptr) return false;
    TGeometryList& List = *AEstimate.Owner();
    TTreeSelectionDialog Dialog(&List, {&GeometryBaseClass()}, [](TGeometry& G) {
      return !G.GetName().empty() && TGeoWeightEstimate::ValidWeightReference(&G);
    });
    const char* Captions[] = {"Point Weight Geometry Selection", "Area Weight Geometry Selection",
                              "Volume Weight Geometry Selection", "Structural Weight Geometry Selection"};
    const TGeoWeightItems* Lists[] = {&AEstimate.PointWeights(), &AEstimate.AreaWeights(), &AEstimate.VolumeWeights(),
                                      &AEstimate.StructuralWeights()};
    for (int I = 0; I < 4; ++I)
      if (Lists[I] == &AItems) Dialog.SetCaption(Captions[I]);
    for (const auto& [Name, Checked] : AOffered)
      Dialog.Items().SetSelectionByGeometry(List.GetObjectByName(Name), Checked);
    if (!Dialog.Execute()) return false;
    for (auto& [Name, Checked] : AOffered) Checked = Dialog.Items().GetSelectionByGeometry(List.GetObjectByName(Name));
    return true;
  };
  // "Generate Lines Plan..." makes or finds the plan's settings entity, which opens its window on
  // the application's background colour.
  RegisterLinesPlanForm([] {
    const THulvaneSettings* Settings = HulvaneSettings();
    return Settings != nullptr ? Settings->BackColor : clBlack;
  });
  // "Table Of Offsets..." likewise finds or makes the table bound to the surface and opens its
  // window.
  RegisterTableOfOffsetsForm([] {
    const THulvaneSettings* Settings = HulvaneSettings();
    return Settings != nullptr ? Settings->BackColor : clBlack;
  });
  // Printing the visible entities at a true scale, page by page.
  RegisterDocumentRoutine("PrintToScale", [](TGeometryInterface& ADocument) { PrintToScale(ADocument); });
  RegisterDocumentTest("CanPrintToScale", [](TGeometryInterface& ADocument) { return CanPrintToScale(&ADocument); });
  ProvideActionNeed("PrintToScale");
}

} // namespace hulvane
