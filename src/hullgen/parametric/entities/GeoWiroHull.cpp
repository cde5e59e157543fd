/*
 * Connects the parametric hull to the document, scripts, macros, menus and edit panel, and creates
 * hulls from selected curves. A named parameter can arrive as a script command, a macro line or a
 * panel edit; all three bring the hull up to date, look the name up in its parameter list and end
 * in SetParameter, which refuses the value or regenerates the hull with it. Changes are bracketed
 * by undrawing and drawing again, and the panel's edits record undo first. The bulb's visibility
 * is a separate display flag, stored with the entity and shown only while the hull morphs a bulb.
 */
#include "hullgen/parametric/entities/GeoWiroHull.h"

#include <cmath>

#include "hullgen/parametric/entities/GeoWiroCreators.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "model/GeometryMenu.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/MacroFile.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoWiroHullClass : public TGeometryClassOf<TGeoWiroHull> {
public:
  std::string DataClassName() const override { return TWiroHull::ClassInfo.Name; }
  int IconIndex() const override { return TGeoWiroSurface::Icon; }

  // Adds nothing when SelectedCurves sets Others. The separator goes in only if the menu already
  // has items. The menu action keeps a plain pointer to the list, so the list must outlive the
  // item.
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
    // AnswerNewEntity can return false and still have processed the command, so this is tested
    // again before matching the next name.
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

// SetParameter accepts these names only when the hull has both volume controls, and afterwards
// compares the value reached with the one asked for.
bool IsHydrostaticTarget(const std::string& Name) {
  return SameText(Name, "DISP") || SameText(Name, "LCB") || SameText(Name, "CP") || SameText(Name, "CB");
}

} // namespace

// The single descriptor is built on the first call and shared from then on, so its use does not
// depend on the order in which static objects are initialised.
const TGeometryClassDescriptor& GeoWiroHullClass() {
  static const TGeoWiroHullClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoWiroHull::GeometryClass() const { return GeoWiroHullClass(); }

TGeoWiroHull::TGeoWiroHull() : TGeoWiroSurface(std::make_unique<TWiroHull>(), "WiroHull1") {}

TGeoWiroHull* TGeoWiroHull::CreateEntityFromSelection(TGeometryList& GeoList) {
  bool Others = false;
  // The cast relies on AddThroughCurves handing back the entity it was given; a null result stays
  // null.
  return static_cast<TGeoWiroHull*>(
      AddThroughCurves(GeoList, std::make_unique<TGeoWiroHull>(), SelectedCurves(GeoList, Others), true));
}

IGeometryEditFrame* TGeoWiroHull::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TWiroHullFrame", *this, AOwner);
}

// Tries ApplyBulb, then each hull parameter, and leaves whatever matches neither to the base
// class. A form other than cfDotEquals only reads the value. Assignments made here record no undo
// step, unlike those through EditParameter and EditApplyBulb.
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
  // A hull whose generation fails keeps the list of its last one, so that a parameter can still
  // be set back; measuring it fails.
  UpdateForParameters();
  TFTParameters& Parameters = H.Parameters();
  for (int I = 0; I < Parameters.Count(); ++I) {
    // A copy of the name is needed because SetParameter regenerates the hull, which rebuilds the
    // list this item came from. For the same reason the loop returns after a set instead of going
    // on.
    const std::string Name = Parameters.Item(I)->Name();
    if (!ACommand.Match("*." + Name, vtFloat, false)) continue;
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(Parameters.GetValue(I));
      return;
    }
    const std::string Ignored = WithoutEffect(Name);
    const std::string Refused = SetParameter(Name, ACommand.AssignedValue()->FloatValue());
    if (!Refused.empty()) {
      ACommand.Error("%s", Refused);
      return;
    }
    if (!Ignored.empty()) GlobalConsole->Writeln("Warning: " + Ignored);
    ACommand.Return();
    return;
  }
  TGeoWiroSurface::Evaluate(ACommand);
}

