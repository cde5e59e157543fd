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
using testing::MakeSphereMesh;
using testing::MakeUnitCube;

// Keeps the program-wide units of a test from leaking into the next.
class UnitsGuard {
public:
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

constexpr TMPlane HalfHeight{{0, 0, 1}, 0.5};

TEST(PolygonListHydrostatics, CubeAtHalfHeightOutwardOrInward) {
  UnitsGuard Guard;
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  for (bool Outward : {true, false}) {
    SCOPED_TRACE(Outward ? "outward" : "inward");
    auto Cube = MakeUnitCube(Outward);
    const THydrostaticsSummary H = Cube->EvaluateHydrostatics(HalfHeight);
    EXPECT_NEAR(H.Volume, 0.5, 1e-12);
    EXPECT_NEAR(H.X, 0.5, 1e-12);
    EXPECT_NEAR(H.Y, 0, 1e-12);
    EXPECT_NEAR(H.Z, 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(H.Displacement, VolumeToDisplacement(0.5));
    EXPECT_NEAR(H.WpArea, 1, 1e-12);
    EXPECT_NEAR(H.Lcf, 0.5, 1e-12);
    EXPECT_NEAR(H.Tcf, 0, 1e-12);
    EXPECT_NEAR(H.Lwl, 1, 1e-12);
    EXPECT_NEAR(H.Bwl, 1, 1e-12);
    EXPECT_DOUBLE_EQ(H.Draught, 0.5);
    EXPECT_NEAR(H.ImmersedDraught, 0.5, 1e-12);
    EXPECT_NEAR(H.MaxSecArea, 0.5, 1e-12);
    EXPECT_NEAR(H.WettedArea, 1 + 4 * 0.5, 1e-12);
    EXPECT_NEAR(H.Cb, 1, 1e-12);
    EXPECT_NEAR(H.Cwp, 1, 1e-12);
    EXPECT_NEAR(H.Cp, 1, 1e-12);
    EXPECT_NEAR(H.Cm, 1, 1e-12);
    // A square waterplane of side 1: I = 1/12 about either axis through its centre.
    EXPECT_NEAR(H.I4X, 1.0 / 12, 1e-12);
    EXPECT_NEAR(H.I4Y, 1.0 / 12, 1e-12);
    EXPECT_NEAR(H.BMT, (1.0 / 12) / 0.5, 1e-12);
    EXPECT_NEAR(H.KMT, 0.25 + 1.0 / 6, 1e-12);
    EXPECT_NEAR(H.Tpc, VolumeToDisplacement(0.01), 1e-15);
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
  const Case Cases[] = {{duMetres, duTonnes, 0.01}, {duFeet, duTons, 1.0 / 12}, {duMetres, duKG, 1}, {duFeet, duLbs, 1}};
  for (const Case& C : Cases) {
    SetDesignUnits(C.Units);
    SetDesignMassUnits(C.Mass);
    EXPECT_NEAR(Cube->EvaluateHydrostatics(HalfHeight).Tpc, VolumeToDisplacement(C.Factor), 1e-12)
        << int(C.Units) << " " << int(C.Mass);
  }
}

TEST(PolygonListHydrostatics, NothingImmersedGivesZeroesNotInfinities) {
  auto Cube = MakeUnitCube();
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 1}, -1});
  for (double V : {H.Volume, H.Displacement, H.X, H.Y, H.Z, H.XPercent, H.WpArea, H.Lcf, H.Tcf, H.LcfPercent, H.Cb,
                   H.Cp, H.Cwp, H.Cm, H.CbImmersed, H.CmImmersed, H.BMT, H.BML, H.KMT, H.KML, H.GMT, H.GML, H.Mct,
                   H.Lwl, H.Bwl, H.MinX, H.MaxX, H.ImmersedDraught})
    EXPECT_EQ(V, 0);
  EXPECT_DOUBLE_EQ(H.Draught, -1);

  TPolygonList Empty;
  const THydrostaticsSummary E = Empty.EvaluateHydrostatics(HalfHeight);
  EXPECT_EQ(E.Volume, 0);
  EXPECT_EQ(E.BMT, 0);
  EXPECT_EQ(E.Mct, 0);
  EXPECT_EQ(Empty.EvaluateVolume(HalfHeight).Volume, 0);
}

