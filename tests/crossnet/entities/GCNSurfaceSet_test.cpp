/*
 * Checks the entities that gather network surfaces into a group, a union or a fit between a
 * surface and a lofting. One fixture builds a document with two adjoining surfaces; a second
 * derives from it and adds a wider surface, a lofting and a generated fit. The tests then act as a
 * user would, through commands, menu clicks and interactive creators, or call the entities
 * directly, and compare object counts, children, patches, undo entries, text blocks and drawn
 * items. Nodes hold the data and entities wrap them in the document, so members are passed as
 * nodes but come back from GetChildren as entities. Derived state is read after Settle or an
 * explicit generation.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "crossnet/entities/GCreateCNSurfaceGroup.h"
#include "crossnet/entities/GCreateCNSurfaceLoftFit.h"
#include "crossnet/network/SurfaceManifold.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The item of that caption in the entity's object menu; nullptr when there is none.
TGMenuItem* CNSetMenuItem(TGeometry& AEntity, const std::string& ACaption) {
  // An entity without a menu gives nullptr, which the loop condition turns into the same result as
  // an unmatched caption. Only the top level is searched, and the caption must match exactly.
  TGMenuItem* Menu = AEntity.ObjectMenu();
  for (int I = 0; Menu != nullptr && I < Menu->Count(); ++I)
    if (Menu->Items(I)->Caption == ACaption) return Menu->Items(I);
  return nullptr;
}

// Keeps the menu order and includes separators, which show up as "-", so one comparison checks
// both the content and the grouping of a menu.
std::vector<std::string> CNSetCaptions(const TGMenuItem& AMenu) {
  std::vector<std::string> Result;
  for (int I = 0; I < AMenu.Count(); ++I) Result.push_back(AMenu.Items(I)->Caption);
  return Result;
}

// A document with the network, surface and set classes in the program's order, the console
// quiet, and two network surfaces S1 (x 0..2) and S2 (x 2..4) over Y 0..4 that share the rung R1.
class CNSurfaceSetTest : public ::testing::Test {
protected:
  // The console is global, so its current output procedure is saved in the initializer before the
  // silent one replaces it. Otherwise the silence would spread to tests that run later in the same
  // process.
  CNSurfaceSetTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    CNEntityRegisterSurfaceSetClasses();
    RegisterSurfaceEntityClasses();
  }
  // This body runs before the members are destroyed, so Doc is torn down with the former output
  // procedure already back in place.
  ~CNSurfaceSetTest() override { GlobalConsole->SetWritelnProc(Previous); }

  // An empty update bracket: nothing changes inside it, but closing it lets the document bring
  // dependent entities up to date. Run it after adding or altering entities and before reading
  // boxes, patches or failure flags.
  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  // A row of n quadrangles has n bottom curves B, n top curves T and n + 1 rungs R. For two
  // quadrangles that gives R0 to R2, with R1 closing S1 on one side and S2 on the other. S1 and S2
  // stay null until this has run.
  void AddTwoSurfaces() {
    CNEntityAddQuadRow(Doc, 2);
    S1 = CNEntityAddSurface(Doc, "S1", {"B0", "T0", "R0", "R1"});
    S2 = CNEntityAddSurface(Doc, "S2", {"B1", "T1", "R1", "R2"});
    Settle();
  }

  // Builds a set directly, without command, menu or creator, and settles the document. The members
  // are the surfaces' nodes, so they must already exist. The document takes ownership; the
  // returned pointer is only good while the set stays in the document, which matters for tests
  // that explode it.
  template <class T>
  T* AddSet(const std::string& AName, std::initializer_list<TGeoCNSurface*> AMembers) {
    auto Set = std::make_unique<T>();
    Set->SetName(AName);
    for (TGeoCNSurface* S : AMembers) Set->Members()->Add(&S->Surface());
    auto* Added = static_cast<T*>(Doc.Add(std::move(Set)));
    Settle();
    return Added;
  }

  // Clears the selection first, so nothing left from an earlier step counts. The order of the
  // arguments is only the order in which the flags are set; tests use a reversed pair to show that
  // commands and menus do not depend on it.
  void SelectOnly(std::initializer_list<TGeometry*> AEntities) {
    Doc.SelectNone();
    for (TGeometry* G : AEntities) G->SetSelected(true);
  }

  TConsoleProcedure Previous;
  // Before the document, which frees its finished operations, and they detach from the view.
  FakeOpenGLView Window;
  TGeometryInterface Doc;
  // Owned by Doc; these are plain references for the tests.
  TGeoCNSurface* S1 = nullptr;
  TGeoCNSurface* S2 = nullptr;
};

// Descriptors are compared by address, so an entity has to report the very descriptor that created
// it, not an equal copy. The default name must be present on both the entity and its node, because
// the two are renamed together and blocks list members by name.
TEST_F(CNSurfaceSetTest, TheThreeKindsIdentifyThemselves) {
  struct Case {
    const TGeometryClassDescriptor& Class;
    const char* EntityName;
    int Icon;
    const char* Tag;
    const char* DefaultName;
  };
  const Case Cases[] = {
      {GeoCNSurfaceCombinationClass(), "Crossnet Surface Union", 119, "TCNSurfaceCombination", "CNSurfaceCombination1"},
      {GeoCNSurfaceGroupClass(), "Crossnet Surface Group", 120, "TCNSurfaceGroup", "CNSurfaceGroup1"},
      {GeoCNSurfaceLoftFitClass(), "Crossnet Surface/Loft Fit", 74, "TCNSurfaceLoftFit", "CNSurfaceLoftFit1"}};
  for (const Case& C : Cases) {
    EXPECT_EQ(C.EntityName, C.Class.EntityName());
    EXPECT_EQ(C.Icon, C.Class.IconIndex());
    EXPECT_EQ(C.Tag, C.Class.DataClassName());
    std::unique_ptr<TGeometry> Entity = C.Class.Create();
    EXPECT_EQ(C.DefaultName, Entity->GetName());
    EXPECT_EQ(C.DefaultName, static_cast<TCNNode*>(Entity->GetData())->Name());
    EXPECT_EQ(&C.Class, &Entity->GeometryClass());
    EXPECT_EQ(hgSurface, Entity->GetHighlightGroup());
    EXPECT_TRUE(Entity->Style().Contains(gsCopy));
    EXPECT_FALSE(Entity->Style().Contains(gsEdit));
    EXPECT_FALSE(Entity->Style().Contains(gsObjectSnap));
    // Renaming the entity renames its node.
    Entity->SetName("Other");
    EXPECT_EQ("Other", static_cast<TCNNode*>(Entity->GetData())->Name());
  }
}

// Three stages on one document: one selected surface without a view, one with a view, then two
// surfaces. With one pick the command leaves a creator open and adds no entity; with two it has
// enough members and builds the group at once, with no creator left in the window.
TEST_F(CNSurfaceSetTest, GroupCommandStartsTheCreatorForOneSurfaceAndBuildsTheGroupForTwo) {
  AddTwoSurfaces();
  SelectOnly({S1});
  const int Before = Doc.Count();
  // Without a view (a batch run) the creator waits with its pick, unfinished: the run completes
  // it or reports that it needs the view.
  TCommandInstance Headless("cmdCreateTGeoCNSurfaceGroup", nullptr);
  GeoCNSurfaceGroupClass().EvaluateClass(Headless, Doc);
  EXPECT_TRUE(Headless.Processed());
  EXPECT_EQ(Before, Doc.Count());
  EXPECT_EQ(0, Doc.FinishedEditorCount());
  auto* Waiting = dynamic_cast<TGeoCNSurfaceGroupCreator*>(Doc.OperationEditor());
  ASSERT_NE(nullptr, Waiting);
  EXPECT_EQ(1, Waiting->SelectedObjects().Count());
  // The waiting creator is ended and released before the view is attached, so the next stage
  // starts with no operation pending. Waiting must not be used after FreeEditors.
  Waiting->Finish();
  Doc.FreeEditors();

  Doc.SetWindow(&Window);
  SelectOnly({S1});
  Doc.Command("cmdCreateTGeoCNSurfaceGroup");
  EXPECT_EQ(Before, Doc.Count());
  auto* Creator = dynamic_cast<TGeoCNSurfaceGroupCreator*>(Window.EditorInterface());
  ASSERT_NE(nullptr, Creator);
  // The selected surface is taken over as the first pick.
  EXPECT_EQ(1, Creator->SelectedObjects().Count());
  Creator->Cancel();
  EXPECT_EQ(nullptr, Window.EditorInterface());
  EXPECT_EQ(Before, Doc.Count());
  Doc.FreeEditors();

  // Two surfaces, selected in reverse: the members follow the list order.
  SelectOnly({S2, S1});
  Doc.Command("cmdCreateTGeoCNSurfaceGroup");
  ASSERT_EQ(Before + 1, Doc.Count());
  auto* Group = dynamic_cast<TGeoCNSurfaceGroup*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Group);
  ASSERT_EQ(2, Group->GetChildCount());
  EXPECT_EQ(S1, Group->GetChildren(0));
  EXPECT_EQ(S2, Group->GetChildren(1));
  // Index 2 is the first one past the end of two children; the answer there is nullptr rather than
  // an exception.
  EXPECT_EQ(nullptr, Group->GetChildren(2));
  EXPECT_TRUE(Group->DrawParameters());
  EXPECT_FALSE(Group->Selected());
  EXPECT_EQ(nullptr, Window.EditorInterface());
  EXPECT_EQ(2, Group->SurfaceGroup().Patches().Count());
  Doc.SetWindow(nullptr);
}

TEST_F(CNSurfaceSetTest, UnionCommandWithTwoSurfacesSewsThemIntoOneTopology) {
  AddTwoSurfaces();
  SelectOnly({S1, S2});
  Doc.Command("cmdCreateTGeoCNSurfaceCombination");
  auto* Union = dynamic_cast<TGeoCNSurfaceCombination*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Union);
  EXPECT_EQ("CNSurfaceCombination1", Union->GetName());
  EXPECT_EQ(2, Union->SurfaceCombination().Patches().Count());
  EXPECT_TRUE(Union->IsBSplineSurfaces());
  // The box spans both members: x 0..2 from S1 and 2..4 from S2 give 0..4. A box taken from one
  // member alone would fail at one of the two ends.
  const TMaxMin& Box = Union->BoundsBox();
  EXPECT_NEAR(0, Box.MinX, 1e-9);
  EXPECT_NEAR(4, Box.MaxX, 1e-9);
}

TEST_F(CNSurfaceSetTest, MembersAreAddedAndRemovedByNameOnlyWhenTheyQualify) {
  AddTwoSurfaces();
  auto* Group = AddSet<TGeoCNSurfaceGroup>("G", {S1});
  auto* Union = AddSet<TGeoCNSurfaceCombination>("U", {S1});
  // Taken after both sets exist, so it counts only what the calls below add. Refused additions and
  // removals must leave no undo entry, otherwise the user would have to undo steps that changed
  // nothing.
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  // Unknown names, curves, members already present and the set itself change nothing.
  for (const char* Name : {"Nothing", "R1", "S1", "G"}) Group->AddSurface(Name);
  Group->DeleteSurface("S2");
  EXPECT_EQ(1, Group->GetChildCount());
  EXPECT_EQ(Undos, Doc.UndoManager()->UndoStack().Count());
  // A group takes a union (a patched node); a union takes only surface topologies, so not a group.
  Group->AddSurface("u");
  EXPECT_EQ(2, Group->GetChildCount());
  Union->AddSurface("G");
  EXPECT_EQ(1, Union->GetChildCount());
  // Names are matched without regard to case: "s2" finds S2, as "u" found U above. These two are
  // the only calls so far that changed a set, hence exactly two new undo entries.
  Union->AddSurface("s2");
  EXPECT_EQ(2, Union->GetChildCount());
  EXPECT_EQ(Undos + 2, Doc.UndoManager()->UndoStack().Count());
  Union->DeleteSurface("S1");
  ASSERT_EQ(1, Union->GetChildCount());
  EXPECT_EQ(S2, Union->GetChildren(0));
  // Takes back only the deletion, so the count goes from 1 to 2 again. The union is looked up by
  // name instead of through the old pointer, so the check does not rely on undo keeping the same
  // object.
  Doc.Undo();
  EXPECT_EQ(2, static_cast<TGeoCNSurfaceCombination*>(Doc.GetObjectByName("U"))->GetChildCount());
}

TEST_F(CNSurfaceSetTest, SelectionMenuOffersCreationAndExplodingByTheSelection) {
  AddTwoSurfaces();
  auto* Union = AddSet<TGeoCNSurfaceCombination>("U", {S1, S2});
  auto* Other = AddSet<TGeoCNSurfaceCombination>("U2", {S1, S2});

  // Two surfaces and a union: N = 3, not every entity a union.
  SelectOnly({S1, S2, Union});
  // PopUpMenu appends to the menu it is given. The same Sub goes to the union class and then to
  // the group class, so the second comparison sees the entries of both.
  TGMenuItem Sub;
  GeoCNSurfaceCombinationClass().PopUpMenu(Sub, Doc);
  EXPECT_EQ(std::vector<std::string>{"Create CNSurface Combination"}, CNSetCaptions(Sub));
  // The group asks after the union: no separator after the union's entry.
  GeoCNSurfaceGroupClass().PopUpMenu(Sub, Doc);
  EXPECT_EQ((std::vector<std::string>{"Create CNSurface Combination", "Create CNSurface Group"}), CNSetCaptions(Sub));

  // Clicking the entry makes a union of the selected members in list order.
  SelectOnly({S2, S1});
  TGMenuItem Pair;
  GeoCNSurfaceCombinationClass().PopUpMenu(Pair, Doc);
  ASSERT_EQ(1, Pair.Count());
  // Serves both as the old count and as the index of the next entity: with objects at 0 to Before
  // - 1, the new union lands at Before.
  const int Before = Doc.Count();
  Pair.Items(0)->Click();
  ASSERT_EQ(Before + 1, Doc.Count());
  auto* Made = dynamic_cast<TGeoCNSurfaceCombination*>(Doc.GetObject(Before));
  ASSERT_NE(nullptr, Made);
  ASSERT_EQ(2, Made->GetChildCount());
  EXPECT_EQ(S1, Made->GetChildren(0));
  EXPECT_TRUE(Made->DrawParameters());
  EXPECT_FALSE(Made->Selected());
  // A group of groups: the group's entry takes the selected group as a member.
  auto* Group = AddSet<TGeoCNSurfaceGroup>("G", {S1});
  SelectOnly({Group, S2});
  TGMenuItem Groups;
  GeoCNSurfaceGroupClass().PopUpMenu(Groups, Doc);
  ASSERT_EQ(std::vector<std::string>{"Create CNSurface Group"}, CNSetCaptions(Groups));
  Groups.Items(0)->Click();
  auto* Nested = dynamic_cast<TGeoCNSurfaceGroup*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Nested);
  // The members follow document order, not selection order: S2 was added long before the group, so
  // it is child 0 and the group child 1.
  EXPECT_EQ(Group, Nested->GetChildren(1));

  // Only B-spline unions: both explode entries, and the create entry for two of them.
  SelectOnly({Union, Other});
  // The placeholder entry makes the separator visible: the explode entries put "-" before
  // themselves when the menu already holds something. In an empty menu they come without it, as
  // the two-entry menu in ReplacingActionsThatMakeNothingKeepTheSet shows.
  TGMenuItem Sets;
  Sets.Add(CreateGeoMenuItem("Something", &Doc, {}));
  GeoCNSurfaceCombinationClass().PopUpMenu(Sets, Doc);
  EXPECT_EQ((std::vector<std::string>{"Something", "-", "Explode all to BSpline Surfaces",
                                      "Convert to BSpline Surface Lists", "Create CNSurface Combination"}),
            CNSetCaptions(Sets));

  // One member with other patches: the explode entries go, and the union's own three items are
  // disabled.
  TCNSurfaceGenerationOptions Options = S2->Surface().SurfaceType();
  // The options are read as a whole, changed in one field and set again, so the other generation
  // settings of S2 stay as they were. One such member is enough to rule out the B-spline
  // conversions for the entire union.
  Options.PatchType = sptGregory;
  S2->Surface().SetSurfaceType(Options);
  Settle();
  SelectOnly({Union});
  TGMenuItem Gone;
  GeoCNSurfaceCombinationClass().PopUpMenu(Gone, Doc);
  // Nothing remains at all: the explode entries are withheld, and a single selected union is too
  // little for the create entry.
  EXPECT_EQ(0, Gone.Count());
  for (const char* Caption : {"Explode", "Explode as Surface Meshes", "Convert to BSpline Surface List"}) {
    TGMenuItem* Item = CNSetMenuItem(*Union, Caption);
    ASSERT_NE(nullptr, Item) << Caption;
    EXPECT_FALSE(Item->Enabled) << Caption;
  }
}

TEST_F(CNSurfaceSetTest, ExplodeReplacesTheUnionByBSplineSurfacesInOneUndoStep) {
  AddTwoSurfaces();
  AddSet<TGeoCNSurfaceCombination>("U", {S1, S2});
  auto* Union = static_cast<TGeoCNSurfaceCombination*>(Doc.GetObjectByName("U"));
  const int Before = Doc.Count();
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  TGMenuItem* Explode = CNSetMenuItem(*Union, "Explode");
  ASSERT_NE(nullptr, Explode);
  EXPECT_TRUE(Explode->Enabled);
  Explode->Click(); // the item goes with the union while it runs
  EXPECT_EQ(nullptr, Doc.GetObjectByName("U"));
  ASSERT_EQ(Before + 1, Doc.Count());
  // The union goes and one surface per member patch comes, so the count is Before - 1 + 2 = Before
  // + 1. The new surfaces are appended, which is why the last two objects are examined.
  for (int I = Doc.Count() - 2; I < Doc.Count(); ++I) {
    auto* Patch = dynamic_cast<TGeoBSurf*>(Doc.GetObject(I));
    ASSERT_NE(nullptr, Patch);
    EXPECT_EQ(5, Patch->Surface().USegments());
    EXPECT_EQ(5, Patch->Surface().VSegments());
  }
  // The members stay.
  EXPECT_EQ(S1, Doc.GetObjectByName("S1"));
  // Removing the union and adding both surfaces must form a single undo entry. If they were
  // separate, the one Undo below would leave a mixture of the two states instead of the union with
  // its two members.
  EXPECT_EQ(Undos + 1, Doc.UndoManager()->UndoStack().Count());
  Doc.Undo();
  EXPECT_EQ(Before, Doc.Count());
  auto* Back = dynamic_cast<TGeoCNSurfaceCombination*>(Doc.GetObjectByName("U"));
  ASSERT_NE(nullptr, Back);
  EXPECT_EQ(2, Back->GetChildCount());
}

// A group with no members has no patches, so each conversion yields nothing. The replacing action
// must then leave the group in place and record no undo step, or the click would simply delete the
// user's entity.
TEST_F(CNSurfaceSetTest, ReplacingActionsThatMakeNothingKeepTheSet) {
  AddTwoSurfaces();
  auto* Empty = AddSet<TGeoCNSurfaceGroup>("Empty", {});
  const int Before = Doc.Count();
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  for (const char* Caption : {"Explode", "Explode as Surface Meshes", "Convert to BSpline Surface List"}) {
    TGMenuItem* Item = CNSetMenuItem(*Empty, Caption);
    ASSERT_NE(nullptr, Item) << Caption;
    Item->Click();
    EXPECT_EQ(Before, Doc.Count()) << Caption;
    EXPECT_EQ(Empty, Doc.GetObjectByName("Empty")) << Caption;
  }
  EXPECT_EQ(Undos, Doc.UndoManager()->UndoStack().Count());

  // "Explode all" through the selection menu replaces every selected group.
  auto* Group = AddSet<TGeoCNSurfaceGroup>("G", {S1, S2});
  SelectOnly({Group});
  TGMenuItem Sub;
  GeoCNSurfaceGroupClass().PopUpMenu(Sub, Doc);
  ASSERT_EQ(2, Sub.Count());
  const int WithGroup = Doc.Count();
  // The second entry turns the selected group into one surface list that holds both patches. One
  // entity leaves and one arrives, so the total stays at WithGroup.
  Sub.Items(1)->Click();
  EXPECT_EQ(nullptr, Doc.GetObjectByName("G"));
  ASSERT_EQ(WithGroup, Doc.Count());
  auto* List = dynamic_cast<TGeoBSurfList*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, List);
  EXPECT_EQ(2, List->SurfList().Count());
}

TEST_F(CNSurfaceSetTest, AMirroredUnionHasASymmetricBox) {
  AddTwoSurfaces();
  auto* Union = AddSet<TGeoCNSurfaceCombination>("U", {S1, S2});
  EXPECT_NEAR(0, Union->BoundsBox().MinY, 1e-9);
  EXPECT_NEAR(4, Union->BoundsBox().MaxY, 1e-9);
  // Mirroring reflects Y about zero: 0..4 gains its image -4..0, and the joined range is -4..4.
  // The box is recomputed explicitly afterwards, so the test does not depend on the setter doing
  // so.
  Union->SetMirrored(true);
  Union->UpdateBoundsBox();
  EXPECT_NEAR(-4, Union->BoundsBox().MinY, 1e-9);
  EXPECT_NEAR(4, Union->BoundsBox().MaxY, 1e-9);
}

TEST_F(CNSurfaceSetTest, BlocksAreWrittenAndReadBackWithTheirDisplayKeys) {
  AddTwoSurfaces();
  auto* Group = AddSet<TGeoCNSurfaceGroup>("G", {S1, S2});
  Group->SetDrawParameters(true);
  Group->SetMirrored(true);
  Group->SetStoredDesignDraught(1.25);
  // The expected text fixes the whole format: tag line, name, member count followed by one name
  // per line, then the display keys, the draught with three decimals, CRLF endings and an empty
  // line to close the block. The outline flag is not set and so has no key.
  const std::string Block = CNEntityBlock(*Group);
  EXPECT_EQ(
      "[TCNSurfaceGroup]\r\nName=G\r\nSurfaceCount=2\r\nS1\r\nS2\r\nDrawParameters=TRUE\r\nMirrored=TRUE\r\n"
      "DesignDraught=1.250\r\n\r\n",
      Block);

  auto Back = std::make_unique<TGeoCNSurfaceGroup>();
  Back->SetDrawOutline(true);
  // Load expects the text after the tag line, so everything up to and including the first line
  // feed is cut off. The outline flag set just before must be cleared by loading, since a missing
  // key means off.
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Back->Load(In);
  EXPECT_EQ("G", Back->GetName());
  // The qualified call reads the base class's own flag, bypassing any override in the set.
  EXPECT_FALSE(Back->TGeometry::DrawOutline());
  EXPECT_TRUE(Back->DrawParameters());
  EXPECT_TRUE(Back->Mirrored());
  // The original G is still in the document, so the copy gets a name of its own before it joins.
  Back->SetName("G2");
  auto* Loaded = static_cast<TGeoCNSurfaceGroup*>(Doc.Add(std::move(Back)));
  // The block carries member names only. They can be tied to S1 and S2 once the group is in the
  // document that holds those surfaces, so this comes after Doc.Add.
  Loaded->SurfaceGroup().ValidateReferences();
  EXPECT_EQ(2, Loaded->GetChildCount());
  // The stored draught reaches the representation and is written back from there.
  EXPECT_TRUE(Loaded->GetHasDesignDraught() || Loaded->GetRepresentation() != nullptr);
  EXPECT_DOUBLE_EQ(1.25, Loaded->GetDesignDraught());
  EXPECT_TRUE(Loaded->GetHasDesignDraught());
  EXPECT_NE(std::string::npos, CNEntityBlock(*Loaded).find("DesignDraught=1.250\r\n"));
}

TEST_F(CNSurfaceSetTest, AStoredDraughtReachesTheUnionsRepresentation) {
  AddTwoSurfaces();
  auto* Union = AddSet<TGeoCNSurfaceCombination>("U", {S1, S2});
  // The text has no tag line and uses bare line feeds; Load has to accept these as well as the
  // CRLF endings that are written.
  std::istringstream In("Name=U3\nSurfaceCount=2\nS1\nS2\nDesignDraught=0.500\n\n");
  auto Loaded = std::make_unique<TGeoCNSurfaceCombination>();
  Loaded->Load(In);
  auto* Added = static_cast<TGeoCNSurfaceCombination*>(Doc.Add(std::move(Loaded)));
  Added->SurfaceCombination().ValidateReferences();
  ASSERT_NE(nullptr, Added->GetRepresentation());
  EXPECT_TRUE(Added->GetHasDesignDraught());
  EXPECT_DOUBLE_EQ(0.5, Added->GetDesignDraught());
  // Both unions have the same members, yet only the loaded one has a draught: the value belongs to
  // the set and is not shared through the surfaces.
  EXPECT_FALSE(Union->GetHasDesignDraught());
  // A draught that is no number is an error.
  std::istringstream Bad("Name=U4\nSurfaceCount=0\nDesignDraught=deep\n\n");
  TGeoCNSurfaceCombination Broken;
  EXPECT_THROW(Broken.Load(Bad), Exception);
}

// --- the loft fit

// A network surface of three patches (a row of three quadrangles), a lofting over the same curves
// with one section, and a loft fit LF of the two, generated.
class CNSurfaceLoftFitEntityTest : public CNSurfaceSetTest {
protected:
  // The surface takes all ten curves of a three-quadrangle row: three bottoms, three tops and four
  // rungs, which gives its three patches. The lofting uses only the four curves around the first
  // quadrangle. It joins the document before its curves are added, because AddCurve receives
  // names.
  void AddFitInputs() {
    CNEntityAddQuadRow(Doc, 3);
    Surface = CNEntityAddSurface(Doc, "S", {"B0", "B1", "B2", "T0", "T1", "T2", "R0", "R1", "R2", "R3"});
    auto Loft = std::make_unique<TGeoCNLofting>();
    Loft->SetName("L");
    Lofting = static_cast<TGeoCNLofting*>(Doc.Add(std::move(Loft)));
    for (const char* C : {"B0", "T0", "R0", "R1"}) Lofting->AddCurve(C);
    Settle();
  }

  // Needs AddFitInputs first, since both definitions are dereferenced here. The patches come from
  // the explicit Generate call, and GeometryChange then tells the entity that its geometry is new.
  // Settle is not used for this.
  TGeoCNSurfaceLoftFit* AddFit() {
    auto Fit = std::make_unique<TGeoCNSurfaceLoftFit>();
    Fit->SetName("LF");
    Fit->SetSurfaceDefinition(&Surface->Surface());
    Fit->SetLoftingDefinition(&Lofting->Lofting());
    auto* Added = static_cast<TGeoCNSurfaceLoftFit*>(Doc.Add(std::move(Fit)));
    Added->SurfaceLoftFit().Generate();
    Added->GeometryChange(true);
    return Added;
  }

  // Sends one query with the given formats and hands back the query itself, which holds the
  // resulting items. QueryOnly keeps its default here, so a count-only query has to be built by
  // hand.
  std::unique_ptr<TGeometryQuery> Ask(TGeometry& AEntity, std::initializer_list<TGeometryFormat> AFormats) {
    auto Query = std::make_unique<TGeometryQuery>();
    for (TGeometryFormat F : AFormats) Query->Formats.Include(F);
    AEntity.Query(*Query);
    return Query;
  }

  TGeoCNSurface* Surface = nullptr;
  TGeoCNLofting* Lofting = nullptr;
};

TEST_F(CNSurfaceLoftFitEntityTest, DrawOptionsAreWrittenOnlyWhenSet) {
  AddFitInputs();
  TGeoCNSurfaceLoftFit* Fit = AddFit();
  std::string Block = CNEntityBlock(*Fit);
  EXPECT_EQ(0u, Block.find("[TCNSurfaceLoftFit]\r\nName=LF\r\n"));
  EXPECT_EQ(std::string::npos, Block.find("DrawOptions="));

  // A block without the key loads with empty options, even over options set before.
  auto Back = std::make_unique<TGeoCNSurfaceLoftFit>();
  Back->SetDrawOptions({sfdoEdges});
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Back->Load(In);
  EXPECT_EQ(TCNSurfaceLoftFitDrawOptions{}, Back->DrawOptions());

  Fit->SetDrawOptions({sfdoVertices, sfdoSurfaces});
  Block = CNEntityBlock(*Fit);
  EXPECT_NE(std::string::npos, Block.find("DrawOptions=[sfdoVertices, sfdoSurfaces]\r\n"));
  auto Again = std::make_unique<TGeoCNSurfaceLoftFit>();
  std::istringstream In2(Block.substr(Block.find('\n') + 1));
  Again->Load(In2);
  EXPECT_EQ((TCNSurfaceLoftFitDrawOptions{sfdoVertices, sfdoSurfaces}), Again->DrawOptions());
  // The pending settings follow the node read.
  EXPECT_EQ(8, Again->PendingEdgeControlPoints());
}

// The setters change only pending values on the entity, while the node keeps what it was generated
// with. The plain getters are not neutral: they copy the node's value over the pending one. So 12
// is pending, the node says 8, and reading EdgeControlPoints turns the pending 12 back into 8. The
// Pending getter must therefore be checked first.
TEST_F(CNSurfaceLoftFitEntityTest, PendingSettingsWaitForGenerate) {
  AddFitInputs();
  TGeoCNSurfaceLoftFit* Fit = AddFit();
  Fit->SetEdgeControlPoints(12);
  Fit->SetApplySmoothing(false);
  EXPECT_EQ(12, Fit->PendingEdgeControlPoints());
  EXPECT_EQ(8, Fit->SurfaceLoftFit().EdgeControlPoints());
  // Reading the property (as a refreshed frame does) shows the node's value and drops the typed one.
  EXPECT_EQ(8, Fit->EdgeControlPoints());
  EXPECT_EQ(8, Fit->PendingEdgeControlPoints());
  EXPECT_TRUE(Fit->ApplySmoothing());

  // From here to OnGenerate no plain getter may be called, as it would discard the 6 and the 0.5.
  // OnGenerate moves both into the node, regenerates and records one undo entry.
  Fit->SetEdgeControlPoints(6);
  Fit->SetSmoothingLevel(0.5);
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  Fit->OnGenerate();
  EXPECT_EQ(6, Fit->SurfaceLoftFit().EdgeControlPoints());
  EXPECT_DOUBLE_EQ(0.5, Fit->SurfaceLoftFit().SmoothingLevel());
  EXPECT_EQ(Undos + 1, Doc.UndoManager()->UndoStack().Count());
  EXPECT_EQ(3, Fit->SurfaceLoftFit().Patches().Count());
  // Both definitions are the fit's children, as the entities that hold them.
  ASSERT_EQ(2, Fit->GetChildCount());
  EXPECT_EQ(Surface, Fit->GetChildren(0));
  EXPECT_EQ(Lofting, Fit->GetChildren(1));
  EXPECT_EQ(nullptr, Fit->GetChildren(2));
}

TEST_F(CNSurfaceLoftFitEntityTest, ExportQueriesNameEachSurfaceAndPreferTheManifold) {
  AddFitInputs();
  TGeoCNSurfaceLoftFit* Fit = AddFit();
  ASSERT_EQ(3, Fit->SurfaceLoftFit().Patches().Count());
  std::unique_ptr<TGeometryQuery> Each = Ask(*Fit, {gfBSplineSurface});
  ASSERT_EQ(3, Each->Count());
  for (int I = 0; I < 3; ++I) EXPECT_EQ("LF(" + std::to_string(I + 1) + ")", Each->GetItem(I)->Name());

  // The manifold and the surface list describe the same geometry, so asking for both must give one
  // item, not two. Otherwise an exporter that accepts either would write the fit twice.
  std::unique_ptr<TGeometryQuery> Both = Ask(*Fit, {gfSurfaceManifold, gfSurfaces});
  ASSERT_EQ(1, Both->Count());
  EXPECT_NE(nullptr, dynamic_cast<TSurfaceManifold*>(Both->GetItem(0)->Data()));
  EXPECT_EQ("LF", Both->GetItem(0)->Name());

  // Compared by address: the item refers to the fit's own patch list instead of a copy, so it is
  // valid only as long as that fit and its patches.
  std::unique_ptr<TGeometryQuery> List = Ask(*Fit, {gfSurfaces});
  ASSERT_EQ(1, List->Count());
  EXPECT_EQ(&Fit->SurfaceLoftFit().Patches(), List->GetItem(0)->Data());

  // With QueryOnly set the answer is read from QueryCount, which tells a caller whether the entity
  // can supply a format. A mesh can be supplied; points, asked for next, cannot.
  auto Count = std::make_unique<TGeometryQuery>();
  Count->Formats.Include(gfMesh);
  Count->QueryOnly = true;
  Fit->Query(*Count);
  EXPECT_EQ(1, Count->QueryCount());
  EXPECT_EQ(0, Ask(*Fit, {gfPoints})->Count());
}

TEST_F(CNSurfaceLoftFitEntityTest, SelectionMenuOffersTheFitForOneSurfaceAndOneLofting) {
  AddFitInputs();
  TGeoCNSurface* Second = CNEntityAddSurface(Doc, "S2", {"B0", "T0", "R0", "R1"});
  // With two surfaces selected it is not clear which one the lofting should be fitted to, so no
  // entry is offered.
  SelectOnly({Surface, Second, Lofting});
  TGMenuItem None;
  GeoCNSurfaceLoftFitClass().PopUpMenu(None, Doc);
  EXPECT_EQ(0, None.Count());

  SelectOnly({Surface, Lofting});
  TGMenuItem Sub;
  Sub.Add(CreateGeoMenuItem("Something", &Doc, {}));
  GeoCNSurfaceLoftFitClass().PopUpMenu(Sub, Doc);
  ASSERT_EQ((std::vector<std::string>{"Something", "-", "Combine using a Surface Loft Fit"}), CNSetCaptions(Sub));
  const int Before = Doc.Count();
  // Index 2 follows the placeholder and the separator. The click also generates the fit, which is
  // why its three patches are there without a further call.
  Sub.Items(2)->Click();
  ASSERT_EQ(Before + 1, Doc.Count());
  auto* Fit = dynamic_cast<TGeoCNSurfaceLoftFit*>(Doc.GetObject(Before));
  ASSERT_NE(nullptr, Fit);
  EXPECT_EQ("CNSurfaceLoftFit1", Fit->GetName());
  EXPECT_EQ(&Surface->Surface(), Fit->SurfaceDefinition());
  EXPECT_EQ(&Lofting->Lofting(), Fit->LoftingDefinition());
  EXPECT_EQ(3, Fit->SurfaceLoftFit().Patches().Count());
  EXPECT_TRUE(Fit->DrawParameters());

  // The fit's own menu: explode items always enabled, "Extract Curve Edges" keeps the fit.
  TGMenuItem* Explode = CNSetMenuItem(*Fit, "Explode");
  ASSERT_NE(nullptr, Explode);
  EXPECT_TRUE(Explode->Enabled);
  const int WithFit = Doc.Count();
  // Extraction appends new entities and does not replace the fit, so the count grows while the fit
  // keeps its index Before.
  CNSetMenuItem(*Fit, "Extract Curve Edges")->Click();
  EXPECT_GT(Doc.Count(), WithFit);
  EXPECT_EQ(Fit, Doc.GetObject(Before));
}

TEST_F(CNSurfaceLoftFitEntityTest, CommandStartsTheCreator) {
  AddFitInputs();
  Doc.SetWindow(&Window);
  Doc.Command("cmdCreateTGeoCNSurfaceLoftFit");
  auto* Creator = dynamic_cast<TGeoCNSurfaceLoftFitCreator*>(Window.EditorInterface());
  ASSERT_NE(nullptr, Creator);
  EXPECT_EQ(8, Creator->EdgeControlPoints());
  EXPECT_TRUE(Creator->ApplySmoothing());
  EXPECT_DOUBLE_EQ(0.1, Creator->SmoothingLevel());
  EXPECT_TRUE(Creator->Style().Contains(gsKeyEvents));
  EXPECT_FALSE(Creator->CanCreate());
  // Without both definitions Create returns nullptr instead of throwing, and the creator stays
  // usable: the same one succeeds below once the definitions are set.
  EXPECT_EQ(nullptr, Creator->Create());

  Creator->SetSurfaceDefinition(&Surface->Surface());
  Creator->SetLoftingDefinition(&Lofting->Lofting());
  Creator->SetEdgeControlPoints(5);
  const int Before = Doc.Count();
  // A successful Create adds and selects the fit and leaves the window without an active creator.
  // The typed 5 must reach the node as well as the pending value shown in the frame.
  TGeoCNSurfaceLoftFit* Fit = Creator->Create();
  ASSERT_NE(nullptr, Fit);
  EXPECT_EQ(Before + 1, Doc.Count());
  EXPECT_EQ(5, Fit->SurfaceLoftFit().EdgeControlPoints());
  EXPECT_EQ(5, Fit->PendingEdgeControlPoints());
  EXPECT_TRUE(Fit->Selected());
  EXPECT_EQ(nullptr, Window.EditorInterface());
  Doc.SetWindow(nullptr);
}

// A surface definition whose regeneration fails.
class CNSetFailingTopology : public TCNSurfaceTopology {
public:
  CNSetFailingTopology() : Refs(std::make_unique<TCNCurveReferences>(this)) {}
  // Refs holds a reference back to this object. Releasing it in the body makes it go before None,
  // which as the later member would otherwise be destroyed first.
  ~CNSetFailingTopology() override { Refs.reset(); }
  TCNCurveReferences& Curves() override { return *Refs; }
  TSurfaces& Patches() override { return None; }
  // Never current, so a request to bring the topology up to date leads to DoUpdate, which throws.
  bool Updated() override { return false; }
  void DoUpdate() override { throw Exception("Broken definition"); }
  std::unique_ptr<TCNCurveReferences> Refs;
  TSurfaces None;
};

TEST_F(CNSurfaceLoftFitEntityTest, AFailedGenerationAddsNothingAndKeepsTheCreator) {
  AddFitInputs();
  Doc.SetWindow(&Window);
  Doc.Command("cmdCreateTGeoCNSurfaceLoftFit");
  auto* Creator = dynamic_cast<TGeoCNSurfaceLoftFitCreator*>(Window.EditorInterface());
  ASSERT_NE(nullptr, Creator);
  // A local of the test, so it is destroyed before the fixture's document. That is why the entity
  // that refers to it is deleted explicitly at the end.
  CNSetFailingTopology Broken;
  Creator->SetSurfaceDefinition(&Broken);
  Creator->SetLoftingDefinition(&Lofting->Lofting());
  const int Before = Doc.Count();
  EXPECT_THROW(Creator->Create(), Exception);
  EXPECT_EQ(Before, Doc.Count());
  // After the exception the same creator is still active, so the user can choose another surface
  // or cancel; the document has gained no half-made fit.
  EXPECT_EQ(Creator, Window.EditorInterface());
  Creator->Cancel();
  EXPECT_EQ(Before, Doc.Count());
  Doc.SetWindow(nullptr);

  // The frame's "Generate" on such a definition passes the error on with the cursor restored.
  auto Fit = std::make_unique<TGeoCNSurfaceLoftFit>();
  auto* Entity = static_cast<TGeoCNSurfaceLoftFit*>(Doc.Add(std::move(Fit)));
  Entity->SetSurfaceDefinition(&Broken);
  Entity->SetLoftingDefinition(&Lofting->Lofting());
  EXPECT_THROW(Entity->OnGenerate(), Exception);
  // The cursor is global to the process, so an exception that skipped its restoration would leave
  // the wait cursor showing after the failure.
  EXPECT_EQ(TCursorShape::crDefault, PlatformServices().ScreenCursor());
  Doc.Delete(Entity);
}

TEST_F(CNSurfaceSetTest, TheSurfaceCreatorsBuildFromThePickedSurfaces) {
  AddTwoSurfaces();
  Doc.SetWindow(&Window);
  Doc.SelectNone();
  Doc.Command("cmdCreateTGeoCNSurfaceCombination");
  auto* Creator = dynamic_cast<TGeoCNSurfaceCombinationCreator*>(Window.EditorInterface());
  ASSERT_NE(nullptr, Creator);
  EXPECT_EQ("Crossnet Surface Union Creation", Creator->OperationName());
  // Only network surfaces can be picked.
  Creator->AddGeometry("R1");
  Creator->AddGeometry("S2");
  Creator->AddGeometry("S1");
  ASSERT_EQ(2, Creator->SelectedObjects().Count());
  const int Before = Doc.Count();
  TGeoCNSurfaceSet* Made = Creator->CreateEntity();
  ASSERT_NE(nullptr, Made);
  EXPECT_EQ(Before + 1, Doc.Count());
  EXPECT_NE(nullptr, dynamic_cast<TGeoCNSurfaceCombination*>(Made));
  // A creator keeps the order of picking, so S2 comes first here, whereas the command and the menu
  // build from the selection in document order. The creator's result is also left selected, unlike
  // theirs.
  EXPECT_EQ(S2, Made->GetChildren(0));
  EXPECT_TRUE(Made->Selected());
  EXPECT_TRUE(Made->DrawParameters());
  EXPECT_EQ(nullptr, Window.EditorInterface());
  Doc.FreeEditors();

  Doc.Command("cmdCreateTGeoCNSurfaceGroup");
  auto* Group = dynamic_cast<TGeoCNSurfaceGroupCreator*>(Window.EditorInterface());
  ASSERT_NE(nullptr, Group);
  EXPECT_EQ("Crossnet Surface Group Creation", Group->OperationName());
  Group->AddGeometry("S1");
  Group->Cancel();
  // The count is still that of the union made above: cancelling with one surface picked adds
  // nothing.
  EXPECT_EQ(Before + 1, Doc.Count());
  Doc.SetWindow(nullptr);
}

} // namespace


namespace {

TEST_F(CNSurfaceSetTest, DrawingFollowsTheFlagsAndStopsWhileTheMouseIsDown) {
  AddTwoSurfaces();
  auto* Union = AddSet<TGeoCNSurfaceCombination>("U", {S1, S2});
  RecordingGraphics Outline;
  Union->Draw(Outline);
  const size_t OutlineItems = Outline.Items.size();
  EXPECT_GT(OutlineItems, 0u);
  Union->SetDrawParameters(true);
  RecordingGraphics WithParameters;
  Union->Draw(WithParameters);
  EXPECT_GT(WithParameters.Items.size(), 0u);
  // Only a difference is required, not a growth, so the test does not fix how the parameter
  // drawing relates to the outline.
  EXPECT_NE(OutlineItems, WithParameters.Items.size());

  // The state is read, extended and set again as a whole, which keeps the other flags. The
  // parameters are still switched on, so the empty recording below can only come from the mouse
  // flag.
  TGeomStates States = Union->State();
  States.Include(gsMouseDown);
  Union->SetState(States);
  RecordingGraphics Dragging;
  Union->Draw(Dragging);
  EXPECT_TRUE(Dragging.Items.empty());
}

// The same fit is drawn twice with nothing but the options changed, so the additional items must
// come from the construction vertices and edges.
TEST_F(CNSurfaceLoftFitEntityTest, TheFitDrawsItsConstructionOptions) {
  AddFitInputs();
  TGeoCNSurfaceLoftFit* Fit = AddFit();
  RecordingGraphics Plain;
  Fit->Draw(Plain);
  Fit->SetDrawOptions({sfdoVertices, sfdoEdges});
  RecordingGraphics WithOptions;
  Fit->Draw(WithOptions);
  EXPECT_GT(WithOptions.Items.size(), Plain.Items.size());
}

} // namespace

namespace {

TEST_F(CNSurfaceLoftFitEntityTest, AUnionThatCannotBeGeneratedStillOpensItsMenus) {
  AddTwoSurfaces();
  CNSetFailingTopology Broken;
  Broken.SetName("Broken");
  // Built by hand because AddSet takes surface entities, and Broken is a bare node with no entity
  // in the document.
  auto Set = std::make_unique<TGeoCNSurfaceCombination>();
  Set->SetName("U");
  Set->Members()->Add(&S1->Surface());
  Set->Members()->Add(&Broken);
  auto* Union = static_cast<TGeoCNSurfaceCombination*>(Doc.Add(std::move(Set)));
  // The node passes the failure on to a direct caller. The entity, asked through SetPatches
  // further down, reports an empty list and sets GenerationFailed instead, so updating, drawing
  // and menus can continue.
  EXPECT_THROW(Union->SurfaceCombination().Patches(), Exception);
  // The document's updates go on; the union shows no patches.
  EXPECT_NO_THROW(Settle());
  EXPECT_TRUE(Union->GenerationFailed());
  EXPECT_EQ(0, Union->SetPatches().Count());
  RecordingGraphics View;
  EXPECT_NO_THROW(Union->Draw(View));
  EXPECT_FALSE(Union->IsBSplineSurfaces());
  TGMenuItem* Explode = CNSetMenuItem(*Union, "Explode");
  ASSERT_NE(nullptr, Explode);
  EXPECT_FALSE(Explode->Enabled);
  SelectOnly({Union});
  TGMenuItem Sub;
  EXPECT_NO_THROW(GeoCNSurfaceCombinationClass().PopUpMenu(Sub, Doc));
  EXPECT_EQ(0, Sub.Count());
  // Without the broken member it generates again.
  Union->Members()->Remove(&Broken);
  // The failure flag is cleared by the next update, not by the removal itself. One good member
  // then gives one patch. The removal also matters for lifetime: Broken is destroyed at the end of
  // the test, before the document that owns the union.
  Settle();
  EXPECT_FALSE(Union->GenerationFailed());
  EXPECT_EQ(1, Union->SetPatches().Count());
  EXPECT_TRUE(Union->IsBSplineSurfaces());
}

} // namespace
