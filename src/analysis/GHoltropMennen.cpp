/*
 * Computes resistance and powering for a hull by the Holtrop-Mennen method and keeps the settings
 * as an entity bound to that hull. Setters, script assignments and document updates all end in
 * PrepareAndEvaluate, which measures the hull and its bulb, sums the appendages, converts
 * everything to metres, runs the THoltropMennen calculation and copies some results back into the
 * settings. Load only fills fields and does not recalculate. The grids and charts at the end read
 * the stored results and calculate no resistance, so they show the state left by the last
 * recalculation.
 */
#include "analysis/GHoltropMennen.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <string_view>
#include <limits>

#include "analysis/AnalysisSettingsClass.h"
#include "analysis/AppendageArea.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Metres per second in one knot. Speeds are kept in knots and multiplied by this on the way into
// the calculation; results are divided by it again for display, so both directions must use the
// same constant. 25 knots becomes 12.86 m/s.
constexpr double HMEntityKnot = 0.5144; // m/s

// One appendage type: the name serves both as the list text and as the key StringToAppendageType
// looks for, and K2p1 is the factor an appendage starts with when it gets this type.
struct THMAppendageTypeRow {
  const char* Name;
  double K2p1;
};
// The row index is the TGeoHMAppendageType value, and Save writes that value as a number. Moving a
// row would therefore change both the enumeration's meaning and that of documents already saved;
// new types belong at the end.
constexpr THMAppendageTypeRow HMAppendageTypes[HMAppendageTypeCount] = {
    {"Rudder (Single Screw)", 1.4}, {"Spade Rudder (Twin Screw)", 2.8}, {"Skeg Rudder (Twin Screw)", 1.75},
    {"Shaft Bracket", 3.0},         {"Bossings", 2.0},                  {"Bilge Keel", 1.4},
    {"Stabiliser Fin", 2.8},        {"Shaft", 2.0},                     {"Sonar Dome", 2.7}};

// Indexed by the optimisation's enumeration value. Save writes these texts and
// StringToPropellorOptimisation recognises them by the words in them, so a changed wording must
// keep those words.
constexpr const char* HMOptimisationTexts[] = {"RPM", "Pitch, RPM", "Area, Pitch, RPM", "Pitch, Diameter",
                                               "Area, Pitch, Diameter"};

// Indexed by TGeoHoltropMennenOverride, in its order. The script member "Overrides" writes these
// names and searches for them, so no name may be contained in another.
constexpr const char* HMOverrideNames[] = {"hoBulbArea", "hoBulbCentroid", "hoWettedSurfaceArea",
                                           "hoEntranceHalfAngle"};

// The document's length unit to metres.
double HMMetres() { return DesignUnitsFactor(DesignUnits(), duMetres); }

// The class descriptor of the settings entity; the command named here is the one that belongs to
// it.
class TGeoHoltropMennenClass : public TAnalysisSettingsClass<TGeoHoltropMennen> {
public:
  TGeoHoltropMennenClass() : TAnalysisSettingsClass("cmdHoltropMennenResistance") {}
  // This name becomes the block's header when Save writes it in brackets, so changing it changes
  // the document format.
  std::string DataClassName() const override { return "THoltropMennen"; }
};

// Strict reading of a number from the document: blanks around it are allowed, but text that is no
// number, an infinity or NaN raises EReadError with the whole line, so no such value gets into the
// settings through Load.
double HMNumber(const std::string& AValue, const std::string& ALine) {
  double Result = 0;
  if (!TryTextToFloat(Trim(AValue), Result) || !std::isfinite(Result))
    throw EReadError("Invalid number in line \"" + ALine + "\"");
  return Result;
}

// Reads through HMNumber, so "4.0" is accepted as 4 and "4.5" is refused. The limit of a million
// keeps the cast to int within range.
int HMInteger(const std::string& AValue, const std::string& ALine) {
  const double Value = HMNumber(AValue, ALine);
  if (Value != std::floor(Value) || std::abs(Value) > 1e6)
    throw EReadError("Invalid whole number in line \"" + ALine + "\"");
  return static_cast<int>(Value);
}

