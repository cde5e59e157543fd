#pragma once
// The frame scheme of a design: frame 0 at an origin and frames following at a spacing that may
// change from one zone of the hull to the next. The scheme converts between X and frame numbers,
// reads and writes its one-line definition ("0 0.6 10 0.7 REV") and draws the frame ticks. A
// position along the length is stated as a TFrameOffset: a plain X or a frame plus an offset.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

class IGraphics;

// A position along the length: frame FrameIndex plus Offset, or the plain X Offset.
struct TFrameOffset {
  double FrameIndex = 0;
  bool HasFrameIndex = false;
  double Offset = 0;

  TFrameOffset() = default;
  // The plain position.
  explicit TFrameOffset(double APosition) : Offset(APosition) {}
  TFrameOffset(double AFrame, double AOffset) : FrameIndex(AFrame), HasFrameIndex(true), Offset(AOffset) {}
  // Parses "#12+0.3", "FR12+0.3", "-#3" or "25.7"; raises "TFrameOffset.AsString - <message>".
  explicit TFrameOffset(const std::string& AFrameDefinition);

  // Plain: the X with up to four decimals and the user's decimal separator; frame form:
  // "#12", "#12+0.3", "#12-0.3", "#-3" with "." as decimal separator.
  std::string AsString() const;
  void SetAsString(const std::string& Value);

  // Parse without raising: false with the message when the text is no frame definition.
  static bool Validate(const std::string& AFrameDefinition);
  static bool Validate(const std::string& AFrameDefinition, TFrameOffset& AFrameOffset);
  static bool Validate(const std::string& AFrameDefinition, TFrameOffset& AFrameOffset,
                       std::string& AErrorMessage);

  // The frame and the offset are compared, not the kind: frame 0 offset 5 equals the plain 5.
  bool operator==(const TFrameOffset& Other) const {
    return FrameIndex == Other.FrameIndex && Offset == Other.Offset;
  }
};

// One zone of constant frame spacing.
class TFrameSpacing {
public:
  double XLocation(double Frame) const { return FReversed ? FConstant - Frame * FSize : FConstant + Frame * FSize; }
  // The fractional frame number at X.
  double FLocation(double X) const { return FReversed ? -(X - FConstant) / FSize : (X - FConstant) / FSize; }
  // The frame truncated towards zero and the offset from it.
  TFrameOffset FrameOffset(double X) const;
  bool FrameIn(double Frame) const { return FStartFrame <= Frame && Frame < FEndFrame; }
  bool XIn(double X) const {
    return FReversed ? (FEndLocation <= X && X < FStartLocation) : (FStartLocation <= X && X < FEndLocation);
  }

  bool FReversed = false;
  double FSize = 1;
  double FConstant = 0;
  double FStartLocation = 0, FEndLocation = 0;
  int FStartFrame = 0, FEndFrame = 0;
};

// The zones in definition order, owned.
class TFrameSpacings {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TFrameSpacing* GetSpacing(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TFrameSpacing* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TFrameSpacing* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  TFrameSpacing* Add(std::unique_ptr<TFrameSpacing> ASpacing);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TFrameSpacing>> FList;
};

// The first and the last frame a scheme may hold.
constexpr int FirstFrameOfScheme = -100000;
constexpr int EndFrameOfScheme = 300000;
// The whole frame nearest a fractional frame, as a single-precision value rounds (halves to
// even), kept within FirstFrameOfScheme .. EndFrameOfScheme; NaN gives 0.
int NearestWholeFrame(double AFrame);

class TFrames : public TObject, public IFrameScheme {
public:
  static constexpr TClassDescriptor ClassInfo{"TFrames", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TFrames() = default;
  TFrames(const TFrames&) = delete;
  TFrames& operator=(const TFrames&) = delete;

  const TFrameSpacings& Spacing() const { return FSpacing; }
  bool Empty() const { return FSpacing.Count() == 0; }
  double Origin() const { return FOrigin; }
  bool Reverse() const { return FReverse; }
  double MinX() const { return FMinX; }
  double MaxX() const { return FMaxX; }
  // The X extent over which ticks are drawn and picked.
  void SetExtent(double AMinX, double AMaxX) { FMinX = AMinX; FMaxX = AMaxX; }

  // The definition: origin, first spacing, pairs of start frame and spacing, " REV" when
  // reversed; "." as decimal separator.
  std::string AsString() const;
  // Reads a definition (an optional "Frames" keyword and "REV" anywhere). A text that fails
  // leaves the scheme as it was. Raises "Error in frame Definition, Wrong number of Parameters"
  // for a wrong word count, the number conversion's message for a word that is no number, and
  // a message of its own for a spacing of 0.
  void SetAsString(const std::string& Value);
  // As AsString with the user's decimal separator.
  std::string AsUIString() const;
  void SetAsUIString(const std::string& Value) { SetAsString(Value); }
  // A text beginning with the keyword "Frames": an odd number of words, more than two, once the
  // first "REV" is taken out.
  static bool ValidateDefinition(const std::string& ADefinition);

  // From a source with zones; an empty source changes nothing. The extent is not copied.
  void Assign(const TFrames& AFrames);
  std::unique_ptr<TFrames> Copy() const;
  // The same zones with the origin mapped by X -> M0 X + M3 and the spacings scaled by M0 (a scale
  // of 0 keeps the spacings).
  std::unique_ptr<TFrames> Transform(const TMMatrix& AMatrix) const;

  TFrameSpacing* GetFrameSpacingFromFrame(double Frame) const;
  TFrameSpacing* GetFrameSpacingFromLocation(double X) const;
  // The X of a frame; -1 when no zone holds it.
  double X(double Frame) const override;
  // Offset, plus the frame's X in the frame form.
  double X(const TFrameOffset& AFrameOffset) const;
  // The fractional frame at X; -1 when no zone holds X.
  double Fr(double X) const;
  // X as the nearer frame plus an offset; the plain position 0 outside every zone.
  TFrameOffset FrameOffset(double X) const;
  // The first and the last whole frame of the drawn extent, in increasing order.
  void FrameRange(int& AFirst, int& ALast) const;
  // The ticks: a line along X over the extent and a cross at every frame, twice as large at
  // every tenth. Nothing for a scheme without zones.
  void Draw(IGraphics& View) const;

  bool SpacingDefined() const override { return !Empty(); }

private:
  void UpdateSpacingRanges();

  TFrameSpacings FSpacing;
  double FOrigin = 0;
  double FMinX = 0, FMaxX = 0;
  bool FReverse = false;
};

} // namespace hulvane
