/*
 * Draws, picks, edits and stores a block of main dimensions whose faces can be analysed like a
 * hull. The dimensions object is the source: outline drawing, snapping and picking read it
 * directly, while hydrostatics, sections and contours go through Representation(), which builds
 * the faces and the analysis object on first request. ChangeHook, Assign and Load throw both away,
 * so the next request builds them from the new values. SetDrawPoints and EditParameter record undo
 * and erase the old picture before they touch a value, and redraw after it. The class descriptor
 * connects two script commands with the static creators.
 */
#include "entities/curves/GeoOutlineDimensions.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "entities/curves/HullObjectActions.h"
#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineListCutting.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Used for comparisons that ignore case. The lambda takes unsigned char because std::toupper is
// undefined for the negative values a plain char can hold for bytes above 127.
std::string OutlineUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

std::string OutlineTrim(const std::string& S) {
  const size_t B = S.find_first_not_of(" \t\r\n");
  // Without this test a text of blanks alone would reach substr with npos as its start, which
  // throws std::out_of_range.
  if (B == std::string::npos) return "";
  const size_t E = S.find_last_not_of(" \t\r\n");
  // Both ends are inclusive, hence the + 1: for "  12 " B is 2 and E is 3, so two characters are
  // kept.
  return S.substr(B, E - B + 1);
}

// Stateless descriptor of the entity class. It holds no entity itself: creation is passed on to
// the static functions of TGeoOutlineDimensions, so menu and script creation end in the same code.
class TGeoOutlineDimensionsClass : public TGeometryClassOf<TGeoOutlineDimensions> {
public:
  std::string DataClassName() const override { return TOutlineDimensions::ClassInfo.Name; }
  int IconIndex() const override { return TGeoOutlineDimensions::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override { TGeoOutlineDimensions::CreateEntity(AGeometryList); }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that is already processed is left alone, so it cannot create a second entity here.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateOutlineDimensions") == cmMatchAll) {
      TGeoOutlineDimensions::CreateEntity(GeoList);
      ACommand.Return();
    } else if (ACommand.Match("cmdCreateOutlineDimensionsFromSelected") == cmMatchAll) {
      // Without exactly one selected entity there is nothing to measure: the command says so.
      if (TGeoOutlineDimensions::CreateEntityFromSelected(GeoList) == nullptr)
        ACommand.Error("cmdCreateOutlineDimensionsFromSelected needs one selected entity");
      else
        ACommand.Return();
    }
  }
};

// Adds the new entity, draws it and leaves it the only selected one.
TGeometry* AddOutlineEntity(TGeometryList& AList, std::unique_ptr<TGeoOutlineDimensions> AEntity) {
  // The list takes ownership and AEntity is empty after the move, so everything below works
  // through the returned pointer.
  TGeometry* Added = AList.Add(std::move(AEntity));
  Added->Draw();
  AList.ResizeAndRedraw();
  // The selection is cleared first, because Select alone does not promise that earlier selected
  // entities are dropped.
  AList.SelectNone();
  AList.Select(Added);
  return Added;
}

} // namespace

const TGeometryClassDescriptor& GeoOutlineDimensionsClass() {
  // One instance made on the first call and kept until the program ends, so references to it may
  // be stored and compared.
  static const TGeoOutlineDimensionsClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoOutlineDimensions::GeometryClass() const { return GeoOutlineDimensionsClass(); }

// ---------------------------------------------------------------------------------------------
// Life cycle

TGeoOutlineDimensions::TGeoOutlineDimensions() : FOutlineDimensions(std::make_unique<TOutlineDimensions>()) {
  FName = "PrincipleDimensions1";
  // The styles are extended in a copy and handed over in one SetStyle call. They say what the
  // entity is able to show and answer.
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsCopy, gsRender, gsHasOutline, gsHasContours, gsHasRepresentation, gsHasHydrostatics,
                       gsHasSectionArea})
    Styles.Include(S);
  SetStyle(Styles);
  // The outline's own switch, turned on here so that a new entity is visible without further
  // settings.
  FState.Include(gsOutline);
}

