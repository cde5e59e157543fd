/*
 * Shapes the longitudinal curves of a yacht hull from design parameters and fits parabolas that
 * extend a diagonal to a plane. Setters store a value and mark the curve stale; Update then runs
 * the curve's own DoUpdate, which places control points or interpolates through given ones. The
 * profile, sheer line and waterline also run a bracketed root search that moves control points
 * until a measured property meets its target. The finished curve is sampled at the 21 stations,
 * and GetPosition reads those samples. No curve here reads from another, so values such as the
 * transom height must be carried between them by the owner.
 */
#include "hullgen/parametric/MarluneFormCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineInterpolation.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;


// One flag for the whole process: setting it changes how every form curve draws until it is set
// back.
bool GConstructionDrawing = false;

// The curve's Z at X, or 0 where the curve does not reach X.
double CurveZAtX(TBSpline& ACurve, double X) {
  std::unique_ptr<TRPoint> P = ACurve.Fx(X);
  return P ? P->Z : 0.0;
}

} // namespace

double MarluneFindValue(TFindValueOptions Options, double A, double B, double Target, const TDoubleFunction& F) {
  // NaN compares unequal to everything, so if the search never calls F the test below still runs
  // it once at X.
  double Last = std::numeric_limits<double>::quiet_NaN();
  const double X = FindValueBrent(Options, A, B, Target, [&](double V) {
    Last = V;
    return F(V);
  });
  // The search may end on a trial other than its result. F has side effects on the curve, so one
  // more call puts the curve into the state belonging to X.
  if ((Options & fvoFinalEvaluation) && !(Last == X))
    F(X);
  return X;
}

// ---------------------------------------------------------------------------------------------
// TFormCurve

TFormCurve::TFormCurve() : FCurve(std::make_unique<TBSpline>(4)) {}

TFormCurve::~TFormCurve() = default;

bool TFormCurve::ConstructionDrawing() { return GConstructionDrawing; }
void TFormCurve::SetConstructionDrawing(bool Value) { GConstructionDrawing = Value; }

void TFormCurve::Update() {
  if (FUpdated)
    return;
  try {
    DoUpdate();
  } catch (...) {
    // A failed curve counts as up to date, so repeated drawing does not raise the same exception
    // again. Only a later invalidation makes it try once more.
    FUpdated = true;
    throw;
  }
  // Set after DoUpdate, not before: TSheerLine::DoUpdate may call its own setter, which clears the
  // flag, and the curve would otherwise stay stale for good.
  FUpdated = true;
  DoChange();
}

void TFormCurve::DoMessage(const std::string& AText) const {
  if (FOnMessage)
    FOnMessage(AText);
}

void TFormCurve::DoChange() {
  if (FOnChange)
    FOnChange(this);
}

void TFormCurve::Change(double& Field, double Value) {
  if (Field == Value)
    return;
  Field = Value;
  Invalidate();
}

TMaxMin TFormCurve::Size() {
  Update();
  return FCurve->Size();
}

void TFormCurve::Draw(IGraphics& View) {
  if (!FUpdated)
    Update();
  DrawCurrent(View);
}

void TFormCurve::DrawCurrent(IGraphics& View) const {
  FCurve->Draw(View);
  if (GConstructionDrawing)
    for (int I = 0; I < FCurve->Count(); ++I)
      View.EditHandle(*FCurve->GetPoint(I), eiCircle);
  if (FMirrored) {
    // The reflection is applied to a copy, so the curve itself keeps its +Y side and its stored
    // station points remain valid.
    std::unique_ptr<TBSpline> Mirror = FCurve->Copy();
    Mirror->Transform(MirrorYMatrix);
    Mirror->Draw(View);
  }
}

// ---------------------------------------------------------------------------------------------
// TLongitudinalFormCurve

TMVector TLongitudinalFormCurve::GetPosition(int Index) const {
  if (Index >= 0 && Index < MarluneStationCount && FPositions[Index])
    return *FPositions[Index];
  return {StationX(Index), 0, 0};
}

bool TLongitudinalFormCurve::HasPosition(int Index) const {
  return Index >= 0 && Index < MarluneStationCount && FPositions[Index].has_value();
}

void TLongitudinalFormCurve::CalculatePositions() {
  for (int I = 0; I < MarluneStationCount; ++I) {
    // Cleared before the lookup so that a station the new curve no longer reaches does not keep
    // its point from the previous shape.
    FPositions[I].reset();
    if (FCurve->Count() < 2)
      continue;
    if (std::unique_ptr<TRPoint> P = FCurve->Fx(StationX(I)))
      FPositions[I] = TMVector{P->X, P->Y, P->Z};
  }
}

