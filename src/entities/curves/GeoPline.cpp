/*
 * Makes polylines usable as document entities: drawing and editing one, converting it to other
 * kinds of entity, reading it from macros and script commands, and working on several selected
 * ones. The class object near the top offers the menu and macro words and forwards to the free
 * functions at the end, which gather the selected polylines, compute new geometry through the
 * kernel and put the result in the list. Replacing operations build the new entities first, then
 * swap old for new inside one update; afterwards the old entity, often the one whose method is
 * running, must not be touched. Interactive point edits keep the order ModifyUndo, Undraw, change
 * the points, GeometryChange, draw. Other entity kinds are made by registered class name, so an
 * unregistered kind yields no entity.
 */
#include "entities/curves/GeoPline.h"

#include "entities/curves/CurveProjection.h"
#include "entities/curves/SurfaceIntersection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "entities/curves/GeoPlane.h"
#include "entities/curves/VertexMod.h"
#include "controls/ZtActions.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineMeshing.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "script/MacroFile.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "model/document/GeometryInterface.h"
#include "view3d/Camera.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for characters beyond ASCII.
std::string PlineUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

// Strips spaces, tabs and line ends at both ends and keeps inner blanks: "  Keel 1 " becomes "Keel
// 1". A text of blanks alone gives an empty string, tested first because B would otherwise be npos
// in the substr call.
std::string PlineTrim(const std::string& S) {
  const size_t B = S.find_first_not_of(" \t\r\n");
  if (B == std::string::npos) return "";
  const size_t E = S.find_last_not_of(" \t\r\n");
  return S.substr(B, E - B + 1);
}

// Shared by the operations here that add, delete or reverse entities, so that they open their
// update with the same two options.
TGeometryUpdateOptions PlineReplaceOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

// Compares the address of the class descriptor, so an entity of a derived class does not count as
// a polyline here, although a dynamic_cast would accept it. Null gives false.
bool IsExactlyPline(const TGeometry* G) { return G != nullptr && &G->ClassType() == &TGeoPline::ClassInfo; }

// The selected entities of the list that are exactly polylines, in list order.
std::vector<TGeoPline*> SelectedPlines(TGeometryList& AList) {
  // The pointers are borrowed from the list and dangle once an operation deletes the entities. The
  // static_cast relies on the exact class test beside it.
  std::vector<TGeoPline*> Result;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && IsExactlyPline(G)) Result.push_back(static_cast<TGeoPline*>(G));
  }
  return Result;
}

