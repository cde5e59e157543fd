// Sorting a dataset into its map's order: the bucket plan for each size, the in-memory partition
// sort against std::sort, the bucket files' byte layout, and real sorts through the dataset
// manager (one bucket, four buckets merged in one pass, an empty dataset, cancels) checked
// point by point against the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <tuple>

#include "PcdbFiles.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointSort.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

// Captures the console's lines for its lifetime.
class TConsoleLines {
public:
  TConsoleLines() : FFormer(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~TConsoleLines() { GlobalConsole->SetWritelnProc(FFormer); }
  std::vector<std::string> Lines;

private:
  TConsoleProcedure FFormer;
};

// Points whose colour bytes carry their index in the input, so that every output point names
// where it came from.
std::vector<TStoredPoint> IndexedPoints(uint64_t N, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<float> D(-50, 50);
  std::vector<TStoredPoint> Points(N);
  for (uint64_t i = 0; i < N; ++i)
    Points[i] = {D(Random), D(Random) * 0.4f, D(Random) * 0.2f, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                 static_cast<uint8_t>(i >> 16)};
  return Points;
}

// A version-2 file of the points with their extents in the header (and the other fields given).
std::vector<uint8_t> DatasetFile(const std::vector<TStoredPoint>& APoints, THeaderFields Fields = {}) {
  TMaxMin Box;
  for (const auto& P : APoints) Box.Add(P.X, P.Y, P.Z);
  if (APoints.empty()) Box.Add(0, 0, 0);
  Fields.MinX = Box.MinX;
  Fields.MinY = Box.MinY;
  Fields.MinZ = Box.MinZ;
  Fields.MaxX = Box.MaxX;
  Fields.MaxY = Box.MaxY;
  Fields.MaxZ = Box.MaxZ;
  return PcdbFile(2, APoints, {}, Fields);
}

uint64_t IndexOfColour(const TCloudPoint& P) {
  return uint64_t{P.R} | (uint64_t{P.G} << 8) | (uint64_t{P.B} << 16);
}

// Grows a map over the opened dataset the way the spatial-map form does.
std::unique_ptr<TCloudPointTreeMap> GrownMap(TCloudPointManager& AManager, double ACellSize, int AMaxCount) {
  auto Map = std::make_unique<TCloudPointTreeMap>(&AManager);
  Map->BuildMap(ACellSize, AManager.Size());
  Map->GrowTree(6, AMaxCount, nullptr);
  return Map;
}

// The sorted dataset against its input: every input point once, leaf ranges tiling 0..N-1 in leaf
// order, every point inside its leaf's box and range, and the map's own check.
void ExpectSortedAsTheInput(TCloudPointManager& AManager, const std::vector<TStoredPoint>& AInput) {
  const uint64_t N = AInput.size();
  ASSERT_EQ(AManager.Count(), N);
  ASSERT_TRUE(AManager.HasMap());
  ASSERT_FALSE(AManager.HasTransformation());
  TCloudPointTreeMap& Map = *AManager.Map();
  uint64_t Next = 0;
  std::vector<bool> Seen(N, false);
  uint64_t Outside = 0, Mismatch = 0, Twice = 0;
  for (TCloudPointTreeVolume* Leaf : Map.Leaves()) {
    ASSERT_EQ(Leaf->FirstIndex(), Next);
    Next += Leaf->RangeLength();
    for (uint64_t i = Leaf->FirstIndex(); i < Next; ++i) {
      const TCloudPoint P = AManager.GetPoint(i);
      const uint64_t Source = IndexOfColour(P);
      if (Source >= N || Seen[Source]) {
        ++Twice;
        continue;
      }
      Seen[Source] = true;
      const TStoredPoint& S = AInput[Source];
      if (P.X != S.X || P.Y != S.Y || P.Z != S.Z) ++Mismatch;
      if (Map.FindVolume(P) != Leaf) ++Outside;
    }
  }
  EXPECT_EQ(Next, N);
  EXPECT_EQ(Twice, 0u);
  EXPECT_EQ(Mismatch, 0u);
  EXPECT_EQ(Outside, 0u);
  EXPECT_EQ(std::count(Seen.begin(), Seen.end(), false), 0);
  if (N > 0) {
    TConsoleLines Console;
    EXPECT_TRUE(Map.Validate());
  }
}

bool Contains(const std::vector<std::string>& ALines, const std::string& AText) {
  return std::find(ALines.begin(), ALines.end(), AText) != ALines.end();
}

} // namespace

