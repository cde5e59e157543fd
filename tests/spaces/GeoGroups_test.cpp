/*
 * Exercises closed and open groups of geometry entities through a real document: creating them
 * from the selection, the context menu or macro text, changing them, exploding them, and saving
 * and loading them. A shared fixture owns the document, captures console lines and offers helpers
 * that build entities, run macros and push text through a load or a save. The tests rest on one
 * contrast: a closed group takes copies into its own list and the originals leave the document,
 * while an open group holds names and its members stay where they were. File tests compare exact
 * text, so line endings, field order and number format are part of what is checked.
 */
#include "spaces/GeoGroups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "kernel/PolygonList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "spaces/GeoOpening.h"
#include "GroupOpeningFixtures.h"

namespace hulvane {
namespace geo_groups_test {

void RegisterOnce() { testing::RegisterGroupOpeningClassesOnce(); }

// An entity kind that cannot be copied.
class TFixedEntity : public TGeometry {
public:
  TObject* GetData() const override { return nullptr; }
  // Answering false means a purge that asks this entity has no reason to drop it, so it leaves a
  // document only when a test or a group takes it out.
  bool RequiresPurge() override { return false; }
};

class GroupsTest : public ::testing::Test {
protected:
  // The test framework builds a new fixture for each test, so registration is requested again
  // every time and has to tolerate repetition. The console procedure is global, so the previous
  // one is saved before it is replaced.
  GroupsTest() {
    RegisterOnce();
    Saved = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Console.push_back(S); });
  }
  // The lambda installed by the constructor captures this fixture, so the old procedure has to go
  // back before the members are destroyed. The destructor body runs ahead of member destruction,
  // so whatever Doc prints while being torn down no longer reaches Console. Removing File is
  // harmless when no macro was run, since remove just returns false for a missing path.
  ~GroupsTest() override {
    GlobalConsole->SetWritelnProc(Saved);
    std::filesystem::remove(File);
  }

