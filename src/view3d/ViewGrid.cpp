/*
 * Lays out and draws a view's construction grid and snaps points to it. Draw asks Picture for the
 * geometry, and Picture first refreshes the pixel multiplier, then the visible rectangle, then
 * chooses index ranges whose multiples of the spacing become lines or dots. Snapping works from
 * the grid size alone, so it can be finer than the lines shown when zoomed out.
 */
#include "view3d/ViewGrid.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {
namespace {

// Int of the grid arithmetic: truncation toward zero, kept inside the integer range.
long long GridTrunc(double V) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(V)) return 0;
  // Clamping comes before the cast, since an out-of-range cast is undefined; it also leaves room
  // to add and subtract indices without overflow.
  return static_cast<long long>(std::trunc(std::clamp(V, -1e15, 1e15)));
}

// The grid lies a hair behind its plane so that geometry in the plane is drawn over it.
constexpr double GridBehind = -0.0001;

} // namespace

// The viewer is not owned and may be null: setters then only store, and Picture returns an empty
// result.
TViewGrid::TViewGrid(TOpenGLView* AViewer) : FViewer(AViewer) {}

// The value is stored as given; the lower limit is applied where the size is used. As in the
// setters below, an unchanged value requests no redraw.
void TViewGrid::SetGridSize(double Value) {
  if (Value == FGridSize) return;
  FGridSize = Value;
  if (FViewer) FViewer->Invalidate();
}

void TViewGrid::SetMajorFrequency(int Value) {
  if (Value == FMajorGridFrequency) return;
  FMajorGridFrequency = Value;
  if (FViewer) FViewer->Invalidate();
}

void TViewGrid::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FViewer) FViewer->Invalidate();
}

void TViewGrid::SetMinorColor(TColor Value) {
  if (Value == FMinorColor) return;
  FMinorColor = Value;
  if (FViewer) FViewer->Invalidate();
}

void TViewGrid::SetMajorColor(TColor Value) {
  if (Value == FMajorColor) return;
  FMajorColor = Value;
  if (FViewer) FViewer->Invalidate();
}

TMPlane TViewGrid::Plane() const {
  const TOrthogonalPlane Kind = FViewer ? FViewer->Camera().ViewPlane() : opXY;
  if (Kind == opYZ) return {XAxis, 0};
  if (Kind == opZX) return {YAxis, 0};
  // Serves opXY, the free view opXYZ and a grid without a viewer.
  return {ZAxis, 0};
}

double TViewGrid::EffectiveGridSize() const {
  // Not "below" alone: a NaN size is no spacing either.
  return FGridSize >= MinimumGridSize ? FGridSize : MinimumGridSize;
}

void TViewGrid::UpdatePixelMultiplier() {
  if (!FViewer) return;
  TCamera& Camera = FViewer->Camera();
  const double W = Camera.ScaleAt(ZeroVector);
  // With W = 0.5 and size 2 this gives 6, so lines lie 12 units apart, which is 12 / 0.5 = 24
  // pixels.
  double A = W / EffectiveGridSize() * 24;
  if (Camera.ViewPlane() == opXYZ) {
    // Looking at the XY grid at a grazing angle the lines crowd together: spread them up to
    // twenty times when looking horizontally.
    const double Dz = std::fabs(Camera.Direction().Z);
    // The factor runs smoothly from 1 at Dz = 0.2 to (1 - cos 60°) * 38 + 1 = 20 at Dz = 0.
    if (Dz <= 0.2) A *= (1 - std::cos((0.2 - Dz) / 0.2 * std::numbers::pi / 3)) * 38 + 1;
  }
  // Written as a negation so that NaN also becomes 1.
  if (!(A >= 1)) A = 1;
  // The upper bound keeps the rounded value within int.
  FPixelMultiplier = static_cast<int>(std::nearbyint(std::min(A, 1e9)));
}