TEST(CloudPointSortPlan, BucketsForEachSize) {
  struct TCase {
    uint64_t N;
    int Levels;
    std::vector<uint64_t> Sizes;
  };
  const TCase Cases[] = {
      {0, 0, {}},
      {1, 0, {1}},
      {999999, 0, {999999}},
      {1000000, 1, {500000, 500000}},
      {1499999, 1, {749999, 750000}},
      {1500000, 2, {375000, 375000, 375000, 375000}},
      {1999999, 2, {499999, 500000, 500000, 500000}},
      {2500000, 3, std::vector<uint64_t>(8, 312500)},
      {8000000, 4, std::vector<uint64_t>(16, 500000)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.N);
    const TCloudPointSortPlan Plan = PlanCloudPointSort(C.N);
    EXPECT_EQ(Plan.Levels, C.Levels);
    EXPECT_EQ(Plan.BucketCount, C.Levels == 0 ? 1u : uint64_t{1} << C.Levels);
    ASSERT_EQ(Plan.First.size(), C.Sizes.size());
    uint64_t Next = 0;
    for (size_t j = 0; j < C.Sizes.size(); ++j) {
      EXPECT_EQ(Plan.First[j], Next);
      EXPECT_EQ(Plan.Last[j] - Plan.First[j] + 1, C.Sizes[j]);
      Next = Plan.Last[j] + 1;
    }
    EXPECT_EQ(Next, C.N);
  }
}

TEST(CloudPointVolumePointList, PartitionSortOrdersLikeStdSortKeepingEveryRecord) {
  std::mt19937 Random(5);
  struct TCase {
    const char* Name;
    std::vector<uint32_t> Keys;
  };
  std::vector<TCase> Cases = {{"one key", std::vector<uint32_t>(1000, 7)},
                              {"two records", {9, 3}},
                              {"two keys", {}},
                              {"descending", {}},
                              {"random, few keys", {}},
                              {"random, many keys", {}},
                              {"gaps between keys", {}}};
  for (int i = 0; i < 500; ++i) Cases[2].Keys.push_back(i % 3 == 0 ? 4 : 11);
  for (int i = 3000; i > 0; --i) Cases[3].Keys.push_back(static_cast<uint32_t>(i));
  for (int i = 0; i < 20000; ++i) Cases[4].Keys.push_back(1 + Random() % 13);
  for (int i = 0; i < 20000; ++i) Cases[5].Keys.push_back(1 + Random() % 5000);
  for (int i = 0; i < 5000; ++i) Cases[6].Keys.push_back(1 + 1000 * (Random() % 40));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCloudPointVolumePointList List;
    std::vector<std::pair<uint32_t, float>> Expected;
    for (size_t i = 0; i < C.Keys.size(); ++i) {
      List.Add(C.Keys[i], TCloudPoint(static_cast<float>(i), 0.0f, 0.0f));
      Expected.emplace_back(C.Keys[i], static_cast<float>(i));
    }
    List.PartitionSort();
    EXPECT_TRUE(List.ValidateSort());
    std::vector<std::pair<uint32_t, float>> Got;
    for (const auto& P : List.Items()) Got.emplace_back(P.VolumeIndex, P.Point.X);
    std::vector<uint32_t> GotKeys;
    for (const auto& P : Got) GotKeys.push_back(P.first);
    std::vector<uint32_t> SortedKeys = C.Keys;
    std::sort(SortedKeys.begin(), SortedKeys.end());
    EXPECT_EQ(GotKeys, SortedKeys);
    std::sort(Got.begin(), Got.end());
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Got, Expected);
    std::vector<uint32_t> Distinct = SortedKeys;
    Distinct.erase(std::unique(Distinct.begin(), Distinct.end()), Distinct.end());
    EXPECT_LE(List.StackDepth(), static_cast<int>(std::ceil(std::log2(static_cast<double>(Distinct.size())))) + 1);
  }
}

