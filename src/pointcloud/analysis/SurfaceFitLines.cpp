// The deviation analysis' line drawings through the view (grid, mean cloud surface, outline,
// windows, normals, per-point statistics) and picking by the surface points' projections.
#include <cmath>

#include "foundation/ScreenGeometry.h"
#include "kernel/Box.h"
#include "pointcloud/analysis/SurfaceFitAnalysis.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace surface_fit_lines {

// Steps AValue along the surface normal from the surface point. An offset is a true distance only
// where the normal has length 1; negative values land on the side the normal points away from.
// With S = (0, 0, 5), N = (0, 0, 1) and AValue = -0.2 the result is (0, 0, 4.8).
TMVector Along(const TSurfaceFitAnalysisPoint& P, double AValue) {
  const TMVector& S = P.SurfacePoint();
  const TMVector& N = P.SurfaceNormal();
  return {S.X + AValue * N.X, S.Y + AValue * N.Y, S.Z + AValue * N.Z};
}

// Straight-line distance on the screen, so 3 across and 4 down gives 5. The picking methods in
// this document's surface fit code compare it with a pick radius in the same units.
double ScreenDistance(const TPoint& A, const TPoint& B) { return std::hypot(double(A.X - B.X), double(A.Y - B.Y)); }

} // namespace surface_fit_lines

using namespace surface_fit_lines;

// --- Points

void TSurfaceFitAnalysisPoint::DrawNormal(IGraphics& View) const { View.Vector(FSurfacePoint, FSurfaceNormal, 1.0, true); }

void TSurfaceFitAnalysisPoint::DrawWindow(IGraphics& View) const { DrawOrientatedBox(FWindow, View); }

// Three cases: a positive deviation draws the whole range, a zero deviation with a mean off the
// surface draws one line with a dot, and zero for both draws nothing because everything would fall
// on the surface point.
void TSurfaceFitAnalysisPoint::DrawSample(IGraphics& View) const {
  if (FStandardDeviationOffset > 0) {
    const TMVector Max = Along(*this, FMaximumOffset), Min = Along(*this, FMinimumOffset);
    // Two separate lines start at the surface point instead of one from Min to Max, so the drawing
    // still ties the sample to its surface point when both extremes lie on the same side.
    View.LineStart(FSurfacePoint);
    View.LineNext(Max);
    View.LineFinish();
    View.LineStart(FSurfacePoint);
    View.LineNext(Min);
    View.LineFinish();
    View.EditHandle(Min.X, Min.Y, Min.Z, eiHorizontalLine);
    View.EditHandle(Max.X, Max.Y, Max.Z, eiHorizontalLine);
    // Crosses mark one deviation either side of the mean: a mean of 0.03 with a deviation of 0.01
    // puts them at 0.02 and 0.04, with the dot at 0.03.
    for (double D : {FMeanOffset - FStandardDeviationOffset, FMeanOffset + FStandardDeviationOffset}) {
      const TMVector C = Along(*this, D);
      View.EditHandle(C.X, C.Y, C.Z, eiCross);
    }
    const TMVector M = Along(*this, FMeanOffset);
    View.EditHandle(M.X, M.Y, M.Z, eiDot);
  } else if (FMeanOffset != 0) {
    const TMVector M = Along(*this, FMeanOffset);
    View.LineStart(FSurfacePoint);
    View.LineNext(M);
    View.LineFinish();
    View.EditHandle(M.X, M.Y, M.Z, eiDot);
  }
}

// --- Meshes

void TSurfaceFitAnalysisMesh::Draw(IGraphics& View) const {
  for (int U = 0; U < FCountU; ++U) {
    // The line starts at V = 0 before the inner loop tests anything, so a mesh without points in V
    // has to leave here. The second pass guards U in the same way.
    if (FCountV == 0) break;
    View.LineStart(GetPoint(U, 0)->SurfacePoint());
    for (int V = 1; V < FCountV; ++V) View.LineNext(GetPoint(U, V)->SurfacePoint());
    View.LineFinish();
  }
  for (int V = 0; V < FCountV; ++V) {
    if (FCountU == 0) break;
    View.LineStart(GetPoint(0, V)->SurfacePoint());
    for (int U = 1; U < FCountU; ++U) View.LineNext(GetPoint(U, V)->SurfacePoint());
    View.LineFinish();
  }
}