// Delegates to the default constructor first, so a source that offers neither hydrostatics nor
// bounds leaves the default dimensions in place.
TGeoOutlineDimensions::TGeoOutlineDimensions(TGeometry& AExtentsGeometry) : TGeoOutlineDimensions() {
  TOutlineDimensions& D = *FOutlineDimensions;
  const TMaxMin Bounds = AExtentsGeometry.BoundsBox();
  // Both conditions are needed: a draught alone is not enough when the source's style has no
  // hydrostatics to ask for.
  if (AExtentsGeometry.GetHasDesignDraught() && AExtentsGeometry.Style().Contains(gsHasHydrostatics)) {
    const double Draught = AExtentsGeometry.GetDesignDraught();
    const THydrostaticsSummary Summary = AExtentsGeometry.GetHydrostatics();
    // AP and FP come from the hydrostatics, XMin and XMax from the bounds box, so the two pairs
    // may differ.
    D.SetAP(Summary.MinX);
    D.SetFP(Summary.MaxX);
    D.SetXMin(Bounds.MinX);
    D.SetXMax(Bounds.MaxX);
    D.SetBreadth(Summary.BMax);
    D.SetBreadthWL(Summary.Bwl);
    D.SetDepth(Summary.Depth);
    D.SetDraught(Draught);
  } else if (!Bounds.Unassigned()) {
    D.SetAP(Bounds.MinX);
    D.SetFP(Bounds.MaxX);
    // The box is taken as symmetric about Y = 0, so the breadth is twice its largest Y: a box with
    // MaxY 5 and MaxZ 4 gives breadth 10 and depth 4. The draught keeps its default in this
    // branch.
    D.SetBreadth(2 * Bounds.MaxY);
    D.SetDepth(Bounds.MaxZ);
  }
}

TGeoOutlineDimensions::~TGeoOutlineDimensions() { FreeRepresentation(); }

void TGeoOutlineDimensions::FreeRepresentation() {
  // The representation refers to the faces: it goes first.
  FRepresentation.reset();
  FPolygons.reset();
}

// Makes the faces and the representation together when they are missing. The returned reference is
// good only until FreeRepresentation runs, so callers fetch it anew for each use and do not store
// it.
TPolygonRepresentation& TGeoOutlineDimensions::Representation() {
  if (!FRepresentation) {
    if (!FPolygons) FPolygons = FOutlineDimensions->Polygons();
    // The representation gets a plain pointer; FPolygons keeps the ownership and has to live
    // longer.
    FRepresentation = std::make_unique<TPolygonRepresentation>(FPolygons.get());
    // Contour settings belong to the document, so they are asked for through this callback. An
    // entity that is in no list has none, and a request then ends in an exception.
    FRepresentation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
      if (FOwner == nullptr) throw Exception("TGeoOutlineDimensions - The owner is not yet available");
      AContours = FOwner->Contours();
    };
    FRepresentation->SetSmoothShading(false);
    // A fresh representation knows nothing of the draught, so it is handed over on each rebuild;
    // otherwise it would be lost after a change of the dimensions.
    FRepresentation->SetDraught(FOutlineDimensions->Draught());
  }
  return *FRepresentation;
}

TGeometry* TGeoOutlineDimensions::CreateEntity(TGeometryList& AList) {
  return AddOutlineEntity(AList, std::make_unique<TGeoOutlineDimensions>());
}

TGeometry* TGeoOutlineDimensions::CreateEntityFromSelected(TGeometryList& AList) {
  if (AList.NumSelected() != 1) return nullptr;
  TGeometry* Source = AList.SelectObject();
  if (Source == nullptr) return nullptr;
  // The new entity is sized from the source before it is added, because adding it changes the
  // selection.
  return AddOutlineEntity(AList, std::make_unique<TGeoOutlineDimensions>(*Source));
}

