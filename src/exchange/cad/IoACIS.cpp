#include "exchange/cad/IoACIS.h"

#include <filesystem>
#include <memory>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "exchange/cad/ACISFile.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"
#include "kernel/Welds.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// Welding joins straight pieces that meet within this distance.
constexpr double ACISWeldTolerance = 1e-4;

void AddMesh(const TMesh& AMesh, TGeometryList& AGeometry) {
  auto G = std::make_unique<TGeoMesh>();
  G->Mesh().Assign(AMesh);
  AGeometry.Add(std::move(G));
}

void AddSurface(const TBSplineSurface& ASurface, TGeometryList& AGeometry) {
  auto G = std::make_unique<TGeoBSurf>();
  G->Surface().Assign(ASurface);
  AGeometry.Add(std::move(G));
}

void ImportSurfaces(const TACISBody& ABody, TGeometryList& AGeometry) {
  const std::vector<TMesh*>& Surfaces = ABody.Surfaces();
  if (Surfaces.empty()) return;
  if (Surfaces.size() == 1) {
    if (auto* Surface = dynamic_cast<TBSplineSurface*>(Surfaces[0]))
      AddSurface(*Surface, AGeometry);
    else
      AddMesh(*Surfaces[0], AGeometry);
    return;
  }
  TBSplineSurfaces Gathered;
  for (TMesh* Mesh : Surfaces) {
    if (auto* Surface = dynamic_cast<TBSplineSurface*>(Mesh))
      Gathered.Add(Surface);
    else
      AddMesh(*Mesh, AGeometry);
  }
  if (Gathered.Count() == 1) {
    AddSurface(*Gathered.GetSurface(0), AGeometry);
    return;
  }
  auto List = std::make_unique<TGeoBSurfList>();
  List->SurfList().Add(Gathered);
  AGeometry.Add(std::move(List));
}

void ImportCurves(const TACISBody& ABody, TGeometryList& AGeometry) {
  const std::vector<TPolyline*>& Curves = ABody.Curves();
  if (Curves.empty()) return;
  bool AllPolylines = true;
  for (const TPolyline* Curve : Curves)
    if (&Curve->ClassType() != &TPolyline::ClassInfo) AllPolylines = false;
  if (AllPolylines) {
    TPolylineList Pieces;
    for (const TPolyline* Curve : Curves) Pieces.Add(Curve->Copy());
    const std::unique_ptr<TPolylineList> Welded = WeldPolylineListWithTolerance(Pieces, ACISWeldTolerance);
    for (int I = 0; I < Welded->Count(); ++I) {
      auto G = std::make_unique<TGeoPline>();
      G->Polyline().Assign(*Welded->GetPolyline(I));
      AGeometry.Add(std::move(G));
    }
    return;
  }
  for (const TPolyline* Curve : Curves) {
    if (const auto* Spline = dynamic_cast<const TBSpline*>(Curve)) {
      auto G = std::make_unique<TGeoBSpline>();
      G->BSpline().Assign(*Spline);
      AGeometry.Add(std::move(G));
    } else {
      auto G = std::make_unique<TGeoPline>();
      G->Polyline().Assign(*Curve);
      AGeometry.Add(std::move(G));
    }
  }
}

} // namespace

void ImportACIS(const std::string& AFileName, TGeometryList& AGeometry) {
  TACISFile File;
  GlobalConsole->Writeln("Reading ACIS File: " + std::filesystem::path(AFileName).filename().string());
  File.LoadFromFile(AFileName);
  GlobalConsole->Writeln("Finished Reading file, extracting curves and surfaces...");
  AGeometry.BeginUpdate(TGeometryUpdateOptions{uoFinishEditing, uoShowHourGlass});
  struct TCloseUpdate {
    TGeometryList& Geometry;
    ~TCloseUpdate() { Geometry.EndUpdate(false); }
  } Close{AGeometry};
  for (int I = 0; I < File.BodyCount(); ++I) {
    const TACISBody& Body = *File.GetBody(I);
    ImportSurfaces(Body, AGeometry);
    ImportCurves(Body, AGeometry);
  }
}

} // namespace hulvane
