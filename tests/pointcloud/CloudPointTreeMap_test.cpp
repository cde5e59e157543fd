// The spatial map, measured against brute force: every point lies in exactly one leaf whose box
// holds it, region queries return what a linear scan of the points finds, and the map section
// reads back what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "PcdbFiles.h"
#include "SortedDatasets.h"
#include "foundation/Exception.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/CloudPoints.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

// Both faces of each axis count as inside, so a point on a face shared by two cells passes for
// both. That suits a check of one known cell; finding the single owner of a point needs the
// half-open test used further down.
bool InClosedBox(const TCloudPoint& P, const TMaxMin& B) {
  return P.X >= B.MinX && P.X <= B.MaxX && P.Y >= B.MinY && P.Y <= B.MaxY && P.Z >= B.MinZ && P.Z <= B.MaxZ;
}

// The order of the members matters: Dataset is built on *File and Map keeps working through
// Dataset, and members are destroyed in reverse, so the map goes first and the file last.
struct TSortedDataset {
  std::vector<TStoredPoint> Sorted;
  std::unique_ptr<TCloudPointPageFile> File;
  std::unique_ptr<TPageFileDataset> Dataset;
  TCloudPointTreeMap Map;
};

// Writes the sorted file, then opens it again and reads the map from it, so the tests see a map
// that has been through the file. The map gets its dataset before ReadMap, since its leaves fetch
// their points through it.
void GrowAndSort(const std::vector<TStoredPoint>& APoints, double ACellSize, int AMaxLevels, int AMaxCount,
                 const std::string& AFolderFile, TSortedDataset& AOut, const THeaderFields& AFields = {}) {
  AOut.Sorted = WriteSortedDataset(APoints, ACellSize, AMaxLevels, AMaxCount, AFolderFile, AFields);
  AOut.File = std::make_unique<TCloudPointPageFile>(AFolderFile);
  AOut.Dataset = std::make_unique<TPageFileDataset>(*AOut.File);
  AOut.Map.SetDataset(AOut.Dataset.get());
  AOut.File->ReadMap(AOut.Map);
}

// The points (model coordinates) of the leaves a visitor returns.
std::multiset<std::tuple<float, float, float>> PointsOf(TCloudPointTreeVolumes& AVolumes) {
  // A multiset keeps duplicates, so a leaf returned twice or a repeated point that got lost
  // changes the result. Comparing floats exactly is sound here because both sides come from the
  // same reader.
  std::multiset<std::tuple<float, float, float>> Result;
  for (TCloudPointTreeVolume* Leaf : AVolumes)
    for (const TCloudPoint P : Leaf->Points()) Result.insert({P.X, P.Y, P.Z});
  return Result;
}

} // namespace

TEST(CloudPointTreeMap, SuggestedCellSizes) {
  struct TCase {
    double Side;
    int Cells;
    double Expected;
  };
  // The raw size is s, the cube root of volume over cell count, and the expected value is a round
  // number near it. For side 10 and 8 cells, 1000 / 8 = 125 gives s = 5, which stays as it is; s =
  // 12 goes down to 10 and s = 0.37 goes up to 0.5.
  const TCase Cases[] = {
      {std::cbrt(0.37 * 0.37 * 0.37 * 50), 50, 0.5}, // s = 0.37
      {12 * std::cbrt(20.0), 20, 10},                // s = 12
      {10, 1000, 1},
      {10, 8, 5},
      {100, 1, 100},
      {10, 27, 3}, // s = 3.33: 3 + 0.5 reaches it
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Side);
    EXPECT_NEAR(TCloudPointTreeMap::SuggestCellSize(MakeMaxMin(0, 0, 0, C.Side, C.Side, C.Side), C.Cells), C.Expected,
                1e-12);
  }
  // A box that is flat along Z has no volume, and a count of zero leaves nothing to divide by, so
  // neither has a cell size to suggest.
  EXPECT_THROW(TCloudPointTreeMap::SuggestCellSize(MakeMaxMin(0, 0, 0, 10, 10, 0), 10), Exception);
  EXPECT_THROW(TCloudPointTreeMap::SuggestCellSize(MakeMaxMin(0, 0, 0, 1, 1, 1), 0), Exception);
}

