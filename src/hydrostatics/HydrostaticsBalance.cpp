#include "hydrostatics/HydrostaticsBalance.h"

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "foundation/VectorArithmetic.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace hulvane {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double RadToDeg = 180.0 / Pi;
constexpr double TwentyDegrees = 0.3490658503988659;
constexpr double TenDegrees = 0.17453292519943295;
// Passes of the combined heel and trim search.
constexpr int MaxBalancePasses = 101;

// The usual cross product a x b and difference a - b (the maths unit's CrossProduct and
// VectorSubtract take their arguments reversed).
using namespace vecmath;

TMVector Buoyancy(const THydrostaticsSummary& S) { return {S.X, S.Y, S.Z}; }
TMVector Gravity(const THydrostaticsSummary& S) { return {S.XG, S.YG, S.ZG}; }

// The weight, centre of gravity and free-surface moment of the loading at the waterplane.
void SetLoading(THydrostaticsSummary& S, const TLoadingConditionSummary& Load,
                const TMPlane& Plane) {
  S.Weight = Load.Weight;
  S.XG = Load.X;
  S.YG = Load.Y;
  S.ZG = Load.Z;
  S.FreeSurfaceMoment = Load.FreeSurfaceMoment;
  S.Waterplane = Plane;
}

// The transverse direction in the waterplane, zero for a normal along X.
TMVector TransverseAxis(const TMVector& N) { return NormaliseVector(Cross(XAxis, N)); }

double Sign(double X) { return X > 0 ? 1.0 : X < 0 ? -1.0 : 0.0; }

// Brent's method stops when its bracket is small in the abscissa, which leaves the residual as
// large as the slope times that tolerance: a trim lever of millimetres on a long hull, a heel of
// most of a degree with the Part's distance rule. From its result X (residual FX, the residual
// increasing through the root within [Lo, Hi]) secant steps, kept inside the bracket that the
// signs found so far leave (bisection otherwise), go on until |residual| <= Tolerance. The
// residual's last call is at the result.
constexpr int MaxPolishSteps = 60;

double PolishIncreasingRoot(double Lo, double Hi, double X, double FX, double Tolerance,
                            const std::function<double(double)>& Residual) {
  if (!(std::fabs(FX) > Tolerance) || !std::isfinite(FX))
    return X;
  if (FX < 0)
    Lo = X;
  else
    Hi = X;
  double Best = X, FBest = FX, Last = X;
  double X0 = X, F0 = FX;
  // A first step of Brent's own tolerance gives the secant its slope.
  double X1 = std::clamp(X - (FX > 0 ? 1e-4 : -1e-4), Lo, Hi);
  for (int Step = 0; Step < MaxPolishSteps && Hi - Lo > 1e-14 * (1 + std::fabs(X)); ++Step) {
    if (!(X1 > Lo && X1 < Hi))
      X1 = (Lo + Hi) / 2;
    const double F1 = Residual(X1);
    Last = X1;
    if (!std::isfinite(F1))
      break;
    if (std::fabs(F1) < std::fabs(FBest)) {
      Best = X1;
      FBest = F1;
    }
    if (std::fabs(F1) <= Tolerance)
      break;
    if (F1 < 0)
      Lo = X1;
    else
      Hi = X1;
    const double Next = F1 != F0 ? X1 - F1 * (X1 - X0) / (F1 - F0) : (Lo + Hi) / 2;
    X0 = X1;
    F0 = F1;
    X1 = Next;
  }
  if (Last != Best)
    Residual(Best);
  return Best;
}

// Newton steps of one search, an outer limit within the Part's own limits.
constexpr int MaxNewtonSteps = 40;
// Halvings of a Newton step that does not bring the residuals down.
constexpr int MaxStepHalvings = 4;
// The heel or trim (radians) on each side of a root at which its stability is confirmed.
constexpr double StabilityProbe = 0.01;

