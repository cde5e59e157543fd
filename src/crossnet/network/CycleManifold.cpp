/*
 * Turns cells of four corner points into closed manifolds of faces, edges and boundary loops, for
 * point meshes and for sets of B-spline surfaces. AddCell stores a cell as a cycle of fins and
 * notes it in the records of the edges it touches; GenerateFacesFromNeighbours then steps from
 * face to face through these records, and GenerateBoundaryFaces closes the fins left open. The
 * records hang on the edges' construction pointers, so the faces have to be made while the
 * TCycleManifoldBuild that owns them is alive. A set of surfaces is built and zipped in a separate
 * manifold before it is copied to the target, whereas a single surface links its two loops
 * directly, without cycles.
 */
#include "crossnet/network/CycleManifold.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "crossnet/network/SurfaceManifold.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Corners of a cell coincide within this per coordinate.
constexpr double CycleManifoldCornerTolerance = 1e-4;
// Boundary tangents count as one direction within this.
constexpr double CycleManifoldTangentTolerance = 1e-4;

const char* const CycleManifoldPolygonNonManifold =
    "CycleManifold.ConstructManifoldFromPolygons - Polygon Data Contains Non-Manifold Data ";

// Null for an edge whose construction pointer is not set. The pointer is untyped, so this cast is
// right only while edges carry nothing but records there; faces carry the cycle's FData instead.
TCycleNeighbours* CycleManifoldRecord(const TEdge* AEdge) {
  return static_cast<TCycleNeighbours*>(AEdge->ConstructionData());
}

// The records, cycles and scratch pointers of one construction; the destructor clears every
// construction pointer of the manifold's edges and faces, also when the construction raises.
struct TCycleManifoldBuild {
  TManifold* Manifold;
  // Held by pointer because fins' records and the neighbour list keep raw addresses, which must
  // stay valid while these vectors grow.
  std::vector<std::unique_ptr<TFaceCycle>> Cycles;
  std::vector<std::unique_ptr<TCycleNeighbours>> Records;

  explicit TCycleManifoldBuild(TManifold& AManifold) : Manifold(&AManifold) {}
  TCycleManifoldBuild(const TCycleManifoldBuild&) = delete;
  TCycleManifoldBuild& operator=(const TCycleManifoldBuild&) = delete;
  ~TCycleManifoldBuild() {
    // The destructor body runs before the members are destroyed, so no edge is left pointing to a
    // freed record.
    for (TEdge* E : Manifold->Edges()) E->SetConstructionData(nullptr);
    for (TFace* F : Manifold->Faces()) F->SetConstructionData(nullptr);
  }

  TFaceCycle* NewCycle(TObject* AData) {
    Cycles.push_back(std::make_unique<TFaceCycle>());
    Cycles.back()->FData = AData;
    return Cycles.back().get();
  }