// ---------------------------------------------------------------------------------------------
// Properties

void TGeoOutlineDimensions::SetScaleBreadthWithLength(bool Value) {
  // An unchanged value returns before ModifyUndo, so it leaves no undo step that does nothing.
  if (Value == ScaleBreadthWithLength()) return;
  ModifyUndo();
  FOutlineDimensions->SetScaleBreadthWithLength(Value);
  Invalidate();
}

void TGeoOutlineDimensions::SetScaleDepthWithBreadth(bool Value) {
  if (Value == ScaleDepthWithBreadth()) return;
  ModifyUndo();
  FOutlineDimensions->SetScaleDepthWithBreadth(Value);
  Invalidate();
}

void TGeoOutlineDimensions::SetDrawPoints(bool Value) {
  if (Value == FDrawPoints) return;
  ModifyUndo();
  // Has to come before the flag changes: UnDraw reads FDrawPoints to decide whether the points are
  // part of the picture to erase.
  Undraw();
  FDrawPoints = Value;
  Invalidate();
  Redraw();
  UpdateFrame();
}

bool TGeoOutlineDimensions::EditParameter(const std::string& AName, const TParameterValue& AValue) {
  // The lookup comes before ModifyUndo, so an unknown name leaves neither an undo step nor a
  // redraw behind.
  TParameter* Parameter = Parameters().GetParameterByName(AName);
  if (Parameter == nullptr) return false;
  ModifyUndo();
  // Erased while the old dimensions still hold, since the outline is drawn straight from them.
  Undraw();
  Parameter->SetValue(AValue);
  GeometryChange(true);
  Redraw();
  return true;
}

void TGeoOutlineDimensions::SetDesignDraught(double Value) {
  if (Value == FOutlineDimensions->Draught()) return;
  ModifyUndo();
  FOutlineDimensions->SetDraught(Value);
  // The faces stay; only the representation's waterplane moves.
  Representation().SetDraught(Value);
  Invalidate();
  Redraw();
}

// ---------------------------------------------------------------------------------------------
// Object-menu actions

TGeometry* TGeoOutlineDimensions::CreateCalculationSections(TObject*) {
  if (FOwner == nullptr) return nullptr;
  return AddCalculationSectionsAsPolylineList(*FOwner, Representation());
}

TGeometry* TGeoOutlineDimensions::ExtractContours(TObject*) {
  // Contours can be extracted only while they are shown; the menu entry is enabled by the same
  // test.
  if (!DrawContours() || FOwner == nullptr) return nullptr;
  return AddContoursAsPolylineList(*FOwner, Representation());
}

