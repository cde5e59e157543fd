// The cloud-to-surface deviation analysis: sample windows and their clamp, the window test with the
// centre-plane rule, sampling a mapped cloud through its leaves on a flat and a tilted patch with
// offsets set by hand, area weights, weighted statistics, cancelling, the text file, and the
// shading's texels and texture coordinates, the line drawings and picking.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "../SortedDatasets.h"
#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/analysis/SurfaceFitAnalysis.h"
#include "pointcloud/analysis/SurfaceFitShading.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::test;
using hulvane::testing::RecordingGraphics;

namespace {

// The bilinear patch through four corners: (u, v) = (0, 0), (1, 0), (0, 1), (1, 1).
std::unique_ptr<TBSplineSurface> QuadPatch(const TMVector& P00, const TMVector& P10, const TMVector& P01,
                                           const TMVector& P11) {
  // Two control points per direction at order 2 make the surface linear in u and in v, so it
  // passes through all four corners. GetPoint takes the U index first: (1, 0) is the end of the
  // first U line, which fixes the side the normal points to.
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->XYZ(P00.X, P00.Y, P00.Z);
  S->GetPoint(1, 0)->XYZ(P10.X, P10.Y, P10.Z);
  S->GetPoint(0, 1)->XYZ(P01.X, P01.Y, P01.Z);
  S->GetPoint(1, 1)->XYZ(P11.X, P11.Y, P11.Z);
  // The knots come last because a knot vector depends on the orders and point counts set above.
  S->CalcKnots();
  return S;
}

// A plane patch over [0, L] x [0, W] with z = Slope x.
std::unique_ptr<TBSplineSurface> PlanePatch(double L, double W, double Slope) {
  // U runs along x and V along y, so the normal, U direction cross V direction, is (-Slope, 0, 1)
  // before scaling. It points up for every slope, and positive offsets therefore lie above the
  // patch.
  return QuadPatch({0, 0, 0}, {L, 0, Slope * L}, {0, W, 0}, {L, W, Slope * L});
}

// Points over the patch [0, 1]^2 of z = Slope x, each lifted along the unit normal by every offset
// of AOffsets (the same lateral positions for every offset).
std::vector<TStoredPoint> CloudOver(double Slope, const std::vector<double>& AOffsets, double AStep = 0.02) {
  // This is the same upward normal as the patch's, scaled to length 1. For Slope 0.5 the length is
  // 1.118, which gives NX = -0.447 and NZ = 0.894, so an offset D is a true distance from the
  // plane rather than a height.
  const double Len = std::sqrt(1 + Slope * Slope);
  const double NX = -Slope / Len, NZ = 1 / Len;
  std::vector<TStoredPoint> Points;
  // Rounding keeps a quotient that lands just under a whole number from losing the last row. A
  // step of 0.02 gives N = 50, hence 51 x 51 points for each offset.
  const int N = static_cast<int>(std::lround(1 / AStep));
  for (double D : AOffsets)
    for (int I = 0; I <= N; ++I)
      for (int J = 0; J <= N; ++J) {
        const double X = I * AStep, Y = J * AStep;
        Points.push_back({static_cast<float>(X + D * NX), static_cast<float>(Y), static_cast<float>(Slope * X + D * NZ)});
      }
  return Points;
}

// Writes the points as a sorted dataset and loads it, which gives the analysis the mapped manager
// it demands. ACell sets the size of the cells; a smaller one splits the same cloud into more
// leaves.
struct TMappedCloud {
  explicit TMappedCloud(const std::vector<TStoredPoint>& APoints, double ACell = 0.25,
                        const THeaderFields& AFields = {}) {
    const std::string Name = Folder.PathOf("cloud.pcdb");
    WriteSortedDataset(APoints, ACell, 4, 200, Name, AFields);
    Manager.Load(Name, nullptr);
  }
  // Folder is declared before Manager, so it exists before the constructor body writes into it and
  // is destroyed after the manager that loaded the file.
  TTestFolder Folder;
  TCloudPointManager Manager;
};

} // namespace

TEST(SurfaceFitWindow, WidthIsClampedToAQuarterOfTheShorterGridLineAndLengthToTenWidths) {
  struct TCase {
    const char* Name;
    double L, W;
    double Width, Length;
  };
  // The requested window is 0.05 wide and 0.5 long. In the first case a quarter of the 0.1 side is
  // 0.025, less than 0.05, so the width drops to it and the length to ten times that, 0.25.
  const TCase Cases[] = {
      {"short side 0.1", 1.0, 0.1, 0.025, 0.25},
      // A quarter of 0.3 is above the requested width: both as requested.
      {"wide enough", 1.0, 0.3, 0.05, 0.5},
      // Cut to 0.04: ten widths (0.4) are still below the length.
      {"cut width, cut length", 0.16, 2.0, 0.04, 0.4},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = PlanePatch(C.L, C.W, 0);
    TSurfaceFitAnalysis A(*S, 4, 4);
    ASSERT_EQ(A.Count(), 1);
    // Four intervals give five points in each direction, so (2, 2) is the middle one.
    const TSurfaceFitAnalysisPoint& P = *A.GetMesh(0)->GetPoint(2, 2);
    EXPECT_NEAR(P.WindowWidth(), C.Width, 1e-12);
    EXPECT_NEAR(P.WindowLength(), C.Length, 1e-12);
    // The window's extents hold the full length and width, not the halves: Extent1 is measured
    // along the normal, Extent2 across it.
    EXPECT_NEAR(P.Window().Extent1, C.Length, 1e-12);
    EXPECT_NEAR(P.Window().Extent2, C.Width, 1e-12);
  }
}