// Inside one update: the old entities deleted, then the new ones added in order. Returns the
// added entities.
std::vector<TGeometry*> PlineReplace(TGeometryList& AList, const std::vector<TGeometry*>& AOld,
                                     std::vector<std::unique_ptr<TGeometry>> ANew) {
  std::vector<TGeometry*> Added;
  // BeginUpdate and EndUpdate must stay paired: the catch block closes the update when a deletion
  // or an addition throws, then passes the exception on. Without it the list would remain inside
  // an open update.
  AList.BeginUpdate(PlineReplaceOptions());
  try {
    // ANew must already be complete here. It may not depend on the old entities, which the list
    // gives up in this loop.
    for (TGeometry* Old : AOld) AList.Delete(Old);
    for (auto& New : ANew) Added.push_back(AList.Add(std::move(New)));
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  AList.Redraw();
  return Added;
}

// Wraps a copy of the points in a new entity. Only the polyline is assigned, so the name, colour
// and direction flag of a source entity do not carry over; a caller that wants them has to
// transfer them itself.
std::unique_ptr<TGeometry> PlineOf(const TPolyline& APolyline) {
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Assign(APolyline);
  return Pline;
}

// The registered description of the polyline kind. It holds no state: its methods receive the list
// to work on, so one constant instance serves every document.
class TGeoPlineClass : public TGeometryClassOf<TGeoPline> {
public:
  std::string DataClassName() const override { return TGeoPline::DataClass; }
  int IconIndex() const override { return TGeoPline::Icon; }

  // Adds nothing yet. It installs the interactive creator in the view, and the entity enters the
  // list when that creator performs its action.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    auto* Creator = CreateOperation<TGeoPolylineCreator>(&AGeometryList);
    InstallOperationInView(AGeometryList, Creator);
  }

  // Fills the menu for a selection of polylines. A single selected entity of another class,
  // derived ones included, leaves the menu as it was, because the operations below would silently
  // pass over that entity.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    const int Selected = GeoList.NumSelected();
    if (Selected == 0) return;
    for (int I = 0; I < GeoList.Count(); ++I)
      if (GeoList.GetObject(I)->Selected() && !IsExactlyPline(GeoList.GetObject(I))) return;
    // The menu actions run after this method has returned, so they capture this pointer by value
    // and not the local reference.
    TGeometryList* List = &GeoList;
    // An empty Action becomes an empty event instead of a lambda that would call an empty
    // std::function and throw. The "-" entries use this.
    auto Item = [&](const std::string& Caption, std::function<void()> Action) {
      SubMenu.Add(CreateGeoMenuItem(Caption, List, Action ? TNotifyEvent([Action](TObject*) { Action(); }) : TNotifyEvent()));
    };
    if (SubMenu.Count() > 0) Item("-", {});
    // An unregistered name is recognised by comparing with UnknownClass(). Without this test the
    // items would appear but produce no entity, since MakeRegisteredEntity would return null.
    if (GeometryClasses().GetClassByName("TPolylineList") != GeometryClasses().UnknownClass()) {
      Item("Create Polyline Group", [List] { GroupSelectedPolylines(*List, "", false); });
      Item("Create Polyline Hull", [List] { GroupSelectedPolylines(*List, "", true); });
    }
    if (GeometryClasses().GetClassByName("TPointCloud") != GeometryClasses().UnknownClass())
      Item("Convert to PointCloud", [List] { ConvertSelectedPolylinesToPointCloud(*List); });
    // The pairwise operations demand exactly two polylines and return empty-handed otherwise, so
    // they are offered for that count alone. One polyline, or three and more, get the multiple
    // welds instead.
    if (Selected == 2) {
      Item("Weld Polylines", [List] { WeldSelectedPolylines(*List); });
      Item("Bridge Polylines", [List] { BridgeSelectedPolylines(*List); });
      Item("Break Polylines at visual intersections", [List] {
        // Crossings are judged as seen on screen, so the camera plane of the document's window is
        // needed. It is read when the item is chosen, not when the menu is built; a list without a
        // window does nothing.
        auto* Document = dynamic_cast<TGeometryInterface*>(List);
        if (Document == nullptr || Document->Window() == nullptr) return;
        TCamera& Camera = Document->Window()->Camera();
        BreakSelectedPolylinesAtCrossings(*List, Camera.CameraPlane());
      });
      Item("Project Two Curves together", [List] { List->Command("cmdProjectTwoCurves"); });
    } else {
      Item("Weld Multiple Polylines", [List] { WeldMultipleSelectedPolylines(*List, -1); });
      Item("Weld Multiple Polylines with Tolerance...", [List] { WeldMultipleSelectedPolylinesWithTolerance(*List); });
    }
    Item("-", {});
    Item("Reverse Points Order", [List] { ReverseSelectedPolylines(*List); });
    Item("-", {});
    Item("Show Polyline Direction", [List] { ShowSelectedPolylineDirection(*List, true); });
    Item("Hide Polyline Direction", [List] { ShowSelectedPolylineDirection(*List, false); });
  }

  std::vector<std::string> MacroBlocks() const override { return {"GROUPPOLYLINES", "POLYLINE"}; }
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    const std::string Line = PlineUpper(Macro.CurrentLine());
    // rfind with position 0 is a prefix test. The two block words cannot be confused, since
    // "GROUPPOLYLINES" does not begin with "POLYLINE".
    if (Line.rfind("GROUPPOLYLINES", 0) == 0) {
      if (GeometryClasses().GetClassByName("TPolylineList") == GeometryClasses().UnknownClass()) return false;
      // The keyword is matched in upper case, but the name is cut from the line as written, so its
      // case survives. The 14 is the length of GROUPPOLYLINES, as the 8 below is that of POLYLINE:
      // "Polyline Keel 1" gives the name "Keel 1".
      const std::string Name = PlineTrim(Macro.CurrentLine().size() > 14 ? Macro.CurrentLine().substr(14) : "");
      GroupSelectedPolylines(GeoList, Name, false);
      return true;
    }
    if (Line.rfind("POLYLINE", 0) != 0) return false;
    const std::string Name = PlineTrim(Macro.CurrentLine().size() > 8 ? Macro.CurrentLine().substr(8) : "");
    // Kept from before the loop reads on, so that a missing END is reported against the start of
    // the block and not against the end of the macro.
    const int FirstLine = Macro.Line() - 1;
    auto Pline = std::make_unique<TGeoPline>();
    bool Close = false;
    bool Ended = false;
    // Reads the block line by line: END stops it, empty lines are skipped, a line containing CLOSE
    // sets a flag, and anything else is taken as a point. "10 5" adds (10, 5, 0) and "10 5 2" adds
    // (10, 5, 2); words after the third are ignored.
    while (!Macro.Eof()) {
      const std::string Text = PlineUpper(Macro.ReadLine());
      if (Text == "END") {
        Ended = true;
        break;
      }
      if (Text.empty()) continue;
      // This has to be tested before the line is split, or the word would be taken for a
      // coordinate. CLOSE may stand anywhere in the block, because the flag is applied after the
      // last point.
      if (Text.find("CLOSE") != std::string::npos) {
        Close = true;
        continue;
      }
      std::istringstream Words(Text);
      std::vector<std::string> Parts;
      for (std::string W; Words >> W;) Parts.push_back(W);
      // A point needs X and Y; anything shorter is a fault of the macro, not a point at the origin.
      if (Parts.size() < 2) Macro.RaiseException("Invalid point in POLYLINE " + Name + ": " + Text);
      const double X = GeoList.ProcessValue(Parts[0], Macro);
      const double Y = GeoList.ProcessValue(Parts[1], Macro);
      const double Z = Parts.size() > 2 ? GeoList.ProcessValue(Parts[2], Macro) : 0.0;
      Pline->Polyline().Add(X, Y, Z);
    }
    if (!Ended) Macro.RaiseExceptionExt("No END for POLYLINE " + Name, FirstLine);
    if (Close) Pline->Polyline().SetClosed(true);
    Pline->SetName(Name);
    // The entity joins the list only once the whole block has been read. An exception before this
    // line destroys the half-read polyline with its unique_ptr and leaves the list as it was.
    GeoList.Add(std::move(Pline));
    return true;
  }

  // Answers script commands at class level. A command that is already processed is left alone, and
  // each branch that handles one returns at once so that no later branch answers it again.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query only asks what a word means: "polyline" in any case is reported as a
    // class, and nothing is created.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && PlineUpper(ACommand.First()->Name()) == "POLYLINE")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("polyline", Created, false)) {
      auto Pline = std::make_unique<TGeoPline>();
      // The new entity has no points yet. The style marks it as not to be purged, so that the
      // script can fill it through the returned alias.
      TGeomStyles Styles = Pline->Style();
      Styles.Include(gsDoNotPurge);
      Pline->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Pline));
      // The list owns the entity; the script receives an alias to it.
      ACommand.Return(MakeAlias(&GeoList, Added));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoPline", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
      return;
    }
    // The curve operations that make polylines.
    static const std::pair<const char*, void (*)(TGeometryList&)> Operations[] = {
        {"cmdProjectCurveOntoPlane", StartProjectCurveOnPlane},
        {"cmdProjectTwoCurves", StartProjectTwoCurves},
        {"cmdSurfaceSurfaceIntersection", StartIntersectSurfaces}};
    // Each word is paired with the function that starts its operation, so a further operation
    // needs only a row in the table. The processed state is checked again before each word.
    for (const auto& [Word, Start] : Operations) {
      if (ACommand.Processed()) return;
      if (ACommand.Match(Word, false)) {
        Start(GeoList);
        ACommand.Return();
        return;
      }
    }
  }
};

} // namespace

