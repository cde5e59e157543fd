#include "kernel/CurveAnalysis.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

// The neighbours of (I, J) in U and in V, the point itself standing in at the mesh's edges.
struct TMeshNeighbours {
  TMVector UBefore, UAfter, VBefore, VAfter;
};

TMeshNeighbours Neighbours(const TMesh& Mesh, int I, int J) {
  return {Mesh.VectorAt(I > 0 ? I - 1 : I, J), Mesh.VectorAt(I < Mesh.NumU() - 1 ? I + 1 : I, J),
          Mesh.VectorAt(I, J > 0 ? J - 1 : J), Mesh.VectorAt(I, J < Mesh.NumV() - 1 ? J + 1 : J)};
}

} // namespace

void MeshPointNormal(const TMesh& Mesh, int I, int J, TMVector& Normal) {
  const TMeshNeighbours N = Neighbours(Mesh, I, J);
  const TMVector U = NormaliseVector(VectorSubtract(N.UBefore, N.UAfter));
  const TMVector V = NormaliseVector(VectorSubtract(N.VBefore, N.VAfter));
  Normal = NormaliseVector(CrossProduct(V, U)); // U x V
}

void MeshPointTangentU(const TMesh& Mesh, int I, int J, TMVector& Tangent) {
  const TMeshNeighbours N = Neighbours(Mesh, I, J);
  Tangent = NormaliseVector(VectorSubtract(N.UBefore, N.UAfter));
}

void MeshPointTangentV(const TMesh& Mesh, int I, int J, TMVector& Tangent) {
  const TMeshNeighbours N = Neighbours(Mesh, I, J);
  Tangent = NormaliseVector(VectorSubtract(N.VBefore, N.VAfter));
}

} // namespace hulvane