TEST(SurfaceFitWindow, FacesAreInsideAndTheCentrePlaneRuleFollowsTheSignedNormal) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A(*S, 4, 4);
  const TSurfaceFitAnalysisPoint& P = *A.GetMesh(0)->GetPoint(2, 2); // (0.5, 0.5, 0), normal +Z
  // A length of 0.5 centred on the surface reaches 0.25 to either side. That number is exact in
  // binary, so the two checks really do land on the end faces.
  EXPECT_TRUE(P.InWindow({0.5, 0.5, 0.25}));
  EXPECT_TRUE(P.InWindow({0.5, 0.5, -0.25}));
  EXPECT_TRUE(P.InWindow({0.5 + 0.02, 0.5 - 0.02, -0.25}));
  EXPECT_FALSE(P.InWindow({0.5, 0.5, 0.2501}));
  // Half the width of 0.05 is 0.025, so 0.0251 is just outside although the point lies on the
  // surface itself.
  EXPECT_FALSE(P.InWindow({0.5 + 0.0251, 0.5, 0}));

  // A patch in the plane x-z at Y = 0.2 facing +Y (normal Y = 1 > sin 30 degrees).
  auto Side = QuadPatch({0, 0.2, 0}, {0, 0.2, 1}, {1, 0.2, 0}, {1, 0.2, 1});
  TSurfaceFitAnalysis B(*Side, 4, 4);
  const TSurfaceFitAnalysisPoint& Q = *B.GetMesh(0)->GetPoint(2, 2);
  // The next checks mean something only if the patch faces +Y and lies 0.2 from the plane Y = 0,
  // so both are established first. Swapping the U and V corners would turn the normal round.
  ASSERT_NEAR(Q.SurfaceNormal().Y, 1, 1e-12);
  ASSERT_NEAR(Q.SurfacePoint().Y, 0.2, 1e-12);
  const TMVector C = Q.SurfacePoint();
  // Y = 0 is 0.2 from the surface point and -0.001 is 0.201 away, both within the half-length of
  // 0.25. The length therefore cannot reject the second point; only the centre-plane rule does,
  // and a point on the plane itself still counts as inside.
  EXPECT_TRUE(Q.InWindow({C.X, 0, C.Z}));
  EXPECT_FALSE(Q.InWindow({C.X, -0.001, C.Z}));
  // Q was fetched before this call and still answers differently afterwards: a point asks its
  // analysis for the setting at each test instead of keeping a copy from its construction.
  B.SetSampleAcrossCL(false);
  EXPECT_TRUE(Q.InWindow({C.X, -0.001, C.Z}));

  // Facing -Y: the rule compares the signed component and never triggers.
  auto Reversed = QuadPatch({0, 0.2, 0}, {1, 0.2, 0}, {0, 0.2, 1}, {1, 0.2, 1});
  // The corners now run U along x and V along z, which flips the normal to -Y. The sampling rule
  // is still at its default here, so the acceptance below comes from the sign of the normal alone.
  TSurfaceFitAnalysis R(*Reversed, 4, 4);
  const TSurfaceFitAnalysisPoint& RP = *R.GetMesh(0)->GetPoint(2, 2);
  ASSERT_NEAR(RP.SurfaceNormal().Y, -1, 1e-12);
  EXPECT_TRUE(RP.InWindow({RP.SurfacePoint().X, -0.001, RP.SurfacePoint().Z}));
}

TEST(SurfaceFitMesh, OneUParameterGivesZeroWindowsAndWeights) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A;
  // A mesh can be built from explicit parameter lists, with the analysis passed in for its
  // settings. A single U value leaves no distance along U to measure, so windows and weights must
  // come out as 0.
  TSurfaceFitAnalysisMesh M(*S, {0.5}, {0, 0.5, 1}, &A);
  ASSERT_EQ(M.CountU(), 1);
  M.CalculateAreaWeights();
  for (int V = 0; V < 3; ++V) {
    EXPECT_EQ(M.GetPoint(0, V)->WindowWidth(), 0);
    EXPECT_EQ(M.GetPoint(0, V)->WindowLength(), 0);
    EXPECT_EQ(M.GetPoint(0, V)->AreaWeight(), 0);
  }
}

TEST(SurfaceFitMesh, AreaWeightsSpanTheNeighboursAndDoubleTheEdges) {
  // U parameters 0, 0.25, 0.5, 1 on a 2 x 1 plane: x = 0, 0.5, 1, 2; V 0, 0.5, 1: y = 0, 0.5, 1.
  // Along U: edge 0 spans 0.5 doubled, 1 spans 0..1, 2 spans 0.5..2, edge 3 spans 1 doubled; along
  // V every point's factor is 1 (edges 0.5 doubled, the middle 0..1).
  auto S = PlanePatch(2, 1, 0);
  TSurfaceFitAnalysis A;
  TSurfaceFitAnalysisMesh M(*S, {0, 0.25, 0.5, 1}, {0, 0.5, 1}, &A);
  M.CalculateAreaWeights();
  // The factor along V is 1 for all three rows, so the product of both factors equals the span
  // along U, and one value per U index describes the whole mesh.
  const double ByU[] = {1, 1, 1.5, 2};
  for (int U = 0; U < 4; ++U)
    for (int V = 0; V < 3; ++V) EXPECT_NEAR(M.GetPoint(U, V)->AreaWeight(), ByU[U], 1e-12) << U << " " << V;
}

TEST(SurfaceFitSampling, OneCaughtPointGivesItsOffsetAndNoDeviation) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A(*S, 4, 4);
  // Point (1, 3) lies at (0.25, 0.75, 0). These coordinates and the height 0.125 are exact even as
  // floats, which is why the offset can be compared so strictly.
  TSurfaceFitAnalysisPoint& P = *A.GetMesh(0)->GetPoint(1, 3);
  // Sampling runs in a fixed order: initialise, sample any number of points, finalise. The point
  // filters what it is given through its own window, so callers may hand it points that lie
  // elsewhere.
  P.InitialiseSampling(1, 3);
  EXPECT_FALSE(P.HasStatistics());
  P.Sample(TCloudPoint(0.25f, 0.75f, 0.125f));
  P.Sample(TCloudPoint(0.25f, 0.75f, 0.3f)); // beyond the half-length: not caught
  P.FinaliseSampling();
  EXPECT_EQ(P.SampleCount(), 1);
  EXPECT_DOUBLE_EQ(P.MeanOffset(), 0.125);
  // The sample deviation divides by n - 1, which is 0 for one point; the result has to be 0 rather
  // than NaN.
  EXPECT_EQ(P.StandardDeviationOffset(), 0);
  EXPECT_DOUBLE_EQ(P.SamplePoint().Z, 0.125);
  // Finishing again changes nothing.
  P.FinaliseSampling();
  EXPECT_DOUBLE_EQ(P.MeanOffset(), 0.125);
}

