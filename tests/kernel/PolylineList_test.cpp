/*
 * Exercises the owning lists of polylines and B-splines, from upkeep, sorting and text output to
 * hydrostatics of hulls described by cross sections. Polylines pass between lists by transfer of
 * ownership, while the reference lists and iterators only point into an owning list that must
 * outlive them. The hydrostatic tests use boxes, whose volumes, centres and areas follow from
 * simple products. Text goes through string streams where possible, and through a temporary file
 * where the file header matters.
 */
#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionFixtures.h"

using namespace hulvane;
using hulvane::testing::BoxHull;
using hulvane::testing::BoxSection;
using hulvane::testing::MakePolyline;

namespace {

// Adds the points in the given order; the order of the curve defaults to 4, so the four-point
// lists used below are just enough for one cubic span.
std::unique_ptr<TBSpline> MakeBSpline(std::initializer_list<TMVector> Points, int Order = 4) {
  auto S = std::make_unique<TBSpline>(Order);
  for (const auto& P : Points) S->Add(P);
  return S;
}

} // namespace

// The limits start reversed, with Min at the largest double and Max at its negative, so that the
// first real value replaces both. Code that reads them must expect Min > Max for a list without
// points.
TEST(PolylineList, EmptyListHasClearedBoxOpenLimitsAndZeroCount) {
  TPolylineList List;
  EXPECT_TRUE(List.Size().Unassigned());
  const TImmersionLimits Limits = List.EvaluateImmersionLimits(XYPlane);
  EXPECT_EQ(Limits.Min, MaxDouble);
  EXPECT_EQ(Limits.Max, -MaxDouble);
  std::ostringstream Out;
  List.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "NumPolylines=0\n");
  EXPECT_EQ(List.EvaluateHydrostatics(XYPlane).Volume, 0);
}

TEST(PolylineList, UpkeepOwnsAddsRemovesAndTransfers) {
  TPolylineList List;
  // Adding null is ignored, so the list holds no empty entries.
  List.Add(nullptr);
  EXPECT_EQ(List.Count(), 0);
  List.Add(MakePolyline({{0, 0, 0}, {1, 0, 0}}));
  List.Add(MakePolyline({{2, 0, 0}, {3, 0, 0}}));
  // This raw pointer follows the polyline through the transfer below: finding it again in the
  // target proves that the object was moved and not copied.
  TPolyline* Second = List.GetPolyline(1);
  EXPECT_EQ(List.IndexOf(Second), 1);
  EXPECT_THROW(List.GetPolyline(2), Exception);

  auto Target = std::make_unique<TPolylineList>();
  Target->Add(MakePolyline({{9, 9, 9}}));
  // Transfer appends behind what the target already holds and leaves the source empty. The second
  // polyline therefore moves from index 1 to index 2.
  Target->Transfer(List);
  EXPECT_EQ(List.Count(), 0);
  ASSERT_EQ(Target->Count(), 3);
  EXPECT_EQ(Target->GetPolyline(2), Second);
  {
    TPolylineList Gone;
    Gone.Transfer(*Target);
  } // the moved polylines are freed with their new owner only
  // The polylines died with the inner list, so Second is dangling from here on and must not be
  // used.
  EXPECT_EQ(Target->Count(), 0);

  TPolylineList Source;
  Source.Add(MakePolyline({{0, 0, 0}, {1, 1, 1}}));
  // Remove hands the polyline over to the caller, who may drop it or give it back with Add.
  auto Taken = Source.Remove(0);
  EXPECT_EQ(Source.Count(), 0);
  EXPECT_EQ(Taken->Count(), 2);
  Source.Add(std::move(Taken));
  auto Copy = Source.Copy();
  EXPECT_NE(Copy->GetPolyline(0), Source.GetPolyline(0));
  EXPECT_EQ(Copy->GetPolyline(0)->Count(), 2);
  // Adding a list to itself doubles it once, from 1 to 2; a loop that ran to the growing count
  // would not end.
  Copy->AddList(*Copy);
  EXPECT_EQ(Copy->Count(), 2);
}

// X() reports the last point's X, here 5, 1 and 3, and the sort follows it. Sorting by the first
// points 0, 9 and -3 would give the order 3, 5, 1 instead.
TEST(PolylineList, XSortUsesTheLastPointNotTheFirst) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}, {5, 0, 0}}));
  List.Add(MakePolyline({{9, 0, 0}, {1, 0, 0}}));
  List.Add(MakePolyline({{-3, 0, 0}, {3, 0, 0}}));
  List.XSort();
  EXPECT_EQ(List.GetPolyline(0)->X(), 1);
  EXPECT_EQ(List.GetPolyline(1)->X(), 3);
  EXPECT_EQ(List.GetPolyline(2)->X(), 5);
}

