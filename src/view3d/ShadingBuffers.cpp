/*
 * Draws shading buffers through a render body, handing it the current buffer-object and mirror
 * settings before each draw, and installs the factory that creates them.
 */
#include "view3d/ShadingBuffers.h"

namespace hulvane {

TOpenGLShadingBuffer::TOpenGLShadingBuffer(const TPolygonList& APolygons) : FBody(APolygons, false, false) {}

TMaxMin TOpenGLShadingBuffer::Size() {
  TMaxMin B = FBody.Size();
  // Mirrored in Y: a body from 1 to 5 adds -5 to -1.
  if (Mirrored && !B.Unassigned()) B.Add(TMaxMin{B.MaxX, -B.MinY, B.MaxZ, B.MinX, -B.MaxY, B.MinZ});
  return B;
}

void TOpenGLShadingBuffer::Render(IGraphics& View) {
  FBody.SetBuffered(GLUseVertexBufferObjects);
  FBody.SetMirrored(Mirrored);
  FBody.Render(View);
}

void InstallOpenGLShadingBuffers() {
  SetShadingBufferFactory(
      [](const TPolygonList& APolygons) { return std::make_unique<TOpenGLShadingBuffer>(APolygons); });
}

} // namespace hulvane