// Returns the reason for a refusal, or an empty string once the value is set. Both refusals come
// before anything is undrawn or changed. The extent test is written as a negated comparison so
// that NaN is refused along with 0 and negative values.
std::string TGeoWiroHull::SetParameter(const std::string& Name, double Value) {
  TWiroHull& H = Hull();
  // A length, breadth or depth of 0 scales the definition curves to nothing, which no later value
  // can scale back: refused before it reaches them.
  for (const char* Extent : {"LBP", "BWL", "D"})
    if (SameText(Name, Extent) && !(Value > 0))
      return Format("%s %s refused on %s: it must be more than 0", Name, FloatToStrFixed(Value, 3), GetName());
  if (IsHydrostaticTarget(Name) && (!H.EntranceVolumeControl() || !H.RunVolumeControl()))
    return Format("%s cannot be reached on %s: the hull has no entrance and run volume controls", Name, GetName());
  Undraw();
  H.Parameters().SetValueByName(Name, Value);
  H.Update();
  GeometryChange(true);
  Redraw();
  if (IsHydrostaticTarget(Name)) ReportTargetMissed(Name, Value);
  return {};
}

// Compares the regenerated hull with the request and only warns; the value stays set. Asking DISP
// 2000 allows a difference of 10, so 1992 passes quietly and 1985 is reported. For LCB with a DWL
// of 100 the allowance is 0.5, whatever was asked. With no DWL the scale is 0 and any difference
// is reported.
void TGeoWiroHull::ReportTargetMissed(const std::string& Name, double Asked) {
  TWiroHull& H = Hull();
  if (!H.Parameters().Contains(Name)) return;
  const double Reached = H.Parameters().GetValueByName(Name);
  // The centre is held to half a percent of the waterline length, the others to half a percent of
  // what was asked.
  const double Scale = SameText(Name, "LCB") ? (H.Parameters().Contains("DWL") ? H.Parameters().GetValueByName("DWL") : 0)
                                             : std::fabs(Asked);
  if (!std::isfinite(Reached) || std::fabs(Reached - Asked) <= 0.005 * Scale) return;
  TInfoMessage Message;
  Message.Initialise();
  Message.Caption = "Warning: " + Name + " target " + FloatToStrFixed(Asked, 3) + " not met: the hull reaches " +
                    FloatToStrFixed(Reached, 3);
  TrackInfo(Message, nullptr);
}

// Returning true means the line was consumed. A line that names no hull parameter goes to the base
// class.
bool TGeoWiroHull::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = Trim(Macro.CurrentLine());
  TWiroHull& H = Hull();
  UpdateForParameters();
  const int Index = H.Parameters().IndexOfMacroLine(Line);
  if (Index < 0) return TGeoWiroSurface::ProcessMacroObject(Macro);
  const std::string Name = H.Parameters().Item(Index)->Name();
  // The owner evaluates the expression, so without one the line is consumed and the parameter left
  // alone.
  if (Owner() == nullptr) return true;
  // Everything after the first equals sign is the expression: "LBP = 2*50" hands "2*50" to the
  // owner.
  const double Value = Owner()->ProcessValue(Trim(Line.substr(Line.find('=') + 1)), Macro);
  const std::string Ignored = WithoutEffect(Name);
  const std::string Refused = SetParameter(Name, Value);
  if (!Refused.empty()) Macro.RaiseException(Refused);
  if (!Ignored.empty()) Macro.Warning(Ignored);
  return true;
}

std::string TGeoWiroHull::EditParameter(const std::string& Name, double Value) {
  TWiroHull& H = Hull();
  UpdateForParameters();
  if (!H.Parameters().Contains(Name)) return Format("%s has no parameter %s", GetName(), Name);
  // An unchanged value ends here, with no undo step and no regeneration.
  if (H.Parameters().GetValueByName(Name) == Value) return {};
  // SetParameter makes the same test, but here it comes before ModifyUndo, so this refusal leaves
  // no undo step behind.
  if (IsHydrostaticTarget(Name) && (!H.EntranceVolumeControl() || !H.RunVolumeControl()))
    return Format("%s cannot be reached on %s: the hull has no entrance and run volume controls", Name, GetName());
  const std::string Ignored = WithoutEffect(Name);
  ModifyUndo();
  const std::string Refused = SetParameter(Name, Value);
  // Not refused: the value is kept, and the panel's user learns it does nothing.
  if (Refused.empty() && !Ignored.empty()) GlobalConsole->Writeln("Warning: " + Ignored);
  return Refused;
}

// Lets callers go on to look up names even when generation fails. Only exceptions derived from
// std::exception are absorbed.
void TGeoWiroHull::UpdateForParameters() {
  try {
    Hull().Update();
  } catch (const std::exception&) {
    // Reported where the generation failed, and by any measurement of the hull.
  }
}