TEST(PolygonListHydrostatics, DegenerateWaterplaneIsHarmless) {
  auto Cube = MakeUnitCube();
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 0}, 0.5});
  EXPECT_EQ(H.Volume, 0);
  EXPECT_EQ(Cube->EvaluateVolume({{NAN, 0, 1}, 0.5}).Volume, 0);
}

TEST(PolygonListHydrostatics, WholeCubeBelowTheWaterplane) {
  auto Cube = MakeBoxMesh(10, -2, 1, 14, 2, 3);
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 1}, 5});
  EXPECT_NEAR(H.Volume, 32, 1e-9);
  EXPECT_NEAR(H.X, 12, 1e-9);
  EXPECT_NEAR(H.Y, 0, 1e-9);
  EXPECT_NEAR(H.Z, 2, 1e-9);
  // No waterplane cuts the body: no waterplane area, no stability quotients.
  EXPECT_EQ(H.WpArea, 0);
  EXPECT_EQ(H.Lcf, 0);
  EXPECT_TRUE(std::isfinite(H.BMT));
}

TEST(PolygonListHydrostatics, QuadFacesCountBothTriangles) {
  // The same box with quads: each side the two triangles of the triangle mesh joined.
  auto Triangles = MakeBoxMesh(0, -0.5, 0, 2, 0.5, 1);
  TPolygonList Quads;
  for (int I = 0; I < Triangles->Count(); I += 2) {
    const TPolygon& A = *Triangles->GetPolygon(I);
    const TPolygon& B = *Triangles->GetPolygon(I + 1);
    Quads.Add(MakeQuad(*A.P1(), *A.P2(), *A.P3(), *B.P3()));
  }
  const TMPlane Tilted{NormaliseVector({0.1, 0.2, 1}), 0.6};
  const THydrostaticsSummary T = Triangles->EvaluateHydrostatics(Tilted);
  const THydrostaticsSummary Q = Quads.EvaluateHydrostatics(Tilted);
  EXPECT_GT(Q.Volume, 0.5);
  EXPECT_NEAR(Q.Volume, T.Volume, 1e-12);
  EXPECT_NEAR(Q.X, T.X, 1e-12);
  EXPECT_NEAR(Q.Z, T.Z, 1e-12);
  EXPECT_NEAR(Q.WpArea, T.WpArea, 1e-12);
  EXPECT_NEAR(Quads.Volume().Volume, 2, 1e-12);
}

// The sphere of radius R floating at its centre: V = 2/3 pi R^3, the centre of buoyancy 3R/8
// below the centre (KB = 5R/8 above the lowest point) and BMt = I / V = (pi R^4 / 4) / V = 3R/8.
TEST(PolygonListHydrostatics, SphereMatchesClosedForm) {
  constexpr double R = 2;
  const double V = 2.0 / 3 * M_PI * R * R * R;
  auto Sphere = MakeSphereMesh(R, 72, 36);
  ASSERT_GE(Sphere->Count(), 5000);
  auto Within = [](double Value, double Expected) { return std::abs(Value - Expected) <= 0.005 * std::abs(Expected); };

  const THydrostaticsSummary H = Sphere->EvaluateHydrostatics({{0, 0, 1}, 0});
  EXPECT_TRUE(Within(H.Volume, V)) << H.Volume;
  EXPECT_TRUE(Within(H.Z - H.MinZ, 5 * R / 8)) << H.Z;
  EXPECT_TRUE(Within(H.BMT, 3 * R / 8)) << H.BMT;
  EXPECT_TRUE(Within(H.BML, 3 * R / 8)) << H.BML;
  EXPECT_NEAR(H.Y, 0, 1e-9);

  // Heeled 30 degrees about X: the same volume, the centre of buoyancy on the heeled vertical.
  const double A = M_PI / 6;
  const TMPlane Heeled{{0, -std::sin(A), std::cos(A)}, 0};
  const THydrostaticsSummary K = Sphere->EvaluateHydrostatics(Heeled);
  EXPECT_TRUE(Within(K.Volume, V)) << K.Volume;
  EXPECT_NEAR(K.Volume, H.Volume, 0.002 * V);
  EXPECT_NEAR(K.Y / K.Z, -std::sin(A) / std::cos(A), 0.01);

  // Half the mesh (Y >= 0) stands for the whole sphere.
  auto Half = MakeSphereMesh(R, 72, 36, true);
  for (const TMPlane& Plane : {TMPlane{{0, 0, 1}, 0}, Heeled}) {
    const THydrostaticsSummary F = Sphere->EvaluateHydrostatics(Plane);
    const THydrostaticsSummary S = Half->EvaluateHydrostatics(Plane);
    EXPECT_NEAR(S.Volume, F.Volume, 1e-9 * V);
    EXPECT_NEAR(S.Y, F.Y, 1e-9);
    EXPECT_NEAR(S.Z, F.Z, 1e-9);
    EXPECT_NEAR(S.BMT, F.BMT, 1e-9);
    EXPECT_NEAR(S.WpArea, F.WpArea, 1e-9);
  }
  EXPECT_TRUE(Within(Half->Volume().Volume, 2 * V));
}

