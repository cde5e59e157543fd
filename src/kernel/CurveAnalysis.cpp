/*
 * Samples a curve, works out a curvature vector at each sample and draws these vectors as tufts,
 * with an optional line through their tips. Analyse picks the discrete path for a plain polyline
 * and the derivative path for other curves; both fill FList, which Tufts turns into segments and
 * Draw sends to the canvas or to OpenGL. FCurveSize has to be set early in an analysis, because
 * the plane and the model size are derived from it. Model-size scaling is stored in the point
 * vectors, while the tuft scale is applied only on drawing. Slider conversions and three-point
 * turning functions complete the code.
 */
#include "kernel/CurveAnalysis.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"

namespace hulvane {

namespace {

// No curve gets more samples than this, however large its derivative: a well-formed curve a few
// model sizes long takes some hundreds.
constexpr int MaxSamples = 20000;
// A distance in curve parameter, not in length. Samples sit this far before and after a knuckle,
// so that each takes the derivatives of its own side.
constexpr double KnuckleOffset = 1e-9;

// A function-local static is constructed on first use, so the test can be installed from another
// unit's static initialisation whatever the order.
TCanvasViewQuery& CanvasViewQuery() {
  static TCanvasViewQuery Query;
  return Query;
}

// --- OpenGL: everything this unit hands to the view's current context -------------------------

void GLDrawTufts(const TCurvatureTufts& T) {
  // Only vertices are sent, so colour and line width are those already set in the context, which
  // must be current on the calling thread.
  glBegin(GL_LINES);
  for (const TMSegment& S : T.Tufts) {
    glVertex3d(S.P1.X, S.P1.Y, S.P1.Z);
    glVertex3d(S.P2.X, S.P2.Y, S.P2.Z);
  }
  glEnd();
  for (const auto& Run : T.Runs) {
    glBegin(GL_LINE_STRIP);
    for (const TMVector& P : Run) glVertex3d(P.X, P.Y, P.Z);
    glEnd();
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TPointDerivative

std::unique_ptr<TPointDerivative> TPointDerivative::Copy() const {
  auto Result = std::make_unique<TPointDerivative>();
  Result->Assign(*this);
  return Result;
}

void TPointDerivative::Assign(const TPointDerivative& Pd) {
  Point = Pd.Point;
  Normal = Pd.Normal;
  Vector = Pd.Vector;
  Curvature = Pd.Curvature;
  Discontinuity = Pd.Discontinuity;
}

void TPointDerivative::Draw(IGraphics& View) const { View.Line(Point, VectorAdd(Point, Vector)); }

// ---------------------------------------------------------------------------------------------
// TCurveAnalysis

TCurveAnalysis::TCurveAnalysis(TCurve* ACurve) : FCurve(ACurve) {
  if (ACurve) AnalyseCurve(*ACurve);
}

TCurveAnalysis::~TCurveAnalysis() = default;

TPointDerivative* TCurveAnalysis::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

TPointDerivative* TCurveAnalysis::First() const { return FList.empty() ? nullptr : FList.front().get(); }

TPointDerivative* TCurveAnalysis::Last() const { return FList.empty() ? nullptr : FList.back().get(); }

void TCurveAnalysis::Assign(const TCurveAnalysis& ACurveAnalysis) {
  // Without this test Clear would destroy the points that are about to be copied.
  if (&ACurveAnalysis == this) return;
  Clear();
  for (const auto& P : ACurveAnalysis.FList) FList.push_back(P->Copy());
}

// The copy has no curve and keeps the default plane cpGeneral: SetAbsolute on it changes only the
// flag, and drawing with options uses GeneralTuftScale.
std::unique_ptr<TCurveAnalysis> TCurveAnalysis::Copy() const {
  auto Result = std::make_unique<TCurveAnalysis>();
  Result->Assign(*this);
  return Result;
}

// A null curve only drops the reference; the points of the last analysis stay and can still be
// drawn.
void TCurveAnalysis::Analyse(TCurve* ACurve) {
  FCurve = ACurve;
  if (!ACurve) return;
  // Compares the exact class, not the inheritance, so a curve derived from TPolyline goes through
  // its derivatives.
  if (ACurve->ClassType().Name == std::string_view(TPolyline::ClassInfo.Name))
    AnalysePolyline(*ACurve);
  else
    AnalyseCurve(*ACurve);
}

void TCurveAnalysis::SetAbsolute(bool Value) {
  if (Value == FAbsolute) return;
  FAbsolute = Value;
  // The flag is worked into each stored Vector, so the points have to be computed again. The
  // referenced curve must still exist here.
  if (FCurve) Analyse(FCurve);
}

void TCurveAnalysis::Draw(IGraphics& View, bool ConnectingLine) { Draw(View, ConnectingLine, 1.0); }

void TCurveAnalysis::Draw(IGraphics& View, const TCurvatureDrawOptions& Options) {
  double Scale = Options.GeneralTuftScale;
  switch (FAnalysisPlane) {
  case cpSection: Scale = Options.SectionTuftScale; break;
  case cpWaterline: Scale = Options.WaterlineTuftScale; break;
  case cpButtock: Scale = Options.ButtockTuftScale; break;
  default: break;
  }
  Draw(View, Options.ConnectingLine, Scale);
}

void TCurveAnalysis::Draw(IGraphics& View, bool ConnectingLine, double TuftScale) {
  const TCurvatureTufts T = Tufts(ConnectingLine, TuftScale);
  if (!IsCanvasView(View)) {
    GLDrawTufts(T);
    return;
  }
  for (const TMSegment& S : T.Tufts) View.Line(S.P1.X, S.P1.Y, S.P1.Z, S.P2.X, S.P2.Y, S.P2.Z);
  for (const auto& Run : T.Runs) {
    View.LineStart(Run.front());
    for (size_t i = 1; i < Run.size(); ++i) View.LineNext(Run[i]);
    View.LineFinish();
  }
}

// With five points and a discontinuity at index 2, the runs are tips 0 to 2 and tips 3 to 4. With
// the discontinuity at index 3, tip 4 would be alone and gives no run, which is why Draw may use
// Run.front() untested.
TCurvatureTufts TCurveAnalysis::Tufts(bool ConnectingLine, double TuftScale) const {
  TCurvatureTufts Result;
  Result.Tufts.reserve(FList.size());
  for (const auto& P : FList) Result.Tufts.push_back({P->Point, VectorAdd(P->Point, VectorScale(P->Vector, TuftScale))});
  if (!ConnectingLine) return Result;
  std::vector<TMVector> Run;
  for (size_t i = 0; i < FList.size(); ++i) {
    Run.push_back(Result.Tufts[i].P2);
    if (FList[i]->Discontinuity || i + 1 == FList.size()) {
      if (Run.size() > 1) Result.Runs.push_back(Run);
      Run.clear();
    }
  }
  return Result;
}

void TCurveAnalysis::Add(std::unique_ptr<TPointDerivative> APoint) {
  if (APoint) FList.push_back(std::move(APoint));
}

void TCurveAnalysis::Clear() { FList.clear(); }

TMaxMin TCurveAnalysis::RequestModelSize() {
  if (!FOnRequestModelSize) return FCurveSize;
  // The handler starts from the curve's own box, so one that leaves ASize untouched gives the same
  // result as no handler.
  TMaxMin Result = FCurveSize;
  FOnRequestModelSize(*this, Result);
  return Result;
}

// Extents of 100, 20 and 10 give 20. A straight line along an axis gives 0 when its own box is
// used.
double TCurveAnalysis::ModelSize() {
  const TMaxMin B = RequestModelSize();
  const double dX = B.MaxX - B.MinX, dY = B.MaxY - B.MinY, dZ = B.MaxZ - B.MinZ;
  if (dX >= dY && dX >= dZ) return std::max(dY, dZ);
  if (dY >= dX && dY >= dZ) return std::max(dX, dZ);
  if (dZ >= dX && dZ >= dY) return std::max(dX, dY);
  return 1; // an extent that is not a number
}

// The first flat direction wins: a straight line along Z is flat in both X and Y and counts as a
// section. The curve's own box is used, never the one from the event.
void TCurveAnalysis::DetermineAnalysisPlane() {
  const TMaxMin& B = FCurveSize;
  if (B.MaxX - B.MinX < 1e-4)
    FAnalysisPlane = cpSection;
  else if (B.MaxY - B.MinY < 1e-4)
    FAnalysisPlane = cpButtock;
  else if (B.MaxZ - B.MinZ < 1e-4)
    FAnalysisPlane = cpWaterline;
  else
    FAnalysisPlane = cpGeneral;
}

void TCurveAnalysis::AnalysePolyline(TCurve& Curve) {
  if (Curve.Count() < 3) return;
  Clear();
  FCurveSize = Curve.Size();
  DetermineAnalysisPlane();
  const double S = ModelSize();
  const auto Line = Curve.ResultLine();
  if (!Line) return;
  // Coincident neighbours would leave a segment without a direction for the turning. Line is a
  // separate polyline, so the analysed curve keeps its points.
  RemoveCoincidentPoints(*Line);
  for (int i = 0; i < Line->Count(); ++i) {
    auto P = std::make_unique<TPointDerivative>();
    P->Point = PointToVector(*Line->GetPoint(i));
    FList.push_back(std::move(P));
  }
  // The end points lack a neighbour on one side and keep curvature 0. Writing i + 1 < size()
  // avoids the unsigned wrap of size() - 1 on an empty list.
  for (size_t i = 1; i + 1 < FList.size(); ++i) {
    TPointDerivative& P = *FList[i];
    TurnNormal(FList[i - 1]->Point, P.Point, FList[i + 1]->Point, P.Normal);
    P.Curvature = TurnMagnitude(FList[i - 1]->Point, P.Point, FList[i + 1]->Point);
    // TurnNormal already points away from the inside of the turn, so no minus sign is needed here,
    // unlike in AddDerivativeSample.
    P.Vector = VectorScale(P.Normal, FAbsolute ? P.Curvature : P.Curvature * 6 * S);
  }
}

// Appends one sample on every call; the sampling loops rely on this when they read the speed for
// their next step from FList.back().
void TCurveAnalysis::AddDerivativeSample(TCurve& Curve, double T, double K, bool Discontinuity) {
  auto P = std::make_unique<TPointDerivative>();
  P->Derivatives = Curve.Derivatives(T);
  const TCurveDerivatives& D = P->Derivatives;
  P->Point = D.Q;
  const TMVector Tangent = NormaliseVector(D.Qd);
  const TMVector Cross = CrossProduct(D.Qdd, D.Qd); // Qd x Qdd
  const TMVector Binormal = NormaliseVector(Cross);
  P->Normal = CrossProduct(Tangent, Binormal); // B x T
  const double Speed = VectorLength(D.Qd);
  // For a circle of radius 5 run through by angle, |Qd| = 5 and |Qd x Qdd| = 25, so the curvature
  // is 25 / 125 = 0.2. A speed near zero gives 0 instead of a division by almost nothing.
  P->Curvature = Speed > 1e-9 ? VectorLength(Cross) / (Speed * Speed * Speed) : 0;
  // B x T points to the centre of curvature, so the negative factor turns the tuft outwards. With
  // curvature 0.2 and K = 40 the tuft is 0.2 * 40 / 2 = 4 long.
  const double F = FAbsolute ? -std::fabs(P->Curvature) : -std::fabs(P->Curvature * K / 2);
  P->Vector = VectorScale(P->Normal, F);
  P->Discontinuity = Discontinuity;
  FList.push_back(std::move(P));
}

void TCurveAnalysis::AnalyseCurve(TCurve& Curve) {
  Clear();
  FCurveSize = Curve.Size();
  const double S = ModelSize();
  // Without a positive size there is no chord length to step by; the list has been cleared and
  // stays empty.
  if (!(S > 0)) return;
  DetermineAnalysisPlane();
  FChordLength = S / 100;
  const bool IsBSpline = Curve.InheritsFrom(TBSpline::ClassInfo);
  // For a model size of 20, K is 40 for a B-spline and 20 for another curve.
  const double K = IsBSpline ? S * S / 10 : S;
  if (IsBSpline) {
    AnalyseBSplineSegments(Curve, K);
    return;
  }
  const double MaxT = Curve.MaxT();
  double T = Curve.MinT();
  while (T <= MaxT && Count() < MaxSamples) {
    AddDerivativeSample(Curve, T, K, false);
    // Dividing the chord by the speed |Qd| turns a length into a parameter step: chord 0.1 at
    // speed 50 steps T by 0.002, which spaces the samples about evenly along the curve.
    T += FChordLength / VectorLength(FList.back()->Derivatives.Qd);
  }
}

// Each pass of the outer loop finds the end of one smooth segment, samples up to it and restarts
// behind the knuckle. The caller must have checked that Curve is a TBSpline, since the cast does
// not.
void TCurveAnalysis::AnalyseBSplineSegments(TCurve& Curve, double K) {
  TBSpline& Spline = static_cast<TBSpline&>(Curve);
  const int Order = Spline.Order();
  // With Order 2 the knot comparison below would have nothing to compare and would take each knot
  // for a multiple one.
  if (Order <= 2) return;
  // Comes before the parameter range and the knots are read below.
  Spline.CalcKnot();
  const int N = Spline.Count();
  const double MinT = Spline.MinT(), MaxT = Spline.MaxT();
  // The smallest step, so that a very large derivative cannot shrink the steps towards zero.
  const double MinStep = (MaxT - MinT) / 1000;
  if (!(MinStep > 0)) return;
  auto Knot = [&](int Index) { return Spline.Knot(Index); };
  auto Point = [&](int Index) -> const TRPoint& { return *Spline.GetPoint(Index); };

  double T = MinT;
  int Q = Order;
  bool EndedAtMax = false;
  while (!EndedAtMax && Count() < MaxSamples) {
    // The end of this segment: the next knot of multiplicity Order - 1, or three coincident
    // control points.
    double TEnd = MaxT;
    for (int P = Q; P <= N + 1; ++P) {
      bool Multiple = true;
      // Order - 2 comparisons test Order - 1 equal knots: for Order 4 and P = 7 these are knots 6,
      // 7 and 8.
      for (int k = P; k <= P + Order - 3; ++k)
        if (Knot(P - 1) != Knot(k)) Multiple = false;
      if (Multiple) {
        TEnd = Knot(P - 1);
        // The search and the sampling go on from the last of the equal knots: Order 4 and P = 7
        // give Q = 9, and T restarts just after Knot(8).
        Q = Order + P - 2;
        break;
      }
      const int C = P - Order;
      if (C >= 0 && C + 2 < N && SamePoint(Point(C + 1), Point(C)) && SamePoint(Point(C + 2), Point(C))) {
        TEnd = Knot(P);
        int First = C + 1;
        while (First < N && SamePoint(Point(First), Point(C))) ++First;
        // First is the first point that differs from point C. For Order 4, P = 6 and points 2 to 4
        // coincident, First = 5 and Q = 7, so T restarts after Knot(6), the TEnd just set. Each
        // further coincident point moves the restart one knot on. A run reaching the last point
        // makes Q larger than N, which ends the outer loop.
        Q = First < N ? Order + First - 2 : N + Order;
        break;
      }
    }
    // Sample up to the end; the last sample sits just before it and ends the connecting line.
    while (Count() < MaxSamples) {
      AddDerivativeSample(Curve, T, K, false);
      T += std::max(FChordLength / VectorLength(FList.back()->Derivatives.Qd), MinStep);
      // The negated comparison also ends the segment when T is not a number.
      if (!(T < TEnd)) {
        if (TEnd - KnuckleOffset <= MaxT) AddDerivativeSample(Curve, TEnd - KnuckleOffset, K, true);
        break;
      }
    }
    EndedAtMax = TEnd >= MaxT || N < Q;
    T = Knot(Q - 1) + KnuckleOffset;
  }
}

// ---------------------------------------------------------------------------------------------
// View kind

void SetCanvasViewQuery(TCanvasViewQuery Query) { CanvasViewQuery() = std::move(Query); }

bool IsCanvasView(IGraphics& View) {
  const TCanvasViewQuery& Query = CanvasViewQuery();
  // The empty test has to come first, since calling an empty std::function throws.
  return !Query || Query(View);
}

// ---------------------------------------------------------------------------------------------
// Slider scales

double SliderToFactor(int Position) {
  // Linear within each quarter, with neighbouring formulas meeting at the borders: 25 gives 0.1
  // from either side. Position 30 gives 0.1 + 0.9 * 5 / 25 = 0.28.
  const double P = Position;
  if (Position < 0 || Position > 100) return 1;
  if (Position <= 25) return 0.01 + 0.09 * P / 25;
  if (Position <= 50) return 0.1 + 0.9 * (P - 25) / 25;
  if (Position <= 75) return 1 + 9 * (P - 50) / 25;
  return 10 + 90 * (P - 75) / 25;
}

double SliderToFactorDescending(int Position) {
  // Position 30 gives 10 - 9 * 5 / 25 = 8.2.
  const double P = Position;
  if (Position < 0 || Position > 100) return 1;
  if (Position <= 25) return 100 - 90 * P / 25;
  if (Position <= 50) return 10 - 9 * (P - 25) / 25;
  if (Position <= 75) return 1 - 0.9 * (P - 50) / 25;
  return 0.1 - 0.09 * (P - 75) / 25;
}

namespace {

// Rounding to single precision first removes tiny double errors, so 13.4999999999 becomes 13.5 and
// then 14 instead of 13.
int RoundPosition(double P) { return static_cast<int>(RoundHalfEven(RoundToSingle(P))); }

} // namespace

int FactorToSlider(double Factor) {
  const double F = Factor;
  if (F < 0.01) return 0;
  if (F > 100) return 100;
  if (F >= 0.01 && F <= 0.1) return RoundPosition(25 * (F - 0.01) / 0.09);
  // Factor 0.28 gives 25 + 25 * 0.18 / 0.9 = 30, the position it came from.
  if (F >= 0.1 && F <= 1) return RoundPosition(25 + 25 * (F - 0.1) / 0.9);
  if (F >= 1 && F <= 10) return RoundPosition(50 + 25 * (F - 1) / 9);
  if (F >= 10 && F <= 100) return RoundPosition(75 + 25 * (F - 10) / 90);
  return 50;
}

int FactorToSliderDescending(double Factor) {
  const double F = Factor;
  if (F < 0.01) return 100;
  if (F > 100) return 0;
  if (F >= 0.01 && F <= 0.1) return RoundPosition(75 + 25 * (0.1 - F) / 0.09);
  if (F >= 0.1 && F <= 1) return RoundPosition(50 + 25 * (1 - F) / 0.9);
  // Factor 8.2 gives 25 + 25 * 1.8 / 9 = 30.
  if (F >= 1 && F <= 10) return RoundPosition(25 + 25 * (10 - F) / 9);
  if (F >= 10 && F <= 100) return RoundPosition(25 * (100 - F) / 90);
  return 50;
}

// ---------------------------------------------------------------------------------------------
// Turning of three points

void TurnNormal(const TMVector& P1, const TMVector& P2, const TMVector& P3, TMVector& Normal) {
  // For (0,0,0), (1,0,0), (1,1,0) the directions are (1,0,0) and (0,1,0), and the normal is
  // (1,-1,0) scaled to length 1, on the outer side of the corner.
  const TMVector U1 = NormaliseVector(VectorSubtract(P1, P2)); // P2 - P1
  const TMVector U2 = NormaliseVector(VectorSubtract(P2, P3)); // P3 - P2
  Normal = NormaliseVector(VectorSubtract(U2, U1));            // U1 - U2
}

// For unit vectors |U1 - U2|^2 = 4 - |U1 + U2|^2. A right-angled turn has |U1 + U2|^2 = 2 and
// gives the square root of 2, about 1.414. The result does not depend on the segment lengths.
double TurnMagnitude(const TMVector& P1, const TMVector& P2, const TMVector& P3) {
  const TMVector U1 = NormaliseVector(VectorSubtract(P1, P2));
  const TMVector U2 = NormaliseVector(VectorSubtract(P2, P3));
  const TMVector Sum = VectorAdd(U1, U2);
  // A straight run rounds |U1 + U2|^2 just above 4; that is no turn, not a missing one.
  return std::sqrt(std::max(0.0, 4 - DotProduct(Sum, Sum)));
}

} // namespace hulvane
