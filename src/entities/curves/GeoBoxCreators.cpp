/*
 * Creates box and polygon entities from clicks in the view, and boxes also from typed sizes. The
 * box creator keeps length, width, height and centre, derives FBox from them after each accepted
 * change, and previews either that box or the one spanned by the clicked points. Two clicks lead
 * to PerformAction, while CreateBox adds the typed box directly. The polygon creator turns three
 * or four clicked points into a face of a polygon list, which it makes itself if it was given
 * none, and keeps that list for the next face.
 */
#include "entities/curves/GeoBoxCreators.h"

#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "kernel/Box.h"
#include "kernel/Curve.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

const char* BoxCreatorOriginCaption(TGeoBoxCreatorOrigin AOrigin) {
  switch (AOrigin) {
    case gcCentre: return "Centre";
    case gcCorner: return "At Corner";
    case gcAftCentreBaseline: return "Aft, Centerline, Baseline";
    case gcMidCentreBaseline: return "Midship, Centerline, Baseline";
    case gcFwdCentreBaseline: return "Forward, Centerline, Baseline";
    case gcGiven: return "Given:";
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// TGeoBoxCreator

TGeoBoxCreator::TGeoBoxCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) { UpdateBox(); }

void TGeoBoxCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csSecondClick;
  FMinimumPointsStyle = 2;
  FActionStyle = asActThenFinish;
  FStyle.Exclude(gs3DEdit);
}

// Works out the centre along the length and also stores it in FX, so a call has a side effect.
// With a length of 30, gcCorner and gcAftCentreBaseline give 15 (box from 0 to 30),
// gcFwdCentreBaseline gives -15 (box from -30 to 0). With gcGiven the stored value is returned
// untouched.
double TGeoBoxCreator::X() {
  switch (FOrigin) {
    case gcCentre: case gcMidCentreBaseline: FX = 0; break;
    case gcCorner: case gcAftCentreBaseline: FX = FLength / 2; break;
    case gcFwdCentreBaseline: FX = -FLength / 2; break;
    case gcGiven: break;
  }
  return FX;
}

// Only gcCorner shifts the box sideways; the baseline origins keep it symmetrical about Y = 0.
double TGeoBoxCreator::Y() {
  if (FOrigin == gcCorner)
    FY = FWidth / 2;
  else if (FOrigin != gcGiven)
    FY = 0;
  return FY;
}

// All origins but gcCentre and gcGiven stand the box on Z = 0: a height of 10 gives a centre of 5.
double TGeoBoxCreator::Z() {
  if (FOrigin == gcCentre)
    FZ = 0;
  else if (FOrigin != gcGiven)
    FZ = FHeight / 2;
  return FZ;
}

// FBox is rebuilt from the centre and half sizes. With the initial 30 x 20 x 10 and gcCentre it
// runs from (-15, -10, -5) to (15, 10, 5). It must be cleared first, since Add would otherwise
// extend the previous box, which could then grow but not shrink.
void TGeoBoxCreator::UpdateBox() {
  const double CX = X(), CY = Y(), CZ = Z();
  FBox.Clear();
  FBox.Add(CX - FLength / 2, CY - FWidth / 2, CZ - FHeight / 2);
  FBox.Add(CX + FLength / 2, CY + FWidth / 2, CZ + FHeight / 2);
}

// FBox has to be current before RedrawList, because the preview is drawn from it.
void TGeoBoxCreator::Changed() {
  UpdateBox();
  RedrawList();
  UpdateFrame();
}

void TGeoBoxCreator::SetLength(double Value) {
  if (Value == FLength) return;
  FLength = Value;
  Changed();
}