  // Both points share AName's Y, so the line's bounds have MaxY equal to Y; tests use this to see
  // which members count in a group's box. The document owns the entity, and the returned pointer
  // is only good while the entity stays there.
  TGeoPline* AddLine(const std::string& AName, double Y) {
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().Add(0, Y, 0);
    P->Polyline().Add(1, Y, 1);
    P->SetName(AName);
    return static_cast<TGeoPline*>(Doc.Add(std::move(P)));
  }
  // A closed box of polygons X X0..X1, Y Y0..Y1, Z Z0..Z1.
  TGeoPGonlist* AddBox(const std::string& AName, const TMaxMin& B) {
    auto G = std::make_unique<TGeoPGonlist>();
    // Corners 0 to 3 go round the MinZ rectangle and 4 to 7 repeat the same order at MaxZ, so
    // corner I + 4 lies directly above corner I.
    const TMVector C[8] = {{B.MinX, B.MinY, B.MinZ}, {B.MaxX, B.MinY, B.MinZ}, {B.MaxX, B.MaxY, B.MinZ},
                           {B.MinX, B.MaxY, B.MinZ}, {B.MinX, B.MinY, B.MaxZ}, {B.MaxX, B.MinY, B.MaxZ},
                           {B.MaxX, B.MaxY, B.MaxZ}, {B.MinX, B.MaxY, B.MaxZ}};
    // All six faces are wound so that their normals point outwards. For example 0, 3, 2, 1 runs
    // clockwise seen from above and faces down, while 4, 5, 6, 7 faces up. Reversing one face
    // alone would make the mesh inconsistent, and the volume test depends on this mesh.
    const int Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    for (const auto& F : Faces) G->PolygonList().Add(MakeQuad(C[F[0]], C[F[1]], C[F[2]], C[F[3]]));
    G->SetName(AName);
    return static_cast<TGeoPGonlist*>(Doc.Add(std::move(G)));
  }
  static TMaxMin Box(double X0, double X1, double Y0, double Y1, double Z0, double Z1) {
    TMaxMin B;
    B.MinX = X0, B.MaxX = X1, B.MinY = Y0, B.MaxY = Y1, B.MinZ = Z0, B.MaxZ = Z1;
    return B;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> N;
    for (TGeometry* G : Doc) N.push_back(G->GetName());
    return N;
  }
  // Goes through the class registry rather than calling GroupPopUpMenu, so entries added by the
  // selected entities' own classes would show up too. The captions are copied out because the menu
  // is gone when the method returns.
  std::vector<std::string> MenuCaptions() {
    TGMenuItem Sub;
    GeometryClasses().PopupMenu(Sub, Doc);
    std::vector<std::string> C;
    for (int I = 0; I < Sub.Count(); ++I) C.push_back(Sub.Items(I)->Caption);
    return C;
  }
  // Needs an exact caption and gives the first match, or null, so callers assert on the result
  // before clicking it.
  TGMenuItem* FindItem(TGMenuItem& Sub, const std::string& ACaption) {
    for (int I = 0; I < Sub.Count(); ++I)
      if (Sub.Items(I)->Caption == ACaption) return Sub.Items(I);
    return nullptr;
  }
  // Returns an empty string when the macro ran through and the error text otherwise; tests compare
  // with "" for success and search the text for failures.
  std::string RunMacro(const std::string& Text) { return testing::RunMacroText(Doc, File, Text); }
  std::string SaveText() {
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  // Takes the text through a real file, so the document's own loading path is used. A successful
  // load replaces the document's contents, so entity pointers fetched earlier must be looked up
  // again.
  void LoadText(const std::string& AText) {
    const std::filesystem::path Geo = std::filesystem::temp_directory_path() / "hulvane_groups_test.geo";
    {
      // Binary mode keeps the \r\n pairs as written on every platform. The inner scope closes the
      // stream, which flushes the text before the document opens the file.
      std::ofstream Out(Geo, std::ios::binary);
      Out << AText;
    }
    Doc.LoadFromFile(Geo.string());
    std::filesystem::remove(Geo);
  }
  // Matches a whole line, not a part of one, so expected texts must repeat the printed message to
  // the letter.
  bool ConsoleHas(const std::string& S) const {
    for (const auto& L : Console)
      if (L == S) return true;
    return false;
  }

  // Declared first and therefore destroyed last, after Console and the paths.
  TGeometryInterface Doc;
  std::vector<std::string> Console;
  TConsoleProcedure Saved;
  std::filesystem::path File = std::filesystem::temp_directory_path() / "hulvane_groups_test.cmd";
};

TEST_F(GroupsTest, TheContextMenuOffersGroupEntriesOnlyForMoreThanOneSelectedEntity) {
  // Entities of a kind that adds no entries of its own.
  for (const char* N : {"A", "B", "C"}) {
    auto E = std::make_unique<TFixedEntity>();
    E->SetName(N);
    // The style set is read, extended and written back, so gsCopy is added and the other styles
    // stay as they were.
    TGeomStyles Styles = E->Style();
    Styles.Include(gsCopy);
    E->SetStyle(Styles);
    Doc.Add(std::move(E));
  }
  Doc.GetObjectByName("A")->SetSelected(true);
  EXPECT_TRUE(MenuCaptions().empty()) << "one selected entity gets no group entries";
  Doc.GetObjectByName("B")->SetSelected(true);
  EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"Create Closed Group", "Create Open Group"}));

  Doc.SelectNone();
  auto G1Owned = std::make_unique<TGeoClosedGroup>();
  // The member is put straight into the group's list, because the group's own Add refuses an
  // entity that cannot be copied.
  G1Owned->GeometryList().Add(std::make_unique<TFixedEntity>());
  auto* G1 = static_cast<TGeoClosedGroup*>(Doc.Add(std::move(G1Owned)));
  G1->SetName("G1");
  G1->SetSelected(true);
  Doc.GetObjectByName("A")->SetSelected(true);
  // Two entities are selected here as well, but one of them is a closed group, so its Explode and
  // Edit entries appear instead of the two Create entries.
  EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"Explode G1", "Edit G1"}));

  // A submenu that already offers group entries gets no second set.
  TGMenuItem Sub;
  Sub.Add(CreateGeoMenuItem("Make Group", &Doc, {}));
  GroupPopUpMenu(Sub, Doc);
  EXPECT_EQ(Sub.Count(), 1);
}

