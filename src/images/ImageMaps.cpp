/*
 * Stores pictures in two kinds of pixel memory and converts between them and bitmaps. The arrays
 * are packed, hold red, green, blue and perhaps alpha, and start with the bottom row; the maps
 * have padded rows like a bitmap's, start with the top row and keep colours as blue, green, red.
 * Conversions between the two kinds therefore turn the row order round and, for colours, swap the
 * bytes. TImageGraphic moves whole pixels of PixelBytes bytes, so its geometry serves both maps.
 * Changes of size go through AllocateData, which checks the byte limit and zeroes the pixels.
 */
#include "images/ImageMaps.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>

#include "foundation/Exception.h"
#include "images/PictureFiles.h"

namespace hulvane::images {

namespace {

// The maps keep their row length and data size in int, so a picture above this limit could not be
// described by them.
constexpr int64_t MaxBytes = std::numeric_limits<int32_t>::max();

[[noreturn]] void RaiseTooLarge(const std::string& AWhere, int64_t AWidth, int64_t AHeight) {
  throw Exception(AWhere + " - Picture of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                  " pixels needs more than 2147483647 bytes");
}

// The clipped part of a rectangle inside a picture of AWidth × AHeight.
TRect ClipToPicture(const TRect& ARect, int AWidth, int AHeight) {
  // A rectangle wholly outside comes back with no or negative extent, which callers must test:
  // columns 12 to 20 of a picture 10 wide give Left 12 and Right 10.
  return {std::max(ARect.Left, 0), std::max(ARect.Top, 0), std::min(ARect.Right, AWidth),
          std::min(ARect.Bottom, AHeight)};
}

} // namespace

// ---- plain arrays ----

template <int N>
TPixelArray<N>::TPixelArray(int AWidth, int AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  AllocateData();
}

// Leaves every pixel zero. The buffer grows but never shrinks here: a 10 × 10 RGB array has 300
// bytes and still has them after a change to 5 × 5, which needs 75. Loops over pixels must
// therefore count by width and height, not by the buffer's size.
template <int N>
void TPixelArray<N>::AllocateData() {
  if (BytesExceed(int64_t(FWidth) * N, FHeight, MaxBytes))
    RaiseTooLarge(N == 3 ? "TRGBArray.AllocateData" : "TRGBAArray.AllocateData", FWidth, FHeight);
  const int64_t Needed = int64_t(FWidth) * FHeight * N;
  if (static_cast<int64_t>(FData.size()) < Needed)
    FData.assign(static_cast<size_t>(Needed), 0);
  else
    std::fill(FData.begin(), FData.end(), 0);
}

// A real change loses the picture, as AllocateData zeroes it; a negative value is ignored. While
// the height is 0 only the width is noted, and SetHeight allocates later.
template <int N>
void TPixelArray<N>::SetWidth(int AValue) {
  if (AValue < 0 || AValue == FWidth)
    return;
  FWidth = AValue;
  if (FHeight > 0)
    AllocateData();
}

template <int N>
void TPixelArray<N>::SetHeight(int AValue) {
  if (AValue < 0 || AValue == FHeight)
    return;
  FHeight = AValue;
  if (FWidth > 0)
    AllocateData();
}

template <int N>
void TPixelArray<N>::Resize(int AWidth, int AHeight) {
  // A call with the present size keeps the pixels, unlike the maps' Resize, which clears them.
  if (AWidth == FWidth && AHeight == FHeight)
    return;
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  AllocateData();
}

template <int N>
void TPixelArray<N>::Clear() {
  std::fill(FData.begin(), FData.end(), 0);
}

template <int N>
void TPixelArray<N>::CheckRange(int I, int J, const char* AMessage) const {
  if (I < 0 || I >= FWidth || J < 0 || J >= FHeight)
    throw Exception(AMessage);
}

template <int N>
void TPixelArray<N>::CopyInto(const TRect& ARect, TPixelArray& AImage) const {
  // Resizing the target would wipe the source when they are the same object, so the pixels are
  // read from a copy.
  if (&AImage == this) {
    const TPixelArray Source = *this;
    Source.CopyInto(ARect, AImage);
    return;
  }
  const TRect Clip = ClipToPicture(ARect, FWidth, FHeight);
  // Without any overlap AImage keeps its old size and pixels.
  if (Clip.Width() <= 0 || Clip.Height() <= 0)
    return;
  // The target gets the size of the whole rectangle, not of the clipped part.
  AImage.Resize(ARect.Width(), ARect.Height());
  // Columns left of the picture are skipped in the target: for Left -2 and Right 3 the target is 5
  // wide and source columns 0 to 2 land in 2 to 4.
  const int Column = ARect.Left < 0 ? -ARect.Left : 0;
  for (int t = Clip.Top; t < Clip.Bottom; ++t)
    std::memcpy(AImage.At(Column, t - ARect.Top), At(Clip.Left, t), static_cast<size_t>(Clip.Width()) * N);
}

// Writes alpha 255 in a four-byte array, whereas the Clear without arguments leaves alpha 0.
template <int N>
void TPixelArray<N>::Clear(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  const size_t Count = size_t(std::max(FWidth, 0)) * size_t(std::max(FHeight, 0));
  for (size_t k = 0; k < Count; ++k) {
    uint8_t* P = FData.data() + N * k;
    P[0] = ARed;
    P[1] = AGreen;
    P[2] = ABlue;
    if constexpr (N == 4)
      P[3] = 255;
  }
}

template <int N>
void TPixelArray<N>::Clear(TColor AColor) {
  const TColor C = ColorToRGB(AColor);
  Clear(uint8_t(RedOf(C)), uint8_t(GreenOf(C)), uint8_t(BlueOf(C)));
}

template <int N>
void TPixelArray<N>::Assign(const TBitmap& ASource) {
  Resize(ASource.Width(), ASource.Height());
  for (int j = 0; j < FHeight; ++j) {
    // Array row 0 is the bitmap's last row: with a height of 4, j = 0 reads row 3.
    const int Row = FHeight - 1 - j;
    for (int i = 0; i < FWidth; ++i) {
      const TColor C = ASource.PixelColor(i, Row);
      uint8_t* P = At(i, j);
      P[0] = uint8_t(RedOf(C));
      P[1] = uint8_t(GreenOf(C));
      P[2] = uint8_t(BlueOf(C));
      if constexpr (N == 4)
        P[3] = 255;
    }
  }
}

// Sets only the size of ADest and no pixel format, while the maps' AssignTo puts a new bitmap in
// its place. Alpha is not passed on.
template <int N>
void TPixelArray<N>::AssignTo(TBitmap& ADest) const {
  ADest.SetSize(FWidth, FHeight);
  for (int n = 0; n < FHeight; ++n)
    for (int i = 0; i < FWidth; ++i) {
      const uint8_t* P = At(i, FHeight - 1 - n);
      ADest.SetPixelColor(i, n, RGBColor(P[0], P[1], P[2]));
    }
}

// The template's bodies are in this source file, so each pixel size used elsewhere has to be
// instantiated here.
template class TPixelArray<3>;
template class TPixelArray<4>;

namespace {

// Steps by N bytes but reads only the first three, so alpha has no weight. The division drops the
// fraction: intensities 10 and 13 average to 11.
template <int N, typename TArray>
uint8_t AverageOf(const TArray& A) {
  if (A.Empty())
    return 0;
  // A 64-bit sum: a 32-bit one would wrap for pictures beyond 16 million pixels.
  uint64_t Sum = 0;
  const int64_t Count = int64_t(A.Width()) * A.Height();
  const uint8_t* P = A.Data();
  for (int64_t k = 0; k < Count; ++k, P += N)
    Sum += Intensity(P[0], P[1], P[2]);
  return static_cast<uint8_t>(Sum / static_cast<uint64_t>(Count));
}

} // namespace

TColor TRGBArray::GetPixel(int I, int J) const {
  CheckRange(I, J, "TRGBArray.GetPixel - Coordinates outside of range");
  const uint8_t* P = At(I, J);
  return RGBColor(P[0], P[1], P[2]);
}

void TRGBArray::SetPixel(int I, int J, TColor AValue) {
  CheckRange(I, J, "TRGBArray.GetPixel - Coordinates outside of range");
  *reinterpret_cast<TRGBComponents*>(At(I, J)) = TRGBComponents::Create(AValue);
}

// The pointer leads into the array's own buffer and is no longer valid once a larger size makes
// that buffer move.
TRGBComponents* TRGBArray::GetRGB(int I, int J) {
  CheckRange(I, J, "TRGBArray.GetPixel - Coordinates outside of range");
  return reinterpret_cast<TRGBComponents*>(At(I, J));
}



int TRGBArray::CountNonZero() const {
  if (Empty())
    return 0;
  int Count = 0;
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k)
    if (FData[3 * k] || FData[3 * k + 1] || FData[3 * k + 2])
      ++Count;
  return Count;
}

uint32_t TRGBArray::CountColor(TColor AColor) const {
  if (Empty())
    return 0;
  const TRGBComponents C = TRGBComponents::Create(AColor);
  uint32_t Count = 0;
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k)
    if (FData[3 * k] == C.R && FData[3 * k + 1] == C.G && FData[3 * k + 2] == C.B)
      ++Count;
  return Count;
}