TEST(CloudPointTreeMap, GridLayoutAndLookup) {
  TCloudPointTreeMap Map;
  // 1.25 / 0.5 = 2.5 makes two cells along X, 3 / 0.5 makes six along Z, and 0.2 / 0.5 = 0.4 still
  // makes one along Y, because an axis never gets fewer than one cell here.
  Map.BuildMap(0.5, MakeMaxMin(0, 0, 0, 1.25, 0.2, 3));
  EXPECT_EQ(Map.CountX(), 2);
  EXPECT_EQ(Map.CountY(), 1);
  EXPECT_EQ(Map.CountZ(), 6);
  int X, Y, Z;
  ASSERT_TRUE(Map.IndexOf(1.25, 0.2, 3.0, X, Y, Z)); // the maxima: the last cells
  EXPECT_EQ(std::tie(X, Y, Z), std::make_tuple(1, 0, 5));
  ASSERT_TRUE(Map.IndexOf(0.0, 0.0, 0.0, X, Y, Z));
  EXPECT_EQ(std::tie(X, Y, Z), std::make_tuple(0, 0, 0));
  EXPECT_FALSE(Map.IndexOf(1.2500001, 0.1, 1.0, X, Y, Z));
  // X runs fastest in the linear index: X + CountX * (Y + CountY * Z), so (1, 0, 5) is 1 + 2 * 5 =
  // 11. An X of 2 is past the last column and must give -1 instead of running on into the next
  // row. Index 11 then has to split back into the same three numbers.
  EXPECT_EQ(Map.IndexOf(1, 0, 5), 1 + 2 * 5);
  EXPECT_EQ(Map.IndexOf(2, 0, 0), -1);
  Map.IndexOf(11, X, Y, Z);
  EXPECT_EQ(std::tie(X, Y, Z), std::make_tuple(1, 0, 5));
  EXPECT_EQ(Map.CellExtents(1, 0, 5).MaxX, 1.25); // the last cell ends at the maximum
  EXPECT_EQ(Map.GetVolumeByPosition(5, 5, 5), nullptr);
  EXPECT_EQ(Map.GetVolumeByPosition(0.1f, 0.1f, 0.1f), nullptr); // inside, cell not made

  // The upper octant takes a point on the centre plane.
  TCloudPointTreeVolume* Cell = Map.CreateChild(0);
  const TMVector C = Cell->Centre();
  // The octant number is a sum of bits: 1 for the upper half in X, 2 in Y and 4 in Z. A point on
  // the centre planes of Y and Z alone is therefore in octant 2 + 4 = 6, and a point outside the
  // cell gets -1.
  EXPECT_EQ(Cell->IndexOf(static_cast<float>(C.X), 0.0f, 0.0f), 1);
  EXPECT_EQ(Cell->IndexOf(0.0f, static_cast<float>(C.Y), static_cast<float>(C.Z)), 6);
  EXPECT_EQ(Cell->IndexOf(-0.1f, 0.0f, 0.0f), -1);
  // Octants run from 0 to 7, so asking for number 8 gives the same MaxX as a default box.
  EXPECT_EQ(Cell->ChildExtents(8).MaxX, TMaxMin().MaxX);
}

// Checks that the arithmetic that picks a cell agrees with the arithmetic that gives the cell's
// box. If the two rounded differently, a point near a cell face could be filed in a cell whose box
// does not hold it.
TEST(CloudPointTreeMap, EveryLocationInsideLiesInTheClosedBoxOfItsCell) {
  std::mt19937 Random(17);
  std::uniform_real_distribution<double> U(0, 1);
  for (int Case = 0; Case < 40; ++Case) {
    // Awkward extents whose cell sizes do not round well to single precision.
    const double Min = -1000 * U(Random), Length = 0.001 + 3000 * U(Random);
    const TMaxMin Box = MakeMaxMin(Min, Min / 3, Min / 7, Min + Length, Min / 3 + Length / 3, Min / 7 + Length * 1.7);
    TCloudPointTreeMap Map;
    // Here the cell counts are given directly instead of a cell size: 1 to 97 along X, 1 to 13
    // along Y and 3 along Z, so that the cell widths are seldom round numbers.
    Map.BuildMap(1 + static_cast<int>(U(Random) * 97), 1 + static_cast<int>(U(Random) * 13), 3, Box);
    for (int k = 0; k < 500; ++k) {
      const float P[3] = {static_cast<float>(Box.MinX + U(Random) * (Box.MaxX - Box.MinX)),
                          static_cast<float>(Box.MinY + U(Random) * (Box.MaxY - Box.MinY)),
                          static_cast<float>(Box.MinZ + U(Random) * (Box.MaxZ - Box.MinZ))};
      const TCloudPoint Point(P[0], P[1], P[2]);
      const int Index = Map.IndexOf(Point);
      // Narrowing to float can push a location just past a face of the box. Such a point has no
      // cell it must belong to, so it is passed over before the index is checked.
      if (!InMaxMin(Box, P[0], P[1], P[2])) continue; // rounded to single precision beyond the box
      ASSERT_GE(Index, 0);
      int X, Y, Z;
      Map.IndexOf(Index, X, Y, Z);
      ASSERT_TRUE(InClosedBox(Point, Map.CellExtents(X, Y, Z))) << Case << " " << k;
    }
  }
}

