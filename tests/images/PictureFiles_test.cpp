#include "images/PictureFiles.h"

#include "images/ImageMaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "foundation/Exception.h"
#include "ImageTestSupport.h"

using namespace hulvane;
using namespace hulvane::images;
using hulvane::images::testing::MessageOf;

namespace {

class TFolder {
public:
  TFolder() : FPath(std::filesystem::temp_directory_path() / ("hulvane_pictures_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FPath);
  }
  ~TFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  std::string operator/(const std::string& AName) const { return (FPath / AName).string(); }

private:
  std::filesystem::path FPath;
};

// A colour picture with every pixel different: red across, green down, blue from both.
TBitmap Colourful(int W, int H) {
  TBitmap Picture(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Picture.SetPixelColor(x, y, RGBColor(x * 255 / std::max(W - 1, 1), y * 255 / std::max(H - 1, 1), (x * 7 + y * 13) & 255));
  return Picture;
}

TBitmap Greys(int W, int H) {
  TBitmap Picture(W, H, TPixelFormat::pf8bit);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Picture.ScanLine(y)[x] = uint8_t((x * 31 + y * 17) & 255);
  return Picture;
}

int MostDifference(const TBitmap& A, const TBitmap& B) {
  int Most = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x) {
      const TColor P = A.PixelColor(x, y), Q = B.PixelColor(x, y);
      Most = std::max({Most, std::abs(RedOf(P) - RedOf(Q)), std::abs(GreenOf(P) - GreenOf(Q)),
                       std::abs(BlueOf(P) - BlueOf(Q))});
    }
  return Most;
}

void ExpectSamePixels(const TBitmap& A, const TBitmap& B) {
  ASSERT_EQ(A.Width(), B.Width());
  ASSERT_EQ(A.Height(), B.Height());
  EXPECT_EQ(MostDifference(A, B), 0);
}

// The output of a command (trailing white space removed), or "" when it failed.
std::string RunTool(const std::string& ACommand) {
  std::string Output;
  FILE* Pipe = ::popen((ACommand + " 2>&1").c_str(), "r");
  if (!Pipe)
    return "";
  char Buffer[512];
  while (std::fgets(Buffer, sizeof Buffer, Pipe))
    Output += Buffer;
  const int Status = ::pclose(Pipe);
  while (!Output.empty() && std::isspace(static_cast<unsigned char>(Output.back())))
    Output.pop_back();
  return Status == 0 ? Output : "failed: " + Output;
}

bool HaveTool(const std::string& AName) { return std::system(("command -v " + AName + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> Bytes(std::initializer_list<int> AValues) {
  std::vector<uint8_t> B;
  for (int V : AValues)
    B.push_back(uint8_t(V));
  return B;
}

void Put16(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(uint8_t(V));
  B.push_back(uint8_t(V >> 8));
}
void Put32(std::vector<uint8_t>& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}

// A bitmap file written by hand: a 40-byte header (or AHeaderSize bytes), the palette entries
// and masks given, then the rows as given.
std::vector<uint8_t> HandBmp(int32_t W, int32_t H, int Bits, uint32_t Compression, const std::vector<uint32_t>& APalette,
                             const std::vector<uint32_t>& AMasks, const std::vector<uint8_t>& ARows,
                             uint32_t AHeaderSize = 40) {
  std::vector<uint8_t> B = {'B', 'M'};
  const uint32_t Offset = 14 + AHeaderSize + 4 * uint32_t(AMasks.size() + APalette.size());
  Put32(B, Offset + uint32_t(ARows.size()));
  Put32(B, 0);
  Put32(B, Offset);
  Put32(B, AHeaderSize);
  Put32(B, uint32_t(W));
  Put32(B, uint32_t(H));
  Put16(B, 1);
  Put16(B, uint32_t(Bits));
  Put32(B, Compression);
  Put32(B, uint32_t(ARows.size()));
  Put32(B, 0);
  Put32(B, 0);
  Put32(B, uint32_t(APalette.size()));
  Put32(B, 0);
  B.resize(14 + AHeaderSize, 0);
  for (uint32_t M : AMasks)
    Put32(B, M);
  for (uint32_t P : APalette)
    Put32(B, P);
  B.insert(B.end(), ARows.begin(), ARows.end());
  return B;
}

} // namespace

TEST(PictureFiles, EachFormatRoundTripsAPicture) {
  struct {
    const char* Extension;
    int Tolerance;
  } Formats[] = {{".bmp", 0}, {".png", 0}, {".jpg", 24}, {".gif", 0}, {".ico", 0}};
  TFolder Folder;
  for (const auto& Format : Formats)
    for (int Grey = 0; Grey < 2; ++Grey) {
      SCOPED_TRACE(std::string(Format.Extension) + (Grey ? " grey" : " colour"));
      // Few colours for GIF's exact palette; a smooth picture for JPEG.
      TBitmap Picture = Grey ? Greys(13, 7) : Colourful(13, 7);
      if (std::string(Format.Extension) == ".gif" && !Grey) {
        for (int y = 0; y < 7; ++y)
          for (int x = 0; x < 13; ++x)
            Picture.SetPixelColor(x, y, RGBColor(x * 19, y * 37, 200));
      }
      const std::string File = Folder / (std::string("picture") + Format.Extension);
      SavePictureFile(File, Picture);
      TBitmap Read;
      LoadPictureFile(File, Read);
      ASSERT_EQ(Read.Width(), 13);
      ASSERT_EQ(Read.Height(), 7);
      EXPECT_LE(MostDifference(Read, Picture), Format.Tolerance);
      if (Grey && std::string(Format.Extension) != ".ico") {
        EXPECT_TRUE(Read.IsGrayscale());
      }
    }
}

TEST(PictureFiles, BitmapFilesKeepGreyPicturesGrey) {
  const TBitmap Grey = Greys(5, 3);
  std::vector<uint8_t> File = WriteBmp(Grey);
  EXPECT_EQ(File[28], 8); // bits per pixel
  TBitmap Read = ReadBmp(File);
  EXPECT_EQ(Read.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_TRUE(Read.IsGrayscale());
  ExpectSamePixels(Read, Grey);
  // A 24-bit bitmap whose pixels happen to be grey is written the same way.
  TBitmap GreyColours = Grey;
  GreyColours.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(WriteBmp(GreyColours)[28], 8);
  EXPECT_EQ(WriteBmp(Colourful(5, 3))[28], 24);
}

TEST(PictureFiles, BitmapReaderTakesEveryUncompressedDepth) {
  // Two pixels wide, two high; bottom row first unless the height is negative.
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    TColor TopLeft, TopRight, BottomLeft, BottomRight;
  };
  const uint32_t Black = 0, White = 0xFFFFFF, Red = 0xFF0000, Blue = 0x0000FF; // palette B, G, R, 0 as a number
  std::vector<TCase> Cases = {
      {"1 bit", HandBmp(2, 2, 1, 0, {Black, White}, {}, Bytes({0x80, 0, 0, 0, 0x40, 0, 0, 0})), clBlack, clWhite, clWhite, clBlack},
      {"4 bit", HandBmp(2, 2, 4, 0, {Black, Red, Blue}, {}, Bytes({0x12, 0, 0, 0, 0x21, 0, 0, 0})), clBlue, clRed, clRed, clBlue},
      {"8 bit top-down", HandBmp(2, -2, 8, 0, {Black, Red, Blue}, {}, Bytes({1, 2, 0, 0, 0, 1, 0, 0})), clRed, clBlue, clBlack, clRed},
      {"16 bit 555", HandBmp(2, 2, 16, 0, {}, {}, Bytes({0x1F, 0, 0, 0x7C, 0xE0, 0x03, 0xFF, 0x7F})), RGBColor(0, 255, 0), clWhite, clBlue, clRed},
      {"16 bit 565 fields", HandBmp(2, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, Bytes({0x00, 0xF8, 0, 0, 0xE0, 0x07, 0x1F, 0})), clLime, clBlue, clRed, clBlack},
      {"24 bit", HandBmp(2, 2, 24, 0, {}, {}, Bytes({0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0})), clBlack, clWhite, clRed, clBlue},
      {"32 bit", HandBmp(2, 2, 32, 0, {}, {}, Bytes({0, 0, 255, 0, 1, 2, 3, 0, 255, 0, 0, 0, 0, 255, 0, 0})), clBlue, clLime, clRed, RGBColor(3, 2, 1)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TBitmap Read;
    ASSERT_EQ(MessageOf([&] { Read = ReadBmp(Case.File); }), "");
    ASSERT_EQ(Read.Width(), 2);
    ASSERT_EQ(Read.Height(), 2);
    EXPECT_EQ(Read.PixelColor(0, 0), Case.TopLeft);
    EXPECT_EQ(Read.PixelColor(1, 0), Case.TopRight);
    EXPECT_EQ(Read.PixelColor(0, 1), Case.BottomLeft);
    EXPECT_EQ(Read.PixelColor(1, 1), Case.BottomRight);
  }
  // An 8-bit palette picture keeps its palette.
  const TBitmap Palette = ReadBmp(Cases[2].File);
  EXPECT_EQ(Palette.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(Palette.ScanLine(0)[1], 2);
}

TEST(PictureFiles, DamagedAndHostileFilesAreRefused) {
  const std::vector<uint8_t> Good = HandBmp(2, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 0));
  std::vector<uint8_t> Truncated = Good;
  Truncated.resize(Truncated.size() - 3);
  struct {
    const char* Name;
    std::vector<uint8_t> File;
    const char* Problem;
  } Cases[] = {
      {"huge", HandBmp(100000, 100000, 24, 0, {}, {}, {}), "too large to read"},
      {"negative width", HandBmp(-5, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)), "no pixels"},
      {"run-length of 24 bits", HandBmp(2, 2, 24, 1, {}, {}, std::vector<uint8_t>(8, 0)),
       "Run-length encoding needs 8 bits per pixel"},
      {"JPEG in a bitmap", HandBmp(2, 2, 24, 4, {}, {}, std::vector<uint8_t>(8, 0)), "Compressed bitmaps are not supported"},
      {"bits", HandBmp(2, 2, 7, 0, {}, {}, std::vector<uint8_t>(16, 0)), "Unsupported 7 bits per pixel"},
      {"truncated", Truncated, "ends before its pixels"},
      {"header", std::vector<uint8_t>(Good.begin(), Good.begin() + 20), "ends inside its header"},
      {"not a bitmap", Bytes({'P', 'K', 3, 4}), "Not a bitmap file"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Message = MessageOf([&] { ReadBmp(Case.File); });
    EXPECT_NE(Message.find("BMP - "), std::string::npos) << Message;
    EXPECT_NE(Message.find(Case.Problem), std::string::npos) << Message;
  }
  // The other readers refuse rubbish with their own names.
  const std::vector<uint8_t> Rubbish = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_NE(MessageOf([&] { ReadPng(Rubbish); }).find("PNG - "), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadJpeg(Rubbish); }).find("JPEG - "), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadGif(Rubbish); }).find("GIF - "), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadIco(Rubbish); }).find("ICO - "), std::string::npos);
}

