/*
 * Implements the editable B-spline curve entity, the operation that creates one from clicked
 * points, and the conversions that work on a whole selection. The entity holds a single curve
 * object, reached both as the base class's polyline and as FBSpline, so point edits and knot edits
 * act on the same data. Menu edits that change the curve in place record undo, erase the picture,
 * change the curve, report the change and draw again; erasing has to come before the change
 * because it retraces the old shape. Operations that yield other entities build them first and
 * then swap them in within one list update, after which the original has left the list. Dialogs
 * and related curve kinds are reached through hooks that may be empty.
 */
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPlane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "controls/ZtActions.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineListCutting.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/KnotTools.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

std::string BSplineUpper(std::string S) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

// Shared by BSplineReplace, CreateCNCurve and ReplaceEachSelected, so a change to these options
// reaches each list update in which curves are swapped.
TGeometryUpdateOptions BSplineReplaceOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

// Compares the address of the class descriptor, so it accepts exactly TGeoBSpline and rejects
// classes derived from it, as well as null. The static_casts below rely on this test.
bool IsGeoBSpline(const TGeometry* G) { return G != nullptr && &G->ClassType() == &TGeoBSpline::ClassInfo; }

// The result is in list order, not in the order of selection. The pointers are borrowed and must
// not be used once their entities are deleted from the list.
std::vector<TGeoBSpline*> SelectedBSplines(TGeometryList& AList) {
  std::vector<TGeoBSpline*> Result;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && IsGeoBSpline(G)) Result.push_back(static_cast<TGeoBSpline*>(G));
  }
  return Result;
}

// The entity takes over the contents of ACurve, not the object, so the caller may destroy ACurve
// afterwards, as ReplaceByCurves does with its pieces. GeometryChange comes after the assignment
// so that it sees the final curve.
std::unique_ptr<TGeoBSpline> BSplineEntityOf(const TBSpline& ACurve) {
  auto Entity = std::make_unique<TGeoBSpline>();
  Entity->BSpline().Assign(ACurve);
  Entity->GeometryChange(false);
  return Entity;
}

// Inside one update: the old entities deleted, then the new ones added in order.
std::vector<TGeometry*> BSplineReplace(TGeometryList& AList, const std::vector<TGeometry*>& AOld,
                                       std::vector<std::unique_ptr<TGeometry>> ANew) {
  // Holds one pointer for each new entity, in the order of ANew; the list owns the entities.
  // Callers that take front() of the result must therefore pass exactly one.
  std::vector<TGeometry*> Added;
  AList.BeginUpdate(BSplineReplaceOptions());
  try {
    for (TGeometry* Old : AOld) AList.Delete(Old);
    for (auto& New : ANew) Added.push_back(AList.Add(std::move(New)));
  } catch (...) {
    // The update has to be closed on the failing path too, or BeginUpdate would stay without its
    // partner while the exception travels on.
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  AList.Redraw();
  return Added;
}

// The capabilities the knots mode takes away.
constexpr TGeomStyle KnotModeStyles[] = {gsSelectPoint, gsSelectRect, gsMouseEvents,
                                         gsKeyEvents,   gsGridSnap,   gsObjectSnap};

// Describes the entity class to the rest of the program: its name in documents, its icon, its menu
// for a selection and its script commands. It keeps no data about single curves; GeoBSplineClass
// hands out the one shared instance.
class TGeoBSplineClass : public TGeometryClassOf<TGeoBSpline> {
public:
  std::string DataClassName() const override { return TGeoBSpline::DataClass; }
  int IconIndex() const override { return TGeoBSpline::Icon; }

  // Also reached from the script command cmdCreateTGeoBSpline, so the menu and scripts start the
  // same interactive operation.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    auto* Creator = CreateOperation<TGeoBSplineCreator>(&AGeometryList);
    InstallOperationInView(AGeometryList, Creator);
  }

  // Offers its items only when the whole selection consists of B-splines; a single selected entity
  // of another class suppresses them all. The conversions can then work on the selection without
  // asking about mixed kinds.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    const int Selected = GeoList.NumSelected();
    if (Selected == 0) return;
    for (int I = 0; I < GeoList.Count(); ++I)
      if (GeoList.GetObject(I)->Selected() && !IsGeoBSpline(GeoList.GetObject(I))) return;
    // The actions run after this method has returned, so they capture the list's address by value.
    // The list has to outlive the menu.
    TGeometryList* List = &GeoList;
    auto Item = [&](const std::string& Caption, std::function<void()> Action) {
      SubMenu.Add(CreateGeoMenuItem(Caption, List, TNotifyEvent([Action](TObject*) { Action(); })));
    };
    // The separator is needed only when other items already stand above.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
    Item("Convert BSpline Curve representations to Polylines", [List] { ConvertSelectedBSplinesToPolylines(*List); });
    Item("Convert BSpline Curve Control Polygons to Polylines",
         [List] { ConvertSelectedBSplineControlPointsToPolylines(*List); });
    Item("Convert BSpline Curves to Bezier Segments", [List] { ConvertSelectedBSplinesToBezierSegments(*List); });
    // Welding joins a pair, so it is offered for exactly two selected curves; WeldSelectedBSplines
    // itself would take the first two of a larger selection.
    if (Selected == 2) Item("Weld BSplines", [List] { WeldSelectedBSplines(*List); });
  }

  // Handles three kinds of request: whether an identifier names this class, the making of a new
  // curve, and the two commands that start interactive operations. A command that matches none of
  // them is left unanswered.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Format() == cfIdentifierQuery) {
      // The name is compared in upper case, so "BSpline" and "bspline" are both recognised.
      if (ACommand.First() != nullptr && BSplineUpper(ACommand.First()->Name()) == "BSPLINE")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("bspline", Created, false)) {
      auto Curve = std::make_unique<TGeoBSpline>();
      TGeomStyles Styles = Curve->Style();
      // A curve made by script gets its points only from later commands. RequiresPurge spares a
      // curve that has both a name and points, so until then this style has to keep the new one,
      // and it is set before the curve enters the list.
      Styles.Include(gsDoNotPurge);
      Curve->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Curve));
      ACommand.Return(MakeAlias(&GeoList, Added));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoBSpline", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
      return;
    }
    if (ACommand.Match("cmdFitBSplineToPoints", false)) {
      // The least-squares fit creator is made by its own unit through this hook when present.
      if (FitCreator()) FitCreator()(GeoList);
      // Answered even when no hook is set: the command is then known but does nothing.
      ACommand.Return();
    }
  }

  // The function-local static is constructed on first use, so another unit may set the hook during
  // its own static initialisation whatever the order of the units. The reference lets
  // SetBSplineFitCreatorHook write to it.
  static std::function<void(TGeometryList&)>& FitCreator() {
    static std::function<void(TGeometryList&)> Hook;
    return Hook;
  }
};

} // namespace