// Only pure black and pure white pass; an equal grey such as 128, 128, 128 does not. An array
// without pixels counts as monochrome.
bool TRGBArray::IsMonochrome() const {
  if (Empty())
    return true;
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k) {
    const uint8_t R = FData[3 * k], G = FData[3 * k + 1], B = FData[3 * k + 2];
    if (!((R == 0 && G == 0 && B == 0) || (R == 255 && G == 255 && B == 255)))
      return false;
  }
  return true;
}

bool TRGBArray::IsGrayscale() const {
  if (Empty())
    return true;
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k)
    if (FData[3 * k] != FData[3 * k + 1] || FData[3 * k + 1] != FData[3 * k + 2])
      return false;
  return true;
}

uint8_t TRGBArray::AveragePixelIntensity() const { return AverageOf<3>(*this); }

void TRGBArray::Copy(const TRect& ARect, TRGBArray& AImage) const { CopyInto(ARect, AImage); }



void TRGBArray::Assign(const TRGBArray& ASource) {
  if (&ASource == this)
    return;
  Resize(ASource.FWidth, ASource.FHeight);
  if (!Empty())
    std::memcpy(FData.data(), ASource.FData.data(), size_t(FWidth) * FHeight * 3);
}

void TRGBArray::Assign(const TRGBAArray& ASource) {
  Resize(ASource.Width(), ASource.Height());
  const uint8_t* S = ASource.Data();
  // Takes the first three of every four bytes, leaving alpha behind.
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k)
    std::memcpy(&FData[3 * k], S + 4 * k, 3);
}

