/*
 * Lets the document create, edit, draw, save and export a surface refitted to a lofting. The menu
 * entry takes one selected network surface and one selected lofting, generates the fit at once and
 * adds it to the list, while the command installs an interactive creator. The fit settings exist
 * twice, in the node and as pending copies in the entity: setters change the copies, OnGenerate
 * moves them into the node and refits, and construction, assignment and loading read them back.
 * Drawing, curve extraction and queries work from the node's result.
 */
#include "crossnet/entities/GCNSurfaceLoftFit.h"

#include <algorithm>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCreateCNSurfaceLoftFit.h"
#include "crossnet/network/SurfaceManifold.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/operations/GeoOperation.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

constexpr TCNSurfaceSetKind LoftFitKind{"Crossnet Surface/Loft Fit",
                                        74,
                                        "CNSurfaceLoftFit1",
                                        "TCNSurfaceLoftFit",
                                        "cmdCreateTGeoCNSurfaceLoftFit",
                                        nullptr,
                                        "Combine using a Surface Loft Fit",
                                        "",
                                        "TCNSurfaceLoftFitFrame",
                                        false,
                                        false,
                                        true};

// The one selected network surface and the one selected lofting; both null unless there is
// exactly one of each.
struct TLoftFitSelection {
  TGeoCNSurface* Surface = nullptr;
  TGeoCNLofting* Lofting = nullptr;
};

TLoftFitSelection LoftFitSelectionOf(TGeometryList& GeoList) {
  TLoftFitSelection Result;
  int Surfaces = 0;
  int Loftings = 0;
  for (int I = 0; I < GeoList.Count(); ++I) {
    TGeometry* G = GeoList.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    if (auto* S = dynamic_cast<TGeoCNSurface*>(G)) {
      ++Surfaces;
      Result.Surface = S;
    } else if (auto* L = dynamic_cast<TGeoCNLofting*>(G)) {
      ++Loftings;
      Result.Lofting = L;
    }
  }
  // The loop keeps the last match of each type, so two surfaces and one lofting leave both
  // pointers set; the counts 2 and 1 then discard them. Callers therefore need to test only
  // Surface.
  if (Surfaces != 1 || Loftings != 1) return {};
  return Result;
}

void LoftFitCreateSelected(TObject* Sender) {
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  if (Item == nullptr || Item->FList == nullptr) return;
  TGeometryList& List = *Item->FList;
  // The selection is read again on the click, as it may have changed since the menu was built.
  const TLoftFitSelection Selection = LoftFitSelectionOf(List);
  if (Selection.Surface == nullptr) return;
  auto Fit = std::make_unique<TGeoCNSurfaceLoftFit>();
  // The fit resolves its definitions through the document while it generates.
  Fit->SetOwner(&List);
  // Generating before the entity joins the list means that a failing fit adds nothing. The
  // temporary owner is cleared on both paths, so an entity that is destroyed here no longer refers
  // to a list that does not hold it.
  try {
    Fit->SetSurfaceDefinition(&Selection.Surface->Surface());
    Fit->SetLoftingDefinition(&Selection.Lofting->Lofting());
    Fit->SurfaceLoftFit().Generate();
  } catch (...) {
    Fit->SetOwner(nullptr);
    throw;
  }
  Fit->SetOwner(nullptr);
  Fit->SetDrawParameters(true);
  // Fit has been moved from after this, so the redraw goes through the returned pointer.
  TGeometry* Added = List.Add(std::move(Fit));
  Added->Redraw();
}

