/*
 * Implements circle and arc curve entities, with their class descriptors, menus, conversions,
 * snapping, dragging and interactive creators. The defining points live in a TCircle or TArc;
 * drawing, point access outside editing and meshing read a sampled polyline cached in
 * TCircleRepresentation, which refills itself through the owner's AsPolyline when marked stale.
 * Whatever changes the defining points must therefore invalidate the entity before it is drawn
 * again. Edits to a displayed entity follow the order record undo, undraw, change, notify, redraw.
 * Drags run BeginEdit, DoEdit, EndEdit, with the start positions held in FEditPoly between the
 * first and the last. Conversions build a new entity and swap it for the old one in the owning
 * list, while creators and meshing add one.
 */
#include "entities/curves/GeoCircle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCustomPLine.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineMeshing.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using vecmath::Vec;

// Closes any edit in progress before entities are swapped, since an edit frame would otherwise go
// on pointing at a curve that has left the list, and shows the busy cursor while a large selection
// is worked through.
TGeometryUpdateOptions CircularReplaceOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

// The replacement is drawn when the list kept it.
TGeometry* CircularReplace(TGeometry& AOld, std::unique_ptr<TGeometry> ANew) {
  // A null result means that the list did not keep the replacement, so callers must be ready for
  // null.
  TGeometry* Added = ReplaceEntity(AOld, std::move(ANew));
  if (Added != nullptr) Added->Draw();
  return Added;
}

// Compares descriptor addresses, so an entity of a derived class does not match. The static casts
// in the bulk operations rest on this exact match.
bool CircularIsExactly(const TGeometry* G, const TClassDescriptor& AClass) {
  return G != nullptr && &G->ClassType() == &AClass;
}

// Every selected entity is of the class (and there is one).
bool CircularAllSelectedAre(TGeometryList& AList, const TClassDescriptor& AClass) {
  // Without this test an empty selection would pass the loop below and count as a match.
  if (AList.NumSelected() == 0) return false;
  for (int I = 0; I < AList.Count(); ++I)
    if (AList.GetObject(I)->Selected() && !CircularIsExactly(AList.GetObject(I), AClass)) return false;
  return true;
}

// Runs the action on every selected entity of the class, in list order, inside one update. A
// replaced entity leaves the list and its successor is appended, so the index stays.
void CircularEachSelected(TGeometryList& AList, const TClassDescriptor& AClass,
                          const std::function<void(TGeometry&)>& AAction) {
  // Serial ids are gathered before anything runs because the actions add and replace entries while
  // they work. Each entity is then looked up afresh, and one that an earlier action removed is
  // skipped.
  std::vector<uint64_t> Ids;
  for (int I = 0; I < AList.Count(); ++I)
    if (AList.GetObject(I)->Selected() && CircularIsExactly(AList.GetObject(I), AClass))
      Ids.push_back(AList.GetObject(I)->SerialId());
  // Opens one update around the whole batch. Both ways out below close it again, so a throwing
  // action cannot leave the list stuck in an update.
  AList.BeginUpdate(CircularReplaceOptions());
  try {
    for (uint64_t Id : Ids)
      if (TGeometry* G = AList.FindBySerialId(Id)) AAction(*G);
  } catch (...) {
    // Closes the update before passing the exception on. Entities handled before the throw stay
    // converted, and the redraw below is not reached.
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  AList.Redraw();
}

// A cross of half size H pixels at the world point. A view with an OpenGL context draws it in
// pixel space; any other surface gets the same cross through its own projection.
void DrawScreenCross(IGraphics& View, const TMVector& Centre, int H) {
  // Both conditions are needed: an OpenGL view without a current context cannot take GL calls, so
  // it goes through the projection as well.
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr && GLContextCurrent()) {
    TMCircle Mark;
    Mark.Centre = Centre;
    DrawCircleCentreMark(Mark, View, H);
    return;
  }
  // Offsets are applied in screen space and projected back, which keeps the cross the same size at
  // any zoom. With the centre at pixel (200, 150) and H = 5, the strokes run from (195, 150) to
  // (205, 150) and from (200, 145) to (200, 155).
  const TPoint P = View.WorldToScreen(Centre);
  View.Line(View.ScreenToWorld(P.X - H, P.Y), View.ScreenToWorld(P.X + H, P.Y));
  View.Line(View.ScreenToWorld(P.X, P.Y - H), View.ScreenToWorld(P.X, P.Y + H));
}

template <class TCreator>
void InstallCircularCreator(TGeometryList& AList) {
  auto* Creator = CreateOperation<TCreator>(&AList);
  InstallOperationInView(AList, Creator);
}

// The plane the creator draws in, or the XY plane through the last point when it has none (an
// edit frame along a line).
TMPlane CircularDrawingPlane(TGeoDraggableCreator& ACreator) {
  TMPlane Plane;
  // GetDrawingPlane reports a missing plane by throwing, so the exception is an expected answer
  // here and is not passed on.
  try {
    ACreator.GetDrawingPlane(Plane);
  } catch (const Exception&) {
    Plane = PlaneFromNormalAndPoint({0, 0, 1}, ACreator.LastClickedPoint());
  }
  return Plane;
}

// Says whether a radius is unusable, as three points on a line give. The negated comparison
// catches NaN as well as zero and negative values, and isfinite catches infinity.
bool CircularCollinear(double Radius) { return !(Radius > 0) || !std::isfinite(Radius); }

