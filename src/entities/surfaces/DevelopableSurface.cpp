// Generation of the developable surface: the extended curve derivatives, the ruling solver, the
// march along both curves with its gap filling, and the end extensions.
#include "entities/surfaces/DevelopableSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Serves as the starting distance in nearest-point searches and as an open end of the Newton
// bracket.
constexpr double DgMaxDouble = std::numeric_limits<double>::max();
// Used in two ways: as the limit for a residual, and as the shortest movement along a curve,
// tangent length times parameter step, that still counts as progress.
constexpr double DgConverged = 1e-6;
constexpr int DgNewtonIterations = 101;

// One Newton evaluation along the other curve: Value is the residual, Slope its rate of change
// with that curve's parameter, and Step the parameter change that would bring it to zero. Flat
// marks a slope too small to divide by, so that the sample scan can tell a missing step from a
// zero one.
struct TDevSurfNewtonStep {
  double Value = 0;
  double Slope = 0;
  double Step = 0;
  bool Flat = false;
};

// How far the other curve is from making the ruling A-B developable, with its Newton step.
TDevSurfNewtonStep DevelopabilityResidual(const TCurveDerivatives& A, const TCurveDerivatives& B) {
  TDevSurfNewtonStep R;
  // The residual is the triple product of both tangents and the ruling direction. It is zero when
  // the three lie in one plane, meaning that the surface has the same tangent plane at both ends
  // of the ruling. A Value of 0.2 with a Slope of -0.5 gives a Step of 0.4.
  const TMVector r = Unit(Sub(B.Q, A.Q));
  const TMVector n = Cross(A.Qd, r);
  R.Value = Dot(n, B.Qd);
  R.Slope = Dot(n, B.Qdd) + Dot(Cross(A.Qd, B.Qd), B.Qd);
  if (std::fabs(R.Slope) > 1e-30) {
    R.Step = -R.Value / R.Slope;
    R.Flat = false;
  } else {
    R.Step = 0;
    R.Flat = true;
  }
  return R;
}

bool DgFinite(const TMVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

} // namespace

TDevelopableSurface::TDevelopableSurface() = default;

TDevelopableSurface::TDevelopableSurface(const TBSpline& ACurve1, const TBSpline& ACurve2) {
  Generate(ACurve1, ACurve2);
}

TDevelopableSurface::~TDevelopableSurface() = default;

// Copies the curves and generates the rulings anew instead of copying them. The extension kind is
// set first because Generate evaluates the curves with it. A source without both curves passes on
// its extension kind alone, and the curves already held here stay.
void TDevelopableSurface::Assign(const TDevelopableSurface& ASurface) {
  if (&ASurface == this) return;
  FExtension = ASurface.FExtension;
  if (ASurface.Curve1() && ASurface.Curve2()) {
    const auto C1 = ASurface.Curve1()->Copy();
    const auto C2 = ASurface.Curve2()->Copy();
    Generate(*C1, *C2);
  }
}

// Stores copies without generating: the derivative tables and rulings still belong to the former
// curves until Generate runs.
void TDevelopableSurface::SetCurves(const TBSpline& ACurve1, const TBSpline& ACurve2) {
  FCurves[0] = ACurve1.Copy();
  FCurves[1] = ACurve2.Copy();
}

std::string DevelopableSurfaceExtensionName(TDevelopableSurfaceExtension AExtension) {
  return AExtension == seCubic ? "seCubic" : "seQuadratic";
}

// Inside its range the curve is evaluated directly; outside, it is continued by a Taylor expansion
// about the nearer end, so position and tangent join there without a jump. Before the start h is
// negative. With MaxT 1 and T 1.2, h is 0.2 and the quadratic form gives Q + 0.2 Qd + 0.02 Qdd.
TCurveDerivatives TDevelopableSurface::CurveDerivatives(TBSpline& ACurve, double T) const {
  const double MinT = ACurve.MinT(), MaxT = ACurve.MaxT();
  if (T >= MinT && T <= MaxT) return ACurve.Derivatives(T);
  const double End = T < MinT ? MinT : MaxT;
  const double h = T - End;
  const TCurveDerivatives D = ACurve.Derivatives(End);
  TCurveDerivatives R;
  if (FExtension == seCubic) {
    R.Q = Add(Add(Add(D.Q, Mul(D.Qd, h)), Mul(D.Qdd, h * h / 2)), Mul(D.Qddd, h * h * h / 6));
    R.Qd = Add(Add(D.Qd, Mul(D.Qdd, h)), Mul(D.Qddd, h * h / 2));
    R.Qdd = D.Qdd;
    R.Qddd = D.Qddd;
  } else {
    R.Q = Add(Add(D.Q, Mul(D.Qd, h)), Mul(D.Qdd, h * h / 2));
    R.Qd = Add(D.Qd, Mul(D.Qdd, h));
    R.Qdd = D.Qdd;
    R.Qddd = ZeroVector;
  }
  return R;
}

// Takes curve numbers 1 and 2, while SolveRuling works with the indices 0 and 1. It needs the
// curves and tables that Generate sets up; without them, or with another number, the line comes
// back as undevelopable.
TDevSurfRulingResult TDevelopableSurface::RulingLine(int CurveNo, double T) {
  if ((CurveNo != 1 && CurveNo != 2) || !FCurves[0] || !FCurves[1] || !FCurvesDerivativeTable[0] ||
      !FCurvesDerivativeTable[1]) {
    TDevSurfRulingResult R;
    R.Line.LineType = rlUndevelopable;
    return R;
  }
  return SolveRuling(CurveNo - 1, T);
}

