// The dataset manager against brute force: selections and samples over datasets with and without
// a map (still and moved), opening and upgrading every old format, moving a dataset and its drawn
// subset, the file information and the clip box's notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <tuple>

#include "PcdbFiles.h"
#include "SortedDatasets.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "pointcloud/CloudPointManager.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

using TKey = std::tuple<float, float, float, int, int, int>;

// A tuple can be ordered, which the multiset needs. The colour is part of the key, so a point
// delivered in the right place with the wrong colour still counts as wrong.
TKey KeyOf(const TCloudPoint& P) { return {P.X, P.Y, P.Z, P.R, P.G, P.B}; }

// A multiset ignores the order but keeps duplicates, so a point delivered twice fails the
// comparison; a plain set would hide it.
std::multiset<TKey> SetOf(TCloudPointList& AList) {
  std::multiset<TKey> Result;
  for (const TCloudPoint P : AList) Result.insert(KeyOf(P));
  return Result;
}

// Keeps the order of delivery, for samples, where taking every n-th point makes the order part of
// the result.
std::vector<TKey> SequenceOf(TCloudPointList& AList) {
  std::vector<TKey> Result;
  for (const TCloudPoint P : AList) Result.push_back(KeyOf(P));
  return Result;
}

// One dataset written twice with the same points in the same order: sorted behind a map, and
// without one. Model holds each point as the model sees it (moved by the header's matrix).
struct TTwinDatasets {
  std::string Mapped, Plain;
  std::vector<TCloudPoint> Model;
};

// The fields with the points' extents (file space) as the stored size.
THeaderFields WithExtents(const std::vector<TStoredPoint>& APoints, THeaderFields AFields = {}) {
  // Grows from the default box point by point. AFields is a copy, so the caller's fields stay as
  // they are and its matrix and flags pass through unchanged.
  TMaxMin B;
  for (const auto& P : APoints) B.Add(P.X, P.Y, P.Z);
  AFields.MinX = B.MinX, AFields.MinY = B.MinY, AFields.MinZ = B.MinZ;
  AFields.MaxX = B.MaxX, AFields.MaxY = B.MaxY, AFields.MaxZ = B.MaxZ;
  return AFields;
}

// The plain file is written from the order that the sorted writer returned, not from APoints.
// Index n therefore means the same point in both files and in Model, which the sequence
// comparisons rely on.
TTwinDatasets MakeTwins(const TTestFolder& AFolder, const std::string& AName, const std::vector<TStoredPoint>& APoints,
                        double ACellSize, int AMaxCount, const THeaderFields& AFields = {}) {
  TTwinDatasets T;
  T.Mapped = AFolder.PathOf(AName + "_map.pcdb");
  T.Plain = AFolder.PathOf(AName + "_plain.pcdb");
  const THeaderFields Fields = WithExtents(APoints, AFields);
  const auto Sorted = WriteSortedDataset(APoints, ACellSize, 8, AMaxCount, T.Mapped, Fields);
  WriteFile(T.Plain, PcdbFile(2, Sorted, {}, Fields));
  TMMatrix M;
  std::copy(AFields.Matrix, AFields.Matrix + 16, M.begin());
  for (const auto& S : Sorted) {
    const TCloudPoint P(S.X, S.Y, S.Z);
    TCloudPoint Moved = AFields.HasTransformation ? P.Transform(M) : P;
    // The point was built from coordinates alone and is white by default, so the stored colour is
    // put in after the move.
    Moved.R = S.R;
    Moved.G = S.G;
    Moved.B = S.B;
    T.Model.push_back(Moved);
  }
  return T;
}

// Both datasets of a pair opened.
struct TOpenedTwins {
  explicit TOpenedTwins(const TTwinDatasets& ATwins) {
    WithMap.Load(ATwins.Mapped, nullptr);
    WithoutMap.Load(ATwins.Plain, nullptr);
  }
  TCloudPointManager WithMap, WithoutMap;
};

// With these rows x' = -y, y' = x and z' = z + 100, so the file point (1, 2, 3) is (-2, 1, 103) in
// the model.
THeaderFields MovedFields() { // model = file turned about Z by 90 degrees and lifted by 100
  THeaderFields F;
  F.HasTransformation = true;
  const double M[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0, 1};
  std::copy(M, M + 16, F.Matrix);
  return F;
}

struct TCase {
  const char* Name;
  TTwinDatasets Data;
};

// Three datasets: random points still and moved, and a few points in a single map leaf.
std::vector<TCase> Datasets(const TTestFolder& AFolder) {
  std::vector<TCase> Cases;
  Cases.push_back({"still", MakeTwins(AFolder, "still", RandomPoints(3000, 11), 6, 40)});
  Cases.push_back({"moved", MakeTwins(AFolder, "moved", RandomPoints(2500, 12), 5, 30, MovedFields())});
  // 30 points stay far below the 1000 that a cell may hold, so nothing is split and the map has
  // one leaf.
  Cases.push_back({"one leaf", MakeTwins(AFolder, "one", RandomPoints(30, 13, 0, 1), 5, 1000)});
  return Cases;
}

TMaxMin ModelBox(const std::vector<TCloudPoint>& APoints) {
  TMaxMin B;
  for (const auto& P : APoints) B.Add(P.X, P.Y, P.Z);
  return B;
}

