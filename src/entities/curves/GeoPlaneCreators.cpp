/*
 * Interactive operations that turn clicks, typed positions, picked planes or a set of points into
 * new entities, plus one that edits the display settings of several selected planes together. The
 * creating operations keep a provisional result as member state and draw it as a preview. On
 * request they hand a new entity to the owner list, and reset themselves only after that. An
 * entity is added before it is sized, because the drawn box comes from the document it belongs to.
 * Values that a preview shows are meant to change between an undraw and a draw, or to be followed
 * by a redraw of the list.
 */
#include "entities/curves/GeoPlaneCreators.h"

#include <cmath>

#include "controls/ZtActions.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/PointCloud.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Unit vector of the axis a mode turns about or is fixed to. Z, yaw and three points all end in
// the default branch, so a caller for which three points has no axis must exclude it beforehand,
// as CreateParallelPlane does.
TMVector PlcAxis(TGeoPlaneMode AMode) {
  switch (AMode) {
    case gpmX: case gpmRoll: return {1, 0, 0};
    case gpmY: case gpmPitch: return {0, 1, 0};
    default: return {0, 0, 1};
  }
}

TMVector PlcPoint(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// Erase, change, draw again inside one update of the operation's view.
template <typename F>
void PlcInViewUpdate(TGeoOperation& AOperation, F&& AChange) {
  // The undraw has to run before AChange, while the members still describe what is on the screen.
  // BeginUpdate is matched by exactly one EndUpdate on either way out, also when AChange throws;
  // the exception then travels on and the draw is skipped.
  TOpenGLView* View = AOperation.Viewer();
  if (View != nullptr) View->BeginUpdate();
  try {
    AOperation.Undraw();
    AChange();
    AOperation.Draw();
  } catch (...) {
    if (View != nullptr) View->EndUpdate();
    throw;
  }
  if (View != nullptr) View->EndUpdate();
}

} // namespace

// Box in which previews of infinite planes are drawn. It needs at least two dimensions with some
// extent: a drawing of 5 by 3 by 0 counts two and is returned as it is, while a single line along
// X counts one and gives the cube from -10 to 10. A null list also ends in the cube.
TMaxMin PlaneModelSize(const TGeometryList* AList) {
  TMaxMin Size;
  Size.Clear();
  if (AList != nullptr) Size = AList->Size();
  int Extents = 0;
  // A box whose maximum lies below its minimum on some axis holds nothing, so none of its extents
  // are counted and the fallback applies.
  if (Size.MaxX >= Size.MinX && Size.MaxY >= Size.MinY && Size.MaxZ >= Size.MinZ) {
    if (Size.MaxX - Size.MinX > 1e-30) ++Extents;
    if (Size.MaxY - Size.MinY > 1e-30) ++Extents;
    if (Size.MaxZ - Size.MinZ > 1e-30) ++Extents;
  }
  if (Extents >= 2) return Size;
  Size.Clear();
  Size.Add(-10, -10, -10);
  Size.Add(10, 10, 10);
  return Size;
}

// ---------------------------------------------------------------------------------------------
// TGeoPlaneCreator

TGeoPlaneCreator::TGeoPlaneCreator(TGeometryList* AList)
    : TGeoDraggableCreator(AList), FModelSize(PlaneModelSize(AList)) {}

// Three clicks complete a plane through PerformAction; planes from one or two clicks come from the
// context actions instead.
void TGeoPlaneCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csThirdClick;
  FMinimumPointsStyle = 1;
  FReturnStyle = rsReturnToEntity;
}

// Takes ownership in every case: without an owner list the plane is destroyed on return and the
// answer is nullptr. Otherwise the list owns it and the returned pointer is only a reference. The
// cast relies on Add answering the entity it was given.
TGeoPlane* TGeoPlaneCreator::AddPlane(std::unique_ptr<TGeoPlane> APlane) {
  if (FOwner == nullptr) return nullptr;
  auto* Added = static_cast<TGeoPlane*>(FOwner->Add(std::move(APlane)));
  Added->UpdateWorldSize();
  Added->Draw();
  return Added;
}

