/*
 * Measures how much room curves have left while a transformation moves them. Construction must
 * come before the move: it records each curve's box and sample positions and, from the position
 * and tangent of the segment ends, marks the faces of that box that bind the curve. After a move,
 * Update evaluates the same samples again and returns the smallest distance to the faces they move
 * towards, on the curve's own box for marked faces and on the larger limit box otherwise. A
 * negative result means that a sample passed its face or that neighbouring samples changed order;
 * the largest double means that no movement counted.
 */
#include "transform/crossnet/CFTCurveLimits.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "kernel/Plane.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// EndTolerance is the distance within which a segment end counts as lying on a face of the curve's
// box. Movements along an axis of up to MoveTolerance are ignored, and so are neighbouring samples
// that started closer together than that.
constexpr double EndTolerance = 0.01;
constexpr double MoveTolerance = 1e-4;

[[noreturn]] void OutOfBounds(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNCurveLimitPoint

TCNCurveLimitPoint::TCNCurveLimitPoint(TCNCurve* ACurve, const TCNBeadAddress& ABeadAddress)
    : FCurve(ACurve), FBeadAddress(ABeadAddress) {
  // The address stays fixed, so a later Update evaluates the same segment and parameter on the
  // moved curve and the two positions can be compared.
  FOriginalPosition = FCurve->F(FBeadAddress);
  FTransformedPosition = FOriginalPosition;
}

void TCNCurveLimitPoint::Update() { FTransformedPosition = FCurve->F(FBeadAddress); }

bool TCNCurveLimitPoint::Moved() const { return !SameVector(FOriginalPosition, FTransformedPosition); }

// ---------------------------------------------------------------------------------------------
// TCNCurveLimit

TCNCurveLimit::TCNCurveLimit(TCNCurve* ACurve, const TMaxMin& AMaxSize) : FCurve(ACurve), FMaxSize(AMaxSize) {
  // Must precede SetUp, whose end classification compares against this box. It is not refreshed
  // later: the limits refer to the curve as it was before the move.
  FCurveSize = FCurve->Representation().Size();
  SetUp();
}

TCNCurveLimitPoint* TCNCurveLimit::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) OutOfBounds(Index);
  return FList[static_cast<size_t>(Index)].get();
}

TOrthogonalPlane TCNCurveLimit::PlaneKind() const {
  const TMVector& N = FPlane.Normal;
  // Without a plane the normal is zero and has no nearest direction, so Y and Z serve as the
  // in-plane axes.
  if (std::fabs(N.X) + std::fabs(N.Y) + std::fabs(N.Z) < 1e-12) return opYZ;
  return NearestOrthogonalPlane(N);
}

// The order matters: the plane comes first because ClassifyEnd chooses its two axes from it.
void TCNCurveLimit::SetUp() {
  // The curve's plane: its constraint's, else whatever the fit leaves (a zero normal when none).
  if (TCNPlaneConstraint* Constraint = FCurve->Constraints().Plane())
    FPlane = Constraint->Plane();
  else
    (void)GetCurvePlane(FCurve, FPlane);

  TCNSegments& Segments = FCurve->Segments();
  const int SegmentCount = Segments.Count();
  for (int S = 0; S < SegmentCount; ++S) {
    TCNSegment* Segment = Segments.GetSegment(S);
    TCNBSpline& Spline = Segment->BSpline();
    (void)Spline.MinT(); // the open knots are computed first
    const TBSpline& B = Spline.BSpline();
    const int k = B.Order(), n = B.Count();
    // The valid spans run from knot k - 1 to knot n (indices from 0).
    int LastSpan = -1;
    for (int I = k - 1; I < n; ++I)
      if (B.Knot(I + 1) > B.Knot(I)) LastSpan = I;
    for (int I = k - 1; I < n; ++I) {
      const double a = B.Knot(I), b = B.Knot(I + 1);
      if (!(b > a)) continue;
      // Each span is sampled at its thirds and its end, not its start, so joints between spans and
      // segments appear once. A span from 0 to 3 gives 1, 2 and 3; the last span of the curve
      // gives only 1 and 2, which leaves out both ends of the curve.
      const bool CurveEnd = S == SegmentCount - 1 && I == LastSpan;
      for (int j = 1; j <= (CurveEnd ? 2 : 3); ++j)
        FList.push_back(std::make_unique<TCNCurveLimitPoint>(FCurve, MakeBeadAddress(S, a + j * (b - a) / 3)));
    }
  }

  for (int S = 0; S < SegmentCount; ++S) {
    TCNSegment* Segment = Segments.GetSegment(S);
    if (Segment->Count() == 0) continue;
    TCNBSpline& Spline = Segment->BSpline();
    TCNPoint* First = Segment->First();
    // A tangent that is not free counts as fixed and, at a corner of the box, binds both faces
    // whatever its direction.
    ClassifyEnd(First->Position(), Spline.TangentFirst(), First->NextTangent().State() != tsFree);
    TCNPoint* Last = Segment->Last();
    ClassifyEnd(Last->Position(), Spline.TangentLast(), Last->LastTangent().State() != tsFree);
  }
}

