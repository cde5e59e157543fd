// The surface group: its merge of B-spline surfaces and meshes, rebuilding after a member's
// change, its export items, its block, and the creation operation's choice of entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "entities/curves/GeoBox.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/GeoSurfaceGroup.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/Console.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"

namespace hulvane {
namespace {

using testing::SurfaceDocument;

// Collects the console lines written while it lives. The hook captures this object's address, so
// it must stay where it was built. The destructor sets no hook at all rather than putting back an
// earlier one, so only one instance should be alive at a time.
struct GroupConsoleLines {
  GroupConsoleLines() { GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); }); }
  ~GroupConsoleLines() { GlobalConsole->SetWritelnProc(nullptr); }
  std::vector<std::string> Lines;
};

// Y0 shifts the flat net along Y, so two surfaces made here can lie in different places. The
// document takes ownership; the returned pointer only borrows the entity.
TGeoBSurf* AddGroupBSurf(TGeometryInterface& Doc, const std::string& Name, double Y0) {
  auto S = std::make_unique<TGeoBSurf>();
  testing::FillFlatNet(S->Surface(), 1, 1, Y0);
  S->Surface().CalcKnots();
  S->SetName(Name);
  return static_cast<TGeoBSurf*>(Doc.Add(std::move(S)));
}

// The net has 3 by 2 points at Y = 10 and 11. The unequal counts let a test notice exchanged U and
// V directions.
TGeoMesh* AddGroupMesh(TGeometryInterface& Doc, const std::string& Name) {
  auto M = testing::MakeFlatMesh(3, 2, 1, 1, 10);
  M->SetName(Name);
  return static_cast<TGeoMesh*>(Doc.Add(std::move(M)));
}

// Members are entered by name and not by pointer, so a name may point to an entity of the wrong
// kind or to none, which the skipping test uses. Nothing is merged here on request: tests that
// need a fresh merge call Update(true) themselves.
TGeoSurfaceGroup* AddGroup(TGeometryInterface& Doc, std::initializer_list<const char*> Names,
                           const std::string& Name = "Hull") {
  auto G = std::make_unique<TGeoSurfaceGroup>();
  for (const char* N : Names) G->Surfaces().Add(N);
  G->SetName(Name);
  return static_cast<TGeoSurfaceGroup*>(Doc.Add(std::move(G)));
}

// Carriage returns are dropped so that the expected texts can be written with plain newlines,
// whichever line ending Save writes.
std::string GroupBlock(TGeometry& G) {
  std::ostringstream Out;
  G.Save(Out);
  std::string S = Out.str();
  std::erase(S, '\r');
  return S;
}

TEST(SurfaceGroup, MergesBSplineSurfacesAndMeshesAsBilinearSurfaces) {
  SurfaceDocument D;
  AddGroupBSurf(D.Doc, "A", 0);
  auto* M = AddGroupMesh(D.Doc, "B");
  auto* G = AddGroup(D.Doc, {"A", "B"});
  G->Update(true);
  ASSERT_NE(G->MergedSurfaces(), nullptr);
  ASSERT_EQ(G->MergedSurfaces()->Count(), 2);
  // The merge follows the order of the names, so index 1 is the mesh "B".
  TBSplineSurface* Second = G->MergedSurfaces()->GetSurface(1);
  // Order 2 means degree 1 in each direction. Such a surface passes through its control points,
  // which is why the mesh points can be compared with the control net directly below.
  EXPECT_EQ(Second->OrderU(), 2);
  EXPECT_EQ(Second->OrderV(), 2);
  // The counts are asserted and not merely expected, because the loop below indexes both nets with
  // them.
  ASSERT_EQ(Second->NumU(), 3);
  ASSERT_EQ(Second->NumV(), 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) {
      EXPECT_DOUBLE_EQ(Second->GetPoint(I, J)->X, M->Mesh().GetPoint(I, J)->X);
      EXPECT_DOUBLE_EQ(Second->GetPoint(I, J)->Y, M->Mesh().GetPoint(I, J)->Y);
    }
  EXPECT_EQ(G->GetChildCount(), 2);
  EXPECT_EQ(G->GetChildren(1), M);
  EXPECT_EQ(G->GetData(), G->MergedSurfaces());
}

