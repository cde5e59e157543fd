/*
 * Finds where a plane crosses the curves in a node list, chains the crossings into a polyline and
 * turns that, or a given polyline, into a new curve whose points refer back to the network. The
 * topology test, the point list and the attachment at a plane share one crossing search, so they
 * agree on where a curve is cut. Attaching first gathers vertex and bead candidates from the
 * curves, then applies one. Both generators round, attach, remove duplicates and name, in that
 * order. Placing a picked point is separate: it chooses a segment in screen space and computes the
 * position in world space.
 */
#include "crossnet/surface/PlaneCuts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Largest coordinate difference, exclusive, at which a point counts as lying on a vertex or
// crossing; also the distance from the fitted plane up to which a polyline still counts as planar.
constexpr double CutMatchTolerance = 0.005;
constexpr double CutDuplicateTolerance = 1e-4;
// Measured in screen pixels, unlike the two world tolerances above.
constexpr double CutSnapRadius = 30;

// Position is evaluated from Address, so it lies on the curve itself and not on the display
// polyline's chord.
struct CutCrossing {
  TCNBeadAddress Address;
  TMVector Position;
};

// Each sample of the display polyline's crossings leads to the curve's own crossing nearest it.
std::vector<CutCrossing> CutCrossings(TCNCurve& ACurve, const TMPlane& APlane) {
  std::vector<CutCrossing> Result;
  std::unique_ptr<TPolyline> Samples = PolylinePlaneIntersections(APlane, ACurve.Representation());
  if (!Samples) return Result;
  for (int I = 0; I < Samples->Count(); ++I) {
    // The sample only selects which crossing is meant. Addresses the curve rejects are dropped, so
    // there can be fewer results than samples.
    const TCNBeadAddress Address = ACurve.TCNCurveRepresentation::F(APlane, Vec(*Samples->GetPoint(I)));
    if (!IsValidBeadAddress(Address) || !ACurve.ValidBeadAddress(Address)) continue;
    Result.push_back({Address, ACurve.F(Address)});
  }
  return Result;
}

// Compares per coordinate, so the region is a box: with a tolerance of 0.005, points differing by
// 0.004 in all three coordinates match although they are about 0.0069 apart.
bool CutNear(const TMVector& A, const TMVector& B, double ATolerance) {
  return std::fabs(A.X - B.X) < ATolerance && std::fabs(A.Y - B.Y) < ATolerance && std::fabs(A.Z - B.Z) < ATolerance;
}

// Works in place. The shift per coordinate is below a thousandth, well within CutMatchTolerance,
// so a rounded point still matches the crossing it came from.
void CutRound(TPolyline& APoints) {
  for (int I = 0; I < APoints.Count(); ++I) {
    TRPoint* P = APoints.GetPoint(I);
    P->X = RoundToThousandth(P->X);
    P->Y = RoundToThousandth(P->Y);
    P->Z = RoundToThousandth(P->Z);
  }
}

std::unique_ptr<TCNCurve> CutNewCurve(const TPolyline& APoints) {
  auto Curve = std::make_unique<TCNCurve>();
  for (int I = 0; I < APoints.Count(); ++I) Curve->Add(Vec(*APoints.GetPoint(I)));
  return Curve;
}

// Compares neighbours only, so it relies on the points being in chain order. Walking down from the
// end keeps the indices still to be visited valid after a Delete, and the earlier point of a pair
// survives.
void CutRemoveDuplicates(TCNCurve& ACurve) {
  for (int I = ACurve.Count() - 1; I >= 1; --I)
    if (CutNear(ACurve.GetPoint(I)->Position(), ACurve.GetPoint(I - 1)->Position(), CutDuplicateTolerance)) ACurve.Delete(I);
}

// Must run after all candidates are gathered, because changing the relationship can replace
// APoint. The type is tested after the reference hierarchy is resolved, since that step receives
// Best and may alter it.
void CutApplyBest(TCNPoint* APoint, TCNRelationshipQueries& ACandidates) {
  ACandidates.Sort();
  TCNRelationshipQuery Best = ACandidates.First();
  auto* Own = dynamic_cast<TCNCurve*>(APoint->Curve());
  if (Own == nullptr) return;
  TCNSnapQuery::ResolvePointReferenceHierarchy(Own, Best);
  if (Best.RelationshipType == rtqPoint || Best.RelationshipType == rtqBead) ChangeRelationship(*Own, Best);
}

