/*
 * Keeps a surface in step with two referenced curves and lets the user pick the curves for a new
 * one. Reference callbacks mark the entity as stale, DoUpdate checks that mark and the curves'
 * serial ids, and RegenerateSurface rebuilds through BuildDevelopableSurface, which the picking
 * operation also uses for its preview. FSurface may be null, so DrawItems, Render, the selection
 * tests and the extraction methods check it first. FRepresentation is made lazily by
 * Representation and holds a raw pointer to FSurface, so it must be dropped before that surface
 * is.
 */
#include "entities/surfaces/GeoDevelopableSurface.h"

#include <exception>
#include <istream>
#include <limits>
#include <ostream>

#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/ReferencedCurveSurface.h"
#include "foundation/Formatting.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Raises only a to z, by arithmetic and without regard to locale: 'd' is 100 - 97 + 65 = 68, which
// is 'D'. Load uses it to compare keys and the word TRUE in any letter case.
std::string DevSurfUpper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

TGeometryUpdateOptions DevSurfUpdateOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

// Starts the creation from a list or from a script command. CreateEntity here only installs the
// picking operation; the entity itself is made later, by CreateDynamicSurface.
class TGeoDevelopableSurfaceClass : public TGeometryClassOf<TGeoDevelopableSurface> {
public:
  std::string DataClassName() const override { return TGeoDevelopableSurface::DataClass; }
  int IconIndex() const override { return TGeoDevelopableSurface::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateDevelopableSurface>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoDevelopableSurface") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoDevelopableSurfaceClass() {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference.
  static const TGeoDevelopableSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoDevelopableSurface::GeometryClass() const { return GeoDevelopableSurfaceClass(); }

std::unique_ptr<TDevelopableSurface> BuildDevelopableSurface(TGeometry* ACurve1, TGeometry* ACurve2) {
  if (!HasCurveStyle(ACurve1, gsHasBSpline) || !HasCurveStyle(ACurve2, gsHasBSpline)) return nullptr;
  try {
    // C1 and C2 live only until this function returns, while the surface goes on living with the
    // caller. If a conversion or Generate throws, the unique_ptrs free whatever was already made.
    std::unique_ptr<TBSpline> C1 = CurveBSplineForm(*ACurve1);
    std::unique_ptr<TBSpline> C2 = CurveBSplineForm(*ACurve2);
    auto Surface = std::make_unique<TDevelopableSurface>();
    Surface->SetExtension(seQuadratic);
    Surface->Generate(*C1, *C2);
    return Surface;
  } catch (const std::exception& E) {
    GlobalConsole->Writeln(std::string(E.what()));
    return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// TGeoDevelopableSurface

TGeoDevelopableSurface::TGeoDevelopableSurface()
    : FCurve1(std::make_unique<TGeometryReference>(this)), FCurve2(std::make_unique<TGeometryReference>(this)),
      FSurface(std::make_unique<TDevelopableSurface>()) {
  // The set is extended and written back, so the styles given by TGeometry stay in it.
  TGeomStyles Styles = Style();
  // With gsHasOutline "Show Outline" can switch the outline on over the rulings and off again.
  for (TGeomStyle S : {gsCopy, gsRender, gsHasMirrored, gsHasOutline, gsHasParameters, gsHasContours,
                       gsHasRepresentation, gsHasHydrostatics, gsHasSectionArea})
    Styles.Include(S);
  SetStyle(Styles);
  InstallHandlers(*FCurve1);
  InstallHandlers(*FCurve2);
  TGeomStates States = State();
  States.Include(gsOutline);
  States.Include(gsParameters);
  SetState(States);
}

TGeoDevelopableSurface::~TGeoDevelopableSurface() {
  // The handlers capture this. They are cleared before the references are released, so that no
  // callback can reach an entity that is already being destroyed.
  for (TGeometryReference* R : {FCurve1.get(), FCurve2.get()}) {
    R->OnInvalidating = nullptr;
    R->OnUpdating = nullptr;
    R->OnDeleting = nullptr;
    R->OnEditUpdate = nullptr;
  }
  FCurve1.reset();
  FCurve2.reset();
}

void TGeoDevelopableSurface::InstallHandlers(TGeometryReference& AReference) {
  AReference.OnInvalidating = [this](TGeometry*, TGeometryReference*) {
    // Only the mark is set here and the rebuild waits for DoUpdate, so changes to both curves
    // before one update cost a single rebuild.
    FCurvesChanged = true;
    GeometryChange(false);
  };
  // A curve that changed while it was already out of date reports only its update: the next
  // update of the surface still has to rebuild.
  AReference.OnUpdating = [this](TGeometry*, TGeometryReference*) { FCurvesChanged = true; };
  // The surface cannot outlive either of its curves.
  AReference.OnDeleting = [this](TGeometry*, TGeometryReference*) {
    // The undo record must be taken while the entity is still in place. Nothing may follow
    // DeleteSelf here, as the entity may be gone by then.
    ModifyUndo();
    DeleteSelf();
  };
  AReference.OnEditUpdate = [this](TGeometry*, TGeometryReference*, IGraphics& View) {
    // During an edit the rebuild happens at once instead of in DoUpdate. UnDraw erases by going
    // through the items of the present surface, so it has to run before that surface is replaced.
    UnDraw(View);
    RegenerateSurface();
    Draw(View);
  };
}

void TGeoDevelopableSurface::RegenerateSurface() {
  // The representation goes first because it points at the surface freed on the next line.
  FRepresentation.reset();
  FSurface.reset();
  ++FRegenerations;
  TGeometry* Curve1 = FCurve1->Geometry();
  TGeometry* Curve2 = FCurve2->Geometry();
  // An unset curve is recorded as 0, the same value DoUpdate uses for it, so a missing curve
  // compares as unchanged at the next update.
  FBuiltFrom[0] = Curve1 != nullptr ? Curve1->SerialId() : 0;
  FBuiltFrom[1] = Curve2 != nullptr ? Curve2->SerialId() : 0;
  // Cleared whether or not the build succeeds: after a failure FSurface stays null and is not
  // tried again at each update, only once a curve changes or is replaced.
  FCurvesChanged = false;
  FSurface = BuildDevelopableSurface(Curve1, Curve2);
}

TDevelopableSurfaceRepresentation& TGeoDevelopableSurface::Representation() {
  // The new representation takes whatever FSurface holds now, null included. A draught kept from a
  // file or from the previous representation is handed over here, and the flag is cleared because
  // the representation holds the value from then on.
  if (!FRepresentation) {
    FRepresentation = std::make_unique<TDevelopableSurfaceRepresentation>(FSurface.get());
    FRepresentation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
      // Contours are looked up on request and not stored, so they follow the present owner;
      // without an owner the answer is null.
      AContours = Owner() ? Owner()->Contours() : nullptr;
    };
    if (FHasStoredDesignDraught) {
      FRepresentation->SetDraught(FStoredDesignDraught);
      FHasStoredDesignDraught = false;
    }
  }
  return *FRepresentation;
}

void TGeoDevelopableSurface::DoUpdate() {
  // The rebuilt surface gets a new representation: the draught set on the old one carries over.
  if (FRepresentation && FRepresentation->HasDraught()) {
    // When a rebuild follows, a draught of 1.25 is saved here, outlives the reset in
    // RegenerateSurface and is set again by the Representation call at the end.
    FStoredDesignDraught = FRepresentation->Draught();
    FHasStoredDesignDraught = true;
  }
  // Only a change of the curves rebuilds: a new colour or display switch invalidates the entity
  // too, and must leave the surface (and its cached drawings) as they are.
  auto IdOf = [](TGeometry* G) { return G != nullptr ? G->SerialId() : uint64_t{0}; };
  // The mark catches a curve that changed, the ids catch a reference that now leads to another
  // entity. If the surface was built from ids 7 and 9 and the curves are now 7 and 12, it is
  // rebuilt even with the mark clear.
  if (FCurvesChanged || FBuiltFrom[0] != IdOf(FCurve1->Geometry()) || FBuiltFrom[1] != IdOf(FCurve2->Geometry()))
    RegenerateSurface();
  TGeometry::DoUpdate();
  // This call also makes the representation if the rebuild dropped it, so one exists after each
  // update.
  Representation().SetMirrored(Mirrored());
}

void TGeoDevelopableSurface::ChangeHook() {
  TGeometry::ChangeHook();
  // Representation() is avoided on purpose: it would create an object, and use up a stored
  // draught, just to reset it.
  if (FRepresentation) FRepresentation->Reset();
}

TGeometry* TGeoDevelopableSurface::GetChildren(int Index) const {
  // Index 1 is the second curve and any other index the first. Either may be null while its
  // reference is unset.
  return Index == 1 ? FCurve2->Geometry() : FCurve1->Geometry();
}

void TGeoDevelopableSurface::SetShadeDevelopability(bool Value) {
  if (Value == FShadeDevelopability) return;
  // The undo record comes before the change. Shading affects only the rulings, so the picture is
  // erased and redrawn only while they are shown.
  ModifyUndo();
  if (DrawParameters()) Undraw();
  FShadeDevelopability = Value;
  Invalidate();
  if (DrawParameters()) Draw();
}

std::vector<std::string> TGeoDevelopableSurface::EnumerateCurve1() const {
  return ReferencedCurveNames(Owner(), FCurve2->Geometry(), gsHasBSpline);
}

std::vector<std::string> TGeoDevelopableSurface::EnumerateCurve2() const {
  return ReferencedCurveNames(Owner(), FCurve1->Geometry(), gsHasBSpline);
}

void TGeoDevelopableSurface::ChooseCurve(int AIndex, const std::string& AName) {
  TGeometryReference& Reference = AIndex == 1 ? *FCurve1 : *FCurve2;
  TGeometry* Target = Owner() ? Owner()->GetObjectByName(AName) : nullptr;
  // A surface cannot be built from itself, so its own name counts as no curve, just like an
  // unknown name.
  if (Target == this) Target = nullptr;
  if (Target == Reference.Geometry()) return;
  // The undo record and the erasing both need the old curve, so they come before SetGeometry.
  // Choosing the present curve again has already returned and leaves no undo step.
  ModifyUndo();
  Undraw();
  Reference.SetGeometry(Target);
  FCurvesChanged = true;
  GeometryChange(false);
  Draw();
}

// --- drawing

void TGeoDevelopableSurface::DrawItems(IGraphics& View, bool AErase) {
  // Draw and UnDraw share this one list of items, so whatever is added for drawing is also gone
  // through when erasing.
  if (!FSurface) return;
  TDevelopableSurfaceRepresentation& Rep = Representation();
  // The outline stands in when neither rulings nor contours are shown, so the surface stays
  // visible with both switches off. With either of them on, it needs its own switch.
  if ((!DrawParameters() && !DrawContours()) || DrawOutline()) Rep.DrawOutline(View);
  if (DrawParameters()) {
    if (FShadeDevelopability && !AErase)
      Rep.DrawRulingLines(View);
    else
      Rep.DrawParameters(View);
  }
  if (DrawContours()) {
    if (AErase)
      Rep.DrawIntersectionsNoColor(View);
    else
      Rep.DrawIntersections(View);
  }
  if (DrawCalculationSections()) Rep.DrawCalculationSections(View);
}

void TGeoDevelopableSurface::Draw(IGraphics& View) { DrawItems(View, false); }
void TGeoDevelopableSurface::UnDraw(IGraphics& View) { DrawItems(View, true); }

void TGeoDevelopableSurface::DrawRaw(IGraphics& View) {
  // Draws nothing while there is no representation and does not create one.
  if (FRepresentation) FRepresentation->DrawOutline(View);
}

void TGeoDevelopableSurface::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

void TGeoDevelopableSurface::Render(IGraphics& View) {
  if (!FSurface) return;
  // Draw goes through Representation(), which creates the missing object, so the next call gets
  // past this test.
  if (!FRepresentation) {
    Draw(View);
    return;
  }
  // The material is OpenGL state and is set only when the view really is an OpenGL one.
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(Color(), clWhite, 110);
  FRepresentation->SetMirrored(Mirrored());
  FRepresentation->Render(View);
}

void TGeoDevelopableSurface::DrawCalculationSectionCurves(IGraphics& View) {
  Representation().DrawCalculationSections(View);
}
void TGeoDevelopableSurface::DrawWaterplane(IGraphics& View) { Representation().DrawWaterplane(View); }
void TGeoDevelopableSurface::DrawCentreOfBuoyancy(IGraphics& View) { Representation().DrawCentreOfBuoyancy(View); }

double TGeoDevelopableSurface::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // Without a surface the answer is the largest double, further away than any real hit.
  if (!FSurface) return std::numeric_limits<double>::max();
  return FSurface->SelectByPoint(ScreenPoint, View);
}

bool TGeoDevelopableSurface::SelectByRegion(const TRect& Region, IGraphics& View) {
  return FSurface && FSurface->SelectByRect(Region, View);
}

TMaxMin TGeoDevelopableSurface::CalculateBoundsBox() {
  TMaxMin Box;
  // The box is joined from the curves and not from the surface, so it is available even when no
  // surface could be built. Unset curves and unassigned boxes are left out.
  Box.Clear();
  for (TGeometryReference* R : {FCurve1.get(), FCurve2.get()})
    if (TGeometry* G = R->Geometry()) {
      const TMaxMin& B = G->BoundsBox();
      if (!B.Unassigned()) Box.Add(B);
    }
  // Mirroring is across Y = 0, so the limit further from zero sets both: Y from -1 to 3 becomes -3
  // to 3, and -5 to -1 becomes -5 to 5.
  if (Mirrored() && !Box.Unassigned()) {
    if (std::abs(Box.MinY) < std::abs(Box.MaxY))
      Box.MinY = -Box.MaxY;
    else if (std::abs(Box.MinY) > std::abs(Box.MaxY))
      Box.MaxY = -Box.MinY;
  }
  return Box;
}

// --- hull services

bool TGeoDevelopableSurface::GetHasDesignDraught() const { return FRepresentation && FRepresentation->HasDraught(); }
// Creates the representation if needed, whereas GetHasDesignDraught only looks at an existing one.
double TGeoDevelopableSurface::GetDesignDraught() { return Representation().Draught(); }
void TGeoDevelopableSurface::SetDesignDraught(double Value) {
  Representation().SetDraught(Value);
  // FCurvesChanged is not set, so with unchanged curves the next update keeps the surface and its
  // representation.
  Invalidate();
  Redraw();
}
THydrostaticsSummary TGeoDevelopableSurface::GetHydrostatics() { return Representation().Hydrostatics(); }
TSectionsSummary TGeoDevelopableSurface::GetSectionArea() {
  TSectionsSummary Result;
  // The summary stays with the representation and may be null; the caller gets a copy, or a
  // default summary when there is none.
  if (TSectionsSummary* Summary = Representation().SectionArea()) Result.Assign(*Summary);
  return Result;
}
TPolylineList* TGeoDevelopableSurface::GetCalculationSections() { return Representation().CalculationSections(); }
THullRepresentation* TGeoDevelopableSurface::GetHullRepresentation() { return &Representation(); }
THydrostaticsSummary TGeoDevelopableSurface::EvaluateHydrostatics(const TMPlane& Waterplane) {
  return Representation().EvaluateHydrostatics(Waterplane);
}
TSectionsSummary TGeoDevelopableSurface::EvaluateSectionArea(const TMPlane& Waterplane) {
  TSectionsSummary Result;
  // Here the summary is handed over, and it is freed at the end of this statement once it has been
  // copied.
  if (std::unique_ptr<TSectionsSummary> Summary = Representation().EvaluateSectionArea(Waterplane))
    Result.Assign(*Summary);
  return Result;
}

void TGeoDevelopableSurface::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  // A change of the contours touches neither curve, so only the contours are reset and no rebuild
  // is marked.
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo) && FRepresentation) FRepresentation->ResetContours();
}

