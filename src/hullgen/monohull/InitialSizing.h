#pragma once
// Initial sizing of a monohull from a few design choices (length, speed and three dimension
// ratios): principal dimensions, form coefficients from published empirical rules unless the
// user fixes them, the parallel middle body, the split into entrance and run, the centre of
// buoyancy, volume and midship area; a section area summary through the sizing section area
// curve; the wireframe of the principal dimensions; and the text block that stores the values.
//
// Lengths are in the model's unit (the rules assume metres), the speed in metres per second;
// LCBPercent is in percent of the length, positive forward of mid-length.
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/SectionsSummary.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

enum TCbRule : uint8_t { cbXForm, cbAyre, cbOptimal1, cbOptimal2, cbJensen };
enum TCmRule : uint8_t { cmRule1, cmRule2, cmRule3 };
enum TLCBRule : uint8_t { lrXForm, lrGeneric, lrTankerBulker };
enum TInitialSizingOverride : uint8_t { ovCb, ovCp, ovPMB, ovEntranceRun, ovLCB };

struct TInitialSizingOverrides {
  uint8_t Bits = 0;
  constexpr TInitialSizingOverrides() = default;
  constexpr TInitialSizingOverrides(std::initializer_list<TInitialSizingOverride> Overrides) {
    for (auto O : Overrides) Include(O);
  }
  constexpr bool Contains(TInitialSizingOverride O) const { return (Bits >> O) & 1u; }
  constexpr void Include(TInitialSizingOverride O) { Bits |= uint8_t(1u << O); }
  constexpr void Exclude(TInitialSizingOverride O) { Bits &= uint8_t(~(1u << O)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TInitialSizingOverrides, TInitialSizingOverrides) = default;
};

class TInitialSizing;

// The corners of the principal-dimension box on one side of the centreline and the transverse
// frames at the ends of the parallel middle body: 24 points, 18 without a middle body.
class TInitialSizingPoints {
public:
  explicit TInitialSizingPoints(const TInitialSizing& AInitialSizing) : FInitialSizing(AInitialSizing) {}
  int Count() const;
  // The zero vector outside 0 .. Count - 1.
  TMVector GetPoint(int Index) const;
  void Draw(IGraphics& View, TEditHandleIcon Icon) const;

private:
  const TInitialSizing& FInitialSizing;
};

// The edges between those points: 24, 20 without a middle body.
class TInitialSizingEdges {
public:
  explicit TInitialSizingEdges(const TInitialSizing& AInitialSizing) : FInitialSizing(AInitialSizing) {}
  int Count() const;
  // The zero segment outside 0 .. Count - 1.
  TMSegment GetEdge(int Index) const;
  void Draw(IGraphics& View) const;

private:
  const TInitialSizing& FInitialSizing;
};

class TInitialSizingFramework {
public:
  explicit TInitialSizingFramework(const TInitialSizing& AInitialSizing) : FPoints(AInitialSizing), FEdges(AInitialSizing) {}
  const TInitialSizingPoints& Points() const { return FPoints; }
  const TInitialSizingEdges& Edges() const { return FEdges; }
  // The points as edit handles of the icon, then the edges.
  void Draw(IGraphics& View, TEditHandleIcon Icon) const;

private:
  TInitialSizingPoints FPoints;
  TInitialSizingEdges FEdges;
};

class TInitialSizing {
public:
  TInitialSizing();
  TInitialSizing(const TInitialSizing&) = delete;
  TInitialSizing& operator=(const TInitialSizing&) = delete;

  // The defaults: length 120, speed 6.1728, L/B 7.6, B/D 1.34, D/T 1.7, the first Cb and Cm
  // rules and the generic LCB rule, no overrides. The stored coefficients stay.
  void InitialiseValues();
  // Copies the inputs, rules and overrides (not the stored coefficients).
  void Assign(const TInitialSizing& AInitialSizing);

