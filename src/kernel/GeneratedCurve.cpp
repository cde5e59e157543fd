/*
 * Computes curves from placed points and samples them into a polyline for drawing. GenerateCurve
 * is the centre: const accessors call it, so the shape data it rebuilds is mutable. One branch
 * keeps the shape in a B-spline, the other in tables of cubic coefficients. Evaluation by
 * parameter does not regenerate, so after a change of points a generation has to run before Ft or
 * Derivatives reflects it.
 */
#include "kernel/GeneratedCurve.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include "foundation/ZtWinTools.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Coordinate searches halve the interval until the accuracy is met; this many halvings reach the
// resolution of a double on any interval.
constexpr int MaxBisections = 200;

} // namespace

// ---------------------------------------------------------------------------------------------
// TGeneratedCurve

TGeneratedCurve::TGeneratedCurve() : FRepresentation(std::make_unique<TPolyline>()) {}

TGeneratedCurve::~TGeneratedCurve() = default;

void TGeneratedCurve::Clear() {
  if (FRepresentation) FRepresentation->Clear();
  TPolyline::Clear();
}

double TGeneratedCurve::MaxT() const { return Count() > 0 ? Count() - 1 : 0; }

double TGeneratedCurve::MinT() const { return 0; }

void TGeneratedCurve::Draw(IGraphics& View) {
  GenerateCurve();
  FRepresentation->Draw(View);
}

std::unique_ptr<TRPoint> TGeneratedCurve::Ft(double) { return nullptr; }

// Keeps the half whose end coordinates bracket Value. With 5 points the first midpoint is 2; if
// Value lies between the coordinates at 0 and 2, the next midpoint is 1. The lower half is tested
// first, so it wins when both halves bracket Value.
std::unique_ptr<TRPoint> TGeneratedCurve::CoordinateSearch(TCoordComponent Coord, double Value) {
  GenerateCurve();
  if (Count() < 1) return nullptr;
  double a = 0, b = Count() - 1, d = 0;
  for (int Step = 0; Step < MaxBisections; ++Step) {
    auto Pb = Ft(b), Pa = Ft(a);
    d = (a + b) / 2;
    auto Pd = Ft(d);
    if (!Pa || !Pb || !Pd) return nullptr;
    const double c = Pd->GetCoord(Coord);
    if (c == Value) return Pd;
    if (IsBetween(c, Pa->GetCoord(Coord), Value)) b = d;
    else if (!IsBetween(Pb->GetCoord(Coord), c, Value)) return nullptr;
    else a = d;
    // The accuracy is measured in the coordinate, not in the parameter. The negated test also ends
    // the loop when the comparison involves NaN.
    if (!(std::abs(Value - c) >= FAccuracy)) break;
  }
  return Ft(d);
}

std::unique_ptr<TRPoint> TGeneratedCurve::Fx(double X) { return CoordinateSearch(ccX, X); }
std::unique_ptr<TRPoint> TGeneratedCurve::Fy(double Y) { return CoordinateSearch(ccY, Y); }
std::unique_ptr<TRPoint> TGeneratedCurve::Fz(double Z) { return CoordinateSearch(ccZ, Z); }

TFrenetFrame TGeneratedCurve::Frenet(double T) {
  return FrenetFrameOf(Derivatives(T));
}

void TGeneratedCurve::Digitisation(TDigitisationParameterisation, TDigitisationParameters& Parameters) {
  Parameters.clear();
  const double T0 = MinT(), T1 = MaxT();
  // At least one segment, since the count is a divisor below. A range of 0 to 4 with 8 segments
  // gives nine parameters 0.5 apart.
  const int Segments = std::max(FSegments, 1);
  for (int i = 0; i <= Segments; ++i) Parameters.push_back(T0 + (T1 - T0) * i / Segments);
}

std::unique_ptr<TPolyline> TGeneratedCurve::ResultLine() const {
  GenerateCurve();
  return FRepresentation->Copy();
}

// The reference holds only until the next generation, because GenerateCurve may put a new polyline
// in place of this one.
const TPolyline& TGeneratedCurve::Representation() const {
  GenerateCurve();
  return *FRepresentation;
}

// ---------------------------------------------------------------------------------------------
// TBSplineBasedCurve

TBSplineBasedCurve::TBSplineBasedCurve() : FBSpline(std::make_unique<TBSpline>(4)) {}

TBSplineBasedCurve::~TBSplineBasedCurve() = default;

double TBSplineBasedCurve::MaxT() const { return FBSpline->MaxT(); }
double TBSplineBasedCurve::MinT() const { return FBSpline->MinT(); }
std::unique_ptr<TRPoint> TBSplineBasedCurve::Ft(double T) { return FBSpline->Ft(T); }
TCurveDerivatives TBSplineBasedCurve::Derivatives(double T) { return FBSpline->Derivatives(T); }

void TBSplineBasedCurve::Digitisation(TDigitisationParameterisation Parameterisation,
                                      TDigitisationParameters& Parameters) {
  Parameters.clear();
  FBSpline->Digitisation(Parameterisation, Parameters);
}