// --- menus

TGeometry* TGeoDevelopableSurface::AddExtracted(std::unique_ptr<TGeometry> AEntity) {
  if (!AEntity || Owner() == nullptr) return nullptr;
  TGeometryList* List = Owner();
  // BeginUpdate and EndUpdate must stay paired, so the null tests come before them. After Add the
  // list owns the entity and Added is only a pointer to it.
  List->BeginUpdate(DevSurfUpdateOptions());
  TGeometry* Added = List->Add(std::move(AEntity));
  List->EndUpdate(false);
  return Added;
}

TGeometry* TGeoDevelopableSurface::CreateCalculationSections(TObject*) {
  if (!FSurface || Owner() == nullptr) return nullptr;
  TPolylineList* Sections = Representation().CalculationSections();
  // Without sections nothing is added, so no empty entity ends up in the document.
  if (Sections == nullptr || Sections->Count() == 0) return nullptr;
  return AddExtracted(MakeRegisteredEntity("TPolylineList", *Sections));
}

TGeometry* TGeoDevelopableSurface::ExtractRulingLines(TObject*) {
  if (!FSurface || Owner() == nullptr) return nullptr;
  return AddExtracted(MakeRegisteredEntity("TPolylineList", *FSurface->DevelopedPolylines()));
}

TGeometry* TGeoDevelopableSurface::ExtractDevelopment(TObject*) {
  if (!FSurface || Owner() == nullptr) return nullptr;
  return AddExtracted(MakeRegisteredEntity("TPolylineList", *FSurface->UndevelopedPolylines()));
}

