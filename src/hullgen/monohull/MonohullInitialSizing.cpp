/*
 * Turns a ship's principal dimensions and coefficients into geometry at one of three levels: key
 * points, form curves, or a lofted hull built from those curves. Setters write through to the
 * sizing object and clear the updated flag. Readers such as Size, KeyPoints and HullForm call
 * Update first, which reaches Generate through DoUpdate. The same values are also published by
 * name in a parameter list that is redefined when the level or the chosen ends change, and each
 * name is routed to the sizing, to a sizing rule or to the form curves. The text block is read
 * back in the order it is written, because its first lines are taken by position.
 */
#include "hullgen/monohull/MonohullInitialSizing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <ostream>
#include <sstream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Indexed by the output enum, so the order must follow it. The same names are written to the text
// block and searched for when it is read back.
const char* const OutputNames[] = {"soBasicDimensions", "soOutlineGeometry", "soHullForm"};

// The area below the draught of a half-section outline drawn from the keel outward and up, both
// sides: the integral of its half-breadth over its height, clipped at the draught.
double MisSectionAreaBelow(TCNCurve& ACurve, double ADraught) {
  // Sums trapezoids segment by segment and doubles the half section. With a draught of 4, an
  // outline running from the keel out to Y=10 at Z=0 and then up to Z=5 gives 0 for the flat
  // bottom and 10*4 for the clipped side, so 80 in all.
  TPolyline& Line = ACurve.Representation();
  double A = 0;
  for (int I = 0; I + 1 < Line.Count(); ++I) {
    double Y0 = Line.GetPoint(I)->Y, Z0 = Line.GetPoint(I)->Z;
    double Y1 = Line.GetPoint(I + 1)->Y, Z1 = Line.GetPoint(I + 1)->Z;
    if (Z0 >= ADraught && Z1 >= ADraught) continue;
    // A segment crossing the draught is cut there by linear interpolation. The test above has
    // dropped segments with both ends at or over the draught, so the other end lies strictly below
    // and the divisor cannot be zero.
    if (Z1 > ADraught) {
      Y1 = Y0 + (Y1 - Y0) * (ADraught - Z0) / (Z1 - Z0);
      Z1 = ADraught;
    } else if (Z0 > ADraught) {
      Y0 = Y1 + (Y0 - Y1) * (ADraught - Z1) / (Z0 - Z1);
      Z0 = ADraught;
    }
    // The height difference keeps its sign, so a stretch of outline that runs downward takes area
    // away again. The half-breadths are taken absolute, so an outline on either side of the
    // centreline gives the same result.
    A += (std::fabs(Y0) + std::fabs(Y1)) / 2 * (Z1 - Z0);
  }
  return 2 * A;
}

std::string Upper(std::string S) {
  // The character passes as unsigned char because toupper is undefined for negative values other
  // than EOF, which plain char can hold for non-ASCII bytes.
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  return S;
}

// Tries the held types in turn: a bool counts as 1 or 0 and text is parsed. An empty value throws,
// where AsText gives an empty string instead.
double AsDouble(const TParameterValue& V) {
  if (const auto* D = std::get_if<double>(&V)) return *D;
  if (const auto* I = std::get_if<int32_t>(&V)) return *I;
  if (const auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
  if (const auto* S = std::get_if<std::string>(&V)) return TextToFloat(*S);
  throw Exception("Unable to convert an empty value to a number");
}

std::string AsText(const TParameterValue& V) {
  if (const auto* S = std::get_if<std::string>(&V)) return *S;
  // Bool is tested before the numeric branch, since AsDouble would turn it into 1 or 0 instead of
  // a word.
  if (const auto* B = std::get_if<bool>(&V)) return *B ? "True" : "False";
  if (IsNumericValue(V)) return FloatToStr(AsDouble(V));
  return {};
}

// The names the sizing answers itself; everything else of the list belongs to the form curves.
struct TSizingValue {
  const char* Name;
  double (TCNMonohullInitialSizing::*Get)() const;
  // A null setter marks a value that can only be read. SetParameterValue still recognises the name
  // and then drops the write.
  void (TCNMonohullInitialSizing::*Set)(double);
};

// Searched from the top by exact, case-sensitive name. The names must stay equal to those given in
// DefineParameters, or a listed parameter would fall through to the form curves.
const TSizingValue SizingValues[] = {
    {"LBP", &TCNMonohullInitialSizing::Length, &TCNMonohullInitialSizing::SetLength},
    {"Speed", &TCNMonohullInitialSizing::Speed, &TCNMonohullInitialSizing::SetSpeed},
    {"Fn", &TCNMonohullInitialSizing::FroudeNumber, &TCNMonohullInitialSizing::SetFroudeNumber},
    {"LengthBreadthRatio", &TCNMonohullInitialSizing::LengthBreadthRatio, &TCNMonohullInitialSizing::SetLengthBreadthRatio},
    {"BreadthDepthRatio", &TCNMonohullInitialSizing::BreadthDepthRatio, &TCNMonohullInitialSizing::SetBreadthDepthRatio},
    {"DraughtDepthRatio", &TCNMonohullInitialSizing::DraughtDepthRatio, &TCNMonohullInitialSizing::SetDraughtDepthRatio},
    {"Breadth", &TCNMonohullInitialSizing::Breadth, &TCNMonohullInitialSizing::SetBreadth},
    {"Depth", &TCNMonohullInitialSizing::Depth, &TCNMonohullInitialSizing::SetDepth},
    {"Draught", &TCNMonohullInitialSizing::DesignDraught, &TCNMonohullInitialSizing::SetDesignDraught},
    {"Cb", &TCNMonohullInitialSizing::Cb, &TCNMonohullInitialSizing::SetCb},
    {"Cp", &TCNMonohullInitialSizing::Cp, &TCNMonohullInitialSizing::SetCp},
    {"Cm", &TCNMonohullInitialSizing::Cm, &TCNMonohullInitialSizing::SetCm},
    {"LCB", &TCNMonohullInitialSizing::LCB, &TCNMonohullInitialSizing::SetLCB},
    {"LCBPercent", &TCNMonohullInitialSizing::LCBPercent, &TCNMonohullInitialSizing::SetLCBPercent},
    {"PMB", &TCNMonohullInitialSizing::ParallelMiddleBody, &TCNMonohullInitialSizing::SetParallelMiddleBody},
    {"EntranceRunRatio", &TCNMonohullInitialSizing::EntranceRunRatio, &TCNMonohullInitialSizing::SetEntranceRunRatio},
    {"XMid", &TCNMonohullInitialSizing::XMid, &TCNMonohullInitialSizing::SetXMid},
    {"EntranceLength", &TCNMonohullInitialSizing::LengthEntrance, nullptr},
    {"RunLength", &TCNMonohullInitialSizing::LengthRun, nullptr},
    {"PMBA", &TCNMonohullInitialSizing::ParallelMiddleBodyAft, nullptr},
    {"PMBF", &TCNMonohullInitialSizing::ParallelMiddleBodyForward, nullptr},
};

// The rules are exchanged as text, so they need string accessors and a table of their own.
struct TSizingRule {
  const char* Name;
  std::string (TCNMonohullInitialSizing::*Get)() const;
  void (TCNMonohullInitialSizing::*Set)(const std::string&);
};

const TSizingRule SizingRules[] = {
    {"CbSizingRule", &TCNMonohullInitialSizing::CbRuleAsString, &TCNMonohullInitialSizing::SetCbRuleAsString},
    {"CmSizingRule", &TCNMonohullInitialSizing::CmRuleAsString, &TCNMonohullInitialSizing::SetCmRuleAsString},
    {"LCBSizingRule", &TCNMonohullInitialSizing::LCBRuleAsString, &TCNMonohullInitialSizing::SetLCBRuleAsString},
};

} // namespace