// The circle as its points hold it: U towards quadrant point 1, V towards point 2, so the drawn
// polyline starts at point 1 and passes point 2 a quarter round. Without two quadrant points off
// the centre the axes are zero (no polyline).
TMCircle CircleOfQuadrants(const TCircle& ACircle) {
  // Point 0 is the centre and points 1 to 4 are the quadrants. Only the first two quadrants are
  // read here.
  const TMVector Centre = Vec(*ACircle.GetPoint(0));
  const TMVector ToU = vecmath::Sub(Vec(*ACircle.GetPoint(1)), Centre);
  const TMVector ToV = vecmath::Sub(Vec(*ACircle.GetPoint(2)), Centre);
  TMCircle C;
  C.Centre = Centre;
  // The distance to point 1 alone sets the radius; point 2 gives only the direction of V.
  C.Radius = vecmath::Len(ToU);
  // Written as negated comparisons so that NaN coordinates also end here. The unit vectors below
  // would otherwise divide by a length of zero.
  if (!(C.Radius > 1e-12) || !(vecmath::Len(ToV) > 1e-12)) return C;
  C.U = vecmath::Unit(ToU);
  C.V = vecmath::Unit(ToV);
  C.Normal = vecmath::Cross(C.U, C.V);
  // U and V along the same line span no plane. The circle is then rebuilt with zero axes but keeps
  // its centre and radius, and the sampling code takes the zero axes as "no curve".
  if (vecmath::Len(C.Normal) > 1e-9)
    C.Normal = vecmath::Unit(C.Normal);
  else
    C = TMCircle{Centre, {}, {}, {}, C.Radius};
  return C;
}

// The 101 points of the circle, the last on the first; none without axes.
void CircleSamplePoints(const TMCircle& C, TPolyline& APolyline) {
  // Cleared before the test, so a degenerate circle leaves an empty polyline and not the caller's
  // old points.
  APolyline.Clear();
  if (!(vecmath::Len(C.U) > 1e-4) || !(vecmath::Len(C.V) > 1e-4)) return;
  // Steps of pi/50 put the quadrants exactly on samples: I = 25 gives T = pi/2 and lands on the V
  // axis, I = 50 lies opposite the start, and I = 100 closes the loop. Changing the count means
  // changing the divisor with it.
  for (int I = 0; I <= 100; ++I) {
    const double T = I * M_PI / 50;
    const double A = C.Radius * std::cos(T), B = C.Radius * std::sin(T);
    APolyline.Add(C.Centre.X + A * C.U.X + B * C.V.X, C.Centre.Y + A * C.U.Y + B * C.V.Y,
                  C.Centre.Z + A * C.U.Z + B * C.V.Z);
  }
}

// Describes the circle class to the list, the menus and the script interpreter. It holds no state,
// so one shared instance serves every caller.
class TGeoCircleClass : public TGeometryClassOf<TGeoCircle> {
public:
  std::string DataClassName() const override { return TGeoCircle::DataClass; }
  int IconIndex() const override { return TGeoCircle::Icon; }
  void CreateEntity(TGeometryList& AList) const override { InstallCircularCreator<TGeoCircleCentreRadiusCreator>(AList); }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    // The entries act on the whole selection, so they appear only when it consists of circles
    // alone.
    if (!CircularAllSelectedAre(GeoList, TGeoCircle::ClassInfo)) return;
    // The menu handlers run later and capture this pointer by value, so the list has to outlive
    // the menu items.
    TGeometryList* List = &GeoList;
    // A separator is added only when other entries precede it, so the menu does not open with a
    // line.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
    SubMenu.Add(CreateGeoMenuItem("Convert Circles to Polylines", List, [List](TObject*) {
      ConvertSelectedCircularCurvesToPolylines(*List, TGeoCircle::ClassInfo);
    }));
    SubMenu.Add(CreateGeoMenuItem("Convert Circles to BSplines", List, [List](TObject*) {
      ConvertSelectedCircularCurvesToBSplines(*List, TGeoCircle::ClassInfo);
    }));
    SubMenu.Add(CreateGeoMenuItem("Mesh Circles", List, [List](TObject*) { MeshSelectedCircles(*List); }));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that another class has already answered is left alone, so it cannot start a second
    // creator.
    if (ACommand.Processed()) return;
    // The two commands start different creators, whereas CreateEntity starts only the centre and
    // radius one.
    if (ACommand.Match("cmdCreateCircleCentreRadius", false)) {
      InstallCircularCreator<TGeoCircleCentreRadiusCreator>(GeoList);
      ACommand.Return();
    } else if (ACommand.Match("cmdCreateCircleThrough3Points", false)) {
      InstallCircularCreator<TGeoCircle3PointsCreator>(GeoList);
      ACommand.Return();
    }
  }
};