// Compares the tree with a plain search through its leaves: one leaf holds each point, and
// FindVolume must return that same leaf object.
TEST(CloudPointTreeMap, GrownMapPutsEveryPointInExactlyOneLeaf) {
  TTestFolder Folder;
  struct TCase {
    int Points;
    double Cell;
    int Levels, MaxCount;
  };
  // The second case allows one level, so cells stay whole even above 10 points. The third wants
  // single-point leaves, but the duplicate pair added below can't be separated by splitting, so it
  // leans on the limit of 20 levels. The fourth allows more points in a leaf than the dataset has.
  const TCase Cases[] = {{3000, 8, 6, 50}, {1500, 15, 1, 10}, {2000, 40, 20, 1}, {700, 3, 4, 1000}};
  int Round = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(Round);
    auto Points = RandomPoints(C.Points, 100 + static_cast<unsigned>(Round));
    // Duplicates and points on the extents' faces.
    Points.push_back(Points[0]);
    Points.push_back({-10, -5, -2.5f});
    TSortedDataset Data;
    // Round is raised here, after it has served as trace and random seed, so that each case writes
    // a file of its own.
    GrowAndSort(Points, C.Cell, C.Levels, C.MaxCount, Folder.PathOf("m" + std::to_string(Round++) + ".pcdb"), Data);
    TCloudPointTreeMap& Map = Data.Map;
    EXPECT_TRUE(Map.Validate());
    // Brute force: the leaves whose half-open box (closed at the map's maxima) holds each point.
    std::vector<TCloudPointTreeVolume*> Leaves;
    for (TCloudPointTreeVolume* Leaf : Map.Leaves()) Leaves.push_back(Leaf);
    const TMaxMin& Extents = Map.Size();
    for (const auto& S : Points) {
      const TCloudPoint P(S.X, S.Y, S.Z);
      int Holders = 0;
      TCloudPointTreeVolume* Holder = nullptr;
      for (TCloudPointTreeVolume* Leaf : Leaves) {
        const TMaxMin& B = Leaf->Size();
        // The lower face is in and the upper face is out, except where the upper face is the map's
        // own maximum. With cells 0..5 and 5..10, the value 5 belongs to the second cell alone and
        // 10 still belongs to it. The exact hi == top needs the outermost boxes to end precisely
        // at the map's extents.
        const auto In = [](double v, double lo, double hi, double top) { return v >= lo && (v < hi || (hi == top && v <= hi)); };
        if (In(P.X, B.MinX, B.MaxX, Extents.MaxX) && In(P.Y, B.MinY, B.MaxY, Extents.MaxY) &&
            In(P.Z, B.MinZ, B.MaxZ, Extents.MaxZ)) {
          ++Holders;
          Holder = Leaf;
        }
      }
      ASSERT_EQ(Holders, 1);
      EXPECT_EQ(Map.FindVolume(P), Holder);
    }
    // Level 1 is the grid cell itself, so a limit of one level means no leaf lies below the grid.
    if (C.Levels == 1) {
      for (TCloudPointTreeVolume* Leaf : Leaves) EXPECT_EQ(Leaf->Level(), 1);
    }
    const TCloudPointMapStatistics S = Map.Statistics();
    // The two points added by hand count too: a duplicate is a point of its own in the totals.
    EXPECT_EQ(S.TotalPointCount, Points.size());
    EXPECT_EQ(S.LeafCount, static_cast<int>(Leaves.size()));
    EXPECT_LE(S.MaxLevel, C.Levels);
    EXPECT_EQ(Map.NodeCount(), S.NodeCount);
  }
}

