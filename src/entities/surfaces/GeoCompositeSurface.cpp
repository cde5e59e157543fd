/*
 * Presents a list of referenced entities as one hull. Member data is gathered lazily by
 * Representation() into a single composite representation, and drawing, hydrostatics, section
 * areas and the extraction operations all work on that object. A change of geometry or of
 * membership discards it, and the next request rebuilds it. The design draught must outlive that,
 * so it moves between the representation and a stored pair of fields. Because the representation
 * holds the members' data, it has to be released before the references or the members go. Save and
 * Load keep the members by name.
 */
#include "entities/surfaces/GeoCompositeSurface.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <limits>
#include <ostream>

#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoSurface.h"
#include "entities/surfaces/ReferencedCurveSurface.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryFile.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Its data class name is the same string that Save writes in square brackets at the head of the
// entry.
class TGeoCompositeSurfaceClass : public TGeometryClassOf<TGeoCompositeSurface> {
public:
  std::string DataClassName() const override { return TGeoCompositeSurface::DataClass; }
  int IconIndex() const override { return TGeoCompositeSurface::Icon; }
};

// Used for keys and flag values, which makes both case-insensitive on loading. The character goes
// through unsigned char because toupper is undefined for negative values.
std::string CompositeUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  return S;
}

// The object a member adds to the composite: a surface entity's surface, else its data.
TObject* CompositeMemberObject(TGeometry& AMember) {
  if (IsSurfaceEntityObject(&AMember)) return SurfaceEntityData(AMember);
  return AMember.GetData();
}

} // namespace

// One descriptor, constructed on the first call and shared by all composites.
const TGeometryClassDescriptor& GeoCompositeSurfaceClass() {
  static const TGeoCompositeSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCompositeSurface::GeometryClass() const { return GeoCompositeSurfaceClass(); }

TGeoCompositeSurface::TGeoCompositeSurface() : FSurfaces(std::make_unique<TGeometryReferencesList>(this)) {
  // The base class's styles are extended, not replaced: the current set is read, added to and set
  // back. The states below are treated the same way.
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsCopy, gsRender, gsHasMirrored, gsHasOutline, gsHasParameters, gsHasContours,
                       gsHasRepresentation, gsHasHydrostatics, gsHasSectionArea})
    Styles.Include(S);
  SetStyle(Styles);
  TGeomStates States = State();
  // A new composite starts with outline and parameters on, while contours stay as the base class
  // left them.
  States.Include(gsOutline);
  States.Include(gsParameters);
  SetState(States);
  // The handlers capture this, so the destructor has to detach them before the list is destroyed.
  FSurfaces->OnInvalidating = [this](TGeometry*, TGeometryReference*) { GeometryChange(false); };
  FSurfaces->OnUpdating = [this](TGeometry*, TGeometryReference*) { GeometryChange(false); };
  // The list drops the reference afterwards; the representation, which holds the member's
  // data, is freed before the member goes.
  FSurfaces->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    FRepresentation.reset();
    // Runs while the reference is still in the list, so the undo record is taken before the member
    // is lost.
    ModifyUndo();
    Invalidate();
  };
}

TGeoCompositeSurface::~TGeoCompositeSurface() {
  // The representation goes first because it holds member data. The handlers are cleared next, so
  // that destroying the list cannot call back into a composite that is already partly gone.
  FRepresentation.reset();
  FSurfaces->OnInvalidating = nullptr;
  FSurfaces->OnUpdating = nullptr;
  FSurfaces->OnDeleting = nullptr;
  FSurfaces.reset();
}

// Answers nullptr for an index out of range and also for a reference that has no entity at the
// moment, so callers have to check even when they stay below GetChildCount.
TGeometry* TGeoCompositeSurface::GetChildren(int Index) const {
  TGeometryReference* R = Index >= 0 && Index < FSurfaces->Count() ? FSurfaces->GetReference(Index) : nullptr;
  return R != nullptr ? R->Geometry() : nullptr;
}