// The waterplane frame was inverted through a general inverse that takes the first usable pivot:
// at heel 90 degrees with trim the normal's Z is a rounding residue (~4e-17), which became the
// pivot and put B far outside the body. A sphere cut through its centre has B 3R/8 from the
// centre on the immersed side at every attitude, and no lever about its centre.
TEST(PolygonListHydrostatics, SphereThroughItsCentreAtEveryHeelAndTrim) {
  constexpr double R = 1;
  const TMVector Centre{1, 0, 1};
  auto Sphere = MakeSphereMesh(R, 96, 48);
  for (int i = 0; i < Sphere->Count(); ++i)
    for (int k = 0; k < (*Sphere)[i]->Count(); ++k) {
      TRPoint* P = (*Sphere)[i]->GetPoint(k);
      P->X += Centre.X;
      P->Z += Centre.Z;
    }
  const double V = 2.0 / 3 * M_PI * R * R * R;
  for (double Heel : {0.0, 30.0, 60.0, 90.0, 120.0, 150.0, 180.0})
    for (double Trim : {0.0, 15.0, 40.04, 75.0}) {
      SCOPED_TRACE(::testing::Message() << "heel " << Heel << ", trim " << Trim);
      TMPlane Plane = WaterplaneFromHeelAndTrim(0, Heel * M_PI / 180, Trim * M_PI / 180, 0);
      const TMVector N = NormaliseVector(Plane.Normal);
      Plane.Offset = DotProduct(Plane.Normal, Centre);
      THydrostaticsSummary H = Sphere->EvaluateHydrostatics(Plane);
      EXPECT_NEAR(H.Volume, V, 0.005 * V);
      // B lies on the normal through the centre, 3R/8 on the immersed side.
      const TMVector CB{H.X - Centre.X, H.Y - Centre.Y, H.Z - Centre.Z};
      EXPECT_NEAR(DotProduct(CB, N), -3 * R / 8, 0.005);
      EXPECT_NEAR(VectorLength(CB), 3 * R / 8, 0.005);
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
  auto Touching = MakeBoxMesh(0, 0, 0, 1, 1, 1);
  const TVolumeSummary T = Touching->Volume();
  EXPECT_NEAR(T.Volume, 2, 1e-12);
  EXPECT_NEAR(T.Y, 0, 1e-12);
  EXPECT_NEAR(Touching->EvaluateVolume(HalfHeight).Volume, 1, 1e-12);

  auto Off = MakeBoxMesh(0, 0.06, 0, 1, 1.06, 1);
  EXPECT_NEAR(Off->Volume().Volume, 1, 1e-12);
  EXPECT_NEAR(Off->Volume().Y, 0.56, 1e-12);
}

// Every field that a closed mesh's waterplane fills, for comparisons bit for bit.
std::vector<double> FilledFields(const THydrostaticsSummary& H) {
  return {H.MinX, H.MinY, H.MinZ, H.MaxX, H.MaxY, H.MaxZ, H.Draught, H.Lwl, H.Bwl, H.Volume, H.Displacement,
          H.X, H.Y, H.Z, H.XPercent, H.WettedArea, H.WpArea, H.Tpc, H.Lcf, H.Tcf, H.LcfPercent, H.MaxSecArea,
          H.I4X, H.I4Y, H.BMT, H.BML, H.KMT, H.KML, H.GMT, H.GML, H.Mct, H.ImmersedDraught, H.Cp, H.Cwp,
          H.Cb, H.Cm, H.CmImmersed, H.CbImmersed};
}

// Leaves the program-wide thread count at its default after a test.
struct MeshThreadsGuard {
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
      SetMeshThreadCount(1);
      const std::vector<double> One = FilledFields(Sphere->EvaluateHydrostatics(Plane));
      const TVolumeSummary OneVolume = Sphere->EvaluateVolume(Plane);
      EXPECT_GT(OneVolume.Volume, 100);
      for (int Threads : {2, 3, 8}) {
        SetMeshThreadCount(Threads);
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

// Waterplanes are integrated from a packed copy of the faces: whatever changes the list, or a
// corner moved in place and announced with Changed, the next waterplane sees the change exactly
// as a fresh copy of the list does.
TEST(PolygonListHydrostatics, EveryChangeOfTheListDropsThePackedFaces) {
  const TMPlane Plane = WaterplaneFromHeelAndTrim(0.4, 0.3, 0.1, 1);
  struct TChange {
    const char* Name;
    std::function<void(TPolygonList&)> Apply;
  };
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
         auto Quad = std::make_unique<TPolygon>(ptQuad);
         const TMVector C[4] = {{0, -0.5, -1}, {0, 0.5, -1}, {-1, 0.5, -1}, {-1, -0.5, -1}};
         for (int K = 0; K < 4; ++K) Quad->GetPoint(K)->Assign(C[K]);
         L.Add(std::move(Quad));
         L.MakeAllTriangles();
       }},
      {"Clear and read", [](TPolygonList& L) {
         std::stringstream Text;
         MakeBoxMesh(0, -1, -1, 1, 1, 1)->WriteDataToFile(Text);
         L.Clear();
         L.ReadDataFromFile(Text);
       }},
      {"Corner moved, then Changed", [](TPolygonList& L) {
         L.GetPolygon(0)->GetPoint(0)->Z -= 0.5;
         L.Changed();
       }},
  };
  for (const TChange& C : Changes) {
    SCOPED_TRACE(C.Name);
    auto Mesh = MakeBoxMesh(0, -0.5, -1, 2, 0.5, 1);
    const std::vector<double> Before = FilledFields(Mesh->EvaluateHydrostatics(Plane));
    C.Apply(*Mesh);
    const std::vector<double> After = FilledFields(Mesh->EvaluateHydrostatics(Plane));
    EXPECT_EQ(After, FilledFields(Mesh->Copy()->EvaluateHydrostatics(Plane)));
    const TVolumeSummary V = Mesh->EvaluateVolume(Plane);
    EXPECT_EQ(V.Volume, Mesh->Copy()->EvaluateVolume(Plane).Volume);
    // Turning or reordering the faces leaves the immersed body as it was.
    if (std::string(C.Name) != "FlipNormals" && std::string(C.Name) != "ZSort") {
      EXPECT_NE(After, Before);
    }
  }
}

