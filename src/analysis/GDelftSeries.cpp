/*
 * Ties the resistance calculation to a hull in the document, with optional keel and rudder parts,
 * and offers it to files, scripts, a grid and charts. Each setting can be typed or measured from a
 * part, and a set of override flags decides which of the two is read. Setters store a value and
 * call Changed, which runs Recalculate: it measures the hull, converts everything to metres, fills
 * a TDelftSeries and evaluates it. Save and Load carry the settings and flags but no results. The
 * grid and chart functions only read what the last recalculation left.
 */
#include "analysis/GDelftSeries.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <istream>
#include <string_view>
#include <numbers>

#include "analysis/AnalysisSettingsClass.h"
#include "analysis/AppendageArea.h"
#include "analysis/PropellorModel.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// The calculation's kinematic viscosity of sea water, m²/s.
constexpr double DelftViscosity = 1.19e-6;
constexpr const char* DelftCommand = "cmdDelftSeriesResistance";

// The document's length unit to metres.
double DelftMetres() { return DesignUnitsFactor(DesignUnits(), duMetres); }

// Describes the entity to the rest of the program. DataClassName is also what Save writes as the
// block's header.
class TGeoDelftSeriesClass : public TAnalysisSettingsClass<TGeoDelftSeries> {
public:
  TGeoDelftSeriesClass() : TAnalysisSettingsClass(DelftCommand) {}
  // The series keeps the association's own tag: its block reads as "[TDataAssociation]".
  std::string DataClassName() const override { return "TDataAssociation"; }
  // Scripts reach it as "DelftSeries1", not by the association's general name.
  std::string EntityName() const override { return "DelftSeries"; }
};

// Infinity and NaN are refused along with unreadable text, so neither can get from a file into the
// settings. The exception carries the whole line to show where reading stopped.
double DelftNumber(const std::string& AValue, const std::string& ALine) {
  double Result = 0;
  if (!TryTextToFloat(Trim(AValue), Result) || !std::isfinite(Result))
    throw EReadError("Invalid number in line \"" + ALine + "\"");
  return Result;
}

} // namespace

