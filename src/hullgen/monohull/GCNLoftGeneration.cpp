/*
 * Ties a monohull generator to a document entity: it creates the entity from selected curves,
 * edits its stations and targets, reports failures, draws diagnostics, and saves and loads its
 * settings. The generator holds the definition and the last result, and the loft-surface base does
 * the general drawing, measuring and block handling around it. Edits write to the generator, then
 * call GeometryChange(true) and Redraw. Queries bring the generator up to date first and then read
 * its result or its error text. In the document block, the generator's keys share one key list
 * with the base's display keys, so Save and Load have to separate the two.
 */
#include "hullgen/monohull/GCNLoftGeneration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <utility>

#include "crossnet/entities/CNLoftGenerationHooks.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/monohull/GCNLoftGeneratorCreator.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Pairs a constraint with the name it has in the document's "Constraints" key.
struct LoftGenConstraintName {
  TCNMonohullGeneratorConstraint Constraint;
  const char* Name;
};

// These names are stored in documents, so renaming one makes existing files lose that constraint
// on reading. The order of the table is also the order in which the names are written.
constexpr LoftGenConstraintName LoftGenConstraintNames[] = {
    {gcCp, "gcCp"},           {gcLCB, "gcLCB"},       {gcCpAft, "gcCpAft"},
    {gcCpFwd, "gcCpFwd"},     {gcFOSAft, "gcFOSAft"}, {gcFOSFwd, "gcFOSFwd"},
    {gcBulbArea, "gcBulbArea"}, {gcBulbVolume, "gcBulbVolume"}};

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string LoftGenUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Walks the table rather than the set, so the text does not depend on how the set was built: LCB
// and Cp together always give "gcCp,gcLCB". An empty set gives an empty string.
std::string LoftGenConstraintsText(TCNMonohullGeneratorConstraints AConstraints) {
  std::string Text;
  for (const LoftGenConstraintName& N : LoftGenConstraintNames)
    if (AConstraints.Contains(N.Constraint)) Text += (Text.empty() ? "" : ",") + std::string(N.Name);
  return Text;
}

// Unknown names are skipped, so that a later constraint does not stop an older reader.
TCNMonohullGeneratorConstraints LoftGenConstraintsFromText(const std::string& AText) {
  TCNMonohullGeneratorConstraints Result;
  std::stringstream S(AText);
  std::string Item;
  while (std::getline(S, Item, ',')) {
    const std::string Name = LoftGenUpper(Trim(Item));
    for (const LoftGenConstraintName& N : LoftGenConstraintNames)
      if (Name == LoftGenUpper(N.Name)) Result.Include(N.Constraint);
  }
  return Result;
}

// The sequence lines go into the entity's block with its line ends.
void LoftGenWriteSequence(std::ostream& F, const char* APrefix, const TCNMonoHullGeneratorLoftSequence& Q) {
  std::ostringstream Lines;
  WriteLoftSequenceKeys(Lines, APrefix, Q);
  F << GeoCRLFText(Lines.str());
}

// A target as read: finite, else the key is refused naming its line.
double LoftGenTarget(const TGeoKeyValue& AKey) {
  const double Value = TextToFloat(AKey.Value);
  if (!std::isfinite(Value)) throw EReadError("Invalid target value in line \"" + AKey.Key + "=" + AKey.Value + "\"");
  return Value;
}

// Describes the entity to the program's class list and answers the command that creates one from
// the current selection.
class TGeoCNLoftGenerationClass : public TGeometryClassOf<TGeoCNLoftGeneration> {
public:
  std::string DataClassName() const override { return TCNMonohullGenerator::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNLoftGeneration::EntityTitle; }
  int IconIndex() const override { return TGeoCNLoftGeneration::Icon; }

  // Two or more selected Crossnet curves are lofted at once, in list order. With fewer, the
  // interactive creator is started if its hook is installed, and the command returns either way.
  // When generation fails the command ends with the error, but the new entity stays in the list,
  // so its curves can still be corrected.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (!ACommand.Match("cmdCreateTGeoCNLoftGeneration", false)) return;
    std::vector<TCNCurve*> Curves;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (G != nullptr && G->Selected())
        if (auto* Curve = dynamic_cast<TGeoCNCurve*>(G)) Curves.push_back(&Curve->CNCurve());
    }
    if (Curves.size() < 2) {
      if (CNLoftGenerationHooks().Creator) CNLoftGenerationHooks().Creator(GeoList);
      ACommand.Return();
      return;
    }
    TGeoCNLoftGeneration* Entity = CreateCNLoftGeneration(GeoList, Curves);
    const std::string& Failure = Entity->GenerationError();
    if (!Failure.empty()) {
      ACommand.Error(Failure);
      return;
    }
    ACommand.Return();
  }
};

} // namespace

