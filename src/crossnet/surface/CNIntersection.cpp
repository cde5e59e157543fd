/*
 * Gathers the points where a plane cuts curves, edges or a manifold and makes an ordered chain of
 * them. The Intersect overloads reject by box and end selection, find the crossings and append
 * points in input order, with tangents from ribbons or adjoining faces where these exist. A sort
 * must follow before RemoveDuplicates, the Arrange methods, the screen selections or Polyline are
 * meaningful, because these rely on neighbours and ends. ClosestApproaches instead starts from a
 * chain and adds points of curves passing near it. The list owns its points but merely refers to
 * their curves and edges.
 */
#include "crossnet/surface/CNIntersection.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double IsectMaxDouble = std::numeric_limits<double>::max();

// The box test of the end selection, with the same tolerance as the points.
bool IsectBoxOutsideSplit(const TMaxMin& ABox, TCNEndSelection AEndSelection, double AXSplit) {
  // An aft selection needs the box's lowest X to pass, a forward one its highest X. Leaving the
  // tolerance aside, with the split at 10 a box from 12 to 20 is skipped for esAft and kept for
  // esFwd, while one from 8 to 12 is kept for both.
  if (AEndSelection == esAft) return !(ABox.MinX < AXSplit + CNIntersectionTolerance);
  if (AEndSelection == esFwd) return !(ABox.MaxX > AXSplit - CNIntersectionTolerance);
  return false;
}

// Compares each axis separately, so the accepted region is a cube and not a sphere: with tolerance
// 0.1 an offset of 0.09 on all three axes passes, though the distance is about 0.156. The
// comparison is strict, hence a tolerance of zero matches nothing.
bool IsectSamePosition(const TMVector& A, const TMVector& B, double ATolerance) {
  return std::fabs(A.X - B.X) < ATolerance && std::fabs(A.Y - B.Y) < ATolerance && std::fabs(A.Z - B.Z) < ATolerance;
}

// The test is a range over the enumeration, so it depends on the order of the enumerators: a type
// inserted between the two limits would count as relaxed as well.
bool IsectRelaxed(TCNRibbonTangentType AType) { return AType >= rtcRelaxedXin && AType <= rtcRelaxedZOut; }

// The ribbon types that give a ribbon plane.
bool IsectDirectional(TCNRibbonTangentType AType) { return AType >= rtcX && AType <= rtcTangentialToJunction; }

// Only the direction of the common line is used, since the position of the intersection point is
// already known.
TMVector IsectPlaneLine(const TMPlane& ARibbonPlane, const TMPlane& APlane) {
  return IntersectionOfTwoPlanes(ARibbonPlane, APlane).Direction;
}

// A surface tangent is taken as it is; otherwise the line where the ribbon plane meets the cut.
TMVector IsectRibbonDirection(const TCNRibbonTangent& ARibbon, const TMPlane& APlane) {
  if (ARibbon.Kind == rtkSurfaceTangent) return ARibbon.Tangent;
  return IsectPlaneLine(ARibbon.Plane, APlane);
}

// Unit length is needed where the dot product of two normals is compared with a cosine.
TMVector IsectUnitNormal(const TMPlane& APlane) { return Unit(APlane.Normal); }

// Times a scope: the stage begins in the constructor and ends when the object is destroyed, so
// early returns inside a timed block still close it. Without a timing object FStage stays null and
// nothing is ended.
class TIsectStage {
public:
  TIsectStage(TProcessTiming* ATiming, const char* AName) {
    if (ATiming != nullptr) ATiming->BeginStage(AName, FStage);
  }
  ~TIsectStage() {
    if (FStage != nullptr) FStage->EndStage();
  }
  // A copy would end the same stage a second time in its destructor.
  TIsectStage(const TIsectStage&) = delete;
  TIsectStage& operator=(const TIsectStage&) = delete;

private:
  TProcessTiming* FStage = nullptr;
};

using TIsectList = std::vector<std::unique_ptr<TCNIntersectionPoint>>;

double IsectDistance(const TCNIntersectionPoint& A, const TCNIntersectionPoint& B) {
  return Len(Sub(A.FPosition, B.FPosition));
}

// A key that orders every value, not-a-number last, so that the sorts stay well defined.
double IsectSortKey(double AValue) { return std::isnan(AValue) ? std::numeric_limits<double>::infinity() : AValue; }

// Any axis other than 0 and 1 reads Z.
double IsectCoord(const TMVector& V, int AAxis) { return AAxis == 0 ? V.X : AAxis == 1 ? V.Y : V.Z; }

// The nearest-neighbour chain over the whole list.
void IsectListSortNearest(TIsectList& AList) {
  // The chain grows at both ends from one start point: each round moves over the free point
  // closest to the current head or tail, so the work is quadratic in the number of points. Fewer
  // than two points are left as they are.
  const int N = static_cast<int>(AList.size());
  if (N < 2) return;
  TMaxMin Box;
  for (const auto& P : AList) Box.Add(P->FPosition);
  const double EX = Box.Length(), EY = Box.Width(), EZ = Box.Height();
  int U = -1, V = -1;
  // The flattest axis of the box is dropped and corners are taken in the other two. When no extent
  // is strictly the smallest, as with extents 10, 0 and 0, U stays -1 and the chain starts from
  // the first point in the list.
  if (EX < EY && EX < EZ) {
    U = 1;
    V = 2;
  } else if (EY < EX && EY < EZ) {
    U = 0;
    V = 2;
  } else if (EZ < EX && EZ < EY) {
    U = 0;
    V = 1;
  }
  int Start = 0;
  if (U >= 0) {
    const TMVector Lo{Box.MinX, Box.MinY, Box.MinZ}, Hi{Box.MaxX, Box.MaxY, Box.MaxZ};
    const double Corners[4][2] = {{IsectCoord(Lo, U), IsectCoord(Lo, V)},
                                  {IsectCoord(Hi, U), IsectCoord(Lo, V)},
                                  {IsectCoord(Lo, U), IsectCoord(Hi, V)},
                                  {IsectCoord(Hi, U), IsectCoord(Hi, V)}};
    // The start is the point nearest to a corner of the box, a likely end of the run; equal
    // distances keep the earlier point.
    double Best = IsectMaxDouble;
    for (int I = 0; I < N; ++I)
      for (const auto& Corner : Corners) {
        const double DU = IsectCoord(AList[I]->FPosition, U) - Corner[0];
        const double DV = IsectCoord(AList[I]->FPosition, V) - Corner[1];
        const double D = DU * DU + DV * DV;
        if (D < Best) {
          Best = D;
          Start = I;
        }
      }
  }
  TIsectList Rest, Heads, Tails; // Heads in reverse: its last entry is the chain's head
  Tails.push_back(std::move(AList[Start]));
  for (int I = 0; I < N; ++I)
    if (I != Start) Rest.push_back(std::move(AList[I]));
  AList.clear();
  // Puts the chain, and whatever has not been placed, back into the list. The failure path needs
  // it too, because the points have been moved out and would otherwise be destroyed with the local
  // lists.
  auto Restore = [&]() {
    for (auto It = Heads.rbegin(); It != Heads.rend(); ++It) AList.push_back(std::move(*It));
    for (auto& P : Tails) AList.push_back(std::move(P));
    for (auto& P : Rest) AList.push_back(std::move(P));
  };
  while (!Rest.empty()) {
    // While Heads is empty the start point is both head and tail, so the head is read from Tails.
    const TCNIntersectionPoint& Head = Heads.empty() ? *Tails.front() : *Heads.back();
    const TCNIntersectionPoint& Tail = *Tails.back();
    double Best = IsectMaxDouble;
    int BestIndex = -1;
    bool AtHead = false;
    for (size_t I = 0; I < Rest.size(); ++I) {
      // The head is tested first and the comparisons are strict, so a point equally far from both
      // ends goes to the head.
      const double DH = IsectDistance(Head, *Rest[I]);
      if (DH < Best) {
        Best = DH;
        BestIndex = static_cast<int>(I);
        AtHead = true;
      }
      const double DT = IsectDistance(Tail, *Rest[I]);
      if (DT < Best) {
        Best = DT;
        BestIndex = static_cast<int>(I);
        AtHead = false;
      }
    }
    // A distance that is not a number fails every comparison. When that leaves no candidate, the
    // points are restored before the sort is reported as failed.
    if (BestIndex < 0) {
      Restore();
      throw Exception("TCNIntersectionPoints.ListSortNearest - No nearest sort point selected");
    }
    (AtHead ? Heads : Tails).push_back(std::move(Rest[static_cast<size_t>(BestIndex)]));
    Rest.erase(Rest.begin() + BestIndex);
  }
  Restore();
}

