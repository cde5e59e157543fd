/*
 * Keeps a lines plan's settings in the document and carries them to and from the drawing. The
 * class descriptor answers the script command, CreateLinesPlan finds or adds the entity bound to
 * the selection, and ShowLinesPlanForm passes it to the installed hook or runs a session itself. A
 * session copies the entity's stations and settings into its own TLinesPlan, works there and
 * writes back in StoreSettings, so LoadEntity has to come first. The entity's initialised flag
 * decides whether a load takes the stored values or fills in defaults. Save and Load hold the same
 * data as keyed text lines.
 */
#include "drawings/GLinesPlan.h"
#include "drawings/ClassCommand.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <sstream>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// ReadEnumeration casts a name's position in this list straight to the enumeration, so the names
// must stand in the order of the enumerators' values. The texts also go into saved blocks, so
// renaming one makes older blocks lose that setting on loading.
const TOrdinalTypeInfo& LayoutTypeInfo() {
  static const TOrdinalTypeInfo Info{
      okEnumeration, "TLinesPlanSectionsLayout", {"lpAbove", "lpOverlayed", "lpRight", "lpCentre"}, nullptr};
  return Info;
}

// Order and spelling matter here as they do for the layout names. Each name also has to keep its
// three-letter prefix, because DigitisationQualityNames cuts off three characters.
const TOrdinalTypeInfo& QualityTypeInfo() {
  static const TOrdinalTypeInfo Info{okEnumeration,
                                     "TDigitisationQuality",
                                     {"sdoDefault", "sdoHigh", "sdoMedium", "sdoLow", "sdoRender", "sdoCurvature",
                                      "sdoContours", "sdoContoursHigh", "sdoHydrostatics", "sdoMeshing"},
                                     nullptr};
  return Info;
}

// The curve entity classes a lines plan can add, found by name so that a program without one
// of them simply does not offer it.
constexpr const char* CurveClassNames[] = {"TGeoCustomPLine", "TGeoWiroCurve", "TGeoCNCurve"};

// Climbs from the entity's own class through its parents, so a class derived from one of the
// listed ones counts as well. The names are compared as text, not as pointers.
bool IsCandidateCurve(const TGeometry& AGeometry) {
  for (const TClassDescriptor* C = &AGeometry.ClassType(); C != nullptr; C = C->Parent)
    for (const char* Name : CurveClassNames)
      if (std::string_view(C->Name) == Name) return true;
  return false;
}

// Three decimals are all that a saved block keeps: a reflect plane at 12.34567 is written as
// 12.346 and comes back as that.
std::string FixedText(double Value) { return FormatWithDecimalPoint("%0.3f", Value); }
std::string BoolText(bool Value) { return Value ? "TRUE" : "FALSE"; }

// Ends every path by throwing, which is what lets ReadBool finish without a return value.
[[noreturn]] void RaiseValue(const std::string& ALine, const std::string& AWhy) {
  throw EReadError("TLinesPlan - " + AWhy + " in line \"" + ALine + "\"");
}

double ReadNumber(const std::string& ALine, const std::string& AValue) {
  double Result = 0;
  if (!TryTextToFloat(AValue, Result)) RaiseValue(ALine, "Invalid number");
  return Result;
}

// Case does not matter, so "True" and "TRUE" both pass, but other spellings such as "1" or "yes"
// raise instead of counting as false.
bool ReadBool(const std::string& ALine, const std::string& AValue) {
  const std::string Upper = UpperCase(AValue);
  if (Upper == "TRUE") return true;
  if (Upper == "FALSE") return false;
  RaiseValue(ALine, "Invalid boolean");
}

TColor ReadColor(const std::string& ALine, const std::string& AValue) {
  const std::optional<TColor> Color = StringToColor(AValue);
  if (!Color) RaiseValue(ALine, "Invalid colour");
  return *Color;
}

// The target is written only when the index falls inside the name list. Otherwise it keeps what it
// held, so one unfamiliar name does not stop the rest of the block from loading.
template <class T>
void ReadEnumeration(const TOrdinalTypeInfo& AInfo, const std::string& AValue, T& ATarget) {
  const int Value = StringToEnumeration(AInfo, AValue);
  if (Value >= 0 && Value < static_cast<int>(AInfo.Names.size())) ATarget = static_cast<T>(Value);
}