// Finds the partner on the other curve for the point at T on the chosen one. A scan over the other
// curve's samples gives two starting points: ib, where both tangents and the ruling lie in one
// plane, and ia, from which Newton can run. The planar or touching case at ib is tried first, with
// ia as the fallback. Whichever curve drives, T1 and P1 belong to the first curve and T2 and P2 to
// the second.
TDevSurfRulingResult TDevelopableSurface::SolveRuling(int CurveIndex, double T) {
  TDevSurfRulingResult R;
  R.Planar = false;
  R.Valid = false;
  R.Line.LineType = rlDevelopable;
  R.Line.Normal = ZeroVector;
  TBSpline& C = *FCurves[CurveIndex];
  TBSpline& D = *FCurves[1 - CurveIndex];
  const TDevSurfCurveDerivatives& Table = *FCurvesDerivativeTable[1 - CurveIndex];
  auto SetOwnEnd = [&](double AT, const TMVector& AQ) {
    if (CurveIndex == 0) {
      R.Line.T1 = AT;
      R.Line.P1 = AQ;
    } else {
      R.Line.T2 = AT;
      R.Line.P2 = AQ;
    }
  };
  auto SetOtherEnd = [&](double AT, const TMVector& AQ) {
    if (CurveIndex == 0) {
      R.Line.T2 = AT;
      R.Line.P2 = AQ;
    } else {
      R.Line.T1 = AT;
      R.Line.P1 = AQ;
    }
  };
  auto Fail = [&]() {
    R.Valid = false;
    R.Line.LineType = rlUndevelopable;
    return R;
  };

  const TCurveDerivatives A = CurveDerivatives(C, T);
  SetOwnEnd(T, A.Q);
  if (!std::isfinite(T) || !DgFinite(A.Q)) return Fail();

  // Ten times the other curve's range, so 10 for a range from 0 to 1. A Newton step beyond it
  // comes from a slope near zero and says little about where the solution lies.
  const double Big = 10 * (D.MaxT() - D.MinT());
  int ia = -1, ib = -1;
  double da = DgMaxDouble, db = DgMaxDouble;
  for (int i = 0; i < Table.Count(); ++i) {
    const TDevSurfCurveDerivativePoint S = Table.GetPoint(i);
    const TDevSurfNewtonStep Res = DevelopabilityResidual(A, S.Derivatives);
    const TMVector r = Unit(Sub(S.Derivatives.Q, A.Q));
    const TMVector nA = Unit(Cross(Unit(A.Qd), r));
    const double c = std::fabs(Dot(nA, Unit(S.Derivatives.Qd)));
    const double d = Len(Sub(A.Q, S.Derivatives.Q));
    // Keeps the nearest sample with a usable step. Of several solutions along the curve, Newton
    // then tends towards the one with the shorter ruling.
    if (!Res.Flat && std::fabs(Res.Step) < Big && d < da) {
      da = d;
      ia = i;
    }
    // c is the part of the sample's tangent along the normal of the plane through the ruling and
    // A's tangent. Near zero, that tangent lies in the plane as well.
    if (c <= 1e-6 && d < db) {
      db = d;
      ib = i;
    }
  }

  if (ib < 0 && ia < 0) return Fail();

  // Not planar: Newton on the developability residual from sample AStart, bracketed by the samples
  // whose steps run away.
  auto SolveDevelopable = [&](int AStart) {
    // Resets what a planar attempt may have left behind, since this can also run after one has
    // failed.
    R.Planar = false;
    R.Line.LineType = rlDevelopable;
    // Stays open on a side where no sample has a runaway step. Below, the bracket ends at the last
    // usable sample; above, at the first runaway one.
    double Lo = -DgMaxDouble, Hi = DgMaxDouble;
    for (int k = AStart - 1; k >= 0; --k) {
      if (std::fabs(DevelopabilityResidual(A, Table.GetPoint(k).Derivatives).Step) > Big) {
        Lo = Table.GetPoint(k + 1).T;
        break;
      }
    }
    for (int k = AStart + 1; k < Table.Count(); ++k) {
      if (std::fabs(DevelopabilityResidual(A, Table.GetPoint(k).Derivatives).Step) > Big) {
        Hi = Table.GetPoint(k).T;
        break;
      }
    }
    double TD = Table.GetPoint(AStart).T;
    for (int It = 0; It < DgNewtonIterations; ++It) {
      const TCurveDerivatives B = CurveDerivatives(D, TD);
      // Stored before the tests, so that on leaving the loop the line's other end matches the
      // parameter last evaluated.
      SetOtherEnd(TD, B.Q);
      if (!DgFinite(B.Q)) break;
      R.Line.Normal = Unit(Cross(Unit(Sub(R.Line.P2, R.Line.P1)), Unit(B.Qd)));
      const TDevSurfNewtonStep Res = DevelopabilityResidual(A, B);
      if (std::fabs(Res.Value) <= DgConverged) {
        R.Valid = true;
        break;
      }
      R.Valid = false;
      const double s = Res.Step;
      double TN;
      // A runaway step shows that TD is on the wrong side of a flat spot. That side of the bracket
      // is pulled up to TD and the search goes on 1e-4 inside it, against the direction of the
      // step. With Big 10, Lo 0.1, TD 0.4 and a step of -50, Lo becomes 0.4 and the next try is
      // 0.4001.
      if (std::fabs(s) > Big) {
        if (s < 0 && Lo < TD) {
          Lo = TD;
          TN = Lo + 1e-4;
        } else if (s > 0 && Hi > TD) {
          Hi = TD;
          TN = Hi - 1e-4;
        } else {
          TN = TD + s;
        }
      } else {
        TN = TD + s;
        // A step that leaves the bracket is stopped at its end, and the end moves in by 1e-4 so
        // that repeated hits do not try the same point again. With Lo 0.2 and TN 0.15, both become
        // 0.2001.
        if (TN < Lo) {
          Lo = Lo + 1e-4;
          TN = Lo;
        }
        if (TN > Hi) {
          Hi = Hi - 1e-4;
          TN = Hi;
        }
      }
      if (!std::isfinite(TN)) break;
      // Also accepted when the next step would move the point by no more than 1e-6 along the
      // curve. TD is kept, because the stored point and normal were computed there.
      if (Len(B.Qd) * std::fabs(TN - TD) <= DgConverged) {
        R.Valid = true;
        break;
      }
      TD = TN;
    }
  };

  if (ib >= 0) {
    double TD = Table.GetPoint(ib).T;
    TCurveDerivatives B = CurveDerivatives(D, TD);
    const TMVector Diff = Sub(B.Q, A.Q);
    // With a distance of practically zero there is no ruling direction to build a plane from. The
    // curves touch, and the normal comes from the two tangents instead.
    if (Len(Diff) >= 1e-30) {
      R.Plane = PlaneFromNormalAndPoint(Cross(A.Qd, Unit(Diff)), A.Q);
      R.Planar = true;
      R.Line.LineType = rlPlanar;
    } else {
      R.Line.LineType = rlCoincidence;
      R.Line.Normal = Unit(Cross(Unit(B.Qd), Unit(A.Qd)));
    }
    SetOtherEnd(TD, B.Q);
    if (!R.Planar) {
      // The curves touch here: the ruling is the point itself.
      R.Valid = true;
    } else {
      // Limits the search to the stretch of the other curve that lies in this plane. If no stretch
      // is found, it shrinks to the sample itself.
      double Lo = TD, Hi = TD;
      if (!Table.FindPlanarStart(R.Plane, TD, Lo)) Lo = TD;
      if (!Table.FindPlanarEnd(R.Plane, TD, Hi)) Hi = TD;
      bool Success = false, Pinned = false;
      for (int It = 0; It < DgNewtonIterations; ++It) {
        B = CurveDerivatives(D, TD);
        // In a common plane any line joining the curves would be developable, so one more
        // condition has to choose: the ruling is perpendicular to the sum of the two unit
        // tangents. Between two parallel lines running the same way this is the common
        // perpendicular.
        const TMVector F = Unit(Add(Unit(B.Qd), Unit(A.Qd)));
        const double g = Dot(F, Sub(B.Q, A.Q));
        const double Slope = Dot(B.Qd, F);
        double TN = Slope != 0 ? TD - g / Slope : TD;
        if (std::fabs(g) <= DgConverged) {
          Success = true;
          break;
        }
        // The search stands at an end of the stretch and wants to leave it. The end is taken as
        // the answer, and Pinned records that the perpendicular condition was not met.
        if ((TD == Lo && TN < TD) || (TD == Hi && TN > TD)) {
          Success = Pinned = true;
          break;
        }
        TN = std::clamp(TN, Lo, Hi);
        // Leaves Success false: the search has stalled without meeting the condition, so the
        // result is not accepted as planar.
        if (!std::isfinite(TN) || Len(B.Qd) * std::fabs(TN - TD) <= DgConverged) break;
        TD = TN;
      }
      // Tangents that merely lie in one plane with the ruling (a cone or cylinder, where each
      // point's tangent is parallel to its partner's) are no planar run: a ruling that failed, or
      // that stopped at the end of the run without being developable there, is solved as a
      // developable one instead.
      if (ia >= 0 && (!Success || (Pinned && std::fabs(DevelopabilityResidual(A, B).Value) > DgConverged))) {
        SolveDevelopable(ia);
      } else {
        // Success can be false here only when ia is negative, so there is no developable solution
        // left to try.
        if (!Success) return Fail();
        // Set again because the loop moved TD without updating the line. B belongs to the current
        // TD, since a successful exit comes before TD changes.
        SetOtherEnd(TD, B.Q);
        R.Line.LineType = rlPlanar;
        R.Valid = true;
      }
    }
  } else {
    SolveDevelopable(ia);
  }

  if (!R.Valid) return Fail();
  // A ruling whose other end lies farther out on the curve's extension than ten times the curve's
  // own range meets no part of the surface between the curves: the extension runs away there, and
  // a march taking such a ruling would creep back from it by a thousandth of the range a pass.
  const double TOther = CurveIndex == 0 ? R.Line.T2 : R.Line.T1;
  // Negating the range test makes a parameter that is not a number fail too. For a range from 0 to
  // 1, partners from -10 to 11 pass.
  if (!(TOther >= D.MinT() - Big && TOther <= D.MaxT() + Big)) return Fail();
  ClipRulingToEnds(R.Line);
  return R;
}