const char* MonohullInitialSizingOutputName(TCNMonohullInitialSizingOutput AOutput) {
  return AOutput <= soHullForm ? OutputNames[AOutput] : "";
}

// --- options

void TCNMonohullInitialSizingOptions::SetOutput(TCNMonohullInitialSizingOutput Value) {
  // Choosing the same level again returns early, so nothing is regenerated. A real change
  // redefines the parameters before announcing itself, because the level decides which groups the
  // list holds.
  if (Value == FOutput) return;
  FOutput = Value;
  if (FOwner != nullptr) {
    FOwner->DefineParameters();
    FOwner->MarkChanged();
  }
}

TCNMonoHullFormCurvesEndOptions TCNMonohullInitialSizingOptions::EndOptions() const {
  // The stored ends count only at the outline level. Basic dimensions have no ends and a hull form
  // needs both, whatever was chosen.
  switch (FOutput) {
  case soBasicDimensions: return {};
  case soHullForm: return {eoAftEnd, eoForeEnd};
  default: return FEndOptions;
  }
}

void TCNMonohullInitialSizingOptions::SetEndOptions(TCNMonoHullFormCurvesEndOptions Value) {
  if (Value == FEndOptions) return;
  FEndOptions = Value;
  // The choice is stored at every level, but only the outline level reads it, so elsewhere it
  // takes effect without notice when that level is selected later.
  if (FOwner != nullptr && FOutput == soOutlineGeometry) {
    FOwner->DefineParameters();
    FOwner->MarkChanged();
  }
}

void TCNMonohullInitialSizingOptions::SetGenerateCurves(bool Value) {
  // This switch does not affect which parameters exist, so the list is left alone and only the
  // change is announced.
  if (Value == FGenerateCurves) return;
  FGenerateCurves = Value;
  if (FOwner != nullptr) FOwner->MarkChanged();
}

// --- stations

std::vector<double> MonohullStationRange(double Min, double Max, double Step) {
  // Gives the multiples of Step lying strictly between Min and Max. A range of 0 to 10 with step 1
  // gives 1 to 9, and -2.3 to 5.7 gives -2 to 5. Equal or reversed bounds give an empty list.
  std::vector<double> Result;
  // Written as a negated comparison so that a NaN step is refused along with zero and negative
  // ones.
  if (!(Step > 0) || !std::isfinite(Min) || !std::isfinite(Max)) return Result;
  // The quotients are rounded in single precision, ties to even.
  const double QMin = std::nearbyint(static_cast<double>(static_cast<float>(Min / Step)));
  const double QMax = std::nearbyint(static_cast<double>(static_cast<float>(Max / Step)));
  // A range of more than a million stations (an absurd box) gives none rather than exhausting
  // memory.
  if (!std::isfinite(QMin) || !std::isfinite(QMax) || QMax - QMin > 1e6) return Result;
  long long First = static_cast<long long>(QMin);
  long long Last = static_cast<long long>(QMax);
  // Rounding can land on either side of a bound, so each end is tested and moved inward by one if
  // needed. The 1e-4 margin also drops a station that practically coincides with a bound: for Min
  // 0, 0.0001 >= 0 moves First from 0 to 1.
  if (Min + 1e-4 >= First * Step) ++First;
  if (!(Max - 1e-4 > Last * Step)) --Last;
  for (long long K = First; K <= Last; ++K) Result.push_back(K * Step);
  return Result;
}

// --- the node

TCNMonohullInitialSizing::TCNMonohullInitialSizing()
    : FNoCurves(std::make_unique<TCNCurveReferences>(this)),
      FInitialSizing(std::make_unique<TInitialSizing>()),
      FOptions(std::make_unique<TCNMonohullInitialSizingOptions>(this)),
      FParameters(std::make_unique<TParameters>()),
      FForwardLoftSequence(std::make_unique<TCNMonoHullGeneratorLoftSequence>(this)),
      FAftLoftSequence(std::make_unique<TCNMonoHullGeneratorLoftSequence>(this)) {
  SetName("CNFormGenerator");
  // Reading or writing a listed parameter comes back to this node by name through these two
  // callbacks. They capture this, so the list must not outlive the node.
  FParameters->SetOnGetParameter([this](TParameter* P, TParameterValue& V) { V = GetParameterValue(P->Name()); });
  FParameters->SetOnSetParameter([this](TParameter* P, TParameterValue& V) { SetParameterValue(P->Name(), V); });
  // Runs last because it reads the level from FOptions and fills FParameters.
  DefineParameters();
}

TCNMonohullInitialSizing::~TCNMonohullInitialSizing() {
  // The parameter list goes first because its callbacks point at this node. The generator goes
  // before the form curves, since GenerateHullForm has put their curve nodes into its list.
  FParameters.reset();
  FForwardLoftSequence.reset();
  FAftLoftSequence.reset();
  FPoints.clear();
  FFormGenerator.reset();
  // The handler is detached before the form curves are destroyed, so a change event during their
  // teardown cannot call MarkChanged on a node that is half gone.
  if (FFormCurves) FFormCurves->OnChanged = nullptr;
  FFormCurves.reset();
  FSectionAreaCurve.reset();
}

void TCNMonohullInitialSizing::MarkChanged() {
  // Cleared before Change() runs, so whatever that call reaches already finds the node out of date
  // and an Update from there would regenerate.
  FUpdated = false;
  Change();
}

template <typename T> void TCNMonohullInitialSizing::Store(T Current, T Value, void (TInitialSizing::*ASetter)(T)) {
  // The comparison is exact and uses the value the getter reports now. Assigning what is already
  // shown therefore never reaches the sizing's setter and causes no regeneration. The numeric
  // setters below share this path.
  if (Current == Value) return;
  (FInitialSizing.get()->*ASetter)(Value);
  MarkChanged();
}

void TCNMonohullInitialSizing::SetLength(double V) { Store(Length(), V, &TInitialSizing::SetLength); }
void TCNMonohullInitialSizing::SetVelocity(double V) { Store(Velocity(), V, &TInitialSizing::SetVelocity); }
void TCNMonohullInitialSizing::SetFroudeNumber(double V) { Store(FroudeNumber(), V, &TInitialSizing::SetFroudeNumber); }
void TCNMonohullInitialSizing::SetLengthBreadthRatio(double V) {
  Store(LengthBreadthRatio(), V, &TInitialSizing::SetLengthBreadthRatio);
}
void TCNMonohullInitialSizing::SetBreadthDepthRatio(double V) {
  Store(BreadthDepthRatio(), V, &TInitialSizing::SetBreadthDepthRatio);
}
void TCNMonohullInitialSizing::SetDraughtDepthRatio(double V) {
  Store(DraughtDepthRatio(), V, &TInitialSizing::SetDraughtDepthRatio);
}
void TCNMonohullInitialSizing::SetBreadth(double V) { Store(Breadth(), V, &TInitialSizing::SetBreadth); }
void TCNMonohullInitialSizing::SetDepth(double V) { Store(Depth(), V, &TInitialSizing::SetDepth); }
void TCNMonohullInitialSizing::SetDesignDraught(double V) { Store(DesignDraught(), V, &TInitialSizing::SetDraught); }
void TCNMonohullInitialSizing::SetCb(double V) { Store(Cb(), V, &TInitialSizing::SetCb); }
void TCNMonohullInitialSizing::SetCp(double V) { Store(Cp(), V, &TInitialSizing::SetCp); }
void TCNMonohullInitialSizing::SetCm(double V) { Store(Cm(), V, &TInitialSizing::SetCm); }
void TCNMonohullInitialSizing::SetParallelMiddleBody(double V) { Store(ParallelMiddleBody(), V, &TInitialSizing::SetPMB); }
void TCNMonohullInitialSizing::SetPMBLengthRatio(double V) {
  Store(PMBLengthRatio(), V, &TInitialSizing::SetPMBLengthRatio);
}
void TCNMonohullInitialSizing::SetEntranceRunRatio(double V) {
  Store(EntranceRunRatio(), V, &TInitialSizing::SetEntranceRunRatio);
}
void TCNMonohullInitialSizing::SetLCB(double V) { Store(LCB(), V, &TInitialSizing::SetLCB); }
void TCNMonohullInitialSizing::SetLCBPercent(double V) { Store(LCBPercent(), V, &TInitialSizing::SetLCBPercent); }
void TCNMonohullInitialSizing::SetXMid(double V) { Store(XMid(), V, &TInitialSizing::SetXMid); }

