/*
 * Drives the operations that turn a mesh into other entities or make new meshes: B-spline
 * conversion, breaking, edge extraction, exploding, the rectangle creator and lofting. Tests fill
 * the fixture's document, start the operation by menu caption, document command or direct call,
 * and look at what the document then holds. The source fares differently: a B-spline surface is
 * added beside its mesh, while exploding replaces the mesh and can be undone. Creators are fetched
 * from the view once their command has run.
 */
#include "entities/surfaces/GeoCreateLoftedMesh.h"
#include "entities/surfaces/GeoMeshCreator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryMenu.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Compares an entry before its sub-entries and goes no deeper than those, so the first exact match
// in menu order is returned, or nullptr without one.
TGMenuItem* MeshMenuItem(TGMenuItem& Menu, const std::string& Caption) {
  for (int I = 0; I < Menu.Count(); ++I) {
    TGMenuItem* Item = Menu.Items(I);
    if (Item->Caption == Caption) return Item;
    for (int J = 0; J < Item->Count(); ++J)
      if (Item->Items(J)->Caption == Caption) return Item->Items(J);
  }
  return nullptr;
}

// A polyline of Count points along X at height Z.
std::unique_ptr<TGeoPline> MakeLine(int Count, double Y, const std::string& Name = "") {
  auto Line = std::make_unique<TGeoPline>();
  for (int I = 0; I < Count; ++I) Line->Polyline().Add(TMVector{static_cast<double>(I), Y, 0});
  Line->SetName(Name);
  Line->GeometryChange(false);
  return Line;
}

class MeshOperations : public ::testing::Test, public OperationDocument {
protected:
  MeshOperations() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  void TearDown() override {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    // The messages are held by the platform services and not by the fixture. Left in place, a
    // refusal reported in one test could satisfy the message check of another.
    HeadlessPlatformServices().Messages.clear();
  }
  // Compares the class record as well as the cast, so an entity of a class derived from T is not
  // counted. The pointers stay owned by Doc.
  template <class T>
  std::vector<T*> Entities() {
    std::vector<T*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* G = dynamic_cast<T*>(Doc.GetObject(I)); G != nullptr && &G->ClassType() == &T::ClassInfo)
        Result.push_back(G);
    return Result;
  }
  TGeoMesh* AddMesh(int NumU, int NumV) { return static_cast<TGeoMesh*>(Doc.Add(MakeFlatMesh(NumU, NumV))); }
  void Click(TGeoDraggableCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
};

TEST_F(MeshOperations, MakeBSplineSurfaceLimitsTheOrdersToFour) {
  TGeoMesh* Mesh = AddMesh(3, 7);
  Mesh->PopulateObjectMenu(*Mesh->ObjectMenu());
  TGMenuItem* Item = MeshMenuItem(*Mesh->ObjectMenu(), "Make a B-Spline surface");
  ASSERT_NE(Item, nullptr);
  Item->Click();
  const std::vector<TGeoBSurf*> Surfaces = Entities<TGeoBSurf>();
  ASSERT_EQ(Surfaces.size(), 1u);
  // The order is the smaller of 4 and the number of lines: 3 lines in U give order 3, while 7 in V
  // are held at 4.
  EXPECT_EQ(Surfaces[0]->Surface().OrderU(), 3);
  EXPECT_EQ(Surfaces[0]->Surface().OrderV(), 4);
  EXPECT_EQ(Surfaces[0]->Surface().NumV(), 7);
  EXPECT_EQ(Entities<TGeoMesh>().size(), 1u) << "the mesh stays";
}

TEST_F(MeshOperations, BreakAtSelectedRowOnlyOnInnerLines) {
  TGeoMesh* Mesh = AddMesh(6, 3);
  Mesh->SetEditing(true);
  Mesh->SetEditMode(emU);
  Mesh->PopulateObjectMenu(*Mesh->ObjectMenu());
  for (int Line : {0, 5, 2}) {
    Mesh->SetEditT(Line);
    Mesh->UpdateObjectMenu(*Mesh->ObjectMenu());
    ASSERT_NE(Mesh->MBreak, nullptr);
    EXPECT_EQ(Mesh->MBreak->Enabled, Line == 2) << Line;
  }
  Mesh->MBreak->Click();
  const std::vector<TGeoMesh*> Pieces = Entities<TGeoMesh>();
  ASSERT_EQ(Pieces.size(), 2u);
  EXPECT_EQ(Pieces[0]->Mesh().NumU(), 3);
  EXPECT_EQ(Pieces[1]->Mesh().NumU(), 4);
  EXPECT_DOUBLE_EQ(Pieces[0]->Mesh().PointAt(2, 1).X, 2);
  EXPECT_DOUBLE_EQ(Pieces[1]->Mesh().PointAt(0, 1).X, 2);
}

