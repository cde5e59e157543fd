// How the live hydrostatics and section-area docks follow a document: what they show, the entity
// combo, the "Select" button, the shown hull's changes and deletion, and a change of document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisDocks.h"
#include "analysis/AnalysisFixtures.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "hydrostatics/ZtHydro.h"
#include "model/document/GeometryInterface.h"
#include "model/document/GeometryServer.h"

namespace hulvane {
namespace analysis_docks_test {

// What a window would show, as the follower tells it.
struct TShownRecord {
  // Each call is appended, null included, so the size counts how often the window was told to show
  // something and back() is what it shows now.
  std::vector<TGeometryFrameObject*> Shown;
  std::string ComboText = NoneSelectedText;
  std::vector<std::string> Items;
  bool SelectEnabled = false;
};

// Two documents feed one server, and the follower's callbacks write into Record, so a test can
// compare what the window was told with what the follower holds. The base is written
// ::testing::Test because inside hulvane a plain testing could mean the fixtures' own namespace.
class AnalysisDockFollowerTest : public ::testing::Test {
protected:
  AnalysisDockFollowerTest() {
    // The server gets its geometry through this hook, answered here with its own active list, so
    // lookups move along when another document is activated.
    Server.SetOnGeometry([this](TGeometryList*& AList) { AList = Server.ActiveList(); });
    for (TGeometryInterface* D : {&Doc, &Other})
      D->OnMessage = [this](TGeoMessage& AMessage) { Server.DispatchMessage(AMessage); };
    // The order of these adds is the order the combo tests expect. The polyline stands between the
    // two named hulls, so a list that failed to skip it would show at once.
    BoxA = AddBox(Doc, "BoxA", 10, 3, 2, 0.8);
    Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
    Line->SetName("Line");
    BoxB = AddBox(Doc, "BoxB", 6, 2, 1.5, 1);
    Unnamed = AddBox(Doc, "", 4, 1, 1, 0.5);
    OtherBox = AddBox(Other, "Pontoon", 8, 4, 1, 0.4);
    // A message of a document makes it the active one.
    Server.Activate(&Doc);
  }

  static TGeoBox* AddBox(TGeometryInterface& ADoc, const std::string& AName, double L, double B, double D, double T) {
    auto Box = std::make_unique<TGeoBox>();
    // A box of L x B at draught T is expected to displace L * B * T; for BoxA that is 10 * 3 * 0.8
    // = 24.
    Box->Box().SetBox(L, B, D, L / 2, 0, D / 2);
    Box->SetName(AName);
    // The document takes ownership, and the returned pointer is only borrowed. The cast holds
    // because the entity just added is a TGeoBox.
    auto* Added = static_cast<TGeoBox*>(ADoc.Add(std::move(Box)));
    Added->SetDesignDraught(T);
    return Added;
  }

  std::unique_ptr<TAnalysisDockFollower> MakeFollower() {
    // The callbacks are set before RefreshDocumentControls, so the first combo items already reach
    // Record. They capture the fixture, so the follower must not outlive it; as a local of the
    // test body it goes first.
    auto F = std::make_unique<TAnalysisDockFollower>(&Server);
    F->OnShow = [this](TGeometryFrameObject* AObject) { Record.Shown.push_back(AObject); };
    F->OnComboText = [this](const std::string& AText) { Record.ComboText = AText; };
    F->OnComboItems = [this](const std::vector<std::string>& AItems) { Record.Items = AItems; };
    F->OnSelectEnabled = [this](bool AEnabled) { Record.SelectEnabled = AEnabled; };
    F->RefreshDocumentControls();
    return F;
  }

  void SelectOnly(TGeometry* AEntity) {
    Doc.SelectNone();
    Doc.Select(AEntity);
  }