// Derives from TGeometryClassOf, not from TGeoCNSurfaceSetClass like the union and the group, so
// it supplies its own names, icon, command and menu from LoftFitKind.
class TGeoCNSurfaceLoftFitClass : public TGeometryClassOf<TGeoCNSurfaceLoftFit> {
public:
  std::string DataClassName() const override { return LoftFitKind.DataClassName; }
  std::string EntityName() const override { return LoftFitKind.EntityName; }
  int IconIndex() const override { return LoftFitKind.Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallCNSurfaceSetOperation(AGeometryList, CreateOperation<TGeoCNSurfaceLoftFitCreator>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (!ACommand.Match(LoftFitKind.Command, false)) return;
    CreateEntity(GeoList);
    ACommand.Return();
  }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    if (LoftFitSelectionOf(GeoList).Surface == nullptr) return;
    // The separator is added only when other entries precede this one.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", &GeoList, {}));
    SubMenu.Add(CreateGeoMenuItem(LoftFitKind.CreateCaption, &GeoList, LoftFitCreateSelected));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNSurfaceLoftFitClass() {
  static const TGeoCNSurfaceLoftFitClass Class;
  return Class;
}

const TCNSurfaceSetKind& TGeoCNSurfaceLoftFit::SetKind() { return LoftFitKind; }

TGeoCNSurfaceLoftFit::TGeoCNSurfaceLoftFit() : TGeoCNSurfaceLoftFit(std::make_unique<TCNSurfaceLoftFit>()) {
  SetName(LoftFitKind.DefaultName);
}

TGeoCNSurfaceLoftFit::TGeoCNSurfaceLoftFit(std::unique_ptr<TCNSurfaceLoftFit> AFit)
    : TGeoCNSurfaceSet(LoftFitKind, AFit ? std::move(AFit) : std::make_unique<TCNSurfaceLoftFit>(), true) {
  FSurfaceLoftFit = static_cast<TCNSurfaceLoftFit*>(FNode.get());
  // Replaces the member defaults 8, true and 0.1 with the settings of the node taken over, which
  // may differ.
  TakePendingValues();
}

TGeoCNSurfaceLoftFit::~TGeoCNSurfaceLoftFit() = default;

const TGeometryClassDescriptor& TGeoCNSurfaceLoftFit::GeometryClass() const { return GeoCNSurfaceLoftFitClass(); }

void TGeoCNSurfaceLoftFit::TakePendingValues() {
  FNewEdgeControlPoints = FSurfaceLoftFit->EdgeControlPoints();
  FNewApplySmoothing = FSurfaceLoftFit->ApplySmoothing();
  FNewSmoothingLevel = FSurfaceLoftFit->SmoothingLevel();
}

// Not a plain getter: if the node holds 8 and SetEdgeControlPoints(12) was called, this returns 8
// and drops the 12, so a later OnGenerate uses 8. Use PendingEdgeControlPoints to look without
// resetting. The two getters below work the same way.
int TGeoCNSurfaceLoftFit::EdgeControlPoints() {
  FNewEdgeControlPoints = FSurfaceLoftFit->EdgeControlPoints();
  return FNewEdgeControlPoints;
}

bool TGeoCNSurfaceLoftFit::ApplySmoothing() {
  FNewApplySmoothing = FSurfaceLoftFit->ApplySmoothing();
  return FNewApplySmoothing;
}

double TGeoCNSurfaceLoftFit::SmoothingLevel() {
  FNewSmoothingLevel = FSurfaceLoftFit->SmoothingLevel();
  return FNewSmoothingLevel;
}

void TGeoCNSurfaceLoftFit::SetDrawOptions(TCNSurfaceLoftFitDrawOptions Value) {
  if (Value == FDrawOptions) return;
  // Erasing comes before the assignment, while the options that the picture was drawn with are
  // still stored.
  Undraw();
  FDrawOptions = Value;
  Redraw();
}

void TGeoCNSurfaceLoftFit::OnGenerate(TObject*) {
  // Undo is recorded before the setters run, so that it captures the settings and the fit as they
  // were.
  ModifyUndo();
  FSurfaceLoftFit->SetEdgeControlPoints(FNewEdgeControlPoints);
  FSurfaceLoftFit->SetApplySmoothing(FNewApplySmoothing);
  FSurfaceLoftFit->SetSmoothingLevel(FNewSmoothingLevel);
  PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
  try {
    FSurfaceLoftFit->Generate();
    // The entity does not follow its node, so the old representation must be reset here after a
    // new fit.
    if (FRepresentation) FRepresentation->Reset();
    GeometryChange(true);
  } catch (...) {
    PlatformServices().SetScreenCursor(TCursorShape::crDefault);
    throw;
  }
  PlatformServices().SetScreenCursor(TCursorShape::crDefault);
  Redraw();
}

void TGeoCNSurfaceLoftFit::OnExtractCurveEdges(TObject*) {
  if (FOwner == nullptr) return;
  TGeometryList& List = *FOwner;
  // Each path out of the loop calls EndUpdate once to balance this call.
  List.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (TEdge* Edge : FSurfaceLoftFit->Manifold().Edges()) {
      auto* CurveEdge = dynamic_cast<TCurveEdge*>(Edge);
      // Edges without a curve, or whose curve is not a B-spline, end up null here and are skipped.
      auto* Curve = CurveEdge != nullptr ? dynamic_cast<TBSpline*>(CurveEdge->Curve()) : nullptr;
      if (Curve == nullptr) continue;
      auto Entity = std::make_unique<TGeoBSpline>();
      // The new entity has a spline of its own, so the edge's curve stays with the fit.
      Entity->BSpline().Assign(*Curve);
      Entity->GeometryChange(false);
      List.Add(std::move(Entity));
    }
  } catch (...) {
    List.EndUpdate(false);
    throw;
  }
  List.EndUpdate(false);
}

void TGeoCNSurfaceLoftFit::AddExtractItems() {
  // The handler captures this, so the menu item must not be used after the entity is gone.
  AddMenuItem("Extract Curve Edges", [this](TObject* S) { OnExtractCurveEdges(S); });
}

int TGeoCNSurfaceLoftFit::GetChildCount() const {
  return (SurfaceDefinition() != nullptr ? 1 : 0) + (LoftingDefinition() != nullptr ? 1 : 0);
}

// Uses the same order and the same skipping as GetChildCount, and the two must stay in step. With
// only a lofting set, the count is 1, index 0 gives the lofting's entity and index 1 gives
// nullptr.
TGeometry* TGeoCNSurfaceLoftFit::GetChildren(int Index) const {
  std::vector<const TCNNode*> Set;
  if (const TCNNode* S = SurfaceDefinition()) Set.push_back(S);
  if (const TCNNode* L = LoftingDefinition()) Set.push_back(L);
  if (Index < 0 || Index >= static_cast<int>(Set.size())) return nullptr;
  return EntityOfNode(Set[static_cast<size_t>(Index)]);
}

void TGeoCNSurfaceLoftFit::AssignNode(TGeoCNSurfaceSet& ASource) {
  auto& Source = static_cast<TGeoCNSurfaceLoftFit&>(ASource);
  FSurfaceLoftFit->Assign(*Source.FSurfaceLoftFit);
  FDrawOptions = Source.FDrawOptions;
  // Runs after the node is assigned, so the pending values match the settings now in it; the
  // source's own unapplied values are not carried over.
  TakePendingValues();
}

// The key is left out when no option is set, which works because Load clears the options before
// reading.
void TGeoCNSurfaceLoftFit::SaveKindKeys(std::ostream& F) {
  if (FDrawOptions != TCNSurfaceLoftFitDrawOptions{})
    WriteGeoLine(F, "DrawOptions=" + SurfaceLoftFitDrawOptionsToString(FDrawOptions));
}

// The key must arrive in upper case, although it is written as "DrawOptions". False tells the
// caller that the key is not one of this kind.
bool TGeoCNSurfaceLoftFit::LoadKindKey(const std::string& AUpperKey, const std::string& AValue) {
  if (AUpperKey != "DRAWOPTIONS") return false;
  FDrawOptions = StringToSurfaceLoftFitDrawOptions(AValue);
  return true;
}

void TGeoCNSurfaceLoftFit::Load(std::istream& F) {
  // Options not in the block are off, whatever was set before.
  FDrawOptions = {};
  TGeoCNSurfaceSet::Load(F);
}

// Without this the pending values would still be those from before loading, and the next
// OnGenerate would write them over the node's settings.
void TGeoCNSurfaceLoftFit::AfterLoad() { TakePendingValues(); }

void TGeoCNSurfaceLoftFit::DrawKind(IGraphics& View) {
  const TMVector Extents = BoundsBox().Extents();
  const double Largest = std::max({Extents.X, Extents.Y, Extents.Z});
  // The length passed on is one hundredth of the longest box side, so it scales with the model:
  // extents of 200, 50 and 10 give 2.
  FSurfaceLoftFit->DrawWithOptions(View, FDrawOptions, 0.01 * Largest);
}

void TGeoCNSurfaceLoftFit::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const bool Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) ||
                      F.Contains(gfBSplineSurface) || F.Contains(gfPolygons) || F.Contains(gfSurfaceManifold);
  if (!Wanted) return;
  // A query-only request just registers this entity as able to answer and delivers no geometry.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  TSurfaces& Patches = FSurfaceLoftFit->Patches();
  const std::string Name = GetName();
  // The formats are tried in a fixed order and the first match ends the query: a request for both
  // gfSurfaces and gfMesh gets only the patch list. The manifold is handed over as a separate
  // object, so the receiver does not hold the fit's own.
  if (F.Contains(gfSurfaceManifold)) {
    auto Manifold = std::make_unique<TSurfaceManifold>();
    Manifold->Assign(FSurfaceLoftFit->Manifold());
    AGeometryQuery.AddInstance(this, std::move(Manifold), Name, "", Color(), Selected());
    return;
  }
  if (F.Contains(gfSurfaces)) {
    // Passes a pointer to the node's own patch list, not a copy, so it depends on the fit staying
    // alive.
    AGeometryQuery.AddReference(this, &Patches, Name, "", clNone, false);
    return;
  }
  if (F.Contains(gfSurface) || F.Contains(gfBSplineSurface)) {
    AddCNPatchReferences(AGeometryQuery, *this, Patches, Name);
    return;
  }
  // What is left to deliver is meshes or polygons.
  AddCNPatchDigitised(AGeometryQuery, *this, Patches, Name);
}

} // namespace hulvane