// Calls the operation directly instead of through its menu entry, so the operation itself has to
// check the edit state and return an empty list.
TEST_F(MeshOperations, BreakOutsideAnInnerEditLineDoesNothing) {
  TGeoMesh* Mesh = AddMesh(6, 3);
  EXPECT_TRUE(Mesh->OnBreakAtSelectedRow().empty()) << "not editing";
  Mesh->SetEditing(true);
  Mesh->SetEditMode(emV);
  Mesh->SetEditT(2);
  EXPECT_TRUE(Mesh->OnBreakAtSelectedRow().empty()) << "V line 2 of 3 is an edge";
  EXPECT_EQ(Entities<TGeoMesh>().size(), 1u);
}

TEST_F(MeshOperations, ExtractEdgesNamesThePolylinesAfterTheMesh) {
  for (const std::string Name : {"", "Deck"}) {
    Doc.Clear();
    TGeoMesh* Mesh = AddMesh(3, 4);
    Mesh->SetName(Name);
    const std::vector<TGeometry*> Edges = Mesh->OnExtractEdges();
    ASSERT_EQ(Edges.size(), 4u);
    const std::string Prefix = Name.empty() ? "" : Name + ".";
    const char* const Names[4] = {"MinUEdge", "MinVEdge", "MaxUEdge", "MaxVEdge"};
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Edges[I]->GetName(), Prefix + Names[I]);
    // An edge along V has one point for each V line, hence 4 points for the 3 x 4 mesh, and an
    // edge along U has 3.
    EXPECT_EQ(static_cast<TGeoPline*>(Edges[0])->Polyline().Count(), 4) << "the U = 0 edge runs along V";
    EXPECT_EQ(static_cast<TGeoPline*>(Edges[1])->Polyline().Count(), 3);
  }
}

TEST_F(MeshOperations, ExplodeReplacesTheMeshAndUndoRestoresIt) {
  struct Case {
    const char* Caption;
    int Lines;
  };
  for (const Case& C : {Case{"U Mesh Lines", 3}, Case{"V Mesh Lines", 4}, Case{"U/V Mesh Lines", 7}}) {
    Doc.Clear();
    TGeoMesh* Mesh = AddMesh(3, 4);
    Mesh->SetName("Deck");
    Mesh->SetColor(0x00FF00);
    Mesh->PopulateObjectMenu(*Mesh->ObjectMenu());
    TGMenuItem* Item = MeshMenuItem(*Mesh->ObjectMenu(), C.Caption);
    ASSERT_NE(Item, nullptr) << C.Caption;
    Item->Click();
    ASSERT_EQ(Doc.Count(), 1) << C.Caption;
    auto* List = dynamic_cast<TGeoPList*>(Doc.GetObject(0));
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->GetName(), "Deck");
    EXPECT_EQ(List->Color(), TColor(0x00FF00));
    EXPECT_EQ(List->PolyList().Count(), C.Lines) << C.Caption;
    ASSERT_TRUE(Doc.CanUndo());
    Doc.Undo();
    ASSERT_EQ(Doc.Count(), 1);
    // The mesh is looked up again after the undo, since the old Mesh pointer need not refer to the
    // entity that is now in the document.
    auto* Restored = dynamic_cast<TGeoMesh*>(Doc.GetObject(0));
    ASSERT_NE(Restored, nullptr) << C.Caption;
    EXPECT_EQ(Restored->GetName(), "Deck");
    EXPECT_EQ(Restored->Mesh().NumV(), 4);
  }
}

TEST_F(MeshOperations, MenuTicksFollowTheFlags) {
  TGeoMesh* Mesh = AddMesh(3, 3);
  Mesh->PopulateObjectMenu(*Mesh->ObjectMenu());
  Mesh->SetMirrored(true);
  Mesh->UpdateObjectMenu(*Mesh->ObjectMenu());
  ASSERT_NE(Mesh->MMesh, nullptr);
  EXPECT_TRUE(Mesh->MMesh->Checked);
  EXPECT_TRUE(Mesh->MMirrored->Checked);
  EXPECT_FALSE(Mesh->MExtractContours->Enabled);
  EXPECT_EQ(Mesh->MStraighten->ImageIndex, 103);
  for (const char* Caption : {"Reverse in U", "Reverse in V", "Flip U-V", "Generate Polygon Mesh",
                              "Straighten and Distribute Points", "Show Contours", "Show Calculation Sections"})
    EXPECT_NE(MeshMenuItem(*Mesh->ObjectMenu(), Caption), nullptr) << Caption;
}

