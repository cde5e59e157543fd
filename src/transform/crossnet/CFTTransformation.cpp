/*
 * Turns a hull's curve manifold into a small set of movable points and regions and carries their
 * moves through to the network. Initialise copies the manifold, hands the curve points to
 * vertices, edges and faces, thins the topology and finds the planes that hold vertices. Callers
 * then store requests in points or regions, which change nothing until Preview or Apply. Both of
 * those undo the previous pass before Step, because a vertex refuses a second translation. Step
 * spreads the moves from vertices over edges to faces, and Accept makes the result the new
 * starting position.
 */
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CFTCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetNode.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ProcessTiming.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtColors.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "view3d/GLRoutines.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {
using namespace vecmath;

// Addresses of one curve that name the same place: equal after moving segment ends onto the next
// segment's start.
bool CFTSameAddress(TCNCurve& ACurve, TCNBeadAddress A, TCNBeadAddress B) {
  // Both addresses arrive by value, so ranging them here leaves the caller's beads as they were.
  ACurve.RangeBeadAddress(A);
  ACurve.RangeBeadAddress(B);
  return A.SegmentIndex == B.SegmentIndex && std::fabs(A.T - B.T) <= 1e-9;
}

// A curve counts as topology when it carries a ribbon tangent or when the form topology knows it.
// Without a form topology the ribbon tangent alone decides.
bool CFTIsTopologyCurve(TCNCurve* ACurve, TCNFormTopology* AFormTopology) {
  if (!ACurve) return false;
  if (ACurve->RibbonTangentType() != rtcNone) return true;
  return AFormTopology && AFormTopology->IsTopology(ACurve);
}

// Gives a separate list of raw pointers, so it may only be used while no edge is being deleted.
// Distribute and IdentifyPlanes keep to that.
std::vector<TCFTEdge*> CFTEdges(TManifold& AManifold) {
  std::vector<TCFTEdge*> Result;
  for (TEdge* E : AManifold.Edges()) Result.push_back(static_cast<TCFTEdge*>(E));
  return Result;
}

void CFTAddCurveOnce(TCNCurves& ACurves, TCNNode* ACurve) {
  if (ACurve && !ACurves.Contains(ACurve)) ACurves.Add(ACurve);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCFTTransformationPoint

TCFTTransformationPoint::TCFTTransformationPoint(TCFTVertex* AVertex)
    : FVertex(AVertex), FOriginalPosition(AVertex->Position()), FTransformedPosition(AVertex->Position()) {}

TMVector TCFTTransformationPoint::Transformation() const { return Sub(FTransformedPosition, FOriginalPosition); }

// The value is measured from the original position and replaces an earlier one: setting 1 and then
// 2 along Z gives 2, not 3. A zero vector still marks the point as transformed, so its vertex is
// translated by nothing and becomes a starting point of the spread.
void TCFTTransformationPoint::SetTransformation(const TMVector& Value) {
  FTransformedPosition = vecmath::Add(FOriginalPosition, Value);
  FTransformed = true;
}

// Takes an absolute coordinate, not an offset. The other two keep what an earlier call gave them,
// so X, Y and Z can be entered one after the other.
void TCFTTransformationPoint::SetX(double Value) {
  FTransformedPosition.X = Value;
  FTransformed = true;
}

void TCFTTransformationPoint::SetY(double Value) {
  FTransformedPosition.Y = Value;
  FTransformed = true;
}

void TCFTTransformationPoint::SetZ(double Value) {
  FTransformedPosition.Z = Value;
  FTransformed = true;
}

void TCFTTransformationPoint::SetTransformedPosition(const TMVector& Value) {
  FTransformedPosition = Value;
  FTransformed = true;
}

// Drops the request only. The vertex keeps its state until the transformation's undo pass reaches
// it.
void TCFTTransformationPoint::Reset() {
  FTransformedPosition = FOriginalPosition;
  FTransformed = false;
}

// Unmarked points must not touch their vertex, since Translate would turn it into a source of
// movement. A vertex that is already translated makes Translate raise, so an undo pass has to come
// first.
void TCFTTransformationPoint::ApplyTransformation() {
  if (FTransformed) FVertex->Translate(Transformation());
}

// Reads the position back from the vertex instead of keeping the requested one, because a vertex
// can also have been moved by the spread without any request on its point. The vertices must
// therefore have accepted before this runs.
void TCFTTransformationPoint::AcceptTransformation() {
  FOriginalPosition = FVertex->Position();
  FTransformedPosition = FOriginalPosition;
  FTransformed = false;
}

// A moved point shows a cross at its origin, a circle at its target and a dimension line between
// them; an unmoved one shows just the circle. The label stays at the origin, and an empty one is
// not drawn.
void TCFTTransformationPoint::DrawMarks(IGraphics& View, const std::string& ALabel) const {
  const TMVector& P = FOriginalPosition;
  const TMVector& Q = FTransformedPosition;
  if (FTransformed) {
    View.EditHandle(P.X, P.Y, P.Z, eiCross);
    View.EditHandle(Q.X, Q.Y, Q.Z, eiCircle);
    DrawDimensionLine(View, P, Q, 10);
  } else {
    View.EditHandle(P.X, P.Y, P.Z, eiCircle);
  }
  if (!ALabel.empty()) {
    View.SetLineColor(clWhite);
    TextOutAligned(P, 5, 5, 0, 0, ALabel, View);
  }
}

void TCFTTransformationPoint::Draw(IGraphics& View, int Index) const {
  View.SetLineColor(FSelected ? clYellow : clWhite);
  DrawMarks(View, std::to_string(Index));
}

void TCFTTransformationPoint::Draw(IGraphics& View) const { DrawMarks(View, {}); }

// ---------------------------------------------------------------------------------------------
// TCFTTransformationPoints

TCFTTransformationPoint* TCFTTransformationPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

// The list owns the point, and the returned pointer stays valid while the list grows because the
// objects themselves do not move. Duplicates are not checked for: Initialise calls this once per
// vertex.
TCFTTransformationPoint* TCFTTransformationPoints::Add(TCFTVertex* AVertex) {
  FList.push_back(std::make_unique<TCFTTransformationPoint>(AVertex));
  return FList.back().get();
}

void TCFTTransformationPoints::Reset() {
  for (const auto& P : FList) P->Reset();
}

void TCFTTransformationPoints::ApplyTransformation() {
  for (const auto& P : FList) P->ApplyTransformation();
}

void TCFTTransformationPoints::AcceptTransformation() {
  for (const auto& P : FList) P->AcceptTransformation();
}

void TCFTTransformationPoints::Draw(IGraphics& View) const {
  for (size_t I = 0; I < FList.size(); ++I) FList[I]->Draw(View, int(I));
}

bool TCFTTransformationPoints::HasTransformation() const {
  return std::any_of(FList.begin(), FList.end(), [](const auto& P) { return P->Transformed(); });
}

void TCFTTransformationPoints::SaveToFile(const std::string& FileName) const {
  // Binary mode keeps the explicit CR LF line ends as written; in text mode Windows would expand
  // the line feed once more.
  std::ofstream F(FileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file " + FileName);
  for (const auto& P : FList) {
    char Text[256];
    const TMVector& A = P->OriginalPosition();
    const TMVector& B = P->TransformedPosition();
    std::snprintf(Text, sizeof Text, "%0.8f %0.8f %0.8f -> %0.8f %0.8f %0.8f", A.X, A.Y, A.Z, B.X, B.Y, B.Z);
    F << Text << "\r\n";
  }
}

// ---------------------------------------------------------------------------------------------
// TCFTTransformationPointsSelection

TCFTTransformationPoint* TCFTTransformationPointsSelection::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)];
}