TGeometry* TGeoOutlineDimensions::CreatePolygons(TObject*) {
  if (FOwner == nullptr) return nullptr;
  return AddPolygonsAsPolygonList(*FOwner, Representation().PolygonList());
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeoOutlineDimensions::DrawOutlineAndAnalyses(IGraphics& View, bool AUndraw) {
  // Shared by Draw and UnDraw, so that both go over the same items. The one difference is the
  // contours, which are drawn without setting colours when erasing. A new item belongs here and
  // not in Draw alone, or it would stay on the screen.
  if (DrawOutline()) FOutlineDimensions->Draw(View);
  if (FDrawPoints) FOutlineDimensions->DrawPoints(View);
  if (GetCanDrawCalculationSections()) DrawCalculationSectionCurves(View);
  if (GetCanDrawContours()) {
    if (AUndraw)
      Representation().DrawIntersectionsNoColor(View);
    else
      Representation().DrawIntersections(View);
  }
}

void TGeoOutlineDimensions::Draw(IGraphics& View) { DrawOutlineAndAnalyses(View, false); }
void TGeoOutlineDimensions::UnDraw(IGraphics& View) { DrawOutlineAndAnalyses(View, true); }
// A preview shows the outline only and never causes the representation to be built.
void TGeoOutlineDimensions::PreviewDraw(IGraphics& View) { FOutlineDimensions->Draw(View); }

void TGeoOutlineDimensions::Render(IGraphics& View) {
  // The material is an OpenGL setting, so other kinds of view skip it.
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(Color(), 0xFFFFFF, 110);
  // Passed on before each rendering, because the mirrored switch belongs to the entity and may
  // have changed since the representation was made.
  Representation().SetMirrored(Mirrored());
  Representation().Render(View);
}

void TGeoOutlineDimensions::DrawCalculationSectionCurves(IGraphics& View) {
  Representation().DrawCalculationSections(View);
}
void TGeoOutlineDimensions::DrawWaterplane(IGraphics& View) { Representation().DrawWaterplane(View); }
void TGeoOutlineDimensions::DrawCentreOfBuoyancy(IGraphics& View) { Representation().DrawCentreOfBuoyancy(View); }

// ---------------------------------------------------------------------------------------------
// Hull slots

THydrostaticsSummary TGeoOutlineDimensions::GetHydrostatics() { return Representation().Hydrostatics(); }

TSectionsSummary TGeoOutlineDimensions::GetSectionArea() { return RepresentationSectionArea(Representation()); }

TPolylineList* TGeoOutlineDimensions::GetCalculationSections() { return Representation().CalculationSections(); }
THullRepresentation* TGeoOutlineDimensions::GetHullRepresentation() { return &Representation(); }

THydrostaticsSummary TGeoOutlineDimensions::EvaluateHydrostatics(const TMPlane& Waterplane) {
  return Representation().EvaluateHydrostatics(Waterplane);
}

TSectionsSummary TGeoOutlineDimensions::EvaluateSectionArea(const TMPlane& Waterplane) {
  return RepresentationSectionAreaAt(Representation(), Waterplane);
}

void TGeoOutlineDimensions::ChangeHook() {
  TGeometry::ChangeHook();
  // Rebuilt from the new dimensions on the next request.
  FreeRepresentation();
}

TMaxMin TGeoOutlineDimensions::CalculateBoundsBox() { return FOutlineDimensions->Size(); }

void TGeoOutlineDimensions::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  // A representation that does not exist yet has no contours to drop, and building one just for
  // this message would be wasted work.
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo) && FRepresentation) FRepresentation->ResetContours();
}

// ---------------------------------------------------------------------------------------------
// Picking and snapping

void TGeoOutlineDimensions::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // The same polylines are offered whichever of the four snap types is on; if several are on they
  // are still added once.
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (Options.Contains(stPoint) || Options.Contains(stMidpoint) || Options.Contains(stPlaneIntersection) ||
      Options.Contains(stCurve))
    ASnapInfo.AddSnapPointPolyList(FOutlineDimensions->Polylines(), this);
}

double TGeoOutlineDimensions::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // A hidden entity answers a distance so large that a visible one is nearer in practice.
  if (Visible() == vmHide) return 1e33;
  return PolylineListScreenDistance(ScreenPoint, FOutlineDimensions->Polylines(), View, false);
}

bool TGeoOutlineDimensions::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (Visible() == vmHide) return false;
  return PolylineListPointInRect(Region, FOutlineDimensions->Polylines(), View, false);
}

// ---------------------------------------------------------------------------------------------
// Menus and frame

IGeometryEditFrame* TGeoOutlineDimensions::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TOutlineFrame", *this, AOwner);
}

void TGeoOutlineDimensions::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("-", {});
  // The item pointers are kept so that UpdateObjectMenu can set their state later.
  FExtCalcSectionsMenu =
      AddMenuItem("Create Calculation Sections", [this](TObject* S) { CreateCalculationSections(S); });
  FExtContMenu = AddMenuItem("Extract Contours", [this](TObject* S) { ExtractContours(S); });
  AddMenuItem("Create Polygons", [this](TObject* S) { CreatePolygons(S); });
  AddMenuItem("-", {});
  FCalcSectionsMenu =
      AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FContoursMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FDrawPointsMenu = AddMenuItem("Show Points", [this](TObject* S) { ToggleDrawPoints(S); });
}

