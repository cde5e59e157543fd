/*
 * Collects the selected entities once, previews them through the manipulator's matrix and finally
 * applies that matrix to them or to copies. Each applying method selects the collected entities,
 * lets the list transform its selection, clears the selection and closes the update before it ends
 * the operation. The preview multiplies the same matrix into the view, so the entities themselves
 * do not move until they are transformed through the list. Subclasses supply the manipulator, the
 * captions and the frame name.
 */
#include "model/transforms/GeoTransformOperation.h"

#include "foundation/VectorArithmetic.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometrySettings.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using namespace vecmath;

TOpenGLView* AsView(IGraphics& View) { return dynamic_cast<TOpenGLView*>(&View); }

} // namespace

TGeoTransformOperation::TGeoTransformOperation(TGeometryList* AList) : TGeoDraggableModifier(AList) {
  if (FOwner != nullptr) {
    for (int i = 0; i < FOwner->Count(); ++i) {
      TGeometry* G = FOwner->GetObject(i);
      if (G == nullptr || !G->Selected() || !G->Style().Contains(gsTransform)) continue;
      FSelectedGeometry.push_back(G);
      // A shaded entity would hide its own preview.
      if (G->Visible() == vmRender) G->SetVisible(vmShow);
    }
    FSelectedGeometrySize = FOwner->SelectedSize();
  }
  for (TGeomStyle S : {gsSelectPoint, gsContextMenu})
    FStyle.Include(S);
}

std::vector<TGeometry*> TGeoTransformOperation::SelectedGeometry() const {
  std::vector<TGeometry*> Live;
  for (TGeometry* G : FSelectedGeometry)
    if (FOwner != nullptr && FOwner->Contains(G)) Live.push_back(G);
  return Live;
}

// ---------------------------------------------------------------------------------------------
// Applying

void TGeoTransformOperation::ApplyTransform() { ApplyTransform(Manager().Transformation()); }

void TGeoTransformOperation::ApplyTransform(const TMMatrix& M) {
  if (FOwner == nullptr) return;
  FOwner->BeginUpdate({});
  try {
    // Only the collected entities move, whatever else became selected meanwhile.
    FOwner->SelectNone();
    for (TGeometry* G : SelectedGeometry()) G->SetSelected(true);
    FOwner->Transform(M, false);
    FOwner->SelectNone();
  } catch (...) {
    // The update must be closed on failure too, or the list would stay inside it; the operation is
    // not ended then, because ResetOperation is not reached.
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
  ResetOperation(dfrFinish);
}

void TGeoTransformOperation::ApplyTransformAndCopy() {
  if (FOwner == nullptr) return;
  const TMMatrix M = Manager().Transformation();
  FOwner->BeginUpdate({});
  try {
    FOwner->SelectNone();
    for (TGeometry* G : SelectedGeometry()) G->SetSelected(true);
    // With true the list transforms copies and the originals keep their places.
    FOwner->Transform(M, true);
    FOwner->SelectNone();
  } catch (...) {
    FOwner->EndUpdate(false);
    FOwner->Redraw();
    throw;
  }
  FOwner->EndUpdate(false);
  FOwner->Redraw();
  ResetOperation(dfrFinish);
}

void TGeoTransformOperation::ApplyTransformAndArray() {
  if (FOwner == nullptr) return;
  const TMMatrix M = Manager().Transformation();
  TMMatrix A = M;
  const std::vector<TGeometry*> Originals = SelectedGeometry();
  FOwner->BeginUpdate({});
  try {
    FOwner->SelectNone();
    for (int i = 0; i < FArrayCount; ++i) {
      // Each round ends with nothing selected, so the originals are selected again; otherwise the
      // next round would have nothing to copy.
      for (TGeometry* G : Originals) G->SetSelected(true);
      FOwner->Transform(A, true);
      FOwner->SelectNone();
      // For a move of 5 along X and a count of 3, A holds moves of 5, 10 and 15 in turn.
      A = MatrixMultiply(A, M);
    }
  } catch (...) {
    FOwner->EndUpdate(false);
    FOwner->Redraw();
    throw;
  }
  FOwner->EndUpdate(false);
  FOwner->Redraw();
  ResetOperation(dfrFinish);
}

// ---------------------------------------------------------------------------------------------
// Picking and dragging the handle

void TGeoTransformOperation::SelectPoint(IGraphics& View, int X, int Y, TShiftState, TSelectAction& Action) {
  TOpenGLView* V = AsView(View);
  if (V == nullptr) V = FViewer;
  Action = V != nullptr && Manager().SelectPoint(X, Y, *V, ManipulatorPickDistance) ? saMouseDrag : saDoNothing;
}

// ---------------------------------------------------------------------------------------------
// Preview

void TGeoTransformOperation::DrawTransformed(TOpenGLView& View, bool Erase) {
  const std::vector<TGeometry*> Entities = SelectedGeometry();
  const int Copies = FArraying && FArrayCount > 1 ? FArrayCount : 1;
  View.PushModelView();
  for (int i = 0; i < Copies; ++i) {
    // The matrix accumulates in the view, so image i is drawn through its power i + 1, the same
    // powers that ApplyTransformAndArray uses; the enclosing push and pop keep it out of later
    // drawing.
    Manager().ApplyTransformationToOpenGL(View);
    for (TGeometry* G : Entities) Erase ? G->UndrawEntity(View) : G->DrawEntity(View);
  }
  View.PopModelView();
}

void TGeoTransformOperation::DrawOperation(IGraphics& View) {
  TOpenGLView* V = AsView(View);
  if (V == nullptr) return;
  Manager().SetColor(GeometrySettings().SnapIconColor);
  Manager().Draw(*V);
  // The entities are also drawn in place, so the user sees both positions.
  for (TGeometry* G : SelectedGeometry()) G->DrawEntity(*V);
  DrawTransformed(*V, false);
  V->SetLineColor(clWhite);
}

void TGeoTransformOperation::UndrawOperation(IGraphics& View) {
  TOpenGLView* V = AsView(View);
  if (V == nullptr) return;
  Manager().Undraw(*V);
  DrawTransformed(*V, true);
}

void TGeoTransformOperation::StoreArraying(bool Value) {
  if (Value == FArraying) return;
  // DrawTransformed reads this flag for erasing as well, so it may change only between the erasing
  // and the redrawing.
  ChangeInUpdate([&] { FArraying = Value; });
}

void TGeoTransformOperation::StoreArrayCount(int Value) {
  if (Value == FArrayCount) return;
  ChangeInUpdate([&] { FArrayCount = Value; });
}

void TGeoTransformOperation::RefreshFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

// ---------------------------------------------------------------------------------------------
// Menu and frame

void TGeoTransformOperation::PopulateObjectMenu(TGMenuItem&) {
  AddMenuItem(ApplyCaption(), [this](TObject*) { ApplyTransform(); });
  AddMenuItem(CopyCaption(), [this](TObject*) { ApplyTransformAndCopy(); });
  AddMenuItem("Cancel Transformation", [this](TObject*) { ResetOperation(dfrFinish); });
}

IGeometryEditFrame* TGeoTransformOperation::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame(FrameClassName(), *this, AOwner);
}

} // namespace hulvane
