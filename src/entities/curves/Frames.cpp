/*
 * Turns the one-line definition of a frame scheme into zones of constant spacing and converts
 * between X and frame numbers through them. Parsing fills in the spacings and start frames;
 * UpdateSpacingRanges then derives end frames, constants and X ranges, and the conversions depend
 * on it having run. Positions such as "#12+0.3" are parsed and printed separately by TFrameOffset.
 * Copying goes through the definition text, while a transformation copies the zones and calculates
 * their ranges anew.
 */
#include "entities/curves/Frames.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Stands for the open ends of a scheme with one zone, so that XIn also accepts an X beyond the
// locations of the frame limits.
constexpr double FarLocation = 1e33;

// The number of a frame-definition part; "," and "." both mark the fraction.
bool FrameNumber(const std::string& AText, double& AValue) {
  if (AText.empty()) return false;
  return TryTextToFloat(AText, AValue) && std::isfinite(AValue);
}

// Removes the first "REV" in any letter case; true when there was one.
bool RemoveReverseWord(std::string& AText) {
  const size_t P = UpperCase(AText).find("REV");
  if (P == std::string::npos) return false;
  AText.erase(P, 3);
  return true;
}

std::string SchemeNumber(double AValue, char ADecimalSeparator) {
  std::string S = FloatToStr(AValue);
  if (ADecimalSeparator != '.') std::replace(S.begin(), S.end(), '.', ADecimalSeparator);
  return S;
}

} // namespace

// The whole frame nearest a fractional one, within the frames a scheme may hold (a position
// that has no frame number, such as one beyond a spacing of 1e308, counts as frame 0).
int NearestWholeFrame(double AFrame) {
  if (std::isnan(AFrame)) return 0;
  // Limiting before the cast matters, as a double outside the range of int would be undefined
  // there. The step through single precision decides near-halves: 3.4999999999 becomes 3.5 and
  // then rounds to 4, while 2.5 gives 2.
  const double Clamped = std::clamp(RoundToSingle(AFrame), double(FirstFrameOfScheme), double(EndFrameOfScheme));
  return static_cast<int>(RoundHalfEven(Clamped));
}

// ---------------------------------------------------------------------------------------------
// TFrameOffset

TFrameOffset::TFrameOffset(const std::string& AFrameDefinition) { SetAsString(AFrameDefinition); }

void TFrameOffset::SetAsString(const std::string& Value) {
  TFrameOffset Result;
  std::string Message;
  if (!Validate(Value, Result, Message)) throw Exception("TFrameOffset.AsString - " + Message);
  *this = Result;
}

std::string TFrameOffset::AsString() const {
  if (!HasFrameIndex) return FormatFloatOptionalDecimals(Offset, 4, UserDecimalSeparator());
  std::string S = "#" + FormatFloatOptionalDecimals(FrameIndex, 4);
  // A negative offset brings its own minus sign, so just the plus has to be added: 12 and -0.3
  // give "#12-0.3", and an offset of 0 adds nothing.
  if (Offset > 0) S += "+" + FormatFloatOptionalDecimals(Offset, 4);
  if (Offset < 0) S += FormatFloatOptionalDecimals(Offset, 4);
  return S;
}

bool TFrameOffset::Validate(const std::string& AFrameDefinition) {
  TFrameOffset Result;
  std::string Message;
  return Validate(AFrameDefinition, Result, Message);
}

bool TFrameOffset::Validate(const std::string& AFrameDefinition, TFrameOffset& AFrameOffset) {
  std::string Message;
  return Validate(AFrameDefinition, AFrameOffset, Message);
}