// The manifold edge of the surface on the curve whose bead range holds the address.
TEdge* IsectSurfaceEdge(TCNNode* ASurface, TCNCurve* ACurve, const TCNBeadAddress& AAddress) {
  // The bead range is closed at both ends, so an address on a bead shared by two edges matches
  // both, and the first one in the manifold's list is answered.
  auto* Topology = dynamic_cast<TCNSurfaceTopology*>(ASurface);
  if (Topology == nullptr) return nullptr;
  for (TEdge* E : Topology->Manifold().Edges()) {
    auto* CE = dynamic_cast<TCNEdge*>(E);
    if (CE == nullptr || CE->CNCurve() != ACurve) continue;
    if (BeadAddressLessOrEqual(CE->Bead1(), AAddress) && BeadAddressLessOrEqual(AAddress, CE->Bead2())) return CE;
  }
  return nullptr;
}

// The curve's own boundary option settles the matter for whatever surface. Without it the edge of
// this particular surface at the point's address decides, so a curve can bound one surface and run
// through the interior of another.
bool IsectOnSurfaceBoundary(const TCNIntersectionPoint& APoint, TCNNode* ASurface) {
  TCNCurve* Curve = APoint.CNCurve();
  if (Curve == nullptr) return false;
  if (Curve->CurveOptions().Contains(coSurfaceBoundary)) return true;
  if (ASurface == nullptr) return false;
  TEdge* Edge = IsectSurfaceEdge(ASurface, Curve, APoint.FBeadAddress);
  return Edge != nullptr && Edge->Boundary();
}

// A node that is not a surface counts as not generated.
bool IsectGenerated(TCNNode* ASurface) {
  auto* Surface = dynamic_cast<TCNSurface*>(ASurface);
  return Surface != nullptr && Surface->SurfaceGenerated();
}

// Looks through the owners among the curve's descendants and lists each matching one once, in the
// order found. The vector is cleared first, also for a null curve, so a reused one carries no old
// entries.
void IsectCurveSurfaces(TCNCurve* ACurve, std::vector<TCNNode*>& ANodes, bool ASurfacesOnly) {
  ANodes.clear();
  if (ACurve == nullptr) return;
  TCNReferences& Refs = ACurve->Descendants();
  for (int I = 0; I < Refs.Count(); ++I) {
    TCNNode* Owner = Refs.GetOwner(I);
    if (Owner == nullptr) continue;
    if (!(ASurfacesOnly ? IsCNSurfaceNode(Owner) : IsCNSurfaceTopologyNode(Owner))) continue;
    if (std::find(ANodes.begin(), ANodes.end(), Owner) == ANodes.end()) ANodes.push_back(Owner);
  }
}

// Keeps the order of AResult; an empty AOther empties it.
void IsectKeepCommon(std::vector<TCNNode*>& AResult, const std::vector<TCNNode*>& AOther) {
  std::erase_if(AResult, [&](TCNNode* N) { return std::find(AOther.begin(), AOther.end(), N) == AOther.end(); });
}

// The one surface common to the network curves of points AFrom..ATo; nullptr when there is not
// exactly one.
TCNNode* IsectCommonSurface(const TIsectList& AList, int AFrom, int ATo) {
  // Points without a network curve have no say. The first network curve seeds the set and the
  // others narrow it, so a curve that bears no surface empties it and ends the search at once.
  std::vector<TCNNode*> Common, Set;
  bool Seeded = false;
  for (int I = AFrom; I <= ATo; ++I) {
    TCNCurve* Curve = AList[static_cast<size_t>(I)]->CNCurve();
    if (Curve == nullptr) continue;
    IsectCurveSurfaces(Curve, Set, true);
    if (!Seeded) {
      Common = Set;
      Seeded = true;
    } else {
      IsectKeepCommon(Common, Set);
    }
    if (Common.empty()) return nullptr;
  }
  return Common.size() == 1 ? Common.front() : nullptr;
}

// The least distance from the ray to the chain spans between points AFrom and ATo.
double IsectRayDistance(const TIsectList& AList, const TMVectorLine& ARay, int AFrom, int ATo) {
  // A range without spans, AFrom equal to ATo, answers the largest double and so loses against a
  // real distance.
  double Best = IsectMaxDouble;
  for (int I = AFrom; I < ATo; ++I) {
    const TMSegment Span{AList[static_cast<size_t>(I)]->FPosition, AList[static_cast<size_t>(I + 1)]->FPosition};
    // A span of practically no length has no direction to measure against, so it is treated as a
    // point.
    if (IsectSamePosition(Span.P1, Span.P2, 1e-12)) {
      Best = std::min(Best, DistanceFromPointToLine(Span.P1, ARay));
      continue;
    }
    Best = std::min(Best, DistanceFromLineToSegment(ARay, Span));
  }
  return Best;
}

