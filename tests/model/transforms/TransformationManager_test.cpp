/*
 * Exercises the translate manager on a fake view by picking, dragging, setting points and drawing.
 * The manager keeps three linked points, with destination = origin + translation: a change to one
 * adjusts another, and the tests pin down which one gives way. A drag needs a successful
 * SelectPoint first, then BeginMouseDrag, DoMouseDrag and EndMouseDrag with displacements counted
 * from the start. Drawing is checked through the items and state changes that the view records.
 */
#include "model/transforms/TransformationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/operations/OperationFixtures.h"
#include "support/FakeOpenGLView.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;
using testing::NearVector;
using testing::RecordingGraphics;

// A parallel view looking down Z, 10 pixels to the world unit (30 units over 300 pixels).
class TranslateManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(30);
    View.Render();
  }
  TPoint At(double X, double Y, double Z = 0) { return View.WorldToScreen(TMVector{X, Y, Z}); }
  // A whole drag from the screen point of From by the world displacement.
  void Drag(TTransformationManager& M, const TMVector& From, const TMVector& By) {
    const TPoint S = At(From.X, From.Y, From.Z);
    // A failed assertion leaves only this helper, so after a missed pick the drag is skipped and
    // the calling test goes on.
    ASSERT_TRUE(M.SelectPoint(S.X, S.Y, View, ManipulatorPickDistance));
    M.BeginMouseDrag(S, From, {}, {}, false, View);
    // The screen and world points stay at the start; the movement is carried by the displacement
    // alone.
    M.DoMouseDrag(S, From, By, {}, false, View);
    M.EndMouseDrag(S, From, By, {}, false, View);
  }
  FakeOpenGLView View;
};

// Counts the hook's calls.
class CountingTranslateManager : public TTranslateManager {
public:
  int Hooks = 0;

protected:
  // Counts first and then hands on to the base, so the linked points are still updated as in the
  // plain manager.
  void DoPointChanged(TTransformationPoint* APoint) override {
    ++Hooks;
    TTranslateManager::DoPointChanged(APoint);
  }
};

// Direction matters: a line drawn from B to A is not counted.
int CountLinesBetween(const RecordingGraphics& R, const TMVector& A, const TMVector& B) {
  return static_cast<int>(std::count_if(R.Items.begin(), R.Items.end(), [&](const RecordingGraphics::Item& I) {
    return I.What == RecordingGraphics::kLine && NearVector(I.Points[0], A) && NearVector(I.Points[1], B);
  }));
}

TEST_F(TranslateManagerTest, NewManagerHasOnlyTheDestinationToPickAtTheOrigin) {
  TTranslateManager M;
  // With no translation both handles lie on one spot, so just the destination is offered for
  // picking. GetPoint still reaches the origin at index 1, beyond Count.
  EXPECT_EQ(M.Count(), 1);
  EXPECT_EQ(M.GetPoint(0), &M.Destination());
  EXPECT_EQ(M.GetPoint(1), &M.Origin());
  EXPECT_EQ(M.GetPoint(2), nullptr);
  EXPECT_TRUE(NearVector(M.Destination().Position(), {0, 0, 0}));
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 0}));
  EXPECT_EQ(M.Color(), clYellow);
  EXPECT_FALSE(M.AntiAlias());
}

TEST_F(TranslateManagerTest, DraggingTheSingleHandleSetsTheTranslationAndAddsTheOriginHandle) {
  TTranslateManager M;
  Drag(M, {0, 0, 0}, {3, 4, 0});
  EXPECT_TRUE(NearVector(M.Translation().Position(), {3, 4, 0}));
  EXPECT_TRUE(NearVector(M.Destination().Position(), {3, 4, 0}));
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 0}));
  EXPECT_EQ(M.Count(), 2);
  // Remains where the handle was grabbed, not where the drag ended.
  EXPECT_TRUE(NearVector(M.InitialEditPoint(), {0, 0, 0}));
  const TMMatrix T = M.Transformation();
  // Elements 3, 7 and 11 hold the X, Y and Z translation, the last column of a matrix stored by
  // rows.
  EXPECT_DOUBLE_EQ(T[3], 3);
  EXPECT_DOUBLE_EQ(T[7], 4);
  EXPECT_DOUBLE_EQ(T[11], 0);
}

