#include "app/ui/AnalysisWindows.h"

#include "analysis/ui/HydroTableForm.h"
#include "app/ActionTable.h"
#include "app/DocumentRoutines.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

void RegisterAnalysisWindows() {
  RegisterDocumentRoutine("HydrostaticCurves", [](TGeometryInterface& ADocument) { ShowHydrostaticCurves(ADocument); });
  RegisterDocumentTest("HydrostaticsCurvesEnabled",
                       [](TGeometryInterface& ADocument) { return HydrostaticCurvesEnabled(ADocument); });
  ProvideActionNeed("HydrostaticCurves");
}

} // namespace hulvane
