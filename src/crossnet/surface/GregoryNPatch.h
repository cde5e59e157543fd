#pragma once
// The Gregory n-sided patch: one Coons-like interpolant per corner, built from the two boundaries
// and cross-boundary derivatives meeting there with a rational twist, blended with weights made of
// the distances to the sides that do not meet at that corner. It can be pushed along its normal by
// a smooth bump that vanishes on the boundary. Also the builders that make the n-sided patches of
// a network face.
#include <memory>

#include "crossnet/surface/LSqrsNPatch.h"
#include "crossnet/surface/NPatch.h"

namespace hulvane {

class TFace;
class TPolygonList;

class TGregoryNPatchEdge : public TFootprintNPatchEdge {
public:
  explicit TGregoryNPatchEdge(TNPatch* APatch) : TFootprintNPatchEdge(APatch) {}
  // The interpolant of the corner at this edge's end, at the distances the neighbouring sides hold.
  TMVector F(const TFootprintNPatchEdgeParameters& T) override;
  TNPatchPoint FNormal(const TFootprintNPatchEdgeParameters& T) override;
  // The corner interpolant and its normal at corner parameters u (along the next side away from
  // the corner) and v (back along this side).
  TNPatchPoint FNormal(double U, double V);
  // The corner's parameter square: grid lines, normals, and normals by central differences in blue.
  void DrawRaw(IGraphics& View);
  using TFootprintNPatchEdge::F;

private:
  // The corner parameters from the side distances.
  void CornerParameters(double& U, double& V) const;
};

class TGregoryNPatch : public TFootprintNPatch {
public:
  TGregoryNPatch() = default;
  std::unique_ptr<TNPatchEdge> CreateEdge() override;
  // The footprint, the cross-boundary derivatives, and the bump origin back at the centre.
  void UpdatePatch() override;
  TMVector F(const TMVector& PFootprint) override;
  TNPatchPoint FNormal(const TMVector& PFootprint) override;
  using TFootprintNPatch::F;
  // The surface point pushed along the normal by the bump: FMagnitude at the origin, 0 on the
  // boundary.
  TMVector FTransform(const TMVector& PFootprint);
  void DrawTransform(IGraphics& View);
  std::unique_ptr<TPolygonList> PolygonsTransformed();

  const TMVector& TransformOrigin() const { return FTransformOrigin; }
  void SetTransformOrigin(const TMVector& Value) { FTransformOrigin = Value; }
  double Magnitude() const { return FMagnitude; }
  void SetMagnitude(double Value) { FMagnitude = Value; }

private:
  // The corner weights at the current side parameters; false when they all vanish.
  bool Weights(std::vector<double>& W) const;

  TMVector FTransformOrigin;
  double FMagnitude = 1.0;
};

// The n-sided patches of a network face, whose fins must all be network fins (nullptr otherwise,
// or when an edge has no curve yet). The caller owns the patch. Meant for the patch face's
// builder registry.
std::unique_ptr<TFootprintNPatch> CreateLSqrsNPatchC0(const TFace& AFace, bool AConfineCornerCreases);
std::unique_ptr<TFootprintNPatch> CreateLSqrsNPatchC1(const TFace& AFace, bool AConfineCornerCreases);
std::unique_ptr<TFootprintNPatch> CreateGregoryNPatch(const TFace& AFace, bool AConfineCornerCreases);

} // namespace hulvane
