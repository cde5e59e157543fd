/*
 * Answers dependency and shape questions about curves: which ones meet at a point, whether two are
 * connected, whether one is straight and which plane it lies in. The connection tests follow
 * vertex references and curve reference points instead of comparing positions, so curves that
 * merely cross are not reported. Both plane functions rest on StraightCurveLine: GetCurvePlane
 * gives up on a straight curve without a plane constraint, while GetStraightCurvePlane requires a
 * straight one and turns a plane about it, away from attached curves. TAngleExclusions supports
 * that choice with a list of merged angle intervals, filled by Add before it is queried.
 */
#include "crossnet/network/CrossnetCurveRelations.h"

#include <cmath>
#include <numbers>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double RelLineTolerance = 1e-4;
// Compared with the cosine of an angle, not the angle itself: 1 - 1e-4 allows about 0.8 degrees
// between the directions.
constexpr double RelParallelTolerance = 1e-4;
constexpr double RelPlaneTolerance = 0.005;
// Length left of an attached tangent after removing its part along the line; for a unit tangent,
// 0.1 means about 5.7 degrees off the line. Below that its direction across the line is too poorly
// defined to use.
constexpr double RelMinAttachedTangent = 0.1;
// 10 degrees in radians.
constexpr double RelExclusionHalfWidth = 0.17453292519943295;

// Follows a single step, and returns the point itself when there is nothing to follow, so calls
// can be nested to resolve longer chains.
TCNPoint* RelFollowVertexReference(TCNPoint* APoint) {
  if (auto* Ref = dynamic_cast<TCNPointIndexReference*>(APoint))
    if (TCNPoint* Referenced = Ref->ReferencedPoint()) return Referenced;
  return APoint;
}

// The curve reference point's host, or nullptr.
TCNCurve* RelHost(TCNPoint* APoint) {
  // The cast yields nullptr for a null point too, so callers may pass an unresolved reference.
  auto* Ref = dynamic_cast<TCNCurveReferencePoint*>(APoint);
  return Ref != nullptr ? Ref->ReferencedCurve() : nullptr;
}

// The point is a curve reference point on AHost, or a vertex reference whose referenced point is
// one.
bool RelRidesOn(TCNPoint* APoint, const TCNCurveRepresentation* AHost) {
  // AHost must not be null: a point without a host would compare equal to it.
  if (RelHost(APoint) == AHost) return true;
  if (auto* Ref = dynamic_cast<TCNPointIndexReference*>(APoint)) return RelHost(Ref->ReferencedPoint()) == AHost;
  return false;
}

void RelCollectDescendantCurves(TCNNode& ANode, TCNNodeList& AList) {
  ANode.CollectDescendants(AList, &TCNCurve::ClassInfo);
}

// Tangents in other states do not take part in the straightness and plane tests.
bool RelTangentCounts(const TCNTangent& ATangent) {
  return ATangent.State() == tsDirection || ATangent.State() == tsVector;
}

// Signed angle from AFrom to ATo about ANormal.
double RelSignedAngle(const TMVector& AFrom, const TMVector& ATo, const TMVector& ANormal) {
  // Turning X to Y about Z gives atan2(1, 0), a quarter turn; about -Z the sign flips. Neither
  // vector needs unit length, since a common scale cancels out.
  return std::atan2(Dot(Cross(AFrom, ATo), ANormal), Dot(AFrom, ATo));
}

} // namespace

