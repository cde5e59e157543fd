/*
 * Implements two curve entities defined by points to pass through, with their menus, script
 * commands, snapping, conversions and interactive creators. Each entity holds its curve in the
 * inherited FPolyline and keeps a typed pointer, FCurve, to the same object, so point editing in
 * the base classes and curve-specific code work on shared data. Edits go through GeometryChange,
 * and undoable ones call ModifyUndo beforehand. Conversions build a new entity and hand it to
 * ReplaceWith, which swaps it for the old one in the owner list. The multi-selection functions run
 * these conversions over the list within one update.
 */
#include "entities/curves/GeoCSpline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

std::string CubicUpper(std::string S) {
  // The character is taken as unsigned char because std::toupper is undefined for negative values,
  // which plain char can hold for non-ASCII text.
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

TGeometryUpdateOptions CubicReplaceOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

// Compares the addresses of the class descriptors, so a derived class with its own ClassInfo does
// not match. This makes the static casts in the conversions below valid.
bool IsExactly(const TGeometry* G, const TClassDescriptor& AClass) {
  return G != nullptr && &G->ClassType() == &AClass;
}

// Replaces every selected entity of the class by index; a replaced entity leaves the list and
// its successor is appended, so the index does not advance after a replacement.
void CubicReplaceEachSelected(TGeometryList& AList, const TClassDescriptor& AClass,
                              const std::function<void(TGeometry&)>& AReplace) {
  // BeginUpdate has to be matched by EndUpdate on both paths, so an exception from a conversion
  // closes the update before it travels on.
  AList.BeginUpdate(CubicReplaceOptions());
  try {
    // Take S1, P, S2 with both S entities selected. Replacing S1 at index 0 gives P, S2, N1 and
    // the index stays at 0; P is stepped over, S2 at index 1 is replaced, giving P, N1, N2, and
    // the successors are then passed. The loop ends because a successor is of another class than
    // AClass; a replacement of the same class that came in selected would be converted again.
    for (int I = 0; I < AList.Count();) {
      TGeometry* G = AList.GetObject(I);
      if (G->Selected() && IsExactly(G, AClass)) {
        AReplace(*G);
        // If the conversion left the entity in place, as ReplaceWith does without an owner, the
        // index must advance or the loop would not end. The count is tested first because the list
        // may have become shorter.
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

// The class-level part the two share: creation command, script object, identifier and the
// multi-selection menu.
template <class TEntity, class TCreator>
class TCubicSplineClass : public TGeometryClassOf<TEntity> {
public:
  TCubicSplineClass(const char* AWord, const char* ACreate, std::vector<std::pair<std::string, int>> AItems)
      : FWord(AWord), FCreate(ACreate), FItems(std::move(AItems)) {}
  std::string DataClassName() const override { return TEntity::DataClass; }
  int IconIndex() const override { return TEntity::Icon; }

  // The creator is built for this list and then installed in its view, where it collects the
  // clicks.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    auto* Creator = CreateOperation<TCreator>(&AGeometryList);
    InstallOperationInView(AGeometryList, Creator);
  }

  // The items are offered only if something is selected and every selected entity is exactly of
  // this class; one foreign entity in the selection hides them all.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    if (GeoList.NumSelected() == 0) return;
    for (int I = 0; I < GeoList.Count(); ++I)
      if (GeoList.GetObject(I)->Selected() && !IsExactly(GeoList.GetObject(I), TEntity::ClassInfo)) return;
    TGeometryList* List = &GeoList;
    // A separator is needed only when other classes have already put items into the menu.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
    for (const auto& [Caption, Kind] : FItems)
      SubMenu.Add(CreateGeoMenuItem(Caption, List, [List, Kind = Kind](TObject*) {
        if (Kind == 0) ConvertSelectedCubicSplinesToPolylines(*List, TEntity::ClassInfo);
        if (Kind == 1) ConvertSelectedCubicSplinePointsToPolylines(*List, TEntity::ClassInfo);
        if (Kind == 2) ConvertSelectedCBSplinesToBSplines(*List);
      }));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query only asks whether the word is known, ignoring case. It returns here in
    // any case, so that asking about a name does not create a curve.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && CubicUpper(ACommand.First()->Name()) == CubicUpper(FWord))
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew(FWord, Created, false)) {
      auto Curve = std::make_unique<TEntity>();
      TGeomStyles Styles = Curve->Style();
      // The style is set before the curve enters the list, since a curve made by script starts
      // without the points a user would have clicked.
      Styles.Include(gsDoNotPurge);
      Curve->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Curve));
      // The script gets an alias to the added entity, so that later commands can address it and
      // fill in its points.
      ACommand.Return(MakeAlias(&GeoList, Added));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.Match(FCreate, false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }

private:
  std::string FWord;
  std::string FCreate;
  std::vector<std::pair<std::string, int>> FItems;
};

} // namespace

const TGeometryClassDescriptor& GeoCSplineClass() {
  // The descriptor is a function-local static: it is built on the first call, and the returned
  // reference stays valid for the rest of the run. The numbers beside the captions are the Kind
  // values tested in PopUpMenu: 0 converts the curve, 1 its points.
  static const TCubicSplineClass<TGeoCSpline, TGeoCSplineCreator> Class(
      "cspline", "cmdCreateTGeoCSpline",
      {{"Convert CSpline Curves to Polylines", 0}, {"Convert CSpline Points to Polylines", 1}});
  return Class;
}

const TGeometryClassDescriptor& GeoCBSplineClass() {
  // Kind 2 is listed here only, because its handler converts TGeoCBSpline entities whatever the
  // template's class is.
  static const TCubicSplineClass<TGeoCBSpline, TGeoCBSplineCreator> Class(
      "cbspline", "cmdCreateTGeoCBSpline",
      {{"Convert Cubic BSpline Curves to Polylines", 0},
       {"Convert Cubic BSpline Points to Polylines", 1},
       {"Convert Cubic BSpline Curves to BSplines", 2}});
  return Class;
}

// ---------------------------------------------------------------------------------------------
// The shared base

TGeoCubicSplineBase::TGeoCubicSplineBase() = default;

// Draws and erases the handles at the same places; AColours is false for erasing, which leaves the
// line colour alone.
void TGeoCubicSplineBase::DrawPointHandles(IGraphics& View, bool AColours) {
  if (!Editing()) return;
  for (int I = 0; I < FPolyline->Count(); ++I) {
    const TRPoint& P = *FPolyline->GetPoint(I);
    if (AColours) View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
  // The first point gets a second handle in the start colour, which marks the direction of the
  // curve. It is left out when that point is selected, as it would cover the selection colour.
  if (FPolyline->Count() > 0 && !FPolyline->GetPoint(0)->Selected) {
    if (AColours) View.SetLineColor(FColors->StartColor());
    View.EditHandle(*FPolyline->GetPoint(0), eiCircle);
  }
}

void TGeoCubicSplineBase::Draw(IGraphics& View) {
  TGeoCustomPLine::Draw(View);
  DrawPointHandles(View, true);
}

void TGeoCubicSplineBase::UnDraw(IGraphics& View) {
  TGeoCustomPLine::UnDraw(View);
  DrawPointHandles(View, false);
}

// Deletes selected points from the lowest index up until none is left or four points remain. With
// six points of which 1, 3 and 5 are selected, points 1 and 3 go and the last one stays, still
// selected.
void TGeoCubicSplineBase::DeleteSelection() {
  ModifyUndo();
  // A cubic spline keeps at least four points.
  while (FPolyline->Count() > 4) {
    int First = -1;
    // The search starts again after each deletion because the indices behind the deleted point
    // have moved down.
    for (int I = 0; I < FPolyline->Count(); ++I)
      if (FPolyline->GetPoint(I)->Selected) {
        First = I;
        break;
      }
    if (First < 0) break;
    FPolyline->Delete(First);
  }
  GeometryChange(true);
  Redraw();
}

void TGeoCubicSplineBase::HandleMessage(TGeoMessage& AMessage) {
  TGeoCustomPLine::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectCurves::ClassInfo)) SetSelected(true);
}