TEST(SurfaceGroup, AMemberChangeRebuildsItAndKeepsTheDraught) {
  SurfaceDocument D;
  auto* A = AddGroupBSurf(D.Doc, "A", 0);
  auto* G = AddGroup(D.Doc, {"A"});
  G->Update(true);
  // Set after the first merge, so the value has to survive the rebuild that the second Update
  // brings.
  G->SetDesignDraught(0.25);
  // The point is written straight through the net's pointer, past the entity. GeometryChange on
  // the next line is what announces the move; the group itself is not touched by the test.
  A->Surface().GetPoint(0, 0)->Z = 3;
  A->GeometryChange(false);
  G->Update(true);
  ASSERT_NE(G->MergedSurfaces(), nullptr);
  EXPECT_DOUBLE_EQ(G->MergedSurfaces()->GetSurface(0)->GetPoint(0, 0)->Z, 3) << "rebuilt from the moved point";
  EXPECT_TRUE(G->GetHasDesignDraught());
  EXPECT_NEAR(G->GetDesignDraught(), 0.25, 1e-9);
}

TEST(SurfaceGroup, ANonSurfaceMemberIsSkippedWithAConsoleLine) {
  SurfaceDocument D;
  AddGroupBSurf(D.Doc, "A", 0);
  auto Box = std::make_unique<TGeoBox>();
  Box->SetName("Box1");
  D.Doc.Add(std::move(Box));
  // Of the three names only "A" leads to a surface: "Box1" exists but is a box, and "Missing"
  // belongs to no entity.
  auto* G = AddGroup(D.Doc, {"A", "Box1", "Missing"});
  // Installed just before Update so that lines from building the document are not counted. It is
  // declared after the document and so unhooks before the document is destroyed.
  GroupConsoleLines Console;
  G->Update(true);
  ASSERT_NE(G->MergedSurfaces(), nullptr);
  EXPECT_EQ(G->MergedSurfaces()->Count(), 1);
  // The missing name is reported by the reference list itself; the box once, by the group.
  EXPECT_EQ(std::count_if(Console.Lines.begin(), Console.Lines.end(),
                          [](const std::string& L) { return L.find("Box1 is no surface entity") != std::string::npos; }),
            1);
}

TEST(SurfaceGroup, QueriesNameSurfacesByGroupAndNumberAndAnEmptyGroupGivesNothing) {
  SurfaceDocument D;
  AddGroupBSurf(D.Doc, "A", 0);
  AddGroupBSurf(D.Doc, "B", 5);
  AddGroupMesh(D.Doc, "C");
  auto* G = AddGroup(D.Doc, {"A", "B", "C"});
  TGeometryQuery Patches;
  Patches.Formats.Include(gfSurface);
  // No Update call precedes the query, so the merged surfaces must be available to it without one.
  G->Query(Patches);
  ASSERT_EQ(Patches.Count(), 3);
  // Items count from 0 but the names count from 1, giving "Hull(1)", "Hull(2)" and "Hull(3)".
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Patches.GetItem(I)->Name(), "Hull(" + std::to_string(I + 1) + ")");
  TGeometryQuery Whole;
  Whole.Formats.Include(gfBSplineSurfaces);
  G->Query(Whole);
  ASSERT_EQ(Whole.Count(), 1);
  // The whole-group format gives one item that points to the group's own merged list, not to a
  // copy of it.
  EXPECT_EQ(Whole.First()->Data(), G->MergedSurfaces());

  auto* Empty = AddGroup(D.Doc, {}, "Empty");
  // One fresh query per format, so a stray item is tied to the format that produced it.
  for (TGeometryFormat F : {gfSurface, gfSurfaces, gfMesh, gfPolygons}) {
    TGeometryQuery Q;
    Q.Formats.Include(F);
    Empty->Query(Q);
    EXPECT_EQ(Q.Count(), 0);
  }
  EXPECT_EQ(Empty->MergedSurfaces(), nullptr);
}

TEST(SurfaceGroup, BlockNamesTheMembersAndKeepsTheDraught) {
  SurfaceDocument D;
  AddGroupBSurf(D.Doc, "A", 0);
  AddGroupBSurf(D.Doc, "B", 5);
  auto* G = AddGroup(D.Doc, {"A", "B"});
  G->SetDesignDraught(0.5);
  const std::string Block = GroupBlock(*G);
  // Searching backwards from position 0 can only match at the start, so a result of 0 means that
  // the block begins with this text.
  EXPECT_EQ(Block.rfind("[TSurfaceGroup]\nCurveCount=2\nA\nB\nName=Hull\n", 0), 0u) << Block;
  EXPECT_NE(Block.find("DesignDraught=0.500\n"), std::string::npos) << Block;
  EXPECT_NE(Block.find("DrawParameters=TRUE\nDrawOutline=TRUE\n"), std::string::npos) << Block;

  // Load gets the block without its class line: the text after the first newline, starting at
  // "CurveCount=2".
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  auto Loaded = std::make_unique<TGeoSurfaceGroup>();
  Loaded->Load(In);
  EXPECT_EQ(Loaded->GetName(), "Hull");
  ASSERT_EQ(Loaded->Surfaces().Count(), 2);
  EXPECT_EQ(Loaded->Surfaces().GetReference(1)->Name(), "B");
  // The loaded group holds only names. Once it is in the document they lead to entities again, so
  // child 0 is the same "A" that the first group uses.
  auto* Back = static_cast<TGeoSurfaceGroup*>(D.Doc.Add(std::move(Loaded)));
  EXPECT_EQ(Back->GetChildren(0), D.Doc.GetObjectByName("A"));
  EXPECT_NEAR(Back->GetDesignDraught(), 0.5, 1e-9);

  // A count that is no number must make Load throw instead of giving an empty group.
  std::istringstream Bad("CurveCount=x\n");
  TGeoSurfaceGroup Broken;
  EXPECT_ANY_THROW(Broken.Load(Bad));
}