void CollectCurvesAtPoint(TCNPoint* APoint, TCNCurves& ACurves) {
  ACurves.Clear();
  if (APoint == nullptr) return;
  // Two steps resolve a reference to a reference, so the search below starts from the same point
  // whichever end of such a chain was given.
  TCNPoint* P = RelFollowVertexReference(RelFollowVertexReference(APoint));
  // Added before the curve check, so a point that belongs to no curve still reports the curve it
  // rides on.
  if (TCNCurve* Host = RelHost(P)) ACurves.Add(Host);
  TCNCurveRepresentation* C = P->Curve();
  if (C == nullptr) return;
  ACurves.Add(C);
  const bool IsCurveReference = P->InheritsFrom(TCNCurveReferencePoint::ClassInfo);
  TCNNodeList Dependants;
  RelCollectDescendantCurves(*C, Dependants);
  for (int I = 0; I < Dependants.Count(); ++I) {
    auto* D = dynamic_cast<TCNCurve*>(Dependants.GetNode(I));
    if (D == nullptr) continue;
    for (int J = 0; J < D->Count(); ++J) {
      auto* Ref = dynamic_cast<TCNPointIndexReference*>(D->GetPoint(J));
      if (Ref == nullptr || Ref->ReferencedPoint() != P) continue;
      ACurves.Add(D);
      // Followers of a reference, the second level, are searched only when P is not a curve
      // reference point.
      if (IsCurveReference) continue;
      TCNNodeList Followers;
      RelCollectDescendantCurves(*D, Followers);
      for (int K = 0; K < Followers.Count(); ++K) {
        auto* E = dynamic_cast<TCNCurve*>(Followers.GetNode(K));
        if (E == nullptr) continue;
        for (int L = 0; L < E->Count(); ++L) {
          auto* Next = dynamic_cast<TCNPointIndexReference*>(E->GetPoint(L));
          if (Next != nullptr && Next->ReferencedPoint() == Ref) {
            ACurves.Add(E);
            break;
          }
        }
      }
    }
  }
}

// True for the curve's own points, for points riding on the curve, and for points that one of the
// curve's vertex references reaches directly or through one intermediate reference.
bool CurvePassesThroughPoint(TCNCurveRepresentation* ACurve, TCNPoint* APoint) {
  if (ACurve == nullptr || APoint == nullptr) return false;
  if (APoint->Curve() == ACurve) return true;
  if (RelRidesOn(APoint, ACurve)) return true;
  for (int I = 0; I < ACurve->Count(); ++I) {
    auto* Ref = dynamic_cast<TCNPointIndexReference*>(ACurve->GetPoint(I));
    if (Ref == nullptr) continue;
    TCNPoint* Followed = Ref->ReferencedPoint();
    if (Followed == APoint) return true;
    if (auto* Middle = dynamic_cast<TCNPointIndexReference*>(Followed))
      if (Middle->ReferencedPoint() == APoint) return true;
  }
  return false;
}

bool CurvesAreConnected(TCNCurveRepresentation* ACurve1, TCNCurveRepresentation* ACurve2) {
  if (ACurve1 == nullptr || ACurve2 == nullptr) return false;
  TCNCurveRepresentation* Dependent = nullptr;
  TCNCurveRepresentation* Other = nullptr;
  // The result is read as the argument depending on the object. Only the dependent curve's points
  // can ride on the other, so that curve is the one scanned, and its result is final.
  if (ACurve1->IsDescendant(ACurve2)) {
    Dependent = ACurve2;
    Other = ACurve1;
  } else if (ACurve2->IsDescendant(ACurve1)) {
    Dependent = ACurve1;
    Other = ACurve2;
  }
  if (Dependent != nullptr) {
    for (int I = 0; I < Dependent->Count(); ++I)
      if (RelRidesOn(Dependent->GetPoint(I), Other)) return true;
    return false;
  }
  for (int I = 0; I < ACurve1->Count(); ++I) {
    auto* A = dynamic_cast<TCNPointIndexReference*>(ACurve1->GetPoint(I));
    // Unresolved references are skipped, otherwise two null targets would match as a shared point.
    if (A == nullptr || A->ReferencedPoint() == nullptr) continue;
    for (int J = 0; J < ACurve2->Count(); ++J) {
      auto* B = dynamic_cast<TCNPointIndexReference*>(ACurve2->GetPoint(J));
      if (B != nullptr && B->ReferencedPoint() == A->ReferencedPoint()) return true;
    }
  }
  return false;
}