const TGeometryClassDescriptor& GeoDelftSeriesClass() {
  // A local static is built on the first call, so code that asks for the descriptor during
  // start-up doesn't depend on the order in which source files are initialised.
  static const TGeoDelftSeriesClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoDelftSeries::GeometryClass() const { return GeoDelftSeriesClass(); }

TGeoDelftSeries::TGeoDelftSeries()
    : FSpeeds(std::make_unique<TDoubleSeries>()),
      FKeelGeometryAssociation(std::make_unique<TGeometryReference>(this)),
      FRudderGeometryAssociation(std::make_unique<TGeometryReference>(this)) {
  // The default goes through FromStringF, the text form that Load reads and Save writes with
  // ToStringF, not the plain form of the Speeds property.
  FSpeeds->FromStringF("(1,20,0.02)");
}

TGeoDelftSeries::~TGeoDelftSeries() = default;

// Returns a reference so that other code can install the function that opens the form. This file
// then needs no knowledge of the form itself.
std::function<void(TGeoDelftSeries&)>& TGeoDelftSeries::FormHook() {
  static std::function<void(TGeoDelftSeries&)> Hook;
  return Hook;
}

void TGeoDelftSeries::ShowForm() {
  // With no hook installed nothing happens; calling an empty std::function would throw.
  if (FormHook()) FormHook()(*this);
}

TGeoDelftSeries* TGeoDelftSeries::CreateEntity(TGeometryList& AList) {
  return FindOrAddSelectionSettings<TGeoDelftSeries>(AList);
}

void TGeoDelftSeries::InitialiseAssociation(TGeometry* AGeometry) {
  // Without a geometry the present draught is kept.
  if (AGeometry != nullptr) FDesignDraught = AGeometry->GetDesignDraught();
  // Dropping the flags is enough to discard typed values, since the stored numbers are read only
  // while their flag is set. Doubling of the measured area starts switched on.
  FKeelOverrides = TGeoDelftSeriesOverrides{soDouble};
  FRudderOverrides = TGeoDelftSeriesOverrides{soDouble};
  Recalculate();
}

void TGeoDelftSeries::DoUpdate() {
  TGeoDataAssociation::DoUpdate();
  Recalculate();
}

// The results are brought up to date before GeometryChange is called, so what it sets off finds
// the new figures.
void TGeoDelftSeries::Changed() {
  Recalculate();
  GeometryChange(false);
}

// -- settings: each acts only when the value differs from what the property reads

void TGeoDelftSeries::SetDesignDraught(double Value) {
  if (!IsValueChange(FDesignDraught, Value)) return;
  FDesignDraught = Value;
  Changed();
}

std::string TGeoDelftSeries::Speeds() const { return FSpeeds->ToString(); }

void TGeoDelftSeries::SetSpeeds(const std::string& Value) {
  // Invalid text is ignored without an error; the script path tests the text beforehand so that it
  // can refuse it openly.
  if (!TDoubleSeries::Validate(Value) || Value == FSpeeds->ToString()) return;
  FSpeeds->FromString(Value);
  Changed();
}

// The speed is in knots and serves only the heeled results; the upright ones use the Speeds list.
void TGeoDelftSeries::SetHeelSpeed(double Value) {
  if (!IsValueChange(FHeelSpeed, Value)) return;
  FHeelSpeed = Value;
  Changed();
}

// A part that is found but has no area of its own kind counts as absent, so the callers need only
// one null test.
TGeometry* TGeoDelftSeries::AreaEntity(TGeometryReference& AReference) {
  TGeometry* G = AReference.Geometry();
  return G != nullptr && IsAreaGeometry(G) ? G : nullptr;
}

double TGeoDelftSeries::MeasuredArea(TGeometryReference& AReference, TGeoDelftSeriesOverrides AOverrides) {
  TGeometry* G = AreaEntity(AReference);
  if (G == nullptr) return 0;
  TAreaSummary Summary;
  GetGeometryArea(G, Summary);
  // With soDouble set, a measured 1.5 is returned as 3.0. A typed area never comes through here
  // and so is never doubled.
  return AOverrides.Contains(soDouble) ? 2 * Summary.Area : Summary.Area;
}

// The mean chord is the area over the height of the part's bounding box: 2.4 over 1.6 gives 1.5.
// The caller passes its current area, so a typed area changes the calculated chord too.
double TGeoDelftSeries::MeanChord(TGeometryReference& AReference, double AArea) {
  TGeometry* G = AreaEntity(AReference);
  if (G == nullptr) return 0;
  const TMaxMin& Box = G->BoundsBox();
  const double Height = Box.MaxZ - Box.MinZ;
  // A flat or nearly flat box yields 0 instead of a huge quotient, and a zero chord gives zero
  // friction in the series.
  return Height > 0.0001 ? AArea / Height : 0;
}

void TGeoDelftSeries::SetPartName(TGeometryReference& AReference, TGeoDelftSeriesOverrides& AOverrides,
                                  const std::string& Value) {
  TGeometryList* List = Owner();
  if (List != nullptr && !Value.empty() && List->GetObjectByName(Value) != nullptr) {
    // The old link is dropped before the name is set, so the reference is left with the new name
    // alone.
    AReference.SetGeometry(nullptr);
    AReference.SetName(Value);
  } else {
    AReference.SetGeometry(nullptr);
    AReference.SetName("");
  }
  // Typed figures described the former part, so they go with it. This clears soDouble as well,
  // unlike InitialiseAssociation, which sets it.
  AOverrides = TGeoDelftSeriesOverrides{};
  Changed();
}

std::string TGeoDelftSeries::KeelName() {
  TGeometry* G = FKeelGeometryAssociation->Geometry();
  return G != nullptr ? G->GetName() : "<none>";
}

void TGeoDelftSeries::SetKeelName(const std::string& Value) {
  // Assigning the present name must stop here, because SetPartName would wipe all the overrides.
  if (Value == KeelName()) return;
  SetPartName(*FKeelGeometryAssociation, FKeelOverrides, Value);
}

// A typed draught comes first, then the depth of the keel's lowest point below the design
// waterplane, then the hull's own immersed draught. With a design draught of 0.5 and a keel bottom
// at -1.5 the second gives 2.0.
double TGeoDelftSeries::KeelDraught() {
  if (FKeelOverrides.Contains(soDraught)) return FKeelDraught;
  if (TGeometry* G = AreaEntity(*FKeelGeometryAssociation)) return FDesignDraught - G->BoundsBox().MinZ;
  // This reads the hydrostatics of the last recalculation, so Recalculate must store them before
  // it asks for the keel's draught.
  return FHydrostatics.ImmersedDraught;
}

void TGeoDelftSeries::SetKeelDraught(double Value) {
  // The comparison is with the value as read, calculated or typed. Entering the figure already
  // shown therefore doesn't turn a calculated value into an override.
  if (!IsValueChange(KeelDraught(), Value)) return;
  FKeelDraught = Value;
  FKeelOverrides.Include(soDraught);
  Changed();
}

double TGeoDelftSeries::KeelArea() {
  if (FKeelOverrides.Contains(soArea)) return FKeelArea;
  return MeasuredArea(*FKeelGeometryAssociation, FKeelOverrides);
}

void TGeoDelftSeries::SetKeelArea(double Value) {
  if (!IsValueChange(KeelArea(), Value)) return;
  FKeelArea = Value;
  // Without the flag the stored number would never be read, and KeelArea would go on returning the
  // measured one.
  FKeelOverrides.Include(soArea);
  Changed();
}

double TGeoDelftSeries::KeelMeanChord() {
  if (FKeelOverrides.Contains(soMeanChord)) return FKeelMeanChord;
  // The area is fetched through KeelArea, so the chord follows an area override until it is
  // overridden itself.
  return MeanChord(*FKeelGeometryAssociation, KeelArea());
}

void TGeoDelftSeries::SetKeelMeanChord(double Value) {
  if (!IsValueChange(KeelMeanChord(), Value)) return;
  FKeelMeanChord = Value;
  FKeelOverrides.Include(soMeanChord);
  Changed();
}

// Reads true only when the keel is also found, since the flag acts on a measured area and there is
// none without a part.
bool TGeoDelftSeries::DoubleCalculatedKeelArea() {
  return FKeelOverrides.Contains(soDouble) && FKeelGeometryAssociation->Geometry() != nullptr;
}

void TGeoDelftSeries::SetDoubleCalculatedKeelArea(bool Value) {
  if (Value == DoubleCalculatedKeelArea()) return;
  if (Value) FKeelOverrides.Include(soDouble);
  else FKeelOverrides.Exclude(soDouble);
  Changed();
}

// Only the flag is cleared; the typed number stays in its field unread, and the getter goes back
// to the calculated value. Passing soDouble switches the doubling off.
void TGeoDelftSeries::ResetKeelOverride(TGeoDelftSeriesOverride AOverride) {
  FKeelOverrides.Exclude(AOverride);
  Changed();
}

std::string TGeoDelftSeries::RudderName() {
  TGeometry* G = FRudderGeometryAssociation->Geometry();
  return G != nullptr ? G->GetName() : "<none>";
}

void TGeoDelftSeries::SetRudderName(const std::string& Value) {
  if (Value == RudderName()) return;
  // The rudder shares the keel's rules through the same helper, with its own reference and flag
  // set. It has no draught setting.
  SetPartName(*FRudderGeometryAssociation, FRudderOverrides, Value);
}

double TGeoDelftSeries::RudderArea() {
  if (FRudderOverrides.Contains(soArea)) return FRudderArea;
  return MeasuredArea(*FRudderGeometryAssociation, FRudderOverrides);
}

void TGeoDelftSeries::SetRudderArea(double Value) {
  // As for the keel, the test against the value as read keeps a calculated area from becoming an
  // override by accident.
  if (!IsValueChange(RudderArea(), Value)) return;
  FRudderArea = Value;
  FRudderOverrides.Include(soArea);
  Changed();
}

double TGeoDelftSeries::RudderMeanChord() {
  if (FRudderOverrides.Contains(soMeanChord)) return FRudderMeanChord;
  // The chord is derived from the rudder's current area, typed or measured.
  return MeanChord(*FRudderGeometryAssociation, RudderArea());
}

void TGeoDelftSeries::SetRudderMeanChord(double Value) {
  if (!IsValueChange(RudderMeanChord(), Value)) return;
  FRudderMeanChord = Value;
  FRudderOverrides.Include(soMeanChord);
  Changed();
}

bool TGeoDelftSeries::DoubleCalculatedRudderArea() {
  return FRudderOverrides.Contains(soDouble) && FRudderGeometryAssociation->Geometry() != nullptr;
}

void TGeoDelftSeries::SetDoubleCalculatedRudderArea(bool Value) {
  if (Value == DoubleCalculatedRudderArea()) return;
  if (Value) FRudderOverrides.Include(soDouble);
  else FRudderOverrides.Exclude(soDouble);
  Changed();
}

void TGeoDelftSeries::ResetRudderOverride(TGeoDelftSeriesOverride AOverride) {
  FRudderOverrides.Exclude(AOverride);
  Changed();
}

void TGeoDelftSeries::EnumerateAreaGeometry(std::vector<std::string>& AStrings) {
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  hulvane::EnumerateAreaGeometry(Owner(), AStrings);
}

// -- the recalculation

void TGeoDelftSeries::Recalculate() {
  TGeometry* Hull = Geometry();
  // With no hull the former results stay as they are. The flag stops a second entry, should
  // measuring the geometry lead back here through an update.
  if (Hull == nullptr || FEvaluating) return;
  FEvaluating = true;
  // The destructor clears the flag on each way out, exceptions included. If it stayed set, later
  // recalculations would return at once.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FEvaluating};
  // The series is created at the first calculation and reused after it; the grid and chart
  // functions test for its absence.
  if (!FDelftSeries) FDelftSeries = std::make_unique<TDelftSeries>();

  // This has to come before KeelDraught is called below, which may fall back on the immersed
  // draught stored here.
  FHydrostatics = Hull->EvaluateHydrostatics(WaterplaneAtDraught(FDesignDraught));
  const THydrostaticsSummary& H = FHydrostatics;
  // The series' formulas are in metres; the hull and the typed values are in the document's units.
  const double M = DelftMetres(), M2 = M * M;
  TDelftSeries& D = *FDelftSeries;
  D.FWaterlineLength = H.Lwl * M;
  D.FWaterlineBreadth = H.Bwl * M;
  D.FDraughtCanoe = H.ImmersedDraught * M;
  D.FVolumeCanoe = H.Volume * M2 * M;
  // Shifts a percentage along the waterline to one measured from its middle: 47 becomes -3.
  D.FLongitudinalCentreOfBuoyancy = H.XPercent - 50;
  D.FPrismaticCoefficient = H.Cp;
  D.FWettedArea = H.WettedArea * M2;
  D.FWaterplaneArea = H.WpArea * M2;
  D.FDraught = KeelDraught() * M;
  D.FKeelArea = KeelArea() * M2;
  D.FKeelChord = KeelMeanChord() * M;
  D.FRudderArea = RudderArea() * M2;
  D.FRudderChord = RudderMeanChord() * M;
  D.FWaterDensity = hulvane::WaterDensity();
  D.FWaterViscosity = DelftViscosity;

  // The divisor that turns a speed in m/s into a Froude number, the inverse of the step in
  // Evaluate.
  const double Root = std::sqrt(D.FWaterlineLength * DelftGravity);
  TArray Knots;
  Knots.Assign(*FSpeeds);
  std::vector<double> Froudes;
  for (int I = 0; I < Knots.Count(); ++I) {
    const double Fn = Knots.GetValue(I) * DelftKnot / Root;
    // Speeds outside the two tables are dropped, so there may be fewer records than speeds. With a
    // 10 m waterline 8 knots gives 0.416 and stays, while 2 knots gives 0.104 and 15 knots 0.779,
    // and both go. A zero waterline length gives infinity or NaN, which fails the test too.
    if (Fn >= 0.125 && Fn <= 0.75) Froudes.push_back(Fn);
  }
  D.Evaluate(Froudes);
  // The single heel speed is not filtered, so the heeled records are rewritten at each
  // recalculation and never belong to an older hull.
  D.EvaluateHeeledResistances(FHeelSpeed * DelftKnot / Root);
}

// -- the document block

void TGeoDelftSeries::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  // Numbers are written in the document's units with three decimals, so 1.23456 comes back as
  // 1.235.
  WriteGeoLine(F, Format("DesignDraught=%0.3f", FDesignDraught));
  WriteGeoLine(F, "Speeds=" + FSpeeds->ToStringF());
  WriteGeoLine(F, Format("HeelSpeeds=%0.3f", FHeelSpeed));
  // Only a part that is found at this moment is written; a name that leads to nothing is left out.
  if (TGeometry* Keel = FKeelGeometryAssociation->Geometry()) WriteGeoLine(F, "KeelGeometry=" + Keel->GetName());
  // A value is written only while its override flag is set. Calculated ones are left out, so that
  // they follow the geometry after loading.
  if (FKeelOverrides.Contains(soDraught)) WriteGeoLine(F, Format("KeelDraught=%0.3f", FKeelDraught));
  if (FKeelOverrides.Contains(soArea)) WriteGeoLine(F, Format("KeelArea=%0.3f", FKeelArea));
  if (FKeelOverrides.Contains(soMeanChord)) WriteGeoLine(F, Format("KeelMeanChord=%0.3f", FKeelMeanChord));
  if (FKeelOverrides.Contains(soDouble)) WriteGeoLine(F, "KeelAreaDouble=True");
  if (TGeometry* Rudder = FRudderGeometryAssociation->Geometry())
    WriteGeoLine(F, "RudderGeometry=" + Rudder->GetName());
  if (FRudderOverrides.Contains(soArea)) WriteGeoLine(F, Format("RudderArea=%0.3f", FRudderArea));
  if (FRudderOverrides.Contains(soMeanChord)) WriteGeoLine(F, Format("RudderMeanChord=%0.3f", FRudderMeanChord));
  if (FRudderOverrides.Contains(soDouble)) WriteGeoLine(F, "RudderAreaDouble=True");
  // The blank line ends the block; Load stops at it.
  WriteGeoLine(F, "");
}