TGeometryHighlightGroup TGeoCubicSplineBase::GetHighlightGroup() const { return hgCurve; }

void TGeoCubicSplineBase::AsPolyline(TPolyline& APolyline) {
  // The output is the generated curve, not its defining points; for those see PointsToPolyline. If
  // the data is no generated curve, APolyline keeps its content.
  if (auto* Generated = dynamic_cast<TGeneratedCurve*>(FPolyline.get()))
    APolyline.Assign(Generated->Representation());
}

// The base class has the first say; only a command it left open is tried as an edit of the points,
// and the curve is regenerated only if that edit succeeded.
void TGeoCubicSplineBase::Evaluate(TCommand& ACommand) {
  TGeoCustomPLine::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (EvaluatePolylineEdit(ACommand, *FPolyline)) GeometryChange(false);
}

void TGeoCubicSplineBase::AssignPastedData(const TObject& AData) {
  const auto* Line = dynamic_cast<const TPolyline*>(&AData);
  // The type is checked before the points are cleared, so data of a wrong type throws and leaves
  // the curve as it was.
  if (Line == nullptr) throw Exception(std::string(ClassType().Name) + " - Pasted data is not a polyline");
  FPolyline->Clear();
  for (int I = 0; I < Line->Count(); ++I) {
    const TRPoint& P = *Line->GetPoint(I);
    // Only the coordinates are taken over, not the selection or other state of the pasted points.
    FPolyline->Add(P.X, P.Y, P.Z);
  }
  GeometryChange(false);
}

