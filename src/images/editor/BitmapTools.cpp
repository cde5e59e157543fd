/*
 * Turns the viewer's mouse input into picture changes through three tools: a selection and a crop,
 * which both work with the viewer's rubber band, and a straightening by one or two drawn lines.
 * Positions arrive in client pixels and the view converts them; the rectangles and points the
 * tools keep are in picture pixels. A press starts a shape or grabs part of one, moves update it,
 * and the picture itself is changed only from DoApply. ReadStraighten works out the texts for the
 * frame from the drawn points alone.
 */
#include "images/editor/BitmapTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane::images {

namespace {

bool NoButtonHeld(TShiftState Shift) {
  return !Shift.Contains(ssLeft) && !Shift.Contains(ssRight) && !Shift.Contains(ssMiddle);
}

TRect Normalised(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

TPoint ScreenOf(const IZtViewInterface& View, double X, double Y) { return View.WorldToScreen(TPointF{X, Y}); }

// The distance is measured on screen, so the reach of a handle does not depend on the zoom; a
// distance of exactly HandleSize already misses.
bool UnderPointer(const IZtViewInterface& View, TPoint AScreen, int X, int Y) {
  return ScreenPointDistance(AScreen, TPoint{X, Y}) < View.HandleSize();
}

// A line drawn like the selection outline: white and solid, then black and dotted over it.
void DrawDottedLine(TZtCanvas& Canvas, TImagePointF A, TImagePointF B) {
  const TZtBrushStyle Brush = Canvas.GetBrushStyle();
  const TZtPenStyle Pen = Canvas.GetPenStyle();
  Canvas.SetBrushStyle(TZtBrushStyle::Clear);
  for (const bool Dotted : {false, true}) {
    Canvas.SetPenColor(Dotted ? clZtBlack : clZtWhite);
    Canvas.SetPenStyle(Dotted ? TZtPenStyle::Dot : TZtPenStyle::Solid);
    Canvas.MoveTo(TPointF{A.X, A.Y});
    Canvas.LineTo(TPointF{B.X, B.Y});
  }
  Canvas.SetBrushStyle(Brush);
  Canvas.SetPenStyle(Pen);
}

} // namespace

// Floor and ceiling widen the band to whole pixels: picture coordinates 2.3 to 7.1 become 2 to 8.
// A band without width or height is answered first, since rounding 2.3 both ways would make a
// plain click one pixel wide. The result is not clipped to the picture; ClippedBand and SetRect do
// that.
TRect BandPixels(const IZtViewInterface& AView, const TRect& AScreenBand) {
  if (AScreenBand.Width() == 0 || AScreenBand.Height() == 0)
    return {};
  const TRectF F = AView.ScreenToWorld(AScreenBand);
  const int L = int(std::floor(F.Left)), T = int(std::floor(F.Top));
  const int R = int(std::ceil(F.Right)), B = int(std::ceil(F.Bottom));
  return {std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)};
}

// --- selection ------------------------------------------------------------------------------

TBitmapSelection::~TBitmapSelection() = default;

void TBitmapSelection::ViewAttached(IZtViewInterface& AView) {
  Editor().SetSelectionRect({});
  AView.SetViewCursor(vcCross);
}

TRect TBitmapSelection::ClippedBand(IZtViewInterface& View, const TRect& AScreenBand) const {
  return IntersectRects(BandPixels(View, AScreenBand), {0, 0, ImageWidth(), ImageHeight()});
}

void TBitmapSelection::TakeMousePosition(IZtViewInterface& View, int X, int Y) {
  const TPointF P = View.ScreenToWorld(X, Y);
  FMousePosition = {int(std::lround(P.X)), int(std::lround(P.Y))};
}

void TBitmapSelection::MouseDown(TMouseButton Button, TShiftState, int X, int Y, IZtViewInterface& View) {
  if (Button != mbLeft)
    return;
  Editor().SetSelectionRect({});
  PaintViewer();
  TZtViewSelection* Band = View.BeginSelection(X, Y);
  // Resetting the pointer to the band it already holds would free that band and leave the pointer
  // dangling.
  if (Band != FSelection.get())
    FSelection.reset(Band);
}

