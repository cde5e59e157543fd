/*
 * Converts between document entities and the points, lines, arcs, elements and areas of an ANSYS
 * file. Import walks the file's entities once: lines, arcs and areas become entities of their own,
 * while three- and four-point elements share one polygon list. Export goes the other way and
 * breaks the queried data down into straight lines, arcs of at most a quarter turn and
 * four-cornered elements, saving after the last item. The import guard is opened before the file
 * is read, so an error in reading or converting takes back whatever was added.
 */
#include "exchange/cad/IoAnsys.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/AnsysFile.h"
#include "exchange/cad/ImportUpdate.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/PlatformServices.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "foundation/Exception.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"

namespace hulvane {

namespace {

using namespace vecmath;

// With the comment "Wing", kind "Line" and counter 3 the name is "Wing - Line3"; without a comment
// it is "Line3".
std::string EntityName(const std::string& AComment, const char* AKind, int ACounter) {
  const std::string Name = AKind + std::to_string(ACounter);
  return AComment.empty() ? Name : AComment + " - " + Name;
}

// A polyline of N points gives N - 1 lines; one with fewer than two points gives none.
void AddLines(TAnsysFile& AFile, const TPolyline& ALine) {
  for (int K = 1; K < ALine.Count(); ++K) AFile.AddLine(Vec(*ALine.GetPoint(K - 1)), Vec(*ALine.GetPoint(K)));
}

// The corners go round the cell, not row by row, so that the element's outline does not cross
// itself. A mesh of 3 by 4 points gives 2 * 3 = 6 elements.
void AddElements(TAnsysFile& AFile, TMesh& AMesh) {
  for (int I = 1; I < AMesh.NumU(); ++I)
    for (int J = 1; J < AMesh.NumV(); ++J)
      AFile.AddElement({AMesh.VectorAt(I - 1, J - 1), AMesh.VectorAt(I, J - 1), AMesh.VectorAt(I, J), AMesh.VectorAt(I - 1, J)});
}

// The mesh belongs to this call and is freed at its end. A surface that yields no mesh adds
// nothing.
void AddSurfaceElements(TAnsysFile& AFile, TBSplineSurface& ASurface) {
  if (const std::unique_ptr<TMesh> Mesh = ASurface.SurfaceMesh()) AddElements(AFile, *Mesh);
}

// Radius, axes and plane all defined: the centre is apart from both ends and not in line with them.
bool ArcIsDefined(const TMArc& AArc) {
  // Refuses infinity as well as NaN. The 0.5 below tells a unit normal from a zero one without an
  // exact comparison.
  const auto Finite = [](const TMVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); };
  return AArc.Radius > 0 && std::isfinite(AArc.Radius) && Finite(AArc.U) && Finite(AArc.V) && Finite(AArc.Normal) &&
         Len(AArc.Normal) > 0.5 && std::isfinite(AArc.EndAngle);
}

} // namespace

// Cuts the arc into equal pieces of at most a quarter turn, each written with the same centre and
// radius.
void AddAnsysArc(TAnsysFile& AFile, const TMArc& Arc) {
  using vecmath::Mul;
  // The end angle is raised by whole turns until it lies beyond the start. From a start of 0, an
  // end of -pi/2 becomes 3pi/2, and an end of 0 becomes a full circle.
  double Sweep = Arc.EndAngle;
  // Without a radius or a finite sweep there is nothing to cut, and the loop below would not end.
  if (!(Arc.Radius > 0) || !std::isfinite(Arc.Radius) || !std::isfinite(Sweep) || !std::isfinite(Arc.StartAngle)) return;
  while (Sweep <= Arc.StartAngle) Sweep += 2 * std::numbers::pi;
  // A sweep of 100 degrees gives 1.11 quarters and so two pieces of 50 degrees. The 1e-9 keeps a
  // full turn at four pieces when rounding puts the quotient just above 4, and the minimum of 1
  // keeps a tiny sweep from giving no piece.
  const int Pieces = std::max(1, static_cast<int>(std::ceil(Sweep / (std::numbers::pi / 2) - 1e-9)));
  // The point at an angle measured from U towards V, which needs U and V to be unit vectors.
  const auto At = [&](double Angle) {
    return vecmath::Add(Arc.Centre, vecmath::Add(Mul(Arc.U, Arc.Radius * std::cos(Angle)), Mul(Arc.V, Arc.Radius * std::sin(Angle))));
  };
  // The end of one piece and the start of the next come from the same expression, so they agree to
  // the last bit.
  for (int I = 1; I <= Pieces; ++I)
    AFile.AddArc(Arc.Centre, At((I - 1) * Sweep / Pieces), At(I * Sweep / Pieces), Arc.Radius);
}