// The function-local static is built on first use, so code that runs during static initialisation
// elsewhere can ask for the descriptor without depending on the order of source files.
const TGeometryClassDescriptor& GeoPlineClass() {
  static const TGeoPlineClass Class;
  return Class;
}

// Creates an entity of another kind knowing only its registered name, which spares this code a
// dependency on that kind's header. Returns null when the class is unregistered or its entities do
// not take pasted data. The caller owns the result, which is not yet in any list.
std::unique_ptr<TGeometry> MakeRegisteredEntity(const std::string& ADataClassName, const TObject& AData) {
  TGeometryClass Class = GeometryClasses().GetClassByName(ADataClassName);
  if (Class == nullptr || Class == GeometryClasses().UnknownClass()) return nullptr;
  std::unique_ptr<TGeometry> Entity = Class->Create();
  auto* Pasted = dynamic_cast<IPastedGeometry*>(Entity.get());
  if (Pasted == nullptr) return nullptr;
  // What AData must be is decided by the receiving class. TGeoPline, for one, throws when it is
  // not a polyline.
  Pasted->AssignPastedData(AData);
  return Entity;
}

// ---------------------------------------------------------------------------------------------
// The entity

TGeoPline::TGeoPline() {
  // The polyline exists from construction on, and the methods below dereference it without a test.
  // Edits change its contents and do not replace the object.
  FPolyline = std::make_unique<TPolyline>();
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsHasPolyline);
  SetStyle(Styles);
}

TGeoPline::~TGeoPline() = default;

const TGeometryClassDescriptor& TGeoPline::GeometryClass() const { return GeoPlineClass(); }

// Draws the curve, then the direction marks if switched on, and while editing also the control
// polygon with a handle for each point.
void TGeoPline::Draw(IGraphics& View) {
  TGeoCustomPLine::Draw(View);
  if (FDrawDirection) FPolyline->DrawDirection(View);
  if (!Editing()) return;
  View.SetLineColor(FColors->ControlColor());
  FPolyline->DrawPolygon(View);
  for (int I = 0; I < FPolyline->Count(); ++I) {
    const TRPoint& P = *FPolyline->GetPoint(I);
    View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
  // The first point has already had a handle in the loop; this one goes over it in the start
  // colour. A selected first point keeps the select colour, so the selection stays visible.
  if (FPolyline->Count() > 0 && !FPolyline->GetPoint(0)->Selected) {
    View.SetLineColor(FColors->StartColor());
    View.EditHandle(*FPolyline->GetPoint(0), eiCircle);
  }
}

// Repeats the extras of Draw without choosing colours. Whatever is added to Draw needs its
// counterpart here.
void TGeoPline::UnDraw(IGraphics& View) {
  TGeoCustomPLine::UnDraw(View);
  if (FDrawDirection) FPolyline->DrawDirection(View);
  if (!Editing()) return;
  FPolyline->DrawPolygon(View);
  for (int I = 0; I < FPolyline->Count(); ++I) View.EditHandle(*FPolyline->GetPoint(I), eiCircle);
}

// Builds the menu once and keeps pointers to the items whose state varies; UpdateObjectMenu sets
// their checks and enabling later. An item that is not added leaves its pointer unset, which is
// why that method tests each one.
void TGeoPline::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  StraightenPl = AddMenuItem("Straighten Points", [this](TObject* S) { StraightenPoints(S); });
  StraightenPl->ImageIndex = 103;
  StraightenDistributePl =
      AddMenuItem("Straighten And Distribute Points", [this](TObject* S) { StraightenAndDistributePoints(S); });
  ClosedMenu = AddMenuItem("Close", [this](TObject* S) { ToggleClosed(S); });
  MStartPoint = AddMenuItem("Set Point as First", [this](TObject* S) { SetPointAsFirst(S); });
  BreakPl = AddMenuItem("Break", [this](TObject* S) { BreakAtSelectedPoint(S); });
  BreakPl->ImageIndex = 102;
  AddMenuItem("Slice...", [this](TObject* S) { Slice(S); });
  AddMenuItem("Reverse Points Order", [this](TObject* S) { ReversePoints(S); });
  AddMenuItem("Change Vertex Spacing...", [this](TObject* S) { ChangeVertexSpacing(S); });
  AddMenuItem("-", {});
  AddMenuItem("Fit Uniform BSpline using Least Squares", [this](TObject* S) { FitBSpline(S); });
  AddMenuItem("Fit Plane using Least Squares", [this](TObject* S) { FitPlane(S); });
  // Conversions to the other curve kinds, each offered once its class is registered.
  const std::pair<const char*, const char*> Kinds[] = {{"Fit a Cubic Spline", "TCSpline"},
                                                       {"Fit a Cubic Interpolating BSpline", "TCBSpline"},
                                                       {"Create a BSpline from Points", "TBSpline"}};
  for (const auto& [Caption, Tag] : Kinds) {
    if (GeometryClasses().GetClassByName(Tag) == GeometryClasses().UnknownClass()) continue;
    // The lambdas outlive this loop, so each captures its own string by value.
    const std::string Kind = Tag;
    AddMenuItem(Caption, {});
    AddSubMenuItem("New Curve", [this, Kind](TObject*) { ConvertToCurve(Kind, false); });
    AddSubMenuItem("Replace Curve", [this, Kind](TObject*) { ConvertToCurve(Kind, true); });
  }
  AddMenuItem("-", {});
  // The crossnet entries depend on hooks that another module may install, so each item appears
  // only when its function is present. The fit entry and the closing separator need at least one
  // of the two.
  const TPolylineCrossnetHooks& Hooks = PolylineCrossnetHooks();
  if (Hooks.CubicSplineCurve || Hooks.PolylineCurve) {
    if (Hooks.CubicSplineCurve) {
      AddMenuItem("Create Crossnet Curve (Cubic Spline)", {});
      AddSubMenuItem("New Curve", [this](TObject*) { ConvertToCrossnetCurve(true, false); });
      AddSubMenuItem("Replace Curve", [this](TObject*) { ConvertToCrossnetCurve(true, true); });
    }
    if (Hooks.PolylineCurve) {
      AddMenuItem("Create Crossnet Curve (Polyline)", {});
      AddSubMenuItem("New Curve", [this](TObject*) { ConvertToCrossnetCurve(false, false); });
      AddSubMenuItem("Replace Curve", [this](TObject*) { ConvertToCrossnetCurve(false, true); });
    }
    AddMenuItem("Fit Crossnet Curve using Least Squares...", [this](TObject*) {
      if (FOwner != nullptr) FOwner->Command("cmdCreateCNCurveLeastSquaresFit");
    });
    AddMenuItem("-", {});
  }
  if (GeometryClasses().GetClassByName("TPointCloud") != GeometryClasses().UnknownClass())
    AddMenuItem("Convert to PointCloud", [this](TObject* S) { ConvertToPointCloud(S); });
  AddMenuItem("Project onto Plane...", [this](TObject* S) { ProjectOntoPlane(S); });
  ExtrudeMenu = AddMenuItem("Extrude a Surface...", [this](TObject* S) { ExtrudeSurface(S); });
  if (GeometryClasses().GetClassByName("TPolygonList") != GeometryClasses().UnknownClass())
    MeshPl = AddMenuItem("Mesh Closed Polyline", [this](TObject* S) { MeshClosedPolyline(S); });
  AddMenuItem("-", {});
  DirectionMenu = AddMenuItem("Show Direction", [this](TObject* S) { ToggleDrawDirection(S); });
  CurveMenu = AddMenuItem("Show Curvature", [this](TObject* S) { ToggleCurvature(S); });
}