// The counterpart for arcs. It has a single creator, so the script command can go through
// CreateEntity, and its menu has no mesh entry.
class TGeoArcClass : public TGeometryClassOf<TGeoArc> {
public:
  std::string DataClassName() const override { return TGeoArc::DataClass; }
  int IconIndex() const override { return TGeoArc::Icon; }
  void CreateEntity(TGeometryList& AList) const override { InstallCircularCreator<TGeoArcCreator>(AList); }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    if (!CircularAllSelectedAre(GeoList, TGeoArc::ClassInfo)) return;
    TGeometryList* List = &GeoList;
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
    SubMenu.Add(CreateGeoMenuItem("Convert Arcs to Polylines", List, [List](TObject*) {
      ConvertSelectedCircularCurvesToPolylines(*List, TGeoArc::ClassInfo);
    }));
    SubMenu.Add(CreateGeoMenuItem("Convert Arcs to BSplines", List, [List](TObject*) {
      ConvertSelectedCircularCurvesToBSplines(*List, TGeoArc::ClassInfo);
    }));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoArc", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

// The descriptor is built on the first call and lives until the program ends, so the reference can
// be kept and its address stays the same.
const TGeometryClassDescriptor& GeoCircleClass() {
  static const TGeoCircleClass Class;
  return Class;
}

const TGeometryClassDescriptor& GeoArcClass() {
  static const TGeoArcClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCircle::GeometryClass() const { return GeoCircleClass(); }
const TGeometryClassDescriptor& TGeoArc::GeometryClass() const { return GeoArcClass(); }

// The selection is checked again here because the function can be called without going through the
// menu. AClass must describe a class derived from TGeoCircularCurve, as the cast in the lambda
// relies on it.
void ConvertSelectedCircularCurvesToPolylines(TGeometryList& AList, const TClassDescriptor& AClass) {
  if (!CircularAllSelectedAre(AList, AClass)) return;
  CircularEachSelected(AList, AClass, [](TGeometry& G) { static_cast<TGeoCircularCurve&>(G).ConvertToPolyline(); });
}

void ConvertSelectedCircularCurvesToBSplines(TGeometryList& AList, const TClassDescriptor& AClass) {
  if (!CircularAllSelectedAre(AList, AClass)) return;
  CircularEachSelected(AList, AClass, [](TGeometry& G) { static_cast<TGeoCircularCurve&>(G).ConvertToBSpline(); });
}

// Unlike the conversions, meshing leaves the selected circles in the list and adds a mesh beside
// each one that can be meshed.
void MeshSelectedCircles(TGeometryList& AList) {
  if (!CircularAllSelectedAre(AList, TGeoCircle::ClassInfo)) return;
  CircularEachSelected(AList, TGeoCircle::ClassInfo, [](TGeometry& G) { static_cast<TGeoCircle&>(G).MeshCircle(); });
}

// ---------------------------------------------------------------------------------------------
// The representation

TCircleRepresentation::TCircleRepresentation(TGeometry* AOwner)
    : TGeometryRepresentation(AOwner), FPolyline(std::make_unique<TPolyline>()) {}

TCircleRepresentation::~TCircleRepresentation() = default;

// The samples are rebuilt only on demand. Code that changes the defining points has to call
// Invalidate first, or it gets the line of the old shape back.
TPolyline& TCircleRepresentation::Polyline() {
  if (FInvalidated) Update();
  return *FPolyline;
}

void TCircleRepresentation::DoDraw(IGraphics& View) {
  // A single point or an empty line has no segment to draw, which is what a degenerate curve
  // yields.
  if (FPolyline->Count() > 1) FPolyline->Draw(View);
}

void TCircleRepresentation::DoUndraw(IGraphics& View) { DoDraw(View); }

// The owner's AsPolyline must work from the defining points and not from Polyline() on this
// object, since that would lead back into the update. With no owner the line stays empty.
void TCircleRepresentation::DoUpdate() {
  FPolyline->Clear();
  if (FOwner != nullptr) FOwner->AsPolyline(*FPolyline);
  FSize = FPolyline->Size();
}

// ---------------------------------------------------------------------------------------------
// What the circle and the arc share

TGeoCircularCurve::TGeoCircularCurve() : FRepresentation(std::make_unique<TCircleRepresentation>(this)) {
  // Starts from the styles the base constructor has set and adds to them, so that none of those
  // are lost.
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsIntersectPlanePoints);
  Styles.Include(gsHasPolyline);
  Styles.Include(gsHasBSpline);
  SetStyle(Styles);
}

TGeoCircularCurve::~TGeoCircularCurve() = default;

void TGeoCircularCurve::SetDrawCentre(bool Value) {
  // Setting the same value again leaves no undo step and causes no redraw.
  if (Value == FDrawCentre) return;
  ModifyUndo();
  // Undrawing comes before the flag changes because DrawCurve reads FDrawCentre. With the flag
  // already off, the cross on screen would not be drawn over.
  Undraw();
  FDrawCentre = Value;
  Invalidate();
  Draw();
  UpdateFrame();
}

void TGeoCircularCurve::ToggleDrawCentre(TObject*) { SetDrawCentre(!FDrawCentre); }

// Colours are set only when drawing. For an undraw the colour chosen by the caller must stand, so
// nothing here may change it.
void TGeoCircularCurve::DrawHandles(IGraphics& View, bool AColours) {
  for (int I = 0; I < EditPointCount(); ++I) {
    const TRPoint& P = *EditPoint(I);
    if (AColours) View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
}

// Shared by Draw and UnDraw so that both make the same strokes; a part added to only one of them
// would leave marks behind.
void TGeoCircularCurve::DrawCurve(IGraphics& View, bool AColours) {
  FRepresentation->Draw(View);
  if (FDrawCentre) DrawScreenCross(View, CentrePoint(), CentreMarkHalfSize);
  if (Editing()) DrawHandles(View, AColours);
}

void TGeoCircularCurve::Draw(IGraphics& View) { DrawCurve(View, true); }
void TGeoCircularCurve::UnDraw(IGraphics& View) { DrawCurve(View, false); }
// The raw and preview forms show the curve alone, without centre mark or handles, and set no
// colour.
void TGeoCircularCurve::DrawRaw(IGraphics& View) { FRepresentation->Draw(View); }
void TGeoCircularCurve::PreviewDraw(IGraphics& View) { FRepresentation->Draw(View); }

// The meaning of an index depends on the mode: during editing it counts the editable points,
// otherwise the samples, 101 for a sound circle. GetPointObject makes the same choice, so an index
// is valid only in the mode in which the count was taken.
int TGeoCircularCurve::GetNumPoints() const {
  if (Editing()) return EditPointCount();
  return FRepresentation->Polyline().Count();
}

TRPoint* TGeoCircularCurve::GetPointObject(int Index) const {
  if (Editing()) return EditPoint(Index);
  // This is a point of the cached line. Changing it does not alter the curve, and the next rebuild
  // clears it.
  return FRepresentation->Polyline().GetPoint(Index);
}

TGeometryHighlightGroup TGeoCircularCurve::GetHighlightGroup() const { return hgCurve; }

// Ties the cached line to the entity, so that invalidating the curve also makes its samples stale.
void TGeoCircularCurve::InvalidateHook() {
  TGeoDraggable::InvalidateHook();
  FRepresentation->Invalidate();
}

void TGeoCircularCurve::RefreshFramePoints() {
  // The cast of a null frame gives null, so calling this without an open edit frame does nothing.
  if (auto* Frame = dynamic_cast<ICircularEditFrame*>(FFrame)) Frame->UpdatePoints();
}

void TGeoCircularCurve::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(GetData()->ClassName()) + "]");
  // The data goes to a string first so that its line ends can be converted in one go before it
  // reaches the file.
  std::ostringstream Block;
  WriteData(Block);
  F << GeoCRLFText(Block.str());
  WriteGeometryKeys(F, *this);
  // Written only when set, so a block without this key leaves the flag as it was on loading.
  if (FDrawCentre) WriteGeoLine(F, "DrawCentre=True");
  // The blank line ends the block: Load stops at the first line without "=".
  WriteGeoLine(F, "");
}

