/*
 * Turns parametric surfaces into curves, meshes and triangles, and stores the point grid that
 * serves as the common mesh form. The TSurface routines choose sample parameters, evaluate Fuv at
 * them and build their result from the values, while an object that is exactly a TMesh hands out
 * its own points instead. Triangles are made in one place, from a plain mesh, so other surfaces
 * are first sampled into one. TMesh keeps pointers in FList with U running fastest, makes points
 * only when they are asked for and takes their memory from blocks. Coordinates keeps a flat copy
 * of the grid for evaluation, so code that changes points must go through GetIPoint or call
 * PointsChanged.
 */
#include "kernel/Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <istream>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// The point that a lazily created entry would be.
const TRPoint& DefaultPoint() {
  // One shared constant object, so reading a point that was never made costs nothing and leaves
  // the mesh unchanged.
  static const TRPoint Point;
  return Point;
}

// A count field: a whole number from 0 up.
bool ReadCount(const std::string& Line, int& Value) {
  const std::string Text = BlockFieldValue(Line);
  if (!IsIntegerString(Text)) return false;
  const double D = TextToFloat(Text);
  // The range is checked on the double, before the conversion to int could overflow: 3000000000 is
  // refused. Value is not touched when the field is refused.
  if (!(D >= 0) || D > std::numeric_limits<int>::max()) return false;
  Value = static_cast<int>(std::lround(D));
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLineSurfaceIntersections

TLineSurfaceIntersection* TLineSurfaceIntersections::GetIntersection(int Index) const {
  // First and Last rely on this check for an empty list, where they ask for the indices 0 and -1.
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[static_cast<size_t>(Index)].get();
}

TLineSurfaceIntersection* TLineSurfaceIntersections::First() const { return GetIntersection(0); }

TLineSurfaceIntersection* TLineSurfaceIntersections::Last() const { return GetIntersection(Count() - 1); }

TLineSurfaceIntersection* TLineSurfaceIntersections::Add(std::unique_ptr<TLineSurfaceIntersection> AIntersection) {
  if (!AIntersection) return nullptr;
  // The list owns the entry. The pointer returned stays valid while the list grows, because only
  // the owning pointers move, and ends with the entry's deletion.
  FList.push_back(std::move(AIntersection));
  return FList.back().get();
}

void TLineSurfaceIntersections::Add(const TLineSurfaceIntersections& AIntersections) {
  // Appending while iterating over the same vector would invalidate the iterators, so the original
  // count is fixed first and entries are reached by index. The result is the list followed by
  // copies of itself.
  if (&AIntersections == this) {
    const int N = Count();
    for (int i = 0; i < N; ++i) {
      auto Copy = std::make_unique<TLineSurfaceIntersection>();
      const TLineSurfaceIntersection& S = *FList[static_cast<size_t>(i)];
      Copy->U = S.U, Copy->V = S.V, Copy->T = S.T, Copy->Position = S.Position, Copy->Surface = S.Surface;
      FList.push_back(std::move(Copy));
    }
    return;
  }
  for (const auto& S : AIntersections.FList) {
    auto Copy = std::make_unique<TLineSurfaceIntersection>();
    Copy->U = S->U, Copy->V = S->V, Copy->T = S->T, Copy->Position = S->Position, Copy->Surface = S->Surface;
    FList.push_back(std::move(Copy));
  }
}

void TLineSurfaceIntersections::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

void TLineSurfaceIntersections::DeleteDuplicates(double ATolerance) {
  if (Count() < 2) return;
  // Runs from the end so that a deletion does not shift the entries still to be tested, and the
  // earliest of a group survives. Only positions are compared. Closeness can chain: if B is near A
  // and C is near B, C goes because of B and then B because of A, even when C is not near A.
  for (int b = Count() - 1; b >= 0; --b)
    for (int a = 0; a < b; ++a)
      if (VectorsEqual(FList[static_cast<size_t>(b)]->Position, FList[static_cast<size_t>(a)]->Position, ATolerance)) {
        Delete(b);
        break;
      }
}

void TLineSurfaceIntersections::SortT() {
  // Entries with equal T may come out in either order, since the sort is not stable. T must not be
  // NaN, as the comparison would no longer be a valid ordering.
  std::sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) { return A->T < B->T; });
}

// ---------------------------------------------------------------------------------------------
// TSurface

TSurface::~TSurface() = default;

int TSurface::ISegments() const { return std::max({FISegments, USegments(), VSegments()}); }

// The base surface evaluates to the origin everywhere; a descendant has to supply its own Fuv for
// the sampling routines to give a shape.
TMVector TSurface::Fuv(double, double) { return ZeroVector; }

TSurfaceDerivatives TSurface::Derivatives(double U, double V) {
  TSurfaceDerivatives Result;
  // Only the position is filled in here. The other members keep the values that a new
  // TSurfaceDerivatives has.
  Result.Q = Fuv(U, V);
  return Result;
}

