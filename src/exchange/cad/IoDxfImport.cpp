// The DXF import: layers for colours, blocks as reusable groups of geometry, and the entities of
// the ENTITIES section one by one.
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/GeoPointList.h"
#include "entities/curves/PointCloud.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "exchange/cad/DXFFile.h"
#include "exchange/cad/ImportUpdate.h"
#include "exchange/cad/IoDxf.h"
#include "exchange/cad/PolyMesh.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "model/GeometryList.h"
#include "spaces/GeoGroups.h"

namespace hulvane {

namespace {

// Bits of the polyline's group 70. On a polygon mesh the bit 1 means closed in the M direction,
// and 32 closed in the N direction.
constexpr int PolylineClosed = 1, PolylineMesh = 16, PolylineMeshClosedN = 32, Polyline3D = 8,
              PolylinePolyface = 64;
// In a polyface mesh the bit 64 tells a vertex record from a face record, which lacks it.
constexpr int VertexSplineFrame = 16, VertexPolyfaceVertex = 64;
// Vertices of a polygon mesh that are not net points: extra, curve-fit tangent, spline vertex,
// spline frame.
constexpr int VertexNotMeshPoint = 1 | 2 | 8 | 16;
// The last point repeats the first, so a circle becomes 99 chords of about 3.6 degrees each.
constexpr int CirclePoints = 100;
// The 500th knot of a SPLINE turns it into a polyline.
constexpr int MaxSplineKnots = 499;
constexpr int MaxSplineDegree = 25;

// Used for the names of BLOCK and INSERT alike, so that both sides match: " *U1" becomes "U1" in
// either place. Only one leading asterisk goes.
std::string BlockName(const std::string& AValue) {
  std::string Name = Trim(AValue);
  if (!Name.empty() && Name.front() == '*') Name.erase(0, 1);
  return Name;
}

// Where an INSERT puts its block: the block's base point goes to the insertion point, the block
// scaled about it and turned by the rotation (degrees, counter-clockwise about the insert's Z), all
// in the insert's object coordinates, which the extrusion direction takes to the world.
TMMatrix InsertMatrix(const TMVector& AAt, const TMVector& AScale, double ARotation, const TMVector& ABase,
                      const TMMatrix& AToWorld) {
  const double A = ARotation * std::numbers::pi / 180;
  const double C = std::cos(A), S = std::sin(A);
  TMMatrix M{};
  // Row by row: the scale acts first and the rotation after it. Entries not set here stay 0 from
  // the initialisation.
  M[0] = C * AScale.X;
  M[1] = -S * AScale.Y;
  M[4] = S * AScale.X;
  M[5] = C * AScale.Y;
  M[10] = AScale.Z;
  M[15] = 1;
  // The translation is what is left of the insertion point after the base point has been scaled
  // and turned. With base (1, 0), scale 2, rotation 90 and insertion point (10, 5) it is (10, 3),
  // and the base point lands on 2 * 0 + 10 = 10 and 2 * 1 + 3 = 5.
  M[3] = AAt.X - (M[0] * ABase.X + M[1] * ABase.Y);
  M[7] = AAt.Y - (M[4] * ABase.X + M[5] * ABase.Y);
  M[11] = AAt.Z - M[10] * ABase.Z;
  // The insert's own matrix is the right factor, so it applies first and the extrusion's matrix
  // after it.
  return MatrixMultiply(AToWorld, M);
}

// A block's geometry, or the ENTITIES section's (whose entities go straight into the document):
// entities, the faces of 3D faces and the points of POINT entities.
class TImportDXFGroup {
public:
  // With a document the group passes entities on at once; a null document makes a block's group,
  // which keeps them for copying.
  explicit TImportDXFGroup(TGeometryList* ADocument) : FDocument(ADocument) {}

  std::string Name;
  // The block's base point: the point of the block that an insertion point stands for.
  TMVector Base{0, 0, 0};
  // The entities a copy of this group makes, nested groups counted with their members.
  long long Weight = 0;

  // The returned pointer does not own the entity; Add uses it to set the colour after the entity
  // has been handed over. AWeight is above 1 for a copied block that stands for several entities.
  TGeometry* AddGeometry(std::unique_ptr<TGeometry> AGeometry, long long AWeight = 1) {
    Weight += AWeight;
    if (FDocument) return FDocument->Add(std::move(AGeometry));
    FGeometry.push_back(std::move(AGeometry));
    return FGeometry.back().get();
  }
  // The faces of a group gather in one list, made with the first face. The list counts once in
  // Weight, however many faces it holds.
  void AddPolygon(std::unique_ptr<TPolygon> APolygon) {
    if (!FPolygons) {
      FPolygons = std::make_unique<TPolygonList>();
      ++Weight;
    }
    FPolygons->Add(std::move(APolygon));
  }
  void AddPoint(const TMVector& APoint) {
    if (!FPoints) {
      FPoints = std::make_unique<TPointCloud>();
      ++Weight;
    }
    FPoints->Add(APoint);
  }