TGeometry* TGeoDevelopableSurface::ExtractContours(TObject*) {
  // UpdateObjectMenu disables the item under much the same condition; it is tested again because
  // the method is public and can be called without the menu.
  if (!FSurface || !DrawContours() || Owner() == nullptr) return nullptr;
  TPolylineList* Lines = Representation().Intersections();
  if (Lines == nullptr || Lines->Count() == 0) return nullptr;
  TPolylineList Copy;
  // The lines belong to the representation, which goes on drawing them, so the colours are removed
  // from a copy.
  Copy.Assign(*Lines);
  Copy.RemoveColor();
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolylineList", Copy);
  if (!Entity) return nullptr;
  TGeometry* Added = Owner()->Add(std::move(Entity));
  Added->Draw();
  return Added;
}

TGeometry* TGeoDevelopableSurface::ExtractPolygons(TObject*) {
  if (!FSurface || Owner() == nullptr) return nullptr;
  return AddExtracted(MakeRegisteredEntity("TPolygonList", *FSurface->DevelopedPolygons()));
}

TGeometry* TGeoDevelopableSurface::ExtractSurface(TObject*) {
  if (!FSurface || Owner() == nullptr) return nullptr;
  std::unique_ptr<TBSplineSurface> Fitted = FSurface->FitSurface();
  if (!Fitted) return nullptr;
  auto Entity = std::make_unique<TGeoBSurf>();
  // The new entity receives the fitted shape and no link to the two curves, so later changes to
  // them leave it as it is.
  Entity->Surface().Assign(*Fitted);
  Entity->GeometryChange(false);
  TGeometry* Added = Owner()->Add(std::move(Entity));
  Added->Draw();
  return Added;
}

void TGeoDevelopableSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::PopulateObjectMenu(AObjectMenu);
  // Items are kept in members so that UpdateObjectMenu can enable and check them later. Their
  // handlers capture this, so they must not be invoked once the entity is gone.
  AddMenuItem("-", {});
  FCalSectionsMenu = AddMenuItem("Create Calculation Sections", [this](TObject* S) { CreateCalculationSections(S); });
  FExtRulingLines = AddMenuItem("Extract Ruling Lines", [this](TObject* S) { ExtractRulingLines(S); });
  FExtDevelopment = AddMenuItem("Extract Development", [this](TObject* S) { ExtractDevelopment(S); });
  FExtractContours = AddMenuItem("Extract Contours", [this](TObject* S) { ExtractContours(S); });
  FExtPolygon = AddMenuItem("Extract Polygons", [this](TObject* S) { ExtractPolygons(S); });
  FExtSurface = AddMenuItem("Extract Surface", [this](TObject* S) { ExtractSurface(S); });
  AddMenuItem("-", {});
  FOutlineMenu = AddMenuItem("Show Outline", [this](TObject* S) { ShowOutlineClick(S); });
  FParametersMenu = AddMenuItem("Show Rulings", [this](TObject* S) { ShowParametersClick(S); });
  FShadeDevelopabilityMenu =
      AddMenuItem("Shade Developability", [this](TObject*) { SetShadeDevelopability(!FShadeDevelopability); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FMirrorMenu = AddMenuItem("Show Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoDevelopableSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  // Updating first lets the items reflect the present curves and not a surface from before their
  // last change. The item pointers are null until PopulateObjectMenu has run, hence the tests
  // below.
  Update(true);
  const bool HasSurface = FSurface != nullptr;
  for (TGMenuItem* Item : {FExtRulingLines, FExtDevelopment, FExtPolygon, FExtSurface})
    if (Item) Item->Enabled = HasSurface;
  // The contours extracted are those drawn.
  if (FExtractContours) FExtractContours->Enabled = HasSurface && DrawContours();
  if (FOutlineMenu) {
    // With rulings and contours both off DrawItems shows the outline anyway, so the switch matters
    // only when one of them is on.
    FOutlineMenu->Enabled = DrawParameters() || DrawContours();
    FOutlineMenu->Checked = DrawOutline() || GetCanDrawOutline();
  }
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FShadeDevelopabilityMenu) {
    FShadeDevelopabilityMenu->Enabled = DrawParameters();
    FShadeDevelopabilityMenu->Checked = FShadeDevelopability;
  }
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FCalSectionsMenu) {
    FCalSectionsMenu->Checked = DrawCalculationSections();
    FCalSectionsMenu->Enabled = Style().Contains(gsHasSectionArea);
  }
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
}