// ALine is written before the tests finish, so its content counts only when the result is true.
bool StraightCurveLine(TCNCurveRepresentation* ACurve, TMVectorLine& ALine) {
  if (ACurve == nullptr || ACurve->Count() < 2) return false;
  const TMVector P0 = ACurve->First()->Position();
  const TMVector D = Unit(Sub(ACurve->Last()->Position(), P0));
  ALine = {P0, D};
  if (IsZero(D)) return false; // coincident ends give no line
  const int N = ACurve->Count();
  // The negated comparison also rejects a distance that is not a number.
  for (int I = 1; I < N - 1; ++I)
    if (!(DistanceFromPointToLine(ACurve->GetPoint(I)->Position(), ALine) <= RelLineTolerance)) return false;
  auto Parallel = [&](const TCNTangent& T) {
    if (!RelTangentCounts(T)) return true;
    // The absolute value accepts a tangent pointing backwards along the line.
    return std::fabs(Dot(Unit(T.Vector()), D)) >= 1 - RelParallelTolerance;
  };
  for (int I = 0; I < N; ++I) {
    TCNPoint* P = ACurve->GetPoint(I);
    // The first point's incoming and the last point's outgoing tangent lie outside the curve and
    // are not tested.
    if (I > 0 && !Parallel(P->LastTangent())) return false;
    if (I < N - 1 && !Parallel(P->NextTangent())) return false;
  }
  return true;
}

bool IsStraightCurve(TCNCurveRepresentation* ACurve) {
  TMVectorLine Line;
  return StraightCurveLine(ACurve, Line);
}

bool GetCurvePlane(TCNCurve* ACurve, TMPlane& APlane) {
  if (ACurve == nullptr) return false;
  if (TCNPlaneConstraint* PlaneC = ACurve->Constraints().Plane(); PlaneC != nullptr && PlaneC->PlaneType() != ptNone) {
    APlane = PlaneC->Plane();
    return true;
  }
  // A straight line lies in infinitely many planes, so without a constraint there is no single
  // answer.
  if (IsStraightCurve(ACurve)) return false;
  const int N = ACurve->Count();
  if (N > 2) {
    TRPoints Points;
    for (int I = 0; I < N; ++I) {
      auto P = std::make_unique<TRPoint>();
      const TMVector V = ACurve->GetPoint(I)->Position();
      P->X = V.X;
      P->Y = V.Y;
      P->Z = V.Z;
      Points.Add(std::move(P));
    }
    // The fit always yields some plane; the curve counts as planar only if each point lies within
    // RelPlaneTolerance of it. APlane is already overwritten when that check fails.
    LeastSquaresPlane(Points, fitOrthogonal, APlane);
    for (int I = 0; I < N; ++I)
      if (!(std::fabs(DistanceFromPointToPlane(APlane, ACurve->GetPoint(I)->Position())) <= RelPlaneTolerance)) return false;
    return true;
  }
  // Curves with fewer than two points end here, as the straightness test refuses them as well.
  if (N != 2) return false;
  TCNPoint* First = ACurve->First();
  TCNPoint* Last = ACurve->Last();
  const TMVector D = Unit(Sub(Last->Position(), First->Position()));
  const bool FirstCounts = RelTangentCounts(First->NextTangent());
  const bool LastCounts = RelTangentCounts(Last->LastTangent());
  if (FirstCounts && LastCounts) {
    const TMVector Na = Unit(Cross(D, First->NextTangent().Vector()));
    const TMVector Nb = Unit(Cross(D, Last->LastTangent().Vector()));
    // Each end's chord and tangent span a plane, and the two must agree. The absolute value lets
    // the normals be opposite, as they are when the tangents leave the chord on different sides in
    // an S shape.
    if (!(std::fabs(Dot(Na, Nb)) > 1 - RelParallelTolerance)) return false;
    // The plane's second value is the normal's dot product with a point on it: normal (0, 0, 1)
    // through (1, 2, 3) gives 3.
    APlane = {Na, Dot(Na, First->Position())};
    return true;
  }
  if (FirstCounts || LastCounts) {
    TCNPoint* P = FirstCounts ? First : Last;
    const TMVector Normal = Unit(Cross(D, FirstCounts ? First->NextTangent().Vector() : Last->LastTangent().Vector()));
    APlane = {Normal, Dot(Normal, P->Position())};
    return true;
  }
  return false;
}