// The source writes itself into this array, since only its own class knows how its pixels are laid
// out.
void TRGBArray::Assign(const TImageGraphic& ASource) { ASource.AssignTo(*this); }

TColor TRGBAArray::GetPixel(int I, int J) const {
  CheckRange(I, J, "TRGBAArray.GetPixel - Coordinates outside of range");
  const uint8_t* P = At(I, J);
  return RGBColor(P[0], P[1], P[2]);
}

// Alpha keeps its value; SetAlpha changes it.
void TRGBAArray::SetPixel(int I, int J, TColor AValue) {
  CheckRange(I, J, "TRGBAArray.GetPixel - Coordinates outside of range");
  uint8_t* P = At(I, J);
  P[0] = uint8_t(RedOf(AValue));
  P[1] = uint8_t(GreenOf(AValue));
  P[2] = uint8_t(BlueOf(AValue));
}

uint8_t TRGBAArray::GetAlpha(int I, int J) const {
  CheckRange(I, J, "TRGBAArray.GetAlpha - Coordinates outside of range");
  return At(I, J)[3];
}

void TRGBAArray::SetAlpha(int I, int J, uint8_t AValue) {
  CheckRange(I, J, "TRGBAArray.SetAlpha - Coordinates outside of range");
  At(I, J)[3] = AValue;
}

TRGBAComponents* TRGBAArray::GetRGB(int I, int J) {
  CheckRange(I, J, "TRGBArray.GetPixel - Coordinates outside of range");
  return reinterpret_cast<TRGBAComponents*>(At(I, J));
}



uint8_t TRGBAArray::AveragePixelIntensity() const { return AverageOf<4>(*this); }

void TRGBAArray::Copy(const TRect& ARect, TRGBAArray& AImage) const { CopyInto(ARect, AImage); }



void TRGBAArray::Assign(const TRGBArray& ASource) {
  Resize(ASource.Width(), ASource.Height());
  const uint8_t* S = ASource.Data();
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k)
    std::memcpy(&FData[4 * k], S + 3 * k, 3);
}

void TRGBAArray::Assign(const TRGBAArray& ASource) {
  if (&ASource == this)
    return;
  Resize(ASource.FWidth, ASource.FHeight);
  if (!Empty())
    std::memcpy(FData.data(), ASource.FData.data(), size_t(FWidth) * FHeight * 4);
}

void TRGBAArray::Assign(const TImageGraphic& ASource) { ASource.AssignTo(*this); }

// ---- maps ----

void TImageGraphic::AllocateData() {
  // Rows are padded to a multiple of four bytes as in a DIB: 5 pixels take 8 bytes in an 8-bit map
  // and 16 in a 24-bit one.
  const int64_t Row = DibRowBytes(FWidth, BitsPerPixel());
  // Checked before the members are set, so that the casts below cannot cut off bits and a refused
  // size leaves the buffer alone.
  if (BytesExceed(Row, FHeight, MaxBytes))
    RaiseTooLarge(std::string(ClassName()) + ".AllocateData", FWidth, FHeight);
  FRowBytes = static_cast<int>(Row);
  FDataSize = static_cast<int>(Row * FHeight);
  // The buffer may stay larger than the picture; FDataSize, not the vector's size, tells how many
  // bytes belong to it.
  if (static_cast<int64_t>(FData.size()) < FDataSize)
    FData.assign(static_cast<size_t>(FDataSize), 0);
  else
    std::fill(FData.begin(), FData.end(), 0);
}

// As with the arrays, a real change leaves a zeroed picture, and nothing is allocated until both
// sides are above 0.
void TImageGraphic::SetWidth(int AValue) {
  if (AValue < 0 || AValue == FWidth)
    return;
  FWidth = AValue;
  if (FHeight > 0)
    AllocateData();
}

void TImageGraphic::SetHeight(int AValue) {
  if (AValue < 0 || AValue == FHeight)
    return;
  FHeight = AValue;
  if (FWidth > 0)
    AllocateData();
}