// Reports success for fewer than three clicks too, and creates nothing then.
void TGeoPlaneCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (ClickedCount() != 3) return;
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane(PlaneThroughThreePoints(PlcPoint(*FClickedPoints->GetPoint(0)),
                                           PlcPoint(*FClickedPoints->GetPoint(1)),
                                           PlcPoint(*FClickedPoints->GetPoint(2))));
  TGeoPlane* Added = AddPlane(std::move(Plane));
  // SetMPlane stores only normal and offset; the mode that fits them is settled by an update, so
  // one is forced here. Planes built with SetPlaneMode do not need it.
  if (Added != nullptr) Added->Update(true);
}

// Plane at right angles to an axis through the single clicked point. The offset is that point's
// coordinate on the axis: a click at (2, 5, 7) with gpmY gives the plane Y = 5. With another click
// count or mode nothing happens and the clicks stay.
TGeoPlane* TGeoPlaneCreator::CreatePrincipalPlane(TGeoPlaneMode AMode) {
  if (ClickedCount() != 1 || (AMode != gpmX && AMode != gpmY && AMode != gpmZ)) return nullptr;
  // P refers into the clicked points, so it must be read before ResetOperation.
  const TRPoint& P = *FClickedPoints->GetPoint(0);
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetPlaneMode(AMode);
  Plane->SetOffset(AMode == gpmX ? P.X : AMode == gpmY ? P.Y : P.Z);
  TGeoPlane* Added = AddPlane(std::move(Plane));
  ResetOperation(dfrReset);
  UpdateFrame();
  return Added;
}

// Plane that holds both clicked points and runs parallel to the axis of the mode. A line between
// the points that itself runs along the axis leaves the plane undetermined; no plane is made then,
// but the clicks are still reset.
TGeoPlane* TGeoPlaneCreator::CreateParallelPlane(TGeoPlaneMode AMode) {
  if (ClickedCount() != 2 || (AMode != gpmRoll && AMode != gpmPitch && AMode != gpmYaw)) return nullptr;
  const TMVector P0 = PlcPoint(*FClickedPoints->GetPoint(0));
  const TMVector P1 = PlcPoint(*FClickedPoints->GetPoint(1));
  const TMVector E = PlcAxis(AMode);
  const TMVector D = NormaliseVector(TMVector{P1.X - P0.X, P1.Y - P0.Y, P1.Z - P0.Z});
  // Cross product of the unit axis and the unit direction, so its length is the sine of the angle
  // between them. For roll and points (0, 0, 0) and (3, 4, 0), D is (0.6, 0.8, 0) and C is (0, 0,
  // 0.8), which passes; with (5, 0, 0) as second point C is zero and fails. The limit 1e-4 is
  // about 0.006 degrees.
  const TMVector C{E.Y * D.Z - E.Z * D.Y, E.Z * D.X - E.X * D.Z, E.X * D.Y - E.Y * D.X};
  TGeoPlane* Added = nullptr;
  if (VectorLength(C) > 1e-4) {
    auto Plane = std::make_unique<TGeoPlane>();
    Plane->SetMPlane(PlaneThroughPointsAndDirection(P0, P1, E));
    Added = AddPlane(std::move(Plane));
    Added->Update(true);
  }
  ResetOperation(dfrReset);
  UpdateFrame();
  return Added;
}

// Makes the previewed plane at the chosen axis and position without using clicks. The mode
// gpm3Points stands for no coordinate plane being chosen, and is refused here.
TGeoPlane* TGeoPlaneCreator::CreateCoordinatePlane() {
  if (FCoordPlaneMode != gpmX && FCoordPlaneMode != gpmY && FCoordPlaneMode != gpmZ) return nullptr;
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetPlaneMode(FCoordPlaneMode);
  Plane->SetOffset(FCoordPlanePosition);
  TGeoPlane* Added = AddPlane(std::move(Plane));
  ResetOperation(dfrReset);
  UpdateFrame();
  return Added;
}