// Both patches against clouds lifted along the normal by known amounts: the means, deviations and
// weighted statistics are what the offsets give by hand.
struct TPatchCase {
  const char* Name;
  double Slope;
  // Signed distances along the unit normal; each adds one complete layer of points to the cloud.
  std::vector<double> Offsets;
  double Mean;
  double SpreadPerPair; // population SD of the offsets; the sample SD is this x sqrt(n / (n - 1))
};
void TestPatch(TSurfaceFitAnalysis& A, TCloudPointManager& AManager, const TPatchCase& C);

TEST(SurfaceFitSampling, MeansAndDeviationsOnAFlatAndATiltedPatch) {
  // For the two layers at 0.03 and 0.05 the mean is 0.04 and each layer lies 0.01 from it, hence a
  // population deviation of 0.01. The layers at -0.02 and -0.06 lie 0.02 from -0.04.
  const TPatchCase Cases[] = {
      {"flat at 0.01", 0, {0.01}, 0.01, 0},
      {"tilted, two layers", 0.5, {0.03, 0.05}, 0.04, 0.01},
      {"tilted, below", 0.5, {-0.02, -0.06}, -0.04, 0.02},
  };
  for (const TPatchCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = PlanePatch(1, 1, C.Slope);
    TSurfaceFitAnalysis A(*S, 4, 4);
    TMappedCloud Cloud(CloudOver(C.Slope, C.Offsets));
    TestPatch(A, Cloud.Manager, C);
  }
  // A dataset moved after its sort: stored 2 lower, lifted by its header's matrix; the windows meet
  // the leaves in model coordinates.
  THeaderFields Lifted;
  Lifted.HasTransformation = true;
  // The matrix is stored by rows with the translation in the last column, so the 2 at index 11
  // raises z by 2.
  const double M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1};
  std::copy(M, M + 16, Lifted.Matrix);
  std::vector<TStoredPoint> Lowered = CloudOver(0.5, {0.03, 0.05});
  // Lowering the stored points by what the matrix adds puts the model back on the patch, so the
  // expectations of the unmoved case apply. If leaf boxes were compared in stored coordinates they
  // would sit 2 below the windows, and nothing would be caught.
  for (TStoredPoint& P : Lowered) P.Z -= 2;
  TMappedCloud Moved(Lowered, 0.25, Lifted);
  auto S = PlanePatch(1, 1, 0.5);
  TSurfaceFitAnalysis A(*S, 4, 4);
  TestPatch(A, Moved.Manager, Cases[1]);
}

// Runs the analysis and compares every point with the values worked out from the offsets. A failed
// ASSERT leaves only this function, so the caller goes on with its next case.
void TestPatch(TSurfaceFitAnalysis& A, TCloudPointManager& AManager, const TPatchCase& C) {
  // Analyse raises an exception for a manager without a map, so a dataset that failed to map is
  // reported here instead.
  ASSERT_TRUE(AManager.HasMap());
  TRecordingProgress Progress;
  A.Analyse(AManager, Progress);
  EXPECT_TRUE(A.HasAnalysis());
  EXPECT_EQ(Progress.Caption, "Analysing Surface");
  EXPECT_EQ(Progress.Begins, 1);
  EXPECT_EQ(Progress.Ends, 1);
  const TSurfaceFitAnalysisMesh& M = *A.GetMesh(0);
  for (int U = 0; U < M.CountU(); ++U)
    for (int V = 0; V < M.CountV(); ++V) {
      const TSurfaceFitAnalysisPoint& P = *M.GetPoint(U, V);
      ASSERT_TRUE(P.HasStatistics()) << U << " " << V;
      // All layers share their lateral positions, so a window catches equally many points from
      // each and N must be a multiple of the layer count. At the middle point 3 x 3 positions fit,
      // giving 9 for one layer and 18 for two.
      const int N = P.SampleCount();
      EXPECT_EQ(N % C.Offsets.size(), 0u);
      EXPECT_NEAR(P.MeanOffset(), C.Mean, 1e-6);
      // For 18 points from two layers this is 0.01 x sqrt(18 / 17), about 0.0103. The cloud's 0.02
      // step puts at least two positions per axis inside each window, corners included, so N - 1
      // is not 0.
      EXPECT_NEAR(P.StandardDeviationOffset(), C.SpreadPerPair * std::sqrt(double(N) / (N - 1)), 1e-6);
      EXPECT_NEAR(P.MinimumOffset(), *std::min_element(C.Offsets.begin(), C.Offsets.end()), 1e-6);
      EXPECT_NEAR(P.MaximumOffset(), *std::max_element(C.Offsets.begin(), C.Offsets.end()), 1e-6);
      // The sample point lies the mean along the unit normal from the surface point.
      const TMVector& SP = P.SurfacePoint();
      const TMVector& N3 = P.SurfaceNormal();
      EXPECT_NEAR(P.SamplePoint().Z, SP.Z + C.Mean * N3.Z, 1e-6);
    }
  EXPECT_NEAR(A.GlobalMeanOffset(), C.Mean, 1e-6);
  // The global deviation is taken over the points' means, not over the cloud's samples. All means
  // are equal here, so it is 0 even where the two layers give each single point a deviation of
  // 0.01.
  EXPECT_NEAR(A.GlobalStandardDeviationOffset(), 0, 1e-5);
  EXPECT_NEAR(M.MeanOffset(), C.Mean, 1e-6);
}