// Splits at commas into at most AParts pieces; the last piece keeps any further commas. With four
// parts, "1,2.80,True,Fin, port" gives "1", "2.80", "True" and "Fin, port", so an entity name may
// hold a comma. Too few commas give fewer pieces, which the caller has to check.
std::vector<std::string> HMSplit(const std::string& AText, int AParts) {
  std::vector<std::string> Result;
  size_t Start = 0;
  while (static_cast<int>(Result.size()) < AParts - 1) {
    const size_t Comma = AText.find(',', Start);
    if (Comma == std::string::npos) break;
    Result.push_back(AText.substr(Start, Comma - Start));
    Start = Comma + 1;
  }
  Result.push_back(AText.substr(Start));
  return Result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts and lists

std::string PropellorOptimisationToString(TGeoHoltropMennenPropellorOptimisation AOptimisation) {
  // A value beyond the last text gives an empty string instead of reading past the array.
  return AOptimisation <= poAreaDiameterPitch ? HMOptimisationTexts[AOptimisation] : "";
}

// Recognises the choice by words, whatever their case, order or separators. AREA has to be tested
// before PITCH, because "Area, Pitch, RPM" contains both. A text with neither RPM nor DIAMETER
// falls back to poPitchRPM.
TGeoHoltropMennenPropellorOptimisation StringToPropellorOptimisation(std::string_view AString) {
  const std::string Upper = UpperCase(AString);
  const auto Has = [&](const char* Word) { return Upper.find(Word) != std::string::npos; };
  if (Has("RPM")) {
    if (Has("AREA")) return poAreaPitchRPM;
    if (Has("PITCH")) return poPitchRPM;
    return poRPM;
  }
  if (Has("DIAMETER")) return Has("AREA") ? poAreaDiameterPitch : poDiameterPitch;
  return poPitchRPM;
}

void PropellorOptimisationList(std::vector<std::string>& AList) {
  AList.assign(std::begin(HMOptimisationTexts), std::end(HMOptimisationTexts));
}

// Translates the choice into the variables the calculation may vary. Pitch has no flag in these
// sets: "Pitch, RPM" gives only optRPM, and "RPM" alone gives the empty set.
TPropellorOptimisations PropellorOptimisationToSet(TGeoHoltropMennenPropellorOptimisation AOptimisation) {
  switch (AOptimisation) {
  case poRPM: return {};
  case poPitchRPM: return {optRPM};
  case poAreaPitchRPM: return {optArea, optRPM};
  case poDiameterPitch: return {optDiameter};
  case poAreaDiameterPitch: return {optArea, optDiameter};
  }
  // Reached only by a value outside the enumeration; it is treated like poPitchRPM.
  return {optRPM};
}

std::string AppendageTypeToString(TGeoHMAppendageType AType) {
  return AType < HMAppendageTypeCount ? HMAppendageTypes[AType].Name : "";
}

// Compares whole names without regard to case or surrounding blanks. When nothing matches, AType
// keeps the value the caller gave it.
bool StringToAppendageType(std::string_view AString, TGeoHMAppendageType& AType) {
  const std::string Upper = UpperCase(Trim(AString));
  for (int I = 0; I < HMAppendageTypeCount; ++I)
    if (UpperCase(HMAppendageTypes[I].Name) == Upper) {
      AType = static_cast<TGeoHMAppendageType>(I);
      return true;
    }
  return false;
}

void AppendageTypeList(std::vector<std::string>& AList) {
  AList.clear();
  for (const THMAppendageTypeRow& Row : HMAppendageTypes) AList.emplace_back(Row.Name);
}

// Gives 0 for a type outside the table.
double AppendageTypeK2p1(TGeoHMAppendageType AType) {
  return AType < HMAppendageTypeCount ? HMAppendageTypes[AType].K2p1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Appendages

TGeoHMAppendage::TGeoHMAppendage(TGeoHoltropMennen* AHoltropMennen)
    : FHoltropMennen(AHoltropMennen), FGeometryReference(std::make_unique<TGeometryReference>(AHoltropMennen)) {}

// Defined here, where TGeometryReference is a complete type, as deleting through the unique_ptr
// requires.
TGeoHMAppendage::~TGeoHMAppendage() = default;

// The common end of the setters below: a change of one appendage recalculates the whole entity.
// During a running recalculation the entity's own guard turns this into nothing.
void TGeoHMAppendage::Recalculate() {
  if (FHoltropMennen != nullptr) FHoltropMennen->PrepareAndEvaluate();
}

// Geometry() is called first and its result dropped, so that the name is read from a reference
// that has already been looked up.
std::string TGeoHMAppendage::Name() {
  FGeometryReference->Geometry();
  return FGeometryReference->Name();
}

// Accepts only the name of an object in the owner's list. An empty or unknown name, or an entity
// without a list, clears the reference instead and leaves a typed area as it is.
void TGeoHMAppendage::SetName(const std::string& Value) {
  if (Value == FGeometryReference->Name()) return;
  TGeometryList* List = FHoltropMennen != nullptr ? FHoltropMennen->Owner() : nullptr;
  if (List != nullptr && !Value.empty() && List->GetObjectByName(Value) != nullptr) {
    FGeometryReference->SetName(Value);
    // Area() prefers a typed area above zero, so it must be cleared or the newly named entity
    // would never be measured.
    FArea = 0;
  } else {
    FGeometryReference->SetGeometry(nullptr);
    FGeometryReference->SetName("");
  }
  Recalculate();
}

// The area in the document's units squared. A typed area above zero wins and is never doubled;
// otherwise the referenced entity is measured, and a measured 3 counts as 6 when double sided.
// With neither, the area is 0.
double TGeoHMAppendage::Area() {
  if (FArea > 0) return FArea;
  TGeometry* G = FGeometryReference->Geometry();
  if (G == nullptr) return 0;
  TAreaSummary Summary;
  GetGeometryArea(G, Summary);
  return FDoubleSided ? 2 * Summary.Area : Summary.Area;
}

// A typed area replaces the reference. The same value still counts as a change while an entity is
// referenced, since the reference has to go. The double-sided flag is reset because the typed
// figure is taken as the whole area.
void TGeoHMAppendage::SetArea(double Value) {
  if (!FGeometryReference->IsReferenced() && !IsValueChange(FArea, Value)) return;
  FGeometryReference->SetGeometry(nullptr);
  FGeometryReference->SetName("");
  FArea = Value;
  FDoubleSided = false;
  Recalculate();
}

TGeometry* TGeoHMAppendage::Geometry() { return FGeometryReference->Geometry(); }

// Null is allowed and removes the reference. The typed area is cleared in either case, so removing
// the entity leaves an area of 0 until another is given.
void TGeoHMAppendage::SetGeometry(TGeometry* Value) {
  if (Value == FGeometryReference->Geometry()) return;
  FGeometryReference->SetGeometry(Value);
  FArea = 0;
  Recalculate();
}

void TGeoHMAppendage::SetDoubleSided(bool Value) {
  if (Value == FDoubleSided) return;
  FDoubleSided = Value;
  Recalculate();
}

// A new type brings its own K2p1 and overwrites a typed one, so callers that want both must set
// the type first and the factor second. Values outside the table are ignored.
void TGeoHMAppendage::SetAppendageType(TGeoHMAppendageType Value) {
  if (Value == FAppendageType || Value >= HMAppendageTypeCount) return;
  FAppendageType = Value;
  FK2p1 = AppendageTypeK2p1(Value);
  Recalculate();
}

void TGeoHMAppendage::SetK2p1(double Value) {
  if (!IsValueChange(FK2p1, Value)) return;
  FK2p1 = Value;
  Recalculate();
}

TGeoHMAppendages::~TGeoHMAppendages() = default;

// Throws on a bad index, unlike Delete, which ignores it. The list holds pointers, so a returned
// reference survives a later Add but not the removal of its appendage.
TGeoHMAppendage& TGeoHMAppendages::GetAppendage(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

// Appends without recalculating, which lets Load fill in the fields afterwards; other callers have
// to start the recalculation themselves. A type outside the table becomes a single-screw rudder.
TGeoHMAppendage& TGeoHMAppendages::Add(TGeoHMAppendageType AAppendageType) {
  auto Appendage = std::make_unique<TGeoHMAppendage>(FHoltropMennen);
  Appendage->FAppendageType = AAppendageType < HMAppendageTypeCount ? AAppendageType : hmaRudderSingle;
  Appendage->FK2p1 = AppendageTypeK2p1(Appendage->FAppendageType);
  FList.push_back(std::move(Appendage));
  return *FList.back();
}

// Does not recalculate either, so the results still include the removed appendage until the next
// PrepareAndEvaluate.
void TGeoHMAppendages::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

void TGeoHMAppendages::Clear() { FList.clear(); }

// ---------------------------------------------------------------------------------------------
// The bulb

bool FindBulbNeck(const TPolyline& AProfile, double ADraught, double& ANeckX) {
  // Finds the narrowing between a bulb and the stem above it, using the profile's X positions
  // only. Take a draught of 6 and the points (0,8), (0,0), (98,0), (104,2), (99,5), (100,8): the
  // waterline is crossed at 0 and 99.33. Walking back from the front crossing finds the nose at
  // 104 and stops at 0; walking forward from the nose finds the neck at 99.
  if (AProfile.Count() < 2) return false;
  TPolyline Profile;
  Profile.Assign(AProfile);
  // Walked from aft to forward.
  if (Profile.GetPoint(0)->X > Profile.GetPoint(Profile.Count() - 1)->X) Profile.ReversePointOrder();
  // A profile that does not reach the waterline has no crossings and so no bulb.
  const std::unique_ptr<TPolyline> Crossings = PolylinePlaneIntersections(MPlane(opXY, ADraught), Profile);
  if (!Crossings || Crossings->Count() == 0) return false;
  double MinX = std::numeric_limits<double>::infinity(), MaxX = -MinX;
  int Start = -1;
  for (int I = 0; I < Crossings->Count(); ++I) {
    const TRPoint* P = Crossings->GetPoint(I);
    MinX = std::min(MinX, P->X);
    // The crossing furthest forward is the stem; Start keeps the index that goes with it, where
    // the walk down the profile begins.
    if (P->X > MaxX) {
      MaxX = P->X;
      Start = P->N;
    }
  }
  // Start is used as a point index below, so it must lie within the profile.
  if (Start < 0 || Start >= Profile.Count()) return false;
  // The bow region is the foremost tenth of the length between the crossings: from 0 to 100 the
  // limit is 90. With a single crossing the limit is that crossing itself.
  const double LookBack = MaxX - (MaxX - MinX) / 10;
  // Points on the stem's own line (a vertical stem) are no bulb.
  const double Tolerance = 1e-6 * std::max(1.0, MaxX - MinX);
  // Down the stem from the waterline: the point furthest forward before the profile runs aft of
  // the look-back limit is the bulb's nose.
  int Nose = -1;
  // Starting from the waterline's front end means that only points ahead of it can be a nose. A
  // stem that rakes aft below the waterline has none, and the function returns false.
  double Best = MaxX;
  for (int I = Start; I >= 0; --I) {
    const double X = Profile.GetPoint(I)->X;
    // Stops rather than skips: once the profile has left the bow region, points further along
    // belong to the keel or the stern.
    if (X < LookBack) break;
    if (X > Best + Tolerance) {
      Best = X;
      Nose = I;
    }
  }
  // The nose has to come before the stem crossing in walking order, or there is nothing between
  // the two for a neck to lie in.
  if (Nose < 0 || Nose >= Start) return false;
  // From the nose on, the point furthest aft is the neck between bulb and stem.
  bool Found = false;
  // The search starts at the nose's own position, so Found stays false if the profile never turns
  // back aft of it. It runs to the end of the profile, not only up to the waterline.
  double Neck = Best;
  for (int I = Nose + 1; I < Profile.Count(); ++I) {
    const double X = Profile.GetPoint(I)->X;
    if (X < Neck - Tolerance) {
      Neck = X;
      Found = true;
    }
  }
  // A neck aft of the bow region is no neck: the profile ran back along the keel or the deck
  // (the welded outline of a box does), not into a bulb.
  if (!Found || Neck < LookBack) return false;
  // The output is written only on success; on every false return ANeckX is untouched.
  ANeckX = Neck;
  return true;
}

// Measures the bulb as the immersed section of the hull at the neck. Each step that fails returns
// the summary unfilled, so a hull without a bulb is an ordinary result and not an error.
TAreaSummary MeasureBulb(TGeometry& AHull, double ADraught) {
  TAreaSummary Result;
  if (!AHull.Style().Contains(gsHasHydrostatics)) return Result;
  THullRepresentation* Representation = AHull.GetHullRepresentation();
  if (Representation == nullptr) return Result;
  // The centreline profile, cut just beside the plane y = 0. It may come in several pieces, which
  // are welded below because FindBulbNeck walks a single polyline.
  const std::unique_ptr<TPolylineList> Cut =
      Representation->GenerateIntersection(MPlane(opZX, 0.0001), {ioAsDefined, ioReflected}, true);
  if (!Cut || Cut->Count() == 0) return Result;
  const std::unique_ptr<TPolyline> Profile = WeldToSinglePolyline(*Cut);
  double NeckX = 0;
  if (!Profile || !FindBulbNeck(*Profile, ADraught, NeckX)) return Result;
  const std::unique_ptr<TPolyline> Section = Representation->GenerateCalculationSection(NeckX);
  if (!Section) return Result;
  // Cutting the neck section at the draught keeps the area and its centroid to the immersed part.
  const std::unique_ptr<TPolyline> Below = CutPolylineAtHeight(*Section, -1, true, ADraught);
  if (!Below) return Result;
  PolygonAreaSummary(*Below, Result);
  // The sign of a polygon's area depends on the direction its points run in, which is not fixed
  // here.
  Result.Area = std::abs(Result.Area);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// The entity

const TGeometryClassDescriptor& GeoHoltropMennenClass() {
  // One descriptor, made on first use and kept for the program's life, so references to it stay
  // valid and it does not depend on the order in which static objects are initialised.
  static const TGeoHoltropMennenClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoHoltropMennen::GeometryClass() const { return GeoHoltropMennenClass(); }

TGeoHoltropMennen::TGeoHoltropMennen()
    : FSpeeds(std::make_unique<TDoubleSeries>()),
      FAppendages(std::make_unique<TGeoHMAppendages>(this)),
      FHoltropMennen(std::make_unique<THoltropMennen>()) {
  // This is the text form that Save writes and Load reads; Speeds() and SetSpeeds use the other
  // pair, ToString and FromString. The two are not interchangeable in the calls here.
  FSpeeds->FromStringF("(5,20,1)");
  // The qualifier picks the free function; the unqualified name would find this class's own
  // member.
  FWaterDensity = hulvane::WaterDensity();
}

TGeoHoltropMennen::~TGeoHoltropMennen() {
  // The appendages' references are owned by this entity: they go before it does.
  FAppendages->Clear();
}

// The caller installs a window by assigning to the returned reference. Until then the function is
// empty, which ShowForm tests before calling it.
std::function<void(TGeoHoltropMennen&)>& TGeoHoltropMennen::FormHook() {
  static std::function<void(TGeoHoltropMennen&)> Hook;
  return Hook;
}

// Without a window the warnings go to the console, as there is no command to carry an error.
void TGeoHoltropMennen::ShowForm() {
  if (FormHook()) FormHook()(*this);
  else ReportCalculation(nullptr);
}

TGeoHoltropMennen* TGeoHoltropMennen::CreateEntity(TGeometryList& AList) {
  return FindOrAddSelectionSettings<TGeoHoltropMennen>(AList);
}

// Sets the starting values when the entity is bound to a hull. The propeller diameter is two
// thirds of the draught, so a draught of 6 gives 4, in the document's units. Without a hull the
// draught keeps its value and the recalculation at the end does nothing.
void TGeoHoltropMennen::InitialiseAssociation(TGeometry* AGeometry) {
  if (AGeometry != nullptr) FDesignDraught = AGeometry->GetDesignDraught();
  FPropellorSeries = psWageningenB;
  FPropellorBladeCount = 4;
  FPropellorDiameter = FDesignDraught * 2 / 3;
  FCStern = 10;
  FWaterDensity = hulvane::WaterDensity();
  FWaterViscosity = 1.18831e-6;
  PrepareAndEvaluate();
}

// The base class updates first, so that the recalculation works on the association as it now
// stands.
void TGeoHoltropMennen::DoUpdate() {
  TGeoDataAssociation::DoUpdate();
  PrepareAndEvaluate();
}

// -- setters: each acts only on a change and recalculates

void TGeoHoltropMennen::SetDesignDraught(double Value) {
  if (!IsValueChange(FDesignDraught, Value)) return;
  FDesignDraught = Value;
  PrepareAndEvaluate();
}

std::string TGeoHoltropMennen::Speeds() const { return FSpeeds->ToString(); }

// Text the series does not accept is dropped silently; the script path checks it beforehand to be
// able to report it. The comparison is on text, so the same speeds written differently are taken
// as a change.
void TGeoHoltropMennen::SetSpeeds(const std::string& Value) {
  if (!TDoubleSeries::Validate(Value) || Value == FSpeeds->ToString()) return;
  FSpeeds->FromString(Value);
  PrepareAndEvaluate();
}

// Including a flag puts the value stored in its field into use, and excluding it returns to the
// calculated one. For the entrance angle the field holds the last calculated angle, so setting its
// flag freezes that angle.
void TGeoHoltropMennen::SetOverrides(TGeoHoltropMennenOverrides Value) {
  // There is no typed wetted area among the settings for this flag to select.
  Value.Exclude(hoWettedSurfaceArea);
  if (Value == FOverrides) return;
  FOverrides = Value;
  PrepareAndEvaluate();
}

// Typing the angle that is already shown still counts while the override is off: the field then
// holds a calculated value, and this call turns it into a fixed one.
void TGeoHoltropMennen::SetEntranceHalfAngle(double Value) {
  if (!IsValueChange(FEntranceHalfAngle, Value) && FOverrides.Contains(hoEntranceHalfAngle)) return;
  // Refused before the field and the flag change, so NaN can neither be stored nor switch the
  // override on.
  if (std::isnan(Value)) return;
  FEntranceHalfAngle = Value;
  FOverrides.Include(hoEntranceHalfAngle);
  PrepareAndEvaluate();
}

// The value in use, in the document's units. Both the calculation and the script read it through
// here, while Save writes the typed field and only under its flag.
double TGeoHoltropMennen::BulbArea() const {
  return FOverrides.Contains(hoBulbArea) ? FBulbArea : FCalculatedBulbArea;
}

// As with the entrance angle, repeating the stored number matters while the override is off,
// because BulbArea() then returns the measured area instead.
void TGeoHoltropMennen::SetBulbArea(double Value) {
  if (!IsValueChange(FBulbArea, Value) && FOverrides.Contains(hoBulbArea)) return;
  if (std::isnan(Value)) return;
  FBulbArea = Value;
  FOverrides.Include(hoBulbArea);
  PrepareAndEvaluate();
}

// Chosen independently of the area, so a typed area can go with a measured centroid.
double TGeoHoltropMennen::BulbCentroid() const {
  return FOverrides.Contains(hoBulbCentroid) ? FBulbCentroid : FCalculatedBulbCentroid;
}

void TGeoHoltropMennen::SetBulbCentroid(double Value) {
  if (!IsValueChange(FBulbCentroid, Value) && FOverrides.Contains(hoBulbCentroid)) return;
  if (std::isnan(Value)) return;
  FBulbCentroid = Value;
  FOverrides.Include(hoBulbCentroid);
  PrepareAndEvaluate();
}

// Makes a setter that stores the value as given, without a range check, and recalculates. The
// undefined-input message, not the setter, tells the user when a value leaves the calculation
// without a result.
#define HM_DOUBLE_SETTER(NAME, FIELD)                                                                       \
  void TGeoHoltropMennen::Set##NAME(double Value) {                                                          \
    if (!IsValueChange(FIELD, Value)) return;                                                                \
    FIELD = Value;                                                                                           \
    PrepareAndEvaluate();                                                                                    \
  }
// With a propeller series chosen, the recalculation started by these setters writes the diameter
// and blade area ratio back from the calculation, so a typed value for either may be replaced at
// once.
HM_DOUBLE_SETTER(TransomArea, FTransomArea)
HM_DOUBLE_SETTER(PropellorDesignSpeed, FPropellorDesignSpeed)
HM_DOUBLE_SETTER(PropellorDiameter, FPropellorDiameter)
HM_DOUBLE_SETTER(PropellorShaftHeight, FPropellorShaftHeight)
HM_DOUBLE_SETTER(PropellorExpandedBladeRatio, FPropellorExpandedBladeRatio)
HM_DOUBLE_SETTER(CStern, FCStern)
HM_DOUBLE_SETTER(WaterDensity, FWaterDensity)
HM_DOUBLE_SETTER(WaterViscosity, FWaterViscosity)
#undef HM_DOUBLE_SETTER

#define HM_ORDINAL_SETTER(NAME, TYPE, FIELD)                                                                \
  void TGeoHoltropMennen::Set##NAME(TYPE Value) {                                                            \
    if (Value == FIELD) return;                                                                              \
    FIELD = Value;                                                                                           \
    PrepareAndEvaluate();                                                                                    \
  }
HM_ORDINAL_SETTER(PropellorConfiguration, TPropellorConfiguration, FPropellorConfiguration)
HM_ORDINAL_SETTER(PropellorSeries, TPropellorSeries, FPropellorSeries)
HM_ORDINAL_SETTER(PropellorOptimisation, TGeoHoltropMennenPropellorOptimisation, FPropellorOptimisation)
HM_ORDINAL_SETTER(PropellorBladeCount, int, FPropellorBladeCount)
HM_ORDINAL_SETTER(TestCase, TGeoHoltropMennenTestCase, FTestCase)
#undef HM_ORDINAL_SETTER

void TGeoHoltropMennen::EnumerateAreaGeometry(std::vector<std::string>& AStrings) {
  // The qualifier is needed: inside the class the member's name hides the free function of the
  // same name.
  hulvane::EnumerateAreaGeometry(Owner(), AStrings);
}

// -- the recalculation

void TGeoHoltropMennen::ApplyTestCase() {
  // Replaces the hull's hydrostatics and most settings with an example ship in metres.
  // PrepareAndEvaluate must call it after measuring the hull and summing the appendages, since it
  // overwrites both. The settings written here stay in the entity when the test case is switched
  // off.
  THydrostaticsSummary& H = FHydrostatics;
  H.Clear();
  H.MinX = 0;
  H.MaxX = 205;
  H.Lwl = 205;
  H.Bwl = 32;
  H.ImmersedDraught = 10;
  H.Draught = 10;
  H.Volume = 37500;
  H.XPercent = 49.25;
  H.X = 0.4925 * 205;
  H.Cm = 0.98;
  H.Cwp = 0.75;
  H.Displacement = VolumeToMass(H.Volume, 1025);
  // Zero makes PrepareAndEvaluate ask the calculation for its own wetted area, which is copied
  // back afterwards.
  H.WettedArea = 0;
  H.WpArea = H.Cwp * H.Bwl * H.Lwl;
  // With these figures Cb is 37500 / (205 * 32 * 10) = 0.572, and Cp on the next line is 0.572 /
  // 0.98 = 0.583.
  H.Cb = H.Volume / (H.Lwl * H.Bwl * H.ImmersedDraught);
  H.Cp = H.Cb / H.Cm;
  FTransomArea = 16;
  FCalculatedBulbArea = 20;
  FCalculatedBulbCentroid = 4;
  FPropellorConfiguration = pcSingleScrew;
  // With no series, the diameter and blade area ratio set below are not replaced by the
  // calculation's values afterwards.
  FPropellorSeries = psNone;
  FPropellorDiameter = 8;
  // Half the diameter plus 0.2, which is 4.2; at a draught of 10 the shaft then lies 5.8 below the
  // water.
  FPropellorShaftHeight = 8 / 2.0 + 0.2;
  FPropellorDesignSpeed = 25;
  FPropellorBladeCount = 4;
  FPropellorExpandedBladeRatio = 0.7393;
  FWaterDensity = 1025;
  FWaterViscosity = 1.18831e-6;
  FCStern = 10;
  FSpeeds->FromStringF("25");
  FAppendageArea = 50;
  FAppendageK2p1 = 1.5;
  FHoltropMennen->SetOutputToConsole(true);
}

void TGeoHoltropMennen::PrepareAndEvaluate() {
  // The one path from settings to results. Without a hull, or when called from within itself, it
  // returns and leaves the earlier results standing.
  TGeometry* Hull = Geometry();
  if (Hull == nullptr || FEvaluating) return;
  // Appendage setters recalculate; a recalculation changes no setting that would start another.
  FEvaluating = true;
  // Clears the flag on every way out, an exception included; otherwise one failed evaluation would
  // block all later ones.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FEvaluating};

  FHydrostatics = Hull->EvaluateHydrostatics(WaterplaneAtDraught(FDesignDraught));
  const TAreaSummary Bulb = MeasureBulb(*Hull, FDesignDraught);
  FCalculatedBulbArea = Bulb.Area;
  FCalculatedBulbCentroid = Bulb.Z;

  // The appendages enter the calculation as one total area with an area-weighted mean factor.
  // Areas of 10 at 1.4 and 30 at 2.0 give 40 at (14 + 60) / 40 = 1.85. With no area the factor is
  // 0, which avoids dividing by zero.
  FAppendageArea = 0;
  double Weighted = 0;
  for (int I = 0; I < FAppendages->Count(); ++I) {
    TGeoHMAppendage& A = FAppendages->GetAppendage(I);
    const double Area = A.Area();
    FAppendageArea += Area;
    Weighted += Area * A.K2p1();
  }
  FAppendageK2p1 = FAppendageArea > 0 ? Weighted / FAppendageArea : 0;

  const bool TestCase = FTestCase == tcHoltropMennen;
  if (TestCase) ApplyTestCase();
  // The example ship is in metres; a hull and the typed lengths are in the document's units.
  const double M = TestCase ? 1.0 : HMMetres();
  // Lengths are scaled by M, areas by M2 and volumes by M2 * M. In a document in millimetres these
  // are 0.001, 1e-6 and 1e-9. Coefficients, percentages and the angle are passed unscaled.
  const double M2 = M * M;

  THoltropMennen& C = *FHoltropMennen;
  const THydrostaticsSummary& H = FHydrostatics;
  // The length is the extent of the immersed hull, not the waterline length, so a bulb reaching
  // ahead of the waterline counts.
  C.SetLengthUnderwater((H.MaxX - H.MinX) * M);
  C.SetBreadth(H.Bwl * M);
  // Both ends get the same draught: the hull is calculated on an even keel.
  C.SetDraughtForward(H.ImmersedDraught * M);
  C.SetDraughtAft(H.ImmersedDraught * M);
  C.SetVolume(H.Volume * M2 * M);
  // The hydrostatics give the centre as a percentage of the length, the calculation wants it
  // relative to midlength: 49.25 becomes -0.75.
  C.SetLongitudinalCentreOfBuoyancy(H.XPercent - 50);
  C.SetMidshipSectionCoefficient(H.Cm);
  C.SetWaterplaneCoefficient(H.Cwp);
  C.SetWettedArea(H.WettedArea * M2);
  if (H.WettedArea == 0) C.SetCalculateWettedArea(true);
  // Either the typed angle or a request to calculate one is passed on; a calculated angle is read
  // back at the end.
  if (FOverrides.Contains(hoEntranceHalfAngle))
    C.SetEntranceHalfAngle(FEntranceHalfAngle);
  else
    C.SetCalculateEntranceHalfAngle(true);
  C.SetTransverseBulbArea(BulbArea() * M2);
  C.SetVerticalCentreofBulbArea(BulbCentroid() * M);
  C.SetTransomArea(FTransomArea * M2);
  C.SetCStern(FCStern);

  // This is the calculation's own parameter object, taken by reference, so the values it holds
  // after Evaluate can be read from it below.
  TPropellorParameters& P = C.Propellor();
  P.SetSeries(FPropellorSeries);
  P.SetConfiguration(FPropellorConfiguration);
  P.SetOptimisations(PropellorOptimisationToSet(FPropellorOptimisation));
  P.SetBlades(FPropellorBladeCount);
  P.SetDiameter(FPropellorDiameter * M);
  P.SetDesignVelocity(FPropellorDesignSpeed * HMEntityKnot);
  P.SetExpandedAreaRatio(FPropellorExpandedBladeRatio);
  // The shaft height is measured up from the same base as the draught, so the difference is the
  // shaft's depth below the waterline.
  P.SetImmersion((H.ImmersedDraught - FPropellorShaftHeight) * M);
  C.SetWaterDensity(FWaterDensity);
  C.SetWaterViscosity(FWaterViscosity);
  C.SetAppendageArea(FAppendageArea * M2);
  // Without appendages there is no mean factor to pass on, only the zero area.
  if (FAppendageArea > 0) C.SetAppendageK2plus1(FAppendageK2p1);

  // The series is in knots; the calculation takes metres per second and gives one result per
  // speed.
  TArray Knots;
  Knots.Assign(*FSpeeds);
  TArray Velocities;
  for (int I = 0; I < Knots.Count(); ++I) Velocities.Add(Knots.GetValue(I) * HMEntityKnot);
  C.Evaluate(Velocities);

  if (TestCase) FHydrostatics.WettedArea = C.WettedArea();
  // The values the calculation ended with become the settings, converted back from metres, and so
  // are the input of the next recalculation. The fields are written directly because the setters
  // would ask for another run.
  if (FPropellorSeries != psNone) {
    FPropellorDiameter = P.Diameter() / M;
    FPropellorExpandedBladeRatio = P.ExpandedAreaRatio();
  }
  // Keeps the calculated angle where the getter finds it. A typed angle is left alone.
  if (!FOverrides.Contains(hoEntranceHalfAngle)) FEntranceHalfAngle = C.EntranceHalfAngle();
}

// -- the document block

void TGeoHoltropMennen::Save(std::ostream& F) {
  // Writes the block Load reads. Lengths and areas keep three decimals, so a draught of 1.23456
  // comes back as 1.235. The test case itself is not written, only the settings as they stand.
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  WriteGeoLine(F, Format("DesignDraught=%0.3f", FDesignDraught));
  WriteGeoLine(F, "Speeds=" + FSpeeds->ToStringF());
  WriteGeoLine(F, Format("WaterDensity=%0.3f", FWaterDensity));
  // Four significant digits instead of fixed decimals: 1.18831e-6 is written as 1.188e-06, where
  // three decimals would give 0.000.
  WriteGeoLine(F, Format("WaterViscosity=%0.4g", FWaterViscosity));
  // There is no line for the override flags: Load sets a flag when it meets the value's line, so a
  // value must be written only while its override is on.
  if (FOverrides.Contains(hoEntranceHalfAngle)) WriteGeoLine(F, Format("EntranceHalfAngle=%0.3f", FEntranceHalfAngle));
  if (FOverrides.Contains(hoBulbArea)) WriteGeoLine(F, Format("BulbArea=%0.3f", FBulbArea));
  if (FOverrides.Contains(hoBulbCentroid)) WriteGeoLine(F, Format("BulbCentroid=%0.3f", FBulbCentroid));
  WriteGeoLine(F, Format("TransomArea=%0.3f", FTransomArea));
  WriteGeoLine(F, Format("CStern=%0.3f", FCStern));
  WriteGeoLine(F, "PropellorConfiguration=" + PropellorConfigurationToString(FPropellorConfiguration));
  WriteGeoLine(F, "PropellorSeries=" + PropellorSeriesToString(FPropellorSeries));
  WriteGeoLine(F, "PropellorOptimisation=" + PropellorOptimisationToString(FPropellorOptimisation));
  WriteGeoLine(F, Format("PropellorBladeCount=%d", FPropellorBladeCount));
  WriteGeoLine(F, Format("PropellorDesignSpeed=%0.3f", FPropellorDesignSpeed));
  WriteGeoLine(F, Format("PropellorDiameter=%0.3f", FPropellorDiameter));
  WriteGeoLine(F, Format("PropellorExpandedBladeRatio=%0.3f", FPropellorExpandedBladeRatio));
  WriteGeoLine(F, Format("PropellorShaftHeight=%0.3f", FPropellorShaftHeight));
  // Load reads exactly this many item lines directly after this one, so nothing may be written
  // between them.
  WriteGeoLine(F, Format("NumberOfAppendages=%d", FAppendages->Count()));
  for (int I = 0; I < FAppendages->Count(); ++I) {
    TGeoHMAppendage& A = FAppendages->GetAppendage(I);
    // Decided by whether the entity is found now, not by whether a name is stored. The area branch
    // writes the typed area, never a measured one. The name comes last in its line because it may
    // contain commas.
    if (A.Geometry() != nullptr)
      WriteGeoLine(F, Format("GeometryAppendage=%d,%0.2f,%s,%s", static_cast<int>(A.AppendageType()), A.K2p1(),
                             A.DoubleSided() ? "True" : "False", A.Name()));
    else
      WriteGeoLine(F, Format("AreaAppendage=%d,%0.2f,%0.3f", static_cast<int>(A.AppendageType()), A.K2p1(),
                             A.TypedArea()));
  }
  // The empty line marks the end of the block for Load.
  WriteGeoLine(F, "");
}

// Fills the fields directly, so no recalculation runs on a half-read block. Key names are compared
// without regard to case, and unknown keys and lines without "=" are skipped, but a bad value for
// a known key raises EReadError.
void TGeoHoltropMennen::Load(std::istream& F) {
  std::string Line;
  // A block cut short must not swallow the header of the block after it.
  while (F.peek() != '[' && ReadGeoLine(F, Line)) {
    if (Line.empty()) break;
    const size_t Equals = Line.find('=');
    if (Equals == std::string::npos) continue;
    const std::string Key = UpperCase(Trim(Line.substr(0, Equals)));
    const std::string Value = Line.substr(Equals + 1, GeoMaxValueLength);
    if (Key == "GEOMETRY") {
      // Only the hull's name is stored here; Geometry() has to find the hull before anything can
      // be calculated.
      FAssociatedGeometry->SetName(Value);
    } else if (Key == "DESIGNDRAUGHT") {
      FDesignDraught = HMNumber(Value, Line);
    } else if (Key == "SPEEDS") {
      if (!FSpeeds->FromStringF(Value)) throw EReadError("Invalid speeds in line \"" + Line + "\"");
    } else if (Key == "WATERDENSITY") {
      FWaterDensity = HMNumber(Value, Line);
    } else if (Key == "WATERVISCOSITY") {
      FWaterViscosity = HMNumber(Value, Line);
    } else if (Key == "ENTRANCEHALFANGLE") {
      // The presence of the line is what switches the override on, matching Save.
      FEntranceHalfAngle = HMNumber(Value, Line);
      FOverrides.Include(hoEntranceHalfAngle);
    } else if (Key == "BULBAREA") {
      FBulbArea = HMNumber(Value, Line);
      FOverrides.Include(hoBulbArea);
    } else if (Key == "BULBCENTROID") {
      FBulbCentroid = HMNumber(Value, Line);
      FOverrides.Include(hoBulbCentroid);
    } else if (Key == "TRANSOMAREA") {
      FTransomArea = HMNumber(Value, Line);
    } else if (Key == "CSTERN") {
      FCStern = HMNumber(Value, Line);
    } else if (Key == "PROPELLORCONFIGURATION") {
      FPropellorConfiguration = StringToPropellorConfiguration(Value);
    } else if (Key == "PROPELLORSERIES") {
      FPropellorSeries = StringToPropellorSeries(Value);
    } else if (Key == "PROPELLOROPTIMISATION") {
      FPropellorOptimisation = StringToPropellorOptimisation(Value);
    } else if (Key == "PROPELLORBLADECOUNT") {
      FPropellorBladeCount = HMInteger(Value, Line);
    } else if (Key == "PROPELLORDESIGNSPEED") {
      FPropellorDesignSpeed = HMNumber(Value, Line);
    } else if (Key == "PROPELLORDIAMETER") {
      FPropellorDiameter = HMNumber(Value, Line);
    } else if (Key == "PROPELLOREXPANDEDBLADERATIO") {
      FPropellorExpandedBladeRatio = HMNumber(Value, Line);
    } else if (Key == "PROPELLORSHAFTHEIGHT") {
      FPropellorShaftHeight = HMNumber(Value, Line);
    } else if (Key == "NUMBEROFAPPENDAGES") {
      const int N = HMInteger(Value, Line);
      // The count is checked before any item is read or added.
      if (N < 0 || N > 10000) throw EReadError("Invalid number of appendages in line \"" + Line + "\"");
      for (int I = 0; I < N; ++I) {
        std::string Item;
        // The next block's header, an empty line or the end of the stream all mean that an
        // announced item is missing.
        if (F.peek() == '[' || !ReadGeoLine(F, Item) || Item.empty())
          throw EReadError("Missing appendage after line \"" + Line + "\"");
        TGeoHMAppendage& A = FAppendages->Add(hmaRudderSingle);
        // Only this prefix marks an appendage taken from an entity; any other item is read as a
        // typed area and must then have three parts.
        const bool ByGeometry = UpperCase(Item).rfind("GEOMETRYAPPENDAGE=", 0) == 0;
        const size_t ItemEquals = Item.find('=');
        const std::string Rest = ItemEquals == std::string::npos ? Item : Item.substr(ItemEquals + 1);
        const std::vector<std::string> Parts = HMSplit(Rest, ByGeometry ? 4 : 3);
        if (static_cast<int>(Parts.size()) != (ByGeometry ? 4 : 3))
          throw EReadError("Invalid appendage in line \"" + Item + "\"");
        const int Type = HMInteger(Parts[0], Item);
        if (Type < 0 || Type >= HMAppendageTypeCount)
          throw EReadError("Invalid appendage type in line \"" + Item + "\"");
        // The fields are set directly: SetAppendageType would replace the factor with the type's
        // default and start a recalculation. The factor read next therefore stands even where it
        // differs from the table.
        A.FAppendageType = static_cast<TGeoHMAppendageType>(Type);
        A.FK2p1 = HMNumber(Parts[1], Item);
        if (ByGeometry) {
          // Any text other than "true" counts as single sided.
          A.FDoubleSided = UpperCase(Trim(Parts[2])) == "TRUE";
          A.FGeometryReference->SetName(Parts[3]);
        } else {
          A.FArea = HMNumber(Parts[2], Item);
        }
      }
    }
  }
}

// -- script members

std::string TGeoHoltropMennen::UndefinedInputMessage() const {
  // Empty means every input is defined. ReportCalculation relies on that to tell an error from a
  // finished calculation.
  const std::string Undefined = FHoltropMennen->UndefinedInput();
  if (Undefined.empty()) return {};
  return GetName() + ": " + Undefined + "; no resistance is calculated";
}

// One line for each calculated speed above the method's Froude limit, built from the stored
// results, so it must run after a recalculation.
std::vector<std::string> TGeoHoltropMennen::SpeedRangeWarnings() const {
  std::vector<std::string> Result;
  const THoltropMennen& C = *FHoltropMennen;
  for (int I = 0; I < C.Count(); ++I) {
    const THoltropMennenResistance& R = C.GetResistance(I);
    // Written as a negation so that a NaN Froude number is passed over as well.
    if (!(R.FroudeNumber > HMMaximumFroudeNumber)) continue;
    Result.push_back(Format("Warning: %s: %0.2f knots is Froude number %0.3f, above the method's range (%0.2f); "
                            "its resistance is extrapolated",
                            GetName(), R.Velocity / HMEntityKnot, R.FroudeNumber, HMMaximumFroudeNumber));
  }
  return Result;
}

// Undefined input is an error on the script command, or a console warning when there is none, and
// no range warnings follow. The remembered warnings are cleared then, so they appear again once
// the input is complete.
void TGeoHoltropMennen::ReportCalculation(TCommand* ACommand) {
  const std::string Undefined = UndefinedInputMessage();
  if (!Undefined.empty()) {
    FReportedWarnings.clear();
    if (ACommand != nullptr) ACommand->Error(Undefined);
    else GlobalConsole->Writeln("Warning: " + Undefined);
    return;
  }
  std::vector<std::string> Warnings = SpeedRangeWarnings();
  // Prints only when the list differs from the last one, so a script that assigns many settings
  // does not repeat the same warnings. An empty list is remembered too, so a speed that leaves the
  // range again is reported anew.
  if (Warnings == FReportedWarnings) return;
  for (const std::string& Line : Warnings) GlobalConsole->Writeln(Line);
  FReportedWarnings = std::move(Warnings);
}

// Tries the design draught, then the general geometry members, then this entity's own, and stops
// as soon as the command is processed. A successful assignment ends with a report, so a script
// learns at once when its value leaves the input undefined.
void TGeoHoltropMennen::Evaluate(TCommand& ACommand) {
  const bool Assign = ACommand.IsAssignment();
  // The settings' own draught: the entity itself offers no hydrostatics.
  if (ACommand.Match("*.DesignDraught", vtFloat, true)) {
    if (Assign) {
      SetDesignDraught(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
      if (!ACommand.HasError()) ReportCalculation(&ACommand);
    } else {
      ACommand.Return(FDesignDraught);
    }
    return;
  }
  // Match can return false and still have dealt with the command, so this is tested before
  // anything else is tried. The loops in EvaluateMember do the same.
  if (ACommand.Processed()) return;
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  EvaluateMember(ACommand);
  if (ACommand.IsAssignment() && ACommand.Processed() && !ACommand.HasError()) ReportCalculation(&ACommand);
}

void TGeoHoltropMennen::EvaluateMember(TCommand& ACommand) {
  const bool Assign = ACommand.IsAssignment();
  // A pattern with its getter and setter; a further floating-point setting needs only a row in the
  // table below. Assignment goes through the setter and so recalculates.
  struct TFloatMember {
    const char* Pattern;
    double (TGeoHoltropMennen::*Get)() const;
    void (TGeoHoltropMennen::*Set)(double);
  };
  static constexpr TFloatMember Floats[] = {
      {"*.EntranceHalfAngle", &TGeoHoltropMennen::EntranceHalfAngle, &TGeoHoltropMennen::SetEntranceHalfAngle},
      {"*.BulbArea", &TGeoHoltropMennen::BulbArea, &TGeoHoltropMennen::SetBulbArea},
      {"*.BulbCentroid", &TGeoHoltropMennen::BulbCentroid, &TGeoHoltropMennen::SetBulbCentroid},
      {"*.TransomArea", &TGeoHoltropMennen::TransomArea, &TGeoHoltropMennen::SetTransomArea},
      {"*.PropellorDesignSpeed", &TGeoHoltropMennen::PropellorDesignSpeed,
       &TGeoHoltropMennen::SetPropellorDesignSpeed},
      {"*.PropellorDiameter", &TGeoHoltropMennen::PropellorDiameter, &TGeoHoltropMennen::SetPropellorDiameter},
      {"*.PropellorShaftHeight", &TGeoHoltropMennen::PropellorShaftHeight,
       &TGeoHoltropMennen::SetPropellorShaftHeight},
      {"*.PropellorExpandedBladeRatio", &TGeoHoltropMennen::PropellorExpandedBladeRatio,
       &TGeoHoltropMennen::SetPropellorExpandedBladeRatio},
      {"*.CStern", &TGeoHoltropMennen::CStern, &TGeoHoltropMennen::SetCStern},
      {"*.WaterDensity", &TGeoHoltropMennen::WaterDensity, &TGeoHoltropMennen::SetWaterDensity},
      {"*.WaterViscosity", &TGeoHoltropMennen::WaterViscosity, &TGeoHoltropMennen::SetWaterViscosity}};
  for (const TFloatMember& Member : Floats) {
    if (!ACommand.Match(Member.Pattern, vtFloat, true)) {
      if (ACommand.Processed()) return;
      continue;
    }
    if (Assign) {
      (this->*Member.Set)(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return((this->*Member.Get)());
    }
    return;
  }
  // The functions capture this, so unlike the float table this one cannot be static and is built
  // on each call.
  struct TTextMember {
    const char* Pattern;
    std::function<std::string()> Get;
    std::function<void(const std::string&)> Set;
  };
  const TTextMember Texts[] = {
      {"*.Speeds", [this] { return Speeds(); }, [this](const std::string& V) { SetSpeeds(V); }},
      {"*.PropellorConfiguration", [this] { return PropellorConfigurationToString(FPropellorConfiguration); },
       [this](const std::string& V) { SetPropellorConfiguration(StringToPropellorConfiguration(V)); }},
      {"*.PropellorSeries", [this] { return PropellorSeriesToString(FPropellorSeries); },
       [this](const std::string& V) { SetPropellorSeries(StringToPropellorSeries(V)); }},
      {"*.PropellorOptimisation", [this] { return PropellorOptimisationToString(FPropellorOptimisation); },
       [this](const std::string& V) { SetPropellorOptimisation(StringToPropellorOptimisation(V)); }},
      {"*.Overrides",
       [this] {
         // Gives a list such as "[hoBulbArea,hoBulbCentroid]", in the enumeration's order.
         std::string Result;
         for (int I = 0; I <= hoEntranceHalfAngle; ++I)
           if (FOverrides.Contains(static_cast<TGeoHoltropMennenOverride>(I)))
             Result += (Result.empty() ? "" : ",") + std::string(HMOverrideNames[I]);
         return "[" + Result + "]";
       },
       [this](const std::string& V) {
         // Searches for each name anywhere in the text, so brackets, separators and order do not
         // matter. Unknown words are ignored, and a text without a known name clears every
         // override.
         TGeoHoltropMennenOverrides Set;
         const std::string Upper = UpperCase(V);
         for (int I = 0; I <= hoEntranceHalfAngle; ++I)
           if (Upper.find(UpperCase(HMOverrideNames[I])) != std::string::npos)
             Set.Include(static_cast<TGeoHoltropMennenOverride>(I));
         SetOverrides(Set);
       }}};
  for (const TTextMember& Member : Texts) {
    if (!ACommand.Match(Member.Pattern, vtString, true)) {
      if (ACommand.Processed()) return;
      continue;
    }
    if (Assign) {
      const std::string Value = ACommand.AssignedValue()->StringValue();
      // SetSpeeds drops a bad text without a word, so the refusal must be reported here first. The
      // string_view makes this a comparison of characters; two plain char pointers would compare
      // addresses.
      if (std::string_view(Member.Pattern) == "*.Speeds" && RefusedSeriesText(ACommand, Value)) return;
      Member.Set(Value);
      ACommand.Return();
    } else {
      // Texts are handed back in quotation marks.
      ACommand.Return("\"" + Member.Get() + "\"");
    }
    return;
  }
  if (ACommand.Match("*.PropellorBladeCount", vtInteger, true)) {
    if (!Assign) {
      ACommand.Return(static_cast<int32_t>(FPropellorBladeCount));
      return;
    }
    const int32_t Blades = ACommand.AssignedValue()->IntValue();
    // The script refuses a blade count outside 2 to 7 before the setter sees it, so the present
    // count stays.
    if (Blades < 2 || Blades > 7) {
      ACommand.Error("PropellorBladeCount must lie between 2 and 7");
      return;
    }
    SetPropellorBladeCount(Blades);
    ACommand.Return();
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.TestCase", vtInteger, true)) {
    if (!Assign) {
      ACommand.Return(static_cast<int32_t>(FTestCase));
      return;
    }
    const int32_t Value = ACommand.AssignedValue()->IntValue();
    if (Value < tcNone || Value > tcHoltropMennen) {
      ACommand.Error("TestCase must be 0 or 1");
      return;
    }
    // Setting 1 runs the example ship at once; setting 0 goes back to measuring the hull.
    SetTestCase(static_cast<TGeoHoltropMennenTestCase>(Value));
    ACommand.Return();
  }
}

// ---------------------------------------------------------------------------------------------
// Result tables

namespace {

// One result column. Value is a plain function pointer, so the lambdas in the tables below must
// not capture anything.
struct THMColumn {
  const char* Header;
  int Digits;
  double (*Value)(const THoltropMennenResistance&);
};

// Lays out one row per calculated speed below a header row; with no results only the header
// remains. The last branch restores the normal colour of a cell that an earlier filling may have
// turned red.
void HMFillGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid, const std::vector<THMColumn>& AColumns) {
  THoltropMennen& C = AEntity.Data();
  AGrid.BeginUpdate();
  AGrid.SetGridSize(static_cast<int32_t>(AColumns.size()), C.Count() + 1);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.SetRowHeight(18);
  for (size_t Col = 0; Col < AColumns.size(); ++Col) {
    const auto I = static_cast<int32_t>(Col);
    AGrid.GetCell(I, 0).SetValue(TZtGridValue{std::string(AColumns[Col].Header)});
    TZtColumn& Column = AGrid.GetColumn(I);
    Column.SetFormat(lfNumeric);
    Column.FloatFormat().SetFormat(ffFixed);
    Column.FloatFormat().SetDigits(AColumns[Col].Digits);
    for (int R = 0; R < C.Count(); ++R) {
      TZtCell& Cell = AGrid.GetCell(I, R + 1);
      Cell.SetValue(TZtGridValue{AColumns[Col].Value(C.GetResistance(R))});
      // A speed above the method's range is extrapolated: its row is shown in red.
      if (C.GetResistance(R).FroudeNumber > HMMaximumFroudeNumber) Cell.SetTextColor(clRed);
      else Cell.SetParentTextColor(true);
    }
  }
  AGrid.EndUpdate();
}

double HMEntityKnots(const THoltropMennenResistance& R) { return R.Velocity / HMEntityKnot; }

} // namespace

void FillHoltropMennenResistanceGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid) {
  // Forces are calculated in newtons and power in watts, hence the division by 1000 for kN and kW.
  // The number in each row is the count of decimals shown.
  HMFillGrid(AEntity, AGrid,
             {{"Speed [Knots]", 2, HMEntityKnots},
              {"Fn", 3, [](const THoltropMennenResistance& R) { return R.FroudeNumber; }},
              {"Rf [kN]", 2, [](const THoltropMennenResistance& R) { return R.Rf / 1000; }},
              {"1 + k1", 3, [](const THoltropMennenResistance& R) { return R.K1p1; }},
              {"Rapp [kN]", 2, [](const THoltropMennenResistance& R) { return R.RApp / 1000; }},
              {"Rw [kN]", 2, [](const THoltropMennenResistance& R) { return R.Rw / 1000; }},
              {"Rb [kN]", 2, [](const THoltropMennenResistance& R) { return R.Rb / 1000; }},
              {"Rtr [kN]", 2, [](const THoltropMennenResistance& R) { return R.Rtr / 1000; }},
              {"Ra [kN]", 2, [](const THoltropMennenResistance& R) { return R.Ra / 1000; }},
              {"Rv [kN]", 2, [](const THoltropMennenResistance& R) { return R.Rv / 1000; }},
              {"Rt [kN]", 2, [](const THoltropMennenResistance& R) { return R.Rt / 1000; }},
              {"Pe [kW]", 1, [](const THoltropMennenResistance& R) { return R.Pe / 1000; }}});
}

void FillHoltropMennenPoweringGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid) {
  // The escapes are the UTF-8 bytes of the Greek letter eta. In the heading ending in "D" the
  // literal is split, because D is a hexadecimal digit and would otherwise be read as part of the
  // escape.
  HMFillGrid(AEntity, AGrid,
             {{"Speed (Knots)", 2, HMEntityKnots},
              {"Pe [kW]", 1, [](const THoltropMennenResistance& R) { return R.Pe / 1000; }},
              {"Thust Deduction Factor", 3, [](const THoltropMennenResistance& R) { return R.ThrustDeduction; }},
              {"Wake Factor", 3, [](const THoltropMennenResistance& R) { return R.WakeFraction; }},
              {"\xCE\xB7r", 3, [](const THoltropMennenResistance& R) { return R.EtaR; }},
              {"\xCE\xB7h", 3, [](const THoltropMennenResistance& R) { return R.EtaH; }},
              {"\xCE\xB7o", 3, [](const THoltropMennenResistance& R) { return R.Eta0; }},
              {"\xCE\xB7" "D", 3, [](const THoltropMennenResistance& R) { return R.EtaD; }},
              {"Pd [kW]", 1, [](const THoltropMennenResistance& R) { return R.Pd / 1000; }},
              {"RPM", 1, [](const THoltropMennenResistance& R) { return R.RPM; }}});
}

void FillHoltropMennenCoefficientsGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid) {
  // The coefficients are shown a thousandfold, as the headings say, so that four decimals carry
  // enough digits.
  HMFillGrid(AEntity, AGrid,
             {{"Speed [Knots]", 2, HMEntityKnots},
              {"Fn", 3, [](const THoltropMennenResistance& R) { return R.FroudeNumber; }},
              {"Cf * 1000", 4, [](const THoltropMennenResistance& R) { return R.Cf * 1000; }},
              {"Cw * 1000", 4, [](const THoltropMennenResistance& R) { return R.Cw * 1000; }},
              {"Ca * 1000", 4, [](const THoltropMennenResistance& R) { return R.Ca * 1000; }},
              {"Cv * 1000", 4, [](const THoltropMennenResistance& R) { return R.Cv * 1000; }},
              {"Ct * 1000", 4, [](const THoltropMennenResistance& R) { return R.Ct * 1000; }}});
}

// ---------------------------------------------------------------------------------------------
// Result charts

namespace {

// A chart emptied of its series, titled, its vertical axis from 0.
void HMStartChart(TZtGraphModel& AGraph, const std::string& ATitle, const std::string& AXTitle,
                  const std::string& AYTitle) {
  while (AGraph.Series().Count() > 0) AGraph.Series().Remove(AGraph.Series().GetSeries(0));
  AGraph.SetTitle(ATitle);
  AGraph.XAxis().SetTitle(AXTitle);
  AGraph.YAxis().SetTitle(AYTitle);
  // The automatic minimum is switched off so that the fixed 0 holds; otherwise the axis could
  // start near the smallest value and exaggerate differences.
  AGraph.YAxis().SetAutoMin(false);
  AGraph.YAxis().SetMin(0);
}

TZtSeries* HMSeries(TZtGraphModel& AGraph, const std::string& AName, TColor AColor) {
  TZtSeries* Series = AGraph.Series().Add(AName);
  Series->SetColor(AColor);
  return Series;
}

// A legend appears only with two or more series, so this must come after all of them have been
// added.
void HMFinishChart(TZtGraphModel& AGraph) { AGraph.SetShowLegend(AGraph.Series().Count() > 1); }

// TColor holds blue in the high byte and red in the low one, the reverse of the usual RGB
// notation.
constexpr TColor HMBlue = TColor(0xC00000), HMRed = TColor(0x0000C0), HMGreen = TColor(0x00A000);

} // namespace

void PlotHoltropMennenResistance(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph) {
  HMStartChart(AGraph, "Resistance vs. Speed", "Speed (Knots)", "Resistance (kN)");
  TZtSeries* Rt = HMSeries(AGraph, "Rt", HMBlue);
  THoltropMennen& C = AEntity.Data();
  for (int I = 0; I < C.Count(); ++I) Rt->Add(C.GetResistance(I).Velocity / HMEntityKnot, C.GetResistance(I).Rt / 1000);
  HMFinishChart(AGraph);
}

// Builds a separate propeller model from the parameters the last calculation ended with and plots
// it over J, independent of the chosen speeds.
void PlotHoltropMennenOpenWater(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph) {
  HMStartChart(AGraph, "Propellor Open Water Characteristics", "J", "Kt, 10Kq, \xCE\xB7o");
  const TPropellorParameters& P = AEntity.Data().Propellor();
  TPropellorModel Model;
  Model.SetDiameter(P.Diameter());
  Model.SetPitch(P.Pitch());
  Model.SetExpandedAreaRatio(P.ExpandedAreaRatio());
  Model.SetBlades(P.Blades());
  TZtSeries* Kt = HMSeries(AGraph, "Kt", HMBlue);
  TZtSeries* Kq = HMSeries(AGraph, "Kq", HMRed);
  TZtSeries* Eta = HMSeries(AGraph, "\xCE\xB7o", HMGreen);
  // 181 points from 0 to 2 in steps of 1/90. Kq is drawn tenfold to share one axis with the other
  // curves.
  for (int I = 0; I <= 180; ++I) {
    const double J = 2.0 * I / 180;
    const TPropellorOpenWaterCharacteristics W = Model.OpenWaterCharacteristics(J);
    Kt->Add(J, W.Kt);
    Kq->Add(J, 10 * W.Kq);
    Eta->Add(J, W.Eta0);
    // Tested after the point is added, so the efficiency curve is drawn through zero before it
    // ends.
    if (W.Eta0 < 0) break;
  }
  HMFinishChart(AGraph);
}

void PlotHoltropMennenPoweringSpeed(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph) {
  HMStartChart(AGraph, "Powering vs. Speed", "Speed (Knots)", "Power (kW)");
  THoltropMennen& C = AEntity.Data();
  TZtSeries* Pe = HMSeries(AGraph, "Pe", HMBlue);
  // Without a propeller series the second curve is left out, and with it the legend.
  TZtSeries* Pd = AEntity.PropellorSeries() != psNone ? HMSeries(AGraph, "Pd", HMRed) : nullptr;
  for (int I = 0; I < C.Count(); ++I) {
    const THoltropMennenResistance& R = C.GetResistance(I);
    Pe->Add(R.Velocity / HMEntityKnot, R.Pe / 1000);
    if (Pd != nullptr) Pd->Add(R.Velocity / HMEntityKnot, R.Pd / 1000);
  }
  HMFinishChart(AGraph);
}

// Each result supplies its own RPM as the horizontal position, so the points follow the order of
// the speeds rather than of the RPM.
void PlotHoltropMennenPoweringRPM(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph) {
  HMStartChart(AGraph, "Powering vs. RPM", "RPM", "Power (kW)");
  THoltropMennen& C = AEntity.Data();
  TZtSeries* Pe = HMSeries(AGraph, "Pe", HMBlue);
  TZtSeries* Pd = HMSeries(AGraph, "Pd", HMRed);
  for (int I = 0; I < C.Count(); ++I) {
    const THoltropMennenResistance& R = C.GetResistance(I);
    Pe->Add(R.RPM, R.Pe / 1000);
    Pd->Add(R.RPM, R.Pd / 1000);
  }
  HMFinishChart(AGraph);
}

void PlotHoltropMennenSpeedRPM(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph) {
  HMStartChart(AGraph, "Speed vs. RPM", "Speed (Knots)", "RPM");
  THoltropMennen& C = AEntity.Data();
  TZtSeries* Rpm = HMSeries(AGraph, "RPM", HMBlue);
  // Draws one point per calculated speed, converted back to knots.
  for (int I = 0; I < C.Count(); ++I) Rpm->Add(C.GetResistance(I).Velocity / HMEntityKnot, C.GetResistance(I).RPM);
  HMFinishChart(AGraph);
}

} // namespace hulvane
