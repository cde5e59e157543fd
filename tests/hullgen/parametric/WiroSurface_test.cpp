// The surface through constraint-driven curves: rows, panels, tangent control curves and the net,
// measured against the curves themselves (the net's kept rows, the mirrored control points, the
// distance from sampled curve points to the surface's edges) and the text block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hullgen/parametric/WiroSurface.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolylineList.h"
#include "ParametricTestNodes.h"

namespace hulvane {
namespace wiro_surface_tests {

using testing::NameManager;

// A section at station X: N points from the keel up the side, the breadth scaled by B.
std::unique_ptr<TWiroCurve> Section(const std::string& Name, double X, double B = 1, int N = 5) {
  auto C = std::make_unique<TWiroCurve>();
  C->SetName(Name);
  for (int I = 0; I < N; ++I) {
    const double A = 1.5 * I / (N - 1);
    C->Add(X, B * std::sin(A) * (1 + 0.1 * X), 1 - std::cos(A) + 0.05 * X);
  }
  return C;
}

void ExpectRowIs(TBSplineSurface& S, int Row, const TWiroCurve& C, int M, const char* What) {
  for (int J = 0; J < M; ++J) {
    const TRPoint& P = *S.GetPoint(Row, J);
    const TRPoint& Q = *C.GetPoint(J);
    EXPECT_EQ(P.X, Q.X) << What << " row " << Row << " point " << J;
    EXPECT_EQ(P.Y, Q.Y) << What << " row " << Row << " point " << J;
    EXPECT_EQ(P.Z, Q.Z) << What << " row " << Row << " point " << J;
  }
}

// The largest distance from points sampled along the curve to a dense sampling of the surface's
// edge at U (the curve's own parameters are not used).
double DistanceToEdge(TBSplineSurface& S, double U, TWiroCurve& C) {
  std::vector<TMVector> Edge;
  for (int K = 0; K <= 4000; ++K) Edge.push_back(S.Fuv(U, S.MinV() + S.dV() * K / 4000));
  double Worst = 0;
  TBSpline& B = C.BSpline();
  for (int K = 0; K <= 50; ++K) {
    const auto P = B.Ft(B.MinT() + (B.MaxT() - B.MinT()) * K / 50);
    double Best = 1e300;
    for (const TMVector& E : Edge) Best = std::min(Best, std::hypot(E.X - P->X, E.Y - P->Y, E.Z - P->Z));
    Worst = std::max(Worst, Best);
  }
  return Worst;
}

TEST(WiroSurface, TwoCurvesGiveOnePanelAndTheirControlPolygonsExactly) {
  for (const double B : {1.0, 2.5}) {
    auto A = Section("A", 0, B), C = Section("C", 4, 1);
    TWiroSurface S;
    S.Curves().Add(A.get());
    S.Curves().Add(C.get());
    S.Update();
    ASSERT_EQ(S.Panels().Count(), 1);
    ASSERT_EQ(S.Surface().NumU(), 2);
    ASSERT_EQ(S.Surface().NumV(), 5);
    EXPECT_EQ(S.Surface().OrderU(), 2);
    EXPECT_EQ(S.Surface().OrderV(), 4);
    // Larger X first.
    ExpectRowIs(S.Surface(), 0, *C, 5, "two curves");
    ExpectRowIs(S.Surface(), 1, *A, 5, "two curves");
    // The surface passes through both curves.
    EXPECT_LT(DistanceToEdge(S.Surface(), S.Surface().MinU(), *C), 1e-3);
    EXPECT_LT(DistanceToEdge(S.Surface(), S.Surface().MaxU(), *A), 1e-3);
  }
}

TEST(WiroSurface, PanelBreakSplitsAndStaysInTheNetWhileEndFlagsDoNothing) {
  auto A = Section("A", 0), M = Section("M", 2, 1.3), C = Section("C", 4);
  M->SetSurfaceOperation(soPanelBreak);
  TWiroSurface S;
  for (TWiroCurve* K : {A.get(), M.get(), C.get()}) S.Curves().Add(K);
  S.Update();
  EXPECT_EQ(S.Panels().Count(), 2);
  EXPECT_EQ(S.Surface().OrderU(), 3);
  ExpectRowIs(S.Surface(), 1, *M, 5, "break");
  EXPECT_LT(DistanceToEdge(S.Surface(), S.Surface().MinU(), *C), 1e-3);
  EXPECT_LT(DistanceToEdge(S.Surface(), S.Surface().MaxU(), *A), 1e-3);

  // A break flag on the first or last curve: one panel, the middle row placed on the blend.
  M->SetSurfaceOperation(soControl);
  for (TWiroCurve* End : {A.get(), C.get()}) {
    A->SetSurfaceOperation(soControl);
    C->SetSurfaceOperation(soControl);
    End->SetSurfaceOperation(soPanelBreak);
    S.Update();
    EXPECT_EQ(S.Panels().Count(), 1) << End->Name();
    EXPECT_EQ(S.Panels().GetPanel(0)->Count(), 3) << End->Name();
  }
}

TEST(WiroSurface, DifferentPointCountsUseTheSmallest) {
  auto A = Section("A", 0, 1, 7), C = Section("C", 4, 1, 4), D = Section("D", 6, 1, 6);
  TWiroSurface S;
  for (TWiroCurve* K : {A.get(), C.get(), D.get()}) S.Curves().Add(K);
  EXPECT_EQ(S.MinimumPointCount(), 4);
  S.Update();
  EXPECT_EQ(S.Surface().NumV(), 4);
  EXPECT_EQ(S.Surface().NumU(), 3);
  ExpectRowIs(S.Surface(), 0, *D, 4, "first four points");
  ExpectRowIs(S.Surface(), 2, *A, 4, "first four points");
  TWiroSurface Empty;
  EXPECT_EQ(Empty.MinimumPointCount(), 0);
  Empty.Update();
  EXPECT_EQ(Empty.Surface().Count(), 0);
}

TEST(WiroSurface, CurveOrderDoesNotMatter) {
  auto A = Section("A", 0), B = Section("B", 1.5, 1.2), C = Section("C", 3, 0.9), D = Section("D", 5);
  std::vector<std::vector<TMVector>> Nets;
  for (const auto& Order : {std::vector<TWiroCurve*>{A.get(), B.get(), C.get(), D.get()},
                            std::vector<TWiroCurve*>{C.get(), A.get(), D.get(), B.get()}}) {
    TWiroSurface S;
    for (TWiroCurve* K : Order) S.Curves().Add(K);
    S.Update();
    EXPECT_EQ(S.Surface().OrderU(), 4);
    std::vector<TMVector> Net;
    for (int I = 0; I < S.Surface().NumU(); ++I)
      for (int J = 0; J < S.Surface().NumV(); ++J) Net.push_back(S.Surface().VectorAt(I, J));
    Nets.push_back(Net);
  }
  ASSERT_EQ(Nets[0].size(), Nets[1].size());
  for (size_t I = 0; I < Nets[0].size(); ++I) {
    EXPECT_EQ(Nets[0][I].X, Nets[1][I].X) << I;
    EXPECT_EQ(Nets[0][I].Y, Nets[1][I].Y) << I;
    EXPECT_EQ(Nets[0][I].Z, Nets[1][I].Z) << I;
  }
}

// Makes T depend directly on the curve (a reference owned by T).
std::unique_ptr<TNodeReference> DependOn(TWiroCurve& T, TWiroCurve& On) {
  auto R = std::make_unique<TNodeReference>(&T);
  R->SetNode(&On);
  return R;
}

void ExpectMirror(const TWiroCurve& Control, const TWiroCurve& T, const TWiroCurve& N) {
  ASSERT_EQ(Control.Count(), T.Count());
  for (int I = 0; I < T.Count(); ++I) {
    EXPECT_NEAR(Control.GetPoint(I)->X, 2 * T.GetPoint(I)->X - N.GetPoint(I)->X, 1e-12) << I;
    EXPECT_NEAR(Control.GetPoint(I)->Y, 2 * T.GetPoint(I)->Y - N.GetPoint(I)->Y, 1e-12) << I;
    EXPECT_NEAR(Control.GetPoint(I)->Z, 2 * T.GetPoint(I)->Z - N.GetPoint(I)->Z, 1e-12) << I;
  }
}

TEST(WiroSurface, ThreeRowTangentGetsOneControlAgainstTheNearerEndOnTheFarSide) {
  // The middle curve nearer the end at X = 0 (A) and, in the second case, nearer the end at X = 4.
  struct Case {
    double TX;
    bool NearA;
  } Cases[] = {{1.0, true}, {3.2, false}};
  for (const Case& K : Cases) {
    auto A = Section("A", 0), T = Section("T", K.TX, 1.1), C = Section("C", 4);
    T->SetSurfaceOperation(soTangent);
    auto R1 = DependOn(*T, *A), R2 = DependOn(*T, *C);
    TWiroSurface S;
    for (TWiroCurve* X : {A.get(), T.get(), C.get()}) S.Curves().Add(X);
    S.Update();
    ASSERT_EQ(S.GeneratedCurves().Count(), 1);
    TWiroCurves& Rows = S.Panels().Curves();
    ASSERT_EQ(Rows.Count(), 4);
    EXPECT_EQ(S.Panels().GetPanel(0)->Count(), 4);
    auto* Control = static_cast<TWSTangentControlCurve*>(S.GeneratedCurves().GetCurve(0));
    TWiroCurve* Nearer = K.NearA ? A.get() : C.get();
    EXPECT_EQ(Control->VectorCurve(), Nearer);
    EXPECT_EQ(Control->BaseCurve(), T.get());
    EXPECT_EQ(Control->Name(), "Tangent to T");
    EXPECT_EQ(Control->SurfaceOperation(), soControl);
    ExpectMirror(*Control, *T, *Nearer);
    // On the far side of T from the nearer end.
    const int IT = Rows.IndexOf(T.get()), IC = Rows.IndexOf(Control), IN = Rows.IndexOf(Nearer);
    EXPECT_EQ(std::abs(IC - IT), 1);
    EXPECT_EQ((IC - IT) * (IN - IT) < 0, true);
    // Generating again frees the previous control curve and makes one new one.
    T->Invalidate(false);
    S.Update();
    EXPECT_EQ(S.GeneratedCurves().Count(), 1);
    EXPECT_EQ(S.Panels().Curves().Count(), 4);
  }
}

TEST(WiroSurface, TangentNextToTheFirstKeepsItsRowAndBlendsTheRest) {
  // Rows sort by decreasing X: First = F (X 6), T (X 5, depends on F), X (X 3), Last = L (X 0).
  auto F = Section("F", 6), T = Section("T", 5, 1.05), X = Section("X", 3, 1.2), L = Section("L", 0);
  T->SetSurfaceOperation(soTangent);
  auto R = DependOn(*T, *F);
  TWiroSurface S;
  for (TWiroCurve* K : {L.get(), X.get(), T.get(), F.get()}) S.Curves().Add(K);
  S.Update();
  TWiroCurves& Rows = S.Panels().Curves();
  ASSERT_EQ(Rows.Count(), 5);
  auto* Control = static_cast<TWSTangentControlCurve*>(S.GeneratedCurves().GetCurve(0));
  EXPECT_EQ(Rows.GetCurve(0), F.get());
  EXPECT_EQ(Rows.GetCurve(1), T.get());
  EXPECT_EQ(Rows.GetCurve(2), Control);
  EXPECT_EQ(Rows.GetCurve(3), X.get());
  EXPECT_EQ(Rows.GetCurve(4), L.get());
  ExpectMirror(*Control, *T, *F);
  TBSplineSurface& N = S.Surface();
  ExpectRowIs(N, 0, *F, 5, "first");
  ExpectRowIs(N, 1, *T, 5, "tangent row exact");
  ExpectRowIs(N, 4, *L, 5, "last");
  // Rows 2 and 3 lie on the order-3 blend through T, control, X and L at chord fractions 1/3, 2/3.
  for (int J = 0; J < 5; ++J) {
    TBSpline Blend(3);
    for (TWiroCurve* K : {T.get(), static_cast<TWiroCurve*>(Control), X.get(), L.get()}) Blend.AddPoint(K->GetPoint(J));
    Blend.CalcKnot();
    // Independent chord-length parameter: dense samples of the blend.
    std::vector<TMVector> P;
    for (int K = 0; K <= 20000; ++K) {
      const auto Q = Blend.Ft(Blend.MinT() + (Blend.MaxT() - Blend.MinT()) * K / 20000);
      P.push_back({Q->X, Q->Y, Q->Z});
    }
    double Total = 0;
    std::vector<double> S2{0};
    for (size_t K = 1; K < P.size(); ++K) S2.push_back(Total += std::hypot(P[K].X - P[K - 1].X, P[K].Y - P[K - 1].Y, P[K].Z - P[K - 1].Z));
    for (int D = 1; D <= 2; ++D) {
      const TMVector Net = N.VectorAt(1 + D, J);
      // The net point lies on the blend near the chord fraction D / 3 (the digitised polyline is
      // a little shorter than the curve).
      double Best = 1e300;
      size_t At = 0;
      for (size_t K = 0; K < P.size(); ++K) {
        const double Dist = std::hypot(P[K].X - Net.X, P[K].Y - Net.Y, P[K].Z - Net.Z);
        if (Dist < Best) Best = Dist, At = K;
      }
      EXPECT_LT(Best, 2e-3) << "point " << J << " row " << 1 + D;
      EXPECT_NEAR(S2[At] / Total, D / 3.0, 0.02) << "point " << J << " row " << 1 + D;
    }
  }
}

TEST(WiroSurface, TextBlockRoundTripAndUnresolvedCurvesNamedAndKept) {
  auto A = Section("Aft", 0), C = Section("Fwd", 4);
  NameManager Manager;
  Manager.Nodes = {A.get(), C.get()};
  std::istringstream In("Name=Hull surface\nNumCurves=3\nFwd\nMissing one\nAft\n");
  TWiroSurface S;
  S.SetManager(&Manager);
  S.ReadDataFromFile(In);
  EXPECT_EQ(S.Name(), "Hull surface");
  ASSERT_EQ(S.Curves().Count(), 3);
  std::vector<std::string> Lines;
  GlobalConsole().SetWritelnProc([&](const std::string& L) { Lines.push_back(L); });
  S.Update();
  GlobalConsole().SetWritelnProc(nullptr);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_NE(Lines[0].find("Missing one"), std::string::npos);
  EXPECT_EQ(S.Surface().NumU(), 2);
  std::ostringstream Out;
  S.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "Name=Hull surface\nNumCurves=3\nFwd\nMissing one\nAft\n");