TEST_F(TranslateManagerTest, RepeatedDragMovesAreMeasuredFromTheHeldPosition) {
  TTranslateManager M;
  const TPoint S = At(0, 0);
  ASSERT_TRUE(M.SelectPoint(S.X, S.Y, View, ManipulatorPickDistance));
  M.BeginMouseDrag(S, {}, {}, {}, false, View);
  M.DoMouseDrag(S, {}, {1, 0, 0}, {}, false, View);
  // Each displacement is a total since the start of the drag, so 1 followed by 2 gives 2 and not
  // 3.
  M.DoMouseDrag(S, {}, {2, 0, 0}, {}, false, View);
  EXPECT_TRUE(NearVector(M.Translation().Position(), {2, 0, 0}));
}

TEST_F(TranslateManagerTest, CountBecomesTwoOnceACoordinateReachesTheTolerance) {
  TTranslateManager M;
  // The bound is inclusive: 0.99e-4 still counts as no translation, while exactly 1e-4 brings in
  // the second handle. SetX is used because it also stores values this small.
  M.Translation().SetX(0.99e-4);
  EXPECT_EQ(M.Count(), 1);
  M.Translation().SetX(1e-4);
  EXPECT_EQ(M.Count(), 2);
}

TEST_F(TranslateManagerTest, OriginKeepsTheDestinationAndTranslationMovesTheDestination) {
  TTranslateManager M;
  M.Destination().SetPosition({5, 0, 0});
  EXPECT_TRUE(NearVector(M.Translation().Position(), {5, 0, 0}));
  // The destination stays put, so the translation gives way: 5 - 1 = 4 in X and 0 - 1 = -1 in Y.
  M.Origin().SetPosition({1, 1, 0});
  EXPECT_TRUE(NearVector(M.Destination().Position(), {5, 0, 0}));
  EXPECT_TRUE(NearVector(M.Translation().Position(), {4, -1, 0}));
  // Here the destination gives way: (1, 1, 0) + (0, 0, 2).
  M.Translation().SetPosition({0, 0, 2});
  EXPECT_TRUE(NearVector(M.Destination().Position(), {1, 1, 2}));
  EXPECT_TRUE(NearVector(M.Origin().Position(), {1, 1, 0}));
}

TEST_F(TranslateManagerTest, PositionChangeBelowTheToleranceCallsNoHook) {
  CountingTranslateManager M;
  // Every coordinate differs by less than 1e-4, so the whole change is dropped. The zero tolerance
  // below proves that not even a part of it was stored.
  M.Destination().SetPosition({0.5e-4, -0.5e-4, 0.9e-4});
  EXPECT_EQ(M.Hooks, 0);
  EXPECT_TRUE(NearVector(M.Destination().Position(), {0, 0, 0}, 0));
  M.Destination().SetPosition({1e-4, 0, 0});
  // One call for one change: the translation that follows the destination does not call the hook
  // itself.
  EXPECT_EQ(M.Hooks, 1);
  // The exact setters react to any difference at all.
  M.Destination().SetY(1e-9);
  EXPECT_EQ(M.Hooks, 2);
  // Setting the value already held is no change, so the count stays.
  M.Destination().SetY(1e-9);
  EXPECT_EQ(M.Hooks, 2);
}

TEST_F(TranslateManagerTest, AssignCopiesWithoutNotification) {
  CountingTranslateManager M;
  TTransformationPoint P;
  P.SetPosition({7, 0, 0});
  // The origin is copied without adjusting the others. Origin().SetPosition would have kept the
  // destination and made the translation -7 in X.
  M.SetOrigin(P);
  EXPECT_EQ(M.Hooks, 0);
  EXPECT_TRUE(NearVector(M.Origin().Position(), {7, 0, 0}));
  EXPECT_TRUE(NearVector(M.Translation().Position(), {0, 0, 0}));
}

