/*
 * Fits B-spline curves and surfaces to points by least squares. A fit point carries a position,
 * its U and V, and its foot on a surface; the parameterisation fills in the last three from a
 * sampled grid refined by Newton steps, or from one edge curve. The surface fit takes U and V as
 * given, the curve fit takes each point's R, and both hold the boundary fixed and solve for the
 * inner control points alone. The moving least squares at the end needs no parameters: it fits a
 * local height field around one position. Matrix elements are numbered from 1, control points from
 * 0.
 */
#include "crossnet/entities/Fitting.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>

#include "crossnet/surface/CoonsPatch.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Drops R, which the curve fit reads separately as the point's parameter.
TMVector FittingVec(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Fit points

TSurfaceParameterisationPoint::TSurfaceParameterisationPoint(const TMVector& APosition, double AU, double AV)
    : FPosition(APosition), FU(AU), FV(AV) {}

TSurfaceParameterisationPoint::TSurfaceParameterisationPoint(const TMVector& APosition) : FPosition(APosition) {}

TSurfaceParameterisationPoint::TSurfaceParameterisationPoint(const TRPoint& APosition)
    : FPosition(FittingVec(APosition)) {}

void TSurfaceParameterisationPoint::Assign(const TSurfaceParameterisationPoint& APoint) {
  FSurfacePoint = APoint.FSurfacePoint;
  FPosition = APoint.FPosition;
  FU = APoint.FU;
  FV = APoint.FV;
}

double TSurfaceParameterisationPoint::GetCoord(TCoordComponent Index) const {
  switch (Index) {
  case ccX: return FPosition.X;
  case ccY: return FPosition.Y;
  case ccZ: return FPosition.Z;
  default: throw Exception("TSurfaceParameterisationPoint.GetCoord - ccX, ccY or ccZ parameter expected");
  }
}

// The line runs from the point to its foot on the surface, so its length shows the miss. It means
// something only once a parameterisation has set FSurfacePoint.
void TSurfaceParameterisationPoint::Draw(IGraphics& View) const {
  View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiDot);
  View.Line(FPosition.X, FPosition.Y, FPosition.Z, FSurfacePoint.X, FSurfacePoint.Y, FSurfacePoint.Z);
}

TSurfaceParameterisationPoints::~TSurfaceParameterisationPoints() = default;

TSurfaceParameterisationPoint* TSurfaceParameterisationPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

// Stores the pointer as given. In a TSurfaceParameterisationPointList it will be deleted by Clear,
// so there it must come from new and be added once.
void TSurfaceParameterisationPoints::Add(TSurfaceParameterisationPoint* APoint) { FList.push_back(APoint); }

// Shares the points: both lists then refer to the same objects, and changing U or V through one
// shows in the other. TSurfaceParameterisationPointList copies them instead.
void TSurfaceParameterisationPoints::Add(const TSurfaceParameterisationPoints& APoints) {
  FList.insert(FList.end(), APoints.FList.begin(), APoints.FList.end());
}

TSurfaceParameterisationPoint* TSurfaceParameterisationPoints::Add(const TMVector& APosition) {
  return Add(APosition, 0, 0);
}

TSurfaceParameterisationPoint* TSurfaceParameterisationPoints::Add(const TRPoint& APosition) {
  return Add(FittingVec(APosition), 0, 0);
}

TSurfaceParameterisationPoint* TSurfaceParameterisationPoints::Add(const TMVector& APosition, double AU, double AV) {
  auto Point = std::make_unique<TSurfaceParameterisationPoint>(APosition, AU, AV);
  // The pointer is stored while Point still owns the object, so a failure to grow the list frees
  // it.
  FList.push_back(Point.get());
  // A list that does not own its points still keeps the ones it made, so none is lost.
  if (!OwnsPoints()) {
    FCreated.push_back(std::move(Point));
    return FList.back();
  }
  // From here the owning list is responsible for the point and deletes it in Clear.
  return Point.release();
}

void TSurfaceParameterisationPoints::Add(const TRPoints& APoints) {
  for (int I = 0; I < APoints.Count(); ++I) Add(*APoints.GetPoint(I));
}