void TSurface::Digitisation(TDigitisationQuality Option, int GroupCount, int& UDensity, int& VDensity) {
  if (GroupCount == 1) {
    switch (Option) {
    case sdoDefault:
      UDensity = USegments();
      VDensity = VSegments();
      return;
    case sdoLow: UDensity = VDensity = 8; return;
    case sdoMedium:
    case sdoRender:
    case sdoCurvature:
    case sdoContours: UDensity = VDensity = 16; return;
    case sdoHigh:
    case sdoContoursHigh:
    case sdoHydrostatics: UDensity = VDensity = 32; return;
    case sdoMeshing: UDensity = VDensity = 64; return;
    }
    UDensity = USegments();
    VDensity = VSegments();
    return;
  }
  // In a group each surface gets fewer samples as the group grows: the factor is 3 up to 75
  // surfaces, 2 up to 150 and 1 beyond. At sdoHigh a surface in a group of 100 gets 18 divisions,
  // in a group of 200 it gets 9, and alone it would get 32. Meshing stays at 64 whatever the
  // group.
  const int f = GroupCount > 150 ? 1 : GroupCount > 75 ? 2 : 3;
  switch (Option) {
  case sdoLow: UDensity = VDensity = 3 * f; return;
  case sdoHigh:
  case sdoContoursHigh:
  case sdoHydrostatics: UDensity = VDensity = 9 * f; return;
  case sdoMeshing: UDensity = VDensity = 64; return;
  default: UDensity = VDensity = 6 * f; return;
  }
}

void TSurface::Digitisation(int UDensity, int VDensity, TDigitisationParameters& UParameters,
                            TDigitisationParameters& VParameters) {
  // Emptied before the checks, so a refused density leaves no parameters from an earlier call.
  UParameters.clear();
  VParameters.clear();
  // A density of 0 would divide by zero below; negative ones make no sense.
  if (UDensity < 1 || VDensity < 1) throw Exception("TSurface.Digitisation - The sampling density must be at least 1");
  // The samples form a mesh of (UDensity + 1) x (VDensity + 1) points, which a mesh must hold;
  // beyond that the parameter counts would overflow and their loops never end.
  if ((static_cast<long long>(UDensity) + 1) * (static_cast<long long>(VDensity) + 1) > std::numeric_limits<int>::max())
    throw Exception("TSurface.Digitisation - The sampling density is too large");
  const double U0 = MinU(), U1 = MaxU(), V0 = MinV(), V1 = MaxV();
  UParameters.reserve(static_cast<size_t>(UDensity) + 1);
  VParameters.reserve(static_cast<size_t>(VDensity) + 1);
  // A density counts intervals, so there is one parameter more than the density and both ends of
  // the range are included. The range 0 to 1 with density 4 gives 0, 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i <= UDensity; ++i) UParameters.push_back(U0 + (U1 - U0) * i / UDensity);
  for (int i = 0; i <= VDensity; ++i) VParameters.push_back(V0 + (V1 - V0) * i / VDensity);
}

void TSurface::Digitisation(TDigitisationQuality Option, int GroupCount, TDigitisationParameters& UParameters,
                            TDigitisationParameters& VParameters) {
  int UDensity = 0, VDensity = 0;
  Digitisation(Option, GroupCount, UDensity, VDensity);
  Digitisation(UDensity, VDensity, UParameters, VParameters);
}

void TSurface::Draw(IGraphics& View) {
  // Segment counts below 1 draw the edges only instead of dividing by zero.
  std::vector<TMVector> Points;
  // The first loop draws the curves of constant U and the second those of constant V. USegments
  // and VSegments set how many curves there are, while ISegments sets how finely each one is
  // followed.
  const int UCount = std::max(1, USegments());
  for (int i = 0; i <= UCount; ++i) {
    const double u = MinU() + (MaxU() - MinU()) * i / UCount;
    const int ICount = std::max(1, ISegments());
    Points.clear();
    for (int k = 0; k <= ICount; ++k) Points.push_back(Fuv(u, MinV() + (MaxV() - MinV()) * k / ICount));
    DrawPointStrip(View, Points);
  }
  const int VCount = std::max(1, VSegments());
  for (int j = 0; j <= VCount; ++j) {
    const double v = MinV() + (MaxV() - MinV()) * j / VCount;
    const int ICount = std::max(1, ISegments());
    Points.clear();
    for (int k = 0; k <= ICount; ++k) Points.push_back(Fuv(MinU() + (MaxU() - MinU()) * k / ICount, v));
    DrawPointStrip(View, Points);
  }
}

void TSurface::DrawPolygon(IGraphics&) {}

std::unique_ptr<TMesh> TSurface::SurfaceMesh() { return SurfaceMesh(USegments(), VSegments()); }

std::unique_ptr<TMesh> TSurface::SurfaceMesh(TDigitisationQuality Quality, int GroupCount) {
  int UDensity = 0, VDensity = 0;
  Digitisation(Quality, GroupCount, UDensity, VDensity);
  return SurfaceMesh(UDensity, VDensity);
}

std::unique_ptr<TMesh> TSurface::SurfaceMesh(int UDensity, int VDensity) {
  // A plain mesh is copied point for point and the densities are ignored. The cast is valid
  // because IsPlainMesh has established the exact class; the casts in the routines below rest on
  // the same test.
  if (IsPlainMesh()) return static_cast<const TMesh*>(this)->Copy();
  TDigitisationParameters U, V;
  Digitisation(UDensity, VDensity, U, V);
  auto Result = std::make_unique<TMesh>(static_cast<int>(U.size()), static_cast<int>(V.size()));
  for (size_t i = 0; i < U.size(); ++i)
    for (size_t j = 0; j < V.size(); ++j) {
      const TMVector P = Fuv(U[i], V[j]);
      Result->GetPoint(static_cast<int>(i), static_cast<int>(j))->XYZ(P.X, P.Y, P.Z);
    }
  return Result;
}