void TGeoDelftSeries::Load(std::istream& F) {
  // The flags start empty because a missing key means no override. This includes soDouble, which
  // has to be read from the file to be on.
  FKeelOverrides = TGeoDelftSeriesOverrides{};
  FRudderOverrides = TGeoDelftSeriesOverrides{};
  std::string Line;
  // A block cut short must not swallow the header of the block after it.
  while (F.peek() != '[' && ReadGeoLine(F, Line)) {
    if (Trim(Line).empty()) break;
    const size_t Equals = Line.find('=');
    // Lines without an equals sign are passed over, and so are unknown keys, since the chain below
    // has no final else.
    if (Equals == std::string::npos) continue;
    // Keys are compared in upper case, so their case in the file doesn't matter.
    const std::string Key = UpperCase(Trim(Line.substr(0, Equals)));
    const std::string Value = Line.substr(Equals + 1, GeoMaxValueLength);
    if (Key == "GEOMETRY") {
      // Names and numbers are only stored here and nothing is recalculated; that waits for a later
      // DoUpdate or changed setting.
      FAssociatedGeometry->SetName(Value);
    } else if (Key == "DESIGNDRAUGHT") {
      FDesignDraught = DelftNumber(Value, Line);
    } else if (Key == "SPEEDS") {
      if (!FSpeeds->FromStringF(Value)) throw EReadError("Invalid speeds in line \"" + Line + "\"");
    } else if (Key == "HEELSPEEDS") {
      FHeelSpeed = DelftNumber(Value, Line);
    } else if (Key == "KEELGEOMETRY") {
      FKeelGeometryAssociation->SetName(Value);
    } else if (Key == "RUDDERGEOMETRY") {
      FRudderGeometryAssociation->SetName(Value);
    } else if (Key == "KEELDRAUGHT") {
      FKeelDraught = DelftNumber(Value, Line);
      // The presence of the key is what marks the value as typed, matching the condition under
      // which Save writes it.
      FKeelOverrides.Include(soDraught);
    } else if (Key == "KEELAREA") {
      FKeelArea = DelftNumber(Value, Line);
      FKeelOverrides.Include(soArea);
    } else if (Key == "KEELMEANCHORD") {
      FKeelMeanChord = DelftNumber(Value, Line);
      FKeelOverrides.Include(soMeanChord);
    } else if (Key == "RUDDERAREA") {
      FRudderArea = DelftNumber(Value, Line);
      FRudderOverrides.Include(soArea);
    } else if (Key == "RUDDERMEANCHORD") {
      FRudderMeanChord = DelftNumber(Value, Line);
      FRudderOverrides.Include(soMeanChord);
    } else if (Key == "KEELAREADOUBLE") {
      // Any other text leaves the flag clear and raises no error.
      if (UpperCase(Trim(Value)) == "TRUE") FKeelOverrides.Include(soDouble);
    } else if (Key == "RUDDERAREADOUBLE") {
      if (UpperCase(Trim(Value)) == "TRUE") FRudderOverrides.Include(soDouble);
    }
  }
}

