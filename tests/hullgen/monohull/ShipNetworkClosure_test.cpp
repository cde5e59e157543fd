// The hull tests' ship network is a closed network: every curve that is tied to another starts,
// ends or crosses on a point that other curve really passes through, and the tying curve passes
// through it too. Measured with a closest-point search of the test's own on each host's B-spline,
// and through a lofting, whose waterlines must run unbroken from the stern to the stem where the
// network's curves cross their plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "foundation/Console.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "kernel/BSpline.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

double Distance(const TMVector& A, const TMVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y, A.Z - B.Z); }

TMVector At(TBSpline& ACurve, double AT) {
  const std::unique_ptr<TRPoint> P = ACurve.Ft(AT);
  return {P->X, P->Y, P->Z};
}

// The distance from the point to the curve: the nearest of 4000 samples, then the root of
// (C(t) - P) . C'(t) between its neighbours by bisection (an end when the distance still falls
// towards it).
double DistanceToCurve(TBSpline& ACurve, const TMVector& APoint) {
  const double T0 = ACurve.MinT(), T1 = ACurve.MaxT();
  constexpr int N = 4000;
  int Best = 0;
  double BestD = std::numeric_limits<double>::max();
  for (int I = 0; I <= N; ++I) {
    const double D = Distance(At(ACurve, T0 + (T1 - T0) * I / N), APoint);
    if (D < BestD) {
      BestD = D;
      Best = I;
    }
  }
  const auto Slope = [&](double T) {
    const TCurveDerivatives D = ACurve.Derivatives(T);
    return (D.Q.X - APoint.X) * D.Qd.X + (D.Q.Y - APoint.Y) * D.Qd.Y + (D.Q.Z - APoint.Z) * D.Qd.Z;
  };
  double Lo = T0 + (T1 - T0) * std::max(0, Best - 1) / N;
  double Hi = T0 + (T1 - T0) * std::min(N, Best + 1) / N;
  if (Slope(Lo) > 0) return std::min(BestD, Distance(At(ACurve, Lo), APoint));
  if (Slope(Hi) < 0) return std::min(BestD, Distance(At(ACurve, Hi), APoint));
  for (int I = 0; I < 200 && Hi - Lo > 1e-15 * (T1 - T0); ++I) {
    const double Mid = 0.5 * (Lo + Hi);
    (Slope(Mid) > 0 ? Hi : Lo) = Mid;
  }
  return std::min(BestD, Distance(At(ACurve, 0.5 * (Lo + Hi)), APoint));
}

struct ShipVariant {
  const char* Name;
  std::function<std::unique_ptr<ShipNetwork>()> Make;
};

// The networks the hull tests share, as they build them.
std::vector<ShipVariant> ShipVariants() {
  return {
      {"two midship sections", [] { return std::make_unique<ShipNetwork>(); }},
      {"one midship section", [] { return std::make_unique<ShipNetwork>(false, ShipPlainStem(45)); }},
      {"one midship section, bulbous stem", [] { return std::make_unique<ShipNetwork>(false, ShipBulbousStem(45)); }},
  };
}

struct TieDistances {
  int Ties = 0;
  double Host = 0; // the worst distance of a tie from its host
  double Own = 0;  // the worst distance of a tie from the curve it ties
  std::string Where;
};

TieDistances MeasureTies(ShipNetwork& AShip) {
  TieDistances Result;
  for (int I = 0; I < AShip.Nodes.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(AShip.Nodes.GetNode(I));
    if (Curve == nullptr) continue;
    for (int J = 0; J < Curve->Count(); ++J) {
      auto* Tie = dynamic_cast<TCNCurveReferencePoint*>(Curve->GetPoint(J));
      if (Tie == nullptr || Tie->ReferencedCurve() == nullptr) continue;
      ++Result.Ties;
      const TMVector P = Tie->Position();
      const double Host = DistanceToCurve(Tie->ReferencedCurve()->BSpline().BSpline(), P);
      const double Own = DistanceToCurve(Curve->BSpline().BSpline(), P);
      if (Host > Result.Host)
        Result.Where = Curve->Name() + " point " + std::to_string(J) + " on " + Tie->ReferencedCurve()->Name();
      Result.Host = std::max(Result.Host, Host);
      Result.Own = std::max(Result.Own, Own);
    }
  }
  return Result;
}

