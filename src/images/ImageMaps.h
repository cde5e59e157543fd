#pragma once
// Pixel containers the image algorithms work on. Two plain arrays of raw colours, bottom row
// first without padding (TRGBArray: R, G, B; TRGBAArray: R, G, B, A), and two maps kept in the
// row layout of a top-down device-independent bitmap (TImageIntensityMap: one byte per pixel;
// TImageColorMap: B, G, R), rows padded to 4 bytes. Every container converts to and from the
// program's bitmap and to and from the others. Buffers only grow; resizing zero-fills.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "images/Bitmap.h"

namespace hulvane::images {

struct TRGBComponents {
  uint8_t R = 0, G = 0, B = 0;
  static TRGBComponents Create(TColor AColor) {
    return {static_cast<uint8_t>(RedOf(AColor)), static_cast<uint8_t>(GreenOf(AColor)),
            static_cast<uint8_t>(BlueOf(AColor))};
  }
  bool operator==(const TRGBComponents&) const = default;
};
static_assert(sizeof(TRGBComponents) == 3);

struct TRGBAComponents {
  uint8_t R = 0, G = 0, B = 0, A = 0;
};
static_assert(sizeof(TRGBAComponents) == 4);

class TRGBArray;
class TRGBAArray;
class TImageGraphic;
class TImageIntensityMap;
class TImageColorMap;

// The two plain arrays share their storage rules; N is the bytes per pixel.
template <int N>
class TPixelArray {
public:
  TPixelArray() = default;
  TPixelArray(int AWidth, int AHeight);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Ignores a negative value and the current one; reallocates (zero-filled) only when the other
  // dimension is above 0.
  void SetWidth(int AValue);
  void SetHeight(int AValue);
  // Nothing when the size is unchanged (the pixels stay), else the new size, all pixels 0.
  void Resize(int AWidth, int AHeight);
  uint8_t* Data() { return FData.data(); }
  const uint8_t* Data() const { return FData.data(); }
  int Capacity() const { return static_cast<int>(FData.size()); }
  bool Empty() const { return FWidth < 1 || FHeight < 1; }
  // Zero-fills the buffer.
  void Clear();
  // Every pixel the colour (alpha 255 in the array with alpha); system colours resolved first.
  void Clear(uint8_t ARed, uint8_t AGreen, uint8_t ABlue);
  void Clear(TColor AColor);
  // The bitmap's pixels, bottom row first (alpha 255), and back, the bitmap keeping its format.
  void Assign(const TBitmap& ASource);
  void AssignTo(TBitmap& ADest) const;

  // Value transforms (alpha left alone): every colour byte b becomes 255 − b; a pixel becomes
  // white when its intensity is above AThresholdValue, else black (the other way with AInvert);
  // pixels of the In colour get the Out colour (and alpha 255); system colours resolved first.
  void Invert();
  void Threshold(uint8_t AThresholdValue, bool AInvert);
  void ReplaceColor(uint8_t AInRed, uint8_t AInGreen, uint8_t AInBlue, uint8_t AOutRed, uint8_t AOutGreen,
                    uint8_t AOutBlue);
  void ReplaceColor(TColor AFindColor, TColor ANewColor);

protected:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FData;
  void AllocateData();
  uint8_t* At(int I, int J) { return FData.data() + (static_cast<size_t>(J) * FWidth + I) * N; }
  const uint8_t* At(int I, int J) const { return FData.data() + (static_cast<size_t>(J) * FWidth + I) * N; }
  void CheckRange(int I, int J, const char* AMessage) const;
  void CopyInto(const TRect& ARect, TPixelArray& AImage) const;
};

class TRGBArray : public TPixelArray<3> {
public:
  using TPixelArray::TPixelArray;
  TColor GetPixel(int I, int J) const;
  void SetPixel(int I, int J, TColor AValue);
  TRGBComponents* GetRGB(int I, int J);

  int CountNonZero() const;
  uint32_t CountColor(TColor AColor) const;
  bool IsMonochrome() const;
  bool IsGrayscale() const;
  uint8_t AveragePixelIntensity() const;
  void Copy(const TRect& ARect, TRGBArray& AImage) const;


  using TPixelArray::Assign;
  void Assign(const TRGBArray& ASource);
  void Assign(const TRGBAArray& ASource);
  void Assign(const TImageGraphic& ASource);
};

class TRGBAArray : public TPixelArray<4> {
public:
  using TPixelArray::TPixelArray;
  TColor GetPixel(int I, int J) const;
  void SetPixel(int I, int J, TColor AValue); // alpha unchanged
  uint8_t GetAlpha(int I, int J) const;
  void SetAlpha(int I, int J, uint8_t AValue);
  TRGBAComponents* GetRGB(int I, int J);