void TImageGraphic::Resize(int AWidth, int AHeight) {
  // The same size still clears, so callers can count on zero pixels after each successful call;
  // Copy needs this for the parts outside the picture.
  if (AWidth == FWidth && AHeight == FHeight) {
    Clear();
    return;
  }
  const int OldWidth = FWidth, OldHeight = FHeight;
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  try {
    AllocateData();
  } catch (...) {
    // The size limit is checked before the buffer is touched, so with the old sides put back a
    // refused picture leaves the present one whole.
    FWidth = OldWidth;
    FHeight = OldHeight;
    throw;
  }
}

void TImageGraphic::Clear() { std::fill(FData.begin(), FData.end(), 0); }

void TImageGraphic::RaiseRange(const char* AOperation) const {
  throw Exception(std::string(ClassName()) + "." + AOperation + " - Coordinates outside of range");
}

void TImageGraphic::CheckRange(int I, int J) const {
  if (I < 0 || I >= FWidth || J < 0 || J >= FHeight)
    RaiseRange("GetPixel");
}

void TImageGraphic::Assign(const TImageGraphic& ASource) {
  if (&ASource == this)
    return;
  // Maps of one class and size have the same row length and byte order, so the buffer is copied in
  // one piece, padding included.
  if (std::strcmp(ClassName(), ASource.ClassName()) == 0) {
    Resize(ASource.FWidth, ASource.FHeight);
    if (FDataSize > 0)
      std::memcpy(FData.data(), ASource.FData.data(), static_cast<size_t>(FDataSize));
    return;
  }
  // Maps of different classes meet in an RGB array: the source writes its colours and this map
  // reads them in its own way, an intensity map turning them into grey levels.
  TRGBArray Colours;
  ASource.AssignTo(Colours);
  Assign(Colours);
}

// The pixels are copied despite the rvalue reference, so ANew still holds its picture afterwards.
void TImageGraphic::TakeOver(TImageGraphic&& ANew) { Assign(ANew); }

// AImage takes the rectangle's full size, with zeros where it reaches outside the picture. Bytes
// are copied with this map's pixel size and without conversion, so AImage has to be of the same
// class.
void TImageGraphic::Copy(const TRect& ARect, TImageGraphic& AImage) const {
  // The Resize below would clear the source if both were one object, hence the temporary copy.
  if (&AImage == this) {
    std::unique_ptr<TImageGraphic> Source(NewSameClass());
    Source->Assign(*this);
    Source->Copy(ARect, AImage);
    return;
  }
  const TRect Clip = ClipToPicture(ARect, FWidth, FHeight);
  if (Clip.Width() <= 0 || Clip.Height() <= 0)
    return;
  AImage.Resize(ARect.Width(), ARect.Height());
  const int Column = ARect.Left < 0 ? -ARect.Left : 0;
  const int P = PixelBytes();
  for (int t = Clip.Top; t < Clip.Bottom; ++t)
    std::memcpy(AImage.Row(t - ARect.Top) + size_t(Column) * P, Row(t) + size_t(Clip.Left) * P,
                size_t(Clip.Width()) * P);
}

void TImageGraphic::Crop(const TRect& ARect) {
  // Both maps report the same text, naming the intensity map.
  static const char* const Invalid = "TImageIntensityMap.Crop - Invalid cropping rectangle values";
  if (!(ARect.Left < ARect.Right && ARect.Top < ARect.Bottom))
    throw Exception(Invalid);
  // A rectangle reaching outside the picture keeps only its part inside.
  const TRect Clip = ClipToPicture(ARect, FWidth, FHeight);
  // A well-formed rectangle can still miss the picture. One that covers columns 8 to 15 of a
  // picture 10 wide passes and keeps columns 8 and 9.
  if (Clip.Width() <= 0 || Clip.Height() <= 0)
    throw Exception(Invalid);
  const int P = PixelBytes();
  const size_t Bytes = size_t(Clip.Width()) * P;
  // The kept rows are set aside first, because AllocateData zeroes the buffer they lie in and the
  // row length changes with the width.
  std::vector<uint8_t> Gathered(Bytes * Clip.Height());
  for (int k = 0; k < Clip.Height(); ++k)
    std::memcpy(Gathered.data() + k * Bytes, Row(Clip.Top + k) + size_t(Clip.Left) * P, Bytes);
  FWidth = Clip.Width();
  FHeight = Clip.Height();
  AllocateData();
  for (int k = 0; k < FHeight; ++k)
    std::memcpy(Row(k), Gathered.data() + k * Bytes, Bytes);
}

