#pragma once
// The model behind one tab of the image editor: the picture being edited, its undo and redo
// histories, the selection rectangle, the picture's extents when it belongs to an image plane, and
// at most one active interactive tool (a TBitmapOperation). A tool receives the canvas viewer's
// input, paints over the picture, owns its side-panel frame, and ends by handing its change to
// the editor as one undoable step (Apply) or by leaving the picture alone (Cancel).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/ZtCanvas.h"
#include "controls/ZtFrame.h"
#include "foundation/ObjectBase.h"
#include "images/Bitmap.h"
#include "images/editor/BitmapHistory.h"

namespace hulvane::images {

class TBitmapEditor;

enum TBitmapOperationStyle : uint8_t {
  // The tool paints the whole picture itself: the editor does not draw the bitmap under it.
  bsExclusivePaint = 1,
};
using TBitmapOperationStyles = uint8_t;

inline constexpr uint16_t KeyEnter = 13;
inline constexpr uint16_t KeyEscape = 27;

// The base of the interactive tools. X and Y of the input are the viewer's client coordinates;
// the tools convert them with the viewer's conversions.
class TBitmapOperation : public TObject, public IZtEditorInterface {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapOperation", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Start tools with TBitmapEditor::StartOperation, which makes them the active one.
  explicit TBitmapOperation(TBitmapEditor& AEditor) : FEditor(AEditor) {}
  // Closes the frame and makes the viewer forget the tool.
  ~TBitmapOperation() override;
  TBitmapOperation(const TBitmapOperation&) = delete;
  TBitmapOperation& operator=(const TBitmapOperation&) = delete;

  // The size of the picture the tool shows (the editor's bitmap unless the tool changes it).
  virtual int ImageWidth() const;
  virtual int ImageHeight() const;
  // The name of the side-panel frame class registered by the user interface; "" for none.
  virtual std::string FrameClassName() const { return {}; }
  bool HasFrameClass() const { return !FrameClassName().empty(); }
  // Paints over the picture (or instead of it, with bsExclusivePaint); the canvas maps picture
  // pixels to the viewer's client pixels.
  virtual void PaintOperation(TZtCanvas& /*Canvas*/, const TRect& /*SourceRect*/, const TRect& /*DestinationRect*/) {}

  // --- the viewer's contract
  void Attach(IZtViewInterface& AView) override;
  void Detach(IZtViewInterface& AView) override;
  void MouseMove(TShiftState, int, int, IZtViewInterface&) override {}
  void MouseDown(TMouseButton, TShiftState, int, int, IZtViewInterface&) override {}
  void MouseUp(TMouseButton, TShiftState, int, int, IZtViewInterface&) override {}
  void MouseEnter(IZtViewInterface&) override {}
  void MouseLeave(IZtViewInterface&) override {}
  void KeyDown(uint16_t&, TShiftState, IZtViewInterface&) override {}
  void KeyUp(uint16_t&, TShiftState, IZtViewInterface&) override {}
  void KeyPress(char&, IZtViewInterface&) override {}

  // Makes the tool's frame (nullptr without a frame class or without a registered factory) and
  // links it; AOwner is the user interface's parent widget, opaque here.
  TZtFrameBase* OperationFrame(void* AOwner);
  TZtFrameLink* FrameConnection() const { return FFrameConnection; }
  // Asks the linked frame to show the tool's current values.
  void UpdateFrame();

  // Each ends the tool: the tool is freed before it returns, so nothing of it may be used after.
  void ApplyOperation();
  void CancelOperation();

  TBitmapEditor& Editor() const { return FEditor; }
  IZtViewInterface* View() const { return FView; }
  TBitmapOperationStyles Style() const { return FStyle; }

protected:
  virtual void ViewAttached(IZtViewInterface& /*AView*/) {}
  virtual void ViewDetached(IZtViewInterface& /*AView*/) {}
  virtual void DoApply(TBitmapEditor& /*AEditor*/) {}
  virtual void DoCancel(TBitmapEditor& /*AEditor*/) {}

  // Services of the editor and the attached viewer for the tools.
  const TBitmap& Bitmap() const;
  void DrawSelection(TZtCanvas& ACanvas, const TRect& ARect) const;
  void PerformChange(TBitmap ABitmap);
  void InvalidateViewer();
  void InvalidateExtents();
  void PaintViewer();

  TBitmapOperationStyles FStyle = 0;

private:
  void FinishOperation();

  TBitmapEditor& FEditor;
  IZtViewInterface* FView = nullptr;
  TZtFrameLink* FFrameConnection = nullptr; // owned by the frame
};

// Makes a tool's frame; AOwner is the user interface's parent widget.
using TOperationFrameFactory = std::function<TZtFrameBase*(void* AOwner)>;
// Installs (or, with an empty factory, removes) the factory of a frame class.
void RegisterOperationFrameFactory(const std::string& AFrameClassName, TOperationFrameFactory AFactory);

// Told after every change of the picture; SizeChanged when its width or height changed.
using TBitmapEditorChange = std::function<void(TBitmapEditor& Sender, bool SizeChanged)>;

class TBitmapEditor {
public:
  TBitmapEditor() = default;
  // Frees the tool, then the redo history, the undo history and the picture.
  virtual ~TBitmapEditor();
  TBitmapEditor(const TBitmapEditor&) = delete;
  TBitmapEditor& operator=(const TBitmapEditor&) = delete;