void TSurface::SurfaceMesh(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount) {
  if (IsPlainMesh()) {
    const TMesh& Mesh = static_cast<const TMesh&>(*this);
    // Lines of constant U come first, then those of constant V, and the sampled branch keeps the
    // same order. A mesh of 3 x 4 points adds 7 polylines.
    for (int I = 0; I < Mesh.NumU(); ++I) APolylineList.Add(Mesh.Polyline(ttU, I));
    for (int J = 0; J < Mesh.NumV(); ++J) APolylineList.Add(Mesh.Polyline(ttV, J));
    return;
  }
  TDigitisationParameters U, V;
  Digitisation(Quality, GroupCount, U, V);
  for (const double u : U) {
    auto Line = std::make_unique<TPolyline>();
    for (const double v : V) Line->Add(Fuv(u, v));
    APolylineList.Add(std::move(Line));
  }
  for (const double v : V) {
    auto Line = std::make_unique<TPolyline>();
    for (const double u : U) Line->Add(Fuv(u, v));
    APolylineList.Add(std::move(Line));
  }
}

void TSurface::Outline(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount) {
  if (IsPlainMesh()) {
    const TMesh& Mesh = static_cast<const TMesh&>(*this);
    // The order here is U min, V min, U max, V max, whereas the sampled branch below gives U min,
    // U max, V min, V max. Each edge runs in the direction of rising parameter, so the four do not
    // form a loop head to tail.
    for (const TSurfaceEdge Edge : {seUMin, seVMin, seUMax, seVMax}) APolylineList.Add(Mesh.ExtractEdge(Edge));
    return;
  }
  TDigitisationParameters U, V;
  Digitisation(Quality, GroupCount, U, V);
  const double U0 = MinU(), U1 = MaxU(), V0 = MinV(), V1 = MaxV();
  auto Along = [&](bool AlongV, double Fixed) {
    auto Line = std::make_unique<TPolyline>();
    for (const double t : AlongV ? V : U) Line->Add(AlongV ? Fuv(Fixed, t) : Fuv(t, Fixed));
    APolylineList.Add(std::move(Line));
  };
  Along(true, U0);
  Along(true, U1);
  Along(false, V0);
  Along(false, V1);
}

std::unique_ptr<TPolygonList> TSurface::Polygons() {
  // Other surfaces are sampled with the stored segment counts. The mesh made from them is a plain
  // TMesh, so its own Polygons call takes the branch below and the calls end there.
  if (!IsPlainMesh()) return Polygons(FUSegments, FVSegments);
  const TMesh& Mesh = static_cast<const TMesh&>(*this);
  auto Result = std::make_unique<TPolygonList>();
  auto AddTriangle = [&](const TRPoint& A, const TRPoint& B, const TRPoint& C) {
    // Where an edge of the grid collapses to a point, two corners coincide and the triangle has no
    // area, so it is left out. The list can therefore hold fewer than two triangles per cell.
    if (PointsEqual(A, B, 1e-9) || PointsEqual(B, C, 1e-9) || PointsEqual(A, C, 1e-9)) return;
    Result->Add(MakeTriangle(A, B, C));
  };
  for (int I = 0; I + 1 < Mesh.NumU(); ++I)
    for (int J = 0; J + 1 < Mesh.NumV(); ++J) {
      // Both triangles share the diagonal from (I + 1, J) to (I, J + 1) and go round in the same
      // sense, so their normals agree across a flat cell.
      AddTriangle(Mesh.PointAt(I, J), Mesh.PointAt(I + 1, J), Mesh.PointAt(I, J + 1));
      AddTriangle(Mesh.PointAt(I, J + 1), Mesh.PointAt(I + 1, J), Mesh.PointAt(I + 1, J + 1));
    }
  return Result;
}

std::unique_ptr<TPolygonList> TSurface::Polygons(TDigitisationQuality Quality, int GroupCount) {
  if (IsPlainMesh()) return Polygons();
  std::unique_ptr<TMesh> Mesh = SurfaceMesh(Quality, GroupCount);
  // Rounding comes before the triangles are made, so points that meet after rounding are seen as
  // equal and their triangles are dropped.
  if (Quality == sdoHydrostatics) RoundMeshCoordinates(*Mesh);
  return Mesh->Polygons();
}

std::unique_ptr<TPolygonList> TSurface::Polygons(int UDensity, int VDensity) {
  if (IsPlainMesh()) return Polygons();
  return SurfaceMesh(UDensity, VDensity)->Polygons();
}

TMaxMin TSurface::Size() const {
  TMaxMin Box;
  Box.Clear();
  return Box;
}

void TSurface::DrawNormal(IGraphics& View, double ALength) {
  const TSurfaceDerivatives D = Derivatives((MinU() + MaxU()) / 2, (MinV() + MaxV()) / 2);
  View.Vector(D.Q, CrossProduct(D.Qv, D.Qu), ALength, true); // Qu x Qv
}

// Compares the class record itself, so a descendant of TMesh answers false and is sampled through
// Fuv instead of being read as its raw points.
bool TSurface::IsPlainMesh() const { return &ClassType() == &TMesh::ClassInfo; }

// ---------------------------------------------------------------------------------------------
// TMesh: points

TMesh::TMesh(int ANumU, int ANumV) { TMesh::DefineSurface(ANumU, ANumV); }

TMesh::~TMesh() = default;