// ---------------------------------------------------------------------------------------------
// TProfile

double TProfile::TransomHeight() {
  Update();
  return FTransomHeight;
}

void TProfile::BuildProfile() {
  const double L = FLoa, W = FLwl, F = FFwdOverhang, T = FTc, Fb = FFreeBow, ff = FForeFoot;
  const double bc = FBowCurvature * MarluneDegreesToRadians;
  const double A = AftOverhang(), Th = FTransomHeight;
  // The rake of the straight stem from the waterline to the stem head, from the horizontal (a20)
  // and from the vertical (a28).
  const double a20 = std::atan(Fb / F);
  const double a28 = std::atan(F / Fb);
  // FP1 lies the forefoot length ff below the forward waterline end (L - F, T), along the stem's
  // tangent there. The first stem point above the waterline uses the same angle a20 - bc, so the
  // outline runs through that end without a kink. With bc = 0 the stem's control points all lie on
  // one straight line.
  FP1 = {L - (F + std::cos(a20 - bc) * ff), 0, T - std::sin(a20 - bc) * ff};
  // The slope from the forefoot start down to the keel at three quarters of the waterline.
  const double a8 = std::atan(FP1.Z / ((W / 4 + F) - (F + std::cos(a20 - bc) * ff)));
  FP2 = {FP1.X - std::cos(a8) * ff, 0, FP1.Z - std::sin(a8) * ff};

  FCurve->Clear();
  FCurve->SetOrder(4);
  auto Add = [this](double X, double Z) { FCurve->Add(X, 0, Z); };
  Add(0, T + Th);
  Add(A, T);
  Add(A + W / 4, T / 5);
  Add(A + W / 2 - W / 20, 0);
  // Three coincident control points pull a cubic B-spline onto that point. Here the keel touches Z
  // = 0 at mid-waterline, and the neighbours at Z = 0 on both sides keep it level. The same device
  // fixes the curve at FP2 and at the forward waterline end.
  for (int I = 0; I < 3; ++I)
    Add(A + W / 2, 0);
  Add(A + W / 2 + W / 20, 0);
  Add(A + 3 * W / 4, T / 6);
  for (int I = 0; I < 3; ++I)
    Add(FP2.X, FP2.Z);
  Add(FP1.X, FP1.Z);
  for (int I = 0; I < 3; ++I)
    Add(L - F, T);
  Add(L - F + std::cos(a20 - bc) * Fb / 3, T + std::sin(a20 - bc) * Fb / 3);
  Add(L - std::sin(a28 - bc) * Fb / 3, T + Fb - std::cos(a28 - bc) * Fb / 3);
  Add(L, T + Fb);
  FCurve->CalcKnot();
}

void TProfile::DoUpdate() {
  DoMessage("Update Profile");
  const double A = AftOverhang();
  // The control point at (A, T) does not itself put the curve on the waterline, so the height of
  // the first point is varied until the curve's Z at X = A equals Tc. The final evaluation leaves
  // FTransomHeight and the curve in agreement.
  MarluneFindValue(fvoGuardBrackets | fvoFinalEvaluation, -FTc, FFreeAft, FTc, [this, A](double H) {
    FTransomHeight = H;
    BuildProfile();
    return CurveZAtX(*FCurve, A);
  });
  CalculatePositions();
}

// ---------------------------------------------------------------------------------------------
// TSheerLine

double TSheerLine::SampledMaxHalfBreadth() const {
  // Both ends of the parameter range are included: three control points give 151 samples, 1/150 of
  // the range apart.
  const int Samples = 50 * FCurve->Count() + 1;
  const double T0 = FCurve->MinT(), T1 = FCurve->MaxT();
  double Max = -std::numeric_limits<double>::max();
  for (int I = 0; I < Samples; ++I) {
    const double T = Samples > 1 ? T0 + (T1 - T0) * I / (Samples - 1) : T0;
    std::unique_ptr<TRPoint> P = FCurve->Ft(T);
    Max = std::max(Max, P->Y);
  }
  return Max;
}

