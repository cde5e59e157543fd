// The Newton system of the section area generator, checked entry by entry on the unit hull
// (normalised and real coordinates coincide) from the straight-line start, where the state is
// known by hand: run (0, 0) .. (4, 1), middle body 4 .. 6 at 1, entrance (6, 1) .. (10, 0.2),
// bulb (10, 0.2) .. (11, 0), control points evenly spaced.
#include "hullgen/monohull/SectionAreaGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/TestSupport.h"
#include "hullgen/monohull/SectionAreaFixtures.h"

namespace hulvane {
namespace {

using testing::MakeShipGenerator;
using testing::MakeUnitGenerator;

constexpr int UnitCount = 6; // control points per piece on the unit hull

// The integrals of a clamped uniform cubic of UnitCount points, built here on their own.
struct TUnitIntegrals {
  std::unique_ptr<TZtMatrix> N2, NArea;
  std::unique_ptr<TDerivativeCube> Cube;
  TUnitIntegrals() {
    TBSpline Curve(4);
    for (int i = 0; i < UnitCount; ++i) Curve.Add(i, 0, 0);
    Curve.CalcKnot();
    N2 = BasisProductIntegrals(Curve, 2, 2);
    const auto M = BasisProductIntegrals(Curve, 0, 1);
    NArea = SubtractMatrices(*M, *TransposeMatrix(*M));
    Cube = BuildMomentDerivatives(Curve);
  }
};

// Piece c of the straight start: control point i (1-based) of run, entrance or bulb.
TMVector StartPoint(int Piece, int i) {
  const TMVector Ends[3][2] = {{{0, 0, 0}, {4, 1, 0}}, {{6, 1, 0}, {10, 0.2, 0}}, {{10, 0.2, 0}, {11, 0, 0}}};
  const double t = double(i - 1) / (UnitCount - 1);
  const TMVector& A = Ends[Piece][0];
  const TMVector& B = Ends[Piece][1];
  return {A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y), 0};
}

std::unique_ptr<TZtMatrix> StartColumn(int Piece, bool Y) {
  auto C = std::make_unique<TZtMatrix>(UnitCount, 1);
  for (int i = 1; i <= UnitCount; ++i) C->SetElement(i, 1, Y ? StartPoint(Piece, i).Y : StartPoint(Piece, i).X);
  return C;
}

// Position of coordinate i (1-based) of a piece in the solution vector.
int XAt(int Piece, int i) { return 2 * UnitCount * Piece + i; }
int YAt(int Piece, int i) { return 2 * UnitCount * Piece + UnitCount + i; }

double At(const TZtMatrix* M, int i, int j = 1) { return M->GetElement(i, j); }

// Initialises the unit generator and takes the first Newton step from the straight start.
std::unique_ptr<TSectionAreaGenerator> FirstStep(const std::function<void(TSectionAreaGenerator&)>& Targets) {
  auto Gen = MakeUnitGenerator(UnitCount);
  Targets(*Gen);
  EXPECT_FALSE(Gen->Generate(true));
  Gen->Iterate(TSectionAreaGenerator::StepTolerance);
  return Gen;
}

TEST(SectionAreaNewton, LayoutPlacesMultipliersAfterTheControlCoordinates) {
  auto Plain = MakeShipGenerator();
  Plain->Generate(true);
  const TSectionAreaLayout& L = Plain->Layout();
  EXPECT_EQ(75, Plain->ParamCount());
  EXPECT_EQ(75, Plain->SolutionVector()->M());
  EXPECT_EQ(49, L.FAftStartX);
  EXPECT_EQ(50, L.FAftStartY);
  EXPECT_EQ(52, L.FAftEndY);
  EXPECT_EQ(60, L.FBulbEndY);
  EXPECT_EQ(61, L.FAftStartTangentX);
  EXPECT_EQ(63, L.FAftStartTangentMagnitude);
  EXPECT_EQ(72, L.FFwdEndTangentMagnitude);
  EXPECT_EQ(75, L.FBulbStartTangentMagnitude);
  for (int Absent : {L.FIndexVolume, L.FIndexVolumeAft, L.FIndexVolumeFwd, L.FIndexLCB, L.FIndexThroughPointAftX,
                     L.FIndexThroughPointAftY, L.FIndexThroughPointFwdX, L.FIndexThroughPointFwdY, L.FIndexBulbVolume})
    EXPECT_EQ(-1, Absent);
  ASSERT_NE(nullptr, Plain->MatrixA());
  EXPECT_EQ(75, Plain->MatrixA()->M());

  // With every option (too many integral targets to iterate, but laid out all the same).
  auto All = MakeShipGenerator();
  All->SetBulbVolume(30);
  All->SetThroughPointFwd({80, 90, 0});
  All->SetThroughPointAft({20, 100, 0});
  All->SetLCB(48);
  All->SetVolumeFwd(3000);
  All->SetVolumeAft(3000);
  All->SetVolume(9000);
  EXPECT_TRUE(All->Generate(false));
  const TSectionAreaLayout& K = All->Layout();
  EXPECT_EQ(84, All->ParamCount());
  EXPECT_EQ(std::vector<int>({76, 77, 78, 79, 80, 81, 82, 83, 84}),
            std::vector<int>({K.FIndexVolume, K.FIndexVolumeAft, K.FIndexVolumeFwd, K.FIndexLCB,
                              K.FIndexThroughPointAftX, K.FIndexThroughPointAftY, K.FIndexThroughPointFwdX,
                              K.FIndexThroughPointFwdY, K.FIndexBulbVolume}));
}

TEST(SectionAreaNewton, StartValuesAreTheStraightLinesAndTheFixedMultipliers) {
  auto Gen = MakeUnitGenerator(UnitCount);
  Gen->SetCp(0.6);
  Gen->SetCpAft(0.55);
  Gen->SetThroughPointAft({2, 0.5, 0});
  Gen->SetBulbVolume(0.1);
  Gen->Generate(true);
  const TZtMatrix* X = Gen->SolutionVector();
  const TSectionAreaLayout& L = Gen->Layout();
  for (int Piece = 0; Piece < 3; ++Piece)
    for (int i = 1; i <= UnitCount; ++i) {
      EXPECT_NEAR(StartPoint(Piece, i).X, At(X, XAt(Piece, i)), 1e-15);
      EXPECT_NEAR(StartPoint(Piece, i).Y, At(X, YAt(Piece, i)), 1e-15);
    }
  const std::vector<int> Lengths = {L.FAftStartTangentMagnitude, L.FAftEndTangentMagnitude,
                                    L.FFwdStartTangentMagnitude, L.FFwdEndTangentMagnitude,
                                    L.FBulbStartTangentMagnitude};
  for (int p = L.FAftStartX; p <= L.FBulbStartTangentMagnitude; ++p) {
    const bool IsLength = std::find(Lengths.begin(), Lengths.end(), p) != Lengths.end();
    EXPECT_EQ(IsLength ? 0.0 : 1.0, At(X, p)) << p;
  }
  EXPECT_EQ(0.1, At(X, L.FIndexVolume));
  EXPECT_EQ(0.1, At(X, L.FIndexVolumeAft));
  EXPECT_EQ(1.0, At(X, L.FIndexThroughPointAftX));
  EXPECT_EQ(1.0, At(X, L.FIndexThroughPointAftY));
  EXPECT_EQ(1.0, At(X, L.FIndexBulbVolume));
  auto Lcb = MakeUnitGenerator(UnitCount);
  Lcb->SetLCB(5);
  Lcb->SetVolumeFwd(2);
  Lcb->Generate(true);
  EXPECT_EQ(0.01, At(Lcb->SolutionVector(), Lcb->Layout().FIndexLCB));
  EXPECT_EQ(0.1, At(Lcb->SolutionVector(), Lcb->Layout().FIndexVolumeFwd));
}

TEST(SectionAreaNewton, EndTangentFactorIsClampedToTheFittedRange) {
  const struct {
    double Fullness, Factor, Tolerance;
  } Cases[] = {
      {0.6, 0.62208, 1e-12}, {0.5, 0.291825, 1e-12}, {1.0, 16.8492, 1e-12},
      {0.48188, 0.2870, 1e-4}, {0.2, 0.2870, 1e-4}, {-3, 0.2870, 1e-4}, {1.2, 16.8492, 1e-12},
  };
  for (const auto& C : Cases) EXPECT_NEAR(C.Factor, EndTangentFactor(C.Fullness), C.Tolerance) << C.Fullness;
  EXPECT_EQ(EndTangentFactor(0.48188), EndTangentFactor(0.3));
  EXPECT_EQ(EndTangentFactor(1.0), EndTangentFactor(7.0));
  EXPECT_TRUE(std::isnan(EndTangentFactor(NaN)));
}

TEST(SectionAreaNewton, EndTangentsFollowTheFullnessOfRunAndEntrance) {
  // The straight start has fullness one half at both ends.
  auto Start = FirstStep([](TSectionAreaGenerator&) {});
  const TMVector Aft = Start->AftTangent(), Fwd = Start->FwdTangent();
  EXPECT_NEAR(0.291825 * 0.25, Aft.Y / Aft.X, 1e-12);
  EXPECT_GT(Aft.X, 0);
  EXPECT_NEAR(1.0, std::hypot(Aft.X, Aft.Y), 1e-15);
  EXPECT_NEAR(-0.291825 * 0.8 / 4, Fwd.Y / Fwd.X, 1e-12);
  EXPECT_LT(Fwd.X, 0);
  EXPECT_GT(Fwd.Y, 0);

  // A run of fullness 0.6 leaves the transom at 0.62208 times the slope of its chord (1 / 4).
  auto Gen = MakeUnitGenerator(UnitCount);
  Gen->SetCpAft(0.6);
  ASSERT_FALSE(Gen->Generate(false));
  for (int Step = 0; Step < 30 && !Gen->Iterate(1e-12); ++Step) {
  }
  ASSERT_NEAR(0.6, Gen->SectionAreaSummary().CpRun, 1e-9);
  Gen->Iterate(1e-12);
  EXPECT_NEAR(0.62208 * 0.25, Gen->AftTangent().Y / Gen->AftTangent().X, 1e-8);
}

TEST(SectionAreaNewton, BulbLeavesAlongTheEntrancesEndTangentReversed) {
  auto Gen = FirstStep([](TSectionAreaGenerator&) {});
  const TZtMatrix* X = Gen->SolutionVector();
  const TMVector T = Gen->FwdTangent();
  const TMVector Fwd{10, 0.2, 0};
  const TMVector Entrance{At(X, XAt(1, UnitCount - 1)) - Fwd.X, At(X, YAt(1, UnitCount - 1)) - Fwd.Y, 0};
  const TMVector Bulb{At(X, XAt(2, 2)) - Fwd.X, At(X, YAt(2, 2)) - Fwd.Y, 0};
  // Both neighbours lie on the tangent line through the forward end, on the sides their free
  // lengths say.
  const TSectionAreaLayout& L = Gen->Layout();
  const double mEntrance = At(X, L.FFwdEndTangentMagnitude), mBulb = At(X, L.FBulbStartTangentMagnitude);
  ExpectVector({mEntrance * T.X, mEntrance * T.Y, 0}, Entrance, 1e-12);
  ExpectVector({-mBulb * T.X, -mBulb * T.Y, 0}, Bulb, 1e-12);
  EXPECT_NEAR(0.0, Entrance.X * Bulb.Y - Entrance.Y * Bulb.X, 1e-12);
  // The Jacobian carries the reversed direction in the bulb's length row.
  const TZtMatrix* A = Gen->MatrixA();
  EXPECT_EQ(T.X, At(A, L.FBulbStartTangentMagnitude, L.FBulbStartTangentX));
  EXPECT_EQ(T.Y, At(A, L.FBulbStartTangentY, L.FBulbStartTangentMagnitude));
  EXPECT_EQ(-T.X, At(A, L.FFwdEndTangentMagnitude, L.FFwdEndTangentX));
}

TEST(SectionAreaNewton, EndPointAndTangentEntriesOfTheFirstStep) {
  const TUnitIntegrals I;
  auto Gen = FirstStep([](TSectionAreaGenerator&) {});
  const TSectionAreaLayout& L = Gen->Layout();
  const TZtMatrix* A = Gen->MatrixA();
  const TZtMatrix* F = Gen->Residual(); // negated, as solved
  ASSERT_EQ(6 * UnitCount + 27, Gen->ParamCount());
  const int n = UnitCount;
  // Fairness blocks.
  for (int Block = 0; Block < 6; ++Block)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        EXPECT_NEAR(At(I.N2.get(), i, j), At(A, Block * n + i, Block * n + j), 1e-13);
  // End points: unit entries both ways, and the straight start meets them.
  const struct {
    int Multiplier, Coordinate;
  } Ends[] = {{L.FAftStartX, XAt(0, 1)},     {L.FAftStartY, YAt(0, 1)},     {L.FAftEndX, XAt(0, n)},
              {L.FAftEndY, YAt(0, n)},       {L.FFwdStartX, XAt(1, 1)},     {L.FFwdStartY, YAt(1, 1)},
              {L.FFwdEndX, XAt(1, n)},       {L.FFwdEndY, YAt(1, n)},       {L.FBulbStartX, XAt(2, 1)},
              {L.FBulbStartY, YAt(2, 1)},    {L.FBulbEndX, XAt(2, n)},      {L.FBulbEndY, YAt(2, n)}};
  for (const auto& E : Ends) {
    EXPECT_EQ(1.0, At(A, E.Multiplier, E.Coordinate)) << E.Multiplier;
    EXPECT_EQ(1.0, At(A, E.Coordinate, E.Multiplier)) << E.Multiplier;
    EXPECT_NEAR(0.0, At(F, E.Multiplier), 1e-15) << E.Multiplier;
  }
  // Coordinate rows: the fairness gradient plus the multipliers (all 1 at the start).
  const auto RunX = StartColumn(0, false);
  auto Gradient = [&](int i) {
    double Sum = 0;
    for (int j = 1; j <= n; ++j) Sum += At(I.N2.get(), i, j) * At(RunX.get(), j);
    return Sum;
  };
  EXPECT_NEAR(-(Gradient(1) + 1), At(F, XAt(0, 1)), 1e-13);     // end multiplier
  EXPECT_NEAR(-(Gradient(2) + 1), At(F, XAt(0, 2)), 1e-13);     // tangent multiplier
  EXPECT_NEAR(-Gradient(3), At(F, XAt(0, 3)), 1e-13);           // interior: fairness only
  // Tangent rows at the start, all lengths 0: Q - E, and -(lx T.x + ly T.y) for the lengths.
  const TMVector T = Gen->AftTangent();
  EXPECT_NEAR(-0.8, At(F, L.FAftStartTangentX), 1e-15);
  EXPECT_NEAR(-0.2, At(F, L.FAftStartTangentY), 1e-15);
  EXPECT_NEAR(T.X + T.Y, At(F, L.FAftStartTangentMagnitude), 1e-15);
  EXPECT_NEAR(0.8, At(F, L.FAftEndTangentX), 1e-15);
  EXPECT_NEAR(0.2, At(F, L.FAftEndTangentY), 1e-15);
  EXPECT_NEAR(-1.0, At(F, L.FAftEndTangentMagnitude), 1e-15);
  // Tangent entries: unit couplings of the neighbour, -T on the length.
  EXPECT_EQ(1.0, At(A, XAt(0, 2), L.FAftStartTangentX));
  EXPECT_EQ(1.0, At(A, L.FAftStartTangentY, YAt(0, 2)));
  EXPECT_EQ(-T.X, At(A, L.FAftStartTangentMagnitude, L.FAftStartTangentX));
  EXPECT_EQ(-T.Y, At(A, L.FAftStartTangentY, L.FAftStartTangentMagnitude));
  EXPECT_EQ(1.0, At(A, L.FAftEndTangentMagnitude, L.FAftEndTangentX)); // along (-1, 0)
  EXPECT_EQ(0.0, At(A, L.FAftEndTangentMagnitude, L.FAftEndTangentY));
  EXPECT_EQ(1.0, At(A, XAt(0, n - 1), L.FAftEndTangentX));
  EXPECT_EQ(-1.0, At(A, L.FFwdStartTangentX, L.FFwdStartTangentMagnitude)); // along (1, 0)
  EXPECT_EQ(1.0, At(A, YAt(1, 2), L.FFwdStartTangentY));
  // No length has a diagonal entry, and the bulb's far end has no tangent.
  EXPECT_EQ(0.0, At(A, L.FAftStartTangentMagnitude, L.FAftStartTangentMagnitude));
  for (int p = L.FAftStartX; p <= L.FBulbStartTangentMagnitude; ++p) EXPECT_EQ(0.0, At(A, XAt(2, n - 1), p)) << p;
}

TEST(SectionAreaNewton, VolumeEntriesCarryLambdaTimesTheAreaMatrix) {
  const TUnitIntegrals I;
  const int n = UnitCount;
  // Cp 0.6 on the unit hull is a normalised volume of 6; the straight start holds
  // 2 (run) + 2 (middle body) + 2.4 (entrance) + 0.1 (bulb) = 6.5.
  auto Gen = FirstStep([](TSectionAreaGenerator& G) { G.SetCp(0.6); });
  const int Lambda = Gen->Layout().FIndexVolume;
  const TZtMatrix* A = Gen->MatrixA();
  EXPECT_NEAR(-0.5, At(Gen->Residual(), Lambda), 1e-13);
  for (int Piece = 0; Piece < 3; ++Piece) {
    const auto X = StartColumn(Piece, false);
    const auto Y = StartColumn(Piece, true);
    const bool Takes = Piece < 2; // the bulb takes no part
    for (int j = 1; j <= n; ++j) {
      double m = 0, o = 0;
      for (int i = 1; i <= n; ++i) {
        m += At(Y.get(), i) * At(I.NArea.get(), i, j);
        o += At(I.NArea.get(), j, i) * At(X.get(), i);
      }
      EXPECT_NEAR(Takes ? m / 2 : 0.0, At(A, Lambda, XAt(Piece, j)), 1e-13) << Piece << " " << j;
      EXPECT_NEAR(Takes ? m / 2 : 0.0, At(A, XAt(Piece, j), Lambda), 1e-13);
      EXPECT_NEAR(Takes ? o / 2 : 0.0, At(A, Lambda, YAt(Piece, j)), 1e-13);
      EXPECT_NEAR(Takes ? o / 2 : 0.0, At(A, YAt(Piece, j), Lambda), 1e-13);
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // lambda (0.1 at the start) times NArea: twice the exact second derivative.
        EXPECT_NEAR(Takes ? 0.1 * At(I.NArea.get(), j, i) : 0.0, At(A, XAt(Piece, i), YAt(Piece, j)), 1e-14);
        EXPECT_NEAR(Takes ? 0.1 * At(I.NArea.get(), i, j) : 0.0, At(A, YAt(Piece, i), XAt(Piece, j)), 1e-14);
      }
  }
  // No coupling between pieces.
  EXPECT_EQ(0.0, At(A, XAt(0, 3), YAt(1, 3)));

  // The part targets couple only their own piece; the bulb volume only the bulb.
  auto Parts = FirstStep([](TSectionAreaGenerator& G) {
    G.SetVolumeAft(2.2);
    G.SetBulbVolume(0.3);
  });
  const TSectionAreaLayout& L = Parts->Layout();
  EXPECT_NEAR(-(2 - 2.2), At(Parts->Residual(), L.FIndexVolumeAft), 1e-13);
  EXPECT_NEAR(-(0.1 - 0.3), At(Parts->Residual(), L.FIndexBulbVolume), 1e-13);
  EXPECT_NE(0.0, At(Parts->MatrixA(), XAt(0, 3), YAt(0, 4)));
  EXPECT_EQ(0.0, At(Parts->MatrixA(), XAt(1, 3), YAt(1, 4)));
  EXPECT_NEAR(1.0 * At(I.NArea.get(), 4, 3), At(Parts->MatrixA(), XAt(2, 3), YAt(2, 4)), 1e-14);
  EXPECT_EQ(0.0, At(Parts->MatrixA(), L.FIndexVolumeAft, XAt(1, 2)));
  auto Entrance = FirstStep([](TSectionAreaGenerator& G) { G.SetVolumeFwd(2.0); });
  EXPECT_NEAR(-(2.4 - 2.0), At(Entrance->Residual(), Entrance->Layout().FIndexVolumeFwd), 1e-13);
  EXPECT_EQ(0.0, At(Entrance->MatrixA(), XAt(0, 3), YAt(0, 4)));
  EXPECT_EQ(0.0, At(Entrance->MatrixA(), XAt(2, 3), YAt(2, 4)));
}

TEST(SectionAreaNewton, CentroidEntriesFollowTheirBrackets) {
  const TUnitIntegrals I;
  const int n = UnitCount;
  // The moments of the straight start by hand: run 16/3, middle body 10, entrance 18 2/15,
  // bulb 1 1/30; total 34.5 over the area 6.5.
  const double a = 6.5, M = 34.5, l = 0.01;
  auto Gen = FirstStep([](TSectionAreaGenerator& G) { G.SetLCB(5.2); });
  const int Lambda = Gen->Layout().FIndexLCB;
  const TZtMatrix* A = Gen->MatrixA();
  EXPECT_NEAR(-(M / a - 5.2), At(Gen->Residual(), Lambda), 1e-12);
  const TDerivativeCube& D = *I.Cube;
  const TZtMatrix& NA = *I.NArea;
  for (int Piece = 0; Piece < 2; ++Piece) {
    const auto X = StartColumn(Piece, false);
    const auto Y = StartColumn(Piece, true);
    std::vector<double> m(n + 1), o(n + 1);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        m[j] += At(Y.get(), i) * NA.GetElement(i, j);
        o[j] += NA.GetElement(j, i) * At(X.get(), i);
      }
    const auto p = D.Mvdv(*Y, *X), q = D.Mvdu(*Y, *X), H = D.Mvdvv(*Y, *X), K = D.Mvduv(*Y, *X);
    auto P = [&](int j) { return At(p.get(), j); };
    auto Q = [&](int j) { return At(q.get(), j); };
    for (int j = 1; j <= n; ++j) {
      const double Gx = (P(j) * a / 3 - m[j] * M / 2) / (a * a);
      const double Gy = (Q(j) * a / 3 - o[j] * M / 2) / (a * a);
      EXPECT_NEAR(Gx, At(A, Lambda, XAt(Piece, j)), 1e-12);
      EXPECT_NEAR(Gx, At(A, XAt(Piece, j), Lambda), 1e-12);
      EXPECT_NEAR(Gy, At(A, Lambda, YAt(Piece, j)), 1e-12);
      EXPECT_NEAR(Gy, At(A, YAt(Piece, j), Lambda), 1e-12);
    }
    const double f = l / (a * a * a);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        const double XX = H->GetElement(j, i) * a * a / 3 + m[j] * P(i) * a / 6 - m[i] * P(j) * a / 6 -
                          2 * m[j] * P(i) / 6 + 2 * m[i] * m[j] * M / 9;
        const double XY = K->GetElement(j, i) * a * a / 3 + o[j] * P(i) * a / 6 - NA.GetElement(j, i) * a * M / 2 -
                          m[i] * Q(j) * a / 6 - 2 * a * o[j] * P(i) / 6 + 2 * m[i] * o[j] * M / 4;
        const double YX = K->GetElement(i, j) * a * a / 3 + m[j] * Q(j) * a / 6 - NA.GetElement(i, j) * a * M / 2 -
                          o[i] * P(j) * a / 6 - 2 * a * m[j] * Q(i) / 6 + 2 * o[i] * m[j] * M / 4;
        EXPECT_NEAR(I.N2->GetElement(i, j) + f * XX, At(A, XAt(Piece, i), XAt(Piece, j)), 1e-12) << i << j;
        EXPECT_NEAR(f * XY, At(A, XAt(Piece, i), YAt(Piece, j)), 1e-12) << i << j;
        EXPECT_NEAR(f * YX, At(A, YAt(Piece, i), XAt(Piece, j)), 1e-12) << i << j;
        // Nothing on the (y, y) block, nothing for the bulb.
        EXPECT_NEAR(I.N2->GetElement(i, j), At(A, YAt(Piece, i), YAt(Piece, j)), 1e-13);
        EXPECT_NEAR(I.N2->GetElement(i, j), At(A, XAt(2, i), XAt(2, j)), 1e-13);
        EXPECT_EQ(0.0, At(A, XAt(2, i), YAt(2, j)));
      }
  }
  EXPECT_EQ(0.0, At(A, Lambda, XAt(2, 3)));
  // The third bracket pairs q_j with m_j: the blocks are not each other's transposes.
  EXPECT_GT(std::fabs(At(A, XAt(0, 2), YAt(0, 4)) - At(A, YAt(0, 4), XAt(0, 2))), 1e-9);
}

