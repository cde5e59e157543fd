/*
 * Turns a name into a cutting tool, and a tool plus a cutting plane into a space boundary in that
 * plane. TSpaceIntersections::Intersection looks in its list first, then reads the name as a
 * principal plane, then asks the manager for an object, and CreateIntersectionTool picks the tool
 * class from the object's dynamic type. The plane tool yields one open edge clipped by
 * LineBoxIntersection, while the mesh and hull tools collect section polylines and pass them
 * through SectionBoundary. Apart from the plane tool, which holds its plane by value, tools keep
 * plain pointers to the objects they cut, so those objects must outlive the list entries.
 */
#include "spaces/SpaceIntersections.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Box.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/Welds.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceDivision.h"

namespace hulvane {

namespace {

// Index 0 is X, 1 is Y and anything else is Z, which lets the slab loop treat the three axes
// alike.
double Axis(const TMVector& V, int A) { return A == 0 ? V.X : A == 1 ? V.Y : V.Z; }
double AxisMin(const TMaxMin& B, int A) { return A == 0 ? B.MinX : A == 1 ? B.MinY : B.MinZ; }
double AxisMax(const TMaxMin& B, int A) { return A == 0 ? B.MaxX : A == 1 ? B.MaxY : B.MaxZ; }

bool SameName(const std::string& A, const std::string& B) { return UpperCase(A) == UpperCase(B); }

// The section polylines welded into one and taken as a boundary in the plane; nullptr for none.
std::unique_ptr<TSpaceBoundary> SectionBoundary(const TMPlane& APlane, const TPolylineList* AList) {
  // An absent list, an empty list and a weld without points all end as nullptr, so a caller never
  // gets a boundary built from no section.
  if (!AList || AList->Count() == 0) return nullptr;
  std::unique_ptr<TPolyline> Welded = WeldToSinglePolyline(*AList);
  if (!Welded || Welded->Count() == 0) return nullptr;
  return std::make_unique<TSpaceBoundary>(APlane, *Welded, nullptr);
}

} // namespace

bool LineBoxIntersection(const TMVectorLine& ALine, const TMaxMin& ABox, double& ATMin, double& ATMax) {
  ATMin = -std::numeric_limits<double>::max();
  ATMax = std::numeric_limits<double>::max();
  // Normalising makes the parameters true distances, whatever length the caller's direction has.
  const TMVector D = NormaliseVector(ALine.Direction);
  for (int A = 0; A < 3; ++A) {
    const double d = Axis(D, A), b = Axis(ALine.Base, A);
    // A line parallel to this pair of faces can never enter the slab from outside, so it misses
    // whatever the other axes say.
    if (std::fabs(d) < 1e-30 && (b < AxisMin(ABox, A) || b > AxisMax(ABox, A))) return false;
    // A zero component gives infinite parameters of opposite signs (or NaN for a base exactly on
    // a face, which the comparisons below then ignore).
    double t1 = (AxisMin(ABox, A) - b) / d;
    double t2 = (AxisMax(ABox, A) - b) / d;
    // A negative component meets the upper face first. For a slab from 0 to 10, a base at 12 and a
    // component of -1, t1 is 12 and t2 is 2, and the swap makes the line enter at 2 and leave at
    // 12.
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > ATMin) ATMin = t1;
    if (t2 < ATMax) ATMax = t2;
    // The range kept so far is the overlap of the slabs handled, and it must have length. A line
    // that only touches an edge or corner gives equal ends and counts as a miss.
    if (!(ATMin < ATMax)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tools

TPlaneIntersection::TPlaneIntersection(const std::string& AName) : TSpaceIntersection(AName) {
  // Exactly one character must precede the first '=', so "X=5" passes while "X5", "=5" and an
  // empty name raise. That also guarantees that AName[0] exists for the switch below.
  const size_t Eq = AName.find('=');
  if (Eq != 1) throw Exception(Format("TPlaneIntersection.Create - Unrecognised plane definition (%s)", AName));
  const double Value = TextToFloat(AName.substr(2));
  // The cast keeps a negative char from reaching toupper, where it would be undefined behaviour.
  // Either letter case works: "x=5" gives the YZ plane at 5.
  switch (std::toupper(static_cast<unsigned char>(AName[0]))) {
  case 'X': FPlane = MPlane(opYZ, Value); break;
  case 'Y': FPlane = MPlane(opZX, Value); break;
  case 'Z': FPlane = MPlane(opXY, Value); break;
  default: throw Exception(Format("TPlaneIntersection.Create - Unrecognised principle plane (%s)", AName));
  }
}

std::unique_ptr<TSpaceBoundary> TPlaneIntersection::Intersection(const TMPlane& AIntersectionPlane,
                                                                 const TMaxMin& AExtents) {
  // Assumes unit normals, whose dot product is 1 or -1 for parallel planes; the absolute value
  // covers normals facing opposite ways. Such planes have no single common line to build an edge
  // from.
  if (std::fabs(DotProduct(AIntersectionPlane.Normal, FPlane.Normal)) >= 1 - 1e-30)
    throw Exception("TPlaneIntersection.Intersection - Intersection Plane Parallel to Limit Plane");
  const TMVectorLine Line = IntersectionOfTwoPlanes(AIntersectionPlane, FPlane);
  double TMin = 0, TMax = 0;
  LineBoxIntersection(Line, AExtents, TMin, TMax);
  auto Result = std::make_unique<TSpaceBoundary>(AIntersectionPlane);
  // Parameters 2 and 12 give an edge from 1.9999 to 12.0001, so it crosses the faces of the
  // extents instead of stopping on them.
  Result->AddEdge(VectorAdd(Line.Base, VectorScale(Line.Direction, TMin - 1e-4)),
                  VectorAdd(Line.Base, VectorScale(Line.Direction, TMax + 1e-4)));
  return Result;
}

std::unique_ptr<TSpaceBoundary> TBoxIntersection::Intersection(const TMPlane& AIntersectionPlane, const TMaxMin&) {
  // The box's own size bounds the section, so the extents are not needed. The size is read at each
  // call, not stored in the tool.
  return std::make_unique<TSpaceBoundary>(AIntersectionPlane, FBox->Size(), nullptr);
}

// APolygons must not be null, because its size is read here. FSize is a snapshot: a mesh that
// changes afterwards needs a new tool, or the rejection test and the half model decision would use
// old extents.
TPolygonsIntersection::TPolygonsIntersection(const std::string& AName, TPolygonList* APolygons)
    : TSpaceIntersection(AName), FPolygons(APolygons), FSize(static_cast<const TPolygonList*>(APolygons)->Size()) {}

std::unique_ptr<TSpaceBoundary> TPolygonsIntersection::Intersection(const TMPlane& AIntersectionPlane,
                                                                    const TMaxMin&) {
  TMaxMin Test = FSize;
  TIntersectionOptions Options{ioAsDefined};
  if (ClassifyCentrelineExtents(FSize) <= 1) {
    // A half model: cut with its mirror image as well.
    const double Half = std::max(std::fabs(FSize.MinY), std::fabs(FSize.MaxY));
    // With MinY 0 and MaxY 8 the test box runs from -8 to 8, so a plane at Y = -5 is kept although
    // it meets only the mirror image. FSize itself stays as measured.
    Test.MinY = -Half;
    Test.MaxY = Half;
    Options = {ioAsDefined, ioReflected};
  }
  // A cheap rejection before the polygons are cut. It has to use the widened box, or sections
  // through the reflected half would be lost.
  if (!PlaneIntersectsMaxMin(AIntersectionPlane, Test, 0)) return nullptr;
  TPolygonIntersections Cut;
  Cut.SetSort(true);
  Cut.Intersect(AIntersectionPlane, *FPolygons, Options);
  auto List = Cut.GenerateContours(true);
  return SectionBoundary(AIntersectionPlane, List.get());
}

std::unique_ptr<TSpaceBoundary> TSurfaceRepresentationIntersection::Intersection(const TMPlane& AIntersectionPlane,
                                                                                 const TMaxMin&) {
  TIntersectionOptions Options{ioAsDefined};
  // Either sign of a half model is enough to add the reflection. Both are read from the
  // representation at each call, whereas the polygon tool relies on its stored size.
  if (FRepresentation->Mirrored() || ClassifyCentrelineExtents(FRepresentation->Size()) < 2)
    Options = {ioAsDefined, ioReflected};
  auto List = FRepresentation->GenerateIntersection(AIntersectionPlane, Options, true);
  return SectionBoundary(AIntersectionPlane, List.get());
}

std::unique_ptr<TSpaceBoundary> TSpaceDivisionIntersection::Intersection(const TMPlane& AIntersectionPlane,
                                                                         const TMaxMin& AExtents) {
  // The other division does the cutting. The extents go with the call, unlike in the box, polygon
  // and hull tools, which ignore them.
  return FDivision->Intersection(AIntersectionPlane, AExtents);
}

// ---------------------------------------------------------------------------------------------
// The cache

TSpaceIntersection* TSpaceIntersections::GetIntersection(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TSpaceIntersection* TSpaceIntersections::GetIntersectionByName(const std::string& AName) const {
  const int Index = IndexOf(AName);
  return Index < 0 ? nullptr : FList[static_cast<size_t>(Index)].get();
}

// Takes ownership. The returned pointer stays valid while the list grows, since only the owning
// pointers move, and ends when the tool is deleted or the list cleared. Names are not checked for
// duplicates; lookups find the earlier tool.
TSpaceIntersection* TSpaceIntersections::Add(std::unique_ptr<TSpaceIntersection> ATool) {
  FList.push_back(std::move(ATool));
  return FList.back().get();
}

void TSpaceIntersections::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  // Destroys the tool and moves later ones down by one index.
  FList.erase(FList.begin() + Index);
}

// Matches by identity, not by name; a pointer that is not in the list is ignored.
void TSpaceIntersections::Delete(TSpaceIntersection* ATool) {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == ATool) {
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void TSpaceIntersections::Delete(const std::string& AName) {
  const int Index = IndexOf(AName);
  if (Index >= 0) Delete(Index);
}

int TSpaceIntersections::IndexOf(const std::string& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(FList[static_cast<size_t>(i)]->Name(), AName)) return i;
  return -1;
}

TSpaceIntersection* TSpaceIntersections::Intersection(const std::string& AName) {
  if (TSpaceIntersection* Cached = GetIntersectionByName(AName)) return Cached;
  // Needs at least one character after the '=', so a bare "X=" goes on to the manager lookup.
  // Plane texts are tried before the manager, so they take precedence over an entity of the same
  // name.
  const bool PlaneText = AName.size() >= 3 && AName[1] == '=' &&
                         std::string("XYZxyz").find(AName[0]) != std::string::npos;
  if (PlaneText) return Add(CreateIntersectionTool(AName, nullptr));
  TObject* Found = nullptr;
  // Without a manager only cached tools and plane texts resolve. A name that finds nothing is not
  // remembered, so the next call asks the manager again.
  if (FManager && FManager->FindReference(AName, Found) && Found) {
    auto Tool = CreateIntersectionTool(AName, Found);
    return Tool ? Add(std::move(Tool)) : nullptr;
  }
  return nullptr;
}

std::unique_ptr<TSpaceIntersection> TSpaceIntersections::CreateIntersectionTool(const std::string& AName,
                                                                                TObject* AObject) const {
  // Any '=' leads here when there is no object, and the constructor then enforces the strict form:
  // "AB=3" raises there. A null object without '=' fails every cast below and is reported as
  // "nil".
  if (!AObject && AName.find('=') != std::string::npos) return std::make_unique<TPlaneIntersection>(AName);
  if (auto* R = dynamic_cast<THullRepresentation*>(AObject))
    return std::make_unique<TSurfaceRepresentationIntersection>(AName, R);
  if (auto* B = dynamic_cast<TBox*>(AObject)) return std::make_unique<TBoxIntersection>(AName, B);
  if (auto* P = dynamic_cast<TPlane*>(AObject)) return std::make_unique<TPlaneIntersection>(AName, P->GetPlane());
  if (auto* L = dynamic_cast<TPolygonList*>(AObject)) return std::make_unique<TPolygonsIntersection>(AName, L);
  if (auto* D = dynamic_cast<TSpaceDivision*>(AObject)) return std::make_unique<TSpaceDivisionIntersection>(AName, D);
  throw Exception(Format("TSpaceIntersections.CreateIntersectionTool - Intersection tool not available for %s objects",
                         AObject ? AObject->ClassName() : std::string("nil")));
}

} // namespace hulvane