// Trims a ruling with one end on a curve's extension back to the line joining the two curves'
// starts or ends. P1 or P2 moves, but T1 and T2 keep the solved values, so the points may no
// longer match the parameters. T2 is compared with the first table's range, so both curves have to
// share one parameter range.
void TDevelopableSurface::ClipRulingToEnds(TDevSurfRulingLine& ALine) const {
  const TDevSurfCurveDerivatives* T1Table = FCurvesDerivativeTable[0].get();
  const TDevSurfCurveDerivatives* T2Table = FCurvesDerivativeTable[1].get();
  if (!T1Table || !T2Table || T1Table->Count() == 0 || T2Table->Count() == 0) return;
  const double First = T1Table->First().T, Last = T1Table->Last().T;
  const TMVector StartA = T1Table->First().Derivatives.Q, StartB = T2Table->First().Derivatives.Q;
  const TMVector EndA = T1Table->Last().Derivatives.Q, EndB = T2Table->Last().Derivatives.Q;
  TMVector LA, LB;
  bool MoveP1;
  // The first matching case wins, with T1 tested before T2: when both ends lie outside, P1 alone
  // is moved.
  if (ALine.T1 < First) {
    LA = StartA, LB = StartB, MoveP1 = true;
  } else if (ALine.T1 > Last) {
    LA = EndA, LB = EndB, MoveP1 = true;
  } else if (ALine.T2 < First) {
    LA = StartA, LB = StartB, MoveP1 = false;
  } else if (ALine.T2 > Last) {
    LA = EndA, LB = EndB, MoveP1 = false;
  } else {
    return;
  }
  TMVector& Moving = MoveP1 ? ALine.P1 : ALine.P2;
  const TMVector& Other = MoveP1 ? ALine.P2 : ALine.P1;
  const TMVector LD = Sub(LB, LA);
  // The curves meet at this end, so there is no end line to cut with. The ruling shrinks to its
  // other point.
  if (Len(LD) < 1e-4) {
    Moving = Other;
    ALine.LineType = rlCoincidence;
    return;
  }
  const TMVector RD = Sub(ALine.P2, ALine.P1);
  if (!(Len(RD) > 0)) return;
  // A ruling nearly parallel to the end line has no usable crossing and is left as it is.
  if (std::fabs(Dot(Unit(RD), Unit(LD))) >= 1 - 1e-4) return;
  // The point of the ruling's line P1 + t RD nearest the end line LA + s LD.
  const TMVector W = Sub(ALine.P1, LA);
  // Closest approach of two lines in space, since they need not cross exactly. For P1 (0,0,0), RD
  // (2,0,0), LA (1,-1,0) and LD (0,2,0): a 4, b 0, c 4, d -2 and e 2 give Denom 16 and t 0.5, the
  // point (1,0,0).
  const double a = Dot(RD, RD), b = Dot(RD, LD), c = Dot(LD, LD), d = Dot(RD, W), e = Dot(LD, W);
  const double Denom = a * c - b * b;
  if (!(std::fabs(Denom) > 0)) return;
  const double t = (b * e - c * d) / Denom;
  // Moves the end inwards only: a crossing outside the ruling itself would lengthen it and is
  // ignored, apart from a small tolerance.
  if (t >= -1e-4 && t <= 1 + 1e-4) Moving = Add(ALine.P1, Mul(RD, t));
}

