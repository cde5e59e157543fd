/*
 * Keeps a picture under edit with its extents, its undo and redo histories and at most one active
 * tool. The editor owns the tool, a TBitmapOperation, which may link to a view and an options
 * frame and ends itself through FinishOperation. Changes go through PerformChange or Command: the
 * old state is saved first, then the pixels change, then DoChange tells the listener. Undo and
 * Redo share Restore, which moves states between the two histories. Painting clips the shown part
 * of the picture, scales it to the destination and lets the tool draw on top or instead.
 */
#include "images/editor/BitmapEditor.h"

#include <map>

#include "images/BitmapProcedures.h"
#include "images/ImageMaps.h"
#include "images/PictureFiles.h"

namespace hulvane::images {

namespace {

std::map<std::string, TOperationFrameFactory>& FrameFactories() {
  static std::map<std::string, TOperationFrameFactory> Factories;
  return Factories;
}

// A part of a picture as the canvas's targets take it.
class TBitmapPartGraphic : public IZtCanvasGraphic {
public:
  TBitmapPartGraphic(const TBitmap& ABitmap, const TRect& APart) : FBitmap(ABitmap), FPart(APart) {}
  int Width() const override { return FPart.Width(); }
  int Height() const override { return FPart.Height(); }
  bool RgbPixels(std::vector<uint32_t>& APixels) const override {
    // Fills the pixels row by row from the top, each opaque with red above green above blue. FPart
    // must lie within the bitmap, which PaintBitmap sees to by clipping.
    APixels.resize(size_t(Width()) * size_t(Height()));
    size_t At = 0;
    for (int Y = FPart.Top; Y < FPart.Bottom; ++Y)
      for (int X = FPart.Left; X < FPart.Right; ++X) {
        const TColor C = FBitmap.PixelColor(X, Y);
        APixels[At++] = 0xFF000000u | (uint32_t(RedOf(C)) << 16) | (uint32_t(GreenOf(C)) << 8) | uint32_t(BlueOf(C));
      }
    return true;
  }

private:
  // A reference, not a copy: the bitmap must outlive this object, which PaintBitmap creates for a
  // single call.
  const TBitmap& FBitmap;
  TRect FPart;
};

} // namespace

// Registering a name again replaces its factory, and an empty factory removes the entry.
void RegisterOperationFrameFactory(const std::string& AFrameClassName, TOperationFrameFactory AFactory) {
  if (AFactory)
    FrameFactories()[AFrameClassName] = std::move(AFactory);
  else
    FrameFactories().erase(AFrameClassName);
}

// --- operation ------------------------------------------------------------------------------

TBitmapOperation::~TBitmapOperation() {
  // The field is cleared before Close(), so anything Close() calls back into finds the link
  // already gone.
  if (FFrameConnection != nullptr) {
    TZtFrameLink* Link = FFrameConnection;
    FFrameConnection = nullptr;
    Link->Close();
  }
  if (FView != nullptr)
    FView->ClearEditor(this);
  FView = nullptr;
}

// Asks for the bitmap's own size, not the editor's Width(): that calls back here while a tool is
// active and would recurse without end.
int TBitmapOperation::ImageWidth() const { return FEditor.BitmapWidth(); }
int TBitmapOperation::ImageHeight() const { return FEditor.BitmapHeight(); }

// FView is set before ViewAttached, so an override can already invalidate or paint through it.
void TBitmapOperation::Attach(IZtViewInterface& AView) {
  FView = &AView;
  ViewAttached(AView);
  InvalidateViewer();
}

// Repaints while FView is still set, as InvalidateViewer does nothing without it. FView is cleared
// only if it is still this view, so detaching an earlier view leaves a newer one in place.
void TBitmapOperation::Detach(IZtViewInterface& AView) {
  InvalidateViewer();
  ViewDetached(AView);
  if (FView == &AView)
    FView = nullptr;
}

TZtFrameBase* TBitmapOperation::OperationFrame(void* AOwner) {
  const std::string Name = FrameClassName();
  if (Name.empty())
    return nullptr;
  const auto It = FrameFactories().find(Name);
  if (It == FrameFactories().end() || !It->second)
    return nullptr;
  TZtFrameBase* Frame = It->second(AOwner);
  if (Frame == nullptr)
    return nullptr;
  // The old link is closed only once the new frame exists, so a missing factory or a null frame
  // leaves the present link working.
  if (FFrameConnection != nullptr) {
    TZtFrameLink* Old = FFrameConnection;
    FFrameConnection = nullptr;
    Old->Close();
  }
  // The callback drops the pointer when the link ends from the frame's side. It captures this,
  // which is why the destructor closes any link that remains.
  FFrameConnection = Frame->Attach(this, [this](TZtFrameBase*) { FFrameConnection = nullptr; });
  return Frame;
}

void TBitmapOperation::UpdateFrame() {
  if (FFrameConnection != nullptr)
    FFrameConnection->UpdateFrame();
}

// Nothing may follow FinishOperation() here or in CancelOperation(), because it can destroy this
// object.
void TBitmapOperation::ApplyOperation() {
  DoApply(FEditor);
  FinishOperation();
}

void TBitmapOperation::CancelOperation() {
  DoCancel(FEditor);
  FinishOperation();
}

void TBitmapOperation::FinishOperation() {
  // The frame is disconnected while the tool still exists. The check further down keeps a tool
  // from removing another one that has taken its place in the editor.
  if (FFrameConnection != nullptr) {
    TZtFrameLink* Link = FFrameConnection;
    FFrameConnection = nullptr;
    Link->Close();
  }
  InvalidateViewer();
  // Frees this tool: nothing of it may be touched from here on.
  if (FEditor.Operation() == this)
    FEditor.SetOperation(nullptr);
}

const TBitmap& TBitmapOperation::Bitmap() const {
  // One shared empty picture lets a reference be returned when the editor has no bitmap.
  static const TBitmap None;
  return FEditor.Bitmap() ? *FEditor.Bitmap() : None;
}

void TBitmapOperation::DrawSelection(TZtCanvas& ACanvas, const TRect& ARect) const {
  TBitmapEditor::DrawSelection(ACanvas, ARect);
}

void TBitmapOperation::PerformChange(TBitmap ABitmap) { FEditor.PerformChange(std::move(ABitmap)); }

void TBitmapOperation::InvalidateViewer() {
  if (FView != nullptr)
    FView->InvalidateViewer();
}

void TBitmapOperation::InvalidateExtents() {
  if (FView != nullptr)
    FView->InvalidateExtents();
}

void TBitmapOperation::PaintViewer() {
  if (FView != nullptr)
    FView->PaintViewer();
}

// --- editor ---------------------------------------------------------------------------------

TBitmapEditor::~TBitmapEditor() {
  // The tool goes first, since its destructor may still reach the editor, and its picture must be
  // there for as long as the tool is.
  FOperation.reset();
  FRedo.reset();
  FUndo.reset();
  FBitmap.reset();
}

// An active tool may report another size than the stored bitmap, as a preview of a turned picture
// does; BitmapWidth() gives the stored one.
int TBitmapEditor::Width() const { return FOperation ? FOperation->ImageWidth() : BitmapWidth(); }
int TBitmapEditor::Height() const { return FOperation ? FOperation->ImageHeight() : BitmapHeight(); }
bool TBitmapEditor::HasSelection() const { return !IsRectEmpty(FSelectionRect); }

void TBitmapEditor::SetOperation(std::unique_ptr<TBitmapOperation> AOperation) {
  // Setting the same tool again must not destroy it; this also covers clearing when there is none.
  if (AOperation.get() == FOperation.get())
    return;
  // The field is cleared before the old tool goes, so that its destructor finds no active tool.
  std::unique_ptr<TBitmapOperation> Old = std::move(FOperation);
  Old.reset();
  FOperation = std::move(AOperation);
}

void TBitmapEditor::Assign(const TBitmap& ABitmap) {
  // The copy is made before the old bitmap is released, so passing the editor's own bitmap works.
  // The histories are emptied below, so Assign cannot be undone.
  FBitmap = std::make_unique<TBitmap>(ABitmap);
  UpdateImageFlags();
  if (FUndo)
    FUndo->Clear();
  if (FRedo)
    FRedo->Clear();
  DoChange(true);
}

void TBitmapEditor::LoadFromFile(const std::string& AFileName) {
  // Read into a picture of its own first: a file that fails leaves everything as it was.
  auto Picture = std::make_unique<TBitmap>();
  LoadPictureFile(AFileName, *Picture);
  FBitmap = std::move(Picture);
  if (FUndo)
    FUndo->Clear();
  if (FRedo)
    FRedo->Clear();
  // The flags are refreshed before DoChange, so a listener reads those of the new picture.
  UpdateImageFlags();
  DoChange(true);
}

void TBitmapEditor::SaveToFile(const std::string& AFileName) const {
  if (FBitmap)
    SavePictureFile(AFileName, *FBitmap);
}

// Sizes are compared before the move, which may leave ABitmap empty. Moving into the existing
// object keeps references to the editor's bitmap valid.
bool TBitmapEditor::TakeOver(TBitmap&& ABitmap) {
  const bool SizeChanged = ABitmap.Width() != BitmapWidth() || ABitmap.Height() != BitmapHeight();
  if (FBitmap)
    *FBitmap = std::move(ABitmap);
  else
    FBitmap = std::make_unique<TBitmap>(std::move(ABitmap));
  return SizeChanged;
}

void TBitmapEditor::Restore(TBitmapHistory& AFrom, std::unique_ptr<TBitmapHistory>& ATo) {
  // The active tool is dropped without being applied, since it was working on the picture about to
  // be replaced.
  SetOperation(nullptr);
  TBitmap Picture;
  TBitmapExtents Extents;
  // Read first: a damaged entry raises before anything changes.
  if (!AFrom.Pop(Picture, Extents))
    return;
  if (!ATo)
    ATo = std::make_unique<TBitmapHistory>();
  // The present picture goes into the other history together with its extents, so Undo followed by
  // Redo returns to it. This has to happen before FImageExtents is overwritten.
  if (FBitmap)
    ATo->Push(*FBitmap, FImageExtents);
  FImageExtents = Extents;
  const bool SizeChanged = TakeOver(std::move(Picture));
  UpdateImageFlags();
  DoChange(SizeChanged);
}

void TBitmapEditor::Undo() {
  if (CanUndo())
    Restore(*FUndo, FRedo);
}

void TBitmapEditor::Redo() {
  if (CanRedo())
    Restore(*FRedo, FUndo);
}

// Call this before the bitmap or the extents change, as it stores both as they are now. Without a
// bitmap nothing is stored.
void TBitmapEditor::SaveUndo() {
  if (!FUndo)
    FUndo = std::make_unique<TBitmapHistory>();
  if (FBitmap)
    FUndo->Push(*FBitmap, FImageExtents);
  // A new change starts a new line of history, so the states undone before it can no longer be
  // redone.
  FRedo.reset();
}

// Unlike Command, this leaves the active tool in place, so a tool can call it from DoApply and
// still finish normally afterwards.
void TBitmapEditor::PerformChange(TBitmap ABitmap) {
  SaveUndo();
  const bool SizeChanged = TakeOver(std::move(ABitmap));
  UpdateImageFlags();
  DoChange(SizeChanged);
}

void TBitmapEditor::PerformChange(TBitmap ABitmap, const TBitmapExtents& AExtents) {
  SaveUndo();
  const bool SizeChanged = TakeOver(std::move(ABitmap));
  // Set after SaveUndo(), so the undo entry keeps the extents that belong to the old picture.
  FImageExtents = AExtents;
  UpdateImageFlags();
  DoChange(SizeChanged);
}

void TBitmapEditor::CopyRect(TBitmap& ABitmap, const TRect& ARect) const {
  // With nothing to copy, ABitmap is left as it was rather than emptied.
  if (!FBitmap || IsRectEmpty(ARect))
    return;
  TBitmap Part(ARect.Width(), ARect.Height(), FBitmap->PixelFormat());
  // An 8-bit part holds indices, which keep their colours only with the same palette.
  if (FBitmap->PixelFormat() == TPixelFormat::pf8bit)
    Part.Palette() = FBitmap->Palette();
  BitBlt(Part, 0, 0, ARect.Width(), ARect.Height(), *FBitmap, ARect.Left, ARect.Top);
  ABitmap = std::move(Part);
}

void TBitmapEditor::CopySelection(TBitmap& ABitmap) const {
  if (HasSelection())
    CopyRect(ABitmap, FSelectionRect);
}

void TBitmapEditor::Crop(const TRect& ACropRect) {
  if (!FBitmap)
    return;
  // Only pixels of the picture can be kept.
  const TRect C = IntersectRects(ACropRect, {0, 0, BitmapWidth(), BitmapHeight()});
  if (IsRectEmpty(C))
    return;
  TBitmap Part;
  CopyRect(Part, C);
  const TRect R = ImageRect();
  const TBitmapExtents& E = FImageExtents;
  TBitmapExtents New = E;
  // Extents shrink in proportion: if 0 to 100 spans 200 pixels, a crop from 50 to 150 gives 25 to
  // 75. Extents without width or height are kept unchanged. The signed spans also handle axes that
  // run from high to low.
  if (E.Left != E.Right && E.Top != E.Bottom && R.Width() > 0 && R.Height() > 0) {
    using Real = long double;
    const Real SpanX = Real(E.Right) - Real(E.Left), SpanY = Real(E.Bottom) - Real(E.Top);
    New.Left = float(Real(E.Left) + Real(C.Left - R.Left) / Real(R.Right - R.Left) * SpanX);
    New.Right = float(Real(E.Left) + Real(C.Right - R.Left) / Real(R.Right - R.Left) * SpanX);
    New.Top = float(Real(E.Top) + Real(C.Top - R.Top) / Real(R.Bottom - R.Top) * SpanY);
    New.Bottom = float(Real(E.Top) + Real(C.Bottom - R.Top) / Real(R.Bottom - R.Top) * SpanY);
  }
  PerformChange(std::move(Part), New);
}

void TBitmapEditor::ImageSize(int& AImageWidth, int& AImageHeight) const {
  AImageWidth = Width();
  AImageHeight = Height();
}

void TBitmapEditor::Paint(TZtCanvas& ACanvas, const TRect& SourceRect, const TRect& DestinationRect) {
  // A tool with bsExclusivePaint draws everything itself; for others the picture is painted first,
  // so that the tool's drawing lies on top.
  if (FOperation) {
    if (!(FOperation->Style() & bsExclusivePaint) && FBitmap)
      PaintBitmap(*FBitmap, ACanvas, SourceRect, DestinationRect);
    FOperation->PaintOperation(ACanvas, SourceRect, DestinationRect);
  } else if (FBitmap) {
    PaintBitmap(*FBitmap, ACanvas, SourceRect, DestinationRect);
  }
}

void TBitmapEditor::PaintBitmap(const TBitmap& ABitmap, TZtCanvas& ACanvas, const TRect& SourceRect,
                                const TRect& DestinationRect) {
  // The destination is in client pixels already: straight to the surface, not mapped.
  const TRect Part = IntersectRects(SourceRect, {0, 0, ABitmap.Width(), ABitmap.Height()});
  if (ACanvas.Canvas() == nullptr || IsRectEmpty(Part) || IsRectEmpty(DestinationRect) || IsRectEmpty(SourceRect))
    return;
  // A picture smaller than the shown area (a turned preview's extents) covers only its share of
  // the destination, at the same scale.
  const TRect& S = SourceRect;
  const TRect& D = DestinationRect;
  // Maps a source position to the destination: 25 in 0 to 100 onto 10 to 210 gives 10 + 25 * 200 /
  // 100 = 60. The product is 64-bit against overflow, and S1 - S0 is not zero because an empty
  // SourceRect has been turned away.
  auto Map = [](int V, int S0, int S1, int D0, int D1) {
    return D0 + int((int64_t(V - S0) * (D1 - D0)) / (S1 - S0));
  };
  const TRect Target{Map(Part.Left, S.Left, S.Right, D.Left, D.Right), Map(Part.Top, S.Top, S.Bottom, D.Top, D.Bottom),
                     Map(Part.Right, S.Left, S.Right, D.Left, D.Right),
                     Map(Part.Bottom, S.Top, S.Bottom, D.Top, D.Bottom)};
  // Whole-number division can shrink a thin part to nothing when the picture is scaled down.
  if (IsRectEmpty(Target))
    return;
  ACanvas.Canvas()->StretchDraw(Target, TBitmapPartGraphic(ABitmap, Part));
}

void TBitmapEditor::DrawSelection(TZtCanvas& ACanvas, const TRect& ARect) {
  if (IsRectEmpty(ARect))
    return;
  const TZtBrushStyle Brush = ACanvas.GetBrushStyle();
  const TZtPenStyle Pen = ACanvas.GetPenStyle();
  ACanvas.SetBrushStyle(TZtBrushStyle::Clear);
  // A solid white outline with black dots over it stays visible on both dark and light pictures.
  ACanvas.SetPenColor(clZtWhite);
  ACanvas.SetPenStyle(TZtPenStyle::Solid);
  ACanvas.Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  ACanvas.SetPenColor(clZtBlack);
  ACanvas.SetPenStyle(TZtPenStyle::Dot);
  ACanvas.Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  // The brush and pen styles go back to what the caller had set.
  ACanvas.SetBrushStyle(Brush);
  ACanvas.SetPenStyle(Pen);
}

// Runs a procedure on the bitmap in place, as one undo step. The image flags are not recomputed
// here, so a procedure that changes them must set them itself, as Grayscale does.
template <class TProcedure> void TBitmapEditor::Command(TProcedure AProcedure, bool ASizeChanged) {
  if (!FBitmap || FBitmap->Empty())
    return;
  // Saved before AProcedure runs, because it overwrites the only copy of the pixels.
  SaveUndo();
  SetOperation(nullptr);
  AProcedure(*FBitmap);
  DoChange(ASizeChanged);
}

void TBitmapEditor::FlipVertical() { Command(FlipBitmapVertical, false); }
void TBitmapEditor::FlipHorizontal() { Command(FlipBitmapHorizontal, false); }
// Quarter turns swap width and height, so they report a changed size, even for a square picture.
void TBitmapEditor::RotateAntiClockwise90() { Command(RotateBitmapAntiClockwise90, true); }
void TBitmapEditor::RotateClockwise90() { Command(RotateBitmapClockwise90, true); }
void TBitmapEditor::Invert() { Command(InvertBitmap, false); }

void TBitmapEditor::Grayscale() {
  Command(
      [this](TBitmap& B) {
        GrayscaleBitmap(B);
        FIsGrayScale = true;
      },
      false);
}

void TBitmapEditor::Thinning_Guo() {
  Command(
      [this](TBitmap& B) {
        ThinBitmap(B);
        FIsGrayScale = true;
        FIsMonochrome = true;
      },
      false);
}

// Both flags are false when there is no picture. Otherwise they are worked out from the pixels,
// not from the pixel format.
void TBitmapEditor::UpdateImageFlags() {
  FIsGrayScale = false;
  FIsMonochrome = false;
  if (!FBitmap || FBitmap->Empty())
    return;
  TRGBArray Pixels;
  Pixels.Assign(*FBitmap);
  FIsMonochrome = Pixels.IsMonochrome();
  FIsGrayScale = Pixels.IsGrayscale();
}

// Called last in each change, when bitmap, extents and flags agree, since the listener may read
// any of them.
void TBitmapEditor::DoChange(bool SizeChanged) {
  if (OnChange)
    OnChange(*this, SizeChanged);
}

} // namespace hulvane::images