// A JPEG cut short is no whole picture (the library would fill its rest with grey); empty files
// are refused by name without touching a null address.
TEST(PictureFiles, CutShortJpegAndEmptyFilesAreRefused) {
  TBitmap Source(64, 64, TPixelFormat::pf24bit);
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64; ++X) Source.SetPixelColor(X, Y, RGBColor((X * 37 + Y * 11) % 256, (X * Y) % 256, Y * 4));
  const std::vector<uint8_t> Jpeg = WriteJpeg(Source);
  ASSERT_EQ(MessageOf([&] { ReadJpeg(Jpeg); }), "");
  // Cut within the pixel data, well past the tables of the header.
  const std::vector<uint8_t> Cut(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Jpeg.size() * 3 / 4));
  const std::string Message = MessageOf([&] { ReadJpeg(Cut); });
  EXPECT_NE(Message.find("JPEG - The file ends before the picture does"), std::string::npos) << Message;
  const std::vector<uint8_t> Empty;
  EXPECT_NE(MessageOf([&] { ReadGif(Empty); }).find("GIF - The file is empty"), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadJpeg(Empty); }).find("JPEG - "), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadPng(Empty); }).find("PNG - "), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadBmp(Empty); }).find("BMP - "), std::string::npos);
}

// Run-length encoded bitmaps (ImageMagick's default for 8-bit palette files) and CMYK JPEGs, both
// written by ImageMagick: a 6 x 3 picture, red with its right half blue and a green top-left
// pixel, and an 8 x 8 one, red with its right half blue.
TEST(PictureFiles, RunLengthBitmapsAndCmykJpegsFromAnotherWriterAreRead) {
  const auto FileBytes = [](const char* AName) {
    std::ifstream F(std::string(HULVANE_TEST_DATA) + "/images/" + AName, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), {});
  };
  const TBitmap Rle = ReadBmp(FileBytes("rle8.bmp"));
  ASSERT_EQ(Rle.Width(), 6);
  ASSERT_EQ(Rle.Height(), 3);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 6; ++X)
      EXPECT_EQ(Rle.PixelColor(X, Y), X == 0 && Y == 0 ? clLime : X >= 3 ? clBlue : clRed) << X << "," << Y;

  const TBitmap Cmyk = ReadJpeg(FileBytes("cmyk.jpg"));
  ASSERT_EQ(Cmyk.Width(), 8);
  ASSERT_EQ(Cmyk.Height(), 8);
  for (const auto& [X, Wanted] : {std::pair{1, clRed}, std::pair{6, clBlue}}) {
    const TColor C = Cmyk.PixelColor(X, 4);
    EXPECT_NEAR(RedOf(C), RedOf(Wanted), 12) << X;
    EXPECT_NEAR(GreenOf(C), GreenOf(Wanted), 12) << X;
    EXPECT_NEAR(BlueOf(C), BlueOf(Wanted), 12) << X;
  }

  // RLE4 by hand: a run of two, an absolute run of three (padded), end of line, end of picture.
  const TBitmap Four = ReadBmp(HandBmp(5, 2, 4, 2, {0x000000, 0xFF0000, 0x0000FF}, {},
                                       Bytes({2, 0x12, 0, 3, 0x21, 0x20, 0, 0, 0, 1})));
  EXPECT_EQ(Four.PixelColor(0, 1), clRed);
  EXPECT_EQ(Four.PixelColor(1, 1), clBlue);
  EXPECT_EQ(Four.PixelColor(2, 1), clBlue);
  EXPECT_EQ(Four.PixelColor(3, 1), clRed);
  EXPECT_EQ(Four.PixelColor(4, 1), clBlue);
  EXPECT_EQ(Four.PixelColor(0, 0), clBlack);
  // A run that the file cuts off is refused by name, and so are runs that stop before the last row
  // without the end-of-picture mark; with the mark, or at the last row's end, the rest is index 0.
  EXPECT_NE(MessageOf([&] { ReadBmp(HandBmp(4, 1, 8, 1, {0, 0xFF}, {}, Bytes({0, 4, 1, 1}))); }).find("ends inside its pixels"),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadBmp(HandBmp(4, 2, 8, 1, {0, 0xFF0000}, {}, Bytes({4, 1}))); }).find("ends inside its pixels"),
            std::string::npos);
  for (const std::vector<uint8_t>& Runs : {Bytes({4, 1, 0, 1}), Bytes({4, 1, 0, 0, 2, 1, 0, 0})}) {
    const TBitmap Short = ReadBmp(HandBmp(4, 2, 8, 1, {0, 0xFF0000}, {}, Runs));
    EXPECT_EQ(Short.PixelColor(3, 1), clRed);
    EXPECT_EQ(Short.PixelColor(3, 0), clBlack);
  }
}

