/*
 * Builds surface patches bounded by a closed loop of B-spline curves. Curves become edges joined
 * at corners welded by position, and the loop walk turns the edges to run one way round. Each edge
 * can then derive how the surface leaves it from its own curves and its neighbours' end
 * derivatives. The footprint patch lays the loop out as a flat polygon, cuts it into a four-sided
 * sector per side, and sends footprint points through F for meshes, drawings and closest points. F
 * and FNormal return empty results here, so a derived class has to supply the surface. Footprint
 * data is current only after Update.
 */
#include "crossnet/surface/NPatch.h"

#include <algorithm>
#include <cmath>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineOperations.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

constexpr double NPatchPi = 3.14159265358979323846;
// Corner ends count as moved from this difference in some coordinate.
constexpr double NPatchMoveTolerance = 1e-30;
// Closest-point search: convergence distance and the most recomputations.
constexpr double NPatchCloseTolerance = 1e-4;
constexpr int NPatchCloseIterations = 101;

TMVector NPAdd(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector NPSub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector NPMul(double S, const TMVector& A) { return {S * A.X, S * A.Y, S * A.Z}; }
double NPDot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
double NPDist(const TMVector& A, const TMVector& B) { return NPSub(A, B).Length(); }
// A vector no longer than 1e-30 gives the zero vector instead of a division by nearly zero.
// UpdatePatch of the footprint patch tests the result's length to spot a side without direction.
TMVector NPUnit(const TMVector& A) {
  const double L = A.Length();
  return L > 1e-30 ? NPMul(1 / L, A) : TMVector{};
}
// T is not clamped: 0 gives A, 1 gives B, and values outside that range extrapolate.
TMVector NPLerp(const TMVector& A, const TMVector& B, double T) { return NPAdd(NPMul(1 - T, A), NPMul(T, B)); }

// A change in a single coordinate is enough. The tolerance is so small that at ordinary coordinate
// sizes this amounts to an exact comparison.
bool NPMoved(const TRPoint& A, const TRPoint& B) {
  return std::fabs(A.X - B.X) >= NPatchMoveTolerance || std::fabs(A.Y - B.Y) >= NPatchMoveTolerance ||
         std::fabs(A.Z - B.Z) >= NPatchMoveTolerance;
}

// The order-2 B-spline from A to B.
std::unique_ptr<TBSpline> NPLine(const TMVector& A, const TMVector& B) {
  auto Line = std::make_unique<TBSpline>(2);
  Line->Add(A);
  Line->Add(B);
  Line->CalcKnot();
  return Line;
}

// T is in the curve's own parameter range, not a fraction of it. A curve without points gives the
// zero vector.
TMVector NPCurvePoint(TBSpline& Curve, double T) {
  if (Curve.Count() == 0) return {};
  return PointToVector(*Curve.Ft(T));
}

// The fraction of the curve's range at which it comes nearest Point, and that point.
TMVector NPClosestOnCurve(TBSpline& Curve, const TMVector& Point, double& Fraction) {
  // T holds the curve parameter of the nearest point after the search, and the fraction below is
  // taken from it.
  double T = Curve.MinT();
  const TMVector Result = BSplineClosestPoint(Curve, Point, T);
  const double Range = Curve.MaxT() - Curve.MinT();
  // A curve with no parameter range gives 0 instead of a division by zero, and the clamp absorbs
  // rounding past either end. On a range from 2 to 6, T = 3 gives 0.25.
  Fraction = Range > 0 ? std::clamp((T - Curve.MinT()) / Range, 0.0, 1.0) : 0;
  return Result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TNPatchVertex

void TNPatchVertex::AddEdge(TNPatchEdge* AEdge) {
  // A vertex holds at most two edges, in the order they arrive. A third is dropped without notice,
  // so TNPatch::AddEdge checks the count before it joins an edge.
  if (!FEdge1)
    FEdge1 = AEdge;
  else if (!FEdge2)
    FEdge2 = AEdge;
}

// Walking the loop rests on this: given the edge one arrives by, it returns the edge to leave by.
// The result is null for an edge that does not meet here and while the other slot is still empty.
TNPatchEdge* TNPatchVertex::OtherEdge(const TNPatchEdge* AEdge) const {
  if (AEdge == FEdge1) return FEdge2;
  if (AEdge == FEdge2) return FEdge1;
  return nullptr;
}

// Brings the two caller-owned curve ends that meet here back together after an edit. It finds the
// moved end by comparing each curve with its edge's stored copy, so it has to run before
// TNPatchEdge::Update refreshes those copies.
void TNPatchVertex::Update() {
  if (!IsValid() || !FPatch->DetectChanges()) return;
  TRPoint* P1 = FEdge1->ReferenceEndPoint(this);
  TRPoint* P2 = FEdge2->ReferenceEndPoint(this);
  if (!P1 || !P2) return;
  const bool Moved1 = FEdge1->ReferenceEndMoved(this);
  const bool Moved2 = FEdge2->ReferenceEndMoved(this);
  if (Moved1 && Moved2) {
    // With both ends edited they meet halfway: X values of 2 and 4 both become 3. P1 is written
    // first and P2 then copies it, so the two ends agree exactly.
    P1->XYZ((P1->X + P2->X) / 2, (P1->Y + P2->Y) / 2, (P1->Z + P2->Z) / 2);
    P2->XYZ(P1->X, P1->Y, P1->Z);
  } else if (Moved1)
    P2->XYZ(P1->X, P1->Y, P1->Z);
  else if (Moved2)
    P1->XYZ(P2->X, P2->Y, P2->Z);
  // The corner follows the curves it joins.
  FPosition = PointToVector(*P1);
}

void TNPatchVertex::Draw(IGraphics& View) { View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiCross); }

// An empty list counts as valid, which is why TNPatch::AddEdges also asks for at least one edge.
bool TNPatchVertices::IsValid() const {
  return std::all_of(FList.begin(), FList.end(), [](const auto& V) { return V->IsValid(); });
}

// Welds curve ends into shared corners: a point within 1e-4 of an existing vertex returns that
// vertex, whose position stays as it was. The first match in the list wins.
TNPatchVertex* TNPatchVertices::Add(const TMVector& APoint) {
  for (const auto& V : FList)
    if (VectorsEqual(V->Position(), APoint, 1e-4)) return V.get();
  auto Vertex = FPatch->CreateVertex();
  Vertex->SetPosition(APoint);
  return Add(std::move(Vertex));
}

// The list owns the vertex. The returned pointer survives later additions, because growing the
// list moves only the owning pointers and not the vertices.
TNPatchVertex* TNPatchVertices::Add(std::unique_ptr<TNPatchVertex> AVertex) {
  FList.push_back(std::move(AVertex));
  return FList.back().get();
}

void TNPatchVertices::Update() {
  for (const auto& V : FList) V->Update();
}

void TNPatchVertices::Draw(IGraphics& View) {
  for (const auto& V : FList) V->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// TNPatchEdge

TNPatchEdge::TNPatchEdge(TNPatch* APatch) : FPatch(APatch) {}

TNPatchEdge::~TNPatchEdge() = default;

// The edge works on its own copies of both curves. A null tangent leaves an earlier tangent in
// place, and a null boundary changes nothing at all.
void TNPatchEdge::Assign(TBSpline* ABoundary, const TBSpline* ATangent) {
  if (!ABoundary) return;
  if (FBoundary)
    FBoundary->Assign(*ABoundary);
  else
    FBoundary = ABoundary->Copy();
  if (ATangent) {
    if (FTangent)
      FTangent->Assign(*ATangent);
    else
      FTangent = ATangent->Copy();
  }
  if (FPatch->DetectChanges()) {
    // With change detection on, the edge also keeps the caller's pointer without owning it, so
    // that curve has to outlive its use here. The second copy records the curve as last seen, in
    // the caller's point order even when the working boundary is reversed.
    FBoundaryReference = ABoundary;
    FBoundaryCopy = ABoundary->Copy();
  }
}

// The neighbour across Vertex1; Next is the one across Vertex2. Which of them comes before the
// other round the loop is settled only once TNPatch::UpdatePatch has turned the edges.
TNPatchEdge* TNPatchEdge::Last() const { return FVertex1 ? FVertex1->OtherEdge(this) : nullptr; }

TNPatchEdge* TNPatchEdge::Next() const { return FVertex2 ? FVertex2->OtherEdge(this) : nullptr; }

TNPatchVertex* TNPatchEdge::OtherVertex(const TNPatchVertex* AVertex) const {
  if (AVertex == FVertex1) return FVertex2;
  if (AVertex == FVertex2) return FVertex1;
  return nullptr;
}

// Setting a vertex also registers the edge with it, and that registration is what lets Last and
// Next find the neighbours.
void TNPatchEdge::SetVertex1(TNPatchVertex* AVertex) {
  FVertex1 = AVertex;
  if (AVertex) AVertex->AddEdge(this);
}

void TNPatchEdge::SetVertex2(TNPatchVertex* AVertex) {
  FVertex2 = AVertex;
  if (AVertex) AVertex->AddEdge(this);
}

// The straight distance between the corners, not the length along the curve.
double TNPatchEdge::Length() const {
  return FVertex1 && FVertex2 ? NPDist(FVertex1->Position(), FVertex2->Position()) : 0;
}

double TNPatchEdge::MinT() const { return FBoundary ? FBoundary->MinT() : 0; }

double TNPatchEdge::MaxT() const { return FBoundary ? FBoundary->MaxT() : 0; }

// Unit direction from the first control point to the second, so it points into the edge.
// Coinciding points or a curve of fewer than two points give the zero vector.
TMVector TNPatchEdge::Tangent1() const {
  if (!FBoundary || FBoundary->Count() < 2) return {};
  return NPUnit(NPSub(PointToVector(*FBoundary->GetPoint(1)), PointToVector(*FBoundary->GetPoint(0))));
}

// Points from the last control point back to the one before it, into the edge, and so against the
// curve's own direction.
TMVector TNPatchEdge::Tangent2() const {
  if (!FBoundary || FBoundary->Count() < 2) return {};
  const int n = FBoundary->Count();
  return NPUnit(NPSub(PointToVector(*FBoundary->GetPoint(n - 2)), PointToVector(*FBoundary->GetPoint(n - 1))));
}

// The end derivative of a B-spline of order k is (k - 1) times the first control leg over the knot
// span Knot(k) - Knot(1). For a four-point cubic on 0 to 1 that is 3 * (P1 - P0).
TMVector TNPatchEdge::Derivative1() const {
  // The fallback is the derivative of a straight edge on a parameter range of length 1, used when
  // the curve is too short or its end knots coincide.
  const TMVector Chord = FVertex1 && FVertex2 ? NPSub(FVertex2->Position(), FVertex1->Position()) : TMVector{};
  if (!FBoundary || FBoundary->Count() < 2) return Chord;
  FBoundary->CalcKnot();
  const int k = FBoundary->Order();
  const double Span = FBoundary->Knot(k) - FBoundary->Knot(1);
  if (!(std::fabs(Span) > 0)) return Chord;
  return NPMul((k - 1) / Span,
               NPSub(PointToVector(*FBoundary->GetPoint(1)), PointToVector(*FBoundary->GetPoint(0))));
}

// Mirrors Derivative1 at the other end and also points into the edge, so its sign is opposite to
// the curve's own derivative there. With n = k = 4 the span is Knot(6) - Knot(3).
TMVector TNPatchEdge::Derivative2() const {
  const TMVector Chord = FVertex1 && FVertex2 ? NPSub(FVertex1->Position(), FVertex2->Position()) : TMVector{};
  if (!FBoundary || FBoundary->Count() < 2) return Chord;
  FBoundary->CalcKnot();
  const int k = FBoundary->Order(), n = FBoundary->Count();
  const double Span = FBoundary->Knot(n + k - 2) - FBoundary->Knot(n - 1);
  if (!(std::fabs(Span) > 0)) return Chord;
  return NPMul((k - 1) / Span,
               NPSub(PointToVector(*FBoundary->GetPoint(n - 2)), PointToVector(*FBoundary->GetPoint(n - 1))));
}

// Gives the derivative leaving AVertex along this edge, whichever end that is, so callers need not
// know how the edge is turned. The null test keeps a null argument from matching a vertex that is
// not set.
TMVector TNPatchEdge::GetDerivative(const TNPatchVertex* AVertex) const {
  if (AVertex && AVertex == FVertex1) return Derivative1();
  if (AVertex && AVertex == FVertex2) return Derivative2();
  return {};
}

// The cross-boundary derivative multiplies and adds curves parameter by parameter, so boundary and
// tangent need matching ranges first. Curves with fewer than two points are passed over.
void TNPatchEdge::NormaliseCurves() {
  for (TBSpline* Curve : {FBoundary.get(), FTangent.get()})
    if (Curve && Curve->Count() > 1) {
      Curve->CalcKnot();
      Curve->NormaliseKnotVector();
    }
}

// Builds a(t) * B'(t) + b(t) * T(t) from boundary B and tangent T, with a and b linear between
// values solved at the corners. There the result meets the neighbouring edges' derivatives E0 and
// E1. Without a usable tangent, or when a solve or curve operation fails, the straight line from
// E0 to E1 stands in. Curves must be normalised beforehand, on the neighbours too.
void TNPatchEdge::GenerateCrossBoundaryDerivative() {
  const TNPatchEdge* Previous = Last();
  const TNPatchEdge* Following = Next();
  const TMVector E0 = Previous ? Previous->GetDerivative(FVertex1) : TMVector{};
  const TMVector E1 = Following ? Following->GetDerivative(FVertex2) : TMVector{};
  if (FBoundary && FTangent && FBoundary->Count() > 1 && FTangent->Count() > 1) {
    const TMVector D0 = FBoundary->Derivatives(FBoundary->MinT()).Qd;
    const TMVector D1 = FBoundary->Derivatives(FBoundary->MaxT()).Qd;
    const TMVector T0 = PointToVector(*FTangent->First());
    const TMVector T1 = PointToVector(*FTangent->Last());
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    // The solver answers in a projection when side derivative and tangent have size. Corner data a
    // little out of the plane of the side's derivative and tangent (a curve that meets the corner
    // off the plane the others span there) are no failure: the derivative keeps the blend in that
    // plane, from the corner data's nearest point in it, and adds the remainder out of the plane
    // fading from each corner as the cube of the distance, so that it meets the neighbours'
    // derivatives at the corners and lies in the plane the patch across the side shares along the
    // rest of it. (The straight line between the corner data, which this once fell back to,
    // leaves that plane along the whole side: two triangles split from a quad creased by 26
    // degrees along their cut.) Confined, the remainder is gone a quarter of the side from its
    // corner: faded over the whole side, the crease a corner forces kept three quarters of its
    // angle a tenth of the way along and half of it a fifth.
    auto Solve = [](const TMVector& D, const TMVector& T, const TMVector& E, double& a, double& b, TMVector& R) {
      // Returns true on failure, like the solver it calls. R receives the part of E that lies
      // outside the plane of D and T.
      R = {};
      if (!Solve3DPlaneEquation(D, T, E, a, b, false)) {
        R = NPSub(E, NPAdd(NPMul(a, D), NPMul(b, T)));
        // A remainder up to 1e-6 of E's length, or 1e-6 absolute for short E, counts as rounding
        // and is dropped, so that no fade curve is added for it. A larger one goes on to the
        // projection below, even though the solver gave an answer.
        if (R.Length() <= 1e-6 * std::max(1.0, E.Length())) {
          R = {};
          return false;
        }
      }
      // Least-squares fit through the normal equations. With D = (1, 0, 0), T = (0, 1, 0) and E =
      // (2, 3, 0.5), DD and TT are 1 and DT is 0, so a = 2, b = 3 and R = (0, 0, 0.5).
      const double DD = NPDot(D, D), DT = NPDot(D, T), TT = NPDot(T, T);
      const double Det = DD * TT - DT * DT;
      // Det equals DD * TT times the squared sine of the angle between D and T, so the test does
      // not depend on their lengths. It fails for a zero vector or an angle below about 1e-6
      // radians, where no plane is defined. Writing it negated also catches NaN.
      if (!(Det > 1e-12 * DD * TT)) return true;
      a = (NPDot(D, E) * TT - NPDot(T, E) * DT) / Det;
      b = (NPDot(T, E) * DD - NPDot(D, E) * DT) / Det;
      R = NPSub(E, NPAdd(NPMul(a, D), NPMul(b, T)));
      return !(std::isfinite(a) && std::isfinite(b));
    };
    TMVector R0, R1;
    const bool Failed0 = Solve(D0, T0, E0, a0, b0, R0);
    if (Failed0) {
      const TRPoint& P = *FBoundary->First();
      GlobalConsole().Writeln(Format(
          "TNPatchEdge.GenerateCrossDerivative - Solve3DPlaneEquation failed at (%10.3f, %10.3f, %10.3f)", P.X, P.Y,
          P.Z));
    }
    // The second corner is solved even if the first failed, so that both failures are reported.
    const bool Failed1 = Solve(D1, T1, E1, a1, b1, R1);
    if (Failed1) {
      const TRPoint& P = *FBoundary->Last();
      GlobalConsole().Writeln(Format(
          "TNPatchEdge.GenerateCrossDerivative - Solve3DPlaneEquation failed at (%10.3f, %10.3f, %10.3f)", P.X, P.Y,
          P.Z));
    }
    if (!Failed0 && !Failed1) {
      // Raising the degree and recalculating knots happen on a copy, which leaves the edge's own
      // boundary as it is.
      std::unique_ptr<TBSpline> B = FBoundary->Copy();
      // The derivative of an order-2 curve is only piecewise constant. Raising the degree first
      // gives a derivative curve that is at least linear.
      if (B->Order() <= 2) B = BSplineRaiseDegree(*B, 3);
      B->CalcKnot();
      std::unique_ptr<TBSpline> D = BSplineDerivativeCurve(*B);
      // The scalar factors are held as curves with the same value in X, Y and Z, so that a
      // coordinate-wise product scales the whole vector. With a0 = 2 and a1 = 4 the factor halfway
      // along is 3.
      const auto A = NPLine({a0, a0, a0}, {a1, a1, a1});
      const auto Bt = NPLine({b0, b0, b0}, {b1, b1, b1});
      auto AD = MultiplyBSplines(*A, *D);
      auto BT = MultiplyBSplines(*Bt, *FTangent);
      if (AD && BT) {
        FCrossBoundaryDerivative = AddBSplines(*AD, *BT);
        // Only corner data that left the plane needs the extra curve. Otherwise the blend already
        // meets both neighbours.
        if (FCrossBoundaryDerivative && (R0.Length() > 0 || R1.Length() > 0)) {
          TBSpline Fade(4);
          Fade.SetKnotType(ktOpen);
          // Seven points of an open cubic: the first and last basis functions reach a quarter in.
          const int Inner = FPatch != nullptr && FPatch->CornerCreasesConfined() ? 5 : 2;
          // An open spline starts and ends on its outer control points, so the full remainders
          // apply at the corners and the zeros between pull it down. A tenth of the way along,
          // seven points leave (1 - 0.4)^3 = 0.216 of R0, while four points leave 0.9^3 = 0.729.
          Fade.Add(R0);
          for (int K = 0; K < Inner; ++K) Fade.Add(TMVector{});
          Fade.Add(R1);
          Fade.CalcKnot();
          FCrossBoundaryDerivative->CalcKnot();
          FCrossBoundaryDerivative = AddBSplines(*FCrossBoundaryDerivative, Fade);
        }
        // Either addition may have given null, in which case control falls through to the straight
        // line below.
        if (FCrossBoundaryDerivative) {
          FCrossBoundaryDerivative->CalcKnot();
          return;
        }
      }
    }
  }
  FCrossBoundaryDerivative = NPLine(E0, E1);
}

// Both curves are read at the same T, so boundary and derivative have to share a parameter range.
// A curve that is absent leaves its part of the result at the default.
TNPatchEdgePoint TNPatchEdge::F(double T) const {
  TNPatchEdgePoint Result;
  if (FBoundary) Result.Point = NPCurvePoint(*FBoundary, T);
  if (FCrossBoundaryDerivative) Result.CrossBoundaryDerivative = NPCurvePoint(*FCrossBoundaryDerivative, T);
  return Result;
}

TNPatchEdgeDerivatives TNPatchEdge::Derivatives(double T) const {
  TNPatchEdgeDerivatives Result;
  if (FBoundary) Result.Point = FBoundary->Derivatives(T);
  if (FCrossBoundaryDerivative) Result.CrossBoundaryDerivative = FCrossBoundaryDerivative->Derivatives(T);
  return Result;
}

// Refreshes the chord's middle and, with change detection on, takes over the caller's curve.
// Afterwards reference and copy agree, so TNPatch::Changed has nothing to report until the next
// edit.
void TNPatchEdge::Update() {
  if (FVertex1 && FVertex2) FMidPoint = VectorMidPoint(FVertex1->Position(), FVertex2->Position());
  if (FPatch->DetectChanges() && FBoundaryReference) {
    FBoundaryCopy->Assign(*FBoundaryReference);
    // The reference keeps the caller's direction, so a reversed edge has to turn its working
    // boundary again after every assignment.
    FBoundary->Assign(*FBoundaryCopy);
    if (FReversed) FBoundary->ReversePointOrder();
  }
}

// Swaps the vertex fields directly instead of through the setters, because both vertices already
// know this edge. FReversed records that the working curves now run against the caller's, which
// the reference lookups and Update depend on.
void TNPatchEdge::Reverse() {
  std::swap(FVertex1, FVertex2);
  for (TBSpline* Curve : {FBoundary.get(), FTangent.get(), FCrossBoundaryDerivative.get()})
    if (Curve) Curve->ReversePointOrder();
  FReversed = !FReversed;
}

// Returns the caller's own end point, through which TNPatchVertex::Update writes. On a reversed
// edge Vertex1 sits at the reference's last point instead of its first.
TRPoint* TNPatchEdge::ReferenceEndPoint(const TNPatchVertex* AVertex) const {
  if (!FBoundaryReference || FBoundaryReference->Count() == 0 || !AVertex) return nullptr;
  if (AVertex == FVertex1) return FReversed ? FBoundaryReference->Last() : FBoundaryReference->First();
  if (AVertex == FVertex2) return FReversed ? FBoundaryReference->First() : FBoundaryReference->Last();
  return nullptr;
}

bool TNPatchEdge::ReferenceEndMoved(const TNPatchVertex* AVertex) const {
  const TRPoint* P = ReferenceEndPoint(AVertex);
  if (!P || !FBoundaryCopy || FBoundaryCopy->Count() == 0) return false;
  // The stored copy has the same point order as the reference, so the same end is compared whether
  // or not the edge is reversed.
  const bool AtFirst = P == FBoundaryReference->First();
  return NPMoved(*P, AtFirst ? *FBoundaryCopy->First() : *FBoundaryCopy->Last());
}

void TNPatchEdge::Draw(IGraphics& View) {
  if (FBoundary) FBoundary->Draw(View);
}

namespace {

// 101 samples along the boundary: a line from each boundary point along the vector curve, and a
// line through the tips.
void NPDrawVectorCurve(IGraphics& View, TBSpline& Boundary, TBSpline& Vectors, double Scale) {
  std::vector<TMVector> Tips;
  for (int i = 0; i <= 100; ++i) {
    const double f = i / 100.0;
    // Each curve is sampled at the same fraction of its own range, so the two line up even when
    // their ranges differ.
    const TMVector P = NPCurvePoint(Boundary, Boundary.MinT() + f * (Boundary.MaxT() - Boundary.MinT()));
    const TMVector V = NPCurvePoint(Vectors, Vectors.MinT() + f * (Vectors.MaxT() - Vectors.MinT()));
    Tips.push_back(NPAdd(P, NPMul(Scale, V)));
    View.Line(P, Tips.back());
  }
  View.LineStart(Tips.front());
  for (size_t i = 1; i < Tips.size(); ++i) View.LineNext(Tips[i]);
  View.LineFinish();
}

} // namespace

void TNPatchEdge::DrawTangent(IGraphics& View, double Length) {
  if (FBoundary && FTangent) NPDrawVectorCurve(View, *FBoundary, *FTangent, Length / 2);
}

void TNPatchEdge::DrawCrossBoundaryDerivative(IGraphics& View) {
  if (FBoundary && FCrossBoundaryDerivative) NPDrawVectorCurve(View, *FBoundary, *FCrossBoundaryDerivative, 0.25);
}

bool TNPatchEdges::IsValid() const {
  return std::all_of(FList.begin(), FList.end(), [](const auto& E) { return E->IsValid(); });
}

// Creation goes through the patch, so a footprint patch fills this list with its own edge type,
// which its casts rely on.
TNPatchEdge* TNPatchEdges::Add() { return Add(FPatch->CreateEdge()); }

TNPatchEdge* TNPatchEdges::Add(std::unique_ptr<TNPatchEdge> AEdge) {
  FList.push_back(std::move(AEdge));
  return FList.back().get();
}

void TNPatchEdges::Update() {
  for (const auto& E : FList) E->Update();
}

void TNPatchEdges::Draw(IGraphics& View) {
  for (const auto& E : FList) E->Draw(View);
}

void TNPatchEdges::DrawTangent(IGraphics& View, double Length) {
  for (const auto& E : FList) E->DrawTangent(View, Length);
}

void TNPatchEdges::DrawCrossBoundaryDerivative(IGraphics& View) {
  for (const auto& E : FList) E->DrawCrossBoundaryDerivative(View);
}

// ---------------------------------------------------------------------------------------------
// TNPatch

TNPatch::TNPatch() : FVertices(this), FEdges(this) {}

// The edges hold plain pointers to vertices, so Clear drops them before the vertices they point
// to.
TNPatch::~TNPatch() { Clear(); }

std::unique_ptr<TNPatchVertex> TNPatch::CreateVertex() { return std::make_unique<TNPatchVertex>(this); }

std::unique_ptr<TNPatchEdge> TNPatch::CreateEdge() { return std::make_unique<TNPatchEdge>(this); }

void TNPatch::SurfaceMesh(TPolylineList&) {}

// The base patch has no surface, so callers have to expect null here, unlike the list a footprint
// patch returns.
std::unique_ptr<TPolygonList> TNPatch::Polygons() { return nullptr; }

std::vector<std::unique_ptr<TMesh>> TNPatch::Meshes() { return {}; }

void TNPatch::Draw(IGraphics&) {}

void TNPatch::Clear() {
  FEdges.Clear();
  FVertices.Clear();
}

// Curve ends find or create their corners by position, and that is how separate curves become a
// connected loop. A curve is left out when it has no points or when either corner already joins
// two edges.
void TNPatch::AddEdge(TBSpline* ABoundary, const TBSpline* ATangent) {
  if (!ABoundary || ABoundary->Count() == 0) return;
  TNPatchVertex* V1 = FVertices.Add(PointToVector(*ABoundary->First()));
  TNPatchVertex* V2 = FVertices.Add(PointToVector(*ABoundary->Last()));
  if (V1->Count() >= 2 || V2->Count() >= 2) return;
  TNPatchEdge* Edge = FEdges.Add();
  Edge->SetVertex1(V1);
  Edge->SetVertex2(V2);
  Edge->Assign(ABoundary, ATangent);
}

// Replaces whatever the patch held. Only a valid set with at least one edge is updated, so centre
// and footprint are not computed when this returns false.
bool TNPatch::AddEdges(std::span<TBSpline* const> ABSplines) {
  Clear();
  for (TBSpline* Curve : ABSplines) AddEdge(Curve, nullptr);
  const bool Valid = IsValid() && FEdges.Count() > 0;
  if (Valid) Update();
  return Valid;
}

// Passes on the list's own curves, so with change detection on the edges keep pointing into
// ABSplines.
bool TNPatch::AddEdges(const TBSplineList& ABSplines) {
  std::vector<TBSpline*> Curves;
  for (int i = 0; i < ABSplines.Count(); ++i) Curves.push_back(ABSplines.GetBSpline(i));
  return AddEdges(std::span<TBSpline* const>(Curves));
}

// Compares each caller's curve with the copy taken at the last update. With detection off the
// answer is false, since no references are recorded then.
bool TNPatch::Changed() const {
  if (!FDetectChanges) return false;
  for (int i = 0; i < FEdges.Count(); ++i) {
    TNPatchEdge* E = FEdges.GetEdge(i);
    if (E->BoundaryReference() && E->BoundaryCopy() && !SameBSpline(*E->BoundaryReference(), *E->BoundaryCopy()))
      return true;
  }
  return false;
}

void TNPatch::SetDetectChanges(bool Value) {
  // References and copies are recorded only as curves are assigned, so switching the mode later
  // would leave edges that do not match it.
  if (FVertices.Count() > 0 || FEdges.Count() > 0)
    throw Exception("TNPatch.SetDetectChanges - Cannot set change detection state while patch contains edge data");
  FDetectChanges = Value;
}

bool TNPatch::Update() {
  // Asked first, because the edge updates below overwrite the copies that Changed compares
  // against.
  const bool WasChanged = FDetectChanges && Changed();
  // Corners come before edges: they reconcile the caller's curve ends by comparing them with the
  // old copies, and the edges then take over the reconciled curves.
  FVertices.Update();
  // The working boundaries take the caller's edits before the patch is rebuilt from them.
  if (FDetectChanges) FEdges.Update();
  UpdatePatch();
  FEdges.Update();
  return WasChanged;
}

// Walks the loop from the first edge, adding up corners and turning each following edge so that it
// starts where the previous one ended. Later code relies on that direction when it uses Last and
// Next.
void TNPatch::UpdatePatch() {
  TNPatchEdge* First = FEdges.First();
  if (!First || !First->Vertex1()) return;
  TMVector Sum;
  TNPatchVertex* Vertex = First->Vertex1();
  TNPatchEdge* Edge = First;
  // One closed loop has as many steps as edges; the bound guards anything else.
  for (int Step = 0; Step < FEdges.Count() && Edge; ++Step) {
    Sum = NPAdd(Sum, Vertex->Position());
    Vertex = Edge->OtherVertex(Vertex);
    if (!Vertex) break;
    TNPatchEdge* NextEdge = Vertex->OtherEdge(Edge);
    if (!NextEdge || NextEdge == First) break;
    // An edge that ends at the shared corner runs against the walk. The first edge is not turned,
    // so it sets the direction for the whole loop.
    if (NextEdge->Vertex2() == Vertex) NextEdge->Reverse();
    Edge = NextEdge;
  }
  // A closed loop has as many corners as edges, so this is their mean. Corners (0, 0), (2, 0), (2,
  // 2) and (0, 2) add up to (4, 4) and give (1, 1).
  FCenter = NPMul(1.0 / FEdges.Count(), Sum);
}

void TNPatch::GenerateCrossBoundaryDerivative() {
  // All edges are normalised before any derivative is built, because each edge reads the end
  // derivatives of its neighbours, and those scale with the neighbours' knots.
  NormaliseCurves();
  for (int i = 0; i < FEdges.Count(); ++i) FEdges.GetEdge(i)->GenerateCrossBoundaryDerivative();
}

void TNPatch::NormaliseCurves() {
  for (int i = 0; i < FEdges.Count(); ++i) FEdges.GetEdge(i)->NormaliseCurves();
}

void TNPatch::DrawBoundary(IGraphics& View) {
  FVertices.Draw(View);
  FEdges.Draw(View);
}

void TNPatch::DrawTangents(IGraphics& View, double Length) { FEdges.DrawTangent(View, Length); }

void TNPatch::DrawCrossBoundaryDerivative(IGraphics& View) { FEdges.DrawCrossBoundaryDerivative(View); }

// ---------------------------------------------------------------------------------------------
// TFootprintNPatchEdge

TFootprintNPatch* TFootprintNPatchEdge::FootprintPatch() const { return static_cast<TFootprintNPatch*>(FPatch); }

// Finds where a footprint point falls on this side, which runs from the previous edge's footprint
// corner at T = 0 to its own at T = 1. A projection side is hit by the line through its star
// point, a parallel side by the perpendicular.
void TFootprintNPatchEdge::CalculateParameters(const TMVector& PFootprint) {
  const TFootprintNPatchEdge* L = LastFP();
  const TMVector A = L ? L->FVertexFP : TMVector{};
  const TMVector Side = NPSub(FVertexFP, A);
  const double SideLength = Side.Length();
  TMVector Q;
  bool Done = false;
  if (FFootprintType == eftProjection && SideLength > 0) {
    // The side's direction is a unit vector, so T2 is a length and dividing by SideLength turns it
    // into a fraction.
    const TClosestApproach R = ClosestPointsOfTwoLines({PFootprint, NPSub(FStellaFP, PFootprint)}, {A, NPUnit(Side)});
    if (R.Kind != 0) {
      Q = R.Point2;
      FEdgeParameters.Distance = NPDist(PFootprint, Q);
      FEdgeParameters.T = std::fabs(R.T2) / SideLength;
      Done = true;
    }
  }
  if (!Done) {
    // Also the projection side's answer where its ray is undefined (the point at the star point).
    const double t = SideLength > 0 ? NPDot(NPSub(PFootprint, A), Side) / (SideLength * SideLength) : 0;
    // Q may lie beyond the side's ends, since only the stored T is clamped. For a side from (0, 0)
    // to (2, 0) and the point (3, 1), t is 1.5 and Q is (3, 0), giving Distance 1 and T = 1.
    Q = NPAdd(A, NPMul(t, Side));
    FEdgeParameters.Distance = NPDist(PFootprint, Q);
    FEdgeParameters.T = std::clamp(t, 0.0, 1.0);
  }
}

TMVector TFootprintNPatchEdge::F(const TFootprintNPatchEdgeParameters&) { return {}; }

TNPatchPoint TFootprintNPatchEdge::FNormal(const TFootprintNPatchEdgeParameters&) { return {}; }

// Maps the unit square onto this side's sector: (0, 0) is the middle of the side, (1, 0) its
// corner, (1, 1) the middle of the next side and (0, 1) the centre.
TMVector TFootprintNPatchEdge::GenerateFootprintPoint(double U, double V) const {
  const TFootprintNPatchEdge* N = NextFP();
  const TMVector P = ProjectiveFootprintPoint(U, V);
  if (!N) return P;
  // The projective map runs along the sector's sides but spaces its points by other lines than
  // the neighbouring sector (or the patch across a side) does on the same side, and beside a
  // parallel side it need not reach the next mid point at all: the tessellations would not share
  // their points and the surface would open along the seams. The map is corrected, as a Coons
  // blend of its misses, to straight sides sampled evenly: the inner sides from the middle of each
  // side to the centre, and the halves of the outer sides from their middles to the corner, so
  // that a side is sampled evenly along its whole length (its parameter runs evenly along its
  // footprint side), as a four-sided patch beside it samples the curve they share.
  const TMVector C = FootprintPatch()->CenterFP();
  // These are the true middles of the sides. FMidPointFP is where the line from centre to star
  // point crosses a side, which can be a different point.
  const TMVector Own = VectorMidPoint(LastFP() ? LastFP()->FVertexFP : FMidPointFP, FVertexFP);
  const TMVector Next = VectorMidPoint(FVertexFP, N->FVertexFP);
  auto Miss = [&](double AU, double AV, const TMVector& ATarget) { return NPSub(ATarget, ProjectiveFootprintPoint(AU, AV)); };
  const TMVector Sides = NPAdd(NPAdd(NPMul(1 - U, Miss(0, V, NPLerp(Own, C, V))), NPMul(U, Miss(1, V, NPLerp(FVertexFP, Next, V)))),
                               NPAdd(NPMul(1 - V, Miss(U, 0, NPLerp(Own, FVertexFP, U))), NPMul(V, Miss(U, 1, NPLerp(C, Next, U)))));
  // Each corner miss enters through both pairs of sides, so it is taken off once. At V = 0 this
  // leaves just Miss(U, 0), which puts U = 0.5 exactly halfway between the side's middle and its
  // corner.
  const TMVector Corners = NPAdd(NPAdd(NPMul((1 - U) * (1 - V), Miss(0, 0, Own)), NPMul(U * (1 - V), Miss(1, 0, FVertexFP))),
                                 NPAdd(NPMul((1 - U) * V, Miss(0, 1, C)), NPMul(U * V, Miss(1, 1, Next))));
  return NPAdd(P, NPSub(Sides, Corners));
}

// Takes the crossing of two lines: one through this side's star point and the point at U between
// centre and next mid point, the other through the next side's star point and the point at V
// between own mid point and centre.
TMVector TFootprintNPatchEdge::ProjectiveFootprintPoint(double U, double V) const {
  const TFootprintNPatchEdge* N = NextFP();
  const TMVector C = FootprintPatch()->CenterFP();
  const TMVector NextMid = N ? N->FMidPointFP : FVertexFP;
  const TMVector Bilinear = NPAdd(NPAdd(NPMul((1 - U) * (1 - V), FMidPointFP), NPMul(U * (1 - V), FVertexFP)),
                                  NPAdd(NPMul(U * V, NextMid), NPMul((1 - U) * V, C)));
  if (!N) return NPAdd(NPAdd(FMidPointFP, NPMul(U, NPSub(FVertexFP, FMidPointFP))), NPMul(V, NPSub(NextMid, FVertexFP)));
  // Between parallel neighbours the sector has no star point of its own. A parallelogram on its
  // side and the next would not reach the centre (its inner corner is Mid + NextMid - Vertex), so
  // the sectors would not close: the sector is the bilinear map of its four corners.
  if (FFootprintType == eftParallel) return Bilinear;
  const TMVector Through1 = NPLerp(C, NextMid, U);
  const TMVector Through2 = NPLerp(FMidPointFP, C, V);
  // The second family of lines meets at the next side's star point; beside a parallel side that
  // point is at infinity and the lines run parallel to this side (through the next side's own
  // midpoint they would cut across the corner and leave the side at V = 0).
  const TMVector Side = NPSub(FVertexFP, LastFP() ? LastFP()->FVertexFP : FMidPointFP);
  const TMVectorLine Second = N->FFootprintType == eftParallel ? TMVectorLine{Through2, Side}
                                                               : TMVectorLine{N->FStellaFP, NPSub(Through2, N->FStellaFP)};
  const TClosestApproach R = ClosestPointsOfTwoLines({FStellaFP, NPSub(Through1, FStellaFP)}, Second);
  // Lines through a star point lose their direction where they reach it: the sector's own
  // corners bound the map there.
  if (R.Kind == 0) return Bilinear;
  // In a flat footprint the two closest points coincide apart from rounding, which the average
  // evens out.
  return VectorMidPoint(R.Point1, R.Point2);
}

TMVector TFootprintNPatchEdge::SurfacePoint(double U, double V) {
  return FootprintPatch()->F(GenerateFootprintPoint(U, V));
}

TNPatchPoint TFootprintNPatchEdge::SurfacePointNormal(double U, double V) {
  return FootprintPatch()->FNormal(GenerateFootprintPoint(U, V));
}

// Draws this edge's own surface function F over its sector, in lines of constant U, not the
// blended patch surface.
void TFootprintNPatchEdge::DrawSurface(IGraphics& View) {
  const int S = FootprintPatch()->Segments();
  for (int i = 0; i <= S; ++i) {
    for (int j = 0; j <= S; ++j) {
      // This refreshes the parameters of every edge, including the FEdgeParameters read on the
      // next line, so it has to come first for each point.
      FootprintPatch()->CalculateEdgeParameters(GenerateFootprintPoint(double(i) / S, double(j) / S));
      const TMVector P = F(FEdgeParameters);
      if (j == 0)
        View.LineStart(P);
      else
        View.LineNext(P);
    }
    View.LineFinish();
  }
}

void TFootprintNPatchEdge::DrawSurfaceNormals(IGraphics& View) {
  const int S = FootprintPatch()->Segments();
  for (int i = 0; i <= S; ++i)
    for (int j = 0; j <= S; ++j) {
      FootprintPatch()->CalculateEdgeParameters(GenerateFootprintPoint(double(i) / S, double(j) / S));
      const TNPatchPoint P = FNormal(FEdgeParameters);
      View.Vector(P.Position, P.Normal, 1, false);
    }
}

// ---------------------------------------------------------------------------------------------
// TFootprintNPatch

std::unique_ptr<TNPatchEdge> TFootprintNPatch::CreateEdge() { return std::make_unique<TFootprintNPatchEdge>(this); }

// Lays out footprint corners, centre, star points and mid points. The base walk runs first,
// because following NextFP round the loop needs the edges already turned one way.
void TFootprintNPatch::UpdatePatch() {
  TNPatch::UpdatePatch();
  const int n = FEdges.Count();
  if (n == 0) return;
  std::vector<TFootprintNPatchEdge*> Loop;
  TFootprintNPatchEdge* Edge = FirstEdge();
  for (int k = 0; k < n && Edge; ++k, Edge = Edge->NextFP()) Loop.push_back(Edge);
  // If the walk does not yield one edge per step, the footprint data stays as it was.
  if (int(Loop.size()) != n) return;

  double Total = 0;
  for (auto* E : Loop) Total += E->Length();
  TFootprintType Kind = FFootprintType;
  // Length-based spacing divides by Total, so a loop whose corners all coincide is spaced evenly
  // instead.
  if (Kind == fptNonUniform && !(Total > 0)) Kind = fptUniform;
  double Before = 0;
  for (int k = 0; k < n; ++k) {
    TFootprintNPatchEdge* E = Loop[size_t(k)];
    if (Kind == fptProjected) {
      E->FVertexFP = E->Vertex2()->Position();
      continue;
    }
    const double a = Kind == fptUniform ? 2 * NPatchPi * k / n : 2 * NPatchPi * Before / Total;
    Before += E->Length();
    // Corners lie on the unit circle in the Z = 0 plane, starting at +Y and turning towards +X.
    // Four uniform corners are (0, 1), (1, 0), (0, -1) and (-1, 0).
    E->FVertexFP = {std::sin(a), std::cos(a), 0};
  }
  if (Kind == fptProjected) {
    TRPoints Points;
    for (auto* E : Loop) Points.Add(std::make_unique<TRPoint>(E->FVertexFP));
    TMPlane Plane;
    // The sector construction intersects lines, which needs a flat polygon, so the real corners
    // are dropped onto their best-fitting plane. A plane without a normal leaves them where they
    // are.
    LeastSquaresPlane(Points, fitOrthogonal, Plane);
    if (Plane.Normal.Length() > 0)
      for (auto* E : Loop)
        E->FVertexFP = NPSub(E->FVertexFP, NPMul(NPDot(Plane.Normal, E->FVertexFP) - Plane.Offset, Plane.Normal));
  }
  TMVector Sum;
  for (auto* E : Loop) Sum = NPAdd(Sum, E->FVertexFP);
  FCenterFP = NPMul(1.0 / n, Sum);

  for (int k = 0; k < n; ++k) {
    TFootprintNPatchEdge* E = Loop[size_t(k)];
    const TFootprintNPatchEdge* L = Loop[size_t((k + n - 1) % n)];
    // Adding 2 * n before taking the remainder keeps the index from going negative. In a triangle
    // this edge and N are the same.
    const TFootprintNPatchEdge* LL = Loop[size_t((k + 2 * n - 2) % n)];
    const TFootprintNPatchEdge* N = Loop[size_t((k + 1) % n)];
    const TMVector dp = NPUnit(NPSub(LL->FVertexFP, L->FVertexFP));
    const TMVector dn = NPUnit(NPSub(N->FVertexFP, E->FVertexFP));
    const TMVector SideMid = VectorMidPoint(L->FVertexFP, E->FVertexFP);
    // Neighbouring sides within about 0.8 degrees of parallel count as parallel, since their
    // crossing would lie very far away. In a square all four sides end up as eftParallel.
    bool Projection = dp.Length() > 0 && dn.Length() > 0 && std::fabs(NPDot(dp, dn)) < 1 - 1e-4;
    if (Projection) {
      // The star point is where the previous and the next side meet when extended. In a triangle
      // that is the corner opposite this side.
      const TClosestApproach Star = ClosestPointsOfTwoLines({L->FVertexFP, dp}, {E->FVertexFP, dn});
      const TMVector Stella = VectorMidPoint(Star.Point1, Star.Point2);
      // The mid point is where the line from the centre to the star point crosses this side, so
      // the sector's inner edge runs along a line through the star point.
      const TClosestApproach Mid =
          ClosestPointsOfTwoLines({FCenterFP, NPSub(Stella, FCenterFP)}, {L->FVertexFP, NPSub(E->FVertexFP, L->FVertexFP)});
      if (Star.Kind != 0 && Mid.Kind != 0) {
        E->FFootprintType = eftProjection;
        E->FStellaFP = Stella;
        E->FMidPointFP = Mid.Point2;
      } else
        Projection = false;
    }
    if (!Projection) {
      E->FFootprintType = eftParallel;
      // On a parallel side the star point is only a placeholder at the side's middle. Code that
      // draws lines through star points checks FFootprintType first.
      E->FStellaFP = SideMid;
      E->FMidPointFP = SideMid;
    }
  }
}

void TFootprintNPatch::CalculateEdgeParameters(const TMVector& PFootprint) {
  for (int i = 0; i < FEdges.Count(); ++i) FootprintEdge(i)->CalculateParameters(PFootprint);
}

TMVector TFootprintNPatch::F(const TMVector&) { return {}; }

TNPatchPoint TFootprintNPatch::FNormal(const TMVector&) { return {}; }

// Returns the real position of the corner whose footprint is nearest. A footprint corner belongs
// to its edge's Vertex2, ties go to the earlier edge, and a patch without edges gives the zero
// vector.
TMVector TFootprintNPatch::CornerAt(const TMVector& PFootprint) const {
  const TFootprintNPatchEdge* Best = nullptr;
  double BestDistance = 0;
  for (int i = 0; i < FEdges.Count(); ++i) {
    const TFootprintNPatchEdge* E = FootprintEdge(i);
    const double D = NPDist(E->VertexFP(), PFootprint);
    if (!Best || D < BestDistance) {
      Best = E;
      BestDistance = D;
    }
  }
  return Best && Best->Vertex2() ? Best->Vertex2()->Position() : TMVector{};
}

// Adds two crossing families of S + 1 lines for each sector. With four sides and S = 10 that makes
// 88 polylines of 11 points. S has to be at least 1, because the parameters divide by it.
void TFootprintNPatch::SurfaceMesh(TPolylineList& APolylines) {
  const int S = FSegments;
  for (int e = 0; e < FEdges.Count(); ++e) {
    TFootprintNPatchEdge* E = FootprintEdge(e);
    for (int Direction = 0; Direction < 2; ++Direction)
      for (int i = 0; i <= S; ++i) {
        auto Line = std::make_unique<TPolyline>();
        for (int j = 0; j <= S; ++j) {
          const double U = Direction == 0 ? double(i) / S : double(j) / S;
          const double V = Direction == 0 ? double(j) / S : double(i) / S;
          Line->Add(E->SurfacePoint(U, V));
        }
        APolylines.Add(std::move(Line));
      }
  }
}

std::unique_ptr<TPolygonList> TFootprintNPatch::Polygons() {
  auto Result = std::make_unique<TPolygonList>();
  for (const std::unique_ptr<TMesh>& Mesh : Meshes()) {
    auto Sector = Mesh->Polygons();
    if (Sector) Result->TransferList(*Sector);
  }
  return Result;
}

// One grid of (S + 1) by (S + 1) points per sector. Neighbouring sectors sample their shared side
// at the same footprint points, thanks to the correction in GenerateFootprintPoint.
std::vector<std::unique_ptr<TMesh>> TFootprintNPatch::Meshes() {
  std::vector<std::unique_ptr<TMesh>> Result;
  const int S = FSegments;
  for (int e = 0; e < FEdges.Count(); ++e) {
    TFootprintNPatchEdge* E = FootprintEdge(e);
    auto Mesh = std::make_unique<TMesh>(S + 1, S + 1);
    for (int i = 0; i <= S; ++i)
      for (int j = 0; j <= S; ++j) Mesh->SetPoint(i, j, TRPoint(E->SurfacePoint(double(i) / S, double(j) / S)));
    Result.push_back(std::move(Mesh));
  }
  return Result;
}

void TFootprintNPatch::Draw(IGraphics& View) {
  TPolylineList Lines;
  SurfaceMesh(Lines);
  for (int i = 0; i < Lines.Count(); ++i) View.Polyline(*Lines.GetPolyline(i));
}

void TFootprintNPatch::Draw(IGraphics& View, const TMVector& P) {
  const TMVector S = F(P);
  for (int i = 0; i < FEdges.Count(); ++i) {
    TFootprintNPatchEdge* E = FootprintEdge(i);
    // Each line ends at the edge's value for the parameters it holds after F(P) has run.
    View.Line(S, E->F(E->EdgeParameters()));
  }
}

void TFootprintNPatch::DrawFootprint(IGraphics& View) {
  for (int i = 0; i < FEdges.Count(); ++i) {
    const TFootprintNPatchEdge* E = FootprintEdge(i);
    if (E->LastFP()) View.Line(E->LastFP()->VertexFP(), E->VertexFP());
    View.EditHandle(E->VertexFP().X, E->VertexFP().Y, E->VertexFP().Z, eiCircle);
    // On a parallel side this cross and the square below fall on the same spot, the middle of the
    // side.
    View.EditHandle(E->StellaFP().X, E->StellaFP().Y, E->StellaFP().Z, eiCross);
    View.EditHandle(E->MidPointFP().X, E->MidPointFP().Y, E->MidPointFP().Z, eiSquare);
  }
  View.EditHandle(FCenterFP.X, FCenterFP.Y, FCenterFP.Z, eiCross);
}

void TFootprintNPatch::DrawFootprintParameters(IGraphics& View) {
  const int S = FSegments;
  for (int e = 0; e < FEdges.Count(); ++e) {
    const TFootprintNPatchEdge* E = FootprintEdge(e);
    for (int Direction = 0; Direction < 2; ++Direction)
      for (int i = 0; i <= S; ++i) {
        for (int j = 0; j <= S; ++j) {
          const double U = Direction == 0 ? double(i) / S : double(j) / S;
          const double V = Direction == 0 ? double(j) / S : double(i) / S;
          const TMVector P = E->GenerateFootprintPoint(U, V);
          if (j == 0)
            View.LineStart(P);
          else
            View.LineNext(P);
        }
        View.LineFinish();
      }
  }
}

void TFootprintNPatch::DrawNormals(IGraphics& View) {
  const int S = FSegments;
  for (int e = 0; e < FEdges.Count(); ++e) {
    TFootprintNPatchEdge* E = FootprintEdge(e);
    for (int i = 0; i <= S; ++i)
      for (int j = 0; j <= S; ++j) {
        const TNPatchPoint P = E->SurfacePointNormal(double(i) / S, double(j) / S);
        View.Vector(P.Position, P.Normal, 1, false);
      }
  }
}

TMVector TFootprintNPatch::ClosePoint(const TMVector& APoint) {
  TMVector Parameter;
  return ClosePoint(APoint, Parameter);
}

// Searches in the footprint: every side proposes a footprint point, Estimate blends the proposals,
// and F lifts the blend to the surface until it stops moving. Parameter receives the footprint
// point that belongs to the returned position.
TMVector TFootprintNPatch::ClosePoint(const TMVector& APoint, TMVector& Parameter) {
  const int n = FEdges.Count();
  if (n == 0) {
    Parameter = {};
    return {};
  }
  for (int k = 0; k < n; ++k) {
    TFootprintNPatchEdge* E = FootprintEdge(k);
    const TMVector Start = E->LastFP() ? E->LastFP()->VertexFP() : TMVector{};
    double t = 0;
    TMVector OnBoundary;
    if (E->Boundary() && E->Boundary()->Count() > 0) OnBoundary = NPClosestOnCurve(*E->Boundary(), APoint, t);
    // The fraction along the real boundary is carried over to the straight footprint side, which
    // gives this side's first proposal.
    E->FBaryPoint = NPLerp(Start, E->VertexFP(), t);
    E->FBaryDistance = NPDist(APoint, OnBoundary);
  }
  // The footprint estimate blends the side estimates by the other sides' squared distances.
  // When they all vanish APoint lies on two sides at once: that is a corner of the loop.
  bool AtCorner = false;
  auto Estimate = [&]() {
    double SumW = 0;
    TMVector Sum;
    for (int k = 0; k < n; ++k) {
      double w = 1;
      for (int j = 0; j < n; ++j)
        if (j != k) w *= FootprintEdge(j)->FBaryDistance * FootprintEdge(j)->FBaryDistance;
      SumW += w;
      Sum = NPAdd(Sum, NPMul(w, FootprintEdge(k)->FBaryPoint));
    }
    // The negated test also catches NaN, and an overflowing product is turned away as well, so
    // neither reaches the division.
    if (!(SumW > 0) || !std::isfinite(SumW)) {
      AtCorner = true;
      return TMVector{};
    }
    return NPMul(1 / SumW, Sum);
  };
  // Picks the corner nearest APoint in space and returns it together with its footprint corner.
  // Edges without a Vertex2 are passed over.
  auto CornerResult = [&]() {
    const TFootprintNPatchEdge* Best = nullptr;
    for (int k = 0; k < n; ++k) {
      const TFootprintNPatchEdge* E = FootprintEdge(k);
      if (E->Vertex2() && (!Best || NPDist(E->Vertex2()->Position(), APoint) < NPDist(Best->Vertex2()->Position(), APoint)))
        Best = E;
    }
    Parameter = Best ? Best->VertexFP() : TMVector{};
    return Best ? Best->Vertex2()->Position() : TMVector{};
  };
  TMVector Pf = Estimate();
  if (AtCorner) return CornerResult();
  TMVector S = F(Pf);
  bool Converged = false;
  for (int Iteration = 0; Iteration < NPatchCloseIterations; ++Iteration) {
    for (int k = 0; k < n; ++k) {
      TFootprintNPatchEdge* E = FootprintEdge(k);
      const TMVector Start = E->LastFP() ? E->LastFP()->VertexFP() : TMVector{};
      double t = 0;
      TMVector B;
      if (E->Boundary() && E->Boundary()->Count() > 0) B = NPClosestOnCurve(*E->Boundary(), S, t);
      const TMVector Fk = NPLerp(Start, E->VertexFP(), t);
      const TMVector Dir = NPSub(S, B);
      const double DD = NPDot(Dir, Dir);
      // Measures how far APoint reaches along the line from the boundary point B through S: 0 at
      // B, 1 at S. If S lies on the boundary the line has no direction, and 0 makes the side
      // propose its own footprint point.
      const double s = DD > 0 ? NPDot(NPSub(APoint, B), Dir) / DD : 0;
      // The same step is taken in the footprint, from the side's point through Pf: s = 1 proposes
      // Pf again and s = 0.5 goes halfway back to the side.
      E->FBaryPoint = NPAdd(Fk, NPMul(s, NPSub(Pf, Fk)));
    }
    for (int k = 0; k < n; ++k) {
      TFootprintNPatchEdge* E = FootprintEdge(k);
      // From here on the distance is measured to the surface point of the side's proposal, not to
      // the side itself, so the proposals landing nearest APoint weigh most.
      E->FBaryDistance = NPDist(APoint, F(E->FBaryPoint));
    }
    Pf = Estimate();
    if (AtCorner) return CornerResult();
    const TMVector SNew = F(Pf);
    const double Moved = NPDist(SNew, S);
    S = SNew;
    // The test is on how far the surface point moved in this round, not on its distance to APoint,
    // which may well lie off the surface.
    if (Moved < NPatchCloseTolerance) {
      Converged = true;
      break;
    }
  }
  // Running out of rounds is only reported. The last estimate and its parameter are returned all
  // the same.
  if (!Converged) GlobalConsole().Writeln("TFootprintNPatch.ClosePoint - Iterations exceeded 100");
  Parameter = Pf;
  return S;
}

} // namespace hulvane
