#pragma once
// Crossnet hulls for the form transformation tests, each as one network surface in a surface
// combination whose sewn manifold the transformation copies:
//   - the default form curves of the monohull form-curve generator, copied into a node store,
//     with one X-plane section in the run and one in the entrance, each made of beads on the
//     curves it crosses (sections are not topology curves, so their edges are pruned);
//   - the same hull without a parallel middle body;
//   - the small ship with a bulbous stem of the hull tests (one midship section, curves tied by
//     point-index references).
// The console lines of the generations are kept (in Lines), so that tests can read them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "hullgen/monohull/MonohullFormCurves.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"

namespace hulvane::testing {

// The console's lines are kept by the node store of the network entity tests while it lives.
using CFTConsoleLines = CNEntityNodeStore;

// The first kept line that starts with the text; empty when none.
inline std::string CFTLineStartingWith(const std::vector<std::string>& ALines, const std::string& AText) {
  for (const std::string& L : ALines)
    if (L.rfind(AText, 0) == 0) return L;
  return {};
}

// A section in the plane X = AX made of beads on every curve that crosses the plane, ordered
// from the keel up (by Z, then Y), with one free point between the two lowest beads, held in its
// plane by a plane constraint.
inline void CFTAddSectionBeads(TCNCurve& ASection, const std::vector<TCNCurve*>& ACurves, double AX) {
  struct Crossing {
    TCNCurve* Host;
    TMVector Position;
  };
  std::vector<Crossing> Crossings;
  const TMPlane Plane{{1, 0, 0}, AX};
  for (TCNCurve* C : ACurves) {
    C->Update();
    const TMaxMin Box = C->Representation().Size();
    if (Box.MinX > AX || Box.MaxX < AX) continue;
    const TCNBeadAddress A = C->F(Plane);
    if (!IsValidBeadAddress(A)) continue;
    Crossings.push_back({C, C->F(A)});
  }
  std::sort(Crossings.begin(), Crossings.end(), [](const Crossing& A, const Crossing& B) {
    if (std::fabs(A.Position.Z - B.Position.Z) > 1e-6) return A.Position.Z < B.Position.Z;
    return A.Position.Y < B.Position.Y;
  });
  for (size_t I = 0; I < Crossings.size(); ++I) {
    const Crossing& X = Crossings[I];
    auto Bead = std::make_unique<TCNBead>(&ASection);
    Bead->SetReferencedCurve(X.Host);
    Bead->SetPosition(X.Position);
    ASection.Add(std::move(Bead));
    // A free point between the two lowest crossings, which belongs to no other curve.
    if (I == 0 && Crossings.size() > 1) {
      const TMVector& Q = Crossings[1].Position;
      ASection.Add(TMVector{AX, (X.Position.Y + Q.Y) / 2, (X.Position.Z + Q.Z) / 2 - 0.05});
    }
  }
  TCNPlaneConstraint::AddConstraint(ASection);
  ASection.Constraints().Plane()->SetPlaneType(ptX);
}

// The hull of the default form curves in a node store.
struct CFTFormCurvesHull : CNEntityNodeStore {
  std::vector<TCNCurve*> FormCurves;
  TCNCurve* RunSection = nullptr;
  TCNCurve* EntranceSection = nullptr;
  TCNSurface* Surface = nullptr;
  TCNSurfaceCombination* Combination = nullptr;
  std::unique_ptr<TCNMonohullTopology> Topology;
  double RunX = 0, EntranceX = 0;

  explicit CFTFormCurvesHull(bool AParallelMiddleBody = true) {
    TCNMonohullFormCurves Generator;
    Generator.SetHasParallelMiddleBody(AParallelMiddleBody);
    TCNCurves& Curves = Generator.Curves();
    Store.Assign(Curves, auUpdateAll);
    for (int I = 0; I < Store.Nodes().Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(Store.Nodes().GetNode(I))) {
        C->SetManager(&Store);
        FormCurves.push_back(C);
      }
    const double Aft = Generator.ParallelMiddleBodyAft();
    const double Forward = Generator.ParallelMiddleBodyForward();
    RunX = Aft * 0.55;
    EntranceX = Forward + (Generator.Length() - Forward) * 0.45;
    RunSection = AddSection("RunSection", RunX);
    EntranceSection = AddSection("EntranceSection", EntranceX);
    Surface = Node<TCNSurface>("Hull");
    for (TCNCurve* C : FormCurves) Surface->Curves().Add(C);
    Surface->Curves().Add(RunSection);
    Surface->Curves().Add(EntranceSection);
    Combination = Node<TCNSurfaceCombination>("HullCombination");
    Combination->Surfaces().Add(Surface);
    Store.Update();
    TCNNodeList All;
    for (TCNCurve* C : FormCurves) All.Add(C);
    All.Add(RunSection);
    All.Add(EntranceSection);
    Topology = std::make_unique<TCNMonohullTopology>(&All);
  }
  ~CFTFormCurvesHull() { Topology.reset(); }
  CFTFormCurvesHull(const CFTFormCurvesHull&) = delete;
  CFTFormCurvesHull& operator=(const CFTFormCurvesHull&) = delete;

  TCNCurve* AddSection(const std::string& AName, double AX) {
    TCNCurve* S = Node<TCNCurve>(AName);
    CFTAddSectionBeads(*S, FormCurves, AX);
    return S;
  }
  TManifold& Manifold() { return Combination->Manifold(); }
  // Every curve of the hull: the form curves and both sections.
  std::vector<TCNCurve*> AllCurves() const {
    std::vector<TCNCurve*> Result = FormCurves;
    Result.push_back(RunSection);
    Result.push_back(EntranceSection);
    return Result;
  }
};

// The small ship with a bulbous stem, as one surface in a combination.
struct CFTBulbousShip {
  CFTConsoleLines Console;
  ShipNetwork Ship{false, ShipBulbousStem(45)};
  TCNSurface* Surface = nullptr;
  TCNSurfaceCombination* Combination = nullptr;

  CFTBulbousShip() {
    Surface = Ship.Manager.Add<TCNSurface>("Ship");
    for (int I = 0; I < Ship.Nodes.Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(Ship.Nodes.GetNode(I))) Surface->Curves().Add(C);
    Combination = Ship.Manager.Add<TCNSurfaceCombination>("ShipCombination");
    Combination->Surfaces().Add(Surface);
    Surface->Update();
    Combination->Update();
  }
  TManifold& Manifold() { return Combination->Manifold(); }
  std::vector<TCNCurve*> AllCurves() {
    std::vector<TCNCurve*> Result;
    for (int I = 0; I < Ship.Nodes.Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(Ship.Nodes.GetNode(I))) Result.push_back(C);
    return Result;
  }
};

} // namespace hulvane::testing
