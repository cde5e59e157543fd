#pragma once
// The least-squares n-sided patch: one interpolant per side, a ribbon leaving the boundary along
// its cross-boundary derivative (in the G1 form made with the fins' tangent curves, in the G0 form
// from the neighbouring sides' end derivatives alone), blended with weights made of the other
// sides' squared footprint distances, so that the surface passes through every boundary.
#include "crossnet/surface/NPatch.h"

namespace hulvane {

enum TLeastSquaresNPatchType : uint8_t { lsptG0, lsptG1 };

class TLeastSquaresNPatchEdge : public TFootprintNPatchEdge {
public:
  explicit TLeastSquaresNPatchEdge(TNPatch* APatch) : TFootprintNPatchEdge(APatch) {}
  // The side interpolant at distance d and side parameter t.
  TMVector F(const TFootprintNPatchEdgeParameters& T) override;
  using TFootprintNPatchEdge::F;
};

class TLeastSquaresNPatch : public TFootprintNPatch {
public:
  TLeastSquaresNPatch() = default;
  std::unique_ptr<TNPatchEdge> CreateEdge() override;
  // The footprint, then the cross-boundary derivatives (curves normalised to 0..1).
  void UpdatePatch() override;
  // The blend of the side interpolants; at a footprint vertex, where every weight vanishes, the
  // loop's corner there.
  TMVector F(const TMVector& PFootprint) override;
  using TFootprintNPatch::F;

  TLeastSquaresNPatchType PatchType() const { return FPatchType; }
  void SetPatchType(TLeastSquaresNPatchType Value) { FPatchType = Value; }
  double DerivativeMultipier() const { return FDerivativeMultipier; }
  void SetDerivativeMultipier(double Value) { FDerivativeMultipier = Value; }

private:
  TLeastSquaresNPatchType FPatchType = lsptG0;
  double FDerivativeMultipier = 1.0;
};

} // namespace hulvane
