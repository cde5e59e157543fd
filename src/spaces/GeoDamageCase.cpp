/*
 * Keeps a damage case: a set of spaces, each with a permeability in percent, from which the weight
 * and centre of the flooded volume at a waterplane are worked out. The case owns the list, the
 * list owns the spaces, and each space refers to its entity through a reference that may be
 * unresolved, so users of Geometry() test for null. Adding, deleting, clearing and the
 * permeability setters call SpacesChanging before the data is touched and SpacesChanged after it;
 * Assign and Load fill the spaces without that pair. The creator builds a case from the selected
 * entities and then hands it to the document list.
 */
#include "spaces/GeoDamageCase.h"

#include <istream>
#include <ostream>

#include "controls/ZtGrid.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/GLColors.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "model/GeometrySetTexts.h"
#include "script/Parser.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"

namespace hulvane {

namespace {

constexpr const char* CreateDamageCaseCommand = "cmdCreateDamageCase";
// The key line that keeps which spaces override the arrangement's permeability: their positions,
// comma-separated. Readers that do not know the key skip it.
constexpr const char* OverrideKey = "OVERRIDE";

class TGeoDamageCaseClass : public TGeometryClassOf<TGeoDamageCase> {
public:
  std::string DataClassName() const override { return "TGeoDamageCase"; }
  std::string EntityName() const override { return "Damage Case"; }
  int IconIndex() const override { return 74; }
  // The creator, installed as the view's editor; without a view it takes the selected spaces.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallOperationInView(AGeometryList, CreateOperation<TGeoDamageCaseCreator>(&AGeometryList));
  }
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // The command is left alone when it was already processed or when Match gives anything but
    // cmMatchAll, so CreateEntity runs once per command.
    if (ACommand.Processed() || ACommand.Match(CreateDamageCaseCommand) != cmMatchAll) return;
    CreateEntity(GeoList);
    ACommand.Return();
  }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// One damaged space

TGeoDamagedSpace::TGeoDamagedSpace(TGeoDamageCase* ADamageCase)
    : FDamageCase(ADamageCase), FGeometry(std::make_unique<TGeometryReference>(ADamageCase)) {
  // Lets the case drop this space when the referenced entity is deleted. The callback captures the
  // address of the space, which therefore must not move; the list holds unique_ptr, so its growth
  // moves only the pointers.
  FGeometry->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    if (FDamageCase != nullptr) FDamageCase->SpaceDeleting(this);
  };
}

TGeoDamagedSpace::~TGeoDamagedSpace() = default;

TGeometry* TGeoDamagedSpace::Geometry() const { return FGeometry->Geometry(); }

void TGeoDamagedSpace::SetGeometry(TGeometry* Value) { FGeometry->SetGeometry(Value); }

std::string TGeoDamagedSpace::Name() const { return FGeometry->Name(); }

void TGeoDamagedSpace::SetName(const std::string& Value) { FGeometry->SetName(Value); }

TMaxMin TGeoDamagedSpace::Size() const {
  TGeometry* G = Geometry();
  if (G == nullptr) {
    TMaxMin Empty;
    Empty.Clear();
    return Empty;
  }
  return G->BoundsBox();
}

// Without an override, reading also refreshes FPermeability from the arrangement's record for the
// entity, which is why the method is not const. When there is no record, the value stored last
// stays in force. With an override the record is not consulted.
double TGeoDamagedSpace::Permeability() {
  if (!FOverridePermeability)
    if (const TGeoSpaceInformation* Record = TGeoSpaceArrangement::SpaceInformation(Geometry()))
      FPermeability = Record->DamagePermeability();
  return FPermeability;
}

void TGeoDamagedSpace::SetPermeability(double Value) {
  // Comparing through Permeability() tests against the value in force now, not a stored one that
  // the arrangement has since replaced. Entering the same value again therefore records no change
  // and sets no override.
  if (Value == Permeability()) return;
  if (FDamageCase != nullptr) FDamageCase->SpacesChanging();
  FPermeability = Value;
  // With a record present the flag is needed, or the next Permeability() would replace the new
  // value by the record's. Without a record the stored value is used anyway.
  if (TGeoSpaceArrangement::SpaceInformation(Geometry()) != nullptr) FOverridePermeability = true;
  if (FDamageCase != nullptr) FDamageCase->SpacesChanged();
}