void TCNMonohullInitialSizing::SetCbRuleAsString(const std::string& V) {
  // The texts are compared as they stand, so a different spelling of the rule in force still
  // counts as a change.
  if (V == CbRuleAsString()) return;
  FInitialSizing->SetCbRuleAsString(V);
  MarkChanged();
}
void TCNMonohullInitialSizing::SetCmRuleAsString(const std::string& V) {
  if (V == CmRuleAsString()) return;
  FInitialSizing->SetCmRuleAsString(V);
  MarkChanged();
}
void TCNMonohullInitialSizing::SetLCBRuleAsString(const std::string& V) {
  if (V == LCBRuleAsString()) return;
  FInitialSizing->SetLCBRuleAsString(V);
  MarkChanged();
}

// Zero until form curves exist, which puts the lower side points of GenerateKeyPoints at base
// height.
double TCNMonohullInitialSizing::RiseofFloor() const { return FFormCurves ? FFormCurves->RiseOfFloor() : 0; }

bool TCNMonohullInitialSizing::HasBulb() const {
  // The level is tested first because form curves survive a switch back to basic dimensions and
  // could still report a bulb from the earlier level.
  if (FOptions->Output() == soBasicDimensions || !FFormCurves) return false;
  return FFormCurves->HasBulb();
}

bool TCNMonohullInitialSizing::HasFullWidthTransom() const {
  if (FOptions->Output() == soBasicDimensions || !FFormCurves) return false;
  return FFormCurves->HasFullWidthTransom();
}

int TCNMonohullInitialSizing::BowStyle() const {
  if (FOptions->Output() == soBasicDimensions) return bsRoundedBulb;
  return FFormCurves ? FFormCurves->BowStyle() : 0;
}

int TCNMonohullInitialSizing::SternStyle() const {
  if (FOptions->Output() == soBasicDimensions) return bsCentreline;
  return FFormCurves ? FFormCurves->SternStyle() : 0;
}

std::string TCNMonohullInitialSizing::BowStyleAsString() const {
  // Basic dimensions answer a fixed word, while a higher level whose form curves have not been
  // made yet answers an empty string.
  if (FOptions->Output() == soBasicDimensions) return "None";
  return FFormCurves ? FFormCurves->BowStyleAsString() : std::string();
}

std::string TCNMonohullInitialSizing::SternStyleAsString() const {
  if (FOptions->Output() == soBasicDimensions) return "None";
  return FFormCurves ? FFormCurves->SternStyleAsString() : std::string();
}

double TCNMonohullInitialSizing::TransomAngle() const { return FFormCurves ? FFormCurves->TransomAngle() : 0; }

void TCNMonohullInitialSizing::SetTransomAngle(double Value) {
  // Without form curves there is nowhere to keep the angle, so the call has no effect. With them,
  // the node is marked changed even if the angle is the same.
  if (!FFormCurves) return;
  FFormCurves->SetTransomAngle(Value);
  MarkChanged();
}

TCNMonohullFormCurves& TCNMonohullInitialSizing::EnsureFormCurves() {
  // Made on first use and then kept, so values set on the form curves carry over from one
  // generation to the next. The handler makes a direct edit of the curves mark this node out of
  // date.
  if (!FFormCurves) {
    FFormCurves = std::make_unique<TCNMonohullFormCurves>();
    FFormCurves->OnChanged = [this](TCNNode*) { MarkChanged(); };
  }
  return *FFormCurves;
}

// Creates the generator on demand. Unlike the form curves it is dropped by Generate below the
// hull-form level and by InitialiseValues, so a pointer to it should not be held across an update.
TCNMonohullGenerator& TCNMonohullInitialSizing::EnsureFormGenerator() {
  if (!FFormGenerator) {
    FFormGenerator = std::make_unique<TCNMonohullGenerator>();
    FFormGenerator->OnChanged = [this](TCNNode*) { MarkChanged(); };
  }
  return *FFormGenerator;
}

void TCNMonohullInitialSizing::SetUpdateStates(TCNMonohullGeneratorStages Value) {
  // Kept here as well as passed on, because a generator made later receives the stages from
  // GenerateHullForm. The node is not marked changed by this call.
  FUpdateStates = Value;
  if (FFormGenerator) FFormGenerator->SetUpdateStates(Value);
}

// Puts the sizing, form curves, stations and loft sequences back to their defaults but keeps the
// output level. Form curves are created here if there were none. With the stations emptied, the
// next hull generation fills in default ones.
void TCNMonohullInitialSizing::InitialiseValues() {
  FInitialSizing->InitialiseValues();
  EnsureFormCurves().InitialiseValues();
  ClearStationsAndSequences();
  FFormGenerator.reset();
  MarkChanged();
}