// Ties the block tag, the script command and the creation of the entity together. Save takes its
// header from the same DataClassName, so changing the tag changes what is written.
class TGeoLinesPlanClass : public TGeometryClassOf<TGeoLinesPlan> {
public:
  std::string DataClassName() const override { return "TLinesPlan"; }

  void CreateEntity(TGeometryList& AGeometryList) const override { CreateLinesPlan(AGeometryList); }

  // The window's action is only enabled when the command can work; a script that asks for it
  // anyway is told why nothing happened.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // The condition is the one CreateLinesPlan tests again for itself. Testing it here first is
    // what turns its silent return into a message for the script.
    EvaluateDrawingCommand(
        ACommand, "cmdLinesPlan", [&] { return CanGenerateLinesPlan(&GeoList); },
        "A lines plan needs one selected entity with contours", [&] { CreateEntity(GeoList); });
  }
};

// Returns a reference so that SetLinesPlanFormHook can assign through it. The hook starts empty,
// and installing an empty one brings back the route without a window.
TLinesPlanFormHook& FormHook() {
  static TLinesPlanFormHook Hook;
  return Hook;
}

} // namespace

std::string LinesPlanLayoutToString(TLinesPlanSectionsLayout Value) {
  return EnumerationToString(LayoutTypeInfo(), Value, false);
}

std::string DigitisationQualityToString(TDigitisationQuality Value) {
  return EnumerationToString(QualityTypeInfo(), Value, false);
}

// The 3 is the length of "sdo", so "sdoHigh" is listed as "High". The list keeps the enumeration's
// order, so a position in it is also the value.
std::vector<std::string> DigitisationQualityNames() { return EnumerationToStrings(QualityTypeInfo(), 3); }

const TGeometryClassDescriptor& GeoLinesPlanClass() {
  static const TGeoLinesPlanClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoLinesPlan::GeometryClass() const { return GeoLinesPlanClass(); }

void RegisterLinesPlanClasses() { RegisterGeometryClass(GeoLinesPlanClass()); }

// ---------------------------------------------------------------------------------------------
// The entity

TGeoLinesPlan::TGeoLinesPlan()
    : FContours(std::make_unique<TContours>()), FCurves(std::make_unique<TGeometryReferencesList>(this)) {
  FStyle.Include(gsCopy);
}

TGeoLinesPlan::~TGeoLinesPlan() = default;

// An entity of another class passes on only its base attributes; the plan's own data is copied
// when the source is a lines plan too.
void TGeoLinesPlan::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoLinesPlan*>(&AGeometry)) {
    // A source that has found its entity passes on the entity itself. Otherwise the name is passed
    // on, so a binding that is not resolved yet survives the copy.
    if (TGeometry* Bound = Other->FAssociatedGeometry->BoundGeometry())
      FAssociatedGeometry->SetGeometry(Bound);
    else
      FAssociatedGeometry->SetName(Other->AssociatedName());
    FCurves->Assign(*Other->FCurves);
    FContours->Assign(*Other->FContours);
    FSettings = Other->FSettings;
  }
  // Set whatever the source was, so the next session loads this entity's stations and settings and
  // does not replace them with defaults.
  FInitialised = true;
}

// The answer is the base's alone. The loop runs for its effect on the curve references, and what
// it finds has no direct part in the result.
bool TGeoLinesPlan::RequiresPurge() {
  for (int I = 0; I < FCurves->Count(); ++I) FCurves->GetReference(I)->ValidateReference();
  return TGeoDataAssociation::RequiresPurge();
}

