/*
 * Checks the operations that mark corners on a polyline, change its number of points, link two
 * polylines and move selected points. Corner marks travel in the member N of the points
 * themselves: marking writes 1 at knuckles and ends and -1 elsewhere, and redistribution and
 * linking by knuckles read it afterwards, so marking has to come first unless the call does it
 * itself. Expected positions are worked out from lengths along the line. Where a quicker routine
 * stands beside a plain one, as for kept polylines, the box of densified points and linking, the
 * results must be exactly equal and not merely near.
 */
#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <tuple>
#include <memory>
#include <functional>
#include <numbers>
#include <random>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"

namespace hulvane {
namespace {

using testing::At;
using testing::ExpectNearVector;
using testing::MakePolyline;
using testing::MessageOf;

// Reads N in point order, so a whole marking can be compared with one vector, including which
// points were left unflagged.
std::vector<int> Flags(const TPolyline& L) {
  std::vector<int> Result;
  for (int i = 0; i < L.Count(); ++i) Result.push_back(L.GetPoint(i)->N);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Knuckles

TEST(Knuckles, MarkFlagsCornersButNotReversals) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}});
  MarkKnucklePoints(*L, 0.5);
  EXPECT_EQ(L->Count(), 5); // the coincident point went first
  // Both ends carry a 1 although they do not turn. Indexes refer to the polyline after the
  // coincident point has gone, so the corner (2,0,0) is at 2 and not at 3.
  EXPECT_EQ(Flags(*L), (std::vector<int>{1, -1, 1, -1, 1}));
  // Doubling back on itself counts as no turn at all.
  auto Back = MakePolyline({{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}});
  MarkKnucklePoints(*Back, 0.5);
  EXPECT_EQ(Flags(*Back), (std::vector<int>{1, -1, 1}));
  // A turn of 30 degrees is a knuckle at 0.5 rad only when it exceeds it.
  auto Gentle = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1 + std::cos(0.4), std::sin(0.4), 0}});
  MarkKnucklePoints(*Gentle, 0.5);
  // The last segment leaves at 0.4 rad, below the limit of 0.5, so the middle point stays
  // unflagged.
  EXPECT_EQ(Flags(*Gentle)[1], -1);
  TPolyline Empty;
  MarkKnucklePoints(Empty, 0.5);
  // The count includes the two ends, whereas the list from KnucklePoints holds just the corner
  // between them, so the same polyline gives 3 and then 1.
  EXPECT_EQ(KnuckleCount(*L), 3);
  auto K = KnucklePoints(*L);
  ASSERT_EQ(K->Count(), 1);
  EXPECT_EQ(K->GetPoint(0)->N, 2); // its index in the source
  L->GetPoint(1)->N = 0;           // no longer carries knuckle flags
  // A single N that is neither 1 nor -1 makes the whole polyline count as unmarked, even though
  // the other four points still carry their flags.
  EXPECT_EQ(KnuckleCount(*L), 0);
}

// ---------------------------------------------------------------------------------------------
// Densify and decimate

TEST(Densify, AddsUpToFifteenPointsPerSegment) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}});
  // A target of 100 over two segments would ask for about 49 points each, but the limit of 15 per
  // segment applies. Both segments get the same number whatever their length, so the steps are
  // 1/15 on the first and 3/15 = 0.2 on the second.
  auto D = DensifyPolyline(100, *L);
  EXPECT_EQ(D->Count(), 31); // 1 + 15 x 2
  ExpectNearVector(At(*D, 15), {1, 0, 0}, 1e-9);
  ExpectNearVector(At(*D, 16), {1, 0.2, 0}, 1e-9);
  // (7 - 1) / 2 segments gives 3 per segment, and the start makes 7.
  D = DensifyPolyline(7, *L);
  EXPECT_EQ(D->Count(), 7); // 3 per segment
  ExpectNearVector(At(*D, 1), {1.0 / 3, 0, 0}, 1e-9);
  // With as many points as the target, or with a single point and so no segment, the number of
  // points stays as it is.
  EXPECT_EQ(DensifyPolyline(3, *L)->Count(), 3);
  EXPECT_EQ(DensifyPolyline(50, *MakePolyline({{1, 1, 1}}))->Count(), 1);
}