// The instance is made on the first call and keeps its address until the program ends, so
// references to it may be stored.
const TGeometryClassDescriptor& GeoBSplineClass() {
  static const TGeoBSplineClass Class;
  return Class;
}

// A later call replaces the earlier hook, and an empty function switches the fit command off
// again.
void SetBSplineFitCreatorHook(std::function<void(TGeometryList&)> AHook) {
  TGeoBSplineClass::FitCreator() = std::move(AHook);
}

// One changeable set of hooks for the whole program. Any of them may be empty, so the code here
// tests a hook before it calls it; new uses must do the same.
TBSplineCurveHooks& BSplineCurveHooks() {
  static TBSplineCurveHooks Hooks;
  return Hooks;
}

void DrawCurveKnots(TBSpline& ACurve, IGraphics& View) {
  // With fewer points than its order, a curve has no valid range to place knots on; 3 points with
  // order 4, for example, draw nothing.
  if (ACurve.Count() < ACurve.Order() || ACurve.Order() < 2) return;
  // The knot vector is brought up to date first, because the loop below reads it directly.
  ACurve.CalcKnot();
  const std::vector<double>& K = ACurve.Knots();
  // A curve has as many knots as points plus order, 5 + 4 = 9 for a cubic with five points. The
  // smaller of this and the stored size keeps the index inside the vector.
  const int Count = std::min<int>(static_cast<int>(K.size()), ACurve.Count() + ACurve.Order());
  const double Lo = ACurve.MinT(), Hi = ACurve.MaxT();
  // Only the OpenGL view has a line width to set; on other views the dots look alike and the label
  // alone tells the multiplicity.
  auto* GL = dynamic_cast<TOpenGLView*>(&View);
  // Equal knots are drawn once, as a run. An open cubic with five points has 9 knots in three runs
  // of 4, 1 and 4, so it shows a heavy dot at each end and a light one between them.
  for (const TKnotRun& Run : KnotRuns([&K](int I) { return K[I]; }, Count)) {
    // Knots outside the curve's range (a periodic vector's outer ones) sit at its nearest end.
    std::unique_ptr<TRPoint> P = ACurve.Ft(std::clamp(Run.Value, std::min(Lo, Hi), std::max(Lo, Hi)));
    // The dot is as heavy as the knot is repeated.
    if (GL != nullptr) GL->SetLineWidth(static_cast<float>(Run.Multiplicity));
    View.EditHandle(*P, eiDot);
    // The width goes back to 1 before the label is drawn, and so that nothing drawn later inherits
    // the heavy line.
    if (GL != nullptr) GL->SetLineWidth(1);
    // The label ends at the point and stands above it, a little to the left.
    KnotLabelOut(TMVector{P->X, P->Y, P->Z}, -10, 2, 2, KnotRunLabel(Run.Value, Run.Multiplicity), View);
  }
}

// ---------------------------------------------------------------------------------------------
// The entity

TGeoBSpline::TGeoBSpline() {
  // The argument is the order, so a new curve is cubic.
  auto Data = std::make_unique<TBSpline>(4);
  // FBSpline is a plain pointer to the object that FPolyline owns. Moving the unique_ptr leaves
  // the object where it is, so the pointer stays good, but FPolyline must not be given another
  // object without setting FBSpline as well.
  FBSpline = Data.get();
  FPolyline = std::move(Data);
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsHasPolyline);
  Styles.Include(gsHasBSpline);
  SetStyle(Styles);
}

TGeoBSpline::~TGeoBSpline() = default;

const TGeometryClassDescriptor& TGeoBSpline::GeometryClass() const { return GeoBSplineClass(); }

// These pointers refer to items of the object menu, which the entity does not own through them.
// They must be cleared whenever the menu is freed, since UpdateObjectMenu takes a non-null field
// for a live item.
void TGeoBSpline::ClearMenuFields() {
  MKnotEdit = MUniform = InsertKnotMenu = SubdivideMenu = MBreakControlPoint = MBreakKnot = nullptr;
  MFairPoints = StraightenBS = StraightenDistributeBS = KnuckleP = MBezier = MExtrude = nullptr;
  ToCNCurveMenu = CurveMenu = FMO3 = FMO4 = FMO5 = FMO6 = FMOBezier = nullptr;
}

void TGeoBSpline::SetEditMode(TGeoBSplineEditMode Value) {
  if (Value == FEditMode) return;
  // Erased while the old mode is still set, because UnDraw chooses the shapes to retrace by
  // FEditMode.
  Undraw();
  FEditMode = Value;
  // The two modes have different menus, so the present one is discarded and its item pointers are
  // cleared with it.
  FreeObjectMenu();
  ClearMenuFields();
  TGeomStyles Styles = FStyle;
  // Knots mode switches these capabilities off so that mouse and keys do not act on the control
  // points; points mode switches all of them on again.
  for (TGeomStyle S : KnotModeStyles) {
    if (Value == emKnots)
      Styles.Exclude(S);
    else
      Styles.Include(S);
  }
  SetStyle(Styles);
  Draw();
  UpdateFrame();
}

// The base class goes first, and only if it has really ended the edit does the mode return to
// points, so that the next edit starts there.
void TGeoBSpline::EndEdit() {
  TGeoCustomPLine::EndEdit();
  if (!Editing() && FEditMode == emKnots) {
    // Set directly, without the erasing and drawing that SetEditMode does; the styles which knots
    // mode had removed are put back at the end of this method.
    FEditMode = emPoints;
    FreeObjectMenu();
    ClearMenuFields();
    if (Selected()) UpdateFrame();
  }
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : KnotModeStyles) Styles.Include(S);
  SetStyle(Styles);
}