// A chunk that claims more bytes than the file holds is a file cut short, refused before the
// library allocates and clears what the chunk claims (a text chunk of 302 bytes claiming 587 MB
// took seconds; a fuzz finding).
TEST(PictureFiles, APngChunkRunningPastTheFilesEndIsRefusedUnread) {
  std::vector<uint8_t> Png = WritePng(Greys(2, 2));
  // After the signature and the header chunk: a text chunk whose length says 587 MB.
  const std::vector<uint8_t> Text = Bytes({0x23, 0x00, 0x00, 0x25, 't', 'E', 'X', 't', 'a', 'b', 'c'});
  Png.insert(Png.begin() + 33, Text.begin(), Text.end());
  EXPECT_EQ(MessageOf([&] { ReadPng(Png); }), "PNG - The file ends inside its tEXt chunk, it was cut short");
  const std::vector<uint8_t> Whole = WritePng(Greys(2, 2));
  ASSERT_EQ(MessageOf([&] { ReadPng(Whole); }), "");
  // Cut eight bytes into the end of its pixel data.
  const std::vector<uint8_t> Cut(Whole.begin(), Whole.end() - 20);
  EXPECT_EQ(MessageOf([&] { ReadPng(Cut); }), "PNG - The file ends inside its IDAT chunk, it was cut short");
}

