/*
 * Gives manifold edges B-spline curves and faces B-spline surfaces, and derives edge curves and
 * end tangents from the surfaces beside an edge. The link is the sewing fin: it finds the side of
 * its face's surface that it runs along and keeps that side, the parameters of its two ends and
 * the tangents there. The sewing edge then cuts its curve from that side and answers for its end
 * tangents. A face therefore needs its surface before its fins are matched, and the kept values
 * stay as they are until the fins are matched again.
 */
#include "crossnet/network/SurfaceManifold.h"

#include <algorithm>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Ends of curves and fins meet within this per coordinate.
constexpr double SurfaceManifoldPointTolerance = 1e-4;

// Gives nullptr alike for no fin, for a face that is missing or of another kind, and for a face
// without a surface, so callers need one test only.
TBSplineSurface* SurfaceManifoldFinSurface(const TFin* AFin) {
  if (!AFin) return nullptr;
  const auto* Face = dynamic_cast<const TBSplineFace*>(AFin->Face());
  return Face ? Face->BSpline() : nullptr;
}

// The parameter on the curve that matches the point: an end within the tolerance, else the
// closest point. Distance is the distance to the matched point.
double SurfaceManifoldMatchParameter(TBSpline& ACurve, const TMVector& APoint, double& Distance) {
  const TMVector First = Vec(*ACurve.First());
  const TMVector Last = Vec(*ACurve.Last());
  // The ends are tried first so that a fin ending at a surface corner gets exactly MinT or MaxT,
  // not a search result close to it.
  if (VectorsEqual(First, APoint, SurfaceManifoldPointTolerance)) {
    Distance = Len(Sub(First, APoint));
    return ACurve.MinT();
  }
  if (VectorsEqual(Last, APoint, SurfaceManifoldPointTolerance)) {
    Distance = Len(Sub(Last, APoint));
    return ACurve.MaxT();
  }
  double T = ACurve.MinT();
  const TMVector Closest = BSplineClosestPoint(ACurve, APoint, T);
  Distance = Len(Sub(Closest, APoint));
  return T;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Edges

void TCurveEdge::Assign(const TEdge& AEdge) {
  TEdge::Assign(AEdge);
  // A source without a curve, or of a type that has none, leaves this edge's curve alone.
  if (const auto* Source = dynamic_cast<const TCurveEdge*>(&AEdge))
    if (TCurve* C = Source->Curve()) SetCurve(C);
}

TCurve* TBSplineEdge::Curve() const { return BSpline(); }

void TBSplineEdge::SetCurve(TCurve* Value) {
  // A null pointer fails the cast as well, so a curve can be removed only through SetBSpline.
  if (auto* B = dynamic_cast<TBSpline*>(Value)) SetBSpline(B);
}

TModelEdge::TModelEdge(TManifold* AManifold) : TBSplineEdge(AManifold) {}

TModelEdge::~TModelEdge() = default;

void TModelEdge::Draw(IGraphics& View) {
  if (FBSpline)
    FBSpline->Draw(View);
  else
    TEdge::Draw(View);
}

// The edge owns its curve and fills it from Value, so the caller keeps its own object and may free
// it, as SubDivide does with the two parts. An existing curve is refilled in place; null destroys
// it.
void TModelEdge::SetBSpline(const TBSpline* Value) {
  if (Value == FBSpline.get()) return;
  if (!Value) {
    FBSpline.reset();
    return;
  }
  if (!FBSpline) FBSpline = std::make_unique<TBSpline>(4);
  FBSpline->Assign(*Value);
}

TMVector TSewEdge::EndTangent(int AEnd) const {
  const auto* S1 = dynamic_cast<const TSewFin*>(Fin1());
  const auto* S2 = dynamic_cast<const TSewFin*>(Fin2());
  const bool Surface1 = S1 && SurfaceManifoldFinSurface(S1);
  const bool Surface2 = S2 && SurfaceManifoldFinSurface(S2);
  // End 0 lies at Fin1's position, which is where Fin1 ends and Fin2 starts, hence the maximum
  // tangent of one or the minimum tangent of the other. Both point into the edge. The values are
  // read as kept, so the fins have to be matched beforehand.
  if (AEnd == 0) {
    if (Surface1) return S1->FMaxTangent;
    if (Surface2) return S2->FMinTangent;
  } else if (AEnd == 1) {
    if (Surface2) return S2->FMaxTangent;
    if (Surface1) return S1->FMinTangent;
  }
  return TEdge::EndTangent(AEnd);
}

TEdgeSubDivisionResult TSewEdge::SubDivide(const TMVector& APoint) {
  TBSpline* C = BSpline();
  constexpr const char* Mismatch = "TSewEdge.Subdivide - Edge Curve does not match edge ends";
  if (!C || C->Count() < 2 || !Fin1() || !Fin2()) throw Exception(Mismatch);
  const TMVector First = Vec(*C->First());
  const TMVector Last = Vec(*C->Last());
  // The curve may run either way along the edge. The ends are compared while the edge is still
  // whole, and a mismatch throws before anything has changed.
  bool Forward;
  if (VectorsEqual(First, Fin1()->Position(), SurfaceManifoldPointTolerance) &&
      VectorsEqual(Last, Fin2()->Position(), SurfaceManifoldPointTolerance))
    Forward = true;
  else if (VectorsEqual(First, Fin2()->Position(), SurfaceManifoldPointTolerance) &&
           VectorsEqual(Last, Fin1()->Position(), SurfaceManifoldPointTolerance))
    Forward = false;
  else
    throw Exception(Mismatch);
  double T = C->MinT();
  BSplineClosestPoint(*C, APoint, T);
  std::unique_ptr<TBSpline> Part1, Part2;
  C->Subdivide(T, Part1, Part2);
  // From here on Part1 is the half that touches Fin1's position, whichever way the curve runs; it
  // stays with this edge and Part2 goes to the new one.
  if (!Forward) std::swap(Part1, Part2);
  TEdgeSubDivisionResult R = TModelEdge::SubDivide(APoint);
  SetBSpline(Part1.get());
  if (auto* NewEdge = dynamic_cast<TBSplineEdge*>(R.NewEdge)) NewEdge->SetBSpline(Part2.get());
  return R;
}

void TSewEdge::MatchFinsToSurfacEdges() {
  // Matches again even where a fin has been matched before, unlike
  // ExtractEdgeCurveFromSurfaceGeometry, which fills in only what is lacking.
  for (TFin* F : {Fin1(), Fin2()})
    if (auto* S = dynamic_cast<TSewFin*>(F)) S->PopulateEdgeInformation();
}

void TSewEdge::ExtractEdgeCurveFromSurfaceGeometry() {
  for (TFin* F : {Fin1(), Fin2()})
    if (auto* S = dynamic_cast<TSewFin*>(F); S && !S->FEdgeInformationPopulated) S->PopulateEdgeInformation();
  TSewFin* Source = nullptr;
  // Fin1 comes first, so its surface supplies the curve when both sides have one.
  for (TFin* F : {Fin1(), Fin2()})
    if (auto* S = dynamic_cast<TSewFin*>(F); !Source && S && SurfaceManifoldFinSurface(S)) Source = S;
  if (!Source || !Source->FEdgeInformationPopulated) return;
  std::unique_ptr<TBSpline> Boundary = SurfaceManifoldFinSurface(Source)->ExtractEdge(Source->FEdge);
  // FTMin belongs to the fin's start and FTMax to its end, so FTMin can be the larger. A fin from
  // 0.8 to 0.3 yields the piece 0.3 to 0.8, which runs against the fin; SubDivide accepts either
  // direction.
  const double Lo = std::min(Source->FTMin, Source->FTMax);
  const double Hi = std::max(Source->FTMin, Source->FTMax);
  // Both ends matched to one boundary point: there is no piece to take.
  if (!(Hi > Lo)) return;
  std::unique_ptr<TBSpline> Piece = Boundary->SubCurve(Lo, Hi);
  SetBSpline(Piece.get());
}

// ---------------------------------------------------------------------------------------------
// Faces

void TSurfaceFace::Assign(const TFace& AFace) {
  TFace::Assign(AFace);
  // The planar flag is taken over only together with a surface.
  if (const auto* Source = dynamic_cast<const TSurfaceFace*>(&AFace))
    if (TSurface* S = Source->Surface()) {
      SetSurface(S);
      SetPlanar(Source->Planar());
    }
}

TSurface* TBSplineFace::Surface() const { return BSpline(); }

void TBSplineFace::SetSurface(TSurface* Value) {
  if (auto* B = dynamic_cast<TBSplineSurface*>(Value)) SetBSpline(B);
}

TModelFace::TModelFace(TManifold* AManifold) : TBSplineFace(AManifold) {}

TModelFace::~TModelFace() = default;

void TModelFace::Draw(IGraphics& View) {
  if (FBSpline)
    FBSpline->Draw(View);
  else
    TFace::Draw(View);
}

void TModelFace::ReverseOrientation() {
  // TManifold::ReverseFaceOrientation calls this after going through the edges; the face's own
  // part is its surface, and without one nothing is done.
  if (FBSpline) FBSpline->FlipUV();
}

void TModelFace::SetBSpline(const TBSplineSurface* Value) {
  // Ownership is as for the curve of TModelEdge: the face fills a surface of its own, and null
  // destroys it.
  if (Value == FBSpline.get()) return;
  if (!Value) {
    FBSpline.reset();
    return;
  }
  if (!FBSpline) FBSpline = std::make_unique<TBSplineSurface>(4, 4);
  FBSpline->Assign(*Value);
}

// ---------------------------------------------------------------------------------------------
// Sewing fins

void TSewFin::Assign(const TFin& AFin) {
  TFin::Assign(AFin);
  // The match is copied, not computed anew: TManifold::Assign handles fins before faces, so the
  // new fin's face has no surface yet at this point.
  if (const auto* S = dynamic_cast<const TSewFin*>(&AFin)) {
    FEdgeInformationPopulated = S->FEdgeInformationPopulated;
    FTMin = S->FTMin;
    FTMax = S->FTMax;
    FEdge = S->FEdge;
    FMinTangent = S->FMinTangent;
    FMaxTangent = S->FMaxTangent;
  } else {
    // A source without a match resets this fin, so that no values of an earlier match remain.
    FEdgeInformationPopulated = false;
    FTMin = FTMax = 0;
    FEdge = seUMin;
    FMinTangent = FMaxTangent = TMVector{};
  }
}

void TSewFin::PopulateEdgeInformation() {
  TBSplineSurface* Surface = SurfaceManifoldFinSurface(this);
  if (!Surface || !Adjacent()) return;
  // The fin runs from A to B: it starts at its neighbour's position and ends at its own.
  const TMVector A = Adjacent()->Position();
  const TMVector B = Position();
  double Best = std::numeric_limits<double>::max();
  std::unique_ptr<TBSpline> BestCurve;
  for (TSurfaceEdge E : {seUMin, seVMin, seUMax, seVMax}) {
    std::unique_ptr<TBSpline> Boundary = Surface->ExtractEdge(E);
    if (!Boundary || Boundary->Count() < 2) continue;
    double DA = 0, DB = 0;
    const double TA = SurfaceManifoldMatchParameter(*Boundary, A, DA);
    const double TB = SurfaceManifoldMatchParameter(*Boundary, B, DB);
    // The side with the smallest sum of both end distances wins, and the earlier one on a tie:
    // sums of 0.3, 0, 0.4 and 0 select seVMin.
    if (!BestCurve || DA + DB < Best) {
      Best = DA + DB;
      FTMin = TA;
      FTMax = TB;
      FEdge = E;
      BestCurve = std::move(Boundary);
    }
  }
  if (!BestCurve) return;
  auto D = [&BestCurve](double T) { return BestCurve->Derivatives(T).Qd; };
  // Derivatives point towards growing parameters. When the fin runs from 0.8 to 0.3, the one at
  // its start is negated and the one at its end kept, so both tangents point into the fin; in the
  // other direction it is the reverse.
  if (FTMin > FTMax) {
    FMinTangent = Unit(Mul(D(FTMin), -1));
    FMaxTangent = Unit(D(FTMax));
  } else {
    FMinTangent = Unit(D(FTMin));
    FMaxTangent = Unit(Mul(D(FTMax), -1));
  }
  FEdgeInformationPopulated = true;
}

// ---------------------------------------------------------------------------------------------
// Manifold and factory

std::unique_ptr<TEdge> TSurfaceManifold::NewEdge(TManifold* AManifold) {
  return std::make_unique<TModelEdge>(AManifold);
}

std::unique_ptr<TFace> TSurfaceManifold::NewFace(TManifold* AManifold) {
  return std::make_unique<TModelFace>(AManifold);
}

std::unique_ptr<TFin> TSurfacesManifoldFactory::CreateFin(TManifold* AManifold, TEdge* AEdge) {
  return std::make_unique<TSewFin>(AManifold, AEdge);
}

std::unique_ptr<TEdge> TSurfacesManifoldFactory::CreateEdge(TManifold* AManifold) {
  return std::make_unique<TSewEdge>(AManifold);
}

std::unique_ptr<TFace> TSurfacesManifoldFactory::CreateFace(TManifold* AManifold) {
  return std::make_unique<TModelFace>(AManifold);
}

void TSurfacesManifoldFactory::AssignFactory(TManifold& AManifold) {
  // The three belong together: a sewing edge finds its data only in sewing fins, and these find a
  // surface only through a B-spline face. Objects made earlier keep their types, so this has to
  // come before the manifold is filled.
  AManifold.SetFinFactory(&TSurfacesManifoldFactory::CreateFin);
  AManifold.SetEdgeFactory(&TSurfacesManifoldFactory::CreateEdge);
  AManifold.SetFaceFactory(&TSurfacesManifoldFactory::CreateFace);
}

} // namespace hulvane
