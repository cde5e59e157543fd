/*
 * Builds one network curve per curve of the model and hands it to the store. The points go in
 * first, and Index records where each one landed, because a tied point that cannot be placed is
 * left out and shifts those after it. Constraints, plane type and options follow, addressed
 * through these network indices. A tied point looks up its curve by name in the same store, so it
 * can only be tied to a curve that was there before the run or came earlier in the model.
 */
#include "exchange/ship/CNSeasafe.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetOptions.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Console.h"

namespace hulvane {

namespace {

using TSeasafeIntersectionPoints = TPlaneCuts;

// The cut nearest to a position; the first of equally near ones.
const TPlaneCut& NearestTo(const TSeasafeIntersectionPoints& ACuts, const TMVector& AGuide) {
  // There must be at least one cut, since the result refers into ACuts; AddTiedPoint returns
  // before this when there is none.
  int Best = 0;
  for (int I = 1; I < ACuts.Count(); ++I)
    if (DistanceBetweenPoints(ACuts.GetPoint(I).FPosition, AGuide) < DistanceBetweenPoints(ACuts.GetPoint(Best).FPosition, AGuide))
      Best = I;
  return ACuts.GetPoint(Best);
}

const TPlaneCut& NearestTo(const TSeasafeIntersectionPoints& ACuts, const TMPlane& APlane) {
  int Best = 0;
  for (int I = 1; I < ACuts.Count(); ++I)
    if (DistanceFromPointToPlane(APlane, ACuts.GetPoint(I).FPosition) < DistanceFromPointToPlane(APlane, ACuts.GetPoint(Best).FPosition))
      Best = I;
  return ACuts.GetPoint(Best);
}

class TSeasafeTranslation {
public:
  TSeasafeTranslation(TCNManager& AManager, TSeasafe& ASeasafe) : FManager(AManager), FSeasafe(ASeasafe) {}

  void Run() {
    for (int I = 0; I < FSeasafe.Curves().Count(); ++I) TranslateCurve(*FSeasafe.Curves().GetCurve(I));
  }

private:
  void TranslateCurve(TSeasafeCurve& ACurve) {
    auto Curve = std::make_unique<TCNCurve>();
    Curve->SetManager(&FManager);
    Curve->SetName(ACurve.Name());
    // The network index of each point of the model; -1 for a tied point that found no crossing.
    std::vector<int> Index(static_cast<size_t>(ACurve.Count()), -1);
    // With a plain point, a tied point without a crossing and another plain point, Index becomes
    // 0, -1, 1.
    for (int I = 0; I < ACurve.Count(); ++I) {
      TSeasafePoint& Point = *ACurve.GetPoint(I);
      if (!Point.IsReferencePoint()) {
        Curve->Add(Point.Position());
        Index[I] = Curve->Count() - 1;
      } else if (AddTiedPoint(ACurve, I, *Curve)) {
        Index[I] = Curve->Count() - 1;
      }
    }
    // The last point starts no span and gets no constraint of its own. The first can start a
    // straight span but is kept from interpolation and knuckles by the I > 0 tests.
    for (int I = 0; I + 1 < ACurve.Count(); ++I) {
      const TSeasafePointOptions Options = ACurve.GetPoint(I)->Options();
      // poLinear on a point describes the span that leaves it, so the span arriving here is judged
      // by the point before.
      const bool PreviousLinear = I > 0 && ACurve.GetPoint(I - 1)->Options().Contains(poLinear);
      const int At = Index[I];
      if (At < 0) continue;
      if (I > 0 && Options.Empty() && !PreviousLinear) TCNInterpolateConstraint::Class().AddConstraint(*Curve, At, false);
      // A knuckle between two straight spans gets no constraint; one with a curved span on either
      // side does.
      if (I > 0 && Options.Contains(poKnuckled) && (!PreviousLinear || !Options.Contains(poLinear)))
        TCNKnuckleConstraint::Class().AddConstraint(*Curve, At, false);
      // A straight span needs both of its ends.
      if (Options.Contains(poLinear) && Index[I + 1] == At + 1) TCNStraightConstraint::Class().AddConstraint(*Curve, At, At + 1);
    }
    TCNPlaneType Type = ptNone;
    // The network names a plane by the axis across it: a curve in XY has a constant Z. Other
    // orientations get no plane constraint.
    switch (ACurve.Plane().Orientation()) {
    case poXY: Type = ptZ; break;
    case poYZ: Type = ptX; break;
    case poXZ: Type = ptY; break;
    default: break;
    }
    if (Type != ptNone) {
      TCNPlaneConstraint::AddConstraint(*Curve);
      if (TCNPlaneConstraint* Plane = Curve->Constraints().Plane()) Plane->SetPlaneType(Type);
    }
    TCNCurveOptions Options = Curve->CurveOptions();
    Options.Include(coFitChordLength);
    Curve->SetCurveOptions(Options);
    Curve->SetRibbonTangentType(RibbonTangentOfSeasafeTangent(ACurve.Tangent()));
    // The curve is updated before it enters the store, where later curves may look it up and cut
    // it. After the move Curve is empty.
    Curve->Update();
    FManager.Add(std::move(Curve));
  }