  // The faces and points into the document, after everything else.
  void ExtractGeometry(TGeometryList& ATarget) {
    // The null matrix leaves out the kept entities. The main group has none, since its own went
    // into the document as they were read.
    for (std::unique_ptr<TGeometry>& Item : Items(nullptr)) ATarget.Add(std::move(Item));
  }

  // Copies moved by the matrix: two items or more as one closed group, a single item as it is.
  std::unique_ptr<TGeometry> ExtractGeometry(const TMMatrix& AMatrix) {
    std::vector<std::unique_ptr<TGeometry>> List = Items(&AMatrix);
    // An empty block gives null, and the caller then adds nothing.
    if (List.empty()) return nullptr;
    if (List.size() == 1) return std::move(List.front());
    auto Group = std::make_unique<TGeoClosedGroup>();
    for (std::unique_ptr<TGeometry>& Item : List) Group->GeometryList().Add(std::move(Item));
    return Group;
  }

private:
  // With a matrix the kept entities are copied and the copies moved, so the group's own stay as
  // read and the block can be inserted again. Without one, only the faces and points come out,
  // unmoved.
  std::vector<std::unique_ptr<TGeometry>> Items(const TMMatrix* AMatrix) {
    std::vector<std::unique_ptr<TGeometry>> Result;
    if (AMatrix)
      for (const std::unique_ptr<TGeometry>& Entity : FGeometry) {
        std::unique_ptr<TGeometry> Copy = Entity->Copy();
        // An entity that gives no copy is left out of the insertion.
        if (!Copy) continue;
        Copy->Transform(*AMatrix);
        Result.push_back(std::move(Copy));
      }
    if (FPolygons) {
      auto Faces = std::make_unique<TGeoPGonlist>();
      Faces->PolygonList().AddList(FPolygons.get());
      if (AMatrix) Faces->PolygonList().Transform(*AMatrix);
      Result.push_back(std::move(Faces));
    }
    if (FPoints) {
      auto Points = std::make_unique<TGeoPointList>();
      for (int I = 0; I < FPoints->Count(); ++I) {
        const TRPoint& P = *FPoints->GetPoint(I);
        Points->PointList().Add(AMatrix ? TransformPoint(*AMatrix, TMVector{P.X, P.Y, P.Z}) : TMVector{P.X, P.Y, P.Z});
      }
      Result.push_back(std::move(Points));
    }
    return Result;
  }

  TGeometryList* FDocument;
  std::vector<std::unique_ptr<TGeometry>> FGeometry;
  std::unique_ptr<TPolygonList> FPolygons;
  std::unique_ptr<TPointCloud> FPoints;
};

// The colour groups of an entity: group 62 and the layer.
struct TDXFColour {
  // Empty when the entity had no group 62, which lets the layer decide. A number 0 counts as
  // given.
  std::optional<int> Number;
  std::string Layer;
};

// Runs one import of one file. Entities are read one by one and go into FCurrentGroup, which is
// the block being read or else the main group that feeds the document. The entity readers share a
// pattern: set defaults, take the pairs through ReadPairs, then build the kernel object in world
// coordinates and add it. An INSERT copies the geometry of a block read earlier, placed by a
// matrix.
class TImportDXF {
public:
  // FCurrentGroup points into this very object, so the object must not be moved. FMainGroup is
  // declared before it and so is built first.
  TImportDXF(TGeometryList& ADocument) : FDocument(ADocument), FMainGroup(&ADocument), FCurrentGroup(&FMainGroup) {}

  void ImportDxf(const std::string& AFileName) {
    FDXFFile.LoadFromFile(AFileName);
    FDXFFile.CheckSectionsClosed();
    // Layers and blocks come before the entities, because colours are looked up by layer name and
    // an INSERT can copy only a block that is already read.
    FLayers.ReadFromDXF(FDXFFile);
    ReadBlocks();
    FDXFFile.FindEntitiesSection();
    GlobalConsole->Writeln("IoDXF: Reading entities...");
    while (!FDXFFile.EndOfSection()) Dispatch(FDXFFile.ReadEntity());
    // The loose faces and points of the section were held back until now; they become at most one
    // polygon list and one point list.
    FMainGroup.ExtractGeometry(FDocument);
  }

private:
  [[noreturn]] void Fail(const std::string& AMessage) const {
    throw EReadError(AMessage + ", line " + std::to_string(FDXFFile.LineNumber() - 1));
  }

