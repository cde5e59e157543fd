/*
 * Draws marks and labels of fixed pixel size at world points, and carries the small colour, light,
 * matrix and error helpers used with them. For a mark, TPixelSpace saves the current matrices and
 * viewport and switches to a pixel projection, the world points are projected under the saved
 * matrices, and a shape function turns the resulting pixels into lines and triangles for
 * DrawMarkShape. The shape functions share MarkFrame and MarkAt and touch no OpenGL state. The
 * world matrices must already be loaded when a mark is drawn, because its position is worked out
 * from them.
 */
#include "view3d/GLRoutines.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"

namespace hulvane {
namespace {
using namespace vecmath;

// Steps from P by Along pixels in direction D and Across pixels in direction N; a negative Along
// steps back towards the start of the line.
TScreenPoint MarkAt(TScreenPoint P, TScreenPoint D, double Along, TScreenPoint N, double Across) {
  return {P.X + D.X * Along + N.X * Across, P.Y + D.Y * Along + N.Y * Across};
}

// The unit direction D from P1 to P2, its perpendicular N = (D.Y, -D.X) and the distance L.
struct TMarkFrame {
  TScreenPoint D, N;
  double L = 0;
};

TMarkFrame MarkFrame(TScreenPoint P1, TScreenPoint P2) {
  TMarkFrame F;
  F.L = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
  // For coincident points D, and with it N, stays zero, which avoids a division by zero; the shape
  // functions test L before they use the frame.
  if (F.L > 0) F.D = {(P2.X - P1.X) / F.L, (P2.Y - P1.Y) / F.L};
  // From (0, 0) to (30, 40) the frame is L = 50, D = (0.6, 0.8) and N = (0.8, -0.6).
  F.N = {F.D.Y, -F.D.X};
  return F;
}

// The state a screen mark draws in: the projection of the current matrices, then a pixel
// projection with Y downwards (or upwards for text) until the object goes.
class TPixelSpace {
public:
  explicit TPixelSpace(bool YDown) {
    // The matrices must be read before the calls below replace them, since Window projects world
    // points with these copies while the pixel projection is active.
    glGetDoublev(GL_MODELVIEW_MATRIX, FModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, FProjection);
    glGetIntegerv(GL_VIEWPORT, FViewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The depth range of -110 to 110 has to hold both depths used for marks here, 0 for the shapes
    // and 100 for the star.
    if (YDown)
      glOrtho(0, FViewport[2], FViewport[3], 0, -110, 110);
    else
      glOrtho(0, FViewport[2], 0, FViewport[3], -110, 110);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
  }
  ~TPixelSpace() {
    // The constructor leaves the viewport alone, so this only matters if something drawn in
    // between has changed it.
    glViewport(FViewport[0], FViewport[1], FViewport[2], FViewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The modelview stack is popped last, so GL_MODELVIEW is the current matrix mode afterwards,
    // whatever it was before the object was made.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  // A copy would pop both matrix stacks a second time when it is destroyed.
  TPixelSpace(const TPixelSpace&) = delete;
  TPixelSpace& operator=(const TPixelSpace&) = delete;

  // Window coordinates (Y upwards) of a world point under the saved matrices.
  bool Window(const TMVector& P, double& X, double& Y) const {
    double Z = 0;
    return gluProject(P.X, P.Y, P.Z, FModelView, FProjection, FViewport, &X, &Y, &Z) == GL_TRUE;
  }
  // The whole pixel of a world point, Y downwards.
  TScreenPoint Pixel(const TMVector& P) const {
    double X = 0, Y = 0;
    Window(P, X, Y);
    // Coordinates are rounded to whole pixels before any shape is computed; in the default
    // rounding mode halves go to the even neighbour, so 2.5 becomes 2.
    return {std::nearbyint(X), FViewport[3] - FViewport[1] - std::nearbyint(Y)};
  }

private:
  GLdouble FModelView[16] = {};
  GLdouble FProjection[16] = {};
  GLint FViewport[4] = {};
};

void DrawMarkShape(const TMarkShape& Shape, double Depth) {
  // Either list may be empty, as for a shape of zero length, and then no glBegin and glEnd pair is
  // issued for it.
  if (!Shape.Triangles.empty()) {
    glBegin(GL_TRIANGLES);
    for (const auto& T : Shape.Triangles)
      for (const auto& P : T) glVertex3d(P.X, P.Y, Depth);
    glEnd();
  }
  if (!Shape.Lines.empty()) {
    glBegin(GL_LINES);
    for (const auto& L : Shape.Lines) {
      glVertex3d(L.P1.X, L.P1.Y, Depth);
      glVertex3d(L.P2.X, L.P2.Y, Depth);
    }
    glEnd();
  }
}

using TShapeFunction = TMarkShape (*)(TScreenPoint, TScreenPoint, int);

// Shared path of the arrowheads and dimension lines: only the shape function differs between them.
// The context test has to come first because the TPixelSpace constructor already reads OpenGL
// state, and Space must live until the shape is drawn in its projection.
void DrawScreenMark(const TMVector& P1, const TMVector& P2, int Size, TShapeFunction Shape) {
  if (!GLContextCurrent()) return;
  TPixelSpace Space(true);
  DrawMarkShape(Shape(Space.Pixel(P1), Space.Pixel(P2), Size), 0);
}

TMVector MarkVector(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

void DrawCentreMark(const TMVector& Centre, int HalfSize) {
  if (!GLContextCurrent()) return;
  TPixelSpace Space(true);
  const TScreenPoint C = Space.Pixel(Centre);
  TMarkShape Shape;
  // The arms reach HalfSize to each side: with 5 at pixel (100, 80) they run from X 95 to 105 and
  // from Y 75 to 85.
  Shape.Lines = {{{C.X - HalfSize, C.Y}, {C.X + HalfSize, C.Y}}, {{C.X, C.Y - HalfSize}, {C.X, C.Y + HalfSize}}};
  DrawMarkShape(Shape, 0);
}

} // namespace

bool GLContextCurrent() {
  // Without a current context the dispatch layer answers every query with nothing.
  return glGetString(GL_VERSION) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Colour, material, light

void SetGLMaterial(TColor Diffuse, TColor Specular, int Shininess) {
  if (!GLContextCurrent()) return;
  TGLColor D, S;
  ColorToGLColor(Diffuse, D, 1);
  ColorToGLColor(Specular, S, 1);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, D.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, S.data());
  // OpenGL accepts a shininess from 0 to 128 only; a value outside would raise an OpenGL error and
  // leave the old shininess in place.
  glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(Shininess, 0, 128));
  // Setting the current colour as well gives the same diffuse colour to what is drawn with
  // lighting off.
  glColor4fv(D.data());
}

void SetGLLight(unsigned Light, TColor Color, float X, float Y, float Z) {
  if (!GLContextCurrent()) return;
  TGLColor Diffuse;
  ColorToGLColor(Color, Diffuse, 1);
  // The fourth position component of 0 makes (X, Y, Z) a direction instead of a place.
  const GLfloat Black[4] = {0, 0, 0, 1}, White[4] = {1, 1, 1, 1}, Position[4] = {X, Y, Z, 0};
  glEnable(Light);
  // OpenGL transforms the position by the modelview matrix current at this call, so that matrix
  // decides whether the light stays fixed to the camera or to the scene.
  glLightfv(Light, GL_POSITION, Position);
  glLightfv(Light, GL_AMBIENT, Black);
  glLightfv(Light, GL_DIFFUSE, Diffuse.data());
  glLightfv(Light, GL_SPECULAR, White);
}

// ---------------------------------------------------------------------------------------------
// Matrices

TGLMatrix ToGLMatrix(const TMMatrix& M) {
  TGLMatrix R{};
  // The element in row 0, column 3 moves from index 3 to index 12.
  for (int Row = 0; Row < 4; ++Row)
    for (int Col = 0; Col < 4; ++Col) R[4 * Col + Row] = M[4 * Row + Col];
  return R;
}

TMMatrix FromGLMatrix(const TGLMatrix& M) {
  TMMatrix R{};
  // The exact inverse of ToGLMatrix: index 12 goes back to index 3, so a round trip returns the
  // same matrix.
  for (int Row = 0; Row < 4; ++Row)
    for (int Col = 0; Col < 4; ++Col) R[4 * Row + Col] = M[4 * Col + Row];
  return R;
}

void GLLoadMatrix(const TMMatrix& M) {
  if (!GLContextCurrent()) return;
  // Replaces the matrix of whichever mode is selected; unlike the two raw loaders below, this does
  // not choose a mode.
  glLoadMatrixd(ToGLMatrix(M).data());
}

void GLMultMatrix(const TMMatrix& M) {
  if (!GLContextCurrent()) return;
  // OpenGL multiplies on the right, so M acts on the vertices before the transformation that was
  // already loaded.
  glMultMatrixd(ToGLMatrix(M).data());
}

TMMatrix GLGetModelViewMatrix() { return FromGLMatrix(GLGetModelViewMatrixRaw()); }

TGLMatrix GLGetProjectionMatrix() {
  // Starting from the identity gives callers a usable matrix even when there is no context to read
  // from.
  TGLMatrix M = ToGLMatrix(IdentityMatrix);
  if (GLContextCurrent()) glGetDoublev(GL_PROJECTION_MATRIX, M.data());
  return M;
}

TGLMatrix GLGetModelViewMatrixRaw() {
  TGLMatrix M = ToGLMatrix(IdentityMatrix);
  if (GLContextCurrent()) glGetDoublev(GL_MODELVIEW_MATRIX, M.data());
  return M;
}

void GLLoadProjectionMatrix(const TGLMatrix& M) {
  if (!GLContextCurrent()) return;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(M.data());
}

void GLLoadModelViewMatrix(const TGLMatrix& M) {
  if (!GLContextCurrent()) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(M.data());
}

// ---------------------------------------------------------------------------------------------
// Mark shapes

TMarkShape ArrowHeadShape(TScreenPoint P1, TScreenPoint P2, int Size) {
  const TMarkFrame F = MarkFrame(P1, P2);
  TMarkShape Shape;
  if (!(F.L > 0)) return Shape; // no direction to point in
  // Limits the head to half the projected length: Size 10 on a line of 12 pixels gives S = 6, on a
  // line of 50 it stays 10.
  const double S = 2.0 * Size > F.L ? F.L / 2 : Size;
  // The tip lies S / 2 ahead of P1 and the barbs end S / 2 behind it, which centres the head on
  // P1. With P1 (100, 100), P2 (150, 100) and Size 10 the tip is (105, 100) and the barbs end at
  // (95, 95) and (95, 105).
  const TScreenPoint T = MarkAt(P1, F.D, S / 2, F.N, 0);
  Shape.Size = S;
  Shape.Lines = {{T, MarkAt(T, F.D, -S, F.N, S / 2)}, {T, MarkAt(T, F.D, -S, F.N, -S / 2)}};
  return Shape;
}

TMarkShape NarrowArrowHeadShape(TScreenPoint P1, TScreenPoint P2, int Size) {
  const TMarkFrame F = MarkFrame(P1, P2);
  TMarkShape Shape;
  if (!(F.L > 0)) return Shape;
  const double S = 2.0 * Size > F.L ? F.L / 2 : Size;
  // The shaft is twice the head size. Where S was limited to half the length, the tip falls
  // exactly on P2 and never beyond it.
  const TScreenPoint T = MarkAt(P1, F.D, 2 * S, F.N, 0);
  Shape.Size = S;
  Shape.Lines = {{P1, T}};
  // The head is S long and S / 2 wide at its base.
  Shape.Triangles = {{T, MarkAt(T, F.D, -S, F.N, S / 4), MarkAt(T, F.D, -S, F.N, -S / 4)}};
  return Shape;
}

TMarkShape DimensionLineShape(TScreenPoint P1, TScreenPoint P2, int Size) {
  const TMarkFrame F = MarkFrame(P1, P2);
  TMarkShape Shape;
  if (!(F.L > 0)) return Shape;
  const double S = 2.0 * Size > F.L ? F.L / 2 : Size;
  Shape.Size = S;
  // P2 is the tip and the base lies S back towards P1, so Size 20 on a long line gives a head 20
  // pixels long and 10 wide.
  Shape.Triangles = {{P2, MarkAt(P2, F.D, -S, F.N, S / 4), MarkAt(P2, F.D, -S, F.N, -S / 4)}};
  Shape.Lines = {{P1, P2}};
  return Shape;
}

TMarkShape FilledDimensionLineShape(TScreenPoint P1, TScreenPoint P2, int Size) {
  const TMarkFrame F = MarkFrame(P1, P2);
  TMarkShape Shape;
  if (!(F.L > 0)) return Shape;
  // Two heads share this line, so each may take at most 40 percent of it and a gap always remains:
  // at 30 pixels and Size 20 each head is 12 long, leaving 6 between them.
  const double S = std::min<double>(Size, 0.4 * F.L);
  Shape.Size = S;
  // The first base is offset forwards from P1 and the second backwards from P2, which turns both
  // tips outward.
  Shape.Triangles = {{P1, MarkAt(P1, F.D, S, F.N, S / 4), MarkAt(P1, F.D, S, F.N, -S / 4)},
                     {P2, MarkAt(P2, F.D, -S, F.N, S / 4), MarkAt(P2, F.D, -S, F.N, -S / 4)}};
  return Shape;
}

std::vector<TScreenPoint> StarMarkerOutline(TScreenPoint P) {
  // The points run once round the star, alternating between the spikes, about 12 pixels out, and
  // the notches, about 6.3 out. The order matters because the outline is drawn as a line loop,
  // which joins the last point to the first.
  static constexpr double Offsets[16][2] = {{0, 12},  {2, 6},   {8, 8},   {6, 2},   {12, 0},  {6, -2},
                                            {8, -8},  {2, -6},  {0, -12}, {-2, -6}, {-8, -8}, {-6, -2},
                                            {-12, 0}, {-6, 2},  {-8, 8},  {-2, 6}};
  std::vector<TScreenPoint> Outline;
  for (const auto& O : Offsets) Outline.push_back({P.X + O[0], P.Y + O[1]});
  return Outline;
}

// ---------------------------------------------------------------------------------------------
// Marks

void DrawArrowHead(IGraphics&, const TMVector& P, const TMVector& V, int Size) {
  // P + V serves only as a second point to project. The head follows V as it appears on screen,
  // and a V that looks short there also shrinks the head; one pointing straight at the viewer in a
  // parallel projection draws nothing.
  DrawScreenMark(P, Add(P, V), Size, ArrowHeadShape);
}

void DrawArrowHead(IGraphics& View, double X, double Y, double Z, double VX, double VY, double VZ, int Size) {
  DrawArrowHead(View, TMVector{X, Y, Z}, TMVector{VX, VY, VZ}, Size);
}

void DrawNarrowArrowHead(IGraphics&, const TMVector& P, const TMVector& V, int Size) {
  DrawScreenMark(P, Add(P, V), Size, NarrowArrowHeadShape);
}

void DrawNarrowArrowHead(IGraphics& View, double X, double Y, double Z, double VX, double VY, double VZ,
                         int Size) {
  DrawNarrowArrowHead(View, TMVector{X, Y, Z}, TMVector{VX, VY, VZ}, Size);
}

void DrawDimensionLine(IGraphics& View, const TMVector& P1, const TMVector& P2, int Size) {
  // View.Line takes world points, so it runs before DrawScreenMark switches to the pixel
  // projection.
  View.Line(P1, P2);
  DrawScreenMark(P1, P2, Size, DimensionLineShape);
}

void DrawDimensionLine(IGraphics& View, const TRPoint& P1, const TRPoint& P2, int Size) {
  DrawDimensionLine(View, MarkVector(P1), MarkVector(P2), Size);
}

void DrawDimensionLine(IGraphics& View, double X1, double Y1, double Z1, double X2, double Y2, double Z2,
                       int Size) {
  DrawDimensionLine(View, TMVector{X1, Y1, Z1}, TMVector{X2, Y2, Z2}, Size);
}

void DrawFilledDimensionLine(IGraphics& View, const TMVector& P1, const TMVector& P2, int Size) {
  View.Line(P1, P2);
  DrawScreenMark(P1, P2, Size, FilledDimensionLineShape);
}

void DrawFilledDimensionLine(IGraphics& View, const TRPoint& P1, const TRPoint& P2, int Size) {
  DrawFilledDimensionLine(View, MarkVector(P1), MarkVector(P2), Size);
}

void DrawFilledDimensionLine(IGraphics& View, double X1, double Y1, double Z1, double X2, double Y2,
                             double Z2, int Size) {
  DrawFilledDimensionLine(View, TMVector{X1, Y1, Z1}, TMVector{X2, Y2, Z2}, Size);
}

void DrawMeasuredLine(IGraphics& View, const TMVector& P1, const TMVector& P2) {
  const std::string Label = FloatToStrFixed(Len(Sub(P2, P1)), 3);
  // The label is centred on the midpoint and stands one text height above it, which keeps it clear
  // of the line. Its number is the world distance, not the length on screen.
  TextOutAligned(Mul(Add(P1, P2), 0.5), 0, View.TextHeight(Label), 1, 2, Label, View);
  DrawFilledDimensionLine(View, P1, P2, 20);
}

void DrawMeasuredLine(IGraphics& View, double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  DrawMeasuredLine(View, TMVector{X1, Y1, Z1}, TMVector{X2, Y2, Z2});
}

void DrawStarMarker(IGraphics&, const TMVector& P) {
  if (!GLContextCurrent()) return;
  TPixelSpace Space(true);
  // These three switches keep their new values after the call; the line width is set to 1 at the
  // end and the matrices come back with Space.
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glLineWidth(3);
  glBegin(GL_LINE_LOOP);
  // Depth 100 is close to the front of the -110 to 110 range, about 0.045 in window depth with the
  // default depth range, so the star passes the depth test against nearly everything in the scene.
  for (const TScreenPoint& S : StarMarkerOutline(Space.Pixel(P))) glVertex3d(S.X, S.Y, 100);
  glEnd();
  glLineWidth(1);
}

void DrawStarMarker(IGraphics& View, double X, double Y, double Z) { DrawStarMarker(View, TMVector{X, Y, Z}); }

void DrawArcCentreMark(const TMArc& Arc, IGraphics&, int HalfSize) { DrawCentreMark(Arc.Centre, HalfSize); }

void DrawCircleCentreMark(const TMCircle& Circle, IGraphics&, int HalfSize) {
  DrawCentreMark(Circle.Centre, HalfSize);
}

void TextOutAligned(const TMVector& Point, double DX, double DY, int HAlign, int VAlign, const std::string& AText,
                    IGraphics& View) {
  if (!GLContextCurrent()) return;
  TPixelSpace Space(false); // restores the matrices and viewport also when drawing raises
  double X = 0, Y = 0;
  // A point that cannot be projected gets no label; the destructor of Space still restores the
  // matrices.
  if (!Space.Window(Point, X, Y)) return;
  const double W = View.TextWidth(AText), H = View.TextHeight(AText);
  // The offsets move the lower left corner of the text: a label 40 wide with HAlign 1 starts 20
  // pixels left of the point, with HAlign 2 it starts 40 left.
  if (HAlign == 1) DX -= W / 2;
  if (HAlign == 2) DX -= W;
  // Y grows upwards here, so subtracting the full height puts the top of the text at the point.
  // VAlign 2 needs no shift.
  if (VAlign == 0) DY -= H;
  if (VAlign == 1) DY -= H / 2;
  View.TextOut(X + DX, Y + DY, 0, AText);
}

// ---------------------------------------------------------------------------------------------
// Other routines

void CheckGLPaintError() {
  if (!GLContextCurrent()) return;
  // Reading the error also clears it, so a call reports one recorded error and a further one would
  // be left for the next call.
  const GLenum Error = glGetError();
  if (Error == GL_NO_ERROR) return;
  const GLubyte* Text = gluErrorString(Error);
  // gluErrorString returns null for a code it does not know; the message then ends after the
  // prefix.
  throw Exception(std::string("Error in paint\r") + (Text ? reinterpret_cast<const char*>(Text) : ""));
}

TCameraRect TransformCameraRect(const TMMatrix& M, const TCameraRect& Rect) {
  TCameraRect R;
  R.TopLeft = TransformPoint(M, Rect.TopLeft);
  R.TopRight = TransformPoint(M, Rect.TopRight);
  R.BottomLeft = TransformPoint(M, Rect.BottomLeft);
  R.BottomRight = TransformPoint(M, Rect.BottomRight);
  R.Centre = TransformPoint(M, Rect.Centre);
  // The sizes are measured again from the moved corners instead of copied, so a scaling in M
  // reaches them: doubling turns a width of 10 into 20.
  R.Width = Len(Sub(R.TopRight, R.TopLeft));
  R.Height = Len(Sub(R.BottomLeft, R.TopLeft));
  return R;
}

} // namespace hulvane
