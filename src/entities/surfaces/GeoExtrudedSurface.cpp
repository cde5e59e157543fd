/*
 * Builds, edits, stores and interactively creates surfaces made by extruding one curve or sweeping
 * it along a second. The entity and the creation tool both pass their curves and settings to
 * BuildExtrudedForm, so preview and finished surface follow the same rules. The entity holds its
 * curves as references, and its setters meet in one SetSettings that calls for undo, invalidation
 * and redraw. The tool holds plain curve pointers, rebuilds its preview when a setting changes and
 * hands everything over in CreateDynamicSurface. Save and Load depend on the same fixed order of
 * lines.
 */
#include "entities/surfaces/GeoExtrudedSurface.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Indexed by the ordinal of TExtrudeOption, so the order here must follow the enum. The names are
// also the file text: renaming one makes TextToExtrudeOptions miss it in existing files. No name
// may be part of another, because reading searches for substrings.
constexpr const char* ExtrudeOptionNames[] = {"eoRotateWithPath", "eoOrientWithPath", "eoCentreWithPath",
                                              "eoScaleShape"};

class TGeoExtrudedSurfaceClass : public TGeometryClassOf<TGeoExtrudedSurface> {
public:
  std::string DataClassName() const override { return TGeoExtrudedSurface::DataClass; }
  int IconIndex() const override { return TGeoExtrudedSurface::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateExtrudedSurface>(&AGeometryList));
  }

  // Offers the extrusion only when exactly two entities are selected and both have a polyline
  // form.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    int Selected = 0;
    // Stays true when nothing is selected, so the test below also needs the count.
    bool AllCurves = true;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      ++Selected;
      AllCurves = AllCurves && G->Style().Contains(gsHasPolyline);
    }
    if (AllCurves && Selected == 2) {
      TGeometryList* List = &GeoList;
      // The separator is added only when something already stands above it.
      if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
      // The handler takes the list from the clicked item. The captured descriptor is the function
      // static of GeoExtrudedSurfaceClass, so it outlives the menu.
      SubMenu.Add(CreateGeoMenuItem("Extrude Surface...", List, [this](TObject* Sender) {
        if (auto* Item = dynamic_cast<TGMenuItem*>(Sender); Item != nullptr && Item->FList != nullptr)
          CreateEntity(*Item->FList);
      }));
    }
    PopUpSurfaceMenu(*this, SubMenu, GeoList);
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that another class has already handled must not start a second tool.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoExtrudedSurface") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

std::string ExtrudeOptionsToText(TExtrudeOptions Value) {
  // Rotate and scale alone give "[eoRotateWithPath, eoScaleShape]"; an empty set gives "[]".
  std::string Text = "[";
  bool First = true;
  for (int I = 0; I < 4; ++I) {
    if (!Value.Contains(static_cast<TExtrudeOption>(I))) continue;
    if (!First) Text += ", ";
    Text += ExtrudeOptionNames[I];
    First = false;
  }
  return Text + "]";
}

TExtrudeOptions TextToExtrudeOptions(const std::string& Text) {
  TExtrudeOptions Options;
  // Searching for names lets Load pass the whole line, key included. Text without a known name
  // gives the empty set, not the default of all options.
  for (int I = 0; I < 4; ++I)
    if (Text.find(ExtrudeOptionNames[I]) != std::string::npos) Options.Include(static_cast<TExtrudeOption>(I));
  return Options;
}

void BuildExtrudedForm(TGeometry* AShape, TGeometry* APath, const TExtrudeSettings& ASettings,
                       TReferencedSurfaceForm& AForm) {
  if (AShape != nullptr && APath != nullptr) {
    // Both curves must share a kind, and B-spline is tried first. A shape with both forms and a
    // path with only a polyline give a mesh; a pure B-spline with a pure polyline leaves the form
    // untouched.
    if (HasCurveStyle(AShape, gsHasBSpline) && HasCurveStyle(APath, gsHasBSpline))
      AForm.Surface = SweptBSplineSurface(*CurveBSplineForm(*AShape), *CurveBSplineForm(*APath), ASettings.Options);
    else if (HasCurveStyle(AShape, gsHasPolyline) && HasCurveStyle(APath, gsHasPolyline))
      AForm.Mesh = ExtrudedMeshAlongPath(*CurvePolylineForm(*AShape), *CurvePolylineForm(*APath), ASettings.Options);
  } else if (AShape != nullptr) {
    // N divisions need N + 1 rows, hence the limit of one less than the row maximum. Only this
    // local value is capped; the settings keep the number entered.
    const int Divisions = std::min(ASettings.Divisions, MaxReferencedSurfaceRows - 1);
    if (HasCurveStyle(AShape, gsHasBSpline))
      AForm.Surface = ExtrudedBSplineSurface(*CurveBSplineForm(*AShape), Divisions, ASettings.MinExtrusion,
                                             ASettings.MaxExtrusion);
    else if (HasCurveStyle(AShape, gsHasPolyline))
      AForm.Mesh = ExtrudedMeshAlongNormal(*CurvePolylineForm(*AShape), Divisions, ASettings.MinExtrusion,
                                           ASettings.MaxExtrusion);
  }
}