TCompositeHullRepresentation& TGeoCompositeSurface::Representation() {
  // A pending invalidation is settled first, before it is decided whether the existing
  // representation can be returned.
  if (Invalidated()) Update(false);
  if (FRepresentation) return *FRepresentation;
  auto Rep = std::make_unique<TCompositeHullRepresentation>();
  // The owner is looked up when contours are requested, not when the representation is built. A
  // composite outside a document can therefore still be built, and it throws only if something
  // needs its contours.
  Rep->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
    if (FOwner == nullptr)
      throw Exception("TGeoCompositeSurface.RequestContours - The owner of the composite surface is not yet available");
    AContours = FOwner->Contours();
  };
  for (int I = 0; I < FSurfaces->Count(); ++I) {
    TGeometry* Member = FSurfaces->GetReference(I)->Geometry();
    // References without an entity are passed over, and so is the composite itself, which cannot
    // be part of its own hull. Such references stay in the list.
    if (Member == nullptr || Member == this) continue;
    if (TObject* Data = CompositeMemberObject(*Member);
        Data != nullptr && TCompositeHullRepresentation::CanRepresent(*Data))
      Rep->Add(*Data);
  }
  Rep->SetMirrored(Mirrored());
  // A draught saved from an earlier representation, or read from a file, is handed over once.
  // Clearing the flag makes the representation its holder from here on.
  if (FHasStoredDesignDraught) {
    Rep->SetDraught(FStoredDesignDraught);
    FHasStoredDesignDraught = false;
  }
  // Published only when complete, so an exception during the build leaves no half-filled
  // representation behind.
  FRepresentation = std::move(Rep);
  return *FRepresentation;
}

// The indices may be unsorted, repeated or out of range. With four members, {3, 1, 3, 9} becomes
// {1, 3}. If nothing valid remains, no undo record is made.
void TGeoCompositeSurface::RemoveMembers(const std::vector<int>& AIndices) {
  std::vector<int> Rows = AIndices;
  std::sort(Rows.begin(), Rows.end());
  Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
  std::erase_if(Rows, [this](int R) { return R < 0 || R >= FSurfaces->Count(); });
  if (Rows.empty()) return;
  ModifyUndo();
  Undraw();
  // Freed before the references are deleted, since it holds the data of the members that leave.
  FRepresentation.reset();
  // Deletes from the highest index down, so the lower ones still to come keep their meaning: for
  // {1, 3}, row 3 goes first and row 1 is still the same member.
  for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) FSurfaces->Delete(FSurfaces->GetReference(*It));
  Draw();
  GeometryChange(true);
}

void TGeoCompositeSurface::AddSelectedMembers() {
  if (FOwner == nullptr) return;
  std::vector<TGeometry*> Adding;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // Entities without a name are left out because Save writes members by name and Load finds them
    // again the same way.
    if (!G->Selected() || G == this || G->GetName().empty()) continue;
    bool Member = false;
    for (int J = 0; J < FSurfaces->Count() && !Member; ++J) Member = FSurfaces->GetReference(J)->Geometry() == G;
    if (!Member) Adding.push_back(G);
  }
  // The candidates are collected before anything is touched, so a selection that adds nothing
  // causes no undo record and no redraw.
  if (Adding.empty()) return;
  ModifyUndo();
  Undraw();
  FRepresentation.reset();
  for (TGeometry* G : Adding) FSurfaces->Add(G);
  Draw();
  GeometryChange(true);
}

void TGeoCompositeSurface::SetDrawNormal(bool Value) {
  if (Value == FDrawNormal) return;
  // The flag changes between Undraw and Draw because both pass through DrawItems, which reads it.
  // Undrawing after the change would cover a different set of items from the one on screen.
  Undraw();
  FDrawNormal = Value;
  Draw();
}

// Copies the draught out of the live representation without dropping it, and passes on the
// mirrored state, which may have changed since the build.
void TGeoCompositeSurface::DoUpdate() {
  if (FRepresentation && FRepresentation->HasDraught()) {
    FHasStoredDesignDraught = true;
    FStoredDesignDraught = FRepresentation->Draught();
  }
  if (FRepresentation) FRepresentation->SetMirrored(Mirrored());
  TGeometry::DoUpdate();
}

void TGeoCompositeSurface::ChangeHook() {
  TGeometry::ChangeHook();
  // Rebuilt over the members' current data on the next use; a draught set on it carries over.
  if (FRepresentation && FRepresentation->HasDraught()) {
    FHasStoredDesignDraught = true;
    FStoredDesignDraught = FRepresentation->Draught();
  }
  // Must come after the draught has been saved above, otherwise the value would be lost with the
  // representation.
  FRepresentation.reset();
}

TMaxMin TGeoCompositeSurface::CalculateBoundsBox() {
  // An empty composite answers a cleared box without building a representation.
  if (FSurfaces->Count() == 0) {
    TMaxMin Box;
    Box.Clear();
    return Box;
  }
  return Representation().Size();
}