double IsectPointSegmentDistance(const TMVector& P, const TMVector& A, const TMVector& B) {
  if (IsectSamePosition(A, B, 1e-12)) return Len(Sub(P, A));
  return DistanceFromPointToLineSegment({A, B}, P);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNIntersectionPoint

void TCNIntersectionPoint::Assign(const TCNIntersectionPoint& APoint) {
  // Curve, point and edge are copied as references, so both points refer to the same objects.
  // FdValue is not copied; SortAlongCNPoints assigns it when it needs a sort key.
  FPosition = APoint.FPosition;
  FPointType = APoint.FPointType;
  FTangentIn = APoint.FTangentIn;
  FTangentOut = APoint.FTangentOut;
  FHasTangent = APoint.FHasTangent;
  FHasTangentIn = APoint.FHasTangentIn;
  FHasTangentOut = APoint.FHasTangentOut;
  FFormTopology = APoint.FFormTopology;
  FCurve = APoint.FCurve;
  FBeadAddress = APoint.FBeadAddress;
  FPoint = APoint.FPoint;
  FEdge = APoint.FEdge;
}

// Describes a smooth passage and withdraws the one-sided flags, so that a point turned from
// knuckle to tangent is not read as both.
void TCNIntersectionPoint::SetTangent(const TMVector& V) {
  FPointType = ipTangent;
  FTangentOut = Unit(V);
  FTangentIn = Mul(V, -1);
  FHasTangent = true;
  FHasTangentIn = false;
  FHasTangentOut = false;
}

// Sets only the incoming half and leaves the outgoing one as it was, so a full knuckle takes a
// call of both SetTangentIn and SetTangentOut, in either order.
void TCNIntersectionPoint::SetTangentIn(const TMVector& V) {
  FPointType = ipKnuckle;
  FTangentIn = V;
  FHasTangent = false;
  FHasTangentIn = true;
}

void TCNIntersectionPoint::SetTangentOut(const TMVector& V) {
  FPointType = ipKnuckle;
  FTangentOut = V;
  FHasTangent = false;
  FHasTangentOut = true;
}

// FCurve can hold a network curve, a loft curve or another kind, so the kind is found by a cast; a
// null FCurve answers false.
bool TCNIntersectionPoint::IsCNCurve() const { return dynamic_cast<TCNCurve*>(FCurve) != nullptr; }

bool TCNIntersectionPoint::IsLoftCurve() const { return dynamic_cast<TCNLoftCurve*>(FCurve) != nullptr; }

TCNCurve* TCNIntersectionPoint::CNCurve() const { return dynamic_cast<TCNCurve*>(FCurve); }

// A point off the network answers rtcNone, the same as a network curve without ribbon.
TCNRibbonTangentType TCNIntersectionPoint::RibbonTangent() const {
  TCNCurve* Curve = CNCurve();
  return Curve != nullptr ? Curve->RibbonTangentType() : rtcNone;
}

// A network point also counts as boundary when it lies in the plane Y = 0. That comparison is
// exact: a Y of 1e-9 does not qualify. Points without a network curve answer false even at Y = 0.
bool TCNIntersectionPoint::Boundary() const {
  TCNCurve* Curve = CNCurve();
  if (Curve == nullptr) return false;
  return Curve->CurveOptions().Contains(coSurfaceBoundary) || FPosition.Y == 0;
}

void TCNIntersectionPoint::PopulateIntersection(const TMPlane& APlane, TCNCurve* ACurve,
                                                const TCNBeadAddress& ABeadAddress, TCNFormTopology* ATopology) {
  // A null curve leaves the point as it was. The position is evaluated from the bead address and
  // not taken from the caller, so that the two agree.
  if (ACurve == nullptr) return;
  FCurve = ACurve;
  FBeadAddress = ABeadAddress;
  FPosition = ACurve->F(ABeadAddress);
  const TCNRibbonTangentType Type = ACurve->RibbonTangentType();
  // The ribbon type decides the kind of point: a knuckle or relaxed ribbon sets only the type,
  // while a directional one also gives a tangent lying in the cutting plane. With other ribbon
  // types the point type keeps the value it had.
  if (Type == rtcKnuckle) {
    FPointType = ipKnuckle;
  } else if (IsectRelaxed(Type)) {
    FPointType = ipTangent;
  } else if (IsectDirectional(Type)) {
    SetTangent(IsectPlaneLine(ACurve->RibbonTangent(ABeadAddress).Plane, APlane));
  }
  if (ATopology != nullptr) FFormTopology = ATopology->QueryTopologyIdent(ACurve);
}

void TCNIntersectionPoint::PopulateIntersection(const TMPlane& APlane, TCNCurve* ACurve, int Index,
                                                TCNFormTopology* ATopology) {
  // Used when the cut passes through one of the curve's own points: the position comes from that
  // point, FPoint records it and the address is looked up from its index. An index out of range
  // leaves the object unchanged.
  if (ACurve == nullptr || Index < 0 || Index >= ACurve->Count()) return;
  FCurve = ACurve;
  FPoint = ACurve->GetPoint(Index);
  FPosition = FPoint->Position();
  FBeadAddress = ACurve->F(Index);
  const TCNRibbonTangentType Type = ACurve->RibbonTangentType();
  if (Type == rtcKnuckle) {
    FPointType = ipKnuckle;
  } else if (IsectRelaxed(Type)) {
    FPointType = ipTangent;
  } else if (IsectDirectional(Type)) {
    SetTangent(IsectRibbonDirection(ACurve->RibbonTangent(FBeadAddress), APlane));
  } else if (auto* Ref = dynamic_cast<TCNCurveReferencePoint*>(FPoint)) {
    // A point of a curve without ribbon takes the ribbon of the curve it lies on, or of the curve
    // the vertex it follows lies on.
    TCNCurve* Host = Ref->ReferencedCurve();
    // The direct host's ribbon takes precedence; the vertex is followed one step further only when
    // that host is missing or has no ribbon.
    if (Host != nullptr && Host->RibbonTangentType() != rtcNone) {
      SetTangent(IsectRibbonDirection(Host->RibbonTangent(Ref->BeadAddress()), APlane));
    } else if (auto* Vertex = dynamic_cast<TCNPointIndexReference*>(FPoint)) {
      auto* Chained = dynamic_cast<TCNCurveReferencePoint*>(Vertex->ReferencedPoint());
      TCNCurve* Second = Chained != nullptr ? Chained->ReferencedCurve() : nullptr;
      if (Second != nullptr && Second->RibbonTangentType() != rtcNone)
        SetTangent(IsectRibbonDirection(Second->RibbonTangent(Chained->BeadAddress()), APlane));
    }
  }
  if (ATopology != nullptr) FFormTopology = ATopology->QueryTopologyIdent(ACurve);
}

// The icon passed in is used for plain points only; tangent and knuckle points get a square handle
// together with their direction vectors.
void TCNIntersectionPoint::Draw(IGraphics& View, TEditHandleIcon Icon) {
  if (FPointType == ipTangent) {
    View.Vector(FPosition, FTangentOut, 1, false);
    View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiSquare);
  } else if (FPointType == ipKnuckle) {
    View.Vector(FPosition, FTangentIn, 1, false);
    View.Vector(FPosition, FTangentOut, 1, false);
    View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiSquare);
  } else {
    View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, Icon);
  }
  if (!FFormTopology.Empty()) View.TextOut(FPosition.X, FPosition.Y, FPosition.Z, FormTopologyIdentsToString(FFormTopology));
}

// ---------------------------------------------------------------------------------------------
// TCNIntersectionPoints

TCNIntersectionPoints::~TCNIntersectionPoints() { Clear(); }

// An index out of range raises an exception, whereas First and Last answer null for an empty list.
TCNIntersectionPoint* TCNIntersectionPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TCNIntersectionPoint* TCNIntersectionPoints::First() const { return FList.empty() ? nullptr : FList.front().get(); }

TCNIntersectionPoint* TCNIntersectionPoints::Last() const { return FList.empty() ? nullptr : FList.back().get(); }

// Compares by identity and not by position; a point that is not in the list gives -1.
int TCNIntersectionPoints::IndexOf(const TCNIntersectionPoint* APoint) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == APoint) return static_cast<int>(I);
  return -1;
}

// The two selections overlap by the tolerance on either side of the split, so a point exactly on
// it is accepted by both and neither half ends short of it.
bool TCNIntersectionPoints::IncludePoint(const TMVector& APoint, TCNEndSelection AEndSelection, double AXSplit) {
  switch (AEndSelection) {
  case esAft:
    return APoint.X < AXSplit + CNIntersectionTolerance;
  case esFwd:
    return APoint.X > AXSplit - CNIntersectionTolerance;
  default:
    return true;
  }
}

void TCNIntersectionPoints::Assign(const TCNIntersectionPoints& APoints) {
  // Clearing first would empty the source when a list is assigned to itself.
  if (&APoints == this) return;
  Clear();
  Add(APoints);
}

TCNIntersectionPoint* TCNIntersectionPoints::Add(const TMVector& APosition) {
  auto Point = std::make_unique<TCNIntersectionPoint>();
  Point->FPosition = APosition;
  return Add(std::move(Point));
}

TCNIntersectionPoint* TCNIntersectionPoints::Add(const TRPoint& APosition) { return Add(Vec(APosition)); }

// Each point is copied through Assign, so the two lists own separate objects. Reading the count
// anew in the loop would never end when a list is added to itself.
void TCNIntersectionPoints::Add(const TCNIntersectionPoints& APoints) {
  const int N = APoints.Count(); // the same list may be given
  for (int I = 0; I < N; ++I) {
    auto Copy = std::make_unique<TCNIntersectionPoint>();
    Copy->Assign(*APoints.GetPoint(I));
    Add(std::move(Copy));
  }
}

void TCNIntersectionPoints::Add(const TRPoints* APoints) {
  if (APoints == nullptr) return;
  for (int I = 0; I < APoints->Count(); ++I) Add(*APoints->GetPoint(I));
}

void TCNIntersectionPoints::Add(const TPolylineList* APoints) {
  if (APoints == nullptr) return;
  for (int I = 0; I < APoints->Count(); ++I) Add(APoints->GetPolyline(I));
}

// The other forms of Add lead here. The list takes ownership, and the returned pointer stays valid
// until that point is deleted, since growing the vector moves only the owning pointers. A null
// argument adds nothing.
TCNIntersectionPoint* TCNIntersectionPoints::Add(std::unique_ptr<TCNIntersectionPoint> APoint) {
  if (!APoint) return nullptr;
  FList.push_back(std::move(APoint));
  return FList.back().get();
}

