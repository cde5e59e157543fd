/*
 * Holds a loft node and lets it behave as a document entity that can be drawn, picked, cut,
 * exported and saved. Edits to the node reach the entity through the callbacks set in
 * AdoptLoftSurface, which reset the hull representation and invalidate the entity; DoUpdate then
 * regenerates the lines. Hull questions go to that representation, which reads the same loft, and
 * a draught that arrives before it exists is parked in the entity until MakeRepresentation hands
 * it on. Name lookups for the loft run over the owner list, so they find nothing while the entity
 * has no owner.
 */
#include "crossnet/entities/GCNLoftSurface.h"

#include <cctype>
#include <limits>
#include <optional>
#include <sstream>

#include "crossnet/network/CrossnetCurve.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/Contours.h"
#include "kernel/PolylineList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "model/GeometryRename.h"

namespace hulvane {

namespace {

// Goes through unsigned char because toupper is undefined for negative values, which a plain char
// can hold for letters outside ASCII.
std::string LoftSurfaceUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Gives nullptr for a null entity, an entity without data, or data that is not a network node, so
// callers need only one test. The static_cast is valid because InheritsFrom has just checked the
// class.
TCNNode* LoftSurfaceEntityNode(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return nullptr;
  TObject* Data = AGeometry->GetData();
  if (Data == nullptr || !Data->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(Data);
}

// Shared by both extraction actions, so that they open their list update with the same options.
TGeometryUpdateOptions LoftSurfaceUpdateOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

} // namespace

TGeoCNLoftSurface::TGeoCNLoftSurface() {
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsCopy, gsIntersectPlanePoints, gsHasMirrored, gsHasContours, gsHasCurveCurvature,
                       gsHasRepresentation, gsHasHydrostatics, gsHasSectionArea})
    Styles.Include(S);
  // The design curves can be switched on their own: "Show Design Curves" and "View Design
  // Curves" would otherwise do nothing.
  Styles.Include(gsHasOutline);
  // The styles are gathered in a local copy and set in one call, which keeps whatever the base
  // constructor had already put in FStyle.
  SetStyle(Styles);
}

// The callbacks capture this, so they and the manager are detached before the loft is destroyed;
// otherwise its teardown could call back into a half-destroyed entity.
TGeoCNLoftSurface::~TGeoCNLoftSurface() {
  if (FLoftSurface) {
    FLoftSurface->OnChanged = nullptr;
    FLoftSurface->OnRenamed = nullptr;
    FLoftSurface->SetManager(nullptr);
  }
  // The representation reads the loft: it must not be asked anything from here on.
  FLoftSurface.reset();
  FRepresentation.reset();
}

// Must run before the methods that use FLoftSurface without a null test, such as GetChildCount,
// SaveLoftBlock and AddCurve. The manager is this entity, through which the loft looks up nodes by
// name.
void TGeoCNLoftSurface::AdoptLoftSurface(std::unique_ptr<TCNLoftSurface> ALoftSurface) {
  FLoftSurface = std::move(ALoftSurface);
  FLoftSurface->SetManager(this);
  FLoftSurface->OnChanged = [this](TCNNode*) { LoftSurfaceChanged(); };
  FLoftSurface->OnRenamed = [this](TCNNode*) { NameChanged(); };
  // The entity's name is the loft's from here on.
  NameChanged();
  // A loft whose curves are missing, or not yet read, has an empty box; it holds the user's
  // stations, sequences and targets all the same and must not be purged as empty.
  TGeomStyles Styles = Style();
  Styles.Include(gsDoNotPurge);
  SetStyle(Styles);
}

// Resets only a representation that already exists; one made later reads the changed loft anyway.
void TGeoCNLoftSurface::LoftSurfaceChanged() {
  if (FRepresentation) FRepresentation->Reset();
  Invalidate();
}

void TGeoCNLoftSurface::SaveLoftBlock(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FLoftSurface->ClassName()) + "]");
  std::ostringstream Block;
  // The block is built in memory first, so that its line ends can be converted in one pass before
  // it reaches the file.
  FLoftSurface->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
}

// Nothing here reads the class header that SaveLoftBlock writes; the stream goes straight to the
// loft's own reader.
void TGeoCNLoftSurface::LoadLoftBlock(std::istream& F) {
  FLoftSurface->ReadDataFromFile(F);
  // GetName answers from the loft while there is one and from FName otherwise, so the two are
  // brought together after a read.
  FName = FLoftSurface->Name();
}

