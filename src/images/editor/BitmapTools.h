#pragma once
// The three tools of the picture editor that the pointer drives: the selection rectangle, the
// crop rectangle with its eight handles, and the straightening lines. Picture coordinates are
// pixels of the edited bitmap, x to the right and y downwards; a float rectangle from the
// viewer's rubber band becomes whole pixels by rounding left and top down and right and bottom
// up, so that every touched pixel is inside.
#include <array>
#include <memory>
#include <string>

#include "images/BitmapProcedures.h"
#include "images/editor/BitmapEditor.h"

namespace hulvane::images {

// The pixels a rubber band touches: (⌊L⌋, ⌊T⌋, ⌈R⌉, ⌈B⌉) of its float picture rectangle; empty
// for a band without width or height.
TRect BandPixels(const IZtViewInterface& AView, const TRect& AScreenBand);

// Selects a rectangle of the picture; Apply crops the picture to it.
class TBitmapSelection : public TBitmapOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapSelection", &TBitmapOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TBitmapSelection(TBitmapEditor& AEditor) : TBitmapOperation(AEditor) {}
  ~TBitmapSelection() override;

  std::string FrameClassName() const override { return "TZtSelectionFrame"; }
  void PaintOperation(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void MouseMove(TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, IZtViewInterface& View) override;

  // The rectangle being dragged (or last made) and the pointer, in pixels, for the frame.
  const TRect& SelectionRect() const { return FSelectionRect; }
  TPoint MousePosition() const { return FMousePosition; }

protected:
  void ViewAttached(IZtViewInterface& AView) override;
  void DoApply(TBitmapEditor& AEditor) override;
  void DoCancel(TBitmapEditor& AEditor) override;

private:
  TRect ClippedBand(IZtViewInterface& View, const TRect& AScreenBand) const;
  void TakeMousePosition(IZtViewInterface& View, int X, int Y);

  std::unique_ptr<TZtViewSelection> FSelection;
  TRect FSelectionRect;
  TPoint FMousePosition;
};

// A crop rectangle dragged out and adjusted by its handles or by typed edges; Apply (or Enter)
// keeps only its pixels.
class TBitmapCrop : public TBitmapOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapCrop", &TBitmapOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Handle 8 stands for the rectangle's interior.
  static constexpr int InteriorHandle = 8;

  explicit TBitmapCrop(TBitmapEditor& AEditor) : TBitmapOperation(AEditor) {}
  ~TBitmapCrop() override;

  std::string FrameClassName() const override { return "TZtCropFrame"; }
  void PaintOperation(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void MouseMove(TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void KeyDown(uint16_t& Key, TShiftState Shift, IZtViewInterface& View) override;

  const TRect& Rect() const { return FRect; }
  // Normalised (edges swapped into order) and clamped to the picture; an unchanged value does
  // nothing.
  void SetRect(TRect AValue);
  bool HasHandles() const { return FHasHandles; }
  const std::array<TPoint, 8>& Handles() const { return FHandles; }
  bool HandleSelected(int AIndex) const { return FHandleSelection.at(size_t(AIndex)); }
  int SelectedHandleIndex() const { return FSelectedHandleIndex; }
  // -1 none, 0 to 7 the first handle within the handle size of the pointer, 8 the interior.
  int HandleAtPoint(IZtViewInterface& View, int X, int Y) const;

protected:
  void DoApply(TBitmapEditor& AEditor) override;

private:
  void ClearHighlights() { FHandleSelection.fill(false); }

  std::unique_ptr<TZtViewSelection> FSelection;
  TRect FRect;
  std::array<TPoint, 8> FHandles{};
  std::array<bool, 8> FHandleSelection{};
  bool FHasHandles = false;
  TPoint FMouseOffset;
  int FSelectedHandleIndex = -1;
};

// One line along an edge that must become horizontal or vertical, or two lines, one for each
// axis; Apply turns (and with two lines shears) the picture so that they do.
class TBitmapStraighten : public TBitmapOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapStraighten", &TBitmapOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TBitmapStraighten(TBitmapEditor& AEditor) : TBitmapOperation(AEditor) {}

  std::string FrameClassName() const override { return "TZtStraightenFrame"; }
  void PaintOperation(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void MouseMove(TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, IZtViewInterface& View) override;
  // Keys do nothing here: the lines are applied only through the frame.
  void KeyDown(uint16_t&, TShiftState, IZtViewInterface&) override {}

  // 0, 2 or 4: the first line is points 0 and 1, the second points 2 and 3.
  int PointCount() const { return FPointCount; }
  TImagePointF Point(int AIndex) const { return FPoints.at(size_t(AIndex)); }
  bool PointSelected(int AIndex) const { return FPointSelection.at(size_t(AIndex)); }
  int SelectedHandleIndex() const { return FSelectedHandleIndex; }
  // The first end point within the handle size of the pointer, -1 when none.
  int PointAtPosition(IZtViewInterface& View, int X, int Y) const;

protected:
  void DoApply(TBitmapEditor& AEditor) override;

private:
  TImagePointF ClampToImage(TImagePointF P) const;
  TImagePointF PicturePoint(IZtViewInterface& View, int X, int Y) const;

  std::array<TImagePointF, 4> FPoints{};
  std::array<bool, 4> FPointSelection{};
  int FPointCount = 0;
  TImagePointF FMouseStart;
  TImagePointF FMouseEnd;
  TPoint FMouseOffset;
  bool FMouseDown = false;
  int FSelectedHandleIndex = -1;
};

// What the straighten frame shows of the lines: each vector's axis, start, end and delta, the
// rotation and the shear, and whether Apply may run.
struct TStraightenReading {
  std::array<std::string, 2> Axis{"Undefined", "Undefined"};
  std::array<std::string, 2> Start{"-", "-"};
  std::array<std::string, 2> End{"-", "-"};
  std::array<std::string, 2> Delta{"-", "-"};
  std::string Rotation = "Undefined";
  std::string Shear = "Undefined";
  bool CanApply = false;
};
TStraightenReading ReadStraighten(const TBitmapStraighten& ATool);
// The same from the points themselves (APointCount 0, 2 or 4).
TStraightenReading ReadStraighten(const std::array<TImagePointF, 4>& APoints, int APointCount);

} // namespace hulvane::images
