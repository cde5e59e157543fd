/*
 * Checks the steps that lead from loose points to fitted curves and surfaces. Points carry a
 * position and a U, V pair, sit in lists that own or share them, and can be written to and read
 * from text. TSurfaceParameterisation finds U and V by starting at the nearest surface sample and
 * refining from there, while the least-squares fits expect parameters that are already set. The
 * moving least-squares solver works without them, from one position and normal at a time. A small
 * bulging net with known control points serves several tests as the shape to be found again.
 */
#include "crossnet/entities/Fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "crossnet/surface/CoonsPatch.h"
#include "foundation/Exception.h"

namespace hulvane {
namespace {

// A 5 x 4 open cubic net over [0, 4] x [0, 3] bulging upwards in the middle.
std::unique_ptr<TBSplineSurface> FittingBulgeSurface() {
  auto S = std::make_unique<TBSplineSurface>(5, 4);
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 4; ++J) {
      TRPoint* P = S->GetPoint(I, J);
      P->XYZ(I, J, (I > 0 && I < 4 && J > 0 && J < 3) ? 0.8 : 0.0);
    }
  S->CalcKnots();
  return S;
}

std::unique_ptr<TBSpline> FittingLine(const TMVector& A, const TMVector& B, int Count) {
  auto C = std::make_unique<TBSpline>(4);
  for (int I = 0; I < Count; ++I) {
    // Count must be at least 2, as a single point would divide 0 by 0. From (0, 0, 0) to (4, 0, 0)
    // with 5 points, X takes 0, 1, 2, 3, 4, the spacing of the bulging net.
    const double T = double(I) / (Count - 1);
    C->Add(A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T);
  }
  C->CalcKnot();
  return C;
}

double FittingDistance(const TMVector& A, const TMVector& B) {
  return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
}

TEST(FittingPoints, GetCoordGivesTheAxesAndRejectsTheRest) {
  TSurfaceParameterisationPoint P(TMVector{1, 2, 3}, 0.5, 0.25);
  EXPECT_EQ(P.GetCoord(ccX), 1);
  EXPECT_EQ(P.GetCoord(ccY), 2);
  EXPECT_EQ(P.GetCoord(ccZ), 3);
  for (TCoordComponent C : {ccR, ccNone}) {
    try {
      P.GetCoord(C);
      FAIL() << "no error";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "TSurfaceParameterisationPoint.GetCoord - ccX, ccY or ccZ parameter expected");
    }
  }
}

TEST(FittingPoints, OwningListCopiesAndReferenceListShares) {
  TRPoints Source;
  Source.Add(std::make_unique<TRPoint>(TMVector{1, 0, 0}));
  Source.Add(std::make_unique<TRPoint>(TMVector{2, 0, 0}));
  TSurfaceParameterisationPointList Owned(Source);
  ASSERT_EQ(Owned.Count(), 2);
  EXPECT_EQ(Owned.GetPoint(1)->FPosition.X, 2);

  TSurfaceParameterisationPoints Shared;
  Shared.Add(Owned);
  // The pointers are equal: the plain list refers to the point that Owned keeps, so Owned has to
  // outlive its use.
  EXPECT_EQ(Shared.GetPoint(0), Owned.GetPoint(0));

  TSurfaceParameterisationPointList Copies;
  Copies.Add(Owned);
  ASSERT_EQ(Copies.Count(), 2);
  EXPECT_NE(Copies.GetPoint(0), Owned.GetPoint(0));
  // Changing the source after the copy shows two things about Assign: the new FU arrives, and the
  // count stays 2 instead of growing to 4, so the old copies are replaced.
  Owned.GetPoint(0)->FU = 0.75;
  Copies.Assign(Owned);
  EXPECT_EQ(Copies.Count(), 2);
  EXPECT_EQ(Copies.GetPoint(0)->FU, 0.75);
  EXPECT_THROW(Copies.GetPoint(2), Exception);
}