// --- the loft's curves

int TGeoCNLoftSurface::GetChildCount() const { return FLoftSurface->Curves().Count(); }

// An index below GetChildCount can still give nullptr: when the reference has no node, when there
// is no owner, or when no entity in the list holds that node. Callers must test each child.
TGeometry* TGeoCNLoftSurface::GetChildren(int Index) const {
  TCNCurveReferences& Curves = FLoftSurface->Curves();
  if (Index < 0 || Index >= Curves.Count() || FOwner == nullptr) return nullptr;
  TCNNode* Curve = Curves.GetNode(Index);
  if (Curve == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // Compares node addresses, not names, so two entities with the same name cannot be confused.
    if (G != nullptr && G->GetData() == Curve) return G;
  }
  return nullptr;
}

// Every check comes before ModifyUndo, so a refused curve leaves no undo step behind.
void TGeoCNLoftSurface::AddCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FLoftSurface->Curves().CanAdd(Curve)) return;
  ModifyUndo();
  // The old lines must be erased while the loft still has its old curves; after the change they
  // could no longer be drawn over.
  Undraw();
  FLoftSurface->Curves().Add(Curve);
  Draw();
  GeometryChange(true);
}

// Follows the same order as AddCurve: check, record undo, erase, change, draw, report the change.
void TGeoCNLoftSurface::DeleteCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FLoftSurface->Curves().Contains(Curve)) return;
  ModifyUndo();
  Undraw();
  FLoftSurface->Curves().Remove(Curve);
  Draw();
  GeometryChange(true);
}

// --- object menu

void TGeoCNLoftSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Extract Curves", [this](TObject* S) { OnExtractCurves(S); });
  AddMenuItem("Calculation Sections", [this](TObject* S) { OnCalculationSections(S); });
  AddMenuItem("-", {});
  // The items with a check mark are kept in members so that UpdateObjectMenu can set their state
  // later; the plain actions need no pointer.
  FColorsMenu = AddMenuItem("Draw in Contour Colours", [this](TObject* S) { OnToggleContourColors(S); });
  FCurvesMenu = AddMenuItem("Show Design Curves", [this](TObject* S) { ShowOutlineClick(S); });
  FSectionsMenu = AddMenuItem("Show Sections", [this](TObject* S) { OnToggleSections(S); });
  FWaterlinesMenu = AddMenuItem("Show Waterlines", [this](TObject* S) { OnToggleWaterlines(S); });
  FButtocksMenu = AddMenuItem("Show Buttocks", [this](TObject* S) { OnToggleButtocks(S); });
  FCalSectionsMenu =
      AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FMirroredMenu = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

// Each pointer is tested because it stays null until PopulateObjectMenu has run.
void TGeoCNLoftSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  if (FColorsMenu) FColorsMenu->Checked = FDrawContourColors;
  if (FCurvesMenu) FCurvesMenu->Checked = DrawOutline();
  if (FSectionsMenu) FSectionsMenu->Checked = FDrawSections;
  if (FWaterlinesMenu) FWaterlinesMenu->Checked = FDrawWaterlines;
  if (FButtocksMenu) FButtocksMenu->Checked = FDrawButtocks;
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = DrawCalculationSections();
  if (FMirroredMenu) FMirroredMenu->Checked = Mirrored();
}

// Makes the representation once and returns the same object afterwards. It gets a bare pointer to
// the loft, so the loft must have been adopted first.
TCNLoftSurfaceRepresentation* TGeoCNLoftSurface::MakeRepresentation() {
  if (!FRepresentation) {
    FRepresentation = std::make_unique<TCNLoftSurfaceRepresentation>(FLoftSurface.get());
    FRepresentation->SetMirrored(Mirrored());
  }
  // A draught read or copied after the representation was made waits here as well.
  if (FHasStoredDesignDraught) {
    FRepresentation->SetDraught(FStoredDesignDraught);
    // Clearing the flag makes the handover happen once; otherwise every later call would overwrite
    // a draught set through SetDesignDraught with the stored one.
    FHasStoredDesignDraught = false;
  }
  return FRepresentation.get();
}

// --- the node manager