// Runs the visitors over random regions, once with the file's coordinates as they are and once
// with a transformation in the header, so that map and points must agree in model coordinates.
TEST(CloudPointTreeMap, RegionQueriesEqualALinearScan) {
  TTestFolder Folder;
  for (const bool Moved : {false, true}) {
    SCOPED_TRACE(Moved);
    THeaderFields Fields;
    if (Moved) { // model = file turned about Z by 90 degrees and lifted by 100
      Fields.HasTransformation = true;
      // The matrix is written row by row with the translation in the last column: (1, 2, 3)
      // becomes (-2, 1, 103). The regions below are lifted by the same 100 so that they still meet
      // the points.
      const double M[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0, 1};
      std::copy(M, M + 16, Fields.Matrix);
    }
    const auto Points = RandomPoints(4000, Moved ? 7 : 8);
    TSortedDataset Data;
    GrowAndSort(Points, 6, 8, 40, Folder.PathOf(Moved ? "moved.pcdb" : "still.pcdb"), Data, Fields);
    std::vector<TCloudPoint> Model; // every point as the reader returns it
    // Model holds the points after the header's transformation, in the same floats the leaves hand
    // out, which is what lets the sets below be compared exactly.
    for (uint64_t i = 0; i < Data.File->Count(); ++i) Model.push_back(Data.File->GetPoint(i));

    std::mt19937 Random(5);
    std::uniform_real_distribution<double> U(-20, 40);
    for (int q = 0; q < 12; ++q) {
      TMaxMin Box;
      // Two random corners are added, and Add sorts out which is the lower one on each axis. The
      // order in which the three arguments draw their random numbers is up to the compiler, so the
      // boxes may differ between builds; the checks hold for whichever box comes out.
      Box.Add(U(Random), U(Random) * 0.5, U(Random) * 0.25 + (Moved ? 100 : 0));
      Box.Add(U(Random), U(Random) * 0.5, U(Random) * 0.25 + (Moved ? 100 : 0));
      TCloudPointTreeVolumes Volumes;
      TCloudPointTreeBoxVisitor Visitor(Volumes, Box);
      Data.Map.Visit(Visitor);
      std::multiset<std::tuple<float, float, float>> Expected, Found;
      for (const TCloudPoint& P : Model)
        if (InClosedBox(P, Box)) Expected.insert({P.X, P.Y, P.Z});
      // A visitor returns whole leaves, which bring along points outside the region. These are cut
      // away first; what is left must equal the linear scan, repeats included.
      for (const auto& T : PointsOf(Volumes))
        if (InClosedBox(TCloudPoint(std::get<0>(T), std::get<1>(T), std::get<2>(T)), Box)) Found.insert(T);
      EXPECT_EQ(Found, Expected) << q;
      for (TCloudPointTreeVolume* V : Volumes) EXPECT_FALSE(V->HasChildren());

      // The plane, orientated-box and line visitors miss no point of their regions.
      const TMPlane Plane{TMVector{0.6, 0.0, 0.8}, U(Random) * 0.3 + (Moved ? 80 : 0)};
      TCloudPointTreeVolumes PlaneVolumes;
      TCloudPointTreeBoxPlaneVisitor BoxPlane(PlaneVolumes, Plane, 0.5, Box);
      Data.Map.Visit(BoxPlane);
      const auto InSlab = PointsOf(PlaneVolumes);
      // The normal (0.6, 0, 0.8) has length 1, so 0.6 X + 0.8 Z - Offset is the distance from the
      // plane itself. Lifting the model by 100 moves the offset by 0.8 * 100 = 80. Extra points in
      // the leaves are fine; a missing one is a failure.
      for (const TCloudPoint& P : Model)
        if (InClosedBox(P, Box) && std::abs(0.6 * P.X + 0.8 * P.Z - Plane.Offset) <= 0.5) {
          EXPECT_TRUE(InSlab.count({P.X, P.Y, P.Z})) << q;
        }

      TOrientatedBox Turned(Box);
      // Both axes are replaced together so that they stay of length 1 and at right angles: 0.6 *
      // -0.8 + 0.8 * 0.6 = 0. The third axis keeps the value from the constructor.
      Turned.Axis1 = TMVector{0.6, 0.8, 0};
      Turned.Axis2 = TMVector{-0.8, 0.6, 0};
      TCloudPointTreeVolumes Orientated;
      TCloudPointTreeOrientatedBoxVisitor OB(Orientated, Turned);
      Data.Map.Visit(OB);
      const auto InTurned = PointsOf(Orientated);
      for (const TCloudPoint& P : Model)
        if (Turned.Contains(static_cast<TMVector>(P))) {
          EXPECT_TRUE(InTurned.count({P.X, P.Y, P.Z})) << q;
        }
    }
    // A line through one point finds that point's leaf.
    const TCloudPoint Target = Model[1234];
    TCloudPointTreeVolumes LineVolumes;
    // The direction is oblique to all three axes and is not of length 1, so the visitor is tried
    // with a line that is neither aligned with the cells nor normalised.
    TCloudPointTreeLineVisitor LV(LineVolumes, TMVectorLine{static_cast<TMVector>(Target), TMVector{0.3, 0.2, 0.9}});
    Data.Map.Visit(LV);
    EXPECT_TRUE(PointsOf(LineVolumes).count({Target.X, Target.Y, Target.Z}));
    TCloudPointTreeVolumes PlaneOnly;
    TCloudPointTreePlaneVisitor PV(PlaneOnly, TMPlane{TMVector{0, 0, 1}, static_cast<double>(Target.Z)}, 0.01);
    Data.Map.Visit(PV);
    EXPECT_TRUE(PointsOf(PlaneOnly).count({Target.X, Target.Y, Target.Z}));

    // A region that misses the map: one visit, nothing found.
    TCloudPointTreeVolumes None;
    TCloudPointTreeBoxVisitor Far(None, MakeMaxMin(1000, 1000, 1000, 1001, 1001, 1001));
    Data.Map.Visit(Far);
    EXPECT_EQ(None.Count(), 0);
    // A single visit shows that the search stopped at once instead of trying the cells one after
    // another.
    EXPECT_EQ(Far.Visits(), 1);
  }
}