TEST(FittingPoints, FileFormHasCountAndFiveFixedColumnsAndReadsBack) {
  TSurfaceParameterisationPointList L;
  L.Add(TMVector{1.5, -2, 0.125}, 0.25, 0.5);
  L.Add(TMVector{10, 20, 30}, 1, 0);
  std::ostringstream Out;
  L.WriteToFile(Out);
  // Each number is 10 wide with 6 decimals and a blank between columns, in the order X, Y, Z, U,
  // V.
  EXPECT_EQ(Out.str(), "NumPoints=2\n"
                       "  1.500000  -2.000000   0.125000   0.250000   0.500000\n"
                       " 10.000000  20.000000  30.000000   1.000000   0.000000\n");
  std::istringstream In(Out.str());
  TSurfaceParameterisationPointList Back;
  Back.ReadFromFile(In);
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_DOUBLE_EQ(Back.GetPoint(0)->FPosition.Z, 0.125);
  EXPECT_DOUBLE_EQ(Back.GetPoint(0)->FV, 0.5);
  EXPECT_DOUBLE_EQ(Back.GetPoint(1)->FU, 1);

  // A reference list reading a file keeps the points it made itself.
  std::istringstream In2(Out.str());
  TSurfaceParameterisationPoints Plain;
  Plain.ReadFromFile(In2);
  EXPECT_EQ(Plain.Count(), 2);

  // The failures are a count that is no number, a second point with three of its five values, and
  // a letter in the Z column.
  for (const char* Bad : {"NumPoints=x\n", "NumPoints=2\n1 2 3 4 5\n1 2 3\n", "NumPoints=1\n1 2 a 4 5\n"}) {
    std::istringstream BadIn(Bad);
    TSurfaceParameterisationPointList L2;
    EXPECT_THROW(L2.ReadFromFile(BadIn), EReadError) << Bad;
  }

  const auto Path = std::filesystem::temp_directory_path() / "hulvane_fitting_points.txt";
  L.SaveToFile(Path.string());
  std::ifstream F(Path);
  std::string First;
  // SaveToFile puts a section line in front that WriteToFile does not write. It is consumed here
  // so that reading starts at NumPoints.
  std::getline(F, First);
  EXPECT_EQ(First, "[TSurfaceParameterisationPoints]");
  TSurfaceParameterisationPointList FromFile;
  FromFile.ReadFromFile(F);
  EXPECT_EQ(FromFile.Count(), 2);
  F.close();
  std::filesystem::remove(Path);
}

TEST(FittingParameterisation, SamplesTheGridAndFindsSamplePointsAtOnce) {
  auto S = FittingBulgeSurface();
  TSurfaceParameterisation Param(*S);
  // This gives 21 * 17 = 357 samples, so index 123 below exists.
  EXPECT_EQ(Param.SampleCount(), (4 * 5 + 1) * (4 * 4 + 1));
  // A sample's own position is found with its parameters.
  const TSurfaceParameterisationPoint& Sample = Param.Sample(123);
  TSurfaceParameterisationPoint P(Sample.FPosition);
  Param.Parameterise(P);
  EXPECT_DOUBLE_EQ(P.FU, Sample.FU);
  EXPECT_DOUBLE_EQ(P.FV, Sample.FV);
  EXPECT_LT(FittingDistance(P.FSurfacePoint, Sample.FPosition), 1e-9);
}

TEST(FittingParameterisation, NewtonStepsReachFootPointsBetweenSamples) {
  auto S = FittingBulgeSurface();
  TSurfaceParameterisation Param(*S);
  const double U0 = S->MinU() + 0.37 * S->dU(), V0 = S->MinV() + 0.61 * S->dV();
  const TMVector OnSurface = S->Fuv(U0, V0);
  const TSurfaceDerivatives D = S->Derivatives(U0, V0);
  // The cross product of the two tangents is normal to the surface but not of unit length, so it
  // is divided by L to make the offset 0.01.
  TMVector N{D.Qu.Y * D.Qv.Z - D.Qu.Z * D.Qv.Y, D.Qu.Z * D.Qv.X - D.Qu.X * D.Qv.Z, D.Qu.X * D.Qv.Y - D.Qu.Y * D.Qv.X};
  const double L = std::sqrt(N.X * N.X + N.Y * N.Y + N.Z * N.Z);
  // A point a little off the surface along its normal has that surface point as its foot.
  const TMVector Off{OnSurface.X + 0.01 * N.X / L, OnSurface.Y + 0.01 * N.Y / L, OnSurface.Z + 0.01 * N.Z / L};
  double U = 0, V = 0;
  Param.Parameterise(Off, U, V);
  EXPECT_NEAR(U, U0, 1e-4);
  EXPECT_NEAR(V, V0, 1e-4);
}

