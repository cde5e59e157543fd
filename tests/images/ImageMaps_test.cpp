/*
 * Pins down the in-memory picture buffers: the RGB and RGBA arrays, and the intensity and colour
 * maps with padded rows. The tests build tiny pictures whose pixel values encode their position,
 * run one operation and compare pixels, or whole buffers where padding matters too. Failures are
 * compared as exception text through MessageOf, so the wording of those messages is part of the
 * contract. Arrays number their rows from the bottom and maps from the top, so a conversion
 * between the two has to swap the row order. The tests share no state, and one of them writes to
 * disk.
 */
#include "images/ImageMaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "foundation/Exception.h"
#include "ImageTestSupport.h"
#include "images/PictureFiles.h"

using namespace hulvane;
using namespace hulvane::images;
using hulvane::images::testing::MessageOf;

namespace {

// A map whose pixel (i, j) is 10·j + i: every place tells where it came from.
TImageIntensityMap Numbered(int W, int H) {
  // Values identify a place only while W is at most 10 and 10·j + i stays within a byte. Pixel (0,
  // 0) is 0, which the counting tests have to allow for.
  TImageIntensityMap Map(W, H);
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i)
      Map.SetPixel(i, j, uint8_t(10 * j + i));
  return Map;
}

// Looks at the bytes between the last pixel and the end of each row. An intensity map 2 pixels
// wide has 4-byte rows, so bytes 2 and 3 are checked. Whole-buffer comparisons elsewhere depend on
// these bytes being predictable.
bool PaddingIsZero(const TImageGraphic& AMap) {
  const int Used = AMap.Width() * AMap.BitsPerPixel() / 8;
  for (int j = 0; j < AMap.Height(); ++j)
    for (int k = Used; k < AMap.RowBytes(); ++k)
      if (AMap.Row(j)[k])
        return false;
  return true;
}

} // namespace

TEST(ImageMaps, IntensityFollowsTheWeightedSum) {
  // The weights are 30, 59 and 11 per cent for red, green and blue, and the division truncates:
  // red gives 255·30/100 = 76.5, hence 76, and the last case gives 1810/100 = 18.
  struct {
    TColor Colour;
    int Expected;
  } Cases[] = {{clWhite, 255}, {clRed, 76}, {clLime, 150}, {clBlue, 28}, {RGBColor(10, 20, 30), (300 + 1180 + 330) / 100}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(ColorIntensity(Case.Colour), Case.Expected) << std::hex << Case.Colour;
    // The same colour goes through a one-pixel array into a map, so the bulk conversion must agree
    // with the single-colour function to the last unit.
    TRGBArray One(1, 1);
    One.SetPixel(0, 0, Case.Colour);
    TImageIntensityMap Map;
    Map.Assign(One);
    EXPECT_EQ(Map.GetPixel(0, 0), Case.Expected);
  }
}

TEST(ImageMaps, RowLayoutOfTheMaps) {
  TImageIntensityMap Grey(5, 3);
  TImageColorMap Colour(5, 3);
  // Rows are padded to a multiple of 4 bytes: 5 grey pixels take 5 bytes and become 8, 5 colour
  // pixels take 15 and become 16.
  EXPECT_EQ(Grey.RowBytes(), 8);
  EXPECT_EQ(Colour.RowBytes(), 16);
  EXPECT_EQ(Colour.DataSize(), 48);
  Colour.SetPixel(4, 1, RGBColor(1, 2, 3));
  // B, G, R of pixel (4, 1) start at byte 1·16 + 3·4 = 28.
  EXPECT_EQ(Colour.Data()[28], 3);
  EXPECT_EQ(Colour.Data()[29], 2);
  EXPECT_EQ(Colour.Data()[30], 1);
  // The array packs its pixels without gaps, so pixel (4, 1) is the tenth one and starts at byte
  // 27.
  TRGBArray Array(5, 3);
  Array.SetPixel(4, 1, RGBColor(1, 2, 3));
  EXPECT_EQ(Array.Data()[(4 + 5) * 3], 1); // no padding, R first
}