// -- script members

void TGeoDelftSeries::Evaluate(TCommand& ACommand) {
  const bool Assign = ACommand.IsAssignment();
  // The settings' own draught: the entity itself offers no hydrostatics.
  if (ACommand.Match("*.DesignDraught", vtFloat, true)) {
    if (Assign) {
      SetDesignDraught(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(FDesignDraught);
    }
    return;
  }
  // Match can return false for a command that is nevertheless marked as processed, so each failed
  // match is followed by this test before another pattern is tried.
  if (ACommand.Processed()) return;
  // The general geometry members come next, and the names below are tried only if none of those
  // took the command.
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  // A table of member pointers keeps one copy of the match, assign and return steps for all the
  // number members. A new member needs only a row with its pattern, getter and setter.
  struct TFloatMember {
    const char* Pattern;
    double (TGeoDelftSeries::*Get)();
    void (TGeoDelftSeries::*Set)(double);
  };
  static constexpr TFloatMember Floats[] = {
      {"*.KeelDraught", &TGeoDelftSeries::KeelDraught, &TGeoDelftSeries::SetKeelDraught},
      {"*.KeelArea", &TGeoDelftSeries::KeelArea, &TGeoDelftSeries::SetKeelArea},
      {"*.KeelMeanChord", &TGeoDelftSeries::KeelMeanChord, &TGeoDelftSeries::SetKeelMeanChord},
      {"*.RudderArea", &TGeoDelftSeries::RudderArea, &TGeoDelftSeries::SetRudderArea},
      {"*.RudderMeanChord", &TGeoDelftSeries::RudderMeanChord, &TGeoDelftSeries::SetRudderMeanChord}};
  for (const TFloatMember& Member : Floats) {
    if (!ACommand.Match(Member.Pattern, vtFloat, true)) {
      if (ACommand.Processed()) return;
      continue;
    }
    // Assignments go through the ordinary setters, so a script gets the same override flag and
    // recalculation as any other caller.
    if (Assign) {
      (this->*Member.Set)(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return((this->*Member.Get)());
    }
    return;
  }
  if (ACommand.Match("*.HeelSpeed", vtFloat, true)) {
    if (Assign) {
      SetHeelSpeed(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(FHeelSpeed);
    }
    return;
  }
  if (ACommand.Processed()) return;
  // Speeds is a const member and the name getters are not, so their pointer types differ;
  // std::function holds both. The lambdas capture this, so the table is built for each call and
  // can't be static.
  struct TTextMember {
    const char* Pattern;
    std::function<std::string()> Get;
    std::function<void(const std::string&)> Set;
  };
  const TTextMember Texts[] = {
      {"*.Speeds", [this] { return Speeds(); }, [this](const std::string& V) { SetSpeeds(V); }},
      {"*.KeelName", [this] { return KeelName(); }, [this](const std::string& V) { SetKeelName(V); }},
      {"*.RudderName", [this] { return RudderName(); }, [this](const std::string& V) { SetRudderName(V); }}};
  for (const TTextMember& Member : Texts) {
    if (!ACommand.Match(Member.Pattern, vtString, true)) {
      if (ACommand.Processed()) return;
      continue;
    }
    if (Assign) {
      const std::string Value = ACommand.AssignedValue()->StringValue();
      // Speeds is the one text that must be checked first: SetSpeeds would drop bad text silently.
      // Once refused, the command ends without reaching the setter.
      if (std::string_view(Member.Pattern) == "*.Speeds" && RefusedSeriesText(ACommand, Value)) return;
      Member.Set(Value);
      ACommand.Return();
    } else {
      // Text goes back wrapped in quotes, unlike the numbers and booleans.
      ACommand.Return("\"" + Member.Get() + "\"");
    }
    return;
  }
  struct TBoolMember {
    const char* Pattern;
    bool (TGeoDelftSeries::*Get)();
    void (TGeoDelftSeries::*Set)(bool);
  };
  static constexpr TBoolMember Bools[] = {
      {"*.DoubleCalculatedKeelArea", &TGeoDelftSeries::DoubleCalculatedKeelArea,
       &TGeoDelftSeries::SetDoubleCalculatedKeelArea},
      {"*.DoubleCalculatedRudderArea", &TGeoDelftSeries::DoubleCalculatedRudderArea,
       &TGeoDelftSeries::SetDoubleCalculatedRudderArea}};
  for (const TBoolMember& Member : Bools) {
    if (!ACommand.Match(Member.Pattern, vtBoolean, true)) {
      if (ACommand.Processed()) return;
      continue;
    }
    if (Assign) {
      (this->*Member.Set)(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return((this->*Member.Get)());
    }
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Results

void FillDelftSeriesResultsGrid(TGeoDelftSeries& AEntity, TZtGridBase& AGrid) {
  // Each column holds its header, decimals and the function that picks its value from a record.
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constant.
  struct TColumn {
    const char* Header;
    int Digits;
    double (*Value)(const TDelftResistance&);
  };
  static constexpr TColumn Columns[] = {
      {"Speed [knots]", 2, [](const TDelftResistance& R) { return DelftResistanceSpeed(R); }},
      {"Fn", 3, [](const TDelftResistance& R) { return R.FroudeNumber; }},
      {"V [m/s]", 3, [](const TDelftResistance& R) { return R.Velocity; }},
      {"Cf Hull", 5, [](const TDelftResistance& R) { return R.CfHull; }},
      {"Rf Hull [N]", 1, [](const TDelftResistance& R) { return R.RfHull; }},
      {"Rf Keel [N]", 1, [](const TDelftResistance& R) { return R.RfKeel; }},
      {"Rf Rudder [N]", 1, [](const TDelftResistance& R) { return R.RfRudder; }},
      {"Rf Total [N]", 1, [](const TDelftResistance& R) { return R.RfTotal; }},
      {"Rr Hull [N]", 1, [](const TDelftResistance& R) { return R.RrHull; }},
      {"R Total [N]", 1, [](const TDelftResistance& R) { return R.RTotal; }}};
  const TDelftSeries* D = AEntity.Data();
  // Before the first calculation there is no series, and the grid then shows only its header row.
  const int Rows = D != nullptr ? D->Resistances().Count() : 0;
  constexpr auto ColumnCount = static_cast<int32_t>(std::size(Columns));
  // Paired with EndUpdate below; the two bracket the whole refill.
  AGrid.BeginUpdate();
  // The extra row is the header, which is why record R goes to row R + 1.
  AGrid.SetGridSize(ColumnCount, Rows + 1);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.SetRowHeight(18);
  for (int32_t Col = 0; Col < ColumnCount; ++Col) {
    AGrid.GetCell(Col, 0).SetValue(TZtGridValue{std::string(Columns[Col].Header)});
    TZtColumn& Column = AGrid.GetColumn(Col);
    Column.SetFormat(lfNumeric);
    Column.FloatFormat().SetFormat(ffFixed);
    Column.FloatFormat().SetDigits(Columns[Col].Digits);
    for (int R = 0; R < Rows; ++R)
      AGrid.GetCell(Col, R + 1).SetValue(TZtGridValue{Columns[Col].Value(D->Resistances().GetResistance(R))});
  }
  AGrid.EndUpdate();
}

namespace {

// Empties the chart before it is titled, so repeated plotting doesn't pile up curves. The first
// series is removed until none is left, which avoids indexing into a list that shrinks.
void DelftStartChart(TZtGraphModel& AGraph, const std::string& ATitle, const std::string& AXTitle,
                     const std::string& AYTitle) {
  while (AGraph.Series().Count() > 0) AGraph.Series().Remove(AGraph.Series().GetSeries(0));
  AGraph.SetTitle(ATitle);
  AGraph.XAxis().SetTitle(AXTitle);
  AGraph.YAxis().SetTitle(AYTitle);
}

// Indexed by the position in the list of plotted outputs, so this needs at least as many entries
// as that list.
constexpr TColor DelftColours[] = {TColor(0xC00000), TColor(0x0000C0), TColor(0x00A000)};

// Both heel charts share this body and differ in their titles and in AValue, which picks and
// scales the plotted figure. ATitle is a format string that must take the heel speed as its one
// number.
void PlotHeeled(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph, const std::string& AName, const char* ATitle,
                const std::string& AYTitle, double (*AValue)(const TDelftHeeledResistance&)) {
  DelftStartChart(AGraph, Format(ATitle, AEntity.HeelSpeed()), "Heel [Degrees]", AYTitle);
  AGraph.SetShowLegend(false);
  const TDelftSeries* D = AEntity.Data();
  // The chart is left titled but without a curve, rather than showing an earlier one.
  if (D == nullptr) return;
  TZtSeries* Series = AGraph.Series().Add(AName);
  Series->SetColor(DelftColours[0]);
  for (int H = 0; H < TDelftHeeledResistances::Count(); ++H) {
    const TDelftHeeledResistance R = D->HeeledResistances().GetResistance(H);
    // Records hold the heel in radians and the axis is in degrees.
    Series->Add(R.Heel * 180 / std::numbers::pi, AValue(R));
  }
}

} // namespace

void PlotDelftSeriesResistance(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph) {
  DelftStartChart(AGraph, "Upright Resistance vs. Speed", "Speed [Knots]", "Resistance [kN]");
  const TDelftSeries* D = AEntity.Data();
  // With no speed inside the tables the former curves are already gone and only the titles remain.
  if (D == nullptr || D->Resistances().Count() == 0) return;
  const TDelftSeriesOutput Outputs[] = {dsoRfHull, dsoRrHull, dsoRTotal};
  for (size_t I = 0; I < std::size(Outputs); ++I) {
    TZtSeries* Series = AGraph.Series().Add(DelftSeriesOutputTitle(Outputs[I]));
    Series->SetColor(DelftColours[I]);
    for (int R = 0; R < D->Resistances().Count(); ++R) {
      const TDelftResistance Record = D->Resistances().GetResistance(R);
      // Newtons become kilonewtons, as the axis title says.
      Series->Add(DelftResistanceSpeed(Record), DelftSeriesOutputValue(Outputs[I], Record) / 1000);
    }
  }
  AGraph.SetShowLegend(true);
}

void PlotDelftSeriesHeeledResistance(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph) {
  PlotHeeled(AEntity, AGraph, "Heeled Resistance", "Total Resistance vs. Heel at %0.1f Knots", "Resistance [kN]",
             [](const TDelftHeeledResistance& R) { return R.RTotal / 1000; });
}

void PlotDelftSeriesLiftSlope(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph) {
  PlotHeeled(AEntity, AGraph, "Lift Slope", "Lift Slope at %0.1f Knots", "Side Force / Leeway Angle [kN / Degrees]",
             [](const TDelftHeeledResistance& R) { return R.LiftSlope2 / 1000 * std::numbers::pi / 180; });
}

} // namespace hulvane