  uint8_t AveragePixelIntensity() const;
  void Copy(const TRect& ARect, TRGBAArray& AImage) const;

  // Alpha 255 where the intensity is above AThresholdValue, else 0 (the other way with AInvert).
  void TransparencyThreshold(uint8_t AThresholdValue, bool AInvert);
  // The majority brightness becomes transparent; an empty array is left alone.
  void TransparencyAutoThreshold();
  // Alpha 0 on pixels of the colour, 255 elsewhere.
  void TransparencyColor(uint8_t ARed, uint8_t AGreen, uint8_t ABlue);
  void TransparencyColor(TColor AColor);

  using TPixelArray::Assign;
  void Assign(const TRGBArray& ASource); // alpha not written
  void Assign(const TRGBAArray& ASource);
  void Assign(const TImageGraphic& ASource);
};

// A picture in device-independent bitmap rows, top row first.
class TImageGraphic {
public:
  virtual ~TImageGraphic() = default;
  TImageGraphic(const TImageGraphic&) = default;
  TImageGraphic& operator=(const TImageGraphic&) = default;

  virtual const char* ClassName() const = 0;
  virtual int BitsPerPixel() const = 0;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int RowBytes() const { return FRowBytes; }
  int DataSize() const { return FDataSize; }
  int PixelCount() const { return FWidth * FHeight; }
  // True exactly when the picture has no pixel.
  bool Empty() const { return FWidth < 1 || FHeight < 1; }
  uint8_t* Data() { return FData.data(); }
  const uint8_t* Data() const { return FData.data(); }
  uint8_t* Row(int J) { return FData.data() + static_cast<size_t>(J) * FRowBytes; }
  const uint8_t* Row(int J) const { return FData.data() + static_cast<size_t>(J) * FRowBytes; }

  void SetWidth(int AValue);
  void SetHeight(int AValue);
  // A new size reallocates; the same size zero-fills.
  void Resize(int AWidth, int AHeight);
  void Clear();

  // The same class copies the bytes; another class goes through a colour array.
  void Assign(const TImageGraphic& ASource);
  void AssignTo(TImageGraphic& ADest) const { ADest.Assign(*this); }
  virtual void Assign(const TBitmap& ASource) = 0;
  virtual void AssignTo(TBitmap& ADest) const = 0;
  virtual void Assign(const TRGBArray& ASource) = 0;
  virtual void AssignTo(TRGBArray& ADest) const = 0;
  virtual void Assign(const TRGBAArray& ASource) = 0;
  virtual void AssignTo(TRGBAArray& ADest) const = 0;

  // Copies ARect (clipped) into AImage, which takes the unclipped rectangle's size.
  void Copy(const TRect& ARect, TImageGraphic& AImage) const;
  // Keeps ARect; raises when it is not a rectangle inside the picture. A rectangle reaching
  // outside the picture is clipped to it.
  void Crop(const TRect& ARect);
  // Pastes AImage with its top-left pixel at (X, Y), clipped to this picture.
  void Insert(int X, int Y, const TImageGraphic& AImage);
  void FlipVertical();
  void FlipHorizontal();
  void RotateClockwise();
  void RotateCounterClockwise();

  // Draws the whole picture into ADestRect of ATarget (nearest pixel).
  void Draw(TBitmap& ATarget, const TRect& ADestRect) const;
  // Draws ASourceRect of the picture (rows counted from the top) into ADestRect.
  void Draw(TBitmap& ATarget, const TRect& ASourceRect, const TRect& ADestRect) const;

  // The raw form: width and height as 32-bit little-endian signed integers, then the rows as
  // stored, padding included. Reading refuses negative sizes, pictures beyond 32-bit byte counts
  // and streams that end before their pixels, leaving the picture unchanged.
  void SaveToStream(std::ostream& AStream) const;
  void LoadFromStream(std::istream& AStream);
  void SaveToFile(const std::string& AFileName) const;
  // A ".bmp" file is read as a bitmap picture; any other file in the raw form.
  void LoadFromFile(const std::string& AFileName);

protected:
  TImageGraphic() = default;
  int FWidth = 0;
  int FHeight = 0;
  int FDataSize = 0;
  int FRowBytes = 0;
  std::vector<uint8_t> FData;
  int PixelBytes() const { return BitsPerPixel() / 8; }
  void AllocateData();
  [[noreturn]] void RaiseRange(const char* AOperation) const;
  void CheckRange(int I, int J) const;
  void TakeOver(TImageGraphic&& ANew);
  void Rotate(bool AClockwise);
  virtual TImageGraphic* NewSameClass() const = 0;
  virtual TColor ColorAt(int I, int J) const = 0;
};

class TImageIntensityMap : public TImageGraphic {
public:
  TImageIntensityMap() = default;
  TImageIntensityMap(int AWidth, int AHeight);
  const char* ClassName() const override { return "TImageIntensityMap"; }
  int BitsPerPixel() const override { return 8; }

