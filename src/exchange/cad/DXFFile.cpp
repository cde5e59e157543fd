/*
 * Converts colours, axes and numbers for DXF, writes the format's pairs of a code line and a value
 * line, and reads them back. The reader holds the whole file as lines with one position, and
 * ReadPair is the step that moves it on by a pair and fills the current code and value. The Find
 * and ReadTo methods consume pairs until they meet what they want, while the EndOf tests only look
 * ahead. Loops therefore test first and read second, as the layer reader does.
 */
#include "exchange/cad/DXFFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// One channel of a colour of value 1 scaled by a level's brightness and truncated; the small
// allowance keeps exact products (0.5 * 255) from falling one below by rounding.
int Channel(double Fraction, double Brightness) { return static_cast<int>(Fraction * Brightness + 1e-9); }

// The colour of hue (degrees) at saturation S and value 1, each channel times Brightness.
TColor HueColor(double Hue, double S, double Brightness) {
  // Hue is expected from 0 up to but not including 360. Hue 30 at full saturation gives H 0.5,
  // sector 0 and T 0.5, so at brightness 255 the colour is 255, 127, 0.
  const double H = Hue / 60;
  const int Sector = static_cast<int>(std::floor(H)) % 6;
  const double F = H - std::floor(H);
  const double P = 1 - S, Q = 1 - S * F, T = 1 - S * (1 - F);
  double R = 1, G = 1, B = 1;
  // In each sector one channel is full, one sits at the floor P, and the third moves between them:
  // rising as T in even sectors, falling as Q in odd ones.
  switch (Sector) {
    case 0: R = 1, G = T, B = P; break;
    case 1: R = Q, G = 1, B = P; break;
    case 2: R = P, G = 1, B = T; break;
    case 3: R = P, G = Q, B = 1; break;
    case 4: R = T, G = P, B = 1; break;
    default: R = 1, G = P, B = Q; break;
  }
  return RGBColor(Channel(R, Brightness), Channel(G, Brightness), Channel(B, Brightness));
}

// Colour number N is stored in slot N - 1, and the three loops together fill numbers 1 to 255.
TDXFPalette MakePalette() {
  TDXFPalette P{};
  const TColor Basic[9] = {RGBColor(255, 0, 0),   RGBColor(255, 255, 0), RGBColor(0, 255, 0),
                           RGBColor(0, 255, 255), RGBColor(0, 0, 255),   RGBColor(255, 0, 255),
                           RGBColor(255, 255, 255), RGBColor(128, 128, 128), RGBColor(192, 192, 192)};
  for (int I = 0; I < 9; ++I) P[static_cast<size_t>(I)] = Basic[I];
  const double Levels[5] = {255, 204, 153, 127, 76};
  // Numbers 10 to 249: ten per hue, hues 15 degrees apart, each brightness giving a full and a
  // half saturated colour. H 2, L 1, S 0 is number 32, with hue 30 at 204, which is 204, 102, 0.
  for (int H = 0; H < 24; ++H)
    for (int L = 0; L < 5; ++L)
      for (int S = 0; S < 2; ++S)
        P[static_cast<size_t>(10 + 10 * H + 2 * L + S - 1)] = HueColor(15.0 * H, S == 0 ? 1.0 : 0.5, Levels[L]);
  const int Greys[6] = {51, 91, 132, 173, 214, 255};
  // Numbers 250 to 255, from dark to light.
  for (int I = 0; I < 6; ++I) P[static_cast<size_t>(250 + I - 1)] = RGBColor(Greys[I], Greys[I], Greys[I]);
  return P;
}

} // namespace

const TDXFPalette& DXFPalette() {
  // Built on the first call and shared afterwards, so callers may hold on to the reference.
  static const TDXFPalette Palette = MakePalette();
  return Palette;
}

int ColorToDXF(TColor Color) {
  // The basic colours compare as raw values, before a system colour is resolved.
  for (int N = 1; N <= 9; ++N)
    if (Color == DXFPalette()[static_cast<size_t>(N - 1)]) return N;
  const TColor C = ColorToRGB(Color);
  // Takes the palette colour with the smallest squared distance; the strict comparison keeps the
  // lowest number on a tie. For 250, 5, 5 both 1 and 10 hold pure red at distance 75, and 1 is
  // returned.
  int Result = 7;
  double Best = 1E34;
  for (int N = 1; N <= 255; ++N) {
    const TColor P = ColorToRGB(DXFPalette()[static_cast<size_t>(N - 1)]);
    const int DR = RedOf(C) - RedOf(P), DG = GreenOf(C) - GreenOf(P), DB = BlueOf(C) - BlueOf(P);
    const double D = DR * DR + DG * DG + DB * DB;
    if (D < Best) {
      Best = D;
      Result = N;
    }
  }
  return Result;
}