void TSheerLine::DoUpdate() {
  DoMessage("Update Sheerline");
  const double L = FLoa, W = FLwl, F = FFwdOverhang, T = FTc, A = AftOverhang();
  const double Fa = FFreeAft, Th = FTransomHeight;
  // Run is the horizontal reach of the sloping transom between its bottom and the deck. At 45
  // degrees with Fa = 1.0 and Th = 0.2 it is 0.8; an overhang of 0.5 is then too short, and both
  // the angle and Run are replaced. TransomAngle() can therefore differ after an update from the
  // value that was set.
  double Run = std::tan(FTransomAngle * MarluneDegreesToRadians) * (Fa - Th);
  if (A < Run) {
    // The transom would reach beyond the hull's aft end: steepen it until its run is the overhang.
    FTransomAngle = AngleOfVector2D(A, Fa - Th) / MarluneDegreesToRadians;
    Run = A;
  }
  TPolyline Points;
  // Starting slightly aft of Run keeps station 0 inside the curve when Run equals the overhang,
  // since that station lies exactly at X = A.
  Points.Add(Run - 0.0001, FBTransom / 2, T + Fa);
  Points.Add(F + W / 2, FBMax / 2, T + FFreeMid);
  Points.Add(L, 0, T + FFreeBow);
  std::unique_ptr<TBSpline> Sheer = InterpolateBSplineChordLength(3, Points);
  FCurve->Assign(*Sheer);
  if (FBMax > FBTransom) {
    // The curve does not pass through its middle control point, so that point's Y is searched for
    // rather than set to half of BMax. With BMax = 3 the search covers 0 to 12 for a sampled
    // half-breadth of 1.5.
    FindValueBrent(static_cast<TFindValueOptions>(0), 0, 4 * FBMax, FBMax / 2, [this](double Y) {
      FCurve->GetPoint(1)->Y = Y;
      FCurve->CalcKnot();
      return SampledMaxHalfBreadth();
    });
  } else {
    FCurve->GetPoint(1)->Y = FBTransom / 2;
    FCurve->CalcKnot();
    // The beam cannot be less than the transom's: BMax = 2.0 with BTransom = 2.5 becomes 2.5. The
    // owner has to read it back to see the change.
    SetBMax(FBTransom);
  }
  CalculatePositions();
}

// ---------------------------------------------------------------------------------------------
// TWaterline

void TWaterline::SetLcf(double Value) { Change(FLcf, std::clamp(Value, 25.0, 75.0)); }

void TWaterline::BuildWaterline() {
  const double L = FLoa, W = FLwl, F = FFwdOverhang, T = FTc, A = AftOverhang();
  const double Lcf = FLcf / 100;
  FSf = 0.4 * FBwl;
  FCurve->Clear();
  FCurve->SetOrder(4);
  FCurve->Add(A, 0, T);
  FCurve->Add(A, 0, T); // y1, placed by PlaceShapePoints
  // Distances are taken aft from the waterline's forward end at L - F. With L = 12, W = 10, F = 1
  // and Lcf = 55 the full breadth sits at X = 5.5, with shoulder points at 4.5 and 6.5.
  FCurve->Add(L - (W / 10 + Lcf * W + F), FBwl / 2, T);
  for (int I = 0; I < 3; ++I)
    FCurve->Add(L - (Lcf * W + F), FBwl / 2, T);
  FCurve->Add(L - (-W / 10 + Lcf * W + F), FBwl / 2, T);
  FCurve->Add(L - (5 * W / 20 + F), 0, T); // y7, placed by PlaceShapePoints
  FCurve->Add(L - F, 0, T);
  PlaceShapePoints();
}

void TWaterline::PlaceShapePoints() {
  // Indices 1 and 7 depend on the order in which BuildWaterline adds its points. FVCwp widens both
  // ends together, while FVLcf moves breadth from aft to forward. With Bwl = 3, FSf is 1.2, and
  // the starting 0.95 and 0.05 give 1.08 aft and 1.2 forward.
  FCurve->GetPoint(1)->Y = (FVCwp - FVLcf) * FSf;
  FCurve->GetPoint(7)->Y = (FVCwp + FVLcf) * FSf;
  FCurve->CalcKnot();
}

void TWaterline::CalculateCwpLcf() {
  CalculatePositions();
  const double W = FLwl, A = AftOverhang();
  double S = 0, M = 0;
  for (int I = 0; I < MarluneStationCount; ++I) {
    // Simpson's rule over 20 intervals, weights 1, 4, 2, ..., 4, 1. A station the curve does not
    // reach adds nothing, as its fallback point has Y = 0. The step width cancels in M / S, so it
    // enters only the area.
    const double Weight = (I == 0 || I == 20) ? 1 : (I % 2 == 1 ? 4 : 2);
    const TMVector P = GetPosition(I);
    S += Weight * P.Y;
    M += Weight * P.Y * P.X;
  }
  // A waterline without breadth (or length) has no centre and no coefficient: both 0.
  FCalculatedLcf = (S != 0 && W != 0) ? 1 - ((M / S) - A) / W : 0;
  const double HalfArea = S / 3 * (W / 20);
  FCalculatedCwp = (W * FBwl != 0) ? HalfArea / (W * FBwl / 2) : 0;
}