// Pastes AImage with its top-left corner at (X, Y), cut to this picture, whose size does not
// change.
void TImageGraphic::Insert(int X, int Y, const TImageGraphic& AImage) {
  if (&AImage == this)
    return; // a picture pasted onto itself at any place inside changes nothing it can keep
  int SourceColumn = 0, SourceRow = 0;
  // A negative position skips that much of the source: X = -3 starts at source column 3 and target
  // column 0.
  if (X < 0) {
    SourceColumn = -X;
    X = 0;
  }
  if (Y < 0) {
    SourceRow = -Y;
    Y = 0;
  }
  // The smaller of what the source has left and what the target has room for. A source 8 wide at X
  // = -3 in a target 10 wide gives min(5, 10) = 5.
  const int64_t W = std::min<int64_t>(int64_t(AImage.FWidth) - SourceColumn, int64_t(FWidth) - X);
  const int64_t H = std::min<int64_t>(int64_t(AImage.FHeight) - SourceRow, int64_t(FHeight) - Y);
  if (W < 1 || H < 1)
    return;
  const int P = PixelBytes();
  if (AImage.PixelBytes() != P) {
    std::unique_ptr<TImageGraphic> Converted(NewSameClass());
    Converted->Assign(AImage);
    // The differences give back the position as it was passed, 0 - 3 = -3 in the example, so the
    // second call clips the converted picture the same way.
    Insert(X - SourceColumn, Y - SourceRow, *Converted);
    return;
  }
  for (int64_t k = 0; k < H; ++k)
    std::memcpy(Row(int(Y + k)) + size_t(X) * P, AImage.Row(int(SourceRow + k)) + size_t(SourceColumn) * P,
                size_t(W) * P);
}

void TImageGraphic::FlipVertical() {
  if (Empty())
    return;
  std::vector<uint8_t> Swap(static_cast<size_t>(FRowBytes));
  // Goes only to the middle, as going on would swap the rows back. With 5 rows the last i is 2,
  // which is its own partner and is skipped.
  for (int i = 0; i <= (FHeight - 1) / 2; ++i) {
    const int k = FHeight - 1 - i;
    if (k == i)
      continue;
    std::memcpy(Swap.data(), Row(i), FRowBytes);
    std::memcpy(Row(i), Row(k), FRowBytes);
    std::memcpy(Row(k), Swap.data(), FRowBytes);
  }
}

void TImageGraphic::FlipHorizontal() {
  if (Empty())
    return;
  const int P = PixelBytes();
  // The mirrored row is built apart, so no pixel is overwritten before it is read. Whole pixels
  // move, which keeps their colour bytes in order, and the padding becomes zero.
  std::vector<uint8_t> Line(static_cast<size_t>(FRowBytes));
  for (int j = 0; j < FHeight; ++j) {
    std::fill(Line.begin(), Line.end(), 0);
    uint8_t* R = Row(j);
    for (int i = 0; i < FWidth; ++i)
      std::memcpy(Line.data() + size_t(FWidth - 1 - i) * P, R + size_t(i) * P, P);
    std::memcpy(R, Line.data(), FRowBytes);
  }
}

void TImageGraphic::RotateClockwise() { Rotate(true); }
void TImageGraphic::RotateCounterClockwise() { Rotate(false); }

void TImageGraphic::Rotate(bool AClockwise) {
  if (Empty()) { // no pixel to move: only the sides swap
    const int OldWidth = FWidth;
    Resize(FHeight, OldWidth);
    return;
  }
  // A turn changes the sides and the row length, so it needs a second map of the same class.
  std::unique_ptr<TImageGraphic> Turned(NewSameClass());
  Turned->Resize(FHeight, FWidth);
  const int P = PixelBytes();
  // Clockwise, new (H − 1 − y, x) = old (x, y); counter-clockwise, new (y, W − 1 − x) = old (x, y).
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      // In a picture 3 wide and 2 high, old (0, 0) goes to new (1, 0) clockwise and to new (0, 2)
      // counter-clockwise.
      uint8_t* Target = AClockwise ? Turned->Row(x) + size_t(FHeight - 1 - y) * P
                                   : Turned->Row(FWidth - 1 - x) + size_t(y) * P;
      std::memcpy(Target, Row(y) + size_t(x) * P, P);
    }
  TakeOver(std::move(*Turned));
}

void TImageGraphic::Draw(TBitmap& ATarget, const TRect& ADestRect) const {
  Draw(ATarget, TRect{0, 0, FWidth, FHeight}, ADestRect);
}

void TImageGraphic::Draw(TBitmap& ATarget, const TRect& ASourceRect, const TRect& ADestRect) const {
  TBitmap Picture;
  // The whole map is turned into a bitmap on each call, even when only a small source rectangle is
  // drawn.
  AssignTo(Picture);
  StretchBlt(ATarget, ADestRect, Picture, ASourceRect);
}

namespace {

// Writes the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0. The
// unsigned copy makes the shifts well defined for negative values.
void WriteInt32(std::ostream& S, int32_t V) {
  const uint32_t U = static_cast<uint32_t>(V);
  const char B[4] = {char(U & 0xFF), char((U >> 8) & 0xFF), char((U >> 16) & 0xFF), char((U >> 24) & 0xFF)};
  S.write(B, 4);
}

bool ReadInt32(std::istream& S, int32_t& V) {
  // Unsigned bytes, so that values above 127 do not spread their sign into the higher bits.
  unsigned char B[4];
  if (!S.read(reinterpret_cast<char*>(B), 4))
    return false;
  V = static_cast<int32_t>(uint32_t(B[0]) | (uint32_t(B[1]) << 8) | (uint32_t(B[2]) << 16) | (uint32_t(B[3]) << 24));
  return true;
}

} // namespace