// An index out of range is ignored, which the pointer form relies on: IndexOf gives -1 for a point
// that is not in the list.
void TCNIntersectionPoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

void TCNIntersectionPoints::Delete(TCNIntersectionPoint* APoint) { Delete(IndexOf(APoint)); }

// ---- cutting

void TCNIntersectionPoints::Intersect(TCNNode* ACurve, const TMPlane& APlane, TCNFormTopology* ATopology,
                                      TCNEndSelection AEndSelection, double AXSplit) {
  if (auto* Curve = dynamic_cast<TCNCurve*>(ACurve)) IntersectCNCurve(*Curve, APlane, ATopology, AEndSelection, AXSplit);
}

void TCNIntersectionPoints::IntersectCNCurve(TCNCurve& ACurve, const TMPlane& APlane, TCNFormTopology* ATopology,
                                             TCNEndSelection AEndSelection, double AXSplit) {
  // Crossings are found on the curve's polyline representation. One that falls on a node point
  // takes that point's data; one elsewhere is mapped to a bead address and evaluated on the curve
  // itself.
  TPolyline& Representation = ACurve.Representation();
  // The points' box need not hold an interpolating curve that swings out between them.
  TMaxMin Box = ACurve.Size();
  Box.Add(Representation.Size());
  if (Box.Unassigned() || IsectBoxOutsideSplit(Box, AEndSelection, AXSplit)) return;
  if (TCNPlaneConstraint* Constraint = ACurve.Constraints().Plane(); Constraint != nullptr && Constraint->PlaneType() != ptNone) {
    // A curve held to a plane almost parallel to the cut lies in it or beside it and has no clear
    // crossing. The limit on the cosine corresponds to about 0.8 degrees, and the absolute value
    // also covers normals of opposite sense.
    const double Cos = Dot(IsectUnitNormal(Constraint->Plane()), IsectUnitNormal(APlane));
    if (std::fabs(Cos) > 1 - 1e-4) return;
  }
  if (!PlaneIntersectsMaxMin(APlane, Box, 0)) return;
  std::unique_ptr<TPolyline> Crossings = PolylinePlaneIntersections(APlane, Representation);
  if (!Crossings) return;
  for (int C = 0; C < Crossings->Count(); ++C) {
    const TMVector Crossing = Vec(*Crossings->GetPoint(C));
    bool Matched = false;
    for (int J = 0; J < ACurve.Count(); ++J) {
      TCNPoint* Point = ACurve.GetPoint(J);
      if (!Point->Node() || !IsectSamePosition(Point->Position(), Crossing, CNIntersectionTolerance)) continue;
      // Set before the end selection is tested, so that a node point on the unwanted side does not
      // come back through the bead address below. The loop goes on after a match, hence two node
      // points at the same position each give an intersection.
      Matched = true;
      if (!IncludePoint(Crossing, AEndSelection, AXSplit)) continue;
      auto New = std::make_unique<TCNIntersectionPoint>();
      New->PopulateIntersection(APlane, &ACurve, J, ATopology);
      Add(std::move(New));
    }
    if (Matched) continue;
    const TCNBeadAddress Address = ACurve.TCNCurveRepresentation::F(APlane, Crossing);
    // A crossing that cannot be placed on the curve is dropped, since the point would have no
    // usable address.
    if (!IsValidBeadAddress(Address) || !ACurve.ValidBeadAddress(Address)) continue;
    // The selection is tested on the curve's own position, which can differ slightly from the
    // polyline crossing and is the one PopulateIntersection stores.
    if (!IncludePoint(ACurve.F(Address), AEndSelection, AXSplit)) continue;
    auto New = std::make_unique<TCNIntersectionPoint>();
    New->PopulateIntersection(APlane, &ACurve, Address, ATopology);
    Add(std::move(New));
  }
}

void TCNIntersectionPoints::Intersect(TCNNodes& ACurves, const TMPlane& APlane, TCNFormTopology* ATopology,
                                      TCNEndSelection AEndSelection, double AXSplit) {
  for (int I = 0; I < ACurves.Count(); ++I)
    if (auto* Curve = dynamic_cast<TCNCurve*>(ACurves.GetNode(I)))
      IntersectCNCurve(*Curve, APlane, ATopology, AEndSelection, AXSplit);
}

// The points made here hold only their position and the curve. No bead address is set, which
// leaves SortAlongCurve nothing to order them by; the nearest-neighbour sort still works.
void TCNIntersectionPoints::Intersect(TCurve& ACurve, const TMPlane& APlane, TCNEndSelection AEndSelection,
                                      double AXSplit) {
  const TMaxMin Box = ACurve.Size();
  if (Box.Unassigned() || IsectBoxOutsideSplit(Box, AEndSelection, AXSplit)) return;
  std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(APlane, ACurve);
  if (!Crossings) return;
  for (int C = 0; C < Crossings->Count(); ++C) {
    const TMVector P = Vec(*Crossings->GetPoint(C));
    if (!IncludePoint(P, AEndSelection, AXSplit)) continue;
    Add(P)->FCurve = &ACurve;
  }
}