  // The picture; nullptr until one is assigned or loaded.
  const TBitmap* Bitmap() const { return FBitmap.get(); }
  // The active tool's picture size when there is a tool, else the picture's; 0 without one.
  int Width() const;
  int Height() const;
  int BitmapWidth() const { return FBitmap ? FBitmap->Width() : 0; }
  int BitmapHeight() const { return FBitmap ? FBitmap->Height() : 0; }
  bool Empty() const { return !FBitmap; }
  TRect ImageRect() const { return {0, 0, Width(), Height()}; }
  bool HasSelection() const;
  const TRect& SelectionRect() const { return FSelectionRect; }
  void SetSelectionRect(const TRect& ARect) { FSelectionRect = ARect; }
  bool IsGrayscale() const { return FIsGrayScale; }
  bool IsMonochrome() const { return FIsMonochrome; }
  const TBitmapExtents& ImageExtents() const { return FImageExtents; }
  void SetImageExtents(const TBitmapExtents& AExtents) { FImageExtents = AExtents; }
  TBitmapEditorChange OnChange;

  // A copy of the picture becomes the one edited; both histories are emptied.
  void Assign(const TBitmap& ABitmap);
  // Reads a picture file (by its extension); both histories are emptied. A file that cannot be
  // read raises and leaves the picture and both histories as they were.
  void LoadFromFile(const std::string& AFileName);
  // Writes the picture in the format of the file's extension; nothing without a picture.
  void SaveToFile(const std::string& AFileName) const;

  bool CanUndo() const { return FUndo && FUndo->Count() > 0; }
  bool CanRedo() const { return FRedo && FRedo->Count() > 0; }
  const TBitmapHistory* UndoHistory() const { return FUndo.get(); }
  const TBitmapHistory* RedoHistory() const { return FRedo.get(); }
  void Undo();
  void Redo();

  // A tool's new picture as one undoable step; the second form also sets the extents.
  void PerformChange(TBitmap ABitmap);
  void PerformChange(TBitmap ABitmap, const TBitmapExtents& AExtents);
  // ABitmap gets the picture's pixel format and ARect's pixels; nothing for an empty rectangle.
  void CopyRect(TBitmap& ABitmap, const TRect& ARect) const;
  void CopySelection(TBitmap& ABitmap) const;
  // Keeps only the rectangle; a plane's extents shrink with it in proportion.
  void Crop(const TRect& ACropRect);

  // The viewer's requests: the picture size, and painting the part SourceRect (picture pixels)
  // at DestinationRect (client pixels).
  void ImageSize(int& AImageWidth, int& AImageHeight) const;
  virtual void Paint(TZtCanvas& ACanvas, const TRect& SourceRect, const TRect& DestinationRect);
  static void PaintBitmap(const TBitmap& ABitmap, TZtCanvas& ACanvas, const TRect& SourceRect,
                          const TRect& DestinationRect);
  // A dotted black-and-white frame that shows on any background; the brush and pen styles are
  // restored, the pen colour stays black.
  static void DrawSelection(TZtCanvas& ACanvas, const TRect& ARect);

  // One-shot commands, each one undoable step; the active tool is dropped first.
  void FlipVertical();
  void FlipHorizontal();
  void RotateAntiClockwise90();
  void RotateClockwise90();
  void Invert();
  void Grayscale();
  void Thinning_Guo();

  // The active tool, nullptr when none.
  TBitmapOperation* Operation() const { return FOperation.get(); }
  // Makes a new tool of class T the active one; the previous one is freed without being cancelled.
  template <class T> T& StartOperation() {
    auto Tool = std::make_unique<T>(*this);
    T& Result = *Tool;
    SetOperation(std::move(Tool));
    return Result;
  }
  // Frees the active tool (when it differs) and keeps the new one.
  void SetOperation(std::unique_ptr<TBitmapOperation> AOperation);

private:
  void SaveUndo();
  void UpdateImageFlags();
  void DoChange(bool SizeChanged);
  // Takes the picture over, answering whether its size differs from the current one.
  bool TakeOver(TBitmap&& ABitmap);
  void Restore(TBitmapHistory& AFrom, std::unique_ptr<TBitmapHistory>& ATo);
  template <class TProcedure> void Command(TProcedure AProcedure, bool ASizeChanged);

  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TBitmapOperation> FOperation;
  std::unique_ptr<TBitmapHistory> FUndo;
  std::unique_ptr<TBitmapHistory> FRedo;
  TRect FSelectionRect;
  bool FIsGrayScale = false;
  bool FIsMonochrome = false;
  TBitmapExtents FImageExtents;
};

// Whether a rectangle holds no pixel.
inline bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// The pixels both rectangles hold; an empty rectangle when they share none.
inline TRect IntersectRects(const TRect& A, const TRect& B) {
  const TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return IsRectEmpty(R) ? TRect{} : R;
}

} // namespace hulvane::images