TEST(PictureFiles, HugeDimensionsAreRefusedByEveryReader) {
  // PNG: a header chunk claiming 100000 × 100000 with a correct checksum.
  std::vector<uint8_t> Png = WritePng(Greys(1, 1));
  auto SetBig = [](std::vector<uint8_t>& B, size_t At) {
    const uint8_t Big[4] = {0x00, 0x01, 0x86, 0xA0}; // 100000
    std::copy(Big, Big + 4, B.begin() + At);
    std::copy(Big, Big + 4, B.begin() + At + 4);
  };
  SetBig(Png, 16);
  // The checksum covers the chunk type and data: recomputed by hand (CRC-32).
  uint32_t Crc = 0xFFFFFFFF;
  for (size_t k = 12; k < 12 + 4 + 13; ++k) {
    Crc ^= Png[k];
    for (int b = 0; b < 8; ++b)
      Crc = (Crc >> 1) ^ (0xEDB88320 & (0 - (Crc & 1)));
  }
  Crc ^= 0xFFFFFFFF;
  for (int k = 0; k < 4; ++k)
    Png[29 + k] = uint8_t(Crc >> (24 - 8 * k));
  const std::string PngMessage = MessageOf([&] { ReadPng(Png); });
  EXPECT_NE(PngMessage.find("PNG - "), std::string::npos) << PngMessage;

  // GIF: the image descriptor after the screen descriptor and the 256-entry table claims 65535².
  std::vector<uint8_t> Gif = WriteGif(Greys(2, 2));
  const size_t Desc = 13 + 3 * 256;
  ASSERT_EQ(Gif[Desc], 0x2C);
  Gif[Desc + 5] = Gif[Desc + 6] = Gif[Desc + 7] = Gif[Desc + 8] = 0xFF;
  EXPECT_NE(MessageOf([&] { ReadGif(Gif); }).find("too large to read"), std::string::npos);

  // JPEG: the frame header's height and width set to 65000.
  std::vector<uint8_t> Jpeg = WriteJpeg(Greys(8, 8));
  size_t Sof = 2;
  while (Sof + 9 < Jpeg.size() && !(Jpeg[Sof] == 0xFF && Jpeg[Sof + 1] == 0xC0))
    Sof += 2 + (size_t(Jpeg[Sof + 2]) << 8 | Jpeg[Sof + 3]);
  ASSERT_LT(Sof + 9, Jpeg.size());
  Jpeg[Sof + 5] = Jpeg[Sof + 7] = 0xFD;
  Jpeg[Sof + 6] = Jpeg[Sof + 8] = 0xE8;
  EXPECT_NE(MessageOf([&] { ReadJpeg(Jpeg); }).find("too large to read"), std::string::npos);
}