TEST(CloudPointVolumePointList, OneKeyThroughoutIsOneScanWithOneStackEntryAndMovesNothing) {
  TCloudPointVolumePointList List;
  for (int i = 0; i < 100; ++i) List.Add(42, TCloudPoint(static_cast<float>(i), 0.0f, 0.0f));
  List.PartitionSort();
  EXPECT_EQ(List.Scans(), 1);
  EXPECT_EQ(List.StackDepth(), 1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(List.Items()[static_cast<size_t>(i)].Point.X, static_cast<float>(i));
}

TEST(CloudPointVolumePointList, ValidateSortNamesEveryPlaceOutOfOrder) {
  TCloudPointVolumePointList List;
  for (uint32_t K : {1u, 2u, 1u, 5u, 4u, 4u}) List.Add(K, TCloudPoint());
  TConsoleLines Console;
  EXPECT_FALSE(List.ValidateSort());
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Fails at 2", "Fails at 4"}));
  TCloudPointVolumePointList Short;
  EXPECT_TRUE(Short.ValidateSort());
  Short.Add(3, TCloudPoint());
  EXPECT_TRUE(Short.ValidateSort());
}

TEST(CloudPointVolumePointIndex, DistinctAscendingKeysAndTheirSelections) {
  TCloudPointVolumePointIndex Index;
  EXPECT_EQ(Index.IndexOf(5, isNextAbove), -1);
  for (int32_t K : {30, 10, 20, 10, 50, 40, 30, 5, 50}) Index.Add(K);
  ASSERT_EQ(Index.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Index.GetInteger(i), (std::array<int32_t, 6>{5, 10, 20, 30, 40, 50}[static_cast<size_t>(i)]));
  EXPECT_EQ(Index.First(), 5);
  EXPECT_EQ(Index.Last(), 50);
  struct TCase {
    int32_t Value;
    int Exact, Above, Below;
  };
  const TCase Cases[] = {{4, -1, -1, -1}, {5, 0, 0, 0}, {7, -1, 1, 0}, {30, 3, 3, 3}, {45, -1, 5, 4}, {50, 5, 5, 5}, {51, -1, -1, -1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Value);
    EXPECT_EQ(Index.IndexOf(C.Value, isExact), C.Exact);
    EXPECT_EQ(Index.IndexOf(C.Value, isNextAbove), C.Above);
    EXPECT_EQ(Index.IndexOf(C.Value, isNextBelow), C.Below);
  }
  EXPECT_EQ(Index.SelectValueOrBelow(29), 20);
  EXPECT_EQ(Index.SelectValueOrAbove(31), 40);
  EXPECT_EQ(Index.MidValue(5, 50), 20);
  EXPECT_EQ(Index.MidValue(11, 49), 30);
  EXPECT_THROW(Index.SelectValueOrBelow(60), Exception);
  EXPECT_THROW(Index.SelectValueOrAbove(1), Exception);
  TConsoleLines Console;
  EXPECT_THROW(Index.MidValue(1, 60), Exception);
  EXPECT_EQ(Console.Lines.size(), 6u);
}

TEST(CloudPointVolumeFiles, RecordsAreNineteenLittleEndianBytesReadBackAcrossTheWindow) {
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("bucket.tmp");
  const uint64_t N = 1000005;
  {
    TCloudPointVolumeOutputFile Output(Name);
    for (uint64_t i = 0; i < N; ++i)
      Output.Add(static_cast<uint32_t>(i * 7), TCloudPoint(static_cast<float>(i), 1.5f, -2.0f));
    EXPECT_EQ(Output.Count(), N);
  }
  EXPECT_EQ(std::filesystem::file_size(Name), N * 19);
  const std::vector<uint8_t> Bytes = ReadFile(Name);
  // The second record: the tag 7, then x = 1, y = 1.5, z = -2 and white.
  TBytes Expected;
  Expected.I32(7);
  Expected.Point(1.0f, 1.5f, -2.0f, 255, 255, 255);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin() + 19, Bytes.begin() + 38), Expected.Bytes());
  TCloudPointVolumePointPageFile Input(Name);
  ASSERT_EQ(Input.Count(), N);
  for (uint64_t i : {uint64_t{0}, uint64_t{999999}, uint64_t{1000000}, N - 1, uint64_t{3}}) {
    const TCloudPointVolumePoint P = Input.GetPoint(i);
    EXPECT_EQ(P.VolumeIndex, static_cast<uint32_t>(i * 7));
    EXPECT_EQ(P.Point.X, static_cast<float>(i));
  }
}