TEST(FittingParameterisation, FarPointStopsOnTheSearchWindowInsideTheRange) {
  auto S = FittingBulgeSurface();
  TSurfaceParameterisation Param(*S);
  const double C = 5 * 4;
  for (TMVector Point : {TMVector{50, 1.5, 0}, TMVector{2, 1.5, -1000}, TMVector{-30, -40, 25}}) {
    // The window lies around the nearest sample (the first of equals).
    int Nearest = 0;
    // The strict comparison keeps the first of equals; with <= the window could be computed around
    // another sample than the one the class uses.
    for (int I = 1; I < Param.SampleCount(); ++I)
      if (FittingDistance(Param.Sample(I).FPosition, Point) < FittingDistance(Param.Sample(Nearest).FPosition, Point))
        Nearest = I;
    const double U0 = Param.Sample(Nearest).FU, V0 = Param.Sample(Nearest).FV;
    // Near a border the window is cut off at the surface range. These expressions have to round
    // like those in the class, since OnBorder compares doubles with ==.
    const double LoU = std::max(S->MinU(), U0 - S->dU() / C), HiU = std::min(S->MaxU(), U0 + S->dU() / C);
    const double LoV = std::max(S->MinV(), V0 - S->dV() / C), HiV = std::min(S->MaxV(), V0 + S->dV() / C);
    TSurfaceParameterisationPoint Far(Point);
    Param.Parameterise(Far);
    EXPECT_GE(Far.FU, LoU);
    EXPECT_LE(Far.FU, HiU);
    EXPECT_GE(Far.FV, LoV);
    EXPECT_LE(Far.FV, HiV);
    const bool OnBorder = Far.FU == LoU || Far.FU == HiU || Far.FV == LoV || Far.FV == HiV;
    EXPECT_TRUE(OnBorder) << Point.X << " " << Point.Y << " " << Point.Z;
  }
}

TEST(FittingParameterisation, BoundaryPointsTakeTheBorderValue) {
  auto S = FittingBulgeSurface();
  TSurfaceParameterisation Param(*S);
  TSurfaceParameterisationPointList U0, U1, V0, V1;
  U0.Add(S->Fuv(S->MinU(), S->MinV() + 0.3 * S->dV()));
  U1.Add(S->Fuv(S->MaxU(), S->MinV() + 0.7 * S->dV()));
  V0.Add(S->Fuv(S->MinU() + 0.2 * S->dU(), S->MinV()));
  V1.Add(S->Fuv(S->MinU() + 0.9 * S->dU(), S->MaxV()));
  Param.ParameteriseU0(U0);
  Param.ParameteriseU1(U1);
  Param.ParameteriseV0(V0);
  Param.ParameteriseV1(V1);
  // The fixed parameter is compared exactly because it takes the border value itself, while the
  // free one comes from a search and gets a tolerance.
  EXPECT_EQ(U0.GetPoint(0)->FU, S->MinU());
  EXPECT_NEAR(U0.GetPoint(0)->FV, S->MinV() + 0.3 * S->dV(), 1e-4);
  EXPECT_EQ(U1.GetPoint(0)->FU, S->MaxU());
  EXPECT_NEAR(U1.GetPoint(0)->FV, S->MinV() + 0.7 * S->dV(), 1e-4);
  EXPECT_EQ(V0.GetPoint(0)->FV, S->MinV());
  EXPECT_NEAR(V0.GetPoint(0)->FU, S->MinU() + 0.2 * S->dU(), 1e-4);
  EXPECT_EQ(V1.GetPoint(0)->FV, S->MaxV());
  EXPECT_NEAR(V1.GetPoint(0)->FU, S->MinU() + 0.9 * S->dU(), 1e-4);
  EXPECT_LT(FittingDistance(V1.GetPoint(0)->FSurfacePoint, V1.GetPoint(0)->FPosition), 1e-5);
}

TEST(FittingCurve, MoreControlPointsThanFitPointsIsRefused) {
  TPolyline Points;
  for (int I = 0; I < 5; ++I) Points.Add(I, 0, 0)->R = I / 4.0;
  try {
    ParameterisedLeastSquaresCubicBSplineFit(6, Points);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Fitting.ParameterisedLeastSquaresCubicBSplineFit - BSpline Point Count is more than "
                           "the number of supplied fit points");
  }
}

