/*
 * Merges the surfaces of several entities into one B-spline surface list and presents that list as
 * a single surface. The references in FSurfaces are the input and FSurface is the result, which
 * DoUpdate rebuilds from scratch; changes in a member reach the group through callbacks set in the
 * constructor. Queries, snapping and conversion work from FSurface, which is null until an update
 * has run with at least one reference. The creation operation collects picks and turns them into a
 * group, a composite surface or an independent list, the last through the same merge function as
 * the group.
 */
#include "entities/surfaces/GeoSurfaceGroup.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/GeoDevelopableSurface.h"
#include "entities/surfaces/GeoExtendEdge.h"
#include "entities/surfaces/GeoExtractEdge.h"
#include "entities/surfaces/ReferencedCurveSurface.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

std::string SurfaceGroupUpper(std::string S) {
  // std::toupper is undefined for negative values other than EOF, and bytes above 127 are negative
  // where char is signed, hence the unsigned char parameter.
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  return S;
}

class TGeoSurfaceGroupClass : public TGeometryClassOf<TGeoSurfaceGroup> {
public:
  std::string DataClassName() const override { return TGeoSurfaceGroup::DataClass; }
  int IconIndex() const override { return TGeoSurfaceGroup::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    // No group is made yet: this starts the picking operation, and the entity is created when that
    // operation completes.
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateSurfaceGroup>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateSurfaceGroup") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

bool IsSurfaceEntity(const TGeometry* G) { return IsSurfaceEntityObject(G); }

} // namespace

// True means that the entity is a surface entity, not that something was added: if its surfaces
// are neither B-spline surfaces nor meshes, the list stays as it was.
bool MergeEntitySurfaces(TGeometry& AEntity, TBSplineSurfaceList& AList) {
  if (!IsSurfaceEntity(&AEntity)) return false;
  TSurfaces Own; // refers to the member's surfaces, never frees them
  AEntity.AsSurfaces(Own);
  for (int I = 0; I < Own.Count(); ++I) {
    TSurface* S = Own.GetSurface(I);
    // TBSplineSurface is itself a TMesh, so it has to be tested first. The other way round a
    // smooth surface would be taken for a plain mesh and lose its orders and knots.
    if (auto* B = dynamic_cast<TBSplineSurface*>(S)) {
      AList.Add(B->Copy());
    } else if (auto* M = dynamic_cast<TMesh*>(S)) {
      auto Bilinear = std::make_unique<TBSplineSurface>(M->NumU(), M->NumV());
      // The qualified call fills just the mesh part of the new surface. Order 2 means degree 1, so
      // the surface runs straight between neighbouring mesh points. CalcKnots comes last because a
      // knot vector depends on both the point count and the order.
      Bilinear->TMesh::Assign(*M);
      Bilinear->SetOrderU(2);
      Bilinear->SetOrderV(2);
      Bilinear->CalcKnots();
      AList.Add(std::move(Bilinear));
    }
  }
  return true;
}

const TGeometryClassDescriptor& GeoSurfaceGroupClass() {
  static const TGeoSurfaceGroupClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoSurfaceGroup::GeometryClass() const { return GeoSurfaceGroupClass(); }

TGeoSurfaceGroup::TGeoSurfaceGroup() : FSurfaces(std::make_unique<TGeometryReferencesList>(this)) {
  TGeomStyles Styles = Style();
  Styles.Include(gsCopy);
  Styles.Include(gsRender);
  SetStyle(Styles);
  TGeomStates States = State();
  States.Include(gsOutline);
  States.Include(gsParameters);
  SetState(States);
  // Neither callback merges anything itself; they report the change, and the rebuild is left to
  // DoUpdate.
  FSurfaces->OnInvalidating = [this](TGeometry*, TGeometryReference*) { GeometryChange(false); };
  FSurfaces->OnUpdating = [this](TGeometry*, TGeometryReference*) { GeometryChange(false); };
  // Losing a member changes the group's own content, so its state is recorded for undo before the
  // group is invalidated.
  FSurfaces->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    ModifyUndo();
    Invalidate();
  };
}

TGeoSurfaceGroup::~TGeoSurfaceGroup() {
  // The callbacks capture this. They are cleared first so that nothing done to the references
  // during destruction can call back into a partly destroyed group.
  FSurfaces->OnInvalidating = nullptr;
  FSurfaces->OnUpdating = nullptr;
  FSurfaces->OnDeleting = nullptr;
  FRepresentation.reset();
  FSurface.reset();
}

TGeometry* TGeoSurfaceGroup::GetChildren(int Index) const {
  // An index out of range gives nullptr, and so does a reference whose entity is not resolved, so
  // callers must test the result even for indices below GetChildCount.
  TGeometryReference* R = Index >= 0 && Index < FSurfaces->Count() ? FSurfaces->GetReference(Index) : nullptr;
  return R != nullptr ? R->Geometry() : nullptr;
}

void TGeoSurfaceGroup::DoUpdate() {
  // A draught set on the group outlives the rebuild of its surfaces.
  if (FRepresentation && FRepresentation->HasDraught()) SetStoredDesignDraught(FRepresentation->Draught());
  // The representation belongs to the old surfaces, so it is dropped before them, in the same
  // order as in the destructor. The draught has to be read from it before this point.
  FRepresentation.reset();
  FSurface.reset();
  if (FSurfaces->Count() > 0) {
    // The list is made as soon as there is one reference. A non-null FSurface can therefore still
    // be empty, for example when no name resolves or when no member is a surface entity.
    FSurface = std::make_unique<TBSplineSurfaceList>();
    for (int I = 0; I < FSurfaces->Count(); ++I) {
      TGeometry* Member = FSurfaces->GetReference(I)->Geometry();
      // Unresolved references are passed over silently. A group that names itself is skipped too,
      // as it would otherwise try to merge the list that is just being built.
      if (Member == nullptr || Member == this) continue;
      // A loaded file may name any entity: one that is no surface is passed over, not fatal.
      if (!MergeEntitySurfaces(*Member, *FSurface))
        GlobalConsole->Writeln("Surface group " + GetName() + " - " + Member->GetName() +
                               " is no surface entity and is skipped");
    }
  }
  // The base update runs last so that it finds the new list through GetData.
  TGeoSurface::DoUpdate();
}

// Takes the indices in any order, with duplicates and out-of-range values. With 4 members, {3, 1,
// 1, 9} is sorted and reduced to {1, 3, 9}, then 9 is dropped, and members 3 and 1 are deleted in
// that order.
void TGeoSurfaceGroup::RemoveMembers(const std::vector<int>& AIndices) {
  std::vector<int> Rows = AIndices;
  std::sort(Rows.begin(), Rows.end());
  Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
  std::erase_if(Rows, [this](int R) { return R < 0 || R >= FSurfaces->Count(); });
  // Nothing valid to remove means no undo step and no redraw.
  if (Rows.empty()) return;
  // The undo state is taken while the members are still there, and the group is undrawn while it
  // still has the shape that is on screen.
  ModifyUndo();
  Undraw();
  // Deleting from the highest index down keeps the remaining smaller indices valid.
  for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) FSurfaces->Delete(FSurfaces->GetReference(*It));
  Draw();
  GeometryChange(true);
}

