#include "hydrostatics/SectionsSummary.h"

#include "SectionFixtures.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "hydrostatics/ZtHydro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace hulvane {
namespace {

using namespace hydrotest;

TSectionsSummary Stations(const std::vector<double>& Xs) {
  TSectionsSummary list;
  for (double x : Xs)
    list.Add(Station(x));
  return list;
}

std::vector<double> Multipliers(const std::vector<double>& Xs) {
  TSectionsSummary list = Stations(Xs);
  list.CalculateSectionMultipliers();
  std::vector<double> k;
  for (int i = 0; i < list.Count(); ++i)
    k.push_back(list.GetSection(i)->Multiplier);
  return k;
}

void ExpectAllFinite(const THydrostaticsSummary& r) {
  const double values[] = {r.MinX,  r.MaxX, r.Lwl,  r.Bwl,  r.Draught, r.Volume, r.X,
                           r.Y,     r.Z,    r.XPercent, r.Cb, r.Cm, r.Cp, r.Cwp,
                           r.CmImmersed, r.CbImmersed, r.I4X, r.I4Y, r.WettedArea,
                           r.MaxSecArea, r.WpArea, r.Tpc, r.Mct, r.BMT, r.BML, r.KMT,
                           r.KML, r.GMT, r.GML, r.Lcf, r.Tcf, r.LcfPercent};
  for (double v : values)
    EXPECT_TRUE(std::isfinite(v));
}

// ---------------------------------------------------------------------------------------------
// Multipliers

TEST(SectionMultipliers, EqualSpacingGivesSimpsonAndThreeEighthsGroups) {
  const double h = 2;
  struct Case {
    int Count;
    std::vector<double> Expected; // in units of h
  };
  const Case cases[] = {
      {2, {0.5, 0.5}},
      {3, {1.0 / 3, 4.0 / 3, 1.0 / 3}},
      {4, {3.0 / 8, 9.0 / 8, 9.0 / 8, 3.0 / 8}},
      {5, {1.0 / 3, 4.0 / 3, 2.0 / 3, 4.0 / 3, 1.0 / 3}},
      {6, {1.0 / 3, 4.0 / 3, 1.0 / 3 + 3.0 / 8, 9.0 / 8, 9.0 / 8, 3.0 / 8}},
  };
  for (const Case& c : cases) {
    std::vector<double> xs;
    for (int i = 0; i < c.Count; ++i)
      xs.push_back(10 + h * i);
    const std::vector<double> k = Multipliers(xs);
    ASSERT_EQ(k.size(), c.Expected.size());
    for (size_t i = 0; i < k.size(); ++i)
      EXPECT_NEAR(k[i], c.Expected[i] * h, 1e-12) << c.Count << " sections, index " << i;
  }
}

TEST(SectionMultipliers, UnevenSpacingIntegratesPolynomialsExactly) {
  // Two strips integrate x^2 exactly, three strips x^3; every grouping integrates x^2 when no
  // group falls back to a single strip.
  const std::vector<std::vector<double>> spacings{
      {0, 1, 2.5}, {0, 1, 2.5, 3}, {0.5, 1, 2, 2.6, 4, 4.5, 6}, {-3, -1, 0, 2, 3}};
  for (const auto& xs : spacings) {
    const std::vector<double> k = Multipliers(xs);
    const double a = xs.front(), b = xs.back();
    double i0 = 0, i2 = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
      i0 += k[i];
      i2 += k[i] * xs[i] * xs[i];
    }
    EXPECT_NEAR(i0, b - a, 1e-12);
    EXPECT_NEAR(i2, (b * b * b - a * a * a) / 3, 1e-12);
  }
  const std::vector<double> four{0, 1, 2.5, 3};
  const std::vector<double> k = Multipliers(four);
  double i3 = 0;
  for (size_t i = 0; i < four.size(); ++i)
    i3 += k[i] * four[i] * four[i] * four[i];
  EXPECT_NEAR(i3, 81.0 / 4, 1e-12);
}