TEST(PictureFiles, IconsKeepTheBottomLeftColourTransparent) {
  // A white frame around a coloured inside, the bottom-left pixel white.
  TBitmap Picture(6, 5);
  Picture.Fill(clWhite);
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 5; ++x)
      Picture.SetPixelColor(x, y, y == 2 ? clRed : clNavy);
  const std::vector<uint8_t> Icon = WriteIco(Picture);
  // The stored colours: transparent pixels black except the bottom-left, which keeps its colour.
  const size_t Pixels = 6 + 16 + 40;
  const size_t RowBytes = 20; // 6 × 3 padded to 4
  auto StoredColour = [&](int x, int RowFromBottom) {
    const uint8_t* P = Icon.data() + Pixels + RowFromBottom * RowBytes + 3 * x;
    return RGBColor(P[2], P[1], P[0]);
  };
  EXPECT_EQ(StoredColour(0, 0), clWhite);
  EXPECT_EQ(StoredColour(1, 0), clBlack);
  EXPECT_EQ(StoredColour(5, 4), clBlack);
  EXPECT_EQ(StoredColour(1, 2), clRed);
  // The mask rows (4 bytes each) follow: white border transparent, inside opaque.
  const uint8_t* Mask = Icon.data() + Pixels + 5 * RowBytes;
  EXPECT_EQ(Mask[0], 0xFC); // bottom row: all six transparent
  EXPECT_EQ(Mask[4 * 2], 0x84); // middle row: first and last
  const TBitmap Read = ReadIco(Icon);
  ExpectSamePixels(Read, Picture);
  EXPECT_NE(MessageOf([&] { WriteIco(TBitmap(300, 10)); }).find("at most 256 x 256"), std::string::npos);
  // Read back likewise: an image claiming 65512 pixels a row (a run-length one needs a few bytes
  // for that) is refused before millions of pixels are made.
  std::vector<uint8_t> Wide = Icon;
  const uint32_t Width = 65512;
  std::memcpy(Wide.data() + 6 + 16 + 4, &Width, 4);
  const std::string Message = MessageOf([&] { ReadIco(Wide); });
  EXPECT_NE(Message.find("at most 256 x 256 pixels, the picture is 65512 x 5"), std::string::npos) << Message;
}

