/*
 * Supplies the concrete loft entity, its class descriptor and the command that creates it. The
 * entity makes a TCNLofting, passes ownership to the base and keeps a typed pointer for its own
 * calls. The command builds a loft from the selected curves, or leaves the work to a replaceable
 * hook when fewer than two are selected.
 */
#include "crossnet/entities/GCNLofting.h"

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoCNLoftingClass : public TGeometryClassOf<TGeoCNLofting> {
public:
  std::string DataClassName() const override { return TCNLofting::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNLofting::EntityTitle; }
  int IconIndex() const override { return TGeoCNLofting::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command already handled elsewhere must not run twice.
    if (ACommand.Processed()) return;
    if (!ACommand.Match("cmdCreateTGeoCNLofting", false)) return;
    std::vector<TGeoCNCurve*> Curves;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (G != nullptr && G->Selected())
        if (auto* Curve = dynamic_cast<TGeoCNCurve*>(G)) Curves.push_back(Curve);
    }
    if (Curves.size() < 2) {
      // The hook may be unset; the command is still marked as handled.
      if (CNLoftingCreatorHook()) CNLoftingCreatorHook()(GeoList);
      ACommand.Return();
      return;
    }
    auto Loft = std::make_unique<TGeoCNLofting>();
    TGeoCNLofting* Raw = Loft.get();
    // FindNode needs an owner to search, so the loft borrows the list while its curves are added.
    // The owner is cleared again before the list takes the entity in.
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

// Returns a reference to the one static function object, so assigning to the result installs the
// hook.
std::function<void(TGeometryList&)>& CNLoftingCreatorHook() {
  static std::function<void(TGeometryList&)> Hook;
  return Hook;
}

TGeoCNLofting::TGeoCNLofting() {
  auto Loft = std::make_unique<TCNLofting>();
  // Taken before the move, which empties Loft; the object itself stays where it is, owned by the
  // base.
  FLofting = Loft.get();
  AdoptLoftSurface(std::move(Loft));
  SetName(DefaultName);
}

TGeoCNLofting::~TGeoCNLofting() = default;

const TGeometryClassDescriptor& TGeoCNLofting::GeometryClass() const { return GeoCNLoftingClass(); }

void TGeoCNLofting::SetSplitCurve(TCNCurve* ACurve) {
  if (ACurve == FLofting->SplitCurve()) return;
  // The undo step records the state before the split curve changes.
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
  SaveLoftBlock(F);
  SaveEntityKeys(F);
}

// Reads in the order Save writes: the loft's block, then the key lines.
void TGeoCNLofting::Load(std::istream& F) {
  LoadLoftBlock(F);
  LoadEntityKeys(F);
  GeometryChange(false);
}

IGeometryEditFrame* TGeoCNLofting::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNLoftingFrame", *this, AOwner);
}

} // namespace hulvane