  // Kinds without a reader add nothing, and the import goes on with the next entity.
  void Dispatch(TDXFEntities AKind) {
    switch (AKind) {
      case dxfLine: ReadLine(); break;
      case dxfPolyline: ReadPolyline(); break;
      case dxfLWPolyline: ReadLWPolyline(); break;
      case dxfCircle: ReadCircle(); break;
      case dxfArc: ReadArc(); break;
      case dxfInsert: ReadInsert(); break;
      case dxf3dFace: ReadFace(); break;
      case dxfPoint: ReadPoint(); break;
      case dxfSpline: ReadSpline(); break;
      default: break;
    }
  }

  // Reads the pairs of one entity; each goes to AOnPair, which the colour and extrusion groups
  // reach too when given.
  void ReadPairs(const std::function<void(int)>& AOnPair) {
    while (!FDXFFile.EndOfEntity()) {
      // When the input ends inside an entity the reader stops here without an error, and the
      // caller builds the entity from what it has.
      if (!FDXFFile.ReadPair()) return;
      AOnPair(FDXFFile.Code());
    }
  }
  // Like the other pair helpers, this returns true when it has taken the pair. Callers chain them
  // with ||, so the value of a pair is read by one helper only.
  bool ColourPair(int ACode, TDXFColour& AColour) {
    if (ACode == 62) AColour.Number = FDXFFile.ReadInteger();
    else if (ACode == 8) AColour.Layer = FDXFFile.ReadString();
    else return false;
    return true;
  }
  // Components that the file leaves out keep the caller's default, which is (0, 0, 1), the world's
  // own Z.
  bool ExtrusionPair(int ACode, TMVector& AExtrusion) {
    if (ACode == 210) AExtrusion.X = FDXFFile.ReadFloat();
    else if (ACode == 220) AExtrusion.Y = FDXFFile.ReadFloat();
    else if (ACode == 230) AExtrusion.Z = FDXFFile.ReadFloat();
    else return false;
    return true;
  }
  // Groups ACode, ACode + 10 and ACode + 20 into the vector.
  bool PointPair(int ACode, int AFirst, TMVector& APoint) {
    // With AFirst 11 the groups 11, 21 and 31 fill X, Y and Z.
    if (ACode == AFirst) APoint.X = FDXFFile.ReadFloat();
    else if (ACode == AFirst + 10) APoint.Y = FDXFFile.ReadFloat();
    else if (ACode == AFirst + 20) APoint.Z = FDXFFile.ReadFloat();
    else return false;
    return true;
  }

  // Adds the entity to the current group and then colours it: group 62's palette colour (white
  // for any number outside 1 to 255), else its layer's colour, else its own.
  TGeometry* Add(std::unique_ptr<TGeometry> AEntity, const TDXFColour& AColour) {
    TGeometry* Entity = FCurrentGroup->AddGeometry(std::move(AEntity));
    if (AColour.Number)
      Entity->SetColor(DXFToColor(*AColour.Number));
    else if (const TDXFLayer* Layer = FLayers.GetLayerByName(AColour.Layer))
      Entity->SetColor(Layer->Color);
    return Entity;
  }

  static TMMatrix ObjectToWorld(const TMVector& AExtrusion) { return ArbitraryAxisAlgorithmTransformation(AExtrusion); }

  // The points must already be in world coordinates. The result is left open; callers that read a
  // closed flag set it afterwards.
  std::unique_ptr<TGeoPline> PolylineEntity(const std::vector<TMVector>& APoints) {
    auto Entity = std::make_unique<TGeoPline>();
    for (const TMVector& P : APoints) Entity->Polyline().Add(P);
    return Entity;
  }

  void ReadLine() {
    TDXFColour Colour;
    TMVector P1{0, 0, 0}, P2{0, 0, 0};
    ReadPairs([&](int Code) { ColourPair(Code, Colour) || PointPair(Code, 10, P1) || PointPair(Code, 11, P2); });
    Add(PolylineEntity({P1, P2}), Colour);
  }

