#include "hullgen/monohull/WaterlineGenerator.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ProcessTiming.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/CurveGenerator.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hydrostatics/UnderwaterSections.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineInterpolation.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

bool SgKeepWithinBreadth(TBSpline& ACurve, const TMaxMin& ABox, double AAbove = -std::numeric_limits<double>::max());

constexpr double WlgPointTolerance = 1e-4;
// A waterline point this close (every coordinate) to an end of its edge uses that end's vertex.
constexpr double WlgVertexTolerance = 0.005;
constexpr int WlgControlPoints = 8;

bool WlgHas(const TCNIntersectionPoint& P, TCNFormTopologyIdent AIdent) { return P.FFormTopology.Contains(AIdent); }

// The first point (in list order) with the ident that passes the filter and has the smallest key.
TCNIntersectionPoint* WlgPick(const TCNIntersectionPoints& APoints, TCNFormTopologyIdent AIdent,
                              const std::function<bool(const TCNIntersectionPoint&)>& AFilter,
                              const std::function<double(const TCNIntersectionPoint&)>& AKey) {
  TCNIntersectionPoint* Best = nullptr;
  double BestKey = 0;
  for (int I = 0; I < APoints.Count(); ++I) {
    TCNIntersectionPoint* P = APoints.GetPoint(I);
    if (!WlgHas(*P, AIdent) || !AFilter(*P)) continue;
    const double Key = AKey(*P);
    if (Best == nullptr || Key < BestKey) {
      Best = P;
      BestKey = Key;
    }
  }
  return Best;
}

std::unique_ptr<TCNIntersectionPoint> WlgCopy(const TCNIntersectionPoint& P) {
  auto Copy = std::make_unique<TCNIntersectionPoint>();
  Copy->Assign(P);
  return Copy;
}

// The vertex of the point's edge that the point stands on, or nullptr.
TVertex* WlgEndVertex(const TCNIntersectionPoint& P) {
  if (P.FEdge == nullptr) return nullptr;
  auto Near = [&](TFin* F) {
    if (F == nullptr || F->Vertex() == nullptr) return false;
    const TMVector V = F->Vertex()->Position();
    return std::fabs(V.X - P.X()) < WlgVertexTolerance && std::fabs(V.Y - P.Y()) < WlgVertexTolerance &&
           std::fabs(V.Z - P.Z()) < WlgVertexTolerance;
  };
  if (Near(P.FEdge->Fin1())) return P.FEdge->Fin1()->Vertex();
  if (Near(P.FEdge->Fin2())) return P.FEdge->Fin2()->Vertex();
  return nullptr;
}

std::unique_ptr<TBSpline> WlgStraightCurve(const TMVector& AFrom, const TMVector& ATo) {
  auto Curve = std::make_unique<TBSpline>(4);
  for (int I = 0; I < WlgControlPoints; ++I)
    Curve->Add(Add(AFrom, Mul(Sub(ATo, AFrom), double(I) / (WlgControlPoints - 1))));
  Curve->CalcKnot();
  return Curve;
}

void WlgAssignEdgeCurve(TEdge* AEdge, const TBSpline& ACurve) {
  if (auto* E = dynamic_cast<TCNEdge*>(AEdge)) E->Position().Assign(ACurve);
}

// Of the candidate faces the only one, else the only one not marked boundary (a waterline never
// splits the outside of the hull). ACount receives the number left to choose from: 0 for none, 2 or
// more when the choice is ambiguous (the result is then nullptr).
TFace* WlgChooseFace(const std::vector<TFace*>& ACandidates, int& ACount) {
  ACount = static_cast<int>(ACandidates.size());
  if (ACount == 1) return ACandidates.front();
  if (ACount == 0) return nullptr;
  std::vector<TFace*> Interior;
  for (TFace* F : ACandidates)
    if (!F->Boundary()) Interior.push_back(F);
  ACount = Interior.empty() ? ACount : static_cast<int>(Interior.size());
  return ACount == 1 ? Interior.front() : nullptr;
}

// The distinct faces beside the edge that pass the test.
std::vector<TFace*> WlgEdgeFaces(const TEdge* AEdge, const std::function<bool(TFace*)>& ATest) {
  std::vector<TFace*> Result;
  for (TFin* Fin : {AEdge->Fin1(), AEdge->Fin2()}) {
    TFace* F = Fin != nullptr ? Fin->Face() : nullptr;
    if (F == nullptr || !ATest(F)) continue;
    if (std::find(Result.begin(), Result.end(), F) == Result.end()) Result.push_back(F);
  }
  return Result;
}

// Splits the face between the two points by a new edge from AFrom's vertex to ATo's; nullptr when
// no face is found. AName is "bow" or "stern" for the messages.
TEdge* WlgSplitFace(TCNIntersectionPoint& AFrom, TCNIntersectionPoint& ATo,
                    const std::string& AName) {
  TVertex* VFrom = WlgEndVertex(AFrom);
  TVertex* VTo = WlgEndVertex(ATo);
  TFace* Face = nullptr;
  int Count = 0;
  if (VFrom != nullptr && VTo != nullptr) {
    // The faces on either side of any edge at the first vertex that also hold the second.
    std::vector<TFace*> Common;
    for (TEdge* E : VFrom->Edges())
      for (TFace* F : WlgEdgeFaces(E, [&](TFace* G) { return G->Contains(VTo); }))
        if (std::find(Common.begin(), Common.end(), F) == Common.end()) Common.push_back(F);
    Face = WlgChooseFace(Common, Count);
    const std::string Head = "TCNWaterlineGenerator.CreateEdges - Common face for " + AName +
                             " waterline subdivision not found, ";
    if (Count == 0) throw Exception(Head + "no common face found");
    if (Face == nullptr) throw Exception(Head + "more than one common face");
  } else if (VFrom != nullptr) {
    Face = WlgChooseFace(WlgEdgeFaces(ATo.FEdge, [&](TFace* F) { return F->Contains(VFrom); }), Count);
  } else if (VTo != nullptr) {
    Face = WlgChooseFace(WlgEdgeFaces(AFrom.FEdge, [&](TFace* F) { return F->Contains(VTo); }), Count);
  } else {
    Face = WlgChooseFace(WlgEdgeFaces(AFrom.FEdge,
                                      [&](TFace* F) {
                                        return ATo.FEdge->Fin1()->Face() == F || ATo.FEdge->Fin2()->Face() == F;
                                      }),
                         Count);
  }
  if (Face == nullptr) return nullptr;
  if (VFrom == nullptr) VFrom = AFrom.FEdge->SubDivide(AFrom.FPosition).NewVertex;
  if (VTo == nullptr) VTo = ATo.FEdge->SubDivide(ATo.FPosition).NewVertex;
  if (VFrom == nullptr || VTo == nullptr) return nullptr;
  return Face->Subdivide(VFrom, VTo).NewEdge;
}

