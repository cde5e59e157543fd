/*
 * Evaluates points and derivatives of a surface spanned by four boundary edges, by weighting two
 * Hermite lofts against each other. Fuv and Derivatives take the same path: drop caches made from
 * older edge data, reread the edges whose parameter changed, then blend the lofts with
 * BrownWeight, or let one loft answer alone at a corner. Their caches are separate, so a call to
 * one does not fill the other's.
 */
#include "crossnet/surface/CNCoonsBrownPatch.h"

#include <cmath>

#include "crossnet/surface/CNHermiteLoft.h"
#include "kernel/PolygonList.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecops;

constexpr double BrownCornerTolerance = 1e-30;

// The four corners, where both weights are 0 / 0.
bool AtBrownCorner(double U, double V) {
  // Within the unit square each sum is zero at one corner only: at U = 1, V = 0, for instance, V +
  // 1 - U is 0.
  return std::fabs(U + V) < BrownCornerTolerance || std::fabs(V + 1 - U) < BrownCornerTolerance ||
         std::fabs(U + 1 - V) < BrownCornerTolerance || std::fabs(2 - U - V) < BrownCornerTolerance;
}

// The blending weight wA of loft A and its derivatives (wB = 1 - wA).
struct TBrownWeight {
  double W = 0, Wu = 0, Wv = 0, Wuu = 0, Wvv = 0, Wuv = 0;
};

// Must not be called at a corner, where l is 0. At U = 0.5, V = 0.25, g is 0.0625 and h is
// 0.03515625, so W is 0.64.
TBrownWeight BrownWeight(double U, double V) {
  const double g = U * U * (1 - U) * (1 - U), h = V * V * (1 - V) * (1 - V);
  const double gd = 2 * U * (1 - 3 * U + 2 * U * U), hd = 2 * V * (1 - 3 * V + 2 * V * V);
  const double gdd = 2 - 12 * U + 12 * U * U, hdd = 2 - 12 * V + 12 * V * V;
  const double l = g + h, l2 = l * l, l3 = l2 * l;
  return {g / l,
          gd * h / l2,
          -g * hd / l2,
          h * (l * gdd - 2 * gd * gd) / l3,
          g * (2 * hd * hd - l * hdd) / l3,
          gd * hd * (l - 2 * h) / l3};
}

} // namespace

TCNCoonsBrownPatch::TCNCoonsBrownPatch(TCNPatchEdges& APatchEdges)
    : FPatchEdges(APatchEdges), FEdgesRevision(APatchEdges.Revision()) {
  FUSegments = 10;
  FVSegments = 10;
  FISegments = 25;
}

TCNCoonsBrownPatch::~TCNCoonsBrownPatch() = default;

TMaxMin TCNCoonsBrownPatch::Size() const { return FPatchEdges.Size(); }

void TCNCoonsBrownPatch::ForgetStaleCaches() {
  if (FEdgesRevision == FPatchEdges.Revision()) return;
  FEdgesRevision = FPatchEdges.Revision();
  // -1 can mark an empty cache because it lies outside the 0 to 1 range of U and V.
  SavedU = SavedV = SavedUDerivatives = SavedVDerivatives = -1;
}

TMVector TCNCoonsBrownPatch::Fuv(double U, double V) {
  ForgetStaleCaches();
  // A parameter is recorded only once its edges have been read: an edge that raises leaves that
  // cache empty, never half filled.
  if (SavedU != U) {
    SavedU = -1;
    V0 = FPatchEdges.GetEdgeGeometry(0).Ft(U);
    V2 = FPatchEdges.GetEdgeGeometry(2).Ft(U);
    SavedU = U;
  }
  if (SavedV != V) {
    SavedV = -1;
    V1 = FPatchEdges.GetEdgeGeometry(1).Ft(V);
    V3 = FPatchEdges.GetEdgeGeometry(3).Ft(V);
    SavedV = V;
  }
  const TMVector A = HermiteLoftPoint(HermiteBasis(V), V0, NegatedCrossDerivative(V2));
  if (AtBrownCorner(U, V)) return A;
  const TMVector B = HermiteLoftPoint(HermiteBasis(U), V1, NegatedCrossDerivative(V3));
  const double wA = BrownWeight(U, V).W;
  return wA * A + (1 - wA) * B;
}

TSurfaceDerivatives TCNCoonsBrownPatch::Derivatives(double U, double V) {
  ForgetStaleCaches();
  if (SavedUDerivatives != U) {
    SavedUDerivatives = -1;
    VDerivatives0 = FPatchEdges.GetEdgeGeometry(0).Derivatives(U);
    VDerivatives2 = FPatchEdges.GetEdgeGeometry(2).Derivatives(U);
    HDerivativesU = HermiteBasisDerivatives(U);
  }
  if (SavedVDerivatives != V) {
    SavedVDerivatives = -1;
    VDerivatives1 = FPatchEdges.GetEdgeGeometry(1).Derivatives(V);
    VDerivatives3 = FPatchEdges.GetEdgeGeometry(3).Derivatives(V);
    HDerivativesV = HermiteBasisDerivatives(V);
  }
  // Recorded only after both blocks: if a V edge raises once new U values are in, the U cache
  // stays marked empty too.
  SavedUDerivatives = U;
  SavedVDerivatives = V;
  // Loft B runs along V and crosses in U, so the shared loft routine returns its derivatives with
  // U and V exchanged; transposing puts them back.
  const TSurfaceDerivatives B =
      TransposedDerivatives(HermiteLoftDerivatives(HDerivativesU, VDerivatives1, NegatedCrossDerivative(VDerivatives3)));
  if (AtBrownCorner(U, V)) return B;
  const TSurfaceDerivatives A = HermiteLoftDerivatives(HDerivativesV, VDerivatives0, NegatedCrossDerivative(VDerivatives2));
  const TBrownWeight w = BrownWeight(U, V);
  // wB = 1 - wA: its derivatives are those of wA negated.
  const double wB = 1 - w.W;
  TSurfaceDerivatives R;
  R.Q = w.W * A.Q + wB * B.Q;
  R.Qu = w.Wu * A.Q + w.W * A.Qu - w.Wu * B.Q + wB * B.Qu;
  R.Qv = w.Wv * A.Q + w.W * A.Qv - w.Wv * B.Q + wB * B.Qv;
  R.Quu = w.Wuu * A.Q + 2 * w.Wu * A.Qu + w.W * A.Quu - w.Wuu * B.Q - 2 * w.Wu * B.Qu + wB * B.Quu;
  // Unlike Wv, Wvv does not vanish on edge 0: at U = 0.5, V = 0 it is -32, so B's point still
  // enters Qvv there.
  R.Qvv = w.Wvv * A.Q + 2 * w.Wv * A.Qv + w.W * A.Qvv - w.Wvv * B.Q - 2 * w.Wv * B.Qv + wB * B.Qvv;
  R.Quv = w.Wuv * A.Q + w.Wu * A.Qv + w.Wv * A.Qu + w.W * A.Quv - w.Wuv * B.Q - w.Wu * B.Qv - w.Wv * B.Qu +
          wB * B.Quv;
  return R;
}

std::unique_ptr<TPolygonList> TCNCoonsBrownPatch::Polygons(TDigitisationQuality Quality, int GroupCount) {
  // The qualified call runs the base tessellation; an unqualified one would come back to this
  // override without end.
  return CNBorderSampledPolygons(TSurface::Polygons(Quality, GroupCount), *this, FBorderRuns, Quality, GroupCount);
}

} // namespace hulvane