TEST(ShipNetworkClosure, EveryTieLiesOnItsHostAndOnTheCurveItTies) {
  for (const ShipVariant& V : ShipVariants()) {
    SCOPED_TRACE(V.Name);
    std::unique_ptr<ShipNetwork> Ship = V.Make();
    const TieDistances D = MeasureTies(*Ship);
    EXPECT_LE(D.Host, 1e-9) << D.Where;
    EXPECT_LE(D.Own, 1e-9);
    // Every curve but the first midship section is tied at least once.
    EXPECT_GE(D.Ties, Ship->Nodes.Count() - 1);
  }
  // The flats on the midship sections' control points, which the sections only pass near: the
  // same measure finds them off their hosts.
  ShipNetwork Open(true, ShipPlainStem(50), ShipFlatsOnControlPoints);
  const TieDistances D = MeasureTies(Open);
  EXPECT_GT(D.Host, 0.1);
  EXPECT_NE(std::string::npos, D.Where.find("Flat")) << D.Where;
  EXPECT_LE(D.Own, 1e-9);
}

struct QuietConsole {
  TConsoleProcedure Previous;
  QuietConsole() : Previous(GlobalConsole->WritelnProc()) { GlobalConsole->SetWritelnProc([](const std::string&) {}); }
  ~QuietConsole() { GlobalConsole->SetWritelnProc(Previous); }
};

// Where the network's curves cross the waterplane Z = AZ.
std::vector<TMVector> NetworkCrossings(ShipNetwork& AShip, double AZ) {
  std::vector<TMVector> Result;
  const TMPlane Plane{{0, 0, 1}, AZ};
  for (int I = 0; I < AShip.Nodes.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(AShip.Nodes.GetNode(I));
    if (auto Crossings = BSplinePlaneIntersections(Plane, Curve->BSpline().BSpline()))
      for (int J = 0; J < Crossings->Count(); ++J) {
        const TRPoint& P = *Crossings->GetPoint(J);
        Result.push_back({P.X, P.Y, P.Z});
      }
  }
  return Result;
}

// A lofting over the ship at sections every 5 from X 10, waterlines and buttocks every 0.5.
TCNLofting* ShipLofting(ShipNetwork& AShip) {
  TCNLofting* Loft = AShip.Manager.Add<TCNLofting>("Lines");
  for (int I = 0; I < AShip.Nodes.Count(); ++I) Loft->Curves().Add(AShip.Nodes.GetNode(I)->Name());
  Loft->SectionIntersects().Add(10, 85, 5);
  Loft->WaterlineIntersects().Add(0.5, 5.5, 0.5);
  Loft->ButtockIntersects().Add(0.5, 4.5, 0.5);
  return Loft;
}

// How far the lofted sections in the midship sections' planes stray from those sections.
double MidshipSectionDeviation(ShipNetwork& AShip, TCNLofting& ALoft) {
  double Worst = 0;
  for (TCNCurve* Midship : {AShip.MidshipAft, AShip.MidshipForward}) {
    const double X = Midship->GetPoint(0)->Position().X;
    TCNLoftCurves& Sections = ALoft.SectionCurves();
    int Found = 0;
    for (int I = 0; I < Sections.Count(); ++I) {
      TCNLoftCurve& Line = *Sections.GetCurve(I);
      if (std::fabs(Line.LoftPlane().Offset - X) > 1e-9) continue;
      ++Found;
      for (int S = 0; S < Line.Count(); ++S) {
        TBSpline& C = Line.GetSegment(S)->Curve();
        for (int K = 0; K <= 50; ++K)
          Worst = std::max(Worst, DistanceToCurve(Midship->BSpline().BSpline(),
                                                  At(C, C.MinT() + (C.MaxT() - C.MinT()) * K / 50)));
      }
    }
    EXPECT_EQ(1, Found) << "lofted sections at X " << X;
  }
  return Worst;
}