// Cuts a single manifold edge. A network edge is cut on its own piece of spline and can get a
// tangent or knuckle from the faces on both sides; another curve edge yields plain points that
// know their curve and edge. A null edge or one of another kind adds nothing.
void TCNIntersectionPoints::Intersect(TEdge* AEdge, const TMPlane& APlane, TCNFormTopology* ATopology,
                                      TProcessTiming* AProcessTiming, TCNEndSelection AEndSelection, double AXSplit) {
  if (AEdge == nullptr) return;
  if (auto* Edge = dynamic_cast<TCNEdge*>(AEdge)) {
    TCNBSpline& Piece = Edge->Position();
    std::unique_ptr<TPolyline> Crossings;
    {
      TIsectStage Stage(AProcessTiming, "Intersect Box");
      if (Piece.Count() == 0) return;
      const TMaxMin Box = Piece.Size();
      if (IsectBoxOutsideSplit(Box, AEndSelection, AXSplit) || !PlaneIntersectsMaxMin(APlane, Box, 0)) return;
    }
    {
      TIsectStage Stage(AProcessTiming, "Intersect BSpline");
      Crossings = BSplinePlaneIntersections(APlane, Piece.BSpline());
    }
    if (!Crossings) return;
    TIsectStage Stage(AProcessTiming, "Process Intersection");
    TCNCurve* Curve = Edge->CNCurve();
    auto* Fin1 = dynamic_cast<TCNFin*>(Edge->Fin1());
    auto* Fin2 = dynamic_cast<TCNFin*>(Edge->Fin2());
    const TMVector Np = IsectUnitNormal(APlane);
    const double MinT = Piece.MinT(), MaxT = Piece.MaxT();
    for (int C = 0; C < Crossings->Count(); ++C) {
      const TRPoint& Crossing = *Crossings->GetPoint(C);
      const TMVector P = Vec(Crossing);
      if (!IncludePoint(P, AEndSelection, AXSplit)) continue;
      auto New = std::make_unique<TCNIntersectionPoint>();
      New->FPosition = P;
      New->FCurve = Curve;
      New->FEdge = Edge;
      // The piece has its own parameter, so the address on the whole curve is looked up from the
      // position; an edge without a network curve keeps the null address.
      New->FBeadAddress = Curve != nullptr ? Curve->F(P) : NullBeadAddress;
      // The surfaces on either side meet the cut along their side normals; a fold across the edge
      // makes a knuckle with the two directions.
      if (Fin1 != nullptr && Fin2 != nullptr && Fin1->TangentCurve().Count() > 0 && Fin2->TangentCurve().Count() > 0) {
        // The crossing's parameter is turned into a fraction of the edge and then held to the
        // range of each tangent curve. With the edge running from 2 to 6, a crossing at 3 gives
        // 0.25; an edge without parameter range uses 0.
        const double Span = MaxT - MinT;
        double R = Span > 0 ? (Crossing.T - MinT) / Span : 0;
        TCNBSpline& TC1 = Fin1->TangentCurve();
        TCNBSpline& TC2 = Fin2->TangentCurve();
        R = std::clamp(R, TC1.MinT(), TC1.MaxT());
        const TMVector T = Piece.Frenet(Crossing.T).Tangent;
        const TMVector F1 = TC1.Ft(R);
        const TMVector F2 = TC2.Ft(std::clamp(R, TC2.MinT(), TC2.MaxT()));
        // The products are taken in opposite order because the tangents of the two fins point to
        // opposite sides of the edge. On a flat surface with T = (1, 0, 0), F1 = (0, 1, 0) and F2
        // = (0, -1, 0) both normals come out as (0, 0, 1), so their dot product is 1 and the edge
        // counts as smooth.
        const TMVector S1 = Unit(Cross(T, F1));
        const TMVector S2 = Unit(Cross(F2, T));
        // Normals more than about 0.8 degrees apart make a knuckle.
        if (Dot(S1, S2) < 1 - 1e-4) {
          // Each direction lies both in the cutting plane and in the tangent plane of its own
          // side. In the flat example cut by Np = (1, 0, 0) they would be (0, -1, 0) and (0, 1,
          // 0), running straight through the edge; a fold bends them against each other.
          New->SetTangentIn(Unit(Cross(Np, S1)));
          New->SetTangentOut(Unit(Cross(S2, Np)));
        } else {
          // The two normals practically agree here, so the tangent plane of one side is enough.
          New->SetTangent(IsectPlaneLine(PlaneFromNormalAndPoint(S2, P), APlane));
        }
      }
      if (Curve != nullptr && ATopology != nullptr) New->FFormTopology = ATopology->QueryTopologyIdent(Curve);
      Add(std::move(New));
    }
    return;
  }
  auto* CurveEdge = dynamic_cast<TCurveEdge*>(AEdge);
  if (CurveEdge == nullptr) return;
  TCurve* Curve = CurveEdge->Curve();
  if (Curve == nullptr || Curve->Count() == 0) return;
  const TMaxMin Box = Curve->Size();
  if (IsectBoxOutsideSplit(Box, AEndSelection, AXSplit) || !PlaneIntersectsMaxMin(APlane, Box, 0)) return;
  auto* BSpline = dynamic_cast<TBSpline*>(Curve);
  std::unique_ptr<TPolyline> Crossings =
      BSpline != nullptr ? BSplinePlaneIntersections(APlane, *BSpline) : CurvePlaneIntersections(APlane, *Curve);
  if (!Crossings) return;
  for (int C = 0; C < Crossings->Count(); ++C) {
    const TMVector P = Vec(*Crossings->GetPoint(C));
    if (!IncludePoint(P, AEndSelection, AXSplit)) continue;
    TCNIntersectionPoint* New = Add(P);
    New->FCurve = Curve;
    New->FEdge = AEdge;
  }
}

void TCNIntersectionPoints::Intersect(const TEdges& AEdges, const TMPlane& APlane, TCNFormTopology* ATopology,
                                      TProcessTiming* AProcessTiming, TCNEndSelection AEndSelection, double AXSplit) {
  // Each edge is cut by itself, so a plane through a shared vertex can give a point for each edge
  // that meets there. RemoveDuplicates clears these once the list is sorted.
  for (TEdge* Edge : AEdges) Intersect(Edge, APlane, ATopology, AProcessTiming, AEndSelection, AXSplit);
}

void TCNIntersectionPoints::Intersect(TManifold& AManifold, const TMPlane& APlane, TCNFormTopology* ATopology,
                                      TProcessTiming* AProcessTiming, TCNEndSelection AEndSelection, double AXSplit) {
  Intersect(AManifold.Edges(), APlane, ATopology, AProcessTiming, AEndSelection, AXSplit);
}

// ---- ordering

void TCNIntersectionPoints::SortAlongCurve() {
  if (FList.empty()) return;
  // The first point decides which curves are allowed: from a network curve, that curve and one
  // loft curve made from it; from a loft curve, that loft and its network curve. Two lofts of the
  // same network curve are refused. The check runs before the sort, so the order is unchanged when
  // it throws.
  TObject* Source = FList.front()->FCurve;
  auto* SourceLoft = dynamic_cast<TCNLoftCurve*>(Source);
  const bool SourceIsCN = dynamic_cast<TCNCurve*>(Source) != nullptr;
  TCNLoftCurve* Partner = nullptr; // the loft curve made from a network source
  for (const auto& P : FList) {
    if (P->FCurve == Source) continue;
    bool Ok = false;
    if (SourceIsCN) {
      auto* Loft = dynamic_cast<TCNLoftCurve*>(P->FCurve);
      if (Loft != nullptr && Loft->CNCurve() == Source) {
        if (Partner == nullptr) Partner = Loft;
        Ok = Loft == Partner;
      }
    } else if (SourceLoft != nullptr) {
      Ok = SourceLoft->CNCurve() != nullptr && P->FCurve == SourceLoft->CNCurve();
    }
    if (!Ok) throw Exception("TCNIntersectionPoint.SortAlongCurve - All points do not belong to the same curve");
  }
  // Ordered by segment and then by parameter within it: segment 1 at T = 0.9 comes before segment
  // 2 at T = 0.1. Points with equal addresses keep their order.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    if (A->FBeadAddress.SegmentIndex != B->FBeadAddress.SegmentIndex)
      return A->FBeadAddress.SegmentIndex < B->FBeadAddress.SegmentIndex;
    return IsectSortKey(A->FBeadAddress.T) < IsectSortKey(B->FBeadAddress.T);
  });
}

void TCNIntersectionPoints::SortNearest() { IsectListSortNearest(FList); }

// Removes detours that a nearest-neighbour chain can contain, by exchanging two neighbours and by
// turning round one end of the chain. It expects a sorted list and only changes the order.
void TCNIntersectionPoints::ShortenChain() {
  const size_t N = FList.size();
  const auto Distance = [&](size_t A, size_t B) { return Len(Sub(FList[A]->FPosition, FList[B]->FPosition)); };
  // Each exchange shortens the chain, so the passes end; a bound keeps them few all the same.
  for (size_t Pass = 0; Pass < N; ++Pass) {
    bool Exchanged = false;
    // The two ends are not exchanged, and neither are tangent or knuckle points. For points at 0,
    // 2, 1, 3 on a line the outer distances are 2 + 2 = 4 now and 1 + 1 = 2 after the exchange, so
    // the middle points change places.
    for (size_t I = 1; I + 2 < N; ++I) {
      if (FList[I]->FPointType != ipPoint || FList[I + 1]->FPointType != ipPoint) continue;
      const double Now = Distance(I - 1, I) + Distance(I + 1, I + 2);
      const double Then = Distance(I - 1, I + 1) + Distance(I, I + 2);
      // The small relative margin keeps rounding from exchanging equally long orders to and fro.
      if (Then < Now - 1e-9 * (Now + Then)) {
        std::swap(FList[I], FList[I + 1]);
        Exchanged = true;
      }
    }
    // A free end the chain took too early: the rest of the chain turned round joins its last point
    // to the point it left, where that is nearer. An end on the boundary stays the end.
    for (size_t I = 0; I + 2 < N; ++I)
      if ((!FList[N - 1]->Boundary() || FList[I + 1]->Boundary()) &&
          Distance(I, N - 1) < Distance(I, I + 1) * (1 - 1e-9)) {
        // Take the chain 0, 5, 4, 1 on a line: the last point is 1 away from the first, whose
        // successor is 5 away, so everything after the first is turned round to give 0, 1, 4, 5.
        std::reverse(FList.begin() + static_cast<std::ptrdiff_t>(I + 1), FList.end());
        Exchanged = true;
      }
    for (size_t I = N - 1; I >= 2; --I)
      if ((!FList[0]->Boundary() || FList[I - 1]->Boundary()) && Distance(0, I) < Distance(I - 1, I) * (1 - 1e-9)) {
        std::reverse(FList.begin(), FList.begin() + static_cast<std::ptrdiff_t>(I));
        Exchanged = true;
      }
    if (!Exchanged) return;
  }
}