  // Adds the cell with the corners in loop order as one cycle. Corners that fall on one vertex
  // give no side; a cell with fewer than three distinct vertices is a line or a point and is left
  // out, together with the vertices it added. ANonManifold raises on a third cycle at an edge.
  void AddCell(const std::array<TMVector, 4>& ACorners, TObject* AData,
               const std::function<void(TEdge*)>& ANonManifold) {
    auto Same = [](const TMVector& A, const TMVector& B) { return VectorsEqual(A, B, CycleManifoldCornerTolerance); };
    const auto& C = ACorners;
    // Two pairs of coinciding corners flatten the cell to a line or a point. Testing this before
    // any vertex is looked up means there is nothing to undo.
    if ((Same(C[0], C[1]) && Same(C[2], C[3])) || (Same(C[0], C[2]) && Same(C[1], C[3])) ||
        (Same(C[0], C[3]) && Same(C[2], C[1])))
      return;
    std::array<TVertex*, 4> V{};
    // Needed for cells that pass the test above and still collapse: with corners 0, 1 and 2 on one
    // point and corner 3 apart, no two pairs coincide, yet only two distinct vertices result.
    std::vector<TVertex*> Added;
    for (size_t K = 0; K < 4; ++K) {
      V[K] = Manifold->Vertices().GetVertexByLocation(C[K]);
      if (!V[K]) {
        V[K] = Manifold->AddVertex(C[K]);
        Added.push_back(V[K]);
      }
    }
    std::vector<TVertex*> Distinct;
    for (TVertex* X : V)
      if (std::find(Distinct.begin(), Distinct.end(), X) == Distinct.end()) Distinct.push_back(X);
    if (Distinct.size() < 3) {
      // Vertices that were found rather than added may already carry edges of earlier cells, so
      // they stay.
      for (TVertex* X : Added) Manifold->Vertices().Delete(X);
      return;
    }
    TFaceCycle* Cycle = NewCycle(AData);
    for (size_t K = 0; K < 4; ++K) {
      TVertex* A = V[K];
      TVertex* B = V[(K + 1) % 4];
      // A triangle arrives as a, b, c, c: the side from c to c is skipped and the cycle gets the
      // three fins for ab, bc and ca.
      if (A == B) continue;
      TEdge* E = Manifold->FindEdge(A, B);
      // Only an edge made here gets a record, so the first cell must meet a manifold without
      // edges; an edge from elsewhere would be found with a null record. Both callers start from
      // an empty manifold.
      if (!E) {
        E = Manifold->AddEdge(A, B);
        Records.push_back(std::make_unique<TCycleNeighbours>());
        E->SetConstructionData(Records.back().get());
      }
      TCycleNeighbours* R = CycleManifoldRecord(E);
      // The callback must not return: the assignment below would replace Cycle2 and lose the
      // second cell.
      if (R->Cycle1 && R->Cycle2) ANonManifold(E);
      // A fin belongs to the vertex it runs to, so the fin at B stands for the side from A to B.
      Cycle->Add(E->GetFin(B));
      (R->Cycle1 ? R->Cycle2 : R->Cycle1) = Cycle;
    }
  }
};

// Links the cycle's fins into one loop and makes its face; the cycle is reversed first when its
// fins are taken by a face already made.
TFace* CycleManifoldFaceFromCycle(TManifold& AManifold, TFaceCycle& ACycle) {
  // Two neighbours that both run from A to B collect the same fin at B. The later one finds it
  // taken and moves to the other side of all its edges. If fins on both sides are already taken,
  // neither direction fits its neighbours and the cycle cannot become a face.
  bool Taken = false, AdjacentTaken = false;
  for (TFin* F : ACycle.FList) {
    Taken = Taken || F->Face();
    AdjacentTaken = AdjacentTaken || F->Adjacent()->Face();
  }
  if (Taken) {
    if (AdjacentTaken) throw Exception("CycleManifold.ConstructManifoldFromPolygons - Cycle Not Generated Face");
    ACycle.Reverse();
  }
  const int N = ACycle.Count();
  for (int K = 0; K < N; ++K) {
    TFin* F = ACycle.GetFin(K);
    TFin* Next = ACycle.GetFin((K + 1) % N);
    F->SetNext(Next);
    Next->SetLast(F);
  }
  return AManifold.AddFace(ACycle.First());
}

