/*
 * Wraps a generated surface node as a drawable document entity and registers the class that offers
 * it in menus and scripts. The entity owns the node and is also its manager, so the node finds its
 * curves by name among the document's entities. A change in the node calls back into the entity,
 * clears the failure flag and marks the geometry changed; the next draw or update then generates
 * again. Drawing and updating go through a quiet generation that reports a failure once, while
 * measuring, querying, snapping and script reads call the node's update directly. Saving writes
 * the node's block first and the entity's key lines after it, and loading relies on that order.
 */
#include "hullgen/parametric/entities/GeoWiroSurface.h"

#include "hullgen/parametric/entities/GeoWiroCreators.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "hullgen/parametric/WiroHull.h"
#include "kernel/PolylineList.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

namespace {

// Folds case so that names and keys compare without regard to it: "Bow1" and "BOW1" both give
// "BOW1". The cast to unsigned char is needed because toupper is undefined for negative char
// values.
std::string SurfaceUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// The curve entities selected in the list, in list order; nullptr in place of the first selected
// entity of another class makes the answer empty.
std::vector<TGeoWiroCurve*> SelectedWiroCurves(TGeometryList& GeoList, bool& AOthers) {
  std::vector<TGeoWiroCurve*> Curves;
  // An entity of another class only sets this flag; the curves found before and after it are still
  // returned. Callers decide whether a mixed selection matters: the popup menu refuses it, the
  // creating calls ignore the flag.
  AOthers = false;
  for (int I = 0; I < GeoList.Count(); ++I) {
    TGeometry* G = GeoList.GetObject(I);
    if (!G->Selected()) continue;
    if (auto* C = dynamic_cast<TGeoWiroCurve*>(G))
      Curves.push_back(C);
    else
      AOthers = true;
  }
  return Curves;
}

// Class-level side of the entity, working without an instance: it ties the node's class name to
// the entity and creates new entities from the menu or a command.
class TGeoWiroSurfaceClass : public TGeometryClassOf<TGeoWiroSurface> {
public:
  std::string DataClassName() const override { return TWiroSurface::ClassInfo.Name; }
  int IconIndex() const override { return TGeoWiroSurface::Icon; }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    bool Others = false;
    SelectedWiroCurves(GeoList, Others);
    if (Others) return;
    // The handler keeps the list's address, not the selection, so the curves are read again when
    // the item is clicked. The list has to outlive the menu item.
    TGeometryList* List = &GeoList;
    // A separator goes in only when other items precede it, so the submenu never opens with a
    // line.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
    SubMenu.Add(CreateGeoMenuItem("Create WiroSurface", List, TNotifyEvent([List](TObject*) {
                                    TGeoWiroSurface::CreateEntityFromSelection(*List);
                                  })));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (AnswerNewEntity(ACommand, GeoList, "wirosurface", *this)) return;
    // Checked again because the call above can mark the command processed without returning true.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoWiroSurface", false)) {
      bool Others = false;
      // Fewer than two selected curves: the rest are picked in the view.
      if (SelectedWiroCurves(GeoList, Others).size() < 2)
        StartWiroSurfCreator(GeoList, false);
      else
        TGeoWiroSurface::CreateEntityFromSelection(GeoList);
      // The command counts as answered on both roads, also when the creator has only been started
      // and no surface exists yet.
      ACommand.Return();
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoWiroSurfaceClass() {
  // Built on the first call and shared from then on, so every entity of this class hands out the
  // same descriptor.
  static const TGeoWiroSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoWiroSurface::GeometryClass() const { return GeoWiroSurfaceClass(); }

TGeoWiroSurface::TGeoWiroSurface() : TGeoWiroSurface(std::make_unique<TWiroSurface>(), "WiroSurface1") {}

// Both public and derived construction end here, so a hull gets the same manager, callback and
// styles as a plain surface. The node must exist before SetName runs, since the name is passed on
// to it.
TGeoWiroSurface::TGeoWiroSurface(std::unique_ptr<TWiroSurface> ASurface, const std::string& AName)
    : FSurface(std::move(ASurface)) {
  FSurface->SetManager(this);
  // A change of a definition curve reaches the entity through its node.
  FSurface->SetOnInvalidate([this](TNode*) {
    // Cleared before the change is announced, so that an update it sets off tries the generation
    // again instead of stopping at the old failure.
    FGenerationFailed = false;
    GeometryChange(false);
  });
  TGeomStyles Styles = FStyle;
  Styles.Include(gsRender);
  Styles.Include(gsHasBSplineSurface);
  // Copies serve the undo history of the panels' edits.
  Styles.Include(gsCopy);
  SetStyle(Styles);
  SetName(AName);
}

// The callback is removed before the node goes, because it captures this entity and must not run
// while the entity is being taken apart.
TGeoWiroSurface::~TGeoWiroSurface() {
  FRepresentation.reset();
  FSurface->SetOnInvalidate({});
  FSurface.reset();
}

std::string TGeoWiroSurface::GetName() const { return TGeoSurface::GetName(); }

void TGeoWiroSurface::SetName(const std::string& Value) {
  TGeoSurface::SetName(Value);
  // The node gets the name as the base class stored it, not the argument, so the two stay equal
  // even if the base changes what it was given.
  if (FSurface) FSurface->SetName(TGeoSurface::GetName());
}

TNode* TGeoWiroSurface::FindNode(const std::string& Name) { return FindDocumentNode(FOwner, Name); }

std::unique_ptr<TNodes> TGeoWiroSurface::AllNodes() { return AllDocumentNodes(FOwner); }

TWiroCurve* TGeoWiroSurface::FindCurve(const std::string& Name) { return dynamic_cast<TWiroCurve*>(FindNode(Name)); }

bool TGeoWiroSurface::AddCurve(const std::string& CurveName) {
  TWiroCurve* C = FindCurve(CurveName);
  // Refused before the undo step is recorded, so a failed call leaves neither a history entry nor
  // a redraw.
  if (C == nullptr || !FSurface->Curves().CanAdd(C)) return false;
  ModifyUndo();
  // The old picture has to go while the node still holds the old curves, because undrawing repeats
  // the drawing from the node's current data.
  Undraw();
  FSurface->Curves().Add(C);
  GeometryChange(true);
  Redraw();
  return true;
}

// Searches the stored reference names rather than the document, so the curve itself need not be
// found. Case is ignored and the first match is removed; without a match nothing is recorded for
// undo.
bool TGeoWiroSurface::DeleteCurve(const std::string& CurveName) {
  TWiroReferenceCurves& Curves = FSurface->Curves();
  int Found = -1;
  for (int I = 0; I < Curves.Count() && Found < 0; ++I)
    if (SurfaceUpper(Curves.References().GetReference(I)->Name()) == SurfaceUpper(CurveName)) Found = I;
  if (Found < 0) return false;
  ModifyUndo();
  Undraw();
  Curves.Remove(Found);
  GeometryChange(true);
  Redraw();
  return true;
}

std::vector<std::string> TGeoWiroSurface::AddableCurveNames() {
  std::vector<std::string> Names;
  if (FOwner == nullptr) return Names;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (auto* C = dynamic_cast<TGeoWiroCurve*>(FOwner->GetObject(I)))
      if (FSurface->Curves().CanAdd(&C->WiroCurve())) Names.push_back(C->GetName());
  return Names;
}

IGeometryEditFrame* TGeoWiroSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TWiroSurfaceFrame", *this, AOwner);
}

TObject* TGeoWiroSurface::PolySurface() const {
  // Whatever asks for the surface (a bounds box, a representation) gets the net as it stands when
  // its generation fails: measuring it is refused before it gets here, and drawing skips it.
  GenerateQuietly();
  return &FSurface->Surface();
}

TObject* TGeoWiroSurface::GetData() const { return FSurface.get(); }

int TGeoWiroSurface::GetChildCount() const { return FSurface->Curves().Count(); }

// Goes from the definition curve to its entity by comparing data pointers, not names. The answer
// is nullptr when the index is out of range, the reference has no curve at present, or no entity
// in the list holds that curve.
TGeometry* TGeoWiroSurface::GetChildren(int Index) const {
  if (FOwner == nullptr || Index < 0 || Index >= GetChildCount()) return nullptr;
  TWiroCurve* C = FSurface->Curves().GetCurve(Index);
  if (C == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (FOwner->GetObject(I)->GetData() == C) return FOwner->GetObject(I);
  return nullptr;
}

// After a failure, later calls return false at once until the node's callback clears the flag.
// Three redraws of a surface that cannot be generated thus give one attempt and one console line,
// not three.
bool TGeoWiroSurface::GenerateQuietly() const {
  if (FGenerationFailed) return false;
  try {
    FSurface->Update();
    return true;
  } catch (const std::exception& E) {
    FGenerationFailed = true;
    GlobalConsole->Writeln("Error: " + GetName() + " was not generated: " + E.what());
    return false;
  }
}

// Tries the generation even when the quiet road has already failed, and replaces whatever was
// thrown with one uniform message. The net is checked as well, since an update can succeed without
// leaving a usable one: a net of 4 by 3 needs at least 12 points.
void TGeoWiroSurface::RequireMeasurable() {
  bool Generated = true;
  try {
    FSurface->Update();
  } catch (const std::exception&) {
    Generated = false;
  }
  const TBSplineSurface& S = FSurface->Surface();
  if (!Generated || S.NumU() < 2 || S.NumV() < 2 || S.Count() < S.NumU() * S.NumV()) throw Exception(GetName() + " was not generated");
}

void TGeoWiroSurface::DoUpdate() {
  // A generation that fails here (the update at the end of a change, or of the document's
  // closing) is reported, not passed on: the surface it did not make is not brought up to date.
  if (!GenerateQuietly()) return;
  TGeoSurface::DoUpdate();
}

void TGeoWiroSurface::Draw(IGraphics& View) {
  // Generated first so that the rows and blends below are drawn from the updated node. They are
  // drawn even after a failure, which leaves the user something to see and correct; only the
  // surface itself is left out.
  const bool Generated = GenerateQuietly();
  if (FDrawBlends) FSurface->Blends().Draw(View);
  if (FDrawCurves) FSurface->Panels().Curves().Draw(View);
  DrawConstruction(View);
  if (Generated) TGeoSurface::Draw(View);
}

void TGeoWiroSurface::UnDraw(IGraphics& View) {
  if (FDrawBlends) FSurface->Blends().Draw(View);
  if (FDrawCurves) FSurface->Panels().Curves().Draw(View);
  DrawConstruction(View);
  TGeoSurface::UnDraw(View);
}

void TGeoWiroSurface::SetDrawBlends(bool Value) {
  if (Value == FDrawBlends) return;
  // Undrawn before the flag changes, because UnDraw consults the same flag: with it already false,
  // blends on the screen would not be removed.
  Undraw();
  FDrawBlends = Value;
  Draw();
  UpdateFrame();
}

void TGeoWiroSurface::SetDrawCurves(bool Value) {
  if (Value == FDrawCurves) return;
  // The same order as for the blends: the old flag must still hold while the rows are undrawn.
  Undraw();
  FDrawCurves = Value;
  Draw();
  UpdateFrame();
}

void TGeoWiroSurface::Assign(const TGeometry& AGeometry) {
  TGeoSurface::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoWiroSurface*>(&AGeometry);
  if (Other == nullptr) return;
  FDrawBlends = Other->FDrawBlends;
  // The node's own data (curves by name, parameters, bulb) through its block: a copy kept for
  // undo gives the surface back as it was.
  if (Other != this && std::string(Other->FSurface->ClassName()) == FSurface->ClassName()) {
    std::stringstream Block;
    Other->FSurface->WriteDataToFile(Block);
    // Reading appends: the curves and parameters it has go first.
    while (FSurface->Curves().Count() > 0) FSurface->Curves().Remove(0);
    // Only a hull has form parameters; for a plain surface the cast gives nullptr and removing the
    // curves is enough.
    if (auto* Hull = dynamic_cast<TWiroHull*>(FSurface.get())) Hull->Parameters().Clear();
    FSurface->ReadDataFromFile(Block);
  }
}

void TGeoWiroSurface::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FSurface->ClassName()) + "]");
  std::ostringstream Block;
  FSurface->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  // Flags are written only when set, so a missing line means the flag was off at saving.
  if (FDrawBlends) WriteGeoLine(F, "DrawBlends=TRUE");
  if (FDrawCurves) WriteGeoLine(F, "DrawCurves=TRUE");
  SaveOwnFlags(F);
  if (DrawParameters()) WriteGeoLine(F, "DrawParameters=TRUE");
  if (DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (State().Contains(gsMirrored)) WriteGeoLine(F, "Mirrored=TRUE");
  // Kept to three decimals: a draught of 6.1234 comes back as 6.123.
  if (GetHasDesignDraught()) WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetDesignDraught(), 3));
  // Colour and visibility as every entity writes them; the name is the node's line above.
  std::ostringstream Keys;
  WriteGeometryKeys(Keys, *this);
  std::istringstream KeyLines(Keys.str());
  std::string Line;
  while (ReadGeoLine(KeyLines, Line))
    if (!SplitGeoKeyLine(Line) || !SplitGeoKeyLine(Line)->Is("Name")) WriteGeoLine(F, Line);
  // The empty line ends the block: Load stops at the first line that has no key.
  WriteGeoLine(F, "");
}