TRPoint* TMesh::NewPoint() {
  if (FBlockUsed == FBlockSize) {
    // The rest of the grid in blocks, so that a net filled point by point costs a block per dozen
    // points, not an allocation per point; a grid whose counts are only claimed (most points never
    // made) is not made whole up front. A block stays under a kilobyte: the allocator answers a
    // larger request by first merging every small block freed since the last such request, and
    // building a surface frees thousands of small blocks between two nets.
    constexpr size_t MaxAhead = std::max<size_t>(1, 960 / sizeof(TRPoint));
    // The grid size minus the points already listed is what can still be needed. Once the list
    // covers the grid, as in AddU and AddV, this is 0 and the clamp below makes blocks of one
    // point.
    const size_t Grid = static_cast<size_t>(std::max(FNumU, 0)) * static_cast<size_t>(std::max(FNumV, 0));
    const size_t Missing = Grid > FList.size() ? Grid - FList.size() : 0;
    FBlockSize = std::clamp<size_t>(Missing, 1, MaxAhead);
    FBlockUsed = 0;
    FPointBlocks.push_back(std::make_unique<TRPoint[]>(FBlockSize));
  }
  // Blocks are not resized, so the address of a point stays valid until its block is freed. The
  // caller has to put the pointer into FList, which does not own it.
  return &FPointBlocks.back()[FBlockUsed++];
}

void TMesh::FreePoints() {
  // Ends the life of every point, so pointers obtained earlier from GetPoint are invalid
  // afterwards. The counts FNumU and FNumV stay as they are.
  FList.clear();
  FPointBlocks.clear();
  FBlockUsed = FBlockSize = 0;
}

void TMesh::DefineSurface(int ANumU, int ANumV) {
  if (ANumU < 0 || ANumV < 0) throw Exception("TMesh.DefineSurface - The point counts must not be negative");
  if (static_cast<long long>(ANumU) * ANumV > std::numeric_limits<int>::max())
    throw Exception("TMesh.DefineSurface - The mesh has too many points");
  // Only the counts change; points already made stay in the list at their old index. A new FNumU
  // thus gives them other places in the grid: going from 3 to 4, list index 3 turns from (0, 1)
  // into (3, 0).
  FNumU = ANumU;
  FNumV = ANumV;
  PointsChanged();
}

int TMesh::GridIndex(int I, int J) const {
  const long long Index = static_cast<long long>(I) + static_cast<long long>(J) * FNumU;
  if (Index < 0) ListIndexError(Index);
  if (I < 0 || I >= FNumU || J < 0 || J >= FNumV)
    throw Exception(Format("TMesh.GetPoint - Point (%d, %d) lies outside the mesh of %d x %d points", I, J, FNumU, FNumV));
  return static_cast<int>(Index);
}

TRPoint* TMesh::GetIPoint(int Index) {
  // The list can be longer than the grid after a smaller DefineSurface, and those points can still
  // be reached by index.
  const long long Limit = std::max<long long>(static_cast<long long>(FNumU) * FNumV, Count());
  if (Index < 0 || Index >= Limit) ListIndexError(Index);
  if (static_cast<size_t>(Index) >= FList.capacity()) {
    // Room for up to as many points as NewPoint makes at once (and at least a doubling), so that a
    // net filled point by point does not reallocate its list every few rows.
    const size_t Ahead = std::max<size_t>(FList.size() + 4096, 2 * FList.capacity());
    FList.reserve(std::max(static_cast<size_t>(Index) + 1, std::min(static_cast<size_t>(Limit), Ahead)));
  }
  while (Count() <= Index) FList.push_back(NewPoint());
  // The caller may write the point: it is copied again before the next evaluation (all of them once
  // many were handed out, so that a walk over the whole net costs one copy, not a list).
  const size_t MaxHandedOut = FList.size() / 8 + 16;
  if (FHandedOut.size() < MaxHandedOut) {
    if (FHandedOut.empty()) FHandedOut.reserve(MaxHandedOut); // grown once, not step by step
    FHandedOut.push_back(Index);
  } else {
    PointsChanged();
  }
  return FList[static_cast<size_t>(Index)];
}

TRPoint* TMesh::GetPoint(int I, int J) { return GetIPoint(GridIndex(I, J)); }

void TMesh::SetPoint(int I, int J, const TRPoint& Point) { GetPoint(I, J)->Assign(Point); }

const TRPoint& TMesh::PointAt(int I, int J) const {
  const int Index = GridIndex(I, J);
  // Reads without creating: a place whose point was not made yet gives the default point. This is
  // what allows const methods to walk a grid that is only partly filled.
  return Index < Count() ? *FList[static_cast<size_t>(Index)] : DefaultPoint();
}

TMVector TMesh::VectorAt(int I, int J) const { return PointToVector(PointAt(I, J)); }

const double* TMesh::Coordinates() {
  // The list size belongs to the key because points made since the last copy also have to be
  // picked up. Any difference in the key leads to a full copy.
  const TCoordinatesKey Key{FPointsRevision, FNumU, FNumV, FList.size()};
  const size_t Total = static_cast<size_t>(FNumU) * static_cast<size_t>(FNumV);
  if (FCoordinatesKey == Key) {
    for (const int Index : FHandedOut) {
      const auto k = static_cast<size_t>(Index);
      if (k >= Total) continue; // beyond the grid: not evaluated
      // With the key unchanged, only points handed out since the last call can have new values, so
      // only those are copied. The coordinates of (I, J) start at 3 * (I + J * FNumU), which is 21
      // for (1, 2) in a mesh with 3 points along U.
      FCoordinates[3 * k] = FList[k]->X;
      FCoordinates[3 * k + 1] = FList[k]->Y;
      FCoordinates[3 * k + 2] = FList[k]->Z;
    }
    // From here on a write through an older pointer is not noticed. Code that wants to change a
    // point after an evaluation must fetch it again or call PointsChanged.
    FHandedOut.clear();
    return FCoordinates.data();
  }
  FHandedOut.clear();
  FCoordinates.resize(3 * Total);
  for (size_t k = 0; k < Total; ++k) {
    const TRPoint& P = k < FList.size() ? *FList[k] : DefaultPoint();
    FCoordinates[3 * k] = P.X;
    FCoordinates[3 * k + 1] = P.Y;
    FCoordinates[3 * k + 2] = P.Z;
  }
  FCoordinatesKey = Key;
  return FCoordinates.data();
}