void TBitmapSelection::MouseMove(TShiftState, int X, int Y, IZtViewInterface& View) {
  // The running rectangle stays in the tool; the editor, whose rectangle MouseDown emptied, gets
  // the new one only at the release.
  if (FSelection)
    FSelectionRect = ClippedBand(View, FSelection->DoSelection(X, Y));
  TakeMousePosition(View, X, Y);
  UpdateFrame();
}

void TBitmapSelection::MouseUp(TMouseButton, TShiftState, int X, int Y, IZtViewInterface& View) {
  if (!FSelection)
    return;
  FSelectionRect = ClippedBand(View, FSelection->EndSelection(X, Y));
  Editor().SetSelectionRect(FSelectionRect);
  FSelection.reset();
  InvalidateViewer();
  UpdateFrame();
}

void TBitmapSelection::PaintOperation(TZtCanvas& Canvas, const TRect&, const TRect&) {
  DrawSelection(Canvas, Editor().SelectionRect());
}

void TBitmapSelection::DoApply(TBitmapEditor& AEditor) {
  if (AEditor.HasSelection()) {
    // The selection is cleared after the crop, because Crop receives a reference to that same
    // rectangle.
    AEditor.Crop(AEditor.SelectionRect());
    AEditor.SetSelectionRect({});
  }
}

void TBitmapSelection::DoCancel(TBitmapEditor& AEditor) { AEditor.SetSelectionRect({}); }

// --- crop -----------------------------------------------------------------------------------

TBitmapCrop::~TBitmapCrop() = default;

// Orders and clips the rectangle, then derives the handles from it. Clipping can make the edges
// cross: 120 to 130 in a picture 100 wide becomes 120 to 100, which counts as empty and removes
// the handles.
void TBitmapCrop::SetRect(TRect AValue) {
  AValue = Normalised(AValue);
  AValue.Left = std::max(AValue.Left, 0);
  AValue.Top = std::max(AValue.Top, 0);
  AValue.Right = std::min(AValue.Right, ImageWidth());
  AValue.Bottom = std::min(AValue.Bottom, ImageHeight());
  // A rectangle stored while its band was dragged has no handles yet: those still come.
  if (AValue == FRect && FHasHandles == !IsRectEmpty(AValue))
    return;
  FRect = AValue;
  if (IsRectEmpty(FRect)) {
    FHasHandles = false;
    FHandles.fill(TPoint{});
    FSelectedHandleIndex = -1;
  } else {
    // The handles run clockwise from the top left corner, corners even and edge middles odd, and
    // the switch in MouseMove relies on these indices. For a rectangle 10, 20, 50, 60 the middles
    // are at 30 and 40.
    const int Mx = (FRect.Left + FRect.Right) / 2, My = (FRect.Top + FRect.Bottom) / 2;
    FHandles = {TPoint{FRect.Left, FRect.Top},     TPoint{Mx, FRect.Top},         TPoint{FRect.Right, FRect.Top},
                TPoint{FRect.Right, My},           TPoint{FRect.Right, FRect.Bottom}, TPoint{Mx, FRect.Bottom},
                TPoint{FRect.Left, FRect.Bottom},  TPoint{FRect.Left, My}};
    FHasHandles = true;
  }
  if (FSelectedHandleIndex == -1)
    ClearHighlights();
  PaintViewer();
  UpdateFrame();
}

// Answers 0 to 7 for a handle, InteriorHandle inside the rectangle and -1 elsewhere. Handles are
// tried first, so they win where they overlap the interior.
int TBitmapCrop::HandleAtPoint(IZtViewInterface& View, int X, int Y) const {
  if (!FHasHandles)
    return -1;
  for (int I = 0; I < 8; ++I)
    if (UnderPointer(View, ScreenOf(View, FHandles[size_t(I)].X, FHandles[size_t(I)].Y), X, Y))
      return I;
  const TRect Screen = Normalised(View.WorldToScreen(TRectF{double(FRect.Left), double(FRect.Top),
                                                            double(FRect.Right), double(FRect.Bottom)}));
  return PointInRect(TPoint{X, Y}, Screen) ? InteriorHandle : -1;
}

