// The same parabolic hull given as sections, as a closed triangle mesh and as a B-spline surface
// must float alike, and as the closed form says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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

} // namespace
} // namespace hulvane