void TGeoPlaneCreator::Cancel() { ResetOperation(dfrFinish); }

// Choosing a mode here also switches the coordinate plane off, so its preview disappears in the
// same redraw.
void TGeoPlaneCreator::SetPlaneMode(TGeoPlaneMode Value) {
  if (Value == FPlaneMode) return;
  PlcInViewUpdate(*this, [&] {
    FPlaneMode = Value;
    FCoordPlaneMode = gpm3Points;
  });
}

// Clicked points and a coordinate plane are alternative inputs, so pending clicks are dropped when
// this one changes.
void TGeoPlaneCreator::SetCoordPlaneMode(TGeoPlaneMode Value) {
  if (Value == FCoordPlaneMode) return;
  FCoordPlaneMode = Value;
  if (ClickedCount() > 0) ResetOperation(dfrReset);
  RedrawList();
}

void TGeoPlaneCreator::SetCoordPlanePosition(double Value) {
  // NaN differs from everything, itself included, so the equality test alone would let it through
  // to the preview and to the plane's offset.
  if (Value == FCoordPlanePosition || !std::isfinite(Value)) return;
  FCoordPlanePosition = Value;
  if (ClickedCount() > 0) ResetOperation(dfrReset);
  RedrawList();
}

// The click count is read before the base class handles the release. Releasing any button, not
// just the left one, gives up the coordinate plane, since the user has turned to working in the
// view.
void TGeoPlaneCreator::MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && (ClickedCount() == 1 || ClickedCount() == 2)) ShowContextBar();
  if (FCoordPlaneMode != gpm3Points) {
    FCoordPlaneMode = gpm3Points;
    UpdateFrame();
  }
  TGeoDraggableCreator::MouseUp(View, Button, Shift, X, Y);
}

// One click offers the three axis-fixed planes, two clicks the three axis-parallel ones; with any
// other count the list and the exclusive flag stay untouched. The actions capture this operation,
// so they must not be run after it is gone.
void TGeoPlaneCreator::CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions&,
                                             bool& AExclusiveActions) {
  if (ClickedCount() == 1) {
    AExclusiveActions = true;
    AContextActions.Add(90, [this](TObject*) { CreatePrincipalPlane(gpmX); });
    AContextActions.Add(91, [this](TObject*) { CreatePrincipalPlane(gpmY); });
    AContextActions.Add(89, [this](TObject*) { CreatePrincipalPlane(gpmZ); });
  } else if (ClickedCount() == 2) {
    AExclusiveActions = true;
    AContextActions.Add(92, [this](TObject*) { CreateParallelPlane(gpmRoll); });
    AContextActions.Add(93, [this](TObject*) { CreateParallelPlane(gpmPitch); });
    AContextActions.Add(94, [this](TObject*) { CreateParallelPlane(gpmYaw); });
  }
}

IGeometryEditFrame* TGeoPlaneCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreatePlaneFrame", *this, AOwner);
}

// Erasing repeats the drawing, which matches what is on the screen only while mode, position and
// clicks are unchanged since the last draw.
void TGeoPlaneCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoPlaneCreator::DrawOperation(IGraphics& View) {
  TGeoDraggableCreator::DrawOperation(View);
  // A plane fixed to an axis lies in the other two, hence gpmX goes with opYZ. In gpm3Points none
  // of the branches applies and only the base drawing remains.
  if (FCoordPlaneMode == gpmX)
    DrawPlaneInBox(MPlane(opYZ, FCoordPlanePosition), FModelSize, View);
  else if (FCoordPlaneMode == gpmY)
    DrawPlaneInBox(MPlane(opZX, FCoordPlanePosition), FModelSize, View);
  else if (FCoordPlaneMode == gpmZ)
    DrawPlaneInBox(MPlane(opXY, FCoordPlanePosition), FModelSize, View);
}

// ---------------------------------------------------------------------------------------------
// TGeoIntersectTwoPlanes