  double Length() const { return FLength; }
  void SetLength(double Value) { FLength = Value; }
  double Velocity() const { return FVelocity; }
  void SetVelocity(double Value) { FVelocity = Value; }
  double FroudeNumber() const;
  void SetFroudeNumber(double Value);
  double LengthBreadthRatio() const { return FLengthBreadthRatio; }
  void SetLengthBreadthRatio(double Value) { FLengthBreadthRatio = Value; }
  double BreadthDepthRatio() const { return FBreadthDepthRatio; }
  void SetBreadthDepthRatio(double Value) { FBreadthDepthRatio = Value; }
  // D / T: the depth divided by it gives the draught.
  double DraughtDepthRatio() const { return FDraughtDepthRatio; }
  void SetDraughtDepthRatio(double Value) { FDraughtDepthRatio = Value; }
  double Breadth() const;
  void SetBreadth(double Value);
  double Depth() const;
  void SetDepth(double Value);
  double Draught() const;
  void SetDraught(double Value);

  // Each coefficient reads the user's value when overridden, else its rule's (stored, so that
  // the text block holds the last values); writing one turns its override on. Cm has no
  // override of its own: writing it fixes Cp.
  double Cb() const;
  void SetCb(double Value);
  double Cp() const;
  void SetCp(double Value);
  double Cm() const;
  void SetCm(double Value);
  // Parallel middle body over length; never below 0.
  double PMBLengthRatio() const;
  void SetPMBLengthRatio(double Value);
  double PMB() const;
  void SetPMB(double Value);
  double EntranceRunRatio() const;
  void SetEntranceRunRatio(double Value);
  double LCBPercent() const;
  void SetLCBPercent(double Value);
  // From the aft end.
  double LCB() const;
  void SetLCB(double Value);
  // The middle of the parallel middle body; writing it fixes the entrance/run ratio.
  double XMid() const;
  void SetXMid(double Value);
  double LengthRun() const;
  double LengthEntrance() const;
  double Volume() const;
  double MidshipSectionArea() const;
  TMaxMin Size() const;
  // Computed on every read through the sizing section area curve, and kept.
  TSectionAreaSummary SectionAreaSummary();

  TCbRule CbRule() const { return FCbRule; }
  void SetCbRule(TCbRule Value) { FCbRule = Value; }
  TCmRule CmRule() const { return FCmRule; }
  void SetCmRule(TCmRule Value) { FCmRule = Value; }
  TLCBRule LCBRule() const { return FLCBRule; }
  void SetLCBRule(TLCBRule Value) { FLCBRule = Value; }
  // The display names; a name that matches no rule (ignoring case) leaves the rule unchanged.
  std::string CbRuleAsString() const;
  void SetCbRuleAsString(std::string_view Value);
  std::string CmRuleAsString() const;
  void SetCmRuleAsString(std::string_view Value);
  std::string LCBRuleAsString() const;
  void SetLCBRuleAsString(std::string_view Value);
  static void EnumerateCBRule(std::vector<std::string>& AStrings);
  static void EnumerateCmRule(std::vector<std::string>& AStrings);
  static void EnumerateLCBRule(std::vector<std::string>& AStrings);

  TInitialSizingOverrides Overrides() const { return FOverrides; }
  bool Changed() const { return FChanged; }
  void SetChanged(bool Value) { FChanged = Value; }
  const TInitialSizingFramework& Framework() const { return *FFramework; }

  // The principal-dimension box across both sides and the frames at the middle body.
  void Draw(IGraphics& View) const;
  // The 14-line block; reading takes the lines by position and ignores their keys. A missing
  // line or a value that does not convert in the first ten raises the number-conversion error;
  // values read before it stay.
  void WriteToFile(std::ostream& F) const;
  void ReadFromFile(std::istream& F);
  // "[TInitialSizing]" and the block.
  void SaveToFile(const std::string& AFileName) const;

private:
  double RuleCb() const;
  double RuleCm() const;
  double RuleLCBPercent() const;

  std::unique_ptr<TInitialSizingFramework> FFramework;
  bool FChanged = true;
  TInitialSizingOverrides FOverrides;
  TCbRule FCbRule = cbXForm;
  TCmRule FCmRule = cmRule1;
  TLCBRule FLCBRule = lrGeneric;
  double FLength = 120;
  double FVelocity = 6.1728;
  mutable double FCb = 0;
  mutable double FCp = 0;
  mutable double FPMBRatio = 0;
  mutable double FEntranceRunRatio = 0;
  mutable double FLCBPercentage = 0;
  double FLengthBreadthRatio = 7.6;
  double FBreadthDepthRatio = 1.34;
  double FDraughtDepthRatio = 1.7;
  TSectionAreaSummary FSectionAreaSummary;
};

} // namespace hulvane