void TGeoPline::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::UpdateObjectMenu(AObjectMenu);
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  // A difference above 1 means that at least one point lies between the outermost selected ones.
  // Selecting 2 to 4 leaves point 3 to be moved; selecting 2 and 3 leaves nothing to straighten.
  const bool Multi = Editing() && (Query.Status == pssContiguous || Query.Status == pssMulti) &&
                     Query.EndIndex - Query.StartIndex > 1;
  if (ClosedMenu) ClosedMenu->Checked = FPolyline->Closed();
  // SingleSelectedInnerPoint returns -1 or an index of at least 1, so testing for more than 0
  // covers both the missing selection and the end points.
  if (BreakPl) BreakPl->Enabled = SingleSelectedInnerPoint() > 0;
  if (MStartPoint) MStartPoint->Enabled = Editing() && Query.Status == pssSingle && Query.StartIndex != 0;
  if (StraightenPl) StraightenPl->Enabled = Multi;
  // Distributing asks for an unbroken run of selected points, whereas plain straightening also
  // accepts a selection with gaps.
  if (StraightenDistributePl)
    StraightenDistributePl->Enabled =
        Editing() && Query.Status == pssContiguous && Query.EndIndex - Query.StartIndex > 1;
  if (CurveMenu) CurveMenu->Checked = DrawCurveCurvature();
  if (DirectionMenu) DirectionMenu->Checked = FDrawDirection;
  if (MeshPl) MeshPl->Enabled = FPolyline->Closed();
  if (ExtrudeMenu) ExtrudeMenu->Enabled = FPolyline->Count() > 2;
}

void TGeoPline::CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                                      bool& AExclusiveActions) {
  TGeoCustomPLine::CollectContextActions(AContextActions, AContextOptions, AExclusiveActions);
  // Deletion is offered only while the polyline has more than two points and its points may be
  // modified.
  if (SelectedPointCount() > 0 && CanModifyPoints() && FPolyline->Count() > 2)
    AContextActions.Add(101, [this](TObject*) { DeleteSelection(); });
  // The numbers 102 and 103 are the same image indexes that the object menu gives to Break and
  // Straighten.
  if (SingleSelectedInnerPoint() > 0) AContextActions.Add(102, [this](TObject* S) { BreakAtSelectedPoint(S); });
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  if (Editing() && (Query.Status == pssContiguous || Query.Status == pssMulti) && Query.EndIndex - Query.StartIndex > 1)
    AContextActions.Add(103, [this](TObject* S) { StraightenPoints(S); });
}

// The base class sees the message first. A select-polylines message, or one derived from it, then
// selects this entity, which is how one broadcast can select the polylines of a document.
void TGeoPline::HandleMessage(TGeoMessage& AMessage) {
  TGeoCustomPLine::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectPolylines::ClassInfo)) SetSelected(true);
}