// Writes width, height and then the rows with their padding. The kind of map is not recorded, so
// the reader has to be of the same class.
void TImageGraphic::SaveToStream(std::ostream& AStream) const {
  WriteInt32(AStream, FWidth);
  WriteInt32(AStream, FHeight);
  if (FDataSize > 0)
    AStream.write(reinterpret_cast<const char*>(FData.data()), FDataSize);
}

void TImageGraphic::LoadFromStream(std::istream& AStream) {
  const std::string Where = std::string(ClassName()) + ".LoadFromStream";
  int32_t W = 0, H = 0;
  if (!ReadInt32(AStream, W) || !ReadInt32(AStream, H))
    throw Exception(Where + " - The stream ends before the picture's size");
  if (W < 0 || H < 0)
    throw Exception(Where + " - Negative picture size " + std::to_string(W) + " x " + std::to_string(H));
  // Tested before the product below is used, and with the same row length that Resize works out
  // later.
  if (BytesExceed(DibRowBytes(W, BitsPerPixel()), H, MaxBytes))
    RaiseTooLarge(Where, W, H);
  const int64_t Bytes = DibRowBytes(W, BitsPerPixel()) * H;
  // Read in steps, so that a size the stream does not back claims no memory.
  std::vector<uint8_t> Pixels;
  constexpr int64_t Step = 1 << 20;
  while (static_cast<int64_t>(Pixels.size()) < Bytes) {
    const size_t Have = Pixels.size();
    const size_t Want = static_cast<size_t>(std::min<int64_t>(Step, Bytes - int64_t(Have)));
    Pixels.resize(Have + Want);
    if (!AStream.read(reinterpret_cast<char*>(Pixels.data() + Have), static_cast<std::streamsize>(Want)))
      throw Exception(Where + " - The stream ends before the picture's pixels");
  }
  // The map is changed only after all pixels have arrived, so a stream that ends early leaves the
  // old picture.
  Resize(W, H);
  if (FDataSize > 0)
    std::memcpy(FData.data(), Pixels.data(), static_cast<size_t>(FDataSize));
}

void TImageGraphic::SaveToFile(const std::string& AFileName) const {
  std::ofstream File(AFileName, std::ios::binary | std::ios::trunc);
  if (!File)
    throw Exception("Cannot create file \"" + AFileName + "\"");
  SaveToStream(File);
  // Flushed before the test, because a failed write may show only when the buffer is emptied.
  if (!File.flush())
    throw Exception("Cannot write file \"" + AFileName + "\"");
}

// Files ending in .bmp, in upper or lower case, are read as pictures; others are taken as the raw
// stream that SaveToFile writes, whatever their extension.
void TImageGraphic::LoadFromFile(const std::string& AFileName) {
  std::string Extension;
  const size_t Dot = AFileName.find_last_of('.');
  // A dot counts only after the last path separator: "scans.old/page" has no extension.
  if (Dot != std::string::npos && AFileName.find_first_of("/\\", Dot) == std::string::npos)
    Extension = AFileName.substr(Dot);
  for (char& c : Extension)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (Extension == ".BMP") {
    TBitmap Picture;
    LoadPictureFile(AFileName, Picture);
    Assign(Picture);
    return;
  }
  std::ifstream File(AFileName, std::ios::binary);
  if (!File)
    throw Exception("Cannot open file \"" + AFileName + "\"");
  LoadFromStream(File);
}

// ---- intensity map ----

TImageIntensityMap::TImageIntensityMap(int AWidth, int AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  AllocateData();
}

// J counts from the top here, while in the arrays it counts from the bottom.
uint8_t TImageIntensityMap::GetPixel(int I, int J) const {
  CheckRange(I, J);
  return Row(J)[I];
}

void TImageIntensityMap::SetPixel(int I, int J, uint8_t AValue) {
  CheckRange(I, J);
  Row(J)[I] = AValue;
}

int TImageIntensityMap::CountNonZero() const {
  int Count = 0;
  // Counted row by row over FWidth bytes, so that the padding is left out.
  for (int j = 0; j < FHeight; ++j)
    Count += static_cast<int>(FWidth - std::count(Row(j), Row(j) + FWidth, uint8_t(0)));
  return Count;
}

int TImageIntensityMap::Count(uint8_t AValue) const {
  int Count = 0;
  for (int j = 0; j < FHeight; ++j)
    Count += static_cast<int>(std::count(Row(j), Row(j) + FWidth, AValue));
  return Count;
}

uint8_t TImageIntensityMap::AveragePixelIntensity() const {
  if (Empty())
    return 0;
  uint64_t Sum = 0;
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i)
      Sum += Row(j)[i];
  return static_cast<uint8_t>(Sum / (uint64_t(FWidth) * FHeight));
}

// Does not check the coordinates; the caller has to keep them inside the picture.
TColor TImageIntensityMap::ColorAt(int I, int J) const {
  const uint8_t V = Row(J)[I];
  return RGBColor(V, V, V);
}