// Makes the faces of all cycles, growing outwards from each face through its edges so that
// neighbours take opposite fins.
void GenerateFacesFromNeighbours(TManifold& AManifold, size_t ACycleCount) {
  // Holds the edges where one of two cycles has its face and the other has not. An edge with two
  // cycles enters at Count 1 and leaves at Count 2; an edge with one cycle is complete at Count 1
  // and never enters.
  TCycleNeighboursList List;
  // Every pass makes one face of a cycle not done before, or ends.
  for (size_t Pass = 0; Pass <= ACycleCount; ++Pass) {
    TFaceCycle* Cycle = nullptr;
    if (List.Count() == 0) {
      // An empty list means that the connected part in hand is finished. Any edge with no cycle
      // done starts the next part, whose orientation is independent of the earlier ones; if there
      // is none, all is done.
      for (TEdge* E : AManifold.Edges())
        if (TCycleNeighbours* R = CycleManifoldRecord(E); R && R->Cycle1 && R->NotDone()) {
          Cycle = R->Cycle1;
          break;
        }
      if (!Cycle) return;
    } else {
      // Entries are taken from the front and added at the back, so growth is breadth first. One
      // cycle of the entry must be done, and the other is the next face to make.
      TCycleNeighbours* R = List.First();
      if (R->Cycle1 && R->Cycle1->FDone)
        Cycle = R->Cycle2;
      else if (!(R->Cycle2 && R->Cycle2->FDone))
        throw Exception(
            "CycleManifold.GenerateFacesFromNeighbours - CycleEdge found in Neighbours which should not be there");
      else
        Cycle = R->Cycle1;
      if (!Cycle || Cycle->FDone)
        throw Exception(
            "CycleManifold.GenerateFacesFromNeighbours - CycleEdge found in Neighbours which should not be there");
    }
    TFace* Face = CycleManifoldFaceFromCycle(AManifold, *Cycle);
    Cycle->FDone = true;
    // The surface moves from the cycle to the face, where ConstructManifoldFromBSplineSurfaces
    // picks it up.
    Face->SetConstructionData(Cycle->FData);
    for (TFin* F : Face->Fins()) {
      TCycleNeighbours* R = CycleManifoldRecord(F->Edge());
      if (!R) continue;
      ++R->Count;
      if (R->Complete())
        List.Remove(R);
      else
        List.Add(R);
    }
  }
}

// Gives an open fin that runs to the vertex. LinkBoundaryFin accepts the null returned when there
// is none, so callers pass the result straight on.
TFin* CycleManifoldFirstOpenFin(const TVertex* AVertex) {
  for (TEdge* E : AVertex->Edges()) {
    TFin* F = E->GetFin(AVertex);
    if (F && !F->Next()) return F;
  }
  return nullptr;
}

// Both directions are set together, because open ends are recognised by a missing Next on one fin
// and a missing Last on the other.
void CycleManifoldLink(TFin* F, TFin* Next) {
  F->SetNext(Next);
  Next->SetLast(F);
}

// Links an open fin to the open fin that continues the boundary at its vertex: the only one, or,
// where several chains meet, the sewing fin whose edge leaves in the direction F's edge leaves.
// ADepth bounds the chain of links that one call may set off.
void LinkBoundaryFin(TFin* F, int ADepth) {
  if (!F || F->Next() || ADepth < 0) return;
  TVertex* V = F->Vertex();
  if (!V) return;
  std::vector<TFin*> Candidates;
  for (TEdge* E : V->Edges()) {
    // Skipping F's own edge keeps the boundary from turning straight back along the edge it came
    // by.
    if (E == F->Edge()) continue;
    TFin* AtV = E->GetFin(V);
    TFin* Far = AtV ? AtV->Adjacent() : nullptr;
    // The candidate has to leave V and have no predecessor. An edge that starts and ends at V is
    // excluded.
    if (Far && !Far->Last() && Far->Vertex() != V) Candidates.push_back(Far);
  }
  if (Candidates.size() == 1) {
    CycleManifoldLink(F, Candidates.front());
    return;
  }
  for (TFin* C : Candidates) {
    if (!dynamic_cast<TSewFin*>(C)) continue;
    if (VectorsEqual(C->Adjacent()->Tangent(), F->Tangent(), CycleManifoldTangentTolerance)) {
      CycleManifoldLink(F, C);
      // Each link uses up one candidate. With two chains arriving at V and two leaving, one match
      // by tangent leaves a single candidate for the other fin, which this call can then link
      // without a tangent test.
      LinkBoundaryFin(CycleManifoldFirstOpenFin(V), ADepth - 1);
      return;
    }
  }
}

// Closes an open chain that ends at F where it began; true when it did.
bool CloseBoundaryChain(TFin* F, size_t AFinBound, int ADepth) {
  // Walks back to the start of the chain; the step bound stops the walk if the links run into a
  // ring that does not contain F.
  TFin* First = F;
  for (size_t Steps = 0; First->Last(); ++Steps) {
    if (Steps > AFinBound) return false;
    First = First->Last();
    if (First == F) return false;
  }
  // The chain closes only if its first fin leaves the vertex at which F arrives. Two chains that
  // each start and end at one shared vertex thus become two separate loops.
  if (First->Adjacent()->Vertex() != F->Vertex()) return false;
  CycleManifoldLink(F, First);
  LinkBoundaryFin(CycleManifoldFirstOpenFin(F->Vertex()), ADepth);
  return true;
}

