/*
 * Projects world points to canvas pixels and back with GLU, using copies of the camera's matrices.
 * Both are the identity until SetMatrices is called, so that call comes before any drawing. OpenGL
 * counts y from the bottom and the painter from the top, so both directions flip it with FHeight:
 * at a height of 100, 30 becomes 70.
 */
#include "view3d/ui/OpenGLCanvasInterface.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "view3d/GLRoutines.h"

namespace hulvane {
namespace {

int CanvasRound(double Value) {
  const float F = static_cast<float>(Value);
  // Converting such values to int could overflow, which is undefined, so they become 0.
  if (!std::isfinite(F) || std::abs(F) > 1e9f) return 0;
  return static_cast<int>(std::nearbyint(F));
}

} // namespace

TOpenGLCanvasInterface::TOpenGLCanvasInterface(QPainter& ACanvas, int AWidth, int AHeight)
    : TCanvasInterface(ACanvas, AWidth, AHeight), FViewport{0, 0, AWidth, AHeight} {
  FModel = ToGLMatrix(IdentityMatrix);
  FProjection = ToGLMatrix(IdentityMatrix);
  // Only the context's viewport needs a current context; the conversions use FViewport.
  if (GLContextCurrent()) glViewport(0, 0, AWidth, AHeight);
}

void TOpenGLCanvasInterface::SetMatrices(const TMMatrix& AModelView, const TMMatrix& AProjection) {
  FModel = ToGLMatrix(AModelView);
  FProjection = ToGLMatrix(AProjection);
}

TPoint TOpenGLCanvasInterface::WorldToScreen(double X, double Y, double Z) {
  GLdouble WX = 0, WY = 0, WZ = 0;
  if (gluProject(X, Y, Z, FModel.data(), FProjection.data(), FViewport.data(), &WX, &WY, &WZ) != GL_TRUE)
    return {0, 0};
  const int PX = CanvasRound(WX), PY = CanvasRound(WY);
  return {PX, FHeight - PY};
}

TMVector TOpenGLCanvasInterface::ScreenToWorld(int X, int Y) {
  GLdouble OX = 0, OY = 0, OZ = 0;
  if (gluUnProject(X, FHeight - Y, 0, FModel.data(), FProjection.data(), FViewport.data(), &OX, &OY, &OZ) != GL_TRUE)
    return {0, 0, 0};
  return {OX, OY, OZ};
}

} // namespace hulvane
