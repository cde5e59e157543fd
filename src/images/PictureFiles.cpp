/*
 * Turns BMP and ICO bytes into TBitmap pictures and back, and picks the reader and writer for a
 * named file by its extension. Reading goes through ReadDibHeader, whose TDib tells ReadDibPixels
 * how the rows are laid out; ReadBmp and ReadIco differ in how they find the header, the pixels
 * and the height. Writing goes through PutDib, except for WriteBmpAsStored, which lays out its own
 * header to keep the palette. The file functions get their codec from CodecOfFile, which answers
 * built-in extensions first and then looks in the registered ones, shared under CodecLock.
 * Failures are raised as Exception, and the file functions put the file name in front.
 */
#include "images/PictureFiles.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>

#include "foundation/Exception.h"

namespace hulvane::images {

namespace {

// Reads the low byte first, so 0x34 0x12 gives 0x1234. Neither this nor U32 checks bounds: the
// caller must have compared the size of D beforehand.
uint16_t U16(std::span<const uint8_t> D, size_t At) { return uint16_t(D[At] | (D[At + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> D, size_t At) {
  // Each byte is widened before the shift, because a byte of 0x80 or more shifted by 24 would not
  // fit in a signed int.
  return uint32_t(D[At]) | (uint32_t(D[At + 1]) << 8) | (uint32_t(D[At + 2]) << 16) | (uint32_t(D[At + 3]) << 24);
}
int32_t I32(std::span<const uint8_t> D, size_t At) { return static_cast<int32_t>(U32(D, At)); }

// Keeps the low 16 bits of V and drops the rest; Put32 builds on this to write the low word before
// the high one.
void Put16(TPictureBytes& B, uint32_t V) {
  B.push_back(uint8_t(V));
  B.push_back(uint8_t(V >> 8));
}
void Put32(TPictureBytes& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}

[[noreturn]] void Fail(const char* AFormat, const std::string& AProblem) {
  throw Exception(std::string(AFormat) + " - " + AProblem);
}

// One channel of a bit-field pixel scaled to 0..255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;
  // Mask 0x03E0 gives Shift 5 and, with five bits set, Max 31. The 64-bit shift keeps Max right
  // even for a mask of all 32 bits.
  explicit TChannel(uint32_t AMask) : Mask(AMask) {
    if (Mask) {
      Shift = std::countr_zero(Mask);
      Max = (uint64_t(1) << std::popcount(Mask >> Shift)) - 1;
    }
  }
  uint8_t Of(uint32_t APixel) const {
    // A channel without a mask reads as 0, which also keeps the division below from dividing by
    // zero.
    if (!Mask || !Max)
      return 0;
    // Adding Max / 2 rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132, where
    // plain division would give 131.
    return uint8_t((uint64_t((APixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

// What ReadDibHeader hands to the pixel readers. Once it returns, Width and Height are positive
// and the row order is held in TopDown alone.
struct TDib {
  int64_t Width = 0, Height = 0; // Height as stored (an icon's is doubled)
  bool TopDown = false;
  int Bits = 0;
  uint32_t Compression = 0;
  uint32_t Masks[3] = {0, 0, 0};
  std::vector<TColor> Palette;
  size_t End = 0; // where the header, masks and palette end
};

// Reads a device-independent bitmap header at AAt: the core, info and later headers.
TDib ReadDibHeader(std::span<const uint8_t> D, size_t AAt, const char* AFormat) {
  TDib Dib;
  // Passing this test means AAt is within D, so the subtraction D.size() - AAt below cannot wrap
  // round.
  if (D.size() < AAt + 4)
    Fail(AFormat, "The file ends inside its header");
  const uint32_t HeaderSize = U32(D, AAt);
  // With only 12 bytes or at least 40 allowed, and the whole header inside D, the fixed offsets
  // read below all lie within the header.
  if (HeaderSize != 12 && HeaderSize < 40)
    Fail(AFormat, "Unknown bitmap header of " + std::to_string(HeaderSize) + " bytes");
  if (HeaderSize > D.size() - AAt)
    Fail(AFormat, "The file ends inside its header");
  size_t PaletteEntry = 4;
  uint32_t Colours = 0;
  // The short header has unsigned 16-bit sizes, so it is never top down. It has no compression or
  // colour count, which stay 0, and its palette entries take three bytes instead of four.
  if (HeaderSize == 12) {
    Dib.Width = U16(D, AAt + 4);
    Dib.Height = U16(D, AAt + 6);
    Dib.Bits = U16(D, AAt + 10);
    PaletteEntry = 3;
  } else {
    Dib.Width = I32(D, AAt + 4);
    Dib.Height = I32(D, AAt + 8);
    Dib.Bits = U16(D, AAt + 14);
    Dib.Compression = U32(D, AAt + 16);
    Colours = U32(D, AAt + 32);
  }
  size_t At = AAt + HeaderSize;
  if (Dib.Compression == 3 || Dib.Compression == 6) {
    // A header of 52 bytes or more contains the three masks at offset 40. After a shorter one they
    // follow as 12 extra bytes, and At must step over them or the pixels would be looked for too
    // early.
    if (HeaderSize >= 52) {
      for (int k = 0; k < 3; ++k)
        Dib.Masks[k] = U32(D, AAt + 40 + 4 * k);
    } else {
      if (D.size() < At + 12)
        Fail(AFormat, "The file ends inside its colour masks");
      for (int k = 0; k < 3; ++k)
        Dib.Masks[k] = U32(D, At + 4 * k);
      At += 12;
    }
  }
  if (Dib.Compression == 4 || Dib.Compression == 5)
    Fail(AFormat, "Compressed bitmaps are not supported");
  if (Dib.Compression != 0 && Dib.Compression != 1 && Dib.Compression != 2 && Dib.Compression != 3 &&
      Dib.Compression != 6)
    Fail(AFormat, "Unknown compression " + std::to_string(Dib.Compression));
  if (Dib.Bits != 1 && Dib.Bits != 4 && Dib.Bits != 8 && Dib.Bits != 16 && Dib.Bits != 24 && Dib.Bits != 32)
    Fail(AFormat, "Unsupported " + std::to_string(Dib.Bits) + " bits per pixel");
  // Run-length encoding: RLE8 of 8-bit and RLE4 of 4-bit palette pictures.
  if ((Dib.Compression == 1 && Dib.Bits != 8) || (Dib.Compression == 2 && Dib.Bits != 4))
    Fail(AFormat, "Run-length encoding needs " + std::string(Dib.Compression == 1 ? "8" : "4") + " bits per pixel");
  if ((Dib.Compression == 3 || Dib.Compression == 6) && Dib.Bits != 16 && Dib.Bits != 32)
    Fail(AFormat, "Colour masks need 16 or 32 bits per pixel");
  // Without stored masks the usual layouts apply: five bits a channel for 16-bit pixels, one byte
  // a channel for 32-bit ones, whose top byte is ignored.
  if (Dib.Compression == 0) {
    if (Dib.Bits == 16) {
      Dib.Masks[0] = 0x7C00;
      Dib.Masks[1] = 0x03E0;
      Dib.Masks[2] = 0x001F;
    } else if (Dib.Bits == 32) {
      Dib.Masks[0] = 0xFF0000;
      Dib.Masks[1] = 0xFF00;
      Dib.Masks[2] = 0xFF;
    }
  }
  if (Dib.Bits <= 8) {
    // A count of 0 means a full table, and a larger count than the pixels can address is cut down:
    // 4-bit pictures have at most 16 colours.
    const uint32_t Most = 1u << Dib.Bits;
    if (Colours == 0 || Colours > Most)
      Colours = Most;
    if (D.size() < At || (D.size() - At) / PaletteEntry < Colours)
      Fail(AFormat, "The file ends inside its colour table");
    // Entries are stored blue, green, red, so the bytes are passed in reverse; a fourth byte,
    // where there is one, is skipped.
    for (uint32_t k = 0; k < Colours; ++k, At += PaletteEntry)
      Dib.Palette.push_back(RGBColor(D[At + 2], D[At + 1], D[At]));
  } else if (Colours > 0 && HeaderSize != 12) {
    // A colour table beside true colours is only a hint for displays: skipped when present.
    if (Colours <= (D.size() - std::min(D.size(), At)) / 4)
      At += size_t(Colours) * 4;
  }
  // A negative height marks rows stored from the top. Height is 64-bit, so even the lowest 32-bit
  // value can be negated.
  if (Dib.Height < 0) {
    Dib.TopDown = true;
    Dib.Height = -Dib.Height;
  }
  if (Dib.Width <= 0 || Dib.Height <= 0)
    Fail(AFormat, "The picture has no pixels");
  // ReadIco takes its pixels from here, and ReadBmp uses it as the earliest place the pixels may
  // start.
  Dib.End = At;
  return Dib;
}

// The palette indices of a run-length encoded picture (RLE8 or RLE4) from AAt, bottom row first as
// stored; pixels the runs leave out before the end-of-picture mark keep index 0, runs past the
// picture's edge are clipped; runs that end before the last row without that mark are refused.
TBitmap ReadDibRunLengths(std::span<const uint8_t> D, const TDib& ADib, int64_t AHeight, size_t AAt,
                          const char* AFormat) {
  if (ADib.TopDown)
    Fail(AFormat, "A run-length encoded bitmap cannot be stored top down");
  const int W = int(ADib.Width), H = int(AHeight);
  TBitmap Picture(W, H, TPixelFormat::pf8bit);
  auto& Palette = Picture.Palette();
  // Indices beyond the file's own colour table are still valid pixel values, so the entries it
  // does not fill get a fixed colour of 0.
  Palette.fill(0);
  std::copy(ADib.Palette.begin(), ADib.Palette.end(), Palette.begin());
  for (int r = 0; r < H; ++r)
    std::fill(Picture.ScanLine(r), Picture.ScanLine(r) + W, uint8_t(0));
  const bool Four = ADib.Compression == 2;
  int64_t x = 0, y = 0;
  // x moves on even when the pixel is clipped, so the rest of the run stays in step. y counts from
  // the bottom: y = 0 is scan line H - 1.
  const auto Put = [&](uint8_t AIndex) {
    if (x < W && y < H)
      Picture.ScanLine(H - 1 - int(y))[x] = AIndex;
    ++x;
  };
  size_t At = AAt;
  const auto Byte = [&]() -> uint8_t {
    if (At >= D.size())
      Fail(AFormat, "The file ends inside its pixels");
    return D[At++];
  };
  bool Ended = false;
  // Reaching y = H ends the picture even without the end mark; bytes after that are not looked at.
  while (y < H && At < D.size()) {
    const uint8_t Count = Byte();
    const uint8_t Value = Byte();
    if (Count > 0) {
      // In RLE4 a run alternates the two halves of Value, high half first: Count 5 with Value 0x12
      // gives 1, 2, 1, 2, 1.
      for (int k = 0; k < Count; ++k)
        Put(Four ? uint8_t((k & 1) ? Value & 0xF : Value >> 4) : Value);
    } else if (Value == 0) {
      x = 0;
      ++y;
    } else if (Value == 1) {
      Ended = true;
      break;
    } else if (Value == 2) {
      // A jump moves right and up without painting, so the pixels passed over keep index 0. It may
      // leave the picture: Put then clips, and the loop stops once y reaches H.
      x += Byte();
      y += Byte();
    } else {
      // An absolute run of Value pixels, padded to a whole number of 16-bit words.
      const size_t Bytes = Four ? (size_t(Value) + 1) / 2 : size_t(Value);
      // Byte() never steps beyond the end of D, so At is at most D.size() here and the subtraction
      // cannot wrap.
      if (D.size() - At < Bytes)
        Fail(AFormat, "The file ends inside its pixels");
      for (int k = 0; k < Value; ++k)
        Put(Four ? uint8_t((k & 1) ? D[At + k / 2] & 0xF : D[At + k / 2] >> 4) : D[At + k]);
      // Five RLE4 pixels take three bytes and one of padding. If that padding is missing at the
      // very end, At lands one past the data and the loop condition stops the reading.
      At += Bytes + (Bytes & 1);
    }
  }
  // Runs that stop before the last row without the end-of-picture mark are a file cut short, not
  // a picture whose rest is meant to be left out.
  if (!Ended && y < H) Fail(AFormat, "The file ends inside its pixels");
  return Picture;
}

// The pixels of ADib, AHeight rows of them, from AAt.
TBitmap ReadDibPixels(std::span<const uint8_t> D, const TDib& ADib, int64_t AHeight, size_t AAt,
                      const char* AFormat) {
  // Must come before the bitmap is allocated and before the sizes are narrowed to int.
  CheckPictureSize(ADib.Width, AHeight, AFormat);
  // Run-length data has no fixed size per row, so the size test below cannot apply; that reader
  // checks for the end of the data as it goes.
  if (ADib.Compression == 1 || ADib.Compression == 2)
    return ReadDibRunLengths(D, ADib, AHeight, std::min(AAt, D.size()), AFormat);
  const int64_t RowBytes = DibRowBytes(ADib.Width, ADib.Bits);
  // Dividing the bytes left by the row size avoids a product of height and row size that a hostile
  // header could make huge.
  if (AAt > D.size() || int64_t(D.size() - AAt) / RowBytes < AHeight)
    Fail(AFormat, "The file ends before its pixels");
  const int W = int(ADib.Width), H = int(AHeight);
  TBitmap Picture(W, H, ADib.Bits <= 8 ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
  if (ADib.Bits <= 8) {
    auto& Palette = Picture.Palette();
    Palette.fill(0);
    std::copy(ADib.Palette.begin(), ADib.Palette.end(), Palette.begin());
  }
  const TChannel Red(ADib.Masks[0]), Green(ADib.Masks[1]), Blue(ADib.Masks[2]);
  for (int r = 0; r < H; ++r) {
    const uint8_t* S = D.data() + AAt + size_t(r) * RowBytes;
    // Stored row 0 is the bottom one unless the picture is top down, so it goes to scan line H -
    // 1.
    uint8_t* T = Picture.ScanLine(ADib.TopDown ? r : H - 1 - r);
    for (int x = 0; x < W; ++x) {
      switch (ADib.Bits) {
      // The highest bit is the leftmost pixel: x = 10 reads byte 1 shifted by 5. For 4-bit pixels
      // the high half of the byte comes first in the same way.
      case 1: T[x] = (S[x >> 3] >> (7 - (x & 7))) & 1; break;
      case 4: T[x] = (S[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
      case 8: T[x] = S[x]; break;
      case 24:
        // A 24-bit scan line holds blue, green, red, the same order as the file, so the bytes are
        // copied as they are. The masked pixels below are written in that order too.
        T[3 * x] = S[3 * x];
        T[3 * x + 1] = S[3 * x + 1];
        T[3 * x + 2] = S[3 * x + 2];
        break;
      default: {
        const uint32_t P = ADib.Bits == 16 ? uint32_t(S[2 * x] | (S[2 * x + 1] << 8))
                                           : uint32_t(S[4 * x]) | (uint32_t(S[4 * x + 1]) << 8) |
                                                 (uint32_t(S[4 * x + 2]) << 16) | (uint32_t(S[4 * x + 3]) << 24);
        T[3 * x] = Blue.Of(P);
        T[3 * x + 1] = Green.Of(P);
        T[3 * x + 2] = Red.Of(P);
      }
      }
    }
  }
  return Picture;
}

// The bitmap info header and the pixels of a picture, bottom row first.
void PutDib(TPictureBytes& B, const TBitmap& APicture, bool AGrey, int64_t AHeaderHeight, uint32_t AExtraBytes) {
  // AHeaderHeight may differ from the rows written here: an icon passes twice its height, with
  // AExtraBytes for the mask that the caller appends afterwards. AGrey requires red, green and
  // blue to be equal in every pixel, since only red is stored.
  const int W = APicture.Width(), H = APicture.Height();
  const int Bits = AGrey ? 8 : 24;
  const int64_t RowBytes = DibRowBytes(W, Bits);
  Put32(B, 40);
  Put32(B, uint32_t(W));
  Put32(B, uint32_t(AHeaderHeight));
  Put16(B, 1);
  Put16(B, uint32_t(Bits));
  Put32(B, 0);
  Put32(B, uint32_t(RowBytes * H + AExtraBytes));
  Put32(B, 2835); // 72 dots per inch
  Put32(B, 2835);
  Put32(B, AGrey ? 256 : 0);
  Put32(B, 0);
  // Entry k holds k in all three channels, so a pixel's index is its grey level.
  if (AGrey)
    for (int k = 0; k < 256; ++k)
      Put32(B, uint32_t(k | (k << 8) | (k << 16)));
  for (int r = H - 1; r >= 0; --r) {
    const size_t Start = B.size();
    // Growing with zeros fills the padding at the row's end. T is taken after the resize because
    // resizing may move the buffer.
    B.resize(Start + size_t(RowBytes), 0);
    uint8_t* T = B.data() + Start;
    for (int x = 0; x < W; ++x) {
      const TColor C = APicture.PixelColor(x, r);
      if (AGrey)
        T[x] = uint8_t(RedOf(C));
      else {
        T[3 * x] = uint8_t(BlueOf(C));
        T[3 * x + 1] = uint8_t(GreenOf(C));
        T[3 * x + 2] = uint8_t(RedOf(C));
      }
    }
  }
}

} // namespace

TBitmap ReadBmp(std::span<const uint8_t> AData) {
  // 18 bytes are the 14-byte file header and the four bytes of header size, enough for the pixel
  // offset read below.
  if (AData.size() < 18 || AData[0] != 'B' || AData[1] != 'M')
    Fail("BMP", "Not a bitmap file");
  const TDib Dib = ReadDibHeader(AData, 14, "BMP");
  // An offset that points into the header, masks or palette is replaced by Dib.End, so those bytes
  // are not read as pixels.
  const uint32_t Offset = U32(AData, 10);
  return ReadDibPixels(AData, Dib, Dib.Height, Offset >= Dib.End ? Offset : Dib.End, "BMP");
}

namespace {
TPictureBytes WriteBmpFile(const TBitmap& APicture, bool AGrey) {
  if (APicture.Empty())
    Fail("BMP", "The picture has no pixels");
  const bool Grey = AGrey;
  // The pixels start at byte 54 for true colour and at 54 + 1024 = 1078 behind the grey table of
  // 256 four-byte entries.
  const uint32_t Offset = 14 + 40 + (Grey ? 1024 : 0);
  TPictureBytes B;
  B.push_back('B');
  B.push_back('M');
  Put32(B, 0); // size, set below
  Put32(B, 0);
  Put32(B, Offset);
  PutDib(B, APicture, Grey, APicture.Height(), 0);
  // The total is known only once the pixels are written, so it is put into bytes 2 to 5
  // afterwards, low byte first.
  const uint32_t Size = uint32_t(B.size());
  for (int k = 0; k < 4; ++k)
    B[2 + k] = uint8_t(Size >> (8 * k));
  return B;
}
TPictureBytes WriteTrueColourBmp(const TBitmap& APicture) { return WriteBmpFile(APicture, false); }
} // namespace

// Empty() is asked first, so IsGrayscale() is not called on an empty picture; WriteBmpFile then
// refuses it.
TPictureBytes WriteBmp(const TBitmap& APicture) { return WriteBmpFile(APicture, !APicture.Empty() && APicture.IsGrayscale()); }

TPictureBytes WriteBmpAsStored(const TBitmap& APicture) {
  // A 24-bit picture must bypass WriteBmp, which would turn a grey one into 8-bit. Empty pictures
  // go to WriteBmp, where they are refused.
  if (APicture.PixelFormat() != TPixelFormat::pf8bit || APicture.Empty())
    return APicture.PixelFormat() == TPixelFormat::pf24bit && !APicture.Empty() ? WriteTrueColourBmp(APicture)
                                                                                  : WriteBmp(APicture);
  const int W = APicture.Width(), H = APicture.Height();
  const int64_t RowBytes = DibRowBytes(W, 8);
  const uint32_t Offset = 14 + 40 + 1024;
  TPictureBytes B;
  B.reserve(size_t(Offset + RowBytes * H));
  B.push_back('B');
  B.push_back('M');
  Put32(B, uint32_t(Offset + RowBytes * H));
  Put32(B, 0);
  Put32(B, Offset);
  Put32(B, 40);
  Put32(B, uint32_t(W));
  Put32(B, uint32_t(H));
  Put16(B, 1);
  Put16(B, 8);
  Put32(B, 0);
  Put32(B, uint32_t(RowBytes * H));
  Put32(B, 2835);
  Put32(B, 2835);
  // The count and Offset both assume that Palette() yields exactly 256 entries; any other number
  // would shift the pixels away from Offset.
  Put32(B, 256);
  Put32(B, 0);
  for (const TColor C : APicture.Palette())
    Put32(B, uint32_t(BlueOf(C) | (GreenOf(C) << 8) | (RedOf(C) << 16)));
  for (int r = H - 1; r >= 0; --r) {
    const size_t Start = B.size();
    B.resize(Start + size_t(RowBytes), 0);
    // Copies the indices rather than the colours, so unused and duplicate palette entries survive
    // a round trip.
    std::copy_n(APicture.ScanLine(r), W, B.data() + Start);
  }
  return B;
}

TBitmap ReadIco(std::span<const uint8_t> AData) {
  // Type 1 is an icon and type 2 a cursor; both share the directory layout read here.
  if (AData.size() < 6 || U16(AData, 0) != 0 || (U16(AData, 2) != 1 && U16(AData, 2) != 2))
    Fail("ICO", "Not an icon file");
  const size_t Count = U16(AData, 4);
  if (Count == 0)
    Fail("ICO", "The icon file holds no image");
  if (AData.size() < 6 + 16 * Count)
    Fail("ICO", "The file ends inside its directory");
  // The largest image: its width times its height (0 stands for 256).
  size_t Best = 0;
  // Starting at -1 makes the first entry always win at first; the strict comparison then keeps the
  // earlier of two equal sizes.
  int64_t BestArea = -1;
  for (size_t k = 0; k < Count; ++k) {
    const size_t E = 6 + 16 * k;
    const int64_t W = AData[E] ? AData[E] : 256, H = AData[E + 1] ? AData[E + 1] : 256;
    if (W * H > BestArea) {
      BestArea = W * H;
      Best = E;
    }
  }
  const uint32_t Size = U32(AData, Best + 8), Offset = U32(AData, Best + 12);
  // Offset is tested first, so the subtraction beside it cannot wrap.
  if (Offset > AData.size() || Size > AData.size() - Offset)
    Fail("ICO", "An image lies outside the file");
  const std::span<const uint8_t> Image = AData.subspan(Offset, Size);
  static const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // A PNG image has no bitmap header and no mask rows, so it leaves here before either is looked
  // for.
  if (Image.size() >= 8 && std::equal(PngSignature, PngSignature + 8, Image.begin()))
    return ReadPng(Image);
  const TDib Dib = ReadDibHeader(Image, 0, "ICO");
  // The stored height covers the colour rows and the mask rows.
  const int64_t H = Dib.Height / 2;
  if (H < 1)
    Fail("ICO", "The picture has no pixels");
  // A run-length image can claim any size in a few bytes; an icon is never larger than its
  // directory can say, as when it is written.
  if (Dib.Width > 256 || H > 256)
    Fail("ICO", "An icon is at most 256 x 256 pixels, the picture is " + std::to_string(Dib.Width) + " x " +
                    std::to_string(H));
  TBitmap Picture = ReadDibPixels(Image, Dib, H, Dib.End, "ICO");
  // The colour laid over transparent pixels may be white, which a palette need not contain, so the
  // picture has to be 24-bit before it is changed.
  if (Picture.PixelFormat() != TPixelFormat::pf24bit)
    Picture.SetPixelFormat(TPixelFormat::pf24bit);
  const int64_t MaskRow = DibRowBytes(Dib.Width, 1);
  const size_t MaskAt = Dib.End + size_t(DibRowBytes(Dib.Width, Dib.Bits) * H);
  if (MaskAt > Image.size() || int64_t(Image.size() - MaskAt) / MaskRow < H)
    return Picture; // no mask: every pixel shows
  const int W = Picture.Width();
  auto Transparent = [&](int x, int Row) { // Row counted from the top
    // The mask rows run in the same direction as the colour rows.
    const int Stored = Dib.TopDown ? Row : int(H) - 1 - Row;
    return (Image[MaskAt + size_t(Stored) * MaskRow + (x >> 3)] >> (7 - (x & 7))) & 1;
  };
  const int Bottom = int(H) - 1;
  // For an icon from WriteIco this brings the original picture back: the bottom-left pixel kept
  // its colour, and the pixels blackened under the mask get it again.
  const TColor Behind = Transparent(0, Bottom) ? Picture.PixelColor(0, Bottom) : clWhite;
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x)
      if (Transparent(x, r))
        Picture.SetPixelColor(x, r, Behind);
  return Picture;
}

void BitmapToIcon(const TBitmap& ABitmap, TIconImage& AIcon) {
  if (ABitmap.PixelFormat() != TPixelFormat::pf24bit)
    throw Exception("TForm1.BitmapToIcon - Bitmap is not 24 bit colour");
  const int W = ABitmap.Width(), H = ABitmap.Height();
  TBitmap Colour = ABitmap;
  TBitmap Mask(W, H, TPixelFormat::pf24bit);
  // An empty bitmap has no bottom-left pixel to read, so both results simply stay empty.
  if (W > 0 && H > 0) {
    // Bottom row first, each from the left: the first pixel visited fixes the transparent colour.
    const TColor Clear = ABitmap.PixelColor(0, H - 1);
    for (int Y = H - 1; Y >= 0; --Y)
      for (int X = 0; X < W; ++X) {
        // The first pixel keeps its colour in the colour picture, because ReadIco takes the colour
        // behind the transparent pixels from it.
        const bool First = Y == H - 1 && X == 0;
        if (First || ABitmap.PixelColor(X, Y) == Clear) {
          Mask.SetPixelColor(X, Y, clWhite);
          if (!First)
            Colour.SetPixelColor(X, Y, clBlack);
        } else {
          Mask.SetPixelColor(X, Y, clBlack);
        }
      }
  }
  // Both pictures are finished before AIcon is touched, so ABitmap may be one of AIcon's own
  // pictures.
  AIcon.Colour = std::move(Colour);
  AIcon.Mask = std::move(Mask);
}

TPictureBytes WriteIco(const TIconImage& AIcon) {
  const TBitmap& Colour = AIcon.Colour;
  const int W = Colour.Width(), H = Colour.Height();
  if (Colour.Empty())
    Fail("ICO", "The picture has no pixels");
  if (W > 256 || H > 256)
    Fail("ICO", "An icon is at most 256 x 256 pixels, the picture is " + std::to_string(W) + " x " +
                    std::to_string(H));
  if (AIcon.Mask.Width() != W || AIcon.Mask.Height() != H)
    Fail("ICO", "The mask is not of the picture's size");
  // One bit a pixel, bottom row first: set where the mask is white (transparent).
  const int64_t MaskRow = DibRowBytes(W, 1);
  std::vector<uint8_t> Mask(size_t(MaskRow * H), 0);
  // Only exact white counts as transparent; any other mask colour leaves the pixel showing. At x =
  // 9 the bit set is 0x40 of the row's second byte.
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x)
      if (AIcon.Mask.PixelColor(x, r) == clWhite)
        Mask[size_t(H - 1 - r) * MaskRow + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
  TBitmap True = Colour;
  if (True.PixelFormat() != TPixelFormat::pf24bit)
    True.SetPixelFormat(TPixelFormat::pf24bit);
  // Must equal what PutDib and the mask append below: a 32 x 32 icon takes 40 + 96 * 32 + 4 * 32 =
  // 3240 bytes.
  const uint32_t ImageBytes = uint32_t(40 + DibRowBytes(W, 24) * H + Mask.size());
  TPictureBytes B;
  Put16(B, 0);
  Put16(B, 1);
  Put16(B, 1);
  B.push_back(uint8_t(W & 0xFF)); // 256 is stored as 0
  B.push_back(uint8_t(H & 0xFF));
  B.push_back(0);
  B.push_back(0);
  Put16(B, 1);
  Put16(B, 24);
  Put32(B, ImageBytes);
  // The image follows the 6-byte file header and the single 16-byte directory entry, hence 22.
  Put32(B, 22);
  // The header height counts colour rows and mask rows together, which ReadIco halves again.
  PutDib(B, True, false, int64_t(H) * 2, uint32_t(Mask.size()));
  B.insert(B.end(), Mask.begin(), Mask.end());
  return B;
}

TPictureBytes WriteIco(const TBitmap& APicture) {
  if (APicture.Empty())
    Fail("ICO", "The picture has no pixels");
  if (APicture.Width() > 256 || APicture.Height() > 256)
    Fail("ICO", "An icon is at most 256 x 256 pixels, the picture is " + std::to_string(APicture.Width()) + " x " +
                    std::to_string(APicture.Height()));
  // BitmapToIcon raises for anything but 24-bit, so other formats are converted in a copy and the
  // caller's picture stays unchanged.
  TBitmap True = APicture;
  if (True.PixelFormat() != TPixelFormat::pf24bit)
    True.SetPixelFormat(TPixelFormat::pf24bit);
  TIconImage Icon;
  BitmapToIcon(True, Icon);
  return WriteIco(Icon);
}

namespace {

// Guards the map that Codecs() returns; hold it for as long as a reference or iterator into the
// map is in use.
std::mutex CodecLock;
// The map is built on first use, so a codec can be registered even while static objects elsewhere
// are still being initialised.
std::map<std::string, TPictureCodec>& Codecs() {
  static std::map<std::string, TPictureCodec> Registered;
  return Registered;
}

// Expects the lower-case form that PictureExtension gives. An unknown extension yields an empty
// codec, which CodecOfFile turns into an error.
TPictureCodec CodecOf(const std::string& AExtension) {
  if (AExtension == ".bmp" || AExtension == ".dib")
    return {ReadBmp, WriteBmp};
  if (AExtension == ".png")
    return {ReadPng, WritePng};
  // The lambda lets the default AQuality apply, since a bare function pointer would need both
  // arguments.
  if (AExtension == ".jpg" || AExtension == ".jpeg" || AExtension == ".jpe" || AExtension == ".jfif")
    return {ReadJpeg, [](const TBitmap& P) { return WriteJpeg(P); }};
  if (AExtension == ".gif")
    return {ReadGif, WriteGif};
  // WriteIco is overloaded, and the lambda picks the version that takes a TBitmap.
  if (AExtension == ".ico")
    return {ReadIco, [](const TBitmap& P) { return WriteIco(P); }};
  std::lock_guard Hold(CodecLock);
  const auto Found = Codecs().find(AExtension);
  // Returns a copy made under the lock, so a codec in use is not affected when its entry is
  // replaced.
  return Found == Codecs().end() ? TPictureCodec{} : Found->second;
}

[[noreturn]] void FailFile(const std::string& AFileName, const std::string& AProblem) {
  throw Exception("Picture file \"" + AFileName + "\" - " + AProblem);
}

TPictureCodec CodecOfFile(const std::string& AFileName) {
  const std::string Extension = PictureExtension(AFileName);
  if (Extension == ".emf" || Extension == ".wmf")
    FailFile(AFileName, "Enhanced and Windows metafiles are not supported");
  TPictureCodec Codec = CodecOf(Extension);
  // Both directions are required even if the caller needs one, so a codec registered with only
  // Read is refused for loading too.
  if (!Codec.Read || !Codec.Write)
    FailFile(AFileName, Extension.empty() ? std::string("The file name has no picture type")
                                          : "Unknown picture file type \"" + Extension + "\"");
  return Codec;
}

} // namespace

void RegisterPictureCodec(const std::string& AExtension, TPictureCodec ACodec) {
  std::lock_guard Hold(CodecLock);
  // The key goes through PictureExtension so that it matches later lookups: ".TIF" is stored as
  // ".tif". AExtension must bring its dot, as the key is empty without one.
  Codecs()[PictureExtension("x" + AExtension)] = std::move(ACodec);
}

std::string PictureExtension(const std::string& AFileName) {
  const size_t Dot = AFileName.find_last_of('.');
  // A separator after the last dot means the dot belongs to a folder: "a.b/c" has no extension.
  if (Dot == std::string::npos || AFileName.find_first_of("/\\", Dot) != std::string::npos)
    return "";
  std::string Extension = AFileName.substr(Dot);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : Extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Extension;
}

void LoadPictureFile(const std::string& AFileName, TBitmap& APicture) {
  // An unknown type is refused before the file is opened.
  const TPictureCodec Codec = CodecOfFile(AFileName);
  std::ifstream File(AFileName, std::ios::binary | std::ios::ate);
  if (!File)
    FailFile(AFileName, "Cannot open the file");
  const std::streamoff Size = File.tellg();
  constexpr std::streamoff MostBytes = std::streamoff(1) << 30;
  // The limit is 2^30 bytes, and it is checked before the buffer is allocated.
  if (Size < 0 || Size > MostBytes)
    FailFile(AFileName, "The file is too large to read as a picture");
  TPictureBytes Bytes(static_cast<size_t>(Size));
  File.seekg(0);
  if (!File.read(reinterpret_cast<char*>(Bytes.data()), Size))
    FailFile(AFileName, "Cannot read the file");
  try {
    // The assignment happens only after the codec has returned, so a failing read leaves APicture
    // as it was.
    APicture = Codec.Read(Bytes);
  } catch (const Exception& E) {
    FailFile(AFileName, E.what());
  }
}

TPictureBytes EncodePictureFile(const std::string& AFileName, const TBitmap& APicture) {
  const TPictureCodec Codec = CodecOfFile(AFileName);
  try {
    return Codec.Write(APicture);
  } catch (const Exception& E) {
    FailFile(AFileName, E.what());
  }
}

void SavePictureFile(const std::string& AFileName, const TBitmap& APicture) {
  // Encoding comes before opening, since opening truncates: a picture that cannot be encoded
  // leaves an existing file intact.
  const TPictureBytes Bytes = EncodePictureFile(AFileName, APicture);
  std::ofstream File(AFileName, std::ios::binary | std::ios::trunc);
  if (!File)
    FailFile(AFileName, "Cannot create the file");
  File.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  // Written bytes may still sit in the stream's buffer, and the destructor would not report a
  // failure, so the flush is forced and checked here.
  if (!File.flush())
    FailFile(AFileName, "Cannot write the file");
}

} // namespace hulvane::images