void TGeoCubicSplineBase::UpdateStraightenItems() {
  // Straightening works on the points selected while editing: without editing there are none.
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  // The selected range must have at least one point between its ends: indices 2 to 4 qualify, 2 to
  // 3 do not, as two points are already straight. Distributing also needs an unbroken selection,
  // while plain straightening accepts several groups.
  const bool Span = Editing() && Query.EndIndex - Query.StartIndex > 1;
  if (StraightenCS) StraightenCS->Enabled = (Query.Status == pssContiguous || Query.Status == pssMulti) && Span;
  if (StraightenDistributeCS) StraightenDistributeCS->Enabled = Query.Status == pssContiguous && Span;
}

// Puts ANew into the list in place of this entity and returns it, or null without an owner, in
// which case ANew is discarded. Callers must treat this object as gone after a successful call and
// go on with the returned one.
TGeometry* TGeoCubicSplineBase::ReplaceWith(std::unique_ptr<TGeometry> ANew) {
  if (FOwner == nullptr || !ANew) return nullptr;
  // The owner is copied to a local and the name and colour are handed over before the deletion,
  // because no member of this object may be touched after it.
  TGeometryList* List = FOwner;
  ANew->AssignNameAndColor(*this);
  List->BeginUpdate(CubicReplaceOptions());
  TGeometry* Added = nullptr;
  try {
    // The old entity goes first, so that its name is free for the new one.
    List->Delete(this);
    Added = List->Add(std::move(ANew));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  // The new entity is redrawn once the update has closed, so the list is complete by then.
  Added->Redraw();
  return Added;
}

// The points are copied before ReplaceWith, which removes their owner. The result joins the
// defining points by straight lines and so usually departs from the curve between them.
TGeometry* TGeoCubicSplineBase::PointsToPolyline(TObject*) {
  auto Pline = std::make_unique<TGeoPline>();
  for (int I = 0; I < FPolyline->Count(); ++I) {
    const TRPoint& P = *FPolyline->GetPoint(I);
    Pline->Polyline().Add(P.X, P.Y, P.Z);
  }
  return ReplaceWith(std::move(Pline));
}

// ---------------------------------------------------------------------------------------------
// The cubic spline

TGeoCSpline::TGeoCSpline() {
  auto Data = std::make_unique<TCSpline>();
  // FPolyline owns the data and FCurve is a typed view of the same object. Replacing FPolyline
  // later would leave FCurve dangling, so new contents are assigned into the object instead.
  FCurve = Data.get();
  FPolyline = std::move(Data);
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsHasPolyline);
  Styles.Include(gsHasBSpline);
  SetStyle(Styles);
}