// While knots are edited the base class's drawing is bypassed: the control polygon is greyed and
// the knots stand out on the curve. Otherwise the base draws the curve, and an edit adds the
// polygon and its handles on top. Each shape drawn here needs its counterpart in UnDraw.
void TGeoBSpline::Draw(IGraphics& View) {
  if (Editing() && FEditMode == emKnots) {
    View.SetLineColor(FColors->GrayedColor());
    FBSpline->DrawPolygon(View);
    for (int I = 0; I < FBSpline->Count(); ++I) View.EditHandle(*FBSpline->GetPoint(I), eiCircle);
    View.SetLineColor(FColors->LineColor());
    FBSpline->Draw(View);
    DrawCurveKnots(*FBSpline, View);
    return;
  }
  TGeoCustomPLine::Draw(View);
  if (!Editing()) return;
  View.SetLineColor(FColors->ControlColor());
  FBSpline->DrawPolygon(View);
  for (int I = 0; I < FBSpline->Count(); ++I) {
    const TRPoint& P = *FBSpline->GetPoint(I);
    View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
  // The first point is drawn a second time in the start colour to show the curve's direction. A
  // selected first point is left out so that its selection colour stays visible.
  if (FBSpline->Count() > 0 && !FBSpline->GetPoint(0)->Selected) {
    View.SetLineColor(FColors->StartColor());
    View.EditHandle(*FBSpline->GetPoint(0), eiCircle);
  }
}

// Retraces the shapes of Draw without setting any colours itself. It depends on the points, the
// knots and the edit mode being the same as when the curve was drawn, which is why edits call
// Undraw before they change anything.
void TGeoBSpline::UnDraw(IGraphics& View) {
  if (Editing() && FEditMode == emKnots) {
    FBSpline->DrawPolygon(View);
    for (int I = 0; I < FBSpline->Count(); ++I) View.EditHandle(*FBSpline->GetPoint(I), eiCircle);
    FBSpline->Draw(View);
    DrawCurveKnots(*FBSpline, View);
    return;
  }
  TGeoCustomPLine::UnDraw(View);
  if (!Editing()) return;
  FBSpline->DrawPolygon(View);
  for (int I = 0; I < FBSpline->Count(); ++I) View.EditHandle(*FBSpline->GetPoint(I), eiCircle);
}

// Builds the menu for the current edit mode and keeps pointers to those items whose state
// UpdateObjectMenu sets later. The actions capture this entity, so the menu must not outlive it.
void TGeoBSpline::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::PopulateObjectMenu(AObjectMenu);
  ClearMenuFields();
  MKnotEdit = AddMenuItem("Edit Knots", [this](TObject* S) { ToggleKnotEdit(S); });
  AddMenuItem("-", {});
  // Knots mode gets its own short menu and returns here, which leaves the fields of the points
  // menu null.
  if (FEditMode == emKnots) {
    AddMenuItem("Normalise Knot Vector", [this](TObject* S) { NormaliseKnots(S); });
    AddMenuItem("Reparameterise Knot Vector", [this](TObject* S) { ReparameteriseKnots(S); });
    AddMenuItem("Reverse Points/Knot Vector", [this](TObject* S) { ReversePoints(S); });
    MUniform = AddMenuItem("Force Uniform Knot Vector", [this](TObject* S) { ForceUniformKnots(S); });
    AddMenuItem("-", {});
    AddMenuItem("Insert Knot", {});
    AddSubMenuItem("Interactively", [this](TObject* S) { InsertKnotInteractively(S); });
    AddSubMenuItem("Value...", [this](TObject* S) { InsertKnotValue(S); });
    AddMenuItem("Raise Order (Degree)...", [this](TObject* S) { RaiseOrder(S); });
    SubdivideMenu = AddMenuItem("Subdivide Points/Knot Globally", [this](TObject* S) { SubdivideGlobally(S); });
    AddMenuItem("-", {});
    AddMenuItem("Break", {});
    AddSubMenuItem("Interactively", [this](TObject* S) { BreakInteractively(S); });
    AddSubMenuItem("at Value...", [this](TObject* S) { BreakAtValue(S); });
    return;
  }
  AddMenuItem("Curve Order", {});
  FMO3 = AddSubMenuItem("3 (Quadratic)", [this](TObject*) { SetCurveOrder(3); });
  FMO4 = AddSubMenuItem("4 (Cubic)", [this](TObject*) { SetCurveOrder(4); });
  FMO5 = AddSubMenuItem("5", [this](TObject*) { SetCurveOrder(5); });
  FMO6 = AddSubMenuItem("6", [this](TObject*) { SetCurveOrder(6); });
  // Order 0 is no real order; SetCurveOrder takes it as the request for a Bezier curve.
  FMOBezier = AddSubMenuItem("Bezier", [this](TObject*) { SetCurveOrder(0); });
  AddMenuItem("-", {});
  MFairPoints = AddMenuItem("Smooth selected points", [this](TObject* S) { SmoothSelectedPoints(S); });
  StraightenBS = AddMenuItem("Straighten Points", [this](TObject* S) { StraightenPoints(S); });
  StraightenBS->ImageIndex = 103;
  StraightenDistributeBS =
      AddMenuItem("Straighten and Distribute Points", [this](TObject* S) { StraightenAndDistributePoints(S); });
  KnuckleP = AddMenuItem("Knuckle Point", [this](TObject* S) { ToggleKnuckle(S); });
  AddMenuItem("-", {});
  AddMenuItem("Reverse Points", [this](TObject* S) { ReversePoints(S); });
  InsertKnotMenu =
      AddMenuItem("Insert Points/Knot Interactively", [this](TObject* S) { InsertKnotInteractively(S); });
  SubdivideMenu = AddMenuItem("Subdivide Points/Knot Globally", [this](TObject* S) { SubdivideGlobally(S); });
  AddMenuItem("-", {});
  AddMenuItem("Break", {});
  MBreakControlPoint = AddSubMenuItem("Simple Point Break", [this](TObject* S) { SimplePointBreak(S); });
  MBreakKnot = AddSubMenuItem("Subdivide Curve", [this](TObject* S) { SubdivideAtSelectedPoint(S); });
  AddSubMenuItem("Interactively", [this](TObject* S) { BreakInteractively(S); });
  AddMenuItem("Slice with Plane...", [this](TObject* S) { SliceWithPlane(S); });
  AddMenuItem("-", {});
  // Sent through the list as a command, which EvaluateClass above answers, so this menu does not
  // depend on the fit operation directly.
  AddMenuItem("Fit Uniform BSpline using Least Squares", [this](TObject*) {
    if (FOwner != nullptr) FOwner->Command("cmdFitBSplineToPoints");
  });
  AddMenuItem("Fit Plane using Least Squares", [this](TObject*) {
    if (FOwner != nullptr) FOwner->Command("cmdFitPlaneToPoints");
  });
  // The hook is looked at when the menu is built; one that is set later shows up only after the
  // menu has been rebuilt.
  if (BSplineCurveHooks().WiroCurve)
    AddMenuItem("Convert Curve to WiroCurve", [this](TObject* S) { ConvertToWiroCurve(S); });
  AddMenuItem("Convert Curve to Polyline", [this](TObject*) { ConvertCurveToPolyline(*this); });
  MBezier = AddMenuItem("Convert Curve to Bezier Segments", [this](TObject* S) { CurveToBezierSegments(S); });
  AddMenuItem("Control Points to Polyline", [this](TObject* S) { ControlPointsToPolyline(S); });
  AddMenuItem("Project onto Plane...", [this](TObject* S) { ProjectOntoPlane(S); });
  MExtrude = AddMenuItem("Extrude a Surface...", [this](TObject* S) { ExtrudeSurface(S); });
  AddMenuItem("-", {});
  if (BSplineCurveHooks().CrossnetCurve) {
    ToCNCurveMenu = AddMenuItem("Create Crossnet Curve (BSpline)", [this](TObject* S) { CreateCNCurve(S); });
    AddMenuItem("Fit Crossnet Curve using Least Squares...", [this](TObject*) {
      if (FOwner != nullptr) FOwner->Command("cmdCreateCNCurveLeastSquaresFit");
    });
    AddMenuItem("-", {});
  }
  CurveMenu = AddMenuItem("Show Curvature", [this](TObject* S) { ToggleCurvature(S); });
}