void TMesh::Materialise() {
  const size_t Total = static_cast<size_t>(FNumU) * static_cast<size_t>(FNumV);
  if (FList.size() < Total) FList.reserve(Total);
  while (FList.size() < Total) FList.push_back(NewPoint());
  PointsChanged();
}

void TMesh::Rebuild(int ANumU, int ANumV, const std::vector<std::unique_ptr<TRPoint>>& Values) {
  // Works in place (not through Clear) so that a descendant keeps what Clear would reset.
  FreePoints();
  FNumU = ANumU;
  FNumV = ANumV;
  Materialise();
  for (size_t k = 0; k < FList.size() && k < Values.size(); ++k)
    if (Values[k]) FList[k]->Assign(*Values[k]);
  PointsChanged();
}

void TMesh::Clear() {
  // The counts remain, so a cleared mesh keeps its grid size and reads as default points until new
  // ones are made.
  FreePoints();
  PointsChanged();
}

std::unique_ptr<TMesh> TMesh::Copy() const {
  auto Result = std::make_unique<TMesh>(0, 0);
  Result->Assign(*this);
  return Result;
}

void TMesh::Assign(const TMesh& AMesh) {
  if (&AMesh == this) return;
  Clear();
  FNumU = AMesh.FNumU;
  FNumV = AMesh.FNumV;
  // The whole grid first, then the values: the points and their order are those that setting
  // them one by one makes, without a list that grows and hands out point by point.
  Materialise();
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < FNumU; ++I)
      FList[static_cast<size_t>(I) + static_cast<size_t>(J) * static_cast<size_t>(FNumU)]->Assign(AMesh.PointAt(I, J));
  PointsChanged();
}

void TMesh::AssignTaking(TMesh& AMesh) {
  if (&AMesh == this) return;
  Clear();
  FNumU = AMesh.FNumU;
  FNumV = AMesh.FNumV;
  const size_t Total = FNumU > 0 && FNumV > 0 ? static_cast<size_t>(FNumU) * static_cast<size_t>(FNumV) : 0;
  FList = std::move(AMesh.FList);
  FPointBlocks = std::move(AMesh.FPointBlocks);
  // The fill level belongs to the last block and has to move with it, so that NewPoint carries on
  // in the unused rest of that block.
  FBlockUsed = AMesh.FBlockUsed;
  FBlockSize = AMesh.FBlockSize;
  // Puts the source into a defined empty state. With its old block counters it would try to hand
  // out points from a block that now belongs to this mesh. Its counts stay, so it reads as a grid
  // of default points.
  AMesh.FreePoints();
  AMesh.PointsChanged();
  // Assign makes exactly the grid's points, new ones (no name, not selected) with the values of
  // the source's, or of a point not created yet.
  if (FList.size() > Total) FList.resize(Total);
  for (auto& P : FList) {
    P->Name.clear();
    P->Selected = false;
  }
  while (FList.size() < Total) {
    FList.push_back(NewPoint());
    FList.back()->Assign(DefaultPoint());
  }
  PointsChanged();
}

void TMesh::Transform(const TMMatrix& AMatrix) {
  for (auto& P : FList) P->Transform(AMatrix);
  PointsChanged();
}

void TMesh::Transform(const TTransformationFunction& AFunction) {
  for (auto& P : FList) P->Transform(AFunction);
  PointsChanged();
}

TMaxMin TMesh::Size() const {
  TMaxMin Box;
  Box.Clear();
  if (FNumV == 0) return Box; // no points, however many rows of none
  for (int I = 0; I < FNumU; ++I)
    for (int J = 0; J < FNumV; ++J) Box.Add(PointAt(I, J));
  return Box;
}

// ---------------------------------------------------------------------------------------------
// TMesh: text block

void TMesh::WriteDataToFile(std::ostream& F) const {
  F << "NumU=" << FNumU << '\n';
  F << "NumV=" << FNumV << '\n';
  if (FNumV == 0) return; // no points, however many rows of none
  for (int I = 0; I < FNumU; ++I)
    for (int J = 0; J < FNumV; ++J) {
      const TRPoint& P = PointAt(I, J);
      F << FormatWithDecimalPoint("%13.6f %13.6f %13.6f %10.3f", P.X, P.Y, P.Z, P.R) << '\n';
    }
}