  void ReadArc() {
    TDXFColour Colour;
    TMVector Centre{0, 0, 0}, Extrusion{0, 0, 1};
    double Radius = 0, Start = 0, End = 0;
    ReadPairs([&](int Code) {
      if (ColourPair(Code, Colour) || PointPair(Code, 10, Centre) || ExtrusionPair(Code, Extrusion)) return;
      if (Code == 40) Radius = FDXFFile.ReadFloat();
      else if (Code == 50) Start = FDXFFile.ReadFloat();
      else if (Code == 51) End = FDXFFile.ReadFloat();
    });
    // A NaN fails the comparison below and an infinite angle makes the sweep meaningless, so both
    // are stopped before the arc is built.
    if (!std::isfinite(Start) || !std::isfinite(End)) Fail("DXF: ARC angle is no number");
    // The sweep runs counter-clockwise from the start angle: an end below it lies a turn further.
    if (End < Start) End += 360 * std::ceil((Start - End) / 360);
    using namespace vecmath;
    const double S = Start * std::numbers::pi / 180;
    TMArc Record;
    Record.Centre = Centre;
    // Kernel arcs turn clockwise about their normal, so a normal pointing down gives the
    // counter-clockwise turn of DXF. For a start angle of 0, U is (1, 0, 0) and V = U x Normal is
    // (0, 1, 0): the sweep heads from X towards Y.
    Record.Normal = {0, 0, -1};
    Record.Radius = Radius;
    Record.U = {std::cos(S), std::sin(S), 0};
    Record.V = Cross(Record.U, Record.Normal);
    Record.StartAngle = 0;
    // The arc starts on U, so only the sweep is stored. From 350 to 10 degrees the end has become
    // 370 and the sweep is 20 degrees, not -340.
    Record.EndAngle = (End - Start) * std::numbers::pi / 180;
    const TArc Arc(Record);
    auto Entity = std::make_unique<TGeoArc>();
    // The arc is built in object coordinates, where the file's angles hold, and is turned to the
    // world as a whole.
    Entity->Arc().Assign(*Arc.Transform(ObjectToWorld(Extrusion)));
    Add(std::move(Entity), Colour);
  }

  void ReadCircle() {
    TDXFColour Colour;
    TMVector Centre{0, 0, 0}, Extrusion{0, 0, 1};
    double Radius = 0;
    ReadPairs([&](int Code) {
      if (ColourPair(Code, Colour) || PointPair(Code, 10, Centre) || ExtrusionPair(Code, Extrusion)) return;
      if (Code == 40) Radius = FDXFFile.ReadFloat();
    });
    const TMMatrix M = ObjectToWorld(Extrusion);
    std::vector<TMVector> Points;
    for (int I = 0; I < CirclePoints; ++I) {
      // Dividing by one less than the number of points puts the last one at a full turn, on the
      // first, so the polyline closes without a closed flag.
      const double A = 2 * std::numbers::pi * I / (CirclePoints - 1);
      Points.push_back(TransformPoint(M, {Centre.X + Radius * std::cos(A), Centre.Y + Radius * std::sin(A), Centre.Z}));
    }
    Add(PolylineEntity(Points), Colour);
  }

  void ReadLWPolyline() {
    TDXFColour Colour;
    TMVector Extrusion{0, 0, 1};
    double X = 0, Elevation = 0;
    int Flags = 0;
    std::vector<TMVector> Points;
    ReadPairs([&](int Code) {
      if (ColourPair(Code, Colour) || ExtrusionPair(Code, Extrusion)) return;
      // Group 20 completes a point with the X read last, so group 10 has to come before it.
      if (Code == 10) X = FDXFFile.ReadFloat();
      else if (Code == 20) Points.push_back({X, FDXFFile.ReadFloat(), 0});
      else if (Code == 38) Elevation = FDXFFile.ReadFloat();
      else if (Code == 70) Flags = FDXFFile.ReadInteger();
    });
    const TMMatrix M = ObjectToWorld(Extrusion);
    // Elevation and extrusion are applied only after the last pair, so it does not matter where
    // among the points they stand.
    for (TMVector& P : Points) P = TransformPoint(M, {P.X, P.Y, Elevation});
    auto Entity = PolylineEntity(Points);
    if (Flags & PolylineClosed) Entity->Polyline().SetClosed(true);
    Add(std::move(Entity), Colour);
  }

  // One VERTEX record: a point, or a face of a polyface mesh with up to four vertex numbers.
  // HasCorner tells the corners this record gave from numbers left over from an earlier one.
  struct TVertex {
    TMVector At{0, 0, 0};
    int Flags = 0;
    int Corners[4] = {0, 0, 0, 0};
    bool HasCorner[4] = {false, false, false, false};
  };

  // The VERTEX entities up to the SEQEND; a coordinate a vertex leaves out keeps the previous
  // vertex's value, and so does the flag when AKeepFlags.
  void ReadVertices(bool AKeepFlags, const std::function<void(const TVertex&)>& AOnVertex) {
    // Kept outside the loop on purpose: this is how values carry over from one vertex to the next.
    TVertex V;
    while (!FDXFFile.EndOfSequence()) {
      // Anything between the vertices that is not a VERTEX is passed over.
      if (FDXFFile.ReadEntity() != dxfVertex) continue;
      if (!AKeepFlags) V.Flags = 0;
      for (bool& Has : V.HasCorner) Has = false;
      ReadPairs([&](int Code) {
        if (PointPair(Code, 10, V.At)) return;
        if (Code == 70) V.Flags = FDXFFile.ReadInteger();
        else if (Code >= 71 && Code <= 74) {
          // Groups 71 to 74 are the corners 0 to 3.
          V.Corners[Code - 71] = FDXFFile.ReadInteger();
          V.HasCorner[Code - 71] = true;
        }
      });
      AOnVertex(V);
    }
  }