TEST(SectionAreaNewton, ThroughPointEntriesAreTheBasisValuesAtTheClosestPoint) {
  // (2, 0.5) lies on the straight run: the constraint holds at the start.
  auto Gen = FirstStep([](TSectionAreaGenerator& G) {
    G.SetThroughPointAft({2, 0.5, 0});
    G.SetThroughPointFwd({8, 0.7, 0});
  });
  const TSectionAreaLayout& L = Gen->Layout();
  const TZtMatrix* A = Gen->MatrixA();
  const TZtMatrix* F = Gen->Residual();
  EXPECT_NEAR(0.0, At(F, L.FIndexThroughPointAftX), 1e-6);
  EXPECT_NEAR(0.0, At(F, L.FIndexThroughPointAftY), 1e-6);
  // (8, 0.7) is 0.1 above the straight entrance (0.6 there): the closest point is the foot of
  // the perpendicular.
  const double Slope = -0.2, Foot = 8 + 0.1 * Slope / (1 + Slope * Slope);
  EXPECT_NEAR(-(Foot - 8), At(F, L.FIndexThroughPointFwdX), 1e-6);
  EXPECT_NEAR(-(0.6 + Slope * (Foot - 8) - 0.7), At(F, L.FIndexThroughPointFwdY), 1e-6);
  for (int Piece : {0, 1}) {
    const int LX = Piece == 0 ? L.FIndexThroughPointAftX : L.FIndexThroughPointFwdX;
    const int LY = Piece == 0 ? L.FIndexThroughPointAftY : L.FIndexThroughPointFwdY;
    double Sum = 0, Station = 0;
    for (int k = 1; k <= UnitCount; ++k) {
      const double b = At(A, LX, XAt(Piece, k));
      Sum += b;
      Station += b * StartPoint(Piece, k).X;
      EXPECT_EQ(b, At(A, XAt(Piece, k), LX));
      EXPECT_EQ(b, At(A, LY, YAt(Piece, k)));
      EXPECT_EQ(0.0, At(A, LX, YAt(Piece, k)));
    }
    EXPECT_NEAR(1.0, Sum, 1e-12);
    EXPECT_NEAR(Piece == 0 ? 2.0 : Foot, Station, 1e-6);
  }
  // A converged run passes through both points.
  auto Full = MakeShipGenerator();
  Full->SetThroughPointAft({20, 100, 0});
  Full->SetThroughPointFwd({80, 90, 0});
  ASSERT_FALSE(Full->Generate(false));
  EXPECT_NEAR(100, Full->Area(20), 0.05);
  EXPECT_NEAR(90, Full->Area(80), 0.05);
}