// Forgets the pointers and frees nothing. Points kept in FCreated stay alive, so pointers returned
// earlier by Add remain valid.
void TSurfaceParameterisationPoints::Clear() { FList.clear(); }

void TSurfaceParameterisationPoints::Draw(IGraphics& View) const {
  for (const auto* P : FList) P->Draw(View);
}

// Each line holds X, Y, Z, U and V with six decimals, so 0.12345678 comes back as 0.123457. The
// foot on the surface is not written and has to be found again after reading.
void TSurfaceParameterisationPoints::WriteToFile(std::ostream& F) const {
  F << "NumPoints=" << Count() << '\n';
  for (const auto* P : FList)
    F << Format("%10.6f %10.6f %10.6f %10.6f %10.6f", P->FPosition.X, P->FPosition.Y, P->FPosition.Z, P->FU, P->FV)
      << '\n';
}

// Appends to whatever the list already holds. The count line is read first, so the caller must
// already have consumed the block heading that SaveToFile writes. If a point is missing, the ones
// read before it stay in the list.
void TSurfaceParameterisationPoints::ReadFromFile(std::istream& F) {
  const std::string Line = ReadBlockLine(F);
  int Num = 0;
  if (!TryBlockInteger(BlockFieldValue(Line), Num) || Num < 0)
    throw EReadError("TSurfaceParameterisationPoints.ReadFromFile - Invalid point count \"" + Line + "\"");
  TBlockNumberReader Reader(F, "TSurfaceParameterisationPoints.ReadFromFile");
  for (int I = 0; I < Num; ++I) {
    double Values[5];
    for (double& Value : Values)
      if (!Reader.Next(Value))
        throw EReadError(Format("TSurfaceParameterisationPoints.ReadFromFile - Point %d is missing", I + 1));
    // Anything after the fifth number on the line is ignored.
    Reader.SkipRestOfLine();
    Add(TMVector{Values[0], Values[1], Values[2]}, Values[3], Values[4]);
  }
}

void TSurfaceParameterisationPoints::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  F << "[TSurfaceParameterisationPoints]\n";
  WriteToFile(F);
  FinishBlockFile(F, FileName);
}

TSurfaceParameterisationPointList::TSurfaceParameterisationPointList(const TRPoints& APoints) {
  TSurfaceParameterisationPoints::Add(APoints);
}

// The points must be freed here, because the base class's Clear only forgets them.
TSurfaceParameterisationPointList::~TSurfaceParameterisationPointList() { Clear(); }

void TSurfaceParameterisationPointList::Add(const TSurfaceParameterisationPoints& APoints) {
  // Without this test the loop would chase a Count that grows with every copy and would not end.
  if (&APoints == this) return;
  for (int I = 0; I < APoints.Count(); ++I) {
    auto Copy = std::make_unique<TSurfaceParameterisationPoint>(TMVector{});
    Copy->Assign(*APoints.GetPoint(I));
    FList.push_back(Copy.release());
  }
}

// Pointers obtained earlier from this list dangle after this.
void TSurfaceParameterisationPointList::Clear() {
  for (auto* P : FList) delete P;
  FList.clear();
}

void TSurfaceParameterisationPointList::Assign(const TSurfaceParameterisationPoints& APoints) {
  // Clearing first would otherwise free the very points about to be copied.
  if (&APoints == this) return;
  Clear();
  Add(APoints);
}

// ---------------------------------------------------------------------------------------------
// Parameterisation

TSurfaceParameterisation::TSurfaceParameterisation(TBSplineSurface& ASurface) : FSurface(&ASurface) {
  // The samples are taken once, here. If the surface is reshaped later, Search still chooses its
  // start from the old samples, though its refinement reads the present shape. The surface is held
  // by pointer and must outlive this object.
  FSurface->CalcKnots();
  // Four intervals per control point, both ends included: 5 by 6 control points give 20 by 24
  // intervals and 21 * 25 = 525 samples.
  const int NU = 4 * FSurface->NumU(), NV = 4 * FSurface->NumV();
  if (NU <= 0 || NV <= 0) return;
  const double MinU = FSurface->MinU(), MinV = FSurface->MinV(), DU = FSurface->dU(), DV = FSurface->dV();
  FList.reserve(static_cast<size_t>((NU + 1) * (NV + 1)));
  for (int I = 0; I <= NU; ++I)
    for (int J = 0; J <= NV; ++J) {
      const double U = MinU + DU * I / NU, V = MinV + DV * J / NV;
      FList.push_back(std::make_unique<TSurfaceParameterisationPoint>(FSurface->Fuv(U, V), U, V));
    }
}

