#pragma once
// The 3D view's projection on a two-dimensional canvas: world points go through a snapshot of the
// camera's modelview and projection matrices (OpenGL layout) onto a viewport of the canvas's size,
// so that the scene's drawing lands on a picture or a page as the view shows it.
#include <array>

#include "view3d/GLRoutines.h"
#include "view3d/ui/CanvasInterface.h"

namespace hulvane {

class TOpenGLCanvasInterface : public TCanvasInterface {
public:
  static constexpr TClassDescriptor ClassInfo{"TOpenGLCanvasInterface", &TCanvasInterface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The viewport becomes (0, 0, AWidth, AHeight), also in a current OpenGL context.
  TOpenGLCanvasInterface(QPainter& ACanvas, int AWidth, int AHeight);

  // The snapshot of the camera, from its row-major matrices.
  void SetMatrices(const TMMatrix& AModelView, const TMMatrix& AProjection);
  const TGLMatrix& Model() const { return FModel; }
  const TGLMatrix& Projection() const { return FProjection; }

  using TCanvasInterface::ScreenToWorld;
  using TCanvasInterface::WorldToScreen;
  // Window coordinates to the nearest pixel (single precision, ties to even), y counted from the
  // top; a point the projection cannot place gives (0, 0).
  TPoint WorldToScreen(double X, double Y, double Z) override;
  // The point under the pixel on the near plane; the origin when the matrices cannot be inverted.
  TMVector ScreenToWorld(int X, int Y) override;

private:
  TGLMatrix FModel{};
  TGLMatrix FProjection{};
  std::array<int, 4> FViewport{};
};

} // namespace hulvane