  // Declared before the documents and so destroyed after them: their OnMessage handlers call the
  // server, which must still exist if a document sends a message while it is torn down.
  TGeometryServer Server;
  TGeometryInterface Doc, Other;
  // Borrowed from the documents. A test that deletes an entity must also clear its pointer here.
  TGeoBox* BoxA = nullptr;
  TGeoBox* BoxB = nullptr;
  TGeoBox* Unnamed = nullptr;
  TGeoBox* OtherBox = nullptr;
  TGeoPline* Line = nullptr;
  TShownRecord Record;
};

TEST_F(AnalysisDockFollowerTest, KindsNamesAndComboItems) {
  EXPECT_EQ(AnalysisDockKind(nullptr), adkNothing);
  EXPECT_EQ(AnalysisDockKind(BoxA), adkHydrostatics);
  EXPECT_EQ(AnalysisDockKind(Line), adkNothing) << "a polyline has no hydrostatics";
  EXPECT_EQ(AnalysisDockEntityName(BoxA), "BoxA");
  EXPECT_EQ(AnalysisDockEntityName(Unnamed), "(" + Unnamed->EntityName() + ")");
  EXPECT_EQ(AnalysisDockEntityName(nullptr), "");
  // Named hulls in list order; neither the polyline nor the unnamed box.
  EXPECT_EQ(AnalysisDockComboItems(&Doc), (std::vector<std::string>{"BoxA", "BoxB", NoneSelectedText}));
  // Without a document the clearing item still stands, so the combo is not empty.
  EXPECT_EQ(AnalysisDockComboItems(nullptr), (std::vector<std::string>{NoneSelectedText}));
  // The items come from the names as they are now: once named, the fourth entity joins after BoxB
  // and before the clearing item.
  Unnamed->SetName("Barge");
  EXPECT_EQ(AnalysisDockComboItems(&Doc), (std::vector<std::string>{"BoxA", "BoxB", "Barge", NoneSelectedText}));
}

TEST_F(AnalysisDockFollowerTest, SelectButtonFollowsTheSelection) {
  SelectOnly(BoxA);
  auto F = MakeFollower();
  F->SelectFromDocument();
  ASSERT_EQ(F->Entity(), BoxA) << "the selected hull at creation";
  EXPECT_EQ(Record.ComboText, "BoxA");
  ASSERT_FALSE(Record.Shown.empty());
  EXPECT_EQ(Record.Shown.back(), BoxA);
  EXPECT_FALSE(Record.SelectEnabled);

  // No call to the follower stands between the selection and the check, so the button has to
  // change through notification alone.
  SelectOnly(BoxB);
  EXPECT_TRUE(Record.SelectEnabled) << "another hull is selected";
  F->SelectFromDocument();
  EXPECT_EQ(F->Entity(), BoxB);
  EXPECT_EQ(Record.Shown.back(), BoxB);
  EXPECT_FALSE(Record.SelectEnabled);
  SelectOnly(BoxA);
  EXPECT_TRUE(Record.SelectEnabled);
  SelectOnly(BoxB);
  EXPECT_FALSE(Record.SelectEnabled) << "the shown hull selected again";
  SelectOnly(Line);
  EXPECT_FALSE(Record.SelectEnabled) << "a polyline has no hydrostatics";
  // SelectOnly would drop the first hull, so both are selected by hand. Each could be shown alone,
  // but two give no single hull to take.
  Doc.SelectNone();
  Doc.Select(BoxA);
  Doc.Select(BoxB);
  EXPECT_FALSE(Record.SelectEnabled) << "two selected";
}

TEST_F(AnalysisDockFollowerTest, NamesTypedAndChosen) {
  auto F = MakeFollower();
  // Setting up the follower may already have called OnShow, so the counts below are relative to
  // this one.
  const size_t Shows = Record.Shown.size();
  F->SetEntityName("boxb");
  EXPECT_EQ(F->Entity(), BoxB) << "names compared without regard to case";
  EXPECT_EQ(Record.ComboText, "BoxB");
  EXPECT_EQ(Record.Shown.size(), Shows + 1);
  F->SetEntityName("BOXB");
  EXPECT_EQ(Record.Shown.size(), Shows + 1) << "the shown name again changes nothing";
  // Two failures with different results: a name that no entity has keeps BoxB, while the name of
  // an entity that cannot be shown clears the window.
  F->SetEntityName("Nobody");
  EXPECT_EQ(F->Entity(), BoxB) << "an unknown name leaves the window";
  F->SetEntityName("Line");
  EXPECT_EQ(F->Entity(), nullptr) << "an entity without hydrostatics clears";
  EXPECT_EQ(Record.ComboText, NoneSelectedText);

  // The combo: a name shows that hull, the last item clears.
  const int Count = static_cast<int>(Record.Items.size());
  // The items are BoxA, BoxB and the clearing text, so Count is 3 and index 2 clears.
  F->ChooseComboItem(0, Record.Items[0], Count);
  EXPECT_EQ(F->Entity(), BoxA);
  F->ChooseComboItem(Count - 1, Record.Items[Count - 1], Count);
  EXPECT_EQ(F->Entity(), nullptr);
  EXPECT_EQ(Record.Shown.back(), nullptr);

  // An unnamed hull shows as its kind in brackets.
  SelectOnly(Unnamed);
  F->SelectFromDocument();
  EXPECT_EQ(Record.ComboText, "(" + Unnamed->EntityName() + ")");
  EXPECT_EQ(F->EntityName(), Record.ComboText);
}

TEST_F(AnalysisDockFollowerTest, TheShownHullsChangesAndDeletion) {
  auto F = MakeFollower();
  F->SetEntityName("BoxA");
  const size_t Shows = Record.Shown.size();
  // A change of the hull (as an edit of its length) shows it again, with the new figures.
  BoxA->SetLength(12);
  BoxA->Update(false);
  // Only an increase is asked for, as the length change and the update may each show the hull.
  ASSERT_GT(Record.Shown.size(), Shows);
  EXPECT_EQ(Record.Shown.back(), BoxA);
  // The volume grows from 24 to 12 * 3 * 0.8 = 28.8, so figures kept from before the edit would
  // fail.
  EXPECT_NEAR(BoxA->GetHydrostatics().Volume, 12 * 3 * 0.8, 1e-6);
  // Another hull's change is not the window's business.
  const size_t AfterA = Record.Shown.size();
  BoxB->SetLength(7);
  BoxB->Update(false);
  EXPECT_EQ(Record.Shown.size(), AfterA);

  Doc.Delete(BoxA);
  // Cleared with the deletion, so that nothing later uses an entity the document has dropped.
  BoxA = nullptr;
  EXPECT_EQ(F->Entity(), nullptr);
  ASSERT_FALSE(Record.Shown.empty());
  EXPECT_EQ(Record.Shown.back(), nullptr) << "cleared to zeros";
  EXPECT_EQ(Record.ComboText, NoneSelectedText);
  EXPECT_EQ(Record.Items, (std::vector<std::string>{"BoxB", NoneSelectedText}));
}

TEST_F(AnalysisDockFollowerTest, AnotherDocumentClearsAndRefills) {
  auto F = MakeFollower();
  F->SetEntityName("BoxB");
  // The follower is not refreshed by hand; activation alone must clear BoxB and refill the items.
  Server.Activate(&Other);
  EXPECT_EQ(F->Document(), &Other);
  EXPECT_EQ(F->Entity(), nullptr) << "the hull is not in the active document";
  EXPECT_EQ(Record.ComboText, NoneSelectedText);
  EXPECT_EQ(Record.Items, (std::vector<std::string>{"Pontoon", NoneSelectedText}));
  // BoxA still exists in the first document, so only a lookup limited to the active one gives
  // null.
  F->SetEntityName("BoxA");
  EXPECT_EQ(F->Entity(), nullptr) << "names are looked up in the active document";
  F->SetEntityName("Pontoon");
  EXPECT_EQ(F->Entity(), OtherBox);
}

TEST_F(AnalysisDockFollowerTest, WithoutAServerNothingHappens) {
  // Made without MakeFollower, so the callbacks are unset as well as the server. The calls must
  // simply return; the last one has no result to check.
  TAnalysisDockFollower F(nullptr);
  EXPECT_EQ(F.Document(), nullptr);
  F.SetEntityName("BoxA");
  F.SelectFromDocument();
  EXPECT_EQ(F.Entity(), nullptr);
  F.RedrawDocument();
}

// What the docks show of a closed block mesh 10 x 1.5 x 2 floating at 1 beside the centreline
// (clear of it, touching it, on the port side): the block alone, never its mirror image.
TEST(AnalysisDockFigures, AClosedMeshBesideTheCentrelineIsOneBody) {
  // The block spans Y from 1 to 2.5, from 0 to 1.5 and from -1.5 to 0.
  for (double Y0 : {1.0, 0.0, -1.5}) {
    SCOPED_TRACE(Y0);
    TGeometryInterface Doc;
    auto M = std::make_unique<TGeoPGonlist>();
    testing::AddBlockFaces(M->PolygonList(), {0, Y0, 0}, 10, 1.5, 2);
    TGeometry* Mesh = Doc.Add(std::move(M));
    ASSERT_EQ(AnalysisDockKind(Mesh), adkHydrostatics);
    // Half of the depth of 2 is under water, which puts the centre of the immersed part at Z =
    // 0.5.
    Mesh->SetDesignDraught(1);
    const THydrostaticsSummary H = Mesh->GetHydrostatics();
    // 15 for the block alone. Counting a mirror image too would give 30 and pull the centre's Y to
    // 0.
    EXPECT_NEAR(H.Volume, 10 * 1.5 * 1, 1e-6);
    EXPECT_NEAR(H.X, 5, 1e-6);
    EXPECT_NEAR(H.Y, Y0 + 0.75, 1e-6);
    EXPECT_NEAR(H.Z, 0.5, 1e-6);
    EXPECT_NEAR(H.Bwl, 1.5, 1e-6);
    EXPECT_NEAR(H.WpArea, 15, 1e-6);
  }
}

} // namespace analysis_docks_test
} // namespace hulvane
