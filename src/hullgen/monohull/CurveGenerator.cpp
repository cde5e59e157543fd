/*
 * Generates a fair B-spline in a principal plane between two end points, subject to optional
 * targets such as tangents, area, half breadth and points to pass through. It minimises the
 * integral of the squared second derivatives with one Lagrange multiplier per constraint equation.
 * Initialise numbers the unknowns in Xn and starts from a straight line; each Iterate then has
 * Assemble fill the gradient F and the matrix A, solves for a step and copies the result into
 * FCurve. Assemble and Iterate also leave the waterline point in FNearestT and FNearestPoint,
 * which the measures below the waterline read afterwards.
 */
#include "hullgen/monohull/CurveGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hullgen/monohull/DerivativeCube.h"
#include "kernel/BSplineClosestPoint.h"

namespace hulvane {

namespace {

// Gives 0 for 0, so CurveArea returns 0 when both ends share the same U with gaUAxis, or the same
// V with gaVAxis.
double CurveGeneratorSign(double X) { return X > 0 ? 1.0 : (X < 0 ? -1.0 : 0.0); }

// s = V^T NArea U with the row m = V^T NArea and the column o = NArea U (1-based, index 0 unused).
struct TCurveAreaForms {
  std::vector<double> m, o;
  double s = 0;
};

// With a matrix from AreaMatrix, s is the integral of u v' - v u' along the curve, twice the area
// swept about the origin. The line from (1, 0) to (0, 1) gives s = 1. m and o are the derivatives
// of s by the U and the V coordinates, which is why Assemble needs them as well.
TCurveAreaForms CurveAreaForms(const TZtMatrix& NArea, const std::vector<double>& U, const std::vector<double>& V) {
  const int n = NArea.M();
  TCurveAreaForms R;
  R.m.assign(static_cast<size_t>(n) + 1, 0.0);
  R.o.assign(static_cast<size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      R.m[static_cast<size_t>(j)] += V[static_cast<size_t>(i)] * NArea.GetElement(i, j);
      R.o[static_cast<size_t>(i)] += NArea.GetElement(i, j) * U[static_cast<size_t>(j)];
    }
  for (int j = 1; j <= n; ++j) R.s += R.m[static_cast<size_t>(j)] * U[static_cast<size_t>(j)];
  return R;
}

// M^T - M with M the integrals of N_a N_b' between T0 and T1.
std::unique_ptr<TZtMatrix> AreaMatrix(const TBSpline& Curve, double T0, double T1) {
  const auto M = BasisProductIntegrals(Curve, 0, 1, T0, T1);
  // The transposed part contributes u v' and the other part v u' once the matrix stands between V
  // and U.
  return SubtractMatrices(*TransposeMatrix(*M), *M);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Through points

TCurveGeneratorThroughPoint* TCurveGeneratorThroughPoints::Add(const TMVector& APosition) {
  // The list owns each point through a unique_ptr, so the returned pointer stays valid while more
  // points are added.
  FList.push_back(std::make_unique<TCurveGeneratorThroughPoint>(APosition));
  return FList.back().get();
}

TCurveGeneratorThroughPoint* TCurveGeneratorThroughPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("TCurveGeneratorThroughPoints.GetPoint - Index out of range");
  return FList[static_cast<size_t>(Index)].get();
}

// ---------------------------------------------------------------------------------------------
// Construction and plane coordinates

TCurveGenerator::TCurveGenerator(TOrthogonalPlane APlane) : FPlane(APlane), FCurve(std::make_unique<TBSpline>(4)) {
  // Without this check opXYZ would fall into the default branch of the conversions below and be
  // treated as the XY plane.
  if (APlane == opXYZ) throw Exception("TCurveGenerator.Create - Curve Generation only supports principle planes");
}

TCurveGenerator::~TCurveGenerator() = default;

// Drops the coordinate perpendicular to the plane; FromPlaneCoordinates puts it back.
TCurveGeneratorPoint TCurveGenerator::ToPlaneCoordinates(const TMVector& P) const {
  switch (FPlane) {
  case opYZ:
  case opXn:
    return {P.Y, P.Z};
  case opZX:
  case opYn:
    return {P.X, P.Z};
  default:
    return {P.X, P.Y};
  }
}

// The missing coordinate is taken from the start point, so the whole curve lies in the plane
// through it. In opYZ with a start at X = 5, (2, 3) becomes (5, 2, 3).
TMVector TCurveGenerator::FromPlaneCoordinates(double U, double V) const {
  switch (FPlane) {
  case opYZ:
  case opXn:
    return {FStart3D.X, U, V};
  case opZX:
  case opYn:
    return {U, FStart3D.Y, V};
  default:
    return {U, V, FStart3D.Z};
  }
}

// ---------------------------------------------------------------------------------------------
// Targets

void TCurveGenerator::SetStartTangent(const TMVector& Value) {
  using enum TCurveGeneratorOption;
  // Storing the vector also switches the constraint on; the same holds for the other targets here.
  FStartTangent3D = Value;
  FOptions.Include(coStartTangent);
}

void TCurveGenerator::SetEndTangent(const TMVector& Value) {
  using enum TCurveGeneratorOption;
  FEndTangent3D = Value;
  FOptions.Include(coEndTangent);
}

// With this option the tangent fixes only the direction and its length becomes an unknown. It has
// an effect only when a start tangent is set too.
void TCurveGenerator::SetOptimiseStartTangent(bool Value) {
  using enum TCurveGeneratorOption;
  if (Value)
    FOptions.Include(coStartTangentMagnitude);
  else
    FOptions.Exclude(coStartTangentMagnitude);
}

void TCurveGenerator::SetOptimiseEndTangent(bool Value) {
  using enum TCurveGeneratorOption;
  if (Value)
    FOptions.Include(coEndTangentMagnitude);
  else
    FOptions.Exclude(coEndTangentMagnitude);
}

// The two kinds of area target share one multiplier, so setting one switches the other off.
void TCurveGenerator::SetArea(double Value) {
  using enum TCurveGeneratorOption;
  FArea = Value;
  FOptions.Include(coArea);
  FOptions.Exclude(coAreaDraught);
}

void TCurveGenerator::SetAreaBelowWaterline(double Value) {
  using enum TCurveGeneratorOption;
  if (!IsSectionPlane())
    throw Exception("TCurveGenerator.SetAreaBelowWaterline - Can only constrain AreaBelowWaterline when working in "
                    "section plane");
  // Needs SetDraught as well. Without a draught the area multiplier gets a row in A that stays
  // zero, and the step fails on a singular matrix.
  FAreaBelowWaterline = Value;
  FOptions.Include(coAreaDraught);
  FOptions.Exclude(coArea);
}

void TCurveGenerator::SetDraught(double Value) {
  using enum TCurveGeneratorOption;
  if (!IsSectionPlane())
    throw Exception("TCurveGenerator.SetDraught - Can only constrain Draught when working in section plane");
  FDraught = Value;
  FOptions.Include(coDraught);
}

void TCurveGenerator::SetHalfBreadth(double Value) {
  using enum TCurveGeneratorOption;
  if (!IsSectionPlane())
    throw Exception("TCurveGenerator.SetHalfBreadth - Can only constrain Half Breadth when working in section plane");
  // Also needs SetDraught, because the target is the point (half breadth, draught). With the
  // draught missing, the rows of its two multipliers stay zero and A is singular.
  FHalfBreadth = Value;
  FOptions.Include(coHalfBreadth);
}

// ---------------------------------------------------------------------------------------------
// Measures

TCurveGeneratorPoint TCurveGenerator::ControlPoint(int Index) const {
  // Xn holds all U coordinates in rows 1 to n and the V coordinates in rows n + 1 to 2n. Index is
  // 1-based here, unlike in CurvePoint.
  return {Xn->GetElement(Index, 1), Xn->GetElement(FControlPointCount + Index, 1)};
}

TCurveGeneratorPoint TCurveGenerator::CurvePoint(int Index) const {
  const TRPoint* P = FCurve->GetPoint(Index);
  return ToPlaneCoordinates({P->X, P->Y, P->Z});
}

// The area from the curve's start to T1. First and Last must be the curve's points at these two
// parameters, since they supply the boundary terms that turn s into an area.
double TCurveGenerator::CurveArea(double T1, const TCurveGeneratorPoint& First,
                                  const TCurveGeneratorPoint& Last) const {
  const int n = FCurve->Count();
  const auto NA = AreaMatrix(*FCurve, FCurve->MinT(), T1);
  std::vector<double> U(static_cast<size_t>(n) + 1, 0.0), V(static_cast<size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    const TCurveGeneratorPoint P = CurvePoint(i - 1);
    U[static_cast<size_t>(i)] = P.U;
    V[static_cast<size_t>(i)] = P.V;
  }
  const double s = CurveAreaForms(*NA, U, V).s;
  switch (FAreaEvaluation) {
  // Integration by parts reduces this to the integral of v du, and the V case to that of u dv. The
  // sign makes the result independent of the curve's direction. For the line from (1, 0) to (0,
  // 1), s = 1 gives 0.5 * (0 - 1 - 0) * -1 = 0.5, the triangle under it.
  case gaUAxis:
    return 0.5 * (Last.U * Last.V - s - First.U * First.V) * CurveGeneratorSign(Last.U - First.U);
  case gaVAxis:
    return 0.5 * (Last.U * Last.V + s - First.U * First.V) * CurveGeneratorSign(Last.V - First.V);
  default:
    // The area between the curve and its chord, signed by the side on which the curve bulges; a
    // straight line gives 0.
    return 0.5 * (s - (First.U * Last.V - First.V * Last.U));
  }
}

double TCurveGenerator::Area() const {
  if (FIterationFailed) return -1;
  // Nothing generated yet: there is no curve to enclose an area.
  if (FCurve->Count() < FCurve->Order() || FCurve->Knots().size() < static_cast<size_t>(FCurve->Count() + FCurve->Order()))
    return 0;
  return CurveArea(FCurve->MaxT(), CurvePoint(0), CurvePoint(FCurve->Count() - 1));
}

// Returns -1 when no draught is set, the iteration failed or nothing has been generated. Otherwise
// it relies on the waterline point left by the last step.
double TCurveGenerator::AreaBelowWaterline() const {
  using enum TCurveGeneratorOption;
  if (!FOptions.Contains(coDraught) || FIterationFailed) return -1;
  if (FCurve->Count() < FCurve->Order() || FCurve->Knots().size() < static_cast<size_t>(FCurve->Count() + FCurve->Order()))
    return -1;
  return CurveArea(FNearestT, FStart, FNearestPoint);
}

// ---------------------------------------------------------------------------------------------
// Generation

void TCurveGenerator::Clear() {
  FParamCount = 0;
  // A zero count makes the next Generate call Initialise. End points, target values and FCurve are
  // kept; the options that switch the targets on are cleared.
  FIterations = 0;
  FOptions = {};
  Xn.reset();
  A.reset();
  F.reset();
  N2.reset();
  NArea.reset();
  FThroughPoints.Clear();
  FHeldHeights.clear();
}

// Returns true on failure. In single-step mode the first call only sets up the straight line and
// each later call does one step. Otherwise it iterates until the step converges or the count
// reaches FMaxIterations; as the count starts at 1, a limit of 50 allows 49 steps from a fresh
// start.
bool TCurveGenerator::Generate(bool ASingleStep) {
  if (FIterations == 0) {
    Initialise();
    FIterations = 1;
  } else if (ASingleStep) {
    Iterate();
  }
  if (!ASingleStep && !FIterationFailed) {
    bool Done = false;
    while (!Done && FIterations < FMaxIterations) Done = Iterate();
    // A step that converged as the count reached the limit is a success, not a failure.
    if (!Done && FIterations >= FMaxIterations) FIterationFailed = true;
  }
  return FIterationFailed;
}

// Numbers the unknowns: 2n coordinates first, then the multipliers of the active constraints and
// any free tangent length. With n = 6, a start tangent and an area, the coordinates take 1 to 12,
// the ends 13 to 16, the tangent 17 and 18 and the area 19, so A is 19 x 19. The order of the
// blocks is free, but Assemble must use the indices assigned here.
void TCurveGenerator::Initialise() {
  using enum TCurveGeneratorOption;
  const int n = FControlPointCount;
  if (n < 4) throw Exception("TCurveGenerator.Initialise - ControlPointCount has not been initialised");
  FIterationFailed = false;
  FCurve = std::make_unique<TBSpline>(4);
  FCurve->CreatePoints(n);
  FParamCount = 2 * n;

  FStart = ToPlaneCoordinates(FStart3D);
  FEnd = ToPlaneCoordinates(FEnd3D);
  FStartTangent = ToPlaneCoordinates(FStartTangent3D);
  FEndTangent = ToPlaneCoordinates(FEndTangent3D);
  for (int i = 0; i < FThroughPoints.Count(); ++i) {
    TCurveGeneratorThroughPoint* P = FThroughPoints.GetPoint(i);
    P->FPoint = ToPlaneCoordinates(P->FPosition3D);
  }

  // -1 marks a constraint that has no row. Every index is reset, because numbers from an earlier
  // layout would point at the wrong rows.
  FIndexArea = FIndexStartTangentU = FIndexStartTangentV = FIndexEndTangentU = FIndexEndTangentV = -1;
  FIndexStartTangentMagnitude = FIndexEndTangentMagnitude = FIndexThroughPointU = FIndexThroughPointV = -1;
  FIndexStartU = ++FParamCount;
  FIndexStartV = ++FParamCount;
  FIndexEndU = ++FParamCount;
  FIndexEndV = ++FParamCount;
  if (FOptions.Contains(coStartTangent)) {
    FIndexStartTangentU = ++FParamCount;
    FIndexStartTangentV = ++FParamCount;
    if (FOptions.Contains(coStartTangentMagnitude)) FIndexStartTangentMagnitude = ++FParamCount;
  }
  if (FOptions.Contains(coEndTangent)) {
    FIndexEndTangentU = ++FParamCount;
    FIndexEndTangentV = ++FParamCount;
    if (FOptions.Contains(coEndTangentMagnitude)) FIndexEndTangentMagnitude = ++FParamCount;
  }
  if (FOptions.Contains(coArea) || FOptions.Contains(coAreaDraught)) FIndexArea = ++FParamCount;
  if (FOptions.Contains(coHalfBreadth)) {
    FIndexThroughPointU = ++FParamCount;
    FIndexThroughPointV = ++FParamCount;
  }
  for (int i = 0; i < FThroughPoints.Count(); ++i) {
    TCurveGeneratorThroughPoint* P = FThroughPoints.GetPoint(i);
    P->FIndexThroughPointU = ++FParamCount;
    P->FIndexThroughPointV = ++FParamCount;
  }
  // The first and last control points get no multiplier: their V is already fixed by the end
  // constraints, and a second equation for the same unknown would make A singular.
  for (THeldHeight& H : FHeldHeights) H.Multiplier = H.Index > 0 && H.Index < n - 1 ? ++FParamCount : -1;
  Xn = std::make_unique<TZtMatrix>(FParamCount, 1);
  // The knots must exist before the basis integrals below are taken over them.
  FCurve->CalcKnot();

  for (int i = 0; i < n; ++i) {
    // Spreads the control points evenly along the straight line between the ends; n is at least 4
    // here, so the divisor is not zero.
    const double t = double(i) / (n - 1);
    Xn->SetElement(i + 1, 1, (1 - t) * FStart.U + t * FEnd.U);
    Xn->SetElement(n + i + 1, 1, (1 - t) * FStart.V + t * FEnd.V);
  }
  // Skips constraints whose index is -1.
  auto Start = [this](int Position, double Value) {
    if (Position > 0) Xn->SetElement(Position, 1, Value);
  };
  for (int Position : {FIndexStartU, FIndexStartV, FIndexEndU, FIndexEndV, FIndexStartTangentU, FIndexStartTangentV,
                       FIndexEndTangentU, FIndexEndTangentV})
    Start(Position, 1.0);
  Start(FIndexStartTangentMagnitude, 0.0);
  Start(FIndexEndTangentMagnitude, 0.0);
  const bool DraughtArea = FOptions.Contains(coDraught) && FOptions.Contains(coAreaDraught);
  // The area multiplier starts at 1 only if Assemble will really build its equation, which for the
  // area below the waterline also takes a draught.
  Start(FIndexArea, FOptions.Contains(coArea) || DraughtArea ? 1.0 : 0.0);
  const bool HalfBreadth = FOptions.Contains(coDraught) && FOptions.Contains(coHalfBreadth);
  Start(FIndexThroughPointU, HalfBreadth ? 1.0 : 0.0);
  Start(FIndexThroughPointV, HalfBreadth ? 1.0 : 0.0);
  for (int i = 0; i < FThroughPoints.Count(); ++i) {
    const TCurveGeneratorThroughPoint* P = FThroughPoints.GetPoint(i);
    Start(P->FIndexThroughPointU, 1.0);
    Start(P->FIndexThroughPointV, 1.0);
  }

  N2 = BasisProductIntegrals(*FCurve, 2, 2);
  NArea.reset();
  // The matrix over the whole curve depends only on the knots, so it is built once. The one for
  // the area below the waterline ends at a moving parameter and is rebuilt in Assemble.
  if (FOptions.Contains(coArea)) NArea = AreaMatrix(*FCurve, FCurve->MinT(), FCurve->MaxT());
  F = std::make_unique<TZtMatrix>(FParamCount, 1);
  A = std::make_unique<TZtMatrix>(FParamCount, FParamCount);
  UpdateCurve();
}

void TCurveGenerator::UpdateCurve() {
  for (int i = 1; i <= FControlPointCount && i <= FCurve->Count(); ++i) {
    const TCurveGeneratorPoint P = ControlPoint(i);
    const TMVector V = FromPlaneCoordinates(P.U, P.V);
    TRPoint* Q = FCurve->GetPoint(i - 1);
    Q->X = V.X;
    Q->Y = V.Y;
    Q->Z = V.Z;
  }
}

// Puts evenly spaced control points on the line between the 3D ends in place of the result of a
// failed step. Xn is left as it was.
void TCurveGenerator::ResetCurve() {
  const int Count = FCurve->Count();
  for (int i = 0; i < Count; ++i) {
    const double t = Count > 1 ? double(i) / (Count - 1) : 0.0;
    TRPoint* Q = FCurve->GetPoint(i);
    Q->X = (1 - t) * FStart3D.X + t * FEnd3D.X;
    Q->Y = (1 - t) * FStart3D.Y + t * FEnd3D.Y;
    Q->Z = (1 - t) * FStart3D.Z + t * FEnd3D.Z;
  }
}

// One Newton step: solves A * Delta = -F and adds Delta to the unknowns. Returns true when the
// iteration should stop.
bool TCurveGenerator::Iterate() {
  using enum TCurveGeneratorOption;
  if (!Xn || !F || !A || !N2)
    throw Exception("TCurveGenerator.Iterate - The generator has not been initialised");
  bool Failed = false;
  std::unique_ptr<TZtMatrix> Delta;
  try {
    Assemble();
    F->Multiply(-1.0);
    TLUDecomposition LU;
    LU.Decompose(*A);
    if (LU.Singular()) {
      Failed = true;
    } else {
      Delta = LU.BackSubstitition(*F);
      // Non-numbers must be caught here: a comparison with NaN is false, so the tolerance test
      // below would take such a step for a converged one.
      for (int i = 1; i <= Delta->M(); ++i)
        if (!std::isfinite(Delta->GetElement(i, 1))) Failed = true;
    }
  } catch (const Exception&) {
    // A kernel search on a curve with non-numbers in it gives up; the step fails like one whose
    // solution is not a number.
    Failed = true;
  }
  // A failed step also returns true, which ends the loop in Generate; FIterationFailed tells it
  // from convergence.
  bool Result = true;
  if (Failed) {
    FIterationFailed = true;
    ResetCurve();
  } else {
    // Multipliers count as well as coordinates: a single entry above the tolerance asks for
    // another step.
    for (int i = 1; i <= Delta->M(); ++i)
      if (std::fabs(Delta->GetElement(i, 1)) > StepTolerance) Result = false;
    Xn = AddMatrices(*Xn, *Delta);
    UpdateCurve();
    // With a half breadth set, the nearest point found in Assemble is kept instead.
    if (FPlane == opYZ && FOptions.Contains(coDraught) && !FOptions.Contains(coHalfBreadth)) {
      // The waterline point of the new curve: its crossing with the draught farthest out. The
      // point goes with its parameter so that the area below the waterline ends there.
      const auto Crossings = BSplinePlaneIntersections(TMPlane{{0, 0, 1}, FDraught}, *FCurve);
      if (Crossings && Crossings->Count() > 0) {
        const TRPoint* Best = Crossings->GetPoint(0);
        for (int i = 1; i < Crossings->Count(); ++i)
          if (Crossings->GetPoint(i)->Y > Best->Y) Best = Crossings->GetPoint(i);
        FNearestT = Best->T;
        FNearestPoint = ToPlaneCoordinates({Best->X, Best->Y, Best->Z});
      }
    }
  }
  ++FIterations;
  return Result;
}

// Rebuilds F and A from zero at the current unknowns. Each constraint adds its multiplier times
// its gradient to the coordinate rows of F and writes its own error into the multiplier's row, so
// F is zero where the curve is stationary and meets all its targets. The gradients go into A
// symmetrically through SetPair.
void TCurveGenerator::Assemble() {
  using enum TCurveGeneratorOption;
  const int n = FControlPointCount;
  TZtMatrix& Fm = *F;
  TZtMatrix& Am = *A;
  auto Var = [this](int i) { return Xn->GetElement(i, 1); };
  auto SetF = [&Fm](int i, double v) { Fm.SetElement(i, 1, v); };
  auto AddF = [&Fm](int i, double v) { Fm.SetElement(i, 1, Fm.GetElement(i, 1) + v); };
  auto AddA = [&Am](int i, int j, double v) { Am.SetElement(i, j, Am.GetElement(i, j) + v); };
  auto SetPair = [&Am](int i, int j, double v) {
    Am.SetElement(i, j, v);
    Am.SetElement(j, i, v);
  };
  std::vector<double> U(static_cast<size_t>(n) + 1, 0.0), V(static_cast<size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    U[static_cast<size_t>(i)] = Var(i);
    V[static_cast<size_t>(i)] = Var(n + i);
  }

  // 1. Fairness.
  for (int i = 1; i <= FParamCount; ++i) SetF(i, 0);
  SetZeroMatrix(Am);
  // The energy is half the integral of u'' squared plus v'' squared. Its gradient is N2 times the
  // coordinates and its second derivative is N2 itself, in the U block and again in the V block.
  for (int i = 1; i <= n; ++i) {
    double SumU = 0, SumV = 0;
    for (int j = 1; j <= n; ++j) {
      const double e = N2->GetElement(i, j);
      SumU += e * U[static_cast<size_t>(j)];
      SumV += e * V[static_cast<size_t>(j)];
      Am.SetElement(i, j, e);
      Am.SetElement(n + i, n + j, e);
    }
    SetF(i, SumU);
    SetF(n + i, SumV);
  }

  // 2. End points.
  const struct {
    int Multiplier, Coordinate;
    double Target;
  } Ends[] = {{FIndexStartU, 1, FStart.U}, {FIndexStartV, n + 1, FStart.V}, {FIndexEndU, n, FEnd.U}, {FIndexEndV, 2 * n, FEnd.V}};
  // The multiplier's row holds the distance of an end control point from its target. With n = 6,
  // the V of the last point is unknown 12.
  for (const auto& E : Ends) {
    AddF(E.Coordinate, Var(E.Multiplier));
    SetF(E.Multiplier, Var(E.Coordinate) - E.Target);
    SetPair(E.Coordinate, E.Multiplier, 1);
  }

  // 3, 4. Tangents: the point next to an end lies at the end plus the tangent, or plus a free
  // multiple of it.
  auto AddTangent = [&](int LambdaU, int LambdaV, int Magnitude, int Q, const TCurveGeneratorPoint& S,
                        const TCurveGeneratorPoint& T) {
    // Q is the 1-based number of the control point beside the end, 2 or n - 1. With S = (0, 0) and
    // T = (2, 1) that point is pinned to (2, 1), or to (2m, m) when the length m is free. The end
    // tangent is added to the end point as well, so it points from there back to the neighbouring
    // control point.
    const double lu = Var(LambdaU), lv = Var(LambdaV);
    AddF(Q, lu);
    AddF(n + Q, lv);
    SetPair(Q, LambdaU, 1);
    SetPair(n + Q, LambdaV, 1);
    if (Magnitude > 0) {
      const double m = Var(Magnitude);
      // The derivative by the free length: at the solution the multiplier pair is perpendicular to
      // T.
      SetF(Magnitude, -(lu * T.U + lv * T.V));
      SetF(LambdaU, Var(Q) - (m * T.U + S.U));
      SetF(LambdaV, Var(n + Q) - (m * T.V + S.V));
      SetPair(Magnitude, LambdaU, -T.U);
      SetPair(Magnitude, LambdaV, -T.V);
    } else {
      SetF(LambdaU, Var(Q) - (S.U + T.U));
      SetF(LambdaV, Var(n + Q) - (S.V + T.V));
    }
  };
  if (FIndexStartTangentU > 0)
    AddTangent(FIndexStartTangentU, FIndexStartTangentV, FIndexStartTangentMagnitude, 2, FStart, FStartTangent);
  if (FIndexEndTangentU > 0)
    AddTangent(FIndexEndTangentU, FIndexEndTangentV, FIndexEndTangentMagnitude, n - 1, FEnd, FEndTangent);

  // Held heights: the control point's V is fixed.
  for (const THeldHeight& H : FHeldHeights) {
    if (H.Multiplier <= 0) continue;
    // Index is 0-based and the V block begins after n rows: with n = 6, Index 2 is unknown 9.
    const int Q = n + H.Index + 1;
    AddF(Q, Var(H.Multiplier));
    SetF(H.Multiplier, Var(Q) - H.V);
    SetPair(Q, H.Multiplier, 1);
  }

  // 5. The waterline point and the through points' nearest points on the current iterate.
  FNearestT = 0;
  FNearestPoint = FEnd;
  const bool HalfBreadth = FOptions.Contains(coHalfBreadth);
  const bool AreaDraught = FOptions.Contains(coAreaDraught);
  if (HalfBreadth || AreaDraught || FThroughPoints.Count() > 0) {
    // A flat copy of the current iterate with U as X and V as Y, so the searches work the same way
    // in every plane. It takes the knots of FCurve, so that a parameter found on it can be used on
    // FCurve too.
    TBSpline Temporary(4);
    for (int k = 1; k <= n; ++k) Temporary.Add(U[static_cast<size_t>(k)], V[static_cast<size_t>(k)], 0);
    Temporary.SetKnots(FCurve->Knots());
    Temporary.CalcKnot();
    if (HalfBreadth) {
      double t = 0;
      const TMVector P = BSplineClosestPoint(Temporary, {FHalfBreadth, FDraught, 0}, t);
      FNearestPoint = {P.X, P.Y};
      FNearestT = t;
    } else if (AreaDraught) {
      // V is the Y of the flat copy, hence the normal (0, 1, 0); Iterate looks for the same height
      // along Z on the 3D curve.
      const auto Crossings = BSplinePlaneIntersections(TMPlane{{0, 1, 0}, FDraught}, Temporary);
      if (Crossings && Crossings->Count() > 0) {
        // Every crossing lies on the draught; the one farthest out is the waterline point.
        const TRPoint* Best = Crossings->GetPoint(0);
        for (int i = 1; i < Crossings->Count(); ++i)
          if (Crossings->GetPoint(i)->X > Best->X) Best = Crossings->GetPoint(i);
        FNearestPoint = {Best->X, Best->Y};
        FNearestT = Best->T;
        GlobalConsole->Writeln("X: %0.3f; Y: %0.3f; T: %0.6f", FNearestPoint.U, FNearestPoint.V, FNearestT);
      }
    }
    for (int i = 0; i < FThroughPoints.Count(); ++i) {
      TCurveGeneratorThroughPoint* TP = FThroughPoints.GetPoint(i);
      double t = 0;
      const TMVector P = BSplineClosestPoint(Temporary, {TP->FPoint.U, TP->FPoint.V, 0}, t);
      TP->FNearestPoint = {P.X, P.Y};
      TP->FNearestT = t;
    }
  }

  // 6. Area. The lambda-weighted second-derivative terms go into the (u, u) and (v, v) blocks:
  // the iteration is tuned to them there.
  const bool DraughtArea = FOptions.Contains(coDraught) && AreaDraught;
  if (FIndexArea > 0 && (FOptions.Contains(coArea) || DraughtArea)) {
    TCurveGeneratorPoint E = FEnd;
    double Target = FArea;
    if (DraughtArea) {
      // The upper bound moves with the waterline point, so this matrix is needed afresh at each
      // step.
      NArea = AreaMatrix(*FCurve, FCurve->MinT(), FNearestT);
      E = FNearestPoint;
      Target = FAreaBelowWaterline;
    }
    const TCurveGeneratorPoint S = FStart;
    const TCurveAreaForms Forms = CurveAreaForms(*NArea, U, V);
    double Value = 0, Sigma = 1;
    switch (FAreaEvaluation) {
    case gaUAxis:
      // The same expression as in CurveArea, but the sign is moved to the target so that Value is
      // zero when the area fits. Sigma is the sign with which s enters Value.
      Value = 0.5 * (E.U * E.V - Forms.s - S.U * S.V) - CurveGeneratorSign(E.U - S.U) * Target;
      Sigma = -1;
      break;
    case gaVAxis:
      Value = 0.5 * (Forms.s + E.U * E.V - S.U * S.V) - CurveGeneratorSign(E.V - S.V) * Target;
      break;
    default:
      Value = 0.5 * (Forms.s - (S.U * E.V - S.V * E.U)) - Target;
      break;
    }
    const int Lambda = FIndexArea;
    const double l = Var(Lambda);
    SetF(Lambda, Value);
    for (int j = 1; j <= n; ++j) {
      const double mj = Forms.m[static_cast<size_t>(j)], oj = Forms.o[static_cast<size_t>(j)];
      // The end points S and E count as fixed within the step, so only s contributes to the
      // gradient: m for the U coordinates and o for the V coordinates.
      AddF(j, 0.5 * l * Sigma * mj);
      AddF(n + j, 0.5 * l * Sigma * oj);
      SetPair(Lambda, j, 0.5 * Sigma * mj);
      SetPair(Lambda, n + j, 0.5 * Sigma * oj);
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // Added, not set, because these blocks already hold the fairness terms.
        AddA(i, j, l * Sigma * NArea->GetElement(j, i));
        AddA(n + i, n + j, l * Sigma * NArea->GetElement(i, j));
      }
  }

  // 7, 8. Points on the curve: the nearest point at its parameter is pulled onto the target.
  auto AddPointOnCurve = [&](int LambdaU, int LambdaV, double T, const TCurveGeneratorPoint& Nearest,
                             const TCurveGeneratorPoint& Target) {
    // A curve point is the sum of basis values times control points, so the basis values at T are
    // the constraint's gradient. T is held fixed during the step; the next Assemble searches for
    // the nearest point again.
    FCurve->CalcBasis(T);
    const std::vector<double>& b = FCurve->Basis();
    const double lu = Var(LambdaU), lv = Var(LambdaV);
    for (int k = 1; k <= n && k <= static_cast<int>(b.size()); ++k) {
      // The basis vector is 0-based, the unknowns are 1-based.
      const double bk = b[static_cast<size_t>(k - 1)];
      AddF(k, lu * bk);
      AddF(n + k, lv * bk);
      SetPair(LambdaU, k, bk);
      SetPair(LambdaV, n + k, bk);
    }
    SetF(LambdaU, Nearest.U - Target.U);
    SetF(LambdaV, Nearest.V - Target.V);
  };
  if (FIndexThroughPointU > 0 && FOptions.Contains(coDraught) && HalfBreadth)
    AddPointOnCurve(FIndexThroughPointU, FIndexThroughPointV, FNearestT, FNearestPoint, {FHalfBreadth, FDraught});
  for (int i = 0; i < FThroughPoints.Count(); ++i) {
    const TCurveGeneratorThroughPoint* TP = FThroughPoints.GetPoint(i);
    AddPointOnCurve(TP->FIndexThroughPointU, TP->FIndexThroughPointV, TP->FNearestT, TP->FNearestPoint, TP->FPoint);
  }
}

// ---------------------------------------------------------------------------------------------
// Area summaries

TAreaSummary TCurveGenerator::AreaSummaryBetween(TBSpline& ACurve, double T0, double T1) const {
  TAreaSummary Result;
  // Too few points for a curve give a default summary.
  if (ACurve.Count() < ACurve.Order()) return Result;
  // The integrands w = u v' - v u', u w and v w at t.
  auto Integrands = [this, &ACurve](double t, double Out[3]) {
    const TCurveDerivatives D = ACurve.Derivatives(t);
    const TCurveGeneratorPoint P = ToPlaneCoordinates(D.Q);
    const TCurveGeneratorPoint Pd = ToPlaneCoordinates(D.Qd);
    const double w = P.U * Pd.V - P.V * Pd.U;
    Out[0] = w;
    Out[1] = P.U * w;
    Out[2] = P.V * w;
  };
  // Splits the range at the inner knots, because the curve is smooth only between them and the
  // extrapolation relies on that. The strict comparison drops repeated knots: 0, 0, 0, 0, 0.5, 1,
  // 1, 1, 1 over 0 to 1 gives the breaks 0, 0.5, 1.
  std::vector<double> Breaks{T0};
  for (double Knot : ACurve.Knots())
    if (Knot > Breaks.back() && Knot < T1) Breaks.push_back(Knot);
  Breaks.push_back(T1);
  double I[3] = {0, 0, 0};
  constexpr int MaxLevel = 8;
  for (size_t Span = 0; Span + 1 < Breaks.size(); ++Span) {
    const double a = Breaks[Span], b = Breaks[Span + 1];
    // A span without length adds nothing, for example when T1 equals T0.
    if (!(b > a)) continue;
    // Romberg: trapezoid sums on 2^m intervals, then Richardson extrapolation, until the three
    // estimates agree between levels.
    double R[MaxLevel + 1][MaxLevel + 1][3];
    double Fa[3], Fb[3];
    Integrands(a, Fa);
    Integrands(b, Fb);
    for (int c = 0; c < 3; ++c) R[0][0][c] = (b - a) / 2 * (Fa[c] + Fb[c]);
    // Level 0 has nothing to be compared with; -1 lets it pass only if all three estimates happen
    // to be -1.
    double Previous[3] = {-1.0, -1.0, -1.0};
    int Level = 0;
    for (int m = 0; m <= MaxLevel; ++m) {
      Level = m;
      if (m > 0) {
        const int Intervals = 1 << m;
        const double h = (b - a) / Intervals;
        double Sum[3] = {0, 0, 0};
        // Only the odd points are new; the even ones are contained in half of the previous level's
        // sum. At m = 2 these are k = 1 and 3 of four intervals.
        for (int k = 1; k < Intervals; k += 2) {
          double Fk[3];
          Integrands(a + k * h, Fk);
          for (int c = 0; c < 3; ++c) Sum[c] += Fk[c];
        }
        for (int c = 0; c < 3; ++c) {
          R[m][0][c] = R[m - 1][0][c] / 2 + h * Sum[c];
          double Power = 1;
          for (int j = 1; j <= m; ++j) {
            Power *= 4;
            // Each column cancels the next error term with a factor of 4 to the power j; for j = 1
            // this is (4 * fine - coarse) / 3, Simpson's rule.
            R[m][j][c] = (Power * R[m][j - 1][c] - R[m - 1][j - 1][c]) / (Power - 1);
          }
        }
      }
      // The three integrals share their sample points, so refinement goes on until all agree
      // within 1e-10. If they never do, the estimate of level 8, with 256 intervals, is taken.
      bool Agree = true;
      for (int c = 0; c < 3; ++c)
        if (std::fabs(R[m][m][c] - Previous[c]) >= 1e-10) Agree = false;
      for (int c = 0; c < 3; ++c) Previous[c] = R[m][m][c];
      if (Agree) break;
    }
    for (int c = 0; c < 3; ++c) I[c] += R[Level][Level][c];
  }
  const TMVector P0 = [&] {
    auto P = ACurve.Ft(T0);
    return TMVector{P->X, P->Y, P->Z};
  }();
  const TMVector P1 = [&] {
    auto P = ACurve.Ft(T1);
    return TMVector{P->X, P->Y, P->Z};
  }();
  const TCurveGeneratorPoint Q0 = ToPlaneCoordinates(P0), Q1 = ToPlaneCoordinates(P1);
  const double U0 = Q0.U, V0 = Q0.V, U1 = Q1.U, V1 = Q1.V;
  double Area = 0, Ub = 0, Vb = 0;
  // Boundary terms turn the integrals into the signed area and three times its first moments. For
  // v = 2 from u = 0 to 3 with gaUAxis, the integrals are -6, -9 and -12. Area becomes 0.5 * (6 +
  // 6) = 6, Ub 18 + 9 = 27 and Vb 6 + 12 = 18, and dividing by 3 * 6 gives the centroid (1.5, 1).
  // Unlike CurveArea, the area keeps the sign of the curve's direction.
  switch (FAreaEvaluation) {
  case gaUAxis:
    Area = 0.5 * (U1 * V1 - I[0] - U0 * V0);
    Ub = U1 * U1 * V1 - I[1] - U0 * U0 * V0;
    Vb = 0.5 * U1 * V1 * V1 - I[2] - 0.5 * U0 * V0 * V0;
    break;
  case gaVAxis:
    Area = 0.5 * (U1 * V1 + I[0] - U0 * V0);
    Ub = 0.5 * V1 * U1 * U1 + I[1] - 0.5 * V0 * U0 * U0;
    Vb = U1 * V1 * V1 + I[2] - U0 * V0 * V0;
    break;
  default:
    Area = 0.5 * (I[0] - V1 * U0 + V0 * U1);
    Ub = I[1] - 0.5 * V1 * U0 * U0 + 0.5 * V0 * U1 * U1;
    Vb = I[2] - 0.5 * U0 * V1 * V1 + 0.5 * U1 * V0 * V0;
    break;
  }
  // Without area there is no centroid; zeros avoid the division.
  if (Area == 0) {
    Ub = Vb = 0;
  } else {
    Ub /= 3 * Area;
    Vb /= 3 * Area;
  }
  const TMVector C = FromPlaneCoordinates(Ub, Vb);
  Result.Area = Area;
  Result.X = C.X;
  Result.Y = C.Y;
  Result.Z = C.Z;
  return Result;
}

TAreaSummary TCurveGenerator::AreaSummary() const {
  if (FCurve->Count() < FCurve->Order()) return {};
  // The knots must be current before MinT and MaxT are read. Although the method is const, this
  // recalculates them in the curve behind FCurve.
  FCurve->CalcKnot();
  return AreaSummaryBetween(*FCurve, FCurve->MinT(), FCurve->MaxT());
}

TAreaSummary TCurveGenerator::AreaSummaryBelowWaterline() const {
  if (FCurve->Count() < FCurve->Order()) return {};
  FCurve->CalcKnot();
  // Ends at the waterline parameter left by the last step, so a curve with a draught must have
  // been generated before.
  return AreaSummaryBetween(*FCurve, FCurve->MinT(), FNearestT);
}

} // namespace hulvane