// Chains the fins without faces into loops and closes each by a boundary face; true on failure.
bool GenerateBoundaryFaces(TManifold& AManifold) {
  // An edge with no links on either fin belongs to no face, so there is no boundary to continue
  // from it.
  for (TEdge* E : AManifold.Edges())
    if (!E->Fin1()->Next() && !E->Fin1()->Last() && !E->Fin2()->Next() && !E->Fin2()->Last()) return true;
  const int Depth = 2 * AManifold.Edges().Count();
  for (TEdge* E : AManifold.Edges()) {
    if (!E->Fin1()->Next())
      LinkBoundaryFin(E->Fin1(), Depth);
    else if (!E->Fin2()->Next())
      LinkBoundaryFin(E->Fin2(), Depth);
  }
  const size_t FinBound = 2 * static_cast<size_t>(AManifold.Edges().Count());
  // Every pass that goes on closes a chain, so there are at most as many passes as fins.
  for (size_t Pass = 0; Pass <= FinBound; ++Pass) {
    bool Closed = false;
    // Closing one chain can leave a single candidate for another fin at the same vertex, and the
    // longer chain that results may be closable only in the next pass.
    for (TEdge* E : AManifold.Edges()) {
      TFin* F = !E->Fin1()->Next() ? E->Fin1() : (!E->Fin2()->Next() ? E->Fin2() : nullptr);
      if (F && CloseBoundaryChain(F, FinBound, Depth)) Closed = true;
    }
    if (!Closed) break;
  }
  // All links are checked before the first boundary face is added, so a failure leaves no partial
  // set of them.
  for (TEdge* E : AManifold.Edges())
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (!F->Next() || !F->Last()) return true;
  // AddFace covers the whole loop of the fin, so the other fins of that loop are skipped and each
  // loop gets one face.
  for (TEdge* E : AManifold.Edges())
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (!F->Face()) AManifold.AddFace(F)->SetBoundary(true);
  return false;
}

// Indices run to the last point, so 4 by 3 points give U = 3 and V = 2. The order goes round the
// cell, not row by row, as AddCell and the side table of the single surface expect.
std::array<TMVector, 4> CycleManifoldSurfaceCorners(const TMesh& AMesh) {
  const int U = AMesh.NumU() - 1;
  const int V = AMesh.NumV() - 1;
  return {AMesh.VectorAt(0, 0), AMesh.VectorAt(U, 0), AMesh.VectorAt(U, V), AMesh.VectorAt(0, V)};
}

// A bilinear surface through the first four loop positions (a triangle's third repeated).
void CycleManifoldBilinearSurface(TSurfaceFace& AFace) {
  std::vector<TMVector> P;
  for (TFin* F : AFace.Fins()) P.push_back(F->Position());
  if (P.size() == 3)
    P.push_back(P[2]);
  else if (P.size() != 4)
    return;
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  // Loop order is turned into grid order: P[2] lies opposite P[0] and goes to (1, 1). For a
  // triangle P[2] and P[3] are equal, which shrinks one side of the patch to a point.
  S->GetPoint(0, 0)->Assign(P[0]);
  S->GetPoint(1, 0)->Assign(P[1]);
  S->GetPoint(1, 1)->Assign(P[2]);
  S->GetPoint(0, 1)->Assign(P[3]);
  S->CalcKnots();
  AFace.SetSurface(S.get());
}

// The fin as a sewing fin; nullptr for none or another class.
TSewFin* CycleManifoldSewFin(TFin* AFin) { return AFin ? dynamic_cast<TSewFin*>(AFin) : nullptr; }

} // namespace

// ---------------------------------------------------------------------------------------------

void TFaceCycle::Reverse() {
  // Both changes are needed together. Fins for ab, bc, ca become those for ac, cb, ba, again a
  // connected loop; swapping sides without reversing the order would break it.
  std::vector<TFin*> R;
  for (auto It = FList.rbegin(); It != FList.rend(); ++It) R.push_back((*It)->Adjacent());
  FList = std::move(R);
}