IGeometryEditFrame* TGeoDevelopableSurface::CreateEditFrame(void* AOwner) {
  // The frame is found by its registered name, so the entity does not depend on the frame's type.
  return CreateRegisteredEditFrame("TDevelopableSurfaceFrame", *this, AOwner);
}

// --- copying and files

void TGeoDevelopableSurface::Assign(const TGeometry& AGeometry) {
  // From an entity of another class only the base part is copied. Otherwise the references are
  // copied but not the built surface: the mark makes this entity build its own at its next update.
  TGeometry::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoDevelopableSurface*>(&AGeometry);
  if (Other == nullptr) return;
  FCurve1->Assign(*Other->FCurve1);
  FCurve2->Assign(*Other->FCurve2);
  FShadeDevelopability = Other->FShadeDevelopability;
  FCurvesChanged = true;
}

void TGeoDevelopableSurface::Save(std::ostream& F) {
  // The order of the first lines is fixed: after this heading Load takes the extension and the two
  // curves by position, and only the keys after them by name.
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  // Only the quadratic extension is ever built; a surface that is missing (unresolved curves)
  // still writes it, so the block reads the same as soon as the curves are back.
  WriteGeoLine(F, "ExtensionOrder=" +
                      DevelopableSurfaceExtensionName(FSurface ? FSurface->Extension() : seQuadratic));
  WriteGeoLine(F, "Curve1=" + FCurve1->Name());
  WriteGeoLine(F, "Curve2=" + FCurve2->Name());
  WriteGeometryKeys(F, *this);
  if (DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (DrawParameters()) WriteGeoLine(F, "DrawParameters=TRUE");
  if (FShadeDevelopability) WriteGeoLine(F, "ShadeDevelopability=TRUE");
  // The switch as set, also while the document has no contour stations to draw.
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (State().Contains(gsMirrored)) WriteGeoLine(F, "Mirrored=TRUE");
  // The draught is in the representation once that has taken it over, and before that in the
  // stored value, so both are checked. Three decimals are kept: 1.23456 is written as 1.235.
  if (GetHasDesignDraught() || FHasStoredDesignDraught)
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetHasDesignDraught() ? FRepresentation->Draught()
                                                                           : FStoredDesignDraught, 3));
  // The empty line closes the block, as Load stops at the first line that is no key and value.
  WriteGeoLine(F, "");
}

