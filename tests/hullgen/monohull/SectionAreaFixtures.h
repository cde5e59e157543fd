#pragma once
// Hulls for the section area generator's tests: a ship-like one in real units, and one laid out
// so that normalised and real coordinates coincide (stations 0 .. 10, largest area 1), where
// expected values can be worked out by hand.
#include <memory>

#include "hullgen/monohull/SectionAreaGenerator.h"

namespace hulvane::testing {

// Transom at 0, forward end at 100, middle body 40 .. 55, largest section 150.
inline TSectionAreaSummary ShipSummary() {
  TSectionAreaSummary S;
  S.Breadth = 20;
  S.Draught = 8;
  S.Depth = 12;
  S.XAft = 0;
  S.XFwd = 100;
  S.XPMBAft = 40;
  S.XPMBFwd = 55;
  S.XMid = 50;
  S.MaxSectionArea = 150;
  return S;
}

// Eight control points, transom area 10, bulb area 15 over 4 beyond the forward end.
inline std::unique_ptr<TSectionAreaGenerator> MakeShipGenerator() {
  auto G = std::make_unique<TSectionAreaGenerator>(ShipSummary());
  G->SetControlPointCount(8);
  G->SetTransomArea(10);
  G->SetBulbArea(15);
  G->SetBulbLength(4);
  return G;
}

// Stations 0 .. 10 with the middle body 4 .. 6 at area 1: Aft = (0, 0), AftPMB = (4, 1),
// FwdPMB = (6, 1), Fwd = (10, 0.2), Bulb = (11, 0) in both coordinate systems.
inline TSectionAreaSummary UnitSummary() {
  TSectionAreaSummary S;
  S.XAft = 0;
  S.XFwd = 10;
  S.XPMBAft = 4;
  S.XPMBFwd = 6;
  S.XMid = 5;
  S.MaxSectionArea = 1;
  return S;
}

inline std::unique_ptr<TSectionAreaGenerator> MakeUnitGenerator(int ControlPoints = 6) {
  auto G = std::make_unique<TSectionAreaGenerator>(UnitSummary());
  G->SetControlPointCount(ControlPoints);
  G->SetTransomArea(0);
  G->SetBulbArea(0.2);
  G->SetBulbLength(1);
  return G;
}

} // namespace hulvane::testing
