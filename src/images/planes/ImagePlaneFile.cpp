// The image plane's text block: the plane, offset, extents and display options one key a line,
// then the picture as compressed hexadecimal BMP bytes between "ImageData = {" and "}". The older
// form (a plane normal, the picture as run words) is still read.
#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "images/PictureFiles.h"
#include "images/planes/ImagePlane.h"

namespace hulvane::images {

namespace {

const char* const Header = "[TImagePlane]";
const char* const PictureOpen = "ImageData = {";

// One line without its end; false (and an empty line) at the end of the text.
bool ReadLine(std::istream& F, std::string& Line) {
  if (!std::getline(F, Line)) {
    Line.clear();
    return false;
  }
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

std::string NextLine(std::istream& F) {
  std::string Line;
  ReadLine(F, Line);
  return Line;
}

std::string AfterEquals(const std::string& Line) {
  const size_t At = Line.find('=');
  return At == std::string::npos ? std::string() : Line.substr(At + 1);
}

double NumberOf(const std::string& Line) { return TextToFloat(AfterEquals(Line)); }

bool Contains(const std::string& Line, const char* Key) { return UpperCase(Line).find(Key) != std::string::npos; }

const char* Bool(bool Value) { return Value ? "TRUE" : "FALSE"; }

} // namespace

void TImagePlane::WriteDataToFile(std::ostream& F) const {
  // An older block of another normal is shown as XY; it is stored that way, so that it reads back.
  F << (FPlane == opYZ ? "Plane=X" : FPlane == opZX ? "Plane=Y" : "Plane=Z") << '\n';
  F << FormatWithDecimalPoint("Offset=%g", FOffset) << '\n';
  F << "LockAspectRatio=" << Bool(FLockAspectRatio) << '\n';
  F << FormatWithDecimalPoint("Left=%g", FExtents.Left()) << '\n';
  F << FormatWithDecimalPoint("Top=%g", FExtents.Top()) << '\n';
  F << FormatWithDecimalPoint("Right=%g", FExtents.Right()) << '\n';
  F << FormatWithDecimalPoint("Bottom=%g", FExtents.Bottom()) << '\n';
  F << "Invert=" << Bool(FInvert) << '\n';
  F << "BlacknWhite=" << Bool(FBlackWhite) << '\n';
  F << "Transparent=" << Bool(FTransparent) << '\n';
  F << "Thinned=" << Bool(FThinned) << '\n';
  F << "Recolor=" << Bool(FReColor) << '\n';
  F << "Color=" << ColorToString(FColor) << '\n';
  F << "Threshold=" << FThreshold << '\n';
  F << PictureOpen << '\n';
  // A plane without a picture writes no picture lines: the closing brace follows at once.
  if (FBitmap && !FBitmap->Empty()) {
    const TPictureBytes Bytes = WriteBmp(*FBitmap);
    WriteStreamAsHex(Bytes, F, true, 4, 160);
  }
  F << "}\n";
}

void TImagePlane::ReadDataFromFile(std::istream& F) {
  const std::string PlaneLine = NextLine(F);
  const std::string Upper = UpperCase(PlaneLine);
  bool Newer = true;
  if (Upper == "PLANE=Z")
    FPlane = opXY;
  else if (Upper == "PLANE=X")
    FPlane = opYZ;
  else if (Upper == "PLANE=Y")
    FPlane = opZX;
  else
    Newer = false;

  if (!Newer) {
    if (Upper == "PLANENORMAL=(1,0,0)")
      FPlane = opYZ;
    else if (Upper == "PLANENORMAL=(0,1,0)")
      FPlane = opZX;
    else if (Upper == "PLANENORMAL=(0,0,1)")
      FPlane = opXY;
    else
      FPlane = opXYZ;
  }
  FOffset = NumberOf(NextLine(F));
  if (Contains(NextLine(F), "LOCKASPECTRATIO=TRUE")) FLockAspectRatio = true;
  FExtents.SetLeft(NumberOf(NextLine(F)));
  FExtents.SetTop(NumberOf(NextLine(F)));
  FExtents.SetRight(NumberOf(NextLine(F)));
  FExtents.SetBottom(NumberOf(NextLine(F)));
  if (!Newer) {
    ReadOldImageData(F);
    InvalidateImage();
    InvalidateTransformation();
    InvalidateSnapMap();
    return;
  }
  if (Contains(NextLine(F), "INVERT=TRUE")) FInvert = true;
  if (Contains(NextLine(F), "BLACKNWHITE=TRUE")) FBlackWhite = true;
  if (Contains(NextLine(F), "TRANSPARENT=TRUE")) FTransparent = true;
  if (Contains(NextLine(F), "THINNED=TRUE")) FThinned = true;
  if (Contains(NextLine(F), "RECOLOR=TRUE")) FReColor = true;
  const std::string ColorText = AfterEquals(NextLine(F));
  const std::optional<TColor> C = StringToColor(Trim(ColorText));
  if (!C) throw Exception("'" + ColorText + "' is not a valid colour");
  FColor = *C;
  // The threshold is clamped as its writer clamps it, so that a hand-edited block cannot put the
  // display's byte thresholds out of range.
  FThreshold = std::clamp(StrToInt(Trim(AfterEquals(NextLine(F)))), 0, 255);
  InvalidateImage();
  InvalidateSnapMap();
  InvalidateTransformation();

  if (NextLine(F) != PictureOpen) return;
  // The picture's lines are indented; they end at the closing brace. A line that is neither is
  // put back, so that a damaged picture never takes the name and visibility lines after it.
  std::vector<std::string> Lines;
  bool Closed = false;
  for (;;) {
    const std::streampos At = F.tellg();
    std::string Line;
    if (!ReadLine(F, Line)) break;
    if (Line == "}") {
      Closed = true;
      break;
    }
    if (!Line.empty() && Line[0] == ' ') {
      Lines.push_back(Line);
      continue;
    }
    if (At != std::streampos(-1)) {
      F.clear();
      F.seekg(At);
    }
    break;
  }
  if (!Closed || Lines.empty()) return;
  size_t Next = 0;
  std::vector<uint8_t> Bytes;
  const bool Read = ReadStreamFromHex(
      [&](std::string& Line) {
        if (Next >= Lines.size()) return false;
        Line = Lines[Next++];
        return true;
      },
      Bytes);
  if (!Read || Bytes.empty()) return;
  TBitmap Picture;
  try {
    Picture = ReadBmp(Bytes);
  } catch (const Exception&) {
    return; // a damaged picture leaves the plane without a new one
  }
  if (FBitmap)
    *FBitmap = std::move(Picture);
  else
    FBitmap = std::make_unique<TBitmap>(std::move(Picture));
}

void TImagePlane::ReadOldImageData(std::istream& F) {
  const int Width = StrToInt(Trim(AfterEquals(NextLine(F))));
  const int Height = StrToInt(Trim(AfterEquals(NextLine(F))));
  const int Words = StrToInt(Trim(AfterEquals(NextLine(F))));
  if (Width < 0 || Height < 0) throw Exception("TImagePlane.ReadOldImageData - Invalid picture size");
  CheckPictureSize(Width, Height, "image plane picture");
  TRGBArray Pixels(Width, Height);
  const int64_t Total = int64_t(Width) * Height;
  int64_t Filled = 0;
  std::string Line;
  size_t Position = 1;
  bool AtEnd = false;
  for (int K = 0; K < Words; ++K) {
    uint32_t Word = 0;
    if (Position >= Line.size()) {
      AtEnd = !ReadLine(F, Line);
      Position = 1;
    }
    if (!Line.empty()) {
      for (char C : std::string_view(Line).substr(Position - 1, 8)) Word = (Word << 4) | static_cast<uint32_t>(HexToDec(C));
      Position += 8;
    } else if (AtEnd) {
      // The text ended: every word left reads as a one-pixel black run.
      const int64_t Left = std::min<int64_t>(Words - K, Total - Filled);
      Filled += std::max<int64_t>(Left, 0);
      break;
    }
    const int64_t Run = int64_t(Word >> 24) + 1;
    const TColor Colour = RGBColor((Word >> 16) & 0xFF, (Word >> 8) & 0xFF, Word & 0xFF);
    for (int64_t R = 0; R < Run && Filled < Total; ++R, ++Filled)
      Pixels.SetPixel(static_cast<int>(Filled % Width), static_cast<int>(Filled / Width), Colour);
  }
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  Pixels.AssignTo(*FBitmap);
}

void TImagePlane::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("Cannot create file \"" + AFileName + "\"");
  F << Header << '\n';
  WriteDataToFile(F);
}

void TImagePlane::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  if (NextLine(F) != Header) throw Exception("TImagePlane.LoadFromFile - File does not contain an ImagePlane");
  ReadDataFromFile(F);
}

} // namespace hulvane::images