void TGeoWiroSurface::Load(std::istream& F) {
  FSurface->ReadDataFromFile(F);
  // The base's SetName is called directly, because the name has just come from the node and need
  // not be passed back to it.
  TGeoSurface::SetName(FSurface->Name());
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    // Keys are matched in upper case, so "Mirrored" and "MIRRORED" read alike. A key that no
    // branch knows is skipped and reading goes on.
    const std::string Upper = SurfaceUpper(Key->Key);
    const bool True = GeoTextIsTrue(Key->Value);
    // Stored only: the entity is not drawn while its block is read.
    auto Flag = [&](TGeomState S) {
      TGeomStates States = State();
      States.Set(S, True);
      SetState(States);
    };
    // A derived entity sees each key first, so one it claims never reaches the common branches.
    if (LoadOwnFlag(Upper, True))
      continue;
    if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWBLENDS")
      FDrawBlends = True;
    else if (Upper == "DRAWCURVES")
      FDrawCurves = True;
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "DESIGNDRAUGHT") {
      double D = 0;
      // Text that is not a number leaves the draught as it was.
      if (TryTextToFloat(Key->Value, D)) SetStoredDesignDraught(D);
    } else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
  }
  GeometryChange(false);
}

void TGeoWiroSurface::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfSurface) && !F.Contains(gfMesh) && !F.Contains(gfBSplineSurface) && !F.Contains(gfPolygons))
    return;
  // A caller that only asks who could answer gets the entity registered without any generation.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  // Not the quiet road: a generation that fails here throws to the caller instead of handing over
  // an old net.
  FSurface->Update();
  TBSplineSurface& S = FSurface->Surface();
  // The richest format wins when several are asked for: a surface before a mesh, a mesh before
  // polygons. The surface is given as a reference to the node's own object, the others are made at
  // the requested quality.
  if (F.Contains(gfSurface) || F.Contains(gfBSplineSurface))
    AGeometryQuery.AddReference(this, &S, GetName(), "", Color(), Selected());
  else if (F.Contains(gfMesh))
    AGeometryQuery.AddInstance(this, S.SurfaceMesh(AGeometryQuery.DigitisationQuality(), 1), GetName(), "", Color(), Selected());
  else
    AGeometryQuery.AddInstance(this, S.Polygons(AGeometryQuery.DigitisationQuality(), 1), GetName(), "", Color(), Selected());
}