// Boxes over the dataset: inside parts, the whole box, a larger one, one that misses it.
std::vector<TMaxMin> Boxes(const TMaxMin& AExtents) {
  std::vector<TMaxMin> Result;
  // The fixed seed gives the same boxes on each run, so a failure can be repeated by the box
  // number in the trace.
  std::mt19937 Random(3);
  // The corners may lie up to a tenth of the extents outside the dataset, so some boxes can stick
  // out over its edge.
  std::uniform_real_distribution<double> U(-0.1, 1.1);
  const TMVector E = AExtents.Extents();
  for (int i = 0; i < 6; ++i) {
    TMaxMin B;
    // Adding two random corners sorts them into minimum and maximum, so the box is valid whichever
    // corner came out larger.
    for (int k = 0; k < 2; ++k) B.Add(AExtents.MinX + U(Random) * E.X, AExtents.MinY + U(Random) * E.Y, AExtents.MinZ + U(Random) * E.Z);
    Result.push_back(B);
  }
  Result.push_back(AExtents);
  TMaxMin Larger = AExtents;
  InflateMaxMin(Larger, 1);
  Result.push_back(Larger);
  TMaxMin Far = AExtents;
  // MinX is taken from the old MaxX before MaxX is overwritten. The box then runs from 5 to 6
  // units beyond the dataset's largest X.
  Far.MinX = Far.MaxX + 5;
  Far.MaxX = Far.MinX + 1;
  Result.push_back(Far);
  return Result;
}

// The headless services are shared by all tests, so messages and queued answers left by one would
// reach the next. Both are cleared at the start, and answers that no question used are dropped
// again at the end.
class TQuietServices {
public:
  TQuietServices() {
    HeadlessPlatformServices().Messages.clear();
    HeadlessPlatformServices().QueuedAnswers.clear();
  }
  ~TQuietServices() { HeadlessPlatformServices().QueuedAnswers.clear(); }
  std::vector<std::string>& Messages() { return HeadlessPlatformServices().Messages; }
  void Answer(TModalResult AResult) { HeadlessPlatformServices().QueuedAnswers.push_back(AResult); }
};

} // namespace

// The answers are 2 for a second box strictly inside the first, 1 for any contact and 0 for boxes
// apart. The order of the arguments matters: a box that encloses the first gives 1, not 2.
TEST(CloudPointManager, MaxMinRelationTellsApartOverlappingAndStrictlyInside) {
  const TMaxMin A = MakeMaxMin(0, 0, 0, 10, 10, 10);
  struct {
    TMaxMin B;
    int Expected;
  } Cases[] = {
      {MakeMaxMin(1, 1, 1, 9, 9, 9), 2},         {MakeMaxMin(0, 1, 1, 9, 9, 9), 1}, // a shared face is not strictly inside
      {MakeMaxMin(5, 5, 5, 15, 15, 15), 1},      {MakeMaxMin(10, 0, 0, 12, 10, 10), 1}, // touching is not apart
      {MakeMaxMin(10.5, 0, 0, 12, 10, 10), 0},   {MakeMaxMin(0, 0, -3, 10, 10, -0.1), 0},
      {MakeMaxMin(-1, -1, -1, 11, 11, 11), 1},   {A, 1},
  };
  for (const auto& C : Cases) EXPECT_EQ(MaxMinRelation(A, C.B), C.Expected) << C.B.MinX << " " << C.B.MaxX;
}

// The step is points div count, at least 1, so a sample can exceed the count asked for: 25 points
// and a count of 10 give step 2 and 13 points. 2999 and 7 give step 428 and 8 points, the last at
// index 2996.
TEST(CloudPointManager, SamplesOfTheWholeDatasetTakeEveryStepthPointFromTheFirst) {
  TTestFolder Folder;
  struct {
    int Points;
    uint64_t Count;
    std::vector<int> Expected; // empty: every (points div count)-th
  } Cases[] = {
      {25, 10, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
      {5, 10, {0, 1, 2, 3, 4}},
      {25, 25, {}},
      {25, 1, {0}},
      {25, 0, {-1}}, // nothing
      {2999, 7, {}},
      {0, 3, {-1}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Points) + " " + std::to_string(C.Count));
    const auto Points = RandomPoints(C.Points, 21);
    const std::string Name = Folder.PathOf("sample.pcdb");
    WriteFile(Name, PcdbFile(2, Points));
    TCloudPointManager Manager;
    Manager.Load(Name, nullptr);
    TCloudPointList Found;
    TRecordingProgress Progress;
    Manager.Select(C.Count, Found, &Progress);
    std::vector<int> Expected = C.Expected;
    // Cases with a count of 0 carry the -1 mark instead of an empty list, so this division never
    // sees a zero.
    if (Expected.empty())
      for (int i = 0; i < C.Points; i += std::max(1, C.Points / static_cast<int>(C.Count))) Expected.push_back(i);
    // The mark -1 means that nothing is expected; an empty list could not say so, as it asks for
    // the computed indices.
    if (Expected == std::vector<int>{-1}) Expected.clear();
    ASSERT_EQ(Found.Count(), Expected.size());
    for (size_t k = 0; k < Expected.size(); ++k) {
      const auto& S = Points[static_cast<size_t>(Expected[k])];
      EXPECT_EQ(Found.GetPoint(k), TCloudPoint(TMVector{S.X, S.Y, S.Z}, TRGBTriple{S.R, S.G, S.B}));
    }
    EXPECT_EQ(Progress.Caption, "Selecting Points");
    // Holds for the empty dataset and the count of 0 too: the progress is begun and ended once
    // even if no point is delivered.
    EXPECT_EQ(Progress.Begins, 1);
    EXPECT_EQ(Progress.Ends, 1);
  }
}

