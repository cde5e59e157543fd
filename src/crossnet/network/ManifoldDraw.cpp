// Diagnostic drawing of the manifold: vertices as handles with their numbers, edges as chords,
// faces shrunk a little towards their middles so that neighbours stay apart.
#include <string>
#include <vector>

#include "crossnet/network/Manifold.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineMeshing.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {
namespace {

using namespace vecmath;

constexpr TColor ManifoldFaceFillColor = 0xFF0000;
constexpr TColor ManifoldFaceLineColor = 0xFFFFFF;
constexpr double ManifoldFaceShrink = 0.95;
constexpr int ManifoldLabelOffset = 10; // pixels right and down of the point

// The offset is added in pixels and the shifted pixel is taken back to world space, so the number
// keeps the same distance from its point at any zoom. For a point at pixel (100, 50) the text goes
// to the world point under (110, 60).
void ManifoldLabel(IGraphics& View, const TMVector& At, int Number) {
  const TPoint P = View.WorldToScreen(At);
  const TMVector W = View.ScreenToWorld(P.X + ManifoldLabelOffset, P.Y + ManifoldLabelOffset);
  View.TextOut(W.X, W.Y, W.Z, std::to_string(Number));
}

void ManifoldOutline(IGraphics& View, const TPolygon& Polygon) {
  const TRPoint* First = Polygon.GetPoint(0);
  if (!First) return;
  View.LineStart(*First);
  for (int I = 1; I < Polygon.Count(); ++I)
    if (const TRPoint* P = Polygon.GetPoint(I)) View.LineNext(*P);
  View.LineNext(*First);
  View.LineFinish();
}

} // namespace

void TVertex::Draw(IGraphics& View) {
  DrawRaw(View);
  DrawIndex(View);
}

void TVertex::DrawRaw(IGraphics& View) { View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiCross); }

void TVertex::DrawIndex(IGraphics& View) { ManifoldLabel(View, FPosition, Index()); }

void TVertex::DrawVertexNormal(IGraphics& View) {
  // The limit lets a unit normal through despite rounding and skips one that is still zero.
  if (Len(FNormal) > 0.9) View.Vector(FPosition, FNormal, 1, false);
}

// Joins the tangent tips of successive edges around the vertex, so a full ring of edges gives a
// closed polygon. The step limit ends the walk even if Next never leads back to the first edge;
// two edges or fewer would span no polygon.
void TVertex::DrawRoundVertex(IGraphics& View) {
  if (Count() <= 2) return;
  TEdge* First = FirstEdge();
  TEdge* E = First;
  for (int Step = 0; Step < Count(); ++Step) {
    TEdge* N = Next(E);
    if (!N) return;
    View.Line(vecmath::Add(FPosition, E->GetFin(this)->Tangent()), vecmath::Add(FPosition, N->GetFin(this)->Tangent()));
    E = N;
    if (E == First) return;
  }
}

void TEdge::Draw(IGraphics& View) { DrawRaw(View); }

void TEdge::DrawRaw(IGraphics& View) {
  // Each fin's position is one end of the edge, so the chord needs both fins.
  if (FFin1 && FFin2) View.Line(FFin1->Position(), FFin2->Position());
}

void TEdge::DrawTangents(IGraphics& View) {
  for (TFin* F : {FFin1.get(), FFin2.get()})
    if (F) View.Vector(F->Position(), F->Tangent(), 1, false);
}

void TEdge::DrawFins(IGraphics& View) {
  for (TFin* F : {FFin1.get(), FFin2.get()})
    if (F) F->Draw(View);
}

void TEdge::DrawIndex(IGraphics& View) {
  if (!FFin1 || !FFin2) return;
  const TMVector M = Mul(Add(FFin1->Position(), FFin2->Position()), 0.5);
  View.TextOut(M.X, M.Y, M.Z, std::to_string(Index()));
}

void TFace::Draw(IGraphics& View) { DrawPolygon(View); }

void TFace::DrawRaw(IGraphics& View) { DrawPolygon(View); }

void TFace::DrawPolygon(IGraphics& View) {
  if (Boundary()) return;
  std::vector<TMVector> Points;
  for (TFin* F : LoopFins()) Points.push_back(F->Position());
  if (Points.empty()) return;
  TMVector Mean;
  for (const TMVector& P : Points) Mean = vecmath::Add(Mean, P);
  Mean = Mul(Mean, 1.0 / static_cast<double>(Points.size()));
  TPolyline Outline;
  // Each corner moves 5 percent of its way to the mean: with the mean at x = 10, a corner at x =
  // 20 is drawn at 10 + 0.95 * 10 = 19.5.
  for (const TMVector& P : Points) Outline.Add(vecmath::Add(Mean, Mul(Sub(P, Mean), ManifoldFaceShrink)));
  // The first corner goes through the same formula again, so it lands on exactly the same point
  // and closes the outline before meshing.
  Outline.Add(vecmath::Add(Mean, Mul(Sub(Points.front(), Mean), ManifoldFaceShrink)));
  const std::unique_ptr<TPolygonList> Polygons = MeshPolyline(Outline);
  for (int I = 0; I < Polygons->Count(); ++I) {
    Polygons->GetPolygon(I)->SetFillColor(ManifoldFaceFillColor);
    View.Polygon(*Polygons->GetPolygon(I));
  }
  View.SetLineColor(ManifoldFaceLineColor);
  View.Polyline(Outline);
  for (int I = 0; I < Polygons->Count(); ++I) ManifoldOutline(View, *Polygons->GetPolygon(I));
}

// Shows the stored centre and normal as they are; nothing here recomputes them after a vertex has
// moved.
void TFace::DrawNormal(IGraphics& View) { View.Vector(FFaceCentre, FFaceNormal, 1, false); }

// Takes the corners unshrunk: shrinking towards the mean leaves the mean in place, so the number
// still sits in the middle of the drawn polygon. Boundary faces get a number too, although
// DrawPolygon skips them.
void TFace::DrawIndex(IGraphics& View) {
  const std::vector<TFin*> Loop = LoopFins();
  if (Loop.empty()) return;
  TMVector Mean;
  for (TFin* F : Loop) Mean = vecmath::Add(Mean, F->Position());
  Mean = Mul(Mean, 1.0 / static_cast<double>(Loop.size()));
  View.TextOut(Mean.X, Mean.Y, Mean.Z, std::to_string(Index()));
}

void TManifoldObjects::Draw(IGraphics& View) {
  for (size_t I = 0; I < FList.size(); ++I) FList[I]->Draw(View);
}

void TManifoldObjects::DrawRaw(IGraphics& View) {
  for (size_t I = 0; I < FList.size(); ++I) FList[I]->DrawRaw(View);
}

void TVertices::DrawIndices(IGraphics& View) {
  for (TVertex* V : *this) V->DrawIndex(View);
}

void TVertices::DrawVertexNormals(IGraphics& View) {
  for (TVertex* V : *this) V->DrawVertexNormal(View);
}

void TVertices::DrawRoundVertices(IGraphics& View) {
  for (TVertex* V : *this) V->DrawRoundVertex(View);
}

void TEdges::DrawIndices(IGraphics& View) {
  for (TEdge* E : *this) E->DrawIndex(View);
}

void TManifold::Draw(IGraphics& View) {
  FVertices->Draw(View);
  FEdges->Draw(View);
  FFaces->Draw(View);
}

} // namespace hulvane