void TGeoCircularCurve::Load(std::istream& F) {
  // The geometry comes first and has no key lines, so it must be read before the loop, in the
  // order Save wrote it.
  ReadData(F);
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    // The key is the text before the first "=" of the trimmed line, upper-cased but not trimmed
    // again: "Name =x" names nothing.
    const std::string Text = Trim(Line);
    const size_t Equals = Text.find('=');
    // Ends the block at a blank line or any other line without a key. That line has been consumed
    // by then.
    if (Equals == std::string::npos || Equals == 0) break;
    std::string Key = Text.substr(0, Equals);
    // The parameter is unsigned char because toupper is undefined for negative values, which plain
    // char can hold for letters outside ASCII.
    std::transform(Key.begin(), Key.end(), Key.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    const std::optional<TGeoKeyValue> Split = SplitGeoKeyLine(Text);
    if (!Split) break;
    if (Key == "NAME" || Key == "COLOR" || Key == "VISIBLE") {
      ReadGeometryKey(*this, *Split);
    } else if (Key == "DRAWCENTRE") {
      std::string Value = Split->Value;
      std::transform(Value.begin(), Value.end(), Value.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
      // Letter case does not matter and any value containing "true" switches the mark on; other
      // values switch it off. Unknown keys are passed over, so they do not end the block.
      SetDrawCentre(Value.find("TRUE") != std::string::npos);
    }
  }
  GeometryChange(false);
}

void TGeoCircularCurve::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  // The item exists only after PopulateObjectMenu has run, hence the null test.
  if (MDrawCentre) MDrawCentre->Checked = FDrawCentre;
}

// Returns the new entity, or null when there is no owning list, the curve has no points or the
// list did not keep the replacement.
TGeometry* TGeoCircularCurve::ConvertToPolyline(TObject*) {
  if (FOwner == nullptr) return nullptr;
  // A degenerate curve has no points: converting it would only lose it.
  if (FRepresentation->Polyline().Count() == 0) return nullptr;
  auto Pline = std::make_unique<TGeoPline>();
  // The samples are computed straight into the new entity, so it shares nothing with the cached
  // line of the curve it replaces.
  AsPolyline(Pline->Polyline());
  // Name and colour are taken over before the swap, while this curve is still the one in the list.
  Pline->AssignNameAndColor(*this);
  return CircularReplace(*this, std::move(Pline));
}

TGeometry* TGeoCircularCurve::ConvertToBSpline(TObject*) {
  // Uses the sample count as the test for a degenerate curve, although the spline itself is made
  // from the exact circle or arc and not from the samples.
  if (FOwner == nullptr || FRepresentation->Polyline().Count() == 0) return nullptr;
  auto Curve = std::make_unique<TGeoBSpline>();
  Curve->BSpline().Assign(*MakeBSpline());
  Curve->AssignNameAndColor(*this);
  Curve->GeometryChange(false);
  return CircularReplace(*this, std::move(Curve));
}

// ---------------------------------------------------------------------------------------------
// TGeoCircle

TGeoCircle::TGeoCircle() : FCircle(std::make_unique<TCircle>()) {}

TGeoCircle::~TGeoCircle() = default;

TMVector TGeoCircle::CentrePoint() const { return Vec(*FCircle->GetPoint(0)); }

void TGeoCircle::WriteData(std::ostream& F) const { FCircle->WriteDataToFile(F); }
void TGeoCircle::ReadData(std::istream& F) { FCircle->ReadDataFromFile(F); }
// Built on the same axes as the samples, so spline and polyline both start from quadrant point 1.
std::unique_ptr<TBSpline> TGeoCircle::MakeBSpline() const { return CircleToBSpline(CircleOfQuadrants(*FCircle)); }

IGeometryEditFrame* TGeoCircle::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCircleFrame", *this, AOwner);
}

void TGeoCircle::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Convert Circle to Polyline", [this](TObject* S) { ConvertToPolyline(S); });
  AddMenuItem("Convert Circle to BSpline", [this](TObject* S) { ConvertToBSpline(S); });
  AddMenuItem("Mesh Circle", [this](TObject* S) { MeshCircle(S); });
  AddMenuItem("-", {});
  // The item is remembered so that UpdateObjectMenu can set its tick when the flag changes.
  MDrawCentre = AddMenuItem("Show Centre", [this](TObject* S) { ToggleDrawCentre(S); });
}

void TGeoCircle::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggable::HandleMessage(AMessage);
  // Circles already selected stay so, and entities that do not answer this message keep their
  // state.
  if (AMessage.InheritsFrom(TGeoSelectCircles::ClassInfo)) SetSelected(true);
}

void TGeoCircle::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // Nothing is offered while the circle is edited, as its own points would pull the drag towards
  // themselves. Selected points are left out for the same reason.
  if (Options.Contains(stPoint) && !Editing())
    for (int I = 1; I <= 4; ++I)
      if (!FCircle->GetPoint(I)->Selected) ASnapInfo.AddSnapPoint(*FCircle->GetPoint(I), stPoint, this);
  if (Options.Contains(stCentre) && !Editing() && !FCircle->GetPoint(0)->Selected)
    ASnapInfo.AddSnapPoint(*FCircle->GetPoint(0), stCentre, this);
  if ((!Options.Contains(stCurve) && !Options.Contains(stPlaneIntersection)) || Editing()) return;
  // The remaining snaps need the true circle, which is derived once here and used for both the
  // nearest point and the plane cuts.
  const TMCircle C = CircleOfQuadrants(*FCircle);
  const TCircleLineClosestPoint Nearest = PointOnCircleClosestToLine(C, ASnapInfo.View().MouseRay(ASnapInfo.ScreenPoint()));
  // In the parallel case there is no single nearest point to offer.
  if (Nearest.Parallel) return;
  if (Options.Contains(stCurve)) ASnapInfo.AddSnapPoint(Nearest.Point, stCurve, this);
  // The curve point is offered at any distance, but plane cuts only when the mouse is near the
  // curve on screen. With the nearest point at pixel (103, 204) and the mouse at (100, 200) the
  // distance is 5, which must be below the snap limit.
  const TPoint S = ASnapInfo.View().WorldToScreen(Nearest.Point);
  const double Distance = std::hypot(double(S.X - ASnapInfo.ScreenPoint().X), double(S.Y - ASnapInfo.ScreenPoint().Y));
  if (Distance < ASnapInfo.MinSnapDistance() && Options.Contains(stPlaneIntersection)) {
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < Planes.Count(); ++I) {
      const TPlaneCircleIntersection Cut = IntersectionOfPlaneAndCircle(Planes.GetPlane(I), C);
      // P1 is meaningful from one intersection on and P2 only when there are two.
      if (Cut.Count >= 1) ASnapInfo.AddSnapPoint(Cut.P1, stPlaneIntersection, this);
      if (Cut.Count >= 2) ASnapInfo.AddSnapPoint(Cut.P2, stPlaneIntersection, this);
    }
  }
}