TEST(ImageMaps, ResizeToTheSameSizeKeepsAnArrayButClearsAMap) {
  TRGBArray Array(3, 2);
  Array.SetPixel(1, 1, clRed);
  Array.Resize(3, 2);
  EXPECT_EQ(Array.GetPixel(1, 1), clRed);
  // 2 × 3 has as many pixels as 3 × 2, so the buffer size alone can't decide whether to clear. A
  // change of shape must clear the array, or old pixels would show up at wrong places.
  Array.Resize(2, 3);
  EXPECT_EQ(Array.CountNonZero(), 0);

  // A map has no such exception: Resize to the size it already has still wipes it, so callers
  // can't use it as a harmless no-op.
  TImageIntensityMap Map(3, 2);
  Map.SetPixel(1, 1, 200);
  Map.Resize(3, 2);
  EXPECT_EQ(Map.CountNonZero(), 0);

  // Setters ignore negative values; buffers are reused when shrinking.
  Array.SetWidth(-4);
  EXPECT_EQ(Array.Width(), 2);
  // Taken at 2 × 3, before shrinking to one pixel: the capacity must stay as it is.
  const int Capacity = Array.Capacity();
  Array.Resize(1, 1);
  EXPECT_EQ(Array.Capacity(), Capacity);
}

TEST(ImageMaps, PixelAccessOutsideTheRangeRaises) {
  TRGBArray Array(4, 4);
  TRGBAArray Alpha(4, 4);
  TImageIntensityMap Grey(4, 4);
  TImageColorMap Colour(4, 4);
  // One text serves reading, writing and GetRGB alike. The alpha array's GetRGB also reports under
  // this name, while its GetPixel, GetAlpha and SetAlpha use their own.
  const std::string Rgb = "TRGBArray.GetPixel - Coordinates outside of range";
  EXPECT_EQ(MessageOf([&] { Array.GetPixel(4, 0); }), Rgb);
  EXPECT_EQ(MessageOf([&] { Array.SetPixel(-1, 0, 0); }), Rgb);
  EXPECT_EQ(MessageOf([&] { Array.GetRGB(0, 4); }), Rgb);
  EXPECT_EQ(MessageOf([&] { Alpha.GetPixel(0, -1); }), "TRGBAArray.GetPixel - Coordinates outside of range");
  EXPECT_EQ(MessageOf([&] { Alpha.GetRGB(0, -1); }), Rgb);
  EXPECT_EQ(MessageOf([&] { Alpha.GetAlpha(4, 0); }), "TRGBAArray.GetAlpha - Coordinates outside of range");
  EXPECT_EQ(MessageOf([&] { Alpha.SetAlpha(4, 0, 1); }), "TRGBAArray.SetAlpha - Coordinates outside of range");
  // The maps' setters likewise report under the name GetPixel, so the message alone does not tell
  // a failed write from a failed read.
  EXPECT_EQ(MessageOf([&] { Grey.SetPixel(-1, 0, 1); }), "TImageIntensityMap.GetPixel - Coordinates outside of range");
  EXPECT_EQ(MessageOf([&] { Colour.GetPixel(4, 0); }), "TImageColorMap.GetPixel - Coordinates outside of range");
  // The last valid pixel of a 4 × 4 array, which guards against a bounds check that is one too
  // strict.
  EXPECT_EQ(MessageOf([&] { Array.GetPixel(3, 3); }), "");
}

