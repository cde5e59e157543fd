/*
 * Keeps a surface stretched over a boundary of B-spline curves, as a lasting entity and as an
 * interactive operation with a preview. The entity refers to its curve entities and lends their
 * B-splines to a Coons patch; when a curve changes, the surface is marked changed, and the next
 * build binds the boundary, updates the patch and copies out its surface. The operation runs the
 * same patch on the picked curves and then makes either an entity that follows the curves or a
 * plain B-spline surface. The patch holds borrowed curve pointers in both, so it is cleared before
 * they can go stale.
 */
#include "entities/surfaces/GeoBlendedSurface.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Ties the entity to menus and scripts: the menu item and the command both end in CreateEntity,
// which installs the interactive operation and adds no surface by itself.
class TGeoBlendedSurfaceClass : public TGeometryClassOf<TGeoBlendedSurface> {
public:
  std::string DataClassName() const override { return TGeoBlendedSurface::DataClass; }
  std::string EntityName() const override { return "Blended Surface"; }
  int IconIndex() const override { return TGeoBlendedSurface::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateBlendedSurface>(&AGeometryList));
  }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    // The item appears just when the current selection could form a boundary; the general surface
    // items are added in either case.
    if (CanCreateBlendedSurface(GeoList)) {
      TGeometryList* List = &GeoList;
      if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
      // The handler takes the list from the clicked item. Capturing this is sound because the one
      // descriptor is a function-local static that outlives the menu.
      SubMenu.Add(CreateGeoMenuItem("Blended Surface", List, [this](TObject* Sender) {
        if (auto* Item = dynamic_cast<TGMenuItem*>(Sender); Item != nullptr && Item->FList != nullptr)
          CreateEntity(*Item->FList);
      }));
    }
    PopUpSurfaceMenu(*this, SubMenu, GeoList);
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoBlendedSurface") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

// Rebuilds the preview patch; a builder's failure goes to the console like an entity's.
void UpdateBlendPreview(TCoonsPatch& APatch) {
  // The lambda ignores the form, which is there to satisfy BuildReferencedForm; the result stays
  // in APatch.
  TReferencedSurfaceForm Scratch;
  BuildReferencedForm(Scratch, [&APatch](TReferencedSurfaceForm&) { APatch.Update(); });
}

} // namespace

// Entries that are not B-spline entities, null ones included, are skipped, so the result can be
// shorter than the input. The pointers are borrowed and last as long as their entities do.
std::vector<TBSpline*> BlendedBoundaryCurves(const std::vector<TGeometry*>& AEntities) {
  std::vector<TBSpline*> Curves;
  for (TGeometry* G : AEntities)
    if (auto* Spline = dynamic_cast<TGeoBSpline*>(G); Spline != nullptr) Curves.push_back(&Spline->BSpline());
  return Curves;
}

bool CanCreateBlendedSurface(TGeometryList& AList) {
  std::vector<TGeometry*> Selected;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected()) continue;
    // One selected object of another kind refuses the whole selection: four good curves plus a
    // mesh give false, although BlendedBoundaryCurves would have filtered the mesh out.
    if (dynamic_cast<TGeoBSpline*>(G) == nullptr) return false;
    Selected.push_back(G);
  }
  const std::vector<TBSpline*> Curves = BlendedBoundaryCurves(Selected);
  return !Curves.empty() && TCoonsPatch::ValidCurves(Curves);
}

const TGeometryClassDescriptor& GeoBlendedSurfaceClass() {
  static const TGeoBlendedSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoBlendedSurface::GeometryClass() const { return GeoBlendedSurfaceClass(); }

// ---------------------------------------------------------------------------------------------
// TGeoBlendedSurface

TGeoBlendedSurface::TGeoBlendedSurface()
    : FCurves(std::make_unique<TGeometryReferencesList>(this)), FCoonsPatch(std::make_unique<TCoonsPatch>()) {
  FCurves->OnInvalidating = [this](TGeometry*, TGeometryReference*) { GeometryChange(false); };
  // The patch holds the curve's own B-spline, which goes with the curve: let go of the whole
  // boundary first. The surface cannot outlive any of its curves.
  FCurves->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    FCoonsPatch->Clear();
    ModifyUndo();
    DeleteSelf();
  };
  FCurves->OnEditUpdate = [this](TGeometry*, TGeometryReference*, IGraphics& View) { CurveEditUpdate(View); };
}