void TMesh::ReadDataFromFile(std::istream& F) {
  int ANumU = 0, ANumV = 0;
  if (!ReadCount(ReadBlockLine(F), ANumU)) throw EReadError("Error in field Mesh.NumU");
  if (!ReadCount(ReadBlockLine(F), ANumV)) throw EReadError("Error in field Mesh.NumV");
  if (static_cast<long long>(ANumU) * ANumV > std::numeric_limits<int>::max())
    throw EReadError("Error in field Mesh.NumV");
  // The points are read before any is made: the counts are only claims, and the grid index of a
  // point far along V would otherwise create every point up to it. A block with a count of 0
  // holds no points whatever the other count says; it is read as the empty mesh, so that nothing
  // sized by a count (rows, knot vectors) is made for points that do not exist.
  const long long Total = static_cast<long long>(ANumU) * ANumV;
  if (Total == 0) ANumU = ANumV = 0;
  std::vector<std::array<double, 4>> Read;
  TBlockNumberReader Reader(F, "Mesh.ReadDataFromFile");
  for (long long K = 0; K < Total; ++K) {
    // Row K belongs to (K / NumV, K % NumV): in a block of 3 x 4 points, row 5 is (1, 1). The
    // division cannot meet a NumV of 0, because Total is 0 then and the loop does not run.
    const int I = static_cast<int>(K / ANumV), J = static_cast<int>(K % ANumV);
    // All four numbers first, so that a failing row leaves its point as it was.
    std::array<double, 4> XYZR;
    for (double& C : XYZR)
      if (!Reader.Next(C)) throw EReadError(Format("Mesh.ReadDataFromFile - Point (%d, %d) is missing", I, J));
    Reader.SkipRestOfLine();
    Read.push_back(XYZR);
  }
  // The mesh is changed only from here on, when all rows have been read. A missing or unreadable
  // number throws earlier and leaves the mesh as it was.
  FNumU = ANumU;
  FNumV = ANumV;
  for (long long K = 0; K < Total; ++K) {
    const std::array<double, 4>& XYZR = Read[static_cast<size_t>(K)];
    TRPoint* P = GetPoint(static_cast<int>(K / ANumV), static_cast<int>(K % ANumV));
    P->XYZ(XYZR[0], XYZR[1], XYZR[2]);
    P->R = XYZR[3];
  }
}

void TMesh::SaveToFile(const std::string& FileName) const {
  std::ofstream F(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw Exception("Cannot create file \"" + FileName + "\"");
  F << '[' << ClassName() << "]\n";
  WriteDataToFile(F);
  // Output is buffered, so a failed write may show only on flushing; the stream is therefore
  // tested after it.
  F.flush();
  if (!F) throw Exception("Error writing file \"" + FileName + "\"");
}

// ---------------------------------------------------------------------------------------------
// TMesh: drawing

void TMesh::Draw(IGraphics& View) {
  // Each line starts with PointAt at index 0 of the other direction, which would throw if that
  // direction had no points.
  if (FNumU == 0 || FNumV == 0) return;
  for (int I = 0; I < FNumU; ++I) {
    View.LineStart(PointAt(I, 0));
    for (int J = 1; J < FNumV; ++J) View.LineNext(PointAt(I, J));
    View.LineFinish();
  }
  for (int J = 0; J < FNumV; ++J) {
    View.LineStart(PointAt(0, J));
    for (int I = 1; I < FNumU; ++I) View.LineNext(PointAt(I, J));
    View.LineFinish();
  }
}

// ---------------------------------------------------------------------------------------------
// TMesh: rows

void TMesh::AddU() {
  // All points of the grid must exist first, because the loop below takes them from the list by
  // index.
  Materialise();
  std::vector<TRPoint*> Grid;
  Grid.reserve(static_cast<size_t>(FNumU + 1) * static_cast<size_t>(FNumV));
  for (int J = 0; J < FNumV; ++J) {
    for (int I = 0; I < FNumU; ++I) Grid.push_back(FList[static_cast<size_t>(I + J * FNumU)]);
    // U runs fastest, so every row of the list needs its own new point at the end: p0 p1 p2 p3 in
    // a 2 x 2 mesh becomes p0 p1 n p2 p3 n. Only pointers are rearranged, so the existing points
    // keep their addresses.
    Grid.push_back(NewPoint());
  }
  // Points beyond the grid (left by a smaller DefineSurface) stay behind it.
  for (size_t k = static_cast<size_t>(FNumU) * static_cast<size_t>(FNumV); k < FList.size(); ++k)
    Grid.push_back(FList[k]);
  FList = std::move(Grid);
  ++FNumU;
  PointsChanged();
}

void TMesh::AddV() {
  Materialise();
  const size_t End = static_cast<size_t>(FNumU) * static_cast<size_t>(FNumV);
  std::vector<TRPoint*> Row;
  for (int I = 0; I < FNumU; ++I) Row.push_back(NewPoint());
  // A new V row is one unbroken run after the grid. It goes in at End and not at the end of the
  // list, where points left by a larger grid may follow.
  FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(End), Row.begin(), Row.end());
  ++FNumV;
  PointsChanged();
}

void TMesh::InsertU(int U, double T) {
  // A new row needs a neighbour on both sides, so U runs from 1 to FNumU - 1 and other values do
  // nothing. The new row takes the index U, and the rows from U on move up by one.
  if (U < 1 || U > FNumU - 1) return;
  const int NewU = FNumU + 1;
  std::vector<std::unique_ptr<TRPoint>> Values(static_cast<size_t>(NewU) * static_cast<size_t>(FNumV));
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < NewU; ++I) {
      std::unique_ptr<TRPoint>& Slot = Values[static_cast<size_t>(I + J * NewU)];
      if (I < U)
        Slot = PointAt(I, J).Copy();
      else if (I > U)
        Slot = PointAt(I - 1, J).Copy();
      else
        Slot = std::make_unique<TRPoint>(InterpolateVectors(VectorAt(U - 1, J), VectorAt(U, J), T));
    }
  Rebuild(NewU, FNumV, Values);
}