void TGeoWiroSurface::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // While one of its definition curves is dragged the surface offers nothing to snap to.
  if (auto* Edited = dynamic_cast<TGeoWiroCurve*>(ASnapInfo.EditObject()))
    if (Edited->WiroCurve().IsDescendant(FSurface.get())) return;
  FSurface->Update();
  TBSplineSurface& S = FSurface->Surface();
  if (ASnapInfo.SnapOptions().Contains(stPoint))
    for (int U = 0; U < S.NumU(); ++U)
      for (int V = 0; V < S.NumV(); ++V) {
        const TRPoint* P = S.GetPoint(U, V);
        // Selected points are left out, so only unselected net points are offered.
        if (P != nullptr && !P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
      }
  AddSurfaceEdgeSnapPoints(S, ASnapInfo, *this);
}

// The items kept in fields are those whose check mark or enabled state UpdateObjectMenu sets
// later. The handlers capture this entity, so the menu may not be used after it is gone.
void TGeoWiroSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Convert to Mesh", [this](TObject*) { ConvertEntityToMesh(*this); });
  AddMenuItem("Convert to BSpline Surface", [this](TObject*) { ConvertEntityToSurface(*this); });
  AddMenuItem("-", {});
  FExtContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("Create Polygon Mesh", [this](TObject* S) { OnCreatePolygonMesh(S); });
  AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  AddMenuItem("-", {});
  FCurvesMenu = AddMenuItem(CurvesMenuCaption(), [this](TObject*) { SetDrawCurves(!FDrawCurves); });
  FBlendsMenu = AddMenuItem("Show Blends", [this](TObject*) { SetDrawBlends(!FDrawBlends); });
  // Called here so that a derived entity's items land in the same group as the rows and blends.
  PopulateOwnMenuItems();
  AddMenuItem("-", {});
  FOutlineMenu = AddMenuItem("Show Outline", [this](TObject*) { SetDrawOutline(!DrawOutline()); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject*) { SetDrawParameters(!DrawParameters()); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject*) { SetDrawContours(!DrawContours()); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections", [this](TObject*) {
    SetDrawCalculationSections(!State().Contains(gsCalculationSections));
  });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem("Mirrored", [this](TObject*) { SetMirrored(!Mirrored()); });
}

void TGeoWiroSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::UpdateObjectMenu(AObjectMenu);
  // Each pointer is tested because it stays null until the menu has been populated.
  if (FCurvesMenu) FCurvesMenu->Checked = FDrawCurves;
  if (FBlendsMenu) FBlendsMenu->Checked = FDrawBlends;
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = State().Contains(gsCalculationSections);
  // Contours can be extracted only while they are shown.
  if (FExtContours) FExtContours->Enabled = DrawContours();
  if (FOutlineMenu) {
    // The outline item is available only when parameter lines or contours are shown.
    FOutlineMenu->Enabled = DrawParameters() || DrawContours();
    FOutlineMenu->Checked = DrawOutline() || GetCanDrawOutline();
  }
  if (FCurvatureMenu) UpdateSurfaceAnalysisMenu(*FCurvatureMenu);
}

// The curve and flag commands come before the base class and before any generation, so they work
// on a surface that cannot be generated: one with a single curve can still be given its second by
// AddCurve.
void TGeoWiroSurface::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed() || ACommand.Count() < 2) {
    TGeoSurface::Evaluate(ACommand);
    return;
  }
  const TWiroReferenceCurves& Curves = FSurface->Curves();
  auto Text = [&](int I) { return ACommand.GetComponent(1)->Parameters().GetVariable(I)->StringValue(); };
  if (ACommand.Match("*.AddCurve(s)", false)) {
    const std::string Name = Text(0);
    // Looked up separately, although AddCurve does it too, to tell an unknown name from a curve
    // that exists but cannot join.
    if (FindCurve(Name) == nullptr) {
      ACommand.Error("No WiroCurve named \"%s\"", Name);
      return;
    }
    if (!AddCurve(Name)) {
      ACommand.Error("%s cannot be added to %s: it is a definition curve already or depends on the surface", Name,
                     GetName());
      return;
    }
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.DeleteCurve(s)", false)) {
    const std::string Name = Text(0);
    if (!DeleteCurve(Name)) {
      ACommand.Error("%s is not a definition curve of %s", Name, GetName());
      return;
    }
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.CurveCount", true)) {
    ACommand.Return(static_cast<int32_t>(Curves.Count()));
    return;
  }
  if (ACommand.Match("*.Curve(i)", true)) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    // Valid indices run from 0 to the count less one, so 0 to 2 with three curves.
    if (!M.RangeCheck(int32_t{0}, static_cast<int32_t>(Curves.Count() - 1), 0)) return;
    // Answers with the stored reference name, so it needs no curve behind that reference.
    ACommand.Return(Curves.References().GetReference(kernelscripting::IntParameter(M, 0))->Name());
    return;
  }
  // Both flags share one body: the first pass handles DrawCurves, the second DrawBlends. Any form
  // but an assignment reads the flag.
  for (bool Blends : {false, true}) {
    if (!ACommand.Match(Blends ? "*.DrawBlends" : "*.DrawCurves", vtBoolean, false)) continue;
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(Blends ? FDrawBlends : FDrawCurves);
      return;
    }
    const bool Value = ACommand.AssignedValue()->BoolValue();
    Blends ? SetDrawBlends(Value) : SetDrawCurves(Value);
    ACommand.Return();
    return;
  }
  TGeoSurface::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  // The generated surface answers for its net and its points, read only.
  FSurface->Update();
  TBSplineSurface& S = FSurface->Surface();
  if (ACommand.Match("*.CountU", true)) {
    ACommand.Return(static_cast<int32_t>(S.NumU()));
    return;
  }
  if (ACommand.Match("*.CountV", true)) {
    ACommand.Return(static_cast<int32_t>(S.NumV()));
    return;
  }
  EvaluateSurface(ACommand, S);
}