TEST_F(GroupsTest, MenuEntriesActOnlyWhenClickedForTheirOwnDocument) {
  AddLine("A", 0)->SetSelected(true);
  AddLine("B", 1)->SetSelected(true);
  TGMenuItem Sub;
  GroupPopUpMenu(Sub, Doc);
  TGMenuItem* Create = FindItem(Sub, "Create Open Group");
  ASSERT_NE(Create, nullptr);
  // Calling the handler directly allows a sender other than the item itself, which Click() would
  // not. The count staying at 2 shows that the handler checks who sent the click.
  Create->OnClick(nullptr);
  EXPECT_EQ(Doc.Count(), 2) << "another sender does nothing";
  Create->Click();
  // The open group is added beside its members: A, B and the group make three. A closed group
  // would have left one.
  ASSERT_EQ(Doc.Count(), 3);
  auto* Group = dynamic_cast<TGeoOpenGroup*>(Doc.Last());
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->MemberNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(GroupsTest, AClosedGroupTakesCopiesAndLeavesWhatCannotBeCopied) {
  AddLine("A", 0)->SetSelected(true);
  AddLine("B", 1)->SetSelected(true);
  auto Fixed = std::make_unique<TFixedEntity>();
  Fixed->SetName("Fixed");
  Doc.Add(std::move(Fixed))->SetSelected(true);
  // All three entities are selected, but only A and B can be copied. They move into the group,
  // Fixed stays in the document and the group is appended after it.
  auto* Group = TGeoClosedGroup::CreateFromSelection(Doc);
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->Count(), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Fixed", Group->GetName()}));

  // Add itself refuses the entity that cannot be copied, with a console line, and keeps it.
  Console.clear();
  Group->Add(Doc.GetObjectByName("Fixed"));
  EXPECT_NE(Doc.GetObjectByName("Fixed"), nullptr);
  EXPECT_EQ(Group->Count(), 2);
  ASSERT_EQ(Console.size(), 1u);
  EXPECT_NE(Console[0].find("Fixed cannot be copied"), std::string::npos);
}

TEST_F(GroupsTest, ExplodingThreeMembersLeavesThreeEntitiesAndNoGroup) {
  for (const char* N : {"A", "B", "C"}) AddLine(N, 0)->SetSelected(true);
  auto* Group = TGeoClosedGroup::CreateFromSelection(Doc);
  ASSERT_NE(Group, nullptr);
  ASSERT_EQ(Doc.Count(), 1);
  AddLine("A", 5); // the name of a member: its copy is renamed
  Group->Explode();
  const std::vector<std::string> N = Names();
  // The loose line added after grouping plus the three members make four, and the group itself is
  // gone. The loose line comes first and keeps its name, so the member that was also called A has
  // to take another.
  ASSERT_EQ(N.size(), 4u);
  for (TGeometry* G : Doc) EXPECT_EQ(dynamic_cast<TGeoGroup*>(G), nullptr);
  EXPECT_EQ(N[0], "A");
  EXPECT_NE(N[1], "A");
}

// A box compartment moved into a closed group keeps its volume; the group's box is the union of
// its members' boxes and moves with the group.
TEST_F(GroupsTest, AClosedGroupKeepsItsMembersGeometryAndTransformsItAsOne) {
  struct TCase {
    // The expected volumes are 4*3*2 + 6*6*1.5 = 24 + 54 = 78 for the first pair and 1*2*0.5 +
    // 1.5*0.75*8 = 1 + 9 = 10 for the second.
    TMaxMin A, B;
  };
  // Whole bodies across the centreline (a mesh on one side of it counts as half a body).
  const TCase Cases[] = {{Box(0, 4, -1.5, 1.5, 0, 2), Box(4, 10, -3, 3, 1, 2.5)},
                         {Box(-2, -1, -1, 1, 0, 0.5), Box(20, 21.5, -0.5, 0.25, -1, 7)}};
  for (const TCase& C : Cases) {
    Doc.Clear();
    TGeoPGonlist* A = AddBox("TankA", C.A);
    TGeoPGonlist* BBox = AddBox("TankB", C.B);
    // Measured before grouping, because the originals leave the document then and A and BBox must
    // not be used afterwards.
    const double Before = A->PolygonList().Volume().Volume + BBox->PolygonList().Volume().Volume;
    EXPECT_NEAR(Before, C.A.Volume() + C.B.Volume(), 1e-9);
    A->SetSelected(true);
    BBox->SetSelected(true);
    auto* Group = TGeoClosedGroup::CreateFromSelection(Doc);
    ASSERT_NE(Group, nullptr);
    double Volume = 0;
    for (int I = 0; I < Group->Count(); ++I)
      Volume += dynamic_cast<TGeoPGonlist*>(Group->GetObjects(I))->PolygonList().Volume().Volume;
    EXPECT_NEAR(Volume, Before, 1e-9);
    // Held by value so that it still has the old box after Transform. In the first case MinX goes
    // from 0 to 1, MaxY from 3 to 5 and MaxZ from 2.5 to 5.5.
    const TMaxMin B = Group->BoundsBox();
    EXPECT_DOUBLE_EQ(B.MinX, std::min(C.A.MinX, C.B.MinX));
    EXPECT_DOUBLE_EQ(B.MaxY, std::max(C.A.MaxY, C.B.MaxY));
    EXPECT_DOUBLE_EQ(B.MinZ, std::min(C.A.MinZ, C.B.MinZ));
    Group->Transform(TranslationMatrix(1, 2, 3));
    const TMaxMin& Moved = Group->BoundsBox();
    EXPECT_DOUBLE_EQ(Moved.MinX, B.MinX + 1);
    EXPECT_DOUBLE_EQ(Moved.MaxY, std::max(C.A.MaxY, C.B.MaxY) + 2);
    EXPECT_DOUBLE_EQ(Moved.MaxZ, std::max(C.A.MaxZ, C.B.MaxZ) + 3);
  }
}

TEST_F(GroupsTest, AnOpenGroupFollowsItsMembersInTheDocument) {
  AddLine("A", 0)->SetSelected(true);
  AddLine("B", 2)->SetSelected(true);
  auto* Group = TGeoOpenGroup::CreateFromSelection(Doc);
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->Count(), 2);
  EXPECT_DOUBLE_EQ(Group->BoundsBox().MaxY, 2);
  // The members were still selected from building the group. Clearing that first means A's
  // highlight below comes from selecting the group and not from A's own selection.
  Doc.SelectNone();
  Group->SetSelected(true);
  EXPECT_TRUE(Doc.GetObjectByName("A")->Highlighted());
  Group->SetVisible(vmHide);
  EXPECT_EQ(Doc.GetObjectByName("B")->Visible(), vmHide);
  Group->SetVisible(vmShow);

  Doc.Delete(Doc.GetObjectByName("B"));
  EXPECT_EQ(Group->Count(), 1) << "a deleted member leaves its group";
  Group->Update(false); // as the document does when idle
  // B at Y 2 set the top of the box; with only A left at Y 0 the maximum falls to 0.
  EXPECT_DOUBLE_EQ(Group->BoundsBox().MaxY, 0);
  EXPECT_THROW(Group->Add(Group), Exception);
}