// Lets the network points alone fix the course of the chain and fits the others in between by
// projection, so a stray point cannot pull the chain off its way. Points that fall beyond the
// first or last network point are removed.
void TCNIntersectionPoints::SortAlongCNPoints() {
  // With fewer than two network points there is no span to project onto, so the plain nearest sort
  // has to do.
  if (std::count_if(FList.begin(), FList.end(), [](const auto& P) { return P->IsCNCurve(); }) < 2) {
    SortNearest();
    return;
  }
  TIsectList OnCurves, Others;
  for (auto& P : FList) (P->IsCNCurve() ? OnCurves : Others).push_back(std::move(P));
  FList.clear();
  try {
    IsectListSortNearest(OnCurves);
  } catch (...) {
    // The points have been moved out of FList, so they are put back before the exception travels
    // on; otherwise the list would lose them.
    for (auto& P : OnCurves) FList.push_back(std::move(P));
    for (auto& P : Others) FList.push_back(std::move(P));
    throw;
  }
  const int N = static_cast<int>(OnCurves.size());
  // A network point's key is its index in the chain; another point's key is the index of the
  // nearest span's start plus the fraction along that span.
  for (int I = 0; I < N; ++I) OnCurves[static_cast<size_t>(I)]->FdValue = I;
  for (auto& Q : Others) {
    double Best = IsectMaxDouble;
    for (int I = 1; I < N; ++I) {
      const TMVector P0 = OnCurves[static_cast<size_t>(I - 1)]->FPosition;
      const TMVector P1 = OnCurves[static_cast<size_t>(I)]->FPosition;
      const TMVector D = Sub(P1, P0);
      const double DD = Dot(D, D);
      double E;
      // A span of practically no length offers no projection, so the nearer of its ends is taken.
      if (std::fabs(DD) >= 1e-30)
        E = (Dot(Q->FPosition, D) - Dot(P0, D)) / DD;
      else
        E = Len(Sub(P1, Q->FPosition)) > Len(Sub(P0, Q->FPosition)) ? 0 : 1;
      // Only the outer ends of the first and last spans are left open, so a point past them gets a
      // key outside the range. With network points at 0, 10 and 20 on a line, a point at 15 gets
      // 1.5, one at 25 gets 2.5 and one at -5 gets -0.5; the last two are dropped after the sort.
      if (I > 1) E = std::max(E, 0.0);
      if (I < N - 1) E = std::min(E, 1.0);
      const double Distance = Len(Sub(vecmath::Add(P0, Mul(D, E)), Q->FPosition));
      if (Distance < Best) {
        Best = Distance;
        Q->FdValue = (I - 1) + E;
      }
    }
  }
  // Network points go in first, so that the stable sort leaves them ahead of other points with the
  // same key.
  for (auto& P : OnCurves) FList.push_back(std::move(P));
  for (auto& P : Others) FList.push_back(std::move(P));
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return IsectSortKey(A->FdValue) < IsectSortKey(B->FdValue); });
  while (!FList.empty() && !FList.front()->IsCNCurve()) FList.erase(FList.begin());
  while (!FList.empty() && !FList.back()->IsCNCurve()) FList.pop_back();
}

// Looks at the two ends only and reverses the whole chain or nothing. With ALastBelowFirst a chain
// running from 30 to 5 is reversed, so the lower coordinate comes first; equal coordinates leave
// the order alone.
void TCNIntersectionPoints::Arrange(int AAxis, bool ALastBelowFirst) {
  if (FList.size() < 2) return;
  const double A = IsectCoord(FList.front()->FPosition, AAxis);
  const double B = IsectCoord(FList.back()->FPosition, AAxis);
  if (ALastBelowFirst ? B < A : B > A) ReversePointOrder();
}

// Axes 0, 1 and 2 are X, Y and Z. The flag true puts the end with the lower coordinate first,
// false the one with the higher.
void TCNIntersectionPoints::ArrangeAftFirst() { Arrange(0, true); }
void TCNIntersectionPoints::ArrangeFwdFirst() { Arrange(0, false); }
void TCNIntersectionPoints::ArrangeStbdFirst() { Arrange(1, true); }
void TCNIntersectionPoints::ArrangePortFirst() { Arrange(1, false); }
void TCNIntersectionPoints::ArrangeBottomFirst() { Arrange(2, true); }
void TCNIntersectionPoints::ArrangeTopFirst() { Arrange(2, false); }

void TCNIntersectionPoints::ReversePointOrder() { std::reverse(FList.begin(), FList.end()); }

// Only neighbours are compared, so the list has to be sorted beforehand. Of two coinciding points
// the later one stays if it alone is on a network curve, or if it has a tangent or knuckle and the
// earlier is plain; otherwise the earlier one stays.
void TCNIntersectionPoints::RemoveDuplicates() {
  // Running from the end keeps the remaining indices valid. After Delete(I - 1) the later point
  // has slid to I - 1 and meets its new predecessor in the next round, so a run of several
  // duplicates is compared to its start.
  for (int I = Count() - 1; I >= 1; --I) {
    const TCNIntersectionPoint& Later = *FList[static_cast<size_t>(I)];
    const TCNIntersectionPoint& Earlier = *FList[static_cast<size_t>(I - 1)];
    if (!IsectSamePosition(Later.FPosition, Earlier.FPosition, CNIntersectionTolerance)) continue;
    const bool LaterTangent = Later.FPointType == ipTangent || Later.FPointType == ipKnuckle;
    const bool EarlierPlain = Earlier.FPointType == ipPoint || Earlier.FPointType == ipRelaxedIn ||
                              Earlier.FPointType == ipRelaxedOut;
    if ((Later.IsCNCurve() && !Earlier.IsCNCurve()) || (LaterTangent && EarlierPlain))
      Delete(I - 1);
    else
      Delete(I);
  }
}

// Judges by point type alone: unlike the form without a tolerance, it does not favour a point for
// lying on a network curve.
void TCNIntersectionPoints::RemoveDuplicates(double ATolerance) {
  for (int I = Count() - 1; I >= 1; --I) {
    const TCNIntersectionPoint& Later = *FList[static_cast<size_t>(I)];
    const TCNIntersectionPoint& Earlier = *FList[static_cast<size_t>(I - 1)];
    if (!IsectSamePosition(Later.FPosition, Earlier.FPosition, ATolerance)) continue;
    const bool LaterTangent = Later.FPointType == ipTangent || Later.FPointType == ipKnuckle;
    const bool EarlierPlain = Earlier.FPointType == ipPoint || Earlier.FPointType == ipRelaxedIn ||
                              Earlier.FPointType == ipRelaxedOut;
    if (LaterTangent && EarlierPlain)
      Delete(I - 1);
    else
      Delete(I);
  }
}

// ---- screening

void TCNIntersectionPoints::DeleteOutside(int AFirst, int ALast) {
  // The tail goes first, because erasing the front would shift the indices that the tail is
  // counted by.
  if (ALast + 1 < Count()) FList.erase(FList.begin() + (ALast + 1), FList.end());
  if (AFirst > 0) FList.erase(FList.begin(), FList.begin() + AFirst);
}

