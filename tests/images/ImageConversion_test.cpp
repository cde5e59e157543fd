#include "images/ImageConversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "foundation/Progress.h"
#include "ImageTestSupport.h"

namespace image_conversion_test {

using namespace hulvane;
using namespace hulvane::images;
using hulvane::images::testing::MessageOf;
namespace fs = std::filesystem;

// A scratch folder with a source and an output folder in it.
struct TScratch {
  fs::path Root = fs::temp_directory_path() / ("hulvane_conversion_" + std::to_string(::getpid()));
  fs::path Source = Root / "in";
  fs::path Output = Root / "out";
  TScratch() {
    fs::remove_all(Root);
    fs::create_directories(Source);
    fs::create_directories(Output);
  }
  ~TScratch() {
    std::error_code Ignored;
    fs::remove_all(Root, Ignored);
  }
};

std::vector<uint8_t> FileBytes(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& P, const std::vector<uint8_t>& B) {
  std::ofstream Out(P, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
}

// Bits per pixel of a bitmap file, read from its header.
int BmpBits(const fs::path& P) {
  const std::vector<uint8_t> B = FileBytes(P);
  if (B.size() < 30 || B[0] != 'B' || B[1] != 'M') return -1;
  return B[28] | B[29] << 8;
}

TBitmap Colourful(int W, int H) {
  TBitmap Picture(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Picture.SetPixelColor(X, Y, RGBColor(X * 20 % 256, Y * 30 % 256, (X * 7 + Y * 13) & 255));
  return Picture;
}

TBitmap Read(const fs::path& P) {
  TBitmap B;
  LoadPictureFile(P.string(), B);
  return B;
}

void ExpectSamePixels(const TBitmap& A, const TBitmap& B) {
  ASSERT_EQ(A.Width(), B.Width());
  ASSERT_EQ(A.Height(), B.Height());
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) ASSERT_EQ(A.PixelColor(X, Y), B.PixelColor(X, Y)) << X << "," << Y;
}

TEST(ImageConversion, AJpegAndAPngBecomeTwentyFourBitBitmapsWithTheirPixels) {
  TScratch S;
  SavePictureFile((S.Source / "a.jpg").string(), Colourful(12, 9));
  // A grey picture is written 8-bit as a PNG; the bitmap still gets 24 bits.
  TBitmap Grey(10, 6, TPixelFormat::pf8bit);
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 10; ++X) Grey.SetPixelColor(X, Y, RGBColor(X * 25, X * 25, X * 25));
  SavePictureFile((S.Source / "b.png").string(), Grey);
  const TImageConversionReport R =
      ConvertImageFiles(S.Source.string(), {"a.jpg", "b.png"}, S.Output.string(), 0, nullptr);
  EXPECT_TRUE(R.Failed.empty());
  EXPECT_FALSE(R.Cancelled);
  ASSERT_EQ(R.Written.size(), 2u);
  EXPECT_EQ(R.Written[0], (S.Output / "a.bmp").string());
  EXPECT_EQ(BmpBits(S.Output / "a.bmp"), 24);
  EXPECT_EQ(BmpBits(S.Output / "b.bmp"), 24);
  // The bitmaps hold what the sources decode to.
  ExpectSamePixels(Read(S.Output / "a.bmp"), Read(S.Source / "a.jpg"));
  ExpectSamePixels(Read(S.Output / "b.bmp"), Grey);
  EXPECT_EQ(Read(S.Output / "b.bmp").PixelColor(4, 2), RGBColor(100, 100, 100));
}

TEST(ImageConversion, EveryFormatWritesItsExtensionAndReadsBack) {
  struct Case {
    int Format;
    const char* Name;
    bool Exact; // lossless for this picture
  };
  const Case Cases[] = {{0, "p.bmp", true}, {1, "p.png", true}, {2, "p.jpg", false}, {3, "p.gif", true}, {5, "p.ico", true}};
  TScratch S;
  // Few colours (the GIF keeps them) and a red bottom-left pixel that only the icon makes
  // transparent: elsewhere red does not occur.
  TBitmap Picture(16, 8);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 16; ++X) Picture.SetPixelColor(X, Y, X < 8 ? clNavy : clYellow);
  Picture.SetPixelColor(0, 7, clRed);
  SavePictureFile((S.Source / "p.png").string(), Picture);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TImageConversionReport R = ConvertImageFiles(S.Source.string(), {"p.png"}, S.Output.string(), C.Format, nullptr);
    ASSERT_TRUE(R.Failed.empty()) << R.Failed.front().Message;
    ASSERT_EQ(R.Written, std::vector<std::string>{(S.Output / C.Name).string()});
    const TBitmap Back = Read(S.Output / C.Name);
    EXPECT_EQ(Back.Width(), 16);
    EXPECT_EQ(Back.Height(), 8);
    if (C.Exact) ExpectSamePixels(Back, Picture);
  }
  // Without a TIFF encoder in this program's core the file is reported, not written.
  const TImageConversionReport Tiff = ConvertImageFiles(S.Source.string(), {"p.png"}, S.Output.string(), 4, nullptr);
  if (!Tiff.Failed.empty()) {
    EXPECT_TRUE(Tiff.Written.empty());
    EXPECT_NE(Tiff.Failed.front().Message.find(".tif"), std::string::npos);
  }
}