TCNNode* TGeoCNLoftSurface::FindNode(const std::string& Name) {
  if (FOwner == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // An entity whose name matches but whose data is no network node does not end the search; a
    // later entity of the same name can still be found.
    if (G == nullptr || !SameText(G->GetName(), Name)) continue;
    if (TCNNode* Node = LoftSurfaceEntityNode(G)) return Node;
  }
  return nullptr;
}

TCNCurve* TGeoCNLoftSurface::FindCurve(const std::string& Name) { return dynamic_cast<TCNCurve*>(FindNode(Name)); }

// Without an owner the result is nullptr, not an empty list. Entities that hold no network node
// are left out.
std::unique_ptr<TCNNodes> TGeoCNLoftSurface::GetAllNodes() {
  if (FOwner == nullptr) return nullptr;
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TCNNode* Node = LoftSurfaceEntityNode(FOwner->GetObject(I))) Nodes->Add(Node);
  return Nodes;
}

void TGeoCNLoftSurface::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeoCNLoftSurface::ClearInfo(const TObject* AObjectReference) {
  // Messages about the loft belong to this entity, so a null reference or the loft itself is
  // replaced by the entity before the base looks for them.
  if (AObjectReference == nullptr || AObjectReference == FLoftSurface.get()) AObjectReference = this;
  TGeometry::ClearInfo(AObjectReference);
}

// --- identity

std::string TGeoCNLoftSurface::GetName() const { return FLoftSurface ? FLoftSurface->Name() : FName; }

// The loft may be absent, so the step that renames it tests for it first.
void TGeoCNLoftSurface::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [&] { if (FLoftSurface) FLoftSurface->SetName(Value); });
}

TObject* TGeoCNLoftSurface::GetData() const { return FLoftSurface.get(); }

// Without a loft the box is a default one.
TMaxMin TGeoCNLoftSurface::CalculateBoundsBox() { return FLoftSurface ? FLoftSurface->Size() : TMaxMin{}; }

// --- drawing flags

void TGeoCNLoftSurface::SetFamilyFlag(bool& AFlag, bool Value) {
  // AFlag refers to one of the three family members, so writing it changes what the test for
  // gsContours sees. With sections and waterlines on, switching sections off gives false || true
  // || false and the state stays set; switching waterlines off as well clears it.
  if (AFlag == Value) return;
  // Erasing comes before the flag changes, because DrawFamilies skips a family whose flag is off
  // and would leave its lines on the screen.
  Undraw();
  AFlag = Value;
  FState.Set(gsContours, FDrawSections || FDrawWaterlines || FDrawButtocks);
  Invalidate();
  Draw();
}

// Works as SetFamilyFlag does, but for the three curvature members and gsCurveCurvature.
void TGeoCNLoftSurface::SetCurvatureFlag(bool& AFlag, bool Value) {
  if (AFlag == Value) return;
  Undraw();
  AFlag = Value;
  FState.Set(gsCurveCurvature, FDrawSectionCurvature || FDrawWaterlineCurvature || FDrawButtockCurvature);
  Invalidate();
  Draw();
}

void TGeoCNLoftSurface::SetDrawSections(bool Value) { SetFamilyFlag(FDrawSections, Value); }
void TGeoCNLoftSurface::SetDrawWaterlines(bool Value) { SetFamilyFlag(FDrawWaterlines, Value); }
void TGeoCNLoftSurface::SetDrawButtocks(bool Value) { SetFamilyFlag(FDrawButtocks, Value); }
void TGeoCNLoftSurface::SetDrawSectionCurvature(bool Value) { SetCurvatureFlag(FDrawSectionCurvature, Value); }
void TGeoCNLoftSurface::SetDrawWaterlineCurvature(bool Value) { SetCurvatureFlag(FDrawWaterlineCurvature, Value); }
void TGeoCNLoftSurface::SetDrawButtockCurvature(bool Value) { SetCurvatureFlag(FDrawButtockCurvature, Value); }

void TGeoCNLoftSurface::SetDrawContours(bool Value) {
  if (Value == TGeometry::DrawContours()) return;
  Undraw();
  // Each setter recomputes gsContours from the three members, so the state can change along the
  // way; with all three equal to Value it ends at Value.
  SetDrawSections(Value);
  SetDrawWaterlines(Value);
  SetDrawButtocks(Value);
  FState.Set(gsContours, Value);
  Invalidate();
  Draw();
}

