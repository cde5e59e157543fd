/*
 * Reads IGES files into the geometry list and writes the list's entities as IGES. Import loads the
 * file, derives one tolerance from its B-spline control points, converts entity by entity and
 * gathers the surfaces of a file with several into one list. Export queries the entities, fills
 * the global section and lets AddEntity pick the IGES type from the run-time class. The writer and
 * the properties hook are shared by the whole program and stay in force until they are set again.
 */
#include "exchange/cad/IoIGES.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "exchange/cad/IGESFile.h"
#include "exchange/cad/ImportUpdate.h"
#include "exchange/cad/RationalApproximation.h"
#include "foundation/Console.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/GregorySurface.h"
#include "kernel/Plane.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"
#include "foundation/Exception.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"

namespace hulvane {

namespace {

using namespace vecmath;

// A Gregory surface is written as its point mesh of this density in both directions.
constexpr int GregoryIGESDensity = 50;

// Asked afresh through the Writer pointer at each IGESWriter call, so nothing is cached here.
TIGESWriter ProgramWriter() {
  return {GetVersionInfoValue(6) + " " + GetVersionInfoValue(2) + " " + GetVersionInfoValue(4), GetWindowsUserName()};
}

// Not null at any time, since SetIGESWriter puts ProgramWriter in place of null; IGESWriter
// therefore calls it untested.
TIGESWriter (*Writer)() = ProgramWriter;

// A static inside the function is built at first use, so a hook can be set even during the static
// initialisation of another source file.
TIGESPropertiesHook& PropertiesHook() {
  static TIGESPropertiesHook Hook;
  return Hook;
}

// A 124 with the frame of the circle or arc, then a 100 in that frame pointing at it. The kernel's
// arcs and circles run from U towards V (C + R (cos t U + sin t V), t rising), so in the frame of
// U, V and U x V they run counter-clockwise about Z, as the file's arcs do. That frame is a proper
// rotation, as a 124 of form 0 must be: for an arc, whose V is U x Normal, its Z is the reversed
// normal. (With the normal itself the frame was mirrored, and other readers took the other arc
// between the same ends.)
void AddCircular(TIGESFile& AFile, const TMVector& ACentre, const TMVector& AU, const TMVector& AV,
                 const TMVector& AStart, const TMVector& AEnd) {
  // W is U x V. For an arc with normal (0,0,1) and U (1,0,0), V is (0,-1,0) and W comes out as
  // (0,0,-1).
  const TMVector W{AU.Y * AV.Z - AU.Z * AV.Y, AU.Z * AV.X - AU.X * AV.Z, AU.X * AV.Y - AU.Y * AV.X};
  const TMMatrix Local = MatrixFromAxes(AU, AV, W, ACentre);
  static_cast<TIGESEntity124*>(AFile.NewEntity(124))->SetMatrix(Local);
  const int Pointer = 2 * AFile.Count() - 1;
  // A 100 holds plane coordinates only, so the points are taken from model space into the frame,
  // where the centre becomes the origin.
  const TMMatrix Inverse = MatrixInverse(Local);
  auto* Arc = static_cast<TIGESEntity100*>(AFile.NewEntity(100));
  Arc->TransformationMatrix = Pointer;
  Arc->SetCentrePoint(TransformPoint(Inverse, ACentre));
  Arc->SetStartPoint(TransformPoint(Inverse, AStart));
  Arc->SetEndPoint(TransformPoint(Inverse, AEnd));
}

// Writes the mesh as a B-spline surface of order 2 (degree 1) both ways, which is straight between
// neighbouring points and so runs through the mesh points themselves.
void AddMesh(TIGESFile& AFile, const TMesh& AMesh) {
  auto Surface = std::make_unique<TBSplineSurface>(AMesh.NumU(), AMesh.NumV());
  for (int I = 0; I < AMesh.NumU(); ++I)
    for (int J = 0; J < AMesh.NumV(); ++J) Surface->GetPoint(I, J)->Assign(AMesh.VectorAt(I, J));
  // A mesh carries no weights: its R is no weight, and a file's weights must be positive.
  Surface->SetOrderU(2);
  Surface->SetOrderV(2);
  // Comes after sizes and orders are set, because the knot count depends on both: 5 points of
  // order 2 need 7 knots.
  Surface->CalcKnots();
  static_cast<TIGESEntity128*>(AFile.NewEntity(128))->SetBSurface(*Surface);
}

// The entity's document entity, added at once; surfaces go to the list when there is one.
// A rational curve or surface is replaced by its non-rational approximation (one console line
// each, naming the deviation reached) within ATolerance.
void ImportEntity(TIGESEntity& AEntity, TGeometryList& AGeometry, TBSplineSurfaceList* ASurfaces, double ATolerance) {
  const std::string Where = " of line " + std::to_string(AEntity.DirectoryFileLine);
  // The type number alone chooses the static_cast, which checks nothing at run time, so each
  // number must belong to an object of the matching class.
  switch (AEntity.EntityType) {
  case 100: {
    auto& E = static_cast<TIGESEntity100&>(AEntity);
    if (E.IsCircle()) {
      auto G = std::make_unique<TGeoCircle>();
      G->Circle().Assign(E.Circle());
      AGeometry.Add(std::move(G));
    } else {
      auto G = std::make_unique<TGeoArc>();
      G->Arc().Assign(E.Arc());
      AGeometry.Add(std::move(G));
    }
    break;
  }
  case 102:
  case 106: {
    auto G = std::make_unique<TGeoPline>();
    G->Polyline().Assign(static_cast<TIGESPolylineEntity&>(AEntity).Polyline());
    AGeometry.Add(std::move(G));
    break;
  }
  case 108: {
    auto G = std::make_unique<TGeoPlane>();
    G->SetMPlane(static_cast<TIGESEntity108&>(AEntity).Plane());
    AGeometry.Add(std::move(G));
    break;
  }
  case 110: {
    auto& E = static_cast<TIGESEntity110&>(AEntity);
    auto G = std::make_unique<TGeoPline>();
    G->Polyline().Add(E.Point1());
    G->Polyline().Add(E.Point2());
    AGeometry.Add(std::move(G));
    break;
  }
  case 126: {
    auto& E = static_cast<TIGESEntity126&>(AEntity);
    if (E.CanMakeBSpline()) {
      auto G = std::make_unique<TGeoBSpline>();
      G->BSpline().Assign(E.BSpline());
      // Approximated before the move below, which leaves G empty.
      const TRationalApproximation R = ApproximateRationalCurve(G->BSpline(), ATolerance);
      if (R.Approximated)
        GlobalConsole->Writeln(RationalApproximationMessage("rational B-spline curve" + Where, R, ATolerance));
      AGeometry.Add(std::move(G));
    } else {
      auto G = std::make_unique<TGeoPline>();
      G->Polyline().Assign(*E.AsPolyline());
      AGeometry.Add(std::move(G));
      GlobalConsole->Writeln(
          "Info: BSpline has too many points or invalid knot vector, polyline representation created");
    }
    break;
  }
  case 128: {
    auto& E = static_cast<TIGESEntity128&>(AEntity);
    if (E.CanMakeBSpline()) {
      // Works on a copy, so that the approximation changes this surface and not the one held by
      // the file's entity.
      std::unique_ptr<TBSplineSurface> Surface = E.BSurface().Copy();
      const TRationalApproximation R = ApproximateRationalSurface(*Surface, ATolerance);
      if (R.Approximated)
        GlobalConsole->Writeln(RationalApproximationMessage("rational B-spline surface" + Where, R, ATolerance));
      // The list exists only if the file has more than one 128; a single surface becomes an entity
      // of its own. Listed surfaces enter the document after all other entities, whatever their
      // place in the file.
      if (ASurfaces != nullptr) {
        ASurfaces->Add(std::move(Surface));
      } else {
        auto G = std::make_unique<TGeoBSurf>();
        G->Surface().Assign(*Surface);
        AGeometry.Add(std::move(G));
      }
    } else {
      // The mesh goes straight into the document, even when there is a surface list.
      const std::unique_ptr<TMesh> Mesh = E.AsMesh();
      auto G = std::make_unique<TGeoMesh>();
      G->Mesh().Assign(*Mesh);
      AGeometry.Add(std::move(G));
      GlobalConsole->Writeln("Info: BSpline Surface has too many points, Mesh representation created");
    }
    break;
  }
  // Other types, a 124 for instance, add nothing and raise no error.
  default: break;
  }
}

void ReportGlobalSection(const TIGESGlobalSection& G) {
  GlobalConsole->Writeln(" ");
  GlobalConsole->Writeln("IGES Global Header:");
  GlobalConsole->Writeln("  Filename : " + G.FileName);
  GlobalConsole->Writeln("  System ID : " + G.SystemID);
  GlobalConsole->Writeln("  Preprocessor Version : " + G.PreprocessorVersion);
  GlobalConsole->Writeln("  Units : " + G.UnitsString);
  GlobalConsole->Writeln("  Author : " + G.Author);
  GlobalConsole->Writeln("  Organisation : " + G.Organisation);
  GlobalConsole->Writeln("  IGESVersion  : " + IGESVersionName(G.IGESFileVersion));
  GlobalConsole->Writeln("IGES Importing Complete");
  GlobalConsole->Writeln(" ");
}

} // namespace

// Null brings back the program's own writer.
void SetIGESWriter(TIGESWriter (*AWriter)()) { Writer = AWriter ? AWriter : ProgramWriter; }
TIGESWriter IGESWriter() { return Writer(); }

// An empty hook switches the step off, as Properties tests it before calling.
void SetIGESPropertiesHook(TIGESPropertiesHook AHook) { PropertiesHook() = std::move(AHook); }

void TIGESFile::Properties() {
  if (PropertiesHook()) PropertiesHook()(GlobalSection);
}

// The first cast that succeeds decides, so a class must be tested before any of its bases in this
// chain. An object that matches none is passed over silently.
void TIGESFile::AddEntity(TObject& AEntity) {
  if (auto* Curve = dynamic_cast<TBSpline*>(&AEntity)) {
    static_cast<TIGESEntity126*>(NewEntity(126))->SetBSpline(*Curve);
  } else if (auto* Line = dynamic_cast<TPolyline*>(&AEntity)) {
    static_cast<TIGESEntity106*>(NewEntity(106))->SetPolyline(*Line);
  } else if (auto* Plane = dynamic_cast<TPlane*>(&AEntity)) {
    static_cast<TIGESEntity108*>(NewEntity(108))->SetPlane(Plane->GetPlane());
  } else if (auto* Arc = dynamic_cast<TArc*>(&AEntity)) {
    const TMArc A = Arc->Arc();
    AddCircular(*this, A.Centre, A.U, A.V, Vec(*Arc->StartPoint()), Vec(*Arc->EndPoint()));
  } else if (auto* Circle = dynamic_cast<TCircle*>(&AEntity)) {
    const TMCircle C = Circle->Circle();
    // The point at t = 0, given as both start and end, which is how a 100 describes a full circle.
    // With centre (2,0,0), U (1,0,0) and radius 3 it is (5,0,0).
    const TMVector Start = vecmath::Add(C.Centre, Mul(C.U, C.Radius));
    AddCircular(*this, C.Centre, C.U, C.V, Start, Start);
  } else if (auto* Gregory = dynamic_cast<TGregorySurface*>(&AEntity)) {
    // No mesh, no entity: a null result is skipped.
    if (const std::unique_ptr<TMesh> Mesh = Gregory->SurfaceMesh(GregoryIGESDensity, GregoryIGESDensity))
      AddMesh(*this, *Mesh);
  } else if (auto* Lines = dynamic_cast<TPolylineList*>(&AEntity)) {
    // Each polyline becomes a 106 of its own; the grouping is not written.
    for (int K = 0; K < Lines->Count(); ++K)
      static_cast<TIGESEntity106*>(NewEntity(106))->SetPolyline(*Lines->GetPolyline(K));
  } else if (auto* Surface = dynamic_cast<TBSplineSurface*>(&AEntity)) {
    static_cast<TIGESEntity128*>(NewEntity(128))->SetBSurface(*Surface);
  } else if (auto* Mesh = dynamic_cast<TMesh*>(&AEntity)) {
    AddMesh(*this, *Mesh);
  } else if (auto* Surfaces = dynamic_cast<TBSplineSurfaces*>(&AEntity)) {
    for (int K = 0; K < Surfaces->Count(); ++K)
      static_cast<TIGESEntity128*>(NewEntity(128))->SetBSurface(*Surfaces->GetSurface(K));
  }
}

namespace {

// How far an approximation of a rational form may stray: a millionth of the model's size (the
// diagonal of the box of the file's B-spline control points).
double RationalTolerance(TIGESFile& AFile) {
  TMaxMin Box;
  auto Extend = [&Box](const TRPoint& P) {
    // The first point sets both ends of the box, and later ones only widen it.
    if (Box.Unassigned()) {
      Box.MinX = Box.MaxX = P.X;
      Box.MinY = Box.MaxY = P.Y;
      Box.MinZ = Box.MaxZ = P.Z;
    } else {
      Box.MinX = std::min(Box.MinX, P.X), Box.MaxX = std::max(Box.MaxX, P.X);
      Box.MinY = std::min(Box.MinY, P.Y), Box.MaxY = std::max(Box.MaxY, P.Y);
      Box.MinZ = std::min(Box.MinZ, P.Z), Box.MaxZ = std::max(Box.MaxZ, P.Z);
    }
  };
  for (int I = 0; I < AFile.Count(); ++I) {
    TIGESEntity& Entity = *AFile.GetEntity(I);
    try {
      // Entities that cannot become B-splines stay out of the box; the import gives them as
      // polylines or meshes and approximates nothing there.
      if (Entity.EntityType == 126 && static_cast<TIGESEntity126&>(Entity).CanMakeBSpline()) {
        const TBSpline& C = static_cast<TIGESEntity126&>(Entity).BSpline();
        for (int K = 0; K < C.Count(); ++K) Extend(*C.GetPoint(K));
      } else if (Entity.EntityType == 128 && static_cast<TIGESEntity128&>(Entity).CanMakeBSpline()) {
        const TBSplineSurface& S = static_cast<TIGESEntity128&>(Entity).BSurface();
        for (int J = 0; J < S.NumV(); ++J)
          for (int K = 0; K < S.NumU(); ++K) Extend(S.PointAt(K, J));
      }
    } catch (const EIGESFormatError&) {
      // The import itself reports the entity's fault with its line.
    }
  }
  // Without any control point there is no size to scale by, so a fixed tolerance is used.
  if (Box.Unassigned()) return 1e-6;
  const double D = std::sqrt((Box.MaxX - Box.MinX) * (Box.MaxX - Box.MinX) + (Box.MaxY - Box.MinY) * (Box.MaxY - Box.MinY) +
                             (Box.MaxZ - Box.MinZ) * (Box.MaxZ - Box.MinZ));
  // A box of 30 x 40 x 0 has the diagonal 50 and gives 0.00005. If all points coincide the
  // diagonal is 0, and the fixed value keeps the tolerance above zero.
  return D > 0 ? 1e-6 * D : 1e-6;
}

} // namespace

void ImportIGES(const std::string& AFileName, TGeometryList& AGeometry) {
  // Declared first and so destroyed last, after the file and the surface list. An exception on the
  // way leaves the function without reaching CommitSomething.
  TImportUpdate Close(AGeometry);
  TIGESFile File;
  File.LoadFromFile(AFileName);
  std::unique_ptr<TBSplineSurfaceList> Surfaces;
  if (File.CountEntities(128) > 1) Surfaces = std::make_unique<TBSplineSurfaceList>();
  // Measured once over the whole file before anything is converted, so that all entities share one
  // tolerance.
  const double Tolerance = RationalTolerance(File);
  for (int I = 0; I < File.Count(); ++I) {
    TIGESEntity& Entity = *File.GetEntity(I);
    try {
      ImportEntity(Entity, AGeometry, Surfaces.get(), Tolerance);
    } catch (const EIGESFormatError& E) {
      // Every error names the line of the entity it stopped at.
      if (E.Message().find(", Line ") != std::string::npos || Entity.DirectoryFileLine == 0) throw;
      throw EIGESFormatError(E.Message() + ", Line " + std::to_string(Entity.DirectoryFileLine));
    }
  }
  // The list can be empty although it was created, when every 128 ended up as a mesh.
  if (Surfaces && Surfaces->Count() > 0) {
    auto List = std::make_unique<TGeoBSurfList>();
    List->SurfList().Add(*Surfaces);
    AGeometry.Add(std::move(List));
  }
  Close.CommitSomething("IGES import");
  // Follows the commit, so the completion message appears only if no entity stopped the import.
  ReportGlobalSection(File.GlobalSection);
}

void ExportIGES(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly, bool AInteractive) {
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfCircle,          gfArc,           gfPlane,           gfPolyline, gfBSplineCurve, gfMesh,
                                   gfBSplineSurface, gfBSplineSurfaces, gfPolygons};
  AGeometry.Query(Query, false);
  if (ASelectedOnly) Query.RemoveUnselected();
  // Tested after the selection filter, so an export of selected entities with none selected ends
  // here too, before any file is written.
  if (Query.Count() == 0) throw Exception("nothing to export");
  TIGESFile File;
  File.StartSection = {"Hulvane IGES File"};
  const TIGESWriter Who = IGESWriter();
  File.GlobalSection.SystemID = Who.SystemID;
  File.GlobalSection.Author = Who.Author;
  File.GlobalSection.Organisation.clear();
  // Runs after the defaults are filled in, so the hook sees them and no later line here overwrites
  // the section.
  if (AInteractive) File.Properties();
  // Items without data are skipped.
  for (int I = 0; I < Query.Count(); ++I)
    if (TObject* Data = Query.GetItem(I)->Data()) File.AddEntity(*Data);
  File.SaveToFile(AFileName);
}

} // namespace hulvane