// The function-local static is built on the first call, so callers during start-up do not depend
// on the initialisation order of other files, and later calls get the same object.
const TGeometryClassDescriptor& GeoCNLoftGenerationClass() {
  static const TGeoCNLoftGenerationClass Class;
  return Class;
}


// Null curves and those the generator's curve list refuses are skipped without an error, so the
// entity may hold fewer curves than were passed. The intersections are initialised after the
// curves are in place.
TGeoCNLoftGeneration* CreateCNLoftGeneration(TGeometryList& AList, const std::vector<TCNCurve*>& ACurves) {
  auto Entity = std::make_unique<TGeoCNLoftGeneration>();
  TGeoCNLoftGeneration* Raw = Entity.get();
  // The references resolve through the list while they are made.
  Raw->SetOwner(&AList);
  for (TCNCurve* Curve : ACurves)
    if (Curve != nullptr && Raw->Generator().Curves().CanAdd(Curve)) Raw->Generator().Curves().Add(Curve);
  Raw->Generator().InitialiseIntersects();
  // The owner was set only for making the references; it is cleared again before the list receives
  // the entity through Add.
  Raw->SetOwner(nullptr);
  TGeometry* Added = AList.Add(std::move(Entity));
  Added->GeometryChange(false);
  Added->Draw();
  // Clearing first leaves the new entity as the sole selection, replacing the curves it was made
  // from.
  AList.SelectNone();
  AList.Select(Added);
  return static_cast<TGeoCNLoftGeneration*>(Added);
}

// Fills the hooks through which the Crossnet entity code reaches this generator without including
// its headers. Until this has run, the create command with fewer than two selected curves opens
// nothing.
void InstallCNLoftGeneration() {
  CNLoftGenerationHooks().Creator = [](TGeometryList& AList) { StartCNLoftGeneratorCreator(AList); };
  CNLoftGenerationHooks().Create = [](TGeometryList& AList, const std::vector<TCNCurve*>& ACurves) -> TGeometry* {
    return CreateCNLoftGeneration(AList, ACurves);
  };
}

// Asking an entity for its error can generate it and post its messages. The search ends at the
// first failure, so entities further down the list are not brought up to date by this call.
std::string CNLoftGenerationFailure(TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (auto* Entity = dynamic_cast<TGeoCNLoftGeneration*>(AList.GetObject(I)))
      if (const std::string& Failure = Entity->GenerationError(); !Failure.empty())
        return Entity->GetName() + ": " + Failure;
  return {};
}

// The raw pointer must be taken before the move, because the unique_ptr is empty afterwards.
// Ownership goes to the base; FLoftGenerator only gives typed access to the same object and must
// never be deleted here.
TGeoCNLoftGeneration::TGeoCNLoftGeneration() {
  auto Generator = std::make_unique<TCNMonohullGenerator>();
  FLoftGenerator = Generator.get();
  AdoptLoftSurface(std::move(Generator));
  SetName(DefaultName);
}

TGeoCNLoftGeneration::~TGeoCNLoftGeneration() = default;

const TGeometryClassDescriptor& TGeoCNLoftGeneration::GeometryClass() const { return GeoCNLoftGenerationClass(); }

double TGeoCNLoftGeneration::GetDesignDraught() { return FLoftGenerator->Draught(); }

// Both hold a draught of their own, so both are written; setting only one would let the generated
// hull and its representation disagree.
void TGeoCNLoftGeneration::SetDesignDraught(double Value) {
  FLoftGenerator->SetDesignDraught(Value);
  TGeoCNLoftSurface::SetDesignDraught(Value);
}

// The generator is updated first because its draught is read from the result. A draught the
// representation already has is left as it is, so a value set by the user is not overwritten.
void TGeoCNLoftGeneration::FollowGeneratorDraught() {
  if (!FLoftGenerator->Updated()) FLoftGenerator->Update();
  TCNLoftSurfaceRepresentation* Rep = Representation();
  if (!Rep->HasDraught() && FLoftGenerator->HasDraught()) Rep->SetDraught(FLoftGenerator->Draught());
}