TEST(CloudPointSort, SmallDatasetsSortInOneBucket) {
  for (uint64_t N : {uint64_t{1}, uint64_t{2}, uint64_t{999}, uint64_t{25000}}) {
    SCOPED_TRACE(N);
    TTestFolder Folder;
    const std::string Name = Folder.PathOf("cloud.pcdb");
    const auto Input = IndexedPoints(N, static_cast<unsigned>(N));
    WriteFile(Name, DatasetFile(Input));
    TCloudPointManager Manager;
    Manager.Load(Name, nullptr);
    const auto Map = GrownMap(Manager, N < 10 ? 200.0 : 20.0, 50);
    TRecordingProgress Progress;
    Manager.BuildMap(*Map, &Progress);
    EXPECT_FALSE(Map->BuildingMap());
    EXPECT_EQ(Progress.Begins, 1);
    EXPECT_EQ(Progress.Ends, 1);
    EXPECT_EQ(Progress.Caption, "Sorting Cloud into Volume Map");
    EXPECT_TRUE(Contains(Progress.Messages, "Sorting Points..."));
    ExpectSortedAsTheInput(Manager, Input);
    EXPECT_EQ(Folder.Files(), std::vector<std::string>{"cloud.pcdb"});
    // The file on disk, reopened, is the same sorted dataset.
    TCloudPointManager Reopened;
    Reopened.Load(Name, nullptr);
    ExpectSortedAsTheInput(Reopened, Input);
  }
}

TEST(CloudPointSort, AnEmptyDatasetGetsItsMapAndNoPoints) {
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("empty.pcdb");
  WriteFile(Name, DatasetFile({}));
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  TCloudPointTreeMap Map(&Manager);
  TMaxMin Box;
  Box.Add(0, 0, 0);
  Box.Add(1, 1, 1);
  Map.BuildMap(2, 2, 2, Box);
  Manager.BuildMap(Map, nullptr);
  EXPECT_EQ(Manager.Count(), 0u);
  EXPECT_TRUE(Manager.HasMap());
  EXPECT_EQ(Folder.Files(), std::vector<std::string>{"empty.pcdb"});
}

TEST(CloudPointSort, ACancelInTheOneBucketPathLeavesTheDatasetAsItWas) {
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("cloud.pcdb");
  const auto Input = IndexedPoints(5000, 3);
  WriteFile(Name, DatasetFile(Input));
  const auto Before = ReadFile(Name);
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  const auto Map = GrownMap(Manager, 20.0, 50);
  for (int CancelAfter : {2, 9}) {
    SCOPED_TRACE(CancelAfter);
    TRecordingProgress Progress;
    Progress.CancelAfter = CancelAfter;
    Manager.BuildMap(*Map, &Progress);
    EXPECT_EQ(Progress.Begins, 1);
    EXPECT_EQ(Progress.Ends, 1);
    EXPECT_FALSE(Map->BuildingMap());
    EXPECT_EQ(ReadFile(Name), Before);
    EXPECT_FALSE(Manager.HasMap());
    EXPECT_EQ(Manager.Count(), 5000u);
    EXPECT_EQ(Folder.Files(), std::vector<std::string>{"cloud.pcdb"});
  }
}