// Sets the enabled and checked states from the curve as it is now. The null tests are needed
// because only the items of the current mode exist, and some of those depend on hooks.
void TGeoBSpline::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::UpdateObjectMenu(AObjectMenu);
  const TKnotType Type = FBSpline->KnotType();
  if (MKnotEdit) MKnotEdit->Checked = FEditMode == emKnots;
  if (FEditMode == emKnots) {
    if (MUniform) MUniform->Enabled = Type == ktNonUniform || Type == ktCustom;
    return;
  }
  const int N = FBSpline->Count();
  const int Order = FBSpline->Order();
  const bool Bezier = Type == ktBezier;
  TGMenuItem* Orders[] = {FMO3, FMO4, FMO5, FMO6};
  for (int I = 0; I < 4; ++I)
    if (Orders[I]) {
      // A curve needs at least as many points as its order. For I = 0 the order is 3 and N > 2
      // asks for three points; for I = 3 it is 6 and N > 5 asks for six.
      Orders[I]->Enabled = N > I + 2;
      // A Bezier curve also has an order, but only the Bezier item is checked for it, so that the
      // group shows a single choice.
      Orders[I]->Checked = Order == I + 3 && !Bezier;
    }
  if (FMOBezier) {
    FMOBezier->Enabled = N > 2;
    FMOBezier->Checked = Bezier;
  }
  if (MFairPoints) MFairPoints->Enabled = CanSmoothPoints();
  const TSelectionQuery Query = FBSpline->SelectionQuery();
  // A difference above 1 between the ends means that at least one point lies between them: points
  // 2 to 4 can be straightened, points 2 and 3 alone cannot.
  if (StraightenBS)
    StraightenBS->Enabled = Editing() && (Query.Status == pssContiguous || Query.Status == pssMulti) &&
                            Query.EndIndex - Query.StartIndex > 1;
  // Distributing additionally needs an unbroken run of selected points, so a selection with gaps
  // is refused here.
  if (StraightenDistributeBS)
    StraightenDistributeBS->Enabled =
        Editing() && Query.Status == pssContiguous && Query.EndIndex - Query.StartIndex > 1;
  if (KnuckleP) {
    const auto [Enabled, Checked] = KnuckleState();
    KnuckleP->Enabled = Enabled;
    KnuckleP->Checked = Checked;
  }
  if (InsertKnotMenu) InsertKnotMenu->Enabled = Editing();
  if (SubdivideMenu) SubdivideMenu->Enabled = Type == ktOpen;
  // SingleSelectedInnerPoint returns -1 when there is none and never 0, so a test for a positive
  // index is enough.
  const bool Inner = SingleSelectedInnerPoint() > 0;
  if (MBreakControlPoint) MBreakControlPoint->Enabled = Inner;
  if (MBreakKnot) MBreakKnot->Enabled = Inner;
  if (MBezier) MBezier->Enabled = !Bezier;
  if (MExtrude) MExtrude->Enabled = N > 2;
  // Offered for an open cubic, or for a Bezier curve of order 4 at most.
  if (ToCNCurveMenu)
    ToCNCurveMenu->Enabled = (Type == ktOpen && Order == 4) || (FBSpline->IsBezierCurve() && Order < 5);
  if (CurveMenu) CurveMenu->Checked = DrawCurveCurvature();
}

void TGeoBSpline::CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                                        bool& AExclusiveActions) {
  TGeoCustomPLine::CollectContextActions(AContextActions, AContextOptions, AExclusiveActions);
  // In knots mode the control points cannot be selected, so actions on points are not offered;
  // those of the base class remain.
  if (FEditMode == emKnots) return;
  // Collecting the actions must not ask anything: a curve whose knots would need converting
  // still offers Delete, and the question comes when the user chooses it.
  if (SelectedPointCount() > 0 && FBSpline->Count() > FBSpline->Order())
    AContextActions.Add(101, [this](TObject*) { DeleteSelection(); });
  if (SingleSelectedInnerPoint() > 0) AContextActions.Add(102, [this](TObject* S) { SimplePointBreak(S); });
  const auto [Enabled, Checked] = KnuckleState();
  if (Enabled) AContextActions.Add(104, [this](TObject* S) { ToggleKnuckle(S); }, Checked);
}

// Offers the control points first and then the curve itself. The plane crossings come last because
// they depend on how close the mouse is to the curve.
void TGeoBSpline::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (Options.Contains(stPoint) && !(Editing() && FState.Contains(gsAddingPoint)))
    for (int I = 0; I < FBSpline->Count(); ++I) {
      const TRPoint* P = FBSpline->GetPoint(I);
      // A selected point may be the one being dragged, and would otherwise snap to itself.
      if (!P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
    }
  if (!Options.Contains(stCurve) && !Options.Contains(stPlaneIntersection)) return;
  if (!CurveSnapEnabled() || FBSpline->Count() < 2) return;
  IGraphics& View = ASnapInfo.View();
  const TMVector Nearest = BSplineClosestPointToMouse(ASnapInfo.ScreenPoint(), *FBSpline, View);
  if (Options.Contains(stCurve)) ASnapInfo.AddSnapPoint(Nearest, stCurve, this);
  const TPoint S = View.WorldToScreen(Nearest);
  const double Distance = std::hypot(double(S.X - ASnapInfo.ScreenPoint().X), double(S.Y - ASnapInfo.ScreenPoint().Y));
  // Crossings are computed only when the mouse is already near the curve, which spares the work
  // for distant curves. The distance is in pixels: a nearest point at (103, 204) with the mouse at
  // (100, 200) gives 5.
  if (Distance < ASnapInfo.MinSnapDistance() && Options.Contains(stPlaneIntersection)) {
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < Planes.Count(); ++I) {
      std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes.GetPlane(I), *FBSpline);
      if (!Crossings) continue;
      for (int J = 0; J < Crossings->Count(); ++J)
        ASnapInfo.AddSnapPoint(*Crossings->GetPoint(J), stPlaneIntersection, this);
    }
  }
}

