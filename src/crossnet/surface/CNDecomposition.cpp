/*
 * Cuts a face of more than three sides into smaller ones along parallel planes through its
 * corners. For each coordinate axis far enough from the face normal, a direction makes one slice
 * per corner, sorts the slices by location, finds where each meets the outline again, and scores
 * the resulting pieces by their aspect ratios. The lowest score is chosen, and only then is the
 * topology changed: first the crossed edges are split and the end derivatives taken, then the face
 * is cut. Slices hold fins of the live loop, so each edge split must be passed on to the other
 * slices. True from GenerateSlices, SubdivideEdge, SubdivideFace and Slice means failure.
 */
#include "crossnet/surface/CNDecomposition.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNCrossBoundaryTangent.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double DecompositionBig = std::numeric_limits<double>::max();
constexpr double DecompositionPi = std::numbers::pi;
// A corner whose sides turn by less than this (radians) runs straight on: where a curve passes
// smoothly through a vertex its two sides leave it exactly opposite, and their angles to a cut sum
// to pi give or take rounding. Such a corner is not concave; were rounding to decide, moving a
// point by a nanometre or scaling the hull would cut the face another way and change its volume
// by percents.
constexpr double DecompositionStraightCorner = 1e-6;

std::vector<TFin*> DecompositionLoop(const TFace& AFace) {
  std::vector<TFin*> Loop;
  for (auto It = AFace.GetEnumerator(); It.MoveNext();) Loop.push_back(It.Current());
  return Loop;
}

// Nil both for a nil fin and for an edge of another class, so callers test the result once.
TCNEdge* DecompositionEdge(const TFin* AFin) { return AFin != nullptr ? dynamic_cast<TCNEdge*>(AFin->Edge()) : nullptr; }

TMVector DecompositionFinDerivative(const TFin* AFin) {
  const auto* F = dynamic_cast<const TCNFin*>(AFin);
  return F != nullptr ? F->Derivative() : TMVector{};
}

// The fin's cross-boundary tangent at its own vertex (the tangent curve runs from Fin1's end).
TMVector DecompositionCrossTangent(const TFin* AFin) {
  // A fin without a tangent curve answers the zero vector. Fin1 stands at the start of the curve,
  // so it reads control point 0 and the other fin reads the last one.
  const auto* F = dynamic_cast<const TCNFin*>(AFin);
  if (F == nullptr || F->TangentCurve().Count() == 0) return {};
  const TBSpline& C = F->TangentCurve().BSpline();
  return ControlPoint(C, F->IsFin1() ? 0 : C.Count() - 1);
}

// The fin's cross-boundary tangent at the other end of its edge, on the fin's own side.
TMVector DecompositionCrossTangentAtOtherEnd(const TFin* AFin) {
  const auto* F = dynamic_cast<const TCNFin*>(AFin);
  if (F == nullptr || F->TangentCurve().Count() == 0) return {};
  const TBSpline& C = F->TangentCurve().BSpline();
  return ControlPoint(C, F->IsFin1() ? C.Count() - 1 : 0);
}

// The angle from 0 to pi. Taking it from both sine and cosine keeps it accurate close to 0 and pi,
// where an arc cosine loses digits; the straight corner limit of 1e-6 depends on that.
double DecompositionAngle(const TMVector& A, const TMVector& B) { return std::atan2(Len(Cross(A, B)), Dot(A, B)); }

// Longer over shorter principal extent of the points (the largest double when flat).
double DecompositionRatio(const std::vector<TMVector>& APoints) {
  TRPoints Points;
  for (const TMVector& P : APoints) Points.Add(std::make_unique<TRPoint>(P));
  const TOrientatedBox Box(Points);
  const double Long = std::max(Box.Extent1, Box.Extent2), Short = std::min(Box.Extent1, Box.Extent2);
  // The result is at least 1, so a product of ratios can only grow with each further piece. A flat
  // piece drives the product to the largest double or beyond, and Decompose, which asks for less
  // than that, passes the direction over.
  return Short > 0 ? Long / Short : DecompositionBig;
}