void TImageIntensityMap::Assign(const TBitmap& ASource) {
  if (ASource.PixelFormat() != TPixelFormat::pf8bit) {
    TRGBArray Colours;
    // The array turns the rows over and the second Assign turns them back, so the picture stays
    // upright.
    Colours.Assign(ASource);
    Assign(Colours);
    return;
  }
  Resize(ASource.Width(), ASource.Height());
  // A palette picture has at most 256 colours, so each intensity is worked out once and then
  // looked up by the pixel's index.
  uint8_t Table[256];
  for (int k = 0; k < 256; ++k)
    Table[k] = ColorIntensity(ASource.Palette()[k]);
  for (int j = 0; j < FHeight; ++j) {
    const uint8_t* S = ASource.ScanLine(j);
    uint8_t* D = Row(j);
    for (int i = 0; i < FWidth; ++i)
      D[i] = Table[S[i]];
  }
}

void TImageIntensityMap::AssignTo(TBitmap& ADest) const {
  // No palette is set: each level is written as the index of the same value, which relies on a new
  // 8-bit bitmap having the grey palette.
  ADest = TBitmap(FWidth, FHeight, TPixelFormat::pf8bit);
  for (int j = 0; FWidth > 0 && j < FHeight; ++j)
    std::memcpy(ADest.ScanLine(j), Row(j), static_cast<size_t>(FWidth));
}

void TImageIntensityMap::Assign(const TRGBArray& ASource) {
  Resize(ASource.Width(), ASource.Height());
  for (int i = 0; i < FHeight; ++i) {
    // Map row 0 reads the array's last row. The array has no padding, so its rows are FWidth * 3
    // bytes apart.
    const uint8_t* S = ASource.Data() + size_t(FHeight - 1 - i) * FWidth * 3;
    for (int x = 0; x < FWidth; ++x, S += 3)
      Row(i)[x] = Intensity(S[0], S[1], S[2]);
  }
}

void TImageIntensityMap::Assign(const TRGBAArray& ASource) {
  Resize(ASource.Width(), ASource.Height());
  for (int i = 0; i < FHeight; ++i) {
    const uint8_t* S = ASource.Data() + size_t(FHeight - 1 - i) * FWidth * 4;
    for (int x = 0; x < FWidth; ++x, S += 4)
      Row(i)[x] = Intensity(S[0], S[1], S[2]);
  }
}

void TImageIntensityMap::AssignTo(TRGBArray& ADest) const {
  ADest.Resize(FWidth, FHeight);
  for (int i = 0; i < FHeight; ++i) {
    uint8_t* D = ADest.Data() + size_t(FHeight - 1 - i) * FWidth * 3;
    for (int x = 0; x < FWidth; ++x, D += 3)
      D[0] = D[1] = D[2] = Row(i)[x];
  }
}

void TImageIntensityMap::AssignTo(TRGBAArray& ADest) const {
  ADest.Resize(FWidth, FHeight);
  for (int i = 0; i < FHeight; ++i) {
    uint8_t* D = ADest.Data() + size_t(FHeight - 1 - i) * FWidth * 4;
    for (int x = 0; x < FWidth; ++x, D += 4) {
      D[0] = D[1] = D[2] = Row(i)[x];
      // A map has no transparency, so its pixels become opaque.
      D[3] = 255;
    }
  }
}

// ---- colour map ----

TImageColorMap::TImageColorMap(int AWidth, int AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  AllocateData();
}

TColor TImageColorMap::GetPixel(int I, int J) const {
  CheckRange(I, J);
  return ColorAt(I, J);
}

void TImageColorMap::SetPixel(int I, int J, TColor AValue) {
  CheckRange(I, J);
  // The bytes are stored blue, green, red, as in a 24-bit bitmap, so that whole rows can be copied
  // between the two.
  uint8_t* P = Row(J) + 3 * size_t(I);
  P[0] = uint8_t(BlueOf(AValue));
  P[1] = uint8_t(GreenOf(AValue));
  P[2] = uint8_t(RedOf(AValue));
}

TColor TImageColorMap::ColorAt(int I, int J) const {
  const uint8_t* P = Row(J) + 3 * size_t(I);
  return RGBColor(P[2], P[1], P[0]);
}

int TImageColorMap::CountNonZero() const {
  int Count = 0;
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i) {
      const uint8_t* P = Row(j) + 3 * size_t(i);
      if (P[0] || P[1] || P[2])
        ++Count;
    }
  return Count;
}

uint8_t TImageColorMap::AveragePixelIntensity() const {
  if (Empty())
    return 0;
  uint64_t Sum = 0;
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i) {
      const uint8_t* P = Row(j) + 3 * size_t(i);
      // Red is the first argument and the last byte of the pixel, hence the reversed order.
      Sum += Intensity(P[2], P[1], P[0]);
    }
  return static_cast<uint8_t>(Sum / (uint64_t(FWidth) * FHeight));
}