void TWaterline::DoUpdate() {
  DoMessage("Update Waterline");
  FVCwp = 0.95;
  FVLcf = 0.05;
  BuildWaterline();
  // Nested searches: for each trial of FVLcf the inner one solves FVCwp for the wanted Cwp, and
  // only then is the centre compared. The inner final evaluation matters because FCalculatedLcf is
  // read straight after it. The target is divided by 100 because the calculated centre is a
  // fraction.
  FindValueBrent(fvoGuardBrackets, -FLwl, FLwl, FLcf / 100, [this](double VLcf) {
    FVLcf = VLcf;
    MarluneFindValue(fvoGuardBrackets | fvoFinalEvaluation, -8, 8, FCwp, [this](double VCwp) {
      FVCwp = VCwp;
      PlaceShapePoints();
      CalculateCwpLcf();
      return FCalculatedCwp;
    });
    return FCalculatedLcf;
  });
  CalculatePositions();
}

// ---------------------------------------------------------------------------------------------
// TDiagonal

TDiagonal::TDiagonal(double ABase, double AAngle)
    : FBaseZ(ABase), FAngle(AAngle), FPoints(std::make_unique<TPolyline>()) {}

TDiagonal::~TDiagonal() = default;

int TDiagonal::IndexOfStation(int Index) const {
  // The last point is the bow point, never a station's, even where a station lies at the bow's X.
  const double X = StationX(Index);
  // The match is on exact X, so a change of Loa, Lwl or FwdOverhang that moves the stations leaves
  // old points unfound. Clear them before setting offsets again, or a second point is inserted
  // beside the stale one.
  for (int I = 0; I + 1 < FPoints->Count(); ++I)
    if (FPoints->GetPoint(I)->X == X)
      return I;
  return -1;
}

void TDiagonal::SetBaseZ(double Value) {
  if (FBaseZ == Value)
    return;
  FBaseZ = Value;
  // Only the last point follows the new base. Station points keep the Y and Z worked out from the
  // base in force when their offset was set.
  if (FPoints->Count() == 0)
    FPoints->Add(0, 0, Value);
  else
    FPoints->Last()->Z = Value;
  Invalidate();
}

void TDiagonal::SetBowX(double Value) {
  if (FBowX == Value)
    return;
  FBowX = Value;
  if (FPoints->Count() == 0)
    FPoints->Add(Value, 0, 0);
  else
    FPoints->Last()->X = Value;
  Invalidate();
}

TMVector TDiagonal::GetPosition(int Index) const {
  const int I = IndexOfStation(Index);
  if (I >= 0) {
    const TRPoint* P = FPoints->GetPoint(I);
    return {P->X, P->Y, P->Z};
  }
  return TLongitudinalFormCurve::GetPosition(Index);
}

double TDiagonal::GetOffset(int Index) const {
  const int I = IndexOfStation(Index);
  // A defining point returns the offset it was given; any other station is measured on the fitted
  // curve, from the centre plane at BaseZ.
  if (I >= 0)
    return FPoints->GetPoint(I)->R;
  if (FCurve->Count() < 2)
    return 0;
  return DistanceBetweenPoints(GetPosition(Index), MakeVector(StationX(Index), 0, FBaseZ));
}

void TDiagonal::SetOffset(int Index, double Value) {
  int I = IndexOfStation(Index);
  if (I < 0) {
    // In X order among the station points, the bow point staying last.
    const double X = StationX(Index);
    const int Last = FPoints->Count() - 1;
    int At = std::max(Last, 0);
    for (int K = 0; K < Last; ++K)
      if (FPoints->GetPoint(K)->X > X) {
        At = K;
        break;
      }
    FPoints->Insert(At, X, 0, 0);
    I = IndexOfStation(Index);
    // A point list must already hold its bow point. Inserted into an empty list, the new point is
    // itself the last one, which IndexOfStation never returns, so this raises.
    if (I < 0)
      throw Exception("TDiagonal.SetOffset - Error inserting point into diagonal");
  }
  // The offset runs down and outward from the base: at 45 degrees with BaseZ = 1.5, an offset of 1
  // gives Y = 0.707 and Z = 0.793.
  TRPoint* P = FPoints->GetPoint(I);
  P->R = Value;
  P->Y = Value * std::sin(FAngle);
  P->Z = FBaseZ - Value * std::cos(FAngle);
  Invalidate();
}