void TGeoDevelopableSurface::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  // The extension is not read: the entity always builds the quadratic one.
  if (DevSurfUpper(Line).find("EXTENSIONORDER") != std::string::npos) ReadGeoLine(F, Line);
  // Line holds the first curve in either case: an extension line has been skipped above, and
  // without one the first line read is already the curve.
  FCurve1->SetName(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  FCurve2->SetName(ReferencedLineValue(Line));
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    // Ends the block. A key that is split but not listed below is passed over without an error.
    if (!Key) break;
    const std::string Upper = DevSurfUpper(Key->Key);
    const bool True = DevSurfUpper(Key->Value) == "TRUE";
    // A value other than TRUE switches the state off and does not leave it as it was.
    auto Flag = [&](TGeomState S) {
      TGeomStates States = State();
      States.Set(S, True);
      SetState(States);
    };
    if (Upper == "NAME")
      SetName(Key->Value);
    else if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "SHADEDEVELOPABILITY")
      FShadeDevelopability = True;
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "DESIGNDRAUGHT") {
      // Only stored for now; Representation hands it over when it next creates the object.
      FStoredDesignDraught = TextToFloat(Key->Value);
      FHasStoredDesignDraught = true;
    } else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
  }
  FCurvesChanged = true;
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// TGeoCreateDevelopableSurface