// Empty when the parameter matters. Callers ask before SetParameter, so the answer describes the
// hull as it was before the new value.
std::string TGeoWiroHull::WithoutEffect(const std::string& Name) const {
  const std::string Why = Hull().ParameterWithoutEffect(Name);
  return Why.empty() ? std::string() : Format("%s has no effect on %s: %s", Name, GetName(), Why);
}

void TGeoWiroHull::EditApplyBulb(bool Value) {
  if (Value == Hull().MorphBulb()) return;
  // Undo is recorded before the flag changes, so that it holds the earlier state.
  ModifyUndo();
  Undraw();
  Hull().SetMorphBulb(Value);
  GeometryChange(true);
  Redraw();
  UpdateFrame();
}

namespace {

// The bulb's setters and getters in the order of the panel's tags 1001 to 1009.
struct TBulbField {
  double (TWiroBulb::*Get)() const;
  void (TWiroBulb::*Set)(double);
};

constexpr TBulbField BulbFields[9] = {
    {&TWiroBulb::BulbLength, &TWiroBulb::SetBulbLength},
    {&TWiroBulb::TailLength, &TWiroBulb::SetTailLength},
    {&TWiroBulb::TailBeam, &TWiroBulb::SetTailBeam},
    {&TWiroBulb::Beam, &TWiroBulb::SetBeam},
    {&TWiroBulb::PointHeight, &TWiroBulb::SetPointHeight},
    {&TWiroBulb::TailHeight, &TWiroBulb::SetTailHeight},
    {&TWiroBulb::BarWidth, &TWiroBulb::SetBarWidth},
    {&TWiroBulb::BeamPointSeparation, &TWiroBulb::SetBeamPointSeparation},
    {&TWiroBulb::SoftNose, &TWiroBulb::SetSoftNose},
};

// Tag 1001 gives entry 0 and 1009 entry 8; any other tag gives null, which both callers test.
// Reordering the table changes which field a tag edits.
const TBulbField* BulbField(int Tag) { return Tag >= 1001 && Tag <= 1009 ? &BulbFields[Tag - 1001] : nullptr; }

} // namespace

bool TGeoWiroHull::EditBulb(int Tag, double Value) {
  const TBulbField* Field = BulbField(Tag);
  if (Field == nullptr) return false;
  ModifyUndo();
  Undraw();
  (Hull().Bulb().*Field->Set)(Value);
  Draw();
  return true;
}

// An unknown tag also gives 0, which cannot be told from a field whose value is 0.
double TGeoWiroHull::BulbValue(int Tag) const {
  const TBulbField* Field = BulbField(Tag);
  return Field == nullptr ? 0 : (Hull().Bulb().*Field->Get)();
}

void TGeoWiroHull::UpdateSurface() {
  Undraw();
  Hull().Invalidate(true);
  GeometryChange(true);
  Redraw();
}

// Changes the display only, so there is no undo step and no GeometryChange.
void TGeoWiroHull::SetDrawBulb(bool Value) {
  if (Value == FDrawBulb) return;
  Undraw();
  FDrawBulb = Value;
  Draw();
  UpdateFrame();
}

void TGeoWiroHull::DrawConstruction(IGraphics& View) {
  // The flag keeps its value while morphing is off, so the bulb shows again once morphing is
  // turned back on.
  if (FDrawBulb && Hull().MorphBulb()) Hull().Bulb().Draw(View);
}

void TGeoWiroHull::SaveOwnFlags(std::ostream& F) {
  // Written only when set; a file without the line leaves the flag as it was before loading.
  if (FDrawBulb) WriteGeoLine(F, "DrawBulb=TRUE");
}

// The name must arrive in upper case, as the comparison is exact. False tells the caller that the
// flag is not this class's.
bool TGeoWiroHull::LoadOwnFlag(const std::string& Upper, bool Value) {
  if (Upper != "DRAWBULB") return false;
  FDrawBulb = Value;
  return true;
}

void TGeoWiroHull::PopulateOwnMenuItems() {
  // The flag is read when the item is clicked, not when the menu is built, so each click toggles
  // the current state.
  FBulbMenu = AddMenuItem("Show Bulb Surface", [this](TObject*) { SetDrawBulb(!FDrawBulb); });
}

void TGeoWiroHull::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoWiroSurface::UpdateObjectMenu(AObjectMenu);
  // The pointer stays null until PopulateOwnMenuItems has run.
  if (FBulbMenu != nullptr) {
    FBulbMenu->Checked = FDrawBulb;
    FBulbMenu->Enabled = Hull().MorphBulb();
  }
}

} // namespace hulvane