TEST(SurfaceFitSampling, OnlyPartOfThePatchCoveredWeighsTheUncoveredPointsAsZero) {
  // Cloud only over x <= 0.3 at offset 0.02; the points at U = 0 and U = 1 (x 0 and 0.25) catch it.
  auto S = PlanePatch(1, 1, 0);
  // The points are 0.25 apart and each window reaches 0.025 sideways. The one at x = 0.25 ends at
  // 0.275, inside the covered part; the next begins at 0.475, well outside it.
  TSurfaceFitAnalysis A(*S, 4, 4);
  std::vector<TStoredPoint> Points;
  for (const TStoredPoint& P : CloudOver(0, {0.02}))
    if (P.X <= 0.3f) Points.push_back(P);
  TMappedCloud Cloud(Points);
  TRecordingProgress Progress;
  A.Analyse(Cloud.Manager, Progress);
  const TSurfaceFitAnalysisMesh& M = *A.GetMesh(0);
  // The expected mean is built up by hand: a point without samples adds its weight to the divisor
  // and 0 to the sum. All weights are equal on this even grid, so 10 of 25 points at 0.02 give
  // 0.008.
  double Sw = 0, Swd = 0;
  for (int U = 0; U < 5; ++U)
    for (int V = 0; V < 5; ++V) {
      const TSurfaceFitAnalysisPoint& P = *M.GetPoint(U, V);
      EXPECT_EQ(P.HasStatistics(), U <= 1) << U << " " << V;
      Sw += P.AreaWeight();
      Swd += P.AreaWeight() * (U <= 1 ? 0.02 : 0);
    }
  EXPECT_NEAR(A.GlobalMeanOffset(), Swd / Sw, 1e-7);
  // The uncovered points also take part in the extremes as zeros, which makes the minimum 0
  // although every sampled offset is 0.02.
  EXPECT_NEAR(A.GlobalMinimumOffset(), 0, 1e-12);
  EXPECT_NEAR(A.GlobalMaximumOffset(), 0.02, 1e-6);

  // A second run over a cloud that misses the points: the earlier means must not linger.
  TMappedCloud Far(CloudOver(0, {0.4}));
  // The cloud at 0.4 lies beyond the half-length of 0.25, so no window catches anything. M still
  // refers to the mesh from the first run: analysing again reuses the meshes and must reset the
  // results held in them.
  A.Analyse(Far.Manager, Progress);
  for (int U = 0; U < 5; ++U)
    for (int V = 0; V < 5; ++V) EXPECT_EQ(M.GetPoint(U, V)->MeanOffset(), 0) << U << " " << V;
  EXPECT_EQ(A.GlobalMeanOffset(), 0);
  EXPECT_EQ(A.GlobalStandardDeviationOffset(), 0);
}

TEST(SurfaceFitSampling, WithoutAMapTheAnalysisRaisesAndKeepsItsResults) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A(*S, 4, 4);
  TMappedCloud Cloud(CloudOver(0, {0.01}));
  TRecordingProgress Progress;
  A.Analyse(Cloud.Manager, Progress);
  // This manager never loads a dataset and so has no map.
  TCloudPointManager Empty;
  try {
    A.Analyse(Empty, Progress);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TSurfaceFitAnalysis.Analyse - CloudPoint Dataset has no map, cannot analyse.");
  }
  // The map has to be checked before anything is reset. If the samples were cleared first, the
  // failed call would cost the results of the earlier run.
  EXPECT_TRUE(A.HasAnalysis());
  EXPECT_TRUE(A.GetMesh(0)->GetPoint(2, 2)->HasStatistics());
  EXPECT_NEAR(A.GlobalMeanOffset(), 0.01, 1e-6);
}

TEST(SurfaceFitSampling, ACancelLeavesNoSamplesAndNoAnalysis) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A(*S, 4, 4);
  // Small cells so that the map has well over ten leaves and the progress is polled.
  TMappedCloud Cloud(CloudOver(0, {0.01}), 0.1);
  TRecordingProgress Progress;
  // Makes the progress object report a cancel once it has received its first value.
  Progress.CancelAfter = 1;
  A.Analyse(Cloud.Manager, Progress);
  EXPECT_FALSE(A.HasAnalysis());
  // An empty list would mean that the progress was never polled, and then the cancel would not
  // have been exercised. Exactly one value shows that the run stopped at the first poll.
  ASSERT_FALSE(Progress.Values.empty());
  EXPECT_EQ(Progress.Values.size(), 1u);
  // The progress is closed on the cancelled path too, and samples gathered before the cancel are
  // dropped instead of being left as a partial result.
  EXPECT_EQ(Progress.Ends, 1);
  for (int U = 0; U < 5; ++U)
    for (int V = 0; V < 5; ++V) EXPECT_FALSE(A.GetMesh(0)->GetPoint(U, V)->HasStatistics());
  EXPECT_EQ(A.GlobalMeanOffset(), 0);
}