TEST(CloudPointManager, RegionSelectionsEqualABruteForceScanWithAndWithoutAMap) {
  TTestFolder Folder;
  for (const TCase& Case : Datasets(Folder)) {
    SCOPED_TRACE(Case.Name);
    TOpenedTwins Opened(Case.Data);
    TCloudPointManager &WithMap = Opened.WithMap, &WithoutMap = Opened.WithoutMap;
    // Without these two checks both managers might take the same path, and the comparison would
    // say nothing about the map.
    ASSERT_TRUE(WithMap.HasMap());
    ASSERT_FALSE(WithoutMap.HasMap());
    const auto& Model = Case.Data.Model;
    const TMaxMin Extents = ModelBox(Model);
    int Box = 0;
    for (const TMaxMin& B : Boxes(Extents)) {
      SCOPED_TRACE(++Box);
      // Box.
      std::multiset<TKey> Expected;
      for (const auto& P : Model)
        if (InMaxMin(B, P.X, P.Y, P.Z)) Expected.insert(KeyOf(P));
      for (TCloudPointManager* M : {&WithMap, &WithoutMap}) {
        TCloudPointList Found;
        M->Select(B, Found, nullptr);
        EXPECT_EQ(SetOf(Found), Expected) << M->HasMap();
      }
      // Orientated box: the box turned about its centre.
      TOrientatedBox Turned(B);
      // The two axes have length 1 (0.36 + 0.64) and are perpendicular (-0.48 + 0.48 = 0), as a
      // box needs. The third axis stays as the constructor set it, so the box turns about Z only.
      Turned.Axis1 = TMVector{0.6, 0.8, 0};
      Turned.Axis2 = TMVector{-0.8, 0.6, 0};
      Expected.clear();
      // Contains serves as the reference here: the test shows that the selections agree with it on
      // each point, not that Contains itself is right.
      for (const auto& P : Model)
        if (Turned.Contains(static_cast<TMVector>(P))) Expected.insert(KeyOf(P));
      for (TCloudPointManager* M : {&WithMap, &WithoutMap}) {
        TCloudPointList Found;
        M->Select(Turned, Found, nullptr);
        EXPECT_EQ(SetOf(Found), Expected) << M->HasMap();
      }
      // Slabs, alone and within the box; thickness 0 delivers nothing.
      const TMVector C = B.Centre();
      // The normal has length 1, so normal times point minus offset is a true distance. The offset
      // puts the plane through the middle of the box, so box and slab overlap wherever the box
      // meets points.
      const TMPlane Plane{TMVector{0.6, 0.0, 0.8}, 0.6 * C.X + 0.8 * C.Z};
      for (const double Thickness : {0.0, 0.3, 2.5}) {
        std::multiset<TKey> InSlab, InBoxAndSlab;
        for (const auto& P : Model) {
          const double D = std::abs(0.6 * P.X + 0.8 * P.Z - Plane.Offset);
          // The thickness is measured to each side, so a slab of 2.5 is 5 units deep in all. The
          // comparison is strict, so a thickness of 0 excludes even points on the plane.
          if (D < Thickness) {
            InSlab.insert(KeyOf(P));
            if (InMaxMin(B, P.X, P.Y, P.Z)) InBoxAndSlab.insert(KeyOf(P));
          }
        }
        for (TCloudPointManager* M : {&WithMap, &WithoutMap}) {
          TCloudPointList Slab, BoxSlab;
          M->Select(Plane, Thickness, Slab, nullptr);
          M->Select(Plane, Thickness, B, BoxSlab, nullptr);
          EXPECT_EQ(SetOf(Slab), InSlab) << M->HasMap() << " " << Thickness;
          EXPECT_EQ(SetOf(BoxSlab), InBoxAndSlab) << M->HasMap() << " " << Thickness;
          if (Thickness == 0) {
            EXPECT_EQ(Slab.Count(), 0u);
          }
        }
      }
    }
  }
}

TEST(CloudPointManager, RegionSamplesTakeEveryStepthInsidePointWithAndWithoutAMap) {
  TTestFolder Folder;
  for (const TCase& Case : Datasets(Folder)) {
    SCOPED_TRACE(Case.Name);
    TOpenedTwins Opened(Case.Data);
    TCloudPointManager &WithMap = Opened.WithMap, &WithoutMap = Opened.WithoutMap;
    const auto& Model = Case.Data.Model;
    int Box = 0;
    for (const TMaxMin& B : Boxes(ModelBox(Model))) {
      SCOPED_TRACE(++Box);
      TOrientatedBox Turned(B);
      Turned.Axis1 = TMVector{0.8, 0.6, 0};
      Turned.Axis2 = TMVector{-0.6, 0.8, 0};
      // 100000 exceeds the number of points in each dataset, so the division gives 0 and the step
      // is raised to 1.
      for (const uint64_t Count : {7ull, 100000ull}) { // a step, and every inside point
        // The file order is the map's leaf order, so the leaf-by-leaf inside sequence is the inside
        // points in index order.
        std::vector<TKey> InBox, InTurned;
        for (const auto& P : Model) {
          if (InMaxMin(B, P.X, P.Y, P.Z)) InBox.push_back(KeyOf(P));
          if (Turned.Contains(static_cast<TMVector>(P))) InTurned.push_back(KeyOf(P));
        }
        // With 20 points inside and a count of 7 the step is 2, and points 0, 2, 4 and so on up to
        // 18 are taken, ten in all. With nothing inside, the loop does not run and the result is
        // empty.
        auto EveryStep = [Count](const std::vector<TKey>& AInside) {
          std::vector<TKey> R;
          const size_t Step = std::max<size_t>(AInside.size() / Count, 1);
          for (size_t i = 0; i < AInside.size(); i += Step) R.push_back(AInside[i]);
          return R;
        };
        for (TCloudPointManager* M : {&WithMap, &WithoutMap}) {
          TCloudPointList Found, FoundTurned;
          M->Select(Count, B, Found, nullptr);
          M->Select(Count, Turned, FoundTurned, nullptr);
          // Sequences are compared, not sets: a sample that visited the leaves in another order
          // would pick other points.
          EXPECT_EQ(SequenceOf(Found), EveryStep(InBox)) << M->HasMap() << " " << Count;
          EXPECT_EQ(SequenceOf(FoundTurned), EveryStep(InTurned)) << M->HasMap() << " " << Count;
        }
      }
    }
  }
  // The samples without a map leave no scratch file alive.
  EXPECT_EQ(GlobalTempFileManager()->Count(), 0);
}