// The draught may sit in either place, and both are checked without building anything, which a
// const method could not do.
bool TGeoCompositeSurface::GetHasDesignDraught() const {
  return (FRepresentation && FRepresentation->HasDraught()) || FHasStoredDesignDraught;
}
double TGeoCompositeSurface::GetDesignDraught() { return Representation().Draught(); }
void TGeoCompositeSurface::SetDesignDraught(double Value) {
  // The pending value is dropped first, so that a representation built by the next call does not
  // start with the old draught.
  FHasStoredDesignDraught = false;
  Representation().SetDraught(Value);
  Invalidate();
  Redraw();
}
THydrostaticsSummary TGeoCompositeSurface::GetHydrostatics() { return Representation().Hydrostatics(); }
TSectionsSummary TGeoCompositeSurface::GetSectionArea() {
  TSectionsSummary Result;
  // The summary may be missing, in which case the caller gets a default one. The result is a copy
  // and stays valid after the representation is rebuilt.
  if (TSectionsSummary* Summary = Representation().SectionArea()) Result.Assign(*Summary);
  return Result;
}
TPolylineList* TGeoCompositeSurface::GetCalculationSections() { return Representation().CalculationSections(); }
// The pointer stays owned by the composite and dies with the next reset, so callers must not keep
// it across a change of geometry or members.
THullRepresentation* TGeoCompositeSurface::GetHullRepresentation() { return &Representation(); }
THydrostaticsSummary TGeoCompositeSurface::EvaluateHydrostatics(const TMPlane& Waterplane) {
  return Representation().EvaluateHydrostatics(Waterplane);
}
TSectionsSummary TGeoCompositeSurface::EvaluateSectionArea(const TMPlane& Waterplane) {
  TSectionsSummary Result;
  if (std::unique_ptr<TSectionsSummary> Summary = Representation().EvaluateSectionArea(Waterplane))
    Result.Assign(*Summary);
  return Result;
}

void TGeoCompositeSurface::DrawItems(IGraphics& View, bool ANoColor) {
  TCompositeHullRepresentation& Rep = Representation();
  // The outline is the fallback when neither parameters nor contours are shown, so the composite
  // does not vanish from the view. With parameters on and contours off, it appears only if its own
  // flag is set.
  if ((!DrawParameters() && !GetCanDrawContours()) || TGeometry::DrawOutline()) Rep.DrawOutline(View);
  if (DrawParameters()) Rep.DrawParameters(View);
  if (GetCanDrawContours()) {
    // Contours are the only item whose drawing differs between Draw and UnDraw.
    if (ANoColor)
      Rep.DrawIntersectionsNoColor(View);
    else
      Rep.DrawIntersections(View);
  }
  if (GetCanDrawCalculationSections()) Rep.DrawCalculationSections(View);
  if (FDrawNormal) Rep.DrawNormals(View);
}

void TGeoCompositeSurface::Draw(IGraphics& View) { DrawItems(View, false); }
void TGeoCompositeSurface::UnDraw(IGraphics& View) { DrawItems(View, true); }

void TGeoCompositeSurface::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

void TGeoCompositeSurface::Render(IGraphics& View) {
  // The material applies to OpenGL views only; other views go straight to the representation.
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(Color(), 0xFFFFFF, 110);
  TCompositeHullRepresentation& Rep = Representation();
  Rep.SetMirrored(Mirrored());
  Rep.Render(View);
}

void TGeoCompositeSurface::DrawCalculationSectionCurves(IGraphics& View) { Representation().DrawCalculationSections(View); }
void TGeoCompositeSurface::DrawWaterplane(IGraphics& View) { Representation().DrawWaterplane(View); }
void TGeoCompositeSurface::DrawCentreOfBuoyancy(IGraphics& View) { Representation().DrawCentreOfBuoyancy(View); }

// The largest double is farther than any real hit, so a search for the nearest entity passes over
// the composite.
double TGeoCompositeSurface::SelectByPoint(const TPoint&, IGraphics&) { return std::numeric_limits<double>::max(); }
bool TGeoCompositeSurface::SelectByRegion(const TRect&, IGraphics&) { return false; }

void TGeoCompositeSurface::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) {
    // Only the contours are reset; the rest of the representation and its draught stay.
    if (FRepresentation) FRepresentation->ResetContours();
  } else if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) {
    if (FRepresentation) {
      FRepresentation->ResetHydrostatics();
      // The draught is cleared in both places before Update, because DoUpdate would copy a
      // remaining one back into the stored fields.
      FRepresentation->ResetDraught();
      FHasStoredDesignDraught = false;
      FStoredDesignDraught = 0;
      Invalidate();
      Update(false);
    }
  }
}