const TGeometryClassDescriptor& GeoExtrudedSurfaceClass() {
  // Created on the first call and shared by all later ones, so the returned reference stays valid.
  static const TGeoExtrudedSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoExtrudedSurface::GeometryClass() const { return GeoExtrudedSurfaceClass(); }

// ---------------------------------------------------------------------------------------------
// TGeoExtrudedSurface

TGeoExtrudedSurface::TGeoExtrudedSurface()
    : FCurve1(std::make_unique<TGeometryReference>(this)), FCurve2(std::make_unique<TGeometryReference>(this)) {
  // The emptied reference stays: no path means a linear extrusion, no shape no surface.
  auto Deleting = [this](TGeometry*, TGeometryReference*) { ModifyUndo(); };
  // The handlers capture this entity, which is why the destructor has to detach them.
  InstallReferenceHandlers(*FCurve1, Deleting);
  InstallReferenceHandlers(*FCurve2, Deleting);
}

TGeoExtrudedSurface::~TGeoExtrudedSurface() {
  // Handlers are cleared on both references before either is released, so that letting go of a
  // curve cannot call back into an entity that is being destroyed.
  for (TGeometryReference* R : {FCurve1.get(), FCurve2.get()}) {
    R->OnInvalidating = nullptr;
    R->OnDeleting = nullptr;
    R->OnEditUpdate = nullptr;
  }
  FCurve1.reset();
  FCurve2.reset();
}

int TGeoExtrudedSurface::GetChildCount() const {
  return (FCurve1->Geometry() != nullptr ? 1 : 0) + (FCurve2->Geometry() != nullptr ? 1 : 0);
}

TGeometry* TGeoExtrudedSurface::GetChildren(int Index) const {
  return Index == 1 ? FCurve2->Geometry() : FCurve1->Geometry();
}

void TGeoExtrudedSurface::BuildSurface(TReferencedSurfaceForm& AForm) {
  // Bound one after the other (each says so on the console), not in an argument order the
  // compiler chooses.
  TGeometry* First = FCurve1->Geometry();
  TGeometry* Second = FCurve2->Geometry();
  BuildExtrudedForm(First, Second, FSettings, AForm);
}

void TGeoExtrudedSurface::SetSettings(const TExtrudeSettings& Value) {
  // Setting equal values leaves no undo step and causes no rebuild.
  if (Value.Options == FSettings.Options && Value.Divisions == FSettings.Divisions &&
      Value.MinExtrusion == FSettings.MinExtrusion && Value.MaxExtrusion == FSettings.MaxExtrusion)
    return;
  // Comes before the assignment, while the old settings are still in place.
  ModifyUndo();
  FSettings = Value;
  Invalidate();
  Redraw();
}

void TGeoExtrudedSurface::SetOptions(TExtrudeOptions Value) {
  // The single setters change one field of a copy, so that comparison, undo and rebuild stay in
  // SetSettings alone.
  TExtrudeSettings S = FSettings;
  S.Options = Value;
  SetSettings(S);
}

void TGeoExtrudedSurface::SetDivisions(int Value) {
  TExtrudeSettings S = FSettings;
  S.Divisions = Value;
  SetSettings(S);
}

void TGeoExtrudedSurface::SetMinExtrusion(double Value) {
  TExtrudeSettings S = FSettings;
  S.MinExtrusion = Value;
  SetSettings(S);
}

void TGeoExtrudedSurface::SetMaxExtrusion(double Value) {
  TExtrudeSettings S = FSettings;
  S.MaxExtrusion = Value;
  SetSettings(S);
}

// Shape A with path B becomes shape B with path A. If the shape reference is empty, the path
// becomes the shape and the surface turns into a linear extrusion.
void TGeoExtrudedSurface::SwapCurves() {
  TGeometry* Path = FCurve2->Geometry();
  if (Path == nullptr) return;
  ModifyUndo();
  // Read before either reference is changed; otherwise the first SetGeometry would overwrite the
  // curve the second one needs.
  TGeometry* Shape = FCurve1->Geometry();
  FCurve2->SetGeometry(Shape);
  FCurve1->SetGeometry(Path);
  Invalidate();
  Redraw();
}

IGeometryEditFrame* TGeoExtrudedSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TExtrudedSurfaceFrame", *this, AOwner);
}

void TGeoExtrudedSurface::Assign(const TGeometry& AGeometry) {
  TGeoReferencedCurveSurface::Assign(AGeometry);
  // A source of another class gives only what the base class copies; curves and settings then stay
  // as they were.
  const auto* Other = dynamic_cast<const TGeoExtrudedSurface*>(&AGeometry);
  if (Other == nullptr) return;
  FCurve1->Assign(*Other->FCurve1);
  FCurve2->Assign(*Other->FCurve2);
  FSettings = Other->FSettings;
}