// Solves A x = B (N <= 3) by elimination with row pivoting; false for a singular matrix.
bool SolveSmall(int N, double A[3][3], double B[3], double X[3]) {
  double Largest = 0;
  for (int I = 0; I < N; ++I)
    for (int K = 0; K < N; ++K) Largest = std::max(Largest, std::fabs(A[I][K]));
  if (!(Largest > 0) || !std::isfinite(Largest))
    return false;
  for (int C = 0; C < N; ++C) {
    int P = C;
    for (int I = C + 1; I < N; ++I)
      if (std::fabs(A[I][C]) > std::fabs(A[P][C]))
        P = I;
    if (!(std::fabs(A[P][C]) > 1e-13 * Largest))
      return false;
    std::swap(A[P], A[C]);
    std::swap(B[P], B[C]);
    for (int I = C + 1; I < N; ++I) {
      const double F = A[I][C] / A[C][C];
      for (int K = C; K < N; ++K) A[I][K] -= F * A[C][K];
      B[I] -= F * B[C];
    }
  }
  for (int I = N - 1; I >= 0; --I) {
    double S = B[I];
    for (int K = I + 1; K < N; ++K) S -= A[I][K] * X[K];
    X[I] = S / A[I][I];
  }
  return true;
}

// Leaves a pointer set only for the duration of a call.
struct TClearOnExit {
  IHydrostatics*& Pointer;
  ~TClearOnExit() { Pointer = nullptr; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Sinkage at a fixed attitude

namespace {

double VolumeToTop(IHydrostatics& Body) {
  TMPlane plane = WaterplaneAtDraught(0);
  plane.Offset = Body.EvaluateImmersionLimits(plane).Max;
  return Body.EvaluateVolume(plane).Volume;
}

} // namespace

bool SinksUnder(IHydrostatics& Body, double Displacement) {
  return !(DisplacementToVolume(Displacement) <= VolumeToTop(Body));
}

double DisplacementToTop(IHydrostatics& Body) { return VolumeToDisplacement(VolumeToTop(Body)); }

std::string SinksMessage(const std::string& AHullName) { return AHullName + " sinks in the condition"; }

THydrostaticsSummary TQuickFloat::Float(IHydrostatics& ABody, double AVolume,
                                        TMPlane& AWaterplane) {
  FBody = &ABody;
  TClearOnExit clear{FBody};
  FVolume = AVolume;
  FWaterplane = AWaterplane;
  auto sunk = [&] {
    AWaterplane = {{0, 0, 0}, 0};
    THydrostaticsSummary s;
    s.Sunk = true;
    return s;
  };
  if (AVolume < 0)
    return sunk();
  const TImmersionLimits limits = FBody->EvaluateImmersionLimits(FWaterplane);
  FWaterplane.Offset = limits.Max;
  const double whole = FBody->EvaluateVolume(FWaterplane).Volume;
  // Written as a negation so that a volume that is not a number sinks too.
  if (!(AVolume <= whole))
    return sunk();
  const double offset = FindValueBrent(TFindValueOptions{}, limits.Max, limits.Min, FVolume,
                                       [this](double Offset) {
                                         FWaterplane.Offset = Offset;
                                         return FBody->EvaluateVolume(FWaterplane).Volume;
                                       });
  AWaterplane.Offset = offset;
  FWaterplane = AWaterplane;
  return FBody->EvaluateHydrostatics(AWaterplane);
}

THydrostaticsSummary FloatAtDisplacement(IHydrostatics& Body, TMPlane& Waterplane,
                                         double Displacement) {
  TQuickFloat quick;
  return quick.Float(Body, DisplacementToVolume(Displacement), Waterplane);
}

// ---------------------------------------------------------------------------------------------
// Levers

TLoadingConditionSummary AddWeight(const TLoadingConditionSummary& Load,
                                   const TWeightSummary& Added) {
  if (Added.Weight == 0)
    return Load;
  TLoadingConditionSummary r = Load;
  r.Weight = Load.Weight + Added.Weight;
  if (r.Weight != 0) {
    r.X = (Load.X * Load.Weight + Added.X * Added.Weight) / r.Weight;
    r.Y = (Load.Y * Load.Weight + Added.Y * Added.Weight) / r.Weight;
    r.Z = (Load.Z * Load.Weight + Added.Z * Added.Weight) / r.Weight;
  }
  return r;
}

double BalanceLever(const THydrostaticsSummary& Summary, int Axis) {
  const TMVector& n = Summary.Waterplane.Normal;
  const TMVector bg = Sub(Buoyancy(Summary), Gravity(Summary));
  switch (Axis) {
  case 1:
    return DotProduct(TransverseAxis(n), bg);
  case 2: {
    // Reversing t for a normal with negative Z reverses l as well and the result is negated
    // again, so l is formed directly.
    const TMVector l = NormaliseVector(Cross(TransverseAxis(n), n));
    return DotProduct(l, bg);
  }
  case 3: {
    const TMVector u = NormaliseVector(n);
    return VectorLength(Sub(bg, VectorScale(u, DotProduct(bg, u))));
  }
  default:
    return 0;
  }
}

double RightingLever(const THydrostaticsSummary& Summary) {
  const TMVector& n = Summary.Waterplane.Normal;
  const TMVector u = NormaliseVector(n);
  const TMVector b = Buoyancy(Summary);
  const TMVector g = Gravity(Summary);
  // The foot of G on the line through B along the normal.
  const TMVector foot = VectorAdd(b, VectorScale(u, DotProduct(Sub(g, b), u)));
  const TMVector gz = Sub(foot, g);
  const double length = VectorLength(gz);
  if (length <= 1e-9)
    return length;
  return length * Sign(DotProduct(Cross(XAxis, n), gz));
}

void UpdateMetacentricHeights(THydrostaticsSummary& Summary) {
  const TMVector u = NormaliseVector(Summary.Waterplane.Normal);
  const double bg = DotProduct(Sub(Gravity(Summary), Buoyancy(Summary)), u);
  Summary.GMT = Summary.BMT - bg;
  Summary.GML = Summary.BML - bg;
}

// ---------------------------------------------------------------------------------------------
// THydrostaticsBalance

THydrostaticsBalance::THydrostaticsBalance()
    : FIterations(std::make_unique<THydrostaticsData>()) {}

void THydrostaticsBalance::SetHull(IHydrostatics* Value) {
  FHull = Value;
  FWarm = {};
  if (FHull)
    FHullSize = FHull->Size();
}

void THydrostaticsBalance::SetDisplacement(double Value) {
  FDisplacement = Value;
  FLoadingCondition = nullptr;
}

void THydrostaticsBalance::SetCentreOfGravity(const TMVector& Value) {
  FCentreOfGravity = Value;
  FLoadingCondition = nullptr;
}

TLoadingConditionSummary THydrostaticsBalance::LoadAt(const TMPlane& Plane) {
  TLoadingConditionSummary load;
  if (FLoadingCondition)
    load = FLoadingCondition->Load(Plane);
  else
    load = {FDisplacement, FCentreOfGravity.X, FCentreOfGravity.Y, FCentreOfGravity.Z, 0};
  if (FDamageCase)
    load = AddWeight(load, FDamageCase->Damage(Plane));
  return load;
}

const THydrostaticsSummary& THydrostaticsBalance::Step(const TMPlane& Plane,
                                                       THydrostaticsBalanceIteration Kind) {
  THydrostaticsSummary s;
  const TVolumeSummary v = FHull->EvaluateVolume(Plane);
  s.Volume = v.Volume;
  s.X = v.X;
  s.Y = v.Y;
  s.Z = v.Z;
  s.Displacement = VolumeToDisplacement(v.Volume);
  SetLoading(s, LoadAt(Plane), Plane);
  FCalculationWaterplane = Plane;
  FIterations->Add(s);
  ++FIterationCount;
  FIterationHydrostatics = s;
  Report(Kind);
  return FIterationHydrostatics;
}

const THydrostaticsSummary& THydrostaticsBalance::Sinkage(double Heel, double Trim) {
  TMPlane plane = WaterplaneThroughBoxCentre(FHullSize, Trim, Heel, 0);
  const TImmersionLimits limits = FHull->EvaluateImmersionLimits(plane);
  // The final evaluation leaves the step at the root as the latest position.
  double LastOffset = std::nan(""), LastExcess = 0;
  const std::function<double(double)> Excess = [&](double Offset) {
    plane.Offset = Offset;
    const THydrostaticsSummary& s = Step(plane, hbiDisplacement);
    LastOffset = Offset;
    LastExcess = s.Displacement - s.Weight;
    return LastExcess;
  };
  const double Offset = FindValueBrent(fvoFinalEvaluation, limits.Min, limits.Max, 0, Excess);
  // The levers are measured from this position: its centre of buoyancy must belong to the weight,
  // not to a draught off by Brent's tolerance.
  const double Excess0 = LastOffset == Offset ? LastExcess : Excess(Offset);
  const double Tolerance = 1e-10 * std::max(std::fabs(FIterationHydrostatics.Weight), 1e-6);
  PolishIncreasingRoot(limits.Min, limits.Max, Offset, Excess0, Tolerance, Excess);
  return FIterationHydrostatics;
}

double THydrostaticsBalance::HeelResidual(double Heel) {
  FCalculationHeel = Heel;
  Sinkage(Heel, FCalculationTrim);
  Report(hbiHeel);
  return BalanceLever(FIterationHydrostatics, 1);
}

double THydrostaticsBalance::TrimResidual(double Trim) {
  FCalculationTrim = Trim;
  Sinkage(FCalculationHeel, Trim);
  Report(hbiTrim);
  return BalanceLever(FIterationHydrostatics, 2);
}

void THydrostaticsBalance::Bracket(double& A, double& B,
                                   const std::function<double(double)>& Residual) {
  const double w = B - A;
  // The move count below is bounded by the window's width; a window of no width has no bound.
  if (!std::isfinite(w) || w == 0)
    throw Exception("THydrostaticsBalance.Calculate - Unable to bracket the equilibrium");
  double fa = Residual(A);
  if (fa == 0) {
    A -= w / 2;
    fa = Residual(A);
  }
  B = A + w;
  double fb = Residual(B);
  // The window moves toward the side where the residual is negative at its start and positive
  // at its end: the stable equilibrium. A residual that never changes sign (a body of
  // revolution with G on its axis) would move it for ever; a full turn is enough.
  const double step = fa > 0 ? -w : w;
  const int maxMoves = static_cast<int>(std::ceil(2 * Pi / std::fabs(w)));
  for (int moves = 0; !(fa < 0 && fb > 0); ++moves) {
    if (moves >= maxMoves)
      throw Exception("THydrostaticsBalance.Calculate - Unable to bracket the equilibrium");
    A += step;
    B += step;
    fa = Residual(A);
    fb = Residual(B);
  }
}

double THydrostaticsBalance::SolveAxis(double A, double B,
                                       const std::function<double(double)>& Residual) {
  Bracket(A, B, Residual);
  double LastX = std::nan(""), LastF = 0;
  const std::function<double(double)> Tracked = [&](double X) {
    LastX = X;
    LastF = Residual(X);
    return LastF;
  };
  const double Root = FindValueBrent(fvoFinalEvaluation, A, B, 0, Tracked);
  const double FRoot = LastX == Root ? LastF : Tracked(Root);
  return PolishIncreasingRoot(A, B, Root, FRoot, LeverTolerance(), Residual);
}

THydrostaticsBalance::TResiduals THydrostaticsBalance::Evaluate(const TAttitude& At,
                                                                THydrostaticsBalanceIteration Kind) {
  FCalculationHeel = At.Heel;
  FCalculationTrim = At.Trim;
  const THydrostaticsSummary& s =
      Step(WaterplaneThroughBoxCentre(FHullSize, At.Trim, At.Heel, At.Distance), hbiDisplacement);
  const TResiduals r{s.Displacement - s.Weight, BalanceLever(s, 1), BalanceLever(s, 2), BalanceLever(s, 3)};
  if (Kind != hbiDisplacement)
    Report(Kind);
  return r;
}

double THydrostaticsBalance::DistanceOf(const TMPlane& Plane) const {
  const TMVector centre{(FHullSize.MinX + FHullSize.MaxX) / 2, (FHullSize.MinY + FHullSize.MaxY) / 2,
                        (FHullSize.MinZ + FHullSize.MaxZ) / 2};
  return Plane.Offset - DotProduct(Plane.Normal, centre);
}

double THydrostaticsBalance::CombinedTolerance() const {
  // The rule of the distance from G to the line of buoyancy (0.01 m) leaves the heel of a box
  // off by most of a degree; the search goes on until that distance is a small part of the
  // body's length.
  const double partTolerance = std::sqrt(0.0001 / DesignUnitsFactor(DesignUnits(), duMetres));
  const double length = FHullSize.MaxX - FHullSize.MinX;
  return std::min(partTolerance, 1e-6 * (std::isfinite(length) && length > 0 ? length : 1.0));
}

// The residuals are displacement minus weight and the levers of the free axes; their
// derivatives by the plane's distance, heel and trim come from the hydrostatic record of the
// last position found (its waterplane area gives the sinkage, its metacentric heights the
// levers) and from the differences measured around it, else from forward differences at the
// start, and are corrected after every step (Broyden's update, distances measured in the body's
// span so that they weigh like angles). A step that does not bring the largest residual (the
// displacement's as a distance) down ends the search, and so does a root at which a lever does
// not grow with its angle: the caller then runs the bracketing search.
bool THydrostaticsBalance::NewtonSearch(bool FreeHeel, bool FreeTrim) {
  const THydrostaticsBalanceIteration Kind = FreeTrim ? hbiTrim : FreeHeel ? hbiHeel : hbiDisplacement;
  int Free[3];
  int N = 0;
  Free[N++] = 0;
  if (FreeHeel)
    Free[N++] = 1;
  if (FreeTrim)
    Free[N++] = 2;
  const bool Warm = FWarm.Valid && FWarm.WpArea > 0;
  if (N == 1 && !Warm)
    return false; // the bracketing sinkage is the whole search
  auto Component = [](TAttitude& A, int K) -> double& {
    return K == 0 ? A.Distance : K == 1 ? A.Heel : A.Trim;
  };

  TAttitude At{0, FFixedHeel, FFixedTrim};
  TResiduals R;
  TJacobian J{};
  std::array<bool, 3> Known{};
  if (Warm) {
    At.Distance = FWarm.Distance;
    J = FWarm.Derivatives;
    Known = FWarm.Known;
    J[0][0] = VolumeToDisplacement(FWarm.WpArea);
    Known[0] = true;
    // A lever grows with its own angle by the metacentric height (BM = I / V from the
    // waterplane's inertia, less BG) where nothing was measured yet.
    const double Metacentric[3] = {0, FWarm.GMT, FWarm.GML};
    for (int K = 1; K < 3; ++K)
      if (!Known[K] && Metacentric[K] > 0) {
        for (int Row = 0; Row < 3; ++Row) J[Row][K] = Row == K ? Metacentric[K] : 0;
        Known[K] = true;
      }
    R = Evaluate(At, Kind);
  } else {
    Sinkage(At.Heel, At.Trim);
    const THydrostaticsSummary& s = FIterationHydrostatics;
    At.Distance = DistanceOf(FCalculationWaterplane);
    R = {s.Displacement - s.Weight, BalanceLever(s, 1), BalanceLever(s, 2), BalanceLever(s, 3)};
    if (Kind != hbiDisplacement)
      Report(Kind);
  }
  THydrostaticsSummary AtSummary = FIterationHydrostatics;
  const TMaxMin& Box = FHullSize;
  double Span = std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
  if (!(Span > 0) || !std::isfinite(Span))
    Span = 1;
  // Forward differences at the current position for the derivatives nothing measured yet (all
  // of them with Remeasure).
  auto Measure = [&](bool Remeasure) {
    for (int I = 0; I < N; ++I) {
      const int K = Free[I];
      if (Known[K] && !Remeasure)
        continue;
      const double h = K == 0 ? 1e-4 * Span : 1e-3;
      TAttitude P = At;
      Component(P, K) += h;
      const TResiduals RK = Evaluate(P, Kind);
      for (int Row = 0; Row < 3; ++Row) J[Row][K] = (RK[Row] - R[Row]) / h;
      Known[K] = true;
    }
  };
  Measure(false);
  const double Sink = J[0][0];
  if (!(Sink > 0) || !std::isfinite(Sink))
    return false;

  const double DispTolerance = 1e-10 * std::max(std::fabs(AtSummary.Weight), 1e-6);
  const double LeverTol = LeverTolerance();
  const double BothTol = CombinedTolerance();
  auto Converged = [&](const TResiduals& r) {
    return std::fabs(r[0]) <= DispTolerance && (!FreeHeel || std::fabs(r[1]) <= LeverTol) &&
           (!FreeTrim || std::fabs(r[2]) <= LeverTol) && (!(FreeHeel && FreeTrim) || r[3] < BothTol);
  };
  auto Merit = [&](const TResiduals& r) {
    double m = std::fabs(r[0] / Sink);
    if (FreeHeel)
      m = std::max(m, std::fabs(r[1]));
    if (FreeTrim)
      m = std::max(m, std::fabs(r[2]));
    return m;
  };
  const double Scale[3] = {Span, 1, 1};

  bool Done = false;
  bool Fresh = false; // the derivatives were measured at At
  for (int Steps = 0; Steps < MaxNewtonSteps; ++Steps) {
    if (Converged(R)) {
      Done = true;
      break;
    }
    double A[3][3], B[3], Dq[3];
    for (int I = 0; I < N; ++I) {
      B[I] = -R[Free[I]];
      for (int K = 0; K < N; ++K) A[I][K] = J[Free[I]][Free[K]];
    }
    if (!SolveSmall(N, A, B, Dq))
      return false;
    // At most ten degrees of heel or trim a step.
    double Turn = 0;
    for (int I = 1; I < N; ++I) Turn = std::max(Turn, std::fabs(Dq[I]));
    if (Turn > TenDegrees)
      for (int I = 0; I < N; ++I) Dq[I] *= TenDegrees / Turn;
    // A step that overshoots (the derivatives of a far start, or a lever curving away) is
    // halved rather than given up: every trial still corrects the derivatives.
    TAttitude Next;
    TResiduals RN;
    bool Improved = false;
    for (int Trial = 0; Trial <= MaxStepHalvings && !Improved; ++Trial) {
      if (Trial > 0)
        for (int I = 0; I < N; ++I) Dq[I] /= 2;
      Next = At;
      for (int I = 0; I < N; ++I) Component(Next, Free[I]) += Dq[I];
      if (!std::isfinite(Next.Distance) || !std::isfinite(Next.Heel) || !std::isfinite(Next.Trim))
        return false;
      RN = Evaluate(Next, Kind);
      Improved = Merit(RN) < Merit(R);
      double Length2 = 0;
      for (int I = 0; I < N; ++I) Length2 += (Dq[I] / Scale[Free[I]]) * (Dq[I] / Scale[Free[I]]);
      if (Length2 > 0)
        for (int Row = 0; Row < 3; ++Row) {
          double Miss = RN[Row] - R[Row];
          for (int I = 0; I < N; ++I) Miss -= J[Row][Free[I]] * Dq[I];
          for (int I = 0; I < N; ++I)
            J[Row][Free[I]] += Miss * Dq[I] / (Scale[Free[I]] * Scale[Free[I]]) / Length2;
        }
    }
    if (!Improved) {
      // Derivatives carried from another heel can point the wrong way here: measured afresh
      // once, the search goes on from the same position.
      if (Fresh)
        return false;
      Measure(true);
      Fresh = true;
      if (!(J[0][0] > 0) || !std::isfinite(J[0][0]))
        return false;
      continue;
    }
    Fresh = false;
    At = Next;
    R = RN;
    AtSummary = FIterationHydrostatics;
  }
  if (!Done)
    return false;

  // The root must be a stable one, as the bracketing search's is: each free lever negative on
  // the one side and positive on the other, the plane moved to keep the weight. The two
  // positions give that column's derivatives for the next search.
  for (int I = 1; I < N; ++I) {
    const int K = Free[I];
    const double Follow = J[0][K] / J[0][0];
    TResiduals Side[2];
    for (int Sign = 0; Sign < 2; ++Sign) {
      const double Turn = Sign == 0 ? -StabilityProbe : StabilityProbe;
      TAttitude P = At;
      Component(P, K) += Turn;
      P.Distance -= Follow * Turn;
      Side[Sign] = Evaluate(P, Kind);
    }
    if (!(Side[0][K] < 0 && Side[1][K] > 0))
      return false;
    for (int Row = 0; Row < 3; ++Row)
      J[Row][K] = (Side[1][Row] - Side[0][Row]) / (2 * StabilityProbe) + J[Row][0] * Follow;
  }
  // The position found stays the latest one, whatever was evaluated to confirm it.
  FIterationHydrostatics = AtSummary;
  FCalculationWaterplane = AtSummary.Waterplane;
  FCalculationHeel = At.Heel;
  FCalculationTrim = At.Trim;
  FWarm.Derivatives = J;
  FWarm.Known = Known;
  return true;
}

bool THydrostaticsBalance::MeetsTolerances(bool FreeHeel, bool FreeTrim) const {
  const THydrostaticsSummary& s = FIterationHydrostatics;
  const double DispTolerance = 1e-10 * std::max(std::fabs(s.Weight), 1e-6);
  if (!(std::fabs(s.Displacement - s.Weight) <= DispTolerance))
    return false;
  if (FreeHeel && FreeTrim)
    return BalanceLever(s, 3) < CombinedTolerance();
  if (FreeHeel && !(std::fabs(BalanceLever(s, 1)) <= LeverTolerance()))
    return false;
  if (FreeTrim && !(std::fabs(BalanceLever(s, 2)) <= LeverTolerance()))
    return false;
  return true;
}

double THydrostaticsBalance::LeverTolerance() const {
  return 1e-5 / DesignUnitsFactor(DesignUnits(), duMetres);
}

void THydrostaticsBalance::Report(THydrostaticsBalanceIteration Kind) {
  if (FLogging.Contains(Kind))
    GlobalConsole->Writeln(StatusString());
  if (FOnIteration)
    FOnIteration(*this, FIterationHydrostatics, Kind);
}

THydrostaticsSummary THydrostaticsBalance::Calculate() {
  if (!FHull)
    throw Exception("THydrostaticsBalance.Calculate - Hull not assigned");
  FIterations->Clear();
  FIterationCount = 0;
  FBalanced = false;
  auto heelResidual = [this](double Heel) { return HeelResidual(Heel); };
  auto trimResidual = [this](double Trim) { return TrimResidual(Trim); };

  const bool freeHeel = FBalanceAxes.Contains(baHeel);
  const bool freeTrim = FBalanceAxes.Contains(baTrim);
  if (!freeHeel && !freeTrim) {
    FCalculationHeel = FFixedHeel;
    FCalculationTrim = FFixedTrim;
    if (!NewtonSearch(false, false))
      Sinkage(FFixedHeel, FFixedTrim);
  } else if (freeHeel && !freeTrim) {
    FCalculationTrim = FFixedTrim;
    if (!NewtonSearch(true, false)) {
      FCalculationTrim = FFixedTrim;
      SolveAxis(0, TwentyDegrees, heelResidual);
    }
    FFixedHeel = HeelOfWaterplane(FCalculationWaterplane);
  } else if (freeTrim && !freeHeel) {
    FCalculationHeel = FFixedHeel;
    if (!NewtonSearch(false, true)) {
      FCalculationHeel = FFixedHeel;
      SolveAxis(0, TwentyDegrees, trimResidual);
    }
    FFixedTrim = TrimOfWaterplane(FCalculationWaterplane);
  } else {
    // Heel and trim are solved in turn until G lies on the line of buoyancy. The status shows
    // the trim lever meanwhile; the axes are restored however the search ends.
    struct TRestoreAxes {
      TBalanceAxes& Axes;
      ~TRestoreAxes() { Axes = {baHeel, baTrim}; }
    } restore{FBalanceAxes};
    FBalanceAxes = {baTrim};
    if (!NewtonSearch(true, true)) {
      const double tolerance = CombinedTolerance();
      double heel = FFixedHeel;
      double trim = FFixedTrim;
      for (int pass = 0; pass < MaxBalancePasses; ++pass) {
        if (pass % 2 == 0) {
          FCalculationTrim = trim;
          heel = SolveAxis(heel - TenDegrees, heel + TenDegrees, heelResidual);
        } else {
          FCalculationHeel = heel;
          trim = SolveAxis(trim - TenDegrees, trim + TenDegrees, trimResidual);
        }
        if (std::fabs(BalanceLever(FIterationHydrostatics, 3)) < tolerance)
          break;
      }
    }
    FFixedHeel = HeelOfWaterplane(FCalculationWaterplane);
    FFixedTrim = TrimOfWaterplane(FCalculationWaterplane);
  }

  // Judged on the position the search ended at, before the full hydrostatics are evaluated.
  FBalanced = MeetsTolerances(freeHeel, freeTrim);
  const TMPlane plane = FCalculationWaterplane;
  THydrostaticsSummary r = FHull->EvaluateHydrostatics(plane);

  SetLoading(r, LoadAt(plane), plane);
  r.Heel = HeelOfWaterplane(plane);
  r.TrimAngle = TrimOfWaterplane(plane);
  // Both metacentric heights from G, and the moment to change trim from the longitudinal one:
  // the integration knows no centre of gravity and leaves GML at KML.
  UpdateMetacentricHeights(r);
  if (std::fabs(r.Lwl) > 1e-9)
    r.Mct = r.Displacement * r.GML / (r.Lwl * 100);
  FIterationHydrostatics = r;
  // The next search starts here, with the sinkage derivative of this waterplane.
  FWarm.Valid = true;
  FWarm.Distance = DistanceOf(plane);
  FWarm.WpArea = r.WpArea;
  FWarm.GMT = r.GMT;
  FWarm.GML = r.GML;
  Report(hbiFinal);
  return r;
}

std::string THydrostaticsBalance::StatusString() const {
  const THydrostaticsSummary& s = FIterationHydrostatics;
  return Format("%d, Draught, %0.4f, Heel, %0.2f, Trim, %0.2f, dDisp, %0.8f, dGZ, %0.8f",
                FIterationCount, s.Waterplane.Offset, HeelOfWaterplane(s.Waterplane) * RadToDeg,
                TrimOfWaterplane(s.Waterplane) * RadToDeg, s.Displacement - s.Weight,
                BalanceLever(s, FBalanceAxes.Bits()));
}

THydrostaticsSummary FloatWithCentreOfGravity(IHydrostatics& Body, const TMVector& CentreOfGravity,
                                              TBalanceAxes Axes, double Displacement) {
  THydrostaticsBalance balance;
  balance.SetHull(&Body);
  balance.SetCentreOfGravity(CentreOfGravity);
  balance.SetDisplacement(Displacement);
  balance.SetBalanceAxes(Axes);
  return balance.Calculate();
}

THydrostaticsSummary FloatWithLoadingCondition(IHydrostatics& Body,
                                               ILoadingCondition& LoadingCondition,
                                               TBalanceAxes Axes) {
  THydrostaticsBalance balance;
  balance.SetHull(&Body);
  balance.SetLoadingCondition(&LoadingCondition);
  balance.SetBalanceAxes(Axes);
  return balance.Calculate();
}

// ---------------------------------------------------------------------------------------------
// Righting-lever curves

void CalculateGZAreas(THydrostaticsData& Data) {
  int i = 0;
  double equilibrium = 0;
  if (!Data.FindEquilibrium(i, equilibrium))
    return;
  std::vector<THydrostaticsSummary> r;
  for (int k = 0; k < Data.Count(); ++k)
    r.push_back(Data.GetHydrostatics(k));
  r[i].GZArea = r[i].GZLever / 2 * (r[i].Heel - equilibrium);
  r[i + 1].GZArea = r[i + 1].GZLever / 2 * (r[i + 1].Heel - equilibrium);
  for (size_t j = i + 2; j < r.size(); ++j)
    r[j].GZArea = r[j - 1].GZArea + (r[j].Heel - r[j - 1].Heel) * (r[j].GZLever + r[j - 1].GZLever) / 2;
  for (int j = i - 1; j >= 0; --j)
    r[j].GZArea = r[j + 1].GZArea + (r[j].Heel - r[j + 1].Heel) * (r[j].GZLever + r[j + 1].GZLever) / 2;
  for (int k = 0; k < Data.Count(); ++k)
    Data.SetHydrostatics(k, r[k]);
}

void CalculateRightingLevers(THydrostaticsData& Data) {
  for (int k = 0; k < Data.Count(); ++k) {
    THydrostaticsSummary s = Data.GetHydrostatics(k);
    s.GZLever = RightingLever(s);
    Data.SetHydrostatics(k, s);
  }
  if (Data.Count() >= 2)
    CalculateGZAreas(Data);
}

std::unique_ptr<THydrostaticsData> BalanceAtHeels(THydrostaticsBalance& Balance,
                                                  const TArray& Heels) {
  Balance.SetBalanceAxes({baTrim});
  auto data = std::make_unique<THydrostaticsData>();
  for (double degrees : Heels.Values()) {
    const double heel = degrees * Pi / 180;
    Balance.SetFixedHeel(heel);
    THydrostaticsSummary r = Balance.Calculate();
    r.Heel = heel; // the heel asked for, not the one measured back from the plane
    data->Add(r);
    if (!Balance.Balanced())
      data->SetUnbalanced(data->Count() - 1);
  }
  return data;
}

std::unique_ptr<THydrostaticsData> CalculateStabilityCurve(IHydrostatics& Body,
                                                           const TMVector& CentreOfGravity,
                                                           const TArray& Heels,
                                                           double Displacement) {
  THydrostaticsBalance balance;
  balance.SetHull(&Body);
  balance.SetDisplacement(Displacement);
  balance.SetCentreOfGravity(CentreOfGravity);
  auto data = BalanceAtHeels(balance, Heels);
  CalculateRightingLevers(*data); // the levers, then the areas under them
  return data;
}

} // namespace hulvane