// Densifying into a kept polyline gives what a new one holds, point by point and list-wide,
// whatever the kept one held before; it keeps its points only when their number fits.
TEST(Densify, IntoAKeptPolylineGivesWhatANewOneHolds) {
  const auto Short = MakePolyline({{0, 0, 0}, {1, 2, 3}});
  const auto Other = MakePolyline({{5, -1, 0.5}, {-1, 1.0 / 3, 7}});
  const auto Three = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const auto One = MakePolyline({{2, 2, 2}});
  auto Same = [](const TPolyline& A, const TPolyline& B) {
    // A fatal assertion leaves just this lambda, which is enough to keep the loop below from
    // indexing past the shorter polyline. The comparisons are exact, because both sides should
    // come from the same arithmetic.
    ASSERT_EQ(A.Count(), B.Count());
    EXPECT_EQ(A.Filled(), B.Filled());
    EXPECT_EQ(A.Colored(), B.Colored());
    EXPECT_EQ(A.Tag(), B.Tag());
    EXPECT_EQ(A.DrawColor(), B.DrawColor());
    EXPECT_EQ(A.FillColor(), B.FillColor());
    for (int I = 0; I < A.Count(); ++I) {
      const TRPoint &P = *A.GetPoint(I), &Q = *B.GetPoint(I);
      EXPECT_EQ(P.Name, Q.Name);
      EXPECT_EQ(std::make_tuple(P.X, P.Y, P.Z, P.R, P.T, P.N, P.Selected),
                std::make_tuple(Q.X, Q.Y, Q.Z, Q.R, Q.T, Q.N, Q.Selected))
          << I;
    }
  };
  struct TCase {
    const char* Name;
    int Target;
    const TPolyline* Source;
    // A function and not a finished polyline, so the kept one is built when its case runs and then
    // handed over to be changed or replaced.
    std::function<std::unique_ptr<TPolyline>()> Kept;
    bool KeepsPoints;
  };
  // Short and Other have one segment each and both densify to 1 + 15 = 16 points, so the kept
  // points can be reused; Three gives 31 and forces new ones. A tag on the kept polyline also
  // rules out reuse, although the number fits. The marked case fills the name, selection and
  // numeric fields with leftovers, which must be gone afterwards.
  const TCase Cases[] = {
      {"nothing kept", 100, Short.get(), [] { return nullptr; }, false},
      {"kept of the same count, points marked", 100, Short.get(),
       [&] {
         auto K = DensifyPolyline(100, *Other);
         for (int I = 0; I < K->Count(); ++I) {
           K->GetPoint(I)->Name = "p";
           K->GetPoint(I)->Selected = true;
           K->GetPoint(I)->R = 4;
           K->GetPoint(I)->T = 0.5;
           K->GetPoint(I)->N = 9;
         }
         return K;
       },
       true},
      {"kept of another count", 100, Three.get(), [&] { return DensifyPolyline(100, *Other); }, false},
      {"kept with a tag", 100, Short.get(),
       [&] {
         auto K = DensifyPolyline(100, *Other);
         K->SetTag(3);
         return K;
       },
       false},
      {"source at the target", 3, Three.get(), [&] { return DensifyPolyline(3, *Three); }, false},
      {"one point", 100, One.get(), [&] { return DensifyPolyline(100, *Other); }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPolyline& Source = *C.Source;
    std::unique_ptr<TPolyline> Into = C.Kept();
    // Taken before the call, because the call may replace the polyline and its points. The address
    // is compared but never followed, so it does no harm if the point no longer exists.
    const TRPoint* First = Into && Into->Count() > 0 ? Into->GetPoint(0) : nullptr;
    DensifyPolylineInto(C.Target, Source, Into);
    ASSERT_NE(Into, nullptr);
    Same(*Into, *DensifyPolyline(C.Target, Source));
    if (C.KeepsPoints) {
      // The same address shows that the point was overwritten in place; equal values alone could
      // also come from a new polyline.
      EXPECT_EQ(Into->GetPoint(0), First);
    }
  }
}

// The box of the densified points, found without making them, is the box of the points
// DensifyPolyline makes to the last bit, whether it densifies, copies or has nothing to do.
TEST(Densify, SizeWithoutThePointsIsTheBoxOfThePoints) {
  std::vector<std::unique_ptr<TPolyline>> Lines;
  Lines.push_back(MakePolyline({}));
  Lines.push_back(MakePolyline({{2, 2, 2}}));
  Lines.push_back(MakePolyline({{0.1, -0.3, 1.0 / 3}, {0.7, 1.0 / 7, -2.9}}));
  Lines.push_back(MakePolyline({{1e-3, 5, 0.3}, {-4.1, 0.2, 0.6}, {2.0 / 3, 9.9, -0.1}}));
  // The fixed seed gives the same engine output on each run, so a difference in the last bit can
  // be reproduced.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Coordinate(-50, 50);
  // These counts lie on both sides of the targets 100 and 200: 199 points are one short of 200,
  // 200 meet it and 260 exceed it, so both the densifying and the copying path are taken.
  for (int Count : {13, 199, 200, 260}) {
    auto L = std::make_unique<TPolyline>();
    for (int I = 0; I < Count; ++I) L->Add(Coordinate(Random), Coordinate(Random), Coordinate(Random));
    Lines.push_back(std::move(L));
  }
  for (const auto& L : Lines)
    for (int Target : {3, 100, 200}) {
      SCOPED_TRACE(std::to_string(L->Count()) + " points, target " + std::to_string(Target));
      const TMaxMin Made = DensifyPolyline(Target, *L)->Size(), Found = DensifiedPolylineSize(Target, *L);
      // Tuples of doubles are compared with plain equality, so the size routine has to compute its
      // points with the same operations in the same order as the one that stores them.
      EXPECT_EQ(std::make_tuple(Found.MinX, Found.MinY, Found.MinZ, Found.MaxX, Found.MaxY, Found.MaxZ),
                std::make_tuple(Made.MinX, Made.MinY, Made.MinZ, Made.MaxX, Made.MaxY, Made.MaxZ));
    }
}

TEST(Decimate, RemovesTheMostRedundantPointsFirst) {
  TPolyline Straight;
  for (int i = 0; i < 10; ++i) Straight.Add(i, 0, 0);
  // On a straight line the inner points are equally redundant, so this checks that the ends stay
  // and the target is met, not which inner points remain.
  DecimatePolyline(4, Straight);
  ASSERT_EQ(Straight.Count(), 4);
  EXPECT_EQ(Straight.First()->X, 0);
  EXPECT_EQ(Straight.Last()->X, 9);
  // The corner is the last interior point to go.
  auto Corner = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}});
  DecimatePolyline(3, *Corner);
  ASSERT_EQ(Corner->Count(), 3);
  // The points at (1,0,0) and (2,1,0) lie on straight runs and go first, which leaves the corner
  // between the ends.
  ExpectNearVector(At(*Corner, 1), {2, 0, 0}, 1e-9);
  DecimatePolyline(0, *Corner); // never below 2 points
  EXPECT_EQ(Corner->Count(), 2);
  // Once only a point that is not a number is left to judge, it stops instead of looping.
  auto Bad = MakePolyline({{0, 0, 0}, {std::nan(""), 0, 0}, {std::nan(""), 1, 0}, {2, 0, 0}});
  DecimatePolyline(2, *Bad);
  // One of the four points can go, but then the target of 2 is out of reach: a NaN measure never
  // compares as smaller than another, so a loop waiting for the count to fall would not end.
  EXPECT_EQ(Bad->Count(), 3);
}