void TBitmapCrop::MouseDown(TMouseButton Button, TShiftState, int X, int Y, IZtViewInterface& View) {
  if (Button != mbLeft)
    return;
  const int H = FHasHandles ? HandleAtPoint(View, X, Y) : -1;
  if (H == InteriorHandle) {
    FSelectedHandleIndex = InteriorHandle;
    // MouseMove adds this offset back, so the rectangle does not jump to the pointer. A corner at
    // client position 100 pressed at 103 gives -3, and a move to 113 puts the corner at 110.
    FMouseOffset = SubtractPoints(ScreenOf(View, FRect.Left, FRect.Top), TPoint{X, Y});
  } else if (H < 0) {
    // A press outside discards the old rectangle. Without handles, neither PaintOperation nor the
    // Enter key acts on the new one while its band is being dragged.
    if (FHasHandles)
      SetRect({});
    TZtViewSelection* Band = View.BeginSelection(X, Y);
    if (Band != FSelection.get())
      FSelection.reset(Band);
  } else {
    ClearHighlights();
    FHandleSelection[size_t(H)] = true;
    FSelectedHandleIndex = H;
    FMouseOffset = SubtractPoints(ScreenOf(View, FHandles[size_t(H)].X, FHandles[size_t(H)].Y), TPoint{X, Y});
    PaintViewer();
  }
}

void TBitmapCrop::MouseMove(TShiftState Shift, int X, int Y, IZtViewInterface& View) {
  if (FSelection) {
    // Stored without SetRect: the frame can follow the band, while clipping and handles wait for
    // the release.
    FRect = BandPixels(View, FSelection->DoSelection(X, Y));
    UpdateFrame();
  } else if (Shift.Contains(ssLeft) && FSelectedHandleIndex >= 0) {
    const TPointF P = View.ScreenToWorld(X + FMouseOffset.X, Y + FMouseOffset.Y);
    const int Px = int(std::floor(P.X)), Py = int(std::floor(P.Y));
    TRect R = FRect;
    switch (FSelectedHandleIndex) {
    case 0: R.Left = Px; R.Top = Py; break;
    case 1: R.Top = Py; break;
    case 2: R.Right = Px; R.Top = Py; break;
    case 3: R.Right = Px; break;
    case 4: R.Right = Px; R.Bottom = Py; break;
    case 5: R.Bottom = Py; break;
    case 6: R.Left = Px; R.Bottom = Py; break;
    case 7: R.Left = Px; break;
    // The interior drag lands here and asks for a rectangle of the same size, which SetRect then
    // clips. This needs InteriorHandle to be non-negative and none of 0 to 7.
    default: R = {Px, Py, Px + FRect.Width(), Py + FRect.Height()}; break;
    }
    SetRect(R);
  } else if (NoButtonHeld(Shift)) {
    const int H = HandleAtPoint(View, X, Y);
    View.SetViewCursor(H == InteriorHandle ? vcSizeAll : H >= 0 ? vcArrow : vcCross);
  }
}

void TBitmapCrop::MouseUp(TMouseButton, TShiftState, int X, int Y, IZtViewInterface& View) {
  if (!FSelection)
    return;
  const TRect Band = BandPixels(View, FSelection->EndSelection(X, Y));
  FSelection.reset();
  SetRect(Band);
  InvalidateViewer();
}

void TBitmapCrop::KeyDown(uint16_t& Key, TShiftState, IZtViewInterface&) {
  if (Key == KeyEnter && FHasHandles)
    ApplyOperation(); // frees this tool
  else if (Key == KeyEscape)
    CancelOperation(); // frees this tool
}

void TBitmapCrop::PaintOperation(TZtCanvas& Canvas, const TRect&, const TRect&) {
  if (!FHasHandles)
    return;
  DrawSelection(Canvas, FRect);
  for (size_t I = 0; I < FHandles.size(); ++I)
    Canvas.EditHandle(FHandles[I], FHandleSelection[I]);
}

void TBitmapCrop::DoApply(TBitmapEditor& AEditor) {
  if (FHasHandles)
    AEditor.Crop(FRect);
}

// --- straighten -----------------------------------------------------------------------------

TImagePointF TBitmapStraighten::ClampToImage(TImagePointF P) const {
  // The upper limit is the width itself, not one less, so a point may lie on the outer edge of the
  // last pixel.
  P.X = std::clamp(P.X, 0.0f, float(Editor().Width()));
  P.Y = std::clamp(P.Y, 0.0f, float(Editor().Height()));
  return P;
}

TImagePointF TBitmapStraighten::PicturePoint(IZtViewInterface& View, int X, int Y) const {
  const TPointF P = View.ScreenToWorld(X, Y);
  return {float(P.X), float(P.Y)};
}