void TGeoCircle::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  // Another kind of geometry passes on only what the base class copies. The flag is set directly,
  // not through SetDrawCentre, so the copy makes no undo step or redraw of its own.
  if (const auto* Source = dynamic_cast<const TGeoCircle*>(&AGeometry)) {
    FCircle->Assign(*Source->FCircle);
    FDrawCentre = Source->FDrawCentre;
    Invalidate();
  }
}

std::unique_ptr<TPolyline> TGeoCircle::PlaneIntersectionPoints(const TMPlane& APlane) {
  const TPlaneCircleIntersection Cut = IntersectionOfPlaneAndCircle(APlane, CircleOfQuadrants(*FCircle));
  // No intersection is reported as null and not as an empty line, so callers must test the result.
  if (Cut.Count <= 0) return nullptr;
  auto Result = std::make_unique<TPolyline>();
  Result->Add(Cut.P1);
  if (Cut.Count >= 2) Result->Add(Cut.P2);
  return Result;
}

void TGeoCircle::AsPolyline(TPolyline& APolyline) { CircleSamplePoints(CircleOfQuadrants(*FCircle), APolyline); }

void TGeoCircle::AsBSpline(TBSpline& ABSpline) { ABSpline.Assign(*MakeBSpline()); }

// Offers the circle in the best form the query accepts: the circle itself, then a spline, then the
// sampled line. References point at data this entity owns, while the spline is made for the query
// and handed over to it.
void TGeoCircle::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfCircle) && !F.Contains(gfPolyline) && !F.Contains(gfBSplineCurve)) return;
  // A query that only asks who could answer gets the entity without any geometry being built.
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else if (F.Contains(gfCircle))
    AGeometryQuery.AddReference(this, FCircle.get(), GetName(), "", Color(), Selected());
  else if (F.Contains(gfBSplineCurve))
    AGeometryQuery.AddInstance(this, MakeBSpline(), GetName(), "", Color(), Selected());
  else
    AGeometryQuery.AddReference(this, &FRepresentation->Polyline(), GetName(), "", Color(), Selected());
}

// True only between BeginEdit and EndEdit, and only for a point that has an opposite one. The
// centre has none, so dragging it counts as a move.
bool TGeoCircle::DraggingQuadrant() const { return FEditPoly != nullptr && TCircle::OppositePointIndex(FInitialPointIndex) >= 0; }

void TGeoCircle::SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint) {
  // The base class snaps first and the result is then put on the edit plane. DoEdit projects in
  // the same way, so the marker shows where the quadrant point will really land.
  TGeoDraggable::SnapPoint(View, MousePoint, ScreenPoint, WorldPoint);
  if (!DraggingQuadrant()) return;
  WorldPoint = ProjectPointOntoPlane(FFixedEditPlane, WorldPoint);
  ScreenPoint = View.WorldToScreen(WorldPoint);
}

void TGeoCircle::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly = std::make_unique<TPolyline>();
  for (int I = 0; I < 5; ++I) FEditPoly->Add(Vec(*FCircle->GetPoint(I)));
  const int Opposite = TCircle::OppositePointIndex(FInitialPointIndex);
  // Moving the centre needs no fixed point or plane, so those fields keep whatever an earlier drag
  // left in them.
  if (Opposite < 0) return;
  FFixedEditPoint = Vec(*FCircle->GetPoint(Opposite));
  const TMVector Start = Vec(*FCircle->GetPoint(FInitialPointIndex));
  // D has to run from the dragged point to the fixed one, because DoEdit relies on that direction
  // to keep the normal's side.
  const TMVector D = vecmath::Unit(vecmath::Sub(FFixedEditPoint, Start));
  const TMVector N = CircleOfQuadrants(*FCircle).Normal;
  // The plane holds the diameter and the circle's normal, so a drag can resize the circle or tilt
  // it about the fixed point. For a unit circle in XY dragged at (1, 0, 0), D is (-1, 0, 0) and N
  // is (0, 0, 1), which gives the plane normal (0, -1, 0).
  FFixedEditPlane = PlaneFromNormalAndPoint(vecmath::Unit(vecmath::Cross(N, D)), CentrePoint());
}