TEST(SurfaceFitStatistics, DegenerateWeightsGiveZeroNotNaN) {
  auto S = PlanePatch(1, 1, 0);
  struct TCase {
    const char* Name;
    TDigitisationParameters U, V;
  };
  // One U parameter: every weight 0. Two by two: equal weights, but a single sampled point.
  const TCase Cases[] = {{"no weight", {0.5}, {0, 0.5, 1}}, {"one row", {0, 1}, {0.5}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSurfaceFitAnalysis A;
    const std::string Text = [&] {
      // Source is declared before the mesh that points to it and therefore outlives it.
      TSurfaceFitAnalysis Source;
      TSurfaceFitAnalysisMesh M(*S, C.U, C.V, &Source);
      // SaveToText of a mesh appends only that mesh's lines, so the leading count of meshes is
      // supplied here.
      std::vector<std::string> Lines{"Count=1"};
      M.SaveToText(Lines);
      std::string T;
      for (const auto& L : Lines) T += L + "\n";
      return T;
    }();
    // Loading is what brings a mesh with hand-picked parameters into an analysis, and it also
    // computes the global statistics. With a total weight of 0 a plain weighted mean would be 0 /
    // 0.
    A.LoadFromText(Text);
    EXPECT_FALSE(std::isnan(A.GlobalMeanOffset()));
    EXPECT_FALSE(std::isnan(A.GlobalStandardDeviationOffset()));
    EXPECT_EQ(A.GlobalMeanOffset(), 0);
    EXPECT_EQ(A.GlobalStandardDeviationOffset(), 0);
    // Per-vertex colours of a single row or column are finite.
    for (float F : A.ColorArray()) EXPECT_TRUE(std::isfinite(F));
  }
}

TEST(SurfaceFitFile, RoundTripsAndLoadedPointsHaveNoStatistics) {
  auto S = PlanePatch(1, 1, 0.5);
  TSurfaceFitAnalysis A(*S, 4, 4);
  TMappedCloud Cloud(CloudOver(0.5, {0.03, 0.05}));
  TRecordingProgress Progress;
  A.Analyse(Cloud.Manager, Progress);
  const std::string Text = A.SaveToText();
  // The 26 characters are the three header lines, 8 + 9 + 9 with their line ends; five points per
  // direction come from four intervals.
  EXPECT_EQ(Text.substr(0, 26), "Count=1\nCountU=5\nCountV=5\n");
  TSurfaceFitAnalysis B;
  B.LoadFromText(Text);
  // Saving what was loaded must give the same text, so the number format may not lose anything on
  // the way through.
  EXPECT_EQ(B.SaveToText(), Text);
  ASSERT_EQ(B.Count(), 1);
  EXPECT_EQ(B.VertexSize(), 25);
  // Five points per direction enclose 4 x 4 faces, and each takes four indices.
  EXPECT_EQ(B.IndexSize(), 4 * 4 * 4);
  for (int U = 0; U < 5; ++U)
    for (int V = 0; V < 5; ++V) {
      // The text carries the results but not the samples behind them, so a loaded point has its
      // mean offset and yet reports no statistics.
      EXPECT_FALSE(B.GetMesh(0)->GetPoint(U, V)->HasStatistics());
      EXPECT_NEAR(B.GetMesh(0)->GetPoint(U, V)->MeanOffset(), 0.04, 1e-6);
    }
  // The global mean is available straight after loading, without a new analysis.
  EXPECT_NEAR(B.GlobalMeanOffset(), 0.04, 1e-6);

  TTestFolder Folder;
  A.SaveToFile(Folder.PathOf("a.txt"));
  TSurfaceFitAnalysis C;
  C.LoadFromFile(Folder.PathOf("a.txt"));
  EXPECT_EQ(C.SaveToText(), Text);
}

TEST(SurfaceFitFile, BadTextNamesTheLineAndKeepsTheMeshesReadBefore) {
  struct TCase {
    const char* Name;
    const char* Text;
    // Text that the message must contain; a bare "line" accepts whichever line number is reported.
    const char* Line;
    // The number of complete meshes that remain in the analysis after the error.
    int Kept;
  };
  const TCase Cases[] = {
      {"no count", "Count\n", "line 1", 0},
      {"bad count", "Count=x\n", "line 1", 0},
      {"short", "Count=1\nCountU=1\nCountV=2\n0 0 0 0 0 1 0 0 0 0 0\n", "line", 0},
      {"bad number", "Count=1\nCountU=1\nCountV=1\n0 0 0 0 0 1 0 0 zero 0 0\n", "line 4", 0},
      {"second mesh bad",
       "Count=2\nCountU=1\nCountV=1\n0 0 0 0 0 1 0 0 0 0 0\nCountU=1\nCountV=1\n1 2\n", "line 7", 1},
      {"huge counts", "Count=1\nCountU=2147483647\nCountV=2147483647\n", "line", 0},
      // Read, its window could not be measured (a fuzz finding).
      {"huge coordinate", "Count=1\nCountU=1\nCountV=1\n1e300 0 0 0 0 1 0 0 0 0 0\n", "line 4: a number beyond 1e100", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSurfaceFitAnalysis A;
    try {
      A.LoadFromText(C.Text);
      // ADD_FAILURE records the failure and carries on, so the number of kept meshes is still
      // checked for this case.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_NE(E.Message().find(C.Line), std::string::npos) << E.Message();
    }
    EXPECT_EQ(A.Count(), C.Kept);
  }
}

TEST(SurfaceFitFile, AZeroCountMakesAMeshWithoutPointsWhateverTheOtherCountSays) {
  for (const char* Text : {"Count=1\nCountU=0\nCountV=2000000000\n", "Count=1\nCountU=2000000000\nCountV=0\n"}) {
    SCOPED_TRACE(Text);
    // The clock guards against a loader that walks two billion empty rows: the result would be
    // right but take far too long. The limit is generous so that a slow machine does not fail.
    const auto Start = std::chrono::steady_clock::now();
    TSurfaceFitAnalysis A;
    A.LoadFromText(Text);
    ASSERT_EQ(A.Count(), 1);
    EXPECT_EQ(A.VertexSize(), 0);
    EXPECT_EQ(A.GetMesh(0)->CountU(), 0);
    EXPECT_EQ(A.GetMesh(0)->CountV(), 0);
    // One zero makes both counts zero, and the saved text shows the reduced counts rather than
    // those that were read.
    EXPECT_EQ(A.SaveToText(), "Count=1\nCountU=0\nCountV=0\n");
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
  }
}

namespace {

// The point (U, V) of a flat z = 0 analysis after catching cloud points at the given heights.
void Catch(TSurfaceFitAnalysis& A, int U, int V, const std::vector<float>& AHeights) {
  // On a patch at z = 0 facing up, a height directly over the surface point is its signed offset.
  // Heights beyond half the window's length would not be caught.
  TSurfaceFitAnalysisPoint& P = *A.GetMesh(0)->GetPoint(U, V);
  P.InitialiseSampling(U, V);
  for (float H : AHeights)
    P.Sample(TCloudPoint(static_cast<float>(P.SurfacePoint().X), static_cast<float>(P.SurfacePoint().Y), H));
  P.FinaliseSampling();
}

// The colour nearest sampling shows at vertex I, or -1 where it is transparent.
int64_t ShownColor(TSurfaceFitAnalysis& A, int I) {
  // Both arrays are rebuilt on every call, so the answer reflects the current settings and samples
  // even if the caller did not update anything.
  A.GenerateTextureMap();
  A.GenerateTextureCoordinates();
  // Each vertex has two values, S and then T. Vertices are numbered with U running fastest, so on
  // the 5 x 5 mesh vertex 3 is the point (3, 0) and vertex 12 the point (2, 2).
  const float S = A.TextureArray()[2 * I], T = A.TextureArray()[2 * I + 1];
  // S picks the colour and T the row: the lower half is the opaque row, the upper half its
  // transparent copy.
  if (T >= 0.5f) return -1;
  const int Texel = NearestTexel(S, A.TextureSize());
  // A texel has four bytes and the opaque row comes first, so its index times 4 is the start of
  // its colour; the alpha of that row has to be 255.
  const uint8_t* P = &A.TextureDefinitionArray()[4 * Texel];
  EXPECT_EQ(P[3], 255);
  return int64_t(P[0]) | int64_t(P[1]) << 8 | int64_t(P[2]) << 16;
}

} // namespace

TEST(SurfaceFitShading, DefaultsShowColourOneWithinTheToleranceColourTwoOutsideAndNothingWithoutSamples) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A(*S, 4, 4);
  for (int U = 0; U < 5; ++U)
    for (int V = 0; V < 5; ++V) A.GetMesh(0)->GetPoint(U, V)->InitialiseSampling(U, V);
  // The offsets lie close to the default tolerance of 0.02 on both sides of it and with both
  // signs, which shows that the absolute measure ignores the sign.
  Catch(A, 0, 0, {0.01f});
  Catch(A, 1, 0, {0.03f});
  Catch(A, 2, 0, {-0.019f});
  Catch(A, 3, 0, {-0.021f});
  const TSurfaceFitTexture T = SurfaceFitTexels(amAbsoluteDistance, asSingleTolerance, acTwoColor, 13, 0x00FF00, 0x0000FF);
  // Two texels in two rows of four bytes make 16.
  ASSERT_EQ(T.Size, 2);
  ASSERT_EQ(T.Texels.size(), 16u);
  // Row 0 opaque, row 1 the same colours transparent; R is the colour's low byte.
  const uint8_t Expected[16] = {0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0};
  EXPECT_TRUE(std::equal(T.Texels.begin(), T.Texels.end(), Expected));
  EXPECT_EQ(ShownColor(A, 0), 0x00FF00);
  EXPECT_EQ(ShownColor(A, 1), 0x0000FF);
  EXPECT_EQ(ShownColor(A, 2), 0x00FF00);
  EXPECT_EQ(ShownColor(A, 3), 0x0000FF);
  EXPECT_EQ(ShownColor(A, 4), -1);
  EXPECT_EQ(ShownColor(A, 12), -1);
}

TEST(SurfaceFitShading, AFlatPatchUnderACloudWithinToleranceShowsColourOneEverywhere) {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis A(*S, 4, 4);
  TMappedCloud Cloud(CloudOver(0, {0.01}));
  TRecordingProgress Progress;
  A.Analyse(Cloud.Manager, Progress);
  // The update calls rebuild only what is out of date and return whether they did. The analysis
  // has just changed the results, so both report work.
  EXPECT_TRUE(A.UpdateTextureMap());
  EXPECT_TRUE(A.UpdateTextureCoordinates());
  for (int I = 0; I < A.VertexSize(); ++I) EXPECT_EQ(ShownColor(A, I), 0x00FF00) << I;
  // Nothing has changed since, so a repeated update has nothing to rebuild; this spares the caller
  // from passing the same arrays on again.
  EXPECT_FALSE(A.UpdateTextureMap());
  EXPECT_FALSE(A.UpdateTextureCoordinates());
}

TEST(SurfaceFitShading, SidedBandsPutTheMiddleColourEitherSideOfTheCentre) {
  struct TCase {
    int Bands, Texels, Colors, Below, Above;
  };
  // The texel count is even in both cases, so the centre falls between two texels that share the
  // middle colour. 13 bands need one extra texel, 14 with 13 colours; 12 bands stay at 12 texels
  // and have 11 colours.
  const TCase Cases[] = {{13, 14, 13, 6, 7}, {12, 12, 11, 5, 6}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Bands);
    const TSurfaceFitTexture T = SurfaceFitTexels(amSidedDistance, asMultiBand, acRYB, C.Bands, 0, 0);
    ASSERT_EQ(T.Size, C.Texels);
    std::set<uint32_t> Distinct;
    for (int I = 0; I < T.Size; ++I) Distinct.insert(T.Color(I));
    EXPECT_EQ(static_cast<int>(Distinct.size()), C.Colors);
    EXPECT_EQ(T.Color(C.Below), T.Color(C.Above));
    // The neighbours on either side differ, so the middle colour covers these two texels and no
    // more.
    EXPECT_NE(T.Color(C.Below - 1), T.Color(C.Below));
    EXPECT_NE(T.Color(C.Above + 1), T.Color(C.Above));

    auto S = PlanePatch(1, 1, 0);
    TSurfaceFitAnalysis A(*S, 4, 4);
    A.SetMeasurement(amSidedDistance);
    A.SetDisplay(asMultiBand);
    A.SetBandCount(C.Bands);
    // The colour model was not set here: the switch to a sided measure with bands has left the
    // analysis on this one.
    EXPECT_EQ(A.ColorModel(), acRYB);
    Catch(A, 0, 0, {0.01f});  // +0.5 tolerance
    Catch(A, 1, 0, {-0.01f}); // -0.5 tolerance
    A.GenerateTextureMap();
    A.GenerateTextureCoordinates();
    // Elements 0 and 2 are the S values of the first two vertices, (0, 0) and (1, 0).
    EXPECT_EQ(NearestTexel(A.TextureArray()[0], A.TextureSize()), C.Above);
    EXPECT_EQ(NearestTexel(A.TextureArray()[2], A.TextureSize()), C.Below);
  }
}