void TCNMonohullInitialSizing::DefineParameters() {
  TParameters& L = *FParameters;
  // The list is rebuilt from nothing, so parameters of a former level or end choice cannot linger.
  L.Clear();
  const TParameterOptions ReadOnly = ParameterOption(poReadonly);
  auto Decimal = [&](const char* N, const char* C, const char* U, const char* Cat, int Places,
                     TParameterOptions O = 0) { L.AddParameter(N, C, U, Cat, Places, O); };
  auto Boolean = [&](const char* N, const char* C, const char* Cat) { L.AddParameter(N, C, "", Cat, ptBoolean); };
  const char* Cat = "Length and Speed";
  Decimal("LBP", "Length BP", "m", Cat, 2);
  Decimal("Speed", "Service Speed", "knots", Cat, 2);
  Decimal("Fn", "Froude Number", "", Cat, 4);
  Cat = "Transverse Dimensions";
  Decimal("LengthBreadthRatio", "Length/Breadth Ratio", "", Cat, 3);
  Decimal("BreadthDepthRatio", "Breadth/Depth Ratio", "", Cat, 3);
  Decimal("DraughtDepthRatio", "Draught/Depth Ratio", "", Cat, 3);
  Decimal("Breadth", "Breadth", "m", Cat, 3);
  Decimal("Depth", "Depth", "m", Cat, 3);
  Decimal("Draught", "Draught", "m", Cat, 3);
  Cat = "Coefficient and LCB Sizing Rules";
  std::vector<std::string> Rules;
  TInitialSizing::EnumerateCBRule(Rules);
  L.AddParameter("CbSizingRule", "Cb Sizing Rule", "", Cat, Rules);
  // The vector is shared by the three rules and emptied before each, so one rule's choices cannot
  // show up under another.
  Rules.clear();
  TInitialSizing::EnumerateCmRule(Rules);
  L.AddParameter("CmSizingRule", "Cm Sizing Rule", "", Cat, Rules);
  Rules.clear();
  TInitialSizing::EnumerateLCBRule(Rules);
  L.AddParameter("LCBSizingRule", "LCB Sizing Rule", "", Cat, Rules);
  Cat = "Coefficients and LCB";
  Decimal("Cb", "Cb", "", Cat, 3);
  Decimal("Cp", "Cp", "", Cat, 3);
  Decimal("Cm", "Cm", "", Cat, 3);
  Decimal("LCB", "LCB fwd of AP", "m", Cat, 3);
  Decimal("LCBPercent", "LCB% fwd of Midships", "%", Cat, 3);
  Cat = "Hull Form Proportions";
  Decimal("PMB", "Parallel Middle Body", "m", Cat, 3);
  Decimal("EntranceRunRatio", "Entrance/Run Ratio", "", Cat, 3);
  Decimal("XMid", "Midship fwd of AP", "m", Cat, 3);
  // Entrance and run lengths follow from other values and have no setter in the sizing table,
  // hence the read-only mark.
  Decimal("EntranceLength", "Entrance", "m", Cat, 3, ReadOnly);
  Decimal("RunLength", "Run", "m", Cat, 3, ReadOnly);
  Decimal("PMBA", "Parallel Middlebody Aft", "m", Cat, 3);
  Decimal("PMBF", "Parallel Middlebody Fwd", "m", Cat, 3);
  const TCNMonohullInitialSizingOutput Output = FOptions->Output();
  // These values live in the form curves, which take no part at the basic level.
  if (Output == soOutlineGeometry || Output == soHullForm) {
    Cat = "Midship Section Characteristics";
    Boolean("HasFlatOfSide", "Has Flat Of Side", Cat);
    Boolean("HasFlatOfBottom", "Has Flat Of Bottom", Cat);
    Decimal("KeelWidth", "Keel Width", "m", Cat, 3);
    // Flat of side and flat of bottom are always there, so both follow.
    Decimal("RiseOfFloor", "Rise Of Floor", "m", Cat, 3);
    Decimal("BilgeRadius", "Bilge Radius", "m", Cat, 3);
  }
  // Asks for the effective ends and not the stored ones, so basic dimensions list neither end
  // group and a hull form lists both.
  const TCNMonoHullFormCurvesEndOptions Ends = FOptions->EndOptions();
  if (Ends.Contains(eoForeEnd)) {
    Cat = "Entrance Characteristics";
    Boolean("HasBulb", "Has Bulb", Cat);
    std::vector<std::string> Styles;
    TCNMonohullFormCurves::EnumerateBowStyles(Styles);
    L.AddParameter("BowStyle", "Bow Style", "", Cat, Styles);
    Decimal("DeckForward", "Forward End of Side Deck", "m", Cat, 3);
    Decimal("DeckRadius", "Deck Radius at Stem", "m", Cat, 3);
    Decimal("KeelForward", "Forward End of Keel", "m", Cat, 3, ReadOnly);
    Decimal("StemOverhang", "Stem Overhang", "m", Cat, 3);
    Decimal("ForefootRadius", "Forefoot Radius", "m", Cat, 3);
    Decimal("BulbTipHeight", "Bulb Tip Height", "m", Cat, 3);
    Decimal("BulbLength", "Bulb Length", "m", Cat, 3);
  }
  if (Ends.Contains(eoAftEnd)) {
    Cat = "Run Characteristics";
    std::vector<std::string> Styles;
    TCNMonohullFormCurves::EnumerateSternStyles(Styles);
    L.AddParameter("SternStyle", "Stern Style", "", Cat, Styles);
    Boolean("HasFullWidthTransom", "Has Full Width Transom", Cat);
    Decimal("DeckAft", "Aft End of Side Deck", "m", Cat, 3);
    Decimal("KeelAft", "Aft End of Keel", "m", Cat, 3);
    Decimal("SternOverhang", "Stern Overhang", "m", Cat, 3);
    Decimal("TransomBreadth", "Transom Breadth", "m", Cat, 3);
    Decimal("TransomImmersion", "Transom Immersion", "m", Cat, 3);
    Decimal("TransomAngle", "Transom Angle", "Deg", Cat, 3);
  }
}

TParameterValue TCNMonohullInitialSizing::GetParameterValue(const std::string& AName) {
  // The sizing's own names are tried first, then the rules, then a few fixed or level-dependent
  // answers. Only what is left over goes to the form curves.
  for (const auto& S : SizingValues)
    if (AName == S.Name) return (this->*S.Get)();
  for (const auto& R : SizingRules)
    if (AName == R.Name) return (this->*R.Get)();
  // These two are constants here: a write to them is accepted and ignored by SetParameterValue.
  if (AName == "HasFlatOfSide" || AName == "HasFlatOfBottom") return true;
  // Answered through this node's own methods, which take account of the level, and so placed ahead
  // of the general route to the form curves.
  if (AName == "HasBulb") return HasBulb();
  if (AName == "HasFullWidthTransom") return HasFullWidthTransom();
  if (AName == "BowStyle") return BowStyleAsString();
  if (AName == "SternStyle") return SternStyleAsString();
  // Only names in the current list are passed on. A bow parameter asked for at the basic level
  // therefore ends in the text below.
  if (FParameters->GetParameterByName(AName) != nullptr) {
    // A form-curve value (the transom angle in degrees, as the form curves show it).
    if (!FFormCurves) return 0.0;
    return FFormCurves->GetParameterValue(AName);
  }
  // An unknown name does not throw. The caller receives a text value, which matters if it expected
  // a number.
  return AName + " not found";
}

// Follows the same routing as GetParameterValue. Writes to unknown or read-only names are dropped
// silently, while an empty value for a numeric sizing parameter throws from AsDouble.
void TCNMonohullInitialSizing::SetParameterValue(const std::string& AName, const TParameterValue& AValue) {
  for (const auto& S : SizingValues)
    if (AName == S.Name) {
      // The setter itself decides whether the value differs, so no MarkChanged is needed on this
      // path.
      if (S.Set != nullptr) (this->*S.Set)(AsDouble(AValue));
      return;
    }
  for (const auto& R : SizingRules)
    if (AName == R.Name) {
      (this->*R.Set)(AsText(AValue));
      return;
    }
  if (AName == "HasFlatOfSide" || AName == "HasFlatOfBottom" || AName == "KeelForward") return;
  if (!FFormCurves || FParameters->GetParameterByName(AName) == nullptr) return;
  // The form curves are handed a local copy, so the caller's value stays as it was. The node is
  // then marked changed without checking whether the value differed.
  TParameterValue Copy = AValue;
  FFormCurves->SetParameterValue(AName, Copy);
  MarkChanged();
}

// Applies one "Name=Value" text. The result is true on failure, as in SetParameters, so a line
// without an equals sign returns true.
bool TCNMonohullInitialSizing::SetParameter(const std::string& AStringParameter) {
  const size_t Eq = AStringParameter.find('=');
  if (Eq == std::string::npos) return true;
  const std::string Name = Trim(AStringParameter.substr(0, Eq));
  if (FParameters->GetParameterByName(Name) != nullptr) return FParameters->SetParameter(AStringParameter);
  // A name missing from the present list may still belong to the form curves, for instance when
  // they were made at a higher level. They are tried directly, and only a successful write marks
  // the node changed.
  if (FFormCurves) {
    const bool Failed = FFormCurves->Parameters().SetParameter(AStringParameter);
    if (!Failed) MarkChanged();
    return Failed;
  }
  return true;
}

// Applies the lines in order and stops at the first that fails, returning true. Lines before it
// stay applied, as nothing is rolled back.
bool TCNMonohullInitialSizing::SetParameters(const std::vector<std::string>& AStringParameters) {
  for (const auto& Line : AStringParameters)
    if (SetParameter(Line)) return true;
  return false;
}