bool TCFTTransformationPointsSelection::Contains(const TCFTTransformationPoint* APoint) const {
  return std::find(FList.begin(), FList.end(), APoint) != FList.end();
}

// Selected points belong to the transformation's own list, so just the pointer is kept here. Null
// and repeated points are ignored, which lets the box and curve selections overlap freely.
void TCFTTransformationPointsSelection::Add(TCFTTransformationPoint* APoint) {
  if (APoint && !Contains(APoint)) FList.push_back(APoint);
}

void TCFTTransformationPointsSelection::Delete(TCFTTransformationPoint* APoint) {
  const auto It = std::find(FList.begin(), FList.end(), APoint);
  if (It != FList.end()) FList.erase(It);
}

// The box is tested against original positions, so a pending move does not change which points it
// picks. The points found join the present selection instead of replacing it.
void TCFTTransformationPointsSelection::AddPointsWithinBox(const TMaxMin& ABoundBox) {
  TCFTTransformationPoints& Points = FTransformation->Points();
  for (int I = 0; I < Points.Count(); ++I)
    if (VectorInMaxMin(Points.GetPoint(I)->OriginalPosition(), ABoundBox)) Add(Points.GetPoint(I));
}

void TCFTTransformationPointsSelection::RemovePointsOutsideBox(const TMaxMin& ABoundBox) {
  // Runs from the back because erase shifts the later entries down; going forwards would skip the
  // entry after each one erased.
  for (int I = Count() - 1; I >= 0; --I)
    if (!VectorInMaxMin(FList[size_t(I)]->OriginalPosition(), ABoundBox)) FList.erase(FList.begin() + I);
}

void TCFTTransformationPointsSelection::RemovePointsInsideBox(const TMaxMin& ABoundBox) {
  for (int I = Count() - 1; I >= 0; --I)
    if (VectorInMaxMin(FList[size_t(I)]->OriginalPosition(), ABoundBox)) FList.erase(FList.begin() + I);
}

void TCFTTransformationPointsSelection::AddPointsOnCurve(TCNCurve* ACurve) {
  // A list of one curve lets the single selection share CollectCurveVertices with the searches by
  // form topology. A point is then selected if its vertex ends an edge lying on that curve.
  TCNCurves One;
  One.Add(ACurve);
  TSortedVertices Vertices;
  CollectCurveVertices(*FTransformation, One, Vertices);
  TCFTTransformationPoints& Points = FTransformation->Points();
  for (int I = 0; I < Points.Count(); ++I)
    if (Vertices.Has(Points.GetPoint(I)->Vertex())) Add(Points.GetPoint(I));
}

void TCFTTransformationPointsSelection::AddPointsOnCurves(TCNCurves& ACurves) {
  for (int I = 0; I < ACurves.Count(); ++I)
    if (TCNCurve* C = ACurves.GetCurve(I)) AddPointsOnCurve(C);
}

// Each selected point gets this offset from its own original position, so a repeated call replaces
// the move and does not add to it.
void TCFTTransformationPointsSelection::Translate(const TMVector& AVector) {
  for (TCFTTransformationPoint* P : FList) P->SetTransformation(AVector);
}

// The matrix works on the original positions. Applying the same rotation twice gives one rotation,
// and a sequence of steps has to be multiplied into one matrix beforehand.
void TCFTTransformationPointsSelection::Transform(const TMMatrix& AMatrix) {
  for (TCFTTransformationPoint* P : FList) P->SetTransformedPosition(TransformPoint(AMatrix, P->OriginalPosition()));
}

void TCFTTransformationPointsSelection::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file " + AFileName);
  for (TCFTTransformationPoint* P : FList) {
    char Text[128];
    const TMVector& A = P->OriginalPosition();
    std::snprintf(Text, sizeof Text, "%0.8f %0.8f %0.8f", A.X, A.Y, A.Z);
    F << Text << "\r\n";
  }
}

// ---------------------------------------------------------------------------------------------
// Regions

TMVector TCFTTransformationRegion::Centre() const {
  // Calculated anew on each call, so the centre follows the face's current geometry.
  FFace->CalculateFaceNormalandCentre();
  return FFace->FaceCentre();
}