void TCycleNeighboursList::Remove(const TCycleNeighbours* ANeighbours) {
  // A record that is not listed is no error; this happens for edges with one cycle, which complete
  // without having been added.
  FList.erase(std::remove(FList.begin(), FList.end(), ANeighbours), FList.end());
}

void TCycleNeighboursList::Sort() {
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TCycleNeighbours* A, const TCycleNeighbours* B) { return A->Count < B->Count; });
}

void ConstructManifoldFromPolygons(TMesh& AMesh, TManifold& AManifold) {
  AManifold.Clear();
  {
    // The block ends the build, and with it the construction pointers, before the faces get their
    // surfaces.
    TCycleManifoldBuild Build(AManifold);
    auto NonManifold = [](TEdge*) { throw Exception(CycleManifoldPolygonNonManifold); };
    // A mesh of 3 by 4 points gives 2 by 3 cells. With fewer than two points in a direction there
    // are none, and the manifold stays empty.
    for (int I = 1; I < AMesh.NumU(); ++I)
      for (int J = 1; J < AMesh.NumV(); ++J)
        Build.AddCell({AMesh.VectorAt(I - 1, J - 1), AMesh.VectorAt(I, J - 1), AMesh.VectorAt(I, J),
                       AMesh.VectorAt(I - 1, J)},
                      nullptr, NonManifold);
    GenerateFacesFromNeighbours(AManifold, Build.Cycles.size());
    if (GenerateBoundaryFaces(AManifold))
      throw Exception("CycleManifold.ConstructManifoldFromPolygons - Failed during generation of boundary faces");
  }
  for (TFace* F : AManifold.Faces())
    if (auto* S = dynamic_cast<TSurfaceFace*>(F); S && !S->Boundary()) CycleManifoldBilinearSurface(*S);
}

void ConstructManifoldFromBSplineSurface(TBSplineSurface& ASurface, TManifold& AManifold) {
  if (ASurface.NumU() < 1 || ASurface.NumV() < 1) return;
  const std::array<TMVector, 4> C = CycleManifoldSurfaceCorners(ASurface);
  std::array<TVertex*, 4> V{};
  V[0] = AManifold.AddVertex(C[0]);
  for (size_t K = 1; K < 4; ++K) {
    V[K] = AManifold.Vertices().GetVertexByLocation(C[K]);
    if (!V[K]) V[K] = AManifold.AddVertex(C[K]);
  }
  const TSurfaceEdge Sides[4] = {seVMin, seUMax, seVMax, seUMin};
  std::vector<TEdge*> Edges;
  for (size_t K = 0; K < 4; ++K) {
    TVertex* A = V[K];
    TVertex* B = V[(K + 1) % 4];
    if (A == B) continue;
    TEdge* E = AManifold.AddEdge(A, B);
    if (auto* BE = dynamic_cast<TBSplineEdge*>(E)) {
      std::unique_ptr<TBSpline> Side = ASurface.ExtractEdge(Sides[K]);
      // The loop follows seVMax from (U, V) to (0, V) and seUMin from (0, V) to (0, 0), against
      // the rising index, so these two curves are turned to run from A to B like their edges.
      if (K >= 2) Side->ReversePointOrder();
      BE->SetBSpline(Side.get());
    }
    Edges.push_back(E);
  }
  // The corners form a ring, so there are either no edges, when all four fall on one vertex, or at
  // least two.
  if (Edges.size() < 2) return;
  const size_t N = Edges.size();
  for (size_t K = 0; K < N; ++K) {
    // With four edges the Fin2 ring runs 0, 1, 2, 3 and carries the surface; the Fin1 ring runs 3,
    // 2, 1, 0 and becomes the boundary.
    CycleManifoldLink(Edges[K]->Fin2(), Edges[(K + 1) % N]->Fin2());
    CycleManifoldLink(Edges[(K + 1) % N]->Fin1(), Edges[K]->Fin1());
  }
  TFace* Face = AManifold.AddFace(Edges.front()->Fin2());
  if (auto* BF = dynamic_cast<TBSplineFace*>(Face)) BF->SetSurface(&ASurface);
  AManifold.AddFace(Edges.front()->Fin1())->SetBoundary(true);
}