// Load finds most lines by their key, so their order is free, with two exceptions: the curve names
// must directly follow their count, and the empty line must come last because it ends the block.
void TGeoLinesPlan::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  // The stations' text is split and sent through WriteGeoLine so that its lines are written the
  // same way as the others. It must hold no empty line, since Load would take that for the end of
  // the block.
  std::ostringstream Stations;
  FContours->WriteToFile(Stations);
  std::istringstream StationLines(Stations.str());
  for (std::string Line; std::getline(StationLines, Line);) WriteGeoLine(F, Line);
  const TLinesPlanSettings& S = FSettings;
  WriteGeoLine(F, "Layout=" + LinesPlanLayoutToString(S.Layout));
  WriteGeoLine(F, "DigitisationQuality=" + DigitisationQualityToString(S.Quality));
  WriteGeoLine(F, "GridColor=" + ColorToString(S.GridColor));
  WriteGeoLine(F, "StationColor=" + ColorToString(S.StationColor));
  WriteGeoLine(F, "WaterlineColor=" + ColorToString(S.WaterlineColor));
  WriteGeoLine(F, "ButtockColor=" + ColorToString(S.ButtockColor));
  WriteGeoLine(F, "SurfaceBorderColor=" + ColorToString(S.SurfaceBorderColor));
  WriteGeoLine(F, "ViewGap=" + FixedText(S.ViewGap));
  WriteGeoLine(F, "ReflectPlane=" + FixedText(S.ReflectPlane));
  WriteGeoLine(F, "GridTextSize=" + FixedText(S.GridTextSize));
  WriteGeoLine(F, "ContourTextSize=" + FixedText(S.ContourTextSize));
  WriteGeoLine(F, "FlipSections=" + BoolText(S.FlipSections));
  WriteGeoLine(F, "FlipWaterlines=" + BoolText(S.FlipWaterlines));
  WriteGeoLine(F, "ShowGrid=" + BoolText(S.ShowGrid));
  WriteGeoLine(F, "ShowBorder=" + BoolText(S.ShowBorder));
  WriteGeoLine(F, "ShowInformationBox=" + BoolText(S.ShowInformationBox));
  WriteGeoLine(F, "ShowGridText=" + BoolText(S.ShowGridText));
  WriteGeoLine(F, "ShowContourText=" + BoolText(S.ShowContourText));
  WriteGeoLine(F, "ShowSurfaceBorders=" + BoolText(S.ShowSurfaceBorders));
  // Load reads exactly this many lines after the count as names, without looking for a key. With
  // two curves the block holds "CurveCount=2" and then two bare names, so nothing may be written
  // in between.
  WriteGeoLine(F, "CurveCount=" + std::to_string(FCurves->Count()));
  for (int I = 0; I < FCurves->Count(); ++I) WriteGeoLine(F, FCurves->GetReference(I)->Name());
  WriteGeoLine(F, "");
}

