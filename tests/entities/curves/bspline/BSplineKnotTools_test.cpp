/*
 * Checks the knot tools on three levels: grouping and drawing equal knots, the rules behind the
 * dialogs, and the mouse operations on a document. The dialog models work without a window:
 * LoadInfo fills them from a curve or surface, a pick or typed text sets the state, and Accept
 * checks the input and leaves the result in public fields. The operations install themselves as
 * the editor of the view and are driven with mouse moves and presses at world positions converted
 * to pixels.
 */
#include "entities/curves/KnotTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/curves/BSplineKnotOperations.h"
#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoBSpline.h"
#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The cubic curve of 7 points with the knots 0 0 0 0 1 2 2 3 3 3 3, along X.
std::unique_ptr<TBSpline> MakeRepeatedKnotCurve() {
  auto C = std::make_unique<TBSpline>(4);
  for (int I = 0; I < 7; ++I) C->Add(I, (I % 2) * 0.5, 0);
  C->SetKnotType(ktNonUniform);
  // The vector has to hold points plus order knots, here 7 + 4 = 11, so the points are added
  // first.
  C->SetKnots({0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3});
  return C;
}

std::vector<std::string> KnotLabelsOf(const RecordingGraphics& View) {
  std::vector<std::string> Labels;
  for (const auto& Item : View.Items)
    if (Item.What == RecordingGraphics::kText) Labels.push_back(Item.Text);
  return Labels;
}

TEST(KnotRuns, GroupEqualKnotsWithTheirIndices) {
  const std::vector<double> K{0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3};
  // The knots come through a function and a count, so a run can be built from any source. The two
  // knots of value 2 lie at indexes 5 and 6, and First and Last are both inclusive.
  const std::vector<TKnotRun> Runs = KnotRuns([&K](int I) { return K[I]; }, static_cast<int>(K.size()));
  ASSERT_EQ(Runs.size(), 4u);
  EXPECT_EQ(Runs[2].Value, 2);
  EXPECT_EQ(Runs[2].Multiplicity, 2);
  EXPECT_EQ(Runs[2].First, 5);
  EXPECT_EQ(Runs[2].Last, 6);
  // The multiplicity is written only when it is above 1.
  EXPECT_EQ(KnotRunLabel(2, 2), "2(x2)");
  EXPECT_EQ(KnotRunLabel(0.125, 1, "V="), "V=0.125");
  EXPECT_TRUE(KnotRuns([](int) { return 0.0; }, 0).empty());
}

class CurveKnotView : public ::testing::Test, public OperationDocument {};

TEST_F(CurveKnotView, RepeatedKnotsAreHeavierDotsWithTheirMultiplicity) {
  auto C = MakeRepeatedKnotCurve();
  DrawCurveKnots(*C, View);
  EXPECT_EQ(KnotLabelsOf(View.Recorded), (std::vector<std::string>{"0(x4)", "1", "2(x2)", "3(x4)"}));
  EXPECT_EQ(View.Recorded.Count(RecordingGraphics::kHandle), 4);
  for (const auto& Item : View.Recorded.Items) {
    if (Item.What == RecordingGraphics::kHandle) {
      EXPECT_EQ(Item.Icon, eiDot);
    }
  }
  // The line width of each dot is the multiplicity of its knot, set before the dot and put back to
  // 1 after it: 4, 1, 2 and 4 for the four runs.
  EXPECT_EQ(View.DrawState, (std::vector<std::string>{"LineWidth 4", "LineWidth 1", "LineWidth 1", "LineWidth 1",
                                                      "LineWidth 2", "LineWidth 1", "LineWidth 4", "LineWidth 1"}));
}