// Knots set by hand cannot survive a change in the number of points, so the user is asked before
// they are given up; other knot types need no question. It may open a dialog, so it must not be
// called just to find out what a menu should offer.
bool TGeoBSpline::CanModifyPoints() {
  const TKnotType Type = FBSpline->KnotType();
  if (Type != ktNonUniform && Type != ktCustom) return true;
  return MessageDlg(ConvertQuestion, mtWarning, TMsgDlgButtons{mbOK, mbCancel}) == mrOk;
}

void TGeoBSpline::DeleteSelection() {
  if (!CanModifyPoints()) return;
  ModifyUndo();
  Undraw();
  // The curve becomes an open one whatever its type was, so that its knots can follow from the
  // number of points left after the deletions.
  FBSpline->SetKnotType(ktOpen);
  // A B-spline keeps at least as many points as its order.
  while (FBSpline->Count() > FBSpline->Order()) {
    // The search starts again after each deletion because the indices behind the deleted point
    // move down. With six points of order 4 and three of them selected, the two lowest go, the
    // loop ends at four points and the third stays.
    int First = -1;
    for (int I = 0; I < FBSpline->Count(); ++I)
      if (FBSpline->GetPoint(I)->Selected) {
        First = I;
        break;
      }
    if (First < 0) break;
    FBSpline->Delete(First);
  }
  GeometryChange(true);
  Redraw();
}

void TGeoBSpline::HandleMessage(TGeoMessage& AMessage) {
  TGeoCustomPLine::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectBSplines::ClassInfo)) SetSelected(true);
}

void TGeoBSpline::Assign(const TGeometry& AGeometry) {
  TGeoCustomPLine::Assign(AGeometry);
  // When the source is another kind of entity, only what the base class copies is taken over.
  if (const auto* Other = dynamic_cast<const TGeoBSpline*>(&AGeometry)) FBSpline->Assign(*Other->FBSpline);
}

// If the curve yields no line, APolyline is left as it was.
void TGeoBSpline::AsPolyline(TPolyline& APolyline) {
  std::unique_ptr<TPolyline> Line = FBSpline->ResultLine();
  if (Line) APolyline.Assign(*Line);
}

void TGeoBSpline::AsBSpline(TBSpline& ABSpline) { ABSpline.Assign(*FBSpline); }

// With QueryOnly the entity only announces that it can deliver. Otherwise it hands out pointers to
// its own data, which are good only as long as the entity lives. A request for a curve takes
// precedence over one for a polyline.
void TGeoBSpline::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfPolyline) && !F.Contains(gfCurve) && !F.Contains(gfBSplineCurve)) return;
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (F.Contains(gfCurve) || F.Contains(gfBSplineCurve)) {
    AGeometryQuery.AddReference(this, FBSpline, GetName(), "", Color(), Selected());
  } else if (FRepresentation) {
    AGeometryQuery.AddReference(this, &FRepresentation->Polyline(), GetName(), "", Color(), Selected());
  }
}

// A curve with a name and at least one point is kept, since it may be referred to by that name;
// for any other the base class decides.
bool TGeoBSpline::RequiresPurge() {
  // The name is the entity's own field: asked without copying it.
  if (!FName.empty() && FBSpline->Count() > 0) return false;
  return TGeoCustomPLine::RequiresPurge();
}

// typeid looks at the actual class of the object, so a class derived from this one gets the
// opposite answer to a plain B-spline, here and in the next method.
bool TGeoBSpline::ActsOnListNotices() const { return typeid(*this) != typeid(TGeoBSpline); }
bool TGeoBSpline::PurgedOnlyWithoutExtent() const { return typeid(*this) == typeid(TGeoBSpline); }

void TGeoBSpline::ChangeHook() {
  TGeoCustomPLine::ChangeHook();
  // Only a count of exactly one is reported; an empty curve is accepted silently, as a newly made
  // one may still be waiting for its points.
  if (FBSpline->Count() == 1)
    GlobalConsole->Writeln("Warning: " + (HasName() ? GetName() : EntityName()) +
                           " has one point and cannot be drawn as a curve");
}

void TGeoBSpline::Evaluate(TCommand& ACommand) {
  TGeoCustomPLine::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  // The curve's own commands are tried only after the base class has declined, and the change is
  // reported only when EvaluateBSpline returns true.
  if (EvaluateBSpline(ACommand, *FBSpline)) GeometryChange(false);
}

void TGeoBSpline::AssignPastedData(const TObject& AData) {
  // The B-spline has to be tested first: it is itself a polyline, so the second test would match
  // it too and take only its points.
  if (const auto* Curve = dynamic_cast<const TBSpline*>(&AData)) {
    FBSpline->Assign(*Curve);
  } else if (const auto* Line = dynamic_cast<const TPolyline*>(&AData)) {
    // The points of a plain polyline become the control points of this curve.
    FBSpline->Clear();
    FBSpline->AddPoints(*Line);
  } else {
    throw Exception("TGeoBSpline - Pasted data is not a curve");
  }
  GeometryChange(false);
}

bool TGeoBSpline::CanSmoothPoints() const {
  if (!Editing() || FBSpline->Order() != 4) return false;
  const int N = FBSpline->Count();
  bool Any = false;
  for (int I = 0; I < N; ++I) {
    if (!FBSpline->GetPoint(I)->Selected) continue;
    // Every selected point must have two neighbours on either side. With seven points only the
    // indices 2 to 4 qualify; with four points none does.
    if (I < 2 || I > N - 3) return false;
    Any = true;
  }
  return Any;
}

