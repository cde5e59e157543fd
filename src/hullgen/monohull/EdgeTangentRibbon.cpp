/*
 * Collects tangent vectors at stations along a network edge and refits the tangent curves of the
 * edge's two fins through them. A ribbon starts with the edge's end tangents; more stations are
 * added by parameter, by nearest point or by plane crossing, and nothing reaches the fins until
 * Apply. A knuckled edge holds a pair of tangents per station, one for each side, while other
 * edges hold one and give the first fin the negated curve of the second. RefineEdgeTangents drives
 * this by cutting the manifold with planes of constant X and taking each section's tangent where
 * it meets the edge.
 */
#include "hullgen/monohull/EdgeTangentRibbon.h"

#include <cmath>
#include <string>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNCrossBoundaryTangent.h"
#include "crossnet/surface/CNIntersection.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/WaterlineGenerator.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineInterpolation.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Two points equal within this, every coordinate, meet where a section and an edge cross.
constexpr double EtrJointTolerance = 0.01;

// The test is a box, not a sphere: points 0.009 apart on every axis are 0.0156 apart and still
// match.
bool EtrSame(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) < EtrJointTolerance && std::fabs(A.Y - B.Y) < EtrJointTolerance &&
         std::fabs(A.Z - B.Z) < EtrJointTolerance;
}

TMVector EtrRPoint(const TRPoint* P) { return {P->X, P->Y, P->Z}; }

// The cast is unchecked, so the fin must be a TCNFin. The reference is to the fin's own curve:
// writing to it changes the edge.
TCNBSpline& EtrTangentCurve(TFin* AFin) { return static_cast<TCNFin*>(AFin)->TangentCurve(); }

// The fitted tangent curve through the vectors, its knots normalised to 0 .. 1.
void EtrFit(const std::vector<TMVector>& AVectors, TCNBSpline& ATarget) {
  // The vectors are fitted as if they were points, so evaluating the curve gives a tangent.
  // Station parameters are not passed on; the order of the vectors alone tells the fit how they
  // follow each other.
  TPolyline Points;
  for (const TMVector& V : AVectors) Points.Add(V);
  std::unique_ptr<TBSpline> Curve = InterpolateBSplineSecondOrder(Points, TEndCondition{}, TEndCondition{}, false);
  TCNBSpline Fitted(std::move(Curve));
  Fitted.NormaliseKnotVector();
  ATarget.Assign(Fitted);
}

// The first crossing of the B-spline with the plane: its parameter, or false.
bool EtrCrossing(TCNBSpline& ACurve, const TMPlane& APlane, double& AT, TMVector& APoint) {
  // AT and APoint are written only on success, so callers must test the result before using them.
  auto Crossings = BSplinePlaneIntersections(APlane, ACurve.BSpline());
  if (Crossings == nullptr || Crossings->Count() == 0) return false;
  AT = Crossings->GetPoint(0)->T;
  APoint = EtrRPoint(Crossings->GetPoint(0));
  return true;
}

} // namespace

// FT is read as a fraction of the edge's parameter range: on an edge running from 2 to 6, FT =
// 0.25 gives the point at 3. An edge with fewer than two points yields a default vector.
TMVector TCNTangentPoint::Position() const {
  TCNBSpline& Curve = FTangentRibbon->Position();
  if (Curve.Count() < 2) return {};
  const double A = Curve.MinT(), B = Curve.MaxT();
  return Curve.Ft(A + FT * (B - A));
}

void TCNTangentPoint::Draw(IGraphics& View) {
  const TMVector P = Position();
  if (FTangentRibbon->IsKnuckled()) {
    View.Vector(P, FKnuckledTangent1, 1, false);
    View.Vector(P, FKnuckledTangent2, 1, false);
  } else {
    View.Vector(P, FTangent, 1, false);
  }
}

// The edge is not owned and must outlive the ribbon. Construction can change it, because
// LoadEndTangents has missing tangent curves computed.
TCNEdgeTangentRibbon::TCNEdgeTangentRibbon(TCNEdge* AEdge) : FEdge(AEdge) { LoadEndTangents(); }

TCNEdgeTangentRibbon::~TCNEdgeTangentRibbon() = default;

TCNBSpline& TCNEdgeTangentRibbon::Position() const { return FEdge->Position(); }

// Asked of the curve each time, not stored. If the type changed while stations are held, Apply
// would read the tangent fields that Add did not fill. An edge without a curve counts as not
// knuckled.
bool TCNEdgeTangentRibbon::IsKnuckled() const {
  return FEdge != nullptr && FEdge->CNCurve() != nullptr && FEdge->CNCurve()->RibbonTangentType() == rtcKnuckle;
}

