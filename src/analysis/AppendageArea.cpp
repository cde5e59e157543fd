#include "analysis/AppendageArea.h"

#include <cstring>

#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPline.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/SectionPolylines.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// Surfaces, draggable surfaces, polygon lists and space divisions measure through their hull
// representation. They live in libraries that build on this one, so they are known by class name.
bool IsRepresentedArea(const TGeometry& AGeometry) {
  static constexpr const char* Names[] = {"TGeoSurface", "TGeoDraggableSurface", "TGeoPGonlist",
                                          "TGeoSpaceDivision"};
  for (const TClassDescriptor* C = &AGeometry.ClassType(); C != nullptr; C = C->Parent)
    for (const char* Name : Names)
      if (std::strcmp(C->Name, Name) == 0) return true;
  return false;
}

const TPolyline* PlanarPolygonOf(TGeometry& AGeometry) {
  auto* Pline = dynamic_cast<TGeoPline*>(&AGeometry);
  if (Pline == nullptr || !IsPlanarPolygon(Pline->Polyline())) return nullptr;
  return &Pline->Polyline();
}

} // namespace

bool IsAreaGeometry(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return false;
  return AGeometry->InheritsFrom(TGeoBox::ClassInfo) || IsRepresentedArea(*AGeometry) ||
         PlanarPolygonOf(*AGeometry) != nullptr;
}

void EnumerateAreaGeometry(TGeometryList* AList, std::vector<std::string>& AStrings) {
  AStrings.clear();
  if (AList != nullptr) {
    static constexpr const char* Kinds[] = {"TGeoSurface", "TGeoDraggableSurface", "TGeoPline", "TGeoPGonlist"};
    for (int I = 0; I < AList->Count(); ++I) {
      TGeometry* G = AList->GetObject(I);
      if (G == nullptr || !G->HasName() || !IsAreaGeometry(G)) continue;
      bool Kind = false;
      for (const TClassDescriptor* C = &G->ClassType(); C != nullptr && !Kind; C = C->Parent)
        for (const char* Name : Kinds) Kind = Kind || std::strcmp(C->Name, Name) == 0;
      if (Kind) AStrings.push_back(G->GetName());
    }
  }
  AStrings.emplace_back("<none>");
}

void GetGeometryArea(TGeometry* AGeometry, TAreaSummary& ASummary) {
  if (AGeometry == nullptr) return;
  // A box has no rule for its area: it keeps the summary (zero for the cleared one callers pass).
  if (AGeometry->InheritsFrom(TGeoBox::ClassInfo)) return;
  if (const TPolyline* Polygon = PlanarPolygonOf(*AGeometry)) {
    PolygonAreaSummary(*Polygon, ASummary);
    return;
  }
  if (!IsRepresentedArea(*AGeometry)) return;
  if (THullRepresentation* Representation = AGeometry->GetHullRepresentation())
    ASummary = Representation->SurfaceArea();
}

} // namespace hulvane
