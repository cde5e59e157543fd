/*
 * Refits the patches of a surface so that they follow the lines of a lofting. Generate copies the
 * surface's topology into the node's own manifold; RunFit then classifies vertices and edges,
 * crosses the loft lines with the edges and gives the stretches between neighbouring crossings to
 * the faces as fit points. Vertices, edges and faces are refitted in that order, because edges
 * read the positions and normals of refitted vertices and faces read the curves, fit points and
 * parameterisation of refitted edges. The fit points stay on those objects between the steps. The
 * text block stores the fitted topology, curves and surfaces, but no fit points.
 */
#include "crossnet/entities/CNSurfaceLoftFit.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CoonsPatch.h"
#include "crossnet/surface/PointConnections.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/PolylineResampling.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Only the coordinates are taken. The R field, in which the fitting code keeps a curve parameter,
// is lost on the way.
TMVector SlfVec(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// A stand-in surface borrows the node's manager to resolve its curves by name, but was never one
// of the manager's nodes: it lets go of it before it goes.
struct SlfDetachedSurface {
  void operator()(TCNSurface* S) const {
    S->SetManager(nullptr);
    delete S;
  }
};

// Gives null for an edge of another class and also for a null edge, so callers test the result
// once instead of testing the argument as well.
TSLFEdge* SlfEdge(TEdge* E) { return dynamic_cast<TSLFEdge*>(E); }
TSLFVertex* SlfVertex(TVertex* V) { return dynamic_cast<TSLFVertex*>(V); }

// The 18 inner points of a 20-point resampling by length.
void SlfInnerResample(TCurve& Curve, TPolyline& Into) {
  // Both ends are among the 20 samples and the loop leaves them out, so indices 1 to 18 remain;
  // ResampleEdge adds the exact vertex positions as ends itself. The points are appended, so a
  // caller that wants only these clears its list first.
  std::unique_ptr<TPolyline> Samples = ResamplePoints(Curve, 20, true);
  if (!Samples) return;
  for (int I = 1; I + 1 < Samples->Count(); ++I) Into.Add(SlfVec(*Samples->GetPoint(I)));
}

// The start vertex of a fin (fins arrive at their vertex).
TVertex* SlfFinStart(const TFin* F) { return F->Adjacent() ? F->Adjacent()->Vertex() : nullptr; }

// The one table behind both conversions below. An option without a row here is neither written nor
// recognised, and the order of the rows is the order of the names in the text.
const std::pair<TCNSurfaceLoftFitDrawOption, const char*> SlfOptionNames[] = {
    {sfdoVertices, "sfdoVertices"},       {sfdoVertexNormals, "sfdoVertexNormals"},
    {sfdoVertexFitPoints, "sfdoVertexFitPoints"}, {sfdoEdges, "sfdoEdges"},
    {sfdoEdgeTangents, "sfdoEdgeTangents"}, {sfdoEdgePolygons, "sfdoEdgePolygons"},
    {sfdoEdgeFitPoints, "sfdoEdgeFitPoints"}, {sfdoFacePolygons, "sfdoFacePolygons"},
    {sfdoFitPoints, "sfdoFitPoints"},     {sfdoSurfaces, "sfdoSurfaces"},
    {sfdoSurfacePolygons, "sfdoSurfacePolygons"}, {sfdoSurfaceNormals, "sfdoSurfaceNormals"}};

} // namespace

// The set of sfdoEdges and sfdoVertices gives "[sfdoVertices, sfdoEdges]", in table order; an
// empty set gives "[]".
std::string SurfaceLoftFitDrawOptionsToString(TCNSurfaceLoftFitDrawOptions Options) {
  std::string Result = "[";
  bool First = true;
  for (const auto& [Option, Name] : SlfOptionNames)
    if (Options.Contains(Option)) {
      if (!First) Result += ", ";
      Result += Name;
      First = false;
    }
  return Result + "]";
}

// Looks for each known name in the text instead of splitting the text, so brackets, separators and
// order do not matter and unknown words are passed over. A text without a known name gives the
// empty set.
TCNSurfaceLoftFitDrawOptions StringToSurfaceLoftFitDrawOptions(const std::string& Text) {
  TCNSurfaceLoftFitDrawOptions Result;
  for (const auto& [Option, Name] : SlfOptionNames) {
    // A name that is the start of a longer one (sfdoEdges in sfdoEdgeTangents is not) counts only
    // as a whole word.
    size_t Pos = Text.find(Name);
    while (Pos != std::string::npos) {
      const size_t End = Pos + std::char_traits<char>::length(Name);
      // The end of the text or a character that is neither letter nor digit closes the name:
      // "sfdoEdges]" counts, while "sfdoEdges2" does not and the search goes on behind it.
      if (End >= Text.size() || !std::isalnum(static_cast<unsigned char>(Text[End]))) {
        Result.Include(Option);
        break;
      }
      Pos = Text.find(Name, End);
    }
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Vertices

TSLFVertex::TSLFVertex(TManifold* AManifold, TCNSurfaceLoftFit* ASurfaceLoftFit)
    : TVertex(AManifold), FSurfaceLoftFit(ASurfaceLoftFit) {}

TSLFVertex::~TSLFVertex() = default;

void TSLFVertex::Draw(IGraphics& View) {
  TVertex::Draw(View);
  if (FPoints)
    for (int I = 0; I < FPoints->Count(); ++I) View.EditHandle(*FPoints->GetPoint(I), eiCross);
  DrawVertexNormal(View);
}

void TSLFVertex::DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options) {
  if (Options.Contains(sfdoVertices)) {
    DrawRaw(View);
    DrawIndex(View);
  }
  if (Options.Contains(sfdoVertexNormals)) {
    // A normal this short cannot be a unit direction, so it is worked out before it is drawn.
    if (Len(Normal()) < 0.1) UpdateNormal();
    DrawVertexNormal(View);
  }
  if (Options.Contains(sfdoVertexFitPoints) && FPoints)
    for (int I = 0; I < FPoints->Count(); ++I) View.EditHandle(*FPoints->GetPoint(I), eiCross);
}

// Reads the network curves of the edges around the vertex, so those must be assigned first. A
// vertex touched by no curve is a subdivision centre. A vertex with three edges, where one free
// edge meets two edges of the same curve, is an added-edge vertex. In the other cases the type
// keeps the value it had.
void TSLFVertex::IdentifyVertexType() {
  bool AnyCurve = false;
  for (TEdge* E : Edges())
    if (TSLFEdge* S = SlfEdge(E); S && S->CNCurve()) AnyCurve = true;
  if (!AnyCurve) {
    FVertexType = vtCentreRegularSubdivision;
    return;
  }
  if (Count() != 3) return;
  for (TEdge* E : Edges()) {
    TSLFEdge* S = SlfEdge(E);
    if (!S || S->CNCurve()) continue;
    // With three edges around the vertex, the ones before and after the free edge are the other
    // two. They must be different edges of one curve, which means that the curve runs through the
    // vertex and the free edge ends on it.
    TSLFEdge* Before = SlfEdge(Last(E));
    TSLFEdge* After = SlfEdge(Next(E));
    if (Before && After && Before != After && Before->SameCNCurve(*After)) {
      FVertexType = vtAddEdge;
      return;
    }
  }
}

// Fits a height function over the tangent plane to the fit points of the surrounding faces and
// takes the new normal, and for a centre the new position, from its value and slopes at the
// vertex. It needs the faces' loft points and must run before ResampleEdge, which reads both
// results. Vertices of other types are left as they are.
void TSLFVertex::ResampleVertex() {
  if (FVertexType != vtCentreRegularSubdivision && FVertexType != vtAddEdge) return;
  double SumLength = 0;
  int SumCount = 0;
  for (TEdge* E : Edges()) {
    // Fins arrive at their vertex, so the other fin of the edge is the one that starts here.
    // Taking the face of that fin gives one face per edge, instead of meeting the same face from
    // both of its edges.
    TFin* Own = E->GetFin(this);
    TFin* Starting = Own ? E->OtherFin(Own) : nullptr;
    auto* Face = Starting ? dynamic_cast<TSLFFace*>(Starting->Face()) : nullptr;
    if (!Face || !Face->Points() || Face->Points()->Count() == 0) continue;
    if (!FPoints) FPoints = std::make_unique<TPolyline>();
    for (int I = 0; I < Face->Points()->Count(); ++I) FPoints->Add(SlfVec(*Face->Points()->GetPoint(I)));
    SumLength += Face->SampleLength();
    SumCount += Face->SampleCount();
  }
  if (!FPoints || FPoints->Count() < 2 || SumCount <= 0) return;
  const TMVector OldNormal = Normal();
  const TMMatrix Rotation = FittingRotationToZ(OldNormal);
  // ToXY moves the vertex to the origin and then turns the old normal to Z, so Z becomes the
  // height above the old tangent plane. FromXY undoes this in reverse order; the transpose serves
  // as the inverse because the matrix is a pure rotation.
  const TMMatrix ToXY = MatrixMultiply(Rotation, TranslationMatrix(Mul(Position(), -1)));
  const TMMatrix FromXY = MatrixMultiply(TranslationMatrix(Position()), MatrixTranspose(Rotation));
  // The reach of the weighting is twice the mean sample spacing. With a summed length of 30 over
  // 60 samples the spacing is 0.5 and H is 1, so a point 1 away weighs exp(-1), about 0.37, and
  // one 3 away exp(-9), about 0.0001.
  const double H = 2 * SumLength / SumCount;
  std::vector<TMVector> Local;
  std::vector<double> Weights;
  double Sum = 0;
  for (int I = 0; I < FPoints->Count(); ++I) {
    const TMVector Q = TransformPoint(ToXY, SlfVec(*FPoints->GetPoint(I)));
    // Only the distance within the tangent plane counts, not the height. A zero H gives zero
    // weights, and the test of the sum below then ends the method.
    const double W = H > 0 ? std::exp(-(Q.X * Q.X + Q.Y * Q.Y) / (H * H)) : 0;
    Local.push_back(Q);
    Weights.push_back(W);
    Sum += W;
  }
  // The negated comparison also catches a NaN sum. The vertex keeps its position and normal in
  // that case.
  if (!(Sum > 0) || !std::isfinite(Sum)) return;
  std::vector<TMVector> Kept;
  std::vector<double> KeptWeights;
  auto KeptPoints = std::make_unique<TPolyline>();
  // Weights are scaled to a sum of 1, and points that contribute less than 1e-8 are dropped.
  // FPoints is replaced by the kept ones, so the drawn fit points are those the fit really used.
  for (size_t I = 0; I < Local.size(); ++I)
    if (Weights[I] / Sum >= 1e-8) {
      Kept.push_back(Local[I]);
      KeptWeights.push_back(Weights[I] / Sum);
      KeptPoints->Add(TransformPoint(FromXY, Local[I]));
    }
  FPoints = std::move(KeptPoints);
  std::unique_ptr<TZtMatrix> C = FittingWeightedBicubic(Kept, KeptWeights);
  if (!C || C->IsNan()) return;
  // Column j * 4 + k + 1 holds c(k, j).
  const double C00 = C->GetElement(1, 1), C10 = C->GetElement(2, 1), C01 = C->GetElement(5, 1);
  const TMVector Tx = Unit(TMVector{1, 0, C10}), Ty = Unit(TMVector{0, 1, C01});
  // This is Ty x Tx, which for a flat fit gives (0, 0, -1), against the old normal. The direction
  // is put right further down.
  const TMVector N = TMVector{Ty.Y * Tx.Z - Ty.Z * Tx.Y, Ty.Z * Tx.X - Ty.X * Tx.Z, Ty.X * Tx.Y - Ty.Y * Tx.X};
  // Only a subdivision centre moves, by C00 along its old normal. An added-edge vertex lies on a
  // network curve and must stay there, so it takes just the new normal.
  if (FVertexType == vtCentreRegularSubdivision) SetPosition(TransformPoint(FromXY, TMVector{0, 0, C00}));
  TMVector ModelN = TransformPoint(MatrixTranspose(Rotation), N);
  // For two unit vectors the sum is shorter than the square root of 2 exactly when they are more
  // than 90 degrees apart. In the flat case the sum is 0, so the normal is flipped and keeps the
  // side of the old one.
  if (Len(vecmath::Add(OldNormal, ModelN)) < std::sqrt(2.0)) ModelN = Mul(ModelN, -1);
  SetNormal(ModelN);
}

// ---------------------------------------------------------------------------------------------
// Edges

TSLFEdge::TSLFEdge(TManifold* AManifold, TCNSurfaceLoftFit* ASurfaceLoftFit)
    : TCurveEdge(AManifold), FSurfaceLoftFit(ASurfaceLoftFit), FIntersectionPoints(std::make_unique<TPolyline>()) {}

TSLFEdge::~TSLFEdge() = default;

// Never below 4, the fewest control points a cubic can have. An edge without an owning node uses
// 8.
int TSLFEdge::ControlPoints() const {
  return std::max(4, FSurfaceLoftFit ? FSurfaceLoftFit->EdgeControlPoints() : 8);
}

void TSLFEdge::Draw(IGraphics& View) {
  DrawIndex(View);
  if (FPosition) {
    FPosition->Draw(View);
    FPosition->DrawPolygon(View, eiCircle);
  }
  for (int I = 0; I < FIntersectionPoints->Count(); ++I) View.EditHandle(*FIntersectionPoints->GetPoint(I), eiCross);
}

void TSLFEdge::DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options) {
  if (Options.Contains(sfdoEdges) && FPosition) FPosition->Draw(View);
  if (Options.Contains(sfdoEdgeTangents)) DrawTangents(View);
  if (Options.Contains(sfdoEdgePolygons) && FPosition) FPosition->DrawPolygon(View, eiCircle);
  if (Options.Contains(sfdoEdgeFitPoints))
    for (int I = 0; I < FIntersectionPoints->Count(); ++I) View.EditHandle(*FIntersectionPoints->GetPoint(I), eiCross);
}