TGeoCreateDevelopableSurface::TGeoCreateDevelopableSurface(TGeometryList* AList) : TGeoSelector(AList) {}

TGeoCreateDevelopableSurface::~TGeoCreateDevelopableSurface() = default;

void TGeoCreateDevelopableSurface::AfterConstruction() {
  if (FOwner != nullptr) {
    std::vector<TGeometry*> Selected;
    for (int I = 0; I < FOwner->Count(); ++I) {
      TGeometry* G = FOwner->GetObject(I);
      if (G->Selected() && G->Style().Contains(gsHasBSpline)) Selected.push_back(G);
    }
    // Two curves are taken in list order, not in the order they were selected. With three or more
    // there is no telling which pair is meant, so none is taken, yet the selection is still
    // cleared.
    if (Selected.size() == 1) {
      FCurve1 = Selected[0];
    } else if (Selected.size() == 2) {
      FCurve1 = Selected[0];
      FCurve2 = Selected[1];
      RegenerateSurface();
    }
    FOwner->SelectNone();
  }
  TGeoSelector::AfterConstruction();
}

bool TGeoCreateDevelopableSurface::AcceptsCurve(int AIndex, const TGeometry* AGeometry) const {
  // The candidate is compared with the opposite slot: for index 1 it must differ from FCurve2. Any
  // other index is treated as the second curve.
  return HasCurveStyle(AGeometry, gsHasBSpline) && AGeometry != (AIndex == 1 ? FCurve2 : FCurve1);
}

void TGeoCreateDevelopableSurface::RegenerateSurface() {
  // The old preview is freed even when a curve is now missing, so after this call a surface
  // implies that both curves are set. CreateDynamicSurface relies on this and uses them without a
  // test.
  FSurface.reset();
  if (FCurve1 != nullptr && FCurve2 != nullptr) FSurface = BuildDevelopableSurface(FCurve1, FCurve2);
}

void TGeoCreateDevelopableSurface::SetCurve1(TGeometry* Value) {
  // An unsuitable entity empties the slot and does not keep the earlier choice. If the slot was
  // already empty, the next test returns and nothing is redrawn.
  if (!AcceptsCurve(1, Value)) Value = nullptr;
  if (Value == FCurve1) return;
  FCurve1 = Value;
  RegenerateSurface();
  RedrawList();
  CancelSelection();
  UpdateFrame();
}