// ---------------------------------------------------------------------------------------------
// Resampling

TEST(Resample, StraightCurveBySpacing) {
  struct Case {
    double Spacing;
    int Count;
  } Cases[] = {{1, 11}, {3, 4}, {2.5, 5}, {20, 3}};
  // The length of 10 is divided into whole steps, so the spacing is a wish: 10 / 3 gives 3 steps
  // of 3.33 and 4 points. A spacing of 20, longer than the curve, still gives 3 points.
  for (const auto& C : Cases) {
    auto L = MakePolyline({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}});
    auto R = ResampleCurveBySpacing(*L, C.Spacing);
    ASSERT_EQ(R->Count(), C.Count) << C.Spacing;
    const double Step = 10.0 / (C.Count - 1);
    for (int i = 0; i < R->Count(); ++i) EXPECT_NEAR(R->GetPoint(i)->X, i * Step, 1e-9) << C.Spacing;
  }
}

// The arc length of y = x^2 from 0 to x.
double ParabolaLength(double X) {
  // The integral of sqrt(1 + 4x^2). At x = 2 it is 4.123 + 0.524 = 4.647, the length behind the
  // expected counts and steps below.
  return X * std::sqrt(1 + 4 * X * X) / 2 + std::asinh(2 * X) / 4;
}

