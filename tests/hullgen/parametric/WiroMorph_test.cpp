// Merging a bulb's net into a hull surface: orientation, selections, knot matching and smoothing,
// each measured on nets whose geometry is known in closed form, and the whole merge measured on
// hulls with bulbs placed at their stems.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/ZtMaths.h"
#include "hullgen/parametric/BSPTree.h"
#include "hullgen/parametric/WiroBulb.h"
#include "hullgen/parametric/WiroMorph.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {
namespace wiro_morph_tests {

using PointFn = std::function<TMVector(int I, int J)>;

std::unique_ptr<TBSplineSurface> Net(int NumU, int NumV, const PointFn& F) {
  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  for (int I = 0; I < NumU; ++I)
    for (int J = 0; J < NumV; ++J) S->SetPoint(I, J, TRPoint(F(I, J)));
  S->CalcKnots();
  return S;
}

std::vector<TMVector> Points(const TMesh& S) {
  std::vector<TMVector> P;
  for (int I = 0; I < S.NumU(); ++I)
    for (int J = 0; J < S.NumV(); ++J) {
      const TRPoint& Q = S.PointAt(I, J);
      P.push_back({Q.X, Q.Y, Q.Z});
    }
  return P;
}

bool Same(const TMVector& A, const TMVector& B, double Tol) {
  return std::fabs(A.X - B.X) <= Tol && std::fabs(A.Y - B.Y) <= Tol && std::fabs(A.Z - B.Z) <= Tol;
}

TMVector Vec3(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

bool NetHolds(const TMesh& S, const TMVector& P, double Tol) {
  for (const TMVector& Q : Points(S))
    if (Same(P, Q, Tol)) return true;
  return false;
}

void ExpectSameNet(const TBSplineSurface& A, const TBSplineSurface& B) {
  ASSERT_EQ(A.NumU(), B.NumU());
  ASSERT_EQ(A.NumV(), B.NumV());
  EXPECT_EQ(A.KnotsU(), B.KnotsU());
  EXPECT_EQ(A.KnotsV(), B.KnotsV());
  for (int I = 0; I < A.NumU(); ++I)
    for (int J = 0; J < A.NumV(); ++J) {
      const TRPoint &P = A.PointAt(I, J), &Q = B.PointAt(I, J);
      EXPECT_EQ(P.X, Q.X);
      EXPECT_EQ(P.Y, Q.Y);
      EXPECT_EQ(P.Z, Q.Z);
      EXPECT_EQ(P.R, Q.R);
    }
}

// A half hull whose U runs from the stem aft (row 0 is the stem at X = StemX + Rake Z) and whose
// V runs from the keel on the centre plane up to the deck, so that its faces look outboard. The
// breadth falls off towards the stem.
std::unique_ptr<TBSplineSurface> Hull(double Length, double HalfBeam, double Depth, double Rake, int NumU = 9) {
  const int NumV = 6;
  const double Ys[NumV] = {0, 0.7, 1, 1, 1, 1};
  const double Zs[NumV] = {0, 0, 0.25, 0.5, 0.75, 1};
  return Net(NumU, NumV, [=](int I, int J) {
    const double Frac = double(I) / (NumU - 1); // 0 at the stem, 1 at the stern
    const double Z = Depth * Zs[J];
    const double Stem = Length + Rake * Z;
    const double X = (1 - Frac) * Stem;
    const double Breadth = HalfBeam * (1 - (1 - Frac) * (1 - Frac));
    return TMVector{X, Breadth * Ys[J], Z};
  });
}

TEST(WiroMorph, DirectionSignAndChordRatio) {
  struct Case {
    TMVector A, B;
    int Sign;
  } Signs[] = {{{1, 0, 0}, {1, 0, 0}, 1},     {{1, 0, 0}, {0, 3, 0}, 1}, // 90 degrees counts as along
               {{1, 0, 0}, {-1, 0.1, 0}, -1}, {{0, 0, 2}, {0, 1, -1.5}, -1},
               {{1, 1, 0}, {1, -0.9, 0}, 1}};
  for (const Case& C : Signs) EXPECT_EQ(DirectionSign(C.A, C.B), C.Sign);
  struct Ratio {
    TMVector A, B, C;
    double Expected;
  } Ratios[] = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.5},
                {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, 0.75},
                {{0, 0, 0}, {0, 0, 0}, {0, 5, 0}, 0},
                {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0.5}}; // all coincident: the middle
  for (const Ratio& R : Ratios) EXPECT_DOUBLE_EQ(ChordRatio(R.A, R.B, R.C), R.Expected);
}