TEST(ImageMaps, ClearingAndCounts) {
  // With no pixels both predicates hold, and the average must come out as 0 instead of dividing by
  // a pixel count of zero.
  TRGBArray Empty;
  EXPECT_TRUE(Empty.IsMonochrome());
  EXPECT_TRUE(Empty.IsGrayscale());
  EXPECT_EQ(Empty.CountNonZero(), 0);
  EXPECT_EQ(Empty.AveragePixelIntensity(), 0);

  TRGBArray Array(3, 3);
  Array.Clear(255, 255, 255);
  EXPECT_TRUE(Array.IsMonochrome());
  Array.SetPixel(0, 0, clBlack);
  Array.SetPixel(1, 0, clRed);
  EXPECT_FALSE(Array.IsMonochrome());
  EXPECT_FALSE(Array.IsGrayscale());
  EXPECT_EQ(Array.CountColor(clWhite), 7u);
  // Eight of nine: the seven white pixels and the red one. Black is the one that counts as zero.
  EXPECT_EQ(Array.CountNonZero(), 8);
  // (7·255 + 76) div 9
  EXPECT_EQ(Array.AveragePixelIntensity(), (7 * 255 + 76) / 9);

  TRGBAArray Alpha(2, 1);
  // Clearing without a colour leaves the pixels fully transparent, whereas clearing to a colour
  // makes them opaque. Setting a pixel's colour must leave it opaque as well.
  Alpha.Clear();
  EXPECT_EQ(Alpha.GetAlpha(0, 0), 0);
  Alpha.Clear(clBlue);
  EXPECT_EQ(Alpha.GetAlpha(1, 0), 255);
  EXPECT_EQ(Alpha.GetPixel(1, 0), clBlue);
  Alpha.SetPixel(0, 0, clRed);
  EXPECT_EQ(Alpha.GetAlpha(0, 0), 255);

  // Ten pixels from 0 to 14 in two rows. Each 5-pixel row has 3 padding bytes, so counting zeros
  // over the raw buffer would give 7 instead of 1.
  TImageIntensityMap Map = Numbered(5, 2);
  EXPECT_EQ(Map.CountNonZero(), 9);
  EXPECT_EQ(Map.Count(12), 1);
  EXPECT_EQ(Map.Count(0), 1); // padding excluded
  EXPECT_EQ(Map.AveragePixelIntensity(), (0 + 1 + 2 + 3 + 4 + 10 + 11 + 12 + 13 + 14) / 10);
}

TEST(ImageMaps, EmptyIsTrueExactlyWithoutPixels) {
  TImageIntensityMap Map;
  EXPECT_TRUE(Map.Empty());
  // The setters change one dimension at a time, so the map passes through 4 × 0 here. That state
  // must be legal and still count as empty.
  Map.SetWidth(4);
  EXPECT_TRUE(Map.Empty());
  Map.SetHeight(2);
  EXPECT_FALSE(Map.Empty());
  Map.Resize(0, 2);
  EXPECT_TRUE(Map.Empty());
}