// Dragging a quadrant point keeps the opposite one in place and makes the line between them the
// new diameter. If the point at (1, 0, 0) goes to (3, 0, 0) with (-1, 0, 0) fixed, the centre
// becomes (1, 0, 0), the radius 2, and the normal stays (0, 0, 1).
void TGeoCircle::DoEdit(const TPoint&, const TMVector& World, const TMVector&, TShiftState, IGraphics&) {
  if (!DraggingQuadrant()) {
    FCircle->EditPoint(0, World);
  } else {
    const TMVector P = ProjectPointOntoPlane(FFixedEditPlane, World);
    const TMVector Diameter = vecmath::Sub(P, FFixedEditPoint);
    const double Length = vecmath::Len(Diameter);
    // A point dragged onto the fixed one leaves no circle: the last good one stays.
    if (!(Length > 1e-9)) return;
    const TMVector A = vecmath::Mul(Diameter, 1.0 / Length);
    const TMVector M = FFixedEditPlane.Normal;
    // M x A keeps the circle's normal on the side it was: the plane's normal is N x D with D
    // pointing from the dragged point to the fixed one.
    TMCircle C;
    C.Centre = VectorMidPoint(P, FFixedEditPoint);
    C.Radius = Length / 2;
    C.Normal = vecmath::Unit(vecmath::Cross(M, A));
    // The axes put the dragged point at its index, so the opposite point keeps its own.
    switch (FInitialPointIndex) {
    // Points 1 and 3 lie at plus and minus U, points 2 and 4 at plus and minus V, hence the change
    // of sign for 3 and 4.
    case 1: C.U = A; break;
    case 3: C.U = vecmath::Mul(A, -1); break;
    case 2: C.V = A; break;
    default: C.V = vecmath::Mul(A, -1); break;
    }
    // The missing axis follows from the other two so that U, V and the normal stay right-handed.
    // The cross product is therefore ordered differently in the two branches.
    if (FInitialPointIndex == 1 || FInitialPointIndex == 3)
      C.V = vecmath::Cross(C.Normal, C.U);
    else
      C.U = vecmath::Cross(C.V, C.Normal);
    FCircle->SetCircle(C);
  }
  // The samples are marked stale and the frame is refreshed before the change is announced, so
  // that whoever reacts to it finds the new shape.
  FRepresentation->Invalidate();
  RefreshFramePoints();
  GeometryChange(true);
}

// Dropping the stored points also ends quadrant mode, since DraggingQuadrant tests for them.
void TGeoCircle::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) { FEditPoly.reset(); }

// Adds a triangle mesh of the disc and keeps the circle. Null comes back without an owner, with
// fewer than three outline points, or when the mesh or its entity cannot be made.
TGeometry* TGeoCircle::MeshCircle(TObject*) {
  if (FOwner == nullptr) return nullptr;
  const TPolyline& Outline = FRepresentation->Polyline();
  if (Outline.Count() < 3) return nullptr;
  std::unique_ptr<TPolygonList> Triangles = MeshPolyline(Outline);
  if (!Triangles) return nullptr;
  // The entity is made by its registered name, so this code does not depend on the mesh class. An
  // unavailable class shows up as null.
  std::unique_ptr<TGeometry> Mesh = MakeRegisteredEntity("TPolygonList", *Triangles);
  if (!Mesh) return nullptr;
  TGeometry* Added = FOwner->Add(std::move(Mesh));
  Added->Draw();
  return Added;
}

// Undo is recorded and the old shape undrawn before the centre moves, since both need the circle
// as it was. SetRadius keeps the same order.
void TGeoCircle::MoveCentre(const TMVector& APosition) {
  ModifyUndo();
  Undraw();
  FCircle->EditPoint(0, APosition);
  GeometryChange(true);
  Redraw();
}

void TGeoCircle::SetRadius(double Value) {
  ModifyUndo();
  Undraw();
  FCircle->SetRadius(Value);
  GeometryChange(true);
  Redraw();
}

void TGeoCircle::DoTransform(const TMMatrix& AMatrix) { FCircle->Transform(AMatrix); }

void TGeoCircle::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FCircle->Transform(ATransformation);
}

TMaxMin TGeoCircle::CalculateBoundsBox() {
  TPolyline Samples;
  // Sampled afresh from the defining points, so the box does not depend on the state of the cached
  // line.
  CircleSamplePoints(CircleOfQuadrants(*FCircle), Samples);
  // A degenerate circle has no samples; its centre then stands in, and the box shrinks to that
  // point.
  if (Samples.Count() == 0) Samples.Add(CentrePoint());
  return Samples.Size();
}

// ---------------------------------------------------------------------------------------------
// TGeoArc

TGeoArc::TGeoArc() : FArc(std::make_unique<TArc>()) {}

TGeoArc::~TGeoArc() = default;

// An arc does not use a stored centre here: it comes from the arc derived from the defining
// points, so it moves when one of them does.
TMVector TGeoArc::CentrePoint() const { return FArc->Arc().Centre; }

void TGeoArc::WriteData(std::ostream& F) const { FArc->WriteDataToFile(F); }
void TGeoArc::ReadData(std::istream& F) { FArc->ReadDataFromFile(F); }
std::unique_ptr<TBSpline> TGeoArc::MakeBSpline() const { return ArcToBSpline(FArc->Arc()); }

IGeometryEditFrame* TGeoArc::CreateEditFrame(void* AOwner) { return CreateRegisteredEditFrame("TArcFrame", *this, AOwner); }

void TGeoArc::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Convert Arc to Polyline", [this](TObject* S) { ConvertToPolyline(S); });
  AddMenuItem("Convert Arc to BSpline", [this](TObject* S) { ConvertToBSpline(S); });
  AddMenuItem("Convert Arc to Circle", [this](TObject* S) { ConvertToCircle(S); });
  AddMenuItem("-", {});
  MDrawCentre = AddMenuItem("Show Centre", [this](TObject* S) { ToggleDrawCentre(S); });
}

void TGeoArc::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggable::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectArcs::ClassInfo)) SetSelected(true);
}

void TGeoArc::DrawHandles(IGraphics& View, bool AColours) {
  TGeoCircularCurve::DrawHandles(View, AColours);
  // The start point is drawn a second time in its own colour to show the direction of the arc.
  // When it is selected this is skipped, as it would cover the selection colour.
  if (FArc->StartPoint()->Selected) return;
  if (AColours) View.SetLineColor(FColors->StartColor());
  View.EditHandle(*FArc->StartPoint(), eiCircle);
}