// GenerationError generates when needed, so this judges the current definition and not an outdated
// result.
void TGeoCNLoftGeneration::RequireGenerated() {
  if (!GenerationError().empty()) throw Exception(GetName() + " was not generated");
}

THydrostaticsSummary TGeoCNLoftGeneration::GetHydrostatics() {
  FollowGeneratorDraught();
  RequireGenerated();
  return TGeoCNLoftSurface::GetHydrostatics();
}

TSectionsSummary TGeoCNLoftGeneration::GetSectionArea() {
  FollowGeneratorDraught();
  RequireGenerated();
  return TGeoCNLoftSurface::GetSectionArea();
}

// Undraw must run while the old options are still in the field, since UnDraw repeats the
// diagnostic drawing from it. Changing the field first would remove the wrong lines and leave the
// old ones on screen.
void TGeoCNLoftGeneration::SetExtendedViewOptions(TCNMonohullGeneratorDebugDrawOptions Value) {
  if (Value == FExtendedViewOptions) return;
  Undraw();
  FExtendedViewOptions = Value;
  Invalidate();
  Draw();
}

// --- generation stations and targets

void TGeoCNLoftGeneration::InsertGenerationSection(int AIndex, bool AAfter) {
  TCNLoftIntersections& List = FLoftGenerator->GenerationSectionIntersects();
  const int Count = List.Count();
  // This also covers an empty list: with a count of 0 every index is refused, so the values below
  // are never read from it.
  if (AIndex < 0 || AIndex >= Count) return;
  double Value = 0;
  // With stations 0, 10 and 20, inserting before index 0 adds -1, before index 1 adds 5, and after
  // index 1 adds 15.
  if (!AAfter)
    Value = AIndex == 0 ? List.GetValue(0) - 1 : (List.GetValue(AIndex - 1) + List.GetValue(AIndex)) / 2;
  else
    Value = AIndex == Count - 1 ? List.GetValue(Count - 1) - 1 : (List.GetValue(AIndex) + List.GetValue(AIndex + 1)) / 2;
  List.Add(Value);
  GeometryChange(true);
  Redraw();
}

void TGeoCNLoftGeneration::DeleteGenerationSection(int AIndex) {
  TCNLoftIntersections& List = FLoftGenerator->GenerationSectionIntersects();
  if (AIndex < 0 || AIndex >= List.Count()) return;
  List.Delete(AIndex);
  GeometryChange(true);
  Redraw();
}

// A value that is not finite is ignored like a bad index, so a failed entry in the grid leaves the
// stations unchanged and starts no regeneration.
void TGeoCNLoftGeneration::SetGenerationSection(int AIndex, double Value) {
  TCNLoftIntersections& List = FLoftGenerator->GenerationSectionIntersects();
  if (AIndex < 0 || AIndex >= List.Count() || !std::isfinite(Value)) return;
  List.SetValue(AIndex, Value);
  GeometryChange(true);
  Redraw();
}