bool TGeoPline::GetCanDrawCurveCurvature() { return FState.Contains(gsCurveCurvature); }

TGeometryHighlightGroup TGeoPline::GetHighlightGroup() const { return hgPolyline; }

// A polyline with both a name and at least one point is kept whatever the base class would decide.
// Without either of them the base rule applies.
bool TGeoPline::RequiresPurge() {
  // The name is the entity's own field: asked without copying it.
  if (!FName.empty() && FPolyline->Count() > 0) return false;
  return TGeoCustomPLine::RequiresPurge();
}

// typeid on *this looks at the run-time class, so a plain polyline answers false here and true in
// the next method, while an entity of a derived class answers the other way round.
bool TGeoPline::ActsOnListNotices() const { return typeid(*this) != typeid(TGeoPline); }
bool TGeoPline::PurgedOnlyWithoutExtent() const { return typeid(*this) == typeid(TGeoPline); }

// Adds the middle of each segment between neighbouring points to the snap points of the base
// class. Nothing is added when midpoint snapping is off or while a point is being added.
void TGeoPline::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  TGeoCustomPLine::DoSnapInfo(ASnapInfo);
  if (!ASnapInfo.SnapOptions().Contains(stMidpoint) || (Editing() && FState.Contains(gsAddingPoint))) return;
  IGraphics& View = ASnapInfo.View();
  for (int I = 1; I < FPolyline->Count(); ++I) {
    const TRPoint& A = *FPolyline->GetPoint(I - 1);
    const TRPoint& B = *FPolyline->GetPoint(I);
    // A segment with a selected end is passed over: its midpoint would move along with the point
    // being dragged.
    if (A.Selected || B.Selected) continue;
    const TPoint SA = View.WorldToScreen(TMVector{A.X, A.Y, A.Z});
    const TPoint SB = View.WorldToScreen(TMVector{B.X, B.Y, B.Z});
    // The length is measured on screen and not in the model, so zooming in brings more midpoints.
    // Ends 18 and 24 pixels apart give hypot 30 and are still skipped; the distance has to exceed
    // 30.
    if (std::hypot(double(SA.X - SB.X), double(SA.Y - SB.Y)) <= 30) continue;
    // The midpoint itself is computed from the model coordinates, so it does not suffer from
    // rounding to pixels.
    ASnapInfo.AddSnapPoint(TMVector{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2}, stMidpoint, this);
  }
}

// The base share is copied from any geometry. Points and direction flag follow only when the
// source is a polyline entity or derived from one. The points are copied, so the two entities
// share nothing afterwards.
void TGeoPline::Assign(const TGeometry& AGeometry) {
  TGeoCustomPLine::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoPline*>(&AGeometry)) {
    FPolyline->Assign(*Other->FPolyline);
    FDrawDirection = Other->FDrawDirection;
  }
}

// The precondition of ExchangeState: both entities and both of their polylines must be of exactly
// the plain classes. A derived object would otherwise come out of the exchange with only part of
// its state swapped.
bool TGeoPline::CanExchangeState(const TGeometry& AOther) const {
  // A class derived from this one may hold more than the trade below moves.
  if (typeid(*this) != typeid(TGeoPline) || typeid(AOther) != typeid(TGeoPline)) return false;
  const auto& Other = static_cast<const TGeoPline&>(AOther);
  return FPolyline && Other.FPolyline && typeid(*FPolyline) == typeid(TPolyline) &&
         typeid(*Other.FPolyline) == typeid(TPolyline);
}

void TGeoPline::ExchangeState(TGeometry& AOther) {
  // The unchecked cast relies on CanExchangeState having returned true for this pair.
  auto& Other = static_cast<TGeoPline&>(AOther);
  // In the order Assign goes: the entity's share, the curve's, then the polyline's own.
  ExchangeBaseState(Other);
  // Only the visible flag changes sides. Each entity keeps its own representation object, and when
  // either has none the flags stay as they are.
  if (FRepresentation && Other.FRepresentation) {
    const bool Shown = FRepresentation->Visible();
    FRepresentation->SetVisible(Other.FRepresentation->Visible());
    Other.FRepresentation->SetVisible(Shown);
  }
  // The contents are exchanged, not the owning pointers, so a pointer to either entity's TPolyline
  // stays valid and then sees the other's points.
  FPolyline->Exchange(*Other.FPolyline);
  std::swap(FDrawDirection, Other.FDrawDirection);
}

void TGeoPline::PrepareUpdate() {
  // The drawn polyline's box depends on the points alone and is made on first use after every
  // change invalidated it (ChangeHook): made now, it is the one the update would make.
  if (FRepresentation && typeid(*this) == typeid(TGeoPline)) FRepresentation->Update();
}

void TGeoPline::AsPolyline(TPolyline& APolyline) { APolyline.Assign(*FPolyline); }