TCNTangentPoint* TCNEdgeTangentRibbon::GetTangent(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

// Station parameters come from the second fin's curve in both cases. Curves that are empty are
// computed first, and if they stay empty the ribbon has no stations. A smooth edge needs only the
// second fin, since the first is its negative.
void TCNEdgeTangentRibbon::LoadEndTangents() {
  Clear();
  if (FEdge == nullptr || FEdge->Fin1() == nullptr || FEdge->Fin2() == nullptr) return;
  TCNBSpline& T1 = EtrTangentCurve(FEdge->Fin1());
  TCNBSpline& T2 = EtrTangentCurve(FEdge->Fin2());
  if (IsKnuckled()) {
    if (T1.Count() == 0 || T2.Count() == 0) SetEdgeTangentCurves(*FEdge);
    if (T1.Count() == 0 || T2.Count() == 0) return;
    Add(T2.MinT(), T1.First(), T2.First());
    Add(T2.MaxT(), T1.Last(), T2.Last());
  } else {
    if (T2.Count() == 0) SetEdgeTangentCurves(*FEdge);
    if (T2.Count() == 0) return;
    Add(T2.MinT(), T2.First());
    Add(T2.MaxT(), T2.Last());
  }
}

// Keeps the stations strictly increasing in FT, which Apply relies on for the order of its fit.
// With stations 0 and 1, adding 0.5 goes between them. The first tangent at a parameter wins, so
// the loaded end tangents cannot be replaced by adding at the same FT.
void TCNEdgeTangentRibbon::Insert(std::unique_ptr<TCNTangentPoint> APoint) {
  const double T = APoint->FT;
  if (FList.empty() || T > FList.back()->FT) {
    FList.push_back(std::move(APoint));
    return;
  }
  if (T < FList.front()->FT) {
    FList.insert(FList.begin(), std::move(APoint));
    return;
  }
  for (size_t I = 0; I + 1 < FList.size(); ++I)
    if (FList[I]->FT < T && T < FList[I + 1]->FT) {
      FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(I + 1), std::move(APoint));
      return;
    }
  // A T already present finds no place: the point is dropped.
}

// The Add methods call this or RequirePair before anything else, so the wrong kind of tangent
// raises even where the station itself would have been skipped.
void TCNEdgeTangentRibbon::RequireSingle() const {
  if (IsKnuckled())
    throw Exception("TCNEdgeTangentRibbon.Add - Attempting to add single tangent vector to knuckled edge, two "
                    "tangents are required");
}

void TCNEdgeTangentRibbon::RequirePair() const {
  if (!IsKnuckled())
    throw Exception("TCNEdgeTangentRibbon.Add - Attempting to add tangent vector pair to edge, a single tangent "
                    "vector is required");
}

// Linear map from the edge's parameter range to the ribbon's: with the edge running 2 to 6 and the
// ribbon 0 to 1, 3 becomes 0.25. An edge range of zero length gives the ribbon's start, which
// avoids dividing by zero.
double TCNEdgeTangentRibbon::RibbonT(double AEdgeT) const {
  TCNBSpline& Curve = Position();
  const double A = Curve.MinT(), B = Curve.MaxT();
  if (B - A == 0) return MinT();
  return MinT() + (MaxT() - MinT()) * (AEdgeT - A) / (B - A);
}

// T is already a ribbon parameter here; the overloads taking a position or a plane convert theirs
// with RibbonT first.
void TCNEdgeTangentRibbon::Add(double T, const TMVector& ATangent) {
  RequireSingle();
  auto P = std::make_unique<TCNTangentPoint>(this);
  P->FT = T;
  P->FTangent = ATangent;
  Insert(std::move(P));
}

void TCNEdgeTangentRibbon::Add(double T, const TMVector& AKnuckledTangent1, const TMVector& AKnuckledTangent2) {
  RequirePair();
  auto P = std::make_unique<TCNTangentPoint>(this);
  P->FT = T;
  P->FKnuckledTangent1 = AKnuckledTangent1;
  P->FKnuckledTangent2 = AKnuckledTangent2;
  Insert(std::move(P));
}

// The position need not lie on the edge: the station goes to the nearest point of it.
void TCNEdgeTangentRibbon::Add(const TMVector& APosition, const TMVector& ATangent) {
  RequireSingle();
  if (Position().Count() < 2) return;
  double T = 0;
  BSplineClosestPoint(Position().BSpline(), APosition, T);
  Add(RibbonT(T), ATangent);
}

