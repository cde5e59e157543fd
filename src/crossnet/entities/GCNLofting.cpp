#include "crossnet/entities/GCNLofting.h"

#include <sstream>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoCNLoftingClass : public TGeometryClassOf<TGeoCNLofting> {
public:
  std::string DataClassName() const override { return TCNLofting::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNLofting::EntityTitle; }
  int IconIndex() const override { return TGeoCNLofting::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (!ACommand.Match("cmdCreateTGeoCNLofting", false)) return;
    std::vector<TGeoCNCurve*> Curves;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (G != nullptr && G->Selected())
        if (auto* Curve = dynamic_cast<TGeoCNCurve*>(G)) Curves.push_back(Curve);
    }
    if (Curves.size() < 2) {
      if (CNLoftingCreatorHook()) CNLoftingCreatorHook()(GeoList);
      ACommand.Return();
      return;
    }
    auto Loft = std::make_unique<TGeoCNLofting>();
    TGeoCNLofting* Raw = Loft.get();
    Raw->SetOwner(&GeoList);
    for (TGeoCNCurve* Curve : Curves) Raw->Lofting().Curves().Add(&Curve->CNCurve());
    Raw->SetOwner(nullptr);
    TGeometry* Added = GeoList.Add(std::move(Loft));
    Added->GeometryChange(false);
    Added->Draw();
    GeoList.SelectNone();
    GeoList.Select(Added);
    ACommand.Return();
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNLoftingClass() {
  static const TGeoCNLoftingClass Class;
  return Class;
}

std::function<void(TGeometryList&)>& CNLoftingCreatorHook() {
  static std::function<void(TGeometryList&)> Hook;
  return Hook;
}

TGeoCNLofting::TGeoCNLofting() {
  auto Loft = std::make_unique<TCNLofting>();
  FLofting = Loft.get();
  AdoptLoftSurface(std::move(Loft));
  FLofting->OnChanged = [this](TCNNode*) { LoftingChanged(); };
  SetName(DefaultName);
  // A loft whose curves are missing, or not yet read, has an empty box; it holds the user's
  // stations and sequences all the same and must not be purged as empty.
  TGeomStyles Styles = Style();
  Styles.Include(gsDoNotPurge);
  SetStyle(Styles);
}

TGeoCNLofting::~TGeoCNLofting() = default;

const TGeometryClassDescriptor& TGeoCNLofting::GeometryClass() const { return GeoCNLoftingClass(); }

void TGeoCNLofting::LoftingChanged() {
  if (FRepresentation) FRepresentation->Reset();
  Invalidate();
}

int TGeoCNLofting::GetChildCount() const { return FLofting->Curves().Count(); }

TGeometry* TGeoCNLofting::GetChildren(int Index) const {
  if (Index < 0 || Index >= FLofting->Curves().Count() || FOwner == nullptr) return nullptr;
  TCNNode* Curve = FLofting->Curves().GetNode(Index);
  if (Curve == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (G != nullptr && G->GetData() == Curve) return G;
  }
  return nullptr;
}

void TGeoCNLofting::AddCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FLofting->Curves().CanAdd(Curve)) return;
  ModifyUndo();
  Undraw();
  FLofting->Curves().Add(Curve);
  Draw();
  GeometryChange(true);
}

void TGeoCNLofting::DeleteCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FLofting->Curves().Contains(Curve)) return;
  ModifyUndo();
  Undraw();
  FLofting->Curves().Remove(Curve);
  Draw();
  GeometryChange(true);
}

void TGeoCNLofting::SetSplitCurve(TCNCurve* ACurve) {
  if (ACurve == FLofting->SplitCurve()) return;
  ModifyUndo();
  FLofting->SetSplitCurve(ACurve);
  GeometryChange(true);
  Redraw();
}

void TGeoCNLofting::Assign(const TGeometry& AGeometry) {
  TGeoCNLoftSurface::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoCNLofting*>(&AGeometry); Other != nullptr && Other != this)
    FLofting->Assign(*Other->FLofting);
}

void TGeoCNLofting::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FLofting->ClassName()) + "]");
  std::ostringstream Block;
  FLofting->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  SaveEntityKeys(F);
}

void TGeoCNLofting::Load(std::istream& F) {
  FLofting->ReadDataFromFile(F);
  FName = FLofting->Name();
  LoadEntityKeys(F);
  GeometryChange(false);
}

void TGeoCNLofting::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCNLoftSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Extract Curves", [this](TObject* S) { OnExtractCurves(S); });
  AddMenuItem("Calculation Sections", [this](TObject* S) { OnCalculationSections(S); });
  AddMenuItem("-", {});
  FColorsMenu = AddMenuItem("Draw in Contour Colours", [this](TObject* S) { OnToggleContourColors(S); });
  FCurvesMenu = AddMenuItem("Show Design Curves", [this](TObject* S) { ShowOutlineClick(S); });
  FSectionsMenu = AddMenuItem("Show Sections", [this](TObject* S) { OnToggleSections(S); });
  FWaterlinesMenu = AddMenuItem("Show Waterlines", [this](TObject* S) { OnToggleWaterlines(S); });
  FButtocksMenu = AddMenuItem("Show Buttocks", [this](TObject* S) { OnToggleButtocks(S); });
  FCalSectionsMenu =
      AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FMirroredMenu = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoCNLofting::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCNLoftSurface::UpdateObjectMenu(AObjectMenu);
  if (FColorsMenu) FColorsMenu->Checked = FDrawContourColors;
  if (FCurvesMenu) FCurvesMenu->Checked = DrawOutline();
  if (FSectionsMenu) FSectionsMenu->Checked = FDrawSections;
  if (FWaterlinesMenu) FWaterlinesMenu->Checked = FDrawWaterlines;
  if (FButtocksMenu) FButtocksMenu->Checked = FDrawButtocks;
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = DrawCalculationSections();
  if (FMirroredMenu) FMirroredMenu->Checked = Mirrored();
}

IGeometryEditFrame* TGeoCNLofting::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNLoftingFrame", *this, AOwner);
}

} // namespace hulvane