// The callbacks capture this, so they are unhooked before the reference list is destroyed;
// otherwise its teardown could call into a half-destroyed surface. The patch lets go of the curves
// before that.
TGeoBlendedSurface::~TGeoBlendedSurface() {
  FCoonsPatch->Clear();
  FCurves->OnInvalidating = nullptr;
  FCurves->OnDeleting = nullptr;
  FCurves->OnEditUpdate = nullptr;
  FCurves.reset();
}

TGeometry* TGeoBlendedSurface::GetChildren(int Index) const {
  TGeometryReference* R = Index >= 0 && Index < FCurves->Count() ? FCurves->GetReference(Index) : nullptr;
  return R != nullptr ? R->Geometry() : nullptr;
}

// Makes the patch's boundary match the referenced curves, and leaves the patch alone when it
// already does.
void TGeoBlendedSurface::BindBoundary() {
  std::vector<TGeometry*> Entities;
  for (int I = 0; I < FCurves->Count(); ++I) Entities.push_back(FCurves->GetReference(I)->Geometry());
  const std::vector<TBSpline*> Curves = BlendedBoundaryCurves(Entities);
  std::vector<TBSpline*> Held;
  for (int I = 0; I < FCoonsPatch->Edges().Count(); ++I) Held.push_back(FCoonsPatch->Edges().GetEdge(I)->Curve());
  // Both lists are sorted copies, so order does not count: references a, b, c, d match edges held
  // as c, a, d, b. Just addresses are compared, so a curve reshaped in place is not noticed here.
  std::vector<TBSpline*> A = Curves, B = Held;
  std::sort(A.begin(), A.end());
  std::sort(B.begin(), B.end());
  if (A == B) return;
  // Never keep a boundary of curve objects that may no longer exist.
  if (Curves.empty() || !TCoonsPatch::ValidCurves(Curves))
    FCoonsPatch->Clear();
  else
    FCoonsPatch->AddCurves(Curves);
}

// Leaves AForm.Surface unset when there is no valid boundary or the patch was not built. Update
// runs on each build, even with an unchanged boundary, because BindBoundary does not see that a
// curve's shape has moved.
void TGeoBlendedSurface::BuildSurface(TReferencedSurfaceForm& AForm) {
  BindBoundary();
  if (!FCoonsPatch->IsValid()) return;
  FCoonsPatch->Update();
  if (FCoonsPatch->LastPatchType() > cpBiCubic) return; // never built
  // The form gets a surface of its own, filled from the patch's, so it does not depend on the
  // patch afterwards.
  AForm.Surface = std::make_unique<TBSplineSurface>(4, 4);
  AForm.Surface->Assign(FCoonsPatch->Surface());
}

// Follows a curve while it is being edited, in the given view. The old shape must be erased before
// DoUpdate replaces it. Rendered surfaces are skipped.
void TGeoBlendedSurface::CurveEditUpdate(IGraphics& View) {
  if (Visible() == vmRender) return;
  UnDraw(View);
  DoUpdate();
  Draw(View);
}

// The route for a user's change: undo is recorded and the old shape erased while the old type
// still holds. SetPatchType alone does neither, which suits an entity not yet in a list.
void TGeoBlendedSurface::ChangePatchType(TCoonsPatchType Value) {
  if (Value == PatchType()) return;
  ModifyUndo();
  Undraw();
  SetPatchType(Value);
  GeometryChange(true);
  Redraw();
}