// Shows the control points of the last generation; nothing is rebuilt here.
void TBSplineBasedCurve::DrawPolygon(IGraphics& View) {
  FBSpline->DrawPolygon(View);
  for (const TRPoint* P : *FBSpline) View.EditHandle(*P, eiCross);
}

void TBSplineBasedCurve::GenerateCurve() const {
  FBSpline->SetSegments(FSegments);
  FRepresentation = FBSpline->ResultLine();
}

// The virtual GenerateCurve lets a descendant rebuild the B-spline first. A later generation may
// replace the object, which ends the reference and drops changes made through it.
TBSpline& TBSplineBasedCurve::BSpline() const {
  GenerateCurve();
  return *FBSpline;
}

// ---------------------------------------------------------------------------------------------
// TCBSpline

void TCBSpline::ReversePointOrder() {
  // Each condition stays with its own physical end of the curve once the points are reversed.
  std::swap(StartCondition, EndCondition);
  TPolyline::ReversePointOrder();
}

// ReadDataFromFile takes these lines by position, so their order must match there.
void TCBSpline::WriteDataToFile(std::ostream& F) const {
  F << "Continuity=" << ContinuityToString(Continuity) << '\n';
  F << "StartCondition=" << EndConditionToString(StartCondition) << '\n';
  F << "EndCondition=" << EndConditionToString(EndCondition) << '\n';
  F << "AccountForChordLength=" << (AccountForChordLength ? "True" : "False") << '\n';
  TPolyline::WriteDataToFile(F);
}

void TCBSpline::ReadDataFromFile(std::istream& F) {
  Continuity = StringToContinuity(ReadBlockLine(F));
  StringToEndCondition(ReadBlockLine(F), StartCondition);
  StringToEndCondition(ReadBlockLine(F), EndCondition);
  AccountForChordLength = UpperCase(ReadBlockLine(F)).find("TRUE") != std::string::npos;
  TPolyline::ReadDataFromFile(F);
}

void TCBSpline::GenerateCurve() const {
  if (Count() > 2) {
    TPolyline Points;
    // Duplicates are removed from a local copy, so the placed points stay untouched.
    Points.TRPoints::Assign(*this);
    RemoveCoincidentPoints(Points);
    // All points in one place leave nothing to interpolate: the last shape remains.
    if (Points.Count() < 2) return;
    FBSpline = InterpolateBSpline(Points, Continuity, StartCondition, EndCondition, AccountForChordLength);
  } else if (Count() == 2) {
    FBSpline = std::make_unique<TBSpline>(2);
    FBSpline->AddPoint(GetPoint(0));
    FBSpline->AddPoint(GetPoint(1));
    FBSpline->CalcKnot();
  } else {
    return;
  }
  // The qualified call avoids recursing into this override and samples the new B-spline into the
  // representation.
  TBSplineBasedCurve::GenerateCurve();
}

void TCBSpline::Assign(const TCBSpline& ACBSpline) {
  TPolyline::Assign(static_cast<const TPolyline&>(ACBSpline));
  Continuity = ACBSpline.Continuity;
  StartCondition = ACBSpline.StartCondition;
  EndCondition = ACBSpline.EndCondition;
  AccountForChordLength = ACBSpline.AccountForChordLength;
}