// Keys match in either case, unknown keys and lines without "=" are passed over, and a setting
// whose key is absent keeps its present value. Station lines are gathered during the loop and
// parsed together after it.
void TGeoLinesPlan::Load(std::istream& F) {
  std::string Stations;
  TLinesPlanSettings& S = FSettings;
  std::string Line;
  // A block cut short must not swallow the header of the block after it.
  while (F.peek() != '[' && ReadGeoLine(F, Line) && !Line.empty()) {
    // Only the first "=" divides the line, so a name may contain one: "Geometry=Hull=A" gives the
    // value "Hull=A".
    const size_t Equals = Line.find('=');
    if (Equals == std::string::npos) continue;
    const std::string Key = UpperCase(Trim(Line.substr(0, Equals)));
    const std::string Value = Trim(Line.substr(Equals + 1));
    if (Key == "GEOMETRY")
      FAssociatedGeometry->SetName(Value);
    else if (Key == "X" || Key == "Y" || Key == "Z")
      Stations += Key + "=" + Value + "\n";
    else if (Key == "LAYOUT")
      ReadEnumeration(LayoutTypeInfo(), Value, S.Layout);
    else if (Key == "DIGITISATIONQUALITY")
      ReadEnumeration(QualityTypeInfo(), Value, S.Quality);
    else if (Key == "GRIDCOLOR")
      S.GridColor = ReadColor(Line, Value);
    else if (Key == "STATIONCOLOR")
      S.StationColor = ReadColor(Line, Value);
    else if (Key == "WATERLINECOLOR")
      S.WaterlineColor = ReadColor(Line, Value);
    else if (Key == "BUTTOCKCOLOR")
      S.ButtockColor = ReadColor(Line, Value);
    else if (Key == "SURFACEBORDERCOLOR")
      S.SurfaceBorderColor = ReadColor(Line, Value);
    else if (Key == "VIEWGAP")
      S.ViewGap = ReadNumber(Line, Value);
    else if (Key == "REFLECTPLANE")
      S.ReflectPlane = ReadNumber(Line, Value);
    else if (Key == "GRIDTEXTSIZE")
      S.GridTextSize = ReadNumber(Line, Value);
    else if (Key == "CONTOURTEXTSIZE")
      S.ContourTextSize = ReadNumber(Line, Value);
    else if (Key == "FLIPSECTIONS")
      S.FlipSections = ReadBool(Line, Value);
    else if (Key == "FLIPWATERLINES")
      S.FlipWaterlines = ReadBool(Line, Value);
    else if (Key == "SHOWGRID")
      S.ShowGrid = ReadBool(Line, Value);
    else if (Key == "SHOWBORDER")
      S.ShowBorder = ReadBool(Line, Value);
    else if (Key == "SHOWINFORMATIONBOX")
      S.ShowInformationBox = ReadBool(Line, Value);
    else if (Key == "SHOWGRIDTEXT")
      S.ShowGridText = ReadBool(Line, Value);
    else if (Key == "SHOWCONTOURTEXT")
      S.ShowContourText = ReadBool(Line, Value);
    else if (Key == "SHOWSURFACEBORDERS")
      S.ShowSurfaceBorders = ReadBool(Line, Value);
    else if (Key == "CURVECOUNT") {
      // Text that is no whole number is reported as a read error quoting the line, like the other
      // bad values. A count of zero or less reads no names and leaves the list empty.
      int Count = 0;
      try {
        Count = StrToInt(Value);
      } catch (const Exception&) {
        RaiseValue(Line, "Invalid curve count");
      }
      // The names read replace the earlier references; without this, loading into a used entity
      // would add to them.
      FCurves->Clear();
      for (int I = 0; I < Count; ++I) {
        std::string Name;
        // A header, the end of the stream or an empty line before the last name raises. With
        // "CurveCount=3" and two names, the message is that curve 3 of 3 is missing. Peeking first
        // leaves a following header unread.
        if (F.peek() == '[' || !ReadGeoLine(F, Name) || Name.empty())
          throw EReadError("TLinesPlan - Curve " + std::to_string(I + 1) + " of " + std::to_string(Count) +
                           " is missing");
        // A name that is the entity's own cannot be a curve of it.
        if (Name != GetName()) FCurves->Add(Name);
      }
    }
  }
  // Runs even when the block had no station lines; the contours are then given an empty text to
  // read.
  std::istringstream StationLines(Stations);
  FContours->ReadFromfile(StationLines);
  FInitialised = true;
}

// ---------------------------------------------------------------------------------------------
// The command

bool CanGenerateLinesPlan(const TGeometryList* AList) {
  // The count is tested before SelectObject is asked, so the object examined is the only one
  // selected. A null list simply gives false.
  if (AList == nullptr || AList->NumSelected() != 1) return false;
  const TGeometry* Selected = AList->SelectObject();
  return Selected != nullptr && Selected->Style().Contains(gsHasContours);
}

void CreateLinesPlan(TGeometryList& AList) {
  if (!CanGenerateLinesPlan(&AList)) return;
  TGeometry& Entity = *AList.SelectObject();
  // The cast relies on the search being given this class's own ClassInfo. Searching before adding
  // makes a repeated command reopen the existing plan instead of adding a second one for the same
  // entity.
  auto* Plan = static_cast<TGeoLinesPlan*>(TGeoDataAssociation::Search(&AList, TGeoLinesPlan::ClassInfo, &Entity));
  if (Plan == nullptr)
    Plan = static_cast<TGeoLinesPlan*>(
        TGeoDataAssociation::AddToList(AList, TGeoDataAssociation::Create<TGeoLinesPlan>(&Entity)));
  // Covers both routes, as the pointer may still be null after the attempt to add a new plan.
  if (Plan != nullptr) ShowLinesPlanForm(*Plan);
}

void SetLinesPlanFormHook(TLinesPlanFormHook AHook) { FormHook() = std::move(AHook); }