TEST(SurfaceFitShading, SettingsKeepTheColourModelAllowed) {
  struct TCase {
    const char* Name;
    TSurfaceFitAnalysisMeasure FromMeasure;
    TSurfaceFitAnalysisShading FromShading;
    TSurfaceFitAnalysisColor FromModel;
    TSurfaceFitAnalysisMeasure Measure;
    TSurfaceFitAnalysisShading Shading;
    TSurfaceFitAnalysisShading ExpectedShading;
    TSurfaceFitAnalysisColor ExpectedModel;
  };
  const TCase Cases[] = {
      {"within (absolute) under bands", amAbsoluteDistance, asMultiBand, acContrasting, amAbsoluteWithinCloud,
       asMultiBand, asSingleTolerance, acTwoColor},
      {"within (sided) from contrasting", amSidedDistance, asMultiBand, acContrasting, amSidedWithinCloud, asMultiBand,
       asSingleTolerance, acRYB},
      {"within (sided) from two colour", amAbsoluteDistance, asMultiBand, acTwoColor, amSidedWithinCloud, asMultiBand,
       asSingleTolerance, acRYB},
      {"absolute single to bands", amAbsoluteDistance, asSingleTolerance, acTwoColor, amAbsoluteDistance, asMultiBand,
       asMultiBand, acTwoColor},
      {"sided bands to single", amSidedDistance, asMultiBand, acContrasting, amSidedDistance, asSingleTolerance,
       asSingleTolerance, acRYB},
      {"sided keeps hue", amSidedDistance, asMultiBand, acHLS, amSidedStandardDeviation, asSingleTolerance,
       asSingleTolerance, acHLS},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSurfaceFitAnalysis A;
    // The models that are allowed depend on measure and shading, so the model is set last. The
    // assertion below then makes sure that the starting state was really reached before the change
    // under test.
    A.SetMeasurement(C.FromMeasure);
    A.SetDisplay(C.FromShading);
    A.SetColorModel(C.FromModel);
    ASSERT_EQ(A.ColorModel(), C.FromModel);
    A.SetMeasurement(C.Measure);
    // The order matters: a within-cloud measure permits the single tolerance only, so asking for
    // bands after choosing it must have no effect. A model that the new pair does not allow is
    // replaced; one that it does allow stays.
    A.SetDisplay(C.Shading);
    EXPECT_EQ(A.Shading(), C.ExpectedShading);
    EXPECT_EQ(A.ColorModel(), C.ExpectedModel);
  }
  // Colour 1 matters only to the two-colour model.
  TSurfaceFitAnalysis A;
  A.SetDisplay(asMultiBand);
  A.SetColorModel(acContrasting);
  // Building the texture marks it as current, so the next update reports only what the colour
  // change causes.
  A.GenerateTextureMap();
  A.SetColor1(0x123456);
  EXPECT_FALSE(A.UpdateTextureMap());
  A.SetColorModel(acTwoColor);
  // Changing the model may itself make the texture stale. Building it again first leaves the new
  // colour as the sole reason for the update expected below.
  A.GenerateTextureMap();
  A.SetColor1(0x654321);
  EXPECT_TRUE(A.UpdateTextureMap());
}