std::unique_ptr<TCBSpline> TCBSpline::Copy() const {
  auto Result = std::make_unique<TCBSpline>();
  Result->Assign(*this);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCSpline

TCSpline::TCSpline() = default;

TCSpline::~TCSpline() = default;

double TCSpline::MaxT() const { return Count() - 1; }

double TCSpline::MinT() const { return 0; }

// Splits Tp into a table row and a local parameter. With 5 points, 2.25 gives row 3 and u = 0.25,
// while 4 gives row 4 with u = 1, the end of the last segment.
bool TCSpline::Segment(double Tp, int& Row, double& u) const {
  if (!FQx || !std::isfinite(Tp)) return false;
  const double Whole = std::trunc(Tp);
  // Kept as a double so that a huge Tp is rejected by comparison before the conversion to int,
  // which could not hold it.
  const double k = Whole + 1;
  u = Tp - Whole;
  if (k == Count()) {
    Row = Count() - 1;
    u = 1;
  } else if (k < 1 || k > Count()) {
    return false;
  } else {
    Row = static_cast<int>(k);
  }
  // Tables of an earlier generation with fewer points do not reach every segment.
  return Row >= 1 && Row <= FQx->M();
}

// The work sits in the const Evaluate so that the const GenerateCurve can sample the curve too.
std::unique_ptr<TRPoint> TCSpline::Ft(double Tp) { return Evaluate(Tp); }

std::unique_ptr<TRPoint> TCSpline::Evaluate(double Tp) const {
  int k = 0;
  double u = 0;
  if (!Segment(Tp, k, u)) return nullptr;
  auto Value = [&](const TZtMatrix& Q) {
    return Q.GetElement(k, 1) + u * (Q.GetElement(k, 2) + u * (Q.GetElement(k, 3) + u * Q.GetElement(k, 4)));
  };
  auto P = std::make_unique<TRPoint>(TMVector{Value(*FQx), Value(*FQy), Value(*FQz)});
  P->T = Tp;
  return P;
}

// A segment spans one unit of parameter, so derivatives by u are derivatives by Tp without
// scaling. Where Segment fails, the default-constructed result is returned.
TCurveDerivatives TCSpline::Derivatives(double Tp) {
  TCurveDerivatives D;
  int k = 0;
  double u = 0;
  if (!Segment(Tp, k, u)) return D;
  auto Fill = [&](const TZtMatrix& Q, double& q, double& qd, double& qdd, double& qddd) {
    const double a = Q.GetElement(k, 1), b = Q.GetElement(k, 2), c = Q.GetElement(k, 3), d = Q.GetElement(k, 4);
    q = a + u * (b + u * (c + u * d));
    qd = b + 2 * c * u + 3 * d * u * u;
    qdd = 2 * c + 6 * d * u;
    qddd = 6 * d;
  };
  Fill(*FQx, D.Q.X, D.Qd.X, D.Qdd.X, D.Qddd.X);
  Fill(*FQy, D.Q.Y, D.Qd.Y, D.Qdd.Y, D.Qddd.Y);
  Fill(*FQz, D.Q.Z, D.Qd.Z, D.Qdd.Z, D.Qddd.Z);
  return D;
}

void TCSpline::GenerateCurve() const {
  FRepresentation = std::make_unique<TPolyline>();
  const int n = Count();
  if (n < 4 || n > 200) {
    FRepresentation->AddPoints(*this);
    return;
  }
  // Tangents D of the natural spline: A D = B with zero second derivative at both ends.
  TZtMatrix A(n, n), B(n, 3);
  SetZeroMatrix(A);
  auto Coord = [&](int i, int c) { // point i from 1, coordinate c from 1
    const TRPoint& P = *GetPoint(i - 1);
    return c == 1 ? P.X : c == 2 ? P.Y : P.Z;
  };
  // Inner rows, D[i-1] + 4 D[i] + D[i+1] = 3 (P[i+1] - P[i-1]), make the second derivatives of
  // adjoining segments agree; the end rows set them to zero. For coordinates 0, 1, 2, 3 the right
  // side is 3, 6, 6, 3 and every tangent is 1.
  for (int i = 1; i <= n; ++i) {
    const int Lo = i == 1 ? 1 : i - 1, Hi = i == n ? n : i + 1;
    if (i > 1) A.SetElement(i, i - 1, 1);
    if (i < n) A.SetElement(i, i + 1, 1);
    A.SetElement(i, i, (i == 1 || i == n) ? 2 : 4);
    for (int c = 1; c <= 3; ++c) B.SetElement(i, c, 3 * (Coord(Hi, c) - Coord(Lo, c)));
  }
  auto Inverse = InvertMatrix(A);
  // A failure here or in the product leaves the representation empty and the earlier tables in
  // place.
  if (!Inverse) return;
  auto D = MultiplyMatrices(*Inverse, B);
  if (!D) return;
  FQx = std::make_unique<TZtMatrix>(n - 1, 4);
  FQy = std::make_unique<TZtMatrix>(n - 1, 4);
  FQz = std::make_unique<TZtMatrix>(n - 1, 4);
  TZtMatrix* Tables[3] = {FQx.get(), FQy.get(), FQz.get()};
  for (int c = 1; c <= 3; ++c) {
    TZtMatrix& Q = *Tables[c - 1];
    for (int k = 1; k <= n - 1; ++k) {
      const double Pk = Coord(k, c), Pk1 = Coord(k + 1, c);
      const double Dk = D->GetElement(k, c), Dk1 = D->GetElement(k + 1, c);
      Q.SetElement(k, 1, Pk);
      Q.SetElement(k, 2, Dk);
      // These two coefficients make the cubic reach Pk1 with slope Dk1 at u = 1. From 0 to 1 with
      // zero tangents they are 3 and -2, which gives 0.5 at u = 0.5.
      Q.SetElement(k, 3, 3 * (Pk1 - Pk) - 2 * Dk - Dk1);
      Q.SetElement(k, 4, 2 * (Pk - Pk1) + Dk + Dk1);
    }
  }
  const int Segments = std::max(FSegments, 1);
  // Evaluate reads the member tables, so sampling has to follow their filling. With 5 points and
  // 100 segments the samples lie 0.04 apart, and the last falls on the final point.
  for (int s = 0; s <= Segments; ++s) {
    const double x = double(n - 1) * s / Segments;
    auto P = Evaluate(x);
    if (!P) continue;
    P->R = x;
    P->T = x;
    FRepresentation->IncludePoint(std::move(P));
  }
}

// Only the points are carried over. The copy's tables are null, so its Ft gives nullptr until it
// has generated its own.
std::unique_ptr<TCSpline> TCSpline::Copy() const {
  auto Result = std::make_unique<TCSpline>();
  Result->TRPoints::Assign(*this);
  return Result;
}

} // namespace hulvane