  void ReadPolyline() {
    TDXFColour Colour;
    TMVector Extrusion{0, 0, 1};
    int Flags = 0, M = 0, N = 0, CurveType = 0;
    // A 2D polyline's vertices lie in its plane at the elevation its own point's Z gives.
    double Elevation = 0;
    ReadPairs([&](int Code) {
      if (ColourPair(Code, Colour) || ExtrusionPair(Code, Extrusion)) return;
      if (Code == 30) Elevation = FDXFFile.ReadFloat();
      else if (Code == 70) Flags = FDXFFile.ReadInteger();
      else if (Code == 71) M = FDXFFile.ReadInteger();
      else if (Code == 72) N = FDXFFile.ReadInteger();
      else if (Code == 75) CurveType = FDXFFile.ReadInteger();
    });
    if (!std::isfinite(Elevation)) Fail("DXF: POLYLINE elevation is no number");
    // The vertices of a 3D polyline are world coordinates already, so its extrusion is ignored and
    // the matrix for plain Z is used.
    const TMMatrix ToWorld = Flags & Polyline3D ? ArbitraryAxisAlgorithmTransformation({0, 0, 1}) : ObjectToWorld(Extrusion);
    // A 2D polyline's vertices lie at its elevation; a writer that gives them a Z of their own is
    // taken at its word.
    const std::optional<double> Plane = Flags & Polyline3D ? std::nullopt : std::optional<double>(Elevation);
    // The order of the tests decides the reading: polyface first, then a mesh with or without a
    // curve type, then a splined curve, and last the plain polyline. A mesh with a curve type must
    // be caught before the splined curve, which tests the curve type alone.
    if (Flags & PolylinePolyface) ReadPolyfaceMesh(Colour, ToWorld);
    else if ((Flags & PolylineMesh) && CurveType != 0) ReadSplineSurface(Colour, M, N, CurveType);
    else if (Flags & PolylineMesh) ReadMesh(Colour, M, N, Flags);
    else if (CurveType != 0) ReadSplinePolyline(Colour, CurveType, ToWorld, Plane);
    else ReadPolylineVertices(Colour, Flags, ToWorld, Plane);
  }

  // With elevation 5 the vertex (1, 2, 0) becomes (1, 2, 5), while (1, 2, 3) stays as it is.
  // Without an elevation, for a 3D polyline, the point is unchanged.
  static TMVector OnPlane(const TMVector& AAt, const std::optional<double>& AElevation) {
    if (!AElevation || AAt.Z != 0) return AAt;
    return {AAt.X, AAt.Y, *AElevation};
  }

  void ReadPolylineVertices(const TDXFColour& AColour, int AFlags, const TMMatrix& AToWorld,
                            const std::optional<double>& AElevation) {
    std::vector<TMVector> Points;
    // The elevation is measured along the extrusion, so it has to be set before the point goes to
    // the world.
    ReadVertices(false, [&](const TVertex& V) { Points.push_back(TransformPoint(AToWorld, OnPlane(V.At, AElevation))); });
    auto Entity = PolylineEntity(Points);
    if (AFlags & PolylineClosed) Entity->Polyline().SetClosed(true);
    Add(std::move(Entity), AColour);
  }

  // The order is one more than the degree: type 5 is quadratic, type 6 cubic. A type not listed
  // leaves the curve as it was.
  static void SetCurveType(TBSpline& ACurve, int ACurveType) {
    if (ACurveType == 5) ACurve.SetOrder(3);
    else if (ACurveType == 6) ACurve.SetOrder(4);
    else if (ACurveType == 8) ACurve.SetKnotType(ktBezier);
  }

  void ReadSplinePolyline(const TDXFColour& AColour, int ACurveType, const TMMatrix& AToWorld,
                          const std::optional<double>& AElevation) {
    auto Entity = std::make_unique<TGeoBSpline>();
    TBSpline& Curve = Entity->BSpline();
    // The default for curve types that set no order below.
    Curve.SetOrder(4);
    SetCurveType(Curve, ACurveType);
    ReadVertices(false, [&](const TVertex& V) {
      // Only control points are taken. The computed points also stored in the file are skipped,
      // since as control points they would give a different curve.
      if (V.Flags & VertexSplineFrame) Curve.Add(TransformPoint(AToWorld, OnPlane(V.At, AElevation)));
    });
    Add(std::move(Entity), AColour);
  }