TEST(WiroMorph, SelectionExtentSpansTheSelectedPointsOrIsMinusOne) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int, int>> Selected;
    TSelectionBox Expected;
  } Cases[] = {{"nothing", {}, {-1, -1, -1, -1}},
               {"one point", {{2, 3}}, {2, 2, 3, 3}},
               {"a scatter", {{4, 0}, {1, 5}, {3, 2}}, {1, 4, 0, 5}},
               {"corners", {{0, 0}, {4, 6}}, {0, 4, 0, 6}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = Net(5, 7, [](int I, int J) { return TMVector{double(I), double(J), 0}; });
    for (auto [I, J] : C.Selected) S->GetPoint(I, J)->Selected = true;
    const TSelectionBox B = SelectionExtent(*S);
    EXPECT_EQ(B.MinU, C.Expected.MinU);
    EXPECT_EQ(B.MaxU, C.Expected.MaxU);
    EXPECT_EQ(B.MinV, C.Expected.MinV);
    EXPECT_EQ(B.MaxV, C.Expected.MaxV);
    EXPECT_EQ(B.Empty(), C.Selected.empty());
  }
}

TEST(WiroMorph, ALocalNetIsTurnedToRunLikeTheMainNet) {
  // The local net, built to run like the main one, is handed over reversed or swapped; orienting
  // it must give back exactly the net it was built as.
  auto Main = Hull(50, 5, 8, 0.3);
  const PointFn Bulb = [](int I, int J) {
    return TMVector{52 - 3.0 * I + 0.2 * J, 0.4 * J + 0.1 * I, 1.0 + 0.8 * J};
  };
  struct Case {
    const char* Name;
    std::function<void(TMesh&)> Scramble;
  } Cases[] = {{"as built", [](TMesh&) {}},
               {"U reversed", [](TMesh& L) { L.FlipU(); }},
               {"V reversed", [](TMesh& L) { L.FlipV(); }},
               {"both reversed", [](TMesh& L) { L.FlipU(); L.FlipV(); }},
               {"U along the main V", [](TMesh& L) { L.FlipUV(); }},
               {"swapped and reversed", [](TMesh& L) { L.FlipUV(); L.FlipU(); }}};
  const auto Reference = Net(4, 6, Bulb);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto L = Net(4, 6, Bulb);
    C.Scramble(*L);
    OrientLocalSurface(*Main, *L);
    ASSERT_EQ(L->NumU(), 4);
    ASSERT_EQ(L->NumV(), 6);
    const auto P = Points(*L), Q = Points(*Reference);
    for (size_t K = 0; K < P.size(); ++K) EXPECT_TRUE(Same(P[K], Q[K], 0)) << K;
  }
}

TEST(WiroMorph, SectionCurvatureIsTheTurnAcrossTheNetSignedByTheNormal) {
  // A cylinder of radius 3 about the X axis, its sections polygons of 12 sides: every inner point
  // turns by 30 degrees across V and not at all across U.
  const double Turn = 2 * Pi / 12;
  auto Cylinder = Net(5, 7, [=](int I, int J) {
    return TMVector{2.0 * I, 3 * std::cos(Turn * J), 3 * std::sin(Turn * J)};
  });
  auto Flat = Net(5, 7, [](int I, int J) { return TMVector{1.5 * I, 0.5 * J * J, 0}; });
  for (int I = 1; I < 4; ++I)
    for (int J = 1; J < 6; ++J) {
      EXPECT_NEAR(std::fabs(SectionCurvature(*Cylinder, ttV, I, J)), 2 * std::sin(Turn / 2), 1e-12);
      EXPECT_NEAR(SectionCurvature(*Cylinder, ttU, I, J), 0, 1e-12);
      EXPECT_NEAR(SectionCurvature(*Flat, ttU, I, J), 0, 1e-12);
      EXPECT_NEAR(SectionCurvature(*Flat, ttV, I, J), 0, 1e-12);
    }
  // Reversing the net's V turns its normal round, and with it the sign.
  const double Before = SectionCurvature(*Cylinder, ttV, 2, 3);
  Cylinder->FlipU();
  EXPECT_NEAR(SectionCurvature(*Cylinder, ttV, 2, 3), -Before, 1e-12);
}