TEST(PolylineList, SortNearestMidPositionChainsNeighbours) {
  // A single polyline has no neighbour to search for and must stay in place as the same object.
  TPolylineList One;
  One.Add(MakePolyline({{0, 0, 0}, {1, 0, 0}}));
  TPolyline* Only = One.GetPolyline(0);
  One.SortNearestMidPosition();
  EXPECT_EQ(One.GetPolyline(0), Only);

  TPolylineList List;
  for (double X : {0.0, 20.0, 10.0, 30.0}) List.Add(MakePolyline({{X, 0, 0}, {X, 1, 0}}));
  List.SortNearestMidPosition();
  ASSERT_EQ(List.Count(), 4);
  // A chain of nearest neighbours visits the stations in order (from either end).
  const double First = List.GetPolyline(0)->X();
  // The chain may start at X = 0 or at X = 30, so the test checks the step of 10 between
  // neighbours and not fixed positions.
  for (int i = 1; i < 4; ++i)
    EXPECT_NEAR(std::abs(List.GetPolyline(i)->X() - List.GetPolyline(i - 1)->X()), 10, 1e-9) << First;
}

TEST(PolylineList, SortNearestMidPositionUsesTheMiddleOfPolylinesBuiltPointByPoint) {
  // Long stations drawn in alternating directions: their first points chain 0, 20, 10, their
  // middles 0, 10, 20. Freshly built polylines have no parameter range yet.
  TPolylineList List;
  // Between first points, station 0 is 20 away from station 20 but about 100.5 from station 10.
  // The middles all lie at Y = 50, which leaves just the spacing in X.
  List.Add(MakePolyline({{0, 0, 0}, {0, 100, 0}}));
  List.Add(MakePolyline({{10, 100, 0}, {10, 0, 0}}));
  List.Add(MakePolyline({{20, 0, 0}, {20, 100, 0}}));
  List.SortNearestMidPosition();
  ASSERT_EQ(List.Count(), 3);
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR(std::abs(List.GetPolyline(i)->X() - List.GetPolyline(i - 1)->X()), 10, 1e-9);
}

TEST(PolylineList, TextBlockRoundTripsAndNamesBadCount) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}, {1, 2, 3}}));
  List.Add(MakePolyline({{4, 5, 6}}));
  std::stringstream Text;
  List.WriteDataToFile(Text);
  TPolylineList Read;
  Read.ReadDataFromFile(Text);
  ASSERT_EQ(Read.Count(), 2);
  EXPECT_EQ(Read.GetPolyline(0)->Count(), 2);
  EXPECT_DOUBLE_EQ(Read.GetPolyline(1)->GetPoint(0)->Z, 6);

  // The count must be a number, and the error names the field so that a user can find the bad
  // line.
  std::istringstream Bad("NumPolylines=two\n");
  try {
    Read.ReadDataFromFile(Bad);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Error in field PolylineList.NumPolylines");
  }

  // The second block is cut short: the first polyline read stays, the broken one is freed.
  std::istringstream Truncated("NumPolylines=2\nNumPoints=1\n1.0 2.0 3.0\nNumPoints=2\n1.0 2.0 3.0\n");
  // Reading is not undone on failure: after the exception the list keeps the polylines that were
  // complete, so a caller that catches it holds a partly filled list.
  TPolylineList Partial;
  EXPECT_THROW(Partial.ReadDataFromFile(Truncated), Exception);
  EXPECT_EQ(Partial.Count(), 1);
}

// SaveToFile puts the type header in front of the block; WriteDataToFile on its own starts
// directly with the count.
TEST(PolylineList, SaveToFileWritesHeaderThenBlock) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}}));
  const std::string Name = ::testing::TempDir() + "polylinelist_save.txt";
  List.SaveToFile(Name);
  std::ifstream F(Name);
  std::string Header, Count;
  std::getline(F, Header);
  std::getline(F, Count);
  EXPECT_EQ(Header, "[TPolylineList]");
  EXPECT_EQ(Count, "NumPolylines=1");
  std::remove(Name.c_str());
}