// Returns whether the menu item is enabled and whether it is checked. A knuckle takes up order - 1
// points, three on a cubic: if exactly these are selected and all belong to a knuckle, it can be
// removed. A single selected point can be made into one where the curve allows it.
std::pair<bool, bool> TGeoBSpline::KnuckleState() const {
  if (!Editing()) return {false, false};
  std::vector<int> Sel;
  for (int I = 0; I < FBSpline->Count(); ++I)
    if (FBSpline->GetPoint(I)->Selected) Sel.push_back(I);
  if (static_cast<int>(Sel.size()) == FBSpline->Order() - 1) {
    for (int I : Sel)
      if (!FBSpline->GetKnuckle(I)) return {false, false};
    return {true, true};
  }
  if (Sel.size() == 1) return {FBSpline->GetCanKnuckle(Sel[0]), false};
  return {false, false};
}

// Gives the index only when exactly one point is selected and it is neither the first nor the
// last; of five points that leaves 1 to 3. Breaking at an end would leave nothing on one side.
int TGeoBSpline::SingleSelectedInnerPoint() const {
  if (!Editing()) return -1;
  const TSelectionQuery Query = FBSpline->SelectionQuery();
  if (Query.Status != pssSingle) return -1;
  return Query.StartIndex > 0 && Query.StartIndex < FBSpline->Count() - 1 ? Query.StartIndex : -1;
}

void TGeoBSpline::ToggleKnotEdit(TObject*) {
  if (Editing()) {
    SetEditMode(FEditMode == emPoints ? emKnots : emPoints);
  } else {
    // Draw and UnDraw look at the knots mode only during an edit, so the edit is started before
    // the mode is switched.
    SetEditing(true);
    SetEditMode(emKnots);
  }
}

void TGeoBSpline::SetCurveOrder(int AOrder) {
  ModifyUndo();
  Undraw();
  if (AOrder == 0)
    FBSpline->SetKnotType(ktBezier);
  else
    FBSpline->SetOrder(AOrder);
  // Knots set by hand belong to the old order and no longer fit: six points need 10 knots at order
  // 4 but 11 at order 5. The curve therefore falls back to open knots.
  if (FBSpline->KnotType() == ktNonUniform || FBSpline->KnotType() == ktCustom) FBSpline->SetKnotType(ktOpen);
  GeometryChange(true);
  Draw();
}

void TGeoBSpline::SmoothSelectedPoints(TObject*) {
  // The menu item is disabled under the same condition, but the method can be called without the
  // menu.
  if (!CanSmoothPoints()) return;
  ModifyUndo();
  Undraw();
  FairBSplineWithKnots(*FBSpline, true);
  GeometryChange(true);
  Redraw();
}

// Follows the same cases as KnuckleState; the two have to be changed together, or the menu would
// offer what this method refuses.
void TGeoBSpline::ToggleKnuckle(TObject*) {
  if (!Editing()) return;
  std::vector<int> Sel;
  for (int I = 0; I < FBSpline->Count(); ++I)
    if (FBSpline->GetPoint(I)->Selected) Sel.push_back(I);
  if (Sel.size() == 1) {
    ModifyUndo();
    Undraw();
    FBSpline->SetKnuckle(Sel[0], FBSpline->GetCanKnuckle(Sel[0]));
  } else if (!Sel.empty() && static_cast<int>(Sel.size()) == FBSpline->Order() - 1 &&
             std::all_of(Sel.begin(), Sel.end(), [this](int I) { return FBSpline->GetKnuckle(I); })) {
    ModifyUndo();
    Undraw();
    // Sel is filled in ascending order, so the knuckle is released through the first of its
    // points.
    FBSpline->SetKnuckle(Sel[0], false);
  } else {
    return;
  }
  GeometryChange(true);
  Redraw();
}

void TGeoBSpline::NormaliseKnots(TObject*) {
  ModifyUndo();
  Undraw();
  FBSpline->NormaliseKnotVector();
  GeometryChange(true);
  Draw();
}

void TGeoBSpline::ReparameteriseKnots(TObject*) {
  const auto& Dialog = BSplineCurveHooks().KnotParameterisationDialog;
  double From = FBSpline->MinT(), To = FBSpline->MaxT();
  // The dialog starts from the present range and writes the wanted one into From and To. Without a
  // dialog, or when it is cancelled, neither the curve nor the undo record is touched.
  if (!Dialog || !Dialog(*FBSpline, From, To)) return;
  ModifyUndo();
  Undraw();
  FBSpline->ReparameteriseKnotVector(From, To);
  GeometryChange(true);
  Draw();
}

void TGeoBSpline::ForceUniformKnots(TObject*) {
  ModifyUndo();
  Undraw();
  // Setting the open type gives up the knots set by hand; unlike DeleteSelection, this does not
  // ask first, since replacing them is the purpose of the command.
  FBSpline->SetKnotType(ktOpen);
  GeometryChange(true);
  Draw();
}

void TGeoBSpline::InsertKnotValue(TObject*) {
  const auto& Dialog = BSplineCurveHooks().KnotValueDialog;
  double Value = 0;
  // BreakAtValue uses the same dialog; the flag is false for inserting a knot and true for
  // breaking the curve.
  if (!Dialog || !Dialog(*FBSpline, false, Value)) return;
  ModifyUndo();
  Undraw();
  FBSpline->InsertKnot(Value);
  GeometryChange(true);
  Draw();
}

void TGeoBSpline::InsertKnotInteractively(TObject*) {
  if (BSplineCurveHooks().InsertKnotInteractively) BSplineCurveHooks().InsertKnotInteractively(*this);
}

void TGeoBSpline::BreakInteractively(TObject*) {
  if (BSplineCurveHooks().BreakInteractively) BSplineCurveHooks().BreakInteractively(*this);
}

void TGeoBSpline::RaiseOrder(TObject*) {
  const auto& Dialog = BSplineCurveHooks().RaiseDegreeDialog;
  // Passes the current order to the dialog and brings back the one the user wants.
  int Order = FBSpline->Order();
  if (!Dialog || !Dialog(*FBSpline, Order)) return;
  // Computed before anything changes: a refused order leaves the curve as it was.
  std::unique_ptr<TBSpline> Raised = BSplineRaiseDegree(*FBSpline, Order);
  ModifyUndo();
  Undraw();
  FBSpline->Assign(*Raised);
  GeometryChange(true);
  Draw();
}

void TGeoBSpline::SubdivideGlobally(TObject*) {
  ModifyUndo();
  std::unique_ptr<TBSpline> Refined = RefineBSplineKnots(*FBSpline);
  // Tested before the picture is erased, so a curve that cannot be refined stays on the screen.
  if (!Refined) return;
  Undraw();
  FBSpline->Assign(*Refined);
  GeometryChange(true);
  Draw();
}