// The names double as keys: EditSectionAreaTarget compares them letter for letter, so a name
// changed here must be changed there too. Several rows can be bold for one constraint; Volume, Cb
// and Cp all follow gcCp because they express the same target in different forms.
std::vector<TGeoCNLoftGeneration::TSectionAreaTarget> TGeoCNLoftGeneration::SectionAreaTargets() const {
  const TCNMonohullGenerator& G = *FLoftGenerator;
  const TCNMonohullGeneratorConstraints C = G.Constraints();
  const std::string L = DesignUnitsToString(DesignUnits());
  const std::string L2 = L + "\u00b2";
  const std::string L3 = L + "\u00b3";
  // A conversion that the hull cannot make yet shows nothing rather than stopping the panel.
  const auto Safe = [](auto AGetter) {
    // Wraps the volume and Cb getters, which convert from other figures; a row whose conversion
    // throws shows 0 and the remaining rows are still filled.
    try {
      return AGetter();
    } catch (const std::exception&) {
      return 0.0;
    }
  };
  std::vector<TSectionAreaTarget> T;
  const auto Number = [&T](const char* AName, const std::string& AUnits, const char* ACategory, int ADecimals,
                           double AValue, bool ABold) {
    TSectionAreaTarget Target;
    Target.Name = AName;
    Target.Units = AUnits;
    Target.Category = ACategory;
    Target.Decimals = ADecimals;
    Target.Value = AValue;
    Target.Bold = ABold;
    T.push_back(Target);
  };
  const auto Flag = [&T](const char* AName, const char* ACategory, bool AChecked) {
    TSectionAreaTarget Target;
    Target.Name = AName;
    Target.Category = ACategory;
    Target.IsBoolean = true;
    Target.Checked = AChecked;
    T.push_back(Target);
  };
  Number("DesignDraught", L, "Global", 3, G.Draught(), false);
  Number("Volume", L3, "Global", 1, Safe([&] { return G.Volume(); }), C.Contains(gcCp));
  Number("LCB", L, "Global", 3, G.LCB(), C.Contains(gcLCB));
  Number("Cb", "", "Global", 3, Safe([&] { return G.Cb(); }), C.Contains(gcCp));
  Number("Cp", "", "Global", 3, G.Cp(), C.Contains(gcCp));
  Number("Entrance Volume", L3, "Entrance", 1, Safe([&] { return G.VolumeForward(); }), C.Contains(gcCpFwd));
  Number("Entrance Cp", "", "Entrance", 3, G.CpForward(), C.Contains(gcCpFwd));
  Flag("Constrain at Fwd Flat of Side", "Entrance", G.ConstrainAtForwardFlatOfSide());
  Number("Run Volume", L3, "Run", 1, Safe([&] { return G.VolumeAft(); }), C.Contains(gcCpAft));
  Number("Run Cp", "", "Run", 3, G.CpAft(), C.Contains(gcCpAft));
  Flag("Constrain at Aft Flat of Side", "Run", G.ConstrainAtAftFlatOfSide());
  Number("Bulb Area at FP", L2, "Bulb", 2, G.BulbArea(), C.Contains(gcBulbArea));
  Number("Bulb Volume", L3, "Bulb", 2, G.BulbVolume(), C.Contains(gcBulbVolume));
  return T;
}

// Flags arrive as numbers, where anything but 0 means true. An unknown name returns before the
// regeneration at the end, and an exception from a setter also leaves before it. The draught goes
// through the entity's own setter so that the representation follows as well.
void TGeoCNLoftGeneration::EditSectionAreaTarget(const std::string& AName, double AValue) {
  TCNMonohullGenerator& G = *FLoftGenerator;
  if (!std::isfinite(AValue)) return;
  if (AName == "DesignDraught")
    SetDesignDraught(AValue);
  else if (AName == "Volume")
    G.SetVolume(AValue);
  else if (AName == "LCB")
    G.SetLCB(AValue);
  else if (AName == "Cb")
    G.SetCb(AValue);
  else if (AName == "Cp")
    G.SetCp(AValue);
  else if (AName == "Entrance Volume")
    G.SetVolumeForward(AValue);
  else if (AName == "Entrance Cp")
    G.SetCpForward(AValue);
  else if (AName == "Constrain at Fwd Flat of Side")
    G.SetConstrainAtForwardFlatOfSide(AValue != 0);
  else if (AName == "Run Volume")
    G.SetVolumeAft(AValue);
  else if (AName == "Run Cp")
    G.SetCpAft(AValue);
  else if (AName == "Constrain at Aft Flat of Side")
    G.SetConstrainAtAftFlatOfSide(AValue != 0);
  else if (AName == "Bulb Area at FP")
    G.SetBulbArea(AValue);
  else if (AName == "Bulb Volume")
    G.SetBulbVolume(AValue);
  else
    return;
  GeometryChange(true);
  Redraw();
}

// --- generation failures

void TGeoCNLoftGeneration::DoUpdate() {
  TGeoCNLoftSurface::DoUpdate();
  ReportGenerationError();
}