  struct Bad {
    const char* Text;
    const char* Needle;
  } Cases[] = {{"Name=x\nNumCurves=two\n", "NumCurves"}, {"Name=x\nNumCurves=-1\n", "NumCurves"},
               {"Name=x\nNumCurves=3\nA\n", "Missing curve name 2 of 3"}};
  for (const Bad& K : Cases) {
    TWiroSurface R;
    std::istringstream F(K.Text);
    try {
      R.ReadDataFromFile(F);
      ADD_FAILURE() << "no error for " << K.Text;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(K.Needle), std::string::npos) << E.what();
    }
  }
}

TEST(WiroSurface, DeletedDefinitionCurveLeavesTheSurface) {
  auto A = Section("A", 0), B = Section("B", 2), C = Section("C", 4);
  TWiroSurface S;
  for (TWiroCurve* K : {A.get(), B.get(), C.get()}) S.Curves().Add(K);
  S.Update();
  EXPECT_EQ(S.Surface().NumU(), 3);
  B.reset();
  EXPECT_EQ(S.Curves().Count(), 2);
  EXPECT_FALSE(S.Updated());
  S.Update();
  EXPECT_EQ(S.Surface().NumU(), 2);
}

} // namespace wiro_surface_tests
} // namespace hulvane

namespace hulvane {
namespace wiro_surface_tests {

TEST(WiroSurface, DownwardCurvesAreTurnedAndTheSurfaceEndsUpdated) {
  // The rows sort with every curve running upwards; turning a definition curve during the
  // generation must not leave the surface invalid or its net half built.
  auto A = Section("A", 0), C = Section("C", 4);
  C->ReversePointOrder();
  TWiroSurface S;
  S.Curves().Add(A.get());
  S.Curves().Add(C.get());
  S.Update();
  EXPECT_TRUE(S.Updated());
  EXPECT_LT(C->GetPoint(0)->Z, C->GetPoint(4)->Z);
  ExpectRowIs(S.Surface(), 0, *C, 5, "turned");
  ExpectRowIs(S.Surface(), 1, *A, 5, "turned");
}

} // namespace wiro_surface_tests
} // namespace hulvane
