/*
 * Carries the displacement of a hull's form topology from vertices to edges to faces, and from
 * there to the network points attached to each. A step starts with translations given to vertices;
 * edges blend the translations of their two ends over their points, and faces move their points by
 * the difference between a patch before and after. Each level reads the result of the one before,
 * so vertices come first, curves must be reshaped before edge geometry is recalculated, and faces
 * come last. Until a step is accepted the old positions and geometry stay as the reference, so it
 * can also be undone.
 */
#include "transform/crossnet/CFTTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/surface/GregoryNPatch.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "transform/crossnet/CFTTransformation.h"
#include "view3d/GLRoutines.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {
using namespace vecmath;

// The segment an edge's end address lies in: an address at the start of a segment (or at the
// curve's end) closes the segment before it.
int CFTEndSegment(TCNCurve& ACurve, const TCNBeadAddress& ABead) {
  const int N = ACurve.Segments().Count();
  // An index at or past the count stands for the curve's end, so with three segments index 3 gives
  // 2. A curve without segments gives -1, which callers have to reject.
  if (ABead.SegmentIndex >= N) return N - 1;
  // With an address at the start of segment 2 the result is 1. The tolerance of 1e-10 absorbs
  // rounding in T, and segment 0 has nothing before it, so it is kept.
  if (ABead.SegmentIndex > 0 && ABead.SegmentIndex < N &&
      ABead.T <= ACurve.Segments().GetSegment(ABead.SegmentIndex)->MinT() + 1e-10)
    return ABead.SegmentIndex - 1;
  return ABead.SegmentIndex;
}

// The counterpart for an edge's lower address: a start of segment stays in that segment. An edge
// that spans exactly segment 1 thus gets 1 from both functions, which is how a single-segment edge
// is recognised.
int CFTStartSegment(TCNCurve& ACurve, const TCNBeadAddress& ABead) {
  const int N = ACurve.Segments().Count();
  if (ABead.SegmentIndex >= N) return N - 1;
  return ABead.SegmentIndex;
}

// A manifold whose objects are transformation objects, for the patch of one face.
class TCFTFaceManifold : public TManifold {
public:
  // The four factories must keep making transformation objects, because the patch building casts
  // the edges of this manifold to TCFTEdge without a check.
  std::unique_ptr<TVertex> NewVertex(TManifold* AManifold) override { return std::make_unique<TCFTVertex>(AManifold); }
  std::unique_ptr<TEdge> NewEdge(TManifold* AManifold) override { return std::make_unique<TCFTEdge>(AManifold); }
  std::unique_ptr<TFin> NewFin(TManifold* AManifold, TEdge* AEdge) override {
    return std::make_unique<TCFTFin>(AManifold, AEdge);
  }
  std::unique_ptr<TFace> NewFace(TManifold* AManifold) override { return std::make_unique<TCFTFace>(AManifold); }
};

std::string CFTCurveName(const TCNCurve* ACurve) { return ACurve ? ACurve->Name() : std::string(); }

} // namespace

void ReportTransformationFailure(const std::string& AWhere, const std::string& AMessage) {
  GlobalConsole->Writeln(AWhere + ": " + AMessage);
}

// The piece runs in the direction of the curve, whichever of the two addresses is the lower: beads
// at segments 3 and 1 give the same piece as 1 and 3. The curve is updated first so that the piece
// shows its current shape.
std::unique_ptr<TCNBSpline> EdgeBoundaryCurve(TCNCurve& ACurve, const TCNBeadAddress& ABead1,
                                              const TCNBeadAddress& ABead2) {
  ACurve.Update();
  const bool Forward = BeadAddressLessOrEqual(ABead1, ABead2);
  return ACurve.SubCurve(Forward ? ABead1 : ABead2, Forward ? ABead2 : ABead1);
}

// ---------------------------------------------------------------------------------------------
// TCFTVertex

TCFTVertex::TCFTVertex(TManifold* AManifold)
    : TVertex(AManifold), FPoints(std::make_unique<TCFTPoints>()), FPlanes(std::make_unique<TCFTPlanes>()) {}

TCFTVertex::~TCFTVertex() = default;