// --- generation

TMaxMin TCNMonohullInitialSizing::SizeFromDimensions() {
  TMaxMin Box;
  // The box is symmetric about the centreline with the keel at zero, so a breadth of 32 gives -16
  // to 16.
  Box.MinY = -Breadth() / 2;
  Box.MaxY = Breadth() / 2;
  Box.MinZ = 0;
  // Reads the present values without calling Update, which lets InitialiseGeneratorCurves use it
  // in the middle of a generation.
  if (FOptions->Output() == soBasicDimensions || !FFormCurves) {
    Box.MinX = 0;
    Box.MaxX = Length();
    Box.MaxZ = Depth();
  } else {
    Box.MinX = FFormCurves->XMin();
    Box.MaxX = FFormCurves->XMax();
    Box.MaxZ = FFormCurves->SurfaceTop();
  }
  return Box;
}

std::string TCNMonohullInitialSizing::GenerationFailure() {
  // Brings the geometry up to date first, so the message belongs to the current values. It is
  // empty when the last generation reported no error.
  Update();
  return FGenerationError;
}

TMaxMin TCNMonohullInitialSizing::Size() {
  Update();
  // Takes the box from the most finished geometry available: the lofted hull, then the form
  // curves, then the plain dimensions.
  if (FOptions->Output() == soHullForm && FFormGenerator) return FFormGenerator->Size();
  if (FOptions->Output() != soBasicDimensions && FFormCurves) return FFormCurves->Size();
  return SizeFromDimensions();
}

// The family numbers 0 to 3 are also the positions in StationKeys, so both must change together.
// Any other number falls to the generation sections.
const std::vector<double>& TCNMonohullInitialSizing::StationList(int AFamily) const {
  switch (AFamily) {
  case 0: return FSections;
  case 1: return FWaterlines;
  case 2: return FButtocks;
  default: return FGenerationSections;
  }
}

void TCNMonohullInitialSizing::SetStationList(int AFamily, std::vector<double> AValues) {
  // Casting const away is allowed because this method is not const and the list is a member of
  // this same object. It avoids a second copy of the family switch.
  std::vector<double>& List = const_cast<std::vector<double>&>(StationList(AFamily));
  if (List == AValues) return;
  List = std::move(AValues);
  MarkChanged();
}

void TCNMonohullInitialSizing::SetSeparateLoftSequences(bool Value) {
  if (Value == FSeparateLoftSequences) return;
  FSeparateLoftSequences = Value;
  MarkChanged();
}

void TCNMonohullInitialSizing::TakeLoftSequences(TCNMonohullGenerator& AGenerator) {
  // GenerateHullForm overwrites the generator's loft sequences with this node's on every run.
  // Sequences edited in a generator last only if they are copied back here.
  FSeparateLoftSequences = AGenerator.SeparateLoftSequences();
  FForwardLoftSequence->Assign(AGenerator.ForwardLoftSequence());
  FAftLoftSequence->Assign(AGenerator.AftLoftSequence());
  MarkChanged();
}

void TCNMonohullInitialSizing::InitialiseGeneratorCurves() {
  // Fills all four lists, replacing sections, waterlines and buttocks that were set before. It
  // does not mark the node changed, since it runs inside a generation.
  const TMaxMin Box = SizeFromDimensions();
  // A box longer than 1000 units gets a spacing of 1000 instead of 1. A length of 200 gives
  // sections 1 to 199, and 200000 gives 1000 to 199000 in steps of 1000.
  const double Step = Box.MaxX - Box.MinX > 1000 ? 1000 : 1;
  FGenerationSections = {-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150};
  FSections = MonohullStationRange(Box.MinX, Box.MaxX, Step);
  FButtocks = MonohullStationRange(0, Box.MaxY, Step);
  FWaterlines = MonohullStationRange(Box.MinZ, Box.MaxZ, Step);
}

// Appends tagged points for the basic level: 12 of them, or 16 with a parallel middle body. The
// hundreds of the tag tell the station: 1 and 2 for the aft and forward ends of the middle body, 3
// for X at the full length, 4 for X at zero.
void TCNMonohullInitialSizing::GenerateKeyPoints(std::vector<std::unique_ptr<TRPoint>>& APoints) {
  const double L = Length();
  const double B2 = Breadth() / 2;
  const double D = Depth();
  const double T = DesignDraught();
  const double RF = RiseofFloor();
  const double XA = ParallelMiddleBodyAft();
  const double XF = ParallelMiddleBodyForward();
  const bool PMB = HasPMB();
  auto Add = [&](int Tag, double X, double Y, double Z) {
    auto P = std::make_unique<TRPoint>();
    P->XYZ(X, Y, Z);
    P->N = Tag;
    APoints.push_back(std::move(P));
  };
  Add(100, XA, 0, 0);
  // Without a parallel middle body there is no separate forward end, so the points tagged 200 and
  // up are left out.
  if (PMB) Add(200, XF, 0, 0);
  Add(101, XA, B2, RF);
  if (PMB) Add(201, XF, B2, RF);
  Add(102, XA, B2, D);
  if (PMB) Add(202, XF, B2, D);
  Add(103, XA, B2, T);
  if (PMB) Add(203, XF, B2, T);
  // At the two ends, tags ending in 2, 3 and 4 lie on the centreline at depth, draught and keel.
  // The ones ending in 5 are at half breadth at depth.
  Add(304, L, 0, 0);
  Add(302, L, 0, D);
  Add(303, L, 0, T);
  Add(305, L, B2, D);
  Add(404, 0, 0, 0);
  Add(402, 0, 0, D);
  Add(403, 0, 0, T);
  Add(405, 0, B2, D);
}

void TCNMonohullInitialSizing::GenerateFormCurves() {
  TCNMonohullFormCurves& Curves = EnsureFormCurves();
  // The form curves' own change events would mark this node changed while it generates.
  auto Saved = std::move(Curves.OnChanged);
  // A moved-from std::function is valid but its content is unspecified, so it is emptied
  // explicitly.
  Curves.OnChanged = nullptr;
  // The sizing and the ends go in before the rebuild. The bilge fit comes after it, because it
  // needs a midship curve to measure, and before the handler returns, because it changes the
  // radius many times.
  Curves.Assign(*FInitialSizing);
  Curves.SetEndOptions(FOptions->EndOptions());
  Curves.Rebuild();
  FitMidshipBilge(Curves);
  Curves.OnChanged = std::move(Saved);
}