TEST(WiroMorph, OnlyAPointStandingOutOfItsNeighboursIsSmoothed) {
  struct Case {
    const char* Name;
    int I, J;
    double Lift;
    bool Moves;
  } Cases[] = {{"a spike in the middle", 3, 3, 1.0, true},
               {"a dent near a corner", 1, 1, -0.8, true},
               {"a spike on the edge row", 0, 3, 1.0, false}, // edge points are never smoothed
               {"no spike at all", 3, 3, 0.0, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A gently curved plate (Z = 0.01 X^2), one point lifted off it.
    auto Plate = Net(7, 7, [&](int I, int J) {
      const double X = I, Y = J;
      return TMVector{X, Y, 0.01 * X * X + (I == C.I && J == C.J ? C.Lift : 0)};
    });
    const bool Needs = C.I > 0 && C.J > 0 && NeedsSmoothing(*Plate, C.I, C.J);
    EXPECT_EQ(Needs, C.Moves);
    const auto Before = Points(*Plate);
    SmoothNetPoint(*Plate, C.I, C.J);
    const auto After = Points(*Plate);
    for (size_t K = 0; K < After.size(); ++K)
      if (int(K) != C.I * 7 + C.J) {
        EXPECT_TRUE(Same(After[K], Before[K], 0)) << K;
      }
    const TRPoint& P = *Plate->GetPoint(C.I, C.J);
    if (C.Moves) {
      // Back close to the plate and its place in the grid: the cubics through the neighbours
      // follow the parabola, evaluated where the lifted point stood between them.
      EXPECT_LT(std::fabs(P.Z - 0.01 * C.I * C.I), 0.01 * std::fabs(C.Lift));
      EXPECT_NEAR(P.X, C.I, 0.05);
      EXPECT_NEAR(P.Y, C.J, 0.05);
    } else {
      EXPECT_TRUE(Same(After[C.I * 7 + C.J], Before[C.I * 7 + C.J], 0));
    }
  }
}

TEST(WiroMorph, TheEdgeScansKeepTwoRowsClearOfEveryNetEdge) {
  // A rough plate, every point a bump against its neighbours, and a spike at (3, 8).
  const int NU = 12, NV = 13;
  auto Rough = [&] {
    return Net(NU, NV, [&](int I, int J) {
      const double Noise = std::sin(12.9898 * I + 78.233 * J) * 0.6;
      return TMVector{double(I), double(J), Noise + (I == 3 && J == 8 ? 4.0 : 0)};
    });
  };
  struct Case {
    const char* Name;
    std::function<bool(int, int)> Selected;
    std::function<bool(int, int)> MayMove; // besides (3, 8)
    bool SomeMove;
  } Cases[] = {
      {"nothing selected", [](int, int) { return false; }, [](int, int) { return false; }, false},
      {"everything selected", [](int, int) { return true; }, [](int, int) { return false; }, false},
      {"rows 1 and NumU - 2", [&](int I, int) { return I == 1 || I == NU - 2; }, [](int, int) { return false; }, false},
      {"columns 1 and NumV - 3", [&](int, int J) { return J == 1 || J == NV - 3; }, [](int, int) { return false; },
       false},
      {"rows 2 and NumU - 4", [&](int I, int) { return I == 2 || I == NU - 4; },
       [&](int I, int) { return I == 2 || I == NU - 4; }, true},
      {"a block inside", [&](int I, int J) { return I >= 4 && I <= 7 && J >= 3 && J <= 9; },
       [&](int I, int J) { return I >= 4 && I <= 7 && J >= 3 && J <= 9; }, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto M = Rough();
    for (int I = 0; I < NU; ++I)
      for (int J = 0; J < NV; ++J) M->GetPoint(I, J)->Selected = C.Selected(I, J);
    const auto Before = Points(*M);
    SmoothSelectionEdges(*M, TSelectionBox{0, NU - 1, 0, NV - 1});
    const auto After = Points(*M);
    // The fixed point is tried whatever the selection.
    EXPECT_NEAR(M->GetPoint(3, 8)->Z, Before[3 * NV + 8].Z - 4.0, 1.5);
    int Moved = 0;
    for (int I = 0; I < NU; ++I)
      for (int J = 0; J < NV; ++J) {
        if (I == 3 && J == 8) continue;
        const bool Changed = !Same(After[I * NV + J], Before[I * NV + J], 0);
        Moved += Changed;
        if (Changed) {
          EXPECT_TRUE(C.MayMove(I, J)) << I << "," << J;
          EXPECT_TRUE((1 < I && I < NU - 3) || (1 < J && J < NV - 3)) << I << "," << J;
        }
      }
    EXPECT_EQ(Moved > 0, C.SomeMove);
  }
}

TEST(WiroMorph, MatchingKnotsAddMainRowsUntilTheLocalPartFitsAndKeepTheShape) {
  struct Case {
    const char* Name;
    TTType Direction;
    int LocalRows; // rows of the local box in the direction
    int Inserted;
  } Cases[] = {{"U: four local rows on two main rows", ttU, 4, 2},
               {"U: as many rows", ttU, 2, 0},
               {"V: five local columns on two", ttV, 5, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto M = Net(7, 7, [](int I, int J) { return TMVector{4.0 * I, 3.0 * J + 0.1 * I * I, 0.2 * J * J}; });
    const auto Original = M->Copy();
    // The local rows, at uneven spacing, lie across main rows 2 and 3 (columns in V).
    const int NL = C.LocalRows;
    auto L = Net(C.Direction == ttU ? NL : 3, C.Direction == ttU ? 3 : NL, [&](int I, int J) {
      const int Along = C.Direction == ttU ? I : J, Across = C.Direction == ttU ? J : I;
      const double T = NL > 1 ? std::pow(double(Along) / (NL - 1), 1.3) : 0;
      const double A = 4.0 * (2 + T), B = 3.0 * (2 + Across);
      return C.Direction == ttU ? TMVector{A, B + 0.5, 1} : TMVector{B + 0.5, A, 1};
    });
    const TSelectionBox MainBox{2, 3, 2, 3};
    const TSelectionBox LocalBox{0, L->NumU() - 1, 0, L->NumV() - 1};
    const std::vector<double> KnotsBefore = C.Direction == ttU ? M->KnotsU() : M->KnotsV();
    ASSERT_TRUE(InsertMatchingKnots(*M, MainBox, *L, C.Direction, LocalBox));
    const int Count = C.Direction == ttU ? M->NumU() : M->NumV();
    EXPECT_EQ(Count, 7 + C.Inserted);
    const std::vector<double> KnotsAfter = C.Direction == ttU ? M->KnotsU() : M->KnotsV();
    // The new knots: each inside the knot span around the box, with at most four decimals.
    std::vector<double> New;
    size_t K = 0;
    for (double Knot : KnotsAfter) {
      if (K < KnotsBefore.size() && KnotsBefore[K] == Knot)
        ++K;
      else
        New.push_back(Knot);
    }
    ASSERT_EQ(int(New.size()), C.Inserted);
    const int Order = C.Direction == ttU ? M->OrderU() : M->OrderV();
    for (double Knot : New) {
      EXPECT_GE(Knot, KnotsBefore[MainBox.MinU + 1]);
      EXPECT_LE(Knot, KnotsBefore[MainBox.MaxU + Order]);
      EXPECT_NEAR(Knot * 1e4, std::round(Knot * 1e4), 1e-2) << Knot;
    }
    // Knot insertion keeps the surface where it was.
    M->CalcKnots();
    for (int A = 0; A <= 10; ++A)
      for (int B = 0; B <= 10; ++B) {
        const double U = Original->MinU() + Original->dU() * A / 10, V = Original->MinV() + Original->dV() * B / 10;
        EXPECT_TRUE(Same(M->Fuv(U, V), Original->Fuv(U, V), 1e-9));
      }
  }
}

struct HullCase {
  const char* Name;
  double Length, HalfBeam, Depth, Rake;
  int NumU;
};

const HullCase Hulls[] = {{"upright stem", 60, 6, 9, 0, 9},
                          {"raked stem, finer net", 110, 9, 12, 0.25, 14},
                          {"short deep hull", 40, 5, 8, 0.1, 8}};

TEST(WiroMorph, ABulbMergedIntoAHullStandsOutAheadOfTheStemAndLeavesTheRestAlone) {
  for (const HullCase& C : Hulls) {
    SCOPED_TRACE(C.Name);
    auto Main = Hull(C.Length, C.HalfBeam, C.Depth, C.Rake, C.NumU);
    TWiroBulb Bulb(Main.get());
    Bulb.HullSurfaceUpdate();
    ASSERT_GT(Bulb.X(), C.Length);
    TBSplineSurface& Local = Bulb.Surface();
    Local.CalcKnots();
    const auto MainBefore = Main->Copy();
    const auto LocalBefore = Local.Copy();

    const auto Merged = MergeLocalSurface(*Main, Local);
    ASSERT_TRUE(Merged);
    ExpectSameNet(*Main, *MainBefore);
    ExpectSameNet(Local, *LocalBefore);
    for (int I = 0; I < Merged->NumU(); ++I)
      for (int J = 0; J < Merged->NumV(); ++J) EXPECT_EQ(Merged->PointAt(I, J).R, 1);

    // Rows were added to take the bulb.
    EXPECT_GT(Merged->NumU() * Merged->NumV(), Main->NumU() * Main->NumV());
    // The bulb's nose stands ahead of the stem in the merged net; the control points of the bulb
    // that lie ahead of the stem (outside the hull whatever its shape) are in the merged net.
    const double Nose = Bulb.X() + Bulb.BulbLength();
    double MaxX = -1e300;
    for (const TMVector& P : Points(*Merged)) MaxX = std::max(MaxX, P.X);
    EXPECT_NEAR(MaxX, Nose, 1e-9);
    int Ahead = 0, Found = 0;
    for (const TMVector& P : Points(Local))
      if (P.X > C.Length + C.Rake * P.Z + 0.01 && P.Y > 0) {
        ++Ahead;
        Found += NetHolds(*Merged, P, 1e-9);
      }
    EXPECT_GT(Ahead, 4);
    EXPECT_GE(Found, Ahead - 2) << Found << " of " << Ahead; // a point on the pasted edge may be smoothed

    // Far aft of the bulb's tail the hull is what it was: the same surface at the same parameters
    // (knot insertion keeps the parameterisation), and the stern row's control points.
    Merged->CalcKnots();
    MainBefore->CalcKnots();
    for (int A = 0; A <= 5; ++A)
      for (int B = 0; B <= 10; ++B) {
        const double U = MainBefore->MaxU() - 0.3 * MainBefore->dU() * A / 5;
        const double V = MainBefore->MinV() + MainBefore->dV() * B / 10;
        const TMVector Was = MainBefore->Fuv(U, V);
        ASSERT_LT(Was.X, Bulb.X() - Bulb.TailLength());
        EXPECT_TRUE(Same(Merged->Fuv(U, V), Was, 1e-9)) << U << " " << V;
      }
    const TMVector SternKeel = Vec3(MainBefore->PointAt(MainBefore->NumU() - 1, 0));
    const TMVector SternDeck = Vec3(MainBefore->PointAt(MainBefore->NumU() - 1, MainBefore->NumV() - 1));
    EXPECT_TRUE(Same(Vec3(Merged->PointAt(Merged->NumU() - 1, 0)), SternKeel, 1e-12));
    EXPECT_TRUE(Same(Vec3(Merged->PointAt(Merged->NumU() - 1, Merged->NumV() - 1)), SternDeck, 1e-12));
  }
}

TEST(WiroMorph, NothingToPasteGivesTheMainSurfaceBackUnchanged) {
  auto Main = Hull(60, 6, 9, 0);
  struct Case {
    const char* Name;
    TMVector Offset;
    double Scale;
  } Cases[] = {{"bulb far off the hull", {500, 300, 0}, 1},
               {"bulb wholly inside the hull", {-30, 3, 3}, 0.1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Local = Net(6, 7, [&](int I, int J) {
      return TMVector{C.Offset.X + C.Scale * 3 * I, C.Offset.Y + C.Scale * std::sin(J * 0.5),
                      C.Offset.Z + C.Scale * J};
    });
    const auto LocalBefore = Local->Copy();
    const auto Merged = MergeLocalSurface(*Main, *Local);
    ExpectSameNet(*Merged, *Main);
    ExpectSameNet(*Local, *LocalBefore);
  }
}

} // namespace wiro_morph_tests
} // namespace hulvane