void TCFTVertex::Draw(IGraphics& View) {
  TVertex::Draw(View);
  // During a step Position() is still the old place, so the target is found by adding the pending
  // translation.
  if (FTransformed) {
    const TMVector Target = vecmath::Add(Position(), FTranslation);
    View.EditHandle(FOriginalPosition.X, FOriginalPosition.Y, FOriginalPosition.Z, eiCross);
    View.EditHandle(Target.X, Target.Y, Target.Z, eiCircle);
    DrawDimensionLine(View, Position(), Target, 10);
  } else {
    View.EditHandle(Position().X, Position().Y, Position().Z, eiCircle);
  }
}

void TCFTVertex::Add(TCNPoint* APoint, const TCNBeadAddress& /*ABead*/) {
  // A point can reach the vertex through more than one curve; a second entry would give it the
  // translation twice over.
  if (!FPoints->Contains(APoint)) FPoints->Add(std::make_unique<TCFTPoint>(APoint, this));
}

// The first curve at the vertex whose ribbon tangent type is one of the listed ones decides; the
// plane then comes from the vertex normal, not from the curve. With no such curve the tangent
// plane members are left untouched.
void TCFTVertex::IdentifyTangentPlane() {
  std::vector<TCNCurve*> Seen;
  for (TEdge* E : Edges()) {
    TCNCurve* C = static_cast<TCFTEdge*>(E)->CNCurve();
    if (!C || std::find(Seen.begin(), Seen.end(), C) != Seen.end()) continue;
    Seen.push_back(C);
    switch (C->RibbonTangentType()) {
    case rtcX:
    case rtcY:
    case rtcZ:
    case rtcNormalToCurve:
    case rtcTangentialToCurve: {
      TMVector N = Normal();
      // A vertex whose loop of faces is broken has no normal to offer: no tangent plane then.
      if (IsZero(N)) {
        try {
          N = CalculateNormal();
        } catch (const Exception&) {
          return;
        }
      }
      if (IsZero(N)) return;
      FTangentPlane.Normal = N;
      // The plane is stored as the points P with Normal · P = Offset: normal (0, 0, 1) at position
      // (3, 2, 5) gives offset 5.
      FTangentPlane.Offset = Dot(N, Position());
      FHasTangentPlane = true;
      return;
    }
    default:
      break;
    }
  }
}

// Only records the move and hands it to the points; nothing changes place until
// ApplyTransformation. One translation may be pending at a time, so a second call throws until the
// first is accepted or undone.
void TCFTVertex::Translate(const TMVector& ATranslate) {
  if (FTransformed) throw Exception("TCFTVertex.Translate - Reentrant transformation encounted");
  FOriginalPosition = Position();
  FTranslation = ATranslate;
  FTransformed = true;
  for (const auto& P : *FPoints) P->AssignTranslation(ATranslate);
}

void TCFTVertex::ApplyTransformation() {
  for (const auto& P : *FPoints) P->ApplyTranslation();
}

void TCFTVertex::AcceptTransformation() {
  for (const auto& P : *FPoints) P->AcceptTranslation();
  // The accepted place is where the next step starts from, as for the points and planes.
  SetPosition(vecmath::Add(Position(), FTranslation));
  // Comes after SetPosition, which still needs the translation. A vertex at X = 10 moved by 0.5
  // ends with position and original both at 10.5 and a zero translation, ready for the next
  // Translate.
  FOriginalPosition = Position();
  FTranslation = {};
  FTransformed = false;
}

// The vertex itself was not moved by applying, so clearing the pending translation is enough here;
// only the points have a change to take back.
void TCFTVertex::UndoTransformation() {
  FOriginalPosition = Position();
  FTranslation = {};
  FTransformed = false;
  for (const auto& P : *FPoints) P->UndoTranslation();
}