void TGeoCNLoftSurface::SetDrawCurveCurvature(bool Value) {
  if (Value == TGeometry::DrawCurveCurvature()) return;
  Undraw();
  // The members are written directly instead of through their setters, so the curvature is erased
  // and drawn once, not once per family.
  FDrawSectionCurvature = Value;
  FDrawWaterlineCurvature = Value;
  FDrawButtockCurvature = Value;
  FState.Set(gsCurveCurvature, Value);
  Invalidate();
  Draw();
}

void TGeoCNLoftSurface::SetDrawContourColors(bool Value) {
  if (Value == FDrawContourColors) return;
  // Only the colour of the lines changes, not which lines are shown, so no state flag needs
  // recomputing.
  FDrawContourColors = Value;
  Invalidate();
  Redraw();
  UpdateFrame();
}

void TGeoCNLoftSurface::OnToggleSections(TObject*) { SetDrawSections(!FDrawSections); }
void TGeoCNLoftSurface::OnToggleWaterlines(TObject*) { SetDrawWaterlines(!FDrawWaterlines); }
void TGeoCNLoftSurface::OnToggleButtocks(TObject*) { SetDrawButtocks(!FDrawButtocks); }
void TGeoCNLoftSurface::OnToggleContourColors(TObject*) { SetDrawContourColors(!FDrawContourColors); }

// --- hull questions

bool TGeoCNLoftSurface::GetHasDesignDraught() const { return FRepresentation && FRepresentation->HasDraught(); }

double TGeoCNLoftSurface::GetDesignDraught() { return Representation()->Draught(); }

void TGeoCNLoftSurface::SetDesignDraught(double Value) {
  TCNLoftSurfaceRepresentation* Rep = Representation();
  // An unchanged value returns early, which spares the invalidation and the redraw.
  if (Rep->Draught() == Value) return;
  Rep->SetDraught(Value);
  Invalidate();
  Redraw();
}

THydrostaticsSummary TGeoCNLoftSurface::GetHydrostatics() { return Representation()->Hydrostatics(); }

// Evaluates at the representation's own waterplane. A null summary means it has no section area to
// give, and the base's answer is used instead.
TSectionsSummary TGeoCNLoftSurface::GetSectionArea() {
  TCNLoftSurfaceRepresentation* Rep = Representation();
  std::unique_ptr<TSectionsSummary> Summary = Rep->EvaluateSectionArea(Rep->Waterplane());
  if (!Summary) return TGeometry::GetSectionArea();
  return std::move(*Summary);
}

TPolylineList* TGeoCNLoftSurface::GetCalculationSections() {
  TCNLoftSurfaceRepresentation* Rep = Representation();
  // The sections an analysis tabulates: a hull whose generation failed has none to give.
  Rep->RequireMeasurable();
  return Rep->CalculationSections();
}

THydrostaticsSummary TGeoCNLoftSurface::EvaluateHydrostatics(const TMPlane& Waterplane) {
  // The argument may refer to a plane held by the representation itself; the copy keeps its value
  // fixed while the evaluation runs.
  const TMPlane Copy = Waterplane;
  return Representation()->EvaluateHydrostatics(Copy);
}

TSectionsSummary TGeoCNLoftSurface::EvaluateSectionArea(const TMPlane& Waterplane) {
  const TMPlane Copy = Waterplane;
  std::unique_ptr<TSectionsSummary> Summary = Representation()->EvaluateSectionArea(Copy);
  // Falls back to the base as GetSectionArea does, here with the caller's plane.
  if (!Summary) return TGeometry::EvaluateSectionArea(Waterplane);
  return std::move(*Summary);
}

void TGeoCNLoftSurface::DrawCalculationSectionCurves(IGraphics& View) {
  Representation()->DrawCalculationSections(View);
}
void TGeoCNLoftSurface::DrawWaterplane(IGraphics& View) { Representation()->DrawWaterplane(View); }
void TGeoCNLoftSurface::DrawCentreOfBuoyancy(IGraphics& View) { Representation()->DrawCentreOfBuoyancy(View); }

// True for a draught still waiting in the entity as well as for one in the representation, so
// saving or copying before the first hull question does not lose it.
bool TGeoCNLoftSurface::HasDesignDraughtToSave() const {
  return FHasStoredDesignDraught || (FRepresentation && FRepresentation->HasDraught());
}