// Puts one new entity for each non-null curve in place of this one. By the time BSplineReplace
// returns, this entity has been deleted from the list, so callers only pass the result on and must
// not touch members afterwards.
std::vector<TGeometry*> TGeoBSpline::ReplaceByCurves(std::vector<std::unique_ptr<TBSpline>> ACurves) {
  if (FOwner == nullptr) return {};
  std::vector<std::unique_ptr<TGeometry>> New;
  for (auto& C : ACurves)
    if (C) New.push_back(BSplineEntityOf(*C));
  return BSplineReplace(*FOwner, {this}, std::move(New));
}

// Breaks at the control point itself, by its index, whereas SubdivideAtSelectedPoint breaks at a
// parameter on the curve.
std::vector<TGeometry*> TGeoBSpline::SimplePointBreak(TObject*) {
  const int Index = SingleSelectedInnerPoint();
  if (Index <= 0 || FOwner == nullptr) return {};
  std::unique_ptr<TBSpline> First, Second;
  BreakBSpline(*FBSpline, Index, First, Second);
  std::vector<std::unique_ptr<TBSpline>> Pieces;
  Pieces.push_back(std::move(First));
  Pieces.push_back(std::move(Second));
  return ReplaceByCurves(std::move(Pieces));
}

// The shared last step of SubdivideAtSelectedPoint and BreakAtValue; T is a parameter in the
// curve's own knot range, not a fraction of its length.
std::vector<TGeometry*> TGeoBSpline::SubdivideAt(double T) {
  if (FOwner == nullptr) return {};
  std::unique_ptr<TBSpline> First, Second;
  FBSpline->Subdivide(T, First, Second);
  std::vector<std::unique_ptr<TBSpline>> Pieces;
  Pieces.push_back(std::move(First));
  Pieces.push_back(std::move(Second));
  return ReplaceByCurves(std::move(Pieces));
}

std::vector<TGeometry*> TGeoBSpline::SubdivideAtSelectedPoint(TObject*) {
  const int Index = SingleSelectedInnerPoint();
  if (Index <= 0) return {};
  double T = 0;
  const TRPoint& P = *FBSpline->GetPoint(Index);
  // A control point usually lies off the curve, so the break is made at the parameter of the curve
  // point nearest to it.
  BSplineClosestPoint(*FBSpline, TMVector{P.X, P.Y, P.Z}, T);
  return SubdivideAt(T);
}

std::vector<TGeometry*> TGeoBSpline::BreakAtValue(TObject*) {
  const auto& Dialog = BSplineCurveHooks().KnotValueDialog;
  double Value = 0;
  if (!Dialog || !Dialog(*FBSpline, true, Value)) return {};
  return SubdivideAt(Value);
}

std::vector<TGeometry*> TGeoBSpline::SliceWithPlane(TObject*) {
  TMPlane Plane;
  bool Close = false;
  // Closing is not offered for a curve: the choice is ignored.
  if (FOwner == nullptr || !ShowSliceDialog("BSpline", FOwner, false, Close, Plane)) return {};
  // Each call collects the pieces on one side of the plane, and either may return null when there
  // are none.
  std::unique_ptr<TBSplineList> Negative = SplitBSplineByPlane(*FBSpline, -1, Plane);
  std::unique_ptr<TBSplineList> Positive = SplitBSplineByPlane(*FBSpline, 1, Plane);
  // An empty list stands in for a missing negative side, so that the positive pieces can be moved
  // into it; the pieces of the negative side thus come first.
  if (!Negative) Negative = std::make_unique<TBSplineList>();
  if (Positive) Negative->Transfer(*Positive);
  // With no pieces at all the original must stay, so nothing is replaced.
  if (Negative->Count() == 0) return {};
  std::vector<std::unique_ptr<TBSpline>> Pieces;
  // The list owns its curves, so each piece is copied before the list goes out of scope.
  for (int I = 0; I < Negative->Count(); ++I)
    if (TBSpline* B = Negative->GetBSpline(I)) Pieces.push_back(B->Copy());
  return ReplaceByCurves(std::move(Pieces));
}

TGeometry* TGeoBSpline::ConvertToWiroCurve(TObject*) {
  const auto& Make = BSplineCurveHooks().WiroCurve;
  if (!Make || FOwner == nullptr) return nullptr;
  SetSelected(false);
  std::unique_ptr<TGeometry> Curve = Make(*FOwner, *FBSpline);
  if (!Curve) return nullptr;
  // Name and colour are taken over while this entity still exists, before the replacement.
  Curve->AssignNameAndColor(*this);
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Curve));
  return BSplineReplace(*FOwner, {this}, std::move(New)).front();
}

TGeometry* TGeoBSpline::ControlPointsToPolyline(TObject*) {
  if (FOwner == nullptr) return nullptr;
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Clear();
  for (int I = 0; I < FBSpline->Count(); ++I) {
    const TRPoint& P = *FBSpline->GetPoint(I);
    // Only the coordinates are carried over, so the selection state of the control points does not
    // reach the new polyline.
    Pline->Polyline().Add(P.X, P.Y, P.Z);
  }
  Pline->AssignNameAndColor(*this);
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Pline));
  return BSplineReplace(*FOwner, {this}, std::move(New)).front();
}

std::vector<TGeometry*> TGeoBSpline::CurveToBezierSegments(TObject*) {
  if (FOwner == nullptr || FBSpline->IsBezierCurve()) return {};
  SetSelected(false);
  TBSplineList Segments;
  // Each span between distinct knots becomes one segment: an open cubic with seven points has
  // three inner knots and, if they all differ, yields four segments.
  BSplineToBezierSegments(*FBSpline, Segments);
  std::vector<std::unique_ptr<TBSpline>> Pieces;
  for (int I = 0; I < Segments.Count(); ++I)
    if (TBSpline* B = Segments.GetBSpline(I)) Pieces.push_back(B->Copy());
  if (Pieces.empty()) return {};
  return ReplaceByCurves(std::move(Pieces));
}