TSurfaceParameterisation::~TSurfaceParameterisation() = default;

// Finds the foot in two stages: the nearest grid sample, then Newton steps on the squared distance
// confined to a small window around that sample. The window keeps the steps from running off to a
// distant part of the surface.
void TSurfaceParameterisation::Search(const TMVector& APoint, double& U, double& V, TMVector& SurfacePoint) {
  // These values stand when there are no samples.
  U = FSurface->MinU();
  V = FSurface->MinV();
  double Best = -1;
  for (const auto& S : FList) {
    const double D = Len(Sub(S->FPosition, APoint));
    // The strict comparison keeps the first of equally near samples.
    if (Best < 0 || D < Best) {
      Best = D;
      U = S->FU;
      V = S->FV;
    }
  }
  // The window shrinks with the number of control points. With 4 by 4 of them and a U range of
  // length 1, C is 16 and U may move 0.0625 either way, which is one grid step.
  const double C = std::max(1, FSurface->NumU() * FSurface->NumV());
  const double WU = FSurface->dU() / C, WV = FSurface->dV() / C;
  // The window is also clipped to the surface's own range, so a foot beyond an edge ends on that
  // edge.
  const double LoU = std::max(FSurface->MinU(), U - WU), HiU = std::min(FSurface->MaxU(), U + WU);
  const double LoV = std::max(FSurface->MinV(), V - WV), HiV = std::min(FSurface->MaxV(), V + WV);
  for (int Step = 0; Step <= 100; ++Step) {
    const TSurfaceDerivatives D = FSurface->Derivatives(U, V);
    // Set before any of the tests below, so each break leaves the foot in agreement with U and V.
    SurfacePoint = D.Q;
    const TMVector R = Sub(D.Q, APoint);
    if (Len(R) <= 1e-6) break;
    // Second derivatives of half the squared distance. The terms with R account for curvature and
    // matter when the point lies well off the surface.
    const double A11 = Dot(D.Qu, D.Qu) + Dot(R, D.Quu);
    const double A12 = Dot(D.Qu, D.Qv) + Dot(R, D.Quv);
    const double A22 = Dot(D.Qv, D.Qv) + Dot(R, D.Qvv);
    const double Det = A11 * A22 - A12 * A12;
    if (Det == 0 || !std::isfinite(Det)) break;
    // The negated gradient, then the 2 by 2 system solved by determinants. On the plane Q = (U, V,
    // 0) with the point (0.3, 0.4, 1) and a start at (0.25, 0.5), the step is (0.05, -0.1) and
    // reaches the foot at once.
    const double B1 = -Dot(R, D.Qu), B2 = -Dot(R, D.Qv);
    const double DeltaU = (A22 * B1 - A12 * B2) / Det, DeltaV = (A11 * B2 - A12 * B1) / Det;
    const double NewU = std::clamp(U + DeltaU, LoU, HiU), NewV = std::clamp(V + DeltaV, LoV, HiV);
    // The step is measured as distance in space, not in parameters, after clamping. A step held
    // back entirely by the window therefore counts as zero and ends the search.
    if (Len(Mul(D.Qu, NewU - U)) + Len(Mul(D.Qv, NewV - V)) <= 1e-6) break;
    U = NewU;
    V = NewV;
  }
}

void TSurfaceParameterisation::Parameterise(const TMVector& APoint, double& U, double& V) {
  TMVector Unused;
  Search(APoint, U, V, Unused);
}