// Holds a design waterline's curve in plan within the form's widest half-breadth along the length
// (a keel profile's Y, see LoftKeelAt), to ATolerance: the control point nearest (along the length)
// each point of the curve that passes the profile is moved inward by as much, a few rounds over.
// The points in AFixed (the ends, and the one that sets an end's tangent) keep their places.
void WlgKeepWithinProfile(TBSpline& ACurve, const std::vector<TMVector>& AProfile, double ATolerance,
                          const std::vector<int>& AFixed) {
  const int N = ACurve.Count();
  for (int Round = 0; Round < 40; ++Round) {
    const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
    if (!Line) return;
    std::vector<TMVector> P(static_cast<size_t>(N));
    for (int J = 0; J < N; ++J) P[size_t(J)] = ControlPoint(ACurve, J);
    std::vector<double> Pull(static_cast<size_t>(N), 0.0);
    for (int K = 0; K < Line->Count(); ++K) {
      const TRPoint& Q = *Line->GetPoint(K);
      const std::optional<double> W = LoftKeelAt(AProfile, Q.X, 1);
      if (!W || !(Q.Y - *W > ATolerance)) continue;
      int Nearest = -1;
      for (int J = 0; J < N; ++J)
        if (std::find(AFixed.begin(), AFixed.end(), J) == AFixed.end() &&
            (Nearest < 0 || std::fabs(P[size_t(J)].X - Q.X) < std::fabs(P[size_t(Nearest)].X - Q.X)))
          Nearest = J;
      if (Nearest >= 0) Pull[size_t(Nearest)] = std::max(Pull[size_t(Nearest)], Q.Y - *W);
    }
    if (std::none_of(Pull.begin(), Pull.end(), [](double V) { return V > 0; })) return;
    for (int J = 0; J < N; ++J)
      if (Pull[size_t(J)] > 0) {
        P[size_t(J)].Y -= Pull[size_t(J)];
        SetControlPoint(ACurve, J, P[size_t(J)]);
      }
  }
}

} // namespace

TCNWaterlinePoints PickWaterlinePoints(const TCNIntersectionPoints& Points, double PMBF, double PMBA, bool PMB) {
  auto Forward = [&](const TCNIntersectionPoint& P) { return P.X() > PMBF - WlgPointTolerance; };
  auto Aftward = [&](const TCNIntersectionPoint& P) { return P.X() < PMBA + WlgPointTolerance; };
  auto Any = [](const TCNIntersectionPoint&) { return true; };
  auto SmallestX = [](const TCNIntersectionPoint& P) { return P.X(); };
  auto LargestX = [](const TCNIntersectionPoint& P) { return -P.X(); };
  auto LargestY = [](const TCNIntersectionPoint& P) { return -P.Y(); };
  TCNWaterlinePoints R;
  R.Bow = WlgPick(Points, tiStem, Forward, SmallestX);
  R.PMBForward = WlgPick(Points, tiFlatOfSideForward, Forward, SmallestX);
  if (R.PMBForward == nullptr)
    R.PMBForward = WlgPick(Points, PMB ? tiMidshipSectionForward : tiMidshipSection, Any, SmallestX);
  R.PMBAft = WlgPick(Points, tiFlatOfSideAft, Aftward, LargestX);
  if (R.PMBAft == nullptr) R.PMBAft = WlgPick(Points, PMB ? tiMidshipSectionAft : tiMidshipSection, Any, LargestX);
  R.Stern = WlgPick(Points, tiTransom, Aftward, LargestY);
  if (R.Stern == nullptr) R.Stern = WlgPick(Points, tiStern, Aftward, LargestX);
  return R;
}

TCNWaterlineGenerator::TCNWaterlineGenerator() = default;
TCNWaterlineGenerator::~TCNWaterlineGenerator() = default;

TMVector TCNWaterlineGenerator::Fwd() const { return FFwdPoint ? FFwdPoint->FPosition : TMVector{}; }
TMVector TCNWaterlineGenerator::PMBFwd() const { return FPMBFwdPoint ? FPMBFwdPoint->FPosition : TMVector{}; }
TMVector TCNWaterlineGenerator::PMBAft() const { return FPMBAftPoint ? FPMBAftPoint->FPosition : TMVector{}; }
TMVector TCNWaterlineGenerator::Aft() const { return FAftPoint ? FAftPoint->FPosition : TMVector{}; }

void TCNWaterlineGenerator::SetBowPoint(const TMVector& APoint) { FBowPoints = {APoint}; }

void TCNWaterlineGenerator::SetSternPoint(const TMVector& APoint) { FSternPoints = {APoint}; }

bool TCNWaterlineGenerator::GenerateConnections(double ADraught, TManifold& AManifold,
                                                TCNMonohullTopology& ATopology, TProcessTiming* AProcessTiming) {
  TCNIntersectionPoints Points;
  Points.Intersect(AManifold, WaterplaneAtDraught(ADraught), &ATopology, AProcessTiming, esAny);
  Points.SortNearest();
  Points.ArrangeAftFirst();
  const TCNWaterlinePoints Picked =
      PickWaterlinePoints(Points, ATopology.PMBF(), ATopology.PMBA(), ATopology.HasParallelMiddleBody());
  TCNIntersectionPoint* Bow = Picked.Bow;
  TCNIntersectionPoint* PMBFwd = Picked.PMBForward;
  TCNIntersectionPoint* PMBAft = Picked.PMBAft;
  TCNIntersectionPoint* Stern = Picked.Stern;
  bool Result = false;
  if (Bow != nullptr && PMBFwd != nullptr) {
    FFwdPoint = WlgCopy(*Bow);
    FPMBFwdPoint = WlgCopy(*PMBFwd);
    if (PMBAft != nullptr && Stern != nullptr) {
      FPMBAftPoint = WlgCopy(*PMBAft);
      FAftPoint = WlgCopy(*Stern);
      Result = true;
    }
  }
  if (AProcessTiming != nullptr) AProcessTiming->RecordStage("Waterline Connections Established");
  return Result;
}