  void ReadPolyfaceMesh(const TDXFColour& AColour, const TMMatrix& AToWorld) {
    TPolyMesh Mesh;
    // Faces name vertices by their place in the file, counted from 1. Face records do not take a
    // number.
    int Next = 1;
    ReadVertices(true, [&](const TVertex& V) {
      if (V.Flags & VertexPolyfaceVertex) {
        Mesh.AddVertex(Next++, V.At);
        return;
      }
      TPolyMeshFace* Face = Mesh.AddFace();
      for (int I = 0; I < 4; ++I) {
        // A negative number makes the edge from that corner invisible; the corner is still one.
        // Number 0 names no corner (a triangle's fourth).
        const int Corner = std::abs(V.Corners[I]);
        if (!V.HasCorner[I] || Corner == 0) continue;
        // The check sees only the vertices read so far, so a face that comes before its vertices
        // ends the import as well.
        if (!Mesh.Vertices().Contains(Corner)) Fail(Format("DXF: Polyface mesh face names no vertex %d", Corner));
        Face->Add(Corner);
      }
    });
    Mesh.Transform(AToWorld);
    auto Entity = std::make_unique<TGeoPGonlist>();
    Mesh.AssignTo(Entity->PolygonList());
    Add(std::move(Entity), AColour);
  }

  // A net of M by N vertices must fit in the file (each vertex takes lines of its own), so that
  // a damaged count cannot ask for a huge net.
  bool NetSize(int& AM, int& AN) {
    // Negative counts become 0, and through the references the caller's M and N change too. So
    // this must run before the net is defined.
    AM = std::max(AM, 0);
    AN = std::max(AN, 0);
    // The product is taken in 64 bits: 100000 by 100000 would overflow an int and could slip below
    // the limit.
    if (static_cast<long long>(AM) * AN > static_cast<long long>(FDXFFile.LineCount()))
      Fail(Format("DXF: Polygon mesh of %d x %d vertices does not fit in the file", AM, AN));
    return AM > 0 && AN > 0;
  }

  void ReadMesh(const TDXFColour& AColour, int M, int N, int AFlags) {
    const bool Sized = NetSize(M, N);
    auto Entity = std::make_unique<TGeoMesh>();
    TMesh& Net = Entity->Mesh();
    // N becomes the U direction and M the V direction, as N runs fastest in the file. The closing
    // steps below depend on this.
    Net.DefineSurface(N, M);
    long long K = 0;
    // An empty net gives 0, and the test against it in the handler then returns before the
    // division by N, which may be 0.
    const long long Size = static_cast<long long>(M) * N;
    ReadVertices(false, [&](const TVertex& V) {
      if (V.Flags & VertexNotMeshPoint) return;
      // Vertices beyond the net's M by N points have no place in it.
      if (K >= Size) return;
      TRPoint P(V.At);
      // For M = 3 and N = 4, vertex 5 (counted from 0) goes to U = 1, V = 1. Net points that the
      // file does not supply are not set here.
      Net.SetPoint(static_cast<int>(K % N), static_cast<int>(K / N), P);
      ++K;
    });
    // An empty net is dropped only here, as its vertices had to be read up to the SEQEND first.
    if (!Sized) {
      GlobalConsole->Writeln("DXF: Polygon mesh without vertices passed over");
      return;
    }
    // Closed in M: one more row in V repeats the first row, so the closure becomes part of the
    // points.
    if (AFlags & PolylineClosed) {
      Net.AddV();
      for (int I = 0; I < Net.NumU(); ++I) Net.SetPoint(I, Net.NumV() - 1, Net.PointAt(I, 0));
    }
    // This has to follow the closing in M: NumV now counts the added row, so the corner where both
    // closures meet is filled too. A 3 by 4 mesh closed both ways ends with 5 points in U and 4 in
    // V.
    if (AFlags & PolylineMeshClosedN) {
      Net.AddU();
      for (int J = 0; J < Net.NumV(); ++J) Net.SetPoint(Net.NumU() - 1, J, Net.PointAt(0, J));
    }
    Add(std::move(Entity), AColour);
  }

