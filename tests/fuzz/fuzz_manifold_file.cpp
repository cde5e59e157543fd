// The ".man" manifold file, read, written and copied; a small result then has a face made from
// its vertices in file order and goes through the editing operations, so that arbitrary edge
// graphs (loops at one vertex, repeated edges, open chains) reach them.
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "crossnet/network/Manifold.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TManifold M;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { M.LoadFromStream(In, "fuzz.man"); });
  std::ostringstream Out;
  M.SaveToStream(Out);
  TManifold Copy;
  fuzz::Answer([&] { Copy.Assign(M); });
  fuzz::Answer([&] { Copy.DeleteStruts(); });
  // A handful of vertices reaches every branch of the editing operations.
  if (M.Vertices().Count() == 0 || M.Vertices().Count() > 16 || M.Edges().Count() > 64) return 0;
  std::vector<TVertex*> Loop;
  for (TVertex* V : M.Vertices()) Loop.push_back(V);
  TFace* Face = nullptr;
  fuzz::Answer([&] { Face = M.AddFace(std::span<TVertex* const>(Loop.data(), Loop.size())); });
  if (!Face) return 0;
  fuzz::Answer([&] { M.AddFace(Face->First()->Adjacent())->SetBoundary(true); });
  // Sewing relies on its callers for matching runs; any two runs of the boundary must still
  // leave a sound structure or an error.
  TManifold Sewn;
  if (!Sewn.Assign(M))
    for (TFace* F : Sewn.Faces())
      if (F->Boundary() && F->First()) {
        TFin* A = F->First();
        TFin* B = A->Next()->Next();
        fuzz::Answer([&] { Sewn.Sew({{A, A->Next()}, {B, B->Next()}}); });
        break;
      }
  Face->CalculateFaceNormalandCentre();
  for (TVertex* V : M.Vertices()) fuzz::Answer([&] { V->UpdateNormal(); });
  TManifold Single;
  fuzz::Answer([&] { Single.CreateFromFace(*Face); });
  M.ReverseEdgeOrientation();
  M.ReverseFaceOrientation();
  M.SaveToStream(Out);
  fuzz::Answer([&] { Face->Subdivide(Face->First(), Face->Last()); });
  fuzz::Answer([&] { M.Edges().First()->SubDivide({0.5, 0.5, 0.5}); });
  fuzz::Answer([&] { M.ContractEdge(M.Edges().Last()); });
  fuzz::Answer([&] { M.DeleteEdge(M.Edges().First()); });
  fuzz::Answer([&] { M.DeleteStruts(); });
  M.SaveToStream(Out);
  return 0;
}