TEST_F(GroupsTest, AnUnresolvedMemberNameStaysAndIsIgnored) {
  // The open group block lists its members by name after NumObjects. Real matches the polyline
  // loaded before it, and Ghost matches nothing.
  LoadText("[TPolyline]\r\nNumPoints=2\r\n  0.000000   0.000000   0.000000\r\n  1.000000   3.000000   0.000000\r\n"
           "Name=Real\r\n\r\n[TOpenGroup]\r\nName=Picked\r\nNumParameters=1\r\nInitialWater=0.0\r\nNumObjects=2\r\n"
           "Real\r\nGhost\r\n\r\n");
  auto* Group = dynamic_cast<TGeoOpenGroup*>(Doc.GetObjectByName("Picked"));
  ASSERT_NE(Group, nullptr);
  // The count includes the unresolved name, so code that walks the members by index has to expect
  // null, as index 1 gives here. The box is taken from Real alone, and saving writes both names
  // back.
  EXPECT_EQ(Group->Count(), 2);
  EXPECT_NE(Group->GetObjects(0), nullptr);
  EXPECT_EQ(Group->GetObjects(1), nullptr);
  EXPECT_DOUBLE_EQ(Group->BoundsBox().MaxY, 3);
  EXPECT_EQ(Group->Parameters(), (std::vector<std::string>{"InitialWater=0.0"}));
  EXPECT_NE(SaveText().find("NumObjects=2\r\nReal\r\nGhost\r\n"), std::string::npos);
}

