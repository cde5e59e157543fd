#pragma once
// The picture editor's tools that change the whole picture by parameters set in their frame:
// black and white by a threshold, free rotation, despeckling and brightness with contrast. Each
// shows its result as a live preview over the picture, recomputed from the editor's picture once
// per parameter change, and hands that result to the editor as one undoable step on Apply (or
// Enter); Cancel (or Escape) leaves the picture alone.
#include <memory>
#include <string>

#include "images/editor/BitmapEditor.h"

namespace hulvane::images {

// What the four share: the lazily computed preview, painting a chosen picture exactly over the
// editor's own, and the keys.
class TBitmapPreviewOperation : public TBitmapOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapPreviewOperation", &TBitmapOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void PaintOperation(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect) override;
  // Enter applies, Escape cancels; either frees the tool.
  void KeyDown(uint16_t& Key, TShiftState Shift, IZtViewInterface& View) override;
  // Whether the preview has been computed since the tool started or since its last change.
  bool HasPreview() const { return FComputed; }

protected:
  explicit TBitmapPreviewOperation(TBitmapEditor& AEditor) : TBitmapOperation(AEditor) {}
  // Recomputes the preview and tells the viewer.
  void UpdatePreview();
  // Computes the tool's pictures from the editor's picture (which is not empty).
  virtual void ComputePreview(const TBitmap& APicture) = 0;
  // Tells the viewer that the preview changed; the rotation also changes the picture's size.
  virtual void PreviewChanged() { InvalidateViewer(); }
  // The picture that is painted now; nullptr paints nothing over the editor's own.
  virtual const TBitmap* ShownPicture() const = 0;
  // The picture that Apply hands over.
  virtual const TBitmap* ResultPicture() const = 0;
  void DoApply(TBitmapEditor& AEditor) override;
  // Computes the preview when it is missing, without telling the viewer (used while painting).
  void EnsurePreview();
  // A parameter's setter: an unchanged value does nothing, another is stored and previewed.
  template <class T> void Change(T& AField, T AValue) {
    if (AField == AValue)
      return;
    AField = AValue;
    UpdatePreview();
  }

private:
  bool FComputed = false;
};

class TBitmapThreshold : public TBitmapPreviewOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapThreshold", &TBitmapPreviewOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TBitmapThreshold(TBitmapEditor& AEditor) : TBitmapPreviewOperation(AEditor) {}
  std::string FrameClassName() const override { return "TZtThresholdFrame"; }

  bool Preview() const { return FPreview; }
  bool Invert() const { return FInvert; }
  uint8_t Threshold() const { return FThreshold; }
  void SetPreview(bool AValue);
  void SetInvert(bool AValue);
  void SetThreshold(uint8_t AValue);
  const TBitmap* ThresholdImage() const { return FThresholdImage.get(); }

protected:
  void ComputePreview(const TBitmap& APicture) override;
  const TBitmap* ShownPicture() const override { return FPreview ? FThresholdImage.get() : nullptr; }
  const TBitmap* ResultPicture() const override { return FThresholdImage.get(); }

private:
  bool FPreview = true;
  bool FInvert = false;
  uint8_t FThreshold = 128;
  std::unique_ptr<TBitmap> FThresholdImage;
};

class TBitmapRotate : public TBitmapPreviewOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapRotate", &TBitmapPreviewOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TBitmapRotate(TBitmapEditor& AEditor) : TBitmapPreviewOperation(AEditor) {}
  std::string FrameClassName() const override { return "TZtRotateFrame"; }
  // The turned picture's size while it exists: the viewer's extents follow it.
  int ImageWidth() const override;
  int ImageHeight() const override;

  // Radians; a positive angle turns the picture clockwise on the screen.
  double Angle() const { return FAngle; }
  bool Preview() const { return FPreview; }
  void SetAngle(double AValue);
  void SetPreview(bool AValue);
  const TBitmap* RotateImage() const { return FRotateImage.get(); }

protected:
  void ComputePreview(const TBitmap& APicture) override;
  void PreviewChanged() override;
  const TBitmap* ShownPicture() const override;
  const TBitmap* ResultPicture() const override { return FRotateImage.get(); }

private:
  double FAngle = 0;
  bool FPreview = true;
  std::unique_ptr<TBitmap> FRotateImage;
};

class TBitmapDespeckle : public TBitmapPreviewOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapDespeckle", &TBitmapPreviewOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The largest speckle size is fixed now, from the picture as it is.
  explicit TBitmapDespeckle(TBitmapEditor& AEditor);
  std::string FrameClassName() const override { return "TZtDespeckleFrame"; }

  bool ShowThreshold() const { return FShowThreshold; }
  bool ShowDespeckle() const { return FShowDespeckle; }
  uint8_t Threshold() const { return FThreshold; }
  int SpeckleSize() const { return FSpeckleSize; }
  int MaxSpeckleSize() const { return FMaxSpeckleSize; }
  void SetShowThreshold(bool AValue);
  void SetShowDespeckle(bool AValue);
  void SetThreshold(uint8_t AValue);
  void SetSpeckleSize(int AValue);
  const TBitmap* ThresholdImage() const { return FThresholdImage.get(); }
  const TBitmap* ProcessedImage() const { return FProcessedImage.get(); }

  // The speckle size slider runs from 0 to 100 over the sizes 0 to FMaxSpeckleSize - 2. For a
  // picture whose larger side is at most 5 that span is empty: every position gives size 0 and
  // the slider shows 0.
  int SpeckleSizeOfPosition(int APosition) const;
  int SpecklePosition() const;

protected:
  void ComputePreview(const TBitmap& APicture) override;
  const TBitmap* ShownPicture() const override;
  const TBitmap* ResultPicture() const override { return FProcessedImage.get(); }

private:
  bool FShowThreshold = true;
  bool FShowDespeckle = true;
  uint8_t FThreshold = 128;
  int FSpeckleSize = 10;
  int FMaxSpeckleSize = 0;
  std::unique_ptr<TBitmap> FThresholdImage;
  std::unique_ptr<TBitmap> FProcessedImage;
};

class TBitmapBrightContrast : public TBitmapPreviewOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBitmapBrightContrast", &TBitmapPreviewOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TBitmapBrightContrast(TBitmapEditor& AEditor) : TBitmapPreviewOperation(AEditor) {}
  std::string FrameClassName() const override { return "TZtBrightContrastFrame"; }

  bool Preview() const { return FPreview; }
  float Brightness() const { return FBrightness; }
  float Contrast() const { return FContrast; }
  void SetPreview(bool AValue);
  // Both clamped to -1 .. 1 (NaN counts as 0).
  void SetBrightness(float AValue);
  void SetContrast(float AValue);
  const TBitmap* BrightContrastImage() const { return FBrightContrastImage.get(); }

protected:
  void ComputePreview(const TBitmap& APicture) override;
  const TBitmap* ShownPicture() const override { return FPreview ? FBrightContrastImage.get() : nullptr; }
  const TBitmap* ResultPicture() const override { return FBrightContrastImage.get(); }

private:
  bool FPreview = true;
  float FBrightness = 0;
  float FContrast = 0;
  std::unique_ptr<TBitmap> FBrightContrastImage;
};

} // namespace hulvane::images
