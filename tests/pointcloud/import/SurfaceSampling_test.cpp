// Clouds sampled at random on surfaces: read back from the written file and measured against the
// surfaces' own shapes and the statistics of the noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "PcdbFiles.h"
#include "WrittenDatabase.h"
#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/import/SurfaceSampling.h"

namespace hulvane {
namespace {

// A bilinear surface through four corners; its knots are left for the sampling to compute.
std::unique_ptr<TBSplineSurface> Patch(const TMVector& C00, const TMVector& C10, const TMVector& C11,
                                       const TMVector& C01) {
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->Assign(C00);
  S->GetPoint(1, 0)->Assign(C10);
  S->GetPoint(1, 1)->Assign(C11);
  S->GetPoint(0, 1)->Assign(C01);
  return S;
}

// A surface given by a function over u in 0..1 and v in 0..4.
class TFunctionSurface : public TSurface {
public:
  explicit TFunctionSurface(std::function<TMVector(double, double)> AF) : FF(std::move(AF)) {}
  double MaxV() const override { return 4; }
  TMVector Fuv(double U, double V) override { return FF(U, V); }

private:
  std::function<TMVector(double, double)> FF;
};

struct TStatistics {
  double Mean = 0, Deviation = 0, Largest = 0;
};

TStatistics Statistics(const std::vector<test::TStoredPoint>& APoints, float test::TStoredPoint::*AAxis) {
  TStatistics S;
  for (const auto& P : APoints) S.Mean += P.*AAxis;
  S.Mean /= static_cast<double>(APoints.size());
  for (const auto& P : APoints) {
    S.Deviation += (P.*AAxis - S.Mean) * (P.*AAxis - S.Mean);
    S.Largest = std::max(S.Largest, std::abs(static_cast<double>(P.*AAxis)));
  }
  S.Deviation = std::sqrt(S.Deviation / static_cast<double>(APoints.size()));
  return S;
}

TEST(SurfaceSampling, PointsLieOnTheSurfaceWhenTheAmplitudeIsZero) {
  // Two planes, one level and one tilted; every routine with noise asked for but no amplitude.
  struct TCase {
    const char* Name;
    TMVector C00, C10, C11, C01;
    std::function<double(double)> ZOfX;
  } Planes[] = {
      {"level", {0, 0, 2}, {10, 0, 2}, {10, 4, 2}, {0, 4, 2}, [](double) { return 2.0; }},
      {"tilted", {0, 0, 0}, {6, 0, 3}, {6, 5, 3}, {0, 5, 0}, [](double X) { return X / 2; }},
  };
  using TRoutine = std::function<bool(TSurface&, const std::string&, TSamplingRandom&)>;
  const std::pair<const char*, TRoutine> Routines[] = {
      {"plain", [](TSurface& S, const std::string& N, TSamplingRandom& R) { return SampleSurfaceCloud(S, N, nullptr, 3000, &R); }},
      {"uniform",
       [](TSurface& S, const std::string& N, TSamplingRandom& R) {
         return SampleSurfaceCloudUniform(S, N, nullptr, 3000, 0, &R);
       }},
      {"normal",
       [](TSurface& S, const std::string& N, TSamplingRandom& R) {
         return SampleSurfaceCloudNormal(S, N, nullptr, 3000, 0, &R);
       }},
  };
  for (const TCase& C : Planes) {
    for (const auto& [RoutineName, Routine] : Routines) {
      SCOPED_TRACE(std::string(C.Name) + " " + RoutineName);
      test::TTestFolder Folder;
      const std::string Name = Folder.PathOf("plane.pcdb");
      auto Surface = Patch(C.C00, C.C10, C.C11, C.C01);
      TSamplingRandom Random(11);
      ASSERT_TRUE(Routine(*Surface, Name, Random));
      const test::TWrittenDatabase D = test::ReadDatabase(Name);
      ASSERT_EQ(D.Count, 3000u);
      EXPECT_FALSE(D.HasColor);
      const double MaxX = std::max(C.C10.X, C.C11.X), MaxY = std::max(C.C11.Y, C.C01.Y);
      float MinX = 1e30f, MaxSeenX = -1e30f, MinZ = 1e30f, MaxZ = -1e30f;
      for (const test::TStoredPoint& P : D.Points) {
        EXPECT_NEAR(P.Z, C.ZOfX(P.X), 1e-4);
        EXPECT_GE(P.X, 0);
        EXPECT_LE(P.X, MaxX);
        EXPECT_GE(P.Y, 0);
        EXPECT_LE(P.Y, MaxY);
        EXPECT_EQ(P.R, 255);
        MinX = std::min(MinX, P.X), MaxSeenX = std::max(MaxSeenX, P.X);
        MinZ = std::min(MinZ, P.Z), MaxZ = std::max(MaxZ, P.Z);
      }
      EXPECT_EQ(D.MinX, MinX);
      EXPECT_EQ(D.MaxX, MaxSeenX);
      EXPECT_EQ(D.MinZ, MinZ);
      EXPECT_EQ(D.MaxZ, MaxZ);
      // The sample spreads over the whole patch.
      EXPECT_LT(MinX, 0.05 * MaxX);
      EXPECT_GT(MaxSeenX, 0.95 * MaxX);
    }
  }
}

TEST(SurfaceSampling, NoiseScattersThePointsByTheAmplitude) {
  auto Plane = Patch({0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0});
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("noise.pcdb");
  TSamplingRandom Random(5);

  // Uniform: up to the amplitude either way, the deviation of a uniform spread a/sqrt(3).
  ASSERT_TRUE(SampleSurfaceCloudUniform(*Plane, Name, nullptr, 20000, 0.5, &Random));
  test::TWrittenDatabase D = test::ReadDatabase(Name);
  ASSERT_EQ(D.Points.size(), 20000u);
  TStatistics Z = Statistics(D.Points, &test::TStoredPoint::Z);
  EXPECT_LE(Z.Largest, 0.5 + 1e-6);
  EXPECT_GT(Z.Largest, 0.49);
  EXPECT_NEAR(Z.Mean, 0, 0.01);
  EXPECT_NEAR(Z.Deviation, 0.5 / std::sqrt(3.0), 0.01);

  // Normal: the amplitude is one and a half standard deviations.
  ASSERT_TRUE(SampleSurfaceCloudNormal(*Plane, Name, nullptr, 20000, 0.6, &Random));
  D = test::ReadDatabase(Name);
  ASSERT_EQ(D.Points.size(), 20000u);
  Z = Statistics(D.Points, &test::TStoredPoint::Z);
  EXPECT_NEAR(Z.Mean, 0, 0.01);
  EXPECT_NEAR(Z.Deviation, 0.4, 0.01);
  EXPECT_GT(Z.Largest, 0.6); // beyond the amplitude, as a normal spread goes
  const auto Within = std::count_if(D.Points.begin(), D.Points.end(), [](const auto& P) { return std::abs(P.Z) <= 0.4f; });
  EXPECT_NEAR(static_cast<double>(Within) / 20000, 0.6827, 0.015);
}

TEST(SurfaceSampling, PointsAreUniformInTheParametersNotOverTheArea) {
  struct TCase {
    const char* Name;
    std::function<TMVector(double, double)> F;
    double XBelow, FractionBelow;
  } Cases[] = {
      {"plain rectangle", [](double U, double V) { return TMVector{U, V, 0}; }, 0.25, 0.25},
      // Crowded near u = 0: x = u^3 is below 1/8 for half the parameters.
      {"crowded", [](double U, double V) { return TMVector{U * U * U, V, 0}; }, 0.125, 0.5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("uv.pcdb");
    TFunctionSurface Surface(C.F);
    TSamplingRandom Random(3);
    ASSERT_TRUE(SampleSurfaceCloud(Surface, Name, nullptr, 20000, &Random));
    const test::TWrittenDatabase D = test::ReadDatabase(Name);
    ASSERT_EQ(D.Points.size(), 20000u);
    const auto Below = std::count_if(D.Points.begin(), D.Points.end(), [&](const auto& P) { return P.X < C.XBelow; });
    EXPECT_NEAR(static_cast<double>(Below) / 20000, C.FractionBelow, 0.015);
    const TStatistics Y = Statistics(D.Points, &test::TStoredPoint::Y);
    EXPECT_NEAR(Y.Mean, 2, 0.05);
    EXPECT_NEAR(Y.Deviation, 4 / std::sqrt(12.0), 0.02);
    EXPECT_LT(Y.Largest, 4);
  }
}

TEST(SurfaceSampling, EachSurfaceOfAListGetsAboutHalfWhateverItsSize) {
  auto Small = Patch({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  auto Large = Patch({0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100});
  TSurfaces List;
  List.Add(Small.get());
  List.Add(Large.get());
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("two.pcdb");
  using TRoutine = std::function<bool(TSamplingRandom&)>;
  const TRoutine Routines[] = {
      [&](TSamplingRandom& R) { return SampleSurfacesCloud(List, Name, nullptr, 10000, &R); },
      [&](TSamplingRandom& R) { return SampleSurfacesCloudUniform(List, Name, nullptr, 10000, 0.1, &R); },
      [&](TSamplingRandom& R) { return SampleSurfacesCloudNormal(List, Name, nullptr, 10000, 0.1, &R); },
  };
  unsigned Seed = 20;
  for (const TRoutine& Routine : Routines) {
    TSamplingRandom Random(++Seed);
    ASSERT_TRUE(Routine(Random));
    const test::TWrittenDatabase D = test::ReadDatabase(Name);
    ASSERT_EQ(D.Points.size(), 10000u);
    const auto OnLarge = std::count_if(D.Points.begin(), D.Points.end(), [](const auto& P) { return P.Z > 50; });
    // Six standard deviations of a fair split of 10000.
    EXPECT_NEAR(static_cast<double>(OnLarge), 5000, 300) << Seed;
    for (const auto& P : D.Points)
      if (P.Z < 50) {
        EXPECT_LE(P.X, 1.5f);
      }
  }
}

TEST(SurfaceSampling, NoPointsMakeAnEmptyFileAndACancelLeavesNone) {
  auto Plane = Patch({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("empty.pcdb");
  test::TRecordingProgress Quiet;
  ASSERT_TRUE(SampleSurfaceCloudNormal(*Plane, Name, &Quiet, 0, 1, nullptr));
  const test::TWrittenDatabase D = test::ReadDatabase(Name);
  EXPECT_TRUE(D.Exists);
  EXPECT_EQ(D.Count, 0u);
  EXPECT_TRUE(Quiet.Values.empty());
  EXPECT_EQ(Quiet.Caption, "Generating Surface Cloud");
  EXPECT_EQ(Quiet.Begins, 1);
  EXPECT_EQ(Quiet.Ends, 1);
  TCloudPointPageFile Opened(Name);
  EXPECT_EQ(Opened.Count(), 0u);

  // Progress is heard at most once a percent; a cancel at the first deletes the file.
  test::TRecordingProgress Counting;
  ASSERT_TRUE(SampleSurfaceCloud(*Plane, Name, &Counting, 12345, nullptr));
  EXPECT_EQ(Counting.Values.size(), 99u);
  EXPECT_EQ(Counting.Values.back(), 99);
  test::TRecordingProgress Cancelling;
  Cancelling.CancelAfter = 1;
  TSurfaces List;
  List.Add(Plane.get());
  EXPECT_FALSE(SampleSurfacesCloudUniform(List, Name, &Cancelling, 5000, 0.1, nullptr));
  EXPECT_FALSE(std::filesystem::exists(Name));
  EXPECT_EQ(Cancelling.Values.size(), 1u);
  EXPECT_EQ(Cancelling.Ends, 1);
}

TEST(SurfaceSampling, AnEmptyListIsRefusedAndASeedRepeatsTheRun) {
  test::TTestFolder Folder;
  TSurfaces Empty;
  const std::string Name = Folder.PathOf("none.pcdb");
  try {
    SampleSurfacesCloud(Empty, Name, nullptr, 10, nullptr);
    ADD_FAILURE() << "an empty list was sampled";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "There is no surface to sample a cloud from");
  }
  EXPECT_FALSE(std::filesystem::exists(Name));

  auto Plane = Patch({0, 0, 0}, {3, 0, 1}, {3, 2, 1}, {0, 2, 0});
  const auto Run = [&](uint64_t Seed, const std::string& AName) {
    TSamplingRandom Random(Seed);
    EXPECT_TRUE(SampleSurfaceCloudNormal(*Plane, AName, nullptr, 500, 0.2, &Random));
    return test::ReadFile(AName);
  };
  const auto First = Run(7, Folder.PathOf("a.pcdb"));
  EXPECT_EQ(Run(7, Folder.PathOf("b.pcdb")), First);
  EXPECT_NE(Run(8, Folder.PathOf("c.pcdb")), First);
}

} // namespace
} // namespace hulvane