// Brings the end addresses of the adjoining edges up to date after their curves have changed. It
// has to run before CalcTransformedEdge, which cuts the curve at these addresses.
void TCFTVertex::UpdateBeadEdges() {
  auto SetEnd = [this](TCNCurve* ACurve, const TCNBeadAddress& AAddress) {
    if (!ACurve || !IsValidBeadAddress(AAddress)) return;
    for (TEdge* E : Edges()) {
      auto* CE = static_cast<TCFTEdge*>(E);
      if (CE->CNCurve() != ACurve) continue;
      // Bead 1 belongs to the vertex of fin 1 and bead 2 to that of fin 2; the rest of the class
      // relies on this pairing.
      if (CE->Fin1()->Vertex() == this)
        CE->SetBead1(AAddress);
      else if (CE->Fin2()->Vertex() == this)
        CE->SetBead2(AAddress);
    }
  };
  for (const auto& P : *FPoints) {
    TCNPoint* Point = P->Point();
    if (!Point) continue;
    if (auto* Bead = dynamic_cast<TCNBead*>(Point)) SetEnd(Bead->ReferencedCurve(), Bead->BeadAddress());
    // A curve's own point at the vertex ends the curve's edges there too: when the curve has
    // been reshaped, the point's address has moved with it.
    if (auto* Own = dynamic_cast<TCNCurve*>(Point->Curve())) SetEnd(Own, Own->F(Point->Index()));
  }
}

// ---------------------------------------------------------------------------------------------
// TCFTFin

void TCFTFin::Reset() {
  FTransformationState = tsUntransformed;
  FOutputTranslation = {};
}

// ---------------------------------------------------------------------------------------------
// TCFTEdge

TCFTEdge::TCFTEdge(TManifold* AManifold)
    : TEdge(AManifold), FPosition(std::make_unique<TCNBSpline>()), FPoints(std::make_unique<TCFTPoints>()) {}

TCFTEdge::~TCFTEdge() = default;

void TCFTEdge::Draw(IGraphics& View) {
  TEdge::Draw(View);
  if (Fin1() && Fin2()) {
    // Indexed by FEdgeType, so the order of the texts has to follow the values of that
    // enumeration.
    static const char* const Types[] = {"FF", "St", "Bl"};
    const TMVector M = Mul(vecmath::Add(Fin1()->Position(), Fin2()->Position()), 0.5);
    View.TextOut(M.X, M.Y, M.Z, Types[FEdgeType]);
  }
  if (FPosition->Count() > 0) FPosition->Draw(View);
  if (FTransformedPosition) FTransformedPosition->Draw(View);
}

// Accepts a network edge or another transformation edge as source and takes a copy of its
// geometry, so later changes here do not reach the source. The attached points are not taken over.
void TCFTEdge::Assign(const TEdge& AEdge) {
  TEdge::Assign(AEdge);
  if (const auto* E = dynamic_cast<const TCNEdge*>(&AEdge)) {
    FCurve = E->CNCurve();
    FBead1 = E->Bead1();
    FBead2 = E->Bead2();
    FPosition = E->Position().Copy();
  } else if (const auto* F = dynamic_cast<const TCFTEdge*>(&AEdge)) {
    FCurve = F->FCurve;
    FBead1 = F->FBead1;
    FBead2 = F->FBead2;
    FPosition = F->FPosition->Copy();
  }
}

// Finds the neighbour on the same curve across the vertex of the given fin, or null when the curve
// ends there or the edge has no curve. If several edges qualify, the first in the vertex's list is
// taken.
TCFTEdge* TCFTEdge::CurveEdgeAt(const TFin* AFin) const {
  if (!FCurve || !AFin || !AFin->Vertex()) return nullptr;
  for (TEdge* E : AFin->Vertex()->Edges())
    if (E != this && static_cast<TCFTEdge*>(E)->FCurve == FCurve) return static_cast<TCFTEdge*>(E);
  return nullptr;
}

TCFTEdge* TCFTEdge::LastCurveEdge() const { return CurveEdgeAt(Fin1()); }

TCFTEdge* TCFTEdge::NextCurveEdge() const { return CurveEdgeAt(Fin2()); }

// True where a boundary face meets an inner one, or where the curve has just two points. The first
// test needs a face on both sides.
bool TCFTEdge::TopologyEdge() const {
  const TFace* A = Fin1() ? Fin1()->Face() : nullptr;
  const TFace* B = Fin2() ? Fin2()->Face() : nullptr;
  if (A && B && A->Boundary() != B->Boundary()) return true;
  return FCurve && FCurve->Count() == 2;
}