TGeoCSpline::~TGeoCSpline() = default;

const TGeometryClassDescriptor& TGeoCSpline::GeometryClass() const { return GeoCSplineClass(); }

void TGeoCSpline::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  // The pointers to the items are kept for UpdateObjectMenu, which sets their enabled and checked
  // states. The handlers capture this, so they may run only while the entity exists.
  StraightenCS = AddMenuItem("Straighten Points", [this](TObject* S) { StraightenPoints(S); });
  StraightenCS->ImageIndex = 103;
  StraightenDistributeCS =
      AddMenuItem("Straighten and Distribute Points", [this](TObject* S) { StraightenAndDistributePoints(S); });
  AddMenuItem("Reverse Points Order", [this](TObject* S) { ReversePoints(S); });
  AddMenuItem("-", {});
  AddMenuItem("Fit Uniform BSpline using Least Squares", [this](TObject*) {
    // The owner is tested when the item is clicked, not when the menu is built, as the entity may
    // have no list by then. The fit itself is run by the list through a command string.
    if (FOwner != nullptr) FOwner->Command("cmdFitBSplineToPoints");
  });
  AddMenuItem("Fit Plane using Least Squares", [this](TObject*) {
    if (FOwner != nullptr) FOwner->Command("cmdFitPlaneToPoints");
  });
  AddMenuItem("Convert Curve to Polyline", [this](TObject*) { ConvertCurveToPolyline(*this); });
  AddMenuItem("Control Points to Polyline", [this](TObject* S) { PointsToPolyline(S); });
  AddMenuItem("Project onto Plane...", [this](TObject* S) { ProjectOntoPlane(S); });
  MExtrude = AddMenuItem("Extrude a Surface...", [this](TObject* S) { ExtrudeSurface(S); });
  AddMenuItem("-", {});
  CurveMenu = AddMenuItem("Show Curvature", [this](TObject* S) { ToggleCurvature(S); });
}

void TGeoCSpline::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::UpdateObjectMenu(AObjectMenu);
  UpdateStraightenItems();
  // Extruding needs the four points that DeleteSelection also keeps as its minimum.
  if (MExtrude) MExtrude->Enabled = FPolyline->Count() > 3;
  if (CurveMenu) CurveMenu->Checked = DrawCurveCurvature();
}

void TGeoCSpline::Assign(const TGeometry& AGeometry) {
  TGeoCustomPLine::Assign(AGeometry);
  // The qualified call copies through the polyline part into the existing object, so FCurve stays
  // valid. A source of another class contributes only what the base class copies.
  if (const auto* Other = dynamic_cast<const TGeoCSpline*>(&AGeometry)) FCurve->TPolyline::Assign(*Other->FCurve);
}

// Interpolates the points anew at each call, with the same default end condition at both ends. If
// the interpolation yields nothing, ABSpline is left unchanged.
void TGeoCSpline::AsBSpline(TBSpline& ABSpline) {
  TEndCondition Natural;
  std::unique_ptr<TBSpline> Curve = InterpolateBSplinePiecewise(*FCurve, Natural, Natural, false);
  if (Curve) ABSpline.Assign(*Curve);
}

// With QueryOnly the entity merely reports that it can supply a format; otherwise it hands out a
// pointer to its own data. The curve is preferred when both formats are asked for, and one
// reference at most is added.
void TGeoCSpline::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfPolyline) && !F.Contains(gfCurve)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else if (F.Contains(gfCurve))
    AGeometryQuery.AddReference(this, FCurve, GetName(), "", Color(), Selected());
  else
    AGeometryQuery.AddReference(this, const_cast<TPolyline*>(&FCurve->Representation()), GetName(), "", Color(),
                                Selected());
}