// Cuts the chain down to the stretch around the point nearest to the pick, bounded by the next
// major points on either side or else by the chain's ends. With major points at 2, 5 and 9, a pick
// nearest to point 4 keeps points 2 to 5.
void TCNIntersectionPoints::ScreenSelectSegmentBetweenMajorCurves(const TPoint& AScreenPoint,
                                                                  const TMVector& AWorldPoint, IGraphics& View) {
  if (FList.empty()) return;
  const int N = Count();
  int P = 0;
  double Best = IsectMaxDouble;
  for (int I = 0; I < N; ++I) {
    const double D = Len(Sub(FList[static_cast<size_t>(I)]->FPosition, AWorldPoint));
    if (D < Best) {
      Best = D;
      P = I;
    }
  }
  int S0 = 0, S1 = N - 1;
  for (int I = P - 1; I >= 0; --I)
    if (FList[static_cast<size_t>(I)]->IsMajor()) {
      S0 = I;
      break;
    }
  for (int I = P + 1; I < N; ++I)
    if (FList[static_cast<size_t>(I)]->IsMajor()) {
      S1 = I;
      break;
    }
  // On a major point the side of the chain nearer the mouse ray is kept.
  auto Decide = [&](int AFrom, int ATo) {
    // The ray runs through the mouse position, and the side whose spans come closer to it is kept;
    // with equal distances it is the part after P.
    const TMVectorLine Ray = View.MouseRay(AScreenPoint);
    const double Backward = IsectRayDistance(FList, Ray, AFrom, P);
    const double Forward = IsectRayDistance(FList, Ray, P, ATo);
    if (Backward >= Forward)
      S0 = P;
    else
      S1 = P;
  };
  // When P is itself an end of the stretch there is only one side, so nothing has to be chosen.
  if (FList[static_cast<size_t>(P)]->IsMajor() && S0 < P && P < S1) Decide(S0, S1);
  TCNNode* Surface = nullptr;
  std::vector<TCNNode*> Surfaces;
  // The stretch can be narrowed further to one surface: the only surface of the picked point's
  // curve or, if that curve has none, the only one common to the stretch. Several surfaces on the
  // curve leave the choice open, and nothing is narrowed.
  IsectCurveSurfaces(FList[static_cast<size_t>(P)]->CNCurve(), Surfaces, true);
  if (Surfaces.size() == 1)
    Surface = Surfaces.front();
  else if (Surfaces.empty())
    Surface = IsectCommonSurface(FList, S0, S1);
  if (Surface != nullptr && IsectGenerated(Surface)) {
    for (int I = P - 1; I >= S0; --I)
      if (IsectOnSurfaceBoundary(*FList[static_cast<size_t>(I)], Surface)) {
        S0 = I;
        break;
      }
    for (int I = P + 1; I <= S1; ++I)
      if (IsectOnSurfaceBoundary(*FList[static_cast<size_t>(I)], Surface)) {
        S1 = I;
        break;
      }
    // A picked point on the boundary is itself a limit, so a side is chosen once more, now by the
    // two adjoining spans alone.
    if (S0 < P && P < S1 && IsectOnSurfaceBoundary(*FList[static_cast<size_t>(P)], Surface)) Decide(P - 1, P + 1);
  }
  DeleteOutside(S0, S1);
}

void TCNIntersectionPoints::ScreenSelectSegmentBetweenMajorCurves(const TMVector& AInitialWorldPoint,
                                                                  const TMVector& ASecondaryWorldPoint) {
  const int N = Count();
  if (N == 0) return;
  int I = 0, J = 0;
  if (N < 3) {
    J = N == 2 ? 1 : 0;
  } else {
    double BestI = IsectMaxDouble, BestJ = IsectMaxDouble;
    for (int K = 0; K + 1 < N; ++K) {
      const TMVector A = FList[static_cast<size_t>(K)]->FPosition, B = FList[static_cast<size_t>(K + 1)]->FPosition;
      const double DI = IsectPointSegmentDistance(AInitialWorldPoint, A, B);
      const double DJ = IsectPointSegmentDistance(ASecondaryWorldPoint, A, B);
      if (DI < BestI) {
        BestI = DI;
        I = K;
      }
      if (DJ < BestJ) {
        BestJ = DJ;
        J = K;
      }
    }
    if (J >= I)
      ++J;
    else
      ++I;
  }
  int S0 = 0, S1 = N - 1;
  // The search starts at the picked spans' outer points themselves, so a major point right there
  // already bounds the stretch.
  for (int K = std::min(I, J); K >= 0; --K)
    if (FList[static_cast<size_t>(K)]->IsMajor()) {
      S0 = K;
      break;
    }
  for (int K = std::max(I, J); K < N; ++K)
    if (FList[static_cast<size_t>(K)]->IsMajor()) {
      S1 = K;
      break;
    }
  std::vector<TCNNode*> Surfaces, Other;
  IsectCurveSurfaces(FList[static_cast<size_t>(I)]->CNCurve(), Surfaces, true);
  // Only surfaces shared by the curves at both points are considered; a point J without a network
  // curve does not restrict the set.
  if (TCNCurve* CurveJ = FList[static_cast<size_t>(J)]->CNCurve()) {
    IsectCurveSurfaces(CurveJ, Other, true);
    IsectKeepCommon(Surfaces, Other);
  }
  TCNNode* Surface = nullptr;
  if (Surfaces.size() == 1)
    Surface = Surfaces.front();
  else if (Surfaces.empty())
    Surface = IsectCommonSurface(FList, S0, S1);
  if (Surface != nullptr) {
    // The picks lie inside spans I and J - 1, so points I and J are the run's own ends and bound
    // it when they lie on the boundary themselves.
    int New0 = S0, New1 = S1;
    for (int K = I; K >= S0; --K)
      if (IsectOnSurfaceBoundary(*FList[static_cast<size_t>(K)], Surface)) {
        New0 = K;
        break;
      }
    for (int K = J; K <= S1; ++K)
      if (IsectOnSurfaceBoundary(*FList[static_cast<size_t>(K)], Surface)) {
        New1 = K;
        break;
      }
    S0 = New0;
    S1 = New1;
  }
  DeleteOutside(S0, S1);
}

// ---- closest approaches

void TCNIntersectionPoints::ClosestApproaches(TCNNodes& ACurves, double ATolerance) {
  // The search measures against the spans between consecutive points, so the chain is first put in
  // order and rid of coinciding neighbours. This changes the list even when nothing is found.
  SortNearest();
  RemoveDuplicates();
  // New points are kept apart until the end, so that each curve is measured against the same
  // chain. They are then appended behind it, unsorted.
  TIsectList Found;
  for (int C = 0; C < ACurves.Count(); ++C) {
    auto* Curve = dynamic_cast<TCNCurve*>(ACurves.GetNode(C));
    if (Curve == nullptr) continue;
    // The representation is read directly below, so a curve that is not up to date is updated
    // first.
    if (!Curve->Updated()) Curve->Update();
    const TPolyline& Line = Curve->Representation();
    // The best approach of the current passage: the point on the curve, the direction of the
    // curve's segment and that of the chain's span.
    struct THeld {
      TMVector P1, D1, D2;
    } Held{};
    bool Holding = false;
    // Starting from the tolerance means that only approaches closer than it are held.
    double Best = ATolerance;
    auto Emit = [&]() {
      // There is no cutting plane here, so one is built through the approach point, containing the
      // chain's direction and the common perpendicular of the two directions; ribbon tangents are
      // taken in it. With the chain along X and the curve along Y its normal is the Y axis.
      const TMVector Across = Unit(Cross(Held.D2, Held.D1));
      const TMPlane Local = PlaneFromNormalAndPoint(Unit(Cross(Across, Held.D2)), Held.P1);
      auto New = std::make_unique<TCNIntersectionPoint>();
      int Index = -1;
      // A node point of the curve at that position is preferred, so that the new point refers to
      // it. Otherwise the address is looked up, and an approach without a valid one is dropped.
      for (int J = 0; J < Curve->Count() && Index < 0; ++J)
        if (Curve->GetPoint(J)->Node() && IsectSamePosition(Curve->GetPoint(J)->Position(), Held.P1, CNIntersectionTolerance))
          Index = J;
      if (Index >= 0) {
        New->PopulateIntersection(Local, Curve, Index, nullptr);
      } else {
        const TCNBeadAddress Address = Curve->F(Held.P1);
        if (!IsValidBeadAddress(Address) || !Curve->ValidBeadAddress(Address)) return;
        New->PopulateIntersection(Local, Curve, Address, nullptr);
      }
      Found.push_back(std::move(New));
    };
    // Each passage of the curve near the chain gives at most one point. With tolerance 0.1 and
    // least distances of 0.3, 0.08, 0.02, 0.06 and 0.4 for successive segments, the approach at
    // 0.08 is held, replaced by the one at 0.02, and added when 0.4 shows that the curve has left.
    for (int S = 0; S + 1 < Line.Count(); ++S) {
      const TMVector A1 = Vec(*Line.GetPoint(S)), B1 = Vec(*Line.GetPoint(S + 1));
      double Min = IsectMaxDouble;
      for (int K = 0; K + 1 < Count(); ++K) {
        const TMVector A2 = FList[static_cast<size_t>(K)]->FPosition, B2 = FList[static_cast<size_t>(K + 1)]->FPosition;
        const TClosestApproach Approach = ClosestPointsBetweenSegments({A1, Sub(B1, A1)}, {A2, Sub(B2, A2)});
        const double D = Len(Sub(Approach.Point2, Approach.Point1));
        Min = std::min(Min, D);
        if (D < Best) {
          Held = {Approach.Point1, Sub(B1, A1), Sub(B2, A2)};
          Holding = true;
          Best = D;
        }
      }
      if (Holding && ATolerance < Min) {
        Emit();
        Holding = false;
        Best = ATolerance;
      }
    }
    // A curve that ends while still within the tolerance has its held approach added here.
    if (Holding) Emit();
  }
  for (auto& P : Found) Add(std::move(P));
}