void TGeoOutlineDimensions::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  // The pointers are null until PopulateObjectMenu has run, hence the test before each use.
  const bool SectionArea = FStyle.Contains(gsHasSectionArea);
  if (FExtCalcSectionsMenu) FExtCalcSectionsMenu->Enabled = SectionArea;
  if (FExtContMenu) FExtContMenu->Enabled = DrawContours();
  if (FCalcSectionsMenu) {
    FCalcSectionsMenu->Checked = DrawCalculationSections();
    FCalcSectionsMenu->Enabled = SectionArea;
  }
  if (FContoursMenu) FContoursMenu->Checked = DrawContours();
  if (FDrawPointsMenu) FDrawPointsMenu->Checked = FDrawPoints;
}

// ---------------------------------------------------------------------------------------------
// Copies and the ".geo" block

void TGeoOutlineDimensions::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  // An entity of another class passes on only what the base class copies; the dimensions here stay
  // as they are.
  const auto* Other = dynamic_cast<const TGeoOutlineDimensions*>(&AGeometry);
  if (Other == nullptr) return;
  FOutlineDimensions->Assign(*Other->FOutlineDimensions);
  // Undo restores through Assign: the point display travels with the dimensions.
  FDrawPoints = Other->FDrawPoints;
  FreeRepresentation();
}

void TGeoOutlineDimensions::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TOutlineDimensions::ClassInfo.Name) + "]");
  // The dimensions are first written to a string, so the whole text can go through GeoCRLFText
  // before it reaches the file.
  std::ostringstream Block;
  FOutlineDimensions->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (HasName()) WriteGeoLine(F, "Name=" + GetName());
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  // Hidden points are written too: a block without the key loads with the points shown.
  WriteGeoLine(F, FDrawPoints ? "DrawPoints=True" : "DrawPoints=FALSE");
  // The empty line ends the block: Load reads keys until it meets one.
  WriteGeoLine(F, "");
}

void TGeoOutlineDimensions::Load(std::istream& F) {
  FOutlineDimensions->ReadDataFromFile(F);
  std::string Line;
  // Reads up to the empty line or the end of the stream. Unknown keys are passed over.
  while (ReadGeoLine(F, Line)) {
    if (Line.empty()) break;
    const size_t Eq = Line.find('=');
    const std::string Key = Line.substr(0, Eq);
    const std::string Value =
        Eq == std::string::npos ? std::string() : OutlineTrim(Line.substr(Eq + 1, GeoMaxValueLength));
    const std::string UpperKey = OutlineUpper(Key);
    // This key is compared with its exact case, the others in upper case: "COLOR=" and "Color="
    // both work, "NAME=" is ignored.
    if (Key == "Name") {
      SetName(Value);
    } else if (UpperKey == "COLOR") {
      const std::optional<TColor> C = StringToColor(Value);
      // A colour that cannot be read stops the loading with the whole line in the message.
      if (!C) throw EReadError("Invalid colour in line \"" + Line + "\"");
      SetColor(*C);
    } else if (UpperKey == "VISIBLE") {
      SetVisible(TextToVisibility(Value));
    } else if (UpperKey == "DRAWCONTOURS") {
      if (OutlineUpper(Value) == "TRUE")
        FState.Include(gsContours);
      else
        FState.Exclude(gsContours);
    } else if (UpperKey == "DRAWPOINTS") {
      FDrawPoints = OutlineUpper(Value) == "TRUE";
    }
  }
  // The dimensions were read without going through the setters, so faces built earlier would no
  // longer match them.
  FreeRepresentation();
  GeometryChange(false);
}

} // namespace hulvane