// One and a half million points: four level-1 buckets merged in one pass into the new file.
// A cancel during level 1 first leaves everything as it was; then the whole sort.
TEST(CloudPointSort, OneAndAHalfMillionPointsGoThroughFourBucketsMergedInOnePass) {
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("large.pcdb");
  const uint64_t N = 1500000;
  const auto Input = IndexedPoints(N, 11);
  WriteFile(Name, DatasetFile(Input));
  const auto Size = std::filesystem::file_size(Name);
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  const auto Map = GrownMap(Manager, 10.0, 2000);

  {
    TRecordingProgress Progress;
    Progress.CancelAfter = 1;
    Manager.BuildMap(*Map, &Progress);
    EXPECT_EQ(Progress.Ends, 1);
    EXPECT_EQ(Progress.Messages.back(), "Processing Bucket 1 of 8 - (Level 1/2; Bucket: 1/4)");
    EXPECT_EQ(std::filesystem::file_size(Name), Size);
    EXPECT_FALSE(Manager.HasMap());
    EXPECT_EQ(Folder.Files(), std::vector<std::string>{"large.pcdb"});
  }

  TRecordingProgress Progress;
  Manager.BuildMap(*Map, &Progress);
  EXPECT_EQ(Progress.Begins, 1);
  EXPECT_EQ(Progress.Ends, 1);
  for (const char* Message : {"Processing Bucket 1 of 8 - (Level 1/2; Bucket: 1/4)",
                              "Processing Bucket 4 of 8 - (Level 1/2; Bucket: 4/4)", "Processing Final Bucket..."})
    EXPECT_TRUE(Contains(Progress.Messages, Message)) << Message;
  // The four buckets merge in one pass: no level of pairwise merges.
  EXPECT_FALSE(Contains(Progress.Messages, "Processing Bucket 5 of 8 - (Level 2/2; Bucket: 1/2)"));
  EXPECT_EQ(Folder.Files(), std::vector<std::string>{"large.pcdb"});
  ExpectSortedAsTheInput(Manager, Input);

  // Within a leaf, the merge puts a later bucket's points first: buckets 4, 3, 2, 1, as merging
  // in pairs did.
  uint64_t OutOfOrder = 0;
  for (TCloudPointTreeVolume* Leaf : Manager.Map()->Leaves()) {
    uint64_t Previous = 4;
    for (uint64_t i = Leaf->FirstIndex(); i < Leaf->FirstIndex() + Leaf->RangeLength(); ++i) {
      const uint64_t Bucket = IndexOfColour(Manager.GetPoint(i)) / 375000;
      if (Bucket > Previous) ++OutOfOrder;
      Previous = Bucket;
    }
  }
  EXPECT_EQ(OutOfOrder, 0u);
}