TGeometry* TGeoBSpline::CreateCNCurve(TObject*) {
  const auto& Make = BSplineCurveHooks().CrossnetCurve;
  if (!Make || FOwner == nullptr) return nullptr;
  // The list is kept in a local because this entity is deleted from it below, and its members must
  // not be read after that.
  TGeometryList* List = FOwner;
  // Works on a copy, so that removing coincident points, such as those of a knuckle, leaves this
  // curve unchanged if no new one can be made.
  std::unique_ptr<TPolyline> Points = FBSpline->Copy();
  RemoveCoincidentPoints(*Points);
  SetSelected(false);
  std::unique_ptr<TGeometry> Curve = Make(*List, *Points);
  if (!Curve) return nullptr;
  Curve->SetColor(Color());
  const std::string OldName = GetName();
  List->BeginUpdate(BSplineReplaceOptions());
  TGeometry* Added = nullptr;
  try {
    List->Delete(this);
    Added = List->Add(std::move(Curve));
    // The name was copied before the deletion and is given back only afterwards, when the old
    // entity no longer holds it; if the list still contains that name, the new curve goes without.
    if (!OldName.empty() && !List->Contains(OldName)) Added->SetName(OldName);
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  Added->Redraw();
  return Added;
}

// ---------------------------------------------------------------------------------------------
// The creator

TGeoBSplineCreator::TGeoBSplineCreator(TGeometryList* AList) : TGeoDraggablePolylineCreator(AList) {
  // The points that the base class collects go straight into a B-spline, and the static_casts in
  // the methods below depend on that.
  FPolyline = std::make_unique<TBSpline>(4);
}

void TGeoBSplineCreator::DrawCurve(IGraphics& View) {
  auto& Curve = static_cast<TBSpline&>(*FPolyline);
  View.Polyline(Curve);
  if (Curve.Count() >= 2 && Curve.Count() < 4) {
    // A cubic needs four points, so for two or three the order is lowered just for drawing: two
    // points show a line, three a quadratic curve. It has to return to 4 for the points still to
    // come.
    Curve.SetOrder(Curve.Count());
    Curve.Draw(View);
    Curve.SetOrder(4);
  } else if (Curve.Count() >= 4) {
    Curve.Draw(View);
  }
  for (const TRPoint* P : Curve) View.EditHandle(*P, eiCircle);
}

void TGeoBSplineCreator::DrawOperation(IGraphics& View) {
  // Before the first click, or when points are not being collected one by one, the base class
  // draws the operation; UndrawOperation uses the same condition so that both handle the same
  // picture.
  if (ClickedCount() == 0 || !CollectsPoints()) {
    TGeoDraggablePolylineCreator::DrawOperation(View);
    return;
  }
  const TGeometrySettings& Settings = GeometrySettings();
  auto& Curve = static_cast<TBSpline&>(*FPolyline);
  View.SetLineColor(Settings.ControlPolygonColor);
  View.Polyline(Curve);
  View.SetLineColor(Settings.DrawColor);
  if (Curve.Count() >= 2 && Curve.Count() < 4) {
    Curve.SetOrder(Curve.Count());
    Curve.Draw(View);
    Curve.SetOrder(4);
  } else if (Curve.Count() >= 4) {
    Curve.Draw(View);
  }
  View.SetLineColor(Settings.ControlPolygonColor);
  for (const TRPoint* P : Curve) View.EditHandle(*P, eiCircle);
}

void TGeoBSplineCreator::UndrawOperation(IGraphics& View) {
  if (ClickedCount() == 0 || !CollectsPoints()) {
    TGeoDraggablePolylineCreator::UndrawOperation(View);
    return;
  }
  View.SetLineColor(GeometrySettings().BackColor);
  // Traces the same polygon, curve and handles as DrawOperation, but in the background colour; a
  // shape added there has to be added to DrawCurve too.
  DrawCurve(View);
}

void TGeoBSplineCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  auto& Curve = static_cast<TBSpline&>(*FPolyline);
  // Here the lowered order is kept, so finishing after three points makes a quadratic curve.
  if (Curve.Count() >= 2 && Curve.Count() < Curve.Order()) Curve.SetOrder(Curve.Count());
  TGeometry* Added = FOwner->Add(BSplineEntityOf(Curve));
  Added->Draw();
}

// ---------------------------------------------------------------------------------------------
// Multi-selection operations

namespace {

// Runs AReplace on each selected B-spline inside one outer update, which encloses the smaller
// updates of the single replacements. AReplace must not produce entities that it would replace
// again: Count() is read anew on every pass, so the appended ones are visited too.
void ReplaceEachSelected(TGeometryList& AList, const std::function<void(TGeoBSpline&)>& AReplace) {
  AList.BeginUpdate(BSplineReplaceOptions());
  try {
    // By index: a replaced entity leaves the list and its successors are appended.
    for (int I = 0; I < AList.Count();) {
      TGeometry* G = AList.GetObject(I);
      if (G->Selected() && IsGeoBSpline(G)) {
        // With A and B selected, replacing A at index 0 leaves B at index 0 and the successor
        // behind it, so the index stays; advancing it would skip B.
        AReplace(*static_cast<TGeoBSpline*>(G));
        // Nothing replaced (the entity stays): move on.
        if (I < AList.Count() && AList.GetObject(I) == G) ++I;
      } else {
        ++I;
      }
    }
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
}

} // namespace

void ConvertSelectedBSplinesToPolylines(TGeometryList& AList) {
  ReplaceEachSelected(AList, [](TGeoBSpline& B) { ConvertCurveToPolyline(B); });
}

void ConvertSelectedBSplineControlPointsToPolylines(TGeometryList& AList) {
  ReplaceEachSelected(AList, [](TGeoBSpline& B) { B.ControlPointsToPolyline(); });
}

void ConvertSelectedBSplinesToBezierSegments(TGeometryList& AList) {
  ReplaceEachSelected(AList, [](TGeoBSpline& B) {
    // A curve that is already Bezier stays in place, and the loop in ReplaceEachSelected then
    // steps past it.
    if (!B.BSpline().IsBezierCurve()) B.CurveToBezierSegments();
  });
}

// Takes the first two selected curves in list order and returns null, with both left in place,
// when they cannot be joined.
TGeometry* WeldSelectedBSplines(TGeometryList& AList) {
  const std::vector<TGeoBSpline*> Curves = SelectedBSplines(AList);
  if (Curves.size() < 2) return nullptr;
  // The join works on copies, so the selected curves are unchanged until the replacement takes
  // place.
  std::unique_ptr<TBSpline> A = Curves[0]->BSpline().Copy();
  std::unique_ptr<TBSpline> B = Curves[1]->BSpline().Copy();
  std::unique_ptr<TBSpline> Joined = JoinBSplineCurves(*A, *B, true);
  if (!Joined) return nullptr;
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(BSplineEntityOf(*Joined));
  return BSplineReplace(AList, {Curves[0], Curves[1]}, std::move(New)).front();
}

} // namespace hulvane