// A vertex candidate for every vertex of ACurve matching APoint; true when there was one.
bool CutVertexCandidates(TCNPoint* APoint, TCNCurve& ACurve, bool ANodesOnly, TCNRelationshipQueries& ACandidates) {
  bool Found = false;
  const TMVector P = APoint->Position();
  for (int J = 0; J < ACurve.Count(); ++J) {
    TCNPoint* V = ACurve.GetPoint(J);
    if (ANodesOnly && !V->Node()) continue;
    if (!CutNear(V->Position(), P, CutMatchTolerance)) continue;
    TCNRelationshipQuery Q;
    Q.Node = &ACurve;
    Q.Point = APoint;
    Q.RelationshipType = rtqPoint;
    Q.PointIndex = J;
    Q.WorldDistance = Len(Sub(V->Position(), P));
    // The point's own position is recorded, not the vertex's; the gap between them is in
    // WorldDistance.
    Q.WorldPoint = P;
    ACandidates.Add(Q);
    Found = true;
  }
  return Found;
}

// Adds nothing when the position is out of tolerance, so callers can offer every crossing without
// testing first.
void CutBeadCandidate(TCNPoint* APoint, TCNCurve& ACurve, const TCNBeadAddress& AAddress, const TMVector& APosition,
                      TCNRelationshipQueries& ACandidates) {
  const TMVector P = APoint->Position();
  if (!CutNear(APosition, P, CutMatchTolerance)) return;
  TCNRelationshipQuery Q;
  Q.Node = &ACurve;
  Q.Point = APoint;
  Q.RelationshipType = rtqBead;
  Q.BeadAddress = AAddress;
  Q.WorldDistance = Len(Sub(APosition, P));
  Q.WorldPoint = P;
  ACandidates.Add(Q);
}

void CutNameAndPlane(TCNCurve& ACurve, const TMVector& ANormal, bool AExact) {
  const TMVector P0 = ACurve.Count() > 0 ? ACurve.First()->Position() : TMVector{};
  // The loose test accepts a fitted normal within about 0.8 degrees of an axis; the exact one
  // needs a component of precisely 1 or -1.
  auto Axis = [&](double C) { return AExact ? std::fabs(C) == 1 : std::fabs(C) > 1 - 1e-4; };
  TCNPlaneType Type = ptNone;
  const char* Format = nullptr;
  double Value = 0;
  if (Axis(ANormal.X)) {
    Type = ptX;
    Format = "CNCurve X=%0.1f";
    Value = P0.X;
  } else if (Axis(ANormal.Y)) {
    Type = ptY;
    Format = "CNCurve Y=%0.1f";
    Value = P0.Y;
  } else if (Axis(ANormal.Z)) {
    Type = ptZ;
    Format = "CNCurve Z=%0.1f";
    Value = P0.Z;
  }
  // An oblique plane leaves the curve without a name or plane constraint from here.
  if (Format == nullptr) return;
  TCNPlaneConstraint::AddConstraint(ACurve);
  if (TCNPlaneConstraint* Plane = ACurve.Constraints().Plane()) Plane->SetPlaneType(Type);
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, Format, Value);
  ACurve.SetName(Buffer);
}

} // namespace

bool PlaneIntersectsTopology(TCNNodes& ANodes, const TMPlane& APlane) {
  // Brings the nodes up to date before their display polylines are sampled.
  ANodes.Update();
  for (int I = 0; I < ANodes.Count(); ++I)
    if (auto* Curve = dynamic_cast<TCNCurve*>(ANodes.GetNode(I)))
      if (!CutCrossings(*Curve, APlane).empty()) return true;
  return false;
}

std::unique_ptr<TPolyline> PlaneCutPoints(TCNNodes& ANodes, const TMPlane& APlane) {
  ANodes.Update();
  auto Points = std::make_unique<TPolyline>();
  for (int I = 0; I < ANodes.Count(); ++I)
    if (auto* Curve = dynamic_cast<TCNCurve*>(ANodes.GetNode(I)))
      for (const CutCrossing& C : CutCrossings(*Curve, APlane)) Points->Add(C.Position);
  if (Points->Count() == 0) return nullptr;
  // The X sort needs an unnormalised normal's X component of at least 4.5, which a unit normal
  // never has; the chain from the lowest Y is what runs for every plane built the usual way.
  if (std::fabs(APlane.Normal.X) >= 4.5) {
    Points->SortX();
  } else {
    // SortNearest needs a starting index; on equal Y the first point found is kept.
    int Lowest = 0;
    for (int I = 1; I < Points->Count(); ++I)
      if (Points->GetPoint(I)->Y < Points->GetPoint(Lowest)->Y) Lowest = I;
    Points->SortNearest(Lowest);
  }
  return Points;
}