double TGeoCNLoftSurface::DesignDraughtToSave() const {
  if (FRepresentation && FRepresentation->HasDraught()) return FRepresentation->Draught();
  if (FHasStoredDesignDraught) return FStoredDesignDraught;
  return 0;
}

// Only parks the value; it takes effect at the next MakeRepresentation. This lets loading and
// copying set a draught without creating the representation.
void TGeoCNLoftSurface::SetStoredDesignDraught(double Value) {
  FHasStoredDesignDraught = true;
  FStoredDesignDraught = Value;
}

// --- picking and cutting

double TGeoCNLoftSurface::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // Starting from the largest double lets std::min take the first drawn family's distance whatever
  // it is. Families that are switched off cannot be picked.
  double Result = std::numeric_limits<double>::max();
  if (!FLoftSurface) return Result;
  const bool M = Mirrored();
  if (FDrawSections) Result = std::min(Result, FLoftSurface->SectionCurves().SelectByPoint(ScreenPoint, View, M));
  if (FDrawWaterlines) Result = std::min(Result, FLoftSurface->WaterlineCurves().SelectByPoint(ScreenPoint, View, M));
  if (FDrawButtocks) Result = std::min(Result, FLoftSurface->ButtockCurves().SelectByPoint(ScreenPoint, View, M));
  return Result;
}

bool TGeoCNLoftSurface::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (!FLoftSurface) return false;
  const bool M = Mirrored();
  // The families are tried in turn and the search stops at the first hit, since one is enough to
  // select the entity.
  bool Result = false;
  if (FDrawSections) Result = FLoftSurface->SectionCurves().SelectByRegion(Region, View, M);
  if (!Result && FDrawWaterlines) Result = FLoftSurface->WaterlineCurves().SelectByRegion(Region, View, M);
  if (!Result && FDrawButtocks) Result = FLoftSurface->ButtockCurves().SelectByRegion(Region, View, M);
  return Result;
}

std::unique_ptr<TPolyline> TGeoCNLoftSurface::PlaneIntersectionPoints(const TMPlane& APlane) {
  if (!FLoftSurface) return nullptr;
  TCNIntersectionPoints Points;
  FLoftSurface->Intersect(APlane, Points);
  return Points.Polyline();
}

// --- drawing

void TGeoCNLoftSurface::DrawFamilies(IGraphics& View, bool AColours) {
  if (!FLoftSurface) return;
  // The design curves are drawn first, before any family sets its own line colour.
  if (GetCanDrawOutline()) FLoftSurface->Curves().Draw(View);
  const TCurvatureDrawOptions& Options = GeometrySettings().CurvatureOptions;
  struct Family {
    bool Draw;
    bool Curvature;
    TColor Colour;
    TCNLoftCurves& (TCNLoftSurface::*List)();
  };
  // Each row ties a family's switches and colour to the loft method that returns its curves, so
  // one loop serves all three.
  const Family Families[] = {
      {FDrawSections, FDrawSectionCurvature, XContourColor, &TCNLoftSurface::SectionCurves},
      {FDrawWaterlines, FDrawWaterlineCurvature, ZContourColor, &TCNLoftSurface::WaterlineCurves},
      {FDrawButtocks, FDrawButtockCurvature, YContourColor, &TCNLoftSurface::ButtockCurves}};
  for (const Family& F : Families) {
    // Curvature is drawn only for a family that is itself shown; a set curvature flag has no
    // effect while the family is off.
    if (!F.Draw) continue;
    // unique_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
    TCNLoftCurves& Curves = (FLoftSurface.get()->*F.List)();
    // When erasing, AColours is false and the caller's line colour is left alone. When drawing,
    // the families are white if contour colours are off.
    if (AColours) View.SetLineColor(FDrawContourColors ? F.Colour : TColor(0xFFFFFF));
    Curves.Draw(View, Mirrored());
    if (F.Curvature) Curves.DrawCurvature(View, Options);
  }
  // Puts the entity's own colour back, so that the calculation sections do not take the colour of
  // the last family.
  if (AColours) View.SetLineColor(Colors().LineColor());
  if (TGeometry::DrawCalculationSections()) DrawCalculationSectionCurves(View);
}

void TGeoCNLoftSurface::Draw(IGraphics& View) { DrawFamilies(View, true); }

void TGeoCNLoftSurface::UnDraw(IGraphics& View) { DrawFamilies(View, false); }