// Both tangents point from the end into the curve, towards the neighbouring control point. A
// straight edge from (0, 0, 0) to (10, 0, 0) gives (1, 0, 0) at end 0 and (-1, 0, 0) at end 1. The
// base class answers where there is no usable curve or the end is neither 0 nor 1.
TMVector TSLFEdge::EndTangent(int AEnd) const {
  if (!FPosition || FPosition->Count() < 2) return TCurveEdge::EndTangent(AEnd);
  const int N = FPosition->Count();
  if (AEnd == 0) return Unit(Sub(SlfVec(*FPosition->GetPoint(1)), SlfVec(*FPosition->GetPoint(0))));
  if (AEnd == 1) return Unit(Sub(SlfVec(*FPosition->GetPoint(N - 2)), SlfVec(*FPosition->GetPoint(N - 1))));
  return TCurveEdge::EndTangent(AEnd);
}

void TSLFEdge::Assign(const TEdge& AEdge) {
  const auto* Curved = dynamic_cast<const TCurveEdge*>(&AEdge);
  const auto* Network = dynamic_cast<const TCNEdge*>(&AEdge);
  TCurve* SourceCurve = Curved ? Curved->Curve() : nullptr;
  // A network edge builds its geometry on first use.
  if (!SourceCurve && Network && Network->CNCurve()) SourceCurve = &Network->Position().BSpline();
  // Thrown before anything here is changed, so a failed assignment leaves this edge as it was.
  if (!SourceCurve) throw Exception("TSLFEdge.Assign - No edge representation curve assigned");
  TEdge::Assign(AEdge);
  SetCurve(SourceCurve);
  if (Network) {
    SetCNCurve(Network->CNCurve());
    FBead1 = Network->Bead1();
    FBead2 = Network->Bead2();
  } else if (const auto* Other = dynamic_cast<const TSLFEdge*>(&AEdge)) {
    // The pointer and the stored id are copied together, without following the pointer as
    // SetCNCurve would do.
    FCNCurve = Other->FCNCurve;
    FCNCurveId = Other->FCNCurveId;
    FBead1 = Other->FBead1;
    FBead2 = Other->FBead2;
    FEdgeType = Other->FEdgeType;
    FParameterisation = Other->FParameterisation ? Other->FParameterisation->Copy() : nullptr;
    FIntersectionPoints->Clear();
    for (int I = 0; I < Other->FIntersectionPoints->Count(); ++I)
      FIntersectionPoints->Add(Other->FIntersectionPoints->GetPoint(I)->Copy());
  }
}

TCurve* TSLFEdge::Curve() const { return FPosition.get(); }

// The serial id is stored beside the pointer so that two edges can be compared without reading
// their curves. Zero stands for no curve, and RefitReducedFace relies on that when it looks for
// runs of edges.
void TSLFEdge::SetCNCurve(TCNCurve* Value) {
  FCNCurve = Value;
  FCNCurveId = Value ? Value->SerialId() : 0;
}

bool TSLFEdge::OnCNCurve(const TCNCurve* ACurve) const {
  return ACurve && FCNCurve && ACurve->SerialId() == FCNCurveId;
}

// Two edges without a curve are not on the same curve, although both hold the id 0.
bool TSLFEdge::SameCNCurve(const TSLFEdge& AOther) const {
  return FCNCurve && AOther.FCNCurve && FCNCurveId == AOther.FCNCurveId;
}

// Copies the curve; the caller keeps its own. Null, a curve that is no B-spline and the edge's own
// curve are ignored. The box is rebuilt from the control points, which enclose the curve, so
// MayCross can rule an edge out by it.
void TSLFEdge::SetCurve(TCurve* Value) {
  auto* B = dynamic_cast<TBSpline*>(Value);
  if (!B || B == FPosition.get()) return;
  if (!FPosition) FPosition = std::make_unique<TBSpline>(4);
  FPosition->Assign(*B);
  FSize.Clear();
  for (int I = 0; I < FPosition->Count(); ++I) FSize.Add(*FPosition->GetPoint(I));
}

// Lets this edge swallow the edge that follows AFin in its loop. Both must lie on the same network
// curve, because the joined shape is cut from that curve anew between the two outer bead
// addresses.
void TSLFEdge::JoinToNext(TFin* AFin) {
  TFin* NextFin = AFin ? AFin->Next() : nullptr;
  auto* NextEdge = NextFin ? SlfEdge(NextFin->Edge()) : nullptr;
  if (!NextEdge || NextEdge == this || !SameCNCurve(*NextEdge))
    throw Exception("TSLFEdge.JoinToNext - Can only join to an edge on the same curve");
  // Bead1 belongs to the vertex of Fin1 and Bead2 to that of Fin2. The next fin arrives at the far
  // vertex, so its address becomes the new end on AFin's side. If this edge runs from (0, 0.0) to
  // (0, 0.5) and the next one ends at (1, 0.3), the joined edge runs from (0, 0.0) to (1, 0.3).
  const TCNBeadAddress Bead = NextFin == NextEdge->Fin1() ? NextEdge->FBead1 : NextEdge->FBead2;
  if (AFin == Fin1())
    FBead1 = Bead;
  else
    FBead2 = Bead;
  if (FPosition) {
    // An edge may run against its network curve. SubCurve is handed the lower address first in
    // both cases.
    const bool Forward = FBead1.SegmentIndex < FBead2.SegmentIndex ||
                         (FBead1.SegmentIndex == FBead2.SegmentIndex && FBead1.T <= FBead2.T);
    std::unique_ptr<TCNBSpline> Piece =
        Forward ? FCNCurve->SubCurve(FBead1, FBead2) : FCNCurve->SubCurve(FBead2, FBead1);
    if (Piece) SetCurve(&Piece->BSpline());
  }
  // The parameterisation belonged to the shorter curve. ResampleEdge has to build a new one before
  // the joined edge can serve as the side of a fitted face; until then the faces fall back on the
  // position curve.
  FParameterisation.reset();
  // Last use of NextEdge. The base class joins the topology below, so its fit points must be
  // copied before that call.
  for (int I = 0; I < NextEdge->FIntersectionPoints->Count(); ++I)
    FIntersectionPoints->Add(NextEdge->FIntersectionPoints->GetPoint(I)->Copy());
  TCurveEdge::JoinToNext(AFin);
}

// Depends on the types of both end vertices, so IdentifyVertexType must have run for them. An edge
// on a network curve is a curve edge whatever its ends are; a free edge is regular when at least
// one end is a subdivision centre.
void TSLFEdge::IdentifyEdgeType() {
  if (FCNCurve) {
    FEdgeType = etCurveEdge;
    return;
  }
  auto IsCentre = [](TFin* F) {
    TSLFVertex* V = F ? SlfVertex(F->Vertex()) : nullptr;
    return V && V->VertexType() == vtCentreRegularSubdivision;
  };
  FEdgeType = IsCentre(Fin1()) || IsCentre(Fin2()) ? etRegularSubdivisionEdge : etIrregularSubdivisionEdge;
}

// Each point gets the parameter of its closest place on the edge curve in R and the points are
// ordered by it. Points with equal parameters keep their order. Copies are sorted because the list
// is emptied before it is filled again. The edge must have a curve.
void TSLFEdge::SortFitPointsAlongCurve() {
  std::vector<std::unique_ptr<TRPoint>> Points;
  for (int I = 0; I < FIntersectionPoints->Count(); ++I) {
    auto P = FIntersectionPoints->GetPoint(I)->Copy();
    double T = 0;
    BSplineClosestPoint(*FPosition, SlfVec(*P), T);
    P->R = T;
    Points.push_back(std::move(P));
  }
  std::stable_sort(Points.begin(), Points.end(), [](const auto& A, const auto& B) { return A->R < B->R; });
  FIntersectionPoints->Clear();
  for (auto& P : Points) FIntersectionPoints->Add(std::move(P));
}