int TBitmapStraighten::PointAtPosition(IZtViewInterface& View, int X, int Y) const {
  for (int I = 0; I < FPointCount; ++I)
    if (UnderPointer(View, ScreenOf(View, FPoints[size_t(I)].X, FPoints[size_t(I)].Y), X, Y))
      return I;
  return -1;
}

void TBitmapStraighten::MouseDown(TMouseButton Button, TShiftState, int X, int Y, IZtViewInterface& View) {
  if (Button != mbLeft)
    return;
  const int K = FPointCount > 0 ? PointAtPosition(View, X, Y) : -1;
  FSelectedHandleIndex = -1;
  FPointSelection.fill(false);
  if (K >= 0) {
    FPointSelection[size_t(K)] = true;
    FSelectedHandleIndex = K;
    FMouseOffset = SubtractPoints(ScreenOf(View, FPoints[size_t(K)].X, FPoints[size_t(K)].Y), TPoint{X, Y});
    FMouseDown = true;
  } else if (FPointCount < 3) {
    // A line is added as two equal points, and MouseMove then drags the second. The count goes 0,
    // 2, 4, so the highest index written is 3. With two lines set, a press off every point starts
    // nothing.
    const TImagePointF Q = PicturePoint(View, X, Y);
    FMouseStart = FMouseEnd = Q;
    FPoints[size_t(FPointCount)] = Q;
    FPoints[size_t(FPointCount) + 1] = Q;
    FPointCount += 2;
    FMouseDown = true;
  }
  PaintViewer();
  UpdateFrame();
}

void TBitmapStraighten::MouseMove(TShiftState Shift, int X, int Y, IZtViewInterface& View) {
  if (Shift.Contains(ssLeft) && FMouseDown) {
    if (FSelectedHandleIndex < 0) {
      FMouseEnd = PicturePoint(View, X, Y);
      FPoints[size_t(FPointCount) - 1] = ClampToImage(FMouseEnd);
    } else {
      FPoints[size_t(FSelectedHandleIndex)] = ClampToImage(PicturePoint(View, X + FMouseOffset.X, Y + FMouseOffset.Y));
    }
    PaintViewer();
    UpdateFrame();
  } else if (NoButtonHeld(Shift)) {
    // Two lines leave no room for a third, so the cross no longer invites drawing.
    View.SetViewCursor(PointAtPosition(View, X, Y) >= 0 || FPointCount > 2 ? vcArrow : vcCross);
  }
}

void TBitmapStraighten::MouseUp(TMouseButton Button, TShiftState, int, int, IZtViewInterface&) {
  if (Button != mbLeft || !FMouseDown)
    return;
  // Takes the last position MouseMove saw, or the press itself when there was no move; the
  // position of the release is not used.
  if (FSelectedHandleIndex < 0)
    FPoints[size_t(FPointCount) - 1] = ClampToImage(FMouseEnd);
  FSelectedHandleIndex = -1;
  FMouseDown = false;
  PaintViewer();
  UpdateFrame();
}

void TBitmapStraighten::PaintOperation(TZtCanvas& Canvas, const TRect&, const TRect&) {
  if (FPointCount != 2 && FPointCount != 4)
    return;
  DrawDottedLine(Canvas, FPoints[0], FPoints[1]);
  if (FPointCount == 4)
    DrawDottedLine(Canvas, FPoints[2], FPoints[3]);
  for (int I = 0; I < FPointCount; ++I)
    Canvas.EditHandle(TPointF{FPoints[size_t(I)].X, FPoints[size_t(I)].Y}, FPointSelection[size_t(I)]);
}

void TBitmapStraighten::DoApply(TBitmapEditor& AEditor) {
  if (AEditor.Bitmap() == nullptr)
    return;
  // The work is done on a copy, as the editor's picture has to stay intact until PerformChange
  // makes the undoable step.
  TBitmap Copy = *AEditor.Bitmap();
  if (FPointCount == 2)
    StraightenBitmap(Copy, FPoints[0], FPoints[1]);
  else if (FPointCount == 4)
    StraightenBitmap(Copy, FPoints[0], FPoints[1], FPoints[2], FPoints[3]);
  AEditor.PerformChange(std::move(Copy));
}

// --- what the straighten frame shows --------------------------------------------------------