// Unlike a polyline list, a B-spline list writes no count. A reader has to recognise the curves by
// their headers, which makes the blank line between blocks part of the format.
TEST(BSplineList, SegmentsWriteReachesEveryCurveAndFileHasBlocksOnly) {
  TBSplineList List;
  EXPECT_EQ(List.Segments(), 0);
  for (int i = 0; i < 3; ++i) List.Add(MakeBSpline({{0, 0, double(i)}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}));
  List.SetSegments(17);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(List.GetBSpline(i)->Segments(), 17);
  EXPECT_EQ(List.Segments(), 17);

  std::ostringstream Out;
  List.WriteDataToFile(Out);
  const std::string Text = Out.str();
  EXPECT_EQ(Text.find("NumPolylines"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the header.
  EXPECT_EQ(Text.rfind("[TBSpline]\n", 0), 0u);
  size_t Blocks = 0;
  // The pattern includes the blank line before a header, so it skips the first block and counts
  // the separations.
  for (size_t At = Text.find("\n\n[TBSpline]\n"); At != std::string::npos; At = Text.find("\n\n[TBSpline]\n", At + 1))
    ++Blocks;
  EXPECT_EQ(Blocks, 2u); // three blocks, two separations
  EXPECT_EQ(Text.substr(Text.size() - 2), "\n\n");

  auto Copy = List.Copy();
  ASSERT_EQ(Copy->Count(), 3);
  EXPECT_NE(Copy->GetBSpline(0), nullptr);
  // The copy takes over the segment setting as well as the points.
  EXPECT_EQ(Copy->GetBSpline(2)->Segments(), 17);
  auto Lines = List.ResultLines();
  EXPECT_EQ(Lines->Count(), 3);
}

TEST(BSplineList, ReferenceListsAndIteratorsDoNotOwn) {
  TBSplineList Owner;
  Owner.Add(MakeBSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  Owner.Add(MakeBSpline({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
  {
    TBSplines Refs;
    // The iterator stands before the first curve until MoveNext is called, so Current is read only
    // after MoveNext has returned true.
    TBSplineIterator It = Owner.GetEnumerator();
    while (It.MoveNext()) Refs.Add(It.Current());
    EXPECT_EQ(Refs.Count(), 2);
    // Deleting from a reference list drops the pointer and leaves the curve alive in its owner.
    Refs.Delete(Owner.GetBSpline(0));
    EXPECT_EQ(Refs.Count(), 1);
    EXPECT_EQ(Refs.GetBSpline(0), Owner.GetBSpline(1));
    TCurves Curves;
    // The second curve enters twice, once through each list, and duplicates are kept: 2 + 1 = 3.
    // IndexOf finds the first of them, and Delete takes out one entry, not both.
    Curves.Add(Owner);
    Curves.Add(Refs);
    EXPECT_EQ(Curves.Count(), 3);
    EXPECT_EQ(Curves.IndexOf(Owner.GetBSpline(1)), 1);
    Curves.Delete(Owner.GetBSpline(1));
    EXPECT_EQ(Curves.Count(), 2);
  }
  // Both reference lists are destroyed by now, and the owner still has its two intact curves.
  EXPECT_EQ(Owner.Count(), 2);
  EXPECT_EQ(Owner.GetBSpline(1)->Count(), 4);
  int Seen = 0;
  // The qualified call selects the base class iterator, which walks the same curves as polylines:
  // 4 + 4 points.
  TPolylineIterator It = Owner.TPolylineList::GetEnumerator();
  while (It.MoveNext()) Seen += It.Current()->Count();
  EXPECT_EQ(Seen, 8);
}

TEST(PolylineList, ClassifyCentrelineExtents) {
  struct Case {
    double MinY, MaxY;
    int Expected;
  } Cases[] = {{0.03, 2, 0}, {-2, -0.04, 1}, {-2, 2, 2}, {0.1, 2, 3}, {1, 1, 3}, {-3, -1, 3}};
  for (const Case& C : Cases) {
    TMaxMin Box = MakeMaxMin(0, C.MinY, 0, 1, C.MaxY, 1);
    EXPECT_EQ(ClassifyCentrelineExtents(Box), C.Expected) << C.MinY << " " << C.MaxY;
  }
}

TEST(PolylineList, BoxHullFloatsWithClosedFormValues) {
  auto Hull = BoxHull(7);
  IHydrostatics& Body = *Hull;
  // The box is 30 long, 10 wide and 10 high and floats at a draught of 4, so the immersed volume
  // is 1200 with its centre halfway down, at Z = 2.
  const TMPlane Waterplane{{0, 0, 1}, 4};
  const TVolumeSummary V = Body.EvaluateVolume(Waterplane);
  EXPECT_NEAR(V.Volume, 30 * 10 * 4, 1e-6);
  EXPECT_NEAR(V.X, 15, 1e-6);
  EXPECT_NEAR(V.Y, 0, 1e-6);
  EXPECT_NEAR(V.Z, 2, 1e-6);

  const THydrostaticsSummary H = Body.EvaluateHydrostatics(Waterplane);
  EXPECT_NEAR(H.Volume, 1200, 1e-6);
  EXPECT_NEAR(H.X, 15, 1e-6);
  EXPECT_NEAR(H.Z, 2, 1e-6);
  EXPECT_NEAR(H.WpArea, 300, 1e-6);
  EXPECT_NEAR(H.Lwl, 30, 1e-6);
  EXPECT_NEAR(H.Bwl, 10, 1e-6);
  EXPECT_NEAR(H.Cb, 1, 1e-6);
  // The transverse moment of inertia of the waterplane, length times width cubed over 12, divided
  // by the volume: 25000 / 1200, about 20.83.
  EXPECT_NEAR(H.BMT, 30.0 * 1000 / 12 / 1200, 1e-6);
  EXPECT_NEAR(H.Lcf, 15, 1e-6);

  // The limits are positions along the plane's normal, 0 at the bottom and 10 at the top, and are
  // not measured from the waterplane at 4.
  const TImmersionLimits Limits = Body.EvaluateImmersionLimits(Waterplane);
  EXPECT_DOUBLE_EQ(Limits.Min, 0);
  EXPECT_DOUBLE_EQ(Limits.Max, 10);
  // Volume() takes no waterplane and covers the whole box: 30 * 10 * 10, with the centre at half
  // height.
  EXPECT_NEAR(Hull->Volume().Volume, 3000, 1e-6);
  EXPECT_NEAR(Hull->Volume().Z, 5, 1e-6);
}

TEST(PolylineList, BodyLeavingTheWaterGainsAZeroAreaEndSection) {
  // Immersions -0.5, 0.5 and 1 at the stations 0, 1 and 2.
  TPolylineList List;
  List.Add(BoxSection(0, 1, 0.5, 3));
  List.Add(BoxSection(1, 1, -0.5, 3));
  List.Add(BoxSection(2, 1, -1, 3));
  auto Summary = List.CalculateSectionSummary(XYPlane);
  ASSERT_EQ(Summary->Count(), 3); // the dry section is gone, the end section is in
  // The immersion rises from -0.5 to 0.5 between X = 0 and X = 1 and passes zero at X = 0.5, where
  // the end section is placed.
  EXPECT_NEAR(Summary->GetSection(0)->X, 0.5, 1e-9);
  EXPECT_EQ(Summary->GetSection(0)->Area, 0);
  EXPECT_EQ(Summary->GetSection(0)->Immersion, 0);
  EXPECT_NEAR(Summary->GetSection(1)->X, 1, 1e-9);
  // The box is 2 wide, so the areas are 2 * 0.5 = 1 here and 2 * 1 = 2 at the last station.
  EXPECT_NEAR(Summary->GetSection(1)->Area, 1, 1e-9);
  EXPECT_NEAR(Summary->GetSection(2)->Area, 2, 1e-9);
}

// A coordinate read as infinity never equals itself; the section walks must still end.
TEST(PolylineList, SectionsWithInfiniteCoordinatesEndTheirSummaries) {
  const double Inf = std::numeric_limits<double>::infinity();
  TPolylineList Body;
  Body.Add(MakePolyline({{0, 4, -Inf}, {0, -Inf, 0}}));
  const auto Start = TProcessClock::now();
  // What counts is that the calls return: a summary with one section and an Exception are both
  // accepted, and the volume itself is not checked. The time limit below covers both draughts
  // together.
  for (double Draught : {0.0, 1.0}) {
    const TMPlane Waterplane{{0, 0, 1}, Draught};
    try {
      const auto Summary = Body.CalculateSectionSummary(Waterplane);
      EXPECT_EQ(Summary->Count(), 1);
      Body.EvaluateVolume(Waterplane);
    } catch (const Exception&) {
      // an error is a defined result as well
    }
  }
  EXPECT_LT(TProcessClock::now() - Start, std::chrono::seconds(1));
}