void TGeoDamagedSpace::SetOverridePermeability(bool Value) {
  if (Value == FOverridePermeability) return;
  if (FDamageCase != nullptr) FDamageCase->SpacesChanging();
  FOverridePermeability = Value;
  if (FDamageCase != nullptr) FDamageCase->SpacesChanged();
}

TWeightSummary TGeoDamagedSpace::Damage(const TMPlane& Waterplane) {
  TWeightSummary Result;
  TGeometry* G = Geometry();
  if (G == nullptr || !TGeoDamageCase::IsValidSpace(G)) return Result;
  THullRepresentation* Representation = G->GetHullRepresentation();
  if (Representation == nullptr) return Result;
  const TVolumeSummary Volume = Representation->EvaluateVolume(Waterplane);
  if (!(Volume.Volume > 0)) return Result;
  // The permeability is a percentage: at 95 a volume whose displacement is 200 weighs 95 * 200 /
  // 100 = 190. The centre is that of the full volume, since the permeability scales only the
  // weight.
  Result.Weight = Permeability() * VolumeToDisplacement(Volume.Volume) / 100;
  Result.X = Volume.X;
  Result.Y = Volume.Y;
  Result.Z = Volume.Z;
  return Result;
}

void TGeoDamagedSpace::Assign(const TGeoDamagedSpace& ASource) {
  FGeometry->Assign(*ASource.FGeometry);
  FPermeability = ASource.FPermeability;
  FOverridePermeability = ASource.FOverridePermeability;
}

// ---------------------------------------------------------------------------------------------
// The list of damaged spaces

TGeoDamagedSpaces::~TGeoDamagedSpaces() = default;

TGeoDamagedSpace* TGeoDamagedSpaces::GetSpace(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

TMaxMin TGeoDamagedSpaces::Size() const {
  TMaxMin Box;
  Box.Clear();
  for (const auto& Space : FList) Box.Add(Space->Size());
  return Box;
}

TGeoDamagedSpace* TGeoDamagedSpaces::Add(std::unique_ptr<TGeoDamagedSpace> ASpace) {
  FList.push_back(std::move(ASpace));
  return FList.back().get();
}

void TGeoDamagedSpaces::Delete(int Index) {
  // The overloads below rely on this test: IndexOf gives -1 for something not in the list, and
  // deleting it then does nothing.
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

void TGeoDamagedSpaces::Delete(TGeoDamagedSpace* ASpace) { Delete(IndexOf(ASpace)); }
void TGeoDamagedSpaces::Delete(const std::string& AName) { Delete(IndexOf(AName)); }
void TGeoDamagedSpaces::Delete(const TGeometry* AGeometry) { Delete(IndexOf(AGeometry)); }
void TGeoDamagedSpaces::Clear() { FList.clear(); }

int TGeoDamagedSpaces::IndexOf(const TGeoDamagedSpace* ASpace) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == ASpace) return I;
  return -1;
}

int TGeoDamagedSpaces::IndexOf(const std::string& AName) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(FList[static_cast<size_t>(I)]->Name(), AName)) return I;
  return -1;
}

int TGeoDamagedSpaces::IndexOf(const TGeometry* AGeometry) const {
  // A space with an unresolved reference has a null Geometry() too, so without this test a null
  // argument would match it.
  if (AGeometry == nullptr) return -1;
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)]->Geometry() == AGeometry) return I;
  return -1;
}