void TSurfaceFitAnalysisMesh::DrawMeanSurface(IGraphics& View) const {
  // One grid line through the sample points, broken where a point lacks statistics; a piece needs
  // two points.
  auto DrawLine = [&View](int ACount, auto APoint) {
    int I = 0;
    while (I < ACount) {
      // Looks one point ahead so that a piece is opened only when it will get a second point. With
      // statistics on points 0, 1 and 3 of four, points 0 and 1 form a piece, 2 is skipped, and 3
      // is skipped because it has no neighbour left.
      if (I + 1 < ACount && APoint(I)->HasStatistics() && APoint(I + 1)->HasStatistics()) {
        View.LineStart(APoint(I)->SamplePoint());
        ++I;
        while (I < ACount && APoint(I)->HasStatistics()) View.LineNext(APoint(I++)->SamplePoint());
        View.LineFinish();
      } else {
        ++I;
      }
    }
  };
  for (int U = 0; U < FCountU; ++U) DrawLine(FCountV, [&](int V) { return GetPoint(U, V); });
  for (int V = 0; V < FCountV; ++V) DrawLine(FCountU, [&](int U) { return GetPoint(U, V); });
}

// Walks the border as one closed line: along V = 0, up the last U, back along the last V and down
// U = 0. For a 3 x 2 mesh it runs (0,0), (1,0), (2,0), (2,1), (1,1), (0,1) and back to (0,0).
void TSurfaceFitAnalysisMesh::DrawOutline(IGraphics& View) const {
  if (FCountU == 0 || FCountV == 0) return;
  View.LineStart(GetPoint(0, 0)->SurfacePoint());
  for (int U = 0; U < FCountU; ++U) View.LineNext(GetPoint(U, 0)->SurfacePoint());
  for (int V = 1; V < FCountV; ++V) View.LineNext(GetPoint(FCountU - 1, V)->SurfacePoint());
  // Starts at FCountU - 2 because the corner at FCountU - 1 was the last point of the side before.
  // With a single point in U the loop doesn't run.
  for (int U = FCountU - 2; U >= 0; --U) View.LineNext(GetPoint(U, FCountV - 1)->SurfacePoint());
  for (int V = FCountV - 2; V >= 0; --V) View.LineNext(GetPoint(0, V)->SurfacePoint());
  View.LineFinish();
}

void TSurfaceFitAnalysisMesh::DrawWindow(IGraphics& View) const { DrawOrientatedBox(FWindow, View); }

// Visits the points with U as the outer index. An empty mesh calls nothing, so the drawing and
// distance methods built on it need no size check of their own.
template <class F> void TSurfaceFitAnalysisMesh::ForEachPoint(F AFunction) const {
  for (int U = 0; U < FCountU; ++U)
    for (int V = 0; V < FCountV; ++V) AFunction(*GetPoint(U, V));
}

void TSurfaceFitAnalysisMesh::DrawWindows(IGraphics& View) const {
  ForEachPoint([&](const TSurfaceFitAnalysisPoint& P) { P.DrawWindow(View); });
}

void TSurfaceFitAnalysisMesh::DrawNormals(IGraphics& View) const {
  ForEachPoint([&](const TSurfaceFitAnalysisPoint& P) { P.DrawNormal(View); });
}

void TSurfaceFitAnalysisMesh::DrawSamples(IGraphics& View) const {
  ForEachPoint([&](const TSurfaceFitAnalysisPoint& P) { P.DrawSample(View); });
}