// Gathers fit points for the edge and fits a new cubic through them. A curve edge is sampled from
// its own shape; a free edge is first bent to its refitted vertices and then takes its crossings
// with the loft lines. RefitReducedFace passes null for the lines, and free edges are then sampled
// from their own shape too.
void TSLFEdge::ResampleEdge(const std::vector<TCNLoftCurve*>* ACurves) {
  if (!FPosition || FPosition->Count() < 2 || !Fin1() || !Fin2() || !Fin1()->Vertex() || !Fin2()->Vertex()) return;
  const int Num = ControlPoints();
  if (FEdgeType == etCurveEdge) {
    // Appended to the crossings this edge has already collected; the common sort below puts them
    // in order.
    SlfInnerResample(*FPosition, *FIntersectionPoints);
  } else {
    // Ends at subdivision centres and added-edge vertices follow the refitted vertex.
    for (int End = 0; End < 2; ++End) {
      TSLFVertex* V = SlfVertex(End == 0 ? Fin1()->Vertex() : Fin2()->Vertex());
      if (!V || (V->VertexType() != vtCentreRegularSubdivision && V->VertexType() != vtAddEdge)) continue;
      // With 8 control points the indices are 0 and 1 at the first end, 7 and 6 at the other.
      const int Last = FPosition->Count() - 1;
      const int EndIndex = End == 0 ? 0 : Last, NextIndex = End == 0 ? 1 : Last - 1;
      // ResampleVertex moves only subdivision centres, so only there does the end of the curve
      // have to follow.
      if (V->VertexType() == vtCentreRegularSubdivision) FPosition->GetPoint(EndIndex)->Assign(V->Position());
      const TMVector N = Unit(V->Normal());
      if (Len(N) > 0) {
        TRPoint* P = FPosition->GetPoint(NextIndex);
        // The control point next to the end is dropped onto the tangent plane of the vertex, so
        // that the edge leaves the vertex along the surface. With normal (0, 0, 1), the vertex at
        // Z = 5 and the control point at Z = 5.4, D is 0.4 and the point moves to Z = 5.
        const double D = Dot(Sub(SlfVec(*P), V->Position()), N);
        P->Assign(Sub(SlfVec(*P), Mul(N, D)));
      }
    }
    // The crossings collected by RunFit belong to the curve before its ends were bent, so they are
    // dropped and found again on the present shape.
    FIntersectionPoints->Clear();
    if (ACurves)
      for (TCNLoftCurve* Curve : *ACurves) Intersect(*Curve, nullptr);
    // Too few crossings to settle Num control points: a spline is laid through them and the
    // vertices and sampled in their place. With Num = 8, three crossings and two ends make 5, so
    // the 18 samples are used; six crossings make 8 and are fitted directly.
    if (FIntersectionPoints->Count() > 0 && FIntersectionPoints->Count() + 2 < Num) {
      // The interpolation passes through the points in list order, so they must follow the edge
      // first.
      SortFitPointsAlongCurve();
      TPolyline Through;
      Through.Add(Fin1()->Vertex()->Position());
      for (int I = 0; I < FIntersectionPoints->Count(); ++I) Through.Add(SlfVec(*FIntersectionPoints->GetPoint(I)));
      Through.Add(Fin2()->Vertex()->Position());
      std::unique_ptr<TBSpline> Dense;
      try {
        Dense = InterpolateBSpline(Through, icSecondOrder, TEndCondition{}, TEndCondition{}, true);
      } catch (const Exception&) {
        // A failed interpolation is no error here; the few crossings themselves stay as fit
        // points.
        Dense = nullptr;
      }
      if (Dense) {
        FIntersectionPoints->Clear();
        SlfInnerResample(*Dense, *FIntersectionPoints);
      }
    } else if (FIntersectionPoints->Count() == 0) {
      // No crossing was found, so the present shape of the edge supplies the points.
      SlfInnerResample(*FPosition, *FIntersectionPoints);
    }
  }
  // Sorted before the ends are added. The vertices then stay first and last, whatever parameter
  // the closest-point search would give them.
  SortFitPointsAlongCurve();
  FIntersectionPoints->Insert(0, std::make_unique<TRPoint>(Fin1()->Vertex()->Position()));
  FIntersectionPoints->Add(Fin2()->Vertex()->Position());
  // Fitting takes two passes. This first curve only serves to give each point a parameter, stored
  // in R below, and the second fit uses those parameters for the final shape. RefitFace needs this
  // curve again to parameterise the faces.
  FParameterisation = LeastSquaresBSpline(Num, 4, *FIntersectionPoints);
  // When the edge belongs to a reduced face, RefitReducedFace catches this and the face keeps its
  // surface.
  if (!FParameterisation) throw Exception("TSLFEdge.ResampleEdge - Unable to create parameterisation curve for edge");
  for (int I = 0; I < FIntersectionPoints->Count(); ++I) {
    TRPoint* P = FIntersectionPoints->GetPoint(I);
    double T = 0;
    BSplineClosestPoint(*FParameterisation, SlfVec(*P), T);
    P->R = T;
  }
  // If the second fit gives nothing, the edge keeps its present curve; the new parameterisation
  // and fit points stay in either case.
  if (std::unique_ptr<TBSpline> Fit = ParameterisedLeastSquaresCubicBSplineFit(Num, *FIntersectionPoints))
    SetCurve(Fit.get());
  FRefitted = true;
}

// Measures the inner control points against the line through the two vertices. An edge of zero
// length has no direction and is not straight; one with only two control points has nothing to
// measure and is.
bool TSLFEdge::IsStraight() const {
  if (!FPosition || FPosition->Count() < 2 || !Fin1() || !Fin2() || !Fin1()->Vertex() || !Fin2()->Vertex())
    return false;
  const TMVector A = Fin1()->Vertex()->Position(), B = Fin2()->Vertex()->Position();
  if (Len(Sub(B, A)) == 0) return false;
  const TMVectorLine Line{A, Sub(B, A)};
  for (int I = 1; I + 1 < FPosition->Count(); ++I)
    if (DistanceFromPointToLine(SlfVec(*FPosition->GetPoint(I)), Line) > 1e-4) return false;
  return true;
}

// A straight edge lies in many planes. The one chosen holds the edge and the mean normal of the
// surface beside it, so it stands upright on the surface. Both fins must have vertices, which
// CuttingPlane checks before it calls.
bool TSLFEdge::StraightCuttingPlane(TMPlane& APlane) const {
  const TMVector V1 = Fin1()->Vertex()->Position(), V2 = Fin2()->Vertex()->Position();
  const TMVector D = Unit(Sub(V2, V1));
  // The corner normals of the faces either side at both ends of the edge. The outside of the
  // surface turns the other way round, so the boundary face's corners would cancel the face's own.
  TMVector Sum{};
  for (TFin* F : {Fin1(), Fin2()}) {
    if (!F || !F->Face() || F->Face()->Boundary() || !F->Next() || !F->Last()) continue;
    TFin* NextAdjacent = F->Next()->Adjacent();
    TFin* Adjacent = F->Adjacent();
    if (!NextAdjacent || !Adjacent) continue;
    Sum = vecmath::Add(Sum, Unit(Cross(NextAdjacent->Tangent(), F->Tangent())));
    Sum = vecmath::Add(Sum, Unit(Cross(Adjacent->Tangent(), F->Last()->Tangent())));
  }
  // The plane's normal is square to both the mean surface normal and the edge. With an edge along
  // (1, 0, 0) and a surface normal of (0, 0, 1) it is (0, 1, 0), a plane of constant Y through the
  // first vertex.
  const TMVector N = Unit(Cross(Unit(Sum), D));
  // Corner normals that cancel out, or a sum along the edge, leave no direction for the plane. The
  // negated test also turns away a NaN.
  if (!(Len(N) > 0.5)) return false;
  APlane = PlaneFromNormalAndPoint(N, V1);
  return true;
}

// Gives the best plane through the control points even when they do not lie in it; Flat tells the
// caller whether they do. It takes at least three control points.
bool TSLFEdge::LeastSquaresEdgePlane(TMPlane& APlane, bool& Flat) const {
  Flat = false;
  if (!FPosition || FPosition->Count() < 3) return false;
  TMPlane Plane{};
  LeastSquaresPlane(*FPosition, fitOrthogonal, Plane);
  const double Length = Len(Plane.Normal);
  if (!(Length > 0) || !std::isfinite(Length)) return false;
  // Normal and offset are scaled together, so the plane stays the same and the expression below
  // becomes a true distance: normal (0, 0, 2) with offset 10 becomes (0, 0, 1) with offset 5.
  Plane.Normal = Mul(Plane.Normal, 1 / Length);
  Plane.Offset /= Length;
  Flat = true;
  // Only the inner control points are tested, each against 0.05. The first one further off ends
  // the loop.
  for (int I = 1; I + 1 < FPosition->Count() && Flat; ++I)
    Flat = std::fabs(Dot(Plane.Normal, SlfVec(*FPosition->GetPoint(I))) - Plane.Offset) <= 0.05;
  APlane = Plane;
  return true;
}

// The plane in which the edge runs, used to find where a loft line passes it. Curve edges have
// none, as their crossings are found in other ways. A straight edge takes the upright plane; an
// irregular subdivision edge accepts its least-squares plane even when it is not flat.
bool TSLFEdge::CuttingPlane(TMPlane& APlane) const {
  if (!FPosition || FPosition->Count() < 2 || !Fin1() || !Fin2() || !Fin1()->Vertex() || !Fin2()->Vertex())
    return false;
  if (FEdgeType == etCurveEdge) return false;
  if (IsStraight()) return StraightCuttingPlane(APlane);
  bool Flat = false;
  TMPlane Plane{};
  if (!LeastSquaresEdgePlane(Plane, Flat)) return false;
  if (FEdgeType == etIrregularSubdivisionEdge) {
    APlane = Plane;
    return true;
  }
  // A regular-subdivision edge: the plane must be flat and stand upright on the surface at the end
  // that is not the subdivision centre.
  if (!Flat) return false;
  TSLFVertex* End = nullptr;
  // Keeps the first end that is not a centre. An edge between two centres has no such end and gets
  // no plane.
  for (TFin* F : {Fin1(), Fin2()})
    if (TSLFVertex* V = SlfVertex(F->Vertex()); !End && V && V->VertexType() != vtCentreRegularSubdivision) End = V;
  if (!End) return false;
  const TMVector N = Unit(End->Normal());
  // For unit vectors the product is the cosine of the angle between them. Below 0.25 the two
  // normals are more than about 75 degrees apart, so the plane stands within about 15 degrees of
  // upright on the surface.
  if (!(Len(N) > 0) || std::fabs(Dot(Plane.Normal, N)) >= 0.25) return false;
  APlane = Plane;
  return true;
}