// Load reads the first six values by position, so a line added or moved here needs the same change
// there.
void TGeoExtrudedSurface::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  // Curves are stored by name only; their geometry is not part of this block.
  WriteGeoLine(F, "Curve1=" + FCurve1->Name());
  WriteGeoLine(F, "Curve2=" + FCurve2->Name());
  WriteGeoLine(F, "Options=" + ExtrudeOptionsToText(FSettings.Options));
  WriteGeoLine(F, "Divisions=" + std::to_string(FSettings.Divisions));
  WriteGeoLine(F, "MinExtrusion=" + FloatToFileReal(FSettings.MinExtrusion));
  WriteGeoLine(F, "MaxExtrusion=" + FloatToFileReal(FSettings.MaxExtrusion));
  SaveDisplayKeys(F);
  WriteGeoLine(F, "");
}

// Starts at the Curve1 line, so the caller must already have consumed the section header. Keys are
// not compared; each value is taken from its place in the order.
void TGeoExtrudedSurface::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  FCurve1->SetName(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  FCurve2->SetName(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  // Gets the full line, unlike the other values, since the option names are found anywhere in the
  // text.
  FSettings.Options = TextToExtrudeOptions(Line);
  ReadGeoLine(F, Line);
  FSettings.Divisions = StrToInt(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  FSettings.MinExtrusion = TextToFloat(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  FSettings.MaxExtrusion = TextToFloat(ReferencedLineValue(Line));
  LoadDisplayKeys(F, {});
  // The names come from the file and could name this very entity, so the check waits until both
  // are set.
  RejectSelfReferences({FCurve1.get(), FCurve2.get()});
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// TGeoCreateExtrudedSurface

TGeoCreateExtrudedSurface::TGeoCreateExtrudedSurface(TGeometryList* AList) : TGeoCreateTwoCurveSurface(AList) {}

// Uses the tool's own curve pointers; with FCurve2 null the preview is a linear extrusion.
void TGeoCreateExtrudedSurface::RegeneratePreview() {
  BuildReferencedForm(FPreview, [this](TReferencedSurfaceForm& AForm) {
    BuildExtrudedForm(FCurve1, FCurve2, FSettings, AForm);
  });
}

// Makes no comparison and no undo call: the public setters have already filtered out equal values,
// and no entity exists yet.
void TGeoCreateExtrudedSurface::SetSettings(const TExtrudeSettings& Value) {
  FSettings = Value;
  RegeneratePreview();
  RedrawList();
  UpdateFrame();
}

void TGeoCreateExtrudedSurface::SetOptions(TExtrudeOptions Value) {
  // Setting the same value again ends here, before the preview is rebuilt and the panel updated.
  if (Value == FSettings.Options) return;
  TExtrudeSettings S = FSettings;
  S.Options = Value;
  SetSettings(S);
}

void TGeoCreateExtrudedSurface::SetDivisions(int Value) {
  if (Value == FSettings.Divisions) return;
  TExtrudeSettings S = FSettings;
  S.Divisions = Value;
  SetSettings(S);
}

void TGeoCreateExtrudedSurface::SetMinExtrusion(double Value) {
  if (Value == FSettings.MinExtrusion) return;
  TExtrudeSettings S = FSettings;
  S.MinExtrusion = Value;
  SetSettings(S);
}

void TGeoCreateExtrudedSurface::SetMaxExtrusion(double Value) {
  if (Value == FSettings.MaxExtrusion) return;
  TExtrudeSettings S = FSettings;
  S.MaxExtrusion = Value;
  SetSettings(S);
}

// Needs a path, because swapping with a null FCurve2 would leave the tool without a shape.
void TGeoCreateExtrudedSurface::SwapCurves() {
  if (FCurve2 == nullptr) return;
  std::swap(FCurve1, FCurve2);
  CurvesChanged();
}

TGeometry* TGeoCreateExtrudedSurface::CreateDynamicSurface() {
  // Without a valid preview there is nothing to create, and without an owner nowhere to add it.
  if (!HasPreview() || FOwner == nullptr) return nullptr;
  // The entity saves its curves by name, so a nameless curve could not be found again on loading.
  NameUnnamedCurves();
  auto Entity = std::make_unique<TGeoExtrudedSurface>();
  Entity->Curve1().SetGeometry(FCurve1);
  if (FCurve2 != nullptr) Entity->Curve2().SetGeometry(FCurve2);
  // Each setter acts only if the value differs from the entity's default. With all options, 1
  // division and offsets 0 and 25, only the maximum, 10 by default, is really changed.
  Entity->SetOptions(FSettings.Options);
  Entity->SetDivisions(FSettings.Divisions);
  Entity->SetMinExtrusion(FSettings.MinExtrusion);
  Entity->SetMaxExtrusion(FSettings.MaxExtrusion);
  return AddCreated(std::move(Entity), true, dfrReset);
}

IGeometryEditFrame* TGeoCreateExtrudedSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateExtrudedSurfaceFrame", *this, AOwner);
}

} // namespace hulvane
