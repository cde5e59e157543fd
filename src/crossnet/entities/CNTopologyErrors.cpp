#include "crossnet/entities/CNTopologyErrors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "kernel/Curve.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

namespace {

// The host of a point that lies on another curve; nullptr for any other point.
TCNCurve* TopologyHostCurve(TCNPoint* APoint) {
  auto* OnCurve = dynamic_cast<TCNCurveReferencePoint*>(APoint);
  return OnCurve != nullptr ? OnCurve->ReferencedCurve() : nullptr;
}

// The links of a point's chain of vertex references: each vertex it follows in turn (a vertex may
// itself follow a vertex of another curve, as snapping one curve after another onto the same place
// makes it), ending at the first point that is not a vertex reference. A loop of references, as a
// damaged file can hold, ends where it closes.
std::vector<TCNPoint*> TopologyChain(TCNPoint* APoint) {
  std::vector<TCNPoint*> Chain{APoint};
  for (auto* Vertex = dynamic_cast<TCNPointIndexReference*>(APoint); Vertex != nullptr;) {
    TCNPoint* Next = Vertex->ReferencedPoint();
    if (Next == nullptr || std::find(Chain.begin(), Chain.end(), Next) != Chain.end()) break;
    Chain.push_back(Next);
    Vertex = dynamic_cast<TCNPointIndexReference*>(Next);
  }
  return Chain;
}

// Some point of A is on B: a bead or vertex reference on B, or one whose chain of vertices passes
// through B or ends on B.
bool TopologyPointOnCurve(TCNCurve& A, TCNCurve* B) {
  for (int I = 0; I < A.Count(); ++I)
    for (TCNPoint* P : TopologyChain(A.GetPoint(I)))
      if (TopologyHostCurve(P) == B) return true;
  return false;
}

// The vertex a vertex reference finally stands on: the last point of its chain; nullptr for other
// points.
TCNPoint* TopologyRootVertex(TCNPoint* APoint) {
  if (dynamic_cast<TCNPointIndexReference*>(APoint) == nullptr) return nullptr;
  return TopologyChain(APoint).back();
}

// Both curves follow the same vertex, directly or through chains of vertex references.
bool TopologySharedVertex(TCNCurve& A, TCNCurve& B) {
  for (int I = 0; I < A.Count(); ++I) {
    TCNPoint* RA = TopologyRootVertex(A.GetPoint(I));
    if (RA == nullptr || RA == A.GetPoint(I)) continue;
    for (int J = 0; J < B.Count(); ++J)
      if (TopologyRootVertex(B.GetPoint(J)) == RA) return true;
  }
  return false;
}

// Boxes that touch overlap.
bool TopologyBoxesOverlap(const TMaxMin& A, const TMaxMin& B) {
  if (A.Unassigned() || B.Unassigned()) return false;
  return A.MinX <= B.MaxX && B.MinX <= A.MaxX && A.MinY <= B.MaxY && B.MinY <= A.MaxY && A.MinZ <= B.MaxZ &&
         B.MinZ <= A.MaxZ;
}

TMaxMin TopologyWidened(TMaxMin ABox, double AMargin) {
  if (ABox.Unassigned()) return ABox;
  ABox.MinX -= AMargin;
  ABox.MinY -= AMargin;
  ABox.MinZ -= AMargin;
  ABox.MaxX += AMargin;
  ABox.MaxY += AMargin;
  ABox.MaxZ += AMargin;
  return ABox;
}

} // namespace

TCNTopologyErrorLocation* TCNTopologyErrors::GetError(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

void TCNTopologyErrors::Check(TCNSurface& ASurface, double ATolerance) {
  ClearLocations();
  FTolerance = ATolerance;
  TCNCurveReferences& Curves = ASurface.Curves();
  for (int I = 0; I < Curves.Count(); ++I) {
    TCNCurve* A = Curves.GetCurve(I);
    if (A == nullptr) continue;
    for (int J = I + 1; J < Curves.Count(); ++J) {
      TCNCurve* B = Curves.GetCurve(J);
      if (B != nullptr) CheckCurvePair(A, B);
    }
  }
}

void TCNTopologyErrors::Draw(IGraphics& View) {
  for (const auto& Location : FList) DrawStarMarker(View, Location->Position());
}

bool TCNTopologyErrors::CurvesConnected(TCNCurve* A, TCNCurve* B) {
  if (A == nullptr || B == nullptr) return false;
  if (B->IsDescendant(A) && TopologyPointOnCurve(*A, B)) return true;
  return TopologySharedVertex(*A, *B);
}

void TCNTopologyErrors::CheckCurvePair(TCNCurve* A, TCNCurve* B) {
  if (A == nullptr || B == nullptr || A == B) return;
  if (CurvesConnected(A, B) || CurvesConnected(B, A)) return;
  // The boxes are those of the curves' points; the evaluated curve may bulge past them and an end
  // that stops short of a straight curve lies outside its flat box. Widening both boxes by the
  // distance the tolerance stands for keeps such near misses in the search.
  const double Margin = std::sqrt(std::max(FTolerance, 0.0));
  if (!TopologyBoxesOverlap(TopologyWidened(A->Size(), Margin), TopologyWidened(B->Size(), Margin))) return;
  TPolyline& PA = A->Representation();
  TPolyline& PB = B->Representation();
  double Minimum = std::numeric_limits<double>::max();
  TMVector Position{};
  for (int I = 0; I < PA.Count(); ++I) {
    const TRPoint* P = PA.GetPoint(I);
    for (int J = 0; J < PB.Count(); ++J) {
      const TRPoint* Q = PB.GetPoint(J);
      const double DX = P->X - Q->X, DY = P->Y - Q->Y, DZ = P->Z - Q->Z;
      const double D = DX * DX + DY * DY + DZ * DZ;
      if (D < Minimum) {
        Minimum = D;
        Position = TMVector{(P->X + Q->X) / 2, (P->Y + Q->Y) / 2, (P->Z + Q->Z) / 2};
      }
    }
  }
  if (Minimum < FTolerance) AddLocation(std::make_unique<TCNTopologyErrorLocation>(A, B, Position, Minimum));
}

} // namespace hulvane