TEST(CloudPointTreeMap, MapSectionRoundTripsThroughStreamAndFile) {
  TTestFolder Folder;
  TSortedDataset Data;
  GrowAndSort(RandomPoints(2000, 21), 10, 6, 30, Folder.PathOf("r.pcdb"), Data);
  // Turns the tree into a list that can be compared: place in the tree, point range and two faces
  // of the box for each node, in the order Nodes() walks them. A changed order or nesting
  // therefore shows as well as a changed value.
  const auto Describe = [](const TCloudPointTreeMap& M) {
    std::vector<std::tuple<int, int, int, uint64_t, uint64_t, double, double>> Nodes;
    for (TCloudPointTreeVolume* V : M.Nodes())
      Nodes.emplace_back(V->Level(), V->Index(), V->PopulatedCount(), V->FirstIndex(), V->LastIndex(), V->Size().MinX,
                         V->Size().MaxZ);
    return Nodes;
  };
  const std::string Name = Folder.PathOf("alone.map");
  Data.Map.SaveToFile(Name);
  TCloudPointTreeMap Back;
  Back.LoadFromFile(Name);
  EXPECT_EQ(Describe(Back), Describe(Data.Map));
  // More nodes than populated grid cells means that some cells were split, so the round trip has
  // covered nested children and not just the grid.
  EXPECT_GT(Back.NodeCount(), Back.PopulatedCount());
  TPointMemoryStream Again;
  Back.SaveToStream(Again);
  // Saving the loaded map again must give the same bytes, which also covers whatever the saved
  // form holds beyond the fields compared above.
  EXPECT_EQ(Again.Bytes(), ReadFile(Name));
}