TEST(CloudPointManager, ProgressOverASingleLeafDoesNotDivideByZero) {
  TTestFolder Folder;
  // 40 points with 1000 allowed per cell keep the map at one leaf, the smallest number of steps
  // that a progress display can be given.
  const auto Data = MakeTwins(Folder, "single", RandomPoints(40, 31, 0, 1), 5, 1000);
  TCloudPointManager Manager;
  Manager.Load(Data.Mapped, nullptr);
  ASSERT_EQ(Manager.Map()->LeafCount(), 1);
  // The box only overlaps the leaf. One that enclosed the leaf would allow its points to be taken
  // without testing each of them.
  const TMaxMin Inner = MakeMaxMin(0.2, 0.1, 0.05, 0.8, 0.4, 0.2); // overlaps the single leaf
  TRecordingProgress Progress;
  TCloudPointList Found;
  Manager.Select(3, Inner, Found, &Progress);
  EXPECT_GT(Found.Count(), 0u);
  EXPECT_EQ(Progress.Messages, (std::vector<std::string>{"Capturing Map - Stage 1 of 2", "Sampling Points - Stage 2 of 2"}));
  // With a single leaf no value between 0 and 100 appears. A percentage worked out as index over
  // leaves minus one would divide by zero here.
  EXPECT_EQ(Progress.Values, (std::vector<int32_t>{100, 0, 100}));
  EXPECT_EQ(Progress.Begins, 2);
}

TEST(CloudPointManager, APickFindsThePointUnderTheMouseOrAnswersFalseWithZeros) {
  TTestFolder Folder;
  for (const TCase& Case : Datasets(Folder)) {
    SCOPED_TRACE(Case.Name);
    TOpenedTwins Opened(Case.Data);
    TCloudPointManager &WithMap = Opened.WithMap, &WithoutMap = Opened.WithoutMap;
    hulvane::testing::RecordingGraphics View;
    // One unit is 1000 pixels, so the radius of half a pixel used below is 0.0005 units and few
    // points can compete for the pick.
    View.Scale = 1000;
    // The topmost point: the ray down through it enters its leaf first.
    const auto& Model = Case.Data.Model;
    const TCloudPoint Top = *std::max_element(Model.begin(), Model.end(), [](auto& A, auto& B) { return A.Z < B.Z; });
    const TPoint Screen = View.WorldToScreen(static_cast<TMVector>(Top));
    // Starts with values other than zero, so the zeros checked below must have been written by the
    // call that found nothing.
    TCloudPoint Picked(5, 5, 5);
    TCloudPointTreeVolume* Volume = nullptr;
    // A pick depends on the map: without one the answer is false, even though a point lies exactly
    // under the mouse.
    EXPECT_FALSE(WithoutMap.Select(Screen, 3, View, Picked, Volume));
    EXPECT_EQ(Picked, TCloudPoint(0, 0, 0));
    EXPECT_EQ(Volume, nullptr);

    Picked = TCloudPoint(5, 5, 5);
    ASSERT_TRUE(WithMap.Select(Screen, 0.5, View, Picked, Volume));
    ASSERT_NE(Volume, nullptr);
    // Brute force over the chosen leaf: within half a pixel and nearest the ray.
    const TMVectorLine Ray = View.MouseRay(Screen);
    double Best = 1e300;
    TCloudPoint Expected;
    // Only the leaf that the pick reported is searched, so this checks the choice within the leaf.
    // That it is the right leaf follows from the distance to Top below.
    for (const TCloudPoint P : Volume->Points()) {
      const TPoint S = View.WorldToScreen(static_cast<TMVector>(P));
      if (std::hypot(S.X - Screen.X, S.Y - Screen.Y) < 0.5 && DistanceFromPointToLine(static_cast<TMVector>(P), Ray) < Best) {
        Best = DistanceFromPointToLine(static_cast<TMVector>(P), Ray);
        Expected = P;
      }
    }
    EXPECT_EQ(Picked, Expected);
    // One pixel is allowed because another point of the leaf may lie within the radius and nearer
    // to the ray than Top.
    EXPECT_LE(std::hypot(Picked.X - Top.X, Picked.Y - Top.Y), 1.0 / View.Scale);

    // A ray beside the dataset meets no leaf.
    const TMaxMin Extents = ModelBox(Model);
    Picked = TCloudPoint(5, 5, 5);
    // The ray passes 3 units beside the dataset while 1000 pixels are 1 unit, so no point is in
    // reach. Volume still holds the leaf of the previous pick and must be set back to null.
    EXPECT_FALSE(WithMap.Select(View.WorldToScreen(Extents.MaxX + 3, Extents.MaxY + 3, 0), 1000, View, Picked, Volume));
    EXPECT_EQ(Picked, TCloudPoint(0, 0, 0));
    EXPECT_EQ(Volume, nullptr);
  }
}

