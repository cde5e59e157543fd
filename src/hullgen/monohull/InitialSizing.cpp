/*
 * Turns a length, a speed and three ratios into the main dimensions and form coefficients of a
 * ship, and hands them on as handles, edges, lines, a section area summary and a text block. The
 * dimensions form a chain, breadth from length, depth from breadth and draught from depth, so a
 * change early in it moves what follows. Length and speed give the Froude number, from which a
 * rule makes Cb; Cm, Cp, PMB and the entrance/run ratio build on Cb in turn. A getter recalculates
 * its value by rule until a setter marks that value as an override.
 */
#include "hullgen/monohull/InitialSizing.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/monohull/VolkerSectionArea.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

constexpr double SizingGravity = 9.80665;

// The rule tables are indexed by the enum value, so their order must match the enums. The same
// words are shown in lists and written to the text block: after a renaming, blocks that hold the
// old word no longer match.
constexpr const char* CbRuleNames[] = {"Tribon Form", "Ayre", "Optimal1", "Optimal2", "Jensen"};
constexpr const char* CmRuleNames[] = {"Rule1", "Rule2", "Rule3"};
constexpr const char* LCBRuleNames[] = {"Tribon Form", "Generic", "Tanker/Bulk Carrier"};
// In the order of TInitialSizingOverride; the loops that write and read the overrides run over
// these five entries.
constexpr const char* OverrideNames[] = {"ovCb", "ovCp", "ovPMB", "ovEntranceRun", "ovLCB"};

// The index of the display name equal to Value without regard to case, or -1.
template <size_t N>
int SizingRuleIndex(const char* const (&Names)[N], std::string_view Value) {
  for (size_t i = 0; i < N; ++i)
    if (SameText(Names[i], Value)) return static_cast<int>(i);
  return -1;
}