// A cheap test that spares the real intersection. False rules a crossing out by the edge's box;
// true only means that one is possible. For a loft plane square to X at 12, an edge whose box
// reaches from 10 to 15 in X passes.
bool TSLFEdge::MayCross(const TCNLoftCurve& ACurve) const {
  if (!FPosition || FPosition->Count() == 0) return false;
  if (ACurve.CurveType() == ltLoftPlane) {
    const double Station = ACurve.LoftPlane().Offset;
    switch (ACurve.LoftPlane().Normal) {
    case lpX: return Station >= FSize.MinX && Station <= FSize.MaxX;
    case lpY: return Station >= FSize.MinY && Station <= FSize.MaxY;
    case lpZ: return Station >= FSize.MinZ && Station <= FSize.MaxZ;
    }
    return false;
  }
  if (ACurve.IsPlane()) return PlaneIntersectsMaxMin(ACurve.Plane(), FSize, 0);
  return MaxMinOverlap(FSize, ACurve.Size());
}

// The position becomes a fit point of this edge in either case. With a list, a copy that names
// this edge is added too, because RunFit needs the edges of two neighbouring crossings to find the
// face between them. ResampleEdge passes no list.
void TSLFEdge::TakeCrossing(const TCNIntersectionPoint& ACrossing, TCNIntersectionPoints* AIntersections) {
  FIntersectionPoints->Add(ACrossing.FPosition);
  if (!AIntersections) return;
  auto Copy = std::make_unique<TCNIntersectionPoint>();
  Copy->Assign(ACrossing);
  Copy->FEdge = this;
  AIntersections->Add(std::move(Copy));
}

// Sorts the loft line by kind. A curve edge skips the box test for a 3D line, because that
// crossing is read from the network's connections and not from the geometry.
void TSLFEdge::Intersect(TCNLoftCurve& ACurve, TCNIntersectionPoints* AIntersections) {
  if (!FPosition || FPosition->Count() < 2 || ACurve.Count() == 0) return;
  if (ACurve.CurveType() == lt3DCurve) {
    if (FEdgeType == etCurveEdge || MayCross(ACurve)) IntersectThreeDimensional(ACurve, AIntersections);
  } else if (MayCross(ACurve)) {
    IntersectPlanar(ACurve, AIntersections);
  }
}

void TSLFEdge::IntersectThreeDimensional(TCNLoftCurve& ACurve, TCNIntersectionPoints* AIntersections) {
  if (FEdgeType == etCurveEdge) {
    // The network says where the two curves meet: a point of the loft line's curve tied to the
    // edge's curve at an address inside the edge.
    TCNCurve* Line = ACurve.CNCurve();
    // A line that is the edge's own curve runs along the edge and does not cross it.
    if (!Line || !FCNCurve || OnCNCurve(Line)) return;
    // The two beads may stand in either order along the curve: with (3, 0.2) and (1, 0.5), the
    // second becomes Low and the first High.
    TCNBeadAddress Low = FBead1, High = FBead2;
    if (CompareConnectionBeadAddresses(High, Low) < 0) std::swap(Low, High);
    TCNCurveConnectionInfo Info(Line);
    for (int I = 0; I < Info.Count(); ++I) {
      TCNPointConnectionInfo* Point = Info.GetPoint(I);
      TCNPointAllConnections& All = Point->Connections();
      for (int J = 0; J < All.Count(); ++J) {
        TCNPointConnection* C = All.GetConnection(J);
        if (!C || !OnCNCurve(dynamic_cast<const TCNCurve*>(C->Curve()))) continue;
        const TCNBeadAddress& OnEdge = C->BeadAddress();
        // Both ends are excluded, since a tie at an end address belongs to the vertex. Between (1,
        // 0.2) and (1, 0.8), a tie at (1, 0.5) is taken and one at (1, 0.8) is not.
        if (CompareConnectionBeadAddresses(Low, OnEdge) >= 0 || CompareConnectionBeadAddresses(OnEdge, High) >= 0)
          continue;
        // The crossing is ordered along the loft line, so it carries the address on the line's
        // own curve (the loft line has the same segments), as the line's plane cuts do.
        TCNIntersectionPoint Crossing;
        Crossing.FPosition = Point->Position();
        Crossing.FCurve = Line;
        Crossing.FBeadAddress = Point->BeadAddress();
        Crossing.FPoint = Point->Point();
        TakeCrossing(Crossing, AIntersections);
        // One point gives one crossing with this edge, even if it is tied to the edge's curve more
        // than once.
        break;
      }
    }
    return;
  }
  TMPlane Plane{};
  if (!CuttingPlane(Plane)) return;
  TCNIntersectionPoints Cuts;
  ACurve.Intersect(Plane, Cuts, esAny, 0);
  // The limits are drawn in a little at both ends, so a line that meets the edge at a vertex gives
  // no crossing here.
  const double MinT = FPosition->MinT() + 1e-4, MaxT = FPosition->MaxT() - 1e-4;
  for (int I = 0; I < Cuts.Count(); ++I) {
    const TCNIntersectionPoint& Cut = *Cuts.GetPoint(I);
    double T = 0;
    const TMVector Closest = BSplineClosestPoint(*FPosition, Cut.FPosition, T);
    // The cutting plane reaches beyond the edge, so the line may pass it far away. Only a cut
    // within 0.3 of the edge curve is taken.
    if (Len(Sub(Closest, Cut.FPosition)) < 0.3 && T > MinT && T < MaxT) TakeCrossing(Cut, AIntersections);
  }
}

// Finds where the edge curve passes the loft line's plane and then takes the matching point of the
// line itself. The fit points therefore lie on the loft line, and the refitted edge is drawn
// towards it.
void TSLFEdge::IntersectPlanar(TCNLoftCurve& ACurve, TCNIntersectionPoints* AIntersections) {
  const TMPlane P = ACurve.Plane();
  // A zero normal means that the line has no usable plane.
  if (Len(P.Normal) == 0) return;
  // An edge that lies wholly in the loft plane has no single place where it crosses it and is
  // passed over. The control points are enough for this test, because the curve stays within their
  // hull.
  bool InPlane = true;
  for (int I = 0; I < FPosition->Count() && InPlane; ++I)
    InPlane = std::fabs(Dot(P.Normal, SlfVec(*FPosition->GetPoint(I))) - P.Offset) <= 1e-4;
  if (InPlane) return;
  std::unique_ptr<TPolyline> Crossings = BSplinePlaneIntersections(P, *FPosition);
  if (!Crossings || Crossings->Count() == 0) return;
  if (FEdgeType == etCurveEdge) {
    // Only where the edge's own curve is one of the lofting's control curves: the loft line's
    // nearest point marks the crossing; the edge keeps its own fit points.
    TCNLofting* Lofting = FSurfaceLoftFit ? FSurfaceLoftFit->LoftingDefinition() : nullptr;
    if (!Lofting || !FCNCurve) return;
    TCNCurveReferences& Control = Lofting->Curves();
    bool Controls = false;
    for (int I = 0; I < Control.Count() && !Controls; ++I) Controls = OnCNCurve(Control.GetCurve(I));
    if (!Controls) return;
    TCNIntersectionPoints Found;
    for (int I = 0; I < Crossings->Count(); ++I)
      ACurve.NearestPointToPoint(SlfVec(*Crossings->GetPoint(I)), Found, this);
    // Added straight to the list and not by TakeCrossing, which would also make the positions fit
    // points of this edge.
    if (AIntersections)
      for (int I = 0; I < Found.Count(); ++I) {
        auto Copy = std::make_unique<TCNIntersectionPoint>();
        Copy->Assign(*Found.GetPoint(I));
        Copy->FEdge = this;
        AIntersections->Add(std::move(Copy));
      }
    return;
  }
  TMPlane Cut{};
  if (CuttingPlane(Cut)) {
    // Where the loft line crosses the edge's cutting plane, nearest each crossing of the edge
    // curve with the loft line's plane. An irregular subdivision edge takes only a nearby point:
    // the line may end short of the edge.
    TCNIntersectionPoints Cuts;
    ACurve.Intersect(Cut, Cuts, esAny, 0);
    if (Cuts.Count() == 0) return;
    // For an irregular edge whose ends are 10 apart, a cut must lie less than 5 from the crossing.
    // For a regular edge the limit is infinite, so the nearest cut is taken at whatever distance
    // it lies.
    const double Reach = FEdgeType == etIrregularSubdivisionEdge
                             ? Len(Sub(Fin2()->Vertex()->Position(), Fin1()->Vertex()->Position())) / 2
                             : std::numeric_limits<double>::infinity();
    for (int I = 0; I < Crossings->Count(); ++I) {
      const TMVector X = SlfVec(*Crossings->GetPoint(I));
      const TCNIntersectionPoint* Nearest = nullptr;
      double Best = std::numeric_limits<double>::infinity();
      for (int K = 0; K < Cuts.Count(); ++K)
        if (const double D = Len(Sub(Cuts.GetPoint(K)->FPosition, X)); D < Best) Best = D, Nearest = Cuts.GetPoint(K);
      if (Nearest && Best < Reach) TakeCrossing(*Nearest, AIntersections);
    }
    return;
  }
  // An irregular subdivision edge without a cutting plane takes no crossing at all.
  if (FEdgeType != etRegularSubdivisionEdge) return;
  // A regular-subdivision edge without a cutting plane takes the loft line's nearest point.
  TCNIntersectionPoints Found;
  for (int I = 0; I < Crossings->Count(); ++I) ACurve.NearestPointToPoint(SlfVec(*Crossings->GetPoint(I)), Found, this);
  for (int I = 0; I < Found.Count(); ++I) TakeCrossing(*Found.GetPoint(I), AIntersections);
}

// ---------------------------------------------------------------------------------------------
// Faces

TSLFFace::TSLFFace(TManifold* AManifold, TCNSurfaceLoftFit* ASurfaceLoftFit)
    : TSurfaceFace(AManifold), FSurfaceLoftFit(ASurfaceLoftFit) {}

// A sub-face borrows the fit points of the face it was copied from, so only an ordinary face
// deletes them.
TSLFFace::~TSLFFace() {
  if (!FSubFace) delete FPoints;
}

void TSLFFace::Draw(IGraphics& View) { DrawIndex(View); }

