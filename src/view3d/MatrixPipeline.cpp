/*
 * Calls that draw send their points through the forward matrix and on to the output, while
 * questions about the screen take the output's answer back through the inverse, so picking agrees
 * with drawing. Overloads taking coordinates or a TRPoint convert them and end in one overload
 * that tests for an output and does the work. Colours, line style and text sizes pass without any
 * matrix.
 */
#include "view3d/MatrixPipeline.h"

#include <cmath>
#include <memory>

#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtColors.h"

namespace hulvane {

TMatrixPipeline::TMatrixPipeline() = default;

// The inverse is worked out once here, not at each Back. The two matrices must change together, or
// points picked on the screen would no longer match what was drawn.
void TMatrixPipeline::SetTransformation(const TMMatrix& Value) {
  FTransformationMatrix = Value;
  FInverseTransformationMatrix = MatrixInverse(Value);
}

TColor TMatrixPipeline::GetLineColor() { return FOutput ? FOutput->GetLineColor() : clWhite; }
TPenStyle TMatrixPipeline::GetLineStyle() { return FOutput ? FOutput->GetLineStyle() : psSolid; }
TColor TMatrixPipeline::GetFillColor() { return FOutput ? FOutput->GetFillColor() : clWhite; }
TColor TMatrixPipeline::GetBackColor() { return FOutput ? FOutput->GetBackColor() : clBlack; }

// The pipeline keeps no copy of the value: set without an output it is lost, and GetLineColor
// still answers white.
void TMatrixPipeline::SetLineColor(TColor Value) {
  if (FOutput) FOutput->SetLineColor(Value);
}
void TMatrixPipeline::SetLineStyle(TPenStyle Value) {
  if (FOutput) FOutput->SetLineStyle(Value);
}
void TMatrixPipeline::SetFillColor(TColor Value) {
  if (FOutput) FOutput->SetFillColor(Value);
}
void TMatrixPipeline::SetBackColor(TColor Value) {
  if (FOutput) FOutput->SetBackColor(Value);
}

void TMatrixPipeline::Line(const TMVector& V1, const TMVector& V2) {
  if (FOutput) FOutput->Line(Out(V1), Out(V2));
}
void TMatrixPipeline::Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  Line(TMVector{X1, Y1, Z1}, TMVector{X2, Y2, Z2});
}
// Z is 0 before the transformation, so the matrix may still move the line out of that plane.
void TMatrixPipeline::Line(double X1, double Y1, double X2, double Y2) { Line(TMVector{X1, Y1, 0}, TMVector{X2, Y2, 0}); }
void TMatrixPipeline::Line(const TRPoint& P1, const TRPoint& P2) { Line(vecmath::Vec(P1), vecmath::Vec(P2)); }

// Each point is transformed as it arrives and no strip is held here, so output and matrix must
// stay the same from LineStart to LineFinish.
void TMatrixPipeline::LineStart(const TMVector& V) {
  if (FOutput) FOutput->LineStart(Out(V));
}
void TMatrixPipeline::LineStart(double X, double Y, double Z) { LineStart(TMVector{X, Y, Z}); }
void TMatrixPipeline::LineStart(const TRPoint& P) { LineStart(vecmath::Vec(P)); }

void TMatrixPipeline::LineNext(const TMVector& V) {
  if (FOutput) FOutput->LineNext(Out(V));
}
void TMatrixPipeline::LineNext(double X, double Y, double Z) { LineNext(TMVector{X, Y, Z}); }
void TMatrixPipeline::LineNext(const TRPoint& P) { LineNext(vecmath::Vec(P)); }

void TMatrixPipeline::LineFinish() {
  if (FOutput) FOutput->LineFinish();
}

void TMatrixPipeline::Polyline(const TRPoints& Points) {
  if (!FOutput) return;
  TRPoints Copy;
  Copy.Assign(Points);
  Copy.Transform(FTransformationMatrix);
  FOutput->Polyline(Copy);
}

void TMatrixPipeline::Polygon(const TPolygon& APolygon) {
  if (!FOutput) return;
  // Transform works in place, so it runs on a copy and the caller's polygon stays unchanged. The
  // copy dies on return: the output must not keep a reference to it.
  const std::unique_ptr<TPolygon> Copy = APolygon.Copy();
  Copy->Transform(FTransformationMatrix);
  FOutput->Polygon(*Copy);
}

void TMatrixPipeline::Draw(IRender&) {}
void TMatrixPipeline::EditHandle(double, double, double, TEditHandleIcon) {}
void TMatrixPipeline::EditHandle(const TRPoint&, TEditHandleIcon) {}

void TMatrixPipeline::Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) {
  if (!FOutput) return;
  // V is a direction and must not take up the matrix's translation, so both ends are transformed
  // and subtracted. With a matrix that doubles and then moves X by 10, P = (1,0,0) and V = (3,0,0)
  // give 12 and 18, hence a vector of 6; transforming V alone would give 16.
  const TMVector P1 = Out(P), Q1 = Out(vecmath::Add(P, V));
  FOutput->Vector(P1, vecmath::Sub(Q1, P1), Scale, Normal);
}
void TMatrixPipeline::Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) {
  Vector(vecmath::Vec(P), vecmath::Vec(V), Scale, Normal);
}

void TMatrixPipeline::TextOut(double X, double Y, double Z, const std::string& AText) {
  if (!FOutput) return;
  const TMVector P = Out(TMVector{X, Y, Z});
  FOutput->TextOut(P.X, P.Y, P.Z, AText);
}
double TMatrixPipeline::TextWidth(const std::string& AText) {
  return FOutput ? std::abs(FOutput->TextWidth(AText)) : 0;
}
double TMatrixPipeline::TextHeight(const std::string& AText) {
  return FOutput ? std::abs(FOutput->TextHeight(AText)) : 0;
}

TPoint TMatrixPipeline::WorldToScreen(const TMVector& Point) {
  return FOutput ? FOutput->WorldToScreen(Out(Point)) : TPoint{0, 0};
}
TPoint TMatrixPipeline::WorldToScreen(double X, double Y, double Z) { return WorldToScreen(TMVector{X, Y, Z}); }
TPoint TMatrixPipeline::WorldToScreen(const TRPoint& Point) { return WorldToScreen(vecmath::Vec(Point)); }

TMVector TMatrixPipeline::ScreenToWorld(int X, int Y) {
  return FOutput ? Back(FOutput->ScreenToWorld(X, Y)) : TMVector{0, 0, 0};
}
TMVector TMatrixPipeline::ScreenToWorld(const TPoint& Point) { return ScreenToWorld(Point.X, Point.Y); }

TMVectorLine TMatrixPipeline::MouseRay(int X, int Y) {
  if (!FOutput) return {{0, 0, 0}, {1, 0, 0}};
  // The ray's direction comes back as the difference of two points, for the same reason as in
  // Vector. It is not normalised: under a doubling matrix a direction of length 1 returns with
  // length 0.5.
  const TMVectorLine Ray = FOutput->MouseRay(X, Y);
  const TMVector Base = Back(Ray.Base);
  return {Base, vecmath::Sub(Back(vecmath::Add(Ray.Base, Ray.Direction)), Base)};
}
TMVectorLine TMatrixPipeline::MouseRay(const TPoint& APoint) { return MouseRay(APoint.X, APoint.Y); }

} // namespace hulvane