void TCFTEdge::Add(TCNPoint* APoint, const TCNBeadAddress& /*ABead*/) {
  FPoints->Add(std::make_unique<TCFTPoint>(APoint, this));
}

// Merges the next edge of the loop into this one, in topology, bead addresses and geometry.
// Everything needed from the neighbour and the joint is read before the base class call, since
// that call removes the joint.
void TCFTEdge::JoinToNext(TFin* AFin) {
  TFin* N = AFin ? AFin->Next() : nullptr;
  auto* Next = N ? dynamic_cast<TCFTEdge*>(N->Edge()) : nullptr;
  if (!Next || Next == this || Next->FCurve != FCurve)
    throw Exception("TCFTEdge.JoinToNext - Can only join to an edge on the same curve");
  // A fin's vertex is the one it ends at, so the next fin's vertex is the far end of the merged
  // edge, and the bead on that side becomes the new end address.
  const TCNBeadAddress FarBead = N->IsFin1() ? Next->FBead1 : Next->FBead2;
  const bool AtFirst = AFin->IsFin1();
  TVertex* Joint = AFin->Vertex();
  const TMVector JointPosition = Joint ? Joint->Position() : TMVector{};
  std::unique_ptr<TCNBSpline> Own = FPosition->Copy();
  std::unique_ptr<TCNBSpline> Other = Next->FPosition->Copy();
  // Both pieces on the range 0 to their edge's length, then joined at the vertex that goes.
  auto Prepare = [](TCNBSpline& ASpline, double ALength) {
    if (ASpline.Count() < 2) return;
    ASpline.BSpline().CalcKnot();
    // Using the lengths as ranges keeps the parameter speed alike on both pieces: edges of 2 m and
    // 3 m get 0 to 2 and 0 to 3. A zero length falls back to 1, as an empty range could not be
    // parameterised.
    ASpline.ReparameteriseKnotVector(0, ALength > 1e-12 ? ALength : 1.0);
  };
  Prepare(*Own, Length());
  Prepare(*Other, Next->Length());
  // The first piece must end at the joint and the second start there.
  auto EndsAt = [&](TCNBSpline& ASpline, bool AAtEnd) {
    if (ASpline.Count() < 2) return;
    const TMVector P = AAtEnd ? ASpline.Last() : ASpline.First();
    const TMVector Q = AAtEnd ? ASpline.First() : ASpline.Last();
    // Reversed only when the other end is nearer to the joint, because an edge's geometry may run
    // either way along the loop.
    if (Len(Sub(Q, JointPosition)) < Len(Sub(P, JointPosition))) ASpline.BSpline().ReversePointOrder();
  };
  // When the joint is at fin 1 the neighbour lies before this edge, so its piece goes first and
  // the result keeps running from bead 1 to bead 2.
  TCNBSpline& FirstPiece = AtFirst ? *Other : *Own;
  TCNBSpline& SecondPiece = AtFirst ? *Own : *Other;
  EndsAt(FirstPiece, true);
  EndsAt(SecondPiece, false);
  std::unique_ptr<TCNBSpline> Joined = JoinBSplines(FirstPiece, SecondPiece);
  TEdge::JoinToNext(AFin);
  if (AtFirst)
    FBead1 = FarBead;
  else
    FBead2 = FarBead;
  FPosition = std::move(Joined);
}