TEST(Resample, CurveBySpacingIsEvenInLengthNotInParameter) {
  testing::ParabolaCurve C; // about 4.65 long
  auto R = ResampleCurveBySpacing(C, 0.5);
  // 4.647 / 0.5 is 9.29, which gives 9 steps and so 10 points.
  ASSERT_EQ(R->Count(), 10);
  const double Step = ParabolaLength(2) / 9;
  for (int i = 0; i < R->Count(); ++i)
    EXPECT_NEAR(ParabolaLength(R->GetPoint(i)->X), i * Step, 1e-3 * Step);
  ExpectNearVector(At(*R, R->Count() - 1), {2, 4, 0}, 1e-9);
  EXPECT_EQ(R->GetPoint(3)->T, R->GetPoint(3)->X); // the curve's own points
}

TEST(Resample, PointsByParameterOrByLength) {
  testing::ParabolaCurve C;
  auto ByT = ResamplePoints(C, 5, false);
  ASSERT_EQ(ByT->Count(), 5);
  // Even steps in the parameter are even steps in X here, from 0 to 2, while the lengths between
  // the points grow as the parabola steepens. That is what sets this mode apart from resampling by
  // length.
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(ByT->GetPoint(i)->X, 0.5 * i);
  auto ByLength = ResamplePoints(C, 5, true);
  ASSERT_EQ(ByLength->Count(), 5);
  // Measured on 17 samples, so only about even in true length.
  const double Step = ParabolaLength(2) / 4;
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(ParabolaLength(ByLength->GetPoint(i)->X), i * Step, 1e-2 * Step);
  // A plain polyline (no parameters stored yet) resamples along its own length.
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}});
  auto R = ResamplePoints(*L, 5, true);
  // The line is 4 long, so five points stand 1 apart: index 1 falls on the corner and index 3 lies
  // 2 up the second leg.
  ExpectNearVector(At(*R, 1), {1, 0, 0}, 1e-9);
  ExpectNearVector(At(*R, 3), {1, 2, 0}, 1e-9);
  // A second, unused polyline, so that the parameters have to be found inside this call and cannot
  // be left over from the one before.
  auto L2 = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}});
  R = ResamplePoints(*L2, 5, false); // chord parameters, found on first use
  ASSERT_EQ(R->Count(), 5);
  // Chord parameters follow the length, so the middle of five points is at length 2: 1 along the
  // first leg and 1 up the second. Parameters counted by point index would put it on the corner
  // instead.
  ExpectNearVector(At(*R, 2), {1, 1, 0}, 1e-9);
}