TEST(PolygonList, VolumeOfAClosedMeshFarFromTheOrigin) {
  auto Box = MakeBoxMesh(1000, -3, 5, 1004, 3, 7, false);
  const TVolumeSummary V = Box->Volume();
  EXPECT_NEAR(V.Volume, 48, 1e-9);
  EXPECT_NEAR(V.X, 1002, 1e-9);
  EXPECT_NEAR(V.Y, 0, 1e-9);
  EXPECT_NEAR(V.Z, 6, 1e-9);
}

TEST(PolygonList, ImmersionLimitsIgnoreTheOffset) {
  auto Box = MakeBoxMesh(0, 0, -1, 1, 1, 3);
  for (double Offset : {-10.0, 0.0, 2.0}) {
    const TImmersionLimits L = Box->EvaluateImmersionLimits({{0, 0, 1}, Offset});
    EXPECT_EQ(L.Min, -1);
    EXPECT_EQ(L.Max, 3);
  }
  TPolygonList Empty;
  const TImmersionLimits E = Empty.EvaluateImmersionLimits(HalfHeight);
  EXPECT_EQ(E.Min, MaxDouble);
  EXPECT_EQ(E.Max, -MaxDouble);
}

TEST(PolygonList, AreaIsAreaWeightedAndEmptyListIsCleared) {
  TPolygonList Empty;
  const TAreaSummary E = Empty.Area();
  EXPECT_EQ(E.Area, 0);
  EXPECT_EQ(E.X, 0);

  TPolygonList List;
  List.Add(MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  List.Add(MakeQuad(TMVector{2, 0, 0}, {5, 0, 0}, {5, 1, 0}, {2, 1, 0}));
  const TAreaSummary A = List.Area();
  EXPECT_NEAR(A.Area, 4, 1e-12);
  EXPECT_NEAR(A.X, (0.5 * 1 + 3.5 * 3) / 4, 1e-12);
  EXPECT_NEAR(A.Y, 0.5, 1e-12);
}

TEST(PolygonList, MakeAllTrianglesSplitsEachQuadInPlace) {
  TPolygonList List;
  TPolygon* First = List.Add(MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  First->Selected = true;
  List.Add(MakeTriangle(TMVector{5, 5, 5}, {6, 5, 5}, {6, 6, 5}));
  List.Add(MakeQuad(TMVector{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}));
  List.MakeAllTriangles();
  ASSERT_EQ(List.Count(), 5);
  auto Corners = [&](int I) {
    const TPolygon& P = *List.GetPolygon(I);
    EXPECT_EQ(P.PolygonType(), ptTri);
    return std::vector<double>{P.P1()->X, P.P1()->Y, P.P2()->X, P.P2()->Y, P.P3()->X, P.P3()->Y};
  };
  EXPECT_EQ(Corners(0), (std::vector<double>{0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(Corners(1), (std::vector<double>{0, 0, 1, 1, 0, 1}));
  EXPECT_TRUE(List.GetPolygon(0)->Selected);
  EXPECT_TRUE(List.GetPolygon(1)->Selected);
  EXPECT_EQ(List.GetPolygon(2)->P1()->X, 5);
  EXPECT_EQ(Corners(3), (std::vector<double>{0, 0, 2, 0, 2, 2}));
  EXPECT_EQ(Corners(4), (std::vector<double>{0, 0, 2, 2, 0, 2}));
  EXPECT_FALSE(List.GetPolygon(4)->Selected);

  TPolygonList Quads;
  Quads.Add(MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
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
  EXPECT_EQ(Out.str().rfind("NumberofPolygons=12\n", 0), 0u);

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
  EXPECT_EQ(In->Count() + Out->Count(), 12);
  for (const TPolygon* P : *In) EXPECT_TRUE(PolygonInMaxMin(*P, Corner));

  auto Other = MakeBoxMesh(5, 5, 5, 6, 6, 6);
  Cube->TransferList(*Other);
  EXPECT_EQ(Cube->Count(), 24);
  EXPECT_EQ(Other->Count(), 0);
  Cube->ZSort();
  for (int I = 1; I < Cube->Count(); ++I) EXPECT_GE(Cube->GetPolygon(I - 1)->Z(pMax), Cube->GetPolygon(I)->Z(pMax));

  auto Copy = Cube->Copy();
  Copy->FlipNormals();
  EXPECT_EQ(Copy->Count(), 24);
  Copy->Delete(Copy->GetPolygon(0));
  EXPECT_EQ(Copy->Count(), 23);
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
  Read.ReadDataFromFile(In);
  EXPECT_EQ(Read.Count(), 12);
  In.close();
  std::filesystem::remove(Path);
  EXPECT_THROW(Cube->SaveToFile((std::filesystem::temp_directory_path() / "no such folder" / "x.txt").string()),
               Exception);
}

TEST(PolygonList, DrawsEdgesNormalsAndHiddenFaces) {
  auto Cube = MakeUnitCube();
  testing::RecordingGraphics View;
  Cube->Draw(View);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kLine), 36);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kVector), 0);

  View.Items.clear();
  Cube->SetDrawNormals(true);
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
      ++Bottom;
      EXPECT_NEAR(I.Points[1].Z, -0.01, 1e-12);
    }
  EXPECT_EQ(Bottom, 2);

  View.Items.clear();
  View.SetBackColor(0x123456);
  Cube->GetPolygon(1)->SetFillColor(0x00FF00);
  Cube->DrawHidden(View);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kPolygon), 12);
  EXPECT_EQ(Cube->GetPolygon(1)->FillColor(), 0x00FF00);
  EXPECT_FALSE(Cube->GetPolygon(2)->HasFillColor());
}

} // namespace
} // namespace hulvane
