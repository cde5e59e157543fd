/*
 * Turns packed colour integers into float components and sets them as OpenGL state. ColorToGLColor
 * and SetGLColor share one byte-to-float step. The translucent pair brackets drawing: the begin
 * call sets blending, material and colour, and the end call switches only blending off.
 */
#include "kernel/GLColors.h"

#include <GL/gl.h>

namespace hulvane {

std::array<float, 3> GLColorComponents(TColor Color) {
  return {RedOf(Color) / 255.0f, GreenOf(Color) / 255.0f, BlueOf(Color) / 255.0f};
}

void ColorToGLColor(TColor Color, TGLColor& RGBA, float Alpha) {
  const auto C = GLColorComponents(ColorToRGB(Color));
  RGBA = {C[0], C[1], C[2], Alpha};
}

void SetGLColor(TColor Color) {
  const auto C = GLColorComponents(Color);
  const bool Lit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  if (Lit) glDisable(GL_LIGHTING);
  glColor3f(C[0], C[1], C[2]);
  if (Lit) glEnable(GL_LIGHTING);
}

void GLBeginTranslucent(TColor AColor, double Alpha) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  SetGLColor(AColor);
  TGLColor Diffuse, Specular;
  ColorToGLColor(AColor, Diffuse, static_cast<float>(Alpha));
  ColorToGLColor(clWhite, Specular, static_cast<float>(Alpha));
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Diffuse.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, Specular.data());
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 110.0f);
  // SetGLColor's glColor3f leaves alpha at 1, so the colour is set again with Alpha for unlit
  // drawing.
  glColor4fv(Diffuse.data());
}

void GLEndTranslucent() { glDisable(GL_BLEND); }

} // namespace hulvane