TGeoWiroSurface* TGeoWiroSurface::CreateEntityFromSelection(TGeometryList& GeoList) {
  bool Others = false;
  // The flag for other classes is ignored: a selection of three curves and a mesh gives a surface
  // through the three curves.
  return AddThroughCurves(GeoList, std::make_unique<TGeoWiroSurface>(), SelectedWiroCurves(GeoList, Others), true);
}

TGeoWiroSurface* TGeoWiroSurface::AddThroughCurves(TGeometryList& GeoList, std::unique_ptr<TGeoWiroSurface> AEntity,
                                                   const std::vector<TGeoWiroCurve*>& Curves, bool ASelect) {
  // The entity is passed by value, so on refusal it is destroyed here and the caller has nothing
  // to release.
  if (Curves.size() < 2 || !AEntity) return nullptr;
  // The curves join before the entity enters the list, in the order given, so it arrives there
  // with its definition complete.
  for (TGeoWiroCurve* C : Curves) AEntity->FSurface->Curves().Add(&C->WiroCurve());
  AEntity->SetDrawParameters(true);
  if (ASelect) GeoList.SelectNone();
  // The list owns the entity from here on and the pointer returned is only borrowed. The cast back
  // keeps the type passed in, be it a surface or a hull.
  auto* Added = static_cast<TGeoWiroSurface*>(GeoList.Add(std::move(AEntity)));
  if (Added == nullptr) return nullptr;
  Added->Draw();
  if (ASelect) Added->SetSelected(true);
  return Added;
}

// Opens the file-local search to derived entities and other callers.
std::vector<TGeoWiroCurve*> TGeoWiroSurface::SelectedCurves(TGeometryList& GeoList, bool& AOthers) {
  return SelectedWiroCurves(GeoList, AOthers);
}

} // namespace hulvane
