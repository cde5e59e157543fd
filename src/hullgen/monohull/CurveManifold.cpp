/*
 * Turns a set of curves into a manifold of vertices, edges and faces, and cuts the faces of a
 * finished manifold along one further curve. Both jobs begin by collecting a curve's vertex points
 * in a list sorted by bead address, a segment index with a parameter. Building joins neighbouring
 * points by edges, prunes loose ends and then generates faces. Inserting adds edges by splitting
 * faces, so those faces must exist first.
 */
#include "hullgen/monohull/CurveManifold.h"

#include <algorithm>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/WaggensPack.h"
#include "foundation/Exception.h"

namespace hulvane {

namespace {

// Used only when inserting a curve, to match its points to existing vertices.
constexpr double CvmVertexTolerance = 0.005;

// Reusing a vertex found at the position is what lets edges of different curves meet.
TVertex* CvmVertexAt(TManifold& AManifold, const TMVector& APosition) {
  TVertex* V = AManifold.Vertices().GetVertexByLocation(APosition);
  return V != nullptr ? V : AManifold.AddVertex(APosition);
}

} // namespace

TCNCurveVertexPoint::TCNCurveVertexPoint(const TCNBeadAddress& ABeadAddress, TCNCurveVertexPoints* ACurveVertexPoints)
    : FCurveVertexPoints(ACurveVertexPoints), FBeadAddress(ABeadAddress) {
  if (FCurveVertexPoints != nullptr && FCurveVertexPoints->Curve() != nullptr)
    FPosition = FCurveVertexPoints->Curve()->F(FBeadAddress);
}

// A joint between segments has two addresses. An edge starting there needs the one in the segment
// it enters: with MaxT 1 on segment 2, (2, 1) becomes (3, MinT of segment 3). The comparison is
// exact, and the end of the last segment stays as it is.
TCNBeadAddress TCNCurveVertexPoint::LowBeadAddress() const {
  TCNCurve* C = FCurveVertexPoints != nullptr ? FCurveVertexPoints->Curve() : nullptr;
  if (C == nullptr) return FBeadAddress;
  TCNSegments& Segments = C->Segments();
  const int S = FBeadAddress.SegmentIndex;
  if (S < 0 || S >= Segments.Count() - 1) return FBeadAddress;
  if (FBeadAddress.T == Segments.GetSegment(S)->MaxT())
    return MakeBeadAddress(S + 1, Segments.GetSegment(S + 1)->MinT());
  return FBeadAddress;
}

// The mirror case for an edge that ends at a joint: the start of segment 3 becomes the end of
// segment 2. The start of segment 0 has no predecessor and is kept.
TCNBeadAddress TCNCurveVertexPoint::HighBeadAddress() const {
  TCNCurve* C = FCurveVertexPoints != nullptr ? FCurveVertexPoints->Curve() : nullptr;
  if (C == nullptr) return FBeadAddress;
  TCNSegments& Segments = C->Segments();
  const int S = FBeadAddress.SegmentIndex;
  if (S <= 0 || S >= Segments.Count()) return FBeadAddress;
  if (FBeadAddress.T == Segments.GetSegment(S)->MinT())
    return MakeBeadAddress(S - 1, Segments.GetSegment(S - 1)->MaxT());
  return FBeadAddress;
}

TCNCurveVertexPoints::~TCNCurveVertexPoints() = default;

TCNCurveVertexPoint* TCNCurveVertexPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

void TCNCurveVertexPoints::Add(int ASegmentIndex, double AParameter) {
  Add(MakeBeadAddress(ASegmentIndex, AParameter));
}

// Keeps the list sorted whatever the order of calls; an address already present is dropped
// silently.
void TCNCurveVertexPoints::Add(const TCNBeadAddress& ABeadAddress) {
  // Deferred, so the curve is evaluated only for a point that is really inserted.
  auto Make = [&] { return std::make_unique<TCNCurveVertexPoint>(ABeadAddress, this); };
  if (FList.empty()) {
    FList.push_back(Make());
    return;
  }
  if (BeadAddressLess(ABeadAddress, FList.front()->BeadAddress())) {
    FList.insert(FList.begin(), Make());
    return;
  }
  if (BeadAddressLess(FList.back()->BeadAddress(), ABeadAddress)) {
    FList.push_back(Make());
    return;
  }
  // Now First <= A <= Last: bisect, keeping Lo <= A <= Hi.
  size_t Lo = 0, Hi = FList.size() - 1;
  if (SameBeadAddress(FList[Lo]->BeadAddress(), ABeadAddress) ||
      SameBeadAddress(FList[Hi]->BeadAddress(), ABeadAddress))
    return;
  // With five entries and an address between entries 2 and 3, Mid 2 raises Lo to 2, Mid 3 lowers
  // Hi to 3, and the point goes in before entry 3.
  while (Hi - Lo > 1) {
    const size_t Mid = (Lo + Hi) / 2;
    const TCNBeadAddress& M = FList[Mid]->BeadAddress();
    if (SameBeadAddress(M, ABeadAddress)) return;
    if (BeadAddressLess(ABeadAddress, M))
      Hi = Mid;
    else
      Lo = Mid;
  }
  if (Hi - Lo != 1) throw Exception("Not Supposed to get here");
  FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(Hi), Make());
}

