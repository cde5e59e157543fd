#pragma once
// Regular subdivision of an n-sided face of a network surface's manifold into n four-sided faces
// about a new centre vertex: every side is split at half its length and a spoke runs from the
// centre to each split point. The spokes are cubic Beziers that leave the sides in the direction
// the neighbouring sides' derivatives suggest, and for more than four sides their inner control
// points lie in one plane, so that the patches built on them later join smoothly at the centre.
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetPoints.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TCNEdge;
class TFace;
class TFin;
class TVertex;
class TCNRegularSubDivision;

// One side of the face and the spoke made for it. The spoke is the cubic P0, P1, P2, P3 from the
// centre to the split point: the quadratic P3, Q, P0 raised to degree three.
class TCNRegularSubDivisionEdge {
public:
  TCNRegularSubDivisionEdge(TFin* AFin, TCNRegularSubDivision* ASubDivision);

  // P3, its parameter on the side's geometry and its bead on the side's curve.
  void FindEdgeSubDivisionPoint();
  // The spoke's direction at the split point, P2 and Q.
  void FindQPoint();
  void FindP1Point();
  // Splits the side at P3; the fin becomes the face's fin at the new vertex.
  void SubDivideEdge();
  // The side split, then the spoke from the centre to the split point.
  void SubDivideFace();
  // Straight cross-boundary tangent curves on both sides of the spoke.
  void GenerateTangents();
  void Draw(IGraphics& View);

  TFin* Fin() const { return FFin; }
  TCNEdge* Spoke() const { return FEdge; }

  double SubDivisionEdgeT = 0;
  double SubDivisionTangentT = 0.5;
  TCNBeadAddress SubDivisionBead = NullBeadAddress;
  TMVector P3, P2, P1, Q;

private:
  TCNRegularSubDivision* FSubdivision;
  TFin* FFin;
  TCNEdge* FEdge = nullptr;
};

class TCNRegularSubDivision {
public:
  explicit TCNRegularSubDivision(TFace* AFace);
  ~TCNRegularSubDivision();
  TCNRegularSubDivision(const TCNRegularSubDivision&) = delete;
  TCNRegularSubDivision& operator=(const TCNRegularSubDivision&) = delete;

  // True when the subdivision failed (the manifold may then be partly divided); nothing raises.
  bool SubDivide(TFace* AFace);
  void Draw(IGraphics& View);

  int Count() const { return static_cast<int>(FEdges.size()); }
  TCNRegularSubDivisionEdge* GetEdge(int Index) const { return FEdges.at(static_cast<size_t>(Index)).get(); }
  TVertex* Centre() const { return FCentre; }
  TFace* Face() const { return FFace; }

  // The centre point.
  TMVector P0;

private:
  void Run();

  TVertex* FCentre = nullptr;
  TFace* FFace;
  std::vector<std::unique_ptr<TCNRegularSubDivisionEdge>> FEdges;
};

// Creates a subdivision, runs it on the face and frees it; true when it failed.
bool SubDivideRegular(TFace& AFace);

} // namespace hulvane