TEST(Resample, BadArgumentsGiveClearErrors) {
  auto L = MakePolyline({{0, 0, 0}, {10, 0, 0}});
  // NaN is listed because it passes a test for being at most 0; a guard has to ask whether the
  // spacing is greater than 0 to catch it as well.
  for (double Spacing : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(MessageOf([&] { ResampleCurveBySpacing(*L, Spacing); }),
              "ResampleCurveBySpacing - Spacing must be greater than 0");
  // 10 / 1e-9 would be ten thousand million points, more than an int can hold, so the size has to
  // be judged before it is converted to a count.
  EXPECT_EQ(MessageOf([&] { ResampleCurveBySpacing(*L, 1e-9); }),
            "ResampleCurveBySpacing - Spacing is too small for the curve");
  EXPECT_EQ(MessageOf([&] { ResamplePoints(*L, 1, true); }), "ResamplePoints - Count must be at least 2");
  EXPECT_EQ(MessageOf([&] { RedistributePointsBySpacing(*L, 0); }),
            "RedistributePointsBySpacing - Spacing must be greater than 0");
  TPolyline Empty;
  EXPECT_EQ(ResampleCurveBySpacing(Empty, 1)->Count(), 0);
  // A polyline without length has no parameter range to sample: nothing comes back.
  auto Dot = MakePolyline({{1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(ResampleCurveBySpacing(*Dot, 1)->Count(), 0);
  EXPECT_EQ(ResamplePoints(*Dot, 3, true)->Count(), 0);
}

// Point counts come from the user: beyond a million they are refused (as spacings that small are)
// instead of overflowing or building for ever; a count below 2 keeps the end points.
TEST(Resample, PointCountsBeyondAMillionAreRefused) {
  // The largest int, so adding even 1 to the count before the check would overflow.
  const int Huge = std::numeric_limits<int>::max();
  auto L = MakePolyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  for (bool ByLength : {true, false})
    EXPECT_EQ(MessageOf([&] { ResamplePoints(*L, Huge, ByLength); }), "ResamplePoints - Count is too large");
  EXPECT_EQ(MessageOf([&] { RedistributePoints(Huge, *L); }), "RedistributePoints - Target is too large");
  EXPECT_EQ(L->Count(), 3); // a refused target leaves the polyline as it was
  // The smallest int is the matching edge below: subtracting 1 from it would overflow too, so it
  // has to be raised to 2 first. The middle point goes and both ends stay.
  RedistributePoints(std::numeric_limits<int>::min(), *L);
  ASSERT_EQ(L->Count(), 2);
  ExpectNearVector(At(*L, 1), {10, 0, 0}, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Redistribution

TEST(Redistribute, KnuckleRunsShareThePointsAndKeepTheKnuckle) {
  // A 90 degree corner at a third of the length: runs of 1 and 2 long.
  auto L = MakePolyline({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
  MarkKnucklePoints(*L, 0.5);
  // The marked corner splits the line into lengths 1 and 2. One division on the first run and
  // three on the second make 1 + 1 + 3 = 5 points, so the second run steps by 2/3.
  RedistributePoints(5, *L); // divisions 2 and 3, reduced to 1 and 3
  ASSERT_EQ(L->Count(), 5);
  const TMVector Expected[] = {{0, 0, 0}, {1, 0, 0}, {1, 2.0 / 3, 0}, {1, 4.0 / 3, 0}, {1, 2, 0}};
  for (int i = 0; i < 5; ++i) ExpectNearVector(At(*L, i), Expected[i], 1e-9);
  // Exact equality where the loop above allows a tolerance: the knuckle must be carried over and
  // not computed again by interpolation.
  EXPECT_EQ(L->GetPoint(1)->X, 1); // the knuckle exactly
  EXPECT_EQ(L->GetPoint(1)->Y, 0);
}

TEST(Redistribute, WithoutKnucklesOneRunAndTheColoursStay) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  L->SetDrawColor(0x00FF00);
  RedistributePoints(3, *L);
  ASSERT_EQ(L->Count(), 3);
  // Without knuckles the whole length of 3 is a single run, so the middle point moves from 1 to
  // 1.5 and the old position is not kept.
  ExpectNearVector(At(*L, 1), {1.5, 0, 0}, 1e-9);
  EXPECT_TRUE(L->Colored());
  // The spacing gives a number of points and not of steps: 3 / 0.75 = 4 points, which then stand 3
  // / 3 = 1 apart and not 0.75.
  RedistributePointsBySpacing(*L, 0.75); // n = 4 points
  EXPECT_EQ(L->Count(), 4);
  ExpectNearVector(At(*L, 1), {1, 0, 0}, 1e-9);
}

TEST(Redistribute, PointsAfterTheLastFlaggedKnuckleAreKept) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // The flags are set by hand because marking would flag the end as well. The last flagged knuckle
  // is at index 2, so the stretch from 2 to 3 belongs to no run between knuckles and must still
  // reach the result.
  L->GetPoint(0)->N = 1;
  L->GetPoint(1)->N = -1;
  L->GetPoint(2)->N = 1;
  L->GetPoint(3)->N = -1; // the end is not flagged
  RedistributePoints(4, *L);
  ASSERT_EQ(L->Count(), 4);
  ExpectNearVector(At(*L, 3), {3, 0, 0}, 1e-9);
}

TEST(Redistribute, ZeroLengthPolylineEndsWithoutHanging) {
  auto L = MakePolyline({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  // With each point flagged there are two runs, both without length, so any share of points by
  // length has a zero total to divide by. The number of points is left open; what matters is that
  // the call returns and the position stays.
  L->GetPoint(0)->N = 1;
  L->GetPoint(1)->N = 1;
  L->GetPoint(2)->N = 1;
  RedistributePoints(10, *L);
  for (int i = 0; i < L->Count(); ++i) ExpectNearVector(At(*L, i), {1, 1, 1}, 1e-9);
}

TEST(Redistribute, BetweenKnucklesBySpacing) {
  auto L = MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 4, 0}});
  // The input carries no marks, so the call has to find the corner itself with the angle of 0.5
  // before it spaces the runs by 1.
  RedistributeBetweenKnuckles(*L, 0.5, 1);
  // The 2-long side keeps its ends (n = 2), the 4-long side gets 4 points; the corner is shared.
  ASSERT_EQ(L->Count(), 5);
  ExpectNearVector(At(*L, 1), {2, 0, 0}, 1e-9);
  ExpectNearVector(At(*L, 2), {2, 4.0 / 3, 0}, 1e-9);
  // The new inner points of the long side are unflagged, while start, corner and end keep a 1, so
  // the result can serve as marked input again.
  EXPECT_EQ(Flags(*L), (std::vector<int>{1, 1, -1, -1, 1}));
}

// ---------------------------------------------------------------------------------------------
// Point links and interpolated sections

TEST(Links, EveryPointOfBothPolylinesIsLinkedAndN1IndexesTheFirst) {
  auto Three = MakePolyline({{0, 0, 0}, {0, 2, 0}, {0, 4, 0}});
  auto Five = MakePolyline({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}});
  // Both orders are run because N1 has to index the first argument whether that is the shorter
  // polyline or the longer one.
  for (bool ThreeFirst : {true, false}) {
    const TPolyline& A = ThreeFirst ? *Three : *Five;
    const TPolyline& B = ThreeFirst ? *Five : *Three;
    auto Links = LinkPolylinePoints(A, B);
    std::vector<bool> SeenA(A.Count()), SeenB(B.Count());
    for (int k = 0; k < Links->Count(); ++k) {
      const TLink& L = *Links->GetLink(k);
      // Checked fatally because the indexes are used on the next lines to write into the vectors
      // and read the points.
      ASSERT_LT(L.N1, A.Count());
      ASSERT_LT(L.N2, B.Count());
      SeenA[L.N1] = SeenB[L.N2] = true;
      // Linked points lie at about the same height.
      EXPECT_LE(std::fabs(A.GetPoint(L.N1)->Y - B.GetPoint(L.N2)->Y), 1.0);
    }
    for (bool S : SeenA) EXPECT_TRUE(S);
    for (bool S : SeenB) EXPECT_TRUE(S);
  }
  EXPECT_EQ(LinkPolylinePoints(*Three, TPolyline())->Count(), 0);
}

TEST(Links, KnucklesAreLinkedToKnuckles) {
  auto A = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {0, 2, 2}});
  auto B = MakePolyline({{10, 0, 0}, {10, 2.2, 0}, {10, 2.2, 1.1}, {10, 2.2, 2.2}});
  MarkKnucklePoints(*A, 0.5);
  MarkKnucklePoints(*B, 0.5);
  auto Links = LinkPolylinesByKnuckles(*A, *B);
  // The corners are index 2 in the first polyline and 1 in the second, and that pair is fixed. On
  // the first leg the extra point 1 joins point 0, whose height is 1 away against 1.2 for the
  // corner; the second legs pair up one to one.
  const int Expected[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}};
  ASSERT_EQ(Links->Count(), 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Links->GetLink(k)->N1, Expected[k][0]);
    EXPECT_EQ(Links->GetLink(k)->N2, Expected[k][1]);
  }
}