// Sums the moments first and divides by the total weight at the end. Weights of 100 at X = 10 and
// 300 at X = 20 give (1000 + 6000) / 400 = 17.5. When nothing is flooded the result is empty,
// which avoids dividing by zero.
TWeightSummary TGeoDamagedSpaces::Damage(const TMPlane& Waterplane) {
  TWeightSummary Total;
  for (const auto& Space : FList) {
    const TWeightSummary W = Space->Damage(Waterplane);
    Total.Weight += W.Weight;
    Total.X += W.Weight * W.X;
    Total.Y += W.Weight * W.Y;
    Total.Z += W.Weight * W.Z;
  }
  if (!(Total.Weight > 0)) return {};
  Total.X /= Total.Weight;
  Total.Y /= Total.Weight;
  Total.Z /= Total.Weight;
  return Total;
}

void TGeoDamagedSpaces::Assign(const TGeoDamagedSpaces& ASource) {
  // Clearing comes first, so the source must be a different list; TGeoDamageCase::Assign checks
  // that. The copies are created for this list's own case, so their deletion callbacks report to
  // it and not to the source's case.
  Clear();
  for (const auto& Space : ASource.FList) {
    auto Copy = std::make_unique<TGeoDamagedSpace>(FDamageCase);
    Copy->Assign(*Space);
    FList.push_back(std::move(Copy));
  }
}

// ---------------------------------------------------------------------------------------------
// The case

TGeoDamageCase::TGeoDamageCase() : FSpaces(std::make_unique<TGeoDamagedSpaces>(this)) {
  FName = "DamageCase1";
  FStyle.Include(gsCopy);
  FStyle.Include(gsTransparent);
  FColor = clRed;
}

TGeoDamageCase::~TGeoDamageCase() {
  // The spaces' references are owned by this entity: they go before it does.
  FSpaces->Clear();
}

bool TGeoDamageCase::IsValidSpace(const TGeometry* AGeometry) {
  return AGeometry != nullptr && AGeometry->Style().Contains(gsHasHydrostatics);
}

void TGeoDamageCase::SpacesChanging() { ModifyUndo(); }
void TGeoDamageCase::SpacesChanged() { GeometryChange(true); }

TGeoDamagedSpace* TGeoDamageCase::Add(TGeometry* AGeometry) {
  // The refusals come before SpacesChanging, so a rejected entity records no change. A case must
  // not hold itself: its bounds, picking and drawing go through the entities of its spaces and
  // could end up calling themselves.
  if (!IsValidSpace(AGeometry) || FSpaces->Contains(AGeometry) || AGeometry == this) return nullptr;
  SpacesChanging();
  auto Space = std::make_unique<TGeoDamagedSpace>(this);
  AGeometry->InitialiseName("Space1");
  Space->SetGeometry(AGeometry);
  TGeoDamagedSpace* Added = FSpaces->Add(std::move(Space));
  SpacesChanged();
  return Added;
}

TGeoDamagedSpace* TGeoDamageCase::Add(const std::string& AName) {
  if (FOwner == nullptr || AName.empty()) return nullptr;
  return Add(FOwner->GetObjectByName(AName));
}

void TGeoDamageCase::Delete(int Index) {
  if (Index < 0 || Index >= FSpaces->Count()) return;
  SpacesChanging();
  FSpaces->Delete(Index);
  SpacesChanged();
}

void TGeoDamageCase::Delete(const std::string& AName) { Delete(FSpaces->IndexOf(AName)); }
void TGeoDamageCase::Delete(const TGeometry* AGeometry) { Delete(FSpaces->IndexOf(AGeometry)); }