// Tests the pending geometry when there is one, else the accepted one. The box check rejects most
// cases cheaply; after that the sides of sampled points are compared, so the answer is as fine as
// the sampling.
bool TCFTEdge::IntersectsPlane(const TMPlane& APlane) {
  TCNBSpline& Geometry = FTransformedPosition ? *FTransformedPosition : *FPosition;
  if (Geometry.Count() < 2) return false;
  if (!PlaneIntersectsMaxMin(APlane, Geometry.Size(), 0)) return false;
  TBSpline& B = Geometry.BSpline();
  B.CalcKnot();
  const int Order = B.Order();
  double UPrev = B.MinT();
  int Previous = SideOfPlane(APlane, Geometry.Ft(UPrev), 0);
  for (int I = 1; I < B.Count(); ++I) {
    // The mean of Order - 1 successive knots is the parameter where a control point has its main
    // influence, so samples gather where the shape can vary. A cubic with four control points and
    // knots 0, 0, 0, 0, 1, 1, 1, 1 gives 1/3, 2/3 and 1, hence 15 samples.
    double U = 0;
    for (int K = I + 1; K <= I + Order - 1; ++K) U += B.Knot(K);
    U /= (Order - 1);
    for (int S = 1; S <= 5; ++S) {
      const double T = ((5.0 - S) / 5.0) * UPrev + (S / 5.0) * U;
      const int Side = SideOfPlane(APlane, Geometry.Ft(T), 0);
      // A sample on the plane is no crossing by itself, so a geometry lying in the plane gives
      // false. One that starts on the plane and then leaves it gives true.
      if (Side != 0 && Side != Previous) return true;
      Previous = Side;
    }
    UPrev = U;
  }
  return false;
}

// Sets two independent properties: the edge type, from the curve segment the edge lies in, and the
// shape, from the edge's own geometry. Free-form is the result whenever a condition for the other
// types fails, for instance when the edge spans several segments.
void TCFTEdge::IdentifyEdgeDetails() {
  FEdgeType = etFreeform;
  if (FCurve && IsValidBeadAddress(FBead1) && IsValidBeadAddress(FBead2) && FCurve->Segments().Count() > 0) {
    const bool Forward = BeadAddressLessOrEqual(FBead1, FBead2);
    const TCNBeadAddress& Lo = Forward ? FBead1 : FBead2;
    const TCNBeadAddress& Hi = Forward ? FBead2 : FBead1;
    const int S = CFTStartSegment(*FCurve, Lo);
    if (S >= 0 && S == CFTEndSegment(*FCurve, Hi)) {
      TCNSegment* Segment = FCurve->Segments().GetSegment(S);
      if (Segment->Count() == 2) {
        TCNBSpline& B = Segment->BSpline();
        const int N = B.Count();
        if (N == 2) {
          FEdgeType = etStraight;
        } else if (N == 3 || N == 4) {
          // A segment of three or four control points counts as straight if its inner ones lie
          // within 1e-4 of the chord. With three, indices 1 and N - 2 are the same point.
          const TMVectorLine Line{B.First(), Sub(B.Last(), B.First())};
          if (DistanceFromPointToLine(B.GetPoint(1), Line) < 1e-4 &&
              DistanceFromPointToLine(B.GetPoint(N - 2), Line) < 1e-4) {
            FEdgeType = etStraight;
          } else {
            FEdgeType = etBlend;
            // A curved segment is a blend only while it has no knuckle of this curve at either
            // end; one knuckle makes it free-form again.
            for (TCFTVertex* V : {Vertex1(), Vertex2()}) {
              if (!V) continue;
              for (const auto& P : V->Points())
                if (P->Point() && P->Curve() == FCurve && P->Point()->State() == psKnuckle) FEdgeType = etFreeform;
            }
          }
        }
      }
    }
  }
  FShape = shStraight;
  const int N = FPosition->Count();
  if (N > 2) {
    const TMVectorLine Line{FPosition->First(), Sub(FPosition->Last(), FPosition->First())};
    // Measures control points, not points on the curve. Two control points or fewer leave the
    // shape straight.
    for (int I = 1; I < N - 1; ++I)
      if (DistanceFromPointToLine(FPosition->GetPoint(I), Line) > 1e-4) {
        FShape = shCurved;
        break;
      }
  }
}