void TMesh::InsertV(int V, double T) {
  if (V < 1 || V > FNumV - 1) return;
  const int NewV = FNumV + 1;
  std::vector<std::unique_ptr<TRPoint>> Values(static_cast<size_t>(FNumU) * static_cast<size_t>(NewV));
  for (int J = 0; J < NewV; ++J)
    for (int I = 0; I < FNumU; ++I) {
      std::unique_ptr<TRPoint>& Slot = Values[static_cast<size_t>(I + J * FNumU)];
      if (J < V)
        Slot = PointAt(I, J).Copy();
      else if (J > V)
        Slot = PointAt(I, J - 1).Copy();
      else
        Slot = std::make_unique<TRPoint>(InterpolateVectors(VectorAt(I, V - 1), VectorAt(I, V), T));
    }
  Rebuild(FNumU, NewV, Values);
}

void TMesh::RemoveU(int U) {
  if (U < 0 || U > FNumU - 1) return;
  const int NewU = FNumU - 1;
  std::vector<std::unique_ptr<TRPoint>> Values(static_cast<size_t>(NewU) * static_cast<size_t>(FNumV));
  // Rows before U keep their index and later ones are taken from one further on. Removing U = 1
  // from four rows keeps the old rows 0, 2 and 3. The last remaining row can be removed too, which
  // leaves a count of 0.
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < NewU; ++I) Values[static_cast<size_t>(I + J * NewU)] = PointAt(I < U ? I : I + 1, J).Copy();
  Rebuild(NewU, FNumV, Values);
}

void TMesh::RemoveV(int V) {
  if (V < 0 || V > FNumV - 1) return;
  const int NewV = FNumV - 1;
  std::vector<std::unique_ptr<TRPoint>> Values(static_cast<size_t>(FNumU) * static_cast<size_t>(NewV));
  for (int J = 0; J < NewV; ++J)
    for (int I = 0; I < FNumU; ++I) Values[static_cast<size_t>(I + J * FNumU)] = PointAt(I, J < V ? J : J + 1).Copy();
  Rebuild(FNumU, NewV, Values);
}

void TMesh::FlipU() {
  std::vector<std::unique_ptr<TRPoint>> Old;
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < FNumU; ++I) Old.push_back(PointAt(I, J).Copy());
  // Works from copies because each write lands on a point whose old value is still needed for the
  // opposite row. Values are assigned to the points in place, so their addresses stay the same.
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < FNumU; ++I) GetPoint(FNumU - 1 - I, J)->Assign(*Old[static_cast<size_t>(I + J * FNumU)]);
}

void TMesh::FlipV() {
  std::vector<std::unique_ptr<TRPoint>> Old;
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < FNumU; ++I) Old.push_back(PointAt(I, J).Copy());
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < FNumU; ++I) GetPoint(I, FNumV - 1 - J)->Assign(*Old[static_cast<size_t>(I + J * FNumU)]);
}

void TMesh::FlipUV() {
  std::vector<std::unique_ptr<TRPoint>> Old;
  for (int J = 0; J < FNumV; ++J)
    for (int I = 0; I < FNumU; ++I) Old.push_back(PointAt(I, J).Copy());
  const int OldU = FNumU;
  // The counts must be exchanged before the writes, since GetPoint works out its index from them.
  // The copies are still in the old order and are read with OldU: in a 2 x 3 mesh the old (1, 0),
  // copy 1, goes to (0, 1), now list index 3.
  std::swap(FNumU, FNumV);
  for (int J = 0; J < FNumU; ++J)
    for (int I = 0; I < OldU; ++I) GetPoint(J, I)->Assign(*Old[static_cast<size_t>(I + J * OldU)]);
}

// ---------------------------------------------------------------------------------------------
// TMesh: normals, rows as polylines, selection

TMVector TMesh::GetNormal(int I, int J) const {
  const TMVector P = VectorAt(I, J);
  std::vector<TMVector> D;
  auto Towards = [&](int A, int B) {
    if (A >= 0 && A < FNumU && B >= 0 && B < FNumV) D.push_back(NormaliseVector(VectorSubtract(P, VectorAt(A, B))));
  };
  // The four neighbours are taken in order round the point, and those outside the grid are
  // skipped. Cross products of successive directions then turn the same way, which gives the
  // normal a consistent side.
  Towards(I - 1, J);
  Towards(I, J - 1);
  Towards(I + 1, J);
  Towards(I, J + 1);
  const size_t n = D.size();
  if (n < 2) return ZeroVector;
  // CrossProduct(A, B) is B x A.
  auto Cross = [](const TMVector& A, const TMVector& B) { return CrossProduct(B, A); };
  if (n == 2) {
    // At this corner the neighbours found are (I - 1, J) and (I, J + 1), the first and last of the
    // round. Going round, the last comes before the first, so the pair is exchanged to keep the
    // normal on the same side as at the other corners.
    if (J == 0 && I == FNumU - 1) return NormaliseVector(Cross(D[1], D[0]));
    return NormaliseVector(Cross(D[0], D[1]));
  }
  const TMVector C0 = Cross(D[n - 1], D[0]);
  TMVector Sum = C0;
  for (size_t k = 1; k < n; ++k) {
    TMVector Ck = Cross(D[k - 1], D[k]);
    // A cross product pointing more than 90 degrees away from the first is turned round, so that
    // the products add up and do not cancel where the mesh is folded.
    if (AngleBetweenVectors(Ck, C0) > std::numbers::pi / 2) Ck = VectorNegate(Ck);
    Sum = VectorAdd(Sum, Ck);
  }
  return NormaliseVector(Sum);
}