void TCNEdgeTangentRibbon::Add(const TMVector& APosition, const TMVector& AKnuckledTangent1,
                               const TMVector& AKnuckledTangent2) {
  RequirePair();
  if (Position().Count() < 2) return;
  double T = 0;
  BSplineClosestPoint(Position().BSpline(), APosition, T);
  Add(RibbonT(T), AKnuckledTangent1, AKnuckledTangent2);
}

// Only the first crossing gets a station, and a plane that misses the edge adds nothing.
void TCNEdgeTangentRibbon::Add(const TMPlane& APlane, const TMVector& ATangent) {
  RequireSingle();
  double T = 0;
  TMVector P;
  if (Position().Count() < 2 || !EtrCrossing(Position(), APlane, T, P)) return;
  Add(RibbonT(T), ATangent);
}

void TCNEdgeTangentRibbon::Add(const TMPlane& APlane, const TMVector& AKnuckledTangent1,
                               const TMVector& AKnuckledTangent2) {
  RequirePair();
  double T = 0;
  TMVector P;
  if (Position().Count() < 2 || !EtrCrossing(Position(), APlane, T, P)) return;
  Add(RibbonT(T), AKnuckledTangent1, AKnuckledTangent2);
}

void TCNEdgeTangentRibbon::Apply() {
  // A fit needs at least two stations; with fewer, the fins keep their curves.
  if (FEdge == nullptr || FEdge->Fin1() == nullptr || FEdge->Fin2() == nullptr || FList.size() < 2) return;
  TCNBSpline& T1 = EtrTangentCurve(FEdge->Fin1());
  TCNBSpline& T2 = EtrTangentCurve(FEdge->Fin2());
  if (IsKnuckled()) {
    // Each side takes, at every station, the tangent nearer its own current one.
    auto Side = [&](TCNBSpline& ACurrent) {
      std::vector<TMVector> Vectors;
      for (const auto& P : FList) {
        // The sum of two unit vectors is longer the smaller the angle between them: 2 at 0
        // degrees, 1.414 at 90, 0 at 180. A tie takes the second tangent.
        const TMVector C = Unit(ACurrent.Ft(P->FT));
        const bool TakeFirst =
            Len(vecmath::Add(C, Unit(P->FKnuckledTangent1))) > Len(vecmath::Add(C, Unit(P->FKnuckledTangent2)));
        Vectors.push_back(TakeFirst ? P->FKnuckledTangent1 : P->FKnuckledTangent2);
      }
      // Must come after the loop, which still reads the curve that this overwrites.
      EtrFit(Vectors, ACurrent);
    };
    Side(T1);
    Side(T2);
    return;
  }
  std::vector<TMVector> Vectors;
  for (const auto& P : FList) {
    // An empty curve gives no direction to compare with, so the tangent is compared with itself
    // and is not turned.
    const TMVector C = T2.Count() > 0 ? T2.Ft(P->FT) : P->FTangent;
    TMVector V = P->FTangent;
    // A tangent more than a right angle off the current one was given the other way round.
    if (Len(vecmath::Add(Unit(V), Unit(C))) < std::sqrt(2.0)) V = Mul(V, -1);
    Vectors.push_back(V);
  }
  EtrFit(Vectors, T2);
  // Negating all control points negates the curve at every parameter, so the two fins stay exactly
  // opposite. This has to follow the fit of T2.
  T1.Assign(T2);
  for (int I = 0; I < T1.Count(); ++I) T1.SetPoint(I, Mul(T1.GetPoint(I), -1));
}

void TCNEdgeTangentRibbon::Draw(IGraphics& View) {
  for (auto& P : FList) P->Draw(View);
}