void TSurfaceParameterisation::Parameterise(TSurfaceParameterisationPoint& APoint) {
  Search(APoint.FPosition, APoint.FU, APoint.FV, APoint.FSurfacePoint);
}

void TSurfaceParameterisation::Parameterise(const TSurfaceParameterisationPoints& APoints) {
  for (int I = 0; I < APoints.Count(); ++I) Parameterise(*APoints.GetPoint(I));
}

// Projects the points onto one boundary curve, which pins one parameter to the end of its range
// and leaves the other to the closest-point search.
void TSurfaceParameterisation::ParameteriseEdge(const TSurfaceParameterisationPoints& APoints, TSurfaceEdge Edge) {
  if (APoints.Count() == 0) return;
  std::unique_ptr<TBSpline> Curve = FSurface->ExtractEdge(Edge);
  for (int I = 0; I < APoints.Count(); ++I) {
    TSurfaceParameterisationPoint& P = *APoints.GetPoint(I);
    double T = 0;
    P.FSurfacePoint = BSplineClosestPoint(*Curve, P.FPosition, T);
    // T is stored unscaled, so the extracted edge must run over the same parameter range as the
    // surface does in that direction.
    switch (Edge) {
    case seUMin: P.FU = FSurface->MinU(), P.FV = T; break;
    case seUMax: P.FU = FSurface->MaxU(), P.FV = T; break;
    case seVMin: P.FU = T, P.FV = FSurface->MinV(); break;
    case seVMax: P.FU = T, P.FV = FSurface->MaxV(); break;
    }
  }
}

void TSurfaceParameterisation::ParameteriseU0(const TSurfaceParameterisationPoints& APoints) {
  ParameteriseEdge(APoints, seUMin);
}
void TSurfaceParameterisation::ParameteriseU1(const TSurfaceParameterisationPoints& APoints) {
  ParameteriseEdge(APoints, seUMax);
}
void TSurfaceParameterisation::ParameteriseV0(const TSurfaceParameterisationPoints& APoints) {
  ParameteriseEdge(APoints, seVMin);
}
void TSurfaceParameterisation::ParameteriseV1(const TSurfaceParameterisationPoints& APoints) {
  ParameteriseEdge(APoints, seVMax);
}

// ---------------------------------------------------------------------------------------------
// Least-squares fits

std::unique_ptr<TBSpline> ParameterisedLeastSquaresCubicBSplineFit(int Num, const TPolyline& Points) {
  // The points must arrive with their parameters in R; none are computed here. The caller has to
  // expect nullptr, for fewer than two control points or for a system that cannot be solved.
  const int N = Points.Count();
  if (N < Num)
    throw Exception("Fitting.ParameterisedLeastSquaresCubicBSplineFit - BSpline Point Count is more than the number "
                    "of supplied fit points");
  if (Num < 2) return nullptr;
  auto Curve = std::make_unique<TBSpline>(4);
  // Placeholders: the knots and the basis depend on the number of control points, not on where
  // they lie.
  for (int I = 0; I < Num; ++I) Curve->Add(0, 0, 0);
  Curve->CalcKnot();
  // The end control points are pinned to the first and last fit points and take no part in the
  // solution.
  Curve->GetPoint(0)->Assign(FittingVec(*Points.GetPoint(0)));
  Curve->GetPoint(Num - 1)->Assign(FittingVec(*Points.GetPoint(N - 1)));
  if (Num == 2) return Curve;
  const TMVector First = FittingVec(*Curve->GetPoint(0)), Last = FittingVec(*Curve->GetPoint(Num - 1));
  // One row per fit point and one column per inner control point: 20 points and Num = 6 give a 20
  // by 4 matrix and a 4 by 4 system.
  TZtMatrix B(N, Num - 2), C(N, 3);
  for (int K = 0; K < N; ++K) {
    const TRPoint& P = *Points.GetPoint(K);
    const double T = std::clamp(P.R, Curve->MinT(), Curve->MaxT());
    Curve->CalcBasis(T);
    const std::vector<double>& Basis = Curve->Basis();
    for (int J = 1; J <= Num - 2; ++J) B.SetElement(K + 1, J, Basis[static_cast<size_t>(J)]);
    // The share of the pinned ends is known, so it moves to the right-hand side. With end X values
    // 0 and 10, basis values 0.2 and 0.1 and a point at X = 3, the inner points must supply 3 - 0
    // - 1 = 2.
    const TMVector Rest = Sub(Sub(FittingVec(P), Mul(First, Basis[0])), Mul(Last, Basis[static_cast<size_t>(Num - 1)]));
    C.SetElement(K + 1, 1, Rest.X);
    C.SetElement(K + 1, 2, Rest.Y);
    C.SetElement(K + 1, 3, Rest.Z);
  }
  std::unique_ptr<TZtMatrix> BT = TransposeMatrix(B);
  // Normal equations: the inner points are the inverse of BT * B, times BT * C.
  std::unique_ptr<TZtMatrix> BTB = MultiplyMatrices(*BT, B);
  std::unique_ptr<TZtMatrix> Inverse = BTB ? InvertMatrix(*BTB) : nullptr;
  // The system is singular when, for example, the parameters bunch together so that some inner
  // control point has no weight at any fit point.
  if (!Inverse) return nullptr;
  std::unique_ptr<TZtMatrix> Inner = MultiplyMatrices3(*Inverse, *BT, C);
  if (!Inner || Inner->IsNan()) return nullptr;
  // Row J belongs to control point J without a shift, since rows start at 1 and control point 0 is
  // pinned.
  for (int J = 1; J <= Num - 2; ++J)
    Curve->GetPoint(J)->XYZ(Inner->GetElement(J, 1), Inner->GetElement(J, 2), Inner->GetElement(J, 3));
  return Curve;
}