TGeoIntersectTwoPlanes::TGeoIntersectTwoPlanes(TGeometryList* AList) : TGeoSelector(AList) {
  FSize.Clear();
  if (AList == nullptr) return;
  FSize = AList->Size();
  std::vector<TGeoPlane*> Selected;
  for (int I = 0; I < AList->Count(); ++I)
    if (auto* Plane = dynamic_cast<TGeoPlane*>(AList->GetObject(I)); Plane != nullptr && Plane->Selected())
      Selected.push_back(Plane);
  // Only one or two selected planes are taken over, in list order; with three or more there is no
  // clear pair and both slots stay as they were. The selection is cleared last, because the loop
  // above reads it.
  if (Selected.size() == 1) {
    FPlane1 = Selected[0];
  } else if (Selected.size() == 2) {
    FPlane1 = Selected[0];
    FPlane2 = Selected[1];
    UpdatePreview();
  }
  AList->SelectNone();
}

TGeoIntersectTwoPlanes::~TGeoIntersectTwoPlanes() = default;

// Rebuilds the clipped intersection line from the two planes. The old preview goes first, so each
// early return leaves none, and CreateEntity then refuses to make anything.
void TGeoIntersectTwoPlanes::UpdatePreview() {
  FPreview.reset();
  if (FPlane1 == nullptr || FPlane2 == nullptr) return;
  TMPlane P1 = FPlane1->GetMPlane(), P2 = FPlane2->GetMPlane();
  const double L1 = VectorLength(P1.Normal), L2 = VectorLength(P2.Normal);
  if (!(L1 > 0) || !(L2 > 0)) return;
  // Normal and offset are divided by the same length, which keeps the plane: normal (0, 0, 2) with
  // offset 6 becomes (0, 0, 1) with offset 3. Unit normals are needed for the dot product below to
  // be a cosine.
  P1 = TMPlane{VectorScale(P1.Normal, 1 / L1), P1.Offset / L1};
  P2 = TMPlane{VectorScale(P2.Normal, 1 / L2), P2.Offset / L2};
  // The absolute value catches opposite normals as well. A cosine of 0.9999 means that planes less
  // than about 0.8 degrees apart count as parallel; the same plane in both slots is stopped here
  // too.
  if (std::fabs(DotProduct(P1.Normal, P2.Normal)) >= 1 - 1e-4) return;
  TMSegment Segment;
  // The line is infinite, so only its part inside the document's extent is kept. If it misses that
  // box there is no preview.
  if (!IntersectionOfLineAndMaxMin(IntersectionOfTwoPlanes(P1, P2), FSize, Segment)) return;
  FPreview = std::make_unique<TPolyline>();
  FPreview->Add(Segment.P1);
  FPreview->Add(Segment.P2);
}

void TGeoIntersectTwoPlanes::PlaneChanged() {
  UpdatePreview();
  RedrawList();
  CancelSelection();
  UpdateFrame();
}

void TGeoIntersectTwoPlanes::SetPlane1(TGeoPlane* Value) {
  FPlane1 = Value;
  PlaneChanged();
}

void TGeoIntersectTwoPlanes::SetPlane2(TGeoPlane* Value) {
  FPlane2 = Value;
  PlaneChanged();
}

// Compares with the plane in the other slot, so a pick cannot fill both slots with one plane. An
// index other than 1 means the second slot.
bool TGeoIntersectTwoPlanes::AcceptsPlane(int AIndex, TGeometry* AGeometry) const {
  auto* Plane = dynamic_cast<TGeoPlane*>(AGeometry);
  return Plane != nullptr && Plane != (AIndex == 1 ? FPlane2 : FPlane1);
}

void TGeoIntersectTwoPlanes::PickPlane(int AIndex) {
  // The filter captures the operation rather than a plane, so it compares with whatever the other
  // slot holds when it is asked.
  StartSelection(&GeoPlaneClass(), [this, AIndex](TGeometry& G) { return AcceptsPlane(AIndex, &G); },
                 [this, AIndex](TGeometry* G) {
                   auto* Plane = dynamic_cast<TGeoPlane*>(G);
                   if (AIndex == 1) SetPlane1(Plane); else SetPlane2(Plane);
                 });
  UpdateFrame();
}

