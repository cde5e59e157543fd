/*
 * Connects the Wiro entities to the document. The node lookups go from the geometry list to an
 * entity's data and keep what casts to TNode; the script handler answers a class query or adds a
 * new entity to the same list. Registration enters four class descriptors and sets the B-spline
 * hook, which builds a curve and hands it to its caller without listing it.
 */
#include "hullgen/parametric/entities/WiroEntities.h"

#include "entities/curves/GeoBSpline.h"
#include "hullgen/parametric/Hierarchy.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

#include <cctype>

namespace hulvane {

TNode* FindDocumentNode(TGeometryList* AList, const std::string& AName) {
  if (AList == nullptr || AName.empty()) return nullptr;
  TGeometry* G = AList->GetObjectByName(AName);
  // Data of another type casts to nullptr, so a name that is found can still answer no node.
  return G == nullptr ? nullptr : dynamic_cast<TNode*>(G->GetData());
}

std::unique_ptr<TNodes> AllDocumentNodes(TGeometryList* AList) {
  if (AList == nullptr) return nullptr;
  auto Nodes = std::make_unique<TNodes>();
  for (int I = 0; I < AList->Count(); ++I)
    if (auto* N = dynamic_cast<TNode*>(AList->GetObject(I)->GetData())) Nodes->Add(N);
  return Nodes;
}

bool AnswerNewEntity(TCommand& ACommand, TGeometryList& AList, const std::string& AWord,
                     const TGeometryClassDescriptor& AClass) {
  if (ACommand.Format() == cfIdentifierQuery) {
    if (ACommand.First() == nullptr) return true;
    const std::string& Name = ACommand.First()->Name();
    // Lengths are compared first, so that the loop below can index AWord with Name's positions.
    if (Name.size() != AWord.size()) return true;
    for (size_t I = 0; I < Name.size(); ++I)
      if (std::tolower(static_cast<unsigned char>(Name[I])) != std::tolower(static_cast<unsigned char>(AWord[I])))
        return true;
    ACommand.Return(iqClass);
    return true;
  }
  std::unique_ptr<TCommandInstance> Created;
  if (!ACommand.MatchNew(AWord, Created, false)) return false;
  std::unique_ptr<TGeometry> Entity = AClass.Create();
  // The styles are read, extended and written back, which keeps those the class set on creation.
  TGeomStyles Styles = Entity->Style();
  // A script fills the new entity line by line: it is kept while it has nothing yet.
  Styles.Include(gsDoNotPurge);
  Entity->SetStyle(Styles);
  TGeometry* Added = AList.Add(std::move(Entity));
  // Entity is empty after the move, so the new object is reached through Added.
  ACommand.Return(MakeAlias(&AList, Added));
  return true;
}

void RegisterWiroEntityClasses() {
  RegisterGeometryClass(GeoWiroCurveClass());
  RegisterGeometryClass(GeoOldCurveLoaderClass());
  RegisterGeometryClass(GeoWiroSurfaceClass());
  RegisterGeometryClass(GeoWiroHullClass());
  // The B-spline entity's "Convert Curve to WiroCurve": the curve takes the B-spline's points.
  BSplineCurveHooks().WiroCurve = [](TGeometryList&, const TBSpline& ACurve) -> std::unique_ptr<TGeometry> {
    auto Curve = std::make_unique<TGeoWiroCurve>();
    Curve->WiroCurve().BSpline().Assign(ACurve);
    Curve->WiroCurve().Invalidate(true);
    return Curve;
  };
}

} // namespace hulvane