bool ConstructManifoldFromBSplineSurfaces(const TBSplineSurfaces& ASurfaces, TManifold& AManifold, double ATolerance) {
  // The target is cleared and then left alone until the final copy, so an exception on the way
  // leaves it empty and not half built.
  TManifold Work;
  TSurfacesManifoldFactory::AssignFactory(Work);
  AManifold.Clear();
  {
    TCycleManifoldBuild Build(Work);
    auto NonManifold = [](TEdge* E) {
      const TMVector A = E->Fin1()->Position();
      const TMVector B = E->Fin2()->Position();
      throw Exception(Format("CycleManifold.ConstructManifoldFromBSplineSurfaces - Polygon Data Contains "
                             "Non-Manifold Data (%0.3f, %0.3f, %0.3f) -> (%0.3f, %0.3f, %0.3f)",
                             A.X, A.Y, A.Z, B.X, B.Y, B.Z));
    };
    for (int K = 0; K < ASurfaces.Count(); ++K) {
      TBSplineSurface* S = ASurfaces.GetSurface(K);
      if (!S || S->NumU() < 1 || S->NumV() < 1) continue;
      Build.AddCell(CycleManifoldSurfaceCorners(*S), S, NonManifold);
    }
    GenerateFacesFromNeighbours(Work, Build.Cycles.size());
    // Surfaces are set before the edge curves because the curves are extracted from them. Curves
    // must exist before zipping, which raises when it has to split an edge without one.
    for (TFace* F : Work.Faces())
      if (auto* BF = dynamic_cast<TBSplineFace*>(F))
        if (auto* S = dynamic_cast<TBSplineSurface*>(static_cast<TObject*>(F->ConstructionData())))
          BF->SetBSpline(S);
    for (TEdge* E : Work.Edges())
      if (auto* SE = dynamic_cast<TSewEdge*>(E)) SE->ExtractEdgeCurveFromSurfaceGeometry();
    if (GenerateBoundaryFaces(Work))
      throw Exception("CycleManifold.ConstructManifoldFromBSplineSurfaces - Failed during generation of boundary faces");
    // Zipping adds and removes faces, so the boundaries are gathered first, and each is looked up
    // again before use because an earlier zip may have removed it.
    std::vector<TFace*> Boundaries;
    for (TFace* F : Work.Faces())
      if (F->Boundary()) Boundaries.push_back(F);
    for (auto It = Boundaries.rbegin(); It != Boundaries.rend(); ++It)
      if (Work.Faces().Contains(*It)) ZipBoundary(*It, ATolerance);
  }
  // A copy that fails leaves the target empty; that is no completed construction.
  return AManifold.Assign(Work);
}