void ImportANSYS(const std::string& AFileName, TGeometryList& AGeometry) {
  TBusyCursor Busy;
  TAnsysFile File;
  TImportUpdate Close(AGeometry);
  File.LoadFromFile(AFileName);
  // Lines and areas are numbered separately, so the first area is "Area1" however many lines
  // precede it.
  int LineCounter = 1;
  int AreaCounter = 1;
  // Stays null until the first usable element. Afterwards it points into an entity that the
  // document owns, so that entity must stay in the document while the loop runs.
  TPolygonList* Polygons = nullptr;
  for (int I = 0; I < File.Count(); ++I) {
    TAnsysEntity* Entity = File.GetEntity(I);
    if (auto* Line = dynamic_cast<TAnsysLine*>(Entity)) {
      auto G = std::make_unique<TGeoPline>();
      G->Polyline().Add(Line->FPoint1->Point());
      G->Polyline().Add(Line->FPoint2->Point());
      G->SetName(EntityName(Line->Comment(), "Line", LineCounter++));
      AGeometry.Add(std::move(G));
    } else if (auto* Arc = dynamic_cast<TAnsysArc*>(Entity)) {
      const TMArc Made = ArcFromCentreAndTwoPoints(Arc->FStartPoint->Point(), Arc->FEndPoint->Point(),
                                                   Arc->FCentrePoint->Point());
      // A centre on an end, or in line with both, leaves the arc without a radius or a plane: the
      // file is refused rather than read without the arcs it describes.
      if (!ArcIsDefined(Made))
        throw Exception(Format("Import ANSYS - LARC,%d,%d,%d describes no arc: its centre lies on an end or in line "
                               "with both ends",
                               Arc->FStartPoint->Index(), Arc->FEndPoint->Index(), Arc->FCentrePoint->Index()));
      auto G = std::make_unique<TGeoArc>();
      G->Arc().SetArc(Made);
      AGeometry.Add(std::move(G));
    } else if (auto* Element = dynamic_cast<TAnsysElement*>(Entity)) {
      // Elements with another number of points are passed over before the list is made, so they
      // alone do not create an empty polygon list.
      if (Element->Count() != 3 && Element->Count() != 4) continue;
      if (!Polygons) {
        auto G = std::make_unique<TGeoPGonlist>();
        Polygons = &G->PolygonList();
        AGeometry.Add(std::move(G));
      }
      const auto P = [&](int K) { return Element->GetPoint(K)->Point(); };
      Polygons->Add(Element->Count() == 3 ? MakeTriangle(P(0), P(1), P(2)) : MakeQuad(P(0), P(1), P(2), P(3)));
    } else if (auto* Area = dynamic_cast<TAnsysArea*>(Entity)) {
      auto G = std::make_unique<TGeoPline>();
      for (int K = 0; K < Area->Count(); ++K) G->Polyline().Add(Area->GetPoint(K)->Point());
      // The outline is closed by the flag once all points are in; the first point is not added a
      // second time here.
      G->Polyline().SetClosed(true);
      G->SetName(EntityName(Area->Comment(), "Area", AreaCounter++));
      AGeometry.Add(std::move(G));
    }
  }
  // Without a single entity this raises "ANSYS import - the file holds nothing to import".
  Close.CommitSomething("ANSYS import");
}

void ExportANSYS(const std::string& AFileName, TGeometryList& AGeometry) {
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfCircle, gfArc, gfPolyline, gfBSplineCurve, gfMesh, gfBSplineSurface, gfPolylines};
  AGeometry.Query(Query, false);
  if (Query.Count() == 0) throw Exception("nothing to export");
  TAnsysFile File;
  for (int I = 0; I < Query.Count(); ++I) {
    TObject* Data = Query.GetItem(I)->Data();
    // Takes B-splines too, as they are polylines by class. An item without data fails every cast
    // in this chain and is passed over.
    if (auto* Line = dynamic_cast<TPolyline*>(Data)) {
      // Generated curves and B-splines give their digitised result line, a plain polyline itself.
      if (const std::unique_ptr<TPolyline> Result = Line->ResultLine()) AddLines(File, *Result);
    } else if (auto* Lines = dynamic_cast<TPolylineList*>(Data)) {
      for (int K = 0; K < Lines->Count(); ++K) AddLines(File, *Lines->GetPolyline(K));
    } else if (auto* Arc = dynamic_cast<TArc*>(Data)) {
      AddAnsysArc(File, Arc->Arc());
    } else if (auto* Circle = dynamic_cast<TCircle*>(Data)) {
      // A circle is the arc of a whole turn from its U axis.
      const TMCircle C = Circle->Circle();
      // Start 0 and end 2 pi come out as four quarter arcs.
      AddAnsysArc(File, TMArc{C.Centre, C.U, C.V, C.Normal, C.Radius, 0, 2 * std::numbers::pi});
    } else if (auto* Surfaces = dynamic_cast<TBSplineSurfaces*>(Data)) {
      for (int K = 0; K < Surfaces->Count(); ++K) AddSurfaceElements(File, *Surfaces->GetSurface(K));
    } else if (auto* Surface = dynamic_cast<TBSplineSurface*>(Data)) {
      // Must come before the TMesh branch: a B-spline surface is a mesh as well, and there its
      // control net would be written instead of the surface.
      AddSurfaceElements(File, *Surface);
    } else if (auto* Mesh = dynamic_cast<TMesh*>(Data)) {
      AddElements(File, *Mesh);
    }
  }
  File.SaveToFile(AFileName);
}

} // namespace hulvane