TEST(SectionMultipliers, CoincidentSectionsSplitTheGroups) {
  // Stations 0 1 2 | 2 3 4: two Simpson groups meeting at the doubled station.
  const std::vector<double> k = Multipliers({0, 1, 2, 2.00005, 3, 4});
  const double expected[] = {1.0 / 3, 4.0 / 3, 1.0 / 3, 1.0 / 3, 4.0 / 3, 1.0 / 3};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(k[i], expected[i], 1e-4) << i;
  // A doubled first station takes no weight.
  const std::vector<double> d = Multipliers({0, 0, 1, 2});
  EXPECT_EQ(d[0], 0);
  EXPECT_NEAR(d[1] + d[2] + d[3], 2, 1e-12);
}

TEST(SectionMultipliers, CloseInnerStationFallsBackToATrapezoid) {
  const std::vector<double> k = Multipliers({0, 0.05, 1});
  EXPECT_NEAR(k[0], 0.025, 1e-12);
  EXPECT_NEAR(k[1], 0.025 + 0.475, 1e-12);
  EXPECT_NEAR(k[2], 0.475, 1e-12);
}

TEST(SectionMultipliers, DegenerateListsGetDefinedWeights) {
  EXPECT_TRUE(Multipliers({}).empty());
  EXPECT_EQ(Multipliers({4})[0], 0);
  for (double w : Multipliers({1, 1, 1, 1}))
    EXPECT_EQ(w, 0);
  // Stations given backwards are not integrated.
  for (double w : Multipliers({3, 2, 1}))
    EXPECT_EQ(w, 0);
}

// ---------------------------------------------------------------------------------------------
// Preparation

TEST(SectionsSummary, EndSectionsAreInsertedAndDrySectionsDeleted) {
  TSectionsSummary list;
  list.Add(Station(0, 0, -0.5));
  list.Add(Station(1, 2, 0.5));
  list.Add(Station(2, 2, 1));
  list.Add(Station(3, 0, -1));
  list.InsertWaterlineEnds();
  ASSERT_EQ(list.Count(), 6);
  EXPECT_NEAR(list.GetSection(1)->X, 0.5, 1e-12);
  EXPECT_EQ(list.GetSection(1)->Area, 0);
  EXPECT_EQ(list.GetSection(1)->Immersion, 0);
  EXPECT_EQ(list.GetSection(1)->Size.MinX, 0.5);
  EXPECT_NEAR(list.GetSection(4)->X, 2.5, 1e-12);
  list.DeleteDrySections();
  ASSERT_EQ(list.Count(), 4);
  EXPECT_NEAR(list.First()->X, 0.5, 1e-12);
  EXPECT_NEAR(list.Last()->X, 2.5, 1e-12);
}

TEST(SectionsSummary, ListAccessOutsideTheListRaises) {
  TSectionsSummary list = Stations({0, 1});
  EXPECT_THROW(list.GetSection(2), Exception);
  EXPECT_THROW(list.Delete(-1), Exception);
  EXPECT_THROW(list.Insert(3, Station(5)), Exception);
  TSectionsSummary empty;
  EXPECT_THROW(empty.First(), Exception);
  TSectionsSummary copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.GetSection(0), list.GetSection(0));
}

// ---------------------------------------------------------------------------------------------
// Integration of analytic bodies

class SectionIntegration : public ::testing::Test {
protected:
  void TearDown() override {
    SetDesignUnits(duMetres);
    SetDesignMassUnits(duTonnes);
  }
};