TEST_F(GroupsTest, GroupBlocksRoundTrip) {
  AddLine("A", 0)->SetSelected(true);
  AddLine("B", 1)->SetSelected(true);
  auto* Closed = TGeoClosedGroup::CreateFromSelection(Doc);
  Closed->SetName("Tanks");
  // The second parameter has two equals signs to pin down the split: the name ends at the first
  // one, so "Note=a=b" gives Note and "a=b".
  Closed->Parameters() = {"Volume=12", "Note=a=b"};
  Closed->SetVisible(vmHide);
  // C is the only entity selected at this point, so the open group is saved with NumObjects=1.
  AddLine("C", 2)->SetSelected(true);
  auto* Open = TGeoOpenGroup::CreateFromSelection(Doc);
  Open->SetName("Picked");
  const std::string First = SaveText();
  // A closed group writes its members as full blocks between its header and "[End Group]". The
  // Visible line appears because the group is hidden; the shown open group below goes from Name
  // straight to NumParameters.
  EXPECT_NE(First.find("[TClosedGroup]\r\nName=Tanks\r\nVisible=vmHide\r\nNumParameters=2\r\nVolume=12\r\nNote=a=b\r\n\r\n"
                       "[TPolyline]"),
            std::string::npos);
  EXPECT_NE(First.find("[End Group]\r\n\r\n"), std::string::npos);
  EXPECT_NE(First.find("[TOpenGroup]\r\nName=Picked\r\nNumParameters=0\r\nNumObjects=1\r\nC\r\n\r\n"), std::string::npos);

  LoadText(First);
  // Saving what was just loaded must give the same text, so nothing may be lost, reordered or
  // reformatted on the way through.
  EXPECT_EQ(SaveText(), First);
  auto* Loaded = dynamic_cast<TGeoClosedGroup*>(Doc.GetObjectByName("Tanks"));
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->Visible(), vmHide);
  EXPECT_EQ(Loaded->Count(), 2);
  EXPECT_EQ(TGeoGroup::ParameterName(Loaded->Parameters()[1]), "Note");
  EXPECT_EQ(TGeoGroup::ParameterValue(Loaded->Parameters()[1]), "a=b");
}