TEST(ImageMaps, CopyClipsAndPlacesTheRectangle) {
  for (int Class = 0; Class < 3; ++Class) {
    SCOPED_TRACE(Class);
    // A 10 × 10 picture with no zero pixel, so that zeros in the result are outside ones.
    TRGBArray Source(10, 10);
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i)
        Source.SetPixel(i, j, RGBColor(i + 1, j + 1, 7));
    // Shared by the three classes; the getter is passed in because their pixel types differ. The
    // result must have the rectangle's full size, with the part outside the source filled with
    // zeros rather than cut off.
    auto Check = [&](auto& Result, auto Get) {
      ASSERT_EQ(Result.Width(), 5);
      ASSERT_EQ(Result.Height(), 4);
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
          if (i < 2)
            EXPECT_EQ(Get(Result, i, j), 0) << i << "," << j;
          else
            EXPECT_NE(Get(Result, i, j), 0) << i << "," << j;
        }
    };
    // Five columns by four rows, starting two columns left of the source. Result columns 0 and 1
    // are therefore outside, and result column 2 is source column 0.
    const TRect Rect{-2, 0, 3, 4};
    if (Class == 0) {
      TRGBArray Result;
      Source.Copy(Rect, Result);
      Check(Result, [](TRGBArray& R, int i, int j) { return R.GetPixel(i, j); });
      EXPECT_EQ(Result.GetPixel(2, 3), RGBColor(1, 4, 7));
    } else if (Class == 1) {
      // Even the darkest source colour, (1, 1, 7), has intensity (30 + 59 + 77) / 100 = 1, so no
      // inside pixel becomes zero and looks like an outside one.
      TImageIntensityMap Map, Result;
      Map.Assign(Source);
      Map.Copy(Rect, Result);
      Check(Result, [](TImageIntensityMap& R, int i, int j) { return int(R.GetPixel(i, j)); });
      EXPECT_TRUE(PaddingIsZero(Result));
    } else {
      TImageColorMap Map, Result;
      Map.Assign(Source);
      Map.Copy(Rect, Result);
      Check(Result, [](TImageColorMap& R, int i, int j) { return R.GetPixel(i, j); });
      // Map rows count from the top: result row 0 is the picture's top row (array row 9).
      EXPECT_EQ(Result.GetPixel(2, 0), RGBColor(1, 10, 7));
    }
  }
  // A rectangle wholly outside changes nothing.
  TImageIntensityMap Map = Numbered(4, 4), Result(2, 2);
  Map.Copy(TRect{5, 5, 8, 8}, Result);
  // The result keeps its own 2 × 2 size instead of becoming an empty 3 × 3, so a caller can't tell
  // from the size that something was copied.
  EXPECT_EQ(Result.Width(), 2);
}

TEST(ImageMaps, CropKeepsTheRectangleAndClipsOneReachingOutside) {
  TImageIntensityMap Map = Numbered(6, 5);
  // Right equals left, so the rectangle has no width and is refused. The colour map below gets a
  // bottom above its top and reports under the intensity map's name.
  EXPECT_EQ(MessageOf([&] { Map.Crop(TRect{2, 0, 2, 3}); }), "TImageIntensityMap.Crop - Invalid cropping rectangle values");
  TImageColorMap Colour(3, 3);
  EXPECT_EQ(MessageOf([&] { Colour.Crop(TRect{0, 2, 3, 1}); }), "TImageIntensityMap.Crop - Invalid cropping rectangle values");
  EXPECT_EQ(Map.Width(), 6);

  TImageIntensityMap Whole = Map;
  Whole.Crop(TRect{0, 0, 6, 5});
  EXPECT_TRUE(std::equal(Whole.Data(), Whole.Data() + Whole.DataSize(), Map.Data()));

  TImageIntensityMap Part = Map;
  // Right and bottom are exclusive: columns 1 to 3 and rows 2 to 3 remain. New pixel (0, 0) is old
  // (1, 2) = 21, and new (2, 1) is old (3, 3) = 33.
  Part.Crop(TRect{1, 2, 4, 4});
  ASSERT_EQ(Part.Width(), 3);
  ASSERT_EQ(Part.Height(), 2);
  EXPECT_EQ(Part.GetPixel(0, 0), 21);
  EXPECT_EQ(Part.GetPixel(2, 1), 33);
  EXPECT_TRUE(PaddingIsZero(Part));

  // Reaching past the right and bottom edges: only the part inside is kept.
  TImageIntensityMap Outside = Map;
  Outside.Crop(TRect{4, 3, 40, 50});
  ASSERT_EQ(Outside.Width(), 2);
  ASSERT_EQ(Outside.Height(), 2);
  // Old pixel (5, 4), the map's last one.
  EXPECT_EQ(Outside.GetPixel(1, 1), 45);
  TImageIntensityMap Before = Map;
  // Clipping leaves nothing of this rectangle, which raises instead of producing an empty map. The
  // map must keep its width.
  EXPECT_NE(MessageOf([&] { Map.Crop(TRect{10, 10, 12, 12}); }), "");
  EXPECT_EQ(Map.Width(), Before.Width());
}