TEST_F(SectionIntegration, BoxFloatsWithItsClosedFormValues) {
  const double L = 10, B = 3, T = 1.2;
  auto list = BuildPrism(L, 21, WaterplaneAtDraught(T),
                         [&](double x) { return Rectangle(x, B, 2 * T); });
  const THydrostaticsSummary r = list->Hydrostatics();
  EXPECT_NEAR(r.Volume, L * B * T, 1e-9);
  EXPECT_NEAR(r.X, L / 2, 1e-9);
  EXPECT_NEAR(r.Y, 0, 1e-9);
  EXPECT_NEAR(r.Z, T / 2, 1e-9);
  EXPECT_NEAR(r.Lwl, L, 1e-12);
  EXPECT_NEAR(r.Bwl, B, 1e-12);
  EXPECT_NEAR(r.Draught, T, 1e-12);
  EXPECT_NEAR(r.ImmersedDraught, T, 1e-12);
  EXPECT_NEAR(r.Cb, 1, 1e-9);
  EXPECT_NEAR(r.Cp, 1, 1e-9);
  EXPECT_NEAR(r.Cwp, 1, 1e-9);
  EXPECT_NEAR(r.Cm, 1, 1e-9);
  EXPECT_NEAR(r.CbImmersed, 1, 1e-9);
  EXPECT_NEAR(r.WpArea, L * B, 1e-9);
  EXPECT_NEAR(r.MaxSecArea, B * T, 1e-12);
  EXPECT_NEAR(r.BMT, B * B / (12 * T), 1e-9);
  // The piecewise-linear waterline is integrated exactly: a box's BML is L^2 / 12T.
  EXPECT_NEAR(r.BML, L * L / (12 * T), 1e-9);
  EXPECT_NEAR(r.KMT, T / 2 + B * B / (12 * T), 1e-9);
  EXPECT_NEAR(r.GMT, r.KMT, 1e-12);
  EXPECT_NEAR(r.Lcf, L / 2, 1e-9);
  EXPECT_NEAR(r.Tcf, 0, 1e-9);
  EXPECT_NEAR(r.XPercent, 50, 1e-9);
  EXPECT_NEAR(r.LcfPercent, 50, 1e-9);
  EXPECT_NEAR(r.Tpc, 0.01 * 1025 * 0.001 * L * B, 1e-9);
  EXPECT_NEAR(r.Displacement, 1.025 * L * B * T, 1e-9);
  EXPECT_NEAR(r.Mct, r.Displacement * r.GML / (L * 100), 1e-9);
  // Bottom and sides, plus both end faces.
  EXPECT_NEAR(r.WettedArea, L * (B + 2 * T) + 2 * B * T, 1e-9);

  const TVolumeSummary v = list->Volume();
  EXPECT_NEAR(v.Volume, L * B * T, 1e-9);
  EXPECT_NEAR(v.Z, T / 2, 1e-9);
}

// The waterplane's moments were summed with trapezoidal weights on s * L and s^2 * L: a box's
// BML came out 50 % high with three sections. The waterline is linear between sections and is
// integrated exactly, so a box is exact with any number of them, trimmed too.
TEST_F(SectionIntegration, TheWaterplaneOfABoxIsExactWithFewSections) {
  const double L = 20, B = 4, T = 2;
  for (int Count : {2, 3, 4, 5, 8}) {
    SCOPED_TRACE(::testing::Message() << Count << " sections");
    auto list = BuildPrism(L, Count, WaterplaneAtDraught(T), [&](double x) { return Rectangle(x, B, 3 * T); });
    const THydrostaticsSummary r = list->Hydrostatics();
    EXPECT_NEAR(r.WpArea, L * B, 1e-9);
    EXPECT_NEAR(r.Lcf, L / 2, 1e-9);
    EXPECT_NEAR(r.I4X, B * L * L * L / 12, 1e-9);
    EXPECT_NEAR(r.BML, L * L / (12 * T), 1e-9);
  }
  // Trimmed by 0.4 over the length: the waterplane is L / cos(trim) long along itself.
  const double Trim = std::atan(0.4 / L);
  const TMPlane plane = WaterplaneFromHeelAndTrim(T, 0, Trim, L / 2);
  auto list = BuildPrism(L, 3, plane, [&](double x) { return Rectangle(x, B, 3 * T); });
  const THydrostaticsSummary r = list->Hydrostatics();
  const double Length = L / std::cos(Trim);
  EXPECT_NEAR(r.WpArea, Length * B, 1e-9);
  EXPECT_NEAR(r.I4X, B * Length * Length * Length / 12, 1e-6);
}

// The Wigley hull's waterline is a parabola: with 21 stations its piecewise-linear waterline lies
// within 0.5 % of the closed form (the trapezoid on s^2 * L left BML 1.2 % low).
TEST_F(SectionIntegration, TheWigleyWaterplaneWithTwentyOneStations) {
  const double L = 10, B = 1.6, T = 0.8;
  auto Section = [&](double x) {
    const double u = 2 * x / L - 1, Half = B / 2 * (1 - u * u);
    TPointList points;
    const int n = 40;
    for (int j = 0; j <= n; ++j) { // starboard, keel to deck
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, Half * (1 - w * w), T * (1 + w)});
    }
    for (int j = n; j >= 0; --j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, -Half * (1 - w * w), T * (1 + w)});
    }
    return points;
  };
  auto list = BuildPrism(L, 21, WaterplaneAtDraught(T), Section);
  const THydrostaticsSummary r = list->Hydrostatics();
  const double Volume = 4.0 / 9 * L * B * T;
  EXPECT_NEAR(r.Volume, Volume, 0.002 * Volume);
  EXPECT_NEAR(r.WpArea, 2.0 / 3 * L * B, 0.005 * L * B);
  EXPECT_NEAR(r.Lcf, L / 2, 1e-9);
  const double BML = 3 * L * L / (40 * T); // B L^3 / 30 over the volume
  EXPECT_NEAR(r.BML, BML, 0.005 * BML);
}