// Intersects the B-spline directly and returns bare points, without the bead addresses needed for
// attaching.
std::unique_ptr<TPolyline> IntersectCurveWithPlane(TCNCurve& ACurve, const TMPlane& APlane) {
  return CurvePlaneIntersections(APlane, ACurve.BSpline().BSpline());
}

// A curve with a matching vertex offers no beads, but its vertex still competes with candidates
// from other curves. The point's own curve is not skipped; GenerateCurveFromPlane calls this while
// the new curve is still outside ANodes. Don't use APoint afterwards, as attaching may replace it.
void AttachPointToNetworkAtPlane(TCNPoint* APoint, TCNNodes& ANodes, const TMPlane& APlane) {
  if (APoint == nullptr) return;
  TCNRelationshipQueries Candidates;
  for (int I = 0; I < ANodes.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(ANodes.GetNode(I));
    if (Curve == nullptr) continue;
    if (CutVertexCandidates(APoint, *Curve, false, Candidates)) continue;
    for (const CutCrossing& C : CutCrossings(*Curve, APlane)) CutBeadCandidate(APoint, *Curve, C.Address, C.Position, Candidates);
  }
  CutApplyBest(APoint, Candidates);
}

// With no plane to cut by, the bead comes from the address the curve gives for the point's
// position, and the tolerance test discards curves that are too far away. Only node vertices
// qualify as vertex references; near any other vertex the point can still become a bead.
void AttachPointToNetwork(TCNPoint* APoint, TCNNodes& ANodes) {
  if (APoint == nullptr) return;
  TCNRelationshipQueries Candidates;
  for (int I = 0; I < ANodes.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(ANodes.GetNode(I));
    if (Curve == nullptr) continue;
    if (CutVertexCandidates(APoint, *Curve, true, Candidates)) continue;
    const TCNBeadAddress Address = Curve->F(APoint->Position());
    if (IsValidBeadAddress(Address) && Curve->ValidBeadAddress(Address))
      CutBeadCandidate(APoint, *Curve, Address, Curve->F(Address), Candidates);
  }
  CutApplyBest(APoint, Candidates);
}

std::unique_ptr<TCNCurve> GenerateCurveFromPlane(TCNNodes& ANodes, const TMPlane& APlane) {
  std::unique_ptr<TPolyline> Points = PlaneCutPoints(ANodes, APlane);
  if (!Points) return nullptr;
  CutRound(*Points);
  if (Points->Count() < 2) return nullptr;
  std::unique_ptr<TCNCurve> Curve = CutNewCurve(*Points);
  // Attaching replaces the points; the index walk stays valid because the count does not change.
  for (int I = 0; I < Curve->Count(); ++I) AttachPointToNetworkAtPlane(Curve->GetPoint(I), ANodes, APlane);
  CutRemoveDuplicates(*Curve);
  CutNameAndPlane(*Curve, Unit(APlane.Normal), true);
  return Curve;
}

std::unique_ptr<TCNCurve> GenerateCurveFromPolyline(TCNNodes& ANodes, const TPolyline& APolyline) {
  std::unique_ptr<TPolyline> Points = APolyline.Copy();
  CutRound(*Points);
  if (Points->Count() < 2) return nullptr;
  std::unique_ptr<TCNCurve> Curve = CutNewCurve(*Points);
  // The plane is fitted to the rounded input, before attaching can move the curve's points.
  TMPlane Fitted;
  LeastSquaresPlane(*Points, fitOrthogonal, Fitted);
  bool Planar = true;
  for (int I = 0; I < Points->Count() && Planar; ++I)
    Planar = std::fabs(DistanceFromPointToPlane(Fitted, Vec(*Points->GetPoint(I)))) <= CutMatchTolerance;
  for (int I = 0; I < Curve->Count(); ++I) AttachPointToNetwork(Curve->GetPoint(I), ANodes);
  CutRemoveDuplicates(*Curve);
  if (Planar) CutNameAndPlane(*Curve, Unit(Fitted.Normal), false);
  // Reached without a name when the points are not planar or their plane is not square to an axis.
  if (Curve->Name().empty()) Curve->SetName("CNCurve1");
  return Curve;
}