TEST(CloudPointManager, OpeningOldAndNewerFormats) {
  TTestFolder Folder;
  TQuietServices Services;
  const auto Points = RandomPoints(1500, 41);
  auto ModelPoints = [](TCloudPointManager& M) {
    std::vector<TCloudPoint> R;
    for (const TCloudPoint P : M) R.push_back(P);
    return R;
  };
  std::vector<TCloudPoint> Expected;
  for (const auto& S : Points) Expected.push_back(TCloudPoint(TMVector{S.X, S.Y, S.Z}, TRGBTriple{S.R, S.G, S.B}));
  const std::string Older = "Database is in an older format, Would you like to upgrade?";
  const std::string Newer = "Database is in a newer format than supported by the software, loading of points is supported but please upgrade";

  // A headerless file answered Yes becomes version 2 with a header, no map and no colour.
  const std::string Headerless = Folder.PathOf("headerless.pcdb");
  WriteFile(Headerless, PcdbFile(0, Points));
  // The answer is queued before loading, because the question is asked and answered inside Load.
  Services.Answer(mrYes);
  TCloudPointManager Manager;
  Manager.Load(Headerless, nullptr);
  EXPECT_EQ(Services.Messages(), std::vector<std::string>{Older});
  ASSERT_TRUE(Manager.IsOpen());
  EXPECT_EQ(Manager.PageFile()->FormatVersionNumber(), 2);
  EXPECT_TRUE(Manager.PageFile()->HasHeader());
  EXPECT_FALSE(Manager.HasMap());
  EXPECT_FALSE(Manager.HasColor());
  EXPECT_EQ(ModelPoints(Manager), Expected);
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("headerless.pcdb_new")));
  {
    // A separate reader looks at the file itself, so the upgrade is proved on disk and not only in
    // the manager's memory.
    TCloudPointPageFile Reread(Headerless);
    EXPECT_EQ(Reread.FormatVersionNumber(), 2);
    EXPECT_EQ(Reread.Count(), Points.size());
    // The old file had no header and so no stored box; the upgrade must have worked it out from
    // the points.
    EXPECT_TRUE(SameMaxMin(Reread.StoredSize(), ModelBox(Expected)));
  }

  // Unanswered (headless): No; the file stays as it was and opens.
  const std::string Kept = Folder.PathOf("kept.pcdb");
  WriteFile(Kept, PcdbFile(1, Points));
  const auto Before = ReadFile(Kept);
  // Messages returns the shared list itself, so clearing it here makes the next comparison see
  // only what the following Load reports.
  Services.Messages().clear();
  Manager.Load(Kept, nullptr);
  EXPECT_EQ(Services.Messages(), std::vector<std::string>{Older});
  EXPECT_EQ(Manager.PageFile()->FormatVersionNumber(), 1);
  EXPECT_EQ(ModelPoints(Manager), Expected);
  // Compares the files byte by byte: after a No, not even the header may be touched.
  EXPECT_EQ(ReadFile(Kept), Before);

  // A version-3 file shows the newer-format message and loads.
  const std::string Version3 = Folder.PathOf("three.pcdb");
  WriteFile(Version3, PcdbFile(3, Points));
  Services.Messages().clear();
  Manager.Load(Version3, nullptr);
  EXPECT_EQ(Services.Messages(), std::vector<std::string>{Newer});
  EXPECT_EQ(ModelPoints(Manager), Expected);

  // The current version asks nothing.
  const std::string Current = Folder.PathOf("current.pcdb");
  WriteFile(Current, PcdbFile(2, Points));
  Services.Messages().clear();
  Manager.Load(Current, nullptr);
  EXPECT_TRUE(Services.Messages().empty());

  // A file that cannot be read closes the previous dataset and raises.
  EXPECT_THROW(Manager.Load(Folder.PathOf("missing.pcdb"), nullptr), Exception);
  // The manager still had the previous dataset open before this call, so the failed load must have
  // let it go rather than kept it under the new name.
  EXPECT_FALSE(Manager.IsOpen());
  EXPECT_EQ(Manager.Count(), 0u);
}

TEST(CloudPointManager, UpgradeKeepsTheTransformationTheStoredExtentsTheMapAndTheDrawnSubset) {
  TTestFolder Folder;
  TQuietServices Services;
  // A moved version-1 dataset (the question answered Yes): the points must not move.
  const auto Points = RandomPoints(800, 51);
  const THeaderFields Moved = MovedFields();
  const std::string Name = Folder.PathOf("moved.pcdb");
  THeaderFields Fields = WithExtents(Points, Moved); // file-space extents
  // The box is kept in file space. Had the upgrade stored the moved extents, Z would lie 100
  // higher and the comparison below would fail.
  const TMaxMin FileBox = MakeMaxMin(Fields.MinX, Fields.MinY, Fields.MinZ, Fields.MaxX, Fields.MaxY, Fields.MaxZ);
  Fields.HasColor = true;
  WriteFile(Name, PcdbFile(1, Points, {}, Fields));
  // The content does not matter; the file is here so that the upgrade has a companion to remove.
  WriteFile(Folder.PathOf("moved.volume_map"), {1, 2, 3});
  std::vector<TCloudPoint> Before;
  {
    // The inner block closes this reader before the upgrade replaces the file. Iterating gives the
    // points as moved by the header's matrix, which is what must stay the same.
    TCloudPointPageFile Original(Name);
    for (const TCloudPoint P : Original) Before.push_back(P);
  }
  // Its drawn subset, an old headerless file.
  WriteFile(Folder.PathOf("moved.visualisation"), PcdbFile(0, {Points[0], Points[1], Points[2]}));

  // One answer is queued although the dataset and its subset are both old. Since an unanswered
  // question counts as No, the subset's upgrade below shows that the one Yes covers both.
  Services.Answer(mrYes);
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  ASSERT_TRUE(Manager.IsOpen());
  EXPECT_EQ(Manager.PageFile()->FormatVersionNumber(), 2);
  EXPECT_TRUE(Manager.HasTransformation());
  EXPECT_TRUE(Manager.HasColor());
  EXPECT_TRUE(SameMaxMin(Manager.PageFile()->StoredSize(), FileBox));
  std::vector<TCloudPoint> After;
  for (const TCloudPoint P : Manager) After.push_back(P);
  // Exact equality holds only if the records were carried over as stored; moving the points and
  // storing the result would round them and move them a second time on reading.
  EXPECT_EQ(After, Before);
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("moved.volume_map")));
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("moved.visualisation_new")));
  {
    TCloudPointPageFile Subset(Folder.PathOf("moved.visualisation"));
    EXPECT_EQ(Subset.FormatVersionNumber(), 2);
    EXPECT_EQ(Subset.Count(), 3u);
  }
  ASSERT_NE(Manager.Visualisation(), nullptr);
  EXPECT_EQ(Manager.Visualisation()->Count(), 3u);

  // A dataset with a map keeps it, and selections through it still equal a scan.
  const auto Twins = MakeTwins(Folder, "mapped", RandomPoints(2000, 52), 6, 40, Moved);
  TCloudPointManager Mapped;
  Mapped.Load(Twins.Mapped, nullptr);
  // Called directly, so no question is involved. The map refers to points by index, so the upgrade
  // has to keep their order, or the selection below would return the wrong ones.
  Mapped.Upgrade(nullptr);
  ASSERT_TRUE(Mapped.HasMap());
  EXPECT_TRUE(TCloudPointPageFile(Twins.Mapped).HasMap());
  const TMaxMin Region = ModelBox(Twins.Model);
  TMaxMin Half = Region;
  // Cutting the box in half along X makes some leaves fall inside, some outside and some across
  // the edge, so the map has to be right for the result to match.
  Half.MaxX = (Region.MinX + Region.MaxX) / 2;
  std::multiset<TKey> Expected;
  for (const auto& P : Twins.Model)
    if (InMaxMin(Half, P.X, P.Y, P.Z)) Expected.insert(KeyOf(P));
  TCloudPointList Found;
  Mapped.Select(Half, Found, nullptr);
  EXPECT_EQ(SetOf(Found), Expected);

  // A cancelled upgrade leaves the file as it was and removes the partly written one.
  const std::string Cancelled = Folder.PathOf("cancelled.pcdb");
  WriteFile(Cancelled, PcdbFile(0, Points));
  const auto Original = ReadFile(Cancelled);
  TCloudPointManager Third;
  // No answer is queued any more, so the old format survives the load and Upgrade has something to
  // do.
  Third.Load(Cancelled, nullptr);
  TRecordingProgress Progress;
  // Cancels as early as the recorder allows, while the new file is still being written under its
  // own name.
  Progress.CancelAfter = 0;
  Third.Upgrade(&Progress);
  EXPECT_EQ(ReadFile(Cancelled), Original);
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("cancelled.pcdb_new")));
  EXPECT_EQ(Third.Count(), Points.size());

  // A new file that cannot be written raises and leaves the dataset whole and open.
  std::filesystem::create_directory(Folder.PathOf("cancelled.pcdb_new"));
  // A directory now holds the name that the new file needs, so it cannot be created. The original
  // must not have been closed for good or replaced by then.
  EXPECT_THROW(Third.Upgrade(nullptr), Exception);
  EXPECT_EQ(ReadFile(Cancelled), Original);
  ASSERT_TRUE(Third.IsOpen());
  EXPECT_EQ(Third.GetPoint(7).X, Points[7].X);
}