TEST_F(CurveKnotView, APeriodicVectorShowsEveryKnotOnce) {
  TBSpline C(4);
  for (int I = 0; I < 4; ++I) C.Add(I, I % 2, 0);
  C.SetKnotType(ktPeriodic);
  DrawCurveKnots(C, View);
  const std::vector<std::string> Labels = KnotLabelsOf(View.Recorded);
  // Four points of order 4 have 8 knots. In a periodic vector no value repeats, so no label has a
  // multiplicity.
  EXPECT_EQ(Labels, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
}

// --- the dialog rules

TEST(KnotValueModel, ListsTheInnerKnotRunsAndTakesThePickedValueExactly) {
  auto C = MakeRepeatedKnotCurve();
  TKnotValueModel Model;
  Model.LoadInfo(*C, 0);
  EXPECT_EQ(Model.Caption(), "Insert Knot Value");
  EXPECT_EQ(Model.Directions(), std::vector<std::string>{"T"});
  EXPECT_FALSE(Model.DirectionEnabled());
  ASSERT_EQ(Model.Items().size(), 2u);
  // The labels count knots from 1 and leave out the runs at both ends: index 4 shows as [5],
  // indexes 5 and 6 as [6 - 7].
  EXPECT_EQ(Model.Items()[0].Label, "[5] 1");
  EXPECT_EQ(Model.Items()[1].Label, "[6 - 7] 2");
  Model.Select(1);
  EXPECT_FALSE(Model.FChanged);
  // Picking does not set FChanged, so the text is not parsed and the knot is taken from the run
  // itself, free of rounding. An empty answer means accepted.
  EXPECT_EQ(Model.Accept(0, "whatever the box shows"), "");
  EXPECT_EQ(Model.FKnot, 2.0);
  // A single Bezier segment has no inner knots.
  TBSpline Bezier(4);
  for (int I = 0; I < 4; ++I) Bezier.Add(I, 0, 0);
  Model.LoadInfo(Bezier, 1);
  EXPECT_EQ(Model.Caption(), "Subdivide at Parameter");
  EXPECT_TRUE(Model.Items().empty());
}

TEST(KnotValueModel, TypedValuesAreReadAndRangeChecked) {
  auto C = MakeRepeatedKnotCurve();
  TKnotValueModel Model;
  Model.LoadInfo(*C, 0);
  // Marks the value as typed, so that Accept reads the text instead of the picked item.
  Model.TextChanged();
  EXPECT_EQ(Model.Accept(0, "1,5"), "");
  EXPECT_DOUBLE_EQ(Model.FKnot, 1.5);
  // A number outside the range comes back as a message, while text that is no number throws, as
  // below.
  EXPECT_EQ(Model.Accept(0, "7"), "Knot value is out side the range of the knot vector [0.000, 3.000]");
  // Both ends are allowed.
  EXPECT_EQ(Model.Accept(0, "3"), "");
  try {
    Model.Accept(0, "abc");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Unable to convert text to number");
  }
  int Removed = 0;
  // Removed counts the characters of "[6 - 7]", which is 7. The blank after the bracket stays in
  // the result.
  EXPECT_EQ(TKnotValueModel::StripIndex("[6 - 7] 2", Removed), " 2");
  EXPECT_EQ(Removed, 7);
  EXPECT_EQ(TKnotValueModel::StripIndex("2.5", Removed), "2.5");
  EXPECT_EQ(Removed, 0);
}

TEST(KnotValueModel, SurfaceDirectionsListTheirOwnKnots) {
  TBSplineSurface S(6, 4);
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 4; ++J) S.GetPoint(I, J)->Assign(TMVector{double(I), double(J), 0});
  TKnotValueModel Model;
  Model.LoadInfo(S, ttV, 1);
  EXPECT_EQ(Model.DirectionIndex(), 1);
  EXPECT_TRUE(Model.Items().empty()); // four points of order 4 in V
  Model.ListKnots(ttU);
  // Six points of order 4 in U have the knots 0 0 0 0 1 2 3 3 3 3, so 1 and 2 are the inner ones.
  ASSERT_EQ(Model.Items().size(), 2u);
  EXPECT_EQ(Model.Items()[0].Label, "[5] 1");
  Model.TextChanged();
  EXPECT_EQ(Model.Accept(0, "4"), "Knot value is out side the range of the knot vector [0.000, 3.000]");
  // The first argument decides which direction's range applies and is stored as the result,
  // although the list still shows U.
  EXPECT_EQ(Model.Accept(1, "0.5"), "");
  EXPECT_EQ(Model.FDirection, ttV);
}

TEST(KnotParameterisationModel, NeedsARisingRange) {
  auto C = MakeRepeatedKnotCurve();
  TKnotParameterisationModel Model;
  Model.LoadInfo(*C);
  EXPECT_EQ(Model.MinText(ttT), "0");
  EXPECT_EQ(Model.MaxText(ttT), "3");
  int Failed = 0;
  try {
    // Equal bounds are refused too, as they would leave a range of zero length.
    Model.Accept(0, "2", "2", Failed);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Maximum parameter must be greater than minimum parameter");
  }
  EXPECT_THROW(Model.Accept(0, "0", "x", Failed), Exception);
  // Names the field that could not be read, here the second one, the maximum.
  EXPECT_EQ(Failed, 2);
  Model.Accept(0, "1,5", "4", Failed);
  EXPECT_DOUBLE_EQ(Model.FMinT, 1.5);
  EXPECT_DOUBLE_EQ(Model.FMaxT, 4);
}