TEST_F(GroupsTest, OldGroupBlocksAreHandedToTheDocument) {
  struct TCase {
    const char* Block;
    const char* Loaded;
    const char* Imported;
    bool Open;
  };
  const TCase Cases[] = {
      {"[TGroup]\r\nName=Old\r\nKind=Open\r\nNumParameters=0\r\nNumObjects=1\r\nA\r\n\r\n", "Old Format Open Group Loaded",
       "Old Format Open Group Sucessfully imported", true},
      {"[TGroup]\r\nName=Old\r\nKind=Closed\r\nNumParameters=1\r\nP=1\r\n\r\n[TPolyline]\r\nNumPoints=2\r\n"
       "  0.000000   0.000000   0.000000\r\n  1.000000   0.000000   0.000000\r\nName=M\r\n\r\n[End Group]\r\n\r\n",
       "Old Format Closed Group Loaded", "Old Format Closed Group Sucessfully imported", false},
  };
  for (const TCase& C : Cases) {
    // Cleared for each case, so a message from the previous block cannot satisfy the checks for
    // this one.
    Console.clear();
    LoadText(std::string("[TPolyline]\r\nNumPoints=2\r\n  0.000000   0.000000   0.000000\r\n"
                         "  1.000000   0.000000   0.000000\r\nName=A\r\n\r\n") +
             C.Block);
    EXPECT_TRUE(ConsoleHas(C.Loaded)) << C.Loaded;
    EXPECT_TRUE(ConsoleHas(C.Imported)) << C.Imported;
    auto* Group = dynamic_cast<TGeoGroup*>(Doc.GetObjectByName("Old"));
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Group->InheritsFrom(TGeoOpenGroup::ClassInfo), C.Open);
    // The single member is the polyline A, found by name, for the open block, and the polyline M,
    // nested in the block, for the closed one.
    EXPECT_EQ(Group->Count(), 1);
    for (TGeometry* G : Doc) EXPECT_FALSE(G->InheritsFrom(TGeoOldGroupLoader::ClassInfo)) << "the loader is purged";
  }
}

TEST_F(GroupsTest, ALoaderNeverHandedOverFreesItsGroupAndLogsWithoutRaising) {
  for (const char* Kind : {"Open", "Closed"}) {
    Console.clear();
    {
      // The loader lives in its own scope and is given no document, so it still holds the group
      // when it is destroyed, and the message has to come from that destruction. The text begins
      // at Name because Load is called here as if the tag line had already been read.
      TGeoOldGroupLoader Loader;
      std::istringstream F(std::string("Name=X\r\nKind=") + Kind + "\r\nNumParameters=0\r\n" +
                           (std::string(Kind) == "Open" ? "NumObjects=0\r\n" : "[End Group]\r\n"));
      Loader.Load(F);
      ASSERT_NE(Loader.HeldGroup(), nullptr);
    }
    // Kind is followed directly by "Group" with no blank, so the first pass expects "Error: Old
    // style OpenGroup not imported properly".
    EXPECT_TRUE(ConsoleHas(std::string("Error: Old style ") + Kind + "Group not imported properly")) << Kind;
  }
}

TEST_F(GroupsTest, BadCountsInGroupBlocksFailTheLoadAndKeepTheDocument) {
  AddLine("Kept", 0);
  // In order: a count that is no number, an empty count, two parameters announced but none
  // present, and an old block that ends before its Kind.
  for (const char* Block : {"[TOpenGroup]\r\nName=G\r\nNumParameters=x\r\n", "[TOpenGroup]\r\nName=G\r\nNumParameters=0\r\nNumObjects=\r\n",
                            "[TClosedGroup]\r\nName=G\r\nNumParameters=2\r\n", "[TGroup]\r\nName=G\r\n"}) {
    EXPECT_ANY_THROW(LoadText(Block)) << Block;
    // The names are compared after every failure, since a load that fails part way must leave the
    // earlier contents in place and not a half-read document.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kept"})) << Block;
  }
}