// Reduces the end to two in-plane axes U and V with their faces, so that one set of tests serves
// the three plane directions. Marked faces accumulate over the ends of the segments.
void TCNCurveLimit::ClassifyEnd(const TMVector& P, const TMVector& T, bool AFixedTangent) {
  double Pu = 0, Pv = 0, Tu = 0, Tv = 0, MinU = 0, MaxU = 0, MinV = 0, MaxV = 0;
  TCNCurveLimitsBoxLocal FMinU = blMinY, FMaxU = blMaxY, FMinV = blMinZ, FMaxV = blMaxZ;
  const TMaxMin& B = FCurveSize;
  switch (PlaneKind()) {
  case opYZ:
  case opXn:
    Pu = P.Y, Pv = P.Z, Tu = T.Y, Tv = T.Z;
    MinU = B.MinY, MaxU = B.MaxY, MinV = B.MinZ, MaxV = B.MaxZ;
    break;
  case opZX:
  case opYn:
    Pu = P.X, Pv = P.Z, Tu = T.X, Tv = T.Z;
    MinU = B.MinX, MaxU = B.MaxX, MinV = B.MinZ, MaxV = B.MaxZ;
    FMinU = blMinX, FMaxU = blMaxX;
    break;
  case opXY:
  case opZn:
    Pu = P.X, Pv = P.Y, Tu = T.X, Tv = T.Y;
    MinU = B.MinX, MaxU = B.MaxX, MinV = B.MinY, MaxV = B.MaxY;
    FMinU = blMinX, FMaxU = blMaxX, FMinV = blMinY, FMaxV = blMaxY;
    break;
  default: return;
  }
  const bool AtMinU = Pu < MinU + EndTolerance, AtMaxU = Pu > MaxU - EndTolerance;
  const bool AtMinV = Pv < MinV + EndTolerance, AtMaxV = Pv > MaxV - EndTolerance;
  const double Theta = AngleOfVector2D(std::fabs(Tv), std::fabs(Tu));
  constexpr double Pi3 = std::numbers::pi / 3, Pi6 = std::numbers::pi / 6;
  // Between 30 and 60 degrees both faces of the corner are marked. A free tangent with Theta at 20
  // degrees marks only the U face, at 70 degrees only the V face.
  auto Corner = [&](TCNCurveLimitsBoxLocal UFace, TCNCurveLimitsBoxLocal VFace) {
    if (AFixedTangent || Theta < Pi3) FBoxLimits.Include(UFace);
    if (AFixedTangent || Theta > Pi6) FBoxLimits.Include(VFace);
  };
  // An end in a corner touches two faces, so corners are tested before single faces.
  if (AtMinU && AtMinV) Corner(FMinU, FMinV);
  else if (AtMaxU && AtMinV) Corner(FMaxU, FMinV);
  else if (AtMinU && AtMaxV) Corner(FMinU, FMaxV);
  else if (AtMaxU && AtMaxV) Corner(FMaxU, FMaxV);
  else if (AtMinU && !FBoxLimits.Contains(FMinU)) {
    if (Pi6 < Theta && Theta < Pi3) FBoxLimits.Include(FMinU);
  } else if (AtMaxU && !FBoxLimits.Contains(FMaxU)) {
    if (Pi6 < Theta && Theta < Pi3) FBoxLimits.Include(FMaxU);
  } else if (AtMinV && !FBoxLimits.Contains(FMinV)) {
    if (Theta > Pi3) FBoxLimits.Include(FMinV);
  } else if (AtMaxV && !FBoxLimits.Contains(FMaxV)) {
    if (Theta > Pi3) FBoxLimits.Include(FMaxV);
  }
}