void TCNMonohullInitialSizing::FitMidshipBilge(TCNMonohullFormCurves& ACurves) {
  // The midship section is drawn with a spline bilge of the form curves' radius, whatever the
  // sizing's midship coefficient: the radius is found that gives the section the sizing's area
  // (a larger radius holds less), by bisection between the smallest and the largest radius the
  // form curves take. A sizing whose area lies outside what those radii give keeps the nearer
  // one, and the hull form says what its largest section holds.
  TCNCurve* Midship = ACurves.FormCurve(TCNMonohullFormCurves::fcMidshipAft);
  const double Asked = FInitialSizing->MidshipSectionArea(), T = DesignDraught(), B = Breadth();
  // Without a curve, an asked area or a breadth there is nothing to fit, and the radius stays as
  // it is. The negated tests also catch NaN.
  if (Midship == nullptr || !(Asked > 0) || !(B > 0)) return;
  // Besides measuring, this leaves the form curves rebuilt at the radius tried. The midship curve
  // is fetched again after each rebuild instead of relying on the pointer taken before it.
  const auto AreaAt = [&](double ARadius) {
    ACurves.SetBilgeRadius(ARadius);
    ACurves.Rebuild();
    TCNCurve* Section = ACurves.FormCurve(TCNMonohullFormCurves::fcMidshipAft);
    return Section != nullptr ? MisSectionAreaBelow(*Section, T) : 0.0;
  };
  // The search range scales with the breadth: for 32 it runs from 0.032 to 8.
  double Lo = 1e-3 * B, Hi = B / 4;
  // Returning here or on the next line is enough to settle on the nearer limit, since the probe
  // has just left the curves at that radius.
  if (AreaAt(Lo) <= Asked) return;
  if (AreaAt(Hi) >= Asked) return;
  // The range starts at 0.249 of the breadth, so about 18 halvings reach the tolerance and 40 is
  // only a ceiling. The area at Lo stays above the asked one and the area at Hi at or below it:
  // too much area means the radius must grow, so Lo moves up.
  for (int I = 0; I < 40 && Hi - Lo > 1e-6 * B; ++I) {
    const double Mid = (Lo + Hi) / 2;
    (AreaAt(Mid) > Asked ? Lo : Hi) = Mid;
  }
  // Called for its side effect: the last probe may have been at another radius, and this rebuilds
  // the curves at the final midpoint.
  AreaAt((Lo + Hi) / 2);
}

void TCNMonohullInitialSizing::GenerateHullForm() {
  if (!FFormCurves) return;
  TCNMonohullGenerator& G = EnsureFormGenerator();
  // The generator's own change events would mark this node changed while it is being set up.
  auto Saved = std::move(G.OnChanged);
  G.OnChanged = nullptr;
  // The curve list is emptied and refilled on each run, so it holds the form curves' present nodes
  // and no duplicates from the run before.
  G.Curves().Clear();
  TCNCurves& Curves = FFormCurves->Curves();
  for (int I = 0; I < Curves.Count(); ++I) G.Curves().Add(Curves.GetNode(I));
  G.SetDesignDraught(DesignDraught());
  // Empty generation sections are the sign that the stations have not been initialised. Default
  // lists must be in place before they are copied into the generator below.
  if (FGenerationSections.empty()) InitialiseGeneratorCurves();
  auto Fill = [](TCNLoftIntersections& AList, const std::vector<double>& AValues) {
    AList.Clear();
    for (double V : AValues) AList.Add(V);
  };
  Fill(G.GenerationSectionIntersects(), FGenerationSections);
  Fill(G.SectionIntersects(), FSections);
  Fill(G.WaterlineIntersects(), FWaterlines);
  Fill(G.ButtockIntersects(), FButtocks);
  // This node's settings are the master copy and replace what the generator holds.
  G.SetSeparateLoftSequences(FSeparateLoftSequences);
  G.ForwardLoftSequence().Assign(*FForwardLoftSequence);
  G.AftLoftSequence().Assign(*FAftLoftSequence);
  G.SetCp(Cp());
  G.SetLCB(LCB());
  G.SetConstrainAtForwardFlatOfSide(true);
  G.SetConstrainAtAftFlatOfSide(true);
  // The stages must be set before the update, as a newly made generator has not yet received them.
  G.SetUpdateStates(FUpdateStates);
  // A generation that fails keeps what it reached and its message.
  G.Update();
  // The generator's Cp is of its own section area curve, whose length runs over the form's ends
  // and whose largest section is the form curves' midship section, not the sizing's length
  // between perpendiculars and midship area: asked for the sizing's Cp it makes a hull fuller
  // than the sizing. It is asked for the sizing's volume instead, converted by the curve's own
  // length and largest section.
  const double Asked = FInitialSizing->Volume();
  // The second pass is skipped when the volume is within 0.1 percent. For an asked volume of
  // 10000, a hull of 10005 is kept and one of 10020 is tried again.
  if (G.GenerationError().empty() && G.SectionAreaCurve() != nullptr && Asked > 0 &&
      std::fabs(G.Volume() / Asked - 1) > 0.001) {
    try {
      G.SetVolume(Asked);
      G.Update();
    } catch (const std::exception&) {
      // The conversion needs the curve's length and largest section; without them the hull
      // stays as generated and the check below says what it holds.
    }
    // A form too full for the curve to converge on the sizing's volume keeps the hull of the
    // sizing's Cp, and the check below says what it holds.
    if (!G.GenerationError().empty()) {
      // Setting the sizing's Cp again and updating replaces the failed attempt with the first
      // pass's request.
      G.SetCp(Cp());
      G.Update();
    }
  }
  G.OnChanged = std::move(Saved);
  // Measured against the sizing only when the generation succeeded and left an area curve, since
  // the volume and largest section are compared with it.
  if (G.GenerationError().empty() && G.SectionAreaCurve() != nullptr) {
    std::string Missed;
    const double Held = G.Volume();
    // This limit is ten times wider than the one for the second pass. For an asked volume of
    // 10000, a hull left at 10020 goes unmentioned and one left at 10150 is reported.
    if (Asked > 0 && std::fabs(Held / Asked - 1) > 0.01)
      Missed = "the hull form holds a volume of " + FloatToStrFixed(Held, 3) + " where the sizing's is " +
               FloatToStrFixed(Asked, 3);
    const double Midship = FInitialSizing->MidshipSectionArea(), Largest = G.SectionAreaSummary().MaxSectionArea;
    if (Midship > 0 && std::fabs(Largest / Midship - 1) > 0.01)
      Missed += std::string(Missed.empty() ? "the" : "; its") + " largest section holds " +
                FloatToStrFixed(Largest, 3) + " where the sizing's midship section is " + FloatToStrFixed(Midship, 3);
    // The parts are joined with "; " only where something precedes them, so the message never
    // starts with a separator.
    if (!G.GenerationWarning().empty()) Missed += (Missed.empty() ? "" : "; ") + G.GenerationWarning();
    FGenerationWarning = Missed;
  }
  // The generator's own message takes precedence. A missing area curve counts as an error only if
  // the requested stages reach that far, so a run deliberately stopped earlier is not reported.
  if (!G.GenerationError().empty())
    FGenerationError = G.GenerationError();
  else if (FUpdateStates >= gsSectionArea && G.SectionAreaCurve() == nullptr)
    // The generator gives up quietly when it cannot fit a form curve into the hull's network of
    // faces; the hull then has no section area curve, and saying nothing would pass it as lofted.
    FGenerationError = "TCNMonohullInitialSizing.GenerateHullForm - The hull generator stopped before the section "
                       "area curve; no hull was lofted";
}

void TCNMonohullInitialSizing::Generate() {
  std::vector<std::unique_ptr<TRPoint>> Points;
  TProcessTiming Timing;
  // Both messages are cleared at the start, so what remains afterwards belongs to this run alone.
  FGenerationError.clear();
  FGenerationWarning.clear();
  Timing.RecordStage("Begin Generation");
  if (FOptions->Output() == soBasicDimensions) {
    GenerateKeyPoints(Points);
    Timing.RecordStage("Generate Points");
  } else {
    GenerateFormCurves();
    Timing.RecordStage("Generate Form Curves");
  }
  // The hull needs the form curves generated just before, because the generator works on their
  // nodes.
  if (FOptions->Output() == soHullForm) {
    GenerateHullForm();
    Timing.RecordStage("Generate HullForm");
  } else {
    // Below the hull-form level the generator is dropped, so a hull from an earlier level cannot
    // be mistaken for a current one.
    FFormGenerator.reset();
  }
  GenerateSecondarySectionAreaCurve();
  Timing.RecordStage("Generate Secondary Section Area Curve");
  // The points are collected locally and swapped in near the end. At the higher levels the local
  // list is empty, so this also discards key points of an earlier basic level.
  FPoints = std::move(Points);
  Timing.RecordStage("End Generation");
  FTimingReport = Timing.ReportLines();
  Timing.Report();
}