// Exports all three families whatever the drawing flags say; hidden lines are still part of the
// hull.
void TGeoCNLoftSurface::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const bool WantsCurves = F.Contains(gfBSplineCurve) || F.Contains(gfCurve);
  if (!FLoftSurface || (!WantsCurves && !F.Contains(gfPolyline))) return;
  // Brings stale lines up to date before the segments are read.
  if (!FLoftSurface->Updated()) FLoftSurface->Update();
  bool Any = false;
  for (TCNLoftCurves* Family :
       {&FLoftSurface->SectionCurves(), &FLoftSurface->WaterlineCurves(), &FLoftSurface->ButtockCurves()})
    for (int I = 0; I < Family->Count(); ++I) {
      TCNLoftCurve* Curve = Family->GetCurve(I);
      for (int J = 0; J < Curve->Count(); ++J) {
        TBSpline& Segment = Curve->GetSegment(J)->Curve();
        // A segment with fewer than two points spans no line and is skipped.
        if (Segment.Count() >= 2) QueryCurve(AGeometryQuery, Segment, WantsCurves, Any);
      }
    }
}

void TGeoCNLoftSurface::QueryCurve(TGeometryQuery& AGeometryQuery, TBSpline& ACurve, bool AWantsCurves, bool& AAny) {
  if (AGeometryQuery.QueryOnly) {
    // With QueryOnly the entity is registered at the first usable segment and AAny blocks the
    // rest, so a hull of 40 segments is still listed once.
    if (!AAny) AGeometryQuery.AddQuery(this);
  } else if (AWantsCurves) {
    AGeometryQuery.AddReference(this, &ACurve, GetName(), "", Color(), Selected());
  } else {
    AGeometryQuery.AddInstance(this, ACurve.ResultLine(), GetName(), "", Color(), Selected());
  }
  AAny = true;
}

void TGeoCNLoftSurface::PreviewDraw(IGraphics& View) {
  if (FLoftSurface) FLoftSurface->Curves().Draw(View);
}

// --- updating, copying, messages

void TGeoCNLoftSurface::DoUpdate() {
  // The lines are regenerated here, so that the box and the drawing that follow see them.
  if (FLoftSurface && !FLoftSurface->Updated()) FLoftSurface->Update();
  TGeometry::DoUpdate();
  // MakeRepresentation copies the mirrored state only when it creates the object, so later changes
  // are passed on here.
  Representation()->SetMirrored(Mirrored());
}

void TGeoCNLoftSurface::ChangeHook() {
  TGeometry::ChangeHook();
  // Derived hull data must not outlive the geometry it was computed from.
  Representation()->Reset();
}

void TGeoCNLoftSurface::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoCNLoftSurface*>(&AGeometry); Other != nullptr && Other != this) {
    // The entity's name is the loft's: it takes the other's name, as every other entity does.
    if (FLoftSurface) FLoftSurface->SetName(Other->GetName());
    // Takes the draught from wherever the other entity keeps it and parks it here. If the other
    // has none, this entity's draught is left as it is.
    if (Other->HasDesignDraughtToSave()) SetStoredDesignDraught(Other->DesignDraughtToSave());
  }
}

void TGeoCNLoftSurface::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoPostCopyMessage::ClassInfo)) {
    // After a copy the loft's references have to be resolved again, once the copied entities are
    // in place.
    if (FLoftSurface) FLoftSurface->ResolveReferencesPostCopy();
  } else if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) {
    if (FRepresentation) {
      FRepresentation->ResetHydrostatics();
      FRepresentation->ResetDraught();
      // The parked draught is cleared along with the representation's; otherwise the next
      // MakeRepresentation would bring the old value back.
      FStoredDesignDraught = 0;
      FHasStoredDesignDraught = false;
      Invalidate();
      Update(false);
    }
  }
}

// --- object menu actions

