/*
 * Builds a yacht hull as a B-spline surface from named parameters. A setter stores its value and
 * marks the dependent form curves stale, down to the diagonals, sections and transom. Update then
 * limits the parameters, recomputes the curves in dependency order, adjusts the two quarter
 * sections until volume and centre of buoyancy match Cp and LCB, and interpolates the surface
 * through the transom, five stations and the stem. Station 0 lies at the aft end of the waterline
 * and station 20 at its forward end. FUpdated and FFailed steer when work is repeated, and clamped
 * or reached values are written back into the parameters.
 */
#include "hullgen/parametric/Marlune.h"
#include "hullgen/parametric/ParameterNumber.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Simpson's weights over the 21 stations: 1, 4, 2, 4, ..., 2, 4, 1.
double SimpsonWeight(int I) { return (I == 0 || I == 20) ? 1 : (I % 2 == 1 ? 4 : 2); }

// Area / (2 half-breadth depth), 0 where the section has no depth or no breadth.
double AreaCoefficient(double Area, double HalfBreadth, double Depth) {
  // With half-breadth 1, depth 0.4 and area 0.6 the box is 0.8 and the coefficient 0.75.
  const double Box = 2 * HalfBreadth * Depth;
  return Box != 0 ? Area / Box : 0;
}

// The value of a positional line: the text after its first "=" (the whole line without one).
double LineValue(std::istream& F) { return TextToFloat(BlockFieldText(ReadBlockLine(F))); }

} // namespace

// The data lines' keys in file order with the parameter each feeds.
const std::array<TMarlune::TParameterField, 19>& TMarlune::ParameterFields() {
  // Writing goes through the field pointer and reading through the setter, so a loaded value also
  // marks its curves stale. ReadDataFromFile pairs lines with entries by position and does not
  // look at the key: moving an entry changes what existing files load as.
  static const std::array<TParameterField, 19> Fields{{
      {"Loa", &TMarlune::FLoa, &TMarlune::SetLoa},
      {"Lwl", &TMarlune::FLwl, &TMarlune::SetLwl},
      {"Ovh", &TMarlune::FFwdOverhang, &TMarlune::SetFwdOverhang},
      {"BMax", &TMarlune::FBMax, &TMarlune::SetBMax},
      {"Bwl", &TMarlune::FBwl, &TMarlune::SetBwl},
      {"BTransom", &TMarlune::FBTransom, &TMarlune::SetBTransom},
      {"Tc", &TMarlune::FTc, &TMarlune::SetTc},
      {"Cp", &TMarlune::FCp, &TMarlune::SetCp},
      {"Cm", &TMarlune::FCm, &TMarlune::SetCm},
      {"LCB", &TMarlune::FLCB, &TMarlune::SetLCB},
      {"Cwp", &TMarlune::FCwp, &TMarlune::SetCwp},
      {"Lcf", &TMarlune::FLcf, &TMarlune::SetLcf},
      {"FreeBow", &TMarlune::FFreeBow, &TMarlune::SetFreeBow},
      {"FreeMid", &TMarlune::FFreeMid, &TMarlune::SetFreeMid},
      {"FreeAft", &TMarlune::FFreeAft, &TMarlune::SetFreeAft},
      {"BowCurve", &TMarlune::FBowCurvature, &TMarlune::SetBowCurvature},
      {"ForeFoot", &TMarlune::FForeFoot, &TMarlune::SetForeFoot},
      {"TransomAngle", &TMarlune::FTransomAngle, &TMarlune::SetTransomAngle},
      {"FlareAngle", &TMarlune::FFlareAngle, &TMarlune::SetFlareAngle},
  }};
  return Fields;
}