bool GetStraightCurvePlane(TCNCurve* ACurve, TMPlane& APlane) {
  TMVectorLine Line;
  if (!StraightCurveLine(ACurve, Line)) return false;
  const TMVector D = Line.Direction;
  const TMVector P0 = ACurve->First()->Position();
  // This plane is perpendicular to the line. Directions across the line are measured in it as
  // angles from U, and each such direction together with D spans one candidate plane.
  TMPlane Q{D, Dot(D, P0)};
  OrientPlane(Q);
  TMVector U, V;
  PlaneAxes(Q.Normal, U, V);
  // Half a turn is enough, because a direction and its opposite span the same plane with D.
  TAngleExclusions Exclusions(RelExclusionHalfWidth, ar180);
  for (int I = 0; I < ACurve->Count(); ++I) {
    auto* Ref = dynamic_cast<TCNCurveReferencePoint*>(ACurve->GetPoint(I));
    if (Ref == nullptr || Ref->ReferencedCurve() == nullptr) continue;
    const TFrenetFrame Frame = Ref->ReferencedCurve()->Frenet(Ref->BeadAddress());
    const TMVector Projected = Sub(Frame.Tangent, Mul(D, Dot(Frame.Tangent, D)));
    if (Len(Projected) > RelMinAttachedTangent) Exclusions.Add(RelSignedAngle(U, Projected, Q.Normal));
  }
  // With no usable attached curve there is nothing to choose a plane by.
  if (Exclusions.Count() == 0) return false;
  const double AX = std::fabs(Q.Normal.X), AY = std::fabs(Q.Normal.Y), AZ = std::fabs(Q.Normal.Z);
  const TMVector XA{1, 0, 0}, YA{0, 1, 0}, ZA{0, 0, 1};
  TMVector First, Second;
  // Drops the world axis closest to the line and keeps the other two as candidates. A line along X
  // gets First = Y and Second = Z; on a tie the earlier branch wins.
  if (AX >= AY && AX >= AZ) {
    First = YA;
    Second = ZA;
  } else if (AY >= AZ && AY >= AX) {
    First = XA;
    Second = ZA;
  } else if (AZ >= AX && AZ >= AY) {
    First = XA;
    Second = YA;
  } else {
    return false; // an undefined normal
  }
  // Preference runs First, then Second, then the middle of the widest free gap. The axes need not
  // be perpendicular to D: their part along it drops out of both the angle and the cross product.
  TMVector Normal;
  if (!Exclusions.ContainsWithTolerance(RelSignedAngle(U, First, Q.Normal))) {
    Normal = Unit(Cross(First, D));
  } else if (Exclusions.ContainsWithTolerance(RelSignedAngle(U, Second, Q.Normal))) {
    // U turned about the plane's normal, the axis the excluded angles were measured about.
    const double A = Exclusions.OptimalAngle();
    const TMVector Direction = Add(Mul(U, std::cos(A)), Mul(Cross(Q.Normal, U), std::sin(A)));
    Normal = Unit(Cross(Direction, D));
  } else {
    Normal = Unit(Cross(Second, D));
  }
  APlane = {Normal, Dot(Normal, P0)};
  OrientPlane(APlane);
  return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// An interval whose minimum is not below its maximum runs through the end of the range: 170 to 10
// degrees holds 175 and 5 but not 90.
bool RelHolds(const TAngleExclusion& E, double A) {
  if (E.MinAngle < E.MaxAngle) return A >= E.MinAngle && A <= E.MaxAngle;
  return A >= E.MinAngle || A <= E.MaxAngle;
}

} // namespace

// Brings an angle into 0 to pi for ar180, otherwise into -pi to pi, with both ends kept. In ar180,
// -10 degrees becomes 170 and 190 becomes 10.
double TAngleExclusions::Normalise(double AAngle) const {
  // An infinite angle would keep the stepping loops below running forever.
  if (!std::isfinite(AAngle)) return AAngle;
  const double Pi = std::numbers::pi;
  const double Period = FRange == ar180 ? Pi : 2 * Pi;
  const double Low = FRange == ar180 ? 0 : -Pi;
  // Far-off angles come near first, so that the stepping below stays short.
  if (std::fabs(AAngle) > 64 * Period) AAngle = std::fmod(AAngle, Period);
  while (AAngle < Low) AAngle += Period;
  while (AAngle > Pi) AAngle -= Period;
  return AAngle;
}