// Answers only when polylines are among the wanted formats. A pure query registers the entity
// alone; otherwise the polyline is passed as a raw pointer that this entity continues to own, so
// it is valid no longer than the entity.
void TGeoPline::Query(TGeometryQuery& AGeometryQuery) {
  if (!AGeometryQuery.Formats.Contains(gfPolyline)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else
    AGeometryQuery.AddReference(this, FPolyline.get(), GetName(), "", Color(), Selected());
}

// The base class has the first say. A polyline edit changes the points directly, so GeometryChange
// must follow when one was carried out, and is skipped when none was.
void TGeoPline::Evaluate(TCommand& ACommand) {
  TGeoCustomPLine::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (EvaluatePolylineEdit(ACommand, *FPolyline)) GeometryChange(false);
}

// The type is checked before anything is assigned, so wrong data leaves the points as they were.
// MakeRegisteredEntity ends here when asked for a polyline.
void TGeoPline::AssignPastedData(const TObject& AData) {
  const auto* Line = dynamic_cast<const TPolyline*>(&AData);
  if (Line == nullptr) throw Exception("TGeoPline - Pasted data is not a polyline");
  FPolyline->Assign(*Line);
  GeometryChange(false);
}

void TGeoPline::DoTransform(const TMMatrix& AMatrix) { TGeoCustomPLine::DoTransform(AMatrix); }

// Returns the index of the one selected point if it has neighbours on both sides, else -1. With
// five points the indexes 1 to 3 qualify; 0 and 4, no selection, several selected points or an
// entity not being edited give -1.
int TGeoPline::SingleSelectedInnerPoint() const {
  if (!Editing()) return -1;
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  if (Query.Status != pssSingle) return -1;
  return Query.StartIndex > 0 && Query.StartIndex < FPolyline->Count() - 1 ? Query.StartIndex : -1;
}

// Makes the first selected point, counted from the start, the new start of the polyline. Nothing
// happens outside editing or without a selected point.
void TGeoPline::SetPointAsFirst(TObject*) {
  if (!Editing()) return;
  int N = -1;
  for (int I = 0; I < FPolyline->Count() && N < 0; ++I)
    if (FPolyline->GetPoint(I)->Selected) N = I;
  if (N < 0) return;
  // The undo state has to be taken while the points are still the old ones, and Undraw likewise
  // needs them to remove what is on screen. Only then may the points be rotated.
  ModifyUndo();
  Undraw();
  RotatePolylineStart(*FPolyline, N);
  GeometryChange(true);
  Draw();
}

// Replaces the entity by two new ones, split at the selected point. Both halves are made before
// this entity is deleted, and PlineReplace has to remain the last statement, since the object may
// be gone when it returns.
void TGeoPline::BreakAtSelectedPoint(TObject*) {
  if (FOwner == nullptr || !Editing()) return;
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  if (Query.Status != pssSingle) return;
  std::unique_ptr<TPolyline> First, Second;
  BreakPolyline(*FPolyline, Query.StartIndex, First, Second);
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(PlineOf(*First));
  New.push_back(PlineOf(*Second));
  PlineReplace(*FOwner, {this}, std::move(New));
}

void TGeoPline::ChangeVertexSpacing(TObject*) {
  const TVertexMod Mod = ExecuteVertexDialog(*FPolyline);
  // A spacing option of zero or less means there is nothing to apply, so the method leaves before
  // an undo step is recorded.
  if (Mod.SpacingOption <= 0) return;
  ModifyUndo();
  // The new spacing is worked out on a copy, so Undraw below still finds the old points, and an
  // exception from ApplyVertexMod leaves the entity's own points unchanged.
  std::unique_ptr<TPolyline> Work = FPolyline->Copy();
  ApplyVertexMod(*Work, Mod);
  Undraw();
  FPolyline->Assign(*Work);
  Invalidate();
  GeometryChange(true);
  Redraw();
}

// The cloud is made before the list is touched, so without a registered point cloud class the
// polyline stays. Name and colour are taken over while this entity still exists.
void TGeoPline::ConvertToPointCloud(TObject*) {
  if (FOwner == nullptr) return;
  std::unique_ptr<TGeometry> Cloud = MakeRegisteredEntity("TPointCloud", *FPolyline);
  if (!Cloud) return;
  Cloud->AssignNameAndColor(*this);
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Cloud));
  PlineReplace(*FOwner, {this}, std::move(New));
}

// The fit is not done here: the command word goes to the owning list for whichever handler knows
// it. Without an owner nothing happens.
void TGeoPline::FitBSpline(TObject*) {
  if (FOwner != nullptr) FOwner->Command("cmdFitBSplineToPoints");
}

// Builds a curve of the named kind from the points and either adds it beside the polyline or puts
// it in its place. Returns null, with the list unchanged, when there is no owner or the kind
// cannot be made.
TGeometry* TGeoPline::ConvertToCurve(const std::string& ADataClassName, bool AReplace) {
  if (FOwner == nullptr) return nullptr;
  std::unique_ptr<TGeometry> Curve;
  // This kind is handed a finished spline whose control points are the polyline's points, with
  // order and knots set here. The other kinds receive the polyline itself and derive their curve
  // from it.
  if (ADataClassName == "TBSpline") {
    TBSpline Spline;
    Spline.AddPoints(*FPolyline);
    // Fewer points than the order: the order falls to the number of points.
    if (Spline.Count() >= 2 && Spline.Count() < Spline.Order()) Spline.SetOrder(Spline.Count());
    Spline.SetKnotType(ktOpen);
    Curve = MakeRegisteredEntity(ADataClassName, Spline);
  } else {
    Curve = MakeRegisteredEntity(ADataClassName, *FPolyline);
  }
  if (!Curve) return nullptr;
  if (!AReplace) {
    TGeometry* Added = FOwner->Add(std::move(Curve));
    Added->Draw();
    return Added;
  }
  // Only a replacing curve inherits name and colour; a curve added beside the polyline does not,
  // as both entities remain in the document.
  Curve->AssignNameAndColor(*this);
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Curve));
  // Exactly one entity was handed over, so front() exists. The returned pointer is the only thing
  // that may be used now, because this entity has been deleted.
  return PlineReplace(*FOwner, {this}, std::move(New)).front();
}