void TGeoDamageCase::AddSelected() {
  if (FOwner == nullptr) return;
  // Collecting first means that no update is opened when nothing qualifies, and that the walk over
  // the owner is over before Add changes anything.
  std::vector<TGeometry*> Picked;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (G != this && G->Selected() && IsValidSpace(G) && !FSpaces->Contains(G)) Picked.push_back(G);
  }
  if (Picked.empty()) return;
  FOwner->BeginUpdate({uoFinishEditing});
  try {
    for (TGeometry* G : Picked) Add(G);
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

void TGeoDamageCase::Clear() {
  if (FSpaces->Count() == 0) return;
  SpacesChanging();
  FSpaces->Clear();
  SpacesChanged();
}

void TGeoDamageCase::SpaceDeleting(TGeoDamagedSpace* ASpace) {
  // The deletion of the entity and this change are one undoable step of the document.
  SpacesChanging();
  FSpaces->Delete(ASpace);
  SpacesChanged();
}

TGeometry* TGeoDamageCase::GetChildren(int Index) const {
  TGeoDamagedSpace* Space = FSpaces->GetSpace(Index);
  // Null can also come back for an index within range, when the space's reference is unresolved.
  return Space != nullptr ? Space->Geometry() : nullptr;
}

void TGeoDamageCase::SetColor(TColor Value) {
  TGeometry::SetColor(Value);
  Redraw();
}

void TGeoDamageCase::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoDamageCase*>(&AGeometry); Source != nullptr && Source != this)
    FSpaces->Assign(*Source->FSpaces);
}

void TGeoDamageCase::DoUpdate() {
  for (int I = 0; I < FSpaces->Count(); ++I) FSpaces->GetSpace(I)->FGeometry->ValidateReference();
}

TMaxMin TGeoDamageCase::CalculateBoundsBox() { return FSpaces->Size(); }

double TGeoDamageCase::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // The case is as near as its nearest space; with no resolved space this starting value is
  // returned unchanged.
  double Nearest = 1e33;
  for (int I = 0; I < FSpaces->Count(); ++I)
    if (TGeometry* G = FSpaces->GetSpace(I)->Geometry()) Nearest = std::min(Nearest, G->SelectByPoint(ScreenPoint, View));
  return Nearest;
}

bool TGeoDamageCase::SelectByRegion(const TRect& Region, IGraphics& View) {
  for (int I = 0; I < FSpaces->Count(); ++I)
    if (TGeometry* G = FSpaces->GetSpace(I)->Geometry())
      if (G->SelectByRegion(Region, View)) return true;
  return false;
}

void TGeoDamageCase::DrawDamageCase(IGraphics& View) {
  View.SetLineColor(FColor);
  // GLEndTranslucent must follow on each path, so the loop skips spaces that cannot be drawn
  // instead of returning early.
  GLBeginTranslucent(FColor, 0.5);
  for (int I = 0; I < FSpaces->Count(); ++I)
    if (TGeometry* G = FSpaces->GetSpace(I)->Geometry())
      if (IsValidSpace(G))
        if (THullRepresentation* Representation = G->GetHullRepresentation()) Representation->Render(View);
  GLEndTranslucent();
}

void TGeoDamageCase::DrawTransparent(IGraphics& View) { DrawDamageCase(View); }

void TGeoDamageCase::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

IGeometryEditFrame* TGeoDamageCase::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TDamageCaseFrame", *this, AOwner);
}

