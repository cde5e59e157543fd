/*
 * Gives network edges and fins their geometry and keeps it in step while the manifold is split,
 * joined, reversed or copied. An edge is described by a curve and two bead addresses; Position
 * cuts that piece out of the curve on first use and caches it, so code that moves a bead must also
 * drop or replace the cache. Splits by point or plane are turned into a bead or a parameter and
 * handed to the overload that does the work. That work has a fixed order: the share along the
 * chord is measured, the manifold is split, the beads are set, then the geometry and the fins'
 * tangent curves follow.
 */
#include "crossnet/network/CrossnetEdge.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr const char* CrossnetEdgeBezierBeadMessage =
    "TCNEdge.SubDivide(Bead) - Attempting to subdivide a bezier edge with a bead";
constexpr const char* CrossnetEdgeNonBezierTMessage =
    "TCNEdge.SubDivide(T) - Attempting to subdivide a non bezier edge with T";
constexpr const char* CrossnetEdgePlaneMessage = "TCNEdge.SubDivide - Edge does not intersect with subdivision plane";
constexpr const char* CrossnetEdgeJoinMessage = "TCNEdge.JoinToNext - Can only join to an edge on the same curve";

// Stations of the tangent and normal indicators along an edge.
constexpr int CrossnetEdgeIndicatorSteps = 100;

// The bracket opened in the message text is closed by Buffer, so segment 2 at 0.5 on a curve named
// C ends in "[C;2:0.500000]". A parameter too long for the buffer is cut off by snprintf.
[[noreturn]] void CrossnetEdgeAddressError(TCNCurve& ACurve, const TCNBeadAddress& A) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, ";%d:%f]", static_cast<int>(A.SegmentIndex), A.T);
  throw Exception("TCNEdge.SubCurve - Bead address out of bounds [" + ACurve.Name() + Buffer);
}

// The segment that evaluates the address and the parameter on it; the curve's end address is
// the last segment's highest parameter.
TCNSegment* CrossnetEdgeAddressSegment(TCNCurve& ACurve, const TCNBeadAddress& A, double& T) {
  TCNSegments& Segments = ACurve.Segments();
  const int N = Segments.Count();
  if (A.SegmentIndex >= 0 && A.SegmentIndex < N) {
    T = A.T;
    return Segments.GetSegment(A.SegmentIndex);
  }
  // With three segments the address (3, 0.0) gives segment 2 at its highest parameter, while (3,
  // 0.1) is refused.
  if (N > 0 && A.SegmentIndex == N && A.T == 0.0) {
    TCNSegment* Last = Segments.Last();
    T = Last->MaxT();
    return Last;
  }
  CrossnetEdgeAddressError(ACurve, A);
}

// A bead exactly at the end of a segment that is not the last moves to the start of the next.
TCNBeadAddress CrossnetEdgeBeadForward(TCNCurve& ACurve, const TCNBeadAddress& A) {
  TCNSegments& Segments = ACurve.Segments();
  // The comparison is exact: a bead that falls short of the joint by a rounding error stays in its
  // segment. The end of the last segment is left alone because there is no later segment to move
  // to.
  if (A.SegmentIndex >= 0 && A.SegmentIndex + 1 < Segments.Count() &&
      A.T == Segments.GetSegment(A.SegmentIndex)->MaxT())
    return MakeBeadAddress(A.SegmentIndex + 1, Segments.GetSegment(A.SegmentIndex + 1)->MinT());
  return A;
}

// A bead exactly at the start of a segment that is not the first moves to the end of the previous.
TCNBeadAddress CrossnetEdgeBeadBackward(TCNCurve& ACurve, const TCNBeadAddress& A) {
  TCNSegments& Segments = ACurve.Segments();
  if (A.SegmentIndex > 0 && A.SegmentIndex < Segments.Count() && A.T == Segments.GetSegment(A.SegmentIndex)->MinT())
    return MakeBeadAddress(A.SegmentIndex - 1, Segments.GetSegment(A.SegmentIndex - 1)->MaxT());
  return A;
}