std::unique_ptr<TBSplineSurface> ParameterisedLeastSquaresBSplineSurfaceFit(const TBSpline& UMinCurve,
                                                                            const TBSpline& UMaxCurve,
                                                                            const TBSpline& VMinCurve,
                                                                            const TBSpline& VMaxCurve,
                                                                            const TSurfaceParameterisationPoints& Points) {
  // The Coons patch supplies the boundary control points, which stay as they are, and a first
  // guess for the inner ones. It is also the result whenever the fit cannot be made.
  std::unique_ptr<TBSplineSurface> Surface = BiLinearCoonsPatch(VMinCurve, UMinCurve, VMaxCurve, UMaxCurve);
  Surface->CalcKnots();
  const int NU = Surface->NumU(), NV = Surface->NumV();
  const int Inner = (NU - 2) * (NV - 2);
  const int N = Points.Count();
  if (Inner <= 0 || N == 0) return Surface;
  // Numbers the inner control points row by row from 1. With NV = 5, (1, 1) is column 1, (1, 3) is
  // column 3 and (2, 1) is column 4.
  auto Column = [NV](int I, int J) { return (I - 1) * (NV - 2) + (J - 1) + 1; };
  TZtMatrix A(N, Inner), B(N, 3);
  for (int K = 0; K < N; ++K) {
    const TSurfaceParameterisationPoint& P = *Points.GetPoint(K);
    const double U = std::clamp(P.FU, Surface->MinU(), Surface->MaxU());
    const double V = std::clamp(P.FV, Surface->MinV(), Surface->MaxV());
    Surface->CalcBasis(U, V);
    const std::vector<double> BU = Surface->BasisU(), BV = Surface->BasisV();
    TMVector Rest = P.FPosition;
    for (int I = 0; I < NU; ++I)
      for (int J = 0; J < NV; ++J) {
        const double W = BU[static_cast<size_t>(I)] * BV[static_cast<size_t>(J)];
        // Boundary control points are known, so their weighted positions are taken off the target;
        // the inner ones become unknowns.
        if (I == 0 || J == 0 || I == NU - 1 || J == NV - 1)
          Rest = Sub(Rest, Mul(FittingVec(*Surface->GetPoint(I, J)), W));
        else
          A.SetElement(K + 1, Column(I, J), W);
      }
    B.SetElement(K + 1, 1, Rest.X);
    B.SetElement(K + 1, 2, Rest.Y);
    B.SetElement(K + 1, 3, Rest.Z);
  }
  std::unique_ptr<TZtMatrix> AT = TransposeMatrix(A);
  std::unique_ptr<TZtMatrix> ATA = MultiplyMatrices(*AT, A);
  std::unique_ptr<TZtMatrix> ATB = MultiplyMatrices(*AT, B);
  // X goes into the solver holding the patch's inner points and comes out holding the solution,
  // one column per coordinate.
  TZtMatrix X(Inner, 3);
  for (int I = 1; I < NU - 1; ++I)
    for (int J = 1; J < NV - 1; ++J) {
      const TRPoint& P = *Surface->GetPoint(I, J);
      X.SetElement(Column(I, J), 1, P.X);
      X.SetElement(Column(I, J), 2, P.Y);
      X.SetElement(Column(I, J), 3, P.Z);
    }
  SolveConjugateGradient(*ATA, X, *ATB, 1e-5);
  // The surface is written only after this test, so a failed solution leaves the whole Coons patch
  // intact.
  if (X.IsNan()) return Surface;
  for (int I = 1; I < NU - 1; ++I)
    for (int J = 1; J < NV - 1; ++J)
      Surface->GetPoint(I, J)->XYZ(X.GetElement(Column(I, J), 1), X.GetElement(Column(I, J), 2),
                                   X.GetElement(Column(I, J), 3));
  return Surface;
}

