/*
 * Computes the result picture of each whole-picture tool once per parameter change and keeps it
 * for both painting and Apply. A setter goes through Change, which stores a differing value and
 * calls UpdatePreview; that clears FComputed, has EnsurePreview run the tool's ComputePreview on
 * the editor's picture, and then tells the viewer. Painting and DoApply also call EnsurePreview,
 * so a tool whose parameters were never touched still gets its picture on first use. The tools
 * differ only in what they compute, what they show and how they announce a change.
 */
#include "images/editor/PreviewTools.h"

#include <algorithm>
#include <cmath>

#include "images/BitmapProcedures.h"
#include "images/ImageClusters.h"
#include "images/ImageMaps.h"

namespace hulvane::images {

// --- common -----------------------------------------------------------------------------------

void TBitmapPreviewOperation::EnsurePreview() {
  if (FComputed)
    return;
  // The flag is set for an empty picture too, so later paints do not try again. The tool's image
  // pointers then stay null, which the painting and DoApply both test for.
  FComputed = true;
  if (!Editor().Empty() && !Bitmap().Empty())
    ComputePreview(Bitmap());
}

void TBitmapPreviewOperation::UpdatePreview() {
  FComputed = false;
  EnsurePreview();
  PreviewChanged();
}

void TBitmapPreviewOperation::PaintOperation(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect) {
  // The first paint computes the preview quietly: asking the viewer to paint again from inside
  // its paint would recurse.
  EnsurePreview();
  if (const TBitmap* Shown = ShownPicture())
    TBitmapEditor::PaintBitmap(*Shown, Canvas, SourceRect, DestinationRect);
}

void TBitmapPreviewOperation::KeyDown(uint16_t& Key, TShiftState, IZtViewInterface&) {
  if (Key == KeyEnter)
    ApplyOperation(); // frees this tool
  else if (Key == KeyEscape)
    CancelOperation(); // frees this tool
}

void TBitmapPreviewOperation::DoApply(TBitmapEditor&) {
  // The result goes in whether or not it was shown.
  EnsurePreview();
  // The null test covers an editor without a picture, where nothing was computed and Apply changes
  // nothing.
  if (const TBitmap* Result = ResultPicture(); Result != nullptr && !Result->Empty())
    PerformChange(*Result);
}

// --- threshold --------------------------------------------------------------------------------

void TBitmapThreshold::SetPreview(bool AValue) { Change(FPreview, AValue); }

void TBitmapThreshold::SetInvert(bool AValue) { Change(FInvert, AValue); }

void TBitmapThreshold::SetThreshold(uint8_t AValue) { Change(FThreshold, AValue); }

void TBitmapThreshold::ComputePreview(const TBitmap& APicture) {
  // ThresholdBitmap works in place, so it gets a copy; the editor's picture must stay as it is
  // until Apply.
  FThresholdImage = std::make_unique<TBitmap>(APicture);
  ThresholdBitmap(*FThresholdImage, FThreshold, FInvert);
}

// --- free rotation ----------------------------------------------------------------------------

int TBitmapRotate::ImageWidth() const { return FRotateImage ? FRotateImage->Width() : TBitmapOperation::ImageWidth(); }
// Until the first preview exists the size is that of the unturned picture.
int TBitmapRotate::ImageHeight() const {
  return FRotateImage ? FRotateImage->Height() : TBitmapOperation::ImageHeight();
}

void TBitmapRotate::SetAngle(double AValue) {
  // NaN compares unequal even to itself, so without this Change would recompute the rotation on
  // every call with it.
  if (!std::isfinite(AValue))
    AValue = 0;
  Change(FAngle, AValue);
}

void TBitmapRotate::SetPreview(bool AValue) { Change(FPreview, AValue); }

void TBitmapRotate::ComputePreview(const TBitmap& APicture) {
  FRotateImage = std::make_unique<TBitmap>(APicture);
  RotateBitmap(*FRotateImage, true, FAngle);
}

// The turned picture's bounds vary with the angle, so the extents are invalidated before the
// viewer paints.
void TBitmapRotate::PreviewChanged() {
  InvalidateExtents();
  PaintViewer();
}

const TBitmap* TBitmapRotate::ShownPicture() const { return FPreview ? FRotateImage.get() : nullptr; }

// --- despeckle --------------------------------------------------------------------------------

TBitmapDespeckle::TBitmapDespeckle(TBitmapEditor& AEditor)
    : TBitmapPreviewOperation(AEditor),
      FMaxSpeckleSize(std::max(AEditor.BitmapWidth(), AEditor.BitmapHeight()) / 2) {}

void TBitmapDespeckle::SetShowThreshold(bool AValue) { Change(FShowThreshold, AValue); }

void TBitmapDespeckle::SetShowDespeckle(bool AValue) { Change(FShowDespeckle, AValue); }

void TBitmapDespeckle::SetThreshold(uint8_t AValue) { Change(FThreshold, AValue); }

void TBitmapDespeckle::SetSpeckleSize(int AValue) {
  // Clamping comes before the comparison in Change, so -5 on a size of 0 counts as unchanged.
  AValue = std::max(AValue, 0);
  Change(FSpeckleSize, AValue);
}

// For a picture 200 pixels on its larger side FMaxSpeckleSize is 100 and Span 98: position 50
// gives 50 * 98 / 100 = 49, position 100 gives 98. Positions outside 0 to 100 are clamped and the
// division truncates.
int TBitmapDespeckle::SpeckleSizeOfPosition(int APosition) const {
  const int Span = FMaxSpeckleSize - 2;
  if (Span <= 0)
    return 0;
  return std::clamp(APosition, 0, 100) * Span / 100;
}

int TBitmapDespeckle::SpecklePosition() const {
  const int Span = FMaxSpeckleSize - 2;
  // Span is the divisor below, so zero has to leave here.
  if (Span <= 0)
    return 0;
  return std::clamp((FSpeckleSize - 2) * 100 / Span, 0, 100);
}

// One map yields both pictures. The thresholded one has to be copied out before RemoveClusters
// changes the map in place, or both would show the despeckled result.
void TBitmapDespeckle::ComputePreview(const TBitmap& APicture) {
  TImageIntensityMap Map;
  Map.Assign(APicture);
  Map.Threshold(FThreshold, false);
  FThresholdImage = std::make_unique<TBitmap>();
  Map.AssignTo(*FThresholdImage);
  TImageClusterFilter::RemoveClusters(Map, FSpeckleSize);
  FProcessedImage = std::make_unique<TBitmap>();
  Map.AssignTo(*FProcessedImage);
}

const TBitmap* TBitmapDespeckle::ShownPicture() const {
  if (!FShowThreshold)
    return nullptr; // the picture itself, whatever the despeckle switch says
  return FShowDespeckle ? FProcessedImage.get() : FThresholdImage.get();
}

// --- brightness and contrast ------------------------------------------------------------------

namespace {

// std::clamp passes NaN through, as every comparison with it is false, so NaN is caught first.
float ClampedUnit(float AValue) { return std::isnan(AValue) ? 0.0f : std::clamp(AValue, -1.0f, 1.0f); }

} // namespace

void TBitmapBrightContrast::SetPreview(bool AValue) { Change(FPreview, AValue); }

void TBitmapBrightContrast::SetBrightness(float AValue) {
  AValue = ClampedUnit(AValue);
  Change(FBrightness, AValue);
}

void TBitmapBrightContrast::SetContrast(float AValue) {
  AValue = ClampedUnit(AValue);
  Change(FContrast, AValue);
}

void TBitmapBrightContrast::ComputePreview(const TBitmap& APicture) {
  FBrightContrastImage = std::make_unique<TBitmap>(APicture);
  BrightnessContrastBitmap(*FBrightContrastImage, FBrightness, FContrast);
}

} // namespace hulvane::images
