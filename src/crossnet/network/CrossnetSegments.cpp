/*
 * Cuts a curve's points into segments at its breaks, gives each segment a B-spline and joins those
 * splines into one on request. BuildSegments picks the segment class and links neighbours;
 * UpdateSegments then has the splines built, and drawing, addressing and joining read the results.
 * Neighbouring segments meet at a shared curve point and pass tangent directions to each other
 * through it, which is why update order matters. A straight segment has no normals of its own and
 * borrows them from its neighbours.
 */
#include "crossnet/network/CrossnetSegments.h"

#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/ValueLists.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crossnet/network/CrossnetCurve.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"

namespace hulvane {

namespace {

// Clears the segment's re-entry flag on every way out of its rebuild.
class TCNSegmentUpdateGuard {
public:
  explicit TCNSegmentUpdateGuard(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TCNSegmentUpdateGuard() { FFlag = false; }
  TCNSegmentUpdateGuard(const TCNSegmentUpdateGuard&) = delete;
  TCNSegmentUpdateGuard& operator=(const TCNSegmentUpdateGuard&) = delete;

private:
  // Held by reference, so the segment that owns the flag must outlive the guard.
  bool& FFlag;
};

// The segment's point positions with exact repeats of the previous position left out; the N of
// each point flags the points to be interpolated when AFlagInterpolated is set.
std::unique_ptr<TPolyline> SegmentPositions(const std::vector<TCNPoint*>& APoints, bool AFlagInterpolated) {
  auto Result = std::make_unique<TPolyline>();
  for (size_t I = 0; I < APoints.size(); ++I) {
    const TMVector P = APoints[I]->Position();
    if (I > 0) {
      const TMVector Q = APoints[I - 1]->Position();
      // The test is exact, so points a hair apart both stay: positions A, A, B give A, B.
      if (P.X == Q.X && P.Y == Q.Y && P.Z == Q.Z) continue;
    }
    TRPoint* Added = Result->Add(P);
    Added->N = AFlagInterpolated && APoints[I]->State() == psInterpolated ? 1 : 0;
  }
  return Result;
}

// A frame of which only the point and the tangent are known; the normals keep their default
// values.
TFrenetFrame CNSegmentLoneFrame(const TMVector& APoint, const TMVector& ATangent) {
  TFrenetFrame Frame;
  Frame.Point = APoint;
  Frame.Tangent = ATangent;
  return Frame;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNSegment

TCNSegment::TCNSegment() : FBSpline(std::make_unique<TCNBSpline>()) {}

TCNSegment::~TCNSegment() = default;

// Takes the curve's point index, not the segment's, and finds the segment's own index by pointer.
// A point shared by two segments therefore has an address in both: the end of one and the start of
// the other. A point outside this segment gives the null address.
TCNBeadAddress TCNSegment::F(int PointIndex) {
  if (FCurve == nullptr || PointIndex < 0 || PointIndex >= FCurve->Count()) return NullBeadAddress;
  const int J = IndexOf(FCurve->GetPoint(PointIndex));
  return J < 0 ? NullBeadAddress : FAt(J);
}

TCNBeadAddress TCNSegment::FAt(int) { return NullBeadAddress; }

void TCNSegment::SubDivisions(TArray&, TCNNodes*) {}

void TCNSegment::SubDivisions(IBeadCollector&, TCNNodes*) {}

// Reports the knots at which interior points refer to other curves; the end points are skipped.
// With a list of curves, a host must be in that list; without one, AAnyHostWithoutCurves decides
// whether every host counts or none does. Either output may be null.
void TCNSegment::ReferenceKnots(const std::function<double(int)>& AKnot, TArray* AArray, IBeadCollector* ACollector,
                                TCNNodes* ASurfaceCurves, bool AAnyHostWithoutCurves) {
  for (int J = 1; J + 1 < Count(); ++J) {
    TCNPoint* P = GetPoint(J);
    if (!P->InheritsFrom(TCNCurveReferencePoint::ClassInfo)) continue;
    TCNCurve* Host = static_cast<TCNCurveReferencePoint*>(P)->ReferencedCurve();
    if (Host == nullptr) continue;
    const bool Wanted = ASurfaceCurves != nullptr ? ASurfaceCurves->IndexOf(Host) >= 0 : AAnyHostWithoutCurves;
    if (!Wanted) continue;
    const double Knot = AKnot(J);
    if (AArray != nullptr) AArray->Add(Knot);
    if (ACollector != nullptr) ACollector->Add(SegmentIndex(), Knot);
  }
}

// Without a list of curves this form adds nothing, unlike the collector form below, which then
// takes every host.
void TCNCSplineSegment::SubDivisions(TArray& ASubDivisions, TCNNodes* ASurfaceCurves) {
  FBSpline->BSpline().CalcKnot();
  const int K = FBSpline->Order();
  // An open knot vector repeats its first knot as often as the order, so interior points start
  // after that run: with order 4, point 1 reads Knot(4) and point 2 reads Knot(5).
  ReferenceKnots([&](int J) { return FBSpline->BSpline().Knot(K + J - 1); }, &ASubDivisions, nullptr, ASurfaceCurves,
                 false);
}

void TCNCSplineSegment::SubDivisions(IBeadCollector& ABeadCollector, TCNNodes* ASurfaceCurves) {
  FBSpline->BSpline().CalcKnot();
  const int K = FBSpline->Order();
  ReferenceKnots([&](int J) { return FBSpline->BSpline().Knot(K + J - 1); }, nullptr, &ABeadCollector, ASurfaceCurves,
                 true);
}

void TCNSegment::DrawPolygon(IGraphics&) {}

TCNPoint* TCNSegment::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)];
}

// An index equal to Count() is valid and appends.
void TCNSegment::Insert(int Index, TCNPoint* APoint) {
  if (Index < 0 || Index > Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  FList.insert(FList.begin() + Index, APoint);
}

void TCNSegment::Delete(int Index) {
  // Called for its range check alone, which throws before erase could be given a bad position. The
  // list holds plain pointers, so erasing does not free the point.
  GetPoint(Index);
  FList.erase(FList.begin() + Index);
}

void TCNSegment::Remove(const TCNPoint* APoint) {
  const int I = IndexOf(APoint);
  if (I >= 0) Delete(I);
}

// Compares pointers, not positions: two points at the same place are different entries.
int TCNSegment::IndexOf(const TCNPoint* APoint) const {
  const auto It = std::find(FList.begin(), FList.end(), APoint);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

// Two control points can only form a line, so the geometric test is left to longer splines.
bool TCNSegment::IsStraight() const {
  if (FBSpline->Count() == 2) return true;
  return FBSpline->IsStraight();
}

int TCNSegment::FirstPointIndex() const { return FList.empty() ? -1 : FList.front()->Index(); }

// The owner is held as a more general type, so its class is checked before the cast; callers must
// expect nullptr.
TCNCurve* TCNSegment::OwnerCurve() const {
  if (FCurve == nullptr || !FCurve->InheritsFrom(TCNCurve::ClassInfo)) return nullptr;
  return static_cast<TCNCurve*>(FCurve);
}

// Gives the offset from an end point to the extra control point that shapes its tangent. The
// direction comes from the tangent and the length from the adjacent leg: with three or more
// points, a leg of length 6 gives an offset of 2. The result is added to the end position at both
// ends, so the tangent vector must point into the segment.
TMVector TCNSegment::EndOffset(const TCNTangent& ATangent, bool AtStart) const {
  using namespace vecmath;
  const int N = Count();
  double L;
  if (N == 2)
    L = Len(Sub(Last()->Position(), First()->Position())) * CNTwoPointTangentFactor;
  else if (AtStart)
    L = Len(Sub(GetPoint(1)->Position(), GetPoint(0)->Position())) / 3;
  else
    L = Len(Sub(GetPoint(N - 2)->Position(), GetPoint(N - 1)->Position())) / 3;
  return Mul(Unit(ATangent.Vector()), L);
}

void TCNSegment::RunUpdate(const char* ACaption) {
  using namespace vecmath;
  // Tested before FUpdated, so a call that comes back while this segment is still building raises
  // instead of using a half-built spline.
  if (FUpdating)
    throw Exception(std::string(ACaption) + " - Unhandled case of re-entrant code, this was not expected");
  if (FUpdated) return;
  {
    TCNSegmentUpdateGuard Guard(FUpdating);
    // Here this segment needs a direction at its last point that follows from the next segment's
    // fixed tangent. The next segment must be built first, because the step after its build writes
    // that direction into the shared point.
    if (FNextSegment != nullptr && Count() > 0 && Last()->LastTangent().State() == tsDirection &&
        Last()->NextTangent().State() == tsFixed)
      FNextSegment->Update();
    BuildBSpline();
    const int M = FBSpline->Count();
    if (Count() > 0 && M >= 2) {
      TCNPoint* P0 = First();
      // Hands this segment's start direction to the previous segment through the shared point. It
      // points backwards, into that segment: control points (0,0,0) and (2,0,0) give (-1,0,0).
      // Points at psKnuckle or above are left alone, as a corner has no common tangent.
      if (P0->State() < psKnuckle && P0->NextTangent().State() == tsFixed && P0->LastTangent().State() == tsDirection)
        P0->LastTangent().SetVector(Unit(Sub(FBSpline->GetPoint(0), FBSpline->GetPoint(1))));
      TCNPoint* Pn = Last();
      // The same at the far end, pointing forwards into the next segment: last control points
      // (8,0,0) and (10,0,0) give (1,0,0).
      if (Pn->State() < psKnuckle && Pn->LastTangent().State() == tsFixed && Pn->NextTangent().State() == tsDirection)
        Pn->NextTangent().SetVector(Unit(Sub(FBSpline->GetPoint(M - 1), FBSpline->GetPoint(M - 2))));
    }
  }
  // Reached only when the build succeeded; after an exception the segment still counts as not
  // updated.
  FUpdated = true;
}

// Serves straight segments, taking normals from the previous segment if there is one, else from
// the next, else none. The tangent is the chord direction wherever the neighbour cannot supply one
// that fits.
TFrenetFrame TCNSegment::StartFrame() {
  using namespace vecmath;
  const TMVector D = Unit(Sub(Last()->Position(), First()->Position()));
  if (FLastSegment != nullptr) {
    if (FLastSegment->IsStraight()) {
      const TMVector DPrev =
          Unit(Sub(FLastSegment->Last()->Position(), FLastSegment->First()->Position()));
      TFrenetFrame Frame = CNSegmentLoneFrame(First()->Position(), D);
      // Two lines that meet span a plane, and the binormal is its normal: directions (1,0,0) then
      // (0,1,0) give binormal (0,0,1) and main normal (-1,0,0).
      Frame.BiNormal = Unit(Cross(DPrev, D));
      Frame.MainNormal = Unit(Cross(Frame.BiNormal, D));
      return Frame;
    }
    // The neighbour is curved here, so its Frenet reads its own spline and does not come back to
    // this segment.
    TFrenetFrame Frame = FLastSegment->Frenet(FLastSegment->MaxT());
    // At a knuckle the neighbour's tangent belongs to the other side of the corner, so the chord
    // replaces it; the normals are kept.
    if (First()->State() == psKnuckle) Frame.Tangent = D;
    return Frame;
  }
  if (FNextSegment != nullptr) {
    // There is a next segment, so EndFrame answers from it and does not call StartFrame again.
    TFrenetFrame Frame = EndFrame();
    Frame.Point = First()->Position();
    if (Last()->State() == psKnuckle) Frame.Tangent = D;
    return Frame;
  }
  return CNSegmentLoneFrame(First()->Position(), D);
}

TFrenetFrame TCNSegment::EndFrame() {
  using namespace vecmath;
  const TMVector D = Unit(Sub(Last()->Position(), First()->Position()));
  if (FNextSegment != nullptr) {
    if (FNextSegment->IsStraight()) {
      const TMVector DNext =
          Unit(Sub(FNextSegment->Last()->Position(), FNextSegment->First()->Position()));
      TFrenetFrame Frame = CNSegmentLoneFrame(Last()->Position(), D);
      Frame.BiNormal = Unit(Cross(D, DNext));
      Frame.MainNormal = Unit(Cross(D, Frame.BiNormal));
      return Frame;
    }
    TFrenetFrame Frame = FNextSegment->Frenet(FNextSegment->MinT());
    if (Last()->State() == psKnuckle) Frame.Tangent = D;
    return Frame;
  }
  if (FLastSegment != nullptr) {
    // Only reached without a next segment, so the start frame does not come back here.
    TFrenetFrame Frame = StartFrame();
    Frame.Point = Last()->Position();
    if (First()->State() == psKnuckle) Frame.Tangent = D;
    return Frame;
  }
  return CNSegmentLoneFrame(Last()->Position(), D);
}

// A curved segment asks its spline. A line has no curvature to define a normal, so its normal is
// blended from the start frame to the end frame, which keeps the frame from jumping where the line
// joins its neighbours.
TFrenetFrame TCNSegment::Frenet(double T) {
  using namespace vecmath;
  if (!IsStraight()) return FBSpline->Frenet(T);
  const TFrenetFrame Start = StartFrame();
  const TFrenetFrame End = EndFrame();
  const TMVector Na = Start.MainNormal;
  TMVector Nb = End.MainNormal;
  // Opposite normals would cancel halfway, (0,1,0) and (0,-1,0) summing to zero at the middle, so
  // the start normal is then used throughout.
  if (Len(vecmath::Add(Unit(Na), Unit(Nb))) < 1e-4) Nb = Na;
  const double Range = MaxT() - MinT();
  // Share of the way along the segment: for a range of 0 to 2, T = 0.5 gives 0.25, so the normal
  // is three parts start to one part end. An empty range stays at the start.
  const double t = Range > 0 ? (T - MinT()) / Range : 0;
  TFrenetFrame Frame;
  Frame.Point = Ft(T);
  Frame.Tangent = Start.Tangent;
  Frame.MainNormal = Unit(vecmath::Add(Mul(Na, 1 - t), Mul(Nb, t)));
  Frame.BiNormal = Unit(Cross(Frame.Tangent, Frame.MainNormal));
  Frame.Curvature = 0;
  return Frame;
}

void TCNSegment::Draw(IGraphics& View) { DrawBSplinePolygon(View, eiCross); }

void TCNSegment::DrawBSplinePolygon(IGraphics& View, TEditHandleIcon AIcon) {
  if (!FBSpline) return;
  FBSpline->DrawPolygon(View);
  for (int I = 0; I < FBSpline->Count(); ++I) {
    const TMVector P = FBSpline->GetPoint(I);
    View.EditHandle(P.X, P.Y, P.Z, AIcon);
  }
}

void TCNSegment::BuildRepresentation(TPolyline& APolyline) { FBSpline->BuildRepresentation(APolyline, SegmentIndex()); }

// ---------------------------------------------------------------------------------------------
// TCNBSplineSegment

void TCNBSplineSegment::BuildBSpline() {
  using namespace vecmath;
  // The segment's points serve as control points, so the curve runs through the two ends but is in
  // general only drawn towards the points between them. The order of the Add calls is the order of
  // the control polygon.
  TBSpline& S = FBSpline->BSpline();
  S.Clear();
  S.SetKnotType(ktOpen);
  S.SetOrder(4);
  TCNPoint* P0 = First();
  TCNPoint* Pn = Last();
  S.Add(P0->Position());
  // A direction has its length worked out by EndOffset, whereas a vector is used at its full
  // length. Any other state adds no control point.
  if (P0->NextTangent().State() == tsDirection)
    S.Add(vecmath::Add(P0->Position(), EndOffset(P0->NextTangent(), true)));
  else if (P0->NextTangent().State() == tsVector)
    S.Add(vecmath::Add(P0->Position(), P0->NextTangent().Vector()));
  for (int I = 1; I + 1 < Count(); ++I) S.Add(GetPoint(I)->Position());
  if (Pn->LastTangent().State() == tsDirection)
    S.Add(vecmath::Add(Pn->Position(), EndOffset(Pn->LastTangent(), false)));
  else if (Pn->LastTangent().State() == tsVector)
    S.Add(vecmath::Add(Pn->Position(), Pn->LastTangent().Vector()));
  S.Add(Pn->Position());
  // The order cannot exceed the number of control points: two give order 2, a line, and three give
  // order 3. The knots depend on both numbers, so they are computed last.
  if (S.Count() < 4) S.SetOrder(S.Count());
  S.CalcKnot();
}

TCNBeadAddress TCNBSplineSegment::FAt(int J) {
  if (J < 0 || J >= Count()) return NullBeadAddress;
  if (J == 0) return MakeBeadAddress(SegmentIndex(), MinT());
  if (J == Count() - 1) return MakeBeadAddress(SegmentIndex(), MaxT());
  double T = 0;
  // An interior point is a control point and usually lies off the curve, so its address is that of
  // the nearest point on the curve.
  BSplineClosestPoint(FBSpline->BSpline(), GetPoint(J)->Position(), T);
  return MakeBeadAddress(SegmentIndex(), T);
}

void TCNBSplineSegment::DrawPolygon(IGraphics& View) {
  // Counts the segment's points, not its control points: a two-point segment draws nothing here
  // even if its tangents added control points.
  if (Count() > 2) FBSpline->DrawPolygon(View);
}

// ---------------------------------------------------------------------------------------------
// TCNCSplineSegment

std::unique_ptr<TBSpline> TCNCSplineSegment::GenerateCurve(const TPolyline& Points,
                                                           const TEndCondition& FirstEndCondition,
                                                           const TEndCondition& LastEndCondition) {
  TCNCurve* Curve = OwnerCurve();
  // Chord-length fitting needs the option on an owner that is a TCNCurve; with any other owner it
  // stays off.
  const bool Chord = Curve != nullptr && Curve->CurveOptions().Contains(coFitChordLength);
  return InterpolateBSpline(Points, icSecondOrder, FirstEndCondition, LastEndCondition, Chord);
}

// Builds a curve that passes through the points. An end is clamped only when its tangent state is
// tsDirection; otherwise it keeps the default end condition.
void TCNCSplineSegment::BuildBSpline() {
  using namespace vecmath;
  TEndCondition FirstCondition, LastCondition;
  const int N = Count();
  if (First()->NextTangent().State() == tsDirection && N >= 2) {
    FirstCondition.Kind = ecClamped;
    // The tangent gives the direction, and a third of the first leg gives the length: a leg of 9
    // gives a vector of length 3.
    FirstCondition.Vector = Mul(Unit(First()->NextTangent().Vector()),
                                Len(Sub(GetPoint(1)->Position(), GetPoint(0)->Position())) / 3);
  }
  if (Last()->LastTangent().State() == tsDirection && N >= 2) {
    LastCondition.Kind = ecClamped;
    LastCondition.Vector = Mul(Unit(Last()->LastTangent().Vector()),
                               Len(Sub(GetPoint(N - 2)->Position(), GetPoint(N - 1)->Position())) / 3);
  }
  // Repeated positions are left out because they would give chord-length fitting a span of zero
  // length.
  const std::unique_ptr<TPolyline> Positions = SegmentPositions(FList, false);
  const std::unique_ptr<TBSpline> Curve = GenerateCurve(*Positions, FirstCondition, LastCondition);
  FBSpline->Assign(*Curve);
}

TCNBeadAddress TCNCSplineSegment::FAt(int J) {
  if (J < 0 || J >= Count()) return NullBeadAddress;
  if (J == 0) return MakeBeadAddress(SegmentIndex(), MinT());
  if (J == Count() - 1) return MakeBeadAddress(SegmentIndex(), MaxT());
  FBSpline->BSpline().CalcKnot();
  // The curve passes through its points at knots, so the parameter is looked up rather than
  // searched for. The index is the one SubDivisions uses.
  return MakeBeadAddress(SegmentIndex(), FBSpline->BSpline().Knot(J + FBSpline->Order() - 1));
}

// ---------------------------------------------------------------------------------------------
// TCNSegments

void TCNSegments::Add(std::unique_ptr<TCNSegment> ASegment) {
  // Read before the base class takes the new segment, since afterwards Last() would be the new
  // one.
  TCNSegment* Previous = Last();
  TCNSegment* Raw = ASegment.get();
  Raw->FLastSegment = Previous;
  if (Previous != nullptr) Previous->FNextSegment = Raw;
  TCNCurveElements::Add(std::move(ASegment));
}

TCNSegment* TCNSegments::BeadAddressSegment(const TCNBeadAddress& ABeadAddress) const {
  // The end of the curve may be written as the start of a segment past the last: with three
  // segments, 3:0 means segment 2, while 3:0.5 has no segment.
  if (ABeadAddress.SegmentIndex == Count() && ABeadAddress.T == 0) return Last();
  if (ABeadAddress.SegmentIndex < 0 || ABeadAddress.SegmentIndex >= Count()) return nullptr;
  return GetSegment(ABeadAddress.SegmentIndex);
}

// Rebuilds the list from the curve's breaks. The point at a break closes one segment and opens the
// next: breaks at 2 and 4 give points 0 to 2 and 2 to 4. A version other than 1 or 2 yields no
// segments.
void TCNSegments::BuildSegments() {
  Clear();
  TCNCurveRepresentation* Curve = Owner();
  if (Curve == nullptr) return;
  const int Version = Curve->Version();
  int A = 0;
  for (int I = 1; I < Curve->Count(); ++I) {
    if (!Curve->GetSegmentBreak(I)) continue;
    std::unique_ptr<TCNSegment> Segment;
    if (Version == 1) {
      // Only the points between the two ends decide the class. Free ones make them control points
      // and interpolated ones make the curve pass through them; a mixture gives no segment for
      // that stretch.
      bool AllFree = true, AllInterpolated = true;
      for (int J = A + 1; J < I; ++J) {
        AllFree = AllFree && Curve->GetPoint(J)->State() == psFree;
        AllInterpolated = AllInterpolated && Curve->GetPoint(J)->State() == psInterpolated;
      }
      if (I == A + 1 || AllFree)
        Segment = std::make_unique<TCNBSplineSegment>();
      else if (AllInterpolated)
        Segment = std::make_unique<TCNCSplineSegment>();
      if (Segment)
        for (int J = A; J <= I; ++J) Segment->Add(Curve->GetPoint(J));
    } else if (Version == 2) {
      Segment = std::make_unique<TCNSplineSegment>();
      Segment->Add(Curve->GetPoint(A));
      // A point at the same place as its predecessor is left out. If the whole stretch collapses
      // to one point, its segment is dropped.
      for (int J = A + 1; J <= I; ++J)
        if (!SameVector(Curve->GetPoint(J)->Position(), Curve->GetPoint(J - 1)->Position()))
          Segment->Add(Curve->GetPoint(J));
      if (Segment->Count() < 2) Segment.reset();
    }
    if (Segment) Add(std::move(Segment));
    // Moves on even when no segment was made, so the next stretch starts at this break.
    A = I;
  }
}

void TCNSegments::UpdateSegments() {
  // All flags are cleared before the first update because an update may build the next segment
  // ahead of its turn. Clearing them one at a time would build that segment twice.
  for (int I = 0; I < Count(); ++I) GetSegment(I)->FUpdated = false;
  // Interpolating segments go first, so the directions they leave at shared points are there when
  // the others build.
  for (int I = 0; I < Count(); ++I)
    if (GetSegment(I)->InheritsFrom(TCNCSplineSegment::ClassInfo)) GetSegment(I)->Update();
  for (int I = 0; I < Count(); ++I)
    if (!GetSegment(I)->InheritsFrom(TCNCSplineSegment::ClassInfo)) GetSegment(I)->Update();
}

void TCNSegments::BuildRepresentation(TPolyline& APolyline) {
  UpdateSegments();
  for (int I = 0; I < Count(); ++I) GetSegment(I)->BuildRepresentation(APolyline);
}

// With AUpdateFirst false, the splines are joined as they were last built, so the caller must have
// updated them. No segments gives an empty spline.
void TCNSegments::BSpline(TCNBSpline& ABSpline, bool AUpdateFirst) {
  if (AUpdateFirst) UpdateSegments();
  if (Count() == 0) {
    ABSpline.Assign(TBSpline(4));
    return;
  }
  // Works on copies, because raising the degree would change the segments' own splines.
  std::unique_ptr<TCNBSpline> Joined = GetSegment(0)->BSpline().Copy();
  if (Count() > 1) {
    // Pieces may differ in order, a plain line having order 2, so all are raised alike before
    // joining. A lone segment skips this and keeps its order.
    Joined->RaiseDegree(4);
    Joined->BSpline().CalcKnot();
    for (int I = 1; I < Count(); ++I) {
      std::unique_ptr<TCNBSpline> Piece = GetSegment(I)->BSpline().Copy();
      Piece->BSpline().CalcKnot();
      Piece->RaiseDegree(4);
      Joined = JoinBSplines(*Joined, *Piece);
    }
  }
  // Set on the finished result, since each join makes a new spline. The resolution grows with the
  // curve: three segments give 300.
  Joined->BSpline().SetSegments(100 * Count());
  ABSpline.Assign(*Joined);
}

void TCNSegments::Draw(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->Draw(View);
}

void TCNSegments::DrawPolygon(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawPolygon(View);
}

void TCNSegments::DrawBSplinePolygon(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawBSplinePolygon(View, eiCircle);
}

} // namespace hulvane
