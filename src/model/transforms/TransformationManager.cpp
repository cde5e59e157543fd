/*
 * Implements the handle points, the shared picking and dragging of manipulators, and a manipulator
 * that translates. A setter on a point stores the value and reports it to the manager, whose hook
 * then adjusts the dependent points; a flag stops reports made during the hook from starting it
 * again. Dragging goes through three steps: picking marks points as selected, holding saves their
 * positions, and each movement places the selected points at held position plus displacement. The
 * translating manager keeps origin, destination and translation consistent through that hook and
 * reads its matrix from the translation.
 */
#include "model/transforms/TransformationManager.h"

#include <array>
#include <cmath>
#include <numbers>

#include "foundation/ScreenGeometry.h"
#include "foundation/VectorArithmetic.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Below this a translation coordinate counts as zero.
constexpr double TranslateZero = 1e-4;

// Tested per coordinate and strictly, so a single coordinate of exactly 1e-4 already counts as a
// translation.
bool TranslationIsZero(const TMVector& T) {
  return std::fabs(T.X) < TranslateZero && std::fabs(T.Y) < TranslateZero && std::fabs(T.Z) < TranslateZero;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTransformationPoint

void TTransformationPoint::SetX(double Value) {
  if (Value == FPosition.X) return;
  FPosition.X = Value;
  // Reported after storing, because the manager's hook reads the new position from the point.
  Changed();
}

void TTransformationPoint::SetY(double Value) {
  if (Value == FPosition.Y) return;
  FPosition.Y = Value;
  Changed();
}

void TTransformationPoint::SetZ(double Value) {
  if (Value == FPosition.Z) return;
  FPosition.Z = Value;
  Changed();
}

void TTransformationPoint::SetPosition(const TMVector& Value) {
  if (SameVector(Value, FPosition)) return;
  FPosition = Value;
  Changed();
}

// Goes through SetPosition, so the manager hears of the move and can adjust its other points.
void TTransformationPoint::Translate(const TMVector& ATranslation) { SetPosition(Add(FHoldPosition, ATranslation)); }

void TTransformationPoint::Changed() {
  // A point without a manager simply stores its values.
  if (FManager != nullptr) FManager->PointChanged(this);
}

// ---------------------------------------------------------------------------------------------
// TTransformationManager

void TTransformationManager::PointChanged(TTransformationPoint* APoint) {
  // A hook may change other points through their setters; those nested reports end here instead of
  // recursing.
  if (FUpdating) return;
  FUpdating = true;
  try {
    DoPointChanged(APoint);
  } catch (...) {
    // If the flag stayed set after an exception, all later point changes would be ignored.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

// The default suits a manipulator whose points do not depend on each other.
void TTransformationManager::DoPointChanged(TTransformationPoint*) {}

bool TTransformationManager::SelectPointsNear(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  bool Hit = false;
  const int N = GetCount();
  for (int Index = 0; Index < N; ++Index) {
    TTransformationPoint* P = GetPoint(Index);
    if (P == nullptr) continue;
    const TPoint S = View.WorldToScreen(P->Position());
    // With a distance of 10, a handle exactly 10 pixels away is missed. The loop does not stop at
    // the first hit, because the remaining points must be selected or deselected too.
    if (ScreenPointDistance(TPoint{X, Y}, S) < MinScreenDistance) {
      P->SetSelected(true);
      FInitialEditPoint = P->Position();
      Hit = true;
    } else {
      P->SetSelected(false);
    }
  }
  return Hit;
}

bool TTransformationManager::AnyPointSelected() {
  const int N = GetCount();
  for (int Index = 0; Index < N; ++Index) {
    TTransformationPoint* P = GetPoint(Index);
    if (P != nullptr && P->Selected()) return true;
  }
  return false;
}

void TTransformationManager::TranslateSelected(const TMVector& dWorld) {
  // The count is read once before anything moves. In TTranslateManager moving the destination can
  // raise it from 1 to 2, which then counts from the next call on.
  const int N = GetCount();
  for (int Index = 0; Index < N; ++Index) {
    TTransformationPoint* P = GetPoint(Index);
    if (P != nullptr && P->Selected()) P->Translate(dWorld);
  }
}

// Must be paired with EndHandleLines, which puts back a width of 1 and, with FAntiAlias, turns
// smoothing off.
void TTransformationManager::BeginHandleLines(TOpenGLView& View) {
  View.SetLineWidth(2);
  if (FAntiAlias) View.SetSmoothLines(true);
}

void TTransformationManager::EndHandleLines(TOpenGLView& View) {
  if (FAntiAlias) View.SetSmoothLines(false);
  View.SetLineWidth(1);
}

void TTransformationManager::DrawOriginCircle(TOpenGLView& View, const TMVector& AOrigin) {
  // Pixel coordinates would widen the scene's extents in a measuring pass.
  if (View.Measuring()) return;
  // The figure is laid out in pixels around the projected point, so its size does not depend on
  // the zoom.
  const TPoint C = View.WorldToScreen(AOrigin);
  constexpr double Radius = 10, Arm = 6;
  View.PushPixelSpace();
  View.LineStart(C.X + Radius, C.Y, 0);
  // Twelve chords of 30 degrees each; k = 12 comes back to the starting point and closes the ring.
  for (int k = 1; k <= 12; ++k) {
    const double A = k * std::numbers::pi / 6;
    View.LineNext(C.X + Radius * std::cos(A), C.Y + Radius * std::sin(A), 0);
  }
  View.LineFinish();
  View.Line(C.X - Arm, C.Y, 0, C.X + Arm, C.Y, 0);
  View.Line(C.X, C.Y - Arm, 0, C.X, C.Y + Arm, 0);
  View.PopPixelSpace();
}

// ---------------------------------------------------------------------------------------------
// TTranslateManager

TTranslateManager::TTranslateManager()
    : FOrigin(std::make_unique<TTransformationPoint>(this)),
      FDestination(std::make_unique<TTransformationPoint>(this)),
      FTranslation(std::make_unique<TTransformationPoint>(this)) {}

TMMatrix TTranslateManager::Transformation() { return TranslationMatrix(FTranslation->Position()); }

// While the translation is zero both handles lie on the same spot, and only index 0, the
// destination, can be picked.
int TTranslateManager::GetCount() { return TranslationIsZero(FTranslation->Position()) ? 1 : 2; }

TTransformationPoint* TTranslateManager::GetPoint(int Index) {
  // The translation point is not offered as a handle, since it holds a vector and not a place in
  // the scene.
  switch (Index) {
  case 0: return FDestination.get();
  case 1: return FOrigin.get();
  default: return nullptr;
  }
}

void TTranslateManager::DoPointChanged(TTransformationPoint* APoint) {
  // With the origin at X = 1 and the destination at 4 the translation is 3; setting the
  // translation to 5 then moves the destination to 6. PutPosition stores the dependent point
  // without another report.
  if (APoint == FOrigin.get() || APoint == FDestination.get())
    FTranslation->PutPosition(Sub(FDestination->Position(), FOrigin->Position()));
  else if (APoint == FTranslation.get())
    FDestination->PutPosition(Add(FOrigin->Position(), FTranslation->Position()));
}

void TTranslateManager::Hold() {
  FOrigin->Hold();
  FDestination->Hold();
  FTranslation->Hold();
}

void TTranslateManager::ApplyTransformationToOpenGL(TOpenGLView& View) {
  View.MultModelView(MatrixMultiply(FMatrix, Transformation()));
}

bool TTranslateManager::SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  return SelectPointsNear(X, Y, View, MinScreenDistance);
}

void TTranslateManager::BeginMouseDrag(const TPoint&, const TMVector&, const TMVector&, TShiftState, bool,
                                       IGraphics&) {
  if (AnyPointSelected()) Hold();
}

void TTranslateManager::DoMouseDrag(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, bool,
                                    IGraphics&) {
  // If both handles were picked together they move by the same amount, and the translation stays
  // as it was.
  TranslateSelected(dWorld);
}

void TTranslateManager::EndMouseDrag(const TPoint&, const TMVector&, const TMVector&, TShiftState, bool,
                                     IGraphics&) {}

void TTranslateManager::DrawIcon(TOpenGLView& View) {
  const TMVector O = FOrigin->Position(), D = FDestination->Position();
  // Arrow and square sizes are multiples of u, which follows the camera's scale at the
  // destination, so they do not grow with the translation.
  const double u = 3 * View.Camera().ScaleAt(D);
  BeginHandleLines(View);

  // The translation as a staircase of measured legs along the world axes.
  const std::array<TMVector, 4> Stairs{O, TMVector{D.X, O.Y, O.Z}, TMVector{D.X, D.Y, O.Z}, D};
  // Legs without length are left out: a translation of (3, 0, 2) draws only the X and Z legs.
  for (int i = 0; i < 3; ++i)
    if (Len(Sub(Stairs[i + 1], Stairs[i])) > TranslateZero) DrawMeasuredLine(View, Stairs[i], Stairs[i + 1]);

  View.PushModelView();
  // From here to the matching pop, coordinates are relative to the destination.
  View.MultModelView(TranslationMatrix(D));
  const std::array<TMVector, 3> Axes{TMVector{1, 0, 0}, TMVector{0, 1, 0}, TMVector{0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    const TMVector& A = Axes[a];
    const TMVector& B = Axes[(a + 1) % 3];
    const TMVector& C = Axes[(a + 2) % 3];
    const TMVector Tip = Mul(A, 40 * u);
    View.Line(TMVector{0, 0, 0}, Tip);
    const TMVector Back = Mul(A, 35 * u);
    // Four barbs per arrow, two along each of the other axes, so the head can be seen from
    // different sides.
    for (const TMVector& Side : {B, C})
      for (double Sign : {1.0, -1.0}) View.Line(Tip, Add(Back, Mul(Side, Sign * 3 * u)));
  }
  // The open squares in the planes YZ, XZ and XY.
  for (int a = 0; a < 3; ++a) {
    const TMVector& B = Axes[(a + 1) % 3];
    const TMVector& C = Axes[(a + 2) % 3];
    // The middle case swaps the two axes, so its corner path starts on X as in the XY plane. Only
    // the two outer sides are drawn; the arrow shafts already cover the sides along the axes.
    const TMVector P = a == 1 ? Mul(C, 10 * u) : Mul(B, 10 * u);
    const TMVector Q = a == 1 ? Mul(B, 10 * u) : Mul(C, 10 * u);
    View.LineStart(P);
    View.LineNext(Add(P, Q));
    View.LineNext(Q);
    View.LineFinish();
  }
  View.PopModelView();
  EndHandleLines(View);

  // Drawn after EndHandleLines, and therefore with the normal line width.
  DrawOriginCircle(View, O);
}

void TTranslateManager::Draw(TOpenGLView& View) {
  View.SetLineColor(FColor);
  DrawIcon(View);
  View.EditHandle(FOrigin->X(), FOrigin->Y(), FOrigin->Z(), eiCircle);
  View.EditHandle(FDestination->X(), FDestination->Y(), FDestination->Z(), eiCircle);
  View.SetLineColor(clWhite);
}

void TTranslateManager::Undraw(TOpenGLView& View) {
  // Uses the same shapes in the same order as Draw; a shape added there has to be added here as
  // well, or it would not be drawn over.
  View.SetLineColor(View.GetBackColor());
  DrawIcon(View);
  View.EditHandle(FOrigin->X(), FOrigin->Y(), FOrigin->Z(), eiCircle);
  View.EditHandle(FDestination->X(), FDestination->Y(), FDestination->Z(), eiCircle);
}

} // namespace hulvane
