#pragma once
// Colours handed to OpenGL: the stored colour integer (red in the lowest byte) as the floating
// components that glColor and glMaterial take. The shaded kernel objects draw with these in the
// view's current context.
#include <array>

#include "foundation/ZtColors.h"

namespace hulvane {

using TGLColor = std::array<float, 4>; // red, green, blue, alpha

// System colours resolved first; red, green and blue each divided by 255, then Alpha.
void ColorToGLColor(TColor Color, TGLColor& RGBA, float Alpha);
// The colour's red, green and blue (each byte divided by 255), as SetGLColor hands them to GL.
std::array<float, 3> GLColorComponents(TColor Color);
// Sets the current OpenGL colour; lighting, when on, is switched off around the call (a lit
// polygon would otherwise ignore the colour).
void SetGLColor(TColor Color);
// Blending (source alpha, one minus source alpha) on, and a material of the colour at the given
// opacity with a white highlight on both faces, for translucent shaded bodies; the end turns
// blending off again.
void GLBeginTranslucent(TColor AColor, double Alpha);
void GLEndTranslucent();

} // namespace hulvane