// ---------------------------------------------------------------------------------------------
// The interpolating cubic B-spline

TGeoCBSpline::TGeoCBSpline() {
  auto Data = std::make_unique<TCBSpline>();
  FCurve = Data.get();
  FPolyline = std::move(Data);
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsHasPolyline);
  Styles.Include(gsHasBSpline);
  SetStyle(Styles);
}

TGeoCBSpline::~TGeoCBSpline() = default;

const TGeometryClassDescriptor& TGeoCBSpline::GeometryClass() const { return GeoCBSplineClass(); }

// Calls the Draw of TGeoCustomPLine rather than that of the direct base, which would draw the
// handles at once. Here they come last, on top of the control polygon.
void TGeoCBSpline::Draw(IGraphics& View) {
  TGeoCustomPLine::Draw(View);
  View.SetLineColor(FColors->LineColor());
  if (FShowPolygon) FCurve->DrawPolygon(View);
  DrawPointHandles(View, true);
}

void TGeoCBSpline::UnDraw(IGraphics& View) {
  TGeoCustomPLine::UnDraw(View);
  if (FShowPolygon) FCurve->DrawPolygon(View);
  DrawPointHandles(View, false);
}

IGeometryEditFrame* TGeoCBSpline::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCBSplineFrame", *this, AOwner);
}

void TGeoCBSpline::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  StraightenCS = AddMenuItem("Straighten Points", [this](TObject* S) { StraightenPoints(S); });
  StraightenCS->ImageIndex = 103;
  StraightenDistributeCS =
      AddMenuItem("Straighten and Distribute Points", [this](TObject* S) { StraightenAndDistributePoints(S); });
  AddMenuItem("Reverse Points Order", [this](TObject* S) { ReversePoints(S); });
  AddMenuItem("-", {});
  AddMenuItem("Convert Curve to Polyline", [this](TObject*) { ConvertCurveToPolyline(*this); });
  AddMenuItem("Control Points to Polyline", [this](TObject* S) { PointsToPolyline(S); });
  AddMenuItem("Fit Uniform BSpline using Least Squares", [this](TObject*) {
    if (FOwner != nullptr) FOwner->Command("cmdFitBSplineToPoints");
  });
  AddMenuItem("Fit Plane using Least Squares", [this](TObject*) {
    if (FOwner != nullptr) FOwner->Command("cmdFitPlaneToPoints");
  });
  FToBSpline = AddMenuItem("Convert Curve to BSpline", [this](TObject* S) { CBSplineToBSpline(S); });
  AddMenuItem("Project onto Plane...", [this](TObject* S) { ProjectOntoPlane(S); });
  AddMenuItem("Extrude a Surface...", [this](TObject* S) { ExtrudeSurface(S); });
  AddMenuItem("-", {});
  FShowPolygonMenu = AddMenuItem("Show Control Polygon", [this](TObject* S) { ToggleShowPolygon(S); });
  CurveMenu = AddMenuItem("Show Curvature", [this](TObject* S) { ToggleCurvature(S); });
}

void TGeoCBSpline::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomPLine::UpdateObjectMenu(AObjectMenu);
  UpdateStraightenItems();
  // Menu pointers are tested because they are null until PopulateObjectMenu has run.
  if (FShowPolygonMenu) FShowPolygonMenu->Checked = FShowPolygon;
  if (CurveMenu) CurveMenu->Checked = DrawCurveCurvature();
}