void ShowLinesPlanForm(TGeoLinesPlan& AEntity) {
  if (FormHook()) {
    FormHook()(AEntity);
    return;
  }
  // An exception from LoadEntity leaves before StoreSettings, so the entity keeps its contents and
  // its initialised flag as they were.
  TLinesPlanSession Session;
  Session.LoadEntity(AEntity);
  Session.StoreSettings();
}

// ---------------------------------------------------------------------------------------------
// The session

TLinesPlanSession::TLinesPlanSession() { FLinesPlan.SetSelectDistance(10); }

// Defined here because TGeometryQuery is only declared in the header, and destroying FQuery needs
// the complete type.
TLinesPlanSession::~TLinesPlanSession() = default;

// The mirror of ApplySettings. A new setting has to be added to both, and to Save and Load, or it
// is lost on the way between window, entity and file.
TLinesPlanSettings TLinesPlanSession::PlanSettings() {
  TLinesPlan& P = FLinesPlan;
  TLinesPlanSettings S;
  S.Layout = P.Layout();
  S.Quality = P.SurfaceRealisationQuality();
  S.GridColor = P.GridColor();
  S.StationColor = P.StationColor();
  S.WaterlineColor = P.WaterlineColor();
  S.ButtockColor = P.ButtockColor();
  S.SurfaceBorderColor = P.SurfaceBorderColor();
  S.ViewGap = P.ViewGap();
  S.ReflectPlane = P.Reflect();
  S.GridTextSize = P.GridTextSize();
  S.ContourTextSize = P.ContourTextSize();
  S.FlipSections = P.FlipSections();
  S.FlipWaterlines = P.FlipWaterLines();
  S.ShowGrid = P.Grid();
  S.ShowBorder = P.Border();
  S.ShowInformationBox = P.InformationBox();
  S.ShowGridText = P.GridText();
  S.ShowContourText = P.ContourText();
  S.ShowSurfaceBorders = P.ShowSurfaceBorders();
  return S;
}

// Some fields go by other names in the plan: ReflectPlane is its Reflect, Quality its
// SurfaceRealisationQuality and ShowGrid its Grid.
void TLinesPlanSession::ApplySettings(const TLinesPlanSettings& S) {
  TLinesPlan& P = FLinesPlan;
  P.SetLayout(S.Layout);
  P.SetSurfaceRealisationQuality(S.Quality);
  P.SetGridColor(S.GridColor);
  P.SetStationColor(S.StationColor);
  P.SetWaterlineColor(S.WaterlineColor);
  P.SetButtockColor(S.ButtockColor);
  P.SetSurfaceBorderColor(S.SurfaceBorderColor);
  P.SetReflect(S.ReflectPlane);
  P.SetFlipSections(S.FlipSections);
  P.SetFlipWaterLines(S.FlipWaterlines);
  P.SetViewGap(S.ViewGap);
  P.SetGrid(S.ShowGrid);
  P.SetBorder(S.ShowBorder);
  P.SetInformationBox(S.ShowInformationBox);
  P.SetGridText(S.ShowGridText);
  P.SetContourText(S.ShowContourText);
  P.SetShowSurfaceBorders(S.ShowSurfaceBorders);
  P.SetGridTextSize(S.GridTextSize);
  P.SetContourTextSize(S.ContourTextSize);
}

