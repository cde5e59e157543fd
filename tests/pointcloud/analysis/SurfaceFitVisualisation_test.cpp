// The analysis window's display controller: its start (overview, grid and cloud shown, point
// (0, 0) of patch 0 sampled through the map exactly as a scan of every cloud point finds it), the
// selection carried from one patch to another of another grid, indices outside the grid, a patch
// box without cloud points, and the highlight mark.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

#include "../SortedDatasets.h"
#include "kernel/BSplineSurface.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/analysis/SurfaceFitVisualisation.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::test;
using hulvane::testing::RecordingGraphics;

namespace {

// The plane z = 0 over [X0, X0 + 1] x [0, 1].
std::unique_ptr<TBSplineSurface> FlatSquare(double X0) {
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->XYZ(X0, 0, 0);
  S->GetPoint(1, 0)->XYZ(X0 + 1, 0, 0);
  S->GetPoint(0, 1)->XYZ(X0, 1, 0);
  S->GetPoint(1, 1)->XYZ(X0 + 1, 1, 0);
  S->CalcKnots();
  return S;
}

std::vector<double> Steps(int N) {
  std::vector<double> P;
  for (int I = 0; I < N; ++I) P.push_back(static_cast<double>(I) / (N - 1));
  return P;
}

// Patch 0: 20 x 20 points over the unit square under the cloud; patch 1: 10 x 30 points over a
// square at x = 10, far from any cloud point.
std::string TwoGrids() {
  TSurfaceFitAnalysis Source;
  auto S0 = FlatSquare(0), S1 = FlatSquare(10);
  TSurfaceFitAnalysisMesh M0(*S0, Steps(20), Steps(20), &Source), M1(*S1, Steps(10), Steps(30), &Source);
  std::vector<std::string> Lines{"Count=2"};
  M0.SaveToText(Lines);
  M1.SaveToText(Lines);
  std::string T;
  for (const auto& L : Lines) T += L + "\n";
  return T;
}

struct TFixture {
  TFixture() {
    for (int I = 0; I <= 50; ++I)
      for (int J = 0; J <= 50; ++J) Points.push_back({I * 0.02f, J * 0.02f, 0.01f});
    const std::string Name = Folder.PathOf("cloud.pcdb");
    WriteSortedDataset(Points, 0.25, 4, 200, Name);
    Manager.Load(Name, nullptr);
    Analysis.LoadFromText(TwoGrids());
  }
  TTempFileManagerScope TempFiles;
  TTestFolder Folder;
  std::vector<TStoredPoint> Points;
  TCloudPointManager Manager;
  TSurfaceFitAnalysis Analysis;
};

using TKey = std::tuple<float, float, float>;

} // namespace

TEST(SurfaceFitVisualisation, StartsInTheOverviewWithPointZeroSampledAsAScanOfTheCloudFindsIt) {
  TFixture F;
  TSurfaceFitVisualisation V(F.Analysis, F.Manager, nullptr);
  EXPECT_EQ(V.State(), vsAnalysis);
  EXPECT_EQ(V.Options(), voPatch | voPoints);
  EXPECT_EQ(V.PatchIndex(), 0);
  EXPECT_EQ(V.AnalysisPoint(), nullptr) << "no point in the overview";
  TSurfaceFitAnalysisPoint* P = V.SelectedPoint();
  ASSERT_EQ(P, F.Analysis.GetMesh(0)->GetPoint(0, 0));
  // The whole cloud lies within the box around the analysis.
  EXPECT_EQ(V.FullVisualisation().Count(), F.Points.size());
  EXPECT_EQ(V.PatchVisualisation().Count(), F.Points.size());
  // The caught points are exactly those of the whole cloud that the window holds.
  std::multiset<TKey> Expected, Caught;
  for (const TStoredPoint& S : F.Points)
    if (P->InWindow(TMVector{S.X, S.Y, S.Z})) Expected.insert({S.X, S.Y, S.Z});
  ASSERT_FALSE(Expected.empty());
  for (uint64_t I = 0; I < V.PointVisualisation().Count(); ++I) {
    const TCloudPoint C = V.PointVisualisation().GetPoint(I);
    Caught.insert({C.X, C.Y, C.Z});
  }
  EXPECT_EQ(Caught, Expected);
  EXPECT_EQ(P->SampleCount(), static_cast<int>(Expected.size()));
  EXPECT_NEAR(P->MeanOffset(), 0.01, 1e-6);
  EXPECT_GT(V.SampleVolumes().Count(), 0);
  V.SetState(vsPatch);
  EXPECT_EQ(V.AnalysisPoint(), P);
}

TEST(SurfaceFitVisualisation, APatchChangeKeepsTheIndicesInsideTheNewGridAndAnEmptyBoxGivesNoPoints) {
  TFixture F;
  TSurfaceFitVisualisation V(F.Analysis, F.Manager, nullptr);
  V.SetPointIndexU(15);
  V.SetPointIndexV(3);
  EXPECT_EQ(V.SelectedPoint(), F.Analysis.GetMesh(0)->GetPoint(15, 3));
  // Outside the grid or negative: nothing changes.
  for (int U : {20, -1}) {
    V.SetPointIndexU(U);
    EXPECT_EQ(V.PointIndexU(), 15);
  }
  V.SetPointIndexV(20);
  EXPECT_EQ(V.PointIndexV(), 3);
  // Patch 1 is 10 x 30: U = 15 is outside, V = 3 inside. No cloud point lies near it.
  V.SetPatchIndex(1);
  EXPECT_EQ(V.PointIndexU(), 0);
  EXPECT_EQ(V.PointIndexV(), 3);
  EXPECT_EQ(V.SelectedPoint(), F.Analysis.GetMesh(1)->GetPoint(0, 3));
  EXPECT_EQ(V.PatchVisualisation().Count(), 0u);
  EXPECT_EQ(V.PointVisualisation().Count(), 0u);
  EXPECT_EQ(V.SelectedPoint()->SampleCount(), 0);
  V.SetPointIndexV(29);
  EXPECT_EQ(V.SelectedPoint(), F.Analysis.GetMesh(1)->GetPoint(0, 29));
  // Back to patch 0: its points again.
  V.SetPatchIndex(0);
  EXPECT_EQ(V.PatchVisualisation().Count(), F.Points.size());
  EXPECT_EQ(V.PointIndexV(), 0);
}

TEST(SurfaceFitVisualisation, TheCentroidMarksTheHighlightedPointOnlyWhileThereIsOne) {
  TFixture F;
  TSurfaceFitVisualisation V(F.Analysis, F.Manager, nullptr);
  V.SetState(vsPatch);
  V.SetOptions(0);
  auto Centroids = [&V] {
    RecordingGraphics View;
    V.Draw(View);
    int N = 0;
    for (const auto& Item : View.Items) N += Item.Icon == eiCentroid;
    return N;
  };
  EXPECT_EQ(Centroids(), 0);
  // A view that shows neighbouring grid points about 50 pixels apart.
  RecordingGraphics View;
  View.Scale = 1000;
  const TMVector& Target = F.Analysis.GetMesh(0)->GetPoint(4, 7)->SurfacePoint();
  const TPoint Screen = View.WorldToScreen(Target.X, Target.Y, Target.Z);
  EXPECT_TRUE(V.HighlightPoint(Screen, View, 30));
  EXPECT_EQ(V.HighlightedPoint(), (TPoint{4, 7}));
  EXPECT_FALSE(V.HighlightPoint(Screen, View, 30)) << "unchanged";
  EXPECT_EQ(Centroids(), 1);
  V.ClearHighlight();
  EXPECT_EQ(Centroids(), 0);
}