// The integration weights assume increasing stations: sections from bow to stern integrated to
// nothing (0 instead of 160). They are taken in station order, whatever order they come in.
TEST_F(SectionIntegration, SectionsInAnyOrderGiveTheSameResults) {
  const double L = 20, B = 4, T = 2;
  const double Trim = std::atan(0.2 / L);
  const TMPlane plane = WaterplaneFromHeelAndTrim(T, 0, Trim, L / 2);
  // The plane lies T along its normal above the keel at midships.
  const double Volume = L * B * T / std::cos(Trim);
  auto Ordered = BuildPrism(L, 21, plane, [&](double x) { return Rectangle(x, B, 3 * T); });
  std::vector<TSectionSummary> Sections;
  for (int i = 0; i < Ordered->Count(); ++i)
    Sections.push_back(*Ordered->GetSection(i));
  const THydrostaticsSummary Expected = Ordered->Hydrostatics();
  ASSERT_NEAR(Expected.Volume, Volume, 1e-9);
  std::vector<int> Reversed, Shuffled;
  for (int i = 20; i >= 0; --i)
    Reversed.push_back(i);
  for (int i = 0; i <= 20; ++i)
    Shuffled.push_back((i * 8) % 21);
  for (const std::vector<int>* Order : {&Reversed, &Shuffled}) {
    TSectionsSummary list(plane), again(plane);
    for (int i : *Order) {
      list.Add(Sections[static_cast<size_t>(i)]);
      again.Add(Sections[static_cast<size_t>(i)]);
    }
    const TVolumeSummary v = list.Volume();
    EXPECT_NEAR(v.Volume, Volume, 1e-9);
    EXPECT_NEAR(v.X, Expected.X, 1e-9);
    const THydrostaticsSummary r = again.Hydrostatics();
    EXPECT_NEAR(r.Volume, Expected.Volume, 1e-9);
    EXPECT_NEAR(r.X, Expected.X, 1e-9);
    EXPECT_NEAR(r.Z, Expected.Z, 1e-9);
    EXPECT_NEAR(r.WpArea, Expected.WpArea, 1e-9);
    EXPECT_NEAR(r.Lcf, Expected.Lcf, 1e-9);
    EXPECT_NEAR(r.BML, Expected.BML, 1e-9);
  }
}

TEST_F(SectionIntegration, RateOfImmersionFollowsTheUnits) {
  const double L = 10, B = 3, T = 1.2;
  auto wp = [&] {
    auto list = BuildPrism(L, 11, WaterplaneAtDraught(T),
                           [&](double x) { return Rectangle(x, B, 2 * T); });
    return list->Hydrostatics().Tpc;
  };
  SetDesignUnits(duFeet);
  SetDesignMassUnits(duTons);
  EXPECT_NEAR(wp(), VolumeToDisplacement(L * B / 12), 1e-12);
  SetDesignMassUnits(duKG);
  EXPECT_NEAR(wp(), VolumeToDisplacement(L * B), 1e-9);
}

TEST_F(SectionIntegration, VeeHullMatchesItsClosedForm) {
  // Sections of a V: breadth 4 at height 2, floating at T = 1.5.
  const double L = 12, B = 4, H = 2, T = 1.5;
  auto list = BuildPrism(L, 21, WaterplaneAtDraught(T),
                         [&](double x) { return VSection(x, B, H); });
  const THydrostaticsSummary r = list->Hydrostatics();
  const double b = B * T / H; // waterline breadth
  const double volume = L * b * T / 2;
  EXPECT_NEAR(r.Volume / volume, 1, 0.005);
  EXPECT_NEAR(r.Z / (2 * T / 3), 1, 0.005);
  EXPECT_NEAR(r.BMT / (b * b / (6 * T)), 1, 0.005);
  EXPECT_NEAR(r.Bwl, b, 1e-9);
  EXPECT_NEAR(r.Cm, 0.5, 1e-9);
}