void TDevelopableSurface::Place(TWhere Where, const TDevSurfRulingLine& ALine) {
  if (Where == wFirst)
    FDevelopedRulings->InsertFirst(ALine);
  else
    FDevelopedRulings->Add(ALine);
}

// Joins the curves at two given parameters without solving anything, for stretches whose rulings
// are prescribed. As the surface normals at the two ends may differ, the stored normal is their
// normalised mean. The type is set before clipping, which may change it to a coincidence.
void TDevelopableSurface::AddRuling(TWhere Where, TDevSurfRulingLineType AType, double T1, double T2) {
  const TCurveDerivatives D1 = CurveDerivatives(*FCurves[0], T1);
  const TCurveDerivatives D2 = CurveDerivatives(*FCurves[1], T2);
  TDevSurfRulingLine L;
  L.T1 = T1;
  L.T2 = T2;
  L.P1 = D1.Q;
  L.P2 = D2.Q;
  const TMVector r = Unit(Sub(L.P2, L.P1));
  L.Normal = Unit(Add(Unit(Cross(r, Unit(D1.Qd))), Unit(Cross(r, Unit(D2.Qd)))));
  L.LineType = AType;
  ClipRulingToEnds(L);
  Place(Where, L);
}

// Fills the stretch between two states with evenly spaced rulings, both parameters running in
// proportion. With wFirst each ruling goes in front of the one before, so A has to be the state
// next to the existing rulings and B the outer one. The returned state is B with its maxima
// raised, from which the march can go on.
TDevelopableSurface::TMarchState TDevelopableSurface::FillRulings(TWhere Where, const TMarchState& A,
                                                                  const TMarchState& B,
                                                                  TDevSurfRulingLineType AType) {
  // Samples between the two parameters: from the first at or above the lower to the last at or
  // below the higher (a run backwards is counted the same way).
  auto Between = [](const TDevSurfCurveDerivatives& Table, double From, double To) {
    const double Lo = std::min(From, To), Hi = std::max(From, To);
    int First = Table.Count(), Last = -1;
    for (int i = 0; i < Table.Count(); ++i) {
      const double T = Table.GetPoint(i).T;
      if (T >= Lo && First == Table.Count()) First = i;
      if (T <= Hi) Last = i;
    }
    // Counts the intervals between the samples found, not the samples. For samples 0, 0.1, 0.2,
    // 0.3 and a stretch from 0.05 to 0.3, First is 1 and Last is 3, giving 2. A stretch without
    // samples would be negative and becomes 0.
    return std::max(0, Last - First);
  };
  const int c1 = Between(*FCurvesDerivativeTable[0], A.T1, B.T1);
  const int c2 = Between(*FCurvesDerivativeTable[1], A.T2, B.T2);
  auto At = [&](int m, int n) {
    const double f = static_cast<double>(m) / n;
    AddRuling(Where, AType, A.T1 + f * (B.T1 - A.T1), A.T2 + f * (B.T2 - A.T2));
  };
  if (AType == rlPlanar) {
    // A planar run needs no more rulings than the more sparsely sampled curve has intervals, and
    // it includes both its ends.
    const int n = std::min(c1, c2);
    if (n == 0) {
      // The run lies inside one sample interval: its two ends only.
      AddRuling(Where, AType, A.T1, A.T2);
      AddRuling(Where, AType, B.T1, B.T2);
    } else {
      for (int m = 0; m <= n; ++m) At(m, n);
    }
  } else {
    // An undevelopable gap follows the more densely sampled curve and leaves both ends to the
    // caller. With n 4 it adds rulings at 1/4, 1/2 and 3/4; with n 0 or 1 it adds none.
    const int n = std::max(c1, c2);
    for (int m = 1; m <= n - 1; ++m) At(m, n);
  }
  TMarchState Result = B;
  Result.Drive = 0;
  Result.MaxT1 = std::max(Result.MaxT1, B.T1);
  Result.MaxT2 = std::max(Result.MaxT2, B.T2);
  return Result;
}