void TGeoDamageCase::EnumerateVolumes(const TMPlane& AWaterplane, TZtGridBase& AGrid) {
  const int N = FSpaces->Count();
  const std::string Mass = DesignMassUnitsToString(DesignMassUnits());
  const std::string Length = DesignUnitsToString(DesignUnits());
  AGrid.BeginUpdate();
  // The rows are one heading, N spaces, a thin separator at N + 1 and the total at N + 2. With two
  // spaces that makes five rows: 0 for the heading, 1 and 2 for the spaces, 3 for the separator
  // and 4 for the total.
  AGrid.SetGridSize(6, N + 3);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.SetRowHeight(18);
  const char* Headings[] = {"Space", "Permeability%", "Weight [", "X [", "Y [", "Z ["};
  for (int Col = 0; Col < 6; ++Col) {
    std::string Heading = Headings[Col];
    if (Col == 2) Heading += Mass + "]";
    if (Col >= 3) Heading += Length + "]";
    AGrid.GetCell(Col, 0).SetValue(TZtGridValue{Heading});
    TZtColumn& Column = AGrid.GetColumn(Col);
    if (Col == 0) {
      Column.SetAlignment(laLeftJustify);
      continue;
    }
    Column.SetFormat(lfNumeric);
    Column.FloatFormat().SetFormat(ffFixed);
    if (Col <= 2)
      Column.FloatFormat().SetDigits(1);
    else
      Column.FloatFormat().SetPrecision(3);
  }
  // The total is summed from the row results, as FSpaces->Damage would evaluate each volume a
  // second time.
  TWeightSummary Total;
  for (int I = 0; I < N; ++I) {
    TGeoDamagedSpace* Space = FSpaces->GetSpace(I);
    const TWeightSummary W = Space->Damage(AWaterplane);
    AGrid.GetCell(0, I + 1).SetValue(TZtGridValue{Space->Name()});
    AGrid.GetCell(1, I + 1).SetValue(TZtGridValue{Space->Permeability()});
    AGrid.GetCell(2, I + 1).SetValue(TZtGridValue{W.Weight});
    AGrid.GetCell(3, I + 1).SetValue(TZtGridValue{W.X});
    AGrid.GetCell(4, I + 1).SetValue(TZtGridValue{W.Y});
    AGrid.GetCell(5, I + 1).SetValue(TZtGridValue{W.Z});
    Total.Weight += W.Weight;
    Total.X += W.Weight * W.X;
    Total.Y += W.Weight * W.Y;
    Total.Z += W.Weight * W.Z;
  }
  // Nothing flooded: the centre shows zeros rather than 0/0.
  if (Total.Weight > 0) {
    Total.X /= Total.Weight;
    Total.Y /= Total.Weight;
    Total.Z /= Total.Weight;
  } else {
    Total.Clear();
  }
  TZtRow& Separator = AGrid.GetRow(N + 1);
  Separator.SetHeight(4);
  Separator.SetColor(clBtnShadow);
  const int Last = N + 2;
  AGrid.GetRow(Last).SetColor(clWindow);
  AGrid.GetCell(0, Last).SetValue(TZtGridValue{std::string("Total")});
  AGrid.GetCell(2, Last).SetValue(TZtGridValue{Total.Weight});
  AGrid.GetCell(3, Last).SetValue(TZtGridValue{Total.X});
  AGrid.GetCell(4, Last).SetValue(TZtGridValue{Total.Y});
  AGrid.GetCell(5, Last).SetValue(TZtGridValue{Total.Z});
  AGrid.EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Document block

void TGeoDamageCase::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, Format("Count=%d", FSpaces->Count()));
  std::string Overridden;
  for (int I = 0; I < FSpaces->Count(); ++I) {
    TGeoDamagedSpace* Space = FSpaces->GetSpace(I);
    // The value is rounded to one decimal, so 97.26 comes back as 97.3 after loading.
    WriteGeoLine(F, FormatWithDecimalPoint("%0.1f,%s", Space->StoredPermeability(), Space->Name()));
    if (Space->OverridePermeability()) Overridden += (Overridden.empty() ? "" : ",") + Format("%d", I);
  }
  WriteGeoLine(F, "Name=" + GetName());
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  if (!Overridden.empty()) WriteGeoLine(F, "Override=" + Overridden);
  WriteGeoLine(F, "");
}