TEST_F(SectionIntegration, CylinderFloatingAtItsAxis) {
  const double L = 8, R = 1.5;
  auto list = BuildPrism(L, 21, WaterplaneAtDraught(R),
                         [&](double x) { return Circle(x, R, 360); });
  const THydrostaticsSummary r = list->Hydrostatics();
  EXPECT_NEAR(r.Volume / (L * Pi * R * R / 2), 1, 0.005);
  EXPECT_NEAR(r.Z / (R - 4 * R / (3 * Pi)), 1, 0.005);
  EXPECT_NEAR(r.BMT / (4 * R / (3 * Pi)), 1, 0.005);
  // The metacentre of a floating cylinder is on its axis.
  EXPECT_NEAR(r.KMT, R, 0.005 * R);
}

TEST_F(SectionIntegration, TrimmedBoxIntegratesAlongTheWaterplane) {
  // A box trimmed by the bow keeps its volume and measures its waterplane along itself.
  const double L = 10, B = 2, T = 1, theta = 0.05;
  const TMPlane plane = WaterplaneFromHeelAndTrim(T, 0, theta, L / 2);
  auto list = BuildPrism(L, 21, plane, [&](double x) { return Rectangle(x, B, 3 * T); });
  const THydrostaticsSummary r = list->Hydrostatics();
  EXPECT_NEAR(r.Volume, L * B * T / std::cos(theta), 1e-6);
  EXPECT_NEAR(r.WpArea, L * B / std::cos(theta), 1e-6);
  EXPECT_GT(r.X, L / 2); // the bow is deeper
}

TEST_F(SectionIntegration, BodyPartlyOutOfTheWater) {
  // A wedge whose keel rises out of the water aft: the dry sections go, an end section is put
  // where the keel meets the water.
  const double L = 10, T = 1;
  TSectionsSummary list(WaterplaneAtDraught(T));
  for (int i = 0; i <= 10; ++i) {
    const double x = i;
    const double keel = 2 - 0.3 * x; // above the water for x < 10/3
    TPointList points = Rectangle(x, 2, 4);
    for (TMVector& p : points)
      p.Z += keel;
    list.Add(SummariseSection(points, WaterplaneAtDraught(T)));
  }
  const THydrostaticsSummary r = list.Hydrostatics();
  EXPECT_NEAR(r.MinX, 10.0 / 3, 1e-9);
  EXPECT_NEAR(r.Lwl, L - 10.0 / 3, 1e-9);
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_GE(list.GetSection(i)->Immersion, 0);
  // Area 2 (T - keel) grows linearly from the end section: a triangle in the area curve.
  EXPECT_NEAR(r.Volume, 0.5 * (L - 10.0 / 3) * 2 * 2, 0.05);
  ExpectAllFinite(r);
}

TEST_F(SectionIntegration, ZeroVolumeReportsNoMetacentre) {
  // Floating exactly on its flat bottom: a waterplane but no volume.
  auto list = BuildPrism(10, 11, WaterplaneAtDraught(0),
                         [&](double x) { return Rectangle(x, 2, 2); });
  const THydrostaticsSummary r = list->Hydrostatics();
  EXPECT_EQ(r.Volume, 0);
  EXPECT_NEAR(r.WpArea, 20, 1e-9);
  EXPECT_EQ(r.BMT, 0);
  EXPECT_EQ(r.BML, 0);
  EXPECT_EQ(r.GMT, 0);
  EXPECT_EQ(r.GML, 0);
  EXPECT_EQ(r.Mct, 0);
  ExpectAllFinite(r);
}

