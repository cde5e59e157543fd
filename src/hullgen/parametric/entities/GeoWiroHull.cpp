#include "hullgen/parametric/entities/GeoWiroHull.h"

#include "hullgen/parametric/entities/GeoWiroCreators.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "model/GeometryMenu.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"
#include "script/MacroFile.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoWiroHullClass : public TGeometryClassOf<TGeoWiroHull> {
public:
  std::string DataClassName() const override { return TWiroHull::ClassInfo.Name; }
  int IconIndex() const override { return TGeoWiroSurface::Icon; }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    bool Others = false;
    TGeoWiroSurface::SelectedCurves(GeoList, Others);
    if (Others) return;
    TGeometryList* List = &GeoList;
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
    SubMenu.Add(CreateGeoMenuItem("Create WiroHull", List, TNotifyEvent([List](TObject*) {
                                    TGeoWiroHull::CreateEntityFromSelection(*List);
                                  })));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (AnswerNewEntity(ACommand, GeoList, "wirohull", *this)) return;
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoWiroHull", false)) {
      bool Others = false;
      // Fewer than two selected curves: the rest are picked in the view.
      if (TGeoWiroSurface::SelectedCurves(GeoList, Others).size() < 2)
        StartWiroSurfCreator(GeoList, true);
      else
        TGeoWiroHull::CreateEntityFromSelection(GeoList);
      ACommand.Return();
    }
  }
};

bool IsHydrostaticTarget(const std::string& Name) {
  return SameText(Name, "DISP") || SameText(Name, "LCB") || SameText(Name, "CP") || SameText(Name, "CB");
}

} // namespace

const TGeometryClassDescriptor& GeoWiroHullClass() {
  static const TGeoWiroHullClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoWiroHull::GeometryClass() const { return GeoWiroHullClass(); }

TGeoWiroHull::TGeoWiroHull() : TGeoWiroSurface(std::make_unique<TWiroHull>(), "WiroHull1") {}

TGeoWiroHull* TGeoWiroHull::CreateEntityFromSelection(TGeometryList& GeoList) {
  bool Others = false;
  return static_cast<TGeoWiroHull*>(
      AddThroughCurves(GeoList, std::make_unique<TGeoWiroHull>(), SelectedCurves(GeoList, Others), true));
}

IGeometryEditFrame* TGeoWiroHull::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TWiroHullFrame", *this, AOwner);
}

void TGeoWiroHull::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed() || ACommand.Count() < 2) {
    TGeoWiroSurface::Evaluate(ACommand);
    return;
  }
  TWiroHull& H = Hull();
  if (ACommand.Match("*.ApplyBulb", vtBoolean, false)) {
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(H.MorphBulb());
      return;
    }
    Undraw();
    H.SetMorphBulb(ACommand.AssignedValue()->BoolValue());
    GeometryChange(true);
    Redraw();
    ACommand.Return();
    return;
  }
  // The list is rebuilt by every generation: bring the hull up to date before looking names up.
  H.Update();
  TFTParameters& Parameters = H.Parameters();
  for (int I = 0; I < Parameters.Count(); ++I) {
    const std::string Name = Parameters.Item(I)->Name();
    if (!ACommand.Match("*." + Name, vtFloat, false)) continue;
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(Parameters.GetValue(I));
      return;
    }
    const std::string Refused = SetParameter(Name, ACommand.AssignedValue()->FloatValue());
    if (!Refused.empty()) {
      ACommand.Error("%s", Refused);
      return;
    }
    ACommand.Return();
    return;
  }
  TGeoWiroSurface::Evaluate(ACommand);
}

std::string TGeoWiroHull::SetParameter(const std::string& Name, double Value) {
  TWiroHull& H = Hull();
  if (IsHydrostaticTarget(Name) && (!H.EntranceVolumeControl() || !H.RunVolumeControl()))
    return Format("%s cannot be reached on %s: the hull has no entrance and run volume controls", Name, GetName());
  Undraw();
  H.Parameters().SetValueByName(Name, Value);
  H.Update();
  GeometryChange(true);
  Redraw();
  return {};
}

bool TGeoWiroHull::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = Trim(Macro.CurrentLine());
  TWiroHull& H = Hull();
  H.Update();
  const int Index = H.Parameters().IndexOfMacroLine(Line);
  if (Index < 0) return TGeoWiroSurface::ProcessMacroObject(Macro);
  const std::string Name = H.Parameters().Item(Index)->Name();
  if (Owner() == nullptr) return true;
  const double Value = Owner()->ProcessValue(Trim(Line.substr(Line.find('=') + 1)), Macro);
  const std::string Refused = SetParameter(Name, Value);
  if (!Refused.empty()) Macro.RaiseException(Refused);
  return true;
}

} // namespace hulvane