TEST(PictureFiles, FilesByTheirExtension) {
  TFolder Folder;
  const TBitmap Picture = Colourful(4, 4);
  for (const char* Name : {"a.emf", "a.WMF"}) {
    const std::string Message = MessageOf([&] { SavePictureFile(Folder / Name, Picture); });
    EXPECT_NE(Message.find("Enhanced and Windows metafiles are not supported"), std::string::npos) << Message;
  }
  EXPECT_NE(MessageOf([&] { SavePictureFile(Folder / "a.xyz", Picture); }).find("Unknown picture file type \".xyz\""),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { SavePictureFile(Folder / "noextension", Picture); }).find("has no picture type"),
            std::string::npos);
  TBitmap Read;
  const std::string Missing = MessageOf([&] { LoadPictureFile(Folder / "missing.png", Read); });
  EXPECT_NE(Missing.find("Cannot open the file"), std::string::npos) << Missing;
  // Upper-case extensions and the JPEG spellings.
  SavePictureFile(Folder / "b.JPEG", Picture);
  LoadPictureFile(Folder / "b.JPEG", Read);
  EXPECT_EQ(Read.Width(), 4);
  // A file whose contents are not its type names the file and the problem.
  std::ofstream(Folder / "c.png") << "not a picture";
  const std::string Damaged = MessageOf([&] { LoadPictureFile(Folder / "c.png", Read); });
  EXPECT_NE(Damaged.find("c.png\" - PNG - "), std::string::npos) << Damaged;
  // A registered codec serves its extension.
  RegisterPictureCodec(".Test", {[](std::span<const uint8_t>) { return TBitmap(3, 2); },
                                 [](const TBitmap&) { return TPictureBytes{1}; }});
  SavePictureFile(Folder / "d.test", Picture);
  LoadPictureFile(Folder / "d.test", Read);
  EXPECT_EQ(Read.Width(), 3);
}