// Without "#" or "FR" the whole text is a plain X; with one it is a frame and an optional signed
// offset. "FR-12+0.3" loses its leading minus to SuffixMinus, leaves "12+0.3", splits at the plus
// and gives frame -12 with offset 0.3. On failure AFrameOffset holds the plain position 0 and
// AErrorMessage the reason; on success the message is empty.
bool TFrameOffset::Validate(const std::string& AFrameDefinition, TFrameOffset& AFrameOffset,
                            std::string& AErrorMessage) {
  AFrameOffset = TFrameOffset(0.0);
  AErrorMessage.clear();
  auto Fail = [&AErrorMessage](const std::string& AMessage) {
    AErrorMessage = AMessage;
    return false;
  };
  const std::string Text = UpperCase(Trim(AFrameDefinition));
  if (Text.empty()) return Fail("Frame definition is empty");
  const size_t Hash = Text.find('#');
  const size_t Fr = Text.find("FR");
  if (Hash != std::string::npos && Fr != std::string::npos)
    return Fail("Frame definition contains both # and FR prefixes");
  if (Hash == std::string::npos && Fr == std::string::npos) {
    double X = 0;
    if (!FrameNumber(Text, X)) return Fail(Format("Value (%s) is not a number", Text));
    AFrameOffset = TFrameOffset(X);
    return true;
  }
  const size_t Marker = Hash != std::string::npos ? Hash : Fr;
  const size_t MarkerLength = Hash != std::string::npos ? 1 : 2;
  bool PrefixMinus = false;
  if (Marker == 1) {
    if (Text[0] != '-')
      return Fail(Format("Frame is prefixed by bad character '%s', only negative sign allowed", Text.substr(0, 1)));
    PrefixMinus = true;
  }
  size_t Start = Marker + MarkerLength;
  // Start is at most the length of the text, where substr returns an empty string instead of
  // raising, so a lone "#" fails in the next test.
  const std::string Suffix = Text.substr(Start, 1);
  if (Suffix.empty() || !(Suffix[0] == '-' || std::isdigit(static_cast<unsigned char>(Suffix[0]))))
    return Fail(Format("Frame is suffixed by bad character '%s', only negative sign allowed", Suffix));
  const bool SuffixMinus = Suffix[0] == '-';
  if (PrefixMinus && SuffixMinus) return Fail("Frame number cannot be prefixed and suffixed by negative sign");
  if (SuffixMinus) ++Start;
  const std::string Number = Text.substr(Start);
  const char Separator = UserDecimalSeparator();
  for (char C : Number)
    if (!(std::isdigit(static_cast<unsigned char>(C)) || C == '+' || C == '-' || C == '.' || C == Separator))
      return Fail(Format("Invalid character '%s found in frame definition", std::string(1, C)));
  const size_t Plus = Number.find('+');
  const size_t Minus = Number.find('-');
  if (Plus != std::string::npos && Minus != std::string::npos)
    return Fail("Frame defintion includes both positive and negative signs (" + Number + ")");
  // Number is empty for "#-", and front and back are undefined on an empty string. FrameNumber
  // refuses that text further down.
  if (!Number.empty() && (Number.front() == '+' || Number.back() == '+'))
    return Fail("Positive sign cannot appear at the beginning or end of the numerical frame definition (" +
                Number + ")");
  if (!Number.empty() && (Number.front() == '-' || Number.back() == '-'))
    return Fail("Negative sign cannot appear at the beginning or end of the numerical frame definition (" +
                Number + ")");
  TFrameOffset Result;
  Result.HasFrameIndex = true;
  const size_t Sign = Plus != std::string::npos ? Plus : Minus;
  if (Sign == std::string::npos) {
    if (!FrameNumber(Number, Result.FrameIndex)) return Fail(Number + " is not a number");
  } else {
    const std::string FrameText = Number.substr(0, Sign);
    const std::string OffsetText = Number.substr(Sign + 1);
    if (!FrameNumber(FrameText, Result.FrameIndex)) return Fail(Format("Frame value (%s) is not a number", FrameText));
    if (!OffsetText.empty()) {
      if (!FrameNumber(OffsetText, Result.Offset))
        return Fail(Format("Offset value (%s) is not a number", OffsetText));
      if (Sign == Minus) Result.Offset = -Result.Offset;
    }
  }
  // The leading minus belongs to the frame alone: "-#3+0.5" is frame -3 with offset +0.5.
  if (PrefixMinus || SuffixMinus) Result.FrameIndex = -Result.FrameIndex;
  AFrameOffset = Result;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TFrameSpacing, TFrameSpacings

TFrameOffset TFrameSpacing::FrameOffset(double X) const {
  // The offset is measured along X, not in the direction of the frames. With constant 0 and
  // spacing 0.6, X 7.5 is frame 12 at 7.2 plus 0.3; in a reversed zone X -7.5 is frame 12 at -7.2
  // minus 0.3.
  const double Frame = std::trunc(FLocation(X));
  return TFrameOffset(Frame, X - XLocation(Frame));
}

TFrameSpacing* TFrameSpacings::Add(std::unique_ptr<TFrameSpacing> ASpacing) {
  FList.push_back(std::move(ASpacing));
  return FList.back().get();
}

// ---------------------------------------------------------------------------------------------
// TFrames: the definition text

std::string TFrames::AsString() const {
  std::string S = SchemeNumber(FOrigin, '.');
  for (int I = 0; I < FSpacing.Count(); ++I) {
    const TFrameSpacing* Zone = FSpacing.GetSpacing(I);
    // The first zone's start frame is left out because UpdateSpacingRanges sets it to
    // FirstFrameOfScheme.
    if (I > 0) S += " " + std::to_string(Zone->FStartFrame);
    S += " " + SchemeNumber(Zone->FSize, '.');
  }
  S = Trim(S);
  if (FReverse) S += " REV";
  return S;
}

std::string TFrames::AsUIString() const {
  const char Separator = UserDecimalSeparator();
  std::string S = SchemeNumber(FOrigin, Separator);
  for (int I = 0; I < FSpacing.Count(); ++I) {
    const TFrameSpacing* Zone = FSpacing.GetSpacing(I);
    if (I > 0) S += " " + std::to_string(Zone->FStartFrame);
    S += " " + SchemeNumber(Zone->FSize, Separator);
  }
  S = Trim(S);
  if (FReverse) S += " REV";
  return S;
}

bool TFrames::ValidateDefinition(const std::string& ADefinition) {
  std::string Text = ADefinition;
  RemoveReverseWord(Text);
  const int Words = WordCount(Text);
  // Counts words and looks at nothing else, so SetAsString may still raise on a text that passes.
  // "Frames 0 0.6" has three words, "Frames 0 0.6 10 0.7" has five.
  return Words % 2 == 1 && Words > 2;
}

void TFrames::SetAsString(const std::string& Value) {
  std::string Text = Value;
  const size_t Keyword = UpperCase(Text).find("FRAMES");
  if (Keyword != std::string::npos) Text.erase(0, std::min(Text.size(), Keyword + 7));
  const bool Reversed = RemoveReverseWord(Text);
  const std::vector<std::string> Words = WordList(Text);
  if (Words.size() < 2 || Words.size() % 2 != 0)
    throw Exception("Error in frame Definition, Wrong number of Parameters");
  // Built aside and taken over whole, so that a text that fails half-way keeps the old scheme.
  TFrameSpacings Zones;
  const double Origin = TextToFloat(Words[0]);
  for (size_t I = 0; I < Words.size() / 2; ++I) {
    auto Zone = std::make_unique<TFrameSpacing>();
    // The first zone is its spacing alone; every further one a start frame and a spacing.
    if (I > 0) Zone->FStartFrame = StrToInt(Words[2 * I]);
    Zone->FSize = TextToFloat(Words[2 * I + 1]);
    // Every conversion divides by the spacing.
    if (Zone->FSize == 0 || !std::isfinite(Zone->FSize))
      throw Exception("Error in frame Definition, Frame spacing cannot be zero");
    Zone->FReversed = Reversed;
    Zones.Add(std::move(Zone));
  }
  if (!std::isfinite(Origin)) throw Exception("Error in frame Definition, Origin is not a number");
  FSpacing = std::move(Zones);
  FOrigin = Origin;
  FReverse = Reversed;
  UpdateSpacingRanges();
}

// Works outwards from the zone that holds frame 0, whose constant is the origin, and joins the
// neighbours at their shared boundary. For "0 0.6 10 0.7" zone 0 ends at X 6; zone 1 starts there,
// gets the constant 6 - 10 * 0.7 = -1 and so puts frame 20 at 13. It has to run after a change of
// origin, spacing, start frame or direction.
void TFrames::UpdateSpacingRanges() {
  const int N = FSpacing.Count();
  if (N == 0) return;
  if (N == 1) {
    TFrameSpacing* Zone = FSpacing.First();
    Zone->FStartFrame = FirstFrameOfScheme;
    Zone->FEndFrame = EndFrameOfScheme;
    // XIn expects the start above the end in a reversed zone, so the two far ends change places.
    Zone->FStartLocation = Zone->FReversed ? FarLocation : -FarLocation;
    Zone->FEndLocation = Zone->FReversed ? -FarLocation : FarLocation;
    Zone->FConstant = FOrigin;
    return;
  }
  FSpacing.First()->FStartFrame = FirstFrameOfScheme;
  // FrameIn leaves out the end frame, so with increasing start frames a boundary frame belongs to
  // the later zone alone.
  for (int I = 0; I < N; ++I)
    FSpacing.GetSpacing(I)->FEndFrame = I + 1 < N ? FSpacing.GetSpacing(I + 1)->FStartFrame : EndFrameOfScheme;
  int Home = 0;
  while (Home < N - 1 && !FSpacing.GetSpacing(Home)->FrameIn(0)) ++Home;
  TFrameSpacing* Zero = FSpacing.GetSpacing(Home);
  Zero->FConstant = FOrigin;
  Zero->FStartLocation = Zero->XLocation(Zero->FStartFrame);
  Zero->FEndLocation = Zero->XLocation(Zero->FEndFrame);
  // Runs downwards because a zone takes its end from the start of the zone after it. The constant
  // is solved from that boundary: spacing 0.6 ending at frame -5 and X -2.5 gives -2.5 + 5 * 0.6 =
  // 0.5.
  for (int I = Home - 1; I >= 0; --I) {
    TFrameSpacing* Zone = FSpacing.GetSpacing(I);
    Zone->FEndLocation = FSpacing.GetSpacing(I + 1)->FStartLocation;
    Zone->FConstant = Zone->FReversed ? Zone->FEndLocation + Zone->FEndFrame * Zone->FSize
                                      : Zone->FEndLocation - Zone->FEndFrame * Zone->FSize;
    Zone->FStartLocation = Zone->XLocation(Zone->FStartFrame);
  }
  for (int I = Home + 1; I < N; ++I) {
    TFrameSpacing* Zone = FSpacing.GetSpacing(I);
    Zone->FStartLocation = FSpacing.GetSpacing(I - 1)->FEndLocation;
    Zone->FConstant = Zone->FReversed ? Zone->FStartLocation + Zone->FStartFrame * Zone->FSize
                                      : Zone->FStartLocation - Zone->FStartFrame * Zone->FSize;
    Zone->FEndLocation = Zone->XLocation(Zone->FEndFrame);
  }
}

// ---------------------------------------------------------------------------------------------
// TFrames: copies

void TFrames::Assign(const TFrames& AFrames) {
  if (AFrames.Empty()) return;
  SetAsString(AFrames.AsString());
}

std::unique_ptr<TFrames> TFrames::Copy() const {
  auto Result = std::make_unique<TFrames>();
  Result->Assign(*this);
  return Result;
}

std::unique_ptr<TFrames> TFrames::Transform(const TMMatrix& AMatrix) const {
  auto Result = std::make_unique<TFrames>();
  // A transformation that collapses the length (an X scale of 0, as a projection onto a
  // transverse plane) would leave zones of spacing 0, which no conversion survives: the
  // spacings then stay as they were and only the origin moves.
  const double Scale = AMatrix[0] != 0 && std::isfinite(AMatrix[0]) ? AMatrix[0] : 1;
  // With 2 and 1 in elements 0 and 3, an origin of 3 becomes 7 and a spacing of 0.6 becomes 1.2,
  // while the start frames stay. An origin that is not finite falls back to the old one.
  const double Origin = AMatrix[0] * FOrigin + AMatrix[3];
  Result->FOrigin = std::isfinite(Origin) ? Origin : FOrigin;
  Result->FReverse = FReverse;
  for (int I = 0; I < FSpacing.Count(); ++I) {
    auto Zone = std::make_unique<TFrameSpacing>(*FSpacing.GetSpacing(I));
    Zone->FSize *= Scale;
    Result->FSpacing.Add(std::move(Zone));
  }
  Result->UpdateSpacingRanges();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TFrames: conversions

TFrameSpacing* TFrames::GetFrameSpacingFromFrame(double Frame) const {
  for (int I = 0; I < FSpacing.Count(); ++I)
    if (FSpacing.GetSpacing(I)->FrameIn(Frame)) return FSpacing.GetSpacing(I);
  return nullptr;
}

TFrameSpacing* TFrames::GetFrameSpacingFromLocation(double X) const {
  for (int I = 0; I < FSpacing.Count(); ++I)
    if (FSpacing.GetSpacing(I)->XIn(X)) return FSpacing.GetSpacing(I);
  return nullptr;
}

// -1 can also be a real X, so a caller that must tell the two apart asks GetFrameSpacingFromFrame
// for null.
double TFrames::X(double Frame) const {
  double Result = -1;
  for (int I = 0; I < FSpacing.Count(); ++I)
    if (FSpacing.GetSpacing(I)->FrameIn(Frame)) Result = FSpacing.GetSpacing(I)->XLocation(Frame);
  return Result;
}

double TFrames::X(const TFrameOffset& AFrameOffset) const {
  return AFrameOffset.HasFrameIndex ? X(AFrameOffset.FrameIndex) + AFrameOffset.Offset : AFrameOffset.Offset;
}

double TFrames::Fr(double AX) const {
  double Result = -1;
  for (int I = 0; I < FSpacing.Count(); ++I)
    if (FSpacing.GetSpacing(I)->XIn(AX)) Result = FSpacing.GetSpacing(I)->FLocation(AX);
  return Result;
}

TFrameOffset TFrames::FrameOffset(double AX) const {
  TFrameOffset Result(0.0);
  for (int I = 0; I < FSpacing.Count(); ++I)
    if (FSpacing.GetSpacing(I)->XIn(AX)) Result = FSpacing.GetSpacing(I)->FrameOffset(AX);
  // A position past the middle is restated from the next frame. With spacing 0.6 from 0, X 7.7 is
  // first frame 12 plus 0.5; frame 13 at 7.8 is just 0.1 away, so the result is frame 13 with
  // offset -0.1.
  if (Result.HasFrameIndex && Result.Offset > 0) {
    const double Next = X(Result.FrameIndex + 1);
    if (Next - AX < Result.Offset) Result = TFrameOffset(Result.FrameIndex + 1, AX - Next);
  }
  return Result;
}

void TFrames::FrameRange(int& AFirst, int& ALast) const {
  AFirst = NearestWholeFrame(Fr(FMinX));
  ALast = NearestWholeFrame(Fr(FMaxX));
  // In a reversed scheme the higher frame lies at the smaller X, so the two ends arrive in falling
  // order.
  if (AFirst > ALast) std::swap(AFirst, ALast);
}

void TFrames::Draw(IGraphics& View) const {
  if (Empty()) return;
  double S = DBL_MAX;
  for (int I = 0; I < FSpacing.Count(); ++I) S = std::min(S, std::fabs(FSpacing.GetSpacing(I)->FSize));
  View.Line(FMinX, 0, 0, FMaxX, 0, 0);
  int First = 0, Last = 0;
  FrameRange(First, Last);
  const TFrameSpacing* Zone = nullptr;
  for (int I = First; I <= Last; ++I) {
    if (Zone == nullptr || !Zone->FrameIn(I)) Zone = GetFrameSpacingFromFrame(I);
    // The last frame may be EndFrameOfScheme, which FrameIn excludes from the zones.
    if (Zone == nullptr) continue;
    const double AtX = Zone->XLocation(I);
    // The remainder is 0 for negative tenths as well, so frame -10 gets the double size just as 10
    // does.
    const double Size = I % 10 == 0 ? 2 * S : S;
    View.Line(AtX, 0, 0, AtX, 0, -Size);
    View.Line(AtX, -Size, 0, AtX, Size, 0);
  }
}

} // namespace hulvane