  // Here M and N are the size of the control net. It is filled like a plain mesh, N fastest, and
  // the surface is defined by these points and the curve type.
  void ReadSplineSurface(const TDXFColour& AColour, int M, int N, int ACurveType) {
    const bool Sized = NetSize(M, N);
    auto Entity = std::make_unique<TGeoBSurf>();
    TBSplineSurface& Surface = Entity->Surface();
    Surface.DefineSurface(N, M);
    if (ACurveType == 5) {
      Surface.SetOrderU(3);
      Surface.SetOrderV(3);
    } else if (ACurveType == 6) {
      Surface.SetOrderU(4);
      Surface.SetOrderV(4);
    } else if (ACurveType == 8) {
      Surface.SetKnotType(ktBezier);
    }
    long long K = 0;
    const long long Size = static_cast<long long>(M) * N;
    ReadVertices(false, [&](const TVertex& V) {
      // Computed surface points do not advance K. Counting them would shift the control points to
      // wrong places in the net.
      if (!(V.Flags & VertexSplineFrame) || K >= Size) return;
      TRPoint P(V.At);
      Surface.SetPoint(static_cast<int>(K % N), static_cast<int>(K / N), P);
      ++K;
    });
    if (!Sized) {
      GlobalConsole->Writeln("DXF: Polygon mesh without vertices passed over");
      return;
    }
    Add(std::move(Entity), AColour);
  }

  void ReadSpline() {
    TDXFColour Colour;
    TMVector Extrusion{0, 0, 1};
    double X = 0, Y = 0;
    int Degree = 3;
    std::vector<TMVector> Points;
    std::vector<double> Knots;
    bool TooMany = false;
    ReadPairs([&](int Code) {
      if (ColourPair(Code, Colour) || ExtrusionPair(Code, Extrusion)) return;
      if (Code == 10) X = FDXFFile.ReadFloat();
      else if (Code == 20) Y = FDXFFile.ReadFloat();
      else if (Code == 30) Points.push_back({X, Y, FDXFFile.ReadFloat()});
      else if (Code == 71) Degree = FDXFFile.ReadInteger();
      else if (Code == 40) {
        const double Knot = FDXFFile.ReadFloat();
        // Knots beyond the limit are read and dropped. The message appears once, at the first of
        // them.
        if (Knots.size() < MaxSplineKnots) Knots.push_back(Knot);
        else if (!TooMany) {
          TooMany = true;
          GlobalConsole->Writeln("Info: BSpline has too many points, polyline representation created");
        }
      }
    });
    const TMMatrix M = ObjectToWorld(Extrusion);
    for (TMVector& P : Points) P = TransformPoint(M, P);
    // The polyline joins the control points and does not sample the curve. It needs no order, so
    // this branch leaves before the degree is checked.
    if (TooMany) {
      Add(PolylineEntity(Points), Colour);
      return;
    }
    if (Degree < 1 || Degree > MaxSplineDegree) Fail(Format("DXF: SPLINE of degree %d cannot be read", Degree));
    auto Entity = std::make_unique<TGeoBSpline>();
    TBSpline& Curve = Entity->BSpline();
    // The kernel counts by order: degree 3 becomes order 4, and the highest degree accepted, 25,
    // becomes order 26.
    Curve.SetOrder(Degree + 1);
    // Non-uniform, because the knots come from the file and are not derived from the points.
    Curve.SetKnotType(ktNonUniform);
    for (const TMVector& P : Points) Curve.Add(P);
    Curve.SetKnots(Knots);
    Add(std::move(Entity), Colour);
  }