// Offers up to three kinds of snap points: the defining points, the nearest point on the curve,
// and the crossings with the intersection planes.
void TGeoCBSpline::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // No defining points are offered while points are being added to this very curve, and selected
  // ones are left out at all times.
  if (Options.Contains(stPoint) && !(Editing() && FState.Contains(gsAddingPoint)))
    for (int I = 0; I < FCurve->Count(); ++I) {
      const TRPoint* P = FCurve->GetPoint(I);
      if (!P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
    }
  if (!Options.Contains(stCurve) && !Options.Contains(stPlaneIntersection)) return;
  if (!CurveSnapEnabled() || FCurve->Count() < 2) return;
  IGraphics& View = ASnapInfo.View();
  TBSpline& Inner = FCurve->BSpline();
  if (Inner.Count() < 2) return;
  // The search runs on the internal B-spline, which needs at least two points of its own. The
  // result is a world position.
  const TMVector Nearest = BSplineClosestPointToMouse(ASnapInfo.ScreenPoint(), Inner, View);
  if (Options.Contains(stCurve)) ASnapInfo.AddSnapPoint(Nearest, stCurve, this);
  const TPoint S = View.WorldToScreen(Nearest);
  // The distance is measured on screen, so the snap range does not depend on the zoom. A mouse at
  // (100, 100) and a curve point at (103, 104) are 5 apart.
  const double Distance = std::hypot(double(S.X - ASnapInfo.ScreenPoint().X), double(S.Y - ASnapInfo.ScreenPoint().Y));
  // The crossings are computed only when the mouse is near the curve, which spares the work for
  // distant curves and keeps their crossings from being offered.
  if (Distance < ASnapInfo.MinSnapDistance() && Options.Contains(stPlaneIntersection)) {
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < Planes.Count(); ++I) {
      std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes.GetPlane(I), *FCurve);
      if (!Crossings) continue;
      for (int J = 0; J < Crossings->Count(); ++J)
        ASnapInfo.AddSnapPoint(*Crossings->GetPoint(J), stPlaneIntersection, this);
    }
  }
}

void TGeoCBSpline::Assign(const TGeometry& AGeometry) {
  TGeoCustomPLine::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoCBSpline*>(&AGeometry)) FCurve->Assign(*Other->FCurve);
}

// The internal B-spline is copied as it is; unlike TGeoCSpline, nothing is interpolated here.
void TGeoCBSpline::AsBSpline(TBSpline& ABSpline) { ABSpline.Assign(FCurve->BSpline()); }

void TGeoCBSpline::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfPolyline) && !F.Contains(gfCurve) && !F.Contains(gfBSplineCurve)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else if (F.Contains(gfCurve))
    AGeometryQuery.AddReference(this, FCurve, GetName(), "", Color(), Selected());
  else if (F.Contains(gfBSplineCurve))
    AGeometryQuery.AddReference(this, &FCurve->BSpline(), GetName(), "", Color(), Selected());
  else
    AGeometryQuery.AddReference(this, const_cast<TPolyline*>(&FCurve->Representation()), GetName(), "", Color(),
                                Selected());
}

void TGeoCBSpline::SetShowPolygon(bool Value) {
  if (Value == FShowPolygon) return;
  // Erasing must come before the flag changes, because UnDraw reads FShowPolygon to know whether
  // the polygon is on screen. No undo is stored, as the geometry stays the same.
  Undraw();
  FShowPolygon = Value;
  Draw();
}

void TGeoCBSpline::ToggleShowPolygon(TObject*) { SetShowPolygon(!FShowPolygon); }

// The order matters: the old shape is erased while it still exists, the undo state is taken before
// the setting changes, and the curve is regenerated before it is drawn. An unchanged value returns
// early, so it leaves no undo step.
void TGeoCBSpline::SetContinuity(TInterpolationContinuity Value) {
  if (FCurve->Continuity == Value) return;
  Undraw();
  ModifyUndo();
  FCurve->Continuity = Value;
  GeometryChange(true);
  Draw();
}

void TGeoCBSpline::SetAccountForChordLength(bool Value) {
  if (FCurve->AccountForChordLength == Value) return;
  Undraw();
  ModifyUndo();
  FCurve->AccountForChordLength = Value;
  GeometryChange(true);
  Draw();
}