TMVectorLine TDiagonal::Line(int Index) const {
  // The direction has unit length, so a distance along the line is directly an offset for
  // SetOffset.
  return {{StationX(Index), 0, FBaseZ}, {0, std::sin(FAngle), -std::cos(FAngle)}};
}

void TDiagonal::ClearQuarters() {
  for (int Station : {15, 5}) {
    const int I = IndexOfStation(Station);
    if (I >= 0) {
      FPoints->Delete(I);
      Invalidate();
    }
  }
}

void TDiagonal::ClearAll() {
  if (FPoints->Count() > 1)
    Invalidate();
  // Deleting from the front leaves the bow point, which is last.
  while (FPoints->Count() > 1)
    FPoints->Delete(0);
}

void TDiagonal::DoUpdate() {
  if (FPoints->Count() < 3)
    throw Exception("TDiagonal.DoUpdate - Fitting of diagonal attempted with less than three points");
  // A cubic needs four points, so three points are fitted with a quadratic (order 3). The count
  // includes the bow point, so at least two stations must have offsets.
  std::unique_ptr<TBSpline> Fitted = InterpolateBSplineChordLength(FPoints->Count() == 3 ? 3 : 4, *FPoints);
  FCurve->Assign(*Fitted);
  CalculatePositions();
}

// ---------------------------------------------------------------------------------------------
// TDiagonalLeastSquares

void TDiagonalLeastSquares::Clear() {
  n = 0;
  Ex = Ex2 = Ex3 = Ex4 = Ey = Eyx = Eyx2 = Ez = Ezx = Ezx2 = 0;
}

void TDiagonalLeastSquares::Add(const TMVector& APoint) {
  const double x = APoint.X, y = APoint.Y, z = APoint.Z;
  Ex += x;
  Ex2 += x * x;
  Ex3 += x * x * x;
  Ex4 += x * x * x * x;
  Ey += y;
  Eyx += x * y;
  Eyx2 += x * x * y;
  Ez += z;
  Ezx += x * z;
  Ezx2 += x * x * z;
  ++n;
}

void TDiagonalLeastSquares::Solve() {
  // The normal equations fill the upper-left 3 x 3 block, and the identity in the rest leaves that
  // block's inverse unaffected. Only x enters the matrix, so one inverse serves both y and z. At
  // least three different x values are needed, or the matrix is singular. Points (0, 0), (1, 1),
  // (2, 4) in x and y give Ay = 1, By = Cy = 0.
  TMMatrix M = IdentityMatrix;
  M[0] = Ex4, M[1] = Ex3, M[2] = Ex2;
  M[4] = Ex3, M[5] = Ex2, M[6] = Ex;
  M[8] = Ex2, M[9] = Ex, M[10] = n;
  const TMMatrix I = MatrixInverse(M);
  auto Row = [&I](int R, double A, double B, double C) { return I[4 * R] * A + I[4 * R + 1] * B + I[4 * R + 2] * C; };
  Ay = Row(0, Eyx2, Eyx, Ey);
  By = Row(1, Eyx2, Eyx, Ey);
  Cy = Row(2, Eyx2, Eyx, Ey);
  Az = Row(0, Ezx2, Ezx, Ez);
  Bz = Row(1, Ezx2, Ezx, Ez);
  Cz = Row(2, Ezx2, Ezx, Ez);
}

TMVector TDiagonalLeastSquares::F(const TMPlane& APlane) {
  Solve();
  const double a = APlane.Normal.X, b = APlane.Normal.Y, c = APlane.Normal.Z, d = APlane.Offset;
  // Putting y(x) and z(x) into the plane equation a x + b y + c z = d leaves q x² + p x + r = 0.
  const double q = b * Ay + c * Az;
  const double p = a + b * By + c * Bz;
  const double r = b * Cy + c * Cz - d;
  const double Disc = p * p - 4 * q * r;
  // Written as a negation so that a NaN discriminant is rejected as well.
  if (!(Disc >= 0))
    throw Exception("TDiagonalLeastSquares.F - Quadratic Diagonal Equation has no roots");
  if (q == 0)
    throw Exception("TDiagonalLeastSquares.F - Diagonal has no quadratic term");
  const double Root = std::sqrt(Disc);
  const double X1 = (-p + Root) / (2 * q), X2 = (-p - Root) / (2 * q);
  // With q = 1, p = -3, r = 2 the roots are 2 and 1, and 1 is taken as the nearer to the hull's
  // aft end.
  const double x = std::fabs(X1) <= std::fabs(X2) ? X1 : X2;
  return {x, Ay * x * x + By * x + Cy, Az * x * x + Bz * x + Cz};
}

} // namespace hulvane
