/*
 * Converts document entities to ACIS bodies and back. On export a query gathers the document's
 * data, the class of each item picks the builder that fills the manifold of a new body, and the
 * model is saved once after the last item. On import the file is read in full before the document
 * is touched; then each body's surfaces and curves become entities, and the body's placement is
 * applied to just those. The import guard is opened between reading and adding, and its commit has
 * to be the last step, because until then an error takes the added entities out again.
 */
#include "exchange/cad/IoACIS.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "crossnet/network/CycleManifold.h"
#include "crossnet/network/SurfaceManifold.h"
#include "exchange/cad/ACISFile.h"
#include "exchange/cad/ACISModel.h"
#include "exchange/cad/ImportUpdate.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"
#include "kernel/Welds.h"
#include "foundation/Exception.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"

namespace hulvane {

namespace {

// Welding joins straight pieces that meet within this distance.
constexpr double ACISWeldTolerance = 1e-4;
// Surfaces of a list share sides that meet within this distance.
constexpr double ACISSurfaceJoinTolerance = 1e-4;

// To the nearest multiple of 0.000001.
double Round6(double AValue) { return std::round(AValue * 1e6) / 1e6 + 0.0; } // no negative zero
// A coordinate of 1.23456789 becomes 1.234568, and -0.0000001 becomes plain 0.
TMVector Rounded(const TRPoint& P) { return MakeVector(Round6(P.X), Round6(P.Y), Round6(P.Z)); }

// The fins of a chain of edges as one loop: along the second fins from the first edge to the last,
// round the end into the last edge's first fin and back along the first fins.
void LinkWire(const std::vector<TEdge*>& AEdges) {
  // Sets both directions at once, so that the next and last pointers of the ring mirror each
  // other.
  auto Link = [](TFin* A, TFin* B) {
    A->SetNext(B);
    B->SetLast(A);
  };
  // A spline whose pieces all have zero length arrives here without edges, and front() and back()
  // need at least one.
  if (AEdges.empty()) return;
  // For edges e0, e1, e2 the finished ring is e0.Fin2, e1.Fin2, e2.Fin2, e2.Fin1, e1.Fin1, e0.Fin1
  // and back to e0.Fin2. A single edge skips the loop, and its two fins point at each other.
  Link(AEdges.front()->Fin1(), AEdges.front()->Fin2());
  for (size_t I = 1; I < AEdges.size(); ++I) {
    Link(AEdges[I - 1]->Fin2(), AEdges[I]->Fin2());
    Link(AEdges[I]->Fin1(), AEdges[I - 1]->Fin1());
  }
  Link(AEdges.back()->Fin2(), AEdges.back()->Fin1());
}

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

// A lone surface becomes an entity of its own. Of several, the B-spline surfaces are gathered into
// one list entity, while each mesh among them is added separately and so comes before the list in
// the document.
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
  // Two meshes and one B-spline surface, for example, give two mesh entities and a plain surface
  // entity, not a list of one.
  if (Gathered.Count() == 1) {
    AddSurface(*Gathered.GetSurface(0), AGeometry);
    return;
  }
  auto List = std::make_unique<TGeoBSurfList>();
  List->SurfList().Add(Gathered);
  AGeometry.Add(std::move(List));
}

// Welding is decided for the body as a whole: one curve that is no plain polyline switches it off,
// and then every curve becomes an entity of its own.
void ImportCurves(const TACISBody& ABody, TGeometryList& AGeometry) {
  const std::vector<TPolyline*>& Curves = ABody.Curves();
  if (Curves.empty()) return;
  // The class is compared exactly because a TBSpline is a TPolyline too; a cast would let splines
  // through to be welded as their control points.
  bool AllPolylines = true;
  for (const TPolyline* Curve : Curves)
    if (&Curve->ClassType() != &TPolyline::ClassInfo) AllPolylines = false;
  if (AllPolylines) {
    // Copies are welded, so the curves held by the body stay as they were read.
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

// Four points give four vertices and three edges. The vertices are all made first, so that
// neighbouring edges share the same vertex object.
TACISModelBody* AddPolylineBody(TACISModel& AModel, const TPolyline& APolyline) {
  TACISModelBody* Body = AModel.CreateBody();
  if (APolyline.Count() < 2) return Body;
  TManifold& M = Body->Manifold();
  std::vector<TVertex*> Vertices;
  for (int I = 0; I < APolyline.Count(); ++I) Vertices.push_back(M.AddVertex(Rounded(*APolyline.GetPoint(I))));
  std::vector<TEdge*> Edges;
  for (size_t I = 1; I < Vertices.size(); ++I) Edges.push_back(M.AddEdge(Vertices[I - 1], Vertices[I]));
  LinkWire(Edges);
  return Body;
}

TACISModelBody* AddBSplineBody(TACISModel& AModel, const TBSpline& ABSpline) {
  // At order 2 the curve is the polyline through its control points, and the search below would
  // take every single interior knot for a knuckle, since order - 1 is 1.
  if (ABSpline.Order() <= 2) return AddPolylineBody(AModel, ABSpline);
  // The knots are calculated and the control points rounded on a copy; the document's curve is not
  // changed by an export.
  std::unique_ptr<TBSpline> C = ABSpline.Copy();
  C->CalcKnot();
  for (int I = 0; I < C->Count(); ++I) SetControlPoint(*C, I, Rounded(*C->GetPoint(I)));
  TACISModelBody* Body = AModel.CreateBody();
  const int N = C->Count();
  const int K = C->Order();
  if (N < 2) return Body;
  TManifold& M = Body->Manifold();
  TVertex* Previous = M.AddVertex(ControlPoint(*C, 0));
  std::vector<TEdge*> Edges;
  // Knot places are counted from 1; Knot(p) is place p.
  const std::vector<double> Knots = C->Knots();
  auto Knot = [&Knots](int P) { return Knots[static_cast<size_t>(P - 1)]; };
  // The smaller of the expected and the actual number of knots, so that Knot is not asked for a
  // place beyond the vector.
  const int Places = std::min(N + K, static_cast<int>(Knots.size()));
  // S is the place where the current piece starts. The curve's own range runs from place K to
  // place N + 1.
  int S = K;
  while (S <= N) {
    // The next knuckle: a knot place whose value is repeated exactly order - 1 times (the place and
    // the equal places after it, looking at most order - 1 places ahead).
    int J = S + 1;
    // Order 4 with 7 points and knots 0,0,0,0,1,1,1,2,2,2,2: from S = 4, place 5 counts three
    // equal knots and is a knuckle, giving the piece 0 to 1. S becomes 7; place 8 counts four,
    // which is no match, so J falls back to 8 and gives the piece 1 to 2.
    int Multiplicity = 1;
    for (; J <= N + 1; ++J) {
      int Count = 1;
      for (int A = 1; A <= K - 1 && J + A <= Places && Knot(J + A) == Knot(J); ++A) ++Count;
      if (Count == K - 1) {
        Multiplicity = Count;
        break;
      }
    }
    // No knuckle is left, so the last piece runs to the end of the range.
    if (J > N + 1) J = N + 1;
    if (J > Places || S > Places) break;
    // A span of zero length gets no edge; Previous stays, and the chain remains connected.
    if (Knot(J) > Knot(S)) {
      std::unique_ptr<TBSpline> Piece = C->SubCurve(Knot(S), Knot(J));
      // The piece's last control point becomes the vertex that this edge shares with the next one.
      TVertex* Next = M.AddVertex(ControlPoint(*Piece, Piece->Count() - 1));
      TEdge* E = M.AddEdge(Previous, Next);
      if (auto* BE = dynamic_cast<TBSplineEdge*>(E)) BE->SetBSpline(Piece.get());
      Edges.push_back(E);
      Previous = Next;
    }
    if (J >= N + 1) break;
    // Moves to the last of the equal knots, where the next span begins: J = 5 with multiplicity 3
    // gives S = 7.
    S = J + Multiplicity - 1;
  }
  LinkWire(Edges);
  return Body;
}

// The manifold is filled in place. An error raised while it is built passes through ExportACIS
// before the save is reached.
TACISModelBody* AddMeshBody(TACISModel& AModel, TMesh& AMesh) {
  TACISModelBody* Body = AModel.CreateBody();
  ConstructManifoldFromPolygons(AMesh, Body->Manifold());
  return Body;
}

TACISModelBody* AddSurfaceBody(TACISModel& AModel, TBSplineSurface& ASurface) {
  TACISModelBody* Body = AModel.CreateBody();
  ConstructManifoldFromBSplineSurface(ASurface, Body->Manifold());
  return Body;
}

TACISModelBody* AddSurfaceListBody(TACISModel& AModel, const TBSplineSurfaces& ASurfaces) {
  TACISModelBody* Body = AModel.CreateBody();
  ConstructManifoldFromBSplineSurfaces(ASurfaces, Body->Manifold(), ACISSurfaceJoinTolerance);
  return Body;
}

// A missing curve or surface fails the cast and so the test. A boundary face passes without a look
// at its surface.
bool IsACISManifold(const TManifold& AManifold) {
  for (TEdge* E : AManifold.Edges()) {
    auto* CE = dynamic_cast<TCurveEdge*>(E);
    if (!CE || !dynamic_cast<TBSpline*>(CE->Curve())) return false;
  }
  for (TFace* F : AManifold.Faces()) {
    auto* SF = dynamic_cast<TSurfaceFace*>(F);
    if (!SF) return false;
    if (!SF->Boundary() && !dynamic_cast<TBSplineSurface*>(SF->Surface())) return false;
  }
  return true;
}

void ExportACIS(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly) {
  TACISModel Model;
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats =
      TGeometryFormats{gfPolyline, gfBSplineCurve, gfMesh, gfBSplineSurface, gfBSplineSurfaces, gfSurfaceManifold};
  AGeometry.Query(Query, false);
  if (ASelectedOnly && Query.Selected()) Query.RemoveUnselected();
  // Tested after the unselected items are removed, so it judges what would really be written.
  if (Query.Count() == 0) throw Exception("nothing to export");
  for (int I = 0; I < Query.Count(); ++I) {
    const TGeometryQueryItem& Item = *Query.GetItem(I);
    TObject* Data = Item.Data();
    if (!Data) continue;
    // Derived classes are tested before their bases: a TBSpline is also a TPolyline and a
    // TBSplineSurface is also a TMesh, and the base branch would otherwise catch them.
    if (auto* Spline = dynamic_cast<TBSpline*>(Data)) {
      AddBSplineBody(Model, *Spline);
    } else if (auto* Line = dynamic_cast<TPolyline*>(Data)) {
      AddPolylineBody(Model, *Line);
    } else if (auto* Surface = dynamic_cast<TBSplineSurface*>(Data)) {
      // With order 2 both ways the control net is the surface itself, so it goes out cell by cell:
      // a net of 3 by 3 points gives up to four faces.
      if (Surface->OrderU() == 2 && Surface->OrderV() == 2)
        AddMeshBody(Model, *Surface);
      else
        AddSurfaceBody(Model, *Surface);
    } else if (auto* Mesh = dynamic_cast<TMesh*>(Data)) {
      AddMeshBody(Model, *Mesh);
    } else if (auto* List = dynamic_cast<TBSplineSurfaces*>(Data)) {
      AddSurfaceListBody(Model, *List);
    } else if (auto* Manifold = dynamic_cast<TManifold*>(Data)) {
      // Checked before a body is created, so a manifold that is refused leaves no empty body in
      // the model.
      if (IsACISManifold(*Manifold))
        Model.CreateBody()->Manifold().Assign(*Manifold);
      else
        GlobalConsole->Writeln("Export ACIS: " + Item.Name() + " fails ACIS validation, check failed faces");
    }
  }
  Model.SaveToFile(AFileName);
}

void ImportACIS(const std::string& AFileName, TGeometryList& AGeometry) {
  TACISFile File;
  GlobalConsole->Writeln("Reading ACIS File: " + std::filesystem::path(AFileName).filename().string());
  File.LoadFromFile(AFileName);
  GlobalConsole->Writeln("Finished Reading file, extracting curves and surfaces...");
  // Opened after the read, so a reading error leaves the document untouched. An error from here on
  // makes the destructor take out what was added.
  TImportUpdate Close(AGeometry);
  for (int I = 0; I < File.BodyCount(); ++I) {
    const TACISBody& Body = *File.GetBody(I);
    // Marks where this body's entities start, which relies on Add appending at the end: with 5
    // entities before and 2 added, the placement moves indices 5 and 6 and leaves earlier bodies
    // alone.
    const int First = AGeometry.Count();
    ImportSurfaces(Body, AGeometry);
    ImportCurves(Body, AGeometry);
    // The body's placement moves what it holds.
    if (Body.FTransform != nullptr) {
      const TMMatrix Placement = Body.FTransform->Matrix();
      for (int K = First; K < AGeometry.Count(); ++K) AGeometry.GetObject(K)->Transform(Placement);
    }
  }
  Close.CommitSomething("ACIS import");
}

} // namespace hulvane
