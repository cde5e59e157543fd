// The document finds a Crossnet entity by the name of its network node however the node comes
// by a new name: renamed by the network itself, through the entity, typed by the user, copied
// back from another entity (undo) or exchanged for another node.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNParameter.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace {

struct TRenamedKind {
  const char* What;
  std::function<std::unique_ptr<TGeometry>()> Make;
  std::function<TCNNode&(TGeometry&)> Node;
};

const TRenamedKind RenamedKinds[] = {
    {"curve", [] { return std::make_unique<TGeoCNCurve>(); },
     [](TGeometry& G) -> TCNNode& { return static_cast<TGeoCNCurve&>(G).CNCurve(); }},
    {"surface", [] { return std::make_unique<TGeoCNSurface>(); },
     [](TGeometry& G) -> TCNNode& { return static_cast<TGeoCNSurface&>(G).Surface(); }},
    {"parameter", [] { return std::make_unique<TGeoCNParameter>(); },
     [](TGeometry& G) -> TCNNode& { return static_cast<TGeoCNParameter&>(G).Parameter(); }},
    {"topology point", [] { return std::make_unique<TGeoCNTopologyPoint>(); },
     [](TGeometry& G) -> TCNNode& { return static_cast<TGeoCNTopologyPoint&>(G).Point(); }},
    {"lofting", [] { return std::make_unique<TGeoCNLofting>(); },
     [](TGeometry& G) -> TCNNode& { return *static_cast<TGeoCNLofting&>(G).LoftSurface(); }},
    {"surface group", [] { return std::make_unique<TGeoCNSurfaceGroup>(); },
     [](TGeometry& G) -> TCNNode& { return static_cast<TGeoCNSurfaceGroup&>(G).SetNode(); }},
};

struct TRenamePath {
  const char* What;
  std::function<void(TGeometry&, TCNNode&, const std::string&)> Rename;
};

const TRenamePath RenamePaths[] = {
    {"the network renames the node", [](TGeometry&, TCNNode& N, const std::string& S) { N.SetName(S); }},
    {"the entity is renamed", [](TGeometry& G, TCNNode&, const std::string& S) { G.SetName(S); }},
    {"the user types the name", [](TGeometry& G, TCNNode&, const std::string& S) { G.SetUIName(S); }},
    {"another entity is copied onto it",
     [](TGeometry& G, TCNNode&, const std::string& S) {
       std::unique_ptr<TGeometry> Other = G.Copy();
       ASSERT_NE(Other, nullptr);
       Other->SetName(S);
       G.Assign(*Other);
     }},
};

class CNNodeRenames : public ::testing::Test {
protected:
  CNNodeRenames() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    CNEntityRegisterSurfaceSetClasses();
    RegisterGeometryClass(GeoCNParameterClass());
    RegisterGeometryClass(GeoCNTopologyPointClass());
  }
  ~CNNodeRenames() override { GlobalConsole->SetWritelnProc(Previous); }

  // The name finds the entity, the old one nothing, and a new name is never the taken one.
  void ExpectFoundAs(TGeometry* AEntity, const std::string& AName, const std::string& AOldName) {
    EXPECT_EQ(AEntity->GetName(), AName);
    EXPECT_EQ(Doc.GetObjectByName(AName), AEntity);
    EXPECT_EQ(Doc.GetObjectByName(LowerCase(AName)), AEntity);
    EXPECT_EQ(Doc.GetObjectByName(AOldName), nullptr);
    EXPECT_NE(Doc.UniqueName(AName), AName);
    EXPECT_EQ(Doc.UniqueName(AOldName), AOldName);
  }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
};

TEST_F(CNNodeRenames, EveryPathOfEveryKindKeepsTheLookUp) {
  for (const TRenamedKind& Kind : RenamedKinds)
    for (const TRenamePath& Path : RenamePaths) {
      SCOPED_TRACE(std::string(Kind.What) + ": " + Path.What);
      Doc.Clear();
      TGeometry* Entity = Doc.Add(Kind.Make());
      Entity->SetName("First");
      ExpectFoundAs(Entity, "First", "Before");
      Path.Rename(*Entity, Kind.Node(*Entity), "Second");
      ExpectFoundAs(Entity, "Second", "First");
      // A change of letter case only, and back to a name another entity of the kind had.
      Path.Rename(*Entity, Kind.Node(*Entity), "SECOND");
      ExpectFoundAs(Entity, "SECOND", "First");
      Path.Rename(*Entity, Kind.Node(*Entity), "First");
      ExpectFoundAs(Entity, "First", "Second");
    }
}

TEST_F(CNNodeRenames, ACurveGivenAnotherNodeIsFoundByThatNodesName) {
  auto* Curve = static_cast<TGeoCNCurve*>(Doc.Add(std::make_unique<TGeoCNCurve>()));
  Curve->SetName("Old");
  auto Node = std::make_unique<TCNCurve>();
  Node->SetName("Exchanged");
  Curve->AssignCurve(std::move(Node));
  ExpectFoundAs(Curve, "Exchanged", "Old");
  // The old node's renames no longer reach the entity; the new one's do.
  Curve->CNCurve().SetName("Later");
  ExpectFoundAs(Curve, "Later", "Exchanged");
}

TEST_F(CNNodeRenames, ANodeRenamedBeforeItsEntityJoinsIsFiledUnderItsName) {
  auto Made = std::make_unique<TGeoCNCurve>();
  Made->CNCurve().SetName("Early");
  TGeometry* Curve = Doc.Add(std::move(Made));
  ExpectFoundAs(Curve, "Early", "CNCurve1");
  // Gone from the list: a rename of its node reaches no list.
  std::unique_ptr<TGeometry> Removed = Doc.Remove(Curve);
  static_cast<TGeoCNCurve&>(*Removed).CNCurve().SetName("Late");
  EXPECT_EQ(Doc.GetObjectByName("Late"), nullptr);
  EXPECT_EQ(Doc.GetObjectByName("Early"), nullptr);
}

} // namespace
} // namespace hulvane