void TGeoCreateDevelopableSurface::SetCurve2(TGeometry* Value) {
  if (!AcceptsCurve(2, Value)) Value = nullptr;
  if (Value == FCurve2) return;
  FCurve2 = Value;
  CancelSelection();
  RedrawList();
  RegenerateSurface();
  UpdateFrame();
}

std::vector<std::pair<std::string, TGeometry*>> TGeoCreateDevelopableSurface::EnumerateCurve(int AIndex) const {
  std::vector<std::pair<std::string, TGeometry*>> Result;
  if (FOwner == nullptr) return Result;
  TGeometry* Chosen = AIndex == 1 ? FCurve1 : FCurve2;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (!AcceptsCurve(AIndex, G)) continue;
    // The pointer goes with each text because an "Unnamed" entry could not be looked up by name.
    if (!G->GetName().empty())
      Result.emplace_back(G->GetName(), G);
    else if (G == Chosen)
      Result.emplace_back("Unnamed " + G->EntityName(), G);
  }
  return Result;
}

void TGeoCreateDevelopableSurface::SelectCurve(int AIndex) {
  // The filter rejects unsuitable entities while picking, and the setter tests the picked one
  // again before storing it.
  StartSelection(&GeometryBaseClass(), [this, AIndex](TGeometry& G) { return AcceptsCurve(AIndex, &G); },
                 [this, AIndex](TGeometry* G) {
                   if (AIndex == 1)
                     SetCurve1(G);
                   else
                     SetCurve2(G);
                 });
  UpdateFrame();
}

TGeometry* TGeoCreateDevelopableSurface::CreateDynamicSurface() {
  if (!FSurface || FOwner == nullptr) return nullptr;
  // The file refers to the curves by name alone, so an unnamed curve must get one or the saved
  // surface could not find it again.
  if (FCurve1->GetName().empty()) FCurve1->InitialiseName("Curve1");
  if (FCurve2->GetName().empty()) FCurve2->InitialiseName("Curve2");
  auto Entity = std::make_unique<TGeoDevelopableSurface>();
  // Both references are set before Add, so the list receives a surface that already knows its
  // curves.
  Entity->Curve1().SetGeometry(FCurve1);
  Entity->Curve2().SetGeometry(FCurve2);
  Entity->SetDrawOutline(true);
  Entity->SetDrawParameters(true);
  TGeometry* Added = FOwner->Add(std::move(Entity));
  RedrawList();
  ResetOperation(dfrFinish);
  return Added;
}

void TGeoCreateDevelopableSurface::HandleMessage(TGeoMessage& AMessage) {
  TGeoSelector::HandleMessage(AMessage);
  // FCurve1 and FCurve2 are plain pointers with no deletion callback, so each list change is used
  // to check that they are still present. A curve that has left may already be freed: this method
  // compares its address and does not look inside it.
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) || FOwner == nullptr) return;
  bool Gone = false;
  for (TGeometry** Curve : {&FCurve1, &FCurve2})
    if (*Curve != nullptr && !FOwner->Contains(*Curve)) {
      *Curve = nullptr;
      Gone = true;
    }
  if (!Gone) return;
  RegenerateSurface();
  UpdateFrame();
}

void TGeoCreateDevelopableSurface::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(SelectActive() ? crDefault : crNo);
}

void TGeoCreateDevelopableSurface::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

IGeometryEditFrame* TGeoCreateDevelopableSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateDevelopableSurfaceFrame", *this, AOwner);
}

void TGeoCreateDevelopableSurface::UndrawOperation(IGraphics& View) {
  TGeoSelector::UndrawOperation(View);
  if (FSurface) FSurface->Draw(View);
}

void TGeoCreateDevelopableSurface::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  if (FSurface) FSurface->Draw(View);
}

} // namespace hulvane