// The patch has no outline toggle of its own and offers no edge tools, but reaches the surface
// analysis.
void TGeoBlendedSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddConversionItems();
  AddMenuItem("-", {});
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject*) { SetDrawParameters(!DrawParameters()); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem("Show Mirrored", [this](TObject*) { SetMirrored(!Mirrored()); });
}

IGeometryEditFrame* TGeoBlendedSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TBlendedSurfaceFrame", *this, AOwner);
}

void TGeoBlendedSurface::Assign(const TGeometry& AGeometry) {
  TGeoReferencedCurveSurface::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoBlendedSurface*>(&AGeometry);
  // A source of another class gives just what the base Assign copies; curves and patch type stay
  // as they were.
  if (Other == nullptr) return;
  // The new boundary is bound at the next update.
  FCoonsPatch->Clear();
  FCurves->Assign(*Other->FCurves);
  FCoonsPatch->SetPatchType(Other->PatchType());
}

// Curves are stored by name after their count, so each needs a name by the time it is saved. Load
// depends on this order of lines: method, count, names, then the display keys. Flags that are off
// get no line.
void TGeoBlendedSurface::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  WriteGeoLine(F, "InterpolationMethod=" + CoonsPatchTypeToString(PatchType()));
  WriteGeoLine(F, "NumCurves=" + std::to_string(FCurves->Count()));
  for (int I = 0; I < FCurves->Count(); ++I) WriteGeoLine(F, FCurves->GetReference(I)->Name());
  // This surface keeps no outline line: outline drawing is always on after loading.
  WriteGeometryKeys(F, *this);
  if (State().Contains(gsParameters)) WriteGeoLine(F, "DrawParameters=TRUE");
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (State().Contains(gsMirrored)) WriteGeoLine(F, "Mirrored=TRUE");
  if (HasStoredDesignDraught()) WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  WriteGeoLine(F, "");
}

// Starts at the method line, so the bracketed class line must already have been read. The patch is
// cleared before the references change, as it may still hold the old curves.
void TGeoBlendedSurface::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  FCoonsPatch->Clear();
  FCoonsPatch->SetPatchType(StringToCoonsPatchType(Line));
  ReadGeoLine(F, Line);
  const int Count = StrToInt(ReferencedLineValue(Line));
  // A count of zero or less adds no curves.
  FCurves->Clear();
  // A count past the end of the text stops there.
  for (int I = 0; I < Count; ++I) {
    if (!ReadGeoLine(F, Line)) break;
    FCurves->Add(Line);
  }
  // The outline flag is taken before the display keys are read and put back after, so it ends as
  // it was on entry whatever the keys do to the state.
  const bool Outline = State().Contains(gsOutline);
  LoadDisplayKeys(F, {});
  TGeomStates States = State();
  if (Outline) States.Include(gsOutline); else States.Exclude(gsOutline);
  SetState(States);
  // Checked once all names are in: a surface listed among its own curves would depend on itself.
  std::vector<TGeometryReference*> Loaded;
  for (int I = 0; I < FCurves->Count(); ++I) Loaded.push_back(FCurves->GetReference(I));
  RejectSelfReferences(Loaded);
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// TGeoCreateBlendedSurface

TGeoCreateBlendedSurface::TGeoCreateBlendedSurface(TGeometryList* AList) : TGeoMultiSelector(AList) {}

TGeoCreateBlendedSurface::~TGeoCreateBlendedSurface() {
  if (FCoonsPatch) FCoonsPatch->Clear();
}

bool TGeoCreateBlendedSurface::IsValidGeometry(TGeometry* AGeometry) {
  return dynamic_cast<TGeoBSpline*>(AGeometry) != nullptr;
}

void TGeoCreateBlendedSurface::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (auto* Spline = dynamic_cast<TGeoBSpline*>(AGeometry); Spline != nullptr) Spline->BSpline().Draw(View);
}