void TGeoDamageCase::Load(std::istream& F) {
  std::string Line;
  // The first line read here must already be the count line; the bracketed class line that Save
  // writes before it is not expected.
  if (!ReadGeoLine(F, Line)) throw EReadError("TGeoDamageCase: missing line \"Count=\"");
  const size_t Equals = Line.find('=');
  const std::string CountText = Equals == std::string::npos ? std::string() : Trim(Line.substr(Equals + 1));
  if (!IsIntegerString(CountText) || StrToInt(CountText) < 0)
    throw EReadError("TGeoDamageCase: invalid space count in line \"" + Line + "\"");
  const int Count = StrToInt(CountText);
  FSpaces->Clear();
  for (int I = 0; I < Count; ++I) {
    // A line starting with a bracket opens another block and must not be taken for a space. With 5
    // announced and such a line after the third, the error reports 5 announced and 3 found.
    if (F.peek() == '[' || !ReadGeoLine(F, Line))
      throw EReadError(Format("TGeoDamageCase: %d spaces announced, %d found", Count, I));
    const size_t Comma = Line.find(',');
    double Permeability = 0;
    if (Comma == std::string::npos || !TryTextToFloat(Trim(Line.substr(0, Comma)), Permeability))
      throw EReadError("TGeoDamageCase: invalid space line \"" + Line + "\"");
    auto Space = std::make_unique<TGeoDamagedSpace>(this);
    // The fields are set directly, because SetPermeability would record a change and might set the
    // override flag while the file is being read.
    Space->FPermeability = Permeability;
    // Only the first comma separates, so a name may contain commas itself: "95.0,Tank 1, aft"
    // gives the name "Tank 1, aft".
    Space->FGeometry->SetName(Trim(Line.substr(Comma + 1)));
    FSpaces->Add(std::move(Space));
  }
  // Ends at the first line without a key, normally the empty line from Save. Keys are compared in
  // upper case, and a key without a branch below is passed over.
  while (ReadGeoLine(F, Line)) {
    const size_t KeyEnd = Line.find('=');
    const std::string Key = KeyEnd == std::string::npos ? std::string() : UpperCase(Trim(Line.substr(0, KeyEnd)));
    if (Key.empty()) break;
    const std::string Value = Trim(Line.substr(KeyEnd + 1));
    if (Key == "NAME") {
      SetName(Value);
    } else if (Key == "COLOR") {
      if (auto Color = StringToColor(Value)) TGeometry::SetColor(*Color);
    } else if (Key == "VISIBLE") {
      SetVisible(TextToVisibility(Line));
    } else if (Key == OverrideKey) {
      // The space lines have been read by now, so the positions can be looked up. Fields that are
      // no integer and positions outside the list are ignored.
      for (const std::string& Field : WordList(CommasToSpaces(Value)))
        if (IsIntegerString(Field))
          if (TGeoDamagedSpace* Space = FSpaces->GetSpace(StrToInt(Field))) Space->FOverridePermeability = true;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The creator

bool TGeoDamageCaseCreator::IsValidGeometry(TGeometry* AGeometry) { return TGeoDamageCase::IsValidSpace(AGeometry); }

bool TGeoDamageCaseCreator::CanCreate() const { return FSelectedObjects->Count() > 0; }

TGeoDamageCase* TGeoDamageCaseCreator::CreateEntity() {
  if (FOwner == nullptr || !CanCreate()) return nullptr;
  TGeometryList* List = FOwner;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  TGeoDamageCase* Added = nullptr;
  try {
    auto Case = std::make_unique<TGeoDamageCase>();
    // The case is filled before it joins the list, and Add drops duplicates and unsuitable
    // entities. If something throws before the hand-over, the unique_ptr frees the case and the
    // update is still closed.
    for (int I = 0; I < FSelectedObjects->Count(); ++I) Case->Add(FSelectedObjects->GetObject(I));
    Added = static_cast<TGeoDamageCase*>(List->Add(std::move(Case)));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  // From here on only the locals List and Added are used, so nothing depends on the creator's
  // members after the reset.
  ResetOperation(dfrFinish);
  List->Select(Added);
  return Added;
}

void TGeoDamageCaseCreator::Cancel() { ResetOperation(dfrDefault); }

IGeometryEditFrame* TGeoDamageCaseCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TDamageSpaceSelectFrame", *this, AOwner);
}

void TGeoDamageCaseCreator::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (AGeometry != nullptr) AGeometry->DrawEntity(View);
}

// ---------------------------------------------------------------------------------------------

const TGeometryClassDescriptor& GeoDamageCaseClass() {
  static const TGeoDamageCaseClass C;
  return C;
}
const TGeometryClassDescriptor& TGeoDamageCase::GeometryClass() const { return GeoDamageCaseClass(); }

void RegisterSpaceContentsClasses() {
  RegisterGeometryClass(GeoMaterialsClass());
  RegisterGeometryClass(GeoSpaceArrangementClass());
  RegisterGeometryClass(GeoDamageCaseClass());
}

} // namespace hulvane