// Compares each text with the one last posted. An empty text is remembered too, so after a
// successful generation the same failure counts as new: the sequence "A", "A", "", "A" posts
// twice. The warning is handled first because the error part may return early.
void TGeoCNLoftGeneration::ReportGenerationError() {
  const auto Post = [this](const std::string& ACaption) {
    TInfoMessage Message;
    Message.Initialise();
    Message.Caption = ACaption;
    TGeometry::TrackInfo(Message, nullptr);
  };
  const std::string& Warning = FLoftGenerator->GenerationWarning();
  if (Warning != FPostedWarning) {
    FPostedWarning = Warning;
    if (!Warning.empty()) Post("Warning: " + Warning);
  }
  const std::string& Failure = FLoftGenerator->GenerationError();
  if (Failure == FPostedError) return;
  FPostedError = Failure;
  if (!Failure.empty()) Post(Failure);
}

// The reference is to the generator's own string, so a later generation can change the text behind
// it; copy it if it has to last.
const std::string& TGeoCNLoftGeneration::GenerationError() {
  if (!FLoftGenerator->Updated()) FLoftGenerator->Update();
  ReportGenerationError();
  return FLoftGenerator->GenerationError();
}

void TGeoCNLoftGeneration::RaiseGenerationError() {
  const std::string& Failure = GenerationError();
  if (!Failure.empty()) throw Exception(Failure);
}

// --- drawing

void TGeoCNLoftGeneration::DrawExtended(IGraphics& View) {
  if (FExtendedViewOptions.Empty()) return;
  const TMaxMin& Box = BoundsBox();
  double Extent = 0;
  if (!Box.Unassigned())
    Extent = std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
  FLoftGenerator->DrawWithOptions(View, FExtendedViewOptions, 0.01 * Extent);
}

void TGeoCNLoftGeneration::Draw(IGraphics& View) {
  TGeoCNLoftSurface::Draw(View);
  DrawExtended(View);
}

// Mirrors Draw with the same options, so that the diagnostic lines are handled in both passes.
void TGeoCNLoftGeneration::UnDraw(IGraphics& View) {
  TGeoCNLoftSurface::UnDraw(View);
  DrawExtended(View);
}

// Assigning from another kind of geometry copies just what the base takes. Self-assignment skips
// the generator, which would otherwise be assigned from itself.
void TGeoCNLoftGeneration::Assign(const TGeometry& AGeometry) {
  TGeoCNLoftSurface::Assign(AGeometry);
  // Undo restores an entity by assigning its recorded copy, and copies are made the same way:
  // without the generator's definition neither would bring back the curves, stations, targets
  // or sequences.
  if (const auto* Other = dynamic_cast<const TGeoCNLoftGeneration*>(&AGeometry); Other != nullptr && Other != this)
    FLoftGenerator->Assign(*Other->FLoftGenerator);
}

// --- the section area graph

TSectionAreaGraphData TGeoCNLoftGeneration::SectionAreaGraphData() {
  Update(false);
  return GeneratorSectionAreaGraphData(*FLoftGenerator, [this] { return GetSectionArea(); });
}

// Nominal and Generated receive one point per station with the same X, so equal indices in the two
// lists belong to the same station.
TSectionAreaGraphData GeneratorSectionAreaGraphData(const TCNMonohullGenerator& AGenerator,
                                                    std::function<TSectionsSummary()> ACalculated) {
  TSectionAreaGraphData Data;
  Data.Model = AGenerator.SectionAreaCurve();
  const TCNMonohullGeneratorSectionsInfo& Info = AGenerator.SectionInfo();
  for (int I = 0; I < Info.Count(); ++I) {
    const TCNMonohullGeneratorSectionInfo& Section = Info.GetSection(I);
    Data.Nominal.emplace_back(Section.FX, Section.FNominalArea);
    Data.Generated.emplace_back(Section.FX, Section.FSectionArea);
  }
  Data.Calculated = std::move(ACalculated);
  return Data;
}

void TGeoCNLoftGeneration::UpdateSectionAreaCurve(TZtGraphModel& AGraph) {
  FillSectionAreaGraph(SectionAreaGraphData(), AGraph);
}

// --- the document block