void AddCurveToManifold(TCNCurve& ACurve, TCNNodes& AWorkingCurves, TManifold& AManifold) {
  TCNCurveVertexPoints Points(&ACurve);
  ACurve.VertexPoints(Points, AWorkingCurves);
  for (int K = 1; K < Points.Count(); ++K) {
    TCNCurveVertexPoint* A = Points.GetPoint(K - 1);
    TCNCurveVertexPoint* B = Points.GetPoint(K);
    TVertex* V1 = CvmVertexAt(AManifold, A->Position());
    TVertex* V2 = CvmVertexAt(AManifold, B->Position());
    // Both points fell on one vertex, so an edge would have no extent.
    if (V1 == V2) continue;
    TEdge* Edge = AManifold.AddEdge(V1, V2);
    if (auto* CNEdge = dynamic_cast<TCNEdge*>(Edge)) {
      CNEdge->SetCNCurve(&ACurve);
      CNEdge->SetBead1(A->LowBeadAddress());
      CNEdge->SetBead2(B->HighBeadAddress());
    }
  }
}

// Deleting a dangling vertex can leave its neighbour with a single edge, so the scan restarts
// until a full pass finds none. A loose chain is thus peeled from its tip.
void PruneManifold(TManifold& AManifold) {
  bool DeletedDangling = true;
  while (DeletedDangling) {
    DeletedDangling = false;
    TVertexContainer& Vertices = AManifold.Vertices();
    for (int I = Vertices.Count() - 1; I >= 0; --I) {
      // A deletion may shrink the container below I.
      if (I >= Vertices.Count()) continue;
      TVertex* V = Vertices.GetVertex(I);
      const size_t Edges = V->Edges().size();
      if (Edges == 1) {
        AManifold.DeleteVertex(V);
        DeletedDangling = true;
        break;
      }
      if (Edges == 0) AManifold.DeleteVertex(V);
    }
  }
}

bool BuildCurveManifold(TCNNodes& ACurves, TManifold& AManifold) {
  TCNCurves Working;
  for (int I = 0; I < ACurves.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(ACurves.GetNode(I))) Working.Add(C);
  Working.Update();
  for (int I = 0; I < Working.Count(); ++I) AddCurveToManifold(*Working.GetCurve(I), Working, AManifold);
  // Waits until all curves are in, since an end that dangles now may be met by a later curve.
  PruneManifold(AManifold);
  if (AManifold.Edges().Count() < 3) return false;
  return !GenerateManifoldFaces(AManifold, true);
}

bool InsertCurveIntoManifold(TCNCurve& ACurve, TCNNodes* /*ACurves*/, TManifold& AManifold) {
  TCNCurveVertexPoints Points(&ACurve);
  TCNNodeList AllPlaces;
  ACurve.VertexPoints(Points, AllPlaces);
  if (Points.Count() == 0) return false;
  for (int K = 0; K < Points.Count(); ++K)
    Points.GetPoint(K)->SetVertex(AManifold.FindVertex(Points.GetPoint(K)->Position(), CvmVertexTolerance));
  // The curve must start on an existing vertex; none is created here.
  if (Points.First()->Vertex() == nullptr) return false;
  const int Last = Points.Count() - 1;
  int I = 0;
  // Each span runs to the next point with a vertex, or to the last point. With vertices at points
  // 0, 3 and 4 the spans are 0 to 3 and 3 to 4.
  while (I < Last) {
    int J = I + 1;
    while (J < Last && Points.GetPoint(J)->Vertex() == nullptr) ++J;
    TCNCurveVertexPoint* PI = Points.GetPoint(I);
    TCNCurveVertexPoint* PJ = Points.GetPoint(J);
    // Two points on one vertex (a closed curve's ends, points closer than the tolerance) have
    // nothing between them to split.
    if (PI->Vertex() != nullptr && PJ->Vertex() != nullptr && PI->Vertex() != PJ->Vertex()) {
      // The interior faces around both vertices that can take an edge between them: a face is
      // split only when its loop holds both vertices, whichever side of their edges it lies on.
      std::vector<TFace*> Around;
      for (TVertex* V : {PI->Vertex(), PJ->Vertex()})
        for (TEdge* E : V->Edges())
          for (TFin* Side : {E->Fin1(), E->Fin2()}) {
            TFace* F = Side != nullptr ? Side->Face() : nullptr;
            // A face is met through several edges but must count once, as the count decides below.
            if (F == nullptr || F->Boundary() || std::find(Around.begin(), Around.end(), F) != Around.end()) continue;
            if (F->Contains(PI->Vertex()) && F->Contains(PJ->Vertex())) Around.push_back(F);
          }
      const int Interior = static_cast<int>(Around.size());
      TFace* Face = Interior == 1 ? Around.front() : nullptr;
      // Exactly one face must qualify. Two do, for example, when an edge between two interior
      // faces already joins the vertices. Splits made for earlier spans remain.
      if (Interior != 1) return false;
      const TFaceSubdivisionResult Split = Face->Subdivide(PI->Vertex(), PJ->Vertex());
      auto* NewEdge = dynamic_cast<TCNEdge*>(Split.NewEdge);
      if (NewEdge != nullptr) {
        NewEdge->SetCNCurve(&ACurve);
        NewEdge->SetBead1(PI->LowBeadAddress());
        NewEdge->SetBead2(PJ->HighBeadAddress());
        // Runs backwards, so NewEdge must remain the piece next to PI after each split for the
        // lower addresses to lie on it.
        for (int K = J - 1; K > I; --K) NewEdge->SubDivide(Points.GetPoint(K)->BeadAddress());
      }
    }
    I = J;
  }
  return true;
}

} // namespace hulvane