// A dataset whose file carries a transformation is analysed, sorted and mapped in model
// coordinates: the map is laid over the model extents and grown from the moved points, the sort
// bakes the transformation into the stored points, and box selections and samples then equal a
// scan of the model points, also after the sorted dataset is moved once more.
TEST(CloudPointSort, ATransformedDatasetIsSortedMappedAndSelectedInModelCoordinates) {
  const double Turn = std::acos(-1.0) / 6; // 30 degrees
  const double C = std::cos(Turn), S = std::sin(Turn);
  struct TCase {
    const char* Name;
    double Matrix[16]; // rows, translation in the last column
  };
  const TCase Cases[] = {
      {"turned about z and moved", {C, -S, 0, 10, S, C, 0, -20, 0, 0, 1, 5, 0, 0, 0, 1}},
      {"axes cycled and moved far", {0, 0, 1, -50, 1, 0, 0, 3, 0, 1, 0, 200, 0, 0, 0, 1}},
  };
  // The move after the sort: turned the other way about z and lowered.
  TMMatrix Later{C, S, 0, 0, -S, C, 0, 0, 0, 0, 1, -7, 0, 0, 0, 1};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestFolder Folder;
    const std::string Name = Folder.PathOf("moved.pcdb");
    const auto Stored = IndexedPoints(4000, 31);
    THeaderFields Moved;
    Moved.HasTransformation = true;
    std::copy(Case.Matrix, Case.Matrix + 16, Moved.Matrix);
    WriteFile(Name, DatasetFile(Stored, Moved));

    TCloudPointManager Manager;
    Manager.Load(Name, nullptr);
    ASSERT_TRUE(Manager.HasTransformation());
    // The model points as the dataset gives them, each checked against the matrix applied here.
    std::vector<TStoredPoint> Model;
    for (uint64_t i = 0; i < Stored.size(); ++i) {
      const TCloudPoint P = Manager.GetPoint(i);
      const auto& F = Stored[i];
      const double* M = Case.Matrix;
      ASSERT_NEAR(P.X, M[0] * F.X + M[1] * F.Y + M[2] * F.Z + M[3], 1e-3) << i;
      ASSERT_NEAR(P.Y, M[4] * F.X + M[5] * F.Y + M[6] * F.Z + M[7], 1e-3) << i;
      ASSERT_NEAR(P.Z, M[8] * F.X + M[9] * F.Y + M[10] * F.Z + M[11], 1e-3) << i;
      Model.push_back({P.X, P.Y, P.Z, F.R, F.G, F.B});
    }

    // Analysed and sorted: every point once, inside its leaf, and the map's own check passes.
    const auto Map = GrownMap(Manager, 12.0, 40);
    EXPECT_GT(Map->LeafCount(), 20);
    Manager.BuildMap(*Map, nullptr);
    ExpectSortedAsTheInput(Manager, Model);

    for (const bool MovedAgain : {false, true}) {
      SCOPED_TRACE(MovedAgain ? "moved after the sort" : "as sorted");
      if (MovedAgain) Manager.Transform(Later);
      // The brute-force scan reads every point in model coordinates, in file (leaf) order.
      std::vector<TCloudPoint> Scan;
      TMaxMin Extents;
      for (uint64_t i = 0; i < Manager.Count(); ++i) {
        Scan.push_back(Manager.GetPoint(i));
        Extents.Add(Scan.back().X, Scan.back().Y, Scan.back().Z);
      }
      std::mt19937 Random(7);
      std::uniform_real_distribution<double> U(-0.1, 1.1);
      const TMVector E = Extents.Extents();
      std::vector<TMaxMin> Boxes;
      for (int i = 0; i < 8; ++i) {
        TMaxMin B;
        for (int k = 0; k < 2; ++k)
          B.Add(Extents.MinX + U(Random) * E.X, Extents.MinY + U(Random) * E.Y, Extents.MinZ + U(Random) * E.Z);
        Boxes.push_back(B);
      }
      Boxes.push_back(Extents);
      for (const TMaxMin& B : Boxes) {
        std::vector<TCloudPoint> Inside;
        for (const auto& P : Scan)
          if (InMaxMin(B, P.X, P.Y, P.Z)) Inside.push_back(P);
        const auto Key = [](const TCloudPoint& P) { return std::make_tuple(P.X, P.Y, P.Z, P.R, P.G, P.B); };
        std::vector<decltype(Key(Inside[0]))> Want, Got;
        for (const auto& P : Inside) Want.push_back(Key(P));
        TCloudPointList Found;
        Manager.Select(B, Found, nullptr);
        for (const TCloudPoint P : Found) Got.push_back(Key(P));
        std::sort(Got.begin(), Got.end());
        auto Sorted = Want;
        std::sort(Sorted.begin(), Sorted.end());
        EXPECT_EQ(Got, Sorted);
        // A sample of 9 is every step-th inside point in leaf order.
        const size_t Step = std::max<size_t>(Inside.size() / 9, 1);
        decltype(Want) WantSample, GotSample;
        for (size_t i = 0; i < Want.size(); i += Step) WantSample.push_back(Want[i]);
        TCloudPointList Sample;
        Manager.Select(9, B, Sample, nullptr);
        for (const TCloudPoint P : Sample) GotSample.push_back(Key(P));
        EXPECT_EQ(GotSample, WantSample);
      }
    }
  }
}