TEST(ImageConversion, TheSameFormatIntoTheSourceFolderOverwritesTheSource) {
  TScratch S;
  const fs::path File = S.Source / "same.png";
  SavePictureFile(File.string(), Colourful(8, 8));
  // Trailing bytes that a reader ignores and a rewrite drops.
  std::vector<uint8_t> Bytes = FileBytes(File);
  const size_t Clean = Bytes.size();
  Bytes.insert(Bytes.end(), 100, 0xAB);
  WriteBytes(File, Bytes);
  const TImageConversionReport R = ConvertImageFiles(S.Source.string(), {"same.png"}, S.Source.string(), 1, nullptr);
  ASSERT_TRUE(R.Failed.empty());
  EXPECT_EQ(FileBytes(File).size(), Clean);
  ExpectSamePixels(Read(File), Colourful(8, 8));
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(S.Source), fs::directory_iterator()), 1);
}

TEST(ImageConversion, BadFilesAreReportedAndSkippedAndNothingIsLost) {
  TScratch S;
  SavePictureFile((S.Source / "good1.png").string(), Colourful(5, 4));
  WriteBytes(S.Source / "broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  SavePictureFile((S.Source / "good2.bmp").string(), Colourful(3, 3));
  SavePictureFile((S.Source / "twin.png").string(), Colourful(6, 2));
  SavePictureFile((S.Source / "twin.jpg").string(), Colourful(4, 4));
  SavePictureFile((S.Source / "huge.png").string(), Colourful(300, 2)); // too wide for an icon
  // A file of the broken one's target name from before: it must survive the failure.
  WriteBytes(S.Output / "broken.ico", {1, 2, 3, 4});
  const std::vector<std::string> Names{"good1.png", "broken.png", "missing.gif", "good2.bmp", "twin.png", "twin.jpg",
                                       "huge.png"};
  const TImageConversionReport R = ConvertImageFiles(S.Source.string(), Names, S.Output.string(), 5, nullptr);
  const std::vector<std::string> Written{(S.Output / "good1.ico").string(), (S.Output / "good2.ico").string(),
                                         (S.Output / "twin.ico").string()};
  EXPECT_EQ(R.Written, Written);
  ASSERT_EQ(R.Failed.size(), 4u);
  EXPECT_EQ(R.Failed[0].Name, "broken.png");
  EXPECT_NE(R.Failed[0].Message.find("broken.png"), std::string::npos) << R.Failed[0].Message;
  EXPECT_EQ(R.Failed[1].Name, "missing.gif");
  EXPECT_NE(R.Failed[1].Message.find("Cannot open the file"), std::string::npos) << R.Failed[1].Message;
  // The second twin would replace the first one's icon.
  EXPECT_EQ(R.Failed[2].Name, "twin.jpg");
  EXPECT_NE(R.Failed[2].Message.find("twin.png"), std::string::npos) << R.Failed[2].Message;
  EXPECT_EQ(R.Failed[3].Name, "huge.png");
  EXPECT_NE(R.Failed[3].Message.find("256 x 256"), std::string::npos) << R.Failed[3].Message;
  EXPECT_EQ(FileBytes(S.Output / "broken.ico"), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_FALSE(fs::exists(S.Output / "huge.ico"));
  EXPECT_EQ(Read(S.Output / "twin.ico").Width(), 6);
  // No scratch file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(S.Output), fs::directory_iterator()), 4);
}

TEST(ImageConversion, AMissingOutputFolderOrFormatIsRefused) {
  TScratch S;
  EXPECT_EQ(MessageOf([&] { ConvertImageFiles(S.Source.string(), {"a.png"}, (S.Root / "none").string(), 0, nullptr); }),
            "The output folder \"" + (S.Root / "none").string() + "\" does not exist");
  EXPECT_EQ(MessageOf([&] { ConvertImageFiles(S.Source.string(), {"a.png"}, S.Output.string(), 6, nullptr); }),
            "Unknown picture format index 6");
  EXPECT_TRUE(ConvertImageFiles(S.Source.string(), {}, S.Output.string(), 0, nullptr).Written.empty());
}

// A progress that records what it is told and asks to stop after a number of files.
struct TRecordingProgress : IProgress {
  std::vector<std::string> Messages;
  std::vector<int> Percentages;
  std::string Caption;
  int Begins = 0, Ends = 0, StopAfter = 1000;
  int32_t GetProgress() override { return Percentages.empty() ? 0 : Percentages.back(); }
  void SetProgress(int32_t V) override { Percentages.push_back(V); }
  std::string GetMessage() override { return Messages.empty() ? "" : Messages.back(); }
  void SetMessage(const std::string& V) override { Messages.push_back(V); }
  std::string GetCaption() override { return Caption; }
  void SetCaption(const std::string& V) override { Caption = V; }
  bool GetCancel() override { return int(Messages.size()) >= StopAfter; }
  void BeginProgress() override { ++Begins; }
  void EndProgress() override { ++Ends; }
};

TEST(ImageConversion, ProgressCountsTheFilesAndCancelStopsAfterTheCurrentOne) {
  TScratch S;
  for (const char* N : {"1.png", "2.png", "3.png"}) SavePictureFile((S.Source / N).string(), Colourful(4, 4));
  TRecordingProgress All;
  ConvertImageFiles(S.Source.string(), {"1.png", "2.png", "3.png"}, S.Output.string(), 0, &All);
  EXPECT_EQ(All.Caption, "Processing Image Files");
  EXPECT_EQ(All.Messages, (std::vector<std::string>{"Processing File 1 of 3", "Processing File 2 of 3", "Processing File 3 of 3"}));
  EXPECT_EQ(All.Percentages, (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(All.Begins, 1);
  EXPECT_EQ(All.Ends, 1);
  fs::remove_all(S.Output);
  fs::create_directories(S.Output);
  TRecordingProgress Stop;
  Stop.StopAfter = 1;
  const TImageConversionReport R = ConvertImageFiles(S.Source.string(), {"1.png", "2.png", "3.png"}, S.Output.string(), 0, &Stop);
  EXPECT_TRUE(R.Cancelled);
  EXPECT_EQ(R.Written, std::vector<std::string>{(S.Output / "1.bmp").string()});
  EXPECT_FALSE(fs::exists(S.Output / "2.bmp"));
  EXPECT_EQ(Stop.Ends, 1);
}

// --- the icon --------------------------------------------------------------------------------

// 6 x 5: a white border around a black and blue inside.
TBitmap Bordered() {
  TBitmap B(6, 5);
  B.Fill(clWhite);
  for (int Y = 1; Y < 4; ++Y)
    for (int X = 1; X < 5; ++X) B.SetPixelColor(X, Y, X < 3 ? clBlack : clBlue);
  return B;
}

TEST(BitmapToIcon, TheBottomLeftColourIsTransparentAndBlackedOutExceptThatPixel) {
  TIconImage Icon;
  BitmapToIcon(Bordered(), Icon);
  ASSERT_EQ(Icon.Colour.Width(), 6);
  ASSERT_EQ(Icon.Mask.Height(), 5);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 6; ++X) {
      SCOPED_TRACE(::testing::Message() << X << "," << Y);
      const bool Border = X == 0 || Y == 0 || X == 5 || Y == 4;
      const bool BottomLeft = X == 0 && Y == 4;
      EXPECT_EQ(Icon.Mask.PixelColor(X, Y), Border ? clWhite : clBlack);
      const TColor Expected = BottomLeft ? clWhite : Border ? clBlack : X < 3 ? clBlack : clBlue;
      EXPECT_EQ(Icon.Colour.PixelColor(X, Y), Expected);
    }
}

TEST(BitmapToIcon, OnlyTwentyFourBitPicturesAreTaken) {
  TIconImage Icon;
  const TBitmap Grey(4, 4, TPixelFormat::pf8bit);
  EXPECT_EQ(MessageOf([&] { BitmapToIcon(Grey, Icon); }), "TForm1.BitmapToIcon - Bitmap is not 24 bit colour");
  // An empty picture gives an empty icon, and the icon file refuses it.
  BitmapToIcon(TBitmap(), Icon);
  EXPECT_TRUE(Icon.Colour.Empty());
  EXPECT_FALSE(MessageOf([&] { WriteIco(Icon); }).empty());
}

TEST(BitmapToIcon, TheIconFileShowsThePictureWithItsBorderTransparent) {
  TIconImage Icon;
  BitmapToIcon(Bordered(), Icon);
  const TPictureBytes Bytes = WriteIco(Icon);
  // Read back, transparent pixels show the bottom-left colour: the picture as it was.
  const TBitmap Back = ReadIco(Bytes);
  ExpectSamePixels(Back, Bordered());
  // The mask's rows, bottom first: the bottom row all transparent, the next only at its ends.
  const size_t MaskAt = 6 + 16 + 40 + size_t(5) * 20; // header, directory, DIB header, 5 rows of 6 pixels (padded)
  ASSERT_GE(Bytes.size(), MaskAt + 8);
  EXPECT_EQ(Bytes[MaskAt], 0xFC);     // 111111.. row 4
  EXPECT_EQ(Bytes[MaskAt + 4], 0x84); // 100001.. row 3
}

} // namespace image_conversion_test