// Copies the preview into a new polyline entity and leaves that as the only selected one. The list
// is kept in a local variable so that nothing after the reset reads a member of this operation.
TGeometry* TGeoIntersectTwoPlanes::CreateEntity() {
  if (!FPreview || FOwner == nullptr) return nullptr;
  TGeometryList* List = FOwner;
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Assign(*FPreview);
  TGeometry* Added = List->Add(std::move(Pline));
  Added->Draw();
  ResetOperation(dfrDefault);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

void TGeoIntersectTwoPlanes::Cancel() { ResetOperation(dfrDefault); }

void TGeoIntersectTwoPlanes::SetCursor() {
  // Clicks in the view mean something only while a plane is being picked, so the cursor shows
  // refusal otherwise.
  if (FViewer != nullptr) FViewer->SetCursor(SelectActive() ? crDefault : crNo);
}

IGeometryEditFrame* TGeoIntersectTwoPlanes::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TIntersectTwoPlanesFrame", *this, AOwner);
}

void TGeoIntersectTwoPlanes::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

void TGeoIntersectTwoPlanes::UndrawOperation(IGraphics& View) { TGeoSelector::UndrawOperation(View); }

void TGeoIntersectTwoPlanes::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  if (!FPreview) return;
  View.SetLineColor(GeometrySettings().SelectColor);
  FPreview->DrawPolygon(View);
}

// ---------------------------------------------------------------------------------------------
// TGeoLeastSquaresPlaneFitCreator

TGeoLeastSquaresPlaneFitCreator::TGeoLeastSquaresPlaneFitCreator(TGeometryList* AList) : TGeoSelector(AList) {
  FSize = PlaneModelSize(AList);
  if (AList != nullptr) {
    TGeometry* Found = nullptr;
    int Count = 0;
    // Only entities whose data is a point list count here, and a source is taken over only when
    // exactly one is selected.
    for (int I = 0; I < AList->Count(); ++I) {
      TGeometry* G = AList->GetObject(I);
      if (G->Selected() && dynamic_cast<TRPoints*>(G->GetData()) != nullptr) {
        Found = G;
        ++Count;
      }
    }
    if (Count == 1) {
      FCurveEntity = Found;
      // Called directly rather than through Refit, which would draw and refresh the frame from
      // inside the constructor.
      FitPlane();
    }
    AList->SelectNone();
  }
  FStyle.Include(gsKeyEvents);
}

void TGeoLeastSquaresPlaneFitCreator::AfterConstruction() {
  TGeoSelector::AfterConstruction();
  FStyle.Include(gsKeyEvents);
}

bool TGeoLeastSquaresPlaneFitCreator::IsSourceEntity(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return false;
  TObject* Data = AGeometry->GetData();
  return dynamic_cast<TRPoints*>(Data) != nullptr || dynamic_cast<TPointCloud*>(Data) != nullptr;
}

// Answers nullptr as soon as the owner list no longer holds the source. Fitting and drawing go
// through this method instead of reading FCurveEntity, so they stop using an entity that has left
// the document.
TGeometry* TGeoLeastSquaresPlaneFitCreator::CurveEntity() const {
  return FOwner != nullptr && FCurveEntity.HeldBy(*FOwner) ? static_cast<TGeometry*>(FCurveEntity) : nullptr;
}