// One spelling for each place on the curve, so that addresses compare by their order along it:
// segment joints as the start of the later segment, the curve's end as the end address.
TCNBeadAddress CrossnetEdgeComparableBead(TCNCurve& ACurve, const TCNBeadAddress& A) {
  TCNSegments& Segments = ACurve.Segments();
  const int N = Segments.Count();
  // This has to be handled apart from the joints, since the last segment has no successor. With
  // three segments that each run from 0 to 1, (2, 1) becomes (3, 0) and (1, 1) becomes (2, 0).
  if (N > 0 && A.SegmentIndex == N - 1 && A.T == Segments.Last()->MaxT()) return MakeBeadAddress(N, 0.0);
  return CrossnetEdgeBeadForward(ACurve, A);
}

// The curve reparameterised to [0, ALength] when it has a range to map.
std::unique_ptr<TCNBSpline> CrossnetEdgeReparameterised(const TCNBSpline& ACurve, double ALength) {
  std::unique_ptr<TCNBSpline> Result = ACurve.Copy();
  // A curve with fewer than two points, or a length of zero, is returned as an unchanged copy.
  if (Result->Count() >= 2 && ALength > 0) Result->ReparameteriseKnotVector(0, ALength);
  return Result;
}

} // namespace

std::unique_ptr<TCNBSpline> CrossnetCurveSubCurve(TCNCurve& ACurve, const TCNBeadAddress& AMin,
                                                  const TCNBeadAddress& AMax) {
  ACurve.BSpline(); // brings the segments up to date
  double TMin = 0, TMax = 0;
  TCNSegment* First = CrossnetEdgeAddressSegment(ACurve, AMin, TMin);
  TCNSegment* Final = CrossnetEdgeAddressSegment(ACurve, AMax, TMax);
  const int I0 = First->SegmentIndex();
  const int I1 = Final->SegmentIndex();
  if (I0 == I1) return First->BSpline().SubCurve(TMin, TMax);
  // For a range from (0, 0.5) to (2, 0.25) the result is segment 0 from 0.5 to its end, all of
  // segment 1, and segment 2 from its start to 0.25.
  std::unique_ptr<TCNBSpline> Result = First->BSpline().SubCurve(TMin, First->MaxT());
  for (int I = I0 + 1; I <= I1; ++I) {
    TCNSegment* Segment = ACurve.Segments().GetSegment(I);
    std::unique_ptr<TCNBSpline> Piece;
    if (I < I1)
      Piece = Segment->BSpline().Copy();
    else if (TMax > Segment->MinT())
      Piece = Segment->BSpline().SubCurve(Segment->MinT(), TMax);
    else
      break; // the range ends at the joint: nothing of this segment belongs to it
    Result = JoinBSplines(*Result, *Piece);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCNEdge

TCNEdge::TCNEdge(TManifold* AManifold) : TCurveEdge(AManifold) {}

// Defined here because the header only forward-declares TCNBSpline, and the owning pointer needs
// the complete type to delete it.
TCNEdge::~TCNEdge() { FBSpline.reset(); }

// Although const, this fills the mutable cache. The reference it returns lasts until the cache is
// dropped or replaced, as splitting, joining, Assign and RebuildPosition do. An edge on no curve
// gets an empty spline, so callers test Count instead of a null pointer.
TCNBSpline& TCNEdge::Position() const {
  if (!FBSpline) {
    if (FCurve) {
      std::unique_ptr<TCNBSpline> Piece = CrossnetCurveSubCurve(*FCurve, FBead1, FBead2);
      // A piece with four points or fewer is kept as it is; a longer one is replaced by the single
      // cubic.
      if (FBezierEdgeShape && Piece->Count() > 4) Piece = EndTangentBezier(*Piece);
      FBSpline = std::move(Piece);
    } else {
      FBSpline = std::make_unique<TCNBSpline>();
    }
  }
  return *FBSpline;
}

// Needed after the setters have changed the curve, the flag or a bead of an edge whose geometry
// exists, because Position returns what is cached without comparing it with them.
void TCNEdge::RebuildPosition() {
  FBSpline.reset();
  Position();
}

// Points into the cached spline, so it must be fetched again after the cache has been dropped or
// replaced. It does not build the geometry; call Position first where a curve is required.
TCurve* TCNEdge::Curve() const { return FBSpline ? &FBSpline->BSpline() : nullptr; }

// If several other edges of the curve meet at the vertex, the order of the vertex's edge list
// decides which is returned. A single edge closed on itself finds nothing, since it skips itself.
TCNEdge* TCNEdge::CurveEdgeAt(const TFin* AFin) const {
  if (!FCurve || !AFin || !AFin->Vertex()) return nullptr;
  for (TEdge* E : AFin->Vertex()->Edges()) {
    if (E == this) continue;
    auto* Other = dynamic_cast<TCNEdge*>(E);
    if (Other && Other->FCurve == FCurve) return Other;
  }
  return nullptr;
}

TCNEdge* TCNEdge::LastCurveEdge() const { return CurveEdgeAt(Fin1()); }

TCNEdge* TCNEdge::NextCurveEdge() const { return CurveEdgeAt(Fin2()); }

// The source depends on the edge: a Bezier-shaped one uses its own cubic, another edge on a curve
// asks the curve at its bead, and one on no curve uses its end control points. Where the geometry
// has too few points, the base class answers.
TMVector TCNEdge::EndTangent(int AEnd) const {
  if (AEnd != 0 && AEnd != 1) return {};
  if (FCurve) {
    if (FBezierEdgeShape) {
      TCNBSpline& G = Position();
      if (G.Count() >= 2) {
        if (AEnd == 0) return G.Frenet(G.MinT()).Tangent;
        // The tangent at the upper end follows the rising parameter and so leaves the edge; the
        // sign turns it inwards.
        return Mul(G.Frenet(G.MaxT()).Tangent, -1);
      }
    } else {
      // Kept while the curve is the same, not rebuilt since, and the bead has not moved.
      if (!FCurve->Updated()) FCurve->Update();
      const TCNBeadAddress& Bead = AEnd == 0 ? FBead1 : FBead2;
      TEndTangents& C = FEndTangents;
      // The record is tied to the curve by serial id and revision, not by its pointer. Both ends
      // are forgotten together because they share one revision, and a curve that is still not up
      // to date after Update empties the record as well.
      if (!FCurve->Updated() || C.CurveSerialId != FCurve->SerialId() || C.Revision != FCurve->GeometryRevision()) {
        C = TEndTangents{};
        C.CurveSerialId = FCurve->SerialId();
        C.Revision = FCurve->GeometryRevision();
      }
      // Comparing the bead here means that setters, splits and joins can move it without having to
      // clear the record.
      if (C.Known[AEnd] && SameBeadAddress(C.Beads[AEnd], Bead)) return C.Tangents[AEnd];
      const TMVector Tangent = FCurve->Frenet(Bead).Tangent;
      const TMVector Result = AEnd == 0 ? Tangent : Mul(Tangent, -1);
      // If the revision has changed during the evaluation, the tangent is still returned but not
      // kept, so the next call evaluates again.
      if (FCurve->Updated() && C.Revision == FCurve->GeometryRevision()) {
        C.Beads[AEnd] = Bead;
        C.Known[AEnd] = true;
        C.Tangents[AEnd] = Result;
      }
      return Result;
    }
  } else if (FBSpline && FBSpline->Count() >= 2) {
    const int N = FBSpline->Count();
    // Both differences are taken from the end point towards its neighbour, so they already point
    // into the edge and need no change of sign.
    if (AEnd == 0) return Unit(Sub(FBSpline->GetPoint(1), FBSpline->GetPoint(0)));
    return Unit(Sub(FBSpline->GetPoint(N - 2), FBSpline->GetPoint(N - 1)));
  }
  return TEdge::EndTangent(AEnd);
}

// This is a ratio of distances, not a projection on the chord. With the ends at (0,0,0) and
// (10,0,0), the point (3,0,0) gives 0.3 but (3,4,0), at distance 5, gives 0.5; a point farther
// away than the chord is long gives 1.
double TCNEdge::ChordRatio(const TMVector& APoint) const {
  if (!Fin1() || !Fin2()) return 0.5;
  const double Chord = Len(Sub(Fin2()->Position(), Fin1()->Position()));
  // An edge whose ends meet (a closed loop) has no chord to measure along.
  if (Chord < 1e-12) return 0.5;
  return std::clamp(Len(Sub(APoint, Fin1()->Position())) / Chord, 0.0, 1.0);
}

void TCNEdge::TakeOverSplitBeads(TCNEdge* ANewEdge, const TCNBeadAddress& ABead, const TCNBeadAddress& AOldBead2) {
  if (ANewEdge) {
    ANewEdge->FCurve = FCurve;
    ANewEdge->FBead2 = AOldBead2;
    ANewEdge->FBezierEdgeShape = FBezierEdgeShape;
    ANewEdge->FBead1 = FCurve ? CrossnetEdgeBeadForward(*FCurve, ABead) : ABead;
  }
  // At a joint the two edges get different spellings of one place: for a split at the end of
  // segment 1 this edge ends there and the new one starts at the beginning of segment 2. With a
  // shared address one of them would include a piece of no length from the neighbouring segment.
  FBead2 = FCurve ? CrossnetEdgeBeadBackward(*FCurve, ABead) : ABead;
}

// This edge keeps the lower part and the fin of the new edge on the same side takes the upper one.
// With a range of 0 to 2 and R = 0.25 the cut is at 0.5. Fins whose tangent curve has fewer than
// two points are passed over.
void TCNEdge::SplitTangentCurves(TEdge* ANewEdge, double R) {
  for (int Side = 0; Side < 2; ++Side) {
    auto* Old = dynamic_cast<TCNFin*>(GetFinbyIndex(Side));
    if (!Old || Old->FTangentCurve->Count() < 2) continue;
    TCNBSpline& C = *Old->FTangentCurve;
    const double T = C.MinT() + R * (C.MaxT() - C.MinT());
    std::unique_ptr<TCNBSpline> Part1, Part2;
    C.Subdivide(T, Part1, Part2);
    Old->FTangentCurve = std::move(Part1);
    auto* New = ANewEdge ? dynamic_cast<TCNFin*>(ANewEdge->GetFinbyIndex(Side)) : nullptr;
    if (New) New->FTangentCurve = std::move(Part2);
  }
}

TEdgeSubDivisionResult TCNEdge::SubDivide(const TMVector& APoint) {
  if (!FCurve) {
    // Without a curve only the manifold split and the tangent curves remain to be done.
    const double R = ChordRatio(APoint);
    TEdgeSubDivisionResult Result = TCurveEdge::SubDivide(APoint);
    // The old geometry spans the undivided edge. With no curve to cut from, Position gives an
    // empty spline afterwards.
    FBSpline.reset();
    SplitTangentCurves(Result.NewEdge, R);
    return Result;
  }
  if (FBezierEdgeShape) {
    // The nearest point is sought on the cubic, because between its ends the cubic can run apart
    // from the curve.
    TCNBSpline& G = Position();
    double T = G.MinT();
    BSplineClosestPoint(G.BSpline(), APoint, T);
    return SubDivide(T);
  }
  return SubDivide(FCurve->F(APoint));
}

TEdgeSubDivisionResult TCNEdge::SubDivide(const TCNBeadAddress& ABead) {
  // A bead names a point of the curve, which need not lie on the cubic, so these edges are split
  // by parameter.
  if (FBezierEdgeShape) throw Exception(CrossnetEdgeBezierBeadMessage);
  if (!FCurve) throw Exception("TCNEdge.SubDivide(Bead) - Edge is not on a curve");
  const TMVector Point = FCurve->F(ABead);
  // Must be measured before the manifold is split: afterwards Fin2 sits at the new vertex and the
  // ratio would be 1.
  const double R = ChordRatio(Point);
  const TCNBeadAddress OldBead2 = FBead2;
  TEdgeSubDivisionResult Result = TCurveEdge::SubDivide(Point);
  auto* NewEdge = dynamic_cast<TCNEdge*>(Result.NewEdge);
  TakeOverSplitBeads(NewEdge, ABead, OldBead2);
  // The beads must be set by now, or the old range would be cached again.
  RebuildPosition();
  if (NewEdge) NewEdge->RebuildPosition();
  SplitTangentCurves(Result.NewEdge, R);
  return Result;
}

TEdgeSubDivisionResult TCNEdge::SubDivide(double T) {
  if (!FBezierEdgeShape) throw Exception(CrossnetEdgeNonBezierTMessage);
  if (!FCurve) throw Exception("TCNEdge.SubDivide(T) - Edge is not on a curve");
  std::unique_ptr<TCNBSpline> Copy = Position().Copy();
  // Split first: a parameter outside the geometry is refused before the manifold changes.
  std::unique_ptr<TCNBSpline> Part1, Part2;
  Copy->Subdivide(T, Part1, Part2);
  const TMVector Point = Copy->Ft(T);
  // The bead nearest to the cubic's point only keeps the addresses in step; the geometry of both
  // edges comes from the two parts.
  const TCNBeadAddress Bead = FCurve->F(Point);
  const double R = ChordRatio(Point);
  const TCNBeadAddress OldBead2 = FBead2;
  TEdgeSubDivisionResult Result = TCurveEdge::SubDivide(Point);
  auto* NewEdge = dynamic_cast<TCNEdge*>(Result.NewEdge);
  TakeOverSplitBeads(NewEdge, Bead, OldBead2);
  // The parts are stored directly so that together they keep the shape of the cubic.
  // RebuildPosition would cut the pieces from the curve again.
  FBSpline = std::move(Part1);
  if (NewEdge) NewEdge->FBSpline = std::move(Part2);
  SplitTangentCurves(Result.NewEdge, R);
  return Result;
}

TEdgeSubDivisionResult TCNEdge::SubDivide(const TMPlane& APlane) {
  if (FCurve) {
    const TCNBeadAddress Bead = FCurve->F(APlane);
    if (IsValidBeadAddress(Bead) && IsValidBeadAddress(FBead1) && IsValidBeadAddress(FBead2)) {
      // Compared by their order along the curve, so that an edge over several segments takes a
      // crossing in any of them.
      const TCNBeadAddress B = CrossnetEdgeComparableBead(*FCurve, Bead);
      const TCNBeadAddress B1 = CrossnetEdgeComparableBead(*FCurve, FBead1);
      const TCNBeadAddress B2 = CrossnetEdgeComparableBead(*FCurve, FBead2);
      // The second half serves edges whose first bead lies later on the curve than their second.
      // The comparisons are strict, so a crossing at an end vertex is refused; the comparable
      // spelling makes that hold at joints too, where one place has two addresses.
      if ((BeadAddressLess(B1, B) && BeadAddressLess(B, B2)) || (BeadAddressLess(B2, B) && BeadAddressLess(B, B1)))
        return SubDivide(Bead);
    }
  }
  throw Exception(CrossnetEdgePlaneMessage);
}

void TCNEdge::JoinToNext(TFin* AFin) {
  TFin* Next = (AFin && AFin->Edge() == this) ? AFin->Next() : nullptr;
  // The manifold names what is wrong with the fin or its links.
  if (!Next || !Fin1() || !Fin2()) return TCurveEdge::JoinToNext(AFin);
  auto* NextEdge = dynamic_cast<TCNEdge*>(Next->Edge());
  if (!NextEdge || NextEdge == this || NextEdge->FCurve != FCurve) throw Exception(CrossnetEdgeJoinMessage);
  // The bead at the fin Next is the far one, and replaces this edge's bead at AFin's end after the
  // join. It is read now because NextEdge is not used once the manifold has joined the two.
  const TCNBeadAddress FarBead = Next == NextEdge->Fin1() ? NextEdge->FBead1 : NextEdge->FBead2;
  auto* F1 = dynamic_cast<TCNFin*>(Fin1());
  auto* F2 = dynamic_cast<TCNFin*>(Fin2());
  const bool AtFin1 = AFin == Fin1();
  // The fins of the next edge on the same sides as Fin1 and Fin2.
  auto* Side1 = dynamic_cast<TCNFin*>(AtFin1 ? Fin1()->Next() : Fin1()->Last());
  auto* Side2 = dynamic_cast<TCNFin*>(AtFin1 ? Fin2()->Last() : Fin2()->Next());
  // Everything is computed on copies first: the manifold may still refuse the join, and then
  // nothing may have changed.
  std::unique_ptr<TCNBSpline> New1, New2;
  // Unless all four fins are network fins and the neighbours lie on NextEdge, New1 and New2 stay
  // null and the tangent curves are left as they are.
  if (F1 && F2 && Side1 && Side2 && Side1->Edge() == NextEdge && Side2->Edge() == NextEdge) {
    // Ranges in proportion to length put the joint where it lies along the edge: for lengths 3 and
    // 1 it ends up at three quarters of the joined range.
    const double ThisLength = Length();
    const double NextLength = NextEdge->Length();
    auto This1 = CrossnetEdgeReparameterised(*F1->FTangentCurve, ThisLength);
    auto This2 = CrossnetEdgeReparameterised(*F2->FTangentCurve, ThisLength);
    auto Other1 = CrossnetEdgeReparameterised(*Side1->FTangentCurve, NextLength);
    auto Other2 = CrossnetEdgeReparameterised(*Side2->FTangentCurve, NextLength);
    // A join at Fin1 extends the edge before its start, so the neighbour's piece comes first; at
    // Fin2 it follows.
    New1 = AtFin1 ? JoinBSplines(*Other1, *This1) : JoinBSplines(*This1, *Other1);
    New2 = AtFin1 ? JoinBSplines(*Other2, *This2) : JoinBSplines(*This2, *Other2);
    for (TCNBSpline* C : {New1.get(), New2.get()})
      if (C->Count() >= 2) C->NormaliseKnotVector();
  }
  TCurveEdge::JoinToNext(AFin);
  if (AtFin1)
    FBead1 = FarBead;
  else
    FBead2 = FarBead;
  // Assign fills the existing spline, so references obtained from TangentCurve stay valid here,
  // whereas a split replaces the object.
  if (New1) F1->FTangentCurve->Assign(*New1);
  if (New2) F2->FTangentCurve->Assign(*New2);
  FBSpline.reset();
}

void TCNEdge::ReverseFaceOrientation() {
  TCurveEdge::ReverseFaceOrientation();
  auto* F1 = dynamic_cast<TCNFin*>(Fin1());
  auto* F2 = dynamic_cast<TCNFin*>(Fin2());
  // Just the owning pointers change places, and nothing is swapped unless both are network fins.
  if (F1 && F2) std::swap(F1->FTangentCurve, F2->FTangentCurve);
}

void TCNEdge::Assign(const TEdge& AEdge) {
  TCurveEdge::Assign(AEdge);
  const auto* Source = dynamic_cast<const TCNEdge*>(&AEdge);
  if (!Source || Source == this) return;
  FBezierEdgeShape = Source->FBezierEdgeShape;
  FCurve = Source->FCurve;
  FBead1 = Source->FBead1;
  FBead2 = Source->FBead2;
  // Position builds the source's geometry if need be. Copying it also keeps the cubic part left by
  // an earlier split, which cannot be cut from the curve again. The recorded end tangents need no
  // copying, as EndTangent checks them against curve and bead.
  FBSpline = Source->Position().Copy();
}

void TCNEdge::Draw(IGraphics& View) {
  Position().Draw(View);
  for (TFin* F : {Fin1(), Fin2()})
    if (F) F->Draw(View);
}

void TCNEdge::DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength) {
  if (Options.Contains(sdoEdges)) Position().Draw(View);
  if (Options.Contains(sdoEdgeTangents)) DrawTangents(View);
  for (TFin* F : {Fin1(), Fin2()}) {
    auto* Fin = dynamic_cast<TCNFin*>(F);
    if (!Fin) continue;
    if (Options.Contains(sdoEdgeSurfaceTangents)) Fin->DrawIndicators(View, IndicatorLength, false);
    if (Options.Contains(sdoEdgeSurfaceNormals)) Fin->DrawIndicators(View, IndicatorLength, true);
  }
}

// ---------------------------------------------------------------------------------------------
// TCNFin

TCNFin::TCNFin(TManifold* AManifold, TEdge* AEdge) : TFin(AManifold, AEdge), FTangentCurve(std::make_unique<TCNBSpline>()) {}

// Needs the complete TCNBSpline, as the edge's destructor does.
TCNFin::~TCNFin() = default;

void TCNFin::Assign(const TFin& AFin) {
  TFin::Assign(AFin);
  if (const auto* Source = dynamic_cast<const TCNFin*>(&AFin); Source && Source != this)
    FTangentCurve->Assign(*Source->FTangentCurve);
}

void TCNFin::Draw(IGraphics& View) { DrawIndicators(View, 1, false); }

TMVector TCNFin::Derivative() const {
  const TEdge* E = Edge();
  if (!E) return {};
  const bool First = IsFin1();
  // A fin that is neither of the edge's two ends has no direction to report and gives the zero
  // vector.
  if (!First && !IsFin2()) return {};
  if (const auto* CN = dynamic_cast<const TCNEdge*>(E)) {
    TCNBSpline& G = CN->Position();
    if (G.Count() >= 2) return First ? G.DerivativeFirst() : Mul(G.DerivativeLast(), -1);
  }
  // Also serves plain edges. With Fin1 at (0,0,0) and Fin2 at (2,0,0), the first fin gets (2,0,0)
  // and the second (-2,0,0).
  const TMVector Chord = Sub(E->Fin2()->Position(), E->Fin1()->Position());
  return First ? Chord : Mul(Chord, -1);
}

void TCNFin::DrawIndicators(IGraphics& View, double ALength, bool ANormals) const {
  const auto* E = dynamic_cast<const TCNEdge*>(Edge());
  if (!E || FTangentCurve->Count() < 2) return;
  TCNBSpline& G = E->Position();
  if (G.Count() < 2) return;
  TCNBSpline& V = *FTangentCurve;
  const bool First = IsFin1();
  const double G0 = G.MinT(), G1 = G.MaxT();
  const double V0 = V.MinT(), V1 = V.MaxT();
  TMVector Previous;
  for (int I = 0; I <= CrossnetEdgeIndicatorSteps; ++I) {
    const double S = static_cast<double>(I) / CrossnetEdgeIndicatorSteps;
    // The two curves may have different parameter ranges, so they are matched by the share S. With
    // the geometry on 0 to 4 and the tangents on 0 to 1, station 25 evaluates them at 1 and 0.25.
    const double TG = G0 + S * (G1 - G0);
    const TMVector P = G.Ft(TG);
    const TMVector Value = V.Ft(V0 + S * (V1 - V0));
    TMVector Q;
    if (ANormals) {
      TMVector D = G.Derivatives(TG).Qd;
      // Turning the edge direction for one side makes the normals agree where the two cross
      // tangents are opposite, since V x D equals (-V) x (-D).
      if (First) D = Mul(D, -1);
      Q = Add(P, Mul(Unit(Cross(Unit(Value), Unit(D))), ALength));
    } else {
      // The value is not normalised, so the line's length shows the tangent's magnitude; the
      // normal indicators all have the length ALength.
      Q = Add(P, Mul(Value, ALength / 2));
    }
    View.Line(P, Q);
    // Joins the tips of neighbouring indicators; the first station has no predecessor.
    if (I > 0) View.Line(Previous, Q);
    Previous = Q;
  }
}

} // namespace hulvane
