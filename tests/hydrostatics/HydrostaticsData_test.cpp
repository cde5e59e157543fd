/*
 * Checks a list of hydrostatic records keyed by heel: finding the heel where the righting lever
 * crosses zero, sorting, lookup at a given heel, bulk updates and text output. Three helpers build
 * the input, and the tests read results back through the list's own accessors. Heels are held in
 * radians, so expected values in degrees are multiplied by Deg. Lookup has two outcomes the tests
 * must tell apart: a stored record returned whole, or a blend of two neighbours whose load fields
 * are left at zero.
 */
#include "hydrostatics/HydrostaticsData.h"

#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace hulvane;

namespace {


THydrostaticsSummary Record(double Heel, double GZ = 0) {
  THydrostaticsSummary s;
  s.Heel = Heel;
  s.GZLever = GZ;
  return s;
}

// Records at the heels (degrees) with the righting levers.
THydrostaticsData Curve(const std::vector<double>& Heels, const std::vector<double>& GZ) {
  // GZ needs at least as many entries as Heels, because the loop runs over Heels and indexes both
  // without a check.
  THydrostaticsData data;
  for (size_t i = 0; i < Heels.size(); ++i)
    data.Add(Record(Heels[i] * Deg, GZ[i]));
  return data;
}

// A record whose every number tells where it came from.
THydrostaticsSummary Filled(double Heel, double Base) {
  THydrostaticsSummary s = Record(Heel);
  // Each field gets its own multiple of Base, so a mixed-up field or record shows in the value: a
  // Displacement of 20 can only come from Base 2, whose Weight is 14.
  s.Waterplane = {{0, std::sin(Heel), std::cos(Heel)}, Base};
  s.Displacement = Base * 10;
  s.X = Base + 1;
  s.Weight = Base * 7;
  s.I4X = Base * 3;
  s.I4Y = Base * 4;
  s.Tcf = Base * 5;
  s.FreeSurfaceMoment = Base * 6;
  s.GZArea = Base * 8;
  return s;
}

} // namespace

TEST(HydrostaticsData, EquilibriumBetweenTwoRecordsIsLinear) {
  const THydrostaticsData data = Curve({0, 10}, {-0.1, 0.1});
  int index = -1;
  double angle = 0;
  ASSERT_TRUE(data.FindEquilibrium(index, angle));
  // The index names the lower record of the pair that encloses the crossing, here the one at 0
  // degrees.
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(angle, 5 * Deg, 1e-15);
}

