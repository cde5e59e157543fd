#pragma once
// The Coons-Gregory surface: a Boolean-sum Coons surface evaluated on demand from a face's four
// patch edges. Two cubic Hermite lofts across opposite edges, minus a bicubic Hermite tensor
// surface whose corner twists are Gregory's rational blends of the twists the adjacent edges carry
// at the current parameters: the surface interpolates every edge and its cross derivative even
// where the twists of two edges disagree at a corner (its mixed derivative there then depends on
// the direction of approach).
//
// The tensor part's coordinate matrices Mx, My, Mz are indexed [row, column] = [4 row + column],
// the row the U basis function and the column the V basis function:
//   row 0 (U = 0): edge 0 at 0, edge 2 at 0, d/dV of edge 1 at 0, at 1
//   row 1 (U = 1): edge 0 at 1, edge 2 at 1, d/dV of edge 3 at 0, at 1
//   row 2 (d/dU at U = 0): d/dU of edge 0 at 0, of edge 2 at 0, twists at (0, 0) and (0, 1)
//   row 3 (d/dU at U = 1): d/dU of edge 0 at 1, of edge 2 at 1, twists at (1, 0) and (1, 1)
// Fuv rewrites the four twist entries at every call.
//
// The edges are referenced and must outlive the surface. The caches of edge values are forgotten,
// and the matrices filled again, when the edges change through their own operations.
#include "crossnet/surface/CNBorderSamples.h"
#include "crossnet/surface/CNPatchEdges.h"
#include "kernel/Surface.h"

namespace hulvane {

class TCNCoonsGregoryPatch : public TSurface, public ICNBorderSampled {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCoonsGregoryPatch", &TSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // U and V segments 10, I segments 25, then Initialise.
  explicit TCNCoonsGregoryPatch(TCNPatchEdges& APatchEdges);
  ~TCNCoonsGregoryPatch() override;

  // Empties both caches and fills the matrices from the current patch edges (twists 0).
  void Initialise();
  // The box of the patch edges.
  TMaxMin Size() const override;
  TMVector Fuv(double U, double V) override;
  // Exact first and second partial derivatives, the rational twists included.
  TSurfaceDerivatives Derivatives(double U, double V) override;

  TCNPatchEdges& PatchEdges() const { return FPatchEdges; }
  using TSurface::Polygons;
  // With the border runs' points added.
  std::unique_ptr<TPolygonList> Polygons(TDigitisationQuality Quality, int GroupCount) override;
  const TCNBorderRuns& BorderRuns() const override { return FBorderRuns; }
  void SetBorderRuns(TCNBorderRuns ARuns) override { FBorderRuns = std::move(ARuns); }
  const TMMatrix& Mx() const { return FMx; }
  const TMMatrix& My() const { return FMy; }
  const TMMatrix& Mz() const { return FMz; }

private:
  // Initialise again when the edges have changed since the last time.
  void FollowEdges();
  TMVector MatrixEntry(int Row, int Column) const;
  void SetMatrixEntry(int Row, int Column, const TMVector& Value);

  TCNPatchEdges& FPatchEdges;
  TCNBorderRuns FBorderRuns;
  uint64_t FEdgesRevision = 0;
  TMMatrix FMx{}, FMy{}, FMz{};
  double SavedU = -1;
  double SavedV = -1;
  TCNPatchEdgeDerivatives V0, V2; // edges 0 and 2 at SavedU
  TCNPatchEdgeDerivatives V1, V3; // edges 1 and 3 at SavedV
  double SavedUDerivatives = -1;
  double SavedVDerivatives = -1;
  THermiteComponentDerivatives HDerivativesU, HDerivativesV;
  // Edges at the cached parameters; the cross derivatives of edges 2 and 3 stored negated.
  TCNPatchEdgeDerivatives UDerivatives0, UDerivatives2;
  TCNPatchEdgeDerivatives VDerivatives1, VDerivatives3;
};

} // namespace hulvane