// A lofting over the ship at sections every 5, waterlines and buttocks every 0.5: each waterline,
// down to Z 0.5 just above the flat bottom, runs from the stern to the stem through every crossing
// of the network's curves with its plane, as one line; the sections lofted in the midship
// sections' planes lie on them.
TEST(ShipNetworkClosure, ALoftingKeepsItsWaterlinesWholeAndItsMidshipSectionsOnTheNetwork) {
  for (const ShipVariant& V : ShipVariants()) {
    SCOPED_TRACE(V.Name);
    QuietConsole Quiet;
    std::unique_ptr<ShipNetwork> Ship = V.Make();
    TCNLofting* Loft = ShipLofting(*Ship);
    for (int K = 1; K <= 11; ++K) {
      const double Z = 0.5 * K;
      SCOPED_TRACE("waterline Z " + std::to_string(Z));
      std::vector<TCNLoftCurve*> Lines;
      TCNLoftCurves& Waterlines = Loft->WaterlineCurves();
      for (int I = 0; I < Waterlines.Count(); ++I)
        if (std::fabs(Waterlines.GetCurve(I)->LoftPlane().Offset - Z) < 1e-9) Lines.push_back(Waterlines.GetCurve(I));
      ASSERT_EQ(1u, Lines.size());
      TCNLoftCurve& Line = *Lines.front();
      ASSERT_GT(Line.Count(), 0);
      // The crossings on the hull's side of the centreline, and the line's own samples.
      std::vector<TMVector> Crossings = NetworkCrossings(*Ship, Z);
      ASSERT_GE(Crossings.size(), 3u);
      double MinX = std::numeric_limits<double>::max(), MaxX = -MinX;
      for (const TMVector& C : Crossings) {
        MinX = std::min(MinX, C.X);
        MaxX = std::max(MaxX, C.X);
      }
      // Every crossing lies on the line.
      for (const TMVector& C : Crossings) {
        double Nearest = std::numeric_limits<double>::max();
        for (int S = 0; S < Line.Count(); ++S)
          Nearest = std::min(Nearest, DistanceToCurve(Line.GetSegment(S)->Curve(), C));
        EXPECT_LE(Nearest, 1e-3) << "crossing (" << C.X << ", " << C.Y << ", " << C.Z << ")";
      }
      // One run from the aftmost crossing to the foremost, its segments joined end to end.
      EXPECT_NEAR(MinX, Line.Size().MinX, 1e-3);
      EXPECT_NEAR(MaxX, Line.Size().MaxX, 1e-3);
      for (int S = 1; S < Line.Count(); ++S) {
        TBSpline& A = Line.GetSegment(S - 1)->Curve();
        TBSpline& B = Line.GetSegment(S)->Curve();
        const double Gap = std::min({Distance(At(A, A.MaxT()), At(B, B.MinT())), Distance(At(A, A.MaxT()), At(B, B.MaxT())),
                                     Distance(At(A, A.MinT()), At(B, B.MinT())), Distance(At(A, A.MinT()), At(B, B.MaxT()))});
        EXPECT_LE(Gap, 1e-6) << "segments " << S - 1 << " and " << S;
      }
    }
    // The lofted sections in the midship sections' planes run along them, as closely as a line
    // lofted through the crossings follows the curve between them.
    EXPECT_LE(MidshipSectionDeviation(*Ship, *Loft), 0.01);
  }
  // With the flats on the midship sections' control points the lofted sections there bend out
  // to the flats' ends, beside the sections.
  QuietConsole Quiet;
  ShipNetwork Open(true, ShipPlainStem(50), ShipFlatsOnControlPoints);
  EXPECT_GT(MidshipSectionDeviation(Open, *ShipLofting(Open)), 0.1);
}

} // namespace