TEST(Links, XPolylineInterpolatesAtAStation) {
  auto A = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {0, 2, 2}});
  auto B = MakePolyline({{10, 0, 0}, {10, 2.2, 0}, {10, 2.2, 1.1}, {10, 2.2, 2.2}});
  MarkKnucklePoints(*A, 0.5);
  MarkKnucklePoints(*B, 0.5);
  // At the station of A itself the share of B is zero, so A's five points must come back
  // unchanged.
  auto AtA = XPolyline(*A, *B, 0);
  ASSERT_EQ(AtA->Count(), 5);
  for (int i = 0; i < 5; ++i) ExpectNearVector(At(*AtA, i), At(*A, i), 1e-9);
  auto Mid = XPolyline(*A, *B, 5);
  // Station 5 is halfway between 0 and 10, so the linked corners at heights 2 and 2.2 meet at 2.1.
  ExpectNearVector(At(*Mid, 2), {5, 2.1, 0}, 1e-9);
  ExpectNearVector(At(*Mid, 4), {5, 2.1, 2.1}, 1e-9);
  EXPECT_EQ(MessageOf([&] { XPolyline(*A, *B, 11); }), "XPOLYLINE: X is not between Polylines");
  EXPECT_EQ(MessageOf([&] { XPolyline(*A, *B, std::nan("")); }), "XPOLYLINE: X is not between Polylines");
  // Two sections at the same station: A's points, no NaN.
  auto Same = XPolyline(*A, *A, 0);
  for (int i = 0; i < Same->Count(); ++i) EXPECT_FALSE(std::isnan(Same->GetPoint(i)->Y));
}

