/*
 * Shows a plane as a finite rectangle over a display box and keeps it as two lines of text. The
 * drawing methods start from PlaneRectangle: outline, normal and axes go through the IGraphics
 * view, while Render cuts the rectangle into quad strips and sends them straight to the current
 * OpenGL context. DrawTranslucentPlane joins both ways by drawing a temporary TPlane, first shaded
 * and then outlined. SetPlane and ReadDataFromFile pass the plane through OrientPlane; the two
 * Assign methods take it as it is.
 */
#include "kernel/Plane.h"

#include <GL/gl.h>

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/GLColors.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// A normal of this length or less counts as having no direction, and the plane routines that test
// it then draw nothing.
constexpr double MinNormalLength = 1e-9;

// The display rectangle's centre and the larger of its two side lengths.
void RectangleCentreAndLength(const TMVectorRectangle& R, TMVector& C, double& L) {
  // Opposite corners are enough for the centre: with corners at (0, 0) and (4, 2) in the plane the
  // centre is (2, 1), and the length is 4.
  C = VectorMidPoint(R.LeftBottom, R.RightTop);
  L = std::max(DistanceBetweenPoints(R.LeftBottom, R.LeftTop),
               DistanceBetweenPoints(R.LeftBottom, R.RightBottom));
}

// --- OpenGL: everything this unit hands to the view's current context -------------------------