// Solves one ruling at the proposed parameters in Src and says how to go on: Status 0 is
// developable, 1 planar, 2 rejected, and 3 means the driving curve gave no ruling. Drive tells
// which curve is solved from, 0 for the first and 1 for the second; the starting value 2 is
// treated as 0.
TDevelopableSurface::TMarchState TDevelopableSurface::MarchStep(const TMarchState& Src) {
  TMarchState N = Src;
  if (Src.Drive == 0 || Src.Drive == 2) {
    const TDevSurfRulingResult R = SolveRuling(0, Src.T1);
    N.Drive = 0;
    N.Ruling = R;
    if (!R.Valid) {
      N.Status = 3;
      return N;
    }
    N.T2 = R.Line.T2;
    // The partner ran ahead of the parameter proposed for the second curve, which would skip part
    // of it. Solving from the second curve may give a closer ruling. With 0.3 proposed on both and
    // a partner at 0.5, a solution from T2 0.3 giving T1 0.2 is taken if neither parameter lies
    // below its maximum so far.
    if (R.Line.T2 > Src.T2) {
      const TDevSurfRulingResult R2 = SolveRuling(1, Src.T2);
      if (!R2.Valid) {
        N.Ruling = R2;
        N.T1 = Src.T1;
        N.T2 = Src.T2;
        N.Drive = 1;
        N.Status = 2;
        return N;
      }
      if (R2.Line.T1 >= Src.MaxT1 && Src.T2 >= Src.MaxT2) {
        N.Ruling = R2;
        N.T1 = R2.Line.T1;
        N.T2 = Src.T2;
        N.Drive = 1;
      }
    }
  } else {
    const TDevSurfRulingResult R = SolveRuling(1, Src.T2);
    N.Drive = 1;
    N.Ruling = R;
    if (!R.Valid) {
      N.Status = 3;
      return N;
    }
    N.T1 = R.Line.T1;
    // The same check with the curves exchanged.
    if (R.Line.T1 > Src.T1) {
      const TDevSurfRulingResult R2 = SolveRuling(0, Src.T1);
      if (!R2.Valid) {
        N.Ruling = R2;
        N.T1 = Src.T1;
        N.T2 = Src.T2;
        N.Drive = 0;
        N.Status = 2;
        return N;
      }
      if (R2.Line.T2 <= Src.T2 && Src.T1 >= Src.MaxT1 && R2.Line.T2 >= Src.MaxT2) {
        N.Ruling = R2;
        N.T1 = Src.T1;
        N.T2 = R2.Line.T2;
        N.Drive = 0;
      }
    }
  }
  // Neither parameter may fall below the highest one accepted, or rulings would cross and the
  // surface fold back. Equal values pass, so rulings can fan out from a single point. The maxima
  // rise only for accepted rulings.
  if (N.T1 < N.MaxT1 || N.T2 < N.MaxT2) {
    N.Status = 2;
  } else {
    N.MaxT1 = N.T1;
    N.MaxT2 = N.T2;
    N.Status = N.Ruling.Planar ? 1 : 0;
  }
  return N;
}

// Moves both parameters on by their own curve's local step. Returns true, without moving anything,
// once either curve has reached its end; what remains of the other curve is left to ExtendEnd.
bool TDevelopableSurface::AdvanceMarch(TMarchState& State) const {
  const TDevSurfCurveDerivatives& Tab1 = *FCurvesDerivativeTable[0];
  const TDevSurfCurveDerivatives& Tab2 = *FCurvesDerivativeTable[1];
  const double Last1 = Tab1.Last().T, Last2 = Tab2.Last().T;
  if (!(State.T1 < Last1) || !(State.T2 < Last2)) return true;
  // Never finer than the analysis sampled: at least a thousandth of the range, which bounds the
  // passes of the march for curves much longer than they are wide.
  auto Step = [](const TDevSurfCurveDerivatives& Tab, double T) {
    const double d = Tab.dT(T);
    const double Floor = (Tab.Last().T - Tab.First().T) / 1000;
    return std::isfinite(d) && d > Floor ? d : Floor;
  };
  const double d1 = Step(Tab1, State.T1);
  State.T1 += d1;
  // Jumps to the end when less than a quarter step would remain, which avoids a sliver. With a
  // step of 0.1 and an end at 1, anything above 0.975 becomes 1.
  if (State.T1 > Last1 - d1 / 4) State.T1 = Last1;
  const double d2 = Step(Tab2, State.T2);
  State.T2 += d2;
  if (State.T2 > Last2 - d2 / 4) State.T2 = Last2;
  return false;
}

