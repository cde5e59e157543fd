#pragma once
// The small OpenGL toolkit shared by the view and every entity that draws more than lines:
// colours, materials and lights, matrix exchange between TMMatrix (row-major) and OpenGL
// (column-major), marks of constant pixel size at projected world points (arrowheads, dimension
// lines, measured lines, star and centre marks), aligned text labels, the error check after
// painting, and the transformation of a camera rectangle.
//
// Every routine works in the current OpenGL context and does nothing when none is current, so
// drawing code runs unchanged in headless tests. The marks take their projection from the current
// OpenGL matrices and viewport; the shapes they draw in pixels are computed by the ...Shape
// functions, which need no context.
#include <array>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "kernel/GLColors.h"
#include "view3d/Camera.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

// True when an OpenGL context is current on this thread.
bool GLContextCurrent();

// ---- Colour, material, light (ColorToGLColor and SetGLColor come with kernel/GLColors.h)

// Front-and-back material: diffuse and specular colours (alpha 1) and the shininess; the current
// colour becomes the diffuse colour.
void SetGLMaterial(TColor Diffuse, TColor Specular, int Shininess);
// Enables the light (GL_LIGHT0 to GL_LIGHT7) as a light at infinity from (X, Y, Z): ambient black, diffuse
// Color, specular white.
void SetGLLight(unsigned Light, TColor Color, float X, float Y, float Z);

// ---- Matrices
using TGLMatrix = std::array<double, 16>; // as OpenGL stores it (column-major)

TGLMatrix ToGLMatrix(const TMMatrix& M);   // transposed
TMMatrix FromGLMatrix(const TGLMatrix& M); // transposed back
void GLLoadMatrix(const TMMatrix& M);      // into the current OpenGL matrix
void GLMultMatrix(const TMMatrix& M);
// The current modelview matrix (identity without a context).
TMMatrix GLGetModelViewMatrix();
TGLMatrix GLGetProjectionMatrix();
TGLMatrix GLGetModelViewMatrixRaw();
// Select the matrix mode and load the raw matrix; the mode stays selected.
void GLLoadProjectionMatrix(const TGLMatrix& M);
void GLLoadModelViewMatrix(const TGLMatrix& M);

// ---- Screen-space marks (sizes in pixels, drawn in the current colour)

// A pixel point with Y downwards, and a screen line between two of them.
struct TScreenPoint {
  double X = 0, Y = 0;
};
struct TScreenLine {
  TScreenPoint P1, P2;
};
using TScreenTriangle = std::array<TScreenPoint, 3>;

// What a mark draws in pixels: Size is the head size actually used (limited by the length).
struct TMarkShape {
  double Size = 0;
  std::vector<TScreenLine> Lines;
  std::vector<TScreenTriangle> Triangles;
};

// The marks between the projected points P1 and P2 (pixels, Y downwards).
TMarkShape ArrowHeadShape(TScreenPoint P1, TScreenPoint P2, int Size);
TMarkShape NarrowArrowHeadShape(TScreenPoint P1, TScreenPoint P2, int Size);
TMarkShape DimensionLineShape(TScreenPoint P1, TScreenPoint P2, int Size);
TMarkShape FilledDimensionLineShape(TScreenPoint P1, TScreenPoint P2, int Size);
// The closed outline of the eight-pointed star around a pixel.
std::vector<TScreenPoint> StarMarkerOutline(TScreenPoint P);

// An open arrowhead at P pointing along V, centred lengthwise on P.
void DrawArrowHead(IGraphics& View, const TMVector& P, const TMVector& V, int Size);
void DrawArrowHead(IGraphics& View, double X, double Y, double Z, double VX, double VY, double VZ,
                   int Size);
inline void DrawScreenArrowHead(IGraphics& View, const TMVector& P, const TMVector& V, int Size) {
  DrawArrowHead(View, P, V, Size);
}
// A short screen arrow from P along V: a shaft of twice the size and a filled narrow head.
void DrawNarrowArrowHead(IGraphics& View, const TMVector& P, const TMVector& V, int Size);
void DrawNarrowArrowHead(IGraphics& View, double X, double Y, double Z, double VX, double VY,
                         double VZ, int Size);
// The line P1 to P2 through View and a filled head at P2.
void DrawDimensionLine(IGraphics& View, const TMVector& P1, const TMVector& P2, int Size);
void DrawDimensionLine(IGraphics& View, const TRPoint& P1, const TRPoint& P2, int Size);
void DrawDimensionLine(IGraphics& View, double X1, double Y1, double Z1, double X2, double Y2,
                       double Z2, int Size);
// The line P1 to P2 through View and filled heads at both ends, pointing outward.
void DrawFilledDimensionLine(IGraphics& View, const TMVector& P1, const TMVector& P2, int Size);
void DrawFilledDimensionLine(IGraphics& View, const TRPoint& P1, const TRPoint& P2, int Size);
void DrawFilledDimensionLine(IGraphics& View, double X1, double Y1, double Z1, double X2,
                             double Y2, double Z2, int Size);
// A filled dimension line of size 20 labelled with its length (three decimals).
void DrawMeasuredLine(IGraphics& View, const TMVector& P1, const TMVector& P2);
void DrawMeasuredLine(IGraphics& View, double X1, double Y1, double Z1, double X2, double Y2,
                      double Z2);
// An eight-pointed star, 24 pixels across, line width 3.
void DrawStarMarker(IGraphics& View, const TMVector& P);
void DrawStarMarker(IGraphics& View, double X, double Y, double Z);
// A plus-shaped cross of half size HalfSize pixels at the centre (View is not used).
void DrawArcCentreMark(const TMArc& Arc, IGraphics& View, int HalfSize);
void DrawCircleCentreMark(const TMCircle& Circle, IGraphics& View, int HalfSize);
// A label placed DX, DY pixels (Y upwards) from the projected point; HAlign 0 left, 1 centre,
// 2 right; VAlign 0 hangs the text below, 1 centres it, 2 stands it on the point.
void TextOutAligned(const TMVector& Point, double DX, double DY, int HAlign, int VAlign,
                    const std::string& AText, IGraphics& View);

// ---- Other routines

// Raises "Error in paint" + CR + the GLU text when OpenGL reports an error.
void CheckGLPaintError();
TCameraRect TransformCameraRect(const TMMatrix& M, const TCameraRect& Rect);

} // namespace hulvane