TEST(CloudPointManager, ClipBoxFileInformationAndAClosedManager) {
  TTestFolder Folder;
  TCloudPointManager Closed;
  EXPECT_FALSE(Closed.HasColor());
  EXPECT_FALSE(Closed.HasTransformation());
  EXPECT_EQ(Closed.Count(), 0u);
  // A closed manager answers with zeros for any index, while an open page file raises EListError
  // beyond its end.
  EXPECT_EQ(Closed.GetPoint(3), TCloudPoint(0, 0, 0));
  EXPECT_FALSE(Closed.EnableColor());
  EXPECT_EQ(Closed.Transformation(), IdentityMatrix);
  hulvane::testing::RecordingGraphics Box;
  Closed.Draw(Box);
  // Twelve lines are the edges of one box: without a dataset, that is all that is drawn as lines.
  EXPECT_EQ(Box.Count(hulvane::testing::RecordingGraphics::kLine), 12);

  const auto Points = RandomPoints(500, 61);
  const auto Twins = MakeTwins(Folder, "info", Points, 6, 40, MovedFields());
  // A fresh manager's clip volume becomes the extents and tells the manager's owner.
  TCloudPointManager Manager;
  int Changes = 0;
  void* Sender = nullptr;
  // The lambda refers to the local counters, so these have to outlive each call that can raise the
  // event.
  Manager.OnClipBoxChange = [&](void* S) {
    ++Changes;
    Sender = S;
  };
  Manager.Load(Twins.Mapped, nullptr);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Sender, &Manager);
  EXPECT_TRUE(SameMaxMin(Manager.ClipVolume().Size(), Manager.Size()));
  // The manager's box may be a little wider than the points because of single-precision rounding,
  // hence a tolerance instead of equality.
  EXPECT_TRUE(MaxMinEqualWithin(Manager.Size(), ModelBox(Twins.Model), 1e-4));
  // The limit is the edge of a cube holding a 100000th of the volume: a dataset of 800000 cubic
  // units gives cells of 2 units.
  EXPECT_NEAR(Manager.MaxMapCellSize(), std::cbrt(Manager.Size().Volume() / 100000), 1e-12);
  // One already set keeps its box.
  const TMaxMin Set = MakeMaxMin(1, 2, 3, 4, 5, 6);
  Manager.ClipVolume().SetSize(Set);
  // Setting the box has raised the event itself, so the counter starts again and sees only what
  // Load does.
  Changes = 0;
  Manager.Load(Twins.Plain, nullptr);
  EXPECT_EQ(Changes, 0);
  EXPECT_TRUE(SameMaxMin(Manager.ClipVolume().Size(), Set));

  // File information without opening: counts and flags, 0 subset points without a companion.
  const TCloudPointInformation Information = TCloudPointManager::FileInformation(Twins.Mapped);
  EXPECT_EQ(Information.PointCount, 500);
  {
    // Opening the dataset properly gives the number to compare with: the cell count in the
    // information means cells that hold points, not all cells of the grid.
    TCloudPointManager Reference;
    Reference.Load(Twins.Mapped, nullptr);
    EXPECT_EQ(Information.CellCount, Reference.Map()->PopulatedCount());
    EXPECT_GT(Information.CellCount, 0);
  }
  EXPECT_EQ(Information.VisualisationPoints, 0);
  EXPECT_TRUE(Information.HasTransformation);
  EXPECT_FALSE(Information.HasColor);
  const TCloudPointInformation Plain = TCloudPointManager::FileInformation(Twins.Plain);
  EXPECT_EQ(Plain.CellCount, 0);
  // The subset lies beside its dataset under the same name with another extension, and that is how
  // the information finds it.
  WriteFile(std::filesystem::path(Twins.Plain).replace_extension(".visualisation").string(),
            PcdbFile(2, RandomPoints(17, 1)));
  EXPECT_EQ(TCloudPointManager::FileInformation(Twins.Plain).VisualisationPoints, 17);
  EXPECT_THROW(TCloudPointManager::FileInformation(Folder.PathOf("none.pcdb")), Exception);
}