// An unchanged value does not mark the region, so setting 0 on a fresh region does nothing. Going
// from 5 back to 0 leaves it marked, and that is needed: ApplyTransformation then hands the 0 to
// the face, which would otherwise go on holding the 5.
void TCFTTransformationRegion::SetTransformation(double Value) {
  if (Value == FTransformation) return;
  FTransformation = Value;
  FTransformed = true;
}

void TCFTTransformationRegion::ApplyTransformation() {
  if (FTransformed) FFace->Transform(FTransformation);
}

// The magnitude is relative to the accepted shape, so it starts again from 0 once that shape has
// been taken over.
void TCFTTransformationRegion::AcceptTransformation() {
  if (FTransformed) Reset();
}

void TCFTTransformationRegion::Reset() {
  FTransformation = 0;
  FTransformed = false;
}

TCFTTransformationRegion* TCFTTransformationRegions::GetRegion(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

TCFTTransformationRegion* TCFTTransformationRegions::Add(TCFTFace* AFace) {
  FList.push_back(std::make_unique<TCFTTransformationRegion>(AFace));
  return FList.back().get();
}

bool TCFTTransformationRegions::HasTransformation() const {
  return std::any_of(FList.begin(), FList.end(), [](const auto& R) { return R->Transformed(); });
}

void TCFTTransformationRegions::ApplyTransformation() {
  for (const auto& R : FList) R->ApplyTransformation();
}

void TCFTTransformationRegions::AcceptTransformation() {
  for (const auto& R : FList) R->AcceptTransformation();
}

void TCFTTransformationRegions::Reset() {
  for (const auto& R : FList) R->Reset();
}

void TCFTTransformationRegions::Draw(IGraphics& View) const {
  for (const auto& R : FList) R->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// TCFTManifold

std::unique_ptr<TVertex> TCFTManifold::NewVertex(TManifold* AManifold) { return std::make_unique<TCFTVertex>(AManifold); }

// These factories make the manifold build the transformation types. The static_casts from base
// elements throughout the code depend on them, so a factory returning another type would break all
// of those casts.
std::unique_ptr<TEdge> TCFTManifold::NewEdge(TManifold* AManifold) { return std::make_unique<TCFTEdge>(AManifold); }

std::unique_ptr<TFin> TCFTManifold::NewFin(TManifold* AManifold, TEdge* AEdge) {
  return std::make_unique<TCFTFin>(AManifold, AEdge);
}

std::unique_ptr<TFace> TCFTManifold::NewFace(TManifold* AManifold) { return std::make_unique<TCFTFace>(AManifold); }

// ---------------------------------------------------------------------------------------------
// TCFTTransformation

TCFTTransformation::TCFTTransformation()
    : FManifold(std::make_unique<TCFTManifold>()), FPlanes(std::make_unique<TCFTPlaneList>()),
      FPoints(std::make_unique<TCFTTransformationPoints>()), FRegions(std::make_unique<TCFTTransformationRegions>()) {
  // The default repair, run as the last step of a full TransformTopology. The function is tested
  // before the call, so an empty one switches the repair off.
  OnRepairCurves = [](TCFTTransformation& ATransformation) { RepairTransformedCurves(ATransformation.Manifold()); };
}

TCFTTransformation::~TCFTTransformation() {
  // The points and regions hold raw pointers to vertices and faces, so they go before the manifold
  // that owns those. Clear keeps the same order.
  FRegions.reset();
  FPoints.reset();
  FPlanes.reset();
  FManifold.reset();
}

void TCFTTransformation::Clear() {
  FRegions->Clear();
  FPoints->Clear();
  FPlanes->Clear();
  FManifold->Clear();
}

// The order of steps matters. Points are distributed while all edges still exist, so that pruning
// can pass them on. Dissolving follows pruning, because removing edges is what leaves vertices
// with just two. Edge details come before the planes, since IdentifyPlanes looks at the edge
// shape.
bool TCFTTransformation::Initialise(TManifold& AManifold, TCNFormTopology* AFormTopology) {
  GlobalConsole->Writeln("Generating Transformation Topology...");
  const uint32_t Start = TProcessTiming::Now();
  Clear();
  // Assign reports failure by returning true. The old topology has been cleared by then, so after
  // a false return there are no points or regions to work with.
  if (FManifold->Assign(AManifold)) {
    GlobalConsole->Writeln("The transformation topology could not be copied from the hull's manifold");
    return false;
  }
  Distribute();
  Prune(AFormTopology);
  Dissolve();
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->GenerateInitialPatch();
  for (TVertex* V : FManifold->Vertices()) static_cast<TCFTVertex*>(V)->IdentifyTangentPlane();
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->IdentifyEdgeDetails();
  IdentifyPlanes();
  // Points and regions are made last because they keep pointers to vertices and faces, and Prune
  // and Dissolve may still remove some of those.
  for (TVertex* V : FManifold->Vertices()) FPoints->Add(static_cast<TCFTVertex*>(V));
  for (TFace* F : FManifold->Faces())
    if (static_cast<TCFTFace*>(F)->Transformable()) FRegions->Add(static_cast<TCFTFace*>(F));
  char Text[96];
  std::snprintf(Text, sizeof Text, "Transformation topology generation completed in %d msec",
                int(TProcessTiming::Now() - Start));
  GlobalConsole->Writeln(Text);
  return true;
}

// Gives each curve point one home: the vertex at an edge's end, or else the edge whose beads
// enclose it. A point with an invalid address, or outside all edges of its curve, is left out and
// will not be moved by the topology.
void TCFTTransformation::Distribute() {
  const std::vector<TCFTEdge*> Edges = CFTEdges(*FManifold);
  std::vector<TCNCurve*> Curves;
  for (TCFTEdge* E : Edges)
    if (E->CNCurve() && std::find(Curves.begin(), Curves.end(), E->CNCurve()) == Curves.end())
      Curves.push_back(E->CNCurve());
  for (TCNCurve* C : Curves) {
    std::vector<TCFTEdge*> Own;
    // Edges lacking a valid bead at either end cannot enclose anything and are passed over.
    for (TCFTEdge* E : Edges)
      if (E->CNCurve() == C && IsValidBeadAddress(E->Bead1()) && IsValidBeadAddress(E->Bead2())) Own.push_back(E);
    for (int I = 0; I < C->Count(); ++I) {
      TCNPoint* P = C->GetPoint(I);
      const TCNBeadAddress A = C->F(I);
      if (!IsValidBeadAddress(A)) continue;
      bool Placed = false;
      // A point at an edge's end belongs to that end's vertex.
      for (TCFTEdge* E : Own) {
        // The ends of all the curve's edges are tried before any interior. A point at the end of
        // segment 0 sorts before an edge end at the start of segment 1 although both are one
        // place, so the interior test alone would put it inside the edge.
        TCFTVertex* V = nullptr;
        if (CFTSameAddress(*C, A, E->Bead1()))
          V = E->Vertex1();
        else if (CFTSameAddress(*C, A, E->Bead2()))
          V = E->Vertex2();
        if (V) {
          V->Add(P, A);
          Placed = true;
          break;
        }
      }
      if (Placed) continue;
      for (TCFTEdge* E : Own) {
        // An edge may run against its curve. With the first bead on segment 3 and the second on
        // segment 1 the two are swapped here, as the strict comparison below needs the lower
        // address first.
        const bool Forward = BeadAddressLessOrEqual(E->Bead1(), E->Bead2());
        const TCNBeadAddress& Lo = Forward ? E->Bead1() : E->Bead2();
        const TCNBeadAddress& Hi = Forward ? E->Bead2() : E->Bead1();
        if (BeadAddressLess(Lo, A) && BeadAddressLess(A, Hi)) {
          // An address that differs from an end only by the segment boundary is that end.
          TCFTVertex* AtEnd = nullptr;
          // Compares places in space, which also catches a point whose address differs from the
          // bead by more than the 1e-9 that CFTSameAddress allows.
          for (TCFTVertex* V : {E->Vertex1(), E->Vertex2()})
            if (V && Len(Sub(V->Position(), P->Position())) < 1e-7) AtEnd = V;
          if (AtEnd)
            AtEnd->Add(P, A);
          else
            E->Add(P, A);
          break;
        }
      }
    }
  }
}

// Hands over everything the edge carries before it is deleted, so its curve points go on moving,
// now as inner points of a face. The first fin's face receives them, or the second's when the
// first has none; with no face on either side nothing is passed on. The curve joins the face's
// curves as well, without duplicates.
void TCFTTransformation::RemoveEdge(TCFTEdge* AEdge, TCFTVertex* ALoneVertex) {
  auto* A = static_cast<TCFTFace*>(AEdge->Fin1()->Face());
  auto* B = static_cast<TCFTFace*>(AEdge->Fin2()->Face());
  TCFTFace* Target = A ? A : B;
  if (Target) {
    if (B && B != Target) {
      Target->Points().Add(B->Points(), Target);
      for (int I = 0; I < B->Curves().Count(); ++I) CFTAddCurveOnce(Target->Curves(), B->Curves().GetNode(I));
    }
    Target->Points().Add(AEdge->Points(), Target);
    CFTAddCurveOnce(Target->Curves(), AEdge->CNCurve());
    // A vertex that goes with the edge hands its points to the face as well.
    for (TCFTVertex* V : {AEdge->Vertex1(), AEdge->Vertex2()})
      if (V && (V == ALoneVertex || V->Count() == 1)) Target->Points().Add(V->Points(), Target);
  }
  // Must stay last: the points, curve and vertices read above are reached through the edge.
  FManifold->DeleteEdge(AEdge);
}

// Works in two stages: first the edges that are neither topology by their own test nor lie on a
// topology curve, then all edges left with a loose end, whatever curve they lie on.
void TCFTTransformation::Prune(TCNFormTopology* AFormTopology) {
  for (int I = FManifold->Edges().Count() - 1; I >= 0; --I) {
    // One removal may shorten the list by more than one, so the index is checked again before use.
    if (I >= FManifold->Edges().Count()) continue;
    auto* E = static_cast<TCFTEdge*>(FManifold->Edges().GetEdge(I));
    if (!E->TopologyEdge() && !CFTIsTopologyCurve(E->CNCurve(), AFormTopology)) RemoveEdge(E, nullptr);
  }
  // Taking away a loose edge can loosen the next one: in a chain of three hanging edges the
  // outermost goes first, then the middle, then the inner. The search restarts after each removal
  // because the list being walked has changed, and it ends because each round removes an edge.
  for (bool Found = true; Found;) {
    Found = false;
    for (TEdge* Edge : FManifold->Edges()) {
      auto* E = static_cast<TCFTEdge*>(Edge);
      TCFTVertex* Lone = nullptr;
      if (E->Vertex1() && E->Vertex1()->Count() == 1)
        Lone = E->Vertex1();
      else if (E->Vertex2() && E->Vertex2()->Count() == 1)
        Lone = E->Vertex2();
      if (!Lone) continue;
      RemoveEdge(E, Lone);
      Found = true;
      break;
    }
  }
}

// Merges two consecutive edges of one curve where nothing else meets at the vertex between them.
// The caller then gets no movable point there, and the vertex's curve points become inner points
// of the joined edge.
void TCFTTransformation::Dissolve() {
  for (int I = FManifold->Vertices().Count() - 1; I >= 0; --I) {
    if (I >= FManifold->Vertices().Count()) continue;
    auto* V = static_cast<TCFTVertex*>(FManifold->Vertices().GetVertex(I));
    if (V->Count() != 2) continue;
    auto* E1 = static_cast<TCFTEdge*>(V->GetEdge(0));
    auto* E2 = static_cast<TCFTEdge*>(V->GetEdge(1));
    // A curve closed on itself meets its only vertex twice with the same edge, and that vertex has
    // to stay.
    if (E1 == E2 || !E1->CNCurve() || E1->CNCurve() != E2->CNCurve()) continue;
    TFin* AtVertex = E1->GetFin(V);
    // JoinToNext works on the fin's successor, so that successor must belong to the other edge.
    if (!AtVertex || !AtVertex->Next() || AtVertex->Next()->Edge() != E2) continue;
    TCFTPoints Moved;
    // Collected before the join, since afterwards the vertex and the second edge can no longer be
    // asked for their points.
    Moved.Add(V->Points(), E1);
    Moved.Add(E2->Points(), E1);
    try {
      E1->JoinToNext(AtVertex);
    } catch (const Exception& Ex) {
      ReportTransformationFailure("TCFTTransformation.Initialise", Ex.Message());
      continue;
    }
    E1->Points().Add(Moved, E1);
  }
}

// Finds the plane a curve lies in, trying a plane constraint first, then the three axis planes,
// then a fitted plane. APlane is written only when the result is true.
bool TCFTTransformation::CurvePlane(TCNCurve& ACurve, TMPlane& APlane) {
  if (ACurve.Constraints().IsPlane()) {
    APlane = ACurve.Constraints().Plane()->Plane();
    return true;
  }
  const int N = ACurve.Count();
  if (N < 2) return false;
  const TMVector First = ACurve.GetPoint(0)->Position();
  const TMVector Last = ACurve.GetPoint(N - 1)->Position();
  bool Straight = true;
  const TMVectorLine Line{First, Sub(Last, First)};
  // Inner points within 1e-4 of the line between the ends make the curve straight. A straight
  // curve lies in countless planes, so it names none and the result is false, as it is for two
  // points.
  for (int I = 1; I < N - 1 && Straight; ++I)
    if (DistanceFromPointToLine(ACurve.GetPoint(I)->Position(), Line) > 1e-4) Straight = false;
  if (Straight || N <= 2) return false;
  bool SameX = true, SameY = true, SameZ = true;
  // Deviations are taken from the first point. X values of 10, 10.004 and 9.997 stay within 0.005
  // of 10 and give the plane X = 10 exactly, free of the small tilt that a fit would bring in. The
  // loop stops once no axis is left.
  for (int I = 1; I < N && (SameX || SameY || SameZ); ++I) {
    const TMVector P = ACurve.GetPoint(I)->Position();
    SameX = SameX && std::fabs(P.X - First.X) <= 0.005;
    SameY = SameY && std::fabs(P.Y - First.Y) <= 0.005;
    SameZ = SameZ && std::fabs(P.Z - First.Z) <= 0.005;
  }
  if (SameX) {
    APlane = {{1, 0, 0}, First.X};
    return true;
  }
  if (SameY) {
    APlane = {{0, 1, 0}, First.Y};
    return true;
  }
  if (SameZ) {
    APlane = {{0, 0, 1}, First.Z};
    return true;
  }
  TRPoints Points;
  for (int I = 0; I < N; ++I) {
    const TMVector P = ACurve.GetPoint(I)->Position();
    Points.Add(std::make_unique<TRPoint>(P));
  }
  TMPlane Plane;
  // A fit returns a plane for twisted curves as well, so the points are checked against it
  // afterwards, and a single one beyond 0.005 rejects it.
  LeastSquaresPlane(Points, fitOrthogonal, Plane);
  for (int I = 0; I < N; ++I)
    if (SideOfPlane(Plane, ACurve.GetPoint(I)->Position(), 0.005) != 0) return false;
  APlane = Plane;
  return true;
}

// Collects the planes that later hold vertices in place during the spread. They come from flat
// faces and from flat curves, and planes found to coincide are merged, so that a vertex is not
// held twice by the same plane.
void TCFTTransformation::IdentifyPlanes() {
  // Planar faces.
  for (TFace* Face : FManifold->Faces()) {
    if (Face->Boundary()) continue;
    TRPoints Points;
    std::vector<TMVector> Collected;
    TFaceFinIterator It(*Face);
    while (It.MoveNext()) {
      TFin* F = It.Current();
      TCNBSpline& B = static_cast<TCFTEdge*>(F->Edge())->Position();
      const int N = B.Count();
      if (N == 0) continue;
      // The end at the fin's vertex is the next edge's start: it is left out here.
      const bool DropLast = !F->Vertex() || Len(Sub(B.Last(), F->Vertex()->Position())) <=
                                                Len(Sub(B.First(), F->Vertex()->Position()));
      // Using one end of each edge counts a corner once. A face with four straight edges of two
      // points each gives four points to the fit, not eight with each corner weighing double.
      for (int I = 0; I < N; ++I) {
        if ((DropLast && I == N - 1) || (!DropLast && I == 0)) continue;
        Collected.push_back(B.GetPoint(I));
      }
    }
    if (Collected.size() < 3) continue;
    for (const TMVector& P : Collected) Points.Add(std::make_unique<TRPoint>(P));
    TMPlane Plane;
    LeastSquaresPlane(Points, fitOrthogonal, Plane);
    // A usable normal has length 1, so a length under 0.5 means the points gave no direction, for
    // example because they all lie on one line.
    if (Len(Plane.Normal) < 0.5) continue;
    const bool Planar = std::all_of(Collected.begin(), Collected.end(),
                                    [&](const TMVector& P) { return SideOfPlane(Plane, P, 0.005) == 0; });
    if (Planar) FPlanes->Add(std::make_unique<TCFTPlane>(Plane, static_cast<TCFTFace*>(Face)));
  }
  // Neighbouring faces in one plane share it.
  for (TEdge* E : FManifold->Edges()) {
    auto* A = static_cast<TCFTFace*>(E->Fin1()->Face());
    auto* B = static_cast<TCFTFace*>(E->Fin2()->Face());
    // Plane pointers are read afresh for each edge, so two faces already brought together by an
    // earlier merge are recognised as sharing a plane and skipped.
    if (!A || !B || !A->Plane() || !B->Plane() || A->Plane() == B->Plane()) continue;
    if (PlanesEqual(A->Plane()->Plane(), B->Plane()->Plane(), 0.005)) FPlanes->Merge(A->Plane(), B->Plane());
  }
  // Planar curves.
  const std::vector<TCFTEdge*> Edges = CFTEdges(*FManifold);
  std::vector<TCNCurve*> Seen;
  for (TCFTEdge* Edge : Edges) {
    TCNCurve* C = Edge->CNCurve();
    if (!C || std::find(Seen.begin(), Seen.end(), C) != Seen.end()) continue;
    Seen.push_back(C);
    TMPlane CurvePlane;
    if (!TCFTTransformation::CurvePlane(*C, CurvePlane)) continue;
    // A constrained curve joins a face's plane only if both lie in the same place; otherwise it
    // would be tied to a plane other than its own.
    const bool Constrained = C->Constraints().IsPlane();
    std::vector<TCFTPlane*> Counted;
    std::vector<TCFTEdge*> Own;
    for (TCFTEdge* E : Edges)
      if (E->CNCurve() == C) Own.push_back(E);
    for (TCFTEdge* E : Own) {
      // Only curved edges can point to the curve's plane. A straight piece may lie in a flat face
      // while the rest of its curve leaves that face's plane.
      if (E->Shape() != shCurved) continue;
      auto* A = static_cast<TCFTFace*>(E->Fin1()->Face());
      auto* B = static_cast<TCFTFace*>(E->Fin2()->Face());
      // Each edge offers one plane, that of the first fin's face if it has one, else that of the
      // second's.
      TCFTPlane* Offered = A && A->Plane() ? A->Plane() : (B ? B->Plane() : nullptr);
      if (!Offered) continue;
      if (Constrained && !SamePlane(Offered->Plane(), CurvePlane)) continue;
      if (std::find(Counted.begin(), Counted.end(), Offered) == Counted.end()) Counted.push_back(Offered);
    }
    TCFTPlane* Target = nullptr;
    if (Counted.empty()) {
      // No flat face shares the curve's plane, so the curve gets a plane of its own.
      Target = FPlanes->Add(std::make_unique<TCFTPlane>(CurvePlane, C));
    } else {
      Target = Counted.front();
      // All planes offered along one curve become one. The front plane is the one kept, as the
      // curve and its vertices are attached to it below.
      while (Counted.size() > 1) {
        FPlanes->Merge(Target, Counted.back());
        Counted.pop_back();
      }
      CFTAddCurveOnce(Target->Curves(), C);
    }
    // Vertices of the straight edges are attached too, though those edges offered no plane: the
    // whole curve lies in it.
    for (TCFTEdge* E : Own)
      for (TCFTVertex* V : {E->Vertex1(), E->Vertex2()})
        if (V) Target->AttachVertex(V);
  }
  // Two planes through one vertex that lie in one place are one plane: kept apart, a step that
  // moves one of them would leave the vertex between two parallel planes.
  for (TVertex* Vertex : FManifold->Vertices()) {
    TCFTPlanes& Planes = static_cast<TCFTVertex*>(Vertex)->Planes();
    // A merge changes the plane list being indexed, so the search starts over after each one until
    // no coinciding pair is left.
    for (bool Merged = true; Merged;) {
      Merged = false;
      for (int I = 0; I < Planes.Count() && !Merged; ++I)
        for (int J = I + 1; J < Planes.Count() && !Merged; ++J)
          if (PlanesEqual(Planes.GetPlane(I)->Plane(), Planes.GetPlane(J)->Plane(), 0.005)) {
            FPlanes->Merge(Planes.GetPlane(I), Planes.GetPlane(J));
            Merged = true;
          }
    }
  }
}

// Takes the geometry back without touching the requests held by points and regions, so a step can
// be run again from them. With AResetPlanes false the planes keep the transformation they have.
void TCFTTransformation::UndoPass(bool AResetPlanes) {
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->UndoTransformation();
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->UndoTransformation();
  for (TVertex* V : FManifold->Vertices()) static_cast<TCFTVertex*>(V)->UndoTransformation();
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->ResetTransformation();
  if (AResetPlanes) FPlanes->ResetTransformation();
}

// Unlike Preview, this also drops the requests, so a following Step would find nothing to do.
void TCFTTransformation::Reset() {
  FRegions->Reset();
  FPoints->Reset();
  UndoPass(true);
}

// A moved point starts the full spread, which covers the region magnitudes too, as these were
// handed to the faces just before. With regions alone the vertices and edges stay put, so the
// faces are worked out and applied without new patches, curve updates or repair.
void TCFTTransformation::Step() {
  FPoints->ApplyTransformation();
  FRegions->ApplyTransformation();
  if (FPoints->HasTransformation()) {
    TransformTopology(true);
  } else if (FRegions->HasTransformation()) {
    // Two separate passes: all faces are worked out before the first one is applied.
    for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->TransformFace();
    for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->ApplyTransformation();
  }
}

void TCFTTransformation::Preview() {
  UndoPass(true);
  Step();
}

// Differs from Preview just in leaving the planes as they stand before the step.
void TCFTTransformation::Apply() {
  UndoPass(false);
  Step();
}

// Without a pending request nothing is accepted. Afterwards the requests are cleared, so a second
// call has no effect.
void TCFTTransformation::Accept() {
  if (!FPoints->HasTransformation() && !FRegions->HasTransformation()) return;
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->AcceptTransformation();
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->AcceptTransformation();
  for (TVertex* V : FManifold->Vertices()) static_cast<TCFTVertex*>(V)->AcceptTransformation();
  FPlanes->AcceptTransformation();
  // Has to follow the vertices, since each point takes its new original position from its vertex.
  FPoints->AcceptTransformation();
  FRegions->AcceptTransformation();
}

void TCFTTransformation::DrawPoints(IGraphics& View) {
  for (TVertex* V : FManifold->Vertices()) static_cast<TCFTVertex*>(V)->Points().Draw(View);
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->Points().Draw(View);
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->Points().Draw(View);
}

// Spreads the translation outwards in waves. Each round claims the free fins at the current
// vertices, passes the movement along their edges according to edge type, and places the vertices
// reached, which form the next round. The list is taken by value because it is reused for these
// rounds. It ends because an edge passes movement on only while one of its fins is still
// unclaimed.
void TCFTTransformation::SpreadWaves(std::vector<TCFTVertex*> AVertices) {
  auto AddOnce = [](auto& AList, auto* AItem) {
    if (std::find(AList.begin(), AList.end(), AItem) == AList.end()) AList.push_back(AItem);
  };
  while (!AVertices.empty()) {
    std::vector<TCFTEdge*> Collected;
    for (TCFTVertex* V : AVertices)
      for (TEdge* Edge : V->Edges()) {
        auto* F = static_cast<TCFTFin*>(Edge->GetFin(V));
        // All fins of the round are claimed before any edge is handled. An edge between two
        // vertices of the same round thus has two input fins and sends nothing back, which
        // protects both vertices from a second translation.
        if (F && F->TransformationState() == tsUntransformed) {
          F->SetTransformationState(tsInputFin);
          AddOnce(Collected, static_cast<TCFTEdge*>(Edge));
        }
      }
    AVertices.clear();
    for (TCFTEdge* E : Collected) {
      TCFTFin* F1 = E->CFTFin1();
      TCFTFin* F2 = E->CFTFin2();
      TCFTFin* In = nullptr;
      TCFTFin* Out = nullptr;
      if (F1->TransformationState() == tsInputFin && F2->TransformationState() == tsUntransformed) {
        In = F1;
        Out = F2;
      } else if (F2->TransformationState() == tsInputFin && F1->TransformationState() == tsUntransformed) {
        In = F2;
        Out = F1;
      }
      if (!In || !In->Vertex() || !Out->Vertex()) continue;
      const TMVector T = static_cast<TCFTVertex*>(In->Vertex())->Translation();
      const TMVector D = Unit(Sub(Out->Vertex()->Position(), In->Vertex()->Position()));
      switch (E->EdgeType()) {
      case etFreeform:
        // The far end is not pulled along, but it is still visited, so that planes which have
        // moved can take it with them. This state keeps the zero out of the mean below.
        Out->SetOutputTranslation({});
        Out->SetTransformationState(tsNullOutputFin);
        break;
      case etStraight:
        // Keeps just the part of the translation across the edge, so the edge holds its direction
        // and absorbs the lengthwise part by changing length. For an edge along X a move of (2, 0,
        // 1) arrives as (0, 0, 1).
        Out->SetOutputTranslation(ProjectVectorOntoPlane(D, T));
        Out->SetTransformationState(tsOutputFin);
        break;
      case etBlend:
        // A blend edge moves as a whole, so its far end takes the full translation.
        Out->SetOutputTranslation(T);
        Out->SetTransformationState(tsOutputFin);
        break;
      }
      AddOnce(AVertices, static_cast<TCFTVertex*>(Out->Vertex()));
    }
    for (TCFTVertex* V : AVertices) {
      // Several edges may reach one vertex in a round and their outputs are averaged: (0, 0, 1)
      // and (0, 0, 3) give (0, 0, 2). With freeform edges alone the mean is zero, and the planes
      // decide by themselves.
      TMVector Sum;
      int N = 0;
      for (TEdge* Edge : V->Edges()) {
        auto* F = static_cast<TCFTFin*>(Edge->GetFin(V));
        if (F && F->TransformationState() == tsOutputFin) {
          Sum = vecmath::Add(Sum, F->OutputTranslation());
          ++N;
        }
      }
      const TMVector Mean = N > 0 ? Mul(Sum, 1.0 / N) : TMVector{};
      const TMVector Moved = vecmath::Add(V->Position(), Mean);
      TCFTPlanes& Planes = V->Planes();
      // Planes that a step has laid in one place (a bottom levelled onto the keel's plane) hold
      // the vertex as one plane; two planes parallel but apart still stop the step.
      std::vector<TMPlane> Held;
      for (int I = 0; I < Planes.Count(); ++I) {
        const TMPlane& P = Planes.GetPlane(I)->TranslatedPlane();
        if (std::none_of(Held.begin(), Held.end(), [&](const TMPlane& Q) { return SamePlane(P, Q); }))
          Held.push_back(P);
      }
      TMVector Target;
      // The number of distinct planes sets how much freedom the vertex has left. With none, or
      // with more than three, it is not translated, yet it stays in the list, so the next round
      // still goes through its remaining edges.
      switch (Held.size()) {
      case 1:
        // One plane leaves two directions free: with the plane Z = 5 a wish for (1, 2, 3) becomes
        // (1, 2, 5).
        Target = ProjectPointOntoPlane(Held[0], Moved);
        break;
      case 2:
        // Two planes leave the line where they cross, and the nearest point on it is taken.
        Target = PointOnLineClosestToPoint(IntersectionOfTwoPlanes(Held[0], Held[1]), Moved);
        break;
      case 3:
        // Three planes fix the vertex completely, so the averaged movement no longer matters.
        Target = IntersectionOfThreePlanes(Held[0], Held[1], Held[2]);
        break;
      default:
        continue;
      }
      V->Translate(Sub(Target, V->Position()));
    }
  }
}

// Runs one complete spread from the vertices already translated. Each stage needs the one before:
// planes, vertices, edges, network curves, bead addresses, then faces. With AFull false it stops
// after the edges, leaving faces and curve repair alone.
void TCFTTransformation::TransformTopology(bool AFull) {
  std::vector<TCFTVertex*> Moved;
  for (TVertex* V : FManifold->Vertices())
    if (static_cast<TCFTVertex*>(V)->Transformed()) Moved.push_back(static_cast<TCFTVertex*>(V));
  std::vector<TCFTPlane*> Planes;
  for (TCFTVertex* V : Moved)
    for (TCFTPlane* P : V->Planes())
      if (std::find(Planes.begin(), Planes.end(), P) == Planes.end()) Planes.push_back(P);
  // The planes must take up their vertices' movement first, because SpreadWaves places the
  // vertices it reaches on the translated planes.
  for (TCFTPlane* P : Planes) P->ExtractTransformation();
  SpreadWaves(Moved);
  // Waits until the spread is finished, as an edge blends between the translations of both its
  // ends.
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->TransformEdge();
  for (TVertex* V : FManifold->Vertices()) static_cast<TCFTVertex*>(V)->ApplyTransformation();
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->ApplyTransformation();
  // The curves have to be current before the beads are read again, and CalcTransformedEdge in turn
  // cuts its piece between those new addresses.
  for (TEdge* E : FManifold->Edges())
    if (TCNCurve* C = static_cast<TCFTEdge*>(E)->CNCurve()) C->Update();
  for (TVertex* V : FManifold->Vertices()) static_cast<TCFTVertex*>(V)->UpdateBeadEdges();
  for (TEdge* E : FManifold->Edges()) static_cast<TCFTEdge*>(E)->CalcTransformedEdge();
  if (!AFull) return;
  // The patches are built on the transformed edges, and the inner points follow those patches, so
  // all patches come before the first face is transformed.
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->GenerateTransformedPatch();
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->TransformFace();
  for (TFace* F : FManifold->Faces()) static_cast<TCFTFace*>(F)->ApplyTransformation();
  // The faces have been applied since the last update, so the curves are brought up to date once
  // more before the repair looks at them.
  for (TEdge* E : FManifold->Edges())
    if (TCNCurve* C = static_cast<TCFTEdge*>(E)->CNCurve()) C->Update();
  if (OnRepairCurves) OnRepairCurves(*this);
}

// ---------------------------------------------------------------------------------------------
// TCFTTransformationControl

void CollectCurveVertices(TCFTTransformation& ATransformation, TCNNodes& ACurves, TSortedVertices& AVertices) {
  // Adds to AVertices without clearing it. Neighbouring edges of a curve share a vertex, and the
  // sorted set keeps it once.
  for (TEdge* Edge : ATransformation.Manifold().Edges()) {
    auto* E = static_cast<TCFTEdge*>(Edge);
    if (!E->CNCurve() || !ACurves.Contains(E->CNCurve())) continue;
    if (E->Vertex1()) AVertices.Add(E->Vertex1());
    if (E->Vertex2()) AVertices.Add(E->Vertex2());
  }
}

TMaxMin TCFTTransformationControl::Size() { return Representation()->Size(); }

const THydrostaticsSummary& TCFTTransformationControl::Hydrostatics() { return Representation()->Hydrostatics(); }

TSectionsSummary* TCFTTransformationControl::SectionArea() { return Representation()->SectionArea(); }

TCFTTransformationPoints& TCFTTransformationControl::Points() { return Transformation()->Points(); }

TCFTTransformationRegions& TCFTTransformationControl::Regions() { return Transformation()->Regions(); }

// Returns a curve only if the identity names exactly one. None and several both give nullptr, so
// use FindCurves where more than one is possible.
TCNCurve* TCFTTransformationControl::FindCurve(TCNFormTopologyIdent AFormTopologyIdent) {
  TCNFormTopology* Topology = FormTopology();
  if (!Topology) return nullptr;
  TCNCurves Curves;
  Topology->QueryFormTopology(AFormTopologyIdent, Curves);
  return Curves.Count() == 1 ? Curves.GetCurve(0) : nullptr;
}

void TCFTTransformationControl::FindCurves(TCNFormTopologyIdent AFormTopologyIdent, TCNCurves& ACurves) {
  // Cleared first, so without a form topology the caller gets an empty list and not the result of
  // an earlier query.
  ACurves.Clear();
  if (TCNFormTopology* Topology = FormTopology()) Topology->QueryFormTopology(AFormTopologyIdent, ACurves);
}

// Finds the vertex where the curves of two identities meet, by collecting the vertices of each and
// looking for common ones. The match must be unique: two curves that meet at both ends share two
// vertices and give nullptr.
TCFTVertex* TCFTTransformationControl::FindTransformationVertex(TCNFormTopologyIdent AFormTopologyIdent1,
                                                                TCNFormTopologyIdent AFormTopologyIdent2) {
  TCNFormTopology* Topology = FormTopology();
  if (!Topology) return nullptr;
  TCNCurves Curves1, Curves2;
  Topology->QueryFormTopology(AFormTopologyIdent1, Curves1);
  Topology->QueryFormTopology(AFormTopologyIdent2, Curves2);
  TSortedVertices Set1, Set2;
  CollectCurveVertices(*Transformation(), Curves1, Set1);
  CollectCurveVertices(*Transformation(), Curves2, Set2);
  TCFTVertex* Found = nullptr;
  int Shared = 0;
  for (TVertex* V : Set1)
    if (Set2.Has(V)) {
      Found = static_cast<TCFTVertex*>(V);
      ++Shared;
    }
  return Shared == 1 ? Found : nullptr;
}

// Initialise makes one point per vertex, so the first match is the only one. The result is nullptr
// when no unique vertex was found.
TCFTTransformationPoint* TCFTTransformationControl::FindTransformationPoint(TCNFormTopologyIdent AFormTopologyIdent1,
                                                                            TCNFormTopologyIdent AFormTopologyIdent2) {
  TCFTVertex* V = FindTransformationVertex(AFormTopologyIdent1, AFormTopologyIdent2);
  if (!V) return nullptr;
  TCFTTransformationPoints& Points = Transformation()->Points();
  for (int I = 0; I < Points.Count(); ++I)
    if (Points.GetPoint(I)->Vertex() == V) return Points.GetPoint(I);
  return nullptr;
}

} // namespace hulvane