// Fits a plane to the source's points with the current method and stores it only when it is
// usable. With no source or fewer than three points it returns early, leaving the stored fit as it
// is.
void TGeoLeastSquaresPlaneFitCreator::FitPlane() {
  TGeometry* Source = CurveEntity();
  if (Source == nullptr) return;
  TObject* Data = Source->GetData();
  // The zero normal marks a plane that has not been computed; the length test after the fit
  // recognises it.
  TMPlane Plane{{0, 0, 0}, 0};
  if (const auto* Points = dynamic_cast<const TRPoints*>(Data)) {
    if (Points->Count() < 3) return;
    LeastSquaresPlane(*Points, FFitMethod, Plane);
  } else if (const auto* Cloud = dynamic_cast<const TPointCloud*>(Data)) {
    if (Cloud->Count() < 3) return;
    // The fit works on a point list, so a cloud is first copied into a temporary one.
    TRPoints Copy;
    Cloud->AssignTo(Copy);
    LeastSquaresPlane(Copy, FFitMethod, Plane);
  } else {
    return;
  }
  // Tied eigenvalues (or too few points) leave the kernel's plane untouched: no fit then, and
  // the previous fit, if any, stays.
  if (!(VectorLength(Plane.Normal) > 1e-9) || !std::isfinite(Plane.Offset)) return;
  FFittedPlane = Plane;
  FHasFit = true;
}

void TGeoLeastSquaresPlaneFitCreator::Refit() {
  PlcInViewUpdate(*this, [&] { FitPlane(); });
  UpdateFrame();
}

void TGeoLeastSquaresPlaneFitCreator::SetFitMethod(TLeastSquaresFitDirection Value) {
  // Values above fitOrthogonal are refused, which relies on it being the highest enumerator.
  if (Value == FFitMethod || Value > fitOrthogonal) return;
  FFitMethod = Value;
  Refit();
}

void TGeoLeastSquaresPlaneFitCreator::SetCurveEntity(TGeometry* Value) {
  if (Value == CurveEntity()) return;
  FCurveEntity = Value;
  // A new source starts without a fit: the old source's plane does not stand for it.
  FHasFit = false;
  FFittedPlane = TMPlane{{0, 0, 0}, 0};
  Refit();
}

void TGeoLeastSquaresPlaneFitCreator::PickSource() {
  // The class filter is the common base class because sources are recognised by the data they
  // hold, not by their entity class.
  StartSelection(&GeometryBaseClass(), [](TGeometry& G) { return IsSourceEntity(&G); },
                 [this](TGeometry* G) { SetCurveEntity(G); });
  UpdateFrame();
}

// Uses the stored fit alone and does not look at the source again. The update comes before the
// draw, so that the mode derived from the normal is settled when the plane first appears.
TGeoPlane* TGeoLeastSquaresPlaneFitCreator::GeneratePlane() {
  if (!FHasFit || FOwner == nullptr) return nullptr;
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane(FFittedPlane);
  auto* Added = static_cast<TGeoPlane*>(FOwner->Add(std::move(Plane)));
  Added->UpdateWorldSize();
  Added->Update(true);
  Added->Draw();
  ResetOperation(dfrFinish);
  return Added;
}

void TGeoLeastSquaresPlaneFitCreator::Cancel() { ResetOperation(dfrFinish); }

void TGeoLeastSquaresPlaneFitCreator::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(crDefault);
}

IGeometryEditFrame* TGeoLeastSquaresPlaneFitCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TLeastSquaresPlaneFrame", *this, AOwner);
}

void TGeoLeastSquaresPlaneFitCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoLeastSquaresPlaneFitCreator::DrawOperation(IGraphics& View) {
  if (CurveEntity() != nullptr && FHasFit) DrawPlaneInBox(FFittedPlane, FSize, View);
  TGeoSelector::DrawOperation(View);
}

// ---------------------------------------------------------------------------------------------
// TGeoMultiPlane

TGeoMultiPlane::TGeoMultiPlane(TGeometryList* AList) : TGeoOperation(AList) {
  // The planes are collected once, here; later changes of the selection do not alter the set.
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Plane = dynamic_cast<TGeoPlane*>(AList->GetObject(I)); Plane != nullptr && Plane->Selected())
        FPlanes.Add(Plane);
  FStyle.Include(gsSelectPoint);
}

