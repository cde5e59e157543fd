#pragma once
// The Coons-Brown surface: evaluated on demand from a face's four patch edges, not converted to
// control points. It blends the Hermite loft A across edges 0 and 2 with the loft B across edges 1
// and 3 by the convex weights wA = g / (g + h), wB = h / (g + h), g = U^2 (1 - U)^2 and
// h = V^2 (1 - V)^2, which vanish with their first derivatives on the borders where the other loft
// is the right one: the surface interpolates every edge and its cross derivative without a twist
// term. At the four corners, where both weights are undefined, the point is A and the derivatives
// are those of B.
//
// The edges are referenced and must outlive the surface. The last edge values read are cached, so
// that evaluating along a parameter line reads only the two edges that change; the caches are
// forgotten when the edges change through their own operations (a swap of U and V included).
#include "crossnet/surface/CNBorderSamples.h"
#include "crossnet/surface/CNPatchEdges.h"
#include "kernel/Surface.h"

namespace hulvane {

class TCNCoonsBrownPatch : public TSurface, public ICNBorderSampled {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCoonsBrownPatch", &TSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // U and V segments 10, I segments 25, both caches empty.
  explicit TCNCoonsBrownPatch(TCNPatchEdges& APatchEdges);
  ~TCNCoonsBrownPatch() override;

  // The box of the patch edges.
  TMaxMin Size() const override;
  TMVector Fuv(double U, double V) override;
  TSurfaceDerivatives Derivatives(double U, double V) override;

  TCNPatchEdges& PatchEdges() const { return FPatchEdges; }
  using TSurface::Polygons;
  // With the border runs' points added.
  std::unique_ptr<TPolygonList> Polygons(TDigitisationQuality Quality, int GroupCount) override;
  const TCNBorderRuns& BorderRuns() const override { return FBorderRuns; }
  void SetBorderRuns(TCNBorderRuns ARuns) override { FBorderRuns = std::move(ARuns); }

private:
  // Empties both caches when the edges have changed since they were filled.
  void ForgetStaleCaches();

  TCNPatchEdges& FPatchEdges;
  TCNBorderRuns FBorderRuns;
  uint64_t FEdgesRevision;
  double SavedU = -1;
  double SavedV = -1;
  TCNPatchEdgeVector V0, V2; // edges 0 and 2 at SavedU
  TCNPatchEdgeVector V1, V3; // edges 1 and 3 at SavedV
  double SavedUDerivatives = -1;
  double SavedVDerivatives = -1;
  THermiteComponentDerivatives HDerivativesU, HDerivativesV;
  TCNPatchEdgeDerivatives VDerivatives0, VDerivatives2; // at the cached U
  TCNPatchEdgeDerivatives VDerivatives1, VDerivatives3; // at the cached V
};

} // namespace hulvane
