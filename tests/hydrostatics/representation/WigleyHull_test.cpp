// The same parabolic hull given as sections, as a closed triangle mesh and as a B-spline surface
// must float alike, and as the closed form says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "foundation/ValueLists.h"
#include "hydrostatics/BalanceReference.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/representation/HullFixtures.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"

namespace hulvane {
namespace {

using testing::TWigley;

struct TResults {
  double Volume, LCB, KB, BMt, WpArea, Cb;
};

TResults Evaluate(THullRepresentation& Rep, double Draught) {
  Rep.SetDraught(Draught);
  const THydrostaticsSummary& H = Rep.Hydrostatics();
  return {H.Volume, H.X, H.Z, H.BMT, H.WpArea, H.Cb};
}

void ExpectWithin(const TResults& R, const TResults& Expected, double Fraction, const char* What) {
  EXPECT_NEAR(R.Volume, Expected.Volume, Fraction * Expected.Volume) << What;
  EXPECT_NEAR(R.LCB, Expected.LCB, Fraction * Expected.LCB) << What;
  EXPECT_NEAR(R.KB, Expected.KB, Fraction * Expected.KB) << What;
  EXPECT_NEAR(R.BMt, Expected.BMt, Fraction * Expected.BMt) << What;
  EXPECT_NEAR(R.WpArea, Expected.WpArea, Fraction * Expected.WpArea) << What;
}

TEST(WigleyHull, SectionsMeshAndSurfaceAgreeWithTheClosedForm) {
  const TWigley H;
  const TResults Exact{H.Volume(), H.LCB(), H.KB(), H.BMt(), H.WaterplaneArea(), 4.0 / 9.0};

  auto Sections = testing::WigleySections(H, 20, 30);
  TPolylistRepresentation BySections(Sections.get());
  const TResults S = Evaluate(BySections, H.T);

  auto Faces = testing::WigleyMesh(H, 60, 30);
  TPolygonRepresentation ByMesh(Faces.get());
  const TResults M = Evaluate(ByMesh, H.T);

  auto Surface = testing::WigleySurface(H);
  TSurfaceRepresentation BySurface(Surface.get());
  const TResults F = Evaluate(BySurface, H.T);

  ExpectWithin(S, Exact, 0.005, "sections");
  ExpectWithin(M, Exact, 0.005, "mesh");
  ExpectWithin(F, Exact, 0.005, "surface");
  ExpectWithin(M, S, 0.005, "mesh against sections");
  ExpectWithin(F, S, 0.005, "surface against sections");
  for (const TResults* R : {&S, &M, &F}) EXPECT_NEAR(R->Cb, Exact.Cb, 0.005 * Exact.Cb);

  // One-sided representations report the full breadth of the body they stand for.
  EXPECT_NEAR(BySections.Hydrostatics().BMax, H.B, 1e-9);
  EXPECT_NEAR(BySurface.Hydrostatics().BMax, H.B, 1e-6);
  EXPECT_NEAR(ByMesh.Hydrostatics().BMax, H.B, 1e-6);
}

TEST(WigleyHull, ZeroAreaEndSectionsGiveFiniteCentres) {
  // The end stations of the section set have no width at all.
  const TWigley H;
  auto Sections = testing::WigleySections(H, 4, 6);
  TPolylistRepresentation Rep(Sections.get());
  for (double Draught : {0.0, 0.01, H.T, 2 * H.Depth()}) {
    Rep.SetDraught(Draught);
    const THydrostaticsSummary& R = Rep.Hydrostatics();
    for (double V : {R.Volume, R.X, R.Y, R.Z, R.WpArea, R.BMT, R.Lcf}) EXPECT_TRUE(std::isfinite(V)) << Draught;
  }
  TPolylineList Flat;
  Flat.Add(testing::WigleySections(H, 1, 3)->Remove(0)); // a single section without width
  TPolylistRepresentation FlatRep(&Flat);
  const TAreaSummary A = FlatRep.SurfaceArea();
  for (double V : {A.Area, A.X, A.Y, A.Z}) EXPECT_TRUE(std::isfinite(V));
  const TVolumeSummary V = FlatRep.Volume();
  for (double C : {V.Volume, V.X, V.Y, V.Z}) EXPECT_TRUE(std::isfinite(C));
}

// The immersed part of the exact hull below a plane (N . P <= Offset), by the midpoint rule over
// X and Z with the breadth at each point cut by the plane exactly: a reference for any attitude.
struct TImmersed {
  double Volume = 0;
  TMVector B;
};

TImmersed ImmersedWigley(const TWigley& H, const TMPlane& Plane) {
  const int NX = 800, NZ = 400;
  const double dx = H.L / NX;
  double V = 0, Mx = 0, My = 0, Mz = 0;
  for (int i = 0; i < NX; ++i) {
    const double X = (i + 0.5) * dx;
    // A plane without a transverse slope cuts the station at one height: integrate up to it.
    double Top = H.Depth();
    if (Plane.Normal.Y == 0 && Plane.Normal.Z > 0)
      Top = std::clamp((Plane.Offset - Plane.Normal.X * X) / Plane.Normal.Z, 0.0, Top);
    const double dz = Top / NZ;
    for (int k = 0; k < NZ; ++k) {
      const double Z = (k + 0.5) * dz;
      const double h = H.HalfBreadth(X, Z);
      double Lo = -h, Hi = h;
      const double Rest = Plane.Offset - Plane.Normal.X * X - Plane.Normal.Z * Z;
      if (Plane.Normal.Y > 0)
        Hi = std::min(Hi, Rest / Plane.Normal.Y);
      else if (Plane.Normal.Y < 0)
        Lo = std::max(Lo, Rest / Plane.Normal.Y);
      else if (Rest < 0)
        continue;
      if (Hi <= Lo) continue;
      const double A = (Hi - Lo) * dx * dz;
      V += A;
      Mx += A * X;
      My += (Hi * Hi - Lo * Lo) / 2 * dx * dz;
      Mz += A * Z;
    }
  }
  return {V, {Mx / V, My / V, Mz / V}};
}

// The closed form upright at any draught: the breadth is B (1 - u^2)(1 - w^2).
struct TUpright {
  double Volume, WpArea, BMt;
};

TUpright UprightWigley(const TWigley& H, double Draught) {
  const double w = (Draught - H.T) / H.T;
  const double Volume = H.B * 2 * H.L / 3 * H.T * (w - w * w * w / 3 + 2.0 / 3);
  const double Breadth = H.B * (1 - w * w);
  const double WpArea = 2 * H.L / 3 * Breadth;
  const double BMt = Breadth * Breadth * Breadth / 12 * (16 * H.L / 35) / Volume;
  return {Volume, WpArea, BMt};
}

// The mesh fixture is checked as a floating body of its own, not only through a representation
// at one draught: its faces all turn outwards, and it floats as the exact hull at several
// draughts, heels and trims.
TEST(WigleyHull, TheMeshBodyFloatsAsTheClosedFormAtAnyAttitude) {
  const TWigley H;
  auto Mesh = testing::WigleyMesh(H, 60, 30);
  // Every face turned outwards: the signed volume of the closed mesh is the whole hull's.
  double Signed = 0;
  for (int i = 0; i < Mesh->Count(); ++i) {
    const TPolygon& F = *Mesh->GetPolygon(i);
    const TMVector A = PointToVector(*F.GetPoint(0)), B = PointToVector(*F.GetPoint(1)),
                   C = PointToVector(*F.GetPoint(2));
    Signed += (A.X * (B.Y * C.Z - B.Z * C.Y) - A.Y * (B.X * C.Z - B.Z * C.X) + A.Z * (B.X * C.Y - B.Y * C.X)) / 6;
  }
  const double Whole = H.B * 2 * H.L / 3 * H.T * 1.125;
  EXPECT_NEAR(Signed, Whole, 0.005 * Whole);
  EXPECT_NEAR(Mesh->Volume().Volume, Whole, 0.005 * Whole);

  for (double Draught : {0.3, 0.6, H.T, 1.0}) {
    SCOPED_TRACE(::testing::Message() << "draught " << Draught);
    const THydrostaticsSummary R = Mesh->EvaluateHydrostatics(WaterplaneAtDraught(Draught));
    const TUpright U = UprightWigley(H, Draught);
    EXPECT_NEAR(R.Volume, U.Volume, 0.005 * U.Volume);
    EXPECT_NEAR(R.WpArea, U.WpArea, 0.005 * U.WpArea);
    EXPECT_NEAR(R.BMT, U.BMt, 0.01 * U.BMt);
    // The diagonals of the grid all lean one way: the mesh is fore-and-aft symmetric only to
    // about 5e-4 of its length.
    EXPECT_NEAR(R.X, H.L / 2, 0.005);
    EXPECT_NEAR(R.Y, 0, 1e-9);
    EXPECT_NEAR(R.XPercent, 50, 0.05);
    EXPECT_NEAR(R.LcfPercent, 50, 0.05);
    const TImmersed Q = ImmersedWigley(H, WaterplaneAtDraught(Draught));
    EXPECT_NEAR(Q.Volume, U.Volume, 1e-4 * U.Volume); // the reference itself
    EXPECT_NEAR(R.Z, Q.B.Z, 0.002);
  }
  for (const auto& [Heel, Trim] : {std::pair{10.0, 0.0}, std::pair{30.0, 0.0}, std::pair{0.0, 2.0},
                                   std::pair{20.0, -3.0}, std::pair{60.0, 1.0}}) {
    SCOPED_TRACE(::testing::Message() << "heel " << Heel << ", trim " << Trim);
    const TMPlane Plane = WaterplaneFromHeelAndTrim(H.T, Heel * M_PI / 180, Trim * M_PI / 180, H.L / 2);
    const TVolumeSummary R = Mesh->EvaluateVolume(Plane);
    const TImmersed Q = ImmersedWigley(H, Plane);
    EXPECT_NEAR(R.Volume, Q.Volume, 0.005 * Q.Volume);
    EXPECT_NEAR(R.X, Q.B.X, 0.01);
    EXPECT_NEAR(R.Y, Q.B.Y, 0.002);
    EXPECT_NEAR(R.Z, Q.B.Z, 0.002);
    const THydrostaticsSummary S = Mesh->EvaluateHydrostatics(Plane);
    EXPECT_NEAR(S.Volume, R.Volume, 1e-9);
  }
}

// LCB% and LCF% are measured from the aft end of the waterline by every body: a hull placed
// about X = 0 gave 0 % from the mesh where the sections gave 50 %.
TEST(WigleyHull, PercentagesFromTheAftEndInEveryBody) {
  const TWigley H;
  const TMMatrix Shift = TranslationMatrix(-H.L / 2, 0, 0);
  auto Sections = testing::WigleySections(H, 20, 30);
  Sections->Transform(Shift);
  TPolylistRepresentation BySections(Sections.get());
  auto Faces = testing::WigleyMesh(H, 60, 30);
  Faces->Transform(Shift);
  TPolygonRepresentation ByMesh(Faces.get());
  for (THullRepresentation* Rep : {static_cast<THullRepresentation*>(&BySections), static_cast<THullRepresentation*>(&ByMesh)}) {
    Rep->SetDraught(H.T);
    const THydrostaticsSummary& R = Rep->Hydrostatics();
    EXPECT_NEAR(R.XPercent, 50, 0.05);
    EXPECT_NEAR(R.LcfPercent, 50, 0.05);
  }
  const THydrostaticsSummary M = Faces->EvaluateHydrostatics(WaterplaneAtDraught(H.T));
  EXPECT_NEAR(M.XPercent, 50, 0.05);
  EXPECT_NEAR(M.LcfPercent, 50, 0.05);
}

// Counts the evaluations a search asks of the body it floats.
class TCountedBody : public IHydrostatics {
public:
  explicit TCountedBody(IHydrostatics& ABody) : Body(ABody) {}
  TVolumeSummary EvaluateVolume(const TMPlane& Plane) override {
    ++Evaluations;
    return Body.EvaluateVolume(Plane);
  }
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Plane) override {
    ++Evaluations;
    return Body.EvaluateHydrostatics(Plane);
  }
  TImmersionLimits EvaluateImmersionLimits(const TMPlane& Plane) override { return Body.EvaluateImmersionLimits(Plane); }
  TMaxMin Size() override { return Body.Size(); }