void TGeoSurfaceGroup::AddSelectedMembers() {
  if (FOwner == nullptr) return;
  // Candidates are collected first, so the undo step and the redraw happen once for all of them,
  // and not at all when nothing can join.
  std::vector<TGeometry*> Adding;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // Unnamed entities are left out because a member is referred to by its name.
    if (!G->Selected() || G == this || G->GetName().empty() || !IsSurfaceEntity(G)) continue;
    bool Member = false;
    for (int J = 0; J < FSurfaces->Count() && !Member; ++J) Member = FSurfaces->GetReference(J)->Geometry() == G;
    if (!Member) Adding.push_back(G);
  }
  if (Adding.empty()) return;
  ModifyUndo();
  Undraw();
  for (TGeometry* G : Adding) FSurfaces->Add(G);
  Draw();
  GeometryChange(true);
}

TGeometry* TGeoSurfaceGroup::ConvertToBSplineSurfaceList() {
  // The conversion copies the merged list, so a stale group is updated first.
  if (Invalidated()) Update(false);
  if (!FSurface || FOwner == nullptr) return nullptr;
  // The owner is kept in a local variable and the surfaces, name and colour are copied over before
  // DeleteSelf, because the members of this object are gone after that call.
  TGeometryList* List = FOwner;
  auto Converted = std::make_unique<TGeoBSurfList>();
  Converted->SurfList().Assign(*FSurface);
  Converted->AssignNameAndColor(*this);
  TGeometry* Added = nullptr;
  // Every BeginUpdate needs its EndUpdate, so the catch block closes the bracket before it passes
  // the exception on.
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    DeleteSelf(); // frees this entity: nothing of it is used below
    Added = List->Add(std::move(Converted));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  return Added;
}