// Rebuilds the preview from the present picks. Picks that form no valid boundary drop the patch
// altogether, so a non-null FCoonsPatch means a valid boundary, and the drawing code needs no
// other test.
void TGeoCreateBlendedSurface::SelectionChanged() {
  std::vector<TGeometry*> Picks;
  for (int I = 0; I < FSelectedObjects->Count(); ++I) Picks.push_back(FSelectedObjects->GetObject(I));
  const std::vector<TBSpline*> Curves = BlendedBoundaryCurves(Picks);
  if (Curves.empty() || !TCoonsPatch::ValidCurves(Curves)) {
    if (FCoonsPatch) FCoonsPatch->Clear();
    FCoonsPatch.reset();
    return;
  }
  if (!FCoonsPatch) FCoonsPatch = std::make_unique<TCoonsPatch>();
  FCoonsPatch->AddCurves(Curves);
  // The type is set on each pass because a newly made patch does not know the one chosen earlier.
  FCoonsPatch->SetPatchType(FPatchType);
  UpdateBlendPreview(*FCoonsPatch);
}

void TGeoCreateBlendedSurface::SetPatchType(TCoonsPatchType Value) {
  if (Value == FPatchType) return;
  // Remembered even with no patch yet; SelectionChanged applies it once the picks are valid.
  FPatchType = Value;
  if (!FCoonsPatch) return;
  FCoonsPatch->SetPatchType(Value);
  UpdateBlendPreview(*FCoonsPatch);
  RedrawList();
  UpdateFrame();
}

// The new entity refers to the picked curves and so follows later edits of them. The picks are
// read before ResetOperation, and the steps after it use the local List and Added instead of the
// operation's members.
TGeometry* TGeoCreateBlendedSurface::CreateDynamicSurface() {
  if (!CanCreate() || FOwner == nullptr) return nullptr;
  TGeometryList* List = FOwner;
  auto Entity = std::make_unique<TGeoBlendedSurface>();
  Entity->SetPatchType(FPatchType);
  for (int I = 0; I < FSelectedObjects->Count(); ++I) {
    TGeometry* Curve = FSelectedObjects->GetObject(I);
    if (dynamic_cast<TGeoBSpline*>(Curve) == nullptr) continue;
    // Named before it is referenced, since Save writes each curve by its name.
    Curve->InitialiseName("Curve1");
    Entity->Curves().Add(Curve);
  }
  TGeometry* Added = List->Add(std::move(Entity));
  Added->Draw();
  ResetOperation(dfrReset);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

// Copies the previewed surface into a plain B-spline entity with no references, so later edits of
// the curves leave it as it is. The code counts on CanCreate being false when there is no patch,
// as it then reads FCoonsPatch directly. A patch that was not built is refused.
TGeometry* TGeoCreateBlendedSurface::CreateStaticSurface() {
  if (!CanCreate() || FOwner == nullptr || FCoonsPatch->LastPatchType() > cpBiCubic) return nullptr;
  TGeometryList* List = FOwner;
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(FCoonsPatch->Surface());
  Entity->GeometryChange(false);
  TGeometry* Added = List->Add(std::move(Entity));
  Added->Draw();
  ResetOperation(dfrReset);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

IGeometryEditFrame* TGeoCreateBlendedSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateBlendedSurfaceFrame", *this, AOwner);
}

void TGeoCreateBlendedSurface::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

// The patch is drawn by the same call as in DrawOperation; there is none to draw while the picks
// form no boundary.
void TGeoCreateBlendedSurface::UndrawOperation(IGraphics& View) {
  if (FCoonsPatch) FCoonsPatch->Draw(View);
  TGeoMultiSelector::UndrawOperation(View);
}

void TGeoCreateBlendedSurface::DrawOperation(IGraphics& View) {
  if (FCoonsPatch) FCoonsPatch->Draw(View);
  TGeoMultiSelector::DrawOperation(View);
}

} // namespace hulvane