TEST(PictureFiles, IndependentReadersAcceptWhatWeWrite) {
  TFolder Folder;
  const TBitmap Picture = Colourful(9, 6);
  const TBitmap Grey = Greys(9, 6);
  if (HaveTool("pngcheck")) {
    SavePictureFile(Folder / "p.png", Picture);
    SavePictureFile(Folder / "g.png", Grey);
    EXPECT_NE(RunTool("pngcheck " + (Folder / "p.png")).find("OK"), std::string::npos);
    EXPECT_NE(RunTool("pngcheck " + (Folder / "g.png")).find("grayscale"), std::string::npos);
  } else
    ADD_FAILURE() << "pngcheck is missing (scripts/deps.sh installs it)";
  if (HaveTool("identify")) {
    struct {
      const char* Name;
      const TBitmap* Source;
      const char* Expected;
    } Files[] = {{"c.bmp", &Picture, "BMP3 9 6"}, {"g.bmp", &Grey, "BMP3 9 6"}, {"c.gif", &Picture, "GIF 9 6"},
                 {"c.ico", &Picture, "ICO 9 6"}};
    for (const auto& F : Files) {
      SCOPED_TRACE(F.Name);
      SavePictureFile(Folder / F.Name, *F.Source);
      EXPECT_EQ(RunTool("identify -format '%m %w %h' " + (Folder / F.Name)), F.Expected);
    }
    // The independent reader sees the same pixels in both bitmap depths (x = 4, y = 2 from the top).
    for (const auto* Source : {&Picture, &Grey}) {
      const std::string File = Folder / (Source == &Grey ? "g.bmp" : "c.bmp");
      const TColor C = Source->PixelColor(4, 2);
      const std::string Expected =
          std::to_string(RedOf(C)) + "," + std::to_string(GreenOf(C)) + "," + std::to_string(BlueOf(C));
      EXPECT_EQ(RunTool("identify -format '%[fx:round(255*p{4,2}.r)],%[fx:round(255*p{4,2}.g)],%[fx:round(255*p{4,2}.b)]' " + File),
                Expected);
    }
  } else
    ADD_FAILURE() << "ImageMagick's identify is missing (scripts/deps.sh installs it)";
  if (HaveTool("djpeg")) {
    SavePictureFile(Folder / "c.jpg", Picture);
    // djpeg's own decoding, as a binary PPM, against ours.
    const std::string Ppm = Folder / "c.ppm";
    ASSERT_EQ(RunTool("djpeg -outfile " + Ppm + " " + (Folder / "c.jpg")), "");
    std::ifstream In(Ppm, std::ios::binary);
    std::string Magic;
    int W = 0, H = 0, Max = 0;
    In >> Magic >> W >> H >> Max;
    In.get();
    ASSERT_EQ(Magic, "P6");
    ASSERT_EQ(W, 9);
    ASSERT_EQ(H, 6);
    TBitmap Ours;
    LoadPictureFile(Folder / "c.jpg", Ours);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        unsigned char P[3];
        In.read(reinterpret_cast<char*>(P), 3);
        EXPECT_EQ(Ours.PixelColor(x, y), RGBColor(P[0], P[1], P[2])) << x << "," << y;
      }
  } else
    ADD_FAILURE() << "djpeg is missing (scripts/deps.sh installs it)";
}

TEST(PictureFiles, GifWithManyColoursGoesThroughTheFixedPalette) {
  const TBitmap Picture = Colourful(40, 40); // far more than 256 colours
  const TBitmap Read = ReadGif(WriteGif(Picture));
  // Each channel lands on the nearest of 0, 51, …, 255.
  EXPECT_LE(MostDifference(Read, Picture), 25);
  const TColor C = Read.PixelColor(13, 29);
  EXPECT_EQ(RedOf(C) % 51, 0);
  EXPECT_EQ(GreenOf(C) % 51, 0);
}

