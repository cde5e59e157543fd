/*
 * Round-trips small TIFF pictures through SavePictureFile and LoadPictureFile, then gives the
 * loader a hand-built file that claims far more pixels than it holds. StartQt comes first in each
 * test, since it registers the codecs those two functions are to use. Files go to the temporary
 * folder under names with the process number, which keeps runs at the same time apart.
 */
#include "images/ui/QtPictureCodecs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "foundation/Exception.h"
#include "images/PictureFiles.h"

using namespace hulvane;
using namespace hulvane::images;

namespace {

// The statics build one application on the first call and keep it; Qt holds on to Argc and Argv,
// so these must live as long.
void StartQt() {
  static int Argc = 1;
  static char Name[] = "images_ui_tests";
  static char* Argv[] = {Name, nullptr};
  static QCoreApplication Application(Argc, Argv);
  RegisterQtPictureCodecs();
}

std::string MessageOf(const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

// Low byte first: 273 in two bytes becomes 0x11, 0x01.
void Put(std::vector<uint8_t>& B, uint32_t V, int Bytes) {
  for (int k = 0; k < Bytes; ++k)
    B.push_back(uint8_t(V >> (8 * k)));
}

} // namespace

TEST(QtPictureCodecs, TiffRoundTripsAndIsReadByAnotherReader) {
  StartQt();
  const auto Folder = std::filesystem::temp_directory_path() / ("hulvane_tiff_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  TBitmap Colour(7, 5), Grey(7, 5, TPixelFormat::pf8bit);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      Colour.SetPixelColor(x, y, RGBColor(x * 30, y * 50, (x * y * 11) & 255));
      Grey.ScanLine(y)[x] = uint8_t(x * 20 + y * 7);
    }
  for (const TBitmap* Picture : {&Colour, &Grey}) {
    for (const char* Name : {"p.tif", "p.TIFF"}) {
      SCOPED_TRACE(Name);
      const std::string File = (Folder / Name).string();
      SavePictureFile(File, *Picture);
      TBitmap Read;
      LoadPictureFile(File, Read);
      ASSERT_EQ(Read.Width(), 7);
      ASSERT_EQ(Read.Height(), 5);
      EXPECT_EQ(Read.IsGrayscale(), Picture == &Grey);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
          EXPECT_EQ(Read.PixelColor(x, y), Picture->PixelColor(x, y)) << x << "," << y;
    }
  }
  // The check by an outside program is left out where identify is not installed.
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    const std::string Command = "identify -format '%m %w %h' " + (Folder / "p.tif").string() + " > " +
                                (Folder / "identify.txt").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(Command.c_str()), 0);
    std::ifstream In(Folder / "identify.txt");
    std::string Line;
    std::getline(In, Line);
    EXPECT_EQ(Line, "TIFF 7 5");
  }
  std::filesystem::remove_all(Folder);
}

TEST(QtPictureCodecs, TiffClaimingAHugePictureIsRefused) {
  StartQt();
  // A little-endian file with one directory: 100000 × 100000 grey pixels, one strip of 8 bytes.
  std::vector<uint8_t> B = {'I', 'I', 42, 0};
  Put(B, 8, 4);
  const uint32_t Entries[][3] = {{256, 4, 100000}, {257, 4, 100000}, {258, 3, 8},   {259, 3, 1},
                                 {262, 3, 1},      {273, 4, 0},      {278, 4, 100000}, {279, 4, 8}};
  Put(B, 8, 2);
  // Header 8, entry count 2, eight entries of 12 and a next-directory offset of 4 put the strip at
  // byte 110.
  const uint32_t StripAt = 8 + 2 + 8 * 12 + 4;
  for (const auto& E : Entries) {
    Put(B, E[0], 2);
    Put(B, E[1], 2);
    Put(B, 1, 4);
    // Two-byte values fit this four-byte field as well, since their low bytes come first and the
    // rest is zero.
    Put(B, E[0] == 273 ? StripAt : E[2], 4);
  }
  Put(B, 0, 4);
  // The strip itself: 8 bytes, where the claimed size needs 100000 * 100000 = 10,000,000,000.
  Put(B, 0, 4);
  Put(B, 0, 4);
  const auto File = std::filesystem::temp_directory_path() / ("hulvane_huge_" + std::to_string(::getpid()) + ".tif");
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
  TBitmap Read;
  const std::string Message = MessageOf([&] { LoadPictureFile(File.string(), Read); });
  std::filesystem::remove(File);
  EXPECT_NE(Message.find("TIFF - "), std::string::npos) << Message;
  EXPECT_TRUE(Read.Empty());
}