void TSLFFace::DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options, double IndicatorLength) {
  if (Options.Contains(sfdoFacePolygons)) DrawPolygon(View);
  if (FSurface && Options.Contains(sfdoSurfaces)) FSurface->Draw(View);
  if (FSurface && Options.Contains(sfdoSurfacePolygons)) FSurface->DrawPolygon(View);
  if (FSurface && Options.Contains(sfdoSurfaceNormals)) {
    TDigitisationParameters Us, Vs;
    FSurface->Digitisation(100, 100, Us, Vs);
    auto Indicator = [&](double U, double V) {
      const TSurfaceDerivatives D = FSurface->Derivatives(U, V);
      const TMVector N = Unit(TMVector{D.Qu.Y * D.Qv.Z - D.Qu.Z * D.Qv.Y, D.Qu.Z * D.Qv.X - D.Qu.X * D.Qv.Z,
                                       D.Qu.X * D.Qv.Y - D.Qu.Y * D.Qv.X});
      const TMVector E = vecmath::Add(D.Q, Mul(N, IndicatorLength));
      View.Line(D.Q.X, D.Q.Y, D.Q.Z, E.X, E.Y, E.Z);
    };
    // Normals are drawn along the four borders of the patch, not inside it: here along the two
    // borders of constant U, and in the next loop along those of constant V.
    for (double V : Vs) {
      Indicator(FSurface->MinU(), V);
      Indicator(FSurface->MaxU(), V);
    }
    for (double U : Us) {
      Indicator(U, FSurface->MinV());
      Indicator(U, FSurface->MaxV());
    }
  }
  if (FPoints && Options.Contains(sfdoFitPoints))
    for (int I = 0; I < FPoints->Count(); ++I) View.EditHandle(*FPoints->GetPoint(I), eiCross);
}

// Copies the surface. Unlike TSLFEdge::SetCurve, which ignores an unsuitable argument, null or
// another kind of surface clears the present one, and CollectPatches then leaves the face out.
void TSLFFace::SetSurface(TSurface* Value) {
  auto* B = dynamic_cast<TBSplineSurface*>(Value);
  if (!B) {
    FSurface.reset();
    return;
  }
  // The face's own surface needs no copy onto itself.
  if (B == FSurface.get()) return;
  if (!FSurface) FSurface = std::make_unique<TBSplineSurface>(4, 4);
  FSurface->Assign(*B);
}

// Appends copies, since several stretches of loft lines can cross one face. The list is created on
// first use, so a null FPoints means that no line has reached the face.
void TSLFFace::AddPoints(const TRPoints& APoints) {
  if (!FPoints) FPoints = new TPolyline();
  for (int I = 0; I < APoints.Count(); ++I) FPoints->Add(APoints.GetPoint(I)->Copy());
}

// Tests the vertices, the edge control points and the fit points against the mean plane of the
// face, each within 1e-4. It must run after the loft points are added, because a single one off
// the plane means that the face has to be fitted.
void TSLFFace::DetermineIfPlanar() {
  CalculateFaceNormalandCentre();
  // The normal and centre are worked out first, as the plane is built from them.
  FFacePlane = PlaneFromNormalAndPoint(Normal(), FaceCentre());
  // Set before the early returns, so that leaving at a point off the plane means not planar.
  FIsPlanar = false;
  if (Len(Normal()) == 0) return;
  auto Off = [this](const TMVector& P) { return std::fabs(Dot(FFacePlane.Normal, P) - FFacePlane.Offset) > 1e-4; };
  for (TFin* F : Fins()) {
    if (F->Vertex() && Off(F->Vertex()->Position())) return;
    if (TSLFEdge* E = SlfEdge(F->Edge()); E && E->Position())
      for (int I = 0; I < E->Position()->Count(); ++I)
        if (Off(SlfVec(*E->Position()->GetPoint(I)))) return;
  }
  if (FPoints)
    for (int I = 0; I < FPoints->Count(); ++I)
      if (Off(SlfVec(*FPoints->GetPoint(I)))) return;
  FIsPlanar = true;
}

// Chooses by the number of sides: three or four are fitted here, more go through RefitReducedFace
// and two are left alone. The edges must have been resampled, because their curves are the borders
// and their points join the fit.
void TSLFFace::RefitFace() {
  if (Boundary()) return;
  // A face that hardly a loft line has touched keeps the surface it has, and a message with its
  // extents and a copy of that surface is recorded.
  if (!FPoints || FPoints->Count() < 2) {
    if (FSurfaceLoftFit) {
      TInfoMessage Message;
      Message.Initialise();
      Message.Caption = "Face using original surface due to lack of fit data";
      Message.FExtents = Size();
      Message.FHasExtents = true;
      FSurfaceLoftFit->TrackInfo(Message, FSurface ? FSurface->Copy() : nullptr);
    }
    return;
  }
  const int N = Count();
  if (N > 4) {
    // A sub-face is not reduced a second time, which keeps the two methods from calling each other
    // without end.
    if (!FSubFace) RefitReducedFace();
    return;
  }
  if (N != 3 && N != 4) return;
  // The fins in loop order from the first.
  std::vector<TFin*> F;
  // The count limits the walk, so it ends even if the fins do not close after N steps; a loop that
  // breaks off early is refused by the next test.
  for (TFin* Fin = First(); Fin && static_cast<int>(F.size()) < N; Fin = Fin->Next()) F.push_back(Fin);
  if (static_cast<int>(F.size()) != N) return;
  std::vector<TSLFEdge*> E;
  for (TFin* Fin : F) {
    TSLFEdge* Edge = SlfEdge(Fin->Edge());
    if (!Edge || !Edge->Position()) return;
    E.push_back(Edge);
  }
  TSLFEdge *UMin, *UMax, *VMin = nullptr, *VMax;
  std::unique_ptr<TBSpline> Degenerate, DegenerateParam;
  if (N == 4) {
    // Sides 0 and 2 of the loop face each other and become the two U borders; sides 1 and 3 become
    // the V borders.
    VMin = E[1], UMin = E[0], VMax = E[3], UMax = E[2];
  } else {
    // The sharpest corner collapses: the one with the smallest angle between its two edges.
    int Best = 0;
    double BestAngle = 10;
    for (int I = 0; I < 3; ++I) {
      TFin* A = F[static_cast<size_t>(I)];
      // The next fin leaves the corner, so its adjacent fin arrives there like A does. Both
      // tangents are thus taken at the same vertex.
      TFin* B = F[static_cast<size_t>((I + 1) % 3)]->Adjacent();
      const double Angle = AngleBetweenVectors(A->Tangent(), B ? B->Tangent() : TMVector{});
      if (Angle < BestAngle) BestAngle = Angle, Best = I;
    }
    // Puts the fin that arrives at the sharpest corner first: with Best = 2 the order becomes 2,
    // 0, 1. Both lists must turn together, since E[i] is the edge of F[i]. The first two edges
    // then meet in the corner and the third lies opposite.
    std::rotate(F.begin(), F.begin() + Best, F.end());
    std::rotate(E.begin(), E.begin() + Best, E.end());
    UMin = E[0], UMax = E[1], VMax = E[2];
    const TMVector Corner = F[0]->Vertex()->Position();
    const int Num = std::max(4, FSurfaceLoftFit ? FSurfaceLoftFit->EdgeControlPoints() : 8);
    Degenerate = std::make_unique<TBSpline>(4);
    // The missing fourth side becomes a curve whose control points are all the corner, so a
    // three-sided face can go through the same four-sided patch code.
    for (int I = 0; I < Num; ++I) Degenerate->Add(Corner);
    Degenerate->CalcKnot();
    DegenerateParam = Degenerate->Copy();
  }
  const TBSpline& VMinCurve = VMin ? *VMin->Position() : *Degenerate;
  FBlend = BiLinearCoonsPatch(VMinCurve, *UMin->Position(), *VMax->Position(), *UMax->Position());
  // The blend of the borders is taken as it is for a planar face; a fit to the points could add
  // nothing.
  if (FIsPlanar) {
    SetSurface(FBlend.get());
    return;
  }
  // An edge that was not resampled has no parameterisation curve, and its shape takes that role.
  auto ParamOf = [](TSLFEdge* Edge) -> const TBSpline& {
    return Edge->Parameterisation() ? *Edge->Parameterisation() : *Edge->Position();
  };
  const TBSpline& VMinParam = VMin ? ParamOf(VMin) : *DegenerateParam;
  // A second blend, made from the parameterisation curves. It is not the result; it serves to give
  // the fit points their U and V.
  FParameterisation = BiLinearCoonsPatch(VMinParam, ParamOf(UMin), ParamOf(VMax), ParamOf(UMax));
  TSurfaceParameterisation Param(*FParameterisation);
  TSurfaceParameterisationPointList U0(UMin->IntersectionPoints()), U1(UMax->IntersectionPoints()),
      V1(VMax->IntersectionPoints()), Own(*FPoints);
  TSurfaceParameterisationPointList V0;
  // The collapsed side has no edge and so no points; its list stays empty.
  if (VMin) V0.Add(VMin->IntersectionPoints());
  Param.ParameteriseU0(U0);
  Param.ParameteriseU1(U1);
  Param.ParameteriseV0(V0);
  Param.ParameteriseV1(V1);
  Param.Parameterise(Own);
  FSurfacePoints.Clear();
  // The border points go into the fit together with the face's own.
  for (auto* L : {&U0, &U1, &V0, &V1, &Own}) FSurfacePoints.Add(*L);
  std::unique_ptr<TBSplineSurface> Fit =
      ParameterisedLeastSquaresBSplineSurfaceFit(*UMin->Position(), *UMax->Position(), VMinCurve, *VMax->Position(),
                                                 FSurfacePoints);
  SetSurface(Fit.get());
}

namespace {

// The start segment of an edge along its network curve: that of the lower of its two bead
// addresses, an address at the very end of a segment counting as the start of the next.
int SlfStartSegment(const TSLFEdge& AEdge, TCNSegments& ASegments) {
  // If segment 2 ends at T = 1, the address (2, 1.0) becomes (3, 0.0). The end of the last segment
  // stays as it is, because nothing follows it.
  auto Ranged = [&](TCNBeadAddress A) {
    if (A.SegmentIndex >= 0 && A.SegmentIndex + 1 < ASegments.Count() &&
        std::fabs(A.T - ASegments.GetSegment(A.SegmentIndex)->MaxT()) < 1e-8)
      A = MakeBeadAddress(A.SegmentIndex + 1, 0.0);
    return A;
  };
  const TCNBeadAddress A = Ranged(AEdge.Bead1()), B = Ranged(AEdge.Bead2());
  return CompareConnectionBeadAddresses(A, B) <= 0 ? A.SegmentIndex : B.SegmentIndex;
}

// Two consecutive fins' edges of a many-sided face may become one side when they lie on the same
// network curve and the curve runs on smoothly between them: every segment from the one edge's
// start segment to the other's ends in a point that is at most a tangent point (a knuckle or a
// curve end keeps the sides apart).
bool SlfMayJoinAlongCurve(TFin* A, TFin* B) {
  TSLFEdge* EA = A ? SlfEdge(A->Edge()) : nullptr;
  TSLFEdge* EB = B ? SlfEdge(B->Edge()) : nullptr;
  if (!EA || !EB || EA == EB || !EA->SameCNCurve(*EB)) return false;
  TCNSegments& Segments = EA->CNCurve()->Segments();
  const int SA = SlfStartSegment(*EA, Segments), SB = SlfStartSegment(*EB, Segments);
  const int Low = std::min(SA, SB), High = std::max(SA, SB);
  // An address that names no segment of the curve keeps the edges apart.
  if (Low < 0 || High >= Segments.Count()) return false;
  // For start segments 1 and 3 the ends of segments 1 and 2 are tested. Two edges that start in
  // the same segment have no segment end to test and may join.
  for (int S = Low; S < High; ++S) {
    TCNSegment* Segment = Segments.GetSegment(S);
    // The comparison relies on the order of the point states: those after psTangent break the
    // smooth run.
    if (!Segment || Segment->Count() == 0 || Segment->Last()->State() > psTangent) return false;
  }
  return true;
}

} // namespace