void TGeoCNLoftGeneration::SaveGeneratorKeys(std::ostream& F) {
  const TCNMonohullGeneratorTargets T = FLoftGenerator->Targets();
  if (!T.Constraints.Empty()) WriteGeoLine(F, "Constraints=" + LoftGenConstraintsText(T.Constraints));
  const struct {
    TCNMonohullGeneratorConstraint Constraint;
    const char* Key;
    double Value;
  } Targets[] = {{gcCp, "TargetCp=", T.Cp},
                 {gcLCB, "TargetLCB=", T.LCB},
                 {gcCpFwd, "TargetCpForward=", T.CpForward},
                 {gcCpAft, "TargetCpAft=", T.CpAft},
                 {gcBulbArea, "TargetBulbArea=", T.BulbArea},
                 {gcBulbVolume, "TargetBulbVolume=", T.BulbVolume}};
  for (const auto& Target : Targets)
    if (T.Constraints.Contains(Target.Constraint)) WriteGeoLine(F, Target.Key + FloatToStr(Target.Value));
  if (FLoftGenerator->SeparateLoftSequences()) WriteGeoLine(F, "SeparateLoftSequences=TRUE");
  LoftGenWriteSequence(F, "Forward", FLoftGenerator->ForwardLoftSequence());
  LoftGenWriteSequence(F, "Aft", FLoftGenerator->AftLoftSequence());
}

// Returns true when the key was consumed, and false to pass it on to the base. A target key
// changes one field of a copy of the targets, which is then written back whole, so the keys may
// come in any order. Sequence keys are recognised by prefix, with the rest of the key handed to
// the sequence reader.
bool TGeoCNLoftGeneration::LoadGeneratorKey(const TGeoKeyValue& AKey) {
  const std::string Key = LoftGenUpper(AKey.Key);
  TCNMonohullGeneratorTargets T = FLoftGenerator->Targets();
  if (Key == "CONSTRAINTS")
    T.Constraints = LoftGenConstraintsFromText(AKey.Value);
  else if (Key == "TARGETCP")
    T.Cp = LoftGenTarget(AKey);
  else if (Key == "TARGETLCB")
    T.LCB = LoftGenTarget(AKey);
  else if (Key == "TARGETCPFORWARD")
    T.CpForward = LoftGenTarget(AKey);
  else if (Key == "TARGETCPAFT")
    T.CpAft = LoftGenTarget(AKey);
  else if (Key == "TARGETBULBAREA")
    T.BulbArea = LoftGenTarget(AKey);
  else if (Key == "TARGETBULBVOLUME")
    T.BulbVolume = LoftGenTarget(AKey);
  else if (Key == "SEPARATELOFTSEQUENCES") {
    FLoftGenerator->SetSeparateLoftSequences(GeoTextIsTrue(AKey.Value));
    return true;
  } else if (Key.rfind("FORWARD", 0) == 0)
    return ReadLoftSequenceKey(FLoftGenerator->ForwardLoftSequence(), Key.substr(7), AKey.Value);
  else if (Key.rfind("AFT", 0) == 0)
    return ReadLoftSequenceKey(FLoftGenerator->AftLoftSequence(), Key.substr(3), AKey.Value);
  else
    return false;
  FLoftGenerator->SetTargets(T);
  return true;
}

void TGeoCNLoftGeneration::Save(std::ostream& F) {
  SaveLoftBlock(F);
  // The display keys end with the block's empty line; the generator's own settings go before it.
  std::ostringstream Keys;
  SaveEntityKeys(Keys);
  std::string Text = Keys.str();
  // Drops the last line end, so "A=1" followed by an empty line becomes "A=1" with its line end
  // only. Otherwise the empty line would end the block before the generator's keys and Load would
  // never reach them. The size test keeps the subtraction from wrapping on short text.
  if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, "\r\n") == 0) Text.resize(Text.size() - 2);
  F << Text;
  SaveGeneratorKeys(F);
  WriteGeoLine(F, "");
}

void TGeoCNLoftGeneration::Load(std::istream& F) {
  LoadLoftBlock(F);
  // The generator's settings are taken here; the display keys go on to the base.
  std::string Display;
  std::string Line;
  // Reading stops at the first line that is not a key, normally the empty line closing the block,
  // so whatever follows in the stream is left for the next reader.
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    if (!LoadGeneratorKey(*Key)) Display += Line + "\n";
  }
  // The closing empty line was consumed by the loop, so it is put back for the base, which expects
  // its keys to end with one.
  Display += "\n";
  std::istringstream DisplayKeys(Display);
  LoadEntityKeys(DisplayKeys);
  GeometryChange(false);
}

// --- side panel

IGeometryEditFrame* TGeoCNLoftGeneration::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNLoftGenerationFrame", *this, AOwner);
}

} // namespace hulvane