// Brings the node up to date and returns the generator, or null below the hull-form level. The
// curve, section and intersection methods that follow all go through it.
TCNMonohullGenerator* TCNMonohullInitialSizing::HullForm() {
  Update();
  return FOptions->Output() == soHullForm ? FFormGenerator.get() : nullptr;
}

TCNLoftCurves& TCNMonohullInitialSizing::SectionCurves() {
  TCNMonohullGenerator* G = HullForm();
  // A member list stands in when there is no hull, so the caller gets a valid reference and need
  // not test for null.
  return G != nullptr ? G->SectionCurves() : FNoSections;
}

TCNLoftCurves& TCNMonohullInitialSizing::ButtockCurves() {
  TCNMonohullGenerator* G = HullForm();
  return G != nullptr ? G->ButtockCurves() : FNoButtocks;
}

TCNLoftCurves& TCNMonohullInitialSizing::WaterlineCurves() {
  TCNMonohullGenerator* G = HullForm();
  return G != nullptr ? G->WaterlineCurves() : FNoWaterlines;
}

std::unique_ptr<TPolyline> TCNMonohullInitialSizing::GenerateSection(double X) {
  TCNMonohullGenerator* G = HullForm();
  return G != nullptr ? G->GenerateSection(X) : nullptr;
}

void TCNMonohullInitialSizing::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) {
  // Without a hull the caller's points are left as they were.
  if (TCNMonohullGenerator* G = HullForm()) G->Intersect(APlane, APoints);
}

void TCNMonohullInitialSizing::GenerateSecondarySectionAreaCurve() {
  // The old curve is dropped before the attempt, so a failure leaves none instead of one for
  // outdated dimensions.
  FSectionAreaCurve.reset();
  // The curve is the graph's model of the hull, not part of the geometry: a sizing or form curves
  // it cannot be made from (no waterline found, no distribution that meets Cp and LCB) leave the
  // graph without it rather than fail the level.
  try {
    MakeSecondarySectionAreaCurve();
  } catch (const std::exception& E) {
    FSectionAreaCurve.reset();
    GlobalConsole->Writeln(std::string("TCNMonohullInitialSizing.GenerateSecondarySectionAreaCurve - ") + E.what());
  }
}

void TCNMonohullInitialSizing::MakeSecondarySectionAreaCurve() {
  const TCNMonohullInitialSizingOutput Level = FOptions->Output();
  if (Level == soBasicDimensions) {
    TSectionAreaSummary S;
    // At the basic level the curve comes from the sizing alone, with the waterline running from
    // zero to the full length and no bulb or transom.
    S.XFwd = Length();
    S.XAft = 0;
    S.XPMBFwd = ParallelMiddleBodyForward();
    S.XPMBAft = ParallelMiddleBodyAft();
    // The midship area is a fraction of its enclosing rectangle: 0.98 * 32 * 12 gives 376.32.
    S.MaxSectionArea = Cm() * Breadth() * DesignDraught();
    S.Breadth = Breadth();
    S.Draught = DesignDraught();
    S.Depth = Depth();
    S.Cm = Cm();
    auto Curve = std::make_unique<TVolkerBulbTransomSectionAreaGenerator>(S);
    Curve->SetBulbLength(0);
    Curve->SetBulbArea(0);
    Curve->SetTransomArea(0);
    Curve->GenerateFromDistribution(Cp(), LCB());
    // The curve becomes a member only after the distribution has been found, so an exception on
    // the way leaves the member empty.
    FSectionAreaCurve = std::move(Curve);
    return;
  }
  // Both ends are needed to find where the design waterline starts and stops. A hull form takes
  // the generator's own curve instead, as GetSectionAreaCurve shows.
  if (Level != soOutlineGeometry || !FFormCurves || FOptions->EndOptions() != TCNMonoHullFormCurvesEndOptions{eoAftEnd, eoForeEnd})
    return;
  {
    TCNMonohullTopology Topology(&FFormCurves->Curves());
    const double T = DesignDraught();
    const TMaxMin& Box = Topology.Size();
    TSectionAreaSummary S;
    // The length is measured on the form curves at the draught, so it can differ from the sizing's
    // length between perpendiculars.
    S.XFwd = Topology.CalculateDWLForward(T);
    S.XAft = Topology.CalculateDWLAft(T);
    S.XPMBFwd = Topology.PMBF();
    S.XPMBAft = Topology.PMBA();
    S.MaxSectionArea = Topology.CalculateMidshipSectionArea(T);
    // The form curves describe one side of the hull, so their extent in Y is doubled.
    S.Breadth = 2 * (Box.MaxY - Box.MinY);
    S.Draught = T;
    S.Depth = Box.MaxZ - Box.MinZ;
    S.Cp = Cp();
    // Guards the division when the draught or the breadth is zero.
    S.Cm = T * S.Breadth != 0 ? S.MaxSectionArea / (T * S.Breadth) : 0;
    S.Cb = S.Cp * S.Cm;
    // Cp relates volume to the prism of the largest section: 376.32 * 0.8 * 200 gives 60211.2.
    S.Volume = S.MaxSectionArea * S.Cp * (S.XFwd - S.XAft);
    // Without a positive waterline length and midship area no curve is attempted, and the member
    // stays empty with no message. NaN is refused too.
    if (!(S.XFwd > S.XAft) || !(S.MaxSectionArea > 0)) return;
    auto Curve = std::make_unique<TVolkerBulbTransomSectionAreaGenerator>(S);
    TMVector Root, Tip;
    double Lateral = 0;
    if (Topology.CalculateBulbGeometry(Root, Tip, Lateral)) {
      // The bulb length counts from the forward end of the waterline to the tip. The block
      // coefficient gives the ratio that scales the hull's volume to the bulb's, and that ratio in
      // turn gives the one that scales the largest section to the bulb area.
      Curve->SetBulbLength(Tip.X - S.XFwd);
      const double Cvpr = TKrachtBulbDiagrams::CbToCvpr(S.Cb);
      Curve->SetBulbVolume(Cvpr * S.Volume);
      Curve->SetBulbArea(TKrachtBulbDiagrams::CvprToCabt(Cvpr) * S.MaxSectionArea);
    } else {
      Curve->SetBulbLength(0);
      Curve->SetBulbVolume(0);
      Curve->SetBulbArea(0);
    }
    // Bulb and transom are set before the distribution is generated, so that it is worked out with
    // them in place.
    Curve->SetTransomArea(Topology.CalculateTransomArea(T));
    Curve->GenerateFromDistribution(Cp(), LCB());
    FSectionAreaCurve = std::move(Curve);
  }
}

const TSectionAreaFunction* TCNMonohullInitialSizing::GetSectionAreaCurve() const {
  // This does not update the node, so a caller wanting the curve for the current values must
  // update first. The result may be null at any level.
  if (FOptions->Output() == soHullForm) return FFormGenerator ? FFormGenerator->SectionAreaCurve() : nullptr;
  return FSectionAreaCurve.get();
}

void TCNMonohullInitialSizing::DoUpdate() {
  Generate();
  // Set only after Generate returns, so an exception leaves the node out of date and the next
  // Update tries again. It also overrides a change mark made during the generation.
  FUpdated = true;
}

const std::vector<std::unique_ptr<TRPoint>>& TCNMonohullInitialSizing::KeyPoints() {
  // At the outline and hull-form levels the list is empty.
  Update();
  return FPoints;
}

