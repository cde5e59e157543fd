/*
 * Evaluates an n-sided surface as a weighted mean of corner interpolants, and builds this patch
 * and the least-squares ones from the fins of a face. For each footprint point
 * CalculateEdgeParameters first stores a distance in the edges; Weights and CornerParameters then
 * read those stored values, so they hold for the last point evaluated. Each edge answers for the
 * corner it shares with the next one. FTransform displaces the blended point along its normal, and
 * the drawing and polygon methods sample it over the footprint, edge by edge.
 */
#include "crossnet/surface/GregoryNPatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

TMVector GrAdd(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector GrSub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector GrMul(double S, const TMVector& A) { return {S * A.X, S * A.Y, S * A.Z}; }
// A length of 1e-30 or less gives the zero vector instead of a division by nearly nothing, so a
// degenerate corner ends with a zero normal.
TMVector GrUnit(const TMVector& A) {
  const double L = A.Length();
  return L > 1e-30 ? GrMul(1 / L, A) : TMVector{};
}
// A x B in the usual order.
TMVector GrCross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

// The start derivative of a curve's control polygon, pointing into the curve.
TMVector GrStartDerivative(TBSpline& C) {
  if (C.Count() < 2) return {};
  C.CalcKnot();
  const int k = C.Order();
  // A B-spline's end derivative is (k - 1) / span times the first leg of its control polygon. A
  // cubic (k = 4) with four points and clamped knots 0 to 1 has span 1, so the result is three
  // times that leg.
  const double Span = C.Knot(k) - C.Knot(1);
  if (!(std::fabs(Span) > 0)) return {};
  return GrMul((k - 1) / Span, GrSub(PointToVector(*C.GetPoint(1)), PointToVector(*C.GetPoint(0))));
}

// The end derivative, taken back into the curve.
TMVector GrEndDerivative(TBSpline& C) {
  if (C.Count() < 2) return {};
  C.CalcKnot();
  const int k = C.Order(), n = C.Count();
  // Mirrors the start rule: with n = k = 4 the span is knot 6 less knot 3.
  const double Span = C.Knot(n + k - 2) - C.Knot(n - 1);
  if (!(std::fabs(Span) > 0)) return {};
  return GrMul((k - 1) / Span, GrSub(PointToVector(*C.GetPoint(n - 2)), PointToVector(*C.GetPoint(n - 1))));
}

struct TGregoryCurveSample {
  TMVector P, dP, X, dX;
};

TGregoryCurveSample GrSample(const TNPatchEdge& E, double T) {
  TGregoryCurveSample S;
  const double t = std::clamp(T, E.MinT(), E.MaxT());
  const TNPatchEdgeDerivatives D = E.Derivatives(t);
  S.P = D.Point.Q;
  S.dP = D.Point.Qd;
  S.X = D.CrossBoundaryDerivative.Q;
  S.dX = D.CrossBoundaryDerivative.Qd;
  return S;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TGregoryNPatchEdge

void TGregoryNPatchEdge::CornerParameters(double& U, double& V) const {
  // Both values are ratios of distances, so that the two corners on a side agree along it. On side
  // 0 of four, at distance 1 from side 3 and 3 from side 1, edge 3's corner has U = 1/4 and edge
  // 0's has V = 3/4; the latter counts back from the end, which is 1/4 again on a curve running
  // from 0 to 1.
  const TFootprintNPatchEdge* N = NextFP();
  const TFootprintNPatchEdge* L = LastFP();
  const TFootprintNPatchEdge* NN = N ? N->NextFP() : nullptr;
  const double dE = EdgeParameters().Distance;
  const double dN = N ? N->EdgeParameters().Distance : 0;
  const double dL = L ? L->EdgeParameters().Distance : 0;
  const double dNN = NN ? NN->EdgeParameters().Distance : 0;
  U = dE + dNN > 0 ? dE / (dE + dNN) : 0;
  V = dN + dL > 0 ? dN / (dN + dL) : 0;
}

// The argument is ignored: a corner also needs the distances of neighbouring edges, so all of them
// are read from the edges themselves.
TMVector TGregoryNPatchEdge::F(const TFootprintNPatchEdgeParameters&) {
  double U = 0, V = 0;
  CornerParameters(U, V);
  return FNormal(U, V).Position;
}

TNPatchPoint TGregoryNPatchEdge::FNormal(const TFootprintNPatchEdgeParameters&) {
  double U = 0, V = 0;
  CornerParameters(U, V);
  return FNormal(U, V);
}

TNPatchPoint TGregoryNPatchEdge::FNormal(double u, double v) {
  TNPatchPoint Result;
  TNPatchEdge* N = Next();
  // Without a next side, an end vertex or both cross-boundary curves there is no corner to
  // interpolate, and the default point is returned without an error.
  if (!N || !Vertex2() || !CrossBoundaryDerivative() || !N->CrossBoundaryDerivative()) return Result;
  const TMVector Vx = Vertex2()->Position();
  // At the corner itself both parameters vanish and the twist weights are 0/0: the surface is the
  // corner point there.
  if (!(u + v > 0)) {
    Result.Position = Vx;
    const TMVector Dn = N->Derivative1(), De = Derivative2();
    Result.Normal = GrUnit(GrCross(GrUnit(Dn), GrUnit(De)));
    return Result;
  }
  const TGregoryCurveSample Se = GrSample(*this, MaxT() - v);
  const TGregoryCurveSample Sn = GrSample(*N, N->MinT() + u);
  // A and B are ribbons leaving the two sides. Each contains the corner's bilinear part, so their
  // sum counts it twice and one copy is subtracted below.
  const TMVector A = GrAdd(Se.P, GrMul(u, Se.X));
  const TMVector B = GrAdd(Sn.P, GrMul(v, Sn.X));
  const TMVector Dn = N->Derivative1(), De = Derivative2();
  const TMVector Wn = GrStartDerivative(*N->CrossBoundaryDerivative());
  const TMVector We = GrEndDerivative(*CrossBoundaryDerivative());
  const TMVector Base = GrAdd(Vx, GrAdd(GrMul(u, Dn), GrMul(v, De)));
  const TMVector T1 = GrAdd(Base, GrMul(u * v, Wn));
  const TMVector T2 = GrAdd(Base, GrMul(u * v, We));
  const double s = u + v;
  // At u = 0 Alpha is 1, so T1 alone is subtracted and its twist cancels the one in B, which
  // leaves this side's own cross-boundary derivative. At v = 0 T2 does the same for the next side.
  // With u = 0.1 and v = 0.3 the weights are 0.75 and 0.25.
  const double Alpha = v / s, Beta = u / s;
  Result.Position = GrSub(GrAdd(A, B), GrAdd(GrMul(Alpha, T1), GrMul(Beta, T2)));

  // Exact partial derivatives; E's boundary runs against v, hence the negated curve derivatives.
  const double dAlphaU = -v / (s * s), dAlphaV = u / (s * s);
  const double dBetaU = v / (s * s), dBetaV = -u / (s * s);
  const TMVector T1u = GrAdd(Dn, GrMul(v, Wn)), T1v = GrAdd(De, GrMul(u, Wn));
  const TMVector T2u = GrAdd(Dn, GrMul(v, We)), T2v = GrAdd(De, GrMul(u, We));
  const TMVector Ru = GrSub(GrAdd(Se.X, GrAdd(Sn.dP, GrMul(v, Sn.dX))),
                            GrAdd(GrAdd(GrMul(dAlphaU, T1), GrMul(Alpha, T1u)), GrAdd(GrMul(dBetaU, T2), GrMul(Beta, T2u))));
  const TMVector Rv = GrSub(GrAdd(GrMul(-1, GrAdd(Se.dP, GrMul(u, Se.dX))), Sn.X),
                            GrAdd(GrAdd(GrMul(dAlphaV, T1), GrMul(Alpha, T1v)), GrAdd(GrMul(dBetaV, T2), GrMul(Beta, T2v))));
  // The order matches Dn and De in the corner case above, so the normal does not flip as a point
  // reaches the corner.
  Result.Normal = GrUnit(GrCross(GrUnit(Ru), GrUnit(Rv)));
  return Result;
}

void TGregoryNPatchEdge::DrawRaw(IGraphics& View) {
  constexpr int Steps = 20;
  for (int Direction = 0; Direction < 2; ++Direction)
    for (int i = 0; i <= Steps; ++i) {
      for (int j = 0; j <= Steps; ++j) {
        const double u = Direction == 0 ? double(i) / Steps : double(j) / Steps;
        const double v = Direction == 0 ? double(j) / Steps : double(i) / Steps;
        const TMVector P = FNormal(u, v).Position;
        if (j == 0)
          View.LineStart(P);
        else
          View.LineNext(P);
      }
      View.LineFinish();
    }
  for (int i = 0; i <= Steps; ++i)
    for (int j = 0; j <= Steps; ++j) {
      const TNPatchPoint P = FNormal(double(i) / Steps, double(j) / Steps);
      View.Vector(P.Position, P.Normal, 1, false);
    }
  View.SetLineColor(clBlue);
  constexpr double h = 1e-4;
  // The border rows are left out so that u - h and u + h stay within 0 to 1: the first u is 0.05
  // and h is 0.0001.
  for (int i = 1; i < Steps; ++i)
    for (int j = 1; j < Steps; ++j) {
      const double u = double(i) / Steps, v = double(j) / Steps;
      const TMVector Du = GrSub(FNormal(u + h, v).Position, FNormal(u - h, v).Position);
      const TMVector Dv = GrSub(FNormal(u, v + h).Position, FNormal(u, v - h).Position);
      View.Vector(FNormal(u, v).Position, GrUnit(GrCross(GrUnit(Du), GrUnit(Dv))), 1, false);
    }
  View.SetLineColor(clWhite);
}

// ---------------------------------------------------------------------------------------------
// TGregoryNPatch

std::unique_ptr<TNPatchEdge> TGregoryNPatch::CreateEdge() { return std::make_unique<TGregoryNPatchEdge>(this); }

void TGregoryNPatch::UpdatePatch() {
  TFootprintNPatch::UpdatePatch();
  GenerateCrossBoundaryDerivative();
  // An origin given to SetTransformOrigin before an update is lost here and has to be set again
  // afterwards.
  FTransformOrigin = FCenterFP;
}

// With distances 1, 2, 3 and 4 to sides 0 to 3 of a loop running forwards, corner 0 gets 9 * 16 =
// 144 and corners 1 to 3 get 16, 4 and 36. On side 0 itself corners 1 and 2 drop to zero, which
// leaves the two corners lying on that side.
bool TGregoryNPatch::Weights(std::vector<double>& W) const {
  const int n = FEdges.Count();
  W.assign(size_t(n), 0);
  double Sum = 0;
  for (int k = 0; k < n; ++k) {
    // The edge after k along the loop, which need not be the next in the list: a loop walked
    // against its first edge runs backwards through the list.
    const TNPatchEdge* After = FootprintEdge(k)->Next();
    double w = 1;
    for (int j = 0; j < n; ++j)
      if (j != k && (After ? FEdges.GetEdge(j) != After : j != (k + 1) % n)) {
        // With the square, a weight's slope vanishes at the side as well as its value, so corners
        // away from a side do not bend the surface where it leaves that side.
        const double d = FootprintEdge(j)->EdgeParameters().Distance;
        w *= d * d;
      }
    W[size_t(k)] = w;
    Sum += w;
  }
  // An infinite or NaN sum is refused like a zero one, because the callers divide by the sum and
  // fall back to CornerAt instead.
  return Sum > 0 && std::isfinite(Sum);
}

TMVector TGregoryNPatch::F(const TMVector& PFootprint) {
  if (FEdges.Count() == 0) return {};
  CalculateEdgeParameters(PFootprint);
  std::vector<double> W;
  if (!Weights(W)) return CornerAt(PFootprint);
  double SumW = 0;
  TMVector Sum;
  for (int k = 0; k < FEdges.Count(); ++k) {
    if (W[size_t(k)] == 0) continue;
    TFootprintNPatchEdge* E = FootprintEdge(k);
    Sum = GrAdd(Sum, GrMul(W[size_t(k)], E->F(E->EdgeParameters())));
    SumW += W[size_t(k)];
  }
  return GrMul(1 / SumW, Sum);
}

TNPatchPoint TGregoryNPatch::FNormal(const TMVector& PFootprint) {
  TNPatchPoint Result;
  if (FEdges.Count() == 0) return Result;
  CalculateEdgeParameters(PFootprint);
  std::vector<double> W;
  if (!Weights(W)) {
    Result.Position = CornerAt(PFootprint);
    return Result;
  }
  double SumW = 0;
  TMVector Normal;
  for (int k = 0; k < FEdges.Count(); ++k) {
    if (W[size_t(k)] == 0) continue;
    TFootprintNPatchEdge* E = FootprintEdge(k);
    const TNPatchPoint P = E->FNormal(E->EdgeParameters());
    Result.Position = GrAdd(Result.Position, GrMul(W[size_t(k)], P.Position));
    Normal = GrAdd(Normal, GrMul(W[size_t(k)], P.Normal));
    SumW += W[size_t(k)];
  }
  Result.Position = GrMul(1 / SumW, Result.Position);
  // This is a mean of the corner normals, not the cross product of the blended surface's own
  // derivatives. Such a mean is generally shorter than 1, hence the rescaling.
  Result.Normal = GrUnit(Normal);
  return Result;
}

TMVector TGregoryNPatch::FTransform(const TMVector& PFootprint) {
  const int n = FEdges.Count();
  if (n == 0) return {};
  // FNormal also refreshes the side distances that the products below read, so it has to stay
  // ahead of them.
  const TNPatchPoint Surface = FNormal(PFootprint);
  const double r = GrSub(PFootprint, FTransformOrigin).Length();
  double Pi = 1;
  for (int j = 0; j < n; ++j) Pi *= std::pow(FootprintEdge(j)->EdgeParameters().Distance, 1.2);
  double Sigma = 0;
  for (int k = 0; k < n; ++k) {
    double Product = 1;
    for (int j = 0; j < n; ++j)
      if (j != k) Product *= std::pow(FootprintEdge(j)->EdgeParameters().Distance, 1.2);
    // Divided through by Pi, the bump is FMagnitude / (1 + r^3 * the sum of d^-1.2). With four
    // sides at distance 1 and r = 0.5, Sigma is 4 * 0.125 = 0.5 and Pi is 1, so h is two thirds of
    // FMagnitude.
    Sigma += r * r * r * Product;
  }
  // On the boundary both vanish: no displacement there.
  const double h = Sigma + Pi > 0 ? FMagnitude * Pi / (Sigma + Pi) : 0;
  return GrAdd(Surface.Position, GrMul(h, Surface.Normal));
}

void TGregoryNPatch::DrawTransform(IGraphics& View) {
  const int S = FSegments;
  for (int e = 0; e < FEdges.Count(); ++e) {
    const TFootprintNPatchEdge* E = FootprintEdge(e);
    for (int Direction = 0; Direction < 2; ++Direction)
      for (int i = 0; i <= S; ++i) {
        for (int j = 0; j <= S; ++j) {
          const double U = Direction == 0 ? double(i) / S : double(j) / S;
          const double V = Direction == 0 ? double(j) / S : double(i) / S;
          const TMVector P = FTransform(E->GenerateFootprintPoint(U, V));
          if (j == 0)
            View.LineStart(P);
          else
            View.LineNext(P);
        }
        View.LineFinish();
      }
  }
}

std::unique_ptr<TPolygonList> TGregoryNPatch::PolygonsTransformed() {
  auto Result = std::make_unique<TPolygonList>();
  const int S = FSegments;
  for (int e = 0; e < FEdges.Count(); ++e) {
    const TFootprintNPatchEdge* E = FootprintEdge(e);
    TMesh Mesh(S + 1, S + 1);
    for (int i = 0; i <= S; ++i)
      for (int j = 0; j <= S; ++j)
        Mesh.SetPoint(i, j, TRPoint(FTransform(E->GenerateFootprintPoint(double(i) / S, double(j) / S))));
    auto Sector = Mesh.Polygons();
    // An edge whose mesh yields no polygon list is skipped, and the others still go in.
    if (Sector) Result->TransferList(*Sector);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Builders

namespace {

// The patch over the face's loop, boundaries from the fins' edges and, when asked, tangents from
// the fins; nullptr for a fin that is not a network fin or an edge without a B-spline.
bool GrFillFromFace(TFootprintNPatch& Patch, const TFace& AFace, bool WithTangents) {
  if (AFace.Count() == 0) return false;
  for (TFin* Fin : AFace.Fins()) {
    auto* NetworkFin = dynamic_cast<TCNFin*>(Fin);
    auto* Edge = dynamic_cast<TCNEdge*>(Fin->Edge());
    // Edges added before this return stay in the patch, so a caller has to drop the patch on
    // false, as the builders below do.
    if (!NetworkFin || !Edge) return false;
    TBSpline* Boundary = &Edge->Position().BSpline();
    if (Boundary->Count() == 0) return false;
    Patch.AddEdge(Boundary, WithTangents ? &NetworkFin->TangentCurve().BSpline() : nullptr);
  }
  return true;
}

} // namespace

std::unique_ptr<TFootprintNPatch> CreateLSqrsNPatchC0(const TFace& AFace, bool AConfineCornerCreases) {
  auto Patch = std::make_unique<TLeastSquaresNPatch>();
  Patch->SetCornerCreasesConfined(AConfineCornerCreases);
  if (!GrFillFromFace(*Patch, AFace, false)) return nullptr;
  Patch->SetPatchType(lsptG0);
  Patch->SetFootprintType(fptUniform);
  // Update comes last, once the edges and both types are in place, so the caller gets a patch
  // already built from them.
  Patch->Update();
  return Patch;
}

std::unique_ptr<TFootprintNPatch> CreateLSqrsNPatchC1(const TFace& AFace, bool AConfineCornerCreases) {
  auto Patch = std::make_unique<TLeastSquaresNPatch>();
  Patch->SetCornerCreasesConfined(AConfineCornerCreases);
  // Each fin's tangent curve goes in with its boundary here, to serve the G1 type set below.
  if (!GrFillFromFace(*Patch, AFace, true)) return nullptr;
  Patch->SetPatchType(lsptG1);
  Patch->SetFootprintType(fptProjected);
  Patch->Update();
  return Patch;
}

std::unique_ptr<TFootprintNPatch> CreateGregoryNPatch(const TFace& AFace, bool AConfineCornerCreases) {
  auto Patch = std::make_unique<TGregoryNPatch>();
  Patch->SetCornerCreasesConfined(AConfineCornerCreases);
  // Tangents are asked for because every corner interpolant leaves its two sides along their
  // cross-boundary derivatives.
  if (!GrFillFromFace(*Patch, AFace, true)) return nullptr;
  Patch->SetFootprintType(fptUniform);
  Patch->Update();
  return Patch;
}

} // namespace hulvane