TEST(SurfaceFitShading, TextureCoordinatesOfDeviationAndWithinCloudMeasures) {
  struct TCase {
    const char* Name;
    TSurfaceFitAnalysisMeasure Measure;
    TSurfaceFitAnalysisShading Shading;
    std::vector<float> Heights;
    float S;
  };
  const TCase Cases[] = {
      // A zero deviation: the middle for a zero mean, the outermost band on the mean's side.
      {"sided SD, one sample at 0", amSidedStandardDeviation, asSingleTolerance, {0.0f}, 0.5f},
      {"sided SD, one sample above", amSidedStandardDeviation, asSingleTolerance, {0.01f}, 1.0f},
      {"sided SD, equal samples below", amSidedStandardDeviation, asMultiBand, {-0.01f, -0.01f}, 0.0f},
      {"absolute SD, one sample at 0", amAbsoluteStandardDeviation, asMultiBand, {0.0f}, 0.0f},
      {"absolute SD, one sample below", amAbsoluteStandardDeviation, asSingleTolerance, {-0.01f}, 1.0f},
      // Mean 0.02, SD 0.02 x sqrt(2): a = 1 / sqrt(2) halved.
      {"absolute SD, two samples", amAbsoluteStandardDeviation, asSingleTolerance, {0.0f, 0.04f},
       static_cast<float>(0.5 / std::sqrt(2.0))},
      {"within (sided), all above", amSidedWithinCloud, asSingleTolerance, {0.01f, 0.02f}, 0.0f},
      {"within (sided), all below", amSidedWithinCloud, asSingleTolerance, {-0.01f}, 1.0f},
      {"within (sided), both sides", amSidedWithinCloud, asSingleTolerance, {-0.01f, 0.01f}, 0.5f},
      {"within (absolute), all above", amAbsoluteWithinCloud, asSingleTolerance, {0.01f, 0.02f}, 1.0f},
      {"within (absolute), both sides", amAbsoluteWithinCloud, asSingleTolerance, {-0.01f, 0.01f}, 0.0f},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = PlanePatch(1, 1, 0);
    TSurfaceFitAnalysis A(*S, 4, 4);
    Catch(A, 0, 0, C.Heights);
    // The point is measured directly with its own settings, so each case needs no setters: a
    // tolerance of 0.02, 13 bands and the 14 texels that go with them.
    const TSurfaceFitSettings Settings{C.Measure, C.Shading, 0.02f, 13, 14};
    const auto ST = SurfaceFitTextureCoordinate(Settings, *A.GetMesh(0)->GetPoint(0, 0));
    EXPECT_FALSE(std::isnan(ST[0]));
    EXPECT_NEAR(ST[0], C.S, 1e-5);
    // T = 0 selects the opaque row, as each of these points has samples.
    EXPECT_EQ(ST[1], 0.0f);
  }
  // All above: the sided within-cloud texture shows c0 there, the absolute one colour 2.
  const TSurfaceFitTexture Sided = SurfaceFitTexels(amSidedWithinCloud, asSingleTolerance, acRYB, 13, 0, 0);
  EXPECT_EQ(NearestTexel(0.0f, Sided.Size), 0);
  const TSurfaceFitTexture Absolute =
      SurfaceFitTexels(amAbsoluteWithinCloud, asSingleTolerance, acTwoColor, 13, 0x00FF00, 0x0000FF);
  EXPECT_EQ(Absolute.Color(NearestTexel(1.0f, Absolute.Size)), 0x0000FFu);
}

TEST(SurfaceFitShading, MeasureAndColourModelNames) {
  EXPECT_EQ(SurfaceFitMeasureNames()[0], "Absolute Distance");
  EXPECT_EQ(SurfaceFitMeasureNames()[5], "Within Cloud (Sided)");
  EXPECT_EQ(SurfaceFitColorModelNames()[3], "Constrasting Colours");
  // The result is a bit set in which each colour model has the bit of its position in the
  // enumeration.
  EXPECT_EQ(AllowedColorModels(amAbsoluteDistance, asMultiBand), (1u << acContrasting) | (1u << acTwoColor));
}

namespace {

// Mesh 0: the 1 x 1 plane at 3 x 2 parameters; mesh 1 the same moved to x 10..11.
std::string TwoMeshes() {
  auto S = PlanePatch(1, 1, 0);
  TSurfaceFitAnalysis Source;
  TSurfaceFitAnalysisMesh M(*S, {0, 0.5, 1}, {0, 1}, &Source);
  std::vector<std::string> Lines{"Count=2"};
  M.SaveToText(Lines);
  // The second mesh is written out by hand as a single point at (10, 0, 0) with normal +Z. It
  // gives picking a target far from the first mesh.
  Lines.push_back("CountU=1");
  Lines.push_back("CountV=1");
  Lines.push_back("10 0 0 0 0 1 0 0 0 0 0");
  std::string T;
  for (const auto& L : Lines) T += L + "\n";
  return T;
}

} // namespace