// ---------------------------------------------------------------------------------------------
// Moving least squares

TMMatrix FittingRotationToZ(const TMVector& ANormal) {
  // The result turns the normal onto +Z, so that heights along the normal become Z in the local
  // frame.
  const TMVector N = Unit(ANormal);
  // Straight down has no unique axis to turn about: a half turn about X.
  if (Len(N) > 0 && N.Z < -1 + 1e-12) return AxisRotationMatrix(TMVector{1, 0, 0}, M_PI);
  return RotationBetweenVectors(N, TMVector{0, 0, 1});
}

// Fits Z as a sum of sixteen terms X^K * Y^J, with K and J from 0 to 3. Weights must have one
// entry per point. No points give nullptr.
std::unique_ptr<TZtMatrix> FittingWeightedBicubic(const std::vector<TMVector>& Points, const std::vector<double>& Weights) {
  const int N = static_cast<int>(Points.size());
  if (N == 0) return nullptr;
  TZtMatrix A(N, 16), B(N, 1);
  for (int P = 0; P < N; ++P) {
    const TMVector& Q = Points[static_cast<size_t>(P)];
    // Term X^K * Y^J sits in column J * 4 + K + 1, so X^2 * Y is column 7. Column 1 is the
    // constant term, the one Solve reads.
    for (int J = 0; J < 4; ++J)
      for (int K = 0; K < 4; ++K) A.SetElement(P + 1, J * 4 + K + 1, std::pow(Q.X, K) * std::pow(Q.Y, J));
    B.SetElement(P + 1, 1, Q.Z);
  }
  // The weights are multiplied into the transposed matrix directly, which avoids building an N by
  // N diagonal matrix.
  TZtMatrix ATW(16, N);
  for (int R = 1; R <= 16; ++R)
    for (int P = 1; P <= N; ++P) ATW.SetElement(R, P, A.GetElement(P, R) * Weights[static_cast<size_t>(P - 1)]);
  std::unique_ptr<TZtMatrix> Normal = MultiplyMatrices(ATW, A);
  std::unique_ptr<TZtMatrix> Right = MultiplyMatrices(ATW, B);
  TSingleValueDecomposition Svd;
  Svd.Decompose(*Normal);
  // Small singular values are cut so that a rank-deficient set (few or collinear points) gives the
  // minimum-norm solution instead of huge coefficients.
  const TZtMatrix &U = *Svd.U(), &W = *Svd.W(), &V = *Svd.V();
  double Largest = 0;
  for (int J = 1; J <= 16; ++J) Largest = std::max(Largest, std::fabs(W.GetElement(J, J)));
  // Index 0 is unused, so that T can share the matrices' numbering from 1.
  std::vector<double> T(17, 0.0);
  for (int J = 1; J <= 16; ++J) {
    const double Wj = W.GetElement(J, J);
    // With a largest value of 5, anything below 0.000005 is left out. Zero needs its own test: if
    // all the values are zero, the relative one would let them through to the division.
    if (Wj == 0 || std::fabs(Wj) < 1e-6 * Largest) continue;
    double S = 0;
    for (int I = 1; I <= 16; ++I) S += U.GetElement(I, J) * Right->GetElement(I, 1);
    T[static_cast<size_t>(J)] = S / Wj;
  }
  auto X = std::make_unique<TZtMatrix>(16, 1);
  for (int J = 1; J <= 16; ++J) {
    double S = 0;
    // Multiplying by V completes the solution; terms cut above contribute zero.
    for (int K = 1; K <= 16; ++K) S += V.GetElement(J, K) * T[static_cast<size_t>(K)];
    X->SetElement(J, 1, S);
  }
  return X;
}