TEST_F(MeshOperations, RectangleCreatorPutsTheChosenDensityOnTheRectangle) {
  Doc.Command("cmdCreateTGeoMesh");
  auto* Creator = dynamic_cast<TGeoMeshCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  EXPECT_EQ(Creator->UMeshCount(), 4);
  EXPECT_EQ(Creator->VMeshCount(), 4);
  Creator->SetUMeshCount(3);
  Creator->SetVMeshCount(5);
  Click(Creator, 0, 0);
  Click(Creator, 6, 8);
  std::vector<TGeoMesh*> Meshes = Entities<TGeoMesh>();
  ASSERT_EQ(Meshes.size(), 1u);
  const TMesh& Net = Meshes[0]->Mesh();
  ASSERT_EQ(Net.NumU(), 3);
  ASSERT_EQ(Net.NumV(), 5);
  // The counts are lines, not cells: 3 lines over a length of 6 lie 6 / 2 = 3 apart, and 5 lines
  // over 8 lie 8 / 4 = 2 apart.
  EXPECT_NEAR(Net.PointAt(0, 0).X, 0, 1e-6);
  EXPECT_NEAR(Net.PointAt(1, 0).X, 3, 1e-6);
  EXPECT_NEAR(Net.PointAt(2, 4).Y, 8, 1e-6);
  EXPECT_NEAR(Net.PointAt(2, 1).Y, 2, 1e-6);
  // Counts outside the spin range are brought into it.
  Creator->SetUMeshCount(0);
  Creator->SetVMeshCount(5000);
  // A count of 0 is raised to 2, the fewest lines that span a cell, and 5000 is lowered to 1000.
  EXPECT_EQ(Creator->UMeshCount(), 2);
  EXPECT_EQ(Creator->VMeshCount(), 1000);
}

TEST_F(MeshOperations, LoftedMeshNotesAndCreation) {
  TGeometry* A = Doc.Add(MakeLine(10, 0, "A"));
  TGeometry* B = Doc.Add(MakeLine(11, 2, "B"));
  TGeometry* C = Doc.Add(MakeLine(10, 4, "C"));
  Doc.Command("cmdCreateLoftedMesh");
  auto* Loft = dynamic_cast<TGeoCreateLoftedMesh*>(View.EditorInterface());
  ASSERT_NE(Loft, nullptr);
  EXPECT_EQ(Loft->OperationName(), "Lofted Mesh Creation");
  EXPECT_EQ(Loft->Note(), "Note: Required 2 or more Polylines");
  Loft->AddGeometry(A);
  EXPECT_EQ(Loft->Note(), "Note: Required 2 or more Polylines");
  EXPECT_FALSE(Loft->CanCreate());
  // Two picks meet the first condition, but 10 points against 11 fail the second, so the note
  // changes and creation stays barred.
  Loft->AddGeometry(B);
  EXPECT_EQ(Loft->Note(), "Note: Polylines must contain the same number of points");
  EXPECT_FALSE(Loft->CanCreate());
  // Taking B out again leaves A and C with 10 points each, which empties the note.
  Loft->RemoveGeometry(B);
  Loft->AddGeometry(C);
  EXPECT_EQ(Loft->Note(), "");
  TGeoMesh* Mesh = Loft->CreateEntity();
  ASSERT_NE(Mesh, nullptr);
  // Two lines of 10 points make 20. The product is compared so that the test does not fix whether
  // the polylines run along U or V.
  EXPECT_EQ(Mesh->Mesh().NumU() * Mesh->Mesh().NumV(), 20);
  EXPECT_TRUE(Mesh->DrawParameters());
  EXPECT_TRUE(Mesh->Selected());
  EXPECT_EQ(View.EditorInterface(), nullptr) << "the operation ends after one mesh";
}

TEST_F(MeshOperations, LoftedMeshTakesOnlyPolylinesAndReportsAKernelRefusal) {
  TGeometry* A = Doc.Add(MakeLine(3, 0, "A"));
  TGeometry* Other = Doc.Add(MakeFlatMesh(2, 2));
  // The selection has to be made before the command runs, because the operation takes its first
  // pick from it when it starts.
  A->SetSelected(true);
  Doc.Command("cmdCreateLoftedMesh");
  auto* Loft = dynamic_cast<TGeoCreateLoftedMesh*>(View.EditorInterface());
  ASSERT_NE(Loft, nullptr);
  EXPECT_EQ(Loft->SelectedObjects().Count(), 1) << "the selected polyline is the first pick";
  Loft->AddGeometry(Other);
  EXPECT_EQ(Loft->SelectedObjects().Count(), 1);
  // Lofting a single polyline is refused by the kernel: its message, nothing added.
  EXPECT_EQ(Loft->CreateEntity(), nullptr);
  // The one mesh found is Other, which was there from the start, so no lofted mesh has been added.
  EXPECT_EQ(Entities<TGeoMesh>().size(), 1u);
  ASSERT_FALSE(HeadlessPlatformServices().Messages.empty());
  EXPECT_NE(HeadlessPlatformServices().Messages.back().find("LoftedMesh"), std::string::npos);
}

} // namespace
