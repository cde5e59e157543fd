/*
 * Pins down what drawing code and editors may expect of the graphics and editor interfaces.
 * Drawing goes to a RecordingGraphics, which keeps each accepted call as an item to inspect. A
 * line strip is opened by LineStart, extended by LineNext and closed by LineFinish, and other
 * drawing calls raise an error while it is open. The editor tests cover the default answers of
 * TEditorInterface and overrides reached through its base interface.
 */
#include <gtest/gtest.h>

#include "support/RecordingGraphics.h"
#include "view3d/contracts/EditorInterface.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

// Turns a raised message into a value that can be compared. Only Exception is caught, so another
// type escapes to the test framework and fails the test there.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

TEST(GraphicsContract, StripStateErrorsAreThoseOfTheView) {
  RecordingGraphics G;
  // This strip stays open through the five refused calls that follow.
  G.LineStart(0, 0, 0);
  EXPECT_EQ(ErrorOf([&] { G.LineStart(1, 1, 1); }), "OpenGLView.LineStart - Line already started");
  EXPECT_EQ(ErrorOf([&] { G.Line(0, 0, 1, 1); }),
            "OpenGLView.Line - Already Drawing Line (LineStart, LineNext, LineEnd)");
  EXPECT_EQ(ErrorOf([&] { G.Vector(TMVector{}, TMVector{1, 0, 0}, 1, true); }),
            "OpenGLView.Vector - Already Drawing Line (LineStart, LineNext, LineEnd)");
  EXPECT_EQ(ErrorOf([&] { G.EditHandle(0, 0, 0, eiCross); }),
            "OpenGLView.EditHandle - Already Drawing Line (LineStart, LineNext, LineEnd)");
  TRPoints Points(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  EXPECT_EQ(ErrorOf([&] { G.Polyline(Points); }),
            "OpenGLView.Polyline - Already Drawing Line (LineStart, LineNext, LineEnd)");
  // The refused calls must leave the strip usable: this adds its second point, and LineFinish can
  // still close it.
  G.LineNext(1, 0, 0);
  G.LineFinish();
  EXPECT_EQ(ErrorOf([&] { G.LineNext(2, 0, 0); }),
            "OpenGLView.LineNext - LineStart must be called to begin a line");
  EXPECT_EQ(ErrorOf([&] { G.LineFinish(); }),
            "OpenGLView.LineFinish - LineStart must be called to begin a line");
  // The failed calls drew nothing: one strip of two points.
  ASSERT_EQ(G.Items.size(), 1u);
  EXPECT_EQ(G.Items[0].What, RecordingGraphics::kStrip);
  // Neither (1, 1, 1) from the refused LineStart nor (2, 0, 0) from the late LineNext got in.
  EXPECT_EQ(G.Items[0].Points.size(), 2u);
}

TEST(GraphicsContract, RecordsColoursLinesHandlesAndPolylines) {
  RecordingGraphics G;
  G.SetLineColor(0x0000FF);
  G.Line(TMVector{0, 0, 0}, TMVector{1, 2, 3});
  G.EditHandle(1, 2, 3, eiCross);
  TRPoints Points(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  G.Polyline(Points);
  Points.SetDrawColor(0x00FF00); // a coloured list draws in its own colour
  G.Polyline(Points);
  // Set after the last drawing call, so it shows up in the history but in no item.
  G.SetLineColor(0xFF0000);
  ASSERT_EQ(G.Items.size(), 4u);
  EXPECT_EQ(G.Items[0].Color, 0x0000FF);
  EXPECT_EQ(G.Items[1].Icon, eiCross);
  // A list without a colour of its own takes the current line colour.
  EXPECT_EQ(G.Items[2].Color, 0x0000FF);
  EXPECT_EQ(G.Items[3].Color, 0x00FF00);
  // Drawing the coloured list adds nothing here, so a list's own colour does not replace the
  // current one.
  EXPECT_EQ(G.ColorHistory, (std::vector<TColor>{0x0000FF, 0xFF0000}));
  EXPECT_EQ(G.GetLineColor(), 0xFF0000);
}

// An icon inserted before eiSnapVertex would move it to 10 and fail here.
TEST(GraphicsContract, EditHandleIconsKeepTheirOrdinals) {
  // Ordinals are stored; the first, a middle and the last value pin the order.
  EXPECT_EQ(eiCircle, 0);
  EXPECT_EQ(eiSnapVertex, 9);
  EXPECT_EQ(eiNone, 11);
  EXPECT_EQ(eiSmallCross, 16);
  EXPECT_EQ(psSolid, 0);
  EXPECT_EQ(im3DMouse, 14);
}

// A body with a known box that draws its own diagonal and counts its renders.
class Box : public IRender {
public:
  int Renders = 0;
  TMaxMin Size() override { return MakeMaxMin(0, 0, 0, 1, 2, 3); }
  void Render(IGraphics& View) override {
    ++Renders;
    View.Line(0, 0, 0, 1, 2, 3);
  }
};

TEST(GraphicsContract, DrawOfARenderBodyMeasuresAndRendersIt) {
  RecordingGraphics G;
  Box B;
  G.Draw(B);
  EXPECT_EQ(B.Renders, 1);
  // The body itself is recorded first, with the corners of its Size as points, the second being
  // the maximum (1, 2, 3). The line drawn by Render makes the other item.
  ASSERT_EQ(G.Items.size(), 2u);
  EXPECT_EQ(G.Items[0].What, RecordingGraphics::kRender);
  EXPECT_EQ(G.Items[0].Points[1].Z, 3);
}

TEST(EditorInterface, DefaultEditorAnswersTheDefaults) {
  TEditorInterface E;
  RecordingGraphics G;
  EXPECT_TRUE(E.EditOptions().Empty());
  EXPECT_TRUE(E.DisposeEditor(nullptr));
  EXPECT_TRUE(E.EnablePopupMenu());
  // The action, the world point and the key below are passed by reference. The default editor
  // leaves them alone, so the caller's starting values stand as the answer.
  TSelectAction Action = saDoNothing;
  E.SelectPoint(G, 1, 2, {ssShift}, Action);
  EXPECT_EQ(Action, saDoNothing);
  E.SelectRect(G, TRect{0, 0, 5, 5}, {}, Action);
  EXPECT_EQ(Action, saDoNothing);
  TMVector World{1, 2, 3};
  E.MouseLocation(G, TPoint{4, 5}, World);
  EXPECT_EQ(World.X, 1);
  uint16_t Key = 65;
  E.KeyDown(Key, {});
  EXPECT_EQ(Key, 65);
  E.MouseDown(G, mbLeft, {}, 0, 0);
  E.Draw(G);
  EXPECT_TRUE(G.Items.empty());
}

TEST(EditorInterface, AnOverridingEditorIsReachedThroughTheInterface) {
  struct Selector : TEditorInterface {
    TInterfaceOptions EditOptions() override { return {ioSelect, ioCaptureMouse}; }
    void SelectPoint(IGraphics&, int, int, TShiftState, TSelectAction& Action) override {
      Action = saMouseDrag;
    }
  } S;
  // Calling through the base interface shows that the overrides are reached by virtual dispatch.
  IEditorInterface& I = S;
  RecordingGraphics G;
  TSelectAction Action = saDoNothing;
  I.SelectPoint(G, 0, 0, {}, Action);
  EXPECT_EQ(Action, saMouseDrag);
  const TInterfaceOptions O = I.EditOptions();
  EXPECT_TRUE(O.Contains(ioSelect));
  EXPECT_FALSE(O.Contains(ioMouseDrag));
  // Stored as one byte, element n being bit 2^n.
  EXPECT_EQ(O.Bits, 1 + 4);
}

TEST(ViewTypes, MouseTransformationKeepsTheArgumentOrder) {
  // Seven different values make swapped arguments visible.
  const T3DMouseTransformation T(1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(T.Tx, 1);
  EXPECT_EQ(T.Tz, 3);
  EXPECT_EQ(T.Rx, 4);
  EXPECT_EQ(T.Angle, 7);
}

} // namespace
} // namespace hulvane