// The points are held by address, not copied, so their list must outlive this object.
TInterpolatingMovingLeastSquares::TInterpolatingMovingLeastSquares(const TSurfaceParameterisationPoints& APoints,
                                                                   double ASampleLength, int ASampleCount)
    : FPoints(&APoints), FSampleLength(ASampleLength), FSampleCount(ASampleCount) {}

// Moves the position along its normal onto a bicubic fitted to the surrounding points, with the
// near ones counting most.
TMVector TInterpolatingMovingLeastSquares::Solve(const TMVector& APosition, const TMVector& ANormal) {
  const TMMatrix Rotation = FittingRotationToZ(ANormal);
  // The position goes to the origin first and the normal is then turned onto +Z; the other order
  // would rotate about the wrong centre.
  FTransformToXY = MatrixMultiply(Rotation, TranslationMatrix(Mul(APosition, -1)));
  // The transpose of a rotation is its inverse, so no matrix inversion is needed for the way back.
  FTransformFromXY = MatrixMultiply(TranslationMatrix(APosition), MatrixTranspose(Rotation));
  // The width of the weighting is twice the average spacing: a length of 10 with 100 samples gives
  // 0.2. A count of zero gives zero weights throughout, and the position comes back unchanged.
  const double H = FSampleCount > 0 ? 2 * FSampleLength / FSampleCount : 0;
  std::vector<TMVector> Local;
  std::vector<double> Weights;
  double Sum = 0;
  for (int I = 0; I < FPoints->Count(); ++I) {
    const TMVector Q = TransformPoint(FTransformToXY, FPoints->GetPoint(I)->FPosition);
    // Only the distance across the normal counts, not the height. The weight is 1 on the axis,
    // about 0.37 at distance H and 0.018 at 2H.
    const double W = H > 0 ? std::exp(-(Q.X * Q.X + Q.Y * Q.Y) / (H * H)) : 0;
    Local.push_back(Q);
    Weights.push_back(W);
    Sum += W;
  }
  std::vector<TMVector> Kept;
  std::vector<double> KeptWeights;
  // Points far enough away underflow to weight zero; if that happens to all of them, nothing is
  // kept and there is no division by zero.
  if (Sum > 0 && std::isfinite(Sum))
    for (size_t I = 0; I < Local.size(); ++I)
      if (Weights[I] / Sum >= 1e-8) {
        // Points with a negligible share are dropped to keep the system small. When the weights
        // sum to about 1, that means those beyond roughly 4.3H.
        Kept.push_back(Local[I]);
        KeptWeights.push_back(Weights[I] / Sum);
      }
  std::unique_ptr<TZtMatrix> Coefficients = FittingWeightedBicubic(Kept, KeptWeights);
  if (!Coefficients || Coefficients->IsNan()) return APosition;
  FCoefficients = std::move(Coefficients);
  // At the local origin every term but the constant vanishes, so that coefficient is the height.
  // For position (0, 0, 5), normal +Z and a constant of 0.2, the result is (0, 0, 5.2).
  return TransformPoint(FTransformFromXY, TMVector{0, 0, FCoefficients->GetElement(1, 1)});
}

} // namespace hulvane
