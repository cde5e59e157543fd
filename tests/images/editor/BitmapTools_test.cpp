/*
 * Drives the selection, crop and straighten tools of the picture editor with simulated mouse and
 * key input and checks what they leave behind. A scene puts a generated picture into an editor,
 * starts a tool on it and attaches that tool to a fake viewer, which turns picture coordinates
 * into client positions. Results are read from the tool while it runs and from the editor once the
 * tool has been applied or cancelled. After that the scene's tool pointer must not be followed any
 * more.
 */
#include "images/editor/BitmapTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "images/editor/EditorTestSupport.h"
#include "pointcloud/TempFiles.h"

namespace {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::images::testing;

// A 100 x 50 picture shown by the fake viewer, with tool T active and attached.
template <class T> struct Scene {
  // Members are destroyed in reverse order, so the view detaches the tool while the editor that
  // runs it still exists, and the scope ends last.
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  TFakeView View;
  T* Tool = nullptr;
  explicit Scene(int W = 100, int H = 50) {
    TBitmap B(W, H);
    // A pixel's colour tells where it came from: red is its column and green its row. After a crop
    // that starts at (10, 10) the new top-left pixel must therefore read (10, 10, 7).
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        B.SetPixelColor(X, Y, RGBColor(X % 256, Y % 256, 7));
    Editor.Assign(B);
    Tool = &Editor.StartOperation<T>();
    View.SetEditor(Tool);
  }
  bool ToolGone() const { return Editor.Operation() == nullptr && View.Editor == nullptr; }
};

// --- selection ------------------------------------------------------------------------------

TEST(BitmapSelection, ADraggedRectangleIsTheSameEitherWayAndClippedToThePicture) {
  struct Case {
    const char* Name;
    double X0, Y0, X1, Y1;
    TRect Expected;
  };
  // Right and bottom edges are exclusive, so touched pixels pull the left edge down and push the
  // right edge up to whole numbers: 10.5 to 59.5 becomes 10 to 60. A drag wholly outside the
  // picture is clipped to the empty rectangle.
  const Case Cases[] = {
      {"top left to bottom right", 10, 10, 60, 35, {10, 10, 60, 35}},
      {"bottom right to top left", 60, 35, 10, 10, {10, 10, 60, 35}},
      {"bottom left to top right", 10, 35, 60, 10, {10, 10, 60, 35}},
      {"half pixels take the touched ones", 10.5, 10.5, 59.5, 34.5, {10, 10, 60, 35}},
      {"partly outside on the left and top", -20, -8, 30, 25, {0, 0, 30, 25}},
      {"partly outside on the right and bottom", 80, 40, 130, 70, {80, 40, 100, 50}},
      {"wholly outside", 120, 60, 140, 80, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene<TBitmapSelection> S;
    S.View.Drag(C.X0, C.Y0, C.X1, C.Y1);
    EXPECT_EQ(S.Editor.SelectionRect(), C.Expected);
    EXPECT_EQ(S.Tool->SelectionRect(), C.Expected);
    EXPECT_EQ(S.View.Band, nullptr); // the tool let the rubber band go
  }
}

TEST(BitmapSelection, DraggingShowsTheBandAndThePointerButLeavesTheEditorsSelectionUntilRelease) {
  Scene<TBitmapSelection> S;
  // Leaves a selection behind for the next press to clear; without it the check after that press
  // would prove nothing.
  S.View.Drag(1, 1, 5, 5);
  S.View.Press(10, 10);
  EXPECT_FALSE(S.Editor.HasSelection()); // a press clears the old selection
  S.View.MoveHeld(30.5, 20.5);
  EXPECT_EQ(S.Tool->SelectionRect(), (TRect{10, 10, 31, 21}));
  EXPECT_EQ(S.Tool->MousePosition(), (TPoint{31, 21}));
  EXPECT_FALSE(S.Editor.HasSelection());
  S.View.Release(30.5, 20.5);
  EXPECT_EQ(S.Editor.SelectionRect(), (TRect{10, 10, 31, 21}));
  S.View.Hover(44, 3);
  EXPECT_EQ(S.Tool->MousePosition(), (TPoint{44, 3}));
  // A click without a drag selects nothing; other buttons start nothing.
  S.View.Press(40, 40);
  S.View.Release(40, 40);
  EXPECT_FALSE(S.Editor.HasSelection());
  S.View.Press(10, 10, mbRight);
  EXPECT_EQ(S.View.Band, nullptr);
}

TEST(BitmapSelection, TheSelectionSurvivesAChangeOfToolAndCancelClearsIt) {
  Scene<TBitmapSelection> S;
  S.View.Drag(10, 10, 60, 35);
  S.Editor.StartOperation<TBitmapStraighten>();
  EXPECT_EQ(S.Editor.SelectionRect(), (TRect{10, 10, 60, 35}));
  auto& Again = S.Editor.StartOperation<TBitmapSelection>();
  // The view was not given this tool, so it is called directly. Setting the rectangle again gives
  // the cancel something to clear, whatever starting the tool did to the earlier selection.
  S.Editor.SetSelectionRect({10, 10, 60, 35});
  Again.CancelOperation();
  EXPECT_FALSE(S.Editor.HasSelection());
  EXPECT_EQ(S.Editor.Width(), 100);
  EXPECT_FALSE(S.Editor.CanUndo());
}

TEST(BitmapSelection, ApplyCropsToTheSelectionAndAnEmptyOneChangesNothing) {
  {
    Scene<TBitmapSelection> S;
    // Extents of 10 by 5 over 100 x 50 pixels make a pixel 0.1 units each way. After the crop, 10
    // and 60 across become 1 and 6, and 10 and 35 down become 1 and 3.5.
    S.Editor.SetImageExtents({0, 0, 10, 5});
    S.View.Drag(10, 10, 60, 35);
    S.Tool->ApplyOperation();
    EXPECT_TRUE(S.ToolGone());
    EXPECT_EQ(S.Editor.Width(), 50);
    EXPECT_EQ(S.Editor.Bitmap()->PixelColor(0, 0), RGBColor(10, 10, 7));
    EXPECT_EQ(S.Editor.ImageExtents(), (TBitmapExtents{1, 1, 6, 3.5f}));
    EXPECT_FALSE(S.Editor.HasSelection());
  }
  {
    Scene<TBitmapSelection> S;
    S.Tool->ApplyOperation();
    EXPECT_TRUE(S.ToolGone());
    EXPECT_EQ(S.Editor.Width(), 100);
    EXPECT_FALSE(S.Editor.CanUndo());
  }
}

// --- crop -----------------------------------------------------------------------------------

TEST(BitmapCrop, TypedRectanglesAreSwappedIntoOrderAndClampedToThePicture) {
  struct Case {
    const char* Name;
    TRect Typed;
    TRect Expected;
  };
  const Case Cases[] = {
      {"in order", {10, 10, 60, 35}, {10, 10, 60, 35}},
      {"left greater than right", {80, 10, 60, 35}, {60, 10, 80, 35}},
      {"top greater than bottom", {10, 45, 60, 35}, {10, 35, 60, 45}},
      {"right beyond the width", {10, 10, 160, 35}, {10, 10, 100, 35}},
      {"left below 0", {-15, -4, 60, 35}, {0, 0, 60, 35}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene<TBitmapCrop> S;
    S.Tool->SetRect(C.Typed);
    EXPECT_EQ(S.Tool->Rect(), C.Expected);
    EXPECT_TRUE(S.Tool->HasHandles());
  }
}

TEST(BitmapCrop, TheHandlesSitOnTheCornersAndEdgeMiddles) {
  Scene<TBitmapCrop> S;
  // These edges have odd sums to show how middles are rounded: (10 + 61) / 2 = 35.5 gives 35 and
  // (10 + 35) / 2 = 22.5 gives 22.
  S.Tool->SetRect({10, 10, 61, 35});
  // Handles run clockwise from the top-left corner, with corners at even and edge middles at odd
  // indices. HandleAtPoint answers with the same indices.
  const std::array<TPoint, 8> Expected{TPoint{10, 10}, TPoint{35, 10}, TPoint{61, 10}, TPoint{61, 22},
                                       TPoint{61, 35}, TPoint{35, 35}, TPoint{10, 35}, TPoint{10, 22}};
  EXPECT_EQ(S.Tool->Handles(), Expected);
  // Within the handle size (5 client pixels, 2.5 picture pixels here) of a handle, inside, outside.
  const TPoint Near = TFakeView::At(61 + 1.5, 22 - 1);
  // The right middle handle lies at client (132, 64) and the tested point at (135, 62), so it is 3
  // and 2 client pixels off.
  EXPECT_EQ(S.Tool->HandleAtPoint(S.View, Near.X, Near.Y), 3);
  const TPoint Inside = TFakeView::At(40, 30);
  EXPECT_EQ(S.Tool->HandleAtPoint(S.View, Inside.X, Inside.Y), TBitmapCrop::InteriorHandle);
  const TPoint Outside = TFakeView::At(70, 30);
  EXPECT_EQ(S.Tool->HandleAtPoint(S.View, Outside.X, Outside.Y), -1);
  S.View.Hover(40, 30);
  EXPECT_EQ(S.View.Cursor, vcSizeAll);
  S.View.Hover(10, 10);
  EXPECT_EQ(S.View.Cursor, vcArrow);
  S.View.Hover(90, 45);
  EXPECT_EQ(S.View.Cursor, vcCross);
  TRecordingCanvas C;
  S.Tool->PaintOperation(C.Canvas, {}, {});
  EXPECT_EQ(C.Target.Calls.size(), 2u + 8u);
}

TEST(BitmapCrop, DraggingHandlesAndTheInteriorMovesTheEdgesAndTrimsAtThePicturesEdge) {
  struct Case {
    const char* Name;
    double FromX, FromY, ToX, ToY;
    TRect Expected;
  };
  // A corner moves two edges, an edge middle just one: the right middle dragged from (60, 22) to
  // (70, 40) ignores the vertical part.
  const Case Cases[] = {
      {"top-left corner", 10, 10, 4, 6, {4, 6, 60, 35}},
      {"right middle", 60, 22, 70, 40, {10, 10, 70, 35}},
      {"bottom middle past the bottom", 35, 35, 35, 80, {10, 10, 60, 50}},
      {"left middle past the right edge swaps", 10, 22, 75, 22, {60, 10, 75, 35}},
      {"interior moved", 30, 20, 40, 25, {20, 15, 70, 40}},
      {"interior moved past the right edge is trimmed", 30, 20, 100, 20, {80, 10, 100, 35}},
      // Trimmed on the way (at the half-way move) and moved on at its trimmed size.
      {"interior moved past the top-left corner is trimmed", 30, 20, 0, 0, {0, 0, 25, 15}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene<TBitmapCrop> S;
    S.Tool->SetRect({10, 10, 60, 35});
    // The half-way move that Drag sends decides the last case. The press at (30, 20) is 20 right
    // of and 10 below the rectangle's corner. At (15, 10) the rectangle would be -5, 0, 45, 25 and
    // is trimmed to 0, 0, 45, 25. At (0, 0) that smaller size runs from (-20, -10) to (25, 15), so
    // 0, 0, 25, 15 remains.
    S.View.Drag(C.FromX, C.FromY, C.ToX, C.ToY);
    EXPECT_EQ(S.Tool->Rect(), C.Expected);
  }
}

TEST(BitmapCrop, APressOutsideTheRectangleStartsANewBand) {
  Scene<TBitmapCrop> S;
  S.Tool->SetRect({10, 10, 60, 35});
  S.View.Press(80, 40);
  EXPECT_FALSE(S.Tool->HasHandles());
  EXPECT_EQ(S.Tool->SelectedHandleIndex(), -1);
  ASSERT_NE(S.View.Band, nullptr);
  S.View.MoveHeld(95, 45);
  EXPECT_EQ(S.Tool->Rect(), (TRect{80, 40, 95, 45}));
  S.View.Release(95, 45);
  EXPECT_EQ(S.Tool->Rect(), (TRect{80, 40, 95, 45}));
  EXPECT_TRUE(S.Tool->HasHandles()); // the released band gets its handles
  EXPECT_EQ(S.View.Band, nullptr);
}

TEST(BitmapCrop, EnterAppliesOnlyWithARectangleAndEscapeCancels) {
  {
    Scene<TBitmapCrop> S;
    S.View.Key(KeyEnter);
    EXPECT_EQ(S.Editor.Operation(), S.Tool); // nothing happened
    S.View.Drag(10, 10, 60, 35);
    S.View.Key(KeyEnter);
    EXPECT_TRUE(S.ToolGone());
    EXPECT_EQ(S.Editor.Width(), 50);
    EXPECT_EQ(S.Editor.Height(), 25);
    EXPECT_TRUE(S.Editor.CanUndo());
  }
  {
    Scene<TBitmapCrop> S;
    TRecordingFrame* Frame = new TRecordingFrame;
    // The factory supplies the tool's frame, so it is registered before OperationFrame is called.
    // The lambda refers to a local variable and is therefore replaced right after use, before this
    // block ends.
    RegisterOperationFrameFactory("TZtCropFrame", [&](void*) { return Frame; });
    S.Tool->OperationFrame(nullptr);
    RegisterOperationFrameFactory("TZtCropFrame", nullptr);
    S.View.Drag(10, 10, 60, 35);
    S.View.Key(KeyEscape);
    EXPECT_TRUE(S.ToolGone());
    EXPECT_EQ(Frame->Closes, 1);
    EXPECT_EQ(S.Editor.Width(), 100);
    EXPECT_FALSE(S.Editor.CanUndo());
    // The test owns the frame and deletes it after the tool has gone, because ending the tool
    // still calls the frame's OnClose.
    delete Frame;
  }
  {
    Scene<TBitmapCrop> S;
    S.Tool->ApplyOperation(); // no rectangle: nothing recorded, the tool still ends
    EXPECT_TRUE(S.ToolGone());
    EXPECT_FALSE(S.Editor.CanUndo());
  }
}

// --- straighten -----------------------------------------------------------------------------

TEST(BitmapStraighten, OneLineReadsItsRotationWhicheverWayItWasDrawn) {
  struct Case {
    const char* Name;
    double X0, Y0, X1, Y1;
    const char* Axis;
    const char* Rotation;
  };
  // A line is measured from the axis it lies nearer to, so the drawing direction does not matter.
  // Rising by 10 over 60 is atan(-10 / 60) = -9.5 degrees. From (50, 5) to (45, 45) it is 5 off
  // the vertical over 40, atan(5 / 40) = 7.1, positive because x falls as y grows.
  const Case Cases[] = {
      // 30 down over 52 across: atan(30 / 52) = 29.98 degrees.
      {"30 degrees below the horizontal", 10, 10, 62, 40, "X Axis", "30.0 \u00b0"},
      {"the same drawn right to left", 62, 40, 10, 10, "X Axis", "30.0 \u00b0"},
      {"rising to the right", 10, 40, 70, 30, "X Axis", "-9.5 \u00b0"},
      {"nearly vertical, leaning right downwards", 50, 5, 45, 45, "Y Axis", "7.1 \u00b0"},
      {"the same drawn upwards", 45, 45, 50, 5, "Y Axis", "7.1 \u00b0"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene<TBitmapStraighten> S;
    S.View.Drag(C.X0, C.Y0, C.X1, C.Y1);
    ASSERT_EQ(S.Tool->PointCount(), 2);
    const TStraightenReading R = ReadStraighten(*S.Tool);
    EXPECT_EQ(R.Axis[0], C.Axis);
    // With one line the second slot stays empty and there is no shear, yet the rotation alone is
    // enough to apply.
    EXPECT_EQ(R.Axis[1], "Undefined");
    EXPECT_EQ(R.Rotation, C.Rotation);
    EXPECT_EQ(R.Shear, "n/a");
    EXPECT_EQ(R.Start[1], "-");
    EXPECT_TRUE(R.CanApply);
  }
}

TEST(BitmapStraighten, TwoLinesReadRotationAndShearOrInvalidWhenOfOneOrientation) {
  struct Case {
    const char* Name;
    std::array<double, 8> Lines;
    std::array<const char*, 2> Axis;
    const char* Rotation;
    const char* Shear;
    bool CanApply;
  };
  const Case Cases[] = {
      {"square axes", {10, 10, 90, 10, 20, 5, 20, 45}, {"X Axis", "Y Axis"}, "0.0 \u00b0", "0.0 \u00b0", true},
      {"vertical first", {20, 5, 20, 45, 10, 10, 90, 10}, {"Y Axis", "X Axis"}, "0.0 \u00b0", "0.0 \u00b0", true},
      {"both nearly horizontal", {10, 10, 90, 14, 10, 30, 90, 25}, {"Invalid", "Invalid"}, "Undefined", "Undefined",
       false},
      // atan(13 / 74) = 9.963 degrees; atan(4 / 46) = 4.970 degrees; the shear is their difference.
      {"x axis down 10 degrees, y axis leaning 5", {10, 10, 84, 23, 30, 2, 26, 48}, {"X Axis", "Y Axis"},
       "10.0 \u00b0", "5.0 \u00b0", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene<TBitmapStraighten> S;
    S.View.Drag(C.Lines[0], C.Lines[1], C.Lines[2], C.Lines[3]);
    // The second line begins away from the end points of the first, because a press near one would
    // take its handle and move it instead of adding a line.
    S.View.Drag(C.Lines[4], C.Lines[5], C.Lines[6], C.Lines[7]);
    ASSERT_EQ(S.Tool->PointCount(), 4);
    const TStraightenReading R = ReadStraighten(*S.Tool);
    EXPECT_EQ(R.Axis[0], C.Axis[0]);
    EXPECT_EQ(R.Axis[1], C.Axis[1]);
    EXPECT_EQ(R.Rotation, C.Rotation);
    EXPECT_EQ(R.Shear, C.Shear);
    EXPECT_EQ(R.CanApply, C.CanApply);
  }
}

TEST(BitmapStraighten, TheReadingShowsRoundedPointsAndNothingBeforeTheFirstLine) {
  Scene<TBitmapStraighten> S;
  TStraightenReading R = ReadStraighten(*S.Tool);
  EXPECT_EQ(R.Axis[0], "Undefined");
  EXPECT_EQ(R.Rotation, "Undefined");
  EXPECT_EQ(R.Shear, "Undefined");
  EXPECT_EQ(R.Start[0], "-");
  EXPECT_FALSE(R.CanApply);
  S.View.Drag(10.5, 20, 70, 31.5); // halves go to the even neighbour
  R = ReadStraighten(*S.Tool);
  EXPECT_EQ(R.Start[0], "[10, 20]");
  EXPECT_EQ(R.End[0], "[70, 32]");
  // The exact differences are 59.5 and 11.5, which go to the even 60 and 12; subtracting the
  // rounded points gives the same.
  EXPECT_EQ(R.Delta[0], "[60, 12]");
}

TEST(BitmapStraighten, LinesEndAtThePicturesEdgeAndAThirdPressOnEmptyPictureAddsNothing) {
  Scene<TBitmapStraighten> S;
  S.View.Drag(-10, 10, 140, 30); // starts outside, ends clamped to the right edge
  EXPECT_EQ(S.Tool->Point(0).X, -10);
  EXPECT_EQ(S.Tool->Point(1).X, 100);
  EXPECT_EQ(S.Tool->Point(1).Y, 30);
  S.View.Drag(20, 5, 25, 45);
  ASSERT_EQ(S.Tool->PointCount(), 4);
  S.View.Hover(60, 40);
  EXPECT_EQ(S.View.Cursor, vcArrow); // two lines exist: nothing more to draw
  S.View.Drag(60, 40, 80, 45);
  EXPECT_EQ(S.Tool->PointCount(), 4);
  EXPECT_EQ(S.Tool->Point(3).X, 25);
  // An end point is dragged by its handle, keeping its offset from the pointer.
  S.View.Press(25.5, 44.5);
  EXPECT_EQ(S.Tool->SelectedHandleIndex(), 3);
  EXPECT_TRUE(S.Tool->PointSelected(3));
  // The press was 0.5 right of and 0.5 above the point (25, 45). With that offset kept, a move to
  // (30.5, 60) asks for (30, 60.5), and the picture's height holds y at 50.
  S.View.MoveHeld(30.5, 60);
  EXPECT_EQ(S.Tool->Point(3).X, 30);
  EXPECT_EQ(S.Tool->Point(3).Y, 50);
  S.View.Release(30.5, 60);
  EXPECT_EQ(S.Tool->SelectedHandleIndex(), -1);
  EXPECT_EQ(S.Tool->PointCount(), 4);
}

TEST(BitmapStraighten, EnterAndEscapeDoNothingAndApplyTurnsThePicture) {
  Scene<TBitmapStraighten> S(60, 60);
  S.View.Drag(10, 20, 50, 30);
  // Unlike the crop tool, this one ignores both keys, so the tool and its line must still be there
  // afterwards.
  S.View.Key(KeyEnter);
  S.View.Key(KeyEscape);
  EXPECT_EQ(S.Editor.Operation(), S.Tool);
  EXPECT_EQ(S.Tool->PointCount(), 2);
  TRecordingCanvas C;
  S.Tool->PaintOperation(C.Canvas, {}, {});
  ASSERT_EQ(C.Target.Calls.size(), 4u);
  // The end points (10, 20) and (50, 30) become client (30, 60) and (110, 80). The black dots go
  // over the solid white line, so the order of these two calls matters.
  EXPECT_EQ(C.Target.Calls[0], "Line 30,60,110,80 solid white clear");
  EXPECT_EQ(C.Target.Calls[1], "Line 30,60,110,80 dot black clear");
  // The copy is taken before the apply changes the editor's picture. It goes through
  // StraightenBitmap with the same end points, so the tool is compared with that function and not
  // with fixed colours.
  TBitmap Expected = *S.Editor.Bitmap();
  StraightenBitmap(Expected, {10, 20}, {50, 30});
  S.Tool->ApplyOperation();
  EXPECT_TRUE(S.ToolGone());
  ASSERT_TRUE(S.Editor.CanUndo());
  ASSERT_EQ(S.Editor.Width(), Expected.Width());
  for (int Y = 0; Y < Expected.Height(); Y += 5)
    for (int X = 0; X < Expected.Width(); X += 5)
      ASSERT_EQ(S.Editor.Bitmap()->PixelColor(X, Y), Expected.PixelColor(X, Y));
}

} // namespace