// Rebuilds everything from the two curves: it orients and normalises copies, samples them into the
// tables, marches along both, closes gaps with undevelopable rulings and finally extends the two
// ends. The steps depend on each other in this order. If the march does not finish, the rulings
// are cleared and an exception is thrown.
void TDevelopableSurface::Generate(const TBSpline& ACurve1, const TBSpline& ACurve2) {
  FUnDevelopedRulings.reset();
  FSurface.reset();
  // Copies first: the arguments may be this surface's own curves.
  auto C1 = ACurve1.Copy();
  auto C2 = ACurve2.Copy();
  FCurves[0] = std::move(C1);
  FCurves[1] = std::move(C2);
  for (auto& Table : FCurvesDerivativeTable)
    if (!Table) Table = std::make_unique<TDevSurfCurveDerivatives>();

  TBSpline& K1 = *FCurves[0];
  TBSpline& K2 = *FCurves[1];
  if (K1.Count() > 0 && K2.Count() > 0) {
    const TMVector S1 = Vec(*K1.First()), E1 = Vec(*K1.Last());
    const TMVector S2 = Vec(*K2.First()), E2 = Vec(*K2.Last());
    // Pairs the ends so that the connecting lines are shorter, turning the second copy round if
    // needed. For (0,0) to (10,0) and (10,1) to (0,1), the ends joined crosswise add up to 2
    // against about 20.1, so the second curve is reversed.
    if (DistanceBetweenPoints(S1, E2) + DistanceBetweenPoints(E1, S2) <
        DistanceBetweenPoints(S1, S2) + DistanceBetweenPoints(E1, E2))
      K2.ReversePointOrder();
  }
  K1.CalcKnot();
  K2.CalcKnot();
  K1.NormaliseKnotVector();
  K2.NormaliseKnotVector();
  FCurvesDerivativeTable[0]->Analyse(&K1);
  FCurvesDerivativeTable[1]->Analyse(&K2);
  if (!FDevelopedRulings)
    FDevelopedRulings = std::make_unique<TDevelopableSurfaceRulings>();
  else
    FDevelopedRulings->Clear();

  const TDevSurfCurveDerivatives& Tab1 = *FCurvesDerivativeTable[0];
  const TDevSurfCurveDerivatives& Tab2 = *FCurvesDerivativeTable[1];
  // Without samples there is nothing to march along, and the ruling list stays empty.
  if (Tab1.Count() == 0 || Tab2.Count() == 0) return;

  // S0 stands for the start of both curves and E for their ends. The lowest possible maxima let
  // the first ruling pass the test against going backwards, even with a partner before the curve's
  // start.
  TMarchState S0;
  S0.T1 = Tab1.First().T;
  S0.T2 = Tab2.First().T;
  S0.MaxT1 = S0.MaxT2 = -DgMaxDouble;
  S0.Drive = 2;
  S0.Status = 2;
  TMarchState E = S0;
  E.T1 = Tab1.Last().T;
  E.T2 = Tab2.Last().T;

  // Current is where the next solve starts, PreviousNew the result of the pass before, and
  // LastGood the last accepted result before a gap.
  TMarchState Current = S0, LastGood = S0, PreviousNew = S0;
  bool FirstPass = true;
  // Each pass advances both parameters by at least a millionth of their ranges.
  const int MaxPasses = 4 * (Tab1.Count() + Tab2.Count()) + 4000;
  // FillRulings leaves out the ends of a gap, so a gap that begins at the start of both curves
  // gets its first ruling here. A last good state on the extension before the start is replaced by
  // the start itself.
  auto CloseFromLastGood = [&]() {
    if (LastGood.T1 < 0 || LastGood.T2 < 0) LastGood = S0;
    if (LastGood.T1 == 0 && LastGood.T2 == 0) AddRuling(wLast, rlUndevelopable, LastGood.T1, LastGood.T2);
  };
  bool Finished = false;
  for (int Pass = 0; Pass < MaxPasses && !Finished; ++Pass) {
    // Taken over one pass late on purpose: when a ruling is accepted again after a gap, LastGood
    // still holds the state before that gap.
    if (!FirstPass && (PreviousNew.Status == 0 || PreviousNew.Status == 1)) LastGood = PreviousNew;
    TMarchState Next = MarchStep(Current);
    if (!FirstPass && (Current.Status == 2 || Current.Status == 3) && (Next.Status == 0 || Next.Status == 1)) {
      CloseFromLastGood();
      // The gap is filled before the new ruling is added, which keeps the list in order along the
      // curves.
      FillRulings(wLast, LastGood, Next, rlUndevelopable);
    }
    switch (Next.Status) {
    case 0:
      FDevelopedRulings->Add(Next.Ruling.Line);
      Current = Next;
      break;
    case 1: {
      // A planar ruling is widened to the whole stretch that both curves have in its plane.
      // Without such a stretch of positive length on both, it counts as a single developable
      // ruling.
      TMarchState Lo = Next, Hi = Next;
      const TMPlane& Plane = Next.Ruling.Plane;
      const bool Found = Tab1.FindPlanarStart(Plane, Next.T1, Lo.T1) && Tab1.FindPlanarEnd(Plane, Next.T1, Hi.T1) &&
                         Tab2.FindPlanarStart(Plane, Next.T2, Lo.T2) && Tab2.FindPlanarEnd(Plane, Next.T2, Hi.T2);
      if (Found && Lo.T1 < Hi.T1 && Lo.T2 < Hi.T2) {
        // The march goes on from the end of the planar run instead of solving inside it again.
        Current = FillRulings(wLast, Lo, Hi, rlPlanar);
      } else {
        TDevSurfRulingLine L = Next.Ruling.Line;
        L.LineType = rlDevelopable;
        FDevelopedRulings->Add(L);
        Current = Next;
      }
      break;
    }
    default:
      // The rejected solution is dropped. Current keeps the parameters it was trying and
      // AdvanceMarch moves on from there, so the next pass solves further along.
      Current.Status = 2;
      break;
    }
    PreviousNew = Next;
    FirstPass = false;
    Finished = AdvanceMarch(Current);
  }
  // A surface cut short where the march gave up would pass for the whole one.
  if (!Finished) {
    FDevelopedRulings->Clear();
    throw Exception(Format("The developable surface could not be generated: its rulings were not followed to the "
                           "ends of the curves in %d steps",
                           MaxPasses));
  }
  // The march ended inside a gap, so the rest up to the ends of both curves is filled and closed
  // with a last ruling.
  if (PreviousNew.Status == 2 || PreviousNew.Status == 3) {
    CloseFromLastGood();
    FillRulings(wLast, LastGood, E, rlUndevelopable);
    AddRuling(wLast, rlUndevelopable, E.T1, E.T2);
  }
  // Each extension compares two neighbouring rulings to get its direction and step.
  if (FDevelopedRulings->Count() >= 2) {
    ExtendStart(S0);
    ExtendEnd(E);
  }
}