// Gives MaxDouble for a mesh without points, which SelectMesh can't take for a hit since it
// accepts distances below its pick radius.
double TSurfaceFitAnalysisMesh::MinimumScreenDistance(const TPoint& AScreenPoint, IGraphics& View) const {
  double Best = MaxDouble;
  ForEachPoint([&](const TSurfaceFitAnalysisPoint& P) {
    const double D = ScreenDistance(View.WorldToScreen(P.SurfacePoint()), AScreenPoint);
    if (D < Best) Best = D;
  });
  return Best;
}

// Leaves U and V at -1 when no point is near enough. Best starts at the pick radius, so the one
// comparison below serves both as the limit and as the search for the minimum.
void TSurfaceFitAnalysisMesh::NearestPoint(const TPoint& AScreenPoint, IGraphics& View, int AScreenDistance, int& U,
                                           int& V) const {
  U = V = -1;
  double Best = AScreenDistance;
  for (int I = 0; I < FCountU; ++I)
    for (int J = 0; J < FCountV; ++J) {
      const double D = ScreenDistance(View.WorldToScreen(GetPoint(I, J)->SurfacePoint()), AScreenPoint);
      // The strict comparison excludes a point exactly AScreenDistance away and keeps the first of
      // two equally near points, in U then V order.
      if (D < Best) {
        Best = D;
        U = I;
        V = J;
      }
    }
}

// --- The analysis

void TSurfaceFitAnalysis::Draw(IGraphics& View) const {
  for (const auto& M : FList) M->Draw(View);
}
void TSurfaceFitAnalysis::DrawMeanSurface(IGraphics& View) const {
  for (const auto& M : FList) M->DrawMeanSurface(View);
}
void TSurfaceFitAnalysis::DrawNormals(IGraphics& View) const {
  for (const auto& M : FList) M->DrawNormals(View);
}
void TSurfaceFitAnalysis::DrawWindows(IGraphics& View) const {
  for (const auto& M : FList) M->DrawWindows(View);
}
void TSurfaceFitAnalysis::DrawSamples(IGraphics& View) const {
  for (const auto& M : FList) M->DrawSamples(View);
}

double TSurfaceFitAnalysis::SelectByPoint(const TPoint& AScreenPoint, IGraphics& View) const {
  double Best = 1e33;
  // FVertexArray is flat, three numbers to a vertex, so nine entries are three vertices. An empty
  // array returns 1e33, far beyond a pick radius.
  for (size_t I = 0; I < FVertexArray.size() / 3; ++I) {
    const TPoint P = View.WorldToScreen(FVertexArray[3 * I], FVertexArray[3 * I + 1], FVertexArray[3 * I + 2]);
    const double D = ScreenDistance(P, AScreenPoint);
    if (D < Best) Best = D;
  }
  return Best;
}

// A single vertex inside is enough. Left and top count as inside while right and bottom don't, so
// rectangles sharing an edge never both claim a vertex on it.
bool TSurfaceFitAnalysis::SelectByRect(const TRect& ARegion, IGraphics& View) const {
  for (size_t I = 0; I < FVertexArray.size() / 3; ++I) {
    const TPoint P = View.WorldToScreen(FVertexArray[3 * I], FVertexArray[3 * I + 1], FVertexArray[3 * I + 2]);
    if (P.X >= ARegion.Left && P.X < ARegion.Right && P.Y >= ARegion.Top && P.Y < ARegion.Bottom) return true;
  }
  return false;
}

// Returns the index of the mesh with the nearest point inside the pick radius, or -1. Of two
// equally near meshes the lower index wins.
int TSurfaceFitAnalysis::SelectMesh(const TPoint& AScreenPoint, IGraphics& View, int AScreenDistance) const {
  int Found = -1;
  double Best = AScreenDistance;
  for (int I = 0; I < Count(); ++I) {
    const double D = FList[I]->MinimumScreenDistance(AScreenPoint, View);
    if (D < Best) {
      Best = D;
      Found = I;
    }
  }
  return Found;
}

} // namespace hulvane