// Works like ConvertToCurve, but an installed hook makes the curve. Returns null when that hook is
// missing, when there is no owner, or when the hook yields nothing.
TGeometry* TGeoPline::ConvertToCrossnetCurve(bool ACubicSpline, bool AReplace) {
  const TPolylineCrossnetHooks& Hooks = PolylineCrossnetHooks();
  const auto& Make = ACubicSpline ? Hooks.CubicSplineCurve : Hooks.PolylineCurve;
  if (!Make || FOwner == nullptr) return nullptr;
  // The owner is kept in a local variable because it is still needed after this entity has been
  // deleted, when FOwner can no longer be read.
  TGeometryList* List = FOwner;
  SetSelected(false);
  // The hook gets a copy, so whatever it does to the points cannot alter this polyline.
  std::unique_ptr<TPolyline> Points = FPolyline->Copy();
  std::unique_ptr<TGeometry> Curve = Make(*List, *Points);
  if (!Curve) return nullptr;
  if (!AReplace) {
    TGeometry* Added = List->Add(std::move(Curve));
    Added->Draw();
    return Added;
  }
  Curve->SetColor(Color());
  // Colour and name are read before the deletion. The name can be given only afterwards, since
  // until then this entity itself still holds it.
  const std::string OldName = GetName();
  List->BeginUpdate(PlineReplaceOptions());
  TGeometry* Added = nullptr;
  try {
    List->Delete(this);
    Added = List->Add(std::move(Curve));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  // The old name passes on when nothing else holds it by now.
  if (!OldName.empty() && !List->Contains(OldName)) Added->SetName(OldName);
  Added->Redraw();
  Added->SetSelected(true);
  return Added;
}

// Adds a triangle mesh of the enclosed area and keeps the polyline. An open polyline, a failed
// meshing or an unregistered mesh class gives null and adds nothing.
TGeometry* TGeoPline::MeshClosedPolyline(TObject*) {
  if (FOwner == nullptr || !FPolyline->Closed()) return nullptr;
  std::unique_ptr<TPolygonList> Triangles = MeshPolyline(*FPolyline);
  if (!Triangles) return nullptr;
  std::unique_ptr<TGeometry> Mesh = MakeRegisteredEntity("TPolygonList", *Triangles);
  if (!Mesh) return nullptr;
  TGeometry* Added = FOwner->Add(std::move(Mesh));
  Added->Draw();
  return Added;
}

// The one shared set of hooks, empty until some module fills it through the returned reference.
// Callers must therefore test a hook before calling it.
TPolylineCrossnetHooks& PolylineCrossnetHooks() {
  static TPolylineCrossnetHooks Hooks;
  return Hooks;
}

// Cuts the polyline by a plane chosen in a dialog and replaces it by the pieces. The result is
// empty when the dialog is cancelled or there is no owner.
std::vector<TGeometry*> TGeoPline::Slice(TObject*) {
  TMPlane Plane;
  bool Close = false;
  if (FOwner == nullptr || !ShowSliceDialog("Polyline", FOwner, true, Close, Plane)) return {};
  std::vector<std::unique_ptr<TGeometry>> Pieces;
  // Each side of the plane is extracted on its own from the unchanged polyline. The pieces of side
  // -1 come first in the list and in the result.
  for (int Side : {-1, 1}) {
    std::unique_ptr<TPolylineList> Part = SplitPolylineByPlane(*FPolyline, Side, Plane, false, Close);
    for (int I = 0; I < Part->Count(); ++I) Pieces.push_back(PlineOf(*Part->GetPolyline(I)));
  }
  // Without this test the polyline would be deleted with nothing put in its place.
  if (Pieces.empty()) return {};
  return PlineReplace(*FOwner, {this}, std::move(Pieces));
}

void TGeoPline::FitPlane(TObject*) {
  if (FOwner != nullptr) FOwner->Command("cmdFitPlaneToPoints");
}

// ---------------------------------------------------------------------------------------------
// The creator

TGeoPolylineCreator::TGeoPolylineCreator(TGeometryList* AList) : TGeoDraggablePolylineCreator(AList) {}

// The list receives a copy of the drawn points, so the creator keeps its own FPolyline.
void TGeoPolylineCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  TGeometry* Added = FOwner->Add(PlineOf(*FPolyline));
  Added->Draw();
}

// ---------------------------------------------------------------------------------------------
// Multi-selection operations

std::vector<TGeometry*> WeldSelectedPolylines(TGeometryList& AList) {
  // The order is that of the list, not that of the clicks: Plines[0] is the one that stands
  // earlier in the document, and it is passed to the join first.
  const std::vector<TGeoPline*> Plines = SelectedPlines(AList);
  if (Plines.size() != 2) return {};
  std::unique_ptr<TPolyline> Joined = JoinPolylines(Plines[0]->Polyline(), Plines[1]->Polyline());
  // An empty join ends here, before the two originals are deleted.
  if (!Joined || Joined->Count() == 0) return {};
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(PlineOf(*Joined));
  return PlineReplace(AList, {Plines[0], Plines[1]}, std::move(New));
}

// Follows the same course as the weld of two polylines and differs only in the kernel call. The
// result again replaces both originals.
std::vector<TGeometry*> BridgeSelectedPolylines(TGeometryList& AList) {
  const std::vector<TGeoPline*> Plines = SelectedPlines(AList);
  if (Plines.size() != 2) return {};
  std::unique_ptr<TPolyline> Bridged = BridgePolylines(Plines[0]->Polyline(), Plines[1]->Polyline());
  if (!Bridged || Bridged->Count() == 0) return {};
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(PlineOf(*Bridged));
  return PlineReplace(AList, {Plines[0], Plines[1]}, std::move(New));
}