namespace {

// The parameter set: name, caption, category, unit, field.
struct TParameterRow {
  const char* Name;
  const char* Caption;
  const char* Category;
  const char* Unit;
  // Access goes through the getter and setter, so a value set by name invalidates like a direct
  // call.
  double (TMarlune::*Get)() const;
  void (TMarlune::*Set)(double);
};

// The names are lookup keys. LengthBoundError and LimitError compare against the same literals, so
// a name changed here alone would lose its bound without any error.
const TParameterRow ParameterRows[] = {
    {"LOA", "Length Overall", "Main Dimensions", "m", &TMarlune::Loa, &TMarlune::SetLoa},
    {"LWL", "Waterline Length", "Main Dimensions", "m", &TMarlune::Lwl, &TMarlune::SetLwl},
    {"FwdOverhang", "Fwd Overhang", "Main Dimensions", "m", &TMarlune::FwdOverhang, &TMarlune::SetFwdOverhang},
    {"BMax", "Maximum Beam", "Main Dimensions", "m", &TMarlune::BMax, &TMarlune::SetBMax},
    {"BWL", "Waterline Beam", "Main Dimensions", "m", &TMarlune::Bwl, &TMarlune::SetBwl},
    {"BTransom", "Transom Beam", "Main Dimensions", "m", &TMarlune::BTransom, &TMarlune::SetBTransom},
    {"Draught", "Draught", "Main Dimensions", "m", &TMarlune::Tc, &TMarlune::SetTc},
    {"Cp", "Cp", "Hydrostatics", "", &TMarlune::Cp, &TMarlune::SetCp},
    {"Cm", "Cm", "Hydrostatics", "", &TMarlune::Cm, &TMarlune::SetCm},
    {"Cwp", "Cwp", "Hydrostatics", "", &TMarlune::Cwp, &TMarlune::SetCwp},
    {"LCB", "LCB", "Hydrostatics", "%", &TMarlune::LCB, &TMarlune::SetLCB},
    {"LCF", "LCF", "Hydrostatics", "%", &TMarlune::Lcf, &TMarlune::SetLcf},
    {"FreeBow", "Bow Freeboard", "Deck Freeboard", "m", &TMarlune::FreeBow, &TMarlune::SetFreeBow},
    {"FreeMid", "Midship Freeboard", "Deck Freeboard", "m", &TMarlune::FreeMid, &TMarlune::SetFreeMid},
    {"FreeAft", "Aft Freeboard", "Deck Freeboard", "m", &TMarlune::FreeAft, &TMarlune::SetFreeAft},
    {"BowCurvature", "Bow Curvature", "Styling", "Deg", &TMarlune::BowCurvature, &TMarlune::SetBowCurvature},
    {"ForefootLength", "Forefoot Length", "Styling", "m", &TMarlune::ForeFoot, &TMarlune::SetForeFoot},
    {"TransomAngle", "Transom Angle", "Styling", "Deg", &TMarlune::TransomAngle, &TMarlune::SetTransomAngle},
    {"FlareAngleAP", "Flare Angle at AP", "Styling", "Deg", &TMarlune::FlareAngle, &TMarlune::SetFlareAngle},
};

const TParameterRow* FindParameterRow(const std::string& AName) {
  // The match is exact and case-sensitive: "BWL" is found, "Bwl" is not.
  for (const TParameterRow& Row : ParameterRows)
    if (AName == Row.Name)
      return &Row;
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and parameters

TMarlune::TMarlune()
    : TBSplineSurface(7, 6), FProfile(std::make_unique<TProfile>()), FSheerline(std::make_unique<TSheerLine>()),
      FWaterline(std::make_unique<TWaterline>()), FDiagonal1(std::make_unique<TDiagonal>(0, 0)),
      FDiagonal2(std::make_unique<TDiagonal>(0, 0)), FDiagonal3(std::make_unique<TDiagonal>(0, 0)),
      FMidSection(std::make_unique<TMidSection>(10)), FApSection(std::make_unique<TApSection>(0)),
      FFwdQuarter(std::make_unique<TQuarterSection>(15)), FAftQuarter(std::make_unique<TQuarterSection>(5)),
      FTransom(std::make_unique<TTransom>()) {
  // FSections only points at the 21 sections. Stations 0, 5, 10 and 15 are owned by their named
  // members, the rest by FPlainSections, whose slots stay null at those four stations;
  // IsPlainSection relies on that.
  for (int I = 0; I < MarluneStationCount; ++I) {
    switch (I) {
    case 0: FSections[I] = FApSection.get(); break;
    case 5: FSections[I] = FAftQuarter.get(); break;
    case 10: FSections[I] = FMidSection.get(); break;
    case 15: FSections[I] = FFwdQuarter.get(); break;
    default:
      FPlainSections[I] = std::make_unique<TSection>(I);
      FSections[I] = FPlainSections[I].get();
    }
  }
  auto Message = [this](const std::string& AText) { DoMessage(AText); };
  for (TFormCurve* C : std::initializer_list<TFormCurve*>{FProfile.get(), FSheerline.get(), FWaterline.get(),
                                                          FMidSection.get(), FApSection.get(), FFwdQuarter.get(),
                                                          FAftQuarter.get(), FTransom.get()})
    C->SetOnMessage(Message);
  FSize.Clear();
  // Must follow the creation of the curves and the filling of FSections, because the setters
  // invalidate curves at once and would otherwise go through null pointers.
  DefaultValues();
  FParameters = std::make_unique<TParameters>();
  // The parameter list keeps no link to the fields: it asks for and hands over values by name, so
  // a value set through it passes the bound checks in SetParameterValue.
  FParameters->SetOnGetParameter([this](TParameter* P, TParameterValue& V) { V = GetParameterValue(P->Name()); });
  FParameters->SetOnSetParameter([this](TParameter* P, TParameterValue& V) { SetParameterValue(P->Name(), V); });
  DefineParameters();
}

TMarlune::~TMarlune() = default;

// The defaults lie within ApplyLimits, which leaves them as they are: the waterline beam 3.17 is
// below 10 / 1.25 = 8, the bow freeboard 1.5 is above 3.17 / 4 + 0.57 = 1.3625, and the transom
// beam 2 lies between 1.3 / 2 = 0.65 and 3.17.
void TMarlune::DefaultValues() {
  SetLoa(12);
  SetLwl(10);
  SetFwdOverhang(0.9);
  SetBMax(3.25);
  SetBwl(3.17);
  SetBTransom(2);
  SetTc(0.57);
  SetCp(0.57);
  SetCm(0.752);
  SetLCB(53);
  SetCwp(0.73);
  SetLcf(55);
  SetFreeBow(1.5);
  SetFreeMid(1.35);
  SetFreeAft(1.3);
  SetForeFoot(0.2);
  SetBowCurvature(0);
  SetTransomAngle(30);
  SetFlareAngle(0);
  SetCx5(0.75);
  SetCx15(0.75);
  // Runs even if no setter found a change, so the diagonals get their heights, angles and lengths
  // in any case.
  ClearQuarterOffsets();
}

void TMarlune::DefineParameters() {
  for (const TParameterRow& Row : ParameterRows)
    FParameters->AddParameter(Row.Name, Row.Caption, Row.Unit, Row.Category, 3);
}

TParameterValue TMarlune::GetParameterValue(const std::string& AName) const {
  if (const TParameterRow* Row = FindParameterRow(AName))
    return (this->*Row->Get)();
  // An unknown name yields a text value instead of an exception, so a caller expecting a number
  // has to check what it got.
  return AName + " not found";
}

namespace {

std::string Metres(double AValue) { return FloatToStrFixed(AValue, 3) + " m"; }

// Why the value of the named parameter is refused; empty when it is within its bounds.
std::string LengthBoundError(const TMarlune& AYacht, const std::string& AName, double AValue) {
  // The waterline and the forward overhang lie within the length overall: what is left of it
  // is the aft overhang, which cannot be negative. A length must be more than nothing.
  double Loa = AYacht.Loa(), Lwl = AYacht.Lwl(), Overhang = AYacht.FwdOverhang();
  // The proposed value replaces the current one in the local copies only, so the sum below is
  // judged as if it had been set while the yacht stays untouched.
  if (AName == "LOA") Loa = AValue;
  else if (AName == "LWL") Lwl = AValue;
  else if (AName == "FwdOverhang") Overhang = AValue;
  else return {};
  // The negated comparison also refuses NaN, for which AValue <= 0 would be false.
  if (AName == "LOA" && !(AValue > 0))
    return "Length Overall " + Metres(AValue) + " refused: it must be more than 0 m";
  if (AName == "LWL" && !(AValue > 0))
    return "Waterline Length " + Metres(AValue) + " refused: it must be more than 0 m";
  if (AName == "FwdOverhang" && !(AValue >= 0))
    return "Fwd Overhang " + Metres(AValue) + " refused: it must be at least 0 m";
  // The 1e-9 lets a sum that equals the length overall pass despite rounding. With LWL 10 and
  // overhang 0.9, an LOA of 10.8 is refused and the message names 10.900 m as the least.
  if (Lwl + Overhang <= Loa + 1e-9) return {};
  if (AName == "LWL")
    return "Waterline Length " + Metres(AValue) + " refused: it must be at most the Length Overall less the Fwd Overhang (" +
           Metres(Loa - Overhang) + ")";
  if (AName == "FwdOverhang")
    return "Fwd Overhang " + Metres(AValue) + " refused: it must be at most the Length Overall less the Waterline Length (" +
           Metres(Loa - Lwl) + ")";
  return "Length Overall " + Metres(AValue) + " refused: it must be at least the Waterline Length plus the Fwd Overhang (" +
         Metres(Lwl + Overhang) + ")";
}

// Why the value the panel or a script gives a bounded beam, freeboard or centre is refused,
// naming the bound; empty when it is within it. The curve update would otherwise cut the value
// to its limit silently and build another yacht than the one asked for. The limits are judged
// against the other parameters as the update will see them (a waterline beam already too wide
// for the waterline length counts at its limit).
std::string LimitError(const TMarlune& AYacht, const std::string& AName, double AValue) {
  auto Refused = [AValue](const char* ACaption, const char* AUnit, const std::string& ABound) {
    return std::string(ACaption) + " " + FloatToStrFixed(AValue, 3) + " " + AUnit + " refused: it must be " + ABound;
  };
  const double Bwl = std::min(AYacht.Bwl(), AYacht.Lwl() / 1.25);
  // Uses the beam limited just above, in the same order as ApplyLimits, so the transom beam is
  // compared with the aft freeboard the update will really use.
  const double FreeAft = std::min(AYacht.FreeAft(), 2 * Bwl);
  if (AName == "BWL") {
    if (AValue > AYacht.Lwl() / 1.25 + 1e-9)
      return Refused("Waterline Beam", "m",
                     "at most the Waterline Length divided by 1.25 (" + Metres(AYacht.Lwl() / 1.25) + ")");
  } else if (AName == "FreeBow") {
    // With the default beam and draught the bound is 0.7925 + 0.57 = 1.3625 m.
    if (AValue < Bwl / 4 + AYacht.Tc() - 1e-9)
      return Refused("Bow Freeboard", "m",
                     "at least a quarter of the Waterline Beam plus the Draught (" + Metres(Bwl / 4 + AYacht.Tc()) + ")");
  } else if (AName == "FreeAft") {
    if (AValue > 2 * Bwl + 1e-9)
      return Refused("Aft Freeboard", "m", "at most twice the Waterline Beam (" + Metres(2 * Bwl) + ")");
  } else if (AName == "BTransom") {
    // The two transom bounds cannot exclude each other: FreeAft was held to twice the beam, so
    // half of it is at most Bwl.
    if (AValue < FreeAft / 2 - 1e-9)
      return Refused("Transom Beam", "m", "at least half the Aft Freeboard (" + Metres(FreeAft / 2) + ")");
    if (AValue > Bwl + 1e-9)
      return Refused("Transom Beam", "m", "at most the Waterline Beam (" + Metres(Bwl) + ")");
  } else if (AName == "BMax") {
    if (AValue < AYacht.BTransom() - 1e-9)
      return Refused("Maximum Beam", "m", "at least the Transom Beam (" + Metres(AYacht.BTransom()) + ")");
  } else if (AName == "LCF") {
    // Written as a negated range so that NaN is refused too.
    if (!(AValue >= 25 && AValue <= 75))
      return Refused("LCF", "%", "between 25 % and 75 %");
  }
  return {};
}

} // namespace

// Unknown names and values that are not numbers are ignored without an error. The bounds are
// checked on this path only; loading, copying and the defaults call the setters directly. Since a
// value is judged against the current others, order matters: from the defaults, LWL 14 is refused
// until LOA is at least 14.9.
void TMarlune::SetParameterValue(const std::string& AName, const TParameterValue& AValue) {
  const TParameterRow* Row = FindParameterRow(AName);
  if (!Row)
    return;
  if (const std::optional<double> V = ParameterNumber(AValue)) {
    // A value outside its bounds is refused whole, before it reaches the curves.
    if (const std::string Error = LengthBoundError(*this, AName, *V); !Error.empty())
      throw Exception(Error);
    if (const std::string Error = LimitError(*this, AName, *V); !Error.empty())
      throw Exception(Error);
    (this->*Row->Set)(*V);
  }
}

// Returns true only when the value differs, which is the setters' signal to invalidate; setting
// the same value again keeps the curves up to date. A real change also clears FFailed, so that
// drawing, which gives up while the flag is set, tries again.
bool TMarlune::Store(double& Field, double Value) {
  if (Field == Value)
    return false;
  Field = Value;
  FFailed = false;
  return true;
}

// What a change of each group of parameters invalidates.
void TMarlune::InvalidateLengths(bool WithTransom) {
  InvalidateProfile();
  InvalidateSheerLine();
  InvalidateWaterline();
  if (WithTransom)
    InvalidateTransom();
  // The stations move with the lengths, so the offsets held by the diagonals are dropped
  // altogether here, not just those of the quarters.
  ClearAllOffsets();
  InvalidateDiagonals();
}

void TMarlune::InvalidateProfileAndSheer() {
  InvalidateProfile();
  InvalidateSheerLine();
}

void TMarlune::InvalidateStem() {
  InvalidateProfile();
  ClearAllOffsets();
  InvalidateDiagonals();
}

void TMarlune::InvalidateQuarters() {
  InvalidateAftQuarter();
  InvalidateFwdQuarter();
}

void TMarlune::SetLoa(double Value) {
  if (Store(FLoa, Value))
    InvalidateLengths(true);
}

void TMarlune::SetLwl(double Value) {
  if (Store(FLwl, Value))
    InvalidateLengths(false);
}

void TMarlune::SetFwdOverhang(double Value) {
  if (Store(FFwdOverhang, Value))
    InvalidateLengths(false);
}

void TMarlune::SetBMax(double Value) {
  if (Store(FBMax, Value))
    InvalidateSheerLine();
}

void TMarlune::SetBTransom(double Value) {
  if (Store(FBTransom, Value))
    InvalidateSheerLine();
}

void TMarlune::SetFreeMid(double Value) {
  if (Store(FFreeMid, Value))
    InvalidateSheerLine();
}

void TMarlune::SetBwl(double Value) {
  if (Store(FBwl, Value))
    InvalidateWaterline();
}

void TMarlune::SetCwp(double Value) {
  if (Store(FCwp, Value))
    InvalidateWaterline();
}

void TMarlune::SetLcf(double Value) {
  if (Store(FLcf, Value))
    InvalidateWaterline();
}

// The draught reaches the diagonals too: the chain from the waterline through the midship section
// ends in InvalidateDiagonals, which sets their base heights from FTc.
void TMarlune::SetTc(double Value) {
  if (!Store(FTc, Value))
    return;
  InvalidateProfileAndSheer();
  InvalidateWaterline();
}

// Cp and LCB are targets, not inputs of a curve. MatchHydrostatics meets them by reshaping the two
// quarter sections, so only these and what hangs on them become stale.
void TMarlune::SetCp(double Value) {
  if (Store(FCp, Value))
    InvalidateQuarters();
}

void TMarlune::SetLCB(double Value) {
  if (Store(FLCB, Value))
    InvalidateQuarters();
}

void TMarlune::SetCm(double Value) {
  if (Store(FCm, Value))
    InvalidateMidSection();
}

void TMarlune::SetFreeBow(double Value) {
  if (Store(FFreeBow, Value))
    InvalidateProfileAndSheer();
}

void TMarlune::SetFreeAft(double Value) {
  if (Store(FFreeAft, Value))
    InvalidateProfileAndSheer();
}

void TMarlune::SetTransomAngle(double Value) {
  if (Store(FTransomAngle, Value))
    InvalidateProfileAndSheer();
}

void TMarlune::SetBowCurvature(double Value) {
  if (Store(FBowCurvature, Value))
    InvalidateStem();
}

void TMarlune::SetForeFoot(double Value) {
  if (Store(FForeFoot, Value))
    InvalidateStem();
}

void TMarlune::SetFlareAngle(double Value) {
  if (Store(FFlareAngle, Value))
    InvalidateApSection();
}

// Also the handle MatchHydrostatics turns: a new coefficient makes the quarter stale, and the next
// UpdateCurves solves it for the matching area.
void TMarlune::SetCx5(double Value) {
  if (Store(FCx5, Value))
    InvalidateAftQuarter();
}

void TMarlune::SetCx15(double Value) {
  if (Store(FCx15, Value))
    InvalidateFwdQuarter();
}

// Affects drawing only, so nothing is invalidated and Store is not used.
void TMarlune::SetMirrored(bool Value) {
  FMirrored = Value;
  FSheerline->SetMirrored(Value);
  FWaterline->SetMirrored(Value);
  FTransom->SetMirrored(Value);
  for (TSection* S : FSections)
    S->SetMirrored(Value);
}

void TMarlune::DoMessage(const std::string& AText) const {
  if (FOnMessage)
    FOnMessage(AText);
}

// Called at the end of CalculateHydrostatics, so a listener follows the trials of the match as
// well as the final state.
void TMarlune::DoIteration() const {
  if (FOnIteration)
    FOnIteration(FCm, FCx5, FCx15, FCalculatedVolume, FCalculatedLCB);
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void TMarlune::InvalidateProfile() {
  // The invalidation calls run one way: profile, sheer line, midship and AP sections, quarters,
  // diagonals, then transom and plain sections. No step calls back up the chain; one that did
  // would recurse without end. The sheer line depends on the profile because it takes the transom
  // height from it.
  FProfile->Invalidate();
  InvalidateSheerLine();
  InvalidateMidSection();
  InvalidateTransom();
  InvalidateApSection();
}

void TMarlune::InvalidateSheerLine() {
  FSheerline->Invalidate();
  InvalidateMidSection();
  InvalidateTransom();
  InvalidateApSection();
}

void TMarlune::InvalidateWaterline() {
  FWaterline->Invalidate();
  InvalidateMidSection();
  InvalidateApSection();
}

void TMarlune::InvalidateMidSection() {
  AssignSectionInputs(*FMidSection);
  // The quarters depend on this section, and UpdateCurves updates the diagonals once before it
  // solves the quarters again, so their old offsets must be gone by then.
  ClearQuarterOffsets();
  InvalidateFwdQuarter();
  InvalidateAftQuarter();
}

void TMarlune::InvalidateApSection() {
  AssignSectionInputs(*FApSection);
  InvalidateTransom();
  InvalidateFwdQuarter();
  InvalidateAftQuarter();
}

// Unlike InvalidateMidSection, this does not clear the quarter offsets, so trying another
// coefficient during the match leaves them to the section update.
void TMarlune::InvalidateFwdQuarter() {
  AssignSectionInputs(*FFwdQuarter);
  InvalidateDiagonals();
  InvalidateTransom();
}

void TMarlune::InvalidateAftQuarter() {
  AssignSectionInputs(*FAftQuarter);
  InvalidateDiagonals();
  InvalidateTransom();
}

// Hands over only what is known from the parameters. The depth, deck and waterline at the station
// come from the curves and are given by PushSectionInputs once those are up to date.
void TMarlune::AssignSectionInputs(TSection& S) {
  S.SetDiagonal1(FDiagonal1.get());
  S.SetDiagonal2(FDiagonal2.get());
  S.SetDiagonal3(FDiagonal3.get());
  S.SetTc(FTc);
  S.SetFwdOverhang(FFwdOverhang);
  S.SetLwl(FLwl);
  S.SetLoa(FLoa);
  S.Invalidate();
  if (&S == FApSection.get())
    FApSection->SetFlareAngle(FFlareAngle);
}

// At stations 0, 5, 10 and 15 the slot is null and so never equals the section's address.
bool TMarlune::IsPlainSection(const TSection& S) const { return FPlainSections[S.Index()].get() == &S; }

// Leaves out the four special sections on purpose: a change to one quarter ends up here, and would
// otherwise make the midship and AP sections stale on each pass of the match.
void TMarlune::InvalidateSections() {
  for (TSection* S : FSections)
    if (IsPlainSection(*S))
      AssignSectionInputs(*S);
}

void TMarlune::InvalidateDiagonals() {
  // With the default beam and draught the base heights are 0.57, about 0.966 and 1.3625.
  // ApplyLimits keeps the third at or below FFreeBow.
  FDiagonal1->SetBaseZ(FTc);
  FDiagonal2->SetBaseZ(FTc + FBwl / 8);
  FDiagonal3->SetBaseZ(FTc + FBwl / 4);
  FDiagonal1->SetAngle(MarluneFirstDiagonalAngle);
  // The middle diagonal takes the mean of the outer two angles; the upper one, atan(2), is about
  // 63.4 degrees.
  FDiagonal2->SetAngle((std::atan(2.0) + MarluneFirstDiagonalAngle) / 2);
  FDiagonal3->SetAngle(std::atan(2.0));
  for (TDiagonal* D : {FDiagonal1.get(), FDiagonal2.get(), FDiagonal3.get()}) {
    D->SetLwl(FLwl);
    D->SetLoa(FLoa);
    D->SetFwdOverhang(FFwdOverhang);
  }
  // The transom and the plain sections are shaped from the diagonals, so they must become stale
  // with them.
  InvalidateTransom();
  InvalidateSections();
  NotifyInvalidate();
}

// The transom height is missing here because it is a result of the profile; UpdateProfile hands it
// over.
void TMarlune::InvalidateTransom() {
  FTransom->SetDiagonal1(FDiagonal1.get());
  FTransom->SetDiagonal2(FDiagonal2.get());
  FTransom->SetDiagonal3(FDiagonal3.get());
  FTransom->SetTc(FTc);
  FTransom->SetFreeAft(FFreeAft);
  FTransom->SetBTransom(FBTransom);
  FTransom->SetTransomAngle(FTransomAngle);
  FTransom->Invalidate();
}

void TMarlune::ClearQuarterOffsets() {
  FDiagonal1->ClearQuarters();
  FDiagonal2->ClearQuarters();
  FDiagonal3->ClearQuarters();
  InvalidateDiagonals();
}

void TMarlune::ClearAllOffsets() {
  FDiagonal1->ClearAll();
  FDiagonal2->ClearAll();
  FDiagonal3->ClearAll();
}

void TMarlune::NotifyInvalidate() {
  // Clearing FUpdated afterwards makes a cascade that arrives here many times notify once. While a
  // hull is being generated the flag is already false, so the setters called by the match stay
  // silent.
  if (FOnInvalidate && FUpdated)
    FOnInvalidate(this);
  FUpdated = false;
}

void TMarlune::Invalidate() {
  InvalidateProfile();
  InvalidateSheerLine();
  InvalidateWaterline();
  ClearQuarterOffsets();
  InvalidateSections();
  InvalidateTransom();
  NotifyInvalidate();
}

// ---------------------------------------------------------------------------------------------
// Curve update

void TMarlune::ApplyLimits() {
  // The order matters, as a limit may use a value cut just before. With LWL 2.5, a beam of 3
  // becomes 2, an aft freeboard of 5 then becomes 4, and a transom beam of 1.5 is raised to 2. The
  // setters are used so that the cuts invalidate their curves, which is why this runs before the
  // curve updates.
  if (FBwl > FLwl / 1.25)
    SetBwl(FLwl / 1.25);
  if (FBwl / 4 + FTc > FFreeBow)
    SetFreeBow(FBwl / 4 + FTc);
  if (FFreeAft / 2 > FBwl)
    SetFreeAft(2 * FBwl);
  if (FFreeAft / 2 > FBTransom)
    SetBTransom(FFreeAft / 2);
  else if (FBTransom > FBwl)
    SetBTransom(FBwl);
}

void TMarlune::UpdateProfile() {
  if (FProfile->Updated())
    return;
  TProfile& P = *FProfile;
  P.SetLoa(FLoa);
  P.SetLwl(FLwl);
  P.SetFwdOverhang(FFwdOverhang);
  P.SetTc(FTc);
  P.SetForeFoot(FForeFoot);
  P.SetFreeBow(FFreeBow);
  P.SetFreeAft(FFreeAft);
  P.SetBowCurvature(FBowCurvature);
  P.SetTransomAngle(FTransomAngle);
  P.Update();
  // The transom height must reach the sheer line before UpdateSheerLine runs, which UpdateCurves
  // ensures by its order.
  const double Th = P.TransomHeight();
  FSheerline->SetTransomHeight(Th);
  FTransom->SetTransomHeight(Th);
  // The lowest diagonal starts at waterline height, so it meets the stem at the forward end of the
  // waterline.
  FDiagonal1->SetBowX(FLoa - FFwdOverhang);
  // The stem from the waterline to its head gives where the upper diagonals meet it.
  TPolyline Stem;
  const TBSpline& C = P.Curve();
  // Takes the last five control points of the profile, or as many as there are.
  for (int I = std::max(0, C.Count() - 5); I < C.Count(); ++I)
    Stem.AddPoint(C.GetPoint(I));
  TBSpline StemCurve(4);
  StemCurve.AddPoints(Stem);
  StemCurve.CalcKnot();
  // Fz gives null when the stem does not reach that height; the diagonal then keeps the bow
  // position it had.
  if (std::unique_ptr<TRPoint> At = StemCurve.Fz(FDiagonal2->BaseZ()))
    FDiagonal2->SetBowX(At->X);
  if (std::unique_ptr<TRPoint> At = StemCurve.Fz(FDiagonal3->BaseZ()))
    FDiagonal3->SetBowX(At->X);
}

void TMarlune::UpdateSheerLine() {
  if (FSheerline->Updated())
    return;
  TSheerLine& S = *FSheerline;
  S.SetTc(FTc);
  S.SetFreeBow(FFreeBow);
  S.SetFreeMid(FFreeMid);
  S.SetFreeAft(FFreeAft);
  S.SetFwdOverhang(FFwdOverhang);
  S.SetLwl(FLwl);
  S.SetLoa(FLoa);
  S.SetBMax(FBMax);
  S.SetBTransom(FBTransom);
  S.SetTransomAngle(FTransomAngle);
  S.Update();
  // The sheer line may have given up breadth or steepened the transom: the generator shows that.
  FBMax = S.BMax();
  // Written to the fields directly, since SetBMax and SetTransomAngle would make the sheer line
  // just computed stale again. The transom received the earlier angle in InvalidateTransom and
  // needs the new one.
  FTransomAngle = S.TransomAngle();
  FTransom->SetTransomAngle(FTransomAngle);
}

void TMarlune::UpdateWaterline() {
  if (FWaterline->Updated())
    return;
  TWaterline& W = *FWaterline;
  W.SetTc(FTc);
  W.SetFwdOverhang(FFwdOverhang);
  W.SetLwl(FLwl);
  W.SetLoa(FLoa);
  W.SetBwl(FBwl);
  W.SetLcf(FLcf);
  W.SetCwp(FCwp);
  W.Update();
}

// Reads the profile, sheer line and waterline at the section's station, so these three must have
// been updated first.
void TMarlune::PushSectionInputs(TSection& S) {
  const int I = S.Index();
  S.SetSectionTc(FProfile->GetPosition(I).Z);
  S.SetSectionFreeboard(FSheerline->GetPosition(I).Z);
  S.SetSectionDeck(FSheerline->GetPosition(I).Y);
  S.SetSectionWaterline(FWaterline->GetPosition(I).Y);
}

void TMarlune::UpdateSolvedSection(TSection& S, double& Coefficient) {
  if (S.Updated())
    return;
  PushSectionInputs(S);
  const double Depth = FTc - S.SectionTc();
  // The section waterline is a half-breadth, hence the 2. Half-breadth 1.5, depth 0.5 and
  // coefficient 0.75 ask for an area of 1.125; if the section reaches only 1.05, the coefficient
  // becomes 1.05 / 1.5 = 0.7. Where the box is zero, the coefficient asked for is kept.
  S.SetSectionArea(2 * S.SectionWaterline() * Depth * Coefficient);
  S.Update();
  // The coefficient shows the area reached (a result: nothing is invalidated by it).
  if (2 * S.SectionWaterline() * Depth != 0)
    Coefficient = AreaCoefficient(S.SectionArea(), S.SectionWaterline(), Depth);
}

// This section has no area coefficient to meet: it follows from the curves and the flare angle.
void TMarlune::UpdateApSection() {
  if (FApSection->Updated())
    return;
  PushSectionInputs(*FApSection);
  FApSection->Update();
}

void TMarlune::UpdateDiagonals() {
  for (TDiagonal* D : {FDiagonal1.get(), FDiagonal2.get(), FDiagonal3.get()})
    if (!D->Updated())
      D->Update();
}

void TMarlune::UpdateTransom() { FTransom->Update(); }

void TMarlune::UpdateSections() {
  for (TSection* S : FSections)
    if (IsPlainSection(*S)) {
      PushSectionInputs(*S);
      S->Update();
    }
}

void TMarlune::UpdateCurves() {
  // The sequence follows the dependencies. The diagonals are updated twice: first with the midship
  // and AP sections in place, as the quarters need them, then again after the quarters are solved,
  // as the transom and plain sections read the final diagonals. Hydrostatics come last because
  // they sum the areas of all stations.
  ApplyLimits();
  UpdateProfile();
  UpdateSheerLine();
  UpdateWaterline();
  UpdateSolvedSection(*FMidSection, FCm);
  UpdateApSection();
  UpdateDiagonals();
  UpdateSolvedSection(*FAftQuarter, FCx5);
  UpdateSolvedSection(*FFwdQuarter, FCx15);
  UpdateDiagonals();
  UpdateTransom();
  UpdateSections();
  CalculateHydrostatics();
  CalculateSize();
}

void TMarlune::CalculateSize() {
  FSize = MaxMinUnion(TBSplineSurface::Size(), FProfile->Curve().Size());
  FSize = MaxMinUnion(FSize, FSheerline->Curve().Size());
  FSize = MaxMinUnion(FSize, FMidSection->Curve().Size());
}

// ---------------------------------------------------------------------------------------------
// Hydrostatics

void TMarlune::CalculateHydrostatics() {
  // Simpson's rule over 20 equal intervals of the waterline. With LWL 10, H is 0.5; a constant
  // area of 1 gives a weighted sum of 60 and a volume of 60 * 0.5 / 3 = 10.
  const double H = FLwl / 20;
  double S = 0, M = 0;
  for (int I = 0; I < MarluneStationCount; ++I) {
    const double A = FSections[I]->CalculatedArea();
    const double X = AftOverhang() + I * H;
    S += SimpsonWeight(I) * A;
    M += SimpsonWeight(I) * A * X;
  }
  FCalculatedVolume = S * H / 3;
  // FCm already holds the coefficient the midship section reached, so this is the volume over the
  // waterline length times the real midship area.
  const double Box = FLwl * FBwl * FTc * FCm;
  FCalculatedCP = Box != 0 ? FCalculatedVolume / Box : 0;
  // A hull without volume has no centre: its LCB stays at the aft end of the waterline.
  FCalculatedLCB = S != 0 ? M / S : AftOverhang();
  // The percentage counts from the forward end of the waterline: a centre 4.7 m ahead of the aft
  // end of a 10 m waterline is at 53 %.
  FCalculatedLCBPercentage = FLwl != 0 ? (1 - (FCalculatedLCB - AftOverhang()) / FLwl) * 100 : 0;
  DoIteration();
}

// Solves a coarse Simpson's rule with stations 0, 5, 10, 15 and 20 for the two quarter areas,
// taking the end areas as zero: 6 V / LWL = 2 A5 + A10 + 2 A15, and the same sum with each area
// times its X for the moment. With LWL 10, stations at 2.5, 5 and 7.5, V = 5, X = 5 and A10 = 1,
// both areas come out as 0.5. LWL must not be zero.
void TMarlune::QuarterAreas(double V, double X, double& A5, double& A15) const {
  const double A10 = FMidSection->CalculatedArea();
  const double x5 = FAftQuarter->SectionX(), x10 = FMidSection->SectionX(), x15 = FFwdQuarter->SectionX();
  A5 = ((6 / FLwl) * (V * X - V * x15) + (x15 - x10) * A10) / (2 * (x5 - x15));
  A15 = (6 * V / FLwl - A10 - 2 * A5) / 2;
}

// Not a pure function: the yacht is left with the trial coefficient and its curves. The LCB is
// taken as a fraction, so one percent of LCB weighs as much as 0.01 of Cp.
double TMarlune::HydrostaticsError(bool Aft, double Value) {
  if (Aft)
    SetCx5(Value);
  else
    SetCx15(Value);
  UpdateCurves();
  const double DL = FLCB / 100 - FCalculatedLCBPercentage / 100;
  const double DC = FCp - FCalculatedCP;
  return DL * DL + DC * DC;
}

void TMarlune::MatchHydrostatics() {
  // The targets are the inverse of the formulas in CalculateHydrostatics. FCm is the value reached
  // by the curve update that GenerateHull runs first.
  const double Vt = FLwl * FTc * FBwl * FCp * FCm;
  const double Xt = AftOverhang() + (1 - FLCB / 100) * FLwl;
  double V = Vt, X = Xt;
  int k = 0, Passes = 0;
  double c5 = 0, c15 = 0;
  bool Converged = false;
  for (;;) {
    double A5 = 0, A15 = 0;
    QuarterAreas(V, X, A5, A15);
    c15 = AreaCoefficient(A15, FFwdQuarter->SectionWaterline(), FTc - FFwdQuarter->SectionTc());
    c5 = AreaCoefficient(A5, FAftQuarter->SectionWaterline(), FTc - FAftQuarter->SectionTc());
    SetCx5(c5);
    SetCx15(c15);
    UpdateCurves();
    // UpdateCurves has overwritten FCx5 and FCx15 with what the sections reached, so a difference
    // means an area could not be met. k counts such passes in a row, and five of them end the
    // loop.
    if (std::fabs(c5 - FCx5) < 0.0001 && std::fabs(c15 - FCx15) < 0.0001)
      k = 0;
    else
      ++k;
    // Shifts the request by the miss, since QuarterAreas only approximates the full sum. With a
    // target of 7.7, a request of 7.7 that yields 7.5 makes the next request 7.9; once 7.9 yields
    // 7.7 it stays there.
    V = Vt - (FCalculatedVolume - V);
    X = Xt - (FCalculatedLCB - X);
    ++Passes;
    if (k == 5)
      break;
    // The tolerances are absolute: 0.0001 in volume and in the position of the centre.
    if (!(std::fabs(Vt - FCalculatedVolume) >= 0.0001 || std::fabs(Xt - FCalculatedLCB) >= 0.0001)) {
      Converged = true;
      break;
    }
    // Ends a match whose sections reach their areas but whose volume or centre never settles
    // within the tolerance.
    if (Passes >= FMatchPassLimit) {
      GlobalConsole->Writeln("Marlune hydrostatics not matched after %d passes: minimising the error instead",
                             Passes);
      break;
    }
  }
  if (!Converged) {
    // Move the quarter whose area was missed least; the other could not reach what it was asked.
    const bool Aft = std::fabs(c15 - FCx15) >= std::fabs(c5 - FCx5);
    double Best = 0;
    // Searches the coefficient of the chosen quarter between 0 and 1; the other quarter keeps its
    // last one.
    Brent(Best, 0, 1, [this, Aft](double C) { return HydrostaticsError(Aft, C); });
    // The last trial of the search need not be the best, so the best coefficient is applied once
    // more to leave the curves in that state.
    HydrostaticsError(Aft, Best);
  }
  // The targets give way to what the hull has. Direct writes keep the quarters from becoming stale
  // again.
  FLCB = FCalculatedLCBPercentage;
  FCp = FCalculatedCP;
}

// ---------------------------------------------------------------------------------------------
// Surface and generation

void TMarlune::UpdateSurface() {
  if (FUpdated)
    return;
  DefineSurface(7, 6);
  SetOrderU(4);
  SetOrderV(4);
  // With the transom in front and the stem behind, the five stations make the seven points of a
  // row. Station 20 is left out, as the stem closes the row.
  const int Stations[5] = {0, 5, 10, 15, 19};
  const TBSpline& P = FProfile->Curve();
  for (int V = 0; V < 6; ++V) {
    TPolyline Row;
    Row.AddPoint(FTransom->Curve().GetPoint(V));
    for (int S : Stations)
      Row.AddPoint(FSections[S]->Curve().GetPoint(V));
    // The forward end of a row lies on the stem. The indices 9, 12 and 13 depend on how the
    // profile lays out its control points, so a change there must be followed here. The upper
    // diagonals give the next two points on the centre plane.
    switch (V) {
    case 0: Row.AddPoint(P.GetPoint(9)); break;
    case 1: Row.AddPoint(P.GetPoint(12)); break;
    case 2: Row.AddPoint(P.GetPoint(13)); break;
    case 3: Row.Add(FDiagonal2->BowX(), 0, FDiagonal2->BaseZ()); break;
    case 4: Row.Add(FDiagonal3->BowX(), 0, FDiagonal3->BaseZ()); break;
    default: Row.AddPoint(P.GetPoint(P.Count() - 1)); break;
    }
    // The row's points are to lie on the surface, so the control points come from an interpolation
    // and are not the points themselves.
    std::unique_ptr<TBSpline> Through = InterpolateBSplineChordLength(4, Row);
    for (int I = 0; I < 7; ++I)
      SetPoint(I, V, *Through->GetPoint(I));
  }
  CalcKnots();
}

void TMarlune::GenerateHull() {
  // The match reads the midship area and the quarters' waterlines, so the curves must exist first.
  // The surface is built from the matched curves, and the size is taken again because UpdateCurves
  // measured the previous surface.
  UpdateCurves();
  MatchHydrostatics();
  UpdateSurface();
  CalculateSize();
}

void TMarlune::Update() {
  if (FUpdated && !FFailed)
    return;
  if (FFailed) {
    // Start over: the form curves that raised count as up to date and must run again.
    Invalidate();
    // Invalidate gives the diagonals new inputs but does not call their own Invalidate, so that is
    // done here.
    for (TDiagonal* D : {FDiagonal1.get(), FDiagonal2.get(), FDiagonal3.get()})
      D->Invalidate();
    FFailed = false;
  }
  try {
    GenerateHull();
  } catch (...) {
    // The caller gets the exception; the flag makes the next Update start over and keeps drawing
    // from running the failed update again.
    FFailed = true;
    FUpdated = false;
    throw;
  }
  // Set before the callback, so a listener that calls Update returns at once instead of generating
  // the hull again.
  FUpdated = true;
  if (FOnUpdate)
    FOnUpdate(this);
}

// ---------------------------------------------------------------------------------------------
// Copies, drawing, picking

void TMarlune::AssignMarlune(const TMarlune& AYacht) {
  // The setters mark the curves stale, so the copy rebuilds its form curves from the parameters.
  // Event handlers are not taken over.
  SetLoa(AYacht.FLoa);
  SetLwl(AYacht.FLwl);
  SetFwdOverhang(AYacht.FFwdOverhang);
  SetBMax(AYacht.FBMax);
  SetBwl(AYacht.FBwl);
  SetBTransom(AYacht.FBTransom);
  SetTc(AYacht.FTc);
  SetCp(AYacht.FCp);
  SetCm(AYacht.FCm);
  SetLCB(AYacht.FLCB);
  SetCwp(AYacht.FCwp);
  SetLcf(AYacht.FLcf);
  SetFreeBow(AYacht.FFreeBow);
  SetFreeMid(AYacht.FFreeMid);
  SetFreeAft(AYacht.FFreeAft);
  SetForeFoot(AYacht.FForeFoot);
  SetBowCurvature(AYacht.FBowCurvature);
  SetTransomAngle(AYacht.FTransomAngle);
  SetFlareAngle(AYacht.FFlareAngle);
  SetCx5(AYacht.FCx5);
  SetCx15(AYacht.FCx15);
  SetMirrored(AYacht.FMirrored);
  // Comes last and copies the surface itself, so the copy has one before its first Update.
  TBSplineSurface::Assign(AYacht);
}

std::unique_ptr<TMarlune> TMarlune::CopyMarlune() const {
  auto Result = std::make_unique<TMarlune>();
  Result->AssignMarlune(*this);
  return Result;
}

// Brings only the curves up to date: no hydrostatic match and no new surface, so drawing between
// edits shows the parameters as entered, apart from the limits.
void TMarlune::UpdateCurvesForDrawing() {
  if (FFailed)
    return;
  try {
    UpdateCurves();
  } catch (const std::exception& E) {
    // Drawing reports the failure once and shows the curves as they are; it does not try again.
    FFailed = true;
    FUpdated = false;
    GlobalConsole->Writeln("%s", E.what());
  }
}

void TMarlune::DrawCurves(IGraphics& View) {
  // The switch is shared by all form curves, so both drawing methods set it before they draw.
  TFormCurve::SetConstructionDrawing(false);
  UpdateCurvesForDrawing();
  FProfile->DrawCurrent(View);
  FSheerline->DrawCurrent(View);
  FWaterline->DrawCurrent(View);
  FTransom->DrawCurrent(View);
  for (TSection* S : FSections) {
    S->Curve().SetSegments(100);
    S->DrawCurrent(View);
  }
}

void TMarlune::DrawConstruction(IGraphics& View) {
  TFormCurve::SetConstructionDrawing(true);
  UpdateCurvesForDrawing();
  for (TFormCurve* C : std::initializer_list<TFormCurve*>{FProfile.get(), FSheerline.get(), FWaterline.get(),
                                                          FMidSection.get(), FApSection.get(), FDiagonal1.get(),
                                                          FDiagonal2.get(), FDiagonal3.get(), FAftQuarter.get(),
                                                          FFwdQuarter.get(), FTransom.get()})
    C->DrawCurrent(View);
  // Leaves out sections still stale, as they can be after an update that failed midway.
  for (TSection* S : FSections)
    if (S->Updated())
      S->DrawCurrent(View);
}

void TMarlune::PreviewDraw(IGraphics& View) {
  for (const TFormCurve* C : std::initializer_list<const TFormCurve*>{
           FSheerline.get(), FProfile.get(), FWaterline.get(), FSections[0], FSections[10], FTransom.get()}) {
    // Works on copies, so mirroring does not turn the hull's own curves over. Nothing is updated
    // first: the preview shows the curves as they stand.
    std::unique_ptr<TBSpline> Copy = C->Curve().Copy();
    Copy->Draw(View);
    if (FMirrored) {
      Copy->Transform(MirrorYMatrix);
      Copy->Draw(View);
    }
  }
}

// Collects the points of the curves, the sections and the surface's own list into one polyline;
// the diagonals are left out.
std::unique_ptr<TPolyline> TMarlune::SelectPoints() const {
  auto Result = std::make_unique<TPolyline>();
  Result->AddPoints(FSheerline->Curve());
  Result->AddPoints(FProfile->Curve());
  Result->AddPoints(FWaterline->Curve());
  for (const TSection* S : FSections)
    Result->AddPoints(S->Curve());
  Result->AddPoints(FTransom->Curve());
  for (TRPoint* P : FList)
    Result->AddPoint(P);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Text

void TMarlune::WriteDataToFile(std::ostream& F) const {
  // Three decimals are kept, so a reloaded value may differ by up to 0.0005. The quarter
  // coefficients are not written; the next match finds them again.
  for (const TParameterField& P : ParameterFields())
    F << FormatWithDecimalPoint(std::string(P.Name) + "=%0.3f", this->*P.Field) << '\n';
  TBSplineSurface::WriteDataToFile(F);
}

// Expects the 19 parameter lines in table order, then the surface. The final Invalidate marks the
// curves stale even where the values read equal the current ones, while the size comes from the
// surface just loaded.
void TMarlune::ReadDataFromFile(std::istream& F) {
  for (const TParameterField& P : ParameterFields())
    (this->*P.Setter)(LineValue(F));
  TBSplineSurface::ReadDataFromFile(F);
  FSize = TBSplineSurface::Size();
  Invalidate();
}

void TMarlune::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  F << "[TMarlune]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

void TMarlune::LoadFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::in | std::ios::binary);
  if (!F)
    throw EInOutError(Format("Cannot open file \"%s\"", FileName));
  // The heading must match exactly. It is consumed here, so ReadDataFromFile starts at the first
  // parameter line.
  if (ReadBlockLine(F) != "[TMarlune]")
    throw Exception("TMarlune.LoadFromFile - File does not contain a Marlune Hull");
  ReadDataFromFile(F);
}

void TMarlune::ReadMarluneProject(std::istream& F) {
  // The order of lines in a project differs from ParameterFields: the forward overhang comes
  // seventh instead of third, for example. The lines are matched by position, so this sequence is
  // the file format.
  static const TSetter Order[19] = {
      &TMarlune::SetLoa,          &TMarlune::SetLwl,      &TMarlune::SetBMax,     &TMarlune::SetBwl,
      &TMarlune::SetBTransom,     &TMarlune::SetTc,       &TMarlune::SetFwdOverhang, &TMarlune::SetFreeBow,
      &TMarlune::SetFreeMid,      &TMarlune::SetFreeAft,  &TMarlune::SetBowCurvature, &TMarlune::SetForeFoot,
      &TMarlune::SetTransomAngle, &TMarlune::SetCp,       &TMarlune::SetCm,       &TMarlune::SetCwp,
      &TMarlune::SetLcf,          &TMarlune::SetLCB,      &TMarlune::SetFlareAngle};
  for (TSetter Setter : Order)
    (this->*Setter)(LineValue(F));
  Invalidate();
}

// A project has no heading to check and carries no surface, so the hull appears only with the next
// Update.
void TMarlune::LoadFromMarluneProject(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::in | std::ios::binary);
  if (!F)
    throw EInOutError(Format("Cannot open file \"%s\"", FileName));
  ReadMarluneProject(F);
}

} // namespace hulvane