TEST(SurfaceGroup, CreationMakesAGroupACompositeOrAList) {
  SurfaceDocument D;
  auto* A = AddGroupBSurf(D.Doc, "A", 0);
  // Left without a name on purpose. A group refers to its members by name, so the creation has to
  // name this one first, here "Surface1".
  auto* Unnamed = AddGroupBSurf(D.Doc, "", 5);
  A->SetSelected(true);
  Unnamed->SetSelected(true);
  auto* Creator = CreateOperation<TGeoCreateSurfaceGroup>(&D.Doc);
  EXPECT_TRUE(Creator->CanCreateReference());
  EXPECT_TRUE(Creator->CanCreateList());
  auto* Group = dynamic_cast<TGeoSurfaceGroup*>(Creator->CreateReferenceEntity());
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Unnamed->GetName(), "Surface1");
  EXPECT_EQ(Group->Surfaces().GetReference(1)->Name(), "Surface1");
  EXPECT_TRUE(Group->DrawParameters());
  EXPECT_TRUE(Group->Selected());

  auto Box = std::make_unique<TGeoBox>();
  Box->SetName("Box1");
  auto* B = D.Doc.Add(std::move(Box));
  // The new group is left selected, as checked above. Without clearing the selection it would be
  // among the picks of the next operation.
  D.Doc.SelectNone();
  A->SetSelected(true);
  B->SetSelected(true);
  auto* Mixed = CreateOperation<TGeoCreateSurfaceGroup>(&D.Doc);
  EXPECT_FALSE(Mixed->CanCreateList());
  // One pick is a box, so the result is a composite surface, which takes both picks, and no
  // surface list is offered.
  auto* Composite = dynamic_cast<TGeoCompositeSurface*>(Mixed->CreateReferenceEntity());
  ASSERT_NE(Composite, nullptr);
  EXPECT_EQ(Composite->Surfaces().Count(), 2);

  D.Doc.SelectNone();
  A->SetSelected(true);
  // A single pick is too few for a reference entity: the call returns null and the test ends the
  // operation itself.
  auto* One = CreateOperation<TGeoCreateSurfaceGroup>(&D.Doc);
  EXPECT_FALSE(One->CanCreateReference());
  EXPECT_EQ(One->CreateReferenceEntity(), nullptr);
  One->Finish();

  D.Doc.SelectNone();
  A->SetSelected(true);
  Unnamed->SetSelected(true);
  auto* Lister = CreateOperation<TGeoCreateSurfaceGroup>(&D.Doc);
  auto* List = dynamic_cast<TGeoBSurfList*>(Lister->CreateSurfaceList());
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->SurfList().Count(), 2);
  EXPECT_NE(D.Doc.IndexOf(A), -1) << "the picks stay";
}

TEST(SurfaceGroup, ConvertsToAnIndependentSurfaceList) {
  SurfaceDocument D;
  AddGroupBSurf(D.Doc, "A", 0);
  AddGroupMesh(D.Doc, "B");
  auto* G = AddGroup(D.Doc, {"A", "B"});
  auto* List = dynamic_cast<TGeoBSurfList*>(G->ConvertToBSplineSurfaceList());
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->GetName(), "Hull");
  EXPECT_EQ(List->SurfList().Count(), 2);
  // The group's name now leads to the list, so whatever looks up "Hull" finds the independent
  // surfaces.
  EXPECT_EQ(D.Doc.GetObjectByName("Hull"), List);
  // With no members there is nothing to convert, and the result is null rather than an empty list.
  EXPECT_EQ(AddGroup(D.Doc, {}, "Empty")->ConvertToBSplineSurfaceList(), nullptr);
}

} // namespace
} // namespace hulvane