TEST(CloudPointManager, TransformMovesTheClipBoxTheFileAndTheDrawnSubset) {
  TTestFolder Folder;
  const auto Points = RandomPoints(600, 71);
  const std::string Name = Folder.PathOf("turn.pcdb");
  const TMMatrix M = MatrixMultiply(TranslationMatrix(3, -2, 7), AxisRotationMatrix(TMVector{0, 0, 1}, 0.7));
  for (const bool WithSubset : {false, true}) {
    SCOPED_TRACE(WithSubset);
    WriteFile(Name, PcdbFile(2, Points, {}, WithExtents(Points)));
    // Both passes use the same names, so a subset left behind would be loaded by a pass that must
    // start without one.
    std::filesystem::remove(Folder.PathOf("turn.visualisation"));
    TCloudPointManager Manager;
    Manager.Load(Name, nullptr);
    // 600 points and a count of 100 give a step of 6, so subset point k is dataset point 6k. The
    // checks with k * 6 and Points[6] below rest on this.
    if (WithSubset) Manager.BuildVisualisation(100, nullptr);
    ASSERT_EQ(Manager.Visualisation() != nullptr, WithSubset);
    // Taken before the move: after the first load the clip box equals the dataset's extents, which
    // is why Clip can also stand for the original size at the end.
    const TMaxMin Clip = Manager.ClipVolume().Size();
    Manager.Transform(M);
    TMaxMin ExpectedClip = Clip;
    TransformMaxMin(ExpectedClip, M);
    EXPECT_TRUE(SameMaxMin(Manager.ClipVolume().Size(), ExpectedClip));
    TMaxMin Moved;
    for (size_t i = 0; i < Points.size(); ++i) {
      const TMVector Expected = TransformPoint(M, TMVector{Points[i].X, Points[i].Y, Points[i].Z});
      const TCloudPoint P = Manager.GetPoint(i);
      EXPECT_NEAR(P.X, Expected.X, 1e-4);
      EXPECT_NEAR(P.Y, Expected.Y, 1e-4);
      EXPECT_NEAR(P.Z, Expected.Z, 1e-4);
      Moved.Add(Expected);
    }
    // The extents are those of the moved corners, which hold every moved point.
    EXPECT_TRUE(InMaxMin(Manager.Size(), Moved.MinX + 1e-4, Moved.MinY + 1e-4, Moved.MinZ + 1e-4));
    EXPECT_TRUE(TCloudPointPageFile(Name).HasTransformation());
    if (WithSubset) {
      TCloudPointVisualisation& V = *Manager.Visualisation();
      for (uint64_t k = 0; k < V.Count(); ++k) {
        const TCloudPoint P = V.GetPoint(k);
        // Both sides are read after the move, so dataset and subset must have been given the same
        // matrix, and once each.
        const TCloudPoint S = Manager.GetPoint(k * (Points.size() / 100));
        EXPECT_NEAR(P.X, S.X, 1e-4);
        EXPECT_NEAR(P.Y, S.Y, 1e-4);
      }
      EXPECT_TRUE(TCloudPointPageFile(Folder.PathOf("turn.visualisation")).HasTransformation());
    }
    Manager.ResetTransformation();
    EXPECT_FALSE(Manager.HasTransformation());
    // Moved there and back, the clip box holds the box it was.
    const TMaxMin Back = Manager.ClipVolume().Size();
    // A box parallel to the axes grows when it is turned, and grows again when it is turned back.
    // The old box is therefore only contained in the new one, and both of its corners are tested
    // instead of asking for equality.
    EXPECT_TRUE(InMaxMin(Back, Clip.MinX + 1e-6, Clip.MinY + 1e-6, Clip.MinZ + 1e-6));
    EXPECT_TRUE(InMaxMin(Back, Clip.MaxX - 1e-6, Clip.MaxY - 1e-6, Clip.MaxZ - 1e-6));
    // The dataset's own size does not grow like the clip box: it returns to the original extents,
    // so it cannot come from turning the moved box back.
    EXPECT_TRUE(MaxMinEqualWithin(Manager.Size(), Clip, 1e-4));
    // Equality is possible here because the move only ever changed the header; the stored records
    // were never rewritten.
    for (size_t i = 0; i < Points.size(); i += 37) EXPECT_EQ(Manager.GetPoint(i).X, Points[i].X);
    if (WithSubset) {
      EXPECT_NEAR(Manager.Visualisation()->GetPoint(1).X, Points[6].X, 1e-4);
      // The subset's file was moved back as well.
      TCloudPointPageFile Subset(Folder.PathOf("turn.visualisation"));
      EXPECT_NEAR(Subset.GetPoint(1).X, Points[6].X, 1e-4);
      EXPECT_NEAR(Subset.GetPoint(1).Y, Points[6].Y, 1e-4);
    }
  }
}