  void ReadFace() {
    TMVector P[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    ReadPairs([&](int Code) {
      for (int I = 0; I < 4; ++I)
        if (PointPair(Code, 10 + I, P[I])) return;
    });
    // A triangle repeats a corner as its fourth: the third by the usual rule, the first as the
    // export here writes it.
    const auto Same = [](const TMVector& A, const TMVector& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; };
    // The comparison is exact: a fourth corner that differs in the last digit still makes a quad.
    const bool Quad = !Same(P[3], P[2]) && !Same(P[3], P[0]);
    FCurrentGroup->AddPolygon(Quad ? MakeQuad(P[0], P[1], P[2], P[3]) : MakeTriangle(P[0], P[1], P[2]));
  }

  // Points are gathered in the current group and come out together as one point list entity.
  void ReadPoint() {
    TMVector P{0, 0, 0};
    ReadPairs([&](int Code) { PointPair(Code, 10, P); });
    FCurrentGroup->AddPoint(P);
  }

  void ReadInsert() {
    std::string Name;
    TMVector At{0, 0, 0}, Scale{1, 1, 1}, Extrusion{0, 0, 1};
    double Rotation = 0;
    ReadPairs([&](int Code) {
      if (PointPair(Code, 10, At) || ExtrusionPair(Code, Extrusion)) return;
      if (Code == 2) Name = BlockName(FDXFFile.ReadString());
      else if (Code == 41) Scale.X = FDXFFile.ReadFloat();
      else if (Code == 42) Scale.Y = FDXFFile.ReadFloat();
      else if (Code == 43) Scale.Z = FDXFFile.ReadFloat();
      else if (Code == 50) Rotation = FDXFFile.ReadFloat();
    });
    // A rotation that is no number would spread through the matrix into each copied point.
    if (!std::isfinite(Rotation)) Fail("DXF: INSERT rotation is no number");
    // Blocks are found only once their reading has begun, so inside a block an INSERT of a later
    // one counts as unresolved. That also keeps two blocks from inserting each other without end.
    TImportDXFGroup* Block = GroupByName(Name);
    // A block that inserts itself while it is being read has no finished geometry to copy.
    if (Block == nullptr || Block == FCurrentGroup) {
      GlobalConsole->Writeln("Link to Block " + Name + " unresolved, unable to import");
      return;
    }
    // Counted before copying, so that the limit stops the work and not just its result. If block A
    // has 10 lines and block B inserts A three times, B weighs 30; 100 insertions of B then add
    // 3000 to the 30 already counted.
    FCopies += Block->Weight;
    if (FCopies > MaxDXFInsertCopies)
      Fail(Format("DXF: Insertion of Block %s stopped after more than %d entity copies", Name, MaxDXFInsertCopies));
    std::unique_ptr<TGeometry> Copy = Block->ExtractGeometry(InsertMatrix(At, Scale, Rotation, Block->Base, ObjectToWorld(Extrusion)));
    // The copy brings its block's full weight along. Counted as one, nested blocks would hide
    // their growth from the limit.
    if (Copy) FCurrentGroup->AddGeometry(std::move(Copy), Block->Weight);
  }

  // Case does not matter, and of two blocks with the same name the one read first is found.
  TImportDXFGroup* GroupByName(const std::string& AName) {
    for (const std::unique_ptr<TImportDXFGroup>& Group : FGroups)
      if (SameText(Group->Name, AName)) return Group.get();
    return nullptr;
  }

  void ReadBlocks() {
    // A file without blocks is no error; an INSERT in it is then reported as unresolved.
    if (!FDXFFile.FindBlockSection()) return;
    GlobalConsole->Writeln("DXF: Reading BLOCK entities...");
    while (!FDXFFile.EndOfSection())
      if (FDXFFile.ReadEntity() == dxfBlock) ReadBlock();
  }

  void ReadBlock() {
    // The group joins the list before it is read, so a block inserting itself is found and
    // recognised as the current group. It lives on the heap, so pointers to it stay valid when the
    // list grows.
    TImportDXFGroup& Group = *FGroups.emplace_back(std::make_unique<TImportDXFGroup>(nullptr));
    FCurrentGroup = &Group;
    // Points the import back at the main group on every way out, an exception included. Otherwise
    // later entities would land in this block and not in the document.
    struct TRestore {
      TImportDXF& Import;
      ~TRestore() { Import.FCurrentGroup = &Import.FMainGroup; }
    } Restore{*this};
    bool Named = false, InEntities = false;
    while (!FDXFFile.EndOfBlock()) {
      if (!FDXFFile.ReadPair()) break;
      // Only the first group 2 names the block.
      if (FDXFFile.Code() == 2 && !Named) {
        Group.Name = BlockName(FDXFFile.ReadString());
        Named = true;
      } else if (FDXFFile.Code() == 0) {
        InEntities = true;
        // The pair that names the entity is already read at this point, so its kind is asked for
        // with GetEntity; ReadEntity would move on to the next one.
        Dispatch(FDXFFile.GetEntity());
      } else if (!InEntities) {
        // Only the block's own header gives the base point. After the first entity, leftover pairs
        // of kinds without a reader also pass through this loop, and their group 10 must not move
        // the base.
        PointPair(FDXFFile.Code(), 10, Group.Base);
      }
    }
    GlobalConsole->Writeln("DXF: Imported Block " + Group.Name);
  }

  TGeometryList& FDocument;
  TDXFFile FDXFFile;
  TDXFLayers FLayers;
  std::vector<std::unique_ptr<TImportDXFGroup>> FGroups;
  TImportDXFGroup FMainGroup;
  TImportDXFGroup* FCurrentGroup;
  // The running total over the whole import, insertions inside blocks included.
  long long FCopies = 0;
};

} // namespace

void ImportDXF(const std::string& AFileName, TGeometryList& AGeometry) {
  TImportUpdate Close(AGeometry);
  TImportDXF Import(AGeometry);
  Import.ImportDxf(AFileName);
  // Reached only when the whole file was read; an error in ImportDxf leaves before it.
  Close.CommitSomething("DXF import");
}

} // namespace hulvane