void GLDrawQuadStrips(const TMVector& Normal, const std::vector<std::vector<TMVector>>& Strips) {
  // OpenGL keeps the normal as current state, so one call ahead of the first strip holds for every
  // vertex that follows.
  glNormal3d(-Normal.X, -Normal.Y, -Normal.Z);
  for (const auto& Strip : Strips) {
    glBegin(GL_QUAD_STRIP);
    for (const TMVector& P : Strip) glVertex3d(P.X, P.Y, P.Z);
    glEnd();
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TPlane

void TPlane::SetPlane(const TMPlane& Value) {
  FPlane = Value;
  OrientPlane(FPlane);
}

void TPlane::Assign(const TPlane& APlane) { FPlane = APlane.FPlane; }

void TPlane::Assign(const TMPlane& APlane) { FPlane = APlane; }

// Copies through Assign and not SetPlane, so a plane that was never oriented keeps its normal and
// offset unchanged in the copy.
std::unique_ptr<TPlane> TPlane::Copy() const {
  auto Result = std::make_unique<TPlane>();
  Result->Assign(*this);
  return Result;
}

std::unique_ptr<TPlane> TPlane::Transform(const TMMatrix& AMatrix) const {
  auto Result = std::make_unique<TPlane>();
  Result->SetPlane(TransformPlane(AMatrix, FPlane));
  return Result;
}

void TPlane::Draw(IGraphics& View) const { DrawPlaneInBox(FPlane, FSize, View); }

void TPlane::DrawNormal(IGraphics& View) const {
  TMVector C;
  double L = 0;
  RectangleCentreAndLength(PlaneRectangle(FPlane, FSize), C, L);
  View.Vector(C, FPlane.Normal, L / 10, true);
}

void TPlane::DrawAxes(IGraphics& View) const {
  TMVector C;
  double L = 0;
  RectangleCentreAndLength(PlaneRectangle(FPlane, FSize), C, L);
  TMVector U, V;
  PlaneAxes(FPlane.Normal, U, V);
  View.Vector(C, U, L / 10, true);
  View.Vector(C, V, L / 10, true);
}

void TPlane::Render(IGraphics&) {
  // The view argument is not used. The quads go to whichever OpenGL context is current, so the
  // view's context has to be current when this is called.
  const TMVectorRectangle R = PlaneRectangle(FPlane, FSize);
  GLDrawQuadStrips(FPlane.Normal, PlaneQuadStrips(R, FSegments));
}

void TPlane::WriteDataToFile(std::ostream& F) const {
  F << FormatWithDecimalPoint("Normal=(%g,%g,%g)", FPlane.Normal.X, FPlane.Normal.Y, FPlane.Normal.Z)
    << '\n';
  F << FormatWithDecimalPoint("Offset=%g", FPlane.Offset) << '\n';
}

void TPlane::ReadDataFromFile(std::istream& F) {
  std::string Line = ReadBlockLine(F);
  // For "Normal=(0,0,1)" the text between the brackets is "0,0,1", with commas at 1 and 3, which
  // gives the pieces "0", "0" and "1". A line without an opening bracket is parsed from its start.
  const size_t Open = Line.find('(');
  std::string Text = Open == std::string::npos ? Line : Line.substr(Open + 1, 255);
  const size_t Close = Text.find(')');
  if (Close != std::string::npos) Text.resize(Close);
  const size_t Comma1 = Text.find(',');
  const size_t Comma2 = Comma1 == std::string::npos ? std::string::npos : Text.find(',', Comma1 + 1);
  FPlane.Normal.X = TextToFloat(Text.substr(0, Comma1));
  FPlane.Normal.Y = TextToFloat(Comma1 == std::string::npos
                                    ? std::string()
                                    : Text.substr(Comma1 + 1, Comma2 == std::string::npos
                                                                  ? std::string::npos
                                                                  : Comma2 - Comma1 - 1));
  FPlane.Normal.Z = TextToFloat(Comma2 == std::string::npos ? std::string() : Text.substr(Comma2 + 1));
  Line = ReadBlockLine(F);
  FPlane.Offset = TextToFloat(BlockFieldText(Line));
  OrientPlane(FPlane);
}

void TPlane::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  // The heading is written here and not in WriteDataToFile, and ReadDataFromFile does not expect
  // it, so a reader must consume the heading line first.
  F << '[' << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

// ---------------------------------------------------------------------------------------------
// Free routines

std::vector<std::vector<TMVector>> PlaneQuadStrips(const TMVectorRectangle& R, int N) {
  std::vector<std::vector<TMVector>> Strips;
  if (N < 1) return Strips;
  Strips.reserve(N);
  for (int I = 1; I <= N; ++I) {
    std::vector<TMVector> Strip;
    Strip.reserve(2 * (N + 1));
    for (int J = 0; J <= N; ++J) {
      // S runs along the bottom and top edges, and the two vertices lie between those edges at (I
      // - 1) / N and I / N. With N = 2, I = 1 and J = 1 they are halfway along, at 0 and 0.5 of
      // the height. Neighbouring strips work out their common side from the same fraction, so
      // their vertices coincide and no gap opens between them.
      const double S = static_cast<double>(J) / N;
      const TMVector A = InterpolateVectors(R.LeftBottom, R.RightBottom, S);
      const TMVector B = InterpolateVectors(R.LeftTop, R.RightTop, S);
      Strip.push_back(InterpolateVectors(A, B, static_cast<double>(I - 1) / N));
      Strip.push_back(InterpolateVectors(A, B, static_cast<double>(I) / N));
    }
    Strips.push_back(std::move(Strip));
  }
  return Strips;
}

void DrawRectangleOutline(const TMVectorRectangle& R, IGraphics& View) {
  View.LineStart(R.LeftBottom);
  View.LineNext(R.LeftTop);
  View.LineNext(R.RightTop);
  View.LineNext(R.RightBottom);
  View.LineNext(R.LeftBottom);
  View.LineFinish();
}

void DrawPlaneInBox(const TMPlane& APlane, const TMaxMin& ABox, IGraphics& View) {
  if (VectorLength(APlane.Normal) > MinNormalLength)
    DrawRectangleOutline(PlaneRectangle(APlane, ABox), View);
}

void DrawTranslucentPlane(const TMPlane& APlane, const TMaxMin& ABox, IGraphics& View, double Alpha,
                          TColor AColor) {
  // Written as a negated comparison so that a normal whose length is not a number is turned away
  // too.
  if (!(VectorLength(APlane.Normal) > MinNormalLength)) return;
  const TColor LineColor = View.GetLineColor();
  // The temporary plane begins with a zero box, so SetSize must come before any drawing. SetPlane
  // orients this copy only; the caller's plane is untouched.
  TPlane Plane;
  Plane.SetPlane(APlane);
  Plane.SetSize(ABox);
  GLBeginTranslucent(AColor, Alpha);
  View.Draw(Plane);
  GLEndTranslucent();
  // Drawn after the translucent section has ended, so the outline is not part of the blended
  // drawing.
  Plane.Draw(View);
  View.SetLineColor(LineColor);
}

void DrawWaterplane(const TMPlane& APlane, const TMaxMin& ABox, IGraphics& View) {
  DrawTranslucentPlane(APlane, ABox, View, 0.5, clBlue);
}

} // namespace hulvane