TColor DXFToColor(int Index) {
  // Numbers outside the palette, such as 0 or 256, come back white here, whereas ReadColor answers
  // clNone for them.
  if (Index < 1 || Index > 255) return RGBColor(255, 255, 255);
  return DXFPalette()[static_cast<size_t>(Index - 1)];
}

TMMatrix ArbitraryAxisAlgorithmTransformation(const TMVector& Normal) {
  // The direction is rounded to eight decimals in single precision first, so that nearly
  // vertical directions written by other programs take the same branch as here.
  const auto Round = [](double V) {
    const float S = static_cast<float>(V);
    const float T = static_cast<float>(std::trunc(static_cast<double>(S) * 1E8));
    return static_cast<double>(T) / 1E8;
  };
  using namespace vecmath;
  const TMVector Az = Unit(TMVector{Round(Normal.X), Round(Normal.Y), Round(Normal.Z)});
  const TMVector WorldY{0, 1, 0}, WorldZ{0, 0, 1};
  // Close to vertical, the cross product with world Z would be almost zero and its direction
  // unreliable, so world Y takes over. Normal (0,0,1) gives the unchanged axes; (0,0,-1) gives X
  // axis (-1,0,0) and Y axis (0,1,0); (1,0,0) uses world Z and gives X axis (0,1,0).
  const bool NearlyVertical = std::fabs(Az.X) < 1.0 / 64 && std::fabs(Az.Y) < 1.0 / 64;
  const TMVector Ax = Unit(Cross(NearlyVertical ? WorldY : WorldZ, Az));
  const TMVector Ay = Unit(Cross(Az, Ax));
  return MatrixFromAxes(Ax, Ay, Az, TMVector{0, 0, 0});
}

std::string DXFFloatText(double Value) {
  std::string Text = FloatToStr(Value);
  // Whatever separator a locale might have put in, the file holds ".".
  for (char& C : Text)
    if (C == ',') C = '.';
  return Text;
}