namespace {

// The stations a plan opens with when neither it nor the document has any: ten station spaces
// over the length (eleven sections), the design waterline's family (four spaces from the bottom
// up to the design waterline, carried on at that spacing to the top; without a design draught,
// six spaces over the depth) and four buttocks at fifths of the half-breadth.
void AddDefaultStations(TContours& AStations, const TMaxMin& AExtents, TGeometry* AHull) {
  // Both ends are included: a hull from 0 to 50 gets sections at 0, 5, 10 and so on up to 50.
  for (int I = 0; I <= 10; ++I) AStations.AddContour(ccX, AExtents.MinX + AExtents.Length() * I / 10);
  const double Depth = AExtents.Height();
  double Spacing = Depth / 6;
  if (AHull != nullptr && AHull->GetHasDesignDraught()) {
    // The draught is compared as a height with the box, and one that is not finite, not above the
    // bottom or above the top is ignored. With a depth of 12 from zero and a draught of 6 the
    // spacing is 1.5, so the fourth plane lies on the design waterline; without a draught it is 2.
    const double Draught = AHull->GetDesignDraught();
    if (std::isfinite(Draught) && Draught > AExtents.MinZ && Draught <= AExtents.MaxZ)
      Spacing = (Draught - AExtents.MinZ) / 4;
  }
  // A box without height gets no waterlines. The small tolerance keeps rounding from adding a
  // plane at the top itself, and the limit of 100 bounds a very small draught: depth 10 with
  // draught 0.04 gives a spacing of 0.01, so the planes stop at height 1.
  if (Spacing > 0)
    for (int I = 1; I <= 100 && AExtents.MinZ + Spacing * I < AExtents.MaxZ - 1e-9 * Depth; ++I)
      AStations.AddContour(ccZ, AExtents.MinZ + Spacing * I);
  const double HalfBreadth = std::max(std::abs(AExtents.MinY), std::abs(AExtents.MaxY));
  // The buttocks go to the side that reaches further out, and to the positive side when both are
  // equal. A half hull from -5 to 0 gets them at -1, -2, -3 and -4, leaving out the centre plane
  // and the outer edge.
  const double Side = AExtents.MaxY >= -AExtents.MinY ? 1 : -1;
  for (int I = 1; I <= 4; ++I) AStations.AddContour(ccY, Side * HalfBreadth * I / 5);
}

} // namespace

void TLinesPlanSession::LoadEntity(TGeoLinesPlan& AEntity) {
  // The session keeps a plain pointer and does not own the entity, which therefore has to outlive
  // its use here.
  FEntity = &AEntity;
  if (AEntity.Initialised()) {
    FLinesPlan.Stations().Assign(AEntity.Contours());
    ApplySettings(AEntity.Settings());
  }
  // The surface: the entity's own data when the plan can draw it, else what the entity answers
  // to the plan's request (a surface made for it is kept by the session's query).
  TGeometry* Bound = AEntity.Geometry();
  // An entity that is not bound to anything leaves this null, and the query below is then skipped.
  TObject* Surface = Bound != nullptr ? Bound->GetData() : nullptr;
  if (Bound != nullptr && !TLinesPlan::ValidSurface(Surface)) {
    FQuery = TLinesPlan::GeometryQuery();
    Bound->Query(*FQuery);
    // The first item the plan can draw is taken; later ones are not looked at.
    for (int I = 0; I < FQuery->Count(); ++I)
      if (TLinesPlan::ValidSurface(FQuery->GetItem(I)->Data())) {
        Surface = FQuery->GetItem(I)->Data();
        break;
      }
  }
  // The surface may still be null or unsuitable at this point. It is passed on unchecked, and the
  // extents asked for further down depend on it having been added.
  FLinesPlan.Add(Surface);

  // The two vectors run in parallel, one tick for each candidate at the same index, so they are
  // cleared and filled together.
  FCandidates.clear();
  FTicked.clear();
  if (TGeometryList* List = AEntity.Owner())
    for (int I = 0; I < List->Count(); ++I) {
      TGeometry* G = List->GetObject(I);
      if (G == nullptr || !IsCandidateCurve(*G)) continue;
      FCandidates.push_back(G);
      bool Ticked = false;
      // A new plan starts with no curve ticked, while a stored one ticks the candidates its
      // references resolve to.
      if (AEntity.Initialised())
        for (int R = 0; R < AEntity.Curves().Count() && !Ticked; ++R)
          Ticked = AEntity.Curves().GetReference(R)->Geometry() == G;
      FTicked.push_back(Ticked);
    }

  if (AEntity.Initialised()) {
    RebuildCurves();
  } else {
    // A first opening puts the reflect plane at mid-length, for example at 25 for a hull from 0 to
    // 50. The document's own stations are preferred, and defaults are made only when there are
    // none and the box has been assigned.
    const TMaxMin Extents = FLinesPlan.Size();
    FLinesPlan.SetReflect((Extents.MinX + Extents.MaxX) / 2);
    TContours* DocumentStations = AEntity.Owner() != nullptr ? AEntity.Owner()->FindContours() : nullptr;
    if (DocumentStations != nullptr && !DocumentStations->Empty()) {
      FLinesPlan.Stations().Assign(*DocumentStations);
    } else if (!Extents.Unassigned()) {
      AddDefaultStations(FLinesPlan.Stations(), Extents, Bound);
    }
  }
  // Comes last, when surface, stations, settings and additional curves are all in place.
  FLinesPlan.Update();
}

