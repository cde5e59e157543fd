#include "hullgen/parametric/entities/WiroEntities.h"

#include "entities/curves/GeoBSpline.h"
#include "hullgen/parametric/Hierarchy.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "model/GeometryList.h"

namespace hulvane {

TNode* FindDocumentNode(TGeometryList* AList, const std::string& AName) {
  if (AList == nullptr || AName.empty()) return nullptr;
  TGeometry* G = AList->GetObjectByName(AName);
  return G == nullptr ? nullptr : dynamic_cast<TNode*>(G->GetData());
}

std::unique_ptr<TNodes> AllDocumentNodes(TGeometryList* AList) {
  if (AList == nullptr) return nullptr;
  auto Nodes = std::make_unique<TNodes>();
  for (int I = 0; I < AList->Count(); ++I)
    if (auto* N = dynamic_cast<TNode*>(AList->GetObject(I)->GetData())) Nodes->Add(N);
  return Nodes;
}

void RegisterWiroEntityClasses() {
  RegisterGeometryClass(GeoWiroCurveClass());
  RegisterGeometryClass(GeoOldCurveLoaderClass());
  RegisterGeometryClass(GeoWiroSurfaceClass());
  // The B-spline entity's "Convert Curve to WiroCurve": the curve takes the B-spline's points.
  BSplineCurveHooks().WiroCurve = [](TGeometryList&, const TBSpline& ACurve) -> std::unique_ptr<TGeometry> {
    auto Curve = std::make_unique<TGeoWiroCurve>();
    Curve->WiroCurve().BSpline().Assign(ACurve);
    Curve->WiroCurve().Invalidate(true);
    return Curve;
  };
}

} // namespace hulvane