bool TCNWaterlineGenerator::CreateEdges(TManifold& /*AManifold*/) {
  if (FBowEdge == nullptr && FFwdPoint && FPMBFwdPoint && FFwdPoint->FEdge != nullptr &&
      FPMBFwdPoint->FEdge != nullptr) {
    FBowEdge = WlgSplitFace(*FPMBFwdPoint, *FFwdPoint, "bow");
    if (FBowEdge != nullptr) {
      if (!FBowCurve) FBowCurve = WlgStraightCurve(FPMBFwdPoint->FPosition, FFwdPoint->FPosition);
      WlgAssignEdgeCurve(FBowEdge, *FBowCurve);
    }
  }
  if (FSternEdge == nullptr && FAftPoint && FPMBAftPoint && FAftPoint->FEdge != nullptr &&
      FPMBAftPoint->FEdge != nullptr) {
    FSternEdge = WlgSplitFace(*FAftPoint, *FPMBAftPoint, "stern");
    if (FSternEdge != nullptr) {
      if (!FSternCurve) FSternCurve = WlgStraightCurve(FAftPoint->FPosition, FPMBAftPoint->FPosition);
      WlgAssignEdgeCurve(FSternEdge, *FSternCurve);
    }
  }
  return false;
}

double TCNWaterlineGenerator::LeavingSlope(const TMVector& AAt, double ASide) const {
  if (!FFormBox || FFormProfile.size() < 2) return 0;
  // Only where the point stands at the outline (within half a percent of the depth): a waterline
  // well inside it has room to turn in, and the curve its fit gives is kept.
  const std::optional<double> Outline = LoftKeelAt(FFormProfile, AAt.X, 1);
  if (!Outline || *Outline - AAt.Y > 5e-3 * (FFormBox->MaxZ - FFormBox->MinZ)) return 0;
  // The outline's slope at the point, over the step the lofted lines take it (a two-hundredth of
  // the length).
  const std::optional<double> Slope =
      LoftKeelSlopeAt(FFormProfile, AAt.X, 5e-3 * (FFormBox->MaxX - FFormBox->MinX), 1);
  return Slope && ASide * *Slope < 0 ? *Slope : 0;
}

double TCNWaterlineGenerator::OutsideOutline(const TBSpline& ACurve) const {
  double Worst = 0;
  if (const std::unique_ptr<TPolyline> Line = ACurve.ResultLine())
    for (int I = 0; I < Line->Count(); ++I) {
      const TRPoint& P = *Line->GetPoint(I);
      if (const std::optional<double> W = LoftKeelAt(FFormProfile, P.X, 1)) Worst = std::max(Worst, P.Y - *W);
    }
  return Worst;
}

bool TCNWaterlineGenerator::Generate(double /*ADraught*/, TManifold& AManifold, TCNMonohullTopology& /*ATopology*/) {
  if (FBowEdge == nullptr || FSternEdge == nullptr) CreateEdges(AManifold);
  auto Fit = [this](const TMVector& AStart, const TMVector& AEnd, const TMVector* AStartTangent,
                    const TMVector* AEndTangent, const std::vector<TMVector>& AThrough) {
    TCurveGenerator Generator(opXY);
    Generator.SetControlPointCount(WlgControlPoints);
    Generator.SetStartPoint(AStart);
    Generator.SetEndPoint(AEnd);
    if (AStartTangent != nullptr) Generator.SetStartTangent(*AStartTangent);
    if (AEndTangent != nullptr) Generator.SetEndTangent(*AEndTangent);
    Generator.SetOptimiseStartTangent(true);
    Generator.SetOptimiseEndTangent(true);
    for (const TMVector& P : AThrough) Generator.ThroughPoints().Add(P);
    Generator.Generate(false);
    std::unique_ptr<TBSpline> Curve = Generator.Curve() != nullptr ? Generator.Curve()->Copy() : nullptr;
    // Fitted through an end section's point with its tangents optimised, the curve may swell past
    // the form's widest half-breadth between that point and the middle body: the design waterline
    // is an edge of the form, and every line lofted across it would follow it out of the form.
    if (Curve && FFormBox) SgKeepWithinBreadth(*Curve, *FFormBox);
    return Curve;
  };
  // The waterline leaves the midship section along the length, as a parallel middle body ends;
  // but where it stands at the form's widest there and the outline narrows from there (a yacht's
  // sides upright at its single midship section up to a deck narrowing forward of it, drawn near
  // the deck), carried on along the length it stands outside the deck before it can turn in: the
  // yacht's at 7 m stood 0.026 m outside its deck at X 55. A curve that stands outside the
  // outline (by more than a thousandth of the depth) is fitted again leaving along the outline,
  // and, should it still stand outside (the deck narrowing faster than the fit turns in: 0.019 m
  // at X 55 at 7.95 m), is held within the outline by its free control points; it is kept when it
  // stands less far outside.
  const auto Leaving = [&](const TMVector& AAt, double ASide, std::unique_ptr<TBSpline> ACurve,
                           const auto& AFit) {
    // A slope is found only with the form's box.
    const double Slope = ACurve ? LeavingSlope(AAt, ASide) : 0;
    if (Slope == 0) return ACurve;
    const double Tolerance = 1e-3 * (FFormBox->MaxZ - FFormBox->MinZ);
    const double Outside = OutsideOutline(*ACurve);
    if (!(Outside > Tolerance)) return ACurve;
    std::unique_ptr<TBSpline> Again = AFit(TMVector{ASide, ASide * Slope, 0});
    if (Again && Again->Count() > 3 && OutsideOutline(*Again) > Tolerance) {
      const int N = Again->Count();
      WlgKeepWithinProfile(*Again, FFormProfile, Tolerance, {0, ASide > 0 ? 1 : N - 2, N - 1});
    }
    return Again && OutsideOutline(*Again) < Outside ? std::move(Again) : std::move(ACurve);
  };
  if (FBowEdge != nullptr) {
    const auto Bow = [&](const TMVector& AAhead) {
      return Fit(FPMBFwdPoint->FPosition, FFwdPoint->FPosition, &AAhead, nullptr, FBowPoints);
    };
    if (auto Curve = Leaving(FPMBFwdPoint->FPosition, 1, Bow(TMVector{1, 0, 0}), Bow)) {
      FBowCurve = std::move(Curve);
      WlgAssignEdgeCurve(FBowEdge, *FBowCurve);
    }
  }
  if (FSternEdge != nullptr) {
    const auto Stern = [&](const TMVector& AAstern) {
      return Fit(FAftPoint->FPosition, FPMBAftPoint->FPosition, nullptr, &AAstern, FSternPoints);
    };
    if (auto Curve = Leaving(FPMBAftPoint->FPosition, -1, Stern(TMVector{-1, 0, 0}), Stern)) {
      FSternCurve = std::move(Curve);
      WlgAssignEdgeCurve(FSternEdge, *FSternCurve);
    }
  }
  return false;
}