TEST(Links, SubPolylineCopiesARange) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // Both bounds are included, so 1 to 2 gives two points. A reversed range gives none, and bounds
  // beyond the ends are drawn in to the polyline.
  EXPECT_EQ(SubPolyline(*L, 1, 2)->Count(), 2);
  EXPECT_EQ(SubPolyline(*L, 2, 1)->Count(), 0);
  EXPECT_EQ(SubPolyline(*L, -3, 9)->Count(), 3);
}

// ---------------------------------------------------------------------------------------------
// Selected runs

TEST(Selection, SpaceSelectedPointsEvenlyOnTheChord) {
  auto L = MakePolyline({{0, 0, 0}, {1, 1, 0}, {2, 3, 0}, {3, 1, 0}, {4, 0, 0}});
  for (int i = 0; i < 5; ++i) L->GetPoint(i)->Selected = true;
  // The ends stay and the inner points go to equal parts of the straight line between them, so the
  // heights 1, 3 and 1 are lost.
  SpaceSelectedPointsEvenly(*L, L->SelectionQuery());
  const double Expected[] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) ExpectNearVector(At(*L, i), {Expected[i], 0, 0}, 1e-9);
  // Only a contiguous selection is spaced.
  auto M = MakePolyline({{0, 0, 0}, {1, 1, 0}, {2, 3, 0}, {4, 0, 0}});
  M->GetPoint(0)->Selected = M->GetPoint(3)->Selected = true;
  // Points 0 and 3 are selected with a gap between them, so spacing the whole stretch would move
  // points nobody selected.
  SpaceSelectedPointsEvenly(*M, M->SelectionQuery());
  ExpectNearVector(At(*M, 1), {1, 1, 0}, 1e-9);
}