void TGeoArc::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // The arc's own points and centre are offered also while it is edited.
  if (Options.Contains(stPoint))
    for (int I = 0; I < 3; ++I)
      if (!FArc->GetPoint(I)->Selected) ASnapInfo.AddSnapPoint(*FArc->GetPoint(I), stPoint, this);
  // Derived once and shared by the centre, nearest point and plane tests below, so they agree on
  // one arc.
  const TMArc A = FArc->Arc();
  if (Options.Contains(stCentre)) ASnapInfo.AddSnapPoint(A.Centre, stCentre, this);
  if ((!Options.Contains(stCurve) && !Options.Contains(stPlaneIntersection)) || Editing()) return;
  // Searches the arc only, not the full circle it lies on, and the plane cuts below are limited in
  // the same way.
  const TCircleLineClosestPoint Nearest = PointOnArcClosestToLine(A, ASnapInfo.View().MouseRay(ASnapInfo.ScreenPoint()));
  if (Nearest.Parallel) return;
  if (Options.Contains(stCurve)) ASnapInfo.AddSnapPoint(Nearest.Point, stCurve, this);
  const TPoint S = ASnapInfo.View().WorldToScreen(Nearest.Point);
  const double Distance = std::hypot(double(S.X - ASnapInfo.ScreenPoint().X), double(S.Y - ASnapInfo.ScreenPoint().Y));
  if (Distance < ASnapInfo.MinSnapDistance() && Options.Contains(stPlaneIntersection)) {
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < Planes.Count(); ++I) {
      const TPlaneCircleIntersection Cut = IntersectionOfPlaneAndArc(Planes.GetPlane(I), A);
      if (Cut.Count >= 1) ASnapInfo.AddSnapPoint(Cut.P1, stPlaneIntersection, this);
      if (Cut.Count >= 2) ASnapInfo.AddSnapPoint(Cut.P2, stPlaneIntersection, this);
    }
  }
}

void TGeoArc::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoArc*>(&AGeometry)) {
    FArc->Assign(*Source->FArc);
    FDrawCentre = Source->FDrawCentre;
    Invalidate();
  }
}

// Follows the circle's contract: null when the plane misses the arc, otherwise one or two points.
std::unique_ptr<TPolyline> TGeoArc::PlaneIntersectionPoints(const TMPlane& APlane) {
  const TPlaneCircleIntersection Cut = IntersectionOfPlaneAndArc(APlane, FArc->Arc());
  if (Cut.Count <= 0) return nullptr;
  auto Result = std::make_unique<TPolyline>();
  Result->Add(Cut.P1);
  if (Cut.Count >= 2) Result->Add(Cut.P2);
  return Result;
}

void TGeoArc::AsPolyline(TPolyline& APolyline) {
  APolyline.Clear();
  // The arc may have no line to give. The result then stays empty, which the conversions read as a
  // degenerate curve.
  if (std::unique_ptr<TPolyline> Line = FArc->Polyline()) APolyline.Assign(*Line);
}

void TGeoArc::AsBSpline(TBSpline& ABSpline) { ABSpline.Assign(*MakeBSpline()); }

// Same order of preference as for the circle, with the arc itself first.
void TGeoArc::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfArc) && !F.Contains(gfPolyline) && !F.Contains(gfBSplineCurve)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else if (F.Contains(gfArc))
    AGeometryQuery.AddReference(this, FArc.get(), GetName(), "", Color(), Selected());
  else if (F.Contains(gfBSplineCurve))
    AGeometryQuery.AddInstance(this, MakeBSpline(), GetName(), "", Color(), Selected());
  else
    AGeometryQuery.AddReference(this, &FRepresentation->Polyline(), GetName(), "", Color(), Selected());
}

void TGeoArc::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly = std::make_unique<TPolyline>();
  // Copies the positions at the start of the drag, because DoEdit measures from them and not from
  // the points it has already moved.
  for (int I = 0; I < 3; ++I) FEditPoly->Add(Vec(*FArc->GetPoint(I)));
}

// dWorld is taken as the whole move since the drag began. A point starting at X = 2 goes to 3 for
// a move of 1 and then to 5 for a move of 3; adding to the current position would give 6.
void TGeoArc::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditPoly) return;
  for (int I = 0; I < 3; ++I) {
    TRPoint* P = FArc->GetPoint(I);
    // Only selected points move, so the arc changes shape when one or two are selected and shifts
    // as a whole when all three are.
    if (!P->Selected) continue;
    const TRPoint& O = *FEditPoly->GetPoint(I);
    P->XYZ(O.X + dWorld.X, O.Y + dWorld.Y, O.Z + dWorld.Z);
  }
  FRepresentation->Invalidate();
  RefreshFramePoints();
  GeometryChange(true);
}

void TGeoArc::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) { FEditPoly.reset(); }

// Replaces the arc by the circle it lies on and carries the centre mark over. The circle gets its
// flag before it enters the list.
TGeometry* TGeoArc::ConvertToCircle(TObject*) {
  if (FOwner == nullptr) return nullptr;
  auto Circle = std::make_unique<TGeoCircle>();
  Circle->Circle().Assign(*FArc);
  Circle->SetDrawCentre(FDrawCentre);
  Circle->GeometryChange(false);
  return CircularReplace(*this, std::move(Circle));
}

void TGeoArc::SetCell(int Row, int Column, double Value) {
  ModifyUndo();
  Undraw();
  // Rows 1 to 3 stand for points 0 to 2 and columns 1 to 3 for X, Y and Z, so row 2, column 3 sets
  // the Z of point 1. Cells outside that range change no coordinate, but the undo and redraw steps
  // still run.
  if (Row >= 1 && Row <= 3 && Column >= 1 && Column <= 3) {
    TRPoint* P = FArc->GetPoint(Row - 1);
    (Column == 1 ? P->X : Column == 2 ? P->Y : P->Z) = Value;
  }
  GeometryChange(true);
  Redraw();
}

// Transform returns a new arc and leaves its source as it is, so the result has to be assigned
// back.
void TGeoArc::DoTransform(const TMMatrix& AMatrix) { FArc->Assign(*FArc->Transform(AMatrix)); }

// A general function need not map an arc to an arc. Only the three defining points are moved, and
// the arc is taken through them again.
void TGeoArc::DoTransformFunction(const TTransformationFunction& ATransformation) {
  for (int I = 0; I < 3; ++I) FArc->GetPoint(I)->Transform(ATransformation);
}

TMaxMin TGeoArc::CalculateBoundsBox() { return FArc->Size(); }

// ---------------------------------------------------------------------------------------------
// Creators

TGeoCircleCentreRadiusCreator::TGeoCircleCentreRadiusCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoCircleCentreRadiusCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  // Set after the base class so that its default does not overwrite it; the three-click creators
  // keep the same order.
  FClickStyle = csSecondClick;
}

