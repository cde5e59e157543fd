// Vector and plane lists; bracketed root finding and minimisation.
#include <cmath>
#include <string>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

namespace {

// The negative test must come before any cast to size_t, since -1 would turn into a huge unsigned
// index. A list of three accepts 0 to 2.
template <typename T> void CheckIndex(const std::vector<T>& List, int Index) {
  if (Index < 0 || Index >= static_cast<int>(List.size())) ListIndexError(Index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMVectors

TMVectors::TMVectors(int ACount) {
  if (ACount > 0) SetCount(ACount);
}

// Old contents are dropped, not resized: calling this with 5 on a list of three gives five zero
// vectors. Zero or a negative count leaves the list empty.
void TMVectors::SetCount(int Value) {
  Clear();
  if (Value > 0) FList.assign(static_cast<size_t>(Value), ZeroVector);
}

TMVector TMVectors::GetVector(int Index) const {
  CheckIndex(FList, Index);
  return FList[static_cast<size_t>(Index)];
}

void TMVectors::SetVector(int Index, const TMVector& Value) {
  CheckIndex(FList, Index);
  FList[static_cast<size_t>(Index)] = Value;
}

void TMVectors::Add(const TMVector& AVector) { FList.push_back(AVector); }
void TMVectors::Add(double X, double Y, double Z) { FList.push_back(MakeVector(X, Y, Z)); }

// Replaces the whole contents with a copy of the elements, so later changes to one list do not
// show in the other.
void TMVectors::Assign(const TMVectors& AVectors) {
  if (&AVectors == this) return;
  FList = AVectors.FList;
}

void TMVectors::Clear() { FList.clear(); }

// The empty test is needed because front() on an empty vector is undefined behaviour.
TMVector TMVectors::First() const {
  if (FList.empty()) throw Exception("TMVectors.First - The TMVectors list is empty");
  return FList.front();
}

TMVector TMVectors::Last() const {
  if (FList.empty()) throw Exception("TMVectors.Last - The TMVectors list is empty");
  return FList.back();
}

// ---------------------------------------------------------------------------------------------
// TMPlanes

TMPlanes::TMPlanes(int ACount) {
  if (ACount > 0) SetCount(ACount);
}

// As with the vector list, existing planes are lost and a count of zero or less just empties the
// list.
void TMPlanes::SetCount(int Value) {
  Clear();
  if (Value > 0) FList.assign(static_cast<size_t>(Value), ZeroPlane);
}

TMPlane TMPlanes::GetPlane(int Index) const {
  CheckIndex(FList, Index);
  return FList[static_cast<size_t>(Index)];
}

// Replaces an existing entry only; the list never grows here, so an index equal to the size fails
// the check.
void TMPlanes::SetPlane(int Index, const TMPlane& Value) {
  CheckIndex(FList, Index);
  FList[static_cast<size_t>(Index)] = Value;
}

void TMPlanes::Add(const TMPlane& APlane) { FList.push_back(APlane); }

void TMPlanes::Assign(const TMPlanes& APlanes) {
  if (&APlanes == this) return;
  FList = APlanes.FList;
}

void TMPlanes::Clear() { FList.clear(); }

TMPlane TMPlanes::First() const {
  if (FList.empty()) throw Exception("TMPlanes.First - The TMPlanes list is empty");
  return FList.front();
}

TMPlane TMPlanes::Last() const {
  if (FList.empty()) throw Exception("TMPlanes.Last - The TMPlanes list is empty");
  return FList.back();
}

// ---------------------------------------------------------------------------------------------
// Brent's root search

namespace {

// The working values of Brent's method on g(x) = F(x) - target; b is the best estimate.
struct TBrentWork {
  double a = 0, b = 0, c = 0, fa = 0, fb = 0, fc = 0, d = 0, e = 0;

  // One iteration up to the next abscissa (left in b, its value still to be taken). Returns
  // true instead when b has converged.
  bool Step(double Tolerance) {
    // The root must lie between b and c. When both have the same sign, the previous point a is on
    // the other side and becomes c, and the step history restarts with the full width.
    if (fb * fc > 0) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    // Swaps so that b keeps the smaller residual; a then equals c, which selects the secant
    // formula below.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double Tol1 = 1e-29 * std::fabs(b) + 0.5 * Tolerance;
    const double Xm = (c - b) / 2;
    if (std::fabs(Xm) <= Tol1 || fb == 0) return true;
    // Interpolation is tried only if the step before last was not tiny and the last move reduced
    // the residual; otherwise the interval is halved.
    if (std::fabs(e) >= Tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      // With g(x) = x*x - 2 on 1 to 2, the swap gives b = 1, a = c = 2, s = -0.5, p = -0.5 and q =
      // 1.5, so the step is 1/3 and the next abscissa is 1.3333.
      if (a == c) { // secant
        p = 2 * Xm * s;
        q = 1 - s;
      } else { // inverse quadratic interpolation
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2 * Xm * q * (q - r) - (b - a) * (r - 1));
        q = (q - 1) * (r - 1) * (s - 1);
      }
      // Moves the sign into q so that p is not negative and p / q is the signed step from b.
      if (p > 0) q = -q;
      p = std::fabs(p);
      // Accepts the step only if it heads towards c, stays within about three quarters of the way
      // there, and is less than half of e, the step before last. This keeps poor interpolation
      // from stalling the search.
      if (2 * p < std::min(3 * Xm * q - std::fabs(Tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = Xm;
        e = d;
      }
    } else {
      d = Xm;
      e = d;
    }
    a = b;
    fa = fb;
    // Moves at least Tol1 towards c, so the next value is never taken at practically the same
    // abscissa.
    b += std::fabs(d) > Tol1 ? d : (Xm >= 0 ? Tol1 : -Tol1);
    return false;
  }
};

} // namespace

double FindValueBrent(TFindValueOptions Options, double A, double B, double Value,
                      const TDoubleFunction& F) {
  TBrentWork W;
  W.a = A;
  W.b = B;
  W.fa = F(A) - Value;
  W.fb = F(B) - Value;
  // Abscissa of the latest call to F. Step can swap an older point back into b, so this may differ
  // from the root returned.
  double LastX = B;
  // Not bracketed; a not-a-number value counts as such rather than searching in the dark.
  if (!(W.fa * W.fb <= 0)) {
    if (!(Options & fvoGuardBrackets))
      throw Exception("ZtMaths.FindValueBrent - Value is outside of Bracket");
    // With guarding on, the end with the smaller residual is returned instead of an exception; a
    // tie gives B.
    return std::fabs(W.fb) > std::fabs(W.fa) ? A : B;
  }
  // Starting c at b makes the first Step move c to A, unless the residual at B is already zero,
  // when it converges at once.
  W.c = W.b;
  W.fc = W.fb;
  for (int Iteration = 0; Iteration < 100; ++Iteration) {
    if (W.Step(1e-4)) {
      // Calls F once more only for its side effects, so that whatever F leaves behind belongs to
      // the returned root.
      if ((Options & fvoFinalEvaluation) && LastX != W.b) F(W.b);
      return W.b;
    }
    W.fb = F(W.b) - Value;
    LastX = W.b;
  }
  throw Exception("ZtMaths.FindValueBrent - Maximum number of iterations exceeded");
}

double FindValue(TFindValueOptions Options, double A, double B, double Value,
                 const TDoubleFunction& F) {
  return FindValueBrent(Options, A, B, Value, F);
}

// ---------------------------------------------------------------------------------------------
// Brent's minimisation

double Brent(double& XMin, double A, double B, const TDoubleFunction& F) {
  constexpr double CGold = 0.381966, Tol = 1e-4, ZEps = 1e-10;
  double a = std::min(A, B), b = std::max(A, B);
  double x = (A + B) / 2, w = x, v = x;
  double fx = F(x), fw = fx, fv = fx;
  double d = 0, e = 0;
  for (int Iteration = 0; Iteration < 100; ++Iteration) {
    const double Xm = (a + b) / 2;
    const double Tol1 = Tol * std::fabs(x) + ZEps, Tol2 = 2 * Tol1;
    // Converged once both ends of the interval lie within Tol2 of x.
    if (std::fabs(x - Xm) <= Tol2 - (b - a) / 2) {
      XMin = x;
      return fx;
    }
    bool Golden = true;
    if (std::fabs(e) > Tol1) {
      // Fits a parabola through x, w and v; its turning point is at x + p / q once the sign has
      // been moved into p.
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double ETemp = e;
      e = d;
      // Rejects a step of at least half the one before last, or one leaving the interval. Equality
      // counts as rejection, so p = q = 0 never reaches the division.
      if (!(std::fabs(p) >= std::fabs(0.5 * q * ETemp) || p <= q * (a - x) || p >= q * (b - x))) {
        Golden = false;
        d = p / q;
        const double u = x + d;
        if (u - a < Tol2 || b - u < Tol2) d = Xm - x >= 0 ? Tol1 : -Tol1;
      }
    }
    if (Golden) {
      // Steps into the larger part of the interval. From 0 to 1, x starts at 0.5, e is -0.5, d is
      // -0.190983 and the first trial point is 0.309017.
      e = x >= Xm ? a - x : b - x;
      d = CGold * e;
    }
    const double u = std::fabs(d) >= Tol1 ? x + d : x + (d >= 0 ? Tol1 : -Tol1);
    const double fu = F(u);
    // The trial point is at least as good, so the old x becomes an end of the interval and the
    // three best points shift down by one.
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      // The trial point is worse, so it becomes the end on its own side and x stays the best. It
      // may still replace w or v for the next parabola.
      if (u < x)
        a = u;
      else
        b = u;
      if (fu <= fw || w == x) {
        v = w;
        w = u;
        fv = fw;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  throw Exception("Brent - too many iterations");
}

double BrentMinimum(double A, double B, const TDoubleFunction& F) {
  double XMin;
  return Brent(XMin, A, B, F);
}

// ---------------------------------------------------------------------------------------------
// TZtBrent

TZtBrent::TZtBrent(double MinBracket, double MaxBracket, double SearchValue)
    : FState(bsBracketLimits), FSearchValue(SearchValue), FMinBracket(MinBracket),
      FMaxBracket(MaxBracket) {}

// Stores the end values as residuals and starts in bsIterating, so FirstIteration can step at once
// without asking for them.
TZtBrent::TZtBrent(double MinBracket, double MinBracketValue, double MaxBracket,
                   double MaxBracketValue, double SearchValue)
    : FState(bsIterating), FSearchValue(SearchValue), Fa(MinBracketValue - SearchValue),
      Fb(MaxBracketValue - SearchValue), FMinBracket(MinBracket), FMaxBracket(MaxBracket) {}

void TZtBrent::Step() {
  // The initialiser order must match the field order of TBrentWork. The state is copied in and out
  // because the caller evaluates the function between steps.
  TBrentWork W{a, b, c, Fa, Fb, Fc, d, e};
  const bool Converged = W.Step(FSearchTolerance);
  a = W.a, b = W.b, c = W.c, Fa = W.fa, Fb = W.fb, Fc = W.fc, d = W.d, e = W.e;
  if (Converged) FState = bsCompleted;
  FLastAbscissa = b;
}

// Needs a, b and both residuals set beforehand; a tie picks b.
double TZtBrent::BetterEnd() {
  FLastAbscissa = std::fabs(Fb) > std::fabs(Fa) ? a : b;
  FState = bsCompleted;
  return FLastAbscissa;
}

// Returns the first abscissa to evaluate; the caller then passes each function value to
// NextIteration and evaluates at what it returns, until the state is bsCompleted.
double TZtBrent::FirstIteration() {
  FIterationCount = 0;
  switch (FState) {
  case bsIterating: // both end values given to the constructor
    a = FMinBracket;
    b = FMaxBracket;
    c = d = e = 0;
    Fc = Fb;
    if (Fa * Fb <= 0) {
      Step();
      return b;
    }
    if (!FGuardBrackets) throw Exception("TZtBrent.FirstIteration - Value is outside of Bracket");
    return BetterEnd();
  case bsCompleted: return FLastAbscissa;
  default:
    FState = bsFirstBracketValue;
    FLastAbscissa = FMinBracket;
    return FMinBracket;
  }
}

double TZtBrent::NextIteration(double ALastResult) {
  switch (FState) {
  case bsUninitialised:
  case bsBracketLimits:
    throw Exception("TZtBrent.NextIteration - Not Initialised, Use FirstIteration");
  case bsCompleted: return FLastAbscissa;
  // The value received belongs to the lower limit, so the upper limit is asked for next.
  case bsFirstBracketValue:
    Fa = ALastResult - FSearchValue;
    FState = bsSecondBracketValue;
    FLastAbscissa = FMaxBracket;
    break;
  case bsSecondBracketValue:
    a = FMinBracket;
    b = FMaxBracket;
    c = d = e = 0;
    Fb = Fc = ALastResult - FSearchValue;
    // Not bracketed, or not a number: no search is possible.
    if (!(Fa * Fb <= 0)) {
      if (!FGuardBrackets)
        throw Exception("TZtBrent.NextIteration - Value is outside of Bracket");
      return BetterEnd();
    }
    FState = bsIterating;
    Step();
    break;
  case bsIterating:
    Fb = ALastResult - FSearchValue;
    Step();
    break;
  }
  // Reaching the limit ends the search without an exception, unlike FindValueBrent, and the
  // abscissa returned has not been evaluated yet. The calls that take the bracket values count
  // too.
  if (FState != bsCompleted && ++FIterationCount >= FMaxIterations) FState = bsCompleted;
  return FLastAbscissa;
}

} // namespace hulvane