TEST_F(TranslateManagerTest, TwoHandlesWithinTenPixelsAreGrabbedTogether) {
  TTranslateManager M;
  M.Translation().SetPosition({0.3, 0, 0}); // 3 pixels apart
  ASSERT_EQ(M.Count(), 2);
  // This is 1 pixel from the origin and 2 from the destination, so both are in reach.
  const TPoint S = At(0.1, 0);
  ASSERT_TRUE(M.SelectPoint(S.X, S.Y, View, ManipulatorPickDistance));
  EXPECT_TRUE(M.Destination().Selected());
  EXPECT_TRUE(M.Origin().Selected());
  // The last hit in index order: the origin.
  EXPECT_TRUE(NearVector(M.InitialEditPoint(), {0, 0, 0}));
  M.BeginMouseDrag(S, {}, {}, {}, false, View);
  M.DoMouseDrag(S, {}, {0, 5, 0}, {}, false, View);
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 5, 0}));
  // With both handles held, each moves by the displacement once: Y is 5 and not 10, and the
  // translation between them is unchanged.
  EXPECT_TRUE(NearVector(M.Destination().Position(), {0.3, 5, 0}));
  EXPECT_TRUE(NearVector(M.Translation().Position(), {0.3, 0, 0}));
}

TEST_F(TranslateManagerTest, HitNeedsToBeStrictlyWithinTheDistance) {
  TTranslateManager M;
  const TPoint S = At(0, 0);
  // Exactly 10 pixels away is a miss, 9 is a hit.
  EXPECT_FALSE(M.SelectPoint(S.X + 10, S.Y, View, ManipulatorPickDistance));
  EXPECT_FALSE(M.Destination().Selected());
  EXPECT_TRUE(M.SelectPoint(S.X + 9, S.Y, View, ManipulatorPickDistance));
}

TEST_F(TranslateManagerTest, StaircaseDrawsOnlyLegsLongerThanTheTolerance) {
  struct Case {
    TMVector Translation;
    int Legs;
  };
  // The last case has an X part of exactly the tolerance, which gives no leg. The comparison is
  // strict here, unlike the one that decides the number of handles.
  for (const Case& C : {Case{{4, 0, 0}, 1}, Case{{4, 2, 0}, 2}, Case{{4, 2, -1}, 3}, Case{{0, 0, 3}, 1},
                        Case{{1e-4, 2, 0}, 1}}) {
    TTranslateManager M;
    // The origin has to be set before the translation, because moving it later would keep the
    // destination and alter the translation under test.
    M.Origin().SetPosition({1, 1, 1});
    M.Translation().SetPosition(C.Translation);
    // The view is shared by all cases, so lines from the previous one must go before counting.
    View.Recorded.Items.clear();
    M.Draw(View);
    const TMVector O{1, 1, 1};
    const TMVector D = M.Destination().Position();
    // The path runs along X, then Y, then Z. For (4, 2, -1) it goes from (1, 1, 1) through (5, 1,
    // 1) and (5, 3, 1) to (5, 3, 0).
    const TMVector S1{D.X, O.Y, O.Z}, S2{D.X, D.Y, O.Z};
    const int Drawn = CountLinesBetween(View.Recorded, O, S1) + CountLinesBetween(View.Recorded, S1, S2) +
                      CountLinesBetween(View.Recorded, S2, D);
    EXPECT_EQ(Drawn, C.Legs) << C.Translation.X << " " << C.Translation.Y << " " << C.Translation.Z;
    // No zero-length leg either.
    EXPECT_EQ(CountLinesBetween(View.Recorded, O, O), 0);
  }
}