// Spreads the translations of the two vertices over the edge's points, so both vertices must have
// theirs first. A vertex that is not being moved contributes zero.
void TCFTEdge::TransformEdge() {
  const TMVector T1 = Vertex1() ? Vertex1()->Translation() : TMVector{};
  const TMVector T2 = Vertex2() ? Vertex2()->Translation() : TMVector{};
  if (FPosition->Count() < 2) return;
  TBSpline& B = FPosition->BSpline();
  // A geometry built point by point has its knots made on first use.
  B.CalcKnot();
  const double MinT = B.MinT(), MaxT = B.MaxT();
  for (const auto& P : *FPoints) {
    if (!P->CanTranslate()) continue;
    double T = MinT;
    BSplineClosestPoint(B, P->Position(), T);
    // An edge without a parameter range has nothing to blend along: the start vertex leads.
    const double Range = MaxT - MinT;
    const double S = Range > 0 ? (T - MinT) / Range : 0.0;
    // A cubic weight that is 1 at the start and 0 at the end, with zero slope at both, so the
    // movement fades in smoothly at the vertices. At S = 0.25 it is 0.84375: a start moved by 1 m
    // and a fixed end move the point by about 0.844 m.
    const double H = 2 * S * S * S - 3 * S * S + 1;
    P->AssignTranslation(vecmath::Add(Mul(T1, H), Mul(T2, 1 - H)));
  }
}

void TCFTEdge::ApplyTransformation() {
  for (const auto& P : *FPoints) {
    // Caught for each point, so that one failing point is reported and the others on the edge are
    // still applied.
    try {
      P->ApplyTranslation();
    } catch (const std::exception& E) {
      ReportTransformationFailure("TCFTEdge.ApplyTransformation - " + CFTCurveName(FCurve), E.what());
    }
  }
}

void TCFTEdge::AcceptTransformation() {
  for (const auto& P : *FPoints) P->AcceptTranslation();
  // The move leaves FTransformedPosition empty, which marks that no geometry is pending. Without a
  // pending one the present geometry stays.
  if (FTransformedPosition) FPosition = std::move(FTransformedPosition);
  CFTFin1()->Reset();
  CFTFin2()->Reset();
}

void TCFTEdge::UndoTransformation() {
  for (const auto& P : *FPoints) {
    try {
      P->UndoTranslation();
    } catch (const std::exception& E) {
      char Text[200];
      // The end positions go into the report because the curve's name alone does not tell which of
      // its edges failed.
      const TMVector A = Fin1()->Position(), B = Fin2()->Position();
      std::snprintf(Text, sizeof Text, "(%0.3f, %0.3f, %0.3f) - (%0.3f, %0.3f, %0.3f), ", A.X, A.Y, A.Z, B.X, B.Y, B.Z);
      ReportTransformationFailure(Text + CFTCurveName(FCurve), E.what());
    }
  }
}

// Drops the pending geometry and the fin states but leaves the points alone; taking those back is
// the work of UndoTransformation.
void TCFTEdge::ResetTransformation() {
  FTransformedPosition.reset();
  CFTFin1()->Reset();
  CFTFin2()->Reset();
}

// Reads the curve as it is now, so the points must have been applied and the beads updated before.
// Without a curve or valid addresses the pending geometry is left as it was.
void TCFTEdge::CalcTransformedEdge() {
  if (!FCurve || !IsValidBeadAddress(FBead1) || !IsValidBeadAddress(FBead2)) return;
  FTransformedPosition = EdgeBoundaryCurve(*FCurve, FBead1, FBead2);
}

// ---------------------------------------------------------------------------------------------
// TCFTFace

TCFTFace::TCFTFace(TManifold* AManifold) : TFace(AManifold), FPoints(std::make_unique<TCFTPoints>()) {}

TCFTFace::~TCFTFace() = default;

void TCFTFace::Draw(IGraphics& View) {
  if (FPatch) FPatch->Draw(View);
}

bool TCFTFace::Transformable() const { return !Boundary() && FPoints->Count() > 0; }

void TCFTFace::ApplyTransformation() {
  for (const auto& P : *FPoints) P->ApplyTranslation();
}

void TCFTFace::UndoTransformation() {
  for (const auto& P : *FPoints) P->UndoTranslation();
  FTransformation = 0;
}

// Ties each movable point to a patch parameter and the place the patch has there. Later moves are
// differences between patch places, so a point that lies slightly off the patch keeps its offset.
void TCFTFace::FillRegionInfo(TGregoryNPatch& APatch) {
  for (const auto& P : *FPoints) {
    if (!P->CanTranslate()) continue;
    TMVector Parameter;
    APatch.ClosePoint(P->SurfacePoint(), Parameter);
    P->RegionPointInfo.Parameter = Parameter;
    P->RegionPointInfo.Position = APatch.FTransform(Parameter);
  }
}