TEST(HydrostaticsData, EquilibriumSearchCases) {
  struct TCase {
    const char* Name;
    std::vector<double> Heels, GZ;
    bool Found;
    int Index;
    double Angle; // degrees
  };
  // The second case does cross zero, at 7.5 degrees, yet must report nothing because no record
  // lies at or below upright. In the extrapolated case the lever rises 0.1 per 10 degrees from 0.1
  // at upright, so the line reaches zero at -10 degrees and the index stays 0. The last case would
  // also meet zero at -10 degrees if extended, but its lever falls with heel and it is expected to
  // be rejected.
  const TCase cases[] = {
      {"one record", {0}, {0.1}, false, 0, 0},
      {"no record at or below zero heel", {5, 10, 20}, {-0.1, 0.1, 0.2}, false, 0, 0},
      {"crossing on the pair around upright", {-10, 0, 10, 20}, {-0.3, -0.1, 0.1, 0.2}, true, 1,
       5},
      {"walks toward larger heels", {-10, 0, 10, 20, 30}, {-0.4, -0.3, -0.2, 0.2, 0.3}, true, 2,
       15},
      {"walks toward smaller heels", {-20, -10, 0, 10}, {-0.2, 0.2, 0.3, 0.4}, true, 0, -15},
      {"positive and rising: extrapolated before the first record",
       {0, 10, 20},
       {0.1, 0.2, 0.3},
       true,
       0,
       -10},
      {"negative and falling everywhere", {0, 10, 20}, {-0.1, -0.2, -0.3}, false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const THydrostaticsData data = Curve(c.Heels, c.GZ);
    int index = -1;
    double angle = 0;
    ASSERT_EQ(data.FindEquilibrium(index, angle), c.Found);
    if (c.Found) {
      EXPECT_EQ(index, c.Index);
      EXPECT_NEAR(angle, c.Angle * Deg, 1e-12);
      double only = 0;
      int onlyIndex = -1;
      // The argument type picks the overload: a double receives the angle, an int the index. Both
      // must match the full search exactly.
      EXPECT_TRUE(data.FindEquilibrium(only));
      EXPECT_TRUE(data.FindEquilibrium(onlyIndex));
      EXPECT_EQ(only, angle);
      EXPECT_EQ(onlyIndex, index);
    }
  }
}

TEST(HydrostaticsData, SortHeelOrdersAscending) {
  THydrostaticsData data = Curve({10, -5, 0}, {1, 2, 3});
  data.SortHeel();
  ASSERT_EQ(data.Count(), 3);
  EXPECT_EQ(data.GetHydrostatics(0).Heel, -5 * Deg);
  EXPECT_EQ(data.GetHydrostatics(1).Heel, 0);
  EXPECT_EQ(data.GetHydrostatics(2).Heel, 10 * Deg);
  EXPECT_EQ(data.GetHydrostatics(0).GZLever, 2); // whole records move
}

TEST(HydrostaticsData, SortHeelPutsHeelsThatAreNoNumbersLast) {
  THydrostaticsData data;
  // NaN compares false with everything, so a plain less-than is not a valid ordering for a sort
  // once such heels are present. The heels here are bare radians.
  for (double h : {3.0, NaN, 1.0, NaN, 2.0, -1.0})
    data.Add(Record(h));
  data.SortHeel();
  EXPECT_EQ(data.GetHydrostatics(0).Heel, -1);
  EXPECT_EQ(data.GetHydrostatics(3).Heel, 3);
  EXPECT_TRUE(std::isnan(data.GetHydrostatics(4).Heel));
  EXPECT_TRUE(std::isnan(data.GetHydrostatics(5).Heel));
}

TEST(HydrostaticsData, HeelOutsideTheRecordsGivesTheEndRecordsUnchanged) {
  THydrostaticsData data;
  data.Add(Filled(0, 1));
  data.Add(Filled(10 * Deg, 2));
  data.Add(Filled(20 * Deg, 3));
  const THydrostaticsSummary below = data.FHeel(-5 * Deg);
  // Weight 7 and Tcf 5 belong to Base 1. Being non-zero, they show that the end record was
  // returned whole and not blended or extrapolated.
  EXPECT_EQ(below.Weight, 7);
  EXPECT_EQ(below.Tcf, 5);
  EXPECT_EQ(below.Displacement, 10);
  const THydrostaticsSummary above = data.FHeel(30 * Deg);
  EXPECT_EQ(above.Weight, 21);
  EXPECT_EQ(above.Displacement, 30);
  EXPECT_EQ(data.FHeel(0).Weight, 7); // the first heel itself
}

TEST(HydrostaticsData, HeelBetweenRecordsIsInterpolatedWithoutTheLoadFields) {
  for (int count : {2, 5}) {
    SCOPED_TRACE(count);
    THydrostaticsData data;
    for (int i = 0; i < count; ++i)
      data.Add(Filled(i * 10 * Deg, i + 1));
    // 2.5 degrees is a quarter of the way from the first record to the second, so Displacement is
    // 10 + 0.25 * 10 = 12.5 and GZArea is 8 + 0.25 * 8 = 10. Both list lengths must give the same
    // result, since the enclosing pair is the same.
    const THydrostaticsSummary r = data.FHeel(2.5 * Deg);
    EXPECT_NEAR(r.Heel, 2.5 * Deg, 1e-15);
    EXPECT_NEAR(r.Displacement, 12.5, 1e-12);
    EXPECT_NEAR(r.X, 2.25, 1e-12);
    EXPECT_NEAR(r.GZArea, 10, 1e-12);
    EXPECT_NEAR(r.Waterplane.Offset, 1.25, 1e-12);
    // The normal is blended component by component and not rescaled, so it comes out slightly
    // shorter than a unit vector.
    EXPECT_NEAR(r.Waterplane.Normal.Y, 0.75 * std::sin(0) + 0.25 * std::sin(10 * Deg), 1e-15);
    EXPECT_EQ(r.Weight, 0);
    EXPECT_EQ(r.I4X, 0);
    EXPECT_EQ(r.I4Y, 0);
    EXPECT_EQ(r.Tcf, 0);
    EXPECT_EQ(r.FreeSurfaceMoment, 0);
    EXPECT_FALSE(r.Sunk);
  }
}

TEST(HydrostaticsData, HeelOnAStoredHeelGivesThatRecordExactly) {
  THydrostaticsData data;
  for (int i = 0; i < 7; ++i)
    data.Add(Filled(i * 5 * Deg, i + 1));
  for (int i = 1; i < 6; ++i) {
    const THydrostaticsSummary r = data.FHeel(i * 5 * Deg);
    // A non-zero Weight is the proof of an exact hit, as interpolation would leave it at 0 even at
    // a fraction of 0 or 1.
    EXPECT_EQ(r.Weight, (i + 1) * 7.0) << i;
    EXPECT_EQ(r.Tcf, (i + 1) * 5.0) << i;
  }
}

TEST(HydrostaticsData, HeelLookupNeverFails) {
  const THydrostaticsData empty;
  EXPECT_EQ(empty.FHeel(0.1).Displacement, 0);
  EXPECT_FALSE(empty.FHeel(0.1).Sunk);

  // A heel that is no number in the middle of the list: neither half holds the heel.
  THydrostaticsData holed;
  holed.Add(Filled(0, 1));
  holed.Add(Filled(NaN, 2));
  holed.Add(Filled(20 * Deg, 3));
  // 5 degrees lies between the end heels 0 and 20, so the end records do not apply and the lookup
  // falls back to an empty record.
  EXPECT_EQ(holed.FHeel(5 * Deg).Displacement, 0);

  // Equal heels and unsorted lists give finite records.
  THydrostaticsData equal;
  // Two equal heels leave a zero interval, which a plain interpolation would divide by.
  equal.Add(Filled(10 * Deg, 1));
  equal.Add(Filled(10 * Deg, 2));
  THydrostaticsData equalInside;
  for (double h : {0.0, 10.0, 10.0, 10.0})
    equalInside.Add(Filled(h * Deg, h));
  THydrostaticsData unsorted;
  for (double h : {30.0, 0.0, 40.0, 10.0, 45.0})
    unsorted.Add(Filled(h * Deg, h));
  for (const THydrostaticsData* d : {&equal, &equalInside, &unsorted})
    for (double h : {-1.0, 0.0, 5.0, 10.0, 35.0, 50.0}) {
      const THydrostaticsSummary r = d->FHeel(h * Deg);
      EXPECT_TRUE(std::isfinite(r.Displacement) && std::isfinite(r.Waterplane.Offset)) << h;
    }
  // The first of the two equal records wins, Base 1. In the next list the records at 10 degrees
  // are identical, so that check does not tell which one was used.
  EXPECT_EQ(equal.FHeel(10 * Deg).Displacement, 10);
  EXPECT_EQ(equalInside.FHeel(10 * Deg).Displacement, 100);
}

TEST(HydrostaticsData, InterpolationIsNotLimitedToTheInterval) {
  // The heels are 0 and 1 radian, so 2 lies at fraction 2 and Displacement becomes 10 + 2 * 10 =
  // 30.
  const THydrostaticsSummary r = InterpolateHydrostatics(Filled(0, 1), Filled(1, 2), 2);
  EXPECT_NEAR(r.Displacement, 30, 1e-12);
  EXPECT_NEAR(r.Heel, 2, 1e-12);
  EXPECT_EQ(r.Weight, 0);
}

TEST(HydrostaticsData, ListAccessAndBulkUpdates) {
  THydrostaticsData data;
  EXPECT_THROW(data.First(), EListError);
  data.Add(Filled(0, 1));
  data.Add(Filled(0, 2));
  EXPECT_EQ(data.First().Displacement, 10);
  EXPECT_EQ(data.Last().Displacement, 20);
  try {
    // Index 2 equals the count, the first position past the end.
    data.GetHydrostatics(2);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
  EXPECT_THROW(data.SetHydrostatics(-1, Filled(0, 3)), EListError);
  data.SetHydrostatics(1, Filled(0, 3));
  EXPECT_EQ(data.Last().Displacement, 30);

  data.SetMaxDimensions(25, 6);
  EXPECT_EQ(data.First().Loa, 25);
  EXPECT_EQ(data.Last().BMax, 6);

  // Records at waterplanes of offset 1 and 3 (horizontal): draughts at the perpendiculars.
  THydrostaticsData level;
  level.Add(Record(0));
  level.Add(Record(0));
  // This is a copy, so changes to its waterplane reach the list only through SetHydrostatics.
  THydrostaticsSummary s = level.Last();
  s.Waterplane = WaterplaneAtDraught(3);
  level.SetHydrostatics(1, s);
  s.Waterplane = WaterplaneAtDraught(1);
  level.SetHydrostatics(0, s);
  level.SetReferenceAttitudes(0, 10, 20);
  EXPECT_NEAR(level.First().TA, 1, 1e-12);
  EXPECT_NEAR(level.Last().TF, 3, 1e-12);
  EXPECT_NEAR(level.Last().Trim, 0, 1e-12);

  data.Clear();
  EXPECT_EQ(data.Count(), 0);
}

TEST(HydrostaticsData, SaveToFileWritesOneCommaSeparatedLinePerRecord) {
  THydrostaticsData data;
  THydrostaticsSummary s;
  s.Heel = 0.5;
  s.Displacement = 1234.5678;
  s.X = 10;
  s.Y = -0.25;
  s.Z = 1.5;
  s.BMT = 2.0004;
  s.BML = 300;
  data.Add(s);
  s.Heel = -0.1;
  data.Add(s);
  const std::string name = ::testing::TempDir() + "hydrostatics_data.csv";
  data.SaveToFile(name);
  // Each line starts with the zero-based record index, then the heel in radians. Values are
  // rounded to three decimals: 1234.5678 becomes 1234.568 and 2.0004 becomes 2.000.
  EXPECT_EQ(ReadFile(name), "0, 0.500, 1234.568, 10.000, -0.250, 1.500, 2.000, 300.000\n"
                            "1, -0.100, 1234.568, 10.000, -0.250, 1.500, 2.000, 300.000\n");
  std::remove(name.c_str());

  // The folder does not exist, so the file cannot be opened and the failure must surface as an
  // exception.
  EXPECT_THROW(data.SaveToFile(::testing::TempDir() + "no/such/folder/data.csv"), EInOutError);
}