template <size_t N>
void SizingEnumerate(const char* const (&Names)[N], std::vector<std::string>& AStrings) {
  AStrings.clear();
  for (const char* Name : Names) AStrings.emplace_back(Name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Framework

int TInitialSizingPoints::Count() const { return FInitialSizing.PMB() != 0 ? 24 : 18; }

// Indices 0 to 11 are the box, 12 to 17 the frame at the aft end of the PMB (or at XMid without
// one), 18 to 23 the frame at its forward end. An index out of range gives a default point. Only
// the centreline and the positive side are covered.
TMVector TInitialSizingPoints::GetPoint(int Index) const {
  const TInitialSizing& S = FInitialSizing;
  if (Index < 0 || Index >= Count()) return {};
  const double L = S.Length(), B2 = S.Breadth() / 2, D = S.Depth(), T = S.Draught();
  if (Index < 12) {
    // Pairs at the aft and forward ends: keel, deck and waterline, at the centreline and the side.
    const double X = Index % 2 ? L : 0;
    // The lowest bit of the index picks the end, the next one the side. Index 7, for example, is X
    // = L, Y = B2 (7 / 2 = 3, odd) and Z = D.
    const double Y = (Index / 2) % 2 ? B2 : 0;
    const double Z = Index < 4 ? 0 : (Index < 8 ? D : T);
    return {X, Y, Z};
  }
  const double PMB = S.PMB();
  // With XMid 65 and PMB 40 the frames stand at 45 and 85.
  const double X = Index < 18 ? (PMB == 0 ? S.XMid() : S.XMid() - PMB / 2) : S.XMid() + PMB / 2;
  // Within a frame the heights run keel, waterline, deck, unlike the box points above, which take
  // the deck before the waterline.
  const double YZ[6][2] = {{0, 0}, {B2, 0}, {0, T}, {B2, T}, {0, D}, {B2, D}};
  const int k = (Index - 12) % 6;
  return {X, YZ[k][0], YZ[k][1]};
}

void TInitialSizingPoints::Draw(IGraphics& View, TEditHandleIcon Icon) const {
  for (int i = 0; i < Count(); ++i) {
    const TMVector P = GetPoint(i);
    View.EditHandle(P.X, P.Y, P.Z, Icon);
  }
}

// Sixteen box edges plus four for each frame. The exact test against 0 holds because
// PMBLengthRatio returns a plain 0.0 for a negative ratio, so there is no small remainder to allow
// for.
int TInitialSizingEdges::Count() const { return FInitialSizing.PMB() != 0 ? 24 : 20; }

TMSegment TInitialSizingEdges::GetEdge(int Index) const {
  const TInitialSizing& S = FInitialSizing;
  if (Index < 0 || Index >= Count()) return {};
  const double L = S.Length(), B2 = S.Breadth() / 2, D = S.Depth(), T = S.Draught();
  if (Index < 16) {
    const TMSegment Box[16] = {
        {{0, 0, 0}, {L, 0, 0}},   {{0, B2, 0}, {L, B2, 0}}, {{0, 0, D}, {L, 0, D}},   {{0, B2, D}, {L, B2, D}},
        {{0, 0, T}, {L, 0, T}},   {{0, B2, T}, {L, B2, T}}, {{0, 0, 0}, {0, B2, 0}},  {{0, B2, 0}, {0, B2, D}},
        {{0, 0, 0}, {0, 0, D}},   {{0, 0, D}, {0, B2, D}},  {{0, 0, T}, {0, B2, T}},  {{L, 0, 0}, {L, B2, 0}},
        {{L, B2, 0}, {L, B2, D}}, {{L, 0, 0}, {L, 0, D}},   {{L, 0, D}, {L, B2, D}},  {{L, 0, T}, {L, B2, T}},
    };
    return Box[Index];
  }
  const double PMB = S.PMB();
  const double X = Index < 20 ? (PMB == 0 ? S.XMid() : S.XMid() - PMB / 2) : S.XMid() + PMB / 2;
  // Bottom, side, centreline and deck of the frame, as (Y, Z) pairs.
  const double Frame[4][4] = {{0, 0, B2, 0}, {B2, 0, B2, D}, {0, 0, 0, D}, {0, D, B2, D}};
  // Edges 16 to 19 and 20 to 23 run through the same four rows; only X differs.
  const double* E = Frame[(Index - 16) % 4];
  return {{X, E[0], E[1]}, {X, E[2], E[3]}};
}

void TInitialSizingEdges::Draw(IGraphics& View) const {
  for (int i = 0; i < Count(); ++i) {
    const TMSegment E = GetEdge(i);
    View.Line(E.P1, E.P2);
  }
}

void TInitialSizingFramework::Draw(IGraphics& View, TEditHandleIcon Icon) const {
  FPoints.Draw(View, Icon);
  FEdges.Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Sizing

TInitialSizing::TInitialSizing() : FFramework(std::make_unique<TInitialSizingFramework>(*this)) {
  InitialiseValues();
}

// Emptying the overrides puts the coefficients back on their rules. These defaults give a breadth
// of 120 / 7.6 = 15.79, a depth of 11.78, a draught of 6.93, a Froude number of about 0.18 and a
// Cb of about 0.78.
void TInitialSizing::InitialiseValues() {
  FLength = 120;
  FVelocity = 6.1728;
  FLengthBreadthRatio = 7.6;
  FBreadthDepthRatio = 1.34;
  FDraughtDepthRatio = 1.7;
  FCbRule = cbXForm;
  FCmRule = cmRule1;
  FLCBRule = lrGeneric;
  FOverrides = {};
  FChanged = true;
}

void TInitialSizing::Assign(const TInitialSizing& AInitialSizing) {
  FLength = AInitialSizing.FLength;
  FVelocity = AInitialSizing.FVelocity;
  FLengthBreadthRatio = AInitialSizing.FLengthBreadthRatio;
  FBreadthDepthRatio = AInitialSizing.FBreadthDepthRatio;
  FDraughtDepthRatio = AInitialSizing.FDraughtDepthRatio;
  FCbRule = AInitialSizing.FCbRule;
  FCmRule = AInitialSizing.FCmRule;
  FLCBRule = AInitialSizing.FLCBRule;
  FOverrides = AInitialSizing.FOverrides;
  FChanged = true;
}

double TInitialSizing::FroudeNumber() const { return FVelocity / std::sqrt(SizingGravity * FLength); }

// The speed is what is kept, so a later change of length changes the Froude number again, and with
// it each coefficient still on a rule that uses it.
void TInitialSizing::SetFroudeNumber(double Value) { FVelocity = Value * std::sqrt(SizingGravity * FLength); }

double TInitialSizing::Breadth() const { return FLength / FLengthBreadthRatio; }

// Depth and draught keep their ratios and scale along: from the defaults, a breadth of 20 gives a
// depth of 14.93 and a draught of 8.78. To set all three, go in the order breadth, depth, draught.
void TInitialSizing::SetBreadth(double Value) { FLengthBreadthRatio = FLength / Value; }

double TInitialSizing::Depth() const { return Breadth() / FBreadthDepthRatio; }

void TInitialSizing::SetDepth(double Value) { FBreadthDepthRatio = Breadth() / Value; }

// The ratio is depth over draught, whatever its name suggests: 1.7 puts the draught at 1 / 1.7 of
// the depth.
double TInitialSizing::Draught() const { return Depth() / FDraughtDepthRatio; }

void TInitialSizing::SetDraught(double Value) { FDraughtDepthRatio = Depth() / Value; }

// The result is not limited to a range. Both optimal rules divide by the Froude number, so they
// need a speed above zero; their length/breadth factor is 1 at a ratio of 6 and grows with
// slenderness. At Fn 0.18 the default branch gives 1.2118 - 0.432 = 0.78.
double TInitialSizing::RuleCb() const {
  const double Fn = FroudeNumber();
  switch (FCbRule) {
  case cbAyre:
    return 1.06 - 1.68 * Fn;
  case cbOptimal1:
    return 0.14 / Fn * (FLengthBreadthRatio + 20) / 26;
  case cbOptimal2:
    return 0.23 / std::pow(Fn, 2.0 / 3.0) * (FLengthBreadthRatio + 20) / 26;
  case cbJensen:
    return -4.22 + 27.8 * std::sqrt(Fn) - 39.1 * Fn + 46.6 * Fn * Fn * Fn;
  default:
    return 1.2118 - 2.4 * Fn;
  }
}

// Starts from Cb(), not RuleCb(), so an overridden Cb counts here too. For Cb 0.78 the rules give
// 0.978, 0.995 and 0.992 in turn. Rule2 needs Cb no greater than 1, as a negative base with the
// exponent 3.5 yields NaN.
double TInitialSizing::RuleCm() const {
  const double C = Cb();
  switch (FCmRule) {
  case cmRule2:
    return 1 / (1 + std::pow(1 - C, 3.5));
  case cmRule3:
    return 1.006 - 0.0056 * std::pow(C, -3.56);
  default:
    return 0.9 + 0.1 * C;
  }
}

double TInitialSizing::RuleLCBPercent() const {
  // Every rule delivers a percentage of the length, as LCB and the overrides read it.
  switch (FLCBRule) {
  case lrXForm:
    return -1.0;
  case lrTankerBulker:
    // For Cp 0.8 this is 100 * (0.1552 - 0.135) = 2.02 percent of the length.
    return 100 * (0.194 * Cp() - 0.135);
  default:
    return 8.8 - 39.9 * FroudeNumber();
  }
}

// The member serves both as the override and as the last rule result, so even this const getter
// writes to it. While the override stands, choosing another rule has no effect on the value. The
// other overridable getters work the same way.
double TInitialSizing::Cb() const {
  if (!FOverrides.Contains(ovCb)) FCb = RuleCb();
  return FCb;
}

void TInitialSizing::SetCb(double Value) {
  FCb = Value;
  FOverrides.Include(ovCb);
}

double TInitialSizing::Cp() const {
  if (!FOverrides.Contains(ovCp)) FCp = Cb() / Cm();
  return FCp;
}

void TInitialSizing::SetCp(double Value) {
  FCp = Value;
  FOverrides.Include(ovCp);
}

// Cb = Cp * Cm holds on either path: without an override Cp follows from Cm, with one Cm follows
// from Cp. Testing the override first also keeps Cp() and Cm() from calling each other.
double TInitialSizing::Cm() const {
  if (FOverrides.Contains(ovCp)) return Cb() / FCp;
  return RuleCm();
}

// Cm has no override of its own; it is fixed through Cp. With Cb 0.78, a Cm of 0.975 stores Cp
// 0.8. If Cb later becomes 0.72, Cp stays and Cm reads 0.9.
void TInitialSizing::SetCm(double Value) {
  FCp = Cb() / Value;
  FOverrides.Include(ovCp);
}

double TInitialSizing::PMBLengthRatio() const {
  // The rule turns negative for Cb below about 0.64. The member keeps that negative number; only
  // the returned ratio is cut to 0.
  if (!FOverrides.Contains(ovPMB)) FPMBRatio = 2.5997 * Cb() - 1.6637;
  return FPMBRatio < 0 ? 0.0 : FPMBRatio;
}

void TInitialSizing::SetPMBLengthRatio(double Value) {
  FPMBRatio = Value < 0 ? 0.0 : Value;
  FOverrides.Include(ovPMB);
}

double TInitialSizing::PMB() const { return PMBLengthRatio() * FLength; }

// Kept as a share of the length, so the PMB grows and shrinks with a later change of length.
void TInitialSizing::SetPMB(double Value) { SetPMBLengthRatio(Value / FLength); }

double TInitialSizing::EntranceRunRatio() const {
  if (!FOverrides.Contains(ovEntranceRun)) FEntranceRunRatio = 2.5996 - 2.3593 * Cb();
  return FEntranceRunRatio;
}

void TInitialSizing::SetEntranceRunRatio(double Value) {
  FEntranceRunRatio = Value;
  FOverrides.Include(ovEntranceRun);
}

double TInitialSizing::LCBPercent() const {
  if (!FOverrides.Contains(ovLCB)) FLCBPercentage = RuleLCBPercent();
  return FLCBPercentage;
}

void TInitialSizing::SetLCBPercent(double Value) {
  FLCBPercentage = Value;
  FOverrides.Include(ovLCB);
}

// The percentage counts from half the length, positive towards the forward end: 2.5 at a length of
// 120 gives 0.525 * 120 = 63.
double TInitialSizing::LCB() const { return (LCBPercent() / 100 + 0.5) * FLength; }

void TInitialSizing::SetLCB(double Value) { SetLCBPercent((Value / FLength - 0.5) * 100); }

double TInitialSizing::XMid() const { return PMB() / 2 + LengthRun(); }

// Solves XMid for the entrance/run ratio and leaves the PMB alone. With length 120, PMB 40 and
// Value 65, the run is 45 and the entrance 35, so the ratio becomes 0.778. Value must lie above
// half the PMB, since the run is the divisor.
void TInitialSizing::SetXMid(double Value) {
  const double HalfPMB = PMB() / 2;
  SetEntranceRunRatio((FLength - (Value + HalfPMB)) / (Value - HalfPMB));
}

// What the PMB leaves of the length is split by entrance/run. A ratio of 1 halves it; a smaller
// one lengthens the run. Run, PMB and entrance together always make up the length.
double TInitialSizing::LengthRun() const { return (FLength - PMB()) / (EntranceRunRatio() + 1); }

double TInitialSizing::LengthEntrance() const { return FLength - (LengthRun() + PMB()); }

double TInitialSizing::Volume() const { return Cb() * FLength * Breadth() * Draught(); }

double TInitialSizing::MidshipSectionArea() const { return Breadth() * Cm() * Draught(); }

TMaxMin TInitialSizing::Size() const {
  TMaxMin R;
  R.Add(0, -Breadth() / 2, 0);
  R.Add(FLength, Breadth() / 2, Depth());
  return R;
}

// Fills the member first, because the generator is constructed from it, then replaces it with the
// generated distribution for the wanted Cp and LCB. The caller receives a copy.
TSectionAreaSummary TInitialSizing::SectionAreaSummary() {
  TSectionAreaSummary& S = FSectionAreaSummary;
  S.Breadth = Breadth();
  S.Depth = Depth();
  S.Draught = Draught();
  S.Cb = Cb();
  S.Cp = Cp();
  S.Cm = Cm();
  S.XAft = 0;
  S.XPMBAft = LengthRun();
  S.XMid = XMid();
  S.XPMBFwd = LengthRun() + PMB();
  S.XFwd = FLength;
  S.MaxSectionArea = Draught() * Breadth() * Cm();
  S.Volume = Breadth() * FLength * Draught() * Cb();
  S.LCB = LCB();
  TVolkerSectionAreaGenerator Generator(S);
  S = Generator.GenerateFromDistribution(Cp(), LCB());
  return S;
}

// ---------------------------------------------------------------------------------------------
// Rules by name

std::string TInitialSizing::CbRuleAsString() const { return CbRuleNames[FCbRule]; }

// An unknown name leaves the rule as it was, without a report; the Cm and LCB setters do the same.
void TInitialSizing::SetCbRuleAsString(std::string_view Value) {
  const int i = SizingRuleIndex(CbRuleNames, Value);
  if (i >= 0) FCbRule = static_cast<TCbRule>(i);
}

std::string TInitialSizing::CmRuleAsString() const { return CmRuleNames[FCmRule]; }

void TInitialSizing::SetCmRuleAsString(std::string_view Value) {
  const int i = SizingRuleIndex(CmRuleNames, Value);
  if (i >= 0) FCmRule = static_cast<TCmRule>(i);
}

std::string TInitialSizing::LCBRuleAsString() const { return LCBRuleNames[FLCBRule]; }

void TInitialSizing::SetLCBRuleAsString(std::string_view Value) {
  const int i = SizingRuleIndex(LCBRuleNames, Value);
  if (i >= 0) FLCBRule = static_cast<TLCBRule>(i);
}

void TInitialSizing::EnumerateCBRule(std::vector<std::string>& AStrings) { SizingEnumerate(CbRuleNames, AStrings); }

void TInitialSizing::EnumerateCmRule(std::vector<std::string>& AStrings) { SizingEnumerate(CmRuleNames, AStrings); }

void TInitialSizing::EnumerateLCBRule(std::vector<std::string>& AStrings) { SizingEnumerate(LCBRuleNames, AStrings); }

// ---------------------------------------------------------------------------------------------
// Drawing

void TInitialSizing::Draw(IGraphics& View) const {
  const double L = FLength, B2 = Breadth() / 2, D = Depth(), T = Draught();
  // Sides at keel, deck and waterline, the keel's centreline, and the end frames.
  for (double Z : {0.0, D, T}) {
    View.Line(0, -B2, Z, L, -B2, Z);
    View.Line(0, B2, Z, L, B2, Z);
  }
  View.Line(0, 0, 0, L, 0, 0);
  for (double X : {0.0, L}) {
    View.Line(X, -B2, 0, X, B2, 0);
    View.Line(X, -B2, D, X, B2, D);
    View.Line(X, -B2, T, X, B2, T);
    View.Line(X, -B2, 0, X, -B2, D);
    View.Line(X, B2, 0, X, B2, D);
  }
  const double PMB = this->PMB(), Mid = XMid();
  // The framework's half frames are mirrored here to full breadth, with a waterline but no
  // uprights.
  auto Frame = [&](double X) {
    View.Line(X, -B2, 0, X, B2, 0);
    View.Line(X, -B2, T, X, B2, T);
    View.Line(X, -B2, D, X, B2, D);
  };
  if (PMB == 0) {
    Frame(Mid);
  } else {
    Frame(Mid - PMB / 2);
    Frame(Mid + PMB / 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Text block

void TInitialSizing::WriteToFile(std::ostream& F) const {
  F << Format("Length=%0.10f", FLength) << '\n';
  F << Format("Velocity=%0.10f", FVelocity) << '\n';
  F << Format("Cb=%0.10f", FCb) << '\n';
  F << Format("Cp=%0.10f", FCp) << '\n';
  F << Format("PMBRatio=%0.10f", FPMBRatio) << '\n';
  F << Format("EntranceRunRatio=%0.10f", FEntranceRunRatio) << '\n';
  F << Format("LCBPercentage=%0.10f", FLCBPercentage) << '\n';
  F << Format("LengthBreadthRatio=%0.10f", FLengthBreadthRatio) << '\n';
  F << Format("BrreadthDepthRatio=%0.10f", FBreadthDepthRatio) << '\n';
  F << Format("DraughtDepthRatio=%0.10f", FDraughtDepthRatio) << '\n';
  F << "CbRule=" << CbRuleAsString() << '\n';
  F << "CmRule=" << CmRuleAsString() << '\n';
  F << "LCBRule=" << LCBRuleAsString() << '\n';
  std::string List;
  for (int i = 0; i < 5; ++i)
    if (FOverrides.Contains(static_cast<TInitialSizingOverride>(i))) {
      if (!List.empty()) List += ",";
      List += OverrideNames[i];
    }
  F << "Overrides=[" << List << "]" << '\n';
}

void TInitialSizing::ReadFromFile(std::istream& F) {
  // By position: the keys are not looked at.
  double* const Numbers[10] = {&FLength,           &FVelocity,           &FCb,
                               &FCp,               &FPMBRatio,           &FEntranceRunRatio,
                               &FLCBPercentage,    &FLengthBreadthRatio, &FBreadthDepthRatio,
                               &FDraughtDepthRatio};
  // Non-overridden coefficients read here are only provisional, as their getters recalculate them
  // at the next call.
  for (double* Number : Numbers) *Number = TextToFloat(BlockFieldText(ReadBlockLine(F)));
  SetCbRuleAsString(BlockFieldValue(ReadBlockLine(F)));
  SetCmRuleAsString(BlockFieldValue(ReadBlockLine(F)));
  SetLCBRuleAsString(BlockFieldValue(ReadBlockLine(F)));
  const std::string Line = ReadBlockLine(F);
  // Cleared before the names are looked up, so no override from before the reading survives. The
  // search works on the whole line because none of the five names is part of another.
  FOverrides = {};
  for (int i = 0; i < 5; ++i)
    if (Line.find(OverrideNames[i]) != std::string::npos) FOverrides.Include(static_cast<TInitialSizingOverride>(i));
}

void TInitialSizing::SaveToFile(const std::string& AFileName) const {
  std::ofstream F = CreateBlockFile(AFileName);
  // WriteToFile writes no header, and ReadFromFile takes its first line as the length, so this
  // line must be consumed before the block is read.
  F << "[TInitialSizing]" << '\n';
  WriteToFile(F);
  FinishBlockFile(F, AFileName);
}

} // namespace hulvane