TEST(FittingCurve, FitKeepsTheEndsAndFollowsTheInnerPoints) {
  // Samples of a cubic arc with their parameters in R.
  auto Reference = std::make_unique<TBSpline>(4);
  for (TMVector P : {TMVector{0, 0, 0}, TMVector{1, 2, 0}, TMVector{2, 3, 1}, TMVector{3, 2, 0}, TMVector{4, 0, 0},
                     TMVector{5, -1, 0}})
    Reference->Add(P);
  Reference->CalcKnot();
  TPolyline Points;
  for (int I = 0; I <= 30; ++I) {
    auto Q = Reference->Ft(Reference->MinT() + Reference->dT() * I / 30);
    // R is left for the loop below, because the parameter range depends on the number of control
    // points being fitted.
    Points.Add(Q->X, Q->Y, Q->Z);
  }
  // Six control points reproduce the reference, whose knots are those of a new six-point curve.
  for (int Num : {4, 6, 9}) {
    // The parameters are those of the fitted curve's own knot range.
    TBSpline Shape(4);
    // Shape is not compared with anything; it lends its MinT and dT so that the 31 parameters span
    // the knot range of a curve with Num points.
    for (int I = 0; I < Num; ++I) Shape.Add(I, 0, 0);
    Shape.CalcKnot();
    for (int I = 0; I <= 30; ++I) Points.GetPoint(I)->R = Shape.MinT() + Shape.dT() * I / 30;
    std::unique_ptr<TBSpline> Fit = ParameterisedLeastSquaresCubicBSplineFit(Num, Points);
    ASSERT_NE(Fit, nullptr) << Num;
    EXPECT_EQ(Fit->Count(), Num);
    EXPECT_EQ(Fit->Order(), 4);
    // The ends are compared without tolerance, as the fit takes them over from the first and last
    // points instead of approximating them.
    EXPECT_EQ(Fit->First()->X, Points.First()->X);
    EXPECT_EQ(Fit->Last()->X, Points.Last()->X);
    EXPECT_EQ(Fit->Last()->Y, Points.Last()->Y);
    // Six control points allow an exact match with the reference. For four and nine the count,
    // order and ends are checked, since the knots differ from those of the reference.
    if (Num == 6)
      for (int I = 0; I < 6; ++I) {
        EXPECT_NEAR(Fit->GetPoint(I)->X, Reference->GetPoint(I)->X, 1e-6);
        EXPECT_NEAR(Fit->GetPoint(I)->Y, Reference->GetPoint(I)->Y, 1e-6);
        EXPECT_NEAR(Fit->GetPoint(I)->Z, Reference->GetPoint(I)->Z, 1e-6);
      }
  }
  // All points at one parameter leave the inner control points undetermined.
  TPolyline Same;
  // Six points for five control points pass the count check, so the failure lies in the equations
  // and shows as null, not as an exception.
  for (int I = 0; I < 6; ++I) Same.Add(I, 0, 0)->R = 0.5;
  EXPECT_EQ(ParameterisedLeastSquaresCubicBSplineFit(5, Same), nullptr);
}

TEST(FittingSurface, InteriorFollowsThePointsAndBorderStaysCoons) {
  // Four straight boundaries of the unit square (scaled to 4 x 3) and points on a dome inside.
  auto VMin = FittingLine({0, 0, 0}, {4, 0, 0}, 5);
  auto VMax = FittingLine({0, 3, 0}, {4, 3, 0}, 5);
  auto UMin = FittingLine({0, 0, 0}, {0, 3, 0}, 4);
  auto UMax = FittingLine({4, 0, 0}, {4, 3, 0}, 4);
  auto Target = FittingBulgeSurface();
  TSurfaceParameterisationPointList Points;
  for (int I = 0; I <= 12; ++I)
    for (int J = 0; J <= 12; ++J) {
      const double U = Target->MinU() + Target->dU() * I / 12, V = Target->MinV() + Target->dV() * J / 12;
      // The fit takes parameters scaled to 0..1, so the target's U and V are shifted and divided
      // by their ranges. The 13 * 13 = 169 points determine 3 * 2 = 6 inner control points.
      Points.Add(Target->Fuv(U, V), (U - Target->MinU()) / Target->dU(), (V - Target->MinV()) / Target->dV());
    }
  // Mind the argument order: the boundaries alternate between V and U here, but the fit below
  // takes both U curves first and then both V curves.
  std::unique_ptr<TBSplineSurface> Coons = BiLinearCoonsPatch(*VMin, *UMin, *VMax, *UMax);
  std::unique_ptr<TBSplineSurface> Fit = ParameterisedLeastSquaresBSplineSurfaceFit(*UMin, *UMax, *VMin, *VMax, Points);
  ASSERT_EQ(Fit->NumU(), Coons->NumU());
  ASSERT_EQ(Fit->NumV(), Coons->NumV());
  for (int I = 0; I < Fit->NumU(); ++I)
    for (int J = 0; J < Fit->NumV(); ++J) {
      const bool Border = I == 0 || J == 0 || I == Fit->NumU() - 1 || J == Fit->NumV() - 1;
      const TRPoint& A = *Fit->GetPoint(I, J);
      const TRPoint& B = *Coons->GetPoint(I, J);
      if (Border) {
        EXPECT_EQ(A.X, B.X);
        EXPECT_EQ(A.Y, B.Y);
        EXPECT_EQ(A.Z, B.Z);
      }
    }
  // The fitted interior reproduces the dome (same net size, knots and order).
  for (int I = 1; I < 4; ++I)
    for (int J = 1; J < 3; ++J) EXPECT_NEAR(Fit->GetPoint(I, J)->Z, 0.8, 1e-3) << I << " " << J;
  // Without points the Coons surface comes back as it is.
  TSurfaceParameterisationPointList None;
  auto Plain = ParameterisedLeastSquaresBSplineSurfaceFit(*UMin, *UMax, *VMin, *VMax, None);
  // Point (2, 1) is an inner one, which the fit above raised to 0.8, so an unchanged value means
  // that no fitting took place.
  EXPECT_EQ(Plain->GetPoint(2, 1)->Z, Coons->GetPoint(2, 1)->Z);
}