  uint8_t GetPixel(int I, int J) const;
  void SetPixel(int I, int J, uint8_t AValue);
  int CountNonZero() const;
  int Count(uint8_t AValue) const;
  uint8_t AveragePixelIntensity() const;

  void Invert();
  // 255 where the value is above AThresholdValue, else 0 (the other way round with AInvert).
  void Threshold(uint8_t AThresholdValue, bool AInvert);
  // The majority brightness goes to 0 and the rest to 255; returns the threshold used. An empty
  // map is left alone (0).
  uint8_t ThresholdAuto();
  // y = (x − 0.5)(1 + AContrast) + ABrightness + 0.5 on x = v / 255 in single precision, limited
  // to 0..1, back to bytes rounding halves to even.
  void BrightnessContrast(float ABrightness, float AContrast);

  // Neighbourhood filters, in place. Mean, median and Sobel leave the border alone; the Gaussian
  // and the 3 × 3 kernels take the nearest edge pixel for samples outside the picture.
  void MeanFilter();
  void MedianFilter();
  void SobelFilter();
  // A separable blur of 2·(ASize div 2) + 1 weights with σ = weights / 3; sizes below 2 leave the
  // picture alone.
  void GaussianFilter(int ASize);
  void AntiAliasFilter();
  void BlurFilter();
  void SharpenFilter();
  void SharpenMoreFilter();
  void LithographyFilter();
  void HiPassFilter();
  void EmbossFilter();
  void EngraveFilter();
  void LinesFilter();
  void EdgesFilter();
  void SculptureFilter();
  // Binary morphology over the 3 × 3 square or the 4-neighbour cross; a pixel is set when its
  // lowest bit is 1; neighbours outside the picture are ignored.
  void Erode();
  void Dilate();
  void ErodeCross();
  void DilateCross();

  // Reduces every stroke of the black-and-white picture (made so by the automatic threshold when
  // it is not) to a one-pixel skeleton by Guo and Hall's two sub-iterations, keeping polarity.
  void Thinning_Guo();
  // One sub-iteration each: ADest receives this map with the deletable pixels set to 0, every
  // decision taken on this map.
  void ThinningPass1(TImageIntensityMap& ADest) const;
  void ThinningPass2(TImageIntensityMap& ADest) const;

  using TImageGraphic::Assign;
  using TImageGraphic::AssignTo;
  void Assign(const TBitmap& ASource) override;
  void AssignTo(TBitmap& ADest) const override;
  void Assign(const TRGBArray& ASource) override;
  void AssignTo(TRGBArray& ADest) const override;
  void Assign(const TRGBAArray& ASource) override;
  void AssignTo(TRGBAArray& ADest) const override;

protected:
  TImageGraphic* NewSameClass() const override { return new TImageIntensityMap; }
  TColor ColorAt(int I, int J) const override;
};

class TImageColorMap : public TImageGraphic {
public:
  TImageColorMap() = default;
  TImageColorMap(int AWidth, int AHeight);
  const char* ClassName() const override { return "TImageColorMap"; }
  int BitsPerPixel() const override { return 24; }

  TColor GetPixel(int I, int J) const;
  void SetPixel(int I, int J, TColor AValue);
  int CountNonZero() const;
  uint8_t AveragePixelIntensity() const;

  // As the intensity map's, on every colour byte (thresholds by the pixel's intensity).
  void Invert();
  void Threshold(uint8_t AThresholdValue, bool AInvert);
  // Thresholds a copy and gives it to AThresholdedImage; this map is unchanged.
  void Threshold(uint8_t AThresholdValue, bool AInvert, TImageIntensityMap& AThresholdedImage) const;
  uint8_t ThresholdAuto();
  void BrightnessContrast(float ABrightness, float AContrast);

  using TImageGraphic::Assign;
  using TImageGraphic::AssignTo;
  void Assign(const TBitmap& ASource) override;
  void AssignTo(TBitmap& ADest) const override;
  void Assign(const TRGBArray& ASource) override;
  void AssignTo(TRGBArray& ADest) const override;
  void Assign(const TRGBAArray& ASource) override;
  void AssignTo(TRGBAArray& ADest) const override;

protected:
  TImageGraphic* NewSameClass() const override { return new TImageColorMap; }
  TColor ColorAt(int I, int J) const override;
};

// Combines two maps of the same size pixel by pixel into AResult (which may be one of them):
// 0 and, 1 or, 2 xor, 3 not xor, 4 sum mod 256, 5 difference mod 256.
void ImageOperation(const TImageIntensityMap& AImage1, const TImageIntensityMap& AImage2, uint8_t AOperation,
                    TImageIntensityMap& AResult);

} // namespace hulvane::images