// Three-state answer for a flag: 0 when it is off everywhere, 1 when on everywhere, 2 when mixed,
// so one plane of three gives 2. Zero is tested first because an empty set would otherwise count
// as on everywhere.
int TGeoMultiPlane::Combined(bool (TGeoPlane::*AGetter)() const) const {
  int On = 0;
  for (int I = 0; I < FPlanes.Count(); ++I)
    if ((FPlanes.GetPlane(I)->*AGetter)()) ++On;
  if (On == 0) return 0;
  return On == FPlanes.Count() ? 1 : 2;
}

// Takes 0 or 1 only. The mixed state 2, if handed back, is ignored and each plane keeps its own
// flag. All setters run inside one list update, which is closed also when one of them throws.
void TGeoMultiPlane::SetAll(int Value, void (TGeoPlane::*ASetter)(bool)) {
  if (Value < 0 || Value > 1 || FOwner == nullptr) return;
  FOwner->BeginUpdate(TGeometryUpdateOptions());
  try {
    for (int I = 0; I < FPlanes.Count(); ++I) (FPlanes.GetPlane(I)->*ASetter)(Value == 1);
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

int TGeoMultiPlane::ShowCurveIntersections() const { return Combined(&TGeoPlane::ShowCurveIntersections); }
void TGeoMultiPlane::SetShowCurveIntersections(int Value) { SetAll(Value, &TGeoPlane::SetShowCurveIntersections); }
int TGeoMultiPlane::ShowIntersectionCurve() const { return Combined(&TGeoPlane::ShowIntersectionCurve); }
void TGeoMultiPlane::SetShowIntersectionCurve(int Value) { SetAll(Value, &TGeoPlane::SetShowIntersectionCurve); }
int TGeoMultiPlane::ShowSurfaceIntersections() const { return Combined(&TGeoPlane::ShowSurfaceIntersections); }
void TGeoMultiPlane::SetShowSurfaceIntersections(int Value) {
  SetAll(Value, &TGeoPlane::SetShowSurfaceIntersections);
}
int TGeoMultiPlane::ShowNormal() const { return Combined(&TGeoPlane::ShowNormal); }
void TGeoMultiPlane::SetShowNormal(int Value) { SetAll(Value, &TGeoPlane::SetShowNormal); }
int TGeoMultiPlane::ShowAxes() const { return Combined(&TGeoPlane::ShowAxes); }
void TGeoMultiPlane::SetShowAxes(int Value) { SetAll(Value, &TGeoPlane::SetShowAxes); }

// The direction shared by the planes, or 3 when they differ: two planes sorted by X and Z give 3.
// An empty set answers 0.
int TGeoMultiPlane::SortIntersectionsDirection() const {
  if (FPlanes.Count() == 0) return 0;
  const TCoordComponent First = FPlanes.First()->SortIntersectionsDirection();
  for (int I = 1; I < FPlanes.Count(); ++I)
    if (FPlanes.GetPlane(I)->SortIntersectionsDirection() != First) return 3;
  return static_cast<int>(First);
}

void TGeoMultiPlane::SetSortIntersectionsDirection(int Value) {
  // The mixed answer 3 of the getter is refused here, so passing it back changes nothing.
  if (Value < 0 || Value > 2 || FOwner == nullptr) return;
  FOwner->BeginUpdate(TGeometryUpdateOptions());
  try {
    for (int I = 0; I < FPlanes.Count(); ++I)
      FPlanes.GetPlane(I)->SetSortIntersectionsDirection(static_cast<TCoordComponent>(Value));
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

// A click in the view finishes this operation and is then passed on to the document as an ordinary
// selection, provided the left button is among the shift states. The list is read before the
// reset; afterwards only locals and parameters are used.
void TGeoMultiPlane::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  TGeometryList* List = FOwner;
  ResetOperation(dfrFinish);
  auto* Document = dynamic_cast<TGeometryInterface*>(List);
  if (Document != nullptr && Shift.Contains(ssLeft)) Document->SelectByPoint(TPoint{X, Y}, View, Shift, Action);
}

IGeometryEditFrame* TGeoMultiPlane::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TMultiPlaneFrame", *this, AOwner);
}

} // namespace hulvane