IGeometryEditFrame* TGeoSurfaceGroup::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TSurfaceGroupFrame", *this, AOwner);
}

void TGeoSurfaceGroup::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Extract Edges...", [this](TObject*) {
    if (FOwner != nullptr) StartExtractEdge(*FOwner);
  });
  AddMenuItem("Extend Edges...", [this](TObject*) {
    if (FOwner != nullptr) StartExtendEdge(*FOwner);
  });
  // The items whose state changes are kept in fields for UpdateObjectMenu. The handler tests
  // FSurface again at the click, since the list may have gone since the menu was last updated.
  FExtPolygon = AddMenuItem("Generate Polygon Mesh", [this](TObject* S) {
    if (FSurface) OnCreatePolygonMesh(S);
  });
  FExtCalSectionsMenu =
      AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  FConvertBSurfList =
      AddMenuItem("Convert to BSpline Surface List", [this](TObject*) { ConvertToBSplineSurfaceList(); });
  AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("-", {});
  FOutlineMenu = AddMenuItem("Show Outline", [this](TObject* S) { ShowOutlineClick(S); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject* S) { ShowParametersClick(S); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem("Show Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoSurfaceGroup::UpdateObjectMenu(TGMenuItem&) {
  const bool SectionArea = Style().Contains(gsHasSectionArea);
  if (FExtPolygon) FExtPolygon->Enabled = FSurface != nullptr;
  if (FConvertBSurfList) FConvertBSurfList->Enabled = FSurface != nullptr;
  if (FExtCalSectionsMenu) FExtCalSectionsMenu->Enabled = SectionArea;
  if (FOutlineMenu) {
    // The outline can be switched only while parameters or contours are drawn. The check mark also
    // shows when GetCanDrawOutline reports true although the outline flag is off.
    FOutlineMenu->Enabled = DrawParameters() || DrawContours();
    FOutlineMenu->Checked = DrawOutline() || GetCanDrawOutline();
  }
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FCalSectionsMenu) {
    FCalSectionsMenu->Checked = DrawCalculationSections();
    FCalSectionsMenu->Enabled = SectionArea;
  }
  if (FCurvatureMenu) UpdateSurfaceAnalysisMenu(*FCurvatureMenu);
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
}

void TGeoSurfaceGroup::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // Both snap options are required: with just one of stSurfaceList and stSurfaceEdge set, the
  // group offers no point.
  if (!FSurface || !Options.Contains(stSurfaceList) || !Options.Contains(stSurfaceEdge)) return;
  TMVector Position;
  if (PickBSplineSurfaceEdge(ASnapInfo.ScreenPoint(), *FSurface, ASnapInfo.View(), Position))
    ASnapInfo.AddSnapPoint(Position, stSurfaceEdge, this);
}

void TGeoSurfaceGroup::Assign(const TGeometry& AGeometry) {
  TGeoSurface::Assign(AGeometry);
  // Just the references are copied here, not FSurface; the copy gets its own merged list from its
  // own DoUpdate. Another kind of entity passes on no more than the base class takes.
  if (const auto* Other = dynamic_cast<const TGeoSurfaceGroup*>(&AGeometry)) FSurfaces->Assign(*Other->FSurfaces);
}