// Builds the whole list again from the ticks instead of changing single entries, so it can be
// called after any change to them. A ticked candidate that offers no polyline is left out, though
// its tick stays.
void TLinesPlanSession::RebuildCurves() {
  FLinesPlan.AdditionalCurves().Clear();
  for (size_t I = 0; I < FCandidates.size(); ++I) {
    if (!FTicked[I] || !FCandidates[I]->Style().Contains(gsHasPolyline)) continue;
    // The plan's list takes over a polyline filled at this moment, separate from the curve entity
    // itself.
    auto Curve = std::make_unique<TPolyline>();
    FCandidates[I]->AsPolyline(*Curve);
    FLinesPlan.AdditionalCurves().Add(std::move(Curve));
  }
  FLinesPlan.InvalidateAdditionalCurves();
}

// An index outside the list throws from at(); a negative one does too, since it turns into a very
// large unsigned number.
void TLinesPlanSession::ToggleCurve(int Index) {
  FTicked.at(size_t(Index)) = !FTicked.at(size_t(Index));
  RebuildCurves();
}

void TLinesPlanSession::CopyFromContours(TCoordComponent AKind) {
  TContours* DocumentStations =
      FEntity != nullptr && FEntity->Owner() != nullptr ? FEntity->Owner()->FindContours() : nullptr;
  // Leaves before anything is cleared, so without a document set the plan keeps its stations. A
  // document set whose family is empty does clear the plan's family.
  if (DocumentStations == nullptr) return;
  const TContourIntersectionPlane Plane = AKind == ccX ? ciSections : AKind == ccY ? ciButtocks : ciWaterlines;
  TContourIntersections& Target = FLinesPlan.Stations().GetIntersections(Plane);
  Target.Clear();
  const TContourIntersections& Source = DocumentStations->GetIntersections(Plane);
  for (int I = 0; I < Source.Count(); ++I) Target.Add(Source.GetValue(I));
}

// Works in two passes over the references: the first drops those no longer ticked, the second adds
// ticked curves that are not there yet. References that stay are not made anew.
void TLinesPlanSession::StoreSettings() {
  if (FEntity == nullptr) return;
  // Has to come before the first change, so that the undo step belongs to the state before
  // storing.
  FEntity->ModifyUndo();
  TGeometryReferencesList& Curves = FEntity->Curves();
  // Runs from the back because a deletion moves the later references down by one. A reference that
  // resolves to nothing matches no candidate and is removed as well.
  for (int R = Curves.Count() - 1; R >= 0; --R) {
    TGeometryReference* Reference = Curves.GetReference(R);
    TGeometry* Target = Reference->Geometry();
    bool Keep = false;
    for (size_t I = 0; I < FCandidates.size() && !Keep; ++I) Keep = FTicked[I] && FCandidates[I] == Target;
    if (!Keep) Curves.Delete(Reference);
  }
  for (size_t I = 0; I < FCandidates.size(); ++I) {
    // The polyline test matches the one in RebuildCurves, so no new reference is stored for a
    // curve that the plan was not given.
    if (!FTicked[I] || !FCandidates[I]->Style().Contains(gsHasPolyline)) continue;
    bool Present = false;
    for (int R = 0; R < Curves.Count() && !Present; ++R) Present = Curves.GetReference(R)->Geometry() == FCandidates[I];
    if (!Present) Curves.Add(FCandidates[I]);
  }
  FEntity->Contours().Assign(FLinesPlan.Stations());
  FEntity->Settings() = PlanSettings();
  // Set before the change is announced, so whoever reacts to it finds the entity complete.
  FEntity->SetInitialised(true);
  FEntity->GeometryChange(true);
}

} // namespace hulvane