TEST_F(SectionIntegration, DryAndTooSmallListsGiveAClearedResult) {
  auto dry = BuildPrism(10, 11, WaterplaneAtDraught(-1),
                        [&](double x) { return Rectangle(x, 2, 2); });
  const THydrostaticsSummary r = dry->Hydrostatics();
  EXPECT_EQ(r.Volume, 0);
  EXPECT_EQ(r.Lwl, 0);
  EXPECT_EQ(r.Waterplane.Offset, -1);
  ExpectAllFinite(r);
  EXPECT_EQ(dry->Count(), 0);
  EXPECT_EQ(dry->Volume().Volume, 0);

  // Two sections at one station: no length, so no percentages either.
  TSectionsSummary coincident = Stations({3, 3});
  const THydrostaticsSummary c = coincident.Hydrostatics();
  EXPECT_EQ(c.Lwl, 0);
  EXPECT_EQ(c.XPercent, 0);
  EXPECT_EQ(c.LcfPercent, 0);
  ExpectAllFinite(c);

  TSectionsSummary one;
  one.Add(Station(3));
  EXPECT_EQ(one.Hydrostatics().Volume, 0);
  EXPECT_EQ(one.Volume().Volume, 0);
  EXPECT_EQ(one.Count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Section area curve

// Areas at X = 0, 1, 2, ...
TSectionsSummary AreaCurve(const std::vector<double>& Areas) {
  TSectionsSummary list;
  for (size_t i = 0; i < Areas.size(); ++i)
    list.Add(Station(static_cast<double>(i), Areas[i]));
  return list;
}

TEST(SectionAreaCurve, ParallelMiddleBodyIsThePlateau) {
  struct Case {
    std::vector<double> Areas;
    double Aft, Fwd;
  };
  const Case cases[] = {
      {{0, 2, 4, 4, 4, 2, 0}, 2, 4},
      {{0, 1, 2, 1, 0}, 2, 2},           // a single largest section
      {{4, 4, 4, 2, 0}, 0, 2},           // plateau from the aft end
      {{0, 2, 4, 4.005, 3, 0}, 2, 3},    // equal within the tolerance
      {{3, 3, 3}, 0, 2},                 // all equal
  };
  for (const Case& c : cases) {
    const TSectionsSummary list = AreaCurve(c.Areas);
    double aft = -1, fwd = -1;
    EXPECT_TRUE(list.IdentifyPMB(aft, fwd));
    EXPECT_EQ(aft, c.Aft);
    EXPECT_EQ(fwd, c.Fwd);
    EXPECT_TRUE(list.CanIdentifyPMB());
  }
  double aft, fwd;
  EXPECT_FALSE(TSectionsSummary().IdentifyPMB(aft, fwd));
}

TEST(SectionAreaCurve, HullComponentsSplitTheVolume) {
  // A box-like area curve: area 2 from X = 0 to 10.
  TSectionsSummary list = AreaCurve(std::vector<double>(11, 2.0));
  TVolumeSummary run, pmb, entrance;
  list.HullComponents(3, 7, run, pmb, entrance);
  EXPECT_NEAR(run.Volume, 6, 1e-9);
  EXPECT_NEAR(pmb.Volume, 8, 1e-9);
  EXPECT_NEAR(entrance.Volume, 6, 1e-9);
  EXPECT_NEAR(pmb.X, 5, 1e-9);
  // Ends between sections are split there.
  list.HullComponents(4.5, run, entrance);
  EXPECT_NEAR(run.Volume, 9, 1e-9);
  EXPECT_NEAR(entrance.Volume, 11, 1e-9);
  EXPECT_NEAR(run.X, 2.25, 1e-9);
  list.HullComponents(2.5, 6.25, run, pmb, entrance);
  EXPECT_NEAR(run.Volume + pmb.Volume + entrance.Volume, 20, 1e-9);
  EXPECT_NEAR(pmb.Volume, 7.5, 1e-9);

  ExpectMessage("TSectionsSummary.HullComponents - XMid Location not found in the calculation "
                "sections",
                [&] { list.HullComponents(12, run, entrance); });
  ExpectMessage("TSectionsSummary.HullComponents - AftPMB Location not found in the calculation "
                "sections",
                [&] { list.HullComponents(-1, 4, run, pmb, entrance); });
  ExpectMessage("TSectionsSummary.HullComponents - FwdPMB Location not found in the calculation "
                "sections",
                [&] { list.HullComponents(4, 11, run, pmb, entrance); });
}

TEST(SectionAreaCurve, SummaryOfASingleLargestSection) {
  // A diamond-shaped curve peaking at X = 4: the parallel middle body has no length, so its
  // prismatic coefficient is 0, not a division by zero.
  TSectionsSummary list = AreaCurve({0, 1, 2, 3, 4, 3, 2, 1, 0});
  const TSectionAreaSummary s = list.SectionAreaSummary();
  EXPECT_EQ(s.XPMBAft, 4);
  EXPECT_EQ(s.XPMBFwd, 4);
  EXPECT_EQ(s.XMid, 4);
  EXPECT_EQ(s.MaxSectionArea, 4);
  EXPECT_EQ(s.XAft, 0);
  EXPECT_EQ(s.XFwd, 8);
  EXPECT_EQ(s.VolumePMB, 0);
  EXPECT_EQ(s.CpPMB, 0);
  EXPECT_NEAR(s.VolumeRun, 8, 1e-9);
  EXPECT_NEAR(s.VolumeEntrance, 8, 1e-9);
  EXPECT_NEAR(s.CpRun, 0.5, 1e-9);
  EXPECT_NEAR(s.CpEntrance, 0.5, 1e-9);
  EXPECT_NEAR(s.Volume, 16, 1e-9);
  EXPECT_NEAR(s.LCB, 4, 1e-9);
  EXPECT_NEAR(s.LCBRun, 8.0 / 3, 1e-9);

  const TSectionAreaSummary m = list.SectionAreaSummary(3.5);
  EXPECT_EQ(m.XPMBAft, 3.5);
  EXPECT_EQ(m.XPMBFwd, 3.5);
  EXPECT_EQ(m.LCBPMB, 3.5);
  EXPECT_EQ(m.CpPMB, 0);
  EXPECT_GT(m.VolumeRun, 0);
  EXPECT_GT(m.VolumeEntrance, 0);
}

TEST(SectionAreaCurve, BoxIsAllParallelMiddleBody) {
  TSectionsSummary list = AreaCurve(std::vector<double>(11, 2.0));
  const TSectionAreaSummary s = list.SectionAreaSummary();
  EXPECT_EQ(s.XPMBAft, 0);
  EXPECT_EQ(s.XPMBFwd, 10);
  EXPECT_NEAR(s.CpPMB, 1, 1e-9);
  EXPECT_EQ(s.VolumeRun, 0);
  EXPECT_EQ(s.CpRun, 0); // no run at all
  EXPECT_EQ(s.CpEntrance, 0);
  EXPECT_THROW(list.SectionAreaSummary(6, 5), Exception);
  EXPECT_EQ(TSectionsSummary().SectionAreaSummary().Volume, 0);
}

TEST(SectionAreaCurve, DefineAndExtract) {
  TSectionsSummary list = AreaCurve({0, 2, 4, 4, 2, 0});
  list.DefinePMB(1.5, 3.25);
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list.GetSection(2)->X, 1.5);
  EXPECT_EQ(list.GetSection(2)->Area, 4); // the plateau's area, taken from forward
  EXPECT_EQ(list.GetSection(2)->Size.MinX, 1.5);
  EXPECT_EQ(list.GetSection(5)->X, 3.25);
  EXPECT_EQ(list.GetSection(5)->Area, 4); // taken from aft

  auto part = list.ExtractSections(2, 4);
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->Count(), 4);
  EXPECT_EQ(part->First()->X, 2);
  EXPECT_EQ(part->Last()->X, 4);
  EXPECT_GT(part->First()->Multiplier, 0); // prepared
  EXPECT_EQ(list.ExtractSections(20, 30), nullptr);
}