void TCNWaterlineGenerator::Draw(IGraphics& View) {
  if (FBowCurve) FBowCurve->Draw(View);
  if (FSternCurve) FSternCurve->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Section generator

namespace {

constexpr double SgCentrelineTolerance = 1e-4;

bool SgOnCentreline(const TCNIntersectionPoint& P) {
  return std::fabs(P.Y()) < SgCentrelineTolerance && P.FFormTopology.Contains(tiCentreline);
}

std::unique_ptr<TPolyline> SgClosed(const TPolyline& AStarboard) {
  auto Result = std::make_unique<TPolyline>();
  for (int I = AStarboard.Count() - 1; I >= 1; --I) {
    const TRPoint* P = AStarboard.GetPoint(I);
    Result->Add(P->X, -P->Y, P->Z);
  }
  for (int I = 0; I < AStarboard.Count(); ++I) Result->AddPoint(AStarboard.GetPoint(I));
  Result->SetClosed(true);
  return Result;
}

// How far a generated curve may pass the form's widest half-breadth before it is held inside, of
// the form's breadth: far below what its lines are measured against, far above the sampling of
// the curve.
constexpr double SgBreadthTolerance = 1e-4;

// Holds a generated section curve within the form's widest half-breadth (the box's MaxY): the
// curve a constrained generator makes to an area may swing past the flat of side or the deck's
// widest half-breadth, and every line lofted through the section follows it out of the form. The
// points the curve passes through (its ends and the joints of its parts) stay, and the bound
// widens to one that lies beyond it. The control points beyond the bound are set onto it: the curve
// lies within the hull of its control points, so it stays inside. A joint whose neighbour moved
// gets both neighbours at its own half-breadth, so the parts still meet tangent there (the tangent
// turns along the side). Below the keel and across the centreline the caller holds the section.
// Given AAbove, only the curve above that height is held, by its control points there (a joint's
// neighbour below it keeps its place, and with it the area below). True when the curve was
// changed; a curve that stays inside comes back as it was.
bool SgKeepWithinBreadth(TBSpline& ACurve, const TMaxMin& ABox, double AAbove) {
  const int N = ACurve.Count();
  if (N < 3 || ABox.Unassigned() || !(ABox.MaxY > ABox.MinY)) return false;
  const std::unique_ptr<TBSpline> Knotted = ACurve.Copy();
  Knotted->CalcKnot();
  const int Order = Knotted->Order();
  const std::vector<double>& Knots = Knotted->Knots();
  if (Order < 2 || static_cast<int>(Knots.size()) < N + Order) return false;
  // A control point the curve passes through: an end, or one whose knot is repeated to the degree.
  std::vector<bool> Anchor(static_cast<size_t>(N), false);
  Anchor.front() = Anchor.back() = true;
  for (int J = 1; J + 1 < N; ++J) {
    bool Repeated = true;
    for (int K = J + 2; K < J + Order && Repeated; ++K) Repeated = Knots[size_t(K)] == Knots[size_t(J + 1)];
    Anchor[size_t(J)] = Repeated;
  }
  std::vector<TMVector> P(static_cast<size_t>(N));
  double Bound = ABox.MaxY;
  for (int J = 0; J < N; ++J) {
    P[size_t(J)] = ControlPoint(ACurve, J);
    if (Anchor[size_t(J)]) Bound = std::max(Bound, P[size_t(J)].Y);
  }
  const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
  if (!Line) return false;
  double Beyond = 0;
  for (int K = 0; K < Line->Count(); ++K)
    if (Line->GetPoint(K)->Z >= AAbove) Beyond = std::max(Beyond, Line->GetPoint(K)->Y - Bound);
  if (!(Beyond > SgBreadthTolerance * (ABox.MaxY - ABox.MinY))) return false;
  std::vector<bool> Moved(static_cast<size_t>(N), false);
  for (int J = 0; J < N; ++J)
    if (!Anchor[size_t(J)] && P[size_t(J)].Y > Bound && P[size_t(J)].Z >= AAbove) {
      P[size_t(J)].Y = Bound;
      Moved[size_t(J)] = true;
    }
  if (std::none_of(Moved.begin(), Moved.end(), [](bool B) { return B; })) return false;
  for (int J = 1; J + 1 < N; ++J)
    if (Anchor[size_t(J)] && (Moved[size_t(J - 1)] || Moved[size_t(J + 1)]))
      for (const int K : {J - 1, J + 1})
        if (!Anchor[size_t(K)] && P[size_t(K)].Z >= AAbove) P[size_t(K)].Y = P[size_t(J)].Y;
  for (int J = 0; J < N; ++J) SetControlPoint(ACurve, J, P[size_t(J)]);
  return true;
}

} // namespace

TAreaSummary ClosedSectionAreaBelow(const TPolyline* ASection, double ADraught) {
  TAreaSummary Result;
  if (ASection == nullptr || ASection->Count() < 3) return Result;
  TUnderwaterSectionIterator Iterator(WaterplaneAtDraught(ADraught), *ASection);
  if (!Iterator.Immersed()) return Result;
  TSectionSummary Summary;
  EvaluateSectionSummary(Iterator, Summary);
  Result.Area = std::fabs(Summary.Area);
  Result.X = ASection->GetPoint(0)->X;
  Result.Y = Summary.Y;
  Result.Z = Summary.Z;
  return Result;
}

void JoinSectionCurve(TBSpline& AJoined, const TBSpline& AFurther) {
  if (AFurther.Count() < 2) return;
  std::unique_ptr<TBSpline> Further = AFurther.Copy();
  if (Further->Order() != AJoined.Order()) {
    TCNBSpline Raised(std::move(Further));
    Raised.RaiseDegree(AJoined.Order());
    Further = Raised.BSpline().Copy();
  }
  Further->CalcKnot();
  AJoined.CalcKnot();
  const int Order = AJoined.Order();
  const double T = AJoined.MaxT();
  // The joined curve ends with Order knots at T; the joint keeps Order - 1 of them so that the
  // shared control point is interpolated there.
  std::vector<double> Knots(AJoined.Knots().begin(), AJoined.Knots().begin() + (AJoined.Count() + Order - 1));
  const double Start = Further->Knot(Order - 1);
  for (int I = Order; I < Further->Count() + Order; ++I) Knots.push_back(Further->Knot(I) - Start + T);
  for (int I = 1; I < Further->Count(); ++I) AJoined.AddPoint(Further->GetPoint(I));
  AJoined.SetKnotType(ktNonUniform);
  AJoined.SetKnots(std::move(Knots));
}

TCNSectionGenerator::TCNSectionGenerator(TCNIntersectionPoints* APoints)
    : TCNLoftGeneratorSegments(APoints), FCurve(std::make_unique<TBSpline>(4)) {}

TCNSectionGenerator::~TCNSectionGenerator() = default;

std::unique_ptr<TCNIntersectionSegment> TCNSectionGenerator::CreateSegment(TCNIntersectionPoints* APoints,
                                                                           int AStartIndex, int AEndIndex) {
  return std::make_unique<TCNSectionGeneratorSegment>(APoints, AStartIndex, AEndIndex);
}

void TCNSectionGenerator::BuildSegments(TCNIntersectionPoints* APoints) {
  Clear();
  SplitSegments(APoints);
}

void TCNSectionGenerator::Clear() {
  if (FCurve) FCurve->Clear();
  TCNLoftGeneratorSegments::Clear();
}

TCNSectionGeneratorSegment* TCNSectionGenerator::First() const {
  return static_cast<TCNSectionGeneratorSegment*>(TCNIntersectionSegments::First());
}

TCNSectionGeneratorSegment* TCNSectionGenerator::Last() const {
  return static_cast<TCNSectionGeneratorSegment*>(TCNIntersectionSegments::Last());
}

TCNSectionGeneratorSegment* TCNSectionGenerator::GetSegment(int Index) const {
  return static_cast<TCNSectionGeneratorSegment*>(TCNIntersectionSegments::GetSegment(Index));
}

void TCNSectionGenerator::SplitSegments(TCNIntersectionPoints* APoints) {
  if (APoints == nullptr) return;
  const int N = APoints->Count();
  int G = 0;
  for (int I = 0; I < N; ++I)
    if (APoints->GetPoint(I)->FFormTopology.Contains(tiFlatOfBottom)) {
      G = I;
      break;
    }
  if (N < 2) return;
  auto Breaks = [](const TCNIntersectionPoint& P) {
    return (P.FPointType == ipTangent || P.FPointType == ipKnuckle) && P.CNCurve() != nullptr;
  };
  TCNSectionGeneratorSegment* Previous = nullptr;
  int I = 0;
  while (I < N - 1) {
    int J = I + 1;
    if (FGenerateOption != goGenerate)
      while (J < N - 1 && !Breaks(*APoints->GetPoint(J))) ++J;
    const bool Centreline = SgOnCentreline(*APoints->GetPoint(I)) && SgOnCentreline(*APoints->GetPoint(J));
    if (!(Centreline && Previous != nullptr && Previous->FSegmentType == ssGenerated)) {
      auto* Segment = static_cast<TCNSectionGeneratorSegment*>(Add(CreateSegment(APoints, I, J)));
      Segment->FSegmentType = (I == G && FGenerateOption != goInterpolate) ? ssGenerated : ssInterpolated;
      if (Previous != nullptr && Previous->FEndIndex == I) {
        Previous->FNextSegment = Segment;
        Segment->FLastSegment = Previous;
      }
      Previous = Segment;
    }
    I = J;
  }
}

void TCNSectionGenerator::MarkCentrelineRuns() {
  bool Open = false, Closed = false;
  for (int I = 0; I < Count(); ++I) {
    TCNSectionGeneratorSegment* S = GetSegment(I);
    const bool FirstOnCL = S->First()->FFormTopology.Contains(tiCentreline);
    if (!Open && FirstOnCL) {
      Open = !Closed;
      Closed = false;
    }
    if (S->Last()->FFormTopology.Contains(tiCentreline)) {
      if (!Open && FirstOnCL)
        S->FSegmentType = ssRemove;
      else {
        Closed = true;
        Open = false;
      }
    }
  }
  for (int I = Count() - 1; I >= 0; --I)
    if (GetSegment(I)->FSegmentType == ssRemove) Delete(I);
}

void TCNSectionGenerator::Generate() {
  Regenerate();
  MarkCentrelineRuns();
  for (int I = 0; I < Count(); ++I)
    if (GetSegment(I)->FSegmentType == ssInterpolated) GetSegment(I)->Generate();
  if (FGenerateOption == goGenerateArea || FGenerateOption == goGenerateAreaWL)
    FNominalSectionArea = NominalSectionArea(FDraught).Area;
  FAreaCorrection = 0;
  for (int I = 0; I < Count(); ++I)
    if (GetSegment(I)->FSegmentType == ssGenerated) GetSegment(I)->Generate();
  if (FGenerateOption == goGenerateArea || FGenerateOption == goGenerateAreaWL) MeetAreaWithinBreadth();
  if (FGenerateOption == goGenerateAreaOptimiseWL) OptimiseWaterline();
  JoinSegments();
}

void TCNSectionGenerator::MeetAreaWithinBreadth() {
  bool Limited = false;
  for (int I = 0; I < Count(); ++I) Limited = Limited || GetSegment(I)->Limited();
  if (!Limited || !(FRequiredSectionArea > 0)) return;
  // Held within the breadth the section lost (or gained) area: the generated segments are asked
  // again, the difference added to their request, by secant steps on that correction; the closest
  // section stays.
  const auto Regenerate = [&](double ACorrection) {
    FAreaCorrection = ACorrection;
    for (int I = 0; I < Count(); ++I)
      if (GetSegment(I)->FSegmentType == ssGenerated) GetSegment(I)->Generate();
    return SectionArea(FDraught).Area - FRequiredSectionArea;
  };
  const double Tolerance = 1e-6 * FRequiredSectionArea;
  double C0 = 0, F0 = SectionArea(FDraught).Area - FRequiredSectionArea;
  double BestC = C0, BestF = F0;
  // Both sides count: a half-section asked for more by a gives twice a more.
  double C1 = -F0 / 2;
  for (int Step = 0; Step < 8 && std::isfinite(F0) && std::fabs(BestF) > Tolerance; ++Step) {
    const double F1 = Regenerate(C1);
    if (!std::isfinite(F1)) break;
    if (std::fabs(F1) < std::fabs(BestF)) {
      BestC = C1;
      BestF = F1;
    }
    const double Slope = (F1 - F0) / (C1 - C0);
    C0 = C1;
    F0 = F1;
    if (!std::isfinite(Slope) || Slope == 0) break;
    C1 = C0 - F0 / Slope;
  }
  if (FAreaCorrection != BestC || !std::isfinite(BestF)) Regenerate(BestC);
}

void TCNSectionGenerator::OptimiseWaterline() {
  if (FPoints == nullptr || FPoints->Count() == 0) {
    GlobalConsole->Writeln("TCNSectionGenerator.Generate - No points available to optimise waterline");
    return;
  }
  TCNSectionGeneratorSegment* Generated = nullptr;
  for (int I = 0; I < Count() && Generated == nullptr; ++I)
    if (GetSegment(I)->FSegmentType == ssGenerated) Generated = GetSegment(I);
  auto Area = [&](double AY) {
    if (Generated == nullptr || Generated->Count() < 2) return 0.0;
    Generated->GetPoints(1)->SetY(AY);
    Generated->Generate();
    return SectionArea(FDraught).Area;
  };
  const double YMax = FPoints->Last()->Y();
  const double Y = FindValueBrent(fvoGuardBrackets | fvoFinalEvaluation, 0, YMax, FRequiredSectionArea, Area);
  // A target outside the bracket returns an end without evaluating there: the segment must still
  // be left at the answer.
  if (Generated != nullptr && Generated->Count() >= 2 && Generated->GetPoints(1)->Y() != Y) Area(Y);
}

void TCNSectionGenerator::JoinSegments() {
  FCurve->Clear();
  if (Count() == 0) return;
  bool Started = false;
  for (int I = 0; I < Count(); ++I) {
    TBSpline* C = GetSegment(I)->Curve();
    if (C == nullptr || C->Count() < 2) continue;
    if (!Started) {
      // Assigned rather than replaced: callers may hold the curve.
      FCurve->Assign(*C);
      FCurve->CalcKnot();
      std::vector<double> Knots(FCurve->Knots().begin(), FCurve->Knots().begin() + FCurve->Count() + FCurve->Order());
      FCurve->SetKnotType(ktNonUniform);
      FCurve->SetKnots(std::move(Knots));
      Started = true;
    } else {
      JoinSectionCurve(*FCurve, *C);
    }
  }
}

std::unique_ptr<TPolyline> TCNSectionGenerator::CalculationSection() const {
  if (Count() == 0) return nullptr;
  TPolyline Starboard;
  for (int I = 0; I < Count(); ++I)
    if (auto P = GetSegment(I)->SegmentPolyline()) Starboard.AddPoints(*P);
  return SgClosed(Starboard);
}

std::unique_ptr<TPolyline> TCNSectionGenerator::NominalCalculationSection() const {
  if (Count() == 0) return nullptr;
  TPolyline Starboard;
  for (int I = 0; I < Count(); ++I)
    if (auto P = GetSegment(I)->NominalPolyline()) Starboard.AddPoints(*P);
  return SgClosed(Starboard);
}

TAreaSummary TCNSectionGenerator::SectionArea(double ADraught) const {
  return ClosedSectionAreaBelow(CalculationSection().get(), ADraught);
}

TAreaSummary TCNSectionGenerator::NominalSectionArea(double ADraught) const {
  return ClosedSectionAreaBelow(NominalCalculationSection().get(), ADraught);
}

double TCNSectionGenerator::HalfBreadth(double ADraught) const {
  for (int I = 0; I < Count(); ++I) {
    TCNSectionGeneratorSegment* S = GetSegment(I);
    if (!(S->First()->Z() <= ADraught && ADraught <= S->Last()->Z())) continue;
    if (S->Curve() == nullptr) return 0;
    auto Crossings = BSplinePlaneIntersections(WaterplaneAtDraught(ADraught), *S->Curve());
    if (Crossings == nullptr || Crossings->Count() == 0) return 0;
    return Crossings->GetPoint(0)->Y;
  }
  return 0;
}

TFrenetFrame TCNSectionGenerator::FrenetAtIntersection(const TMPlane& APlane) const {
  for (int I = 0; I < Count(); ++I) {
    TCNSectionGeneratorSegment* S = GetSegment(I);
    if (S->Curve() == nullptr) continue;
    const TMaxMin Box = S->Size();
    double Lo = 1e300, Hi = -1e300;
    for (int C = 0; C < 8; ++C) {
      const TMVector Corner{(C & 1) ? Box.MaxX : Box.MinX, (C & 2) ? Box.MaxY : Box.MinY,
                            (C & 4) ? Box.MaxZ : Box.MinZ};
      const double D = Dot(APlane.Normal, Corner) - APlane.Offset;
      Lo = std::min(Lo, D);
      Hi = std::max(Hi, D);
    }
    if (Lo > 0 || Hi < 0) continue;
    auto Crossings = BSplinePlaneIntersections(APlane, *S->Curve());
    if (Crossings == nullptr || Crossings->Count() == 0) return {};
    return S->Curve()->Frenet(Crossings->GetPoint(0)->T);
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Section generator segments

TCNSectionGenerator* TCNSectionGeneratorSegment::Generator() const { return dynamic_cast<TCNSectionGenerator*>(FSegments); }

void TCNSectionGeneratorSegment::Generate() {
  if (FPoints == nullptr || Count() < 2) return;
  FLimited = false;
  switch (FSegmentType) {
    case ssInterpolated: Interpolate(); break;
    case ssGenerated: {
      GenerateConstrained();
      const TCNSectionGenerator* G = Generator();
      if (FCurve && G != nullptr && G->FormBox() != nullptr) {
        FLimited = SgKeepWithinBreadth(*FCurve, *G->FormBox());
        // Above the draught nothing else holds the run: at a low draught the run through the
        // waterline point up to a deck narrowing towards the stem swelled 0.07 m past that deck,
        // and the waterlines lofted through it followed.
        if (G->OutlineBreadth() && *G->OutlineBreadth() < G->FormBox()->MaxY) {
          TMaxMin Outline = *G->FormBox();
          Outline.MaxY = *G->OutlineBreadth();
          FLimited = SgKeepWithinBreadth(*FCurve, Outline, G->Draught()) || FLimited;
        }
      }
      break;
    }
    case ssRemove: break;
  }
  FUpdated = true;
}

bool TCNSectionGeneratorSegment::HasTangentAt(const TCNIntersectionPoint& P) const {
  if (P.FPointType == ipPoint || P.FPointType == ipRelaxedIn || P.FPointType == ipRelaxedOut) return false;
  const TCNSectionGenerator* G = Generator();
  const TCNSectionTangentOption Option = G != nullptr ? G->TangentOption() : toIgnoreTangents;
  switch (Option) {
    case toNetworkTangents: return true;
    case toCurveTangentsOnly: {
      const TCNRibbonTangentType R = P.RibbonTangent();
      return R == rtcX || R == rtcY || R == rtcZ || R == rtcNormalToCurve || R == rtcTangentialToCurve;
    }
    case toIgnoreTangents: return false;
  }
  return false;
}

TMVector TCNSectionGeneratorSegment::TangentAt(const TCNIntersectionPoint& P, const TCNIntersectionPoint& AToward) const {
  const TMVector C = Sub(AToward.FPosition, P.FPosition);
  const double L = Len(C);
  if (L <= 0) return {};
  const TMVector U = Mul(C, 1 / L);
  TMVector T;
  if (P.FPointType == ipKnuckle) {
    const TMVector In = P.TangentIn(), Out = P.TangentOut();
    T = Len(Add(U, In)) > Len(Add(U, Out)) ? In : Out;
  } else {
    T = P.Tangent();
    if (Dot(T, U) < 0) T = Mul(T, -1);
  }
  TMVector Result = Mul(T, L / 3);
  // At the centreline the section must leave towards the hull side.
  if (std::fabs(P.Y()) < SgCentrelineTolerance && Result.Y < 0) Result = Mul(Result, -1);
  return Result;
}

bool TCNSectionGeneratorSegment::HasFirstTangent() const { return Count() >= 2 && HasTangentAt(*First()); }
bool TCNSectionGeneratorSegment::HasLastTangent() const { return Count() >= 2 && HasTangentAt(*Last()); }

TMVector TCNSectionGeneratorSegment::FirstTangent() const {
  if (!HasFirstTangent()) return {};
  return TangentAt(*First(), *GetPoints(1));
}

TMVector TCNSectionGeneratorSegment::LastTangent() const {
  if (!HasLastTangent()) return {};
  return TangentAt(*Last(), *GetPoints(Count() - 2));
}

void TCNSectionGeneratorSegment::Interpolate() {
  TPolyline Points;
  for (int I = 0; I < Count(); ++I) Points.Add(GetPoints(I)->FPosition);
  TEndCondition Start, End;
  if (HasFirstTangent()) {
    Start.Kind = ecClamped;
    Start.Vector = FirstTangent();
  }
  if (HasLastTangent()) {
    End.Kind = ecClamped;
    End.Vector = LastTangent();
  }
  FCurve = InterpolateBSplineSecondOrder(Points, Start, End, true);
}

void TCNSectionGeneratorSegment::GenerateConstrained() {
  TCNSectionGenerator* G = Generator();
  if (G == nullptr) return;
  const TCNSectionGenerateOption Option = G->GenerateOption();
  const double A = (G->RequiredSectionArea() - G->NominalSectionAreaValue()) / 2 + G->FAreaCorrection;
  const bool Three = Count() == 3;
  auto Basic = [&](TCurveGenerator& Generator, const TCNIntersectionPoint& AStart, const TCNIntersectionPoint& AEnd,
                   bool AStartTangent, bool AEndTangent) {
    Generator.SetControlPointCount(8);
    Generator.SetStartPoint(AStart.FPosition);
    Generator.SetEndPoint(AEnd.FPosition);
    if (AStartTangent && HasFirstTangent()) {
      Generator.SetStartTangent(FirstTangent());
      Generator.SetOptimiseStartTangent(true);
    }
    if (AEndTangent && HasLastTangent()) {
      Generator.SetEndTangent(LastTangent());
      Generator.SetOptimiseEndTangent(true);
    }
  };
  auto Take = [&](TCurveGenerator& Generator) {
    Generator.Generate(false);
    if (Generator.Curve() != nullptr) FCurve = Generator.Curve()->Copy();
  };
  const TCNIntersectionPoint& P0 = *First();
  const TCNIntersectionPoint& PN = *Last();
  // The fairest run from the section's foot to a full area spreads it both ways, and sags below
  // the foot between the keel and the bilge; held at the foot afterwards, it loses what it gained.
  // The small ship's station at X 36.95 at 1.5 m, its foot on the stern profile 0.04 m above the
  // base line, had control points up to 0.1 m below it, was asked five times for more and
  // reached 13.05 of the 13.12 asked. A run from the foot is made again with the control points
  // that passed below the foot held at its height (until none does), and takes its area in the
  // bilge: the station holds its area at the first request.
  const auto AboveFloor = [&](const std::function<void(TCurveGenerator&)>& ASetUp) {
    auto Generator = std::make_unique<TCurveGenerator>(opYZ);
    ASetUp(*Generator);
    Generator->Generate(false);
    const std::optional<double>& Floor = G->Floor();
    if (!Floor || std::fabs(P0.Z() - *Floor) > SgCentrelineTolerance) return Generator;
    std::vector<int> Held;
    for (int Round = 0; Round < Generator->ControlPointCount(); ++Round) {
      const TBSpline* Curve = Generator->Curve();
      if (Curve == nullptr || Generator->IterationFailed()) break;
      bool Added = false;
      for (int J = 1; J + 1 < Curve->Count(); ++J)
        if (Curve->GetPoint(J)->Z < *Floor - SgCentrelineTolerance &&
            std::find(Held.begin(), Held.end(), J) == Held.end()) {
          Held.push_back(J);
          Added = true;
        }
      if (!Added) break;
      auto Again = std::make_unique<TCurveGenerator>(opYZ);
      ASetUp(*Again);
      for (const int J : Held) Again->HoldControlPointHeight(J, *Floor);
      Again->Generate(false);
      // A run that cannot be held so stays as it was: the caller keeps it above its foot.
      if (Again->IterationFailed() || Again->Curve() == nullptr) break;
      Generator = std::move(Again);
    }
    return Generator;
  };
  switch (Option) {
    case goInterpolate: Interpolate(); return;
    case goGenerate: {
      TCurveGenerator Generator(opYZ);
      Basic(Generator, P0, PN, true, true);
      Take(Generator);
      return;
    }
    case goGenerateThroughWl:
    case goGenerateAreaOptimiseWL: {
      TCurveGenerator Generator(opYZ);
      Basic(Generator, P0, PN, true, true);
      if (Three) {
        Generator.SetDraught(GetPoints(1)->Z());
        Generator.SetHalfBreadth(GetPoints(1)->Y());
      }
      Take(Generator);
      return;
    }
    case goGenerateArea: {
      if (!Three) {
        const auto Generator = AboveFloor([&](TCurveGenerator& AGenerator) {
          Basic(AGenerator, P0, PN, true, true);
          AGenerator.SetArea(A);
        });
        if (Generator->Curve() != nullptr) FCurve = Generator->Curve()->Copy();
        return;
      }
      const TCNIntersectionPoint& PM = *GetPoints(1);
      const auto LowerGenerator = AboveFloor([&](TCurveGenerator& AGenerator) {
        Basic(AGenerator, P0, PM, true, false);
        if (PM.FPointType == ipTangent) {
          AGenerator.SetEndTangent(PM.Tangent());
          AGenerator.SetOptimiseEndTangent(true);
        }
        AGenerator.SetArea(A);
      });
      const TCurveGenerator& Lower = *LowerGenerator;
      if (Lower.Curve() == nullptr || Lower.Curve()->Count() < 2) return;
      const TBSpline& LC = *Lower.Curve();
      const TRPoint* L1 = LC.GetPoint(LC.Count() - 1);
      const TRPoint* L2 = LC.GetPoint(LC.Count() - 2);
      const TMVector D = Unit(TMVector{L1->X - L2->X, L1->Y - L2->Y, L1->Z - L2->Z});
      TCurveGenerator Upper(opYZ);
      Basic(Upper, PM, PN, false, true);
      Upper.SetStartTangent(D);
      Upper.SetOptimiseStartTangent(true);
      Upper.Generate(false);
      auto Joined = LC.Copy();
      Joined->CalcKnot();
      std::vector<double> Knots(Joined->Knots().begin(), Joined->Knots().begin() + Joined->Count() + Joined->Order());
      Joined->SetKnotType(ktNonUniform);
      Joined->SetKnots(std::move(Knots));
      if (Upper.Curve() != nullptr) JoinSectionCurve(*Joined, *Upper.Curve());
      FCurve = std::move(Joined);
      return;
    }
    case goGenerateAreaWL: {
      TCurveGenerator Generator(opYZ);
      Basic(Generator, P0, PN, true, true);
      if (!Three) {
        Generator.SetArea(A);
      } else {
        Generator.SetHalfBreadth(GetPoints(1)->Y());
        Generator.SetDraught(GetPoints(1)->Z());
        Generator.SetAreaEvaluation(gaSweep);
        Generator.SetAreaBelowWaterline(A);
      }
      Take(Generator);
      return;
    }
  }
}

std::unique_ptr<TPolyline> TCNSectionGeneratorSegment::SegmentPolyline() const {
  if (FCurve == nullptr || FCurve->Count() < 2) return nullptr;
  return FCurve->ResultLine();
}

std::unique_ptr<TPolyline> TCNSectionGeneratorSegment::NominalPolyline() const {
  if (FSegmentType == ssInterpolated) return SegmentPolyline();
  auto Result = std::make_unique<TPolyline>();
  Result->Add(First()->FPosition);
  const TCNSectionGenerator* G = Generator();
  if (Count() == 3 && G != nullptr && G->GenerateOption() != goGenerate) Result->Add(GetPoints(1)->FPosition);
  Result->Add(Last()->FPosition);
  return Result;
}

} // namespace hulvane