TEST(CloudPointManager, BuildingTheDrawnSubset) {
  TTestFolder Folder;
  for (const TCase& Case : Datasets(Folder)) {
    SCOPED_TRACE(Case.Name);
    TCloudPointManager Manager;
    Manager.Load(Case.Data.Mapped, nullptr);
    const std::string Out = Folder.PathOf("out.visualisation");
    // A disabled clip volume samples the whole dataset; an enabled one its box.
    TCloudPointClipVolume Clip(nullptr);
    // The box is in model space, which for the moved dataset differs from the space of its file.
    TMaxMin Half = ModelBox(Case.Data.Model);
    Half.MaxY = (Half.MinY + Half.MaxY) / 2;
    Clip.SetSize(Half);
    for (const bool Enabled : {false, true}) {
      Clip.SetEnabled(Enabled);
      // Removed before each pass, so a file from the previous one cannot stand in for a result
      // that was not written.
      std::filesystem::remove(Out);
      Manager.BuildVisualisation(9, Clip, Out, nullptr);
      TCloudPointList Expected, Written;
      if (Enabled) Manager.Select(9, Half, Expected, nullptr);
      else Manager.Select(9, Expected, nullptr);
      // The written file is compared in sequence with a direct selection of the same count, so
      // building must use the same step and order as Select.
      Written.LoadFromFile(Out);
      EXPECT_EQ(SequenceOf(Written), SequenceOf(Expected)) << Enabled;
    }
    // Nothing for 0.
    std::filesystem::remove(Out);
    Manager.BuildVisualisation(0, Out, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Out));

    // The dataset's own subset inside a box: the clip volume is set and enabled (each change
    // told), the file written and loaded.
    int Changes = 0;
    // Assigned after loading, so the change that Load makes to a fresh clip volume is not counted.
    // The two that remain are setting the box and enabling it.
    Manager.OnClipBoxChange = [&](void*) { ++Changes; };
    Manager.BuildVisualisation(12, Half, nullptr);
    EXPECT_EQ(Changes, 2);
    EXPECT_TRUE(Manager.ClipVolume().Enabled());
    ASSERT_NE(Manager.Visualisation(), nullptr);
    TCloudPointList Expected;
    Manager.Select(12, Half, Expected, nullptr);
    EXPECT_EQ(Manager.Visualisation()->Count(), Expected.Count());
    const std::string Own = std::filesystem::path(Case.Data.Mapped).replace_extension(".visualisation").string();
    // Read from the subset's own path next to the dataset: the result must be on disk as well as
    // in the manager.
    EXPECT_EQ(TCloudPointPageFile(Own).Count(), Expected.Count());
  }
}

TEST(CloudPointManagers, AListThatOwnsNothing) {
  TCloudPointManager A, B, C;
  TCloudPointManagers List;
  EXPECT_EQ(List.First(), nullptr);
  EXPECT_EQ(List.Last(), nullptr);
  List.Add(&A);
  List.Add(&B);
  // The same manager may be listed twice, so the count is 4 for three managers.
  List.Add(&A);
  List.Add(&C);
  EXPECT_EQ(List.Count(), 4);
  EXPECT_EQ(List.IndexOf(&B), 1);
  List.Delete(&A); // the first occurrence
  EXPECT_EQ(List.GetManager(0), &B);
  EXPECT_EQ(List.GetManager(1), &A);
  EXPECT_EQ(List.First(), &B);
  EXPECT_EQ(List.Last(), &C);
  List.Delete(5); // outside: nothing
  // The literal 0 selects the overload that takes an index, since int matches it exactly while a
  // pointer would need a conversion. The entry removed is B, leaving A and C.
  List.Delete(0);
  EXPECT_FALSE(List.Contains(&B));
  EXPECT_TRUE(List.Contains(&C));
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  // The managers are local variables, so a list that deleted its entries would destroy objects it
  // must not free.
  EXPECT_EQ(A.Count(), 0u); // still alive
}

// A dataset of several read blocks, moved: the block scan gives every point as the page reader
// does, in file order, and a visitor that answers false stops it after that block.
TEST(CloudPointManager, TheBlockScanGivesThePageReadersPointsAndStopsWhenAsked) {
  TTestFolder Folder;
  std::mt19937 Random(5);
  std::uniform_real_distribution<float> D(-20, 20);
  std::vector<TStoredPoint> Points(150001);
  for (auto& P : Points) P = {D(Random), D(Random), D(Random), 1, 2, 3};
  const std::string Name = Folder.PathOf("blocks.pcdb");
  WriteFile(Name, PcdbFile(2, Points, {}, {}));
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  ASSERT_EQ(Manager.Count(), Points.size());
  // Turns about all three axes and shifts, so a scan that left out the matrix or part of it would
  // differ in each coordinate.
  Manager.Transform(MatrixMultiply(TranslationMatrix(1, -2, 3), RotationMatrix(0.1, 0.2, 0.3)));
  ASSERT_TRUE(Manager.HasTransformation());
  std::vector<TCloudPoint> Scanned;
  std::vector<uint64_t> Reads;
  EXPECT_TRUE(Manager.ScanPoints([&](const std::vector<TCloudPoint>& ABlock, uint64_t ARead) {
    Scanned.insert(Scanned.end(), ABlock.begin(), ABlock.end());
    // The second argument is the running total of points read, not the size of the block, so the
    // last value must equal the number of points.
    Reads.push_back(ARead);
    return true;
  }));
  ASSERT_EQ(Scanned.size(), Points.size());
  EXPECT_GE(Reads.size(), 3u);
  EXPECT_EQ(Reads.back(), Points.size());
  for (uint64_t I = 0; I < Points.size(); I += 997) EXPECT_EQ(Scanned[I], Manager.GetPoint(I)) << I;
  // Steps of 997 from 0 end at 149550, so the last point, at the end of the last block, needs a
  // check of its own.
  EXPECT_EQ(Scanned.back(), Manager.GetPoint(Points.size() - 1));
  int Blocks = 0;
  // The visitor answers true for the first block and false for the second. As the full scan took
  // at least three blocks, stopping at two proves that the scan ended early, and it reports that
  // by returning false.
  EXPECT_FALSE(Manager.ScanPoints([&](const std::vector<TCloudPoint>&, uint64_t) { return ++Blocks < 2; }));
  EXPECT_EQ(Blocks, 2);
}
