#pragma once
// A small ship as a curve network, shared by the hull tests: stern, middle-body keel and stem on
// the centreline, a transom, a deck edge, flat-of-side and flat-of-bottom boundaries (ribbon
// tangential to the curve), two identical midship sections 10 apart (the ends of a parallel
// middle body), one section forward and one aft. The network is closed: every curve is tied to
// the curves it meets at a point both pass through. A tie to a point the host passes through (an
// end, or a point tied itself) refers to that point; a section's tie to the stem, stern or deck
// is a bead where the host crosses its plane; the flat of side and of bottom end on beads where
// the midship sections pass nearest their control points at the foot of the side and the end of
// the bottom. The variant with one midship section (no keel) takes a stem of the caller's
// choice, for bulbous or odd stems.
//
// The exchange and variation tests take the flats ending on the midship sections' control points
// themselves, in the side's and the bottom's planes (ShipFlatsOnControlPoints): there the network
// is open, the sections passing up to 0.17 from those points.
//
// X runs forward (transom near X = 5, stem top at X = 90), Y is the half-breadth (5 at the
// midship sections), Z up (keel at 0, deck at 6).
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "kernel/BSplineClosestPoint.h"

namespace hulvane::testing {

// Point AIndex of ACurve becomes a reference to point AHostIndex of AHost (taking its position).
inline TCNPointIndexReference* ShipTieToPoint(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AHostIndex) {
  auto Ref = std::make_unique<TCNPointIndexReference>(&ACurve);
  Ref->SetReferencedCurve(&AHost);
  Ref->SetPointIndex(AHostIndex);
  Ref->SetPosition(AHost.GetPoint(AHostIndex)->Position());
  auto* Raw = static_cast<TCNPointIndexReference*>(ACurve.Insert(AIndex, std::move(Ref)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

// Point AIndex of ACurve becomes a bead on AHost at the host's point nearest APosition.
inline TCNBead* ShipTieOnto(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, const TMVector& APosition) {
  auto Bead = std::make_unique<TCNBead>(&ACurve);
  Bead->SetReferencedCurve(&AHost);
  Bead->SetPosition(APosition);
  auto* Raw = static_cast<TCNBead*>(ACurve.Insert(AIndex, std::move(Bead)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

// Point AIndex of the section ACurve becomes a bead on AHost where the host crosses the section's
// plane (X of the host's point AHostIndex), nearest that point. An inner point of a B-spline is a
// control point the curve passes near, not through: a section tied to it would start off its host
// and the network would not be closed. The bead lies on the host and in the section's plane.
inline TCNBead* ShipTieToCrossing(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AHostIndex) {
  const TMVector Near = AHost.GetPoint(AHostIndex)->Position();
  const TMPlane Plane{{1, 0, 0}, Near.X};
  TMVector At = Near;
  if (auto Crossings = BSplinePlaneIntersections(Plane, AHost.BSpline().BSpline())) {
    double Best = std::numeric_limits<double>::max();
    for (int I = 0; I < Crossings->Count(); ++I) {
      const TRPoint& P = *Crossings->GetPoint(I);
      const double D = std::hypot(P.X - Near.X, P.Y - Near.Y, P.Z - Near.Z);
      if (D < Best) {
        Best = D;
        At = {P.X, P.Y, P.Z};
      }
    }
  }
  return ShipTieOnto(ACurve, AIndex, AHost, At);
}

// Point AIndex of ACurve becomes a bead on AHost where the host passes nearest its control point
// AHostIndex: a curve that ends on an inner point of another meets it where that curve really
// runs.
inline TCNBead* ShipTieNearPoint(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AHostIndex) {
  const TMVector At = BSplineClosestPoint(AHost.BSpline().BSpline(), AHost.GetPoint(AHostIndex)->Position());
  return ShipTieOnto(ACurve, AIndex, AHost, At);
}

// A new curve of the manager through the points, added to the node list.
inline TCNCurve* ShipAddCurve(CrossnetFakeManager& AManager, TCNNodeList& ANodes, const std::string& AName,
                              const std::vector<TMVector>& APoints) {
  TCNCurve* C = AManager.Add<TCNCurve>(AName);
  for (const TMVector& P : APoints) C->Add(P);
  ANodes.Add(C);
  return C;
}

// The midship section's points: keel, end of the flat bottom, bilge, foot of the flat side, deck.
inline std::vector<TMVector> ShipMidshipPoints(double X) {
  return {{X, 0, 0}, {X, 3, 0}, {X, 4.6, 0.4}, {X, 5, 2}, {X, 5, 6}};
}

// The usual stem from the forward midship section at X0 over the forefoot to the deck at X = 90;
// the points are the B-spline's control points, so the stem passes near, not through, them.
inline std::vector<TMVector> ShipPlainStem(double X0) { return {{X0, 0, 0}, {70, 0, 0}, {85, 0, 1}, {90, 0, 6}}; }

// A bulbous stem (its points are the B-spline's control points): forward to a tip near
// X = 92.6, Z = 2.2, back to a root near X = 88.7, Z = 4.4, then up to the deck.
inline std::vector<TMVector> ShipBulbousStem(double X0) {
  return {{X0, 0, 0},   {70, 0, 0}, {88, 0, 0.8}, {94, 0, 2},  {91, 0, 3.3},
          {88, 0, 4.2}, {89, 0, 5}, {90, 0, 5.6}, {90.5, 0, 6}};
}

// The flats' ends on the midship sections' control points rather than on the sections.
inline constexpr bool ShipFlatsOnControlPoints = false;

struct ShipNetwork {
  CrossnetFakeManager Manager;
  // In dependency order: every curve after the curves it refers to.
  TCNNodeList Nodes;
  TCNCurve* MidshipAft = nullptr;
  TCNCurve* MidshipForward = nullptr; // the same curve as MidshipAft in the one-section variant
  TCNCurve* Keel = nullptr;           // none in the one-section variant
  TCNCurve* Stem = nullptr;
  TCNCurve* Stern = nullptr;
  TCNCurve* Transom = nullptr;
  TCNCurve* Deck = nullptr;
  TCNCurve* SectionAft = nullptr;
  TCNCurve* SectionForward = nullptr;
  TCNCurve* FlatOfSide = nullptr;
  TCNCurve* FlatOfBottom = nullptr;

  // The two-section ship with the plain stem.
  ShipNetwork() : ShipNetwork(true, ShipPlainStem(50)) {}

  // The stem's second point must lie at (70, 0, 0), where the forward section starts. The flats
  // end on the midship sections, or with ShipFlatsOnControlPoints beside them.
  ShipNetwork(bool ATwoMidshipSections, const std::vector<TMVector>& AStem, bool AClosedFlats = true) {
    const double XA = ATwoMidshipSections ? 40 : 45;
    const double XF = ATwoMidshipSections ? 50 : 45;
    MidshipAft = Curve(ATwoMidshipSections ? "MidshipAft" : "Midship", ShipMidshipPoints(XA));
    MidshipForward = ATwoMidshipSections ? Curve("MidshipForward", ShipMidshipPoints(XF)) : MidshipAft;
    if (ATwoMidshipSections) {
      Keel = Curve("Keel", {{XA, 0, 0}, {XF, 0, 0}});
      ShipTieToPoint(*Keel, 0, *MidshipAft, 0);
      ShipTieToPoint(*Keel, 1, *MidshipForward, 0);
    }
    Stem = Curve("Stem", AStem);
    ShipTieToPoint(*Stem, 0, *MidshipForward, 0);
    Stern = Curve("Stern", {{XA, 0, 0}, {20, 0, 0.5}, {5, 0, 2}});
    ShipTieToPoint(*Stern, 0, *MidshipAft, 0);
    Transom = Curve("Transom", {{5, 0, 2}, {5.2, 2.5, 2.5}, {5.5, 4, 6}});
    ShipTieToPoint(*Transom, 0, *Stern, 2);
    Deck = Curve("Deck", {{5.5, 4, 6}, {20, 4.6, 6}, {XA, 5, 6}, {XF, 5, 6}, {70, 4, 6}, {90, 0, 6}});
    ShipTieToPoint(*Deck, 0, *Transom, 2);
    ShipTieToPoint(*Deck, 2, *MidshipAft, 4);
    if (ATwoMidshipSections)
      ShipTieToPoint(*Deck, 3, *MidshipForward, 4);
    else
      Deck->Delete(3);
    const int DeckForward = ATwoMidshipSections ? 4 : 3;
    ShipTieToPoint(*Deck, Deck->Count() - 1, *Stem, Stem->Count() - 1);
    SectionAft = Curve("SectionAft", {{20, 0, 0.5}, {20, 2, 0.8}, {20, 3.6, 2.5}, {20, 4.6, 6}});
    ShipTieToCrossing(*SectionAft, 0, *Stern, 1);
    ShipTieToCrossing(*SectionAft, 3, *Deck, 1);
    SectionForward = Curve("SectionForward", {{70, 0, 0}, {70, 2, 0.3}, {70, 3.5, 2}, {70, 4, 6}});
    ShipTieToCrossing(*SectionForward, 0, *Stem, 1);
    ShipTieToCrossing(*SectionForward, 3, *Deck, DeckForward);
    FlatOfSide = Curve("FlatOfSide", {{30, 5, 3}, {XA, 5, 2}, {XF, 5, 2}, {60, 5, 3}});
    FlatOfBottom = Curve("FlatOfBottom", {{30, 1, 0}, {XA, 3, 0}, {XF, 3, 0}, {65, 1, 0}});
    if (!ATwoMidshipSections) {
      FlatOfSide->Delete(2);
      FlatOfBottom->Delete(2);
    }
    const auto Tie = [&](TCNCurve& AFlat, int AIndex, TCNCurve& AMidship, int AMidshipIndex) {
      if (AClosedFlats)
        ShipTieNearPoint(AFlat, AIndex, AMidship, AMidshipIndex);
      else
        ShipTieToPoint(AFlat, AIndex, AMidship, AMidshipIndex);
    };
    Tie(*FlatOfSide, 1, *MidshipAft, 3);
    Tie(*FlatOfBottom, 1, *MidshipAft, 1);
    if (ATwoMidshipSections) {
      Tie(*FlatOfSide, 2, *MidshipForward, 3);
      Tie(*FlatOfBottom, 2, *MidshipForward, 1);
    }
    FlatOfSide->SetRibbonTangentType(rtcTangentialToCurve);
    FlatOfBottom->SetRibbonTangentType(rtcTangentialToCurve);
    Nodes.Update();
  }

  TCNCurve* Curve(const std::string& AName, const std::vector<TMVector>& APoints) {
    return ShipAddCurve(Manager, Nodes, AName, APoints);
  }
};

} // namespace hulvane::testing
