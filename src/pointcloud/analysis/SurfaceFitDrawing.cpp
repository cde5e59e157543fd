// The deviation analysis drawn with OpenGL 1.x in the view's current context: the shaded surface
// with its two-row texture, and the quads with their per-vertex colours.
#include <GL/gl.h>

#include "pointcloud/analysis/SurfaceFitAnalysis.h"

namespace hulvane {

// Uploads the texels on every call, so a regenerated map takes effect at the next draw. Expects a
// current context and texels already built for FTextureSize columns by two rows.
void TSurfaceFitAnalysis::BindTexture() {
  // A name of another context, or one freed since, is chosen again: the first free one from 100.
  if (FIsophotesTextureName == 0 || !glIsTexture(FIsophotesTextureName)) {
    GLuint Name = 100;
    while (glIsTexture(Name)) ++Name;
    FIsophotesTextureName = Name;
  }
  // Binding a free name creates the texture object, after which glIsTexture recognises the name
  // and later calls keep it.
  glBindTexture(GL_TEXTURE_2D, FIsophotesTextureName);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  // Only level 0 is uploaded, and the default minifying filter would need mipmaps. Nearest
  // sampling also keeps neighbouring texels from blending.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, FTextureSize, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               FTextureDefinitionArray.data());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// AFirstIndex and ACount count entries of FIndexArray, not quads or bytes. Flagged texture data is
// rebuilt first, and the early returns come before glPushAttrib, so the attribute stack stays
// balanced.
void TSurfaceFitAnalysis::DrawTexturedQuads(int AFirstIndex, int ACount) {
  if (FVertexArray.empty() || FIndexArray.empty() || ACount <= 0) return;
  if (FUpdateTextureMap) GenerateTextureMap();
  if (FUpdateTextureCoordinates) GenerateTextureCoordinates();
  if (FTextureArray.empty()) return;
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  BindTexture();
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, FVertexArray.data());
  glTexCoordPointer(2, GL_FLOAT, 0, FTextureArray.data());
  // With face culling enabled, each pass draws the quads the other one culls, so the surface shows
  // from both sides.
  for (GLenum Front : {GLenum(GL_CW), GLenum(GL_CCW)}) {
    glFrontFace(Front);
    glDrawElements(GL_QUADS, ACount, GL_UNSIGNED_INT, FIndexArray.data() + AFirstIndex);
  }
  // glPushAttrib does not save client array state, so it is switched off by hand.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glPopAttrib();
}

void TSurfaceFitAnalysis::RenderTexture() { DrawTexturedQuads(0, FIndexSize); }

void TSurfaceFitAnalysis::RenderMeshTexture(const TSurfaceFitAnalysisMesh& AMesh) {
  if (AMesh.CountU() < 2 || AMesh.CountV() < 2) return;
  // Four indices per grid cell: a 3 by 4 mesh has 2 * 3 = 6 quads, hence 24 indices.
  DrawTexturedQuads(AMesh.StartIndex(), 4 * (AMesh.CountU() - 1) * (AMesh.CountV() - 1));
}

void TSurfaceFitAnalysis::Render() {
  if (FVertexArray.empty() || FIndexArray.empty()) return;
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
  glDisable(GL_LIGHTING);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, FVertexArray.data());
  // Four floats per vertex, in the same order as the positions, because one index selects both.
  glColorPointer(4, GL_FLOAT, 0, FColorArray.data());
  for (GLenum Front : {GLenum(GL_CW), GLenum(GL_CCW)}) {
    glFrontFace(Front);
    glDrawElements(GL_QUADS, FIndexSize, GL_UNSIGNED_INT, FIndexArray.data());
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
}

} // namespace hulvane
