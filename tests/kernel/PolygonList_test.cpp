/*
 * Checks TPolygonList by building small meshes with known answers, running its calculations and
 * comparing the results. The hydrostatics tests cut boxes and spheres with a TMPlane, whose
 * immersed side is where Normal · P is less than Offset, and compare volume, centroid and
 * stability figures with closed forms, with equivalent meshes or with stored values. Units, water
 * density and the mesh thread count are program-wide state, so tests that set them hold a guard
 * whose destructor puts them back. The other tests cover triangle splitting, the text block, list
 * editing, selection and drawing through a recording view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/MeshFixtures.h"
#include "kernel/PolygonList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::MakeBoxMesh;
using testing::MakeClosedSphereMesh;
using testing::MakeSphereMesh;
using testing::MakeUnitCube;

// Keeps the program-wide units of a test from leaking into the next.
class UnitsGuard {
public:
  // The constructor reads the current settings and the destructor writes them back, so a test must
  // create the guard before its first Set call. Being a destructor, the restore also runs when an
  // ASSERT leaves the test early.
  UnitsGuard() : FUnits(DesignUnits()), FMass(DesignMassUnits()), FDensity(WaterDensity()) {}
  ~UnitsGuard() {
    SetDesignUnits(FUnits);
    SetDesignMassUnits(FMass);
    SetWaterDensity(FDensity);
  }

private:
  TDesignUnits FUnits;
  TDesignMassUnits FMass;
  double FDensity;
};

// The normal points up, so the immersed part is everything below Z = 0.5.
constexpr TMPlane HalfHeight{{0, 0, 1}, 0.5};

TEST(PolygonListHydrostatics, CubeAtHalfHeightOutwardOrInward) {
  UnitsGuard Guard;
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  // The same cube is measured with its faces turned both ways. The signed volume sum changes sign
  // with the winding, yet the results must stay positive and equal.
  for (bool Outward : {true, false}) {
    SCOPED_TRACE(Outward ? "outward" : "inward");
    auto Cube = MakeUnitCube(Outward);
    const THydrostaticsSummary H = Cube->EvaluateHydrostatics(HalfHeight);
    // The immersed half is 1 x 1 x 0.5 = 0.5, with its centroid halfway up that slab at Z = 0.25.
    // X is 0.5 and Y is 0 because the cube runs from 0 to 1 in X but is centred on Y = 0.
    EXPECT_NEAR(H.Volume, 0.5, 1e-12);
    EXPECT_NEAR(H.X, 0.5, 1e-12);
    EXPECT_NEAR(H.Y, 0, 1e-12);
    EXPECT_NEAR(H.Z, 0.25, 1e-12);
    // The expected value goes through the same conversion as the code under test, so it follows
    // the units and water density in force.
    EXPECT_DOUBLE_EQ(H.Displacement, VolumeToDisplacement(0.5));
    EXPECT_NEAR(H.WpArea, 1, 1e-12);
    EXPECT_NEAR(H.Lcf, 0.5, 1e-12);
    EXPECT_NEAR(H.Tcf, 0, 1e-12);
    EXPECT_NEAR(H.Lwl, 1, 1e-12);
    EXPECT_NEAR(H.Bwl, 1, 1e-12);
    // Draught is the plane's offset as given, while ImmersedDraught measures how deep the body
    // reaches below the plane. They agree here because the cube's bottom lies at Z = 0.
    EXPECT_DOUBLE_EQ(H.Draught, 0.5);
    EXPECT_NEAR(H.ImmersedDraught, 0.5, 1e-12);
    EXPECT_NEAR(H.MaxSecArea, 0.5, 1e-12);
    // The bottom contributes 1 and each of the four sides half its area, giving 3. The cut at the
    // waterplane is not wetted surface and must not be counted.
    EXPECT_NEAR(H.WettedArea, 1 + 4 * 0.5, 1e-12);
    // The immersed part fills its bounding box completely, so each form coefficient is 1; for the
    // block coefficient that is 0.5 / (1 x 1 x 0.5).
    EXPECT_NEAR(H.Cb, 1, 1e-12);
    EXPECT_NEAR(H.Cwp, 1, 1e-12);
    EXPECT_NEAR(H.Cp, 1, 1e-12);
    EXPECT_NEAR(H.Cm, 1, 1e-12);
    // A square waterplane of side 1: I = 1/12 about either axis through its centre.
    EXPECT_NEAR(H.I4X, 1.0 / 12, 1e-12);
    EXPECT_NEAR(H.I4Y, 1.0 / 12, 1e-12);
    // BM = I / V = (1/12) / 0.5 = 1/6, and KM adds the height of the centre of buoyancy: 0.25 +
    // 1/6, about 0.417.
    EXPECT_NEAR(H.BMT, (1.0 / 12) / 0.5, 1e-12);
    EXPECT_NEAR(H.KMT, 0.25 + 1.0 / 6, 1e-12);
    // The waterplane area is 1, so sinking by 0.01 m adds 0.01 of volume, which is then turned
    // into displacement.
    EXPECT_NEAR(H.Tpc, VolumeToDisplacement(0.01), 1e-15);
    // The usual moment to change trim by a centimetre also divides by the waterline length, which
    // is 1 here and so does not appear.
    EXPECT_NEAR(H.Mct, H.Displacement * H.GML / 100, 1e-12);

    const TVolumeSummary V = Cube->EvaluateVolume(HalfHeight);
    EXPECT_NEAR(V.Volume, 0.5, 1e-12);
    EXPECT_NEAR(V.Z, 0.25, 1e-12);
  }
}

TEST(PolygonListHydrostatics, TpcImmersionStepFollowsUnits) {
  UnitsGuard Guard;
  auto Cube = MakeUnitCube();
  struct Case {
    TDesignUnits Units;
    TDesignMassUnits Mass;
    double Factor;
  };
  // Factor is the sinkage that Tpc stands for: a centimetre for metres with tonnes, an inch (1/12
  // ft) for feet with tons, and one whole length unit for the kilogram and pound pairs. With a
  // waterplane area of 1 it is also the added volume.
  const Case Cases[] = {{duMetres, duTonnes, 0.01}, {duFeet, duTons, 1.0 / 12}, {duMetres, duKG, 1}, {duFeet, duLbs, 1}};
  for (const Case& C : Cases) {
    SetDesignUnits(C.Units);
    SetDesignMassUnits(C.Mass);
    // VolumeToDisplacement reads the units just set, so both sides of the comparison must be
    // evaluated inside the loop, after the two Set calls.
    EXPECT_NEAR(Cube->EvaluateHydrostatics(HalfHeight).Tpc, VolumeToDisplacement(C.Factor), 1e-12)
        << int(C.Units) << " " << int(C.Mass);
  }
}

TEST(PolygonListHydrostatics, NothingImmersedGivesZeroesNotInfinities) {
  auto Cube = MakeUnitCube();
  // The plane lies at Z = -1, wholly below the cube, so volume and waterplane area are both zero
  // and every quotient built on them needs its own guard against division by zero.
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 1}, -1});
  // The comparison is exact on purpose: a NaN or an infinity from 0 / 0 or x / 0 fails it, and so
  // does a small rounding residue.
  for (double V : {H.Volume, H.Displacement, H.X, H.Y, H.Z, H.XPercent, H.WpArea, H.Lcf, H.Tcf, H.LcfPercent, H.Cb,
                   H.Cp, H.Cwp, H.Cm, H.CbImmersed, H.CmImmersed, H.BMT, H.BML, H.KMT, H.KML, H.GMT, H.GML, H.Mct,
                   H.Lwl, H.Bwl, H.MinX, H.MaxX, H.ImmersedDraught})
    EXPECT_EQ(V, 0);
  // Draught still reports the plane's offset, even when it is negative and nothing is immersed.
  EXPECT_DOUBLE_EQ(H.Draught, -1);

  // A list without faces has no extents to start from either, so it is checked separately from a
  // mesh that merely lies above the water.
  TPolygonList Empty;
  const THydrostaticsSummary E = Empty.EvaluateHydrostatics(HalfHeight);
  EXPECT_EQ(E.Volume, 0);
  EXPECT_EQ(E.BMT, 0);
  EXPECT_EQ(E.Mct, 0);
  EXPECT_EQ(Empty.EvaluateVolume(HalfHeight).Volume, 0);
}

TEST(PolygonListHydrostatics, DegenerateWaterplaneIsHarmless) {
  auto Cube = MakeUnitCube();
  // A zero normal has no direction and cannot be normalised. The expected outcome is an empty
  // result, not an exception or NaN values; the NaN normal below has to end the same way.
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 0}, 0.5});
  EXPECT_EQ(H.Volume, 0);
  EXPECT_EQ(Cube->EvaluateVolume({{NAN, 0, 1}, 0.5}).Volume, 0);
}

TEST(PolygonListHydrostatics, WholeCubeBelowTheWaterplane) {
  // The box measures 4 x 4 x 2 = 32 with its centre at (12, 0, 2), and its top at Z = 3 is well
  // under the plane at Z = 5.
  auto Cube = MakeBoxMesh(10, -2, 1, 14, 2, 3);
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 1}, 5});
  EXPECT_NEAR(H.Volume, 32, 1e-9);
  EXPECT_NEAR(H.X, 12, 1e-9);
  EXPECT_NEAR(H.Y, 0, 1e-9);
  EXPECT_NEAR(H.Z, 2, 1e-9);
  // No waterplane cuts the body: no waterplane area, no stability quotients.
  EXPECT_EQ(H.WpArea, 0);
  EXPECT_EQ(H.Lcf, 0);
  // The waterplane's inertia is zero here, so this only asks that BMT stays a finite number.
  EXPECT_TRUE(std::isfinite(H.BMT));
}

TEST(PolygonListHydrostatics, QuadFacesCountBothTriangles) {
  // The same box with quads: each side the two triangles of the triangle mesh joined.
  auto Triangles = MakeBoxMesh(0, -0.5, 0, 2, 0.5, 1);
  TPolygonList Quads;
  // Relies on the box mesh storing the two triangles of each side one after the other, as (P1, P2,
  // P3) and (P1, P3, P4). The quad then takes three corners from the first and the last corner
  // from the second.
  for (int I = 0; I < Triangles->Count(); I += 2) {
    const TPolygon& A = *Triangles->GetPolygon(I);
    const TPolygon& B = *Triangles->GetPolygon(I + 1);
    Quads.Add(MakeQuad(*A.P1(), *A.P2(), *A.P3(), *B.P3()));
  }
  // A tilted plane crosses the side quads at a slant, so both halves of a quad have to be clipped
  // and summed. A level cut could hide an error that is equal in the two halves.
  const TMPlane Tilted{NormaliseVector({0.1, 0.2, 1}), 0.6};
  const THydrostaticsSummary T = Triangles->EvaluateHydrostatics(Tilted);
  const THydrostaticsSummary Q = Quads.EvaluateHydrostatics(Tilted);
  EXPECT_GT(Q.Volume, 0.5);
  EXPECT_NEAR(Q.Volume, T.Volume, 1e-12);
  EXPECT_NEAR(Q.X, T.X, 1e-12);
  EXPECT_NEAR(Q.Z, T.Z, 1e-12);
  EXPECT_NEAR(Q.WpArea, T.WpArea, 1e-12);
  // The uncut volume is 2 x 1 x 1 = 2, checked through the routine that uses no waterplane.
  EXPECT_NEAR(Quads.Volume().Volume, 2, 1e-12);
}

// The sphere of radius R floating at its centre: V = 2/3 pi R^3, the centre of buoyancy 3R/8
// below the centre (KB = 5R/8 above the lowest point) and BMt = I / V = (pi R^4 / 4) / V = 3R/8.
TEST(PolygonListHydrostatics, SphereMatchesClosedForm) {
  constexpr double R = 2;
  const double V = 2.0 / 3 * M_PI * R * R * R;
  auto Sphere = MakeSphereMesh(R, 72, 36);
  // 72 segments around and 35 bands of two triangles make 5040 faces, fine enough for the
  // half-percent tolerance below.
  ASSERT_GE(Sphere->Count(), 5000);
  // The flat faces only approximate the sphere, so the error allowed is 0.5 percent of the
  // expected value. With an expected value of zero this would demand exact equality, which is why
  // Y is checked with an absolute tolerance instead.
  auto Within = [](double Value, double Expected) { return std::abs(Value - Expected) <= 0.005 * std::abs(Expected); };

  const THydrostaticsSummary H = Sphere->EvaluateHydrostatics({{0, 0, 1}, 0});
  EXPECT_TRUE(Within(H.Volume, V)) << H.Volume;
  // H.Z is measured from the origin at the sphere's centre, about -0.75, so the lowest point is
  // subtracted to get the height above the keel: 5 x 2 / 8 = 1.25.
  EXPECT_TRUE(Within(H.Z - H.MinZ, 5 * R / 8)) << H.Z;
  EXPECT_TRUE(Within(H.BMT, 3 * R / 8)) << H.BMT;
  EXPECT_TRUE(Within(H.BML, 3 * R / 8)) << H.BML;
  EXPECT_NEAR(H.Y, 0, 1e-9);

  // Heeled 30 degrees about X: the same volume, the centre of buoyancy on the heeled vertical.
  const double A = M_PI / 6;
  // The normal is already of unit length, since sin² + cos² = 1, and offset 0 keeps the plane
  // through the centre.
  const TMPlane Heeled{{0, -std::sin(A), std::cos(A)}, 0};
  const THydrostaticsSummary K = Sphere->EvaluateHydrostatics(Heeled);
  EXPECT_TRUE(Within(K.Volume, V)) << K.Volume;
  EXPECT_NEAR(K.Volume, H.Volume, 0.002 * V);
  // The centre of buoyancy lies 0.75 from the origin against the normal, at about (0, 0.375,
  // -0.65), so Y / Z is -tan 30° = -0.577.
  EXPECT_NEAR(K.Y / K.Z, -std::sin(A) / std::cos(A), 0.01);

  // Half the mesh (Y >= 0) stands for the whole sphere.
  auto Half = MakeSphereMesh(R, 72, 36, true);
  // The heeled plane is the harder case. The mirrored half is immersed differently from the stored
  // half, so doubling the stored half's result and setting Y to zero would be wrong; S.Y has to
  // match a value that is not zero.
  for (const TMPlane& Plane : {TMPlane{{0, 0, 1}, 0}, Heeled}) {
    const THydrostaticsSummary F = Sphere->EvaluateHydrostatics(Plane);
    const THydrostaticsSummary S = Half->EvaluateHydrostatics(Plane);
    EXPECT_NEAR(S.Volume, F.Volume, 1e-9 * V);
    EXPECT_NEAR(S.Y, F.Y, 1e-9);
    EXPECT_NEAR(S.Z, F.Z, 1e-9);
    EXPECT_NEAR(S.BMT, F.BMT, 1e-9);
    EXPECT_NEAR(S.WpArea, F.WpArea, 1e-9);
  }
  // V is the volume of half a sphere, so the whole one is 2V. The half mesh must be mirrored here
  // too, where no plane is given.
  EXPECT_TRUE(Within(Half->Volume().Volume, 2 * V));
}

// The waterplane frame was inverted through a general inverse that takes the first usable pivot:
// at heel 90 degrees with trim the normal's Z is a rounding residue (~4e-17), which became the
// pivot and put B far outside the body. A sphere cut through its centre has B 3R/8 from the
// centre on the immersed side at every attitude, and no lever about its centre.
TEST(PolygonListHydrostatics, SphereThroughItsCentreAtEveryHeelAndTrim) {
  constexpr double R = 1;
  // Moving the sphere off the origin makes an error in the transformation visible, because at the
  // origin a wrong frame could still return a plausible centre.
  const TMVector Centre{1, 0, 1};
  auto Sphere = MakeSphereMesh(R, 96, 48);
  for (int i = 0; i < Sphere->Count(); ++i)
    for (int k = 0; k < (*Sphere)[i]->Count(); ++k) {
      // Each face's corners are shifted in place, which needs every face to hold its own points; a
      // shared point would be moved more than once. Centre.Y is 0, so Y stays untouched and the
      // mesh remains centred.
      TRPoint* P = (*Sphere)[i]->GetPoint(k);
      P->X += Centre.X;
      P->Z += Centre.Z;
    }
  const double V = 2.0 / 3 * M_PI * R * R * R;
  for (double Heel : {0.0, 30.0, 60.0, 90.0, 120.0, 150.0, 180.0})
    for (double Trim : {0.0, 15.0, 40.04, 75.0}) {
      SCOPED_TRACE(::testing::Message() << "heel " << Heel << ", trim " << Trim);
      // The angles are given in degrees and converted to radians. The offset of the returned plane
      // is replaced two lines below.
      TMPlane Plane = WaterplaneFromHeelAndTrim(0, Heel * M_PI / 180, Trim * M_PI / 180, 0);
      const TMVector N = NormaliseVector(Plane.Normal);
      // Choosing Offset = Normal · Centre puts the plane through the centre whatever the normal's
      // length. N is the unit copy needed for measuring true distances.
      Plane.Offset = DotProduct(Plane.Normal, Centre);
      THydrostaticsSummary H = Sphere->EvaluateHydrostatics(Plane);
      EXPECT_NEAR(H.Volume, V, 0.005 * V);
      // B lies on the normal through the centre, 3R/8 on the immersed side.
      const TMVector CB{H.X - Centre.X, H.Y - Centre.Y, H.Z - Centre.Z};
      // The signed distance along the normal must be -0.375, negative meaning the immersed side.
      // As the full length of CB is also 0.375, no sideways component is left.
      EXPECT_NEAR(DotProduct(CB, N), -3 * R / 8, 0.005);
      EXPECT_NEAR(VectorLength(CB), 3 * R / 8, 0.005);
      // The centre of gravity is an input that RightingLever reads from the summary, so it is
      // filled in after the evaluation. With G at the sphere's centre, buoyancy acts straight
      // through it and the lever vanishes at every attitude.
      H.XG = Centre.X;
      H.YG = Centre.Y;
      H.ZG = Centre.Z;
      EXPECT_NEAR(RightingLever(H), 0, 0.002);
      // The volume routine agrees with the full evaluation.
      const TVolumeSummary Q = Sphere->EvaluateVolume(Plane);
      EXPECT_NEAR(Q.Volume, H.Volume, 1e-9);
      EXPECT_NEAR(DistanceBetweenPoints({Q.X, Q.Y, Q.Z}, {H.X, H.Y, H.Z}), 0, 1e-9);
    }
}

TEST(PolygonListHydrostatics, HalfMeshIsMirroredOnlyWhenItTouchesTheCentreline) {
  // The box spans Y from 0 to 1 and holds a volume of 1. Since it touches Y = 0 it is taken as
  // half a body: the volume doubles to 2 and the centroid moves to Y = 0.
  auto Touching = MakeBoxMesh(0, 0, 0, 1, 1, 1);
  const TVolumeSummary T = Touching->Volume();
  EXPECT_NEAR(T.Volume, 2, 1e-12);
  EXPECT_NEAR(T.Y, 0, 1e-12);
  EXPECT_NEAR(Touching->EvaluateVolume(HalfHeight).Volume, 1, 1e-12);

  // A gap of 0.06 to the centreline is enough for the mesh to count as complete. The volume stays
  // 1 and the centroid is (0.06 + 1.06) / 2 = 0.56.
  auto Off = MakeBoxMesh(0, 0.06, 0, 1, 1.06, 1);
  EXPECT_NEAR(Off->Volume().Volume, 1, 1e-12);
  EXPECT_NEAR(Off->Volume().Y, 0.56, 1e-12);
}

// Every field that a closed mesh's waterplane fills, for comparisons bit for bit.
std::vector<double> FilledFields(const THydrostaticsSummary& H) {
  // The order of these fields is the order of the stored numbers in ResultsKeepTheirStoredBits, so
  // adding, removing or moving one means changing those tables as well. A NaN in any field makes a
  // comparison fail, even against itself.
  return {H.MinX, H.MinY, H.MinZ, H.MaxX, H.MaxY, H.MaxZ, H.Draught, H.Lwl, H.Bwl, H.Volume, H.Displacement,
          H.X, H.Y, H.Z, H.XPercent, H.WettedArea, H.WpArea, H.Tpc, H.Lcf, H.Tcf, H.LcfPercent, H.MaxSecArea,
          H.I4X, H.I4Y, H.BMT, H.BML, H.KMT, H.KML, H.GMT, H.GML, H.Mct, H.ImmersedDraught, H.Cp, H.Cwp,
          H.Cb, H.Cm, H.CmImmersed, H.CbImmersed};
}

// Leaves the program-wide thread count at its default after a test.
struct MeshThreadsGuard {
  // A count of 0 selects the default, and the destructor also runs when an ASSERT ends the test
  // early.
  ~MeshThreadsGuard() { SetMeshThreadCount(0); }
};

// A large mesh is integrated in fixed blocks whose sums are added in block order, so one thread
// and many give the same bits, for a whole mesh and for a half mesh with its mirror image.
TEST(PolygonListHydrostatics, ResultsDoNotDependOnTheNumberOfThreads) {
  MeshThreadsGuard Guard;
  const TMPlane Planes[] = {WaterplaneFromHeelAndTrim(0.5, 0.2, 0.05, 0), {NormaliseVector({0.3, -0.4, 1}), -2.5}};
  for (const bool HalfOnly : {false, true}) {
    auto Sphere = MakeSphereMesh(10, 100, 101, HalfOnly); // 20,000 triangles, or 10,000 and their mirror
    for (const TMPlane& Plane : Planes) {
      SCOPED_TRACE(::testing::Message() << (HalfOnly ? "half mesh, " : "whole mesh, ") << "offset " << Plane.Offset);
      // The run on one thread is the reference for the runs that follow, so it has to come before
      // the count is raised.
      SetMeshThreadCount(1);
      const std::vector<double> One = FilledFields(Sphere->EvaluateHydrostatics(Plane));
      const TVolumeSummary OneVolume = Sphere->EvaluateVolume(Plane);
      // Makes sure a real body was measured; otherwise two empty results would compare equal and
      // prove nothing.
      EXPECT_GT(OneVolume.Volume, 100);
      for (int Threads : {2, 3, 8}) {
        SetMeshThreadCount(Threads);
        // The comparison is exact because floating-point addition depends on its order: a sum
        // gathered in the order threads finish would differ in the last bits.
        EXPECT_EQ(FilledFields(Sphere->EvaluateHydrostatics(Plane)), One) << Threads << " threads";
        const TVolumeSummary V = Sphere->EvaluateVolume(Plane);
        EXPECT_EQ(std::vector<double>({V.Volume, V.X, V.Y, V.Z}),
                  std::vector<double>({OneVolume.Volume, OneVolume.X, OneVolume.Y, OneVolume.Z}))
            << Threads << " threads";
      }
    }
  }
}

// The helper threads take turns with the calling thread for blocks; a helper that wakes after the
// last block is taken is not waited for, and one that took work is. Runs one after the other,
// where helpers wake late or early by chance, give the same bits every time, and each run's
// helpers are done before the next run reuses them.
TEST(PolygonListHydrostatics, RepeatedRunsOnManyThreadsGiveTheSameBits) {
  MeshThreadsGuard Guard;
  auto Sphere = MakeSphereMesh(10, 100, 101, false);
  const TMPlane Plane{NormaliseVector({0.1, 0.2, 1}), 1.5};
  SetMeshThreadCount(1);
  const std::vector<double> One = FilledFields(Sphere->EvaluateHydrostatics(Plane));
  for (int Threads : {2, 8, 16}) {
    SetMeshThreadCount(Threads);
    for (int Run = 0; Run < 40; ++Run)
      ASSERT_EQ(FilledFields(Sphere->EvaluateHydrostatics(Plane)), One) << Threads << " threads, run " << Run;
  }
}

// The results of four meshes, stored as this integration gave them (every field, to the bit):
// a closed 201,600-triangle sphere (the benchmark's), a sphere of separate faces, a half sphere
// mirrored, and a sphere heeled past 90 degrees; on one thread and on all. A change of how the
// sums are formed must keep them.
TEST(PolygonListHydrostatics, ResultsKeepTheirStoredBits) {
  MeshThreadsGuard Guard;
  struct TCase {
    const char* Name;
    std::unique_ptr<TPolygonList> Mesh;
    TMPlane Plane;
    // Holds the values in the order FilledFields returns them, written as hexadecimal literals,
    // which name a double exactly without any decimal rounding.
    std::vector<double> Expected;
  };
  // The corner coordinates from the mesh builders feed into these numbers too, so a change to the
  // fixtures can alter them even when the integration is untouched.
  TCase Cases[] = {
      {"closed sphere", MakeClosedSphereMesh(10, 504, 201), {NormaliseVector({0.05, 0.2, 1}), 1.5},
       {-0x1.3ffdb365d3571p+3, -0x1.3ffee853b42a1p+3, -0x1.6ffff7c03eafcp+3, 0x1.3ffdb365d3571p+3,
        0x1.3ffee853b42a1p+3, 0x1p-56, 0x1.8p+0, 0x1.3ffdb365d3571p+4, 0x1.3ffee853b42a1p+4,
        0x1.403c5e4390f13p+11, 0x1.483de09edaf73p+11, -0x1.25be1c3400316p-3, -0x1.25be1c33ffa2ap-1,
        -0x1.6f3013baf21ep+1, 0x1.9000098e87192p+5, 0x1.6944c8cd39c3dp+9, 0x1.331203a7ba1d6p+8,
        0x1.92e056b7319f6p+1, 0x1.2cda3b26bfa36p-4, 0x1.2cda3b3228551p-2, 0x1.8ffff298fc565p+5,
        0x1.75eadc930a259p+7, 0x1.d4f851e4d95abp+12, 0x1.d4f8d2f2322cap+12, 0x1.76e6bbdb98dcdp+1,
        0x1.76e654b12e8cap+1, 0x1.edaa0829afb4p-5, 0x1.ed903d8f1ba8p-5, 0x1.edaa0829afb4p-5,
        0x1.ed903d8f1ba8p-5, 0x1.44067a9036b67p-4, 0x1.6ffff7c03eafcp+3, 0x1.5ece31ceb9244p-1,
        0x1.8910fbffe4d07p-1, 0x1.11477a3415a27p+2, 0x1.8ed9bf552cefap+2, 0x1.a0312a0639ce5p-1,
        0x1.1d2937fee8d2p-1}},
      {"sphere of faces", MakeSphereMesh(10, 100, 101, false), {NormaliseVector({0.3, -0.4, 1}), -2.5},
       {-0x1.35bc0319a3febp+3, -0x1.35c945602daf9p+3, -0x1.dffb800a8c93ap+2, 0x1.35b1260c1466dp+3,
        0x1.35bf5e7d20567p+3, 0x1p-55, -0x1.4p+1, 0x1.35b69492dc32cp+4, 0x1.35c451eea703p+4,
        0x1.4b03cead0a6c3p+10, 0x1.534a4d715de21p+10, -0x1.658ba2417d501p+0, 0x1.dcba2dc3e9396p+0,
        -0x1.2a268b203b53bp+2, 0x1.900fb5e255cf3p+5, 0x1.d6fca70f39babp+8, 0x1.264be5af7f548p+8,
        0x1.821df1f496ac5p+1, -0x1.574a98af0001dp-1, 0x1.c9b8cefb6fd77p-1, 0x1.900ae9579589fp+5,
        0x1.ae40a05545228p+6, 0x1.aec1d78f02462p+12, 0x1.aec5c8f142353p+12, 0x1.4d268a13acac4p+2,
        0x1.4d237d70c342ap+2, 0x1.17fff79b8ac48p-1, 0x1.17e792843f778p-1, 0x1.17fff79b8ac48p-1,
        0x1.17e792843f778p-1, 0x1.887e23f99b401p-2, 0x1.dffb800a8c93ap+2, 0x1.4597aca1afce5p-1,
        0x1.921197a888c59p-1, -0x1.69c96c1145f0cp+0, -0x1.1c7546f295b97p+1, 0x1.7b4a9787bb33bp-1,
        0x1.e2666b245dea3p-2}},
      {"half sphere", MakeSphereMesh(10, 100, 101, true), {NormaliseVector({-0.2, 0.1, 1}), 3},
       {-0x1.3ffad91bcaba7p+3, -0x1.3ff721b933638p+3, -0x1.9ffeb22f0c776p+3, 0x1.3ffad91bcaba8p+3,
        0x1.3ff721b933638p+3, 0x1p-55, 0x1.8p+1, 0x1.3ffad91bcaba8p+4, 0x1.3ff721b933638p+4,
        0x1.77bf320a85858p+11, 0x1.8123f9b12f427p+11, 0x1.afb817a557b08p-2, -0x1.afb817a246c18p-3,
        -0x1.0e00841e647e2p+1, 0x1.8ffd3a2679ep+5, 0x1.983ee80beea0cp+9, 0x1.1da5ff382fa11p+8,
        0x1.76c54ed9137b4p+1, -0x1.2b9712b9eaefap-1, 0x1.2b971303572afp-2, 0x1.90043aca770aep+5,
        0x1.b0334089d432dp+7, 0x1.95d26152f368cp+12, 0x1.95d1a89489c6ap+12, 0x1.147d09b957b95p+1,
        0x1.147d87977cc8fp+1, 0x1.9f2166bcceccp-5, 0x1.9f40de4612b4p-5, 0x1.9f2166bcceccp-5,
        0x1.9f40de4612b4p-5, 0x1.3fe1c6bf5545ap-4, 0x1.9ffeb22f0c776p+3, 0x1.641efd75f86e2p-1,
        0x1.6db14c2e331fcp-1, 0x1.40b13413bfd5cp+1, 0x1.cd103f1bbdfb9p+1, 0x1.a99a2d5056316p-1,
        0x1.2806f63b43452p-1}},
      {"heeled over", MakeClosedSphereMesh(7, 60, 31), {NormaliseVector({0.7, 0.1, -1}), 0.5},
       {-0x1.bf6ebc7d0df98p+2, -0x1.bf41fe643df21p+2, -0x1.dfe2b25bbe19cp+2, 0x1.bf6ebc7d0df9ap+2,
        0x1.bf41fe643df22p+2, 0x1p-54, 0x1p-1, 0x1.bf6ebc7d0df99p+3, 0x1.bf41fe643df22p+3,
        0x1.8be89dddd9a91p+9, 0x1.95ce6e9cff1a1p+9, -0x1.569295be2fae5p+0, -0x1.8782f282064b4p-3,
        0x1.ea48fdd44015ep+0, 0x1.8fe2b59fb992ep+5, 0x1.492c902120425p+8, 0x1.3150930de0dcap+7,
        0x1.9092ac74832dcp+0, 0x1.24055d49fe4c6p-2, 0x1.4dbc55ad7cf05p-5, 0x1.900ab66d6c63cp+5,
        0x1.4f35bc4382b48p+6, 0x1.cfc4b442c8fc2p+10, 0x1.cf7aeca17915fp+10, 0x1.2bb15308eabc8p+1,
        0x1.2be1080979593p+1, 0x1.106ae8f98563cp+2, 0x1.1082c379ccb21p+2, 0x1.106ae8f98563cp+2,
        0x1.1082c379ccb21p+2, 0x1.3c5ccad9eeed3p+1, 0x1.dfe2b25bbe19cp+2, 0x1.59fcd16414f81p-1,
        0x1.8ff25fda2e90fp-1, 0x1.034f627a82adap+3, 0x1.7fbb96f39423p+3, 0x1.99699f7ca1d2bp-1,
        0x1.14a9d5639f622p-1}},
  };
  // Taken by reference because a TCase owns its mesh through a unique_ptr and cannot be copied.
  for (TCase& C : Cases)
    for (int Threads : {1, 0}) {
      // 0 means the default number of threads, so the same stored values are checked once serially
      // and once in parallel.
      SetMeshThreadCount(Threads);
      EXPECT_EQ(FilledFields(C.Mesh->EvaluateHydrostatics(C.Plane)), C.Expected) << C.Name << ", threads " << Threads;
    }
}

// Waterplanes are integrated from a packed copy of the faces: whatever changes the list, or a
// corner moved in place and announced with Changed, the next waterplane sees the change exactly
// as a fresh copy of the list does.
TEST(PolygonListHydrostatics, EveryChangeOfTheListDropsThePackedFaces) {
  const TMPlane Plane = WaterplaneFromHeelAndTrim(0.4, 0.3, 0.1, 1);
  struct TChange {
    const char* Name;
    std::function<void(TPolygonList&)> Apply;
  };
  // Each entry makes one kind of change to a box that has already been evaluated. In the Remove
  // case a unique_ptr takes over the face, since Remove leaves it alive and no longer owned by the
  // list. AddList is given a mesh that dies at the end of the statement, so the list must keep its
  // own copies.
  const TChange Changes[] = {
      {"Add", [](TPolygonList& L) { L.Add(MakeTriangle({0, 0, 0}, {1, 0, -1}, {0, 1, -1})); }},
      {"Insert", [](TPolygonList& L) { L.Insert(0, MakeTriangle({0, 0, 0}, {0, 1, -1}, {1, 0, -1})); }},
      {"Delete by index", [](TPolygonList& L) { L.Delete(1); }},
      {"Delete a face", [](TPolygonList& L) { L.Delete(L.GetPolygon(5)); }},
      {"Remove", [](TPolygonList& L) { std::unique_ptr<TPolygon> Taken(L.GetPolygon(0)); L.Remove(Taken.get()); }},
      {"Transform", [](TPolygonList& L) { L.Transform(TranslationMatrix(0.1, 0, -0.2)); }},
      {"AddList", [](TPolygonList& L) { L.AddList(MakeBoxMesh(3, -0.5, -1, 4, 0.5, 1).get()); }},
      {"TransferList", [](TPolygonList& L) { L.TransferList(*MakeBoxMesh(3, -0.5, -1, 4, 0.5, 1)); }},
      {"ZSort", [](TPolygonList& L) { L.ZSort(); }},
      {"FlipNormals", [](TPolygonList& L) { L.FlipNormals(); }},
      {"MakeAllTriangles", [](TPolygonList& L) {
         // The box consists of triangles only, so splitting it would change nothing. A quad is
         // added first to give MakeAllTriangles something to replace.
         auto Quad = std::make_unique<TPolygon>(ptQuad);
         const TMVector C[4] = {{0, -0.5, -1}, {0, 0.5, -1}, {-1, 0.5, -1}, {-1, -0.5, -1}};
         for (int K = 0; K < 4; ++K) Quad->GetPoint(K)->Assign(C[K]);
         L.Add(std::move(Quad));
         L.MakeAllTriangles();
       }},
      {"Clear and read", [](TPolygonList& L) {
         // The text comes from a box of other proportions, so the new faces cannot give the old
         // results. Clear is needed because reading appends to the faces already in the list.
         std::stringstream Text;
         MakeBoxMesh(0, -1, -1, 1, 1, 1)->WriteDataToFile(Text);
         L.Clear();
         L.ReadDataFromFile(Text);
       }},
      {"Corner moved, then Changed", [](TPolygonList& L) {
         // The corner is written through a plain pointer, which the list cannot notice. Without
         // the call to Changed the next evaluation would be free to use the old packed faces.
         L.GetPolygon(0)->GetPoint(0)->Z -= 0.5;
         L.Changed();
       }},
  };
  for (const TChange& C : Changes) {
    SCOPED_TRACE(C.Name);
    auto Mesh = MakeBoxMesh(0, -0.5, -1, 2, 0.5, 1);
    // This evaluation is more than a baseline: it makes the list build its packed faces, so that a
    // change which fails to drop them shows up afterwards.
    const std::vector<double> Before = FilledFields(Mesh->EvaluateHydrostatics(Plane));
    C.Apply(*Mesh);
    const std::vector<double> After = FilledFields(Mesh->EvaluateHydrostatics(Plane));
    // A copy made after the change has to pack its faces from the current corners, so any
    // difference points to stale data in the original.
    EXPECT_EQ(After, FilledFields(Mesh->Copy()->EvaluateHydrostatics(Plane)));
    const TVolumeSummary V = Mesh->EvaluateVolume(Plane);
    EXPECT_EQ(V.Volume, Mesh->Copy()->EvaluateVolume(Plane).Volume);
    // Turning or reordering the faces leaves the immersed body as it was.
    if (std::string(C.Name) != "FlipNormals" && std::string(C.Name) != "ZSort") {
      // Shows that the change really affects the result; if it did not, stale faces would pass the
      // comparison above unnoticed.
      EXPECT_NE(After, Before);
    }
  }
}

TEST(PolygonList, VolumeOfAClosedMeshFarFromTheOrigin) {
  // The box is 4 x 6 x 2 = 48. At X near 1000, volumes measured from the origin are large terms
  // that mostly cancel, so the tight tolerance reveals lost digits.
  auto Box = MakeBoxMesh(1000, -3, 5, 1004, 3, 7, false);
  const TVolumeSummary V = Box->Volume();
  EXPECT_NEAR(V.Volume, 48, 1e-9);
  EXPECT_NEAR(V.X, 1002, 1e-9);
  EXPECT_NEAR(V.Y, 0, 1e-9);
  EXPECT_NEAR(V.Z, 6, 1e-9);
}

TEST(PolygonList, ImmersionLimitsIgnoreTheOffset) {
  auto Box = MakeBoxMesh(0, 0, -1, 1, 1, 3);
  // The limits are the mesh's extent along the normal, here Z from -1 to 3, so planes below,
  // through and inside the box must all give the same pair.
  for (double Offset : {-10.0, 0.0, 2.0}) {
    const TImmersionLimits L = Box->EvaluateImmersionLimits({{0, 0, 1}, Offset});
    EXPECT_EQ(L.Min, -1);
    EXPECT_EQ(L.Max, 3);
  }
  TPolygonList Empty;
  const TImmersionLimits E = Empty.EvaluateImmersionLimits(HalfHeight);
  // An empty list leaves the limits inverted, Min above Max, so a caller must check for that
  // before using them as a range.
  EXPECT_EQ(E.Min, MaxDouble);
  EXPECT_EQ(E.Max, -MaxDouble);
}

TEST(PolygonList, AreaIsAreaWeightedAndEmptyListIsCleared) {
  TPolygonList Empty;
  // The centroid divides by the total area, so an empty list must yield zeroes, not 0 / 0.
  const TAreaSummary E = Empty.Area();
  EXPECT_EQ(E.Area, 0);
  EXPECT_EQ(E.X, 0);

  TPolygonList List;
  List.Add(MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  List.Add(MakeQuad(TMVector{2, 0, 0}, {5, 0, 0}, {5, 1, 0}, {2, 1, 0}));
  const TAreaSummary A = List.Area();
  EXPECT_NEAR(A.Area, 4, 1e-12);
  // The squares have areas 1 and 3 with centres at X = 0.5 and 3.5, giving (0.5 + 10.5) / 4 =
  // 2.75. A plain average of the two centres would give 2.
  EXPECT_NEAR(A.X, (0.5 * 1 + 3.5 * 3) / 4, 1e-12);
  EXPECT_NEAR(A.Y, 0.5, 1e-12);
}

TEST(PolygonList, MakeAllTrianglesSplitsEachQuadInPlace) {
  TPolygonList List;
  // The list owns the face it is given and returns a plain pointer to it, used here only to mark
  // the quad before it is split.
  TPolygon* First = List.Add(MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  First->Selected = true;
  List.Add(MakeTriangle(TMVector{5, 5, 5}, {6, 5, 5}, {6, 6, 5}));
  List.Add(MakeQuad(TMVector{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}));
  List.MakeAllTriangles();
  ASSERT_EQ(List.Count(), 5);
  // Returns X and Y of the three corners and leaves Z out. The type check uses EXPECT because
  // ASSERT returns without a value and cannot be used in a function that returns one.
  auto Corners = [&](int I) {
    const TPolygon& P = *List.GetPolygon(I);
    EXPECT_EQ(P.PolygonType(), ptTri);
    return std::vector<double>{P.P1()->X, P.P1()->Y, P.P2()->X, P.P2()->Y, P.P3()->X, P.P3()->Y};
  };
  // The split runs along the diagonal from the first to the third corner, giving (P1, P2, P3) and
  // (P1, P3, P4), both wound like the quad and both inheriting its selection.
  EXPECT_EQ(Corners(0), (std::vector<double>{0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(Corners(1), (std::vector<double>{0, 0, 1, 1, 0, 1}));
  EXPECT_TRUE(List.GetPolygon(0)->Selected);
  EXPECT_TRUE(List.GetPolygon(1)->Selected);
  // The triangle had index 1 and now has index 2: the halves of the first quad stand where the
  // quad stood and push later faces back.
  EXPECT_EQ(List.GetPolygon(2)->P1()->X, 5);
  EXPECT_EQ(Corners(3), (std::vector<double>{0, 0, 2, 0, 2, 2}));
  EXPECT_EQ(Corners(4), (std::vector<double>{0, 0, 2, 2, 0, 2}));
  EXPECT_FALSE(List.GetPolygon(4)->Selected);

  TPolygonList Quads;
  Quads.Add(MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  // CopyAsTriangles leaves its source as it was, hence the count of 1 below, whereas
  // ConvertToTriangles changes the list itself.
  auto Copy = Quads.CopyAsTriangles();
  ASSERT_EQ(Copy->Count(), 2);
  EXPECT_EQ(Quads.Count(), 1);
  Quads.ConvertToTriangles();
  EXPECT_EQ(Quads.Count(), 2);
}

TEST(PolygonList, TextBlockRoundTripAndEmptyCount) {
  auto Cube = MakeUnitCube();
  std::ostringstream Out;
  Cube->WriteDataToFile(Out);
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // text begins with the count line.
  EXPECT_EQ(Out.str().rfind("NumberofPolygons=12\n", 0), 0u);

  // The extra line shows where reading stops: the block must be consumed up to and including its
  // last line break, and nothing beyond, so that other data can follow in the same stream.
  std::istringstream In(Out.str() + "next line\n");
  TPolygonList Read;
  Read.ReadDataFromFile(In);
  ASSERT_EQ(Read.Count(), 12);
  EXPECT_NEAR(Read.Volume().Volume, 1, 1e-12);
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "next line");

  std::istringstream Zero("NumberofPolygons=0\nafter\n");
  Read.ReadDataFromFile(Zero);
  EXPECT_EQ(Read.Count(), 12); // nothing added, nothing cleared
  std::getline(Zero, Rest);
  EXPECT_EQ(Rest, "after");

  std::istringstream Bad("NumberofPolygons=twelve\n");
  EXPECT_THROW(Read.ReadDataFromFile(Bad), EReadError);
  // A coordinate beyond the range of a double is no number: it would make an infinite face.
  std::istringstream Overflow("NumberofPolygons=1\n3 1e999 0 0 1 0 0 0 1 0\n");
  TPolygonList Refused;
  EXPECT_THROW(Refused.ReadDataFromFile(Overflow), EReadError);
  // The face is rejected as a whole, so no partly filled polygon stays in the list.
  EXPECT_EQ(Refused.Count(), 0);
  // A truncated block keeps the faces read before the failing one.
  std::istringstream Truncated("NumberofPolygons=3\n3 0 0 0 1 0 0 0 1 0\n");
  TPolygonList Partial;
  EXPECT_THROW(Partial.ReadDataFromFile(Truncated), EReadError);
  EXPECT_EQ(Partial.Count(), 1);
}

TEST(PolygonList, ListUpkeep) {
  auto Cube = MakeUnitCube();
  try {
    // The 12 faces have indices 0 to 11, which makes 12 the first one out of range.
    Cube->Delete(12);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TPolygonList.Delete - Attempting to delete a Polygon with an Index outside the current range");
  }
  EXPECT_THROW(Cube->Delete(-1), Exception);
  Cube->GetPolygon(3)->Selected = true;
  Cube->GetPolygon(7)->Selected = true;
  EXPECT_EQ(Cube->CountSelected(), 2);
  EXPECT_EQ(Cube->SelectedPolygons()->Count(), 2);

  const TMaxMin Corner = MakeMaxMin(-0.1, -0.1, -0.1, 0.1, 0.1, 0.1);
  const auto In = Cube->SelectPolygons(Corner);
  const auto Out = Cube->SelectPolygonsInverse(Corner);
  // The two selections complement each other, so together they account for all 12 faces.
  EXPECT_EQ(In->Count() + Out->Count(), 12);
  for (const TPolygon* P : *In) EXPECT_TRUE(PolygonInMaxMin(*P, Corner));

  auto Other = MakeBoxMesh(5, 5, 5, 6, 6, 6);
  // TransferList moves the faces instead of copying them: the cube grows from 12 to 24 and the
  // source ends up empty.
  Cube->TransferList(*Other);
  EXPECT_EQ(Cube->Count(), 24);
  EXPECT_EQ(Other->Count(), 0);
  Cube->ZSort();
  // The order runs from the highest face to the lowest, judged by each face's greatest Z. Equal
  // heights are allowed, as both bodies have several faces reaching the same top.
  for (int I = 1; I < Cube->Count(); ++I) EXPECT_GE(Cube->GetPolygon(I - 1)->Z(pMax), Cube->GetPolygon(I)->Z(pMax));

  auto Copy = Cube->Copy();
  Copy->FlipNormals();
  EXPECT_EQ(Copy->Count(), 24);
  Copy->Delete(Copy->GetPolygon(0));
  EXPECT_EQ(Copy->Count(), 23);
  // A null list is accepted and adds nothing, so the final count is 23 + 24 = 47.
  Copy->AddList(nullptr);
  Copy->AddList(Cube.get());
  EXPECT_EQ(Copy->Count(), 47);
}

TEST(PolygonList, SaveToFileWritesTheClassHeader) {
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_polygonlist_test.txt";
  auto Cube = MakeUnitCube();
  Cube->SaveToFile(Path.string());
  std::ifstream In(Path);
  std::string Header;
  std::getline(In, Header);
  EXPECT_EQ(Header, "[TPolygonList]");
  TPolygonList Read;
  // The header line has already been consumed above, because ReadDataFromFile expects the stream
  // to stand at the count line.
  Read.ReadDataFromFile(In);
  EXPECT_EQ(Read.Count(), 12);
  // The file is closed before it is removed, since some platforms refuse to delete an open file.
  In.close();
  std::filesystem::remove(Path);
  EXPECT_THROW(Cube->SaveToFile((std::filesystem::temp_directory_path() / "no such folder" / "x.txt").string()),
               Exception);
}

TEST(PolygonList, DrawsEdgesNormalsAndHiddenFaces) {
  auto Cube = MakeUnitCube();
  testing::RecordingGraphics View;
  Cube->Draw(View);
  // Each of the 12 triangles draws its own three edges, so an edge shared by two faces is drawn
  // twice: 12 x 3 = 36.
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kLine), 36);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kVector), 0);

  // The recording view keeps items across draws, so it has to be emptied before the next count.
  View.Items.clear();
  Cube->SetDrawNormals(true);
  // Only this face is given corner normals. They account for the three extra lines below, while
  // the 12 vectors are the face normals, one per triangle.
  Cube->GetPolygon(0)->SetNormal(0, TRPoint(TMVector{0, 0, -1}));
  Cube->GetPolygon(0)->SetNormal(1, TRPoint(TMVector{0, 0, -1}));
  Cube->GetPolygon(0)->SetNormal(2, TRPoint(TMVector{0, 0, -1}));
  Cube->Draw(View);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kVector), 12);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kLine), 36 + 3);
  // The normal of the bottom face points down, drawn a hundredth of the mesh's size long.
  int Bottom = 0;
  for (const auto& I : View.Items)
    if (I.What == testing::RecordingGraphics::kVector && I.Points[0].Z == 0) {
      // Only the two bottom triangles have their normal starting at Z = 0; those of the other
      // faces start higher up.
      ++Bottom;
      EXPECT_NEAR(I.Points[1].Z, -0.01, 1e-12);
    }
  EXPECT_EQ(Bottom, 2);

  View.Items.clear();
  View.SetBackColor(0x123456);
  Cube->GetPolygon(1)->SetFillColor(0x00FF00);
  Cube->DrawHidden(View);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kPolygon), 12);
  // Drawing must not leave a colour behind on the faces: face 1 keeps the one it was given and
  // face 2 still has none.
  EXPECT_EQ(Cube->GetPolygon(1)->FillColor(), 0x00FF00);
  EXPECT_FALSE(Cube->GetPolygon(2)->HasFillColor());
}

} // namespace
} // namespace hulvane
