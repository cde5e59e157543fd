#pragma once
// The subdivision patch: a face of a network surface filled by repeated subdivision of a control
// mesh in the manner of Catmull and Clark. The mesh starts as the face's own polygon; each step
// splits every face into quadrilaterals about a face point and every edge at an edge point, and
// moves the interior vertices. The boundary is handled so that the limit surface interpolates the
// side curves and follows their cross-boundary tangents: boundary edge points lie on the side
// curves, boundary vertices never move, and the face points next to the boundary use corrected
// positions built from the sides and their cross-boundary derivatives.
//
// Along a side the parameter U runs from 0 at its first end (the side edge's Fin1 end) to 2 at
// the other; each split halves the intervals. Generating reparameterises the face's side curves
// and tangent curves to [0, 2].
#include <cstdint>
#include <memory>

#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNPatchBuilders.h"

namespace hulvane {

class TCNFin;
class TCNSubDivisionFin;

// Every step quadruples the mesh: a number of steps read from a file is held to this many, so
// that a stored option cannot ask for more memory than any surface needs (4^5 quadrilaterals per
// four-sided face).
inline constexpr int CNSubDivisionMaxIterations = 6;

enum TCNSubdivisionVertexType : uint8_t { vtInternal, vtCorner, vtEdge };
enum TCNSubdivisionEdgeDerivativeType : uint8_t { etdtContinuous, etdtDegenerate };

// A point of a side and the cross-boundary derivative there.
struct TCNSubDivisionBoundaryVector {
  TMVector Position;
  TMVector Derivative;
};

class TCNSubdivisionVertex : public TVertex {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSubdivisionVertex", &TVertex::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TVertex::TVertex;

  // 4 on the boundary, else the number of edges.
  int Valency() const { return OnBoundary() ? 4 : Count(); }
  bool OnBoundary() const { return FVertexType != vtInternal; }
  // Runs the fin's correction for the fin at this vertex of each of its edges.
  void CalculateBoundaryVertexSubdivisionPosition(int Iteration);

  TCNSubdivisionVertexType FVertexType = vtInternal;
  TMVector FNewPosition;
};

class TCNSubdivisionEdge : public TEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSubdivisionEdge", &TEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TEdge::TEdge;

  // A boundary edge: the side geometry, its fins and the cross-boundary derivatives along it.
  void Draw(IGraphics& View) override;
  // A boundary edge: the side's unit tangent at the fin's parameter; else the chord.
  TMVector EndTangent(int AEnd) const override;
  // The manifold split; a boundary edge's new half takes over the side, the parameters and the
  // derivative data.
  TEdgeSubDivisionResult SubDivide(const TMVector& APoint) override;

  // The edge lies on the side of the patch face's fin: side curves to [0, 2], ends at U = 0 and 2.
  void AssignFin(TCNFin* AFin);
  // The derivative type and coefficients from the neighbouring sides' derivatives.
  void GenerateDerivative();
  // The side point and cross-boundary derivative at U; zero for an interior edge.
  TCNSubDivisionBoundaryVector Ft(double U) const;
  bool OnBoundary() const { return FBoundaryFin != nullptr; }
  TCNFin* BoundaryFin() const { return FBoundaryFin; }

  TCNSubdivisionEdgeDerivativeType FEdgeDerivativeType = etdtContinuous;
  double FMinA = 0, FMaxA = 0, FMinB = 0, FMaxB = 0;
  TMVector ADerivative1, ADerivative0;
  TMVector FNewVertexPosition;
  TVertex* FNewVertex = nullptr;

private:
  TCNFin* FBoundaryFin = nullptr;
};

class TCNSubDivisionFin : public TFin {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSubDivisionFin", &TFin::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFin::TFin;

  // The parameter and the corrected position are copied from another subdivision fin.
  void Assign(const TFin& AFin) override;
  bool OnBoundary() const;
  // The boundary vector at a side parameter, or at one of the edge's two vertices. Raise
  // "TCNSubdivisionFin.FBoundary - Fin is not on a boundary" and "TCNSubdivisionFin.FBoundary -
  // Vertex does not belong to this edge".
  TCNSubDivisionBoundaryVector Ft(double T) const;
  TCNSubDivisionBoundaryVector Ft(const TVertex* AVertex) const;
  // The side's derivative at FU, pointing into the edge from this fin's vertex.
  TMVector Derivative() const;
  // The corrected position of the fin's vertex for the face points of the next step.
  void CalculateBoundaryVertexSubdivisionPosition(int Iteration);

  double FU = 0;
  TMVector FVertexSubdivisionPosition;

private:
  TCNSubdivisionEdge* BoundaryEdge(const char* AMessage) const;
};

class TCNSubDivisionFace : public TFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSubDivisionFace", &TFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFace::TFace;

  // The loop as a closed line strip.
  void Draw(IGraphics& View) override;
  // A polygon of the corners for a face of three or four fins.
  void CollectPolygons(TPolygonList& APolygons) const;

  TMVector FNewVertexPosition;
};

class TCNSubDivisionPatch : public ICNSubDivisionPatch {
public:
  // AIterations above 0 is the number of steps (at most CNSubDivisionMaxIterations), else 5.
  explicit TCNSubDivisionPatch(TFace* AFace, int AIterations = 0);
  ~TCNSubDivisionPatch() override;
  TCNSubDivisionPatch(const TCNSubDivisionPatch&) = delete;
  TCNSubDivisionPatch& operator=(const TCNSubDivisionPatch&) = delete;

  // The control mesh, then the subdivision steps. The messages of the boundary computations are
  // raised.
  void Generate();
  std::unique_ptr<TPolygonList> Polygons() override;
  // One point mesh per grid of quadrilaterals that a corner of the face starts (n grids of
  // 2^(steps - 1) x 2^(steps - 1)); a mesh of any other make-up gives one mesh per polygon.
  std::vector<std::unique_ptr<TMesh>> Meshes() override;
  // One two-point polyline per mesh edge.
  void SurfaceMesh(TPolylineList& APolylines) override;
  void Draw(IGraphics& View) override;
  int Iterations() const override { return FIterations; }

  TManifold& Mesh() const { return *FManifold; }

private:
  void BuildControlMesh();
  void Step(int Iteration);

  TFace* FFace;
  int FIterations;
  std::unique_ptr<TManifold> FManifold;
};

} // namespace hulvane