// Each closed group's members are read by a reading of their own: groups nested without end are
// refused at the line that goes too deep, and the document stays as it was; a deep but sensible
// nesting loads and saves back.
TEST_F(GroupsTest, GroupsNestedTooDeepAreRefusedNamingTheLine) {
  AddLine("Kept", 0);
  // Opens ALevels groups inside one another around a single polyline, then closes them all. The
  // layout has to match what saving writes, because the deep case compares the saved text with
  // this one.
  const auto Nested = [](int ALevels) {
    std::string Text;
    for (int I = 0; I < ALevels; ++I) Text += "[TClosedGroup]\r\nName=G" + std::to_string(I) + "\r\nNumParameters=0\r\n\r\n";
    Text += "[TPolyline]\r\nNumPoints=2\r\n  0.000000   0.000000   0.000000\r\n  1.000000   0.000000   0.000000\r\n"
            "Name=M\r\n\r\n";
    for (int I = 0; I < ALevels; ++I) Text += "[End Group]\r\n\r\n";
    return Text;
  };
  try {
    LoadText(Nested(20000));
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    // The reading stops in the block of the 257th group, four lines per level.
    EXPECT_NE(E.Message().find("Groups are nested more than 256 deep"), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("line 1027)"), std::string::npos) << E.Message();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Kept"}));

  // 200 levels stay under the limit of 256, so this text must load as one top-level group.
  const std::string Deep = Nested(200);
  LoadText(Deep);
  ASSERT_EQ(Doc.Count(), 1);
  EXPECT_EQ(SaveText(), Deep);
}

// A tag with blanks or control characters inside its brackets names its class as the bare tag
// does. The keeper of unknown blocks took such a "TClosedGroup" tag for a group carrying members
// up to an "[End Group]": in a group whose file ended before its own "[End Group]", it kept the
// one written after it on the first save, and the second save wrote one more (a fuzz finding).
TEST_F(GroupsTest, AGroupTagWithBlanksInsideItsBracketsIsAGroupAndSavesBackTheSame) {
  const std::string Member = "[TPolyline]\r\nNumPoints=2\r\n  0.000000   0.000000   0.000000\r\n"
                             "  1.000000   0.000000   0.000000\r\nName=M\r\n\r\n";
  // The last tag holds a zero character, so its length of 15 is given explicitly: 13 characters up
  // to the end of the name, the zero and the bracket. Without the length the string would end at
  // the zero.
  const std::vector<std::string> Tags{"[TClosedGroup ]", "[\tTClosedGroup]", std::string("[TClosedGroup\0]", 15)};
  for (const std::string& Tag : Tags) {
    // Neither group is closed in this text. The first save supplies both "[End Group]" lines, and
    // a second round must not add another.
    LoadText("[TClosedGroup]\r\nName=Outer\r\nNumParameters=0\r\n\r\n" + Tag +
             "\r\nName=Inner\r\nNumParameters=0\r\n\r\n" + Member);
    const std::string Once = SaveText();
    LoadText(Once);
    EXPECT_EQ(SaveText(), Once) << Tag;
    EXPECT_EQ(Once, "[TClosedGroup]\r\nName=Outer\r\nNumParameters=0\r\n\r\n"
                    "[TClosedGroup]\r\nName=Inner\r\nNumParameters=0\r\n\r\n" + Member + "[End Group]\r\n\r\n"
                    "[End Group]\r\n\r\n");
    auto* Outer = dynamic_cast<TGeoClosedGroup*>(Doc.GetObjectByName("Outer"));
    ASSERT_NE(Outer, nullptr);
    ASSERT_EQ(Outer->Count(), 1);
    auto* Inner = dynamic_cast<TGeoClosedGroup*>(Outer->GetObjects(0));
    ASSERT_NE(Inner, nullptr) << Tag;
    EXPECT_EQ(Inner->GetObjects(0)->GetName(), "M");
  }
}

TEST_F(GroupsTest, OpenGroupCommandsCollectTheirMembers) {
  AddLine("A", 0)->SetSelected(true);
  AddLine("B", 1);
  AddLine("C", 2)->SetSelected(true);
  // SELECT stands for the entities selected at that moment, A and C, and a line with an equals
  // sign becomes a parameter instead of a member name.
  ASSERT_EQ(RunMacro("OPENGROUP G\nSELECT\nInitialWater=2.5\nEND\n"), "");
  auto* G = dynamic_cast<TGeoOpenGroup*>(Doc.GetObjectByName("G"));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->MemberNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(G->Parameters(), (std::vector<std::string>{"InitialWater=2.5"}));
  EXPECT_TRUE(ConsoleHas("Creating Group G..."));

  // Starting from A, C, the ADD appends B to give A, C, B, and the DELETE leaves C, B. Nobody is
  // not a member, and naming it raises no error.
  ASSERT_EQ(RunMacro("G.ADD B\nG.DELETE A Nobody\n"), "");
  EXPECT_EQ(G->MemberNames(), (std::vector<std::string>{"C", "B"}));

  struct TCase {
    const char* Text;
    const char* Error;
  };
  // Names come back in upper case in the "not found" messages, so foo is reported as FOO. The
  // third case refuses G because it is itself a group.
  const TCase Errors[] = {
      {"OPENGROUP H\nA\n", "No END for GROUP H"},
      {"OPENGROUP H\nA\nfoo\nEND\n", "FOO not found"},
      {"OPENGROUP H\nG\nEND\n", "Attempting to add a group into another group"},
      {"CLOSEDGROUP K\nA\nmissing\nEND\n", "MISSING not found"},
  };
  for (const TCase& C : Errors) {
    const std::string Error = RunMacro(C.Text);
    EXPECT_NE(Error.find(C.Error), std::string::npos) << C.Text << " gave " << Error;
    // A block that fails must not leave a partly filled group behind, even when A was already read
    // successfully.
    EXPECT_EQ(Doc.GetObjectByName("H"), nullptr);
  }
  // The failed closed group took nothing out of the document.
  EXPECT_NE(Doc.GetObjectByName("A"), nullptr);
  EXPECT_EQ(Doc.GetObjectByName("K"), nullptr);
}

TEST_F(GroupsTest, ClosedGroupCommandMovesTheNamedEntities) {
  AddLine("A", 0);
  AddLine("B", 1);
  // The lower-case a finds the entity A, so names in the command match regardless of case. Both
  // lines move into the group, which leaves it as the document's only entity.
  ASSERT_EQ(RunMacro("CLOSEDGROUP Pair\na\nB\nVolume=3\nEND\n"), "");
  auto* G = dynamic_cast<TGeoClosedGroup*>(Doc.GetObjectByName("Pair"));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->Count(), 2);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(G->Parameters(), (std::vector<std::string>{"Volume=3"}));
  // Extract is the way back: the member leaves the group and is found in the document again.
  G->Extract("B");
  EXPECT_EQ(G->Count(), 1);
  EXPECT_NE(Doc.GetObjectByName("B"), nullptr);
}

TEST_F(GroupsTest, DeletingTheLastMemberMakesTheGroupPurgeable) {
  AddLine("A", 0)->SetSelected(true);
  AddLine("B", 1)->SetSelected(true);
  auto* Group = TGeoOpenGroup::CreateFromSelection(Doc);
  Group->SetName("G");
  // One member is removed by name and the other by entity, so both forms of Delete are covered.
  Group->Delete(std::string("A"));
  Group->Delete(Doc.GetObjectByName("B"));
  EXPECT_TRUE(Group->RequiresPurge());
  Doc.Purge();
  // Looked up by name, because the purge has destroyed the group and the Group pointer can no
  // longer be used.
  EXPECT_EQ(Doc.GetObjectByName("G"), nullptr);
}

} // namespace geo_groups_test
} // namespace hulvane