// Adds at most one station, where the plane first crosses the edge, and returns silently if it
// finds no crossing or no usable section there.
void AddTangentFromSection(const TMPlane& APlane, TCNSectionGenerator& ASectionGenerator,
                           TCNEdgeTangentRibbon& ARibbon) {
  TCNBSpline& Edge = ARibbon.Position();
  double T = 0;
  TMVector P;
  if (Edge.Count() < 2 || !EtrCrossing(Edge, APlane, T, P)) return;
  if (ARibbon.IsKnuckled()) {
    if (ASectionGenerator.Count() == 0) return;
    // The unit vector along the first or last leg of the control polygon, pointing from the
    // segment's end into the segment. At a joint both directions therefore lead away from the
    // edge.
    auto Direction = [](const TBSpline* ACurve, bool AtStart) -> TMVector {
      if (ACurve == nullptr || ACurve->Count() < 2) return {};
      const int N = ACurve->Count();
      return AtStart ? Unit(Sub(EtrRPoint(ACurve->GetPoint(1)), EtrRPoint(ACurve->GetPoint(0))))
                     : Unit(Sub(EtrRPoint(ACurve->GetPoint(N - 2)), EtrRPoint(ACurve->GetPoint(N - 1))));
    };
    TCNSectionGeneratorSegment* FirstSegment = ASectionGenerator.First();
    TCNSectionGeneratorSegment* LastSegment = ASectionGenerator.Last();
    TMVector T1, T2;
    // At either end of the section only one segment touches the edge, so the other side takes the
    // opposite direction.
    if (EtrSame(P, FirstSegment->First()->FPosition)) {
      T1 = Direction(FirstSegment->Curve(), true);
      T2 = Mul(T1, -1);
    } else if (EtrSame(P, LastSegment->Last()->FPosition)) {
      T1 = Direction(LastSegment->Curve(), false);
      T2 = Mul(T1, -1);
    } else {
      // Looks for an inner joint: segment K starts at P, so segment K - 1 ends there and each
      // supplies one side.
      int K = -1;
      for (int I = 1; I < ASectionGenerator.Count() && K < 0; ++I)
        if (EtrSame(P, ASectionGenerator.GetSegment(I)->First()->FPosition)) K = I;
      if (K < 0) return;
      T1 = Direction(ASectionGenerator.GetSegment(K - 1)->Curve(), false);
      T2 = Direction(ASectionGenerator.GetSegment(K)->Curve(), true);
    }
    // The order of the pair does not assign the sides; Apply matches each tangent to the fin it
    // suits.
    ARibbon.Add(P, T1, T2);
    return;
  }
  const TFrenetFrame EdgeFrame = Edge.Frenet(T);
  TBSpline& Section = ASectionGenerator.Curve();
  if (Section.Count() < 2) return;
  double S = 0;
  // The section need not pass exactly through the edge, so the nearest point on it is used. The
  // tangent may run either way, as Apply turns it to agree with the current one.
  BSplineClosestPoint(Section, EdgeFrame.Point, S);
  const TFrenetFrame SectionFrame = Section.Frenet(S);
  ARibbon.Add(SectionFrame.Point, SectionFrame.Tangent);
}

void RefineEdgeTangents(TEdge* AEdge, TManifold& AManifold, TCNMonohullTopology& ATopology,
                        TCNEdgeTangentRefineScheme AScheme, double ADraught,
                        std::vector<std::unique_ptr<TBSpline>>* ASections) {
  // A null edge, or one of another type, is left as it is.
  auto* Edge = dynamic_cast<TCNEdge*>(AEdge);
  if (Edge == nullptr || Edge->Position().Count() < 2) return;
  TCNBSpline& Curve = Edge->Position();
  const double A = Curve.MinT(), B = Curve.MaxT();
  std::vector<double> Parameters;
  switch (AScheme) {
    // On an edge running from 2 to 6 the quarters scheme gives 3, 4 and 5, the thirds 3.33 and
    // 4.67, and the centre 4, which is also the result for an unlisted scheme.
    case rfCentreAndQuarters: Parameters = {0.75 * A + 0.25 * B, (A + B) / 2, 0.25 * A + 0.75 * B}; break;
    case rfThirds: Parameters = {2 * A / 3 + B / 3, A / 3 + 2 * B / 3}; break;
    case rfCentre:
    default: Parameters = {(A + B) / 2}; break;
  }
  TCNEdgeTangentRibbon Ribbon(Edge);
  for (double Parameter : Parameters) {
    // Stands square to the X axis through the edge point. AddTangentFromSection looks the crossing
    // up again, so the station lies at the first place where the edge has this X.
    const TMPlane Plane{{1, 0, 0}, Curve.Ft(Parameter).X};
    // Declared before the generator, which is given its address, so that it is destroyed after it.
    TCNIntersectionPoints Points;
    Points.Intersect(AManifold, Plane, &ATopology, nullptr, esAny);
    Points.SortNearest();
    Points.RemoveDuplicates();
    Points.ArrangeBottomFirst();
    TCNSectionGenerator Generator(&Points);
    Generator.SetTangentOption(toCurveTangentsOnly);
    Generator.SetGenerateOption(goGenerateThroughWl);
    Generator.SetDraught(ADraught);
    Generator.Generate();
    AddTangentFromSection(Plane, Generator, Ribbon);
    // A copy is stored because the generator ends with this pass. There is one section per
    // parameter, even where no tangent was added.
    if (ASections != nullptr) ASections->push_back(Generator.Curve().Copy());
  }
  // Applied once after the loop, so no section is shaped by the tangents taken from an earlier
  // one.
  Ribbon.Apply();
}

} // namespace hulvane