void ZipBoundary(TFace* AFace, double ATolerance) {
  if (!AFace || !AFace->Manifold()) return;
  TManifold& M = *AFace->Manifold();
  auto Exists = [&M](const TFace* F) { return M.Faces().Contains(F); };
  // Called only when a side has to be split; sides whose ends already match need no curve.
  auto CurveOf = [](TEdge* E) -> TBSpline* {
    auto* BE = dynamic_cast<TBSplineEdge*>(E);
    TBSpline* C = BE ? BE->BSpline() : nullptr;
    if (!C || C->Count() < 2) throw Exception("CycleManifold.ZipBoundary - Encountered edge with no curve representation");
    return C;
  };
  // Compares per coordinate and strictly. At a tolerance of 0.01 an offset of 0.009 in all three
  // coordinates passes, though the distance is about 0.016; at zero not even equal points match,
  // so nothing is zipped.
  auto Within = [ATolerance](const TMVector& A, const TMVector& B) {
    return std::abs(A.X - B.X) < ATolerance && std::abs(A.Y - B.Y) < ATolerance && std::abs(A.Z - B.Z) < ATolerance;
  };
  std::vector<TFace*> Work{AFace};
  // Every zip step adds an edge or ends the slit; the fins of the manifold bound both.
  const size_t StepBound = 4 * static_cast<size_t>(M.Edges().Count()) + 8;
  for (size_t Round = 0; !Work.empty() && Round < StepBound; ++Round) {
    TFace* Face = Work.front();
    if (!Exists(Face)) {
      Work.erase(Work.begin());
      continue;
    }
    TFin* F = nullptr;
    // Looks for the closed end of a slit, the vertex between X and its next fin. Tangents near
    // zero are refused first, since two of them would compare equal without giving a direction.
    for (TFin* X : Face->Fins()) {
      TSewFin* A = CycleManifoldSewFin(X->Adjacent());
      TSewFin* B = X->Next() ? CycleManifoldSewFin(X->Next()->Adjacent()) : nullptr;
      if (A && B && Len(A->FMinTangent) > CycleManifoldTangentTolerance &&
          Len(B->FMaxTangent) > CycleManifoldTangentTolerance &&
          VectorsEqual(A->FMinTangent, B->FMaxTangent, CycleManifoldTangentTolerance)) {
        F = X;
        break;
      }
    }
    if (!F) {
      Work.erase(Work.begin());
      continue;
    }
    // F runs to the closed end and G away from it. Each step moves F back and G forward, so that F
    // ends and G starts at the two matched points.
    TFin* G = F->Next();
    std::vector<TEdge*> Rungs;
    for (size_t Step = 0; Step < StepBound; ++Step) {
      if (!F || !G || F == G || F->Edge() == G->Edge() || !F->Face() || F->Face() != G->Face()) break;
      // Sides that already meet at one vertex leave nothing to zip.
      if (F->Adjacent()->Vertex() == G->Vertex()) break;
      // The longer side is split opposite the end of the shorter. With straight sides of 5 for F
      // and 3 for G, F's edge is split 3 from the closed end, F becomes the remaining 2, and G
      // moves on to the next fin.
      const bool GLonger = G->Edge()->Length() > F->Edge()->Length();
      if (GLonger) {
        const TMVector P = F->Adjacent()->Position();
        if (!Within(P, G->Position())) {
          TBSpline* C = CurveOf(G->Edge());
          double T = C->MinT();
          const TMVector Q = BSplineClosestPoint(*C, P, T);
          // The sides have drifted apart by more than the tolerance, so the slit is open from here
          // on; the part matched so far is still joined below.
          if (!Within(Q, P)) break;
          const bool WasFin2 = G->IsFin2();
          G->Edge()->SubDivide(Q);
          // After the split a Fin2 covers the part before Q and has to step on, while a Fin1
          // already starts at Q. On the F side the roles are swapped, because F is followed
          // backwards.
          if (WasFin2) G = G->Next();
        } else {
          G = G->Next();
        }
        F = F->Last();
      } else {
        const TMVector P = G->Position();
        if (!Within(P, F->Adjacent()->Position())) {
          TBSpline* C = CurveOf(F->Edge());
          double T = C->MinT();
          const TMVector Q = BSplineClosestPoint(*C, P, T);
          if (!Within(Q, P)) break;
          const bool WasFin1 = F->IsFin1();
          F->Edge()->SubDivide(Q);
          if (WasFin1) F = F->Last();
        } else {
          F = F->Last();
        }
        G = G->Next();
      }
      // Adds an edge, a rung, between the two matched points and so cuts the matched strip off
      // from the rest of the face. The new face is queued because it may hold slits of its own.
      TFaceSubdivisionResult R = F->Face()->Subdivide(F, G->Last());
      Rungs.push_back(R.NewEdge);
      if (R.NewFace) Work.push_back(R.NewFace);
      if (F == G->Next()) break;
    }
    // Contracting a rung merges its two ends and so joins the sides. This waits until the walk is
    // over, and each rung is looked up first because an earlier contraction may have removed it.
    for (auto It = Rungs.rbegin(); It != Rungs.rend(); ++It)
      if (M.Edges().Contains(*It)) M.ContractEdge(*It);
    Work.erase(std::remove_if(Work.begin(), Work.end(), [&Exists](TFace* X) { return !Exists(X); }), Work.end());
    // A face that gave no rung would be found unchanged for ever, so it is dropped. One that was
    // zipped and still exists is searched again for another slit.
    if (Rungs.empty() && !Work.empty() && Work.front() == Face) Work.erase(Work.begin());
  }
}

} // namespace hulvane
