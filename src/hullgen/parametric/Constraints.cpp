/*
 * Moves the points of a curve so that they keep the rules attached to it: runs held straight,
 * blended or drawn into a knuckle, the curve held in a plane, or the curve tied point by point to
 * a reference curve. The rules sit in the curve's list, and ConstrainPoints rewrites coordinates
 * in place from the points as they stand. They interact through that list: straight runs and
 * planes look up the offset there and move points along its direction, and a blend looks for
 * straight runs at its ends. Range rules also shift their indices as insert and delete messages
 * arrive. New rules go through the kind objects, whose AddConstraint asks StatusQuery first and
 * does nothing unless the answer is csqCanApply.
 */
#include "hullgen/parametric/Constraints.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <numbers>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "hullgen/parametric/Blend.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

constexpr double Pi = std::numbers::pi;

TMVector At(const TWiroCurve& C, int Index) { return PointToVector(*C.GetPoint(Index)); }
TMVector Plus(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector Minus(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector Times(const TMVector& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
TMVector UnitOf(const TMVector& A) { return A.Normalised(); }
void PlaceXYZ(TWiroCurve& C, int Index, const TMVector& V) { C.GetPoint(Index)->XYZ(V.X, V.Y, V.Z); }

// Null counts as "not a curve", so an unresolved reference can be passed in and the result decides
// whether the cast to TWiroCurve is allowed.
bool IsCurveNode(const TNode* N) { return N && N->InheritsFrom(TWiroCurve::ClassInfo); }

// One field line of a constraint: the integer after "=", or EReadError naming the field.
int ReadIndexField(std::istream& F, const char* Field) {
  // The line is taken by position: Field is used for the error text and is not compared with the
  // key that was read.
  const std::string Line = ReadBlockLine(F);
  std::string Text = BlockFieldValue(Line);
  // Cut before parsing, so the number and the text quoted in the error are both limited to 255
  // characters.
  if (Text.size() > 255) Text.resize(255);
  int Value = 0;
  if (!TryBlockInteger(Text, Value))
    throw EReadError(std::string("TRangeConstraint.ReadDataFromFile - Error in field ") + Field + ": '" + Text +
                     "' is not a valid integer value");
  return Value;
}

// The mean chord of the blend cut into Steps equal parameter steps.
double MeanChord(const TBlendFunction& Blend, int Steps) {
  // Steps must be at least 1. The caller passes N - 3 with N of 5 or more, so it gets 2 or more.
  double Sum = 0;
  TMVector Previous = Blend.Ft(0);
  for (int I = 1; I <= Steps; ++I) {
    const TMVector Here = Blend.Ft(double(I) / Steps);
    Sum += DistanceBetweenPoints(Previous, Here);
    Previous = Here;
  }
  return Sum / Steps;
}

// Ties one constraint class to its test of run length, so that the shared status, add and delete
// code serves each range kind. Create gives an instance whose indices are still to be read or
// assigned; Make gives one for a known run.
template <typename T>
class TRangeKind final : public TRangeConstraintClass {
public:
  using Fit = bool (*)(int, int);
  TRangeKind(Fit AFit) : TRangeConstraintClass(T::ClassInfo), FFit(AFit) {}
  std::unique_ptr<TConstraint> Create(TWiroCurve*) const override { return std::make_unique<T>(); }

protected:
  bool Fits(int F, int L) const override { return FFit(F, L); }
  std::unique_ptr<TRangeConstraint> Make(int F, int L) const override { return std::make_unique<T>(F, L); }

private:
  Fit FFit;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TRangeConstraint

void TRangeConstraint::Assign(const TConstraint& AConstraint) {
  // The test is for the range base class, so indices can also be taken from a range constraint of
  // another kind. Any other constraint leaves this one unchanged.
  if (!AConstraint.InheritsFrom(TRangeConstraint::ClassInfo)) return;
  const auto& Other = static_cast<const TRangeConstraint&>(AConstraint);
  FFirstIndex = Other.FFirstIndex;
  FLastIndex = Other.FLastIndex;
}

std::string TRangeConstraint::Description() const {
  return std::string(Caption()) + " : Points[" + std::to_string(FFirstIndex) + " -> " + std::to_string(FLastIndex) +
         "]";
}

void TRangeConstraint::ReversePointOrder() {
  const TWiroCurve* C = Curve();
  if (!C) return;
  const int N = C->Count();
  // Index i becomes N - 1 - i, which also swaps the roles of the two ends: with 10 points, the run
  // 2..5 becomes 4..7. The new first index is kept aside because the next line overwrites
  // FLastIndex, from which it is derived.
  const int NewFirst = N - 1 - FLastIndex;
  FLastIndex = N - 1 - FFirstIndex;
  FFirstIndex = NewFirst;
}

void TRangeConstraint::HandleMessage(TNodeMessage& AMessage) {
  TWiroCurve* C = Curve();
  if (!C || AMessage.Sender != C) return;
  if (AMessage.InheritsFrom(TWiroCurveInsertPointMessage::ClassInfo)) {
    const int I = static_cast<TWiroCurveInsertPointMessage&>(AMessage).Index;
    // An insertion at or before the first point pushes the whole run up; one after it, up to the
    // last index, makes the run longer. For the run 3..6, inserting at 3 gives 4..7, at 6 gives
    // 3..7, and at 7 changes nothing.
    if (I <= FFirstIndex) {
      ++FFirstIndex;
      ++FLastIndex;
    } else if (I <= FLastIndex) {
      ++FLastIndex;
    }
  } else if (AMessage.InheritsFrom(TWiroCurveDeletePointMessage::ClassInfo)) {
    const int I = static_cast<TWiroCurveDeletePointMessage&>(AMessage).Index;
    // Losing a point of the run, either end included, ends the constraint instead of shortening
    // the run, so a kind that needs a certain number of points is not left with fewer.
    if (FFirstIndex <= I && I <= FLastIndex) {
      Owner()->Delete(this); // frees this constraint: nothing may follow
      return;
    }
    // A deletion ahead of the run pulls it down by one: deleting point 2 turns 3..6 into 2..5.
    if (I < FFirstIndex) {
      --FFirstIndex;
      --FLastIndex;
    }
  }
}

void TRangeConstraint::WriteDataToFile(std::ostream& F) const {
  F << " FirstIndex=" << FFirstIndex << '\n' << " LastIndex=" << FLastIndex << '\n';
}

void TRangeConstraint::ReadDataFromFile(std::istream& F) {
  // Same order as WriteDataToFile. The indices are stored as read, without a comparison with the
  // number of points in the curve.
  FFirstIndex = ReadIndexField(F, "FirstIndex");
  FLastIndex = ReadIndexField(F, "LastIndex");
}

// ---------------------------------------------------------------------------------------------
// Straight, knuckle, blend

void TStraightConstraint::ConstrainPoints() {
  TWiroCurve& C = *Curve();
  const int F = FirstIndex(), L = LastIndex();
  // L - F is the divisor of the even spacing below, so a run without length must stop here.
  if (L <= F) return;
  const TMVector A = At(C, F), B = At(C, L);
  const TMVector AB = Minus(B, A);
  // The cast relies on the list returning either null or a TOffsetConstraint here.
  const auto* Offset = static_cast<const TOffsetConstraint*>(Owner()->OffsetConstraint());
  if (!Offset) {
    // Without an offset the points are spread evenly between the fixed ends: in the run 2..6,
    // point 3 goes a quarter of the way from A to B. The old spacing is lost.
    for (int K = 0; K < L - F; ++K) PlaceXYZ(C, F + K, Plus(A, Times(AB, double(K) / (L - F))));
    return;
  }
  // Chord fractions in R; only the offset's coordinate is made straight.
  C.GetPoint(F)->R = 0;
  // Lengths are summed over the points as they stand, before any of them moves, so the present
  // spacing carries over. With legs of 3 and 1, the middle point gets the fraction 0.75.
  double S = 0;
  for (int I = F + 1; I <= L; ++I) {
    S += DistanceBetweenPoints(At(C, I - 1), At(C, I));
    C.GetPoint(I)->R = S;
  }
  // Coincident points have no chord to measure along: they stay at the first point.
  for (int I = F + 1; I < L; ++I) C.GetPoint(I)->R = S > 0 ? C.GetPoint(I)->R / S : 0;
  // An offset along an axis takes the other two coordinates from the reference curve. Writing
  // those here would pull the points off it, so the straight line is applied to the free
  // coordinate alone.
  for (int I = F + 1; I < L; ++I) {
    TRPoint& P = *C.GetPoint(I);
    const TMVector Q = Plus(A, Times(AB, P.R));
    switch (Offset->Direction()) {
    case omX: P.X = Q.X; break;
    case omY: P.Y = Q.Y; break;
    case omZ: P.Z = Q.Z; break;
    // No single coordinate is free in these cases, so the points stay where they are.
    case omNone:
    case omVector: break;
    }
  }
}

bool TStraightConstraint::IsConstrained(const TWiroCurve& ACurve, int Index) {
  const TConstraints* List = ACurve.Constraints();
  if (!List) return false;
  // Just the two end indices of a straight run count; a point inside one gives false.
  // TBlendConstraint uses this to decide which leg sets its end tangent.
  for (int I = 0; I < List->Count(); ++I) {
    const TConstraint* C = List->Constraint(I);
    if (!C->InheritsFrom(TStraightConstraint::ClassInfo)) continue;
    const auto* S = static_cast<const TStraightConstraint*>(C);
    if (S->FirstIndex() == Index || S->LastIndex() == Index) return true;
  }
  return false;
}

void TKnuckleConstraint::ConstrainPoints() {
  TWiroCurve& C = *Curve();
  // The first point leads and the other two copy it, so moving one of those by itself does not
  // last. The kind's test admits runs of exactly three points, which makes First + 1 and Last the
  // two followers.
  const TRPoint& P = *C.GetPoint(FirstIndex());
  C.GetPoint(FirstIndex() + 1)->Assign(P);
  C.GetPoint(LastIndex())->Assign(P);
}

void TBlendConstraint::ConstrainPoints() {
  TWiroCurve& C = *Curve();
  const int F = FirstIndex(), L = LastIndex(), N = Count();
  // With fewer than four points there are not two inner points to shape, so the run is left as it
  // is.
  if (N < 4) return;
  const TMVector A = At(C, F), B = At(C, L);
  const double D = DistanceBetweenPoints(A, B);
  if (N == 4) {
    // The legs just outside the run; GetPoint raises at either end of the curve.
    const TMVector T0 = UnitOf(Minus(A, At(C, F - 1)));
    // This direction points from the outer neighbour back into the run, so it is added to B. In
    // the longer case below T1 runs forward along the curve and is subtracted instead.
    const TMVector T1 = UnitOf(Minus(B, At(C, L + 1)));
    // Each inner point continues its outer leg by a share of the end-to-end distance: with D = 10
    // they sit 3.9 from A and from B.
    PlaceXYZ(C, F + 1, Plus(A, Times(T0, 0.39 * D)));
    PlaceXYZ(C, L - 1, Plus(B, Times(T1, 0.39 * D)));
    return;
  }
  // Where a straight run ends at this point, the direction comes from the leg outside the blend,
  // so that the blend leaves the straight without a corner. Otherwise the blend's own first leg
  // sets it, and moving that inner point steers the shape.
  const TMVector T0 = TStraightConstraint::IsConstrained(C, F) ? UnitOf(Minus(A, At(C, F - 1)))
                                                               : UnitOf(Minus(At(C, F + 1), A));
  const TMVector T1 = TStraightConstraint::IsConstrained(C, L) ? UnitOf(Minus(At(C, L + 1), B))
                                                               : UnitOf(Minus(B, At(C, L - 1)));
  // The N - 2 inner points lie on the blend itself, its two ends included, which gives N - 3
  // intervals. With N = 6 the parameters are 0, 1/3, 2/3 and 1.
  const int Steps = N - 3;
  TBlendFunction Blend;
  Blend.SetFirstPoint(A);
  Blend.SetLastPoint(B);
  Blend.SetFirstTangent(T0);
  Blend.SetLastTangent(T1);
  Blend.Solve();
  // This first solve with unit tangents just supplies a starting length: the whole blend length
  // shared among the N - 1 legs of the run. For N = 6 and a length of 10 that is 2.
  double Chord = (N - 3) * MeanChord(Blend, Steps) / (N - 1);
  // Looks for the inset S at which the two end legs are as long as the mean chord between the
  // inner points. Pulling the ends in changes the blend and so its mean chord, hence the
  // repetition; averaging the new value with the old damps the steps. It stops when S changes by
  // less than 0.001, or after 101 passes with the last blend solved.
  for (int Pass = 0; Pass < 101; ++Pass) {
    const double S = Chord;
    Blend.SetFirstPoint(Plus(A, Times(T0, S)));
    Blend.SetLastPoint(Minus(B, Times(T1, S)));
    Blend.SetFirstTangent(Times(T0, 0.8 * D));
    Blend.SetLastTangent(Times(T1, 0.8 * D));
    Blend.Solve();
    Chord = 0.5 * MeanChord(Blend, Steps) + 0.5 * S;
    if (std::abs(Chord - S) < 0.001) break;
  }
  // Inner points F + 1 and L - 1 fall on the blend's inset ends, S away from A and B, which
  // themselves do not move.
  for (int I = F + 1; I < L; ++I) PlaceXYZ(C, I, Blend.Ft(double(I - F - 1) / Steps));
}

// ---------------------------------------------------------------------------------------------
// Range kinds

TConstraintQuery TRangeConstraintClass::StatusQuery(TWiroCurve& ACurve) const {
  const TSelectionQuery Q = ACurve.SelectionQuery();
  // A range needs one unbroken selection; several groups of points cannot be described by a first
  // and a last index.
  if (Q.Status != pssContiguous) return csqCannotApply;
  return StatusQuery(ACurve, Q.StartIndex, Q.EndIndex);
}

TConstraintQuery TRangeConstraintClass::StatusQuery(TWiroCurve& ACurve, int F, int L) const {
  const TConstraints& List = *ACurve.Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    const TConstraint* C = List.Constraint(I);
    if (!C->InheritsFrom(TPointsConstraint::ClassInfo)) continue;
    const auto* P = static_cast<const TPointsConstraint*>(C);
    // The exact match comes first because an identical range would also pass the overlap test
    // below. The same range held by another kind falls through to that test and is refused.
    if (P->FirstIndex() == F && P->LastIndex() == L && C->InheritsFrom(Info())) return csqAlready;
    // Strict comparisons let two ranges share an end point: beside 2..5, a new 5..8 is accepted
    // and 4..8 is refused. A blend can therefore start where a straight run stops.
    if (P->FirstIndex() < L && P->LastIndex() > F) return csqCannotApply;
  }
  return Fits(F, L) ? csqCanApply : csqCannotApply;
}

void TRangeConstraintClass::AddConstraint(TWiroCurve& ACurve) const {
  if (StatusQuery(ACurve) != csqCanApply) return;
  const TSelectionQuery Q = ACurve.SelectionQuery();
  ACurve.Constraints()->Add(Make(Q.StartIndex, Q.EndIndex));
}

void TRangeConstraintClass::AddConstraint(TWiroCurve& ACurve, int F, int L) const {
  if (StatusQuery(ACurve, F, L) == csqCanApply) ACurve.Constraints()->Add(Make(F, L));
}

void TRangeConstraintClass::DeleteConstraint(TWiroCurve& ACurve, int F, int L) const {
  TConstraints& List = *ACurve.Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    TConstraint* C = List.Constraint(I);
    if (!C->InheritsFrom(Info())) continue;
    const auto* P = static_cast<const TPointsConstraint*>(C);
    if (P->FirstIndex() == F && P->LastIndex() == L) {
      // Deleting shifts the list under the loop, so the search must end here.
      List.Delete(I);
      return;
    }
  }
}

void TRangeConstraintClass::DeleteConstraint(TWiroCurve& ACurve) const {
  // The selection has to match the constraint's range exactly; selecting part of it removes
  // nothing.
  if (StatusQuery(ACurve) != csqAlready) return;
  const TSelectionQuery Q = ACurve.SelectionQuery();
  DeleteConstraint(ACurve, Q.StartIndex, Q.EndIndex);
}

const TRangeConstraintClass& StraightConstraintKind() {
  // Needs at least one point between the ends, since the ends themselves are not moved.
  static const TRangeKind<TStraightConstraint> Kind([](int F, int L) { return L - F >= 2; });
  return Kind;
}

const TRangeConstraintClass& BlendConstraintKind() {
  // Four points are the fewest that TBlendConstraint::ConstrainPoints acts on.
  static const TRangeKind<TBlendConstraint> Kind([](int F, int L) { return L - F >= 3; });
  return Kind;
}

const TRangeConstraintClass& KnuckleConstraintKind() {
  static const TRangeKind<TKnuckleConstraint> Kind([](int F, int L) { return L - F == 2; });
  return Kind;
}

// ---------------------------------------------------------------------------------------------
// TPlaneConstraint

double TPlaneConstraint::Parameter() const {
  const TWiroCurve* C = Curve();
  const bool HasPoint = C && C->Count() > 0;
  // For a coordinate plane the position is read from the curve's first point, so it follows when
  // that point is moved; the stored value serves while there are no points. Angles exist just in
  // the stored field, in radians.
  switch (FPlaneType) {
  case pmX: return HasPoint ? C->First()->X : FParameter;
  case pmY: return HasPoint ? C->First()->Y : FParameter;
  case pmZ: return HasPoint ? C->First()->Z : FParameter;
  case pmRoll:
  case pmPitch:
  case pmYaw: return FParameter;
  case pmNone: break;
  }
  return 0;
}

void TPlaneConstraint::SetParameter(double Value) {
  if (Value == FParameter) return;
  TWiroCurve* C = Curve();
  const int N = C ? C->Count() : 0;
  switch (FPlaneType) {
  case pmX:
  case pmY:
  case pmZ:
    // The cast relies on pmX, pmY and pmZ being consecutive and in the order of the coordinate
    // components. All points are set at once, so the curve is flat without waiting for
    // ConstrainPoints.
    for (int I = 0; I < N; ++I) C->GetPoint(I)->SetCoord(TCoordComponent(FPlaneType - pmX), Value);
    break;
  case pmRoll:
  case pmPitch:
  // Turns by the difference from the stored angle, going from 30 to 45 degrees by 15. FParameter
  // must therefore still hold the old angle here and is updated afterwards.
  case pmYaw: RotatePoints(Value - FParameter); break;
  case pmNone: break;
  }
  FParameter = Value;
  InvalidateCurve();
}

std::string TPlaneConstraint::ParameterLabel() const {
  switch (FPlaneType) {
  case pmX: return "X";
  case pmY: return "Y";
  case pmZ: return "Z";
  case pmRoll: return "Roll Angle";
  case pmPitch: return "Pitch Angle";
  case pmYaw: return "Yaw Angle";
  case pmNone: break;
  }
  return "Parameter";
}

std::string TPlaneConstraint::Description() const {
  if (FPlaneType == pmNone) return "Plane <undefined>";
  // Relies on the three angle types coming after the coordinate planes in the enumeration. Angles
  // are shown in degrees, so a stored Pi / 2 reads 90.00.
  const bool Angle = FPlaneType >= pmRoll;
  const double Value = Angle ? FParameter * 180 / Pi : Parameter();
  return "Plane [" + ParameterLabel() + "=" + FloatToStrFixed(Value, 2) + "]";
}

TMPlane TPlaneConstraint::Plane() const {
  const TWiroCurve* C = Curve();
  // The plane goes through the curve's first point, or through the origin while the curve is
  // empty.
  const TMVector P = C && C->Count() > 0 ? At(*C, 0) : TMVector{};
  const double A = FParameter;
  TMVector Normal;
  switch (FPlaneType) {
  case pmX: return {{1, 0, 0}, P.X};
  case pmY: return {{0, 1, 0}, P.Y};
  case pmZ: return {{0, 0, 1}, P.Z};
  // An angle plane turns about one axis and coincides with a coordinate plane at each quarter:
  // roll 0 is a Z plane and roll Pi / 2 a Y plane, pitch 0 is X and Pi / 2 is Z, yaw 0 is Y and Pi
  // / 2 is X. SetPlaneType depends on these pairs.
  case pmRoll: Normal = {0, -std::sin(A), std::cos(A)}; break;
  case pmPitch: Normal = {std::cos(A), 0, -std::sin(A)}; break;
  case pmYaw: Normal = {-std::sin(A), std::cos(A), 0}; break;
  case pmNone: return ZeroPlane;
  }
  return {Normal, DotProduct(Normal, P)};
}

TPlaneConstraintOptions TPlaneConstraint::Options() const {
  const TConstraints* List = Owner();
  const auto* Offset =
      List && List->HasProjectionConstraint() ? static_cast<const TOffsetConstraint*>(List->OffsetConstraint()) : nullptr;
  if (!Offset) {
    // A coordinate plane offers the two angles that can describe it as it lies, and an angle
    // offers the two coordinate planes it can be turned into. Going from one angle type to another
    // takes a step through a coordinate plane.
    switch (FPlaneType) {
    case pmNone: return {pmX, pmY, pmZ, pmRoll, pmPitch, pmYaw};
    case pmX: return {pmX, pmY, pmZ, pmPitch, pmYaw};
    case pmY: return {pmX, pmY, pmZ, pmRoll, pmYaw};
    case pmZ: return {pmX, pmY, pmZ, pmRoll, pmPitch};
    case pmRoll: return {pmY, pmZ, pmRoll};
    case pmPitch: return {pmX, pmZ, pmPitch};
    case pmYaw: return {pmX, pmY, pmYaw};
    }
    return {};
  }
  // With a projection: the coordinate plane across the offset and the two angles turning about
  // the offset axis; none for combinations that do not match the offset direction.
  struct TRow {
    TPlaneConstraintType Axis, FirstAngle, SecondAngle;
  };
  TRow Row;
  switch (Offset->Direction()) {
  case omX: Row = {pmX, pmPitch, pmYaw}; break;
  case omY: Row = {pmY, pmRoll, pmYaw}; break;
  case omZ: Row = {pmZ, pmRoll, pmPitch}; break;
  default: return {};
  }
  if (FPlaneType == pmNone || FPlaneType == Row.Axis) return {Row.Axis, Row.FirstAngle, Row.SecondAngle};
  // An angle type keeps itself and the plane across the offset; the other angle is reached through
  // that plane.
  if (FPlaneType == Row.FirstAngle) return {Row.Axis, Row.FirstAngle};
  if (FPlaneType == Row.SecondAngle) return {Row.Axis, Row.SecondAngle};
  return {};
}

void TPlaneConstraint::SetPlaneType(TPlaneConstraintType Value) {
  if (Value == FPlaneType) return;
  TWiroCurve* C = Curve();
  const bool HasPoint = C && C->Count() > 0;
  // Turns the curve a quarter about the axis of Via, then settles on Value.
  auto Turn = [this, Value](TPlaneConstraintType Via, double Delta) {
    // RotatePoints takes its axis from FPlaneType, so the type is set to the angle for the turn
    // and to the wanted plane after it.
    FPlaneType = Via;
    FParameter = 0;
    RotatePoints(Delta);
    FPlaneType = Value;
  };
  // Used where the present plane can be described by an angle as it lies: the points do not move,
  // and just the type and the angle change.
  auto Set = [this, Value](double Angle) {
    FParameter = Angle;
    FPlaneType = Value;
  };
  const double A = FParameter;
  const int From = FPlaneType, To = Value;
  auto Is = [From, To](TPlaneConstraintType F, TPlaneConstraintType T) { return From == F && To == T; };
  if (FPlaneType == pmNone && (Value == pmX || Value == pmY || Value == pmZ)) {
    // The plane is laid through the first point. The other points are brought into it when the
    // constraint is next applied.
    if (HasPoint) FParameter = C->First()->GetCoord(TCoordComponent(Value - pmX));
    FPlaneType = Value;
  } else if (FPlaneType == pmNone && Value != pmNone) {
    Set(0);
  } else if (Is(pmX, pmY)) {
    Turn(pmYaw, Pi / 2);
  } else if (Is(pmX, pmZ)) {
    Turn(pmPitch, Pi / 2);
  } else if (Is(pmX, pmPitch)) {
    Set(0);
  } else if (Is(pmX, pmYaw)) {
    Set(Pi / 2);
  } else if (Is(pmY, pmX)) {
    Turn(pmYaw, -Pi / 2);
  } else if (Is(pmY, pmZ)) {
    Turn(pmRoll, -Pi / 2);
  } else if (Is(pmY, pmRoll)) {
    Set(Pi / 2);
  } else if (Is(pmY, pmYaw)) {
    Set(0);
  } else if (Is(pmZ, pmX)) {
    Turn(pmPitch, -Pi / 2);
  } else if (Is(pmZ, pmY)) {
    Turn(pmRoll, Pi / 2);
  } else if (Is(pmZ, pmRoll)) {
    Set(0);
  } else if (Is(pmZ, pmPitch)) {
    Set(Pi / 2);
  } else if (Is(pmRoll, pmY) || Is(pmPitch, pmZ) || Is(pmYaw, pmX)) {
    // The angle planes named here are reached at Pi / 2, so the curve turns by what is left: a
    // roll of 30 degrees turns 60 more to become a Y plane. The type changes last because the turn
    // still needs the old axis.
    RotatePoints(Pi / 2 - A);
    FPlaneType = Value;
  } else if (Is(pmRoll, pmZ) || Is(pmPitch, pmX) || Is(pmYaw, pmY)) {
    // These planes lie at angle zero, so the curve is turned back by its whole angle.
    RotatePoints(-A);
    FPlaneType = Value;
  } else {
    return; // not a change the table offers
  }
  InvalidateCurve();
}

void TPlaneConstraint::RotatePoints(double Delta) {
  TWiroCurve* C = Curve();
  if (!C || C->Count() == 0) return;
  TMVector Axis;
  switch (FPlaneType) {
  case pmRoll: Axis = {1, 0, 0}; break;
  case pmPitch: Axis = {0, 1, 0}; break;
  case pmYaw: Axis = {0, 0, 1}; break;
  default: return;
  }
  // The turn is about the first point, which stays in place. It is copied once so that the whole
  // curve uses the same centre while its points are rewritten.
  const TMVector Origin = At(*C, 0);
  const TMMatrix Turn = AxisRotationMatrix(Axis, Delta);
  for (int I = 0; I < C->Count(); ++I)
    PlaceXYZ(*C, I, Plus(Origin, TransformPoint(Turn, Minus(At(*C, I), Origin))));
}

void TPlaneConstraint::InvalidateCurve() {
  if (TWiroCurve* C = Curve()) C->Invalidate(false);
}

void TPlaneConstraint::Assign(const TConstraint& AConstraint) {
  if (!AConstraint.InheritsFrom(TPlaneConstraint::ClassInfo)) return;
  const auto& Other = static_cast<const TPlaneConstraint&>(AConstraint);
  // Copies the settings without turning or moving this curve's points, which the setters would do.
  FPlaneType = Other.FPlaneType;
  FParameter = Other.FParameter;
}

void TPlaneConstraint::ConstrainPoints() {
  if (FPlaneType == pmNone) return;
  TWiroCurve& C = *Curve();
  const TMPlane P = Plane();
  const auto* Offset = static_cast<const TOffsetConstraint*>(Owner()->OffsetConstraint());
  // Along the offset lines only when the offset moves the curve: an offset that does nothing
  // (reference not found yet, other point count) has no lines to project along.
  if (Offset && Offset->Direction() != omNone && Offset->Acts()) {
    // Sliding each point along its own offset line keeps it tied to the reference curve while it
    // enters the plane; a perpendicular projection could break that tie.
    for (int I = 0; I < C.Count(); ++I) PlaceXYZ(C, I, IntersectionOfLineAndPlane(Offset->OffsetLine(I), P));
    return;
  }
  // Starts at 1 because the plane is defined through point 0.
  for (int I = 1; I < C.Count(); ++I) PlaceXYZ(C, I, ProjectPointOntoPlane(P, At(C, I)));
}

namespace {
// These words have to stay recognisable to TypeFromText, which reads them back. The empty text
// stands for no plane.
const char* PlaneTypeText(TPlaneConstraintType T) {
  switch (T) {
  case pmX: return "X";
  case pmY: return "Y";
  case pmZ: return "Z";
  case pmRoll: return "ROLL";
  case pmPitch: return "PITCH";
  case pmYaw: return "YAW";
  case pmNone: break;
  }
  return "";
}
} // namespace

void TPlaneConstraint::WriteDataToFile(std::ostream& F) const {
  F << " Direction=" << PlaneTypeText(FPlaneType) << '\n';
  F << " Parameter=" << FloatToStrFixed(FParameter, 10) << '\n';
}

TPlaneConstraintType TPlaneConstraint::TypeFromText(const std::string& Text) {
  // "YAW" before "Y", so that a yaw plane is not taken for a Y plane.
  static constexpr std::pair<const char*, TPlaneConstraintType> Order[] = {
      {"X", pmX}, {"YAW", pmYaw}, {"Y", pmY}, {"Z", pmZ}, {"ROLL", pmRoll}, {"PITCH", pmPitch}};
  // The whole line is searched, key included. That works because the search is case-sensitive and
  // " Direction=" contains none of the words.
  for (const auto& [Word, Type] : Order)
    if (Text.find(Word) != std::string::npos) return Type;
  return pmNone;
}

void TPlaneConstraint::ReadDataFromFile(std::istream& F) {
  // The fields are set directly, since SetPlaneType and SetParameter would turn or shift the
  // points to match.
  FPlaneType = TypeFromText(ReadBlockLine(F));
  FParameter = TextToFloat(BlockFieldText(ReadBlockLine(F)));
  InvalidateCurve();
}

TConstraintQuery TPlaneConstraintClass::StatusQuery(TWiroCurve& ACurve) const {
  const TConstraints& List = *ACurve.Constraints();
  if (List.HasPlaneConstraint()) return csqAlready;
  // A plane can join an offset while the offset is the sole constraint; with a further one beside
  // it the plane is refused. TOffsetConstraintClass applies the mirrored test.
  if (List.HasOffsetConstraint() && List.Count() > 1) return csqCannotApply;
  return csqCanApply;
}

TPlaneConstraint* TPlaneConstraintClass::Added(TWiroCurve& ACurve) const {
  // Null tells the callers that nothing was added. Otherwise the pointer refers to the constraint
  // now held by the curve's list.
  if (StatusQuery(ACurve) != csqCanApply) return nullptr;
  return static_cast<TPlaneConstraint*>(ACurve.Constraints()->Add(std::make_unique<TPlaneConstraint>()));
}

void TPlaneConstraintClass::AddConstraint(TWiroCurve& ACurve) const { Added(ACurve); }

void TPlaneConstraintClass::AddConstraint(TWiroCurve& ACurve, TPlaneConstraintType APlane) const {
  if (TPlaneConstraint* P = Added(ACurve)) P->SetPlaneType(APlane);
}

void TPlaneConstraintClass::AddConstraint(TWiroCurve& ACurve, TPlaneConstraintType APlane, double AParameter) const {
  if (TPlaneConstraint* P = Added(ACurve)) {
    // The type must come first, because SetParameter acts according to it. For a roll of 0.5, the
    // type change starts the angle at 0 and the parameter then turns the curve by 0.5; with no
    // type set, the value would be stored without moving a point.
    P->SetPlaneType(APlane);
    P->SetParameter(AParameter);
  }
}

std::unique_ptr<TConstraint> TPlaneConstraintClass::Create(TWiroCurve*) const {
  return std::make_unique<TPlaneConstraint>();
}

const TPlaneConstraintClass& PlaneConstraintKind() {
  static const TPlaneConstraintClass Kind(TPlaneConstraint::ClassInfo);
  return Kind;
}

// ---------------------------------------------------------------------------------------------
// TOffsetConstraint

TOffsetConstraint::TOffsetConstraint(TWiroCurve* AOwner) : FReference(std::make_unique<TNodeReference>(AOwner)) {
  // The reference curve's messages reach the constrained curve through here: it follows the
  // reference's point insertions and deletions, and this constraint goes with the reference.
  FReference->SetOnMessage([this](TNodeMessage& M) {
    if (FHandlingDeletion) return; // already inside the curve's handling of this message
    if (TWiroCurve* Own = Curve()) Own->HandleMessage(M);
  });
}

TOffsetConstraint::~TOffsetConstraint() = default;

TWiroCurve* TOffsetConstraint::ReferenceCurve() const {
  TNode* N = FReference->Node();
  // A node of another class counts as no reference, so the other methods need just the null test.
  return IsCurveNode(N) ? static_cast<TWiroCurve*>(N) : nullptr;
}

void TOffsetConstraint::SetReferenceCurve(TWiroCurve* Value) {
  FReference->SetNode(Value);
  if (TWiroCurve* C = Curve()) C->Invalidate(false);
}

void TOffsetConstraint::SetDirection(TOffsetConstraintDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  // Without a reference curve the direction has no effect on the points, so there is nothing to
  // recompute.
  if (TWiroCurve* C = Curve(); C && ReferenceCurve()) C->Invalidate(false);
}

bool TOffsetConstraint::Acts() const {
  const TWiroCurve* C = Curve();
  const TWiroCurve* R = ReferenceCurve();
  // Points are paired by index, so unequal counts suspend the offset instead of raising an error.
  // It takes effect again once the counts match.
  return C && R && FDirection != omNone && C->Count() == R->Count();
}

TMVector TOffsetConstraint::OffsetVector() const {
  switch (FDirection) {
  case omX: return {1, 0, 0};
  case omY: return {0, 1, 0};
  case omZ: return {0, 0, 1};
  case omVector: {
    const TWiroCurve* C = Curve();
    const TWiroCurve* R = ReferenceCurve();
    if (!C || !R || C->Count() != R->Count() || C->Count() == 0) return {};
    // One direction serves the whole curve: from its first point to the reference's first point.
    // Missing, unequal or empty curves give the zero vector.
    return UnitOf(Minus(At(*R, 0), At(*C, 0)));
  }
  case omNone: break;
  }
  return {};
}

TMVectorLine TOffsetConstraint::OffsetLine(int Index) const {
  const TWiroCurve* R = ReferenceCurve();
  if (!R) return {};
  // Each line runs through the reference point, not the constrained one, so all the lines are
  // parallel and fixed to the reference.
  return {At(*R, Index), OffsetVector()};
}

std::vector<std::string> TOffsetConstraint::AvailableReferenceCurves() const {
  std::vector<std::string> Names;
  const TWiroCurve* Own = Curve();
  if (!Own || !Own->Manager()) return Names;
  const std::unique_ptr<TNodes> All = Own->Manager()->AllNodes();
  for (int I = 0; All && I < All->Count(); ++I) {
    TNode* N = All->GetNode(I);
    if (!IsCurveNode(N) || Own->IsDescendant(N)) continue;
    // Offers curves with as many points as this one, the condition under which Acts lets the
    // offset work.
    if (static_cast<TWiroCurve*>(N)->Count() == Own->Count()) Names.push_back(N->Name());
  }
  return Names;
}

std::string TOffsetConstraint::Description() const {
  if (!ReferenceCurve()) return "Offset <no curve>";
  const char* Text = "<no direction>";
  switch (FDirection) {
  case omX: Text = "in X"; break;
  case omY: Text = "in Y"; break;
  case omZ: Text = "in Z"; break;
  case omVector: Text = "by Vector"; break;
  case omNone: break;
  }
  return "Offset <- " + FReference->Name() + " " + Text;
}

void TOffsetConstraint::Assign(const TConstraint& AConstraint) {
  if (!AConstraint.InheritsFrom(TOffsetConstraint::ClassInfo)) return;
  const auto& Other = static_cast<const TOffsetConstraint&>(AConstraint);
  // The direction is copied straight into the field, without invalidating the curve as
  // SetDirection can.
  FDirection = Other.FDirection;
  FReference->Assign(*Other.FReference);
}

void TOffsetConstraint::HandleMessage(TNodeMessage& AMessage) {
  if (!AMessage.InheritsFrom(TDeleteNodeMessage::ClassInfo)) return;
  if (!AMessage.Sender || AMessage.Sender != FReference->NodeField()) return;
  // Passing the message to the reference can run the callback set in the constructor, which would
  // send it to the curve a second time. The flag blocks that loop and is cleared before the
  // constraint is freed below.
  FHandlingDeletion = true;
  FReference->HandleMessage(AMessage);
  FHandlingDeletion = false;
  if (TConstraints* List = Owner()) List->Delete(this); // frees this constraint
}

void TOffsetConstraint::ConstrainPoints() {
  if (!Acts()) return;
  TWiroCurve& C = *Curve();
  const TWiroCurve& R = *ReferenceCurve();
  for (int I = 0; I < C.Count(); ++I) {
    TRPoint& P = *C.GetPoint(I);
    const TRPoint& Q = *R.GetPoint(I);
    // An axis offset copies the two other coordinates and keeps the curve's own along the axis:
    // with omY, the point (1, 5, 2) and the reference (3, 0, 4) give (3, 5, 4).
    switch (FDirection) {
    case omX:
      P.Y = Q.Y;
      P.Z = Q.Z;
      break;
    case omY:
      P.X = Q.X;
      P.Z = Q.Z;
      break;
    case omZ:
      P.X = Q.X;
      P.Y = Q.Y;
      break;
    // OffsetLine works the direction out anew for each point from the curve's first point. Point 0
    // already lies on its own line and so stays put, which keeps the direction the same for the
    // points after it.
    case omVector: PlaceXYZ(C, I, PointOnLineClosestToPoint(OffsetLine(I), PointToVector(P))); break;
    case omNone: break;
    }
  }
}

void TOffsetConstraint::WriteDataToFile(std::ostream& F) const {
  F << " ReferenceCurve=" << FReference->Name() << '\n';
  // No direction writes nothing after "=" (reading takes that, or a NUL of older files, as none).
  F << " Axis=";
  switch (FDirection) {
  case omX: F << 'X'; break;
  case omY: F << 'Y'; break;
  case omZ: F << 'Z'; break;
  case omVector: F << 'V'; break;
  case omNone: break;
  }
  F << '\n';
}

void TOffsetConstraint::ReadDataFromFile(std::istream& F) {
  // The reference is restored by name, and the curve it names may not be found yet; until then
  // Acts is false and the points are left alone.
  FReference->SetName(BlockFieldValue(ReadBlockLine(F)));
  const std::string Axis = BlockFieldValue(ReadBlockLine(F));
  // One character decides, and an empty value becomes NUL, which matches no direction and gives
  // omNone.
  const char First = Axis.empty() ? '\0' : Axis.front();
  FDirection = First == 'V' ? omVector : First == 'X' ? omX : First == 'Y' ? omY : First == 'Z' ? omZ : omNone;
  if (TWiroCurve* C = Curve()) C->Invalidate(false);
}

TConstraintQuery TOffsetConstraintClass::StatusQuery(TWiroCurve& ACurve) const {
  const TConstraints& List = *ACurve.Constraints();
  if (List.HasOffsetConstraint()) return csqAlready;
  // An offset can join a plane while the plane is the sole constraint. Range constraints without a
  // plane do not stand in its way.
  if (List.HasPlaneConstraint() && List.Count() > 1) return csqCannotApply;
  return csqCanApply;
}

void TOffsetConstraintClass::AddConstraint(TWiroCurve& ACurve) const {
  if (StatusQuery(ACurve) == csqCanApply) ACurve.Constraints()->Add(std::make_unique<TOffsetConstraint>(&ACurve));
}

void TOffsetConstraintClass::AddConstraint(TWiroCurve& ACurve, TWiroCurve* AReferenceCurve,
                                           TOffsetConstraintDirection ADirection) const {
  if (StatusQuery(ACurve) != csqCanApply) return;
  auto* O = static_cast<TOffsetConstraint*>(ACurve.Constraints()->Add(std::make_unique<TOffsetConstraint>(&ACurve)));
  O->SetReferenceCurve(AReferenceCurve);
  O->SetDirection(ADirection);
}

std::unique_ptr<TConstraint> TOffsetConstraintClass::Create(TWiroCurve* AOwner) const {
  return std::make_unique<TOffsetConstraint>(AOwner);
}

const TOffsetConstraintClass& OffsetConstraintKind() {
  static const TOffsetConstraintClass Kind(TOffsetConstraint::ClassInfo);
  return Kind;
}

std::vector<const TConstraintClass*> BuiltInConstraintKinds() {
  // The pointers refer to function-local statics, so they stay valid while the program runs and
  // the caller must not delete them.
  return {&StraightConstraintKind(), &BlendConstraintKind(), &KnuckleConstraintKind(), &OffsetConstraintKind(),
          &PlaneConstraintKind()};
}

} // namespace hulvane