void TGeoCBSpline::SetEndKind(TEndCondition& AEnd, TEndCondtionType Value) {
  // Natural and Bessel swap with each other only; a clamped end keeps its tangent.
  const bool Swap = (Value == ecNatural && AEnd.Kind == ecBessel) || (Value == ecBessel && AEnd.Kind == ecNatural);
  // Setting the kind an end already has is no swap either, so it returns without an undo step.
  if (!Swap) return;
  Undraw();
  ModifyUndo();
  AEnd.Kind = Value;
  GeometryChange(true);
  Draw();
}

// Both setters pass their own end of the curve to the private two-argument overload, which edits
// it by reference.
void TGeoCBSpline::SetStartKind(TEndCondtionType Value) { SetEndKind(FCurve->StartCondition, Value); }
void TGeoCBSpline::SetEndKind(TEndCondtionType Value) { SetEndKind(FCurve->EndCondition, Value); }

TGeometry* TGeoCBSpline::CBSplineToBSpline(TObject*) {
  auto Curve = std::make_unique<TGeoBSpline>();
  Curve->BSpline().Assign(FCurve->BSpline());
  // The new entity is brought up to date before ReplaceWith adds it to the list.
  Curve->GeometryChange(false);
  return ReplaceWith(std::move(Curve));
}

// ---------------------------------------------------------------------------------------------
// Creators

TGeoCSplineCreator::TGeoCSplineCreator(TGeometryList* AList) : TGeoDraggablePolylineCreator(AList) {
  // The clicked points are gathered in a spline object instead of a plain polyline, so the data
  // under construction is of the same kind as the finished curve.
  FPolyline = std::make_unique<TCSpline>();
}

// Builds a separate entity from the points, so the creator keeps its own FPolyline. Success is
// reported even without an owner, when nothing is added.
void TGeoCSplineCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  auto Curve = std::make_unique<TGeoCSpline>();
  // The qualified call copies the points into the curve the new entity already owns;
  // GeometryChange must follow so that the curve is generated from them before it is added and
  // drawn.
  Curve->Curve().TPolyline::Assign(*FPolyline);
  Curve->GeometryChange(false);
  FOwner->Add(std::move(Curve))->Draw();
}

TGeoCBSplineCreator::TGeoCBSplineCreator(TGeometryList* AList) : TGeoDraggablePolylineCreator(AList) {
  FPolyline = std::make_unique<TCBSpline>();
}

// Works as in TGeoCSplineCreator. The interpolation settings are not asked for here; they can be
// changed afterwards through the entity's setters.
void TGeoCBSplineCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  auto Curve = std::make_unique<TGeoCBSpline>();
  Curve->Curve().TPolyline::Assign(*FPolyline);
  Curve->GeometryChange(false);
  FOwner->Add(std::move(Curve))->Draw();
}

// ---------------------------------------------------------------------------------------------
// Multi-selection conversions

void ConvertSelectedCubicSplinesToPolylines(TGeometryList& AList, const TClassDescriptor& AClass) {
  // The result follows the shape of the curve, whereas the function below joins only the defining
  // points.
  CubicReplaceEachSelected(AList, AClass, [](TGeometry& G) { ConvertCurveToPolyline(G); });
}

// AClass must be derived from TGeoCubicSplineBase: entities are matched against it exactly and
// then cast without a further check.
void ConvertSelectedCubicSplinePointsToPolylines(TGeometryList& AList, const TClassDescriptor& AClass) {
  CubicReplaceEachSelected(AList, AClass,
                           [](TGeometry& G) { static_cast<TGeoCubicSplineBase&>(G).PointsToPolyline(); });
}

void ConvertSelectedCBSplinesToBSplines(TGeometryList& AList) {
  // The class is fixed, which makes the cast valid, and the returned entity is ignored because the
  // loop finds its way by index.
  CubicReplaceEachSelected(AList, TGeoCBSpline::ClassInfo,
                           [](TGeometry& G) { static_cast<TGeoCBSpline&>(G).CBSplineToBSpline(); });
}

} // namespace hulvane