void TCNIntersectionPoints::AddClosestApproach(TCNCurve* ACurve, double ATolerance) {
  if (ACurve == nullptr) return;
  TCNNodeList One{ACurve};
  ClosestApproaches(One, ATolerance);
}

// Without ARemovePointsBeyondEnds the found points stay appended behind the chain, so the caller
// has to sort. With it the chain is ordered along its network points, which also drops other
// points lying beyond them.
void TCNIntersectionPoints::AddClosestApproaches(TCNNodes& ACurves, double ATolerance, bool ARemovePointsBeyondEnds) {
  ClosestApproaches(ACurves, ATolerance);
  if (!ARemovePointsBeyondEnds) return;
  SortAlongCNPoints();
  RemoveDuplicates();
  // An end off the network that lies right at the last network point is its overshoot.
  auto NetworkFrom = [&](int AStart, int AStep) {
    for (int K = AStart; K >= 0 && K < Count(); K += AStep)
      if (FList[static_cast<size_t>(K)]->IsCNCurve()) return K;
    return -1;
  };
  if (!FList.empty() && !FList.back()->IsCNCurve()) {
    const int I1 = NetworkFrom(Count() - 1, -1);
    const int I2 = I1 > 0 ? NetworkFrom(I1 - 1, -1) : -1;
    if (I1 >= 0 && I2 >= 0) {
      const TMVector P1 = FList[static_cast<size_t>(I1)]->FPosition;
      if (Len(Sub(FList.back()->FPosition, P1)) < Len(Sub(P1, FList[static_cast<size_t>(I2)]->FPosition)) / 100)
        FList.erase(FList.begin() + (I1 + 1), FList.end());
    }
  }
  if (!FList.empty() && !FList.front()->IsCNCurve()) {
    const int I1 = NetworkFrom(0, 1);
    const int I2 = I1 >= 0 ? NetworkFrom(I1 + 1, 1) : -1;
    if (I1 >= 0 && I2 >= 0) {
      const TMVector P1 = FList[static_cast<size_t>(I1)]->FPosition;
      if (Len(Sub(FList.front()->FPosition, P1)) < Len(Sub(P1, FList[static_cast<size_t>(I2)]->FPosition)) / 100)
        FList.erase(FList.begin(), FList.begin() + I1);
    }
  }
}

// ---- the rest

void TCNIntersectionPoints::ProjectOntoPlane(const TCNLoftPlane& ALoftPlane) {
  // Only the coordinate along the plane's normal is replaced, by the exact offset, and tangents
  // stay as they are. For a plane at Y = 0 this gives the exact zero that Boundary compares with.
  for (auto& P : FList) {
    if (ALoftPlane.Normal == lpX)
      P->FPosition.X = ALoftPlane.Offset;
    else if (ALoftPlane.Normal == lpY)
      P->FPosition.Y = ALoftPlane.Offset;
    else
      P->FPosition.Z = ALoftPlane.Offset;
  }
}

void TCNIntersectionPoints::ExtractAssociatedSurfaces(TCNNodes& ANodes) {
  // Forms the union over the points, with the test for topology nodes and not the one for
  // surfaces; a node shared by several curves enters once.
  ANodes.Clear();
  std::vector<TCNNode*> Set;
  for (const auto& P : FList) {
    IsectCurveSurfaces(P->CNCurve(), Set, false);
    for (TCNNode* Surface : Set)
      if (!ANodes.Contains(Surface)) ANodes.Add(Surface);
  }
}

void TCNIntersectionPoints::ExtractCommonSurfaces(TCNNodes& ANodes) {
  ANodes.Clear();
  std::vector<TCNNode*> Common, Set;
  bool Seeded = false;
  for (const auto& P : FList) {
    if (P->CNCurve() == nullptr) continue;
    IsectCurveSurfaces(P->CNCurve(), Set, false);
    // A curve without surfaces is passed over here, whereas in IsectCommonSurface it empties the
    // set. Once seeded, a set that has become empty stays empty.
    if (Set.empty()) continue;
    if (!Seeded) {
      Common = Set;
      Seeded = true;
    } else {
      IsectKeepCommon(Common, Set);
    }
  }
  for (TCNNode* Surface : Common) ANodes.Add(Surface);
}

std::unique_ptr<TPolyline> TCNIntersectionPoints::Polyline() const {
  // An empty list gives null and not an empty polyline, so the result has to be tested. Only
  // positions are passed on, in list order.
  if (FList.empty()) return nullptr;
  auto Result = std::make_unique<TPolyline>();
  for (const auto& P : FList) Result->Add(P->FPosition);
  return Result;
}

void TCNIntersectionPoints::Draw(IGraphics& View, TEditHandleIcon Icon) {
  for (auto& P : FList) P->Draw(View, Icon);
}

// The line follows the list order, so it shows the cut properly only after a sort.
void TCNIntersectionPoints::DrawLine(IGraphics& View) {
  if (FList.empty()) return;
  View.LineStart(FList.front()->FPosition);
  for (size_t I = 1; I < FList.size(); ++I) View.LineNext(FList[I]->FPosition);
  View.LineFinish();
}

void TCNIntersectionPoints::WriteDataToFile(std::ostream& F) const {
  // The count comes before the points, which follow one to a line with three decimals; finer
  // differences are lost in the file.
  F << "[TPointCloud]\n";
  F << "NumPoints=" << Count() << '\n';
  for (const auto& P : FList) F << Format("%10.3f %10.3f %10.3f", P->X(), P->Y(), P->Z()) << '\n';
}

void TCNIntersectionPoints::SaveToFile(const std::string& AFileName) const {
  // The data has to be written between these two helper calls, which open and complete the block
  // file.
  std::ofstream F = CreateBlockFile(AFileName);
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

// ---------------------------------------------------------------------------------------------
// Surface nodes

bool IsCNSurfaceTopologyNode(const TCNNode* ANode) { return dynamic_cast<const TCNSurfaceTopology*>(ANode) != nullptr; }

// A null node answers false, because casting a null pointer gives null again.
bool IsCNSurfaceNode(const TCNNode* ANode) { return dynamic_cast<const TCNSurface*>(ANode) != nullptr; }

// Gives other code the same collection with the topology test: the vector is cleared first and
// holds no node twice.
void CollectCurveSurfaceTopologies(TCNCurve* ACurve, std::vector<TCNNode*>& ANodes) {
  IsectCurveSurfaces(ACurve, ANodes, false);
}

} // namespace hulvane