std::unique_ptr<TPolyline> TMesh::Polyline(TTType VU, int Index) const {
  auto Result = std::make_unique<TPolyline>();
  if (VU == ttU) {
    for (int J = 0; J < FNumV; ++J) Result->AddPoint(&PointAt(Index, J));
  } else if (VU == ttV) {
    for (int I = 0; I < FNumU; ++I) Result->AddPoint(&PointAt(I, Index));
  }
  return Result;
}

std::unique_ptr<TPolyline> TMesh::Polyline(TTType VU, int Index, double SpanningT) const {
  auto Result = std::make_unique<TPolyline>();
  if (VU == ttU) {
    for (int J = 0; J < FNumV; ++J)
      Result->Add(InterpolateVectors(VectorAt(Index, J), VectorAt(Index + 1, J), SpanningT));
  } else if (VU == ttV) {
    for (int I = 0; I < FNumU; ++I)
      Result->Add(InterpolateVectors(VectorAt(I, Index), VectorAt(I, Index + 1), SpanningT));
  }
  return Result;
}

std::unique_ptr<TPolyline> TMesh::ExtractEdge(TSurfaceEdge Edge) const {
  switch (Edge) {
  case seUMin: return Polyline(ttU, 0);
  case seVMin: return Polyline(ttV, 0);
  case seUMax: return Polyline(ttU, FNumU - 1);
  default: return Polyline(ttV, FNumV - 1);
  }
}

std::unique_ptr<TPolylineList> TMesh::Polylines() {
  auto Result = std::make_unique<TPolylineList>();
  SurfaceMesh(*Result, sdoDefault, 1);
  return Result;
}

std::unique_ptr<TPolylineList> TMesh::Polylines(TTType Direction) const {
  auto Result = std::make_unique<TPolylineList>();
  if (Direction == ttU)
    for (int I = 0; I < FNumU; ++I) Result->Add(Polyline(ttU, I));
  else
    for (int J = 0; J < FNumV; ++J) Result->Add(Polyline(ttV, J));
  return Result;
}

TMeshSelectionQuery TMesh::SelectionQuery() const {
  TMeshSelectionQuery Q;
  for (int I = 0; I < FNumU; ++I)
    for (int J = 0; J < FNumV; ++J)
      if (PointAt(I, J).Selected) {
        // A negative start index means that nothing selected was found yet. The four values grow
        // into the smallest rectangle of the grid that holds the selection.
        if (Q.UStartIndex < 0 || I < Q.UStartIndex) Q.UStartIndex = I;
        if (I > Q.UEndIndex) Q.UEndIndex = I;
        if (Q.VStartIndex < 0 || J < Q.VStartIndex) Q.VStartIndex = J;
        if (J > Q.VEndIndex) Q.VEndIndex = J;
      }
  if (Q.UStartIndex < 0) return Q;
  bool Full = true;
  // Full means that every point of that rectangle is selected. With (1, 2) and (1, 4) selected the
  // rectangle is U 1 to 1 and V 2 to 4; (1, 3) is missing, so the status becomes mssMultiV and not
  // mssContiguousV.
  for (int I = Q.UStartIndex; I <= Q.UEndIndex && Full; ++I)
    for (int J = Q.VStartIndex; J <= Q.VEndIndex && Full; ++J) Full = PointAt(I, J).Selected;
  const bool OneU = Q.UStartIndex == Q.UEndIndex, OneV = Q.VStartIndex == Q.VEndIndex;
  if (OneU && OneV)
    Q.Status = mssSingle;
  else if (OneU && Full)
    Q.Status = mssContiguousV;
  else if (OneV && Full)
    Q.Status = mssContiguousU;
  else if (Full)
    Q.Status = mssContigousUV;
  else if (OneU)
    Q.Status = mssMultiV;
  else if (OneV)
    Q.Status = mssMultiU;
  else
    Q.Status = mssMultiUV;
  return Q;
}

// ---------------------------------------------------------------------------------------------
// Rounding

double RoundToThousandth(double X) {
  // Cuts towards zero and then steps one unit away from zero if more than half a unit was lost.
  // 1.2346 is cut to 1.234, differs by 0.0006 and becomes 1.235; -1.2346 becomes -1.235 in the
  // same way.
  const double r = std::trunc(X / 0.001) * 0.001;
  if (std::fabs(r - X) <= 0.0005) return r;
  return r + (X - r > 0 ? 0.001 : -0.001);
}

void DrawPointStrip(IGraphics& View, const std::vector<TMVector>& Points) {
  bool Open = false;
  for (const TMVector& P : Points) {
    // A point with an infinite or NaN coordinate ends the current line and is left out, and the
    // next finite point starts a new one. Five points with the third one bad give two lines of two
    // points each.
    if (!(std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z))) {
      if (Open) View.LineFinish();
      Open = false;
    } else if (Open) {
      View.LineNext(P);
    } else {
      View.LineStart(P);
      Open = true;
    }
  }
  if (Open) View.LineFinish();
}

void RoundMeshCoordinates(TMesh& Mesh) {
  // Goes through the list and not the grid, so no missing points are made and any points left
  // beyond the grid are rounded too.
  for (int k = 0; k < Mesh.Count(); ++k) {
    TRPoint& P = *Mesh.GetIPoint(k);
    P.XYZ(RoundToThousandth(P.X), RoundToThousandth(P.Y), RoundToThousandth(P.Z));
  }
}

} // namespace hulvane