// Works on a copy of the face in a manifold of its own, so the joins do not touch the edges shared
// with the neighbours. Edges along one smooth curve are joined until few enough sides remain, the
// copy is fitted, and its surface is copied back before the temporary manifold goes.
void TSLFFace::RefitReducedFace() {
  TCNSurfaceLoftFit* Owner = FSurfaceLoftFit;
  TManifold Temporary;
  Temporary.SetVertexFactory([Owner](TManifold* M) -> std::unique_ptr<TVertex> { return std::make_unique<TSLFVertex>(M, Owner); });
  Temporary.SetEdgeFactory([Owner](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TSLFEdge>(M, Owner); });
  Temporary.SetFaceFactory([Owner](TManifold* M) -> std::unique_ptr<TFace> {
    auto Face = std::make_unique<TSLFFace>(M, Owner);
    // Set on creation, before the copy is handed any points, so that its destructor leaves them
    // alone.
    Face->FSubFace = true;
    return Face;
  });
  Temporary.CreateFromFace(*this);
  TSLFFace* Sub = nullptr;
  for (TFace* F : Temporary.Faces())
    if (!F->Boundary()) Sub = dynamic_cast<TSLFFace*>(F);
  if (!Sub || !Sub->First()) return;
  // The points are lent, not copied; this face stays their owner.
  Sub->FPoints = FPoints;
  Sub->FSampleLength = FSampleLength;
  Sub->FSampleCount = FSampleCount;
  // Carried over because DetermineIfPlanar is not run for the copy.
  Sub->FIsPlanar = FIsPlanar;
  auto CurveIdOf = [](TFin* F) -> uint64_t {
    TSLFEdge* E = SlfEdge(F->Edge());
    return E ? E->CNCurveId() : 0;
  };
  // Start where a run of edges of one curve begins.
  TFin* Start = Sub->First();
  // Walks back while the fin before lies on the same curve. With curve ids 7, 7, 5, 3, 7 from the
  // first fin, it steps back to the last 7 and stops before the 3, so the three 7s form one run.
  // The guard ends the walk when the whole loop is one curve.
  for (int Guard = 0; Guard < Sub->Count() && CurveIdOf(Start) != 0 && CurveIdOf(Start->Last()) == CurveIdOf(Start);
       ++Guard)
    Start = Start->Last();
  TFin* F = Start;
  try {
    for (int Guard = Sub->Count(); Guard > 0 && Sub->Count() > 3; --Guard) {
      // F stays where it is while its next edge is swallowed, so a run of three edges shrinks to
      // one. Joining stops at three sides, the fewest that RefitFace can handle.
      while (Sub->Count() > 3 && F->Next() != F && SlfMayJoinAlongCurve(F, F->Next()))
        SlfEdge(F->Edge())->JoinToNext(F);
      F = F->Next();
      if (F == Start) break;
    }
    // Joined edges have lost their parameterisation, so the copy's edges are resampled before the
    // fit. No loft lines are passed; the shapes from the main pass are used.
    for (TFin* Fin : Sub->Fins())
      if (TSLFEdge* E = SlfEdge(Fin->Edge())) E->ResampleEdge(nullptr);
    // Still too many sides after the joins: the original face keeps its surface.
    if (Sub->Count() > 4) return;
    Sub->RefitFace();
  } catch (const Exception&) {
    // A reduction that cannot be made leaves the face with the surface it had.
    return;
  }
  if (!Sub->FSurface) return;
  // Copies, because the sub-face and its patches end with the temporary manifold.
  SetSurface(Sub->FSurface.get());
  FBlend = Sub->FBlend ? Sub->FBlend->Copy() : nullptr;
  FParameterisation = Sub->FParameterisation ? Sub->FParameterisation->Copy() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The node

TCNSurfaceLoftFit::TCNSurfaceLoftFit()
    : FCurves(std::make_unique<TCNCurveReferences>(this)),
      FSurfaceDefinition(std::make_unique<TCNReference>(this)),
      FLoftingDefinition(std::make_unique<TCNReference>(this)), FIntersections(std::make_unique<TPolyline>()) {
  // Must come before the manifold is filled, because the factories decide which classes its
  // vertices, edges and faces get.
  InstallFactories();
}

TCNSurfaceLoftFit::~TCNSurfaceLoftFit() {
  // FSurfaces points at patches that the faces own, so it is emptied before the manifold.
  // Generate, Assign and ReadDataFromFile keep the same order.
  FSurfaces.Clear();
  FManifold->Clear();
  FCurves.reset();
  FSurfaceDefinition.reset();
  FLoftingDefinition.reset();
}

// The factories hold a pointer to this node and hand it to the new objects, which read its
// settings through it.
void TCNSurfaceLoftFit::InstallFactories() {
  FManifold->SetVertexFactory([this](TManifold* M) -> std::unique_ptr<TVertex> { return std::make_unique<TSLFVertex>(M, this); });
  FManifold->SetEdgeFactory([this](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TSLFEdge>(M, this); });
  FManifold->SetFaceFactory([this](TManifold* M) -> std::unique_ptr<TFace> { return std::make_unique<TSLFFace>(M, this); });
}

// Null when the reference leads to no node or to one of another class.
TCNSurfaceTopology* TCNSurfaceLoftFit::SurfaceDefinition() {
  return dynamic_cast<TCNSurfaceTopology*>(FSurfaceDefinition->Node());
}
void TCNSurfaceLoftFit::SetSurfaceDefinition(TCNSurfaceTopology* Value) { FSurfaceDefinition->SetNode(Value); }
TCNLofting* TCNSurfaceLoftFit::LoftingDefinition() { return dynamic_cast<TCNLofting*>(FLoftingDefinition->Node()); }
void TCNSurfaceLoftFit::SetLoftingDefinition(TCNLofting* Value) { FLoftingDefinition->SetNode(Value); }

// Only resolves the two references. The fit itself is run by Generate alone, so an update does not
// refit anything.
void TCNSurfaceLoftFit::DoUpdate() {
  FSurfaceDefinition->Node();
  FLoftingDefinition->Node();
  FUpdated = true;
}

void TCNSurfaceLoftFit::ValidateReferences() {
  FSurfaceDefinition->Validate();
  FLoftingDefinition->Validate();
}

// Fills the list on demand, when it is empty and both references have their targets. The surface's
// curves come first; a lofting curve is added only if it is not in the list yet. Generate empties
// the list so that it is built anew.
TCNCurveReferences& TCNSurfaceLoftFit::Curves() {
  if (FCurves->Count() == 0 && FSurfaceDefinition->Target() && FLoftingDefinition->Target()) {
    TCNCurveReferences& Own = SurfaceDefinition()->Curves();
    for (int I = 0; I < Own.Count(); ++I)
      if (TCNNode* N = Own.GetNode(I)) FCurves->Add(N);
    TCNCurveReferences& Loft = LoftingDefinition()->Curves();
    for (int I = 0; I < Loft.Count(); ++I)
      if (TCNNode* N = Loft.GetNode(I); N && FCurves->IndexOf(N) < 0) FCurves->Add(N);
  }
  return *FCurves;
}

// Rebuilds the patch list and the extents from the faces. The list holds pointers to the faces'
// own surfaces, so it must be rebuilt after the faces or their surfaces change.
void TCNSurfaceLoftFit::CollectPatches() {
  FSurfaces.Clear();
  FSize.Clear();
  for (TFace* F : FManifold->Faces())
    if (auto* Face = dynamic_cast<TSLFFace*>(F); Face && Face->Surface()) {
      auto* B = static_cast<TBSplineSurface*>(Face->Surface());
      FSurfaces.Add(B);
      FSize.Add(B->Size());
    }
}

void TCNSurfaceLoftFit::Assign(TCNSurfaceLoftFit& ASurfaceLoftFit) {
  SetName(ASurfaceLoftFit.Name());
  FUpdated = ASurfaceLoftFit.FUpdated;
  FSurfaceDefinition->Assign(*ASurfaceLoftFit.FSurfaceDefinition);
  FLoftingDefinition->Assign(*ASurfaceLoftFit.FLoftingDefinition);
  FEdgeControlPoints = ASurfaceLoftFit.FEdgeControlPoints;
  FApplySmoothing = ASurfaceLoftFit.FApplySmoothing;
  FSmoothingLevel = ASurfaceLoftFit.FSmoothingLevel;
  FSurfaces.Clear();
  FManifold->Assign(*ASurfaceLoftFit.FManifold);
  CollectPatches();
}

void TCNSurfaceLoftFit::Draw(IGraphics& View) {
  if (!Updated()) Update();
  for (TEdge* E : FManifold->Edges()) E->Draw(View);
}

void TCNSurfaceLoftFit::DrawIntersections(IGraphics& View) {
  for (int I = 0; I < FIntersections->Count(); ++I) View.EditHandle(*FIntersections->GetPoint(I), eiSquare);
}

void TCNSurfaceLoftFit::DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options, double IndicatorLength) {
  if (!Updated()) Update();
  if (Options.Contains(sfdoVertices) || Options.Contains(sfdoVertexNormals) || Options.Contains(sfdoVertexFitPoints))
    for (TVertex* V : FManifold->Vertices())
      if (auto* S = dynamic_cast<TSLFVertex*>(V)) S->DrawWithOptions(View, Options);
  if (Options.Contains(sfdoEdges) || Options.Contains(sfdoEdgeTangents) || Options.Contains(sfdoEdgePolygons) ||
      Options.Contains(sfdoEdgeFitPoints))
    for (TEdge* E : FManifold->Edges())
      if (auto* S = dynamic_cast<TSLFEdge*>(E)) S->DrawWithOptions(View, Options);
  if (Options.Contains(sfdoFacePolygons) || Options.Contains(sfdoSurfaces) || Options.Contains(sfdoSurfacePolygons) ||
      Options.Contains(sfdoSurfaceNormals) || Options.Contains(sfdoFitPoints))
    for (TFace* F : FManifold->Faces())
      if (auto* S = dynamic_cast<TSLFFace*>(F)) S->DrawWithOptions(View, Options, IndicatorLength);
}