TEST(Bitmap, TransfersCopyTheNearestPixels) {
  const TBitmap Source = Colourful(4, 3);
  // BitBlt: clipped at the destination's edges.
  TBitmap Dest(5, 5);
  Dest.Fill(clWhite);
  BitBlt(Dest, 3, -1, 4, 3, Source, 0, 0);
  EXPECT_EQ(Dest.PixelColor(3, 0), Source.PixelColor(0, 1));
  EXPECT_EQ(Dest.PixelColor(4, 1), Source.PixelColor(1, 2));
  EXPECT_EQ(Dest.PixelColor(2, 0), clWhite);
  EXPECT_EQ(Dest.PixelColor(3, 2), clWhite);

  // StretchBlt doubling: each source pixel becomes a 2 × 2 block.
  TBitmap Double(8, 6);
  StretchBlt(Double, TRect{0, 0, 8, 6}, Source, TRect{0, 0, 4, 3});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Double.PixelColor(x, y), Source.PixelColor(x / 2, y / 2)) << x << "," << y;
  // Into an 8-bit grey bitmap the colours become the nearest greys.
  TBitmap Grey(4, 3, TPixelFormat::pf8bit);
  StretchBlt(Grey, TRect{0, 0, 4, 3}, Source, TRect{0, 0, 4, 3});
  EXPECT_TRUE(Grey.IsGrayscale());

  // PlgBlt onto the same rectangle copies; onto a quarter-turned one turns the picture clockwise.
  TBitmap Same(4, 3);
  const TPoint Identity[3] = {{0, 0}, {4, 0}, {0, 3}};
  PlgBlt(Same, Identity, Source, TRect{0, 0, 4, 3});
  ExpectSamePixels(Same, Source);
  TBitmap Turned(3, 4);
  const TPoint Clockwise[3] = {{3, 0}, {3, 4}, {0, 0}};
  PlgBlt(Turned, Clockwise, Source, TRect{0, 0, 4, 3});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Turned.PixelColor(3 - 1 - y, x), Source.PixelColor(x, y)) << x << "," << y;
  // A flat parallelogram copies nothing.
  TBitmap Untouched(3, 3);
  const TPoint Flat[3] = {{0, 0}, {2, 2}, {1, 1}};
  PlgBlt(Untouched, Flat, Source, TRect{0, 0, 4, 3});
  EXPECT_EQ(Untouched.PixelColor(1, 1), clBlack);
}

TEST(Bitmap, SizesAndFormats) {
  TBitmap Picture;
  EXPECT_TRUE(Picture.Empty());
  EXPECT_NE(MessageOf([&] { Picture.SetSize(-1, 3); }).find("Negative picture size"), std::string::npos);
  EXPECT_NE(MessageOf([&] { Picture.SetSize(100000, 100000); }).find("too large"), std::string::npos);
  EXPECT_NE(MessageOf([&] { Picture.SetSize(2147483647, 2147483647); }).find("too large"), std::string::npos);
  TRGBAArray Huge;
  EXPECT_NE(MessageOf([&] { Huge.Resize(2147483647, 2147483647); }).find("needs more than"), std::string::npos);
  TImageColorMap HugeMap;
  EXPECT_NE(MessageOf([&] { HugeMap.Resize(2147483647, 2147483647); }).find("needs more than"), std::string::npos);
  EXPECT_TRUE(HugeMap.Empty());
  Picture.SetSize(5, 2);
  EXPECT_EQ(Picture.RowBytes(), 16);
  Picture.SetPixelColor(1, 1, clRed);
  Picture.SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(Picture.RowBytes(), 8);
  EXPECT_EQ(Picture.PixelColor(1, 1), RGBColor(76, 76, 76));
  Picture.Palette()[3] = clBlue;
  Picture.ScanLine(0)[0] = 3;
  Picture.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(Picture.PixelColor(0, 0), clBlue);
}