double TCNCurveLimit::Update() {
  double Result = std::numeric_limits<double>::max();
  auto Candidate = [&](double Moved, double Position, double CurveMin, double CurveMax, double HullMin,
                       double HullMax, TCNCurveLimitsBoxLocal MinFace, TCNCurveLimitsBoxLocal MaxFace) {
    // Only the face ahead of the movement limits. A sample moved from X 5 to 7, with a curve
    // maximum of 6 and a hull maximum of 10, has a margin of 6 - 7 = -1 when the face is marked
    // and 10 - 7 = 3 when it is not.
    if (Moved > MoveTolerance)
      Result = std::min(Result, (FBoxLimits.Contains(MaxFace) ? CurveMax : HullMax) - Position);
    else if (Moved < -MoveTolerance)
      Result = std::min(Result, Position - (FBoxLimits.Contains(MinFace) ? CurveMin : HullMin));
  };
  const TMaxMin &C = FCurveSize, &H = FMaxSize;
  for (auto& Point : FList) {
    Point->Update();
    const TMVector& P = Point->TransformedPosition();
    const TMVector d = VectorSubtract(Point->OriginalPosition(), P); // transformed - original
    Candidate(d.X, P.X, C.MinX, C.MaxX, H.MinX, H.MaxX, blMinX, blMaxX);
    Candidate(d.Y, P.Y, C.MinY, C.MaxY, H.MinY, H.MaxY, blMinY, blMaxY);
    Candidate(d.Z, P.Z, C.MinZ, C.MaxZ, H.MinZ, H.MaxZ, blMinZ, blMaxZ);
  }
  // The box alone lets a curve fold inside it: a section whose free point is drawn up past the
  // points beside it turns back on itself, and the surface over it breaks, while every sample
  // stays well within the box. Samples lie in order along the curve, so a moved sample is also
  // limited by the next one: once that lies behind it, along the direction from one to the
  // other before anything moved, the curve has turned back between them, and the margin is
  // negative by as much. Ahead, the neighbour does not limit (the faces measure the room).
  for (size_t I = 0; I + 1 < FList.size(); ++I) {
    const TCNCurveLimitPoint &A = *FList[I], &B = *FList[I + 1];
    if (!A.Moved() && !B.Moved()) continue;
    const TMVector Before = VectorSubtract(A.OriginalPosition(), B.OriginalPosition());
    const double Length = std::sqrt(DotProduct(Before, Before));
    // Samples that started together give no direction to measure along, and the division below
    // needs a length.
    if (Length < MoveTolerance) continue;
    // Samples at X 0 and 2 with the first moved to 3 give (2 - 3) * 2 / 2 = -1: the second now
    // lies 1 behind the first.
    const double Ahead =
        DotProduct(VectorSubtract(A.TransformedPosition(), B.TransformedPosition()), Before) / Length;
    if (Ahead < 0) Result = std::min(Result, Ahead);
  }
  return Result;
}

// Shows the positions of the last Update; before the first one no sample counts as moved. The
// marked faces are drawn on the box recorded at construction.
void TCNCurveLimit::Draw(IGraphics& View) {
  FCurve->Draw(View);
  for (auto& Point : FList)
    if (Point->Moved()) {
      const TMVector& P = Point->TransformedPosition();
      View.EditHandle(P.X, P.Y, P.Z, eiCross);
    }
  const TMaxMin& C = FCurveSize;
  const struct {
    TCNCurveLimitsBoxLocal Face;
    TOrthogonalPlane Kind;
    double Offset;
  } Faces[] = {{blMinX, opXn, C.MinX}, {blMaxX, opXn, C.MaxX}, {blMinY, opYn, C.MinY},
               {blMaxY, opYn, C.MaxY}, {blMinZ, opZn, C.MinZ}, {blMaxZ, opZn, C.MaxZ}};
  for (const auto& F : Faces)
    if (FBoxLimits.Contains(F.Face)) DrawPlaneInBox(MPlane(F.Kind, F.Offset), C, View);
}

// ---------------------------------------------------------------------------------------------
// TCNCurveLimits

TCNCurveLimits::TCNCurveLimits(TCNCurves& ACurves, const TMaxMin& AMaxSize) {
  // Null entries are skipped, so an index here can differ from the index in ACurves.
  for (int I = 0; I < ACurves.Count(); ++I)
    if (TCNCurve* C = ACurves.GetCurve(I)) FList.push_back(std::make_unique<TCNCurveLimit>(C, AMaxSize));
}

TCNCurveLimit* TCNCurveLimits::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) OutOfBounds(Index);
  return FList[static_cast<size_t>(Index)].get();
}

double TCNCurveLimits::Update() {
  double Result = std::numeric_limits<double>::max();
  // Each curve is updated even when an earlier one already has a negative margin, so the sample
  // positions that Draw uses are current for the whole list. An empty list returns the largest
  // double.
  for (auto& Limit : FList) Result = std::min(Result, Limit->Update());
  return Result;
}

} // namespace hulvane