TEST(SurfaceFitDrawing, GridOutlineAndMeanSurfaceLines) {
  TSurfaceFitAnalysis A;
  A.LoadFromText(TwoMeshes());
  const TSurfaceFitAnalysisMesh& M = *A.GetMesh(0);
  RecordingGraphics View;
  M.Draw(View);
  // Three U lines of two points, then two V lines of three.
  ASSERT_EQ(View.Count(RecordingGraphics::kStrip), 5);
  // The strips come in a fixed order, first the lines of constant U and then those of constant V;
  // the last one ends at the corner (1, 1).
  EXPECT_EQ(View.Items[0].Points.size(), 2u);
  EXPECT_EQ(View.Items[4].Points.size(), 3u);
  EXPECT_NEAR(View.Items[4].Points[2].X, 1, 1e-12);
  EXPECT_NEAR(View.Items[4].Points[2].Y, 1, 1e-12);

  View.Items.clear();
  M.DrawOutline(View);
  ASSERT_EQ(View.Items.size(), 1u);
  const auto& O = View.Items[0].Points;
  // The 3 x 2 mesh has six points, all on its border. The outline lists the starting corner twice
  // at the beginning and once more at the end to close the loop, which makes eight.
  ASSERT_EQ(O.size(), 8u);
  const double X[] = {0, 0, 0.5, 1, 1, 0.5, 0, 0}, Y[] = {0, 0, 0, 0, 1, 1, 1, 0};
  for (size_t I = 0; I < O.size(); ++I) {
    EXPECT_NEAR(O[I].X, X[I], 1e-12) << I;
    EXPECT_NEAR(O[I].Y, Y[I], 1e-12) << I;
  }

  // Statistics at (0, 0) and (1, 0) only: one piece of two sample points along V = 0.
  TSurfaceFitAnalysis B(*PlanePatch(1, 1, 0), 4, 4);
  Catch(B, 0, 0, {0.01f});
  Catch(B, 1, 0, {0.02f});
  // The point at U = 2 has no samples and breaks the line. This one is left alone on the far side,
  // and a single point makes no piece of line.
  Catch(B, 3, 0, {0.02f});
  View.Items.clear();
  B.DrawMeanSurface(View);
  ASSERT_EQ(View.Items.size(), 1u);
  ASSERT_EQ(View.Items[0].Points.size(), 2u);
  EXPECT_NEAR(View.Items[0].Points[0].Z, 0.01, 1e-7);
  EXPECT_NEAR(View.Items[0].Points[1].Z, 0.02, 1e-7);
  // A strip begun before a gap also has to be ended, or the next drawing would continue it.
  EXPECT_FALSE(View.LineOpen());
}

TEST(SurfaceFitDrawing, SampleMarksFollowTheStatistics) {
  struct TCase {
    const char* Name;
    std::vector<float> Heights;
    int Strips, Handles;
  };
  // A deviation adds a second strip and four more handles to the mean's one of each. At a mean of
  // 0 without deviation nothing would be visible, so nothing is drawn.
  const TCase Cases[] = {{"spread", {0.01f, 0.03f}, 2, 5}, {"one sample", {0.02f}, 1, 1}, {"at zero", {0.0f}, 0, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSurfaceFitAnalysis A(*PlanePatch(1, 1, 0), 4, 4);
    Catch(A, 2, 2, C.Heights);
    RecordingGraphics View;
    A.GetMesh(0)->GetPoint(2, 2)->DrawSample(View);
    EXPECT_EQ(View.Count(RecordingGraphics::kStrip), C.Strips);
    EXPECT_EQ(View.Count(RecordingGraphics::kHandle), C.Handles);
  }
  TSurfaceFitAnalysis A(*PlanePatch(1, 1, 0), 4, 4);
  RecordingGraphics View;
  A.DrawNormals(View);
  // Normals need no samples: each of the 5 x 5 points has one straight after construction.
  EXPECT_EQ(View.Count(RecordingGraphics::kVector), 25);
}

TEST(SurfaceFitPicking, NearestVertexMeshAndPoint) {
  TSurfaceFitAnalysis A;
  A.LoadFromText(TwoMeshes());
  RecordingGraphics View; // pixel = 10 x world, y up
  // Mesh 0 has screen points at x = 0, 5 and 10 with y = 0 and -10. The nearest to (5, -3) is (5,
  // 0), 3 pixels away.
  EXPECT_DOUBLE_EQ(A.SelectByPoint({5, -3}, View), 3);
  // Without vertices the distance is a huge value, so a search for the smallest distance passes
  // over an empty analysis.
  EXPECT_EQ(TSurfaceFitAnalysis().SelectByPoint({0, 0}, View), 1e33);
  // The vertex (10, -10) of mesh 0 sits on the rectangle's right edge: outside; left edge: inside.
  EXPECT_FALSE(A.SelectByRect({0, -20, 10, -15}, View));
  EXPECT_TRUE(A.SelectByRect({10, -20, 11, -5}, View));
  // The point of mesh 1 is at pixel (100, 0), 2 away and within the reach of 5. The next click is
  // about 3.6 from (5, 0) on mesh 0, and the third is 40 from anything.
  EXPECT_EQ(A.SelectMesh({98, 0}, View, 5), 1);
  EXPECT_EQ(A.SelectMesh({3, -3}, View, 5), 0);
  EXPECT_EQ(A.SelectMesh({50, 0}, View, 5), -1);
  int U = 0, V = 0;
  // The vertex at (5, -10) is about 1.4 pixels away; it is the second along U and the second along
  // V.
  A.GetMesh(0)->NearestPoint({6, -9}, View, 5, U, V);
  EXPECT_EQ(U, 1);
  EXPECT_EQ(V, 1);
  // U and V still hold 1 from the hit above. A miss has to overwrite both with -1, or the caller
  // would take the old point for a new hit.
  A.GetMesh(0)->NearestPoint({30, 30}, View, 5, U, V);
  EXPECT_EQ(U, -1);
  EXPECT_EQ(V, -1);
}