TEST(SectionAreaNewton, MultiplierRowsVanishOnceEndsAndTangentRaysAreMet) {
  auto Gen = MakeUnitGenerator(UnitCount);
  Gen->SetMaxIterations(60);
  ASSERT_FALSE(Gen->Generate(false));
  const TSectionAreaLayout& L = Gen->Layout();
  // After any step the end points hold, and so do the rays of the middle body, whose directions
  // are fixed; the rays at the transom and the forward end follow the fullness, so they hold
  // once the fullness has settled.
  bool Settled = false;
  for (int Step = 0; Step < 40 && !Settled; ++Step) Settled = Gen->Iterate(1e-13);
  ASSERT_TRUE(Settled);
  Gen->Iterate(1e-13);
  for (int p = L.FAftStartX; p <= L.FBulbStartTangentMagnitude; ++p) {
    if (p == L.FAftStartTangentMagnitude || p == L.FAftEndTangentMagnitude || p == L.FFwdStartTangentMagnitude ||
        p == L.FFwdEndTangentMagnitude || p == L.FBulbStartTangentMagnitude)
      continue; // length rows are conditions on the multipliers, not constraints
    EXPECT_NEAR(0.0, At(Gen->Residual(), p), 1e-10) << p;
  }
}

} // namespace
} // namespace hulvane