void TGeoCompositeSurface::Evaluate(TCommand& ACommand) {
  TGeometry::Evaluate(ACommand);
  // The base class has first call on the command; the composite's own names are tried only if it
  // is still unprocessed.
  if (ACommand.Processed()) return;
  using TCompositeOperation = TGeometry* (TGeoCompositeSurface::*)();
  const std::pair<const char*, TCompositeOperation> Operations[] = {
      {"*.GeneratePolygonMesh", &TGeoCompositeSurface::GeneratePolygonMesh},
      {"*.CreateCalculationSections", &TGeoCompositeSurface::CreateCalculationSections},
      {"*.ExtractContours", &TGeoCompositeSurface::ExtractContours}};
  for (const auto& [Spec, Operation] : Operations) {
    if (ACommand.Match(Spec, true)) {
      TGeometry* Made = (this->*Operation)();
      ACommand.Return(Made != nullptr ? MakeAlias(FOwner, Made) : TAlias{});
      return;
    }
    // A failed match can still leave the command processed, and then no further name is tried.
    if (ACommand.Processed()) return;
  }
  const char* Specs[] = {"*.Mirrored", "*.DrawOutline", "*.DrawParameters", "*.DrawContours",
                         "*.DrawCalculationSections"};
  // The index ties each name to its case in the switch, so both must keep the same order: 3 is
  // "*.DrawContours". A new name also needs a higher loop limit.
  for (int I = 0; I < 5; ++I) {
    if (!ACommand.Match(Specs[I], vtBoolean, false)) {
      if (ACommand.Processed()) return;
      continue;
    }
    // The same name serves for setting and reading. An assignment returns no value, while a read
    // returns the current flag.
    const bool Assignment = ACommand.Format() == cfDotEquals;
    const bool Value = Assignment ? ACommand.AssignedValue()->BoolValue() : false;
    bool Current = false;
    switch (I) {
      case 0: if (Assignment) SetMirrored(Value); else Current = Mirrored(); break;
      case 1: if (Assignment) SetDrawOutline(Value); else Current = TGeometry::DrawOutline(); break;
      case 2: if (Assignment) SetDrawParameters(Value); else Current = DrawParameters(); break;
      case 3: if (Assignment) SetDrawContours(Value); else Current = State().Contains(gsContours); break;
      default: if (Assignment) SetDrawCalculationSections(Value); else Current = DrawCalculationSections(); break;
    }
    if (Assignment)
      ACommand.Return();
    else
      ACommand.Return(Current);
    return;
  }
}

TGeometry* TGeoCompositeSurface::AddDerivedEntity(std::unique_ptr<TGeometry> AEntity) {
  // Takes ownership in either case: without a document, the entity is destroyed on return.
  if (!AEntity || FOwner == nullptr) return nullptr;
  FOwner->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  TGeometry* Added = FOwner->Add(std::move(AEntity));
  FOwner->EndUpdate(false);
  return Added;
}

TGeometry* TGeoCompositeSurface::GeneratePolygonMesh() {
  if (FOwner == nullptr) return nullptr;
  TPolygonList* Polygons = Representation().PolygonRepresentation();
  // An empty mesh counts as nothing to take, so no empty entity is added to the document.
  if (Polygons == nullptr || Polygons->Count() == 0) return nullptr;
  return AddDerivedEntity(MakeRegisteredEntity("TPolygonList", *Polygons));
}

TGeometry* TGeoCompositeSurface::CreateCalculationSections() {
  if (FOwner == nullptr) return nullptr;
  TPolylineList* Sections = Representation().CalculationSections();
  if (Sections == nullptr || Sections->Count() == 0) return nullptr;
  return AddDerivedEntity(MakeRegisteredEntity("TPolylineList", *Sections));
}

TGeometry* TGeoCompositeSurface::ExtractContours() {
  if (FOwner == nullptr) return nullptr;
  TPolylineList* Intersections = Representation().Intersections();
  if (Intersections == nullptr || Intersections->Count() == 0) return nullptr;
  // Colours are removed from a local copy, so the contours held by the representation keep theirs
  // for drawing.
  TPolylineList Copy;
  Copy.Assign(*Intersections);
  Copy.RemoveColor();
  return AddDerivedEntity(MakeRegisteredEntity("TPolylineList", Copy));
}

void TGeoCompositeSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  // The returned items are kept in fields so that UpdateObjectMenu can set their state later.
  FExtPolygon = AddMenuItem("Generate Polygon Mesh", [this](TObject*) { GeneratePolygonMesh(); });
  FExtCalSectionsMenu = AddMenuItem("Create Calculation Sections", [this](TObject*) { CreateCalculationSections(); });
  FExtContours = AddMenuItem("Extract Contours", [this](TObject*) { ExtractContours(); });
  AddMenuItem("-", {});
  FOutlineMenu = AddMenuItem("Show Outline", [this](TObject*) { SetDrawOutline(!TGeometry::DrawOutline()); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject*) { SetDrawParameters(!DrawParameters()); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject*) { SetDrawContours(!DrawContours()); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections",
                                 [this](TObject*) { SetDrawCalculationSections(!DrawCalculationSections()); });
  FMirrorMenu = AddMenuItem("Show Mirrored", [this](TObject*) { SetMirrored(!Mirrored()); });
}

void TGeoCompositeSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  const bool Sections = Style().Contains(gsHasSectionArea);
  // Each item is tested for null, so updating is harmless before the menu has been populated.
  if (FExtCalSectionsMenu) FExtCalSectionsMenu->Enabled = Sections;
  if (FOutlineMenu) {
    // With neither parameters nor contours shown, DrawItems falls back to the outline, so there is
    // nothing to switch and the item is disabled.
    FOutlineMenu->Enabled = DrawParameters() || DrawContours();
    FOutlineMenu->Checked = TGeometry::DrawOutline() || GetCanDrawOutline();
  }
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FCalSectionsMenu) {
    FCalSectionsMenu->Enabled = Sections;
    FCalSectionsMenu->Checked = DrawCalculationSections();
  }
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
}

IGeometryEditFrame* TGeoCompositeSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCompositeSurfaceGroupFrame", *this, AOwner);
}

void TGeoCompositeSurface::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoCompositeSurface*>(&AGeometry);
  // An entity of another kind gives only the base class's properties, and the members here stay as
  // they are.
  if (Other == nullptr) return;
  FRepresentation.reset();
  FSurfaces->Assign(*Other->FSurfaces);
}

void TGeoCompositeSurface::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  // The count precedes the names because Load uses it to tell member lines from the key lines that
  // follow.
  WriteGeoLine(F, "CurveCount=" + std::to_string(FSurfaces->Count()));
  for (int I = 0; I < FSurfaces->Count(); ++I) WriteGeoLine(F, FSurfaces->GetReference(I)->Name());
  WriteGeometryKeys(F, *this);
  // Like every other hull entity the composite keeps its design draught in the file.
  if (GetHasDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(FRepresentation && FRepresentation->HasDraught()
                                                           ? FRepresentation->Draught()
                                                           : FStoredDesignDraught,
                                                       3));
  // A flag is written only when set.
  if (State().Contains(gsParameters)) WriteGeoLine(F, "DrawParameters=TRUE");
  if (State().Contains(gsOutline)) WriteGeoLine(F, "DrawOutline=TRUE");
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (State().Contains(gsMirrored)) WriteGeoLine(F, "Mirrored=TRUE");
  WriteGeoLine(F, "");
}

void TGeoCompositeSurface::Load(std::istream& F) {
  std::string Line;
  // Reading starts at the count line, so the bracketed class name must already have been consumed.
  ReadGeoLine(F, Line);
  const int Count = StrToInt(ReferencedLineValue(Line));
  // The old representation goes before the list is cleared, in keeping with the rule that it never
  // outlasts its members.
  FRepresentation.reset();
  FSurfaces->Clear();
  // A count past the end of the text stops there.
  for (int I = 0; I < Count; ++I) {
    if (!ReadGeoLine(F, Line)) break;
    FSurfaces->Add(Line);
  }
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    // The first line that does not split into key and value ends the entry. Keys that are not
    // recognised below are skipped.
    if (!Key) break;
    const std::string Upper = CompositeUpper(Key->Key);
    const bool True = CompositeUpper(Trim(Key->Value)) == "TRUE";
    auto Flag = [&](TGeomState S) {
      TGeomStates States = State();
      // Any value other than TRUE clears the state, and a key that is absent leaves it as it was.
      States.Set(S, True);
      SetState(States);
    };
    if (Upper == "NAME")
      SetName(Key->Value);
    else if (Upper == "DESIGNDRAUGHT") {
      double D = 0;
      // Text that is not a number leaves the stored draught unchanged. A valid one waits here
      // until Representation() hands it over.
      if (TryTextToFloat(Trim(Key->Value), D)) {
        FHasStoredDesignDraught = true;
        FStoredDesignDraught = D;
      }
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
  // Announced once, after members and keys have all been read.
  GeometryChange(false);
}

} // namespace hulvane
