/*
 * Draws two kinds of temporary marker over the scene, a snap picture with a dashed line to the
 * actual point and an edit sign of arrows and squares, and erases them by drawing the same
 * geometry again in the background colour. Setters that erase do so while the old point, icon and
 * rotation are still stored, and only then change the field. They do not draw the new state; that
 * takes a later Draw. FShowing holds whether the marker is wanted, FVisible whether a Draw has yet
 * to be undone.
 */
#include "view3d/Markers.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "foundation/VectorArithmetic.h"
#include "kernel/GLColors.h"
#include "view3d/EditIcons.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {
namespace {

using namespace vecmath;

// Compares each coordinate separately, so the tolerance describes a box and not a sphere.
bool WithinOf(const TMVector& A, const TMVector& B, double Tolerance) {
  return std::abs(A.X - B.X) <= Tolerance && std::abs(A.Y - B.Y) <= Tolerance && std::abs(A.Z - B.Z) <= Tolerance;
}

void AddArrow(std::vector<TMSegment>& L, int Axis) {
  // Turns the coordinates cyclically so that one description of the arrow serves all three axes.
  auto At = [Axis](double Along, double A, double B) -> TMVector {
    switch (Axis) {
    case 0: return {Along, A, B};
    case 1: return {B, Along, A};
    default: return {A, B, Along};
    }
  };
  L.push_back({At(-1, 0, 0), At(1, 0, 0)});
  // Both ends get a head of four barbs, each starting 0.4 behind the tip and 0.1 to the side; with
  // the shaft an arrow has nine lines.
  for (double End : {-1.0, 1.0}) {
    const TMVector Tip = At(End, 0, 0);
    for (double S : {-0.1, 0.1}) {
      L.push_back({At(0.6 * End, S, 0), Tip});
      L.push_back({At(0.6 * End, 0, S), Tip});
    }
  }
}

void AddSquare(std::vector<TMSegment>& L, int Normal) {
  auto At = [Normal](double A, double B) -> TMVector {
    switch (Normal) {
    case 0: return {0, A, B};
    case 1: return {B, 0, A};
    default: return {A, B, 0};
    }
  };
  const TMVector C[4] = {At(-0.8, -0.8), At(0.8, -0.8), At(0.8, 0.8), At(-0.8, 0.8)};
  // The remainder joins the last corner to the first, closing the square of side 1.6.
  for (int I = 0; I < 4; ++I) L.push_back({C[I], C[(I + 1) % 4]});
}

// Lighting and depth testing off for a marker, restored by the destructor.
class TMarkerAttributes {
public:
  TMarkerAttributes() {
    // The push must precede the changes below. It also covers the colour and line stipple that the
    // DrawIn methods set later.
    glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // The pictures have rows of two bytes without padding. Pixel store settings are not part of
    // the pushed attributes, so the alignment stays 1 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  ~TMarkerAttributes() { glPopAttrib(); }
  TMarkerAttributes(const TMarkerAttributes&) = delete;
  TMarkerAttributes& operator=(const TMarkerAttributes&) = delete;
};

} // namespace

std::vector<TMSegment> EditSignLines(TEditDirection Icon) {
  std::vector<TMSegment> L;
  switch (Icon) {
  case edXY:
  // The plane and vector signs are built around the Z axis; TEditState::DrawIn rotates them to the
  // real direction.
  case edPlane: AddSquare(L, 2), AddArrow(L, 0), AddArrow(L, 1); break;
  case edYZ: AddSquare(L, 0), AddArrow(L, 1), AddArrow(L, 2); break;
  case edZX: AddSquare(L, 1), AddArrow(L, 2), AddArrow(L, 0); break;
  case edX: AddArrow(L, 0); break;
  case edY: AddArrow(L, 1); break;
  case edZ:
  case edVector: AddArrow(L, 2); break;
  case edAll:
  case edNone: break;
  }
  return L;
}

// ---------------------------------------------------------------------------------------------
// TMarkerState

bool TMarkerState::ErasableNow() const { return FShowing && FViewer->InState(vsUpdating); }

void TMarkerState::SetPoint(const TMVector& Value) {
  // The comparison is with the stored point, so a slow drift is not lost: small steps add up until
  // they exceed 0.0001.
  if (WithinOf(Value, FPoint, 0.0001)) return;
  if (ErasableNow()) Undraw();
  FPoint = Value;
}

void TMarkerState::SetShowing(bool Value) {
  if (Value == FShowing) return;
  // Undraw does nothing once FShowing is false, so it has to run before the assignment. In the
  // other cases, such as switching the marker on, a flush is requested instead.
  if (ErasableNow())
    Undraw();
  else
    FViewer->RequireFlush();
  FShowing = Value;
}

void TMarkerState::Draw() {
  if (!FShowing) {
    FVisible = false;
    return;
  }
  if (FViewer->InState(vsInitialised) && GLContextCurrent()) DrawMarker();
  // Set even when no context allowed drawing, so the state changes are the same with and without
  // one.
  FVisible = true;
}

void TMarkerState::Undraw() {
  if (!FVisible || !FShowing) return;
  if (FViewer->InState(vsInitialised) && GLContextCurrent()) UndrawMarker();
  FVisible = false;
}

// ---------------------------------------------------------------------------------------------
// TSnapState

void TSnapState::SetIcon(TEditHandleIcon Value) {
  if (Value == FIcon) return;
  if (ErasableNow()) Undraw();
  FIcon = Value;
  // Without an icon there is nothing to show. If the old picture was erased above, FVisible is
  // already false and it is not erased twice.
  if (Value == eiNone) SetShowing(false);
}

void TSnapState::SetActualPoint(const TMVector& Value) {
  if (WithinOf(Value, FActualPoint, 0.0001)) return;
  if (ErasableNow()) Undraw();
  FActualPoint = Value;
}

void TSnapState::DrawMarker() { DrawIn(FViewer->SnapIconColor()); }
void TSnapState::UndrawMarker() { DrawIn(FViewer->GetBackColor()); }

void TSnapState::DrawIn(TColor Color) {
  TMarkerAttributes Attributes;
  // The colour must be set before glRasterPos3d, which records the current colour for the bitmap
  // that follows.
  SetGLColor(Color);
  const int Bitmap = SnapIconBitmap(FIcon);
  if (Bitmap >= 0) {
    glRasterPos3d(FPoint.X, FPoint.Y, FPoint.Z);
    const bool Dot = FIcon == eiDot;
    GLDrawIconBitmap(Bitmap, Dot ? 2 : 8, Dot ? 2 : 8);
  }
  FViewer->RequireFlush();
  // A line appears only if snapping has moved the point, and links the snapped position to the
  // actual one.
  if (!WithinOf(FPoint, FActualPoint, 1e-10)) {
    glEnable(GL_LINE_STIPPLE);
    // The pattern gives dashes of two pixels with gaps of two; the destructor of Attributes
    // switches stippling off again if it was off before.
    glLineStipple(1, 0x3333);
    glBegin(GL_LINES);
    glVertex3d(FPoint.X, FPoint.Y, FPoint.Z);
    glVertex3d(FActualPoint.X, FActualPoint.Y, FActualPoint.Z);
    glEnd();
  }
}

// ---------------------------------------------------------------------------------------------
// TEditState

void TEditState::SetIcon(TEditDirection Value) {
  if (Value == FIcon) return;
  // Unlike the snap marker, the edit sign is erased here in any viewer state, not only during
  // vsUpdating.
  if (FShowing) Undraw();
  FIcon = Value;
}

void TEditState::RotateTo(const TMVector& N) {
  const TMVector Z{0, 0, 1};
  // Rotating about Z x N by the angle between them carries Z onto N: N = (1, 0, 0) gives axis (0,
  // 1, 0) and 90 degrees.
  const TMVector Axis = Cross(Z, N);
  const double AxisLength = Len(Axis);
  const double NLength = Len(N);
  // Straight down -Z the axis vanishes: any horizontal axis turns the sign over.
  FRotateVector = AxisLength > 1e-12 ? Mul(Axis, 1 / AxisLength) : TMVector{1, 0, 0};
  // Rounding could push the cosine just past 1, where acos returns NaN, hence the clamp. A zero N
  // counts as cosine 1 and gives no rotation.
  const double C = NLength > 0 ? std::clamp(N.Z / NLength, -1.0, 1.0) : 1.0;
  FRotateAngle = std::acos(C) / std::numbers::pi * 180;
}

void TEditState::SetPlane(const TMPlane& Value) {
  // Erasing needs the old icon and rotation, so it comes before the three assignments.
  if (FShowing) Undraw();
  FPlane = Value;
  RotateTo(Value.Normal);
  FIcon = edPlane;
}

void TEditState::SetVector(const TMVector& Value) {
  if (FShowing) Undraw();
  FVector = Value;
  RotateTo(Value);
  FIcon = edVector;
}

void TEditState::SetShowing(bool Value) {
  const TOrthogonalPlane Plane = FViewer->Camera().ViewPlane();
  // A plane sign that matches the camera's view plane is not shown, even when Value is true; this
  // path clears the flag without erasing or requesting a flush.
  if ((Plane == opXY && FIcon == edXY) || (Plane == opYZ && FIcon == edYZ) || (Plane == opZX && FIcon == edZX)) {
    FShowing = false;
    return;
  }
  TMarkerState::SetShowing(Value);
}

void TEditState::DrawMarker() { DrawIn(FViewer->EditIconColor()); }
void TEditState::UndrawMarker() { DrawIn(FViewer->GetBackColor()); }

void TEditState::DrawIn(TColor Color) {
  const double S = FViewer->Camera().ScaleAt(FPoint) * 24;
  TMarkerAttributes Attributes;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL applies the last call first: the sign is rotated about its own origin, then scaled,
  // then moved to the point.
  glTranslated(FPoint.X, FPoint.Y, FPoint.Z);
  glScaled(S, S, S);
  if (FIcon == edPlane || FIcon == edVector)
    glRotated(FRotateAngle, FRotateVector.X, FRotateVector.Y, FRotateVector.Z);
  SetGLColor(Color);
  const std::vector<TMSegment> Lines = EditSignLines(FIcon);
  glBegin(GL_LINES);
  for (const TMSegment& L : Lines) {
    glVertex3d(L.P1.X, L.P1.Y, L.P1.Z);
    glVertex3d(L.P2.X, L.P2.Y, L.P2.Z);
  }
  glEnd();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (FIcon == edXY || FIcon == edZX || FIcon == edX) {
    // The letters stand at 1.2, just beyond the arrow tips at 1. The raster position goes through
    // the modelview matrix, so they must be placed before glPopMatrix.
    glRasterPos3d(1.2, 0, 0);
    GLDrawIconBitmap(IconLetterX, 8, 8);
  }
  if (FIcon == edXY || FIcon == edYZ || FIcon == edY) {
    glRasterPos3d(0, 1.2, 0);
    GLDrawIconBitmap(IconLetterY, 0, 0);
  }
  if (FIcon == edYZ || FIcon == edZX || FIcon == edZ) {
    glRasterPos3d(0, 0, 1.2);
    GLDrawIconBitmap(IconLetterZ, 0, 0);
  }
  FViewer->RequireFlush();
  glPopMatrix();
}

} // namespace hulvane