TEST(KnotRaiseDegreeModel, OffersTheHigherOrdersUpToTen) {
  auto C = MakeRepeatedKnotCurve();
  TKnotRaiseDegreeModel Model;
  Model.LoadInfo(*C);
  EXPECT_EQ(Model.Orders(ttT), (std::vector<int>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Model.Label3(), "Current Order: 4");
  // The second argument is a position in the list of orders, so 2 picks the third entry, 7.
  Model.Accept(0, 2);
  EXPECT_EQ(Model.FOrder, 7);
  TBSpline Ten(10);
  for (int I = 0; I < 10; ++I) Ten.Add(I, 0, 0);
  Model.LoadInfo(Ten);
  EXPECT_TRUE(Model.Orders(ttT).empty());
  // Nothing to pick: OK gives the current order back.
  Model.Accept(0, -1);
  EXPECT_EQ(Model.FOrder, 10);
}

// --- the interactive operations

class CurveKnotOperations : public ::testing::Test, public OperationDocument {
protected:
  CurveKnotOperations() { RegisterCurveEntityClasses(); }
  void TearDown() override {
    // The view must drop the editor before the document frees it, or it would keep a pointer to a
    // deleted object.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  TGeoBSpline* AddCurve() {
    auto B = std::make_unique<TGeoBSpline>();
    for (int I = 0; I < 7; ++I) B->BSpline().Add(I, 0, 0);
    return static_cast<TGeoBSpline*>(Doc.Add(std::move(B)));
  }
  // Moves before pressing, as a real mouse does, so that the operation has seen the position when
  // the press arrives.
  void Click(TGeoDraggableCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
};

TEST_F(CurveKnotOperations, SplitMakesTwoCurvesMeetingAtThePick) {
  TGeoBSpline* B = AddCurve();
  B->BreakInteractively();
  auto* Split = dynamic_cast<TGeoBSplineCurveSplit*>(View.EditorInterface());
  ASSERT_NE(Split, nullptr);
  // The pick is 0.3 off the curve in Y. The split lands on the curve at X = 2.5, within two pixels
  // because mouse positions are whole pixels.
  Click(Split, 2.5, 0.3);
  ASSERT_EQ(Doc.Count(), 2);
  auto* First = dynamic_cast<TGeoBSpline*>(Doc.GetObject(0));
  auto* Second = dynamic_cast<TGeoBSpline*>(Doc.GetObject(1));
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_NEAR(First->BSpline().GetPoint(First->BSpline().Count() - 1)->X, 2.5, 2 * Pixel());
  EXPECT_NEAR(Second->BSpline().GetPoint(0)->X, 2.5, 2 * Pixel());
  EXPECT_EQ(View.EditorInterface(), nullptr);
}

TEST_F(CurveKnotOperations, KnotInsertionInTheKnotsModeReturnsToIt) {
  TGeoBSpline* B = AddCurve();
  B->ToggleKnotEdit();
  ASSERT_EQ(B->EditMode(), emKnots);
  const int Before = static_cast<int>(B->BSpline().Count());
  B->InsertKnotInteractively();
  auto* Insert = dynamic_cast<TGeoBSplineCurveSubdivide*>(View.EditorInterface());
  ASSERT_NE(Insert, nullptr);
  EXPECT_EQ(Insert->StartMode(), emKnots);
  EXPECT_EQ(B->EditMode(), emKnots);
  // The preview follows the mouse with one more control point.
  const TPoint P = At(3.3, 0.2);
  Insert->MouseMove(View, {}, P.X, P.Y);
  EXPECT_EQ(Insert->Preview().Count(), Before + 1);
  // The seven points are evenly spaced, so X = 3 is reached at the middle of the range, 2. A pick
  // at 3.3 therefore lies in the upper half.
  EXPECT_GT(Insert->T(), 2);
  EXPECT_LT(Insert->T(), 4);
  Insert->MouseDown(View, mbLeft, {}, P.X, P.Y);
  // The press brings to the entity the extra point that the preview showed, and the curve stays in
  // knot editing.
  EXPECT_EQ(B->BSpline().Count(), Before + 1);
  EXPECT_TRUE(B->Editing());
  EXPECT_EQ(B->EditMode(), emKnots);
}

} // namespace