TEST_F(TranslateManagerTest, DrawingSetsItsStateThroughTheViewAndRestoresIt) {
  TTranslateManager M;
  M.SetColor(0x123456);
  M.SetAntiAlias(true);
  M.Translation().SetPosition({2, 0, 0});
  M.Draw(View);
  // The whole list is compared, so the order counts too: each setting is taken back before the
  // switch to pixel space, and that is left again at the end.
  const std::vector<std::string> Expected{"LineWidth 2", "Smooth on", "Push", "Mult", "Pop",
                                          "Smooth off", "LineWidth 1", "PixelSpace", "WorldSpace"};
  EXPECT_EQ(View.DrawState, Expected);
  // The arrows are drawn about the destination.
  ASSERT_EQ(View.MultipliedMatrices.size(), 1u);
  EXPECT_DOUBLE_EQ(View.MultipliedMatrices[0][3], 2);
  EXPECT_EQ(View.Recorded.ColorHistory.front(), 0x123456);
  EXPECT_EQ(View.Recorded.GetLineColor(), clWhite);
  // Edit handles at both ends.
  EXPECT_EQ(View.Recorded.Count(RecordingGraphics::kHandle), 2);

  // Cleared so that the list holds the next call alone. It multiplies the matrix without a push or
  // pop, so saving and restoring is up to the caller.
  View.DrawState.clear();
  M.ApplyTransformationToOpenGL(View);
  ASSERT_EQ(View.DrawState, std::vector<std::string>{"Mult"});
  EXPECT_DOUBLE_EQ(View.MultipliedMatrices.back()[3], 2);
}

TEST_F(TranslateManagerTest, UndrawDrawsTheSamePictureInTheBackgroundColour) {
  TTranslateManager M;
  M.Translation().SetPosition({2, 1, 0});
  View.SetBackColor(0x0A0B0C);
  M.Draw(View);
  // A copy, because the recorded list is emptied before the second drawing.
  const std::vector<RecordingGraphics::Item> Drawn = View.Recorded.Items;
  View.Recorded.Items.clear();
  M.Undraw(View);
  const std::vector<RecordingGraphics::Item>& Erased = View.Recorded.Items;
  // Has to hold before the loop, which uses one index for both lists.
  ASSERT_EQ(Erased.size(), Drawn.size());
  for (size_t i = 0; i < Drawn.size(); ++i) {
    EXPECT_EQ(Erased[i].What, Drawn[i].What);
    ASSERT_EQ(Erased[i].Points.size(), Drawn[i].Points.size());
    for (size_t k = 0; k < Drawn[i].Points.size(); ++k) EXPECT_TRUE(NearVector(Erased[i].Points[k], Drawn[i].Points[k]));
    EXPECT_EQ(Erased[i].Color, 0x0A0B0C);
  }
  // The line colour is left at the background colour, not set back to white as after Draw.
  EXPECT_EQ(View.Recorded.GetLineColor(), 0x0A0B0C);
}

TEST_F(TranslateManagerTest, ArrowsAndSquaresAreSizedInPixels) {
  TTranslateManager M;
  M.Draw(View);
  // The world length of three pixels at the destination. At 10 pixels to the unit that is 0.3,
  // which makes the shaft of 40 u 12 units or 120 pixels long.
  const double u = 3 * View.Camera().ScaleAt({0, 0, 0});
  // The X arrow's shaft and the YZ square (drawn about the destination's own frame).
  EXPECT_EQ(CountLinesBetween(View.Recorded, {0, 0, 0}, {40 * u, 0, 0}), 1);
  const auto Strip = std::find_if(View.Recorded.Items.begin(), View.Recorded.Items.end(),
                                  [](const RecordingGraphics::Item& I) { return I.What == RecordingGraphics::kStrip && I.Points.size() == 3; });
  // Stops the test before the iterator is dereferenced when no such strip was drawn.
  ASSERT_NE(Strip, View.Recorded.Items.end());
  // Three points suffice for the square: they draw its two outer sides, from the Y axis to the Z
  // axis, and the axes bound the rest.
  EXPECT_TRUE(NearVector(Strip->Points[0], {0, 10 * u, 0}));
  EXPECT_TRUE(NearVector(Strip->Points[1], {0, 10 * u, 10 * u}));
  EXPECT_TRUE(NearVector(Strip->Points[2], {0, 0, 10 * u}));
}

} // namespace
} // namespace hulvane