void TCFTFace::AcceptTransformation() {
  for (int I = 0; I < FCurves.Count(); ++I) FCurves.GetNode(I)->Update();
  for (const auto& P : *FPoints) P->AcceptTranslation();
  if (FTransformedPatch) {
    FTransformation = 0;
    FPatch = std::move(FTransformedPatch);
    // The magnitude must be zero before the region info is filled, otherwise the stored places
    // would include the bulge and the next step would start from a wrong reference.
    FPatch->SetMagnitude(0);
    FillRegionInfo(*FPatch);
  }
}

void TCFTFace::GenerateInitialPatch() {
  FPatch = BuildPatch();
  if (FPatch) FillRegionInfo(*FPatch);
}

// Built from the curves in their present shape, so it must follow their reshaping. The face's own
// magnitude is then added about the patch centre.
void TCFTFace::GenerateTransformedPatch() {
  FTransformedPatch = BuildPatch();
  if (FTransformedPatch) {
    FTransformedPatch->SetTransformOrigin(FTransformedPatch->CenterFP());
    FTransformedPatch->SetMagnitude(FTransformation);
  }
}

void TCFTFace::TransformFace() {
  // With both patches, a point moves by the change at its parameter: a stored place of (10, 4, 2)
  // and a new one of (10, 4.3, 2) give (0, 0.3, 0). This covers the moved edges and the face's
  // magnitude together.
  if (FPatch && FTransformedPatch) {
    for (const auto& P : *FPoints)
      if (P->CanTranslate())
        P->AssignTranslation(Sub(FTransformedPatch->FTransform(P->RegionPointInfo.Parameter), P->RegionPointInfo.Position));
  } else if (!FPatch || std::fabs(FTransformation) <= 0) {
    // Zero is assigned explicitly, so that no translation from an earlier call remains on the
    // points.
    for (const auto& P : *FPoints)
      if (P->CanTranslate()) P->AssignTranslation({});
  } else {
    // Only the magnitude acts here: the edges have no new patch, so the initial one is pushed out
    // for the calculation.
    FPatch->SetTransformOrigin(FPatch->CenterFP());
    FPatch->SetMagnitude(FTransformation);
    for (const auto& P : *FPoints)
      if (P->CanTranslate())
        P->AssignTranslation(Sub(FPatch->FTransform(P->RegionPointInfo.Parameter), P->RegionPointInfo.Position));
    // The initial patch stays the reference of the untransformed face.
    FPatch->SetMagnitude(0);
  }
}

// Decides whether two successive edges can form one side of the patch: they must be different
// edges of the same curve with no break between their segments.
bool TCFTFace::CanJoinToNext(TFin* AFin) {
  TFin* N = AFin ? AFin->Next() : nullptr;
  if (!N) return false;
  auto* E1 = dynamic_cast<TCFTEdge*>(AFin->Edge());
  auto* E2 = dynamic_cast<TCFTEdge*>(N->Edge());
  if (!E1 || !E2 || E1 == E2 || !E1->CNCurve() || E1->CNCurve() != E2->CNCurve()) return false;
  const int S1 = E1->Bead1().SegmentIndex, S2 = E2->Bead1().SegmentIndex;
  if (S1 == S2) return true;
  TCNCurve* C = E1->CNCurve();
  const int Lo = std::min(S1, S2), Hi = std::max(S1, S2);
  // Checks the last point of each segment from the lower up to, but not including, the higher: for
  // segments 1 and 3 those are the ends of 1 and 2. A state above psTangent, or an empty segment,
  // prevents the join.
  for (int S = std::max(Lo, 0); S < Hi && S < C->Segments().Count(); ++S) {
    TCNSegment* Segment = C->Segments().GetSegment(S);
    if (Segment->Count() == 0 || Segment->Last()->State() > psTangent) return false;
  }
  return true;
}