// Returns a copy, so a later Add that merges intervals does not alter it.
TAngleExclusion TAngleExclusions::GetExclusion(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return *FList[size_t(Index)];
}

bool TAngleExclusions::Contains(double AAngle) const {
  for (const auto& E : FList)
    if (RelHolds(*E, AAngle)) return true;
  return false;
}

bool TAngleExclusions::ContainsWithTolerance(double AAngle) const {
  const double A = Normalise(AAngle);
  return Contains(A + FTolerance) || Contains(A - FTolerance);
}

void TAngleExclusions::Add(double AAngle) {
  TAngleExclusion New{Normalise(AAngle - FTolerance), Normalise(AAngle + FTolerance)};
  // Testing the new ends against the stored intervals finds the overlaps: with an unchanged
  // FTolerance a stored interval is at least as wide as a new one, so it cannot lie strictly
  // inside it.
  std::vector<size_t> Collected;
  for (size_t I = 0; I < FList.size(); ++I)
    if (RelHolds(*FList[I], New.MinAngle) || RelHolds(*FList[I], New.MaxAngle)) Collected.push_back(I);
  if (Collected.empty()) {
    FList.push_back(std::make_unique<TAngleExclusion>(New));
  } else {
    // New grows with each overlapping interval, so it can bridge several. With 20 to 40 and 50 to
    // 70 degrees stored, adding 35 to 55 first becomes 20 to 55, then 20 to 70.
    for (size_t I : Collected) {
      const TAngleExclusion& E = *FList[I];
      if (RelHolds(E, New.MinAngle) && RelHolds(E, New.MaxAngle)) {
        New = E;
      } else if (RelHolds(New, E.MaxAngle)) {
        New.MinAngle = E.MinAngle;
      } else if (RelHolds(New, E.MinAngle)) {
        New.MaxAngle = E.MaxAngle;
      }
    }
    *FList[Collected.front()] = New;
    // The first collected slot now holds the merged interval. The others are erased from the back
    // so that the remaining indices stay valid.
    for (size_t K = Collected.size(); K-- > 1;) FList.erase(FList.begin() + std::ptrdiff_t(Collected[K]));
  }
  // Intervals that overlap compare equal, which is no strict ordering: a plain stable insertion
  // sort copes with that where a library sort might not.
  for (size_t I = 1; I < FList.size(); ++I)
    for (size_t J = I; J > 0 && FList[J]->MaxAngle < FList[J - 1]->MinAngle; --J) std::swap(FList[J], FList[J - 1]);
}

// Relies on the order kept by Add, since it measures only the gaps between neighbours. For 20 to
// 40 and 90 to 110 degrees in ar180 the gaps are 50 and, across the end, 90, giving 155. An empty
// list gives 0, and of equal gaps the first wins.
double TAngleExclusions::OptimalAngle() const {
  if (FList.empty()) return 0;
  const double Period = FRange == ar180 ? std::numbers::pi : 2 * std::numbers::pi;
  double BestGap = -1;
  double Best = 0;
  for (size_t I = 0; I < FList.size(); ++I) {
    const double From = FList[I]->MaxAngle;
    // The last interval is paired with the first, and a single one with itself: 20 to 40 degrees
    // alone leaves 40 to 200, whose middle, 120, is perpendicular to the excluded 30.
    double To = FList[(I + 1) % FList.size()]->MinAngle;
    if (!std::isfinite(From) || !std::isfinite(To)) continue;
    while (To < From) To += Period;
    const double Gap = To - From;
    if (Gap > BestGap) {
      BestGap = Gap;
      Best = Normalise((From + To) / 2);
    }
  }
  return Best;
}

} // namespace hulvane