// Answers in a single form even when several formats are asked for, in the order whole list,
// single patches, meshes, polygons. A request for both gfSurfaces and gfMesh gets just the list.
void TGeoSurfaceGroup::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const bool AsList = F.Contains(gfSurfaces) || F.Contains(gfBSplineSurfaces);
  const bool AsPatches = F.Contains(gfSurface) || F.Contains(gfBSplineSurface);
  if (!AsList && !AsPatches && !F.Contains(gfMesh) && !F.Contains(gfPolygons)) return;
  if (Invalidated()) Update(false);
  // Without members there is nothing to hand out: no items rather than an empty surface.
  if (!FSurface) return;
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (AsList) {
    // The list and the patches are passed as pointers into FSurface, which the group goes on
    // owning and replaces at the next DoUpdate.
    AGeometryQuery.AddReference(this, FSurface.get(), GetName(), "", Color(), Selected());
  } else if (AsPatches) {
    // Patches are numbered from 1, so a group named Hull with two surfaces gives Hull(1) and
    // Hull(2).
    for (int I = 0; I < FSurface->Count(); ++I)
      AGeometryQuery.AddReference(this, FSurface->GetSurface(I), Format("%s(%d)", GetName().c_str(), I + 1), "",
                                  Color(), Selected());
  } else if (F.Contains(gfMesh)) {
    for (int I = 0; I < FSurface->Count(); ++I)
      AGeometryQuery.AddInstance(
          this, FSurface->GetSurface(I)->SurfaceMesh(AGeometryQuery.DigitisationQuality(), FSurface->Count()),
          GetName(), "", Color(), Selected());
  } else {
    AGeometryQuery.AddInstance(this, FSurface->Polygons(AGeometryQuery.DigitisationQuality()), GetName(), "",
                               Color(), Selected());
  }
}

// Writes the section name, the count, one member name per line and then the keys. Load reads by
// position up to the last name, so this order must not change.
void TGeoSurfaceGroup::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  WriteGeoLine(F, "CurveCount=" + std::to_string(FSurfaces->Count()));
  for (int I = 0; I < FSurfaces->Count(); ++I) WriteGeoLine(F, FSurfaces->GetReference(I)->Name());
  WriteGeometryKeys(F, *this);
  // Like every other hull entity the group keeps its design draught in the file.
  if (FRepresentation && FRepresentation->HasDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(FRepresentation->Draught(), 3));
  else if (HasStoredDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  // Flags are written only when set. Load has to clear the defaults of the constructor first, so
  // that a missing key means off.
  if (DrawParameters()) WriteGeoLine(F, "DrawParameters=TRUE");
  if (TGeometry::DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  WriteGeoLine(F, "");
}

// Expects the stream just after the section name, as the first line read is taken for the count.
void TGeoSurfaceGroup::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  // Only the text after the equals sign counts: CurveCount=3 gives 3. A count of zero or less
  // reads no names.
  const int Count = StrToInt(ReferencedLineValue(Line));
  FRepresentation.reset();
  FSurfaces->Clear();
  // The constructor switches outline and parameters on, while Save writes them only when they are
  // on. Without this step a group saved with both off would come back with both on.
  TGeomStates Cleared = State();
  Cleared.Exclude(gsOutline);
  Cleared.Exclude(gsParameters);
  SetState(Cleared);
  // A count past the end of the text stops there.
  for (int I = 0; I < Count; ++I) {
    if (!ReadGeoLine(F, Line)) break;
    FSurfaces->Add(Line);
  }
  // Keys may come in any order and case, and unknown ones are ignored. The first line that does
  // not split into a key and a value ends the section.
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    const std::string Upper = SurfaceGroupUpper(Key->Key);
    const bool True = SurfaceGroupUpper(Trim(Key->Value)) == "TRUE";
    // Sets the state for TRUE in any case and clears it for every other value.
    auto Flag = [&](TGeomState S) {
      TGeomStates States = State();
      States.Set(S, True);
      SetState(States);
    };
    if (Upper == "NAME")
      SetName(Key->Value);
    else if (Upper == "DESIGNDRAUGHT") {
      // Text that is no number leaves the stored draught as it was.
      double D = 0;
      if (TryTextToFloat(Trim(Key->Value), D)) SetStoredDesignDraught(D);
    } else if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
  }
  // Nothing is merged while loading; the references hold names at this point, and DoUpdate works
  // with the entities they resolve to.
  GeometryChange(false);
}