TEST(Selection, StraightenMovesOnlySelectedInteriorPoints) {
  auto L = MakePolyline({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 2, 0}, {4, 0, 0}});
  L->GetPoint(0)->Selected = L->GetPoint(1)->Selected = true;
  L->GetPoint(3)->Selected = L->GetPoint(4)->Selected = true;
  // Unlike even spacing, this accepts a selection with gaps. The first and last selected points
  // define the line, and the selected points between them drop onto it at the same X.
  StraightenSelectedPoints(*L, L->SelectionQuery()); // pssMulti from 0 to 4
  ExpectNearVector(At(*L, 1), {1, 0, 0}, 1e-9);
  ExpectNearVector(At(*L, 2), {2, -1, 0}, 1e-9); // not selected
  ExpectNearVector(At(*L, 3), {3, 0, 0}, 1e-9);
  // Coincident ends define no line: nothing moves.
  auto Loop = MakePolyline({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  for (int i = 0; i < 3; ++i) Loop->GetPoint(i)->Selected = true;
  StraightenSelectedPoints(*Loop, Loop->SelectionQuery());
  ExpectNearVector(At(*Loop, 1), {1, 1, 0}, 1e-9);
}


// The links as they were first made, point by point with a full search and a sort after every
// addition: the reference that the faster linking must reproduce.
std::vector<std::pair<int, int>> ReferenceLinks(const TPolyline& A, const TPolyline& B) {
  std::vector<std::pair<int, int>> Links;
  if (A.Count() == 0 || B.Count() == 0) return Links;
  // With equal counts A takes the part of the longer one; the choice decides which side does the
  // searching and so what links arise.
  const bool AIsLong = A.Count() >= B.Count();
  const TPolyline& Long = AIsLong ? A : B;
  const TPolyline& Short = AIsLong ? B : A;
  for (int i = 0; i < Long.Count(); ++i) Links.push_back({i, NearestPointIndex(*Long.GetPoint(i), Short)});
  std::sort(Links.begin(), Links.end());
  const int LastShort = Short.Count() - 1, LastLong = Long.Count() - 1;
  // Looks for points of the shorter polyline that no longer point chose. With choices 0, 0, 2, 2
  // for the long points 0 to 3, point 1 is free: the first link reaching 1 or beyond belongs to
  // long point 2, so {2, 1} is added and sorts before {2, 2}.
  for (int j = 0; j <= LastShort; ++j) {
    bool Linked = false;
    for (const auto& L : Links) Linked = Linked || L.second == j;
    if (Linked) continue;
    if (j == 0) {
      Links.push_back({0, 0});
    } else if (j == LastShort) {
      Links.push_back({LastLong, j});
    } else {
      // The search leaves out the last link, which changes nothing: each long point has a link and
      // the list is sorted, so that link belongs to LastLong, the default.
      int Lender = LastLong;
      for (size_t k = 0; k + 1 < Links.size(); ++k)
        if (Links[k].second >= j) {
          Lender = Links[k].first;
          break;
        }
      Links.push_back({Lender, j});
    }
    // Sorted again after each addition, because the search for the next free point relies on the
    // order of the links.
    std::sort(Links.begin(), Links.end());
  }
  // The pairs were built as long, short; when B is the longer one they are swapped to A, B. The
  // order of the list stays that of the longer polyline and is part of the comparison.
  if (A.Count() < B.Count())
    for (auto& L : Links) std::swap(L.first, L.second);
  return Links;
}

// Keeps the order of the list and does not sort, so a comparison also fails when the right links
// come in the wrong order.
std::vector<std::pair<int, int>> LinkPairs(const TLinksList& Links) {
  std::vector<std::pair<int, int>> Pairs;
  for (int k = 0; k < Links.Count(); ++k) Pairs.push_back({Links.GetLink(k)->N1, Links.GetLink(k)->N2});
  return Pairs;
}

TEST(Links, FastLinkingGivesTheLinksOfTheFullSearch) {
  std::mt19937 Random(26);
  // Coarse integer coordinates make many equally near points, so the ties are tested too.
  auto RandomPolyline = [&](int Count, int Spread) {
    std::uniform_int_distribution<int> C(-Spread, Spread);
    auto P = std::make_unique<TPolyline>();
    // The factors 0.5 and 0.25 are exact in binary, so distances that should be equal are equal to
    // the last bit and the ties are real.
    for (int i = 0; i < Count; ++i) P->Add(0.5 * C(Random), C(Random), 0.25 * C(Random));
    return P;
  };
  for (int Round = 0; Round < 300; ++Round) {
    const int Spread = 1 + Round % 7;
    // The counts run from 1 to 13 and from 1 to 17 at different rates, so single points, equal
    // counts and either polyline being the longer one all occur.
    auto A = RandomPolyline(1 + Round % 13, Spread);
    auto B = RandomPolyline(1 + (Round * 7) % 17, Spread);
    EXPECT_EQ(LinkPairs(*LinkPolylinePoints(*A, *B)), ReferenceLinks(*A, *B)) << Round;
  }
  const double Inf = std::numeric_limits<double>::infinity();
  // A point at infinity is infinitely far from each finite point, so no candidate is nearer than
  // another. A search that skips candidates by their distance must still settle on the index the
  // full search gives.
  auto WithInfinity = MakePolyline({{0, 0, 0}, {0, Inf, 1}, {0, 2, -Inf}, {0, 3, 3}});
  auto Plain = MakePolyline({{1, 0, 0}, {1, 1, 1}, {1, 2, 2}});
  EXPECT_EQ(LinkPairs(*LinkPolylinePoints(*WithInfinity, *Plain)), ReferenceLinks(*WithInfinity, *Plain));
  EXPECT_EQ(LinkPairs(*LinkPolylinePoints(*Plain, *WithInfinity)), ReferenceLinks(*Plain, *WithInfinity));
}

TEST(Links, LongSectionsLinkInAboutTheirLength) {
  TPolyline A, B;
  // Both polylines reach Z = 3000, in steps of 0.15 and 0.2, so partners lie at similar places
  // along their lists. A full search would compare 20001 * 15001 pairs, about 300 million.
  for (int i = 0; i <= 20000; ++i) A.Add(0, std::sin(i * 1e-4), i * 0.15);
  for (int i = 0; i <= 15000; ++i) B.Add(1, 1.1 * std::sin(i * 1e-4), i * 0.2);
  const auto Start = TProcessClock::now();
  auto Links = LinkPolylinePoints(A, B);
  EXPECT_LT(TProcessClock::now() - Start, std::chrono::seconds(1));
  // Each point of the longer polyline brings at least one link, so 20001 is the smallest complete
  // result; it guards against a quick run that leaves points out.
  EXPECT_GE(Links->Count(), 20001);
}

} // namespace
} // namespace hulvane