void TGeoCNLoftSurface::OnExtractCurves(TObject*) {
  if (FOwner == nullptr || !FLoftSurface) return;
  TGeometryList* List = FOwner;
  List->BeginUpdate(LoftSurfaceUpdateOptions());
  try {
    for (TCNLoftCurves* Family : {&FLoftSurface->SectionCurves(), &FLoftSurface->ButtockCurves(),
                                  &FLoftSurface->WaterlineCurves()})
      for (int I = 0; I < Family->Count(); ++I) {
        TCNLoftCurve* Curve = Family->GetCurve(I);
        for (int J = 0; J < Curve->Count(); ++J) {
          auto Spline = std::make_unique<TGeoBSpline>();
          Spline->BSpline().Assign(Curve->GetSegment(J)->Curve());
          // Called with false, and before the spline joins the list, which takes it over in the
          // next step.
          Spline->GeometryChange(false);
          List->Add(std::move(Spline));
        }
      }
  } catch (...) {
    // BeginUpdate needs its matching EndUpdate on the failing path too, or the list would stay in
    // its update state. Splines added before the failure remain in the list.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
}

void TGeoCNLoftSurface::OnCalculationSections(TObject*) {
  if (FOwner == nullptr) return;
  TGeometryList* List = FOwner;
  List->BeginUpdate(LoftSurfaceUpdateOptions());
  try {
    auto Sections = std::make_unique<TGeoPList>();
    // If the representation gives no sections, the new entity is still added, with an empty list.
    if (TPolylineList* Source = Representation()->CalculationSections()) Sections->PolyList().Assign(*Source);
    Sections->GeometryChange(false);
    List->Add(std::move(Sections));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
}

// --- the entity's key lines

void TGeoCNLoftSurface::SaveEntityKeys(std::ostream& F) {
  // Colour and visibility are written only when they differ from the default, which keeps the
  // block short.
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  // The family switches start as true, so FALSE has to be written out; a missing line would read
  // back as shown. The curvature switches start as false and need a line only when on.
  WriteGeoLine(F, "DrawSections=" + GeoBoolText(FDrawSections));
  WriteGeoLine(F, "DrawWaterlines=" + GeoBoolText(FDrawWaterlines));
  WriteGeoLine(F, "DrawButtocks=" + GeoBoolText(FDrawButtocks));
  if (FDrawSectionCurvature) WriteGeoLine(F, "DrawSectionCurvature=TRUE");
  if (FDrawWaterlineCurvature) WriteGeoLine(F, "DrawWaterlineCurvature=TRUE");
  if (FDrawButtockCurvature) WriteGeoLine(F, "DrawButtockCurvature=TRUE");
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  // Three decimals are kept, so a reloaded draught can differ from the one in memory beyond the
  // third.
  if (HasDesignDraughtToSave()) WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(DesignDraughtToSave(), 3));
  WriteGeoLine(F, "DrawContourColors=" + GeoBoolText(FDrawContourColors));
  WriteGeoLine(F, "");
}

// Reads up to the first line that does not split into a key and a value, or to the end of the
// stream. Keys may come in any order and letter case, and unknown ones are skipped.
void TGeoCNLoftSurface::LoadEntityKeys(std::istream& F) {
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    const std::string Upper = LoftSurfaceUpper(Key->Key);
    // Any value other than TRUE, in whatever letter case, counts as false.
    const bool True = LoftSurfaceUpper(Key->Value) == "TRUE";
    if (Upper == "DRAWSECTIONS")
      SetDrawSections(True);
    else if (Upper == "DRAWWATERLINES")
      SetDrawWaterlines(True);
    else if (Upper == "DRAWBUTTOCKS")
      SetDrawButtocks(True);
    else if (Upper == "DRAWSECTIONCURVATURE")
      SetDrawSectionCurvature(True);
    else if (Upper == "DRAWWATERLINECURVATURE")
      SetDrawWaterlineCurvature(True);
    else if (Upper == "DRAWBUTTOCKCURVATURE")
      SetDrawButtockCurvature(True);
    else if (Upper == "MIRRORED")
      SetMirrored(True);
    else if (Upper == "DRAWCONTOURCOLORS")
      SetDrawContourColors(True);
    else if (Upper == "DESIGNDRAUGHT")
      SetStoredDesignDraught(TextToFloat(Key->Value));
    else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
  }
  // A setter returns early when the value equals the member, so DrawSections=TRUE on a new entity
  // never reaches the code that sets gsContours. The states are therefore set here from the final
  // members.
  if (FDrawSections || FDrawWaterlines || FDrawButtocks) FState.Include(gsContours);
  if (FDrawSectionCurvature || FDrawWaterlineCurvature || FDrawButtockCurvature) FState.Include(gsCurveCurvature);
}

} // namespace hulvane