TEST(ImageMaps, InsertPastesClippedToTheMap) {
  TImageIntensityMap Map(5, 4);
  const TImageIntensityMap Patch = Numbered(3, 3);
  Map.Insert(-1, 2, Patch);
  // Source column 0 skipped; rows 0 and 1 of the patch reach map rows 2 and 3.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      // Map pixel (i, j) comes from patch pixel (i + 1, j - 2): map (1, 3) gets patch (2, 1) = 12.
      // The patch's third row would land on map row 4 and is cut off.
      const int Expected = (j >= 2 && i < 2) ? 10 * (j - 2) + i + 1 : 0;
      EXPECT_EQ(Map.GetPixel(i, j), Expected) << i << "," << j;
    }
  TImageIntensityMap Same = Map;
  Map.Insert(5, 0, Patch); // entirely right of the map
  EXPECT_TRUE(std::equal(Map.Data(), Map.Data() + Map.DataSize(), Same.Data()));
}

TEST(ImageMaps, FlipsAndQuarterTurnsMovePixelsWhereTheyBelong) {
  const TImageIntensityMap Map = Numbered(3, 2);
  TImageIntensityMap V = Map;
  V.FlipVertical();
  TImageIntensityMap Hz = Map;
  Hz.FlipHorizontal();
  TImageIntensityMap Cw = Map;
  Cw.RotateClockwise();
  TImageIntensityMap Ccw = Map;
  Ccw.RotateCounterClockwise();
  ASSERT_EQ(Cw.Width(), 2);
  ASSERT_EQ(Cw.Height(), 3);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // A clockwise turn sends (x, y) to (height - 1 - y, x), a counter-clockwise one to (y, width
      // - 1 - x). Pixel (2, 1) = 12 lands on (0, 2) and (1, 0).
      const int Old = Map.GetPixel(x, y);
      EXPECT_EQ(V.GetPixel(x, 1 - y), Old);
      EXPECT_EQ(Hz.GetPixel(2 - x, y), Old);
      EXPECT_EQ(Cw.GetPixel(2 - 1 - y, x), Old);
      EXPECT_EQ(Ccw.GetPixel(y, 3 - 1 - x), Old);
    }
  EXPECT_TRUE(PaddingIsZero(Cw));

  TImageColorMap Colour(3, 3);
  Colour.SetPixel(0, 0, clRed);
  Colour.SetPixel(2, 1, clBlue);
  // Four quarter turns and two mirrorings cancel out. The comparison covers the whole buffer, so
  // the padding after each 9-byte row has to match too.
  TImageColorMap Turned = Colour;
  for (int k = 0; k < 4; ++k)
    Turned.RotateClockwise();
  Turned.FlipHorizontal();
  Turned.FlipHorizontal();
  EXPECT_TRUE(std::equal(Turned.Data(), Turned.Data() + Turned.DataSize(), Colour.Data()));
  TImageIntensityMap Empty;
  Empty.FlipVertical();
  Empty.FlipHorizontal();
  Empty.RotateClockwise();
  EXPECT_TRUE(Empty.Empty());
}