void FindPointInsertPosition(TCNCurve& ACurve, const TPoint& AScreen, IGraphics& AView, bool AOnCurve, int& AIndex,
                             TMVector& APosition) {
  const int N = ACurve.Count();
  if (N < 2) return;
  std::vector<TMVector> Flat;
  for (int I = 0; I < N; ++I) {
    const TPoint S = AView.WorldToScreen(ACurve.GetPoint(I)->Position());
    // With Z at zero, the segment distance below is a plain pixel distance.
    Flat.push_back({double(S.X), double(S.Y), 0});
  }
  const TMVector Cursor{double(AScreen.X), double(AScreen.Y), 0};
  int Segment = -1;
  double Best = 0;
  for (int I = 0; I + 1 < N; ++I) {
    const double D = DistanceFromPointToLineSegment({Flat[size_t(I)], Flat[size_t(I + 1)]}, Cursor);
    if (Segment < 0 || D < Best) {
      Segment = I;
      Best = D;
    }
  }
  if (Segment < 0) return;
  const TMVectorLine Ray = AView.MouseRay(AScreen);
  if (AOnCurve && Segment > 0 && Segment < N - 1 && ACurve.GetPoint(Segment - 1)->Node() && ACurve.GetPoint(Segment)->Node()) {
    TMVector Closest;
    ACurve.NearestPointToLine(Ray, Closest);
    const TPoint S = AView.WorldToScreen(Closest);
    const double DX = double(S.X - AScreen.X), DY = double(S.Y - AScreen.Y);
    // The limit is inclusive: an offset of 18 by 24 pixels is exactly 30 and still snaps.
    if (std::sqrt(DX * DX + DY * DY) <= CutSnapRadius) {
      AIndex = Segment;
      APosition = Closest;
      return;
    }
  }
  bool HasPlanePoint = false;
  TMVector PlanePoint;
  if (TCNPlaneConstraint* PlaneC = ACurve.Constraints().Plane(); PlaneC != nullptr && PlaneC->PlaneType() != ptNone) {
    const TMPlane Plane = PlaneC->Plane();
    const double Along = Dot(Plane.Normal, Ray.Direction);
    if (Along != 0 && std::isfinite(Along)) {
      // Solves Normal · P = Offset along the ray. With normal (0,0,1), offset 2, base Z 10 and
      // direction Z -4, the factor is (2 - 10) / -4 = 2, giving Z = 2. A ray parallel to the plane
      // is excluded by the test on Along.
      PlanePoint = Add(Ray.Base, Mul(Ray.Direction, (Plane.Offset - Dot(Plane.Normal, Ray.Base)) / Along));
      HasPlanePoint = true;
    }
  }
  const int S0 = std::min(Segment, N - 2);
  const TMVector A = ACurve.GetPoint(S0)->Position();
  const TMVector B = ACurve.GetPoint(S0 + 1)->Position();
  const TMVector D = Unit(Ray.Direction);
  // D must be a unit vector for this projection; the ray is treated as a line unbounded both ways.
  auto NearestOnRay = [&](const TMVector& P) { return Add(Ray.Base, Mul(D, Dot(Sub(P, Ray.Base), D))); };
  if (CutNear(A, B, CutDuplicateTolerance)) {
    APosition = NearestOnRay(A);
  } else {
    // The closest pair between the ray and the segment; the ray point is the answer.
    const TMVector E = Sub(B, A);
    const TMVector W = Sub(Ray.Base, A);
    const double EE = Dot(E, E), ED = Dot(E, D), EW = Dot(E, W), DW = Dot(D, W);
    // Zero when ray and segment are parallel; S then falls back to 0, the segment's start. For A
    // (0,0,0), B (4,0,0), ray base (1,0,5) and direction (0,0,-1), Den is 16 and S is 4 / 16 =
    // 0.25, which gives (1,0,0).
    const double Den = EE - ED * ED;
    double S = Den > 1e-300 ? (EW - ED * DW) / Den : 0; // along the segment, 0 to 1 below
    S = std::clamp(S, 0.0, 1.0);
    APosition = NearestOnRay(Add(A, Mul(E, S)));
  }
  AIndex = Segment;
  if (HasPlanePoint) {
    const TMaxMin Box = ACurve.Size();
    const double Extent = std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
    // A ray almost parallel to the plane meets it far away. The plane point is therefore taken
    // only when it is nearer to the segment-based position than the curve's largest box dimension.
    if (Len(Sub(PlanePoint, APosition)) < Extent) APosition = PlanePoint;
  }
}

} // namespace hulvane