// Steps from AFrom forwards to ATo by Next (the loop's length when ATo is not reached).
int DecompositionSteps(TFin* AFrom, TFin* ATo, int ALimit) {
  int N = 0;
  for (TFin* F = AFrom; F != nullptr && F != ATo && N < ALimit; F = F->Next()) ++N;
  return N;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Slices

TCNDecompositionSlice::TCNDecompositionSlice(TCNDecompositionDirection* ADirection, TFin* AFin, double ALocation)
    : FLocation(ALocation), FDirection(ADirection) {
  // A slice starts with one end only, on a corner of the face. The second end comes from
  // FindIntersection, or from a slice at nearly the same location that is merged into this one.
  End1.Fin = AFin;
  End1.EndType = etVertex;
  End1.Position = AFin->Position();
}

TMPlane TCNDecompositionSlice::CutPlane() const { return {FDirection->Direction(), FLocation}; }

// True when the two corners are already joined by an edge of the loop, either way round. There is
// nothing to cut then, and both subdivision steps leave such a slice alone.
bool TCNDecompositionSlice::EndsAtNeighbour() const {
  if (!HasEnd2() || End2.EndType != etVertex) return false;
  return End2.Fin == End1.Fin->Next() || End1.Fin == End2.Fin->Next();
}

// Looks for the first edge of the loop, going forwards from the slice's corner, that passes
// through the cutting plane. It answers true when there is no crossing or no usable address for
// it; a slice that already has a second end is left as it is.
bool TCNDecompositionSlice::FindIntersection() {
  if (HasEnd2()) return false;
  TFace* Face = End1.Fin->Face();
  const int Limit = Face != nullptr ? Face->Count() : 0;
  TFin* Found = nullptr;
  // The search starts two fins on and stops before End1.Fin, because the edges of those two fins
  // meet at the slice's own corner and touch the plane there.
  TFin* F = End1.Fin->Next() != nullptr ? End1.Fin->Next()->Next() : nullptr;
  for (int Guard = 0; F != nullptr && F != End1.Fin && Guard < Limit; F = F->Next(), ++Guard) {
    if (F->Adjacent() == nullptr) continue;
    const double A = FDirection->Location(F->Position());
    const double B = FDirection->Location(F->Adjacent()->Position());
    // Both ends of the edge must clear the plane by 1e-4, on opposite sides. With the plane at 2,
    // an edge from 1.5 to 2.5 counts, while one from 1.5 to 2.00005 only reaches the plane and
    // does not.
    if ((A <= FLocation - 1e-4 && B >= FLocation + 1e-4) || (B <= FLocation - 1e-4 && A >= FLocation + 1e-4)) {
      Found = F;
      break;
    }
  }
  // The lowest and highest corners normally end here: the plane touches the outline there without
  // passing through another edge. Such a slice keeps a single end and makes no cut.
  if (Found == nullptr) return true;
  End2 = {};
  End2.Fin = Found;
  End2.EndType = etIntersection;
  TCNEdge* Edge = DecompositionEdge(Found);
  if (Edge == nullptr) return true;
  // The first crossing along the edge's curve: sampled, then refined.
  TBSpline& Curve = Edge->Position().BSpline();
  const TMPlane Plane = CutPlane();
  const double T0 = Curve.MinT(), T1 = Curve.MaxT();
  constexpr int Samples = 64;
  // Holds the signed distance from the plane at the previous sample. A change of sign between two
  // samples brackets the crossing for the refinement, and a sample exactly on the plane is taken
  // as it is.
  double Previous = Dot(Plane.Normal, Vec(*Curve.Ft(T0))) - Plane.Offset;
  bool Located = false;
  for (int K = 1; K <= Samples && !Located; ++K) {
    const double Ta = T0 + (T1 - T0) * (K - 1) / Samples, Tb = T0 + (T1 - T0) * K / Samples;
    const double Value = Dot(Plane.Normal, Vec(*Curve.Ft(Tb))) - Plane.Offset;
    if (Previous == 0 || Previous * Value < 0 || Value == 0) {
      const double T = Value == 0 ? Tb : (Previous == 0 ? Ta : TCurvePlaneIntersection(Curve, Plane).PlaneIntersection(Ta, Tb));
      End2.Position = Vec(*Curve.Ft(T));
      Located = true;
    }
    Previous = Value;
  }
  // With no sign change among the samples, the middle of the straight line between the edge's ends
  // stands in, so that the search on the host curve still has a starting position.
  if (!Located) End2.Position = Mul(Add(Found->Position(), Found->Adjacent()->Position()), 0.5);
  TCNCurve* Host = Edge->CNCurve();
  if (Host == nullptr) return true;
  TCNBeadAddress Bead = Host->F(End2.Position);
  TMVector Position = End2.Position;
  if (Host->F(Plane, Position, Bead)) return true;
  const bool Ascending = BeadAddressLessOrEqual(Edge->Bead1(), Edge->Bead2());
  const TCNBeadAddress Lo = Ascending ? Edge->Bead1() : Edge->Bead2();
  const TCNBeadAddress Hi = Ascending ? Edge->Bead2() : Edge->Bead1();
  // The address must lie strictly between the edge's own two beads. A plane can cross a long curve
  // several times, and an address on another stretch of it, or at an end of this edge, could not
  // split this edge.
  if (!BeadAddressLess(Lo, Bead) || !BeadAddressLess(Bead, Hi)) return true;
  End2.Bead = Bead;
  return false;
}

bool TCNDecompositionSlice::HasConcaveEnd() const {
  if (!HasEnd2()) return false;
  // Adds the angles from the cut to the two sides at the corner. Sides at 100 degrees on either
  // hand of the cut sum to 200, more than a straight line, so the corner is concave; sides at 40
  // and 50 sum to 90. Ends on an edge rather than a corner are not tested.
  auto Concave = [](const TCNDecompositionSliceEnd& E, const TMVector& Other) {
    if (E.EndType != etVertex || E.Fin == nullptr || E.Fin->Next() == nullptr || E.Fin->Next()->Adjacent() == nullptr) return false;
    const TMVector Chord = Sub(Other, E.Position);
    return DecompositionAngle(E.Fin->Tangent(), Chord) + DecompositionAngle(Chord, E.Fin->Next()->Adjacent()->Tangent()) >
           DecompositionPi + DecompositionStraightCorner;
  };
  return Concave(End1, End2.Position) || Concave(End2, End1.Position);
}

bool TCNDecompositionSlice::StartsAtStraightCorner() const {
  const TFin* F = End1.Fin;
  if (F == nullptr || F->Next() == nullptr || F->Next()->Adjacent() == nullptr) return false;
  return DecompositionAngle(F->Tangent(), F->Next()->Adjacent()->Tangent()) > DecompositionPi - DecompositionStraightCorner;
}

// Counts the sides, and measures the ratios, of the two pieces this slice alone would make of the
// whole face, ignoring the other slices. GenerateSlices relies on this when it looks for triangles
// at the ends.
void TCNDecompositionSlice::CalculateCounts() {
  if (!HasEnd2()) {
    // The largest ratio keeps a direction from winning when its score would rest on a slice that
    // makes no cut.
    FRatio1 = FRatio2 = DecompositionBig;
    return;
  }
  TFace* Face = End1.Fin->Face();
  const int Sides = Face != nullptr ? Face->Count() : 0;
  const int N = DecompositionSteps(End1.Fin, End2.Fin, Sides);
  const int Forward = N + 1;
  // The cut adds a side to both pieces, and a split edge gives one more to the piece behind it. In
  // a six-sided face with three steps between the ends, a cut from corner to corner makes 4 and 4
  // sides, and a cut ending inside an edge makes 4 and 5.
  const int Other = Sides - N + 1 + (End2.EndType == etIntersection ? 1 : 0);
  std::vector<TMVector> ForwardPoints{End1.Position};
  for (TFin* F = End1.Fin->Next(); F != nullptr && F != End2.Fin && static_cast<int>(ForwardPoints.size()) <= Sides; F = F->Next())
    ForwardPoints.push_back(F->Position());
  ForwardPoints.push_back(End2.Position);
  std::vector<TMVector> OtherPoints{End2.Position};
  if (End2.EndType == etIntersection) OtherPoints.push_back(End2.Fin->Position());
  for (TFin* F = End2.Fin->Next(); F != nullptr && F != End1.Fin && static_cast<int>(OtherPoints.size()) <= Sides + 1; F = F->Next())
    OtherPoints.push_back(F->Position());
  OtherPoints.push_back(End1.Position);
  const double ForwardRatio = DecompositionRatio(ForwardPoints);
  const double OtherRatio = DecompositionRatio(OtherPoints);
  const TFin* Before = End2.Fin->Adjacent();
  // Face 1 is the piece at the lower locations. If the edge arriving at the second end climbs
  // through the plane, the forward walk came from below and is face 1; otherwise the two pieces
  // change places.
  const bool ForwardFirst = Before == nullptr || FDirection->Location(End2.Fin->Position()) >= FDirection->Location(Before->Position());
  FFace1Count = ForwardFirst ? Forward : Other;
  FFace2Count = ForwardFirst ? Other : Forward;
  FRatio1 = ForwardFirst ? ForwardRatio : OtherRatio;
  FRatio2 = ForwardFirst ? OtherRatio : ForwardRatio;
}

// Finds the end derivative of the cut so that it leaves the corner along the surface. Its sense is
// not settled here for every case, so SubdivideEdge turns it towards the other end afterwards.
// Inside a run of one curve it blends what crosses the run's ends; at a true corner it uses the
// two curves that meet.
TMVector TCNDecompositionSlice::Derivative(const TCNDecompositionSliceEnd& AEnd, const TCNDecompositionSliceEnd& AOther) const {
  TFin* F = AEnd.Fin;
  const TMPlane Plane{FDirection->Direction(), 0};
  TCNEdge* Own = DecompositionEdge(F);
  TCNEdge* NextEdge = DecompositionEdge(F->Next());
  const int Limit = F->Face() != nullptr ? F->Face()->Count() : 0;
  if (Own != nullptr && NextEdge != nullptr && Own->CNCurve() != nullptr && Own->CNCurve() == NextEdge->CNCurve()) {
    // Inside a run of one curve: the crossing curves at both ends of the run are blended.
    TCNCurve* Curve = Own->CNCurve();
    auto OnCurve = [Curve](const TFin* X) {
      const TCNEdge* E = DecompositionEdge(X);
      return E != nullptr && E->CNCurve() == Curve;
    };
    double L1 = 0, L2 = 0;
    TFin* Forward = F->Next();
    int Guard = 0;
    L1 += Forward->Edge()->Length();
    // Walks to the last fin whose edge is still on the curve, adding up lengths from the vertex.
    // The step limit ends the walk when the curve goes all the way round the face.
    while (Forward->Next() != nullptr && OnCurve(Forward->Next()) && Forward->Next() != F && ++Guard < Limit) {
      Forward = Forward->Next();
      L1 += Forward->Edge()->Length();
    }
    TFin* Backward = F;
    L2 += Backward->Edge()->Length();
    Guard = 0;
    while (Backward->Last() != nullptr && OnCurve(Backward->Last()) && Backward->Last() != F->Next() && ++Guard < Limit) {
      Backward = Backward->Last();
      L2 += Backward->Edge()->Length();
    }
    // Both ends of the run need another curve crossing there, since these supply the directions to
    // blend. A face bounded by one curve has none, and the exception leaves through SubdivideEdge.
    if (Forward->Next() == nullptr || OnCurve(Forward->Next()) || Backward->Last() == nullptr || OnCurve(Backward->Last()) ||
        Backward->Adjacent() == nullptr || Forward->Next()->Adjacent() == nullptr)
      throw Exception("TCNDecompositionSlice.Derivative - Failed to find derivative, face seems to be boundard by only one curve!");
    // The run's derivative is taken pointing backwards along the run throughout.
    const TMVector B = DecompositionFinDerivative(Forward->Next()->Adjacent());
    const TMVector RunF = DecompositionFinDerivative(Forward);
    const TMVector XF = DecompositionCrossTangent(Forward);
    const TMVector C = DecompositionFinDerivative(Backward->Last());
    const TMVector RunB = Mul(DecompositionFinDerivative(Backward->Adjacent()), -1);
    // The run's own fin's tangent at the run's backward end, on this face's side: the adjacent
    // fin's belongs to the face across the run and points the other way, which turned the blended
    // cross tangent back onto the run and sent the cut out of the surface's tangent plane there.
    const TMVector XB = DecompositionCrossTangentAtOtherEnd(Backward);
    // The share of the forward end, by length along the run. With 3 behind the vertex and 1 ahead,
    // M is 0.75, so the nearer forward end counts three times as much as the backward one. A run
    // of no length takes both equally.
    const double M = (L1 + L2) > 0 ? L2 / (L1 + L2) : 0.5;
    double AF = 0, BF = 0, AB = 0, BB = 0;
    const bool Failed = Solve3DLinearEquation(RunF, XF, B, AF, BF, false) || Solve3DLinearEquation(RunB, XB, C, AB, BB, false);
    // The run's derivative at the vertex, of the length both its edges there agree on: each edge
    // has a parameter of its own, and a vertex made where a cut crossed the run gives the two
    // pieces derivatives of unlike lengths. Taken from this face's own edge alone, the cut's end
    // derivative changed with the way round the face runs (by 35 % on the small ship's forward
    // section), so that a hull generated with its faces the other way round had other patches.
    const TMVector Own = DecompositionFinDerivative(F);
    const TFin* NextAcross = F->Next()->Adjacent();
    const double NextLength = NextAcross != nullptr ? Len(DecompositionFinDerivative(NextAcross)) : Len(Own);
    const TMVector Run = Mul(Unit(Own), 0.5 * (Len(Own) + NextLength));
    const TMVector X = Add(Mul(Run, (1 - M) * AB + M * AF), Mul(DecompositionCrossTangent(F), (1 - M) * BB + M * BF));
    const double Cos = Len(Run) > 0 && Len(X) > 0 ? Dot(Unit(Run), Unit(X)) : 1;
    // When the blend comes within about 0.8 degrees of the run it has no useful part across it.
    // The crossing derivatives are then blended directly, by the same shares, and projected into
    // the cutting plane.
    if (Failed || std::fabs(Cos) >= 1 - 1e-4) return ProjectPointOntoPlane(Plane, Add(Mul(C, 1 - M), Mul(B, M)));
    // Removes the part of the blend that lies along the run, so that the two vectors handed on are
    // at right angles.
    const TMVector Across = Sub(X, Mul(Unit(Run), Dot(X, Unit(Run))));
    return PointOnEllipseInPlane(Run, Across, Plane);
  }
  // A corner between two curves.
  const TMVector A = DecompositionFinDerivative(F);
  TFin* Out = F->Next() != nullptr ? F->Next()->Adjacent() : nullptr;
  const TMVector B = DecompositionFinDerivative(Out);
  if (Len(B) < 1e-4) {
    // Reported on the console, never in a message box, so that batch runs cannot block.
    const TCNEdge* E = DecompositionEdge(Out);
    const TMVector Far = F->Next() != nullptr ? F->Next()->Position() : F->Position();
    GlobalConsole->Writeln(Format("TCNDecompositionSlice.Derivative - Error Zerolength Derivative on %s at (%0.3f, %0.3f, %0.3f)",
                                  E != nullptr && E->CNCurve() != nullptr ? E->CNCurve()->Name() : std::string(), Far.X, Far.Y,
                                  Far.Z));
  }
  // Folds the angle to at most 90 degrees, since only the lines matter here: curves leaving at 170
  // degrees count as 10 apart.
  double Angle = DecompositionAngle(A, B);
  if (Angle > DecompositionPi / 2) Angle = DecompositionPi - Angle;
  if (Angle <= 15 * DecompositionPi / 180) {
    // Curves within 15 degrees of one line fix a tangent plane poorly, so the plane comes from the
    // side's tangent and its cross tangent instead. The product with the slicing direction then
    // lies both in that plane and in the cut, and takes the chord's length.
    const TMVector Normal = Cross(F->Tangent(), DecompositionCrossTangent(F));
    TMVector D = Unit(Cross(FDirection->Direction(), Normal));
    if (Len(Add(D, Unit(Sub(AOther.Position, AEnd.Position)))) < std::sqrt(2.0)) D = Mul(D, -1);
    return Mul(D, Len(Sub(AOther.Position, AEnd.Position)));
  }
  return PointOnEllipseInPlane(A, B, Plane);
}

// Makes both ends of the slice stand on vertices and sets their derivatives. A slice without a
// second end, or lying along an existing edge, has nothing to do and answers false.
bool TCNDecompositionSlice::SubdivideEdge() {
  if (!HasEnd2() || EndsAtNeighbour()) return false;
  if (End2.EndType == etIntersection) {
    TCNEdge* Edge = DecompositionEdge(End2.Fin);
    if (Edge == nullptr) return true;
    // Has to be noted before the split, which changes which vertex the old fins stand on.
    const bool WasFirst = End2.Fin == Edge->Fin1();
    TEdgeSubDivisionResult R;
    // An edge that carries its own shape is split at a curve parameter, which FindIntersection
    // does not keep, so the crossing is searched for again. Other edges are split at the stored
    // bead address.
    if (Edge->BezierEdgeShape()) {
      TBSpline& Curve = Edge->Position().BSpline();
      const double T0 = Curve.MinT(), T1 = Curve.MaxT();
      const TMPlane Plane = CutPlane();
      double T = T0;
      bool Located = false;
      constexpr int Samples = 64;
      double Previous = Dot(Plane.Normal, Vec(*Curve.Ft(T0))) - Plane.Offset;
      for (int K = 1; K <= Samples && !Located; ++K) {
        const double Ta = T0 + (T1 - T0) * (K - 1) / Samples, Tb = T0 + (T1 - T0) * K / Samples;
        const double Value = Dot(Plane.Normal, Vec(*Curve.Ft(Tb))) - Plane.Offset;
        if (Previous == 0) {
          T = Ta;
          Located = true;
        } else if (Value == 0) {
          T = Tb;
          Located = true;
        } else if (Previous * Value < 0) {
          T = TCurvePlaneIntersection(Curve, Plane).PlaneIntersection(Ta, Tb);
          Located = true;
        }
        Previous = Value;
      }
      // A split at an end of the curve would make an edge of no length.
      if (!Located || T <= T0 || T >= T1) return true;
      R = Edge->SubDivide(T);
    } else {
      if (!IsValidBeadAddress(End2.Bead)) return true;
      R = Edge->SubDivide(End2.Bead);
    }
    if (R.NewVertex == nullptr) return true;
    // After the split the old edge keeps the vertex of its first fin, and its second fin stands on
    // the new vertex. A slice that held the first fin must therefore step back one to reach the
    // new vertex.
    if (WasFirst) End2.Fin = End2.Fin->Last();
    End2.EndType = etVertex;
    End2.Position = R.NewVertex->Position();
    // The other slices may hold fins of the edge just split. They have to be moved before the next
    // one is processed, or they would refer to the wrong vertex or the wrong half.
    FDirection->UpdateSlicesAfterSubdivision(this, R);
  }
  End1.Position = End1.Fin->Position();
  End2.Position = End2.Fin->Position();
  const TMVector Chord = Sub(End2.Position, End1.Position);
  End1.Derivative = Derivative(End1, End2);
  // Two unit vectors add up to less than the square root of 2 when they are more than 90 degrees
  // apart. The derivative is then reversed, so that it points into the cut; End2 is tested against
  // the reversed chord for the same reason.
  if (Len(Add(Unit(End1.Derivative), Unit(Chord))) < std::sqrt(2.0)) End1.Derivative = Mul(End1.Derivative, -1);
  End2.Derivative = Derivative(End2, End1);
  if (Len(Add(Unit(End2.Derivative), Unit(Mul(Chord, -1)))) < std::sqrt(2.0)) End2.Derivative = Mul(End2.Derivative, -1);
  // Derivatives that would throw the cut far out of its chord are shortened together.
  const double L = 2.8 * Len(Chord);
  if (Len(Chord) > 0) {
    const TMVector U = Unit(Chord);
    // Both ends lie on the chord line, so this is the length of the derivative measured along the
    // chord. For a chord of 10 the limit is 28: reaches of 20 and 15 make 35, and both derivatives
    // are scaled by 0.8, which keeps their directions.
    auto Off = [&](const TMVector& P, const TMVector& D) {
      const TMVector Q = Add(P, D);
      const TMVector Foot = Add(End1.Position, Mul(U, Dot(Sub(Q, End1.Position), U)));
      return Len(Sub(P, Foot));
    };
    const double Sum = Off(End1.Position, End1.Derivative) + Off(End2.Position, End2.Derivative);
    if (Sum > L) {
      End1.Derivative = Mul(End1.Derivative, L / Sum);
      End2.Derivative = Mul(End2.Derivative, L / Sum);
    }
  }
  return false;
}

bool TCNDecompositionSlice::SubdivideFace() {
  if (!HasEnd2() || EndsAtNeighbour()) return false;
  TFace* Face = End1.Fin->Face();
  // Earlier cuts may already have divided the original face, so both ends must still belong to one
  // and the same face.
  if (Face == nullptr || Face != End2.Fin->Face()) return true;
  const TFaceSubdivisionResult R = Face->Subdivide(End1.Fin, End2.Fin);
  auto* Edge = dynamic_cast<TCNEdge*>(R.NewEdge);
  if (Edge == nullptr) return true;
  const TMVector V1 = End1.Fin->Position(), V2 = End2.Fin->Position();
  TBSpline& Geometry = Edge->Position().BSpline();
  Geometry.Clear();
  Geometry.SetKnotType(ktOpen);
  Geometry.SetOrder(4);
  // Four points with open knots make a single cubic, whose end derivative is three times the step
  // to the next control point; hence the thirds. End2's derivative points back towards End1, so it
  // is added as well.
  for (const TMVector& P : {V1, Add(V1, Mul(End1.Derivative, 1.0 / 3)), Add(V2, Mul(End2.Derivative, 1.0 / 3)), V2}) Geometry.Add(P);
  Geometry.CalcKnot();
  // The new edge needs tangent curves of its own before the pieces beside it can be used like
  // other faces. They are set from the neighbours, once the edge has its shape.
  SetEdgeTangentCurves(*Edge);
  return false;
}

// Keeps this slice's fins valid after another slice has split an edge. An end on a corner must
// stay on that corner, and an end inside an edge must follow the half that still crosses the
// plane.
void TCNDecompositionSlice::UpdateSlicesAfterSubdivision(const TEdgeSubDivisionResult& ASubdivision) {
  TEdge* Old = ASubdivision.OldEdge;
  if (Old == nullptr) return;
  // The second fin of the old edge now stands on the new vertex, and the corner it stood on
  // belongs to the next fin.
  if (End1.Fin == Old->Fin2()) End1.Fin = End1.Fin->Next();
  if (!HasEnd2()) return;
  if (End2.EndType == etVertex) {
    if (End2.Fin == Old->Fin2()) End2.Fin = End2.Fin->Next();
    return;
  }
  const double A = FDirection->Location(Old->Fin1()->Position());
  const double B = FDirection->Location(Old->Fin2()->Position());
  const bool Spans = (A <= FLocation - 1e-4 && B >= FLocation + 1e-4) || (B <= FLocation - 1e-4 && A >= FLocation + 1e-4);
  // The old edge is now one half of what it was. If an edge from 0 to 10 is split at 4 and the old
  // half runs from 0 to 4, a slice at 7 must move to the other half, while a slice at 2 stays.
  if (Spans) return;
  if (End2.Fin == Old->Fin1())
    End2.Fin = End2.Fin->Last();
  else if (End2.Fin == Old->Fin2())
    End2.Fin = End2.Fin->Next();
}

std::string TCNDecompositionSlice::Report(int Index) const {
  if (!HasEnd2()) return Format("%2d %0.3f End", Index, FLocation);
  if (EndsAtNeighbour()) return Format("%2d %0.3f End [%d - %d]", Index, FLocation, FFace1Count, FFace2Count);
  if (End2.EndType == etVertex) return Format("%2d %0.3f Vertex - Vertex [%d - %d]", Index, FLocation, FFace1Count, FFace2Count);
  return Format("%2d %0.3f Vertex - Intersection [%d - %d]", Index, FLocation, FFace1Count, FFace2Count);
}

void TCNDecompositionSlice::Draw(IGraphics& View) {
  if (HasEnd2())
    View.Line(End1.Position, End2.Position);
  else
    View.Line(End1.Position, End1.Position);
}

// ---------------------------------------------------------------------------------------------
// Directions

TCNDecompositionDirection::TCNDecompositionDirection(TCNDecomposition* ADecomposition, const TMVector& ADirection)
    : FDecomposition(ADecomposition), FDirection(ADirection) {}

double TCNDecompositionDirection::Location(const TMVector& P) const { return Dot(FDirection, P); }

// Builds and scores the slices of one direction without changing the face, so that several
// directions can be compared. Starting from an empty list, it can be called again for another face
// or direction.
bool TCNDecompositionDirection::GenerateSlices(TCNDecomposition& ADecomposition, const TMVector& ADirection) {
  FDecomposition = &ADecomposition;
  FDirection = ADirection;
  FList.clear();
  FDecompositionFailed = false;
  FAspectRatio = DecompositionBig;
  for (TFin* F : DecompositionLoop(*ADecomposition.Face()))
    FList.push_back(std::make_unique<TCNDecompositionSlice>(this, F, Location(F->Position())));
  // A stable sort keeps corners at equal locations in loop order, so the same loop gives the same
  // slices.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) { return A->FLocation < B->FLocation; });
  if (Count() >= 3)
    for (int I = 1; I + 1 < Count(); ++I)
      if (std::fabs(GetSlice(I - 1)->FLocation - GetSlice(I + 1)->FLocation) < 1e-4) return FDecompositionFailed = true;
  for (int I = Count() - 2; I >= 0; --I) {
    // Corners at 2.000 and 2.003 become one slice running from one to the other, instead of two
    // cuts a hair apart. Going down from the top keeps the indices still to be visited valid when
    // one is deleted.
    if (std::fabs(GetSlice(I + 1)->FLocation - GetSlice(I)->FLocation) < 0.005) {
      GetSlice(I + 1)->End2 = GetSlice(I)->End1;
      Delete(I);
    }
  }
  for (auto& S : FList)
    if (!S->HasEnd2()) S->FindIntersection();
  for (auto& S : FList) S->CalculateCounts();
  if (Count() == 4) {
    TCNDecompositionSlice* S1 = GetSlice(1);
    TCNDecompositionSlice* S2 = GetSlice(2);
    // With two inner slices, a triangle at one end is joined to its neighbour when the other slice
    // alone already divides the face into two four-sided pieces.
    if (S1->FFace1Count == 3 && S2->FFace1Count == 4 && S2->FFace2Count == 4)
      Delete(1);
    else if (S2->FFace2Count == 3 && S1->FFace2Count == 4 && S1->FFace1Count == 4)
      Delete(2);
  } else if (Count() < 3) {
    // The first and last slices only touch the face, so fewer than three leave no inner slice to
    // cut with.
    return FDecompositionFailed = true;
  } else if (Count() >= 5) {
    // A triangle at an end joins the piece beside it, unless that would leave a concave corner
    // in the piece. A slice from a straight corner stays: the piece would have a corner of 180
    // degrees, whose two sides leave it exactly opposite, and a patch over such a corner bulges
    // out of its sides (by 0.21 beyond the flat side's half breadth of 5 on the small ship). The
    // direction is still measured as though the triangle were joined, so that the straight corner
    // changes no choice of direction.
    if (!GetSlice(1)->HasConcaveEnd() && GetSlice(1)->FFace1Count == 3 && GetSlice(2)->FFace1Count == 4) {
      if (GetSlice(1)->StartsAtStraightCorner())
        GetSlice(1)->FKeptForStraightCorner = true;
      else
        Delete(1);
    }
    // Read again because slice 1 may have been deleted. Requiring at least 2 stops the same slice
    // from being treated as the one beside both ends.
    const int M = Count() - 2;
    if (M >= 2 && !GetSlice(M)->HasConcaveEnd() && GetSlice(M)->FFace2Count == 3 && GetSlice(M - 1)->FFace2Count == 4) {
      if (GetSlice(M)->StartsAtStraightCorner())
        GetSlice(M)->FKeptForStraightCorner = true;
      else
        Delete(M);
    }
  }
  std::vector<TCNDecompositionSlice*> Measured;
  for (auto& S : FList)
    if (!S->FKeptForStraightCorner) Measured.push_back(S.get());
  const int N = static_cast<int>(Measured.size());
  if (N < 3) return FDecompositionFailed = true;
  if (N == 3) {
    FAspectRatio = Measured[1]->FRatio1 * Measured[1]->FRatio2;
  } else {
    // The earlier counts took each slice as the only cut. With its neighbours cut as well, the
    // piece between two slices is taken to have four sides.
    Measured[1]->FFace2Count = 4;
    Measured[N - 2]->FFace1Count = 4;
    for (int I = 2; I < N - 2; ++I) Measured[I]->FFace1Count = Measured[I]->FFace2Count = 4;
    // The score is the product of the ratios of all the pieces, so one long thin piece spoils a
    // direction. End pieces of 2 and 3 with a middle piece of 1.5 score 9; four square pieces
    // would score 1.
    FAspectRatio = Measured[1]->FRatio1 * Measured[N - 2]->FRatio2;
    for (int I = 1; I + 1 < N - 1; ++I) {
      const TCNDecompositionSlice* A = Measured[I];
      const TCNDecompositionSlice* B = Measured[I + 1];
      FAspectRatio *= DecompositionRatio({A->End1.Position, A->End2.Position, B->End2.Position, B->End1.Position});
    }
  }
  for (auto& S : FList)
    if (S->HasEnd2() && S->End2.EndType == etIntersection && !IsValidBeadAddress(S->End2.Bead)) return FDecompositionFailed = true;
  return FDecompositionFailed;
}

// All edges are split, and all end derivatives taken, while the loop is still whole, because
// Derivative walks round it through Next and Last. After a failed edge the remaining edges are
// skipped, but the face cuts are still tried and the failure is still reported.
bool TCNDecompositionDirection::Slice() {
  bool EdgeFailed = false;
  for (auto& S : FList)
    if (S->SubdivideEdge()) {
      EdgeFailed = true;
      break;
    }
  for (auto& S : FList)
    if (S->SubdivideFace()) return true;
  return EdgeFailed;
}

void TCNDecompositionDirection::UpdateSlicesAfterSubdivision(TCNDecompositionSlice* CurrentSlice,
                                                             const TEdgeSubDivisionResult& Subdivision) {
  for (auto& S : FList)
    if (S.get() != CurrentSlice) S->UpdateSlicesAfterSubdivision(Subdivision);
}

void TCNDecompositionDirection::Report(std::vector<std::string>& AStrings) const {
  AStrings.push_back(Format("  Direction: [%0.3f, %0.3f, %0.3f]", FDirection.X, FDirection.Y, FDirection.Z));
  for (int I = 0; I < Count(); ++I) AStrings.push_back("  " + GetSlice(I)->Report(I));
  AStrings.push_back(Format("  AspectRatio: %0.6f", FAspectRatio));
  if (FDecompositionFailed) AStrings.push_back("  Decomposition Failed!");
}

void TCNDecompositionDirection::Draw(IGraphics& View) {
  for (auto& S : FList) S->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// The decomposition

TCNDecomposition::TCNDecomposition() = default;

TCNDecomposition::~TCNDecomposition() = default;

bool TCNDecomposition::GenerateDecomposition(TFace& AFace) {
  FFace = &AFace;
  FList.clear();
  FSelectedDirection = nullptr;
  FOriginalSides = AFace.Count();
  // A face with three sides or fewer is not divided, and the caller is told so by true.
  if (AFace.Count() <= 3) return true;
  TPolyline Outline;
  for (TFin* F : DecompositionLoop(AFace)) Outline.Add(F->Position());
  FNormal = Outline.PlaneNormal();
  static const TMVector Axes[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  bool AllFailed = true;
  for (const TMVector& Axis : Axes) {
    // An axis within 30 degrees of the face normal is left out: its planes would run nearly along
    // the face. For a level face the vertical axis gives 1 and is skipped, while the other two
    // give 0 and are tried. The negated test also drops every axis when the normal is not a
    // number.
    if (!(std::fabs(Dot(FNormal, Axis)) < std::sqrt(3.0) / 2)) continue;
    FList.push_back(std::make_unique<TCNDecompositionDirection>(this, Axis));
    if (!FList.back()->GenerateSlices(*this, Axis)) AllFailed = false;
  }
  return FList.empty() || AllFailed;
}

bool TCNDecomposition::Decompose() {
  FSelectedDirection = nullptr;
  double Best = DecompositionBig;
  for (auto& D : FList)
    if (!D->DecompositionFailed() && D->AspectRatio() < Best) {
      Best = D->AspectRatio();
      FSelectedDirection = D.get();
    }
  if (FSelectedDirection == nullptr) return false;
  return FSelectedDirection->Slice();
}

// The zero vector until Decompose or Debug has picked a direction.
TMVector TCNDecomposition::SelectedDirection() const { return FSelectedDirection ? FSelectedDirection->Direction() : TMVector{}; }

void TCNDecomposition::Report(std::vector<std::string>& AStrings) const {
  AStrings.push_back(Format("Original Face Sides: %d", FOriginalSides));
  for (auto& D : FList) {
    D->Report(AStrings);
    AStrings.push_back("");
  }
}

void TCNDecomposition::Report() const {
  std::vector<std::string> Lines;
  Report(Lines);
  for (const std::string& S : Lines) GlobalConsole->Writeln(S);
}

void TCNDecomposition::SaveReportToFile(const std::string& AFileName) const {
  std::vector<std::string> Lines;
  Report(Lines);
  std::ofstream F = CreateBlockFile(AFileName);
  for (const std::string& S : Lines) F << S << "\n";
  FinishBlockFile(F, AFileName);
}

void TCNDecomposition::Draw(IGraphics& View) {
  // Once a direction is chosen only its slices are shown; before that, the slices of every
  // candidate are.
  if (FSelectedDirection != nullptr) return FSelectedDirection->Draw(View);
  for (auto& D : FList) D->Draw(View);
}

// Does the work of Decompose one step per call, so that it can be watched. Stage 0 reports and
// chooses, stage 1 splits one edge at a time, stage 2 makes one face cut at a time, and stage 3 is
// the end. True means there is more to do; unlike Slice, a failed edge stops everything.
bool TCNDecomposition::Debug() {
  if (FDebugStage == 0) {
    Report();
    FSelectedDirection = nullptr;
    double Best = DecompositionBig;
    for (auto& D : FList)
      if (!D->DecompositionFailed() && D->AspectRatio() < Best) {
        Best = D->AspectRatio();
        FSelectedDirection = D.get();
      }
    FDebugStage = FSelectedDirection != nullptr ? 1 : 3;
    FDebugIndex = 0;
    return FDebugStage != 3;
  }
  if (FDebugStage == 3 || FSelectedDirection == nullptr) return false;
  TCNDecompositionDirection& D = *FSelectedDirection;
  if (FDebugStage == 1) {
    if (FDebugIndex < D.Count()) {
      if (D.GetSlice(FDebugIndex++)->SubdivideEdge()) FDebugStage = 3;
      return FDebugStage != 3;
    }
    // Falls through on purpose: the call that finds no more edges also makes the first face cut.
    FDebugStage = 2;
    FDebugIndex = 0;
  }
  // The index is advanced inside the condition, so the last comparison already asks whether
  // another slice remains. A failed cut and the last cut both lead to the final stage.
  if (FDebugIndex < D.Count() && !D.GetSlice(FDebugIndex++)->SubdivideFace() && FDebugIndex < D.Count()) return true;
  FDebugStage = 3;
  return false;
}

// Goes on to cut only when at least one direction was usable; until then the face has not been
// touched.
bool DecomposeFace(TFace& AFace) {
  TCNDecomposition Decomposition;
  if (Decomposition.GenerateDecomposition(AFace)) return true;
  return Decomposition.Decompose();
}

} // namespace hulvane
