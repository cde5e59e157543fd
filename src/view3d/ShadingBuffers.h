#pragma once
// Shaded face meshes of the hull representations (polygon lists, composites, developable
// surfaces) drawn as lit, filled triangles from vertex arrays in the view's OpenGL context,
// instead of the representations' own outline drawing.
#include <memory>

#include "hydrostatics/representation/HullRepresentation.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {

// A shading buffer over a render body. The body keeps client arrays until it is drawn with the
// program's buffer-object switch on; the switch is read at every draw, so turning it moves the
// arrays into buffer objects or back.
class TOpenGLShadingBuffer : public TShadingBuffer {
public:
  explicit TOpenGLShadingBuffer(const TPolygonList& APolygons);
  TMaxMin Size() override;
  void Render(IGraphics& View) override;
  const TOpenGLBRep& Body() const { return FBody; }

private:
  TOpenGLBRep FBody;
};

// Makes every shading buffer created from now on a TOpenGLShadingBuffer (the program's start
// calls it; calling it again changes nothing).
void InstallOpenGLShadingBuffers();

} // namespace hulvane