TEST(SectionsSummary, SaveToFileWritesTheDump) {
  TSectionsSummary list = AreaCurve({0, 2.5});
  list.Volume();
  list.GetSection(1)->Waterline.Origin = {1, 2, 3};
  const std::string name = ::testing::TempDir() + "hydro_sections_dump.txt";
  list.SaveToFile(name);
  std::ifstream f(name);
  std::string header, line;
  std::getline(f, header);
  std::getline(f, line);
  EXPECT_EQ(header, "I  Area  X  Y  Z  Multiplier  Immersion Wetted Length  X  Arm  ArmSum  "
                    "Arm2Sum  Multiplier WlOriginXYZ");
  EXPECT_EQ(line, "0 0.000 0.000 0.000 0.000 0.500 1.000 0.000 0.000 0.000 0.000 0.000 0.000 "
                  "0.000 [0.000 0.000 0.000]");
  std::getline(f, line);
  // The bracket holds the whole waterline origin.
  EXPECT_EQ(line, "1 2.500 1.000 0.000 0.000 0.500 1.000 0.000 0.000 0.000 0.000 0.000 0.000 "
                  "0.000 [1.000 2.000 3.000]");
  std::remove(name.c_str());
  EXPECT_THROW(list.SaveToFile("/nonexistent-folder/x.txt"), Exception);
}

} // namespace
} // namespace hulvane