void TCNSurfaceLoftFit::Generate() {
  // Marks the node changed and updates it at once, so that both references are resolved before the
  // fit reads them.
  Change();
  Update();
  GlobalConsole->Writeln(Format("[%s] Begin Generating Surface/Loft: %s", TimeOfDayText(), Name()));
  const uint32_t Start = TProcessTiming::Now();
  ClearInfo(nullptr);
  FCurves->Clear();
  FSurfaces.Clear();
  FIntersections->Clear();
  FManifold->Clear();
  TCNSurfaceTopology* Definition = SurfaceDefinition();
  if (Definition) {
    if (!Definition->Updated()) Definition->Update();
    // Faces split inside their own sub-manifolds are fitted piece by piece: a copy of the surface
    // with those pieces merged into its main manifold stands in for the definition.
    std::unique_ptr<TCNSurface, SlfDetachedSurface> Merged;
    TManifold* Source = &Definition->Manifold();
    if (auto* Surface = dynamic_cast<TCNSurface*>(Definition)) {
      bool Split = false;
      for (TFace* F : Surface->Manifold().Faces())
        if (auto* Complex = dynamic_cast<TCNPatchComplex*>(F); Complex && Complex->InternalManifold()) Split = true;
      if (Split) {
        Merged.reset(new TCNSurface());
        Merged->SetManager(Manager());
        try {
          Merged->Assign(*Surface);
          Merged->RemoveSubManifolds();
          Source = &Merged->Manifold();
        } catch (const Exception&) {
          // Pieces that cannot be merged leave the surface's own faces to fit.
          Source = &Definition->Manifold();
        }
      }
    }
    FManifold->Assign(*Source);
    // One patch of another kind is enough to refuse the whole fit. The copied topology then stays
    // in the manifold, but the patch list stays empty.
    bool AllBSpline = true;
    for (TFace* F : FManifold->Faces())
      if (auto* Face = dynamic_cast<TSLFFace*>(F); Face && Face->Surface() &&
                                                   !dynamic_cast<TBSplineSurface*>(Face->Surface()))
        AllBSpline = false;
    // The copy keeps only B-spline surfaces; a source face whose patch is another kind comes
    // across without one.
    for (TFace* F : Source->Faces())
      if (auto* Face = dynamic_cast<TSurfaceFace*>(F); Face && !Face->Boundary() && Face->Surface() &&
                                                       !dynamic_cast<TBSplineSurface*>(Face->Surface()))
        AllBSpline = false;
    if (AllBSpline) {
      RunFit();
      // The list was emptied above; this call fills it again from the two definitions.
      Curves();
      CollectPatches();
    } else {
      TInfoMessage Message;
      Message.Initialise();
      Message.Caption = "Not all Surface Patches are BSpline Surfaces, cannot fit";
      if (TCNLofting* Lofting = LoftingDefinition()) {
        Message.FExtents = Lofting->Size();
        Message.FHasExtents = true;
      }
      TrackInfo(Message, nullptr);
    }
  }
  // The unsigned difference stays right even if the millisecond counter wraps round between the
  // two readings.
  const uint32_t Elapsed = TProcessTiming::Now() - Start;
  GlobalConsole->Writeln(Format("[%s] End Generating Surface/Loft: %s", TimeOfDayText(), Name()));
  GlobalConsole->Writeln(Format("Surface/Loft %s generated in %d msec", Name(), static_cast<int>(Elapsed)));
  // Fired also when there is no definition or the fit was refused, so a listener cannot take it as
  // proof of a result.
  if (OnUpdate) OnUpdate(this);
}

void TCNSurfaceLoftFit::RunFit() {
  // The vertices are done completely before the edges, because an edge's type depends on the types
  // of both its ends. The normals set here are the ones ResampleVertex starts from.
  for (TVertex* V : FManifold->Vertices()) {
    V->UpdateNormal();
    if (auto* S = dynamic_cast<TSLFVertex*>(V)) S->IdentifyVertexType();
  }
  for (TEdge* E : FManifold->Edges())
    if (auto* S = dynamic_cast<TSLFEdge*>(E)) S->IdentifyEdgeType();

  // The loft lines, then the lofting's control curves that the surface does not hold.
  TCNLofting* Lofting = LoftingDefinition();
  // LoftCurves holds plain pointers into Lines and OwnLines. Both live to the end of the method
  // because ResampleEdge crosses the same lines again.
  TCNLoftCurves Lines;
  std::vector<std::unique_ptr<TCNLoftCurve>> OwnLines;
  std::vector<TCNLoftCurve*> LoftCurves;
  if (Lofting) {
    Lofting->ExtractCurves(Lines);
    for (int I = 0; I < Lines.Count(); ++I) LoftCurves.push_back(Lines.GetCurve(I));
    TCNSurfaceTopology* Definition = SurfaceDefinition();
    TCNCurveReferences& Control = Lofting->Curves();
    for (int I = 0; I < Control.Count(); ++I) {
      TCNCurve* Curve = Control.GetCurve(I);
      if (!Curve || (Definition && Definition->Curves().IndexOf(Curve) >= 0)) continue;
      OwnLines.push_back(std::make_unique<TCNLoftCurve>(*Curve));
      LoftCurves.push_back(OwnLines.back().get());
    }
  }

  TCNIntersectionPoints Crossings;
  for (TCNLoftCurve* Line : LoftCurves) {
    // The list holds the crossings of one line at a time; only crossings of the same line may be
    // joined to a stretch.
    Crossings.Clear();
    for (TEdge* E : FManifold->Edges())
      if (auto* S = dynamic_cast<TSLFEdge*>(E)) S->Intersect(*Line, &Crossings);
    if (Crossings.Count() == 0) continue;
    Crossings.RemoveDuplicates();
    try {
      // After sorting, two neighbours in the list bound one stretch of the line, normally across a
      // single face. The loop below depends on this order.
      Crossings.SortAlongCurve();
    } catch (const Exception&) {
      continue; // crossings without an address on the line cannot be ordered
    }
    FIntersections->Add(Crossings.GetPoint(0)->FPosition);
    for (int K = 1; K < Crossings.Count(); ++K) {
      TCNIntersectionPoint* C1 = Crossings.GetPoint(K - 1);
      TCNIntersectionPoint* C2 = Crossings.GetPoint(K);
      FIntersections->Add(C2->FPosition);
      if (!C1->FEdge || !C2->FEdge) continue;
      TEdgeFaceQueryExtendedInfo Info = efqNoCommonFace;
      TFace* Face = FManifold->FindCommonFace(C1->FEdge, C2->FEdge, Info);
      // Two edges can share two faces, for example an inner one and the outside. The face of the
      // first fin is taken unless it is missing or the boundary; then that of the second.
      if (!Face && Info == efqTwoCommonFaces) {
        TFin* F1 = C2->FEdge->Fin1();
        Face = F1->Face() && !F1->Face()->Boundary() ? F1->Face() : C2->FEdge->Fin2()->Face();
      }
      auto* Target = dynamic_cast<TSLFFace*>(Face);
      if (!Target) continue;
      const int S1 = C1->FBeadAddress.SegmentIndex, S2 = C2->FBeadAddress.SegmentIndex;
      // Guards the segment loop against addresses that are unset, run backwards or lie past the
      // end of the line.
      if (S1 < 0 || S2 < S1 || S2 >= Line->Count()) continue;
      TPolyline Samples;
      for (int S = S1; S <= S2; ++S) {
        TBSpline& Segment = Line->GetSegment(S)->Curve();
        // From (2, 0.4) to (4, 0.3), segment 2 is sampled from 0.4 to its end, segment 3 whole and
        // segment 4 from its start to 0.3. With 19 points each, that makes 57 samples.
        const double T0 = S == S1 ? C1->FBeadAddress.T : Segment.MinT();
        const double T1 = S == S2 ? C2->FBeadAddress.T : Segment.MaxT();
        const double Range = T1 - T0;
        // A piece that is next to nothing, such as a crossing at the very end of a segment, would
        // only pile samples onto one spot.
        if (Range <= 1e-4) continue;
        for (int I = 1; I <= 19; ++I) {
          std::unique_ptr<TRPoint> P = Segment.Ft(T0 + Range * I / 20);
          if (P) Samples.Add(SlfVec(*P));
        }
      }
      double Length = 0;
      // The length is measured as a chain of chords from the first crossing through the samples to
      // the second. ResampleVertex derives the reach of its weighting from it.
      TMVector Previous = C1->FPosition;
      for (int I = 0; I < Samples.Count(); ++I) {
        Length += Len(Sub(SlfVec(*Samples.GetPoint(I)), Previous));
        Previous = SlfVec(*Samples.GetPoint(I));
      }
      Length += Len(Sub(C2->FPosition, Previous));
      Target->AddPoints(Samples);
      Target->AddSamples(Length, 20);
    }
  }

  // Whether a face is planar is judged with its loft points in place but before vertices and edges
  // move.
  for (TFace* F : FManifold->Faces())
    if (auto* S = dynamic_cast<TSLFFace*>(F)) S->DetermineIfPlanar();
  for (TVertex* V : FManifold->Vertices())
    if (auto* S = dynamic_cast<TSLFVertex*>(V)) S->ResampleVertex();
  for (TEdge* E : FManifold->Edges())
    if (auto* S = dynamic_cast<TSLFEdge*>(E)) S->ResampleEdge(&LoftCurves);
  for (TFace* F : FManifold->Faces())
    if (auto* S = dynamic_cast<TSLFFace*>(F)) S->RefitFace();
  // Comes last, because the edges were still being crossed with the loft lines while they were
  // resampled.
  if (Lofting) Lofting->PurgePostGeneration();
}

// ---------------------------------------------------------------------------------------------
// The text block

namespace {

// Declared as not returning, so SlfNumber may end in it without giving a value.
[[noreturn]] void SlfReadError(const std::string& What, const std::string& Line) {
  throw EReadError("TCNSurfaceLoftFit.ReadDataFromFile - " + What + " (line \"" + Line + "\")");
}

std::string SlfLine(std::istream& F, const std::string& What) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) SlfReadError("Unexpected end of file, " + What + " expected", Line);
  return Line;
}

// The key must open the line and the value must be a whole number of at least 0, so the result can
// be used directly as a loop count.
int SlfCount(const std::string& Line, const char* Key) {
  int Value = 0;
  if (Line.rfind(Key, 0) != 0 || !TryBlockInteger(BlockFieldValue(Line), Value) || Value < 0)
    SlfReadError(std::string("Invalid ") + Key, Line);
  return Value;
}

// The whole numbers after the ":" of the line.
std::vector<int> SlfIndices(const std::string& Line, const char* Key) {
  // Searching backwards from position 0 can match only at the start of the line. "Vertices: 4 7"
  // gives 4 and 7; the range of the indices is checked by the caller.
  if (Line.rfind(Key, 0) != 0) SlfReadError(std::string(Key) + " expected", Line);
  std::istringstream Words(Line.substr(Line.find(':') + 1));
  std::vector<int> Result;
  std::string Word;
  while (Words >> Word) {
    int Value = 0;
    if (!TryBlockInteger(Word, Value)) SlfReadError("Invalid vertex index \"" + Word + "\"", Line);
    Result.push_back(Value);
  }
  return Result;
}