// Builds a grid of two cells by hand and spoils one rule of the point ranges at a time. Validate
// must throw a message that fits the rule broken.
TEST(CloudPointTreeMap, ValidateNamesWhatIsWrong) {
  TTestFolder Folder;
  // Ten points in the lower half along X, then ten in the upper half.
  std::vector<TStoredPoint> Points;
  // X runs from -10 to -5.5 here and from 25 to 29.5 in the next loop, so the middle of the box at
  // 9.75 parts the points into indices 0..9 and 10..19.
  for (int i = 0; i < 10; ++i) Points.push_back({-10 + i * 0.5f, 0, 1});
  for (int i = 0; i < 10; ++i) Points.push_back({25 + i * 0.5f, 1, 0});
  const std::string Name = Folder.PathOf("v.pcdb");
  WriteFile(Name, PcdbFile(2, Points));
  TCloudPointPageFile File(Name);
  TPageFileDataset Dataset(File);
  TMaxMin Box;
  for (const auto& P : Points) Box.Add(P.X, P.Y, P.Z);
  struct TCase {
    uint64_t First1, Last1, First2, Last2;
    std::string Message;
  };
  // Ranges include both ends. In turn: the first range starts at 5 instead of 0; point 10 falls in
  // the gap between 9 and 11; index 29 is past the last point, 19; and the range 0..10 takes point
  // 10, at X = 25, into the lower cell.
  const TCase Cases[] = {
      {5, 9, 10, 19, "TCloudPointTreeMap.Validate - First Populated Volume Index is not zero"},
      {0, 9, 11, 19, "TCloudPointTreeMap.Validate - Populated Volume Index is not in sequence with last populated volume"},
      {0, 9, 10, 29, "lie beyond the 20 points"},
      {0, 10, 11, 19, "TCloudPointTreeMap.Validate - All points are not within volume"},
  };
  {
    // The correct ranges come first, so that the failures below can be put down to the altered
    // numbers and not to the grid or the file.
    TCloudPointTreeMap Map(&Dataset);
    Map.BuildMap(2, 1, 1, Box);
    Map.CreateChild(0)->SetRange(0, 9);
    Map.CreateChild(1)->SetRange(10, 19);
    EXPECT_TRUE(Map.Validate());
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    TCloudPointTreeMap Map(&Dataset);
    Map.BuildMap(2, 1, 1, Box);
    Map.CreateChild(0)->SetRange(C.First1, C.Last1);
    Map.CreateChild(1)->SetRange(C.First2, C.Last2);
    try {
      Map.Validate();
      ADD_FAILURE() << "valid";
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
}

TEST(CloudPointTreeMap, GrowingRefusesWhatItCannotDoAndClearsTheMap) {
  TTestFolder Folder;
  const auto Points = RandomPoints(50, 9);
  const std::string Name = Folder.PathOf("g.pcdb");
  WriteFile(Name, PcdbFile(2, Points));
  TCloudPointPageFile File(Name);
  TPageFileDataset Dataset(File);
  TMaxMin Box;
  for (const auto& P : Points) Box.Add(P.X, P.Y, P.Z);
  TCloudPointTreeMap Map(&Dataset);
  Map.BuildMap(10, Box);
  // The number of levels may run from 1 to 20; 0 and 21 are the nearest values outside.
  for (const int Levels : {0, 21, -3}) EXPECT_THROW(Map.GrowTree(Levels, 10, nullptr), Exception) << Levels;
  // A map smaller than the dataset: the point outside is named, no half tree is left.
  TMaxMin Small = Box;
  // Box was made from the points themselves, so at least one point lies on the old maximum and is
  // now outside. Growing has to fail on it, and the cells made up to then must be gone afterwards.
  Small.MaxX = (Box.MinX + Box.MaxX) / 2;
  Map.BuildMap(10, Small);
  try {
    Map.GrowTree(5, 10, nullptr);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("is outside of the map extents"), std::string::npos) << E.what();
  }
  EXPECT_EQ(Map.PopulatedCount(), 0);

  // One point: progress stays within 0..100.
  const std::string One = Folder.PathOf("one.pcdb");
  WriteFile(One, PcdbFile(2, {{1, 2, 3}}));
  TCloudPointPageFile OneFile(One);
  TPageFileDataset OneSet(OneFile);
  TCloudPointTreeMap OneMap(&OneSet);
  // One point gives a box with no length on any axis, and the grid must still get a cell to put it
  // in.
  OneMap.BuildMap(1, MakeMaxMin(1, 2, 3, 1, 2, 3));
  TRecordingProgress Progress;
  const TCloudPointMapStatistics S = OneMap.GrowTree(3, 1, &Progress);
  EXPECT_EQ(S.TotalPointCount, 1u);
  // The two passes share the scale equally and report before a point is handled: pass 1 at 0 of 1
  // is 0, pass 2 at 0 of 1 is 50.
  EXPECT_EQ(Progress.Values, (std::vector<int32_t>{0, 50}));
  EXPECT_EQ(Progress.Caption, "Growing Spatial Map");
  EXPECT_EQ(Progress.Messages.back(), "Pass 2 of 2 - Processing Point 0 of 1...");
  EXPECT_EQ(Progress.Ends, 1);
  // A cancel empties the grid and gives no statistics.
  Progress.CancelAfter = 0;
  // The map still holds the tree grown just before, so a count of zero shows that a cancelled run
  // leaves neither the old tree nor a part of the new one.
  const TCloudPointMapStatistics Cancelled = OneMap.GrowTree(3, 1, &Progress);
  EXPECT_EQ(Cancelled.NodeCount, 0);
  EXPECT_EQ(OneMap.PopulatedCount(), 0);
}

TEST(CloudPointTreeMap, LeafWindowAndEmptyLeaves) {
  TTestFolder Folder;
  TSortedDataset Data;
  const auto Points = RandomPoints(600, 31);
  GrowAndSort(Points, 20, 3, 100, Folder.PathOf("w.pcdb"), Data);
  std::vector<TCloudPointTreeVolume*> Leaves;
  for (TCloudPointTreeVolume* Leaf : Data.Map.Leaves()) Leaves.push_back(Leaf);
  ASSERT_GE(Leaves.size(), 2u);
  // Each leaf's points are its range of the sorted file.
  for (TCloudPointTreeVolume* Leaf : Leaves) {
    // i walks the sorted list beside the leaf's points, starting at the leaf's first index, so a
    // window shifted by one point shows at once.
    uint64_t i = Leaf->FirstIndex();
    for (const TCloudPoint P : Leaf->Points()) {
      EXPECT_EQ(P.X, Data.Sorted[i].X);
      EXPECT_TRUE(InClosedBox(P, Leaf->Size()));
      ++i;
    }
  }
  // An empty leaf: no points, skipped by the statistics, still a leaf.
  TCloudPointTreeVolume* Parent = Leaves.front()->Parent() ? Leaves.front()->Parent() : Leaves.front();
  const int Before = Data.Map.Statistics().LeafCount;
  TCloudPointTreeVolume* Empty = nullptr;
  // Looks for an octant that growing left out because no point fell in it. If the first leaf is an
  // unsplit grid cell, or all eight octants exist, Empty stays null and the checks below are
  // skipped.
  for (int k = 0; k < 8 && !Empty; ++k)
    if (Parent->HasChildren() && !Parent->GetVolume(k)) Empty = Parent->CreateChild(k);
  if (Empty) {
    // With both ends included, a range holds last - first + 1 points, so 5..4 holds none.
    Empty->SetRange(5, 4);
    EXPECT_EQ(Empty->Points().Count(), 0u);
    EXPECT_EQ(Data.Map.Statistics().LeafCount, Before);
    EXPECT_EQ(Data.Map.LeafCount(), static_cast<int>(Leaves.size()) + 1);
  }
}

// Each section is well formed except for one contradiction. Loading must end in EReadError, not in
// a huge allocation or endless nesting, and must leave the map without populated cells.
TEST(CloudPointTreeMap, SectionsTheirBytesContradictAreRefused) {
  const auto Header = [](int32_t CX, int32_t CY, int32_t CZ, int32_t Populated) {
    TBytes B;
    B.Box(0, 0, 0, 1, 1, 1);
    B.I32(CX);
    B.I32(CY);
    B.I32(CZ);
    B.I32(Populated);
    return B;
  };
  // Appends one node record: index, number of children, then two 64-bit values. Children follow
  // straight after their parent, so a list of records describes a nested tree.
  const auto Node = [](TBytes& B, int32_t Index, int32_t Children) {
    B.I32(Index);
    B.I32(Children);
    B.U64(0);
    B.U64(0);
  };
  struct TCase {
    std::string Name;
    int32_t CountX, CountY, CountZ, Populated;
    std::vector<std::pair<int32_t, int32_t>> Nodes; // index, children
  };
  // Each of the 31 nodes claims one child, which is the next record, so the nesting passes the 20
  // levels that growing allows.
  std::vector<std::pair<int32_t, int32_t>> Deep(31, {0, 1});
  // 65536 * 65536 is already 2^32 and would wrap to 0 in 32 bits, so the grid size needs care
  // before it is used. The million populated cells fit a grid of 10^9, but no bytes follow them.
  // In the last row two children are promised and one is there.
  const std::vector<TCase> Table = {
      {"huge grid", 65536, 65536, 65536, 0, {}},
      {"negative count", -1, 1, 1, 0, {}},
      {"more populated than cells", 2, 1, 1, 3, {}},
      {"populated beyond the bytes", 1000, 1000, 1000, 1000000, {}},
      {"cell outside the grid", 2, 1, 1, 1, {{2, 0}}},
      {"cell twice", 2, 1, 1, 2, {{1, 0}, {1, 0}}},
      {"nine children", 2, 1, 1, 1, {{0, 9}}},
      {"octant 8", 2, 1, 1, 1, {{0, 1}, {8, 0}}},
      {"nested too deep", 1, 1, 1, 1, Deep},
      {"children cut off", 1, 1, 1, 1, {{0, 2}, {3, 0}}},
  };
  std::vector<std::pair<std::string, TBytes>> Cases;
  for (const TCase& C : Table) {
    TBytes B = Header(C.CountX, C.CountY, C.CountZ, C.Populated);
    for (const auto& [Index, Children] : C.Nodes) Node(B, Index, Children);
    Cases.push_back({C.Name, B});
  }
  {
    // Six doubles make the box, and the first is not a number. The counts describe a plain grid of
    // one cell, so the box is the sole reason to refuse.
    TBytes B;
    B.F64(std::nan(""));
    for (int i = 0; i < 5; ++i) B.F64(0);
    B.I32(1);
    B.I32(1);
    B.I32(1);
    B.I32(0);
    Cases.push_back({"not a box", B});
  }
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    TPointMemoryStream Stream(Bytes.Bytes());
    TCloudPointTreeMap Map;
    EXPECT_THROW(Map.LoadFromStream(Stream), EReadError);
    EXPECT_EQ(Map.PopulatedCount(), 0);
  }
  // Version 1: a cell outside the grid, and records cut off.
  TBytes V1 = Header(2, 2, 1, 1);
  // A version 1 record names its cell by three coordinates instead of one index. Here they are (0,
  // 2, 0), while Y may be 0 or 1 in a grid of 2 x 2 x 1.
  V1.I32(0);
  V1.I32(2);
  V1.I32(0);
  V1.U64(0);
  V1.U64(0);
  TPointMemoryStream Outside(V1.Bytes());
  TCloudPointTreeMap Map;
  EXPECT_THROW(Map.LoadFromStreamVersion1(Outside), EReadError);
  TBytes Cut = Header(2, 2, 1, 2);
  TPointMemoryStream Short(Cut.Bytes());
  EXPECT_THROW(Map.LoadFromStreamVersion1(Short), EReadError);
  // A zero count makes an empty grid, however large the other two.
  TPointMemoryStream ZeroCount(Header(180264, 65536, 0, 0).Bytes());
  // 180264 * 65536 is more than 32 bits can hold, yet the third count makes the product zero, so a
  // size check must not refuse the section on the first two alone.
  EXPECT_NO_THROW(Map.LoadFromStream(ZeroCount));
  EXPECT_EQ(Map.Count(), 0);
  EXPECT_EQ(Map.IndexOf(0.5f, 0.5f, 0.5f), -1);
  // An empty map reads back as itself.
  TCloudPointTreeMap Empty;
  TPointMemoryStream Saved;
  Empty.SaveToStream(Saved);
  // Saving leaves the stream at its end, so it has to go back to the start before it can be read.
  Saved.Seek(0);
  EXPECT_NO_THROW(Map.LoadFromStream(Saved));
  EXPECT_EQ(Map.Count(), 0);
}