TEST(ImageMaps, ImageOperationCombinesPixelByPixel) {
  TImageIntensityMap A(3, 1), B(3, 1);
  const uint8_t Av[3] = {0, 255, 200}, Bv[3] = {0, 255, 100};
  for (int i = 0; i < 3; ++i) {
    A.SetPixel(i, 0, Av[i]);
    B.SetPixel(i, 0, Bv[i]);
  }
  for (int Code = 0; Code <= 5; ++Code) {
    TImageIntensityMap R;
    ImageOperation(A, B, uint8_t(Code), R);
    for (int i = 0; i < 3; ++i) {
      const int a = Av[i], b = Bv[i];
      // Indexed by operation code: and, or, exclusive or, its complement, sum and difference.
      // Results wrap to a byte instead of saturating, so 200 + 100 gives 300 - 256 = 44.
      const int Expected[6] = {a & b, a | b, a ^ b, (~(a ^ b)) & 255, (a + b) & 255, (a - b) & 255};
      EXPECT_EQ(R.GetPixel(i, 0), Expected[Code]) << Code << " at " << i;
    }
    // Code 3 is the critical one: equal bytes give 255, so running it over the zero padding would
    // leave 255 there.
    EXPECT_TRUE(PaddingIsZero(R));
  }
  // Two equal black-and-white maps agree everywhere.
  TImageIntensityMap BW(4, 4);
  BW.SetPixel(1, 2, 255);
  TImageIntensityMap Same;
  ImageOperation(BW, BW, 3, Same);
  EXPECT_EQ(Same.Count(255), 16);
  // The result may be one of the inputs.
  TImageIntensityMap C = BW;
  // A map combined with itself by exclusive or is all zero, which also shows that writing into an
  // input doesn't disturb the values still to be read.
  ImageOperation(C, BW, 2, C);
  EXPECT_EQ(C.CountNonZero(), 0);
  TImageIntensityMap Other(3, 4), Kept = Numbered(2, 2);
  // The size check must come before the result is touched, since Kept still has its old pixels
  // afterwards.
  EXPECT_EQ(MessageOf([&] { ImageOperation(BW, Other, 0, Kept); }), "ImageOperation - Images are not comparable sizes");
  EXPECT_EQ(Kept.GetPixel(1, 1), 11);
}

TEST(ImageMaps, ConversionsKeepThePictureUpright) {
  // A 3 × 2 bitmap, top row red, green, blue; bottom row white, black, grey.
  TBitmap Picture(3, 2);
  const TColor Top[3] = {clRed, clLime, clBlue}, Bottom[3] = {clWhite, clBlack, RGBColor(9, 9, 9)};
  for (int x = 0; x < 3; ++x) {
    Picture.SetPixelColor(x, 0, Top[x]);
    Picture.SetPixelColor(x, 1, Bottom[x]);
  }
  // Each route starts from the same bitmap, and the results are compared together in the loop
  // below. Arrays are read at row 1 - y there, bitmaps and maps at row y.
  TRGBArray Array;
  Array.Assign(Picture);
  EXPECT_EQ(Array.GetPixel(0, 1), clRed); // row 0 is the bottom row
  EXPECT_EQ(Array.GetPixel(0, 0), clWhite);
  TBitmap Back;
  Array.AssignTo(Back);
  TRGBAArray Alpha;
  Alpha.Assign(Picture);
  EXPECT_EQ(Alpha.GetAlpha(2, 1), 255);
  TImageColorMap Colour;
  Colour.Assign(Picture);
  EXPECT_EQ(Colour.GetPixel(2, 0), clBlue); // map row 0 is the top row
  TImageColorMap FromArray;
  FromArray.Assign(Array);
  TRGBArray FromMap;
  Colour.AssignTo(FromMap);
  TBitmap FromColour;
  Colour.AssignTo(FromColour);
  EXPECT_EQ(FromColour.PixelFormat(), TPixelFormat::pf24bit);
  TRGBAArray AlphaFromMap;
  Colour.AssignTo(AlphaFromMap);
  TRGBArray FromAlpha;
  FromAlpha.Assign(Alpha);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const TColor C = y == 0 ? Top[x] : Bottom[x];
      EXPECT_EQ(Back.PixelColor(x, y), C);
      EXPECT_EQ(FromArray.GetPixel(x, y), C);
      EXPECT_EQ(FromMap.GetPixel(x, 1 - y), C);
      EXPECT_EQ(FromColour.PixelColor(x, y), C);
      EXPECT_EQ(AlphaFromMap.GetPixel(x, 1 - y), C);
      EXPECT_EQ(AlphaFromMap.GetAlpha(x, 1 - y), 255);
      EXPECT_EQ(FromAlpha.GetPixel(x, 1 - y), C);
    }

  // Grey: intensities, an 8-bit bitmap with the grey table, and back to colours.
  TImageIntensityMap Grey;
  Grey.Assign(Picture);
  EXPECT_EQ(Grey.GetPixel(0, 0), 76);
  EXPECT_EQ(Grey.GetPixel(1, 0), 150);
  EXPECT_EQ(Grey.GetPixel(0, 1), 255);
  TBitmap GreyBitmap;
  Grey.AssignTo(GreyBitmap);
  EXPECT_EQ(GreyBitmap.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_TRUE(GreyBitmap.HasGreyPalette());
  EXPECT_EQ(GreyBitmap.PixelColor(2, 0), RGBColor(28, 28, 28));
  TRGBAArray GreyAlpha;
  Grey.AssignTo(GreyAlpha);
  // Array row 1 is the top row, so this is the green pixel with intensity 150, repeated in the
  // three channels.
  EXPECT_EQ(GreyAlpha.GetPixel(1, 1), RGBColor(150, 150, 150));
  EXPECT_EQ(GreyAlpha.GetAlpha(1, 1), 255);

  // Between maps of different classes through colours; the same class copies.
  TImageColorMap ColourOfGrey;
  ColourOfGrey.Assign(Grey);
  EXPECT_EQ(ColourOfGrey.GetPixel(0, 0), RGBColor(76, 76, 76));
  TImageIntensityMap GreyOfColour;
  GreyOfColour.Assign(Colour);
  // Going through the colour map gives the same bytes as converting the bitmap directly, because
  // the same weighting applies on both ways.
  EXPECT_TRUE(std::equal(GreyOfColour.Data(), GreyOfColour.Data() + Grey.DataSize(), Grey.Data()));
}