// Makes a patch with as few sides as the curves allow, or null when the face has no points to move
// or no usable loop. Joining is done on a working copy, so the hull's own topology stays as it is.
std::unique_ptr<TGregoryNPatch> TCFTFace::BuildPatch() {
  if (!Transformable() || !First()) return nullptr;
  TCFTFaceManifold Work;
  Work.CreateFromFace(*this);
  TFace* Face = nullptr;
  for (TFace* F : Work.Faces())
    if (!F->Boundary() && F->Count() > 0) {
      Face = F;
      break;
    }
  // CreateFromFace leaves both loops without the boundary flag: the inner face is listed first.
  if (!Face) Face = Work.Faces().First();
  if (!Face || !Face->First()) return nullptr;
  TFin* Start = Face->First();
  auto SameCurve = [](TFin* A, TFin* B) {
    auto* EA = static_cast<TCFTEdge*>(A->Edge());
    auto* EB = static_cast<TCFTEdge*>(B->Edge());
    return EA->CNCurve() && EA->CNCurve() == EB->CNCurve();
  };
  TFin* F = Start;
  // Moves the start back to the first edge of its curve's run, since joining does not pass the
  // start. In a loop a1, b, c, a2 with a1 and a2 on one curve it becomes a2, which can then take
  // in a1. The guard ends the search when the whole loop is one curve.
  for (int Guard = Face->Count(); Guard > 0 && F->Last() && SameCurve(F->Last(), F) && F->Last() != Start; --Guard)
    F = F->Last();
  Start = F;
  // F keeps absorbing its successor until a join is refused, then the next edge takes over. The
  // step limit ensures an end even if the start is not met again.
  for (int Steps = 0; Steps <= 4 * Face->Count() + 4; ++Steps) {
    while (F->Next() && F->Next() != Start && CanJoinToNext(F)) {
      try {
        static_cast<TCFTEdge*>(F->Edge())->JoinToNext(F);
      } catch (const Exception&) {
        // A failed join is no failure of the patch: the two edges remain separate sides.
        break;
      }
    }
    F = F->Next();
    if (!F || F == Start) break;
  }
  auto Patch = std::make_unique<TGregoryNPatch>();
  Patch->SetFootprintType(fptUniform);
  TFaceFinIterator It(*Face);
  while (It.MoveNext()) {
    auto* E = static_cast<TCFTEdge*>(It.Current()->Edge());
    std::unique_ptr<TCNBSpline> Piece;
    // Cut afresh from the curve rather than taken from the stored geometry, so the same routine
    // serves the initial and the transformed patch. Edges without a curve or valid addresses use
    // their stored geometry.
    if (E->CNCurve() && IsValidBeadAddress(E->Bead1()) && IsValidBeadAddress(E->Bead2()))
      Piece = EdgeBoundaryCurve(*E->CNCurve(), E->Bead1(), E->Bead2());
    else
      Piece = E->Position().Copy();
    if (Piece && Piece->Count() >= 2) Patch->AddEdge(&Piece->BSpline(), nullptr);
  }
  if (!Patch->IsValid() || Patch->Edges().Count() < 2) return nullptr;
  Patch->Update();
  // The patch stands for the untransformed face until a magnitude is given.
  Patch->SetMagnitude(0);
  return Patch;
}

// ---------------------------------------------------------------------------------------------
// TSortedVertices

void TSortedVertices::Add(TVertex* AObject) {
  // Ordered by the address of the base object, with std::less because it gives a total order for
  // unrelated pointers. A vertex already present is not inserted again.
  auto It = std::lower_bound(FList.begin(), FList.end(), static_cast<TManifoldObject*>(AObject),
                             std::less<TManifoldObject*>());
  if (It != FList.end() && *It == AObject) return;
  FList.insert(It, AObject);
}

bool TSortedVertices::Has(const TVertex* AObject) const {
  // The key must be the same base pointer and the order the same as in Add, or the binary search
  // would miss entries. The const is removed only to match the element type.
  auto* Key = const_cast<TManifoldObject*>(static_cast<const TManifoldObject*>(AObject));
  return std::binary_search(FList.begin(), FList.end(), Key, std::less<TManifoldObject*>());
}

} // namespace hulvane