  // A neighbour's position serves as a guide when it is a plain point.
  static bool Plain(TSeasafeCurve& ACurve, int AIndex) {
    return AIndex >= 0 && AIndex < ACurve.Count() && !ACurve.GetPoint(AIndex)->IsReferencePoint();
  }

  // AGuide is set only when the result is true. Neighbours at (0, 0, 0) and (4, 2, 0) give (2, 1,
  // 0).
  static bool Guide(TSeasafeCurve& ACurve, int AIndex, TMVector& AGuide) {
    const bool Before = Plain(ACurve, AIndex - 1);
    const bool After = Plain(ACurve, AIndex + 1);
    if (Before && After) AGuide = VectorMidPoint(ACurve.GetPoint(AIndex - 1)->Position(), ACurve.GetPoint(AIndex + 1)->Position());
    else if (Before) AGuide = ACurve.GetPoint(AIndex - 1)->Position();
    else if (After) AGuide = ACurve.GetPoint(AIndex + 1)->Position();
    return Before || After;
  }

  bool AddTiedPoint(TSeasafeCurve& ACurve, int AIndex, TCNCurve& ATarget) {
    TSeasafePointReference& Reference = ACurve.GetPoint(AIndex)->Reference();
    const std::string Name = Reference.Name();
    const TMPlane Plane = Reference.IntersectionPlane();
    auto* R = dynamic_cast<TCNCurve*>(FManager.FindNode(Name));
    // A missing node and a node that is no curve both end as null here. The negated comparison
    // also refuses a normal whose length is not a number.
    if (R == nullptr || !(VectorLength(Plane.Normal) > 0)) return false;
    const TSeasafeIntersectionPoints Cuts(*R, Plane);
    if (Cuts.Count() == 0) {
      char Line[512];
      std::snprintf(Line, sizeof(Line), "CNImportSeasafe - Point %d on %s cannot be evaluated, no intersections with %s found",
                    AIndex, ACurve.Name().c_str(), Name.c_str());
      GlobalConsole->Writeln(Line);
      return false;
    }
    if (Cuts.Count() == 1) {
      Cuts.First().AddToCurve(ATarget);
      return true;
    }
    // Here the distance to the curve's own plane is not used to choose between several crossings;
    // the neighbouring points decide instead.
    if (ACurve.Plane().Orientation() == poNone || Reference.IntersectUsingCurvePlane()) {
      TMVector At;
      // Without a plain neighbour nothing tells the crossings apart.
      if (!Guide(ACurve, AIndex, At)) return false;
      NearestTo(Cuts, At).AddToCurve(ATarget);
      return true;
    }
    NearestTo(Cuts, ACurve.Plane().Plane()).AddToCurve(ATarget);
    return true;
  }

  TCNManager& FManager;
  TSeasafe& FSeasafe;
};

} // namespace

TCNRibbonTangentType RibbonTangentOfSeasafeTangent(TSeasafeCurveTangent ATangent) {
  switch (ATangent) {
  case ctKnuckle: return rtcKnuckle;
  case ctTangent: return rtcTangentialToCurve;
  default: return rtcNone;
  }
}

void SeasafeToCNNodes(TCNManager& AManager, TSeasafe& ASeasafe) {
  // The guard needs a name so that it lives until the function returns or an exception leaves it.
  const TCNElasticOff Off;
  TSeasafeTranslation(AManager, ASeasafe).Run();
}

} // namespace hulvane
