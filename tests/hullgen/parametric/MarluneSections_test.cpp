// Sections and the transom of the yacht-hull generator: areas below the waterline measured by a
// clip and shoelace of our own on the same polygon and on the finely sampled curve, the solved
// sections against their targets, the aft section's points against the flare geometry, and the
// transom's diagonal points against the plane they are meant to lie on.
#include <gtest/gtest.h>

#include <cmath>

#include "MarluneFixtures.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/parametric/Marlune.h"
#include "kernel/BSpline.h"

namespace hulvane {
namespace {

using namespace marlune_testing;

// The closed full section of the curve's 20-segment polygon, measured here.
double PolygonAreaBelow(const TBSpline& ACurve, double Level) {
  std::unique_ptr<TPolyline> Half = ACurve.ResultLine();
  std::vector<TYZ> Full;
  for (int I = Half->Count() - 1; I >= 1; --I)
    Full.push_back({Half->GetPoint(I)->Y, Half->GetPoint(I)->Z});
  for (int I = 0; I < Half->Count(); ++I)
    Full.push_back({-Half->GetPoint(I)->Y, Half->GetPoint(I)->Z});
  return ShoelaceArea(ClipBelow(Full, Level));
}

// The half-breadth at which the finely sampled curve crosses Z = Level (the first crossing).
double CrossingY(TBSpline& ACurve, double Level) {
  const std::vector<TMVector> S = SampleCurve(ACurve, 4000);
  for (size_t I = 1; I < S.size(); ++I)
    if ((S[I - 1].Z - Level) * (S[I].Z - Level) <= 0 && S[I].Z != S[I - 1].Z)
      return S[I - 1].Y + (S[I].Y - S[I - 1].Y) * (Level - S[I - 1].Z) / (S[I].Z - S[I - 1].Z);
  return std::nan("");
}

// A section of the default hull standing on its own diagonals.
template <class TKind>
std::unique_ptr<TKind> StandingSection(int Index, double Tc, double SectionTc, double Waterline, double Deck,
                                       double Freeboard) {
  auto S = std::make_unique<TKind>(Index);
  S->SetLoa(12);
  S->SetLwl(10);
  S->SetFwdOverhang(0.9);
  S->CreateDiagonals(3.17, Tc);
  S->SetSectionTc(SectionTc);
  S->SetSectionWaterline(Waterline);
  S->SetSectionDeck(Deck);
  S->SetSectionFreeboard(Freeboard);
  return S;
}

TEST(MarluneSection, AreaBelowTheWaterlineOfBothSides) {
  const struct {
    const char* Name;
    int Index;
    double Tc, SectionTc, Offset3, Waterline;
  } Cases[] = {{"midships", 10, 0.57, 0.0, 1.7, 1.58},
               {"aft", 4, 0.57, 0.24, 1.6, 1.39},
               {"deep", 8, 0.9, 0.05, 1.9, 1.5},
               {"forward", 17, 0.57, 0.22, 1.0, 0.69}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = StandingSection<TSection>(C.Index, C.Tc, C.SectionTc, C.Waterline, 1.6, C.Tc + 1.35);
    S->SetDiagonal3Offset(C.Offset3);
    S->Update();
    EXPECT_NEAR(S->CalculatedArea(), PolygonAreaBelow(S->Curve(), C.Tc), 1e-9);
    EXPECT_NEAR(S->CalculatedArea(), SectionAreaBelow(S->Curve(), C.Tc), 0.01 * S->CalculatedArea());
    EXPECT_NEAR(S->CalculatedCX(), S->CalculatedArea() / (2 * C.Waterline * (C.Tc - C.SectionTc)), 1e-12);
    EXPECT_NEAR(S->CalculatedTc(), std::min(C.SectionTc, S->Curve().ResultLine()->Size().MinZ), 1e-9);
    // The six control points: keel on the centre plane, the keel flat, the diagonals, the sheer.
    const TBSpline& K = S->Curve();
    ASSERT_EQ(K.Count(), 6);
    const double X = 1.1 + C.Index * 0.5;
    for (int I = 0; I < 6; ++I)
      EXPECT_NEAR(K.GetPoint(I)->X, X, 1e-12);
    EXPECT_EQ(K.GetPoint(0)->Y, 0);
    EXPECT_EQ(K.GetPoint(0)->Z, C.SectionTc);
    EXPECT_NEAR(K.GetPoint(1)->Y, std::tan(10 * std::numbers::pi / 180) * (C.Tc - C.SectionTc), 1e-7);
    EXPECT_EQ(K.GetPoint(1)->Z, C.SectionTc);
    EXPECT_EQ(K.GetPoint(5)->Y, 1.6);
    EXPECT_EQ(K.GetPoint(5)->Z, C.Tc + 1.35);
    EXPECT_NEAR(K.GetPoint(4)->Y, C.Offset3 * std::sin(std::atan(2.0)), 1e-12);
  }
}

TEST(MarluneSection, NoDepthOrBreadthGivesNoCoefficient) {
  // At the ends of the waterline the keel is on the waterline and the breadth is zero.
  auto S = StandingSection<TSection>(20, 0.57, 0.57, 0, 0.4, 2.04);
  S->SetDiagonal3Offset(0.3);
  S->Update();
  EXPECT_EQ(S->CalculatedCX(), 0);
  auto T = StandingSection<TSection>(19, 0.57, 0.34, 0, 0.6, 2.0);
  T->SetDiagonal3Offset(0.6);
  T->Update();
  EXPECT_EQ(T->CalculatedCX(), 0);
  EXPECT_GT(T->CalculatedArea(), 0);
}

TEST(MarluneApSection, TakesItsShapeFromTheFlare) {
  for (double Flare : {0.0, 10.0, 25.0}) {
    SCOPED_TRACE(Flare);
    auto S = StandingSection<TApSection>(0, 0.57, 0.57, 0, 1.12, 1.87);
    S->SetFlareAngle(Flare);
    S->Update();
    const TMVector D1 = S->Diagonal1()->GetPosition(0);
    const TMVector D2 = S->Diagonal2()->GetPosition(0);
    const TMVector D3 = S->Diagonal3()->GetPosition(0);
    // The first diagonal's point is on the centre plane at the waterline, the second's on the
    // waterline.
    EXPECT_EQ(D1.Y, 0);
    EXPECT_NEAR(D1.Z, 0.57, 1e-12);
    EXPECT_NEAR(D2.Z, 0.57, 1e-12);
    // The third lies on the flare line below the sheer point.
    const double F = Flare * std::numbers::pi / 180;
    const double DY = 1.12 - D3.Y, DZ = 1.87 - D3.Z;
    EXPECT_NEAR(DY * std::cos(F) - DZ * std::sin(F), 0, 1e-9);
    if (Flare == 0) {
      EXPECT_NEAR(D3.Y, 1.12, 1e-12);
    }
  }
}

TEST(MarluneMidSection, MeetsItsAreaAndTheWaterlineBreadth) {
  for (double Cm : {0.7, 0.752, 0.8}) {
    SCOPED_TRACE(Cm);
    auto S = StandingSection<TMidSection>(10, 0.57, 0, 1.58, 1.6, 1.92);
    const double Target = 2 * 1.58 * 0.57 * Cm;
    S->SetSectionArea(Target);
    S->Update();
    EXPECT_NEAR(S->CalculatedArea(), Target, 2e-4);
    EXPECT_NEAR(PolygonAreaBelow(S->Curve(), 0.57), Target, 2e-4);
    EXPECT_NEAR(S->CalculatedBwl() / 2, 1.58, 2e-4);
    // The curve itself is a little fuller than its polygon.
    EXPECT_NEAR(CrossingY(S->Curve(), 0.57), 1.58, 0.02);
    EXPECT_NEAR(SectionAreaBelow(S->Curve(), 0.57), Target, 0.01 * Target);
    // The first diagonal's point never lies below the keel.
    EXPECT_GE(S->Diagonal1()->GetPosition(10).Z, -1e-12);
  }
}

TEST(MarluneQuarterSection, AreaOutOfReachBecomesTheAreaReached) {
  auto S = StandingSection<TQuarterSection>(5, 0.57, 0.17, 1.46, 1.56, 1.89);
  S->SetDiagonal3Offset(1.7);
  S->SetSectionArea(10);
  S->Update();
  EXPECT_EQ(S->SectionArea(), S->CalculatedArea());
  EXPECT_LT(S->SectionArea(), 10);
  EXPECT_NEAR(S->CalculatedArea(), PolygonAreaBelow(S->Curve(), 0.57), 1e-9);
  // The third diagonal's offset was pinned as a defining point.
  EXPECT_GE(S->Diagonal3()->IndexOfStation(5), 0);
  EXPECT_EQ(S->Diagonal3Offset(), 1.7);

  // A reachable area is met.
  auto R = StandingSection<TQuarterSection>(5, 0.57, 0.17, 1.46, 1.56, 1.89);
  R->SetDiagonal3Offset(1.7);
  R->SetSectionArea(0.85);
  R->Update();
  EXPECT_NEAR(R->SectionArea(), 0.85, 2e-4);
  EXPECT_NEAR(PolygonAreaBelow(R->Curve(), 0.57), 0.85, 2e-4);
}

TEST(MarluneQuarterSection, OutOfReachLeavesTheSectionAtTheBetterEnd) {
  for (double Target : {0.0, 10.0}) {
    SCOPED_TRACE(Target);
    auto S = StandingSection<TQuarterSection>(5, 0.57, 0.17, 1.46, 1.56, 1.89);
    S->SetDiagonal3Offset(1.7);
    S->SetSectionArea(Target);
    S->Update();
    // Each bracket end built on a section of its own.
    double Best = 0, BestArea = 0, BestError = 1e9;
    for (bool Waterline : {true, false}) {
      auto E = StandingSection<TQuarterSection>(5, 0.57, 0.17, 1.46, 1.56, 1.89);
      E->SetDiagonal3Offset(1.7);
      const double Offset = Waterline ? E->Diagonal2WaterlineOffset() : E->Diagonal2BottomOffset();
      E->SetDiagonal2Offset(Offset);
      E->BuildSection();
      if (std::fabs(E->CalculatedArea() - Target) < BestError) {
        BestError = std::fabs(E->CalculatedArea() - Target);
        Best = Offset;
        BestArea = E->CalculatedArea();
      }
    }
    EXPECT_NEAR(S->Diagonal2Offset(), Best, 1e-12);
    EXPECT_NEAR(S->CalculatedArea(), BestArea, 1e-12);
    EXPECT_EQ(S->SectionArea(), S->CalculatedArea());
  }
}

TEST(MarluneQuarterSection, ProgressTextsNameTheQuarter) {
  const struct {
    int Index;
    const char* Text;
  } Cases[] = {{5, "Updating Aft Quarter Section"}, {15, "Updating Forward Quarter Section"}, {7, nullptr}};
  for (const auto& C : Cases) {
    auto S = StandingSection<TQuarterSection>(C.Index, 0.57, 0.15, 1.2, 1.4, 1.9);
    S->SetDiagonal3Offset(1.4);
    S->SetSectionArea(0.6);
    std::vector<std::string> Texts;
    S->SetOnMessage([&](const std::string& T) { Texts.push_back(T); });
    S->Update();
    if (C.Text)
      EXPECT_EQ(Texts, std::vector<std::string>{C.Text});
    else
      EXPECT_TRUE(Texts.empty());
  }
}

TEST(MarluneTransom, DiagonalPointsLieOnTheTransomAboveItsBottom) {
  const struct {
    const char* Name;
    double TransomAngle, BTransom;
  } Cases[] = {{"defaults", 30, 2}, {"upright", 5, 2.2}, {"raked", 40, 1.8}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    M.SetTransomAngle(C.TransomAngle);
    M.SetBTransom(C.BTransom);
    M.Update();
    const TTransom& T = M.Transom();
    const TMPlane Plane = T.Plane();
    const double Bottom = M.Tc() + M.Profile().TransomHeight();
    for (int I : {3, 4}) {
      const TRPoint* P = T.Curve().GetPoint(I);
      EXPECT_GE(P->Z, Bottom - 1e-12);
      EXPECT_GE(P->Y, 0);
      // Not moved to the bottom: then it is where the extrapolated diagonal meets the plane.
      if (P->Z > Bottom) {
        EXPECT_NEAR(Plane.Normal.X * P->X + Plane.Normal.Y * P->Y + Plane.Normal.Z * P->Z, Plane.Offset, 1e-9);
      }
    }
    // The bottom triple point and the corner at the sheer.
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(T.Curve().GetPoint(I)->X, 0);
      EXPECT_EQ(T.Curve().GetPoint(I)->Z, Bottom);
    }
    EXPECT_NEAR(T.Curve().GetPoint(5)->Y, M.BTransom() / 2, 1e-12);
    EXPECT_NEAR(T.Curve().GetPoint(5)->Z, M.Tc() + M.FreeAft(), 1e-12);
  }
}

TEST(MarluneTransom, FailedIntersectionGivesTheOrigin) {
  // Diagonals without a fitted curve stand at (StationX, 0, 0): a straight line along X that a
  // plane across X never meets as a parabola.
  TDiagonal D2(0, 1.0), D3(0, 1.1);
  for (TDiagonal* D : {&D2, &D3}) {
    D->SetLoa(12);
    D->SetLwl(10);
    D->SetFwdOverhang(0.9);
  }
  TTransom T;
  T.SetTc(0.57);
  T.SetTransomHeight(0.2);
  T.SetFreeAft(1.3);
  T.SetBTransom(2);
  T.SetTransomAngle(30);
  T.SetDiagonal2(&D2);
  T.SetDiagonal3(&D3);
  const TMVector P = T.DiagonalIntersection(D2);
  EXPECT_EQ(P.X, 0);
  EXPECT_EQ(P.Y, 0);
  EXPECT_EQ(P.Z, 0);
  T.Update();
  EXPECT_EQ(T.Curve().GetPoint(3)->Z, 0);
  EXPECT_EQ(T.Curve().GetPoint(4)->Z, 0);
  // A transom without diagonals is refused with a message rather than read through nothing.
  TTransom Bare;
  EXPECT_THROW(Bare.Update(), Exception);
}

} // namespace
} // namespace hulvane