void TGeoCircleCentreRadiusCreator::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // Once the centre is placed, snapping is held to the drawing plane so that the second point
  // gives a radius within it. The constraint must be set before the base class collects its
  // candidates.
  if (ClickedCount() >= 1) ASnapInfo.SetConstraintPlane(CircularDrawingPlane(*this));
  TGeoDraggableCreator::CollectSnapInfo(ASnapInfo);
}

// Used by both the preview and PerformAction, so the circle created is the one that was shown. The
// reference is to a member that the next call overwrites.
const TMCircle& TGeoCircleCentreRadiusCreator::PreviewCircle() {
  FCircle = TMCircle{};
  if (FClickedPoints->Count() < 2) return FCircle;
  const TMVector Centre = Vec(*FClickedPoints->GetPoint(0));
  // With points (0, 0, 0) and (3, 4, 0) the radius is 5. The second point gives only the distance;
  // the orientation comes from the drawing plane.
  const double Radius = vecmath::Len(vecmath::Sub(Vec(*FClickedPoints->GetPoint(1)), Centre));
  FCircle = MakeCircle(Centre, CircularDrawingPlane(*this).Normal, Radius);
  return FCircle;
}

void TGeoCircleCentreRadiusCreator::DrawPreview(IGraphics& View) {
  // Before the first click there is no centre, so the base class preview is used.
  if (ClickedCount() < 1) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  const TMCircle& C = PreviewCircle();
  // A second point still on the centre gives radius zero, and then only the handle is drawn.
  if (C.Radius > 0) DrawCircle(C, View);
  View.EditHandle(FWorldPoint.X, FWorldPoint.Y, FWorldPoint.Z, eiCircle);
}

void TGeoCircleCentreRadiusCreator::DrawOperation(IGraphics& View) {
  View.SetLineColor(GeometrySettings().DrawColor);
  DrawPreview(View);
}

// Leaves the colour alone, unlike DrawOperation, and repeats the same strokes.
void TGeoCircleCentreRadiusCreator::UndrawOperation(IGraphics& View) { DrawPreview(View); }

void TGeoCircleCentreRadiusCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  // Success is reported even without a list to add to, in which case nothing is created.
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  auto Circle = std::make_unique<TGeoCircle>();
  Circle->Circle().SetCircle(PreviewCircle());
  Circle->GeometryChange(false);
  FOwner->Add(std::move(Circle))->Draw();
}

TGeoThreeClickCircularCreator::TGeoThreeClickCircularCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoThreeClickCircularCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csThirdClick;
  FMinimumPointsStyle = 3;
}

// Shared by the circle and arc creators, which supply only DrawThroughClickedPoints. Until three
// points exist the base class draws the preview.
void TGeoThreeClickCircularCreator::DrawPreview(IGraphics& View) {
  if (FClickedPoints->Count() < 3) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  // If the three points lie on a line, the subclass draws nothing and returns false, and the plain
  // line through them is shown instead.
  if (!DrawThroughClickedPoints(View)) FClickedPoints->Draw(View);
  for (int I = 0; I < FClickedPoints->Count(); ++I) View.EditHandle(*FClickedPoints->GetPoint(I), eiCircle);
}

void TGeoThreeClickCircularCreator::DrawOperation(IGraphics& View) { DrawPreview(View); }
void TGeoThreeClickCircularCreator::UndrawOperation(IGraphics& View) { DrawPreview(View); }

TGeoCircle3PointsCreator::TGeoCircle3PointsCreator(TGeometryList* AList) : TGeoThreeClickCircularCreator(AList) {}

bool TGeoCircle3PointsCreator::DrawThroughClickedPoints(IGraphics& View) {
  const TMCircle C = CircleThroughThreePoints(Vec(*FClickedPoints->GetPoint(0)), Vec(*FClickedPoints->GetPoint(1)),
                                              Vec(*FClickedPoints->GetPoint(2)));
  // False tells DrawPreview to fall back to the line, so it must be returned before anything is
  // drawn.
  if (CircularCollinear(C.Radius)) return false;
  DrawCircle(C, View);
  return true;
}

void TGeoCircle3PointsCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  // The indexes below need all three points, so any other count adds nothing, although the status
  // already says success.
  if (FOwner == nullptr || FClickedPoints->Count() != 3) return;
  auto Circle = std::make_unique<TGeoCircle>();
  Circle->Circle().SetCircle(CircleThroughThreePoints(Vec(*FClickedPoints->GetPoint(0)),
                                                      Vec(*FClickedPoints->GetPoint(1)),
                                                      Vec(*FClickedPoints->GetPoint(2))));
  Circle->GeometryChange(false);
  FOwner->Add(std::move(Circle))->Draw();
}

TGeoArcCreator::TGeoArcCreator(TGeometryList* AList) : TGeoThreeClickCircularCreator(AList) {}

bool TGeoArcCreator::DrawThroughClickedPoints(IGraphics& View) {
  const TMArc A = ArcThroughThreePoints(Vec(*FClickedPoints->GetPoint(0)), Vec(*FClickedPoints->GetPoint(1)),
                                        Vec(*FClickedPoints->GetPoint(2)));
  // Tests the radius just as the three-point circle does, with the same fallback.
  if (CircularCollinear(A.Radius)) return false;
  DrawArc(A, View);
  return true;
}

void TGeoArcCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr || FClickedPoints->Count() != 3) return;
  auto Arc = std::make_unique<TGeoArc>();
  // The arc keeps the clicked points themselves, in click order as start, middle and end, and
  // derives its centre and radius from them. The order matters, since the second click decides
  // which way round the arc runs.
  Arc->Arc().SetStartPoint(*FClickedPoints->GetPoint(0));
  Arc->Arc().SetMidPoint(*FClickedPoints->GetPoint(1));
  Arc->Arc().SetEndPoint(*FClickedPoints->GetPoint(2));
  Arc->GeometryChange(false);
  FOwner->Add(std::move(Arc))->Draw();
}

} // namespace hulvane