// The least step of an end's extension along the curve it steps on: as the march's, a thousandth
// of the curve's range and not below 1e-4. Finer, a curve whose first rulings lie close together
// was stepped along ten thousand times, each step solving against every sample of the other.
double TDevelopableSurface::ExtensionStepFloor(int ADrive) const {
  const TDevSurfCurveDerivatives& Table = *FCurvesDerivativeTable[ADrive];
  const double Floor = (Table.Last().T - Table.First().T) / 1000;
  return std::isfinite(Floor) && Floor > 1e-4 ? Floor : 1e-4;
}

// Covers the corner left when the first ruling begins at one curve's start but partway along the
// other. It steps back along that other curve and puts each solved ruling in front. With F.T1 0.3,
// F.T2 at its start and a step of 0.1, it solves at T1 0.2, 0.1 and 0. The partners then lie on
// the extension before the start, where SolveRuling clips them.
void TDevelopableSurface::ExtendStart(const TMarchState& S0) {
  const TDevSurfRulingLine F = FDevelopedRulings->GetRuling(0);
  const TDevSurfRulingLine S = FDevelopedRulings->GetRuling(1);
  const double First1 = FCurvesDerivativeTable[0]->First().T;
  const double First2 = FCurvesDerivativeTable[1]->First().T;
  // Drive: the curve stepped along (0 or 1); the other curve's solved parameter must not rise.
  int Drive;
  if (F.T2 == First2 && F.T1 > First1 && S.T1 > F.T1)
    Drive = 0;
  else if (F.T1 == First1 && F.T2 > First2 && S.T2 > F.T2)
    Drive = 1;
  else
    return;
  const double FirstT = Drive == 0 ? First1 : First2;
  const double FromT = Drive == 0 ? F.T1 : F.T2;
  double d = Drive == 0 ? S.T1 - F.T1 : S.T2 - F.T2;
  d = std::max(d, ExtensionStepFloor(Drive));
  double Lowest = Drive == 0 ? F.T2 : F.T1;
  TMarchState Accepted = S0;
  Accepted.T1 = F.T1;
  Accepted.T2 = F.T2;
  double T = FromT;
  bool Failed = false;
  // The number of steps needed plus a reserve of two for rounding: a distance of 0.5 with a step
  // of 0.25 allows 4.
  const int MaxSteps = static_cast<int>(std::min(1e6, (FromT - FirstT) / d)) + 2;
  for (int Step = 0; Step < MaxSteps; ++Step) {
    T -= d;
    if (T < FirstT + d / 2) T = FirstT;
    const TDevSurfRulingResult R = SolveRuling(Drive, T);
    const double Other = Drive == 0 ? R.Line.T2 : R.Line.T1;
    // A partner that rises while the driving parameter falls would make this ruling cross the one
    // before.
    if (!R.Valid || Other > Lowest) {
      Failed = true;
      break;
    }
    FDevelopedRulings->InsertFirst(R.Line);
    Lowest = Other;
    Accepted.T1 = R.Line.T1;
    Accepted.T2 = R.Line.T2;
    if (T <= FirstT) break;
  }
  if (Failed) {
    // Runs from the last accepted ruling back to the start; as each goes in front, the list stays
    // in order. The ruling at the start itself is added last because the fill leaves it out.
    FillRulings(wFirst, Accepted, S0, rlUndevelopable);
    AddRuling(wFirst, rlUndevelopable, S0.T1, S0.T2);
  }
}