// --- the creation operation

TGeoCreateSurfaceGroup::TGeoCreateSurfaceGroup(TGeometryList* AList) : TGeoMultiSelector(AList) {}

// Accepts more than surface entities: boxes, polygon lists and developable surfaces may be picked
// as well. One pick that is no surface entity makes CreateReferenceEntity build a composite.
bool TGeoCreateSurfaceGroup::IsValidGeometry(TGeometry* AGeometry) {
  return IsSurfaceEntity(AGeometry) || dynamic_cast<TGeoPGonlist*>(AGeometry) != nullptr ||
         dynamic_cast<TGeoBox*>(AGeometry) != nullptr || dynamic_cast<TGeoDevelopableSurface*>(AGeometry) != nullptr;
}

void TGeoCreateSurfaceGroup::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (auto* S = dynamic_cast<TGeoSurface*>(AGeometry))
    S->DrawOutlineCurves(View);
  else if (auto* D = dynamic_cast<TGeoDraggableSurface*>(AGeometry))
    D->DrawOutlineCurves(View);
  else if (auto* E = dynamic_cast<TGeoEditableSurface*>(AGeometry))
    E->DrawOutlineCurves(View);
}

bool TGeoCreateSurfaceGroup::CanCreateReference() const { return FSelectedObjects->Count() > 1; }

bool TGeoCreateSurfaceGroup::CanCreateList() const {
  if (FSelectedObjects->Count() <= 1) return false;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (!FSelectedObjects->GetObject(I)->Style().Contains(gsHasBSplineSurface)) return false;
  return true;
}

TGeometry* TGeoCreateSurfaceGroup::Finished(TGeometry* AAdded) {
  // The owner is copied to a local variable because ResetOperation ends this operation, and
  // nothing of it should be read afterwards.
  TGeometryList* List = FOwner;
  AAdded->Draw();
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(AAdded);
  return AAdded;
}

TGeometry* TGeoCreateSurfaceGroup::CreateReferenceEntity() {
  if (!CanCreateReference() || FOwner == nullptr) return nullptr;
  bool AllSurfaces = true;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    AllSurfaces = AllSurfaces && IsSurfaceEntity(FSelectedObjects->GetObject(I));
  std::unique_ptr<TGeometry> Entity;
  TGeometryReferencesList* References = nullptr;
  if (AllSurfaces) {
    auto Group = std::make_unique<TGeoSurfaceGroup>();
    // The pointer stays good after the move below: ownership passes to Entity, but the object
    // itself stays where it is.
    References = &Group->Surfaces();
    Entity = std::move(Group);
  } else {
    auto Composite = std::make_unique<TGeoCompositeSurface>();
    References = &Composite->Surfaces();
    Entity = std::move(Composite);
  }
  for (int I = 0; I < FSelectedObjects->Count(); ++I) {
    TGeometry* G = FSelectedObjects->GetObject(I);
    // The name must exist before the reference is added, since the reference finds its entity by
    // name.
    G->InitialiseName("Surface1");
    References->Add(G);
  }
  Entity->SetDrawParameters(true);
  return Finished(FOwner->Add(std::move(Entity)));
}

TGeometry* TGeoCreateSurfaceGroup::CreateSurfaceList() {
  if (!CanCreateList() || FOwner == nullptr) return nullptr;
  auto Entity = std::make_unique<TGeoBSurfList>();
  // The result is ignored, so a pick that is no surface entity adds nothing and does not stop the
  // others. The new list holds copies and keeps no link to the picks.
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    MergeEntitySurfaces(*FSelectedObjects->GetObject(I), Entity->SurfList());
  Entity->SetDrawParameters(true);
  Entity->GeometryChange(false);
  return Finished(FOwner->Add(std::move(Entity)));
}

IGeometryEditFrame* TGeoCreateSurfaceGroup::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateSurfaceGroupFrame", *this, AOwner);
}

} // namespace hulvane