TEST(ImageMaps, PaletteBitmapGivesItsColoursIntensities) {
  TBitmap Picture(2, 1, TPixelFormat::pf8bit);
  Picture.Palette()[0] = clRed;
  Picture.Palette()[1] = clBlue;
  // The indices run against the palette order, so a conversion that took the raw index as the grey
  // value would be noticed.
  Picture.ScanLine(0)[0] = 1;
  Picture.ScanLine(0)[1] = 0;
  TImageIntensityMap Map;
  Map.Assign(Picture);
  EXPECT_EQ(Map.GetPixel(0, 0), 28); // blue, not the index 1
  EXPECT_EQ(Map.GetPixel(1, 0), 76);
  TRGBArray Array;
  Array.Assign(Picture);
  EXPECT_EQ(Array.GetPixel(0, 0), clBlue);
  // An array written into an 8-bit bitmap keeps its format and takes the nearest palette colour.
  TBitmap Target(1, 1, TPixelFormat::pf8bit);
  // The colour written below, (190, 10, 0), is not this entry's colour but differs from it by only
  // 10 in red and 10 in green, so index 7 is expected.
  Target.Palette()[7] = RGBColor(200, 0, 0);
  TRGBArray Reddish(1, 1);
  Reddish.SetPixel(0, 0, RGBColor(190, 10, 0));
  Reddish.AssignTo(Target);
  EXPECT_EQ(Target.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(Target.ScanLine(0)[0], 7);
}

TEST(ImageMaps, RawStreamRoundTripsAndRefusesBadSizes) {
  TImageColorMap Colour(5, 3);
  Colour.SetPixel(4, 2, RGBColor(1, 2, 3));
  std::stringstream Stream;
  Colour.SaveToStream(Stream);
  // Two 32-bit sizes, then the rows with their padding: 3 rows of 16 bytes.
  EXPECT_EQ(Stream.str().size(), 8u + 48u);
  TImageColorMap Read;
  Read.LoadFromStream(Stream);
  EXPECT_EQ(Read.Width(), 5);
  EXPECT_EQ(Read.GetPixel(4, 2), RGBColor(1, 2, 3));

  // Builds a stream by hand: width, then height, lowest byte first, followed by the given number
  // of zero bytes. This allows sizes that no real map could have.
  auto Raw = [](int32_t W, int32_t H, size_t Bytes) {
    std::string S(8 + Bytes, '\0');
    for (int k = 0; k < 4; ++k) {
      S[k] = char(uint32_t(W) >> (8 * k));
      S[4 + k] = char(uint32_t(H) >> (8 * k));
    }
    return S;
  };
  // The cases fail at different stages. 40000 × 40000 is 1.6 billion bytes and passes the size
  // limit, so it must be caught by the 16 bytes that follow. The last one stops within the width.
  struct {
    std::string Bytes;
    const char* Problem;
  } Cases[] = {
      {Raw(-1, 2, 100), "Negative picture size"},
      {Raw(100000, 100000, 0), "needs more than 2147483647 bytes"},
      {Raw(0x7F000000, 2051145754, 0), "needs more than 2147483647 bytes"}, // bytes beyond 64 bits
      {Raw(40000, 40000, 16), "ends before the picture's pixels"},
      {std::string("\x02\0\0", 3), "ends before the picture's size"},
  };
  for (const auto& Case : Cases) {
    // A fresh map for each case, so the check at the end shows that a failed load leaves the old
    // picture in place.
    TImageIntensityMap Map = Numbered(2, 2);
    std::istringstream In(Case.Bytes);
    const std::string Message = MessageOf([&] { Map.LoadFromStream(In); });
    EXPECT_NE(Message.find("TImageIntensityMap.LoadFromStream - "), std::string::npos) << Message;
    EXPECT_NE(Message.find(Case.Problem), std::string::npos) << Message;
    EXPECT_EQ(Map.GetPixel(1, 1), 11); // unchanged
  }
}

TEST(ImageMaps, FilesBySuffix) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto Folder = std::filesystem::temp_directory_path() / ("hulvane_images_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  TImageIntensityMap Map = Numbered(3, 3);
  const std::string Raw = (Folder / "map.raw").string();
  Map.SaveToFile(Raw);
  TImageIntensityMap Read;
  Read.LoadFromFile(Raw);
  EXPECT_EQ(Read.GetPixel(2, 2), 22);
  // Sizes first, then 3 rows of 3 pixels padded to 4 bytes.
  EXPECT_EQ(std::filesystem::file_size(Raw), 8u + 12u);
  // A ".BMP" file is read as a bitmap.
  TBitmap Picture;
  Map.AssignTo(Picture);
  const std::string Bmp = (Folder / "map.BMP").string();
  SavePictureFile(Bmp, Picture);
  TImageIntensityMap FromBmp;
  FromBmp.LoadFromFile(Bmp);
  EXPECT_TRUE(std::equal(FromBmp.Data(), FromBmp.Data() + FromBmp.DataSize(), Map.Data()));
  std::filesystem::remove_all(Folder);
}

TEST(ImageMaps, DrawStretchesThePictureIntoTheRectangle) {
  TImageIntensityMap Map(2, 2);
  Map.SetPixel(1, 0, 255); // top right white
  TBitmap Canvas(6, 6);
  Canvas.Fill(clRed);
  // The 2 × 2 map fills 4 × 4 canvas pixels, so each source pixel covers a 2 × 2 block and the
  // white one lands on columns 3 to 4, rows 1 to 2. Right and bottom are exclusive, which leaves a
  // red frame.
  Map.Draw(Canvas, TRect{1, 1, 5, 5});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      TColor Expected = clRed;
      if (x >= 1 && x < 5 && y >= 1 && y < 5)
        Expected = (x >= 3 && y < 3) ? clWhite : clBlack;
      EXPECT_EQ(Canvas.PixelColor(x, y), Expected) << x << "," << y;
    }
  // Only the source rectangle's top-right pixel, drawn over the whole canvas.
  Map.Draw(Canvas, TRect{1, 0, 2, 1}, TRect{0, 0, 6, 6});
  // The first rectangle is the source, the second the target. This corner was red before, so white
  // here proves that the single pixel was stretched over the full canvas.
  EXPECT_EQ(Canvas.PixelColor(0, 5), clWhite);
}
