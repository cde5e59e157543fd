// The document finds a Crossnet entity by the name of its network node however the node comes
// by a new name: renamed by the network itself, through the entity, typed by the user, copied
// back from another entity (undo) or exchanged for another node. A rename by the user is one undo
// step: undoing it brings the old name back to entity and node, redoing it the new one.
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

// A change made as a command of the document makes it: inside one update of the entity's list.
void InUpdate(TGeometry& G, const std::function<void()>& Change) {
  G.Owner()->BeginUpdate({});
  Change();
  G.Owner()->EndUpdate(false);
}

// The ways a user renames an entity; each is one step of the document's undo.
const TRenamePath UserRenamePaths[] = {
    {"the entity is renamed",
     [](TGeometry& G, TCNNode&, const std::string& S) { InUpdate(G, [&] { G.SetName(S); }); }},
    {"the entity is renamed outside an update", [](TGeometry& G, TCNNode&, const std::string& S) { G.SetName(S); }},
    {"the user types the name",
     [](TGeometry& G, TCNNode&, const std::string& S) { InUpdate(G, [&] { G.SetUIName(S); }); }},
    {"a script line sets .Name",
     [](TGeometry& G, TCNNode&, const std::string& S) {
       static_cast<TGeometryInterface&>(*G.Owner()).Command(G.GetName() + ".Name = \"" + S + "\"");
     }},
};

TEST_F(CNNodeRenames, UndoingARenameBringsTheOldNameBackAndRedoTheNewOne) {
  for (const TRenamedKind& Kind : RenamedKinds)
    for (const TRenamePath& Path : UserRenamePaths) {
      SCOPED_TRACE(std::string(Kind.What) + ": " + Path.What);
      Doc.Clear();
      std::unique_ptr<TGeometry> Made = Kind.Make();
      // Empty entities are purged at the end of an update; these stand for entities with data.
      TGeomStyles Style = Made->Style();
      Style.Include(gsDoNotPurge);
      Made->SetStyle(Style);
      TGeometry* Entity = Doc.Add(std::move(Made));
      Entity->SetName("First");
      Doc.UndoManager()->Clear();
      const TUndoObjectId Id = Entity->SerialId();

      Path.Rename(*Entity, Kind.Node(*Entity), "Second");
      ExpectFoundAs(Entity, "Second", "First");
      EXPECT_EQ(Kind.Node(*Entity).Name(), "Second");
      ASSERT_EQ(Doc.UndoManager()->UndoStack().Count(), 1) << "one step per rename";

      Doc.Undo();
      Entity = Doc.FindBySerialId(Id);
      ASSERT_NE(Entity, nullptr);
      ExpectFoundAs(Entity, "First", "Second");
      EXPECT_EQ(Kind.Node(*Entity).Name(), "First");
      EXPECT_FALSE(Doc.CanUndo());
      ASSERT_TRUE(Doc.CanRedo());

      Doc.Redo();
      Entity = Doc.FindBySerialId(Id);
      ASSERT_NE(Entity, nullptr);
      ExpectFoundAs(Entity, "Second", "First");
      EXPECT_EQ(Kind.Node(*Entity).Name(), "Second");

      // Undone again after the redo, the old name is back once more.
      Doc.Undo();
      Entity = Doc.FindBySerialId(Id);
      ASSERT_NE(Entity, nullptr);
      ExpectFoundAs(Entity, "First", "Second");
    }
}

} // namespace
} // namespace hulvane