// Truncates an existing file, and throws when it cannot be opened, so a constructed writer has an
// open stream.
TDXFFileWriter::TDXFFileWriter(const std::string& AFileName) : FFileName(AFileName) {
  F.open(AFileName, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

TDXFFileWriter::~TDXFFileWriter() = default;

// Every item goes through here, so a stream that has failed stops the writing at the pair where it
// shows.
void TDXFFileWriter::WriteLines(const std::string& CodeLine, const std::string& ValueLine) {
  F << CodeLine << "\r\n" << ValueLine << "\r\n";
  if (!F) throw EInOutError(LastIOResultMessage() + " " + FFileName);
}

namespace {

// The code line of a number item: a blank and the bare code.
std::string NumberCodeLine(int Code) {
  char Text[16];
  std::snprintf(Text, sizeof Text, " %d", Code);
  return Text;
}

} // namespace

void TDXFFileWriter::WriteInteger(int Code, int Val) { WriteLines(NumberCodeLine(Code), std::to_string(Val)); }

void TDXFFileWriter::WriteFloat(int Code, double Val) { WriteLines(NumberCodeLine(Code), DXFFloatText(Val)); }

void TDXFFileWriter::WriteColor(int Code, TColor Color) { WriteInteger(Code, ColorToDXF(Color)); }

// String codes are right aligned to three places, so 0 becomes two blanks and "0". The reader
// trims code lines and accepts this and the number form alike.
void TDXFFileWriter::WriteString(int Code, const std::string& Val) {
  char CodeLine[16];
  std::snprintf(CodeLine, sizeof CodeLine, "%3d", Code);
  WriteLines(CodeLine, Val);
}

// FindSection relies on the name pair following directly. The caller must close the section with
// WriteEndSection before starting another.
void TDXFFileWriter::WriteSection(const std::string& Name) {
  WriteString(0, "SECTION");
  WriteString(2, UpperCase(Name));
}

void TDXFFileWriter::WriteEndSection() { WriteString(0, "ENDSEC"); }

void TDXFFileWriter::WriteEndFile() { WriteString(0, "EOF"); }

void TDXFFileWriter::WriteEntity(const std::string& Name) { WriteString(0, UpperCase(Name)); }

TMMatrix TDXFFileWriter::ArbitraryAxisAlgorithmTransformation(const TMVector& Normal) const {
  return hulvane::ArbitraryAxisAlgorithmTransformation(Normal);
}

// --- reading

namespace {

// The conversion error of a value, naming the line it stands on.
template <typename F>
auto Converted(size_t ALine, F AConvert) {
  // A failed conversion is raised again as a read error with the line number added, so the user
  // can find the bad value in the file.
  try {
    return AConvert();
  } catch (const Exception& E) {
    throw EReadError(E.Message() + ", line " + std::to_string(ALine));
  }
}

} // namespace

// Splits at "\r\n", "\n" or a lone "\r", then rewinds. Blank lines are kept as empty strings,
// since dropping one would turn every later value into a code. A line end at the very end of the
// text adds no extra line.
void TDXFFile::SetText(const std::string& AText) {
  FLines.clear();
  size_t Start = 0;
  while (Start < AText.size()) {
    size_t End = AText.find_first_of("\r\n", Start);
    if (End == std::string::npos) End = AText.size();
    FLines.push_back(AText.substr(Start, End - Start));
    // "\r\n" must count as one end; taken as two it would put an empty line after each real one
    // and break the pairing.
    if (End < AText.size() && AText[End] == '\r' && End + 1 < AText.size() && AText[End + 1] == '\n') ++End;
    Start = End + 1;
  }
  FFileLine = 0;
  FCode = 0;
  FData.clear();
}

void TDXFFile::LoadFromFile(const std::string& AFileName) {
  GlobalConsole->Writeln("DXF: Reading file to memory...");
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  std::ostringstream Text;
  Text << In.rdbuf();
  SetText(Text.str());
}

// Drops the result of ReadPair: at the end of the file the code and value of the last pair stay in
// place, so loops must test for the end themselves.
void TDXFFile::Readline() { ReadPair(); }

bool TDXFFile::ReadPair() {
  if (FFileLine + 1 >= FLines.size()) {
    GlobalConsole->Writeln("DXF: Attempt to read past end of file");
    // A code line without its value line ends the file as well.
    FFileLine = FLines.size();
    return false;
  }
  const size_t Line = FFileLine;
  // Converted before the position moves, so a bad code throws with the reader still in front of
  // that pair.
  FCode = Converted(Line + 1, [&] { return StrToInt(Trim(FLines[Line])); });
  FData = FLines[Line + 1];
  FDataLine = Line + 2;
  FFileLine += 2;
  GlobalConsole->SetProgress(static_cast<int32_t>(std::nearbyint(100.0 * FFileLine / FLines.size())));
  return true;
}

int TDXFFile::ReadCode() {
  Readline();
  return FCode;
}

// Values are converted only when asked for, so a malformed value in a pair nobody uses raises no
// error.
int TDXFFile::ReadInteger() const {
  return Converted(FDataLine, [&] { return StrToInt(Trim(FData)); });
}

double TDXFFile::ReadFloat() const {
  return Converted(FDataLine, [&] { return TextToFloat(Trim(FData)); });
}

TColor TDXFFile::ReadColor() const {
  const int N = ReadInteger();
  return N >= 1 && N <= 255 ? DXFPalette()[static_cast<size_t>(N - 1)] : clNone;
}

// Pairs with other codes are consumed on the way. On success the position is just after the match;
// otherwise it is at the end of the file.
std::optional<std::string> TDXFFile::ReadToCode(int ACode) {
  while (ReadPair())
    if (FCode == ACode) return FData;
  return std::nullopt;
}

std::string TDXFFile::ReadEntityName() { return ReadToCode(0).value_or(std::string()); }

TDXFEntities TDXFFile::ReadEntity() {
  // At the end of the file the last entity is not read a second time.
  return ReadToCode(0) ? GetEntity() : dxfOther;
}

TDXFEntities TDXFFile::GetEntity() const {
  // The place of a name here is cast straight to TDXFEntities, so both must keep the same order; a
  // new name goes in at the same place in each.
  static const char* const Names[] = {"SECTION", "ENDSEC", "TABLE",  "LINE",  "POLYLINE", "LWPOLYLINE",
                                      "CIRCLE",  "ARC",    "TEXT",   "INSERT", "VERTEX",  "SEQEND",
                                      "LAYER",   "BLOCK",  "3DFACE", "SOLID", "POINT",    "SPLINE"};
  const std::string Name = UpperCase(Trim(FData));
  for (size_t I = 0; I < std::size(Names); ++I)
    if (Name == Names[I]) return static_cast<TDXFEntities>(I);
  return dxfOther;
}

bool TDXFFile::FindEntity(const std::string& AName) {
  while (const std::optional<std::string> Name = ReadToCode(0))
    if (SameText(*Name, AName)) return true;
  return false;
}

// Searches forward from the current position only, and takes the pair after SECTION as the name
// without looking at its code. On success the next pair read is the section's first.
bool TDXFFile::FindSection(const std::string& AName) {
  GlobalConsole->Writeln("DXF: Searching for " + AName + " section...");
  while (FindEntity("SECTION")) {
    if (!ReadPair()) return false;
    if (UpperCase(FData) == UpperCase(AName)) return true;
  }
  return false;
}

// After a failure the position is back at the start. A section lying before the current position
// is therefore missed once, and a second call finds it.
bool TDXFFile::FindSectionOrRewind(const std::string& AName) {
  if (FindSection(AName)) return true;
  FFileLine = 0;
  return false;
}

bool TDXFFile::FindTablesSection() { return FindSectionOrRewind("TABLES"); }
bool TDXFFile::FindBlockSection() { return FindSectionOrRewind("BLOCKS"); }
bool TDXFFile::FindEntitiesSection() { return FindSectionOrRewind("ENTITIES"); }

// Code 0 begins the next entity, so the current one ends in front of it; that pair is left for the
// next read.
bool TDXFFile::EndOfEntity() const { return EndOfFile() || Trim(FLines[FFileLine]) == "0"; }

bool TDXFFile::EndOfBlock() const {
  if (FFileLine + 1 >= FLines.size()) return true;
  return Trim(FLines[FFileLine]) == "0" && Trim(FLines[FFileLine + 1]) == "ENDBLK";
}

// Looks ahead to the next code 0 pair without moving, so pairs in between do not matter. With none
// left the answer is true, which lets loops finish on a file that stops early.
bool TDXFFile::NextEntityIs(const char* AName) const {
  for (size_t L = FFileLine; L + 1 < FLines.size(); L += 2)
    if (Trim(FLines[L]) == "0") return Trim(FLines[L + 1]) == AName;
  return true;
}

bool TDXFFile::EndOfSequence() const { return NextEntityIs("SEQEND"); }
bool TDXFFile::EndOfTable() const { return NextEntityIs("ENDTAB"); }
bool TDXFFile::EndOfSection() const { return NextEntityIs("ENDSEC"); }

// Walks all pairs from the top, independent of the reading position. Open is empty outside
// sections, "SECTION" until the name pair arrives, then the name itself, so later code 2 pairs do
// not replace it.
void TDXFFile::CheckSectionsClosed() const {
  std::string Open;
  size_t OpenLine = 0;
  size_t L = 0;
  for (; L + 1 < FLines.size(); L += 2) {
    const std::string Code = Trim(FLines[L]);
    // A code that is not a number means the lines do not pair up as expected, and nothing can be
    // concluded about sections.
    if (Code.empty() || Code.find_first_not_of("-0123456789") != std::string::npos) return;
    if (Code != "0") {
      // A section is named by the pair that follows its SECTION.
      if (Code == "2" && !Open.empty() && Open == "SECTION") Open = UpperCase(Trim(FLines[L + 1]));
      continue;
    }
    const std::string Value = UpperCase(Trim(FLines[L + 1]));
    if (Value == "EOF") return;
    if (Value == "SECTION") {
      Open = "SECTION";
      OpenLine = L + 1;
    } else if (Value == "ENDSEC") {
      Open.clear();
    }
  }
  // Reached only when no EOF pair was found; a file whose sections are all closed still passes.
  if (Open.empty()) return;
  const std::string What = Open == "SECTION" ? std::string("a section") : "its " + Open + " section";
  throw EReadError(Format("DXF: the file was cut short inside %s (begun at line %d), line %d", What,
                          static_cast<int>(OpenLine), static_cast<int>(FLines.size())));
}

const TDXFLayer* TDXFLayers::GetLayerByName(const std::string& AName) const {
  const int At = IndexOf(AName);
  return At < 0 ? nullptr : FList[static_cast<size_t>(At)].get();
}

// With duplicate names the first layer read wins; GetLayerByName turns the -1 into a null pointer.
int TDXFLayers::IndexOf(const std::string& AName) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (SameText(FList[I]->Name, AName)) return static_cast<int>(I);
  return -1;
}

// Without a TABLES section nothing is added and the position is back at the start. Each loop peeks
// for its end and each ReadEntity consumes one code 0 pair, so every round makes progress.
void TDXFLayers::ReadFromDXF(TDXFFile& ADXFFile) {
  if (!ADXFFile.FindTablesSection()) return;
  while (!ADXFFile.EndOfSection()) {
    if (ADXFFile.ReadEntity() != dxfTable) continue;
    // The pair after TABLE names the table. The entries of other tables are then passed over one
    // by one by the outer loop.
    ADXFFile.Readline();
    if (UpperCase(Trim(ADXFFile.ReadString())) != "LAYER") continue;
    GlobalConsole->Writeln("DXF: Reading Layers...");
    while (!ADXFFile.EndOfTable()) {
      if (ADXFFile.ReadEntity() != dxfLayer) continue;
      auto& Layer = *FList.emplace_back(std::make_unique<TDXFLayer>());
      // Collects name and colour up to the next code 0, in whichever order they come; other codes
      // are read and dropped.
      while (!ADXFFile.EndOfEntity()) {
        ADXFFile.Readline();
        if (ADXFFile.Code() == 2) Layer.Name = ADXFFile.ReadString();
        else if (ADXFFile.Code() == 62) Layer.Color = ADXFFile.ReadColor();
      }
    }
  }
}

} // namespace hulvane