namespace {

std::string PointText(int X, int Y) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "[%d, %d]", X, Y);
  return Text;
}

std::string AngleText(double ADegrees) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "%0.1f \u00b0", ADegrees);
  return Text;
}

// The direction's angle in degrees, -180 to 180.
double AngleOf(double X, double Y) { return AngleOfVector2D(Y, X) * 180.0 / std::numbers::pi; }

// An exact diagonal such as (5, 5) counts as vertical, and so does a line without length.
bool Horizontal(TPoint D) { return std::abs(D.Y) < std::abs(D.X); }

TPoint Negated(TPoint D) { return {-D.X, -D.Y}; }

} // namespace

TStraightenReading ReadStraighten(const TBitmapStraighten& ATool) {
  std::array<TImagePointF, 4> Points{};
  for (int I = 0; I < ATool.PointCount(); ++I)
    Points[size_t(I)] = ATool.Point(I);
  return ReadStraighten(Points, ATool.PointCount());
}

TStraightenReading ReadStraighten(const std::array<TImagePointF, 4>& APoints, int APointCount) {
  TStraightenReading Reading;
  std::array<TPoint, 4> P{};
  for (size_t I = 0; I < 4; ++I)
    P[I] = {RoundToInteger(APoints[I].X), RoundToInteger(APoints[I].Y)};
  // Taken from the rounded points, so the delta shown is the exact difference of the ends shown.
  // Its text is made before the vectors are turned below and keeps the direction drawn.
  TPoint D1 = SubtractPoints(P[1], P[0]), D2 = SubtractPoints(P[3], P[2]);
  if (APointCount >= 2) {
    Reading.Start[0] = PointText(P[0].X, P[0].Y);
    Reading.End[0] = PointText(P[1].X, P[1].Y);
    Reading.Delta[0] = PointText(D1.X, D1.Y);
  }
  if (APointCount >= 4) {
    Reading.Start[1] = PointText(P[2].X, P[2].Y);
    Reading.End[1] = PointText(P[3].X, P[3].Y);
    Reading.Delta[1] = PointText(D2.X, D2.Y);
  }
  if (APointCount == 2) {
    double Rotation = 0;
    if (Horizontal(D1)) {
      // The direction of drawing must not matter: (-100, -10), drawn from right to left, becomes
      // (100, 10) and reads about 5.7 degrees instead of about -174.3.
      if (D1.X < 0)
        D1 = Negated(D1);
      Reading.Axis = {"X Axis", "Undefined"};
      Rotation = AngleOf(D1.X, D1.Y);
    } else {
      if (D1.Y < 0)
        D1 = Negated(D1);
      Reading.Axis = {"Y Axis", "Undefined"};
      // Swapping the parts this way is a quarter turn, so that a line pointing straight down reads
      // 0.
      Rotation = AngleOf(D1.Y, -D1.X);
    }
    Reading.Rotation = AngleText(Rotation);
    Reading.Shear = "n/a";
    Reading.CanApply = true;
  } else if (APointCount == 4) {
    const bool H1 = Horizontal(D1), H2 = Horizontal(D2);
    // Two lines along the same axis give no pair to compare. The coordinate texts are already
    // filled, but the angles and CanApply are left unset.
    if (H1 == H2) {
      Reading.Axis = {"Invalid", "Invalid"};
      return Reading;
    }
    // One vector along each axis: the horizontal one turned to point right, the vertical one down.
    TPoint& Across = H1 ? D1 : D2;
    TPoint& Down = H1 ? D2 : D1;
    if (Across.X < 0)
      Across = Negated(Across);
    if (Down.Y < 0)
      Down = Negated(Down);
    // Each angle is measured from the line's own axis, so a picture that is only rotated gives two
    // equal ones: (100, 10) across and (-10, 100) down both read about 5.7 degrees, and the shear
    // is 0.
    const float R1 = float(AngleOf(Across.X, Across.Y));
    const float R2 = float(AngleOf(Down.Y, -Down.X));
    Reading.Axis = H1 ? std::array<std::string, 2>{"X Axis", "Y Axis"} : std::array<std::string, 2>{"Y Axis", "X Axis"};
    Reading.Rotation = AngleText(R1);
    Reading.Shear = AngleText(R1 - R2);
    Reading.CanApply = true;
  }
  return Reading;
}

} // namespace hulvane::images