TEST(FittingMovingLeastSquares, PointsInThePlaneGiveThePositionBack) {
  const TMVector P{1, 2, 3};
  struct Case {
    // Must be perpendicular to A and B, or the grid built from them would not lie in the plane
    // under test. The cases point up, down, at 45 degrees between X and Z, and along X.
    TMVector Normal;
    TMVector A, B; // two directions spanning the plane
  };
  const double R = std::sqrt(0.5);
  for (const Case& C : {Case{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, Case{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                        Case{{R, 0, R}, {R, 0, -R}, {0, 1, 0}}, Case{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    TSurfaceParameterisationPointList Points;
    for (int I = -3; I <= 3; ++I)
      for (int J = -3; J <= 3; ++J)
        Points.Add(TMVector{P.X + 0.2 * I * C.A.X + 0.2 * J * C.B.X, P.Y + 0.2 * I * C.A.Y + 0.2 * J * C.B.Y,
                            P.Z + 0.2 * I * C.A.Z + 0.2 * J * C.B.Z});
    TInterpolatingMovingLeastSquares Fit(Points, 4, 20);
    // There are no coefficients until Solve has run.
    EXPECT_EQ(Fit.Coefficients(), nullptr);
    const TMVector Q = Fit.Solve(P, C.Normal);
    EXPECT_LT(FittingDistance(P, Q), 1e-8) << C.Normal.X << " " << C.Normal.Z;
    ASSERT_NE(Fit.Coefficients(), nullptr);
  }
}

TEST(FittingMovingLeastSquares, HeightOfAParaboloidAndDegenerateSets) {
  // z = 0.5 + 0.1 x^2 over a grid around the origin: the fit above the origin is 0.5.
  TSurfaceParameterisationPointList Points;
  for (int I = -4; I <= 4; ++I)
    for (int J = -4; J <= 4; ++J) Points.Add(TMVector{0.25 * I, 0.25 * J, 0.5 + 0.1 * 0.0625 * I * I});
  TInterpolatingMovingLeastSquares Fit(Points, 2, 10);
  const TMVector Q = Fit.Solve(TMVector{0, 0, 0}, TMVector{0, 0, 1});
  EXPECT_NEAR(Q.Z, 0.5, 1e-6);
  EXPECT_NEAR(Q.X, 0, 1e-9);
  // A single point: the rank-deficient system gives its height, not a blow-up.
  TSurfaceParameterisationPointList One;
  One.Add(TMVector{0, 0, 2});
  TInterpolatingMovingLeastSquares FitOne(One, 1, 1);
  EXPECT_NEAR(FitOne.Solve(TMVector{0, 0, 0}, TMVector{0, 0, 1}).Z, 2, 1e-9);
  // No points, or no sample count: the position itself.
  TSurfaceParameterisationPointList Empty;
  TInterpolatingMovingLeastSquares FitNone(Empty, 1, 1);
  const TMVector Same = FitNone.Solve(TMVector{1, 1, 1}, TMVector{0, 0, 1});
  EXPECT_EQ(Same.Z, 1);
  // Points still holds the whole paraboloid grid, so getting the 7 back is due to the count of 0
  // and not to a lack of points.
  TInterpolatingMovingLeastSquares FitZero(Points, 1, 0);
  EXPECT_EQ(FitZero.Solve(TMVector{0, 0, 7}, TMVector{0, 0, 1}).Z, 7);
}

} // namespace
} // namespace hulvane