void TImageColorMap::Assign(const TBitmap& ASource) {
  Resize(ASource.Width(), ASource.Height());
  // The byte order and the row order are the same as the bitmap's, so rows are copied whole; the
  // padding stays zero from Resize.
  if (ASource.PixelFormat() == TPixelFormat::pf24bit) {
    // A picture without pixels (0 wide or high) has rows without an address.
    if (FWidth > 0)
      for (int j = 0; j < FHeight; ++j)
        std::memcpy(Row(j), ASource.ScanLine(j), size_t(FWidth) * 3);
    return;
  }
  // Other formats are read by colour, pixel by pixel, and without turning the rows over, as both
  // start at the top.
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i) {
      const TColor C = ASource.PixelColor(i, j);
      uint8_t* P = Row(j) + 3 * size_t(i);
      P[0] = uint8_t(BlueOf(C));
      P[1] = uint8_t(GreenOf(C));
      P[2] = uint8_t(RedOf(C));
    }
}

void TImageColorMap::AssignTo(TBitmap& ADest) const {
  ADest = TBitmap(FWidth, FHeight, TPixelFormat::pf24bit);
  for (int j = 0; FWidth > 0 && j < FHeight; ++j)
    std::memcpy(ADest.ScanLine(j), Row(j), size_t(FWidth) * 3);
}

namespace {

// Takes its size from AMap, which must already have the array's width and height. N is 3 or 4
// source bytes per pixel; a fourth is skipped.
template <int N>
void ColorMapFromArray(TImageColorMap& AMap, const uint8_t* AData) {
  const int W = AMap.Width(), H = AMap.Height();
  for (int b = 0; b < H; ++b) {
    const uint8_t* S = AData + size_t(H - 1 - b) * W * N;
    uint8_t* D = AMap.Row(b);
    for (int x = 0; x < W; ++x, S += N, D += 3) {
      D[0] = S[2];
      D[1] = S[1];
      D[2] = S[0];
    }
  }
}

// The reverse of ColorMapFromArray: AData must have room for width × height × N bytes, and a
// fourth byte is set to 255.
template <int N>
void ArrayFromColorMap(const TImageColorMap& AMap, uint8_t* AData) {
  const int W = AMap.Width(), H = AMap.Height();
  for (int c = 0; c < H; ++c) {
    const uint8_t* S = AMap.Row(c);
    uint8_t* D = AData + size_t(H - 1 - c) * W * N;
    for (int x = 0; x < W; ++x, S += 3, D += N) {
      D[0] = S[2];
      D[1] = S[1];
      D[2] = S[0];
      if constexpr (N == 4)
        D[3] = 255;
    }
  }
}

} // namespace

void TImageColorMap::Assign(const TRGBArray& ASource) {
  Resize(ASource.Width(), ASource.Height());
  ColorMapFromArray<3>(*this, ASource.Data());
}

void TImageColorMap::Assign(const TRGBAArray& ASource) {
  Resize(ASource.Width(), ASource.Height());
  ColorMapFromArray<4>(*this, ASource.Data());
}

void TImageColorMap::AssignTo(TRGBArray& ADest) const {
  ADest.Resize(FWidth, FHeight);
  ArrayFromColorMap<3>(*this, ADest.Data());
}

void TImageColorMap::AssignTo(TRGBAArray& ADest) const {
  ADest.Resize(FWidth, FHeight);
  ArrayFromColorMap<4>(*this, ADest.Data());
}

// ---- combination ----

void ImageOperation(const TImageIntensityMap& AImage1, const TImageIntensityMap& AImage2, uint8_t AOperation,
                    TImageIntensityMap& AResult) {
  if (AImage1.Width() != AImage2.Width() || AImage1.Height() != AImage2.Height())
    throw Exception("ImageOperation - Images are not comparable sizes");
  // The result is built apart, so AResult may be one of the two sources.
  TImageIntensityMap Combined(AImage1.Width(), AImage1.Height());
  for (int j = 0; j < Combined.Height(); ++j) {
    const uint8_t* A = AImage1.Row(j);
    const uint8_t* B = AImage2.Row(j);
    uint8_t* R = Combined.Row(j);
    for (int i = 0; i < Combined.Width(); ++i) {
      switch (AOperation) {
      case 0: R[i] = A[i] & B[i]; break;
      case 1: R[i] = A[i] | B[i]; break;
      case 2: R[i] = A[i] ^ B[i]; break;
      // The inverse of case 2: bits that agree become 1, so equal pixels give 255.
      case 3: R[i] = static_cast<uint8_t>(~(A[i] ^ B[i])); break;
      // Sums and differences wrap at 256 instead of stopping at the ends: 200 + 100 gives 44, and
      // 10 - 20 in the next case gives 246.
      case 4: R[i] = static_cast<uint8_t>(A[i] + B[i]); break;
      case 5: R[i] = static_cast<uint8_t>(A[i] - B[i]); break;
      // An unknown operation raises nothing and gives a black picture.
      default: R[i] = 0; break;
      }
    }
  }
  AResult.Assign(Combined);
}

} // namespace hulvane::images