// The counterpart of ExtendStart: it steps forward along the curve that has not reached its end,
// appends the rulings and requires that the partner does not fall. The last two rulings are read
// here, after ExtendStart may have added some in front.
void TDevelopableSurface::ExtendEnd(const TMarchState& E) {
  const int N = FDevelopedRulings->Count();
  const TDevSurfRulingLine L = FDevelopedRulings->GetRuling(N - 1);
  const TDevSurfRulingLine P = FDevelopedRulings->GetRuling(N - 2);
  const double Last1 = FCurvesDerivativeTable[0]->Last().T;
  const double Last2 = FCurvesDerivativeTable[1]->Last().T;
  int Drive;
  if (L.T2 == Last2 && Last1 > L.T1 && L.T1 > P.T1)
    Drive = 0;
  else if (L.T1 == Last1 && Last2 > L.T2 && L.T2 > P.T2)
    Drive = 1;
  else
    return;
  const double LastT = Drive == 0 ? Last1 : Last2;
  const double FromT = Drive == 0 ? L.T1 : L.T2;
  double d = Drive == 0 ? L.T1 - P.T1 : L.T2 - P.T2;
  d = std::max(d, ExtensionStepFloor(Drive));
  double Highest = Drive == 0 ? L.T2 : L.T1;
  TMarchState Accepted = E;
  Accepted.T1 = L.T1;
  Accepted.T2 = L.T2;
  double T = FromT;
  bool Failed = false;
  const int MaxSteps = static_cast<int>(std::min(1e6, (LastT - FromT) / d)) + 2;
  for (int Step = 0; Step < MaxSteps; ++Step) {
    T += d;
    // Less than half a step from the end the parameter is set to the end itself, so the last
    // ruling lies exactly on it.
    if (T > LastT - d / 2) T = LastT;
    const TDevSurfRulingResult R = SolveRuling(Drive, T);
    const double Other = Drive == 0 ? R.Line.T2 : R.Line.T1;
    if (!R.Valid || Other < Highest) {
      Failed = true;
      break;
    }
    FDevelopedRulings->Add(R.Line);
    Highest = Other;
    Accepted.T1 = R.Line.T1;
    Accepted.T2 = R.Line.T2;
    if (T >= LastT) break;
  }
  if (Failed) {
    // The rest up to both ends is filled without solving and then closed with the ruling between
    // the two end points.
    FillRulings(wLast, Accepted, E, rlUndevelopable);
    AddRuling(wLast, rlUndevelopable, E.T1, E.T2);
  }
}

// ---------------------------------------------------------------------------------------------
// Lists, size, picking and drawing

std::unique_ptr<TPolygonList> TDevelopableSurface::DevelopedPolygons() const {
  // Callers get null, not an empty list, when there are no rulings.
  if (!FDevelopedRulings || FDevelopedRulings->Count() == 0) return nullptr;
  return FDevelopedRulings->PolygonList();
}

std::unique_ptr<TPolylineList> TDevelopableSurface::DevelopedPolylines() const {
  if (!FDevelopedRulings || FDevelopedRulings->Count() == 0) return nullptr;
  return FDevelopedRulings->PolylineList();
}

std::unique_ptr<TPolylineList> TDevelopableSurface::UndevelopedPolylines() {
  // Worked out on first use and kept. Generate discards it, so new curves lead to a new
  // development.
  if (!FUnDevelopedRulings) Undevelop();
  return FUnDevelopedRulings->PolylineList();
}

void TDevelopableSurface::Outline(TPolylineList& APolylineList) const {
  if (FDevelopedRulings) FDevelopedRulings->OutLine(APolylineList);
}

void TDevelopableSurface::RulingLines(TPolylineList& APolylineList, bool ColorState) const {
  if (FDevelopedRulings) FDevelopedRulings->RulingLines(APolylineList, ColorState);
}

TMaxMin TDevelopableSurface::Size() const {
  if (FDevelopedRulings && FDevelopedRulings->Count() > 0) return FDevelopedRulings->Size();
  // Before any rulings exist, the box of the two curves stands in for the surface's size; without
  // both curves it stays cleared.
  TMaxMin Box;
  Box.Clear();
  if (FCurves[0] && FCurves[1]) Box = MaxMinUnion(FCurves[0]->Size(), FCurves[1]->Size());
  return Box;
}

// The distance on the screen to the nearest ruling. The areas between rulings are not tested, and
// without rulings the result is the largest double, so no pick tolerance is met.
double TDevelopableSurface::SelectByPoint(const TPoint& AScreenPoint, IGraphics& View) const {
  double Best = DgMaxDouble;
  if (!FDevelopedRulings) return Best;
  for (int i = 0; i < FDevelopedRulings->Count(); ++i) {
    const TDevSurfRulingLine R = FDevelopedRulings->GetRuling(i);
    Best = std::min(Best, DistanceFromPointToSegment(AScreenPoint, View.WorldToScreen(R.P1), View.WorldToScreen(R.P2)));
  }
  return Best;
}

bool TDevelopableSurface::SelectByRect(const TRect& AScreenRect, IGraphics& View) const {
  if (!FDevelopedRulings) return false;
  for (int i = 0; i < FDevelopedRulings->Count(); ++i) {
    const TDevSurfRulingLine R = FDevelopedRulings->GetRuling(i);
    if (SegmentIntersectsRect(View.WorldToScreen(R.P1), View.WorldToScreen(R.P2), AScreenRect)) return true;
  }
  return false;
}

void TDevelopableSurface::DrawCurves(IGraphics& View) const {
  if (FCurves[0]) FCurves[0]->Draw(View);
  if (FCurves[1]) FCurves[1]->Draw(View);
}

void TDevelopableSurface::Draw(IGraphics& View) const {
  for (const auto& Table : FCurvesDerivativeTable)
    if (Table) Table->Draw(View);
  if (FDevelopedRulings) FDevelopedRulings->Draw(View);
}

void TDevelopableSurface::DrawUndeveloped(IGraphics& View) const {
  // Draws the development only if it has been worked out already; unlike UndevelopedPolylines it
  // does not start that itself.
  if (FUnDevelopedRulings) FUnDevelopedRulings->Draw(View);
}

} // namespace hulvane