TGridPicture TViewGrid::Picture() {
  TGridPicture Result;
  if (!FViewer) return Result;
  UpdatePixelMultiplier();
  TCamera& Camera = FViewer->Camera();
  const double S = FPixelMultiplier * FGridSize;
  const TOrthogonalPlane Kind = Camera.ViewPlane();
  // P0 is the top-left pixel and P1 the bottom-right, so the lower vertical bound is taken from
  // P1.
  const TMVector P0 = FViewer->ScreenToWorld(0, 0);
  const TMVector P1 = FViewer->ScreenToWorld(FViewer->ClientWidth(), FViewer->ClientHeight());
  switch (Kind) {
  case opYZ: FViewRect = {P0.Y, P1.Z, P1.Y, P0.Z}; break;
  case opZX: FViewRect = {P0.X, P1.Z, P1.X, P0.Z}; break;
  default: FViewRect = {P0.X, P1.Y, P1.X, P0.Y}; break;
  }
  // Leaves with an empty picture before dividing by S; the multiplier and view rectangle are
  // already refreshed.
  if (!(S > 0) || !std::isfinite(S)) return Result;

  long long H0, H1, V0, V1;
  TOrthogonalPlane Lay = Kind;
  if (Camera.Mode() == cmPerspective || Kind == opXYZ) {
    // The model grid: in the XY plane around the scene, four times its size each way.
    const TMaxMin Box = FViewer->BoundBox();
    const double D = std::max(Box.MaxX - Box.MinX, Box.MaxY - Box.MinY);
    const long long Cx = GridTrunc((Box.MinX + Box.MaxX) / (2 * S));
    const long long Cy = GridTrunc((Box.MinY + Box.MaxY) / (2 * S));
    // For a box of 100 by 60 from the origin and S = 10, Low and High are -43 and 43 around the
    // centre (5, 3), so H runs from -38 to 48.
    const long long Low = GridTrunc((-4 * D - S) / S) - 2, High = GridTrunc((4 * D + S) / S) + 2;
    H0 = Cx + Low, H1 = Cx + High, V0 = Cy + Low, V1 = Cy + High;
    Lay = opXY;
  } else {
    const TFloatRect& R = FViewRect;
    // Sorted here because an axis may run backwards across the screen, depending on the side
    // viewed from.
    const double MinH = std::min(R.MinX, R.MaxX), MaxH = std::max(R.MinX, R.MaxX);
    const double MinV = std::min(R.MinY, R.MaxY), MaxV = std::max(R.MinY, R.MaxY);
    // The extra steps make up for truncation toward zero: a visible 3 to 47 with S = 10 gives
    // indices -2 to 7, lines from -20 to 70.
    H0 = GridTrunc((MinH - S) / S) - 2, H1 = GridTrunc((MaxH + S) / S) + 2;
    V0 = GridTrunc((MinV - S) / S) - 2, V1 = GridTrunc((MaxV + S) / S) + 2;
  }
  // Must precede the dot count below, whose product is then small enough not to overflow.
  if (H1 - H0 > MaximumLinesAcross || V1 - V0 > MaximumLinesAcross) return Result;

  // Maps in-plane coordinates to world axes; H is Y in the YZ plane and X otherwise.
  auto At = [&](double H, double V) -> TMVector {
    switch (Lay) {
    case opYZ: return {GridBehind, H, V};
    case opZX: return {H, GridBehind, V};
    default: return {H, V, GridBehind};
    }
  };
  if (FGridStyle == gsDots) {
    if ((H1 - H0 + 1) * (V1 - V0 + 1) > MaximumDots) return Result;
    for (long long I = H0; I <= H1; ++I)
      for (long long J = V0; J <= V1; ++J) Result.Dots.push_back(At(I * S, J * S));
    return Result;
  }
  auto AddLine = [&](long long Index, const TMVector& A, const TMVector& B) {
    // Indices count from the world origin, so major lines stay put while panning. A frequency of 1
    // or less gives no major lines and avoids a modulo by zero.
    const bool Major = FMajorGridFrequency > 1 && Index % FMajorGridFrequency == 0;
    // Neighbouring lines of one kind share a batch, as Draw can change the line width only between
    // glBegin and glEnd pairs.
    if (Result.Batches.empty() || Result.Batches.back().Major != Major) Result.Batches.push_back({Major, {}});
    Result.Batches.back().Lines.push_back({A, B});
  };
  for (long long J = V0; J <= V1; ++J) AddLine(J, At(H0 * S, J * S), At(H1 * S, J * S));
  for (long long I = H0; I <= H1; ++I) AddLine(I, At(I * S, V0 * S), At(I * S, V1 * S));
  return Result;
}

void TViewGrid::Draw() {
  if (!FViewer) return;
  const TColor Saved = FViewer->GetLineColor();
  // Runs even without a GL context, so PixelMultiplier and ViewRect are refreshed regardless.
  const TGridPicture Grid = Picture();
  if (GLContextCurrent()) {
    for (const auto& Batch : Grid.Batches) {
      glLineWidth(static_cast<GLfloat>(Batch.Major ? FMajorGridLineSize : FMinorGridLineSize));
      SetGLColor(Batch.Major ? FMajorColor : FMinorColor);
      glBegin(GL_LINES);
      for (const TMSegment& L : Batch.Lines) {
        glVertex3d(L.P1.X, L.P1.Y, L.P1.Z);
        glVertex3d(L.P2.X, L.P2.Y, L.P2.Z);
      }
      glEnd();
    }
    if (!Grid.Dots.empty()) {
      glBegin(GL_POINTS);
      for (const TMVector& P : Grid.Dots) glVertex3d(P.X, P.Y, P.Z);
      glEnd();
    }
    glLineWidth(1);
  }
  // The batches set the GL colour directly, so the view's own line colour is applied again.
  FViewer->SetLineColor(Saved);
}

double TViewGrid::GridValue(double Value) const {
  const double G = EffectiveGridSize();
  const double Q = Value / G;
  double N = std::trunc(Q);
  const double Fraction = Q - N;
  // With size 2, 3 gives Q = 1.5 and stays at 2, while 3.1 gives 1.55 and goes to 4; -3 mirrors
  // this and gives -2.
  if (Q > 0 && Fraction > 0.5) N += 1;
  if (Q < 0 && Fraction < -0.5) N -= 1;
  return N * G;
}

TMVector TViewGrid::GridPoint(const TMVector& AVector) const {
  return {GridValue(AVector.X), GridValue(AVector.Y), GridValue(AVector.Z)};
}

TMVector TViewGrid::GridPoint(const TMVector& AVector, TEditDirection AEditDirection) const {
  TMVector R = AVector;
  // A combined direction snaps both its axes; coordinates not selected here pass through
  // unchanged.
  const bool SnapX = AEditDirection == edXY || AEditDirection == edZX || AEditDirection == edX;
  const bool SnapY = AEditDirection == edXY || AEditDirection == edYZ || AEditDirection == edY;
  const bool SnapZ = AEditDirection == edYZ || AEditDirection == edZX || AEditDirection == edZ;
  if (SnapX) R.X = GridValue(R.X);
  if (SnapY) R.Y = GridValue(R.Y);
  if (SnapZ) R.Z = GridValue(R.Z);
  return R;
}

} // namespace hulvane