// A negative tolerance is a signal and not a distance: it selects the weld that takes none, as the
// menu does with -1. Zero and above are passed on. One selected polyline is enough to run it.
std::vector<TGeometry*> WeldMultipleSelectedPolylines(TGeometryList& AList, double ATolerance) {
  const std::vector<TGeoPline*> Plines = SelectedPlines(AList);
  if (Plines.empty()) return {};
  TPolylineList Copies;
  // The welding works on copies, so the entities are intact if it returns nothing. They are
  // deleted only in the final replacement.
  for (TGeoPline* P : Plines) Copies.Add(P->Polyline().Copy());
  std::unique_ptr<TPolylineList> Welded =
      ATolerance < 0 ? WeldPolylineList(Copies) : WeldPolylineListWithTolerance(Copies, ATolerance);
  if (!Welded) return {};
  std::vector<std::unique_ptr<TGeometry>> New;
  for (int I = 0; I < Welded->Count(); ++I) New.push_back(PlineOf(*Welded->GetPolyline(I)));
  return PlineReplace(AList, std::vector<TGeometry*>(Plines.begin(), Plines.end()), std::move(New));
}

std::vector<TGeometry*> WeldMultipleSelectedPolylinesWithTolerance(TGeometryList& AList) {
  std::string Text = "0.001";
  if (!PlatformServices().InputQuery("Weld Multiple Polylines with Tolerance", "Max tolerance between lines:", Text))
    return {};
  double Tolerance = 0;
  // A decimal comma is accepted: "0,01" is read as 0.01. Text left over after the number is
  // refused, so "0.01mm" fails because 4 characters were used out of 6. Empty or out-of-range
  // input makes stod throw, which ends in the same empty result as a cancelled dialog.
  try {
    size_t Used = 0;
    std::string Typed = PlineTrim(Text);
    std::replace(Typed.begin(), Typed.end(), ',', '.');
    Tolerance = std::stod(Typed, &Used);
    if (Used != Typed.size() || !std::isfinite(Tolerance)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return WeldMultipleSelectedPolylines(AList, Tolerance);
}

std::vector<TGeometry*> BreakSelectedPolylinesAtCrossings(TGeometryList& AList, const TMPlane& AViewPlane) {
  const std::vector<TGeoPline*> Plines = SelectedPlines(AList);
  if (Plines.size() != 2) return {};
  // Both splits must be done before the replacement: each polyline is cut by the whole of the
  // other one, and PlineReplace deletes both.
  std::unique_ptr<TPolylineList> A = SplitPolylineAtCrossings(Plines[0]->Polyline(), Plines[1]->Polyline(), AViewPlane);
  std::unique_ptr<TPolylineList> B = SplitPolylineAtCrossings(Plines[1]->Polyline(), Plines[0]->Polyline(), AViewPlane);
  std::vector<std::unique_ptr<TGeometry>> New;
  // The pieces of the first polyline precede those of the second. A null list contributes nothing.
  for (TPolylineList* L : {A.get(), B.get()})
    if (L != nullptr)
      for (int I = 0; I < L->Count(); ++I) New.push_back(PlineOf(*L->GetPolyline(I)));
  return PlineReplace(AList, {Plines[0], Plines[1]}, std::move(New));
}

void ReverseSelectedPolylines(TGeometryList& AList) {
  const std::vector<TGeoPline*> Plines = SelectedPlines(AList);
  // One update encloses all reversals, and the catch block closes it if one of them throws.
  AList.BeginUpdate(PlineReplaceOptions());
  try {
    for (TGeoPline* P : Plines) P->ReversePoints();
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
}

void ShowSelectedPolylineDirection(TGeometryList& AList, bool AShow) {
  for (TGeoPline* P : SelectedPlines(AList)) P->SetDrawDirection(AShow);
}

// Gathers copies of the selected polylines in one new group entity; the originals stay in the
// document. Returns null when the group class is not registered, before the list or its selection
// is changed.
TGeometry* GroupSelectedPolylines(TGeometryList& AList, const std::string& AName, bool AHull) {
  TPolylineList Lines;
  for (TGeoPline* P : SelectedPlines(AList)) Lines.Add(P->Polyline().Copy());
  // For a hull the lines are sorted with XSort before the group is made from them, and the group
  // is marked as mirrored further down. An ordinary group keeps the order of the list.
  if (AHull) Lines.XSort();
  std::unique_ptr<TGeometry> Group = MakeRegisteredEntity("TPolylineList", Lines);
  if (!Group) return nullptr;
  if (!AName.empty()) Group->SetName(AName);
  if (AHull) Group->SetMirrored(true);
  AList.BeginUpdate(PlineReplaceOptions());
  TGeometry* Added = nullptr;
  try {
    // The source polylines are deselected within the same update that adds the group.
    AList.ClearSelection();
    Added = AList.Add(std::move(Group));
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  Added->Draw();
  return Added;
}

// Puts the points of the selected polylines, in list order, into a single cloud, so the division
// into separate lines is lost in it. As with grouping, the originals remain and are deselected.
TGeometry* ConvertSelectedPolylinesToPointCloud(TGeometryList& AList) {
  TPolyline Points;
  for (TGeoPline* P : SelectedPlines(AList)) Points.AddPoints(P->Polyline());
  std::unique_ptr<TGeometry> Cloud = MakeRegisteredEntity("TPointCloud", Points);
  if (!Cloud) return nullptr;
  AList.BeginUpdate(PlineReplaceOptions());
  TGeometry* Added = nullptr;
  try {
    AList.ClearSelection();
    Added = AList.Add(std::move(Cloud));
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  Added->Draw();
  return Added;
}

} // namespace hulvane