  IHydrostatics& Body;
  int Evaluations = 0;
};

// The 13-heel curve of the closed mesh, free in trim: a few evaluations a heel, and the levers
// and trims of bracketing run to full convergence.
TEST(WigleyHull, TheMeshCurveTakesFewEvaluationsAndAgreesWithFullBracketing) {
  TWigley H;
  H.L = 100, H.B = 10, H.T = 6.25;
  auto Mesh = testing::WigleyMesh(H, 40, 20);
  TCountedBody Counted(*Mesh);
  const double Displacement = 1.025 * 4.0 / 9 * H.L * H.B * H.T;
  const TMVector G{H.L / 2 + 1, 0, 4.5};
  TArray Heels;
  for (int Degrees = 0; Degrees <= 60; Degrees += 5) Heels.Add(Degrees);
  const auto Curve = CalculateStabilityCurve(Counted, G, Heels, Displacement);
  ASSERT_EQ(Curve->Count(), 13);
  EXPECT_LE(Counted.Evaluations, 15 * 13);
  for (int I : {0, 6, 12}) {
    const THydrostaticsSummary& R = Curve->GetHydrostatics(I);
    const hydrotest::TReferencePosition Reference = hydrotest::ReferenceFreeTrim(*Mesh, G, Displacement, R.Heel);
    EXPECT_NEAR(R.GZLever, Reference.GZ, 1e-5) << Heels.Values()[I];
    EXPECT_NEAR(R.TrimAngle, Reference.Trim, 1e-6) << Heels.Values()[I];
  }
}

} // namespace
} // namespace hulvane