void TGeoBoxCreator::SetWidth(double Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TGeoBoxCreator::SetHeight(double Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// The value is dropped for other origins, since X() would overwrite it at the next UpdateBox
// anyway.
void TGeoBoxCreator::SetX(double Value) {
  if (FOrigin != gcGiven || Value == FX) return;
  FX = Value;
  Changed();
}

void TGeoBoxCreator::SetY(double Value) {
  if (FOrigin != gcGiven || Value == FY) return;
  FY = Value;
  Changed();
}

void TGeoBoxCreator::SetZ(double Value) {
  if (FOrigin != gcGiven || Value == FZ) return;
  FZ = Value;
  Changed();
}

void TGeoBoxCreator::SetOrigin(TGeoBoxCreatorOrigin Value) {
  if (Value == FOrigin) return;
  // The centre of the old origin is where "Given" starts.
  X();
  Y();
  Z();
  FOrigin = Value;
  Changed();
}

// Adds a box of the typed size whatever has been clicked, and returns null without an owner list.
// The preview is erased first, while FBox still matches what is on screen.
TGeoBox* TGeoBoxCreator::CreateBox() {
  if (FOwner == nullptr) return nullptr;
  Undraw();
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetSize(FBox);
  auto* Added = static_cast<TGeoBox*>(FOwner->Add(std::move(Box)));
  RedrawList();
  ResetOperation(dfrReset);
  // One by one: a list-wide deselection would end the running operation.
  for (int I = 0; I < FOwner->Count(); ++I) FOwner->GetObject(I)->SetSelected(FOwner->GetObject(I) == Added);
  return Added;
}

void TGeoBoxCreator::Cancel() { ResetOperation(dfrDefault); }

// Leaving the view ends a running drag and removes its snap icon; the hint is refreshed in either
// case.
void TGeoBoxCreator::MouseLeave() {
  if (FDraggingPoint) {
    if (FViewer != nullptr) FViewer->ClearSnapIcon();
    SetDraggingPoint(false);
  }
  OperationHintInformation();
}

IGeometryEditFrame* TGeoBoxCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TBoxCreatorFrame", *this, AOwner);
}

void TGeoBoxCreator::DrawPreview(IGraphics& View, bool AErase) {
  // After the first click the last entry of FClickedPoints is the point still being dragged, so
  // the preview spans the first point and that one. In other states the typed box is shown.
  if (ClickedCount() == 1 && FDraggingPoint && FClickedPoints->Count() >= 2) {
    const TRPoint& A = *FClickedPoints->GetPoint(0);
    const TRPoint& B = *FClickedPoints->GetPoint(FClickedPoints->Count() - 1);
    DrawMaxMinBox(MaxMinOfTwoPoints({A.X, A.Y, A.Z}, {B.X, B.Y, B.Z}), View);
    return;
  }
  // The muted colour applies only while nothing is clicked, and not when erasing, where the colour
  // is left as the caller set it.
  if (!AErase && ClickedCount() == 0) View.SetLineColor(GeometrySettings().NonEditColor);
  DrawMaxMinBox(FBox, View);
}

void TGeoBoxCreator::DrawOperation(IGraphics& View) {
  TGeoDraggableCreator::DrawOperation(View);
  DrawPreview(View, false);
}

void TGeoBoxCreator::UndrawOperation(IGraphics& View) {
  TGeoDraggableCreator::UndrawOperation(View);
  DrawPreview(View, true);
}

// The two clicked points may be any opposite corners, as MaxMinOfTwoPoints sorts them. Success is
// reported even when no box is made.
void TGeoBoxCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  Undraw();
  if (ClickedCount() != 2 || FOwner == nullptr) return;
  const TRPoint& A = *FClickedPoints->GetPoint(0);
  const TRPoint& B = *FClickedPoints->GetPoint(1);
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetSize(MaxMinOfTwoPoints({A.X, A.Y, A.Z}, {B.X, B.Y, B.Z}));
  FOwner->Add(std::move(Box))->Draw();
}

// ---------------------------------------------------------------------------------------------
// TGeoPolygonCreator

TGeoPolygonCreator::TGeoPolygonCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

TGeoPolygonCreator::TGeoPolygonCreator(TGeometryList* AList, TGeoPGonlist* APolygons)
    : TGeoDraggableCreator(AList, APolygons), FGPolygons(APolygons) {}

void TGeoPolygonCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csForthClick;
  FMinimumPointsStyle = 3;
  FReturnStyle = rsReturnToEntity;
}

void TGeoPolygonCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  const int N = ClickedCount();
  if ((N != 3 && N != 4) || FOwner == nullptr) return;
  if (FGPolygons == nullptr) {
    FGPolygons = static_cast<TGeoPGonlist*>(FOwner->Add(std::make_unique<TGeoPGonlist>()));
  } else if (!FStoreUndoExisting) {
    FGPolygons->ModifyUndo();
    FStoreUndoExisting = true;
  }
  const TPolyline& P = *FClickedPoints;
  if (N == 3)
    FGPolygons->PolygonList().Add(MakeTriangle(*P.GetPoint(0), *P.GetPoint(1), *P.GetPoint(2)));
  else
    FGPolygons->PolygonList().Add(MakeQuad(*P.GetPoint(0), *P.GetPoint(1), *P.GetPoint(2), *P.GetPoint(3)));
  // A new list's representation is made from the faces as they are when first asked for.
  FGPolygons->GeometryChange(false);
  FGPolygons->Draw();
}

// Faces are added with GeometryChange(false); the call with true that goes with the stored undo
// state is made here, before the base class resets.
void TGeoPolygonCreator::ResetOperation(TGeoDraggableFinishRequest FinishRequest) {
  if (FStoreUndoExisting && FGPolygons != nullptr) FGPolygons->GeometryChange(true);
  TGeoDraggableCreator::ResetOperation(FinishRequest);
}

// Joins the points in order and closes the loop: three points give 0-1, 1-2 and 2-0.
void TGeoPolygonCreator::DrawOutline(IGraphics& View) {
  const int N = FClickedPoints->Count();
  for (int I = 1; I < N; ++I) View.Line(*FClickedPoints->GetPoint(I - 1), *FClickedPoints->GetPoint(I));
  if (N > 1) View.Line(*FClickedPoints->GetPoint(N - 1), *FClickedPoints->GetPoint(0));
}

void TGeoPolygonCreator::DrawOperation(IGraphics& View) {
  // Before the first click the base class does the drawing; afterwards the outline replaces it.
  // UndrawOperation makes the same choice, so that what is erased matches what was drawn.
  if (ClickedCount() == 0) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  DrawOutline(View);
}

void TGeoPolygonCreator::UndrawOperation(IGraphics& View) {
  if (ClickedCount() == 0) {
    TGeoDraggableCreator::UndrawOperation(View);
    return;
  }
  DrawOutline(View);
}

} // namespace hulvane