double SlfNumber(const std::string& Text, const std::string& Line) {
  std::string T = Text;
  // A comma is taken as a decimal sign, so "1,5" reads as 1.5.
  std::replace(T.begin(), T.end(), ',', '.');
  try {
    size_t Used = 0;
    const double V = std::stod(T, &Used);
    if (!std::isfinite(V)) SlfReadError("Invalid number", Line);
    return V;
  } catch (const std::logic_error&) {
    SlfReadError("Invalid number", Line);
  }
}

} // namespace

// The reader takes the lines in exactly this order, so a change here needs the same change in
// ReadDataFromFile. Edges and faces name their vertices by index, which is why the vertices come
// first. The network curves and bead addresses of the edges are not written.
void TCNSurfaceLoftFit::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << '\n';
  F << "SurfaceTopology=" << FSurfaceDefinition->Name() << '\n';
  F << "SurfaceLofting=" << FLoftingDefinition->Name() << '\n';
  F << "EdgeControlPoints=" << FEdgeControlPoints << '\n';
  F << "ApplySmoothing=" << (FApplySmoothing ? "True" : "False") << '\n';
  F << "SmoothingLevel=" << Format("%.3f", FSmoothingLevel) << '\n';
  TVertexContainer& Vertices = FManifold->Vertices();
  F << "VertexCount=" << Vertices.Count() << '\n';
  for (TVertex* V : Vertices) F << Format("%10.6f %10.6f %10.6f", V->Position().X, V->Position().Y, V->Position().Z) << '\n';
  F << "EdgeCount=" << FManifold->Edges().Count() << '\n';
  for (TEdge* E : FManifold->Edges()) {
    const int A = E->Fin1()->Vertex() ? E->Fin1()->Vertex()->Index() : -1;
    const int B = E->Fin2()->Vertex() ? E->Fin2()->Vertex()->Index() : -1;
    F << "Vertices: " << A << ' ' << B << '\n';
    auto* S = dynamic_cast<TSLFEdge*>(E);
    if (S && S->Position()) {
      F << "EdgeCurve: BSpline\n";
      S->Position()->WriteDataToFile(F);
    } else {
      F << "EdgeCurve: none\n";
    }
  }
  F << "FaceCount=" << FManifold->Faces().Count() << '\n';
  for (TFace* Face : FManifold->Faces()) {
    F << "Vertices:";
    int Guard = 0;
    // A face is written as the start vertices of its fins. Fins that arrive at 1, 2 and 0 give
    // "Vertices: 0 1 2", and the reader follows the edges 0 to 1, 1 to 2 and 2 to 0.
    for (TFin* Fin = Face->First(); Fin && Guard < Face->Count(); Fin = Fin->Next(), ++Guard) {
      TVertex* Start = SlfFinStart(Fin);
      F << ' ' << (Start ? Start->Index() : -1);
    }
    F << '\n';
    F << "Boundary=" << (Face->Boundary() ? "True" : "False") << '\n';
    auto* S = dynamic_cast<TSLFFace*>(Face);
    if (S && S->Surface()) {
      F << "FaceSurface: BSpline\n";
      static_cast<TBSplineSurface*>(S->Surface())->WriteDataToFile(F);
    } else {
      F << "FaceSurface: none\n";
    }
  }
}

// Replaces the present topology and patches. The vertices must be read before the edges and the
// edges before the faces, since each later part looks up the earlier one. A line that does not fit
// ends the reading with an exception.
void TCNSurfaceLoftFit::ReadDataFromFile(std::istream& F) {
  FSurfaces.Clear();
  FManifold->Clear();
  FSize.Clear();
  std::string Line = SlfLine(F, "SurfaceTopology=");
  // Files of older writers have no name line.
  if (Line.rfind("Name=", 0) == 0) {
    SetName(BlockFieldText(Line));
    Line = SlfLine(F, "SurfaceTopology=");
  }
  if (Line.rfind("SurfaceTopology=", 0) != 0) SlfReadError("SurfaceTopology= expected", Line);
  FSurfaceDefinition->SetName(BlockFieldText(Line));
  Line = SlfLine(F, "SurfaceLofting=");
  if (Line.rfind("SurfaceLofting=", 0) != 0) SlfReadError("SurfaceLofting= expected", Line);
  FLoftingDefinition->SetName(BlockFieldText(Line));
  Line = SlfLine(F, "EdgeControlPoints=");
  const int ControlPoints = SlfCount(Line, "EdgeControlPoints=");
  // The lower limit is what a cubic needs; the upper one refuses absurd values before they size a
  // fit.
  if (ControlPoints < 4 || ControlPoints > 1000) SlfReadError("EdgeControlPoints out of range", Line);
  FEdgeControlPoints = ControlPoints;
  Line = SlfLine(F, "ApplySmoothing=");
  std::string Upper = BlockFieldText(Line);
  // The case of the word does not matter, and a text without "true" in it means false.
  std::transform(Upper.begin(), Upper.end(), Upper.begin(), [](unsigned char C) { return std::toupper(C); });
  FApplySmoothing = Upper.find("TRUE") != std::string::npos;
  Line = SlfLine(F, "SmoothingLevel=");
  FSmoothingLevel = SlfNumber(BlockFieldValue(Line), Line);

  Line = SlfLine(F, "VertexCount=");
  const int NumVertices = SlfCount(Line, "VertexCount=");
  // Keeps the vertices in file order, so that an index in the file finds its vertex whatever index
  // the manifold gives it.
  std::vector<TVertex*> Vertices;
  for (int I = 0; I < NumVertices; ++I) {
    Line = SlfLine(F, Format("vertex %d of %d", I + 1, NumVertices));
    std::istringstream Words(Line);
    std::string X, Y, Z;
    if (!(Words >> X >> Y >> Z)) SlfReadError(Format("Vertex %d needs three numbers", I + 1), Line);
    Vertices.push_back(FManifold->AddVertex(SlfNumber(X, Line), SlfNumber(Y, Line), SlfNumber(Z, Line)));
  }
  auto VertexAt = [&](int Index, const std::string& L) {
    // Also refuses the -1 that the writer puts where a fin has no vertex.
    if (Index < 0 || Index >= NumVertices) SlfReadError(Format("Vertex index %d names no vertex", Index), L);
    return Vertices[static_cast<size_t>(Index)];
  };

  Line = SlfLine(F, "EdgeCount=");
  const int NumEdges = SlfCount(Line, "EdgeCount=");
  for (int I = 0; I < NumEdges; ++I) {
    Line = SlfLine(F, Format("edge %d of %d", I + 1, NumEdges));
    const std::vector<int> Ends = SlfIndices(Line, "Vertices:");
    if (Ends.size() != 2) SlfReadError(Format("Edge %d needs two vertex indices", I + 1), Line);
    TVertex* A = VertexAt(Ends[0], Line);
    TVertex* B = VertexAt(Ends[1], Line);
    if (A == B) SlfReadError(Format("Edge %d joins a vertex to itself", I + 1), Line);
    TEdge* Edge = FManifold->AddEdge(A, B);
    Line = SlfLine(F, "EdgeCurve:");
    if (Line.rfind("EdgeCurve:", 0) != 0) SlfReadError("EdgeCurve: expected", Line);
    // The curve's own lines follow in the stream and must be consumed here. With "none" the edge
    // stays without a curve.
    if (Line.find("BSpline") != std::string::npos) {
      TBSpline Curve(4);
      Curve.ReadDataFromFile(F);
      if (auto* S = dynamic_cast<TSLFEdge*>(Edge)) S->SetCurve(&Curve);
    }
  }

  Line = SlfLine(F, "FaceCount=");
  const int NumFaces = SlfCount(Line, "FaceCount=");
  for (int I = 0; I < NumFaces; ++I) {
    Line = SlfLine(F, Format("face %d of %d", I + 1, NumFaces));
    const std::vector<int> Indices = SlfIndices(Line, "Vertices:");
    if (Indices.size() < 2) SlfReadError(Format("Face %d needs at least two vertices", I + 1), Line);
    std::vector<TVertex*> Loop;
    for (int Index : Indices) Loop.push_back(VertexAt(Index, Line));
    // Each step of the loop must follow an edge whose fin in that direction is still free and not
    // taken by an earlier step of the same loop.
    std::vector<TFin*> Taken;
    for (size_t K = 0; K < Loop.size(); ++K) {
      TVertex* From = Loop[K];
      TVertex* To = Loop[(K + 1) % Loop.size()];
      TEdge* Edge = FManifold->FindEdge(From, To);
      // A fin arrives at its vertex, so the one at To is the fin that runs from From to To.
      TFin* Fin = Edge ? Edge->GetFin(To) : nullptr;
      if (Edge && Edge->Fin1()->Vertex() == To && Edge->Fin2()->Vertex() == To) Fin = nullptr;
      // A fin bounds one face only. Testing this before AddFace turns a contradictory loop into a
      // read error that names the step, and leaves the topology untouched by it.
      if (!Fin || Fin->Face() || Fin->Next() || Fin->Last() || std::find(Taken.begin(), Taken.end(), Fin) != Taken.end())
        SlfReadError(Format("Face %d: no free edge from vertex %d to vertex %d", I + 1, From->Index(), To->Index()),
                     Line);
      Taken.push_back(Fin);
    }
    TFace* Face = FManifold->AddFace(std::span<TVertex* const>(Loop.data(), Loop.size()));
    Line = SlfLine(F, "Boundary=");
    if (Line.rfind("Boundary=", 0) != 0) SlfReadError("Boundary= expected", Line);
    if (Face) Face->SetBoundary(Line.find("True") != std::string::npos);
    Line = SlfLine(F, "FaceSurface:");
    if (Line.rfind("FaceSurface:", 0) != 0) SlfReadError("FaceSurface: expected", Line);
    if (Line.find("BSpline") != std::string::npos) {
      TBSplineSurface Surface(4, 4);
      Surface.ReadDataFromFile(F);
      if (auto* S = dynamic_cast<TSLFFace*>(Face)) S->SetSurface(&Surface);
    }
  }
  // The patch list can be built only now, when the faces have their surfaces. Change then marks
  // the node, so the loaded data counts as a modification.
  CollectPatches();
  Change();
}

void TCNSurfaceLoftFit::SaveToFile(const std::string& AFileName) {
  std::ofstream F = CreateBlockFile(AFileName);
  // The class name in brackets heads the file, and LoadFromFile accepts nothing else as the first
  // line.
  F << "[" << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

void TCNSurfaceLoftFit::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName);
  std::string First;
  // Checked before ReadDataFromFile empties the node, so a missing file or one of another kind
  // leaves the present data in place.
  if (!F || !ReadBlockLine(F, First) || First != "[" + std::string(ClassName()) + "]")
    throw Exception("File does not contain a TCNSurfaceLoftFit");
  ReadDataFromFile(F);
}

} // namespace hulvane