void TCNMonohullInitialSizing::Draw(IGraphics& View) {
  Update();
  if (FOptions->Output() == soBasicDimensions) {
    FInitialSizing->Draw(View);
  } else if (FFormCurves) {
    // The switch chooses between curves and points only, and at the hull-form level the hull is
    // drawn on top of either.
    if (FOptions->GenerateCurves())
      FFormCurves->DrawCurves(View);
    else
      FFormCurves->DrawPoints(View);
    if (FOptions->Output() == soHullForm && FFormGenerator) FFormGenerator->Draw(View);
  }
}

// --- text formats

void TCNMonohullInitialSizing::WriteDataToFile(std::ostream& F) {
  // The level and the curve switch must stay the first two lines, in this order, because
  // ReadDataFromFile takes them by position.
  F << "Output=" << MonohullInitialSizingOutputName(FOptions->Output()) << '\n';
  F << "GenerateCurves=" << (FOptions->GenerateCurves() ? "True" : "False") << '\n';
  FInitialSizing->WriteToFile(F);
  if (FOptions->Output() != soBasicDimensions) {
    // The reader expects the form-curve block at these levels: a node not yet generated makes
    // its form curves from the sizing first, so that what it writes reads back.
    if (!FFormCurves) GenerateFormCurves();
    FFormCurves->WriteParametersToFile(F);
  }
  WriteStationsAndSequences(F);
}

namespace {

// The position of a key is the family number used by StationList.
const char* const StationKeys[] = {"Sections", "Waterlines", "Buttocks", "GenerationSections"};

void WriteStations(std::ostream& F, const char* AKey, const std::vector<double>& AValues) {
  // Goes through the same list type that the reader parses with, so both sides share one line
  // format.
  TCNLoftIntersections List;
  for (double V : AValues) List.Add(V);
  List.WriteDataToFile(F, AKey);
}

} // namespace

void TCNMonohullInitialSizing::WriteStationsAndSequences(std::ostream& F) {
  // The generator's block at the hull-form level; below it the lists only when the user has
  // stations to keep, so that a block never generated there stays as short as before.
  const bool Any = !FGenerationSections.empty() || !FSections.empty() || !FWaterlines.empty() || !FButtocks.empty();
  if (FOptions->Output() == soHullForm || Any) {
    WriteStations(F, "GenerationSections", FGenerationSections);
    WriteStations(F, "Sections", FSections);
    WriteStations(F, "Waterlines", FWaterlines);
    WriteStations(F, "Buttocks", FButtocks);
  }
  // Written only when set, because the reader resets it to false before looking for the line.
  if (FSeparateLoftSequences) F << "SeparateLoftSequences=TRUE\n";
  // The reader tells the two sequences apart by these prefixes and cuts them off by length, 7 and
  // 3 characters, so a changed prefix has to be changed there too.
  WriteLoftSequenceKeys(F, "Forward", *FForwardLoftSequence);
  WriteLoftSequenceKeys(F, "Aft", *FAftLoftSequence);
}

void TCNMonohullInitialSizing::ClearStationsAndSequences() {
  // Does not mark the node changed. Its callers here do so themselves once they have finished.
  FGenerationSections.clear();
  FSections.clear();
  FWaterlines.clear();
  FButtocks.clear();
  FSeparateLoftSequences = false;
  FForwardLoftSequence->Initialise();
  FAftLoftSequence->Initialise();
}

void TCNMonohullInitialSizing::ReadStationsAndSequences(std::istream& F) {
  // A block written before these lines existed ends with the form curves: the line after it is
  // the entity's or the next block's and is left where it is. What the block does not hold is
  // the default, so that a copy read from a block is the node it was written from.
  ClearStationsAndSequences();
  std::string Line;
  for (;;) {
    // The position is noted before each line so that a line belonging to someone else can be given
    // back.
    const std::istream::pos_type At = F.tellg();
    if (At == std::istream::pos_type(-1) || !ReadBlockLine(F, Line)) return;
    const size_t Equals = Line.find('=');
    // Keys are compared in upper case. A line without an equals sign yields an empty key, matches
    // nothing and so ends the reading.
    const std::string Key = Equals == std::string::npos ? std::string() : Upper(Trim(Line.substr(0, Equals)));
    const std::string Value = Equals == std::string::npos ? std::string() : Line.substr(Equals + 1);
    bool Known = true;
    int Family = -1;
    for (int I = 0; I < 4; ++I)
      if (Key == Upper(StationKeys[I])) Family = I;
    if (Family >= 0) {
      TCNLoftIntersections List;
      // The list type parses a complete line with its key, so the line is fed back through a
      // stream of its own. The result is stored directly, without a change mark for each line.
      std::istringstream One(Line);
      List.ReadDataFromFile(One);
      const_cast<std::vector<double>&>(StationList(Family)) = List.Values();
    } else if (Key == "SEPARATELOFTSEQUENCES")
      FSeparateLoftSequences = SameText(Trim(Value), "TRUE");
    else if (Key.rfind("FORWARD", 0) == 0)
      Known = ReadLoftSequenceKey(*FForwardLoftSequence, Key.substr(7), Value);
    else if (Key.rfind("AFT", 0) == 0)
      Known = ReadLoftSequenceKey(*FAftLoftSequence, Key.substr(3), Value);
    else
      Known = false;
    if (!Known) {
      // The stream state is cleared first because seekg fails while the fail bit is set. The
      // unknown line can then be read by whoever comes next.
      F.clear();
      F.seekg(At);
      return;
    }
  }
}

void TCNMonohullInitialSizing::ReadDataFromFile(std::istream& F) {
  // The level is found by searching for its name within the line, so the key in front needs no
  // parsing. If no name matches, the level stays as it was.
  const std::string Level = Upper(ReadBlockLine(F));
  for (int I = 0; I <= soHullForm; ++I)
    if (Level.find(Upper(OutputNames[I])) != std::string::npos) {
      FOptions->StoreOutput(static_cast<TCNMonohullInitialSizingOutput>(I));
      break;
    }
  FOptions->StoreGenerateCurves(Upper(ReadBlockLine(F)).find("TRUE") != std::string::npos);
  // The grid must offer what the level read has, not what the previous level had.
  DefineParameters();
  // The blocks follow in the order WriteDataToFile writes them. The form curves' part is read only
  // above the basic level, because only there is it written.
  FInitialSizing->ReadFromFile(F);
  if (FOptions->Output() != soBasicDimensions) EnsureFormCurves().ReadParametersFromFile(F);
  ReadStationsAndSequences(F);
  // A single change mark at the end covers everything that was read.
  MarkChanged();
}

void TCNMonohullInitialSizing::LoadFromFile(const std::string& AFileName) {
  // Binary mode keeps stream positions plain byte offsets, which the stepping back in
  // ReadStationsAndSequences depends on.
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  const std::string Header = std::string("[") + ClassInfo.Name + "]";
  std::string Line;
  // Skips ahead to the first block with this class's header and reads only that one. If the file
  // holds none, the node stays unchanged and no error is raised.
  while (ReadBlockLine(F, Line))
    if (Line == Header) {
      ReadDataFromFile(F);
      return;
    }
}

void TCNMonohullInitialSizing::SaveFormCurveParameters(const std::string& AFileName) {
  // Nothing is written at the basic level or before form curves exist, and the caller is not told.
  // No update is made first, so the curves are saved as they stand, and SaveFormCurves behaves the
  // same way.
  if (FOptions->Output() != soBasicDimensions && FFormCurves) FFormCurves->SaveToFile(AFileName);
}

void TCNMonohullInitialSizing::SaveFormCurves(const std::string& AFileName) {
  if (FOptions->Output() != soBasicDimensions && FFormCurves) FFormCurves->SaveCurvesToFile(AFileName);
}

} // namespace hulvane
